/*
 * Hands out solid brushes by colour from one unit-wide state, so that drawing code need not create
 * a brush for each fill. System colours come from a table of the platform's own brushes; other
 * colours go through a fixed-capacity cache sorted by colour. InitializecxEditPaintUtils must run
 * first: before it, and after FinalizecxEditPaintUtils, SolidBrushForColor returns null. A palette
 * change empties the cache, which then refills on demand.
 */
#include "cxEditPaintUtils.h"

#include "cxEditUtils.h"
#include "cxLookAndFeels.h"

#include <array>

namespace {

constexpr uint32_t SystemColorFirst = 0xFF000000u;
constexpr uint32_t SystemColorLast = 0xFF00001Eu;

struct TUnitState {
  std::array<HBRUSH, 31> SystemBrushes{};
  bool HasSystemBrushes = false;
  std::unique_ptr<TcxSolidBrushCache> Cache;
};

TUnitState& U() {
  static TUnitState State;
  return State;
}

}  // namespace

TcxSolidBrushCache::TcxSolidBrushCache(Integer ACapacity)
    : FColors(std::max(ACapacity, 1)), FBrushes(std::max(ACapacity, 1)), FUseCounts(std::max(ACapacity, 1)) {
  FNotifier = std::make_unique<TcxSystemPaletteChangedNotifier>();
  FNotifier->SetOnPaletteChanged(TNotifyEvent(this, &TcxSolidBrushCache::PaletteChanged));
}

TcxSolidBrushCache::~TcxSolidBrushCache() {
  // Goes first, so that no palette notification reaches the cache while its brushes are being
  // deleted.
  FNotifier.reset();
  ReleaseBrushes();
}

void TcxSolidBrushCache::PaletteChanged(TObject*) { SystemPaletteChanged(); }

void TcxSolidBrushCache::SystemPaletteChanged() { ReleaseBrushes(); }

void TcxSolidBrushCache::ReleaseBrushes() {
  for (Integer I = 0; I < FDepth; ++I) {
    DeleteObject(FBrushes[I]);
    FBrushes[I] = nullptr;
  }
  FDepth = 0;
}

HBRUSH TcxSolidBrushCache::BrushFor(TColor AColor) {
  const uint32_t C = static_cast<uint32_t>(AColor);
  if (U().HasSystemBrushes && C >= SystemColorFirst && C <= SystemColorLast)
    return U().SystemBrushes[C - SystemColorFirst];
  // Binary search: the entry of C, or the first with a larger colour.
  Integer Lo = 0, Hi = FDepth;
  while (Lo < Hi) {
    const Integer M = (Lo + Hi) / 2;
    if (FColors[M] < C)
      Lo = M + 1;
    else
      Hi = M;
  }
  Integer Pos = Lo;
  if (Pos < FDepth && FColors[Pos] == C) {
    ++FUseCounts[Pos];
    return FBrushes[Pos];
  }
  // When full, the entry with the fewest repeat requests goes, the smallest colour on a tie. Its
  // handle dies here, so a brush obtained earlier must not be kept across later requests.
  if (FDepth == Capacity()) {
    Integer Victim = 0;
    for (Integer I = 1; I < FDepth; ++I)
      if (FUseCounts[I] < FUseCounts[Victim]) Victim = I;
    DeleteObject(FBrushes[Victim]);
    for (Integer I = Victim; I + 1 < FDepth; ++I) {
      FColors[I] = FColors[I + 1];
      FBrushes[I] = FBrushes[I + 1];
      FUseCounts[I] = FUseCounts[I + 1];
    }
    --FDepth;
    // Closing the gap moved the insertion point: with colours 10, 20, 30 and 20 evicted, 25
    // belonged at 2 and now at 1, giving 10, 25, 30.
    if (Pos > Victim) --Pos;
  }
  for (Integer I = FDepth; I > Pos; --I) {
    FColors[I] = FColors[I - 1];
    FBrushes[I] = FBrushes[I - 1];
    FUseCounts[I] = FUseCounts[I - 1];
  }
  FColors[Pos] = C;
  FBrushes[Pos] = CreateSolidBrush(ColorToRGB(AColor));
  FUseCounts[Pos] = 0;
  ++FDepth;
  return FBrushes[Pos];
}

TcxSolidBrushCache* SolidBrushCache() { return U().Cache.get(); }

HBRUSH SolidBrushForColor(TColor AColor) {
  TcxSolidBrushCache* Cache = U().Cache.get();
  return Cache ? Cache->BrushFor(AColor) : nullptr;
}

HBRUSH SystemColorBrushForCanvas(TCanvas*, TColor AColor) { return SolidBrushForColor(AColor); }
HBRUSH SystemColorBrushForCanvas(TcxCanvas*, TColor AColor) { return SolidBrushForColor(AColor); }

void InitializecxEditPaintUtils() {
  for (size_t I = 0; I < U().SystemBrushes.size(); ++I) U().SystemBrushes[I] = GetSysColorBrush(static_cast<int>(I));
  U().HasSystemBrushes = true;
  U().Cache = std::make_unique<TcxSolidBrushCache>();
  // Whether the system has a hot-light colour of its own is settled once, with the editors' brushes.
  DetectHotLightSupport();
}

void FinalizecxEditPaintUtils() {
  U().Cache.reset();
  // The system owns these brushes, so they are forgotten here but not deleted.
  U().SystemBrushes.fill(nullptr);
  U().HasSystemBrushes = false;
}
