// Item controls, the bar window base and the menu windows.
#include "dxBarAccessibility.h"
#include "dxBarControls.h"
#include "dxBarDesignController.h"
#include "dxBarPainters.h"
#include "dxBarQuickControl.h"
#include "dxBarRoutines.h"
#include "dxBarStrs.h"
#include "dxBarCanvas.h"
#include "cxDWMApi.h"
#include "dxBarCustForm.h"
#include "dxBarFinally.h"
#include "StdCtl.h"
#include "dxBarSubItems.h"

#include <algorithm>
#include <cstdlib>

namespace {
std::vector<TCustomdxBarControl*>& BarControls() {
  static std::vector<TCustomdxBarControl*> list;
  return list;
}
TCustomdxBarControl* GActiveBarControl = nullptr;
// The bar window the left button went down on, until its release.
TCustomdxBarControl* GLeftPressBar = nullptr;
// The menus of the open chain show all their links.
bool GMenusShownExpanded = false;


}  // namespace

bool IsBarControlAlive(const TObject* ABarControl) {
  auto& l = BarControls();
  return ABarControl && std::find(l.begin(), l.end(), ABarControl) != l.end();
}

TCustomdxBarControl* GetActiveBarControl() { return GActiveBarControl; }

Integer BarWheelTarget() {
  TCustomdxBarControl* active = GetActiveBarControl();
  if (!active) return 3;
  if (TdxBarItemControl* c = active->SelectedControl(); c && c->IsWindowedControl() && c->IsEditingNow()) return 2;
  return dynamic_cast<TdxBarSubMenuControl*>(active) ? 1 : 0;
}

TdxBarItemControl* LinkControl(const TdxBarItemLink* ALink) { return ALink ? ALink->Control() : nullptr; }
TdxBarItemLink* LinkOfControl(const TdxBarItemControl* AControl) { return AControl ? AControl->ItemLink() : nullptr; }
TdxBarItem* ItemOfControl(const TdxBarItemControl* AControl) { return AControl ? AControl->Item() : nullptr; }
TdxBarItem* GetLinkItem(const TdxBarItemLink* ALink) { return ALink ? ALink->Item() : nullptr; }

void RepaintControlIfAny(TdxBarItemControl* AControl) {
  if (AControl) AControl->RepaintControl();
}

TRect ItemControlScreenRect(TdxBarItemControl* AControl) {
  TCustomdxBarControl* bar = AControl ? AControl->Parent() : nullptr;
  if (!bar || !bar->HandleAllocated()) return TRect{};
  return bar->GetItemScreenRect(AControl);
}

bool IsAnyPopupMenuShowing() {
  TdxBarManagerList* managers = BarManagerList();
  for (Integer i = 0; managers && i < managers->Count(); ++i) {
    TdxBarManager* m = managers->GetBarManager(i);
    if (!m || m->IsDestroying()) continue;
    for (Integer j = 0; j < m->GetPopupMenuCount(); ++j)
      if (auto* menu = dynamic_cast<TdxBarCustomPopupMenu*>(m->GetPopupMenu(j)); menu && menu->IsShown()) return true;
  }
  return false;
}

void DeleteAndClearGDIObject(HGDIOBJ& Object) {
  if (Object) DeleteObject(Object);
  Object = nullptr;
}

void RestoreAndDeleteGDIObject(HDC DC, HGDIOBJ Saved) { DeleteObject(SelectObject(DC, Saved)); }

void FillPolygonSolid(HDC DC, const std::vector<POINT>& Points, TColor Color) {
  if (Points.empty()) return;
  COLORREF c = ColorToRGB(Color);
  HGDIOBJ pen = SelectObject(DC, CreatePen(PS_SOLID, 1, c));
  HGDIOBJ brush = SelectObject(DC, CreateSolidBrush(c));
  Polygon(DC, Points.data(), static_cast<int>(Points.size()));
  RestoreAndDeleteGDIObject(DC, brush);
  RestoreAndDeleteGDIObject(DC, pen);
}

void ClipCanvasToFrameBand(HDC DC, const TRect& Frame, const TRect& Content) {
  HRGN band = CreateRectRgn(Frame.left, Frame.top, Frame.right, Frame.bottom);
  HRGN inner = CreateRectRgn(Content.left, Content.top, Content.right, Content.bottom);
  CombineRgn(band, band, inner, RGN_DIFF);
  ExtSelectClipRgn(DC, band, RGN_AND);
  DeleteObject(inner);
  DeleteObject(band);
}

void CloseActiveBarMenus() {
  // Closing one menu may close others: restart from the list each time.
  for (bool again = true; again;) {
    again = false;
    for (TCustomdxBarControl* b : BarControls())
      if (b->BarControlKind() == 2 && b->Visible()) {
        b->CloseBar();
        again = true;
        break;
      }
  }
}

// ---------------------------------------------------------------------------------------------
// Links

TCustomdxBarControl* TdxBarItemLink::BarControl() const {
  TdxBarItemLinks* l = GetItemLinks();
  return l ? l->BarControl() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Item control base

// The bar window's side of the item controls.

String TdxBarItemControl::CaptionText() const { return ItemLink() ? ItemLink()->GetEffectiveCaption() : String(); }

void TdxBarItemControl::RepaintControl() {
  if (FParent) FParent->RepaintItemControl(this);
}

Integer TdxBarItemControl::BarControlKind() const { return FParent ? FParent->BarControlKind() : -1; }

bool TdxBarItemControl::IsBarActive() const { return FParent && FParent->Active(); }

void TdxBarItemControl::RebuildOwnerBar() {
  if (FParent) FParent->LinksChanged();
}

bool TdxBarItemControl::IsItemEnabled() const { return Item() && Item()->Enabled(); }

bool TdxBarItemControl::AcceptsDesignDoubleClick() const {
  TdxBarManager* m = BarManager();
  return (m && m->IsDesigning()) || OpensSubMenu();
}

// A disabled control the mouse made the selection is not reported selected.
bool TdxBarItemControl::IsSelected() const {
  // While a fade picture is made, every part of the look (the glyph too) follows the asked state.
  if (FForcedState >= 0) return FForcedState == 1;
  return FParent && FParent->SelectedControl() == this && !(FHotByMouse && !IsItemEnabled());
}

TRect TdxBarItemControl::LinkItemRect() const { return ItemLink() ? ItemLink()->ItemRect() : TRect{}; }

void TdxBarItemControl::UpdateHotPart(TPoint P) {
  if (!IsItemEnabled()) {
    FHotPartIndex = -1;
    return;
  }
  Integer part = HotPartAt(P);
  if (part == FHotPartIndex) return;
  FHotPartIndex = part;
  RepaintControl();
}

void TdxBarItemControl::SetPressed(bool Value) {
  if (FPressed == Value) return;
  FPressed = Value;
  PressedStateChanged();
}

void TdxBarItemControl::ControlClick(bool) {
  // A command chosen from a menu sounds as menu commands do.
  if (dynamic_cast<TdxBarButtonControl*>(this) && FParent && FParent->BarControlKind() == 2) PlayBarSound(1);
  TdxBarItemLink* link = ItemLink();
  // A link shown in a copy of a bar counts, and is reported, as the link it copies.
  TdxBarItemLink* source = link ? link->GetSourceLink() : nullptr;
  TdxBarItem* item = Item();
  bool fires = ClickFiresItem();
  bool closes = ClickClosesBar();
  TCustomdxBarControl* bar = FParent;
  if (closes) try {
      if (source) source->UpdateRecentUsage(true);
      if (link && link != source) link->UpdateRecentUsage(true);
    } catch (...) {
    }
  TObjectLinkGuard self(this);
  bool pressed = UnclickAfterClick() && (!closes || !bar->IsPopupLike());
  if (pressed) SetPressed(true);
  if (closes && self.Alive() && IsBarControlAlive(bar))
    bar->CloseBar();
  else if (!closes)
    source = link;
  if (fires && item) {
    TObjectLinkGuard itemAlive(item);
    item->SetClickItemLink(source);
    item->DirectClick();
    if (itemAlive.Alive()) item->SetClickItemLink(nullptr);
  }
  if (pressed && self.Alive()) SetPressed(false);
}

bool TdxBarItemControl::IsNotPopupBar() const { return !FParent || !FParent->IsPopupLike(); }

bool TdxBarItemControl::IsPressedByMouse() const {
  if (!IsItemEnabled() || !FParent || !FParent->HandleAllocated()) return false;
  TPoint p;
  GetCursorPos(&p);
  p = FParent->ScreenToClient(p);
  TRect r = FParent->GetItemRect(const_cast<TdxBarItemControl*>(this));
  return PtInRect(&r, p) && GetKeyState(VK_LBUTTON) < 0;
}

void TdxBarItemControl::PerformClick(bool ByMouse, Word Key) {
  if (!IsItemEnabled()) return;
  TObjectLinkGuard self(this);
  TCustomdxBarControl* bar = FParent;
  ControlEnter(ByMouse, Key);
  if (self.Alive() && IsBarControlAlive(bar) && bar->ContainsItemControl(this)) ControlClick(ByMouse);
}

// ---------------------------------------------------------------------------------------------
// Bar view infos

void TCustomdxBarControlViewInfo::ResetContents() {
  FItems.clear();
  FSeparators.clear();
}

Integer TCustomdxBarControlViewInfo::IndexOfItemViewInfo(const TdxBarItemControl* AControl) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->Control() == AControl) return static_cast<Integer>(i);
  return -1;
}

void TCustomdxBarControlViewInfo::AppendItemViewInfo(TdxBarItemControlViewInfo* AViewInfo) { FItems.push_back(AViewInfo); }

void TCustomdxBarControlViewInfo::DropItemViewInfo(TdxBarItemControlViewInfo* AViewInfo) { std::erase(FItems, AViewInfo); }

void TCustomdxBarControlViewInfo::ItemControlDestroying(TdxBarItemControl* AControl) {
  std::erase_if(FItems, [AControl](TdxBarItemControlViewInfo* v) { return v->Control() == AControl; });
  std::erase_if(FSeparators, [AControl](const TdxBarSeparatorRecord& s) { return s.ItemControl == AControl; });
}

void TCustomdxBarControlViewInfo::AppendSeparator(const TRect& R, Byte Kind, TdxBarItemControl* AControl) {
  FSeparators.push_back(TdxBarSeparatorRecord{AControl, R, Kind});
}

Byte TCustomdxBarControlViewInfo::GetSeparatorInfo(Integer Index, TRect& R) const {
  R = FSeparators[Index].Rect;
  return FSeparators[Index].Kind;
}

void TCustomdxBarControlViewInfo::UpdateSeparatorRecord(Integer Index, const TRect& R, Byte Kind) {
  FSeparators[Index].Rect = R;
  FSeparators[Index].Kind = Kind;
}

bool TCustomdxBarControlViewInfo::FindSeparatorOfControl(const TdxBarItemControl* AControl, Integer& Index) const {
  for (size_t i = 0; i < FSeparators.size(); ++i)
    if (FSeparators[i].ItemControl == AControl) {
      Index = static_cast<Integer>(i);
      return true;
    }
  return false;
}

void TdxBarControlViewInfo::Recalculate() {
  BarControl()->CalculateLayout();
  ResetContents();
  TdxBarItemLinks* links = BarControl()->ItemLinks();
  if (!links) return;
  for (Integer i = 0; i < links->GetShownLinkCount(); ++i) {
    TdxBarItemLink* l = links->GetShownLink(i);
    TdxBarItemControl* c = l->Control();
    if (!c) continue;
    TdxBarItemControlViewInfo* v = c->ViewInfo();
    AppendItemViewInfo(v);
    v->SetBounds(l->ItemRect());
    AddSeparatorForLink(l);
    if (StopsAfter(c)) break;
  }
}

bool TdxBarControlViewInfo::UsesSeparators() const { return BarControl()->BarControlKind() != 2; }

void TdxBarControlViewInfo::AddSeparatorForLink(TdxBarItemLink* ALink) {
  if (!UsesSeparators() || !ALink->BeginGroup()) return;
  TRect b = ALink->Control()->ViewInfo()->GetBounds();
  if (!IsRectEmpty(&b)) AddSeparator(ALink, b);
}

