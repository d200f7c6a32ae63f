// Skinned controls: plain push buttons, plain panels and frames painted with the skin painter of
// the form they sit on.
#include "dxSkinsForm.h"

#include "ExtCtrls.h"
#include "Gdi.h"
#include "StdCtl.h"
#include "StdCtrls.h"
#include "cxClasses.h"
#include "cxGraphics.h"

// ---------------------------------------------------------------------------------------------
// View infos

TRect TdxSkinCustomControlViewInfo::Bounds() const {
  // GetWindowRect answers in screen coordinates; the result is the whole window moved to (0, 0),
  // which fits the window DC that BeginPaint takes. A window from (100, 50) to (175, 75) gives 0,
  // 0, 75, 25.
  RECT W{};
  GetWindowRect(FController->Handle(), &W);
  return TRect{0, 0, W.right - W.left, W.bottom - W.top};
}

bool TdxSkinCustomControlViewInfo::Enabled() const { return IsWindowEnabled(FController->Handle()); }
bool TdxSkinCustomControlViewInfo::Focused() const { return GetFocus() == FController->Handle(); }

// WindowFromPoint makes this false when another window covers the control at the pointer, which a
// plain rectangle test would miss.
bool TdxSkinCustomControlViewInfo::MouseOver() const {
  POINT P{};
  GetCursorPos(&P);
  return WindowFromPoint(P) == FController->Handle();
}

TdxSkinButtonViewInfo::TdxSkinButtonViewInfo(TdxSkinCustomController* AController)
    : TdxSkinCustomControlViewInfo(AController) {
  HWND Handle = AController->Handle();
  int Length = GetWindowTextLength(Handle);
  // One character more than the text, for the terminating null that GetWindowText writes; it is
  // cut off again below.
  String Text(static_cast<size_t>(Length) + 1, '\0');
  GetWindowText(Handle, Text.data(), Length + 1);
  Text.resize(static_cast<size_t>(Length));
  Caption = Text;
  State = IsWindowEnabled(Handle) ? cxbsNormal : cxbsDisabled;
}

void TdxSkinButtonViewInfo::SetPushed(bool APushed) { SetSkinButtonState(this, APushed ? cxbsPressed : cxbsNormal); }

// A pressed button stays pressed while the mouse moves over it. Losing the mouse sets the normal
// state, and that clears Pressed too.
void TdxSkinButtonViewInfo::SetHot(bool AHot) {
  SetSkinButtonState(this, !AHot ? cxbsNormal : Pressed ? cxbsPressed : cxbsHot);
}

// The one place where State and Pressed change together. A disabled window overrides the state
// asked for, and an unchanged state returns early, so repeated mouse moves cause no repaint.
void SetSkinButtonState(TdxSkinButtonViewInfo* AViewInfo, TcxButtonState AState) {
  if (!AViewInfo->Enabled()) AState = cxbsDisabled;
  if (AState == AViewInfo->State) return;
  AViewInfo->State = AState;
  AViewInfo->Pressed = AState == cxbsPressed;
  AViewInfo->Controller()->Redraw(true);
}

void ResetSkinButtonState(TdxSkinButtonViewInfo* AViewInfo) {
  SetSkinButtonState(AViewInfo, AViewInfo->Enabled() ? cxbsNormal : cxbsDisabled);
}

// ---------------------------------------------------------------------------------------------
// TdxSkinCustomControlPainter

TdxSkinCustomControlPainter::~TdxSkinCustomControlPainter() { EndPaint(); }

// A null DC means painting outside a paint message: a window DC is taken here and released by
// EndPaint. The painter holds one DC at a time, so a BeginPaint must be closed by EndPaint before
// the next one.
void TdxSkinCustomControlPainter::BeginPaint(HDC DC) {
  FOwnDC = DC == nullptr;
  FDC = DC ? DC
           : GetDCEx(FViewInfo->Controller()->Handle(), nullptr, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_VALIDATE);
  FPlatformCanvas = std::make_unique<TCanvas>();
  FPlatformCanvas->SetHandle(FDC);
  FCanvas = std::make_unique<TcxCanvas>(FPlatformCanvas.get());
}

// Does nothing when no painting is open, which lets the destructor call it at any time.
void TdxSkinCustomControlPainter::EndPaint() {
  if (!FPlatformCanvas) return;
  // The library canvas wraps the platform canvas and goes first; the platform canvas then lets go
  // of the DC before it is freed, as the DC belongs to the caller or is released below.
  FCanvas.reset();
  FPlatformCanvas->SetHandle(nullptr);
  FPlatformCanvas.reset();
  if (FOwnDC && FDC) ReleaseDC(FViewInfo->Controller()->Handle(), FDC);
  FDC = nullptr;
  FOwnDC = false;
}

