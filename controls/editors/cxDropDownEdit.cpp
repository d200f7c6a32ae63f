/*
 * Implements edit controls that open a popup window: the common drop-down editor, a combo box with
 * a list, and an editor that borrows another control as its popup's content. DropDown prepares,
 * sizes and places the window and then posts CM_POPUPSHOWAGAIN to it, so the show itself happens
 * later, when the window handles that message. CloseUp commits the list's choice for the accepting
 * reasons and closes the window; PopupClosed then keeps a dragged size, undoes the preparation and
 * may post the value. The window copies its settings into a view info, which computes the border,
 * grip and close button rectangles, hit-tests them and paints them, so the settings must be
 * mirrored before any extents are asked for. Registration at the end is counted, so repeated
 * initialization is harmless.
 */
#include "cxDropDownEdit.h"

#include "cxDWMApi.h"
#include "cxEditPaintUtils.h"
#include "dxThemeManager.h"

#include <algorithm>

const TResStringRec cxSComboBoxDescription{"scxSEditRepositoryComboBoxItem", "ComboBox|Represents the combo box editor"};

namespace {

// Border width for each popup border style, indexed by the style's numeric value, so the order
// must follow that enumeration. PaintBorder takes 4 pixels off each side for epbsFrame3D and 2 for
// epbsFlat; the widths here and the rings painted there have to change together, or the content
// would overlap the border.
constexpr Integer kOuterBorder[] = {0, 1, 4, 2};
// Extra width of the sunken client edge for each style. DrawContent paints a second ring unless
// the border is epbsFlat, hence 2 pixels for some styles and 1 for another.
constexpr Integer kClientEdge[] = {0, 2, 2, 1};
// Pixels the shadow takes at the right and bottom. The extents, the painting, the popup position
// and the window region all count with it.
constexpr Integer kShadow = 3;

// E is not a rectangle but four side widths. {0, 0, 100, 50} less {1, 1, 4, 4} gives {1, 1, 96,
// 46}. Nothing is clamped: widths larger than R give a rectangle whose right lies left of its
// left.
TRect Deflated(const TRect& R, const TRect& E) {
  return TRect{R.left + E.left, R.top + E.top, R.right - E.right, R.bottom - E.bottom};
}

// The measure from which the panel, grip, close button and sizing band are derived. With metrics
// of 17 and 22 it is 22, which makes the grip at least 20 and an unthemed close button 18 pixels.
Integer SysPanelBaseHeight() { return std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE)); }

// Theme parts of a native sys panel and border.
constexpr int kWindowSmallCloseButton = 18;
constexpr int kScrollBarSizeBox = 10;
constexpr int kListBoxBorder = 3;

// Returns {0, 0} for a null theme and for a failed query. Callers rely on that: a zero size means
// "not themed" and sends them to the system metrics, so a half-filled size must not get out.
SIZE ThemedPartSize(HTHEME ATheme, int APart) {
  SIZE size{0, 0};
  if (ATheme && FAILED(GetThemePartSize(ATheme, nullptr, APart, 1, nullptr, TS_TRUE, &size))) size = SIZE{0, 0};
  return size;
}


}  // namespace

// ---------------------------------------------------------------------------------------------
// Popup view info

bool TcxCustomEditPopupWindowViewInfo::CustomDrawsBorder(TcxCanvas* ACanvas, const TRect& R, Integer& AWidth) {
  // The same handler serves for measuring, with a null canvas, and for painting, with a real one,
  // so handlers must expect null. Without a handler AWidth stays as the caller set it.
  if (!OnCustomDrawBorder.Assigned()) return false;
  bool handled = false;
  AWidth = 0;
  OnCustomDrawBorder(this, ACanvas, AWidth, handled, R);
  return handled;
}

// The width is built in steps: the style's own width, replaced by the custom width if a handler
// took the border over, and the client edge added on top of either. With the native look it is 1,
// or 3 with the client edge; a handler that asks for 5 makes that 7.
Integer TcxCustomEditPopupWindowViewInfo::PopupBorderWidth(bool AWithClientEdge) {
  const bool plain = NativeLook || SkinPainter;
  Integer w = plain ? 1 : kOuterBorder[PopupBorderStyle];
  Integer custom = 0;
  if (CustomDrawsBorder(nullptr, Bounds, custom)) w = custom;
  if (AWithClientEdge && HasClientEdge) w += plain ? 2 : kClientEdge[PopupBorderStyle];
  return w;
}

// A skin wins over the native look. The null returned then is what turns the themed paths off
// further on: ThemedPartSize gives zero sizes for it and Calculate leaves CloseButtonThemeState at
// 0.
HTHEME TcxCustomEditPopupWindowViewInfo::WindowTheme() const {
  return NativeLook && !SkinPainter ? GetThemeHandleFor(totWindow) : nullptr;
}

HTHEME TcxCustomEditPopupWindowViewInfo::SizeBoxTheme() const {
  return NativeLook && !SkinPainter ? GetThemeHandleFor(totScrollBar) : nullptr;
}

// The panel must hold the tallest of its parts. With a base of 22, a themed button of 19 and a
// size box of 17 it is 22 high; a MinSysPanelHeight of 30 raises it to 30.
Integer TcxCustomEditPopupWindowViewInfo::SysPanelMetric() {
  Integer base = SysPanelBaseHeight();
  if (SysPanelVisible)
    if (HTHEME window = WindowTheme()) {
      base = std::max<Integer>(base, ThemedPartSize(window, kWindowSmallCloseButton).cy);
      base = std::max<Integer>(base, ThemedPartSize(SizeBoxTheme(), kScrollBarSizeBox).cy);
    }
  return MinSysPanelHeight > base ? MinSysPanelHeight : base;
}

// Gives the distance from each window side to the client area, and on the way sets SysPanelHeight
// and SizingBand, which Calculate and the hit test read afterwards. Native look, no client edge, a
// shadow and a panel 22 high at the bottom give {1, 1, 4, 27}: the bottom is 1 for the border, 3
// for the shadow, 22 for the panel and 1 for the line.
TRect TcxCustomEditPopupWindowViewInfo::CalculateBorderExtents() {
  const Integer w = PopupBorderWidth(true);
  TRect R{w, w, w, w};
  if (ShadowVisible) {
    R.right += kShadow;
    R.bottom += kShadow;
  }
  if (SysPanelVisible) {
    SysPanelHeight = SysPanelMetric();
    // The extra pixel is the row of the dividing line. DrawContent uses the same condition when it
    // places the client edge, so the two must stay alike.
    const Integer extent =
        SysPanelHeight + ((NativeLook || PopupBorderStyle == epbsSingle || SkinPainter) ? 1 : 0);
    (GripOnTop() ? R.top : R.bottom) += extent;
  } else {
    SysPanelHeight = 0;
  }
  SizingBand = SysPanelBaseHeight();
  return R;
}

// Works out all rectangles in window coordinates, with the origin at 0, 0. ClientRect is left for
// the content, InnerRect is what lies inside the border and decides what counts as a sizing edge.
// The settings and GripCorner must be in place before the call, because the grip's corner decides
// where the panel, the grip and the close button go.
void TcxCustomEditPopupWindowViewInfo::Calculate() {
  const TRect E = CalculateBorderExtents();
  const TRect all{0, 0, Bounds.right - Bounds.left, Bounds.bottom - Bounds.top};
  ClientRect = Deflated(all, E);
  BorderRect = all;
  // Without a sys panel the client edge belongs to the sizing border.
  const Integer w = PopupBorderWidth(!SysPanelVisible);
  InnerRect = Deflated(all, TRect{w, w, w, w});
  if (ShadowVisible) {
    InnerRect.right -= kShadow;
    InnerRect.bottom -= kShadow;
  }
  // Emptied first, so that a hidden part keeps an empty rectangle. Hit tests then miss it and
  // DrawContent skips it without asking about visibility again.
  GripRect = GripPaintRect = CloseButtonRect = TRect{0, 0, 0, 0};
  CloseButtonThemeState = 0;
  if (!SysPanelVisible) return;
  HTHEME window = WindowTheme();
  // A value other than 0 also serves as the sign that the window theme paints the button;
  // SetCloseButtonState and DrawContent test for it.
  if (window) CloseButtonThemeState = CloseButtonState;
  if (Sizeable) {
    const Integer g = GripSize();
    const Integer left = GripOnLeft() ? InnerRect.left : InnerRect.right - g;
    const Integer top = GripOnTop() ? InnerRect.top : InnerRect.bottom - g;
    GripRect = TRect{left, top, left + g, top + g};
    // The painted grip stays 2 pixels off the border on its two outer sides, while GripRect still
    // takes presses right up to it. A grip of 20 in an inner area ending at 200, 100 is hit in
    // {180, 80, 200, 100} and painted in {180, 80, 198, 98}.
    GripPaintRect = GripRect;
    if (GripOnLeft()) GripPaintRect.left += 2;
    else GripPaintRect.right -= 2;
    if (GripOnTop()) GripPaintRect.top += 2;
    else GripPaintRect.bottom -= 2;
  }
  if (CloseButtonVisible) {
    const SIZE themed = ThemedPartSize(window, kWindowSmallCloseButton);
    const bool isThemed = themed.cx > 0 && themed.cy > 0;
    const TSize size = CloseButtonSize();
    const Integer w = size.cx, h = size.cy;
    const Integer in = isThemed ? 0 : 2;
    // The button goes to the end of the panel away from the grip, so the two do not compete for
    // the same corner.
    const Integer left = GripOnLeft() ? InnerRect.right - in - w - 1 : InnerRect.left + in + 1;
    Integer top;
    if (isThemed) {
      // Centred in the sys panel.
      const Integer panelTop = GripOnTop() ? InnerRect.top : InnerRect.bottom - SysPanelHeight;
      // Integer division leaves the odd pixel below: a button 15 high in a panel of 22 starts 3
      // pixels down and has 4 under it.
      top = panelTop + (SysPanelHeight - h) / 2;
    } else {
      top = GripOnTop() ? InnerRect.top + 2 : InnerRect.bottom - 2 - h;
    }
    CloseButtonRect = TRect{left, top, left + w, top + h};
  }
}

// The 2 added to the themed size box make up for the 2 pixels Calculate takes off the painted
// grip, so the box is not squeezed. With a base of 22 and a box of 17 by 17 the result is max(20,
// 19) = 20.
Integer TcxCustomEditPopupWindowViewInfo::GripSize() {
  const SIZE box = ThemedPartSize(SizeBoxTheme(), kScrollBarSizeBox);
  return std::max<Integer>(SysPanelBaseHeight() - 2, std::max<Integer>(box.cx, box.cy) + 2);
}

// Returns {0, 0} for a hidden button, which lets MinimalSize add the width without a test.
// Calculate takes its button size from here as well, so the minimal width and the real layout
// agree.
TSize TcxCustomEditPopupWindowViewInfo::CloseButtonSize() {
  if (!CloseButtonVisible) return TSize{0, 0};
  const SIZE themed = ThemedPartSize(WindowTheme(), kWindowSmallCloseButton);
  if (themed.cx > 0 && themed.cy > 0) return TSize{themed.cx, themed.cy};
  const Integer s = SysPanelBaseHeight() - 4;
  return TSize{s, s};
}

// Tells whether a press at the point starts sizing, and which edges follow: -1 for left or top, 1
// for right or bottom, 0 for none. Only the edges on the grip's side can move. In a window of 200
// by 150 with the grip at the bottom right, (199, 50) gives 1, 0. The left border at (0, 50) gives
// 0, 0 but still true, so a caller interested in movable edges must look at the directions too.
bool TcxCustomEditPopupWindowViewInfo::SizingHitTest(Integer X, Integer Y, Integer& AHorz, Integer& AVert) {
  AHorz = AVert = 0;
  if (!Sizeable) return false;
  auto inside = [](const TRect& R, Integer x, Integer y) {
    return x >= R.left && x < R.right && y >= R.top && y < R.bottom;
  };
  const TRect all{0, 0, Bounds.right - Bounds.left, Bounds.bottom - Bounds.top};
  if (!inside(all, X, Y)) return false;
  // The grip lies within InnerRect, so it has to be tested before the test that rejects everything
  // inside.
  if (inside(GripRect, X, Y)) {
    AHorz = GripOnLeft() ? -1 : 1;
    AVert = GripOnTop() ? -1 : 1;
    return true;
  }
  if (inside(InnerRect, X, Y)) return false;
  // The band reaches further along the border than the border is wide. A point on the bottom
  // border within SizingBand of the grip's side therefore moves both edges, which makes the corner
  // easier to catch.
  if (X < SizingBand && GripOnLeft()) AHorz = -1;
  else if (X >= all.right - SizingBand && !GripOnLeft()) AHorz = 1;
  if (Y < SizingBand && GripOnTop()) AVert = -1;
  else if (Y >= all.bottom - SizingBand && !GripOnTop()) AVert = 1;
  return true;
}

// Paints the border and shrinks R by the width it took. DrawContent places the panel and the
// client edge in what remains, so each branch must take off as much as PopupBorderWidth(false)
// reports. An owner's handler comes first, then the skin, the theme under desktop composition, the
// single line and finally the raised styles; a style outside these paints nothing and leaves R
// alone.
void TcxCustomEditPopupWindowViewInfo::PaintBorder(TcxCanvas* ACanvas, TRect& R) {
  Integer custom = 0;
  if (CustomDrawsBorder(ACanvas, R, custom)) {
    // The owner drew the border: the rest starts inside the width it took.
    R = Deflated(R, TRect{custom, custom, custom, custom});
    return;
  }
  HDC dc = ACanvas->Handle();
  auto frame = [&](TColor AColor) {
    ACanvas->PaintBordersSolid(R, AColor, 1);
    R = Deflated(R, TRect{1, 1, 1, 1});
  };
  if (SkinPainter) return frame(SkinPainter->ContainerFrameColor(false));
  if (NativeLook && DwmCompositionActive())
    if (HTHEME list = GetThemeHandleFor(totListBox)) {
      const RECT r{R.left, R.top, R.right, R.bottom};
      // If the theme cannot paint, control falls through to the plain native frame below, which
      // also takes 1 pixel, so the layout holds in both cases.
      if (SUCCEEDED(DrawThemeBackground(list, dc, kListBoxBorder, 3, &r, nullptr))) {
        R = Deflated(R, TRect{1, 1, 1, 1});
        return;
      }
    }
  if (NativeLook || PopupBorderStyle == epbsSingle) return frame(clBtnText);
  if (PopupBorderStyle != epbsFrame3D && PopupBorderStyle != epbsFlat) return;
  PaintRaisedEdges(ACanvas, R);
  if (PopupBorderStyle == epbsFrame3D) PaintFrame3DInside(ACanvas, R);
}

// Each DrawEdge call paints a ring one pixel wide. R shrinks between the two calls, otherwise the
// inner ring would be painted over the outer one.
void TcxCustomEditPopupWindowViewInfo::PaintRaisedEdges(TcxCanvas* ACanvas, TRect& R) {
  RECT r{R.left, R.top, R.right, R.bottom};
  DrawEdge(ACanvas->Handle(), &r, BDR_RAISEDOUTER, BF_RECT);
  R = Deflated(R, TRect{1, 1, 1, 1});
  r = RECT{R.left, R.top, R.right, R.bottom};
  DrawEdge(ACanvas->Handle(), &r, BDR_RAISEDINNER, BF_RECT);
  R = Deflated(R, TRect{1, 1, 1, 1});
}

// Takes 2 pixels off each side in both cases, which together with the two raised rings makes the 4
// that epbsFrame3D counts with. Without a client edge the second ring is a sunken one, so the
// content still looks set in.
void TcxCustomEditPopupWindowViewInfo::PaintFrame3DInside(TcxCanvas* ACanvas, TRect& R) {
  ACanvas->PaintBordersSolid(R, HasClientEdge ? clInactiveBorder : clBtnFace, 1);
  R = Deflated(R, TRect{1, 1, 1, 1});
  if (HasClientEdge) {
    ACanvas->PaintBordersSolid(R, clBtnFace, 1);
  } else {
    RECT r{R.left, R.top, R.right, R.bottom};
    DrawEdge(ACanvas->Handle(), &r, BDR_SUNKENOUTER, BF_RECT);
  }
  R = Deflated(R, TRect{1, 1, 1, 1});
}

// A popup edit's 3D frame keeps the same two flat rings inside its raised edges, with or without
// the client edge.
void TcxPopupEditPopupWindowViewInfo::PaintFrame3DInside(TcxCanvas* ACanvas, TRect& R) {
  ACanvas->PaintBordersSolid(R, clInactiveBorder, 1);
  R = Deflated(R, TRect{1, 1, 1, 1});
  ACanvas->PaintBordersSolid(R, clBtnFace, 1);
  R = Deflated(R, TRect{1, 1, 1, 1});
}

