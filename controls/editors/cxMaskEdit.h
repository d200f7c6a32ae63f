// The text editor with an input mask. A blank mask leaves it a plain text editor; the mask's
// kind and text are kept in the properties, and a change of kind between the standard syntax
// and the regular expressions drops the text of the other syntax.
#pragma once

#include "cxFilterControlUtils.h"
#include "cxStandardMask.h"
#include "cxTextEdit.h"

#include <memory>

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

class TcxCustomMaskEdit;
class TcxCustomMaskEditProperties;

// The mask-specific half of a mask editor: turns keys into edits of the masked text, formats
// display texts and judges a finished text. The key operations answer True to let the key reach
// the inner edit and False when the mode handled (or refused) it.
class TcxMaskEditCustomMode {
public:
  TcxMaskEditCustomMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties);
  virtual ~TcxMaskEditCustomMode() = default;
  virtual Integer Kind() = 0;
  virtual void AssignMask(const String& AMask) { FEditMask = AMask; }
  virtual String EmptyText() { return String(); }
  virtual String FormatValue(const String& Text, bool AIgnoreSaveLiterals) = 0;
  virtual String ValueOfText(const String& Text, bool) { return Text; }
  virtual bool IsTextValid(const String& Text) = 0;
  virtual bool CaretAtStart();
  virtual bool CaretAtEnd();
  virtual void SelectionMoved() {}
  virtual bool PressBackspace() { return true; }
  virtual bool PressDelete() { return true; }
  virtual bool PressEnd() { return true; }
  virtual bool PressHome() { return true; }
  virtual bool PressLeft() { return true; }
  virtual bool PressRight() { return true; }
  virtual bool PressChar(char32_t& Key) = 0;
  virtual void TextAssigned(const String&) {}
  virtual void RefreshEditText();
  virtual void ApplyPendingValue() {}

  const String& EditMask() const { return FEditMask; }
  TcxCustomMaskEditProperties* Properties();
  bool EditAvailable();
  void BeepIfAllowed();
  TEditCharCase CharCase = ecNormal;

protected:
  TcxCustomMaskEdit* FEdit;
  TcxCustomMaskEditProperties* FProperties;
  String FEditMask;
  bool FNeedsEmptyValue = false;
};

// A picture mask: one item per position, the caret shown as a one-character selection, typing
// overwrites placeholders and steps over literals.
class TcxMaskEditStandardMode : public TcxMaskEditCustomMode {
public:
  using TcxMaskEditCustomMode::TcxMaskEditCustomMode;
  Integer Kind() override { return emkStandard; }
  void AssignMask(const String& AMask) override;
  String EmptyText() override { return FMask.EmptyValueText(); }
  String FormatValue(const String& Text, bool AIgnoreSaveLiterals) override;
  String ValueOfText(const String& Text, bool AIgnoreSaveLiterals) override;
  bool IsTextValid(const String& Text) override;
  bool CaretAtStart() override;
  bool CaretAtEnd() override;
  void SelectionMoved() override;
  bool PressBackspace() override;
  bool PressDelete() override;
  bool PressEnd() override;
  bool PressHome() override;
  bool PressLeft() override;
  bool PressRight() override;
  bool PressChar(char32_t& Key) override;
  void TextAssigned(const String&) override { SelectionMoved(); }
  void RefreshEditText() override;
  void ApplyPendingValue() override;
  virtual char32_t BlankCharAt(Integer) { return FMask.Blank(); }
  const TcxStandardMask& Mask() const { return FMask; }

private:
  bool IsLiteralAt(Integer APos) const;
  TcxStandardMask FMask;
};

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
  void ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties* AItemProperties, const String& ADisplayedText,
                            Variant& DisplayValue, String& ErrorText, bool& Error) override;
  // A mode of the current kind for AMask without an editor; null for a blank mask or a kind
  // without a mode.
  std::unique_ptr<TcxMaskEditCustomMode> CreateModeForMask(const String& AMask);
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AFocused) override;

private:
  std::unique_ptr<TcxMaskEditCustomMode> FTempMode;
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
  ~TcxCustomMaskEdit() override;
  TcxCustomMaskEditProperties* MaskProperties() {
    return static_cast<TcxCustomMaskEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomEditProperties* CreateProperties() override { return new TcxMaskEditProperties(this); }
  void PropertiesChanged(TObject* Sender) override;
  // The kind and mask the editor works with now.
  TcxEditMaskKind ModeKind() const { return FModeKind; }
  const String& ModeMask() const { return FModeMask; }
  TcxMaskEditCustomMode* Mode() const { return FMode.get(); }
  // The mask drives keys and display: a mask is set and its kind has a mode.
  bool IsMasked();

  virtual bool CheckTypedChar(char32_t&, Integer) { return true; }
  String InnerText() { return GetText(); }
  void SetSelStartInternally(Integer Value);
  void SetSelLengthInternally(Integer Value);
  bool ShiftOn = false;

  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char& Key) override;
  void ApplyDisplayValue(const Variant& Value) override;
  void DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) override;
  void InnerEditSelectionChanged(TObject* Sender) override;
  void SynchronizeDisplayValue() override;

private:
  void SyncModeWithText();
  TcxEditMaskKind FModeKind = emkStandard;
  String FModeMask;
  std::unique_ptr<TcxMaskEditCustomMode> FMode;
  bool FInternalSelection = false;
  String FPendingChar;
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
