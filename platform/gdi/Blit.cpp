// Block transfers: ternary raster operations, stretching and mirroring, masks, transparent
// colours, alpha blending, gradients and device-independent bits.
#include "GdiInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace gdi_detail;

namespace {

// The ternary operation `code` on whole 32-bit words: bit i of the code is the result for the
// pattern, source and destination bits (P << 2 | S << 1 | D) == i.
inline uint32_t Rop3(uint8_t code, uint32_t P, uint32_t S, uint32_t D) {
  // Common codes are answered directly; the loop below would give the same words, only more slowly
  // for a function that runs once per pixel.
  switch (code) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFFu;
    case 0xCC: return S;
    case 0xF0: return P;
    case 0xAA: return D;
    case 0x55: return ~D;
    case 0x33: return ~S;
    case 0x0F: return ~P;
    case 0x88: return S & D;
    case 0xEE: return S | D;
    case 0x66: return S ^ D;
    case 0x5A: return P ^ D;
    case 0x44: return S & ~D;
    case 0x22: return ~S & D;
    case 0xBB: return ~S | D;
    case 0xC0: return P & S;
    case 0xB8: return (P & ~S) | (S & D);
    default: break;
  }
  // Builds the result as an OR of one term per set bit of the code. For 0xB8, bits 3, 4, 5 and 7
  // are set, and those four terms together reduce to (P & ~S) | (S & D).
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (code & (1 << i)) r |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
  return r;
}

// Compares the result bits for S = 1 (2, 3, 6, 7) with those for S = 0 (0, 1, 4, 5); if they
// agree, the source cannot matter. 0xCC gives 0x33 against 0, so it needs a source; 0xF0 gives
// 0x30 twice, so it does not.
inline bool UsesSource(uint8_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }
// The high nibble holds the results for P = 1 and the low one those for P = 0. 0x5A has 5 against
// A and needs the pattern; 0x66 has 6 twice and does not.
inline bool UsesPattern(uint8_t code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

// Exact rounding of v / 255 for v in [0, 255 * 255 + 255].
inline uint32_t Div255(uint32_t v) {
  // Adding 128 rounds to nearest, and adding v >> 8 turns the division by 256 into one by 255. For
  // 32640 (255 * 128): 32768, then 32768 + 128 = 32896, and 32896 >> 8 = 128.
  v += 128;
  return (v + (v >> 8)) >> 8;
}

// A snapshot of source pixels, converted for the destination's colour format.
struct TSource {
  std::vector<uint32_t> Pixels;
  // With W and H at zero Has() fails for every point, so a default or empty snapshot reads as
  // having no pixels.
  int X0 = 0, Y0 = 0, W = 0, H = 0;  // surface rectangle held
  bool Has(int x, int y) const { return x >= X0 && y >= Y0 && x < X0 + W && y < Y0 + H; }
  // Does no range check: a caller must ask Has() first or have proved that the point lies in the
  // rectangle, as AlphaBlend does.
  uint32_t At(int x, int y) const { return Pixels[size_t(y - Y0) * W + (x - X0)]; }
};

// Takes the source rectangle (surface coordinates, clipped to the source surface), with the
// monochrome conversions: mono to colour by the destination's text and background colours,
// colour to mono by the source's background colour.
TSource TakeSource(HDC__* src, HDC__* dst, RECT r) {
  TSource out;
  TSurface* s = src->Surface();
  if (!s) return out;
  // After clipping, the snapshot can be smaller than the rectangle asked for. X0 and Y0 keep it
  // addressable in surface coordinates, so callers need not know what was cut off.
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, s->Width());
  r.bottom = std::min<LONG>(r.bottom, s->Height());
  if (r.right <= r.left || r.bottom <= r.top) return out;
  out.X0 = r.left;
  out.Y0 = r.top;
  out.W = r.right - r.left;
  out.H = r.bottom - r.top;
  out.Pixels.resize(size_t(out.W) * out.H);
  bool srcMono = src->Mono(), dstMono = dst->Mono();
  // Both the text and the background colour come from the destination DC, while the colour that
  // becomes white in a mono result comes from the source DC.
  uint32_t fg = ColorToPixel(ResolveColor(dst->S.TextColor)), bg = ColorToPixel(ResolveColor(dst->S.BkColor));
  uint32_t srcBk = ColorToPixel(ResolveColor(src->S.BkColor));
  for (int y = 0; y < out.H; ++y) {
    const uint32_t* row = s->Row(out.Y0 + y) + out.X0;
    uint32_t* o = &out.Pixels[size_t(y) * out.W];
    if (srcMono && !dstMono) {
      for (int x = 0; x < out.W; ++x) o[x] = (row[x] & 0xFFFFFF) ? bg : fg;
    } else if (!srcMono && dstMono) {
      // The top byte is masked off before comparing, so alpha in the source does not stop a pixel
      // from matching the background colour.
      for (int x = 0; x < out.W; ++x) o[x] = ((row[x] & 0xFFFFFF) == srcBk) ? 0xFFFFFFu : 0u;
    } else {
      // Same format on both sides: whole words are copied, top byte included, which AlphaBlend
      // later reads as per-pixel alpha.
      std::memcpy(o, row, size_t(out.W) * 4);
    }
  }
  return out;
}