void TdxBarControlViewInfo::AddSeparator(TdxBarItemLink* ALink, const TRect& B) {
  TCustomdxBarControl* w = BarControl();
  const Integer G = w->GroupGapBefore(ALink);
  const Integer R = ALink->RowHeight();
  const Integer M = w->DockingStyle() != dsNone ? w->MarkAreaSize() : 0;
  const bool vertical = w->IsVertical();
  const Integer bw = B.right - B.left, bh = B.bottom - B.top;
  auto bounds = [](Integer l, Integer t, Integer wd, Integer ht) { return TRect{l, t, l + wd, t + ht}; };
  TRect r;
  Byte kind;
  if ((vertical && B.top > 0) || (!vertical && B.left == 0 && B.top > 0)) {
    kind = 0;
    r = vertical ? bounds(B.left - (R - bw) / 2, B.top - G, R, G)
                 : bounds(0, B.top - (R - bh) / 2 - G, w->ClientWidth() - M, G);
  } else {
    kind = 1;
    r = vertical ? bounds(B.right + (R - bw) / 2, 0, G, w->ClientHeight() - M) : bounds(B.left - G, B.top - (R - bh) / 2, G, R);
  }
  AppendSeparator(r, kind, ALink->Control());
}

// ---------------------------------------------------------------------------------------------
// Bar window base

VC_IMPLEMENT_CLASS(TCustomdxBarControl) {}

TCustomdxBarControl::TCustomdxBarControl(TComponent* AOwner)
    : TCustomControl(AOwner), FShadow(std::make_unique<TdxBarShadow>(this)) {
  BarControls().push_back(this);
  SetControlStyle(ControlStyle() - (TControlStyle() << csCaptureMouse));
  SetColor(clBtnFace);
  SetVisible(false);
  SetBounds(100, 100, 50, 30);
}

TCustomdxBarControl::~TCustomdxBarControl() {
  // marked as going before anything it shows can ask to free it again
  Destroying();
  UntrackMouseLeave(this);
  if (OnDestroying.Assigned()) OnDestroying(this);
  if (FActive) SetActiveState(false);
  DestroyItemControls();
  if (FItemLinks && FItemLinks->BarControl() == this) FItemLinks->SetBarControl(nullptr);
  std::erase(BarControls(), this);
  if (GActiveBarControl == this) GActiveBarControl = nullptr;
  if (GLeftPressBar == this) GLeftPressBar = nullptr;
  for (TCustomdxBarControl* b : BarControls()) {
    if (b->FPrevActiveBar == this) b->FPrevActiveBar = nullptr;
    if (b->FParentBar == this) b->FParentBar = nullptr;
    if (b->FChildBar == this) b->FChildBar = nullptr;
  }
  InvalidateObjectLinks(this);
  DetachBarAccessibilityHelper(FAccessibilityHelper);
}

void TCustomdxBarControl::BeforeDestruction() {
  if (FChildBar && !FChildBar->ComponentState().Contains(csDestroying)) {
    TCustomdxBarControl* child = FChildBar;
    FChildBar = nullptr;
    delete child;
  }
  if (FParentBar && FParentBar->FChildBar == this) FParentBar->FChildBar = nullptr;
  TCustomControl::BeforeDestruction();
}

TdxBarManager* TCustomdxBarControl::BarManager() const { return dynamic_cast<TdxBarManager*>(Owner()); }

void TCustomdxBarControl::AssignItemLinks(TdxBarItemLinks* Value) {
  if (FItemLinks == Value) return;
  DestroyItemControls();
  if (FItemLinks && FItemLinks->BarControl() == this) FItemLinks->SetBarControl(nullptr);
  FItemLinks = Value;
  FSelectedLink = FTrackedLink = nullptr;
  if (FItemLinks) FItemLinks->SetBarControl(this);
  RebuildBar();
}

Integer TCustomdxBarControl::MarkAreaSize() const {
  if (!ShowsMark()) return 0;
  TdxBarPainter* p = Painter();
  return p ? p->ToolbarMarkSize() : 11;
}

String TCustomdxBarControl::MarkHintText() const { return ResolveResString(dxSBAR_MOREBUTTONS); }

void TCustomdxBarControl::ChangeMarkState(Integer State) {
  TdxBarManager* m = BarManager();
  if (State == FMarkState || (m && m->IsCustomizing())) return;
  FMarkState = State;
  // A toolbar's pressed mark opens its quick customization popup (the toolbar's own override).
  if (m && State == 1)
    m->ActivateHint(true, MarkHintText(), this);
  else if (m && State == 0 && !SelectedControl())
    m->HideHint();
  RepaintMark();
}

TRect TCustomdxBarControl::MarkScreenRect() const {
  TRect r = MarkRect();
  if (!HandleAllocated() || IsRectEmpty(&r)) return TRect{};
  TPoint o = const_cast<TCustomdxBarControl*>(this)->ClientToScreen(TPoint{0, 0});
  OffsetRect(&r, o.x, o.y);
  return r;
}

void TCustomdxBarControl::RepaintMark() {
  if (!HandleAllocated()) return;
  if (TdxBarPainter* p = Painter())
    p->RepaintToolbarMark(Handle(), true, MarkRect(), nullptr);
  else {
    RECT r = MarkRect();
    InvalidateRect(Handle(), &r, FALSE);
  }
}

void TCustomdxBarControl::ItemControlDestroying(TdxBarItemControl* AControl) {
  if (FViewInfo) FViewInfo->ItemControlDestroying(AControl);
  if (FClickedControl == AControl) FClickedControl = nullptr;
}

void TCustomdxBarControl::SelectedControlDestroyed(TdxBarItemLink* ALink) {
  if (!ALink || ALink != FSelectedLink || ALink->Control() || FCreatingControls || FDestroyingControls ||
      !HandleAllocated() || ComponentState().Contains(csDestroying))
    return;
  TdxBarManager* m = BarManager();
  if (!m || m->IsDestroying() || m->IsCustomizingOrDesigning()) return;
  if (!FItemLinks || FItemLinks->GetShownIndex(ALink) < 0) {
    FSelectedLink = nullptr;
    return;
  }
  // The keyboard's bar keeps its choice, as it does against the pointer.
  if (BehaviorOptions() & (1 << 6))
    if (TdxBarNavigationController* nav = GetBarNavigationController(); nav && nav->IsKeyboardNavigationBar(this))
      return;
  RECT r = ALink->ItemRect();
  ChangeSelectedControl(nullptr);
  if (HandleAllocated() && !IsRectEmpty(&r)) InvalidateRect(Handle(), &r, FALSE);
}

void TCustomdxBarControl::LinkRemoved(TdxBarItemLink* ALink) {
  if (FSelectedLink == ALink) FSelectedLink = nullptr;
  if (FTrackedLink == ALink) FTrackedLink = nullptr;
  if (FClickedControl && FClickedControl->ItemLink() == ALink) FClickedControl = nullptr;
}

void TCustomdxBarControl::SetParentBar(TCustomdxBarControl* Value) {
  if (FParentBar != Value) MetricsChanged();
  FParentBar = Value;
  if (Value && Value->FChildBar != this) Value->SetChildBar(this);
}

void TCustomdxBarControl::SetChildBar(TCustomdxBarControl* Value) {
  FChildBar = Value;
  if (Value && Value->FParentBar != this) Value->SetParentBar(this);
}

void TCustomdxBarControl::CreateWnd() {
  InitializeFont();
  TCustomControl::CreateWnd();
  CalculateMetrics();
  CreateItemControls();
  // A window made anew (its form's window was made anew, the bar floated again) is layered afresh.
  UpdateAlphaBlend();
  CalculateViewInfo();
}

void TCustomdxBarControl::DestroyWnd() {
  // The manager tracks the pointer over the window, not over the object: a window made anew
  // starts untracked, with controls of its own.
  if (TdxBarManager* m = BarManager(); m && HandleAllocated())
    m->EndMouseTrackingFor(this);
  else
    UntrackMouseLeave(this);
  FLastMousePos = TPoint{-1, -1};
  DetachHostedControls();
  TCustomControl::DestroyWnd();
  DestroyItemControls();
}

void TCustomdxBarControl::DetachHostedControls() {
  if (!FItemLinks) return;
  for (Integer i = 0; i < FItemLinks->GetShowableLinkCount(); ++i)
    if (TdxBarItemControl* c = FItemLinks->GetShowableLink(i)->Control(); c && c->Parent() == this)
      c->DetachHostedControl();
}

void TCustomdxBarControl::HideHostedControlsOfHiddenLinks() {
  TdxBarManager* m = BarManager();
  if (!FItemLinks || (m && m->IsDesigning())) return;
  for (Integer i = 0; i < FItemLinks->GetShowableLinkCount(); ++i) {
    TdxBarItemLink* l = FItemLinks->GetShowableLink(i);
    if (!l->Item() || !l->Item()->HostsWindowedControl()) continue;
    bool hidden = FItemLinks->GetShownIndex(l) < 0;
    // A list of rows that scrolls leaves the rows above its first and below its last without room.
    if (TRect r = l->ItemRect(); !hidden && ArrangeKind() == 1 && IsRectEmpty(&r)) hidden = true;
    if (hidden) l->Item()->HideHostedControl(l->Control());
  }
}

bool TCustomdxBarControl::IsUpdateLocked() const {
  TdxBarManager* m = BarManager();
  return m && m->IsUpdateLocked();
}

void TCustomdxBarControl::CreateItemControls() {
  if (FCreatingControls || FDestroyingControls || !FItemLinks) return;
  FCreatingControls = true;
  TdxBarFinally done{[this] { FCreatingControls = false; }};
  for (Integer i = 0; i < FItemLinks->GetShowableLinkCount(); ++i) FItemLinks->GetShowableLink(i)->CreateItemControl();
}

void TCustomdxBarControl::ExpandContainerItems() {
  if (!FItemLinks || !FExpandedLinks.empty()) return;
  std::vector<TCustomdxBarContainerItem*> seen;
  for (Integer i = 0; i < FItemLinks->GetShowableLinkCount();) {
    TdxBarItemLink* link = FItemLinks->GetShowableLink(i);
    auto* container = dynamic_cast<TCustomdxBarContainerItem*>(link->Item());
    if (!container) {
      ++i;
      continue;
    }
    bool first = std::find(seen.begin(), seen.end(), container) == seen.end();
    if (first) seen.push_back(container);
    Integer index = FItemLinks->IndexOfLink(link);
    FExpandedLinks.push_back({link, index, link->GetRecentIndex(), false});
    container->AddListedLinks(FItemLinks, index + 1, link, first);
    if (!container->ReplacesOwnLink()) {
      ++i;
      continue;
    }
    // The contents stand where the link stood: the same place is visited again.
    FExpandedLinks.back().Replaced = true;
    link->SetReplacedByContents(true);
    link->FreeItemControl();
    link->MoveToRecentEnd();
    FItemLinks->RefreshLinks();
  }
}

void TCustomdxBarControl::CollapseContainerItems() {
  if (!FItemLinks || FExpandedLinks.empty()) return;
  std::vector<TExpandedLink> expanded;
  expanded.swap(FExpandedLinks);
  auto alive = [this](TdxBarItemLink* ALink) {
    for (Integer i = 0; i < FItemLinks->Count(); ++i)
      if (FItemLinks->GetLink(i) == ALink) return true;
    return false;
  };
  FItemLinks->BeginUpdate();
  {
    TdxBarFinally end{[this] { FItemLinks->EndUpdate(); }};
    for (auto it = expanded.rbegin(); it != expanded.rend(); ++it) {
      // A link deleted meanwhile took its place with it.
      if (!alive(it->Link)) continue;
      if (auto* container = dynamic_cast<TCustomdxBarContainerItem*>(it->Link->Item()))
        container->RemoveListedLinks(FItemLinks, it->Index + 1);
      if (!it->Replaced) continue;
      it->Link->SetReplacedByContents(false);
      // Back in its place of recent use, so its contents keep their paleness next time.
      if (it->RecentIndex >= 0) it->Link->SetRecentIndex(it->RecentIndex);
    }
  }
  FItemLinks->RefreshLinks();
}

