// The quick customization popup of a toolbar's mark, and the toolbar window's part in it: the
// popup copy of the window, what it lists, where it opens and how it closes.
#include "dxBarQuickControl.h"

#include "StdCtl.h"
#include "cxControls.h"
#include "dxBar.h"
#include "dxBarCustomizingMenus.h"
#include "dxBarDesignController.h"
#include "dxBarFinally.h"
#include "dxBarItem.h"
#include "dxBarItemControl.h"
#include "dxBarPainters.h"
#include "dxBarStrs.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// The toolbar window's side

TdxBarControl::TdxBarControl(TdxBarControl* AParentBarControl, TdxBar* ASourceBar)
    : TdxBarControl(ASourceBar ? ASourceBar->GetBarManager() : nullptr, nullptr) {
  FSourceBar = ASourceBar;
  SetParentBar(AParentBarControl);
  TdxBarManager* m = BarManager();
  if (!m) return;
  // The links are shown in a hidden bar of the copy's own, which goes with the copy.
  TdxBars* bars = m->Bars();
  bars->HoldChanges();
  TdxBar* bar = nullptr;
  try {
    bar = bars->Add();
    bar->SetAllowQuickCustomizing(false);
    bar->SetHidden(true);
    if (AParentBarControl) bar->Font()->Assign(AParentBarControl->Font());
    bar->SetUseOwnFont(false);
  } catch (...) {
    delete bar;
    bars->ReleaseChanges();
    throw;
  }
  bars->ReleaseChanges();
  FBar = bar;
  bar->ItemLinks()->SetInternal(true);
  AssignItemLinks(bar->ItemLinks());
}

bool TCustomdxBarControl::IsPointOnMark(TPoint ClientPoint) const {
  if (!HandleAllocated()) return false;
  TRect r = MarkScreenRect();
  TPoint s = const_cast<TCustomdxBarControl*>(this)->ClientToScreen(ClientPoint);
  return PtInRect(&r, s) != 0;
}

bool TCustomdxBarControl::IsCursorOnMark() const {
  POINT p{};
  if (!HandleAllocated() || !GetCursorPos(&p)) return false;
  TRect r = MarkScreenRect();
  return PtInRect(&r, p) != 0;
}

TCustomForm* TdxBarControl::GetHostForm() const {
  if (FDockControl)
    if (TCustomForm* f = ::GetParentForm(FDockControl)) return f;
  TdxBarManager* m = BarManager();
  return m ? m->GetNearestForm() : nullptr;
}

bool TdxBarControl::IgnoresMouse(bool CheckUnmoved) const {
  if (TCustomdxBarControl::IgnoresMouse(CheckUnmoved)) return true;
  if (FDockingStyle != dsNone) {
    TCustomForm* form = GetHostForm();
    HWND active = GetActiveWindow();
    TdxBarManager* m = BarManager();
    auto* owner = m ? dynamic_cast<TWinControl*>(m->Owner()) : nullptr;
    HWND ownerWnd = owner && owner->HandleAllocated() ? owner->Handle() : nullptr;
    const bool ownedActive = ownerWnd && active && (GetParent(active) == ownerWnd || GetWindow(active, GW_OWNER) == ownerWnd);
    if (form && form->HandleAllocated() && active != form->Handle() && !ownedActive) return true;
  }
  // An open mark popup of a kind that keeps the pointer to itself leaves it only to the bar
  // windows opened from it.
  if (TdxBarDesignController* d = GetBarDesignController())
    if (TdxBarQuickControl* q = d->QuickControl();
        q && q->BlocksOtherBarsMouse() && q != this && !q->IsAncestorBarOf(this))
      return true;
  return false;
}

