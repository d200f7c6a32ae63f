// The spin edit: a numeric text editor with arrow buttons inside its border. The value is a 64-bit
// integer or a double, stepped by the buttons, the arrow and page keys and the wheel; a held button
// repeats. A step past a bound is refused, clamped or wrapped around.
#pragma once

#include "cxMaskEdit.h"

#include <memory>

extern const TResStringRec cxSEditInvalidNumericValue;

enum TcxSpinEditButtonsPosition : Byte { sbpHorzLeftRight, sbpHorzRight, sbpVert };
VC_ENUM_NAMES(TcxSpinEditButtonsPosition, "sbpHorzLeftRight", "sbpHorzRight", "sbpVert")
enum TcxSpinEditValueType : Byte { vtInt, vtFloat };
VC_ENUM_NAMES(TcxSpinEditValueType, "vtInt", "vtFloat")
// Equals the index of the edit button that performs the step.
using TcxSpinStepKind = Byte;
// Backward steps have even numbers and forward steps odd ones, and each fast kind is its plain
// kind plus 2. Because the number doubles as a button index, renumbering would tie the buttons to
// the wrong steps.
constexpr TcxSpinStepKind sskBackward = 0, sskForward = 1, sskFastBackward = 2, sskFastForward = 3;

class TcxCustomSpinEditProperties;
class TcxCustomSpinEdit;

// Belongs to one properties object, which holds it in a unique_ptr. FOwner is a plain back pointer
// and takes no part in ownership, so the buttons object must not outlive those properties.
class TcxSpinEditButtons : public TPersistent {
  VC_DECLARE_CLASS(TcxSpinEditButtons, TPersistent)
public:
  explicit TcxSpinEditButtons(TcxCustomSpinEditProperties* AOwner) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  TcxSpinEditButtonsPosition Position() const { return FPosition; }
  void SetPosition(TcxSpinEditButtonsPosition Value);
  bool ShowFastButtons() const { return FShowFastButtons; }
  void SetShowFastButtons(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

protected:
  TPersistent* GetOwner() const override;

private:
  void Changed();
  TcxCustomSpinEditProperties* FOwner;
  TcxSpinEditButtonsPosition FPosition = sbpVert;
  bool FShowFastButtons = false;
  bool FVisible = true;
};

// Here ValueType is a flag, not a type: it is a bool beside the inherited assigned-value flags,
// while the properties' own ValueType() returns the vtInt or vtFloat kind. Keep the two apart when
// reading calls through AssignedSpinValues().
class TcxSpinEditPropertiesValues : public TcxTextEditPropertiesValues {
  VC_DECLARE_CLASS(TcxSpinEditPropertiesValues, TcxTextEditPropertiesValues)
public:
  using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool ValueType() const { return FValueType; }
  void SetValueType(bool Value);

private:
  bool FValueType = false;
};

using TcxSpinEditGetValueEvent =
    Event<void(TObject* Sender, const TCaption& AText, Variant& AValue, TCaption& ErrorText, bool& Error)>;

class TcxCustomSpinEditProperties : public TcxCustomMaskEditProperties {
  VC_DECLARE_CLASS(TcxCustomSpinEditProperties, TcxCustomMaskEditProperties)
public:
  TClass EditClass() override;
  explicit TcxCustomSpinEditProperties(TPersistent* AOwner);
  ~TcxCustomSpinEditProperties() override;
  void Assign(TPersistent* Source) override;

