/*
 * Supplies the runtime behind a family of windowed controls: timers that share one hidden window,
 * polling for the mouse leaving an area, popup, hint and drag windows, and a control base with its
 * own scroll bars, drag and drop and middle-button panning. A message enters TcxControl::WndProc,
 * goes through Dispatch and ends in AfterSteps, while RecalculateScrollBars settles which bars
 * show. File-level objects are created on first use and freed by FinalizecxControls, after which
 * their accessors return null. Handlers may free a control in the middle of a message, so many
 * steps hold an object link and test it before touching the control again.
 */
#include "cxControls.h"

#include "Gdi.h"
#include "DateUtils.h"
#include "Streaming.h"
#include "SysUtils.h"

#include <algorithm>

namespace {

// Raised at the start of shutdown and lowered at start-up. The accessors that create on demand
// test it, so a late caller gets null instead of a new object that would outlive the cleanup.
bool gFinalized = false;
UINT gSkinRefusalQueryMessage = 0;
UINT gSkinReselectMessage = 0;

// The layer reports NT 6.1, which shapes hint windows before animating them.
constexpr bool kShapeBeforeAnimation = true;

class TMouseTrackingTimer;
// Holds the running trackers, at most one per caller, and owns them: UntrackMouseLeave and
// FinalizecxControls delete them.
std::vector<TMouseTrackingTimer*>* gTrackingTimers = nullptr;

TcxTimerWindow* gTimerWindow = nullptr;
// Ids of the timers that have a system timer running. A WM_TIMER parameter is looked up here
// before it is used as a pointer.
std::vector<UINT_PTR>* gTimersOn = nullptr;
TcxMessageWindow* gSharedMessageWindow = nullptr;
TcxSettingsController* gSettingsController = nullptr;

TcxTimerWindow* TimerWindow() {
  // A window destroyed from outside would leave every timer silent: a new one takes its place.
  if (gTimerWindow && !IsWindow(gTimerWindow->Handle())) {
    delete gTimerWindow;
    gTimerWindow = nullptr;
  }
  // During shutdown the result stays null, and StartSystemTimer then leaves the timer off.
  if (!gTimerWindow && !gFinalized) gTimerWindow = new TcxTimerWindow;
  return gTimerWindow;
}

// The right and bottom edges lie outside: {0, 0, 10, 10} contains (9, 9) but not (10, 9), and an
// empty rectangle contains no point.
bool PointIn(const TRect& R, const TPoint& P) {
  return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}

// Characters of a UTF-8 text: every byte that does not continue a character.
size_t CharacterCount(const String& S) {
  // Continuation bytes have the bit pattern 10xxxxxx. The two bytes C3 A9 of one accented letter
  // give C0 and 80 under the mask, so only the first is counted.
  return static_cast<size_t>(std::count_if(S.begin(), S.end(), [](char C) {
    return (static_cast<unsigned char>(C) & 0xC0) != 0x80;
  }));
}

// Watches the mouse for one caller every 10 ms.
class TMouseTrackingTimer : public TcxTimer {
public:
  // The bounds must already be in screen coordinates, since MouseInside compares them with the raw
  // cursor position. TrackMouseLeave converts them beforehand.
  TMouseTrackingTimer(TWinControl* AControl, const TRect& ABounds, IcxMouseTrackingCaller* ACaller, HWND AWindow)
      : TcxTimer(nullptr), FCaller(ACaller), FControl(AControl), FWindow(AWindow), FBounds(ABounds) {
    // Without this registration FControl would dangle if the control were freed during tracking;
    // Notification clears it.
    if (FControl) FControl->FreeNotification(this);
    SetInterval(10);
    SetOnTimer(TNotifyEvent([this](TObject*) { Check(); }));
  }
  ~TMouseTrackingTimer() override {
    // The control may outlive the tracker, so it must not keep a notification entry for a freed
    // object.
    if (FControl) FControl->RemoveFreeNotification(this);
  }
  IcxMouseTrackingCaller* Caller() const { return FCaller.Get(); }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TcxTimer::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FControl) FControl = nullptr;
  }

private:
  // A window shown over the pointer, or the tracked window hidden under it, takes the mouse away
  // though the pointer never left the bounds.
  bool WindowUnderMouse(const TPoint& Cursor) {
    // The control's window takes precedence over the window handle passed in. If neither gives a
    // handle there is nothing to compare with, and the answer true leaves the decision to the
    // bounds.
    HWND own = FControl ? (FControl->HandleAllocated() ? FControl->Handle() : nullptr) : FWindow;
    if (!own) return true;
    HWND under = WindowFromPoint(POINT{Cursor.x, Cursor.y});
    // Child windows count as part of the tracked window, so moving onto an embedded child does not
    // end the tracking.
    return under && (under == own || IsChild(own, under));
  }

  bool MouseInside(const TPoint& Cursor) {
    if (!WindowUnderMouse(Cursor)) return false;
    // A caller that can judge points itself replaces the fixed rectangle and is asked in client
    // coordinates. If its control is gone or has no window, the answer is false and the tracking
    // ends.
    if (auto* area = dynamic_cast<IcxMouseTrackingArea*>(FCaller.Get()))
      return FControl && FControl->HandleAllocated() && area->ContainsPoint(FControl->ScreenToClient(Cursor));
    return PointIn(FBounds, Cursor);
  }

  // Runs on each tick and does nothing while the pointer is inside. On leaving, it ends the
  // tracking, tells the control if the pointer left that too, and tells the caller last.
  void Check() {
    TPoint cursor = GetCursorPosition();
    if (MouseInside(cursor)) return;
    // The tracking ends before the caller hears of it, so its MouseLeave may track a new area (the
    // next part under the pointer). This timer is freed here: only locals are used from here on.
    TIntfPtr<IcxMouseTrackingCaller> caller = FCaller;
    TWinControl* control = FControl;
    // Leaving one part of a control is not leaving the control: CM_MOUSELEAVE is sent only when
    // the pointer is outside the client area or another window covers it. This must be worked out
    // before the timer is freed below.
    const bool left = control && control->HandleAllocated() &&
                      (!PointIn(control->ClientRect(), control->ScreenToClient(cursor)) || !WindowUnderMouse(cursor));
    UntrackMouseLeave(caller.Get());
    if (left) control->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(static_cast<TControl*>(control)));
    caller->MouseLeave();
  }

  TIntfPtr<IcxMouseTrackingCaller> FCaller;
  TWinControl* FControl;
  HWND FWindow;
  TRect FBounds;
};

// Matches by interface pointer, so a caller has to pass the same pointer to track, query and
// untrack.
TMouseTrackingTimer* FindTrackingTimer(IcxMouseTrackingCaller* ACaller) {
  if (!gTrackingTimers) return nullptr;
  for (TMouseTrackingTimer* t : *gTrackingTimers)
    if (t->Caller() == ACaller) return t;
  return nullptr;
}

}  // namespace

TDragObject* CurrentPlatformDragObject = nullptr;
std::function<BOOL(HWND, DWORD, DWORD)> cxAnimateWindow;

bool IsShapeBeforeAnimationPlatform() { return kShapeBeforeAnimation; }
UINT SkinRefusalQueryMessage() { return gSkinRefusalQueryMessage; }
UINT SkinReselectMessage() { return gSkinReselectMessage; }

// ---------------------------------------------------------------------------------------------
// Routines

bool CanGetWindowHandle(TWinControl* AControl) {
  // Walks up the parents without creating anything: an existing handle or an outside parent window
  // settles it. A form or frame without a parent depends on the application window, and any other
  // control without one cannot get a handle.
  if (AControl->HandleAllocated()) return true;
  // Tested after the existing handle, so a control under destruction still answers true while its
  // window lives but is never asked to make a new one.
  if (AControl->ComponentState().Contains(csDestroying)) return false;
  if (AControl->ParentWindow()) return true;
  if (AControl->Parent()) return CanGetWindowHandle(AControl->Parent());
  if (dynamic_cast<TCustomForm*>(AControl) || dynamic_cast<TCustomFrame*>(AControl))
    return Application && Application->Handle();
  return false;
}

// Runs its own message loop with the mouse captured and returns 0 for a released button, 1 for a
// pointer that left the threshold area, and 2 for Escape, lost capture or a failed message fetch.
// CheckDragOnButtonDown starts a drag only on 1.
Integer DetectDrag(HWND Wnd) {
  Integer result = 2;
  TPoint c = GetCursorPosition();
  Integer t = Mouse->DragThreshold();
  // With a threshold of 5 and the cursor at (100, 100) this is {95, 95, 105, 105}. As the far
  // edges are outside, x = 105 already counts as a drag, while on the near side it takes x = 94.
  TRect drag{c.x - t, c.y - t, c.x - t + 2 * t, c.y - t + 2 * t};
  SetCapture(Wnd);
  MSG msg;
  // A dispatched message may move the capture elsewhere; the loop then stops with the cancel
  // result still in place.
  while (GetCapture() == Wnd) {
    if (!GetModalMessage(&msg)) break;
    bool done = false;
    switch (msg.message) {
      case WM_KEYDOWN:
      case WM_KEYUP:
        if (msg.wParam == VK_ESCAPE) result = 2, done = true;
        break;
      case WM_MOUSEMOVE:
        if (msg.hwnd == Wnd) {
          POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
          // The message holds coordinates relative to Wnd, while the drag rectangle is in screen
          // coordinates.
          ClientToScreen(Wnd, &p);
          if (!PointIn(drag, p)) result = 1, done = true;
        }
        break;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP: result = 0, done = true; break;
    }
    // The message that decides the outcome is still dispatched before the loop ends, so its window
    // sees the released button or the key.
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    if (done) break;
  }
  // If another window has taken the capture by now, it keeps it.
  if (GetCapture() == Wnd) ReleaseCapture();
  return result;
}

// Reads the keys as they are at the moment of the call, not as they were when the current message
// was queued. GetAsyncKeyState sets the top bit for a pressed key, which makes the value negative.
WPARAM AsyncMouseKeyFlags() {
  struct {
    int Key;
    WPARAM Flag;
  } keys[] = {{VK_LBUTTON, MK_LBUTTON}, {VK_RBUTTON, MK_RBUTTON}, {VK_SHIFT, MK_SHIFT},
              {VK_CONTROL, MK_CONTROL}, {VK_MBUTTON, MK_MBUTTON}};
  WPARAM r = 0;
  for (auto& k : keys)
    if (GetAsyncKeyState(k.Key) < 0) r |= k.Flag;
  return r;
}

UINT GetDoubleClickDelay() { return GetDoubleClickTime(); }

void GetWorkAreaAtPoint(const TPoint& P, TRect& R) {
  // The nearest monitor is used, so a point outside every screen still yields a work area.
  MonitorWorkArea(MonitorFromPoint(POINT{P.x, P.y}, MONITOR_DEFAULTTONEAREST), R);
}

void GetWorkAreaOfOwner(const TRect& Owner, TRect& R) {
  // An owner without width or height is widened to one pixel, so there is an area to match against
  // the monitors: a point at (50, 50) becomes {50, 50, 51, 51}.
  const RECT r{Owner.left, Owner.top, std::max(Owner.right, Owner.left + 1), std::max(Owner.bottom, Owner.top + 1)};
  MonitorWorkArea(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), R);
}

void MonitorWorkArea(HMONITOR Monitor, TRect& R) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (Monitor && GetMonitorInfo(Monitor, &info)) {
    R = info.rcWork;
    return;
  }
  // Without a usable monitor the work area of the primary one is given; it stays all zero if that
  // query fails as well.
  RECT w{0, 0, 0, 0};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &w, 0);
  R = w;
}

TPoint GetCursorPosition() {
  POINT p{0, 0};
  // A failed query gives (-1, -1) instead of the origin, which would look like a point on the
  // screen's corner.
  if (!GetCursorPos(&p)) return TPoint{-1, -1};
  return TPoint{p.x, p.y};
}

bool HasChildStyle(HWND Wnd) { return (GetWindowLong(Wnd, GWL_STYLE) & WS_CHILD) != 0; }

// A null parent matches nothing, not even a null Wnd.
bool IsSameOrChildWindow(HWND Parent, HWND Wnd) { return Parent && (Wnd == Parent || IsChild(Parent, Wnd)); }

bool IsCtrlKeyDown() { return GetAsyncKeyState(VK_CONTROL) < 0; }

// The walk starts at the parent of Wnd, so a window is not its own ancestor. For a top-level popup
// GetParent returns the owner, which means chains of owned windows are followed too.
bool IsAncestorWindow(HWND Owner, HWND Wnd) {
  if (!Owner) return false;
  for (HWND w = Wnd ? GetParent(Wnd) : nullptr; w; w = GetParent(w))
    if (w == Owner) return true;
  return false;
}

// Both offsets must be strictly below the threshold: with a threshold of 5, a shift of 4 is within
// it and a shift of 5 on either axis is not.
bool IsWithinDragThreshold(const TPoint& DownPoint, Integer X, Integer Y) {
  return std::abs(X - DownPoint.x) < Mouse->DragThreshold() && std::abs(Y - DownPoint.y) < Mouse->DragThreshold();
}

// Digits and signs pass for every kind. Kinds 1 and 2 add the decimal separator, and kind 2 also
// adds the exponent letter. Position is not checked, so "1-2" passes character by character.
bool IsNumberChar(char C, Integer AKind) {
  if ((C >= '0' && C <= '9') || C == '+' || C == '-') return true;
  if (AKind == 1 || AKind == 2)
    if (C == FormatSettings.DecimalSeparator) return true;
  return AKind == 2 && (C == 'e' || C == 'E');
}

// The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would otherwise
// be negative and be rejected as control codes.
bool IsPrintableChar(char C) { return static_cast<unsigned char>(C) >= 32; }

void MapPointBetweenWindows(HWND From, HWND To, TPoint& P) {
  POINT p{P.x, P.y};
  // A null handle on either side stands for the screen, so this converts to and from screen
  // coordinates as well.
  MapWindowPoints(From, To, &p, 1);
  P = TPoint{p.x, p.y};
}

