/*
 * Supplies concrete kinds of rows: text, popup, combo box and toolbar. Text and combo rows name
 * their editor in EditorClass and fill it in PrepareEditor; the combo takes the chosen line back
 * in HideEditor and DoCloseUp. A toolbar row's state lies in a collection of buttons that counts
 * the checked ones, and a changed button passes through it to the row, which sends a notice and
 * raises the click event. Code that sets a button's state directly has to correct the count
 * itself.
 */
#include "NxPropertyItemClasses.h"

#include "NxEdit.h"
#include "NxPropertyItemDisplay.h"

VC_IMPLEMENT_CLASS(TNxCustomTextualItem) {}
VC_IMPLEMENT_CLASS(TNxTextItem) {
  using T = TNxTextItem;
  c.Property("Text", &T::Text, &T::SetText);
}
VC_IMPLEMENT_CLASS(TNxPopupItem) {
  using T = TNxPopupItem;
  c.Property("OnCloseUp", &T::OnCloseUp, &T::SetOnCloseUp);
  c.Property("OnSelect", &T::OnSelect, &T::SetOnSelect);
}
VC_IMPLEMENT_CLASS(TNxComboBoxItem) {
  using T = TNxComboBoxItem;
  c.Property("DisplayMode", &T::DisplayMode, &T::SetDisplayMode).Default(dmDefault);
  c.Property("DropDownCount", &T::DropDownCount, &T::SetDropDownCount).Default(8);
  c.Property("Lines", &T::Lines, &T::SetLines);
  c.Property("ItemIndex", &T::ItemIndex, &T::SetItemIndex).Default(-1);
  c.Property("Style", &T::Style, &T::SetStyle).Default(cbDropDown);
}
VC_IMPLEMENT_CLASS(TNxToolbarItemButton) {
  using T = TNxToolbarItemButton;
  c.Property("Checked", &T::Checked, &T::SetChecked).Default(false);
  c.Property("Glyph", &T::Glyph, &T::SetGlyph);
  c.Property("Text", &T::Text, &T::SetText);
  c.Property("AutoCheck", &T::AutoCheck, &T::SetAutoCheck).Default(true);
  c.Property("Divider", &T::Divider, &T::SetDivider).Default(false);
}
VC_IMPLEMENT_CLASS(TNxToolbarItemButtons) {}
VC_IMPLEMENT_CLASS(TNxToolbarItem) {
  using T = TNxToolbarItem;
  c.Property("AllowAllUp", &T::AllowAllUp, &T::SetAllowAllUp).Default(false);
  c.Property("Buttons", &T::Buttons, &T::SetButtons);
  c.Property("Grouped", &T::Grouped, &T::SetGrouped).Default(false);
  c.Property("ShowText", &T::ShowText, &T::SetShowText).Default(false);
  c.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(baLeftJustify);
  c.Property("ButtonWidth", &T::ButtonWidth, &T::SetButtonWidth).Default(17);
  c.Property("DrawBackground", &T::DrawBackground, &T::SetDrawBackground).Default(false);
  c.Property("OnToolButtonClick", &T::OnToolButtonClick, &T::SetOnToolButtonClick);
}

// ---------------------------------------------------------------------------------------------

TNxPropertyItem::TEditorClass TNxCustomTextualItem::EditorClass() const {
  return [](TComponent* o) -> TWinControl* { return new TNxEdit(o); };
}

void TNxCustomTextualItem::PrepareEditor() {
  if (auto* e = dynamic_cast<TNxCustomEdit*>(Editor())) {
    e->SetText(GetAsString());
    e->SetShowPreview(ShowPreview());
  }
  TNxPropertyItem::PrepareEditor();
}

void TNxTextItem::SetPasswordChar(char Value) {
  FPasswordChar = Value;
  if (auto* e = dynamic_cast<TCustomEdit*>(Editor())) e->SetPasswordChar(Value);
}

