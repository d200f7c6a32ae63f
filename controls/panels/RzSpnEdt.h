// A pair of auto-repeating arrow buttons, and the numeric edit with such a pair inside its edge.
#pragma once

#include "RzButton.h"
#include "RzEdit.h"

#include <cmath>

// Provides a numeric edit with a pair of arrow buttons inside it, and that pair as a control of
// its own. The edit holds the numeric settings (bounds, increment, page size, decimals), while
// direction, orientation and glyphs live in the pair and are reached through forwarding accessors.
// The pair in turn reads its state from its two buttons, so both levels need their inner controls
// to exist before an accessor is called. In the edit, a click on an arrow becomes a step of
// Increment through IncreaseBy or DecreaseBy, which a derived class can override.
enum TSpinDirection { sdUpDown, sdLeftRight };
// The strings stand in the same order as the enumerators, so a new direction has to be added at
// the same place in both lists.
VC_ENUM_NAMES(TSpinDirection, "sdUpDown", "sdLeftRight")
enum TSpinButtonType { sbUp, sbDown };
VC_ENUM_NAMES(TSpinButtonType, "sbUp", "sbDown")
using TSpinChangingEvent = Event<void(TObject*, double, bool&)>;
using TSpinButtonEvent = Event<void(TObject*, TSpinButtonType)>;

class TRzSpinButtons : public TWinControl {
  VC_DECLARE_CLASS(TRzSpinButtons, TWinControl)
public:
  explicit TRzSpinButtons(TComponent* AOwner);
  void AfterConstruction() override;
  void SetParent(TWinControl* AParent) override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

