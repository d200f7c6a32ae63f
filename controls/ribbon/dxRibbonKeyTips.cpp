// The ribbon's key-tip windows.
#include "dxRibbonKeyTips.h"

#include "cxGeometry.h"
#include "dxBarControls.h"
#include "dxRibbonGroups.h"

#include <algorithm>

// Builds the ribbon's key tips and shows them as small topmost windows that never take the focus
// or the mouse. The free functions at the end work out the text, anchor point and alignment of a
// tip for a tab, a group or the application button, and dxRibbonKeyTips gathers those that are
// visible. The manager turns a text and an anchor into a sized and placed window, which stays
// hidden. ShowKeyTipWindows then creates the handles, raises the windows together and shows them,
// so tips must be added before that call.
VC_IMPLEMENT_CLASS(TdxRibbonKeyTipWindow) {}

// Alignment 0 puts the window before the base point, 1 starts it there and any other value centres
// it. For a base x of 100 and a width of 16, the left edge comes to 84, 100 or 92.
TPoint KeyTipWindowOrigin(const TPoint& ABasePoint, const TSize& ASize, Byte AHorzAlign, Byte AVertAlign) {
  TPoint p = ABasePoint;
  switch (AHorzAlign) {
    case 0: p.x = ABasePoint.x - ASize.cx; break;
    case 1: p.x = ABasePoint.x; break;
    default: p.x = ABasePoint.x - ASize.cx / 2; break;
  }
  switch (AVertAlign) {
    case 0: p.y = ABasePoint.y - ASize.cy; break;
    case 1: p.y = ABasePoint.y; break;
    default: p.y = ABasePoint.y - ASize.cy / 2; break;
  }
  return p;
}

// ---------------------------------------------------------------------------------------------
// Window

TdxRibbonKeyTipWindow::TdxRibbonKeyTipWindow(TdxCustomRibbonSkin* AColorScheme)
    : TCustomControl(nullptr), FColorScheme(AColorScheme) {
  SetVisible(false);
  if (Screen) Font()->Assign(Screen->HintFont());
  Canvas()->Brush()->SetStyle(bsClear);
}

void TdxRibbonKeyTipWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // The inherited style is replaced, not extended, so the window has no frame or caption and its
  // client area fills it. Paint and the window region give it its whole look.
  Params.Style = WS_POPUP;
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.DesktopType = WDT_TOOLTIP;
}

void TdxRibbonKeyTipWindow::CreateWnd() {
  TCustomControl::CreateWnd();
  // A key tip that cannot be chosen shows at 60 % opacity.
  if (!Enabled()) SetWindowAlpha(Handle(), 153);
}

