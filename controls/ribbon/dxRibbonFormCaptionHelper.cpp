// The ribbon form's caption helper.
#include "dxRibbonFormCaptionHelper.h"

#include "cxDWMApi.h"
#include "cxGeometry.h"
#include "dxBarCanvas.h"
#include "dxRibbonPainter.h"

#include <algorithm>

namespace {

// Layout order from the right edge leftwards: close, help, maximize, minimize.
constexpr Integer LayoutOrder[4] = {0, 3, 2, 1};

// The right and bottom edges are outside, so a point on the border between two adjacent buttons
// hits one of them, and an empty rectangle contains nothing.
bool InRect(const TRect& R, const TPoint& P) { return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom; }

// A canvas on a DC of a window's client area, given back when it goes.
class TRibbonWindowCanvas {
public:
  explicit TRibbonWindowCanvas(HWND AWnd) : FWnd(AWnd), FDC(GetDC(AWnd)) {
    FPlain.SetHandle(FDC);
    FCanvas = std::make_unique<TcxCanvas>(&FPlain);
  }
  ~TRibbonWindowCanvas() {
    FCanvas.reset();
    FPlain.SetHandle(nullptr);
    ReleaseDC(FWnd, FDC);
  }
  TcxCanvas* Canvas() const { return FCanvas.get(); }

private:
  HWND FWnd;
  HDC FDC;
  TCanvas FPlain;
  std::unique_ptr<TcxCanvas> FCanvas;
};

}  // namespace

TdxRibbonFormCaptionHelper::TdxRibbonFormCaptionHelper(TdxCustomRibbon* ARibbon)
    : FRibbon(ARibbon), FBitmap(std::make_unique<TBitmap>()) {
  FBitmap->SetPixelFormat(pf32bit);
  // The ribbon's messages now pass through HookedWndProc, which forwards to this saved procedure.
  // The destructor puts it back, so the helper must be destroyed before its ribbon.
  FPrevWndProc = FRibbon->WindowProc();
  FRibbon->SetWindowProc(TWndMethod(this, &TdxRibbonFormCaptionHelper::HookedWndProc));
}

TdxRibbonFormCaptionHelper::~TdxRibbonFormCaptionHelper() {
  FTimer.reset();
  FRibbon->SetWindowProc(FPrevWndProc);
  FreeRegions();
}

// Glass needs composition to be on and a form that is not an MDI child. GetParent also gives the
// owner of a popup window, hence the exception: a dialog owned by the application's window still
// qualifies.
bool TdxRibbonFormCaptionHelper::UsesGlass() const {
  if (FFormData.DontUseAero || FFormData.Style == fsMDIChild || !FFormData.Handle || !DwmCompositionActive())
    return false;
  HWND parent = GetParent(FFormData.Handle);
  return !parent ||
         (FFormData.Border == bsDialog && Application && parent == Application->Handle());
}

bool TdxRibbonFormCaptionHelper::IsRibbonReady() const {
  return FRibbon->HandleAllocated() && !FRibbon->IsLoading() && !FRibbon->IsDestroying();
}

TRect TdxRibbonFormCaptionHelper::FormClientRect() const {
  if (!FFormData.Handle) return FRibbon->ClientRect();
  if (IsMinimized()) {
    Integer l, t, r, b;
    const_cast<TdxRibbonFormCaptionHelper*>(this)->FrameSizes(l, t, r, b);
    TRect bounds = FFormData.Bounds;
    bounds.right -= r;
    return bounds;
  }
  RECT r{};
  if (!GetClientRect(FFormData.Handle, &r)) return TRect{};
  return r;
}

// ---------------------------------------------------------------------------------------------
// Geometry

void TdxRibbonFormCaptionHelper::FrameSizes(Integer& ALeft, Integer& ATop, Integer& ARight, Integer& ABottom) {
  TdxCustomRibbonSkin* scheme = FRibbon->ColorScheme();
  const TRect w = scheme ? scheme->FormBorderWidths(false) : TRect{4, 0, 4, 4};
  ALeft = w.left;
  ATop = w.top;
  ARight = w.right;
  ABottom = w.bottom;
}