// Maps destination index i (0 .. |dn| - 1) to a source index for a stretch of |sn| onto |dn|.
inline int MapIndex(int i, int sn, int dn) {
  // Samples at the centre of the destination pixel, (i + 0.5) * sn / dn. Shrinking 4 to 2 picks 1
  // and 3; enlarging 2 to 4 picks 0, 0, 1, 1; equal sizes give i itself. The result stays below
  // sn, and the 64-bit product keeps large extents from overflowing. dn must not be zero.
  return static_cast<int>((2LL * i + 1) * sn / (2LL * dn));
}

// One dimension of a transfer. Counts are always non-negative and the direction lives in the
// steps, so mirroring is simply a destination and a source step of opposite sign.
struct TAxis {
  int DStart, DStep, DCount;  // destination pixels: DStart + k * DStep
  int SStart, SStep, SCount;
  // A negative extent starting at X covers X + extent + 1 .. X.
  TAxis(int d, int dn, int s, int sn)
      : DStart(d), DStep(dn < 0 ? -1 : 1), DCount(std::abs(dn)), SStart(s), SStep(sn < 0 ? -1 : 1), SCount(std::abs(sn)) {}
  int Src(int k) const { return SStart + SStep * MapIndex(k, SCount, DCount); }
  int Dst(int k) const { return DStart + DStep * k; }
  // Source box for k (HALFTONE): [a, b) in source steps.
  void Box(int k, int& a, int& b) const {
    // Shrinking 5 to 2 gives [0, 2) and [2, 5), so the boxes tile the source without gaps. When
    // enlarging, the two quotients can be equal, and the a + 1 keeps the box at one source step.
    a = int(int64_t(k) * SCount / DCount);
    b = std::max(a + 1, int(int64_t(k + 1) * SCount / DCount));
  }
  // SrcMin and SrcMax give the covered surface range as [min, max) in either direction. Start 9
  // with extent -4 covers 6 to 9, hence min 6 and max 10.
  int SrcMin() const { return SStep > 0 ? SStart : SStart - SCount + 1; }
  int SrcMax() const { return SStep > 0 ? SStart + SCount : SStart + 1; }
};

