/*
 * Implements a pair of arrow buttons and a numeric edit field that carries such a pair at its
 * side. The number is held as the edit's text: Value parses it on request, and SetValue clamps,
 * formats and writes it back. Steps from the keys and the wheel go through IncreaseBy and
 * DecreaseBy, which ask OnChanging first and report OnButtonClick last. Typed and pasted text is
 * filtered on entry but brought into range later, at the latest when the field is left. Changes of
 * size, frame or read-only state lead to PositionSpinButtons, which does nothing while a form is
 * loading.
 */
#include "RzSpnEdt.h"

#include "Clipbrd.h"
#include "DateUtils.h"
#include "FloatText.h"
#include "StdCtl.h"
#include "Streaming.h"
#include "Themes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

VC_IMPLEMENT_CLASS(TRzSpinButtons) {
  using T = TRzSpinButtons;
  c.Property("Direction", &T::Direction, &T::SetDirection).Default(sdUpDown);
  c.Property("Orientation", &T::Orientation, &T::SetOrientation).Default(orVertical);
  c.Property("Flat", &T::Flat, &T::SetFlat).Default(false);
  c.Property("Delay", &T::Delay, &T::SetDelay).Default(100);
  c.Property("InitialDelay", &T::InitialDelay, &T::SetInitialDelay).Default(400);
  c.Property("Color", &T::ButtonColor, &T::SetButtonColor).Default(clBtnFace).TypeName("TColor");
  c.Property("Enabled", &T::ButtonsEnabled, &T::SetButtonsEnabled).Default(true);
  // Stored only for a glyph that was set from outside; the built-in arrows follow from the
  // direction.
  c.Property("GlyphUpRight", &T::GlyphUpRight, &T::SetGlyphUpRight).Stored([](const T& o) { return o.CustomUpRight(); });
  c.Property("GlyphDownLeft", &T::GlyphDownLeft, &T::SetGlyphDownLeft)
      .Stored([](const T& o) { return o.CustomDownLeft(); });
  c.Property("NumGlyphsUpRight", &T::NumGlyphsUpRight, &T::SetNumGlyphsUpRight).Default(2);
  c.Property("NumGlyphsDownLeft", &T::NumGlyphsDownLeft, &T::SetNumGlyphsDownLeft).Default(2);
  c.Property("TabStop", &T::TabStop, &T::SetTabStop).Default(false);
  c.Property("OnUpRightClick", &T::OnUpRightClick, &T::SetOnUpRightClick);
  c.Property("OnDownLeftClick", &T::OnDownLeftClick, &T::SetOnDownLeftClick);
}

TRzSpinButtons::TRzSpinButtons(TComponent* AOwner) : TWinControl(AOwner) {
  // Without this the form designer would accept other controls dropped into the pair.
  FControlStyle = FControlStyle - TControlStyle{csAcceptsControls};
  FUpRight = CreateSpinButton();
  FDownLeft = CreateSpinButton();
  UpdateStyles();
  SetTabStop(false);
  SetBounds(0, 0, 16, 25);
}

void TRzSpinButtons::AfterConstruction() {
  TWinControl::AfterConstruction();
  FinishCreation();
}

void TRzSpinButtons::SetParent(TWinControl* AParent) {
  // A pair a program made with new is whole once it is given a parent.
  if (AParent) FinishCreation();
  TWinControl::SetParent(AParent);
}

