// Drawing helpers of the window layer: 3-D edges, frame controls, focus rectangles and icons.
#include "GdiInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace gdi_detail;

namespace {

// Paints the window layer's standard parts, largely from solid fills, and manages icon objects.
// Fill takes a logical rectangle with exclusive right and bottom edges, converts it to surface
// coordinates and ignores an empty one, so callers may pass sizes that collapse. DrawFrameControl
// chooses a painter by type and kind; push buttons, scroll arrows and caption buttons first get a
// frame that shrinks the working rectangle, then any glyph. System colours are read from
// g_SysColors at the time of drawing. Icons hold their own copies of the bitmaps they are made
// from, and DrawIconEx combines mask and colour on the target.
void Fill(HDC dc, int l, int t, int r, int b, COLORREF c) {
  HDC__* d = DCOf(dc);
  if (!d || r <= l || b <= t) return;
  TBrushPaint p;
  p.Kind = TBrushPaint::TKind::Solid;
  p.Color = DCPixel(d, c);
  FillRectRop2(d, d->ToSurface(RECT{l, t, r, b}), p, R2_COPYPEN);
}

void FillRc(HDC dc, const RECT& r, COLORREF c) { Fill(dc, r.left, r.top, r.right, r.bottom, c); }

COLORREF Sys(int i) { return g_SysColors[i]; }

// One border line pair: top-left colour on the left and top sides, bottom-right colour on the
// right and bottom sides, which own the top-right and bottom-left corner pixels.
void Border(HDC dc, const RECT& r, UINT sides, COLORREF tl, COLORREF br) {
  // Stops one pixel short only when a bottom side is drawn to own that corner. In a 10 x 10 frame
  // with all sides the left line covers rows 0 to 8 and the bottom line takes row 9.
  if (sides & BF_LEFT) Fill(dc, r.left, r.top, r.left + 1, (sides & BF_BOTTOM) ? r.bottom - 1 : r.bottom, tl);
  if (sides & BF_TOP) Fill(dc, r.left, r.top, (sides & BF_RIGHT) ? r.right - 1 : r.right, r.top + 1, tl);
  if (sides & BF_RIGHT) Fill(dc, r.right - 1, r.top, r.right, r.bottom, br);
  if (sides & BF_BOTTOM) Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, br);
}

// Moves in only the sides that were drawn, so an open side stays flush for the next border or the
// fill.
void Shrink(RECT& r, UINT sides) {
  if (sides & BF_LEFT) ++r.left;
  if (sides & BF_TOP) ++r.top;
  if (sides & BF_RIGHT) --r.right;
  if (sides & BF_BOTTOM) --r.bottom;
}