// Paints from the outside in: shadow, border, dividing line, client edge, then the parts of the
// panel and last the backgrounds. R is narrowed along the way and means something else after each
// step, so the steps cannot be swapped freely. The rectangles of the grip, the button and the
// client come from Calculate, which must have run for the current size.
void TcxCustomEditPopupWindowViewInfo::DrawContent(TcxCanvas* ACanvas) {
  TRect R{0, 0, Bounds.right - Bounds.left, Bounds.bottom - Bounds.top};
  if (ShadowVisible) {
    R.right -= kShadow;
    R.bottom -= kShadow;
    PaintContainerShadow(ACanvas, R);
  }
  // From here on R is the area inside the border; the panel is cut from its top or bottom.
  PaintBorder(ACanvas, R);
  TRect panel{0, 0, 0, 0};
  if (SysPanelVisible) {
    panel = R;
    if (GripOnTop()) panel.bottom = panel.top + SysPanelHeight;
    else panel.top = panel.bottom - SysPanelHeight;
    if (PopupBorderStyle == epbsSingle || SkinPainter || CloseButtonThemeState != 0) {
      // The line runs outside the client edge, between it and the sys panel.
      const Integer edge = PopupBorderWidth(true) - PopupBorderWidth(false);
      TRect line{ClientRect.left - edge, 0, ClientRect.right + edge, 0};
      line.top = GripOnTop() ? ClientRect.top - edge - 1 : ClientRect.bottom + edge;
      line.bottom = line.top + 1;
      ACanvas->FillRectWithColor(line, SkinPainter ? SkinPainter->ContainerFrameColor(false) : clBtnText);
    }
  }
  if (HasClientEdge) {
    TRect e = R;
    if (SysPanelVisible) {
      // A native, single or skinned border keeps a row for the line between the panel and the edge.
      const Integer strip = SysPanelHeight + ((NativeLook || PopupBorderStyle == epbsSingle || SkinPainter) ? 1 : 0);
      if (GripOnTop()) e.top += strip;
      else e.bottom -= strip;
    }
    RECT r{e.left, e.top, e.right, e.bottom};
    DrawEdge(ACanvas->Handle(), &r, BDR_SUNKENOUTER, BF_RECT);
    if (PopupBorderStyle != epbsFlat || NativeLook) {
      r = RECT{e.left + 1, e.top + 1, e.right - 1, e.bottom - 1};
      DrawEdge(ACanvas->Handle(), &r, BDR_SUNKENINNER, BF_RECT);
    }
  }
  // The grip and the close button are painted before the backgrounds and then cut out of the clip
  // region. The fills at the end therefore leave them alone, and they do not flicker.
  // PopClipRegion takes the cuts back.
  ACanvas->PushClipRegion();
  if (SysPanelVisible) {
    if (Sizeable && GripPaintRect.right > GripPaintRect.left) {
      HTHEME box = SizeBoxTheme();
      if (SkinPainter) {
        // The skin draws a grip for the bottom right corner: turned into the grip's own corner.
        const Integer w = GripPaintRect.right - GripPaintRect.left, h = GripPaintRect.bottom - GripPaintRect.top;
        TcxBitmap grip(w, h, pf32bit);
        SkinPainter->PaintSizeGripArea(grip.cxCanvas(), TRect{0, 0, w, h}, clBtnFace);
        // Indexed by GripCorner, whose bit 1 means bottom and bit 0 right: 0 is top left and needs
        // half a turn, 1 top right, 2 bottom left, and 3 bottom right, which is how the skin draws
        // it. The mask keeps the index within the four entries.
        constexpr TcxRotationAngle kTurns[] = {ra180, raPlus90, raMinus90, raNone};
        grip.Rotate(kTurns[GripCorner & 3]);
        BitBlt(ACanvas->Handle(), GripPaintRect.left, GripPaintRect.top, w, h, grip.Canvas()->Handle(), 0, 0, SRCCOPY);
      } else if (box) {
        // The themed size box points to the bottom right: mirrored into the grip's corner.
        ACanvas->FillRectWithColor(GripPaintRect, clBtnFace);
        const Integer w = GripPaintRect.right - GripPaintRect.left, h = GripPaintRect.bottom - GripPaintRect.top;
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(memory, bitmap);
        const RECT all{0, 0, w, h};
        // The theme part may let the background show through, so the bitmap gets the panel's
        // colour before it is painted.
        FillRect(memory, &all, GetSysColorBrush(COLOR_BTNFACE));
        DrawThemeBackground(box, memory, kScrollBarSizeBox, 1, &all, nullptr);
        // A negative width or height makes StretchBlt mirror the picture, and then the start is
        // the last pixel of that side. For a grip from 2 to 20 the copy starts at 19 with a width
        // of -18 and runs back to 2.
        StretchBlt(ACanvas->Handle(), GripOnLeft() ? GripPaintRect.right - 1 : GripPaintRect.left,
                   GripOnTop() ? GripPaintRect.bottom - 1 : GripPaintRect.top, GripOnLeft() ? -w : w,
                   GripOnTop() ? -h : h, memory, 0, 0, w, h, SRCCOPY);
        // GDI does not delete a bitmap that is still selected into a device context, so the old
        // object goes back first.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
      } else {
        ACanvas->FillRectWithColor(GripPaintRect, clBtnFace);
        // The ridges point into the grip's corner.
        const Integer n = std::min(GripPaintRect.right - GripPaintRect.left, GripPaintRect.bottom - GripPaintRect.top);
        for (Integer k = 2; k < n; k += 4)
          for (Integer i = 0; i + k < n; ++i) {
            const Integer d = n - 1 - k - i;  // distance from the corner along the diagonal
            const Integer x = GripOnLeft() ? GripPaintRect.left + i : GripPaintRect.right - 1 - i;
            const Integer y = GripOnTop() ? GripPaintRect.top + d : GripPaintRect.bottom - 1 - d;
            ACanvas->SetPixels(x, y, clBtnShadow);
          }
      }
      ACanvas->ClipOutRect(GripPaintRect);
    }
    if (CloseButtonRect.right > CloseButtonRect.left) {
      // The states are 1 for normal, 2 for hot and 3 for pressed; the same numbers are passed to
      // the theme as its part states.
      const TcxButtonState state = CloseButtonState == 3 ? cxbsPressed : CloseButtonState == 2 ? cxbsHot : cxbsNormal;
      HTHEME window = CloseButtonThemeState != 0 ? WindowTheme() : nullptr;
      if (SkinPainter) {
        SkinPainter->PaintFormContent(ACanvas, CloseButtonRect);
        SkinPainter->PaintEditButtonFace(ACanvas, CloseButtonRect, cxbkCloseBtn, state);
      } else if (window) {
        // The panel's background is filled later and with this rectangle clipped out, so
        // see-through pixels of a themed button need their background now.
        if (IsThemeBackgroundPartiallyTransparent(window, kWindowSmallCloseButton, CloseButtonThemeState))
          ACanvas->FillRectWithColor(CloseButtonRect, clBtnFace);
        const RECT r{CloseButtonRect.left, CloseButtonRect.top, CloseButtonRect.right, CloseButtonRect.bottom};
        DrawThemeBackground(window, ACanvas->Handle(), kWindowSmallCloseButton, CloseButtonThemeState, &r, nullptr);
      } else if (Painter) {
        Painter->PaintCloseButton(ACanvas, CloseButtonRect, state);
      }
      ACanvas->ClipOutRect(CloseButtonRect);
    }
  }
  auto fill = [&](const TRect& AR) {
    if (SkinPainter) SkinPainter->PaintFormContent(ACanvas, AR);
    else ACanvas->FillRectWithColor(AR, clBtnFace);
  };
  fill(ClientRect);
  if (SysPanelVisible) fill(panel);
  ACanvas->PopClipRegion();
}

// ---------------------------------------------------------------------------------------------
// Popup window

VC_IMPLEMENT_CLASS(TcxCustomEditPopupWindow) {}

// The sizing state is static, so all popup windows share it. DoClosed resets the two flags;
// without that, a popup closed in the middle of a drag would leave the next one sizing from its
// first mouse move.
bool TcxCustomEditPopupWindow::SizingActive = false;
bool TcxCustomEditPopupWindow::CursorOverSizingArea = false;
Integer TcxCustomEditPopupWindow::SizingHorz = 0;
Integer TcxCustomEditPopupWindow::SizingVert = 0;
// Distance from the pointer to the edge being dragged, taken at the press and held during the
// drag. It keeps the edge from jumping to the pointer.
Integer TcxCustomEditPopupWindow::GrabX = 0;
Integer TcxCustomEditPopupWindow::GrabY = 0;
TRect TcxCustomEditPopupWindow::LastFrameRect{0, 0, 0, 0};
// The last frame really shown. ShowSizeFrame leaves it alone when it is told to hide the frame, so
// MouseUp can still read the final bounds from it.
TRect TcxCustomEditPopupWindow::LastNonEmptyFrameRect{0, 0, 0, 0};

TcxCustomEditPopupWindow::TcxCustomEditPopupWindow(TControl* AOwnerControl) : TcxCustomPopupWindow(AOwnerControl) {
  SetFrameStyle(pfsNone);
  SetAutoSizeToChildren(false);
}

TcxCustomEditPopupWindow::~TcxCustomEditPopupWindow() { FSizeFrame.reset(); }

// Null when the owner is some other kind of control. The callers test for it and fall back to
// empty bounds or skip the step.
TcxCustomDropDownEdit* TcxCustomEditPopupWindow::OwnerEdit() const {
  return dynamic_cast<TcxCustomDropDownEdit*>(OwnerControl());
}

// The window's fields are the source and the view info holds a copy. A changed field has no effect
// on extents or painting until this has run, which is why the methods that ask for extents call it
// first.
void TcxCustomEditPopupWindow::MirrorSettings() {
  TcxCustomEditPopupWindowViewInfo* vi = PopupViewInfo();
  vi->PopupBorderStyle = PopupBorderStyle;
  vi->HasClientEdge = HasClientEdge;
  vi->CloseButtonVisible = CloseButtonVisible;
  vi->NativeLook = NativeLook;
  vi->ShadowVisible = ShadowVisible;
  vi->Sizeable = Sizeable;
  vi->SysPanelVisible = SysPanelVisible;
}

void TcxCustomEditPopupWindow::CalculatePopupViewInfo() {
  TcxCustomEditPopupWindowViewInfo* vi = PopupViewInfo();
  MirrorSettings();
  vi->Bounds = TRect{0, 0, Width(), Height()};
  vi->SkinPainter = Style()->LookAndFeel()->SkinPainter();
  if (TcxCustomDropDownEdit* edit = OwnerEdit()) {
    // The close button paints as the controls in the popup do.
    TcxLookAndFeel* lf = edit->PopupLookAndFeel() ? static_cast<TcxLookAndFeel*>(edit->PopupLookAndFeel())
                                                  : edit->Style()->LookAndFeel();
    vi->LookAndFeelKind = lf->Kind();
    vi->Painter = lf->SelectPainterClass(totWindow);
  }
  vi->Calculate();
  vi->AssignBackgroundColor(clBtnFace);
}

// The character passes through unsigned char, because a plain char above 127 may be negative: byte
// 0xE9 would turn into a huge WPARAM instead of 233. If no window of this thread has the focus,
// the character is dropped.
void TcxCustomEditPopupWindow::ForwardCharToFocus(char Ch) {
  if (HWND focus = GetFocus()) SendMessage(focus, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(Ch)), 0);
}

// The smallest size that still shows the border and, in a sizeable popup, the panel's parts side
// by side. Side widths of 2 in all, a button of 18 and a grip of 20 give 2 + 18 + 20 + 10 = 50.
// The height is just the extents, with no content at all.
TSize TcxCustomEditPopupWindow::MinimalSize() {
  MirrorSettings();
  const TRect E = PopupViewInfo()->BorderExtents();
  TSize size{E.left + E.right, E.top + E.bottom};
  if (Sizeable && SysPanelVisible)
    size.cx += PopupViewInfo()->CloseButtonSize().cx + PopupViewInfo()->GripSize() + 10;
  return size;
}

// Returns the largest content size, not window size: the room in the work area less the popup's
// own extents. A popup that opens downwards or upwards gets the larger of the two spaces. With a
// work area from 0 to 1040 and an editor from 300 to 320 that is 720, and extents of 2 leave 718.
// Axis 0 opens sideways and measures the room left and right instead.
TSize TcxCustomEditPopupWindow::MaximalSize() {
  TcxCustomDropDownEdit* edit = OwnerEdit();
  TRect R = edit ? edit->PopupOwnerBounds() : TRect{0, 0, 0, 0};
  if (edit && edit->Parent()) {
    const TPoint tl = edit->Parent()->ClientToScreen(TPoint{R.left, R.top});
    // PopupOwnerBounds is in the parent's coordinates, while the work area is in screen
    // coordinates; both must be on the same scale before they are subtracted.
    R = TRect{tl.x, tl.y, tl.x + R.right - R.left, tl.y + R.bottom - R.top};
  }
  TRect W;
  GetWorkAreaOfOwner(R, W);
  const Integer s = ShadowVisible ? kShadow : 0;
  TSize size;
  if (edit && edit->DropDownProperties()->PopupAxis() == 0) {
    size.cx = std::max(W.right - R.right, R.left + s - W.left) + 1;
    size.cy = W.bottom - W.top;
  } else {
    size.cx = W.right - W.left;
    size.cy = std::max(W.bottom - R.bottom, R.top + s - W.top);
  }
  MirrorSettings();
  const TRect E = PopupViewInfo()->BorderExtents();
  size.cx -= E.left + E.right;
  size.cy -= E.top + E.bottom;
  return size;
}

bool TcxCustomEditPopupWindow::ClipsToWorkArea() {
  TcxCustomDropDownEdit* edit = OwnerEdit();
  return !edit || edit->DropDownProperties()->PopupClipsToWorkArea();
}

// The base class finds the place; this method then works out from it which way the popup grows.
// The window must already have its final size, since the edges are compared through Width and
// Height.
void TcxCustomEditPopupWindow::ComputePopupPosition(TPoint& P) {
  TcxCustomDropDownEdit* edit = OwnerEdit();
  if (edit) {
    SetAnchorBounds(edit->PopupOwnerBounds());
    SetAnchorParent(edit->Parent());
  }
  TcxCustomPopupWindow::ComputePopupPosition(P);
  TPoint tl, br;
  OwnerBoundsOnScreen(tl, br);
  const Integer w = Width(), h = Height();
  TRect W;
  GetWorkAreaOfOwner(TRect{tl.x, tl.y, br.x, br.y}, W);
  W = WorkAreaAcrossSeams(W, TRect{P.x, P.y, P.x + w, P.y + h});
  // The popup grows to the left if its right edge is held in place: lined up with the owner's
  // right edge, touching the owner's left side, or pushed against the end of the work area while
  // the owner reaches further right. The vertical test below follows the same idea.
  const bool left = (HorizontalAlignment() == pahRight && P.x + w == br.x && P.x > W.left) || P.x + w == tl.x ||
                    (P.x + w == W.right && P.x < br.x);
  const bool up = (VerticalAlignment() == pavBottom && PopupDirection() == pdHorizontal && P.y + h == br.y &&
                   P.y > W.top) ||
                  P.y + h == tl.y || (P.y + h == W.bottom && P.y < br.y);
  // The grip goes to the corner away from the edges that are held. An editor from 700 to 720 with
  // a popup 200 high at 500 touches it from above, so up holds; if the popup does not grow to the
  // left the value is 0 + 1 = 1, the top right corner.
  PopupViewInfo()->GripCorner = static_cast<Byte>((up ? 0 : 2) + (left ? 0 : 1));
  // The lowest pixels of the window are only shadow. Moving the window down by that much brings
  // its body up against the editor, and UpdateWindowRegion cuts away the shadow that would now
  // cover it.
  if (ShadowVisible && up) P.y += kShadow;
}

// Gathers what both versions of FitToChildControls need. The real grip corner is known only after
// the popup is placed, so the bottom right stands in for it; the sums of the extents are the same
// for any corner, and only the sums are used for the size.
TcxCustomEditPopupWindow::TSizeInputs TcxCustomEditPopupWindow::SizeInputs() {
  PopupViewInfo()->GripCorner = 3;
  TcxCustomDropDownEdit* edit = OwnerEdit();
  TSizeInputs in;
  in.Owner = edit ? edit->PopupOwnerBounds() : TRect{0, 0, 0, 0};
  MirrorSettings();
  in.Extents = PopupViewInfo()->BorderExtents();
  in.Minimal = MinimalSize();
  in.Content = edit ? edit->PopupContentSize() : TSize{0, 0};
  in.SizeChanged = edit && edit->PopupSizeChanged;
  return in;
}

// The lock makes CanResize hand the size straight to the base class instead of fitting it to list
// rows. The former value is restored rather than false, because PositionPopupWindow already holds
// the lock around this call.
void TcxCustomEditPopupWindow::ApplyFittedSize(Integer AWidth, Integer AHeight, const TSize& AMinimal) {
  const bool locked = LayoutLocked;
  LayoutLocked = true;
  SetBounds(Left(), Top(), std::max<Integer>(AWidth, AMinimal.cx), std::max<Integer>(AHeight, AMinimal.cy));
  LayoutLocked = locked;
}

// An automatic size is the content plus the extents: 300 of content with 2 of border gives 302.
// Otherwise the set width counts, and a width of 0 stands for the owner's width. MinWidth and
// MinHeight hold for sizeable popups only, while the minimal size from the view info is applied to
// every popup in ApplyFittedSize.
void TcxCustomEditPopupWindow::FitToChildControls() {
  const TSizeInputs in = SizeInputs();
  const TRect& E = in.Extents;
  Integer w = PopupAutoSize ? E.left + E.right + in.Content.cx
                            : (PopupWidth ? PopupWidth : in.Owner.right - in.Owner.left);
  if (Sizeable && MinWidth > 0) w = std::max(w, MinWidth);
  Integer h = PopupAutoSize ? E.top + E.bottom + in.Content.cy
                            : (PopupHeight > 0 ? PopupHeight : std::max<Integer>(in.Minimal.cy, MinHeight));
  if (Sizeable && MinHeight > 0) h = std::max(h, MinHeight);
  ApplyFittedSize(w, h, in.Minimal);
}