void TRzSpinButtons::FinishCreation() {
  // Both AfterConstruction and SetParent come here, and the flag makes the exchange happen once.
  // During destruction no new buttons may be made.
  if (FCreationFinished || ComponentState().Contains(csDestroying)) return;
  FCreationFinished = true;
  // The constructor made the buttons and laid them out with this class's own slots; a
  // descendant's buttons take their places here, with what was set on the old ones so far.
  if (typeid(*this) == typeid(TRzSpinButtons)) return;
  for (TRzControlButton** slot : {&FUpRight, &FDownLeft}) {
    TRzControlButton* old = *slot;
    // The object is fully built by now, so this virtual call reaches a descendant's version, which
    // it could not do from the base constructor.
    TRzControlButton* made = CreateSpinButton();
    if (!made || made == old) continue;
    *slot = made;
    made->SetFlat(old->Flat());
    made->SetColor(old->Color());
    made->SetEnabled(old->Enabled());
    made->SetDelay(old->Delay());
    made->SetInitialDelay(old->InitialDelay());
    made->SetNumGlyphs(old->NumGlyphs());
    // The new button is in its slot by this time, which matters because the glyph's change handler
    // compares the sender with FUpRight and FDownLeft to set the right custom flag.
    if (!old->Glyph()->Empty()) made->SetGlyph(old->Glyph());
    delete old;
  }
  // The replacements have neither an arrow style nor a position yet, so both steps of the first
  // set-up are repeated.
  UpdateStyles();
  SetBounds(Left(), Top(), Width(), Height());
}

TRzControlButton* TRzSpinButtons::CreateSpinButton() {
  auto* b = new TRzControlButton(this);
  b->SetParent(this);
  b->SetNumGlyphs(2);
  // Holding the button down keeps clicking, so one long press makes many steps; InitialDelay and
  // Delay are the button's timing for this.
  b->SetRepeatClicks(true);
  b->SetOnClick(TNotifyEvent(this, &TRzSpinButtons::ButtonClicked));
  b->SetOnMouseDown(TMouseEvent(this, &TRzSpinButtons::ButtonPressed));
  // the button keeps its own handling of a new glyph; the pair learns of it after
  TBitmap* glyph = b->Glyph();
  // The handler found on the bitmap is kept in the lambda and called first. Simply replacing it
  // would cut the button off from changes to its own glyph.
  glyph->SetOnChange([this, b, own = glyph->OnChange()](TObject* Sender) {
    if (own.Assigned()) own(Sender);
    if (!ComponentState().Contains(csDestroying)) ButtonGlyphChanged(b);
  });
  return b;
}

void TRzSpinButtons::ButtonGlyphChanged(TObject* Sender) {
  if (Sender == FUpRight) FCustomUpRight = !FUpRight->Glyph()->Empty();
  else if (Sender == FDownLeft) FCustomDownLeft = !FDownLeft->Glyph()->Empty();
  UpdateStyles();
}

void TRzSpinButtons::UpdateStyles() {
  // A custom glyph needs cbsNone, otherwise the built-in arrow would be asked for as well. Without
  // one, the direction picks up and down or right and left.
  if (FUpRight) FUpRight->SetStyle(FCustomUpRight ? cbsNone : FDirection == sdUpDown ? cbsUp : cbsRight);
  if (FDownLeft) FDownLeft->SetStyle(FCustomDownLeft ? cbsNone : FDirection == sdUpDown ? cbsDown : cbsLeft);
}

void TRzSpinButtons::SetDirection(TSpinDirection Value) {
  if (Value == FDirection) return;
  FDirection = Value;
  // a new direction takes the built-in arrows back
  FCustomUpRight = FCustomDownLeft = false;
  TBitmap none;
  FUpRight->SetGlyph(&none);
  FDownLeft->SetGlyph(&none);
  UpdateStyles();
}

void TRzSpinButtons::SetOrientation(TOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  // The pair becomes twice as wide when the buttons go side by side, 17 to 34, and returns to 17
  // when they are stacked again. During loading the stored width already fits the orientation and
  // must not be scaled.
  if (!ComponentState().Contains(csLoading))
    SetBounds(Left(), Top(), Value == orVertical ? Width() / 2 : Width() * 2, Height());
}

void TRzSpinButtons::SetFocusControl(TWinControl* Value) {
  FFocusControl = Value;
  // The focus control may belong to another owner, so its destruction has to be asked for;
  // Notification then clears the pointer.
  if (Value) Value->FreeNotification(this);
}