void TCustomdxBarControl::DestroyItemControls() {
  if (FCreatingControls || FDestroyingControls || !FItemLinks) return;
  FDestroyingControls = true;
  TdxBarFinally done{[this] { FDestroyingControls = false; }};
  FClickedControl = nullptr;
  // Only links whose construction ended (those in the recent order) are read.
  for (Integer i = 0; i < FItemLinks->RecentCount(); ++i) FItemLinks->RecentLink(i)->FreeItemControl();
}

void TCustomdxBarControl::Rebuild(bool Full) {
  if (ComponentState().Contains(csDestroying) || !HandleAllocated() || FCreatingControls || FDestroyingControls ||
      FRebuilding)
    return;
  // A locked window is remembered for the lock's end by its IsUpdateLocked.
  if (IsUpdateLocked()) return;
  FRebuilding = true;
  TdxBarFinally done{[this] { FRebuilding = false; }};
  // While customizing the manager holds the chosen control itself: it lets go of it here and
  // takes the control made anew for the same link below.
  TdxBarItemLink* chosen = nullptr;
  if (TdxBarManager* m = BarManager(); m && m->IsCustomizing()) {
    if (TdxBarItemControl* s = m->SelectedItem(); s && s->Parent() == this) {
      chosen = s->ItemLink();
      m->StoreSelectedItem(nullptr);
    }
    FSelectedLink = nullptr;
  }
  if (Full) {
    DestroyItemControls();
    CreateItemControls();
  }
  if (FSelectedLink && FItemLinks->GetShownIndex(FSelectedLink) < 0) FSelectedLink = nullptr;
  if (FTrackedLink && FItemLinks->GetShownIndex(FTrackedLink) < 0) FTrackedLink = nullptr;
  CalculateViewInfo();
  Invalidate();
  if (chosen && FItemLinks->GetShownIndex(chosen) >= 0) SelectItemControl(chosen->Control());
  // Hot tracking is found again on the new controls: at once when the pointer rests on the bar.
  const bool tracked = IsMouseTracked();
  FLastMousePos = TPoint{-1, -1};
  if (Full && tracked) RefreshHotTracking();
}

// The controls were made anew, or the keyboard let go of the bar: the bar window under the resting
// pointer gets a move of its own, so the control under the pointer turns hot without waiting for
// the pointer to move.
void TCustomdxBarControl::RefreshHotTracking() {
  POINT p{};
  if (!GetCursorPos(&p)) return;
  HWND wnd = ::WindowFromPoint(p);
  auto* bar = dynamic_cast<TCustomdxBarControl*>(FindControl(wnd));
  if (!bar || bar->ComponentState().Contains(csDestroying)) return;
  if (bar == this)
    MoveToRestingPointer(true);
  else
    // Another bar, whose moves were held back while this one had the keyboard, hears of it once
    // the keyboard's steps are done: one the keyboard took meanwhile keeps the keyboard's choice.
    PostMessage(wnd, WM_DXBARREFRESHHOT, 0, 0);
}

void TCustomdxBarControl::MoveToRestingPointer(bool Post) {
  POINT p{};
  if (!HandleAllocated() || !GetCursorPos(&p)) return;
  FLastMousePos = TPoint{-1, -1};
  ::ScreenToClient(Handle(), &p);
  WPARAM keys = 0;
  if (GetKeyState(VK_LBUTTON) < 0) keys |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) keys |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) keys |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  if (Post)
    PostMessage(Handle(), WM_MOUSEMOVE, keys, MAKELPARAM(p.x, p.y));
  else
    Perform(WM_MOUSEMOVE, keys, MAKELPARAM(p.x, p.y));
}

void TCustomdxBarControl::CalculateViewInfo() {
  if (!FItemLinks) return;
  if (!FViewInfo) FViewInfo.reset(CreateViewInfo());
  FViewInfo->Recalculate();
}

void TCustomdxBarControl::CalculateLayout() {
  CalculateItemsRect();
  ArrangeItems();
}

void TCustomdxBarControl::ArrangeItems() {
  for (Integer i = 0; i < FItemLinks->RecentCount(); ++i) FItemLinks->RecentLink(i)->SetItemRect(TRect{});
  if (ArrangeKind() == 1) {
    Integer bottom = 0;
    ArrangeItemsAsList(ListFirstIndex(), bottom);
  } else {
    ArrangeItemsAsToolbar();
  }
}

Integer TCustomdxBarControl::BeginGroupSize() const {
  TdxBarPainter* painter = Painter();
  if (ArrangeKind() != 1) return painter ? painter->ToolbarGroupSeparatorSize() : 6;
  return painter ? painter->MenuGroupSeparatorHeight() : 10;
}

Integer TCustomdxBarControl::GroupGapBefore(TdxBarItemLink* ALink) const {
  TdxBarPainter* painter = Painter();
  if (ArrangeKind() != 1) return ALink->BeginGroup() ? BeginGroupSize() : 0;
  Integer gap = 0;
  if (painter && painter->GapBeforeLightItemRuns() && ALink->Control() && ALink->Control()->PaleRunStart()) gap = 1;
  if (ALink->BeginGroup() && !DropsGroupGap(ALink)) gap += BeginGroupSize();
  return gap;
}

HBRUSH TCustomdxBarControl::GetOwnerConnectorBrush() const {
  TdxBarPainter* painter = Painter();
  return painter ? painter->OwnerConnectorBrush(BarManager()) : GetSysColorBrush(COLOR_BTNFACE);
}

HBRUSH TCustomdxBarControl::SelectedItemBrush() const {
  TdxBarPainter* painter = Painter();
  return painter ? painter->SelectedItemBrush() : GetSysColorBrush(COLOR_HIGHLIGHT);
}

HBRUSH TCustomdxBarControl::DownedSelectedItemBrush() const {
  TdxBarPainter* painter = Painter();
  return painter ? painter->DownedSelectedItemBrush() : GetSysColorBrush(COLOR_BTNFACE);
}

bool TCustomdxBarControl::DropsGroupGap(TdxBarItemLink* ALink) const {
  // The first row laid out has nothing above it to set apart; in a scrolled list the row after it
  // follows straight on, the first one lying under the top strip.
  const Integer first = ListFirstIndex(), index = FItemLinks ? FItemLinks->GetShownIndex(ALink) : -1;
  return index == first || (first > 0 && index == first + 1);
}

Integer TCustomdxBarControl::ItemRowHeight(TdxBarItemControl* AControl) const {
  return AControl ? AControl->MenuRowBaseHeight() : TextSize();
}

void TCustomdxBarControl::ArrangeItemsAsList(Integer FirstIndex, Integer& Bottom) {
  TRect v = FItemsRect;
  Integer pos = v.top;
  Bottom = v.top;
  for (Integer i = FirstIndex; i < FItemLinks->GetShownLinkCount(); ++i) {
    TdxBarItemLink* l = FItemLinks->GetShownLink(i);
    l->CreateItemControl();
    if (!l->Control()) continue;
    Integer top = pos + GroupGapBefore(l);
    pos = top + l->Control()->MeasureHeight();
    TRect r{v.left, top, v.right, pos};
    if (pos > v.bottom) {
      if (IsOutOfView(r)) {
        l->SetItemRect(r);
        Bottom = v.bottom;
      }
      return;
    }
    l->SetItemRect(r);
    l->SetRowHeight(pos - top);
    Bottom = pos;
  }
}

TdxBarItemControl* TCustomdxBarControl::ItemControlAt(TPoint P) const {
  if (!FViewInfo) return nullptr;
  for (Integer i = 0; i < FViewInfo->GetItemViewInfoCount(); ++i) {
    TdxBarItemControlViewInfo* v = FViewInfo->GetItemViewInfo(i);
    TRect r = v->GetBounds();
    if (PtInRect(&r, P) && v->Control()->IsHitTestVisible()) return v->Control();
  }
  return nullptr;
}

TRect TCustomdxBarControl::GetItemRect(TdxBarItemControl* AControl) const {
  return AControl ? AControl->Bounds() : TRect{};
}

TRect TCustomdxBarControl::GetItemScreenRect(TdxBarItemControl* AControl) const {
  TRect r = GetItemRect(AControl);
  if (!AControl) return r;
  TPoint o = const_cast<TCustomdxBarControl*>(this)->ClientToScreen(TPoint{0, 0});
  OffsetRect(&r, o.x, o.y);
  return r;
}

bool TCustomdxBarControl::ContainsItemControl(TdxBarItemControl* AControl) const {
  if (!AControl || !FItemLinks) return false;
  for (Integer i = 0; i < FItemLinks->RecentCount(); ++i)
    if (FItemLinks->RecentLink(i)->Control() == AControl) return true;
  return false;
}

void TCustomdxBarControl::RepaintItemControl(TdxBarItemControl* AControl) {
  if (!AControl || !HandleAllocated() || ComponentState().Contains(csDestroying)) return;
  RECT r = GetItemRect(AControl);
  if (!IsRectEmpty(&r)) InvalidateRect(Handle(), &r, FALSE);
}

TdxBarItemControl* TCustomdxBarControl::SelectedControl() const {
  return FSelectedLink ? FSelectedLink->Control() : nullptr;
}

void TCustomdxBarControl::SelectItemControl(TdxBarItemControl* AControl) {
  if (!HandleAllocated() || ComponentState().Contains(csDestroying) || AControl == SelectedControl()) return;
  if (TdxBarItemControl* old = SelectedControl(); old && old->Active()) {
    TObjectLinkGuard self(this);
    // Leaving the old control runs the item's handlers (an edit's OnExit), which may change the
    // links and so make every control anew: the chosen link's new control is taken then, or none
    // when the link went.
    TdxBarItemLink* link = AControl ? AControl->ItemLink() : nullptr;
    TObjectLinkGuard chosen(AControl), chosenLink(link);
    old->ControlInactivate(true);
    if (!self.Alive()) return;
    if (AControl && !chosen.Alive()) {
      AControl = chosenLink.Alive() && FItemLinks && FItemLinks->GetShownIndex(link) >= 0 ? link->Control() : nullptr;
      if (AControl == SelectedControl()) return;
    }
  }
  if (AControl) AControl->SetHotByMouse(false);
  // A sub-item chosen by the keyboard opens its menu at once, without the animation.
  if (auto* s = dynamic_cast<TdxBarSubItemControl*>(AControl)) s->SetMenuAnimation(false);
  ChangeSelectedControl(AControl);
  if (AControl && SelectedControl() == AControl) ItemControlSelected(AControl);
}

void TCustomdxBarControl::HotTrackItemControl(TdxBarItemControl* AControl) {
  if (!HandleAllocated() || ComponentState().Contains(csDestroying) || AControl == SelectedControl()) return;
  // A bar that keeps the keyboard's choice leaves it alone while the keyboard moves through it.
  if (BehaviorOptions() & (1 << 6))
    if (TdxBarNavigationController* nav = GetBarNavigationController(); nav && nav->IsKeyboardNavigationBar(this))
      return;
  // An edit being typed into keeps the selection.
  if (TdxBarItemControl* s = SelectedControl(); s && s->IsWindowedControl() && s->IsEditingNow()) return;
  TObjectLinkGuard self(this);
  if (TdxBarItemControl* old = SelectedControl(); old && old->Active()) {
    old->ControlInactivate(false);
    if (!self.Alive()) return;
  }
  if (AControl) AControl->SetHotByMouse(true);
  if (auto* s = dynamic_cast<TdxBarSubItemControl*>(AControl)) s->SetMenuAnimation(true);
  ChangeSelectedControl(AControl);
  if (!self.Alive() || !SelectedControl()) return;
  // A carried item opens only a menu that may hold it: a sub-item takes neither itself nor a
  // menu leading back to it.
  if (auto* s = dynamic_cast<TdxBarSubItemControl*>(SelectedControl())) {
    TdxBarManager* m = BarManager();
    TCustomdxBarSubItem* item = s->SubItem();
    String error;
    if (m && m->IsDragging() && item &&
        !item->ItemLinks()->CanContainItem(m->GetDraggingItem(), error))
      return;
  }
  SelectedControl()->ControlActivate(false);
}

