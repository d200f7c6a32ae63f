// What the colour schemes draw: each operation picks the part of its element and state (read back
// from marked sheets), places glyphs inside its rectangle, answers colours from its tables, and
// draws plain system-colour shapes on a low-colour screen.
#include "controls/bars/BarsTestUtil.h"
#include "MarkedSheets.h"
#include "cxFoundationUnits.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using TDraw = std::function<void(TdxCustomRibbonSkin&, HDC, const TRect&)>;
// The background of the drawing tests. It is an unusual near-black, so a pixel that still has this
// value counts as untouched.
constexpr COLORREF Blank = RGB(1, 2, 3);

// Draws with a scheme built from marked sheets onto a 140 by 140 bitmap. A marked pixel tells
// which place of the sheet it came from, so a test can compare a drawn pixel with the origin of
// the part it expects.
class RibbonSchemeDrawingTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    InitializeFoundationUnits();
    // The parts hold GDI+ images, so without GDI+ nothing below could work. The assertion ends the
    // setup before the scheme is built.
    ASSERT_TRUE(GdiPlusLoaded());
    Scheme = std::make_unique<TMarkedScheme>();
    Scheme->Build();
    Target = std::make_unique<TBitmap>();
    Target->SetPixelFormat(pf32bit);
    Target->SetSize(140, 140);
    Clear();
  }
  void TearDown() override {
    // Reverse order of the setup: the bitmap and the scheme with its GDI+ images are released
    // before the foundation units are finalized.
    Target.reset();
    Scheme.reset();
    FinalizeFoundationUnits();
    TBarsTest::TearDown();
  }
  HDC DC() { return Target->Canvas()->Handle(); }
  void Clear() {
    // Drawing may leave a clip region behind, and the fill would not reach the pixels outside it.
    // Removing the region first makes the whole bitmap blank again.
    SelectClipRgn(DC(), nullptr);
    TRect all{0, 0, 140, 140};
    HBRUSH b = CreateSolidBrush(Blank);
    FillRect(DC(), &all, b);
    DeleteObject(b);
  }
  COLORREF Pixel(Integer x, Integer y) { return GetPixel(DC(), x, y); }
  // Translates a part ID into the scheme's index and answers null if the scheme has no such part.
  // Callers that dereference the result need an ID that exists.
  TdxSkinnedRect* Part(Integer ID) {
    const Integer i = Scheme->PartIndexByID(ID);
    return i == dxRibbonNoPart ? nullptr : Scheme->Parts(i);
  }
  // The part's own size placed at (2, 2).
  TRect NaturalRect(Integer ID) {
    // Drawing a part at its own size avoids stretching, so the pixel at (2, 2) is exactly the
    // part's top-left pixel and can be traced to its origin.
    UINT w = 0, h = 0;
    GdipGetImageWidth(Part(ID)->Image(), &w);
    GdipGetImageHeight(Part(ID)->Image(), &h);
    return TRect{2, 2, 2 + Integer(w), 2 + Integer(h)};
  }
  std::unique_ptr<TMarkedScheme> Scheme;
  std::unique_ptr<TBitmap> Target;
};

