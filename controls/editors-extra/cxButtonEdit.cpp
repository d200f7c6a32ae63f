/*
 * Publishes a button edit's settings for streaming and gives the editor its first button. The
 * properties constructor adds one default ellipsis button, and when a form layout is read
 * ReadState empties the collection once, so that the streamed buttons take its place.
 * InitializecxButtonEdit enters the properties class in the registry and registers the classes for
 * streaming; FinalizecxButtonEdit takes it out of the registry again.
 */
#include "cxButtonEdit.h"

#include "Streaming.h"

// The readers receive a const object while a number of getters are not const, hence the cast. T
// must name the class wherever the macro is used.
#define VC_READ(fn) [](const T& o) { return const_cast<T&>(o).fn(); }

VC_IMPLEMENT_CLASS(TcxCustomButtonEditProperties) {}

VC_IMPLEMENT_CLASS(TcxButtonEditProperties) {
  using T = TcxButtonEditProperties;
  c.Property("Alignment", VC_READ(Alignment), &T::SetAlignment);
  c.Property("AssignedValues", &T::AssignedTextValues,
             [](T& p, TcxTextEditPropertiesValues* v) { p.AssignedValues()->Assign(v); });
  // A default tells the writer which value to leave out. It has to equal what a freshly built
  // object holds, or a value left out on saving would come back as another one.
  c.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  c.Property("BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  c.Property("Buttons", &T::Buttons, &T::SetButtons);
  c.Property("CaseInsensitive", &T::CaseInsensitive, &T::SetCaseInsensitive).Default(true);
  c.Property("CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  c.Property("ClearKey", &T::ClearKey, &T::SetClearKey).Default(0);
  c.Property("ClickKey", &T::ClickKey, &T::SetClickKey).Default(16397);
  c.Property("EchoMode", &T::EchoMode, &T::SetEchoMode).Default(eemNormal);
  c.Property("HideCursor", &T::HideCursor, &T::SetHideCursor).Default(false);
  c.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  c.Property("IgnoreMaskBlank", &T::IgnoreMaskBlank, &T::SetIgnoreMaskBlank).Default(false);
  c.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  c.Property("ImeName", &T::ImeName, &T::SetImeName);
  c.Property("IncrementalSearch", &T::IncrementalSearch, &T::SetIncrementalSearch).Default(true);
  c.Property("LookupItems", [](const T& p) { return static_cast<TStrings*>(p.LookupItems()); }, &T::SetLookupItems);
  c.Property("LookupItemsSorted", &T::LookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  c.Property("MaskKind", &T::MaskKind, &T::SetMaskKind).Default(emkStandard);
  c.Property("EditMask", VC_READ(EditMask), &T::SetEditMask);
  // Written when it was assigned, whatever the value, since the getter can also return a length
  // nobody set here.
  c.Property("MaxLength", VC_READ(MaxLength), &T::SetMaxLength).Stored([](const T& p) {
    return p.AssignedTextValues()->MaxLength();
  });
  c.Property("OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  c.Property("PasswordChar", &T::PasswordChar, &T::SetPasswordChar).Default(0);
  c.Property("ReadOnly", VC_READ(ReadOnly), &T::SetReadOnly)
      .Stored([](const T& p) { return p.AssignedValues()->ReadOnly(); });
  c.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing);
  c.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  c.Property("ViewStyle", VC_READ(ViewStyle), &T::SetViewStyle).Default(vsNormal);
  c.Property("OnButtonClick", &T::OnButtonClick, &T::OnButtonClick);
  c.Property("OnChange", &T::OnChange, &T::OnChange);
  c.Property("OnEditValueChanged", &T::OnEditValueChanged, &T::OnEditValueChanged);
  c.Property("OnNewLookupDisplayText", &T::OnNewLookupDisplayText, &T::OnNewLookupDisplayText);
  c.Property("OnValidate", &T::OnValidate, &T::OnValidate);
}

TcxCustomButtonEditProperties::TcxCustomButtonEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner) {
  TcxEditButton* button = Buttons()->Add();
  button->SetKind(bkEllipsis);
  button->SetDefault(true);
}

VC_IMPLEMENT_CLASS(TcxCustomButtonEdit) {}

VC_IMPLEMENT_CLASS(TcxButtonEdit) {
  using T = TcxButtonEdit;
  c.Property("BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  c.Property("Properties", VC_READ(Properties), &T::SetProperties);
  c.Property("Text", &T::Text, [](T& e, const String& v) { e.SetText(v); });
}

void TcxButtonEdit::ReadState(TReader& Reader) {
  // Clears once per editor. An inherited form calls ReadState again for each level, and a second
  // clearing would throw away the buttons read before it.
  if (!FButtonsCleared) {
    Properties()->Buttons()->Clear();
    // The active properties can be another object than the editor's own; where they are the same,
    // this finds the collection already empty.
    ActiveProperties()->Buttons()->Clear();
    FButtonsCleared = true;
  }
  TcxCustomButtonEdit::ReadState(Reader);
}

void InitializecxButtonEdit() {
  // A second call finds the class registered and does nothing, so the entry is not doubled.
  if (EditPropertiesRegistry()->IndexOfClass(TcxButtonEditProperties::StaticClass()) >= 0) return;
  EditPropertiesRegistry()->AddClass(TcxButtonEditProperties::StaticClass(),
                                     "ButtonEdit|Represents an edit control with embedded buttons");
  RegisterClasses({TcxButtonEdit::StaticClass(), TcxButtonEditProperties::StaticClass()});
}

void FinalizecxButtonEdit() { EditPropertiesRegistry()->RemoveClass(TcxButtonEditProperties::StaticClass()); }

TClass TcxCustomButtonEditProperties::EditClass() { return TcxButtonEdit::StaticClass(); }