void MapRectBetweenWindows(HWND From, HWND To, TRect& R) {
  TPoint a{R.left, R.top}, b{R.right, R.bottom};
  MapPointBetweenWindows(From, To, a);
  MapPointBetweenWindows(From, To, b);
  R = TRect{a.x, a.y, b.x, b.y};
}

// Drops each mark and keeps the character after it: "&File" gives "File" and "A&&B" gives "A&B". A
// mark at the very end has nothing to underline and becomes an underscore, so "Save&" gives
// "Save_".
String RemoveAccelPrefixes(const String& S) {
  String r;
  r.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] != '&') {
      r += S[i];
    } else if (i + 1 == S.size()) {
      r += '_';
    } else {
      // The increment makes the loop skip the kept character, so the second mark of a pair is
      // copied as text and not read as a new prefix.
      r += S[++i];
    }
  }
  return r;
}

void NotifyRootDesigner(TComponent* AComponent) {
  // Only a component being designed has a root designer; this program designs nothing.
  (void)AComponent;
}

// States without a test below have no flag in the result and are dropped.
WPARAM ShiftStateToMKFlags(TShiftState Shift) {
  WPARAM r = 0;
  if (Shift.Contains(ssShift)) r |= MK_SHIFT;
  if (Shift.Contains(ssCtrl)) r |= MK_CONTROL;
  if (Shift.Contains(ssLeft)) r |= MK_LBUTTON;
  if (Shift.Contains(ssRight)) r |= MK_RBUTTON;
  if (Shift.Contains(ssMiddle)) r |= MK_MBUTTON;
  return r;
}

Word NormalizeKeyCode(Word Key) { return Key; }

bool IsComponentLoading(TComponent* AComponent) { return AComponent->ComponentState().Contains(csLoading); }

// Adds up what the items would take in the system menu font without opening the menu. With a text
// height of 15 and three plain visible items the result is 3 * 19 + 4 = 61.
Integer EstimatePopupMenuHeight(TPopupMenu* AMenu) {
  NONCLIENTMETRICS ncm{};
  ncm.cbSize = sizeof(ncm);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
  TcxScreenCanvas canvas;
  canvas.Font()->SetHandle(CreateFontIndirect(&ncm.lfMenuFont));
  // The sample text has a capital and a letter that reaches below the line, so the height covers
  // both.
  Integer itemHeight = canvas.HeightOfText("Qg") + 4;
  Integer sum = 0;
  TMenuItem* items = AMenu->Items();
  for (Integer i = 0; i < items->Count(); ++i) {
    TMenuItem* item = items->Items(i);
    if (!item->Visible()) continue;
    Integer h = itemHeight;
    // Items that draw themselves or carry pictures may be taller than the text, so they get the
    // default height as a starting value to adjust.
    if (AMenu->OwnerDraw() || AMenu->Images() || item->HasBitmap()) {
      Integer w = 0;
      item->MeasureItem(canvas.Canvas(), w, h);
    }
    sum += h;
  }
  return sum + 4;
}

// The interface is tried before the class library's own menu. A null or unsuitable component fails
// both casts and gives false.
bool PopupMenuHandlesShortCut(TComponent* AMenu, TMessage& KeyMessage) {
  if (auto* provider = dynamic_cast<IcxPopupMenuProvider*>(AMenu)) return provider->IsShortCut(KeyMessage);
  // without the window its commands go to, a menu's shortcuts are not its to answer
  if (auto* popup = dynamic_cast<TPopupMenu*>(AMenu)) return popup->WindowHandle() && popup->IsShortCut(KeyMessage);
  return false;
}

// X and Y are screen coordinates. The result tells the caller whether the request was taken; with
// false, TcxControl::WMContextMenu passes the message on to default handling. AutoPopup is
// respected only for the class library's menu.
bool ShowControlPopupMenu(TControl* AControl, TComponent* AMenu, Integer X, Integer Y) {
  if (auto* provider = dynamic_cast<IcxPopupMenuProvider*>(AMenu)) {
    provider->Popup(X, Y);
    return true;
  }
  auto* popup = dynamic_cast<TPopupMenu*>(AMenu);
  if (!popup || !popup->AutoPopup()) return false;
  // Set before the menu opens, so handlers that run while it is up can ask which control it
  // belongs to.
  popup->SetPopupComponent(AControl);
  popup->Popup(X, Y);
  return true;
}

// A second call for a caller already tracked is ignored, even with other bounds. To follow a new
// area the running tracking must end first, as Check arranges before it calls MouseLeave.
void TrackMouseLeave(TWinControl* AControl, const TRect& ABounds, IcxMouseTrackingCaller* ACaller, HWND AWindow) {
  if (gFinalized || !ACaller || FindTrackingTimer(ACaller)) return;
  TRect bounds = ABounds;
  // With a control the bounds are client coordinates and are converted once, here. Without one
  // they are taken as screen coordinates already.
  if (AControl) {
    TPoint a = AControl->ClientToScreen(TPoint{bounds.left, bounds.top});
    TPoint b = AControl->ClientToScreen(TPoint{bounds.right, bounds.bottom});
    bounds = TRect{a.x, a.y, b.x, b.y};
  }
  if (!gTrackingTimers) gTrackingTimers = new std::vector<TMouseTrackingTimer*>;
  gTrackingTimers->push_back(new TMouseTrackingTimer(AControl, bounds, ACaller, AWindow));
}

void UntrackMouseLeave(IcxMouseTrackingCaller* ACaller) {
  TMouseTrackingTimer* t = FindTrackingTimer(ACaller);
  if (!t) return;
  // Taken off the list before it is deleted, so a lookup made meanwhile cannot return a freed
  // timer.
  gTrackingTimers->erase(std::find(gTrackingTimers->begin(), gTrackingTimers->end(), t));
  delete t;
}

bool IsMouseLeaveTracked(IcxMouseTrackingCaller* ACaller) { return !gFinalized && FindTrackingTimer(ACaller); }

// A notice that arrives while suppressed or while another is under way is dropped, not queued.
void TcxDesignController::NotifyDesignerModified(TWinControl* AForm) {
  if (FSuppressCount > 0 || Notifying()) return;
  // Bit 0 marks the call as running. It is cleared on the throwing path too, otherwise one failed
  // notice would leave it set for good.
  FState |= 1;
  try {
    DesignerModified(AForm);
  } catch (...) {
    FState &= ~1;
    throw;
  }
  FState &= ~1;
}

// ---------------------------------------------------------------------------------------------
// Message windows and the timer

TcxMessageWindow::TcxMessageWindow() { FHandle = AllocateHWnd(TWndMethod(this, &TcxMessageWindow::MainWndProc)); }

TcxMessageWindow::~TcxMessageWindow() { DeallocateHWnd(FHandle); }

// DispatchWindowMessage is the place to change what a message window does; TcxTimerWindow does so
// to pick out WM_TIMER.
void TcxMessageWindow::MainWndProc(TMessage& Message) { DispatchWindowMessage(Message); }

void TcxMessageWindow::DispatchWindowMessage(TMessage& Message) {
  Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TcxTimerWindow::DispatchWindowMessage(TMessage& Message) {
  // One window serves all the timers, told apart by the id in WParam. Other messages go to the
  // plain window handling.
  if (Message.Msg != WM_TIMER) {
    TcxMessageWindow::DispatchWindowMessage(Message);
    return;
  }
  // A timer freed after its message was queued is no longer in the list.
  if (!gTimersOn || std::find(gTimersOn->begin(), gTimersOn->end(), Message.WParam) == gTimersOn->end()) return;
  try {
    // The id is the timer's address, so the cast is valid only after the list lookup above has
    // shown that the timer is still running.
    reinterpret_cast<TcxTimer*>(Message.WParam)->TimeOut();
  } catch (...) {
    // An exception from a timer event would otherwise travel through the window procedure. It is
    // reported to the application object, and rethrown only when there is none.
    if (Application)
      Application->HandleException(nullptr);
    else
      throw;
  }
}

// The window belongs to this unit and is freed at shutdown. Callers must not delete it, and get
// null once shutdown has begun.
TcxMessageWindow* GetSharedMessageWindow() {
  if (!gSharedMessageWindow && !gFinalized) gSharedMessageWindow = new TcxMessageWindow;
  return gSharedMessageWindow;
}

VC_IMPLEMENT_CLASS(TcxTimer) {
  c.Property("Enabled", &TcxTimer::Enabled, &TcxTimer::SetEnabled).Default(true);
  c.Property("Interval", &TcxTimer::Interval, &TcxTimer::SetInterval).Default(1000);
  c.Property("OnTimer", &TcxTimer::OnTimer, &TcxTimer::SetOnTimer);
}

TcxTimer::TcxTimer(TComponent* AOwner) : TComponent(AOwner) {}

// Also takes the id off the running list, so a tick that is already queued finds no match and is
// ignored.
TcxTimer::~TcxTimer() { StopSystemTimer(); }

void TcxTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  RestartSystemTimer();
}

void TcxTimer::SetInterval(Cardinal Value) {
  // Zero is ignored and leaves the old interval running. An unchanged value returns early too, so
  // it does not restart the current period.
  if (Value == 0 || Value == FInterval) return;
  FInterval = Value;
  RestartSystemTimer();
}

// Unlike the other setters this one does not compare first: assigning even the same handler
// restarts the period, and a full interval passes before the next tick.
void TcxTimer::SetOnTimer(const TNotifyEvent& Value) {
  FOnTimer = Value;
  RestartSystemTimer();
}

void TcxTimer::TimeOut() {
  if (FOnTimer.Assigned()) FOnTimer(this);
}

void TcxTimer::StartSystemTimer() {
  if (!CanStartSystemTimer()) return;
  TcxTimerWindow* w = TimerWindow();
  // The timer is marked only when the system accepted it, so FTimerOn stands for a real system
  // timer. On failure FEnabled keeps its value and no tick comes.
  if (w && SetTimer(w->Handle(), TimerID(), FInterval, nullptr)) MarkTimerOn(true);
}

void TcxTimer::StopSystemTimer() {
  if (!FTimerOn) return;
  // Uses the variable and not TimerWindow(), because stopping a timer must not create a window.
  // After shutdown it is null and only the mark remains to be cleared.
  if (gTimerWindow) KillTimer(gTimerWindow->Handle(), TimerID());
  MarkTimerOn(false);
}

void TcxTimer::RestartSystemTimer() {
  StopSystemTimer();
  StartSystemTimer();
}

// Keeps FTimerOn and the list in step. The early return prevents the same id from being added
// twice.
void TcxTimer::MarkTimerOn(bool Value) {
  if (FTimerOn == Value) return;
  FTimerOn = Value;
  if (Value) {
    if (!gTimersOn) gTimersOn = new std::vector<UINT_PTR>;
    gTimersOn->push_back(TimerID());
  } else if (gTimersOn) {
    auto it = std::find(gTimersOn->begin(), gTimersOn->end(), TimerID());
    if (it != gTimersOn->end()) gTimersOn->erase(it);
  }
}

// ---------------------------------------------------------------------------------------------
// Popup window

VC_IMPLEMENT_CLASS(TcxPopupWindow) {}

TcxPopupWindow::TcxPopupWindow(TComponent* AOwner) : TForm(AOwner) {
  FCanvas = std::make_unique<TcxCanvas>(TForm::Canvas());
  SetBorderStyle(bsNone);
  SetDefaultMonitor(dmDesktop);
  SetFormStyle(fsStayOnTop);
}

TcxPopupWindow::~TcxPopupWindow() = default;

// Works in three steps: place the popup beside its owner, turn it to the other side if it does not
// fit and the other side has more room, then push it into the work area along the axes where that
// cannot cover the owner.
void TcxPopupWindow::ComputePopupPosition(TPoint& P) {
  // Local copies, so turning round holds for this opening only and the configured alignments stay.
  Integer ha = FHorizontalAlignment, va = FVerticalAlignment;
  TPoint tl, br;
  OwnerBoundsOnScreen(tl, br);
  const Integer L = tl.x, T = tl.y, R = br.x, B = br.y, W = Width(), H = Height();
  const bool vertical = FPopupDirection == pdVertical;
  P = TPoint{0, 0};
  // With an owner from 100 to 200 and a width of 150, a vertical popup lands at 100 for left, 50
  // for right and 75 for centre. A horizontal one stands beside the owner, at -50 or 200.
  auto placeX = [&] {
    if (ha == pahCenter)
      P.x = (L + R - W) / 2;
    else if (vertical)
      P.x = ha == pahLeft ? L : R - W;
    else
      P.x = ha == pahLeft ? L - W : R;
  };
  // The mirror of placeX: here a vertical popup stands above or below the owner, and a horizontal
  // one lines up with its top or bottom edge.
  auto placeY = [&] {
    if (va == pavCenter)
      P.y = (T + B - H) / 2;
    else if (vertical)
      P.y = va == pavTop ? T - H : B;
    else
      P.y = va == pavTop ? T : B - H;
  };
  placeX();
  placeY();
  // it opens and turns round on its owner's monitor
  TRect work;
  GetWorkAreaOfOwner(TRect{L, T, R, B}, work);
  if (vertical) {
    // Turning needs both an overflow on the chosen side and more room on the other. With an owner
    // from 700 to 720, a work area from 0 to 768 and a height of 100, the popup below would end at
    // 820; as 700 is more than 48 it moves above, to 600. With equal room only a popup set to the
    // top turns.
    bool moreAbove = T - work.top > work.bottom - B;
    if ((va == pavTop && P.y < work.top && !moreAbove) || (va == pavBottom && P.y + H > work.bottom && moreAbove)) {
      va = va == pavTop ? pavBottom : pavTop;
      placeY();
    }
  } else {
    // The same rule sideways; with equal room only a popup set to the left turns.
    bool moreLeft = L - work.left > work.right - R;
    if ((ha == pahLeft && P.x < work.left && !moreLeft) || (ha == pahRight && P.x + W > work.right && moreLeft)) {
      ha = ha == pahLeft ? pahRight : pahLeft;
      placeX();
    }
  }
  // Comes after the turn because it needs the rectangle where the popup now stands.
  work = WorkAreaAcrossSeams(work, TRect{P.x, P.y, P.x + W, P.y + H});
  // On the axis where the popup stands beside its owner no push is made, since that could slide it
  // over the owner. The left edge is checked last, so a popup wider than the work area keeps its
  // left side visible: 1200 wide in 0 to 1000 goes to -200 and then to 0.
  if (vertical || ha == pahCenter) {
    if (P.x + W > work.right) P.x = work.right - W;
    if (P.x < work.left) P.x = work.left;
  }
  if (!vertical || va == pavCenter) {
    if (P.y + H > work.bottom) P.y = work.bottom - H;
    if (P.y < work.top) P.y = work.top;
  }
}

