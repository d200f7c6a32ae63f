// The manager's styles, flat colours and fonts.
#include "cxLookAndFeels.h"
#include "dxBar.h"
#include "dxBarPainters.h"
#include "cxLookAndFeelPainters.h"
#include "platform/vcl/VclTestUtil.h"

#include <gtest/gtest.h>

namespace {

// Checks how a bar manager turns its style, look and feel, skin and fonts into a painter, colours
// and published properties. The fixture gives every test a new form that owns one manager. Several
// tests walk a table of cases over that same manager, so settings carry over from row to row
// unless the loop sets them again. Expected painters are given as the numbers of GetPainterStyle,
// and expected colours and fonts are worked out from the live system settings.
class BarStyleTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    InitializeDxBar();
    Form = CreateForm<TForm>(Application);
    Manager = new TdxBarManager(Form);
  }
  // The form owns the manager, so deleting the form frees both, and this comes before
  // FinalizeDxBar. A test that replaces Form must leave a form here that can be deleted.
  void TearDown() override {
    delete Form;
    FinalizeDxBar();
    TVclTest::TearDown();
  }
  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
};

TEST_F(BarStyleTest, PainterAndEffectiveStyleWithoutVisualStyles) {
  struct Case {
    TdxBarManagerStyle Style;
    TcxLookAndFeelKind Kind;
    bool Native;
    // The value of GetPainterStyle: 0 is the standard painter, 1 the enhanced, 2 the flat and 4
    // the Office 11 one.
    int Painter;
    TdxBarManagerStyle Effective;
  } cases[] = {
      {bmsStandard, lfFlat, false, 0, bmsStandard},
      {bmsEnhanced, lfFlat, false, 1, bmsEnhanced},
      {bmsFlat, lfFlat, false, 2, bmsFlat},
      {bmsXP, lfFlat, false, 1, bmsXP},  // the enhanced painter, but still the XP style
      {bmsOffice11, lfFlat, false, 4, bmsOffice11},
      {bmsUseLookAndFeel, lfStandard, false, 0, bmsStandard},
      {bmsUseLookAndFeel, lfFlat, false, 1, bmsEnhanced},
      {bmsUseLookAndFeel, lfUltraFlat, false, 2, bmsFlat},
      {bmsUseLookAndFeel, lfOffice11, false, 4, bmsOffice11},
      {bmsUseLookAndFeel, lfUltraFlat, true, 2, bmsFlat},  // native needs visual styles
  };
  // The table depends on this: bmsXP gives painter 1 and the native row gives 2 because no visual
  // styles are available.
  EXPECT_FALSE(Manager->AreThemesAvailable());
  for (const Case& c : cases) {
    // Kind and native style are set even for rows whose style ignores them, so that a
    // bmsUseLookAndFeel row never sees what an earlier row left behind.
    Manager->LookAndFeel()->SetKind(c.Kind);
    Manager->LookAndFeel()->SetNativeStyle(c.Native);
    Manager->SetStyle(c.Style);
    EXPECT_EQ(Manager->GetPainterStyle(), c.Painter) << c.Style << " " << c.Kind;
    EXPECT_EQ(Manager->GetEffectiveStyle(), c.Effective) << c.Style << " " << c.Kind;
  }
}

class TSkinPainter : public TcxOffice11LookAndFeelPainter {};

