// The menu windows: sub-menus, their chain and the popup menu.
#include "dxBarAccessibility.h"
#include "dxBarControls.h"
#include "dxBarDesignController.h"
#include "dxBarPainters.h"
#include "dxBarQuickControl.h"
#include "dxBarRoutines.h"
#include "dxBarStrs.h"
#include "dxBarCanvas.h"
#include "dxBarCustForm.h"
#include "dxBarFinally.h"
#include "dxBarHints.h"
#include "StdCtl.h"
#include "dxBarSubItems.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

// ---------------------------------------------------------------------------------------------
// Menus

VC_IMPLEMENT_CLASS(TdxBarSubMenuControl) {}

TBitmap* TdxBarSubMenuControl::BackgroundBitmap() const {
  if (FPopupMenu && !FPopupMenu->BackgroundBitmap()->Empty()) return FPopupMenu->BackgroundBitmap();
  TBitmap* b = BarManager() ? BarManager()->Backgrounds()->SubMenu() : nullptr;
  return b && !b->Empty() ? b : nullptr;
}

TFont* TdxBarSubMenuControl::BarFont() const {
  // A menu opened from a bar speaks in that bar's font.
  if (TCustomdxBarControl* parent = ParentBar(); parent && parent != this && IsBarControlAlive(parent))
    return parent->BarFont();
  if (FPopupMenu && FPopupMenu->UseOwnFont()) return FPopupMenu->Font();
  return TCustomdxBarControl::BarFont();
}

TFont* TdxBarSubMenuControl::EditorFont() const {
  if (TCustomdxBarControl* parent = ParentBar(); parent && parent != this && IsBarControlAlive(parent))
    return parent->EditorFont();
  if (FPopupMenu && FPopupMenu->UseOwnFont()) return FPopupMenu->EditFont();
  return TCustomdxBarControl::EditorFont();
}

TdxBarSubMenuControl::TdxBarSubMenuControl(TdxBarManager* ABarManager)
    : TCustomdxBarControl(ABarManager) {}

TdxBarSubMenuControl::~TdxBarSubMenuControl() {
  if (IsCustomizing()) GiveChoiceBackToOpener();
  if (TdxBarManager* m = BarManager()) m->ForgetLockedSubMenu(this);
  CollapseContainerItems();
  KillExpandTimer();
  FreePaleBrush();
}

// A menu freed while it is open during customizing: the customizer's choice goes back to the
// sub-item it dropped from, which no longer counts as open.
void TdxBarSubMenuControl::GiveChoiceBackToOpener() {
  FSelectedLink = nullptr;
  TCustomdxBarControl* parent = ParentBar();
  TdxBarManager* m = BarManager();
  if (!m || !parent || !IsBarControlAlive(parent) || !parent->ItemLinks()) return;
  TdxBarItemLinks* links = parent->ItemLinks();
  for (Integer i = 0; i < links->GetShownLinkCount(); ++i) {
    auto* opener = dynamic_cast<TdxBarSubItemControl*>(links->GetShownLink(i)->Control());
    if (!opener || opener->SubMenuControl() != this || !opener->IsDroppedDown()) continue;
    m->StoreSelectedItem(opener);
    // Only the flag: closing the menu through the control would free this window again.
    opener->TdxBarItemControl::ControlInactivate(true);
    opener->RepaintControl();
    return;
  }
}

void TdxBarSubMenuControl::FreePaleBrush() {
  if (FPaleBrush) DeleteObject(FPaleBrush);
  if (FPalePalette) DeleteObject(FPalePalette);
  FPaleBrush = nullptr;
  FPalePalette = nullptr;
}

void TdxBarSubMenuControl::CreatePaleBrush() {
  // Made for each showing: the screen's depth or the manager's style may have changed since.
  FreePaleBrush();
  COLORREF face = ColorToRGB(clBtnFace);
  auto lighter = [](Integer c) { return static_cast<BYTE>(std::min<Integer>(c + 20, 255)); };
  BYTE r = lighter(GetRValue(face)), g = lighter(GetGValue(face)), b = lighter(GetBValue(face));
  if (RecentFirstStyle() && BarScreenColorDepth() <= 8) {
    // On a screen of 256 colours or fewer the pale colour is a palette entry of its own, so the
    // screen's palette does not turn it into the button face.
    LOGPALETTE lp{0x300, 1, {{r, g, b, 0}}};
    FPalePalette = CreatePalette(&lp);
    FPaleBrush = CreateSolidBrush(PALETTEINDEX(0));
  } else {
    FPaleBrush = CreateSolidBrush(RGB(r, g, b));
  }
}

bool TdxBarSubMenuControl::IsUpdateLocked() const {
  if (!TCustomdxBarControl::IsUpdateLocked()) return false;
  if (TdxBarManager* m = BarManager()) m->RememberLockedSubMenu(const_cast<TdxBarSubMenuControl*>(this));
  return true;
}


bool TdxBarSubMenuControl::RecentFirstStyle() const {
  TdxBarManager* m = BarManager();
  return m && m->IsEffectiveStyleEnhanced() && m->MenusShowRecentItemsFirst();
}

bool TdxBarSubMenuControl::ShowsMark() const {
  return RecentFirstStyle() && FItemLinks && FItemLinks->GetShownLinkCount() < FItemLinks->GetShowableLinkCount();
}

Integer TdxBarSubMenuControl::MarkAreaSize() const {
  if (!ShowsMark()) return 0;
  // The mark cell of the menu's text as the look sizes it (a look with a picture for the button
  // makes room for the picture); without a look: the height of a digit plus one, made even
  // around an odd check-mark glyph.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = nullptr;
  if (TFont* f = BarFont()) old = SelectObject(dc, f->Handle());
  Integer cell = 0;
  if (TdxBarPainter* painter = Painter()) {
    Integer arrow = 0;
    painter->SubMenuMarkAndArrowSizes(dc, TextSize(), cell, arrow);
  } else {
    SIZE sz{};
    GetTextExtentPoint32(dc, "0", 1, &sz);
    Integer glyph = (sz.cy + 1 - 6) / 2;
    cell = glyph % 2 ? 2 * glyph + 4 : sz.cy + 1;
  }
  if (old) SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return cell;
}

TRect TdxBarSubMenuControl::MarkRect() const {
  if (!ShowsMark()) return TRect{};
  // Below the links, as wide as they are.
  TRect c = ClientRect(), m = ItemsMargins();
  return TRect{c.left + m.left, c.bottom - m.bottom - MarkAreaSize(), c.right - m.right, c.bottom - m.bottom};
}

TRect TdxBarSubMenuControl::MarkScreenRect() const {
  if (!FDetachCaptionHot || !HandleAllocated()) return TCustomdxBarControl::MarkScreenRect();
  // The caption lies in the frame: window coordinates.
  TRect r = DetachCaptionRect();
  RECT w{};
  GetWindowRect(const_cast<TdxBarSubMenuControl*>(this)->Handle(), &w);
  OffsetRect(&r, w.left, w.top);
  return r;
}

String TdxBarSubMenuControl::MarkHintText() const { return ResolveResString(dxSBAR_EXPAND); }

bool TdxBarSubMenuControl::IsOverMark(TPoint ClientPoint) const {
  TRect r = MarkRect();
  return PtInRect(&r, ClientPoint);
}

void TdxBarSubMenuControl::ApplyRecentLimit() {
  if (!FItemLinks) return;
  bool recentFirst = RecentFirstStyle() && !MenusShownExpanded();
  FItemLinks->SetShownLimit(recentFirst ? FItemLinks->ComputeRecentLimit() : -1);
}

void TdxBarSubMenuControl::MarkNonRecentLinks() {
  if (!FItemLinks) return;
  Integer count = FItemLinks->GetShownLinkCount();
  bool mark = RecentFirstStyle() && MenusShownExpanded();
  Integer recent = mark ? FItemLinks->ComputeRecentLimit() : -1;
  if (recent < 0) recent = FItemLinks->GetShowableLinkCount();
  bool prevPale = false;
  for (Integer i = FScrollIndex; i < count; ++i) {
    TdxBarItemControl* c = FItemLinks->GetShownLink(i)->Control();
    if (!c) continue;
    bool pale = mark && FItemLinks->GetShownLink(i)->GetRecentIndex() >= recent;
    // The first link starts a run only when it is pale below a detach caption.
    bool runStart = mark && (i > FScrollIndex ? pale != prevPale : pale && IsDetachable());
    c->SetPaleState(pale, runStart);
    prevPale = pale;
  }
}

void TdxBarSubMenuControl::StartExpandTimer(UINT Interval, bool ExpandNow) {
  KillExpandTimer();
  if (!HandleAllocated()) return;
  FExpandTimer = SetTimer(Handle(), ExpandNow ? 3 : 2, Interval, nullptr);
}

