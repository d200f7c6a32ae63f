// Customizing drags of items and links: the loop that follows the pointer, the cursors, the
// insertion mark in the bar under it and what a release there does with the link.
#include "dxBar.h"
#include "dxBarCustDialogs.h"
#include "dxBarCustForm.h"
#include "dxBarControls.h"
#include "dxBarDesignController.h"
#include "dxBarFinally.h"
#include "dxBarItemControl.h"
#include "dxBarSubItems.h"

#include <cstdlib>

// ---------------------------------------------------------------------------------------------
// Links and bar windows

TPoint TdxBarItemLink::ScreenToLinkPoint(TPoint P) const {
  // A link without a bar window gets its point back unchanged, still in screen coordinates.
  // Otherwise the result counts from the top left of FItemRect and may be negative: client x 50
  // against a left edge of 60 gives -10.
  TCustomdxBarControl* w = BarControl();
  if (!w || !w->HandleAllocated()) return P;
  TPoint c = w->ScreenToClient(P);
  return TPoint{c.x - FItemRect.left, c.y - FItemRect.top};
}

bool TCustomdxBarControl::IsDesigning() const {
  TdxBarManager* m = BarManager();
  return m && m->IsDesigning();
}

bool TCustomdxBarControl::IsCustomizing() const {
  TdxBarManager* m = BarManager();
  return m && m->IsCustomizingOrDesigning();
}

// The caller owns the returned region and must delete it, as DropTargetAt does after its hit test.
HRGN TCustomdxBarControl::ItemControlRegion(TdxBarItemControl* AControl) const {
  TRect r = GetItemRect(AControl);
  return CreateRectRgn(r.left, r.top, r.right, r.bottom);
}

// P is in client coordinates. The shown links are tried in order and the first whose region holds
// P wins; items of another manager are passed over. With no hit Link is null, but Vertical still
// tells how the bar arranges its items.
void TCustomdxBarControl::DropTargetAt(TPoint P, TdxBarItemLink*& Link, bool& Vertical, bool& BeforeLink,
                                       bool& AtSeparator) {
  Link = nullptr;
  BeforeLink = false;
  AtSeparator = false;
  Vertical = ArrangesVertically();
  if (!FItemLinks || !FViewInfo) return;
  TdxBarManager* m = BarManager();
  for (Integer i = 0; i < FItemLinks->GetShownLinkCount(); ++i) {
    TdxBarItemLink* l = FItemLinks->GetShownLink(i);
    TdxBarItemControl* c = l->Control();
    if (!c || !FViewInfo->HoldsItemControl(c) || c->BarManager() != m) continue;
    HRGN region = ItemControlRegion(c);
    bool hit = region && PtInRegion(region, P.x, P.y);
    if (region) DeleteObject(region);
    if (!hit) continue;
    Link = l;
    TRect r = ItemControlRect(c);
    bool vertical = Vertical;
    // Outside the control's own area the point lies on the separator before it.
    Integer k = -1;
    if (!PtInRect(&r, P) && FViewInfo->FindSeparatorOfControl(c, k)) {
      AtSeparator = true;
      // From here r is the separator's rectangle, so the half test below splits the separator and
      // not the control.
      FViewInfo->GetSeparatorInfo(k, r);
      if (P.y < r.top) vertical = true;
    }
    // The nearer edge decides, and the exact middle counts as after. With edges at 100 and 140, x
    // 110 gives 10 < 30, before; x 120 gives 20 < 20, which is false, so after.
    BeforeLink = vertical ? P.y - r.top < r.bottom - P.y : P.x - r.left < r.right - P.x;
    return;
  }
}

TRect TdxBarControl::ItemControlRect(TdxBarItemControl* AControl) const {
  TRect r = GetItemRect(AControl);
  TdxBarItemLink* l = AControl ? AControl->ItemLink() : nullptr;
  if (!l || IsRectEmpty(&r)) return r;
  // Widened across to the thickness of the control's row, centred on it.
  Integer row = l->RowHeight();
  LONG& start = IsVertical() ? r.left : r.top;
  LONG& end = IsVertical() ? r.right : r.bottom;
  // With a row of 30 and an item from 10 to 30, the start moves by (30 - 20) / 2 to 5 and the end
  // becomes 35. Taking the end from the new start keeps the thickness exact when the difference is
  // odd.
  start -= (row - (end - start)) / 2;
  end = start + row;
  return r;
}

