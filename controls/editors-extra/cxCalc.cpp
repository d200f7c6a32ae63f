/*
 * Runs a pocket calculator as a control and places it in the popup of a numeric editor. A key or a
 * completed mouse click ends in ButtonClick, which moves the entry state, the accumulator and the
 * pending operator; the current operand lives in the display text and is parsed from it each time.
 * In the popup that text is the editor's own, so the pad edits the editor directly and a cancelled
 * popup is undone from the copy DropDown took. The properties turn numbers into text and check
 * typed text, and SyncCalculator hands their beep and precision settings to the calculator.
 */
#include "cxCalc.h"

#include "Buttons.h"
#include "DateUtils.h"
#include "FloatText.h"
#include "cxEditUtils.h"

#include <cmath>

const TResStringRec cxSCalcError{"cxSCalcError", "Error"};

namespace {

struct TCalcButtonPlan {
  const char* Caption;
  TColor Color;
};

// The buttons in index order: caption and caption colour.
constexpr TCalcButtonPlan kButtonPlans[cbNone] = {
    {"Back", clMaroon}, {"CE", clMaroon},  {"C", clMaroon},   {"MC", clRed},     {"MR", clRed},   {"MS", clRed},
    {"M+", clRed},      {"0", clBlue},     {"1", clBlue},     {"2", clBlue},     {"3", clBlue},   {"4", clBlue},
    {"5", clBlue},      {"6", clBlue},     {"7", clBlue},     {"8", clBlue},     {"9", clBlue},   {"+/-", clBlue},
    {",", clBlue},      {"/", clRed},      {"*", clRed},      {"-", clRed},      {"+", clRed},    {"sqrt", clNavy},
    {"%", clNavy},      {"1/x", clNavy},   {"=", clRed},
};

// The pad: four rows of five buttons right of the memory column.
constexpr TcxCalcButtonKind kPad[4][5] = {
    {cbNum7, cbNum8, cbNum9, cbDiv, cbSqrt},
    {cbNum4, cbNum5, cbNum6, cbMul, cbPercent},
    {cbNum1, cbNum2, cbNum3, cbSub, cbRev},
    {cbNum0, cbSign, cbDecimal, cbAdd, cbEqual},
};

bool IsOperator(TcxCalcButtonKind B) {
  return B == cbDiv || B == cbMul || B == cbSub || B == cbAdd || B == cbPercent || B == cbEqual;
}

// Percent and equals are left out: they leave no operation waiting for a second operand, which is
// what the root and reciprocal buttons need to know.
bool IsArithmeticOperator(TcxCalcButtonKind B) { return B == cbDiv || B == cbMul || B == cbSub || B == cbAdd; }

// Works on its own copy and drops the separator wherever it stands without checking the grouping:
// with a comma as separator both "1,234" and "12,34" become "1234".
String WithoutThousandSeparators(String Text) {
  Text.erase(std::remove(Text.begin(), Text.end(), ThousandSeparator), Text.end());
  return Text;
}

// The platform's text-to-float conversion in extended precision, raising as StrToFloat does.
long double CalcStrToFloat(const String& AText) {
  long double v = 0;
  if (!TextToFloat(AText, v, DecimalSeparator))
    throw EConvertError("'" + AText + "' is not a valid floating point value");
  return v;
}

// 0, or a magnitude a double holds.
bool InDoubleRange(long double V) { return V == 0 || (std::fabs(V) >= 5e-324L && std::fabs(V) <= 1.7e308L); }

}  // namespace

// ---- calculator ---------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxCustomCalculator) {}

TcxCustomCalculator::TcxCustomCalculator(TComponent* AOwner) : TcxControl(AOwner) {
  // csOpaque promises that Paint covers the whole area. It does: PaintFormContent fills whatever
  // the buttons leave.
  SetControlStyle(TControlStyle{csCaptureMouse, csOpaque});
  // Without these, Tab, the arrows, Enter and Escape would serve the form's dialog navigation and
  // not reach KeyDown.
  TcxKeys keys = WantedKeys();
  keys.Include(kAll);
  keys.Include(kArrows);
  keys.Include(kChars);
  keys.Include(kTab);
  SetWantedKeys(keys);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clBtnFace);
  for (Integer i = 0; i < cbNone; ++i) {
    FButtons[i].Caption = kButtonPlans[i].Caption;
    FButtons[i].CaptionColor = kButtonPlans[i].Color;
  }
  // Comes after the captions, because it replaces the decimal button's caption, and before the
  // size, because it computes FCalcWidth and FCalcHeight.
  CreateLayout();
  SetWidth(FCalcWidth);
  SetHeight(FCalcHeight);
}

void TcxCustomCalculator::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN | WS_TABSTOP;
  // Without this class style Windows reports the second of two quick clicks as another button-down
  // and not as a double click, so fast clicking on a digit enters it each time.
  Params.WindowClass.style &= ~static_cast<UINT>(CS_DBLCLKS);
  // A border is drawn only for border style 1 outside a popup: a sunken edge with 3D controls,
  // else a thin line.
  if (FPopup || FBorderStyle != 1) return;
  if (NewStyleControls() && Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
  else Params.Style |= WS_BORDER;
}

TcxCustomLookAndFeelPainterClass TcxCustomCalculator::PainterClass() {
  return TcxStandardLookAndFeelPainter::Instance();
}

void TcxCustomCalculator::HidePopup(TObject* Sender, Byte AReason) {
  if (OnHidePopup.Assigned()) OnHidePopup(Sender, AReason);
}

void TcxCustomCalculator::SetAutoFontSize(bool Value) {
  if (FAutoFontSize == Value) return;
  FAutoFontSize = Value;
  // The two modes measure differently, one from the client size and the other from the font, so
  // the switch takes the same path as a changed font.
  DoFontChanged();
}

void TcxCustomCalculator::SetCalcBorderStyle(Byte Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // Without a window there is nothing to rebuild; CreateParams reads the new style when the window
  // is made.
  if (!HandleAllocated()) return;
  RecreateWnd();
  // The border changed the client, not the outer size: no resize comes, so lay out again here.
  if (HandleAllocated()) Resize();
}

void TcxCustomCalculator::SetShowFocusRect(bool Value) {
  if (FShowFocusRect == Value) return;
  FShowFocusRect = Value;
  // The equals button is the one place Paint draws the focus frame, so nothing else needs
  // repainting.
  InvalidateButton(cbEqual);
}

// ---- layout ----

