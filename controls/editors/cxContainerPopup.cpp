// The editors' popup windows, the process-wide list of open popups and the thread hooks that close
// them when the user clicks elsewhere or activates another window.
#include "cxContainer.h"

#include "Forms.h"
#include "SysUtils.h"
#include "cxClasses.h"

#include <algorithm>

namespace {

// The list is kept in the order popups were opened, so back() is the newest. It holds plain
// pointers and owns nothing; the popup's destructor takes its own entry out.
std::vector<TcxCustomPopupWindow*>& PopupList() {
  static std::vector<TcxCustomPopupWindow*> List;
  return List;
}

// Raised while a popup closes or sets its focused control: the activation notices this causes
// are not the user's.
Integer GFocusChangeCount = 0;
// Set while a popup is shown and while the mouse hook closes one.
bool GInTransition = false;
HHOOK GCallWndProcHook = nullptr;
HHOOK GGetMessageHook = nullptr;
HHOOK GMouseHook = nullptr;

// A counter rather than a flag, so that closing one popup from within the closing of another keeps
// the notices suppressed until the outermost guard ends, on an exception too.
struct TCounterGuard {
  TCounterGuard() { ++GFocusChangeCount; }
  ~TCounterGuard() { --GFocusChangeCount; }
};

// Puts back the value it found instead of false, so an inner guard does not end an outer
// transition.
struct TTransitionGuard {
  bool Saved = GInTransition;
  TTransitionGuard() { GInTransition = true; }
  ~TTransitionGuard() { GInTransition = Saved; }
};

bool Destroying(TComponent* C) { return C && C->ComponentState().Contains(csDestroying); }

TWinControl* WinControl(TControl* C) { return dynamic_cast<TWinControl*>(C); }

// False for null and for controls without a window. Callers test this before using Handle(), which
// could otherwise create the window on the spot.
bool HasHandle(TControl* C) {
  TWinControl* W = WinControl(C);
  return W && W->HandleAllocated();
}

TCustomForm* OwnerForm(TcxCustomPopupWindow* P) { return P->OwnerControl() ? ::GetParentForm(P->OwnerControl()) : nullptr; }

bool IsLeftClick(UINT Msg) {
  return Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONDBLCLK || Msg == WM_NCLBUTTONDOWN || Msg == WM_NCLBUTTONDBLCLK;
}

bool IsButtonDownMessage(UINT Msg) {
  switch (Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK: return true;
    default: return false;
  }
}

// The first listed popup that matches, or null.
template <class Pred>
TcxCustomPopupWindow* FindPopup(Pred P, bool ANewestFirst = false) {
  // Works on a copy so that reversing leaves the real order alone. Membership is tested before
  // anything else because it compares pointers without touching the popup.
  std::vector<TcxCustomPopupWindow*> List = PopupList();
  if (ANewestFirst) std::reverse(List.begin(), List.end());
  for (TcxCustomPopupWindow* W : List)
    if (IsPopupWindowOpen(W) && !Destroying(W) && P(W)) return W;
  return nullptr;
}

// Closes the popup and every newer one, newest first.
void CloseFromNewestTo(TcxCustomPopupWindow* APopup) {
  while (!PopupList().empty() && IsPopupWindowOpen(APopup)) PopupList().back()->ClosePopup();
}

// Reacts to messages about to reach windows of this thread. It runs before the target window does,
// so a popup can be closed ahead of the change that makes it pointless.
void HookWindowMessage(const CWPSTRUCT& M) {
  std::vector<TcxCustomPopupWindow*>& List = PopupList();
  // The notice is caused by our own closing or focusing. Letting it through would run Deactivated
  // and close further popups.
  if ((M.message == CM_ACTIVATE || M.message == CM_DEACTIVATE) && GFocusChangeCount > 0) {
    SwallowNextMessage(M.hwnd);
    return;
  }
  if (List.empty()) return;
  switch (M.message) {
    case WM_DESTROY:
      if (TcxCustomPopupWindow* W = FindPopup([&](auto* P) { return P->HandleAllocated() && P->Handle() == M.hwnd; }))
        W->Close();
      break;
    // The outcome is settled by the first listed popup that is either the target itself or a
    // non-focus popup with a live owner; the loop then stops. Focus-taking popups that are not the
    // target are passed over.
    case WM_CLOSE: {
      std::vector<TcxCustomPopupWindow*> Listed = List;
      for (TcxCustomPopupWindow* W : Listed) {
        if (!IsPopupWindowOpen(W) || Destroying(W)) continue;
        if (W->HandleAllocated() && W->Handle() == M.hwnd) {
          if (W->CloseQuery()) W->ClosePopup();
          // A focus-taking popup that agreed to close hands the request on to the top-level window
          // of its owner, so closing the popup's window closes the owner's window as well.
          if (!IsPopupWindowOpen(W) && W->TakesFocus() && HasHandle(W->OwnerControl()) &&
              !Destroying(W->OwnerControl()))
            if (HWND Top = TopLevelAncestorWindow(WinControl(W->OwnerControl())->Handle()))
              SendMessage(Top, WM_CLOSE, 0, 0);
          break;
        }
        // Below here the popup takes no focus. It closes when its owner's form is the window being
        // closed, or when there is no such form with a window.
        if (W->TakesFocus() || !W->OwnerControl() || Destroying(W->OwnerControl())) continue;
        TCustomForm* F = OwnerForm(W);
        if (!F || !F->HandleAllocated() || F->Handle() == M.hwnd) W->ClosePopup();
        break;
      }
      break;
    }
    case WM_SHOWWINDOW:
      if (M.wParam) break;
      // The popup whose owner is being hidden goes, and every newer one with it.
      if (TcxCustomPopupWindow* Found = FindPopup(
              [&](auto* P) {
                return HasHandle(P->OwnerControl()) && !Destroying(P->OwnerControl()) &&
                       ControlOwnsWindow(P->OwnerControl(), M.hwnd, false);
              },
              true)) {
        CloseFromNewestTo(Found);
      }
      break;
    case WM_ACTIVATEAPP:
      if (M.wParam) break;
      // Closing a popup changes the list, so the search starts afresh after each one. It ends when
      // a pass finds nothing to close; a focus-taking popup that is still the active form, or one
      // whose window is disabled, stays open.
      for (;;) {
        TcxCustomPopupWindow* Found = nullptr;
        for (TcxCustomPopupWindow* W : std::vector<TcxCustomPopupWindow*>(List)) {
          // Posted rather than sent: a WH_CALLWNDPROC hook sees sent messages, so
          // DiscardsNcActivate does not drop this one and the caption can turn inactive.
          if (TCustomForm* F = OwnerForm(W); F && F->HandleAllocated())
            PostMessage(F->Handle(), WM_NCACTIVATE, FALSE, 0);
          if ((!W->TakesFocus() || (Screen && Screen->ActiveForm() != W)) && W->HandleAllocated() &&
              IsWindowEnabled(W->Handle())) {
            Found = W;
            break;
          }
        }
        if (!Found) break;
        Found->ClosePopup();
        if (auto* C = dynamic_cast<TcxContainer*>(Found->OwnerControl())) C->FocusChanged();
      }
      break;
    case WM_WINDOWPOSCHANGED:
      // An owner moved out of view closes its popup and, as hiding does, every newer one.
      while (TcxCustomPopupWindow* Found = FindPopup([&](auto* P) {
               return P->HandleAllocated() && HasHandle(P->OwnerControl()) && !Destroying(P->OwnerControl()) &&
                      WinControl(P->OwnerControl())->Handle() == M.hwnd && !P->IsOwnerShowing();
             }))
        CloseFromNewestTo(Found);
      break;
    default: break;
  }
}

// Concerns just the request to draw a caption inactive (wParam zero), and only while a popup is
// open. During a transition it is dropped for any window, otherwise for forms that own an open
// popup.
bool DiscardsNcActivate(const CWPSTRUCT& M) {
  if (M.message != WM_NCACTIVATE || M.wParam || PopupList().empty()) return false;
  if (GInTransition) return true;
  for (TcxCustomPopupWindow* W : PopupList())
    if (TCustomForm* F = OwnerForm(W); F && F->HandleAllocated() && F->Handle() == M.hwnd) return true;
  return false;
}

// This hook type can look at a message but not change or cancel it, which is why a message is
// dropped by replacing the window procedure through SwallowNextMessage. Exceptions are caught here
// because they must not travel through the system's calling code.
LRESULT CallWndProcHook(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HC_ACTION && LParam) {
    auto* M = reinterpret_cast<CWPSTRUCT*>(LParam);
    try {
      // The owner's form keeps an active caption while its popups are open.
      if (DiscardsNcActivate(*M))
        SwallowNextMessage(M->hwnd);
      else
        HookWindowMessage(*M);
    } catch (...) {
      if (Application) Application->HandleException(nullptr);
    }
  }
  return CallNextHookEx(GCallWndProcHook, Code, WParam, LParam);
}