void TcxPopupWindow::FitToChildControls() {
  if (!FAutoSizeToChildren) return;
  Integer right = 0, bottom = 0;
  bool any = false;
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    any = true;
    // Extents are read before the child is moved by the insets, which are added once to the final
    // size: a child 100 wide at 0 with insets of 2 gives a width of 104.
    right = std::max(right, c->Left() + c->Width());
    bottom = std::max(bottom, c->Top() + c->Height());
    c->SetBounds(c->Left() + SideInset(0), c->Top() + SideInset(1), c->Width(), c->Height());
  }
  // Without any child the popup keeps its size instead of shrinking to the bare frame.
  if (right > 0 || any) SetWidth(SideInset(0) + right + SideInset(2));
  if (bottom > 0 || any) SetHeight(SideInset(1) + bottom + SideInset(3));
}

// Sides are numbered 0 left, 1 top, 2 right and 3 bottom, as InnerClientRect uses them.
Integer TcxPopupWindow::SideInset(Integer ASide) { return FrameWidthOfStyle(ASide) + FBorderSpacing; }

void TcxPopupWindow::InnerClientRect(TRect& R) {
  R = ClientRect();
  R.left += SideInset(0);
  R.top += SideInset(1);
  R.right -= SideInset(2);
  R.bottom -= SideInset(3);
}

// The side plays no part, as each frame is equally thick all round. The widths must match what
// PaintPopupFrame draws, or the children would overlap the frame.
Integer TcxPopupWindow::FrameWidthOfStyle(Integer) {
  switch (FFrameStyle) {
    case pfsFlat:
    case pfsRaised: return 1;
    case pfsDoubleRaised: return 2;
    default: return 0;
  }
}

void TcxPopupWindow::OwnerBoundsOnScreen(TPoint& ATopLeft, TPoint& ABottomRight) {
  // The anchor bounds are client coordinates of the anchor parent if there is one, and screen
  // coordinates otherwise.
  ATopLeft = TPoint{FAnchorBounds.left, FAnchorBounds.top};
  ABottomRight = TPoint{FAnchorBounds.right, FAnchorBounds.bottom};
  if (FAnchorParent) {
    ATopLeft = FAnchorParent->ClientToScreen(ATopLeft);
    ABottomRight = FAnchorParent->ClientToScreen(ABottomRight);
  }
}

void TcxPopupWindow::TakeOwnerFont() {
  if (FAnchorParent) Font()->Assign(FAnchorParent->Font());
}

void TcxPopupWindow::PaintPopupFrame() {
  TRect r{0, 0, Width(), Height()};
  HDC dc = FCanvas->Handle();
  switch (FFrameStyle) {
    case pfsFlat: {
      // GDI needs a plain colour value, so a system colour is resolved first. The brush is owned
      // here and deleted after use.
      HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(FFrameLineColor)));
      FrameRect(dc, &r, b);
      DeleteObject(b);
      break;
    }
    case pfsRaised: DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT); break;
    case pfsDoubleRaised:
      DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_RECT);
      // The second edge is drawn one pixel further in; together they fill the two pixels that
      // FrameWidthOfStyle reports for this style.
      r = TRect{1, 1, r.right - 1, r.bottom - 1};
      DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
      break;
    default: break;
  }
}

void TcxPopupWindow::ClosePopup() { Hide(); }

// The order matters: the font is taken before the children are measured, the size has to be final
// before the position is computed from it, and the window is shown only when it is in place.
void TcxPopupWindow::OpenPopup() {
  TakeOwnerFont();
  FitToChildControls();
  TPoint p;
  ComputePopupPosition(p);
  SetBounds(p.x, p.y, Width(), Height());
  Show();
}

// Takes the old insets off the children again and leaves adding the new ones to
// FitToChildControls. They must be read before FFrameStyle changes: under a flat frame without
// spacing, a child at (1, 1) goes back to (0, 0).
void TcxPopupWindow::ChangeFrameStyle(TcxPopupFrameStyle AStyle) {
  Integer dx = SideInset(0), dy = SideInset(1);
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->SetBounds(c->Left() - dx, c->Top() - dy, c->Width(), c->Height());
  }
  FFrameStyle = AStyle;
}

void TcxPopupWindow::Paint() {
  TForm::Paint();
  // Drawn after the inherited painting, so the frame ends up on top.
  PaintPopupFrame();
}

void TcxPopupWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE:
      TForm::Dispatch(Message);
      // LParam names the window losing the activation and may be null. WM_NCACTIVATE with TRUE
      // only redraws that window's caption as active; the activation itself stays with the popup.
      if (LOWORD(Message.WParam) != WA_INACTIVE) {
        // the window the user came from keeps its active caption while the popup is open
        FPreviousActiveWindow = reinterpret_cast<HWND>(Message.LParam);
        if (FPreviousActiveWindow) SendMessage(FPreviousActiveWindow, WM_NCACTIVATE, TRUE, 0);
      }
      return;
    case WM_ACTIVATEAPP:
      TForm::Dispatch(Message);
      // A zero WParam means the whole application loses the activation. The caption kept active by
      // hand then has to be drawn inactive by hand too, and the window may have been destroyed
      // since.
      if (!Message.WParam) {
        if (FPreviousActiveWindow && IsWindow(FPreviousActiveWindow))
          SendMessage(FPreviousActiveWindow, WM_NCACTIVATE, FALSE, 0);
        ClosePopup();
      }
      return;
    // Also closes the popup when another form of the same application becomes active, a case
    // WM_ACTIVATEAPP does not report.
    case CM_DEACTIVATE:
      TForm::Dispatch(Message);
      ClosePopup();
      return;
    case CM_VISIBLECHANGED:
      TForm::Dispatch(Message);
      DoVisibilityChanged();
      return;
    default: TForm::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// Drag image and size frame

VC_IMPLEMENT_CLASS(TcxCustomDragImage) {}

TcxCustomDragImage::TcxCustomDragImage(TComponent* AOwner) : TcxPopupWindow(AOwner) {
  SetBounds(0, 0, 0, 0);
  SetAlphaBlend(true);
  // On a scale of 255 this is about 70 percent opaque, so what lies under the picture stays
  // visible.
  SetAlphaBlendValue(180);
}

void TcxCustomDragImage::CreateParams(TCreateParams& Params) {
  TcxPopupWindow::CreateParams(Params);
  // An explicit popup parent wins over the active form. Without either, the inherited parent
  // window stays.
  if (FPopupParent)
    Params.WndParent = FPopupParent->Handle();
  else if (Screen && Screen->ActiveForm())
    Params.WndParent = Screen->ActiveForm()->Handle();
  // The system keeps the pixels under the window and can put them back when it moves on, which
  // saves the windows below some repainting.
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.DesktopType = WDT_DND;
}

void TcxCustomDragImage::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Claims the background as erased, so moving the picture does not flash.
    case WM_ERASEBKGND: Message.Result = 1; return;
    // Lets mouse messages through to the window underneath, so the image does not hide what lies
    // below the pointer.
    case WM_NCHITTEST: Message.Result = HTTRANSPARENT; return;
    default: TcxPopupWindow::Dispatch(Message);
  }
}

void TcxCustomDragImage::ShowWithoutActivation() {
  // Shown by the platform call because the form's own way of showing would activate it. FVisible
  // therefore has to be set by hand, and Update paints at once without waiting for the next idle
  // moment.
  ShowWindow(Handle(), SW_SHOWNA);
  FVisible = true;
  Update();
}

VC_IMPLEMENT_CLASS(TcxSizeFrame) {}

TcxSizeFrame::TcxSizeFrame(TComponent* AOwner, Integer AFrameWidth)
    : TcxCustomDragImage(AOwner), FFrameWidth(AFrameWidth) {
  // Undoes the translucency set by the base constructor, as the frame is drawn in full black and
  // white.
  SetAlphaBlend(false);
  FRegion.reset(TcxRegion::CreateEmpty());
  Canvas()->Brush()->SetBitmap(AllocPatternBitmap(clBlack, clWhite));
}

void TcxSizeFrame::ResetRegion(Integer AWidth, Integer AHeight) {
  // Back to the full rectangle; SetBounds then cuts the hole out of it.
  SetRectRgn(FRegion->Handle(), 0, 0, AWidth, AHeight);
}

// The region must be reset first: SetBounds overwrites it with a ring, and a second cut starting
// from that ring would not give a proper frame.
void TcxSizeFrame::MoveFrameTo(const TRect& R) {
  ResetRegion(R.right - R.left, R.bottom - R.top);
  SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
}

void TcxSizeFrame::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TcxCustomDragImage::SetBounds(ALeft, ATop, AWidth, AHeight);
  // When the frame is as thick as half a side there is no room for a hole, and the window region
  // is left alone: a frame of 4 needs a width and height above 8.
  if (!HandleAllocated() || 2 * FFrameWidth >= AWidth || 2 * FFrameWidth >= AHeight) return;
  if (!FFillSelection) {
    // erode a copy by the frame width on every side and cut it out, leaving a ring
    HRGN inner = CreateRectRgn(0, 0, 0, 0);
    HRGN shifted = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(inner, FRegion->Handle(), nullptr, RGN_COPY);
    // A point survives the four intersections only if the region also covers it at the frame width
    // to each side. For 100 by 50 and a width of 4 that leaves 4 to 96 across and 4 to 46 down,
    // which the difference below removes.
    const POINT shifts[] = {{FFrameWidth, 0}, {0, FFrameWidth}, {-FFrameWidth, 0}, {0, -FFrameWidth}};
    for (const POINT& s : shifts) {
      CombineRgn(shifted, FRegion->Handle(), nullptr, RGN_COPY);
      OffsetRgn(shifted, s.x, s.y);
      CombineRgn(inner, inner, shifted, RGN_AND);
    }
    CombineRgn(FRegion->Handle(), FRegion->Handle(), inner, RGN_DIFF);
    DeleteObject(shifted);
    DeleteObject(inner);
  }
  HRGN current = CreateRectRgn(0, 0, 0, 0);
  // Setting a region redraws the window, so an equal one is skipped. GetWindowRgn reports ERROR
  // when no region was set, and so the first one is applied.
  bool same = GetWindowRgn(Handle(), current) != ERROR && EqualRgn(current, FRegion->Handle());
  DeleteObject(current);
  if (same) return;
  // the window owns (and later deletes) the region it is given: it gets a copy, the frame keeps its own
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(copy, FRegion->Handle(), nullptr, RGN_COPY);
  SetWindowRgn(Handle(), copy, TRUE);
}

// Fills with the checkered brush from the constructor; the window region limits it to the ring.
void TcxSizeFrame::Paint() { Canvas()->Canvas()->FillRect(ClientRect()); }

// ---------------------------------------------------------------------------------------------
// Hint window

VC_IMPLEMENT_CLASS(TcxBaseHintWindow) {}

TcxBaseHintWindow::TcxBaseHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}

void TcxBaseHintWindow::CreateParams(TCreateParams& Params) {
  THintWindow::CreateParams(Params);
  // A standard hint keeps the inherited look, and ActivateHint likewise hands it over completely.
  if (FStandardHint) return;
  if (FBorderKind == 0) Params.Style &= ~WS_BORDER;
  Params.ExStyle |= WS_EX_TOPMOST;
}

void TcxBaseHintWindow::Dispatch(TMessage& Message) {
  // Skipping the erase avoids a flash before the hint paints; a hint that relies on an erased
  // background sets the flag.
  if (Message.Msg == WM_ERASEBKGND && !FNeedEraseBackground) {
    Message.Result = 1;
    return;
  }
  THintWindow::Dispatch(Message);
}

void TcxBaseHintWindow::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TRect work;
  GetWorkAreaAtPoint(TPoint{ALeft, ATop}, work);
  // The far edge is limited first and the near edge last. With a work area from 0 to 1000 and a
  // width of 200, a left of 900 becomes 800; a hint wider than the area starts at its left edge.
  ALeft = std::max(std::min(ALeft, work.right - AWidth), work.left);
  ATop = std::max(std::min(ATop, work.bottom - AHeight), work.top);
  THintWindow::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TcxBaseHintWindow::ActivateHint(TRect Rect, const String& AHint) {
  if (FStandardHint) {
    THintWindow::ActivateHint(Rect, AHint);
    return;
  }
  SetCaption(AHint);
  SetBounds(Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top);
  // Shaping and animating both work on the window handle, so it has to exist by now.
  HandleNeeded();
  if (kShapeBeforeAnimation) ApplyWindowShape();
  // Long texts of 100 characters or more appear without animation. The function object is empty
  // before start-up and after shutdown, so it is tested before the call.
  if (CharacterCount(AHint) < 100 && cxAnimateWindow) Animate();
  if (!kShapeBeforeAnimation) ApplyWindowShape();
  // Called after the animation as well, since that path does not set FVisible.
  ShowNoActivate();
  Invalidate();
}