void Diagonal(HDC dc, const RECT& r, UINT flags, COLORREF outer, COLORREF inner) {
  HDC__* d = DCOf(dc);
  if (!d) return;
  int w = r.right - r.left, h = r.bottom - r.top;
  // The line is at 45 degrees and as long as the shorter side, so in a rectangle that is not
  // square it ends before the far corner.
  int n = std::min(w, h);
  // The line runs from the start corner to the end corner named by the flags.
  bool endTop = (flags & BF_TOP) != 0, endRight = (flags & BF_RIGHT) != 0;
  // With both side flags set, BF_RIGHT alone cannot tell the direction, so BF_BOTTOM decides it.
  if ((flags & (BF_LEFT | BF_RIGHT)) == (BF_LEFT | BF_RIGHT)) endRight = (flags & BF_BOTTOM) != 0;
  for (int k = 0; k < 2; ++k) {
    COLORREF c = k == 0 ? outer : inner;
    // The second line is shifted one pixel vertically and is one pixel shorter, which keeps it
    // inside: in a 5 x 5 square the lines have 5 and 4 pixels.
    for (int i = 0; i < n - k; ++i) {
      int x = endRight ? r.left + i : r.right - 1 - i;
      int y = endTop ? r.bottom - 1 - i - k : r.top + i + k;
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) SetPixelV(dc, x, y, c);
    }
  }
}

}  // namespace

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
  if (!DCOf(dc) || !rect) return FALSE;
  RECT r = *rect;
  UINT sides = flags & BF_RECT;
  COLORREF otl = 0, obr = 0, itl = 0, ibr = 0;
  bool outer = (edge & BDR_OUTER) != 0, inner = (edge & BDR_INNER) != 0;
  // BF_MONO takes precedence over BF_FLAT, and both ignore whether the edge is raised or sunken;
  // edge then decides only which of the two lines are drawn.
  if (flags & BF_MONO) {
    otl = obr = Sys(COLOR_WINDOWFRAME);
    itl = ibr = Sys(COLOR_WINDOW);
  } else if (flags & BF_FLAT) {
    otl = obr = Sys(COLOR_BTNSHADOW);
    itl = ibr = Sys(COLOR_BTNFACE);
  } else {
    bool soft = (flags & BF_SOFT) != 0;
    if (edge & BDR_RAISEDOUTER) {
      otl = soft ? Sys(COLOR_BTNHIGHLIGHT) : Sys(COLOR_3DLIGHT);
      obr = Sys(COLOR_3DDKSHADOW);
    } else if (edge & BDR_SUNKENOUTER) {
      otl = soft ? Sys(COLOR_3DDKSHADOW) : Sys(COLOR_BTNSHADOW);
      obr = Sys(COLOR_BTNHIGHLIGHT);
    }
    if (edge & BDR_RAISEDINNER) {
      itl = soft ? Sys(COLOR_3DLIGHT) : Sys(COLOR_BTNHIGHLIGHT);
      ibr = Sys(COLOR_BTNSHADOW);
    } else if (edge & BDR_SUNKENINNER) {
      itl = soft ? Sys(COLOR_BTNSHADOW) : Sys(COLOR_3DDKSHADOW);
      ibr = Sys(COLOR_3DLIGHT);
    }
  }
  if (flags & BF_DIAGONAL) {
    // If only one of the two edges was asked for, both lines take its colour.
    Diagonal(dc, r, flags, outer ? otl : itl, inner ? itl : otl);
    return TRUE;
  }
  if (outer) {
    Border(dc, r, sides, otl, obr);
    // The inner border must lie inside the outer one, so the rectangle shrinks between them. With
    // both borders on all sides, 20 x 20 leaves 16 x 16 for the middle.
    Shrink(r, sides);
  }
  if (inner) {
    Border(dc, r, sides, itl, ibr);
    Shrink(r, sides);
  }
  if (flags & BF_MIDDLE) FillRc(dc, r, (flags & BF_MONO) ? Sys(COLOR_WINDOW) : Sys(COLOR_BTNFACE));
  // Hands the caller the interior that remains; ButtonFrame and CheckBox rely on this to place
  // what they draw next.
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  HDC__* d = DCOf(dc);
  if (!d || !rect) return FALSE;
  TSurface* s = d->Surface();
  if (!s) return FALSE;
  RECT r = d->ToSurface(*rect);
  // An empty rectangle counts as success with nothing to draw.
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  const TRegion& clip = d->EffectiveClip();
  // Every other pixel of the frame, XOR, aligned to the device so that a second call undoes it.
  auto dot = [&](int x, int y) {
    // Parity is taken relative to the DC origin, so the pattern depends on device position and not
    // on where the rectangle starts.
    if (((x - d->Origin.x) + (y - d->Origin.y)) & 1) return;
    // The XOR leaves the top byte of the pixel as it was.
    if (clip.Contains(x, y)) s->Pixel(x, y) ^= 0x00FFFFFFu;
  };
  for (int x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    // When the frame is one pixel high, top and bottom are the same row, and a second XOR would
    // erase the dots just drawn.
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
  // The corners belong to the rows above; visiting them again here would undo them.
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Frame controls

namespace {

// A filled triangle arrow pointing in `dir` (0 up, 1 down, 2 left, 3 right) centred in r.
void Arrow(HDC dc, const RECT& r, int dir, COLORREF c) {
  int w = r.right - r.left, h = r.bottom - r.top;
  // A 13 x 13 area gives (13 + 1) / 3 = 4 rows of 1, 3, 5 and 7 pixels; a tiny area still gets one
  // pixel.
  int size = std::max(1, (std::min(w, h) + 1) / 3);  // height of the arrow in pixels
  int cx = r.left + w / 2, cy = r.top + h / 2;
  for (int i = 0; i < size; ++i) {
    int len = 2 * i + 1;
    switch (dir) {
      case 0: Fill(dc, cx - i, cy - size / 2 + i, cx - i + len, cy - size / 2 + i + 1, c); break;
      // Drawn from the tip upwards. At size 4 it covers rows cy - 2 to cy + 1, the same as the
      // upward arrow, so the two line up.
      case 1: Fill(dc, cx - i, cy + (size - 1) / 2 - i, cx - i + len, cy + (size - 1) / 2 - i + 1, c); break;
      case 2: Fill(dc, cx - size / 2 + i, cy - i, cx - size / 2 + i + 1, cy - i + len, c); break;
      default: Fill(dc, cx + (size - 1) / 2 - i, cy - i, cx + (size - 1) / 2 - i + 1, cy - i + len, c); break;
    }
  }
}

// The classic 7 x 7 tick, three pixels thick, with its top-left corner at (x, y).
void Tick(HDC dc, int x, int y, COLORREF c) {
  static const int top[7] = {2, 3, 4, 3, 2, 1, 0};
  // One column per step: the stroke falls to its lowest point in the third column, rows 4 to 6,
  // and then climbs to row 0 in the last.
  for (int i = 0; i < 7; ++i) Fill(dc, x + i, y + top[i], x + i + 1, y + top[i] + 3, c);
}

// The first matching style wins in the order mono, flat, pushed, raised. r comes back as the
// interior, which the dither below and the caller's glyph use.
void ButtonFrame(HDC dc, RECT& r, UINT state) {
  if (state & DFCS_MONO) DrawEdge(dc, &r, BDR_OUTER, BF_RECT | BF_MONO | BF_ADJUST | BF_MIDDLE);
  else if (state & DFCS_FLAT) DrawEdge(dc, &r, BDR_OUTER, BF_RECT | BF_FLAT | BF_ADJUST | BF_MIDDLE);
  else if (state & DFCS_PUSHED) DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_SOFT | BF_ADJUST | BF_MIDDLE);
  else DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_SOFT | BF_ADJUST | BF_MIDDLE);
  if ((state & DFCS_CHECKED) && (state & 0xFF) == DFCS_BUTTONPUSH) {
    // A checked push button shows the dithered face.
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if ((x + y) & 1) SetPixelV(dc, x, y, Sys(COLOR_BTNHIGHLIGHT));
  }
}

