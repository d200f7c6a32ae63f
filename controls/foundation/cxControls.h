// The control library's windowed base and what every control calls: window and point mapping, key
// and mouse state, work areas, a drag detector, mouse-leave tracking, popup menus, the popup, hint and
// message windows and the library's timer.
#pragma once

#include "Controls.h"
#include "Forms.h"
#include "Menus.h"
#include "cxClasses.h"
#include "cxGraphics.h"
#include "cxLookAndFeels.h"
#include "cxScrollBar.h"

#include <functional>
#include <memory>
#include <vector>

class TcxTimer;
class TcxControlChildComponent;

// ---------------------------------------------------------------------------------------------
// Interfaces

// The system's pointing hand, registered under this number at start-up.
constexpr TCursor crcxHandPoint = -2099;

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
// The work area of the monitor holding most of a popup's owner (a screen rectangle; an empty one
// stands for its corner): where the popup opens and turns round.
void GetWorkAreaOfOwner(const TRect& Owner, TRect& R);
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
// Without a control the bounds are on the screen; AWindow, when given, must be the window under
// the pointer for it to count as inside.
void TrackMouseLeave(TWinControl* AControl, const TRect& ABounds, IcxMouseTrackingCaller* ACaller,
                     HWND AWindow = nullptr);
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

// A hatched frame (or a hatched rectangle with the fill flag) shown while something is sized.
class TcxSizeFrame : public TcxCustomDragImage {
  VC_DECLARE_CLASS(TcxSizeFrame, TcxCustomDragImage)
public:
  TcxSizeFrame(TComponent* AOwner, Integer AFrameWidth);
  void MoveFrameTo(const TRect& R);
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  bool FillSelection() const { return FFillSelection; }
  void SetFillSelection(bool Value) { FFillSelection = Value; }
  Integer FrameWidth() const { return FFrameWidth; }
  TcxRegion* Region() const { return FRegion.get(); }

protected:
  void Paint() override;

private:
  void ResetRegion(Integer AWidth, Integer AHeight);
  bool FFillSelection = false;
  Integer FFrameWidth;
  std::unique_ptr<TcxRegion> FRegion;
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

// ---------------------------------------------------------------------------------------------
// The control base

class TcxControl;

// Answers the look and feel of a control that hosts one.
class IcxLookAndFeelHost : public virtual IInterface {
public:
  virtual TcxLookAndFeel* LookAndFeel() const = 0;
};

// Told when a control's font changes.
class IcxFontListener : public virtual IInterface {
public:
  virtual void Changed(TObject* Sender, TFont* AFont) = 0;
};

enum TcxControlBorderStyle : Byte { cxcbsNone, cxcbsDefault };
enum TcxDragAndDropState : Byte { ddsNone, ddsStarting, ddsInProcess };
enum TcxKey { kAll, kArrows, kChars, kTab };
using TcxKeys = Set<TcxKey>;

constexpr UINT CM_SYSTEMMETRICSCHANGED = 0x8065;

// The in-control drag and drop: started from a mouse down the control accepts, moved with the mouse,
// finished on the button's release (accepted) or by Esc and lost capture (not accepted).
class TcxDragAndDropObject : public TObject {
public:
  explicit TcxDragAndDropObject(TcxControl* AControl);
  virtual void DirtyChanged() {}
  virtual TCursor DragAndDropCursor(bool Accepted) { return Accepted ? crDrag : crNoDrop; }
  virtual bool StartsImmediately() { return false; }
  virtual void FinishOperation(bool Accepted) { (void)Accepted; }
  virtual void StartOperation() { DirtyChanged(); }
  virtual void DragTo(const TPoint& P, bool& Accepted);
  virtual void BeforeFinish(bool Accepted) {
    (void)Accepted;
    SetDirty(true);
  }