void TdxBarSubMenuControl::KillExpandTimer() {
  if (FExpandTimer && HandleAllocated()) KillTimer(Handle(), FExpandTimer);
  FExpandTimer = 0;
}

void TdxBarSubMenuControl::ExpandTimerFired(UINT_PTR Id) {
  KillExpandTimer();
  if (!Active() || !Visible()) return;
  if (Id == 3)
    ChangeMarkState(2);
  else if (!ChildBar())
    ChangeMarkState(1);
}

void TdxBarSubMenuControl::ChangeMarkState(Integer State) {
  TdxBarManager* m = BarManager();
  if (!m || IsCustomizing() || !RecentFirstStyle() || (State != 0 && !ShowsMark())) return;
  // The button does not light under an edit being typed into.
  if (TdxBarItemControl* s = SelectedControl(); State == 1 && s && s->IsWindowedControl() && s->IsEditingNow())
    State = 0;
  bool changed = State != FMarkState;
  if (changed) {
    FMarkState = State;
    if (State == 2) {
      TObjectLinkGuard self(this);
      ExpandToFullMenu();
      if (!self.Alive()) return;
    } else if (HandleAllocated()) {
      RECT r = MarkRect();
      InvalidateRect(Handle(), &r, FALSE);
    }
  }
  // Resting on the lit button for the hint window's pause expands; each move over it starts again.
  if (m->ShowFullMenusAfterDelay()) {
    KillExpandTimer();
    POINT cursor{};
    GetCursorPos(&cursor);
    if (FMarkState == 1 && HandleAllocated() && IsOverMark(ScreenToClient(TPoint{cursor.x, cursor.y})))
      StartExpandTimer(static_cast<UINT>(BarHintWindow()->ShowDelay()), true);
  } else if (FMarkState == 1) {
    // Asked again on each move over the button, so the hint waits for the pointer to rest and
    // comes back once something else hid it.
    m->ActivateHint(true, MarkHintText(), this);
  } else {
    m->HideHint();
  }
}

void TdxBarSubMenuControl::ChangeSelectedControl(TdxBarItemControl* AControl) {
  TCustomdxBarControl::ChangeSelectedControl(AControl);
  if (FMarkState != 0 || !HandleAllocated() || ComponentState().Contains(csDestroying)) return;
  KillExpandTimer();
  TdxBarManager* m = BarManager();
  if (Active() && Visible() && !FClosing && ShowsMark() && !MenusShownExpanded() && m && m->ShowFullMenusAfterDelay())
    StartExpandTimer(ExpandDelay, false);
  if (!AControl || !AControl->ItemLink()) return;
  TRect r = AControl->ItemLink()->ItemRect();
  if (!IsRectEmpty(&r)) return;
  if (FRebuildingLinks)
    FRevealSelection = true;
  else
    MakeItemVisible(AControl);
}

void TdxBarSubMenuControl::ExpandToFullMenu() {
  if (!ShowsMark()) return;
  SetMenusShownExpanded(true);
  KillExpandTimer();
  StopScrolling();
  StopOpeningAnimation();
  // The window goes and is made again with every link, from the point asked for and animating
  // again; the menu stays active, and its owner hears it close up and pop up again.
  FAnimateOnShow = true;
  FShadow->UpdateVisible(false);
  TObjectLinkGuard self(this);
  {
    FReopeningExpanded = true;
    TdxBarFinally done{[this, &self] {
      if (self.Alive()) FReopeningExpanded = false;
    }};
    SetVisible(false);
    if (self.Alive() && HandleAllocated()) DestroyHandle();
    if (self.Alive() && OnCloseUpNotification.Assigned()) OnCloseUpNotification(this);
  }
  // A close-up handler that closed the menu ends it here.
  if (!self.Alive() || !Active() || ComponentState().Contains(csDestroying)) return;
  ShowWithAnimation(FRequested);
}

void TdxBarSubMenuControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomdxBarControl::Notification(AComponent, Operation);
}

bool TdxBarSubMenuControl::RightButtonActsAsLeft() const {
  if (!FOwnerSpanX && !FOwnerSpanY) return true;
  auto* parent = dynamic_cast<TdxBarSubMenuControl*>(ParentBar());
  return parent && parent->RightButtonActsAsLeft();
}

bool TdxBarSubMenuControl::IsOwnerWindow(HWND Wnd) const {
  return Wnd && FOwnerControl && FOwnerControl->HandleAllocated() && FOwnerControl->Handle() == Wnd;
}

bool TdxBarSubMenuControl::ShadowVisible() const {
  return !IsAnimating() && !FFadeTimer && TCustomdxBarControl::ShadowVisible();
}

void TdxBarSubMenuControl::CreateParams(TCreateParams& Params) {
  TCustomdxBarControl::CreateParams(Params);
  // Windows in the menu (an entry's edit) are left out of its painting; a private DC and the
  // pixels under it saved while it shows, and a repaint whenever its size changes.
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC | CS_SAVEBITS;
  TdxBarManager* m = BarManager();
  auto* owner = m ? dynamic_cast<TWinControl*>(m->Owner()) : nullptr;
  Params.WndParent = owner && owner->HandleAllocated() ? owner->Handle() : nullptr;
  if (FExplicitParentWnd && IsWindow(FExplicitParentWnd)) Params.WndParent = FExplicitParentWnd;
  // dropped down from a bar, or popped up on its own or from another menu
  const bool fromBar = ParentBar() && !dynamic_cast<TdxBarSubMenuControl*>(ParentBar());
  Params.DesktopType = fromBar ? WDT_DROPDOWNMENU : WDT_POPUPMENU;
}

TSize TdxBarSubMenuControl::ContentExtent() {
  CreateItemControls();
  Integer w = 0, h = 0;
  // A scrolled menu holds the links from its scroll index on; the look's own top scroll button
  // takes its room above them.
  for (Integer i = std::max<Integer>(FScrollIndex, 0); i < ItemLinks()->GetShownLinkCount(); ++i) {
    TdxBarItemLink* l = ItemLinks()->GetShownLink(i);
    if (!l->Control()) continue;
    w = std::max(w, l->Control()->MeasureWidth());
    h += GroupGapBefore(l) + l->Control()->MeasureHeight();
  }
  if (FScrollIndex > 0 && UsesSkinScrollButtons()) h += ScrollStripHeight();
  // An empty menu is still 100 pixels wide and one text row high.
  if (w == 0) w = 100;
  if (h <= 2) h += TextSize();
  return TSize{w, h + MarkAreaSize()};
}

TSize TdxBarSubMenuControl::CalcSize() {
  // The pale runs of a full menu are marked first: their gaps take room.
  CreateItemControls();
  MarkNonRecentLinks();
  TSize content = ContentExtent();
  TRect m = ItemsMargins(), f = FrameMargins(true);
  return TSize{content.cx + f.left + f.right + m.left + m.right, content.cy + f.top + f.bottom + m.top + m.bottom};
}

void TdxBarSubMenuControl::PlaceOnScreen(TSize Size, bool& FlippedX, bool& FlippedY) {
  FlippedX = FlippedY = false;
  if (TRect pane{}; ParentBar() && ParentBar()->ExtraPaneScreenRect(pane)) {
    SetBounds(pane.left, pane.top, pane.right - pane.left, pane.bottom - pane.top);
    return;
  }
  // the owner stays where the first request put it, also when the menu is placed again
  const TRect work = OwnerWorkArea(FRequested, Size);
  PlaceFrom(FRequested, Size, work, FlippedX, FlippedY);
  TSize preferred{};
  if (FRepositioning || !QueryPreferredSize(preferred)) return;
  // Once more with the size the menu asks for, from where it stands now; a second flip undoes
  // the first.
  FRepositioning = true;
  TdxBarFinally done{[this] { FRepositioning = false; }};
  bool againX = false, againY = false;
  PlaceFrom(TPoint{Left(), Top()}, preferred, work, againX, againY);
  FlippedX = FlippedX != againX;
  FlippedY = FlippedY != againY;
}

TRect TdxBarSubMenuControl::OwnerWorkArea(TPoint At, TSize Size) const {
  TRect owner{At.x, At.y, At.x, At.y};
  if (FOwnerSpanX)
    owner = FHorzDirection == dirLeft ? TRect{At.x + Size.cx, At.y, At.x + Size.cx + FOwnerSpanX, At.y + 1}
                                      : TRect{At.x - FOwnerSpanX, At.y, At.x, At.y + 1};
  else if (FOwnerSpanY)
    owner = FVertDirection == dirUp ? TRect{At.x, At.y + Size.cy, At.x + 1, At.y + Size.cy + FOwnerSpanY}
                                    : TRect{At.x, At.y - FOwnerSpanY, At.x + 1, At.y};
  TRect work;
  GetWorkAreaOfOwner(owner, work);
  return work;
}

