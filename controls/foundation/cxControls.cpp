#include "cxControls.h"

#include "Gdi.h"
#include "DateUtils.h"
#include "SysUtils.h"

#include <algorithm>

namespace {

bool gFinalized = false;
UINT gSkinRefusalQueryMessage = 0;
UINT gSkinReselectMessage = 0;

// The layer reports NT 6.1, which shapes hint windows before animating them.
constexpr bool kShapeBeforeAnimation = true;

class TMouseTrackingTimer;
std::vector<TMouseTrackingTimer*>* gTrackingTimers = nullptr;

TcxTimerWindow* gTimerWindow = nullptr;
std::vector<UINT_PTR>* gTimersOn = nullptr;
TcxMessageWindow* gSharedMessageWindow = nullptr;

TcxTimerWindow* TimerWindow() {
  if (!gTimerWindow && !gFinalized) gTimerWindow = new TcxTimerWindow;
  return gTimerWindow;
}

bool PointIn(const TRect& R, const TPoint& P) {
  return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}

// Watches the mouse for one caller every 10 ms.
class TMouseTrackingTimer : public TcxTimer {
public:
  TMouseTrackingTimer(TWinControl* AControl, const TRect& ABounds, IcxMouseTrackingCaller* ACaller)
      : TcxTimer(nullptr), FCaller(ACaller), FControl(AControl), FBounds(ABounds) {
    if (FControl) FControl->FreeNotification(this);
    SetInterval(10);
    SetOnTimer(TNotifyEvent([this](TObject*) { Check(); }));
  }
  ~TMouseTrackingTimer() override {
    if (FControl) FControl->RemoveFreeNotification(this);
  }
  IcxMouseTrackingCaller* Caller() const { return FCaller.Get(); }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TcxTimer::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FControl) FControl = nullptr;
  }

private:
  bool MouseInside(const TPoint& Cursor) {
    if (auto* area = dynamic_cast<IcxMouseTrackingArea*>(FCaller.Get()))
      return FControl && FControl->HandleAllocated() && area->ContainsPoint(FControl->ScreenToClient(Cursor));
    return PointIn(FBounds, Cursor);
  }

  void Check() {
    TPoint cursor = GetCursorPosition();
    if (MouseInside(cursor)) return;
    // The caller's MouseLeave may free this timer: only locals are used from here on.
    TIntfPtr<IcxMouseTrackingCaller> caller = FCaller;
    TWinControl* control = FControl;
    if (control && control->HandleAllocated() && !PointIn(control->ClientRect(), control->ScreenToClient(cursor)))
      control->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(static_cast<TControl*>(control)));
    caller->MouseLeave();
    UntrackMouseLeave(caller.Get());
  }

  TIntfPtr<IcxMouseTrackingCaller> FCaller;
  TWinControl* FControl;
  TRect FBounds;
};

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
  if (AControl->HandleAllocated()) return true;
  if (AControl->ComponentState().Contains(csDestroying)) return false;
  if (AControl->ParentWindow()) return true;
  if (AControl->Parent()) return CanGetWindowHandle(AControl->Parent());
  if (dynamic_cast<TCustomForm*>(AControl) || dynamic_cast<TCustomFrame*>(AControl))
    return Application && Application->Handle();
  return false;
}

Integer DetectDrag(HWND Wnd) {
  Integer result = 2;
  TPoint c = GetCursorPosition();
  Integer t = Mouse->DragThreshold();
  TRect drag{c.x - t, c.y - t, c.x - t + 2 * t, c.y - t + 2 * t};
  SetCapture(Wnd);
  MSG msg;
  while (GetCapture() == Wnd) {
    BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == -1) break;
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    bool done = false;
    switch (msg.message) {
      case WM_KEYDOWN:
      case WM_KEYUP:
        if (msg.wParam == VK_ESCAPE) result = 2, done = true;
        break;
      case WM_MOUSEMOVE:
        if (msg.hwnd == Wnd) {
          POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
          ClientToScreen(Wnd, &p);
          if (!PointIn(drag, p)) result = 1, done = true;
        }
        break;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP: result = 0, done = true; break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    if (done) break;
  }
  if (GetCapture() == Wnd) ReleaseCapture();
  return result;
}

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
  MonitorWorkArea(MonitorFromPoint(POINT{P.x, P.y}, MONITOR_DEFAULTTONEAREST), R);
}