  TSpinDirection Direction() const { return FDirection; }
  virtual void SetDirection(TSpinDirection Value);
  TOrientation Orientation() const { return FOrientation; }
  virtual void SetOrientation(TOrientation Value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  bool Flat() const { return FFlat; }
  virtual void SetFlat(bool Value);
  // Only the up/right button is asked, so the answer describes the pair just as long as both
  // buttons hold the same value. InitialDelay, ButtonsEnabled and ButtonColor rest on the same
  // rule.
  Word Delay() const { return FUpRight->Delay(); }
  void SetDelay(Word Value);
  Word InitialDelay() const { return FUpRight->InitialDelay(); }
  void SetInitialDelay(Word Value);
  virtual bool ButtonsEnabled() const { return FUpRight->Enabled(); }
  virtual void SetButtonsEnabled(bool Value);
  virtual TColor ButtonColor() const { return FUpRight->Color(); }
  virtual void SetButtonColor(TColor Value);
  virtual TBitmap* GlyphUpRight() const { return FUpRight->Glyph(); }
  virtual void SetGlyphUpRight(TBitmap* Value);
  virtual TBitmap* GlyphDownLeft() const { return FDownLeft->Glyph(); }
  virtual void SetGlyphDownLeft(TBitmap* Value);
  virtual TNumGlyphs NumGlyphsUpRight() const { return FUpRight->NumGlyphs(); }
  // The glyph count is kept by the button itself and each half has its own, so changing one side
  // leaves the other as it was.
  virtual void SetNumGlyphsUpRight(TNumGlyphs Value) { FUpRight->SetNumGlyphs(Value); }
  virtual TNumGlyphs NumGlyphsDownLeft() const { return FDownLeft->NumGlyphs(); }
  virtual void SetNumGlyphsDownLeft(TNumGlyphs Value) { FDownLeft->SetNumGlyphs(Value); }
  // Whether a glyph of the program's replaces the built-in arrow.
  bool CustomUpRight() const { return FCustomUpRight; }
  bool CustomDownLeft() const { return FCustomDownLeft; }
  TRzControlButton* UpRightButton() const { return FUpRight; }
  TRzControlButton* DownLeftButton() const { return FDownLeft; }
  const TNotifyEvent& OnUpRightClick() const { return FOnUpRightClick; }
  void SetOnUpRightClick(const TNotifyEvent& Value) { FOnUpRightClick = Value; }
  const TNotifyEvent& OnDownLeftClick() const { return FOnDownLeftClick; }
  void SetOnDownLeftClick(const TNotifyEvent& Value) { FOnDownLeftClick = Value; }

protected:
  // Virtual, so a derived class can supply another kind of button. A call made while this class's
  // constructor is still running would not reach such an override, because C++ dispatches to the
  // class under construction.
  virtual TRzControlButton* CreateSpinButton();
  virtual void ButtonClicked(TObject* Sender);
  virtual void ButtonPressed(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  // A button's glyph changed, by a setter or in place (as a layout fills it): the glyph or the arrow shows.
  virtual void ButtonGlyphChanged(TObject* Sender);
  // Width and height come in by reference, so the layout may alter the proposed size. A caller has
  // to go on with the values as they stand after the call.
  virtual void LayoutButtons(Integer& AWidth, Integer& AHeight);
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;

private:
  void UpdateStyles();
  void FinishCreation();
  bool FCreationFinished = false;
  TSpinDirection FDirection = sdUpDown;
  TOrientation FOrientation = orVertical;
  // Null until the buttons are created. The inline getters above dereference both pointers without
  // a test, so none of them may run before that.
  TRzControlButton* FUpRight = nullptr;
  TRzControlButton* FDownLeft = nullptr;
  TWinControl* FFocusControl = nullptr;
  bool FFlat = false;
  bool FCustomUpRight = false, FCustomDownLeft = false;
  TNotifyEvent FOnUpRightClick, FOnDownLeftClick;
};

class TRzSpinEdit : public TRzCustomEdit {
  VC_DECLARE_CLASS(TRzSpinEdit, TRzCustomEdit)
public:
  explicit TRzSpinEdit(TComponent* AOwner);
  void Loaded() override;

  bool AllowKeyEdit() const { return FAllowKeyEdit; }
  // Just stores the flag; the text and the current value are not touched. AllowBlank, BlankValue,
  // Increment and PageSize are plain stores as well.
  void SetAllowKeyEdit(bool Value) { FAllowKeyEdit = Value; }
  bool AllowBlank() const { return FAllowBlank; }
  void SetAllowBlank(bool Value) { FAllowBlank = Value; }
  double BlankValue() const { return FBlankValue; }
  void SetBlankValue(double Value) { FBlankValue = Value; }
  Integer ButtonWidth() const { return FButtonWidth; }
  virtual void SetButtonWidth(Integer Value);
  bool CheckRange() const { return FCheckRange; }
  virtual void SetCheckRange(bool Value);
  Byte Decimals() const { return FDecimals; }
  virtual void SetDecimals(Byte Value);
  double Increment() const { return FIncrement; }
  void SetIncrement(double Value) { FIncrement = Value; }
  bool IntegersOnly() const { return FIntegersOnly; }
  virtual void SetIntegersOnly(bool Value);
  double Min() const { return FMin; }
  virtual void SetMin(double Value);
  double Max() const { return FMax; }
  virtual void SetMax(double Value);
  double PageSize() const { return FPageSize; }
  void SetPageSize(double Value) { FPageSize = Value; }
  // Not const, which is why AsInteger, built on it, is not const either.
  virtual double Value();
  virtual void SetValue(double Value);
  // Rounds by the current floating-point mode, which by default takes ties to the even neighbour:
  // 2.5 gives 2 and 3.5 gives 4. The value has to fit an Integer, since nothing is clamped here.
  virtual Integer AsInteger() { return static_cast<Integer>(std::lrint(Value())); }
  // Goes through the virtual SetValue, so an integer gets the same treatment as a fractional
  // value.
  virtual void SetAsInteger(Integer Value) { SetValue(Value); }
  virtual TSpinDirection Direction() const { return FButtons->Direction(); }
  virtual void SetDirection(TSpinDirection Value) { FButtons->SetDirection(Value); }
  virtual TOrientation Orientation() const { return FButtons->Orientation(); }
  virtual void SetOrientation(TOrientation Value);
  void SetFlatButtons(bool Value) override;
  void SetFrameStyle(TFrameStyle Value) override;
  TRzSpinButtons* SpinButtons() const { return FButtons; }
  // The type picks the button by role and not by place: sbUp gives the up/right button in either
  // direction, and any other value gives the down/left one.
  virtual TRzControlButton* SpinButtonForType(TSpinButtonType Type) const {
    return Type == sbUp ? FButtons->UpRightButton() : FButtons->DownLeftButton();
  }
  virtual TBitmap* ButtonUpGlyph() const { return FButtons->GlyphUpRight(); }
  virtual void SetButtonUpGlyph(TBitmap* Value) { FButtons->SetGlyphUpRight(Value); }
  virtual TNumGlyphs ButtonUpNumGlyphs() const { return FButtons->NumGlyphsUpRight(); }
  virtual void SetButtonUpNumGlyphs(TNumGlyphs Value) { FButtons->SetNumGlyphsUpRight(Value); }
  virtual TBitmap* ButtonDownGlyph() const { return FButtons->GlyphDownLeft(); }
  virtual void SetButtonDownGlyph(TBitmap* Value) { FButtons->SetGlyphDownLeft(Value); }
  virtual TNumGlyphs ButtonDownNumGlyphs() const { return FButtons->NumGlyphsDownLeft(); }
  virtual void SetButtonDownNumGlyphs(TNumGlyphs Value) { FButtons->SetNumGlyphsDownLeft(Value); }
  const TSpinChangingEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(const TSpinChangingEvent& Value) { FOnChanging = Value; }
  const TSpinButtonEvent& OnButtonClick() const { return FOnButtonClick; }
  void SetOnButtonClick(const TSpinButtonEvent& Value) { FOnButtonClick = Value; }
  // The value clamped to Min..Max unless both are equal and CheckRange is off.
  virtual double ClampValue(double Value) const;
  virtual void IncreaseBy(double Step);
  virtual void DecreaseBy(double Step);

protected:
  virtual void PositionSpinButtons();
  virtual void SetEditMargins();
  virtual bool IsValidSpinChar(char Key);
  bool PastesNumber(const String& Pasted);
  // The sender is ignored, as the method already stands for one arrow. The step is read at the
  // moment of the click, so a new Increment counts from the next click on.
  virtual void UpRightClick(TObject*) { IncreaseBy(FIncrement); }
  virtual void DownLeftClick(TObject*) { DecreaseBy(FIncrement); }
  virtual bool DoChanging(double NewValue);
  virtual void DoButtonClick(TSpinButtonType Type);
  void TrackFrameState(bool ViaMouse, bool Value) override;
  void ReadOnlyChanged() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void DefineProperties(TFiler& Filer) override;
  // The arrow pair is the field's own part, not a control of the form.
  void GetChildren(const TGetChildProc&, TComponent*) override {}

private:
  String FormatValue(double V) const;
  bool FAllowKeyEdit = false;
  bool FAllowBlank = false;
  double FBlankValue = 0;
  // Has no initial value here, unlike the fields around it. The constructor must set it before
  // anything calls the forwarding accessors, which do not test it.
  TRzSpinButtons* FButtons;
  Integer FButtonWidth = 17;
  bool FCheckRange = false;
  Byte FDecimals = 0;
  double FIncrement = 1;
  bool FIntegersOnly = true;
  // These bounds differ, so by the rule stated at ClampValue they apply even while CheckRange is
  // off: 150 becomes 100. Making both equal lifts the limit until CheckRange is turned on.
  double FMin = 0, FMax = 100, FPageSize = 10;
  TSpinChangingEvent FOnChanging;
  TSpinButtonEvent FOnButtonClick;
};

void InitializeRzSpnEdt();