// The default painter is made of the class the painter style names; a skin gives the skinned
// style, whose class is the standard one, while the effective style follows the Kind.
TEST_F(BarStyleTest, TheDefaultPainterIsMadeOfThePainterStylesClass) {
  TSkinPainter skin;
  struct Case {
    TdxBarManagerStyle Style;
    TcxLookAndFeelKind Kind;
    bool Skin;
    int Painter;
    const char* Class;
    TdxBarManagerStyle Effective;
  } cases[] = {
      {bmsStandard, lfFlat, false, 0, "TdxBarStandardPainter", bmsStandard},
      {bmsEnhanced, lfFlat, false, 1, "TdxBarEnhancedPainter", bmsEnhanced},
      {bmsFlat, lfFlat, false, 2, "TdxBarFlatPainter", bmsFlat},
      {bmsXP, lfFlat, false, 1, "TdxBarEnhancedPainter", bmsXP},
      {bmsOffice11, lfFlat, false, 4, "TdxBarOffice11Painter", bmsOffice11},
      {bmsUseLookAndFeel, lfUltraFlat, false, 2, "TdxBarFlatPainter", bmsFlat},
      {bmsUseLookAndFeel, lfUltraFlat, true, 5, "TdxBarStandardPainter", bmsFlat},
      {bmsUseLookAndFeel, lfOffice11, true, 5, "TdxBarStandardPainter", bmsOffice11},
      {bmsOffice11, lfFlat, true, 4, "TdxBarOffice11Painter", bmsOffice11},  // a skin needs the look and feel
  };
  for (const Case& c : cases) {
    Manager->LookAndFeel()->SetKind(c.Kind);
    Manager->LookAndFeel()->SetSkinPainter(c.Skin ? &skin : nullptr);
    Manager->SetStyle(c.Style);
    EXPECT_EQ(Manager->GetPainterStyle(), c.Painter) << c.Style << " " << c.Kind << " " << c.Skin;
    EXPECT_EQ(Manager->GetEffectiveStyle(), c.Effective) << c.Style << " " << c.Kind << " " << c.Skin;
    ASSERT_NE(Manager->GetDefaultPainterClass(), nullptr);
    EXPECT_STREQ(Manager->GetDefaultPainterClass()->ClassName, c.Class) << c.Style << " " << c.Kind;
    EXPECT_EQ(Manager->GetDefaultPainterClass(), Manager->PainterClass());
  }
  // The skin is a local that dies before TearDown deletes the manager, and the last row leaves it
  // set, so the manager must let go of it here.
  Manager->LookAndFeel()->SetSkinPainter(nullptr);
}

// A manager of its own kind answers another painter class: its bars are drawn with that class from
// the start, not only after the next style change.
class TOffice11Manager : public TdxBarManager {
public:
  using TdxBarManager::TdxBarManager;
  // The answer does not depend on Style, so a style change that makes a new painter still ends
  // with this class.
  TdxBarPainterClass PainterClass() const override { return &TdxBarOffice11PainterClassOf; }
};

TEST_F(BarStyleTest, ADescendantsPainterClassDrawsFromTheStart) {
  auto* own = new TOffice11Manager(CreateForm<TForm>(Application));
  // The cast looks at the painter object itself, before any SetStyle call, so it shows which class
  // the first painter was made of.
  EXPECT_NE(dynamic_cast<TdxBarOffice11Painter*>(own->Painter()), nullptr);
  EXPECT_EQ(own->GetDefaultPainterClass(), &TdxBarOffice11PainterClassOf);
  own->SetStyle(bmsStandard);
  EXPECT_NE(dynamic_cast<TdxBarOffice11Painter*>(own->Painter()), nullptr);
  EXPECT_EQ(own->GetDefaultPainterClass(), &TdxBarOffice11PainterClassOf);
  // This manager lives on a second form, which the fixture does not know; deleting that owner
  // frees the manager too.
  delete own->Owner();
}

// What a layout may name on a manager for its style and fonts.
TEST_F(BarStyleTest, TheStyleAndFontPropertiesArePublished) {
  struct Case {
    const char* Name;
    // A null type means that only the property's presence is checked.
    const char* Type;
  } cases[] = {{"Style", "TdxBarManagerStyle"}, {"Font", "TFont"},        {"Scaled", "Boolean"},
               {"UseSystemFont", "Boolean"},    {"NotDocking", nullptr}, {"LookAndFeel", "TcxLookAndFeel"}};
  for (const Case& c : cases) {
    PPropInfo p = TdxBarManager::StaticClass()->FindProp(c.Name);
    ASSERT_NE(p, nullptr) << c.Name;
    if (c.Type) {
      EXPECT_EQ(p->TypeName, c.Type) << c.Name;
    }
  }
  PPropInfo style = TdxBarManager::StaticClass()->FindProp("Style");
  EXPECT_TRUE(style->HasDefault);
  // Streaming leaves out a property that equals its declared default, so the default must match
  // what a new manager starts with.
  EXPECT_EQ(style->DefaultValue, bmsEnhanced);
  EXPECT_EQ(Manager->Style(), bmsEnhanced);
}

