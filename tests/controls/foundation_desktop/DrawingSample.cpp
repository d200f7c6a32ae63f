// The library's drawing through the Qt back end: the glyph sheet, a PNG picture with alpha drawn
// over a gradient, and texts aligned left, centred and right, enabled and disabled. Prints the
// screen points a screenshot should show ("pixel X Y R,G,B"), taken from the same drawing done
// off-screen, then runs the loop; `foundation_drawing_sample --seconds N` ends after N seconds.
#include "GlyphSheet.h"

#include "ExtCtrls.h"
#include "Forms.h"
#include "DesktopSample.h"
#include "cxFoundationUnits.h"
#include "dxGDIPlusClasses.h"


namespace {

constexpr int kBoxWidth = 460, kBoxHeight = 200;

// A 48 x 48 ball with alpha, made into PNG data and read back, as the skins read their pictures.
std::unique_ptr<TdxPNGImage> BallPicture() {
  auto ball = glyph_sheet::AlphaBallGlyph(48);
  TdxPNGImage made;
  made.SetFromBitmap(ball.get());
  TMemoryStream data;
  made.SaveToStream(&data);
  data.SetPosition(0);
  auto picture = std::make_unique<TdxPNGImage>();
  picture->LoadFromStream(&data);
  return picture;
}

void PaintSample(TCanvas* ACanvas, TdxPNGImage* Ball) {
  ACanvas->Brush()->SetColor(clBtnFace);
  ACanvas->FillRect(TRect{0, 0, kBoxWidth, kBoxHeight});
  HDC dc = ACanvas->Handle();
  glyph_sheet::PaintGlyphSheet(dc, 10, 10);
  PaintGradientRect(dc, TRect{170, 10, 250, 58}, clWhite, clNavy, TcxGradientDirection::Horizontal);
  Ball->DrawOnDC(dc, TRect{186, 10, 234, 58});
  PaintGradientRect(dc, TRect{260, 10, 340, 58}, clYellow, clGreen, TcxGradientDirection::Vertical);
  Ball->DrawOnDC(dc, TRect{276, 18, 308, 50});  // smaller
  TcxCanvas canvas(ACanvas);
  const char* names[] = {"Left aligned", "Centred", "Right aligned"};
  const TcxCanvasText aligns[] = {ctfLeft, ctfCenter, ctfRight};
  for (int row = 0; row < 3; ++row)
    for (int enabled = 0; enabled < 2; ++enabled) {
      TRect r{10 + enabled * 220, 80 + row * 30, 210 + enabled * 220, 104 + row * 30};
      canvas.FillRectWithColor(r, enabled == 1 ? clWindow : clBtnFace);
      canvas.Font()->SetColor(clWindowText);
      canvas.PaintText(names[row], r, aligns[row] | ctfVCenter | ctfSingleLine, enabled == 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = SampleSeconds(argc, argv);
  TSampleDesktop desktop;
  InitializeFoundationUnits();
  SetOffice11SchemeForTesting(1);
  AcquireOffice11Palette();
  {
    auto ball = BallPicture();
    Application->Initialize();
    Application->SetTitle("Drawing");
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetBounds(40, 40, kBoxWidth + 40, kBoxHeight + 60);
    form->SetCaption("Glyphs, pictures and texts");
    auto* box = new TPaintBox(form);
    box->SetParent(form);
    box->SetBounds(10, 10, kBoxWidth, kBoxHeight);
    box->SetOnPaint([&](TObject*) { PaintSample(box->Canvas(), ball.get()); });
    form->Show();
    Application->ProcessMessages();

    // The same drawing off-screen names the pixels the screen must show.
    TBitmap expected;
    expected.SetPixelFormat(pf32bit);
    expected.SetSize(kBoxWidth, kBoxHeight);
    PaintSample(expected.Canvas(), ball.get());
    for (TPoint p : {TPoint{12, 12}, TPoint{18, 20}, TPoint{40, 20}, TPoint{24, 46}, TPoint{210, 34},
                     TPoint{172, 12}, TPoint{292, 34}, TPoint{300, 92}, TPoint{20, 150}})
      PrintPixel(box, p.x, p.y, ColorToRGB(expected.Canvas()->Pixels(p.x, p.y)));
    RunSample(seconds);
  }
  ReleaseOffice11Palette();
  FinalizeFoundationUnits();
  return 0;
}