Integer TdxRibbonFormCaptionHelper::CaptionHeight() {
  if (IsMinimized()) return GetRectHeight(FFormData.Bounds);
  return FRibbon->CaptionAreaHeight();
}

TRect TdxRibbonFormCaptionHelper::CaptionBounds() {
  // A minimized form is its caption alone, whatever width its ribbon was left with.
  const Integer width = IsMinimized() ? GetRectWidth(FFormData.Bounds) : FRibbon->Width();
  return TRect{0, 0, width, CaptionHeight()};
}

void TdxRibbonFormCaptionHelper::CaptionText(String& AText) { AText = FRibbon->ViewInfo()->GetCaptionText(); }

// The buttons are laid out from the right edge and centred vertically, an odd spare pixel going
// above. With a caption of 31 and buttons 18 by 18, the spare is 13, so top is 7 and bottom 25.
// With a right edge of 400 and FSystemButtons 7, close takes 382 to 400, help is skipped, maximize
// takes 364 to 382 and minimize 346 to 364, which makes FButtonsArea 346 to 400. Without buttons
// the area stays empty.
void TdxRibbonFormCaptionHelper::CalcSystemButtonRects() {
  for (TRect& r : FButtonRects) r = TRect{};
  FButtonsArea = TRect{};
  const bool tool = FFormData.Border == bsToolWindow || FFormData.Border == bsSizeToolWin;
  const Integer w = GetSystemMetrics(tool ? SM_CXSMSIZE : SM_CXSIZE);
  const Integer h = GetSystemMetrics(tool ? SM_CYSMSIZE : SM_CYSIZE);
  const Integer c = CaptionHeight();
  const Integer d = c - h;
  const Integer top = d - d / 2;
  const Integer bottom = c - d / 2 - (IsMinimized() ? 1 : 0);
  const Integer right = FormClientRect().right;
  Integer x = right;
  for (Integer index : LayoutOrder) {
    if (!(FSystemButtons & (1 << index))) continue;
    FButtonRects[index] = TRect{x - w, top, x, bottom};
    x -= w;
  }
  if (x < right) FButtonsArea = TRect{x, top, right, bottom};
}

void TdxRibbonFormCaptionHelper::CalcIconRects() {
  FSysMenuRect = FIconRect = TRect{};
  if (!FFormData.Handle || !(GetWindowLong(FFormData.Handle, GWL_STYLE) & WS_SYSMENU)) return;
  if (FFormData.Border != bsSingle && FFormData.Border != bsSizeable) return;
  // Below the form's own top frame; a minimized form has none.
  const Integer t = FormFrameSizes(FFormData.Handle).top;
  if (UsesGlass()) {
    if (GetSystemMetrics(SM_CYCAPTION) < 24) return;
    const Integer side = (GetSystemMetrics(SM_CYCAPTION) - 3) & ~1;
    FSysMenuRect = FIconRect = TRect{0, t, side, t + side};
    return;
  }
  FSysMenuRect = TRect{0, t, GetSystemMetrics(SM_CYSIZE) + 2, CaptionHeight() - 2};
  const Integer icon = GetSystemMetrics(SM_CYSMICON);
  FIconRect = TRect{0, t, icon, t + icon};
  // Centres the icon in the menu area. With a top of 4, a caption height of 31 and an icon of 16,
  // the area runs from 4 to 29, the shift is (25 - 16) / 2 = 4 and the icon runs from 8 to 24.
  FIconRect = ShiftRect(FIconRect, 0, (GetRectHeight(FSysMenuRect) - icon) / 2);
  if (IsMinimized()) FIconRect = ShiftRect(FIconRect, 4, 2);
}

void TdxRibbonFormCaptionHelper::CalcTextRect() {
  const TRect client = FormClientRect();
  // Without buttons FButtonsArea is empty with its left at 0, so the client's right edge is taken
  // instead.
  const Integer right = FSystemButtons ? FButtonsArea.left : client.right;
  FTextRect = TRect{FIconRect.right, client.top + 1, right, CaptionHeight()};
}