// Shared engine of PatBlt, BitBlt, StretchBlt and MaskBlt. Unstretched transfers without pattern
// or format conversion work directly on surface rows; the rest go through a snapshot of the source
// and a per-pixel loop. Source pixels that do not exist leave the destination as it was.
bool Transfer(HDC__* d, int x, int y, int w, int h, HDC__* s, int xs, int ys, int ws, int hs, DWORD rop,
              bool stretch) {
  uint8_t code = uint8_t((rop >> 16) & 0xFF);
  bool useSrc = UsesSource(code);
  if (useSrc && !s) return FALSE;
  // Empty destinations succeed without drawing. This also guarantees a non-zero DCount, by which
  // MapIndex and Box divide.
  if (w == 0 || h == 0) return TRUE;
  TSurface* ds = d->Surface();
  if (!ds) return FALSE;
  TAxis ax(d->SX(x), w, 0, ws), ay(d->SY(y), h, 0, hs);
  // s may be null when the operation ignores the source, so its coordinate mapping is touched only
  // here, under useSrc.
  if (useSrc) {
    ax.SStart = s->SX(xs);
    ay.SStart = s->SY(ys);
  }
  if (!stretch) {
    // A plain blit never mirrors; negative extents of BitBlt are taken as given sizes.
    ax = TAxis(d->SX(std::min(x, x + w)), std::abs(w), useSrc ? s->SX(std::min(xs, xs + w)) : 0, std::abs(w));
    // For BitBlt, y = 10 with h = -4 covers rows 6 to 9, whereas the TAxis rule used for
    // stretching would cover 10 down to 7. Both counts are the same and both steps are 1, which
    // the fast paths below rely on.
    ay = TAxis(d->SY(std::min(y, y + h)), std::abs(h), useSrc ? s->SY(std::min(ys, ys + h)) : 0, std::abs(h));
  }
  if (ax.SCount == 0 || ay.SCount == 0) return FALSE;
  // Equal Mono() flags mean no colour conversion is needed. The plain copy 0xCC is left to the
  // next block, which can move whole spans.
  if (!stretch && useSrc && !UsesPattern(code) && code != 0xCC && s->Mono() == d->Mono() && s->Surface()) {
    // Source and destination only, no conversion: row by row through the clip intervals.
    TSurface* ss = s->Surface();
    const TRegion& clip = d->EffectiveClip();
    std::vector<uint32_t> tmp;
    bool mono = d->Mono();
    // On one surface, rows go in the order that reads every source row before it is written.
    int n = ay.DCount;
    // When a picture moves down on its own surface, the last row must go first: moving rows 0 to 2
    // down by one writes row 3 from row 2 before row 2 is overwritten.
    bool upward = ss == ds && ay.SStart < ay.DStart;
    for (int jj = 0; jj < n; ++jj) {
      int j = upward ? n - 1 - jj : jj;
      int dy = ay.DStart + j, sy = ay.SStart + j;
      if (sy < 0 || sy >= ss->Height()) continue;
      const std::vector<int>* xs_ = clip.Row(dy);
      if (!xs_) continue;
      const uint32_t* srow = ss->Row(sy);
      // Row order only protects against vertical overlap. When source and destination row are the
      // same, writing left to right could destroy pixels still to be read, hence the copy.
      if (ss == ds) {
        // Same surface: take the source row first.
        tmp.assign(srow, srow + ss->Width());
        srow = tmp.data();
      }
      uint32_t* drow = ds->Row(dy);
      for (size_t i = 0; i < xs_->size(); i += 2) {
        // The third term keeps the source column from going negative: with DStart 10 and SStart
        // -3, the first column that has a source is 13. The matching term for b stops at the
        // source's right edge.
        int a = std::max({(*xs_)[i], ax.DStart, ax.DStart - ax.SStart});
        int b = std::min({(*xs_)[i + 1], ax.DStart + ax.DCount, ax.DStart - ax.SStart + ss->Width()});
        const uint32_t* sp = srow + (ax.SStart - ax.DStart);
        for (int x = a; x < b; ++x) {
          uint32_t r = Rop3(code, 0, sp[x], drow[x]);
          // Mono surfaces hold only 0 or 0xFFFFFF in their words. An operation such as ~S also
          // flips the top byte, so the result is brought back to one of the two values.
          drow[x] = mono ? ((r & 0xFFFFFF) ? 0xFFFFFFu : 0u) : r;
        }
      }
    }
    return TRUE;
  }
  if (!stretch && code == 0xCC && s->Mono() == d->Mono() && s->Surface()) {
    // Plain copy: rows straight from the source, in an order that survives overlap.
    TSurface* ss = s->Surface();
    const TRegion& clip = d->EffectiveClip();
    int n = ay.DCount;
    // Same row order as above; overlap within a single span is left to memmove.
    bool upward = ss == ds && ay.SStart < ay.DStart;
    for (int jj = 0; jj < n; ++jj) {
      int j = upward ? n - 1 - jj : jj;
      int dy = ay.DStart + j, sy = ay.SStart + j;
      if (sy < 0 || sy >= ss->Height()) continue;
      const std::vector<int>* xs_ = clip.Row(dy);
      if (!xs_) continue;
      // within one row moving right, the spans go right to left: a span never reads what an
      // earlier one wrote
      size_t spans = xs_->size() / 2;
      bool rightward = ss == ds && sy == dy && ax.SStart < ax.DStart;
      for (size_t k = 0; k < spans; ++k) {
        size_t i = 2 * (rightward ? spans - 1 - k : k);
        int a = std::max((*xs_)[i], ax.DStart), b = std::min((*xs_)[i + 1], ax.DStart + ax.DCount);
        // keep the source inside its surface
        a = std::max(a, ax.DStart - ax.SStart);
        // A source rectangle partly or wholly off its surface may leave a >= b, in which case the
        // span is skipped.
        b = std::min(b, ax.DStart - ax.SStart + ss->Width());
        if (a < b) std::memmove(ds->Row(dy) + a, ss->Row(sy) + (a - ax.DStart + ax.SStart), size_t(b - a) * 4);
      }
    }
    return TRUE;
  }
  TSource src;
  // The snapshot is complete before the first write, so overlap on one surface needs no ordering
  // here, and mono conversion is already done when pixels are read.
  if (useSrc) src = TakeSource(s, d, RECT{ax.SrcMin(), ay.SrcMin(), ax.SrcMax(), ay.SrcMax()});
  TBrushPaint pat = UsesPattern(code) ? MakeBrushPaint(d, BrushOf(d->S.Brush)) : TBrushPaint{};
  // With equal sizes each box would be a single pixel, so averaging is skipped and the
  // nearest-pixel path gives the same picture.
  bool halftone = stretch && useSrc && d->S.StretchMode == HALFTONE && (ax.SCount != ax.DCount || ay.SCount != ay.DCount);
  // Shrinking in the AND and OR modes combines the pixels that are left out with the one kept.
  int combine = 0;
  // Shrinking on one axis is enough; on an axis that is not shrunk Box yields one source step, so
  // nothing extra is combined there.
  if (stretch && useSrc && (ax.SCount > ax.DCount || ay.SCount > ay.DCount)) {
    if (d->S.StretchMode == BLACKONWHITE) combine = 1;
    else if (d->S.StretchMode == WHITEONBLACK) combine = 2;
  }
  const TRegion& clip = d->EffectiveClip();
  bool mono = d->Mono();
  // Source columns are the same for every row, so the division in MapIndex is done once per column
  // rather than once per pixel.
  std::vector<int> srcX(size_t(ax.DCount));
  for (int k = 0; k < ax.DCount; ++k) srcX[size_t(k)] = ax.Src(k);
  for (int j = 0; j < ay.DCount; ++j) {
    int dy = ay.Dst(j);
    const std::vector<int>* xs_ = clip.Row(dy);
    if (!xs_) continue;
    int sy = ay.Src(j);
    uint32_t* row = ds->Row(dy);
    for (int k = 0; k < ax.DCount; ++k) {
      int dx = ax.Dst(k);
      bool in = false;
      // The intervals are searched for each pixel because a mirrored axis visits dx from right to
      // left.
      for (size_t i = 0; i < xs_->size(); i += 2)
        if (dx >= (*xs_)[i] && dx < (*xs_)[i + 1]) {
          in = true;
          break;
        }
      if (!in) continue;
      uint32_t S = 0;
      if (useSrc) {
        if (halftone) {
          int a0, a1, b0, b1;
          ax.Box(k, a0, a1);
          ay.Box(j, b0, b1);
          uint32_t acc[4] = {0, 0, 0, 0}, n = 0;
          for (int v = b0; v < b1; ++v)
            for (int u = a0; u < a1; ++u) {
              int sx2 = ax.SStart + ax.SStep * u, sy2 = ay.SStart + ay.SStep * v;
              // Box pixels beyond the source edge are left out of both the sum and the count, so
              // edges are averaged over real pixels and not darkened.
              if (!src.Has(sx2, sy2)) continue;
              uint32_t p = src.At(sx2, sy2);
              for (int c = 0; c < 4; ++c) acc[c] += (p >> (8 * c)) & 0xFF;
              ++n;
            }
          if (!n) continue;
          // Averages each of the four bytes separately, with n / 2 added to round to nearest:
          // bytes 1 and 2 give (3 + 1) / 2 = 2.
          for (int c = 0; c < 4; ++c) S |= ((acc[c] + n / 2) / n) << (8 * c);
        } else if (combine) {
          int a0, a1, b0, b1;
          ax.Box(k, a0, a1);
          ay.Box(j, b0, b1);
          bool any = false;
          // Starts from the value that changes nothing: all ones for AND, zero for OR. With AND
          // one black pixel in the box makes the result black; with OR one white pixel makes it
          // white.
          S = combine == 1 ? 0xFFFFFFFFu : 0u;
          for (int v = b0; v < b1; ++v)
            for (int u = a0; u < a1; ++u) {
              int sx2 = ax.SStart + ax.SStep * u, sy2 = ay.SStart + ay.SStep * v;
              if (!src.Has(sx2, sy2)) continue;
              uint32_t p = src.At(sx2, sy2);
              S = combine == 1 ? (S & p) : (S | p);
              any = true;
            }
          if (!any) continue;
        } else {
          if (!src.Has(srcX[size_t(k)], sy)) continue;
          S = src.At(srcX[size_t(k)], sy);
        }
      }
      uint32_t P = 0;
      // Where the brush yields no pixel of its own, its background value stands in, so the
      // operation always has a defined P.
      if (pat.Kind != TBrushPaint::TKind::Null && !pat.Fetch(dx, dy, P)) P = pat.Bg;
      uint32_t r = Rop3(code, P, S, row[dx]);
      row[dx] = mono ? ((r & 0xFFFFFF) ? 0xFFFFFFu : 0u) : r;
    }
  }
  return TRUE;
}

}  // namespace

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
  HDC__* d = DCOf(dc);
  if (!d) return FALSE;
  uint8_t code = uint8_t((rop >> 16) & 0xFF);
  // There is no source DC here, so a code whose result depends on one is refused. That check is
  // also what makes the null source passed to Transfer below acceptable.
  if (UsesSource(code)) return FALSE;
  RECT r = d->ToSurface(RECT{x, y, x + w, y + h});
  // The mapping to the surface can swap the edges, as can a negative w or h; the fills below get
  // an ordered rectangle.
  RECT n{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
  // Fast paths of the pattern-only operations.
  if (code == 0xF0) {
    FillRectRop2(d, n, MakeBrushPaint(d, BrushOf(d->S.Brush)), R2_COPYPEN);
    return TRUE;
  }
  if (code == 0x55) {
    InvertSurfaceRect(d, n);
    return TRUE;
  }
  return Transfer(d, std::min(x, x + w), std::min(y, y + h), std::abs(w), std::abs(h), nullptr, 0, 0, std::abs(w),
                  std::abs(h), rop, false);
}

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, DWORD rop) {
  HDC__* d = DCOf(dst);
  if (!d) return FALSE;
  HDC__* s = src ? DCOf(src) : nullptr;
  // A null source is passed on, and Transfer refuses it only if the operation reads a source. A
  // handle that does not resolve fails at once, even for operations that would ignore it.
  if (src && !s) return FALSE;
  return Transfer(d, x, y, w, h, s, xSrc, ySrc, w, h, rop, false);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
  HDC__* d = DCOf(dst);
  if (!d) return FALSE;
  HDC__* s = src ? DCOf(src) : nullptr;
  if (src && !s) return FALSE;
  // Without a source there is nothing to scale, so the source rectangle is ignored and PatBlt's
  // treatment of negative extents applies.
  if (!UsesSource(uint8_t((rop >> 16) & 0xFF))) return PatBlt(dst, x, y, w, h, rop);
  return Transfer(d, x, y, w, h, s, xSrc, ySrc, wSrc, hSrc, rop, true);
}

