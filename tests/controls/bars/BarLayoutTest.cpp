// Storing and reading the bar layout in INI stores.
#include "dxBar.h"
#include "dxBarControls.h"
#include "dxBarSubItems.h"
#include "StdCtl.h"
#include "Registry.h"
#include "TempDir.h"
#include "platform/vcl/VclTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class TLayoutButton : public TdxBarItem {
  VC_DECLARE_CLASS(TLayoutButton, TdxBarItem)
public:
  explicit TLayoutButton(TComponent* AOwner) : TdxBarItem(AOwner) {}
};
VC_IMPLEMENT_CLASS(TLayoutButton) {}

// Answers the next message box from inside its own loop: notes what it says, then presses Key.
struct TBoxAnswer {
  static inline THeadlessDisplay* Display = nullptr;
  static inline UINT Key = 0;
  static inline String Caption, Text;
  static void Arm(THeadlessDisplay& ADisplay, UINT AKey) {
    Display = &ADisplay;
    Key = AKey;
    Caption = Text = "(no box)";
    SetTimer(nullptr, 0, 10, &Fire);
    AdvanceClock(20);
  }
  static void Fire(HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    HWND box = FindWindow("StdCtl.MessageBox", nullptr);
    Text = MessageBoxText(box);
    char caption[256] = {};
    GetWindowText(box, caption, sizeof caption);
    Caption = caption;
    Display->Key(Key);
  }
};

class BarLayoutTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    InitializeDxBar();
    RegisterBarItemClass(TLayoutButton::StaticClass(), nullptr, true);
    Build();
  }
  void Build() {
    Form = CreateForm<TForm>(Application);
    Form->SetName("FormMain");
    Manager = new TdxBarManager(Form);
    Manager->SetName("dxBarManager");
    // Shaped like the converter's main window: three bars of large buttons.
    const char* bars[][4] = {{"File", "Add", "Remove", "Clear"}, {"Edit", "Cut", "Crop", "Effects"},
                             {"Help", "Help", "About", "Site"}};
    for (auto& b : bars) {
      TdxBar* bar = Manager->Bars()->Add();
      bar->SetCaption(b[0]);
      bar->SetDockingStyle(dsTop);
      for (int i = 1; i < 4; ++i) bar->ItemLinks()->AddItemLink(Button(b[i]));
      bar->SetVisible(true);
    }
  }
  void TearDown() override {
    delete Form;
    FinalizeDxBar();
    TVclTest::TearDown();
  }
  TdxBarItem* Button(const String& Name) {
    TdxBarItem* i = Manager->AddItem(TLayoutButton::StaticClass());
    i->SetName(Name);
    i->SetCaption(Name);
    return i;
  }
  static String Names(TdxBarItemLinks* L) {
    String s;
    for (Integer i = 0; i < L->Count(); ++i) s += (i ? " " : "") + (L->GetLink(i)->Item() ? L->GetLink(i)->Item()->Name() : "?");
    return s;
  }
  static String Sections(TCustomIniFile& Ini) {
    TStringList l;
    Ini.ReadSections(&l);
    return l.CommaText();
  }
  TdxBarItemLinks* Links(Integer Bar) { return Manager->Bars()->GetBar(Bar)->ItemLinks(); }
  // A "Recent" menu at the end of the first bar, as the form gives it: "One Two Three".
  TdxBarSubItem* AddMenu() {
    auto* menu = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
    menu->SetName("Recent");
    menu->SetCaption("Recent");
    for (const char* name : {"One", "Two", "Three"}) menu->ItemLinks()->AddItemLink(Button(name));
    Links(0)->AddItemLink(menu);
    return menu;
  }
  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
};

