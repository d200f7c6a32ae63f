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
extern const TResStringRec cxSMaskEditRegExprErrors;

class EcxMaskEditError : public EcxEditError {
public:
  using EcxEditError::EcxEditError;
};

// Empty or only white space.
bool IsMaskBlank(const String& AMask);

class TcxCustomMaskEdit;
class TcxCustomMaskEditProperties;
class TcxRegExpr;

// The mask-specific half of a mask editor: turns keys into edits of the masked text, formats
// display texts and judges a finished text. The key operations answer True to let the key reach
// the inner edit and False when the mode handled (or refused) it. Positions are characters
// (code points); the editor converts them to the inner edit's bytes.
class TcxMaskEditCustomMode {
public:
  TcxMaskEditCustomMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties);
  virtual ~TcxMaskEditCustomMode() = default;
  virtual Integer Kind() = 0;
  virtual void FinishPaste() {}
  virtual void AssignMask(const String& AMask) { FEditMask = AMask; }
  virtual String EmptyText() { return String(); }
  virtual String FormatValue(const String& Text, bool AIgnoreSaveLiterals) = 0;
  virtual void PrepareSelectAll() {}
  virtual bool CaretAtStart();
  virtual bool CaretAtEnd();
  virtual bool IsTextValid(const String& Text) = 0;
  virtual void SelectionMoved() {}
  virtual void StartPaste() {}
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
  virtual String ValueOfText(const String& Text, bool) { return Text; }

  const String& EditMask() const { return FEditMask; }
  TcxCustomMaskEditProperties* Properties();
  bool EditAvailable();
  void BeepIfAllowed();
  TEditCharCase CharCase = ecNormal;
  TcxEditEchoMode EchoMode = eemNormal;
  Integer ClipboardTextLength = 0;

protected:
  std::u32string EditText();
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
  void FinishPaste() override;
  void AssignMask(const String& AMask) override;
  String EmptyText() override { return FMask.EmptyValueText(); }
  String FormatValue(const String& Text, bool AIgnoreSaveLiterals) override;
  String ValueOfText(const String& Text, bool AIgnoreSaveLiterals) override;
  bool IsTextValid(const String& Text) override;
  bool CaretAtStart() override;
  bool CaretAtEnd() override;
  void SelectionMoved() override;
  void StartPaste() override;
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
  Integer FSavedSelStart = 0;
};

// A regular expression: the automaton always holds Head, the text left of the caret; Tail is the
// text right of it. Both are rebuilt from the editor after a selection change the mode did not make.
class TcxMaskEditRegExprMode : public TcxMaskEditCustomMode {
public:
  TcxMaskEditRegExprMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties);
  ~TcxMaskEditRegExprMode() override;
  Integer Kind() override { return emkRegExpr; }
  void AssignMask(const String& AMask) override;
  String FormatValue(const String& Text, bool AIgnoreSaveLiterals) override;
  void PrepareSelectAll() override;
  bool CaretAtStart() override;
  bool CaretAtEnd() override;
  bool IsTextValid(const String& Text) override;
  void SelectionMoved() override { FNeedsResync = true; }
  void StartPaste() override;
  bool PressBackspace() override;
  bool PressDelete() override;
  bool PressEnd() override;
  bool PressHome() override;
  bool PressLeft() override;
  bool PressRight() override;
  bool PressChar(char32_t& Key) override;
  void TextAssigned(const String& Text) override;
  void RefreshEditText() override;
  virtual void CutSelection();
  virtual void RestoreCutSelection();
  void ApplyCaseFlag();
  // A fresh expression compiled from this mode's pattern; null when the mode has none.
  std::unique_ptr<TcxRegExpr> CompileCopy();
  TcxRegExpr* RegExpr() const { return FRegExpr.get(); }
  const std::u32string& Head() const { return FHead; }
  const std::u32string& Tail() const { return FTail; }

protected:
  void SyncWithCaret();
  bool TailFits();
  void TruncateTail();
  bool Compiled() const;
  // One character across the caret, the automaton following.
  void MoveLeft(Integer ACount);
  void MoveRight(Integer ACount);
  void FeedTail();
  bool IgnoresBlank();

  bool FCutFromTail = false;
  std::u32string FHead;
  std::unique_ptr<TcxRegExpr> FRegExpr;
  std::u32string FCutBuffer;
  std::u32string FTail;
  bool FNeedsResync = false;
  Integer FPasteStart = 0;
};