  void SetDirty(bool Value);
  void SetMousePoint(const TPoint& P) {
    FPrevMousePos = FCurMousePos;
    FCurMousePos = P;
  }
  void DoStart();
  void DoMove(const TPoint& P, bool& Accepted) {
    SetMousePoint(P);
    DragTo(P, Accepted);
  }
  void DoFinish(bool Accepted) {
    BeforeFinish(Accepted);
    FinishOperation(Accepted);
  }
  TcxControl* Control() const { return FControl; }
  TcxCanvas* Canvas() const { return FCanvas; }
  bool Dirty() const { return FDirty; }
  const TPoint& CurMousePos() const { return FCurMousePos; }
  const TPoint& PrevMousePos() const { return FPrevMousePos; }

private:
  TcxControl* FControl;
  TcxCanvas* FCanvas;
  TPoint FCurMousePos{-1, -1};
  TPoint FPrevMousePos{-1, -1};
  bool FDirty = false;
};

// The platform drag object of a control; frees itself when the drag ends.
class TcxDragControlObject : public TDragControlObject {
public:
  using TDragControlObject::TDragControlObject;
  TCursor GetDragCursor(bool Accepted, Integer X, Integer Y) override;
  void Finished(TObject* Target, Integer X, Integer Y, bool Accepted) override;
};

class TcxDragImageList : public TDragImageList {
public:
  using TDragImageList::TDragImageList;
};

// The wanted state of an own scroll bar; shown only when the control applies it.
struct TcxScrollBarData {
  Integer Min = 0, Max = 100, Position = 0, PageSize = 0;
  SmallInt SmallChange = 1, LargeChange = 1;
  bool Enabled = true, Visible = false, AllowShow = true, AllowHide = true;
};

class TcxControlScrollBar : public TcxScrollBar {
  VC_DECLARE_CLASS(TcxControlScrollBar, TcxScrollBar)
public:
  explicit TcxControlScrollBar(TComponent* AOwner);
  ~TcxControlScrollBar() override;
  TcxScrollBarData& Data() { return FData; }
  bool IsBarVisible() const { return Visible(); }
  void SetBarVisible(bool Value) { SetVisible(Value); }
  void ApplyData();
  virtual void FocusOwnerOnClick();

protected:
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;

private:
  TcxScrollBarData FData;
};

// The corner between the two own scroll bars.
class TcxSizeGrip : public TCustomControl {
  VC_DECLARE_CLASS(TcxSizeGrip, TCustomControl)
public:
  explicit TcxSizeGrip(TComponent* AOwner);
  ~TcxSizeGrip() override;
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }

protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;

private:
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  std::unique_ptr<TcxCanvas> FCanvas;
};

// Tells the registered controls when the system scroll-bar sizes change.
class TcxSettingsController : public TObject {
public:
  ~TcxSettingsController() override;
  void RegisterControl(TcxControl* AControl);
  void UnregisterControl(TcxControl* AControl);
  void BroadcastMetricsChange();
  HWND WindowHandle() const { return FWindow; }
  Integer ControlCount() const { return static_cast<Integer>(FControls.size()); }

private:
  void WndProc(TMessage& Message);
  std::vector<TcxControl*> FControls;
  HWND FWindow = nullptr;
};

// Null once the unit is shutting down.
TcxSettingsController* cxSettingsController();

class TcxControl : public TCustomControl, public IcxLookAndFeelHost {
  VC_DECLARE_CLASS(TcxControl, TCustomControl)
public:
  explicit TcxControl(TComponent* AOwner);
  ~TcxControl() override;
  // Asks the whole object the questions whose answers a descendant gives: drag images, own
  // scroll bars and whether Tab stops on it. A control made with plain new is asked when it
  // is first parented or gets its window.
  void AfterConstruction() override;
  // Runs AfterConstruction, whole, for a control a program made with plain new; nothing for one
  // whose AfterConstruction has run. A first parent calls it, so the control answers as one made
  // through its class. A size the program gave it before stays.
  void FinishConstruction();
  bool ConstructionFinished() const { return FConstructionFinished; }
  void BeforeDestruction() override;
  void SetParent(TWinControl* AParent) override;

  // IcxLookAndFeelHost
  TcxLookAndFeel* LookAndFeel() const override { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }

  // The library's canvas over the control's canvas.
  TcxCanvas* Canvas() const { return FCanvas.get(); }
  TcxCanvas* GetPaintCanvas();
  bool IsHScrollBarShown();
  bool IsVScrollBarShown();
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }
  void SetWantedKeys(TcxKeys Value) { FKeys = Value; }
  TcxKeys WantedKeys() const { return FKeys; }
  void InvalidateRectIfHandle(const TRect& R, bool EraseBackground);
  void RedrawWithChildren();
  void AssignPopupMenu(TComponent* Value);
  // Hides the class library's setter so a menu set either way is the one the control opens.
  void SetPopupMenu(TComponent* Value) { AssignPopupMenu(Value); }
  TComponent* PopupMenuComponent() const { return FPopupMenu; }
  void SetMouseCaptureObject(TObject* Value);
  TObject* MouseCaptureObject() const { return FMouseCaptureObject; }
  TcxDragAndDropObject* DragAndDropObject();
  void FinishDragAndDrop(bool Accepted);
  void ScrollContent(TcxDirection ADirection);
  void UpdateScrollBarData(TScrollBarKind AKind, Integer AMin, Integer AMax, Integer ASmallChange,
                           Integer APageSize, Integer APosition, bool AAllowShow, bool AAllowHide);
  bool TryPopupMenuShortCut(TMessage& KeyMessage);
  void PanContent();
  void CreateScrollBars();
  void DestroyScrollBars();
  void EnsureScrollBars();
  void ParentScrollBarControls();
  void AddFontListener(IcxFontListener* AListener);
  void RemoveFontListener(IcxFontListener* AListener);
  // Runs before any window exists.
  void HandleSystemMetricsChanged();

  TcxControlBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TcxControlBorderStyle Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool FocusOnClick() const { return FFocusOnClick; }
  void SetFocusOnClick(bool Value) { FFocusOnClick = Value; }
  // A control made with plain new has its bars from the start: the first to reach them makes them.
  TcxControlScrollBar* HScrollBar() const { return WithScrollBars()->FHScrollBar; }
  TcxControlScrollBar* VScrollBar() const { return WithScrollBars()->FVScrollBar; }
  TcxSizeGrip* SizeGrip() const { return WithScrollBars()->FSizeGrip; }
  Integer ScrollBarsLockCount() const { return FScrollBarsLockCount; }
  void LockScrollBars() { ++FScrollBarsLockCount; }
  // Runs the recalculation that came due while locked.
  void UnlockScrollBars();
  bool ScrollBarsUpdateNeeded() const { return FScrollBarsUpdateNeeded; }
  TcxDragAndDropState DragAndDropState() const { return FDragAndDropState; }
  void SetDragAndDropState(TcxDragAndDropState Value);
  // Makes drag-and-drop objects of another class than the base.
  void SetDragAndDropObjectClass(std::function<TcxDragAndDropObject*(TcxControl*)> Factory) {
    FDragAndDropObjectClass = std::move(Factory);
  }
  const TPoint& MouseDownPos() const { return FMouseDownPos; }
  bool MouseButtonPressed() const { return FMouseButtonPressed; }
  bool RightButtonReleased() const { return FRightButtonReleased; }
  bool IsPanning() const { return FPanning; }
  TCursor DefaultCursor() const { return FDefaultCursor; }
  const TRect& AreaRect() const { return FAreaRect; }
  void SetAreaRect(const TRect& Value) { FAreaRect = Value; }
  const TNotifyEvent& OnFocusChanged() const { return FOnFocusChanged; }
  void SetOnFocusChanged(const TNotifyEvent& Value) { FOnFocusChanged = Value; }

  // Virtual operations
  virtual bool PopupContextMenu(TComponent* AMenu, Integer X, Integer Y);
  virtual void NotifyDesignerModified();
  virtual void AfterParentBackgroundChange() {}
  virtual void CheckDragOnButtonDown(TMouseButton Button, Integer X, Integer Y);
  virtual bool AcceptsDesignClickAt(Integer X, Integer Y, WPARAM Keys) {
    (void)X, (void)Y, (void)Keys;
    return true;
  }
  virtual void BeforeMouseDownEvent(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    (void)Button, (void)Shift, (void)X, (void)Y;
  }
  virtual void BringScrollBarsToFront();
  virtual void FinishMouseOperation();
  virtual bool CanFocusOnClick();
  virtual bool FocusesOnMouseDownAt(Integer X, Integer Y) {
    (void)X, (void)Y;
    return CanFocusOnClick();
  }
  virtual bool FocusesOnScrollBarClick(TcxScrollBar* AScrollBar) {
    (void)AScrollBar;
    return CanFocusOnClick();
  }
  virtual Integer FrameWidth();
  virtual void ControlAreaRect(TRect& R);
  virtual void ContentAreaRect(TRect& R);
  virtual TCursor CursorAt(Integer X, Integer Y) {
    (void)X, (void)Y;
    return FDefaultCursor;
  }
  virtual bool InDesignMode() const { return ComponentState().Contains(csDesigning); }
  virtual bool HasFocus() { return Focused(); }
  virtual Byte WheelScrollKind() { return IsVScrollBarShown() ? 2 : 0; }
  virtual bool ErasesBackground() { return false; }
  virtual void ParentScrollBars();
  virtual bool IsOwnScrollBarControl(TControl* AControl);
  virtual TcxLookAndFeel* ControlLookAndFeel() const { return FLookAndFeel.get(); }
  virtual TcxCustomLookAndFeelPainterClass ControlPainter() const { return FLookAndFeel->ActivePainter(); }
  virtual void HandleLookAndFeelChange(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
    (void)Sender, (void)AChangedValues;
  }
  virtual bool ScrollsWithoutOwnBars(TcxDirection ADirection) {
    (void)ADirection;
    return false;
  }
  virtual void HScrollBarBounds(TRect& R);
  virtual void SizeGripBounds(TRect& R);
  virtual void VScrollBarBounds(TRect& R);
  virtual void ComputeScrollBarParams() {}
  virtual bool ScrollBarCanCollapse(TScrollBarKind AKind) {
    (void)AKind;
    return false;
  }
  virtual bool HasOwnScrollBars() { return true; }
  virtual bool KeepScrollBarsOnTop() { return true; }
  virtual void HandleScrollBarScroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) {
    (void)AKind, (void)ACode, (void)APosition;
  }
  virtual void PlaceScrollBars();
  virtual void RefreshScrollBars();
  virtual void RecalculateScrollBars();
  virtual TcxDragAndDropObject* NewDragAndDropObject();
  virtual void PaintDragImage(TcxCanvas* ACanvas, const TRect& R) { (void)ACanvas, (void)R; }
  virtual TcxDragImageList* NewDragImageList() { return new TcxDragImageList(nullptr); }
  virtual void DragImageSize(TPoint& P) { P = TPoint{0, 0}; }
  virtual bool CopyDragRequested() { return IsCtrlKeyDown(); }
  virtual bool HasDragImages() { return false; }
  virtual void FillDragImageList(TcxDragImageList* AImages);
  virtual bool CanFocusNow();
  virtual bool StartsDragAt(Integer X, Integer Y);

  // Hooks a descendant overrides like virtual operations
  virtual void DoColorChanged() {}
  virtual void DoVisibleChanged() {}
  virtual void AddChildComponent(TcxControlChildComponent* AChild);
  virtual void RemoveChildComponent(TcxControlChildComponent* AChild);
  virtual bool AcceptsClickWithoutFocus() { return false; }
  virtual void AfterBoundsChange() { RecalculateScrollBars(); }
  virtual bool CanBeginPlatformDrag() { return FDragAndDropState == ddsNone; }
  virtual void RememberDefaultCursor() { FDefaultCursor = Cursor(); }
  virtual void ResetMouseState();
  virtual void DoFocusChanged();
  virtual void DoFontChanged();
  virtual bool DesignHitAccepted(Integer X, Integer Y, TShiftState Shift) {
    (void)X, (void)Y, (void)Shift;
    return FDragAndDropState != ddsNone || FMouseButtonPressed;
  }
  // Stands for the class of the platform drag object; null makes none.
  virtual TDragControlObject* NewDragControlObject() { return new TcxDragControlObject(this); }
  virtual bool IsFocusable() { return true; }
  // Run for every mouse enter and leave notification, the control's own and its children's.
  virtual void DoMouseEnter(TControl* AControl) { (void)AControl; }
  virtual void DoMouseLeave(TControl* AControl) { (void)AControl; }
  virtual void DoTextChanged() {}
  virtual void DragAndDropTo(const TPoint& P, bool& Accepted);
  virtual void EndDragAndDrop(bool Accepted);
  virtual bool StartsDragAndDropAt(const TPoint& P) {
    (void)P;
    return false;
  }
  virtual bool AcceptsDragObject(TDragObject* ADragObject) {
    (void)ADragObject;
    return true;
  }
  virtual void BeginDragAndDrop();

  TcxDragImageList* DragImages() const { return FDragImages.get(); }
  TDragImageList* GetDragImages() override { return DragImagesForDrag(); }
  // The drag images for a platform drag: null unless the control has them and they hold an image.
  TcxDragImageList* DragImagesForDrag();

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void TakeClassAnswers();
  void DestroyWnd() override;
  void Resize() override;
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void DoStartDrag(TDragObject*& DragObject) override;
  void DoEndDrag(TObject* Target, Integer X, Integer Y) override;
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  TPoint MouseMessagePoint(const TMessage& Message) override;
  void ScrollBarScrolled(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos);