TEST_F(BarLayoutTest, SectionsOfTheMainWindowLayout) {
  TMemIniFile ini;
  EXPECT_EQ(Manager->GetDefaultBaseName(), "FormMain.dxBarManager.");
  Manager->SaveToIniFileObject(&ini, Manager->GetDefaultBaseName(), 0);
  String b = "FormMain.dxBarManager.";
  String want = b + "Main," + b + "Items";
  for (int bar = 0; bar < 3; ++bar) {
    want += "," + b + "Bar" + IntToStr(bar);
    for (int j = 0; j < 3; ++j) want += "," + b + "Bar" + IntToStr(bar) + ".ItemLink" + IntToStr(j);
  }
  EXPECT_EQ(Sections(ini), want);
  EXPECT_EQ(ini.ReadInteger(b + "Main", "Version", 0), 35);
  EXPECT_EQ(ini.ReadInteger(b + "Main", "BarCount", 0), 3);
  EXPECT_EQ(ini.ReadInteger(b + "Items", "ItemCount", 0), 9);
  EXPECT_EQ(ini.ReadString(b + "Bar1.ItemLink2", "ItemName", ""), "Effects");
  EXPECT_EQ(ini.ReadString(b + "Bar1", "Caption", ""), "Edit");
}

TEST_F(BarLayoutTest, WritingAgainLeavesNoStaleSectionsAndKeepsOtherBases) {
  TMemIniFile ini;
  ini.WriteString("Other.Main", "Keep", "1");
  String b = Manager->GetDefaultBaseName();
  Manager->SaveToIniFileObject(&ini, b, 0);
  delete Links(0)->GetLink(2);
  delete Manager->Bars()->GetBar(2);
  Manager->SaveToIniFileObject(&ini, b, 0);
  EXPECT_FALSE(ini.SectionExists(b + "Bar0.ItemLink2"));
  EXPECT_FALSE(ini.SectionExists(b + "Bar2"));
  EXPECT_FALSE(ini.SectionExists(b + "Bar2.ItemLink0"));
  EXPECT_TRUE(ini.SectionExists(b + "Bar1.ItemLink2"));
  EXPECT_EQ(ini.ReadString("Other.Main", "Keep", ""), "1");
}

TEST_F(BarLayoutTest, LinkAndBarValuesComeBack) {
  TMemIniFile ini;
  TdxBar* edit = Manager->Bars()->GetBar(1);
  TdxBarItemLink* crop = Links(1)->GetLink(1);
  crop->SetBeginGroup(true);
  crop->SetUserCaption("Trim");
  crop->SetUserDefine(crop->UserDefine() + TdxBarUserDefines{udGlyph});
  crop->SetPosition(ipContinuesRow);
  crop->SetViewLevels(TdxBarItemViewLevels{ivlSmallIcon});
  Links(1)->GetLink(2)->SetVisible(false);
  edit->SetRow(2);
  edit->SetDockingStyle(dsLeft);
  edit->SetFloatLeft(-40);
  Manager->Bars()->GetBar(2)->SetVisible(false);
  String b = Manager->GetDefaultBaseName();
  Manager->SaveToIniFileObject(&ini, b, 0);
  EXPECT_FALSE(ini.ValueExists(b + "Bar1.ItemLink1", "UserGlyph"));  // no glyph in INI files

  // Another manager of the same shape reads it.
  delete Form;
  Build();
  Manager->LoadFromIniFileObject(&ini, b, 0);
  edit = Manager->Bars()->GetBar(1);
  crop = Links(1)->GetLink(1);
  EXPECT_EQ(Names(Links(1)), "Cut Crop Effects");
  EXPECT_TRUE(crop->BeginGroupField());
  EXPECT_EQ(crop->GetEffectiveCaption(), "Trim");
  EXPECT_TRUE(crop->UserDefine().Contains(udGlyph));
  EXPECT_EQ(crop->Position(), ipContinuesRow);
  EXPECT_EQ(crop->ViewLevels(), TdxBarItemViewLevels{ivlSmallIcon});
  EXPECT_FALSE(Links(1)->GetLink(2)->Visible());
  EXPECT_EQ(ini.ReadInteger(b + "Bar1", "Row", -1), 2);
  // The row is read under the update lock, which appends empty rows up to it; the lock's end
  // frees them, so the only bar of the left site ends in its first row.
  EXPECT_EQ(edit->Row(), 0);
  EXPECT_EQ(Manager->Bars()->GetDockControl(dsLeft)->GetRowCount(), 1);
  EXPECT_EQ(edit->DockingStyle(), dsLeft);
  EXPECT_EQ(edit->FloatLeft(), -40);
  EXPECT_TRUE(edit->Visible());
  EXPECT_FALSE(Manager->Bars()->GetBar(2)->Visible());
}

