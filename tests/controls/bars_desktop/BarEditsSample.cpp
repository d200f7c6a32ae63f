// A form in the Office 11 look with a main menu and a toolbar holding an edit and a combo. With
// SAMPLE_SCENE=combo the combo's list is dropped down; with SAMPLE_SCENE=list the File menu is open
// with a list of recent files and a container of two commands listed in it; with SAMPLE_SCENE=quick
// the form is too narrow for the toolbar, whose mark has opened the quick customization popup with
// the links cut off and its menu of check entries; with SAMPLE_SCENE=detach the Recent sub-menu is
// detachable and shows its caption; with SAMPLE_SCENE=torn it has been dragged off by that caption
// and floats as the Recent toolbar; with SAMPLE_SCENE=turned the toolbar is docked at the left and
// turned, its edit and combo shown as plain buttons; with SAMPLE_SCENE=captions the File menu has
// large rows with descriptions under bold captions and a bold "Recent files" separator caption;
// otherwise the File menu is open with its Recent sub-menu cascading beside it.
#include "DesktopSample.h"
#include "dxBarControls.h"
#include "dxBarEditItems.h"
#include "dxBarItem.h"
#include "dxBarSubItems.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  TSampleDesktop desktop;
  InitializeDxBar();
  Application->Initialize();
  Application->SetTitle("Edits and menus");
  TForm* f = nullptr;
  Application->CreateForm(f);
  f->SetPosition(poDesigned);
  f->SetBounds(20, 20, 600, 260);
  f->SetCaption("Edits and menus");
  auto* m = new TdxBarManager(f);
  m->SetStyle(bmsOffice11);
  auto add = [&](TClass Class, const char* Caption) {
    auto* i = m->AddItem(Class);
    i->SetCaption(Caption);
    return i;
  };
  auto* find = static_cast<TdxBarEdit*>(add(TdxBarEdit::StaticClass(), "Find"));
  find->SetText("holiday");
  find->SetWidth(120);
  auto* profile = static_cast<TdxBarCombo*>(add(TdxBarCombo::StaticClass(), "Profile"));
  for (const char* s : {"DVD (NTSC)", "DVD (PAL)", "Web 720p", "Web 1080p", "Phone", "Audio only"})
    profile->Items()->Add(s);
  profile->SetItemIndex(2);
  profile->SetWidth(140);
  auto* file = static_cast<TdxBarSubItem*>(add(TdxBarSubItem::StaticClass(), "&File"));
  auto* recent = static_cast<TdxBarSubItem*>(add(TdxBarSubItem::StaticClass(), "&Recent"));
  for (const char* s : {"&Open...", "&Save"}) file->ItemLinks()->AddItemLink(add(TdxBarButton::StaticClass(), s));
  file->ItemLinks()->AddItemLink(recent)->SetBeginGroup(true);
  const char* scene = std::getenv("SAMPLE_SCENE");
  bool listed = scene && std::strcmp(scene, "list") == 0;
  if (listed) {
    auto* files = static_cast<TdxBarListItem*>(add(TdxBarListItem::StaticClass(), "Recent files"));
    for (const char* s : {"holiday.mkv", "wedding.mp4", "-", "concert.avi"}) files->Items()->Add(s);
    files->SetShowCheck(true);
    files->SetItemIndex(1);
    file->ItemLinks()->AddItemLink(files);
    auto* box = static_cast<TdxBarContainerItem*>(add(TdxBarContainerItem::StaticClass(), "Queue"));
    for (const char* s : {"&Add to queue", "&Clear queue"}) box->ItemLinks()->AddItemLink(add(TdxBarButton::StaticClass(), s));
    file->ItemLinks()->AddItemLink(box);
  }
  if (scene && std::strcmp(scene, "captions") == 0) {
    file->ItemLinks()->ItemOptions()->SetSize(misLarge);
    file->ItemLinks()->ItemOptions()->SetShowDescriptions(true);
    file->ItemLinks()->GetLink(0)->Item()->SetDescription("Adds clips from a folder to the list of clips to convert");
    file->ItemLinks()->GetLink(1)->Item()->SetDescription("Keeps the list and its settings in a file");
    auto* sep = static_cast<TdxBarSeparator*>(add(TdxBarSeparator::StaticClass(), "Recent files"));
    sep->SetShowCaption(true);
    file->ItemLinks()->AddItemLink(sep);
    for (const char* s : {"holiday.mkv", "wedding.mp4"}) file->ItemLinks()->AddItemLink(add(TdxBarButton::StaticClass(), s));
  }
  file->ItemLinks()->AddItemLink(add(TdxBarButton::StaticClass(), "E&xit"))->SetBeginGroup(true);
  for (const char* s : {"holiday.mkv", "wedding.mp4", "concert.avi"})
    recent->ItemLinks()->AddItemLink(add(TdxBarButton::StaticClass(), s));
  auto bar = [&](const char* Caption, std::initializer_list<TdxBarItem*> Items) {
    TdxBar* b = m->Bars()->Add();
    b->SetCaption(Caption);
    for (TdxBarItem* i : Items) b->ItemLinks()->AddItemLink(i);
    b->SetDockingStyle(dsTop);
    b->SetOneOnRow(true);
    b->SetVisible(true);
    return b;
  };
  TdxBar* tools = bar("Tools", {find, profile, add(TdxBarButton::StaticClass(), "&Start")});
  TdxBar* menu = bar("Menu", {file, add(TdxBarButton::StaticClass(), "&Help")});
  menu->SetIsMainMenu(true);
  const bool turned = scene && std::strcmp(scene, "turned") == 0;
  if (turned) {
    tools->SetRotateWhenVertical(true);
    tools->SetDockingStyle(dsLeft);
  }
  const bool torn = scene && std::strcmp(scene, "torn") == 0;
  if (torn || (scene && std::strcmp(scene, "detach") == 0)) {
    // The bar the Recent menu tears off into, hidden until then.
    TdxBar* detached = m->Bars()->Add();
    detached->SetCaption("Recent");
    for (Integer i = 0; i < recent->ItemLinks()->Count(); ++i)
      detached->ItemLinks()->AddItemLink(recent->ItemLinks()->GetLink(i)->Item());
    recent->SetDetachable(true);
    recent->SetDetachingBar(m->Bars()->IndexOf(detached));
  }
  bool quick = scene && std::strcmp(scene, "quick") == 0;
  HWND quickMenu = nullptr;
  if (quick) f->SetWidth(230);
  f->Show();
  Application->ProcessMessages();

  if (quick) {
    TdxBarControl* w = tools->GetBarControl();
    if (w && w->ShowsMark()) w->ChangeMarkState(2);
    Application->ProcessMessages();
    // The last entry, "&Add or Remove Buttons", opens its menu.
    TdxBarControl* popup = w ? w->QuickPopup() : nullptr;
    TdxBarItemLinks* links = popup ? popup->ItemLinks() : nullptr;
    TdxBarItemLink* access = links && links->Count() > 0 ? links->GetLink(links->Count() - 1) : nullptr;
    if (auto* c = access ? dynamic_cast<TdxBarSubItemControl*>(access->Control()) : nullptr) {
      popup->ActivateWithControl(c);
      c->OpenDropDown(false);
      Application->ProcessMessages();
      if (TCustomdxBarControl* menu = access->Item()->ItemLinks()->BarControl(); menu && menu->HandleAllocated())
        quickMenu = menu->Handle();
    }
  } else if (turned) {
    // Nothing opens: the turned bar shows as it is.
  } else if (scene && std::strcmp(scene, "combo") == 0) {
    TdxBarControl* w = tools->GetBarControl();
    auto* combo = dynamic_cast<TCustomdxBarComboControl*>(profile->Links(0)->Control());
    if (w && combo) {
      w->ActivateWithControl(combo);
      w->ActivateItemControl(combo);
      combo->SetDroppedDown(true);
    }
  } else {
    TdxBarControl* w = menu->GetBarControl();
    auto* opener = dynamic_cast<TdxBarSubItemControl*>(file->Links(0)->Control());
    if (w && opener) {
      w->ActivateWithControl(opener);
      opener->OpenDropDown(false);
      Application->ProcessMessages();
      TCustomdxBarControl* sub = file->ItemLinks()->BarControl();
      if (listed) sub = nullptr;
      auto* cascade = dynamic_cast<TdxBarSubItemControl*>(recent->Links(0)->Control());
      if (sub && cascade) {
        sub->SelectItemControl(cascade);
        cascade->OpenDropDown(false);
      }
      Application->ProcessMessages();
      if (TdxBarSubMenuControl* off = cascade ? cascade->SubMenuControl() : nullptr; torn && off && sub) {
        // The drag as the mouse would make it: out of the menu, over the form, let go there.
        POINT at{360, 170};
        ScreenToClient(sub->Handle(), &at);
        PostMessage(sub->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PostMessage(sub->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x + 10, at.y + 5));
        PostMessage(sub->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(at.x + 10, at.y + 5));
        off->TrackDetachDrag();
      }
    }
  }
  Application->ProcessMessages();
  // A pixel of the window opened last (the list or the cascading menu), as the window holds it.
  HWND shown = nullptr;
  if (quick)
    shown = quickMenu;
  else if (scene && std::strcmp(scene, "combo") == 0)
    shown = profile->ListBox()->HandleAllocated() ? profile->ListBox()->Handle() : nullptr;
  else if (TCustomdxBarControl* menu = file->ItemLinks()->BarControl(); listed && menu && menu->HandleAllocated())
    shown = menu->Handle();
  else if (TdxBarControl* side = turned ? tools->GetBarControl() : nullptr; side && side->HandleAllocated())
    shown = side->Handle();
  else if (TdxBar* detached = torn ? recent->DetachingBarInstance() : nullptr; detached && detached->GetBarControl())
    shown = detached->GetBarControl()->Handle();
  else if (TCustomdxBarControl* cascade = recent->ItemLinks()->BarControl(); cascade && cascade->HandleAllocated())
    shown = cascade->Handle();
  if (shown && IsWindowVisible(shown)) {
    RECT r{};
    GetWindowRect(shown, &r);
    HDC dc = GetWindowDC(shown);
    Integer x = (r.right - r.left) / 2, y = (r.bottom - r.top) - 4;
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(shown, dc);
    std::printf("pixel %d %d %d,%d,%d\n", static_cast<int>(r.left + x), static_cast<int>(r.top + y),
                GetRValue(c), GetGValue(c), GetBValue(c));
  }
  RunSample(SampleSeconds(argc, argv));
  FinalizeDxBar();
  return 0;
}