void TdxBarSubMenuControl::PlaceFrom(TPoint At, TSize Size, const TRect& OwnerWork, bool& FlippedX, bool& FlippedY) {
  const TRect wa = OwnerWork;
  Integer l = At.x, t = At.y, w = Size.cx, h = Size.cy;
  FlippedX = FlippedY = false;
  if (l + w > wa.right) {
    if (!FOwnerSpanX) {
      // a menu at a point turns left of it; one below or above its owner is moved in below
      if (!FOwnerSpanY && l - w >= wa.left) {
        l -= w;
        FlippedX = true;
      }
    } else if (wa.right - l < l - FOwnerSpanX - wa.left) {
      l = l - FOwnerSpanX - w;
      FlippedX = true;
    }
  }
  if (l < wa.left && FOwnerSpanX && FHorzDirection == dirLeft &&
      l + w - wa.left < wa.right - (l + w + FOwnerSpanX)) {
    // Opening leftward from the owner's left side: the right side has more room.
    l = l + w + FOwnerSpanX;
    FlippedX = true;
  }
  // pushed back only where no monitor beside shows it across the seam
  const TRect across = WorkAreaAcrossSeams(wa, TRect{l, t, l + w, t + std::min<Integer>(h, wa.bottom - t)});
  if (l + w > across.right) l = across.right - w;
  if (l < across.left) l = across.left;
  if (ClipsWidthToWorkArea()) w = std::min<Integer>(w, across.right - l);
  if (t + h > wa.bottom) {
    if (FOwnerSpanY) {
      if (wa.bottom - t < t - FOwnerSpanY - wa.top) {
        t = t - FOwnerSpanY - h;
        FlippedY = true;
      } else {
        h = wa.bottom - t;
      }
    } else if (FOwnerSpanX || t - h < wa.top) {
      t = wa.bottom - h;
    } else {
      t -= h;
      FlippedY = true;
    }
  }
  if (t < wa.top) {
    if (FVertDirection == dirUp && FOwnerSpanY && t + h - wa.top < wa.bottom - (t + h + FOwnerSpanY)) {
      // Opening upward from the owner's top: below the owner has more room.
      t = t + h + FOwnerSpanY;
      h = std::min<Integer>(h, wa.bottom - t);
      FlippedY = true;
    } else {
      // A menu that stays above its owner (flipped up, or opening upward) keeps its bottom there
      // and scrolls; any other starts at the top of the work area.
      const bool keepsBottom = FOwnerSpanY && (FVertDirection == dirUp ? !FlippedY : FlippedY);
      if (keepsBottom) h -= wa.top - t;
      t = wa.top;
      h = std::min<Integer>(h, wa.bottom - t);
    }
  }
  SetBounds(l, t, w, h);
}

void TdxBarSubMenuControl::ShowWithAnimation(TPoint ScreenPoint) {
  FClosedByEscape = false;
  if (OnPopupNotification.Assigned()) {
    TObjectLinkGuard self(this);
    OnPopupNotification(this);
    if (!self.Alive() || ComponentState().Contains(csDestroying)) return;
  }
  FRequested = ScreenPoint;
  FScrollIndex = 0;
  FMarkState = 0;
  // Containers are listed in place, except while customizing, where they stand as themselves.
  if (TdxBarManager* bm = BarManager(); !(bm && bm->IsCustomizingOrDesigning())) ExpandContainerItems();
  CreatePaleBrush();
  // Activation first: a new chain of menus decides whether its menus show every link.
  SetActiveState(true);
  ApplyRecentLimit();
  bool flippedX = false, flipped = false;
  PlaceOnScreen(CalcSize(), flippedX, flipped);
  TdxBarManager* m = BarManager();
  // The animation is the one of the manager of the toolbar at the root of the chain.
  TCustomdxBarControl* root = GetChainRootToolbar(this);
  TdxBarManager* animations = root ? root->BarManager() : nullptr;
  if (!animations) animations = m;
  FEffectiveAnimation = animations ? animations->MenuAnimations() : maNone;
  if (FEffectiveAnimation == maRandom) FEffectiveAnimation = RandomAnimation(static_cast<Integer>(std::rand() % 100));
  FAnimateOnShow = FAnimateOnShow && FEffectiveAnimation != maNone && FEffectiveAnimation != maFade &&
                   ItemLinks() && ItemLinks()->GetShowableLinkCount() > 0 && !(m && m->IsCustomizingOrDesigning());
  HandleNeeded();
  // A window kept from an earlier showing takes its frame again: the detach caption may have come
  // or gone meanwhile.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  RebuildBar();
  StopFadeTimer();
  if (FAnimateOnShow) {
    // A menu grows away from its owner: the way it prefers to open, or the other way when
    // placement turned it round.
    FAnim = TAnimation{};
    FAnim.Leftward = (FHorzDirection == dirLeft) != flippedX;
    FAnim.Upward = (FVertDirection == dirUp) != flipped;
    StartAnimation();
  } else if (FEffectiveAnimation == maFade && BarAnimateWindow) {
    // The shadow comes once the menu stands opaque.
    if (BarAnimateWindow(Handle(), FadeTime, AW_BLEND)) FFadeTimer = SetTimer(Handle(), 5, FadeTime, nullptr);
  }
  SetVisible(true);
  UpdateShadow();
  PlayBarSound(0);
  if (ShowsMark() && m && m->ShowFullMenusAfterDelay()) StartExpandTimer(ExpandDelay, true);
}

TdxBarMenuAnimations TdxBarSubMenuControl::RandomAnimation(Integer Draw) {
  return Draw < 33 ? maUnfold : Draw < 66 ? maSlide : maFade;
}

void TdxBarSubMenuControl::StartAnimation() {
  TAnimation& a = FAnim;
  a.FinalLeft = Left();
  a.FinalTop = Top();
  a.ClientWidth = ClientWidth();
  a.ClientHeight = ClientHeight();
  a.FrameWidth = Width() - a.ClientWidth;
  a.FrameHeight = Height() - a.ClientHeight;
  // The finished menu, painted once; each step shows more of it.
  FAnimImage = std::make_unique<TBitmap>();
  FAnimImage->SetSize(a.ClientWidth, a.ClientHeight);
  PaintWindow(FAnimImage->Canvas()->Handle());
  if (FEffectiveAnimation == maUnfold) {
    a.SizeOffset = a.ClientHeight - a.ClientWidth;
    if (a.SizeOffset <= 0) {
      a.Shown = TRect{0, 0, -a.SizeOffset, 0};
      a.TotalGrowth = a.ClientHeight;
    } else {
      a.Shown = TRect{0, 0, 0, a.SizeOffset};
      a.TotalGrowth = a.ClientWidth;
    }
    a.StepSize = 8;
  } else {
    a.SizeOffset = 0;
    a.Shown = TRect{0, 0, a.ClientWidth, 0};
    a.TotalGrowth = a.ClientHeight;
    a.StepSize = 17;
  }
  a.Steps = a.TotalGrowth / a.StepSize;
  a.Step = 0;
  if (a.Steps == 0) {
    FinishAnimation();
    return;
  }
  FAnimTimer = SetTimer(Handle(), 1, 10, nullptr);
}