void TcxCustomCalculator::ComputeMetrics() {
  if (FAutoFontSize) {
    // Finds the button height whose pad comes closest to the client, with the width scaled by
    // 131/198 to compare with the height. A client of 196 x 128 gives min(130, 128) = 128; height
    // 22 needs 5 * 22 + 6 * 3 = 128, a distance of 0, and 23 would be off by 5, so 22 stays.
    const Integer a = std::min(MulDiv(ClientWidth(), 131, 198), ClientHeight());
    Integer h = 22;
    Integer best = std::abs(5 * h + 6 * MulDiv(h, 3, 22) - a);
    for (;;) {
      const Integer next = std::abs(5 * (h + 1) + 6 * MulDiv(h + 1, 3, 22) - a);
      // The needed height grows with h, so the distance falls until the best fit and then rises:
      // the first step that is no better ends the search. A tie keeps the smaller height, and the
      // result is never below 22.
      if (next >= best) break;
      best = next;
      ++h;
    }
    FButtonHeight = h;
  } else if (Parent()) {
    // Two text lines per button. Measuring needs a canvas, so without a parent the previous height
    // stays in force.
    FButtonHeight = 2 * Canvas()->FontLineHeight(Font());
  }
  // The rest scales from a button 22 high: 28 wide, gap 3, font 8. A height of 44 gives width 56,
  // gap 6, wide buttons of 95, font 16 and a pad of 388 x 256.
  FButtonWidth = MulDiv(FButtonHeight, 28, 22);
  FHorzGap = FVertGap = MulDiv(FButtonHeight, 3, 22);
  FWideButtonWidth = MulDiv(FButtonWidth, 17, 10);
  FFontSize = MulDiv(FButtonHeight, 8, 22);
  FCalcHeight = 5 * FButtonHeight + 6 * FVertGap;
  // Six columns and eight gaps: one at each edge, four between the pad's columns, and two plus 4
  // extra pixels that set the memory column apart.
  FCalcWidth = 6 * FButtonWidth + 8 * FHorzGap + 4;
}

void TcxCustomCalculator::UpdateLayout() {
  ComputeMetrics();
  const Integer h = FButtonHeight, w = FButtonWidth, g = FHorzGap;
  auto rowTop = [&](Integer r) { return g + r * (h + g); };
  const TcxCalcButtonKind memory[4] = {cbMC, cbMR, cbMS, cbMP};
  for (Integer r = 1; r <= 4; ++r) FButtons[memory[r - 1]].Bounds = TRect{g, rowTop(r), g + w, rowTop(r) + h};
  const Integer pad = w + 2 * g + 4;
  for (Integer r = 0; r < 4; ++r)
    for (Integer c = 0; c < 5; ++c) {
      const Integer left = pad + g + c * (w + g);
      FButtons[kPad[r][c]].Bounds = TRect{left, rowTop(r + 1), left + w, rowTop(r + 1) + h};
    }
  // The top row is laid from right to left, flush with the equals button, so the pad must be
  // placed first. At height 22 the right edge is 193, C takes 145 to 193, CE 94 to 142 and Back 43
  // to 91.
  const Integer right = FButtons[cbEqual].Bounds.right;
  FButtons[cbClear].Bounds = TRect{right - FWideButtonWidth, rowTop(0), right, rowTop(0) + h};
  const Integer ceRight = FButtons[cbClear].Bounds.left - g;
  FButtons[cbCancel].Bounds = TRect{ceRight - FWideButtonWidth, rowTop(0), ceRight, rowTop(0) + h};
  const Integer backRight = FButtons[cbCancel].Bounds.left - g;
  FButtons[cbBack].Bounds = TRect{backRight - FWideButtonWidth, rowTop(0), backRight, rowTop(0) + h};
}

void TcxCustomCalculator::CreateLayout() {
  // The button table holds a fixed comma; the caption follows the locale's separator, which is
  // also the character the button enters.
  FButtons[cbDecimal].Caption = String(1, DecimalSeparator);
  UpdateLayout();
  ResetEngine();
}

void TcxCustomCalculator::ResetEngine() {
  // FAccumulator may keep its old number: with cbEqual pending no operation reads it, and the next
  // operator overwrites it.
  FOperator = cbEqual;
  FState = csFirst;
  FMemory = 0;
  UpdateMemoryButtons();
}

void TcxCustomCalculator::Resize() {
  TcxControl::Resize();
  // Setting the client size below resizes the control again; the flag stops that inner call from
  // starting another layout.
  if (FResizing) return;
  FResizing = true;
  try {
    // The client is then snapped to the computed size, so a free resize ends at a size the
    // whole-pixel buttons fill exactly.
    UpdateLayout();
    if (ClientWidth() != FCalcWidth) SetClientWidth(FCalcWidth);
    if (ClientHeight() != FCalcHeight) SetClientHeight(FCalcHeight);
  } catch (...) {
    // Left set, the flag would make every later resize and font change skip its layout.
    FResizing = false;
    throw;
  }
  FResizing = false;
  Invalidate();
}

void TcxCustomCalculator::DoFontChanged() {
  // While loading, the streamed ParentFont must stand; afterwards a changed font makes the control
  // stop following its parent's.
  if (!ComponentState().Contains(csLoading)) SetParentFont(false);
  TcxControl::DoFontChanged();
  if (FResizing) return;
  FResizing = true;
  try {
    UpdateLayout();
    // With an automatic font the client size is the given quantity and stays; otherwise the font
    // sets the button height and the control takes the resulting size.
    if (!FAutoFontSize) {
      SetClientWidth(FCalcWidth);
      SetClientHeight(FCalcHeight);
    }
  } catch (...) {
    FResizing = false;
    throw;
  }
  FResizing = false;
  Invalidate();
}

// Gaps and margins give cbNone. PtInRect leaves out the right and bottom edges, so a point belongs
// to one button at most.
TcxCalcButtonKind TcxCustomCalculator::ButtonAt(Integer X, Integer Y) const {
  const TPoint p{X, Y};
  for (Integer i = 0; i < cbNone; ++i)
    if (PtInRect(&FButtons[i].Bounds, p)) return static_cast<TcxCalcButtonKind>(i);
  return cbNone;
}

// ---- engine ----

String TcxCustomCalculator::DisplayText() {
  String text;
  ReadDisplay(text);
  return text;
}

long double TcxCustomCalculator::DisplayValue() {
  // The error text is not a number, so it is read as 0 instead of raising.
  if (FState == csError) return 0;
  String text = Trim(DisplayText());
  // An editor without a value has an empty text, which counts as 0.
  if (text.empty()) text = "0";
  return CalcStrToFloat(WithoutThousandSeparators(text));
}

void TcxCustomCalculator::SetDisplayValue(long double Value) {
  // A result past the extended range shows the error rather than a text no read can parse.
  if (!std::isfinite(Value)) return Error();
  // The precision counts significant digits and is at least 2, the same floor the digit buttons
  // use: at precision 5 a third shows as 0.33333.
  ShowText(FloatToStrF(Value, ffGeneral, std::max<Integer>(2, FPrecision), 0, DecimalSeparator));
}

// Only a text that differs is written and reported.
void TcxCustomCalculator::ShowText(const String& AText) {
  if (AText == DisplayText()) return;
  WriteDisplay(AText);
  if (OnDisplayChange.Assigned()) OnDisplayChange(this);
}

