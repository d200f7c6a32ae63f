/*
 * Prepares editors for entering filter values and finds the helper object that does this for a
 * given properties class. The controller maps properties classes to helper classes, and
 * FilterHelperOfClass turns a helper class into one shared instance. A helper copies the source
 * properties into the filter editor, then overrides what does not suit filtering. The controller
 * is created on first request and destroyed when its last association is removed.
 */
#include "cxFilterControlUtils.h"

#include "cxDataStorage.h"
#include "cxTextEdit.h"

#include <map>

namespace {

// Returned by reference so that callers can fill or reset the pointer. Being local to the
// function, it is ready whenever another unit first asks for it during startup.
std::unique_ptr<TcxFilterEditsController>& Controller() {
  static std::unique_ptr<TcxFilterEditsController> controller;
  return controller;
}

Integer& UnitCount() {
  static Integer count = 0;
  return count;
}

}  // namespace

VC_IMPLEMENT_CLASS(TcxCustomFilterEditHelper) {}
VC_IMPLEMENT_CLASS(TcxFilterTextEditHelper) {}

void TcxCustomFilterEditHelper::ClearPropertiesEvents(TcxCustomEditProperties* AProperties) {
  if (!AProperties) return;
  AProperties->OnButtonClick = nullptr;
  AProperties->OnChange = nullptr;
  AProperties->OnEditValueChanged = nullptr;
  AProperties->OnValidate = nullptr;
}

void TcxCustomFilterEditHelper::PrepareFilterEdit(TcxCustomEdit* AEdit, TcxCustomEditProperties* ASourceProperties) {
  InitializeFilterProperties(AEdit->ActiveProperties(), ASourceProperties, KeepsEditButtons());
}

void TcxCustomFilterEditHelper::ReadFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                                String& DisplayText, Variant& Value) {
  // The value is read first, because the display text is derived from it.
  Value = AEdit->EditValue();
  DisplayText = AProperties->DisplayTextOfValue(Value, true);
}

void TcxCustomFilterEditHelper::FilterOperators(TcxCustomEditProperties*, TcxValueTypeClass AValueTypeClass,
                                                TcxFilterOperators& Operators, bool AExtended) {
  Operators.reset();
  // Bit 0 stays clear. Bits 1 to 10 are set, or 1 to 14 if extended, and a type that is not text,
  // or no type, loses 7 and 8: a plain numeric field ends up with 8 operators.
  for (Integer i = 1; i <= (AExtended ? 14 : 10); ++i) Operators.set(static_cast<size_t>(i));
  if (!AValueTypeClass || !AValueTypeClass->IsTextType()) {
    Operators.reset(7);
    Operators.reset(8);
  }
}

void TcxCustomFilterEditHelper::InitializeFilterProperties(TcxCustomEditProperties* AProperties,
                                                           TcxCustomEditProperties* ASourceProperties,
                                                           bool AKeepButtons) {
  // Assign must come first: it copies the source's settings, which would otherwise overwrite the
  // changes below. Clearing the events last keeps any handlers copied with them from running for
  // the filter editor.
  AProperties->Assign(ASourceProperties);
  AProperties->Alignment()->SetHorz(taLeftJustify);
  AProperties->Alignment()->SetVert(taTopJustify);
  AProperties->SetBeepOnError(false);
  if (!AKeepButtons) AProperties->Buttons()->Clear();
  AProperties->SetReadOnly(false);
  AProperties->SetValidateOnEnter(true);
  if (!KeepsDefaultValuesProvider(ASourceProperties)) AProperties->SetDefaultValuesProvider(nullptr);
  ClearPropertiesEvents(AProperties);
}

bool TcxCustomFilterEditHelper::IsFilterValueValid(TcxValueTypeClass AValueTypeClass, const Variant& Value) {
  if (!AValueTypeClass) return true;
  // Coercion works on a copy, so the caller's value keeps its type. Without a value type any value
  // passes.
  Variant copy = Value;
  return AValueTypeClass->CoerceVariant(copy);
}

TClass TcxFilterTextEditHelper::FilterEditClass() { return TcxTextEdit::StaticClass(); }

void TcxFilterTextEditHelper::InitializeFilterProperties(TcxCustomEditProperties* AProperties,
                                                         TcxCustomEditProperties* ASourceProperties,
                                                         bool AKeepButtons) {
  // The inherited step assigns the source properties, so the text settings have to follow it.
  TcxCustomFilterEditHelper::InitializeFilterProperties(AProperties, ASourceProperties, AKeepButtons);
  AProperties->SetAutoSelect(true);
  if (auto* text = dynamic_cast<TcxCustomTextEditProperties*>(AProperties)) {
    text->SetHideSelection(true);
    text->SetViewStyle(vsNormal);
  }
}

void TcxFilterTextEditHelper::WriteFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties*, const Variant& Value) {
  AEdit->SetEditValue(Value);
}

void TcxFilterEditsController::AddAssociation(TClass APropertiesClass, TClass AHelperClass) {
  // The entry is stored under the parent of the given class. RemoveAssociation takes the same
  // parent, so both must be called with the same properties class, which may not be null.
  TcxRegisteredClassList::AddAssociation(APropertiesClass->Parent, AHelperClass);
}

void TcxFilterEditsController::RemoveAssociation(TClass APropertiesClass, TClass AHelperClass) {
  TcxRegisteredClassList::RemoveAssociation(APropertiesClass->Parent, AHelperClass);
  // This can destroy the object the method is running on, so it must stay the last statement, and
  // callers must fetch the controller again through FilterEditsController.
  if (AssociationCount() == 0 && Controller().get() == this) Controller().reset();
}

TcxCustomFilterEditHelper* TcxFilterEditsController::FindHelper(TClass APropertiesClass) {
  return FilterHelperOfClass(FindAssociatedClass(APropertiesClass));
}

TcxFilterEditsController* FilterEditsController() {
  if (!Controller()) Controller() = std::make_unique<TcxFilterEditsController>();
  return Controller().get();
}

bool FilterEditsControllerExists() { return Controller() != nullptr; }

// Creates a helper on first use and returns that same object afterwards. The map owns it, so
// callers must not delete it. The result is null for a class that cannot be instantiated or is not
// a filter helper.
TcxCustomFilterEditHelper* FilterHelperOfClass(TClass AHelperClass) {
  if (!AHelperClass || !AHelperClass->NewPersistent) return nullptr;
  static std::map<TClass, std::unique_ptr<TPersistent>> helpers;
  std::unique_ptr<TPersistent>& helper = helpers[AHelperClass];
  if (!helper) helper.reset(AHelperClass->NewPersistent());
  return dynamic_cast<TcxCustomFilterEditHelper*>(helper.get());
}

void InitializecxFilterControlUtils() { ++UnitCount(); }
void FinalizecxFilterControlUtils() {
  // The count stops at zero, so an unmatched finalize cannot make it negative.
  if (UnitCount() > 0) --UnitCount();
}
