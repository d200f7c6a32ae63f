// The scroller, close button and tab menu button at the end of the tab strip, and the tab
// control's side of them: creating, placing and answering them.
#include "RzTabs.h"

#include "Menus.h"
#include "RzGrafx.h"

#include <utility>

namespace {

// The face of every strip button and of each scroller half: a gradient from the unselected tab
// colour down to the tab shadow (turned over while pressed) in a frame, or a plain framed box.
void PaintFaceBox(TCanvas* C, const TRect& R, TRzCustomTabControl* Tabs, TColor Frame, bool Pressed) {
  TColor top = clWindow, bottom = clBtnFace;
  bool gradients = true;
  if (Tabs) {
    top = Tabs->TabColors()->Unselected();
    bottom = Tabs->TabColors()->Shadow();
    gradients = Tabs->UseGradients();
  }
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetColor(Frame);
  if (gradients) {
    // Only the gradient shows the press on the face. The plain branch below fills with the same
    // colour either way, and the pressed look is then left to the arrow or cross drawn on top.
    if (Pressed) std::swap(top, bottom);
    // One pixel is left free on each side for the frame line.
    TRect inner = R;
    InflateRect(&inner, -1, -1);
    PaintGradientArea(C, inner, gdHorizontalEnd, top, bottom, 1);
    // With a clear brush Rectangle draws just the frame; a solid one would paint over the
    // gradient. The brush goes back to solid afterwards for the drawing that follows on the same
    // canvas.
    C->Brush()->SetStyle(bsClear);
    C->Rectangle(R);
    C->Brush()->SetStyle(bsSolid);
  } else {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(top);
    C->Rectangle(R);
  }
}

// Paints through an off-screen bitmap of the control's size and copies it in one blit.
template <class Draw>
void PaintBuffered(TCustomControl* Control, TCanvas* Target, Draw&& DrawOn) {
  Integer w = Control->Width(), h = Control->Height();
  // A control without area has nothing to show, and a bitmap of that size would be of no use.
  if (w <= 0 || h <= 0) return;
  TBitmap buffer;
  buffer.SetSize(w, h);
  // The buffer and its canvas end with this function, so the callback must not keep the canvas.
  DrawOn(buffer.Canvas());
  BitBlt(Target->Handle(), 0, 0, w, h, buffer.Canvas()->Handle(), 0, 0, SRCCOPY);
}

// The right and bottom edges lie outside: a client width of 20 accepts X from 0 to 19.
bool InClient(TControl* C, Integer X, Integer Y) { return X >= 0 && Y >= 0 && X < C->ClientWidth() && Y < C->ClientHeight(); }

// A face button is pushed in while the pressed mouse is over it; these keep that state.
void TrackMove(TControl* C, bool Pressed, bool& Inside, Integer X, Integer Y) {
  if (!Pressed) return;
  bool inside = InClient(C, X, Y);
  // Repaints when the pointer crosses the edge, not on every move.
  if (inside == Inside) return;
  Inside = inside;
  C->Invalidate();
}

// Ends a press; true when it was released over the button, which then acts.
bool EndPress(bool& Pressed, bool& Inside) {
  Pressed = false;
  // Read before the reset below, which would otherwise make every release look like a miss.
  bool clicked = Inside;
  Inside = false;
  return clicked;
}

// The themed spin, close and arrow parts need an opened theme class, which this platform never
// gives, so ThemesEnabled never holds and every button draws the classic face below.

}  // namespace

// ---------------------------------------------------------------------------------------------
// Scroller

VC_IMPLEMENT_CLASS(TRzTabScroller) {
  using T = TRzTabScroller;
  // As usual in the VCL, a default tells the streaming which value it can leave out and does not
  // set the field. The field's initial value has to agree with it, or an omitted property comes
  // back different.
  c.Property("FrameColor", &T::FrameColor, &T::SetFrameColor).Default(clBtnShadow).TypeName("TColor");
  c.Property("Orientation", &T::Orientation, &T::SetOrientation).Default(orHorizontal);
  c.Property("OnUpRightClick", &T::OnUpRightClick, &T::SetOnUpRightClick);
  c.Property("OnDownLeftClick", &T::OnDownLeftClick, &T::SetOnDownLeftClick);
}