// Text that is no number reads as 0 rather than raising an error, so "abc" and "0" cannot be told
// apart here.
double TNxTextItem::GetAsFloat() { return StrToFloatDef(FText, 0); }
Integer TNxTextItem::GetAsInteger() { return StrToIntDef(FText, 0); }

void TNxTextItem::SetAsString(const String& Value) {
  // Stored before the inherited setter runs, so whatever that sets off already reads the new text.
  // The number setters below keep the same order.
  FText = Value;
  TNxCustomTextualItem::SetAsString(Value);
}

void TNxTextItem::SetAsFloat(double Value) {
  FText = FloatToStr(Value);
  TNxCustomTextualItem::SetAsFloat(Value);
}

void TNxTextItem::SetAsInteger(Integer Value) {
  FText = IntToStr(Value);
  TNxCustomTextualItem::SetAsInteger(Value);
}

static TNxItemDisplay* MakeTextDisplay(TNxPropertyItem* Item) { return new TNxTextItemDisplay(Item); }

TNxPropertyItem::TDisplayClass TNxTextItem::DisplayClass() const { return &MakeTextDisplay; }

// ---------------------------------------------------------------------------------------------

void TNxPopupItem::DoCloseUp() {
  if (FOnCloseUp.Assigned()) FOnCloseUp(this);
}

void TNxPopupItem::DoSelect() {
  if (FOnSelect.Assigned()) FOnSelect(this);
}

void TNxPopupItem::EditorCreated(TWinControl* AEditor) {
  // A plain popup row edits in a plain edit, which has no drop-down to hook.
  if (auto* e = dynamic_cast<TNxPopupEdit*>(AEditor)) {
    e->SetOnCloseUp(TNotifyEvent(this, &TNxPopupItem::EditorCloseUp));
    e->SetOnSelect(TNotifyEvent(this, &TNxPopupItem::EditorSelect));
  }
}

TNxComboBoxItem::TNxComboBoxItem(TComponent* AOwner)
    : TNxPopupItem(AOwner), FLines(std::make_unique<TStringList>()) {}

TNxComboBoxItem::~TNxComboBoxItem() { FLines->Clear(); }

TNxPropertyItem::TEditorClass TNxComboBoxItem::EditorClass() const {
  return [](TComponent* o) -> TWinControl* { return new TNxComboBox(o); };
}

void TNxComboBoxItem::SetItemIndex(Integer Value) {
  FItemIndex = Value;
  // An index outside the lines, such as -1, is kept but leaves the row's value alone.
  if (Value >= 0 && Value < FLines->Count()) WriteValue(ItemsDisplayText(FLines->Strings(Value), FDisplayMode));
}

void TNxComboBoxItem::PrepareEditor() {
  TNxPopupItem::PrepareEditor();
  // The cast holds because EditorClass makes a TNxComboBox; a descendant with another editor has
  // to derive it from that class.
  auto* e = static_cast<TNxComboBox*>(Editor());
  e->SetItems(FLines.get());
  e->SetStyle(FStyle == cbDropDown ? dsDropDown : dsDropDownList);
  e->SetHideFocus(true);
  e->SetDisplayMode(FDisplayMode);
  e->SetDropDownCount(FDropDownCount);
  e->SetItemIndex(FItemIndex);
  // A value typed earlier that is no line stays what the editor shows, choosing no line: the row
  // kept its line, and that line put back here would be written over the value when the row is left.
  const String value = GetAsString();
  if (FStyle == cbDropDown && FDisplayMode == dmDefault && e->Text() != value) {
    // With lines A and B, index 0 and a typed C, IndexOf gives -1, and the text is set last so
    // that choosing no line cannot wipe it. HideEditor then sees -1 and leaves FItemIndex at 0.
    e->SetItemIndex(FLines->IndexOf(value));
    e->SetText(value);
  }
}

