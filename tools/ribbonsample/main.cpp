// A sample form of the ribbon: ribbonsample [Blue|Black|Silver] [--strip] [--minimized] [--keytips]
//                                           [--mdi] [--dock] [--quick N] [--below] [--mark]
//                                           [--collapsed] [--width N] [--png FILE]
//                                           [--appmenu] [--groupbutton]
// --strip shows the main window's configuration (no tab headers, one tab of three groups of large
// buttons); --minimized hides the groups and opens the second tab's groups as a popup; --keytips
// shows the key tips of the tabs and the active tab's groups; --mdi makes the form a frame with a
// main menu bar and three document children, the last one maximized; --dock puts a dock site panel
// at the form's left with two tool windows docked into it and a third control floating in its host
// form; --quick shows a quick access toolbar of N buttons (--below under the ribbon) and --mark
// presses its mark; --collapsed opens the popup of the last collapsed group (give a small --width);
// --appmenu gives the application button a menu with recent clips and opens it from the keyboard;
// --groupbutton puts a group button for the first group on the quick access toolbar (give --quick)
// and drops it down;
// --png draws the form off-screen and writes its picture, with the screen below it where popups
// open, instead of showing it.
#include "Units.h"

#include "HeadlessDisplay.h"
#include "ImageCodecs.h"
#include "dxBarExtItems.h"
#include "dxRibbon.h"
#include "dxRibbonKeyTips.h"
#include "RzPanel.h"
#include "StdCtrls.h"
#include "dxRibbonPopups.h"
#include "dxRibbonQuickAccessBar.h"
#include "dxRibbonQuickAccessItems.h"
#include "dxRibbonMenus.h"
#ifdef RIBBONSAMPLE_QT
#include "QtDisplay.h"
#endif

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Plain coloured squares with a darker frame, one per colour.
void FillImages(TCustomImageList* Images, Integer Size) {
  const TColor colours[] = {TColor(0x2F7FD8), TColor(0x3CA03C), TColor(0xC05030), TColor(0x30A0C0), TColor(0x9040A0),
                            TColor(0x707070)};
  for (TColor c : colours) {
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(Size, Size);
    b.Canvas()->Brush()->SetColor(clFuchsia);
    b.Canvas()->FillRect(TRect{0, 0, Size, Size});
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->Pen()->SetColor(TColor((c >> 1) & 0x7F7F7F));
    b.Canvas()->Rectangle(2, 2, Size - 2, Size - 2);
    TBitmap mask;
    mask.Assign(&b);
    mask.Mask(clFuchsia);
    Images->Add(&b, &mask);
  }
}

TdxBar* AddGroup(TdxBarManager* Manager, TdxRibbonTab* Tab, const String& Caption) {
  TdxBar* bar = Manager->AddToolbar();
  bar->SetCaption(Caption);
  bar->SetVisible(true);
  Tab->Groups()->Add()->SetToolBar(bar);
  return bar;
}

void AddLarge(TdxBarManager* Manager, TdxBar* Bar, const String& Caption, Integer Image, bool BeginGroup = false) {
  auto* b = static_cast<TdxBarLargeButton*>(Manager->AddItem(TdxBarLargeButton::StaticClass()));
  b->SetCaption(Caption);
  b->SetLargeImageIndex(Image);
  Bar->ItemLinks()->AddItemLink(b)->SetBeginGroup(BeginGroup);
}

void AddSmall(TdxBarManager* Manager, TdxBar* Bar, const String& Caption, Integer Image, bool BeginGroup = false) {
  auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
  b->SetCaption(Caption);
  b->SetImageIndex(Image);
  Bar->ItemLinks()->AddItemLink(b)->SetBeginGroup(BeginGroup);
}

