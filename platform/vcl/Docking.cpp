// Docking: controls with DragKind dkDock are dragged into dock sites (with a frame showing where
// they would go) or left floating in a small host form; a site's dock manager lays its docked
// controls out in zones with grabbers.
#include "Forms.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// The frame that shows during a dock drag where the control would go: a hollow top-most window
// the mouse passes through.
class TDockFrame {
public:
  // The frame is a local of DockDragLoop, so leaving that method by whichever way takes the window
  // off the screen.
  ~TDockFrame() {
    if (FWnd) DestroyWindow(FWnd);
  }
  // Moves the frame to a screen rectangle. The window is created at the first call and then reused
  // for the rest of the drag.
  void Show(const TRect& R) {
    if (!FWnd) {
      // The window class is registered once for the process, while the window belongs to one
      // frame; a failed registration is tried again at the next creation.
      static bool registered = false;
      if (!registered) {
        WNDCLASSEX wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &Proc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_3DDKSHADOW + 1));
        wc.lpszClassName = "VclDockFrame";
        registered = RegisterClassEx(&wc) != 0;
      }
      FWnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT, "VclDockFrame", "",
                            WS_POPUP, R.left, R.top, R.right - R.left, R.bottom - R.top, nullptr, nullptr, nullptr,
                            nullptr);
      SetWindowDesktopType(FWnd, WDT_DND);
    }
    // The region is rebuilt when the rectangle has changed or the window is hidden, not for each
    // mouse move that leads to the same place.
    if (!FWnd || (R.left == FRect.left && R.top == FRect.top && R.right == FRect.right && R.bottom == FRect.bottom &&
                  IsWindowVisible(FWnd)))
      return;
    FRect = R;
    int w = R.right - R.left, h = R.bottom - R.top;
    HRGN outer = CreateRectRgn(0, 0, w, h);
    // For 100x50 the hole runs from (3, 3) to (97, 47), leaving a border 3 pixels wide. The max
    // calls stop the hole from turning inside out: a width of 4 gives an empty hole and a solid
    // frame.
    HRGN inner = CreateRectRgn(kWidth, kWidth, std::max(kWidth, w - kWidth), std::max(kWidth, h - kWidth));
    CombineRgn(outer, outer, inner, RGN_DIFF);
    DeleteObject(inner);
    SetWindowRgn(FWnd, outer, FALSE);  // the window owns the region now
    // The frame must show without being activated, or it would take the activation from the window
    // being dragged from.
    SetWindowPos(FWnd, HWND_TOPMOST, R.left, R.top, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // Paints at once, without waiting for the paint message to come through the drag's message
    // loop.
    UpdateWindow(FWnd);
  }

private:
  static constexpr int kWidth = 3;
  static LRESULT Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Hit tests fall through to the window beneath, so the search for a dock site is not stopped
    // by the frame under the cursor.
    if (msg == WM_NCHITTEST) return HTTRANSPARENT;
    if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return DefWindowProc(h, msg, wp, lp);
  }
  HWND FWnd = nullptr;
  TRect FRect{0, 0, 0, 0};
};

// The window nearest to a control that can hold the mouse during its drag.
HWND CaptureWindowOf(TControl* C) {
  // A control without a window of its own uses that of the nearest parent that has one. A null
  // result makes DockDragLoop give up before the drag starts.
  for (TControl* c = C; c; c = c->Parent())
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->HandleAllocated()) return w->Handle();
  return nullptr;
}

// Outer counts as inside itself, so a control cannot be offered as its own dock site.
bool Inside(TControl* Outer, TControl* C) {
  for (; C; C = C->Parent())
    if (C == Outer) return true;
  return false;
}

// The dock site under a screen point that could take Source: not Source itself, nothing inside it,
// nor the floating host Source alone fills.
TWinControl* DockSiteAt(const TPoint& P, TControl* Source) {
  // Starts at the innermost control under the point and goes outward, so a nested site is
  // preferred and one that refuses passes the question on to its parents.
  for (TControl* c = FindVCLWindow(P); c; c = c->Parent()) {
    auto* w = dynamic_cast<TWinControl*>(c);
    if (!w || !w->DockSite() || !w->Showing() || Inside(Source, w)) continue;
    if (w == Source->HostDockSite() && dynamic_cast<TCustomDockForm*>(w) && w->DockClientCount() == 1) continue;
    TRect influence{0, 0, 0, 0};
    // The site may clear canDock through GetSiteInfo. The influence rectangle it fills in plays no
    // part in this search.
    bool canDock = true;
    w->GetSiteInfo(Source, influence, P, canDock);
    if (!canDock) continue;
    return w;
  }
  return nullptr;
}