// Two pixels decide each case. The one at (2, 2) must come from the expected part's origin, and
// the one at (right, bottom), just past the exclusive edges, must still be blank, so the drawing
// did not spill over that corner.
TEST_F(RibbonSchemeDrawingTest, OperationsDrawThePartOfTheirElementAndState) {
  struct TCase {
    const char* Name;
    // Serves twice: it names the part that must appear, and its image gives the size of the
    // rectangle handed to the operation.
    Integer ExpectedID;
    TDraw Draw;
  } cases[] = {
      {"application button hot", 10068, [](auto& s, HDC dc, auto& r) { s.DrawApplicationButton(dc, r, 1); }},
      {"tab header active and hot", 10046, [](auto& s, HDC dc, auto& r) { s.DrawTabHeader(dc, r, 3); }},
      {"application menu button pressed", 10292, [](auto& s, HDC dc, auto& r) { s.DrawApplicationMenuButton(dc, r, 2); }},
      {"application menu button otherwise", 10089, [](auto& s, HDC dc, auto& r) { s.DrawApplicationMenuButton(dc, r, 4); }},
      {"collapsed group at an unknown state", 10263, [](auto& s, HDC dc, auto& r) { s.DrawPart1000(dc, r, 5); }},
      {"collapsed group keyboard-selected", 10266, [](auto& s, HDC dc, auto& r) { s.DrawPart1000(dc, r, 3); }},
      {"left edge pressed", 10454, [](auto& s, HDC dc, auto& r) { s.DrawCollapsedGroupEdge(dc, r, 4, 0); }},
      {"right edge normal", 10443, [](auto& s, HDC dc, auto& r) { s.DrawCollapsedGroupEdge(dc, r, 0, 1); }},
      {"lower band hot", 10426, [](auto& s, HDC dc, auto& r) { s.DrawCollapsedGroupPart(dc, r, 2, 1); }},
      {"toolbar button of the other set", 10211, [](auto& s, HDC dc, auto& r) { s.DrawQuickAccessToolbarButton(dc, r, 2, false, true, false); }},
      {"toolbar button", 10202, [](auto& s, HDC dc, auto& r) { s.DrawQuickAccessToolbarButton(dc, r, 2, true, true, false); }},
      {"variant 2 disabled", 10480, [](auto& s, HDC dc, auto& r) { s.DrawPart53(dc, r, 1, 2); }},
      {"help button hot", 10292, [](auto& s, HDC dc, auto& r) { s.DrawMdiButtonBackground(dc, r, 1); }},
      {"inactive maximized caption", 10003, [](auto& s, HDC dc, auto& r) {
         TdxRibbonFormData d;
         d.Active = false;
         d.State = wsMaximized;
         s.DrawFormCaption(dc, r, d);
       }},
      {"border part of an inactive caption", 10111, [](auto& s, HDC dc, auto& r) { s.DrawFormBorderPart(dc, r, 1, 1, false, true); }},
      // through the bar painters' part numbers
      {"part 6 hot", 10319, [](auto& s, HDC dc, auto& r) { s.DrawSkinPart(dc, r, 6, 2); }},
      {"part 7 pressed", 10339, [](auto& s, HDC dc, auto& r) { s.DrawSkinPart(dc, r, 7, 4); }},
      {"part 8 down", 10332, [](auto& s, HDC dc, auto& r) { s.DrawSkinPart(dc, r, 8, 6); }},
      {"part 446 pressed", 10258, [](auto& s, HDC dc, auto& r) { s.DrawSkinPart(dc, r, 446, 4); }},
      {"part 446 normal", 10254, [](auto& s, HDC dc, auto& r) { s.DrawSkinPart(dc, r, 446, 0); }},
      {"part 452", 10070, [](auto& s, HDC dc, auto& r) { s.DrawSkinPart(dc, r, 452, 0); }},
      {"part 460 dropped down", 10349, [](auto& s, HDC dc, auto& r) { s.DrawSkinPart(dc, r, 460, 5); }},
      {"part 54 hot", 10472, [](auto& s, HDC dc, auto& r) { s.DrawSkinPart(dc, r, 54, 2); }},
      {"part 1001 pressed", 10276, [](auto& s, HDC dc, auto& r) { s.DrawSkinPart(dc, r, 1001, 4); }},
      {"part 340 disabled", 10219, [](auto& s, HDC dc, auto& r) { s.DrawSkinPart(dc, r, 340, 1); }},
  };
  for (const TCase& c : cases) {
    Clear();
    // Stops with the case's name if the part does not exist, before NaturalRect would dereference
    // a null part.
    ASSERT_NE(nullptr, Part(c.ExpectedID)) << c.Name;
    const TRect r = NaturalRect(c.ExpectedID);
    c.Draw(*Scheme, DC(), r);
    EXPECT_EQ(OriginOf(Part(c.ExpectedID)), OriginOfPixel(Pixel(2, 2))) << c.Name;
    EXPECT_EQ(Blank, Pixel(r.right, r.bottom)) << c.Name;
  }
}

// Covers states that have no picture, states and variants out of range, and part numbers the
// scheme does not serve. For parts 1 and 2 the call must also return false.
TEST_F(RibbonSchemeDrawingTest, StatesWithoutAPartAndUnservedNumbersDrawNothing) {
  struct TCase {
    const char* Name;
    TDraw Draw;
  } cases[] = {
      {"small button normal", [](auto& s, HDC dc, auto& r) { s.DrawSmallButton(dc, r, 0); }},
      {"scroll button hot-pressed", [](auto& s, HDC dc, auto& r) { s.DrawScrollButtonBackground(dc, r, 3); }},
      {"state out of range", [](auto& s, HDC dc, auto& r) { s.DrawLargeButton(dc, r, 9); }},
      {"variant 3", [](auto& s, HDC dc, auto& r) { s.DrawPart53(dc, r, 0, 3); }},
      {"part 13", [](auto& s, HDC dc, auto& r) { s.DrawSkinPart(dc, r, 13, 0); }},
      {"part 2", [](auto& s, HDC dc, auto& r) { EXPECT_FALSE(s.DrawSkinPart(dc, r, 2, 0)); }},
      {"part 1 is the ribbon's", [](auto& s, HDC dc, auto& r) { EXPECT_FALSE(s.DrawSkinPart(dc, r, 1, 0)); }},
  };
  for (const TCase& c : cases) {
    Clear();
    c.Draw(*Scheme, DC(), TRect{0, 0, 40, 40});
    // Samples the diagonal of the 40 by 40 rectangle, from its first pixel to its last, instead of
    // reading the whole area.
    for (Integer p : {0, 5, 20, 39}) EXPECT_EQ(Blank, Pixel(p, p)) << c.Name;
  }
}