// Turns Alt combinations into WM_NULL while a popup is open, unless the newest popup calls the key
// its own. With the default IsPopupKey, Alt+Down passes and Alt+F is dropped. Popups that take the
// focus and run their own loop are exempt; ShowPopup filters a few keys for them.
LRESULT GetMessageHook(int Code, WPARAM WParam, LPARAM LParam) {
  // PM_REMOVE limits this to messages really taken from the queue, so one that is merely peeked at
  // keeps its contents.
  if (Code == HC_ACTION && WParam == PM_REMOVE && LParam && !PopupList().empty()) {
    auto* M = reinterpret_cast<MSG*>(LParam);
    TcxCustomPopupWindow* Newest = PopupList().back();
    if (M->message == WM_SYSKEYDOWN && (!Newest->TakesFocus() || !Newest->RunsOwnLoop()) &&
        !Newest->IsPopupKey(static_cast<Word>(M->wParam)))
      M->message = WM_NULL;
  }
  return CallNextHookEx(GGetMessageHook, Code, WParam, LParam);
}

// For a mouse hook, a nonzero result makes the system discard the click. If handling throws, Pass
// is still true and the click goes through.
LRESULT MouseHook(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HC_ACTION && LParam && !PopupList().empty() && IsButtonDownMessage(static_cast<UINT>(WParam))) {
    auto* M = reinterpret_cast<MOUSEHOOKSTRUCT*>(LParam);
    bool Pass = true;
    try {
      Pass = HandlePopupMouseDown(M->hwnd, static_cast<UINT>(WParam), TPoint{M->pt.x, M->pt.y});
    } catch (...) {
      if (Application) Application->HandleException(nullptr);
    }
    if (!Pass) return 1;
  }
  return CallNextHookEx(GMouseHook, Code, WParam, LParam);
}

}  // namespace