void TcxCustomCalculator::Error() {
  // Set before the text is shown, so an OnDisplayChange handler already finds the error state.
  // Repeated errors do not write the text again but do beep again.
  FState = csError;
  ShowText(ResolveResString(cxSCalcError));
  if (FBeepOnError) MessageBeep(0);
}

void TcxCustomCalculator::BeginEntry() {
  // Only the first key of a number resets the display. Later keys find csValid and add to what is
  // there.
  if (FState != csFirst) return;
  FState = csValid;
  ShowText("0");
}

void TcxCustomCalculator::UpdateMemoryButtons() {
  // A memory of 0 counts as empty, also when a 0 was stored on purpose.
  const bool empty = FMemory == 0;
  FButtons[cbMC].Disabled = FButtons[cbMR].Disabled = empty;
  InvalidateButton(cbMC);
  InvalidateButton(cbMR);
}

void TcxCustomCalculator::ButtonClick(TcxCalcButtonKind AButton) {
  // Fires before the button acts, and also for buttons that the error state then refuses.
  if (OnButtonPress.Assigned()) OnButtonPress(this, AButton);
  if (AButton >= cbNone) return;
  // After an error the buttons other than CE and C just repeat the error, so the error text is
  // never taken for an operand.
  if (FState == csError && AButton != cbCancel && AButton != cbClear) return Error();
  switch (AButton) {
    case cbDecimal: {
      BeginEntry();
      const String text = DisplayText();
      // A second separator in the same number is ignored. As the first key of a number it gives
      // "0" plus the separator.
      if (text.find(DecimalSeparator) == String::npos) ShowText(text + DecimalSeparator);
      break;
    }
    case cbNum0: case cbNum1: case cbNum2: case cbNum3: case cbNum4:
    case cbNum5: case cbNum6: case cbNum7: case cbNum8: case cbNum9: {
      BeginEntry();
      String text = DisplayText();
      // A lone 0 is replaced and not extended, so 0 then 7 gives "7", while "0" with a separator
      // keeps its 0.
      if (text == "0") text.clear();
      const size_t minus = text.find('-');
      // The minus sign does not use up room: at precision 5 the limit for "-1234" is 5 + 1 = 6
      // characters, so one more digit still fits. A decimal separator does count as a character.
      const Integer sign = minus == String::npos ? 0 : static_cast<Integer>(minus) + 1;
      if (static_cast<Integer>(text.size()) < std::max<Integer>(2, FPrecision) + sign) {
        ShowText(text + static_cast<char>('0' + (AButton - cbNum0)));
      } else if (FBeepOnError) {
        MessageBeep(0);
      }
      break;
    }
    case cbBack: {
      BeginEntry();
      String text = DisplayText();
      // The display is never left empty or with a bare minus: "7" and "-7" both become "0", while
      // "-12" becomes "-1".
      if (text.size() <= 1 || (text.size() == 2 && text[0] == '-')) text = "0";
      else text.pop_back();
      ShowText(text);
      break;
    }
    // The entry state is left alone, so typing can go on behind the sign: "12" becomes "-12", and
    // a following 3 gives "-123".
    case cbSign: SetDisplayValue(-DisplayValue()); break;
    case cbSqrt:
    case cbRev: {
      // With an operation pending, the result counts as its second operand: 16 + 9 sqrt = gives 16
      // + 3 = 19. With none pending, the next digit starts a new number.
      FState = IsArithmeticOperator(FOperator) ? csValid : csFirst;
      const long double x = DisplayValue();
      if (AButton == cbSqrt ? x < 0 : x == 0) return Error();
      SetDisplayValue(AButton == cbSqrt ? std::sqrt(x) : 1.0L / x);
      break;
    }
    case cbDiv: case cbMul: case cbSub: case cbAdd: case cbPercent: case cbEqual: {
      // Calculates only when an operand was entered since the last operator. Pressing + and then *
      // just replaces the operator, so 5 + * 2 = gives 10.
      if (FState == csValid) {
        FState = csFirst;
        long double x = DisplayValue();
        if (AButton == cbPercent) {
          // After * or / a percentage is a plain hundredth; after + or - it is a share of the
          // accumulator: 200 + 10 % adds 200 * 10 / 100 = 20 and shows 220.
          if (FOperator == cbDiv || FOperator == cbMul) x = x / 100;
          else if (FOperator == cbSub || FOperator == cbAdd) x = FAccumulator * x / 100;
        }
        // Applies the operator pressed earlier, not the current one, strictly from left to right:
        // 2 + 3 * 4 = goes through 5 and ends at 20.
        switch (FOperator) {
          case cbDiv:
            if (x == 0) Error();
            else SetDisplayValue(FAccumulator / x);
            break;
          case cbMul: SetDisplayValue(FAccumulator * x); break;
          case cbSub: SetDisplayValue(FAccumulator - x); break;
          case cbAdd: SetDisplayValue(FAccumulator + x); break;
          // With equals or percent pending there is nothing to apply, and the entered number
          // itself becomes the accumulator below.
          default: break;
        }
      }
      // A failed operation still takes its operator; the error reads as 0.
      FOperator = AButton;
      // Read back from the display, so the calculation goes on with the rounded number: at
      // precision 15, 1 / 3 * 3 = shows 0.999999999999999.
      FAccumulator = DisplayValue();
      if ((AButton == cbPercent || AButton == cbEqual) && OnResult.Assigned()) OnResult(this);
      break;
    }
    case cbCancel:
    case cbClear:
      // Both buttons do the same: they leave the error state and drop the pending operator with
      // the number. The memory stays.
      FState = csFirst;
      FOperator = cbEqual;
      ShowText("0");
      break;
    case cbMC:
      FMemory = 0;
      UpdateMemoryButtons();
      break;
    case cbMS:
    case cbMP: {
      // The stored number is finished: the next digit starts a new one instead of extending it.
      FState = csFirst;
      const long double x = DisplayValue();
      FMemory = AButton == cbMS ? x : FMemory + x;
      // A sum past the extended range empties the memory as well as showing the error, so an
      // infinity is never recalled later.
      if (!std::isfinite(FMemory)) FMemory = 0, Error();
      UpdateMemoryButtons();
      break;
    }
    case cbMR:
      // Forces BeginEntry to act, which turns the recalled number into an entered operand: 5 + MR
      // = then adds the memory.
      FState = csFirst;
      BeginEntry();
      SetDisplayValue(FMemory);
      break;
    default: break;
  }
  (void)IsOperator;
}

// Resets the state alone and leaves the text as it is, so the caller has to put a number in the
// display.
void TcxCustomCalculator::LeaveError() {
  if (FState != csError) return;
  FState = csFirst;
  FOperator = cbEqual;
}

void TcxCustomCalculator::CopyToClipboard() { SetClipboardText(DisplayText()); }

