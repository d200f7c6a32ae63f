// The groups popup of a minimized ribbon and the ribbon's side of opening and closing it.
#include "dxRibbonPopups.h"

#include "cxGeometry.h"
#include "dxRibbonGroups.h"
#include "dxBarAccessibility.h"
#include "dxBarFinally.h"
#include "dxRibbonPainter.h"

// Shows ribbon groups in two kinds of popup window. The minimized ribbon's window lays itself
// along the tab row, borrows the ribbon's groups site while it is open and hands it back in
// DoClosed. A collapsed group's window instead builds copies of the group's links, so the group
// keeps its own links and item controls. ShowCollapsedPopup makes that window, measures it with
// PopupSize, places it and shows it, and closing reports back through CollapsedPopupClosed. In
// both cases a press on the opener closes the popup and must not open it again at once.
VC_IMPLEMENT_CLASS(TdxRibbonTabGroupsPopupWindow) {}

TdxRibbonTabGroupsPopupWindow::TdxRibbonTabGroupsPopupWindow(TdxCustomRibbon* ARibbon)
    : TcxCustomPopupWindow(ARibbon), FRibbon(ARibbon), FShadow(std::make_unique<TdxBarShadow>(this)) {
  // The popup's own loop is the application's: the ribbon's click that opened it returns at once.
  SetRunsOwnLoop(false);
  SetBorderStyle(bsNone);
}

TdxRibbonTabGroupsPopupWindow::~TdxRibbonTabGroupsPopupWindow() { FShadow.reset(); }

// The site belongs to the ribbon and is only a guest in this window, so ShowGroups and DoClosed
// move it by changing its parent.
TcxControl* TdxRibbonTabGroupsPopupWindow::Site() const { return FRibbon->GroupsDockControlSite(); }

void TdxRibbonTabGroupsPopupWindow::CreateParams(TCreateParams& Params) {
  TcxCustomPopupWindow::CreateParams(Params);
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.DesktopType = WDT_DROPDOWNMENU;
}

// Works in screen coordinates and hangs the groups area under the tab row, overlapping it by one
// pixel. With the ribbon's origin at (100, 200), a client width of 800, tabs from 24 to 48 and a
// height of 90, b is {100, 223, 900, 247} and R is {100, 247, 900, 337}. If the work area ended at
// 300, R would flip above the tabs to {100, 133, 900, 223}.
void TdxRibbonTabGroupsPopupWindow::GetPopupBounds(TRect& R) {
  const TPoint origin = FRibbon->ClientToScreen(TPoint{0, 0});
  const TRect client = ShiftRect(FRibbon->ClientRect(), origin.x, origin.y);
  const TRect tabs = ShiftRect(FRibbon->ViewInfo()->GetTabsBounds(), origin.x, origin.y);
  TRect b{client.left, tabs.top - 1, client.right, tabs.bottom - 1};
  // on the ribbon's monitor, and over a seam where the monitor beside shows the groups too
  TRect work{};
  GetWorkAreaOfOwner(b, work);
  TRect clipped{};
  IntersectRects(b, WorkAreaAcrossSeams(work, b), clipped);
  b = clipped;
  const Integer h = FRibbon->ViewInfo()->GetGroupsAreaHeight(true);
  R = TRect{b.left, b.bottom, b.right, b.bottom + h};
  if (R.bottom > work.bottom) R = TRect{b.left, b.top - h, b.right, b.top};
}

void TdxRibbonTabGroupsPopupWindow::ComputePopupPosition(TPoint& P) {
  TRect r{};
  GetPopupBounds(r);
  P = TPoint{r.left, r.top};
}

// Takes only the size from the computed bounds; the position stays as it is, because
// ComputePopupPosition supplies that separately.
void TdxRibbonTabGroupsPopupWindow::FitToChildControls() {
  TRect r{};
  GetPopupBounds(r);
  SetBounds(Left(), Top(), GetRectWidth(r), GetRectHeight(r));
}