// Tells whether a component still lives after calls that may free it.
class TAliveWatch : public TComponent {
public:
  // Asks C to report its destruction, which arrives in Notification as opRemove and clears FC.
  explicit TAliveWatch(TComponent* C) : TComponent(nullptr), FC(C) { C->FreeNotification(this); }
  ~TAliveWatch() override {
    // If the component outlives the watch it must forget it, or it would later notify an object
    // that is gone.
    if (FC) FC->RemoveFreeNotification(this);
  }
  bool Alive() const { return FC != nullptr; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    if (Operation == opRemove && AComponent == FC) FC = nullptr;
    TComponent::Notification(AComponent, Operation);
  }

private:
  TComponent* FC;
};

bool SameRect(const TRect& A, const TRect& B) {
  return A.left == B.left && A.top == B.top && A.right == B.right && A.bottom == B.bottom;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Dock clients

void TControl::DoStartDock(TDragDockObject*& DragObject) {
  // DragObject stays null unless a handler supplies one; DockDragLoop then makes its own.
  if (FOnStartDock.Assigned()) FOnStartDock(this, DragObject);
}

void TControl::DoEndDock(TObject* Target, Integer X, Integer Y) {
  if (FOnEndDock.Assigned()) FOnEndDock(this, Target, X, Y);
}

// A form floats when it has no parent. Another control floats when the site that holds it is a
// floating host form.
bool TControl::Floating() const {
  if (dynamic_cast<const TCustomForm*>(this)) return FParent == nullptr;
  return dynamic_cast<TCustomDockForm*>(FHostDockSite) != nullptr;
}

// True means that the control is free to go, either because no site held it or because its site
// agreed. A site that agrees has then dropped it from its list.
bool TControl::UndockFrom(TWinControl* NewTarget) {
  TWinControl* old = FHostDockSite;
  return !old || old->DoUnDock(NewTarget, this);
}

void TControl::SendDockNotification(UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (!FHostDockSite) return;
  // The record lives on the stack and is valid for the receiver during this call alone.
  TDockNotifyRec rec{Msg, WParam, LParam, 0};
  FHostDockSite->Perform(CM_DOCKNOTIFICATION, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&rec));
}

void TControl::Dock(TWinControl* NewDockSite, const TRect& ARect) {
  if (NewDockSite) DockInto(NewDockSite, nullptr, alNone, ARect);
}

// Carries out the docking once permission is settled. It does not take the control off a previous
// site's list, so callers undock first.
void TControl::DockInto(TWinControl* Site, TControl* DropControl, TAlign ControlSide, const TRect& ARect) {
  auto* form = dynamic_cast<TCustomForm*>(this);
  // the floating size is kept for the next time the control floats
  if (!FHostDockSite || dynamic_cast<TCustomDockForm*>(FHostDockSite) || (form && !FParent)) {
    FUndockWidth = Width();
    FUndockHeight = Height();
  }
  FHostDockSite = Site;
  // The control is on the site's list before it gets its new parent, so code run by the parent
  // change already finds it there.
  Site->FDockClients.push_back(this);
  auto* host = dynamic_cast<TCustomDockForm*>(Site);
  // In a floating host the control fills the form. Elsewhere its alignment is cleared, so that it
  // does not compete with the bounds set by the dock manager.
  SetAlign(host ? alClient : alNone);
  // The old parent and the state of the window are noted before DoAddDockClient, which may change
  // the parent.
  TWinControl* before = FParent;
  bool hadHandle = form && form->HandleAllocated();
  Site->DoAddDockClient(this, ARect);
  // a form becomes a child window without its caption
  if (FParent != before && hadHandle) form->RecreateWnd();
  if (Site->UseDockManager()) {
    // If the manager is created here it takes in the site's whole list, this control included. The
    // InsertControl call below then moves the control to the wanted place instead of adding it
    // twice.
    Site->DockManagerNeeded();
    if (Site->DockManager()) Site->DockManager()->InsertControl(this, ControlSide, DropControl);
  }
  SetVisible(true);
  Site->Realign();
  Site->Invalidate();
}

