// The painters' sheets, compared pixel for pixel with the reviewed pictures in golden/.
#include "Golden.h"
#include "PainterSheet.h"
#include "PainterTestUtil.h"

#include "cxGeometry.h"

#include <set>

namespace {

class PainterSheetTest : public TPainterTest {};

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

TEST_F(PainterSheetTest, SheetsMatchTheReviewedImages) {
  for (const TPainterSheetLook& look : PainterSheetLooks()) ExpectGolden(SheetImage(look.Painter), look.Name);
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