void TCustomdxBarControl::ChangeSelectedControl(TdxBarItemControl* AControl) {
  TdxBarItemControl* old = SelectedControl();
  // A selected link whose control is gone is let go of too.
  if (old == AControl && (AControl || !FSelectedLink)) return;
  // The selection moving into another bar window closes an open quick popup that is not active.
  if (TdxBarDesignController* d = AControl ? GetBarDesignController() : nullptr)
    if (TdxBarQuickControl* q = d->QuickControl(); q && q != this && !q->Active()) q->StartCloseTimer();
  FSelectedLink = AControl ? AControl->ItemLink() : nullptr;
  if (BehaviorOptions() & (1 << 6)) FDowned = false;
  if (TdxFader* fader = ItemFader()) {
    // The fades start from the pictures of both states; each repaints its control per frame.
    if (old) fader->FadeOut(old);
    if (AControl) fader->FadeIn(AControl);
  }
  RepaintItemControl(old);
  RepaintItemControl(AControl);
  if (TdxBarManager* m = BarManager()) {
    if (AControl)
      m->SetSelectedItem(AControl);
    else if (m->SelectedItem() == old)
      m->StoreSelectedItem(nullptr);
    // A lit mark keeps its own hint when the pointer leaves the controls for it.
    if (AControl || dynamic_cast<TdxBarSubMenuControl*>(this) || FMarkState == 0)
      m->ActivateHint(true, String(), AControl);
    // The bar's hint is the long part of the selected control's, for a status line to show.
    bool hinted = AControl && (AControl->IsItemEnabled() || m->ShowHintForDisabledItems());
    SetHint(hinted ? GetLongHint(AControl->HintText()) : String());
    // While a popup menu runs its own loop, the application's hint (a status line) follows the
    // menu's selection.
    auto* root = dynamic_cast<TdxBarSubMenuControl*>(GetChainRootBar(this));
    if (root && root->PopupMenu() && root->PopupMenu()->InOwnLoop()) Application->SetHint(Hint());
  }
}

bool TCustomdxBarControl::AllowsManagerFocus(TdxBarManager* AManager, HWND Wnd) const {
  if (AManager && AManager->IsCustomizing() && dynamic_cast<TdxBarCustomizingForm*>(AManager->Owner()) &&
      (!HandleAllocated() || Wnd != const_cast<TCustomdxBarControl*>(this)->Handle()))
    return true;
  TdxBarItemControl* c = SelectedControl();
  return !c || c->AcceptsManagerFocus(AManager);
}

void TCustomdxBarControl::ActivateItemControl(TdxBarItemControl* AControl) {
  if (!AControl || !AControl->IsItemEnabled() || !AControl->CanBeActivated()) return;
  TObjectLinkGuard self(this);
  SelectItemControl(AControl);
  if (!self.Alive()) return;
  if (TdxBarManager* m = BarManager()) m->HideHint();
  if (!ContainsItemControl(AControl)) return;
  // The user's press or Enter: the menu it opens animates; a button's later drop-downs do not.
  auto* opener = dynamic_cast<TdxBarButtonLikeControl*>(AControl);
  if (opener) opener->SetMenuAnimation(true);
  AControl->ControlEnter(true, 0);
  if (self.Alive() && ContainsItemControl(AControl) && dynamic_cast<TdxBarButtonControl*>(AControl))
    opener->SetMenuAnimation(false);
}

void TCustomdxBarControl::SetActiveState(bool Value) {
  if (TdxBarManager* m = BarManager()) m->HideHint();
  // While customizing a deactivation lets go of the bar's choice also when the bar is not active.
  const bool customizingOff = !Value && IsCustomizing();
  if (!customizingOff && (Value == FActive || (Value && !CanBeActive()))) return;
  ChangeActiveState(Value);
}

void TCustomdxBarControl::ChangeActiveState(bool Value) {
  if (Value) {
    // A new chain of menus starts collapsed, except while customizing.
    if (!GActiveBarControl) {
      TdxBarManager* m = BarManager();
      GMenusShownExpanded = m && m->IsCustomizingOrDesigning();
    }
    FActive = true;
    FPrevActiveBar = GActiveBarControl;
    GActiveBarControl = this;
    // The links' use is weighed over the links the bar can show, ahead of the hidden ones.
    if (TdxBarManager* m = BarManager(); m && !m->IsCustomizing() && FItemLinks) FItemLinks->PackRecentOrder();
    return;
  }
  if (IsCustomizing()) {
    // The manager's chosen control is the customizer's, kept across bars: only the bar's own goes.
    TdxBarItemControl* old = SelectedControl();
    FSelectedLink = nullptr;
    RepaintItemControl(old);
  } else {
    SelectItemControl(nullptr);
  }
  FActive = false;
  FDowned = false;
  if (GActiveBarControl == this) GActiveBarControl = FPrevActiveBar;
  if (GActiveBarControl && (!IsBarControlAlive(GActiveBarControl) || !GActiveBarControl->FActive))
    GActiveBarControl = nullptr;
}

void TCustomdxBarControl::SetOwnerControl(TWinControl* Value) {
  if (FOwnerControl == Value) return;
  if (FOwnerControl) FOwnerControl->RemoveFreeNotification(this);
  FOwnerControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomdxBarControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FOwnerControl) FOwnerControl = nullptr;
}

bool TCustomdxBarControl::TouchesOwnerBounds() const {
  const TRect& o = FOwnerBounds;
  if (IsRectEmpty(&o)) return false;
  TRect b{Left(), Top(), Left() + Width(), Top() + Height()};
  bool across = (o.bottom == b.top || o.top == b.bottom) && o.left < b.right && b.left < o.right;
  bool beside = (o.right == b.left || o.left == b.right) && o.top < b.bottom && b.top < o.bottom;
  return across || beside;
}

bool TCustomdxBarControl::GetOwnerConnectorRect(bool InWindow, TRect& R, bool Outwards) const {
  R = TRect{};
  if (!TouchesOwnerBounds()) return false;
  // Worked out with the opener above or below the window; one beside it swaps the axes.
  bool swap = !(FOwnerBounds.bottom == Top() || FOwnerBounds.top == Top() + Height());
  auto flip = [swap](TRect r) { return swap ? TRect{r.top, r.left, r.bottom, r.right} : r; };
  TRect w = flip(TRect{0, 0, Width(), Height()});
  TRect o = FOwnerBounds;
  OffsetRect(&o, -Left(), -Top());
  o = flip(o);
  if (o.bottom == w.top) {
    R = TRect{0, w.top, 0, w.top + 1};
    if (Outwards) OffsetRect(&R, 0, -1);
  } else {
    R = TRect{0, w.bottom - 1, 0, w.bottom};
    if (Outwards) OffsetRect(&R, 0, 1);
  }
  R.left = std::max(o.left + 1, w.left + 1);
  R.right = std::min(o.right - 1, w.right - 1);
  R = flip(R);
  if (!InWindow) OffsetRect(&R, Left(), Top());
  if (R.right <= R.left || R.bottom <= R.top) {
    R = TRect{};
    return false;
  }
  return true;
}

bool TCustomdxBarControl::HasShadow() const {
  TdxBarPainter* painter = Painter();
  return painter && painter->HasBarShadow(this);
}

bool TCustomdxBarControl::ShadowVisible() const {
  // A window lying in another (a docked bar) moves with it: only windows of their own cast one.
  if (ComponentState().Contains(csDestroying) || !HandleAllocated() || Parent()) return false;
  HWND wnd = const_cast<TCustomdxBarControl*>(this)->Handle();
  return IsWindowVisible(wnd) && HasShadow();
}

void TCustomdxBarControl::UpdateShadow() {
  if (!FShadow) return;
  bool show = ShadowVisible();
  if (show) {
    // The part of the opener that the window touches casts its shadow with it.
    TdxBarPainter* painter = Painter();
    bool joined = TouchesOwnerBounds() && painter && painter->ShowsControlShadow(this);
    FShadow->SetRects(joined ? FOwnerBounds : TRect{}, TRect{Left(), Top(), Left() + Width(), Top() + Height()});
  }
  FShadow->UpdateVisible(show);
}

void TCustomdxBarControl::RefreshShadow() {
  if (FShadow && FShadow->Visible()) UpdateShadow();
}

TRect TCustomdxBarControl::MouseAreaRect() const {
  if (!HandleAllocated()) return TRect{};
  RECT r{};
  GetWindowRect(const_cast<TCustomdxBarControl*>(this)->Handle(), &r);
  return TRect{r.left, r.top, r.right, r.bottom};
}

bool TCustomdxBarControl::IsWindowUnderCursor() const {
  if (!HandleAllocated() || !IsWindowVisible(const_cast<TCustomdxBarControl*>(this)->Handle())) return false;
  RECT r{};
  POINT p{};
  GetWindowRect(const_cast<TCustomdxBarControl*>(this)->Handle(), &r);
  return GetCursorPos(&p) && PtInRect(&r, p);
}

HDC TCustomdxBarControl::AcquireWindowDC() { return GetWindowDC(Handle()); }

void TCustomdxBarControl::ReleaseWindowDC(HDC DC) { ReleaseDC(Handle(), DC); }

void TCustomdxBarControl::WindowPosChanged(const WINDOWPOS& Pos) {
  bool placed = !(Pos.flags & SWP_NOMOVE) || !(Pos.flags & SWP_NOSIZE);
  if (placed || ShadowVisible() != FShadow->Visible()) UpdateShadow();
  // What shows through depends on where the window stands.
  ResetBackgroundCache();
}

void TCustomdxBarControl::ActivateWithControl(TdxBarItemControl* AControl) {
  TObjectLinkGuard self(this);
  SelectItemControl(AControl);
  if (self.Alive()) SetActiveState(true);
}

void TCustomdxBarControl::DeactivateBar() {
  TObjectLinkGuard self(this);
  SelectItemControl(nullptr);
  if (self.Alive()) SetActiveState(false);
}

bool TCustomdxBarControl::IsFocusedBarControl() const {
  TdxBarManager* m = BarManager();
  return m && m->FocusedBarControl() == this;
}

void TCustomdxBarControl::DeactivateIfFocused() {
  if (IsFocusedBarControl()) DeactivateBar();
}

void TCustomdxBarControl::CycleToNextBar(bool Forward) {
  auto* root = dynamic_cast<TdxBarControl*>(GetChainRootToolbar(this));
  TdxBar* start = root ? root->Bar() : nullptr;
  TdxBarManager* m = start ? start->GetBarManager() : nullptr;
  TdxBarManagerList* managers = BarManagerList();
  if (!m || !managers || managers->IndexOf(m) < 0) return;
  // Steps through (manager, bar) in turn, wrapping from a manager's last bar to the next
  // manager's first, until a bar that can take the keyboard comes or the walk is back.
  Integer mi = managers->IndexOf(m), bi = start->IndexInCollection();
  Integer limit = 0;
  for (Integer k = 0; k < managers->Count(); ++k) limit += managers->GetBarManager(k)->Bars()->Count();
  TdxBarControl* found = nullptr;
  for (Integer step = 0; step < limit && !found; ++step) {
    bi += Forward ? 1 : -1;
    // A manager without bars is passed over on the way.
    for (Integer guard = 0; guard <= managers->Count(); ++guard) {
      Integer count = managers->GetBarManager(mi)->Bars()->Count();
      if (bi >= 0 && bi < count) break;
      mi = (mi + (Forward ? 1 : -1) + managers->Count()) % managers->Count();
      bi = Forward ? 0 : managers->GetBarManager(mi)->Bars()->Count() - 1;
    }
    TdxBars* bars = managers->GetBarManager(mi)->Bars();
    if (bi < 0 || bi >= bars->Count()) break;
    TdxBar* bar = bars->GetBar(bi);
    if (bar == start) break;
    TdxBarControl* w = bar->GetBarControl();
    if (w && w->HandleAllocated() && IsWindowVisible(w->Handle()) && w->FirstSelectableControl()) found = w;
  }
  if (!found) return;
  TObjectLinkGuard target(found);
  CloseActiveBarMenus();
  if (IsBarControlAlive(root)) root->DeactivateBar();
  if (target.Alive()) found->ActivateWithControl(found->FirstSelectableControl());
}

