// Hints and screen tips: joined texts, empty hints, screen-tip widths and bands, the hint as
// header, repository fonts, and the hint window's mode switches.
#include "controls/bars/BarsTestUtil.h"
#include "Streaming.h"
#include "dxBarHints.h"

#include <gtest/gtest.h>

namespace {

// Checks how hints and screen tips are built, measured, shown, chosen and stored. Each test gets a
// fresh form, a repository owned by that form, and a bitmap whose canvas supplies the device
// context for measuring text. Some tests build view infos directly, calculate them and read back
// their text, bounds and bands. Others hand view infos to the shared hint window, or let a factory
// or painter choose which class to create.
class BarHintsTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Form = new TForm(nullptr);
    Repository = new TdxBarScreenTipRepository(Form);
    Bitmap = std::make_unique<TBitmap>();
    Bitmap->SetSize(400, 200);
  }
  // The hint window goes first, while the tips it showed still exist. Deleting the form also frees
  // the repository it owns, so Repository needs no delete of its own.
  void TearDown() override {
    FreeBarHintWindow();
    Bitmap.reset();
    delete Form;
    TBarsTest::TearDown();
  }
  HDC DC() { return Bitmap->Canvas()->Handle(); }
  // The header is emptied so that the bands a test counts come only from what that test sets.
  TdxBarScreenTip* Tip() {
    TdxBarScreenTip* t = Repository->Items()->Add();
    t->Header()->SetText("");
    return t;
  }
  std::unique_ptr<TBitmap> Glyph(int W, int H) {
    auto g = std::make_unique<TBitmap>();
    g->SetSize(W, H);
    return g;
  }
  TForm* Form = nullptr;
  TdxBarScreenTipRepository* Repository = nullptr;
  std::unique_ptr<TBitmap> Bitmap;
};

TEST_F(BarHintsTest, PlainHintsJoinTheShortCutAndShowNothingWhenEmpty) {
  struct Case {
    const char* Hint;
    const char* ShortCut;
    // In the last row a shortcut without a hint gives an empty text: the shortcut never stands
    // alone.
    const char* Want;
  } cases[] = {{"Open", " (Ctrl+O)", "Open (Ctrl+O)"}, {"Open", "", "Open"}, {"", " (Ctrl+O)", ""}};
  for (const Case& c : cases) {
    TdxBarHintViewInfo v(nullptr, c.Hint, c.ShortCut);
    EXPECT_EQ(v.Text(), c.Want);
    v.Calculate(DC());
    bool empty = v.BoundsRect().right == 0;
    EXPECT_EQ(empty, String(c.Want).empty()) << c.Want;
  }
  TdxBarHintViewInfo v(nullptr, "Open", "");
  v.Calculate(DC());
  // Measured on the same device context as the hint, so both use the same font. The hint adds 6
  // pixels in each direction: a text of 30 by 13 would give bounds of 36 by 19.
  SIZE s{};
  GetTextExtentPoint32(DC(), "Open", 4, &s);
  EXPECT_EQ(v.BoundsRect().right, s.cx + 6);
  EXPECT_EQ(v.BoundsRect().bottom, s.cy + 6);
  EXPECT_FALSE(BarHintWindow()->ShowHintFor(new TdxBarHintViewInfo(nullptr, "", " (Ctrl+O)"), TPoint{10, 10}));
  EXPECT_TRUE(BarHintWindow()->ShowHintFor(new TdxBarHintViewInfo(nullptr, "Open", ""), TPoint{10, 10}));
  EXPECT_TRUE(IsWindowVisible(BarHintWindow()->Handle()));
}

TEST_F(BarHintsTest, ScreenTipWidthsFollowTheirGlyphAndTheScreen) {
  TdxBarScreenTip* t = Tip();
  struct Case {
    bool Glyph;
    // Width 0 picks a default, 318 with a glyph and 210 without; any other width is taken as a 96
    // dpi size. Both are scaled by Ppi / 96, so 250 at 144 dpi gives 375. Halves go to the even
    // number: 210 at 120 dpi is 262.5 and gives 262, while 318 is 397.5 and gives 398.
    Integer Width, Ppi, Want;
  } cases[] = {{true, 0, 96, 318}, {false, 0, 96, 210}, {false, 0, 120, 262}, {true, 0, 120, 398},
               {false, 250, 96, 250}, {false, 250, 144, 375}};
  auto g = Glyph(32, 32);
  for (const Case& c : cases) {
    t->Description()->SetGlyph(c.Glyph ? g.get() : nullptr);
    // A glyph of 0 by 0 counts as no glyph, so the narrower default applies.
    if (!c.Glyph) t->Description()->Glyph()->SetSize(0, 0);
    t->SetWidth(c.Width);
    EXPECT_EQ(TdxBarScreenTipViewInfo::TipWidth(t, c.Ppi), c.Want) << c.Width << "@" << c.Ppi;
  }
  // Only a description glyph: one band, the full width.
  t->SetWidth(0);
  // The last case left the description without a glyph, so it is set again.
  t->Description()->SetGlyph(g.get());
  TdxBarScreenTipViewInfo v(t, "Hint", "", nullptr);
  v.CalculateAt(DC(), 96);
  EXPECT_EQ(v.BoundsRect().right, 318);
  ASSERT_EQ(v.BandCount(), 1);
  EXPECT_EQ(v.Bands(0)->Band()->BandType(), stbDescription);
  // The glyph's 32 pixels plus 6 above and 6 below make 44.
  EXPECT_EQ(v.Bands(0)->Height(), 32 + 12);
  // The glyph is centred in a column 94 pixels wide that starts at 14: (94 - 32) / 2 is 31, so it
  // runs from 45 to 77.
  EXPECT_EQ(v.Bands(0)->GlyphRect(), (TRect{14 + (94 - 32) / 2, 6, 14 + (94 - 32) / 2 + 32, 38}));
}