TForm* BuildForm(const String& Scheme, bool Strip, Integer Width) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption("Ribbon " + Scheme);
  form->SetBounds(40, 40, Width, Strip ? 300 : 320);
  auto* manager = new TdxBarManager(form);
  auto* large = new TImageList(form);
  large->SetWidth(32);
  large->SetHeight(32);
  FillImages(large, 32);
  auto* small = new TImageList(form);
  FillImages(small, 16);
  manager->SetLargeImages(large);
  manager->SetImages(small);
  auto* ribbon = new TdxRibbon(form);
  ribbon->SetName("Ribbon");
  ribbon->SetParent(form);
  ribbon->SetBarManager(manager);
  ribbon->SetColorSchemeName(Scheme);
  if (Strip) {
    ribbon->SetShowTabHeaders(false);
    ribbon->QuickAccessToolbar()->SetVisible(false);
    ribbon->SetPopupMenuItems(TdxRibbonPopupMenuItems());
    TdxRibbonTab* tab = ribbon->Tabs()->Add();
    const char* groups[3][3] = {{"Add", "Remove", "Clear"}, {"Edit", "Settings", "Convert"}, {"Help", "About", "Web"}};
    const char* captions[3] = {"File", "Edit", "Help"};
    for (Integer g = 0; g < 3; ++g) {
      TdxBar* bar = AddGroup(manager, tab, captions[g]);
      for (Integer i = 0; i < 3; ++i) AddLarge(manager, bar, groups[g][i], g * 2 + i % 2);
    }
    return form;
  }
  const char* tabs[3] = {"Home", "Insert", "View"};
  for (Integer t = 0; t < 3; ++t) {
    TdxRibbonTab* tab = ribbon->Tabs()->Add();
    tab->SetCaption(tabs[t]);
    TdxBar* clip = AddGroup(manager, tab, String("Clipboard ") + tabs[t]);
    AddLarge(manager, clip, "Paste", 0);
    AddSmall(manager, clip, "Cut", 1);
    AddSmall(manager, clip, "Copy", 2);
    AddSmall(manager, clip, "Format", 3);
    TdxBar* font = AddGroup(manager, tab, String("Font ") + tabs[t]);
    AddSmall(manager, font, "Bold", 4);
    AddSmall(manager, font, "Italic", 5);
    AddSmall(manager, font, "Underline", 1);
    AddLarge(manager, font, "Colour", 2, true);
    TdxBar* edit = AddGroup(manager, tab, String("Editing ") + tabs[t]);
    AddLarge(manager, edit, "Find", 3);
    AddLarge(manager, edit, "Replace", 4);
    AddLarge(manager, edit, "Select", 5, true);
    TdxBar* styles = AddGroup(manager, tab, String("Styles ") + tabs[t]);
    AddLarge(manager, styles, "Normal", 0);
    AddLarge(manager, styles, "Heading", 1);
    AddLarge(manager, styles, "Title", 2);
  }
  return form;
}

// A frame's main menu bar and three document children, the last one maximized.
void AddDocuments(TForm* Form) {
  TdxBarManager* manager = FindOwnedBarManager(Form);
  TdxBar* menu = manager->AddToolbar();
  menu->SetCaption("Menu");
  for (const char* c : {"&File", "&Edit", "&Window"}) AddSmall(manager, menu, c, -1);
  menu->SetDockingStyle(dsTop);
  menu->SetIsMainMenu(true);
  menu->SetVisible(true);
  for (const char* n : {"Clip one.avi", "Clip two.mkv", "Clip three.mp4"}) {
    TForm* child = nullptr;
    Application->CreateForm(child);
    child->SetFormStyle(fsMDIChild);
    child->SetCaption(n);
    child->SetBounds(0, 0, 300, 180);
    child->Show();
  }
  Form->ActiveMDIChild()->SetWindowState(wsMaximized);
}

// A dock site panel at the form's left holding two tool windows, and a panel floating in its host.
void AddDocking(TForm* Form) {
  auto* site = new TRzPanel(Form);
  site->SetParent(Form);
  site->SetAlign(alLeft);
  site->SetWidth(220);
  site->SetBorderOuter(fsNone);
  site->SetDockSite(true);
  for (const char* n : {"Properties", "Clips"}) {
    TForm* tool = nullptr;
    Application->CreateForm(tool);
    tool->SetBorderStyle(bsToolWindow);
    tool->SetDragKind(dkDock);
    tool->SetCaption(n);
    tool->SetBounds(600, 300, 200, 120);
    auto* edit = new TEdit(tool);
    edit->SetParent(tool);
    edit->SetBounds(8, 8, 150, 21);
    edit->SetText(n);
    tool->ManualDock(site, site->DockClientCount() ? site->DockClients(0) : nullptr, alBottom);
  }
  auto* floating = new TRzPanel(Form);
  floating->SetCaption("Preview");
  floating->SetDragKind(dkDock);
  floating->SetBounds(0, 0, 180, 110);
  floating->ManualFloat(TRect{Form->Left() + Form->Width() + 20, Form->Top() + 40, Form->Left() + Form->Width() + 200,
                              Form->Top() + 150});
}