void TcxCustomCalculator::PasteFromClipboard() {
  if (!IsClipboardFormatAvailable(CF_TEXT)) return;
  String text = GetClipboardText();
  // The emptiness test comes first because find on an empty string succeeds every time and erases
  // nothing, which would loop forever.
  for (size_t at; !CurrencyString.empty() && (at = text.find(CurrencyString)) != String::npos;)
    text.erase(at, CurrencyString.size());
  try {
    // A pasted number is an operand being entered, also after an error.
    const long double v = CalcStrToFloat(Trim(text));
    // Reached only when the text parsed: the conversion above raises first, so a bad text leaves
    // the state untouched.
    FState = csValid;
    SetDisplayValue(v);
  } catch (const Exception&) {
    // A clipboard text that is no number shows 0 in place of raising an error to the user.
    SetDisplayValue(0);
  }
}

// ---- keyboard ----

void TcxCustomCalculator::InvalidateButton(TcxCalcButtonKind AKind) {
  // cbNone is one past the last button, so it must not index the array. Callers pass it freely
  // when nothing was hot or pressed.
  if (AKind >= cbNone || !HandleAllocated()) return;
  const TRect& r = FButtons[AKind].Bounds;
  RECT rc{r.left, r.top, r.right, r.bottom};
  InvalidateRect(Handle(), &rc, FALSE);
}

void TcxCustomCalculator::PressByKey(TcxCalcButtonKind AButton) {
  // A held key repeats its key-down; the repeats are dropped except for Back, which goes on
  // deleting.
  if (AButton == FKeyPressedButton && AButton != cbBack) return;
  if (FKeyPressedButton != AButton) {
    ReleaseKeyButton();
    FKeyPressedButton = AButton;
    FButtons[AButton].Pressed = true;
    InvalidateButton(AButton);
    // Paints the pressed button at once, before ButtonClick does its work.
    if (HandleAllocated()) UpdateWindow(Handle());
  }
  ButtonClick(AButton);
}

void TcxCustomCalculator::ReleaseKeyButton() {
  if (FKeyPressedButton == cbNone) return;
  const TcxCalcButtonKind b = FKeyPressedButton;
  FKeyPressedButton = cbNone;
  FButtons[b].Pressed = false;
  InvalidateButton(b);
}

// Matches keys by virtual code: those without a printable character, and the letter commands.
// Digits and signs are matched by character in KeyPress, so they follow the keyboard layout. No
// key may press a button in both, or it would act twice.
void TcxCustomCalculator::KeyDown(Word& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  const bool ctrl = Shift.Contains(ssCtrl);
  TcxCalcButtonKind b = cbNone;
  switch (Key) {
    case VK_RETURN: b = cbEqual; break;
    case VK_ESCAPE: b = cbClear; break;
    case VK_DELETE: b = cbCancel; break;
    case VK_F9: b = cbSign; break;
    // With Ctrl held this is the copy command, which arrives in KeyPress as character 3, so it
    // must not clear the display here.
    case 'C': b = ctrl ? cbNone : cbClear; break;
    case 'L': b = ctrl ? cbMC : cbNone; break;
    case 'M': b = ctrl ? cbMS : cbNone; break;
    case 'P': b = ctrl ? cbMP : cbNone; break;
    case 'R': b = ctrl ? cbMR : cbRev; break;
    default: break;
  }
  if (b != cbNone) PressByKey(b);
}

void TcxCustomCalculator::KeyPress(char& Key) {
  TcxControl::KeyPress(Key);
  TcxCalcButtonKind b = cbNone;
  switch (Key) {
    case 8: b = cbBack; break;
    case '%': b = cbPercent; break;
    case '*': b = cbMul; break;
    case '+': b = cbAdd; break;
    // Either character enters the locale's own separator, so the keypad's key works whatever it
    // sends.
    case ',': case '.': b = cbDecimal; break;
    case '-': b = cbSub; break;
    case '/': b = cbDiv; break;
    case '=': b = cbEqual; break;
    case '@': b = cbSqrt; break;
    // 22 and 3 are the control characters that Ctrl+V and Ctrl+C produce.
    case 22: PasteFromClipboard(); return;
    case 3: CopyToClipboard(); return;
    default:
      if (Key >= '0' && Key <= '9') b = static_cast<TcxCalcButtonKind>(cbNum0 + (Key - '0'));
      break;
  }
  if (b != cbNone) PressByKey(b);
}

void TcxCustomCalculator::KeyUp(Word& Key, TShiftState Shift) {
  TcxControl::KeyUp(Key, Shift);
  // Whichever key comes up releases the button; the key that pressed it is not compared.
  ReleaseKeyButton();
}

// ---- mouse ----

bool TcxCustomCalculator::CanFocusOnClick() { return !FPopup && TcxControl::CanFocusOnClick(); }

void TcxCustomCalculator::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TcxCalcButtonKind b = ButtonAt(X, Y);
  if (b == cbNone || FButtons[b].Disabled) return;
  FTracking = true;
  FTrackedButton = b;
  // With the mouse captured, moves and the release arrive even outside the control, so the button
  // cannot stay down.
  if (HandleAllocated()) SetCapture(Handle());
  FButtons[b].Pressed = true;
  InvalidateButton(b);
}

void TcxCustomCalculator::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  const TcxCalcButtonKind over = ButtonAt(X, Y);
  if (FTracking) {
    // Dragging off the button lets it come up and dragging back presses it again; other buttons do
    // not react meanwhile.
    const bool pressed = over == FTrackedButton;
    if (FButtons[FTrackedButton].Pressed != pressed) {
      FButtons[FTrackedButton].Pressed = pressed;
      InvalidateButton(FTrackedButton);
    }
    return;
  }
  // Hot tracking is for painters that show it; the old and the new button are repainted just when
  // the hot one changes.
  if (!PainterClass()->HotTrackedButtons() || over == FHotButton) return;
  const TcxCalcButtonKind old = FHotButton;
  FHotButton = over;
  InvalidateButton(old);
  InvalidateButton(over);
}

void TcxCustomCalculator::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (!FTracking || Button != mbLeft) return;
  const TcxCalcButtonKind b = FTrackedButton;
  // The tracking state and the capture are cleared before ButtonClick, so an event handler that
  // opens a window or moves the focus finds the mouse free.
  FTracking = false;
  FTrackedButton = cbNone;
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  FButtons[b].Pressed = false;
  InvalidateButton(b);
  // Releasing elsewhere cancels the click.
  if (ButtonAt(X, Y) == b) ButtonClick(b);
}

void TcxCustomCalculator::DoMouseLeave(TControl* AControl) {
  TcxControl::DoMouseLeave(AControl);
  if (FHotButton == cbNone) return;
  const TcxCalcButtonKind old = FHotButton;
  FHotButton = cbNone;
  InvalidateButton(old);
}

void TcxCustomCalculator::DoFocusChanged() {
  TcxControl::DoFocusChanged();
  // Only the equals button looks different with focus: it takes the default state and the focus
  // frame.
  InvalidateButton(cbEqual);
}

