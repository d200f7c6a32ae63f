// Filter edit helpers: for each editor kind, the editor a filter row types into, how that editor's
// properties are copied from a column's editor, and which comparison operators apply; and the
// registry that maps properties classes to their helpers.
#pragma once

#include "cxClasses.h"
#include "cxDataStorage.h"
#include "cxEdit.h"

#include <bitset>

// A set of operator numbers 0 .. 39.
using TcxFilterOperators = std::bitset<40>;

class TcxCustomFilterEditHelper : public TPersistent {
  VC_DECLARE_CLASS(TcxCustomFilterEditHelper, TPersistent)
public:
  virtual void ClearPropertiesEvents(TcxCustomEditProperties* AProperties);
  virtual void PrepareFilterEdit(TcxCustomEdit* AEdit, TcxCustomEditProperties* ASourceProperties);
  virtual bool KeepsDefaultValuesProvider(TcxCustomEditProperties*) { return true; }
  virtual bool KeepsEditButtons() { return false; }
  virtual TClass FilterEditClass() { return nullptr; }
  virtual void ReadFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties, String& DisplayText,
                               Variant& Value);
  virtual void FilterOperators(TcxCustomEditProperties* AProperties, TcxValueTypeClass AValueTypeClass,
                               TcxFilterOperators& Operators, bool AExtended);
  virtual void InitializeFilterProperties(TcxCustomEditProperties* AProperties,
                                          TcxCustomEditProperties* ASourceProperties, bool AKeepButtons);
  virtual bool IsFilterValueValid(TcxValueTypeClass AValueTypeClass, const Variant& Value);
  virtual void WriteFilterValue(TcxCustomEdit*, TcxCustomEditProperties*, const Variant&) {}
  virtual bool FiltersOnDisplayText() { return false; }
};

class TcxFilterTextEditHelper : public TcxCustomFilterEditHelper {
  VC_DECLARE_CLASS(TcxFilterTextEditHelper, TcxCustomFilterEditHelper)
public:
  TClass FilterEditClass() override;
  void InitializeFilterProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASourceProperties,
                                  bool AKeepButtons) override;
  void WriteFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties*, const Variant& Value) override;
};

// Keyed by the parent of each registered properties class, so a lookup finds the helper of the
// nearest registered ancestor.
class TcxFilterEditsController : public TcxRegisteredClassList {
public:
  void AddAssociation(TClass APropertiesClass, TClass AHelperClass) override;
  // Frees the shared controller once nothing is registered.
  void RemoveAssociation(TClass APropertiesClass, TClass AHelperClass) override;
  // The helper object of the class registered for the properties class, null when none.
  TcxCustomFilterEditHelper* FindHelper(TClass APropertiesClass);
};

TcxFilterEditsController* FilterEditsController();
// Whether the shared controller exists now (a lookup would create it).
bool FilterEditsControllerExists();
// The one helper object of a helper class; the helpers keep no state.
TcxCustomFilterEditHelper* FilterHelperOfClass(TClass AHelperClass);

void InitializecxFilterControlUtils();
void FinalizecxFilterControlUtils();