void TNxComboBoxItem::HideEditor() {
  TNxPopupItem::HideEditor();
  // A typed text that is no line chose no line: the row keeps the one it had.
  const Integer index = static_cast<TNxComboBox*>(Editor())->ItemIndex();
  if (index >= 0 && index < FLines->Count()) SetItemIndex(index);
}

void TNxComboBoxItem::DoCloseUp() {
  // Taken over before the event, so that an OnCloseUp handler reads the index just chosen; the
  // row's text is not written here.
  FItemIndex = static_cast<TNxComboBox*>(Editor())->ItemIndex();
  TNxPopupItem::DoCloseUp();
}

// ---------------------------------------------------------------------------------------------

TNxToolbarItemButton::TNxToolbarItemButton(TCollection* ACollection)
    : TCollectionItem(ACollection), FGlyph(std::make_unique<TBitmap>()) {
  FGlyph->SetOnChange(TNotifyEvent(this, &TNxToolbarItemButton::GlyphChanged));
}

TNxToolbarItemButton::~TNxToolbarItemButton() {
  // A checked button leaves the count as it goes; otherwise the all-up test in CheckButton would
  // count a button that no longer exists.
  if (FChecked) Count(-1);
}

void TNxToolbarItemButton::Count(Integer Delta) {
  if (auto* c = dynamic_cast<TNxToolbarItemButtons*>(Collection())) c->FCheckedCount += Delta;
}

void TNxToolbarItemButton::SetCollection(TCollection* Value) {
  // Moves a checked button from the old collection's count to the new one's. Count looks up the
  // current collection, hence one call before the change and one after.
  if (FChecked) Count(-1);
  TCollectionItem::SetCollection(Value);
  if (FChecked) Count(1);
}

void TNxToolbarItemButton::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TNxToolbarItemButton*>(Source)) {
    // Copies the state without CheckButton, so no group rule applies and no click is raised. The
    // count is corrected before FChecked is overwritten, as the comparison needs the old state.
    if (FChecked != s->FChecked) Count(s->FChecked ? 1 : -1);
    FChecked = s->FChecked;
    FGlyph->Assign(s->FGlyph.get());
    FText = s->FText;
    FAutoCheck = s->FAutoCheck;
    FDivider = s->FDivider;
    return;
  }
  TCollectionItem::Assign(Source);
}

void TNxToolbarItemButton::SetChecked(bool Value) {
  auto* c = static_cast<TNxToolbarItemButtons*>(Collection());
  if (!c) {
    FChecked = Value;
    return;
  }
  c->CheckButton(this, Value);
  if (c->Toolbar()) c->Toolbar()->InvalidateButton(Index());
}

void TNxToolbarItemButton::SetDivider(bool Value) {
  FDivider = Value;
  auto* c = static_cast<TNxToolbarItemButtons*>(Collection());
  if (c && c->Toolbar()) c->Toolbar()->InvalidateButton(Index());
}

void TNxToolbarItemButton::GlyphChanged(TObject*) {
  auto* c = static_cast<TNxToolbarItemButtons*>(Collection());
  if (c && c->Toolbar()) c->Toolbar()->InvalidateButton(Index());
}

TNxToolbarItemButtons::TNxToolbarItemButtons(TNxToolbarItem* AOwner)
    : TOwnedCollection(AOwner, TNxToolbarItemButton::StaticClass()), FToolbar(AOwner) {}

TNxToolbarItemButton* TNxToolbarItemButtons::Buttons(Integer Index) const {
  return static_cast<TNxToolbarItemButton*>(Items(Index));
}

