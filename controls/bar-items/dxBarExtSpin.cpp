// The numeric spin edit, the progress bar item, and the start and end of the further item kinds.
#include "dxBarExtItems.h"
#include "DateUtils.h"
#include "cxDateUtils.h"
#include "dxBarControls.h"
#include "dxBarFinally.h"

#include <algorithm>
#include <cmath>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Spin edit

namespace {
// The text shows a fraction with the locale's decimal separator, the one its keys let through;
// the number conversions themselves always use a point.
String WithLocaleSeparator(String S) {
  if (DecimalSeparator != '.') std::replace(S.begin(), S.end(), '.', DecimalSeparator);
  return S;
}
// With a comma as separator "1,5" becomes "1.5" here. Text that already holds a point passes
// through unchanged and converts as well.
String WithPoint(String S) {
  if (DecimalSeparator != '.') std::replace(S.begin(), S.end(), DecimalSeparator, '.');
  return S;
}
}  // namespace

// The Stored conditions keep a property out of the saved form while it holds its starting number:
// 1 for Increment, 0 for the limits and the value.
VC_IMPLEMENT_CLASS(TdxBarSpinEdit) {
  c.Property("ValueType", &TdxBarSpinEdit::ValueType, &TdxBarSpinEdit::SetValueType).Default(svtInteger);
  c.Property("Increment", &TdxBarSpinEdit::Increment, &TdxBarSpinEdit::SetIncrement)
      .Stored([](const TdxBarSpinEdit& E) { return E.Increment() != 1; });
  c.Property("MaxValue", &TdxBarSpinEdit::MaxValue, &TdxBarSpinEdit::SetMaxValue)
      .Stored([](const TdxBarSpinEdit& E) { return E.MaxValue() != 0; });
  c.Property("MinValue", &TdxBarSpinEdit::MinValue, &TdxBarSpinEdit::SetMinValue)
      .Stored([](const TdxBarSpinEdit& E) { return E.MinValue() != 0; });
  c.Property("Prefix", &TdxBarSpinEdit::Prefix, &TdxBarSpinEdit::SetPrefix);
  c.Property("PrefixPlace", &TdxBarSpinEdit::PrefixPlace, &TdxBarSpinEdit::SetPrefixPlace).Default(ppEnd);
  c.Property("Value", &TdxBarSpinEdit::Value, &TdxBarSpinEdit::SetValue)
      .Stored([](const TdxBarSpinEdit& E) { return E.Value() != 0; });
  c.Property("OnButtonClick", &TdxBarSpinEdit::OnButtonClick, &TdxBarSpinEdit::SetOnButtonClick);
}

// The text is the item's number, so it starts as "0", which converts under both value types. The
// inherited setter writes it directly, without the parsing and clamping of this class's SetText.
TdxBarSpinEdit::TdxBarSpinEdit(TComponent* AOwner) : TdxBarEdit(AOwner) { TdxBarEdit::SetText("0"); }

double TdxBarSpinEdit::TruncateIfInteger(double V) const { return FValueType == svtInteger ? std::trunc(V) : V; }

// Truncation comes before the limits, so an integer edit compares whole numbers: with limits 0 to
// 10, 10.9 becomes 10 and -0.5 becomes 0. Truncation goes towards zero, so -2.7 without limits
// becomes -2.
double TdxBarSpinEdit::ClampValue(double V) const {
  V = TruncateIfInteger(V);
  if (HasLimits()) V = std::min(std::max(V, FMinValue), FMaxValue);
  return V;
}

String TdxBarSpinEdit::AddPrefix(const String& S) const { return FPrefixPlace == ppEnd ? S + FPrefix : FPrefix + S; }

// Cuts out the first occurrence of FPrefix wherever it stands, without looking at FPrefixPlace.
// Text typed without the prefix comes back unchanged, so both forms convert.
String TdxBarSpinEdit::RemovePrefix(const String& S) const {
  String t = S;
  if (!FPrefix.empty())
    if (size_t p = t.find(FPrefix); p != String::npos) t.erase(p, FPrefix.size());
  return t;
}

// Inverse of ParseValue: the number is written in the form of the value type, and the prefix is
// added last so that the separator replacement cannot touch it.
String TdxBarSpinEdit::FormatValue(double V) const {
  String s = FValueType == svtFloat ? WithLocaleSeparator(FloatToStr(V))
                                     : IntToStr(static_cast<Integer>(std::trunc(V)));
  return AddPrefix(s);
}