void TcxCustomEditPopupWindow::ShowPopup(TWinControl* AFocusedControl) {
  TcxCustomDropDownEdit* edit = OwnerEdit();
  if (edit && !IsOpen() && !(edit->HandleAllocated() && IsWindowVisible(edit->Handle()))) {
    // The editor went out of sight while the show was on its way: the show is dropped, and the
    // editor closes the popup it prepared (a borrowed control goes home).
    edit->SetLastCloseReason(ccrNone);
    // The window never opened, yet DropDown has already run InitializePopup. Going through
    // PopupClosed clears the prepared state, so the next DropDown raises OnInitPopup again.
    edit->PopupClosed(this);
    return;
  }
  TcxCustomPopupWindow::ShowPopup(AFocusedControl);
}

void TcxCustomEditPopupWindow::DoClosed() {
  SizingActive = false;
  CursorOverSizingArea = false;
  TcxCustomPopupWindow::DoClosed();
}

// The empty rectangle removes the sizing frame, so a popup that closes during a drag leaves none
// on the screen.
void TcxCustomEditPopupWindow::DoClosing() {
  TcxCustomPopupWindow::DoClosing();
  ShowSizeFrame(TRect{0, 0, 0, 0});
}

// Turns a form-like result into a close reason. Only mrOk leads to ccrAccept, which makes CloseUp
// commit the selection; mrCancel and other results close without committing.
void TcxCustomEditPopupWindow::CloseByModalResult() {
  TcxCustomDropDownEdit* edit = OwnerEdit();
  if (!edit) return ClosePopup();
  const TModalResult r = ModalResult();
  edit->CloseUp(r == mrOk ? ccrAccept : r == mrCancel ? ccrCancel : ccrNone);
}

// Corrects a size the user asks for. The values come back through the references, and MouseMove
// builds the sizing frame from them. A popup that is not sizeable, a size that does not change and
// a locked layout go straight to the base class.
bool TcxCustomEditPopupWindow::CanResize(Integer& NewWidth, Integer& NewHeight) {
  if (!Sizeable || (NewWidth == Width() && NewHeight == Height()) || LayoutLocked)
    return TcxCustomPopupWindow::CanResize(NewWidth, NewHeight);
  const TSize M = MinimalSize();
  NewWidth = std::max({NewWidth, M.cx, MinWidth});
  NewHeight = std::max({NewHeight, M.cy, MinHeight});
  TcxCustomDropDownEdit* edit = OwnerEdit();
  if ((NewWidth != Width() || NewHeight != Height()) && edit && edit->ActiveProperties()->UsesLookupItems() &&
      edit->ActiveProperties()->UsesLookupControl())
    if (auto* combo = dynamic_cast<TcxComboBoxLookupData*>(edit->LookupData())) {
      // The list works with content sizes, so the extents come off before the question and go back
      // on afterwards. With vertical extents of 28, rows of 20 and a list 100 high, a wish for 160
      // asks for 132 of content, gets 120 and ends as a window of 148.
      const TRect E = PopupViewInfo()->BorderExtents();
      TSize content{NewWidth - E.left - E.right, NewHeight - E.top - E.bottom};
      const TSize max = MaximalSize();
      if (combo->CanResizeListTo(content, max.cy, max.cx)) {
        NewWidth = std::max<Integer>(content.cx + E.left + E.right, M.cx);
        NewHeight = std::max<Integer>(content.cy + E.top + E.bottom, M.cy);
      } else {
        NewWidth = Width();
        NewHeight = Height();
      }
    }
  TcxCustomPopupWindow::CanResize(NewWidth, NewHeight);
  return true;
}

// The rectangles must be computed before the content is placed, since the content goes into the
// new ClientRect. Update paints at once instead of waiting for the next paint message.
void TcxCustomEditPopupWindow::RefreshLayout() {
  CalculatePopupViewInfo();
  if (TcxCustomDropDownEdit* edit = OwnerEdit()) edit->PositionPopupContent(PopupViewInfo()->ClientRect);
  Invalidate();
  Update();
}

// Shapes the window so that the two corners beside the shadow are left out. At 100 by 60 the body
// covers 0 to 97 by 0 to 57 and the shadow 3 to 100 by 3 to 60; their union leaves 3 by 3 pixels
// open at the top right and bottom left. Does nothing before the window has a handle or with the
// native look.
void TcxCustomEditPopupWindow::UpdateWindowRegion() {
  if (!HandleAllocated() || NativeLook) return;
  const Integer w = Width(), h = Height();
  HRGN rgn;
  if (!ShadowVisible) {
    rgn = CreateRectRgn(0, 0, w, h);
  } else {
    rgn = CreateRectRgn(0, 0, w - kShadow, h - kShadow);
    HRGN shadow = CreateRectRgn(kShadow, kShadow, w, h);
    CombineRgn(rgn, rgn, shadow, RGN_OR);
    DeleteObject(shadow);
    TcxCustomDropDownEdit* edit = OwnerEdit();
    if (edit && PopupViewInfo()->GripOnTop()) {
      // Opened above the editor: the shadow does not fall on the editor.
      const TPoint l = ScreenToClient(edit->ClientToScreen(TPoint{0, 0}));
      HRGN cut = CreateRectRgn(l.x, h - kShadow, l.x + edit->Width() - kShadow, h);
      CombineRgn(rgn, rgn, cut, RGN_DIFF);
      DeleteObject(cut);
    }
  }
  // Setting a region redraws the window, so an equal one is not set again. GetWindowRgn answers
  // ERROR for a window without a region, which counts as different.
  HRGN current = CreateRectRgn(0, 0, 0, 0);
  const bool same = GetWindowRgn(Handle(), current) != ERROR && EqualRgn(current, rgn);
  DeleteObject(current);
  if (same) {
    DeleteObject(rgn);
    return;
  }
  // After a successful call the system owns the region, so it must not be deleted or used here any
  // more.
  SetWindowRgn(Handle(), rgn, TRUE);
}

void TcxCustomEditPopupWindow::Resize() {
  TcxCustomPopupWindow::Resize();
  if (HandleAllocated()) UpdateWindowRegion();
}

// An empty rectangle hides the frame in any state; any other is shown only while SizingActive is
// set. The frame object is made when first needed, at least 2 pixels thick even if the popup's
// border is thinner.
void TcxCustomEditPopupWindow::ShowSizeFrame(const TRect& R) {
  if (R.right <= R.left || R.bottom <= R.top) {
    FSizeFrame.reset();
    return;
  }
  if (!SizingActive) return;
  if (!FSizeFrame) {
    FSizeFrame = std::make_unique<TcxSizeFrame>(nullptr, std::max<Integer>(PopupViewInfo()->PopupBorderWidth(false), 2));
  }
  FSizeFrame->MoveFrameTo(R);
  LastFrameRect = R;
  LastNonEmptyFrameRect = R;
}

// Redraws just the button's rectangle, and only when the state really changes, so mouse moves can
// call it freely. The theme state follows only if it is not 0, because 0 means the theme is not in
// use.
void TcxCustomEditPopupWindow::SetCloseButtonState(Byte AState) {
  TcxCustomEditPopupWindowViewInfo* vi = PopupViewInfo();
  if (vi->CloseButtonState == AState) return;
  vi->CloseButtonState = AState;
  if (vi->CloseButtonThemeState != 0) vi->CloseButtonThemeState = AState;
  if (HandleAllocated()) {
    const RECT r{vi->CloseButtonRect.left, vi->CloseButtonRect.top, vi->CloseButtonRect.right, vi->CloseButtonRect.bottom};
    InvalidateRect(Handle(), &r, FALSE);
  }
}

// Equal signs mean the top left or bottom right corner and take the NWSE arrow; opposite signs,
// such as 1 and -1 for the top right, take the NESW arrow. Two zeros bring the default cursor
// back.
void TcxCustomEditPopupWindow::ApplySizingCursor(Integer AHorz, Integer AVert) {
  TCursor cursor = crDefault;
  if (AHorz != 0 && AVert != 0) cursor = AHorz == AVert ? crSizeNWSE : crSizeNESW;
  else if (AHorz != 0) cursor = crSizeWE;
  else if (AVert != 0) cursor = crSizeNS;
  if (Screen) ::SetCursor(Screen->Cursors(cursor));
}

// A press on the close button only marks it as pressed; MouseUp decides whether to close. Any
// other left press takes the mouse capture and gives it back at once if it does not start sizing.
void TcxCustomEditPopupWindow::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TcxCustomEditPopupWindowViewInfo* vi = PopupViewInfo();
  const TRect& c = vi->CloseButtonRect;
  if (X >= c.left && X < c.right && Y >= c.top && Y < c.bottom && vi->CloseButtonState != 3) {
    SetCloseButtonState(3);
    return;
  }
  Integer h, v;
  if (HandleAllocated() && GetCapture() != Handle()) SetCapture(Handle());
  // Also where neither edge may move: the frame shows the press was taken, the release keeps the size.
  if (vi->SizingHitTest(X, Y, h, v)) {
    SizingHorz = h;
    SizingVert = v;
    // Measured from the edge that will move. In a popup 200 wide a press at 195 on the right side
    // gives 5, and the edge then stays 5 pixels ahead of the pointer.
    GrabX = h < 0 ? X : Width() - X;
    GrabY = v < 0 ? Y : Height() - Y;
    // Must be set before ShowSizeFrame, which ignores a rectangle while no sizing is active.
    SizingActive = true;
    ApplySizingCursor(h, v);
    ShowSizeFrame(BoundsRect());
  } else if (HandleAllocated() && GetCapture() == Handle()) {
    ReleaseCapture();
  }
}

// Without a drag this tracks the hot state of the close button and the cursor over the edges.
// During a drag only the frame moves; the window keeps its size until MouseUp.
void TcxCustomEditPopupWindow::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseMove(Shift, X, Y);
  TcxCustomEditPopupWindowViewInfo* vi = PopupViewInfo();
  if (!SizingActive) {
    const TRect& c = vi->CloseButtonRect;
    const bool onButton = X >= c.left && X < c.right && Y >= c.top && Y < c.bottom;
    // A pressed button also falls back to normal as soon as the pointer leaves it, and returning
    // with a mouse button still down does not make it hot, so a release after such a detour does
    // not close the popup.
    if (vi->CloseButtonState != 1 && !onButton) SetCloseButtonState(1);
    else if (vi->CloseButtonState == 1 && onButton && !Shift.Contains(ssLeft) && !Shift.Contains(ssRight) &&
             !Shift.Contains(ssMiddle))
      SetCloseButtonState(2);
    Integer h, v;
    if (vi->SizingHitTest(X, Y, h, v) && (h != 0 || v != 0)) {
      CursorOverSizingArea = true;
      ApplySizingCursor(h, v);
    } else if (CursorOverSizingArea) {
      CursorOverSizingArea = false;
      ApplySizingCursor(0, 0);
    }
    return;
  }
  TcxCustomDropDownEdit* edit = OwnerEdit();
  TRect R = BoundsRect();
  // The window itself stands still, so this is the whole way since the press, not a step since the
  // last move. At width 200 with GrabX 5, a pointer at 225 gives 30, and the new width is 230.
  Integer dx = X - (SizingHorz < 0 ? GrabX : Width() - GrabX);
  Integer dy = Y - (SizingVert < 0 ? GrabY : Height() - GrabY);
  const bool hasGrip = vi->GripRect.right > vi->GripRect.left;
  auto onGrip = [&] { return X >= vi->GripRect.left && X < vi->GripRect.right && Y >= vi->GripRect.top && Y < vi->GripRect.bottom; };
  // Between the grabbed point and the window's edge, an outward move counts only on the grip
  // itself. This keeps the size steady while the pointer is still within the window beside the
  // grip.
  if (hasGrip) {
    if (SizingHorz > 0 && dx > 0 && X <= Width() && !onGrip()) dx = 0;
    if (SizingVert > 0 && dy > 0 && Y <= Height() && !onGrip()) dy = 0;
  }
  // The edges along the editor never move.
  if (SizingHorz == 0 || (vi->GripOnLeft() && SizingHorz > 0) || (!vi->GripOnLeft() && SizingHorz < 0)) dx = 0;
  if (SizingVert == 0 || (vi->GripOnTop() && SizingVert > 0) || (!vi->GripOnTop() && SizingVert < 0)) dy = 0;
  // On a left or top edge an outward move is negative, so the sign is turned: with GrabX 5 a
  // pointer at -25 gives dx = -30 and the width grows by 30.
  Integer w = Width() + (SizingHorz < 0 ? -dx : dx);
  Integer h = Height() + (SizingVert < 0 ? -dy : dy);
  // CanResize may change w and h, for example to whole list rows. If the outcome is the present
  // size, the frame stays where it was.
  if (!CanResize(w, h) || (w == Width() && h == Height())) return;
  // The sides towards the editor keep their place, and the change goes to the grip's side. Both
  // lines build on the window's present bounds.
  R = vi->GripOnLeft() ? TRect{R.right - w, R.top, R.right, R.bottom} : TRect{R.left, R.top, R.left + w, R.bottom};
  R = vi->GripOnTop() ? TRect{R.left, R.bottom - h, R.right, R.bottom} : TRect{R.left, R.top, R.right, R.top + h};
  if (edit) {
    const TPoint el = edit->ClientToScreen(TPoint{0, 0});
    // Keeps at least one pixel of the popup's width over the editor, so it cannot be narrowed
    // until it stands clear beside it.
    if (vi->GripOnLeft()) R.left = std::min<Integer>(R.left, el.x + edit->Width() - 1);
    else R.right = std::max<Integer>(R.right, el.x + 1);
  }
  TRect work;
  GetWorkAreaAtPoint(ClientToScreen(TPoint{X, Y}), work);
  R = TRect{std::max(R.left, work.left), std::max(R.top, work.top), std::min(R.right, work.right),
            std::min(R.bottom, work.bottom)};
  if (!(R == BoundsRect())) {
    if (edit) {
      // PopupSizeChanged makes later openings use the dragged size in the combo box's fitting;
      // PopupSizeChangedByMouse tells PopupClosed to store the size of this opening.
      edit->PopupSizeChanged = true;
      edit->PopupSizeChangedByMouse = true;
    }
    ShowSizeFrame(R);
  }
}

void TcxCustomEditPopupWindow::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
  TcxCustomEditPopupWindowViewInfo* vi = PopupViewInfo();
  if (SizingActive && Button == mbLeft) {
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    SizingActive = false;
    // Has to be read before the next line, because hiding the frame destroys FSizeFrame. A press
    // and release without a change of size leaves the bounds alone.
    const bool moved = FSizeFrame && !(LastNonEmptyFrameRect == BoundsRect());
    ShowSizeFrame(TRect{0, 0, 0, 0});
    if (moved) {
      const TRect& r = LastNonEmptyFrameRect;
      LayoutLocked = true;
      // The frame already has a size that CanResize corrected. The lock keeps it from being
      // corrected a second time, and it is released even if SetBounds throws.
      Finally([&] { SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top); }, [this] { LayoutLocked = false; });
      RefreshLayout();
    }
    return;
  }
  if (vi->CloseButtonState != 3) return;
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  const TRect& c = vi->CloseButtonRect;
  // A release outside the button calls the closing off.
  if (!(X >= c.left && X < c.right && Y >= c.top && Y < c.bottom)) return SetCloseButtonState(1);
  const bool canClose = CloseQuery();
  if (canClose)
    if (TcxCustomDropDownEdit* edit = OwnerEdit()) edit->CloseUp(ccrNone);
  // The close query may refuse, or the popup may still be open after CloseUp. The pointer is then
  // still over the button, so the button goes back to hot rather than normal.
  if (!canClose || IsOpen()) {
    vi->CloseButtonState = 1;
    SetCloseButtonState(2);
  } else {
    // Written straight to the field, since a closed window needs no repaint; the next opening
    // starts with a normal button.
    vi->CloseButtonState = 1;
  }
}

void TcxCustomEditPopupWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_POPUPFORWARDCHAR:
      // The character is posted after the show request, so it normally finds the popup open and
      // the focus in its content. If the show was dropped, the character is dropped with it.
      if (IsOpen()) ForwardCharToFocus(static_cast<char>(Message.WParam));
      return;
    // This is where a popup prepared by DropDown really appears; PendingFocusedControl was set
    // just before the message was posted.
    case CM_POPUPSHOWAGAIN:
      ShowPopup(PendingFocusedControl);
      return;
    case CM_MOUSELEAVE:
      TcxCustomPopupWindow::Dispatch(Message);
      SetCloseButtonState(1);
      return;
    default:
      TcxCustomPopupWindow::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// Drop-down properties

VC_IMPLEMENT_CLASS(TcxCustomDropDownEditProperties) {}

TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner) {
  Buttons()->Add()->SetKind(bkDown);
}

// A descendant's own drop-down button is only known once the object is whole.
Integer TcxCustomDropDownEditProperties::GlyphButton() {
  if (FGlyphButton == kGlyphButtonUntaken) FGlyphButton = DropDownButtonIndex();
  return FGlyphButton;
}