// A hint set to none stays so; otherwise the system's tooltip setting can switch off even an
// explicit style. Only the automatic style looks at the fade setting, to choose between fading and
// sliding down.
TcxHintAnimationStyle TcxBaseHintWindow::EffectiveAnimationStyle() const {
  if (FAnimationStyle == cxhaNone) return cxhaNone;
  BOOL on = FALSE;
  SystemParametersInfo(SPI_GETTOOLTIPANIMATION, 0, &on, 0);
  if (!on) return cxhaNone;
  if (FAnimationStyle != cxhaAuto) return FAnimationStyle;
  BOOL fade = FALSE;
  SystemParametersInfo(SPI_GETTOOLTIPFADE, 0, &fade, 0);
  return fade ? cxhaFadeIn : cxhaSlideDownward;
}

void TcxBaseHintWindow::Animate() {
  // Indexed by the style value, so the order of the entries must follow the enumeration.
  static constexpr DWORD kFlags[] = {AW_HOR_POSITIVE, AW_HOR_NEGATIVE, AW_VER_POSITIVE, AW_VER_NEGATIVE,
                                     AW_CENTER,       AW_HIDE,         AW_ACTIVATE,     AW_BLEND};
  TcxHintAnimationStyle style = EffectiveAnimationStyle();
  // Values from cxhaAuto upward have no entry in the table, so this test keeps the index in range.
  if (style >= cxhaAuto) return;
  if (!kShapeBeforeAnimation) ResetWindowRegion();
  cxAnimateWindow(Handle(), static_cast<DWORD>(FAnimationDelay), kFlags[style] | AW_SLIDE);
}

// A null region gives the window back its full rectangle.
void TcxBaseHintWindow::ResetWindowRegion() { SetWindowRgn(Handle(), nullptr, TRUE); }

void TcxBaseHintWindow::ShowNoActivate() {
  ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  FVisible = true;
}

// ---------------------------------------------------------------------------------------------
// Unit start-up and shutdown

namespace {
struct TCursorEntry {
  Integer Id;
  const char* Name;
};
// The ids are repeated as numbers elsewhere: 2100 in TcxDragControlObject::GetDragCursor and 2101
// to 2107 in TPanningMode::UpdateCursor. Renumbering an entry means changing them there too.
constexpr TCursorEntry kCursors[] = {
    {2100, "CX_DRAGCOPYCURSOR"},  {2101, "CX_FULLSCROLLCURSOR"},  {2102, "CX_HORSCROLLCURSOR"},
    {2103, "CX_VERSCROLLCURSOR"}, {2104, "CX_UPSCROLLCURSOR"},    {2105, "CX_RIGHTSCROLLCURSOR"},
    {2106, "CX_DOWNSCROLLCURSOR"}, {2107, "CX_LEFTSCROLLCURSOR"}, {2108, "CX_REMOVECURSOR"},
    {2109, "CX_VERTSIZECURSOR"},  {2110, "CX_HORZSIZECURSOR"},    {2111, "CX_MULTIDRAGCURSOR"},
    {2112, "CX_NODROPCURSOR"},    {2113, "CX_DRAGCURSOR"},        {2114, "CX_COLORPICKERCURSOR"},
};
}  // namespace

void InitializecxControls() {
  // Lowered again, so the unit can be started once more after a shutdown in the same process.
  gFinalized = false;
  if (Screen) {
    for (const TCursorEntry& c : kCursors) Screen->SetCursors(c.Id, LoadCursor(nullptr, c.Name));
    Screen->SetCursors(crcxHandPoint, LoadCursor(nullptr, IDC_HAND));
  }
  // The system gives the same number to everyone who registers the same text, so the texts must
  // not change if others are to recognise the messages.
  gSkinRefusalQueryMessage = RegisterWindowMessage("{B2CE3777-44D8-4998-9701-47BBBC10B656}");
  gSkinReselectMessage = RegisterWindowMessage("{B2CE3777-44D8-1321-4656-12C54AA613BB}");
  cxAnimateWindow = &AnimateWindow;
  // child components show with the controls wherever classes are filtered by group
  GroupDescendentsWith(TcxControlChildComponent::StaticClass(), TControl::StaticClass());
}

void FinalizecxControls() {
  // Comes first, so nothing that runs during the cleanup can bring a shared object back.
  gFinalized = true;
  // Trackers a caller forgot to end are freed quietly: nothing may raise out of shutdown.
  if (gTrackingTimers) {
    std::vector<TMouseTrackingTimer*> left;
    // The global list is emptied before the deletions, so a lookup made by a dying tracker finds
    // no entry that is already freed.
    left.swap(*gTrackingTimers);
    for (TMouseTrackingTimer* t : left) delete t;
    delete gTrackingTimers;
    gTrackingTimers = nullptr;
  }
  cxAnimateWindow = nullptr;
  // Controls that outlive this point test the pointer for null in DestroyScrollBars and skip their
  // deregistration.
  delete gSettingsController;
  gSettingsController = nullptr;
  // Freed after the trackers, whose destructors still kill their timers on this window. A timer
  // that lives longer finds null here and only clears its own mark.
  delete gTimerWindow;
  gTimerWindow = nullptr;
  delete gTimersOn;
  gTimersOn = nullptr;
  delete gSharedMessageWindow;
  gSharedMessageWindow = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The control base

namespace {

// Holds an object link for as long as a message is handled; every step after a call that may free
// the control asks it first.
class TLinkHolder {
public:
  explicit TLinkHolder(TObject* AObject) : FLink(CreateObjectLink(AObject)) {}
  ~TLinkHolder() { ReleaseObjectLink(FLink); }
  // A copy would release the same link twice.
  TLinkHolder(const TLinkHolder&) = delete;
  TLinkHolder& operator=(const TLinkHolder&) = delete;
  // The destructor of a linked object calls InvalidateObjectLinks, after which the link no longer
  // refers to it. The link itself stays valid until this holder releases it.
  bool Alive() const { return FLink && FLink->Ref; }
  TcxObjectLink* Link() const { return FLink; }

private:
  TcxObjectLink* FLink;
};

// The platform drag object seen over a control, while its drag runs (the drag's source holds the
// mouse until the drag ends); forgotten afterwards, since the object may be gone.
TDragObject* RunningPlatformDragObject() {
  TControl* source = GetCaptureControl();
  if (!source || !source->Dragging()) CurrentPlatformDragObject = nullptr;
  return CurrentPlatformDragObject;
}

TMouseButton ButtonOfMessage(UINT Msg) {
  switch (Msg) {
    case WM_RBUTTONDOWN: return mbRight;
    case WM_MBUTTONDOWN: return mbMiddle;
    default: return mbLeft;
  }
}

}  // namespace

TcxSettingsController* cxSettingsController() {
  // Null once shutdown has begun, which CreateScrollBars checks before registering.
  if (!gSettingsController && !gFinalized) gSettingsController = new TcxSettingsController;
  return gSettingsController;
}

TcxSettingsController::~TcxSettingsController() {
  if (FWindow) DeallocateHWnd(FWindow);
}

void TcxSettingsController::RegisterControl(TcxControl* AControl) {
  if (std::find(FControls.begin(), FControls.end(), AControl) != FControls.end()) return;
  // The window exists only while at least one control is registered. It is there to receive
  // WM_SETTINGCHANGE, which the system sends to top-level windows.
  if (FControls.empty()) FWindow = AllocateHWnd(TWndMethod(this, &TcxSettingsController::WndProc));
  FControls.push_back(AControl);
}

void TcxSettingsController::UnregisterControl(TcxControl* AControl) {
  auto it = std::find(FControls.begin(), FControls.end(), AControl);
  if (it == FControls.end()) return;
  FControls.erase(it);
  // The last control to leave takes the window along; the handle is cleared so the destructor does
  // not release it again.
  if (FControls.empty() && FWindow) {
    DeallocateHWnd(FWindow);
    FWindow = nullptr;
  }
}

void TcxSettingsController::BroadcastMetricsChange() {
  // Iterates over a copy, because for a window of the same thread the message is handled during
  // the call, and the handling may change the list.
  std::vector<TcxControl*> controls = FControls;
  for (TcxControl* c : controls)
    if (c->HandleAllocated()) SendNotifyMessage(c->Handle(), CM_SYSTEMMETRICSCHANGED, 0, 0);
}

void TcxSettingsController::WndProc(TMessage& Message) {
  try {
    // Scroll bar sizes belong to the non-client metrics, so other setting changes take the default
    // path.
    if (Message.Msg == WM_SETTINGCHANGE && Message.WParam == SPI_SETNONCLIENTMETRICS) {
      BroadcastMetricsChange();
      Message.Result = 0;
      return;
    }
    Message.Result = DefWindowProc(FWindow, Message.Msg, Message.WParam, Message.LParam);
  } catch (...) {
    // Errors are reported here and do not leave the window procedure.
    if (Application) Application->HandleException(nullptr);
  }
}

// ---- drag and drop ----

TcxDragAndDropObject::TcxDragAndDropObject(TcxControl* AControl)
    : FControl(AControl), FCanvas(AControl->Canvas()) {}

void TcxDragAndDropObject::SetDirty(bool Value) {
  if (FDirty == Value) return;
  // The new value is stored before the hook runs, and the test above means the hook runs only on a
  // real change.
  FDirty = Value;
  DirtyChanged();
}

void TcxDragAndDropObject::DragTo(const TPoint&, bool& Accepted) {
  SetDirty(false);
  // Changes the cursor for the whole screen; EndDragAndDrop puts back the one saved by
  // BeginDragAndDrop.
  if (Screen) Screen->SetCursor(DragAndDropCursor(Accepted));
}

void TcxDragAndDropObject::DoStart() {
  // Both points start at the same place, so the first move does not measure from a stale position.
  FCurMousePos = FPrevMousePos = FControl->ScreenToClient(GetCursorPosition());
  StartOperation();
}

TCursor TcxDragControlObject::GetDragCursor(bool Accepted, Integer X, Integer Y) {
  auto* control = dynamic_cast<TcxControl*>(Control());
  // The copy cursor appears only where the drop is accepted and the control wants a copy; every
  // other case keeps the inherited choice.
  if (Accepted && control && control->CopyDragRequested()) return 2100;
  return TDragControlObject::GetDragCursor(Accepted, X, Y);
}

void TcxDragControlObject::Finished(TObject* Target, Integer X, Integer Y, bool Accepted) {
  TDragControlObject::Finished(Target, X, Y, Accepted);
  // The object owns itself: it has to be created with new, and nobody may use it after this call.
  // The inherited part runs first because it still needs the object.
  delete this;
}

// ---- own scroll bars and size grip ----

VC_IMPLEMENT_CLASS(TcxControlScrollBar) {}

TcxControlScrollBar::TcxControlScrollBar(TComponent* AOwner) : TcxScrollBar(AOwner) {
  SetColor(clBtnFace);
  TControlStyle style = ControlStyle();
  style.Exclude(csFramed);
  style.Include(csNoDesignVisible);
  SetControlStyle(style);
  SetTabStop(false);
  // Starts hidden; ApplyData shows it once the computed data asks for it.
  SetVisible(false);
}

// Lets the link held in WndProc notice that the bar was freed while the focus moved.
TcxControlScrollBar::~TcxControlScrollBar() { InvalidateObjectLinks(this); }

// Moves the values computed by the owner onto the real bar. The range is written only for a bar
// that will show, because a hidden one may carry data left from an earlier computation.
void TcxControlScrollBar::ApplyData() {
  if (FData.Visible) {
    SetScrollParams(FData.Min, FData.Max, FData.Position, FData.PageSize, true);
    SetSmallChange(FData.SmallChange);
    SetLargeChange(FData.LargeChange);
  }
  SetEnabled(FData.Enabled);
  // Visibility comes last, so the bar appears with its range and position already in place.
  if (Visible() != FData.Visible) SetVisible(FData.Visible);
}

// A TcxControl decides for itself whether a click on its bar moves the focus; any other parent
// takes it if it can.
void TcxControlScrollBar::FocusOwnerOnClick() {
  if (auto* owner = dynamic_cast<TcxControl*>(Parent())) {
    if (owner->FocusesOnScrollBarClick(this)) owner->SetFocus();
  } else if (Parent() && Parent()->CanFocus()) {
    Parent()->SetFocus();
  }
}

void TcxControlScrollBar::WndProc(TMessage& Message) {
  if (Message.Msg != WM_LBUTTONDOWN) {
    TcxScrollBar::WndProc(Message);
    return;
  }
  // Moving the focus runs foreign handlers, which may free the owner together with this bar. The
  // click is passed on only if the bar is still there.
  TLinkHolder link(this);
  FocusOwnerOnClick();
  if (link.Alive()) TcxScrollBar::WndProc(Message);
}

void TcxControlScrollBar::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DESIGNHITTEST) {
    // A non-zero answer lets the bar receive mouse clicks itself at design time.
    Message.Result = 1;
    return;
  }
  TcxScrollBar::Dispatch(Message);
}

VC_IMPLEMENT_CLASS(TcxSizeGrip) {}

TcxSizeGrip::TcxSizeGrip(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clBtnFace);
  TControlStyle style = ControlStyle();
  style.Include(csNoDesignVisible);
  SetControlStyle(style);
  FCanvas = std::make_unique<TcxCanvas>(TCustomControl::Canvas());
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  // The control attaches this look to its own in CreateScrollBars, so the repaint also has to
  // follow changes that come from there.
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent([this](TcxLookAndFeel*, TcxLookAndFeelValues) { Invalidate(); }));
}

TcxSizeGrip::~TcxSizeGrip() = default;

void TcxSizeGrip::Paint() { FCanvas->FillRectWithColor(ClientRect(), FLookAndFeel->ActivePainter()->FormContentColor()); }

void TcxSizeGrip::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    // Paint fills the whole client area, so erasing first would only cause flicker.
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}

// ---- construction ----

VC_IMPLEMENT_CLASS(TcxControl) {
  // any component offering the popup-menu interface may be the control's menu, not only the
  // class library's own kind
  c.Property("PopupMenu", &TcxControl::PopupMenuComponent, &TcxControl::AssignPopupMenu);
  c.Property("TabStop", &TcxControl::TabStop, &TcxControl::SetTabStop).Default(true);
}

