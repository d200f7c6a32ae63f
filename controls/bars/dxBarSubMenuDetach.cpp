// Tearing a menu off: the caption of a detachable sub-menu, and the drag that floats the
// sub-item's bar in the menu's place.
#include "dxBarControls.h"
#include "dxBarDesignController.h"
#include "dxBarFinally.h"
#include "dxBarStrs.h"
#include "dxBarSubItems.h"

TCustomdxBarSubItem* TdxBarSubMenuControl::SubItem() const {
  TdxBarItemLinks* links = ItemLinks();
  return links ? dynamic_cast<TCustomdxBarSubItem*>(links->LinksOwner()) : nullptr;
}

bool TdxBarSubMenuControl::IsDetachable() const {
  TCustomdxBarSubItem* s = SubItem();
  return (BehaviorOptions() & 1) && s && s->Detachable();
}

Integer TdxBarSubMenuControl::GetDetachCaptionHeight() const {
  Integer h = MeasureTextInFont(BarFont(), "Qq").cy / 2;
  return h % 2 == 0 ? h + 1 : h;
}

TRect TdxBarSubMenuControl::DetachCaptionRect() const {
  TRect r{0, 0, Width(), Height()};
  if (TdxBarPainter* painter = Painter()) painter->SubMenuDragBarInsets(r);
  r.bottom = r.top + GetDetachCaptionHeight();
  return r;
}

TRect TdxBarSubMenuControl::FrameMargins(bool WithDetachArea) const {
  Integer b = FrameWidth();
  TRect m{b, b, b, b};
  if (WithDetachArea && IsDetachable())
    if (TdxBarPainter* painter = Painter()) m.top += painter->SubMenuDragBarAreaHeight(GetDetachCaptionHeight());
  return m;
}

bool TdxBarSubMenuControl::IsOverDetachCaption(TPoint ClientPoint) const {
  if (!IsDetachable()) return false;
  // Client points above the client area lie in the caption's band.
  TRect f = FrameMargins(true), caption = DetachCaptionRect();
  TPoint p{ClientPoint.x + f.left, ClientPoint.y + f.top};
  return PtInRect(&caption, p) != 0;
}

void TdxBarSubMenuControl::RepaintDetachCaption() {
  TdxBarPainter* painter = Painter();
  if (!painter || !HandleAllocated() || !IsDetachable()) return;
  HDC dc = GetWindowDC(Handle());
  TdxBarWindowMetrics metrics;
  metrics.BackgroundBrush = painter->SubMenuBackgroundBrush();
  TRect caption = DetachCaptionRect();
  painter->FillDragBarCaption(dc, caption, Active(), FDetachCaptionHot, metrics);
  ReleaseDC(Handle(), dc);
}

void TdxBarSubMenuControl::SetDetachCaptionHot(bool Value) {
  if (FDetachCaptionHot == Value) return;
  FDetachCaptionHot = Value;
  RepaintDetachCaption();
  TdxBarManager* m = BarManager();
  if (!m) return;
  if (Value)
    m->ActivateHint(true, ResolveResString(dxSBAR_DRAGTOMAKEMENUFLOAT), this);
  else if (!SelectedControl())
    m->HideHint();
}

namespace {

// The sub-item control of the parent bar whose menu this is.
TdxBarSubItemControl* OpenerOf(TdxBarSubMenuControl* AMenu) {
  TCustomdxBarControl* parent = AMenu->ParentBar();
  TdxBarItemLinks* links = parent ? parent->ItemLinks() : nullptr;
  for (Integer i = 0; links && i < links->GetShownLinkCount(); ++i)
    if (auto* c = dynamic_cast<TdxBarSubItemControl*>(links->GetShownLink(i)->Control()); c && c->SubMenuControl() == AMenu)
      return c;
  return nullptr;
}

}  // namespace