void TcxCustomCalculator::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_ENABLEDCHANGED) {
    TcxControl::Dispatch(Message);
    // Each button is drawn disabled along with the control, so the whole pad needs repainting.
    Invalidate();
    return;
  }
  TcxControl::Dispatch(Message);
}

// ---- painting ----

TcxButtonState TcxCustomCalculator::ButtonState(TcxCalcButtonKind AKind) {
  const TcxCalcButton& b = FButtons[AKind];
  // The order ranks the states: disabled hides pressed, pressed hides hot, and hot hides the
  // default look of equals.
  if (b.Disabled || !Enabled()) return cxbsDisabled;
  if (b.Pressed) return cxbsPressed;
  if (AKind == FHotButton && AKind != FTrackedButton) return cxbsHot;
  if (AKind == cbEqual && Focused()) return cxbsDefault;
  return cxbsNormal;
}

void TcxCustomCalculator::Paint() {
  TcxCanvas* canvas = Canvas();
  TcxCustomLookAndFeelPainterClass painter = PainterClass();
  canvas->PushClipRegion();
  std::unique_ptr<TFont> font = std::make_unique<TFont>();
  font->Assign(Font());
  if (FAutoFontSize) {
    font->SetSize(FFontSize);
    TFontStyles style = font->Style();
    // The font size is the button height * 8 / 22 rounded, so bold starts at height 27, where 9.8
    // rounds to 10.
    if (FFontSize >= 10) style.Include(fsBold);
    else style.Exclude(fsBold);
    font->SetStyle(style);
  }
  const TRect client = ClientRect();
  for (Integer i = 0; i < cbNone; ++i) {
    const auto kind = static_cast<TcxCalcButtonKind>(i);
    const TcxCalcButton& b = FButtons[i];
    const TcxButtonState state = ButtonState(kind);
    painter->PaintButtonFace(canvas, b.Bounds, String(), state, true, clDefault, clDefault, false);
    TRect text = b.Bounds;
    if (state == cxbsPressed) {
      const Integer shift = painter->ButtonPressedShift();
      OffsetRect(&text, shift, shift);
    }
    canvas->SetFont(font.get());
    canvas->Font()->SetColor(b.CaptionColor);
    canvas->Brush()->SetStyle(bsClear);
    canvas->PaintText(b.Caption, text, ctfCenter | ctfVCenter | ctfSingleLine, state != cxbsDisabled);
    canvas->Brush()->SetStyle(bsSolid);
    if (kind == cbEqual && FShowFocusRect && Focused()) {
      TRect focus = b.Bounds;
      InflateRect(&focus, -3, -3);
      canvas->PaintFocusFrame(focus);
    }
    // Takes the finished button out of the clip region, so the background painted last fills the
    // gaps without covering the buttons or flickering.
    canvas->ClipOutRect(b.Bounds);
  }
  // A popup fills its client; a calculator on a form fills its whole rectangle, border included.
  painter->PaintFormContent(canvas, FPopup ? client : TRect{0, 0, Width(), Height()});
  canvas->PopClipRegion();
}

// ---- popup calculator ---------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxPopupCalculator) {}

TcxPopupCalculator::TcxPopupCalculator(TComponent* AOwner) : TcxCustomCalculator(AOwner) { SetPopup(true); }

void TcxPopupCalculator::ResetKeyState() { ReleaseKeyButton(); }

// Looks for the painter from the most specific source down: the editor's skin, then its popup
// look, then the standard painter, which also serves while no editor is linked.
TcxCustomLookAndFeelPainterClass TcxPopupCalculator::PainterClass() {
  if (Edit) {
    if (Edit->ViewInfo() && Edit->ViewInfo()->SkinPainter) return Edit->ViewInfo()->SkinPainter;
    if (Edit->PopupLookAndFeel()) return Edit->PopupLookAndFeel()->ActivePainter();
  }
  return TcxCustomCalculator::PainterClass();
}

// There is no display of its own: reading gives the editor's text, and WriteDisplay changes the
// inner edit, so the two cannot drift apart.
void TcxPopupCalculator::ReadDisplay(String& AText) { AText = Edit ? Edit->Text() : String(); }

void TcxPopupCalculator::WriteDisplay(const String& AText) {
  // When the editor refuses to start editing, the text stays as it was and the key has no visible
  // effect.
  if (!Edit || !Edit->StartEditing()) return;
  if (Edit->InnerEdit()) Edit->InnerEdit()->WriteInnerValue(Variant(AText));
  Edit->MarkChangedSinceEnter(true);
}

void TcxPopupCalculator::KeyDown(Word& Key, TShiftState Shift) {
  // Kept because the base handler gets Key by reference and may change it.
  const Word key = Key;
  // Runs first, so Enter completes the pending operation before the popup closes with the result.
  // Escape first clears the display to 0, and the editor's PopupClosed then puts the old text
  // back.
  TcxCustomCalculator::KeyDown(Key, Shift);
  if (!Edit) return;
  const TShiftState alt{ssAlt}, shift{ssShift}, ctrl{ssCtrl};
  switch (key) {
    case VK_TAB: {
      // A copy goes to the editor, so what it does to the key does not reach the caller's Key.
      Word k = key;
      Edit->DoEditKeyDown(k, Shift);
      break;
    }
    case VK_RETURN: HidePopup(this, ccrAccept); break;
    case VK_ESCAPE: HidePopup(this, ccrCancel); break;
    case VK_UP:
    case VK_DOWN:
      if (Shift == alt) HidePopup(this, ccrToggle);
      break;
    case VK_F4:
      // Alt+F4 is left alone, as Windows uses it to close the window.
      if (!Shift.Contains(ssAlt)) HidePopup(this, ccrToggle);
      break;
    case VK_INSERT:
      if (Shift == shift) PasteFromClipboard();
      else if (Shift == ctrl) CopyToClipboard();
      break;
    default: break;
  }
}

void TcxPopupCalculator::KeyPress(char& Key) {
  const char key = Key;
  TcxCustomCalculator::KeyPress(Key);
  // Tested after the base call, so the result is in the editor before the popup is asked to close.
  if (key == '=' && Edit && Edit->ActiveProperties()->QuickClose()) HidePopup(this, ccrAccept);
}

// ---- assigned values ----------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxCalcEditPropertiesValues) {
  using T = TcxCalcEditPropertiesValues;
  c.Property("Precision", &T::Precision, &T::SetPrecision).Default(false);
}

void TcxCalcEditPropertiesValues::SetPrecision(bool Value) {
  if (FPrecision == Value) return;
  FPrecision = Value;
  if (OwnerProperties()) OwnerProperties()->Changed();
}

void TcxCalcEditPropertiesValues::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCalcEditPropertiesValues*>(Source);
  // A source of another type is left to the base class. Otherwise both steps run in one update,
  // and Finally ends it even when an assignment raises.
  if (!s) return TcxTextEditPropertiesValues::Assign(Source);
  BeginUpdate();
  Finally([&] {
    TcxTextEditPropertiesValues::Assign(Source);
    SetPrecision(s->Precision());
  }, [this] { EndUpdate(); });
}

void TcxCalcEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  Finally([&] {
    TcxTextEditPropertiesValues::RestoreDefaults();
    SetPrecision(false);
  }, [this] { EndUpdate(); });
}

// ---- properties ---------------------------------------------------------------------------------

#define VC_READ(fn) [](const T& o) { return const_cast<T&>(o).fn(); }

VC_IMPLEMENT_CLASS(TcxCustomCalcEditProperties) {}

VC_IMPLEMENT_CLASS(TcxCalcEditProperties) {
  using T = TcxCalcEditProperties;
  c.Property("Alignment", VC_READ(Alignment), &T::SetAlignment);
  c.Property("AssignedValues", &T::AssignedCalcValues,
             [](T& p, TcxCalcEditPropertiesValues* v) { p.AssignedValues()->Assign(v); });
  c.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  c.Property("BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(true);
  c.Property("ButtonGlyph", VC_READ(ButtonGlyph), &T::SetButtonGlyph);
  c.Property("ClearKey", &T::ClearKey, &T::SetClearKey).Default(0);
  c.Property("DisplayFormat", VC_READ(DisplayFormat), &T::SetDisplayFormat).Stored([](const T& p) {
    return const_cast<T&>(p).IsDisplayFormatStored();
  });
  c.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  c.Property("ImeName", &T::ImeName, &T::SetImeName);
  c.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  // Written when it was set by hand; otherwise the getter's value may come from the data provider
  // and must not be frozen into the form.
  c.Property("Precision", VC_READ(Precision), &T::SetPrecision).Stored([](const T& p) {
    return p.AssignedCalcValues()->Precision();
  });
  c.Property("QuickClose", &T::QuickClose, &T::SetQuickClose).Default(false);
  c.Property("ReadOnly", VC_READ(ReadOnly), &T::SetReadOnly)
      .Stored([](const T& p) { return p.AssignedValues()->ReadOnly(); });
  c.Property("ScientificFormat", &T::ScientificFormat, &T::SetScientificFormat).Default(false);
  c.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing);
  c.Property("UseThousandSeparator", &T::UseThousandSeparator, &T::SetUseThousandSeparator).Default(false);
  c.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  c.Property("OnChange", &T::OnChange, &T::OnChange);
  c.Property("OnCloseUp", &T::OnCloseUp, &T::OnCloseUp);
  c.Property("OnEditValueChanged", &T::OnEditValueChanged, &T::OnEditValueChanged);
  c.Property("OnInitPopup", &T::OnInitPopup, &T::OnInitPopup);
  c.Property("OnPopup", &T::OnPopup, &T::OnPopup);
  c.Property("OnValidate", &T::OnValidate, &T::OnValidate);
}

TcxCustomCalcEditProperties::TcxCustomCalcEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner) {
  // Must come before anything asks for AssignedCalcValues, which expects the assigned values to be
  // of this type.
  ReplaceAssignedValues(new TcxCalcEditPropertiesValues(this));
  BeginUpdate();
  SetBeepOnError(true);
  SetPopupSizeable(false);
  SetImmediateDropDown(false);
  FPrecision = 15;
  EndUpdate(false);
}

void TcxCustomCalcEditProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomCalcEditProperties*>(Source);
  if (!s) return TcxCustomPopupEditProperties::Assign(Source);
  BeginUpdate();
  Finally([&] {
    TcxCustomPopupEditProperties::Assign(Source);
    SetBeepOnError(s->BeepOnError());
    // Cleared first, so that a source without a precision of its own leaves the target on the
    // default and not on its former number.
    AssignedCalcValues()->SetPrecision(false);
    if (s->AssignedCalcValues()->Precision()) SetPrecision(s->Precision());
    SetQuickClose(s->QuickClose());
    SetScientificFormat(s->ScientificFormat());
    SetUseThousandSeparator(s->UseThousandSeparator());
  }, [this] { EndUpdate(); });
}

Byte TcxCustomCalcEditProperties::Precision() {
  // A precision set by hand wins, then the data provider's, then 15. Results outside 0 to 15
  // become 15; a 0 passes here, and NumberText treats it as 15.
  Integer p = 15;
  if (AssignedCalcValues()->Precision()) p = FPrecision;
  else if (IcxEditDefaultValuesProvider* provider = DefaultValuesProvider()) p = provider->PrecisionDefault();
  return static_cast<Byte>(p >= 16 || p < 0 ? 15 : p);
}

void TcxCustomCalcEditProperties::SetPrecision(Byte Value) {
  // An equal value is skipped only if it was already assigned: setting 15 on a new object still
  // marks the precision as set by hand.
  if (AssignedCalcValues()->Precision() && FPrecision == Value) return;
  FPrecision = Value;
  BeginUpdate();
  Finally([&] {
    AssignedCalcValues()->SetPrecision(true);
    Changed();
  }, [this] { EndUpdate(); });
}

bool TcxCustomCalcEditProperties::IsValidText(const String& AText, long double& AValue) {
  // On failure the caller gets 0 along with false. A number outside a double's range also fails,
  // because the edit value is stored as a double.
  AValue = 0;
  long double v;
  if (!TextToFloat(WithoutThousandSeparators(AText), v, DecimalSeparator) || !InDoubleRange(v)) return false;
  AValue = v;
  return true;
}

String TcxCustomCalcEditProperties::NumberText(long double AValue) {
  const Integer precision = Precision() == 0 ? 15 : Precision();
  String text = FloatToStrF(AValue, FScientificFormat ? ffExponent : ffGeneral, precision,
                            FScientificFormat ? 3 : 0, DecimalSeparator);
  if (FUseThousandSeparator && !FScientificFormat) {
    InsertThousandSeparators(text);
  } else if (FScientificFormat && text.find(DecimalSeparator) != String::npos) {
    // Strips the mantissa's trailing zeros without touching the exponent's: "1.50000E+003" becomes
    // "1.5E+003", and "2.000E+003" also loses its separator and becomes "2E+003".
    const size_t e = text.find_first_of("Ee");
    String exponent = e == String::npos ? String() : text.substr(e);
    String mantissa = e == String::npos ? text : text.substr(0, e);
    while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == DecimalSeparator) mantissa.pop_back();
    text = mantissa + exponent;
  }
  return text;
}

bool TcxCustomCalcEditProperties::IsValidEditValue(const Variant& Value, bool) {
  if (VariantIsBlank(Value) || VarIsNumeric(Value)) return true;
  if (!VarIsStr(Value)) return false;
  long double v;
  return TextToFloat(Value.AsString(), v, DecimalSeparator);
}

bool TcxCustomCalcEditProperties::IsValueFormattedFor(bool AFocused) {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  // The provider's format counts only at rest and only while no display format was set here.
  return !AFocused && !AssignedTextValues()->DisplayFormat() && provider && provider->HasDisplayFormat(false);
}

void TcxCustomCalcEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                      bool AFocused) {
  // Blank stays blank: it is shown as an empty text, not as 0.
  if (VariantIsBlank(AEditValue) || VarIsEmpty(AEditValue)) {
    DisplayValue = Variant(String());
    return;
  }
  long double v;
  if (VarIsStr(AEditValue)) v = CalcStrToFloat(AEditValue.AsString());
  else if (VarIsNumeric(AEditValue)) v = AEditValue.AsDouble();
  else throw EConvertError(ResolveResString(scxSEditNumericValueConvertError));
  // With focus the plain number is shown, so that it can be edited and parsed back; the display
  // format may add characters that could not be parsed.
  if (AFocused || !AssignedTextValues()->DisplayFormat()) DisplayValue = Variant(NumberText(v));
  else DisplayValue = Variant(FormatFloat(DisplayFormat(), v, DecimalSeparator, ThousandSeparator));
}

void TcxCustomCalcEditProperties::ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties* AItemProperties,
                                                       const String& ADisplayedText, Variant& DisplayValue,
                                                       String& ErrorText, bool& Error) {
  Error = false;
  TcxCustomPopupEditProperties::ValidateDisplayValue(Sender, AItemProperties, ADisplayedText, DisplayValue, ErrorText,
                                                     Error);
}

// ---- the editor ---------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxCustomCalcEdit) {}

VC_IMPLEMENT_CLASS(TcxCalcEdit) {
  using T = TcxCalcEdit;
  c.Property("BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  c.Property("Properties", VC_READ(Properties), &T::SetProperties);
  c.Property("Value", [](const T& e) { return static_cast<double>(const_cast<T&>(e).Value()); },
             [](T& e, double v) { e.SetValue(v); })
      .Default(0.0);
}

TcxCustomCalcEdit::~TcxCustomCalcEdit() {
  TcxPopupCalculator* calculator = FCalculator;
  // The field is cleared before the calculator is deleted, so editor methods called during the
  // teardown take their no-calculator path.
  FCalculator = nullptr;
  if (calculator) {
    // The properties' link is dropped only if it still points at this calculator, as another
    // control may have taken the place.
    if (PopupProperties()->PopupControl() == calculator) PopupProperties()->SetPopupControl(nullptr);
    delete calculator;
  }
}

void TcxCustomCalcEdit::AfterConstruction() {
  TcxCustomPopupEdit::AfterConstruction();
  // A new editor starts at 0 and not at null; the calculator does not exist yet and plays no part
  // in this.
  SetValue(0);
  FCalculator = new TcxPopupCalculator(this);
  FCalculator->Edit = this;
  if (PopupWindow()) FCalculator->SetParent(PopupWindow());
  // The calculator takes its size from its font, which SetupPopupWindow copies from the editor's
  // style.
  FCalculator->SetAutoFontSize(false);
  // The close is posted and not done at once, because the request comes from inside the
  // calculator's own key handler.
  FCalculator->OnHidePopup = TcxCalcHidePopupEvent([this](TObject*, Byte AReason) { PostCloseUp(AReason); });
  SyncCalculator();
  PopupProperties()->SetPopupControl(FCalculator);
}

long double TcxCustomCalcEdit::Value() {
  const Variant v = EditValue();
  // Null, unset and empty text all read as 0. Other text must be a number, or the conversion
  // raises.
  if (VarIsNull(v) || VarIsEmpty(v) || (VarIsStr(v) && v.AsString().empty())) return 0;
  if (VarIsStr(v)) return CalcStrToFloat(v.AsString());
  return v.AsDouble();
}

void TcxCustomCalcEdit::SetValue(long double AValue) { InternalAssignEditValue(Variant(static_cast<double>(AValue))); }

bool TcxCustomCalcEdit::CanInsertChar(char Ch) {
  if (static_cast<unsigned char>(Ch) < 32) return true;
  if (!IsNumberChar(Ch, 2)) return false;
  const String text = Text();
  const Integer start = SelStart(), length = SelLength();
  // Tries the keystroke on a copy, with the selection replaced by the character. In "12" a minus
  // is accepted at the start, giving "-12", and refused at the end, since "12-" is no number.
  String rest = text;
  rest.erase(static_cast<size_t>(start), static_cast<size_t>(length));
  // A lone minus is not yet a number but has to pass, or no negative number could be typed from
  // its start.
  if (Ch == '-' && rest.empty()) return true;
  rest.insert(static_cast<size_t>(start), 1, Ch);
  long double v;
  return ActiveProperties()->IsValidText(rest, v);
}

void TcxCustomCalcEdit::DoEditKeyPress(char& Key) {
  if (Key == '.' || Key == ',') Key = DecimalSeparator;
  if (static_cast<unsigned char>(Key) >= 32 && !CanInsertChar(Key)) {
    // A zero key swallows the character, so the inner edit never sees it.
    Key = 0;
    if (ActiveProperties()->BeepOnError()) MessageBeep(0);
    return;
  }
  TcxCustomPopupEdit::DoEditKeyPress(Key);
}

void TcxCustomCalcEdit::DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  TcxCustomCalcEditProperties* p = ActiveProperties();
  String text = VarToStr(ADisplayValue);
  if (!p->ScientificFormat() && p->UseThousandSeparator()) text = WithoutThousandSeparators(text);
  if (Trim(text).empty()) {
    AEditValue = Null();
    return;
  }
  long double v;
  // Checked after narrowing: a text that extended precision can hold but a double cannot becomes
  // null and not infinity.
  if (TextToFloat(text, v, DecimalSeparator) && std::isfinite(static_cast<double>(v)))
    AEditValue = Variant(static_cast<double>(v));
  else
    AEditValue = Null();
}

Variant TcxCustomCalcEdit::EditValueFromDisplay() {
  Variant v;
  DisplayToEditValue(Variant(GetDisplayText()), v, true);
  return v;
}

void TcxCustomCalcEdit::PasteFromClipboard() {
  // Goes through the calculator, so the currency sign is stripped and the pasted number counts as
  // an entered operand there too.
  if (StartEditing() && FCalculator) FCalculator->PasteFromClipboard();
}

bool TcxCustomCalcEdit::CanDropDown() { return !ActiveProperties()->ReadOnly() && DataBinding()->DataAvailable(); }

void TcxCustomCalcEdit::DropDown() {
  if (FCalculator) PopupProperties()->SetPopupControl(FCalculator);
  // The copy for a cancel is taken only on the way from closed to open; a further call while open
  // would overwrite it with half-edited text.
  if (!IsPopupOpen()) {
    FTextAtPopup = Text();
    FValueAtPopup = EditValue();
    FChangedAtPopup = ChangedSinceEnterFlag();
    FModifiedAtPopup = ModifiedFlag();
  }
  TcxCustomPopupEdit::DropDown();
}