HRGN TdxRibbonFormCaptionHelper::CaptionBandRegion() {
  if (!FFormData.Handle) return nullptr;
  const TRect& b = FFormData.Bounds;
  return CreateRectRgn(b.left, b.top, b.right, b.top + CaptionHeight());
}

HRGN TdxRibbonFormCaptionHelper::ApplicationButtonRegion() {
  if (IsMinimized()) return nullptr;
  return FRibbon->ViewInfo()->CreateApplicationButtonRegion();
}

void TdxRibbonFormCaptionHelper::FreeRegions() {
  for (HRGN& r : FRegions) {
    if (r) DeleteObject(r);
    r = nullptr;
  }
}

// Builds three regions, each from the one before. FRegions[0] is the whole caption band in window
// coordinates, for IsInCaption. FRegions[1] leaves out the side frames unless the form is
// maximized and is moved to client coordinates, for clipping. FRegions[2] also leaves out the
// application button, for hit testing. With a width of 400, side frames of 4 and a top frame of 0,
// the band 0 to 400 is cut to 4 to 396 and then moved to 0 to 392.
void TdxRibbonFormCaptionHelper::CalcRegions() {
  FreeRegions();
  FRegions[0] = CaptionBandRegion();
  if (!FRegions[0]) return;
  Integer l, t, r, b;
  FrameSizes(l, t, r, b);
  const Integer c = CaptionHeight();
  const Integer width = GetRectWidth(FFormData.Bounds);
  FRegions[1] = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(FRegions[1], FRegions[0], nullptr, RGN_COPY);
  if (!IsMaximized()) {
    HRGN strip = CreateRectRgn(0, 0, l, c);
    CombineRgn(FRegions[1], FRegions[1], strip, RGN_DIFF);
    DeleteObject(strip);
    strip = CreateRectRgn(width - r, 0, width, c);
    CombineRgn(FRegions[1], FRegions[1], strip, RGN_DIFF);
    DeleteObject(strip);
  }
  OffsetRgn(FRegions[1], -l, -t);
  FRegions[2] = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(FRegions[2], FRegions[1], nullptr, RGN_COPY);
  if (HRGN button = ApplicationButtonRegion()) {
    CombineRgn(FRegions[2], FRegions[2], button, RGN_DIFF);
    DeleteObject(button);
  }
  FCaptionRect = CaptionBounds();
  FBitmap->SetSize(std::max<Integer>(GetRectWidth(FCaptionRect), 1), std::max<Integer>(c, 1));
}

// CalcTextRect comes last because it fits the text between the icon and the buttons found just
// before.
void TdxRibbonFormCaptionHelper::Recalculate() {
  CalcRegions();
  CalcSystemButtonRects();
  CalcIconRects();
  CalcTextRect();
}

void TdxRibbonFormCaptionHelper::RecalculateAndCheck() {
  Recalculate();
  FRibbon->CheckHiddenState();
}

void TdxRibbonFormCaptionHelper::SetFormData(const TdxRibbonFormCaptionData& AData) {
  if (FFormData == AData) return;
  FFormData = AData;
  if (FFormData.Handle) Recalculate();
}

void TdxRibbonFormCaptionHelper::SetSystemButtons(Byte AButtons) {
  FSystemButtons = AButtons;
  FHotButton = FPressedButton = 0;
  Recalculate();
}

// ---------------------------------------------------------------------------------------------
// Painting

Integer TdxRibbonFormCaptionHelper::ButtonState(Integer AIndex) const {
  // Ids are the index plus 1, leaving 0 for no button. An inactive form gives 4 under the mouse
  // and 3 elsewhere. On an active form a held button shows 2 while the mouse is over it and 0 once
  // it slides off, and the other buttons do not light up meanwhile.
  const Byte id = Byte(AIndex + 1);
  if (!FFormData.Active) return id == FHotButton ? 4 : 3;
  if (FPressedButton == 0) return id == FHotButton ? 1 : 0;
  return id == FPressedButton && id == FHotButton ? 2 : 0;
}