void TdxBarSubMenuControl::PaintAnimationStep() {
  TAnimation& a = FAnim;
  Integer g = ++a.Step * a.StepSize;
  Integer w = a.SizeOffset < 0 ? g - a.SizeOffset : g;
  Integer h = a.SizeOffset < 0 ? g : g + a.SizeOffset;
  if (FEffectiveAnimation == maSlide) w = a.ClientWidth;
  Integer left = a.Leftward ? Left() + ClientWidth() - w : a.FinalLeft;
  Integer top = a.Upward ? Top() + ClientHeight() - h : a.FinalTop;
  SetWindowPos(Handle(), nullptr, left, top, a.FrameWidth + w, a.FrameHeight + h,
               SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
  // The part of the finished image the window shows now.
  Integer sx = a.Leftward && !a.Upward ? a.ClientWidth - w : 0;
  Integer sy = a.Upward ? 0 : a.ClientHeight - h;
  HDC dc = GetDC(Handle());
  BitBlt(dc, 0, 0, w, h, FAnimImage->Canvas()->Handle(), sx, sy, SRCCOPY);
  ReleaseDC(Handle(), dc);
  a.Shown = TRect{0, 0, w, h};
  if (a.Step >= a.Steps) FinishAnimation();
}

void TdxBarSubMenuControl::FinishAnimation() {
  if (FAnimTimer && HandleAllocated()) KillTimer(Handle(), FAnimTimer);
  FAnimTimer = 0;
  FAnimImage.reset();
  if (ComponentState().Contains(csDestroying) || !HandleAllocated()) return;
  FAnimateOnShow = false;
  SetWindowPos(Handle(), nullptr, FAnim.FinalLeft, FAnim.FinalTop, FAnim.FrameWidth + FAnim.ClientWidth,
               FAnim.FrameHeight + FAnim.ClientHeight,
               SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER);
  Invalidate();
  UpdateShadow();
}

Integer TdxBarSubMenuControl::MenuArrowIndent() const {
  TdxBarPainter* painter = Painter();
  return painter ? painter->SubMenuFrameWidth() : 0;
}

Integer TdxBarSubMenuControl::FrameWidth() const {
  TdxBarPainter* painter = Painter();
  return painter ? painter->SubMenuBorderWidth() : 1;
}

TRect TdxBarSubMenuControl::ItemsMargins() const {
  TdxBarPainter* painter = Painter();
  TRect m = painter ? painter->SubMenuItemsMarginsFor(IsDetachable()) : TRect{2, 2, 2, 2};
  m.left += OwnerBarSize();
  return m;
}

TRect TdxBarSubMenuControl::ContentRect() const {
  TdxBarPainter* painter = Painter();
  TRect m = painter ? painter->SubMenuItemsMargins() : TRect{2, 2, 2, 2};
  TRect c = ClientRect();
  return TRect{c.left + m.left, c.top + m.top, c.right - m.right, c.bottom - m.bottom};
}

Integer TdxBarSubMenuControl::ScrollStripHeight() const {
  // The look's height for a text row of the menu.
  Integer h = 0;
  for (Integer i = 0; FItemLinks && i < FItemLinks->GetShownLinkCount() && !h; ++i)
    if (TdxBarItemControl* c = FItemLinks->GetShownLink(i)->Control()) h = c->RowTextHeight();
  if (!h) h = 22;
  TdxBarPainter* painter = Painter();
  return painter ? painter->ScrollButtonHeight(h) : h;
}

bool TdxBarSubMenuControl::UsesSkinScrollButtons() const {
  TdxBarPainter* p = Painter();
  return p && p->UsesSkinScrollButtons();
}

TRect TdxBarSubMenuControl::ScrollButtonRect(bool Top) const {
  TdxBarPainter* p = Painter();
  return p ? p->ScrollButtonRect(this, Top) : TRect{};
}

Integer TdxBarSubMenuControl::ScrollTimerInterval() const {
  TdxBarPainter* p = Painter();
  return p && p->UsesSkinScrollButtons() ? SkinScrollInterval : ScrollInterval;
}

void TdxBarSubMenuControl::SetScrollIndex(Integer Value) {
  Value = std::max<Integer>(0, Value);
  if (Value == FScrollIndex) return;
  FScrollIndex = Value;
  if (!HandleAllocated()) return;
  CalculateViewInfo();
  Invalidate();
}

void TdxBarSubMenuControlViewInfo::Recalculate() {
  TCustomdxBarControl* menu = BarControl();
  menu->CalculateLayout();
  ResetContents();
  TdxBarItemLinks* links = menu->ItemLinks();
  if (!links) return;
  const TRect visible = menu->ItemsRect();
  TdxBarPainter* painter = menu->Painter();
  for (Integer i = 0; i < links->GetShownLinkCount(); ++i) {
    TdxBarItemLink* l = links->GetShownLink(i);
    TdxBarItemControl* c = l->Control();
    if (!c) continue;
    TdxBarItemControlViewInfo* v = c->ViewInfo();
    // Only the rows in sight: those scrolled out or under a strip are not among the menu's items.
    TRect r = l->ItemRect();
    if (IsRectEmpty(&r)) {
      v->SetBounds(TRect{});
      continue;
    }
    AppendItemViewInfo(v);
    r.bottom = std::max(r.top, std::min(r.bottom, visible.bottom));
    v->SetBounds(r);
    if (painter && l->BeginGroup() && !menu->DropsGroupGap(l))
      AppendSeparator(painter->MenuGroupSeparatorRect(l->ItemRect(), c->PaleRunStart()), 0, c);
  }
}

void TdxBarSubMenuControl::CalculateLayout() {
  MarkNonRecentLinks();
  FReserveBottomStrip = false;
  FScrollNeighbours[0] = FScrollNeighbours[1] = TRect{};
  TCustomdxBarControl::CalculateLayout();
  FCanScrollUp = FScrollIndex > 0;
  FCanScrollDown = false;
  if (!FItemLinks) return;
  if (UsesSkinScrollButtons()) {
    // The strips take their room out of the item area: no row hides under them.
    for (Integer pass = 0; pass < 2; ++pass) {
      TRect items = ItemsRect();
      FCanScrollDown = false;
      for (Integer i = FItemLinks->GetShownLinkCount() - 1; i >= FScrollIndex; --i) {
        TdxBarItemLink* l = FItemLinks->GetShownLink(i);
        if (!l->Control()) continue;
        TRect r = l->ItemRect();
        FCanScrollDown = IsRectEmpty(&r) || r.bottom > items.bottom;
        break;
      }
      if (!FCanScrollDown || FReserveBottomStrip) break;
      FReserveBottomStrip = true;
      TCustomdxBarControl::CalculateLayout();
    }
    return;
  }
  TRect items = ItemsRect();
  Integer count = FItemLinks->GetShownLinkCount();
  // Links below the laid-out ones, or the last one reaching past the bottom, remain to be seen.
  for (Integer i = count - 1; i >= FScrollIndex; --i) {
    TdxBarItemLink* l = FItemLinks->GetShownLink(i);
    if (!l->Control()) continue;
    TRect r = l->ItemRect();
    FCanScrollDown = IsRectEmpty(&r) || r.bottom > items.bottom;
    break;
  }
  // The rows under the strips count as hidden: they are neither drawn nor hit.
  TRect top = ScrollButtonRect(true), bottom = ScrollButtonRect(false);
  for (Integer i = FScrollIndex; i < count; ++i) {
    TdxBarItemLink* l = FItemLinks->GetShownLink(i);
    TRect r = l->ItemRect();
    if (IsRectEmpty(&r)) continue;
    bool underTop = FCanScrollUp && r.top < top.bottom, underBottom = FCanScrollDown && r.bottom > bottom.top;
    if (!underTop && !underBottom) continue;
    // The last row under the top strip and the first under the bottom one border the shown rows.
    if (underTop) FScrollNeighbours[0] = r;
    else if (IsRectEmpty(&FScrollNeighbours[1])) FScrollNeighbours[1] = r;
    l->SetItemRect(TRect{});
  }
}

void TdxBarSubMenuControl::Rebuild(bool Full) {
  {
    // The controls made anew may be chosen again before the window takes its new size: the chosen
    // one is brought into sight once the menu stands at that size.
    const bool outer = !FRebuildingLinks;
    FRebuildingLinks = true;
    TdxBarFinally done{[this, outer] {
      if (outer) FRebuildingLinks = false;
    }};
    TCustomdxBarControl::Rebuild(Full);
  }
  if (FReplacing) return;
  if (!Visible() || !HandleAllocated() || IsAnimating() || ComponentState().Contains(csDestroying) ||
      IsUpdateLocked()) {
    RevealSelection();
    return;
  }
  FReplacing = true;
  TdxBarFinally done{[this] { FReplacing = false; }};
  ApplyRecentLimit();
  bool flippedX = false, flippedY = false;
  PlaceOnScreen(CalcSize(), flippedX, flippedY);
  CalculateViewInfo();
  // Scrolled while nothing is left below: the links above come back, one at a time.
  while (FScrollIndex > 0 && !FCanScrollDown) {
    FScrollIndex -= 1;
    CalculateViewInfo();
    if (FCanScrollDown) {
      FScrollIndex += 1;
      CalculateViewInfo();
      break;
    }
  }
  RevealSelection();
  Invalidate();
  UpdateShadow();
}

void TdxBarSubMenuControl::RevealSelection() {
  if (std::exchange(FRevealSelection, false)) MakeItemVisible(SelectedControl());
}

void TdxBarSubMenuControl::MakeItemVisible(TdxBarItemControl* AControl) {
  if (!AControl || !FItemLinks || !HandleAllocated()) return;
  Integer index = -1;
  for (Integer i = 0; i < FItemLinks->GetShownLinkCount(); ++i)
    if (FItemLinks->GetShownLink(i)->Control() == AControl) index = i;
  if (index < 0) return;
  // One link at a time, as the strips would, until the row shows; bounded by the link count.
  for (Integer guard = FItemLinks->GetShownLinkCount(); guard > 0; --guard) {
    TRect r = AControl->ItemLink()->ItemRect();
    if (!IsRectEmpty(&r)) break;
    if (index < FScrollIndex + 1 && FCanScrollUp)
      SetScrollIndex(FScrollIndex - 1);
    else if (index >= FScrollIndex && FCanScrollDown)
      SetScrollIndex(FScrollIndex + 1);
    else
      break;
  }
}

void TdxBarSubMenuControl::DrawNonClientArea(HDC DC) {
  RECT r{0, 0, Width(), Height()};
  // The border only: the client area paints its margins itself.
  Integer saved = SaveDC(DC);
  TRect f = FrameMargins(true);
  ExcludeClipRect(DC, f.left, f.top, Width() - f.right, Height() - f.bottom);
  if (TdxBarPainter* painter = Painter()) {
    if (IsDetachable()) {
      // The band of the detach caption stands on the menu's background.
      FillRect(DC, &r, painter->SubMenuBackgroundBrush());
    }
    painter->PaintSubMenuWindowFrame(DC, r, this);
    if (IsDetachable()) {
      TdxBarWindowMetrics metrics;
      metrics.BackgroundBrush = painter->SubMenuBackgroundBrush();
      painter->PaintSubMenuDragBarFrame(DC, r, GetDetachCaptionHeight(), Active(), FDetachCaptionHot, metrics);
      TRect caption = DetachCaptionRect();
      painter->FillDragBarCaption(DC, caption, Active(), FDetachCaptionHot, metrics);
    }
  } else {
    HBRUSH frame = CreateSolidBrush(ColorToRGB(clBtnShadow));
    FrameRect(DC, &r, frame);
    DeleteObject(frame);
  }
  RestoreDC(DC, saved);
}

std::vector<TdxBarItemLink*> TdxBarSubMenuControl::AcceleratorLinks() const {
  // The links behind the expand button answer their accelerators too.
  std::vector<TdxBarItemLink*> r;
  for (Integer i = 0; FItemLinks && i < FItemLinks->GetShowableLinkCount(); ++i)
    r.push_back(FItemLinks->GetShowableLink(i));
  return r;
}

void TdxBarSubMenuControl::SelectAndExecute(TdxBarItemControl* AControl, bool SelectOnly) {
  TdxBarItemLink* link = AControl ? AControl->ItemLink() : nullptr;
  TdxBarManager* m = BarManager();
  // A link behind the expand button shows first, unless running it closes the menu anyway.
  if (link && FItemLinks->GetShownIndex(link) < 0 && m && m->IsEffectiveStyleEnhanced() &&
      (SelectOnly || !AControl->ClickClosesBar())) {
    TObjectLinkGuard self(this);
    ExpandToFullMenu();
    if (!self.Alive()) return;
    // The full menu made its controls again.
    AControl = link->Control();
    if (!AControl) return;
  }
  TCustomdxBarControl::SelectAndExecute(AControl, SelectOnly);
}

bool TdxBarSubMenuControl::IsDesigning() const {
  if (TCustomdxBarControl::IsDesigning() || FPopupMenu) return true;
  auto* sub = dynamic_cast<TdxBarSubItem*>(SubItem());
  return sub && sub->AllowCustomizing();
}

bool TdxBarSubMenuControl::IsCustomizing() const {
  if (IsInTemporaryBar()) return false;
  if (TCustomdxBarSubItem* sub = SubItem(); sub && sub->LinksSilent()) return false;
  return TCustomdxBarControl::IsCustomizing();
}

void TdxBarSubMenuControl::HoverAt(Integer X, Integer Y, bool& Allow) {
  TObjectLinkGuard self(this);
  Perform(WM_MOUSEMOVE, 0, MAKELPARAM(X, Y));
  if (self.Alive() && FScrollTimer) Allow = false;
}

void TdxBarSubMenuControl::DropTargetAt(TPoint P, TdxBarItemLink*& Link, bool& Vertical, bool& BeforeLink,
                                        bool& AtSeparator) {
  TRect top = ScrollButtonRect(true), bottom = ScrollButtonRect(false);
  if ((FCanScrollUp && PtInRect(&top, P)) || (FCanScrollDown && PtInRect(&bottom, P)) || (ShowsMark() && IsOverMark(P))) {
    Link = nullptr;
    Vertical = ArrangesVertically();
    BeforeLink = AtSeparator = false;
    return;
  }
  TCustomdxBarControl::DropTargetAt(P, Link, Vertical, BeforeLink, AtSeparator);
}

void TdxBarSubMenuControl::ScrollStep() {
  POINT cursor{};
  GetCursorPos(&cursor);
  TPoint p = ScreenToClient(TPoint{cursor.x, cursor.y});
  TRect top = ScrollButtonRect(true), bottom = ScrollButtonRect(false);
  if (FCanScrollUp && PtInRect(&top, p)) {
    SetScrollIndex(FScrollIndex - 1);
  } else if (FCanScrollDown && PtInRect(&bottom, p)) {
    SetScrollIndex(FScrollIndex + 1);
  } else {
    StopScrolling();
    // The row now under the pointer takes the hot-tracking; during an item drag the form that
    // holds the drag takes the move, so the drop target is found again.
    TdxBarManager* m = BarManager();
    auto* form = m && m->IsDragging() ? dynamic_cast<TWinControl*>(m->Owner()) : nullptr;
    if (form && form->HandleAllocated()) {
      TPoint f = form->ScreenToClient(TPoint{cursor.x, cursor.y});
      PostMessage(form->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(f.x, f.y));
    } else {
      PostMessage(Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    }
  }
}

void TdxBarSubMenuControl::StopScrolling() {
  if (FScrollTimer && HandleAllocated()) KillTimer(Handle(), FScrollTimer);
  FScrollTimer = 0;
  FScrollMousePos = TPoint{-1, -1};
}

void TdxBarSubMenuControl::StopOpeningAnimation() {
  if (IsAnimating()) FinishAnimation();
}

void TdxBarSubMenuControl::StopFadeTimer() {
  if (FFadeTimer && HandleAllocated()) KillTimer(Handle(), FFadeTimer);
  FFadeTimer = 0;
}

Integer TdxBarSubMenuControl::OwnerBarSize() const {
  if (FPopupMenu) return FPopupMenu->BarSize();
  TCustomdxBarSubItem* s = SubItem();
  return s ? s->BarSize() : 0;
}

void TdxBarSubMenuControl::CalculateItemsRect() {
  TRect r = ClientRect(), m = ItemsMargins();
  r = TRect{r.left + m.left, r.top + m.top, r.right - m.right, r.bottom - m.bottom - MarkAreaSize()};
  if (UsesSkinScrollButtons()) {
    if (FScrollIndex > 0) r.top += ScrollStripHeight();
    if (FReserveBottomStrip) r.bottom -= ScrollStripHeight();
  }
  SetItemsRect(r);
}

Integer TdxBarSubMenuControl::ItemRowHeight(TdxBarItemControl* AControl) const {
  Integer h = TCustomdxBarControl::ItemRowHeight(AControl);
  if (!AControl || AControl->LinksKind() == 0) return h;
  TdxBarItemLinks* links = AControl->ItemLink() ? AControl->ItemLink()->GetItemLinks() : nullptr;
  if (links && links->GetEffectiveShowDescriptions()) return static_cast<Integer>(std::nearbyint(h * 2.5));
  return 2 * h;
}

void TdxBarSubMenuControl::Paint() {
  if (IsAnimating()) return;
  TCustomdxBarControl::Paint();
  TRect content = ContentRect();
  if (Integer strip = OwnerBarSize(); strip > 0) {
    TRect bar{content.left, content.top, content.left + strip, content.bottom};
    if (FPopupMenu)
      FPopupMenu->DoPaintBar(Canvas(), bar);
    else if (TCustomdxBarSubItem* s = SubItem())
      s->DoPaintBar(Canvas(), bar);
  }
  TdxBarPainter* painter = Painter();
  if (!painter) return;
  HDC dc = Canvas()->Handle();
  // The look's margins round the links; below a detach caption the frame joins the caption's.
  TRect clientFrame = ClientRect();
  if (IsDetachable()) clientFrame.top -= painter->SubMenuClientFrameRaise();
  painter->PaintSubMenuClientFrame(dc, painter->SubMenuBackgroundBrush(), clientFrame, this);
  TdxBarWindowMetrics metrics;
  metrics.BackgroundBrush = painter->SubMenuBackgroundBrush();
  metrics.DrawBackground = [this](HDC DC, const TRect& R) { DrawBackground(DC, R); };
  // The edges of pale runs, where the look draws them; the last shown link is the one next to
  // the bottom scroll button.
  TdxBarItemLink* last = nullptr;
  std::vector<TdxBarItemLink*> shown;
  for (Integer i = FScrollIndex; FItemLinks && i < FItemLinks->GetShownLinkCount(); ++i) {
    TdxBarItemLink* l = FItemLinks->GetShownLink(i);
    TRect r = l->ItemRect();
    if (!l->Control() || IsRectEmpty(&r)) continue;
    shown.push_back(l);
    last = l;
  }
  for (size_t k = 0; k < shown.size(); ++k) {
    TdxBarItemControl* c = shown[k]->Control();
    if (!c->Pale() && !c->PaleRunStart()) continue;
    TdxBarMenuItemEdge e;
    e.ItemRect = shown[k]->ItemRect();
    e.Light = c->Pale();
    e.StartsRun = c->PaleRunStart();
    e.First = k == 0;
    e.Last = k + 1 == shown.size();
    e.HasSideStrip = OwnerBarSize() > 0;
    e.HasDragBar = IsDetachable();
    e.ClientHeight = ClientHeight();
    e.Background = metrics.BackgroundBrush;
    if (shown[k]->BeginGroup() && k > 0) {
      TRect above = shown[k - 1]->ItemRect();
      e.SeparatorRect = TRect{e.ItemRect.left, above.bottom, e.ItemRect.right, e.ItemRect.top};
    }
    painter->PaintMenuItemEdge(dc, e);
  }
  if (ShowsMark()) painter->DrawSubMenuExpandButton(dc, MarkRect(), CurrentMarkState() == 1, metrics);
  if (!FCanScrollUp && !FCanScrollDown) return;
  Integer text = ScrollButtonRect(true).bottom - ScrollButtonRect(true).top;
  Integer saved = SaveDC(dc);
  for (bool top : {true, false}) {
    if (!(top ? FCanScrollUp : FCanScrollDown)) continue;
    TRect r = ScrollButtonRect(top);
    DrawBackground(dc, r);
    painter->DrawScrollButton(dc, r, top, text, top ? FCanScrollUp : FCanScrollDown, metrics);
    if (!top && last) painter->DrawScrollButtonSeparator(dc, last->ItemRect(), last->Control()->PaleRunStart(), metrics);
    TRect neighbour = FScrollNeighbours[top ? 0 : 1], items = ItemsRect();
    IntersectRect(&neighbour, &neighbour, &items);
    painter->DrawScrollNeighbourItem(dc, neighbour, r, top, text, metrics);
  }
  RestoreDC(dc, saved);
}

void TdxBarSubMenuControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  StopOpeningAnimation();
  TObjectLinkGuard self(this);
  TCustomdxBarControl::MouseDown(Button, Shift, X, Y);
  if (!self.Alive() || Button != mbLeft) return;
  if (FDetachCaptionHot && IsOverDetachCaption(TPoint{X, Y})) {
    TrackDetachDrag();
    return;
  }
  if (!ShowsMark() || !IsOverMark(TPoint{X, Y})) return;
  if (FMarkState == 1) {
    // The release of this press must not click whatever the full menu shows under it.
    FIgnoreNextClick = true;
    ChangeMarkState(2);
  } else {
    SelectItemControl(nullptr);
    ChangeMarkState(1);
  }
}

void TdxBarSubMenuControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (!IgnoresMouse(true)) StopOpeningAnimation();
  TPoint p{X, Y};
  if (IsDetachable() && !IgnoresMouse(true)) {
    TObjectLinkGuard self(this);
    SetDetachCaptionHot(IsOverDetachCaption(p));
    if (!self.Alive()) return;
    if (FDetachCaptionHot) {
      // Nothing in the menu is lit while the caption is.
      if (SelectedControl()) SelectItemControl(nullptr);
      return;
    }
  }
  if (ShowsMark() && !IgnoresMouse(true) && (IsOverMark(p) || FMarkState == 1)) {
    TObjectLinkGuard self(this);
    ChangeMarkState(IsOverMark(p) ? 1 : 0);
    if (!self.Alive()) return;
  }
  TRect top = ScrollButtonRect(true), bottom = ScrollButtonRect(false);
  if ((FCanScrollUp && PtInRect(&top, p)) || (FCanScrollDown && PtInRect(&bottom, p))) {
    TPoint screen = ClientToScreen(p);
    if (FScrollTimer || (screen.x == FScrollMousePos.x && screen.y == FScrollMousePos.y)) return;
    FScrollMousePos = screen;
    SelectItemControl(nullptr);
    FScrollTimer = SetTimer(Handle(), 4, ScrollTimerInterval(), nullptr);
    return;
  }
  TCustomdxBarControl::MouseMove(Shift, X, Y);
}