// Without a site the control floats where it is now, and within its present site it merely changes
// place. In the remaining case it leaves the old site, which may refuse and so make the result
// false, and joins the new one.
bool TControl::ManualDock(TWinControl* NewDockSite, TControl* DropControl, TAlign ControlSide) {
  if (!NewDockSite) {
    TPoint p = ClientToScreen(TPoint{0, 0});
    return ManualFloat(TRect{p.x, p.y, p.x + UndockWidth(), p.y + UndockHeight()});
  }
  if (NewDockSite == FHostDockSite && FParent == NewDockSite) {
    // another place in the same site
    if (NewDockSite->UseDockManager() && NewDockSite->DockManager())
      NewDockSite->DockManager()->InsertControl(this, ControlSide, DropControl);
    NewDockSite->Realign();
    NewDockSite->Invalidate();
    return true;
  }
  TWinControl* old = FHostDockSite;
  // Undocking can do away with the old site, since a floating host releases itself when its last
  // control leaves. The watch must exist before UndockFrom for the later check to be valid.
  std::unique_ptr<TAliveWatch> oldAlive(old ? new TAliveWatch(old) : nullptr);
  if (!UndockFrom(NewDockSite)) return false;
  // the site may take the client its own way (CM_DOCKCLIENT answered nonzero)
  TDragDockObject source(this);
  TPoint p = FParent ? FParent->ClientToScreen(TPoint{Left(), Top()}) : TPoint{Left(), Top()};
  source.SetDockRect(TRect{p.x, p.y, p.x + UndockWidth(), p.y + UndockHeight()});
  source.SetDropOnControl(DropControl);
  source.SetDropAlign(ControlSide);
  source.SetFloating(false);
  DWORD pos = GetMessagePos();
  // A zero answer means that the site did not take the control itself, so the default docking
  // follows with the rectangle prepared above.
  if (NewDockSite->Perform(CM_DOCKCLIENT, reinterpret_cast<WPARAM>(&source), static_cast<LPARAM>(pos)) == 0)
    DockInto(NewDockSite, DropControl, ControlSide, source.DockRect());
  // also when it only moved within its site: what the site made for the old place goes
  if (old && oldAlive->Alive()) old->DoRemoveDockClient(this);
  return true;
}

// ScreenPos is where the control should appear on the screen. A control alone in a floating host
// has that host moved, a form becomes a window of its own, and another control gets a new host.
bool TControl::ManualFloat(const TRect& ScreenPos) {
  Integer w = ScreenPos.right - ScreenPos.left, h = ScreenPos.bottom - ScreenPos.top;
  if (auto* host = dynamic_cast<TCustomDockForm*>(FHostDockSite); host && host->DockClientCount() == 1) {
    // already floating alone: its host moves
    TRect outer{0, 0, w, h};
    DWORD style = static_cast<DWORD>(GetWindowLong(host->Handle(), GWL_STYLE));
    AdjustWindowRectEx(&outer, style, FALSE, static_cast<DWORD>(GetWindowLong(host->Handle(), GWL_EXSTYLE)));
    // The adjusted rectangle has a negative left and top. With borders of 4 and a caption of 20, a
    // 100x50 area at (200, 300) gives a window at (196, 276) of 108x78.
    host->SetBounds(ScreenPos.left + outer.left, ScreenPos.top + outer.top, outer.right - outer.left,
                    outer.bottom - outer.top);
    return true;
  }
  TWinControl* old = FHostDockSite;
  std::unique_ptr<TAliveWatch> oldAlive(old ? new TAliveWatch(old) : nullptr);
  if (!UndockFrom(nullptr)) return false;
  if (auto* form = dynamic_cast<TCustomForm*>(this)) {
    // hidden while it leaves its site, then shown again as a window of its own with its caption
    SetVisible(false);
    // The parent has to go before the window is recreated, so that the new window is a top-level
    // one; the bounds follow once it exists.
    SetParent(nullptr);
    SetAlign(alNone);
    if (form->HandleAllocated()) form->RecreateWnd();
    SetBounds(ScreenPos.left, ScreenPos.top, w, h);
    if (old && oldAlive->Alive()) old->DoRemoveDockClient(this);
    form->Show();
    return true;
  }
  // Application owns the host because nothing here keeps a pointer to it. It ends its own life in
  // DoUnDock when it becomes empty.
  auto* host = CreateForm<TCustomDockForm>(Application);
  host->SetCaption(GetText());
  TRect outer{0, 0, w, h};
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLong(host->Handle(), GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLong(host->Handle(), GWL_EXSTYLE)));
  host->SetBounds(ScreenPos.left + outer.left, ScreenPos.top + outer.top, outer.right - outer.left,
                  outer.bottom - outer.top);
  // The control is docked before the host is shown, so the host does not appear empty first.
  DockInto(host, nullptr, alClient, ScreenPos);
  if (old && oldAlive->Alive()) old->DoRemoveDockClient(this);
  host->Show();
  return true;
}