// Kind 2 is given in the cases where MouseUp sends SC_RESTORE: for minimize on a minimized form
// and for maximize on a maximized one.
Integer TdxRibbonFormCaptionHelper::ButtonKind(Integer AIndex) const {
  switch (AIndex) {
    case 0: return 3;
    case 1: return IsMinimized() ? 2 : 0;
    case 2: return IsMaximized() ? 2 : 1;
    default: return 4;
  }
}

// Composes the whole caption in FBitmap and copies it in one go, which avoids flicker. The saved
// DC state is restored on failure as well, so the clip does not stay on the caller's canvas.
void TdxRibbonFormCaptionHelper::PaintInto(TcxCanvas* ACanvas) {
  ACanvas->PushSavedDC();
  try {
    TcxCanvas bitmap(FBitmap->Canvas());
    bitmap.FillRectWithColor(TRect{0, 0, FBitmap->Width(), FBitmap->Height()}, clBlack);
    TdxRibbonFormData data;
    PainterFormData(data);
    if (TdxRibbonPainter* painter = FRibbon->Painter()) {
      painter->PaintCaption(&bitmap, FCaptionRect, data);
      if (!UsesGlass())
        for (Integer i = 0; i < 4; ++i)
          if (FSystemButtons & (1 << i)) painter->PaintCaptionButton(&bitmap, FButtonRects[i], ButtonKind(i), ButtonState(i));
    }
    if (!IsMinimized() && FRegions[1]) {
      HRGN clip = CreateRectRgn(0, 0, 0, 0);
      CombineRgn(clip, FRegions[1], nullptr, RGN_COPY);
      // ExtSelectClipRgn takes device coordinates, so a copy of the client region is moved by the
      // DC's origin. GDI copies the region it is given, so this one can be deleted straight after.
      const TPoint o = ACanvas->DCOrigin();
      OffsetRgn(clip, o.x, o.y);
      ExtSelectClipRgn(ACanvas->Handle(), clip, RGN_AND);
      DeleteObject(clip);
    }
    const Integer width = IsMinimized() ? FBitmap->Width() : std::min(FRibbon->Width(), FBitmap->Width());
    BitBlt(ACanvas->Handle(), 0, 0, width, FBitmap->Height(),
           FBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
  } catch (...) {
    ACanvas->PopSavedDC();
    throw;
  }
  ACanvas->PopSavedDC();
}

void TdxRibbonFormCaptionHelper::PainterFormData(TdxRibbonFormData& AData) const {
  AData.Active = FFormData.Active;
  AData.State = IsMinimized() ? wsMinimized : IsMaximized() ? wsMaximized : wsNormal;
  AData.Border = FFormData.Border;
  AData.Bounds = FFormData.Bounds;
}

void TdxRibbonFormCaptionHelper::PaintDirect(TcxCanvas* ACanvas) {
  ACanvas->PushSavedDC();
  try {
    if (FRegions[1]) {
      HRGN clip = CreateRectRgn(0, 0, 0, 0);
      CombineRgn(clip, FRegions[1], nullptr, RGN_COPY);
      ACanvas->ApplyClipRegion(new TcxRegion(clip), roIntersect);
    }
    TdxRibbonFormData data;
    PainterFormData(data);
    if (TdxRibbonPainter* painter = FRibbon->Painter()) {
      painter->PaintCaption(ACanvas, FCaptionRect, data);
      if (!UsesGlass())
        for (Integer i = 0; i < 4; ++i)
          if (FSystemButtons & (1 << i)) painter->PaintCaptionButton(ACanvas, FButtonRects[i], ButtonKind(i), ButtonState(i));
    }
  } catch (...) {
    ACanvas->PopSavedDC();
    throw;
  }
  ACanvas->PopSavedDC();
}

// Unlike the painting methods this leaves its clip on the canvas, because the ribbon's paint that
// follows has to stay off the caption.
void TdxRibbonFormCaptionHelper::ExcludeCaption(TcxCanvas* ACanvas) {
  if (!FRegions[1]) return;
  HRGN caption = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(caption, FRegions[1], nullptr, RGN_COPY);
  ACanvas->ApplyClipRegion(new TcxRegion(caption), roSubtract);
}

void TdxRibbonFormCaptionHelper::PaintCaption(TcxCanvas* ACanvas) {
  if (ACanvas) {
    PaintInto(ACanvas);
    return;
  }
  if (!FRibbon->HandleAllocated() || FRibbon->IsLoading()) return;
  if (FClientDrawing) {
    // The ribbon's own paint goes on after the caption: it must leave the caption as it is.
    TcxCanvas* canvas = FRibbon->Canvas();
    PaintDirect(canvas);
    ExcludeCaption(canvas);
    return;
  }
  // A minimized form paints its caption itself, into the canvas it gives.
  if (IsMinimized()) return;
  // The window's DC goes back at once: nothing else paints through it.
  TRibbonWindowCanvas window(FRibbon->Handle());
  if (UsesGlass())
    PaintDirect(window.Canvas());
  else
    PaintInto(window.Canvas());
}

void TdxRibbonFormCaptionHelper::RepaintButtons() {
  if (UsesGlass() || !FRibbon->HandleAllocated() || IsRectEmpty(&FButtonsArea)) return;
  if (IsMinimized()) {
    // The ribbon is out of sight: the buttons are on the form's minimized caption.
    TdxBarCanvas* canvas = FFormData.Handle ? GetBarCanvas() : nullptr;
    if (!canvas) return;
    // The minimized caption lies outside the client area, so the DC has to be that of the whole
    // window.
    HDC dc = GetWindowDC(FFormData.Handle);
    canvas->PushDC(dc);
    try {
      canvas->ClipToRect(FButtonsArea);
      PaintInto(canvas);
    } catch (...) {
      canvas->PopState();
      ReleaseDC(FFormData.Handle, dc);
      throw;
    }
    canvas->PopState();
    ReleaseDC(FFormData.Handle, dc);
    return;
  }
  TRibbonWindowCanvas window(FRibbon->Handle());
  // PaintInto redraws the whole caption in the bitmap; this clip limits what reaches the screen to
  // the buttons.
  window.Canvas()->ClipToRect(FButtonsArea);
  PaintInto(window.Canvas());
}

// ---------------------------------------------------------------------------------------------
// Mouse

Byte TdxRibbonFormCaptionHelper::ButtonAt(const TPoint& P) const {
  for (Integer i = 0; i < 4; ++i)
    if ((FSystemButtons & (1 << i)) && InRect(FButtonRects[i], P)) return Byte(i + 1);
  return 0;
}

// Hit tests come in with mouse moves, so an unchanged button must not cause a repaint.
void TdxRibbonFormCaptionHelper::SetHotButton(Byte Value) {
  if (FHotButton == Value) return;
  FHotButton = Value;
  RepaintButtons();
}

void TdxRibbonFormCaptionHelper::HitTest(TMessage& Message) {
  Message.Result = HTCAPTION;
  if (!FRibbon->HandleAllocated()) return;
  // The halves of LParam are signed: on a monitor left of the main one, x = -100 arrives as 65436
  // and needs the cast to short to become -100 again.
  const TPoint p = FRibbon->ScreenToClient(
      TPoint{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))});
  if (InRect(FButtonsArea, p)) {
    if (!FTimer) {
      FTimer = std::make_unique<TTimer>(nullptr);
      FTimer->SetInterval(20);
      FTimer->SetOnTimer(TNotifyEvent(this, &TdxRibbonFormCaptionHelper::TimerTick));
    }
    // The timer polls for the mouse leaving the buttons, since a move straight to another window
    // brings no further hit test here.
    FTimer->SetEnabled(true);
    if (Byte button = ButtonAt(p)) {
      SetHotButton(button);
      Message.Result = HTNOWHERE;
    }
    return;
  }
  if (InRect(FSysMenuRect, p)) Message.Result = HTSYSMENU;
  SetHotButton(0);
}