void TdxBarSubMenuControl::BarMouseLeave() {
  TObjectLinkGuard self(this);
  TCustomdxBarControl::BarMouseLeave();
  if (self.Alive() && FMarkState == 1) ChangeMarkState(0);
  if (self.Alive()) SetDetachCaptionHot(false);
}

void TdxBarSubMenuControl::DoCloseBar() {
  StopOpeningAnimation();
  KillExpandTimer();
  TObjectLinkGuard self(this);
  TCustomdxBarControl::DoCloseBar();
  if (!self.Alive()) return;
  KillExpandTimer();
  SetVisible(false);
  FShadow->UpdateVisible(false);
  CollapseContainerItems();
  if (FPopupMenu && FPopupMenu->InOwnLoop()) PostThreadMessage(GetCurrentThreadId(), WM_NULL, 0, 0);
  if (OnCloseUpNotification.Assigned()) OnCloseUpNotification(this);
}

void TdxBarSubMenuControl::HandleKeyDown(Word& Key, TShiftState Shift) {
  StopOpeningAnimation();
  if (ShowsMark()) {
    bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift), alt = Shift.Contains(ssAlt);
    bool ctrlOnly = ctrl && !shift && !alt;
    bool plain = !ctrl && !shift && !alt;
    if (Key == VK_DOWN && ctrlOnly) {
      ChangeMarkState(2);
      Key = 0;
      return;
    }
    Integer last = FItemLinks->GetShownLinkCount() - 1;
    if ((Key == VK_DOWN || Key == VK_TAB) && plain && last >= 0 && FSelectedLink == FItemLinks->GetShownLink(last)) {
      // The full menu takes the key again, so the selection moves on into it.
      TObjectLinkGuard self(this);
      ChangeMarkState(2);
      if (!self.Alive() || ShowsMark()) return;
    }
  }
  // The window's own walk comes first: Up and Down move along the menu as Left and Right move
  // along a toolbar, while Left and Right themselves are left to the menu.
  const Word pressed = Key;
  Word kept = 0;
  Word& walked = pressed == VK_LEFT || pressed == VK_RIGHT ? kept : Key;
  if (walked == VK_UP) walked = VK_LEFT;
  else if (walked == VK_DOWN) walked = VK_RIGHT;
  TObjectLinkGuard self(this);
  TCustomdxBarControl::HandleKeyDown(walked, Shift);
  if (!self.Alive()) return;
  MakeItemVisible(SelectedControl());
  // Then Enter runs and Escape, Left and Right leave the menu, while a chain of bars is open and
  // the selected entry does not take the key to open its own drop-down.
  const bool leaves = pressed == VK_RETURN || pressed == VK_ESCAPE || pressed == VK_LEFT || pressed == VK_RIGHT;
  if (!leaves || !GetActiveBarControl() || SendDropDownKey(pressed)) return;
  switch (pressed) {
    case VK_RETURN:
      if (TdxBarItemControl* c = SelectedControl()) c->PerformClick(false, VK_RETURN);
      return;
    case VK_ESCAPE: {
      // The bar this menu hangs from stays open on its entry, but no longer pressed: moving along
      // it only lights the entries again, it opens no menu.
      TCustomdxBarControl* parent = ParentBar();
      const bool keepsParent = parent && IsBarControlAlive(parent) && parent->SelectedControl();
      TObjectLinkGuard parentAlive(keepsParent ? parent : nullptr);
      CloseByEscape();
      if (keepsParent && parentAlive.Alive()) parent->SetDowned(false);
      return;
    }
    case VK_LEFT: {
      // Back to the menu this one was opened from, which stays open on its entry.
      TCustomdxBarControl* parent = ParentBar();
      if (dynamic_cast<TdxBarSubMenuControl*>(parent) && parent->SelectedControl()) {
        CloseByEscape();
      } else if (parent && parent == GetChainRootToolbar(this)) {
        // Beside a vertical toolbar Left goes back to its button as Escape does, leaving the
        // toolbar no longer pressed; below a horizontal one the toolbar opens the previous menu.
        if (parent->IsVertical())
          Perform(WM_KEYDOWN, VK_ESCAPE, 0);
        else
          parent->Perform(WM_KEYDOWN, VK_LEFT, 0);
      }
      return;
    }
    case VK_RIGHT:
      // The toolbar the chain hangs from moves on to its next menu.
      if (TCustomdxBarControl* root = GetChainRootToolbar(this)) root->Perform(WM_KEYDOWN, VK_RIGHT, 0);
      return;
    default: return;
  }
}

void TdxBarSubMenuControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_TIMER:
      if (FExpandTimer && Message.WParam == FExpandTimer) {
        ExpandTimerFired(FExpandTimer);
        return;
      }
      if (FAnimTimer && Message.WParam == FAnimTimer) {
        PaintAnimationStep();
        return;
      }
      if (FFadeTimer && Message.WParam == FFadeTimer) {
        StopFadeTimer();
        UpdateShadow();
        return;
      }
      if (FScrollTimer && Message.WParam == FScrollTimer) {
        ScrollStep();
        return;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      // A click while the menu scrolls does nothing; a release there still lets go of the entry
      // its press held, so the entries light under the pointer again.
      if (FScrollTimer) {
        if (Message.Msg == WM_LBUTTONUP && FClickedControl) {
          FClickedControl = nullptr;
          if (GetCapture() == Handle()) ReleaseCapture();
        }
        return;
      }
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      TObjectLinkGuard self(this);
      TCustomdxBarControl::Dispatch(Message);
      if (self.Alive() && RightButtonActsAsLeft() && IsInActiveChain())
        Perform(Message.Msg == WM_RBUTTONDOWN ? WM_LBUTTONDOWN : WM_LBUTTONUP,
                Message.Msg == WM_RBUTTONDOWN ? MK_LBUTTON : 0, Message.LParam);
      return;
    }
    case WM_DESTROY:
      StopOpeningAnimation();
      StopFadeTimer();
      StopScrolling();
      KillExpandTimer();
      break;
    case WM_NCCALCSIZE: {
      RECT* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                               : reinterpret_cast<RECT*>(Message.LParam);
      TRect f = FrameMargins(true);
      r->left += f.left;
      r->top += f.top;
      r->right -= f.right;
      r->bottom -= f.bottom;
      Message.Result = 0;
      return;
    }
    case WM_NCHITTEST:
      // The detach caption lies outside the client area but takes the mouse as the links do.
      if (IsDetachable()) {
        RECT w{};
        GetWindowRect(Handle(), &w);
        TPoint p{GET_X_LPARAM(Message.LParam) - w.left, GET_Y_LPARAM(Message.LParam) - w.top};
        TRect caption = DetachCaptionRect();
        if (PtInRect(&caption, p)) {
          Message.Result = HTCLIENT;
          return;
        }
      }
      break;
    case WM_NCPAINT: {
      HDC dc = GetWindowDC(Handle());
      DrawNonClientArea(dc);
      ReleaseDC(Handle(), dc);
      Message.Result = 0;
      return;
    }
    case WM_PRINT:
      // The system's blend takes its picture this way: frame and links, as on the screen.
      TCustomdxBarControl::Dispatch(Message);
      if (Message.LParam & PRF_NONCLIENT) DrawNonClientArea(reinterpret_cast<HDC>(Message.WParam));
      return;
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS; return;
    default: break;
  }
  TCustomdxBarControl::Dispatch(Message);
}