// A link's own paint style that the item has come to share since is still the link's own after
// the layout is read back: the item may change again.
TEST_F(BarLayoutTest, ALinksOwnPaintStyleComesBackEvenWhenTheItemSharesIt) {
  TMemIniFile ini;
  TdxBarItemLink* add = Links(0)->GetLink(0);
  add->SetUserPaintStyle(psCaption);
  ASSERT_TRUE(add->UserDefine().Contains(udPaintStyle));
  add->Item()->SetPaintStyle(psCaption);
  String b = Manager->GetDefaultBaseName();
  Manager->SaveToIniFileObject(&ini, b, 0);
  delete Form;
  Build();
  Links(0)->GetLink(0)->Item()->SetPaintStyle(psCaption);
  Manager->LoadFromIniFileObject(&ini, b, 0);
  add = Links(0)->GetLink(0);
  EXPECT_TRUE(add->UserDefine().Contains(udPaintStyle));
  EXPECT_EQ(add->UserPaintStyle(), psCaption);
  add->Item()->SetPaintStyle(psCaptionGlyph);
  EXPECT_EQ(add->GetEffectivePaintStyle(), psCaption);
}

TEST_F(BarLayoutTest, LinksOfNewItemsLandAfterTheirPredecessor) {
  TMemIniFile ini;
  String b = Manager->GetDefaultBaseName();
  Manager->SaveToIniFileObject(&ini, b, 0);
  // The program gains two items after the layout was stored, in the middle and at the front.
  Links(0)->InsertLink(1)->SetItem(Button("Import"));
  Links(0)->InsertLink(0)->SetItem(Button("New"));
  Links(0)->GetLink(3)->SetItem(nullptr);  // the user had removed "Remove"... then restores the layout
  EXPECT_EQ(Names(Links(0)), "New Add Import Clear");
  Manager->LoadFromIniFileObject(&ini, b, 0);
  EXPECT_EQ(Names(Links(0)), "New Add Import Remove Clear");
}

// A link of a new item that came into a bar by merging stays in that bar as its own when the
// layout is read: the merge undone by the reading leaves it, and the next layout stores it.
TEST_F(BarLayoutTest, AMergedLinkOfANewItemStaysAsTheBarsOwn) {
  TMemIniFile ini;
  String b = Manager->GetDefaultBaseName();
  Manager->SaveToIniFileObject(&ini, b, 0);
  TdxBar* help = Manager->Bars()->GetBar(2);
  help->ItemLinks()->AddItemLink(Button("Tips"));
  Manager->Bars()->GetBar(0)->Merge(help);
  ASSERT_EQ(Names(Links(0)), "Add Remove Clear Help About Site Tips");
  Manager->LoadFromIniFileObject(&ini, b, 0);
  EXPECT_EQ(Names(Links(0)), "Add Remove Clear Tips");
  EXPECT_EQ(Names(Links(2)), "Help About Site Tips");
  TMemIniFile again;
  Manager->SaveToIniFileObject(&again, b, 0);
  EXPECT_EQ(again.ReadInteger(b + "Bar0", "ItemLinkCount", 0), 4);
  EXPECT_EQ(again.ReadString(b + "Bar0.ItemLink3", "ItemName", ""), "Tips");
}

