// Scrolling for the inspector and its drop-down list: bar objects that keep position and range and
// tell their control how far to move its pixels, either backed by the window's own scroll bars or
// drawn by the control itself; a control that moves its client pixels when a bar moves; the
// inspector's base with a middle-button roll mode; and a framed control with its own drawn bar.
#pragma once

#include "Controls.h"
#include "ExtCtrls.h"
#include "NxSharedCommon.h"

// The bars point back at their control while the controls hold bars, so this name has to exist
// before either is defined. TRollShadow is used here only through a pointer, for which the forward
// declaration is enough.
class TNxCustomScrollControl;
class TRollShadow;

// The values equal the Windows bar numbers SB_HORZ (0) and SB_VERT (1), so keep them if the kinds
// are reordered.
enum TNxScrollKind { skHorizontal = 0, skVertical = 1 };
using TNxScrollEvent = Event<void(TObject* Sender, Integer Position)>;

class TNxCustomScrollBar : public TPersistent {
  VC_DECLARE_CLASS(TNxCustomScrollBar, TPersistent)
public:
  TNxCustomScrollBar(TNxCustomScrollControl* AOwner, TCanvas* ACanvas);
  void Assign(TPersistent* Source) override;

  bool AutoHide() const { return FAutoHide; }
  void SetAutoHide(bool Value) { FAutoHide = Value; }
  bool ManualScroll() const { return FManualScroll; }
  void SetManualScroll(bool Value) { FManualScroll = Value; }
  int BarFlag() const { return FBarFlag; }
  bool Enabled() const { return FEnabled; }
  // Stores the flag and nothing more: this call neither repaints nor calls Update, so a bar on
  // screen does not change through it alone.
  void SetEnabled(bool Value) { FEnabled = Value; }
  TNxScrollKind Kind() const { return FKind; }
  void SetKind(TNxScrollKind Value);
  Integer LargeChange() const { return FLargeChange; }
  void SetLargeChange(Integer Value) { FLargeChange = Value; }
  Integer SmallChange() const { return FSmallChange; }
  void SetSmallChange(Integer Value) { FSmallChange = Value; }
  Integer Max() const { return FMax; }
  void SetMax(Integer Value);
  // No public setter goes with this getter, unlike Max, PageSize and Position; the lower end
  // starts at 0.
  Integer Min() const { return FMin; }
  Integer PageSize() const { return FPageSize; }
  void SetPageSize(Integer Value);
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value);
  Integer OldPosition() const { return FOldPosition; }
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  // Empty here, so the base class only keeps the numbers; both descendants override it.
  virtual void Update() {}
  // Calls nest by count, so each BeginUpdate needs its own EndUpdate, also when an exception
  // leaves the block. EndUpdate only lowers the count and does not call Update itself.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() { --FUpdateCount; }
  TNxCustomScrollControl* Owner() const { return FOwner; }

  // Nothing is limited here, the sum goes to SetPosition as it is: at position 40, a Delta of -50
  // asks for -10.
  void MoveBy(Integer Delta) { SetPosition(FPosition + Delta); }
  // Send the owner's window a scroll message, as its own bars would.
  void LineDown();
  void LineUp();
  // Paging is virtual because the drawn bar replaces the message with a direct move; the line
  // steps above are not virtual and work the same way for both kinds of bar.
  virtual void PageDown();
  virtual void PageUp();

protected:
  void SendScroll(WPARAM Code);
  TCanvas* FCanvas;
  // A plain pointer that owns nothing: the control must outlive its bar, which holds when the
  // control keeps the bar in a unique_ptr member, as the controls below do.
  TNxCustomScrollControl* FOwner;
  bool FAutoHide = true;
  bool FManualScroll = false;
  // Starts at -1, which is neither SB_HORZ nor SB_VERT, so it names no window bar until it is set.
  int FBarFlag = -1;
  bool FEnabled = true;
  TNxScrollKind FKind = skHorizontal;
  Integer FLargeChange = 1, FMax = 100, FMin = 0, FOldPosition = 0, FPageSize = 0, FPosition = 0;
  Integer FSmallChange = 1;
  int FLastGesture = 0;
  Integer FUpdateCount = 0;
  bool FVisible = false;
  bool FUpdateSuppressed = false;
  bool FInUpdate = false;
};

