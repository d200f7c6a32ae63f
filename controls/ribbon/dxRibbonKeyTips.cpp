// The ribbon's key-tip windows.
#include "dxRibbonKeyTips.h"

#include "cxGeometry.h"
#include "dxBarControls.h"

#include <algorithm>

VC_IMPLEMENT_CLASS(TdxRibbonKeyTipWindow) {}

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
  Params.Style = WS_POPUP;
  Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
}

void TdxRibbonKeyTipWindow::CreateWnd() {
  TCustomControl::CreateWnd();
  // A key tip that cannot be chosen shows at 60 % opacity.
  if (!Enabled()) SetWindowAlpha(Handle(), 153);
}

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
    case WM_NCHITTEST: Message.Result = HTTRANSPARENT; return;
    case CM_TEXTCHANGED:
      TCustomControl::Dispatch(Message);
      CalculateBounds();
      return;
    case CM_ENABLEDCHANGED:
      TCustomControl::Dispatch(Message);
      if (HandleAllocated()) RecreateWnd();
      return;
    default: TCustomControl::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// Manager

TdxRibbonKeyTipWindows::TdxRibbonKeyTipWindows(TdxCustomRibbon* ARibbon) : FRibbon(ARibbon) {}

TdxRibbonKeyTipWindows::~TdxRibbonKeyTipWindows() = default;

void TdxRibbonKeyTipWindows::AddKeyTipWindow(const String& AText, const TPoint& ABasePoint, TObject*& AWindow,
                                             bool AEnabled, Byte AVertAlign, Byte AHorzAlign) {
  auto window = std::make_unique<TdxRibbonKeyTipWindow>(FRibbon ? FRibbon->ColorScheme() : nullptr);
  window->SetText(AText);
  window->CalculateBounds();
  window->SetEnabled(AEnabled);
  const TPoint p =
      KeyTipWindowOrigin(ABasePoint, TSize{window->Width(), window->Height()}, AHorzAlign, AVertAlign);
  window->SetBounds(p.x, p.y, window->Width(), window->Height());
  AWindow = window.get();
  FWindows.push_back(std::move(window));
}

void TdxRibbonKeyTipWindows::RemoveKeyTipWindow(TObject* AWindow) {
  auto it = std::find_if(FWindows.begin(), FWindows.end(), [&](const auto& w) { return w.get() == AWindow; });
  // A window from elsewhere is a caller's fault worth naming.
  if (it == FWindows.end()) throw Exception("The key tip window does not belong to this ribbon");
  FWindows.erase(it);
}

void TdxRibbonKeyTipWindows::ShowKeyTipWindows() {
  if (FWindows.empty()) return;
  HWND owner = Application ? Application->Handle() : nullptr;
  for (auto& w : FWindows) {
    w->SetParentWindow(owner);
    w->HandleNeeded();
  }
  HDWP batch = BeginDeferWindowPos(static_cast<int>(FWindows.size()));
  for (auto& w : FWindows)
    if (batch)
      batch = DeferWindowPos(batch, w->Handle(), nullptr, w->Left(), w->Top(), w->Width(), w->Height(),
                             SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOZORDER);
  if (batch) EndDeferWindowPos(batch);
  for (auto& w : FWindows) {
    SetWindowRgn(w->Handle(), CreateRoundRectRgn(0, 0, w->Width() + 1, w->Height() + 1, 2, 2), TRUE);
    ShowWindow(w->Handle(), SW_SHOWNOACTIVATE);
    w->Invalidate();
  }
}