// A regular expression whose forced literals the editor types itself: the caret never stands
// between a typed character and the literals it forced.
class TcxMaskEditRegExprExMode : public TcxMaskEditRegExprMode {
public:
  TcxMaskEditRegExprExMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties);
  Integer Kind() override { return emkRegExprEx; }
  void FinishPaste() override;
  void AssignMask(const String& AMask) override;
  String EmptyText() override;
  String FormatValue(const String& Text, bool AIgnoreSaveLiterals) override;
  void PrepareSelectAll() override;
  bool IsTextValid(const String& Text) override;
  void StartPaste() override;
  bool PressBackspace() override;
  bool PressDelete() override;
  bool PressEnd() override;
  bool PressHome() override;
  bool PressLeft() override;
  bool PressRight() override;
  bool PressChar(char32_t& Key) override;
  void TextAssigned(const String& Text) override;
  void ApplyPendingValue() override;
  const std::u32string& PendingLiterals() const { return FPendingLiterals; }

protected:
  void SyncWithCaretEx();
  void ClearPending();
  bool StepRightEx();
  bool StepLeftEx();
  void ReplayTail();
  // Cuts the selection; at the start of a pattern that forces literals there, moves the caret
  // behind them first and answers True (the key is then handled again).
  bool CutSelectionEx();
  void FinishEdit();
  void AutoLiteralsOn();
  void StartLiterals(std::u32string& ALiterals);

private:
  std::u32string FPrivateLiterals;
  Integer FRemovedLiterals = 0;
  Integer FPendingCaret = -1;
  std::u32string FPendingLiterals;
};

class TcxCustomMaskEditProperties : public TcxCustomTextEditProperties {
  VC_DECLARE_CLASS(TcxCustomMaskEditProperties, TcxCustomTextEditProperties)
public:
  TClass EditClass() override;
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
  // A mode of the kind for an editor (or for none).
  virtual std::unique_ptr<TcxMaskEditCustomMode> ModeFor(TcxEditMaskKind AKind, TcxCustomMaskEdit* AEdit);
  std::unique_ptr<TcxMaskEditCustomMode> CreateMode() { return ModeFor(FMaskKind, nullptr); }
  // A mode of the current kind for AMask without an editor; null for a blank mask or one that
  // does not compile.
  std::unique_ptr<TcxMaskEditCustomMode> CreateModeForMask(const String& AMask);
  void Changed() override;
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
  // The kind the editor works with now.
  TcxEditMaskKind ModeKind() const { return FMode ? static_cast<TcxEditMaskKind>(FMode->Kind()) : emkStandard; }
  TcxMaskEditCustomMode* Mode() { return EnsureMode(); }
  // The mask drives keys and display: the mode holds a mask that is not blank.
  bool IsMasked();

  virtual bool ModeFollowsText() { return true; }
  virtual bool CheckTypedChar(char32_t&, Integer) { return true; }
  virtual void ReapplyText();
  String InnerText() { return GetText(); }
  // The selection and caret in characters: the one place where the inner edit's byte positions
  // become the mask's character positions and back.
  Integer CharSelStart();
  Integer CharSelLength();
  Integer CharCaretIndex();
  void SetSelStartInternally(Integer Value);
  void SetSelLengthInternally(Integer Value);
  // A key or character that reaches the inner edit without the editor's key handling.
  void SendKeyInternally(Word Key);
  void SendCharInternally(char32_t Char);
  bool CaretAtStart() { return EnsureMode()->CaretAtStart(); }
  bool CaretAtEnd() { return EnsureMode()->CaretAtEnd(); }
  String ModeEmptyText() { return EnsureMode()->EmptyText(); }
  bool InternalMessage() const { return FInternalMessage; }
  const String& MessageText() const { return FMessageText; }
  bool ShiftOn = false;

  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char& Key) override;
  void ApplyDisplayValue(const Variant& Value) override;
  void DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) override;
  void InnerEditSelectionChanged(TObject* Sender) override;
  void InnerEditChanged(TObject* Sender) override;
  void SynchronizeDisplayValue() override;
  void RefreshTextFormatting() override { SyncModeWithText(); }
  String GetTextForMessage() override;
  bool SetTextFromMessage(const String& AText) override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void ReplaceSelection(const String& AText) override;
  void Loaded() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  void DoEnter() override;
  // While a key activates the editor, a masked one only stops painting its inner edit.
  void HookInnerEditWindow() override;
  void UnhookInnerEditWindow() override;

protected:
  // The standard mode the editor starts with; the properties' kind replaces it at their first change.
  TcxMaskEditCustomMode* EnsureMode();
  void RecreateMode();
  void ApplyMask(const String& AMask);
  void ApplyCharCase();
  void SyncModeWithText();

private:
  bool FInternalSelection = false;
  std::unique_ptr<TcxMaskEditCustomMode> FMode;
  bool FInternalMessage = false;
  String FMessageText;
  String FPendingChar;
  bool FMaskClearedByKind = false;
  bool FRedrawStopped = false;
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
  void FilterOperators(TcxCustomEditProperties* AProperties, TcxValueTypeClass AValueTypeClass,
                       TcxFilterOperators& Operators, bool AExtended) override;
  void InitializeFilterProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASourceProperties,
                                  bool AKeepButtons) override;
};

void InitializecxMaskEdit();
void FinalizecxMaskEdit();