TEST_F(RibbonSchemeDrawingTest, GlyphsArePlacedInsideTheirRectangles) {
  // A caption button at rest shows its glyph only; hot, it shows the background too.
  const TRect button{10, 10, 35, 35};
  Scheme->DrawFormCaptionButton(DC(), button, 0, 3);
  // The button's corner stays blank at rest, which shows that no background was drawn.
  EXPECT_EQ(Blank, Pixel(10, 10));
  EXPECT_EQ(OriginOf(Part(10035)), OriginOfPixel(Pixel(10 + 8, 10 + 9)));  // (25 - 9) / 2, + 1 lower
  // The glyph starts at (18, 19), so this is its neighbour up and to the left. Blank here and
  // marked there fixes the glyph's corner exactly.
  EXPECT_EQ(Blank, Pixel(17, 18));
  Clear();
  Scheme->DrawFormCaptionButton(DC(), button, 1, 3);
  // With state 1 the background part begins in the button's own corner, while the glyph keeps its
  // place at (18, 19) and changes to the part with the next ID.
  EXPECT_EQ(OriginOf(Part(10020)), OriginOfPixel(Pixel(10, 10)));
  EXPECT_EQ(OriginOf(Part(10036)), OriginOfPixel(Pixel(18, 19)));
  Clear();
  // MDI close, pressed: the small pressed button under the caption glyph of kind 3, sub-state 2.
  Scheme->DrawMdiButton(DC(), button, 2, 2);
  EXPECT_EQ(OriginOf(Part(10294)), OriginOfPixel(Pixel(10, 10)));
  EXPECT_EQ(OriginOf(Part(10037)), OriginOfPixel(Pixel(18, 19)));
  Clear();

  // The positions follow from the rectangles in the lambdas. The help glyph sits 12 and 7 pixels
  // into a 40 by 30 area, which centres a 16 by 16 picture. For part 60 the band is 12 high and
  // loses 3 above and 2 below, leaving 7, so the square starts at x = 40 - 1 - 7 = 32 and y = 10 +
  // 3 = 13.
  struct TCase {
    const char* Name;
    Integer ID;
    TPoint At;  // where the part's top-left pixel lands
    TDraw Draw;
  } cases[] = {
      {"help glyph centred", 10088, {2 + 12, 2 + 7}, [](auto& s, HDC dc, auto&) { s.DrawHelpButtonGlyph(dc, TRect{2, 2, 42, 32}); }},
      // moved in by (0, 3, 1, 2): a 7-pixel square at the right end
      {"part 60 square", 10123, {40 - 1 - 7, 10 + 3}, [](auto& s, HDC dc, auto&) { s.DrawPart60(dc, TRect{2, 10, 40, 22}); }},
      {"part 59 square", 10122, {40 - 3 - 7, 10 + 1}, [](auto& s, HDC dc, auto&) { s.DrawPart59(dc, TRect{2, 10, 40, 20}); }},
      // 7 high after Top + 1: 18 wide, centred in 40
      {"part 62 glyph", 10124, {2 + 11, 11}, [](auto& s, HDC dc, auto&) { s.DrawPart62(dc, TRect{2, 10, 42, 18}); }},
      // a = 28 div 7 = 4: (Left + 3, Top + 12)
      {"mark glyph", 10391, {5, 14}, [](auto& s, HDC dc, auto&) { s.DrawPart336(dc, TRect{2, 2, 15, 30}, 2); }},
  };
  for (const TCase& c : cases) {
    Clear();
    // The lambdas of this table carry their own rectangles and ignore the one passed, so an empty
    // one is enough.
    c.Draw(*Scheme, DC(), TRect{});
    EXPECT_EQ(OriginOf(Part(c.ID)), OriginOfPixel(Pixel(c.At.x, c.At.y))) << c.Name;
    // A glyph placed one pixel too far up and left would cover this point, so together with the
    // previous check it pins the position.
    EXPECT_EQ(Blank, Pixel(c.At.x - 1, c.At.y - 1)) << c.Name;
  }
}

TEST_F(RibbonSchemeDrawingTest, ToolbarBackgroundIsLeftPieceThenMiddleUpToHalfTheHeightFromTheRight) {
  // h = 26; left piece from (10, 3) 15 wide, the middle to 110 - 13.
  Scheme->DrawQuickAccessToolbarBackground(DC(), TRect{10, 0, 110, 26}, false, false, true, false, false);
  // The left piece starts 3 pixels below the top, so the row above it is still background.
  EXPECT_EQ(Blank, Pixel(10, 2));
  EXPECT_EQ(OriginOf(Part(10059)), OriginOfPixel(Pixel(10, 3)));
  // The left piece takes x 10 to 24, so the middle piece shows its first column at 25.
  EXPECT_EQ(OriginOf(Part(10063)), OriginOfPixel(Pixel(25, 3)));
  // Half the height is 13, and 110 - 13 = 97 is the exclusive end of the middle piece: column 96
  // is painted, column 97 is not.
  EXPECT_NE(Blank, Pixel(96, 10));
  EXPECT_EQ(Blank, Pixel(97, 10));
  Clear();
  // With f4 and not f2 the second images, one pixel lower.
  Scheme->DrawQuickAccessToolbarBackground(DC(), TRect{10, 0, 110, 26}, false, false, false, true, false);
  // The first variant already painted row 3, while this one leaves it blank and begins at row 4.
  // Its left piece is narrower, 7 pixels instead of 15, so the middle starts at 17.
  EXPECT_EQ(Blank, Pixel(10, 3));
  EXPECT_EQ(OriginOf(Part(10062)), OriginOfPixel(Pixel(10, 4)));
  EXPECT_EQ(OriginOf(Part(10064)), OriginOfPixel(Pixel(17, 4)));
  Clear();
  // Too narrow for its height: nothing; below the ribbon: one part over the whole band.
  Scheme->DrawQuickAccessToolbarBackground(DC(), TRect{10, 0, 35, 26}, false, false, true, false, false);
  // The rectangle is 25 wide and 26 high. The point tested is where the wide toolbar had its left
  // piece.
  EXPECT_EQ(Blank, Pixel(10, 3));
  Scheme->DrawQuickAccessToolbarBackground(DC(), TRect{10, 0, 110, 26}, false, false, true, false, true);
  // With the last argument true there is no offset: the part begins at the top edge of the
  // rectangle.
  EXPECT_EQ(OriginOf(Part(10053)), OriginOfPixel(Pixel(10, 0)));
}