  TcxSpinEditButtons* SpinButtons() const { return FSpinButtons.get(); }
  // Copies the settings into the object already owned here. The pointer in FSpinButtons does not
  // change and the caller keeps its own object.
  void SetSpinButtons(TcxSpinEditButtons* Value) { FSpinButtons->Assign(Value); }
  bool CanEdit() const { return FCanEdit; }
  void SetCanEdit(bool Value) { FCanEdit = Value; }
  bool Circular() const { return FCircular; }
  // Goes through SetAndChange, unlike the setters around it for CanEdit, the increments,
  // ExceptionOnInvalidInput and UseCtrlIncrement, which only store the field and announce nothing.
  void SetCircular(bool Value) { SetAndChange(FCircular, Value); }
  double Increment() const { return FIncrement; }
  void SetIncrement(double Value) { FIncrement = Value; }
  double LargeIncrement() const { return FLargeIncrement; }
  void SetLargeIncrement(double Value) { FLargeIncrement = Value; }
  bool ExceptionOnInvalidInput() const { return FExceptionOnInvalidInput; }
  void SetExceptionOnInvalidInput(bool Value) { FExceptionOnInvalidInput = Value; }
  bool UseCtrlIncrement() const { return FUseCtrlIncrement; }
  void SetUseCtrlIncrement(bool Value) { FUseCtrlIncrement = Value; }
  TcxSpinEditValueType ValueType();
  void SetValueType(TcxSpinEditValueType Value);
  // The static_cast holds because CreateAssignedValues makes a TcxSpinEditPropertiesValues. A
  // descendant that overrides that factory has to return this class or one derived from it.
  TcxSpinEditPropertiesValues* AssignedSpinValues() const {
    return static_cast<TcxSpinEditPropertiesValues*>(AssignedValues());
  }
  // A handler answers through its reference arguments: the number in AValue, and a refusal in
  // Error with its message in ErrorText. The text it is given is read-only.
  TcxSpinEditGetValueEvent OnGetValue;

  // Stepping rules
  virtual bool ClampsSteps() { return true; }
  // 0 refuse, 1 clamp to the bound, 2 wrap around.
  virtual Integer StepBoundMode();
  // Both bounds are handed back through the argument, so a descendant can supply limits in its own
  // unit. They must be in the unit of the editor's Value(), as the time editor's are: it sets 0
  // and 86399 and counts seconds.
  virtual void UpperBound(Variant& Value);
  virtual void LowerBound(Variant& Value);
  virtual bool RechecksTypedText() { return true; }
  virtual void NormalizeValue(const Variant& Value, Variant& Result);
  virtual bool KeepsStepSelection() { return false; }
  // False when the text is not a number of the value type.
  bool ParseValueText(const String& Text, Variant& Value);
  // The value as a Variant of the value type (a 64-bit integer or a double).
  Variant ToValueType(const Variant& Value);
  // The value brought into the bounds.
  Variant ClampToBounds(const Variant& Value);
  // A valid value comes back normalised and of the value type.
  virtual bool CheckEditValue(Variant& Value, bool AFocused);

  void Changed() override;
  TcxCustomEditPropertiesValues* CreateAssignedValues() override { return new TcxSpinEditPropertiesValues(this); }
  TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace, bool AFlag = false) override;
  TcxCustomEditViewInfo* CreateViewInfo() override;
  bool IsValidEditValue(const Variant& Value, bool AFocused) override;
  void ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties* AItemProperties, const String& ADisplayedText,
                            Variant& DisplayValue, String& ErrorText, bool& Error) override;
  // Value is both input and output: an override may replace the text it was given with a
  // normalised one, as the time editor does, so callers should go on with Value as it stands after
  // the call.
  bool AcceptText(Variant& Value, bool AFocused) override;
  String DefaultDisplayValue() override;
  bool IsValueEditor() override { return true; }
  // True only while the editor is unfocused and the DisplayFormat flag among the assigned values
  // is not set. With focus, or with a display format of its own, the answer is false.
  bool IsValueFormattedFor(bool AFocused) override { return !AFocused && !AssignedTextValues()->DisplayFormat(); }

protected:
  void DefineProperties(TFiler& Filer) override;

private:
  bool FCanEdit = true;
  bool FCircular = false;
  double FIncrement = 1.0;
  double FLargeIncrement = 10.0;
  bool FExceptionOnInvalidInput = false;
  bool FUseCtrlIncrement = false;
  // Starts as a double, although the editor's FInternalValue starts as a 64-bit integer zero. Code
  // that compares or stores values should bring them to one kind through ToValueType first.
  TcxSpinEditValueType FValueType = vtFloat;
  std::unique_ptr<TcxSpinEditButtons> FSpinButtons;
};