// Applies the same stripping and separator rules as ParseValue but reports failure instead of
// replacing the number. In an integer edit "2.5" is refused, since the whole text must convert.
bool TdxBarSpinEdit::ConvertsToNumber(const String& S) const {
  String t = RemovePrefix(S);
  if (FValueType == svtFloat) {
    double d;
    return TryStrToFloat(WithPoint(t), d);
  }
  Integer i;
  return TryStrToInt(t, i);
}

// Text that does not convert, such as a lone minus sign during typing, counts as FMinValue rather
// than raising. A step up from such text therefore starts at the lower limit. Callers that must
// tell bad text from a real minimum ask ConvertsToNumber first, as SetText does.
double TdxBarSpinEdit::ParseValue(const String& Text) const {
  String t = RemovePrefix(Text);
  try {
    return FValueType == svtFloat ? StrToFloat(WithPoint(t)) : double(StrToInt(t));
  } catch (const EConvertError&) {
    return FMinValue;
  }
}

// The comparison is between numbers, not strings, so a value that clamps to the present one leaves
// the text as it is. The inherited SetText is enough here because the text has just been formatted
// from a clamped number.
void TdxBarSpinEdit::SetValue(double V) {
  double c = ClampValue(V);
  if (c != Value()) TdxBarEdit::SetText(FormatValue(c));
}

// Text that is no number is dropped and the old text stays. Anything else is parsed, clamped and
// written anew, so with the prefix " cm" placed at the end, "7" is stored as "7 cm".
void TdxBarSpinEdit::SetText(const String& Value) {
  if (!ConvertsToNumber(Value)) return;
  TdxBarEdit::SetText(FormatValue(ClampValue(ParseValue(Value))));
}

void TdxBarSpinEdit::SetIncrement(double Value) {
  Value = TruncateIfInteger(Value);
  // The increment must move the value, so one that is too small falls back to 1. For an integer
  // edit 0.5 has already been truncated to 0 and becomes 1; a float edit keeps 0.5 and replaces
  // only zero and negative steps.
  if (FValueType == svtInteger ? Value < 1 : Value <= 0) Value = 1;
  FIncrement = Value;
}

// Keeps FMinValue <= FMaxValue by moving the other limit: with 5 to 10, setting the maximum to 3
// gives 3 to 3. The stored value and the text being edited are separate, so each is brought into
// the new range afterwards.
void TdxBarSpinEdit::SetMaxValue(double V) {
  V = TruncateIfInteger(V);
  if (V == FMaxValue) return;
  FMaxValue = V;
  if (FMaxValue < FMinValue) FMinValue = FMaxValue;
  SetValue(ClampValue(Value()));
  SetCurrentValue(ClampValue(CurrentValue()));
}

// Mirror of SetMaxValue: a minimum above the maximum pulls the maximum up with it, so 0 to 10 with
// a new minimum of 20 becomes 20 to 20.
void TdxBarSpinEdit::SetMinValue(double V) {
  V = TruncateIfInteger(V);
  if (V == FMinValue) return;
  FMinValue = V;
  if (FMinValue > FMaxValue) FMaxValue = FMinValue;
  SetValue(ClampValue(Value()));
  SetCurrentValue(ClampValue(CurrentValue()));
}

void TdxBarSpinEdit::SetPrefix(const String& Value) {
  if (FPrefix == Value) return;
  // The number has to be read while FPrefix still matches the text. After the change RemovePrefix
  // would look for the new prefix, the old one would stay in the string and the conversion would
  // fail.
  double v = this->Value();
  FPrefix = Value;
  TdxBarEdit::SetText(FormatValue(v));
}

void TdxBarSpinEdit::SetPrefixPlace(TdxBarSpinEditPrefixPlace Value) {
  if (FPrefixPlace == Value) return;
  double v = this->Value();
  FPrefixPlace = Value;
  TdxBarEdit::SetText(FormatValue(v));
}

void TdxBarSpinEdit::SetValueType(TdxBarSpinEditValueType Value) {
  if (FValueType == Value) return;
  // Both numbers are read under the old type. Once FValueType is svtInteger, a text such as "2.5"
  // no longer converts and would be read as FMinValue instead of being truncated to 2.
  double v = this->Value(), current = CurrentValue();
  FValueType = Value;
  // Going from integer to float needs no more work: whole limits, a whole increment and whole text
  // are all valid for a float edit.
  if (Value != svtInteger) return;
  // Passing the increment through its own setter truncates it under the new type and restores the
  // minimum step of 1, so 2.5 becomes 2 and 0.5 becomes 1.
  SetIncrement(FIncrement);
  FMinValue = std::trunc(FMinValue);
  FMaxValue = std::trunc(FMaxValue);
  TdxBarEdit::SetText(FormatValue(ClampValue(v)));
  SetCurrentValue(current);
}