void TdxSkinCustomControlPainter::PaintParentBackground() {
  if (TWinControl* Control = FViewInfo->Controller()->Control())
    CopyParentImage(Control, FCanvas.get(), FViewInfo->Bounds());
}

// The face is drawn with an empty caption and the text is then laid over it with a clear brush, so
// that the face stays visible between the letters. Without a skin painter nothing is drawn.
void TdxSkinCustomControlPainter::PaintButton(const String& ACaption, const TRect& R, TcxButtonState AState) {
  TdxSkinLookAndFeelPainter* Painter = FViewInfo->Controller()->SkinPainter();
  if (!Painter) return;
  Painter->PaintButtonFace(FCanvas.get(), R, String(), AState, true, clDefault, clDefault, false);
  if (ACaption.empty()) return;
  FCanvas->Brush()->SetStyle(bsClear);
  bool MultiLine = GetWindowLongPtr(FViewInfo->Controller()->Handle(), GWL_STYLE) & BS_MULTILINE;
  auto Flags = static_cast<TcxCanvasText>(MultiLine ? 1572 : 612);
  // Disabled text is drawn twice: a highlight copy one pixel right and down, then the text itself
  // over it, which gives the engraved look.
  if (AState == cxbsDisabled) {
    FCanvas->Font()->SetColor(clBtnHighlight);
    FCanvas->PaintText(ACaption, TRect{R.left + 1, R.top + 1, R.right + 1, R.bottom + 1}, Flags);
  }
  FCanvas->Font()->SetColor(Painter->ButtonGlyphColor(AState, clDefault));
  FCanvas->PaintText(ACaption, R, Flags);
  FCanvas->Brush()->SetStyle(bsSolid);
}

void TdxSkinCustomControlPainter::PaintFocusRect(const TRect& R) { DrawFocusRect(FDC, &R); }

// ---------------------------------------------------------------------------------------------
// TdxSkinCustomController

TdxSkinCustomController::TdxSkinCustomController(HWND AHandle) : TdxSkinWinController(AHandle) {}

// Unhooked in the destructor's body, before the view info and the painter are destroyed, so no
// message arrives that would use them.
TdxSkinCustomController::~TdxSkinCustomController() { UnhookWindow(); }

// Makes the view info on first use, and the painter with it. Making it can send messages back to
// this controller; FMakingViewInfo stops such a call from starting a second one, and it gets null
// instead.
TdxSkinCustomControlViewInfo* TdxSkinCustomController::ViewInfo() {
  if (!FViewInfo && !FMakingViewInfo) {
    FMakingViewInfo = true;
    std::unique_ptr<TdxSkinCustomControlViewInfo> Made;
    try {
      Made.reset(CreateViewInfo());
    } catch (...) {
      // Cleared on failure as well, or later calls would get null for good.
      FMakingViewInfo = false;
      throw;
    }
    FMakingViewInfo = false;
    FViewInfo = std::move(Made);
    FControlPainter = std::make_unique<TdxSkinCustomControlPainter>(FViewInfo.get());
  }
  return FViewInfo.get();
}

void TdxSkinCustomController::Initialize() {
  TdxSkinWinController::Initialize();
  ViewInfo();
}

// Null only while the view info is being made, which is why the paint methods test the result.
TdxSkinCustomControlPainter* TdxSkinCustomController::ControlPainter() {
  ViewInfo();
  return FControlPainter.get();
}

// The controller followed is that of the form the control sits on, however deeply it is nested.
// There is none for a window without a control, without a form, or one that is not to be skinned.
TdxSkinWinController* TdxSkinCustomController::GetParentController(HWND) {
  if (!Control()) return nullptr;
  TCustomForm* Form = GetParentForm(Control());
  if (!Form || !IsSkinnedControl()) return nullptr;
  return FindWinControllerByControl(Form);
}

void TdxSkinCustomController::WndProc(TMessage& Message) {
  bool Handled = false;
  if (IsSkinActive()) {
    if (Message.Msg == WM_PAINT) Handled = HandlePaint(Message);
    if (Message.Msg == WM_ERASEBKGND) Handled = HandleEraseBackground(Message);
  }
  if (!Handled) CallDefaultWndProc(Message);
}

// Answers that the background is erased without drawing, since the paint that follows covers it;
// this avoids a flash between the two.
bool TdxSkinCustomController::HandleEraseBackground(TMessage& Message) {
  Message.Result = 1;
  return true;
}