TEST_F(BarLayoutTest, NoBarsStoredLeavesTheBars) {
  TMemIniFile ini;
  String b = Manager->GetDefaultBaseName();
  ini.WriteInteger(b + "Main", "BarCount", 0);
  ini.WriteInteger(b + "Main", "MenuAnimations", maSlide);
  Manager->LoadFromIniFileObject(&ini, b, 0);
  EXPECT_EQ(Manager->MenuAnimations(), maSlide);
  EXPECT_EQ(Names(Links(2)), "Help About Site");
  EXPECT_TRUE(Manager->Bars()->GetBar(2)->Visible());
}

TEST_F(BarLayoutTest, DamagedLinkSectionsLeaveNoLinkWithoutItem) {
  TMemIniFile ini;
  String b = Manager->GetDefaultBaseName();
  Manager->SaveToIniFileObject(&ini, b, 0);
  ini.WriteString(b + "Bar0.ItemLink0", "ItemName", "");
  ini.DeleteKey(b + "Bar0.ItemLink1", "ItemName");
  ini.WriteString(b + "Bar1.ItemLink1", "ItemName", "NoSuchItem");
  Manager->LoadFromIniFileObject(&ini, b, 0);
  EXPECT_EQ(Names(Links(0)), "Clear");
  EXPECT_EQ(Names(Links(1)), "Cut Effects");
}

TEST_F(BarLayoutTest, DamagedCountsReadNoFurtherThanTheStoredSections) {
  TMemIniFile ini;
  String b = Manager->GetDefaultBaseName();
  Manager->SaveToIniFileObject(&ini, b, 0);
  ini.WriteInteger(b + "Main", "BarCount", 2000000000);
  ini.WriteInteger(b + "Bar0", "ItemLinkCount", 2000000000);
  ini.WriteInteger(b + "Bar1", "ItemLinkCount", 2);
  ini.WriteString(b + "Bar3", "Caption", "Stored");
  ini.WriteString(b + "Bar5", "Caption", "Past a gap");
  Manager->LoadFromIniFileObject(&ini, b, 0);
  ASSERT_EQ(Manager->Bars()->Count(), 4) << "one bar added for the stored fourth section, none past the gap";
  EXPECT_EQ(Manager->Bars()->GetBar(3)->Caption(), "Stored");
  EXPECT_EQ(Names(Links(0)), "Add Remove Clear");
  EXPECT_EQ(Names(Links(1)), "Cut Crop") << "a smaller count still reads only what it counts";
}

// A link section missing from the store drops that link alone: the links stored after it come
// back, in an INI store and in the registry alike; sections past the count stay unread.
TEST_F(BarLayoutTest, AMissingLinkSectionDropsThatLinkAlone) {
  TempDir tmp;
  SetRegistryFileName(tmp / "registry");
  const String key = "\\Software\\Converter\\Bars";
  TMemIniFile ini;
  const String b = Manager->GetDefaultBaseName();
  struct TCase {
    const char* Name;
    std::function<void()> Save, Damage, Load;
  } cases[] = {
      {"ini", [&] { Manager->SaveToIniFileObject(&ini, b, 0); },
       [&] {
         ini.EraseSection(b + "Bar0.ItemLink1");
         ini.WriteString(b + "Bar1.ItemLink3", "ItemName", "Site");
       },
       [&] { Manager->LoadFromIniFileObject(&ini, b, 0); }},
      {"registry", [&] { Manager->SaveToRegistry(key); },
       [&] {
         TRegistry reg;
         ASSERT_TRUE(reg.DeleteKey(key + "\\Bar0\\ItemLink1"));
         ASSERT_TRUE(reg.OpenKey(key + "\\Bar1\\ItemLink3", true));
         reg.WriteString("ItemName", "Site");
         reg.CloseKey();
       },
       [&] { Manager->LoadFromRegistry(key); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Save();
    c.Damage();
    Links(0)->Clear();
    c.Load();
    EXPECT_EQ(Names(Links(0)), "Add Clear");
    EXPECT_EQ(Names(Links(1)), "Cut Crop Effects");
    delete Form;
    Build();
  }
  SetRegistryFileName("");
}

// A site that lies below another component than the manager's form (a frame on it, another form)
// is stored by its path from a form and found again by it when the layout is read.
TEST_F(BarLayoutTest, ASiteOnAFrameOrAnotherFormComesBackByItsPath) {
  auto* frame = new TFrame(Form);
  frame->SetName("Holder");
  frame->SetParent(Form);
  auto* tools = CreateForm<TForm>(Application);
  tools->SetName("Tools");
  struct TCase {
    TComponent* Owner;
    const char* Path;
  } cases[] = {{frame, "FormMain.Holder.Site"}, {tools, "Tools.Site"}};
  String b = Manager->GetDefaultBaseName();
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Path);
    auto* site = new TdxBarDockControl(k.Owner);
    site->SetName("Site");
    site->SetBarManager(Manager);
    site->SetParent(static_cast<TWinControl*>(k.Owner));
    TdxBar* bar = Manager->Bars()->GetBar(1);
    bar->SetDockControl(site);
    TMemIniFile ini;
    Manager->SaveToIniFileObject(&ini, b, 0);
    EXPECT_EQ(ini.ReadString(b + "Bar1", "DockControl", ""), k.Path);
    bar->SetDockControl(nullptr);
    bar->SetDockingStyle(dsTop);
    Manager->LoadFromIniFileObject(&ini, b, 0);
    EXPECT_EQ(bar->DockControl(), site);
    EXPECT_TRUE(bar->Visible());
    bar->SetDockControl(nullptr);
    delete site;
  }
  delete tools;
}