RECT SquareIn(const RECT& r) {
  int s = std::min(r.right - r.left, r.bottom - r.top);
  // The square sits at the left edge and is centred only vertically: a 13 x 21 rectangle at the
  // origin gives left 0, top 4, right 13, bottom 17. The space to the right is left for the
  // caller.
  int top = r.top + (r.bottom - r.top - s) / 2;
  return RECT{r.left, top, r.left + s, top + s};
}

void CheckBox(HDC dc, const RECT& rc, UINT state) {
  RECT r = SquareIn(rc);
  if (state & (DFCS_FLAT | DFCS_MONO)) {
    HBRUSH b = CreateSolidBrush((state & DFCS_MONO) ? Sys(COLOR_WINDOWFRAME) : Sys(COLOR_BTNSHADOW));
    FrameRect(dc, &r, b);
    // The brush is made for this one frame and must be deleted here, or each flat or mono box
    // would leak it.
    DeleteObject(b);
    InflateRect(&r, -1, -1);
  } else {
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  }
  bool threeState = (state & DFCS_BUTTON3STATE) != 0;
  // Grey marks a box that is disabled, held down, or in the third state, which is a three-state
  // box with the checked flag.
  bool grey = (state & (DFCS_INACTIVE | DFCS_PUSHED)) || (threeState && (state & DFCS_CHECKED));
  FillRc(dc, r, grey ? Sys(COLOR_BTNFACE) : Sys(COLOR_WINDOW));
  if (state & DFCS_CHECKED) {
    COLORREF c = (state & DFCS_INACTIVE) || threeState ? Sys(COLOR_BTNSHADOW) : Sys(COLOR_WINDOWTEXT);
    int w = r.right - r.left, h = r.bottom - r.top;
    // A sunken 13 x 13 box has a 9 x 9 interior, so the 7-pixel tick starts one pixel in.
    Tick(dc, r.left + (w - 7) / 2, r.top + (h - 7) / 2, c);
  }
}