TEST_F(BarStyleTest, StandardLookAndFeelTurnsRecentModeOff) {
  TdxBarItemLinks* links = Manager->Bars()->Add()->ItemLinks();
  Manager->SetStyle(bmsXP);
  EXPECT_TRUE(links->IsRecentModeActive());
  Manager->SetStyle(bmsUseLookAndFeel);
  Manager->LookAndFeel()->SetKind(lfStandard);
  // The same links object changes its answer: bmsUseLookAndFeel with lfStandard has the effective
  // style bmsStandard, which has no recent mode.
  EXPECT_FALSE(links->IsRecentModeActive());
}

TEST_F(BarStyleTest, OtherLookAndFeelsTakeTheBarsPainterStyle) {
  TcxLookAndFeel other(nullptr);
  struct Case {
    TdxBarManagerStyle Style;
    TcxLookAndFeelKind Kind;
  } cases[] = {{bmsStandard, lfFlat}, {bmsEnhanced, lfFlat}, {bmsFlat, lfUltraFlat}, {bmsOffice11, lfOffice11}};
  for (const Case& c : cases) {
    // Each row starts from values that no row expects, so a pass proves that both were written.
    // For bmsFlat, lfStandard becomes lfUltraFlat and native turns from true to false.
    other.SetKind(lfStandard);
    other.SetNativeStyle(true);
    Manager->SetStyle(c.Style);
    Manager->ApplyStyleToLookAndFeel(&other);
    EXPECT_EQ(other.Kind(), c.Kind) << c.Style;
    EXPECT_FALSE(other.NativeStyle()) << c.Style;
  }
}

TEST_F(BarStyleTest, FlatColoursFollowTheSystemColours) {
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE);
  // Each channel of the button shadow is cut to eight tenths in whole numbers: 128 gives 1024 / 10
  // = 102.
  EXPECT_EQ(ColorToRGB(TdxBarManager::GetFlatBorderColor()),
            RGB(GetRValue(shadow) * 8 / 10, GetGValue(shadow) * 8 / 10, GetBValue(shadow) * 8 / 10));
  // Moves a channel 16 percent of its way to 255, rounded to nearest by MulDiv: 192 gives 192 + 10
  // = 202.
  auto up = [](int v) { return v + MulDiv(255 - v, 16, 100); };
  EXPECT_EQ(ColorToRGB(TdxBarManager::GetFlatBarColor()),
            RGB(up(GetRValue(face)), up(GetGValue(face)), up(GetBValue(face))));
  // The order must be that of the FlatBrush indexes, since the loop compares entry i with brush i.
  const TColor colors[] = {TdxBarManager::GetFlatBorderColor(), TdxBarManager::GetFlatBarColor(),
                           TdxBarManager::GetFlatDownedColor(), TdxBarManager::GetFlatDownedSelColor(),
                           TdxBarManager::GetFlatSelectionColor()};
  Manager->RefreshColors();
  for (int i = 0; i < 5; ++i) {
    LOGBRUSH lb{};
    ASSERT_NE(Manager->FlatBrush(i), nullptr);
    ASSERT_TRUE(GetObject(Manager->FlatBrush(i), sizeof(lb), &lb));
    EXPECT_EQ(lb.lbColor, ColorToRGB(colors[i])) << i;
  }
  // An index just past the five brushes gives null.
  EXPECT_EQ(Manager->FlatBrush(5), nullptr);
}