HRGN TdxBarControl::ItemControlRegion(TdxBarItemControl* AControl) const {
  TRect r = ItemControlRect(AControl);
  HRGN region = CreateRectRgn(r.left, r.top, r.right, r.bottom);
  Integer k = -1;
  if (FViewInfo && FViewInfo->FindSeparatorOfControl(AControl, k)) {
    TRect sep;
    FViewInfo->GetSeparatorInfo(k, sep);
    HRGN more = CreateRectRgn(sep.left, sep.top, sep.right, sep.bottom);
    // The separator before a control belongs to its hit area, so a point there still finds the
    // link. CombineRgn copies the shape into region, which is why the second region can be deleted
    // at once.
    CombineRgn(region, region, more, RGN_OR);
    DeleteObject(more);
  }
  return region;
}

// Null unless the manager's selected link has its control in this very window, so a selection in
// another bar never starts a drag or a resize here.
TdxBarItemControl* TCustomdxBarControl::DesignSelectedControl() const {
  TdxBarManager* m = BarManager();
  TdxBarItemLink* l = m ? m->GetDesignSelectedLink() : nullptr;
  TdxBarItemControl* c = l ? l->Control() : nullptr;
  return c && c->Parent() == this && ContainsItemControl(c) ? c : nullptr;
}

// Only prepares a drag: the item and link are noted with the manager and the press point is kept
// in client coordinates. IsBeyondDragThreshold starts the real drag once the pointer has moved far
// enough. A control found here implies a manager, so m needs no check of its own.
void TCustomdxBarControl::BeginItemDrag(TPoint P, [[maybe_unused]] bool WasSelected) {
  TdxBarManager* m = BarManager();
  TdxBarItemControl* c = DesignSelectedControl();
  // Another manager's item (merged in, a child's window menu) stays where that manager put it.
  if (!c || !c->BelongsToOwnManager()) return;
  TdxBarItemLink* l = c->ItemLink();
  FDragPoint = P;
  m->SetDraggingItem(l->Item());
  m->SetDraggingItemLink(l);
  FDragPending = true;
  SetCapture(Handle());
}

// For a press that ends before it became a drag: the manager forgets the item and link that
// BeginItemDrag noted. Without a pending drag nothing is touched.
void TCustomdxBarControl::DropPendingDrag() {
  if (!FDragPending) return;
  FDragPending = false;
  if (TdxBarManager* m = BarManager(); m && m->IsDragging()) {
    m->SetDraggingItem(nullptr);
    m->SetDraggingItemLink(nullptr);
  }
}

// True once the pointer has left the small rectangle around the press point. With a drag metric of
// 4 it reaches 2 pixels each way; PtInRect leaves out the right and bottom edges, so 2 pixels to
// the right is already beyond and 2 to the left is not.
bool TCustomdxBarControl::IsBeyondDragThreshold(TPoint P) {
  if (!FDragPending) return false;
  Integer hx = GetSystemMetrics(SM_CXDRAG) / 2, hy = GetSystemMetrics(SM_CYDRAG) / 2;
  TRect r{FDragPoint.x - hx, FDragPoint.y - hy, FDragPoint.x + hx, FDragPoint.y + hy};
  if (PtInRect(&r, P)) return false;
  // Cleared before DragItem, which runs its own message loop and returns only when the drag is
  // over: a mouse move handled meanwhile must not start a second one.
  FDragPending = false;
  if (GetCapture() == Handle()) ReleaseCapture();
  TdxBarManager* m = BarManager();
  TdxBarItemLink* l = m ? m->GetDraggingItemLink() : nullptr;
  if (!m || !l || !l->Item()) return true;
  // The carried control lets go of what its press opened (a sub-item's menu).
  if (TdxBarItemControl* c = l->Control(); c && c->Active()) {
    // Closing the menu can free this window, so no member is touched afterwards until the guard
    // has answered. The link is compared with the manager's before it is dereferenced, for it may
    // have been replaced too.
    TObjectLinkGuard self(this);
    c->ControlInactivate(true);
    if (!self.Alive() || m->GetDraggingItemLink() != l || !l->Item()) return true;
  }
  RepaintItemControl(l->Control());
  // The drag measures from where the button went down, not from where the threshold was crossed,
  // so the distance Drop computes for regrouping includes those first pixels.
  TPoint pressed = ClientToScreen(FDragPoint);
  m->DragItem(l->Item(), l, &pressed);
  return true;
}

TdxBarItemControl* TdxBarControl::ResizeHandleControlAt(TPoint P) const {
  TdxBarManager* m = BarManager();
  if (!m || !m->IsCustomizing()) return nullptr;
  TdxBarItemControl* c = DesignSelectedControl();
  return c && const_cast<TdxBarItemControl*>(c)->IsResizeHandleAt(P) ? c : nullptr;
}