// A quick access toolbar of that many small buttons.
void AddQuickAccessToolbar(TdxBarManager* Manager, TdxRibbon* Ribbon, Integer Count, bool Below) {
  TdxBar* bar = Manager->AddToolbar();
  bar->SetCaption("Quick Access");
  const char* names[] = {"Save", "Undo", "Redo", "Print", "Open", "New", "Mail", "Find"};
  for (Integer i = 0; i < Count; ++i) {
    auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
    b->SetCaption(String(names[i % 8]) + (i >= 8 ? " " + IntToStr(i / 8 + 1) : String()));
    b->SetImageIndex(i % 6);
    bar->ItemLinks()->AddItemLink(b);
  }
  bar->SetVisible(true);
  Ribbon->QuickAccessToolbar()->SetToolbar(bar);
  if (Below) Ribbon->QuickAccessToolbar()->SetPosition(qtpBelowRibbon);
}

// An application menu of commands, recent clips and two buttons on the application button.
TdxBarApplicationMenu* AddApplicationMenu(TForm* Form, TdxBarManager* Manager, TdxRibbon* Ribbon) {
  auto* menu = new TdxBarApplicationMenu(Form);
  const char* commands[] = {"&New Job", "&Open Clips...", "&Save Job", "Save &As...", "&Print", "&Close"};
  for (Integer i = 0; i < 6; ++i) {
    auto* b = static_cast<TdxBarLargeButton*>(Manager->AddItem(TdxBarLargeButton::StaticClass()));
    b->SetCaption(commands[i]);
    b->SetLargeImageIndex(i % 6);
    menu->ItemLinks()->AddItemLink(b)->SetBeginGroup(i == 4);
  }
  for (const char* clip : {"Holiday 2026.mkv", "Interview.mp4", "Trailer cut.avi", "Concert.mov"})
    menu->ExtraPaneItems()->AddItem()->SetText(clip);
  menu->SetExtraPaneHeader("Recent Clips");
  for (const char* caption : {"Op&tions", "E&xit"}) {
    auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
    b->SetCaption(caption);
    menu->Buttons()->AddButton()->SetItem(b);
  }
  Ribbon->ApplicationButton()->SetMenu(menu);
  return menu;
}

// A group button for the first group on the quick access toolbar.
TdxRibbonQuickAccessGroupButton* AddGroupButton(TdxBarManager* Manager, TdxRibbon* Ribbon) {
  TdxBar* quick = Ribbon->QuickAccessToolbar()->Toolbar();
  TdxRibbonTab* tab = Ribbon->Tabs()->Count() ? Ribbon->Tabs()->Items(0) : nullptr;
  if (!quick || !tab || !tab->Groups()->Count()) return nullptr;
  auto* button = static_cast<TdxRibbonQuickAccessGroupButton*>(
      Manager->AddItem(TdxRibbonQuickAccessGroupButton::StaticClass()));
  quick->ItemLinks()->AddItemLink(button);
  button->SetToolbar(tab->Groups()->Items(0)->ToolBar());
  return button;
}

