// Controls of the library side by side in the five looks (standard, flat, ultra-flat, Office 11,
// native), each with its own scroll bars and size grip and a horizontal and a vertical painted
// scroll bar; a popup with a double raised frame beside one control and a hint. Through the Qt back
// end it prints the screen points a screenshot should show ("pixel X Y R,G,B") and runs the loop;
// `--seconds N` ends after N seconds. With `--png FILE` it renders on the headless display instead
// and writes the screen to FILE.
#include "DesktopSample.h"
#include "ExtCtrls.h"
#include "HeadlessDisplay.h"
#include "ImageCodecs.h"
#include "QtDisplay.h"
#include "SampleControl.h"
#include "StdCtl.h"
#include "cxControls.h"
#include "cxFoundationUnits.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace {

void SavePng(const THeadlessDisplay& display, int w, int h, const char* file) {
  TRasterImage image;
  image.Width = w;
  image.Height = h;
  image.Pixels.resize(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.At(x, y) = 0xFF000000u | display.ScreenPixel(x, y);
  std::vector<uint8_t> png;
  if (EncodePNG(image, png)) std::ofstream(file, std::ios::binary).write(reinterpret_cast<char*>(png.data()), png.size());
}

class TSamplePopup : public TcxPopupWindow {
public:
  explicit TSamplePopup(TComponent* AOwner) : TcxPopupWindow(AOwner) { AfterConstruction(); }
};

}  // namespace

int main(int argc, char** argv) {
  int seconds = SampleSeconds(argc, argv);
  const char* png = nullptr;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--png") == 0) png = argv[i + 1];
  std::unique_ptr<TDisplay> display;
  if (png)
    display = std::make_unique<THeadlessDisplay>(RECT{0, 0, 900, 420}, RECT{0, 0, 900, 420});
  else
    display = std::make_unique<TQtDisplay>();
  SetDisplay(display.get());
  InitializeForms();
  RegisterStdControls();
  InitializeFoundationUnits();
  Application->Initialize();
  Application->SetTitle("Control base");
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetPosition(poDesigned);
  form->SetBounds(10, 10, 870, 370);
  form->SetCaption("Controls of the library in five looks");
  const struct {
    const char* Name;
    TcxLookAndFeelKind Kind;
    bool Native;
  } looks[] = {{"Standard", lfStandard, false},
               {"Flat", lfFlat, false},
               {"Ultra-flat", lfUltraFlat, false},
               {"Office 11", lfOffice11, false},
               {"Native", lfStandard, true}};
  std::vector<TSampleControl*> controls;
  for (int i = 0; i < 5; ++i) {
    int x = 8 + i * 170;
    auto* c = new TSampleControl(form);
    c->SetParent(form);
    c->SetBounds(x, 8, 150, 170);
    c->LookAndFeel()->SetKind(looks[i].Kind);
    c->LookAndFeel()->SetNativeStyle(looks[i].Native);
    c->SetBorderStyle(cxcbsDefault);
    controls.push_back(c);
    auto* h = new TcxScrollBar(form);
    h->SetParent(form);
    h->SetBounds(x, 190, 130, 17);
    h->LookAndFeel()->SetKind(looks[i].Kind);
    h->LookAndFeel()->SetNativeStyle(looks[i].Native);
    h->SetScrollParams(0, 99, 30, 20);
    auto* v = new TcxScrollBar(form);
    v->SetKind(sbVertical);
    v->SetParent(form);
    v->SetBounds(x + 133, 190, 17, 130);
    v->LookAndFeel()->SetKind(looks[i].Kind);
    v->LookAndFeel()->SetNativeStyle(looks[i].Native);
    v->SetScrollParams(0, 99, 60, 10);
    if (i == 1) v->SetEnabled(false);
  }
  form->Show();
  Application->ProcessMessages();
  controls[2]->RecalculateScrollBars();
  // A popup with a double raised frame beside the third control and a hint under the fourth; on a
  // desktop they open once the form is active, since a popup closes when its application is left.
  auto popup = std::make_unique<TSamplePopup>(nullptr);
  auto hint = std::make_unique<TcxBaseHintWindow>(nullptr);
  auto openPopups = [&] {
    popup->SetFrameStyle(pfsDoubleRaised);
    popup->SetBorderSpacing(2);
    popup->SetColor(clWindow);
    auto* inside = new TcxScrollBar(popup.get());
    inside->SetParent(popup.get());
    inside->SetBounds(0, 0, 100, 17);
    inside->SetScrollParams(0, 9, 3, 2);
    popup->SetAnchorParent(controls[2]);
    popup->SetAnchorBounds(TRect{20, 120, 120, 140});
    popup->OpenPopup();
    hint->SetBorderKind(1);
    TPoint at = controls[3]->ClientToScreen(TPoint{10, 150});
    TRect hr = hint->CalcHintRect(200, "A hint of the library", nullptr);
    hint->ShowHintAt(TRect{at.x, at.y, at.x + hr.right, at.y + hr.bottom}, "A hint of the library");
    Application->ProcessMessages();
  };
  // The points are named once the popup and the hint are open, so that the screenshot waits for them:
  // the popup's spacing and the dark outer edge of its frame, and the hint's background.
  auto printPoints = [&] {
    TRect content;
    controls[0]->ContentAreaRect(content);
    PrintPixel(controls[0], content.right - 3, content.bottom - 3, ColorToRGB(clWindow));
    TcxSizeGrip* grip = controls[0]->SizeGrip();
    PrintPixel(grip, grip->Width() / 2, grip->Height() / 2, ColorToRGB(controls[0]->ControlPainter()->FormContentColor()));
    int middle = popup->ClientHeight() / 2;
    PrintPixel(popup.get(), popup->FrameWidthOfStyle(0), middle, ColorToRGB(popup->Color()));
    PrintPixel(popup.get(), popup->ClientWidth() - 1, middle, GetSysColor(COLOR_3DDKSHADOW));
    PrintPixel(hint.get(), 1, hint->ClientHeight() / 2, ColorToRGB(hint->Color()));
    std::fflush(stdout);
  };
  TTimer stage(nullptr);
  if (!png) {
    stage.SetInterval(500);
    stage.SetOnTimer([&](TObject*) {
      stage.SetEnabled(false);
      openPopups();
      printPoints();
    });
  }
  if (png) {
    openPopups();
    printPoints();
    SavePng(*static_cast<THeadlessDisplay*>(display.get()), 900, 420, png);
  } else {
    RunSample(seconds);
  }
  hint.reset();
  popup.reset();
  FinalizeFoundationUnits();
  FinalizeForms();
  SetDisplay(nullptr);
  return 0;
}