VC_IMPLEMENT_CLASS(TdxBarCustomPopupMenu) {
  using T = TdxBarCustomPopupMenu;
  c.Property("BackgroundBitmap", &T::BackgroundBitmap, &T::SetBackgroundBitmap)
      .Stored([](const T& m) { return !m.BackgroundBitmap()->Empty(); });
  c.Property("BarManager", &T::BarManager, &T::SetBarManager);
  c.Property("BarSize", &T::BarSize, &T::SetBarSize).Default(0);
  c.Property("ItemLinks", &T::ItemLinks, &T::SetItemLinks);
  c.Property("ItemOptions", &T::ItemOptions, &T::SetItemOptions);
  c.Property("UseOwnFont", &T::UseOwnFont, &T::SetUseOwnFont).Default(false);
  c.Property("Font", &T::Font, &T::SetFont).Stored([](const T& m) { return m.UseOwnFont(); });
  c.Property("UseRecentItems", &T::UseRecentItems, &T::SetUseRecentItems).Default(false);
  c.Property("OnCloseUp", &T::OnCloseUp, &T::OnCloseUp);
  c.Property("OnPaintBar", &T::OnPaintBar, &T::OnPaintBar);
  c.Property("OnPopup", &T::OnPopup, &T::OnPopup);
}

VC_IMPLEMENT_CLASS(TdxBarPopupMenu) {}

void TdxBarCustomPopupMenu::Loaded() {
  TdxBarComponent::Loaded();
  FItemLinks->ResolveLoadedItems();
}

void TdxBarCustomPopupMenu::SetItemLinks(TdxBarItemLinks* Value) {
  if (Value) FItemLinks->Assign(Value);
}

void TdxBarCustomPopupMenu::ManagerFontChanged() {
  if (!FBarManager) return;
  if (FUseOwnFont) {
    // The edit font of its own follows the manager's scaling and the system's icon-title font.
    OwnFontChanged();
    return;
  }
  {
    FInternalFontChange = true;
    TdxBarFinally done{[this] { FInternalFontChange = false; }};
    FFont->Assign(FBarManager->Font());
  }
  if (FSubMenuControl) FSubMenuControl->RefreshFont();
}

void TdxBarCustomPopupMenu::SetUseOwnFont(bool Value) {
  if (FUseOwnFont == Value) return;
  FUseOwnFont = Value;
  if (!Value && FBarManager) {
    FInternalFontChange = true;
    TdxBarFinally done{[this] { FInternalFontChange = false; }};
    FFont->Assign(FBarManager->Font());
  }
  OwnFontChanged();
}

void TdxBarCustomPopupMenu::OwnFontChanged() {
  if (FUseOwnFont) AssignSystemFontHeight(FFont.get(), FEditFont.get(), FBarManager && FBarManager->Scaled());
  if (FSubMenuControl) FSubMenuControl->RefreshFont();
}

namespace {
// The manager a new popup menu joins: its owner, the owner's, else the first one alive.
TComponent* CheckedPopupMenuOwner(TComponent* AOwner) {
  if (BarManagerList()->Count() == 0) throw Exception(ResolveResString(dxSBAR_NOBARMANAGERS));
  return AOwner;
}
}  // namespace

TdxBarCustomPopupMenu::TdxBarCustomPopupMenu(TComponent* AOwner) : TdxBarComponent(CheckedPopupMenuOwner(AOwner)) {
  TdxBarManager* m = FindOwnedBarManager(AOwner);
  if (!m) m = BarManagerList()->GetBarManager(0);
  FBarManager = m;
  if (m) m->AddPopupMenu(this);
  FFont = std::make_unique<TFont>();
  if (m) FFont->Assign(m->Font());
  FEditFont = std::make_unique<TFont>();
  FFont->SetOnChange([this](TObject*) {
    if (FInternalFontChange) return;
    FUseOwnFont = true;
    OwnFontChanged();
  });
  FBackgroundBitmap = std::make_unique<TBitmap>();
  FBackgroundBitmap->SetOnChange([this](TObject*) {
    if (FSubMenuControl) FSubMenuControl->Invalidate();
  });
  FItemLinks = std::make_unique<TdxBarItemLinks>(m, this);
  FItemLinks->SetUseRecentItems(false);
}

TdxBarCustomPopupMenu::~TdxBarCustomPopupMenu() {
  if (FBarManager) FBarManager->RemovePopupMenu(this);
  FFont->SetOnChange(nullptr);
  FBackgroundBitmap->SetOnChange(nullptr);
  ClosePopup();
  FItemLinks.reset();
}

namespace {
// Whether the links, or the menus their items drop down at any depth, are Target.
bool LinksReach(TdxBarItemLinks* From, const TdxBarItemLinks* Target, Integer Depth = 0) {
  if (!From || Depth > 32) return false;
  if (From == Target) return true;
  for (Integer i = 0; i < From->Count(); ++i)
    if (TdxBarItem* item = From->GetLink(i)->Item(); item && LinksReach(item->ItemLinks(), Target, Depth + 1))
      return true;
  return false;
}
}  // namespace