// A bar backed by the window's own scroll bar.
class TNxScrollBar : public TNxCustomScrollBar {
  VC_DECLARE_CLASS(TNxScrollBar, TNxCustomScrollBar)
public:
  using TNxCustomScrollBar::TNxCustomScrollBar;
  void SetVisible(bool Value) override;
  void Update() override;

private:
  bool FSetDisabling = false;  // the window's bar was last set to be disabled rather than hidden
};

// A vertical bar drawn by its control.
class TNxVertScrollBar : public TNxCustomScrollBar {
  VC_DECLARE_CLASS(TNxVertScrollBar, TNxCustomScrollBar)
public:
  TNxVertScrollBar(TNxCustomScrollControl* AOwner, TCanvas* ACanvas);
  // These are bits of one state value, so a part can be both: 3 is hot and pressed. Dragging tests
  // the pressed bit alone and is true for 2 and 3 but false for 1.
  enum { stHot = 1, stPressed = 2 };
  int BackButtonState() const { return FBackButtonState; }
  int ForwardButtonState() const { return FForwardButtonState; }
  int ThumbState() const { return FThumbState; }
  void SetBackButtonState(int Value);
  void SetForwardButtonState(int Value);
  void SetThumbState(int Value);
  Integer Left() const { return FLeft; }
  Integer Top() const { return FTop; }
  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }

  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  virtual void Paint();
  virtual void PaintTrack(const TRect& R);
  virtual void PaintButton(const TRect& R, int Which);
  virtual void PaintThumb();
  virtual Integer ButtonSize() const;
  virtual TRect BoundsRect() const;
  // Measured from the bar's own corner, whereas the part rectangles below are in client
  // coordinates; shift one of them before comparing or combining the two.
  virtual TRect LocalRect() const { return TRect{0, 0, FWidth, FHeight}; }
  // Height comes before width, the reverse of the usual VCL order. All four are Integers, so
  // swapped arguments compile without a word.
  virtual void SetBounds(Integer ALeft, Integer ATop, Integer AHeight, Integer AWidth);
  void Update() override;
  // Moves the position directly instead of sending the owner a message: at position 20 with a
  // large change of 10, PageDown asks SetPosition for 30 and PageUp for 10.
  void PageDown() override { MoveBy(FLargeChange); }
  void PageUp() override { MoveBy(-FLargeChange); }

  // Parts in the owner's client coordinates.
  TRect BackButtonRect() const;
  TRect ForwardButtonRect() const;
  TRect ThumbRect() const;
  // What is left between the two buttons: a height of 200 with buttons of 17 gives 166. It turns
  // negative when the buttons do not fit, as a height of 20 gives -14, so check it before dividing
  // by it.
  Integer TrackLength() const { return FHeight - 2 * ButtonSize(); }
  // The position the thumb stands for when dragged to client y.
  Integer PositionAt(Integer Y) const;
  void ClearHot();
  bool Dragging() const { return FThumbState & stPressed; }

private:
  void InvalidatePart(const TRect& R);
  int FBackButtonState = 0, FForwardButtonState = 0, FThumbState = 0;
  Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
};

class TNxCustomScrollControl : public TCustomControl {
  VC_DECLARE_CLASS(TNxCustomScrollControl, TCustomControl)
public:
  explicit TNxCustomScrollControl(TComponent* AOwner);
  TRect HorzClipRect() const { return FHorzClipRect; }
  // Kept as given: the rectangle is not checked against the client area and nothing is repainted.
  void SetHorzClipRect(const TRect& R) { FHorzClipRect = R; }
  TRect VertClipRect() const { return FVertClipRect; }
  void SetVertClipRect(const TRect& R) { FVertClipRect = R; }
  // Makes the canvas reachable from outside the class. The qualified name is needed, since a bare
  // Canvas() would call this method again without end.
  TCanvas* Canvas() const { return TCustomControl::Canvas(); }

  // By default a bar's move is worth no pixels in either direction; a descendant whose picture is
  // to move overrides the delta for that direction.
  virtual Integer HorzScrollDelta(Integer, Integer) { return 0; }
  virtual Integer VertScrollDelta(Integer, Integer) { return 0; }
  virtual void AfterScroll(TNxScrollKind) {}
  virtual void BeforeScroll(TNxScrollKind) {}
  virtual void ScrollContent(TNxCustomScrollBar* Bar, Integer DX, Integer DY);

protected:
  TRect FHorzClipRect{0, 0, 0, 0};
  TRect FVertClipRect{0, 0, 0, 0};
};

