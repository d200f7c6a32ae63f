// Sheets whose every pixel names its sheet and coordinates, and a scheme cut from them: a drawn
// pixel tells which part drew it.
#pragma once

#include "dxGDIPlusAPI.h"
#include "dxRibbonSkinElements.h"
#include "dxRibbonSkins.h"

#include <vector>

namespace S = dxRibbonSheets;

// Opaque pixel naming its sheet and coordinates.
inline uint32_t Marker(char Kind, Integer x, Integer y) {
  return 0xFF000000u | (uint32_t(x) << 16) | (uint32_t(y & 0xFF) << 8) | (uint32_t(y >> 8) << 4) | uint32_t(Kind & 0xF);
}

struct TOrigin {
  char Kind;
  Integer X, Y;
  bool operator==(const TOrigin&) const = default;
};

inline GpBitmap* MarkedSheet(char Kind, Integer W, Integer H) {
  GpBitmap* b = nullptr;
  CheckGdipStatus(GdipCreateBitmapFromScan0(W, H, 0, PixelFormat32bppPARGB, nullptr, &b));
  GpRect all{0, 0, W, H};
  BitmapData data{};
  CheckGdipStatus(GdipBitmapLockBits(b, &all, ImageLockModeWrite, PixelFormat32bppPARGB, &data));
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x)
      static_cast<uint32_t*>(data.Scan0)[y * data.Stride / 4 + x] = Marker(Kind, x, y);
  GdipBitmapUnlockBits(b, &data);
  return b;
}

// Where the top-left pixel of a part's picture came from.
inline TOrigin OriginOf(TdxSkinnedRect* Part) {
  GpRect one{0, 0, 1, 1};
  BitmapData data{};
  CheckGdipStatus(GdipBitmapLockBits(Part->Image(), &one, ImageLockModeRead, PixelFormat32bppPARGB, &data));
  const uint32_t p = *static_cast<uint32_t*>(data.Scan0);
  GdipBitmapUnlockBits(Part->Image(), &data);
  const char kind = (p & 0xF) == (S::Common & 0xF) ? 'C' : (p & 0xF) == (S::Ribbon & 0xF) ? 'R' : 'F';
  return {kind, Integer((p >> 16) & 0xFF), Integer(((p >> 8) & 0xFF) | (((p >> 4) & 0xF) << 8))};
}

class TMarkedScheme : public TdxCustomRibbonSkin {
public:
  TMarkedScheme() : TdxCustomRibbonSkin("Marked") {}
  std::vector<char> Loaded;

protected:
  GpBitmap* LoadCommonSheet() override { return Load(S::Common, S::CommonWidth, S::CommonHeight); }
  GpBitmap* LoadRibbonSheet() override { return Load(S::Ribbon, S::RibbonWidth, S::RibbonHeight); }
  GpBitmap* LoadFormSheet() override { return Load(S::Form, S::FormWidth, S::FormHeight); }

private:
  GpBitmap* Load(char Kind, Integer W, Integer H) {
    Loaded.push_back(Kind);
    return MarkedSheet(Kind, W, H);
  }
};

// Where a pixel drawn at full opacity from a marked part came from.
inline TOrigin OriginOfPixel(COLORREF c) {
  const uint32_t b = GetBValue(c);
  const char kind = (b & 0xF) == (S::Common & 0xF) ? 'C' : (b & 0xF) == (S::Ribbon & 0xF) ? 'R' : 'F';
  return {kind, Integer(GetRValue(c)), Integer(GetGValue(c) | ((b >> 4) << 8))};
}
