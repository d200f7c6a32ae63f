// The folder browser's tree against its budget, on the headless display: expanding a folder of
// 1,000 subfolders (each read in full at once, as the tree does), then painting the tree: 150 ms.
// The folder is made in a temporary folder and the home folder points at it. "ms" is the mean wall
// time of one expansion and paint (the collapse that resets it is not timed); "budget" is that
// time over 150 ms (< 1 is within).
#include "BudgetTiming.h"
#include "Forms.h"
#include "HeadlessDisplay.h"
#include "cxFoundationUnits.h"
#include "cxShellBrowser.h"

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

struct TScene {
  THeadlessDisplay Display{RECT{0, 0, 1200, 900}, RECT{0, 0, 1200, 860}};
  std::string Root;
  TcxShellBrowserDlg* Form = nullptr;
  TTreeNode* Big = nullptr;

  TScene() {
    char tmpl[] = "/tmp/vcbench-XXXXXX";
    Root = mkdtemp(tmpl);
    std::string home = Root + "/home";
    for (int i = 0; i < 1000; ++i) std::filesystem::create_directories(home + "/Big/folder " + std::to_string(i));
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    SetDisplay(&Display);
    UseDrivenClock(true);
    InitializeForms();
    InitializeFoundationUnits();
    Form = CreateForm<TcxShellBrowserDlg>(nullptr);
    Form->Show();
    Application->ProcessMessages();
    TTreeNode* desktop = Form->cxStv->InnerTree()->Items()->GetFirstNode();
    TTreeNode* homeNode = desktop->getFirstChild();
    homeNode->Expand(false);
    Big = homeNode->getFirstChild();
  }
  ~TScene() {
    delete Form;
    FinalizeFoundationUnits();
    FinalizeForms();
    SetDisplay(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(Root, ec);
  }
};

void BM_ExpandThousandFolders(benchmark::State& state) {
  TScene scene;
  double seconds = 0;
  for (auto _ : state) {
    // a node that was filled keeps its children: drop them so each run reads the folder again
    scene.Big->Collapse(false);
    scene.Big->DeleteChildren();
    scene.Form->cxStv->InnerTree()->ProducerOf(scene.Big)->ClearItems();
    scene.Big->SetHasChildren(true);
    seconds += Timed([&] {
      scene.Big->Expand(false);
      scene.Form->cxStv->InnerTree()->Update();
    });
    if (scene.Big->Count() != 1000) state.SkipWithError("the folder did not fill");
  }
  ReportBudget(state, seconds, 150.0);
}
BENCHMARK(BM_ExpandThousandFolders)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
