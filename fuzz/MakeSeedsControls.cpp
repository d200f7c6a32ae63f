// The seeds of the control families' readers: form layouts that name their classes, and the bar
// layout file, each written by the program's own writer.
#include "SeedWriter.h"

#include "ControlsStart.h"
#include "Forms.h"
#include "Streaming.h"
#include "dxBar.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

void BarLayouts() {
  TForm* form = NewBarForm();
  Put("control_layout", "bars.txt", WriteComponentToText(form));
  namespace fs = std::filesystem;
  fs::path file = fs::temp_directory_path() / ("vc-seed-bars-" + std::to_string(getpid()) + ".ini");
  TdxBarManager* manager = BarManagerOf(form);
  // a moved link and a hidden bar, so the layout differs from the window's own
  manager->Bars()->GetBar(1)->ItemLinks()->GetLink(2)->SetIndex(0);
  manager->Bars()->GetBar(2)->SetVisible(false);
  manager->SaveToIniFile(file.string());
  std::ifstream in(file, std::ios::binary);
  Put("bar_layout_ini", "main-window.ini", std::string(std::istreambuf_iterator<char>(in), {}));
  fs::remove(file);
  delete form;
}

}  // namespace

void ControlLayouts() {
  StartControlFamilies();
  InspectorLayout();
  PanelsLayout();
  BarLayouts();
}