bool TCustomdxBarControl::CanBeActive() const {
  if (Application && Application->Active()) return true;
  if (IsWindowChainEnabled()) return true;
  TdxBarManager* m = BarManager();
  return m && m->IsCustomizingOrDesigning();
}

bool TCustomdxBarControl::IsWindowChainEnabled() const {
  if (!HandleAllocated()) return false;
  // Up through the windows it lies in; the first top-level one ends the walk.
  for (HWND w = const_cast<TCustomdxBarControl*>(this)->Handle(); w; w = GetParent(w)) {
    if (!IsWindowEnabled(w)) return false;
    if (!(GetWindowLong(w, GWL_STYLE) & WS_CHILD)) break;
  }
  return true;
}

bool TCustomdxBarControl::IsAncestorBarOf(const TCustomdxBarControl* ABarControl) const {
  if (!ABarControl) return false;
  // A chain that led back to its start would otherwise never end.
  for (const TCustomdxBarControl* b = ABarControl->FParentBar; b && b != ABarControl; b = b->FParentBar)
    if (b == this) return true;
  return false;
}

bool TCustomdxBarControl::IsInActiveChain() const {
  if (!GActiveBarControl) return true;
  for (const TCustomdxBarControl* b = GActiveBarControl; b; b = EndsBarChain(b) ? nullptr : b->FParentBar)
    if (b == this) return true;
  return false;
}

void TCustomdxBarControl::CloseBar() {
  if (FClosing) return;
  FClosing = true;
  TObjectLinkGuard self(this);
  DoCloseBar();
  if (self.Alive()) FClosing = false;
}

void TCustomdxBarControl::CloseByEscape() {
  FClosedByEscape = true;
  TObjectLinkGuard self(this);
  CloseBar();
  if (self.Alive()) FClosedByEscape = false;
}

void TCustomdxBarControl::DoCloseBar() {
  TObjectLinkGuard self(this);
  SetActiveState(false);
  if (self.Alive() && !FClosedByEscape && FParentBar) FParentBar->CloseBar();
}

Integer TCustomdxBarControl::MenuArrowIndent() const {
  TdxBarPainter* painter = Painter();
  return painter ? painter->MenuArrowIndent() : 0;
}

void TCustomdxBarControl::ChangeDockingStyle(TdxBarDockingStyle Value) {
  if (FDockingStyle == Value) return;
  const bool rotated = IsRotated();
  FDockingStyle = Value;
  ResetBackgroundCache();
  Perform(CM_FONTCHANGED);
  UpdateAlphaBlend();
  if (IsRotated() != rotated) RotationChanged();
}

void TCustomdxBarControl::RotationChanged() {
  // Items that cannot turn show as buttons on a turned window: their controls are made anew.
  if (!FItemLinks) return;
  for (Integer i = 0; i < FItemLinks->Count(); ++i)
    if (TdxBarItem* item = FItemLinks->GetLink(i)->Item(); item && item->ShowsAsButtonWhenRotated()) {
      if (HandleAllocated()) {
        Rebuild(true);
      } else {
        // A window still to be made lays its new controls out already, as it did the old ones.
        DestroyItemControls();
        CreateItemControls();
        CalculateViewInfo();
      }
      return;
    }
}

void TCustomdxBarControl::SetDockControl(TdxDockControl* Value) {
  // A site may draw in a look of its own.
  if (FDockControl != Value) MetricsChanged();
  FDockControl = Value;
  UpdateDoubleBuffering();
}

bool TCustomdxBarControl::DockHasBackgroundBitmap() const {
  return FDockControl && FDockControl->EffectiveBackgroundBitmap() != nullptr;
}

bool TCustomdxBarControl::NeedsDockBackground() const { return FDockControl && FDockControl->HasImageBackground(); }

void TCustomdxBarControl::ResetBackgroundCache() {
  if (!FBackgroundCache->Empty()) FBackgroundCache->SetSize(0, 0);
}

void TCustomdxBarControl::UpdateDoubleBuffering() {
  TdxBarManager* m = BarManager();
  SetDoubleBuffered(NeedsDockBackground() || (m && m->IsCustomizingByOther()));
}

// ---- painting ----

TCanvas* TCustomdxBarControl::GetDrawCanvas() {
  if (HandleAllocated()) {
    FOffWindowCanvas.reset();
    return Canvas();
  }
  if (!FOffWindowCanvas) {
    FOffWindowCanvas = std::make_unique<TBitmap>();
    FOffWindowCanvas->SetSize(1, 1);
    FOffWindowCanvas->Canvas()->Font()->Assign(Font());
  }
  return FOffWindowCanvas->Canvas();
}

TdxBarPainter* TCustomdxBarControl::ActivePainter() const {
  if (FParentBar && FParentBar != this) return FParentBar->Painter();
  if (FDockControl) return FDockControl->Painter();
  return BarManager() ? BarManager()->Painter() : nullptr;
}

void TileBitmap(HDC DC, const TRect& R, TBitmap* ABitmap, TPoint Origin) {
  if (!ABitmap || ABitmap->Empty() || IsRectEmpty(&R)) return;
  Integer w = ABitmap->Width(), h = ABitmap->Height();
  if (w <= 0 || h <= 0) return;
  HDC src = CreateCompatibleDC(DC);
  HGDIOBJ old = SelectObject(src, ABitmap->Handle());
  Integer x0 = R.left - ((R.left - Origin.x) % w + w) % w, y0 = R.top - ((R.top - Origin.y) % h + h) % h;
  Integer saved = SaveDC(DC);
  IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
  for (Integer y = y0; y < R.bottom; y += h)
    for (Integer x = x0; x < R.right; x += w) BitBlt(DC, x, y, w, h, src, 0, 0, SRCCOPY);
  RestoreDC(DC, saved);
  SelectObject(src, old);
  DeleteDC(src);
}

TFont* TCustomdxBarControl::BarFont() const {
  TdxBarManager* m = BarManager();
  return m ? m->Font() : nullptr;
}

// The font a window's links show in: its own bar font, else its manager's.
static TFont* ItemFontOf(const TCustomdxBarControl* W) {
  if (TFont* f = W->BarFont()) return f;
  TdxBarManager* m = W->BarManager();
  return m ? m->Font() : nullptr;
}

TFont* ItemControlFont(const TdxBarItemControl* AControl) {
  if (!AControl) return nullptr;
  if (TCustomdxBarControl* w = AControl->Parent())
    if (TFont* f = w->BarFont()) return f;
  TdxBarManager* m = AControl->BarManager();
  return m ? m->Font() : nullptr;
}

namespace {
// A memory DC of its own with a font selected, for measuring.
class TFontDC {
public:
  explicit TFontDC(TFont* AFont) {
    HDC screen = GetDC(nullptr);
    FDC = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (AFont) FOld = SelectObject(FDC, AFont->Handle());
  }
  ~TFontDC() {
    if (FOld) SelectObject(FDC, FOld);
    DeleteDC(FDC);
  }
  TFontDC(const TFontDC&) = delete;
  TFontDC& operator=(const TFontDC&) = delete;
  HDC Handle() const { return FDC; }

private:
  HDC FDC;
  HGDIOBJ FOld = nullptr;
};
}  // namespace

bool TCustomdxBarControl::UsesFlatSeparators() const {
  TdxBarPainter* painter = Painter();
  return painter && painter->FlatSeparatorStyle();
}

Integer TCustomdxBarControl::RowTextHeight() const {
  TdxBarPainter* painter = Painter();
  if (!painter) return 0;
  TFontDC dc(ItemFontOf(this));
  return ItemDrawDirection() == ptMenu ? painter->SubMenuRowTextHeight(dc.Handle()) : painter->BarRowTextHeight(dc.Handle());
}

Integer TCustomdxBarControl::IconColumnWidth() const {
  TdxBarPainter* painter = Painter();
  if (!painter) return TextSize();
  bool large = BarControlKind() == 2 && FItemLinks && FItemLinks->GetEffectiveItemSize() == misLarge;
  double scale = Screen ? Screen->PixelsPerInch() / 96.0 : 1.0;
  return painter->SubMenuIconColumnWidth(TextSize(), large, BarControlKind() == 2, scale);
}

TFont* TCustomdxBarControl::EditorFont() const {
  TdxBarManager* m = BarManager();
  return m ? m->EditFont() : nullptr;
}

const TCustomdxBarControl::TMetrics& TCustomdxBarControl::Metrics() const {
  if (!FMetrics.Valid || FMetrics.Painter != Painter()) const_cast<TCustomdxBarControl*>(this)->CalculateMetrics();
  return FMetrics;
}

void TCustomdxBarControl::CalculateMetrics() {
  TdxBarPainter* painter = Painter();
  FMetrics = TMetrics{};
  FMetrics.TextSize = RowTextHeight();
  // Valid from here on: the rest may ask for the text size.
  FMetrics.Valid = true;
  FMetrics.Painter = painter;
  Integer base = painter ? painter->BaseTextHeight() : 0;
  FMetrics.SizeRatio = base > 0 ? std::max(static_cast<double>(FMetrics.TextSize) / base, 1.0) : 1.0;
  FMetrics.MenuArrowHeight = std::max<Integer>(FMetrics.TextSize / 5, 4);
  FMetrics.IconAreaSize = IconColumnWidth();
  TSize digit = MeasureTextInFont(EditorFont(), "0");
  if (painter) {
    FMetrics.EditTextSize = painter->EditItemHeight(digit.cy);
    FMetrics.ComboArrowWidth = painter->ComboDropDownButtonWidth(digit.cx);
  }
}

void TCustomdxBarControl::InitializeFont() {
  if (TFont* f = BarFont()) Font()->Assign(f);
}

void TCustomdxBarControl::RefreshFont() {
  MetricsChanged();
  InitializeFont();
  // The links measure in the new font: every control forgets its widths.
  for (Integer i = 0; FItemLinks && i < FItemLinks->GetShowableLinkCount(); ++i)
    if (TdxBarItemControl* c = FItemLinks->GetShowableLink(i)->Control()) c->DropCachedWidths();
  LinksChanged();
  Invalidate();
}

void TCustomdxBarControl::DrawBackground(HDC DC, const TRect& R) {
  TdxBarPainter* painter = Painter();
  if (TBitmap* b = BackgroundBitmap(); b && !b->Empty() && !(painter && dynamic_cast<TdxBarControl*>(this))) {
    // a menu's picture starts where its links do, inside the look's margins
    auto* menu = dynamic_cast<TdxBarSubMenuControl*>(this);
    TRect anchor = menu ? menu->ContentRect() : TRect{};
    TileBitmap(DC, R, b, TPoint{anchor.left, anchor.top});
    return;
  }
  if (!painter) {
    HBRUSH br = CreateSolidBrush(ColorToRGB(BackgroundColor()));
    FillRect(DC, &R, br);
    DeleteObject(br);
    return;
  }
  HDC dc = DC;
  if (BarControlKind() == 2) {
    // The icon column is as wide as the links' controls take it.
    Integer column = 22;
    for (Integer i = 0; FItemLinks && i < FItemLinks->GetShownLinkCount(); ++i)
      if (TdxBarItemControl* c = FItemLinks->GetShownLink(i)->Control()) {
        column = c->WindowMetrics().IconAreaSize;
        break;
      }
    Integer saved = SaveDC(dc);
    IntersectClipRect(dc, R.left, R.top, R.right, R.bottom);
    auto* menu = dynamic_cast<TdxBarSubMenuControl*>(this);
    painter->PaintSubMenuBackground(dc, menu ? menu->ContentRect() : ClientRect(), column,
                                    FItemLinks && FItemLinks->GetEffectiveItemSize() == misLarge);
    RestoreDC(dc, saved);
    return;
  }
  if (BarControlKind() == 1) {
    FillRect(dc, &R, BackgroundBrush());
    return;
  }
  Integer saved = SaveDC(dc);
  IntersectClipRect(dc, R.left, R.top, R.right, R.bottom);
  if (auto* toolbar = dynamic_cast<TdxBarControl*>(this))
    painter->PaintBarControlBackground(toolbar, dc, R);
  else
    DrawBackgroundLayer(dc, R);
  RestoreDC(dc, saved);
}

