// The drop shadow of popup bar windows: strips as small top-level windows beside the window.
#include "dxBarControls.h"
#include "cxGraphics.h"

// AKind 0 is a strip lying below a window, 1 one standing at its right side. ACorners is a bit
// mask of the ends that fade out: 1 the left end, 2 the right end (kind 0 only), 4 the top end
// (kind 1 only).
TdxBarShadowPart::TdxBarShadowPart(TdxBarShadow* AShadow, Integer AKind, Integer ACorners)
    : TCustomControl(nullptr), FShadow(AShadow), FKind(AKind), FCorners(ACorners) {
  // Showing is left to ShowPart, which does it without activating the strip.
  SetVisible(false);
}

// A fading end takes a full square of Thickness pixels, so a smaller strip gets neither image nor
// window. Without fading ends any size will do.
bool TdxBarShadowPart::IsDrawable() const {
  Integer t = TdxBarShadow::Thickness();
  return FCorners == 0 || (Width() >= t && Height() >= t);
}

void TdxBarShadowPart::BuildImage() {
  if (!IsDrawable()) return;
  const Integer w = Width(), h = Height(), t = TdxBarShadow::Thickness();
  FPixels.assign(static_cast<size_t>(w) * h, 0);
  auto at = [&](Integer x, Integer y) -> uint32_t& { return FPixels[static_cast<size_t>(y) * w + x]; };
  // Only alpha is set and the colour stays black, so the pixels are already premultiplied. The
  // line beside the window is darkest: a horizontal strip 4 pixels high gets alpha 60, 45, 30 and
  // 15 downwards. Above 17 pixels the product passes 255 and wraps.
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) at(x, y) = static_cast<uint32_t>(((FKind == 0 ? h - y : w - x) * 15) % 256) << 24;
  // The ends fade.
  auto fade = [&](Integer x, Integer y, Integer i) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    // Scales by (i + 1) / (t + 1): with t = 4 an alpha of 60 becomes 12 at the outermost pixel and
    // 48 at the fourth.
    uint32_t a = at(x, y) >> 24;
    at(x, y) = static_cast<uint32_t>(MulDiv(static_cast<int>(a), i + 1, t + 1)) << 24;
  };
  for (Integer i = 0; i < t; ++i)
    for (Integer j = 0; j < t; ++j) {
      if (FCorners & 1) fade(i, j, i);
      if ((FCorners & 2) && FKind == 0) fade(w - 1 - i, j, i);
      if ((FCorners & 4) && FKind == 1) fade(j, i, i);
    }
  FImage = std::make_unique<TBitmap>();
  FImage->SetPixelFormat(pf32bit);
  FImage->SetSize(w, h);
  TRGBColors copy = FPixels;
  WriteBitmapPixels(FImage.get(), copy, true);
}

void TdxBarShadowPart::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP;
  Params.ExStyle = TdxBarShadow::UsesLayeredWindows() ? WS_EX_LAYERED : 0;
  TWinControl* owner = FShadow->Owner();
  if (owner && owner->HandleAllocated()) {
    // A strip outside the topmost band could not be placed directly behind a topmost window.
    if (GetWindowLong(owner->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) Params.ExStyle |= WS_EX_TOPMOST;
    Params.WndParent = owner->Handle();
    // the desktop treats a menu's shadow as it treats the menu
    const UINT kind = GetWindowDesktopType(owner->Handle());
    if (kind >= WDT_POPUPMENU) Params.DesktopType = kind;
  }
  Params.WindowClass.style = 0;
}

void TdxBarShadowPart::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_NCHITTEST) {
    // The mouse goes to the window of this thread underneath, so a strip takes no clicks.
    Message.Result = HTTRANSPARENT;
    return;
  }
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}

// This is the solid band for displays without layered windows; a layered strip gets its picture in
// ShowPart.
void TdxBarShadowPart::Paint() {
  Canvas()->Brush()->SetColor(clBtnShadow);
  Canvas()->FillRect(ClientRect());
}