void TdxRibbonFormCaptionHelper::TimerTick(TObject*) {
  if (!FFormData.Handle || !IsRibbonReady()) {
    FTimer->SetEnabled(false);
    return;
  }
  POINT cursor{};
  GetCursorPos(&cursor);
  POINT client = cursor;
  ScreenToClient(FFormData.Handle, &client);
  bool left = !InRect(FButtonsArea, TPoint{client.x, client.y});
  if (!left) {
    // A point inside the rectangle still counts as left when another window covers the buttons, so
    // the window under the mouse is checked too.
    if (IsMinimized())
      left = WindowFromPoint(cursor) != FFormData.Handle;
    else
      left = ChildWindowFromPointEx(FFormData.Handle, client, CWP_SKIPINVISIBLE) != FRibbon->Handle();
  }
  if (!left) return;
  FHotButton = 0;
  // Stopped rather than freed inside its own tick; the next hit test over the buttons starts it.
  FTimer->SetEnabled(false);
  RepaintButtons();
}

bool TdxRibbonFormCaptionHelper::MouseDown(const TPoint& P, Integer AButton) {
  if (AButton != 0 || !IsRibbonReady() || UsesGlass()) return false;
  const TPoint p = FRibbon->ScreenToClient(P);
  if (!InRect(FButtonsArea, p)) return false;
  FPressedButton = ButtonAt(p);
  RepaintButtons();
  if (FFormData.Handle) SetCapture(FFormData.Handle);
  FCapture = true;
  return true;
}

