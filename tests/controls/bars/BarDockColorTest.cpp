// The colour of dock sites: the form's colour while the manager follows it, the manager's dock
// colour, or a colour a site keeps of its own; gradient sites draw their background once per size.
#include "dxBarControls.h"
#include "ImageCodecs.h"
#include "IniFiles.h"
#include "platform/vcl/VclTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace {

String DockForm() {
  auto bar = [](const char* Name, const char* Item) {
    return String("    object ") + Name + ": TdxBar\n      Caption = '" + Name +
           "'\n      DockingStyle = dsTop\n      DockedDockingStyle = dsTop\n      Row = 0\n      Visible = True\n"
           "      ItemLinks = <\n        item\n          ItemName = '" + Item + "'\n        end>\n    end\n";
  };
  return "object DockForm: TForm\n  Left = 20\n  Top = 20\n  Width = 400\n  Height = 200\n"
         "  object Manager: TdxBarManager\n    Categories.Strings = ('Default')\n    Style = bmsStandard\n"
         "    object Open: TdxBarButton\n      Caption = 'Open'\n      Category = 0\n    end\n"
         "    object Cut: TdxBarButton\n      Caption = 'Cut'\n      Category = 0\n    end\n" +
         bar("FileBar", "Open") + bar("EditBar", "Cut") + "  end\nend\n";
}

const TColor FormGreen = TColor(0x40A040), DockRed = TColor(0x2020C0), SiteBlue = TColor(0xC04020);

class BarDockColorTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    InitializeDxBar();
    Form = static_cast<TForm*>(ReadComponentFromText(DockForm(), nullptr));
    Manager = FindOwnedBarManager(Form);
    Top = Manager->Bars()->GetDockControl(dsTop);
    // A site of the form's own at the bottom, holding the second bar.
    Site = new TdxBarDockControl(Form);
    Site->SetName("Site");
    Site->SetParent(Form);
    Site->SetBarManager(Manager);
    Site->SetDockAlign(dalBottom);
    Manager->GetBarByName("EditBar")->SetDockControl(Site);
    Form->SetColor(FormGreen);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    FinalizeDxBar();
    TVclTest::TearDown();
  }
  // A pixel of the site's background past its bars.
  COLORREF Background(TdxDockControl* D) const { return ScreenAt(D, D->ClientWidth() - 3, D->ClientHeight() / 2); }
  static COLORREF RGBOf(TColor C) { return ColorToRGB(C) & 0xFFFFFF; }
  void SaveForm(const std::string& Name) {
    TPoint o = Form->ClientToScreen(TPoint{0, 0});
    SaveScreen(TRect{o.x, o.y, o.x + Form->ClientWidth(), o.y + Form->ClientHeight()}, Name);
  }

  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxDockControl* Top = nullptr;
  TdxBarDockControl* Site = nullptr;
};

TEST_F(BarDockColorTest, SitesShowTheFormsColourTheDockColourOrTheirOwn) {
  ASSERT_GT(Top->Height(), 0);
  ASSERT_GT(Site->Height(), 0);
  // Following the owner: both sites show the form's colour, also after it changes.
  EXPECT_TRUE(Manager->AutoDockColor());
  EXPECT_EQ(Manager->DockColor(), FormGreen);
  EXPECT_TRUE(Top->ParentColor());
  EXPECT_EQ(Background(Top), RGBOf(FormGreen));
  EXPECT_EQ(Background(Site), RGBOf(FormGreen));
  SaveForm("dock-colour-auto");
  Form->SetColor(clBtnFace);
  Pump();
  EXPECT_EQ(Background(Top), RGBOf(clBtnFace));
  Form->SetColor(FormGreen);
  Pump();

  // A dock colour of the manager's: every site that keeps none of its own.
  Manager->SetDockColor(DockRed);
  Pump();
  EXPECT_FALSE(Manager->AutoDockColor());
  EXPECT_EQ(Manager->DockColor(), DockRed);
  EXPECT_FALSE(Site->UseOwnColor());
  EXPECT_EQ(Background(Top), RGBOf(DockRed));
  EXPECT_EQ(Background(Site), RGBOf(DockRed));
  SaveForm("dock-colour-manager");

  // A colour set on the site stays through the manager's changes.
  Site->SetColor(SiteBlue);
  EXPECT_TRUE(Site->UseOwnColor());
  Manager->SetDockColor(clBtnFace);
  Pump();
  EXPECT_EQ(Background(Top), RGBOf(clBtnFace));
  EXPECT_EQ(Background(Site), RGBOf(SiteBlue));
  Manager->SetDockColor(DockRed);
  Pump();
  SaveForm("dock-colour-own");
  // Given up, the site takes the manager's again.
  Site->SetUseOwnColor(false);
  Pump();
  EXPECT_EQ(Background(Site), RGBOf(DockRed));

  // Back to following the owner.
  Manager->SetAutoDockColor(true);
  Pump();
  EXPECT_TRUE(Site->ParentColor());
  EXPECT_EQ(Background(Top), RGBOf(FormGreen));
  EXPECT_EQ(Background(Site), RGBOf(FormGreen));
  // ParentColor set on the site is a choice of its own too.
  Site->SetParentColor(false);
  EXPECT_TRUE(Site->UseOwnColor());
}

