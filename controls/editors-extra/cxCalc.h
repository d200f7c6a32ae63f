// The pocket calculator (27 buttons over an extended-precision engine, with no display of its own)
// and the calc edit that drops it down and lets it work on the edit's text.
#pragma once

#include "cxDropDownEdit.h"

extern const TResStringRec cxSCalcError;

// The calculator's buttons; the value is the button's index, cbNone means no button.
enum TcxCalcButtonKind : Byte {
  // The order carries meaning: the values index FButtons, and the digits are consecutive, so digit
  // d is cbNum0 + d (cbNum0 is 7, so cbNum5 is 12). cbNone must stay last, because its value, 27,
  // is also the length of the button array.
  cbBack, cbCancel, cbClear, cbMC, cbMR, cbMS, cbMP,
  cbNum0, cbNum1, cbNum2, cbNum3, cbNum4, cbNum5, cbNum6, cbNum7, cbNum8, cbNum9,
  cbSign, cbDecimal, cbDiv, cbMul, cbSub, cbAdd, cbSqrt, cbPercent, cbRev, cbEqual, cbNone
};
// 0 a result is shown (the next digit starts a number), 1 an operand is being entered, 2 error.
enum TcxCalcState : Byte { csFirst, csValid, csError };

// Look and state of one button. Bounds is empty until a layout fills it, so before that no point
// lies inside the button.
struct TcxCalcButton {
  String Caption;
  TColor CaptionColor = clBlack;
  TRect Bounds{0, 0, 0, 0};
  bool Pressed = false;
  bool Disabled = false;
};

using TcxCalcButtonPressEvent = Event<void(TObject* Sender, TcxCalcButtonKind& AButton)>;
using TcxCalcHidePopupEvent = Event<void(TObject* Sender, Byte AReason)>;

// Engine and button panel in one control. The number being worked on lives as text in a display
// that a descendant supplies through ReadDisplay and WriteDisplay; between presses the class
// itself keeps the accumulator, the operator, the memory and the state.
class TcxCustomCalculator : public TcxControl {
  VC_DECLARE_CLASS(TcxCustomCalculator, TcxControl)
public:
  explicit TcxCustomCalculator(TComponent* AOwner);

  virtual TcxCustomLookAndFeelPainterClass PainterClass();
  // Without a display the text read is empty. It is cleared rather than left alone, so a caller
  // that reuses a string does not mistake its old content for the display.
  virtual void ReadDisplay(String& AText) { AText.clear(); }
  // Drops the text. A descendant that shows numbers has to override this together with
  // ReadDisplay, or what it reads back will not be what was written.
  virtual void WriteDisplay(const String&) {}
  virtual void HidePopup(TObject* Sender, Byte AReason);

  // One press of a button: its action on the number shown.
  void ButtonClick(TcxCalcButtonKind AButton);
  void CopyToClipboard();
  void PasteFromClipboard();
  // The display was given a number from outside: an error ends as C ends it.
  void LeaveError();
  // The number the display shows (0 in the error state); writing it fires OnDisplayChange.
  long double DisplayValue();
  void SetDisplayValue(long double Value);
  String DisplayText();

  bool AutoFontSize() const { return FAutoFontSize; }
  void SetAutoFontSize(bool Value);
  bool BeepOnError() const { return FBeepOnError; }
  void SetBeepOnError(bool Value) { FBeepOnError = Value; }
  Byte CalcBorderStyle() const { return FBorderStyle; }
  void SetCalcBorderStyle(Byte Value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value);
  Byte Precision() const { return FPrecision; }
  // Stores the value as it comes and touches nothing else, so a number already on the display is
  // not rewritten by this call.
  void SetPrecision(Byte Value) { FPrecision = Value; }
  long double Memory() const { return FMemory; }
  long double Accumulator() const { return FAccumulator; }
  TcxCalcButtonKind PendingOperator() const { return FOperator; }
  TcxCalcState State() const { return FState; }
  bool IsPopup() const { return FPopup; }
  // AKind must be a real button. cbNone is one past the end of the array, and HotButton(),
  // TrackedButton() and KeyPressedButton() can all return it, so test their result before passing
  // it on.
  const TcxCalcButton& Button(TcxCalcButtonKind AKind) const { return FButtons[AKind]; }
  TcxCalcButtonKind HotButton() const { return FHotButton; }
  TcxCalcButtonKind TrackedButton() const { return FTrackedButton; }
  TcxCalcButtonKind KeyPressedButton() const { return FKeyPressedButton; }
  Integer ButtonHeight() const { return FButtonHeight; }
  Integer ButtonWidth() const { return FButtonWidth; }
  Integer CalcFontSize() const { return FFontSize; }
  TcxCalcButtonKind ButtonAt(Integer X, Integer Y) const;
  // Lays the buttons out for the client size (or the font) and resets the engine.
  void CreateLayout();
  void UpdateLayout();

