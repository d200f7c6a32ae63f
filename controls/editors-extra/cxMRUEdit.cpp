/*
 * Keeps a combo box's lookup list in most-recently-used order and registers the editor and its
 * properties with the library. The editor sends its text to AddToMRU on Enter, on a change of the
 * current lookup key and before a display value is applied; AddToMRU announces a text the list
 * lacks and hands it to PromoteItem. The properties object owns the order and the limit:
 * PromoteItem moves or inserts at index 0, and TrimToMaxItemCount cuts from the end. Both classes
 * rely on fixed button places, 0 for the drop-down and 1 for the ellipsis.
 */
#include "cxMRUEdit.h"

// ---- properties ---------------------------------------------------------------------------------

#define VC_READ(fn) [](const T& o) { return const_cast<T&>(o).fn(); }

VC_IMPLEMENT_CLASS(TcxCustomMRUEditProperties) {}

// Getters that are not const go through VC_READ, which casts away the constness of the object
// being read.
VC_IMPLEMENT_CLASS(TcxMRUEditProperties) {
  using T = TcxMRUEditProperties;
  c.Property("Alignment", VC_READ(Alignment), &T::SetAlignment);
  // Writing copies the flags into the object the properties already hold; the pointer itself is
  // not replaced.
  c.Property("AssignedValues", &T::AssignedTextValues,
             [](T& p, TcxTextEditPropertiesValues* v) { p.AssignedValues()->Assign(v); });
  c.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  c.Property("BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  c.Property("ButtonGlyph", VC_READ(ButtonGlyph), &T::SetButtonGlyph);
  c.Property("CaseInsensitive", &T::CaseInsensitive, &T::SetCaseInsensitive).Default(true);
  c.Property("CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  c.Property("ClearKey", &T::ClearKey, &T::SetClearKey).Default(0);
  c.Property("ClickKey", &T::ClickKey, &T::SetClickKey).Default(16397);
  c.Property("DropDownAutoWidth", &T::DropDownAutoWidth, &T::SetDropDownAutoWidth).Default(true);
  // Agrees with the style the constructor sets; change the two together.
  c.Property("DropDownListStyle", &T::DropDownListStyle, &T::SetDropDownListStyle).Default(lsEditList);
  c.Property("DropDownRows", &T::DropDownRows, &T::SetDropDownRows).Default(8);
  c.Property("DropDownSizeable", &T::DropDownSizeable, &T::SetDropDownSizeable).Default(false);
  c.Property("DropDownWidth", &T::DropDownWidth, &T::SetDropDownWidth).Default(0);
  c.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  c.Property("IgnoreMaskBlank", &T::IgnoreMaskBlank, &T::SetIgnoreMaskBlank).Default(false);
  c.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  c.Property("ImeName", &T::ImeName, &T::SetImeName);
  c.Property("ImmediateDropDown", &T::ImmediateDropDown, &T::SetImmediateDropDown).Default(true);
  c.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  c.Property("ImmediateUpdateText", &T::ImmediateUpdateText, &T::SetImmediateUpdateText).Default(false);
  c.Property("IncrementalSearch", &T::IncrementalSearch, &T::SetIncrementalSearch).Default(true);
  c.Property("ItemHeight", &T::ItemHeight, &T::SetItemHeight).Default(0);
  // The getter widens TStringList to TStrings.
  c.Property("LookupItems", [](const T& p) { return static_cast<TStrings*>(p.LookupItems()); }, &T::SetLookupItems);
  c.Property("MaskKind", &T::MaskKind, &T::SetMaskKind).Default(emkStandard);
  c.Property("EditMask", VC_READ(EditMask), &T::SetEditMask);
  // This default and that of ShowEllipsis repeat the initial values of their fields in the class
  // and must stay equal to them.
  c.Property("MaxItemCount", &T::MaxItemCount, &T::SetMaxItemCount).Default(0);
  // Whether the length is stored follows its assigned flag, not a comparison with a fixed default.
  // ReadOnly works the same way.
  c.Property("MaxLength", VC_READ(MaxLength), &T::SetMaxLength).Stored([](const T& p) {
    return p.AssignedTextValues()->MaxLength();
  });
  c.Property("OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  c.Property("PopupAlignment", &T::PopupAlignment, &T::SetPopupAlignment).Default(taLeftJustify);
  c.Property("PostPopupValueOnTab", &T::PostPopupValueOnTab, &T::SetPostPopupValueOnTab).Default(false);
  c.Property("ReadOnly", VC_READ(ReadOnly), &T::SetReadOnly)
      .Stored([](const T& p) { return p.AssignedValues()->ReadOnly(); });
  c.Property("Revertable", &T::Revertable, &T::SetRevertable).Default(false);
  c.Property("ShowEllipsis", &T::ShowEllipsis, &T::SetShowEllipsis).Default(true);
  c.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing);
  c.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  // Events are plain data members, so one member pointer serves for both reading and writing.
  c.Property("OnButtonClick", &T::OnButtonClick, &T::OnButtonClick);
  c.Property("OnChange", &T::OnChange, &T::OnChange);
  c.Property("OnCloseUp", &T::OnCloseUp, &T::OnCloseUp);
  c.Property("OnDeleteLookupItem", &T::OnDeleteLookupItem, &T::OnDeleteLookupItem);
  c.Property("OnDrawItem", &T::OnDrawItem, &T::OnDrawItem);
  c.Property("OnEditValueChanged", &T::OnEditValueChanged, &T::OnEditValueChanged);
  c.Property("OnInitPopup", &T::OnInitPopup, &T::OnInitPopup);
  c.Property("OnMeasureItem", &T::OnMeasureItem, &T::OnMeasureItem);
  c.Property("OnNewLookupDisplayText", &T::OnNewLookupDisplayText, &T::OnNewLookupDisplayText);
  c.Property("OnPopup", &T::OnPopup, &T::OnPopup);
  c.Property("OnValidate", &T::OnValidate, &T::OnValidate);
}

TcxCustomMRUEditProperties::TcxCustomMRUEditProperties(TPersistent* AOwner) : TcxCustomComboBoxProperties(AOwner) {
  BeginUpdate();
  // The inherited constructor must already have made button 0, so the one added here gets index 1,
  // the place the rest of the code looks for the ellipsis.
  Buttons()->Add();
  MoveButtonGlyph(1);
  TcxEditButton* ellipsis = Buttons()->Items(1);
  ellipsis->SetKind(bkEllipsis);
  ellipsis->SetDefault(true);
  SetDropDownListStyle(lsEditList);
  SetExactMatchLookup(true);
  EndUpdate(false);
}

// A source of another class is left to the inherited Assign. The limit is set before
// OnDeleteLookupItem is copied, so items cut by the new limit are reported to the handler this
// object had before the call.
void TcxCustomMRUEditProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomMRUEditProperties*>(Source);
  if (!s) return TcxCustomComboBoxProperties::Assign(Source);
  BeginUpdate();
  Finally([&] {
    TcxCustomComboBoxProperties::Assign(Source);
    SetMaxItemCount(s->MaxItemCount());
    SetShowEllipsis(s->ShowEllipsis());
    OnButtonClick = s->OnButtonClick;
    OnDeleteLookupItem = s->OnDeleteLookupItem;
  }, [this] { EndUpdate(); });
}

void TcxCustomMRUEditProperties::CopyItemsTo(TcxCustomEditProperties* ATarget) {
  if (auto* target = dynamic_cast<TcxCustomMRUEditProperties*>(ATarget)) target->SetLookupItems(LookupItems());
}

// Negative values become 0, which means no limit. Lowering the limit cuts the list at once, before
// Changed is called.
void TcxCustomMRUEditProperties::SetMaxItemCount(Integer Value) {
  if (Value < 0) Value = 0;
  if (FMaxItemCount == Value) return;
  FMaxItemCount = Value;
  TrimToMaxItemCount();
  Changed();
}

void TcxCustomMRUEditProperties::SetShowEllipsis(bool Value) {
  if (FShowEllipsis == Value) return;
  BeginUpdate();
  Finally([&] {
    FShowEllipsis = Value;
    // The count is tested because the ellipsis button may not be there.
    if (Buttons()->Count() > 1) Buttons()->Items(1)->SetVisible(Value);
    // The custom glyph belongs to the ellipsis while that is shown, otherwise to the drop-down
    // button.
    MoveButtonGlyph(Value ? 1 : 0);
    Changed();
  }, [this] { EndUpdate(); });
}

void TcxCustomMRUEditProperties::NotifyNewItem(const String& AText) {
  if (OnNewLookupDisplayText.Assigned()) OnNewLookupDisplayText(this, AText);
}

// With a limit of 3 and the list A, B, C, promoting D gives D, A, B, C and then drops C; promoting
// C instead gives C, A, B. An empty text or one already on top changes nothing.
void TcxCustomMRUEditProperties::PromoteItem(const String& AText, bool ANotifyNew) {
  if (AText.empty()) return;
  TStringList* items = LookupItems();
  const Integer index = items->IndexOf(AText);
  if (index == 0) return;
  if (index < 0) {
    // Announced before the insertion, so the handler still sees the list without the new text.
    if (ANotifyNew) NotifyNewItem(AText);
    items->Insert(0, AText);
    TrimToMaxItemCount();
    return;
  }
  // A move leaves the count as it was, so no trimming is needed.
  items->Move(index, 0);
}

void TcxCustomMRUEditProperties::TrimToMaxItemCount() {
  if (FMaxItemCount <= 0) return;
  TStringList* items = LookupItems();
  while (items->Count() > FMaxItemCount) {
    // The handler runs before the deletion, while the index still names the item. With five items
    // and a limit of 2 it receives 4, 3 and 2.
    if (OnDeleteLookupItem.Assigned()) OnDeleteLookupItem(this, items->Count() - 1);
    items->Delete(items->Count() - 1);
  }
}

// ---- the editor ---------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxCustomMRUEdit) {}

VC_IMPLEMENT_CLASS(TcxMRUEdit) {
  using T = TcxMRUEdit;
  c.Property("BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  c.Property("Properties", VC_READ(Properties), &T::SetProperties);
  c.Property("Text", &T::Text, [](T& e, const String& v) { e.SetText(v); });
}

// The new text is announced here, through the editor, so PromoteItem is told not to announce it a
// second time.
void TcxCustomMRUEdit::AddToMRU(const String& AText) {
  if (AText.empty()) return;
  TcxCustomMRUEditProperties* p = ActiveProperties();
  if (p->LookupItems()->IndexOf(AText) < 0) DoOnNewLookupDisplayText(AText);
  p->PromoteItem(AText, false);
}

void TcxCustomMRUEdit::DoButtonClick(Integer AButtonIndex) {
  // Clicks on the drop-down button, index 0, raise no OnButtonClick.
  if (AButtonIndex != 1) return;
  FirePropertiesEvent(&TcxCustomMRUEditProperties::OnButtonClick, this);
}

void TcxCustomMRUEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN && !Shift.Contains(ssAlt)) {
    if (!IsPopupOpen()) {
      AddToMRU(Text());
    } else {
      TcxComboBoxListBox* list = ComboLookup() ? ComboLookup()->ComboList() : nullptr;
      // With a row selected in the open list, the typed text is not added here; Enter goes on to
      // the inherited handling.
      if (!list || list->ItemIndex() == -1) AddToMRU(Text());
    }
  }
  TcxCustomComboBox::DoEditKeyDown(Key, Shift);
}