// ---------------------------------------------------------------------------------------------
// Colours

struct TColorCase {
  // One of the names SchemeNamed understands, also printed when a case fails.
  const char* Scheme;
  Integer Key, State;
  // Holds dxRibbonNoColor where the scheme is expected to have no colour for this key and state.
  TColor Expected;
};

// Whatever is neither "Blue" nor "Black" yields the silver scheme. A misspelt name is therefore
// not reported but tested as Silver.
std::unique_ptr<TdxCustomRibbonSkin> SchemeNamed(const String& Name) {
  if (Name == "Blue") return std::make_unique<TdxBlueRibbonSkin>();
  if (Name == "Black") return std::make_unique<TdxBlackRibbonSkin>();
  return std::make_unique<TdxSilverRibbonSkin>();
}

// Uses no fixture: the schemes are asked for colours straight after construction, with neither the
// foundation units initialised nor any sheets built by the test.
TEST(RibbonSchemeColors, SchemesAnswerFromTheirTables) {
  // Values are written blue, green, red, as in a COLORREF: 0xFFDBBF has blue 0xFF, green 0xDB and
  // red 0xBF. A key can be known for some states and unknown for others, as Blue answers key 9 for
  // state 5 but has no colour for state 7.
  const TColorCase cases[] = {
      {"Blue", 10065, 0, 0xFFDBBF},  {"Black", 10065, 0, 0x535353}, {"Silver", 10065, 0, 0xDDD4D0},
      {"Blue", 9, 7, dxRibbonNoColor}, {"Blue", 9, 5, 0xFFFFFF},   {"Black", 10, 1, 0xCCCCCC},
      {"Silver", 9, 0, 0xE8E8E8},    {"Silver", 41, 0, 0xA49991},  // as Black
      {"Silver", 51, 3, 0xF2F1F0},   {"Silver", 51, 4, 0xECEAE8},  {"Blue", 51, 0, 0xF8E6D4},
      {"Blue", 66, 0, 0x6E1500},     {"Blue", 66, 2, 0xFF6600},    {"Silver", 66, 2, 0x32D2FF},
      {"Blue", 67, 6, 0x1048EF},     {"Black", 67, 0, dxRibbonNoColor}, {"Silver", 56, 3, 0xFAFAFA},
      {"Blue", 335, 8, 0x8D8D8D},    {"Black", 335, 2, 0x464646},  {"Silver", 362, 0, 0x5C534C},
      {"Blue", 425, 3, 0x85B6CA},    {"Blue", 425, 0, dxRibbonNoColor},
      {"Black", 10132, 3, 0x000000}, {"Black", 10132, 0, 0xFFFFFF}, {"Silver", 10132, 3, 0x595453},
      {"Black", 10138, 2, 0x000000}, {"Black", 10138, 5, 0xC2C2C2}, {"Blue", 10138, 2, 0x8B4215},
      {"Blue", 10130, 1, 0xA0A0A0},  {"Silver", 10131, 0, 0x6A625C},
      {"Blue", 12345, 0, dxRibbonNoColor}, {"Silver", 10067, 0, dxRibbonNoColor},
  };
  for (const TColorCase& c : cases)
    EXPECT_EQ(c.Expected, SchemeNamed(c.Scheme)->GetPartColor(c.Key, c.State))
        << c.Scheme << " " << c.Key << "/" << c.State;
}

// For key 66 the states 0 and 2 have colours, and the others tried here must raise instead of
// returning dxRibbonNoColor as unknown keys do.
TEST(RibbonSchemeColors, ColourKeySixtySixOfAnotherStateRaisesInEveryScheme) {
  for (const char* name : {"Blue", "Black", "Silver"}) {
    auto s = SchemeNamed(name);
    for (Integer state : {1, 3, 4, 8}) {
      try {
        s->GetPartColor(66, state);
        // Reached only if the call returned. A plain try block is used because the exception's
        // message is checked too.
        ADD_FAILURE() << name << " answered state " << state;
      } catch (const Exception& e) {
        EXPECT_EQ(String(), e.Message()) << name << " " << state;
      }
    }
    EXPECT_NO_THROW(s->GetPartColor(66, 0)) << name;
    EXPECT_NO_THROW(s->GetPartColor(66, 2)) << name;
  }
}