// The control is not stored: while the resize flag is up it is whichever control is selected in
// this window, and it becomes null if that selection goes away.
TdxBarItemControl* TdxBarControl::EditBeingResized() const { return FEditResizing ? DesignSelectedControl() : nullptr; }

void TdxBarControl::BeginItemDrag(TPoint P, bool WasSelected) {
  // The first press only chooses the edit: its edges size it from the next one on.
  TdxBarItemControl* c = WasSelected ? ResizeHandleControlAt(P) : nullptr;
  if (!c) return TCustomdxBarControl::BeginItemDrag(P, WasSelected);
  // FDragPending is not set on this path, so the moves that follow size the edit and
  // IsBeyondDragThreshold does not turn them into a link drag.
  FEditResizing = true;
  c->BeginResize(P);
  SetCapture(Handle());
}

// A toolbar whose bar allows customizing counts as designing even when its manager does not.
// UpdateDropTarget asks this, so such a toolbar can take drops.
bool TdxBarControl::IsDesigning() const {
  return TCustomdxBarControl::IsDesigning() || (FBar && FBar->AllowCustomizing());
}

void TdxBarControl::DropTargetAt(TPoint P, TdxBarItemLink*& Link, bool& Vertical, bool& BeforeLink,
                                 bool& AtSeparator) {
  // A control under the point has precedence; what follows only handles the free space of the
  // client area. BeforeLink is false when the base finds nothing, and the branch for a drop past
  // the row relies on that.
  TCustomdxBarControl::DropTargetAt(P, Link, Vertical, BeforeLink, AtSeparator);
  TRect client = ClientRect();
  if (Link || !PtInRect(&client, P) || !FItemLinks) return;
  // Before or past the controls of a row: the row whose last control spans the point across
  // takes the drop, at its first link (or before a last control pushed to the middle or end of
  // the row) or after its last one.
  bool vertical = IsVertical();
  TdxBarManager* m = BarManager();
  TdxBarItemLink* first = nullptr;
  for (Integer i = 0; i < FItemLinks->GetShownLinkCount(); ++i) {
    TdxBarItemLink* l = FItemLinks->GetShownLink(i);
    TdxBarItemControl* c = l->Control();
    if (!c || !FViewInfo->HoldsItemControl(c)) continue;
    // Holds the first link of the row being walked. It is reset at each row end that does not take
    // the point, so the next held control starts the following row.
    if (!first) first = l;
    if (!c->RowEnd) continue;
    TRect r = ItemControlRect(c);
    bool spans = vertical ? P.x >= r.left && P.x < r.right : P.y >= r.top && P.y < r.bottom;
    if (!spans || c->BarManager() != m) {
      first = nullptr;
      continue;
    }
    if (vertical ? P.y < r.top : P.x < r.left) {
      BeforeLink = true;
      TdxBarItemAlign align = c->EffectiveAlign();
      Link = align == iaCenter || align == iaRight ? l : first;
    } else {
      Link = l;
    }
    return;
  }
}

// ---------------------------------------------------------------------------------------------
// The manager's part

void TdxBarManager::SetDesignSelectedLink(TdxBarItemLink* Value) {
  if (FDesignSelectedLink == Value) return;
  TdxBarItemLink* old = FDesignSelectedLink;
  // Stored before the repaints, so that both the link losing the selection and the one gaining it
  // are drawn from the new state.
  FDesignSelectedLink = Value;
  for (TdxBarItemLink* l : {old, Value})
    if (TCustomdxBarControl* w = l ? l->BarControl() : nullptr; w && l->Control()) w->RepaintItemControl(l->Control());
}

void TdxBarManager::DragItem(TdxBarItem* AItem, TdxBarItemLink* ALink, const TPoint* PressedAt) {
  if (!AItem) return;
  TdxBarDragInfo* d = FDragInfo.get();
  // Set up before Start, so the capture, cursor and mark are put back even when Start or Run
  // throws. Run holds the call until the drag has ended.
  TdxBarFinally finish([d] { d->Finish(); });
  d->Start(AItem, ALink, PressedAt);
  d->Run();
}

// ---------------------------------------------------------------------------------------------
// The drag