  TNotifyEvent OnDisplayChange;
  // The button is passed by reference, so a handler can replace the kind it was given.
  TcxCalcButtonPressEvent OnButtonPress;
  TNotifyEvent OnResult;
  TcxCalcHidePopupEvent OnHidePopup;

  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoMouseLeave(TControl* AControl) override;
  void DoFocusChanged() override;
  void DoFontChanged() override;
  bool CanFocusOnClick() override;

protected:
  // Only stores the flag; the window is neither rebuilt nor repainted.
  void SetPopup(bool Value) { FPopup = Value; }
  void CreateParams(TCreateParams& Params) override;
  void Resize() override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void PressByKey(TcxCalcButtonKind AButton);
  void ReleaseKeyButton();
  void InvalidateButton(TcxCalcButtonKind AKind);

private:
  void ShowText(const String& AText);
  void Error();
  void BeginEntry();
  void ResetEngine();
  void UpdateMemoryButtons();
  TcxButtonState ButtonState(TcxCalcButtonKind AKind);
  void ComputeMetrics();

  bool FAutoFontSize = true;
  bool FBeepOnError = true;
  Byte FBorderStyle = 0;
  bool FShowFocusRect = true;
  Integer FFontSize = 8;
  Integer FButtonWidth = 28, FButtonHeight = 22, FWideButtonWidth = 47;
  Integer FHorzGap = 3, FVertGap = 3;
  Integer FCalcWidth = 198, FCalcHeight = 131;
  long double FMemory = 0;
  // Starts as cbEqual, not cbNone, so PendingOperator() names a real button from the start.
  TcxCalcButtonKind FOperator = cbEqual;
  long double FAccumulator = 0;
  Byte FPrecision = 15;
  TcxCalcState FState = csFirst;
  // Valid indexes are 0 to 26, cbBack to cbEqual.
  TcxCalcButton FButtons[cbNone];
  TcxCalcButtonKind FHotButton = cbNone, FTrackedButton = cbNone, FKeyPressedButton = cbNone;
  bool FTracking = false;
  bool FPopup = false;
  bool FResizing = false;
};

class TcxCustomCalcEdit;

// The calculator that lives in the edit's popup. It redirects ReadDisplay and WriteDisplay, which
// in the base class do nothing useful.
class TcxPopupCalculator : public TcxCustomCalculator {
  VC_DECLARE_CLASS(TcxPopupCalculator, TcxCustomCalculator)
public:
  explicit TcxPopupCalculator(TComponent* AOwner);
  // A plain pointer that is null until it is set; it does not own the edit.
  TcxCustomCalcEdit* Edit = nullptr;
  virtual void ResetKeyState();
  TcxCustomLookAndFeelPainterClass PainterClass() override;
  void ReadDisplay(String& AText) override;
  void WriteDisplay(const String& AText) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
};

class TcxCalcEditPropertiesValues : public TcxTextEditPropertiesValues {
  VC_DECLARE_CLASS(TcxCalcEditPropertiesValues, TcxTextEditPropertiesValues)
public:
  using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  // A yes/no flag, unlike TcxCustomCalcEditProperties::Precision(), which returns the number
  // itself.
  bool Precision() const { return FPrecision; }
  void SetPrecision(bool Value);

private:
  bool FPrecision = false;
};

class TcxCustomCalcEditProperties : public TcxCustomPopupEditProperties {
  VC_DECLARE_CLASS(TcxCustomCalcEditProperties, TcxCustomPopupEditProperties)
public:
  TClass EditClass() override;
  explicit TcxCustomCalcEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;

  Byte Precision();
  void SetPrecision(Byte Value);
  // Unlike the inherited setter it signals the change, so the open editor's calculator follows.
  void SetBeepOnError(bool Value) {
    // An equal value returns early, so setting the same value again sends no change signal.
    if (BeepOnError() == Value) return;
    TcxCustomPopupEditProperties::SetBeepOnError(Value);
    // Signalled after the inherited setter has run, so whoever reacts already reads the new value.
    Changed();
  }
  bool QuickClose() const { return FQuickClose; }
  void SetQuickClose(bool Value) { SetAndChange(FQuickClose, Value); }
  bool ScientificFormat() const { return FScientificFormat; }
  void SetScientificFormat(bool Value) { SetAndChange(FScientificFormat, Value); }
  bool UseThousandSeparator() const { return FUseThousandSeparator; }
  void SetUseThousandSeparator(bool Value) { SetAndChange(FUseThousandSeparator, Value); }
  // The unchecked cast holds because CreateAssignedValues() builds this type. A descendant that
  // overrides that method must return a class derived from TcxCalcEditPropertiesValues.
  TcxCalcEditPropertiesValues* AssignedCalcValues() const {
    return static_cast<TcxCalcEditPropertiesValues*>(AssignedValues());
  }
  // The typed-text check: the text, thousand separators removed, is 0 or a finite double's size.
  bool IsValidText(const String& AText, long double& AValue);
  // The shown text of a number, as the display rules make it (focused or without a display format).
  String NumberText(long double AValue);