// Runs its own message loop until the button is released, the drag is cancelled or the capture is
// lost. Immediate starts the drag at once; otherwise the mouse must first move by Threshold in one
// direction.
void TControl::DockDragLoop(bool Immediate, Integer Threshold) {
  TDragDockObject* obj = nullptr;
  DoStartDock(obj);
  // An object supplied by the OnStartDock handler is not deleted here; one made by this method is.
  bool own = obj == nullptr;
  if (own) obj = new TDragDockObject(this);
  // where the press that began the drag was (the cursor may have gone on since)
  DWORD pos = GetMessagePos();
  POINT start{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
  if (Immediate) GetCursorPos(&start);
  TRect bounds = BoundsRect();
  TPoint origin = FParent ? FParent->ClientToScreen(TPoint{bounds.left, bounds.top}) : TPoint{bounds.left, bounds.top};
  if (auto* form = dynamic_cast<TCustomForm*>(this); form && !FParent && form->HandleAllocated()) {
    // a floating form: where its client area lies
    origin = form->ClientToScreen(TPoint{0, 0});
  } else if (auto* host = dynamic_cast<TCustomDockForm*>(FHostDockSite)) {
    origin = host->ClientToScreen(TPoint{0, 0});
  }
  // Keeps the grabbed spot under the cursor. With the origin at (100, 100) and a press at (130,
  // 110) the offset is (30, 10), so a cursor at (400, 300) puts the floating rectangle at (370,
  // 290).
  obj->SetGrabOffset(TPoint{start.x - origin.x, start.y - origin.y});
  HWND cap = CaptureWindowOf(this);
  if (!cap) {
    if (own) delete obj;
    return;
  }
  SetCapture(cap);
  bool active = Immediate, dropped = false;
  TWinControl* target = nullptr;
  bool accepted = false;
  TDockFrame frame;
  // Messages and handlers that run during the drag may free this control, so its life is checked
  // before it is used after the loop.
  TAliveWatch self(this);
  // Follows the cursor: the old site hears dsDragLeave, a new one dsDragEnter, and an unchanged
  // one dsDragMove. A site that accepts has set the dock rectangle in DockOver.
  auto track = [&](POINT p) {
    TPoint pt{p.x, p.y};
    TWinControl* site = DockSiteAt(pt, this);
    if (site != target) {
      if (target) {
        TPoint l = target->ScreenToClient(pt);
        bool ignored = false;
        target->DockOver(obj, l.x, l.y, dsDragLeave, ignored);
      }
      target = site;
      accepted = false;
      if (target) {
        TPoint l = target->ScreenToClient(pt);
        accepted = true;
        target->DockOver(obj, l.x, l.y, dsDragEnter, accepted);
      }
    } else if (target) {
      TPoint l = target->ScreenToClient(pt);
      accepted = true;
      target->DockOver(obj, l.x, l.y, dsDragMove, accepted);
    }
    // A site that refuses counts as no site for the frame, which then shows the floating rectangle
    // in place of the one DockOver had set.
    obj->SetFloating(!(target && accepted));
    if (obj->Floating()) {
      TPoint g = obj->GrabOffset();
      obj->SetDockRect(TRect{pt.x - g.x, pt.y - g.y, pt.x - g.x + UndockWidth(), pt.y - g.y + UndockHeight()});
    }
    frame.Show(obj->DockRect());
  };
  MSG msg;
  POINT end = start;
  // The capture is what keeps the drag alive; if another window takes it, the loop ends without a
  // drop.
  while (GetCapture() == cap) {
    if (!GetModalMessage(&msg)) break;
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) end = msg.pt;
    if (msg.message == WM_MOUSEMOVE) {
      if (!active) {
        // With a Threshold of 5 a move of (3, -4) is still a click, while (5, 0) starts the drag.
        if (std::abs(msg.pt.x - start.x) < Threshold && std::abs(msg.pt.y - start.y) < Threshold) continue;
        active = true;
      }
      track(msg.pt);
      continue;
    }
    if (msg.message == WM_LBUTTONUP) {
      if (active) {
        // Tracks once more at the point of release, so the target and the rectangle match the drop
        // and not the last move seen.
        track(msg.pt);
        dropped = true;
      }
      break;
    }
    // Escape and the right button leave dropped false, so nothing is docked or floated.
    if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN) break;
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) continue;  // the drag has the mouse
    // The remaining messages are passed on, so painting and timers continue during the drag.
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (GetCapture() == cap) ReleaseCapture();
  TObject* endTarget = nullptr;
  TPoint local{0, 0};
  if (dropped && self.Alive()) {
    if (target && accepted) {
      local = target->ScreenToClient(TPoint{end.x, end.y});
      target->DockDrop(obj, local.x, local.y);
      endTarget = target;
    } else if (!obj->Floating() || !target) {
      // Reached when no site lies under the cursor. Over a site that refused, neither branch runs
      // and the control stays where it was.
      if (ManualFloat(obj->DockRect())) endTarget = FHostDockSite ? static_cast<TObject*>(FHostDockSite) : this;
    }
  } else if (active && target && self.Alive()) {
    // A drag that was cancelled over a site still owes it a leave, so that the site can undo what
    // it did on entering.
    TPoint l = target->ScreenToClient(TPoint{end.x, end.y});
    bool ignored = false;
    target->DockOver(obj, l.x, l.y, dsDragLeave, ignored);
  }
  // A cancelled drag is reported too, with a null target; a plain click that never became a drag
  // is not.
  if (self.Alive() && active) DoEndDock(endTarget, local.x, local.y);
  if (own) delete obj;
}