void TNxToolbarItemButtons::CheckButton(TNxToolbarItemButton* Button, bool Value) {
  if (Value == Button->FChecked) return;
  // With AllowAllUp off the last checked button cannot be let up, whether or not the row is
  // grouped; the call ends with nothing changed and no click.
  if (!Value && FToolbar && !FToolbar->AllowAllUp() && FCheckedCount == 1) return;
  FCheckedCount += Value ? 1 : -1;
  Button->FChecked = Value;
  if (FToolbar && FToolbar->Grouped() && Value)
    for (Integer i = 0; i < Count(); ++i) {
      auto* other = Buttons(i);
      if (other == Button || !other->FChecked) continue;
      // Set directly: SetChecked would re-enter CheckButton and raise a click for the button being
      // let up. If A is down and B is pressed, the count goes from 1 to 2 and back to 1.
      other->FChecked = false;
      --FCheckedCount;
      FToolbar->InvalidateButton(i);
    }
  // Last, so that a handler sees the finished group and count.
  if (FToolbar) FToolbar->ButtonClick(Button->Index());
}

TNxToolbarItem::TNxToolbarItem(TComponent* AOwner)
    : TNxPropertyItem(AOwner), FButtons(std::make_unique<TNxToolbarItemButtons>(this)) {}

void TNxToolbarItem::AfterConstruction() {
  TNxPropertyItem::AfterConstruction();
  FinishConstruction();
}

void TNxToolbarItem::EnsureButtonsInitialized() const {
  if (FButtonsInitialized) return;
  // Raised before the call, so that InitializeButtons can reach the buttons through an accessor
  // that calls this again without endless recursion.
  FButtonsInitialized = true;
  const_cast<TNxToolbarItem*>(this)->InitializeButtons();
}

// Frees the buttons while the collection is still whole, since a checked one lowers FCheckedCount
// from its destructor.
TNxToolbarItem::~TNxToolbarItem() { FButtons->Clear(); }

void TNxToolbarItem::SetShowText(bool Value) {
  Whole()->FShowText = Value;
  NotifyChange(ickShowText);
}

void TNxToolbarItem::SetAlignment(TButtonsAlignment Value) {
  Whole()->FAlignment = Value;
  NotifyChange(ickValueColumn);
}

void TNxToolbarItem::SetButtonWidth(Integer Value) {
  Whole()->FButtonWidth = Value;
  NotifyChange(ickValueColumn);
}

void TNxToolbarItem::SetDrawBackground(bool Value) {
  Whole()->FDrawBackground = Value;
  NotifyChange(ickValueColumn);
}

void TNxToolbarItem::SetButtonChecked(Integer Index, bool Checked) {
  // The collection may refuse the change, yet the save and the notice follow either way. Index has
  // to be that of an existing button.
  Buttons()->Buttons(Index)->SetChecked(Checked);
  SaveToAssociate();
  NotifyChange(ickValue);
}

void TNxToolbarItem::ButtonClick(Integer Index) {
  NotifyChange(ickButtonClick, Index);
  if (OnToolButtonClick().Assigned()) OnToolButtonClick()(this, Index);
}

String TNxToolbarItem::GetAsString() {
  String s;
  for (Integer i = 0; i < ButtonCount(); ++i) {
    auto* b = Buttons()->Buttons(i);
    if (!b->Checked()) continue;
    if (!s.empty()) s += ",";
    s += b->Text();
  }
  return s;
}

void TNxToolbarItem::SetAsString(const String& Value) {
  // a substring test, as the rows always did: "BU" checks a button "B"
  for (Integer i = 0; i < ButtonCount(); ++i)
    SetButtonChecked(i, Value.find(Buttons()->Buttons(i)->Text()) != String::npos);
  Changed();
}

static TNxItemDisplay* MakeToolbarDisplay(TNxPropertyItem* Item) { return new TNxToolbarItemDisplay(Item); }

TNxPropertyItem::TDisplayClass TNxToolbarItem::DisplayClass() const { return &MakeToolbarDisplay; }

// Has to run before a layout naming these classes is read. Toolbar buttons need no entry, as their
// collection is given their class directly.
void InitializeNxPropertyItemClasses() {
  RegisterClass(TNxTextItem::StaticClass());
  RegisterClass(TNxPopupItem::StaticClass());
  RegisterClass(TNxComboBoxItem::StaticClass());
  RegisterClass(TNxToolbarItem::StaticClass());
}