UINT TdxRibbonFormCaptionHelper::TrackSystemMenu(const TPoint& P) {
  HMENU menu = FFormData.Handle ? GetSystemMenu(FFormData.Handle, FALSE) : nullptr;
  if (!menu) return 0;
  // TPM_RETURNCMD hands the chosen command back instead of posting it, and a dismissed menu gives
  // 0.
  return static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, P.x, P.y, 0, FFormData.Handle, nullptr));
}

bool TdxRibbonFormCaptionHelper::MouseUp(const TPoint& P, Integer AButton) {
  bool handled = false;
  const TPoint p = FRibbon->HandleAllocated() ? FRibbon->ScreenToClient(P) : P;
  if (AButton == 1) {
    if (!InRect(FButtonsArea, p)) {
      // A dismissed menu chooses nothing: only a command is posted.
      if (UINT command = TrackSystemMenu(P); command && FFormData.Handle)
        PostMessage(FFormData.Handle, WM_SYSCOMMAND, command, MAKELPARAM(P.x, P.y));
      handled = true;
    }
  } else if (AButton == 0 && InRect(FButtonsArea, p) && FPressedButton) {
    // A release over a different button cancels the press: it is cleared below without a command.
    if (ButtonAt(p) == FPressedButton && FFormData.Handle) {
      WPARAM command = 0;
      switch (FPressedButton) {
        case dxrfbClose: command = SC_CLOSE; break;
        case dxrfbMinimize: command = IsMinimized() ? SC_RESTORE : SC_MINIMIZE; break;
        case dxrfbMaximize: command = IsMaximized() ? SC_RESTORE : SC_MAXIMIZE; break;
        case dxrfbHelp: command = SC_CONTEXTHELP; break;
      }
      // Posted, not sent, so this method finishes before the form closes or changes size.
      PostMessage(FFormData.Handle, WM_SYSCOMMAND, command, 0);
    }
    FPressedButton = 0;
    RepaintButtons();
    handled = true;
  }
  if (FCapture) {
    FCapture = false;
    // The capture may have passed to another window meanwhile, so it is released only if the form
    // still has it.
    if (FFormData.Handle && GetCapture() == FFormData.Handle) ReleaseCapture();
  }
  return handled;
}