TEST_F(BarLayoutTest, IniFileOfTheManagerOnDisk) {
  TempDir tmp;
  String name = tmp / "bars.ini";
  Manager->Bars()->GetBar(0)->SetCaption("Files");
  Manager->SaveToIniFile(name);
  Manager->Bars()->GetBar(0)->SetCaption("Changed");
  Manager->LoadFromIniFile(name);
  EXPECT_EQ(Manager->Bars()->GetBar(0)->Caption(), "Files");
  EXPECT_TRUE(TIniFile(name).SectionExists("FormMain.dxBarManager.Bar0.ItemLink0"));
}

// The registry layout lies in the key the path names: the main values in the key itself, bars
// and their links in subkeys below it; writing again replaces that key and nothing beside it.
TEST_F(BarLayoutTest, TheRegistryLayoutLiesInTheKeyAtItsPath) {
  TempDir tmp;
  SetRegistryFileName(tmp / "registry");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Converter\\Other", true));
  reg.WriteInteger("Keep", 1);
  reg.CloseKey();
  for (const char* path : {"\\Software\\Converter\\Bars", "Software\\Converter\\Bars\\"}) {
    SCOPED_TRACE(path);
    Manager->SaveToRegistry(path);
    TStringList keys;
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Converter\\Bars"));
    EXPECT_EQ(reg.ReadInteger("Version"), 35);
    EXPECT_EQ(reg.ReadInteger("BarCount"), 3);
    EXPECT_TRUE(reg.ValueExists("ShowHint"));
    reg.GetKeyNames(&keys);
    reg.CloseKey();
    EXPECT_EQ(keys.Count(), 4);
    struct Row {
      const char* Key;
      const char* Value;
      const char* Text;
    };
    const Row rows[] = {{"Items", "ItemCount", "9"},
                        {"Bar0", "Caption", "File"},
                        {"Bar2", "Caption", "Help"},
                        {"Bar1\\ItemLink2", "ItemName", "Effects"}};
    for (const Row& r : rows) {
      ASSERT_TRUE(reg.OpenKeyReadOnly(String("\\Software\\Converter\\Bars\\") + r.Key)) << r.Key;
      EXPECT_EQ(reg.GetDataType(r.Value) == rdInteger ? IntToStr(reg.ReadInteger(r.Value)) : reg.ReadString(r.Value),
                r.Text)
          << r.Key;
      reg.CloseKey();
    }
    EXPECT_FALSE(reg.KeyExists("\\Software\\Converter\\Bars\\Software"));
    EXPECT_TRUE(reg.KeyExists("\\Software\\Converter\\Other"));
    delete Manager->Bars()->GetBar(2);
    Manager->SaveToRegistry(path);
    EXPECT_FALSE(reg.KeyExists("\\Software\\Converter\\Bars\\Bar2"));
    delete Form;
    Build();
  }
  SetRegistryFileName("");
}

