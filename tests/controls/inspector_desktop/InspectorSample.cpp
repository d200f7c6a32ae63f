// The settings dialog's inspector on a desktop through the Qt back end, in the three styles side by
// side, with the sample-rate row's drop-down list open in the dialog's own style.
// Prints the screen points a screenshot should show ("pixel X Y R,G,B"), then runs the loop;
// `inspector_sample --seconds N` ends after N seconds.
#include "DesktopSample.h"
#include "Forms.h"
#include "NxEdit.h"
#include "controls/inspector/SettingsSample.h"

int main(int argc, char** argv) {
  int seconds = SampleSeconds(argc, argv);
  TSampleDesktop desktop;
  InitializeNxInspector();
  Application->Initialize();
  Application->SetTitle("Inspector");
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetPosition(poDesigned);
  form->SetBounds(0, 0, 3 * 285 + 10, 300);
  form->SetCaption("Settings");
  TSettingsSample samples[3];
  TPropertiesStyle styles[] = {psDefault, psOffice2003, psWhidbey};
  for (int i = 0; i < 3; ++i) {
    auto* host = new TPanel(form);
    host->SetParent(form);
    host->SetBounds(2 + i * 285, 2, 281, 240);
    host->SetBevelOuter(bvNone);
    samples[i] = BuildSettingsSample(host, styles[i]);
  }
  form->Show();
  Application->ProcessMessages();
  // the dialog's style, with a row being edited and its list open
  TSettingsSample& s = samples[2];
  s.Inspector->SelectItem(s.Sample);
  auto* editor = static_cast<TNxComboBox*>(s.Sample->Editor());
  editor->SetDroppedDown(true);
  Application->ProcessMessages();
  // the dialog's margin colour and a grid line in each style, and the open list's hot row
  for (auto& k : samples) {
    PrintPixel(k.Inspector, 5, 25, RGB(0xFA, 0xFC, 0xFC));
    PrintPixel(k.Inspector, 60, 18, RGB(128, 128, 128));
  }
  PrintPixel(editor->List(), 40, 2 + 2 * 16 + 1, ColorToRGB(clHighlight));
  RunSample(seconds);
  return 0;
}