void TdxRibbonTabGroupsPopupWindow::DoShowing() {
  TcxCustomPopupWindow::DoShowing();
  // The shadow needs the final screen bounds, so it is set after the inherited call. The first
  // rectangle is empty; only the popup's own rectangle is given.
  FShadow->SetRects(TRect{}, TRect{Left(), Top(), Left() + Width(), Top() + Height()});
  FShadow->UpdateVisible(true);
  ShowGroups();
}

void TdxRibbonTabGroupsPopupWindow::DoClosed() {
  TcxCustomPopupWindow::DoClosed();
  FShadow->UpdateVisible(false);
  // The site goes back to the ribbon before this window can be destroyed, since Windows destroys
  // child windows with their parent. It is emptied first, so it does not turn up in the ribbon at
  // its popup size.
  if (TcxControl* site = Site()) {
    site->SetBounds(0, 0, 0, 0);
    site->SetParent(FRibbon);
  }
  FShown = false;
  FRibbon->Changed();
  FRibbon->Invalidate();
}

// Moves the groups site into this window, fills the window with it and places the active tab's
// dock control inside the area margins. In a 600 x 90 window with margins 3, 2, 3, 4 the dock gets
// {3, 2, 597, 86}. Without an active tab or a site nothing is moved and FShown stays as it was.
void TdxRibbonTabGroupsPopupWindow::ShowGroups() {
  TdxRibbonTab* tab = FRibbon->ActiveTab();
  TcxControl* site = Site();
  if (!tab || !site) return;
  site->SetParent(this);
  site->SetBounds(0, 0, Width(), Height());
  const TRect m = FRibbon->ViewInfo()->GetGroupsAreaMargins();
  const TRect c = DeflateRectByMargins(TRect{0, 0, Width(), Height()}, m);
  if (auto* dock = dynamic_cast<TdxRibbonGroupsDockControl*>(tab->DockControl())) {
    // Scrolling is reset before Calculate, so each opening lays the groups out from the unscrolled
    // position.
    dock->GroupsViewInfo()->ResetScrolling();
    dock->HandleNeeded();
    dock->GroupsViewInfo()->Calculate(c);
    dock->SetBoundsRect(c);
    dock->SetVisible(true);
  }
  FShown = true;
}

// True only for a left press on the tab that is already active. A press on another tab is not
// swallowed, so it can still reach the ribbon. P is in screen coordinates and is converted for the
// ribbon's hit test.
bool TdxRibbonTabGroupsPopupWindow::SwallowsClosingClick(HWND AWnd, UINT AMsg, const TPoint& P, TShiftState AShift) {
  (void)AShift;
  if (!FRibbon->HandleAllocated() || AWnd != FRibbon->Handle()) return false;
  const TPoint client = FRibbon->ScreenToClient(P);
  TdxRibbonHitInfo hit;
  FRibbon->ViewInfo()->HitTest(client.x, client.y, hit);
  return AMsg == WM_LBUTTONDOWN && hit.Kind == dxRibbonHit::Tab && hit.Tab == FRibbon->ActiveTab();
}

bool TdxRibbonTabGroupsPopupWindow::KeepsOpenOnMouseAt(HWND AWnd, UINT AMsg, const TPoint& P, TShiftState AShift) {
  (void)AMsg;
  // The ribbon, its form and the windows inside the ribbon never keep it open.
  TCustomForm* form = FRibbon->ParentForm();
  if ((form && form->HandleAllocated() && AWnd == form->Handle()) ||
      (FRibbon->HandleAllocated() && (AWnd == FRibbon->Handle() || IsChild(FRibbon->Handle(), AWnd))))
    return false;
  return !FRibbon->DoHideMinimizedByClick(AWnd, AShift, P);
}