class TcxSpinEditProperties : public TcxCustomSpinEditProperties {
  VC_DECLARE_CLASS(TcxSpinEditProperties, TcxCustomSpinEditProperties)
public:
  using TcxCustomSpinEditProperties::TcxCustomSpinEditProperties;
};

class TcxSpinEditViewInfo : public TcxCustomTextEditViewInfo {
public:
  void DrawButtonContent(TcxCanvas* ACanvas, Integer AIndex, bool AOffset, TColor ABackground, TColor ATextColor,
                         const TRect& R) override;
  // The hot-flat and ultra-flat looks let touching buttons share their edges.
  void DrawButtonFrame(TcxCanvas* ACanvas, Integer AIndex, TColor& ABackground, TColor& ATextColor,
                       TRect& AContentRect, TRect& AFrameRect) override;
  // ButtonsPosition, ArrowSize and DelimiterLine are this class's own drawing state, beyond what
  // the base view info knows of. A field added here needs thought in this override too.
  void AssignFrom(TcxContainerViewInfo* AOther) override;
  Integer ArrowSize = 0;
  TcxSpinEditButtonsPosition ButtonsPosition = sbpVert;
  TPoint DelimiterLine[2]{{0, 0}, {0, 0}};

private:
  // The sides of a button that touch another button, and those of them it draws as the outer one.
  TcxBorders TouchingSides(Integer AIndex);
  TcxBorders OuterSides(Integer AIndex);
  // The lines a hot or pressed ultra-flat button draws where it meets the editor's border.
  TcxBorders SharedEdgeLines(Integer AIndex);
  void DrawHotFlatFrame(TcxCanvas* ACanvas, Integer AIndex, TColor& ABackground, TColor& ATextColor);
  void DrawUltraFlatFrame(TcxCanvas* ACanvas, Integer AIndex, bool AOffice11, TColor& ABackground,
                          TRect& AFrameRect);
};

class TcxSpinEditViewData : public TcxCustomTextEditViewData {
public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  void CalculateButtonBounds(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TRect& R, Integer AIndex) override;
  // While a key holds a button down, no button may turn hot, so the mouse pointer cannot highlight
  // one button while another is drawn as pressed by the keyboard.
  bool CanButtonBeHot(TcxCustomEditViewInfo*, Integer) override { return KeyPressedButton == 0; }
  // KeyPressedButton is the button index plus one, which leaves 0 free for "none". With the value
  // 2, the button at index 1 is drawn as held, and that is the button of sskForward.
  bool IsButtonHeldDown(TcxCustomEditViewInfo*, Integer AIndex) override { return AIndex + 1 == KeyPressedButton; }
  bool IsButtonWidthFixed(Integer) override;
  Byte KeyPressedButton = 0;
};

