// The headless display and the painters started, pictures made as PNG data from pixel functions,
// and a painter of its own registered over a hand-built skin.
#pragma once

#include "../foundation/PainterTestUtil.h"
#include "dxGDIPlusClasses.h"
#include "dxSkinInfo.h"
#include "dxSkinsCore.h"
#include "dxSkinsLookAndFeelPainter.h"
#include "dxSkinsUnits.h"

#include <functional>

// PNG data of a W x H picture; APixel gives 0xAARRGGBB (straight alpha).
inline std::vector<Byte> MakePng(int W, int H, const std::function<uint32_t(int, int)>& APixel) {
  TBitmap Bitmap;
  Bitmap.SetPixelFormat(pf32bit);
  Bitmap.SetSize(W, H);
  for (int Y = 0; Y < H; ++Y) {
    auto* Line = static_cast<uint32_t*>(Bitmap.ScanLine(Y));
    for (int X = 0; X < W; ++X) {
      uint32_t P = APixel(X, Y), A = P >> 24;
      auto Pre = [&](int Shift) { return ((P >> Shift) & 0xFF) * A / 255 << Shift; };
      Line[X] = (A << 24) | Pre(16) | Pre(8) | Pre(0);
    }
  }
  TdxPNGImage Picture;
  Picture.SetFromBitmap(&Bitmap);
  TMemoryStream Data;
  Picture.SaveToStream(&Data);
  auto* Bytes = static_cast<const Byte*>(Data.Memory());
  return std::vector<Byte>(Bytes, Bytes + Data.Size());
}

inline uint32_t Opaque(COLORREF C) { return 0xFF000000u | (GetRValue(C) << 16) | (GetGValue(C) << 8) | GetBValue(C); }

class TTestSkinPainter : public TdxSkinLookAndFeelPainter {
public:
  static TTestSkinPainter* Instance() {
    static TTestSkinPainter Painter;
    return &Painter;
  }
};

class TSkinTest : public TPainterTest {
public:
  void SetUp() override {
    TPainterTest::SetUp();
    dxSkinsCoreLoad();
    InitializedxSkinsLookAndFeelPainter();
  }
  void TearDown() override {
    if (FRegistered) ExtendedStylePainterRegistry()->UnregisterPainter("TestSkin");
    FinalizedxSkinsLookAndFeelPainter();
    dxSkinsCoreUnload();
    TPainterTest::TearDown();
  }
  // Registers the test painter over the skin (null for none); the info owns the skin.
  TdxSkinLookAndFeelPainterInfo* RegisterSkin(TdxSkin* ASkin) {
    auto Info = std::make_unique<TdxSkinLookAndFeelPainterInfo>(ASkin);
    TdxSkinLookAndFeelPainterInfo* Result = Info.get();
    std::unique_ptr<TObject> Owned(Info.release());
    EXPECT_TRUE(ExtendedStylePainterRegistry()->RegisterPainter("TestSkin", TTestSkinPainter::Instance(), std::move(Owned)));
    FRegistered = true;
    return Result;
  }
  bool FRegistered = false;
};

// The foundation and the skin units started: the 21 skins registered.
class TSkinUnitsTest : public TPainterTest {
public:
  void SetUp() override {
    TPainterTest::SetUp();
    InitializeSkinUnits();
  }
  void TearDown() override {
    FinalizeSkinUnits();
    TPainterTest::TearDown();
  }
};