void TRzSpinButtons::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TRzSpinButtons::SetFlat(bool Value) {
  FFlat = Value;
  FUpRight->SetFlat(Value);
  FDownLeft->SetFlat(Value);
}

void TRzSpinButtons::SetDelay(Word Value) {
  FUpRight->SetDelay(Value);
  FDownLeft->SetDelay(Value);
}

void TRzSpinButtons::SetInitialDelay(Word Value) {
  FUpRight->SetInitialDelay(Value);
  FDownLeft->SetInitialDelay(Value);
}

void TRzSpinButtons::SetButtonColor(TColor Value) {
  FUpRight->SetColor(Value);
  FDownLeft->SetColor(Value);
}

void TRzSpinButtons::SetButtonsEnabled(bool Value) {
  FUpRight->SetEnabled(Value);
  FDownLeft->SetEnabled(Value);
}

void TRzSpinButtons::SetGlyphUpRight(TBitmap* Value) {
  FUpRight->SetGlyph(Value);
  ButtonGlyphChanged(FUpRight);
}

void TRzSpinButtons::SetGlyphDownLeft(TBitmap* Value) {
  FDownLeft->SetGlyph(Value);
  ButtonGlyphChanged(FDownLeft);
}

void TRzSpinButtons::ButtonClicked(TObject* Sender) {
  const TNotifyEvent& e = Sender == FUpRight ? FOnUpRightClick : FOnDownLeftClick;
  // The handler receives the pair as its sender, not the single button inside it.
  if (e.Assigned()) e(this);
}

void TRzSpinButtons::ButtonPressed(TObject*, TMouseButton Button, TShiftState, Integer, Integer) {
  if (Button != mbLeft) return;
  // the press steps only once the focus is where it belongs
  if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused()) {
    FFocusControl->SetFocus();
    // The old control can refuse to give up the focus, for instance when its contents fail a
    // check. EAbort then ends the mouse press without a message, so no step is made.
    if (!FFocusControl->Focused()) throw EAbort("");
  } else if (TabStop() && CanFocus() && !Focused()) {
    SetFocus();
    if (!Focused()) throw EAbort("");
  }
}

void TRzSpinButtons::LayoutButtons(Integer& AWidth, Integer& AHeight) {
  if (ComponentState().Contains(csLoading)) return;
  if (FOrientation == orVertical) {
    FUpRight->SetBounds(0, 0, AWidth, AHeight / 2);
    // The lower button gets the odd pixel of the height and gives up one at the bottom: a height
    // of 25 makes 12 and 12, a height of 24 makes 12 and 11.
    FDownLeft->SetBounds(0, AHeight / 2, AWidth, AHeight - AHeight / 2 - 1);
  } else {
    // Side by side, the down or left button comes first, and the other takes the remainder: a
    // width of 35 splits into 17 and 18.
    FDownLeft->SetBounds(0, 0, AWidth / 2, AHeight - 1);
    FUpRight->SetBounds(AWidth / 2, 0, AWidth - AWidth / 2, AHeight - 1);
  }
}

void TRzSpinButtons::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  LayoutButtons(AWidth, AHeight);
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TRzSpinButtons::KeyDown(Word& Key, TShiftState Shift) {
  TWinControl::KeyDown(Key, Shift);
  // Clicking the button object takes the same way as the mouse, so the pair's events fire for the
  // keys too.
  if (Key == VK_UP) FUpRight->Click();
  else if (Key == VK_DOWN) FDownLeft->Click();
}

