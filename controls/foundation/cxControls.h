// The control library's windowed base and what every control calls: window and point mapping, key
// and mouse state, work areas, a drag detector, mouse-leave tracking, popup menus, the popup, hint and
// message windows and the library's timer.
#pragma once

#include "Controls.h"
#include "Forms.h"
#include "Menus.h"
#include "cxClasses.h"
#include "cxGraphics.h"

#include <functional>
#include <memory>
#include <vector>

class TcxTimer;

// ---------------------------------------------------------------------------------------------
// Interfaces

// Told when the mouse has left what it tracks.
class IcxMouseTrackingCaller : public virtual IInterface {
public:
  virtual void MouseLeave() = 0;
};

// A caller that decides itself whether the mouse is still inside (point in the control's client
// coordinates).
class IcxMouseTrackingArea : public virtual IcxMouseTrackingCaller {
public:
  virtual bool ContainsPoint(const TPoint& P) = 0;
};

// A popup menu of another kind than the class library's.
class IcxPopupMenuProvider : public virtual IInterface {
public:
  virtual bool IsShortCut(TMessage& KeyMessage) = 0;
  virtual void Popup(Integer X, Integer Y) = 0;
};

// An object that owned the mouse of a control and lost it.
class IcxMouseCaptureClient : public virtual IInterface {
public:
  virtual void CaptureReleased() = 0;
};

// ---------------------------------------------------------------------------------------------
// Routines

bool CanGetWindowHandle(TWinControl* AControl);
// 0: the button came up inside the drag threshold; 1: the mouse left it; 2: Esc or the loop ended.
Integer DetectDrag(HWND Wnd);
// MK_* flags of the asynchronous key state.
WPARAM AsyncMouseKeyFlags();
UINT GetDoubleClickDelay();
void GetWorkAreaAtPoint(const TPoint& P, TRect& R);
// The primary work area for monitor 0.
void MonitorWorkArea(HMONITOR Monitor, TRect& R);
// (-1, -1) when the position cannot be read.
TPoint GetCursorPosition();
bool HasChildStyle(HWND Wnd);
bool IsSameOrChildWindow(HWND Parent, HWND Wnd);
bool IsCtrlKeyDown();
// Whether Owner is met walking up from Wnd (Wnd itself does not count).
bool IsAncestorWindow(HWND Owner, HWND Wnd);
bool IsWithinDragThreshold(const TPoint& DownPoint, Integer X, Integer Y);
// Digits, "+" and "-"; kind 1 adds the decimal separator, kind 2 that and the exponent letters.
bool IsNumberChar(char C, Integer AKind);
bool IsPrintableChar(char C);
void MapPointBetweenWindows(HWND From, HWND To, TPoint& P);
void MapRectBetweenWindows(HWND From, HWND To, TRect& R);
// "&x" gives "x", "&&" gives "&", a trailing "&" gives "_".
String RemoveAccelPrefixes(const String& S);
void NotifyRootDesigner(TComponent* AComponent);
WPARAM ShiftStateToMKFlags(TShiftState Shift);
Word NormalizeKeyCode(Word Key);
bool IsComponentLoading(TComponent* AComponent);
Integer EstimatePopupMenuHeight(TPopupMenu* AMenu);
bool PopupMenuHandlesShortCut(TComponent* AMenu, TMessage& KeyMessage);
bool ShowControlPopupMenu(TControl* AControl, TComponent* AMenu, Integer X, Integer Y);

// Mouse-leave tracking: every 10 ms the mouse is checked against the bounds (client coordinates of
// the control when one is given, else screen coordinates); once it is out, the control hears
// CM_MOUSELEAVE when the mouse left its client area too, then the caller's MouseLeave runs.
void TrackMouseLeave(TWinControl* AControl, const TRect& ABounds, IcxMouseTrackingCaller* ACaller);
void UntrackMouseLeave(IcxMouseTrackingCaller* ACaller);
bool IsMouseLeaveTracked(IcxMouseTrackingCaller* ACaller);

// The two messages forms and the skin controller exchange: a form answering 1 to the first refuses
// a skin; a form sends itself the second to have its skin chosen again.
UINT SkinRefusalQueryMessage();
UINT SkinReselectMessage();

// The platform drag object last seen over a control of the library (its image hides while the
// control paints).
extern TDragObject* CurrentPlatformDragObject;
// True on systems that shape a hint window before animating it.
bool IsShapeBeforeAnimationPlatform();