  TcxCustomEditPropertiesValues* CreateAssignedValues() override { return new TcxCalcEditPropertiesValues(this); }
  bool IsValueEditor() override { return true; }
  // Scientific format wins: with both options on the answer is false. The argument plays no part.
  bool InsertsThousandSeparators(bool) override { return FUseThousandSeparator && !FScientificFormat; }
  bool IsValidEditValue(const Variant& Value, bool AFocused) override;
  // Accepts whatever it is given and leaves the value unchanged, so nothing is refused at this
  // step.
  bool AcceptText(Variant&, bool) override { return true; }
  bool IsValueFormattedFor(bool AFocused) override;
  bool PostsValueOnClosed() override { return true; }
  bool PopupClipsToWorkArea() override { return false; }
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AFocused) override;
  void ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties* AItemProperties, const String& ADisplayedText,
                            Variant& DisplayValue, String& ErrorText, bool& Error) override;

private:
  // The same starting value as the calculator's own FPrecision; keep the two equal, or a
  // calculator that has not yet been given the edit's settings would differ from them.
  Byte FPrecision = 15;
  bool FQuickClose = false;
  bool FScientificFormat = false;
  bool FUseThousandSeparator = false;
};

class TcxCalcEditProperties : public TcxCustomCalcEditProperties {
  VC_DECLARE_CLASS(TcxCalcEditProperties, TcxCustomCalcEditProperties)
public:
  using TcxCustomCalcEditProperties::TcxCustomCalcEditProperties;
};

class TcxCustomCalcEdit : public TcxCustomPopupEdit {
  VC_DECLARE_CLASS(TcxCustomCalcEdit, TcxCustomPopupEdit)
public:
  using TcxCustomPopupEdit::TcxCustomPopupEdit;
  ~TcxCustomCalcEdit() override;
  void AfterConstruction() override;
  void CreatePopupWindow() override;
  // Creates the final TcxCalcEditProperties even for this base class. The casts in
  // ActiveProperties() and TcxCalcEdit::Properties() rely on it, so an override must return a
  // compatible type.
  TcxCustomEditProperties* CreateProperties() override { return new TcxCalcEditProperties(this); }
  // Hides the inherited method to give a typed result. The qualified call inside is needed, since
  // an unqualified one would call this method again without end.
  TcxCustomCalcEditProperties* ActiveProperties() {
    return static_cast<TcxCustomCalcEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  // Null until the calculator has been created, so callers must allow for that.
  TcxPopupCalculator* Calculator() const { return FCalculator; }
  long double Value();
  void SetValue(long double AValue);
  // The text the popup opened over, given back when it is cancelled.
  const String& TextAtPopup() const { return FTextAtPopup; }

  bool CanInsertChar(char Ch) override;
  void DoEditKeyPress(char& Key) override;
  void DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) override;
  Variant EditValueFromDisplay() override;
  void PasteFromClipboard() override;
  bool CanDropDown() override;
  void DropDown() override;
  void InitializePopup() override;
  void SetupPopupWindow() override;
  void PopupShowing(TObject* Sender) override;
  void PopupClosed(TObject* Sender) override;
  void RefreshFromProperties() override;
  void PropertiesChanged(TObject* Sender) override;

protected:
  void DoEnter() override;
  void DoExit() override;

private:
  void SyncCalculator();
  TcxPopupCalculator* FCalculator = nullptr;
  String FTextAtPopup;
  // One snapshot together with FTextAtPopup and the two flags below. Take and restore all four
  // together, or the edit could end up with its old text beside a newer value or flag.
  Variant FValueAtPopup;
  bool FChangedAtPopup = false, FModifiedAtPopup = false;
};

class TcxCalcEdit : public TcxCustomCalcEdit {
  VC_DECLARE_CLASS(TcxCalcEdit, TcxCustomCalcEdit)
public:
  using TcxCustomCalcEdit::TcxCustomCalcEdit;
  TcxCalcEditProperties* Properties() { return static_cast<TcxCalcEditProperties*>(TcxCustomEdit::Properties()); }
  // Copies the settings into the edit's own properties object; the pointer itself is not kept
  // here, so Value still belongs to the caller.
  void SetProperties(TcxCalcEditProperties* Value) { Properties()->Assign(Value); }
};

class TcxFilterCalcEditHelper : public TcxFilterDropDownEditHelper {
  VC_DECLARE_CLASS(TcxFilterCalcEditHelper, TcxFilterDropDownEditHelper)
public:
  TClass FilterEditClass() override;
  void FilterOperators(TcxCustomEditProperties* AProperties, TcxValueTypeClass AValueTypeClass,
                       TcxFilterOperators& Operators, bool AExtended) override;
  void InitializeFilterProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASourceProperties,
                                  bool AKeepButtons) override;
};

void InitializecxCalc();
void FinalizecxCalc();