// The copy runs between BeginUpdate and EndUpdate, so the single setters do not each announce a
// change, and Finally reaches EndUpdate also if one of them throws. A source of another class is
// left to the base class.
void TcxCustomDropDownEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomDropDownEditProperties*>(Source);
  if (!source) return TcxCustomMaskEditProperties::Assign(Source);
  BeginUpdate();
  Finally([&] {
    TcxCustomMaskEditProperties::Assign(Source);
    SetButtonGlyph(source->ButtonGlyph());
    FImmediateDropDown = source->FImmediateDropDown;
    FImmediatePopup = source->FImmediatePopup;
    SetDownButtonStaysPressed(source->DownButtonStaysPressed());
    FPopupAutoSize = source->FPopupAutoSize;
    SetPopupClientEdge(source->PopupClientEdge());
    FPopupAxis = source->FPopupAxis;
    // The minimum goes before the size, because the size setter clamps to the minimum in force.
    // With an old minimum of 100, a source minimum of 40 and a height of 60, this order gives 60;
    // the other way round the height would first rise to 100 and stay there.
    SetPopupMinHeight(source->PopupMinHeight());
    SetPopupMinWidth(source->PopupMinWidth());
    SetPopupHeight(source->PopupHeight());
    FPopupHorzAlign = source->FPopupHorzAlign;
    SetPopupSizeable(source->PopupSizeable());
    SetPopupSysPanelStyle(source->PopupSysPanelStyle());
    FPopupVertAlign = source->FPopupVertAlign;
    SetPopupWidth(source->PopupWidth());
    FPostPopupValueOnTab = source->FPostPopupValueOnTab;
    OnPopupClosed = source->OnPopupClosed;
    OnCloseQuery = source->OnCloseQuery;
    OnCloseUp = source->OnCloseUp;
    OnInitPopup = source->OnInitPopup;
    OnPopup = source->OnPopup;
  }, [this] { EndUpdate(); });
}

// A glyph button shows its glyph; an empty glyph gives the arrow back.
void TcxCustomDropDownEditProperties::ApplyGlyphRule() {
  // No glyph is given before the button is taken; the properties may still be being made.
  if (FGlyphButton < 0 || FGlyphButton >= Buttons()->Count()) return;
  TcxEditButton* b = Buttons()->Items(FGlyphButton);
  const bool empty = !b->HasGlyph() || b->Glyph()->Empty();
  // Only a mismatch between glyph and kind is corrected. A button without a glyph whose kind is
  // something else than bkGlyph keeps that kind.
  if (!empty && b->Kind() != bkGlyph) b->SetKind(bkGlyph);
  else if (empty && b->Kind() == bkGlyph) b->SetKind(bkDown);
}

// Changing a button's kind may come back here as another change. The guard then skips the glyph
// rule, so it does not run inside itself, but the base class still hears of every change.
void TcxCustomDropDownEditProperties::Changed() {
  if (!FChangedGuard) {
    FChangedGuard = true;
    Finally([this] { ApplyGlyphRule(); }, [this] { FChangedGuard = false; });
  }
  TcxCustomMaskEditProperties::Changed();
}

TBitmap* TcxCustomDropDownEditProperties::ButtonGlyph() {
  // Called for its effect: it settles FGlyphButton on first use, and the next line reads the
  // field. A button index outside the collection gives null instead of a glyph.
  GlyphButton();
  return FGlyphButton >= 0 && FGlyphButton < Buttons()->Count() ? Buttons()->Items(FGlyphButton)->Glyph() : nullptr;
}

void TcxCustomDropDownEditProperties::SetButtonGlyph(TBitmap* Value) {
  GlyphButton();
  if (FGlyphButton < 0 || FGlyphButton >= Buttons()->Count()) return;
  Buttons()->Items(FGlyphButton)->SetGlyph(Value);
  Changed();
}

void TcxCustomDropDownEditProperties::MoveButtonGlyph(Integer AButtonIndex) {
  if (AButtonIndex == GlyphButton() || AButtonIndex < 0 || AButtonIndex >= Buttons()->Count()) return;
  TBitmap glyph;
  // The glyph is copied into a local bitmap first, because clearing the old button would otherwise
  // lose it before the new button has it.
  if (TBitmap* old = ButtonGlyph()) glyph.Assign(old);
  if (FGlyphButton >= 0 && FGlyphButton < Buttons()->Count()) {
    TBitmap empty;
    Buttons()->Items(FGlyphButton)->SetGlyph(&empty);
  }
  FGlyphButton = AButtonIndex;
  Buttons()->Items(AButtonIndex)->SetGlyph(&glyph);
  Changed();
}

// A height below the minimum is raised to it, 0 included. Width differs here, as 0 has a meaning
// of its own there.
void TcxCustomDropDownEditProperties::SetPopupHeight(Integer Value) { FPopupHeight = std::max(Value, FPopupMinHeight); }

// A width of 0 stays 0 whatever the minimum is, since FitToChildControls reads it as the owner's
// width. With a minimum of 100, a value of 40 becomes 100, while 0 and -5 become 0.
void TcxCustomDropDownEditProperties::SetPopupWidth(Integer Value) {
  if (Value < 0) Value = 0;
  if (Value > 0 && Value < FPopupMinWidth) Value = FPopupMinWidth;
  FPopupWidth = Value;
}

// The present height is set again so that it obeys the new minimum at once. Lowering the minimum
// later does not bring a smaller earlier height back.
void TcxCustomDropDownEditProperties::SetPopupMinHeight(Integer Value) {
  FPopupMinHeight = std::max(Value, 0);
  SetPopupHeight(FPopupHeight);
}

void TcxCustomDropDownEditProperties::SetPopupMinWidth(Integer Value) {
  FPopupMinWidth = std::max(Value, 0);
  SetPopupWidth(FPopupWidth);
}

// The field holds 0 for left, 1 for centre and 2 for right. SetupPopupWindow casts the same number
// directly to the window's alignment type, so these values cannot be renumbered here alone.
TAlignment TcxCustomDropDownEditProperties::PopupAlignment() const {
  return FPopupHorzAlign == 1 ? taCenter : FPopupHorzAlign == 2 ? taRightJustify : taLeftJustify;
}

void TcxCustomDropDownEditProperties::SetPopupAlignment(TAlignment Value) {
  const Byte align = Value == taCenter ? 1 : Value == taRightJustify ? 2 : 0;
  if (align == FPopupHorzAlign) return;
  FPopupHorzAlign = align;
  Changed();
}

// The caller owns the new window; the editor puts it into its FPopupWindow. Descendants return
// their own window class here.
TcxCustomEditPopupWindow* TcxCustomDropDownEditProperties::CreatePopupWindow(TcxCustomDropDownEdit* AEdit) {
  return new TcxCustomEditPopupWindow(AEdit);
}

TcxCustomEditViewData* TcxCustomDropDownEditProperties::CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                                       bool AFlag) {
  auto* data = new TcxCustomDropDownEditViewData(this, AStyle, AIsInplace);
  data->CreationFlag = AFlag;
  data->InitFromProperties();
  return data;
}

// ---------------------------------------------------------------------------------------------
// Drop-down view data

void TcxCustomDropDownEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                              TcxMouseButtonCode AButton, TShiftState AShift,
                                              TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // IsButtonHeldDown reads this flag, so it is set before the base calculation starts.
  DropButtonDrawnDown = static_cast<TcxCustomDropDownEditProperties*>(Properties())->DownButtonStaysPressed();
  TcxCustomTextEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* info = static_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  info->FullSelectionBar = EntryMode() == temListOnly && Focused && !IsInplace && !info->Transparent;
}

// While the editor is hot with its popup, the drop-down button does not turn hot; other buttons
// follow the base rule.
bool TcxCustomDropDownEditViewData::CanButtonBeHot(TcxCustomEditViewInfo* AViewInfo, Integer AIndex) {
  const Integer drop = static_cast<TcxCustomDropDownEditProperties*>(Properties())->DropDownButtonIndex();
  return !(HotWithPopup && AIndex == drop) && TcxCustomTextEditViewData::CanButtonBeHot(AViewInfo, AIndex);
}

// Besides an ordinary press, the drop-down button looks held down for as long as the popup is
// open, provided the properties ask for it.
bool TcxCustomDropDownEditViewData::IsButtonHeldDown(TcxCustomEditViewInfo* AViewInfo, Integer AIndex) {
  const Integer drop = static_cast<TcxCustomDropDownEditProperties*>(Properties())->DropDownButtonIndex();
  return TcxCustomTextEditViewData::IsButtonHeldDown(AViewInfo, AIndex) ||
         ((ListPopupOpen || HotWithPopup) && AIndex == drop && DropButtonDrawnDown);
}

// ---------------------------------------------------------------------------------------------
// Popup controls' look and feel

TcxEditPopupControlLookAndFeel::TcxEditPopupControlLookAndFeel(TcxCustomDropDownEdit* AEdit)
    : TcxLookAndFeel(AEdit), FEdit(AEdit) {}

TcxLookAndFeelKind TcxEditPopupControlLookAndFeel::EffectiveKind() const {
  // The kind the editor's buttons paint with.
  switch (FEdit->Style()->ButtonStyle()) {
    case btsFlat:
    case btsHotFlat: return lfFlat;
    case btsUltraFlat: return lfUltraFlat;
    case btsOffice11: return lfOffice11;
    case bts3D:
    case btsSimple: return lfStandard;
    default: return FEdit->Style()->LookAndFeel()->Kind();
  }
}

bool TcxEditPopupControlLookAndFeel::EffectiveNativeStyle() const { return FEdit->ViewInfo()->NativeStyle; }

void TcxEditPopupControlLookAndFeel::EffectiveSkinName(TdxSkinName& AName) const {
  AName = FEdit->Style()->LookAndFeel()->SkinName();
}

// Compares the values the editor paints with now against those stored here and passes on just the
// differences. RecalculateAndRedraw calls this often, so when nothing differs no change is
// announced.
void TcxEditPopupControlLookAndFeel::CheckChanges() {
  TcxLookAndFeelValues changed;
  TdxSkinName skin;
  EffectiveSkinName(skin);
  if (EffectiveKind() != Kind()) changed.Include(lfvKind);
  if (EffectiveNativeStyle() != NativeStyle()) changed.Include(lfvNativeStyle);
  if (skin != SkinName()) changed.Include(lfvSkinName);
  if (!changed.Empty()) MasterChanged(nullptr, changed);
}

// ---------------------------------------------------------------------------------------------
// Drop-down editor

void TcxCustomDropDownInnerEdit::Dispatch(TMessage& Message) {
  // A nonzero result tells the hint machinery not to show the hint, so none appears while the
  // popup is open.
  if (Message.Msg == CM_HINTSHOW) {
    auto* edit = dynamic_cast<TcxCustomDropDownEdit*>(Owner());
    if (edit && edit->IsPopupOpen()) {
      Message.Result = 1;
      return;
    }
  }
  TcxCustomInnerTextEdit::Dispatch(Message);
}


VC_IMPLEMENT_CLASS(TcxCustomDropDownEdit) {}

// The handler is connected after the first notification, so PopupLookAndFeelChanged does not hear
// of the initial values, only of later changes.
void TcxCustomDropDownEdit::AfterConstruction() {
  TcxCustomMaskEdit::AfterConstruction();
  CreatePopupWindow();
  FPopupLookAndFeel = std::make_unique<TcxEditPopupControlLookAndFeel>(this);
  FPopupLookAndFeel->NotifyAllValuesChanged();
  FPopupLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent(this, &TcxCustomDropDownEdit::PopupLookAndFeelChanged));
}

// The properties choose the window class, so a combo box or a popup edit gets its own window
// without overriding this method. The handlers set here tie the window's life back to the editor;
// the destructor removes the showing and closed ones before it closes the window.
void TcxCustomDropDownEdit::CreatePopupWindow() {
  TcxCustomDropDownEditProperties* p = DropDownProperties();
  FPopupWindow.reset(p->CreatePopupWindow(this));
  FPopupWindow->AfterConstruction();
  FPopupWindow->SetTakesFocus(p->PopupCapturesFocus());
  FPopupWindow->SetStaysOnTopOfOwner(!IsInplaceEditor());
  FPopupWindow->Style()->LookAndFeel()->AttachToMaster(Style()->LookAndFeel());
  FPopupWindow->SetBiDiMode(BiDiMode());
  FPopupWindow->SetOnClosed(TNotifyEvent(this, &TcxCustomDropDownEdit::PopupClosed));
  FPopupWindow->SetOnShowing(TNotifyEvent(this, &TcxCustomDropDownEdit::PopupShowing));
  // The form's own close query: the close button, a modal result and WM_CLOSE all ask it.
  FPopupWindow->SetOnCloseQuery(TCloseQueryEvent(this, &TcxCustomDropDownEdit::PopupCloseQuery));
}

// A show still on its way is dropped while the whole editor hears its closing.
void TcxCustomDropDownEdit::BeforeDestruction() {
  DiscardPendingShow();
  TcxCustomMaskEdit::BeforeDestruction();
}

// The handlers go first: ClosePopup would otherwise call PopupClosed on an editor whose descendant
// parts are already destroyed.
TcxCustomDropDownEdit::~TcxCustomDropDownEdit() {
  if (FPopupWindow) {
    FPopupWindow->SetOnClosed(TNotifyEvent());
    FPopupWindow->SetOnShowing(TNotifyEvent());
    FPopupWindow->ClosePopup();
  }
  FPopupWindow.reset();
  FPopupLookAndFeel.reset();
}

bool TcxCustomDropDownEdit::IsPopupOpen() { return FPopupWindow && IsPopupWindowOpen(FPopupWindow.get()); }

// Opening is not immediate, so IsPopupOpen stays false until the posted message is handled.
// Looking for that message in the queue, without removing it, keeps a second request in the
// meantime from preparing and showing the popup twice.
void TcxCustomDropDownEdit::SetPopupOpened(bool Value) {
  if (Value == IsPopupOpen()) return;
  if (!Value) return CloseUp(ccrNone);
  MSG m;
  if (FPopupWindow && FPopupWindow->HandleAllocated() &&
      PeekMessage(&m, FPopupWindow->Handle(), CM_POPUPSHOWAGAIN, CM_POPUPSHOWAGAIN, PM_NOREMOVE))
    return;  // a show is already on its way
  DropDown();
}

TRect TcxCustomDropDownEdit::PopupOwnerBounds() {
  // The popup lines up with the editor's content, inside its border and shadow; in a host's cell it
  // drops from the cell's content.
  TRect R;
  if (IsInplaceEditor() && !IsRectEmpty(&ContentParams().ExternalRect)) R = ContentParams().ExternalRect;
  else ContentBounds(R);
  // The popup's window counts its own shadow of 3 pixels in its width and has one exactly when the
  // editor does. With the same 3 added here, the two bodies come out equally wide.
  if (ViewInfo()->Shadow) R.right += 3;
  // The result is in the parent's coordinates. MaximalSize converts it to the screen itself, and
  // ComputePopupPosition passes the parent along for the same purpose.
  return TRect{R.left + Left(), R.top + Top(), R.right + Left(), R.bottom + Top()};
}

// Opens a pair that FinalizePopup closes; the flag makes a second call harmless. It is set before
// the event is raised, so a handler that opens the popup again does not come round here twice, and
// it is taken back if the handler throws, so a later try starts afresh.
void TcxCustomDropDownEdit::InitializePopup() {
  if (FPopupPrepared) return;
  FPopupPrepared = true;
  try {
    FirePropertiesEvent(&TcxCustomDropDownEditProperties::OnInitPopup, this);
    if (ActiveProperties()->UsesLookupItems() && ItemLookup()) ItemLookup()->PopupInitializing();
  } catch (...) {
    FPopupPrepared = false;
    throw;
  }
}

// Does something only after InitializePopup, so it may be called from several places, as
// DestroyWnd does after a close. The flag is cleared first, so a handler that leads back here
// finds nothing left to do.
void TcxCustomDropDownEdit::FinalizePopup() {
  if (!FPopupPrepared) return;
  FPopupPrepared = false;
  if (ActiveProperties()->UsesLookupItems() && ItemLookup()) ItemLookup()->RestoreListSelection();
  FirePropertiesEvent(&TcxCustomDropDownEditProperties::OnPopupFinalized, this);
}

// Prepares the popup completely but does not show it: the posted message does that after the
// current message has been dealt with. An editor that is not visible opens nothing. HandleNeeded
// is required, since both the region and the message need a window handle.
void TcxCustomDropDownEdit::DropDown() {
  if (!HandleAllocated() || !IsWindowVisible(Handle()) || !FPopupWindow) return;
  InitializePopup();
  // Asked after InitializePopup and not before, because a handler of OnInitPopup may have just
  // filled the list. If there is still nothing to show, the preparation is undone.
  if (!CanDropDown()) return FinalizePopup();
  PositionPopupWindow();
  FPopupWindow->HandleNeeded();
  // The first opening makes the window: its shape can only be given now.
  FPopupWindow->UpdateWindowRegion();
  FPopupWindow->PendingFocusedControl = PopupFocusedControl();
  PostMessage(FPopupWindow->Handle(), CM_POPUPSHOWAGAIN, 0, 0);
}

// The list gets the focus only if the popup is meant to capture it; otherwise the inner edit keeps
// it and typing goes on there.
TWinControl* TcxCustomDropDownEdit::PopupFocusedControl() {
  if (ItemLookup() && ActiveProperties()->UsesLookupControl() && DropDownProperties()->PopupCapturesFocus())
    if (TWinControl* list = ItemLookup()->ListControl()) return list;
  return InnerControl();
}

