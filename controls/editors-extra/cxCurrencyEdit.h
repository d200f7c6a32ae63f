// The currency edit: a text editor for a money amount with at most DecimalPlaces decimals, shown
// through the locale's currency format (or DisplayFormat), with a null text and a value range.
#pragma once

#include "cxFilterControlUtils.h"
#include "cxTextEdit.h"

// Says whether DecimalPlaces has been assigned, which is why its DecimalPlaces is a bool. The
// number itself is kept in TcxCustomCurrencyEditProperties under the same field name, so check
// which of the two classes you hold before reading it.
class TcxCurrencyEditPropertiesValues : public TcxTextEditPropertiesValues {
  VC_DECLARE_CLASS(TcxCurrencyEditPropertiesValues, TcxTextEditPropertiesValues)
public:
  using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool DecimalPlaces() const { return FDecimalPlaces; }
  void SetDecimalPlaces(bool Value);

private:
  bool FDecimalPlaces = false;
};

// Holds the currency settings and the rules that turn a value into text and back. The edit and the
// filter helper both work through this class or its descendant.
class TcxCustomCurrencyEditProperties : public TcxCustomTextEditProperties {
  VC_DECLARE_CLASS(TcxCustomCurrencyEditProperties, TcxCustomTextEditProperties)
public:
  TClass EditClass() override;
  explicit TcxCustomCurrencyEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;

  Integer DecimalPlaces();
  void SetDecimalPlaces(Integer Value);
  bool Nullable() const { return FNullable; }
  void SetNullable(bool Value) { SetAndChange(FNullable, Value); }
  const String& NullString() const { return FNullString; }
  void SetNullString(const String& Value) { SetAndChange(FNullString, Value); }
  bool UseThousandSeparator() const { return FUseThousandSeparator; }
  void SetUseThousandSeparator(bool Value) { SetAndChange(FUseThousandSeparator, Value); }
  // The unchecked cast holds because CreateAssignedValues below makes this type. A descendant that
  // overrides that method must return a class derived from TcxCurrencyEditPropertiesValues.
  TcxCurrencyEditPropertiesValues* AssignedCurrencyValues() const {
    return static_cast<TcxCurrencyEditPropertiesValues*>(AssignedValues());
  }
  // The text, thousand separators removed, is a number a double holds; an empty text passes as 0.
  bool IsCurrencyText(const String& AText, double& AValue);
  // No more decimals than DecimalPlaces (an exponent does not count), and a currency text.
  bool IsDecimalText(const String& AText);

  TcxCustomEditPropertiesValues* CreateAssignedValues() override {
    return new TcxCurrencyEditPropertiesValues(this);
  }
  String DefaultDisplayFormatOfClass() override;
  bool IsValueEditor() override { return true; }
  Byte DisplayFormatOptions() override { return 3; }
  // Separators go in only when the setting is on and the call is not a synchronizing one; with
  // ASynchronizing true the answer is false whatever UseThousandSeparator says.
  bool InsertsThousandSeparators(bool ASynchronizing) override { return !ASynchronizing && FUseThousandSeparator; }
  bool IsValueFormattedFor(bool AFocused) override;
  bool AcceptText(Variant& Value, bool AFocused) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AFocused) override;
  void ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties* AItemProperties, const String& ADisplayedText,
                            Variant& DisplayValue, String& ErrorText, bool& Error) override;
  // Whether the edit format (or the field's own text) is in force while editing.
  bool HasEditFormat(TcxCustomEdit* AEdit);

private:
  bool FNullable = true;
  // The number of decimals, 2 until set. Read it through DecimalPlaces(), which is not a plain
  // inline getter like its neighbours.
  Integer FDecimalPlaces = 2;
  String FNullString;
  bool FUseThousandSeparator = false;
};

// Adds nothing but the inherited constructors; it is the concrete class that CreateProperties
// makes.
class TcxCurrencyEditProperties : public TcxCustomCurrencyEditProperties {
  VC_DECLARE_CLASS(TcxCurrencyEditProperties, TcxCustomCurrencyEditProperties)
public:
  using TcxCustomCurrencyEditProperties::TcxCustomCurrencyEditProperties;
};

// Carries the whole behaviour of the editor. TcxCurrencyEdit below adds only typed access to its
// properties, so changes in behaviour belong here.
class TcxCustomCurrencyEdit : public TcxCustomTextEdit {
  VC_DECLARE_CLASS(TcxCustomCurrencyEdit, TcxCustomTextEdit)
public:
  using TcxCustomTextEdit::TcxCustomTextEdit;
  void AfterConstruction() override;
  // Must return TcxCurrencyEditProperties or a descendant, because Properties() in TcxCurrencyEdit
  // casts to that type without a check.
  TcxCustomEditProperties* CreateProperties() override { return new TcxCurrencyEditProperties(this); }
  // Hides the base method to hand back the currency type. The cast is unchecked, so properties
  // given to this edit must descend from TcxCustomCurrencyEditProperties.
  TcxCustomCurrencyEditProperties* ActiveProperties() {
    return static_cast<TcxCustomCurrencyEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  double Value();
  void SetValue(double AValue);

  void DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) override;
  Variant EditValueFromDisplay() override;
  bool CanInsertChar(char Ch) override;
  void DoEditKeyPress(char& Key) override;
  void ClampValueToRange() override;
  void PasteFromClipboard() override;
  void PropertiesChanged(TObject* Sender) override;
};

class TcxCurrencyEdit : public TcxCustomCurrencyEdit {
  VC_DECLARE_CLASS(TcxCurrencyEdit, TcxCustomCurrencyEdit)
public:
  using TcxCustomCurrencyEdit::TcxCustomCurrencyEdit;
  TcxCurrencyEditProperties* Properties() {
    return static_cast<TcxCurrencyEditProperties*>(TcxCustomEdit::Properties());
  }
  // Copies the settings into the edit's existing properties object instead of swapping the
  // pointer, so the caller keeps ownership of Value.
  void SetProperties(TcxCurrencyEditProperties* Value) { Properties()->Assign(Value); }
};

class TcxFilterCurrencyEditHelper : public TcxFilterTextEditHelper {
  VC_DECLARE_CLASS(TcxFilterCurrencyEditHelper, TcxFilterTextEditHelper)
public:
  TClass FilterEditClass() override;
  void FilterOperators(TcxCustomEditProperties* AProperties, TcxValueTypeClass AValueTypeClass,
                       TcxFilterOperators& Operators, bool AExtended) override;
  void InitializeFilterProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASourceProperties,
                                  bool AKeepButtons) override;
};

void InitializecxCurrencyEdit();
void FinalizecxCurrencyEdit();