// Tells a form's designer of changes, unless suppressed or already telling. There is no designer in
// this program, but the counter and the running bit work.
class TcxDesignController : public TObject {
public:
  virtual void NotifyDesignerModified(TWinControl* AForm);
  void BeginSuppressModified() { ++FSuppressCount; }
  void EndSuppressModified() {
    if (FSuppressCount > 0) --FSuppressCount;
  }
  bool Notifying() const { return (FState & 1) != 0; }
  Integer SuppressCount() const { return FSuppressCount; }

protected:
  // Where a designer would be told; nothing at run time.
  virtual void DesignerModified(TWinControl* AForm) { (void)AForm; }

private:
  Integer FSuppressCount = 0;
  Byte FState = 0;
};

// ---------------------------------------------------------------------------------------------
// Message windows and the timer

// A hidden window whose messages go to an overridable procedure.
class TcxMessageWindow : public TObject {
public:
  TcxMessageWindow();
  ~TcxMessageWindow() override;
  HWND Handle() const { return FHandle; }

protected:
  virtual void DispatchWindowMessage(TMessage& Message);

private:
  void MainWndProc(TMessage& Message);
  HWND FHandle = nullptr;
};

// The window that runs every TcxTimer.
class TcxTimerWindow : public TcxMessageWindow {
protected:
  void DispatchWindowMessage(TMessage& Message) override;
};

// The window that owns the editors' drop-down windows; null once the unit is shutting down.
TcxMessageWindow* GetSharedMessageWindow();

// A timer component; all timers run through one hidden window, each under its own identifier.
class TcxTimer : public TComponent {
  VC_DECLARE_CLASS(TcxTimer, TComponent)
public:
  explicit TcxTimer(TComponent* AOwner);
  ~TcxTimer() override;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  Cardinal Interval() const { return FInterval; }
  // 0 is ignored.
  void SetInterval(Cardinal Value);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(const TNotifyEvent& Value);
  bool TimerOn() const { return FTimerOn; }

protected:
  virtual void TimeOut();

private:
  friend class TcxTimerWindow;
  bool CanStartSystemTimer() const { return FEnabled && !FTimerOn && FOnTimer.Assigned(); }
  void StartSystemTimer();
  void StopSystemTimer();
  void RestartSystemTimer();
  void MarkTimerOn(bool Value);
  UINT_PTR TimerID() const { return reinterpret_cast<UINT_PTR>(this); }

  bool FEnabled = true;
  Cardinal FInterval = 1000;
  bool FTimerOn = false;
  TNotifyEvent FOnTimer;
};

// ---------------------------------------------------------------------------------------------
// Popup windows

enum TcxPopupAlignHorz : Byte { pahLeft, pahCenter, pahRight };
enum TcxPopupAlignVert : Byte { pavTop, pavCenter, pavBottom };
enum TcxPopupDirection : Byte { pdHorizontal, pdVertical };
enum TcxPopupFrameStyle : Byte { pfsNone, pfsFlat, pfsRaised, pfsDoubleRaised };

// A borderless stay-on-top form that opens next to an anchor rectangle of another control.
class TcxPopupWindow : public TForm {
  VC_DECLARE_CLASS(TcxPopupWindow, TForm)
public:
  explicit TcxPopupWindow(TComponent* AOwner);
  ~TcxPopupWindow() override;

  // Sides: 0 left, 1 top, 2 right, 3 bottom.
  virtual void ComputePopupPosition(TPoint& P);
  virtual void FitToChildControls();
  virtual Integer SideInset(Integer ASide);
  virtual void InnerClientRect(TRect& R);
  virtual Integer FrameWidthOfStyle(Integer ASide);
  virtual void OwnerBoundsOnScreen(TPoint& ATopLeft, TPoint& ABottomRight);
  virtual void TakeOwnerFont();
  virtual void PaintPopupFrame();
  virtual void ClosePopup();
  virtual void OpenPopup();
  // Moves the children back out of the current frame, then keeps the new style.
  void ChangeFrameStyle(TcxPopupFrameStyle AStyle);

  bool AutoSizeToChildren() const { return FAutoSizeToChildren; }
  void SetAutoSizeToChildren(bool Value) { FAutoSizeToChildren = Value; }
  TcxPopupAlignHorz HorizontalAlignment() const { return FHorizontalAlignment; }
  void SetHorizontalAlignment(TcxPopupAlignHorz Value) { FHorizontalAlignment = Value; }
  TcxPopupAlignVert VerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(TcxPopupAlignVert Value) { FVerticalAlignment = Value; }
  Integer BorderSpacing() const { return FBorderSpacing; }
  void SetBorderSpacing(Integer Value) { FBorderSpacing = Value; }
  TcxPopupFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TcxPopupFrameStyle Value) { FFrameStyle = Value; }
  TcxPopupDirection PopupDirection() const { return FPopupDirection; }
  void SetPopupDirection(TcxPopupDirection Value) { FPopupDirection = Value; }
  TColor FrameLineColor() const { return FFrameLineColor; }
  void SetFrameLineColor(TColor Value) { FFrameLineColor = Value; }
  const TRect& AnchorBounds() const { return FAnchorBounds; }
  void SetAnchorBounds(const TRect& Value) { FAnchorBounds = Value; }
  TControl* AnchorParent() const { return FAnchorParent; }
  void SetAnchorParent(TControl* Value) { FAnchorParent = Value; }
  HWND PreviousActiveWindow() const { return FPreviousActiveWindow; }
  // The library's canvas over the form's canvas.
  TcxCanvas* Canvas() const { return FCanvas.get(); }

