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

TEST_F(SanitizedDrawingTest, PixelTransfersOfAShrunkLibraryBitmapStayInsideTheArrays) {
  // Shrunk while changes are held, and shrunk under a listener of the change: the info header
  // still has the old size then.
  TcxBitmap held(32, 32);
  held.BeginUpdate();
  held.SetSize(2, 2);
  TRGBColors pixels;
  held.ReadPixels(pixels);
  held.WritePixels(TRGBColors(4, 0xFF102030u));
  held.ApplyPixelOperation(popOpaque);
  held.EndUpdate(false);
  held.ReadPixels(pixels);
  EXPECT_EQ(pixels.size(), 4u);

  TcxBitmap heard(32, 32);
  size_t seen = 0;
  heard.SetOnChange(TNotifyEvent([&](TObject*) {
    TRGBColors p;
    heard.ReadPixels(p);
    heard.WritePixels(p);
    seen = p.size();
  }));
  heard.SetSize(3, 1);
  EXPECT_EQ(seen, 3u);
}
