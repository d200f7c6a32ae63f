// A form with the standard controls through the Qt back end: edit, memo, list box, buttons, check
// box, radio buttons in a group box and a scroll bar. Prints the screen points a screenshot should
// show ("pixel X Y R,G,B"), then runs the loop; `stdctrls_sample --seconds N` ends after N seconds.
#include "ExtCtrls.h"
#include "Forms.h"
#include "DesktopSample.h"
#include "StdCtrls.h"

namespace {

template <class T>
T* Add(TWinControl* parent, int x, int y, int w, int h, const char* caption = "") {
  auto* c = new T(parent);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  c->SetCaption(caption);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = SampleSeconds(argc, argv);
  TSampleDesktop desktop;
  Application->Initialize();
  Application->SetTitle("Controls");
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetPosition(poDesigned);
  form->SetBounds(30, 30, 520, 360);
  form->SetCaption("Standard controls");
  auto* edit = Add<TEdit>(form, 10, 10, 200, 21);
  edit->SetText("A single line");
  edit->SetColor(clYellow);
  auto* memo = Add<TMemo>(form, 10, 40, 200, 120);
  memo->SetScrollBars(ssVertical);
  memo->SetColor(clAqua);
  for (int i = 0; i < 20; ++i) memo->Lines()->Add("Line " + std::to_string(i + 1) + " of the memo");
  auto* list = Add<TListBox>(form, 220, 10, 140, 150);
  for (const char* s : {"MP4 video", "AVI video", "WebM video", "MP3 audio", "WAV audio"}) list->Items()->Add(s);
  list->SetItemIndex(0);
  auto* group = Add<TGroupBox>(form, 370, 10, 130, 90, "Quality");
  auto* high = Add<TRadioButton>(group, 10, 20, 110, 17, "High");
  Add<TRadioButton>(group, 10, 45, 110, 17, "Low");
  high->SetChecked(true);
  auto* check = Add<TCheckBox>(form, 370, 110, 130, 17, "Keep aspect");
  check->SetChecked(true);
  auto* bar = Add<TScrollBar>(form, 10, 175, 350, 17);
  bar->SetParams(30, 0, 100);
  auto* ok = Add<TButton>(form, 330, 290, 80, 25, "OK");
  ok->SetDefault(true);
  Add<TButton>(form, 420, 290, 80, 25, "Cancel");
  form->Show();
  Application->ProcessMessages();
  PrintPixel(edit, 190, 10, ColorToRGB(clYellow));
  PrintPixel(memo, 150, 100, ColorToRGB(clAqua));
  TRect first = list->ItemRect(0);
  PrintPixel(list, first.right - 5, (first.top + first.bottom) / 2, ColorToRGB(clHighlight));
  RunSample(seconds);
  return 0;
}