// What the user made of a menu while customizing (a link deleted, one renamed, one moved) is in
// the stored layout and comes back with it, from an INI file and from the registry alike.
TEST_F(BarLayoutTest, AMenusLinksTheUserChangedComeBackWithTheLayout) {
  TempDir tmp;
  SetRegistryFileName(tmp / "registry");
  String file = tmp / "bars.ini", key = "\\Software\\Converter\\Bars";
  TdxBarSubItem* menu = AddMenu();
  delete menu->ItemLinks()->GetLink(1);
  menu->ItemLinks()->GetLink(1)->SetUserCaption("Third");
  menu->ItemLinks()->MoveLink(1, 0);
  ASSERT_EQ(Names(menu->ItemLinks()), "Three One");
  Manager->SaveToIniFile(file);
  Manager->SaveToRegistry(key);
  TIniFile stored(file);
  String b = "FormMain.dxBarManager.";
  EXPECT_EQ(stored.ReadInteger(b + "SubItem_Recent", "ItemLinkCount", -1), 2);
  EXPECT_EQ(stored.ReadString(b + "SubItem_Recent.ItemLink0", "ItemName", ""), "Three");
  EXPECT_EQ(stored.ReadString(b + "SubItem_Recent.ItemLink0", "UserCaption", ""), "Third");
  EXPECT_FALSE(stored.SectionExists(b + "SubItem_Recent.ItemLink2"));

  for (bool registry : {false, true}) {
    SCOPED_TRACE(registry ? "registry" : "INI file");
    delete Form;
    Build();
    menu = AddMenu();
    if (registry)
      Manager->LoadFromRegistry(key);
    else
      Manager->LoadFromIniFile(file);
    EXPECT_EQ(Names(menu->ItemLinks()), "Three One");
    EXPECT_EQ(menu->ItemLinks()->GetLink(0)->GetEffectiveCaption(), "Third");
    EXPECT_EQ(Names(Links(0)), "Add Remove Clear Recent");
  }
  SetRegistryFileName("");
}

// A layout stored before the menu had a section of its own leaves the menu as the form gave it;
// a toolbar reset brings the menus below the bar back to the form's links too.
TEST_F(BarLayoutTest, AMenuWithoutStoredLinksKeepsItsOwnAndResetsWithItsBar) {
  TMemIniFile older;
  String b = Manager->GetDefaultBaseName();
  Manager->SaveToIniFileObject(&older, b, 0);
  TdxBarSubItem* menu = AddMenu();
  Manager->LoadFromIniFileObject(&older, b, 0);
  EXPECT_EQ(Names(menu->ItemLinks()), "One Two Three");

  Manager->SaveInitialState();
  EXPECT_TRUE(Manager->SavedState()->SectionExists(b + "SubItem_Recent.ItemLink2"));
  delete menu->ItemLinks()->GetLink(0);
  menu->ItemLinks()->GetLink(0)->SetMostRecentlyUsed(false);
  Manager->Bars()->GetBar(0)->Reset();
  EXPECT_EQ(Names(menu->ItemLinks()), "One Two Three");
  EXPECT_TRUE(menu->ItemLinks()->GetLink(1)->MostRecentlyUsed());
  // The usage reset reads the menu's marks from the saved state as well.
  menu->ItemLinks()->GetLink(2)->SetMostRecentlyUsed(false);
  Manager->ResetUsageData();
  EXPECT_TRUE(menu->ItemLinks()->GetLink(2)->MostRecentlyUsed());
}

