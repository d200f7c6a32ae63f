// The clipboard's picture format: a bitmap goes out as a packed DIB and comes back with its pixels,
// text and picture replace each other, and packed DIBs get the BMP file header their colour table
// and masks call for.
#include "Clipbrd.h"
#include "HeadlessDisplay.h"
#include "ImageCodecs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TBitmap* Sample(int W, int H) {
  auto* B = new TBitmap(W, H);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) SetPixel(B->Canvas()->Handle(), X, Y, RGB(X * 20, Y * 30, (X + Y) * 10));
  return B;
}

class ClipboardTest : public ::testing::TestWithParam<bool> {
public:
  void SetUp() override {
    if (GetParam()) SetDisplay(&FDisplay);
  }
  void TearDown() override {
    FinalizeClipbrd();
    SetDisplay(nullptr);
  }
  THeadlessDisplay FDisplay;
};

// With the headless display's clipboard and with the layer's own (no display).
TEST_P(ClipboardTest, APictureRoundTripsAndReplacesText) {
  Clipboard()->SetAsText("before");
  EXPECT_FALSE(Clipboard()->HasFormat(CF_PICTURE));
  TPicture Source;
  std::unique_ptr<TBitmap> B(Sample(7, 5));
  Source.SetGraphic(B.get());
  Clipboard()->Assign(&Source);
  for (UINT F : {CF_BITMAP, CF_DIB, CF_PICTURE}) EXPECT_TRUE(Clipboard()->HasFormat(F)) << F;
  EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
  EXPECT_EQ(Clipboard()->AsText(), "");

  TPicture Back;
  Back.Assign(Clipboard());
  ASSERT_TRUE(Back.Graphic());
  EXPECT_EQ(Back.Graphic()->ClassType(), TBitmap::StaticClass());
  ASSERT_EQ(Back.Width(), 7);
  ASSERT_EQ(Back.Height(), 5);
  for (int Y = 0; Y < 5; ++Y)
    for (int X = 0; X < 7; ++X)
      EXPECT_EQ(GetPixel(Back.Bitmap()->Canvas()->Handle(), X, Y), RGB(X * 20, Y * 30, (X + Y) * 10)) << X << "," << Y;

  // Text replaces the picture; a picture-less clipboard leaves a picture as it was.
  Clipboard()->SetAsText("after");
  EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));
  Back.Assign(Clipboard());
  EXPECT_EQ(Back.Width(), 7);
  // An empty picture clears the clipboard.
  TPicture Empty;
  Clipboard()->Assign(&Empty);
  EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
  EXPECT_FALSE(Clipboard()->HasFormat(CF_PICTURE));
}

INSTANTIATE_TEST_SUITE_P(Displays, ClipboardTest, ::testing::Values(true, false));

std::vector<uint8_t> Header(uint32_t Size, uint16_t Bits, uint32_t Compression, uint32_t Colours) {
  std::vector<uint8_t> D(std::max<uint32_t>(Size, 40), 0);
  auto put32 = [&](size_t At, uint32_t V) {
    for (int I = 0; I < 4; ++I) D[At + I] = uint8_t(V >> (8 * I));
  };
  put32(0, Size);
  put32(4, 1);
  put32(8, 1);
  D[12] = 1;
  D[14] = uint8_t(Bits);
  put32(16, Compression);
  put32(32, Colours);
  return D;
}

TEST(PackedDib, FileHeaderOffsetsFollowColourTableAndMasks) {
  struct Case {
    const char* Name;
    uint32_t Size;
    uint16_t Bits;
    uint32_t Compression, Colours;
    uint32_t Offset;  // 0: refused
  } Cases[] = {
      {"24-bit", 40, 24, 0, 0, 54},
      {"8-bit, full table", 40, 8, 0, 0, 14 + 40 + 1024},
      {"8-bit, 3 colours", 40, 8, 0, 3, 14 + 40 + 12},
      {"1-bit", 40, 1, 0, 0, 14 + 40 + 8},
      {"32-bit bit fields", 40, 32, 3, 0, 14 + 40 + 12},
      {"V5 header holds its masks", 124, 32, 3, 0, 14 + 124},
      {"header below 40", 12, 24, 0, 0, 0},
      {"colour table past 256", 40, 8, 0, 100000, 0},
  };
  for (const Case& C : Cases) {
    std::vector<uint8_t> Dib = Header(C.Size, C.Bits, C.Compression, C.Colours);
    Dib.resize(Dib.size() + 2048, 0);
    const std::vector<uint8_t> File = BmpFileFromPackedDib(Dib);
    if (!C.Offset) {
      EXPECT_TRUE(File.empty()) << C.Name;
      continue;
    }
    ASSERT_EQ(File.size(), Dib.size() + 14) << C.Name;
    EXPECT_EQ(File[0], 'B');
    EXPECT_EQ(uint32_t(File[10] | File[11] << 8 | File[12] << 16 | File[13] << 24), C.Offset) << C.Name;
    EXPECT_EQ(uint32_t(File[2] | File[3] << 8 | File[4] << 16 | File[5] << 24), File.size()) << C.Name;
    EXPECT_EQ(PackedDibFromBmpFile(File), Dib) << C.Name;
  }
  // Too short to hold a header.
  EXPECT_TRUE(BmpFileFromPackedDib(std::vector<uint8_t>(39, 0)).empty());
  EXPECT_TRUE(PackedDibFromBmpFile(std::vector<uint8_t>{'B', 'M', 0}).empty());
}

}  // namespace