// The tab control is taken from the owner by type. With any other owner the pointer is null, and
// Paint then draws both arrows disabled.
TRzTabScroller::TRzTabScroller(TComponent* AOwner)
    : TCustomControl(AOwner), FTabControl(dynamic_cast<TRzCustomTabControl*>(AOwner)) {}

void TRzTabScroller::SetFrameColor(TColor Value) {
  if (Value == FFrameColor) return;
  FFrameColor = Value;
  Invalidate();
}

// Repaints but does not resize; PlaceScroller sets the bounds to suit the new orientation.
void TRzTabScroller::SetOrientation(TOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  Invalidate();
}

void TRzTabScroller::DownLeftClicked() {
  if (FOnDownLeftClick.Assigned()) FOnDownLeftClick(this);
}

void TRzTabScroller::UpRightClicked() {
  if (FOnUpRightClick.Assigned()) FOnUpRightClick(this);
}

// Half 0 is left or bottom, half 1 is right or top. The halves overlap so that their frames share
// a line: at width 33, s is 17, half 0 covers columns 0 to 16 and half 1 covers 16 to 32. An even
// width would give an overlap of two.
TRect TRzTabScroller::HalfRect(Integer Half) {
  Integer w = Width(), h = Height();
  if (FOrientation == orHorizontal) {
    Integer s = w / 2 + 1;
    return Half == 0 ? TRect{0, 0, s, h} : TRect{w - s, 0, w, h};
  }
  Integer s = h / 2 + 1;
  return Half == 0 ? TRect{0, h - s, w, h} : TRect{0, 0, w, s};
}

// Unlike the painted halves, the hit areas do not overlap: at width 33 column 16 belongs to half
// 1. A point outside the control is in neither half, so dragging off counts as leaving.
bool TRzTabScroller::InHalf(Integer Half, Integer X, Integer Y) {
  if (!InClient(this, X, Y)) return false;
  if (FOrientation == orHorizontal) return (X >= Width() / 2) == (Half == 1);
  return (Y <= Height() / 2) == (Half == 1);
}

// Shared by MouseUp and the repeat timer. The half is the one chosen in MouseDown and does not
// follow the pointer.
void TRzTabScroller::HalfClicked() {
  if (FPressedHalf == 1) UpRightClicked();
  else DownLeftClicked();
}

void TRzTabScroller::Paint() {
  PaintBuffered(this, Canvas(), [this](TCanvas* C) {
    bool upRightForward = FTabControl && FTabControl->UpRightScrollsForward();
    // Half 1 is painted last, so the shared line shows its frame. That agrees with InHalf, which
    // gives the line to half 1.
    for (Integer half = 0; half < 2; ++half) {
      TRect r = HalfRect(half);
      // Exactly one half scrolls forward. If up/right does, half 1 gives true and half 0 false; if
      // it does not, the two swap.
      bool forward = (half == 1) == upRightForward;
      bool enabled = FTabControl && FTabControl->CanScrollTabs(forward);
      bool pressed = FPressedHalf == half && FInsideHalf;
      PaintFaceBox(C, r, FTabControl, FFrameColor, pressed);
      // down or left for the first half, up or right for the second
      Integer direction = FOrientation == orVertical ? (half == 0 ? 1 : 0) : (half == 0 ? 2 : 3);
      PaintDirectionArrow(C, r, false, enabled, pressed, direction);
    }
  });
}

void TRzTabScroller::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // Splits at the same place as InHalf, so the first MouseMove after the press does not see the
  // pointer in the other half.
  FPressedHalf = (FOrientation == orVertical ? Y <= Height() / 2 : X >= Width() / 2) ? 1 : 0;
  FPressed = true;
  FInsideHalf = true;
  Invalidate();
  // With the capture, moves and the release still arrive once the pointer has left the control.
  // The repeat timer also checks it, so losing the capture stops the scrolling.
  SetMouseCapture(true);
  // Made on the first press and used again for later ones; the scroller owns it.
  if (!FRepeatTimer) {
    FRepeatTimer = new TTimer(this);
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->SetOnTimer(TNotifyEvent(this, &TRzTabScroller::RepeatTimerExpired));
  }
  // Switching off and on restarts the countdown. The interval has to be set again because an
  // earlier press may have left it at the shorter repeat time.
  FRepeatTimer->SetEnabled(false);
  FRepeatTimer->SetInterval(FInitialDelay);
  FRepeatTimer->SetEnabled(true);
}