// =============================================================================================
// Open-popup list and window ownership

bool IsPopupWindowOpen(TcxCustomPopupWindow* APopup) {
  // Compares addresses and never dereferences the argument, so it can be asked about a pointer
  // saved before a popup was destroyed. Null gives false.
  const auto& L = PopupList();
  return APopup && std::find(L.begin(), L.end(), APopup) != L.end();
}

// Appending is what makes back() the newest popup; the hooks and the closing loops rely on that
// order.
void RegisterOpenPopup(TcxCustomPopupWindow* APopup) {
  if (!APopup || IsPopupWindowOpen(APopup)) throw EAssertionFailed("Popup window registered twice");
  PopupList().push_back(APopup);
}

void UnregisterOpenPopup(TcxCustomPopupWindow* APopup) {
  auto& L = PopupList();
  auto It = std::find(L.begin(), L.end(), APopup);
  if (It == L.end()) throw EAssertionFailed("Popup window is not open");
  L.erase(It);
}

// This is the live list, not a copy. Showing or closing a popup changes it, so copy it before
// looping over code that may do either.
const std::vector<TcxCustomPopupWindow*>& OpenPopups() { return PopupList(); }

// Without AIncludeRelated just the control's own window matches. With it, windows below the
// control and popups opened from it count too. If popup B was opened from a button on popup A, a
// click in B counts as inside A and does not close A. A control without a window owns nothing.
bool ControlOwnsWindow(TControl* AControl, HWND AWnd, bool AIncludeRelated) {
  TWinControl* W = WinControl(AControl);
  if (!W || !AWnd || !W->HandleAllocated()) return false;
  if (W->Handle() == AWnd) return true;
  if (!AIncludeRelated) return false;
  if (IsChild(W->Handle(), AWnd)) return true;
  // Child controls are searched as well as child windows, since a popup opened from a nested
  // control is not a child window of this one.
  for (Integer I = 0; I < W->ControlCount(); ++I)
    if (auto* Child = WinControl(W->Controls(I)); Child && ControlOwnsWindow(Child, AWnd, true)) return true;
  // Popups opened from a control on this popup, or from this control, belong to the same chain.
  for (TcxCustomPopupWindow* P : std::vector<TcxCustomPopupWindow*>(PopupList())) {
    // Skipping the control itself keeps a popup from being searched again as its own descendant.
    if (P == AControl || !P->OwnerControl()) continue;
    if ((P->OwnerControl() == AControl || ::GetParentForm(P->OwnerControl()) == AControl) &&
        ControlOwnsWindow(P, AWnd, true))
      return true;
  }
  return false;
}

// Tells whether the window lies in the same form as the control, popups opened from that form
// included. A form with a parent control ends the search there; the climb through foreign windows
// is for forms without one.
bool BelongsToOwnerForm(TControl* AControl, HWND AWnd) {
  if (!AControl) return false;
  TCustomForm* F = ::GetParentForm(AControl);
  if (!F) return false;
  if (ControlOwnsWindow(F, AWnd, true)) return true;
  if (F->Parent() || !F->HandleAllocated()) return false;
  // A form placed into a foreign window: the outermost window that lists it as a child counts.
  HWND Outer = F->Handle();
  // GetParent also returns the owner of a top-level window. The IsChild test stops the climb at
  // that point, so an owning window is not taken for a containing one.
  for (HWND Up = GetParent(Outer); Up && IsChild(Up, Outer); Up = GetParent(Up)) Outer = Up;
  return Outer == AWnd || IsChild(Outer, AWnd);
}

// Removes the first matching message, or every one with AAll, and tells whether any was removed.
bool DiscardPendingMessages(HWND AWnd, UINT AFirst, UINT ALast, bool AAll) {
  bool Removed = false;
  MSG M;
  while (PeekMessage(&M, AWnd, AFirst, ALast, PM_REMOVE)) {
    // PeekMessage returns WM_QUIT whatever the filter range. It is posted again so the application
    // still ends, and the loop stops at once or it would fetch the same message forever.
    if (M.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(M.wParam));
      break;
    }
    Removed = true;
    if (!AAll) break;
  }
  return Removed;
}

// The window itself is returned if it is not a child. The style decides, because GetParent on a
// top-level window would lead on to its owner.
HWND TopLevelAncestorWindow(HWND AWnd) {
  for (HWND W = AWnd; W; W = GetParent(W))
    if (!(GetWindowLong(W, GWL_STYLE) & WS_CHILD)) return W;
  return nullptr;
}

// A window that was disabled already is left out of the list, so EnableWindowsFromList does not
// later enable something this call did not disable.
void DisableWindowToList(std::vector<HWND>& AList, HWND AWnd) {
  if (!IsWindowEnabled(AWnd)) return;
  AList.push_back(AWnd);
  EnableWindow(AWnd, FALSE);
}

void EnableWindowsFromList(const std::vector<HWND>& AList) {
  // Windows may have been destroyed since they were listed, hence the IsWindow test.
  for (HWND W : AList)
    if (IsWindow(W)) EnableWindow(W, TRUE);
}