TEST_F(BarDockColorTest, ASitesOwnColourAndTheDockColourAreWrittenOnlyWhenChosen) {
  struct Case {
    const char* Name;
    std::function<void(BarDockColorTest&)> Set;
    bool ManagerWrites, SiteWrites;
  } cases[] = {
      {"following the form", [](BarDockColorTest&) {}, false, false},
      {"the manager's colour", [](BarDockColorTest& t) { t.Manager->SetDockColor(DockRed); }, true, false},
      {"the site's own", [](BarDockColorTest& t) { t.Site->SetColor(SiteBlue); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Manager->SetAutoDockColor(true);
    Site->SetUseOwnColor(false);
    c.Set(*this);
    String text = WriteComponentToText(Form);
    EXPECT_EQ(text.find("DockColor") != String::npos, c.ManagerWrites) << text;
    EXPECT_EQ(text.find("AutoDockColor = False") != String::npos, c.ManagerWrites);
    EXPECT_EQ(text.find("UseOwnColor = True") != String::npos, c.SiteWrites);
    // Read back, the colours come back as chosen.
    std::unique_ptr<TForm> copy(static_cast<TForm*>(ReadComponentFromText(text, nullptr)));
    TdxBarManager* m = FindOwnedBarManager(copy.get());
    auto* site = dynamic_cast<TdxBarDockControl*>(copy->FindComponent("Site"));
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->BarManager(), m);
    EXPECT_EQ(m->AutoDockColor(), !c.ManagerWrites);
    EXPECT_EQ(site->UseOwnColor(), c.SiteWrites);
    EXPECT_EQ(site->Color(), c.SiteWrites ? SiteBlue : c.ManagerWrites ? DockRed : FormGreen);
  }
}

// A bar in a site of the form is written with the site's name instead of an edge, and read back
// into that site; a bar at an edge of the form keeps its edge.
TEST_F(BarDockColorTest, ABarInASiteOfTheFormIsReadBackIntoIt) {
  String text = WriteComponentToText(Form);
  std::unique_ptr<TForm> copy(static_cast<TForm*>(ReadComponentFromText(text, nullptr)));
  copy->Show();
  Pump();
  TdxBarManager* m = FindOwnedBarManager(copy.get());
  auto* site = dynamic_cast<TdxBarDockControl*>(copy->FindComponent("Site"));
  ASSERT_NE(site, nullptr);
  struct Case {
    const char* Bar;
    TdxDockControl* Site;
    TdxBarDockingStyle Style;
  } cases[] = {{"FileBar", nullptr, dsTop}, {"EditBar", site, dsBottom}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Bar);
    TdxBar* bar = m->GetBarByName(c.Bar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->DockControl(), c.Site);
    EXPECT_EQ(bar->DockingStyle(), c.Style);
    ASSERT_NE(bar->GetBarControl(), nullptr);
    EXPECT_EQ(bar->GetBarControl()->DockControl(), c.Site ? c.Site : m->Bars()->GetDockControl(c.Style));
  }
  TPoint o = copy->ClientToScreen(TPoint{0, 0});
  SaveScreen(TRect{o.x, o.y, o.x + copy->ClientWidth(), o.y + copy->ClientHeight()}, "bar-read-into-site");
  EXPECT_NE(text.find("DockControl = Site"), String::npos) << text;
  // The edge is written once, for the bar at the top edge.
  size_t edge = text.find(" DockingStyle = ");
  ASSERT_NE(edge, String::npos) << text;
  EXPECT_EQ(text.compare(edge, 21, " DockingStyle = dsTop"), 0) << text;
  EXPECT_EQ(text.rfind(" DockingStyle = "), edge) << text;
}