// An item can be shown through several links, each with its own control. The keyboard handlers
// need the one whose edit is active, and the result is null when no spin control is editing.
TdxBarSpinEditControl* TdxBarSpinEdit::EditingSpinControl() const {
  for (Integer i = 0; i < LinkCount(); ++i)
    if (auto* c = dynamic_cast<TdxBarSpinEditControl*>(Links(i)->Control()); c && c->Editing()) return c;
  return nullptr;
}

double TdxBarSpinEdit::CurrentValue() const { return ParseValue(CurrentText()); }

// Works on the text being edited, whereas SetValue works on the stored text. When the number is
// already the same, the typed text is left alone and not reformatted.
void TdxBarSpinEdit::SetCurrentValue(double V) {
  V = ClampValue(V);
  if (V == CurrentValue()) return;
  SetCurrentText(FormatValue(V));
}

// The step is applied before the event, so the handler already sees the new number. Clamping
// happens in SetCurrentValue: at 9 with increment 2 and a maximum of 10, up gives 10. ReadOnly is
// not tested here; KeyDown, the wheel branch and SetActiveButton test it before they lead here.
void TdxBarSpinEdit::ButtonClick(TdxBarSpinEditButton Button) {
  if (Button == sbUp) SetCurrentValue(CurrentValue() + FIncrement);
  if (Button == sbDown) SetCurrentValue(CurrentValue() - FIncrement);
  if (FOnButtonClick.Assigned()) FOnButtonClick(this, Button);
}

void TdxBarSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
  TdxBarEdit::KeyDown(Key, Shift);
  if ((Key != VK_UP && Key != VK_DOWN) || ReadOnly()) return;
  TdxBarSpinEditControl* c = EditingSpinControl();
  if (!c) return;
  // While a mouse press is repeating, the arrow keys do not step as well, but the key is still
  // consumed below. Otherwise the pressed look is set before the step, and holding the key steps
  // once for each key message.
  if (c->TimerId() == 0) {
    bool up = Key == VK_UP;
    c->SetActiveButton(up ? 3 : 4);
    ButtonClick(up ? sbUp : sbDown);
  }
  Key = 0;
}

// Filters single characters after the inherited handler has seen them; setting Key to 0 discards
// one. Besides digits it lets through backspace, copy, paste and cut. A minus needs a negative
// FMinValue, and the separator needs a float edit. Pasted text does not pass through here, so the
// conversion checks are still needed.
void TdxBarSpinEdit::KeyPress(char& Key) {
  TdxBarEdit::KeyPress(Key);
  bool digit = Key >= '0' && Key <= '9';
  bool control = Key == 8 || Key == 3 || Key == 22 || Key == 24;
  bool minus = Key == '-' && FMinValue < 0;
  bool separator = FValueType == svtFloat && Key == DecimalSeparator;
  if (!(digit || control || minus || separator)) Key = 0;
}

void TdxBarSpinEdit::KeyUp(Word& Key, TShiftState Shift) {
  TdxBarEdit::KeyUp(Key, Shift);
  if (Key != VK_UP && Key != VK_DOWN) return;
  TdxBarSpinEditControl* c = EditingSpinControl();
  // Releasing an arrow key clears the pressed look only if no timer runs, because a running timer
  // means the mouse is holding the button.
  if (c && c->TimerId() == 0) c->SetActiveButton(-1);
}

// ---------------------------------------------------------------------------------------------
// Spin edit control

TdxBarSpinEditControl::~TdxBarSpinEditControl() {
  if (FTimerId && EditWindowHandle()) KillTimer(EditWindowHandle(), FTimerId);
}

TdxBarSpinEdit* TdxBarSpinEditControl::SpinEdit() const { return dynamic_cast<TdxBarSpinEdit*>(Item()); }

std::unique_ptr<TdxBarItemControlDrawParams> TdxBarSpinEditControl::CreateDrawParams() const {
  return std::make_unique<TdxBarSpinEditDrawParams>();
}

// Parts 3 and 4 are the up and down buttons. The inherited test runs first and its -1 stands; the
// down button is then checked here and takes precedence over whatever part the base reported.
Integer TdxBarSpinEditControl::HotPartAt(TPoint P) {
  Integer part = TdxBarEditControl::HotPartAt(P);
  if (part == -1) return part;
  TRect b = EditParams().Parts[4];
  return PtInRect(&b, P) ? 4 : part;
}