bool WritePicture(THeadlessDisplay& Display, TForm* Form, const std::string& File) {
  TRasterImage image;
  image.Width = Form->Width() + 240;
  image.Height = Form->Height() + 240;
  image.Pixels.resize(size_t(image.Width) * image.Height);
  for (Integer y = 0; y < image.Height; ++y)
    for (Integer x = 0; x < image.Width; ++x)
      image.At(x, y) = 0xFF000000u | Display.ScreenPixel(Form->Left() + x, Form->Top() + y);
  std::vector<uint8_t> png;
  if (!EncodePNG(image, png)) return false;
  std::ofstream out(File, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  String scheme = "Blue";
  bool strip = false, minimized = false, keytips = false, mdi = false, dock = false;
  bool below = false, mark = false, collapsed = false, appmenu = false, groupbutton = false;
  Integer width = 760, quick = -1;
  std::string png;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--strip"))
      strip = true;
    else if (!std::strcmp(argv[i], "--minimized"))
      minimized = true;
    else if (!std::strcmp(argv[i], "--keytips"))
      keytips = true;
    else if (!std::strcmp(argv[i], "--mdi"))
      mdi = true;
    else if (!std::strcmp(argv[i], "--dock"))
      dock = true;
    else if (!std::strcmp(argv[i], "--quick") && i + 1 < argc)
      quick = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--below"))
      below = true;
    else if (!std::strcmp(argv[i], "--mark"))
      mark = true;
    else if (!std::strcmp(argv[i], "--appmenu"))
      appmenu = true;
    else if (!std::strcmp(argv[i], "--groupbutton"))
      groupbutton = true;
    else if (!std::strcmp(argv[i], "--collapsed"))
      collapsed = true;
    else if (!std::strcmp(argv[i], "--width") && i + 1 < argc)
      width = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--png") && i + 1 < argc)
      png = argv[++i];
    else
      scheme = argv[i];
  }
  THeadlessDisplay headless;
#ifdef RIBBONSAMPLE_QT
  TQtDisplay* qt = png.empty() ? new TQtDisplay() : nullptr;
  if (qt)
    SetDisplay(qt);
  else
    SetDisplay(&headless);
#else
  if (png.empty()) {
    std::fprintf(stderr, "ribbonsample: no desktop display in this build; use --png FILE\n");
    return 2;
  }
  SetDisplay(&headless);
#endif
  InitializeAppUnits();
  int result = 0;
  {
    Application->Initialize();
    TForm* form = BuildForm(scheme, strip, width);
    auto* ribbon = static_cast<TdxRibbon*>(form->FindComponent("Ribbon"));
    if (minimized) ribbon->SetShowTabGroups(false);
    if (quick >= 0) AddQuickAccessToolbar(static_cast<TdxBarManager*>(ribbon->BarManager()), ribbon, quick, below);
    auto* manager = static_cast<TdxBarManager*>(ribbon->BarManager());
    TdxBarApplicationMenu* menu = appmenu ? AddApplicationMenu(form, manager, ribbon) : nullptr;
    TdxRibbonQuickAccessGroupButton* group = groupbutton ? AddGroupButton(manager, ribbon) : nullptr;
    if (mdi) {
      form->SetFormStyle(fsMDIForm);
      form->SetHeight(480);
    }
    form->Show();
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    if (mdi) AddDocuments(form);
    if (dock) AddDocking(form);
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    if (mark && ribbon->QuickAccessToolbar()->Toolbar())
      if (auto* bar = dynamic_cast<TdxRibbonQuickAccessBarControl*>(ribbon->QuickAccessToolbar()->Toolbar()->GetBarControl()))
        bar->ShowMarkPopup(true);
    if (collapsed && ribbon->ActiveTab())
      if (auto* groups = dynamic_cast<TdxRibbonGroupsDockControl*>(ribbon->ActiveTab()->DockControl()))
        for (Integer i = groups->GroupsViewInfo()->GroupCount() - 1; i >= 0; --i)
          if (TdxRibbonGroupBarControl* g = groups->GroupsViewInfo()->GroupBarControl(i); g && g->Collapsed()) {
            g->ShowCollapsedPopup(true);
            break;
          }
    if (group)
      for (Integer i = 0; i < group->LinkCount(); ++i)
        if (auto* c = dynamic_cast<TdxRibbonQuickAccessGroupButtonControl*>(group->Links(i)->Control())) c->DoDropDown(true);
    if (menu && png.empty()) {
      // Opened as the keyboard opens it: the menu runs in the application's loop.
      PostMessage(ribbon->Handle(), 0x807D, 0, 0);
    } else if (menu) {
      // Off-screen the menu opens where the ribbon opens it, without a loop of its own.
      const TRect b = ribbon->ViewInfo()->ApplicationButtonBounds();
      const TPoint at = ribbon->ClientToScreen(TPoint{b.left, ribbon->ViewInfo()->GetTabsBounds().top});
      const TPoint o = ribbon->ClientToScreen(TPoint{0, 0});
      const TRect button{b.left + o.x, b.top + o.y, b.right + o.x, b.bottom + o.y};
      menu->PopupForOwner(at.x, at.y, 0, 0, false, &button, false, ribbon);
    }
    std::unique_ptr<TdxRibbonKeyTipWindows> tips;
    if (minimized && ribbon->Tabs()->Count() > 1) {
      ribbon->Tabs()->Items(1)->SetActive(true);
      ribbon->ShowTabGroupsPopup();
    }
    if (keytips) {
      tips = std::make_unique<TdxRibbonKeyTipWindows>(ribbon);
      for (const TdxBarKeyTipInfo& tip : dxRibbonKeyTips(ribbon)) {
        TObject* window = nullptr;
        tips->AddKeyTipWindow(tip.KeyTip, tip.BasePoint, window, tip.Enabled, tip.VertAlign, tip.HorzAlign);
      }
      tips->ShowKeyTipWindows();
    }
    if (png.empty()) {
      Application->Run();
    } else {
      for (int i = 0; i < 5; ++i) Application->ProcessMessages();
      result = WritePicture(headless, form, png) ? 0 : 1;
    }
    tips.reset();
    delete form;
  }
  FinalizeAppUnits();
  SetDisplay(nullptr);
#ifdef RIBBONSAMPLE_QT
  delete qt;
#endif
  return result;
}