void MonitorWorkArea(HMONITOR Monitor, TRect& R) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (Monitor && GetMonitorInfo(Monitor, &info)) {
    R = info.rcWork;
    return;
  }
  RECT w{0, 0, 0, 0};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &w, 0);
  R = w;
}

TPoint GetCursorPosition() {
  POINT p{0, 0};
  if (!GetCursorPos(&p)) return TPoint{-1, -1};
  return TPoint{p.x, p.y};
}

bool HasChildStyle(HWND Wnd) { return (GetWindowLong(Wnd, GWL_STYLE) & WS_CHILD) != 0; }

bool IsSameOrChildWindow(HWND Parent, HWND Wnd) { return Parent && (Wnd == Parent || IsChild(Parent, Wnd)); }

bool IsCtrlKeyDown() { return GetAsyncKeyState(VK_CONTROL) < 0; }

bool IsAncestorWindow(HWND Owner, HWND Wnd) {
  if (!Owner) return false;
  for (HWND w = Wnd ? GetParent(Wnd) : nullptr; w; w = GetParent(w))
    if (w == Owner) return true;
  return false;
}

bool IsWithinDragThreshold(const TPoint& DownPoint, Integer X, Integer Y) {
  return std::abs(X - DownPoint.x) < Mouse->DragThreshold() && std::abs(Y - DownPoint.y) < Mouse->DragThreshold();
}

bool IsNumberChar(char C, Integer AKind) {
  if ((C >= '0' && C <= '9') || C == '+' || C == '-') return true;
  if (AKind == 1 || AKind == 2)
    if (C == FormatSettings.DecimalSeparator) return true;
  return AKind == 2 && (C == 'e' || C == 'E');
}

bool IsPrintableChar(char C) { return static_cast<unsigned char>(C) >= 32; }

void MapPointBetweenWindows(HWND From, HWND To, TPoint& P) {
  POINT p{P.x, P.y};
  MapWindowPoints(From, To, &p, 1);
  P = TPoint{p.x, p.y};
}

void MapRectBetweenWindows(HWND From, HWND To, TRect& R) {
  TPoint a{R.left, R.top}, b{R.right, R.bottom};
  MapPointBetweenWindows(From, To, a);
  MapPointBetweenWindows(From, To, b);
  R = TRect{a.x, a.y, b.x, b.y};
}

String RemoveAccelPrefixes(const String& S) {
  String r;
  r.reserve(S.size());
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] != '&') {
      r += S[i];
    } else if (i + 1 == S.size()) {
      r += '_';
    } else {
      r += S[++i];
    }
  }
  return r;
}

void NotifyRootDesigner(TComponent* AComponent) {
  // Only a component being designed has a root designer; this program designs nothing.
  (void)AComponent;
}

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

Integer EstimatePopupMenuHeight(TPopupMenu* AMenu) {
  NONCLIENTMETRICS ncm{};
  ncm.cbSize = sizeof(ncm);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
  TcxScreenCanvas canvas;
  canvas.Font()->SetHandle(CreateFontIndirect(&ncm.lfMenuFont));
  Integer itemHeight = canvas.HeightOfText("Qg") + 4;
  Integer sum = 0;
  TMenuItem* items = AMenu->Items();
  for (Integer i = 0; i < items->Count(); ++i) {
    TMenuItem* item = items->Items(i);
    if (!item->Visible()) continue;
    Integer h = itemHeight;
    if (AMenu->OwnerDraw() || AMenu->Images()) {
      Integer w = 0;
      item->MeasureItem(canvas.Canvas(), w, h);
    }
    sum += h;
  }
  return sum + 4;
}

bool PopupMenuHandlesShortCut(TComponent* AMenu, TMessage& KeyMessage) {
  if (auto* provider = dynamic_cast<IcxPopupMenuProvider*>(AMenu)) return provider->IsShortCut(KeyMessage);
  if (auto* popup = dynamic_cast<TPopupMenu*>(AMenu)) return popup->IsShortCut(KeyMessage);
  return false;
}