void TdxBarSpinEditControl::CalcDrawParams(bool Full) {
  TdxBarEditControl::CalcDrawParams(Full);
  // The cast relies on CreateDrawParams, which makes a TdxBarSpinEditDrawParams for this control.
  // A subclass with its own parameters must derive them from that type.
  auto& p = static_cast<TdxBarSpinEditDrawParams&>(EditParams());
  TRect r = Bounds();
  p.ActivePart = FActivePart;
  p.ArrowSize = Painter()->SpinArrowSize(r.bottom - r.top);
  if (Full) p.Pressed = FActivePart >= 3;
}

void TdxBarSpinEditControl::CalcPartRects(const TRect& R) {
  TdxBarEditControl::CalcPartRects(R);
  TdxBarEditLikeControlDrawParams& p = EditParams();
  // The buttons get the strip from the right edge of part 2 to the right edge of the control, so
  // the inherited layout must have set part 2 before this line.
  TRect area{p.Parts[2].right, R.top, R.right, R.bottom};
  Painter()->LayoutSpinButtons(p, area);
}

void TdxBarSpinEditControl::AdjustFrameRect(TRect& R) {
  TdxBarEditControl::AdjustFrameRect(R);
  Painter()->SpinEditAreaRight(EditParams(), R);
}

void TdxBarSpinEditControl::DrawEditValue() {
  TdxBarEditLikeControlDrawParams& p = EditParams();
  // An empty up button means there are no buttons to draw, and the value is then painted by the
  // base alone.
  if (p.Parts[3].right > p.Parts[3].left) {
    TRect area;
    UnionRect(&area, &p.Parts[3], &p.Parts[4]);
    TRect m = Painter()->SpinButtonsMargins(PaintType());
    area = TRect{area.left - m.left, area.top - m.top, area.right + m.right, area.bottom + m.bottom};
    // The clip is confined to the buttons and their margins and must be undone before the
    // inherited drawing, which would otherwise be cut off outside this area.
    Integer saved = SaveDC(p.DC);
    IntersectClipRect(p.DC, area.left, area.top, area.right, area.bottom);
    Painter()->PaintSpinButtonsBackground(p, area);
    // The painter knows the spin buttons as 1 (up) and 2 (down): the pressed or hot one.
    Integer hot = p.HotPartIndex;
    // A held button wins over the one under the mouse. HotPartIndex is only borrowed for the two
    // painter calls and put back afterwards, since the inherited drawing reads the same
    // parameters.
    Integer shown = FActivePart >= 3 ? FActivePart : HotPartIndex();
    p.HotPartIndex = shown == 3 ? 1 : shown == 4 ? 2 : -1;
    Painter()->PaintSpinButton(p, p.Parts[3], 1);
    Painter()->PaintSpinButton(p, p.Parts[4], 2);
    p.HotPartIndex = hot;
    RestoreDC(p.DC, saved);
  }
  TdxBarEditControl::DrawEditValue();
}

// Part 3 or 4 marks a button as pressed and -1 none. A read-only item turns each request into -1,
// so callers must look at FActivePart afterwards, as StartPress does, rather than trust the part
// they passed.
void TdxBarSpinEditControl::SetActiveButton(Integer Part) {
  TdxBarSpinEdit* e = SpinEdit();
  if (e && e->ReadOnly()) Part = -1;
  if (Part == FActivePart) return;
  FActivePart = Part;
  RepaintControl();
}

void TdxBarSpinEditControl::StopAutoRepeat() {
  HWND w = EditWindowHandle();
  // Releasing the capture sends WM_CAPTURECHANGED to the edit window, which leads back into this
  // method while FTimerId is still set. The inner call finds the capture gone and finishes the
  // work, and the remaining steps here then change nothing.
  if (w && GetCapture() == w) ReleaseCapture();
  SetActiveButton(-1);
  if (FTimerId && w) KillTimer(w, FTimerId);
  FTimerId = 0;
}

void TdxBarSpinEditControl::StartPress(Integer Part) {
  // One press can arrive both through MouseDown and through the edit window's WM_LBUTTONDOWN. The
  // second call stops here, so a click steps once.
  if (FActivePart >= 3) return;
  SetActiveButton(Part);
  if (FActivePart != 3 && FActivePart != 4) return;
  HWND w = EditWindowHandle();
  if (w) SetCapture(w);
  // ButtonClick runs the user's handler, which may destroy this control. The guard is checked
  // before any member is touched again, and no timer is started for a control that is gone.
  TObjectLinkGuard self(this);
  if (TdxBarSpinEdit* e = SpinEdit()) e->ButtonClick(FActivePart == 3 ? sbUp : sbDown);
  if (!self.Alive() || !w) return;
  // Timer 1 is the pause before repeating. With a double-click time of 500 ms it fires after 400
  // ms, and EditWindowProc then replaces it with timer 2, which steps every 100 ms.
  FTimerId = SetTimer(w, 1, GetDoubleClickTime() - 100, nullptr);
}

void TdxBarSpinEditControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TObjectLinkGuard self(this);
  TdxBarEditControl::MouseDown(Button, Shift, X, Y);
  if (!self.Alive() || Button != mbLeft || !Editing()) return;
  // A press on a button of a control that edits already: the edit window takes the mouse.
  Integer part = HotPartAt(TPoint{X, Y});
  if (part == 3 || part == 4) StartPress(part);
}

void TdxBarSpinEditControl::EditWindowProc(TMessage& Message) {
  TObjectLinkGuard self(this);
  TdxBarSpinEdit* e = SpinEdit();
  HWND w = EditWindowHandle();
  switch (Message.Msg) {
    case WM_TIMER:
      // A timer message can still be queued after KillTimer. Testing FTimerId keeps such a late
      // one from restarting the repeat after StopAutoRepeat.
      if (Message.WParam == 1 && FTimerId) {
        KillTimer(w, 1);
        FTimerId = SetTimer(w, 2, 100, nullptr);
        return;
      }
      if (Message.WParam == 2 && FTimerId) {
        // With the mouse off the buttons FActivePart is -1, so the timer keeps running but does
        // not step. The return follows directly because the handler may have destroyed this
        // control.
        if (FActivePart >= 3 && e) e->ButtonClick(FActivePart == 3 ? sbUp : sbDown);
        return;
      }
      break;
    case WM_MOUSEWHEEL:
      // The high word is the signed wheel movement, hence the cast to short: 120 steps up, -120
      // steps down. The message is not passed on, even for a read-only item.
      if (e && !e->ReadOnly()) e->ButtonClick(static_cast<short>(HIWORD(Message.WParam)) < 1 ? sbDown : sbUp);
      return;
    default: break;
  }
  // The edit window handles the message first, so that a press has done its usual work before
  // StartPress takes the capture. The inherited call may also free the control, which is why the
  // guard is checked after it.
  TdxBarEditControl::EditWindowProc(Message);
  if (!self.Alive()) return;
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: {
      // The part under the press, in the bar window's terms.
      TCustomdxBarControl* bar = Parent();
      if (!bar || !bar->HandleAllocated() || !w) break;
      POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      MapWindowPoints(w, bar->Handle(), &p, 1);
      StartPress(HotPartAt(TPoint{p.x, p.y}));
      break;
    }
    case WM_MOUSEMOVE:
      if (FTimerId && Parent() && Parent()->HandleAllocated() && w) {
        POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        MapWindowPoints(w, Parent()->Handle(), &p, 1);
        Integer hot = HotPartAt(TPoint{p.x, p.y});
        // While the button is held, the pressed look follows the mouse. Leaving the buttons pauses
        // the repeat, coming back resumes it, and sliding from up to down reverses the direction.
        SetActiveButton(hot == 3 || hot == 4 ? hot : -1);
      }
      break;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (FTimerId) StopAutoRepeat();
      break;
    default: break;
  }
}

void TdxBarSpinEditControl::EditFocusLost(HWND NewFocus) {
  TdxBarEditControl::EditFocusLost(NewFocus);
  if (FActivePart < 3) StopAutoRepeat();
}

// ---------------------------------------------------------------------------------------------
// Progress

VC_IMPLEMENT_CLASS(TdxBarProgressItem) {
  c.Property("BorderStyle", &TdxBarStatic::BorderStyle, &TdxBarStatic::SetBorderStyle).Default(sbsLowered);
  c.Property("Color", &TdxBarProgressItem::Color, &TdxBarProgressItem::SetColor).Default(clDefault).TypeName("TColor");
  c.Property("Max", &TdxBarProgressItem::Max, &TdxBarProgressItem::SetMax).Default(100);
  c.Property("Min", &TdxBarProgressItem::Min, &TdxBarProgressItem::SetMin).Default(0);
  c.Property("Position", &TdxBarProgressItem::Position, &TdxBarProgressItem::SetPosition).Default(0);
  c.Property("Smooth", &TdxBarProgressItem::Smooth, &TdxBarProgressItem::SetSmooth).Default(false);
  c.Property("Step", &TdxBarProgressItem::Step, &TdxBarProgressItem::SetStep).Default(10);
}