// ---------------------------------------------------------------------------------------------
// Dock sites

void TWinControl::SetDockSite(bool Value) {
  if (FDockSite == Value) return;
  FDockSite = Value;
  if (Value) DockManagerNeeded();
}

void TWinControl::SetUseDockManager(bool Value) {
  if (FUseDockManager == Value) return;
  FUseDockManager = Value;
  // Switching off discards the manager together with its order of controls. Switching on builds a
  // new one from the site's client list.
  if (!Value)
    FDockManager.reset();
  else
    DockManagerNeeded();
}

// The caller owns the new manager; DockManagerNeeded puts it in FDockManager.
IDockManager* TWinControl::CreateDockManager() { return new TDockTree(this); }

void TWinControl::DockManagerNeeded() {
  // An existing manager is kept, so this can be called before each use at no cost.
  if (FDockManager || !FDockSite || !FUseDockManager) return;
  FDockManager.reset(CreateDockManager());
  // Controls docked before the manager existed are handed over in their docking order. The test
  // inside allows for a CreateDockManager that gives null.
  for (TControl* c : FDockClients)
    if (FDockManager) FDockManager->InsertControl(c, alNone, nullptr);
}

// Works out where a drop at client point (X, Y) would go and records the neighbour, the side and
// the screen rectangle in Source. DockDrop later uses the neighbour and side as they stand there.
void TWinControl::DockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  TControl* client = Source->Control();
  TControl* drop = nullptr;
  // With no docked control under the cursor the side stays alClient and there is no neighbour, so
  // the manager puts the newcomer last.
  TAlign side = alClient;
  for (TControl* c : FDockClients) {
    if (c == client || !c->Visible()) continue;
    TRect b = c->BoundsRect();
    // The zone includes the grabber, which lies outside the control's own bounds, so pointing at a
    // grabber counts as pointing at its control.
    if (FDockManager) FDockManager->GetControlBounds(c, b);
    if (X < b.left || X >= b.right || Y < b.top || Y >= b.bottom) continue;
    // In a zone 200 wide and 80 high that starts at 0, X = 60 lies in the left half and gives
    // alLeft.
    drop = c;
    // the half of the control under the cursor, across its longer side
    if (b.right - b.left > b.bottom - b.top)
      side = X < (b.left + b.right) / 2 ? alLeft : alRight;
    else
      side = Y < (b.top + b.bottom) / 2 ? alTop : alBottom;
    break;
  }
  TRect r = ClientRect();
  AdjustClientRect(r);
  TPoint tl = ClientToScreen(TPoint{r.left, r.top});
  r = TRect{tl.x, tl.y, tl.x + r.right - r.left, tl.y + r.bottom - r.top};
  if (FUseDockManager) DockManagerNeeded();
  // The manager narrows the rectangle to the newcomer's future zone; without a manager the frame
  // covers the whole client area.
  if (FUseDockManager && FDockManager) FDockManager->PositionDockRect(client, drop, side, r);
  Source->SetDockRect(r);
  Source->SetDropOnControl(drop);
  Source->SetDropAlign(side);
  // Acceptance is the default, and the OnDockOver handler, called next, may withdraw it.
  Accept = true;
  DoDockOver(Source, X, Y, State, Accept);
}

void TWinControl::DoDockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  if (FOnDockOver.Assigned()) FOnDockOver(this, Source, X, Y, State, Accept);
}

