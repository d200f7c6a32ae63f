// The text editor with an input mask. A blank mask leaves it a plain text editor; the mask's
// kind and text are kept in the properties, and a change of kind between the standard syntax
// and the regular expressions drops the text of the other syntax.
#pragma once

#include "cxFilterControlUtils.h"
#include "cxTextEdit.h"

enum TcxEditMaskKind { emkStandard, emkRegExpr, emkRegExprEx };
VC_ENUM_NAMES(TcxEditMaskKind, "emkStandard", "emkRegExpr", "emkRegExprEx")

extern const TResStringRec cxSMaskEditDescription;
extern const TResStringRec cxSMaskEditInvalidValue;

class EcxMaskEditError : public EcxEditError {
public:
  using EcxEditError::EcxEditError;
};

// Empty or only white space.
bool IsMaskBlank(const String& AMask);

class TcxCustomMaskEditProperties : public TcxCustomTextEditProperties {
  VC_DECLARE_CLASS(TcxCustomMaskEditProperties, TcxCustomTextEditProperties)
public:
  explicit TcxCustomMaskEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;

  bool AlwaysShowBlanksAndLiterals() const { return FAlwaysShowBlanksAndLiterals; }
  void SetAlwaysShowBlanksAndLiterals(bool Value) { SetAndChange(FAlwaysShowBlanksAndLiterals, Value); }
  bool CaseInsensitive() const { return FCaseInsensitive; }
  void SetCaseInsensitive(bool Value);
  String EditMask();
  void SetEditMask(const String& Value);
  // The stored text, whatever the kind.
  const String& StoredEditMask() const { return FEditMask; }
  void ClearStoredEditMask() { FEditMask.clear(); }
  const String& EmptyMaskText() const { return FEmptyMaskText; }
  void SetEmptyMaskText(const String& Value) { FEmptyMaskText = Value; }
  bool IgnoreMaskBlank() const { return FIgnoreMaskBlank; }
  void SetIgnoreMaskBlank(bool Value) { FIgnoreMaskBlank = Value; }
  TcxEditMaskKind MaskKind() const { return FMaskKind; }
  void SetMaskKind(TcxEditMaskKind Value) { SetAndChange(FMaskKind, Value); }
  bool IsMasked() { return !IsMaskBlank(EditMask()); }

  void SetCharCase(TEditCharCase Value) override;
  Byte DisplayFormatOptions() override { return IsMasked() ? 0 : 1; }
  bool UsesLookupItems() override { return !IsMasked() && TcxCustomTextEditProperties::UsesLookupItems(); }
  bool IsValidEditValue(const Variant& Value, bool AFocused) override {
    return IsMasked() || TcxCustomTextEditProperties::IsValidEditValue(Value, AFocused);
  }
  void MaxLengthChanged() override;

private:
  bool FAlwaysShowBlanksAndLiterals = false;
  bool FCaseInsensitive = true;
  String FEditMask;
  String FEmptyMaskText;
  bool FIgnoreMaskBlank = false;
  TcxEditMaskKind FMaskKind = emkStandard;
  bool FMaxLengthGuard = false;
};

class TcxMaskEditProperties : public TcxCustomMaskEditProperties {
  VC_DECLARE_CLASS(TcxMaskEditProperties, TcxCustomMaskEditProperties)
public:
  using TcxCustomMaskEditProperties::TcxCustomMaskEditProperties;
};

class TcxCustomMaskEdit : public TcxCustomTextEdit {
  VC_DECLARE_CLASS(TcxCustomMaskEdit, TcxCustomTextEdit)
public:
  using TcxCustomTextEdit::TcxCustomTextEdit;
  TcxCustomMaskEditProperties* MaskProperties() {
    return static_cast<TcxCustomMaskEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomEditProperties* CreateProperties() override { return new TcxMaskEditProperties(this); }
  void PropertiesChanged(TObject* Sender) override;
  // The kind and mask the editor works with now.
  TcxEditMaskKind ModeKind() const { return FModeKind; }
  const String& ModeMask() const { return FModeMask; }

private:
  TcxEditMaskKind FModeKind = emkStandard;
  String FModeMask;
};

class TcxMaskEdit : public TcxCustomMaskEdit {
  VC_DECLARE_CLASS(TcxMaskEdit, TcxCustomMaskEdit)
public:
  using TcxCustomMaskEdit::TcxCustomMaskEdit;
  TcxMaskEditProperties* Properties() { return static_cast<TcxMaskEditProperties*>(TcxCustomEdit::Properties()); }
  void SetProperties(TcxMaskEditProperties* Value) { Properties()->Assign(Value); }
};

class TcxFilterMaskEditHelper : public TcxFilterTextEditHelper {
  VC_DECLARE_CLASS(TcxFilterMaskEditHelper, TcxFilterTextEditHelper)
public:
  TClass FilterEditClass() override;
  void FilterOperators(TcxValueTypeClass AValueTypeClass, TcxFilterOperators& Operators, bool AExtended) override;
  void InitializeFilterProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASourceProperties,
                                  bool AKeepButtons) override;
};

void InitializecxMaskEdit();
void FinalizecxMaskEdit();
