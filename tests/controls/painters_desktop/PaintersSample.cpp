// The painter sheets of the five looks side by side in one form, painted through the library
// canvas: standard, flat, ultra-flat, Office 11 and native. Prints the screen points a screenshot
// should show ("pixel X Y R,G,B"), then runs the loop; `painters_sample --seconds N` ends after N
// seconds.
#include "DesktopSample.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "ImgList.h"
#include "PainterSheet.h"
#include "cxGraphics.h"
#include "cxFoundationUnits.h"
#include "cxLookAndFeels.h"
#include "dxOffice11.h"

namespace {

constexpr int kGap = 6;

class TSheetsForm : public TForm {
public:
  explicit TSheetsForm(TComponent* AOwner) : TForm(AOwner) {}

protected:
  void Paint() override {
    TcxCanvas canvas(Canvas());
    int x = 0;
    for (const TPainterSheetLook& look : PainterSheetLooks()) {
      canvas.PushSavedDC();
      SetViewportOrgEx(canvas.Handle(), x, 0, nullptr);
      PaintPainterSheet(look.Painter, &canvas);
      canvas.PopSavedDC();
      x += PainterSheetWidth + kGap;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  int seconds = SampleSeconds(argc, argv);
  TSampleDesktop desktop;
  InitializeImgList();
  InitializeFoundationUnits();
  Application->Initialize();
  TSheetsForm* form = nullptr;
  Application->CreateForm(form);
  form->SetPosition(poDesigned);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 5 * PainterSheetWidth + 4 * kGap, PainterSheetHeight);
  form->SetColor(clWindow);
  form->Show();
  Application->ProcessMessages();
  const int column = PainterSheetWidth + kGap;
  // The standard default button's black frame, the ultra-flat hot face, the Office 11 face.
  PrintPixel(form, 4, 15, ColorToRGB(clBlack));
  PrintPixel(form, 2 * column + 104 + 20, 15, ColorToRGB(PaleHighlightColor()));
  PrintPixel(form, 3 * column + 57, 15, ColorToRGB(Office11Color(2)));
  RunSample(seconds);
  FinalizeFoundationUnits();
  return 0;
}