void TCustomdxBarControl::DrawStatusBarBackground(HDC DC, const TRect& R) {
  // The site's colour in the plain looks, else its gradient, drawn once per size.
  TdxBarPainter* painter = Painter();
  TRect client = ClientRect();
  if (!painter || IsRectEmpty(&client)) return;
  HBRUSH b = CreateSolidBrush(ColorToRGB(FDockControl ? FDockControl->Color() : clBtnFace));
  painter->FillBarBackground(DC, b, client, R, FBackgroundCache.get(), dsBottom);
  DeleteObject(b);
}

void TCustomdxBarControl::DrawBackgroundLayer(HDC DC, const TRect& R) {
  if (TBitmap* b = BackgroundBitmap(); b && !b->Empty()) {
    TileBitmap(DC, R, b);
    return;
  }
  TdxBarPainter* painter = Painter();
  if (!painter) return;
  auto* toolbar = dynamic_cast<TdxBarControl*>(this);
  TRect area = painter->IsSkinPainter() ? WindowRectInClient() : ClientRect();
  painter->DrawBarBackgroundLayer(DC, area, DockingStyle(), toolbar && toolbar->Bar() && toolbar->Bar()->IsMainMenu(),
                                   FViewState);
}

void TCustomdxBarControl::DrawDockBackground(HDC DC, const TRect& R) {
  if (!FDockControl || !HandleAllocated() || !FDockControl->HandleAllocated()) {
    DrawBackgroundLayer(DC, R);
    return;
  }
  TPoint o = FDockControl->ScreenToClient(ClientToScreen(TPoint{0, 0}));
  POINT old{};
  OffsetViewportOrgEx(DC, -o.x, -o.y, &old);
  TRect r = R;
  OffsetRect(&r, o.x, o.y);
  FDockControl->FillBackground(DC, r);
  SetViewportOrgEx(DC, old.x, old.y, nullptr);
}

TRect TCustomdxBarControl::WindowRectInClient() const {
  if (!HandleAllocated()) return ClientRect();
  TRect r = GetLocalWindowRect();
  const TPoint o = GetClientOffsetInWindow();
  OffsetRect(&r, -o.x, -o.y);
  return r;
}

void TCustomdxBarControl::FillBackground(TCanvas* ACanvas, const TRect& R) { DrawBackground(ACanvas->Handle(), R); }

HBRUSH TCustomdxBarControl::BackgroundBrush() const {
  TdxBarPainter* p = Painter();
  return p ? p->ToolbarBrush() : GetSysColorBrush(COLOR_BTNFACE);
}

void TCustomdxBarControl::RepaintNonClient() {
  if (HandleAllocated()) SendMessage(Handle(), WM_NCPAINT, 1, 0);
}

void TCustomdxBarControl::RedrawWithFrame() {
  RepaintNonClient();
  Invalidate();
}

TRect TCustomdxBarControl::GetWindowScreenRect() const {
  RECT r{};
  if (HandleAllocated()) GetWindowRect(const_cast<TCustomdxBarControl*>(this)->Handle(), &r);
  return TRect{r.left, r.top, r.right, r.bottom};
}

TPoint TCustomdxBarControl::GetClientOffsetInWindow() const {
  if (!HandleAllocated()) return TPoint{0, 0};
  auto* self = const_cast<TCustomdxBarControl*>(this);
  TRect w = GetWindowScreenRect();
  TPoint c = self->ClientToScreen(TPoint{0, 0});
  return TPoint{c.x - w.left, c.y - w.top};
}

TRect TCustomdxBarControl::GetClientRectInWindow() const {
  TRect r = ClientRect();
  TPoint o = GetClientOffsetInWindow();
  OffsetRect(&r, o.x, o.y);
  return r;
}

void TCustomdxBarControl::ShowHintFor(bool AShow, const String& AHint, TObject* AHintObject) {
  TdxBarManager* m = BarManager();
  if (!m) return;
  // A part that cools hides only its own hint: the pointer may have just lit its neighbour.
  if (AShow)
    m->ActivateHint(true, AHint, AHintObject);
  else if (IsBarHintObject(AHintObject))
    m->ActivateHint(false);
}

void TCustomdxBarControl::Paint() {
  if (ComponentState().Contains(csDestroying)) return;
  HideHostedControlsOfHiddenLinks();
  TCanvas* c = Canvas();
  if (TFont* f = BarFont()) c->Font()->Assign(f);
  FillBackground(c, ClientRect());
  DrawItemControls(c);
}

void TCustomdxBarControl::DrawItemControls(TCanvas* ACanvas) {
  if (!FItemLinks || FPaintingItem || IsUpdateLocked()) return;
  FPaintingItem = true;
  TdxBarFinally done{[this] { FPaintingItem = false; }};
  for (Integer i = 0; i < FItemLinks->GetShownLinkCount(); ++i) {
    TdxBarItemLink* l = FItemLinks->GetShownLink(i);
    TdxBarItemControl* c = l->Control();
    TRect r = l->ItemRect();
    if (!c || IsRectEmpty(&r) || !l->Item() || l->Item()->ComponentState().Contains(csDestroying) ||
        !FViewInfo || !FViewInfo->HoldsItemControl(c))
      continue;
    // Toolbars paint the begin-group lines their view info records, for the whole bar.
    auto* records = dynamic_cast<TdxBarControlViewInfo*>(FViewInfo.get());
    if (l->BeginGroup() && !(records && records->UsesSeparators()) && (i > 0 || ItemDrawDirection() == ptMenu))
      DrawGroupSeparator(ACanvas, i > 0 ? FItemLinks->GetShownLink(i - 1) : nullptr, l);
    DrawItemControl(c, ACanvas, r);
  }
}

void TCustomdxBarControl::DrawItemControl(TdxBarItemControl* AControl, TCanvas* ACanvas, const TRect& R) {
  if (!AControl || !ACanvas) return;
  HDC dc = ACanvas->Handle();
  // The shared bar canvas draws on this canvas, clipped to the item, until the item is done.
  TdxBarCanvas* shared = GetBarCanvas();
  if (shared) shared->PushCanvas(ACanvas);
  Integer saved = shared ? 0 : SaveDC(dc);
  TdxBarFinally pop{[shared, dc, saved] { shared ? shared->PopState() : (void)RestoreDC(dc, saved); }};
  IntersectClipRect(dc, R.left, R.top, R.right, R.bottom);
  // A pale entry's brush may name an entry of the menu's own palette.
  HPALETTE palette = nullptr;
  if (auto* menu = dynamic_cast<TdxBarSubMenuControl*>(this); menu && menu->PalePalette() && AControl->Pale()) {
    palette = SelectPalette(dc, menu->PalePalette(), FALSE);
    RealizePalette(dc);
  }
  TdxBarFinally unselect{[dc, palette] {
    if (palette) SelectPalette(dc, palette, FALSE);
  }};
  AControl->Draw(ACanvas, R, ItemDrawDirection());
  DrawItemSelectionFrame(dc, AControl, R);
}

void TCustomdxBarControl::DrawItemSelectionFrame(HDC DC, TdxBarItemControl* AControl, const TRect& R) {
  TdxBarManager* m = BarManager();
  if (!AControl || !m || !IsCustomizing() || m->GetDesignSelectedLink() != AControl->ItemLink()) return;
  // The link the customizing keys act on is framed twice in the window text colour; a link still
  // chosen while the program is left, or not the last one chosen, is framed in dots.
  TdxBarDesignController* d = GetBarDesignController();
  if (d && d->IsLastSelectedObject(QuerySelectableItem(AControl->ItemLink())))
    DrawDoubleFrame(DC, R, COLOR_WINDOWTEXT);
  else
    DrawDoubleFocusRect(DC, R);
}

void TCustomdxBarControl::DrawGroupSeparator(TCanvas* ACanvas, TdxBarItemLink* APrev, TdxBarItemLink* ALink) {
  TdxBarPainter* painter = Painter();
  TRect r = ALink->ItemRect();
  if (!painter || IsRectEmpty(&r)) return;
  HDC dc = ACanvas->Handle();
  if (ItemDrawDirection() == ptMenu) {
    // The gap lies above the link alone.
    if (!ALink->Control() || DropsGroupGap(ALink)) return;
    TRect gap = painter->MenuGroupSeparatorRect(r, ALink->Control()->PaleRunStart());
    if (gap.top < FItemsRect.top) return;
    TdxBarItemControlDrawParams params;
    params.DC = dc;
    params.ItemControl = ALink->Control();
    params.Light = ALink->Control()->Pale();
    params.Window = ALink->Control()->WindowMetrics();
    painter->PaintMenuGroupSeparator(params, gap);
    return;
  }
  TRect p = APrev ? APrev->ItemRect() : TRect{};
  if (IsRectEmpty(&p)) return;
  auto background = [this](HDC DC, const TRect& Part) { DrawBackground(DC, Part); };
  if (ArrangesVertically()) {
    if (r.top > p.bottom && r.left == p.left)
      painter->PaintToolbarSeparator(dc, true, nullptr, TRect{r.left, p.bottom, r.right, r.top}, background);
  } else if (r.left > p.right) {
    painter->PaintToolbarSeparator(dc, false, nullptr, TRect{p.right, r.top, r.left, r.bottom}, background);
  }
}

// ---- mouse ----

bool TCustomdxBarControl::IgnoresMouse(bool CheckUnmoved) const {
  if (IsCustomizing()) return true;
  TPoint p{};
  GetCursorPos(&p);
  if (CheckUnmoved && p.x == FLastMousePos.x && p.y == FLastMousePos.y) return true;
  if (!HandleAllocated()) return true;
  RECT r{};
  GetWindowRect(const_cast<TCustomdxBarControl*>(this)->Handle(), &r);
  return !PtInRect(&r, p);
}

void TCustomdxBarControl::TrackLinkUnderMouse(TdxBarItemLink* ALink, TPoint P, TShiftState Shift) {
  if (ALink != FTrackedLink) {
    if (FTrackedLink && FTrackedLink->Control()) FTrackedLink->Control()->MouseLeave();
    FTrackedLink = ALink;
    if (ALink && ALink->Control()) ALink->Control()->MouseEnter(Shift, P.x, P.y);
  }
  if (ALink && ALink->Control()) ALink->Control()->MouseMove(Shift, P.x, P.y);
}

void TCustomdxBarControl::HandleMouseEnter(TdxBarItemControl* AControl, TPoint P, TShiftState Shift) {
  if (TdxBarManager* m = BarManager())
    m->BeginMouseTrackingFor(this);
  else
    TrackMouseLeave(nullptr, MouseAreaRect(), this, Handle());
  TrackLinkUnderMouse(AControl ? AControl->ItemLink() : nullptr, P, Shift);
  SetViewState(1);
}

void TCustomdxBarControl::SetViewState(Integer Value) {
  if (Value == FViewState) return;
  Integer old = FViewState;
  FViewState = Value;
  if (!IsCustomizing()) ViewStateChanged(old);
}

void TCustomdxBarControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (ComponentState().Contains(csDestroying)) return;
  TPoint p{X, Y};
  if (IsBeyondDragThreshold(p)) return;
  TdxBarItemControl* c = ItemControlAt(p);
  if (!IsMouseTracked() && !IgnoresMouse(true)) HandleMouseEnter(c, p, Shift);
  ItemMouseMove(Shift, c, p);
}

void TCustomdxBarControl::ItemMouseMove(TShiftState Shift, TdxBarItemControl* AControl, TPoint P) {
  if (IgnoresMouse(true)) return;
  TObjectLinkGuard self(this);
  TrackLinkUnderMouse(AControl ? AControl->ItemLink() : nullptr, P, Shift);
  if (!self.Alive()) return;
  // An edit being typed into keeps the selection wherever the mouse goes.
  if (TdxBarManager* m = BarManager())
    if (TdxBarItemControl* s = m->SelectedItem(); s && s->IsWindowedControl() && s->IsEditingNow()) return;
  if (AControl && !AControl->CanHotTrack()) AControl = nullptr;
  if ((BarControlKind() == 2 || !FActive || AControl) && !FClickedControl && (AControl || !FChildBar))
    HotTrackItemControl(AControl);
}