TEST_F(BarDockColorTest, AGradientSiteDrawsItsBackgroundOncePerSize) {
  // The plain looks fill in the colour and cache nothing.
  Top->Repaint();
  EXPECT_TRUE(Top->BackgroundCache()->Empty());
  EXPECT_FALSE(Top->DoubleBuffered());
  Manager->SetStyle(bmsOffice11);
  Pump();
  Top->Repaint();
  Site->Repaint();
  // The gradient ignores the colour, is double buffered and shows through the docked bars.
  EXPECT_NE(Background(Top), RGBOf(FormGreen));
  EXPECT_TRUE(Top->HasImageBackground());
  EXPECT_TRUE(Top->DoubleBuffered());
  EXPECT_TRUE(Manager->GetBarByName("FileBar")->GetBarControl()->DoubleBuffered());
  EXPECT_EQ(Top->BackgroundCache()->Width(), Top->ClientWidth());
  EXPECT_EQ(Top->BackgroundCache()->Height(), Top->ClientHeight());
  // The screen shows what the cache holds.
  EXPECT_EQ(Background(Top),
            Top->BackgroundCache()->Canvas()->Pixels(Top->ClientWidth() - 3, Top->ClientHeight() / 2) & 0xFFFFFF);
  SaveForm("dock-colour-office11");
  // A new size draws it anew at that size.
  Form->SetWidth(Form->Width() + 60);
  Pump();
  Top->Repaint();
  EXPECT_EQ(Top->BackgroundCache()->Width(), Top->ClientWidth());
  // A style change forgets it; the plain look fills in the colour again.
  Manager->SetStyle(bmsStandard);
  EXPECT_TRUE(Top->BackgroundCache()->Empty());
  Pump();
  EXPECT_EQ(Background(Top), RGBOf(FormGreen));
  EXPECT_FALSE(Top->DoubleBuffered());
  EXPECT_FALSE(Manager->GetBarByName("FileBar")->GetBarControl()->DoubleBuffered());
}

}  // namespace

namespace {

// Fresh flat colours reach what was drawn with the old ones: every site and bar window repaints.
TEST_F(BarDockColorTest, RefreshedColoursRepaintSitesAndBars) {
  Manager->SetStyle(bmsFlat);
  Pump();
  std::vector<HWND> windows = {Top->Handle(), Site->Handle()};
  for (const char* name : {"FileBar", "EditBar"}) {
    TdxBarControl* w = Manager->GetBarByName(name)->GetBarControl();
    ASSERT_NE(w, nullptr) << name;
    windows.push_back(w->Handle());
  }
  RECT dirty{};
  for (HWND h : windows) ASSERT_FALSE(GetUpdateRect(h, &dirty, FALSE));
  Manager->RefreshColors();
  for (HWND h : windows) EXPECT_TRUE(GetUpdateRect(h, &dirty, FALSE)) << h;
}

}  // namespace