bool ShowControlPopupMenu(TControl* AControl, TComponent* AMenu, Integer X, Integer Y) {
  if (auto* provider = dynamic_cast<IcxPopupMenuProvider*>(AMenu)) {
    provider->Popup(X, Y);
    return true;
  }
  auto* popup = dynamic_cast<TPopupMenu*>(AMenu);
  if (!popup || !popup->AutoPopup()) return false;
  popup->SetPopupComponent(AControl);
  popup->Popup(X, Y);
  return true;
}

void TrackMouseLeave(TWinControl* AControl, const TRect& ABounds, IcxMouseTrackingCaller* ACaller) {
  if (gFinalized || !ACaller || FindTrackingTimer(ACaller)) return;
  TRect bounds = ABounds;
  if (AControl) {
    TPoint a = AControl->ClientToScreen(TPoint{bounds.left, bounds.top});
    TPoint b = AControl->ClientToScreen(TPoint{bounds.right, bounds.bottom});
    bounds = TRect{a.x, a.y, b.x, b.y};
  }
  if (!gTrackingTimers) gTrackingTimers = new std::vector<TMouseTrackingTimer*>;
  gTrackingTimers->push_back(new TMouseTrackingTimer(AControl, bounds, ACaller));
}

void UntrackMouseLeave(IcxMouseTrackingCaller* ACaller) {
  TMouseTrackingTimer* t = FindTrackingTimer(ACaller);
  if (!t) return;
  gTrackingTimers->erase(std::find(gTrackingTimers->begin(), gTrackingTimers->end(), t));
  delete t;
}

bool IsMouseLeaveTracked(IcxMouseTrackingCaller* ACaller) { return !gFinalized && FindTrackingTimer(ACaller); }

void TcxDesignController::NotifyDesignerModified(TWinControl* AForm) {
  if (FSuppressCount > 0 || Notifying()) return;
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

void TcxMessageWindow::MainWndProc(TMessage& Message) { DispatchWindowMessage(Message); }

void TcxMessageWindow::DispatchWindowMessage(TMessage& Message) {
  Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TcxTimerWindow::DispatchWindowMessage(TMessage& Message) {
  if (Message.Msg != WM_TIMER) {
    TcxMessageWindow::DispatchWindowMessage(Message);
    return;
  }
  // A timer freed after its message was queued is no longer in the list.
  if (!gTimersOn || std::find(gTimersOn->begin(), gTimersOn->end(), Message.WParam) == gTimersOn->end()) return;
  try {
    reinterpret_cast<TcxTimer*>(Message.WParam)->TimeOut();
  } catch (...) {
    if (Application)
      Application->HandleException(nullptr);
    else
      throw;
  }
}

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

TcxTimer::~TcxTimer() { StopSystemTimer(); }

void TcxTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  RestartSystemTimer();
}

void TcxTimer::SetInterval(Cardinal Value) {
  if (Value == 0 || Value == FInterval) return;
  FInterval = Value;
  RestartSystemTimer();
}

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
  if (w && SetTimer(w->Handle(), TimerID(), FInterval, nullptr)) MarkTimerOn(true);
}

void TcxTimer::StopSystemTimer() {
  if (!FTimerOn) return;
  if (gTimerWindow) KillTimer(gTimerWindow->Handle(), TimerID());
  MarkTimerOn(false);
}

void TcxTimer::RestartSystemTimer() {
  StopSystemTimer();
  StartSystemTimer();
}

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