TRect TdxBarControl::MarkScreenRect() const {
  if (!HandleAllocated()) return TRect{};
  auto* self = const_cast<TdxBarControl*>(this);
  TRect r;
  if (ShowsCaptionMark()) {
    // The caption mark lies in the frame: window coordinates.
    r = CaptionMarkRect();
    RECT w{};
    GetWindowRect(self->Handle(), &w);
    OffsetRect(&r, w.left, w.top);
  } else {
    r = MarkRect();
    TPoint o = self->ClientToScreen(TPoint{0, 0});
    OffsetRect(&r, o.x, o.y);
  }
  return IsRectEmpty(&r) ? TRect{} : r;
}

void TdxBarControl::StartMarkTimer() {
  if (FMarkTimer || !HandleAllocated()) return;
  FMarkTimer = SetTimer(Handle(), kMarkTimerId, 50, nullptr) != 0;
}

void TdxBarControl::StopMarkTimer() {
  if (!FMarkTimer) return;
  FMarkTimer = false;
  if (HandleAllocated()) KillTimer(Handle(), kMarkTimerId);
}

void TdxBarControl::MarkTimerTick() {
  TPoint p{};
  GetCursorPos(&p);
  TRect mark = MarkScreenRect();
  if (HandleAllocated() && IsWindowVisible(Handle()) && PtInRect(&mark, p)) return;
  StopMarkTimer();
  if (FMarkState == 1) ChangeMarkState(0);
}

void TdxBarControl::FreePopupCopy() {
  // Freed by someone else than the parent (its hidden bar went): the parent's mark lets go.
  if (auto* parent = dynamic_cast<TdxBarControl*>(ParentBar()); parent && parent->FQuickPopup == this) {
    parent->FQuickPopup = nullptr;
    // Also while customizing, where the mark's state is not changed otherwise.
    parent->FMarkState = 0;
    parent->RepaintMark();
  }
  if (HandleAllocated()) DestroyHandle();
  DestroyItemControls();
  AssignItemLinks(nullptr);
  TdxBar* bar = FBar;
  FBar = nullptr;
  if (bar && !bar->ComponentState().Contains(csDestroying)) delete bar;
}

const TdxBarQuickControlClassRec* TdxBarControl::QuickControlClass() const { return &TdxBarQuickControlClassOf; }

bool TdxBarControl::AllowsQuickCustomizing() const { return FBar && FBar->AllowQuickCustomizing(); }

void TdxBarControl::ChangeMarkState(Integer State) {
  TdxBarManager* m = BarManager();
  if (State == FMarkState || (m && m->IsCustomizing())) return;
  StopMarkTimer();
  if (State != 2 && FQuickPopup) {
    // A click in the popup may have freed this bar on the way.
    TObjectLinkGuard self(this);
    TdxBarControl* popup = FQuickPopup;
    FQuickPopup = nullptr;
    delete popup;
    if (!self.Alive()) return;
  }
  TCustomdxBarControl::ChangeMarkState(State);
  if (State == 1 && ShowsCaptionMark()) StartMarkTimer();
  if (State != 2 || !QuickControlClass() || !HandleAllocated()) return;
  // The mark's hint would lie over the popup.
  if (m) m->HideHint();
  TdxBarDesignController* d = GetBarDesignController();
  TObjectLinkGuard self(this);
  TdxBarControl* popup = d ? d->ShowQuickCustomizationPopup(this, MarkScreenRect()) : nullptr;
  if (!self.Alive()) return;
  FQuickPopup = popup;
  // Nothing to show: the mark is not left pressed.
  if (!popup) TCustomdxBarControl::ChangeMarkState(0);
  // Drawn pressed before the popup was placed: now it can join the side the popup took.
  else
    RepaintMark();
}

TdxBarCaptionButtons* TdxBarControl::GetCaptionButtons() const {
  TdxBar* bar = FSourceBar ? FSourceBar : FBar;
  return bar ? bar->CaptionButtons() : nullptr;
}

TRect TdxBarControl::ParentMarkScreenRect() const {
  auto* parent = dynamic_cast<const TdxBarControl*>(ParentBar());
  return parent ? parent->MarkScreenRect() : TRect{};
}