void TdxRibbonTabGroupsPopupWindow::RouteNavigationKey(Word Key) {
  TdxBarNavigationController* nav = GetBarNavigationController();
  // Keys other than arrows and Tab leave the selection alone, as does a tab without a groups dock
  // control or without anything selectable.
  if (!nav || !TdxBarNavigationController::IsArrowOrTab(Key)) return;
  TdxRibbonTab* tab = FRibbon->ActiveTab();
  auto* dock = tab ? dynamic_cast<TdxRibbonGroupsDockControl*>(tab->DockControl()) : nullptr;
  TdxBarAccessibilityHelper* groups = dock ? dock->AccessibilityHelper() : nullptr;
  // The groups' own first stop takes the keyboard: an item, or a collapsed group as a whole.
  TdxBarAccessibilityHelper* first = groups ? groups->FindFirstSelectable() : nullptr;
  if (!first) return;
  // A helper standing for a whole bar control starts keyboard navigation itself; for any other
  // helper the controller is told to change its selected object.
  if (dynamic_cast<TdxBarControlAccessibilityHelper*>(first))
    nav->EnterKeyboardNavigation(first);
  else
    nav->ChangeSelectedObject(true, first);
}

void TdxRibbonTabGroupsPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  TcxCustomPopupWindow::KeyDown(Key, Shift);
  // The inherited handler may set Key to 0 to mark it as used; such a key must not move the
  // selection as well.
  if (Key) RouteNavigationKey(Key);
}

void TdxRibbonTabGroupsPopupWindow::KeyPress(char& Key) {
  if (Key == char(VK_ESCAPE)) {
    ClosePopup();
    Key = 0;
    return;
  }
  RouteNavigationKey(Word(static_cast<unsigned char>(Key)));
}

void TdxRibbonTabGroupsPopupWindow::WMNCPaint(TMessage& Message) {
  HRGN update = reinterpret_cast<HRGN>(Message.WParam);
  // WParam is either a region to repaint or the value 1, which stands for the whole window. Only a
  // real region may be passed to GetDCEx for clipping.
  const bool region = update && update != reinterpret_cast<HRGN>(1);
  HDC dc = region ? GetDCEx(Handle(), update, DCX_WINDOW | DCX_INTERSECTRGN) : GetWindowDC(Handle());
  if (!dc) return;
  TCanvas plain;
  plain.SetHandle(dc);
  {
    TcxCanvas canvas(&plain);
    if (TdxRibbonPainter* painter = FRibbon->Painter()) painter->PaintGroupsArea(&canvas, ClientRect());
  }
  // The inner block has already ended the cxCanvas that draws on this canvas. The handle is
  // detached before ReleaseDC, so the canvas does not keep a device context that has been given
  // back.
  plain.SetHandle(nullptr);
  ReleaseDC(Handle(), dc);
  Message.Result = 0;
}

void TdxRibbonTabGroupsPopupWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCPAINT: WMNCPaint(Message); return;
    // Tab moves through the groups, not to the next control of the window.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTTAB | DLGC_WANTARROWS; return;
    case WM_SIZE: {
      TcxCustomPopupWindow::Dispatch(Message);
      // CreateRoundRectRgn leaves out the right and bottom edges, hence the + 1 on both sides.
      // After SetWindowRgn succeeds the system owns the region, so it is not deleted here.
      if (HandleAllocated())
        SetWindowRgn(Handle(), CreateRoundRectRgn(0, 0, Width() + 1, Height() + 1, 4, 4), TRUE);
      return;
    }
    default: TcxCustomPopupWindow::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// The ribbon's side

void TdxCustomRibbon::ShowTabGroupsPopup() {
  if (IsTabGroupsPopupOpen()) return;
  // Created at the first opening and kept for later ones; FreeTabGroupsPopupWindow ends it.
  if (!FTabGroupsPopupWindow) FTabGroupsPopupWindow = new TdxRibbonTabGroupsPopupWindow(this);
  // The press on the active tab that closed the popup does not open it again.
  if (FTabGroupsPopupWindow->TakeClosedByOwnerClick()) return;
  FTabGroupsPopupWindow->SetAnchorBounds(BoundsRect());
  FTabGroupsPopupWindow->SetAnchorParent(Parent());
  FTabGroupsPopupWindow->ShowPopup(nullptr);
  // ShowPopup returns at once because the window runs no loop of its own, so the popup is normally
  // still open here. The test covers a popup that did not open.
  if (IsTabGroupsPopupOpen()) {
    Changed();
    FTabGroupsPopupWindow->Invalidate();
  }
  Invalidate();
}