void TcxPopupWindow::ComputePopupPosition(TPoint& P) {
  Integer ha = FHorizontalAlignment, va = FVerticalAlignment;
  TPoint tl, br;
  OwnerBoundsOnScreen(tl, br);
  const Integer L = tl.x, T = tl.y, R = br.x, B = br.y, W = Width(), H = Height();
  const bool vertical = FPopupDirection == pdVertical;
  TPoint ref{0, 0};
  P = TPoint{0, 0};
  auto placeX = [&] {
    if (ha == pahCenter)
      P.x = ref.x = (L + R - W) / 2;
    else if (vertical)
      P.x = ha == pahLeft ? L : R - W, ref.x = ha == pahLeft ? L : R;
    else
      P.x = ha == pahLeft ? L - W : R, ref.x = ha == pahLeft ? L : R;
  };
  auto placeY = [&] {
    if (va == pavCenter)
      P.y = ref.y = (T + B - H) / 2;
    else if (vertical)
      P.y = va == pavTop ? T - H : B, ref.y = va == pavTop ? T : B;
    else
      P.y = va == pavTop ? T : B - H, ref.y = va == pavTop ? T : B;
  };
  placeX();
  placeY();
  TRect work;
  GetWorkAreaAtPoint(ref, work);
  if (vertical) {
    bool moreAbove = T - work.top > work.bottom - B;
    if ((va == pavTop && P.y < work.top && !moreAbove) || (va == pavBottom && P.y + H > work.bottom && moreAbove)) {
      va = va == pavTop ? pavBottom : pavTop;
      placeY();
    }
  } else {
    bool moreLeft = L - work.left > work.right - R;
    if ((ha == pahLeft && P.x < work.left && !moreLeft) || (ha == pahRight && P.x + W > work.right && moreLeft)) {
      ha = ha == pahLeft ? pahRight : pahLeft;
      placeX();
    }
  }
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
    right = std::max(right, c->Left() + c->Width());
    bottom = std::max(bottom, c->Top() + c->Height());
    c->SetBounds(c->Left() + SideInset(0), c->Top() + SideInset(1), c->Width(), c->Height());
  }
  if (right > 0 || any) SetWidth(SideInset(0) + right + SideInset(2));
  if (bottom > 0 || any) SetHeight(SideInset(1) + bottom + SideInset(3));
}

Integer TcxPopupWindow::SideInset(Integer ASide) { return FrameWidthOfStyle(ASide) + FBorderSpacing; }

void TcxPopupWindow::InnerClientRect(TRect& R) {
  R = ClientRect();
  R.left += SideInset(0);
  R.top += SideInset(1);
  R.right -= SideInset(2);
  R.bottom -= SideInset(3);
}

Integer TcxPopupWindow::FrameWidthOfStyle(Integer) {
  switch (FFrameStyle) {
    case pfsFlat:
    case pfsRaised: return 1;
    case pfsDoubleRaised: return 2;
    default: return 0;
  }
}

void TcxPopupWindow::OwnerBoundsOnScreen(TPoint& ATopLeft, TPoint& ABottomRight) {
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
      HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(FFrameLineColor)));
      FrameRect(dc, &r, b);
      DeleteObject(b);
      break;
    }
    case pfsRaised: DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT); break;
    case pfsDoubleRaised:
      DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_RECT);
      r = TRect{1, 1, r.right - 1, r.bottom - 1};
      DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
      break;
    default: break;
  }
}

void TcxPopupWindow::ClosePopup() { Hide(); }

void TcxPopupWindow::OpenPopup() {
  TakeOwnerFont();
  FitToChildControls();
  TPoint p;
  ComputePopupPosition(p);
  SetBounds(p.x, p.y, Width(), Height());
  Show();
}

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
  PaintPopupFrame();
}

void TcxPopupWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE:
      TForm::Dispatch(Message);
      if (LOWORD(Message.WParam) != WA_INACTIVE) {
        // the window the user came from keeps its active caption while the popup is open
        FPreviousActiveWindow = reinterpret_cast<HWND>(Message.LParam);
        if (FPreviousActiveWindow) SendMessage(FPreviousActiveWindow, WM_NCACTIVATE, TRUE, 0);
      }
      return;
    case WM_ACTIVATEAPP:
      TForm::Dispatch(Message);
      if (!Message.WParam) {
        if (FPreviousActiveWindow && IsWindow(FPreviousActiveWindow))
          SendMessage(FPreviousActiveWindow, WM_NCACTIVATE, FALSE, 0);
        ClosePopup();
      }
      return;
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
  SetAlphaBlendValue(180);
}

void TcxCustomDragImage::CreateParams(TCreateParams& Params) {
  TcxPopupWindow::CreateParams(Params);
  if (FPopupParent)
    Params.WndParent = FPopupParent->Handle();
  else if (Screen && Screen->ActiveForm())
    Params.WndParent = Screen->ActiveForm()->Handle();
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TcxCustomDragImage::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_NCHITTEST: Message.Result = HTTRANSPARENT; return;
    default: TcxPopupWindow::Dispatch(Message);
  }
}