bool TdxRibbonFormCaptionHelper::IsInCaption(const TPoint& P) {
  if (!FRegions[0] || !IsRibbonReady()) return false;
  if (IsMinimized()) return true;
  POINT p{P.x, P.y};
  if (FFormData.Handle) {
    RECT w{};
    GetWindowRect(FFormData.Handle, &w);
    // FRegions[0] starts at the window's corner, so the screen point is made relative to it: with
    // the window at (200, 100), the point (250, 110) becomes (50, 10).
    p.x -= w.left;
    p.y -= w.top;
  }
  return PtInRegion(FRegions[0], p.x, p.y);
}

HRGN TdxRibbonFormCaptionHelper::WindowRegion() {
  TCustomForm* form = FRibbon->ParentForm();
  if (!form || !form->HandleAllocated()) return nullptr;
  RECT r{};
  GetWindowRect(form->Handle(), &r);
  const Integer w = r.right - r.left + 1, h = r.bottom - r.top + 1;
  const TFormBorderStyle border = form->BorderStyle();
  if (border != bsSingle && border != bsDialog && border != bsToolWindow && form->FormStyle() != fsMDIChild)
    return CreateRoundRectRgn(0, 0, w, h, 9, 9);
  // These borders get round corners at the top alone. The rounded strip is 18 high, and the plain
  // rectangle from 9 down covers its lower corners.
  HRGN top = CreateRoundRectRgn(0, 0, w, 18, 9, 9);
  HRGN rest = CreateRectRgn(0, 9, w, h);
  CombineRgn(top, top, rest, RGN_OR);
  DeleteObject(rest);
  return top;
}