class TcxCustomSpinEdit : public TcxCustomMaskEdit {
  VC_DECLARE_CLASS(TcxCustomSpinEdit, TcxCustomMaskEdit)
public:
  using TcxCustomMaskEdit::TcxCustomMaskEdit;
  ~TcxCustomSpinEdit() override;
  void AfterConstruction() override;
  // The value a new editor holds, of the kind its own values take.
  virtual Variant InitialEditValue() { return Variant(0); }
  TcxCustomEditProperties* CreateProperties() override { return new TcxSpinEditProperties(this); }
  TcxCustomSpinEditProperties* ActiveProperties() {
    return static_cast<TcxCustomSpinEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  void CompleteViewData(TcxCustomEditViewData* AViewData) override;
  // The editor's hidden values less ButtonStyle, ButtonTransparency and GradientButtons.
  TcxContainerStyleValues HiddenStyleValues() override { return 0xD000; }

  // The result carries the direction in its sign: the time editor returns -3600 for a backward
  // step on the hours and 3600 for a forward one. An override must therefore not leave the sign to
  // its caller.
  virtual double StepIncrement(TcxSpinStepKind AKind);
  // Value, ValueToText, SetValue and StepIncrement have to agree on one unit, which need not be
  // that of the edit value. The time editor uses seconds for all four and converts to day
  // fractions inside SetValue and ValueToText, so overriding only one of them would mix units.
  virtual Variant Value();
  virtual void ValueToText(const Variant& AValue, String& AText);
  virtual void SetValue(const Variant& Value);
  virtual bool StepValue(TcxSpinStepKind AKind);
  bool TextToValue(const String& ADisplayText, bool ARaiseOnError, String& ErrorText, Variant& AValue);
  // The new value of a step; False when the step yields nothing.
  bool NewStepValue(TcxSpinStepKind AKind, Variant& ANewValue);
  Byte KeyPressedButton() const { return FKeyPressedButton; }
  // Either sign is enough: an existing timer or a key still held down. The timer counts by its
  // mere existence, so disabling it without resetting FTimer would leave the editor reported as
  // spinning.
  bool Spinning() const { return FTimer != nullptr || FKeyPressedButton != 0; }
  void StopSpinning();
  const Variant& InternalValue() const { return FInternalValue; }
  bool TextEdited() const { return FTextEdited; }

  void DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) override;
  // Fits only where Value() is in the same unit as the edit value. The time editor counts seconds
  // in Value() and so overrides this to build a date-time from the text.
  Variant EditValueFromDisplay() override { return Value(); }
  void SynchronizeDisplayValue() override;
  void TakeEditValueFromText() override;
  void ClampValueToRange() override;
  void PropertiesChanged(TObject* Sender) override;
  void InnerEditChanged(TObject* Sender) override;
  void DoButtonDown(Integer AButtonIndex) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char& Key) override;
  void DoEditKeyUp(Word& Key, TShiftState Shift) override;
  bool CanInsertChar(char Ch) override;
  void ClearSelection() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  bool RecalculateAndRedraw(const TPoint& P, Integer AButton, TShiftState AShift, bool AIsMouseEvent) override;

protected:
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  void DoFocusChanged() override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;

private:
  void TimerTick(TObject* Sender);
  bool IsStepKey(Word Key) const;
  template <class F>
  void Typing(F&& AAction);
  Variant BoundedZero();

  // The cast makes the Variant hold a 64-bit integer, the integer kind of ToValueType; a plain 0
  // would pick the constructor for int instead.
  Variant FInternalValue{static_cast<int64_t>(0)};
  bool FTextEdited = false;
  bool FTyping = false;
  // Holds the same index-plus-one code as the view data's KeyPressedButton. It has to return to 0
  // when the key is let go, or Spinning() stays true.
  Byte FKeyPressedButton = 0;
  std::unique_ptr<TcxTimer> FTimer;
};

class TcxSpinEdit : public TcxCustomSpinEdit {
  VC_DECLARE_CLASS(TcxSpinEdit, TcxCustomSpinEdit)
public:
  using TcxCustomSpinEdit::TcxCustomSpinEdit;
  // Hides the base accessor to give the published type. The cast relies on CreateProperties making
  // a TcxSpinEditProperties, so a descendant that makes another kind needs its own accessor.
  TcxSpinEditProperties* Properties() {
    return static_cast<TcxSpinEditProperties*>(TcxCustomEdit::Properties());
  }
  // Copies the settings over and keeps the editor's own properties object, so ownership of Value
  // stays with the caller.
  void SetProperties(TcxSpinEditProperties* Value) { Properties()->Assign(Value); }
};

class TcxFilterSpinEditHelper : public TcxFilterMaskEditHelper {
  VC_DECLARE_CLASS(TcxFilterSpinEditHelper, TcxFilterMaskEditHelper)
public:
  bool KeepsEditButtons() override { return true; }
  TClass FilterEditClass() override;
  void FilterOperators(TcxCustomEditProperties* AProperties, TcxValueTypeClass AValueTypeClass,
                       TcxFilterOperators& Operators, bool AExtended) override;
  void InitializeFilterProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASourceProperties,
                                  bool AKeepButtons) override;
};

void InitializecxSpinEdit();
void FinalizecxSpinEdit();
