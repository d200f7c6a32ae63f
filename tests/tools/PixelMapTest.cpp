// Text pixel maps become BMP and CUR files that the platform's decoders read back pixel for pixel.
#include "PixelMap.h"

#include "ImageCodecs.h"

#include <gtest/gtest.h>

namespace {

// Uses EXPECT because a gtest ASSERT can't stand in a function that returns a value. After a
// failed parse the test goes on with whatever the map holds.
TPixelMap Parse(const std::string& text) {
  TPixelMap map;
  std::string error;
  EXPECT_TRUE(ParsePixelMap(text, map, error)) << error;
  return map;
}

TEST(PixelMap, BitmapsOfEveryDepthDecodeToTheirColours) {
  struct TCase {
    const char* Text;
    std::vector<uint32_t> Want;  // top-down, 0x00RRGGBB (alpha compared for 32 bits only)
  } cases[] = {
      {"palette 1 .=FFFFFF X=000000\nX..\n.X.\n", {0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x000000, 0xFFFFFF}},
      {"# a comment\npalette 4 a=FF0000 b=00FF00 c=0000FF\nabc\ncba\n",
       {0xFF0000, 0x00FF00, 0x0000FF, 0x0000FF, 0x00FF00, 0xFF0000}},
      {"palette 8 a=102030 b=405060\nab\nba\nbb\n", {0x102030, 0x405060, 0x405060, 0x102030, 0x405060, 0x405060}},
      {"palette 24 a=123456 b=654321\naaaaa\nbabab\n",
       {0x123456, 0x123456, 0x123456, 0x123456, 0x123456, 0x654321, 0x123456, 0x654321, 0x123456, 0x654321}},
      {"palette 32 a=80112233 b=FF445566 c=000000\nabc\n", {0x80112233, 0xFF445566, 0xFF000000}},
  };
  for (auto& k : cases) {
    TPixelMap map = Parse(k.Text);
    // The widths of 1 to 5 pixels make the rows need padding: five pixels of 24 bits take 15 bytes
    // and are stored in 16.
    std::vector<uint8_t> bmp = WriteBmp(map);
    TRasterImage image;
    ASSERT_TRUE(DecodeBMP(bmp.data(), bmp.size(), image)) << k.Text;
    EXPECT_EQ(image.Width, map.Width);
    EXPECT_EQ(image.Height, map.Height);
    // Byte 28 is 14 bytes of file header plus 14 bytes into the info header. The low byte is
    // enough for depths up to 32.
    EXPECT_EQ(bmp[28], map.Bits) << k.Text;  // biBitCount
    ASSERT_EQ(image.Pixels.size(), k.Want.size());
    // At 32 bits the alpha counts too: the entry c=000000 gives no alpha and has to come back
    // opaque, as FF000000.
    uint32_t mask = map.Bits == 32 ? 0xFFFFFFFFu : 0xFFFFFFu;
    for (size_t i = 0; i < k.Want.size(); ++i) EXPECT_EQ(image.Pixels[i] & mask, k.Want[i]) << k.Text << " pixel " << i;
  }
}

TEST(PixelMap, CursorsKeepTheirHotSpotAndTransparency) {
  for (int bits : {1, 4, 32}) {
    // A depth of 1 has room for two palette entries, and "none" takes one of them, so white is
    // added for the deeper maps alone.
    std::string text = "palette " + std::to_string(bits) + " .=none X=000000" + (bits == 1 ? "" : " o=FFFFFF") +
                       "\nhotspot 2 1\n" + (bits == 1 ? "X...\n.XX.\n" : "Xo..\n.XX.\n");
    TPixelMap map = Parse(text);
    std::vector<uint8_t> cur = WriteCur(map);
    HICON icon = CreateIconFromFile(cur.data(), cur.size(), 0, 0);
    ASSERT_TRUE(icon) << bits;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 2u);
    EXPECT_EQ(info.yHotspot, 1u);
    // The mask is set exactly where the map says "none".
    TSurface* mask = GetBitmapSurface(info.hbmMask);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) {
        // At gives a palette index, and Transparent holds one flag for each palette entry.
        bool none = map.Transparent[size_t(map.At(x, y))];
        EXPECT_EQ((mask->Pixel(x, y) & 0xFFFFFF) != 0, none) << bits << " at " << x << "," << y;
      }
    TSurface* colour = GetBitmapSurface(info.hbmColor);
    EXPECT_EQ(colour->Pixel(0, 0) & 0xFFFFFF, 0u);
    if (bits != 1) {
      EXPECT_EQ(colour->Pixel(1, 0) & 0xFFFFFF, 0xFFFFFFu);
    }
    // GetIconInfo hands out its own copies of both bitmaps, which the caller has to delete besides
    // the icon.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    DestroyIcon(icon);
  }
}

TEST(PixelMap, MistakesNameTheirLine) {
  struct TCase {
    const char* Text;
    const char* Error;
  } cases[] = {
      {"", "line 0: no palette"},
      {"pallete 4 a=000000\na\n", "line 1: expected \"palette <bits> ...\""},
      {"palette 3 a=000000\na\n", "line 1: bits must be 1, 4, 8, 24 or 32"},
      {"palette 4 a=00000\na\n", "line 1: bad palette entry \"a=00000\""},
      {"palette 24 a=FF000000\na\n", "line 1: bad palette entry \"a=FF000000\""},
      {"palette 4 a=000000 a=FFFFFF\na\n", "line 1: character 'a' given twice"},
      {"palette 1 a=000000 b=111111 c=222222\na\n", "line 1: too many colours for the depth"},
      {"palette 4 a=000000\naa\na\n", "line 3: row width differs from the first row"},
      {"palette 4 a=000000\nab\n", "line 2: character 'b' is not in the palette"},
      {"palette 4 a=000000\n", "line 1: no pixel rows"},
      {"palette 4 a=none\nhotspot 1\na\n", "line 2: expected \"hotspot <x> <y>\""},
      {"palette 4 a=none\nhotspot 1 0\na\n", "line 3: hot spot outside the picture"},
  };
  for (auto& k : cases) {
    TPixelMap map;
    std::string error;
    EXPECT_FALSE(ParsePixelMap(k.Text, map, error)) << k.Text;
    EXPECT_EQ(error, k.Error) << k.Text;
  }
}

}  // namespace