void TdxBarShadowPart::ShowPart() {
  if (!IsDrawable()) return;
  HandleNeeded();
  if (TdxBarShadow::UsesLayeredWindows() && FImage) {
    SIZE size{ClientWidth(), ClientHeight()};
    POINT src{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    HDC dc = GetDC(nullptr);
    // The null destination keeps the position given by SetBounds, and the constant alpha of 255
    // leaves the image's own alpha unchanged.
    BarUpdateLayeredWindow(Handle(), dc, nullptr, &size, FImage->Canvas()->Handle(), &src, 0, &blend, ULW_ALPHA);
    ReleaseDC(nullptr, dc);
  }
  TWinControl* owner = FShadow->Owner();
  HWND after = owner && owner->HandleAllocated() ? owner->Handle() : HWND_TOP;
  SetWindowPos(Handle(), after, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Destroying the handle makes the next ShowPart run CreateParams again, which reads the owner's
// current handle and topmost state.
void TdxBarShadowPart::HidePart() {
  if (!HandleAllocated()) return;
  ShowWindow(Handle(), SW_HIDE);
  DestroyHandle();
}

TdxBarShadow::~TdxBarShadow() { FreeParts(); }

bool TdxBarShadow::UsesLayeredWindows() {
  // Without the binding (no composing desktop), or on a display that shows the strips' alpha as
  // it is and would draw them black: the solid band instead.
  if (!BarUpdateLayeredWindow || !IsLayeredPixelAlphaShown()) return false;
  HDC dc = GetDC(nullptr);
  int bits = GetDeviceCaps(dc, BITSPIXEL);
  ReleaseDC(nullptr, dc);
  return bits > 8;
}

void TdxBarShadow::SetRects(const TRect& AOwnerRect, const TRect& AWindowRect) {
  FOwnerRect = AOwnerRect;
  FWindowRect = AWindowRect;
  const TRect& o = FOwnerRect;
  const TRect& w = FWindowRect;
  // True when the two rectangles are stacked and share a horizontal edge, or when there is no
  // owner; anything else counts as side by side.
  FHorizontal = IsRectEmpty(&o) || o.bottom == w.top || o.top == w.bottom;
  // The shadow is built with the owner above or to the left of the window.
  if ((FHorizontal && !IsRectEmpty(&o) && o.top == w.bottom) || (!FHorizontal && o.left == w.right))
    std::swap(FOwnerRect, FWindowRect);
  Rebuild();
}

void TdxBarShadow::UpdateVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  for (TdxBarShadowPart* p : FParts) Value ? p->ShowPart() : p->HidePart();
}

void TdxBarShadow::FreeParts() {
  for (TdxBarShadowPart* p : FParts) delete p;
  FParts.clear();
}

// The order matters: BuildImage reads the size set by SetBounds, and ShowPart needs the finished
// image. Empty rectangles add nothing.
void TdxBarShadow::AddPart(Integer Kind, Integer Corners, const TRect& R) {
  if (R.right <= R.left || R.bottom <= R.top) return;
  auto* p = new TdxBarShadowPart(this, Kind, Corners);
  p->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
  p->BuildImage();
  FParts.push_back(p);
  if (FVisible) p->ShowPart();
}

void TdxBarShadow::Rebuild() {
  FreeParts();
  const Integer T = Thickness();
  const TRect& O = FOwnerRect;
  const TRect& W = FWindowRect;
  bool noOwner = IsRectEmpty(&O);
  if (FHorizontal) {
    if (!noOwner) AddPart(1, 4, TRect{O.right, O.top + T, O.right + T, O.bottom});
    AddPart(0, 3, TRect{W.left + T, W.bottom, W.right + T, W.bottom + T});
    if (!noOwner && O.left + T < W.left) AddPart(0, 1, TRect{O.left + T, O.bottom, W.left, O.bottom + T});
    if (!noOwner && W.right < O.right) AddPart(0, 2, TRect{W.right, O.bottom, O.right + T, O.bottom + T});
    // A window reaching further right than its owner has a free top right corner, so its strip
    // starts T lower and fades in. With the owner's right edge at 50 and the window's at 120 this
    // case applies; otherwise the strip starts at the window's top, unfaded.
    if (noOwner || O.right < W.right)
      AddPart(1, 4, TRect{W.right, W.top + T, W.right + T, W.bottom});
    else
      AddPart(1, 0, TRect{W.right, W.top, W.right + T, W.bottom});
    return;
  }
  AddPart(1, 4, TRect{W.right, W.top + T, W.right + T, W.bottom});
  if (O.top + T < W.top) AddPart(1, 4, TRect{O.right, O.top + T, O.right + T, W.top});
  // An owner reaching lower than the window casts its own bottom strip, plus a piece at its right
  // side below the window.
  if (W.bottom < O.bottom) {
    AddPart(0, 3, TRect{O.left + T, O.bottom, O.right + T, O.bottom + T});
    AddPart(1, 0, TRect{O.right, W.bottom, O.right + T, O.bottom});
  } else {
    AddPart(0, 1, TRect{O.left + T, O.bottom, O.right, O.bottom + T});
  }
  // A window ending lower than its owner has a free bottom left corner, so its strip is shifted by
  // T and fades there. Otherwise it starts right at the window's left edge and only its right end
  // fades.
  if (O.bottom < W.bottom)
    AddPart(0, 3, TRect{W.left + T, W.bottom, W.right + T, W.bottom + T});
  else
    AddPart(0, 2, TRect{W.left, W.bottom, W.right + T, W.bottom + T});
}