void TcxCustomDropDownEdit::AttachLookupToPopup() {
  if (ItemLookup() && ActiveProperties()->UsesLookupControl() && FPopupWindow) ItemLookup()->PrepareList(FPopupWindow.get());
}

// The window's settings are copied anew at each opening, so changed properties take effect the
// next time the popup is placed. Descendants call this first and then overrule single fields.
void TcxCustomDropDownEdit::SetupPopupWindow() {
  TcxCustomDropDownEditProperties* p = DropDownProperties();
  TcxCustomEditPopupWindow* w = FPopupWindow.get();
  w->OwnerParentControl = Parent();
  w->SetPopupDirection(p->PopupAxis() == 0 ? pdHorizontal : pdVertical);
  w->SetHorizontalAlignment(static_cast<TcxPopupAlignHorz>(p->PopupHorzAlign()));
  w->SetVerticalAlignment(static_cast<TcxPopupAlignVert>(p->PopupVertAlign()));
  w->HasClientEdge = p->PopupClientEdge();
  w->MinHeight = p->PopupMinHeight();
  w->MinWidth = p->PopupMinWidth();
  w->PopupAutoSize = p->PopupAutoSize();
  w->Sizeable = p->PopupSizeable();
  w->SysPanelVisible = p->PopupSysPanelStyle();
  TcxCustomDropDownEditData* data = DropDownEditData();
  // In a host's cell the size comes from the edit data, where PopupClosed stores a dragged size; a
  // standalone editor keeps it in its properties.
  const bool kept = IsInplaceEditor() && p->PopupSizeable() && data;
  w->PopupWidth = kept ? data->PopupWidth : p->PopupWidth();
  w->PopupHeight = kept ? data->PopupHeight : p->PopupHeight();
  w->CloseButtonVisible = CurrentEditStyle() ? CurrentEditStyle()->PopupCloseButton() : Style()->PopupCloseButton();
  w->PopupBorderStyle = ViewInfo()->PopupBorderStyle;
  w->NativeLook = ViewInfo()->NativeStyle;
  w->ShadowVisible = ViewInfo()->Shadow;
}

// The order matters: content and settings first, since the size depends on them, then the size,
// since the position depends on it, and then the correction to the work area. LayoutLocked stays
// on during both bounds changes, so CanResize does not round the computed size to list rows.
void TcxCustomDropDownEdit::PositionPopupWindow() {
  FPopupWindow->SetTakesFocus(DropDownProperties()->PopupCapturesFocus());
  AttachLookupToPopup();
  SetupPopupWindow();
  TPoint P;
  FPopupWindow->LayoutLocked = true;
  Finally([&] {
    FPopupWindow->FitToChildControls();
    FPopupWindow->ComputePopupPosition(P);
    FPopupWindow->AdjustToWorkArea(P);
  }, [this] { FPopupWindow->LayoutLocked = false; });
  FPopupWindow->LayoutLocked = true;
  Finally([&] { FPopupWindow->SetBounds(P.x, P.y, FPopupWindow->Width(), FPopupWindow->Height()); },
          [this] { FPopupWindow->LayoutLocked = false; });
  // The grip's corner is final only now, after ComputePopupPosition, so rectangles and region are
  // worked out again from it.
  FPopupWindow->RefreshLayout();
  FPopupWindow->UpdateWindowRegion();
  // A see-through form has a see-through popup.
  if (TCustomForm* form = ::GetParentForm(this)) {
    FPopupWindow->SetAlphaBlend(form->AlphaBlend());
    FPopupWindow->SetAlphaBlendValue(form->AlphaBlendValue());
    FPopupWindow->SetTransparentColor(form->TransparentColor());
    FPopupWindow->SetTransparentColorValue(form->TransparentColorValue());
  }
}

void TcxCustomDropDownEdit::PositionPopupContent(const TRect& AClientRect) {
  if (ItemLookup()) ItemLookup()->PlaceList(AClientRect);
}

void TcxCustomDropDownEdit::DoOnPopup() {
  // Cleared at each opening, so a popup that closes by another way than CloseUp reports ccrNone
  // and not the reason of the time before.
  FLastCloseReason = ccrNone;
  FirePropertiesEvent(&TcxCustomDropDownEditProperties::OnPopup, this);
}

void TcxCustomDropDownEdit::PopupShowing(TObject*) {
  RefreshAtCursor(false);
  FPopupWindow->CalculatePopupViewInfo();
  PositionPopupContent(FPopupWindow->PopupViewInfo()->ClientRect);
  DoOnPopup();
  RefreshDisplayedText();
  TcxCustomDropDownEditProperties* p = DropDownProperties();
  // The list is searched with the text before the caret. With "Berlin" and the caret after the
  // third character that is "Ber", because the rest was only completed. The limits keep a negative
  // or too large position from reaching substr.
  if (p->UsesLookupItems() && ItemLookup() && AutoCompleteSelected() && p->ImmediateDropDown() &&
      p->PopupCapturesFocus())
    ItemLookup()->PopupShown(GetText().substr(0, std::min<size_t>(GetText().size(), std::max(SelStart(), 0))));
  // Reset for each opening, so PopupClosed stores a size only if it was dragged this time.
  PopupSizeChangedByMouse = false;
}

// Tab, toggle and accept take over the list's selection; other reasons close without it. The
// commit comes before the close, while the list still has its selection, and change events are
// locked meanwhile, so listeners do not see half-done states. Does nothing if the popup is not
// open.
void TcxCustomDropDownEdit::CloseUp(Byte AReason) {
  if (!IsPopupOpen()) return;
  LockChangeEvents(true, true);
  Finally([&] {
    if (AReason == ccrTab || AReason == ccrToggle || AReason == ccrAccept) {
      if (ActiveProperties()->UsesLookupItems() && ItemLookup()) {
        // Clicks are locked during the commit and one is raised afterwards if the key really
        // changed. Choosing the same item again therefore counts as no change.
        const Variant previous = ItemLookup()->ReadCurrentKey();
        LockClick(true);
        Finally([&] { ItemLookup()->CommitListSelection(); }, [this] { LockClick(false); });
        if (IsChangedSinceEnter() && !SameVariantValue(previous, ItemLookup()->ReadCurrentKey())) MarkChangedAndClick();
      }
      // The value is posted here only if the properties do not want it posted after closing; in
      // that case PopupClosed does it.
      if (!DropDownProperties()->PostsValueOnClosed() && ActiveProperties()->ImmediatePost() && IsChangedSinceEnter())
        PostEditValue(true);
    }
  }, [this] { LockChangeEvents(false, true); });
  // Must be set before ClosePopup, because the closed handler reports this reason through
  // DoOnCloseUp.
  FLastCloseReason = AReason;
  FPopupWindow->ClosePopup();
  // Closed by a key or by the program, not by a press on the editor: the next press on the text
  // may come with no move in between, and must find the editor no longer hot with its popup.
  UpdateHotWithPopup();
}

void TcxCustomDropDownEdit::DoOnCloseUp() {
  ReportPopupClosed(FLastCloseReason);
  FirePropertiesEvent(&TcxCustomDropDownEditProperties::OnCloseUp, this);
}

// Runs after every closing, and also for a prepared popup whose show was dropped. The dragged size
// is stored first, then the preparation is undone, and then OnCloseUp is raised, so its handler
// finds the popup finished. The value is posted after that, so a change made by the handler is
// still included.
void TcxCustomDropDownEdit::PopupClosed(TObject*) {
  TcxCustomDropDownEditProperties* p = DropDownProperties();
  if (p->PopupSizeable() && PopupSizeChangedByMouse) {
    if (TcxCustomDropDownEditData* data = IsInplaceEditor() ? DropDownEditData() : nullptr) {
      data->PopupWidth = FPopupWindow->Width();
      data->PopupHeight = FPopupWindow->Height();
      data->PopupSizeChanged = true;
    } else {
      p->SetPopupWidth(FPopupWindow->Width());
      p->SetPopupHeight(FPopupWindow->Height());
    }
  }
  FinalizePopup();
  if (ActiveProperties()->TextEntryMode() == temListOnly) RefreshAtCursor(false);
  DoOnCloseUp();
  LockChangeEvents(true, true);
  Finally([&] {
    if (p->PostsValueOnClosed() && ActiveProperties()->ImmediatePost() && IsChangedSinceEnter() && ValidateEdit(true))
      PostEditValue(false);
  }, [this] { LockChangeEvents(false, true); });
  if (HandleAllocated()) RefreshAtCursor(false);
  else UpdateHotWithPopup();
}

void TcxCustomDropDownEdit::PopupCloseQuery(TObject*, bool& CanClose) {
  FirePropertiesEvent(&TcxCustomDropDownEditProperties::OnCloseQuery, this, CanClose);
}

void TcxCustomDropDownEdit::UpdateHotWithPopup() {
  FHotWithPopup = IsPopupOpen() && (ViewInfo()->ContainerState & csHotTrack);
}

// If a show was still waiting, the popup was prepared but will not open. PopupClosed then does the
// clean-up that an ordinary closing would bring.
void TcxCustomDropDownEdit::DiscardPendingShow() {
  if (FPopupWindow && FPopupWindow->HandleAllocated() &&
      DiscardPendingMessages(FPopupWindow->Handle(), CM_POPUPSHOWAGAIN, CM_POPUPSHOWAGAIN, true))
    PopupClosed(FPopupWindow.get());
}

bool TcxCustomDropDownEdit::CanNavigateItems(bool ByMouseWheel) {
  if (InnerEditUnavailable()) return false;
  // In a host whose rows hold several lines the keys move between the lines, not the items.
  return !(IsInplaceEditor() && InMultiRowHost() && !IsPopupOpen() && !ByMouseWheel);
}

// Alt with an arrow key, or F4 without Alt, opens and closes the popup and commits on closing.
// Enter and Escape are taken only while the popup is open; otherwise they go on to the base class.
void TcxCustomDropDownEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  const bool alt = Shift.Contains(ssAlt);
  if ((alt && (Key == VK_UP || Key == VK_DOWN)) || (Key == VK_F4 && !alt)) {
    if (IsPopupOpen()) CloseUp(ccrToggle);
    else SetPopupOpened(true);
    Key = 0;
    return;
  }
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && !alt && IsPopupOpen()) {
    SwallowNextEnterOrEscape = true;
    const bool keyboard = KeyboardAction();
    SetKeyboardAction(true);
    Finally([&] {
      // Enter accepts only if the editor lets editing start; for an editor that refuses, the popup
      // closes as if cancelled and the value stays.
      if (Key == VK_RETURN) CloseUp(StartEditing() ? ccrAccept : ccrCancel);
      else CloseUp(ccrCancel);
    }, [&] { SetKeyboardAction(keyboard); });
    // If the popup is still open at this point, the key is left as it was for the caller.
    if (!IsPopupOpen()) {
      if (Key == VK_ESCAPE) ReleaseCapture();
      Key = 0;
    }
    return;
  }
  TcxCustomMaskEdit::DoEditKeyDown(Key, Shift);
}

// A typed character can open the popup. If the popup takes the focus, the character is posted to
// it behind the show request and removed here, so it arrives in the popup's content and not in the
// editor. Characters below 32 do not open anything.
void TcxCustomDropDownEdit::DoEditKeyPress(char& Key) {
  TcxCustomDropDownEditProperties* p = DropDownProperties();
  if (static_cast<unsigned char>(Key) >= 32 && p->ImmediateDropDown() && !IsPopupOpen()) {
    SetPopupOpened(true);
    if (p->PopupCapturesFocus() && Key != '\r' && CanDropDown() && PopupFocusedControl()) {
      PostMessage(FPopupWindow->Handle(), CM_POPUPFORWARDCHAR, static_cast<unsigned char>(Key), 0);
      Key = 0;
      return;
    }
  }
  TcxCustomMaskEdit::DoEditKeyPress(Key);
}

void TcxCustomDropDownEdit::BeforeTabExit(TShiftState Shift) {
  if (IsPopupOpen() && DropDownProperties()->PostPopupValueOnTab()) CloseUp(ccrTab);
  TcxCustomMaskEdit::BeforeTabExit(Shift);
}

bool TcxCustomDropDownEdit::WantsTabKey() {
  return TcxCustomMaskEdit::WantsTabKey() || (IsPopupOpen() && DropDownProperties()->PostPopupValueOnTab());
}

// Returns false for a key that is meant for the popup's content instead of the editor.
// ActivateByKey uses the same answer to decide whether to forward the key. Enter is kept for the
// editor.
bool TcxCustomDropDownEdit::SendsActivationKey(char Key) {
  TcxCustomDropDownEditProperties* p = DropDownProperties();
  if (!p->ImmediateDropDown()) return true;
  return !(p->PopupCapturesFocus() && Key != '\r');
}

void TcxCustomDropDownEdit::DoButtonDown(Integer AIndex) {
  TcxCustomMaskEdit::DoButtonDown(AIndex);
  // A press on the button while the popup is open is a toggle and commits. If this same press has
  // already closed the popup, FPressClosedPopup keeps it from opening again.
  if (AIndex == DropDownProperties()->DropDownButtonIndex()) {
    if (IsPopupOpen()) CloseUp(ccrToggle);
    else if (!FPressClosedPopup) SetPopupOpened(true);
  }
}

bool TcxCustomDropDownEdit::RecalculateAndRedraw(const TPoint& P, Integer AButton, TShiftState AShift,
                                                 bool AIsMouseEvent) {
  const bool result = TcxCustomMaskEdit::RecalculateAndRedraw(P, AButton, AShift, AIsMouseEvent);
  // A press beside the buttons while the popup is open takes the popup away, also while the
  // drop-down button is drawn held down for the open popup.
  const bool held = AShift.Contains(ssLeft) || AShift.Contains(ssRight) || AShift.Contains(ssMiddle);
  if (IsPopupOpen() && AIsMouseEvent && AButton != 0 && held && !ViewInfo()->IsPointOnButton(P))
    CloseUp(ccrNone);
  if (AIsMouseEvent) UpdateHotWithPopup();
  if (FPopupLookAndFeel) FPopupLookAndFeel->CheckChanges();
  return result;
}

void TcxCustomDropDownEdit::ContainerStyleChanged(TObject* Sender) {
  if (HandleAllocated() && FPopupLookAndFeel) FPopupLookAndFeel->CheckChanges();
  TcxCustomMaskEdit::ContainerStyleChanged(Sender);
}

// The focus may sit in the popup's content, which is a different window. The editor counts as
// focused all the same, so focus-dependent behaviour such as pasting goes on as if it had not been
// left.
bool TcxCustomDropDownEdit::Focused() { return TcxCustomMaskEdit::Focused() || IsPopupOpen(); }

bool TcxCustomDropDownEdit::Activate(TcxCustomEditData*& AEditData) {
  const bool result = TcxCustomMaskEdit::Activate(AEditData);
  TcxCustomDropDownEditData* data = DropDownEditData();
  // Deactivate writes this flag into the edit data, and it comes back here, so a dragged size
  // survives between two editing sessions of the same data. It lapses if the popup is no longer
  // sizeable.
  PopupSizeChanged = data && data->PopupSizeChanged && DropDownProperties()->PopupSizeable();
  if (DropDownProperties()->ImmediatePopup()) SetPopupOpened(true);
  return result;
}

bool TcxCustomDropDownEdit::ActivateByKey(char Key, TcxCustomEditData*& AEditData) {
  const bool result = TcxCustomMaskEdit::ActivateByKey(Key, AEditData);
  TcxCustomDropDownEditProperties* p = DropDownProperties();
  // With ImmediatePopup set, activation has opened the popup already, so it is not asked for
  // again.
  if (static_cast<unsigned char>(Key) >= 32 && p->ImmediateDropDown() && !p->ImmediatePopup() &&
      !SendsActivationKey(Key))
    SetPopupOpened(true);
  // The key the editor does not take goes to the popup, also when activation already opened it.
  if (!SendsActivationKey(Key) && CanDropDown() && PopupFocusedControl() && FPopupWindow->HandleAllocated())
    PostMessage(FPopupWindow->Handle(), CM_POPUPFORWARDCHAR, static_cast<unsigned char>(Key), 0);
  return result;
}

// Marks the mouse press that activates the editor. MouseDown then stops before the part that opens
// the popup by a click on the text.
bool TcxCustomDropDownEdit::ActivateByMouse(TShiftState Shift, Integer X, Integer Y, TcxCustomEditData*& AEditData) {
  FActivatingByMouse = true;
  bool result = false;
  Finally([&] { result = TcxCustomMaskEdit::ActivateByMouse(Shift, X, Y, AEditData); },
          [this] { FActivatingByMouse = false; });
  return result;
}

// The close comes first, while the edit data can still take the dragged size. Waiting shows are
// discarded last, so one requested while the base class deactivates is dropped as well.
bool TcxCustomDropDownEdit::Deactivate() {
  CloseUp(ccrNone);
  if (TcxCustomDropDownEditData* data = DropDownEditData()) data->PopupSizeChanged = PopupSizeChanged;
  const bool result = TcxCustomMaskEdit::Deactivate();
  DiscardPendingShow();
  return result;
}