void TdxCustomRibbon::CloseTabGroupsPopup() {
  if (IsTabGroupsPopupOpen()) FTabGroupsPopupWindow->ClosePopup();
}

bool TdxCustomRibbon::IsTabGroupsPopupOpen() const {
  return FTabGroupsPopupWindow && IsPopupWindowOpen(FTabGroupsPopupWindow);
}

// Clears the caller's pointer before closing, because closing calls back into the ribbon through
// DoClosed, and the ribbon must not find a popup that is about to go. Closing comes before the
// delete so that the groups site returns to the ribbon first.
void FreeTabGroupsPopupWindow(TdxRibbonTabGroupsPopupWindow*& APopup) {
  TdxRibbonTabGroupsPopupWindow* popup = APopup;
  APopup = nullptr;
  if (!popup) return;
  if (IsPopupWindowOpen(popup)) popup->ClosePopup();
  delete popup;
}

// ---------------------------------------------------------------------------------------------
// Collapsed group popup

VC_IMPLEMENT_CLASS(TdxRibbonCollapsedGroupPopupBarControl) {}

// Runs while the arguments of the second constructor are built, thus before the base class is
// constructed with the source bar. That is the last moment to note which window the bar's links
// belong to. The BeginUpdate here is paired with the EndUpdate in the constructor's guard.
TdxRibbonCollapsedGroupPopupBarControl::TSourceState TdxRibbonCollapsedGroupPopupBarControl::LockSource(
    TCustomdxBarControl* AOpener, TdxBar* ASourceBar) {
  TdxBarManager* m = AOpener->BarManager();
  if (m) m->BeginUpdate();
  return TSourceState{m, ASourceBar ? ASourceBar->ItemLinks()->BarControl() : nullptr};
}

TdxRibbonCollapsedGroupPopupBarControl::TdxRibbonCollapsedGroupPopupBarControl(TCustomdxBarControl* AOpener,
                                                                               TdxBar* ASourceBar)
    : TdxRibbonCollapsedGroupPopupBarControl(AOpener, ASourceBar, LockSource(AOpener, ASourceBar)) {}

TdxRibbonCollapsedGroupPopupBarControl::TdxRibbonCollapsedGroupPopupBarControl(TCustomdxBarControl* AOpener,
                                                                               TdxBar* ASourceBar,
                                                                               TSourceState ASource)
    : TdxRibbonGroupBarControl(AOpener->BarManager(), ASourceBar), FOpener(AOpener) {
  TdxBarFinally unlock{[m = ASource.Manager] {
    if (m) m->EndUpdate();
  }};
  // The group's links stay with the group's window and keep their item controls.
  if (FItemLinks) {
    // If the base constructor made this popup the links' window, the window noted by LockSource is
    // put back. FItemLinks is then cleared, so the popup no longer refers to the group's own
    // links.
    if (FItemLinks->BarControl() == this) FItemLinks->SetBarControl(ASource.LinksWindow);
    FItemLinks = nullptr;
  }
  // Copies of the group's links, shown here.
  FPopupLinks = std::make_unique<TdxBarItemLinks>(ASource.Manager, nullptr);
  FPopupLinks->SetInternal(true);
  if (ASourceBar)
    for (Integer i = 0; i < ASourceBar->ItemLinks()->Count(); ++i) {
      TdxBarItemLink* source = ASourceBar->ItemLinks()->GetLink(i);
      // Links without an item are skipped, so positions can differ: of links 0, 1, 2 with no item
      // at 1, the copy of link 2 sits at 1. Use the source link, not the index, to get from a copy
      // to its original.
      if (!source->Item()) continue;
      TdxBarItemLink* copy = FPopupLinks->AddItemLink(source->Item());
      copy->Assign(source);
      copy->SetSourceLink(source);
    }
  AssignItemLinks(FPopupLinks.get());
  // Laid out as a docked group, shown as a window of its own.
  ChangeDockingStyle(dsTop);
  SetParentBar(AOpener);
  CreateItemControls();
  UpdateDoubleBuffering();
}