void TdxBarSubMenuControl::TrackDetachDrag() {
  TCustomdxBarSubItem* sub = SubItem();
  if (!sub) return;
  TObjectLinkGuard self(this), subAlive(sub);
  sub->Detaching();
  if (!self.Alive() || !subAlive.Alive()) return;
  TdxBar* bar = sub->DetachingBarInstance();
  TCustomdxBarControl* parent = ParentBar();
  if (!IsDetachable() || !bar || !parent || !parent->HandleAllocated()) return;
  // A menu cannot tear off into the bar it hangs from.
  if (TdxBarControl* w = bar->GetBarControl(); w && w == GetChainRootBar(this)) return;
  TdxBarManager* m = BarManager();
  TdxBarPainter* painter = Painter();
  if (!m || !painter) return;

  // Everything the loop needs is taken now: the menu goes while the bar floats.
  TdxBarSubItemControl* opener = OpenerOf(this);
  TObjectLinkGuard openerAlive(opener), parentAlive(parent), barAlive(bar);
  TRect zone = DetachCaptionRect();
  OffsetRect(&zone, Left(), Top());
  InflateRect(&zone, 15, 15);
  const Integer captionHeight = painter->FloatingCaptionFullHeight();
  const HWND capture = parent->Handle();

  auto menuOpen = [&] {
    return openerAlive.Alive() && opener->SubMenuControl() && opener->SubMenuControl()->Visible();
  };
  auto openMenu = [&] {
    if (openerAlive.Alive() && !menuOpen()) opener->OpenDropDown(true);
  };
  auto closeMenu = [&] {
    if (menuOpen()) opener->ControlInactivate(true);
  };

  TdxBarDesignController* design = GetBarDesignController();
  if (design) design->SetDragging(true);
  bool torn = false, dropped = false;
  TdxBarFinally done{[&] {
    if (GetCapture() == capture) ReleaseCapture();
    if (torn && barAlive.Alive()) {
      TdxBarControl* w = bar->GetBarControl();
      if (dropped && w) {
        // Where it was let go is where it floats from now on.
        bar->SetFloatLeft(w->Left());
        bar->SetFloatTop(w->Top());
        w->StoreBarPosition();
      } else if (!dropped) {
        bar->SetVisible(false);
      }
    }
    if (design) design->SetDragging(false);
  }};

  SetCapture(capture);
  // Moves are measured from where the press was, not from where the pointer is by now: the moves
  // after it may be queued already.
  const DWORD pressed = GetMessagePos();
  TPoint last{GET_X_LPARAM(pressed), GET_Y_LPARAM(pressed)};
  while (GetCapture() == capture && parentAlive.Alive() && barAlive.Alive()) {
    MSG msg;
    if (!GetModalMessage(&msg)) break;
    if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) {
      if (msg.wParam == VK_ESCAPE) {
        if (torn) bar->SetVisible(false);
        openMenu();
        break;
      }
      continue;
    }
    if (msg.message == WM_LBUTTONUP) {
      dropped = true;
      break;
    }
    if (msg.message != WM_MOUSEMOVE) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      continue;
    }
    // The point the message was sent for: later moves may be queued behind it.
    POINT sp{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    ::ClientToScreen(msg.hwnd, &sp);
    TPoint p{sp.x, sp.y};
    if (p.x == last.x && p.y == last.y) continue;
    last = p;
    const bool inside = PtInRect(&zone, p) != 0;
    if (!torn) {
      if (inside) continue;
      torn = true;
      closeMenu();
      // Closing the menu must not end the drag.
      if (parentAlive.Alive() && GetCapture() != capture) SetCapture(capture);
      if (bar->Visible() && bar->DockingStyle() != dsNone) bar->SetVisible(false);
      bar->SetDockingStyle(dsNone);
      if (!bar->Visible()) {
        bar->SetFloatLeft(p.x - 100);
        bar->SetFloatTop(p.y - captionHeight / 2);
        bar->SetVisible(true);
      }
      if (GetCapture() != capture) SetCapture(capture);
      continue;
    }
    if (inside) {
      bar->SetVisible(false);
      torn = false;
      openMenu();
      break;
    }
    if (TdxBarControl* w = bar->GetBarControl(); w && w->HandleAllocated())
      SetWindowPos(w->Handle(), nullptr, p.x - w->Width() / 2, p.y - captionHeight / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}
