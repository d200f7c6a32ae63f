/*
 * Implements a text editor that shows its text as an underlined link and opens it through the
 * Windows shell. The properties object holds prefix, link colour, start key and click mode; the
 * style colours the text of a live editor, while the view info does so for items painted without
 * one. Key and mouse handlers of the control all end in OpenLink, which first offers the click to
 * OnStartClick and launches the text itself when no handler is assigned. The prefix can be added
 * at validation, at opening or not at all, depending on UsePrefix. Registration at the end makes
 * the properties class known to the editor and filter registries.
 */
#include "cxHyperLinkEdit.h"

#include "Menus.h"
#include "ShellAPI.h"
#include "Streaming.h"

const TResStringRec scxSHyperLinkPrefix{"scxSHyperLinkPrefix", "http://"};

// Resolved anew on each call, so a replaced resource string shows up in properties objects created
// afterwards; existing ones keep the prefix they were built with.
String DefaultHyperLinkPrefix() { return ResolveResString(scxSHyperLinkPrefix); }

namespace cxhyperlink_detail {
// Shared by the properties and the control, so that both name the same style class.
TcxContainerStyleFactory HyperLinkStyleClass() {
  return [](TPersistent* O, bool D, TcxContainerStyle* P, Byte S) { return new TcxHyperLinkStyle(O, D, P, S); };
}
}  // namespace cxhyperlink_detail

using namespace cxhyperlink_detail;

// ---- properties ---------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxCustomHyperLinkEditProperties) {}

// The defaults given here have to match the initial field values and the constructor. A property
// equal to its default is left out of the form, so a mismatch would change its value on the next
// load.
VC_IMPLEMENT_CLASS(TcxHyperLinkEditProperties) {
  using T = TcxHyperLinkEditProperties;
  c.Property("Alignment", [](const T& p) { return const_cast<T&>(p).Alignment(); }, &T::SetAlignment);
  c.Property("AssignedValues", &T::AssignedTextValues,
             [](T& p, TcxTextEditPropertiesValues* v) { p.AssignedValues()->Assign(v); });
  // Derived from UsePrefix and therefore not stored: reading it back as True would turn
  // upOnlyOnExecute into upAlways.
  c.Property("AutoComplete", &T::AutoComplete, &T::SetAutoComplete).Stored(false);
  c.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(false);
  c.Property("ClearKey", &T::ClearKey, &T::SetClearKey).Default(0);
  c.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  c.Property("ImeName", &T::ImeName, &T::SetImeName);
  c.Property("IncrementalSearch", &T::IncrementalSearch, &T::SetIncrementalSearch).Default(true);
  c.Property("LinkColor", &T::LinkColor, &T::SetLinkColor).Default(clBlue).TypeName("TColor");
  c.Property("LookupItems", [](const T& p) { return static_cast<TStrings*>(p.LookupItems()); }, &T::SetLookupItems);
  c.Property("LookupItemsSorted", &T::LookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  // Not stored here because DefineProperties writes the prefix itself, comparing it with the
  // resolved default at the time of saving.
  c.Property("Prefix", &T::Prefix, &T::SetPrefix).Stored(false);
  c.Property("ReadOnly", [](const T& p) { return const_cast<T&>(p).ReadOnly(); }, &T::SetReadOnly)
      .Stored([](const T& p) { return p.AssignedValues()->ReadOnly(); });
  c.Property("SingleClick", &T::SingleClick, &T::SetSingleClick).Default(false);
  // 16397 is 16384 for Ctrl plus 13 for Enter, the same value FStartKey starts with.
  c.Property("StartKey", &T::StartKey, &T::SetStartKey).Default(16397);
  c.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing);
  c.Property("UsePrefix", &T::UsePrefix, &T::SetUsePrefix).Default(upAlways);
  c.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(false);
  c.Property("OnChange", &T::OnChange, &T::OnChange);
  c.Property("OnEditValueChanged", &T::OnEditValueChanged, &T::OnEditValueChanged);
  c.Property("OnStartClick", &T::OnStartClick, &T::OnStartClick);
  c.Property("OnValidate", &T::OnValidate, &T::OnValidate);
}