// Radio circle parts: the outer and inner rings split into top-left and bottom-right halves, the
// interior and the dot.
void Radio(HDC dc, const RECT& rc, UINT state, int kind) {
  HDC__* d = DCOf(dc);
  RECT r = SquareIn(rc);
  int s = r.right - r.left;
  // The regions below are built in surface coordinates, so they go straight to FillRegionRop2
  // without another conversion.
  RECT sr = d->ToSurface(r);
  TRegion outer = EllipseRegion(sr);
  TRegion ring1Inner = EllipseRegion(RECT{sr.left + 1, sr.top + 1, sr.right - 1, sr.bottom - 1});
  TRegion ring2Inner = EllipseRegion(RECT{sr.left + 2, sr.top + 2, sr.right - 2, sr.bottom - 2});
  // The inset scales with the circle: at 13 pixels it is 4, leaving a 5-pixel dot.
  int dotInset = std::max(2, s * 4 / 13);
  TRegion dot = EllipseRegion(RECT{sr.left + dotInset, sr.top + dotInset, sr.right - dotInset, sr.bottom - dotInset});
  auto paint = [&](const TRegion& rgn, COLORREF c) {
    TBrushPaint p;
    p.Kind = TBrushPaint::TKind::Solid;
    p.Color = DCPixel(d, c);
    FillRegionRop2(d, rgn, p, R2_COPYPEN);
  };
  // The mask is a black disc on white and ignores the state; the image variant blackens the area
  // outside the disc and then goes on to draw the normal button.
  if (kind == DFCS_BUTTONRADIOMASK) {
    paint(TRegion(sr), RGB(255, 255, 255));
    paint(outer, RGB(0, 0, 0));
    return;
  }
  if (kind == DFCS_BUTTONRADIOIMAGE) paint(TRegion::Combine(TRegion(sr), outer, TRegion::TOp::Diff), RGB(0, 0, 0));
  // Split a ring by the anti-diagonal through the centre.
  auto halves = [&](const TRegion& ring, COLORREF tl, COLORREF br) {
    // The triangle covers the top-left half and reaches one pixel beyond the square, so that ring
    // pixels on the top and left edges fall inside it. What the triangle misses gets the
    // bottom-right colour.
    std::vector<POINT> tri{{sr.left - 1, sr.top - 1}, {sr.right, sr.top - 1}, {sr.left - 1, sr.bottom}};
    TRegion upper = PolygonRegion({tri}, ALTERNATE);
    paint(ring.Intersect(upper), tl);
    paint(TRegion::Combine(ring, upper, TRegion::TOp::Diff), br);
  };
  TRegion ring1 = TRegion::Combine(outer, ring1Inner, TRegion::TOp::Diff);
  TRegion ring2 = TRegion::Combine(ring1Inner, ring2Inner, TRegion::TOp::Diff);
  // Flat and mono buttons have a single ring, so their interior starts one pixel further out than
  // in the 3-D style.
  if (state & (DFCS_FLAT | DFCS_MONO)) {
    paint(ring1, (state & DFCS_MONO) ? Sys(COLOR_WINDOWFRAME) : Sys(COLOR_BTNSHADOW));
    paint(ring1Inner, (state & (DFCS_INACTIVE | DFCS_PUSHED)) ? Sys(COLOR_BTNFACE) : Sys(COLOR_WINDOW));
  } else {
    halves(ring1, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT));
    halves(ring2, Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DLIGHT));
    paint(ring2Inner, (state & (DFCS_INACTIVE | DFCS_PUSHED)) ? Sys(COLOR_BTNFACE) : Sys(COLOR_WINDOW));
  }
  if (state & DFCS_CHECKED) paint(dot, (state & DFCS_INACTIVE) ? Sys(COLOR_BTNSHADOW) : Sys(COLOR_WINDOWTEXT));
}

void SizeGrip(HDC dc, const RECT& r, UINT state) {
  FillRc(dc, r, Sys(COLOR_BTNFACE));
  int n = std::min(r.right - r.left, r.bottom - r.top);
  bool left = (state & DFCS_SCROLLSIZEGRIPRIGHT) != 0;  // mirrored grip for right-to-left windows
  // Three ridges of two shadow lines and one highlight line, from the corner outwards.
  for (int i = 1; i < n; ++i) {
    int phase = i % 4;
    if (phase == 0) continue;
    COLORREF c = phase == 3 ? Sys(COLOR_BTNHIGHLIGHT) : Sys(COLOR_BTNSHADOW);
    if (i > 12) break;
    for (int k = 0; k < i && k < n; ++k) {
      // k climbs one row per pixel from the bottom edge; the mirrored form walks towards the left
      // edge instead of the right.
      int x = left ? r.left + i - 1 - k : r.right - i + k;
      int y = r.bottom - 1 - k;
      SetPixelV(dc, x, y, c);
    }
  }
}

