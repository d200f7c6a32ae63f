// The sample form through the Qt back end: panels, a label, a bevel and an image read from a layout.
// Prints the screen points a screenshot should show ("pixel X Y R,G,B"), then runs the loop;
// `vcl_sample --seconds N` ends after N seconds.
#include "ExtCtrls.h"
#include "Forms.h"
#include "DesktopSample.h"
#include "Streaming.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The names Side, Pic and Quit must match the fields registered below, because main uses those
// pointers without a null check. Quit starts disabled and stays so unless a run time is asked for.
const char* const kLayout = R"(object SampleForm: TSampleForm
  Left = 40
  Top = 40
  Width = 400
  Height = 300
  Caption = 'Sample form'
  Position = poDesigned
  Color = clBtnFace
  object TopPanel: TPanel
    Align = alTop
    Height = 48
    Caption = 'Video Converter'
    ParentBackground = False
  end
  object Side: TPanel
    Align = alLeft
    Width = 100
    BevelOuter = bvLowered
    ParentBackground = False
    Color = clLime
  end
  object Info: TLabel
    Left = 120
    Top = 70
    Caption = 'Panels, a label, a bevel and an image'
  end
  object Line: TBevel
    Left = 120
    Top = 100
    Width = 200
    Height = 4
    Shape = bsTopLine
  end
  object Pic: TImage
    Left = 200
    Top = 130
    Width = 80
    Height = 50
    Anchors = [akRight, akBottom]
  end
  object Quit: TTimer
    Enabled = False
  end
end
)";

class TSampleForm : public TForm {
  VC_DECLARE_CLASS(TSampleForm, TForm)
public:
  explicit TSampleForm(TComponent* AOwner) : TForm(AOwner) {}
  void AfterConstruction() override {
    // Reading the layout into this form itself is what fills Side, Pic and Quit.
    ReadComponentFromText(kLayout, this);
    TForm::AfterConstruction();
  }
  TPanel* Side = nullptr;
  TImage* Pic = nullptr;
  TTimer* Quit = nullptr;
};

VC_IMPLEMENT_CLASS(TSampleForm) {
  c.Field("Side", &TSampleForm::Side);
  c.Field("Pic", &TSampleForm::Pic);
  c.Field("Quit", &TSampleForm::Quit);
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = SampleSeconds(argc, argv);
  TSampleDesktop desktop;
  RegisterClasses({TSampleForm::StaticClass()});
  Application->Initialize();
  Application->SetTitle("Sample");
  TSampleForm* form = nullptr;
  Application->CreateForm(form);
  // The bitmap has the size of Pic, 80 by 50, so the middle point (40,25) printed below lands on
  // red.
  TBitmap red(80, 50);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect{0, 0, 80, 50});
  form->Pic->Picture()->SetBitmap(&red);
  form->Show();
  Application->ProcessMessages();
  PrintPixel(form->Side, 50, 50, ColorToRGB(clLime));
  // The corner lies on the lowered outer bevel, whose top left edge is in the shadow colour;
  // (50,50) above is well inside the lime face.
  PrintPixel(form->Side, 0, 0, ColorToRGB(clBtnShadow));
  PrintPixel(form->Pic, 40, 25, RGB(255, 0, 0));
  // Run blocks until the program ends, so the points are flushed first; a reader on a pipe could
  // otherwise wait that long for them.
  std::fflush(stdout);
  if (seconds > 0) {
    // The interval is in milliseconds, so 5 seconds becomes 5000. The timer is enabled last, once
    // interval and handler are in place.
    form->Quit->SetInterval(static_cast<Cardinal>(seconds) * 1000);
    form->Quit->SetOnTimer([](TObject*) { Application->Terminate(); });
    form->Quit->SetEnabled(true);
  }
  Application->Run();
  return 0;
}