void TcxCustomCalcEdit::InitializePopup() {
  TcxCustomPopupEdit::InitializePopup();
  if (FCalculator) PopupProperties()->SetPopupControl(FCalculator);
}

void TcxCustomCalcEdit::CreatePopupWindow() {
  TcxCustomPopupEdit::CreatePopupWindow();
  // The calculator answers its keys within the editor's loop: unhandled Alt keys are dropped.
  PopupWindow()->SetRunsOwnLoop(false);
}

void TcxCustomCalcEdit::SetupPopupWindow() {
  TcxCustomPopupEdit::SetupPopupWindow();
  if (!FCalculator) return;
  // The window must exist first, since the font is measured on the calculator's canvas.
  FCalculator->HandleNeeded();
  FCalculator->Font()->Assign(Style()->ActualFont());
  // Called outright, so the pad is laid out again on each setup, also when the font is the same as
  // last time.
  FCalculator->DoFontChanged();
}

void TcxCustomCalcEdit::PopupShowing(TObject* Sender) {
  TcxCustomPopupEdit::PopupShowing(Sender);
  // A key held while the popup closed may have sent its release elsewhere, leaving its button
  // down.
  if (FCalculator) FCalculator->ResetKeyState();
}

void TcxCustomCalcEdit::PopupClosed(TObject* Sender) {
  // A cancelled calculator gives the text back as it was when it opened.
  // Focus coming back may already have taken the calculator's text as the value: that goes too.
  if (LastCloseReason() == ccrCancel) {
    if (!SameVariantTypeAndValue(EditValue(), FValueAtPopup)) InternalAssignEditValue(FValueAtPopup);
    if (Text() != FTextAtPopup && InnerEdit()) InnerEdit()->WriteInnerValue(Variant(FTextAtPopup));
    // The two flags go back last, because writing the value and the text may set them again.
    MarkModified(FModifiedAtPopup);
    SetChangedSinceEnterFlag(FChangedAtPopup);
  }
  // Accepting while the error shows would leave its text in the editor, so the value becomes 0.
  if (Text() == ResolveResString(cxSCalcError)) {
    SetValue(0);
    // The calculator opens next time on that 0, not on the error it no longer shows.
    if (FCalculator) FCalculator->LeaveError();
  }
  if (ActiveProperties()->AutoSelect()) SelectAll();
  else SelectRange(static_cast<Integer>(Text().size()), 0);
  // The base step runs last, so it finds the text and selection already settled.
  TcxCustomPopupEdit::PopupClosed(Sender);
}

void TcxCustomCalcEdit::DoEnter() {
  // Focused and unfocused text may differ, formatted at rest and plain for editing, so the display
  // is rebuilt on the way in and again in DoExit.
  SynchronizeDisplayValue();
  TcxCustomPopupEdit::DoEnter();
}

void TcxCustomCalcEdit::DoExit() {
  TcxCustomPopupEdit::DoExit();
  SynchronizeDisplayValue();
}

void TcxCustomCalcEdit::RefreshFromProperties() {
  TcxCustomPopupEdit::RefreshFromProperties();
  SynchronizeDisplayValue();
}

void TcxCustomCalcEdit::SyncCalculator() {
  if (!FCalculator) return;
  TcxCustomCalcEditProperties* p = ActiveProperties();
  FCalculator->SetBeepOnError(p->BeepOnError());
  FCalculator->SetPrecision(p->Precision());
}

void TcxCustomCalcEdit::PropertiesChanged(TObject* Sender) {
  // Changes to the regional formats are not acted on when they come with a sender; a direct call
  // without one goes through.
  if (Sender && ActiveProperties()->IsFormatChanging()) return;
  TcxCustomPopupEdit::PropertiesChanged(Sender);
  // While the editor is being built, notices arrive before the inner edit and the calculator
  // exist.
  if (!InnerEdit() || !FCalculator) return;
  TcxCustomCalcEditProperties* p = ActiveProperties();
  // Setting the popup control changes the properties and would lead back here, so changes are
  // locked meanwhile. The former lock state is restored rather than switched off, because a caller
  // may hold a lock of its own.
  const bool locked = p->ChangesLocked();
  p->LockChanges(true);
  Finally([&] {
    SyncCalculator();
    PopupProperties()->SetPopupControl(FCalculator);
  }, [&] { p->LockChanges(locked); });
}

// ---- filter helper and registration -------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxFilterCalcEditHelper) {}

TClass TcxFilterCalcEditHelper::FilterEditClass() { return TcxCalcEdit::StaticClass(); }

void TcxFilterCalcEditHelper::FilterOperators(TcxCustomEditProperties*, TcxValueTypeClass,
                                              TcxFilterOperators& Operators, bool AExtended) {
  // The set is built afresh, so what the caller passed in is dropped: eight operators in general,
  // and 11 to 14 as well in extended mode.
  Operators.reset();
  for (Integer i : {1, 2, 3, 4, 5, 6, 9, 10}) Operators.set(static_cast<size_t>(i));
  if (AExtended)
    for (Integer i = 11; i <= 14; ++i) Operators.set(static_cast<size_t>(i));
}

void TcxFilterCalcEditHelper::InitializeFilterProperties(TcxCustomEditProperties* AProperties,
                                                         TcxCustomEditProperties* ASourceProperties,
                                                         bool AKeepButtons) {
  TcxFilterDropDownEditHelper::InitializeFilterProperties(AProperties, ASourceProperties, AKeepButtons);
  // In a filter the equals key finishes the value, so it also closes the popup.
  if (auto* p = dynamic_cast<TcxCustomCalcEditProperties*>(AProperties)) p->SetQuickClose(true);
}

void InitializecxCalc() {
  // The registry entry stands for the whole registration: if it is there, the filter association
  // is not added a second time either.
  if (EditPropertiesRegistry()->IndexOfClass(TcxCalcEditProperties::StaticClass()) >= 0) return;
  EditPropertiesRegistry()->AddClass(TcxCalcEditProperties::StaticClass(),
                                     "CalcEdit|Represents an edit control with a dropdown calculator window");
  FilterEditsController()->AddAssociation(TcxCalcEditProperties::StaticClass(),
                                          TcxFilterCalcEditHelper::StaticClass());
  RegisterClasses({TcxCalcEdit::StaticClass(), TcxCalcEditProperties::StaticClass()});
}

void FinalizecxCalc() {
  // Does nothing unless the class is registered, so it may follow an earlier finalize. The
  // association is removed before the class it refers to.
  if (EditPropertiesRegistry()->IndexOfClass(TcxCalcEditProperties::StaticClass()) < 0) return;
  FilterEditsController()->RemoveAssociation(TcxCalcEditProperties::StaticClass(),
                                             TcxFilterCalcEditHelper::StaticClass());
  EditPropertiesRegistry()->RemoveClass(TcxCalcEditProperties::StaticClass());
}

TClass TcxCustomCalcEditProperties::EditClass() { return TcxCalcEdit::StaticClass(); }