void TCustomdxBarControl::MouseLeave() {
  if (!IsMouseTracked() && FViewState == 0) return;
  FLastMousePos = TPoint{-1, -1};
  if (TdxBarManager* m = BarManager())
    m->EndMouseTrackingFor(this);
  else
    UntrackMouseLeave(this);
  BarMouseLeave();
}

void TCustomdxBarControl::BarMouseLeave() {
  TObjectLinkGuard self(this);
  SetViewState(0);
  if (!self.Alive()) return;
  TrackLinkUnderMouse(nullptr, TPoint{-1, -1}, TShiftState());
  // A control whose menu is open stays selected: the pointer went into its menu.
  if (!FClickedControl && SelectedControl() && !SelectedControl()->IsDroppedDown() && !IsCustomizing() &&
      (!FActive || BarControlKind() == 2))
    HotTrackItemControl(nullptr);
}

void TCustomdxBarControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) GLeftPressBar = this;
  TObjectLinkGuard self(this);
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (!self.Alive() || ComponentState().Contains(csDestroying)) return;
  TPoint p{X, Y};
  TdxBarItemControl* c = ItemControlAt(p);
  if (!IsMouseTracked() && !IsCustomizing()) HandleMouseEnter(c, p, Shift);
  ItemMouseDown(Button, Shift, c, p);
}

void TCustomdxBarControl::SelectInDesigner(TdxBarItemControl* AControl, Integer Operation,
                                           [[maybe_unused]] TShiftState Shift) {
  TdxBarManager* m = BarManager();
  if (!m || Operation != 1) return;
  // Without a control the press chose the bar itself.
  if (!AControl) {
    IdxBarSelectableItem* owner = SelectableOwner();
    if (!owner) return;
    TObjectLinkGuard self(this);
    if (dynamic_cast<TdxBarControl*>(this)) SetActiveState(false);
    if (!self.Alive()) return;
    TdxBarDesignController* d = GetBarDesignController();
    const Integer operation = d && owner->IsInSelection() && !d->SelectionHasComplexObject(m) ? 0 : 2;
    if (operation == 2) m->SetDesignSelectedLink(nullptr);
    SelectItemControl(nullptr);
    if (self.Alive() && d) d->SelectSelectableItem(owner, operation);
    return;
  }
  TdxBarItemLink* l = AControl->ItemLink();
  TdxBarDesignController* d = GetBarDesignController();
  // Whether the link was part of the selection before this click decides how it joins it.
  const Integer operation = d && l->IsInSelection() && !d->SelectionHasComplexObject(m) ? 0 : 2;
  m->SetDesignSelectedLink(l);
  SelectItemControl(AControl);
  if (d) d->SelectSelectableItem(l, operation);
}

void TCustomdxBarControl::ItemMouseDown(TMouseButton Button, TShiftState Shift, TdxBarItemControl* AControl, TPoint P) {
  TObjectLinkGuard self(this);
  if (!IgnoresMouse(false) && AControl) AControl->MouseDown(Button, Shift, P.x, P.y);
  if (!self.Alive()) return;
  if (IsCustomizing()) {
    // The second press of a double click on the chosen control is the control's own: it neither
    // chooses again nor starts a drag.
    if (Button == mbLeft && Shift.Contains(ssDouble) && AControl && AControl == SelectedControl()) {
      DoubleClickItemControl(AControl);
      return;
    }
    // A customizing click chooses the link (the design selection) and may drag it away; a right
    // click opens the link's menu.
    if (Button == mbLeft) {
      TdxBarItemControl* chosen = DesignSelectedControl();
      SelectInDesigner(AControl, Shift);
      if (self.Alive()) BeginItemDrag(P, chosen == DesignSelectedControl());
    } else if (Button == mbRight) {
      SelectInDesigner(AControl, 1, Shift);
      if (self.Alive() && AControl && IsDesignMenuClick()) ShowDesignLinkMenu(AControl);
    }
    return;
  }
  if (Button == mbRight) {
    // A right press away from the keyboard's choice ends the keyboard's hold on the bar.
    if (AControl != SelectedControl()) DeactivateIfFocused();
    if (self.Alive() && IsDesignMenuClick()) ShowDesignLinkMenu(AControl);
    return;
  }
  if (Button != mbLeft) return;
  if (Shift.Contains(ssDouble) && TakesDoubleClick(AControl)) {
    DoubleClickItemControl(AControl);
    return;
  }
  ActivateItemControl(AControl);
  // The pressed control holds the mouse: a release elsewhere clicks nothing. A press that opened
  // the control's menu leaves the mouse to the menu.
  if (self.Alive() && AControl && ContainsItemControl(AControl) && AControl->IsItemEnabled() &&
      SelectedControl() == AControl && !AControl->IsDroppedDown() && !AControl->HoldsMouse()) {
    FClickedControl = AControl;
    SetCapture(Handle());
  }
}

void TCustomdxBarControl::SelectInDesigner(TdxBarItemControl* AControl, TShiftState Shift) {
  TdxBarManager* m = BarManager();
  if (!m) return;
  TObjectLinkGuard self(this);
  if (!AControl) {
    IdxBarSelectableItem* owner = SelectableOwner();
    if (!owner) return;
    Integer operation = 2;
    if (Shift.Contains(ssShift) && !Shift.Contains(ssCtrl)) operation = owner->IsInSelection() ? 1 : 0;
    if (FViewInfo && FViewInfo->GetItemViewInfoCount() > 0) HotTrackItemControl(nullptr);
    if (!self.Alive()) return;
    // The bar alone is chosen now: no link is the one a Delete removes.
    if (operation == 2) m->SetDesignSelectedLink(nullptr);
    if (TdxBarDesignController* d = GetBarDesignController()) d->SelectSelectableItem(owner, operation);
    return;
  }
  TdxBarItemLink* l = AControl->ItemLink();
  // Shift adds the link to the design selection or takes it out again; a plain click makes it
  // the only one.
  Integer operation = 2;
  if (Shift.Contains(ssShift) && !Shift.Contains(ssCtrl)) operation = l->IsInSelection() ? 1 : 0;
  ActivateWithControl(AControl);
  if (!self.Alive() || !ContainsItemControl(AControl)) return;
  // A click on the chosen control toggles it: a sub-item's menu opens or closes, so its links can
  // be edited in place.
  if (SelectedControl() == AControl && AControl->BelongsToOwnManager()) {
    if (AControl->Active())
      AControl->ControlInactivate(true);
    else
      AControl->ControlActivate(true);
    if (!self.Alive()) return;
  }
  m->SetDesignSelectedLink(l);
  HotTrackItemControl(AControl);
  if (!self.Alive()) return;
  if (TdxBarDesignController* d = GetBarDesignController()) d->SelectSelectableItem(l, operation);
}

bool TCustomdxBarControl::IsDesignMenuClick(bool AOnMouseDown) const {
  const bool onPress = IsCustomizing() || (!(BehaviorOptions() & (1 << 8)) && !IsTemporaryBar());
  if (AOnMouseDown) return onPress;
  return (BehaviorOptions() & (1 << 8)) && !onPress;
}

void TCustomdxBarControl::ShowDesignLinkMenu(TdxBarItemControl* AControl) {
  TdxBarManager* m = BarManager();
  TdxBarDesignController* d = GetBarDesignController();
  if (!m || !d || !IsCustomizing() || !AControl || !AControl->ItemLink()) return;
  // Not from inside an open customizing menu: that menu would go under its own click.
  if (TdxBarCustomPopupMenu* open = d->OpenPopup(); open && open->SubMenuControl() &&
                                              GetChainRootBar(this) == open->SubMenuControl())
    return;
  d->ShowLinkMenu(this, AControl->ItemLink());
}

void TCustomdxBarControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (ComponentState().Contains(csDestroying)) return;
  TObjectLinkGuard self(this);
  TdxBarItemControl* c = ItemControlAt(TPoint{X, Y});
  if (c && !IgnoresMouse(false)) c->MouseUp(Button, Shift, X, Y);
  if (self.Alive() && Button == mbRight && IsDesignMenuClick(false)) ShowDesignLinkMenu(ItemControlAt(TPoint{X, Y}));
}

void TCustomdxBarControl::WMLButtonUp(TMessage& Message) {
  const bool pressedHere = GLeftPressBar == this;
  GLeftPressBar = nullptr;
  if (FIgnoreNextClick) {
    FIgnoreNextClick = false;
    return;
  }
  TObjectLinkGuard self(this);
  TCustomControl::Dispatch(Message);
  if (!self.Alive()) return;
  if (FDragPending) {
    DropPendingDrag();
    if (GetCapture() == Handle()) ReleaseCapture();
    return;
  }
  TdxBarItemControl* held = FClickedControl;
  FClickedControl = nullptr;
  if (held && GetCapture() == Handle()) ReleaseCapture();
  TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  TRect client = ClientRect();
  if (PtInRect(&client, p) && FActive && !IsCustomizing()) {
    TdxBarItemControl* c = ItemControlAt(p);
    if (c && c->CanBeActivated()) {
      // A press held on one control clicks only that one, and a press given up (the mode was
      // cancelled) nothing; a press from outside the bar (the one that opened it) clicks the
      // entry the pointer was dragged to.
      if (c->IsItemEnabled() && c == SelectedControl() && (c == held || (!held && !pressedHere))) {
        c->ControlClick(true);
        return;
      }
      if (!c->IsItemEnabled() && c != SelectedControl() && BarControlKind() == 0 && !SelectedButtonDroppedDown()) {
        CloseBar();
        return;
      }
    }
  }
  if (held && self.Alive()) CloseBar();
}

// ---- keys ----

void TCustomdxBarControl::SelectNext(bool Forward, bool FromEnd) {
  Integer n = FItemLinks ? FItemLinks->GetShownLinkCount() : 0;
  if (n == 0) return;
  Integer start = FromEnd ? (Forward ? -1 : n) : (FSelectedLink ? FItemLinks->GetShownIndex(FSelectedLink) : -1);
  // with nothing selected either direction starts at the first control
  if (start < 0 && !FromEnd) Forward = true;
  for (Integer k = 1; k <= n; ++k) {
    Integer i = Forward ? start + k : start - k;
    if (!FromEnd) i = ((i % n) + n) % n;
    if (i < 0 || i >= n) break;
    TdxBarItemControl* c = FItemLinks->GetShownLink(i)->Control();
    if (c && c->CanSelect()) {
      SelectItemControl(c);
      return;
    }
  }
}

bool TCustomdxBarControl::SelectedButtonDroppedDown() const {
  auto* b = dynamic_cast<TdxBarButtonControl*>(SelectedControl());
  return b && b->IsDroppedDown();
}

bool TCustomdxBarControl::SendDropDownKey(Word Key) {
  TdxBarItemControl* c = SelectedControl();
  if (!c || !c->IsItemEnabled() || !c->IsDropDownKey(Key)) return false;
  c->KeyDown(Key);
  return true;
}