// A footer's spacing above and below holds its 3-pixel line: 9 pixels at 96 dpi, scaled as a
// whole (13.5 rounds to 14 at 144 dpi), like every other band metric.
TEST_F(BarHintsTest, FooterSpacingScalesWithItsLine) {
  TdxBarScreenTip* t = Tip();
  t->Footer()->SetText("Press F1 for help.");
  struct Case {
    // At 120 dpi, 9 scales to 11.25 and rounds to 11. Scaling the 3-pixel line apart from the
    // other 6 would give 4 + 8 = 12, so this row tells the two ways apart.
    Integer Ppi, Spacing;
  } cases[] = {{96, 9}, {120, 11}, {144, 14}};
  for (const Case& c : cases) {
    TdxBarScreenTipViewInfo v(t, "", "", nullptr);
    v.CalculateAt(DC(), c.Ppi);
    ASSERT_EQ(v.BandCount(), 1);
    const TdxBarScreenTipBandViewInfo* f = v.Bands(0);
    EXPECT_EQ(f->TextRect().top - f->Top(), c.Spacing) << c.Ppi;
    // With the space above already checked, the full height proves that the space below is the
    // same, whatever the font's height.
    EXPECT_EQ(f->Height(), (f->TextRect().bottom - f->TextRect().top) + 2 * c.Spacing) << c.Ppi;
  }
}

TEST_F(BarHintsTest, TheHintServesAsHeaderWhenAsked) {
  TdxBarScreenTip* t = Tip();
  t->Description()->SetText("Adds video files to the list.");
  t->SetUseHintAsHeader(true);
  TdxBarScreenTipViewInfo v(t, "Add", " (Ctrl+A)", nullptr);
  v.CalculateAt(DC(), 96);
  ASSERT_EQ(v.BandCount(), 2);
  EXPECT_EQ(v.Bands(0)->Band()->BandType(), stbHeader);
  // The text's height depends on the font, so only a lower bound is checked: 12 is the band's
  // vertical spacing without any text.
  EXPECT_GT(v.Bands(0)->Height(), 12);
  // The bands stack: the description starts where the header ends.
  EXPECT_EQ(v.Bands(1)->Top(), v.Bands(0)->Height());

  // Without descriptions the repository shows the header text in a screen-tip window.
  t->SetUseHintAsHeader(false);
  t->Header()->SetText("Add files");
  Repository->SetShowDescription(false);
  std::unique_ptr<TdxBarCustomHintViewInfo> like(CreateBarHintViewInfo(nullptr, "Add", "", t, nullptr));
  auto* l = dynamic_cast<TdxBarLikeHintScreenTipViewInfo*>(like.get());
  ASSERT_NE(l, nullptr);
  // The tip's header wins over the hint "Add" that was passed in.
  EXPECT_EQ(l->Text(), "Add files");
  Repository->SetShowDescription(true);
  std::unique_ptr<TdxBarCustomHintViewInfo> tip(CreateBarHintViewInfo(nullptr, "Add", "", t, nullptr));
  EXPECT_NE(dynamic_cast<TdxBarScreenTipViewInfo*>(tip.get()), nullptr);
}

TEST_F(BarHintsTest, SwitchingModesRecreatesTheWindowOnlyWhenTheModeChanges) {
  TdxBarHintWindow* w = BarHintWindow();
  TdxBarScreenTip* t = Tip();
  t->Header()->SetText("Convert");
  ASSERT_TRUE(w->ShowHintFor(new TdxBarHintViewInfo(nullptr, "Open", ""), TPoint{0, 0}));
  // Counted from here, after a plain hint has set the mode. The first tip adds one, the second tip
  // adds none, and going back to a plain hint adds another.
  Integer before = w->RecreateCount();
  EXPECT_EQ(w->ShowDelay(), 1000);
  ASSERT_TRUE(w->ShowHintFor(new TdxBarScreenTipViewInfo(t, "", "", nullptr), TPoint{0, 0}));
  EXPECT_EQ(w->RecreateCount(), before + 1);
  EXPECT_TRUE(w->ScreenTipMode());
  EXPECT_EQ(w->ShowDelay(), 900);
  EXPECT_EQ(w->HideDelay(), 200000);
  ASSERT_TRUE(w->ShowHintFor(new TdxBarScreenTipViewInfo(t, "", "", nullptr), TPoint{0, 0}));
  EXPECT_EQ(w->RecreateCount(), before + 1);
  ASSERT_TRUE(w->ShowHintFor(new TdxBarHintViewInfo(nullptr, "Open", ""), TPoint{0, 0}));
  EXPECT_EQ(w->RecreateCount(), before + 2);
}