private:
  // Only the bars, not the rest of AfterConstruction: a descendant's constructor may reach them,
  // while the whole object is not there to be finished.
  TcxControl* WithScrollBars() const {
    if (!FScrollBarsDecided && !IsDestroying()) const_cast<TcxControl*>(this)->EnsureScrollBars();
    return const_cast<TcxControl*>(this);
  }
  void AfterSteps(TMessage& Message);
  void WMContextMenu(TMessage& Message);
  void CNKeyDown(TMessage& Message);
  void FitPass();
  TcxControlScrollBar* ScrollBarOf(TScrollBarKind AKind) const {
    return AKind == sbHorizontal ? FHScrollBar : FVScrollBar;
  }

  std::unique_ptr<TcxScreenCanvas> FScreenCanvas;
  TcxControlBorderStyle FBorderStyle = cxcbsNone;
  bool FCalculatingScrollBarsParams = false;
  std::unique_ptr<TcxCanvas> FCanvas;
  bool FCreatingWindow = false;
  TCursor FDefaultCursor = crDefault;
  TcxDragAndDropObject* FDragAndDropObject = nullptr;
  std::function<TcxDragAndDropObject*(TcxControl*)> FDragAndDropObjectClass;
  TCursor FDragAndDropPrevCursor = crDefault;
  TcxDragAndDropState FDragAndDropState = ddsNone;
  std::unique_ptr<TcxDragImageList> FDragImages;
  bool FFinishingDragAndDrop = false;
  bool FFocusOnClick = true;
  std::vector<IcxFontListener*> FFontListeners;
  TcxControlScrollBar* FHScrollBar = nullptr;
  bool FInitialHScrollBarVisible = false, FInitialVScrollBarVisible = false;
  bool FScrollBarsLoopDetected = false;
  Integer FScrollBarsNesting = 0;
  TcxKeys FKeys;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  bool FMouseButtonPressed = false;
  TObject* FMouseCaptureObject = nullptr;
  TPoint FMouseDownPos{0, 0};
  bool FRightButtonReleased = false;
  TComponent* FPopupMenu = nullptr;
  TScrollStyle FScrollBars = ssBoth;
  Integer FScrollBarsLockCount = 0;
  bool FScrollBarsUpdateNeeded = false;
  TcxSizeGrip* FSizeGrip = nullptr;
  bool FUpdatingScrollBars = false;
  TcxControlScrollBar* FVScrollBar = nullptr;
  bool FPanning = false;
  bool FLastParentBackground = true;
  bool FClassAnswersTaken = false;
  bool FConstructionFinished = false;
  // Set once the bars were made or freed on purpose; until then reaching them makes them.
  bool FScrollBarsDecided = false;
  TNotifyEvent FOnFocusChanged;
  TRect FAreaRect{0, 0, 0, 0};
};