class TNxScrollControl : public TNxCustomScrollControl {
  VC_DECLARE_CLASS(TNxScrollControl, TNxCustomScrollControl)
public:
  explicit TNxScrollControl(TComponent* AOwner);
  ~TNxScrollControl() override;
  // The control keeps ownership through unique_ptr. Callers of this and VertScrollBar must not
  // delete the bar or hold the pointer after the control is gone.
  TNxScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
  TNxScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
  bool RollEnabled() const { return FRollEnabled; }
  // Only the flag changes; a roll already under way keeps its FRolling state and its timer through
  // this call.
  void SetRollEnabled(bool Value) { FRollEnabled = Value; }
  bool Rolling() const { return FRolling; }
  TPoint RollOrigin() const { return FRollOrigin; }
  TTimer* RollTimer() const { return FRollTimer; }
  TRollShadow* RollShadow() const { return FRollShadow; }
  // The values start at 1 so that 0, with which FRollDirection begins, can stand for no direction.
  enum { rdUp = 1, rdDown = 2 };
  int RollDirection() const { return FRollDirection; }
  const TNxScrollEvent& OnHorizontalScroll() const { return FOnHorizontalScroll; }
  void SetOnHorizontalScroll(const TNxScrollEvent& Value) { FOnHorizontalScroll = Value; }
  const TNxScrollEvent& OnVerticalScroll() const { return FOnVerticalScroll; }
  void SetOnVerticalScroll(const TNxScrollEvent& Value) { FOnVerticalScroll = Value; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  virtual void DoScroll(TNxScrollBar* Bar, WORD Code);
  void StopRolling();

private:
  void RollTick(TObject* Sender);
  std::unique_ptr<TNxScrollBar> FHorzScrollBar;
  TPoint FRollOrigin{0, 0};
  // Begins as null, so code that reads RollShadow has to allow for there being none.
  TRollShadow* FRollShadow = nullptr;
  TTimer* FRollTimer = nullptr;
  bool FRollEnabled = true;
  std::unique_ptr<TNxScrollBar> FVertScrollBar;
  bool FRolling = false;
  int FRollDirection = 0;
  TNxScrollEvent FOnHorizontalScroll, FOnVerticalScroll;
};

// A framed control with a drawn vertical bar and its auto-repeat (the drop-down list's base).
class TNxControl : public TNxCustomScrollControl {
  VC_DECLARE_CLASS(TNxControl, TNxCustomScrollControl)
public:
  explicit TNxControl(TComponent* AOwner);
  ~TNxControl() override;
  TNxVertScrollBar* VertBar() const { return FVertBar.get(); }
  // raNone is 0 and the value FRepeatAction starts with, so a new control has nothing to repeat.
  enum { raNone, raLineUp, raLineDown, raPageUp, raPageDown };
  int RepeatAction() const { return FRepeatAction; }
  TTimer* RepeatDelayTimer() const { return FRepeatDelayTimer; }
  TTimer* RepeatTimer() const { return FRepeatTimer; }
  Integer InnerWidth() const;
  // The 4 is two pixels of frame at the top and two at the bottom, and must change together with
  // the offsets of 2 in InnerRect. A client height of 100 gives 96; one below 4 gives a negative
  // result.
  Integer InnerHeight() const { return ClientHeight() - 4; }
  // With a client height of 100 this runs from 2 to 98, leaving rows 0, 1, 98 and 99 to the frame.
  // In a client area too small for the frame the bottom lies above the top, so the rectangle is
  // not always valid.
  TRect InnerRect() const { return TRect{2, 2, 2 + InnerWidth(), 2 + InnerHeight()}; }
  TRect BarRect() const;

protected:
  void Paint() override;
  virtual void PaintFrame();
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
  void DelayElapsed(TObject* Sender);
  void RepeatElapsed(TObject* Sender);
  void DoAction();
  TTimer* FRepeatDelayTimer = nullptr;
  TTimer* FRepeatTimer = nullptr;
  std::unique_ptr<TNxVertScrollBar> FVertBar;
  int FRepeatAction = raNone;
};

// The program's cursors of the roll mode.
constexpr Integer crRoll = 4003, crRollUp = 4004, crRollDown = 4005;