void TdxBarControl::FillMarkPopupLinks(TdxBarItemLinks* Links) {
  TdxBarItemLinks* own = ItemLinks();
  if (!Links || !own) return;
  Links->BeginUpdate();
  TdxBarFinally end{[Links] { Links->EndUpdate(); }};
  // Copies of the links the bar could not show, each standing for its source.
  for (Integer i = 0; i < own->GetShowableLinkCount(); ++i) {
    TdxBarItemLink* src = own->GetShowableLink(i);
    TRect r = src->ItemRect();
    bool hidden = own->GetShownIndex(src) < 0 || (src->Control() && IsRectEmpty(&r));
    if (!hidden || !src->Item()) continue;
    TdxBarItemLink* copy = Links->AddItemLink(src->Item());
    copy->SetSourceLink(src);
  }
  if (AllowsQuickCustomizing()) AddQuickCustomizeLink(Links);
}

void TdxBarControl::AddQuickCustomizeLink(TdxBarItemLinks* Links) {
  TdxBarDesignController* d = GetBarDesignController();
  if (!d) return;
  TdxBarItemLink* l = d->AddCommandLink(Links, TdxBarQuickAccessItem::StaticClass(), true, 0, TNotifyEvent(),
                                        ResolveResString(dxSBAR_ADDREMOVEBUTTONS));
  if (auto* access = l ? dynamic_cast<TdxBarQuickAccessItem*>(l->Item()) : nullptr)
    access->SetFillHandler(this, &TdxBarControl::RunQuickCustomize);
}

void TdxBarControl::RunQuickCustomize(TdxBarItemLinks* Links) {
  if (TdxBarDesignController* d = GetBarDesignController()) d->FreeLinkItems(Links);
  FillQuickCustomizeLinks(Links);
}

void TdxBarControl::FillQuickCustomizeLinks(TdxBarItemLinks* Links) {
  TdxBarDesignController* d = GetBarDesignController();
  TdxBarManager* m = BarManager();
  if (!d || !m || !FBar || !Links) return;
  TdxBar* bar = FBar;
  auto* entries = new TdxBarQuickCustItem(m);
  d->RegisterInternalItem(entries);
  // Drawn with a check while the link it stands for is visible.
  entries->SetButtonStyle(bsChecked);
  entries->SetToolbarLinks(bar->ItemLinks());
  Links->BeginUpdate();
  TdxBarFinally end{[Links] { Links->EndUpdate(); }};
  TdxBarItemLinks* own = bar->ItemLinks();
  // Only the links whose item shows now: an entry for an item that is never shown would change
  // nothing on the toolbar.
  for (Integer i = 0; i < own->GetAvailableLinkCount(); ++i) {
    TdxBarItemLink* src = own->GetAvailableLink(i);
    // A link whose item is not this manager's to customize gets no entry.
    if (src->Control() && !src->Control()->BelongsToOwnManager()) continue;
    Links->AddItemLink(entries)->SetData(src->Index());
  }
  bool reset = m->CanReset() && bar->CanReset();
  if (reset)
    d->AddCommandLink(Links, TdxBarQuickCustExtButton::StaticClass(), true, 0,
                      [bar](TObject*) {
                        if (TdxBarControl* w = bar->GetBarControl()) w->ResetBarAfterConfirm();
                      }, ResolveResString(dxSBAR_RESETTOOLBAR));
  d->AddCustomizeCommand(Links, TdxBarQuickCustExtButton::StaticClass(), !reset);
}