TEST_F(BarStyleTest, FontsFollowTheSystemMenuFontUntilAssigned) {
  NONCLIENTMETRICS m{};
  // Windows requires the structure's size to be filled in before the call.
  m.cbSize = sizeof(m);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0);
  int told = 0;
  TcxEventHandler count{[&](TObject*, void*) { ++told; }};
  Manager->SystemFontHandlers().AddHandler(count);
  EXPECT_TRUE(Manager->UseSystemFont());
  EXPECT_EQ(Manager->Font()->Name(), m.lfMenuFont.lfFaceName);

  TFont big;
  big.SetName("Verdana");
  big.SetHeight(-20);
  Manager->SetFont(&big);
  EXPECT_FALSE(Manager->UseSystemFont());
  EXPECT_EQ(Manager->Font()->Name(), "Verdana");
  // The -20 asked for is not kept while Scaled is on; only the typeface comes through.
  EXPECT_EQ(Manager->Font()->Height(), m.lfMenuFont.lfHeight);  // scaled: the menu font's height
  EXPECT_EQ(Manager->EditFont()->Name(), "Verdana");
  EXPECT_EQ(Manager->BarCaptionFont()->Name(), "Verdana");
  // Font heights may be negative, so the lower limit of 11 applies to the absolute value.
  EXPECT_GE(std::abs(Manager->BarCaptionFont()->Height()), 11);
  // Only that the handlers were called matters, not how often.
  EXPECT_GT(told, 0);

  // Scaling goes off first, otherwise the -20 set next would not be kept.
  Manager->SetScaled(false);
  Manager->Font()->SetHeight(-20);
  EXPECT_EQ(Manager->Font()->Height(), -20);
  Manager->SetUseSystemFont(true);
  EXPECT_EQ(Manager->Font()->Name(), m.lfMenuFont.lfFaceName);
  EXPECT_EQ(Manager->Font()->Height(), m.lfMenuFont.lfHeight);
  EXPECT_TRUE(Manager->UseSystemFont());
  // The handler refers to the local counter, so it is removed before the counter goes out of
  // scope; the manager lives on until TearDown.
  Manager->SystemFontHandlers().RemoveHandler(count);
}

TEST_F(BarStyleTest, LayoutStreamsFontAndStyle) {
  delete Form;
  // The streamed form takes the fixture's place so that TearDown frees it. Manager went with the
  // old form and must be looked up again before use.
  Form = static_cast<TForm*>(ReadComponentFromText(
      "object F: TForm\n"
      "  object M: TdxBarManager\n"
      "    Font.Name = 'Verdana'\n"
      "    Style = bmsFlat\n"
      "    LookAndFeel.Kind = lfOffice11\n"
      "    UseSystemFont = False\n"
      "  end\n"
      "end\n",
      nullptr));
  Manager = FindOwnedBarManager(Form);
  ASSERT_NE(Manager, nullptr);
  EXPECT_EQ(Manager->Font()->Name(), "Verdana");
  EXPECT_FALSE(Manager->UseSystemFont());
  // The look and feel's lfOffice11 is loaded but does not decide the painter, because Style is
  // bmsFlat and not bmsUseLookAndFeel.
  EXPECT_EQ(Manager->GetPainterStyle(), 2);
  EXPECT_EQ(Manager->LookAndFeel()->Kind(), lfOffice11);
  String text = WriteComponentToText(Form);
  EXPECT_NE(text.find("UseSystemFont = False"), String::npos) << text;
}

// The published look and feel takes a look and feel assigned to it, and the style follows.
TEST_F(BarStyleTest, TheLookAndFeelTakesAnAssignedOne) {
  // Only with this style does the look and feel's Kind choose the painter, which the checks below
  // rely on.
  Manager->SetStyle(bmsUseLookAndFeel);
  TcxLookAndFeel Given(nullptr);
  Given.SetKind(lfOffice11);
  Given.SetNativeStyle(false);
  PPropInfo p = TdxBarManager::StaticClass()->FindProp("LookAndFeel");
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->ReadOnly);
  SetObjectProp(Manager, "LookAndFeel", &Given);
  EXPECT_NE(Manager->LookAndFeel(), &Given) << "the manager keeps its own";
  EXPECT_EQ(Manager->LookAndFeel()->Kind(), lfOffice11);
  EXPECT_EQ(Manager->GetPainterStyle(), 4);
  // The manager's own look and feel still drives the painter after the assignment: the style goes
  // from 4 to 2 without another SetStyle.
  Manager->LookAndFeel()->SetKind(lfUltraFlat);
  EXPECT_EQ(Manager->GetPainterStyle(), 2);
}

}  // namespace