// Gives fresh edit data the sizes of the properties. SetupPopupWindow reads them from there in a
// host's cell until the user drags the popup to another size.
void TcxCustomDropDownEdit::InitializeEditData() {
  TcxCustomDropDownEditData* data = DropDownEditData();
  if (!data) return;
  data->PopupSizeChanged = false;
  data->PopupWidth = DropDownProperties()->PopupWidth();
  data->PopupHeight = DropDownProperties()->PopupHeight();
}

bool TcxCustomDropDownEdit::IsClickKey(Word Key, TShiftState Shift) {
  if (TcxCustomMaskEdit::IsClickKey(Key, Shift)) return true;
  // A hosted editor's open popup keeps the host's own keys.
  return IsInplaceEditor() && IsPopupOpen() &&
         (Shift.Contains(ssAlt) || Shift.Contains(ssCtrl) || Key < 32 || Key > 255);
}

// An open popup is fitted and placed again at once, so new settings show without closing it.
void TcxCustomDropDownEdit::PropertiesChanged(TObject* Sender) {
  if (!DropDownProperties()->PopupSizeable()) PopupSizeChanged = false;
  if (IsPopupOpen()) PositionPopupWindow();
  TcxCustomMaskEdit::PropertiesChanged(Sender);
}

void TcxCustomDropDownEdit::PasteFromClipboard() {
  if (!Focused()) return TcxCustomMaskEdit::PasteFromClipboard();
  const bool keyboard = KeyboardAction();
  SetKeyboardAction(true);
  const String before = GetText();
  Finally([&] { TcxCustomMaskEdit::PasteFromClipboard(); }, [&] { SetKeyboardAction(keyboard); });
  // The popup opens through a posted message, so the list cannot be matched with the pasted text
  // yet. The second message is posted behind it and does the matching once the popup is open.
  if (!StringsMatch(before, GetText(), false) && DropDownProperties()->ImmediateDropDown() && !IsPopupOpen()) {
    SetPopupOpened(true);
    if (ActiveProperties()->UsesLookupItems() && HandleAllocated()) PostMessage(Handle(), CM_SYNCAFTERPASTE, 0, 0);
  }
}

void TcxCustomDropDownEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // A press that closes the open popup comes in while the editor is hot with its popup; the press's
  // own recalculation clears that flag, so it is read first: that press must not open the popup
  // again, neither from the text nor from the drop-down button.
  const bool hotWithPopup = FHotWithPopup;
  // A second press on a button comes twice, as a press and as a double click; the closing one
  // holds for both.
  if (!Shift.Contains(ssDouble)) FClosingPress = false;
  FPressClosedPopup = (hotWithPopup && !IsPopupOpen()) || FClosingPress;
  FClosingPress = FPressClosedPopup;
  // The flag holds just for the base class's handling of this press, in which DoButtonDown reads
  // it.
  Finally([&] { TcxCustomMaskEdit::MouseDown(Button, Shift, X, Y); }, [this] { FPressClosedPopup = false; });
  if (FActivatingByMouse) return;
  const TRect& c = ViewInfo()->ClientRect;
  if (Button == mbLeft && DropDownProperties()->OpensOnTextClick() && X >= c.left && X < c.right && Y >= c.top &&
      Y < c.bottom && !IsPopupOpen() && !hotWithPopup && !FHotWithPopup && CanDropDown())
    SetPopupOpened(true);
}

bool TcxCustomDropDownEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (TcxCustomMaskEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // The wheel goes to the list if the base class has no use for it and the popup is open. The cast
  // to WORD keeps the sign in 16 bits: -120 is sent as 0xFF88, which the list reads back as -120.
  if (CanNavigateItems(true) && IsPopupOpen() && ActiveProperties()->UsesLookupItems() && ItemLookup() &&
      !ItemLookup()->HasNoItems())
    if (TWinControl* list = ItemLookup()->ListControl()) {
      list->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WheelDelta)), MAKELPARAM(MousePos.x, MousePos.y));
      return true;
    }
  return false;
}

void TcxCustomDropDownEdit::DoExit() {
  CloseUp(ccrNone);
  TcxCustomMaskEdit::DoExit();
}

// A popup that leaves the focus in the editor has to go when the inner edit loses it. A popup that
// captures the focus is exempt, since there the loss is part of opening.
void TcxCustomDropDownEdit::DoFocusChanged() {
  if (!DropDownProperties()->PopupCapturesFocus() && IsPopupOpen() && InnerControl() &&
      !(InnerControl()->HandleAllocated() && GetFocus() == InnerControl()->Handle()))
    CloseUp(ccrNone);
  TcxCustomMaskEdit::DoFocusChanged();
}

// The view data gets a snapshot of the popup's state, from which it decides how the drop-down
// button looks; it must be made anew when that state changes.
TcxCustomEditViewData* TcxCustomDropDownEdit::CreateViewData() {
  TcxCustomEditViewData* data = TcxCustomMaskEdit::CreateViewData();
  if (auto* d = dynamic_cast<TcxCustomDropDownEditViewData*>(data)) {
    d->ListPopupOpen = IsPopupOpen();
    d->HotWithPopup = FHotWithPopup;
  }
  return data;
}

void TcxCustomDropDownEdit::DoStartDock(TDragDockObject*& DragObject) {
  CloseUp(ccrNone);
  TcxCustomMaskEdit::DoStartDock(DragObject);
}

void TcxCustomDropDownEdit::CreateHandle() {
  TcxCustomMaskEdit::CreateHandle();
  AttachLookupToPopup();
}

// The popup is closed while the editor's window still exists. FinalizePopup is called besides, for
// a popup that was prepared but not shown yet, and destroying the popup's handle also removes its
// waiting messages.
void TcxCustomDropDownEdit::DestroyWnd() {
  if (FPopupWindow) {
    CloseUp(ccrNone);
    FinalizePopup();
    FPopupWindow->DestroyHandle();
  }
  TcxCustomMaskEdit::DestroyWnd();
}

void TcxCustomDropDownEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_SYNCAFTERPASTE:
      // The popup may have closed or failed to open by the time the message arrives, and then
      // there is nothing to match.
      if (IsPopupOpen() && ItemLookup()) {
        const Variant previous = ItemLookup()->ReadCurrentKey();
        LockClick(true);
        Finally([this] { ItemLookup()->SyncWithEditText(); }, [this] { LockClick(false); });
        if (!SameVariantValue(previous, ItemLookup()->ReadCurrentKey())) MarkChangedAndClick();
        const TcxTextEntryMode mode = ActiveProperties()->TextEntryMode();
        // In free text the selection counts as an automatic completion only if the caret stands at
        // the end and the text is one of the items. In a list-only editor the text comes from the
        // list, so it is set without a test.
        if (mode == temFreeText)
          SetAutoCompleteSelected(SelStart() == static_cast<Integer>(GetText().size()) &&
                                  ItemLookup()->ContainsText(GetText()));
        else if (mode == temListOnly)
          SetAutoCompleteSelected(true);
      }
      return;
    case CM_HINTSHOW:
      if (IsPopupOpen()) {
        Message.Result = 1;
        return;
      }
      TcxCustomMaskEdit::Dispatch(Message);
      return;
    case CM_BIDIMODECHANGED:
      TcxCustomMaskEdit::Dispatch(Message);
      if (FPopupWindow) FPopupWindow->SetBiDiMode(BiDiMode());
      return;
    default:
      TcxCustomMaskEdit::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------------------------
// Combo box properties

VC_IMPLEMENT_CLASS(TcxCustomComboBoxProperties) {}

// Many getters are not const, while a reader receives a const object, so the cast bridges the two.
// T is looked up where the macro is used, so each class description has to define it first.
#define VC_READ(fn) [](const T& o) { return const_cast<T&>(o).fn(); }

VC_IMPLEMENT_CLASS(TcxComboBoxProperties) {
  using T = TcxComboBoxProperties;
  c.Property("Alignment", VC_READ(Alignment), &T::SetAlignment);
  c.Property("AssignedValues", &T::AssignedTextValues,
             [](T& p, TcxTextEditPropertiesValues* v) { p.AssignedValues()->Assign(v); });
  c.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  c.Property("BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  c.Property("ButtonGlyph", VC_READ(ButtonGlyph), &T::SetButtonGlyph);
  c.Property("CaseInsensitive", &T::CaseInsensitive, &T::SetCaseInsensitive).Default(true);
  c.Property("CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  c.Property("ClearKey", &T::ClearKey, &T::SetClearKey).Default(0);
  c.Property("DropDownAutoWidth", &T::DropDownAutoWidth, &T::SetDropDownAutoWidth).Default(true);
  c.Property("DropDownListStyle", &T::DropDownListStyle, &T::SetDropDownListStyle).Default(lsEditList);
  c.Property("DropDownRows", &T::DropDownRows, &T::SetDropDownRows).Default(8);
  c.Property("DropDownSizeable", &T::DropDownSizeable, &T::SetDropDownSizeable).Default(false);
  c.Property("DropDownWidth", &T::DropDownWidth, &T::SetDropDownWidth).Default(0);
  c.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  c.Property("IgnoreMaskBlank", &T::IgnoreMaskBlank, &T::SetIgnoreMaskBlank).Default(false);
  c.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  c.Property("ImeName", &T::ImeName, &T::SetImeName);
  c.Property("ImmediateDropDown", &T::ImmediateDropDown, &T::SetImmediateDropDown).Default(true);
  c.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  c.Property("ImmediateUpdateText", &T::ImmediateUpdateText, &T::SetImmediateUpdateText).Default(false);
  c.Property("IncrementalSearch", &T::IncrementalSearch, &T::SetIncrementalSearch).Default(true);
  c.Property("ItemHeight", &T::ItemHeight, &T::SetItemHeight).Default(0);
  c.Property("Items", [](const T& p) { return p.Items(); }, &T::SetItems);
  c.Property("MaskKind", &T::MaskKind, &T::SetMaskKind).Default(emkStandard);
  c.Property("EditMask", VC_READ(EditMask), &T::SetEditMask);
  // There is no fixed default here: whether the value is stored depends on its flag among the
  // assigned values. ReadOnly below works the same way.
  c.Property("MaxLength", VC_READ(MaxLength), &T::SetMaxLength).Stored([](const T& p) {
    return p.AssignedTextValues()->MaxLength();
  });
  c.Property("OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  c.Property("PopupAlignment", &T::PopupAlignment, &T::SetPopupAlignment).Default(taLeftJustify);
  c.Property("PostPopupValueOnTab", &T::PostPopupValueOnTab, &T::SetPostPopupValueOnTab).Default(false);
  c.Property("ReadOnly", VC_READ(ReadOnly), &T::SetReadOnly)
      .Stored([](const T& p) { return p.AssignedValues()->ReadOnly(); });
  c.Property("Revertable", &T::Revertable, &T::SetRevertable).Default(false);
  c.Property("Sorted", &T::LookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  c.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing);
  c.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  c.Property("OnChange", &T::OnChange, &T::OnChange);
  c.Property("OnCloseUp", &T::OnCloseUp, &T::OnCloseUp);
  c.Property("OnDrawItem", &T::OnDrawItem, &T::OnDrawItem);
  c.Property("OnEditValueChanged", &T::OnEditValueChanged, &T::OnEditValueChanged);
  c.Property("OnInitPopup", &T::OnInitPopup, &T::OnInitPopup);
  c.Property("OnMeasureItem", &T::OnMeasureItem, &T::OnMeasureItem);
  c.Property("OnNewLookupDisplayText", &T::OnNewLookupDisplayText, &T::OnNewLookupDisplayText);
  c.Property("OnPopup", &T::OnPopup, &T::OnPopup);
  c.Property("OnValidate", &T::OnValidate, &T::OnValidate);
}

void TcxCustomComboBoxProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomComboBoxProperties*>(Source);
  if (!source) return TcxCustomDropDownEditProperties::Assign(Source);
  BeginUpdate();
  Finally([&] {
    TcxCustomDropDownEditProperties::Assign(Source);
    SetDropDownListStyle(source->DropDownListStyle());
    SetDropDownRows(source->DropDownRows());
    SetItemHeight(source->ItemHeight());
    FRevertable = source->FRevertable;
    OnDrawItem = source->OnDrawItem;
    OnMeasureItem = source->OnMeasureItem;
  }, [this] { EndUpdate(); });
}

void TcxCustomComboBoxProperties::SetDropDownRows(Integer Value) {
  // Zero and negative counts are ignored and the old number of rows stays, so a list cannot be set
  // to show no rows.
  if (Value > 0) SetAndChange(FDropDownRows, Value);
}

// The list style decides how free typing is: the fixed lists restrict the text to items in one of
// two ways, and any other style lets it be anything. NeedsLookupSync and the drawing of the edit
// area build on this.
TcxTextEntryMode TcxCustomComboBoxProperties::TextEntryMode() {
  switch (FDropDownListStyle) {
    case lsEditFixedList: return temListText;
    case lsFixedList: return temListOnly;
    default: return temFreeText;
  }
}

TClass TcxCustomComboBoxProperties::LookupDataClass() { return TcxComboBoxLookupData::StaticClass(); }

TcxCustomEditPopupWindow* TcxCustomComboBoxProperties::CreatePopupWindow(TcxCustomDropDownEdit* AEdit) {
  return new TcxComboBoxPopupWindow(AEdit);
}

TcxCustomEditViewData* TcxCustomComboBoxProperties::CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                                   bool AFlag) {
  auto* data = new TcxCustomComboBoxViewData(this, AStyle, AIsInplace);
  data->CreationFlag = AFlag;
  data->InitFromProperties();
  return data;
}

// ---------------------------------------------------------------------------------------------
// Combo box popup, list and lookup data

VC_IMPLEMENT_CLASS(TcxComboBoxPopupWindow) {}

// A size dragged by the user or set explicitly comes first. An automatic width is the content's,
// but not less than the owner's: content of 120 with 2 of border below an editor of 150 gives 150.
// The height follows the rows shown unless a fixed height applies; a popup that is not sizeable
// and sizes itself ignores PopupHeight.
void TcxComboBoxPopupWindow::FitToChildControls() {
  const TSizeInputs in = SizeInputs();
  const TRect& E = in.Extents;
  Integer w;
  if ((Sizeable && in.SizeChanged) || (!PopupAutoSize && PopupWidth > 0))
    w = PopupWidth;
  else if (PopupAutoSize)
    w = std::max<Integer>(in.Content.cx + E.left + E.right, in.Owner.right - in.Owner.left);
  else
    w = in.Owner.right - in.Owner.left;
  Integer h;
  if (((Sizeable && in.SizeChanged) || PopupHeight != 0) && (Sizeable || !PopupAutoSize))
    h = PopupHeight;
  else
    h = in.Content.cy + E.top + E.bottom;
  if (Sizeable) {
    w = std::max(w, MinWidth);
    h = std::max(h, MinHeight);
  }
  ApplyFittedSize(w, h, in.Minimal);
}

VC_IMPLEMENT_CLASS(TcxComboBoxListBox) {}

TcxComboBoxListBox::TcxComboBoxListBox(TComponent* AOwner) : TcxCustomEditListBox(AOwner) {}

TcxCustomComboBox* TcxComboBoxListBox::ComboBox() const { return dynamic_cast<TcxCustomComboBox*>(PopupOwnerEdit()); }

// Rows drawn by the owner may depend on the width, so a wider list is drawn again whole.
void TcxComboBoxListBox::CreateParams(TCreateParams& Params) {
  TcxCustomEditListBox::CreateParams(Params);
  if (TcxCustomComboBox* combo = ComboBox(); combo && combo->IsOwnerDrawn()) Params.WindowClass.style |= CS_HREDRAW;
}

// A fixed ItemHeight comes before the height from the font, and an owner's measuring handler may
// change either. An index of -1 asks for the general row height and does not reach the handler,
// because there is no item to measure.
Integer TcxComboBoxListBox::ItemHeightAt(Integer AIndex) {
  TcxCustomComboBox* combo = ComboBox();
  const Integer own = combo ? combo->ComboProperties()->ItemHeight() : 0;
  Integer height = own > 0 ? own : TcxCustomEditListBox::ItemHeightOf(AIndex);
  if (combo && AIndex >= 0 && combo->HasItemMeasurer()) {
    // The list's own canvas holds a DC only while a row is drawn, and rows are measured before
    // the list has a window too: the desktop's DC with the list's font stands in for it.
    TcxScreenCanvas canvas;
    canvas.Font()->Assign(Font());
    combo->MeasureItem(AIndex, &canvas, height);
  }
  return height;
}

// The heights are added one by one since a measuring handler can make rows differ. The caller must
// keep ACount within the number of items.
Integer TcxComboBoxListBox::RowsHeight(Integer ACount) {
  Integer total = 0;
  for (Integer i = 0; i < ACount; ++i) total += ItemHeightAt(i);
  return total;
}

String TcxComboBoxListBox::ItemTextAt(Integer AIndex) {
  TcxCustomComboBox* combo = ComboBox();
  return combo && combo->LookupData() ? combo->LookupData()->LookupItemText(AIndex) : TcxCustomEditListBox::ItemTextAt(AIndex);
}

// False tells the caller that no handler exists and the row is still to be drawn in the ordinary
// way.
bool TcxComboBoxListBox::DrawItemByOwner(Integer AIndex, const TRect& R, TOwnerDrawState AState) {
  TcxCustomComboBox* combo = ComboBox();
  if (!combo || !combo->IsOwnerDrawn()) return false;
  TcxCanvas canvas(Canvas());
  combo->DrawItem(&canvas, AIndex, R, AState);
  return true;
}

// The variable style makes Windows ask for the height of each row, so it is used only if a handler
// measures rows; otherwise one height serves for the whole list.
void TcxComboBoxListBox::PrepareRows() {
  TcxCustomComboBox* combo = ComboBox();
  SetItemHeight(ItemHeightAt(-1));
  SetStyle(combo && combo->HasItemMeasurer() ? lbOwnerDrawVariable : lbOwnerDrawFixed);
}

// A row chosen by a key stays chosen: the pointer resting over the list takes no row back until it moves again.
void TcxComboBoxListBox::SetItemIndex(Integer Value) {
  if (TcxCustomComboBox* combo = ComboBox()) combo->PopupMouseMoveLocked = true;
  TcxCustomEditListBox::SetItemIndex(Value);
}

void TcxComboBoxListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomComboBox* combo = ComboBox();
  // One move is swallowed and the lock lifted. Windows sends a mouse move also when a window
  // appears under a resting pointer, and that one must not change the selected row.
  if (combo && combo->PopupMouseMoveLocked) {
    combo->PopupMouseMoveLocked = false;
    return;
  }
  TcxCustomEditListBox::MouseMove(Shift, X, Y);
}