void CaptionGlyph(HDC dc, const RECT& r, UINT kind, COLORREF c) {
  int w = r.right - r.left, h = r.bottom - r.top;
  // small buttons (a menu bar's) keep a glyph of 6 pixels rather than a dot
  int m = std::min(w, h);
  // The normal size is m - 6, so 16 gives 10. At m = 9 that would be 3, but min(6, 6) raises it to
  // 6, and at m = 8 the result is 5.
  int s = std::max({4, m - 6, std::min(m - 3, 6)});
  int x0 = r.left + (w - s) / 2, y0 = r.top + (h - s) / 2;
  switch (kind) {
    case DFCS_CAPTIONCLOSE:
      for (int i = 0; i < s; ++i) {
        Fill(dc, x0 + i, y0 + i, x0 + i + 2, y0 + i + 1, c);
        Fill(dc, x0 + s - 2 - i, y0 + i, x0 + s - i, y0 + i + 1, c);
      }
      break;
    case DFCS_CAPTIONMIN: Fill(dc, x0 + 1, y0 + s - 2, x0 + s - 2, y0 + s, c); break;
    case DFCS_CAPTIONMAX: {
      RECT b{x0, y0, x0 + s, y0 + s};
      Fill(dc, b.left, b.top, b.right, b.top + 2, c);
      Fill(dc, b.left, b.top, b.left + 1, b.bottom, c);
      Fill(dc, b.right - 1, b.top, b.right, b.bottom, c);
      Fill(dc, b.left, b.bottom - 1, b.right, b.bottom, c);
      break;
    }
    case DFCS_CAPTIONRESTORE: {
      int t = s * 2 / 3;
      for (int k = 0; k < 2; ++k) {
        // The first pass draws the rear window at the top right, the second the front one at the
        // bottom left. With s = 9 each is 6 pixels wide and they overlap.
        int bx = k == 0 ? x0 + s - t : x0, by = k == 0 ? y0 : y0 + s - t;
        Fill(dc, bx, by, bx + t, by + 2, c);
        Fill(dc, bx, by, bx + 1, by + t, c);
        Fill(dc, bx + t - 1, by, bx + t, by + t, c);
        Fill(dc, bx, by + t - 1, bx + t, by + t, c);
        // Clears the place of the front window so that the lines of the rear one do not show
        // through it.
        if (k == 0) Fill(dc, x0, y0 + s - t, x0 + t, y0 + s, Sys(COLOR_BTNFACE));
      }
      break;
    }
    case DFCS_CAPTIONHELP: {
      // A question mark: the hook, the stem and the dot.
      int cx = x0 + s / 2;
      Fill(dc, cx - s / 4, y0, cx + s / 4, y0 + 2, c);
      Fill(dc, cx + s / 4 - 1, y0, cx + s / 4 + 1, y0 + s / 2, c);
      Fill(dc, cx - 1, y0 + s / 2 - 1, cx + 1, y0 + s - 3, c);
      Fill(dc, cx - 1, y0 + s - 2, cx + 1, y0 + s, c);
      break;
    }
  }
}

}  // namespace

BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state) {
  if (!DCOf(dc) || !rect) return FALSE;
  RECT r = *rect;
  UINT kind = state & 0xFF;
  bool inactive = (state & DFCS_INACTIVE) != 0;
  switch (type) {
    case DFC_BUTTON:
      // The low byte names the control and the higher bits hold its state. Kinds that are neither
      // push nor radio fall through to the check box.
      if (kind & DFCS_BUTTONPUSH) {
        ButtonFrame(dc, r, state);
        if (state & DFCS_ADJUSTRECT) *rect = r;
        return TRUE;
      }
      if (kind == DFCS_BUTTONRADIOIMAGE || kind == DFCS_BUTTONRADIOMASK || (kind & DFCS_BUTTONRADIO)) {
        Radio(dc, r, state, kind == DFCS_BUTTONRADIOIMAGE || kind == DFCS_BUTTONRADIOMASK ? int(kind) : DFCS_BUTTONRADIO);
        return TRUE;
      }
      CheckBox(dc, r, state);
      return TRUE;
    case DFC_SCROLL:
      if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
        SizeGrip(dc, r, kind);
        return TRUE;
      }
      if (kind > DFCS_SCROLLCOMBOBOX) return FALSE;
      if (state & DFCS_PUSHED) {
        UINT edgeFlags = BF_RECT | BF_FLAT | BF_ADJUST | BF_MIDDLE;
        DrawEdge(dc, &r, BDR_OUTER, edgeFlags);
      } else {
        ButtonFrame(dc, r, state & ~UINT(DFCS_PUSHED));
      }
      {
        // The down arrow is the fallback and serves both the down button and the combo box button.
        int dir = kind == DFCS_SCROLLUP ? 0 : kind == DFCS_SCROLLLEFT ? 2 : kind == DFCS_SCROLLRIGHT ? 3 : 1;
        // Same arrow whether pushed or not, one pixel down and right when pushed.
        RECT a = *rect;
        // Starts from the caller's rectangle because the frame has shrunk r by one pixel or two
        // depending on its style, which would move the arrow.
        InflateRect(&a, -2, -2);
        if (state & DFCS_PUSHED) OffsetRect(&a, 1, 1);
        if (inactive) {
          // The highlight copy lies one pixel down and right and is drawn first; the shadow copy
          // then covers the overlap, which gives the engraved look of a disabled control.
          RECT sh = a;
          OffsetRect(&sh, 1, 1);
          Arrow(dc, sh, dir, Sys(COLOR_BTNHIGHLIGHT));
          Arrow(dc, a, dir, Sys(COLOR_BTNSHADOW));
        } else {
          Arrow(dc, a, dir, Sys(COLOR_BTNTEXT));
        }
      }
      return TRUE;
    case DFC_CAPTION: {
      if (kind > DFCS_CAPTIONHELP) return FALSE;
      ButtonFrame(dc, r, state & ~UINT(DFCS_CHECKED));
      RECT g = r;
      // The glyph moves with the pressed face, and the disabled pair below is placed relative to
      // this shifted position.
      if (state & DFCS_PUSHED) OffsetRect(&g, 1, 1);
      if (inactive) {
        RECT sh = g;
        OffsetRect(&sh, 1, 1);
        CaptionGlyph(dc, sh, kind, Sys(COLOR_BTNHIGHLIGHT));
        CaptionGlyph(dc, g, kind, Sys(COLOR_BTNSHADOW));
      } else {
        CaptionGlyph(dc, g, kind, Sys(COLOR_BTNTEXT));
      }
      return TRUE;
    }
    case DFC_MENU:
    case DFC_POPUPMENU: {
      // Menu marks are black on white, ready to be used as masks.
      FillRc(dc, r, RGB(255, 255, 255));
      int w = r.right - r.left, h = r.bottom - r.top;
      if (kind == DFCS_MENUCHECK) Tick(dc, r.left + (w - 7) / 2, r.top + (h - 7) / 2, RGB(0, 0, 0));
      else if (kind == DFCS_MENUBULLET) {
        HDC__* d = DCOf(dc);
        // The bullet takes a third of the shorter side and never less than two pixels.
        int s = std::max(2, std::min(w, h) / 3);
        RECT b{r.left + (w - s) / 2, r.top + (h - s) / 2, r.left + (w - s) / 2 + s, r.top + (h - s) / 2 + s};
        TBrushPaint p;
        p.Kind = TBrushPaint::TKind::Solid;
        p.Color = DCPixel(d, RGB(0, 0, 0));
        FillRegionRop2(d, EllipseRegion(d->ToSurface(b)), p, R2_COPYPEN);
      } else if (kind == DFCS_MENUARROW || kind == DFCS_MENUARROWRIGHT) {
        // DFCS_MENUARROW points right, while DFCS_MENUARROWRIGHT points left.
        Arrow(dc, r, kind == DFCS_MENUARROW ? 3 : 2, RGB(0, 0, 0));
      } else {
        return FALSE;
      }
      return TRUE;
    }
  }
  return FALSE;
}

// ---------------------------------------------------------------------------------------------
// Icons