void TcxCustomDragImage::ShowWithoutActivation() {
  ShowWindow(Handle(), SW_SHOWNA);
  FVisible = true;
  Update();
}

// ---------------------------------------------------------------------------------------------
// Hint window

VC_IMPLEMENT_CLASS(TcxBaseHintWindow) {}

TcxBaseHintWindow::TcxBaseHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}

void TcxBaseHintWindow::CreateParams(TCreateParams& Params) {
  THintWindow::CreateParams(Params);
  if (FStandardHint) return;
  if (FBorderKind == 0) Params.Style &= ~WS_BORDER;
  Params.ExStyle |= WS_EX_TOPMOST;
}

void TcxBaseHintWindow::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND && !FNeedEraseBackground) {
    Message.Result = 1;
    return;
  }
  THintWindow::Dispatch(Message);
}

void TcxBaseHintWindow::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TRect work;
  GetWorkAreaAtPoint(TPoint{ALeft, ATop}, work);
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
  HandleNeeded();
  if (kShapeBeforeAnimation) ApplyWindowShape();
  if (AHint.size() < 100 && cxAnimateWindow) Animate();
  if (!kShapeBeforeAnimation) ApplyWindowShape();
  ShowNoActivate();
  Invalidate();
}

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
  static constexpr DWORD kFlags[] = {AW_HOR_POSITIVE, AW_HOR_NEGATIVE, AW_VER_POSITIVE, AW_VER_NEGATIVE,
                                     AW_CENTER,       AW_HIDE,         AW_ACTIVATE,     AW_BLEND};
  TcxHintAnimationStyle style = EffectiveAnimationStyle();
  if (style >= cxhaAuto) return;
  if (!kShapeBeforeAnimation) ResetWindowRegion();
  cxAnimateWindow(Handle(), static_cast<DWORD>(FAnimationDelay), kFlags[style] | AW_SLIDE);
}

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
constexpr TCursorEntry kCursors[] = {
    {2100, "CX_DRAGCOPYCURSOR"},  {2101, "CX_FULLSCROLLCURSOR"},  {2102, "CX_HORSCROLLCURSOR"},
    {2103, "CX_VERSCROLLCURSOR"}, {2104, "CX_UPSCROLLCURSOR"},    {2105, "CX_RIGHTSCROLLCURSOR"},
    {2106, "CX_DOWNSCROLLCURSOR"}, {2107, "CX_LEFTSCROLLCURSOR"}, {2108, "CX_REMOVECURSOR"},
    {2109, "CX_VERTSIZECURSOR"},  {2110, "CX_HORZSIZECURSOR"},    {2111, "CX_MULTIDRAGCURSOR"},
    {2112, "CX_NODROPCURSOR"},    {2113, "CX_DRAGCURSOR"},        {2114, "CX_COLORPICKERCURSOR"},
};
}  // namespace

void InitializecxControls() {
  gFinalized = false;
  if (Screen) {
    for (const TCursorEntry& c : kCursors) Screen->SetCursors(c.Id, LoadCursor(nullptr, c.Name));
    Screen->SetCursors(-2099, LoadCursor(nullptr, IDC_HAND));
  }
  gSkinRefusalQueryMessage = RegisterWindowMessage("cxControls.RefuseSkin");
  gSkinReselectMessage = RegisterWindowMessage("cxControls.ChooseSkinAgain");
  cxAnimateWindow = &AnimateWindow;
}

void FinalizecxControls() {
  gFinalized = true;
  // Trackers a caller forgot to end are freed quietly: nothing may raise out of shutdown.
  if (gTrackingTimers) {
    std::vector<TMouseTrackingTimer*> left;
    left.swap(*gTrackingTimers);
    for (TMouseTrackingTimer* t : left) delete t;
    delete gTrackingTimers;
    gTrackingTimers = nullptr;
  }
  cxAnimateWindow = nullptr;
  delete gTimerWindow;
  gTimerWindow = nullptr;
  delete gTimersOn;
  gTimersOn = nullptr;
  delete gSharedMessageWindow;
  gSharedMessageWindow = nullptr;
}