TEST_F(BarLayoutTest, UsageResetReadsTheSavedInitialState) {
  Manager->SaveInitialState();
  String b = Manager->GetDefaultBaseName();
  EXPECT_TRUE(Manager->SavedState()->ValueExists(b + "Bar0.ItemLink0", "MostRecentlyUsed"));
  EXPECT_EQ(Manager->FindSavedBarByCaption("Edit"), 1);
  EXPECT_EQ(Manager->FindSavedBarByCaption("Nowhere"), -1);
  TdxBarItemLink* l = Links(1)->GetLink(0);
  l->SetMostRecentlyUsed(false);
  EXPECT_EQ(l->UseCount(), 0);
  Manager->ResetUsageData();
  EXPECT_TRUE(l->MostRecentlyUsed());
  EXPECT_EQ(l->UseCount(), 20);
}

// Use counts and recent places of a bar's links come back even when the stored places do not
// run from 0 to the number of links read.
TEST_F(BarLayoutTest, EveryStoredUseCountComesBackWithItsRecentPlace) {
  struct Case {
    const char* What;
    bool UnnamedLinkUsedLast;  // a link the layout never stores leads the recent order
    Integer DamagedLink;       // a link whose stored place is set far beyond the list, or -1
    const char* Order;         // recent order read back
  };
  const Case cases[] = {
      {"unstored link first", true, -1, "Remove Clear Add"},
      {"place beyond the list", false, 1, "Clear Add Remove"},
  };
  String b = Manager->GetDefaultBaseName();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    delete Form;
    Build();
    // Add used once, Clear five times, Remove twice: recent order Remove Clear Add.
    const std::pair<Integer, int> uses[] = {{0, 1}, {2, 5}, {1, 2}};
    for (auto [link, n] : uses)
      for (int k = 0; k < n; ++k) Links(0)->GetLink(link)->UpdateRecentUsage(true);
    if (c.UnnamedLinkUsedLast)
      Links(0)->AddItemLink(Manager->AddItem(TLayoutButton::StaticClass()))->UpdateRecentUsage(true);
    TMemIniFile ini;
    Manager->SaveToIniFileObject(&ini, b, 0);
    if (c.DamagedLink >= 0) ini.WriteInteger(b + "Bar0.ItemLink" + IntToStr(c.DamagedLink), "RecentIndex", 99);

    delete Form;
    Build();
    Manager->LoadFromIniFileObject(&ini, b, 0);
    TdxBarItemLinks* links = Links(0);
    String order;
    for (Integer r = 0; r < links->RecentCount(); ++r)
      order += (r ? " " : "") + links->RecentLink(r)->Item()->Name();
    EXPECT_EQ(order, c.Order);
    EXPECT_EQ(links->GetLink(0)->UseCount(), 21);
    EXPECT_EQ(links->GetLink(1)->UseCount(), 22);
    EXPECT_EQ(links->GetLink(2)->UseCount(), 25);
    for (Integer i = 0; i < links->Count(); ++i) EXPECT_EQ(links->GetLink(i)->LoadedRecentIndex, -1) << i;
  }
}

TEST_F(BarLayoutTest, ResetBringsBackTheLinksTheFormGave) {
  Manager->SaveInitialState();
  TdxBar* edit = Manager->Bars()->GetBar(1);
  std::vector<String> log;
  Manager->SetOnBarBeforeReset([&](TdxBarManager*, TdxBar* b) { log.push_back("before " + b->Caption() + " " + Names(b->ItemLinks())); });
  Manager->SetOnBarAfterReset([&](TdxBarManager*, TdxBar* b) { log.push_back("after " + b->Caption() + " " + Names(b->ItemLinks())); });
  delete Links(1)->GetLink(0);
  Links(1)->AddItemLink(Manager->GetItemByName("Help"));
  edit->SetRow(3);  // one new row outside an update lock
  Integer row = edit->Row();
  EXPECT_EQ(row, Manager->Bars()->GetDockControl(dsTop)->GetRowCount() - 1);
  edit->Reset();
  EXPECT_EQ(Names(Links(1)), "Cut Crop Effects");
  EXPECT_EQ(edit->Row(), row);  // without UseFullReset the place stays
  EXPECT_EQ(log, (std::vector<String>{"before Edit Crop Effects Help", "after Edit Cut Crop Effects"}));
  Manager->SetUseFullReset(true);
  edit->Reset();
  EXPECT_EQ(edit->Row(), 0);
  EXPECT_TRUE(edit->Visible());
  TdxBar* fresh = Manager->AddToolbar();
  log.clear();
  fresh->Reset();  // not in the saved state
  EXPECT_TRUE(log.empty());
}