void TRzSpinButtons::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Without this answer a dialog would use the arrow keys to move between controls and KeyDown
    // would not see them.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS; return;
    // the pair's own Enabled and Color are the buttons' too, however they are set
    case CM_ENABLEDCHANGED:
      TWinControl::Dispatch(Message);
      SetButtonsEnabled(Enabled());
      return;
    case CM_COLORCHANGED:
      TWinControl::Dispatch(Message);
      SetButtonColor(Color());
      return;
    default: TWinControl::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TRzSpinEdit) {
  using T = TRzSpinEdit;
  c.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(taRightJustify);
  c.Property("AllowBlank", &T::AllowBlank, &T::SetAllowBlank).Default(false);
  c.Property("AllowKeyEdit", &T::AllowKeyEdit, &T::SetAllowKeyEdit).Default(false);
  c.Property("BlankValue", &T::BlankValue, &T::SetBlankValue);
  c.Property("ButtonWidth", &T::ButtonWidth, &T::SetButtonWidth).Default(17);
  c.Property("CheckRange", &T::CheckRange, &T::SetCheckRange).Default(false);
  c.Property("Decimals", &T::Decimals, &T::SetDecimals).Default(0);
  c.Property("Direction", &T::Direction, &T::SetDirection).Default(sdUpDown);
  c.Property("IntegersOnly", &T::IntegersOnly, &T::SetIntegersOnly).Default(true);
  c.Property("Increment", &T::Increment, &T::SetIncrement).Default(1);
  c.Property("Max", &T::Max, &T::SetMax).Default(100);
  c.Property("Min", &T::Min, &T::SetMin).Default(0);
  c.Property("Orientation", &T::Orientation, &T::SetOrientation).Default(orVertical);
  c.Property("PageSize", &T::PageSize, &T::SetPageSize).Default(10);
  // Value is not const because reading an empty field can write Min into it, hence the cast.
  c.Property("Value", [](const T& o) { return const_cast<T&>(o).Value(); }, &T::SetValue);
  c.Property("ButtonUpGlyph", &T::ButtonUpGlyph, &T::SetButtonUpGlyph)
      .Stored([](const T& o) { return o.SpinButtons()->CustomUpRight(); });
  c.Property("ButtonDownGlyph", &T::ButtonDownGlyph, &T::SetButtonDownGlyph)
      .Stored([](const T& o) { return o.SpinButtons()->CustomDownLeft(); });
  c.Property("ButtonUpNumGlyphs", &T::ButtonUpNumGlyphs, &T::SetButtonUpNumGlyphs).Default(2);
  c.Property("ButtonDownNumGlyphs", &T::ButtonDownNumGlyphs, &T::SetButtonDownNumGlyphs).Default(2);
  c.Property("OnChanging", &T::OnChanging, &T::SetOnChanging);
  c.Property("OnButtonClick", &T::OnButtonClick, &T::SetOnButtonClick);
}

TRzSpinEdit::TRzSpinEdit(TComponent* AOwner) : TRzCustomEdit(AOwner) {
  FButtons = new TRzSpinButtons(this);
  FButtons->SetParent(this);
  FButtons->SetBounds(0, 0, 17, 17);
  // A press on the buttons moves the focus into the edit before the step is made.
  FButtons->SetFocusControl(this);
  FButtons->SetOnUpRightClick(TNotifyEvent(this, &TRzSpinEdit::UpRightClick));
  FButtons->SetOnDownLeftClick(TNotifyEvent(this, &TRzSpinEdit::DownLeftClick));
  SetAlignment(taRightJustify);
  SetWidth(47);
  SetText("0");
}

void TRzSpinEdit::DefineProperties(TFiler& Filer) {
  TRzCustomEdit::DefineProperties(Filer);
  // Lets layouts that still carry this property load; with no writer it is not saved again.
  Filer.DefineProperty("FlatButtonParentColor", TRzOldPropReader::ReadOldBooleanValue, nullptr, false);
}

void TRzSpinEdit::Loaded() {
  TRzCustomEdit::Loaded();
  // PositionSpinButtons returns early while loading, so the layout is made up for here.
  PositionSpinButtons();
}