// The default just makes the site the parent and ignores the rectangle; placing the control is
// left to the dock manager.
void TWinControl::DoAddDockClient(TControl* Client, const TRect&) {
  if (Client->Parent() != this) Client->SetParent(this);
}

// Called on the old site after the control has settled in its new place. A derived site can clear
// up here what it made for the control.
void TWinControl::DoRemoveDockClient(TControl*) {}

void TWinControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) {
  RECT r{};
  if (HandleAllocated()) GetWindowRect(Handle(), &r);
  InfluenceRect = TRect{r.left - 10, r.top - 10, r.right + 10, r.bottom + 10};
  if (FOnGetSiteInfo.Assigned()) FOnGetSiteInfo(this, Client, InfluenceRect, MousePos, CanDock);
}

void TWinControl::DockDrop(TDragDockObject* Source, Integer X, Integer Y) {
  // If the old site refuses to let the control go, nothing has been docked and OnDockDrop is not
  // called.
  if (!Source->Control()->ManualDock(this, Source->DropOnControl(), Source->DropAlign())) return;
  if (FOnDockDrop.Assigned()) FOnDockDrop(this, Source, X, Y);
}

// The OnUnDock handler and the CM_UNDOCKCLIENT message can each refuse, and both are asked before
// anything changes. The control keeps this site as its parent, so the caller has to give it a new
// one.
bool TWinControl::DoUnDock(TWinControl* NewTarget, TControl* Client) {
  bool allow = true;
  if (FOnUnDock.Assigned()) FOnUnDock(this, Client, NewTarget, allow);
  if (!allow) return false;
  if (Perform(CM_UNDOCKCLIENT, reinterpret_cast<WPARAM>(NewTarget), reinterpret_cast<LPARAM>(Client)) != 0) return false;
  // The manager lets go first, which gives the freed space to the controls that stay.
  if (FDockManager) FDockManager->RemoveControl(Client);
  FDockClients.erase(std::remove(FDockClients.begin(), FDockClients.end(), Client), FDockClients.end());
  Client->FHostDockSite = nullptr;
  Realign();
  Invalidate();
  return true;
}

// ---------------------------------------------------------------------------------------------
// The default dock manager

TDockTree::TDockTree(TWinControl* DockSite) : FDockSite(DockSite) {}

// A site aligned to the top or bottom holds its controls side by side with grabbers on the left.
// Other sites stack them with grabbers on top.
bool TDockTree::GrabbersOnTop() { return FDockSite->Align() != alTop && FDockSite->Align() != alBottom; }

// Takes the grabber's strip off a zone, leaving the part that the control itself may cover.
void TDockTree::AdjustDockRect(TControl*, TRect& ARect) {
  if (GrabbersOnTop())
    ARect.top += FGrabberSize;
  else
    ARect.left += FGrabberSize;
}

// Computes the layout afresh from the order list, so painting, hit tests and placement agree with
// one another. Extra is a control to lay out as if it stood at position ExtraAt, which allows a
// preview without changing the order.
std::vector<std::pair<TControl*, TRect>> TDockTree::Zones(TControl* Extra, Integer ExtraAt) {
  std::vector<TControl*> list;
  // Hidden controls get no zone, and Extra is passed over here so that it does not appear twice.
  for (TControl* c : FOrder)
    if (c != Extra && c->Visible()) list.push_back(c);
  if (Extra) list.insert(list.begin() + std::clamp<Integer>(ExtraAt, 0, static_cast<Integer>(list.size())), Extra);
  TRect area = FDockSite->ClientRect();
  FDockSite->AdjustClientRect(area);
  std::vector<std::pair<TControl*, TRect>> out;
  Integer n = static_cast<Integer>(list.size());
  bool stacked = GrabbersOnTop();
  Integer len = stacked ? area.bottom - area.top : area.right - area.left;
  for (Integer i = 0; i < n; ++i) {
    // Both edges are computed from the full length, so rounding leaves no gaps: 100 among 3 gives
    // 0..33, 33..66 and 66..100. With no controls the loop does not run and there is no division
    // by zero.
    Integer a = len * i / n, b = len * (i + 1) / n;
    TRect r = stacked ? TRect{area.left, area.top + a, area.right, area.top + b}
                      : TRect{area.left + a, area.top, area.left + b, area.bottom};
    out.emplace_back(list[static_cast<size_t>(i)], r);
  }
  return out;
}