// Installs a window procedure that serves for one message: it puts the previous procedure back,
// releases itself and answers 1 without passing the message on. For WM_NCACTIVATE that answer lets
// the activation change proceed while the caption is not redrawn. Call it just before the message
// arrives, because whichever message comes next is the one lost.
void SwallowNextMessage(HWND AWnd) {
  const auto Previous = GetWindowLongPtr(AWnd, GWL_WNDPROC);
  // The procedure has to know its own address to release itself, but that address exists only
  // after MakeWndProc returns. The shared cell is captured empty and filled in afterwards.
  auto Self = std::make_shared<WNDPROC>(nullptr);
  *Self = MakeWndProc([Previous, Self](HWND W, UINT, WPARAM, LPARAM) -> LRESULT {
    SetWindowLongPtr(W, GWL_WNDPROC, Previous);
    FreeWndProc(*Self);
    return 1;
  });
  SetWindowLongPtr(AWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(*Self));
}

// Decides which popups a click closes and returns false if the click must be eaten. Popups are
// visited oldest first. Passed over are those the click falls inside, counting their own nested
// popups, and focus-taking ones that are not the active form. P is in screen coordinates.
bool HandlePopupMouseDown(HWND AWnd, UINT AMsg, const TPoint& P) {
  bool Result = true;
  const TShiftState Shift = CurrentShiftState();
  // Each popup is asked once whether it stays open; one that does eats the click.
  std::vector<TcxCustomPopupWindow*> Asked, Kept;
  auto keeps = [&](TcxCustomPopupWindow* W) {
    Asked.push_back(W);
    if (!W->KeepsOpenOnMouseAt(AWnd, AMsg, P, Shift)) return false;
    Kept.push_back(W);
    Result = false;
    return true;
  };
  // Closing a popup can close or destroy others, so the scan restarts on a fresh copy after each
  // closing. Popups that chose to stay are in Kept and are skipped, which lets the scan come to an
  // end.
  bool Again = true;
  while (Again) {
    Again = false;
    for (TcxCustomPopupWindow* W : std::vector<TcxCustomPopupWindow*>(PopupList())) {
      if (!IsPopupWindowOpen(W) || std::find(Kept.begin(), Kept.end(), W) != Kept.end()) continue;
      if (W->TakesFocus() && (!Screen || Screen->ActiveForm() != W)) continue;
      if (ControlOwnsWindow(W, AWnd, true)) continue;
      TControl* Owner = W->OwnerControl();
      TCustomForm* Form = OwnerForm(W);
      auto* FormPopup = dynamic_cast<TcxCustomPopupWindow*>(Form);
      // The click is in the owner's form, or the owner sits on a popup that is itself no longer
      // open, which leaves this one without a base.
      if (BelongsToOwnerForm(Owner, AWnd) || (FormPopup && !IsPopupWindowOpen(FormPopup))) {
        bool OwnerClick = false;
        // A left click on the owner closes the popup without asking whether it stays. The
        // rectangle is checked besides the window, because ControlOwnsWindow also accepts related
        // windows lying outside the owner. PtInRect leaves out the right and bottom edges: an
        // owner at x 100 with width 80 takes 100 to 179.
        if (Owner && IsLeftClick(AMsg) && ControlOwnsWindow(Owner, AWnd, true)) {
          const TPoint TL = Owner->ClientToScreen(TPoint{0, 0});
          const TRect R{TL.x, TL.y, TL.x + Owner->Width(), TL.y + Owner->Height()};
          OwnerClick = PtInRect(&R, P);
        }
        if (!OwnerClick && keeps(W)) continue;
        // The click still goes to the owner. The flag lets the owner find out, through
        // TakeClosedByOwnerClick, that this same click has just closed the popup and need not open
        // it again.
        if (OwnerClick && W->SwallowsClosingClick(AWnd, AMsg, P, Shift)) W->FClosedByOwnerClick = true;
        {
          TTransitionGuard Transition;
          // The lock makes Deactivated return at once, so focus changes during this closing do not
          // start a second round of closing.
          W->LockClosing(true);
          try {
            // Asked before closing, and not at all if the click is already to be eaten.
            if (!OwnerClick && Result) Result = !W->SwallowsClosingClick(AWnd, AMsg, P, Shift);
            W->ClosePopup();
          } catch (...) {
            W->LockClosing(false);
            throw;
          }
          W->LockClosing(false);
        }
        // Handlers run by the closing may have hidden the owner or begun to destroy it; the click
        // then has no target left.
        if (OwnerClick && (Destroying(Owner) || !Owner->Visible())) Result = false;
        Again = true;
        break;
      }
      // The owner is in an MDI child and the click fell elsewhere in the main form, which contains
      // that child.
      if (Form && Form->FormStyle() == fsMDIChild && Application && Application->MainForm() &&
          ControlOwnsWindow(Application->MainForm(), AWnd, true)) {
        if (keeps(W)) continue;
        Result = Result && !W->SwallowsClosingClick(AWnd, AMsg, P, Shift);
        W->ClosePopup();
        Again = true;
        break;
      }
      // A click on a window of its own: the activation it brings closes the popup, unless the
      // popup keeps open and the click is eaten.
      if (std::find(Asked.begin(), Asked.end(), W) == Asked.end()) keeps(W);
    }
  }
  return Result;
}