namespace {

// Docked bars of the plain looks go on with their site's background: its colour, past the links
// and in the frame around them, and the manager's bar picture in the site's own tiling.
TEST_F(BarDockColorTest, DockedBarsOfThePlainLooksShowTheirSitesBackground) {
  const TColor A = TColor(0x2020C0), B = TColor(0xC08020);
  // Stripes 3 and 4 pixels wide: their phase shows where the tiling is anchored.
  auto stripes = std::make_unique<TBitmap>();
  stripes->SetWidth(7);
  stripes->SetHeight(7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) stripes->Canvas()->SetPixels(x, y, x < 3 ? A : B);
  struct TBarCase {
    const char* Bar;
    TdxDockControl* Dock;
  } bars[] = {{"FileBar", Top}, {"EditBar", Site}};
  for (const char* name : {"FileBar", "EditBar"}) Manager->GetBarByName(name)->SetWholeRow(true);
  for (TdxBarManagerStyle style : {bmsStandard, bmsEnhanced, bmsFlat}) {
    Manager->SetStyle(style);
    Manager->Backgrounds()->SetBar(std::make_unique<TBitmap>().get());
    Pump();
    for (const TBarCase& c : bars) {
      TdxBarControl* w = Manager->GetBarByName(c.Bar)->GetBarControl();
      ASSERT_NE(w, nullptr) << c.Bar;
      // Right of the link, left of the mark, and the row between the frame and the links.
      int x = w->ClientWidth() / 2, y = w->ClientHeight() / 2;
      EXPECT_EQ(ScreenAt(w, x, y), RGBOf(FormGreen)) << c.Bar << " style " << int(style);
      EXPECT_EQ(ScreenAt(w, x, -1), RGBOf(FormGreen)) << c.Bar << " style " << int(style);
    }
    if (style == bmsStandard) SaveForm("dock-colour-through-bars");
    // A new colour of the form reaches the bars as it reaches the sites.
    const TColor teal = TColor(0x808020);
    Form->SetColor(teal);
    Pump();
    for (const TBarCase& c : bars) {
      TdxBarControl* w = Manager->GetBarByName(c.Bar)->GetBarControl();
      EXPECT_EQ(ScreenAt(w, w->ClientWidth() / 2, w->ClientHeight() / 2), RGBOf(teal)) << c.Bar << int(style);
    }
    Form->SetColor(FormGreen);
    Pump();
    Manager->Backgrounds()->SetBar(stripes.get());
    Pump();
    for (const TBarCase& c : bars) {
      TdxBarControl* w = Manager->GetBarByName(c.Bar)->GetBarControl();
      int offset = w->ClientToScreen(TPoint{0, 0}).x - c.Dock->ClientToScreen(TPoint{0, 0}).x;
      int y = w->ClientHeight() / 2, wrong = 0;
      for (int x = w->ClientWidth() / 2; x < w->ClientWidth() / 2 + 14; ++x)
        wrong += ScreenAt(w, x, y) != RGBOf((x + offset) % 7 < 3 ? A : B);
      EXPECT_EQ(wrong, 0) << c.Bar << " style " << int(style) << " offset " << offset;
    }
    if (style == bmsStandard) SaveForm("dock-picture-through-bars");
  }
}

// Puts a site in design mode, as the form designer would.
struct TSiteDesignSwitch : TdxBarDockControl {
  static void Set(TdxBarDockControl* S, bool Value) { (S->*&TSiteDesignSwitch::SetDesigning)(Value, false); }
};

// An empty site is 0 pixels thick; in design mode 3, unless it may be 0 there too.
TEST_F(BarDockColorTest, AnEmptySiteIsThinOnlyInDesignMode) {
  struct Case {
    bool Designing, AllowZero;
    Integer Height;
  };
  const Case cases[] = {{false, false, 0}, {false, true, 0}, {true, false, 3}, {true, true, 0}};
  for (const Case& c : cases) {
    auto* empty = new TdxBarDockControl(Form);
    empty->SetParent(Form);
    empty->SetBarManager(Manager);
    TSiteDesignSwitch::Set(empty, c.Designing);
    empty->SetAllowZeroSizeInDesignTime(c.AllowZero);
    empty->SetHeight(40);
    Pump();
    EXPECT_EQ(empty->Height(), c.Height) << c.Designing << c.AllowZero;
    // Allowing it afterwards gives the site its new thickness at once.
    empty->SetAllowZeroSizeInDesignTime(!c.AllowZero);
    EXPECT_EQ(empty->Height(), c.Designing && c.AllowZero ? 3 : 0) << c.Designing << c.AllowZero;
    delete empty;
  }
}

// Setting the border the site shows already keeps it following the manager; another value is its own.
TEST_F(BarDockColorTest, ASiteFollowsTheManagersSunkenBorderUntilGivenAnother) {
  Manager->SetSunkenBorder(false);
  Site->SetSunkenBorder(false);
  EXPECT_FALSE(Site->UseOwnSunkenBorder());
  Manager->SetSunkenBorder(true);
  EXPECT_TRUE(Site->SunkenBorder());
  Site->SetSunkenBorder(false);
  EXPECT_TRUE(Site->UseOwnSunkenBorder());
  Manager->SetSunkenBorder(false);
  Manager->SetSunkenBorder(true);
  EXPECT_FALSE(Site->SunkenBorder());
}

TEST_F(BarDockColorTest, AFormsSitePublishesItsNames) {
  // A stored form names these; a name the class does not find fails the whole form.
  const char* names[] = {"Align",      "AllowDocking", "AllowZeroSizeInDesignTime", "Anchors",   "BarManager",
                         "Color",      "ParentColor",  "SunkenBorder",              "UseOwnColor", "UseOwnSunkenBorder",
                         "Visible",    "BackgroundBitmap", "OnClick",               "OnDblClick", "OnMouseDown",
                         "OnMouseMove", "OnMouseUp",   "OnResize"};
  for (const char* name : names)
    EXPECT_NE(TdxBarDockControl::StaticClass()->FindProp(name), nullptr) << name;
}

// A site of a descendant's own: each slot notes that the library asked it.
class TSlotSite : public TdxBarDockControl {
public:
  using TdxBarDockControl::TdxBarDockControl;
  mutable std::map<std::string, int> Asked;
  void ArrangeRows() override {
    ++Asked["ArrangeRows"];
    TdxBarDockControl::ArrangeRows();
  }
  void ArrangeRow(Integer RowIndex, Integer Length) override {
    ++Asked["ArrangeRow"];
    TdxBarDockControl::ArrangeRow(RowIndex, Length);
  }
  void FitToRows() override {
    ++Asked["FitToRows"];
    TdxBarDockControl::FitToRows();
  }
  bool UsesBarRows() const override {
    ++Asked["UsesBarRows"];
    return true;
  }
  // Keeps its bars when a stored layout names no site for them.
  bool CanUndockOnRestore() const override {
    ++Asked["CanUndockOnRestore"];
    return false;
  }
  // Always through an off-screen picture, though its background is plain.
  bool NeedsDoubleBuffering() const override {
    ++Asked["NeedsDoubleBuffering"];
    return true;
  }
  void FillBackground(HDC DC, const TRect& R) override {
    ++Asked["FillBackground"];
    TdxBarDockControl::FillBackground(DC, R);
  }
  bool HasBackgroundBitmap() const override {
    ++Asked["HasBackgroundBitmap"];
    return TdxBarDockControl::HasBackgroundBitmap();
  }
};

TEST_F(BarDockColorTest, ASitesOwnSlotsAreAskedWhereTheSiteLaysOutPaintsAndReadsALayout) {
  auto* site = new TSlotSite(Form);
  site->SetBarManager(Manager);
  site->SetParent(Form);
  site->SetDockAlign(dalBottom);
  TdxBar* file = Manager->GetBarByName("FileBar");
  Pump();
  struct TCase {
    const char* Slot;
    std::function<void()> Act;
    std::function<bool()> Shows;  // what the descendant's answer does
  };
  const TCase cases[] = {
      {"UsesBarRows", [&] { file->SetDockControl(site); }, [&] { return file->DockControl() == site; }},
      {"ArrangeRows", [&] { site->Rearrange(); }, [] { return true; }},
      {"ArrangeRow", [&] { site->Rearrange(); }, [] { return true; }},
      {"FitToRows", [&] { site->Rearrange(); }, [&] { return site->Height() > 0; }},
      {"FillBackground", [&] { site->Repaint(); }, [] { return true; }},
      {"HasBackgroundBitmap", [&] { site->Repaint(); }, [] { return true; }},
      {"NeedsDoubleBuffering", [&] { site->UpdateDoubleBuffered(); }, [&] { return site->DoubleBuffered(); }},
      {"CanUndockOnRestore",
       [&] {
         TMemIniFile ini("");
         file->ReadLayout(&ini, "Nothing", 0, true);
       },
       [&] { return file->DockControl() == site; }},
  };
  for (const TCase& c : cases) {
    site->Asked.clear();
    c.Act();
    EXPECT_GT(site->Asked[c.Slot], 0) << c.Slot;
    EXPECT_TRUE(c.Shows()) << c.Slot;
  }
}

}  // namespace