TEST(RibbonSchemeColors, EveryTableHoldsRealColoursAndDisabledAnswersAlike) {
  for (const auto* table : {&dxRibbonColors::Shared, &dxRibbonColors::Blue, &dxRibbonColors::Black,
                            &dxRibbonColors::Silver})
    for (const TdxRibbonSchemeColor& c : *table) EXPECT_EQ(0, c.Color & ~0xFFFFFF) << c.Key << "/" << c.State;
  for (const char* name : {"Blue", "Black", "Silver"}) {
    auto s = SchemeNamed(name);
    // States 1 and 8 have to give the same colour for this key, whatever that colour is in the
    // scheme.
    EXPECT_EQ(s->GetPartColor(12, 1), s->GetPartColor(12, 8)) << name;
    // The size grip's dark dots stay darker than its light ones.
    const TColor dark = s->GetPartColor(10098, 0), light = s->GetPartColor(10099, 0);
    // The sum of the three channels serves as a simple brightness, so the check holds for the
    // differently tinted schemes without fixing their exact colours.
    EXPECT_LT(GetRValue(dark) + GetGValue(dark) + GetBValue(dark), GetRValue(light) + GetGValue(light) + GetBValue(light))
        << name;
  }
}

// The expected values are mostly read from the system at run time, so the test does not depend on
// the desktop's colours. Keys 10 and 20 answer fixed values instead. Key 66 with state 1, which
// raises in normal mode, must answer the button face colour here.
TEST(RibbonSchemeColors, LowColourAnswersSystemColoursForEveryScheme) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (const char* name : {"Blue", "Black", "Silver"}) {
    auto s = SchemeNamed(name);
    s->SetLowColor(true);
    const TColorCase cases[] = {
        {name, 12, 1, TColor(GetSysColor(COLOR_BTNSHADOW))}, {name, 10, 2, 0xFFFFFF},
        {name, 362, 1, TColor(GetSysColor(COLOR_GRAYTEXT))}, {name, 64, 4, TColor(GetSysColor(COLOR_HIGHLIGHTTEXT))},
        {name, 10130, 1, TColor(GetSysColor(COLOR_INACTIVECAPTIONTEXT))}, {name, 425, 0, dxRibbonNoColor},
        {name, 10065, 0, TColor(face)}, {name, 66, 1, TColor(face)}, {name, 20, 0, 0xEFE7DE},
    };
    for (const TColorCase& c : cases) EXPECT_EQ(c.Expected, s->GetPartColor(c.Key, c.State)) << name << " " << c.Key;
  }
}

// ---------------------------------------------------------------------------------------------
// Plain drawing

TEST_F(RibbonSchemeDrawingTest, ALowColourCollapsedGroupFramesTheStateItWasAskedFor) {
  Scheme->SetLowColor(true);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
  // A bitmap of its own, painted black before each state, so that a state that draws nothing
  // leaves black in the middle.
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(40, 40);
  struct Case {
    Integer State;
    COLORREF Fill;
  };
  // States 6 and 7 have no picture of their own but keep their hot frame.
  for (const Case& c : {Case{0, face}, Case{2, highlight}, Case{6, highlight}, Case{7, highlight}}) {
    b.Canvas()->Brush()->SetColor(clBlack);
    b.Canvas()->FillRect(TRect{0, 0, 40, 40});
    Scheme->DrawPart1000(b.Canvas()->Handle(), TRect{0, 0, 40, 40}, c.State);
    // The centre lies well inside the frame, so this reads the fill: face at rest, highlight for
    // the hot state and for the two states that share its look.
    EXPECT_EQ(c.Fill, GetPixel(b.Canvas()->Handle(), 20, 20)) << c.State;
  }
}