void TRzSpinEdit::CreateParams(TCreateParams& Params) {
  TRzCustomEdit::CreateParams(Params);
  // Keeps the edit from painting over the buttons, which are child windows inside it.
  Params.Style |= WS_CLIPCHILDREN;
}

void TRzSpinEdit::CreateWnd() {
  TRzCustomEdit::CreateWnd();
  // The margins belong to the window, so a newly created handle needs them set again.
  SetEditMargins();
}

// Gives a fixed number of decimals: with Decimals at 2, 3.14159 becomes 3.14 and 7 becomes 7.00,
// using the locale's separator.
String TRzSpinEdit::FormatValue(double V) const { return FloatToStrF(V, ffFixed, 18, FDecimals, DecimalSeparator); }

namespace {
// The value of a text written with the locale's decimal separator.
bool SpinTextToFloat(const String& S, double& V) {
  long double v = 0;
  // On failure V is left untouched, so a caller must check the result before using it.
  if (!TextToFloat(S, v, DecimalSeparator)) return false;
  V = static_cast<double>(v);
  return true;
}
}  // namespace

double TRzSpinEdit::ClampValue(double V) const {
  // Equal limits mean no limits unless CheckRange is set. With 0 and 100, 150 becomes 100; with 0
  // and 0 it stays 150, and CheckRange turns it into 0.
  if (FMax != FMin || FCheckRange) return V < FMin ? FMin : V > FMax ? FMax : V;
  return V;
}

double TRzSpinEdit::Value() {
  String t = Trim(Text());
  if (t.empty()) {
    if (FAllowBlank) return FBlankValue;
    // A field emptied by the user takes what is typed next: Min is written when the field is left.
    if (Focused()) return FMin;
    // Reading an empty, unfocused field that may not be blank fills in Min, so this getter can
    // change the text.
    SetText(FloatToStrF(FMin, ffGeneral, 15, 0, DecimalSeparator));
    t = Text();
  }
  double v;
  // Text that is not a number, such as a lone minus sign, counts as Min. The result is not
  // clamped: a typed 500 is returned as 500 until SetValue brings it into range.
  return SpinTextToFloat(t, v) ? v : FMin;
}

void TRzSpinEdit::SetValue(double V) {
  Integer selStart = 0, selLength = 0, oldLength = 0;
  // Reading or moving the caret needs a window, so without a handle just the text is set.
  bool caret = Parent() && HandleAllocated();
  if (caret) {
    selStart = SelStart();
    selLength = SelLength();
    oldLength = GetTextLen();
  }
  SetText(FormatValue(ClampValue(V)));
  if (caret && selLength == 0) {
    Integer grown = GetTextLen() - oldLength;
    // The caret moves one place with the length, so it stays by the same digit when a step adds or
    // drops one: going from 99 to 100 moves it from 2 to 3, and back again from 3 to 2.
    SetSelStart(LargerOf(0, selStart + (grown > 0 ? 1 : grown < 0 ? -1 : 0)));
  }
}

void TRzSpinEdit::SetMin(double Value) {
  if (Value == FMin) return;
  FMin = Value;
  // Keeps Min from exceeding Max by moving the other limit: with Max at 100, setting Min to 150
  // makes Max 150 too. SetMax does the same the other way round.
  if (FMin > FMax) FMax = FMin;
  // Writes the current number back so that it is clamped to the new limits. The parameter hides
  // the method of the same name, hence this->.
  SetValue(this->Value());
  Invalidate();
}

void TRzSpinEdit::SetMax(double Value) {
  if (Value == FMax) return;
  FMax = Value;
  if (FMax < FMin) FMin = FMax;
  SetValue(this->Value());
  Invalidate();
}

void TRzSpinEdit::SetCheckRange(bool Value) {
  FCheckRange = Value;
  SetValue(this->Value());
}