TdxBarProgressItem::TdxBarProgressItem(TComponent* AOwner) : TdxBarStatic(AOwner) { SetBorderStyle(sbsLowered); }

void TdxBarProgressItem::SetPosition(Integer Value) {
  // While loading, FMin may exceed FMax, and std::clamp requires its bounds in order. Raising the
  // upper bound to at least FMin meets that requirement.
  Value = std::clamp(Value, FMin, std::max(FMin, FMax));
  if (FPosition == Value) return;
  FPosition = Value;
  RepaintProgress();
}

// A maximum below the minimum takes the minimum down with it: 50 to 100 with a new maximum of 20
// becomes 20 to 20. SetMin pushes the maximum up in the same way.
void TdxBarProgressItem::SetMax(Integer Value) {
  if (FMax != Value) SetRange(std::min(Value, FMin), Value);
}

void TdxBarProgressItem::SetMin(Integer Value) {
  if (FMin != Value) SetRange(Value, std::max(FMax, Value));
}

void TdxBarProgressItem::SetRange(Integer AMin, Integer AMax) {
  if (FMin == AMin && FMax == AMax) return;
  FMin = AMin;
  FMax = AMax;
  // An inverted range is tolerated during loading, when the limits arrive one at a time. At other
  // times the minimum gives way to the maximum.
  if (!IsLoading() && FMin > FMax) FMin = FMax;
  // A position outside the new range goes through SetPosition, which clamps it and repaints.
  // Otherwise the position stays, but its share of the range has changed, so the bar is repainted
  // here.
  if (FPosition < FMin || FPosition > FMax)
    SetPosition(FPosition);
  else
    RepaintProgress();
}

void TdxBarProgressItem::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  RepaintProgress();
}

void TdxBarProgressItem::SetSmooth(bool Value) {
  if (FSmooth == Value) return;
  FSmooth = Value;
  RepaintProgress();
}

void TdxBarProgressItem::RepaintProgress() {
  if (IsLoading()) return;
  for (Integer i = 0; i < LinkCount(); ++i)
    if (auto* c = dynamic_cast<TdxBarProgressControl*>(Links(i)->Control())) c->InvalidateProgress();
}

TdxBarProgressItem* TdxBarProgressControl::Progress() const { return dynamic_cast<TdxBarProgressItem*>(Item()); }

std::unique_ptr<TdxBarItemControlDrawParams> TdxBarProgressControl::CreateDrawParams() const {
  return std::make_unique<TdxBarProgressControlDrawParams>();
}

TdxBarItemViewLevels TdxBarProgressControl::GetPossibleViewLevels() const {
  return TdxBarStaticControl::GetPossibleViewLevels() << ivlControlOnly;
}

// Length of the bar along the item. Without a set width it is 150, except for client alignment.
// Otherwise it is what remains after the static part and a gap of 2 with a caption or 4 without:
// width 200, static part 60 and a caption leave 138. It never goes below 0.
Integer TdxBarProgressControl::ProgressLength() {
  TdxBarProgressItem* item = Progress();
  if (!item) return 0;
  if (item->StaticWidth() == 0 && EffectiveAlign() != iaClient) return 150;
  TRect r = Bounds();
  bool inMenu = Parent() && Parent()->BarControlKind() == 2;
  Integer available = IsRotated() ? r.bottom - r.top : r.right - r.left;
  if (!inMenu && EffectiveAlign() != iaClient) available = item->StaticWidth();
  // Brings ViewStructure up to date before the caption bit is read. The partial form is enough, as
  // only the full one copies the item's range and position.
  CalcDrawParams(false);
  bool caption = (DrawParams()->ViewStructure & 2) != 0;
  Integer w = available - StaticWidth(GlyphSize(ViewSize()).cx) - (caption ? 2 : 4);
  return std::max(w, 0);
}

Integer TdxBarProgressControl::ProgressThickness() {
  TRect r = Bounds();
  Integer extent = IsRotated() ? r.right - r.left : r.bottom - r.top;
  TdxBarProgressItem* item = Progress();
  TRect b = Painter()->StaticBorderWidths(item ? item->BorderStyle() : 0);
  Integer t = MulDiv(extent - b.top - b.bottom, 2, 3);
  // Thickness and extent must both be even or both odd for the bar to sit exactly in the middle.
  // With an extent of 22 and borders of 1 and 1, two thirds of 20 rounds to 13, which becomes 14
  // and leaves 4 on each side.
  if ((t & 1) != (extent & 1)) ++t;
  return std::max(t, 0);
}