void InstallPopupHooks() {
  // Installing twice would overwrite the handles, and the first set of hooks could then no longer
  // be removed.
  if (GCallWndProcHook || GGetMessageHook || GMouseHook) throw EAssertionFailed("Popup hooks are installed already");
  // The hooks cover the calling thread alone, so this has to run on the thread that shows the
  // popups.
  const DWORD Thread = GetCurrentThreadId();
  GCallWndProcHook = SetWindowsHookEx(WH_CALLWNDPROC, &CallWndProcHook, nullptr, Thread);
  GGetMessageHook = SetWindowsHookEx(WH_GETMESSAGE, &GetMessageHook, nullptr, Thread);
  GMouseHook = SetWindowsHookEx(WH_MOUSE, &MouseHook, nullptr, Thread);
}

void RemovePopupHooks() {
  // Null handles are skipped and removed ones are set to null, so a second call does nothing.
  for (HHOOK* H : {&GMouseHook, &GGetMessageHook, &GCallWndProcHook}) {
    if (*H) UnhookWindowsHookEx(*H);
    *H = nullptr;
  }
}

bool PopupHooksInstalled() { return GMouseHook != nullptr; }

void InitializecxContainer() {
  RegisterClass(TcxStyleController::StaticClass());
  GroupDescendentsWith(TcxStyleController::StaticClass(), TControl::StaticClass());
  PopupList().clear();
  InstallPopupHooks();
}

// The hooks go first, so none of them runs while the shared state is being reset.
void FinalizecxContainer() {
  RemovePopupHooks();
  PopupList().clear();
  GFocusChangeCount = 0;
  GInTransition = false;
}

// =============================================================================================
// Popup window

VC_IMPLEMENT_CLASS(TcxCustomPopupWindow) {}

// The popup has no component owner, so the owner control does not free it and whoever created it
// must. FreeNotification makes Notification clear FOwnerControl if that control is destroyed
// first. Key preview lets KeyDown see a key before the focused child does.
TcxCustomPopupWindow::TcxCustomPopupWindow(TControl* AOwnerControl) : TcxPopupWindow(nullptr) {
  SetFormStyle(fsNormal);
  SetVisible(false);
  FOwnerControl = AOwnerControl;
  if (FOwnerControl) FOwnerControl->FreeNotification(this);
  SetKeyPreview(true);
}

TcxCustomPopupWindow::~TcxCustomPopupWindow() {
  // A running local loop sees the popup vanish.
  InvalidateObjectLinks(this);
  auto& L = PopupList();
  // Erased directly, since UnregisterOpenPopup would throw for a popup that is not open.
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  if (FOwnerControl) FOwnerControl->RemoveFreeNotification(this);
}

// Created on first use. The change handler is attached last, so setting up the style does not
// trigger PopupStyleChanged.
TcxContainerStyle* TcxCustomPopupWindow::Style() {
  if (!FStyle) {
    FStyle.reset(StyleClass()(this, false, nullptr, csNormalIndex));
    FStyle->FinishConstruction();
    FStyle->SetOnChanged(TNotifyEvent(this, &TcxCustomPopupWindow::PopupStyleChanged));
  }
  return FStyle.get();
}

// CalculateViewInfo calls back into this method. That ends at once because FViewInfo is stored
// before the call.
TcxContainerViewInfo* TcxCustomPopupWindow::ViewInfo() {
  if (!FViewInfo) {
    FViewInfo.reset(CreateViewInfo());
    CalculateViewInfo();
  }
  return FViewInfo.get();
}

void TcxCustomPopupWindow::CalculateViewInfo() {
  TcxContainerViewInfo* VI = ViewInfo();
  VI->Bounds = TRect{0, 0, Width(), Height()};
  VI->BorderRect = VI->Bounds;
  VI->ClientRect = VI->Bounds;
  VI->AssignBackgroundColor(Style()->Color());
}

void TcxCustomPopupWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TcxPopupWindow::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FOwnerControl) FOwnerControl = nullptr;
  if (AComponent == FFocusedControl) FFocusedControl = nullptr;
}

void TcxCustomPopupWindow::DoClosed() {
  if (FOnClosed.Assigned()) FOnClosed(this);
}

void TcxCustomPopupWindow::DoClosing() {
  if (FOnClosing.Assigned()) FOnClosing(this);
}

void TcxCustomPopupWindow::DoShowing() {
  if (FOnShowing.Assigned()) FOnShowing(this);
}

void TcxCustomPopupWindow::DoBeforeShow() {
  if (FOnBeforeShow.Assigned()) FOnBeforeShow(this);
}

// Page Up, Page Down, End, Home, the four arrows and F4: the keys GetMessageHook lets through
// together with Alt.
bool TcxCustomPopupWindow::IsPopupKey(Word Key) { return (Key >= VK_PRIOR && Key <= VK_DOWN) || Key == VK_F4; }

bool TcxCustomPopupWindow::SwallowsClosingClick(HWND, UINT, const TPoint&, TShiftState) { return false; }

bool TcxCustomPopupWindow::IsOpen() const { return IsPopupWindowOpen(const_cast<TcxCustomPopupWindow*>(this)); }

// False without a windowed owner, so ShowPopup does not open a popup for one. IsWindowVisible also
// takes the parents into account, so an owner on a hidden panel counts as not showing.
bool TcxCustomPopupWindow::IsOwnerShowing() {
  TWinControl* W = WinControl(FOwnerControl);
  return W && W->HandleAllocated() && IsWindowVisible(W->Handle());
}

