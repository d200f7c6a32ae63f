// The glyph sheet, compared pixel for pixel with the reviewed golden/glyph-states.png.
#include "GlyphSheet.h"
#include "Golden.h"
#include "ImageTestUtil.h"

#include "dxGDIPlusClasses.h"
#include "dxThemeManager.h"
#include "dxUxTheme.h"

namespace {

// Sets up theming, then the Office 11 colours, then GDI+, and tears down in reverse. The scheme is
// forced before the palette is acquired, so the gradient does not depend on the machine's theme.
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
  // Stops before painting, since other colours would make the whole gradient differ and hide the
  // real cause.
  ASSERT_TRUE(UsesThemedOffice11Colors()) << "the blue scheme's gradient";
  TPixelSheet sheet(glyph_sheet::kWidth, glyph_sheet::kHeight);
  glyph_sheet::PaintGlyphSheet(sheet.DC(), 0, 0);
  ExpectGolden(sheet.Bitmap(), "glyph-states");
}

}  // namespace