BOOL MaskBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, HBITMAP mask, int xMask, int yMask,
             DWORD rop4) {
  HDC__* d = DCOf(dst);
  if (!d) return FALSE;
  DWORD fore = rop4 & 0x00FFFFFF;
  if (!mask) return BitBlt(dst, x, y, w, h, src, xSrc, ySrc, fore);
  HBITMAP__* m = BitmapOf(mask);
  if (!m || m->Bpp != 1) return FALSE;
  // The two operation codes sit in the top bytes: 0xAACC0020 has foreground 0xCC (copy the source)
  // and background 0xAA (keep the destination).
  uint8_t fg = uint8_t((rop4 >> 16) & 0xFF), bg = uint8_t((rop4 >> 24) & 0xFF);
  HDC__* s = src ? DCOf(src) : nullptr;
  if ((UsesSource(fg) || UsesSource(bg)) && !s) return FALSE;
  // Both results are computed on copies of the destination, then chosen by the mask.
  TSurface* ds = d->Surface();
  // An empty size succeeds even without a surface; a missing surface fails only when there was
  // something to draw.
  if (!ds || w <= 0 || h <= 0) return w <= 0 || h <= 0;
  RECT dr = d->ToSurface(RECT{x, y, x + w, y + h});
  RECT clipped{std::max<LONG>(dr.left, 0), std::max<LONG>(dr.top, 0), std::min<LONG>(dr.right, ds->Width()),
               std::min<LONG>(dr.bottom, ds->Height())};
  if (clipped.right <= clipped.left || clipped.bottom <= clipped.top) return TRUE;
  int cw = clipped.right - clipped.left, ch = clipped.bottom - clipped.top;
  // The buffers cover only the part of the destination on the surface, packed cw words to a row.
  std::vector<uint32_t> original(size_t(cw) * ch), foreRes(size_t(cw) * ch);
  for (int j = 0; j < ch; ++j) std::memcpy(&original[size_t(j) * cw], ds->Row(clipped.top + j) + clipped.left, size_t(cw) * 4);
  // Draws the foreground result onto the real surface. The loop after it saves that result and
  // puts the original back, so the background pass starts from the same destination, and from the
  // same source if both share a surface.
  Transfer(d, x, y, w, h, s, xSrc, ySrc, w, h, DWORD(fg) << 16, false);
  for (int j = 0; j < ch; ++j) {
    std::memcpy(&foreRes[size_t(j) * cw], ds->Row(clipped.top + j) + clipped.left, size_t(cw) * 4);
    std::memcpy(ds->Row(clipped.top + j) + clipped.left, &original[size_t(j) * cw], size_t(cw) * 4);
  }
  Transfer(d, x, y, w, h, s, xSrc, ySrc, w, h, DWORD(bg) << 16, false);
  const TSurface& ms = *m->Surface;
  for (int j = 0; j < ch; ++j) {
    // When the destination is cut at the top or left, the mask shifts by the same amount: with
    // dr.top = -3 the first visible row uses mask row yMask + 3.
    int my = yMask + (clipped.top - dr.top) + j;
    uint32_t* row = ds->Row(clipped.top + j) + clipped.left;
    for (int i = 0; i < cw; ++i) {
      int mx = xMask + (clipped.left - dr.left) + i;
      // Points outside the mask bitmap count as black and so take the background result.
      bool white = mx >= 0 && my >= 0 && mx < ms.Width() && my < ms.Height() && (ms.Pixel(mx, my) & 0xFFFFFF);
      // The surface already holds the background result, so only white mask pixels are replaced.
      // Pixels outside the clip are the original in both versions, so they do not change.
      if (white) row[i] = foreRes[size_t(j) * cw + i];
    }
  }
  return TRUE;
}

BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                    UINT transparent) {
  HDC__* d = DCOf(dst);
  HDC__* s = DCOf(src);
  if (!d || !s || w <= 0 || h <= 0 || wSrc <= 0 || hSrc <= 0) return FALSE;
  TSurface* ds = d->Surface();
  if (!ds) return FALSE;
  TAxis ax(d->SX(x), w, s->SX(xSrc), wSrc), ay(d->SY(y), h, s->SY(ySrc), hSrc);
  // Taking a snapshot first lets source and destination overlap on one surface. It also means the
  // key is compared with converted colours: a mono source shows the destination's text and
  // background colours.
  TSource sp = TakeSource(s, d, RECT{ax.SrcMin(), ay.SrcMin(), ax.SrcMax(), ay.SrcMax()});
  uint32_t key = ColorToPixel(ResolveColor(transparent));
  const TRegion& clip = d->EffectiveClip();
  for (int j = 0; j < ay.DCount; ++j) {
    int dy = ay.Dst(j), sy = ay.Src(j);
    for (int k = 0; k < ax.DCount; ++k) {
      int dx = ax.Dst(k), sx = ax.Src(k);
      if (!sp.Has(sx, sy) || !clip.Contains(dx, dy)) continue;
      uint32_t p = sp.At(sx, sy);
      // Only the low 24 bits take part, so the source's top byte cannot hide a match.
      if ((p & 0xFFFFFF) == key) continue;
      ds->Pixel(dx, dy) = p;
    }
  }
  return TRUE;
}

BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                BLENDFUNCTION blend) {
  HDC__* d = DCOf(dst);
  HDC__* s = DCOf(src);
  if (!d || !s || blend.BlendOp != AC_SRC_OVER || w < 0 || h < 0 || wSrc < 0 || hSrc < 0) return FALSE;
  if (w == 0 || h == 0 || wSrc == 0 || hSrc == 0) return TRUE;
  TSurface* ds = d->Surface();
  TSurface* ss = s->Surface();
  if (!ds || !ss) return FALSE;
  TAxis ax(d->SX(x), w, s->SX(xSrc), wSrc), ay(d->SY(y), h, s->SY(ySrc), hSrc);
  // The source rectangle must lie within the source bitmap.
  if (ax.SrcMin() < 0 || ay.SrcMin() < 0 || ax.SrcMax() > ss->Width() || ay.SrcMax() > ss->Height()) return FALSE;
  uint32_t ca = blend.SourceConstantAlpha;
  bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
  const TRegion& clip = d->EffectiveClip();
  // Rows are read directly while others are written, so source and destination must be different
  // surfaces; blending within one surface takes the snapshot path.
  if (perPixel && ca == 255 && w == wSrc && h == hSrc && !s->Mono() && !d->Mono() && ss != ds) {
    // The common case: unscaled premultiplied source over, two channels per multiply.
    for (int j = 0; j < ay.DCount; ++j) {
      int dy = ay.DStart + j;
      const std::vector<int>* xs = clip.Row(dy);
      if (!xs) continue;
      const uint32_t* srow = ss->Row(ay.SStart + j) + (ax.SStart - ax.DStart);
      uint32_t* drow = ds->Row(dy);
      for (size_t iv = 0; iv < xs->size(); iv += 2) {
        int a = std::max((*xs)[iv], ax.DStart), b = std::min((*xs)[iv + 1], ax.DStart + ax.DCount);
        for (int x = a; x < b; ++x) {
          uint32_t sp_ = srow[x];
          // Premultiplied source over: result = source + destination * inv / 255. A source
          // 0x80400000 over white has inv 127, so red becomes 64 + 127 = 191 and alpha 128 + 127 =
          // 255.
          uint32_t inv = 255 - (sp_ >> 24);
          if (inv == 0) {
            drow[x] = sp_;
            continue;
          }
          if (inv == 255) continue;
          uint32_t dp = drow[x];
          // Red and blue sit in separate 16-bit lanes. The largest lane value, 255 * 255 + 128 =
          // 65153, still fits, so no carry crosses into the next lane; the line after is Div255 on
          // both lanes at once.
          uint32_t rb = (dp & 0x00FF00FFu) * inv + 0x00800080u;
          rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
          uint32_t ag = ((dp >> 8) & 0x00FF00FFu) * inv + 0x00800080u;
          ag = ((ag + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
          // Sums per channel, saturated (a source that is not truly premultiplied may overflow).
          uint32_t srb = (sp_ & 0x00FF00FFu) + rb, sag = ((sp_ >> 8) & 0x00FF00FFu) + ag;
          // Bit 8 of a lane marks a sum above 255; multiplying it by 0xFF fills the low byte. A
          // sum of 300 (0x12C) becomes 0x1FF, and the mask below leaves 255.
          srb |= ((srb & 0x01000100u) >> 8) * 0xFF;
          sag |= ((sag & 0x01000100u) >> 8) * 0xFF;
          drow[x] = (srb & 0x00FF00FFu) | ((sag & 0x00FF00FFu) << 8);
        }
      }
    }
    return TRUE;
  }
  TSource sp = TakeSource(s, d, RECT{ax.SrcMin(), ay.SrcMin(), ax.SrcMax(), ay.SrcMax()});
  std::vector<int> srcX(size_t(ax.DCount));
  for (int k = 0; k < ax.DCount; ++k) srcX[size_t(k)] = ax.Src(k);
  for (int j = 0; j < ay.DCount; ++j) {
    int dy = ay.Dst(j), sy = ay.Src(j);
    const std::vector<int>* xs = clip.Row(dy);
    if (!xs) continue;
    uint32_t* row = ds->Row(dy);
    for (size_t iv = 0; iv < xs->size(); iv += 2) {
      // Turns the clip interval into destination indices. This works because w is positive here,
      // so DStep is 1.
      int k0 = std::max(0, (*xs)[iv] - ax.DStart), k1 = std::min(ax.DCount, (*xs)[iv + 1] - ax.DStart);
      for (int k = k0; k < k1; ++k) {
        uint32_t sp_ = sp.At(srcX[size_t(k)], sy);
        uint32_t& dp = row[ax.DStart + k];
        uint32_t out = 0;
        if (perPixel) {
          // Same formula as the fast path, reached when the transfer is scaled, involves a mono
          // side or stays on one surface.
          if (ca == 255) {
            uint32_t inv = 255 - (sp_ >> 24);
            if (inv == 255) continue;
            if (inv == 0) {
              dp = sp_;
              continue;
            }
            for (int c = 0; c < 32; c += 8) {
              uint32_t v = ((sp_ >> c) & 0xFF) + Div255(((dp >> c) & 0xFF) * inv);
              out |= std::min<uint32_t>(v, 255) << c;
            }
          } else {
            // The constant alpha scales the source's own alpha as well as its colours: alpha 128
            // with constant 128 gives 64, leaving 191 / 255 of the destination.
            uint32_t sa = Div255((sp_ >> 24) * ca);
            uint32_t inv = 255 - sa;
            for (int c = 0; c < 32; c += 8) {
              uint32_t v = Div255(((sp_ >> c) & 0xFF) * ca) + Div255(((dp >> c) & 0xFF) * inv);
              out |= std::min<uint32_t>(v, 255) << c;
            }
          }
        } else {
          // The two weights add up to 255, so the sum never exceeds 255 * 255 and needs no clamp.
          // With constant 128, source 200 over 100 gives 38300 / 255, rounded to 150.
          uint32_t inv = 255 - ca;
          for (int c = 0; c < 32; c += 8)
            out |= Div255(((sp_ >> c) & 0xFF) * ca + ((dp >> c) & 0xFF) * inv) << c;
        }
        dp = out;
      }
    }
  }
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Gradients

namespace {

inline uint32_t VertexPixel(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  // Vertex channels are 16 bits wide and the high byte is the pixel value, so 0xFF00 is already
  // full intensity.
  return ((a >> 8) << 24) | ((r >> 8) << 16) | ((g >> 8) << 8) | (b >> 8);
}

}  // namespace

BOOL GradientFill(HDC dc, const TRIVERTEX* v, ULONG count, const void* mesh, ULONG meshCount, ULONG mode) {
  HDC__* d = DCOf(dc);
  if (!d || !v || !mesh) return FALSE;
  TSurface* s = d->Surface();
  if (!s) return FALSE;
  const TRegion& clip = d->EffectiveClip();
  if (mode == GRADIENT_FILL_RECT_H || mode == GRADIENT_FILL_RECT_V) {
    auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    for (ULONG m = 0; m < meshCount; ++m) {
      // Indices are checked as each rectangle is reached, so a bad one fails the call but leaves
      // earlier rectangles painted.
      if (rects[m].UpperLeft >= count || rects[m].LowerRight >= count) return FALSE;
      // Copies, so that the swap below leaves the caller's vertices alone.
      TRIVERTEX a = v[rects[m].UpperLeft], b = v[rects[m].LowerRight];
      // Colours run from the left (top) vertex to the right (bottom) one.
      if ((mode == GRADIENT_FILL_RECT_H && a.x > b.x) || (mode == GRADIENT_FILL_RECT_V && a.y > b.y)) std::swap(a, b);
      RECT r = d->ToSurface(RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
      bool horz = mode == GRADIENT_FILL_RECT_H;
      int n = horz ? r.right - r.left : r.bottom - r.top;
      if (n <= 0 || r.right <= r.left || r.bottom <= r.top) continue;
      auto colorAt = [&](int t) {
        // t runs from 0 to n - 1, so the end colour itself is not reached: 0 to 0xFF00 over 4
        // pixels ends at 48960, which is 191. The 64-bit product prevents overflow on long runs.
        auto lerp = [&](int c0, int c1) { return uint32_t(c0 + int64_t(c1 - c0) * t / n); };
        return VertexPixel(lerp(a.Red, b.Red), lerp(a.Green, b.Green), lerp(a.Blue, b.Blue), lerp(a.Alpha, b.Alpha));
      };
      std::vector<uint32_t> rowColors;
      // A horizontal gradient repeats on every row, so its colours are worked out once; a vertical
      // one needs one colour per row.
      if (horz) {
        rowColors.resize(size_t(n));
        for (int t = 0; t < n; ++t) rowColors[size_t(t)] = colorAt(t);
      }
      for (const TRegion::TBand& band : clip.Bands()) {
        int y0 = std::max<int>(band.Top, r.top), y1 = std::min<int>(band.Bottom, r.bottom);
        for (int y = y0; y < y1; ++y) {
          uint32_t* row = s->Row(y);
          for (size_t i = 0; i < band.Xs.size(); i += 2) {
            int x0 = std::max<int>(band.Xs[i], r.left), x1 = std::min<int>(band.Xs[i + 1], r.right);
            if (horz) {
              for (int x = x0; x < x1; ++x) row[x] = rowColors[size_t(x - r.left)];
            } else {
              uint32_t c = colorAt(y - r.top);
              // If the interval misses the rectangle, x1 is less than x0; std::fill needs an end
              // not before its start, and max(x1, x0) makes the range empty.
              std::fill(row + std::max(x0, 0), row + std::max(x1, x0), c);
            }
          }
        }
      }
    }
    return TRUE;
  }
  if (mode == GRADIENT_FILL_TRIANGLE) {
    auto* tris = static_cast<const GRADIENT_TRIANGLE*>(mesh);
    for (ULONG m = 0; m < meshCount; ++m) {
      if (tris[m].Vertex1 >= count || tris[m].Vertex2 >= count || tris[m].Vertex3 >= count) return FALSE;
      const TRIVERTEX* t[3] = {&v[tris[m].Vertex1], &v[tris[m].Vertex2], &v[tris[m].Vertex3]};
      std::vector<POINT> pts;
      for (auto* p : t) pts.push_back(POINT{d->SX(p->x), d->SY(p->y)});
      // The region decides which pixels are painted, clip included; the weights below decide only
      // their colour.
      TRegion area = PolygonRegion({pts}, ALTERNATE).Intersect(clip);
      double x1 = pts[0].x, y1 = pts[0].y, x2 = pts[1].x, y2 = pts[1].y, x3 = pts[2].x, y3 = pts[2].y;
      double det = (y2 - y3) * (x1 - x3) + (x3 - x2) * (y1 - y3);
      // det is twice the signed area, zero when the corners lie on one line; skipping such a
      // triangle avoids dividing by zero.
      if (det == 0) continue;
      for (const TRegion::TBand& band : area.Bands())
        for (int y = band.Top; y < band.Bottom; ++y)
          for (size_t i = 0; i < band.Xs.size(); i += 2)
            for (int x = band.Xs[i]; x < band.Xs[i + 1]; ++x) {
              double px = x + 0.5, py = y + 0.5;
              // l1, l2 and l3 are the weights of the three corners and sum to 1; each is 1 at its
              // own corner and 0 on the opposite side.
              double l1 = ((y2 - y3) * (px - x3) + (x3 - x2) * (py - y3)) / det;
              double l2 = ((y3 - y1) * (px - x3) + (x1 - x3) * (py - y3)) / det;
              double l3 = 1 - l1 - l2;
              auto mix = [&](COLOR16 TRIVERTEX::*c) {
                double val = l1 * (t[0]->*c) + l2 * (t[1]->*c) + l3 * (t[2]->*c);
                // A pixel of the region can have its centre slightly outside the triangle, which
                // makes a weight negative; the clamp keeps the channel within 16 bits.
                return uint32_t(std::clamp(val, 0.0, 65535.0));
              };
              s->Pixel(x, y) = VertexPixel(mix(&TRIVERTEX::Red), mix(&TRIVERTEX::Green), mix(&TRIVERTEX::Blue),
                                           mix(&TRIVERTEX::Alpha));
            }
    }
    return TRUE;
  }
  return FALSE;
}

// ---------------------------------------------------------------------------------------------
// Device-independent bits onto a DC

int StretchDIBits(HDC dc, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc, int hSrc,
                  const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop) {
  HDC__* d = DCOf(dc);
  if (!d || !bits || !bmi) return 0;
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  int bh = DibRows(h.biHeight);
  if (bh <= 0) return 0;
  HBITMAP tmp = CreateCompatibleBitmap(nullptr, h.biWidth, bh);
  // Getting the default bitmap back counts as failure, so the shared object is neither filled nor
  // deleted here.
  if (!tmp || tmp == DefaultBitmap()) return 0;
  int result = 0;
  if (SetDIBits(nullptr, tmp, 0, UINT(bh), bits, bmi, usage) > 0) {
    HDC mem = CreateCompatibleDC(nullptr);
    SelectObject(mem, tmp);
    // Source y counts from the bottom row for bottom-up bits.
    int sy = h.biHeight > 0 ? bh - ySrc - hSrc : ySrc;
    // Success reports the DIB's full row count, whatever part of it was drawn.
    if (StretchBlt(dc, xDest, yDest, wDest, hDest, mem, xSrc, sy, wSrc, hSrc, rop)) result = bh;
    // The DC goes first because the bitmap is still selected into it, and GDI does not delete a
    // selected bitmap.
    DeleteDC(mem);
  }
  DeleteObject(tmp);
  return result;
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan, UINT lines,
                      const void* bits, const BITMAPINFO* bmi, UINT usage) {
  if (!bmi || !bits) return 0;
  const BITMAPINFOHEADER& hdr = bmi->bmiHeader;
  int bh = DibRows(hdr.biHeight);
  if (bh <= 0) return 0;
  lines = std::min(lines, UINT(bh));  // no more rows than the DIB has
  // All rows are present, so the DIB can be drawn as it stands without building a second header.
  if (startScan == 0 && int(lines) >= bh)
    return StretchDIBits(dc, xDest, yDest, int(w), int(h), xSrc, ySrc, int(w), int(h), bits, bmi, usage, SRCCOPY) ? int(lines) : 0;
  // A band of scan lines: described as a DIB of its own.
  std::vector<uint8_t> info(hdr.biSize + 256 * sizeof(RGBQUAD) + 12);
  std::memcpy(info.data(), bmi, std::min<size_t>(info.size(), hdr.biSize + (hdr.biBitCount <= 8 ? (1u << hdr.biBitCount) * 4 : 12)));
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  // The height becomes the number of rows supplied, and its sign is kept because it tells whether
  // the rows are bottom-up or top-down.
  bi->bmiHeader.biHeight = hdr.biHeight < 0 ? -int(lines) : int(lines);
  int sy = hdr.biHeight > 0 ? ySrc - int(startScan) : ySrc - int(startScan);
  return StretchDIBits(dc, xDest, yDest, int(w), int(h), xSrc, sy, int(w), int(h), bits, bi, usage, SRCCOPY) ? int(lines) : 0;
}