void TRzTabScroller::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!FPressed) return;
  // Sliding onto the other half counts as leaving, and does not press that half instead.
  bool inside = InHalf(FPressedHalf, X, Y);
  if (inside == FInsideHalf) return;
  FInsideHalf = inside;
  Invalidate();
}

void TRzTabScroller::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // Stopped before the click below, so that no repeat can come in while its handler runs.
  if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
  SetMouseCapture(false);
  FPressed = false;
  // Released outside: no click, and MouseMove has already repainted the half as raised. Released
  // inside, the half clicks once here, also after a long press that has been repeating.
  if (!FInsideHalf) return;
  FInsideHalf = false;
  HalfClicked();
  Invalidate();
}

void TRzTabScroller::RepeatTimerExpired(TObject*) {
  // The first tick comes after the initial delay; from here on the repeat interval applies.
  FRepeatTimer->SetInterval(FRepeatInterval);
  // The timer keeps running while the pointer is outside, so scrolling resumes on return without a
  // new initial delay.
  if (!FInsideHalf || !MouseCapture()) return;
  try {
    HalfClicked();
  } catch (...) {
    // Without this, a handler that throws would be called again on the next tick and raise its
    // error over and over.
    FRepeatTimer->SetEnabled(false);
    throw;
  }
}

// ---------------------------------------------------------------------------------------------
// Close button

VC_IMPLEMENT_CLASS(TRzTabCloseButton) {
  using T = TRzTabCloseButton;
  c.Property("FrameColor", &T::FrameColor, &T::SetFrameColor).Default(clBtnShadow).TypeName("TColor");
  c.Property("OnClose", &T::OnClose, &T::SetOnClose);
}

TRzTabCloseButton::TRzTabCloseButton(TComponent* AOwner)
    : TCustomControl(AOwner), FTabControl(dynamic_cast<TRzCustomTabControl*>(AOwner)) {}

void TRzTabCloseButton::SetFrameColor(TColor Value) {
  if (Value == FFrameColor) return;
  FFrameColor = Value;
  Invalidate();
}

void TRzTabCloseButton::CloseClicked() {
  if (FOnClose.Assigned()) FOnClose(this);
}

void TRzTabCloseButton::Paint() {
  PaintBuffered(this, Canvas(), [this](TCanvas* C) {
    TRect r = ClientRect();
    // FInside serves as the pressed look, since it is true just while a press is on and the
    // pointer is over the button.
    PaintFaceBox(C, r, FTabControl, FFrameColor, FInside);
    PaintCloseCross(C, r, false, true, FInside);
  });
}

void TRzTabCloseButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  FPressed = true;
  FInside = true;
  Invalidate();
  SetMouseCapture(true);
}

void TRzTabCloseButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  TrackMove(this, FPressed, FInside, X, Y);
}

void TRzTabCloseButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // The capture is given up before the click acts, so a dialog opened by the handler can get the
  // mouse.
  SetMouseCapture(false);
  // Both flags are clear from here on, whatever the handler does. A release outside needs no
  // repaint, as TrackMove did that when the pointer left.
  if (!EndPress(FPressed, FInside)) return;
  CloseClicked();
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Menu button

VC_IMPLEMENT_CLASS(TRzTabMenuButton) {
  using T = TRzTabMenuButton;
  c.Property("FrameColor", &T::FrameColor, &T::SetFrameColor).Default(clBtnShadow).TypeName("TColor");
}

// One popup menu, owned by the button, serves every opening; ShowTabMenu empties and refills it.
TRzTabMenuButton::TRzTabMenuButton(TComponent* AOwner)
    : TCustomControl(AOwner), FTabControl(dynamic_cast<TRzCustomTabControl*>(AOwner)), FTabMenu(new TPopupMenu(this)) {}

void TRzTabMenuButton::SetFrameColor(TColor Value) {
  if (Value == FFrameColor) return;
  FFrameColor = Value;
  Invalidate();
}

void TRzTabMenuButton::Paint() {
  PaintBuffered(this, Canvas(), [this](TCanvas* C) {
    TRect r = ClientRect();
    PaintFaceBox(C, r, FTabControl, FFrameColor, FInside);
    // the arrow points across the strip, toward the card
    Integer direction = 1;
    if (FTabControl) switch (FTabControl->TabOrientation()) {
        case toTop: direction = 1; break;
        case toLeft: direction = 3; break;
        case toBottom: direction = 0; break;
        case toRight: direction = 2; break;
      }
    PaintDirectionArrow(C, r, false, true, FInside, direction);
  });
}

void TRzTabMenuButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  FPressed = true;
  FInside = true;
  Invalidate();
  SetMouseCapture(true);
}

void TRzTabMenuButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  TrackMove(this, FPressed, FInside, X, Y);
}

void TRzTabMenuButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  SetMouseCapture(false);
  if (!EndPress(FPressed, FInside)) return;
  // The press has already ended, so a repaint while the menu is open shows the button raised.
  ShowTabMenu();
  Invalidate();
}

void TRzTabMenuButton::ShowTabMenu() {
  if (!FTabControl) return;
  TMenuItem* root = FTabMenu->Items();
  // Deleting an item takes it out of its parent, so the loop runs from the end to keep the
  // remaining indexes valid. It clears the entries of the last opening, which would otherwise pile
  // up.
  for (Integer i = root->Count() - 1; i >= 0; --i) delete root->Items(i);
  FTabMenu->SetImages(FTabControl->Images());
  TRzTabDataList* tabs = FTabControl->Tabs();
  for (Integer i = 0; i < tabs->Count(); ++i) {
    TRzTabData* t = tabs->Items(i);
    if (!t->Visible) continue;
    auto* item = new TMenuItem(FTabControl->Owner());
    item->SetCaption(t->Caption);
    item->SetEnabled(t->Enabled);
    item->SetChecked(i == FTabControl->TabIndex());
    // A DisabledIndex of -1 means no separate picture. A disabled tab with ImageIndex 2 shows
    // picture 5 if DisabledIndex is 5, and picture 2 if it is -1.
    item->SetImageIndex(!t->Enabled && t->DisabledIndex != -1 ? t->DisabledIndex : t->ImageIndex);
    // The tag holds the index in the full tab list, not the position in the menu. With tab 1 of
    // three hidden, the two items carry 0 and 2.
    item->SetTag(i);
    item->SetOnClick(TNotifyEvent(this, &TRzTabMenuButton::TabMenuItemClick));
    root->Add(item);
  }
  // The menu opens beside the button, toward the card, and away from the strip's far end.
  bool standard = FTabControl->TabSequence() == tsStandard;
  TPoint at{0, 0};
  TPopupAlignment align = paLeft;
  switch (FTabControl->TabOrientation()) {
    case toTop:
      // In standard sequence the menu hangs from the button's lower right corner and extends left;
      // otherwise it hangs from the lower left corner and extends right.
      at = TPoint{standard ? Width() : 0, Height()};
      align = standard ? paRight : paLeft;
      break;
    case toLeft: at = TPoint{Width(), 0}; break;
    case toBottom:
      at = TPoint{standard ? Width() : 0, 0};
      align = standard ? paRight : paLeft;
      break;
    // The point stays at 0, 0, so the menu's right edge meets the button's left edge.
    case toRight: align = paRight; break;
  }
  // The point was worked out in the button's own coordinates, while Popup takes screen
  // coordinates.
  at = ClientToScreen(at);
  FTabMenu->SetAlignment(align);
  FTabMenu->Popup(at.x, at.y);
}

void TRzTabMenuButton::TabMenuItemClick(TObject* Sender) {
  // The tag is right as long as the tab list has not changed since the menu was filled, which is
  // why the menu is rebuilt at each opening.
  if (auto* item = dynamic_cast<TMenuItem*>(Sender); item && FTabControl) FTabControl->SetTabIndex(item->Tag());
}

// ---------------------------------------------------------------------------------------------
// The tab control's side

Integer TRzCustomTabControl::CloseButtonSize() const {
  return FShowCloseButton && FTabs->Count() > 0 ? ButtonSize() : 0;
}

Integer TRzCustomTabControl::MenuButtonSize() const {
  return FShowMenuButton && FTabs->Count() > 0 ? ButtonSize() : 0;
}

Integer TRzCustomTabControl::ButtonsLength() const {
  // Each button shown counts with a gap of 2 pixels. With a button size of 17 and both shown the
  // result is 38; without tabs the sizes are 0 and the gaps alone make 4.
  return (FShowCloseButton ? CloseButtonSize() + 2 : 0) + (FShowMenuButton ? MenuButtonSize() + 2 : 0);
}