TdxRibbonCollapsedGroupPopupBarControl::~TdxRibbonCollapsedGroupPopupBarControl() {
  SetActiveState(false);
  if (FShadow) FShadow->UpdateVisible(false);
  // Order matters: item controls go while their links still exist, and the links are detached
  // before FPopupLinks frees them, so the base destructor does not meet a dangling FItemLinks.
  DestroyItemControls();
  AssignItemLinks(nullptr);
  FPopupLinks.reset();
  SetParentBar(nullptr);
}

TdxCustomRibbon* TdxRibbonCollapsedGroupPopupBarControl::Ribbon() const {
  if (auto* group = dynamic_cast<TdxRibbonCustomBarControl*>(FOpener)) return group->Ribbon();
  return TdxRibbonGroupBarControl::Ribbon();
}

bool TdxRibbonCollapsedGroupPopupBarControl::IsOwnerWindow(HWND Wnd) const {
  return FOpener->HandleAllocated() && Wnd == FOpener->Handle();
}

void TdxRibbonCollapsedGroupPopupBarControl::HookedMessage(UINT Msg, HWND Wnd, TPoint ScreenPoint) {
  TdxRibbonGroupBarControl::HookedMessage(Msg, Wnd, ScreenPoint);
  // The group counts in the popup's chain but drops presses while it is open.
  auto* group = dynamic_cast<TdxRibbonGroupBarControl*>(FOpener);
  if ((Msg != WM_LBUTTONDOWN && Msg != WM_LBUTTONDBLCLK) || !group || !IsOwnerWindow(Wnd)) return;
  // The group is told first to drop the click. Otherwise the same press could reach its
  // ItemMouseDown after the popup has closed and open it anew.
  group->IgnoreNextClick();
  CloseBar();
}

void TdxRibbonCollapsedGroupPopupBarControl::CreateParams(TCreateParams& Params) {
  TdxRibbonGroupBarControl::CreateParams(Params);
  // The style is replaced outright, dropping the child style a docked bar would have, while the
  // extended style is only added to. For a WS_POPUP window WndParent names the owner, and it stays
  // null when the manager's owner has no window handle.
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WndParent = nullptr;
  if (TdxBarManager* m = BarManager())
    if (auto* owner = dynamic_cast<TWinControl*>(m->Owner()); owner && owner->HandleAllocated())
      Params.WndParent = owner->Handle();
  Params.DesktopType = WDT_DROPDOWNMENU;
}

void TdxRibbonCollapsedGroupPopupBarControl::LayoutChanged() {
  TdxRibbonGroupBarControlViewInfo* vi = GroupViewInfo();
  vi->CalculateInit();
  // CalculateDone must follow CalculateInit even when Calculate throws, so a guard calls it.
  TdxBarFinally done{[vi] { vi->CalculateDone(); }};
  vi->Calculate();
}

TSize TdxRibbonCollapsedGroupPopupBarControl::PopupSize() {
  HandleNeeded();
  LayoutChanged();
  return GroupViewInfo()->GetSize();
}

TRect TdxRibbonCollapsedGroupPopupBarControl::PopupOwnerRect() const {
  RECT r{};
  if (FOpener->HandleAllocated()) GetWindowRect(FOpener->Handle(), &r);
  return r;
}

void TdxRibbonCollapsedGroupPopupBarControl::ShowAsPopup(TPoint APoint, bool AByMouse) {
  TdxBarNavigationController* nav = GetBarNavigationController();
  // The first item is selected when the popup was not opened by mouse, or when keyboard navigation
  // is already running.
  ShowAt(APoint, !AByMouse || (nav && nav->KeyboardNavigating()));
}

void TdxRibbonCollapsedGroupPopupBarControl::ShowAt(TPoint APoint, bool ASelectFirst) {
  // Showing the window can run code that destroys this popup, so the guard is asked before any
  // member is touched after SetVisible.
  TObjectLinkGuard self(this);
  const TSize size = PopupSize();
  SetOwnerBounds(PopupOwnerRect());
  SetBounds(APoint.x, APoint.y, size.cx, size.cy);
  // PopupSize laid the group out only to measure it; this second pass lays it out within the
  // bounds just set.
  LayoutChanged();
  SetActiveState(true);
  SetVisible(true);
  if (!self.Alive()) return;
  Invalidate();
  if (ASelectFirst)
    if (TdxBarItemControl* first = FirstSelectableControl()) SelectItemControl(first);
}