void TcxCustomMRUEdit::LookupCurrentKeyChanged(TObject* Sender) {
  TcxCustomComboBox::LookupCurrentKeyChanged(Sender);
  // Stepping through the items must not reorder them under the user, so nothing is promoted while
  // scrolling. StartEditing is then asked, and a refusal leaves the list as it is.
  if (!ScrollingThroughItems() && StartEditing()) AddToMRU(Text());
}

void TcxCustomMRUEdit::ApplyDisplayValueLocked(const Variant& Value) {
  // Promotes the text the editor holds before the inherited call, not the incoming Value.
  AddToMRU(Text());
  TcxCustomComboBox::ApplyDisplayValueLocked(Value);
}

void TcxCustomMRUEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomMRUEditProperties* p = ActiveProperties();
  if (p->Buttons()->Count() > 1) {
    TBitmap* glyph = p->ButtonGlyph();
    const bool hasGlyph = glyph && !glyph->Empty();
    // Setting a button's kind is itself a change to the properties, so it is done under a lock to
    // keep this handler from being triggered again. The earlier lock state is restored afterwards,
    // which keeps a lock the caller already held.
    const bool locked = p->ChangesLocked();
    p->LockChanges(true);
    Finally([&] {
      // With the ellipsis shown and a glyph loaded, button 1 becomes bkGlyph and button 0 is left
      // alone; with the ellipsis hidden and no glyph, button 0 returns to bkDown.
      if (p->ShowEllipsis()) p->Buttons()->Items(1)->SetKind(hasGlyph ? bkGlyph : bkEllipsis);
      else p->Buttons()->Items(0)->SetKind(hasGlyph ? bkGlyph : bkDown);
    }, [&] { p->LockChanges(locked); });
  }
  TcxCustomComboBox::PropertiesChanged(Sender);
}