TcxControl::TcxControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FCanvas = std::make_unique<TcxCanvas>(TCustomControl::Canvas());
  FDefaultCursor = Cursor();
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent([this](TcxLookAndFeel* Sender, TcxLookAndFeelValues Values) {
    HandleLookAndFeelChange(Sender, Values);
  }));
  // Written to the field directly: the setter would call AfterBoundsChange on a half-built object.
  FScrollBars = ssBoth;
  // Focusable until the whole object answers otherwise.
  SetTabStop(true);
  // Given the same value as the property below, so the first WM_PAINT does not report a change of
  // background.
  FLastParentBackground = true;
  SetParentBackground(true);
}

void TcxControl::AfterConstruction() {
  // Marked before anything else runs, so a SetParent call from inside the construction does not
  // start it a second time.
  FConstructionFinished = true;
  TCustomControl::AfterConstruction();
  // Waits until now because a virtual call inside the base constructor would not reach the
  // descendant's answer.
  TakeClassAnswers();
}

void TcxControl::FinishConstruction() {
  // Covers a control that was created without AfterConstruction being called for it: SetParent
  // makes up for it before the control is first used.
  if (FConstructionFinished || ComponentState().Contains(csDestroying)) return;
  // A size assigned before this late construction must win over the one it sets. With a width of
  // 120 and a height of 0, the 120 is restored and the height is left as construction made it.
  const Integer width = Width(), height = Height();
  AfterConstruction();
  if (width > 0 || height > 0) SetBounds(Left(), Top(), width > 0 ? width : Width(), height > 0 ? height : Height());
}

// Runs once. A descendant's constructor that cleared TabStop keeps it cleared.
void TcxControl::TakeClassAnswers() {
  if (FClassAnswersTaken || ComponentState().Contains(csDestroying)) return;
  FClassAnswersTaken = true;
  if (HasDragImages()) {
    TControlStyle style = ControlStyle();
    style.Include(csDisplayDragImage);
    SetControlStyle(style);
  }
  EnsureScrollBars();
  // The constructor turned TabStop on for everybody; a control that cannot take the focus loses it
  // here.
  if (TabStop() && !IsFocusable()) SetTabStop(false);
}

void TcxControl::SetParent(TWinControl* AParent) {
  // Both steps come before the inherited call, since joining a parent may lead on to creating the
  // window, which needs the class answers.
  if (AParent) FinishConstruction();
  if (AParent) TakeClassAnswers();
  TCustomControl::SetParent(AParent);
}

void TcxControl::BeforeDestruction() {
  TCustomControl::BeforeDestruction();
  // Ends the drag while the object is still complete, so overridden methods are still reached. The
  // destructor repeats the test for a control that did not come through here.
  if (Dragging()) EndDrag(false);
}

TcxControl::~TcxControl() {
  if (Dragging()) EndDrag(false);
  // The drag object was given the control's canvas, so it goes before the canvas does.
  delete FDragAndDropObject;
  FDragAndDropObject = nullptr;
  // Has to come before FLookAndFeel is freed, because the looks of the bars and the grip are
  // attached to it as their master.
  DestroyScrollBars();
  FFontListeners.clear();
  FScreenCanvas.reset();
  FCanvas.reset();
  FLookAndFeel.reset();
  // From here on each TLinkHolder further up the stack sees the control as gone.
  InvalidateObjectLinks(this);
}

TcxCanvas* TcxControl::GetPaintCanvas() {
  // With a window the control's own canvas is used and the substitute is dropped. Callers should
  // ask again each time and not keep the pointer, as the substitute goes once a handle exists.
  if (HandleAllocated()) {
    FScreenCanvas.reset();
    return FCanvas.get();
  }
  if (!FScreenCanvas) FScreenCanvas = std::make_unique<TcxScreenCanvas>();
  return FScreenCanvas.get();
}

void TcxControl::SetBorderStyle(TcxControlBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The frame takes part of the area, so the content and the bars have to be laid out again before
  // the repaint.
  AfterBoundsChange();
  Invalidate();
}

void TcxControl::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  AfterBoundsChange();
}

void TcxControl::UnlockScrollBars() {
  // Surplus unlocks are ignored. Requests made while locked are merged into one recalculation at
  // the last unlock.
  if (FScrollBarsLockCount > 0) --FScrollBarsLockCount;
  if (FScrollBarsLockCount == 0 && FScrollBarsUpdateNeeded) {
    // Lowered before the call, so a new request raised during it is not lost.
    FScrollBarsUpdateNeeded = false;
    RecalculateScrollBars();
  }
}

// Adding twice has no effect. The list does not own its entries, so a listener has to remove
// itself before it goes away.
void TcxControl::AddFontListener(IcxFontListener* AListener) {
  if (std::find(FFontListeners.begin(), FFontListeners.end(), AListener) == FFontListeners.end())
    FFontListeners.push_back(AListener);
}

void TcxControl::RemoveFontListener(IcxFontListener* AListener) {
  FFontListeners.erase(std::remove(FFontListeners.begin(), FFontListeners.end(), AListener), FFontListeners.end());
}

void TcxControl::InvalidateRectIfHandle(const TRect& R, bool EraseBackground) {
  if (HandleAllocated()) InvalidateRect(Handle(), &R, EraseBackground);
}

void TcxControl::RedrawWithChildren() {
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_ALLCHILDREN);
}

void TcxControl::AssignPopupMenu(TComponent* Value) {
  // A component that is no kind of menu counts as null, so assigning one clears the present menu.
  if (Value && !dynamic_cast<TPopupMenu*>(Value) && !dynamic_cast<IcxPopupMenuProvider*>(Value)) Value = nullptr;
  if (Value == FPopupMenu) return;
  // The notification moves from the old menu to the new one, so Notification can clear the field
  // when the menu is freed.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
  // the class library sees only a menu of its own kind
  TControl::SetPopupMenu(dynamic_cast<TPopupMenu*>(Value));
}

void TcxControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

// ---- focus, keys and menus ----

bool TcxControl::CanFocusOnClick() { return !InDesignMode() && FFocusOnClick && IsFocusable() && CanFocus(); }

bool TcxControl::CanFocusNow() {
  if (!CanFocus()) return false;
  // A control without a parent form answers for itself; otherwise the form too must be visible,
  // enabled and able to take the focus.
  auto* form = dynamic_cast<TCustomForm*>(GetParentForm());
  return !form || (form->CanFocus() && form->Enabled() && form->Visible());
}

void TcxControl::NotifyDesignerModified() {
  if (!InDesignMode()) return;
  // Checks the control and all its parents: a change made while any of them is loading, being
  // written or being destroyed is not an edit by the user.
  for (TControl* c = this; c; c = c->Parent())
    if (c->ComponentState().Contains(csLoading) || c->ComponentState().Contains(csWriting) ||
        c->ComponentState().Contains(csDestroying))
      return;
  NotifyRootDesigner(this);
}

bool TcxControl::PopupContextMenu(TComponent* AMenu, Integer X, Integer Y) {
  return ShowControlPopupMenu(this, AMenu, X, Y);
}

bool TcxControl::TryPopupMenuShortCut(TMessage& KeyMessage) {
  if (InDesignMode()) return false;
  // The control's own menu is asked first and then those of its parents, so the nearest match
  // wins. Parents that are not a TcxControl are passed over.
  for (TControl* c = this; c; c = c->Parent())
    if (auto* cx = dynamic_cast<TcxControl*>(c))
      if (cx->FPopupMenu && PopupMenuHandlesShortCut(cx->FPopupMenu, KeyMessage)) return true;
  return false;
}

void TcxControl::KeyDown(Word& Key, TShiftState Shift) {
  // Escape abandons a running drag, and the key still goes on to the usual handling.
  if (Key == VK_ESCAPE) FinishDragAndDrop(false);
  TCustomControl::KeyDown(Key, Shift);
}

void TcxControl::DoFocusChanged() {
  if (FOnFocusChanged.Assigned()) FOnFocusChanged(this);
}

void TcxControl::DoFontChanged() {
  // A copy is walked, since a listener may add or remove entries while it is being told.
  std::vector<IcxFontListener*> listeners = FFontListeners;
  for (IcxFontListener* l : listeners) l->Changed(this, Font());
  Invalidate();
}

void TcxControl::AddChildComponent(TcxControlChildComponent* AChild) { AChild->AttachControl(this); }

void TcxControl::RemoveChildComponent(TcxControlChildComponent* AChild) { AChild->AttachControl(nullptr); }

// ---- areas and painting ----

Integer TcxControl::FrameWidth() {
  return FBorderStyle == cxcbsNone ? 0 : ControlPainter()->ContainerFrameSize();
}

void TcxControl::ControlAreaRect(TRect& R) {
  // A non-empty explicit area replaces the client area. Without a window the size properties stand
  // in for the client rectangle.
  if (FAreaRect.right > FAreaRect.left && FAreaRect.bottom > FAreaRect.top)
    R = FAreaRect;
  else if (HandleAllocated())
    R = ClientRect();
  else
    R = TRect{0, 0, Width(), Height()};
}

void TcxControl::ContentAreaRect(TRect& R) {
  ControlAreaRect(R);
  Integer f = FrameWidth();
  R = TRect{R.left + f, R.top + f, R.right - f, R.bottom - f};
  // During a recalculation these tests read the planned visibility, so the area follows the trial
  // layout. For 200 by 100 with a frame of 2 and only a vertical bar of 17, the result is {2, 2,
  // 181, 98}.
  if (IsHScrollBarShown()) R.bottom -= FHScrollBar->Height();
  if (IsVScrollBarShown()) R.right -= FVScrollBar->Width();
}

void TcxControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Keeps the control's painting out of its child windows, the scroll bars among them.
  Params.Style |= WS_CLIPCHILDREN;
}

void TcxControl::CreateWnd() {
  // Makes sure the class answers are in before the window is made, for a control that did not get
  // them earlier.
  TakeClassAnswers();
  FCreatingWindow = true;
  try {
    TCustomControl::CreateWnd();
    if (HasOwnScrollBars()) {
      CreateScrollBars();
      // The bars can become child windows only when the control has a window of its own.
      if (HandleAllocated()) ParentScrollBarControls();
    } else {
      DestroyScrollBars();
    }
    ParentScrollBars();
  } catch (...) {
    FCreatingWindow = false;
    throw;
  }
  FCreatingWindow = false;
}

void TcxControl::DestroyWnd() {
  TCustomControl::DestroyWnd();
  TControlState state = ControlState();
  // The press belonged to the destroyed window. Left set, it could turn a release over the next
  // window into a click.
  state.Exclude(csClicked);
  SetControlState(state);
}

void TcxControl::Resize() {
  TCustomControl::Resize();
  AfterBoundsChange();
}

void TcxControl::Paint() {
  if (FBorderStyle != cxcbsNone) {
    TRect area, content;
    ControlAreaRect(area);
    ControlPainter()->PaintContainerFrame(FCanvas.get(), area);
    ContentAreaRect(content);
    // Keeps the painting that follows off the frame and the scroll bars.
    FCanvas->ClipToRect(content);
  }
  TCustomControl::Paint();
  // Paints the bars right away, so they do not lag behind the content just drawn.
  RefreshScrollBars();
}

// ---- mouse ----

void TcxControl::SetMouseCaptureObject(TObject* Value) {
  if (Value == FMouseCaptureObject) return;
  // The old holder is told while it is still the recorded one.
  if (auto* client = dynamic_cast<IcxMouseCaptureClient*>(FMouseCaptureObject)) client->CaptureReleased();
  bool hadCapture = MouseCapture();
  FMouseCaptureObject = Value;
  SetMouseCapture(Value != nullptr);
  // Losing the mouse before a pending drag has begun must cancel that drag. The field is already
  // null here, so the nested call from the WM_CANCELMODE handling returns at once.
  if (hadCapture && !MouseCapture() && FDragAndDropState == ddsStarting) Perform(WM_CANCELMODE);
}

void TcxControl::ResetMouseState() {
  FMouseButtonPressed = false;
  SetMouseCaptureObject(nullptr);
}

bool TcxControl::StartsDragAt(Integer X, Integer Y) {
  // Manual mode allows a start anywhere; in automatic mode the pointer must still be close to
  // where the button went down.
  return DragMode() == dmManual || IsWithinDragThreshold(FMouseDownPos, X, Y);
}

void TcxControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TLinkHolder link(this);
  // MouseMove and StartsDragAt measure their distance from this point.
  FMouseDownPos = TPoint{X, Y};
  bool doubleClick = Shift.Contains(ssDouble);
  if (FocusesOnMouseDownAt(X, Y) && !doubleClick) {
    // Focusing may scroll the parent and so move the control. If Left goes from 10 to 4, an X of
    // 50 becomes 56 below.
    TRect before = BoundsRect();
    SetFocus();
    if (!link.Alive()) return;
    auto* form = dynamic_cast<TCustomForm*>(GetParentForm());
    // The form can already regard this control as active while the real focus is elsewhere.
    // SetFocus then changes nothing, so the window is focused directly.
    if (form && form->ActiveControl() == this && !HasFocus()) ::SetFocus(Handle());
    // A click that did not bring the focus is dropped whole: the capture is released, and neither
    // a drag nor the mouse event follows.
    if (!HasFocus() && !AcceptsClickWithoutFocus()) {
      SetMouseCapture(false);
      return;
    }
    // keeps the point on the same screen position when focusing moved the control
    X += before.left - Left();
    Y += before.top - Top();
  }
  // Only a single left press can start a drag. It begins at once or waits in ddsStarting until
  // MouseMove sees enough movement; any other press abandons a drag in progress.
  if (Button == mbLeft && !doubleClick && StartsDragAndDropAt(TPoint{X, Y})) {
    if (DragAndDropObject()->StartsImmediately())
      BeginDragAndDrop();
    else
      SetDragAndDropState(ddsStarting);
  } else {
    FinishDragAndDrop(false);
  }
  if (!link.Alive()) return;
  BeforeMouseDownEvent(Button, Shift, X, Y);
  if (!link.Alive()) return;
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // The handlers may have given the mouse away, for instance by opening a dialog, and then the
  // button no longer counts as held here.
  if (link.Alive() && MouseCapture()) FMouseButtonPressed = true;
}

void TcxControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TLinkHolder link(this);
  // Setting the cursor raises CM_CURSORCHANGED, whose handler may take the temporary cursor for
  // the new default, so the true default is put back.
  TCursor defaultCursor = FDefaultCursor;
  SetCursor(CursorAt(X, Y));
  FDefaultCursor = defaultCursor;
  TCustomControl::MouseMove(Shift, X, Y);
  if (!link.Alive()) return;
  // The state is tested again right after this, so the move that begins the drag is also its first
  // step.
  if (FDragAndDropState == ddsStarting && !IsWithinDragThreshold(FMouseDownPos, X, Y)) BeginDragAndDrop();
  if (FDragAndDropState == ddsInProcess) {
    bool accepted = false;
    DragAndDropTo(TPoint{X, Y}, accepted);
  }
}

void TcxControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TLinkHolder link(this);
  FMouseButtonPressed = false;
  // The drag is completed and the mouse released before the mouse-up event is passed on; finishing
  // may free the control, hence the link test.
  FinishMouseOperation();
  if (link.Alive()) TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TcxControl::FinishMouseOperation() {
  FinishDragAndDrop(true);
  SetMouseCaptureObject(nullptr);
}

void TcxControl::CheckDragOnButtonDown(TMouseButton Button, Integer X, Integer Y) {
  if (Button == mbLeft) {
    // DetectDrag stands last in the chain because it runs a message loop and should start only
    // when a drag is possible at all.
    if (DragMode() == dmAutomatic && MouseCapture() && (!InDesignMode() || AcceptsDesignClickAt(X, Y, 0)) &&
        CanBeginPlatformDrag() && DetectDrag(Handle()) == 1)
      BeginDrag(true, -1);
  } else if (Button == mbMiddle) {
    PanContent();
  }
}

// ---- in-control drag and drop ----

TcxDragAndDropObject* TcxControl::NewDragAndDropObject() {
  // A class set on the control decides the kind of object; the plain one is the fallback.
  if (FDragAndDropObjectClass) return FDragAndDropObjectClass(this);
  return new TcxDragAndDropObject(this);
}

TcxDragAndDropObject* TcxControl::DragAndDropObject() {
  // Created on first need and owned by the control. FinishDragAndDrop deletes it, so each drag
  // gets a fresh one.
  if (!FDragAndDropObject) FDragAndDropObject = NewDragAndDropObject();
  return FDragAndDropObject;
}

void TcxControl::SetDragAndDropState(TcxDragAndDropState Value) {
  if (FDragAndDropState == Value) return;
  FDragAndDropState = Value;
  // While FinishDragAndDrop runs, the mouse is released by EndDragAndDrop, FinishMouseOperation or
  // the WM_CANCELMODE handling instead.
  if (Value == ddsNone && !FFinishingDragAndDrop) ResetMouseState();
}

void TcxControl::BeginDragAndDrop() {
  DragAndDropObject()->DoStart();
  SetMouseCapture(true);
  // Saved because moving changes the cursor of the whole screen; EndDragAndDrop restores it.
  FDragAndDropPrevCursor = Screen ? Screen->Cursor() : crDefault;
  FDragAndDropState = ddsInProcess;
}

void TcxControl::DragAndDropTo(const TPoint& P, bool& Accepted) { DragAndDropObject()->DoMove(P, Accepted); }

void TcxControl::EndDragAndDrop(bool Accepted) {
  // State, cursor and mouse are all back to normal before DoFinish runs, so whatever the drop does
  // there meets a control that is no longer dragging.
  SetDragAndDropState(ddsNone);
  if (Screen) Screen->SetCursor(FDragAndDropPrevCursor);
  SetMouseCapture(false);
  SetMouseCaptureObject(nullptr);
  DragAndDropObject()->DoFinish(Accepted);
}

void TcxControl::FinishDragAndDrop(bool Accepted) {
  // Finishing releases the mouse, and that can lead back here. The flag turns the nested call
  // away, so the object is finished and deleted once.
  if (FFinishingDragAndDrop) return;
  FFinishingDragAndDrop = true;
  try {
    if (FDragAndDropState == ddsInProcess)
      EndDragAndDrop(Accepted);
    else
      SetDragAndDropState(ddsNone);
  } catch (...) {
    // A failed drop leaves no object and no raised flag behind, otherwise later drags could not be
    // finished.
    delete FDragAndDropObject;
    FDragAndDropObject = nullptr;
    FFinishingDragAndDrop = false;
    throw;
  }
  delete FDragAndDropObject;
  FDragAndDropObject = nullptr;
  FFinishingDragAndDrop = false;
}

// ---- platform drag ----

void TcxControl::DoStartDrag(TDragObject*& DragObject) {
  // Pending painting is done before the drag picture appears on top of the control.
  Update();
  TCustomControl::DoStartDrag(DragObject);
  if (!DragObject) DragObject = NewDragControlObject();
  if (DragObject && !AcceptsDragObject(DragObject)) {
    // This holds for an object supplied by the event handler as well: once handed over and
    // refused, it is deleted here and the drag is called off.
    delete DragObject;
    DragObject = nullptr;
    CancelDrag();
  }
}

void TcxControl::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  TCustomControl::DoEndDrag(Target, X, Y);
  // The pictures last for one drag and are drawn anew for the next.
  FDragImages.reset();
}

void TcxControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  // Remembered so the WM_PAINT handling can hide the drag picture while this control paints.
  CurrentPlatformDragObject = State == dsDragLeave ? nullptr : dynamic_cast<TDragObject*>(Source);
  TCustomControl::DragOver(Source, X, Y, State, Accept);
}

TcxDragImageList* TcxControl::DragImagesForDrag() {
  // The list is built on the first request of a drag and then kept. An empty list is reported as
  // null, so callers have a single case for having no picture.
  if (!HasDragImages()) return nullptr;
  if (!FDragImages) {
    FDragImages.reset(NewDragImageList());
    FillDragImageList(FDragImages.get());
  }
  return FDragImages->Count() > 0 ? FDragImages.get() : nullptr;
}

void TcxControl::FillDragImageList(TcxDragImageList* AImages) {
  TPoint size;
  DragImageSize(size);
  // A size of zero on either axis means there is nothing to draw; the list stays empty.
  if (size.x == 0 || size.y == 0) return;
  AImages->SetWidth(size.x);
  AImages->SetHeight(size.y);
  TBitmap bitmap;
  bitmap.SetSize(size.x, size.y);
  TcxCanvas canvas(bitmap.Canvas());
  PaintDragImage(&canvas, TRect{0, 0, size.x, size.y});
  AImages->AddMasked(&bitmap, bitmap.TransparentColor());
}

// ---- context menu, wheel and messages ----

void TcxControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  TCustomControl::DoContextPopup(MousePos, Handled);
  if (Handled) return;
  // The point (-1, -1) marks a request from the keyboard; the menu then opens at the top left
  // corner of the client area.
  TPoint p = MousePos.x == -1 && MousePos.y == -1 ? TPoint{0, 0} : MousePos;
  p = ClientToScreen(p);
  Handled = PopupContextMenu(FPopupMenu, p.x, p.y);
}

void TcxControl::WMContextMenu(TMessage& Message) {
  // A result already set means the message has been dealt with.
  if (Message.Result != 0) return;
  TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  // The keyboard marker must not be converted as if it were a screen position, so it skips both
  // the conversion and the client area test.
  if (!(p.x == -1 && p.y == -1)) {
    p = ScreenToClient(p);
    TRect client = ClientRect();
    if (p.x < client.left || p.x >= client.right || p.y < client.top || p.y >= client.bottom) {
      // the frame's menus belong to the platform
      DefaultHandler(Message);
      return;
    }
  }
  bool handled = false;
  DoContextPopup(p, handled);
  Message.Result = handled ? 1 : 0;
  if (!handled) DefaultHandler(Message);
}

bool TcxControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  TLinkHolder link(this);
  bool handled = TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos);
  if (handled || !link.Alive()) return handled;
  Byte kind = WheelScrollKind();
  if (kind == 0) return false;
  // Kind 2 scrolls vertically and any other non-zero kind horizontally. A positive delta goes up
  // or left.
  TcxDirection dir = kind == 2 ? (WheelDelta >= 0 ? dirUp : dirDown) : (WheelDelta >= 0 ? dirLeft : dirRight);
  // With the system set to 3 lines, each wheel message makes three line steps whatever the size of
  // its delta. The link is tested each time because a step may free the control.
  for (Integer i = 0; i < Mouse->WheelScrollLines() && link.Alive(); ++i) ScrollContent(dir);
  return true;
}

void TcxControl::ScrollContent(TcxDirection ADirection) {
  if (ADirection == dirNone) return;
  if (!HasOwnScrollBars() && !ScrollsWithoutOwnBars(ADirection)) return;
  TScrollBarKind kind = ADirection == dirLeft || ADirection == dirRight ? sbHorizontal : sbVertical;
  TScrollCode code = ADirection == dirLeft || ADirection == dirUp ? scLineUp : scLineDown;
  TcxControlScrollBar* bar = ScrollBarOf(kind);
  // A control that scrolls without bars of its own has no position to offer and starts from 0.
  Integer pos = HasOwnScrollBars() && bar ? bar->Position() : 0;
  TLinkHolder link(this);
  HandleScrollBarScroll(kind, code, pos);
  // Paints the step at once, so a run of steps is seen as movement and not as one jump.
  if (link.Alive()) Update();
}

void TcxControl::CNKeyDown(TMessage& Message) {
  // Menu shortcuts come first, even during a drag.
  if (TryPopupMenuShortCut(Message)) {
    Message.Result = 1;
    return;
  }
  if (FDragAndDropState == ddsNone) {
    TCustomControl::Dispatch(Message);
    return;
  }
  // While a drag is pending or running all keys are swallowed. Escape alone is passed on as
  // WM_KEYDOWN, so KeyDown can cancel the drag.
  if (Message.WParam == VK_ESCAPE) Perform(WM_KEYDOWN, VK_ESCAPE, Message.LParam);
  Message.Result = 1;
}

void TcxControl::WndProc(TMessage& Message) {
  TLinkHolder link(this);
  auto designHit = [&] {
    TPoint p = MouseMessagePoint(Message);
    return DesignHitAccepted(p.x, p.y, {ssLeft});
  };
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && !Dragging() &&
      ((InDesignMode() && designHit()) ||
       (!InDesignMode() && DragMode() == dmAutomatic))) {
    // past the class library's automatic drag start: the drag begins only once the mouse moves away
    if (!IsControlMouseMsg(Message)) {
      // The inherited handling that would have set this state is bypassed, so it is set here while
      // the press is dispatched and taken off afterwards.
      TControlState state = ControlState();
      SetControlState(state + TControlState{csLButtonDown});
      Dispatch(Message);
      if (link.Alive()) SetControlState(ControlState() - TControlState{csLButtonDown});
    }
    if (link.Alive()) AfterSteps(Message);
    return;
  }
  // Marks the time in which a right-button release is handled; AfterSteps lowers it again.
  if (Message.Msg == WM_RBUTTONUP) FRightButtonReleased = true;
  TCustomControl::WndProc(Message);
  if (link.Alive()) AfterSteps(Message);
}

TPoint TcxControl::MouseMessagePoint(const TMessage& Message) {
  // the point of a very wide or high window does not fit the message's 16-bit coordinates
  if (Message.Msg != WM_MOUSEWHEEL && HandleAllocated() && (Width() > 0x8000 || Height() > 0x8000))
    return ScreenToClient(GetCursorPosition());
  return TCustomControl::MouseMessagePoint(Message);
}

void TcxControl::AfterSteps(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
    // Told after the window has finished with the message, so the focus state has already changed.
    case WM_KILLFOCUS: DoFocusChanged(); break;
    case WM_PAINT:
      if (ParentBackground() != FLastParentBackground) {
        FLastParentBackground = ParentBackground();
        AfterParentBackgroundChange();
      }
      break;
    case WM_RBUTTONUP: FRightButtonReleased = false; break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      TPoint p = MouseMessagePoint(Message);
      // Comes after the normal press handling because detecting a drag or panning runs a message
      // loop of its own and would hold that handling up.
      CheckDragOnButtonDown(ButtonOfMessage(Message.Msg), p.x, p.y);
      break;
    }
    default: break;
  }
}

void TcxControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CANCELMODE:
      TCustomControl::Dispatch(Message);
      // The mouse state is reset separately, because while a drag is being finished
      // SetDragAndDropState does not do it.
      FinishDragAndDrop(false);
      ResetMouseState();
      return;
    case WM_CONTEXTMENU: WMContextMenu(Message); return;
    case WM_ERASEBKGND:
      if (ErasesBackground())
        TCustomControl::Dispatch(Message);
      else
        Message.Result = 1;
      return;
    case WM_GETDLGCODE: {
      LRESULT r = 0;
      if (FKeys.Contains(kAll)) r |= DLGC_WANTALLKEYS;
      if (FKeys.Contains(kArrows)) r |= DLGC_WANTARROWS;
      if (FKeys.Contains(kChars)) r |= DLGC_WANTCHARS;
      // Tab is claimed only while Ctrl is up, so Ctrl+Tab stays free for moving out of the
      // control.
      if (FKeys.Contains(kTab) && GetKeyState(VK_CONTROL) >= 0) r |= DLGC_WANTTAB;
      Message.Result = r;
      return;
    }
    case WM_NCCALCSIZE:
      TCustomControl::Dispatch(Message);
      // Posted and not sent: resizing the bars from inside the frame calculation would start a new
      // layout in the middle of this one.
      if (HandleAllocated()) PostMessage(Handle(), CM_SYSTEMMETRICSCHANGED, 0, 0);
      return;
    case WM_PAINT: {
      // the dragged picture would be painted over: it goes while the control paints
      TDragObject* drag = RunningPlatformDragObject();
      if (drag) drag->HideDragImage();
      TCustomControl::Dispatch(Message);
      // Painting runs foreign code that may end the drag and free the object, so it is shown again
      // only if it is still the running one.
      if (drag && RunningPlatformDragObject() == drag) drag->ShowDragImage();
      return;
    }
    case WM_SETCURSOR:
      // At design time the control shows its own cursor only over places that would accept a
      // design click; elsewhere the inherited handling decides.
      if (InDesignMode() && FDragAndDropState == ddsNone) {
        TPoint p = ScreenToClient(GetCursorPosition());
        if (DesignHitAccepted(p.x, p.y, {ssLeft})) {
          ::SetCursor(Screen->Cursors(CursorAt(p.x, p.y)));
          Message.Result = 1;
          return;
        }
      }
      TCustomControl::Dispatch(Message);
      return;
    case CM_COLORCHANGED:
      DoColorChanged();
      TCustomControl::Dispatch(Message);
      return;
    case CM_CURSORCHANGED:
      RememberDefaultCursor();
      TCustomControl::Dispatch(Message);
      return;
    case CM_DESIGNHITTEST:
      TCustomControl::Dispatch(Message);
      // The control is asked only if the inherited handling did not already accept the point.
      if (Message.Result == 0)
        Message.Result = DesignHitAccepted(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam),
                                           KeysToShiftState(Message.WParam));
      return;
    case CM_FONTCHANGED:
      TCustomControl::Dispatch(Message);
      DoFontChanged();
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      TLinkHolder link(this);
      TCustomControl::Dispatch(Message);
      auto* c = reinterpret_cast<TControl*>(Message.LParam);
      bool enter = Message.Msg == CM_MOUSEENTER;
      // the class library fires the event only for a notification without a control
      if (c && link.Alive()) {
        const TNotifyEvent& e = enter ? OnMouseEnter() : OnMouseLeave();
        if (e.Assigned()) e(this);
      }
      if (!link.Alive()) return;
      // A message without a control speaks of this control itself; otherwise LParam names the one
      // that was entered or left.
      if (!c) c = this;
      if (enter)
        DoMouseEnter(c);
      else
        DoMouseLeave(c);
      return;
    }
    case CM_TEXTCHANGED:
      TCustomControl::Dispatch(Message);
      DoTextChanged();
      return;
    case CM_VISIBLECHANGED:
      TCustomControl::Dispatch(Message);
      DoVisibleChanged();
      return;
    case CN_KEYDOWN: CNKeyDown(Message); return;
    case CN_SYSKEYDOWN:
      if (TryPopupMenuShortCut(Message))
        Message.Result = 1;
      else
        TCustomControl::Dispatch(Message);
      return;
    case CM_SYSTEMMETRICSCHANGED: HandleSystemMetricsChanged(); return;
    default: TCustomControl::Dispatch(Message);
  }
}

// ---- own scroll bars ----

void TcxControl::CreateScrollBars() {
  FScrollBarsDecided = true;
  // The grip stands for the whole set: the two bars and the grip are made and destroyed together,
  // so testing one pointer is enough here and in the other methods.
  if (!HasOwnScrollBars() || FSizeGrip) return;
  // Created without an owner, so the control itself has to delete them, which DestroyScrollBars
  // does.
  FHScrollBar = new TcxControlScrollBar(nullptr);
  FHScrollBar->SetKind(sbHorizontal);
  FHScrollBar->SetOnScroll(TScrollEvent(this, &TcxControl::ScrollBarScrolled));
  FVScrollBar = new TcxControlScrollBar(nullptr);
  FVScrollBar->SetKind(sbVertical);
  FVScrollBar->SetOnScroll(TScrollEvent(this, &TcxControl::ScrollBarScrolled));
  FSizeGrip = new TcxSizeGrip(nullptr);
  FSizeGrip->SetVisible(false);
  // The parts follow the control's look and feel through this link, which is why they must be
  // destroyed before it.
  for (TcxLookAndFeel* lf : {FSizeGrip->LookAndFeel(), FHScrollBar->LookAndFeel(), FVScrollBar->LookAndFeel()})
    lf->AttachToMaster(FLookAndFeel.get());
  for (TControl* c : std::initializer_list<TControl*>{FHScrollBar, FVScrollBar, FSizeGrip})
    c->SetControlStyle(c->ControlStyle() + TControlStyle{csReplicatable});
  if (TcxSettingsController* s = cxSettingsController()) s->RegisterControl(this);
}

void TcxControl::DestroyScrollBars() {
  FScrollBarsDecided = true;
  if (!FSizeGrip) return;
  // Reads the variable instead of calling cxSettingsController(), which would create a controller
  // just to leave it.
  if (gSettingsController) gSettingsController->UnregisterControl(this);
  delete FSizeGrip;
  FSizeGrip = nullptr;
  delete FVScrollBar;
  FVScrollBar = nullptr;
  delete FHScrollBar;
  FHScrollBar = nullptr;
}

void TcxControl::EnsureScrollBars() {
  if (HasOwnScrollBars()) {
    CreateScrollBars();
    if (HandleAllocated()) ParentScrollBarControls();
  } else {
    DestroyScrollBars();
  }
}

void TcxControl::ParentScrollBarControls() {
  if (!FSizeGrip) return;
  FHScrollBar->SetParent(this);
  FVScrollBar->SetParent(this);
  FSizeGrip->SetParent(this);
}

void TcxControl::ParentScrollBars() {
  if (HasOwnScrollBars()) ParentScrollBarControls();
}

bool TcxControl::IsOwnScrollBarControl(TControl* AControl) {
  return AControl && (AControl == FHScrollBar || AControl == FVScrollBar || AControl == FSizeGrip);
}

void TcxControl::BringScrollBarsToFront() {
  if (!FSizeGrip) return;
  FHScrollBar->BringToFront();
  FVScrollBar->BringToFront();
  // Raised last, so the grip lies above both bars.
  FSizeGrip->BringToFront();
}

bool TcxControl::IsHScrollBarShown() {
  if (!HasOwnScrollBars() || !FHScrollBar) return false;
  // While the parameters are being computed the planned state counts, so the content area fits the
  // layout under trial; otherwise the real bar is asked.
  return FCalculatingScrollBarsParams ? FHScrollBar->Data().Visible : FHScrollBar->Visible();
}

bool TcxControl::IsVScrollBarShown() {
  if (!HasOwnScrollBars() || !FVScrollBar) return false;
  return FCalculatingScrollBarsParams ? FVScrollBar->Data().Visible : FVScrollBar->Visible();
}

void TcxControl::ScrollBarScrolled(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos) {
  HandleScrollBarScroll(static_cast<TcxScrollBar*>(Sender)->Kind(), ScrollCode, ScrollPos);
}

void TcxControl::HScrollBarBounds(TRect& R) {
  // The content area already leaves out the bar, which sits directly below it. With 200 by 100, no
  // frame and two bars of 17, the content ends at (183, 83) and this bar becomes {0, 83, 183,
  // 100}.
  ContentAreaRect(R);
  R.top = R.bottom;
  R.bottom = R.top + FHScrollBar->Height();
}

void TcxControl::VScrollBarBounds(TRect& R) {
  ContentAreaRect(R);
  R.left = R.right;
  R.right = R.left + FVScrollBar->Width();
}

void TcxControl::SizeGripBounds(TRect& R) {
  // Taken from the places of the two bars, so they have to be positioned first, as PlaceScrollBars
  // does.
  R = TRect{FVScrollBar->Left(), FHScrollBar->Top(), FVScrollBar->Left() + FVScrollBar->Width(),
            FHScrollBar->Top() + FHScrollBar->Height()};
}

void TcxControl::PlaceScrollBars() {
  if (!FSizeGrip) return;
  TRect r;
  if (FHScrollBar->Visible()) {
    HScrollBarBounds(r);
    FHScrollBar->SetBoundsRect(r);
  }
  if (FVScrollBar->Visible()) {
    VScrollBarBounds(r);
    FVScrollBar->SetBoundsRect(r);
  }
  if (FSizeGrip->Visible()) {
    SizeGripBounds(r);
    FSizeGrip->SetBoundsRect(r);
  }
}

void TcxControl::RefreshScrollBars() {
  if (!HasOwnScrollBars() || !FSizeGrip) return;
  for (TWinControl* c : std::initializer_list<TWinControl*>{FHScrollBar, FVScrollBar, FSizeGrip})
    if (c->Visible()) c->Update();
}

