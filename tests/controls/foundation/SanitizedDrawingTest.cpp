// Built with the address sanitizer: buffer overruns and leaks fail these tests.
#include "DrawingTestUtil.h"

// The font library keeps a few allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

class SanitizedDrawingTest : public TDrawingTest {};

TEST_F(SanitizedDrawingTest, ShortenTextToWidthTakesTextsBeyondAnyFixedBuffer) {
  TPixelSheet sheet(4, 4);
  for (size_t length : {size_t(4095), size_t(4096), size_t(5000)}) {
    String text(length, 'w');
    String shortened = ShortenTextToWidth(sheet.DC(), nullptr, text, 60);
    EXPECT_LT(shortened.size(), 30u) << length;
    EXPECT_NE(shortened.find_last_not_of('w'), String::npos) << "ends in an ellipsis";
  }
}

TEST_F(SanitizedDrawingTest, ACanvasDestroyedWithSavedItemsLeaksNothing) {
  TPixelSheet sheet(4, 4);
  for (int i = 0; i < 3; ++i) {
    TcxCanvas c(sheet.Bitmap()->Canvas());
    c.PushClipRegion();
    c.PushCanvasState();
    c.PushClipRegion();
  }
  SUCCEED();
}

TEST_F(SanitizedDrawingTest, ResamplingEverySmallSizeReadsOnlyTheSource) {
  for (int sw = 1; sw <= 8; ++sw)
    for (int sh = 1; sh <= 8; ++sh) {
      TPixelSheet source(sw, sh, RGB(10, 200, 30));
      for (int dw = 1; dw <= 8; ++dw)
        for (int dh = 1; dh <= 8; ++dh) {
          TPixelSheet dest(dw, dh, RGB(0, 0, 0));
          ResampleBitmap(source.Bitmap(), dest.Bitmap(), TcxResampleRoute::ForceSoftware);
          ASSERT_EQ(RGB(10, 200, 30), dest.At(dw - 1, dh - 1)) << sw << "x" << sh << " -> " << dw << "x" << dh;
        }
    }
}