namespace {

// Returns a new bitmap that the caller owns, or null if src is not a bitmap. Monochrome stays
// monochrome and other depths become 32 bits.
HBITMAP CopyBitmap(HBITMAP src) {
  HBITMAP__* b = BitmapOf(src);
  if (!b) return nullptr;
  // Brings the surface up to date before its pixels are read.
  b->RawToSurface();
  const TSurface& s = *b->Surface;
  HBITMAP copy = NewBitmap(s.Width(), s.Height(), b->Bpp == 1 ? 1 : 32);
  TSurface& d = *BitmapOf(copy)->Surface;
  // Surface rows hold four bytes a pixel even for a monochrome bitmap, hence the fixed factor.
  for (int y = 0; y < s.Height(); ++y) std::memcpy(d.Row(y), s.Row(y), size_t(s.Width()) * 4);
  return copy;
}

}  // namespace

HICON CreateIconIndirect(ICONINFO* info) {
  if (!info || !BitmapOf(info->hbmMask)) return nullptr;
  if (info->hbmColor && !BitmapOf(info->hbmColor)) return nullptr;
  auto* icon = new HICON__;
  icon->Type = kIconType;
  icon->IsIcon = info->fIcon;
  icon->HotX = info->xHotspot;
  icon->HotY = info->yHotspot;
  // Copies are taken, so the caller keeps its own bitmaps and may change or delete them
  // afterwards.
  icon->Mask = CopyBitmap(info->hbmMask);
  icon->Color = info->hbmColor ? CopyBitmap(info->hbmColor) : nullptr;
  if (icon->IsIcon) {
    // Icons are held by their centre.
    TSurface* s = GetBitmapSurface(icon->Color ? icon->Color : icon->Mask);
    icon->HotX = DWORD(s->Width() / 2);
    // Without a colour bitmap the mask stacks two images, so only half its height counts: a 32 x
    // 64 mask gives a 32 x 32 icon with its hotspot at 16, 16. The hotspot passed in applies to
    // cursors only.
    icon->HotY = DWORD((icon->Color ? s->Height() : s->Height() / 2) / 2);
  }
  RegisterHandle(icon);
  return icon;
}

BOOL GetIconInfo(HICON h, ICONINFO* info) {
  HICON__* icon = IconOf(h);
  if (!icon || !info) return FALSE;
  info->fIcon = icon->IsIcon;
  info->xHotspot = icon->HotX;
  info->yHotspot = icon->HotY;
  // The caller receives fresh copies and must delete both bitmaps; the icon's own stay untouched.
  info->hbmMask = CopyBitmap(icon->Mask);
  info->hbmColor = icon->Color ? CopyBitmap(icon->Color) : nullptr;
  return TRUE;
}

BOOL DestroyIcon(HICON h) {
  HICON__* icon = IconOf(h);
  if (!icon) return FALSE;
  UnregisterHandle(icon);
  delete icon;
  return TRUE;
}