void TCustomdxBarControl::HandleKeyDown(Word& Key, TShiftState Shift) {
  if (!GActiveBarControl) return;
  if (IsVertical()) {
    switch (Key) {
      case VK_LEFT: Key = VK_UP; break;
      case VK_UP: Key = VK_LEFT; break;
      case VK_RIGHT: Key = VK_DOWN; break;
      case VK_DOWN: Key = VK_RIGHT; break;
      default: break;
    }
  }
  if (Key == VK_TAB && Shift.Contains(ssCtrl)) {
    CycleToNextBar(!Shift.Contains(ssShift));
    return;
  }
  const bool tab = Key == VK_TAB;
  if (tab) Key = Shift.Contains(ssShift) ? VK_LEFT : VK_RIGHT;
  switch (Key) {
    case VK_END: SelectNext(false, true); return;
    case VK_HOME: SelectNext(true, true); return;
    case VK_LEFT:
    case VK_RIGHT: {
      TObjectLinkGuard self(this);
      SelectNext(Key == VK_RIGHT, false);
      // Tabbing onto an edit goes straight into it.
      if (TdxBarItemControl* c = tab && self.Alive() ? SelectedControl() : nullptr; c && c->IsWindowedControl())
        c->PerformClick(false, 0);
      return;
    }
    case VK_F10:
      // F10 is the menu key only where the manager says so.
      if (!BarManager() || !BarManager()->UseF10ForMenu()) return;
      [[fallthrough]];
    case VK_MENU:
      Key = 0;
      CloseBar();
      return;
    default: break;
  }
  UINT ch = MapVirtualKey(Key, MAPVK_VK_TO_CHAR);
  if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z')) || !FItemLinks) return;
  // The next enabled link after the selected one whose accelerator matches; a unique one runs.
  bool ambiguous = false;
  if (TdxBarItemLink* l = LinkByAccelerator(Key, Shift, ambiguous, FSelectedLink); l && l->Control())
    SelectAndExecute(l->Control(), ambiguous);
}

TdxBarItemLink* TCustomdxBarControl::FindAccelLink(Word Key, TShiftState Shift, TdxBarItemLink* StartLink) const {
  Shift.Exclude(ssAlt);
  std::vector<TdxBarItemLink*> links = AcceleratorLinks();
  Integer n = static_cast<Integer>(links.size());
  Integer start = -1;
  for (Integer i = 0; StartLink && i < n; ++i)
    if (links[i] == StartLink) start = i;
  for (Integer k = 1; k <= n; ++k) {
    TdxBarItemLink* l = links[(start + k + n) % n];
    if (l->Control() && l->Control()->IsItemEnabled() && l->MatchesAccel(Key, Shift)) return l;
  }
  return nullptr;
}

TdxBarItemLink* TCustomdxBarControl::LinkByAccelerator(Word Key, TShiftState Shift, bool& Ambiguous,
                                                       TdxBarItemLink* StartLink) const {
  Ambiguous = false;
  TdxBarItemLink* found = FindAccelLink(Key, Shift, StartLink);
  if (!found || !found->Control() || !found->Control()->IsItemEnabled()) return nullptr;
  TdxBarItemLink* next = FindAccelLink(Key, Shift, found);
  Ambiguous = next && next != found;
  return found;
}

void TCustomdxBarControl::SelectOrCloseByEscape(TdxBarItemControl* AControl) {
  if (BehaviorOptions() & (1 << 1))
    ChangeSelectedControl(AControl);
  else
    CloseByEscape();
}

std::vector<TdxBarItemLink*> TCustomdxBarControl::AcceleratorLinks() const {
  std::vector<TdxBarItemLink*> r;
  for (Integer i = 0; FItemLinks && i < FItemLinks->GetShownLinkCount(); ++i) r.push_back(FItemLinks->GetShownLink(i));
  return r;
}

void TCustomdxBarControl::SelectAndExecute(TdxBarItemControl* AControl, bool SelectOnly) {
  TObjectLinkGuard self(this);
  SelectItemControl(AControl);
  // Enter takes the way of a pressed key, so the window may hand it to a drop-down first.
  if (self.Alive() && !SelectOnly && HandleAllocated()) SendMessage(Handle(), WM_KEYDOWN, VK_RETURN, 0);
}

void TCustomdxBarControl::WndProc(TMessage& Message) {
  if (!IsMouseMsg(Message.Msg)) return TCustomControl::WndProc(Message);
  TObjectLinkGuard self(this);
  const TMessage* outer = FMouseMessage;
  FMouseMessage = &Message;
  // Put back also when a handler raises: the message lives no longer than this call.
  TdxBarFinally restore{[this, &self, outer] {
    if (self.Alive()) FMouseMessage = outer;
  }};
  TCustomControl::WndProc(Message);
}

void TCustomdxBarControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_DESTROY:
      if (!ComponentState().Contains(csDestroying)) {
        ChangeMarkState(0);
        DetachHostedControls();
      }
      break;
    case WM_WINDOWPOSCHANGED:
      TCustomControl::Dispatch(Message);
      if (!ComponentState().Contains(csDestroying)) WindowPosChanged(*reinterpret_cast<const WINDOWPOS*>(Message.LParam));
      return;
    case WM_MOUSEACTIVATE:
      TCustomControl::Dispatch(Message);
      Message.Result = MA_NOACTIVATE;
      return;
    case WM_NCACTIVATE:
      // The window it belongs to shows active with it, and the bar always draws as active.
      if (Message.WParam == 1)
        if (TdxBarManager* m = BarManager(); m && !m->IsCustomizingOrDesigning() && HandleAllocated())
          if (HWND parent = GetParent(Handle())) SendMessage(parent, WM_NCACTIVATE, 1, 0);
      Message.WParam = 1;
      break;
    case WM_SETFOCUS: {
      // A selected edit control keeps the focus with its bar.
      if (TdxBarItemControl* c = SelectedControl(); c && c->IsWindowedControl()) {
        TCustomControl::Dispatch(Message);
        return;
      }
      // Bar windows never keep the focus: while customizing it goes to the customizing dialog
      // (the bar stays above it meanwhile), else back to the manager's control.
      TdxBarManager* m = BarManager();
      auto* owner = m ? dynamic_cast<TWinControl*>(m->Owner()) : nullptr;
      TdxBarCustomizingForm* f = m && m->IsCustomizing() ? CurrentCustomizingForm() : nullptr;
      if (f && f->HandleAllocated()) {
        const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
        SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, flags);
        ::SetFocus(f->Handle());
        SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, flags);
      } else if (owner && owner->HandleAllocated() && IsWindowVisible(owner->Handle())) {
        ::SetFocus(owner->Handle());
      } else if (HWND next = GetWindow(owner && owner->HandleAllocated() ? owner->Handle() : Handle(), GW_HWNDNEXT)) {
        // A hidden owner passes it to the window below it.
        ::SetFocus(next);
      }
      return;
    }
    case WM_KILLFOCUS:
      TCustomControl::Dispatch(Message);
      if (Message.WParam == 0) CloseBar();
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!IsInActiveChain() || FIgnoreNextClick) return;
      TCustomControl::Dispatch(Message);
      return;
    case WM_LBUTTONUP:
      if (!IsInActiveChain()) return;
      WMLButtonUp(Message);
      return;
    case WM_MOUSEMOVE: {
      if (!IsInActiveChain()) return;
      TObjectLinkGuard self(this);
      TCustomControl::Dispatch(Message);
      if (!self.Alive()) return;
      if (IgnoresMouse(true)) {
        if (IgnoresMouse(false)) MouseLeave();
      } else {
        // The message's own point: a move queued before the pointer went on is not taken for
        // the pointer resting where it is now.
        FLastMousePos = ClientToScreen(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
      }
      return;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
      if (!IsInActiveChain()) return;
      break;
    case WM_KEYDOWN: {
      Word key = static_cast<Word>(Message.WParam);
      HandleKeyDown(key, KeyDataToShiftState(Message.LParam));
      Message.WParam = key;
      return;
    }
    case WM_CANCELMODE:
    case CM_CANCELMODE:
      // Whoever cancels the mode (a menu opening, another window taking over) takes the mouse
      // too: the held press is dropped, so its release clicks nothing.
      if (FClickedControl) {
        FClickedControl = nullptr;
        if (GetCapture() == Handle()) ReleaseCapture();
      }
      break;
    case WM_CAPTURECHANGED:
      // The mouse taken or let go without a cancelled mode drops the held press all the same,
      // and a customizing press no longer starts a drag.
      if (reinterpret_cast<HWND>(Message.LParam) != Handle()) {
        FClickedControl = nullptr;
        DropPendingDrag();
      }
      break;
    case WM_COMMAND: {
      TCustomControl::Dispatch(Message);
      // Hosted edit windows hear their own change notices.
      HWND child = reinterpret_cast<HWND>(Message.LParam);
      if (Message.Result == 0 && HIWORD(Message.WParam) == EN_CHANGE && child && IsChild(Handle(), child))
        Message.Result = SendMessage(child, WM_COMMAND, Message.WParam, Message.LParam);
      return;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
      HWND child = reinterpret_cast<HWND>(Message.LParam);
      for (Integer i = 0; FItemLinks && i < FItemLinks->GetShownLinkCount(); ++i)
        if (TdxBarItemControl* c = FItemLinks->GetShownLink(i)->Control();
            c && c->AnswerEditColor(child, reinterpret_cast<HDC>(Message.WParam), Message.Result))
          return;
      break;
    }
    case WM_DXBARREBUILD: RebuildBar(); return;
    case WM_DXBARREFRESHHOT: {
      POINT p{};
      if (!FActive && HandleAllocated() && GetCursorPos(&p) && ::WindowFromPoint(p) == Handle())
        MoveToRestingPointer(false);
      return;
    }
    case CM_FONTCHANGED: MetricsChanged(); break;
    case CM_VISIBLECHANGED:
      TCustomControl::Dispatch(Message);
      // Windows placed on the controls show and hide with the bar window.
      for (Integer i = 0; FItemLinks && i < FItemLinks->GetShowableLinkCount(); ++i)
        if (TdxBarItemControl* c = FItemLinks->GetShowableLink(i)->Control(); c && c->Parent() == this)
          c->HostedVisibilityChanged(Visible()), c->OwnerBarHidden(!Visible());
      // A floating or popup bar window is a top-level window of its own: it shows without
      // taking the activation.
      if (!Parent() && !ComponentState().Contains(csDestroying)) {
        auto* menu = dynamic_cast<TdxBarSubMenuControl*>(this);
        if (Visible() && menu && menu->IsAnimating()) {
          // The animation's first step shows the window.
        } else if (Visible()) {
          HandleNeeded();
          SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        } else if (HandleAllocated()) {
          ShowWindow(Handle(), SW_HIDE);
        }
      }
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

BOOL (*BarAnimateWindow)(HWND, DWORD, DWORD) = nullptr;
BOOL (*BarSetLayeredWindowAttributes)(HWND, COLORREF, BYTE, DWORD) = nullptr;
BOOL (*BarUpdateLayeredWindow)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD) = nullptr;

bool TdxBarSubMenuControl::MenusShownExpanded() { return GMenusShownExpanded; }
void TdxBarSubMenuControl::SetMenusShownExpanded(bool Value) { GMenusShownExpanded = Value; }

void InitializeDxBarControls() {
  BarAnimateWindow = &AnimateWindow;
  BarPlaySound = &PlaySoundA;
  BarSetLayeredWindowAttributes = &SetLayeredWindowAttributes;
  // Strips of their own alpha need a desktop that composes windows; without one the shadow is
  // the solid band.
  BarUpdateLayeredWindow = DwmCompositionActive() ? &UpdateLayeredWindow : nullptr;
  RegisterClass(TdxBarDockControl::StaticClass());
  RegisterClass(TdxBarPopupMenu::StaticClass());
}

void FinalizeDxBarControls() {
  ResetBarHints();
  GActiveBarControl = nullptr;
  GLeftPressBar = nullptr;
}

// ---- popup placement and shape ----

void TCustomdxBarControl::AdjustPopupPosition(TPoint& Pos, const TRect& OwnerRect, Integer Height) {
  (void)OwnerRect;
  if (GetWorkAreaAt(Pos).bottom - Pos.y < Height) Pos.y = ClientOrigin().y - Height;
}

void TdxBarSubMenuControl::AdjustPopupPosition(TPoint& Pos, const TRect& OwnerRect, Integer Height) {
  Pos.y = OwnerRect.bottom + 20;
  if (GetWorkAreaAt(Pos).bottom - Pos.y < Height) Pos.y = OwnerRect.top - Height - 20;
}

void TCustomdxBarControl::Resize() {
  TCustomControl::Resize();
  if (!IsTemporaryBar() || !HandleAllocated()) return;
  if (TdxBarPainter* painter = Painter()) painter->ShapeTemporaryBarWindow(Handle(), TRect{0, 0, Width(), Height()}, true);
}