// Each shape is read at two points, its corner for the frame and an inner point for the fill.
// Blank at both means nothing was drawn there. The application button leaves its corner blank but
// fills its inside, so it is not drawn as a plain rectangle.
TEST_F(RibbonSchemeDrawingTest, LowColourDrawsFramesAndShapesOfSystemColours) {
  Scheme->SetLowColor(true);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), face = GetSysColor(COLOR_BTNFACE),
                 shadow = GetSysColor(COLOR_BTNSHADOW), white = RGB(255, 255, 255);
  struct TCase {
    const char* Name;
    COLORREF Corner, Inside;  // pixel (10, 10) and (20, 20) of the rectangle (10, 10, 40, 40)
    TDraw Draw;
  } cases[] = {
      {"hot button frame", white, highlight, [](auto& s, HDC dc, auto& r) { s.DrawLargeButton(dc, r, 2); }},
      {"pressed button frame", shadow, highlight, [](auto& s, HDC dc, auto& r) { s.DrawSmallButton(dc, r, 4); }},
      {"active button frame", shadow, face, [](auto& s, HDC dc, auto& r) { s.DrawSmallButton(dc, r, 3); }},
      {"state with no part", Blank, Blank, [](auto& s, HDC dc, auto& r) { s.DrawSmallButton(dc, r, 0); }},
      {"active tab", white, highlight, [](auto& s, HDC dc, auto& r) { s.DrawTabHeader(dc, r, 2); }},
      {"normal tab", face, face, [](auto& s, HDC dc, auto& r) { s.DrawTabHeader(dc, r, 0); }},
      {"groups area", shadow, face, [](auto& s, HDC dc, auto& r) { s.DrawGroupsPopupFrame(dc, r); }},
      {"menu frame", RGB(0, 0, 0), GetSysColor(COLOR_MENU), [](auto& s, HDC dc, auto& r) { s.DrawApplicationMenuFrame(dc, r); }},
      {"application button", Blank, highlight, [](auto& s, HDC dc, auto& r) { s.DrawApplicationButton(dc, r, 1); }},
      {"group separator parts vanish", Blank, Blank, [](auto& s, HDC dc, auto& r) { s.DrawPart480(dc, r, 2); }},
  };
  for (const TCase& c : cases) {
    Clear();
    c.Draw(*Scheme, DC(), TRect{10, 10, 40, 40});
    EXPECT_EQ(c.Corner, Pixel(10, 10)) << c.Name;
    EXPECT_EQ(c.Inside, Pixel(20, 20)) << c.Name;
  }
  // The caption band: a shadow line across the top, indented by 4, and a frame open at the top.
  Clear();
  Scheme->DrawGroupCaptionBackground(DC(), TRect{10, 10, 40, 30}, 0);
  // The operation may leave the clip region changed, and GetPixel gives no colour outside it. The
  // region is removed before the pixels are read.
  SelectClipRgn(DC(), nullptr);
  // The line begins at 10 + 4 = 14, so the pixel at 13 already shows the face colour.
  EXPECT_EQ(shadow, Pixel(14, 10));
  EXPECT_EQ(face, Pixel(13, 10));
  EXPECT_EQ(shadow, Pixel(10, 20));
  EXPECT_EQ(face, Pixel(20, 20));
  // The bottom of 30 is exclusive, so row 29 is the last one and carries the lower edge of the
  // frame.
  EXPECT_EQ(shadow, Pixel(20, 29));
}

// The plain form frame: a light band on the left, dark edges on the right, one dark line at the
// bottom; the side bands run down through the bottom border, which is face-coloured between them.
TEST_F(RibbonSchemeDrawingTest, ALowColourFormFrameIsTwoSideBandsAndABottomLine) {
  Scheme->SetLowColor(true);
  TdxRibbonFormData data;
  data.Bounds = TRect{0, 0, 100, 80};
  // The rectangle passed here holds border widths, not a position: 4 on the left, right and
  // bottom, and none at the top.
  Scheme->DrawFormBorders(DC(), TRect{4, 0, 4, 4}, data, 20);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), face = GetSysColor(COLOR_BTNFACE),
                 dark = GetSysColor(COLOR_3DDKSHADOW), shadow = GetSysColor(COLOR_BTNSHADOW);
  // On row 30 the left band covers x 0 to 3, two light and two face pixels, and 4 is the first
  // untouched column. On the right, 99 is dark, 98 shadow, 97 and 96 face, and 95 untouched. The
  // bottom border takes rows 76 to 79, so (50, 75) is blank, and the dark line on row 79 also
  // replaces the light band at x = 0.
  const struct {
    Integer X, Y;
    COLORREF Expected;
  } pixels[] = {
      {0, 30, light}, {1, 30, light}, {2, 30, face},   {3, 30, face},   {4, 30, Blank},
      {99, 30, dark}, {98, 30, shadow}, {97, 30, face}, {96, 30, face}, {95, 30, Blank},
      // inside the bottom border
      {1, 77, light}, {2, 77, face},   {99, 77, dark},  {98, 77, shadow}, {50, 77, face}, {50, 75, Blank},
      {0, 79, dark},  {50, 79, dark},  {99, 79, dark},
  };
  for (const auto& p : pixels) EXPECT_EQ(p.Expected, Pixel(p.X, p.Y)) << p.X << ", " << p.Y;
}

TEST_F(RibbonSchemeDrawingTest, FramedRectanglesCutTheirSidesInOrder) {
  // Two sides, each 2 pixels thick: the left one covers x 10 and 11, the bottom one y 28 and 29.
  // Hence (12, 10) and (20, 27) are the first pixels beyond them. The colour 0x0000FF is red, as
  // the low byte of a COLORREF is red.
  FillFramedRect(DC(), TRect{10, 10, 30, 30}, clNone, 2, dxSideLeft | dxSideBottom, 0x0000FF);
  EXPECT_EQ(RGB(255, 0, 0), Pixel(11, 10));
  EXPECT_EQ(RGB(255, 0, 0), Pixel(20, 29));
  EXPECT_EQ(Blank, Pixel(20, 27));  // clNone leaves the inside
  EXPECT_EQ(Blank, Pixel(12, 10));
  FillFramedRect(DC(), TRect{50, 50, 50, 60}, 0x00FF00, 1, dxSidesAll, 0x0000FF);  // empty: nothing
  EXPECT_EQ(Blank, Pixel(50, 50));
  // With just the top side requested, the frame takes row 50. The fill then reaches the left edge,
  // which is why (50, 51) is green.
  FillFramedRect(DC(), TRect{50, 50, 60, 60}, 0x00FF00, 1, dxSideTop, 0x0000FF);
  EXPECT_EQ(RGB(255, 0, 0), Pixel(55, 50));
  EXPECT_EQ(RGB(0, 255, 0), Pixel(50, 51));
}