bool TRzCustomTabControl::UpRightScrollsForward() const {
  // Tabs on the right run the opposite way from the other three sides. In standard sequence the up
  // half scrolls forward with tabs on the left and back with tabs on the right.
  return FTabOrientation == toRight ? FTabSequence == tsReverse : FTabSequence == tsStandard;
}

bool TRzCustomTabControl::CanScrollTabs(bool Forward) {
  if (!Forward) return FFirstShownTab != 0;
  Integer last = LastVisibleTab();
  // A negative index counts as scrollable and is never passed on to IsTabFullyShown.
  return last < 0 || !IsTabFullyShown(last);
}

void TRzCustomTabControl::CreateScroller() {
  auto* s = new TRzTabScroller(this);
  // Lets the form designer hide the control too when Visible is false; by default it would still
  // show it.
  s->SetControlStyle(s->ControlStyle() << csNoDesignVisible);
  s->SetFrameColor(ShiftColorLightness(FFlatColor, FFlatColorAdjustment));
  s->SetOnDownLeftClick(TNotifyEvent(this, &TRzCustomTabControl::ScrollerDownLeftClick));
  s->SetOnUpRightClick(TNotifyEvent(this, &TRzCustomTabControl::ScrollerUpRightClick));
  // Stored before SetParent, so that code running during the parenting finds the scroller and
  // PlaceScroller does not create a second one.
  FScroller = s;
  s->SetParent(this);
}

void TRzCustomTabControl::CreateCloseButton() {
  auto* b = new TRzTabCloseButton(this);
  b->SetControlStyle(b->ControlStyle() << csNoDesignVisible);
  b->SetFrameColor(ShiftColorLightness(FFlatColor, FFlatColorAdjustment));
  b->SetOnClose(TNotifyEvent(this, &TRzCustomTabControl::CloseCurrentTab));
  FCloseButton = b;
  b->SetParent(this);
}

void TRzCustomTabControl::CreateMenuButton() {
  auto* b = new TRzTabMenuButton(this);
  b->SetControlStyle(b->ControlStyle() << csNoDesignVisible);
  b->SetFrameColor(ShiftColorLightness(FFlatColor, FFlatColorAdjustment));
  FMenuButton = b;
  b->SetParent(this);
}

// Gives the top left corner of a button of W by H on the strip. Offset moves it from the end of
// the strip toward the tabs, by the room that buttons already placed there take.
TPoint TRzCustomTabControl::StripButtonOrigin(Integer W, Integer H, Integer Offset) {
  TRect R = TabAreaRect();
  Integer M = FMargin, a = ButtonSize(), k = FShowShadow ? 0 : 2;
  if (FTabSequence == tsStandard) switch (FTabOrientation) {
      // With R.right 200, W 17, M 2 and no shadow, the left edge is 200 - 17 - 2 - 1 + 2 = 182. An
      // Offset of 19 moves it to 163.
      case toTop: return TPoint{R.right - W - M - 1 + k - Offset, R.bottom - H - 2};
      case toLeft: return TPoint{R.right - a - 2, R.top + M + Offset};
      case toBottom: return TPoint{R.right - W - M + 1 - Offset, R.top + 2};
      case toRight: return TPoint{R.left + 2, R.bottom - H - M + 1 - Offset};
    }
  // In any other sequence the buttons sit at the opposite end of the strip, so Offset counts the
  // other way.
  switch (FTabOrientation) {
    case toTop: return TPoint{R.left + M + Offset, R.bottom - H - 2};
    case toLeft: return TPoint{R.right - a - 2, R.bottom - H - M + 1 - Offset};
    case toBottom: return TPoint{R.left + M + Offset, R.top + 2};
    case toRight: return TPoint{R.left + 2, R.top + M + Offset};
  }
  return TPoint{0, 0};
}

void TRzCustomTabControl::PlaceCloseButton() {
  // While the form is loading, the properties that decide the position may not all be read yet.
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) return;
  if (!FCloseButton || !FShowCloseButton) return;
  Integer a = ButtonSize();
  TPoint p = StripButtonOrigin(a, a, 0);
  FCloseButton->SetBounds(p.x, p.y, a, a);
  FCloseButton->SetVisible(true);
}