namespace {
TCursor CursorOfState(Integer State, TCursor Start) {
  switch (State) {
    case TdxBarDragInfo::dsNoDrop: return crdxBarDragNoDrop;
    case TdxBarDragInfo::dsCopy: return crdxBarDragCopy;
    case TdxBarDragInfo::dsRegroup:
    case TdxBarDragInfo::dsCategory:
    case TdxBarDragInfo::dsMove: return crdxBarDrag;
    default: return Start;
  }
}

// Design mode: an item (not a link) dragged over the customizing dialog's category list chooses the
// category under the pointer (state 3; no entry there: no drop). Elsewhere the list shows the item's
// own category again. True while the pointer is over the list.
bool FollowCategoryList(TdxBarDragInfo* D, TdxBarManager* M, TPoint P) {
  TdxBarCustomizingForm* f = CurrentCustomizingForm();
  TListBox* l = f && M->IsDesigning() && !D->Link() && D->Item() ? f->CategoryListForDrag() : nullptr;
  if (!l || !l->HandleAllocated()) return false;
  RECT r{};
  GetWindowRect(l->Handle(), &r);
  bool over = PtInRect(&r, P);
  Integer i = over ? l->ItemAtPos(l->ScreenToClient(P), true) : -1;
  // The list's selection itself carries the choice: Drop reads the index back and stores it as the
  // item's category, so list positions and category numbers have to agree.
  l->SetItemIndex(i >= 0 ? i : D->Item()->Category());
  if (over) D->SetState(i >= 0 ? TdxBarDragInfo::dsCategory : TdxBarDragInfo::dsNoDrop);
  return over;
}

// Ref becomes null when the object is destroyed, so a bar fetched earlier must be fetched and
// checked again after any step that could free it.
TCustomdxBarControl* ObjectOf(TcxObjectLink* L) { return L ? static_cast<TCustomdxBarControl*>(L->Ref) : nullptr; }

// The shown link next to ALink in its list (Step -1 before, 1 after); null at either end.
TdxBarItemLink* ShownNeighbour(TdxBarItemLink* ALink, Integer Step) {
  TdxBarItemLinks* links = ALink ? ALink->GetItemLinks() : nullptr;
  if (!links) return nullptr;
  Integer i = links->GetShownIndex(ALink);
  return i < 0 ? nullptr : links->GetShownLink(i + Step);
}
}  // namespace

TdxBarDragInfo::~TdxBarDragInfo() {
  ReleaseObjectLink(FTargetBar);
  ReleaseObjectLink(FMarkBar);
}

TCustomdxBarControl* TdxBarDragInfo::TargetBar() const { return ObjectOf(FTargetBar); }

// The link pointers are plain ones with no object link behind them. A link that dies during the
// drag has to be reported here, or Drop and MoveTo would use freed memory.
void TdxBarDragInfo::LinkDestroying(TdxBarItemLink* ALink) {
  if (FLink == ALink) FLink = nullptr;
  if (FTargetLink == ALink) FTargetLink = nullptr;
}

void TdxBarDragInfo::SetTargetBar(TCustomdxBarControl* Value) {
  if (FTargetBar && TargetBar() == Value) return;
  if (!FTargetBar && !Value) return;
  ReleaseObjectLink(FTargetBar);
  FTargetBar = Value ? CreateObjectLink(Value) : nullptr;
}

void TdxBarDragInfo::Start(TdxBarItem* AItem, TdxBarItemLink* ALink, const TPoint* PressedAt) {
  FItem = AItem;
  FLink = ALink;
  FState = dsNone;
  FTargetLink = nullptr;
  SetTargetBar(nullptr);
  if (ALink) {
    TPoint p{};
    GetCursorPos(&p);
    // The start is kept relative to the link's own rectangle. Drop converts the release point the
    // same way, and the difference of the two is the distance dragged.
    FStartPoint = ALink->ScreenToLinkPoint(PressedAt ? *PressedAt : p);
  }
  FStartCursor = Screen ? Screen->Cursor() : crDefault;
  FCaptureWnd = FBarManager->GetCustomizingOwnerWindow();
  // Run works only while this window holds the capture. With no owner window nothing is captured,
  // and its loop ends on the first pass without a drop.
  if (FCaptureWnd) SetCapture(FCaptureWnd);
}