void TRzSpinEdit::SetDecimals(Byte Value) {
  FDecimals = Value;
  // Rewrites the text with the new number of decimals. Digits dropped here are gone, because the
  // number is read from the text: 2.75 shown with one decimal does not come back as 2.75.
  SetValue(this->Value());
}

void TRzSpinEdit::SetIntegersOnly(bool Value) {
  FIntegersOnly = Value;
  if (Value) {
    FDecimals = 0;
    // Rounds to a whole number, with halves going to the even neighbour in the default rounding
    // mode: 2.5 gives 2 and 3.5 gives 4. Switching the option off later leaves Decimals at 0.
    SetValue(std::nearbyint(this->Value()));
  }
}

void TRzSpinEdit::SetButtonWidth(Integer Value) {
  if (Value == FButtonWidth) return;
  FButtonWidth = LargerOf(Value, 0);
  // ButtonWidth is the width of one button, so a side-by-side pair of 17 takes 34. Negative widths
  // become 0.
  FButtons->SetWidth(Orientation() == orVertical ? FButtonWidth : 2 * FButtonWidth);
  PositionSpinButtons();
  Invalidate();
}

void TRzSpinEdit::SetOrientation(TOrientation Value) {
  FButtons->SetOrientation(Value);
  PositionSpinButtons();
  Invalidate();
}

void TRzSpinEdit::SetFlatButtons(bool Value) {
  TRzCustomEdit::SetFlatButtons(Value);
  FButtons->SetFlat(Value);
  PositionSpinButtons();
}

void TRzSpinEdit::SetFrameStyle(TFrameStyle Value) {
  TRzCustomEdit::SetFrameStyle(Value);
  PositionSpinButtons();
}

bool TRzSpinEdit::DoChanging(double NewValue) {
  bool allow = true;
  // The handler sees the wanted value before clamping: a step up from 100 with Max at 100 offers
  // 101. Leaving allow alone accepts the change.
  if (FOnChanging.Assigned()) FOnChanging(this, NewValue, allow);
  return allow;
}

void TRzSpinEdit::DoButtonClick(TSpinButtonType Type) {
  if (FOnButtonClick.Assigned()) FOnButtonClick(this, Type);
}

void TRzSpinEdit::IncreaseBy(double Step) {
  // Read-only is checked here as well as by hiding the buttons, because the arrow keys and the
  // wheel come here without them.
  if (ReadOnly()) {
    MessageBeep(0);
    return;
  }
  double n = Value() + Step;
  if (!DoChanging(n)) return;
  SetValue(n);
  // Runs after the new value is in the text, so a handler can read it. It also fires for steps
  // made with the keys or the wheel.
  DoButtonClick(sbUp);
}

void TRzSpinEdit::DecreaseBy(double Step) {
  if (ReadOnly()) {
    MessageBeep(0);
    return;
  }
  double n = Value() - Step;
  if (!DoChanging(n)) return;
  SetValue(n);
  DoButtonClick(sbDown);
}

bool TRzSpinEdit::IsValidSpinChar(char Key) {
  // The unsigned copy keeps characters above 127 from being negative and passing as control
  // characters in the test below.
  auto c = static_cast<unsigned char>(Key);
  String text = Text();
  const char separator = DecimalSeparator;
  bool valid = Key == '+' || Key == '-' || (Key >= '0' && Key <= '9') || (Key == separator && !FIntegersOnly) ||
               (c < 32 && Key != '\r');
  if (valid && Key == separator) {
    size_t dot = text.find(separator);
    Integer s = SelStart(), l = SelLength();
    // A second separator is accepted only if the selection covers the first, since typing then
    // replaces it. In 1.5 that means a selection that includes position 1.
    valid = dot == String::npos || (Integer(dot) >= s && Integer(dot) < s + l);
  }
  if (valid && (Key == '+' || Key == '-')) {
    bool hasSign = !text.empty() && (text[0] == '+' || text[0] == '-');
    // A sign fits at the very start of a text without one, or when the whole text is selected and
    // will be replaced.
    valid = (SelStart() == 0 && !hasSign) || SelLength() == GetTextLen();
  }
  // Without AllowKeyEdit, printable characters and Backspace are refused, but other control
  // characters pass, so Ctrl+C still copies. Cut and paste also pass here and are stopped in
  // Dispatch.
  if (valid && !FAllowKeyEdit && (c >= 32 || Key == '\b')) valid = false;
  return valid;
}