void TRzCustomTabControl::PlaceMenuButton() {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) return;
  if (!FMenuButton || !FShowMenuButton) return;
  Integer a = ButtonSize();
  // The close button takes the outermost place with offset 0. The menu button follows after its
  // size plus the gap, or moves to the end itself when no close button is shown.
  TPoint p = StripButtonOrigin(a, a, FShowCloseButton ? CloseButtonSize() + 2 : 0);
  FMenuButton->SetBounds(p.x, p.y, a, a);
  FMenuButton->SetVisible(true);
}

void TRzCustomTabControl::PlaceScroller() {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) return;
  // The size is kept and the position goes past the top left corner: a scroller of 33 by 17 moves
  // to -34, -18.
  if (!FScrollNeeded) {
    // kept, but out of sight
    if (FScroller) FScroller->SetBounds(-FScroller->Width() - 1, -FScroller->Height() - 1, FScroller->Width(),
                                        FScroller->Height());
    return;
  }
  if (!FScroller) CreateScroller();
  // Two button lengths less one pixel, for the frame line that HalfRect lets both halves share.
  Integer a = ButtonSize(), w = Vertical() ? a : 2 * a - 1, h = Vertical() ? 2 * a - 1 : a;
  FScroller->SetOrientation(Vertical() ? orVertical : orHorizontal);
  // The scroller comes last, on the inner side of the close and menu buttons.
  TPoint p = StripButtonOrigin(w, h, ButtonsLength());
  FScroller->SetBounds(p.x, p.y, w, h);
  FScroller->SetVisible(true);
}

void TRzCustomTabControl::InvalidateCloseAndMenuButtons() {
  if (FCloseButton && FShowCloseButton) FCloseButton->Invalidate();
  if (FMenuButton && FShowMenuButton) FMenuButton->Invalidate();
}

void TRzCustomTabControl::InvalidateButtons() {
  InvalidateCloseAndMenuButtons();
  if (FScroller) FScroller->Invalidate();
}

void TRzCustomTabControl::SetShowCloseButton(bool Value) {
  if (Value == FShowCloseButton) return;
  FShowCloseButton = Value;
  if (!FCloseButton) CreateCloseButton();
  FCloseButton->SetVisible(Value);
  // The room taken by the strip buttons changes with the flag, so the tabs have to be laid out
  // again.
  InvalidateLayout();
  Redraw();
}

void TRzCustomTabControl::SetShowMenuButton(bool Value) {
  if (Value == FShowMenuButton) return;
  FShowMenuButton = Value;
  // Created when first needed; later changes just show or hide the same button.
  if (!FMenuButton) CreateMenuButton();
  FMenuButton->SetVisible(Value);
  InvalidateLayout();
  Redraw();
}

void TRzCustomTabControl::SetFlatColor(TColor Value) {
  if (Value == FFlatColor) return;
  FFlatColor = Value;
  // Each strip button keeps its own copy of the frame colour, so those that exist must be told.
  // One created later works out the same colour in its Create method.
  TColor frame = ShiftColorLightness(FFlatColor, FFlatColorAdjustment);
  if (FScroller) FScroller->SetFrameColor(frame);
  if (FCloseButton) FCloseButton->SetFrameColor(frame);
  if (FMenuButton) FMenuButton->SetFrameColor(frame);
  Redraw();
}

void TRzCustomTabControl::SetFlatColorAdjustment(Integer Value) {
  if (Value == FFlatColorAdjustment) return;
  FFlatColorAdjustment = Value;
  // The frame colour depends on both the flat colour and the adjustment, so a change of either has
  // to reach the buttons.
  TColor frame = ShiftColorLightness(FFlatColor, FFlatColorAdjustment);
  if (FScroller) FScroller->SetFrameColor(frame);
  if (FCloseButton) FCloseButton->SetFrameColor(frame);
  if (FMenuButton) FMenuButton->SetFrameColor(frame);
  Redraw();
}

void TRzCustomTabControl::CloseCurrentTab(TObject*) {
  // QueryClose is asked only if there is a current tab, and the tab stays if it answers false.
  if (FTabIndex != -1 && QueryClose()) RemoveCurrentTab();
}

// The two halves scroll in opposite directions. With tabs on the right in standard sequence
// UpRightScrollsForward is false, so the down half scrolls forward.
void TRzCustomTabControl::ScrollerDownLeftClick(TObject*) { ScrollTabs(!UpRightScrollsForward()); }

void TRzCustomTabControl::ScrollerUpRightClick(TObject*) { ScrollTabs(UpRightScrollsForward()); }