// A release over a row selects it and closes the popup with ccrAccept, which makes CloseUp commit
// it. A release beside the rows leaves the popup open and the value unchanged.
void TcxComboBoxListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomEditListBox::MouseUp(Button, Shift, X, Y);
  const Integer index = ItemAtPos(TPoint{X, Y}, true);
  TcxCustomComboBox* combo = ComboBox();
  if (Button != mbLeft || index < 0 || !combo) return;
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  SelectItem(index);
  combo->CloseUp(ccrAccept);
}

// A press selects the row under the pointer; the focus stays in the editor.
void TcxComboBoxListBox::Dispatch(TMessage& Message) {
  // The press does not reach the base class, so the list does not take the focus. What the list
  // needs of it is done here: the row is selected and the mouse captured, so the moves and the
  // release come to the list even from outside. The combo box sends this same message to hand over
  // a drag.
  if (Message.Msg != WM_LBUTTONDOWN || !ComboBox()) return TcxCustomEditListBox::Dispatch(Message);
  const Integer index = ItemAtPos(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)}, true);
  if (index >= 0 && index != ItemIndex()) SelectItem(index);
  SetCapture(Handle());
  Message.Result = 0;
}

VC_IMPLEMENT_CLASS(TcxComboBoxLookupData) {}

void TcxComboBoxLookupData::PrepareList(TWinControl* AParent) {
  TcxCustomTextEditLookupData::PrepareList(AParent);
  TcxComboBoxListBox* list = ComboList();
  if (!list) return;
  if (auto* combo = dynamic_cast<TcxCustomDropDownEdit*>(Edit()))
    if (combo->PopupLookAndFeel()) list->LookAndFeel()->AttachToMaster(combo->PopupLookAndFeel());
}

// Computes the size the list would like. With 12 items of 16 pixels, 8 rows shown and a widest
// text of 100, the height is 128 and the width 104, plus the scroll bar, say 17, which makes 121.
// The limits do not cut the size; they only tell whether a scroll bar has to be allowed for. A
// limit of 0 or less counts as none.
TSize TcxComboBoxLookupData::ListPreferredSizeFor(Integer AMaxHeight, Integer AMaxWidth) {
  TcxComboBoxListBox* list = ComboList();
  if (!list) return TSize{0, 0};
  auto* combo = static_cast<TcxCustomComboBox*>(Edit());
  const Integer count = LookupItemCount();
  const Integer rows = std::min(combo->ComboProperties()->DropDownRows(), count);
  TSize size{0, list->RowsHeight(rows)};
  for (Integer i = 0; i < count; ++i) size.cx = std::max(size.cx, list->ItemWidthOf(i));
  size.cx += 4;
  // Set before the vertical bar is added, since the scroll width is that of the rows alone.
  // CanResizeListTo compares it with the usable width later.
  list->SetScrollWidth(size.cx);
  if (combo->ComboProperties()->DropDownRows() < count || (AMaxHeight > 0 && AMaxHeight < size.cy))
    size.cx += GetSystemMetrics(SM_CXVSCROLL);
  if (AMaxWidth > 0 && AMaxWidth < size.cx) size.cy += GetSystemMetrics(SM_CYHSCROLL);
  return size;
}

// Rounds a wanted height to whole rows, and the direction decides how. With rows of 20 and a list
// 100 high, a wish for 132 gives 120, as the seventh row does not fit whole. A wish for 70 gives
// 80, because when shrinking the row cut through is kept. The result comes back in ASize; without
// items the height is 0.
bool TcxComboBoxLookupData::CanResizeListTo(TSize& ASize, Integer AMaxHeight, Integer AMaxWidth) {
  TcxComboBoxListBox* list = ComboList();
  if (!list || (ASize.cx == list->Width() && ASize.cy == list->Height())) return true;
  const Integer maxHeight = AMaxHeight > 0 ? AMaxHeight : INT32_MAX;
  const Integer maxWidth = AMaxWidth > 0 ? AMaxWidth : INT32_MAX;
  const Integer count = LookupItemCount();
  const Integer vbar = GetSystemMetrics(SM_CXVSCROLL), hbar = GetSystemMetrics(SM_CYHSCROLL);
  Integer total = 0, candidate = 0;
  bool vbarShown = false;
  // The vertical bar takes width from the rows, and rows wider than what is left need a horizontal
  // bar, whose height comes on top of the rows.
  auto withHorizontalBar = [&](Integer height) {
    const Integer usable = ASize.cx - (vbarShown ? vbar : 0);
    return (list->ScrollWidth() > usable || usable > maxWidth) ? height + hbar : height;
  };
  for (Integer i = 0; i < count; ++i) {
    total += list->ItemHeightAt(i);
    // As long as rows remain below this one, the list has to scroll, so the vertical bar is
    // counted in.
    vbarShown = i < count - 1;
    candidate = withHorizontalBar(total);
    if (candidate == ASize.cy && candidate <= maxHeight) break;
    if (ASize.cy >= candidate && candidate <= maxHeight) continue;
    if (candidate > maxHeight || ASize.cy >= list->Height()) {
      // Growing: the row that does not fit whole stays out.
      total -= list->ItemHeightAt(i);
      vbarShown = true;
      candidate = withHorizontalBar(total);
    }
    break;
  }
  ASize.cy = candidate;
  // Keeps the width from falling below what the scroll bars need. candidate is larger than total
  // exactly when the horizontal bar was added.
  ASize.cx = std::max(ASize.cx, (vbarShown ? vbar : 0) + (candidate > total ? vbar : 0));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Combo box

VC_IMPLEMENT_CLASS(TcxCustomComboBox) {}

VC_IMPLEMENT_CLASS(TcxComboBox) {
  using T = TcxComboBox;
  c.Property("BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  c.Property("ItemIndex", VC_READ(ItemIndex), &T::SetItemIndex).Default(-1);
  c.Property("Properties", VC_READ(Properties), &T::SetProperties);
  c.Property("Text", &T::Text, [](T& e, const String& v) { e.SetText(v); });
}

// Without csClickEvents a mouse press raises no Click by itself; here a click is raised when the
// chosen item changes, through MarkChangedAndClick.
void TcxCustomComboBox::AfterConstruction() {
  TcxCustomDropDownEdit::AfterConstruction();
  TControlStyle style = ControlStyle();
  style.Exclude(csClickEvents);
  SetControlStyle(style);
}

// ---------------------------------------------------------------------------------------------
// Combo box edit area

TcxCustomEditViewInfo* TcxCustomComboBoxProperties::CreateViewInfo() { return new TcxCustomComboBoxViewInfo(); }

TcxCustomComboBoxViewInfo::TcxCustomComboBoxViewInfo() {
  PaintTextHandler = decltype(PaintTextHandler)(this, &TcxCustomComboBoxViewInfo::DrawEditItem);
}

void TcxCustomComboBoxViewInfo::AssignFrom(TcxContainerViewInfo* AOther) {
  TcxCustomTextEditViewInfo::AssignFrom(AOther);
  if (auto* other = dynamic_cast<TcxCustomComboBoxViewInfo*>(AOther)) SetItemIndex(other->ItemIndex);
}

// Brush, font and colours are set on the canvas before the event, so a handler can draw with them
// as they are. If the whole line is shown as selected, the highlight colours replace the ordinary
// ones.
void TcxCustomComboBoxViewInfo::DrawEditItem(TObject*, TcxCanvas* ACanvas, TRect& R) {
  TOwnerDrawState state{odComboBoxEdit};
  if (Focused) state << odSelected << odFocused;
  TColor back = BackgroundColor(), text = TextColor == clDefault ? clWindowText : TextColor;
  if (FullSelectionBar) {
    back = clHighlight;
    text = clHighlightText;
  }
  ACanvas->SetBrushColor(back);
  if (Font) ACanvas->Font()->Assign(Font);
  ACanvas->Font()->SetColor(text);
  AdjustTextFont(ACanvas);
  if (auto* combo = dynamic_cast<TcxCustomComboBox*>(Edit)) {
    combo->DrawItem(ACanvas, ItemIndex, R, state);
  } else if (auto* p = dynamic_cast<TcxCustomComboBoxProperties*>(Properties)) {
    // A cell painted without an editor has no control to name, so the handler gets null as its
    // first argument and must allow for it.
    if (p->OnDrawItem.Assigned()) p->OnDrawItem(nullptr, ACanvas, ItemIndex, R, state);
  }
}

void TcxCustomComboBoxViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                          TcxMouseButtonCode AButton, TShiftState AShift,
                                          TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomDropDownEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* info = static_cast<TcxCustomComboBoxViewInfo*>(AViewInfo);
  auto* p = static_cast<TcxCustomComboBoxProperties*>(Properties());
  if (auto* combo = dynamic_cast<TcxCustomComboBox*>(Edit))
    info->SetItemIndex(p->DropDownListStyle() == lsFixedList && combo->IsOwnerDrawn() ? combo->ItemIndex() : -1);
}

void TcxCustomComboBoxViewData::DisplayValueIntoViewInfo(TcxCanvas* ACanvas, const Variant& DisplayValue,
                                                         TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomDropDownEditViewData::DisplayValueIntoViewInfo(ACanvas, DisplayValue, AViewInfo);
  // With an editor present, Calculate sets the index from the editor itself; looking it up by text
  // would be wrong if two items read the same.
  if (Edit) return;
  // A painted cell: the item whose text the value shows.
  auto* info = static_cast<TcxCustomComboBoxViewInfo*>(AViewInfo);
  auto* p = static_cast<TcxCustomComboBoxProperties*>(Properties());
  info->SetItemIndex(p->DropDownListStyle() == lsFixedList && p->OnDrawItem.Assigned()
                         ? p->Items()->IndexOf(info->DisplayedText)
                         : -1);
}

// Without a lookup there is nothing that could be empty, so opening is allowed; an empty list
// keeps the popup shut.
bool TcxCustomComboBox::CanDropDown() { return !ItemLookup() || !ItemLookup()->HasNoItems(); }

// The width limit passed on is the screen's, unless the popup has a fixed width. A DropDownWidth
// of 150 with 2 of border then leaves 148 for the rows, and a list with wider rows allows for a
// horizontal scroll bar. A DropDownWidth of 0 takes the owner's width.
TSize TcxCustomComboBox::PopupContentSize() {
  TcxCustomEditPopupWindow* w = PopupWindow();
  const TSize M = w->MaximalSize();
  TcxCustomComboBoxProperties* p = ComboProperties();
  Integer W = M.cx;
  if (!p->DropDownSizeable() && !p->DropDownAutoWidth()) {
    const TRect E = w->PopupViewInfo()->BorderExtents();
    const Integer width = p->DropDownWidth() >= 1 ? p->DropDownWidth() : PopupOwnerBounds().right - PopupOwnerBounds().left;
    W = std::min<Integer>(width - E.left - E.right, M.cx);
  }
  return ComboLookup() ? ComboLookup()->ListPreferredSizeFor(M.cy, W) : TSize{0, 0};
}

void TcxCustomComboBox::SetupPopupWindow() {
  TcxCustomDropDownEdit::SetupPopupWindow();
  // A combo box ties the panel to sizing, so the panel setting copied by the base method is
  // replaced.
  PopupWindow()->SysPanelVisible = ComboProperties()->DropDownSizeable();
}

void TcxCustomComboBox::PositionPopupWindow() {
  TcxCustomDropDownEdit::PositionPopupWindow();
  if (TWinControl* list = ItemLookup() ? ItemLookup()->ListControl() : nullptr) list->Invalidate();
}

void TcxCustomComboBox::PopupShowing(TObject* Sender) {
  TcxCustomDropDownEdit::PopupShowing(Sender);
  // The list may appear right under the pointer. The lock makes it ignore the first move, so the
  // current item stays selected until the mouse is really moved.
  if (ItemLookup() && ItemLookup()->ListControl() && ItemLookup()->IsPointInList(CursorScreenPos()))
    PopupMouseMoveLocked = true;
}

// Decides whether typing should move the list's selection. An open popup and the restricted entry
// modes ask for it, and so does a show still in the queue when there is no incremental search. In
// free text it takes focus and a text that differs from the current item.
bool TcxCustomComboBox::NeedsLookupSync() {
  if (ItemLookupSyncSuppressed()) return false;
  if (IsPopupOpen()) return true;
  TcxCustomComboBoxProperties* p = ComboProperties();
  if (!p->IncrementalSearchApplies() && PopupWindow() && PopupWindow()->HandleAllocated()) {
    MSG m;
    if (PeekMessage(&m, PopupWindow()->Handle(), CM_POPUPSHOWAGAIN, CM_POPUPSHOWAGAIN, PM_NOREMOVE)) return true;
  }
  const TcxTextEntryMode mode = p->TextEntryMode();
  if (mode == temListText || mode == temListOnly || mode == temNoTyping) return true;
  if (!Focused()) return false;
  return !StringsMatch(GetText(), ItemLookup()->DisplayTextOfKey(ItemLookup()->ReadCurrentKey()), false);
}

// Clicks and change events are locked while text and list are brought into line, as either may
// alter the other. The key is compared afterwards, and one change is reported if it differs.
// Without a lookup nothing is compared.
void TcxCustomComboBox::InnerEditChanged(TObject* Sender) {
  const Variant previous = ItemLookup() ? ItemLookup()->ReadCurrentKey() : Variant(-1);
  LockChangeEvents(true, true);
  LockClick(true);
  Finally([&] {
    TcxCustomDropDownEdit::InnerEditChanged(Sender);
    if (ItemLookup() && NeedsLookupSync()) ItemLookup()->SyncWithEditText();
  }, [this] {
    LockClick(false);
    LockChangeEvents(false, true);
  });
  if (ItemLookup() && !SameVariantValue(previous, ItemLookup()->ReadCurrentKey())) MarkChangedAndClick();
}

bool TcxCustomComboBox::Activate(TcxCustomEditData*& AEditData) {
  const bool result = TcxCustomDropDownEdit::Activate(AEditData);
  SyncLookupWithText();
  return result;
}

void TcxCustomComboBox::EditFocusChanged() {
  // A selection that is hidden anyway starts from the beginning when the editor comes back.
  TcxCustomComboBoxProperties* p = ComboProperties();
  if (p->AutoSelect() && p->HideSelection() && !Focused()) SelectRange(0, 0);
  TcxCustomDropDownEdit::EditFocusChanged();
}

void TcxCustomComboBox::SyncLookupWithText() {
  if (ActiveProperties()->UsesLookupItems() && ItemLookup()) ItemLookup()->SyncWithEditText();
}

// Both the active properties and the editor's own are asked, since a handler may be set on either.
// HasItemMeasurer does the same.
bool TcxCustomComboBox::IsOwnerDrawn() {
  return ComboProperties()->OnDrawItem.Assigned() ||
         static_cast<TcxCustomComboBoxProperties*>(Properties())->OnDrawItem.Assigned();
}

bool TcxCustomComboBox::HasItemMeasurer() {
  return ComboProperties()->OnMeasureItem.Assigned() ||
         static_cast<TcxCustomComboBoxProperties*>(Properties())->OnMeasureItem.Assigned();
}

void TcxCustomComboBox::DrawItem(TcxCanvas* ACanvas, Integer AIndex, const TRect& R, TOwnerDrawState AState) {
  FirePropertiesEvent(&TcxCustomComboBoxProperties::OnDrawItem, this, ACanvas, AIndex, R, AState);
}

void TcxCustomComboBox::MeasureItem(Integer AIndex, TcxCanvas* ACanvas, Integer& AHeight) {
  FirePropertiesEvent(&TcxCustomComboBoxProperties::OnMeasureItem, this, AIndex, ACanvas, AHeight);
}

// In a revertable combo box a double click goes on to the next item. Events are locked during the
// step, and the value is posted right away only if the item changed, the properties post
// immediately and the value passes validation.
void TcxCustomComboBox::DblClick() {
  TcxCustomDropDownEdit::DblClick();
  if (IsPopupOpen() || !ComboProperties()->Revertable() || !ItemLookup()) return;
  const Variant previous = ItemLookup()->ReadCurrentKey();
  LockChangeEvents(true, true);
  SetScrollingThroughItems(true);
  Finally([&] {
    ItemLookup()->Navigate(ldNext, true);
    if (!SameVariantValue(previous, ItemLookup()->ReadCurrentKey()) && IsChangedSinceEnter() &&
        ActiveProperties()->ImmediatePost() && ValidateEdit(true))
      PostEditValue(false);
  }, [this] {
    SetScrollingThroughItems(false);
    LockChangeEvents(false, true);
  });
}

// While the button pressed on the drop-down button is held, the list follows the pointer.
void TcxCustomComboBoxInnerEdit::Dispatch(TMessage& Message) {
  // Cleared before the base class sees the release; with the flag still set, the release would
  // raise a Click of its own.
  if (Message.Msg == WM_LBUTTONUP) SetControlState(ControlState() - TControlState{csClicked});
  TcxCustomDropDownInnerEdit::Dispatch(Message);
}

void TcxCustomComboBox::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONUP) SetControlState(ControlState() - TControlState{csClicked});
  TcxCustomDropDownEdit::Dispatch(Message);
}