// The bar is anchored at the far end, the right edge or the bottom when rotated, and extends back
// from there by its length. Border, RightIndent and a gap of 2 lie between it and that edge.
TRect TdxBarProgressControl::ProgressRect() {
  TRect r = Bounds();
  TdxBarProgressItem* item = Progress();
  TRect b = Painter()->StaticBorderWidths(item ? item->BorderStyle() : 0);
  Integer length = ProgressLength(), thickness = ProgressThickness();
  Integer indent = item ? item->RightIndent() : 0;
  if (!IsRotated()) {
    Integer right = r.right - (b.right + indent + 2);
    Integer top = r.top + (r.bottom - r.top - thickness) / 2;
    return TRect{right - length, top, right, top + thickness};
  }
  Integer bottom = r.bottom - (b.bottom + indent + 2);
  Integer left = r.left + (r.right - r.left - thickness) / 2;
  return TRect{left, bottom - length, left + thickness, bottom};
}

TColor TdxBarProgressControl::ProgressColor() const {
  TdxBarProgressItem* item = Progress();
  if (!item || item->Color() == clDefault) return Painter()->ProgressBarColor();
  return TColor(ColorToRGB(item->Color()));
}

// Invalidates only the bar's rectangle, without erasing the background, so a position change does
// not repaint the caption or make the bar flicker.
void TdxBarProgressControl::InvalidateProgress() {
  TCustomdxBarControl* bar = Parent();
  if (!bar || !bar->HandleAllocated()) return;
  TRect r = ProgressRect();
  InvalidateRect(bar->Handle(), &r, false);
}

void TdxBarProgressControl::CalcDrawParams(bool Full) {
  TdxBarStaticControl::CalcDrawParams(Full);
  if (!Full) return;
  auto& p = static_cast<TdxBarProgressControlDrawParams&>(*DrawParams());
  if (TdxBarProgressItem* item = Progress()) {
    p.Min = item->Min();
    p.Max = item->Max();
    p.Position = item->Position();
    p.Smooth = item->Smooth();
  }
}

void TdxBarProgressControl::DrawStaticContent(const TRect& R) {
  auto& p = static_cast<TdxBarProgressControlDrawParams&>(*DrawParams());
  TRect bar = ProgressRect();
  Integer saved = SaveDC(p.DC);
  // The bar's area is cut out of the clip while background and caption are drawn, so it is not
  // painted over first. RestoreDC has to come before PaintProgressBar, or the bar itself would be
  // clipped away.
  ExcludeClipRect(p.DC, bar.left, bar.top, bar.right, bar.bottom);
  Integer indent = Painter()->ProgressMenuIndent(p);
  TRect rest = R;
  // A menu indent gets its own background strip, and the static content then starts to the right
  // of it.
  if (indent != 0) {
    TRect strip{R.left, R.top, R.left + indent, R.bottom};
    Painter()->FillItemBackground(p, p.DC, true, Painter()->ItemBrush(p), strip);
    rest.left += indent;
  }
  TdxBarStaticControl::DrawStaticContent(rest);
  RestoreDC(p.DC, saved);
  if (!IsRectEmpty(&bar)) {
    p.BarColor = ProgressColor();
    Painter()->PaintProgressBar(p, bar);
  }
}

Integer TdxBarProgressControl::HeightAcross() {
  TdxBarProgressItem* item = Progress();
  if (item && item->Height() != 0) return item->Height();
  TRect b = Painter()->StaticBorderWidths(item ? item->BorderStyle() : 0);
  return std::max(StaticHeight(GlyphSize(ViewSize()).cy), Painter()->ProgressBarThickness() + b.top + b.bottom + 2);
}

Integer TdxBarProgressControl::WidthAlong() {
  TdxBarProgressItem* item = Progress();
  auto& p = static_cast<TdxBarProgressControlDrawParams&>(*DrawParams());
  Integer indent = Painter()->ProgressMenuIndent(p);
  if (item && item->StaticWidth() != 0) return item->StaticWidth() + indent;
  CalcDrawParams(false);
  bool caption = (DrawParams()->ViewStructure & 2) != 0;
  // The constants are the default bar length of 150 plus the gap of 2 or 4 that ProgressLength
  // subtracts. Changing either number means changing both methods.
  return StaticWidth(GlyphSize(ViewSize()).cx) + (caption ? 152 : 154) + indent;
}

// ---------------------------------------------------------------------------------------------
// Start and end of the further item kinds

void LoadExtItemGlyphs();
void FreeExtItemShared();