// The strip is two rows high, each in its own colour, and row 12 is past its exclusive bottom. The
// background expected for the button at state 0 equals the colour each scheme answers for key
// 10065.
TEST_F(RibbonSchemeDrawingTest, EachSchemeDrawsItsOwnBottomStripAndFills) {
  struct TCase {
    const char* Name;
    COLORREF Top, Bottom, Background;
  } cases[] = {{"Blue", 0xEBC3A4, 0xF3E2D5, 0xFFDBBF}, {"Black", 0x4F4F4F, 0x626262, 0x535353},
               {"Silver", 0x808080, 0xDCE1EB, 0xDDD4D0}};
  for (const TCase& c : cases) {
    Clear();
    // A real scheme instead of the fixture's marked one, since the actual colours are compared
    // here.
    auto s = SchemeNamed(c.Name);
    s->DrawSchemeStrip(DC(), TRect{0, 10, 50, 12});
    s->DrawMdiButtonBackground(DC(), TRect{0, 20, 10, 30}, 0);
    EXPECT_EQ(c.Top, Pixel(5, 10)) << c.Name;
    EXPECT_EQ(c.Bottom, Pixel(5, 11)) << c.Name;
    EXPECT_EQ(Blank, Pixel(5, 12)) << c.Name;
    EXPECT_EQ(c.Background, Pixel(5, 25)) << c.Name;
  }
}