void TcxControl::UpdateScrollBarData(TScrollBarKind AKind, Integer AMin, Integer AMax, Integer ASmallChange,
                                     Integer APageSize, Integer APosition, bool AAllowShow, bool AAllowHide) {
  // data given before the control is parented waits on its bars
  TcxControlScrollBar* bar = AKind == sbHorizontal ? HScrollBar() : VScrollBar();
  if (!bar) return;
  TcxScrollBarData& d = bar->Data();
  bool modeAllows = AKind == sbHorizontal ? (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
                                          : (FScrollBars == ssVertical || FScrollBars == ssBoth);
  // The caller's wish counts only if the ScrollBars setting includes this direction.
  AAllowShow = AAllowShow && modeAllows;
  d.AllowShow = AAllowShow;
  d.AllowHide = AAllowHide;
  if (!AAllowShow) {
    d.Visible = false;
    return;
  }
  // The range includes both ends: 0 to 99 has 100 positions, so a page of 100 leaves nothing to
  // scroll while a page of 99 does. A reversed range or a position before the start is treated the
  // same way.
  if (AMin > AMax || APageSize >= AMax - AMin + 1 || APosition < AMin) {
    // nothing to scroll
    if (AAllowHide) {
      d.Visible = false;
    } else {
      // A bar that may not hide stays visible but disabled and keeps its earlier range.
      d.Enabled = false;
      d.Visible = true;
    }
    return;
  }
  d.Min = AMin;
  d.Max = AMax;
  d.PageSize = APageSize;
  d.Position = APosition;
  d.SmallChange = static_cast<SmallInt>(ASmallChange);
  d.LargeChange = static_cast<SmallInt>(APageSize);
  d.Enabled = true;
  d.Visible = true;
}

void TcxControl::FitPass() {
  TcxScrollBarData& h = FHScrollBar->Data();
  TcxScrollBarData& v = FVScrollBar->Data();
  // Deals with two bars that need each other only because each takes space from the other. If
  // either is missing, disabled or not allowed to hide, there is nothing to resolve.
  if (!(h.Visible && h.Enabled && h.AllowHide && v.Visible && v.Enabled && v.AllowHide)) return;
  // Asks whether the page would cover the range once the other bar's space came back. Content of
  // 100 by 100 in an area of the same size with bars of 17 gives pages of 83; 83 + 17 covers 100
  // both ways, so both bars go.
  bool hMarked = ScrollBarCanCollapse(sbHorizontal) && h.PageSize + FVScrollBar->Width() >= h.Max - h.Min + 1;
  bool vMarked = ScrollBarCanCollapse(sbVertical) && v.PageSize + FHScrollBar->Height() >= v.Max - v.Min + 1;
  if (!hMarked || !vMarked) return;
  // neither is needed once the other is gone
  TcxScrollBarData hd = h, vd = v;
  // The copies above are needed because this call writes into the data being read. The larger page
  // makes the method itself hide the bar.
  UpdateScrollBarData(sbHorizontal, hd.Min, hd.Max, hd.SmallChange, hd.PageSize + FVScrollBar->Width(), hd.Position,
                      hd.AllowShow, hd.AllowHide);
  UpdateScrollBarData(sbVertical, vd.Min, vd.Max, vd.SmallChange, vd.PageSize + FHScrollBar->Height(), vd.Position,
                      vd.AllowShow, vd.AllowHide);
}

namespace {
// A parameter pass that has not settled after this many runs is taken as alternating.
constexpr int kMaxParameterRuns = 4;
// Nested recalculations deeper than this are taken as flipping.
constexpr Integer kMaxScrollBarsNesting = 3;
}  // namespace

void TcxControl::RecalculateScrollBars() {
  if (!HasOwnScrollBars() || !FSizeGrip) return;
  // Only noted while locked; UnlockScrollBars runs it later.
  if (FScrollBarsLockCount > 0) {
    FScrollBarsUpdateNeeded = true;
    return;
  }
  // Changing a bar can resize the content and lead back into this method. The outermost call is
  // told apart because it sets the reference state and does the final reset.
  bool outer = !FUpdatingScrollBars;
  if (outer) {
    // What was visible at the start is kept for all nested runs, which compare with it to notice
    // that they are going round in circles.
    FInitialHScrollBarVisible = FHScrollBar->Visible();
    FInitialVScrollBarVisible = FVScrollBar->Visible();
  }
  bool savedUpdating = FUpdatingScrollBars;
  FUpdatingScrollBars = true;
  if (!outer) ++FScrollBarsNesting;
  bool hAtEntry = FHScrollBar->Visible(), vAtEntry = FVScrollBar->Visible();
  // Run on both the normal and the throwing path. Only the outermost call lifts the loop mark;
  // until then nested runs skip the computation.
  auto restore = [&] {
    if (outer) FScrollBarsLoopDetected = false;
    if (!outer) --FScrollBarsNesting;
    FUpdatingScrollBars = savedUpdating;
  };
  try {
    TLinkHolder link(this);
    if (!FScrollBarsLoopDetected) {
      if (!FCalculatingScrollBarsParams) {
        FCalculatingScrollBarsParams = true;
        try {
          // Each computation starts without bars, so one shown earlier does not justify itself by
          // the space it takes.
          FHScrollBar->Data().Visible = false;
          FVScrollBar->Data().Visible = false;
          bool settled = false;
          bool hBefore = false, vBefore = false;
          // A bar shown in one run shrinks the area and may call for the other. In an area of 100
          // by 100 with bars of 17, content 90 wide and 200 high may first need only the vertical
          // bar; the 83 pixels left are then too narrow, and the next run adds the horizontal one.
          for (int run = 0; run < kMaxParameterRuns && !settled; ++run) {
            hBefore = IsHScrollBarShown();
            vBefore = IsVScrollBarShown();
            ComputeScrollBarParams();
            settled = hBefore == IsHScrollBarShown() && vBefore == IsVScrollBarShown();
          }
          if (settled) {
            FitPass();
          } else {
            // an answer that keeps alternating: the flipping bars stay, disabled
            for (auto [bar, before] : {std::pair{FHScrollBar, hBefore}, std::pair{FVScrollBar, vBefore}})
              if (bar->Data().Visible != before) {
                bar->Data().Visible = true;
                bar->Data().Enabled = false;
              }
          }
        } catch (...) {
          FCalculatingScrollBarsParams = false;
          throw;
        }
        FCalculatingScrollBarsParams = false;
      }
      // A nested run that arrives back at the starting layout would only repeat the change that
      // caused it.
      bool backAtStart = FHScrollBar->Data().Visible == FInitialHScrollBarVisible &&
                         FVScrollBar->Data().Visible == FInitialVScrollBarVisible;
      // Bars that swap on every nested run never come back to the start: the nesting is capped.
      bool tooDeep = FScrollBarsNesting > kMaxScrollBarsNesting;
      if (!outer && (backAtStart || tooDeep)) {
        // stop flipping: the bars that flip stay shown, disabled
        FScrollBarsLoopDetected = true;
        // Bars that differ from the start are fixed as shown and disabled, which gives a stable
        // layout although neither choice was consistent.
        for (auto [bar, initial] : {std::pair{FHScrollBar, FInitialHScrollBarVisible},
                                    std::pair{FVScrollBar, FInitialVScrollBarVisible}})
          if (bar->Visible() != initial || (tooDeep && bar->Data().Visible != bar->Visible())) {
            bar->SetEnabled(false);
            bar->SetBarVisible(true);
          }
      } else {
        FHScrollBar->ApplyData();
        FVScrollBar->ApplyData();
      }
    }
    // A changed bar changes the content area, so the full layout is run; otherwise placing the
    // bars is enough.
    if (FHScrollBar->Visible() != hAtEntry || FVScrollBar->Visible() != vAtEntry) {
      AfterBoundsChange();
    } else if (link.Alive()) {
      // The grip fills the corner that is left over only when both bars show.
      FSizeGrip->SetVisible(FHScrollBar->Visible() && FVScrollBar->Visible());
      PlaceScrollBars();
      if (KeepScrollBarsOnTop()) BringScrollBarsToFront();
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void TcxControl::HandleSystemMetricsChanged() {
  if (!HasOwnScrollBars() || !FSizeGrip) return;
  Integer h = GetSystemMetrics(SM_CYHSCROLL), w = GetSystemMetrics(SM_CXVSCROLL);
  // Each WM_NCCALCSIZE posts the message handled here, so stopping at unchanged sizes keeps the
  // layout from setting itself off over and over.
  if (FHScrollBar->Height() == h && FVScrollBar->Width() == w) return;
  FHScrollBar->SetHeight(h);
  FVScrollBar->SetWidth(w);
  AfterBoundsChange();
}

// ---- middle-button panning ----

namespace {

// In milliseconds. Together with the top speed below it sets the pace: one line step per tick at
// speed 12, and one per twelve ticks, or 240 ms, at speed 1.
constexpr UINT kPanningTimerInterval = 20;
constexpr Integer kMaxPanningSpeed = 12;

// What the panning mode holds while it runs; the destructor releases it whatever happened.
class TPanningMode {
public:
  TPanningMode(HWND AWnd, bool AHorz, bool AVert) : FWnd(AWnd), FHorz(AHorz), FVert(AVert) {}
  // the control may be gone by now: only its window handle is asked about
  ~TPanningMode() {
    if (FWnd && GetCapture() == FWnd) ReleaseCapture();
    if (FTimer) KillTimer(nullptr, FTimer);
    if (FAnchor) DestroyWindow(FAnchor);
  }
  TPanningMode(const TPanningMode&) = delete;
  TPanningMode& operator=(const TPanningMode&) = delete;

  void CreateAnchor(HWND Owner) {
    // The picture shows which ways panning is possible, as UpdateCursor does with the cursor.
    const char* name = !FHorz ? "CX_VERSCROLLBITMAP" : !FVert ? "CX_HORSCROLLBITMAP" : "CX_FULLSCROLLBITMAP";
    TBitmap bitmap;
    bitmap.LoadFromResourceName(name);
    Integer w = bitmap.Width(), h = bitmap.Height();
    FAnchor = CreateWindowEx(WS_EX_TOPMOST, "STATIC", "", WS_POPUP, Start.x - w / 2, Start.y - h / 2, w, h, Owner,
                             nullptr, nullptr, nullptr);
    if (!FAnchor) return;
    // The system takes over this region, so the outline below needs a second one, which is deleted
    // here. The added pixel makes up for the right and bottom edges being left out of an ellipse.
    SetWindowRgn(FAnchor, CreateEllipticRgn(0, 0, w + 1, h + 1), TRUE);
    // Shown without activation, so the focus stays where it is.
    SetWindowPos(FAnchor, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    HDC dc = GetWindowDC(FAnchor);
    BitBlt(dc, 0, 0, w, h, bitmap.Canvas()->Handle(), 0, 0, SRCCOPY);
    HRGN ring = CreateEllipticRgn(0, 0, w + 1, h + 1);
    FrameRgn(dc, ring, GetSysColorBrush(COLOR_WINDOWTEXT), 1, 1);
    DeleteObject(ring);
    ReleaseDC(FAnchor, dc);
    // Stays 0 if the window could not be made. Panning in both directions then has no rest zone,
    // and any movement starts scrolling.
    AnchorWidth = w;
  }

  // Without a window the system chooses the id, and the ticks arrive with a null window handle,
  // which is how PanContent recognises them.
  void StartTimer() { FTimer = SetTimer(nullptr, 0, kPanningTimerInterval, nullptr); }
  UINT_PTR Timer() const { return FTimer; }
  HWND Anchor() const { return FAnchor; }

  void Update(const TPoint& P) {
    TRect zone{Start.x - AnchorWidth / 2, Start.y - AnchorWidth / 2, 0, 0};
    zone.right = zone.left + AnchorWidth;
    zone.bottom = zone.top + AnchorWidth;
    // When only one direction scrolls, the rest zone spans the screen along the other, so movement
    // that way does not start scrolling.
    if (!FHorz) zone.left = 0, zone.right = GetSystemMetrics(SM_CXSCREEN);
    if (!FVert) zone.top = 0, zone.bottom = GetSystemMetrics(SM_CYSCREEN);
    if (PointIn(zone, P)) {
      Direction = dirNone;
      Speed = 0;
    } else {
      // Stays set once the pointer has left the rest zone and gives a later release of the middle
      // button its meaning.
      Moved = true;
      Integer dy = P.y - Start.y, dx = P.x - Start.x, distance;
      // The larger offset decides the direction, and a tie goes to vertical. With one direction
      // available the other offset is ignored.
      if (!FHorz || (FVert && std::abs(dy) >= std::abs(dx))) {
        Direction = dy < 0 ? dirUp : dirDown;
        distance = std::abs(dy);
      } else {
        Direction = dx < 0 ? dirLeft : dirRight;
        distance = std::abs(dx);
      }
      // Rises by one for each five pixels beyond the anchor's edge. With an anchor of 32, a
      // distance of 40 gives (40 - 16) / 5 + 1 = 5, and from 71 on the limit of 12 holds.
      Speed = std::min((distance - AnchorWidth / 2) / 5 + 1, kMaxPanningSpeed);
    }
    UpdateCursor();
  }

  void UpdateCursor() {
    Integer id;
    switch (Direction) {
      case dirLeft: id = 2107; break;
      case dirRight: id = 2105; break;
      case dirUp: id = 2104; break;
      case dirDown: id = 2106; break;
      default: id = FHorz && FVert ? 2101 : FHorz ? 2102 : 2103;
    }
    // While the mouse is captured no WM_SETCURSOR arrives, so the cursor has to be set here
    // directly.
    if (Screen) ::SetCursor(Screen->Cursors(id));
  }

  TPoint Start{0, 0};
  TPoint LastPoint{0, 0};
  Integer AnchorWidth = 0;
  TcxDirection Direction = dirNone;
  Integer Speed = 1;
  Integer Ticks = 0;
  bool Moved = false;

private:
  HWND FWnd;
  bool FHorz, FVert;
  HWND FAnchor = nullptr;
  UINT_PTR FTimer = 0;
};

}  // namespace

void TcxControl::PanContent() {
  bool horz = IsHScrollBarShown(), vert = IsVScrollBarShown();
  if (!horz && !vert) return;
  TLinkHolder link(this);
  // Lowers FPanning on every way out, exceptions included. The reference points into the control,
  // so the link is asked first.
  struct TFlag {
    TLinkHolder& Link;
    bool& Flag;
    ~TFlag() {
      if (Link.Alive()) Flag = false;
    }
  } flag{link, FPanning};
  FPanning = true;
  TPanningMode mode(Handle(), horz, vert);
  // where the button went down: the cursor may have moved on since that message was queued
  DWORD pos = GetMessagePos();
  mode.Start = mode.LastPoint = TPoint{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
  mode.CreateAnchor(Handle());
  mode.Direction = dirNone;
  mode.UpdateCursor();
  mode.Speed = 1;
  mode.StartTimer();
  // Kept in a local, because scrolling may free the control while the loop still compares the
  // capture with its window.
  HWND wnd = Handle();
  SetCapture(wnd);
  MSG msg;
  // The link comes first, and a capture lost to another window ends the panning as well.
  while (link.Alive() && GetCapture() == wnd) {
    if (!GetModalMessage(&msg)) break;
    if (msg.message == WM_PAINT && msg.hwnd == mode.Anchor()) {
      // the anchor keeps the picture drawn into it: its frame and client only become valid
      RedrawWindow(mode.Anchor(), nullptr, nullptr, RDW_VALIDATE | RDW_FRAME | RDW_NOINTERNALPAINT | RDW_NOCHILDREN);
      continue;
    }
    // Another button press, a second middle press or the wheel ends the panning, and that message
    // is not dispatched, so it has no further effect.
    if (msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MOUSEWHEEL && msg.message != WM_MBUTTONUP) break;
    if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_ESCAPE) break;
    // Supports two ways of use: press, move and release ends here, while a click without movement
    // leaves the mode on until something else ends it.
    if (msg.message == WM_MBUTTONUP && mode.Moved) break;
    if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == mode.Timer()) {
      ++mode.Ticks;
      // The speed shortens the gap between steps: 13 - 1 = 12 ticks at speed 1, and 13 - 12 = 1 at
      // speed 12. In the rest zone the direction is dirNone and ScrollContent returns at once.
      if (mode.Ticks % (kMaxPanningSpeed + 1 - mode.Speed) == 0) ScrollContent(mode.Direction);
      continue;
    }
    if (msg.message == WM_MOUSEMOVE) {
      TPoint p{msg.pt.x, msg.pt.y};
      // Windows may send mouse moves although the pointer has not changed place; these need no
      // update.
      if (p != mode.LastPoint) {
        mode.Update(p);
        mode.LastPoint = p;
      }
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// ---- child components ----

VC_IMPLEMENT_CLASS(TcxControlChildComponent) {}

// With AssignOwner the component belongs to the owner of the control, not to the control itself.
// Without it, or without a control, it has no owner.
TcxControlChildComponent::TcxControlChildComponent(TcxControl* AControl, bool AssignOwner)
    : TcxComponent(AssignOwner && AControl ? AControl->Owner() : nullptr) {
  // Only records the link. The actual joining waits for AfterConstruction, when the descendant is
  // complete.
  SetControl(AControl);
}

TcxControl* TcxControlChildComponent::Control() const {
  // The link is weak: once the control is gone the result is null, so callers must test it on each
  // use.
  return FControlLink && FControlLink->Ref ? static_cast<TcxControl*>(FControlLink->Ref) : nullptr;
}

TComponent* TcxControlChildComponent::GetParentComponent() const { return Control(); }

void TcxControlChildComponent::SetControl(TcxControl* AControl) {
  if (AControl == Control()) return;
  ReleaseObjectLink(FControlLink);
  FControlLink = CreateObjectLink(AControl);
}

void TcxControlChildComponent::AfterConstruction() {
  TcxComponent::AfterConstruction();
  // Runs before the control is attached, so the component is initialised by the time the control
  // gets to know it.
  Initialize();
  if (TcxControl* control = Control()) AttachControl(control);
}

void TcxControlChildComponent::BeforeDestruction() {
  TcxComponent::BeforeDestruction();
  // Detaches while the object is still whole, so overridden methods are still reached.
  if (TcxControl* control = Control()) control->RemoveChildComponent(this);
}

// A component not freed by delete (a member or local) leaves its control here.
TcxControlChildComponent::~TcxControlChildComponent() {
  if (TcxControl* control = Control()) control->RemoveChildComponent(this);
  ReleaseObjectLink(FControlLink);
}

void TcxControlChildComponent::SetParentComponent(TComponent* Value) {
  // A parent that is not a TcxControl is ignored and the component stays as it was.
  if (auto* c = dynamic_cast<TcxControl*>(Value)) c->AddChildComponent(this);
}

void TcxControlChildComponent::ReadState(TReader& Reader) {
  // The reader names the parent only to components that already have one; a new one has none yet.
  if (!Control() && Reader.Parent()) SetParentComponent(Reader.Parent());
  TcxComponent::ReadState(Reader);
}