// A component that belongs to a control of the library without being a window.
class TcxControlChildComponent : public TcxComponent {
  VC_DECLARE_CLASS(TcxControlChildComponent, TcxComponent)
public:
  explicit TcxControlChildComponent(TComponent* AOwner) : TcxComponent(AOwner) {}
  // With AssignOwner the control's owner owns the component.
  TcxControlChildComponent(TcxControl* AControl, bool AssignOwner);
  ~TcxControlChildComponent() override;
  // Runs the whole object's Initialize, then joins the control given to the constructor through
  // its AttachControl.
  void AfterConstruction() override;
  // Leaves the control while the whole object is alive.
  void BeforeDestruction() override;
  virtual bool IsDestroying() const { return ComponentState().Contains(csDestroying); }
  // Null once the control is gone.
  TcxControl* Control() const;
  bool HasParent() const override { return Control() != nullptr; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

protected:
  friend class TcxControl;
  // A component read from a layout under a control joins that control.
  void ReadState(TReader& Reader) override;
  virtual void Initialize() {}
  virtual void AttachControl(TcxControl* AControl) { SetControl(AControl); }

private:
  void SetControl(TcxControl* AControl);
  // The control may be freed first (a form frees its controls before the components it owns).
  TcxObjectLink* FControlLink = nullptr;
};

// Unit start-up and shutdown: cursors, the two messages; shutdown frees what is left.
void InitializecxControls();
void FinalizecxControls();
