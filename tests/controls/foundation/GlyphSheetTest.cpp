// The golden glyph sheet, compared pixel for pixel with golden/glyph-states.png. A mismatch writes
// glyph-states.actual.png into the working folder; VC_UPDATE_GOLDEN=1 writes the golden picture.
#include "GlyphSheet.h"
#include "ImageTestUtil.h"

#include "dxGDIPlusClasses.h"
#include "dxThemeManager.h"
#include "dxUxTheme.h"

#include <cstdlib>

namespace {

void SavePng(TBitmap* ABitmap, const String& FileName) {
  TdxPNGImage png;
  png.SetFromBitmap(ABitmap);
  png.SaveToFile(FileName);
}

class GlyphSheetTest : public TDrawingTest {
protected:
  void SetUp() override {
    TDrawingTest::SetUp();
    InitializedxUxTheme();
    InitializedxThemeManager();
    InitializedxOffice11();
    SetOffice11SchemeForTesting(1);
    AcquireOffice11Palette();
    InitializedxGDIPlusAPI();
    InitializedxGDIPlusClasses();
  }
  void TearDown() override {
    FinalizedxGDIPlusClasses();
    FinalizedxGDIPlusAPI();
    ReleaseOffice11Palette();
    SetOffice11SchemeForTesting(-1);
    FinalizedxOffice11();
    FinalizedxThemeManager();
    FinalizedxUxTheme();
    TDrawingTest::TearDown();
  }
};

TEST_F(GlyphSheetTest, AllStatesMatchTheGoldenSheet) {
  ASSERT_TRUE(UsesThemedOffice11Colors()) << "the blue scheme's gradient";
  TPixelSheet sheet(glyph_sheet::kWidth, glyph_sheet::kHeight);
  glyph_sheet::PaintGlyphSheet(sheet.DC(), 0, 0);
  for (int y = 0; y < sheet.Height(); ++y)
    for (int x = 0; x < sheet.Width(); ++x) sheet.SetRaw(x, y, sheet.Raw(x, y) | 0xFF000000u);
  const char* data = std::getenv("VC_TEST_DATA");
  ASSERT_NE(nullptr, data);
  String golden = String(data) + "/golden/glyph-states.png";
  const char* update = std::getenv("VC_UPDATE_GOLDEN");
  if (update && String(update) == "1") {
    SavePng(sheet.Bitmap(), golden);
    GTEST_SKIP() << "wrote " << golden;
  }
  TdxPNGImage expected;
  ASSERT_NO_THROW(expected.LoadFromFile(golden)) << golden;
  TdxRGBColors want;
  expected.GetPixels(want);
  if (want != PixelsOf(sheet.Bitmap())) {
    SavePng(sheet.Bitmap(), "glyph-states.actual.png");
    FAIL() << "the sheet differs from " << golden << "; the actual sheet is glyph-states.actual.png in the working folder";
  }
}

}  // namespace