bool TcxCustomPopupWindow::HoldsMouseCapture() { return HandleAllocated() && GetCapture() == Handle(); }

// Reading clears the flag, so one click is reported once.
bool TcxCustomPopupWindow::TakeClosedByOwnerClick() {
  const bool Result = FClosedByOwnerClick;
  FClosedByOwnerClick = false;
  return Result;
}

// Posted so that the caller finishes its current message before the popup closes. Dispatch does
// the work when the message arrives.
void TcxCustomPopupWindow::PostCloseAndRefocus() {
  if (HandleAllocated()) PostMessage(Handle(), CM_POPUPCLOSEANDREFOCUS, 0, 0);
}

// CreateParams reads these settings when the window is created, so an existing window has to be
// recreated. The focused control is saved first because closing runs handlers that may change it.
void TcxCustomPopupWindow::ReopenAfterChange() {
  const bool WasOpen = IsOpen();
  TWinControl* Focused = FFocusedControl;
  if (WasOpen) ClosePopup();
  if (HandleAllocated()) RecreateWnd();
  if (WasOpen) ShowPopup(Focused);
}

void TcxCustomPopupWindow::SetTakesFocus(bool Value) {
  if (FTakesFocus == Value) return;
  FTakesFocus = Value;
  ReopenAfterChange();
}

void TcxCustomPopupWindow::SetStaysOnTopOfOwner(bool Value) {
  if (FStaysOnTopOfOwner == Value) return;
  FStaysOnTopOfOwner = Value;
  ReopenAfterChange();
}

// The anchor bounds count from AnchorParent. With that parent's client area at 300,200 on the
// screen, bounds of 10,20 to 110,41 become 310,220 to 410,241. For an owner that is not a child
// they are returned unchanged.
void TcxCustomPopupWindow::OwnerBoundsOnScreen(TPoint& ATopLeft, TPoint& ABottomRight) {
  ATopLeft = TPoint{AnchorBounds().left, AnchorBounds().top};
  ABottomRight = TPoint{AnchorBounds().right, AnchorBounds().bottom};
  // Only an owner that is a child window has coordinates relative to a parent.
  TWinControl* W = WinControl(FOwnerControl);
  const bool ChildOwner = W ? (W->HandleAllocated() && (GetWindowLong(W->Handle(), GWL_STYLE) & WS_CHILD))
                            : FOwnerControl && FOwnerControl->Parent();
  if (ChildOwner && AnchorParent()) {
    ATopLeft = AnchorParent()->ClientToScreen(ATopLeft);
    ABottomRight = AnchorParent()->ClientToScreen(ABottomRight);
  }
}

// Cuts off what sticks out instead of moving the whole popup. In an area from 0 to 1920, a popup
// 200 wide at x -30 becomes 170 wide at 0, and one at 1800 becomes 120 wide. Just the size is
// applied here; ShowPopup sets the position from P.
void TcxCustomPopupWindow::AdjustToWorkArea(TPoint& P) {
  if (!ClipsToWorkArea()) return;
  Integer W = Width(), H = Height();
  // The screen the popup starts on, widened over the seams the popup crosses.
  TRect A;
  GetWorkAreaAtPoint(P, A);
  A = WorkAreaAcrossSeams(A, TRect{P.x, P.y, P.x + W, P.y + H});
  if (P.x < A.left) {
    W -= A.left - P.x;
    P.x = A.left;
  }
  if (P.y < A.top) {
    H -= A.top - P.y;
    P.y = A.top;
  }
  H = std::min(H, A.bottom - P.y);
  W = std::min(W, A.right - P.x);
  SetBounds(Left(), Top(), W, H);
  // A height the window refused (its constraints) keeps the bottom edge where it was asked.
  if (Height() != H && P.y == A.top) P.y += H - Height();
}

void TcxCustomPopupWindow::CreateParams(TCreateParams& Params) {
  TcxPopupWindow::CreateParams(Params);
  TCustomForm* Form = FOwnerControl ? ::GetParentForm(FOwnerControl) : nullptr;
  // A popup that takes the focus is a real popup window owned by the form, so it stays above that
  // form. The other kind is created with the child style so that clicking it does not activate it,
  // with the shared message window as its first parent.
  if (FTakesFocus) {
    if (Form && Form != this && Form->HandleAllocated()) Params.WndParent = Form->Handle();
    Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
    if (FStaysOnTopOfOwner && (!Form || Form->FormStyle() == fsStayOnTop)) Params.ExStyle |= WS_EX_TOPMOST;
  } else {
    Params.Style = (Params.Style & ~WS_POPUP) | WS_CHILD;
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    if (TcxMessageWindow* M = GetSharedMessageWindow()) Params.WndParent = M->Handle();
  }
  Params.Style |= WS_CLIPCHILDREN;
  Params.DesktopType = WDT_COMBO;
}

void TcxCustomPopupWindow::CreateWnd() {
  // While the window is created the popup counts as open.
  const bool Listed = IsOpen();
  if (!Listed) RegisterOpenPopup(this);
  try {
    TcxPopupWindow::CreateWnd();
  } catch (...) {
    if (!Listed) UnregisterOpenPopup(this);
    throw;
  }
  if (!Listed) UnregisterOpenPopup(this);
  // Moves the child-style window from the message window to the desktop, so it can appear anywhere
  // on the screen.
  if (!FTakesFocus) ::SetParent(Handle(), nullptr);
}