HICON CopyIcon(HICON h) {
  HICON__* icon = IconOf(h);
  if (!icon) return nullptr;
  ICONINFO ii{icon->IsIcon, icon->HotX, icon->HotY, icon->Mask, icon->Color};
  HICON copy = CreateIconIndirect(&ii);
  if (HICON__* c = IconOf(copy)) {
    // CreateIconIndirect recentres the hotspot of an icon, so the source's values are put back to
    // make the copy exact.
    c->HotX = icon->HotX;
    c->HotY = icon->HotY;
  }
  return copy;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON h, int w, int hgt, UINT, HBRUSH flickerFree, UINT flags) {
  HDC__* d = DCOf(dc);
  HICON__* icon = IconOf(h);
  if (!d || !icon) return FALSE;
  TSurface* ms = GetBitmapSurface(icon->Mask);
  // For an icon without colour the image is only the upper half of the mask bitmap.
  int iw = ms->Width(), ih = icon->Color ? ms->Height() : ms->Height() / 2;
  // A zero size means 32 with DI_DEFAULTSIZE and otherwise the icon's own size; width and height
  // are decided separately.
  if (w == 0) w = (flags & DI_DEFAULTSIZE) ? 32 : iw;
  if (hgt == 0) hgt = (flags & DI_DEFAULTSIZE) ? 32 : ih;
  // With neither DI_MASK nor DI_IMAGE given, both are drawn.
  if (!(flags & DI_NORMAL)) flags |= DI_NORMAL;
  if (flickerFree) {
    RECT r{x, y, x + w, y + hgt};
    FillRect(dc, &r, flickerFree);
  }
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, icon->Mask);
  // Black text on a white background makes the monochrome mask blit as plain 0 and 1 bits. The
  // caller's colours are restored before returning.
  COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0)), oldBk = SetBkColor(dc, RGB(255, 255, 255));
  bool alpha = false;
  if (icon->Color) {
    TSurface* cs = GetBitmapSurface(icon->Color);
    // One pixel with a nonzero top byte marks the bitmap as having alpha. If all are zero, it is
    // drawn through the mask instead, since blending would make it invisible.
    for (int yy = 0; yy < cs->Height() && !alpha; ++yy)
      for (int xx = 0; xx < cs->Width(); ++xx)
        if (cs->Pixel(xx, yy) >> 24) {
          alpha = true;
          break;
        }
  }
  if ((flags & DI_NORMAL) == DI_NORMAL && alpha) {
    // Colour bitmaps with alpha are blended; their pixels are straight alpha as icons store them.
    TSurface* cs = GetBitmapSurface(icon->Color);
    HBITMAP pm = NewBitmap(cs->Width(), cs->Height(), 32);
    TSurface* ps = GetBitmapSurface(pm);
    for (int yy = 0; yy < cs->Height(); ++yy)
      for (int xx = 0; xx < cs->Width(); ++xx) {
        uint32_t p = cs->Pixel(xx, yy), a = p >> 24;
        uint32_t out = a << 24;
        // AlphaBlend expects premultiplied colour, so each channel is scaled with rounding: 200 at
        // alpha 128 becomes (25600 + 127) / 255 = 100.
        for (int c = 0; c < 24; c += 8) out |= (((p >> c) & 0xFF) * a + 127) / 255 << c;
        ps->Pixel(xx, yy) = out;
      }
    SelectObject(mem, pm);
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, x, y, w, hgt, mem, 0, 0, iw, ih, bf);
    // A bitmap must be out of every DC before it can be deleted, so the old one is selected back
    // first.
    SelectObject(mem, old);
    DeleteObject(pm);
  } else {
    // The mask must come first: AND blackens the opaque pixels and keeps the rest, and the XOR
    // that follows puts the image into the black. A part drawn alone is simply copied.
    if (flags & DI_MASK) StretchBlt(dc, x, y, w, hgt, mem, 0, 0, iw, ih, (flags & DI_IMAGE) ? SRCAND : SRCCOPY);
    if (flags & DI_IMAGE) {
      if (icon->Color) {
        SelectObject(mem, icon->Color);
        StretchBlt(dc, x, y, w, hgt, mem, 0, 0, iw, ih, (flags & DI_MASK) ? SRCINVERT : SRCCOPY);
      } else {
        // The XOR image of an icon without colour is the lower half of the mask bitmap, starting
        // at row ih.
        StretchBlt(dc, x, y, w, hgt, mem, 0, ih, iw, ih, (flags & DI_MASK) ? SRCINVERT : SRCCOPY);
      }
    }
    SelectObject(mem, old);
  }
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBk);
  DeleteDC(mem);
  return TRUE;
}

// DI_DEFAULTSIZE is not passed, so the zero sizes select the icon's own dimensions.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

// Builds a 52 x 39 sheet that the caller must delete: rows are check box, radio button and
// three-state box, columns are normal, checked, pushed, and pushed with checked. The pushed and
// checked radio button is at left 39, top 13.
HBITMAP CreateCheckBoxesBitmap() {
  const int cell = 13;
  HBITMAP bmp = CreateCompatibleBitmap(nullptr, 4 * cell, 3 * cell);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 4 * cell, 3 * cell};
  FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
  const UINT kinds[3] = {DFCS_BUTTONCHECK, DFCS_BUTTONRADIO, DFCS_BUTTON3STATE};
  const UINT states[4] = {0, DFCS_CHECKED, DFCS_PUSHED, DFCS_PUSHED | DFCS_CHECKED};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) {
      RECT r{col * cell, row * cell, (col + 1) * cell, (row + 1) * cell};
      DrawFrameControl(dc, &r, DFC_BUTTON, kinds[row] | states[col]);
    }
  // Takes the sheet out of the DC so that the caller can select it into another one.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bmp;
}
