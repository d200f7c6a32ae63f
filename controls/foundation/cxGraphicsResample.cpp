/*
 * Scales a bitmap either with the platform's halftone stretching or with a three-lobed Lanczos
 * filter. The filter route works in two passes, first across and then down, and each pass
 * precomputes for every target pixel which source pixels add to it and with what weight. Weights
 * are integers in which 256 stands for one.
 */
#include "cxGraphics.h"

#include <cmath>
#include <numbers>

float NormalizedSinc(float X) {
  // The quotient is undefined at zero, so its limit of 1 is returned there.
  if (X == 0) return 1;
  float px = std::numbers::pi_v<float> * X;
  return std::sin(px) / px;
}

float LanczosKernel3(float X) {
  if (std::fabs(X) >= 3) return 0;
  return NormalizedSinc(X) * NormalizedSinc(X / 3);
}

// The sum carries 8 fraction bits: 51200 becomes 200. Negative lobes and overshoot are held within
// 0 to 255.
Byte ClampWeightedSum(Integer Sum) { return Sum < 0 ? 0 : Byte(std::min(255, Sum >> 8)); }

namespace {

// Mirrors at both edges until the index lies inside: one mirroring is not enough when the filter
// reaches further than the source is long.
Integer MirroredIndex(Integer J, Integer N) {
  while (J < 0 || J >= N) J = J < 0 ? -J : 2 * N - 1 - J;
  // With N = 4, -1 becomes 1, 4 becomes 3 and 5 becomes 2.
  return J;
}

}  // namespace

void BuildContributors(TContributorList& List, Integer SourceCount, Integer DestCount, float Scale) {
  // When shrinking, the filter is widened so that every source pixel still counts: a scale of 0.5
  // doubles the radius from 3 to 6. Dividing the weights by the same factor keeps their sum near
  // one.
  float filterScale = Scale >= 1 ? 1.0f : 1.0f / Scale;
  float radius = 3 * filterScale;
  List.assign(size_t(std::max(DestCount, 0)), TContributors{});
  for (Integer i = 0; i < DestCount; ++i) {
    TContributors& c = List[size_t(i)];
    c.Contributors.reserve(size_t(2 * radius + 1));
    // The centre is the target pixel's place in the source. At scale 1 it is a whole number, and
    // rounding leaves a single contributor of weight 256, so the pixels come through unchanged.
    float centre = float(i) / Scale;
    auto first = Integer(std::floor(centre - radius)), last = Integer(std::ceil(centre + radius));
    for (Integer j = first; j <= last; ++j) {
      // Rounded to nearest, ties to even.
      auto weight = Integer(std::nearbyint(LanczosKernel3((centre - float(j)) / filterScale) / filterScale * 256));
      if (weight == 0) continue;
      c.Contributors.push_back({MirroredIndex(j, SourceCount), weight});
    }
    c.Count = Integer(c.Contributors.size());
    // The rounded weights sum to about 256; the difference goes to the largest one, so that a
    // flat area keeps its colour exactly.
    if (c.Count > 0) {
      Integer sum = 0;
      TContributor* largest = &c.Contributors[0];
      for (TContributor& t : c.Contributors) {
        sum += t.Weight;
        if (t.Weight > largest->Weight) largest = &t;
      }
      largest->Weight += 256 - sum;
    }
  }
}

void ApplyContributors(const TContributorList& List, const TRGBColors& Source, Integer LineCount,
                       Integer SourceStride, TRGBColors& Dest, Integer DestCount, Integer DestStride,
                       bool Horizontal) {
  for (Integer l = 0; l < LineCount; ++l)
    for (Integer k = 0; k < DestCount; ++k) {
      const TContributors& c = List[size_t(k)];
      Integer sum[4] = {0, 0, 0, 0};
      for (Integer n = 0; n < c.Count; ++n) {
        const TContributor& t = c.Contributors[size_t(n)];
        // Only the index differs between the passes: along the line for the horizontal one, down
        // the column for the vertical one. The four 8-bit channels are summed separately.
        uint32_t p = Horizontal ? Source[size_t(t.Pixel + SourceStride * l)] : Source[size_t(l + SourceStride * t.Pixel)];
        for (int ch = 0; ch < 4; ++ch) sum[ch] += t.Weight * Integer((p >> (8 * ch)) & 0xFF);
      }
      uint32_t result = 0;
      for (int ch = 0; ch < 4; ++ch) result |= uint32_t(ClampWeightedSum(sum[ch])) << (8 * ch);
      Dest[size_t(Horizontal ? k + DestStride * l : l + DestStride * k)] = result;
    }
}

namespace {

float PassScale(Integer SourceCount, Integer DestCount) {
  if (SourceCount == 1 || DestCount == 1) return float(DestCount) / float(SourceCount);
  // Maps first pixel to first and last to last: 5 to 3 gives 2 / 4 = 0.5 and centres 0, 2 and 4. A
  // length of one would give zero here or divide by it, and takes the plain ratio instead.
  return float(DestCount - 1) / float(SourceCount - 1);
}

struct TCanvasLock {
  TCanvas* Canvas;
  explicit TCanvasLock(TCanvas* ACanvas) : Canvas(ACanvas) { Canvas->Lock(); }
  ~TCanvasLock() { Canvas->Unlock(); }
};

}  // namespace

void ResampleBitmap(TBitmap* Source, TBitmap* Dest, TcxResampleRoute Route) {
  Integer sw = Source->Width(), sh = Source->Height(), dw = Dest->Width(), dh = Dest->Height();
  if (sw == 0 || sh == 0 || dw == 0 || dh == 0) return;
  TCanvasLock sourceLock(Source->Canvas()), destLock(Dest->Canvas());
  // The platform is of the NT family: its halftone stretching serves unless the caller forces
  // the filter.
  if (Route == TcxResampleRoute::Platform) {
    HDC dc = Dest->Canvas()->Handle();
    int oldMode = SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, 0, 0, dw, dh, Source->Canvas()->Handle(), 0, 0, sw, sh, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
    return;
  }
  TRGBColors source, between(size_t(dw) * size_t(sh)), dest;
  TContributorList list;
  ReadBitmapPixels(Source, false, source);
  BuildContributors(list, sw, dw, PassScale(sw, dw));
  ApplyContributors(list, source, sh, sw, between, dw, dw, true);
  source.clear();
  BuildContributors(list, sh, dh, PassScale(sh, dh));
  // The read gives dest the size that the vertical pass writes into; each pixel is then replaced.
  ReadBitmapPixels(Dest, false, dest);
  ApplyContributors(list, between, dw, dw, dest, dh, dw, false);
  WriteBitmapPixels(Dest, dest, false);
}