// ---- registration -------------------------------------------------------------------------------

void InitializecxMRUEdit() {
  // A repeated call finds the class registered and does nothing.
  if (EditPropertiesRegistry()->IndexOfClass(TcxMRUEditProperties::StaticClass()) >= 0) return;
  EditPropertiesRegistry()->AddClass(
      TcxMRUEditProperties::StaticClass(),
      "MRUEdit|Represents a text editor displaying the list of most recently used items (MRU) within a dropdown window");
  FilterEditsController()->AddAssociation(TcxMRUEditProperties::StaticClass(), TcxFilterTextEditHelper::StaticClass());
  RegisterClasses({TcxMRUEdit::StaticClass(), TcxMRUEditProperties::StaticClass()});
}

void FinalizecxMRUEdit() {
  // Mirrors the check in InitializecxMRUEdit: without a registration there is nothing to undo.
  if (EditPropertiesRegistry()->IndexOfClass(TcxMRUEditProperties::StaticClass()) < 0) return;
  FilterEditsController()->RemoveAssociation(TcxMRUEditProperties::StaticClass(),
                                             TcxFilterTextEditHelper::StaticClass());
  EditPropertiesRegistry()->RemoveClass(TcxMRUEditProperties::StaticClass());
}

// Even the custom properties name the concrete TcxMRUEdit, the counterpart of the
// TcxMRUEditProperties that the editor's CreateProperties makes.
TClass TcxCustomMRUEditProperties::EditClass() { return TcxMRUEdit::StaticClass(); }
