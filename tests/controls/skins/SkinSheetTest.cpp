// The painter sheet drawn by three generated skins, compared with the reviewed images in golden/;
// VC_UPDATE_GOLDEN=1 writes them anew.
#include "PainterSheet.h"
#include "SkinDrawingUtil.h"

#include "ImageCodecs.h"
#include "dxSkinsDefaultPainters.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

using TSkinSheetTest = TSkinUnitsTest;

// Draws the painter's whole sheet once, then copies it row by row, so the pixel at X, Y lands at
// index Y * Width + X.
TRasterImage SheetImage(TcxCustomLookAndFeelPainter* APainter) {
  TSheet Sheet(PainterSheetWidth, PainterSheetHeight);
  PaintPainterSheet(APainter, Sheet.Canvas());
  TRasterImage Image;
  Image.Width = Sheet.Width();
  Image.Height = Sheet.Height();
  for (Integer Y = 0; Y < Image.Height; ++Y)
    for (Integer X = 0; X < Image.Width; ++X) {
      COLORREF C = Sheet.At(X, Y);
      // A COLORREF keeps red in its lowest byte, while the image keeps blue there and alpha on
      // top. So 0x00E3CBB8 becomes 0xFFB8CBE3, with alpha set to opaque.
      Image.Pixels.push_back(0xFF000000u | (GetRValue(C) << 16) | (GetGValue(C) << 8) | GetBValue(C));
    }
  return Image;
}

}  // namespace

TEST_F(TSkinSheetTest, SheetsMatchTheReviewedImages) {
  // The null check comes first so that no String is built from an unset variable. Only the exact
  // value 1 turns writing on.
  bool Update = std::getenv("VC_UPDATE_GOLDEN") && String(std::getenv("VC_UPDATE_GOLDEN")) == "1";
  struct Case {
    const char* Name;
    TcxCustomLookAndFeelPainter* Painter;
  } Cases[] = {{"Office2007Blue", TdxOffice2007BluePainter::Instance()},
               {"Black", TdxBlackPainter::Instance()},
               {"Valentine", TdxValentinePainter::Instance()}};
  for (const Case& C : Cases) {
    TRasterImage Image = SheetImage(C.Painter);
    String Path = String(VC_GOLDEN_DIR) + "/skin-" + C.Name + ".png";
    // In this mode the new image is written and nothing is compared.
    if (Update) {
      std::vector<uint8_t> Data;
      ASSERT_TRUE(EncodePNG(Image, Data));
      std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Data.data()), Data.size());
      continue;
    }
    std::ifstream File(Path, std::ios::binary);
    std::vector<uint8_t> Data((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
    TRasterImage Golden;
    // A missing file leaves Data empty and fails here under the skin's name. The ASSERT ends the
    // test, so the skins after it are not compared.
    ASSERT_TRUE(!Data.empty() && DecodePNG(Data.data(), Data.size(), Golden)) << C.Name;
    ASSERT_EQ(Golden.Width, Image.Width);
    ASSERT_EQ(Golden.Height, Image.Height);
    // Pixels are counted so that one failure tells how far the sheets differ; the mask leaves
    // alpha out.
    int Differing = 0;
    for (Integer Y = 0; Y < Image.Height; ++Y)
      for (Integer X = 0; X < Image.Width; ++X) Differing += (Golden.At(X, Y) & 0xFFFFFF) != (Image.At(X, Y) & 0xFFFFFF);
    EXPECT_EQ(Differing, 0) << C.Name;
  }
}