// A DC in WParam comes from a print request or from the panel's erasing and is used as it is.
// Otherwise BeginPaint and EndPaint frame the drawing and validate the window; EndPaint must also
// run after an exception, or WM_PAINT would keep coming.
bool TdxSkinCustomController::HandlePaint(TMessage& Message) {
  if (Message.WParam) {
    PaintControl(reinterpret_cast<HDC>(Message.WParam));
  } else {
    PAINTSTRUCT PS;
    HDC DC = ::BeginPaint(Handle(), &PS);
    try {
      PaintControl(DC);
    } catch (...) {
      ::EndPaint(Handle(), &PS);
      throw;
    }
    ::EndPaint(Handle(), &PS);
  }
  Message.Result = 0;
  return true;
}

// False leaves the message to the usual processing. WM_PRINTCLIENT carries its DC in WParam, just
// where HandlePaint looks for one.
bool TdxSkinCustomController::HandlePrintClient(TMessage& Message) {
  if (!IsSkinActive() || Message.Msg != WM_PRINTCLIENT || Message.Result == 1) return false;
  if ((Message.LParam & PRF_CHECKVISIBLE) && !IsWindowVisible(Handle())) return false;
  return HandlePaint(Message);
}

// ---------------------------------------------------------------------------------------------
// Buttons

TdxSkinButtonController::TdxSkinButtonController(HWND AHandle) : TdxSkinCustomController(AHandle) {}

void TdxSkinButtonController::WndProc(TMessage& Message) {
  if (!ViewInfoReady()) {
    TdxSkinCustomController::WndProc(Message);
    return;
  }
  if (Message.Msg == WM_SETTEXT)
    ButtonViewInfo()->Caption = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
  // Processing the message may free this controller, for instance when a click closes the form.
  // The link outlives it, and its Ref tells whether members may still be used.
  TcxObjectLink* Link = CreateObjectLink(this);
  TdxSkinCustomController::WndProc(Message);
  bool Alive = Link->Ref != nullptr;
  ReleaseObjectLink(Link);
  if (!Alive || !IsSkinActive()) return;
  TdxSkinButtonViewInfo* Info = ButtonViewInfo();
  // The states are set after the window has processed the message, as SetSkinButtonState asks the
  // window whether it is enabled.
  switch (Message.Msg) {
    case WM_ENABLE: ResetSkinButtonState(Info); break;
    case BM_SETSTATE: Info->SetPushed(Message.WParam != 0); break;
    case WM_UPDATEUISTATE:
      if (LOWORD(Message.WParam) == UIS_SET || LOWORD(Message.WParam) == UIS_CLEAR) PaintControl(nullptr);
      break;
    case WM_MOUSEMOVE:
    case WM_MOUSEHOVER:
      // With the mouse captured, moves arrive from outside the button too, so the position is
      // checked.
      if (Info->MouseOver()) Info->SetHot(true);
      break;
    case WM_MOUSELEAVE:
    case CM_MOUSELEAVE: Info->SetHot(false); break;
    default: break;
  }
}

void TdxSkinButtonController::MouseLeave() {
  if (ViewInfoReady()) ButtonViewInfo()->SetHot(false);
}

// The face follows the window only while the skin is on: when it comes (back) on, the window may
// have been enabled, released or left meanwhile, so the face is taken from the window as it is now.
void TdxSkinButtonController::Refresh() {
  TdxSkinCustomController::Refresh();
  if (!ViewInfoReady() || !IsSkinActive()) return;
  TdxSkinButtonViewInfo* Info = ButtonViewInfo();
  const bool Pushed = SendMessage(Handle(), BM_GETSTATE, 0, 0) & BST_PUSHED;
  // Pressed goes before hot, and hot before normal; a disabled window still ends up disabled in
  // SetSkinButtonState.
  SetSkinButtonState(Info, Pushed ? cxbsPressed : Info->MouseOver() ? cxbsHot : cxbsNormal);
}

void TdxSkinButtonController::PaintControl(HDC DC) {
  TdxSkinButtonViewInfo* Info = ButtonViewInfo();
  TdxSkinCustomControlPainter* P = ControlPainter();
  if (!P) return;
  P->BeginPaint(DC);
  try {
    if (Control()) P->Canvas()->SetFont(Control()->Font());
    // The parent's image goes under the face, then come the face and caption, and last the focus
    // rectangle. DrawFocusRect inverts pixels, so it needs a freshly painted face beneath it.
    P->PaintParentBackground();
    TRect Bounds = Info->Bounds();
    P->PaintButton(Info->Caption, Bounds, Info->Enabled() ? Info->State : cxbsDisabled);
    if (Info->Focused()) P->PaintFocusRect(TRect{Bounds.left + 4, Bounds.top + 4, Bounds.right - 4, Bounds.bottom - 4});
  } catch (...) {
    P->EndPaint();
    throw;
  }
  P->EndPaint();
}

// ---------------------------------------------------------------------------------------------
// Panels