TEST_F(BarLayoutTest, ResetsAskFirstAndGoOnlyOnTheirAnswer) {
  Manager->SaveInitialState();
  Application->SetTitle("Converter");
  const String usageText =
      "This will delete the record of the commands you've used in this application and restore the default set of "
      "visible commands to the menus and toolbars. It will not undo any explicit customizations.   Are you sure you "
      "want to proceed?";
  const String toolbarText = "Are you sure you want to reset the changes made to the 'Edit' toolbar?";
  struct TCase {
    bool Toolbar;
    UINT Key;
    bool WantReset;
  } cases[] = {
      {false, 'Y', true},
      {false, 'N', false},
      {false, VK_RETURN, false},  // the second button, No, is the default
      {true, VK_RETURN, true},    // OK is the default
      {true, VK_ESCAPE, false},
  };
  TdxBar* edit = Manager->Bars()->GetBar(1);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Toolbar) + " " + std::to_string(c.Key));
    TdxBarItemLink* l = Links(1)->GetLink(0);
    l->SetMostRecentlyUsed(false);
    delete Links(1)->GetLink(2);
    TBoxAnswer::Arm(FDisplay, c.Key);
    bool reset = c.Toolbar ? edit->ResetWithConfirmation() : Manager->ResetUsageDataWithConfirmation();
    EXPECT_EQ(reset, c.WantReset);
    EXPECT_EQ(TBoxAnswer::Caption, "Converter");
    EXPECT_EQ(TBoxAnswer::Text, c.Toolbar ? toolbarText : usageText);
    if (c.Toolbar)
      EXPECT_EQ(Names(Links(1)), c.WantReset ? "Cut Crop Effects" : "Cut Crop");
    else
      EXPECT_EQ(Links(1)->GetLink(0)->MostRecentlyUsed(), c.WantReset);
    edit->Reset();
  }
}

TEST_F(BarLayoutTest, ALinksOwnPictureTravelsThroughTheRegistryOnly) {
  TempDir tmp;
  SetRegistryFileName(tmp / "registry");
  TdxBarItemLink* crop = Links(1)->GetLink(1);
  TBitmap picture(5, 4);
  picture.Canvas()->Brush()->SetColor(clRed);
  picture.Canvas()->FillRect(TRect{0, 0, 5, 4});
  crop->SetUserGlyph(&picture);
  crop->SetUserCaption("Trim");
  Manager->SaveToRegistry("\\Software\\Converter\\Bars");
  TMemIniFile ini;
  Manager->SaveToIniFileObject(&ini, Manager->GetDefaultBaseName(), 0);

  for (bool registry : {true, false}) {
    SCOPED_TRACE(registry ? "registry" : "INI");
    delete Form;
    Build();
    if (registry)
      Manager->LoadFromRegistry("\\Software\\Converter\\Bars");
    else
      Manager->LoadFromIniFileObject(&ini, Manager->GetDefaultBaseName(), 0);
    crop = Links(1)->GetLink(1);
    EXPECT_EQ(crop->GetEffectiveCaption(), "Trim");
    EXPECT_TRUE(crop->UserDefine().Contains(udGlyph));
    EXPECT_EQ(crop->UserGlyph()->Width(), registry ? 5 : 0);
    if (registry) {
      EXPECT_EQ(crop->UserGlyph()->Canvas()->Pixels(2, 2), clRed);
    }
  }
  SetRegistryFileName("");
}

}  // namespace