// Measures on a screen canvas, so the size is known before the window has a handle. The text gets
// 6 extra pixels in width and 2 in height, with a minimum width of 16: a text 7 wide would need 13
// and gets 16. The position goes back to 0, 0, so the caller has to place the window afterwards.
void TdxRibbonKeyTipWindow::CalculateBounds() {
  TcxScreenCanvas canvas;
  canvas.SetFont(Font());
  RECT r{0, 0, 0, 0};
  const String text = Text();
  DrawText(canvas.Handle(), text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SetBounds(0, 0, std::max<Integer>(r.right - r.left + 6, 16), r.bottom - r.top + 2);
}

void TdxRibbonKeyTipWindow::Paint() {
  const TRect r = ClientRect();
  // The scheme's tip face blends over white: a top-level window has nothing below it to blend with.
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(clWhite);
  Canvas()->FillRect(r);
  if (FColorScheme) FColorScheme->DrawScreenTipBackground(Canvas()->Handle(), r);
  Canvas()->SetFont(Font());
  Canvas()->Font()->SetColor(TColor(0x4C4C4C));
  Canvas()->Brush()->SetStyle(bsClear);
  RECT t = r;
  const String text = Text();
  DrawText(Canvas()->Handle(), text.c_str(), static_cast<int>(text.size()), &t,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TdxRibbonKeyTipWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Mouse input falls through to the ribbon window under the tip, so a tip never blocks a click
    // on what it labels.
    case WM_NCHITTEST: Message.Result = HTTRANSPARENT; return;
    case CM_TEXTCHANGED:
      TCustomControl::Dispatch(Message);
      CalculateBounds();
      return;
    case CM_ENABLEDCHANGED: {
      TCustomControl::Dispatch(Message);
      if (!HandleAllocated()) return;
      // The new window takes the new look; a tip on screen stays there.
      const bool shown = IsWindowVisible(Handle());
      // The opacity is set only in CreateWnd, so a changed enabled state needs a new handle.
      // Visibility is read before this call because the old handle is gone after it.
      RecreateWnd();
      if (shown) {
        HandleNeeded();
        ShowPlaced();
      }
      return;
    }
    default: TCustomControl::Dispatch(Message);
  }
}

void TdxRibbonKeyTipWindow::ShowPlaced() {
  // The region's right and bottom edges are exclusive, hence the added 1. Windows owns the region
  // once it is set, so it must not be deleted here.
  SetWindowRgn(Handle(), CreateRoundRectRgn(0, 0, Width() + 1, Height() + 1, 2, 2), TRUE);
  ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Manager

TdxRibbonKeyTipWindows::TdxRibbonKeyTipWindows(TdxCustomRibbon* ARibbon) : FRibbon(ARibbon) {}

TdxRibbonKeyTipWindows::~TdxRibbonKeyTipWindows() = default;

void TdxRibbonKeyTipWindows::AddKeyTipWindow(const String& AText, TPoint ABasePoint, TObject*& AWindow, bool AEnabled,
                                             Byte AVertAlign, Byte AHorzAlign) {
  auto window = std::make_unique<TdxRibbonKeyTipWindow>(FRibbon ? FRibbon->ColorScheme() : nullptr);
  window->SetText(AText);
  window->CalculateBounds();
  // No handle exists yet, so the new state needs no window to be rebuilt; CreateWnd picks the
  // opacity later.
  window->SetEnabled(AEnabled);
  const TPoint p =
      KeyTipWindowOrigin(ABasePoint, TSize{window->Width(), window->Height()}, AHorzAlign, AVertAlign);
  window->SetBounds(p.x, p.y, window->Width(), window->Height());
  // The caller gets a plain pointer to use as a key for RemoveKeyTipWindow. The list keeps the
  // window, and the pointer is dead once its entry is erased.
  AWindow = window.get();
  FWindows.push_back(std::move(window));
}

void TdxRibbonKeyTipWindows::RemoveKeyTipWindow(TObject* AWindow) {
  auto it = std::find_if(FWindows.begin(), FWindows.end(), [&](const auto& w) { return w.get() == AWindow; });
  // A window from elsewhere is the caller's fault; the exception carries no text of its own.
  if (it == FWindows.end()) throw Exception("");
  FWindows.erase(it);
}

void TdxRibbonKeyTipWindows::ShowKeyTipWindows() {
  if (FWindows.empty()) return;
  HWND owner = Application ? Application->Handle() : nullptr;
  // All handles must exist before the batch below, which moves windows by handle.
  for (auto& w : FWindows) {
    w->SetParentWindow(owner);
    w->HandleNeeded();
  }
  // Each showing brings every tip to the top, over windows shown since the last one.
  HDWP batch = BeginDeferWindowPos(static_cast<int>(FWindows.size()));
  // A failed DeferWindowPos returns null and ends the batch: the remaining windows are skipped and
  // EndDeferWindowPos is not called. The tips are still shown afterwards, at the bounds they
  // already have.
  for (auto& w : FWindows)
    if (batch)
      batch = DeferWindowPos(batch, w->Handle(), HWND_TOP, w->Left(), w->Top(), w->Width(), w->Height(),
                             SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  if (batch) EndDeferWindowPos(batch);
  for (auto& w : FWindows) w->ShowPlaced();
}

// ---------------------------------------------------------------------------------------------
// Texts and places

namespace {

String CutKeyTip(const String& AText) { return dxBarFirstChars(AText, 3); }

}  // namespace

String dxRibbonQuickAccessKeyTip(Integer APosition) {
  if (APosition >= 1 && APosition <= 9) return String(1, char('0' + APosition));
  // The second digit counts down: position 10 gives "09" and position 18 gives "01".
  if (APosition >= 10 && APosition <= 18) return "0" + String(1, char('0' + 18 - APosition + 1));
  // "0A" to "0Z", then the character after "Z".
  if (APosition >= 19 && APosition <= 45) return "0" + String(1, char('A' + APosition - 19));
  // Positions below 1 or above 45 get no key tip.
  return String();
}

String dxRibbonTabKeyTip(const TdxRibbonTab* ATab) {
  const String& own = ATab->KeyTip();
  // A tip of the tab's own that starts with a digit is passed over for "Y", since digits begin the
  // quick access tips.
  if (!own.empty() && !(own[0] >= '0' && own[0] <= '9')) return CutKeyTip(own);
  return "Y";
}

String dxRibbonGroupKeyTip(const TdxBar* AToolbar) {
  if (!AToolbar->KeyTip().empty()) return CutKeyTip(AToolbar->KeyTip());
  const String& caption = AToolbar->Caption();
  return "Z" + dxBarFirstChars(caption, 1);
}

String dxRibbonApplicationButtonKeyTip(const TdxRibbonApplicationButton* AButton) {
  return AButton->KeyTip().empty() ? String("F") : CutKeyTip(AButton->KeyTip());
}

void dxRibbonTabKeyTipInfo(TdxRibbonTab* ATab, TdxBarKeyTipInfo& AInfo) {
  TdxCustomRibbon* ribbon = ATab->Ribbon();
  // Callers may reuse one record for several tips, so everything left from the previous one is
  // cleared first.
  AInfo = TdxBarKeyTipInfo{};
  AInfo.KeyTip = dxRibbonTabKeyTip(ATab);
  TdxRibbonTabViewInfo* view = ribbon->ViewInfo()->TabsViewInfo()->FindItem(ATab);
  AInfo.Visible = view && ATab->Visible() && ribbon->ViewInfo()->HasTabHeaders();
  AInfo.Enabled = true;
  AInfo.HorzAlign = 2;
  AInfo.VertAlign = 1;
  if (!view || !ribbon->HandleAllocated()) return;
  const TRect text = view->TextBounds();
  TcxScreenCanvas canvas;
  canvas.SetFont(ribbon->Fonts()->GetTabHeaderFont(0));
  TEXTMETRIC tm{};
  GetTextMetrics(canvas.Handle(), &tm);
  // The anchor is the middle of the caption on its text base line: with a text bottom of 50 and a
  // descent of 4, y is 46 before the change to screen coordinates. The tip hangs centred below
  // that point.
  AInfo.BasePoint = ribbon->ClientToScreen(TPoint{(text.left + text.right) / 2, text.bottom - tm.tmDescent});
}

void dxRibbonGroupKeyTipInfo(TdxRibbonGroupBarControl* AGroup, TdxBarKeyTipInfo& AInfo) {
  AInfo = TdxBarKeyTipInfo{};
  AInfo.KeyTip = dxRibbonGroupKeyTip(AGroup->Bar());
  AInfo.HorzAlign = 2;
  AInfo.VertAlign = 1;
  AInfo.Enabled = true;
  // A group without a window has no base line to stand on.
  AInfo.Visible = AGroup->HandleAllocated() && IsWindowVisible(AGroup->Handle());
  // The lines below need a window on screen, so a hidden group leaves with its text set but no
  // base point.
  if (!AInfo.Visible) return;
  RECT w{};
  GetWindowRect(AGroup->Handle(), &w);
  AInfo.BasePoint = TPoint{(w.left + w.right) / 2, AGroup->GroupViewInfo()->GetBottomKeyTipBaseLine()};
}

void dxRibbonApplicationButtonKeyTipInfo(TdxCustomRibbon* ARibbon, TdxBarKeyTipInfo& AInfo) {
  AInfo = TdxBarKeyTipInfo{};
  AInfo.KeyTip = dxRibbonApplicationButtonKeyTip(ARibbon->ApplicationButton());
  // With both alignments at 2 the tip sits centred over the middle of the button.
  AInfo.HorzAlign = 2;
  AInfo.VertAlign = 2;
  AInfo.Enabled = true;
  AInfo.Visible = ARibbon->ViewInfo()->HasApplicationButton() && ARibbon->HandleAllocated();
  if (AInfo.Visible) AInfo.BasePoint = ARibbon->ClientToScreen(GetRectCenter(ARibbon->ViewInfo()->ApplicationButtonBounds()));
}

std::vector<TdxBarKeyTipInfo> dxRibbonKeyTips(TdxCustomRibbon* ARibbon) {
  std::vector<TdxBarKeyTipInfo> tips;
  TdxBarKeyTipInfo info;
  for (Integer i = 0; i < ARibbon->Tabs()->Count(); ++i) {
    dxRibbonTabKeyTipInfo(ARibbon->Tabs()->Items(i), info);
    if (info.Visible) tips.push_back(info);
  }
  dxRibbonApplicationButtonKeyTipInfo(ARibbon, info);
  if (info.Visible) tips.push_back(info);
  TdxRibbonTab* tab = ARibbon->ActiveTab();
  // Without an active tab, or with a dock control of another kind, this is null and no group tips
  // are added.
  auto* dock = tab ? dynamic_cast<TdxRibbonGroupsDockControl*>(tab->DockControl()) : nullptr;
  if (dock && ARibbon->AreGroupsShown())
    for (Integer i = 0; i < dock->GroupsViewInfo()->GroupCount(); ++i)
      if (TdxRibbonGroupBarControl* group = dock->GroupsViewInfo()->GroupBarControl(i)) {
        dxRibbonGroupKeyTipInfo(group, info);
        if (info.Visible) tips.push_back(info);
      }
  return tips;
}