// Does nothing if the popup is open already or its owner is not showing. For a popup that takes
// the focus and runs its own loop, the call returns only after the popup has closed or the
// application is ending; otherwise it returns once the popup is shown.
void TcxCustomPopupWindow::ShowPopup(TWinControl* AFocusedControl) {
  if (IsOpen() || !IsOwnerShowing()) return;
  if (!FCreated) AfterConstruction();
  TCustomForm* Form = ::GetParentForm(FOwnerControl);
  {
    // Font and size are settled first because AdjustToWorkArea works from the current width and
    // height.
    TakeOwnerFont();
    FitToChildControls();
    TPoint P;
    ComputePopupPosition(P);
    AdjustToWorkArea(P);
    TTransitionGuard Transition;
    // Listed before it becomes visible, so the hooks already treat it as open when showing it
    // sends messages.
    RegisterOpenPopup(this);
    DoBeforeShow();
    SetBounds(P.x, P.y, Width(), Height());
    Show();
    TWinControl* Target = AFocusedControl;
    if (FTakesFocus) {
      // Without a usable control the popup focuses its first child that can take the focus; if no
      // control was named or none qualifies, it focuses itself.
      if (!AFocusedControl)
        Target = this;
      else if (!(AFocusedControl->CanFocus() && AFocusedControl->TabStop())) {
        Target = this;
        for (Integer I = 0; I < ControlCount(); ++I)
          if (auto* C = WinControl(Controls(I)); C && C->CanFocus()) {
            Target = C;
            break;
          }
      }
    }
    RememberFocusedControl(Target);
    // A popup that does not take the focus leaves it where it is when no control is named: the
    // popup itself is a child-style window that cannot be activated.
    if (Target && Target->CanFocus()) {
      // Keeps the activation notices of our own SetFocus from closing popups.
      TCounterGuard Counter;
      Target->SetFocus();
    }
    // A handler or the focus change may have closed the popup already. Going on would bring up a
    // window that is no longer in the list.
    if (!IsOpen() || !HandleAllocated()) return;
    const bool TopMost = !FTakesFocus || !Form || Form->FormStyle() == fsStayOnTop;
    SetWindowPos(Handle(), TopMost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  }
  // The block above has ended the transition by now. If it lasted through the loop below, inactive
  // captions would be suppressed for as long as the popup is open. The result is cleared so that
  // one left from an earlier showing does not close the popup at once.
  SetModalResult(mrNone);
  DoShowing();
  if (!FTakesFocus || !FRunsOwnLoop) return;
  // The popup may be destroyed by a message handled in the loop. Its destructor invalidates the
  // link, so Link->Ref is tested before any member is used.
  TcxObjectLink* Link = CreateObjectLink(this);
  try {
    while (Link->Ref && Visible() && !(Application && Application->Terminated())) {
      MSG M;
      // Takes Alt alone, Alt+Enter and Alt+Space out of the queue, since GetMessageHook leaves
      // this kind of popup alone. The first call only looks, so other keys stay queued.
      if (PeekMessage(&M, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE) &&
          (M.wParam == VK_RETURN || M.wParam == VK_MENU || M.wParam == VK_SPACE))
        PeekMessage(&M, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE);
      // A set result is a request to close. If CloseQuery refuses, the result is cleared and the
      // loop carries on.
      if (ModalResult() != mrNone) {
        if (CloseQuery())
          CloseByModalResult();
        else
          SetModalResult(mrNone);
        // A closed popup waits for no further message.
        if (!Link->Ref || !Visible()) break;
      }
      if (Application) Application->HandleMessage();
    }
  } catch (...) {
    ReleaseObjectLink(Link);
    throw;
  }
  ReleaseObjectLink(Link);
}

// The notification lets Notification clear the pointer when the control is destroyed, as ShowPopup
// may use it again much later.
void TcxCustomPopupWindow::RememberFocusedControl(TWinControl* Value) {
  FFocusedControl = Value;
  if (Value && Value != this) Value->FreeNotification(this);
}

void TcxCustomPopupWindow::ClosePopup() {
  if (!IsOpen()) return;
  // Hiding the window moves the activation. The guard has those notices swallowed, so they do not
  // close other popups.
  TCounterGuard Counter;
  const bool WasActive = Screen && Screen->ActiveForm() == this;
  // Leaving the list comes first: a nested ClosePopup from a handler returns at once, and the
  // hooks stop acting for this popup. DoClosing still sees the window, DoClosed finds it hidden.
  UnregisterOpenPopup(this);
  DoClosing();
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  Hide();
  DoClosed();
  // Otherwise a hidden window of this popup would go on receiving the mouse.
  if (HWND Cap = GetCapture(); Cap && ControlOwnsWindow(this, Cap, true)) ReleaseCapture();
  if (WasActive)
    if (TWinControl* Now = FindControl(GetFocus()))
      if (TCustomForm* F = ::GetParentForm(Now); F && F != this) F->SetFocusedControl(Now);
  // While popups were open the owner form kept an active caption. With the last one gone the form
  // is told to draw its real state, and as the list is empty DiscardsNcActivate lets the message
  // pass.
  if (PopupList().empty() && FOwnerControl)
    if (TCustomForm* F = ::GetParentForm(FOwnerControl); F && F->HandleAllocated() && !F->Active())
      SendMessage(F->Handle(), WM_NCACTIVATE, FALSE, 0);
}

// Closes popups from the newest back to the one being activated. With A, B and C opened in turn,
// moving from C to A closes C and B and keeps A. If the activation goes to no open popup, disabled
// or locked ones are left out of the sweep, but this popup is closed in any case.
void TcxCustomPopupWindow::Deactivated() {
  if (IsClosingLocked()) return;
  bool RanToEnd = true;
  std::vector<TcxCustomPopupWindow*> List = PopupList();
  for (auto It = List.rbegin(); It != List.rend(); ++It) {
    TcxCustomPopupWindow* W = *It;
    if (!IsPopupWindowOpen(W)) continue;
    if (W->HandleAllocated() && W->Handle() == FActivatingWindow) {
      RanToEnd = false;
      break;
    }
    if (W->HandleAllocated() && IsWindowEnabled(W->Handle()) && !W->IsClosingLocked()) W->ClosePopup();
  }
  if (RanToEnd && !PopupList().empty()) ClosePopup();
}

void TcxCustomPopupWindow::DoClose(TCloseAction& Action) {
  TcxPopupWindow::DoClose(Action);
  // Closing the form of an open popup closes the popup: it leaves the open list, so the hooks
  // stop acting for it and it can be shown again.
  if (Action != caNone && IsOpen()) ClosePopup();
}

// When the popup hides and the focus lands on the owner's form itself, it is passed on to the
// owner control. A focus already on some other control is left there.
void TcxCustomPopupWindow::DoVisibilityChanged() {
  if (Visible() || !FTakesFocus || !FOwnerControl) return;
  TCustomForm* Form = ::GetParentForm(FOwnerControl);
  TWinControl* Owner = WinControl(FOwnerControl);
  if (Form && Form->HandleAllocated() && GetFocus() == Form->Handle() && Owner && Owner->CanFocus())
    Owner->SetFocus();
}

// Counts the focus in a child or in a popup opened from this one as its own.
bool TcxCustomPopupWindow::Focused() {
  return IsOpen() && FTakesFocus && ControlOwnsWindow(this, GetFocus(), true);
}

bool TcxCustomPopupWindow::IsShortCut(TMessage& Message) {
  if (TcxPopupWindow::IsShortCut(Message)) return true;
  // Shortcuts of the owner's form keep working while the popup is active. The test against this
  // prevents endless recursion when the owner control sits on the popup itself.
  TCustomForm* F = FOwnerControl ? ::GetParentForm(FOwnerControl) : nullptr;
  return F && F != this && F->IsShortCut(Message);
}

void TcxCustomPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  // The first Escape only ends a mouse drag; with the key cleared, the base class does not act on
  // it. The next one is handled normally.
  if (Key == VK_ESCAPE && HoldsMouseCapture()) {
    ReleaseCapture();
    Key = 0;
    return;
  }
  TcxPopupWindow::KeyDown(Key, Shift);
}