TEST(RibbonSchemeMetrics, MetricsOfEveryScheme) {
  TdxBlueRibbonSkin s;
  EXPECT_EQ(14, s.QuickAccessToolbarOverlap(true, false));
  EXPECT_EQ(0, s.QuickAccessToolbarOverlap(false, false));
  EXPECT_EQ(5, s.QuickAccessToolbarMarkOffset(true, true));
  EXPECT_EQ(12, s.QuickAccessToolbarMarkOffset(true, false));
  // The rectangles are margins in the order left, top, right, bottom, so the argument changes the
  // bottom margin alone, 1 against 4. The extra parentheses keep the macro from splitting the
  // braces at their commas.
  EXPECT_EQ((TRect{4, 0, 4, 1}), s.GroupContentOffsets(true));
  EXPECT_EQ((TRect{4, 0, 4, 4}), s.GroupContentOffsets(false));
  // Starts with some text, so the check below can tell that the call overwrote its argument.
  String name = "x";
  s.PartSchemeName(name);
  EXPECT_EQ("", name);
  EXPECT_EQ((TSize{42, 42}), s.ApplicationButtonSize());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The drawn sheets

#include "ImageCodecs.h"

#include <cstdlib>
#include <fstream>

namespace {

// Each scheme built from the embedded sheets draws every element of a ribbon; each cell of the
// gallery must show more than the background. With VC_REVIEW_DIR set the gallery is written out.
TEST_F(RibbonSchemeDrawingTest, TheEmbeddedSchemesDrawEveryRibbonElement) {
  // The order of the cells matters because their rectangles overlap. The large button at (12, 56)
  // lies on the group body from (8, 52), which lies on the groups area from (4, 50), so the
  // containers have to be painted before what stands on them.
  struct TCell {
    const char* Name;
    TRect R;
    TDraw Draw;
  } cells[] = {
      {"application button", {4, 4, 46, 46}, [](auto& s, HDC dc, auto& r) { s.DrawApplicationButton(dc, r, 0); }},
      {"application button hot", {50, 4, 92, 46}, [](auto& s, HDC dc, auto& r) { s.DrawApplicationButton(dc, r, 1); }},
      {"tab focused", {96, 20, 156, 44}, [](auto& s, HDC dc, auto& r) { s.DrawTabHeader(dc, r, 4); }},
      {"tab active", {160, 20, 220, 44}, [](auto& s, HDC dc, auto& r) { s.DrawTabHeader(dc, r, 2); }},
      {"tab hot", {224, 20, 284, 44}, [](auto& s, HDC dc, auto& r) { s.DrawTabHeader(dc, r, 1); }},
      {"groups area", {4, 50, 300, 142}, [](auto& s, HDC dc, auto& r) { s.DrawGroupsPopupFrame(dc, r); }},
      {"group body", {8, 52, 120, 120}, [](auto& s, HDC dc, auto& r) { s.DrawGroupBackground(dc, r, 0); }},
      {"group caption", {8, 120, 120, 137}, [](auto& s, HDC dc, auto& r) { s.DrawGroupCaptionBackground(dc, r, 0); }},
      {"large button hot", {12, 56, 54, 116}, [](auto& s, HDC dc, auto& r) { s.DrawLargeButton(dc, r, 2); }},
      {"large button pressed", {58, 56, 100, 116}, [](auto& s, HDC dc, auto& r) { s.DrawLargeButton(dc, r, 4); }},
      {"group body hot", {124, 52, 236, 120}, [](auto& s, HDC dc, auto& r) { s.DrawGroupBackground(dc, r, 2); }},
      {"group caption hot", {124, 120, 236, 137}, [](auto& s, HDC dc, auto& r) { s.DrawGroupCaptionBackground(dc, r, 2); }},
      {"small button hot", {128, 58, 188, 80}, [](auto& s, HDC dc, auto& r) { s.DrawSmallButton(dc, r, 2); }},
      {"small button pressed", {128, 82, 188, 104}, [](auto& s, HDC dc, auto& r) { s.DrawSmallButton(dc, r, 4); }},
      {"collapsed group", {240, 52, 296, 138}, [](auto& s, HDC dc, auto& r) { s.DrawPart1000(dc, r, 0); }},
      {"collapsed button", {250, 60, 286, 96}, [](auto& s, HDC dc, auto& r) { s.DrawPart1001(dc, r, 2); }},
      {"scroll button", {304, 50, 316, 142}, [](auto& s, HDC dc, auto& r) { s.DrawScrollButtonBackground(dc, r, 2); }},
      {"toolbar band", {300, 4, 420, 30}, [](auto& s, HDC dc, auto& r) { s.DrawQuickAccessToolbarBackground(dc, r, false, false, true, false, false); }},
      {"toolbar below", {320, 34, 420, 60}, [](auto& s, HDC dc, auto& r) { s.DrawQuickAccessToolbarBackground(dc, r, false, false, true, false, true); }},
      {"help", {320, 64, 344, 88}, [](auto& s, HDC dc, auto& r) { s.DrawMdiButtonBackground(dc, r, 1); s.DrawHelpButtonGlyph(dc, r); }},
      {"drop-down glyph", {350, 64, 355, 68}, [](auto& s, HDC dc, auto& r) { s.DrawDropDownGlyph(dc, r, 0); }},
      {"menu frame", {320, 92, 420, 142}, [](auto& s, HDC dc, auto& r) { s.DrawApplicationMenuFrame(dc, r); }},
      {"strip", {4, 144, 420, 146}, [](auto& s, HDC dc, auto& r) { s.DrawSchemeStrip(dc, r); }},
  };
  std::unique_ptr<TBitmap> out = std::make_unique<TBitmap>();
  out->SetPixelFormat(pf32bit);
  // One band of 150 rows for each of the three schemes. The image filled at the end uses the same
  // 424 by 450.
  out->SetSize(424, 150 * 3);
  HDC dc = out->Canvas()->Handle();
  TRasterImage image;
  image.Width = 424;
  image.Height = 450;
  Integer row = 0;
  for (const char* name : {"Blue", "Black", "Silver"}) {
    auto scheme = SchemeNamed(name);
    // Moves the logical origin so that the cells keep the same coordinates in each band. For row 2
    // the origin is -300, and a cell at y = 4 lands on bitmap row 304.
    SetWindowOrgEx(dc, 0, -row * 150, nullptr);
    const TRect all{0, 0, 424, 150};
    HBRUSH b = CreateSolidBrush(Blank);
    FillRect(dc, &all, b);
    DeleteObject(b);
    for (const TCell& c : cells) {
      // Set again for each cell, so an operation that moves the origin cannot shift the cells
      // after it.
      SetWindowOrgEx(dc, 0, -row * 150, nullptr);
      const COLORREF before = GetPixel(dc, (c.R.left + c.R.right) / 2, (c.R.top + c.R.bottom) / 2);
      c.Draw(*scheme, dc, c.R);
      bool changed = false;
      // Reads in the same shifted coordinates as the drawing and stops at the first pixel that
      // differs from the background.
      for (Integer y = c.R.top; y < c.R.bottom && !changed; ++y)
        for (Integer x = c.R.left; x < c.R.right && !changed; ++x) changed = GetPixel(dc, x, y) != Blank;
      EXPECT_TRUE(changed || before != Blank) << scheme->Name() << ": " << c.Name;
    }
    ++row;
  }
  // Back to the bitmap's own coordinates. With the last band's origin still set, the loops below
  // would read the wrong rows.
  SetWindowOrgEx(dc, 0, 0, nullptr);
  // Without the variable nothing is written, and the checks above have already run.
  if (const char* dir = std::getenv("VC_REVIEW_DIR")) {
    for (Integer y = 0; y < image.Height; ++y)
      for (Integer x = 0; x < image.Width; ++x) {
        const COLORREF p = GetPixel(dc, x, y);
        // GetPixel returns blue, green, red from the high byte down, while the image wants opaque
        // alpha, red, green, blue. The background RGB(1, 2, 3) is read as 0x030201 and stored as
        // 0xFF010203. The pixels are appended row by row from the top.
        image.Pixels.push_back(0xFF000000u | (GetRValue(p) << 16) | (GetGValue(p) << 8) | GetBValue(p));
      }
    std::vector<uint8_t> data;
    // The file is opened only after the encoding has succeeded, so a failed encoding does not
    // leave an empty picture behind.
    if (EncodePNG(image, data))
      std::ofstream(String(dir) + "/ribbon-schemes.png", std::ios::binary)
          .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  }
}

}  // namespace