protected:
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  virtual void DoVisibilityChanged() {}

private:
  bool FAutoSizeToChildren = true;
  TcxPopupAlignHorz FHorizontalAlignment = pahLeft;
  TcxPopupAlignVert FVerticalAlignment = pavBottom;
  Integer FBorderSpacing = 0;
  TcxPopupFrameStyle FFrameStyle = pfsNone;
  TcxPopupDirection FPopupDirection = pdVertical;
  TColor FFrameLineColor = clWindowText;
  TRect FAnchorBounds{0, 0, 0, 0};
  TControl* FAnchorParent = nullptr;
  HWND FPreviousActiveWindow = nullptr;
  std::unique_ptr<TcxCanvas> FCanvas;
};

// A semi-transparent picture that follows a drag; the mouse passes through it.
class TcxCustomDragImage : public TcxPopupWindow {
  VC_DECLARE_CLASS(TcxCustomDragImage, TcxPopupWindow)
public:
  explicit TcxCustomDragImage(TComponent* AOwner);
  void ShowWithoutActivation();
  TCustomForm* PopupParent() const { return FPopupParent; }
  void SetPopupParent(TCustomForm* Value) { FPopupParent = Value; }
  const TPoint& PositionOffset() const { return FPositionOffset; }
  void SetPositionOffset(const TPoint& Value) { FPositionOffset = Value; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;

private:
  TCustomForm* FPopupParent = nullptr;
  TPoint FPositionOffset{0, 0};
};

// ---------------------------------------------------------------------------------------------
// Hint window

enum TcxHintAnimationStyle : Byte {
  cxhaSlideFromLeft, cxhaSlideFromRight, cxhaSlideDownward, cxhaSlideUpward, cxhaSlideFromCenter, cxhaHide,
  cxhaActivate, cxhaFadeIn, cxhaAuto, cxhaNone
};

// The system's window animation when it is available (null: not available); tests record through it.
extern std::function<BOOL(HWND, DWORD, DWORD)> cxAnimateWindow;

class TcxBaseHintWindow : public THintWindow {
  VC_DECLARE_CLASS(TcxBaseHintWindow, THintWindow)
public:
  explicit TcxBaseHintWindow(TComponent* AOwner);
  void ActivateHint(TRect Rect, const String& AHint) override;
  void ShowHintAt(const TRect& R, const String& AText) { ActivateHint(R, AText); }
  // Kept inside the work area of the monitor at the top-left corner.
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

  TcxHintAnimationStyle AnimationStyle() const { return FAnimationStyle; }
  void SetAnimationStyle(TcxHintAnimationStyle Value) { FAnimationStyle = Value; }
  Integer AnimationDelay() const { return FAnimationDelay; }
  void SetAnimationDelay(Integer Value) { FAnimationDelay = Value; }
  Byte BorderKind() const { return FBorderKind; }
  void SetBorderKind(Byte Value) { FBorderKind = Value; }
  bool NeedEraseBackground() const { return FNeedEraseBackground; }
  void SetNeedEraseBackground(bool Value) { FNeedEraseBackground = Value; }
  bool StandardHint() const { return FStandardHint; }
  void SetStandardHint(bool Value) { FStandardHint = Value; }
  // The style the next showing animates with, after the system's tooltip settings.
  TcxHintAnimationStyle EffectiveAnimationStyle() const;

  virtual void ResetWindowRegion();
  virtual void ApplyWindowShape() {}
  virtual void ShowNoActivate();

protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;

private:
  void Animate();
  TcxHintAnimationStyle FAnimationStyle = cxhaAuto;
  Integer FAnimationDelay = 100;
  Byte FBorderKind = 0;
  bool FNeedEraseBackground = false;
  bool FStandardHint = false;
};

// Unit start-up and shutdown: cursors, the two messages; shutdown frees what is left.
void InitializecxControls();
void FinalizecxControls();