// Whether the text with the selection replaced by the pasted one is still a number (or empty).
bool TRzSpinEdit::PastesNumber(const String& Pasted) {
  const char separator = DecimalSeparator;
  for (char ch : Pasted)
    if (!(ch >= '0' && ch <= '9') && ch != '+' && ch != '-' && (ch != separator || FIntegersOnly)) return false;
  String text = Text();
  // Raised to at least 0 before the cast, because a negative position would turn into a huge
  // unsigned one.
  const size_t start = static_cast<size_t>(LargerOf(0, SelStart()));
  const size_t length = static_cast<size_t>(LargerOf(0, SelLength()));
  // Builds the text as it would be after the paste: 120 with the 2 selected and 5 pasted becomes
  // 150. The length is cut so that it cannot run past the end.
  if (start <= text.size()) text.replace(start, std::min(length, text.size() - start), Pasted);
  double v;
  // The characters alone are not enough: 1-2 passes the loop above but is not a number.
  return text.empty() || SpinTextToFloat(text, v);
}

void TRzSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
  TRzCustomEdit::KeyDown(Key, Shift);
  switch (Key) {
    // Key is set to 0 after a step so that the edit does not also move its caret with the same
    // key.
    case VK_PRIOR: IncreaseBy(FPageSize); Key = 0; break;
    case VK_NEXT: DecreaseBy(FPageSize); Key = 0; break;
    case VK_UP: IncreaseBy(FIncrement); Key = 0; break;
    case VK_DOWN: DecreaseBy(FIncrement); Key = 0; break;
    case VK_DELETE:
      // Delete does not produce a character message, so KeyPress never sees it and it has to be
      // refused here.
      if (!FAllowKeyEdit) {
        MessageBeep(0);
        Key = 0;
      }
      break;
    default: break;
  }
}

void TRzSpinEdit::KeyPress(char& Key) {
  TRzCustomEdit::KeyPress(Key);
  if (Key != 0 && !IsValidSpinChar(Key)) {
    Key = 0;
    MessageBeep(0);
  }
}

bool TRzSpinEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  TRzCustomEdit::DoMouseWheel(Shift, WheelDelta, MousePos);
  // Ctrl turns the wheel step into a page step. Just the sign of the delta counts, so one message
  // makes one step however far the wheel went.
  double step = Shift.Contains(ssCtrl) ? FPageSize : FIncrement;
  if (WheelDelta > 0) IncreaseBy(step);
  else if (WheelDelta < 0) DecreaseBy(step);
  return true;
}

void TRzSpinEdit::TrackFrameState(bool ViaMouse, bool Value) {
  TRzCustomEdit::TrackFrameState(ViaMouse, Value);
  if (!FlatButtons()) return;
  bool hot = FInControl || FOverControl;
  FButtons->SetButtonColor(hot ? FlatButtonColor() : Color());
}

void TRzSpinEdit::ReadOnlyChanged() {
  TRzCustomEdit::ReadOnlyChanged();
  FButtons->SetVisible(!ReadOnly());
  // Hidden buttons need no room, so this also takes the text margins back to zero, or restores
  // them.
  PositionSpinButtons();
}