void TdxBarDragInfo::Run() {
  // The manager's keys wait while the pointer carries the link.
  TdxBarDesignController* designer = GetBarDesignController();
  if (designer) designer->SetDragging(true);
  TdxBarFinally lower([designer] {
    if (designer) designer->SetDragging(false);
  });
  // The move that started the drag counts: moves pending now merge into it.
  if (FCaptureWnd && GetCapture() == FCaptureWnd) {
    TPoint p{};
    GetCursorPos(&p);
    if (!FollowCategoryList(this, FBarManager, p)) MoveTo(p, WindowFromPoint(p));
  }
  for (;;) {
    // Losing the capture to another window cancels the drag: the loop ends without reaching Drop,
    // just as it does on Escape.
    if (!FCaptureWnd || GetCapture() != FCaptureWnd) break;
    MSG msg;
    if (!GetModalMessage(&msg)) break;
    if (msg.message == WM_KEYDOWN) {
      // Pressing or releasing Ctrl changes the state at once, without waiting for the next mouse
      // move. Keys are consumed here and are not dispatched to the focused window.
      if (msg.wParam == VK_CONTROL && HasDropTarget()) SetState(dsCopy);
      if (msg.wParam == VK_ESCAPE) break;
      continue;
    }
    if (msg.message == WM_KEYUP) {
      if (msg.wParam == VK_CONTROL && HasDropTarget()) SetState(dsMove);
      continue;
    }
    if (msg.message == WM_MOUSEMOVE) {
      TPoint p{};
      GetCursorPos(&p);
      if (!FollowCategoryList(this, FBarManager, p)) MoveTo(p, WindowFromPoint(p));
      continue;
    }
    if (msg.message == WM_LBUTTONUP) {
      Drop();
      break;
    }
    // Other messages are passed on, so painting and timers continue while this loop holds the
    // thread.
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

void TdxBarDragInfo::MoveTo(TPoint ScreenPoint, HWND Wnd) {
  // The target and the state may both change below. Under the lock Refresh only notes the change,
  // and the mark and cursor are updated once, when the last lock goes.
  BeginLock();
  TdxBarFinally unlock([this] { EndLock(); });
  // Over the sub-menu editor its sub-menu opens to take the drop.
  if (TdxBarSubMenuEditor* e = CurrentSubMenuEditor(); e && e->HandleAllocated() && Wnd &&
                                                        GetAncestor(Wnd, GA_ROOT) == e->Handle())
    SendMessage(e->Handle(), 0xB000, 0, 0);
  UpdateDropTarget(ScreenPoint, Wnd);
  bool allow = true;
  if (TCustomdxBarControl* t = TargetBar()) {
    TPoint c = t->ScreenToClient(ScreenPoint);
    t->HoverAt(c.x, c.y, allow);
  }
  // An item dragged without a link has nothing to remove at its source, so it is always treated as
  // a copy.
  bool copying = GetKeyState(VK_CONTROL) < 0 || !FLink;
  if (!allow || !HasDropTarget())
    SetState(dsNoDrop);
  else if (copying)
    SetState(dsCopy);
  else if (FLink && FTargetLink && FTargetLink->Control() && (FTargetLink == FLink || MoveKeepsPlace()))
    SetState(dsRegroup);
  else
    SetState(dsMove);
}

void TdxBarDragInfo::UpdateDropTarget(TPoint ScreenPoint, HWND Wnd) {
  TCustomdxBarControl* bar = dynamic_cast<TCustomdxBarControl*>(FindControl(Wnd));
  // A bar window of another manager is no target; the search below may still find one of this
  // manager's toolbars at the same point.
  if (bar && bar->BarManager() != FBarManager) bar = nullptr;
  if (!bar) {
    // Over no bar window: the first of the manager's bar windows under the pointer.
    TdxBars* bars = FBarManager->Bars();
    for (Integer i = 0; bars && i < bars->Count() && !bar; ++i) {
      TdxBarControl* w = bars->GetBar(i)->GetBarControl();
      if (!w || !w->HandleAllocated() || !IsWindowVisible(w->Handle())) continue;
      RECT r{};
      GetWindowRect(w->Handle(), &r);
      if (PtInRect(&r, ScreenPoint)) bar = w;
    }
  }
  if (bar && !bar->IsDesigning()) bar = nullptr;
  TdxBarItemLink* link = nullptr;
  bool vertical = false, before = false, atSep = false;
  if (bar) bar->DropTargetAt(bar->ScreenToClient(ScreenPoint), link, vertical, before, atSep);
  bool changed = bar != TargetBar() || link != FTargetLink || vertical != FVertical || before != FBeforeLink ||
                 atSep != FAtSeparator;
  bool newLink = link != FTargetLink;
  // The old mark goes before the new link is selected: that step repaints the bar, and inverting
  // over freshly painted pixels would leave a mark where it should erase one.
  if (newLink) HideMark();
  SetTargetBar(bar);
  FTargetLink = link;
  FVertical = vertical;
  FBeforeLink = before;
  FAtSeparator = atSep;
  if (newLink && bar && link && link->Control()) FollowTargetLink(bar, link->Control());
  if (changed) {
    // Outstanding painting is finished before the mark is inverted onto the bar. A later paint
    // would wipe the mark, and the erasing pass would then draw it instead.
    if (bar && bar->HandleAllocated()) UpdateWindow(bar->Handle());
    // Needed besides SetState, which does nothing for an unchanged state: moving from the first to
    // the second half of a link can stay dsMove while the mark has to change sides.
    Refresh();
  }
}

void TdxBarDragInfo::FollowTargetLink(TCustomdxBarControl* ABar, TdxBarItemControl* AControl) {
  // A sub-item under the pointer opens its menu to take the drop, and leaving one closes it again;
  // any other link is only chosen.
  auto isSubItem = [](TdxBarItemControl* C) { return dynamic_cast<TdxBarSubItemControl*>(C) != nullptr; };
  if (isSubItem(AControl) || isSubItem(ABar->SelectedControl())) {
    // Hot tracking opens or closes menus and may free the bar, so the bar is not used again unless
    // it is still alive.
    TObjectLinkGuard alive(ABar);
    ABar->HotTrackItemControl(AControl);
    if (!alive.Alive()) return;
  } else {
    ABar->ChangeSelectedControl(AControl);
  }
  if (ABar->HandleAllocated()) UpdateWindow(ABar->Handle());
}

// A target is either a link with a control or a bar that shows no links at all. A bar with links
// but none found at the point is not one.
bool TdxBarDragInfo::HasDropTarget() const {
  if (FTargetLink && FTargetLink->Control()) return true;
  TCustomdxBarControl* t = TargetBar();
  return t && t->ItemLinks() && t->ItemLinks()->GetShownLinkCount() == 0;
}

// Tells whether a move would change nothing, in which case no mark is shown. With A, B, C in one
// group and B dragged, both after A and before C leave the order as it is.
bool TdxBarDragInfo::MoveKeepsPlace() const {
  if (!HasDropTarget() || !FLink) return true;
  // Over itself a link stays put, except on the first half of its own separator: a drop there
  // would take it into the group before.
  if (FTargetLink == FLink) return !(FAtSeparator && FBeforeLink);
  if (!FTargetLink || FTargetLink->GetItemLinks() != FLink->GetItemLinks()) return false;
  if (!FBeforeLink && FTargetLink == ShownNeighbour(FLink, -1) && !FLink->BeginGroup() && !FTargetLink->BeginGroup())
    return true;
  // If the next link starts a group, its first half would bring the dragged link into that group,
  // which is a change. The first half of the separator leaves it at the end of its present group,
  // which is not.
  if (FBeforeLink && FTargetLink == ShownNeighbour(FLink, 1) && (!FTargetLink->BeginGroup() || FAtSeparator))
    return true;
  return false;
}

void TdxBarDragInfo::SetState(Integer Value) {
  if (FState == Value) return;
  FState = Value;
  // Forgetting the target also makes HasDropTarget false on a bar with links, so a Ctrl key
  // pressed now cannot bring the drop back.
  if (Value == dsNoDrop) FTargetLink = nullptr;
  Refresh();
}

void TdxBarDragInfo::EndLock() {
  // Only the outermost unlock refreshes. The check for a positive count keeps an unlock harmless
  // after Finish has set it to zero.
  if (FLockCount > 0 && --FLockCount == 0 && FChangedWhileLocked) {
    FChangedWhileLocked = false;
    Refresh();
  }
}

void TdxBarDragInfo::Refresh() {
  if (FLockCount > 0) {
    FChangedWhileLocked = true;
    return;
  }
  HideMark();
  if (Screen) Screen->SetCursor(CursorOfState(FState, FStartCursor));
  if (FState == dsCopy || (FState == dsMove && !MoveKeepsPlace())) ShowMark();
}

void TdxBarDragInfo::MarkSegments(const TRect& R, bool FirstPart, bool Vertical, TPoint (&S)[6][2]) {
  if (!Vertical) {
    // An upright beam 6 pixels wide inside the chosen edge. For R from 10,0 to 50,20 and the
    // trailing part, x is 44: caps at rows 0, 1, 18 and 19, stems at columns 46 and 47. LineTo
    // leaves out its end point, so no pixel is inverted twice, which would make it vanish.
    Integer x = FirstPart ? R.left : R.right - 6, t = R.top, b = R.bottom;
    TPoint s[6][2] = {{{x, t}, {x + 6, t}},         {{x + 1, t + 1}, {x + 5, t + 1}},
                      {{x + 2, t + 2}, {x + 2, b - 2}}, {{x + 3, t + 2}, {x + 3, b - 2}},
                      {{x + 1, b - 2}, {x + 5, b - 2}}, {{x, b - 1}, {x + 6, b - 1}}};
    std::copy(&s[0][0], &s[0][0] + 12, &S[0][0]);
  } else {
    Integer y = FirstPart ? R.top : R.bottom - 6, l = R.left, r = R.right;
    TPoint s[6][2] = {{{l, y}, {l, y + 6}},         {{l + 1, y + 1}, {l + 1, y + 5}},
                      {{l + 2, y + 2}, {r - 2, y + 2}}, {{l + 2, y + 3}, {r - 2, y + 3}},
                      {{r - 2, y + 1}, {r - 2, y + 5}}, {{r - 1, y}, {r - 1, y + 6}}};
    std::copy(&s[0][0], &s[0][0] + 12, &S[0][0]);
  }
}

void TdxBarDragInfo::ShowMark() {
  TCustomdxBarControl* bar = TargetBar();
  // Drawing a second time would erase the mark, so a mark already on screen is left alone.
  if (FMarkDrawn || !bar || !bar->HandleAllocated()) return;
  TRect r{};
  bool first = FBeforeLink;
  TdxBarItemLink* link = FTargetLink;
  if (!link || !link->Control()) {
    // An empty bar: the leading edge of its client area.
    r = bar->ClientRect();
    first = true;
  } else if (FAtSeparator) {
    // Across the separator: the trailing edge of the link before it, or the target's leading edge.
    TdxBarItemLink* prev = ShownNeighbour(link, -1);
    if (first && prev && prev->Control()) {
      r = bar->GetItemRect(prev->Control());
      first = false;
    } else {
      r = bar->GetItemRect(link->Control());
      first = true;
    }
  } else {
    r = bar->GetItemRect(link->Control());
    // After a link that does not end its row: the leading edge of the next one.
    TdxBarItemLink* next = first ? nullptr : ShownNeighbour(link, 1);
    if (next && next->Control() && !next->BeginGroup()) {
      TRect n = bar->GetItemRect(next->Control());
      // Equal leading edges across the bar stand for the same row. The place after one link and
      // the place before the next then share one mark; across a row break the mark stays at the
      // trailing edge.
      bool sameRow = FVertical ? n.left == r.left : n.top == r.top;
      if (sameRow) {
        r = n;
        first = true;
      }
    }
  }
  // The bar, rectangle and side are kept apart from the target, because HideMark must repeat
  // exactly these strokes after the target has moved on.
  ReleaseObjectLink(FMarkBar);
  FMarkBar = CreateObjectLink(bar);
  FMarkRect = r;
  FMarkFirstPart = first;
  FMarkVertical = FVertical;
  DrawMark();
  FMarkDrawn = true;
}

void TdxBarDragInfo::HideMark() {
  if (!FMarkDrawn) return;
  FMarkDrawn = false;
  DrawMark();
  ForgetMarkBar();
}

void TdxBarDragInfo::ForgetMarkBar() {
  ReleaseObjectLink(FMarkBar);
  FMarkBar = nullptr;
}

// Drawn with R2_NOT, so drawing it again erases it.
void TdxBarDragInfo::DrawMark() {
  TCustomdxBarControl* bar = ObjectOf(FMarkBar);
  if (!bar || !bar->HandleAllocated()) return;
  HDC dc = GetDC(bar->Handle());
  if (!dc) return;
  Integer old = SetROP2(dc, R2_NOT);
  TPoint s[6][2];
  MarkSegments(FMarkRect, FMarkFirstPart, FMarkVertical, s);
  for (auto& seg : s) {
    MoveToEx(dc, seg[0].x, seg[0].y, nullptr);
    LineTo(dc, seg[1].x, seg[1].y);
  }
  SetROP2(dc, old);
  ReleaseDC(bar->Handle(), dc);
}

void TdxBarDragInfo::Drop() {
  switch (FState) {
    case dsNoDrop:
      // Releasing a link where nothing takes it removes it from its bar; an item dragged without a
      // link is unaffected. FLink is cleared before the delete so that it never points to a freed
      // link.
      if (FLink) {
        TdxBarItemLink* l = FLink;
        FLink = nullptr;
        delete l;
        FBarManager->MarkModified();
      }
      break;
    case dsRegroup: {
      if (!FLink) break;
      TPoint p{};
      GetCursorPos(&p);
      TPoint lp = FLink->ScreenToLinkPoint(p);
      TCustomdxBarControl* w = FLink->BarControl();
      bool vertical = w && w->ArrangesVertically();
      Integer d = vertical ? lp.y - FStartPoint.y : lp.x - FStartPoint.x;
      // Up to 3 pixels count as no movement. Pressed at 5 and released at 12, d is 7 and the link
      // starts a group; released at -2, d is -7 and it joins the links before it.
      if (std::abs(d) <= 3) break;
      if (FLink->BeginGroup() != (d > 0)) {
        FBarManager->SetDesignSelectedLink(FLink);
        FLink->SetBeginGroup(d > 0);
        FBarManager->MarkModified();
      }
      break;
    }
    case dsCategory:
      if (TdxBarCustomizingForm* f = CurrentCustomizingForm(); f && FItem) {
        Integer i = f->CategoryListForDrag()->ItemIndex();
        if (i >= 0 && i != FItem->Category()) {
          FItem->SetCategory(i);
          FBarManager->MarkModified();
        }
      }
      break;
    case dsCopy:
    case dsMove: CopyOrMove(); break;
    default: break;
  }
}

void TdxBarDragInfo::CopyOrMove() {
  bool moving = FState == dsMove;
  TCustomdxBarControl* bar = TargetBar();
  TdxBarItemLinks* target = bar ? bar->ItemLinks() : nullptr;
  if (!target || (!FItem && !FLink)) return;
  // The mode was read above because the state is reset here: a Refresh during the updates then
  // finds nothing to mark.
  FState = dsNone;
  HideMark();
  TdxBarItemLink* targetLink = FTargetLink;
  FBarManager->LockDesignerNotification(true);
  FBarManager->BeginUpdate();
  target->BeginUpdate();
  TdxBarItemLink* added = nullptr;
  {
    // Undoes the three locks in reverse order, also when adding or moving the link throws.
    TdxBarFinally end([&] {
      target->EndUpdate();
      FBarManager->EndUpdate();
      FBarManager->LockDesignerNotification(false);
    });
    added = target->AddLink();
    added->MoveToRecentFront(true);
    if (FLink) {
      added->Assign(FLink);
      // The copy does not inherit the group start of its source; whether it begins a group depends
      // on the place it lands in, decided below.
      added->SetBeginGroup(false);
    } else {
      added->SetItem(FItem);
    }
    if (targetLink) {
      // With the target at index 3, a drop before it or on its separator goes to 3, and a drop
      // after it goes to 4.
      Integer index = targetLink->Index() + (FBeforeLink || FAtSeparator ? 0 : 1);
      target->MoveLink(added->Index(), index);
      // The new link takes over the group start when it lands between the separator and the
      // target. On the first half of the separator the target keeps it, and the new link ends the
      // group before.
      if ((FAtSeparator && !FBeforeLink) || (FBeforeLink && !FAtSeparator && targetLink->BeginGroupField())) {
        added->SetBeginGroup(true);
        targetLink->SetBeginGroup(false);
      }
    }
    // The source is deleted only after the new link has been assigned from it, and still inside
    // the update locks.
    if (moving && FLink) {
      TdxBarItemLink* l = FLink;
      FLink = nullptr;
      delete l;
      FBarManager->MarkModified();
    }
  }
  added->CreateItemControl();
  TdxBarItemControl* control = added->Control();
  // Fetched again, since ending the updates may have destroyed the bar.
  bar = TargetBar();
  if (bar && control) {
    bar->ChangeSelectedControl(control);
    // A drop on another toolbar than the active bar moves the activity there, to the new control.
    TCustomdxBarControl* active = GetActiveBarControl();
    if (active && active != bar && dynamic_cast<TdxBarControl*>(bar)) {
      // Closing the active bar can free the target bar or its new control, so both are checked
      // before the activation.
      TObjectLinkGuard target(bar);
      active->CloseBar();
      if (target.Alive() && added->Control()) bar->ActivateWithControl(added->Control());
    }
  }
  FBarManager->SetDesignSelectedLink(added);
  if (TdxBarDesignController* d = GetBarDesignController()) d->SelectSelectableItem(added, 0);
}

void TdxBarDragInfo::Finish() {
  // The capture is released only if it is still this drag's own; another window that took it
  // meanwhile keeps it.
  if (FCaptureWnd && GetCapture() == FCaptureWnd) ReleaseCapture();
  FCaptureWnd = nullptr;
  FLockCount = 0;
  FChangedWhileLocked = false;
  FState = dsNone;
  HideMark();
  if (Screen) Screen->SetCursor(FStartCursor);
  // A link that was moved or removed has already cleared FLink, so this repaints only a source
  // that remains in its bar.
  if (FLink && FLink->Control()) FLink->Control()->RepaintControl();
  FItem = nullptr;
  FLink = nullptr;
  FTargetLink = nullptr;
  SetTargetBar(nullptr);
  ForgetMarkBar();
}