void TDockTree::InsertControl(TControl* Control, TAlign InsertAt, TControl* DropCtl) {
  // Taking the control out first turns a second insertion into a move. It has to happen before the
  // search, because erasing shifts the positions in the list.
  FOrder.erase(std::remove(FOrder.begin(), FOrder.end(), Control), FOrder.end());
  auto it = std::find(FOrder.begin(), FOrder.end(), DropCtl);
  if (DropCtl && it != FOrder.end()) {
    // Top and left mean before the neighbour, other sides after it: in the order A, B, C a new D
    // with alLeft on B gives A, D, B, C.
    if (InsertAt != alTop && InsertAt != alLeft) ++it;
    FOrder.insert(it, Control);
  } else {
    FOrder.push_back(Control);
  }
  ResetBounds(true);
  FDockSite->Invalidate();
}

void TDockTree::RemoveControl(TControl* Control) {
  FOrder.erase(std::remove(FOrder.begin(), FOrder.end(), Control), FOrder.end());
  // A press on the close button may still be waiting for its release, and it must not refer to a
  // control that has left.
  if (FCloseDown == Control) FCloseDown = nullptr;
  ResetBounds(true);
  FDockSite->Invalidate();
}

void TDockTree::ResetBounds(bool) {
  for (auto& [c, zone] : Zones()) {
    TRect r = zone;
    AdjustDockRect(c, r);
    TRect b = c->BoundsRect();
    // Controls already in place are skipped, which avoids needless resizing and repainting.
    if (!SameRect(b, r)) c->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
}

void TDockTree::GetControlBounds(TControl* Control, TRect& CtlBounds) {
  // CtlBounds is left as the caller set it when the control has no zone, for example because it is
  // hidden.
  for (auto& [c, zone] : Zones())
    if (c == Control) CtlBounds = zone;
}

// Gives the screen rectangle that Client would get from a drop, without touching the order or
// moving a control.
void TDockTree::PositionDockRect(TControl* Client, TControl* DropCtl, TAlign DropAlign, TRect& DockRect) {
  std::vector<TControl*> list;
  // Leaves out the same controls as Zones does, so the position counted here means the same there.
  for (TControl* c : FOrder)
    if (c != Client && c->Visible()) list.push_back(c);
  Integer at = static_cast<Integer>(list.size());
  auto it = std::find(list.begin(), list.end(), DropCtl);
  // In the list A, B a drop on A with alBottom gives position 1, between the two.
  if (DropCtl && it != list.end()) at = static_cast<Integer>(it - list.begin()) + (DropAlign == alTop || DropAlign == alLeft ? 0 : 1);
  for (auto& [c, zone] : Zones(Client, at))
    if (c == Client) {
      TPoint tl = FDockSite->ClientToScreen(TPoint{zone.left, zone.top});
      DockRect = TRect{tl.x, tl.y, tl.x + zone.right - zone.left, tl.y + zone.bottom - zone.top};
    }
}

// The button sits at the right end of a grabber on top, or at the upper end of one on the left,
// with a margin of one pixel.
TRect TDockTree::CloseButtonRect(const TRect& Zone) {
  if (GrabbersOnTop()) return TRect{Zone.right - FGrabberSize + 1, Zone.top + 1, Zone.right - 1, Zone.top + FGrabberSize - 1};
  return TRect{Zone.left + 1, Zone.top + 1, Zone.left + FGrabberSize - 1, Zone.top + FGrabberSize - 1};
}

TControl* TDockTree::ZoneAt(const TPoint& Pos, LRESULT& Part) {
  Part = HTNOWHERE;
  for (auto& [c, zone] : Zones()) {
    // The right and bottom edges do not belong to a zone, so a point on a shared border falls to
    // one neighbour alone.
    if (Pos.x < zone.left || Pos.x >= zone.right || Pos.y < zone.top || Pos.y >= zone.bottom) continue;
    TRect close = CloseButtonRect(zone);
    bool onGrabber = GrabbersOnTop() ? Pos.y < zone.top + FGrabberSize : Pos.x < zone.left + FGrabberSize;
    // The close button lies within the grabber, so it is tested first; otherwise a press on it
    // would count as a press on the grabber.
    if (PtInRect(&close, Pos))
      Part = HTCLOSE;
    else
      Part = onGrabber ? HTCAPTION : HTCLIENT;
    return c;
  }
  return nullptr;
}

void TDockTree::PaintDockFrame(TCanvas* Canvas, TControl*, const TRect& ARect) {
  HDC dc = Canvas->Handle();
  TRect close = CloseButtonRect(ARect);
  // two raised bars along the grabber, then the close button
  for (Integer k = 0; k < 2; ++k) {
    // The bars are 3 pixels thick and 4 apart: with grabbers on top they cover top + 3 to top + 6
    // and top + 7 to top + 10.
    RECT bar = GrabbersOnTop() ? RECT{ARect.left + 2, ARect.top + 3 + k * 4, close.left - 2, ARect.top + 6 + k * 4}
                               : RECT{ARect.left + 3 + k * 4, close.bottom + 2, ARect.left + 6 + k * 4, ARect.bottom - 2};
    // In a zone too small for the bars their rectangle would be empty or reversed, and drawing is
    // skipped.
    if (bar.right > bar.left && bar.bottom > bar.top) DrawEdge(dc, &bar, BDR_RAISEDINNER, BF_RECT);
  }
  RECT c = close;
  DrawFrameControl(dc, &c, DFC_CAPTION, DFCS_CAPTIONCLOSE);
}

void TDockTree::PaintSite(HDC DC) {
  TCanvas canvas;
  canvas.SetHandle(DC);
  for (auto& [c, zone] : Zones()) PaintDockFrame(&canvas, c, zone);
  // The DC belongs to the caller, so it is detached before the canvas goes out of scope.
  canvas.SetHandle(nullptr);
}

// True means that the message has been dealt with. The close button acts on release and the
// grabber starts a drag on the press.
bool TDockTree::HandleMouse(TMessage& Message) {
  TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  LRESULT part = HTNOWHERE;
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {  // a second press soon after the first is a press all the same
      TControl* c = ZoneAt(p, part);
      if (!c) return false;
      if (part == HTCLOSE) {
        // The press is remembered and nothing closes yet; moving off the button before the release
        // cancels it.
        FCloseDown = c;
        return true;
      }
      if (part == HTCAPTION && c->DragKind() == dkDock) {
        // Asks for a drag that is not immediate, so a simple click on the grabber leaves the
        // control where it is.
        c->BeginDrag(false);
        return true;
      }
      return false;
    }
    case WM_LBUTTONUP: {
      TControl* down = FCloseDown;
      // Cleared before the checks, so a release outside the button also forgets the press.
      FCloseDown = nullptr;
      if (!down) return false;
      if (ZoneAt(p, part) == down && part == HTCLOSE) {
        // the close button hides the control (a form closes as it would)
        if (auto* f = dynamic_cast<TCustomForm*>(down))
          f->Close();
        else
          down->SetVisible(false);
        // A control that is now hidden drops out of the zones, and the others share its space. It
        // keeps its place in the order for when it is shown again.
        ResetBounds(true);
        FDockSite->Invalidate();
      }
      return true;
    }
    default: return false;
  }
}