void TdxRibbonFormCaptionHelper::HookedWndProc(TMessage& Message) {
  if (FRibbon->InDesignMode()) return FPrevWndProc(Message);
  switch (Message.Msg) {
    case WM_SIZE:
      // The geometry is brought up to date first, so that painting caused by the resize uses it.
      Recalculate();
      FPrevWndProc(Message);
      return;
    case WM_PAINT:
      // While this is set, PaintCaption draws on the ribbon's canvas and keeps the rest of the
      // paint off the caption. It is cleared on failure too, or later calls outside a paint would
      // use that canvas.
      FClientDrawing = true;
      try {
        FPrevWndProc(Message);
      } catch (...) {
        FClientDrawing = false;
        throw;
      }
      FClientDrawing = false;
      return;
    case WM_ERASEBKGND:
      if (HDC dc = reinterpret_cast<HDC>(Message.WParam)) {
        const Integer saved = SaveDC(dc);
        if (FRegions[1]) ExtSelectClipRgn(dc, FRegions[1], RGN_DIFF);
        RestoreDC(dc, saved);
      }
      Message.Result = 1;
      return;
    case WM_SHOWWINDOW:
      FHotButton = FPressedButton = 0;
      if (Message.WParam) Recalculate();
      FPrevWndProc(Message);
      return;
    case WM_NCHITTEST: {
      // HTTRANSPARENT passes the hit on to the window beneath, so the form can treat the area as
      // its caption. FRegions[2] lacks the application button, so the ribbon still gets the mouse
      // there, and while a capture is held the test is skipped.
      if (!GetCapture() && FRegions[2] && FRibbon->HandleAllocated()) {
        const TPoint p = FRibbon->ScreenToClient(
            TPoint{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))});
        if (PtInRegion(FRegions[2], p.x, p.y)) {
          Message.Result = HTTRANSPARENT;
          return;
        }
      }
      FPrevWndProc(Message);
      return;
    }
    default: FPrevWndProc(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// The form's side

TdxRibbonFormCaptionData dxRibbonFormCaptionData(TCustomForm* AForm) {
  TdxRibbonFormCaptionData data;
  if (!AForm) return data;
  data.Border = AForm->BorderStyle();
  data.Style = AForm->FormStyle();
  if (!AForm->HandleAllocated()) return data;
  HWND h = AForm->Handle();
  data.Handle = h;
  RECT r{};
  GetWindowRect(h, &r);
  data.Bounds = TRect{0, 0, r.right - r.left, r.bottom - r.top};
  data.State = IsIconic(h) ? 1 : IsZoomed(h) ? 2 : 0;
  data.Active = GetActiveWindow() == h;
  return data;
}

// Also serves to detach: with a null helper the frame is still reset and redrawn, but no buttons
// are set. The form data goes in first because UsesGlass reads it.
void dxRibbonFormAttachCaptionHelper(TCustomForm* AForm, TdxRibbonFormCaptionHelper* AHelper) {
  if (!AForm || AForm->ComponentState().Contains(csDestroying)) return;
  if (AHelper) AHelper->SetFormData(dxRibbonFormCaptionData(AForm));
  if (AForm->HandleAllocated()) {
    HWND h = AForm->Handle();
    AForm->DisableAlign();
    try {
      SetWindowRgn(h, nullptr, FALSE);
      // SWP_FRAMECHANGED makes the window calculate its frame anew although its size stays the
      // same. Alignment is off meanwhile, so the controls are not laid out halfway through.
      SetWindowPos(h, nullptr, 0, 0, AForm->Width(), AForm->Height(),
                   SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE);
      if (IsWindowVisible(h)) RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
    } catch (...) {
      AForm->EnableAlign();
      throw;
    }
    AForm->EnableAlign();
  }
  if (!AHelper) return;
  if (AForm->HandleAllocated() && !AHelper->UsesGlass()) GetSystemMenu(AForm->Handle(), TRUE);
  // Bit i for button index i: 0 close, 1 minimize, 2 maximize, 3 help. Only the icons the form's
  // border shows: a dialog or tool window frame has no minimize and maximize buttons, and a tool
  // window's small caption has no help button either.
  const TBorderIcons icons = AForm->BorderIcons();
  const TFormBorderStyle border = AForm->BorderStyle();
  const bool tool = border == bsToolWindow || border == bsSizeToolWin;
  const bool sizing = !tool && border != bsDialog;
  Byte buttons = 0;
  if (icons.Contains(biSystemMenu)) {
    buttons |= 1;
    if (sizing && icons.Contains(biMinimize)) buttons |= 2;
    if (sizing && icons.Contains(biMaximize)) buttons |= 4;
    // Help gives way to minimize and maximize. A sizeable form with the system menu, minimize,
    // maximize and help icons gets 1 + 2 + 4 = 7, and a dialog with the same icons gets 1 + 8 = 9.
    if (!tool && icons.Contains(biHelp) && !(buttons & 6)) buttons |= 8;
  }
  AHelper->SetSystemButtons(buttons);
}

TRect FormFrameSizes(HWND AWnd) {
  if (!AWnd || IsIconic(AWnd)) return TRect{};
  // The platform's own calculation for the window's styles: a ribbon form's handler gives up its
  // caption.
  RECT r{0, 0, 500, 500};
  DefWindowProc(AWnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  // The frame is read from how far the test rectangle shrank. With frames of 4 and a caption of 23
  // it comes back as 4, 27, 496, 496, which gives 4 on each side.
  return TRect{r.left, r.top - GetSystemMetrics(SM_CYCAPTION), 500 - r.right, 500 - r.bottom};
}

// ---------------------------------------------------------------------------------------------
// Unit start-up and shutdown

namespace {
Integer GCaptionHelperUnitCount = 0;
}  // namespace

// Calls are counted, so buffered painting is set up at the first and released at the matching last
// one. The version test has to be the same in both functions to keep the two calls paired.
void InitializedxRibbonFormCaptionHelper() {
  if (GCaptionHelperUnitCount++ == 0 && Win32MajorVersion() > 5) BufferedPaintInit();
}

void FinalizedxRibbonFormCaptionHelper() {
  if (GCaptionHelperUnitCount == 0 || --GCaptionHelperUnitCount > 0) return;
  if (Win32MajorVersion() > 5) BufferedPaintUnInit();
}
