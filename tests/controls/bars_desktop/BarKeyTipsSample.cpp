// A form in the Office 11 look with a main menu (File, Edit, View, Convert, Help) and two toolbars
// below it; Alt went down and up, so the main menu is active and every part of the form shows its
// key tip: accelerators as letters, shortcuts Ctrl+letter as that letter, the parts without either
// numbered "Y" tips, a disabled part's tip greyed.
#include "DesktopSample.h"
#include "controls/bars/SampleKeyTipWindows.h"
#include "dxBarAccessibility.h"
#include "dxBarControls.h"
#include "dxBarItem.h"

int main(int argc, char** argv) {
  TSampleDesktop desktop;
  InitializeDxBar();
  Application->Initialize();
  Application->SetTitle("Key tips");
  TForm* f = nullptr;
  Application->CreateForm(f);
  f->SetPosition(poDesigned);
  f->SetBounds(20, 20, 600, 240);
  f->SetCaption("Key tips");
  auto* m = new TdxBarManager(f);
  m->SetStyle(bmsOffice11);
  auto item = [&](const char* Caption, TShortCut ShortCut = 0, bool Enabled = true) {
    auto* b = static_cast<TdxBarButton*>(m->AddItem(TdxBarButton::StaticClass()));
    b->SetCaption(Caption);
    b->SetShortCut(ShortCut);
    b->SetEnabled(Enabled);
    return b;
  };
  auto bar = [&](const char* Caption, std::initializer_list<TdxBarItem*> Items) {
    TdxBar* b = m->Bars()->Add();
    b->SetCaption(Caption);
    for (TdxBarItem* i : Items) b->ItemLinks()->AddItemLink(i);
    b->SetDockingStyle(dsTop);
    b->SetOneOnRow(true);
    b->SetVisible(true);
    return b;
  };
  // A new row goes above the rows there: the bars come bottom first.
  bar("Output", {item("Profile"), item("Folder"), item("&Start")});
  bar("Clips", {item("Add files", scCtrl | 'O'), item("Remove", 0, false), item("Play"), item("Cut"), item("Crop")});
  TdxBar* menu = bar("Menu", {item("&File"), item("&Edit"), item("&View"), item("&Convert"), item("&Help")});
  menu->SetIsMainMenu(true);
  f->Show();
  Application->ProcessMessages();

  TSampleKeyTipWindows windows;
  auto* root = new TSampleFormRootHelper(f, m, &windows);
  root->_AddRef();
  SetBarRootAccessibilityProvider([&](HWND W) -> TdxBarAccessibilityHelper* { return W == f->Handle() ? root : nullptr; });
  TdxBarNavigationController* nav = GetBarNavigationController();
  nav->EnterKeyboardNavigation(root);
  nav->SetKeyTipContainer(root, String());
  Application->ProcessMessages();
  // The first tip's window shows its pale fill beside its text.
  if (!windows.Windows().empty()) {
    HWND w = windows.Windows().front()->Wnd;
    RECT r;
    GetWindowRect(w, &r);
    std::printf("pixel %d %d 255,250,214\n", static_cast<int>(r.left + 2), static_cast<int>(r.top + 2));
  }
  RunSample(SampleSeconds(argc, argv));
  nav->CancelKeyTips();
  SetBarRootAccessibilityProvider(nullptr);
  root->OwnerObjectDestroyed();
  root->_Release();
  FinalizeDxBar();
  return 0;
}
