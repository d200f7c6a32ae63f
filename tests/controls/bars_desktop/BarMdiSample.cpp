// An MDI frame in the Office 11 look whose main menu and toolbar take in the maximized child's:
// the child's window menu as its icon at the menu's start, the child's menu entries merged in, the
// child's toolbar merged into the frame's, and the child's buttons at the menu's end. With
// SAMPLE_SCENE=menu the child's window menu is open.
#include "DesktopSample.h"
#include "dxBarControls.h"
#include "dxBarItem.h"
#include "dxBarSubItems.h"
#include "dxBarSystemMenu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

TdxBar* AddBar(TdxBarManager* M, const char* Caption, std::initializer_list<const char*> Buttons, bool MainMenu) {
  TdxBar* b = M->Bars()->Add();
  b->SetCaption(Caption);
  for (const char* s : Buttons) {
    TdxBarItem* i = M->AddItem(MainMenu ? TdxBarSubItem::StaticClass() : TdxBarButton::StaticClass());
    i->SetCaption(s);
    b->ItemLinks()->AddItemLink(i);
  }
  b->SetDockingStyle(dsTop);
  b->SetOneOnRow(true);
  if (MainMenu) b->SetIsMainMenu(true);
  b->SetVisible(true);
  return b;
}

// A 16 x 16 icon: a film frame in blue with light holes.
HICON FilmIcon() {
  std::vector<uint32_t> px(16 * 16, 0xFF2050C0u);
  for (int y : {1, 14})
    for (int x = 2; x < 14; x += 3) px[size_t(y * 16 + x)] = 0xFFF0F0F0u;
  for (int y = 4; y < 12; ++y)
    for (int x = 3; x < 13; ++x) px[size_t(y * 16 + x)] = 0xFF80C0F0u;
  ICONINFO ii{TRUE, 0, 0, CreateBitmap(16, 16, 1, 1, nullptr), CreateBitmap(16, 16, 1, 32, px.data())};
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  TSampleDesktop desktop;
  InitializeDxBar();
  Application->Initialize();
  Application->SetTitle("Clips");
  TForm* frame = nullptr;
  Application->CreateForm(frame);
  frame->SetFormStyle(fsMDIForm);
  frame->SetPosition(poDesigned);
  frame->SetBounds(20, 20, 600, 360);
  frame->SetCaption("Clips");
  auto* m = new TdxBarManager(frame);
  m->SetStyle(bmsOffice11);
  TdxBar* menu = AddBar(m, "Menu", {"&File", "&Window", "&Help"}, true);
  TdxBar* tools = AddBar(m, "Tools", {"Open", "Convert"}, false);
  frame->Show();
  Application->ProcessMessages();
  HICON icon = FilmIcon();
  for (const char* name : {"holiday.mkv", "concert.avi"}) {
    TForm* k = nullptr;
    Application->CreateForm(k);
    k->SetFormStyle(fsMDIChild);
    k->SetCaption(name);
    k->SetBounds(10, 10, 300, 200);
    auto* km = new TdxBarManager(k);
    km->SetStyle(bmsOffice11);
    AddBar(km, "Clip menu", {"&Clip", "&Effects"}, true);
    TdxBar* kt = AddBar(km, "Clip tools", {"Trim", "Crop"}, false);
    k->Show();
    SendMessage(k->Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    Application->ProcessMessages();
    if (std::strcmp(name, "concert.avi") == 0) {
      k->SetWindowState(wsMaximized);
      Application->ProcessMessages();
      tools->Merge(kt);
    }
  }
  Application->ProcessMessages();
  const char* scene = std::getenv("SAMPLE_SCENE");
  TdxBarControl* w = menu->GetBarControl();
  auto* item = menu->ItemLinks()->Count() ? dynamic_cast<TSystemMenuSubItem*>(menu->ItemLinks()->GetLink(0)->Item()) : nullptr;
  if (scene && std::strcmp(scene, "menu") == 0 && w && item) {
    auto* opener = dynamic_cast<TdxBarSubItemControl*>(menu->ItemLinks()->GetLink(0)->Control());
    if (opener) {
      w->ActivateWithControl(opener);
      opener->OpenDropDown(false);
    }
  }
  Application->ProcessMessages();
  // the window menu's icon, as the menu bar holds it
  if (w && item && menu->ItemLinks()->GetLink(0)->Control()) {
    TRect r = menu->ItemLinks()->GetLink(0)->ItemRect();
    TPoint p = w->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    HDC dc = GetDC(w->Handle());
    COLORREF c = GetPixel(dc, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ReleaseDC(w->Handle(), dc);
    std::printf("pixel %d %d %d,%d,%d\n", static_cast<int>(p.x), static_cast<int>(p.y), GetRValue(c), GetGValue(c),
                GetBValue(c));
  }
  RunSample(SampleSeconds(argc, argv));
  DestroyIcon(icon);
  FinalizeDxBar();
  return 0;
}