bool TdxBarControl::ResetBarAfterConfirm() {
  if (!FBar) return false;
  String text = Format(ResolveResString(dxSBAR_TOOLBARRESETCONFIRMATION), FBar->Caption());
  if (ShowBarMessageBox(text, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return false;
  FBar->Reset();
  return true;
}

TSize TdxBarControl::PopupSize() { return TSize{0, 0}; }

void TdxBarControl::ClosePopup() {
  if (auto* parent = dynamic_cast<TdxBarControl*>(ParentBar())) parent->ChangeMarkState(0);
}

void TdxBarControl::ShowAsPopupAt(const TRect& R, bool AlignLeft) {
  FClosedByEscape = false;
  TObjectLinkGuard self(this);
  HandleNeeded();
  const TSize size = PopupSize();
  auto* parent = dynamic_cast<TdxBarControl*>(ParentBar());
  const bool beside = parent && parent->IsVertical();
  TPoint p = beside ? TPoint{R.right, R.top} : AlignLeft ? TPoint{R.left, R.bottom} : TPoint{R.right - size.cx, R.bottom};
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  RECT work{};
  if (GetMonitorInfo(MonitorFromPoint(POINT{p.x, p.y}, MONITOR_DEFAULTTONEAREST), &mi))
    work = mi.rcWork;
  else
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  if (beside) {
    if (p.x + size.cx > work.right) p.x = R.left - size.cx;
    p.y = std::max<Integer>(work.top, std::min<Integer>(p.y, work.bottom - size.cy));
  } else {
    p.x = std::max<Integer>(work.left, std::min<Integer>(p.x, work.right - size.cx));
    if (p.y + size.cy > work.bottom) p.y = R.top - size.cy;
  }
  SetBounds(p.x, p.y, size.cx, size.cy);
  SetVisible(true);
  if (self.Alive()) UpdateShadow();
}

// ---------------------------------------------------------------------------------------------
// The popup

VC_IMPLEMENT_CLASS(TdxBarQuickControl) {}

const TdxBarQuickControlClassRec TdxBarQuickControlClassOf{
    "TdxBarQuickControl",
    [](TdxBarControl* P, TdxBar* B) -> TdxBarControl* { return new TdxBarQuickControl(P, B); }};

TdxBarQuickControl::TdxBarQuickControl(TdxBarControl* AParentBarControl, TdxBar* ASourceBar)
    : TdxBarControl(AParentBarControl, ASourceBar), FCloseTimer(std::make_unique<TcxTimer>(nullptr)) {
  if (TdxBarDesignController* d = GetBarDesignController()) d->ClearInternalItems();
  SetOwnerBounds(ParentMarkScreenRect());
  FCloseTimer->SetEnabled(false);
  FCloseTimer->SetInterval(200);
  FCloseTimer->SetOnTimer([this](TObject* S) { CloseTimerTick(S); });
}

TdxBarQuickControl::~TdxBarQuickControl() {
  FCloseTimer.reset();
  if (FShadow) FShadow->UpdateVisible(false);
  if (OnClosed) OnClosed();
}

TWinControl* TdxBarQuickControl::BoundOwnerControl() const { return ParentBarControl(); }

TCustomForm* TdxBarQuickControl::GetHostForm() const {
  TdxBarControl* parent = ParentBarControl();
  return parent ? parent->GetHostForm() : TdxBarControl::GetHostForm();
}

HBRUSH TdxBarQuickControl::BackgroundBrush() const {
  TdxBarPainter* p = Painter();
  return p ? p->QuickCustomizationBrush() : TdxBarControl::BackgroundBrush();
}

TSize TdxBarQuickControl::PopupSize() {
  TSize s = CalcSizeForWidth(dsNone, 0);
  s.cx += BorderWidth(dsNone);
  s.cy += BorderHeight(dsNone);
  return s;
}

void TdxBarQuickControl::ShowAsPopup(const TRect& R) {
  TdxBarControl* parent = ParentBarControl();
  TdxBarPainter* painter = Painter();
  ShowAsPopupAt(R, parent && parent->DockingStyle() == dsNone && painter && painter->AlignsQuickPopupLeft());
}

void TdxBarQuickControl::ClosePopup() {
  TObjectLinkGuard self(this);
  TdxBarControl::ClosePopup();
  // The parent could not take its mark back (it is customizing): the popup goes all the same.
  if (self.Alive()) delete this;
}

void TdxBarQuickControl::StartCloseTimer() {
  FCloseTimer->SetEnabled(false);
  FCloseTimer->SetEnabled(true);
}

void TdxBarQuickControl::CloseTimerTick(TObject*) {
  FCloseTimer->SetEnabled(false);
  TdxBarManager* m = BarManager();
  TdxBarItemControl* selected = m ? m->SelectedItem() : nullptr;
  if (!selected || selected->Parent() == this) return;
  try {
    ClosePopup();
  } catch (...) {
  }
}

void TdxBarQuickControl::CreateParams(TCreateParams& Params) {
  TdxBarControl::CreateParams(Params);
  Params.DesktopType = WDT_DROPDOWNMENU;
}

void TdxBarQuickControl::DoCloseBar() {
  TObjectLinkGuard self(this);
  TdxBarControl::DoCloseBar();
  if (!self.Alive()) return;
  // The press that closed the popup on the parent's mark must not open it again.
  TdxBarControl* parent = ParentBarControl();
  if (parent && parent->HandleAllocated() && GetAsyncKeyState(VK_LBUTTON) < 0) {
    POINT p{};
    GetCursorPos(&p);
    TRect mark = ParentMarkScreenRect();
    if (PtInRect(&mark, p)) parent->IgnoreNextClick();
  }
  ClosePopup();
}

void TdxBarQuickControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST:
      TdxBarControl::Dispatch(Message);
      // Neither moved nor sized: the frame is only a border.
      if (Message.Result != HTCLIENT) Message.Result = HTBORDER;
      SetHitCode(HTCLIENT);
      return;
    case WM_NCPAINT: {
      TdxBarControl::Dispatch(Message);
      if (TdxBarPainter* painter = Painter()) {
        HDC dc = GetWindowDC(Handle());
        painter->FillOwnerConnectorStrip(this, dc);
        ReleaseDC(Handle(), dc);
      }
      return;
    }
    case WM_RBUTTONDOWN:
      // No design menu in the popup.
      Message.Result = DefWindowProc(Handle(), Message.Msg, Message.WParam, Message.LParam);
      return;
    default: break;
  }
  TdxBarControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// Closing from the hooks

namespace {
TdxBarQuickControl* OpenQuickControl() {
  TdxBarDesignController* d = GetBarDesignController();
  TdxBarQuickControl* q = d ? d->QuickControl() : nullptr;
  return q && IsBarControlAlive(q) && q->HandleAllocated() && IsWindowVisible(q->Handle()) ? q : nullptr;
}
}  // namespace

void CloseQuickPopupOnPress(UINT Msg, HWND Wnd) {
  TdxBarQuickControl* q = OpenQuickControl();
  if (!q) return;
  if (q->Active()) {
    // An active popup leaves presses to the open chain, except on its parent toolbar, which
    // counts in the chain but does not take presses while the popup is open: the popup closes,
    // and a left press on the mark does not open it again.
    TdxBarControl* parent = q->ParentBarControl();
    if (!parent || !parent->HandleAllocated() || (Wnd != parent->Handle() && !IsChild(parent->Handle(), Wnd))) return;
    if (parent->IsCursorOnMark() && (Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONDBLCLK)) parent->IgnoreNextClick();
    q->ClosePopup();
    return;
  }
  // Inside the popup, or in a menu opened from it.
  for (HWND w = Wnd; w; w = GetParent(w)) {
    if (w == q->Handle()) return;
    if (auto* bar = dynamic_cast<TCustomdxBarControl*>(FindControl(w)); bar && q->IsAncestorBarOf(bar)) return;
  }
  bool right = Msg == WM_RBUTTONDOWN || Msg == WM_NCRBUTTONDOWN || Msg == WM_RBUTTONDBLCLK || Msg == WM_NCRBUTTONDBLCLK;
  if (TdxBarControl* parent = q->ParentBarControl(); !right && parent && parent->IsCursorOnMark()) return;
  q->ClosePopup();
}

bool HandleQuickPopupKey(WPARAM Key, bool Up) {
  TdxBarQuickControl* q = OpenQuickControl();
  if (!q || q->Active() || Key != VK_ESCAPE) return false;
  if (!Up) q->CloseByEscape();
  return true;
}