bool TdxBarCustomPopupMenu::CanContainItem(TdxBarItem* AItem, String& ErrorText) {
  if (!AItem->CanPlaceOn(true, this, ErrorText)) return false;
  if (LinksReach(AItem->ItemLinks(), FItemLinks.get())) {
    ErrorText = ResolveResString(dxSBAR_RECURSIVEMENUS);
    return false;
  }
  return true;
}

void TdxBarCustomPopupMenu::SetBarManager(TdxBarManager* Value) {
  // A menu always has a manager; its links go with it to the new one.
  if (!Value || FBarManager == Value) return;
  ClosePopup();
  if (FBarManager) FBarManager->RemovePopupMenu(this);
  FBarManager = Value;
  Value->AddPopupMenu(this);
  FItemLinks->SetBarManager(Value);
}

void TdxBarCustomPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarComponent::Notification(AComponent, Operation);
}

void TdxBarCustomPopupMenu::MenuDestroying(TObject*) {
  FSubMenuControl = nullptr;
  FireCloseUp();
}

void TdxBarCustomPopupMenu::PopupNoWait(Integer X, Integer Y, TCustomdxBarControl* AParentBar) {
  // Opening again from OnPopup would free the window that is about to show.
  if (!FBarManager || FFiringPopup) return;
  if (FSubMenuControl) {
    if (FSubMenuControl->Visible()) return;
    ClosePopup();
  }
  // A menu opened from a bar replaces only that bar's open menu; any other opening closes them all.
  if (AParentBar && IsBarControlAlive(AParentBar)) {
    if (TCustomdxBarControl* open = AParentBar->ChildBar(); open && open->IsPopupLike()) open->CloseByEscape();
  } else {
    CloseActiveBarMenus();
  }
  TdxBarSubMenuControl* w = CreateMenuControl();
  w->OnDestroying = [this](TObject* s) { MenuDestroying(s); };
  w->SetPopupMenu(this);
  FSubMenuControl = w;
  if (AParentBar && IsBarControlAlive(AParentBar)) {
    w->SetParentBar(AParentBar);
    w->SetOpeningDropDownControl(FOwnerItemControl);
  }
  w->AssignItemLinks(FItemLinks.get());
  // At the asked point already when OnPopup runs; placement may move it when it shows.
  w->SetBounds(X, Y, w->Width(), w->Height());
  w->SetAnimateOnShow(FAnimate);
  w->SetOwnerSpanX(FOwnerWidth);
  w->SetOwnerSpanY(FOwnerHeight);
  if (FHasOwnerBounds) w->SetOwnerBounds(FOwnerBounds);
  w->SetOwnerControl(FOwnerControl);
  // A menu owned by a windowed control belongs to that control's window.
  if (auto* owner = dynamic_cast<TWinControl*>(Owner()); owner && owner->HandleAllocated())
    w->SetExplicitParentWnd(owner->Handle());
  // OnPopup comes before the window shows: a handler may still change the links it shows.
  w->OnPopupNotification = [this](TObject*) {
    FCloseUpPending = true;
    if (!OnPopup.Assigned()) return;
    TObjectLinkGuard menu(this);
    FFiringPopup = true;
    TdxBarFinally done{[this, &menu] {
      if (menu.Alive()) FFiringPopup = false;
    }};
    OnPopup(this);
  };
  // However the menu closes (a click, Escape, a press outside, code), OnCloseUp comes once.
  w->OnCloseUpNotification = [this](TObject*) {
    FireCloseUp();
  };
  TObjectLinkGuard self(this);
  try {
    w->ShowWithAnimation(TPoint{X, Y});
  } catch (...) {
    // A menu that failed to show does not stay open behind the error.
    if (self.Alive()) ClosePopup();
    throw;
  }
}

TdxBarItemControl* TdxBarSubMenuControl::OpeningDropDownControl() const {
  TCustomdxBarControl* parent = ParentBar();
  // The pointer is only compared until the parent bar shows it still holds the control.
  if (!FOpeningDropDownControl || !parent || !IsBarControlAlive(parent)) return nullptr;
  return parent->ContainsItemControl(FOpeningDropDownControl) ? FOpeningDropDownControl : nullptr;
}

TdxBarSubMenuControl* TdxBarCustomPopupMenu::CreateMenuControl() { return new TdxBarSubMenuControl(FBarManager); }

void TdxBarCustomPopupMenu::ReplaceItemLinks(std::unique_ptr<TdxBarItemLinks> Value) {
  Value->SetUseRecentItems(FItemLinks->UseRecentItems());
  FItemLinks = std::move(Value);
}

void TdxBarCustomPopupMenu::CancelOtherModes() {
  if (TCustomForm* form = Screen->ActiveForm()) form->SendCancelMode(nullptr);
  if (FBarManager->IsCustomizingOrDesigning()) return;
  // Whoever holds the mouse (a pressed control, the bar whose button opens this menu) lets go:
  // the menu takes the clicks from here on.
  if (HWND capture = GetCapture()) {
    SendMessage(capture, CM_CANCELMODE, 0, 0);
    ReleaseCapture();
  }
}

void TdxBarCustomPopupMenu::PopupAt(Integer X, Integer Y) {
  // A menu counts as shown from its popup notification on: opening it again from OnPopup, before
  // its window is visible, must not start a loop that finds nothing shown and closes it.
  if (IsShown() || FCloseUpPending || !FBarManager) return;
  // A drop-down of a bar's item opens as that bar's child.
  TCustomdxBarControl* parent = FOwnerItemControl ? FOwnerItemControl->Parent() : nullptr;
  if (parent && !IsBarControlAlive(parent)) parent = nullptr;
  TObjectLinkGuard self(this), opener(parent);
  CancelOtherModes();
  if (!self.Alive() || IsShown() || (parent && !opener.Alive())) return;
  PopupNoWait(X, Y, parent);
  if (FOwnMessageLoop) RunMessageLoop();
}

void TdxBarCustomPopupMenu::RunMessageLoop() {
  TObjectLinkGuard self(this);
  FInOwnLoop = true;
  TdxBarFinally leave{[this, &self] {
    if (self.Alive()) FInOwnLoop = false;
  }};
  // The menu's own loop. A press outside the menu closes it; the message taken once the menu
  // is gone goes back to its window for the caller's loop.
  while (self.Alive() && IsShown()) {
    MSG msg;
    if (!GetModalMessage(&msg)) break;
    if (IsShown() && (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN)) {
      HWND w = FSubMenuControl->Handle();
      if (msg.hwnd != w && !IsChild(w, msg.hwnd) && !FSubMenuControl->IsOwnerWindow(msg.hwnd)) FSubMenuControl->CloseBar();
    }
    if (!self.Alive() || !IsShown()) {
      if (msg.message != WM_NULL) PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
      break;
    }
    if (msg.message == WM_COMMAND) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  if (self.Alive()) ClosePopup();
}

bool TdxBarCustomPopupMenu::HandleShortCut(TShortCut ShortCut) { return FItemLinks->HandleShortCut(ShortCut); }

bool TdxBarCustomPopupMenu::IsShortCut(Word Key, LPARAM KeyData) { return HandleShortCut(KeyToShortCut(Key, KeyData)); }

void TdxBarCustomPopupMenu::PopupAtCursor() {
  TPoint p{};
  GetCursorPos(&p);
  PopupAt(p.x, p.y);
}

void TdxBarCustomPopupMenu::PopupForOwner(Integer X, Integer Y, Integer OwnerWidth, Integer OwnerHeight, bool Animate,
                                    const TRect* OwnerBounds, bool OwnMessageLoop, TWinControl* OwnerControl) {
  FOwnerWidth = OwnerWidth;
  FOwnerHeight = OwnerHeight;
  FAnimate = Animate;
  FOwnMessageLoop = OwnMessageLoop;
  FHasOwnerBounds = OwnerBounds != nullptr;
  FOwnerBounds = OwnerBounds ? *OwnerBounds : TRect{};
  FOwnerControl = OwnerControl;
  TdxBarFinally reset{[this] {
    FOwnerWidth = FOwnerHeight = 0;
    FAnimate = FOwnMessageLoop = true;
    FHasOwnerBounds = false;
    FOwnerBounds = TRect{};
    FOwnerControl = nullptr;
  }};
  PopupAt(X, Y);
}

void TdxBarCustomPopupMenu::ClosePopup() {
  TdxBarSubMenuControl* w = FSubMenuControl;
  if (!w) return;
  FSubMenuControl = nullptr;
  w->OnDestroying = nullptr;
  w->OnCloseUpNotification = nullptr;
  delete w;
  FireCloseUp();
}

void TdxBarCustomPopupMenu::FireCloseUp() {
  if (!FCloseUpPending) return;
  FCloseUpPending = false;
  if (OnCloseUp.Assigned()) OnCloseUp(this);
}