TcxCustomHyperLinkEditProperties::TcxCustomHyperLinkEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner), FPrefix(DefaultHyperLinkPrefix()) {
  SetAutoSelect(false);
}

void TcxCustomHyperLinkEditProperties::DefineProperties(TFiler& Filer) {
  TcxCustomTextEditProperties::DefineProperties(Filer);
  // the prefix goes to a form only when it is not the default one
  Filer.DefineProperty(
      "Prefix", [this](TReader& R) { FPrefix = R.ReadString(); }, [this](TWriter& W) { W.WriteString(FPrefix); },
      FPrefix != DefaultHyperLinkPrefix());
}

// Copies the link settings on top of the text settings inside one update block, which is closed on
// the exception path too so that the update count stays balanced. A source of another class goes
// to the base method alone.
void TcxCustomHyperLinkEditProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomHyperLinkEditProperties*>(Source);
  if (!s) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    TcxCustomTextEditProperties::Assign(Source);
    SetLinkColor(s->LinkColor());
    // Prefix, start key and prefix mode are written to the fields directly, since their setters
    // raise no change notification either; colour and click mode go through setters that do.
    FPrefix = s->Prefix();
    SetSingleClick(s->SingleClick());
    FStartKey = s->StartKey();
    FUsePrefix = s->UsePrefix();
    OnStartClick = s->OnStartClick;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// With the prefix "x:", " page " becomes "x:page", "x:page" stays as it is, and "y:page" becomes
// "x:y:page", because nothing but this exact prefix is recognised. Blank text stays empty, so an
// empty edit does not turn into a bare prefix. An empty prefix leaves just the trimming.
void TcxCustomHyperLinkEditProperties::ApplyPrefix(const String& AText, String& AResult) {
  AResult = Trim(AText);
  if (!FPrefix.empty() && !AResult.empty() && AResult.rfind(FPrefix, 0) != 0) AResult = Trim(FPrefix + AResult);
}

void TcxCustomHyperLinkEditProperties::ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties* AItemProperties,
                                                            const String& ADisplayedText, Variant& DisplayValue,
                                                            String& ErrorText, bool& Error) {
  // The value is replaced before the base validation, which therefore receives the prefixed text.
  // In the other two modes the text is passed on as typed, and upOnlyOnExecute adds the prefix
  // later, in OpenLink.
  if (FUsePrefix == upAlways) {
    String withPrefix;
    ApplyPrefix(VarToStr(DisplayValue), withPrefix);
    DisplayValue = Variant(withPrefix);
  }
  TcxCustomTextEditProperties::ValidateDisplayValue(Sender, AItemProperties, ADisplayedText, DisplayValue, ErrorText,
                                                    Error);
}

TcxCustomEditViewInfo* TcxCustomHyperLinkEditProperties::CreateViewInfo() { return new TcxHyperLinkEditViewInfo; }

TcxContainerStyleFactory TcxCustomHyperLinkEditProperties::EditStyleClass() { return HyperLinkStyleClass(); }

// ---- style --------------------------------------------------------------------------------------

TColor TcxHyperLinkStyle::TextColor() {
  // A style created for direct access answers with the plain text colour instead of the link
  // colour.
  if (FDirect) return TcxEditStyle::TextColor();
  // The container may be absent, no editor, or an editor with other properties; each of these
  // cases ends in clBlue.
  auto* edit = dynamic_cast<TcxCustomEdit*>(Container());
  auto* props = edit ? dynamic_cast<TcxCustomHyperLinkEditProperties*>(edit->ActiveProperties()) : nullptr;
  return props ? props->LinkColor() : clBlue;
}

TFontStyles TcxHyperLinkStyle::TextStyle() {
  TFontStyles s = TcxEditStyle::TextStyle();
  s.Include(fsUnderline);
  return s;
}

// ---- view info ----------------------------------------------------------------------------------