namespace {
Integer GDateFirstDayOfWeek = 0;
// Overwrites the stored day with the locale's, so a value set through SetDateFirstDayOfWeek before
// InitializeDxBarExtItems is lost.
void RecordDateFirstDayOfWeek() { GDateFirstDayOfWeek = LocaleFirstDayOfWeek(); }
}  // namespace

Integer DateFirstDayOfWeek() { return GDateFirstDayOfWeek; }
void SetDateFirstDayOfWeek(Integer Value) { GDateFirstDayOfWeek = Value; }

const TdxBarItemControlClassRec TdxBarColorComboControlClass{"TdxBarColorComboControl",
                                                             &CreateBarItemControl<TdxBarColorComboControl>};
const TdxBarItemControlClassRec TdxBarDateComboControlClass{"TdxBarDateComboControl",
                                                            &CreateBarItemControl<TdxBarDateComboControl>};
const TdxBarItemControlClassRec TdxBarTreeViewComboControlClass{"TdxBarTreeViewComboControl",
                                                                &CreateBarItemControl<TdxBarTreeViewComboControl>};
const TdxBarItemControlClassRec TdxBarInPlaceSubItemControlClass{
    "TdxBarInPlaceSubItemControl", &CreateBarItemControl<TdxBarInPlaceSubItemControl>};
const TdxBarItemControlClassRec TdxBarImageComboControlClass{"TdxBarImageComboControl",
                                                             &CreateBarItemControl<TdxBarImageComboControl>};
const TdxBarItemControlClassRec TdxBarToolbarsListItemControlClass{
    "TdxBarToolbarsListItemControl", &CreateBarItemControl<TdxBarToolbarsListItemControl>};
const TdxBarItemControlClassRec TdxBarControlContainerControlClass{
    "TdxBarControlContainerControl", &CreateBarItemControl<TdxBarControlContainerControl>};
const TdxBarItemControlClassRec TdxBarSpinEditControlClass{"TdxBarSpinEditControl",
                                                           &CreateBarItemControl<TdxBarSpinEditControl>};
const TdxBarItemControlClassRec TdxBarProgressControlClass{"TdxBarProgressControl",
                                                           &CreateBarItemControl<TdxBarProgressControl>};

namespace {
struct TExtKind {
  TClass Item;
  TdxBarItemControlClass Control;
};
// Pairs each item class with the control class that shows it. Registration and unregistration both
// walk this list, so a new kind needs just one row here. The font name combo and the MRU list have
// no control of their own and use the general combo and container controls.
std::vector<TExtKind> ExtKinds() {
  return {{TdxBarStatic::StaticClass(), &TdxBarStaticControlClass},
          {TdxBarLargeButton::StaticClass(), &TdxBarLargeButtonControlClass},
          {TdxBarColorCombo::StaticClass(), &TdxBarColorComboControlClass},
          {TdxBarFontNameCombo::StaticClass(), &TdxBarComboControlClass},
          {TdxBarDateCombo::StaticClass(), &TdxBarDateComboControlClass},
          {TdxBarTreeViewCombo::StaticClass(), &TdxBarTreeViewComboControlClass},
          {TdxBarImageCombo::StaticClass(), &TdxBarImageComboControlClass},
          {TdxBarToolbarsListItem::StaticClass(), &TdxBarToolbarsListItemControlClass},
          {TdxBarSpinEdit::StaticClass(), &TdxBarSpinEditControlClass},
          {TdxBarControlContainerItem::StaticClass(), &TdxBarControlContainerControlClass},
          {TdxBarProgressItem::StaticClass(), &TdxBarProgressControlClass},
          {TdxBarMRUListItem::StaticClass(), &TdxBarContainerItemControlClass},
          {TdxBarInPlaceSubItem::StaticClass(), &TdxBarInPlaceSubItemControlClass}};
}
}  // namespace

void InitializeDxBarExtItems() {
  LoadExtItemGlyphs();
  RecordDateFirstDayOfWeek();
  for (const TExtKind& k : ExtKinds()) {
    RegisterBarItemClass(k.Item, k.Control, true);
    // Besides being tied to its control, the class is registered by name, which lets streaming
    // create the item when a form is loaded.
    RegisterClass(k.Item);
  }
}

void FinalizeDxBarExtItems() {
  // The kinds are unregistered before the shared resources are freed, the reverse of the order in
  // InitializeDxBarExtItems.
  for (const TExtKind& k : ExtKinds()) UnregisterBarItemClass(k.Item);
  FreeExtItemShared();
}