void TdxRibbonCollapsedGroupPopupBarControl::DoCloseBar() {
  TObjectLinkGuard self(this);
  TCustomdxBarControl* opener = FOpener;
  // The inherited close may destroy this object, so the opener is copied beforehand and the guard
  // is checked before members are used again.
  TdxRibbonGroupBarControl::DoCloseBar();
  if (!self.Alive()) return;
  SetVisible(false);
  if (FShadow) FShadow->UpdateVisible(false);
  if (auto* group = dynamic_cast<TdxRibbonGroupBarControl*>(opener); group && IsBarControlAlive(group))
    group->CollapsedPopupClosed();
}

// The collapsed group's side.

TdxRibbonCollapsedGroupPopupBarControl* TdxRibbonGroupBarControl::CollapsedPopup() const {
  return FCollapsedPopup && IsBarControlAlive(FCollapsedPopup) ? FCollapsedPopup : nullptr;
}

void TdxRibbonGroupBarControl::FreeCollapsedPopup() {
  TdxRibbonCollapsedGroupPopupBarControl* popup = CollapsedPopup();
  // Cleared before the delete, so code running during destruction finds no popup through
  // CollapsedPopup.
  FCollapsedPopup = nullptr;
  delete popup;
}

void TdxRibbonGroupBarControl::ShowCollapsedPopup(bool AByMouse) {
  // A second call while the popup is visible closes it, which makes this a toggle. A hidden popup
  // left from an earlier opening is freed instead, so every opening copies the group's current
  // links.
  if (TdxRibbonCollapsedGroupPopupBarControl* open = CollapsedPopup(); open && open->Visible()) {
    open->CloseBar();
    return;
  }
  FreeCollapsedPopup();
  if (!Collapsed() || !Bar() || !HandleAllocated()) return;
  // This mark state lasts while the popup is open; CollapsedPopupClosed sets it back to 0.
  ChangeMarkState(2);
  FCollapsedPopup = new TdxRibbonCollapsedGroupPopupBarControl(this, Bar());
  const TSize size = FCollapsedPopup->PopupSize();
  RECT group{};
  GetWindowRect(Handle(), &group);
  // Starts at the group's lower left corner in screen coordinates: a group from (100, 50) to (160,
  // 140) gives (100, 140). AdjustPopupPosition may then move the point, knowing the popup's
  // height.
  TPoint p{group.left, group.bottom};
  AdjustPopupPosition(p, size.cy);
  FCollapsedPopup->ShowAsPopup(p, AByMouse);
}

void TdxRibbonGroupBarControl::CollapsedPopupClosed() {
  ChangeMarkState(0);
  Invalidate();
}

// Tries three cases in order: a collapsed group toggles its popup, a caption button is captured,
// and the rest goes to the inherited handler. While the manager is customizing, the first two are
// passed over.
void TdxRibbonGroupBarControl::ItemMouseDown(TMouseButton Button, TShiftState Shift, TdxBarItemControl* AControl,
                                             TPoint P) {
  TdxBarManager* m = BarManager();
  if (Collapsed() && Button == mbLeft && !(m && m->IsCustomizing())) {
    ShowCollapsedPopup(true);
    return;
  }
  // A press on a caption button holds it until the release.
  if (TdxBarCaptionButtons* buttons = ShownCaptionButtons(); buttons && Button == mbLeft && !(m && m->IsCustomizing())) {
    const TPoint p = ClientToWindowPoint(P);
    // A negative index means the point is on no button, and the press goes on to the inherited
    // handler.
    if (const Integer i = buttons->ButtonIndexAt(p); i >= 0) {
      FCaptionButtonHeld = i;
      SetCapture(Handle());
      UpdateCaptionButtonStates(p);
      return;
    }
  }
  TdxRibbonCustomBarControl::ItemMouseDown(Button, Shift, AControl, P);
}