bool TcxHyperLinkEditViewInfo::HasPressedButton() const {
  // In single-click mode the answer is true even when no button is pressed; IsPointOnButton builds
  // on this and ignores the point, so the whole surface then counts as a button.
  auto* props = dynamic_cast<TcxCustomHyperLinkEditProperties*>(Properties);
  return PressedButton >= 0 || (props && props->SingleClick());
}

bool TcxHyperLinkEditViewInfo::IsPointOnButton(const TPoint&) const { return HasPressedButton(); }

void TcxHyperLinkEditViewInfo::AdjustTextFont(TcxCanvas* ACanvas) {
  if (Edit) return;  // an editor's own font comes from its style
  auto* props = dynamic_cast<TcxCustomHyperLinkEditProperties*>(Properties);
  TFontStyles s = ACanvas->Font()->Style();
  s.Include(fsUnderline);
  ACanvas->Font()->SetStyle(s);
  // A selected item keeps the text colour of the view, which belongs to the selection background,
  // instead of the link colour.
  ACanvas->Font()->SetColor(IsSelected ? TextColor : props ? props->LinkColor() : clBlue);
}

// ---- the control --------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxCustomHyperLinkEdit) {}

VC_IMPLEMENT_CLASS(TcxHyperLinkEdit) {
  using T = TcxHyperLinkEdit;
  c.Property("BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  c.Property("Properties", &T::Properties, &T::SetProperties);
  c.Property("Text", &T::Text, [](T& e, const String& v) { e.SetText(v); });
}

TcxContainerStyleFactory TcxCustomHyperLinkEdit::StyleClass() { return HyperLinkStyleClass(); }

void TcxCustomHyperLinkEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomTextEdit::PropertiesChanged(Sender);
  ContainerStyleChanged(Style());  // a new link colour reaches the shown text
}

// Fires OnStartClick and tells OpenLink whether a handler exists. Its own and the active
// properties are both examined, since they can be different objects.
bool TcxCustomHyperLinkEdit::FireStartClick() {
  auto* own = dynamic_cast<TcxCustomHyperLinkEditProperties*>(Properties());
  TcxCustomHyperLinkEditProperties* active = ActiveProperties();
  // Determined before the event runs, so a handler that unassigns itself still counts as having
  // handled the click.
  const bool assigned = (own && own->OnStartClick.Assigned()) || (active && active->OnStartClick.Assigned());
  FirePropertiesEvent(&TcxCustomHyperLinkEditProperties::OnStartClick, this);
  return assigned;
}

// An assigned OnStartClick replaces the launch completely. Otherwise the displayed text is
// trimmed, given its prefix unless the mode is upNever, and handed to the shell; empty text
// launches nothing. The prefix is applied in upAlways mode as well, because text still being typed
// may not have been validated yet.
void TcxCustomHyperLinkEdit::OpenLink() {
  if (FireStartClick()) return;
  String text = Trim(GetDisplayText());
  if (ActiveProperties()->UsePrefix() != upNever) {
    String withPrefix;
    ActiveProperties()->ApplyPrefix(text, withPrefix);
    text = withPrefix;
  }
  if (!text.empty()) ShellExecute(nullptr, "OPEN", text.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void TcxCustomHyperLinkEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  const TShortCut sc = ShortCut(Key, Shift);
  // Zero means no shortcut; without this test a StartKey of 0 would match keys that produce none.
  if (sc != 0 && sc == ActiveProperties()->StartKey()) {
    OpenLink();
    // Clearing the key marks it as used, and the base handler is skipped, so Enter does not act a
    // second time.
    Key = 0;
    return;
  }
  TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
}

bool TcxCustomHyperLinkEdit::ActivateByMouse(TShiftState Shift, Integer X, Integer Y, TcxCustomEditData*& AEditData) {
  // An in-place editor can open under a mouse that is already there, so the hand cursor is set
  // here as well as in DoMouseEnter. The crDefault test respects a custom cursor and keeps a
  // second call from saving the hand as the cursor to return to.
  if (IsInplaceEditor() && ActiveProperties()->SingleClick() && Cursor() == crDefault) {
    FSavedCursor = Cursor();
    SetEditCursor(crcxHandPoint);
  }
  return TcxCustomTextEdit::ActivateByMouse(Shift, X, Y, AEditData);
}

void TcxCustomHyperLinkEdit::SelectAllContent() {
  // A select-all on activation would leave SelLength above zero, and MouseUp would then refuse to
  // open the link.
  if (IsInplaceEditor() && ActiveProperties()->SingleClick()) return;
  TcxCustomTextEdit::SelectAllContent();
}

void TcxCustomHyperLinkEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomTextEdit::MouseDown(Button, Shift, X, Y);
  const TRect& c = ViewInfo()->ClientRect;
  // Opens on a double click, and just in the mode where MouseUp does not, so one gesture cannot
  // open the link twice.
  if (Button == mbLeft && X >= c.left && X < c.right && Y >= c.top && Y < c.bottom &&
      !ActiveProperties()->SingleClick() && Shift.Contains(ssDouble))
    OpenLink();
}

void TcxCustomHyperLinkEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomTextEdit::MouseUp(Button, Shift, X, Y);
  const TRect& c = ViewInfo()->ClientRect;
  // The release must fall inside the client area with nothing selected, so dragging over the text
  // to select it does not open the link.
  if (Button == mbLeft && X >= c.left && X < c.right && Y >= c.top && Y < c.bottom &&
      ActiveProperties()->SingleClick() && SelLength() == 0)
    OpenLink();
}

void TcxCustomHyperLinkEdit::SetEditCursor(TCursor ACursor) {
  if (InnerEdit()) InnerEdit()->InnerWinControl()->SetCursor(ACursor);
  SetCursor(ACursor);
  // Applied directly because the cursor properties alone take effect with a later mouse message.
  if (Screen) ::SetCursor(Screen->Cursors(ACursor));
}

void TcxCustomHyperLinkEdit::DoMouseEnter(TControl* AControl) {
  TcxCustomTextEdit::DoMouseEnter(AControl);
  if (ActiveProperties()->SingleClick() && Cursor() == crDefault) {
    FSavedCursor = Cursor();
    SetEditCursor(crcxHandPoint);
  }
}

void TcxCustomHyperLinkEdit::DoMouseLeave(TControl* AControl) {
  TcxCustomTextEdit::DoMouseLeave(AControl);
  if (ActiveProperties()->SingleClick()) SetEditCursor(FSavedCursor);
}

// ---- registration -------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxFilterHyperLinkEditHelper) {}

TClass TcxFilterHyperLinkEditHelper::FilterEditClass() { return TcxHyperLinkEdit::StaticClass(); }

void InitializecxHyperLinkEdit() {
  // Looking the class up first makes a repeated call harmless to the registry; the finalizer makes
  // the opposite test.
  if (EditPropertiesRegistry()->IndexOfClass(TcxHyperLinkEditProperties::StaticClass()) >= 0) return;
  EditPropertiesRegistry()->AddClass(TcxHyperLinkEditProperties::StaticClass(),
                                     "HyperLink|Represents a text editor with hyperlink functionality");
  FilterEditsController()->AddAssociation(TcxHyperLinkEditProperties::StaticClass(),
                                          TcxFilterHyperLinkEditHelper::StaticClass());
  RegisterClasses({TcxHyperLinkEdit::StaticClass(), TcxHyperLinkEditProperties::StaticClass()});
}

void FinalizecxHyperLinkEdit() {
  if (EditPropertiesRegistry()->IndexOfClass(TcxHyperLinkEditProperties::StaticClass()) < 0) return;
  // Undone in reverse order: the filter association goes before the class it refers to.
  FilterEditsController()->RemoveAssociation(TcxHyperLinkEditProperties::StaticClass(),
                                             TcxFilterHyperLinkEditHelper::StaticClass());
  EditPropertiesRegistry()->RemoveClass(TcxHyperLinkEditProperties::StaticClass());
}

TClass TcxCustomHyperLinkEditProperties::EditClass() { return TcxHyperLinkEdit::StaticClass(); }
