#include "PainterSheet.h"
#include "PainterTestUtil.h"

#include "ImageCodecs.h"
#include "cxGeometry.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

// The sheets are compared with the reviewed images in golden/; VC_UPDATE_GOLDEN=1 writes them anew.

namespace {

class PainterSheetTest : public TPainterTest {};

String GoldenPath(const char* AName) { return String(VC_GOLDEN_DIR) + "/" + AName + ".png"; }

TRasterImage SheetImage(TcxCustomLookAndFeelPainter* APainter, std::vector<TPainterSheetElement>* AElements = nullptr) {
  TSheet sheet(PainterSheetWidth, PainterSheetHeight);
  auto elements = PaintPainterSheet(APainter, sheet.Canvas());
  if (AElements) *AElements = elements;
  TRasterImage image;
  image.Width = sheet.Width();
  image.Height = sheet.Height();
  for (Integer y = 0; y < image.Height; ++y)
    for (Integer x = 0; x < image.Width; ++x) {
      COLORREF c = sheet.At(x, y);
      image.Pixels.push_back(0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    }
  return image;
}

bool ReadPng(const String& APath, TRasterImage& AImage) {
  std::ifstream file(APath, std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return !data.empty() && DecodePNG(data.data(), data.size(), AImage);
}

void WritePng(const String& APath, const TRasterImage& AImage) {
  std::vector<uint8_t> data;
  ASSERT_TRUE(EncodePNG(AImage, data));
  std::ofstream(APath, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
}

TEST_F(PainterSheetTest, SheetsMatchTheReviewedImages) {
  bool update = std::getenv("VC_UPDATE_GOLDEN") && String(std::getenv("VC_UPDATE_GOLDEN")) == "1";
  for (const TPainterSheetLook& look : PainterSheetLooks()) {
    TRasterImage image = SheetImage(look.Painter);
    if (update) {
      WritePng(GoldenPath(look.Name), image);
      continue;
    }
    TRasterImage golden;
    ASSERT_TRUE(ReadPng(GoldenPath(look.Name), golden)) << look.Name;
    ASSERT_EQ(golden.Width, image.Width);
    ASSERT_EQ(golden.Height, image.Height);
    Integer differing = 0, firstX = -1, firstY = -1;
    for (Integer y = 0; y < image.Height; ++y)
      for (Integer x = 0; x < image.Width; ++x)
        if ((golden.At(x, y) & 0xFFFFFF) != (image.At(x, y) & 0xFFFFFF) && differing++ == 0) {
          firstX = x;
          firstY = y;
        }
    EXPECT_EQ(differing, 0) << look.Name << ": first at " << firstX << "," << firstY;
  }
}

// Without a theme the native look is the standard one, except where its own rules say otherwise.
TEST_F(PainterSheetTest, NativeSheetDiffersFromTheStandardOnlyByItsOwnRules) {
  std::vector<TPainterSheetElement> elements;
  TRasterImage standard = SheetImage(TcxStandardLookAndFeelPainter::Instance(), &elements);
  TRasterImage native = SheetImage(TcxWinXPLookAndFeelPainter::Instance());
  std::set<String> differing;
  for (Integer y = 0; y < standard.Height; ++y)
    for (Integer x = 0; x < standard.Width; ++x) {
      if (standard.At(x, y) == native.At(x, y)) continue;
      String where = "outside every element";
      for (const TPainterSheetElement& e : elements)
        if (IsXYInRect(e.Bounds, x, y)) where = e.Name;
      differing.insert(where);
    }
  const std::set<String> expected = {
      "button default",    // the frame is 2 pixels whatever the state
      "button pressed",    // a pressed caption does not move
      "header section",    // sections are header cells on the button face
      "sort ascending",    // the ultra-flat sort arrows
      "sort descending",
      "small expand box",  // drawn without the fill colour
      "month caption",     // a header cell without the black frame
  };
  EXPECT_EQ(differing, expected);
}

}  // namespace