// ---------------------------------------------------------------------------------------------
// The floating host

VC_IMPLEMENT_CLASS(TCustomDockForm) {}

TCustomDockForm::TCustomDockForm(TComponent* AOwner) : TCustomForm(AOwner) {
  FBorderStyle = bsSizeToolWin;
  // The host must open at the bounds ManualFloat gives it and not at a place chosen by the system
  // or centred on the screen.
  FPosition = poDesigned;
  // Set directly, without SetDockSite, so no manager is made in the constructor; DockInto asks for
  // one when the first control arrives.
  FDockSite = true;
}

bool TCustomDockForm::DoUnDock(TWinControl* NewTarget, TControl* Client) {
  // The base removes the control from the list, so the test for an empty host has to come after
  // it. If it refuses, the host stays.
  if (!TCustomForm::DoUnDock(NewTarget, Client)) return false;
  // with nothing left to carry the host goes
  if (FDockClients.empty()) {
    Hide();
    // Release is used instead of a direct delete because this runs inside the host's own method,
    // and callers still hold the pointer.
    Release();
  }
  return true;
}

void TCustomDockForm::Dispatch(TMessage& Message) {
  // the caption drags the control it carries
  if (Message.Msg == WM_NCLBUTTONDOWN && Message.WParam == HTCAPTION && FDockClients.size() == 1 &&
      FDockClients[0]->DragKind() == dkDock) {
    // The normal caption handling, which would activate the window, is skipped by the return
    // below, so the host is activated here.
    if (!FActive && FHandle) SetActiveWindow(FHandle);
    // The drag starts from the docked control, not the host, so moving a floating window can end
    // in a dock site. With several controls aboard the caption moves the host as usual.
    FDockClients[0]->BeginDrag(false);
    return;
  }
  TCustomForm::Dispatch(Message);
}