void TdxSkinPanelController::WndProc(TMessage& Message) {
  if (Message.Msg == WM_PRINTCLIENT && HandlePrintClient(Message)) return;
  TdxSkinCustomController::WndProc(Message);
}

bool TdxSkinPanelController::HandleEraseBackground(TMessage& Message) {
  // Erasing paints the whole panel into the erase DC, by way of a WM_PAINT that carries this DC.
  TMessage Paint{WM_PAINT, Message.WParam, 0, 0};
  if (HandlePaint(Paint)) {
    Message.Result = 1;
    return true;
  }
  return TdxSkinCustomController::HandleEraseBackground(Message);
}

bool TdxSkinPanelController::HandlePaint(TMessage& Message) {
  // BeginPaint sends WM_ERASEBKGND while a paint is under way. That nested call is refused here,
  // and HandleEraseBackground then just answers 1, so the panel is not painted twice.
  if (FPainting) return false;
  FPainting = true;
  try {
    TdxSkinCustomController::HandlePaint(Message);
  } catch (...) {
    FPainting = false;
    throw;
  }
  FPainting = false;
  return true;
}

void TdxSkinPanelController::PaintControl(HDC DC) {
  auto* Panel = dynamic_cast<TCustomPanel*>(Control());
  TdxSkinLookAndFeelPainter* Painter = SkinPainter();
  if (!Panel || !Painter) return;
  TdxSkinCustomControlPainter* P = ControlPainter();
  if (!P) return;
  P->BeginPaint(DC);
  try {
    TcxCanvas* C = P->Canvas();
    TRect Bounds = ViewInfo()->Bounds();
    // clDefault leaves the colour to the skin. A panel keeps its own colour only if it does not
    // show its parent's background and the colour is not clBtnFace: a clRed panel stays red.
    TColor Color = Panel->ParentBackground() || Panel->Color() == clBtnFace ? clDefault : Panel->Color();
    Painter->PaintPanelArea(C, Panel, Bounds, Color, clDefault);
    if (!Panel->ParentBackground() && Color == clDefault) Painter->PaintPanelBody(C, Bounds, false);
    if (Panel->BevelInner() != bvNone || Panel->BevelOuter() != bvNone) Painter->PaintPanelFrame(C, Bounds);
    C->Brush()->SetStyle(bsClear);
    C->SetFont(Panel->Font());
    UINT Align = Panel->Alignment() == taLeftJustify ? DT_LEFT : Panel->Alignment() == taRightJustify ? DT_RIGHT : DT_CENTER;
    RECT R = Bounds;
    String Caption = Panel->Caption();
    if (!Caption.empty())
      DrawText(C->Handle(), Caption.c_str(), -1, &R,
               Panel->DrawTextBiDiModeFlags(Align | DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER));
    C->Brush()->SetStyle(bsSolid);
    // A panel that a video plays into shows the frame over the skin, as the plain panel does.
    SIZE Frame{};
    if (Panel->HandleAllocated() && GetWindowFrameSize(Panel->Handle(), &Frame)) {
      const TRect Fit = FitFrameRect(Bounds, Frame.cx, Frame.cy);
      // Black fills what the fitted frame leaves free. Drawn after the caption, it covers that
      // too.
      C->FillRectWithColor(Bounds, clBlack);
      if (Fit.right > Fit.left && Fit.bottom > Fit.top) DrawWindowFrame(Panel->Handle(), C->Handle(), &Fit);
    }
    // Child controls come last, in the same DC, so that they lie over the background, caption and
    // frame.
    PaintChildControls(Panel, C->Handle());
  } catch (...) {
    P->EndPaint();
    throw;
  }
  P->EndPaint();
}

// ---------------------------------------------------------------------------------------------
// Frames

void TdxSkinFrameController::WndProc(TMessage& Message) {
  if (Message.Msg == WM_PRINTCLIENT && HandlePrintClient(Message)) return;
  TdxSkinCustomController::WndProc(Message);
}

void TdxSkinFrameController::PaintControl(HDC DC) {
  auto* Frame = dynamic_cast<TCustomFrame*>(Control());
  if (!Frame) return;
  TdxSkinCustomControlPainter* P = ControlPainter();
  if (!P) return;
  P->BeginPaint(DC);
  try {
    // A frame shows either its parent's image or the form content drawn by its form's controller;
    // with neither at hand, only the child controls are painted.
    if (Frame->ParentBackground())
      P->PaintParentBackground();
    else if (auto* Form = dynamic_cast<TdxSkinFormController*>(ParentController()))
      Form->PaintFormContent(P->DC());
    PaintChildControls(Frame, P->DC());
  } catch (...) {
    P->EndPaint();
    throw;
  }
  P->EndPaint();
}