void TRzSpinEdit::PositionSpinButtons() {
  if (ComponentState().Contains(csLoading)) return;
  Integer minHeight = EditHeightForFont(Font());
  if (Height() < minHeight) {
    // The field is kept tall enough for its font. With a window, the change of height sends
    // WM_SIZE, which brings control back here with the new size, so the rest is left to that call.
    SetHeight(minHeight);
    return;
  }
  Integer w = FButtons->Width();
  // The buttons sit at the left when reading right to left, otherwise at the right. A field 47
  // wide with a 17-pixel pair puts them at 26 with a frame and at 29 without one.
  if (UseRightToLeftAlignment()) FButtons->SetBounds(0, 0, w, Height() - 3);
  else if (FrameVisible() || Ctl3D()) FButtons->SetBounds(Width() - w - 4, 0, w, Height() - 3);
  else FButtons->SetBounds(Width() - w - 1, 1, w, Height() - 3);
  SetEditMargins();
}

void TRzSpinEdit::SetEditMargins() {
  if (!HandleAllocated()) return;
  if (ReadOnly()) {
    SendMessage(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    return;
  }
  if (ComponentState().Contains(csLoading)) return;
  Integer m = FButtons->Width() + 2;
  // The low word is the left margin and the high word the right one. A pair 17 wide needs 19, sent
  // as it is for the left side and shifted by 16 bits for the right, with 0 for the other side.
  if (UseRightToLeftAlignment()) SendMessage(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, m);
  else SendMessage(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, LPARAM(m) << 16);
}

void TRzSpinEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      TRzCustomEdit::Dispatch(Message);
      PositionSpinButtons();
      return;
    case CM_EXIT: {
      TRzCustomEdit::Dispatch(Message);
      SetEditMargins();
      // A permitted blank must be left alone, as SetValue below would fill in a number.
      if (FAllowBlank && Text().empty()) return;
      double v;
      // Leaving the field tidies what was typed: with limits of 0 and 100, 150 becomes 100, and an
      // empty text or a lone sign becomes Min.
      SetValue(SpinTextToFloat(Trim(Text()), v) ? v : FMin);
      return;
    }
    case CM_ENTER:
      TRzCustomEdit::Dispatch(Message);
      SetEditMargins();
      // Skipped while the left mouse button is down, so that entering by a click leaves the caret
      // where the user put it.
      if (AutoSelect() && !(GetKeyState(VK_LBUTTON) & 0x8000)) SelectAll();
      return;
    case CM_ENABLEDCHANGED:
      TRzCustomEdit::Dispatch(Message);
      SetEditMargins();
      FButtons->SetButtonsEnabled(Enabled());
      if (FlatButtons()) FButtons->SetButtonColor(Color());
      return;
    case CM_FONTCHANGED:
      TRzCustomEdit::Dispatch(Message);
      if (HandleAllocated()) SetEditMargins();
      FButtons->SetButtonsEnabled(Enabled());
      return;
    case CM_COLORCHANGED:
      TRzCustomEdit::Dispatch(Message);
      FButtons->SetButtonColor(Color());
      return;
    case WM_PASTE:
      // the clipboard changes the text only where typing may, and only to a number
      if (!FAllowKeyEdit || ReadOnly()) return;
      // Pasting does not pass through KeyPress character by character, so the resulting text is
      // checked as a whole before the edit is allowed to change it.
      if (!PastesNumber(Clipboard()->AsText())) {
        MessageBeep(0);
        return;
      }
      TRzCustomEdit::Dispatch(Message);
      return;
    case WM_CUT:
      // Cutting removes text and follows the same rule as typing. Ctrl+X gets past IsValidSpinChar
      // as a control character and is held back here.
      if (FAllowKeyEdit && !ReadOnly()) TRzCustomEdit::Dispatch(Message);
      return;
    default: TRzCustomEdit::Dispatch(Message);
  }
}

// Both classes are registered, because the button pair can be placed on a form on its own as well
// as inside the edit.
void InitializeRzSpnEdt() { RegisterClasses({TRzSpinEdit::StaticClass(), TRzSpinButtons::StaticClass()}); }