TEST_F(BarHintsTest, RepositoryFontsAreTheUsersOnlyOnceAssigned) {
  EXPECT_TRUE(Repository->AssignedFonts().Empty());
  TFont* system = Repository->BandFont(stbHeader);
  EXPECT_TRUE(system->Style().Contains(fsBold));
  EXPECT_EQ(system->Color(), TColor(0x4C4C4C));
  EXPECT_FALSE(Repository->BandFont(stbDescription)->Style().Contains(fsBold));
  // Changing the font in place is enough to mark it as assigned; from then on BandFont returns
  // this very object instead of the system font.
  Repository->HeaderFont()->SetSize(14);
  EXPECT_TRUE(Repository->AssignedFonts().Contains(stbHeader));
  EXPECT_EQ(Repository->BandFont(stbHeader), Repository->HeaderFont());
  EXPECT_FALSE(Repository->AssignedFonts().Contains(stbFooter));
}

TEST_F(BarHintsTest, PaintersChooseBetweenPlainHintsAndScreenTips) {
  TdxBarScreenTip* t = Tip();
  t->Header()->SetText("Convert");
  TdxBarStandardPainter standard;
  // Declared before the skinned painter, so it outlives the painter that is given its address.
  TObject owner;
  TdxBarSkinnedPainter skinned(&owner);
  // Both painters get the same tip and hint, so the different results come from the painters
  // alone.
  std::unique_ptr<TdxBarCustomHintViewInfo> plain(standard.CreateHintViewInfo(nullptr, "Convert", "", t));
  std::unique_ptr<TdxBarCustomHintViewInfo> tip(skinned.CreateHintViewInfo(nullptr, "Convert", "", t));
  EXPECT_FALSE(plain->IsScreenTip());
  EXPECT_NE(dynamic_cast<TdxBarScreenTipViewInfo*>(tip.get()), nullptr);
  EXPECT_EQ(standard.HintWindowPosition(TPoint{10, 10}), (TPoint{10, 30}));
}

TEST_F(BarHintsTest, ScreenTipsComeBackWithTheirRepositoryFromAFormLayout) {
  Form->SetName("HintForm");
  Repository->SetName("Tips");
  for (const char* header : {"Open", "Save"}) Repository->Items()->Add()->Header()->SetText(header);
  const String text = WriteComponentToText(Form);
  // The form read back is a separate copy with its own repository, so the parent check below
  // compares against that copy and not against the fixture's.
  std::unique_ptr<TComponent> read(ReadComponentFromText(text, nullptr));
  auto* repository = dynamic_cast<TdxBarScreenTipRepository*>(read->FindComponent("Tips"));
  ASSERT_NE(repository, nullptr) << text;
  ASSERT_EQ(repository->Items()->Count(), 2) << text;
  EXPECT_EQ(repository->Items()->Items(0)->Header()->Text(), "Open");
  EXPECT_EQ(repository->Items()->Items(1)->Header()->Text(), "Save");
  EXPECT_EQ(repository->Items()->Items(1)->GetParentComponent(), repository);
}

TEST_F(BarHintsTest, NewScreenTipsAreNamedAfterTheirRepository) {
  Repository->SetName("Tips");
  (new TComponent(Form))->SetName("TipsScreenTip2");  // a taken name is skipped
  std::vector<String> names;
  // The first tip takes number 1. The second finds 2 held by another component of the form, though
  // it is no screen tip, and moves on to 3.
  for (int i = 0; i < 2; ++i) names.push_back(Repository->Items()->Add()->Name());
  EXPECT_EQ(names, (std::vector<String>{"TipsScreenTip1", "TipsScreenTip3"}));
}

// A stored layout names these properties; each must be found through its class.
TEST_F(BarHintsTest, ScreenTipClassesPublishTheirNames) {
  struct Case {
    TClass Class;
    std::vector<const char*> Names;
  };
  const Case cases[] = {
      {TdxBarScreenTipBand::StaticClass(), {"Glyph", "Text", "TextAlign"}},
      {TdxBarScreenTipFooterBand::StaticClass(), {"Glyph", "Text", "TextAlign"}},
      {TdxBarScreenTip::StaticClass(),
       {"Header", "Description", "Footer", "UseHintAsHeader", "UseStandardFooter", "Width"}},
      {TdxBarScreenTipRepository::StaticClass(),
       {"Items", "StandardFooter", "HeaderFont", "DescriptionFont", "FooterFont", "AssignedFonts", "ShowDescription"}},
  };
  for (const Case& c : cases)
    for (const char* name : c.Names) EXPECT_NE(c.Class->FindProp(name), nullptr) << c.Class->ClassName << "." << name;
  // Components are also found by their class names.
  for (const char* name : {"TdxBarScreenTip", "TdxBarScreenTipRepository"}) EXPECT_NE(GetClass(name), nullptr) << name;
}

}  // namespace
