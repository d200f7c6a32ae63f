// Shared solid brushes for the editors, bars and panels: a system colour gives the platform's
// system brush, any other colour a brush kept in a small sorted cache. Callers never delete them.
#pragma once

#include "Graphics.h"

#include <memory>
#include <vector>

class TcxCanvas;
class TcxSystemPaletteChangedNotifier;

class TcxSolidBrushCache : public TObject {
public:
  TcxSolidBrushCache() : TcxSolidBrushCache(128) {}
  explicit TcxSolidBrushCache(Integer ACapacity);
  ~TcxSolidBrushCache() override;
  TcxSolidBrushCache(const TcxSolidBrushCache&) = delete;
  TcxSolidBrushCache& operator=(const TcxSolidBrushCache&) = delete;

  HBRUSH BrushFor(TColor AColor);
  void ReleaseBrushes();
  virtual void SystemPaletteChanged();

  // The cache's entries, for inspection.
  Integer Depth() const { return FDepth; }
  Integer Capacity() const { return static_cast<Integer>(FColors.size()); }
  TColor ColorAt(Integer I) const { return static_cast<TColor>(FColors[I]); }
  Cardinal UseCountAt(Integer I) const { return FUseCounts[I]; }
  HBRUSH BrushAt(Integer I) const { return FBrushes[I]; }

private:
  void PaletteChanged(TObject* Sender);

  std::vector<uint32_t> FColors;
  std::vector<HBRUSH> FBrushes;
  std::vector<Cardinal> FUseCounts;
  Integer FDepth = 0;
  std::unique_ptr<TcxSystemPaletteChangedNotifier> FNotifier;
};

// The unit-wide cache; null before start-up and after shutdown.
TcxSolidBrushCache* SolidBrushCache();
HBRUSH SolidBrushForColor(TColor AColor);
HBRUSH SystemColorBrushForCanvas(TCanvas* ACanvas, TColor AColor);
HBRUSH SystemColorBrushForCanvas(TcxCanvas* ACanvas, TColor AColor);

void InitializecxEditPaintUtils();
void FinalizecxEditPaintUtils();