void TcxCustomPopupWindow::AdjustClientRect(TRect& R) { R = ViewInfo()->ClientRect; }

void TcxCustomPopupWindow::Resize() {
  CalculateViewInfo();
  TcxPopupWindow::Resize();
}

void TcxCustomPopupWindow::Paint() {
  CalculateViewInfo();
  ViewInfo()->PaintOn(Canvas());
  // Drawn after the background so that the frame is not painted over.
  PaintPopupFrame();
}

void TcxCustomPopupWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      if (ErasesBackground()) break;
      Message.Result = 1;
      return;
    // Stopped here, because the hook has already handled the application's deactivation for the
    // open popups.
    case WM_ACTIVATEAPP: Message.Result = 0; return;
    case WM_ACTIVATE:
      // The deactivation step asks which window the activation goes to.
      FActivatingWindow = LOWORD(Message.WParam) == WA_INACTIVE ? reinterpret_cast<HWND>(Message.LParam) : Handle();
      break;
    case CM_DEACTIVATE:
      // Deactivated compares against FActivatingWindow, so it depends on WM_ACTIVATE having been
      // handled before this notice.
      TForm::Dispatch(Message);
      Deactivated();
      return;
    case CM_POPUPCLOSEANDREFOCUS: {
      // The lock stops Deactivated, not ClosePopup, so exactly this popup is closed. The owner
      // gets WM_SETFOCUS after the lock is released.
      LockClosing(true);
      try {
        ClosePopup();
      } catch (...) {
        LockClosing(false);
        throw;
      }
      LockClosing(false);
      if (HasHandle(FOwnerControl)) SendMessage(WinControl(FOwnerControl)->Handle(), WM_SETFOCUS, 0, 0);
      return;
    }
    case CM_POPUPSHOWAGAIN: ShowPopup(FFocusedControl); return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      TcxPopupWindow::Dispatch(Message);
      // LParam carries the child control the mouse entered or left; zero means the popup itself.
      TControl* control = Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this;
      if (Message.Msg == CM_MOUSEENTER)
        DoMouseEnter(control);
      else
        DoMouseLeave(control);
      return;
    }
    default: break;
  }
  TcxPopupWindow::Dispatch(Message);
}