// Lets the user press the button, drag down into the list and release on a row. Once the pointer
// reaches the list, it is sent a press at that point; its handler takes the mouse capture, so the
// following moves and the release go to the list and this method no longer meets its own capture
// test.
void TcxCustomComboBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomDropDownEdit::MouseMove(Shift, X, Y);
  TWinControl* list = ItemLookup() ? ItemLookup()->ListControl() : nullptr;
  if (!list || !IsPopupOpen() || !HandleAllocated() || GetCapture() != Handle()) return;
  const TPoint screen = ClientToScreen(TPoint{X, Y});
  if (!ItemLookup()->IsPointInList(screen)) return;
  const TPoint at = list->ScreenToClient(screen);
  SendMessage(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
}

// ---------------------------------------------------------------------------------------------
// Popup edit

const TResStringRec cxSPopupEditDescription{"scxSEditRepositoryPopupItem",
                                            "PopupEdit|Represents an edit control with a dropdown list"};
const TResStringRec cxSEditCircularReference{"cxSEditCircularReference", "Circular referencing is not allowed"};

VC_IMPLEMENT_CLASS(TcxCustomPopupEditProperties) {}

VC_IMPLEMENT_CLASS(TcxPopupEditProperties) {
  using T = TcxPopupEditProperties;
  c.Property("Alignment", VC_READ(Alignment), &T::SetAlignment);
  c.Property("AssignedValues", &T::AssignedTextValues,
             [](T& p, TcxTextEditPropertiesValues* v) { p.AssignedValues()->Assign(v); });
  c.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  c.Property("BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  c.Property("ButtonGlyph", VC_READ(ButtonGlyph), &T::SetButtonGlyph);
  c.Property("CaseInsensitive", &T::CaseInsensitive, &T::SetCaseInsensitive).Default(true);
  c.Property("CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  c.Property("ClearKey", &T::ClearKey, &T::SetClearKey).Default(0);
  c.Property("EchoMode", &T::EchoMode, &T::SetEchoMode).Default(eemNormal);
  c.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  c.Property("IgnoreMaskBlank", &T::IgnoreMaskBlank, &T::SetIgnoreMaskBlank).Default(false);
  c.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  c.Property("ImeName", &T::ImeName, &T::SetImeName);
  c.Property("ImmediateDropDown", &T::ImmediateDropDown, &T::SetImmediateDropDown).Default(true);
  c.Property("ImmediatePopup", &T::ImmediatePopup, &T::SetImmediatePopup).Default(true);
  c.Property("IncrementalSearch", &T::IncrementalSearch, &T::SetIncrementalSearch).Default(true);
  c.Property("LookupItems", [](const T& p) { return static_cast<TStrings*>(p.LookupItems()); }, &T::SetLookupItems);
  c.Property("LookupItemsSorted", &T::LookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  c.Property("MaskKind", &T::MaskKind, &T::SetMaskKind).Default(emkStandard);
  c.Property("EditMask", VC_READ(EditMask), &T::SetEditMask);
  c.Property("MaxLength", VC_READ(MaxLength), &T::SetMaxLength).Stored([](const T& p) {
    return p.AssignedTextValues()->MaxLength();
  });
  c.Property("OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  c.Property("PasswordChar", &T::PasswordChar, &T::SetPasswordChar).Default(0);
  c.Property("PopupAlignment", &T::PopupAlignment, &T::SetPopupAlignment).Default(taLeftJustify);
  c.Property("PopupAutoSize", &T::PopupAutoSize, &T::SetPopupAutoSize).Default(true);
  c.Property("PopupClientEdge", &T::PopupClientEdge, &T::SetPopupClientEdge).Default(false);
  c.Property("PopupControl", &T::PopupControl, &T::SetPopupControl);
  // The defaults for the size and its minimums repeat what the constructor of
  // TcxCustomPopupEditProperties sets: 200, 100, 100 and 250. Change them together, or the
  // description and a new object disagree.
  c.Property("PopupHeight", &T::PopupHeight, &T::SetPopupHeight).Default(200);
  c.Property("PopupMinHeight", &T::PopupMinHeight, &T::SetPopupMinHeight).Default(100);
  c.Property("PopupMinWidth", &T::PopupMinWidth, &T::SetPopupMinWidth).Default(100);
  c.Property("PopupSizeable", &T::PopupSizeable, &T::SetPopupSizeable).Default(true);
  c.Property("PopupSysPanelStyle", &T::PopupSysPanelStyle, &T::SetPopupSysPanelStyle).Default(false);
  c.Property("PopupWidth", &T::PopupWidth, &T::SetPopupWidth).Default(250);
  c.Property("ReadOnly", VC_READ(ReadOnly), &T::SetReadOnly)
      .Stored([](const T& p) { return p.AssignedValues()->ReadOnly(); });
  c.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing);
  c.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  c.Property("OnChange", &T::OnChange, &T::OnChange);
  c.Property("OnCloseQuery", &T::OnCloseQuery, &T::OnCloseQuery);
  c.Property("OnCloseUp", &T::OnCloseUp, &T::OnCloseUp);
  c.Property("OnEditValueChanged", &T::OnEditValueChanged, &T::OnEditValueChanged);
  c.Property("OnInitPopup", &T::OnInitPopup, &T::OnInitPopup);
  c.Property("OnPopup", &T::OnPopup, &T::OnPopup);
  c.Property("OnValidate", &T::OnValidate, &T::OnValidate);
}

TcxCustomPopupEditProperties::TcxCustomPopupEditProperties(TPersistent* AOwner)
    : TcxCustomDropDownEditProperties(AOwner) {
  FWatch = std::make_unique<TcxFreeNotificator>(nullptr);
  FWatch->SetOnFreeNotification(TcxFreeNotificationEvent(this, &TcxCustomPopupEditProperties::Freed));
  SetPopupAutoSize(true);
  // The minimums come before the sizes, as the size setters clamp to them.
  SetPopupMinHeight(100);
  SetPopupMinWidth(100);
  SetPopupHeight(200);
  SetPopupWidth(250);
  BeginUpdate();
  SetPopupSizeable(true);
  EndUpdate(false);
}

TcxCustomPopupEditProperties::~TcxCustomPopupEditProperties() {
  if (FPopupControl) FWatch->UnwatchComponent(FPopupControl);
}

// The control belongs to someone else and is only pointed to. It is watched so that the pointer
// can be dropped when the control is destroyed, and the old control is released from the watch
// before the new one takes its place.
void TcxCustomPopupEditProperties::SetPopupControl(TControl* Value) {
  if (Value == FPopupControl) return;
  if (FPopupControl) FWatch->UnwatchComponent(FPopupControl);
  FPopupControl = Value;
  if (FPopupControl) FWatch->WatchComponent(FPopupControl);
}

void TcxCustomPopupEditProperties::ComponentFreed(TComponent* AComponent) {
  TcxCustomDropDownEditProperties::ComponentFreed(AComponent);
  if (AComponent == FPopupControl) FPopupControl = nullptr;
}

void TcxCustomPopupEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomPopupEditProperties*>(Source);
  if (!source) return TcxCustomDropDownEditProperties::Assign(Source);
  BeginUpdate();
  Finally([&] {
    TcxCustomDropDownEditProperties::Assign(Source);
    SetPopupControl(source->PopupControl());
  }, [this] { EndUpdate(); });
}

TcxCustomEditPopupWindow* TcxCustomPopupEditProperties::CreatePopupWindow(TcxCustomDropDownEdit* AEdit) {
  return new TcxPopupEditPopupWindow(AEdit);
}

TcxPopupEditProperties::TcxPopupEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner) {
  SetImmediateDropDown(true);
  SetImmediatePopup(true);
}

VC_IMPLEMENT_CLASS(TcxPopupEditPopupWindow) {}
VC_IMPLEMENT_CLASS(TcxCustomPopupEdit) {}

VC_IMPLEMENT_CLASS(TcxPopupEdit) {
  using T = TcxPopupEdit;
  c.Property("BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  c.Property("Properties", VC_READ(Properties), &T::SetProperties);
  c.Property("Text", &T::Text, [](T& e, const String& v) { e.SetText(v); });
}

TcxCustomPopupEdit::TcxCustomPopupEdit(TComponent* AOwner) : TcxCustomDropDownEdit(AOwner) {
  FBorrowedWatch = std::make_unique<TcxFreeNotificator>(nullptr);
  FBorrowedWatch->SetOnFreeNotification(TcxFreeNotificationEvent(this, &TcxCustomPopupEdit::BorrowedControlFreed));
}

// The control must go back before the base destructor runs: that one destroys the popup window,
// which would take a child control with it, and RestorePopupControl still needs the window.
TcxCustomPopupEdit::~TcxCustomPopupEdit() {
  if (FBorrowedControl) RestorePopupControl();
}

void TcxCustomPopupEdit::BorrowedControlFreed(TComponent* AComponent) {
  if (AComponent == FBorrowedControl) FBorrowedControl = nullptr;
}

// The close is requested by a posted message, so code running inside the popup's content can
// finish first. The reason is stored at once for the report that follows.
void TcxCustomPopupEdit::PostCloseUp(Byte AReason) {
  SetLastCloseReason(AReason);
  if (PopupWindow() && PopupWindow()->HandleAllocated()) PostMessage(PopupWindow()->Handle(), CM_POPUPCLOSEANDREFOCUS, 0, 0);
}

// The popup's content must not be the popup itself, the editor or any of its parents, since moving
// it into the popup would make a control its own ancestor. The check comes before the base method,
// so after the exception nothing is marked as prepared.
void TcxCustomPopupEdit::InitializePopup() {
  TControl* control = PopupProperties()->PopupControl();
  bool circular = control && control == PopupWindow();
  for (TControl* c = this; c && !circular; c = c->Parent()) circular = c == control;
  if (circular) throw EcxEditError(ResolveResString(cxSEditCircularReference));
  TcxCustomDropDownEdit::InitializePopup();
}

// Null if no control is set or if it is one without a window, which cannot take the focus; typed
// characters are then not forwarded to the popup.
TWinControl* TcxCustomPopupEdit::PopupFocusedControl() {
  return dynamic_cast<TWinControl*>(PopupProperties()->PopupControl());
}

TSize TcxCustomPopupEdit::PopupContentSize() {
  TControl* control = PopupProperties()->PopupControl();
  return control ? TSize{control->Width(), control->Height()} : TSize{0, 0};
}

// Remembers everything that borrowing changes. A form loses its border before its bounds are read,
// and RestorePopupControl sets the bounds before it gives the border back, so the saved numbers
// match a form without a border both times.
void TcxCustomPopupEdit::SavePopupControlData() {
  TControl* control = PopupProperties()->PopupControl();
  if (!control) return;
  FSavedAlign = control->Align();
  if (auto* form = dynamic_cast<TCustomForm*>(control)) {
    FSavedBorderStyle = form->BorderStyle();
    form->SetBorderStyle(bsNone);
  }
  FSavedBounds = control->BoundsRect();
  FSavedParent = control->Parent();
  FSavedVisible = control->Visible();
  FBorrowedControl = control;
  FBorrowedWatch->WatchComponent(control);
}

void TcxCustomPopupEdit::PositionPopupWindow() {
  TControl* control = PopupProperties()->PopupControl();
  if (!control) return TcxCustomDropDownEdit::PositionPopupWindow();
  // Only the first placing borrows the control. A later one, such as after changed properties
  // while the popup is open, would otherwise save the popup as the control's parent, and the
  // control would not find its way home.
  if (!FBorrowedControl) {
    // The size before the control moves into the popup decides an automatic popup size.
    SavePopupControlData();
    control->SetParent(PopupWindow());
    control->SetVisible(true);
  }
  TcxCustomDropDownEdit::PositionPopupWindow();
  // Aligned last, so the popup is fitted to the control's own size first; after that the control
  // fills the popup and follows its size.
  control->SetAlign(alClient);
}

void TcxCustomPopupEdit::PositionPopupContent(const TRect& AClientRect) {
  if (TControl* control = FBorrowedControl)
    control->SetBounds(AClientRect.left, AClientRect.top, AClientRect.right - AClientRect.left,
                       AClientRect.bottom - AClientRect.top);
}

// The control goes home before the base method raises OnCloseUp, so a handler finds it under its
// own parent again.
void TcxCustomPopupEdit::PopupClosed(TObject* Sender) {
  RestorePopupControl();
  TcxCustomDropDownEdit::PopupClosed(Sender);
}

// Gives back what SavePopupControlData recorded. The pointer is cleared first, so a call that
// comes in during the steps finds nothing to restore. The control is hidden while it changes
// parent and bounds, and its old visibility is set last, so the move is not seen.
void TcxCustomPopupEdit::RestorePopupControl() {
  TControl* control = FBorrowedControl;
  if (!control) return;
  FBorrowedControl = nullptr;
  FBorrowedWatch->UnwatchComponent(control);
  control->SetVisible(false);
  // The control leaves the popup: a later show must not focus it there.
  PopupWindow()->RememberFocusedControl(PopupWindow());
  PopupWindow()->PendingFocusedControl = PopupWindow();
  control->SetAlign(FSavedAlign);
  control->SetParent(FSavedParent);
  control->SetBounds(FSavedBounds.left, FSavedBounds.top, FSavedBounds.right - FSavedBounds.left,
                     FSavedBounds.bottom - FSavedBounds.top);
  if (auto* form = dynamic_cast<TCustomForm*>(control)) form->SetBorderStyle(FSavedBorderStyle);
  control->SetVisible(FSavedVisible);
}

// ---------------------------------------------------------------------------------------------
// Filter helper and registration

VC_IMPLEMENT_CLASS(TcxFilterDropDownEditHelper) {}
VC_IMPLEMENT_CLASS(TcxFilterComboBoxHelper) {}

TClass TcxFilterComboBoxHelper::FilterEditClass() { return TcxComboBox::StaticClass(); }

// The base helper fills the properties first, and these lines then replace what does not suit a
// filter: free typing with a list, 8 rows, no glyph, and no popup that opens on typing.
void TcxFilterComboBoxHelper::InitializeFilterProperties(TcxCustomEditProperties* AProperties,
                                                         TcxCustomEditProperties* ASourceProperties,
                                                         bool AKeepButtons) {
  TcxFilterDropDownEditHelper::InitializeFilterProperties(AProperties, ASourceProperties, AKeepButtons);
  auto* combo = dynamic_cast<TcxCustomComboBoxProperties*>(AProperties);
  if (!combo) return;
  combo->SetButtonGlyph(nullptr);
  combo->SetDropDownRows(8);
  combo->SetDropDownListStyle(lsEditList);
  combo->SetImmediateDropDown(false);
  combo->SetPopupAlignment(taLeftJustify);
  combo->SetRevertable(false);
}

namespace {
// A static inside a function is made at the first call, so the count is ready no matter how early
// another part of the program initializes this one.
Integer& DropDownUnitCount() {
  static Integer count = 0;
  return count;
}
}  // namespace

// Only the first of several calls registers the classes. After two calls the count is 2, and
// FinalizecxDropDownEdit must be called twice as well before they are removed.
void InitializecxDropDownEdit() {
  if (DropDownUnitCount()++ > 0) return;
  EditPropertiesRegistry()->AddClass(TcxComboBoxProperties::StaticClass(), ResolveResString(cxSComboBoxDescription));
  EditPropertiesRegistry()->AddClass(TcxPopupEditProperties::StaticClass(), ResolveResString(cxSPopupEditDescription));
  FilterEditsController()->AddAssociation(TcxComboBoxProperties::StaticClass(),
                                          TcxFilterComboBoxHelper::StaticClass());
  RegisterClass(TcxPopupEdit::StaticClass());
}

void FinalizecxDropDownEdit() {
  // A surplus call with the count at 0 returns before the subtraction, so the count cannot become
  // negative and spoil a later registration.
  if (DropDownUnitCount() == 0 || --DropDownUnitCount() > 0) return;
  FilterEditsController()->RemoveAssociation(TcxComboBoxProperties::StaticClass(),
                                             TcxFilterComboBoxHelper::StaticClass());
  EditPropertiesRegistry()->RemoveClass(TcxPopupEditProperties::StaticClass());
  EditPropertiesRegistry()->RemoveClass(TcxComboBoxProperties::StaticClass());
}

TClass TcxCustomDropDownEditProperties::EditClass() { return TcxCustomDropDownEdit::StaticClass(); }

TClass TcxCustomComboBoxProperties::EditClass() { return TcxComboBox::StaticClass(); }

TClass TcxCustomPopupEditProperties::EditClass() { return TcxPopupEdit::StaticClass(); }
