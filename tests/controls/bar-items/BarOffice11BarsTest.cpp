// What the Office 11 look shows behind toolbars and menu entries, read from the headless screen: a
// floating toolbar runs from bar light at its top to bar dark at its bottom, a docked toolbar with
// a single border shows its own gradient while a borderless one and the main menu show their
// dock's, the icon column of entries shown only in the full menu is darker, and a begin-group
// separator of a toolbar leaves the bar's own colour around its line in every look; the flat
// look's grip draws the lines between its shadows in the brush the bar gives.
#include "controls/bars/BarsTestUtil.h"
#include "cxFoundationUnits.h"
#include "dxBarControls.h"
#include "dxBarDesignController.h"
#include "dxBarQuickControl.h"
#include "dxBarPainters.h"
#include "dxOffice11.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <cstdlib>
#include <type_traits>

namespace {

namespace E = dxOffice11Entry;

class BarOffice11BarsTest : public TBarsTest {
public:
  // The menu popped up at (100, 100) and expanded to its full length; null when it did not open.
  TdxBarSubMenuControl* PopupExpanded(TdxBarPopupMenu* AMenu) {
    AMenu->PopupNoWait(100, 100);
    Pump();
    TdxBarSubMenuControl* w = AMenu->SubMenuControl();
    if (w) {
      w->ExpandToFullMenu();
      Pump();
    }
    return w;
  }
  void SetUp() override {
    TBarsTest::SetUp();
    // The visual-style bindings, so a scheme's palette can be chosen.
    InitializeFoundationUnits();
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(20, 20, 520, 320);
    Manager = new TdxBarManager(Form);
    Manager->SetStyle(bmsOffice11);
    Bar = Manager->Bars()->Add();
    Bar->SetName("Tools");
    Bar->SetCaption("Tools");
    Bar->SetDockingStyle(dsTop);
    Bar->SetFloatLeft(200);
    Bar->SetFloatTop(200);
    for (const char* name : {"Cut", "Paste"}) Bar->ItemLinks()->AddItemLink(Add<TdxBarButton>(name, name));
  }
  void TearDown() override {
    delete Form;
    SetOffice11SchemeForTesting(-1);
    ReloadOffice11Palette();
    FinalizeFoundationUnits();
    TBarsTest::TearDown();
  }
  // The palette of the blue visual-style scheme, whose bar and dock colours are far apart.
  void UseBlueScheme() {
    SetOffice11SchemeForTesting(1);
    ReloadOffice11Palette();
    ASSERT_TRUE(UsesThemedOffice11Colors());
    Pump();
  }
  template <class T>
  T* Add(const char* Name, const char* Caption) {
    auto* i = static_cast<T*>(Manager->AddItem(T::StaticClass()));
    i->SetName(Name);
    i->SetCaption(Caption);
    if constexpr (std::is_base_of_v<TdxBarButton, T>) i->SetPaintStyle(psCaption);
    return i;
  }
  void Show() {
    Bar->SetVisible(true);
    Form->Show();
    Pump();
  }
  // Within two steps per channel: gradients may be drawn by the platform's own fill.
  static bool Near(COLORREF A, TColor B) {
    COLORREF b = static_cast<COLORREF>(ColorToRGB(B));
    return std::abs(Integer(GetRValue(A)) - Integer(GetRValue(b))) <= 2 &&
           std::abs(Integer(GetGValue(A)) - Integer(GetGValue(b))) <= 2 &&
           std::abs(Integer(GetBValue(A)) - Integer(GetBValue(b))) <= 2;
  }
  static String Hex(COLORREF C) {
    char s[16];
    std::snprintf(s, sizeof s, "%06X", static_cast<unsigned>(C & 0xFFFFFF));
    return s;
  }

  // A bitmap filled with one colour, with its canvas's handle.
  static std::unique_ptr<TBitmap> Canvas(Integer W, Integer H, TColor Fill) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(W, H);
    b->Canvas()->Brush()->SetColor(Fill);
    b->Canvas()->FillRect(TRect{0, 0, W, H});
    return b;
  }
  static COLORREF At(TBitmap* B, Integer X, Integer Y) { return ColorToRGB(B->Canvas()->Pixels(X, Y)) & 0xFFFFFF; }
  // The whole window, frame included.
  static TRect WindowOnScreen(TWinControl* C) {
    RECT r{};
    GetWindowRect(C->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }
  // The toolbar's quick customizing popup, opened under its mark.
  TdxBarQuickControl* OpenQuickPopup() {
    TdxBarControl* w = Bar->GetBarControl();
    GetBarDesignController()->ShowQuickCustomizationPopup(w, w->MarkRect());
    Pump();
    return GetBarDesignController()->QuickControl();
  }

  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBar* Bar = nullptr;
};

TEST_F(BarOffice11BarsTest, AFloatingToolbarRunsFromBarLightAtTheTopToBarDarkAtTheBottom) {
  Bar->SetDockingStyle(dsNone);
  Show();
  TdxBarControl* w = Bar->GetBarControl();
  ASSERT_EQ(w->DockingStyle(), dsNone);
  TRect client = w->ClientRect();
  TRect last = Bar->ItemLinks()->GetLink(1)->ItemRect();
  SaveScreen(TRect{w->Left() - 4, w->Top() - 4, w->Left() + w->Width() + 4, w->Top() + w->Height() + 4},
             "office11-floating-toolbar");
  // Right of the last button and inside a button that is not lit: the gradient at that row.
  for (Integer x : {static_cast<Integer>(client.right - 2), static_cast<Integer>(last.left + 1)})
    for (Integer y : {static_cast<Integer>(client.top), static_cast<Integer>(client.bottom - 1)}) {
      TColor want = GradientColorAt(client, y, Office11Color(E::BarLight), Office11Color(E::BarDark),
                                    TcxGradientDirection::Vertical);
      COLORREF got = ScreenAt(w, x, y);
      EXPECT_TRUE(Near(got, want)) << x << "," << y << ": " << Hex(got) << " for " << Hex(ColorToRGB(want));
    }
  EXPECT_NE(ScreenAt(w, client.right - 2, client.top), ScreenAt(w, client.right - 2, client.bottom - 1));
}

// Only a docked toolbar with a single border that is not the main menu draws its own gradient;
// the others continue the dock's background, under their buttons too.
TEST_F(BarOffice11BarsTest, ADockedToolbarShowsItsOwnGradientOnlyWithASingleBorder) {
  const struct {
    TdxBarBorderStyle Border;
    bool MainMenu;
    bool OwnGradient;
  } cases[] = {{bbsSingle, false, true}, {bbsNone, false, false}, {bbsSingle, true, false}, {bbsNone, true, false}};
  Bar->SetWholeRow(true);
  UseBlueScheme();
  Show();
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Border == bbsSingle ? "single" : "none") + (c.MainMenu ? " main menu" : ""));
    Bar->SetBorderStyle(c.Border);
    Bar->SetIsMainMenu(c.MainMenu);
    Pump();
    TdxBarControl* w = Bar->GetBarControl();
    TdxDockControl* dock = w->DockControl();
    ASSERT_NE(dock, nullptr);
    SaveScreen(TRect{dock->ClientToScreen(TPoint{0, 0}).x, dock->ClientToScreen(TPoint{0, 0}).y,
                     dock->ClientToScreen(TPoint{0, 0}).x + dock->Width(),
                     dock->ClientToScreen(TPoint{0, 0}).y + dock->Height()},
               "office11-docked-toolbar-" + std::to_string(&c - cases));
    TRect client = w->ClientRect();
    TRect dockClient = dock->ClientRect();
    TRect paste = Bar->ItemLinks()->GetLink(1)->ItemRect();
    for (Integer x : {static_cast<Integer>(client.right - 20), static_cast<Integer>(paste.left + 1)})
      for (Integer y : {static_cast<Integer>(client.top + 1), static_cast<Integer>(client.bottom - 2)}) {
        TPoint inDock = dock->ScreenToClient(w->ClientToScreen(TPoint{x, y}));
        TColor want = c.OwnGradient ? TColor(ColorToRGB(Office11Color(y - client.top < (client.bottom - client.top) / 2
                                                                            ? E::BarLight
                                                                            : E::BarDark)))
                                    : GradientColorAt(dockClient, inDock.x, Office11Color(E::DockLight),
                                                      Office11Color(E::DockDark), TcxGradientDirection::Horizontal);
        COLORREF got = ScreenAt(w, x, y);
        if (c.OwnGradient) {
          // Two bands: the top row is close to bar light, the bottom row to bar dark.
          COLORREF dockThere = static_cast<COLORREF>(ColorToRGB(GradientColorAt(
              dockClient, inDock.x, Office11Color(E::DockLight), Office11Color(E::DockDark), TcxGradientDirection::Horizontal)));
          EXPECT_NE(got & 0xFFFFFF, dockThere) << x << "," << y;
          if (y == client.top + 1) {
            EXPECT_TRUE(Near(got, Office11Color(E::BarLight))) << x << "," << y << ": " << Hex(got);
          }
        } else {
          EXPECT_TRUE(Near(got, want)) << x << "," << y << ": " << Hex(got) << " for " << Hex(ColorToRGB(want));
        }
      }
  }
}

// A menu entry shown only once the menu is expanded has the darker pair in its icon column.
TEST_F(BarOffice11BarsTest, AnEntryShownOnlyInTheFullMenuHasADarkerIconColumn) {
  Show();
  auto* menu = new TdxBarPopupMenu(Form);
  menu->SetUseRecentItems(true);
  for (const char* name : {"Open", "Save", "Close"}) menu->ItemLinks()->AddItemLink(Add<TdxBarButton>(name, name));
  TdxBarItemLink* used = menu->ItemLinks()->GetLink(0);
  TdxBarItemLink* rare = menu->ItemLinks()->GetLink(1);
  used->SetUseCount(40);
  used->MoveToRecentFront(false);
  TdxBarSubMenuControl* w = PopupExpanded(menu);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(rare->Control(), nullptr);
  ASSERT_TRUE(rare->Control()->Pale());
  ASSERT_FALSE(used->Control()->Pale());
  SaveScreen(TRect{w->Left() - 2, w->Top() - 2, w->Left() + w->Width() + 2, w->Top() + w->Height() + 2},
             "office11-pale-menu");
  // Inside each entry's frame ring, along the icon column: the rare entry's colours are the used
  // entry's darkened by 8 percent.
  TRect u = used->ItemRect(), r = rare->ItemRect();
  for (Integer dx = 2; dx < 14; dx += 3) {
    COLORREF a = ScreenAt(w, u.left + dx, (u.top + u.bottom) / 2), b = ScreenAt(w, r.left + dx, (r.top + r.bottom) / 2);
    TColor want = TColor(RGB(GetRValue(a) * 92 / 100, GetGValue(a) * 92 / 100, GetBValue(a) * 92 / 100));
    EXPECT_TRUE(Near(b, want)) << dx << ": " << Hex(b) << " for " << Hex(ColorToRGB(want)) << " (used " << Hex(a) << ")";
  }
  menu->ClosePopup();
  Pump();
}

// The icon column runs unbroken down the menu: every row of an entry at rest shows the same column
// colour as the entry's middle row, for entries of the recent and of the full menu alike.
TEST_F(BarOffice11BarsTest, TheIconColumnRunsUnbrokenThroughEntriesAtRest) {
  UseBlueScheme();
  Show();
  auto* menu = new TdxBarPopupMenu(Form);
  menu->SetUseRecentItems(true);
  for (const char* name : {"Open", "Save", "Close"}) menu->ItemLinks()->AddItemLink(Add<TdxBarButton>(name, name));
  for (Integer i : {1, 0}) {
    TdxBarItemLink* used = menu->ItemLinks()->GetLink(i);
    used->SetUseCount(40);
    used->MoveToRecentFront(false);
  }
  menu->ItemLinks()->GetLink(1)->SetBeginGroup(true);
  TdxBarSubMenuControl* w = PopupExpanded(menu);
  ASSERT_NE(w, nullptr);
  SaveScreen(TRect{w->Left() - 2, w->Top() - 2, w->Left() + w->Width() + 2, w->Top() + w->Height() + 2},
             "office11-menu-group");
  TdxBarItemLink* first = menu->ItemLinks()->GetLink(0);
  Integer column = first->Control()->WindowMetrics().IconAreaSize;
  ASSERT_GT(column, 4);
  // Rows top to bottom - 1 of the column are to show what row Like shows there.
  auto expectColumn = [&](Integer Left, Integer Top, Integer Bottom, Integer Like) {
    Integer off = 0;
    for (Integer x = Left; x < Left + column; ++x)
      for (Integer y = Top; y < Bottom; ++y) {
        COLORREF want = ScreenAt(w, x, Like), got = ScreenAt(w, x, y);
        if (got != want && off++ < 3) ADD_FAILURE() << "(" << x << ", " << y << "): " << Hex(got) << " for " << Hex(want);
      }
    EXPECT_EQ(off, 0);
  };
  struct TCase {
    Integer Link;
    bool Pale;
  } cases[] = {{0, false}, {1, false}, {2, true}};
  for (const TCase& c : cases) {
    TdxBarItemLink* link = menu->ItemLinks()->GetLink(c.Link);
    SCOPED_TRACE(link->Item()->Caption());
    ASSERT_NE(link->Control(), nullptr);
    ASSERT_EQ(link->Control()->Pale(), c.Pale);
    TRect r = link->ItemRect();
    expectColumn(r.left, r.top, r.bottom, (r.top + r.bottom) / 2);
  }
  // The begin-group gap between two recent entries continues their column.
  {
    SCOPED_TRACE("gap");
    TRect a = first->ItemRect(), b = menu->ItemLinks()->GetLink(1)->ItemRect();
    ASSERT_GT(b.top, a.bottom);
    expectColumn(a.left, a.bottom, b.top, (a.top + a.bottom) / 2);
  }
  menu->ClosePopup();
  Pump();
}

// The strips either side of a toolbar separator's line show what the bar shows, here its own
// colour, not the look's button face.
TEST_F(BarOffice11BarsTest, AToolbarSeparatorLeavesTheBarsColourAroundItsLine) {
  Bar->ItemLinks()->GetLink(1)->SetBeginGroup(true);
  Bar->SetColor(clRed);
  Show();
  for (TdxBarManagerStyle style : {bmsStandard, bmsEnhanced, bmsFlat, bmsOffice11}) {
    SCOPED_TRACE(style);
    Manager->SetStyle(style);
    Pump();
    TdxBarControl* w = Bar->GetBarControl();
    TRect a = Bar->ItemLinks()->GetLink(0)->ItemRect(), b = Bar->ItemLinks()->GetLink(1)->ItemRect();
    ASSERT_GT(b.left, a.right + 2);
    Integer y = (b.top + b.bottom) / 2;
    EXPECT_EQ(ScreenAt(w, a.right, y), ColorToRGB(clRed) & 0xFFFFFF);
    EXPECT_EQ(ScreenAt(w, b.left - 1, y), ColorToRGB(clRed) & 0xFFFFFF);
    // The line itself is there.
    Integer others = 0;
    for (Integer x = a.right; x < b.left; ++x) others += ScreenAt(w, x, y) != (ColorToRGB(clRed) & 0xFFFFFF);
    EXPECT_GT(others, 0);
  }
}

// The mark's arrow is drawn in the palette's glyph pair: dark over a light copy a pixel down and
// right, both following the system colours outside the visual-style schemes.
TEST_F(BarOffice11BarsTest, TheMarkGlyphTakesThePalettesGlyphColours) {
  INT index[] = {COLOR_WINDOW, COLOR_BTNTEXT};
  COLORREF saved[] = {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_BTNTEXT)};
  COLORREF wanted[] = {RGB(200, 220, 240), RGB(90, 30, 10)};
  SetSysColors(2, index, wanted);
  ReloadOffice11Palette();
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(11, 22);
  b.Canvas()->Brush()->SetColor(clLime);
  b.Canvas()->FillRect(TRect{0, 0, 11, 22});
  TdxBarOffice11Painter painter;
  painter.DrawMarkGlyph(b.Canvas()->Handle(), TRect{0, 0, 11, 22}, true, false, 0, false);
  COLORREF dark = ColorToRGB(b.Canvas()->Pixels(5, 14)), light = ColorToRGB(b.Canvas()->Pixels(8, 15));
  SetSysColors(2, index, saved);
  ReloadOffice11Palette();
  EXPECT_EQ(Hex(dark), Hex(wanted[1]));
  EXPECT_EQ(Hex(light), Hex(wanted[0]));
}

// A combo's drop-down list is framed like a menu: the frame colour, then a pixel of the menu's
// background; the list's own colour starts only inside that.
TEST_F(BarOffice11BarsTest, TheComboListIsFramedLikeAMenu) {
  auto b = Canvas(40, 40, clLime);
  TdxBarOffice11Painter painter;
  painter.PaintComboListBorder(b->Canvas()->Handle(), clRed, TRect{0, 0, 40, 40});
  LOGBRUSH menu{};
  ASSERT_TRUE(GetObject(painter.SubMenuBackgroundBrush(), sizeof menu, &menu));
  for (TPoint p : {TPoint{0, 20}, TPoint{39, 20}, TPoint{20, 0}, TPoint{20, 39}})
    EXPECT_EQ(Hex(At(b.get(), p.x, p.y)), Hex(ColorToRGB(Office11Color(E::Frame)))) << p.x << "," << p.y;
  for (TPoint p : {TPoint{1, 20}, TPoint{38, 20}, TPoint{20, 1}, TPoint{20, 38}})
    EXPECT_EQ(Hex(At(b.get(), p.x, p.y)), Hex(menu.lbColor)) << p.x << "," << p.y;
  EXPECT_EQ(Hex(At(b.get(), 2, 20)), Hex(ColorToRGB(clLime))) << "the list paints its inside itself";
}

// Sets system colours for one test and puts them back, palette included.
class TSysColorsScope {
public:
  TSysColorsScope(std::initializer_list<std::pair<INT, COLORREF>> Colors) {
    for (auto [index, color] : Colors) {
      FIndexes.push_back(index);
      FSaved.push_back(GetSysColor(index));
      FWanted.push_back(color);
    }
    SetSysColors(Integer(FIndexes.size()), FIndexes.data(), FWanted.data());
    ReloadOffice11Palette();
  }
  ~TSysColorsScope() {
    SetSysColors(Integer(FIndexes.size()), FIndexes.data(), FSaved.data());
    ReloadOffice11Palette();
  }

private:
  std::vector<INT> FIndexes;
  std::vector<COLORREF> FSaved, FWanted;
};

// On an outlined bar the mark's inner corner pixel is half the mark's middle colour and half the
// bar's colour under it; a mark on a plain bar keeps its gradient's first colour there.
TEST_F(BarOffice11BarsTest, TheMarkOfAnOutlinedBarRoundsItsInnerCornerIntoTheBar) {
  UseBlueScheme();
  static const Integer starts[] = {E::MarkStartNormal, E::MarkStartSelected, E::MarkStartPressed};
  static const Integer middles[] = {o11D1, o11D1b, o11D1c};
  TdxBarOffice11Painter painter;
  for (bool plain : {false, true})
    for (Integer state = 0; state < 3; ++state) {
      SCOPED_TRACE(std::to_string(plain) + " state " + std::to_string(state));
      auto b = Canvas(13, 24, clLime);
      TdxBarWindowMetrics window;
      // The bar's colour under the mark.
      window.DrawBackground = [](HDC DC, const TRect& R) { FillRectSolid(DC, R, TColor(RGB(200, 40, 90))); };
      painter.PaintToolbarMark(b->Canvas()->Handle(), window, TRect{0, 0, 13, 24}, true, false, state, plain);
      TColor want = plain ? Office11Color(starts[state])
                          : MixTwoColorsPercent(Office11Color(middles[state]), TColor(RGB(200, 40, 90)), 50);
      EXPECT_TRUE(Near(At(b.get(), 0, 0), want)) << Hex(At(b.get(), 0, 0)) << " for " << Hex(ColorToRGB(want));
      // The rest of the first line is the gradient's.
      EXPECT_TRUE(Near(At(b.get(), 6, 0), Office11Color(starts[state]))) << Hex(At(b.get(), 6, 0));
    }
  // The toolbar's own mark, as it is on the screen.
  Show();
  TdxBarControl* w = Bar->GetBarControl();
  ASSERT_TRUE(w->ShowsMark());
  TRect mark = w->MarkRect();
  SaveScreen(TRect{w->ClientToScreen(TPoint{mark.left - 30, 0}).x - 4, w->ClientToScreen(TPoint{0, -6}).y,
                   w->ClientToScreen(TPoint{mark.right, 0}).x + 6, w->ClientToScreen(TPoint{0, w->ClientHeight() + 6}).y},
             "office11-toolbar-mark");
  EXPECT_FALSE(Near(ScreenAt(w, mark.left, mark.top), Office11Color(E::MarkStartNormal)))
      << Hex(ScreenAt(w, mark.left, mark.top));
}

// A look whose grip stands further in and whose grip dots are noted instead of drawn.
class TNotedGripLook : public TdxBarOffice11Painter {
public:
  Integer GripIndentExtra() const override { return 6; }
  void PaintGripDots(HDC, bool Horizontal, const TRect& R) const override { Grips.push_back({Horizontal, R}); }
  mutable std::vector<std::pair<bool, TRect>> Grips;
};

// The docked bar's grip and a detachable menu's drag bar draw their dots through the look's grip
// operation, the docked grip placed by the look's extra indent.
TEST_F(BarOffice11BarsTest, GripsAndDragBarsTakeTheLooksGripDotsAndIndent) {
  TNotedGripLook look;
  EXPECT_EQ(look.BarCaptionLeftIndent(), TdxBarFlatPainter().BarCaptionLeftIndent() + 6);
  auto b = Canvas(80, 30, clLime);
  HDC dc = b->Canvas()->Handle();
  look.PaintDockedBarFrame(dc, look.ToolbarBrush(), TRect{0, 0, 80, 26}, TRect{0, 0, 80, 26}, dsTop, false, true);
  ASSERT_EQ(look.Grips.size(), 1u);
  EXPECT_TRUE(look.Grips[0].first);
  EXPECT_EQ(look.Grips[0].second.left, 2 + look.BarCaptionLeftIndent());
  look.Grips.clear();
  look.PaintDockedBarFrame(dc, look.ToolbarBrush(), TRect{0, 0, 80, 26}, TRect{0, 0, 80, 26}, dsTop, false, false);
  EXPECT_TRUE(look.Grips.empty());
  look.FillDragBarCaption(dc, TRect{0, 0, 80, 12}, true, false, TdxBarWindowMetrics{});
  ASSERT_EQ(look.Grips.size(), 1u);
  EXPECT_FALSE(look.Grips[0].first);
  EXPECT_GT(look.Grips[0].second.left, 0);
}

// A docked toolbar's far lines stop before its mark, which is outlined in its state's edge colour
// with cut outer corners; the frame leaves the mark's inside alone.
TEST_F(BarOffice11BarsTest, TheDockedOutlineFramesTheMarkInItsStatesEdgeColour) {
  UseBlueScheme();
  static const Integer edges[] = {o11D2, o11D2b, o11D2c};
  const struct {
    TdxBarDockingStyle Docking;
    TRect R, Mark;
    TPoint Inside, BeforeMark;  // a frame pixel under the mark; a far-line pixel short of it
  } cases[] = {{dsTop, {0, 0, 60, 26}, {40, 1, 60, 25}, {50, 1}, {30, 25}},
               {dsLeft, {0, 0, 26, 60}, {1, 40, 25, 60}, {1, 50}, {25, 30}}};
  TdxBarOffice11Painter painter;
  TColor border = Office11Color(E::BarBorder);
  for (const auto& c : cases)
    for (Integer state = 0; state < 3; ++state) {
      SCOPED_TRACE(std::to_string(c.Docking) + " state " + std::to_string(state));
      auto b = Canvas(c.R.right, c.R.bottom, clLime);
      HDC dc = b->Canvas()->Handle();
      painter.PaintDockedBarFrame(dc, painter.ToolbarBrush(), c.R, c.R, c.Docking, false, false, c.Mark, state);
      TColor edge = Office11Color(edges[state]);
      TColor from, to;
      painter.DockGradientColors(c.Docking, from, to);
      auto dockAt = [&](Integer X) { return GradientColorAt(c.R, X, from, to, TcxGradientDirection::Horizontal); };
      Integer w = c.R.right, h = c.R.bottom;
      const struct {
        TPoint P;
        TColor Want;
      } pixels[] = {
          {c.BeforeMark, border},
          {c.Inside, clLime},
          // Both far lines alongside the mark.
          {{w - 1, c.Mark.top + 4}, edge},
          {{c.Mark.left + 4, h - 1}, edge},
          // The far corner: dock, then half dock and half the mark's edge beside it.
          {{w - 1, h - 1}, dockAt(w - 1)},
          {{w - 2, h - 1}, MixTwoColorsPercent(dockAt(w - 2), edge, 50)},
          {{w - 1, h - 2}, MixTwoColorsPercent(dockAt(w - 1), edge, 50)},
      };
      for (const auto& px : pixels)
        EXPECT_TRUE(Near(At(b.get(), px.P.x, px.P.y), px.Want))
            << px.P.x << "," << px.P.y << ": " << Hex(At(b.get(), px.P.x, px.P.y)) << " for " << Hex(ColorToRGB(px.Want));
    }
  // The toolbar's own mark on the screen: its end of the outline is the mark's.
  Show();
  TdxBarControl* w = Bar->GetBarControl();
  ASSERT_TRUE(w->ShowsMark());
  TRect mark = w->MarkRect();
  TRect window = WindowOnScreen(w);
  TPoint farLine{window.right - 1, w->ClientToScreen(TPoint{0, (mark.top + mark.bottom) / 2}).y};
  TPoint underMark{w->ClientToScreen(TPoint{mark.left + 2, 0}).x, window.bottom - 1};
  for (TPoint p : {farLine, underMark}) {
    COLORREF got = ScreenAt(p.x, p.y);
    EXPECT_TRUE(Near(got, Office11Color(o11D2))) << p.x << "," << p.y << ": " << Hex(got);
  }
}

// Hot, pressed and down glyph frames outside the gradient cases: a button pressed with the
// pointer moved off keeps its ring in the item's brush; a down entry that is not a down button
// (a shown link in the quick customizing list) is framed in the highlight colour, a down button
// in the selection frame.
TEST_F(BarOffice11BarsTest, GlyphFramesOfPressedAndDownItems) {
  Bar->ItemLinks()->GetLink(0)->Item()->SetCaption("Bold");
  auto* bold = static_cast<TdxBarButton*>(Bar->ItemLinks()->GetLink(0)->Item());
  bold->SetButtonStyle(bsChecked);
  bold->SetDown(true);
  Show();
  const COLORREF highlight = RGB(0, 0, 200), highlightText = RGB(255, 255, 0);
  TSysColorsScope colors{{COLOR_BTNFACE, RGB(0, 0, 0)}, {COLOR_HIGHLIGHT, highlight}, {COLOR_HIGHLIGHTTEXT, highlightText}};
  ASSERT_TRUE(IsButtonFaceBlack());
  // The bars take the new colours (their controls may be made anew).
  Pump();
  TdxBarOffice11Painter painter;
  HBRUSH itemBrush = CreateSolidBrush(RGB(10, 160, 20));
  const struct {
    const char* Name;
    Integer Link;  // 0 the down button, 1 a button that is not down
    bool Pressed, Down;
    COLORREF Ring;
  } cases[] = {
      {"pressed off the button", 1, true, false, RGB(10, 160, 20)},
      {"down entry of another kind", 1, false, true, highlight},
      {"down button", 0, false, true, highlightText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto b = Canvas(24, 22, clLime);
    TdxBarButtonLikeControlDrawParams p;
    p.ItemControl = Bar->ItemLinks()->GetLink(c.Link)->Control();
    ASSERT_NE(p.ItemControl, nullptr);
    p.DC = b->Canvas()->Handle();
    p.PaintType = 0;
    p.IsButton = true;
    p.Pressed = c.Pressed;
    p.Down = c.Down;
    painter.DrawItemGlyphFrame(p, p.DC, TRect{0, 0, 24, 22}, itemBrush);
    for (TPoint at : {TPoint{0, 11}, TPoint{12, 0}, TPoint{23, 11}, TPoint{12, 21}})
      EXPECT_EQ(Hex(At(b.get(), at.x, at.y)), Hex(c.Ring)) << at.x << "," << at.y;
  }
  DeleteObject(itemBrush);
}

// A look whose menus stand their items' glyphs on a brush of its own.
class TOwnGlyphGroundLook : public TdxBarOffice11Painter {
public:
  HBRUSH MenuGlyphBackgroundBrush(const TdxBarButtonLikeControlDrawParams& P) const override {
    (void)P;
    return Ground;
  }
  HBRUSH Ground = GetSysColorBrush(COLOR_INFOBK);
};

// An item at rest in a menu stands on the look's glyph ground; on a toolbar, selected or down it
// does not.
TEST_F(BarOffice11BarsTest, AnItemAtRestInAMenuStandsOnTheLooksGlyphGround) {
  Show();
  TOwnGlyphGroundLook look;
  struct TCase {
    const char* Name;
    Integer PaintType;
    bool Selected, Down;
    bool Ground;
  } cases[] = {{"menu, at rest", 1, false, false, true},
               {"toolbar, at rest", 0, false, false, false},
               {"menu, selected", 1, true, false, false},
               {"menu, down", 1, false, true, false}};
  for (const TCase& c : cases) {
    TdxBarButtonLikeControlDrawParams p;
    p.ItemControl = Bar->ItemLinks()->GetLink(0)->Control();
    ASSERT_NE(p.ItemControl, nullptr);
    p.Window = p.ItemControl->WindowMetrics();
    p.PaintType = c.PaintType;
    p.DrawSelected = c.Selected;
    p.Down = c.Down;
    EXPECT_EQ(look.ItemBackgroundBrush(p) == look.Ground, c.Ground) << c.Name;
  }
}

// A look that notes the floating windows whose background it draws.
class TNotedFloatingGroundLook : public TdxBarOffice11Painter {
public:
  void DrawBarBitmapBackground(TdxBarControl* BarControl, HDC DC, const TRect& R) const override {
    Floating.push_back(BarControl);
    TdxBarOffice11Painter::DrawBarBitmapBackground(BarControl, DC, R);
  }
  mutable std::vector<TdxBarControl*> Floating;
};

// A floating bar's background is the look's floating ground: the gradient, or the manager's
// picture for bars; a docked one's is not.
TEST_F(BarOffice11BarsTest, AFloatingBarsBackgroundIsTheLooksFloatingGround) {
  Show();
  TNotedFloatingGroundLook look;
  auto b = Canvas(60, 30, clLime);
  const TRect r{0, 0, 60, 30};
  look.PaintBarControlBackground(Bar->GetBarControl(), b->Canvas()->Handle(), r);
  EXPECT_TRUE(look.Floating.empty());
  Bar->SetDockingStyle(dsNone);
  Pump();
  TdxBarControl* w = Bar->GetBarControl();
  ASSERT_EQ(w->DockingStyle(), dsNone);
  look.PaintBarControlBackground(w, b->Canvas()->Handle(), r);
  ASSERT_EQ(look.Floating.size(), 1u);
  EXPECT_EQ(look.Floating[0], w);
  // Its own colour comes first.
  Bar->SetColor(clRed);
  look.PaintBarControlBackground(w, b->Canvas()->Handle(), r);
  EXPECT_EQ(look.Floating.size(), 1u);
  EXPECT_EQ(Hex(At(b.get(), 5, 5)), Hex(ColorToRGB(clRed)));
}

// Inside the quick customizing popup a hot item is lit flat in the selection's light colour and a
// pressed one in the owner colour; on the toolbar both run a gradient.
TEST_F(BarOffice11BarsTest, ItemsInTheQuickCustomizingPopupAreLitFlat) {
  UseBlueScheme();
  Show();
  TdxBarQuickControl* q = OpenQuickPopup();
  ASSERT_NE(q, nullptr);
  ASSERT_TRUE(q->IsInTemporaryBar());
  ASSERT_GT(q->ItemLinks()->Count(), 0);
  TdxBarItemControl* inPopup = q->ItemLinks()->GetLink(q->ItemLinks()->Count() - 1)->Control();
  TdxBarItemControl* onBar = Bar->ItemLinks()->GetLink(1)->Control();
  ASSERT_TRUE(inPopup && onBar);
  TdxBarOffice11Painter painter;
  for (bool pressed : {false, true}) {
    SCOPED_TRACE(pressed ? "pressed" : "hot");
    for (TdxBarItemControl* control : {inPopup, onBar}) {
      auto b = Canvas(24, 22, clLime);
      TdxBarButtonLikeControlDrawParams p;
      p.ItemControl = control;
      p.DC = b->Canvas()->Handle();
      p.PaintType = 0;
      p.DrawSelected = !pressed;
      p.Pressed = pressed;
      painter.DrawItemGlyphFrame(p, p.DC, TRect{0, 0, 24, 22}, GetSysColorBrush(COLOR_BTNFACE));
      COLORREF top = At(b.get(), 12, 1), bottom = At(b.get(), 12, 20);
      if (control == inPopup) {
        TColor want = Office11Color(pressed ? E::Owner : E::SelectionLight);
        EXPECT_TRUE(Near(top, want)) << Hex(top);
        EXPECT_TRUE(Near(bottom, want)) << Hex(bottom);
      } else {
        EXPECT_NE(Hex(top), Hex(bottom));
      }
    }
  }
  q->ClosePopup();
  Pump();
}

// The quick customizing popup is framed as a menu: one line in the frame colour, then its own
// brush; a floating toolbar keeps its two border lines and the inner one.
TEST_F(BarOffice11BarsTest, TheQuickCustomizingPopupIsFramedAsAMenu) {
  UseBlueScheme();
  Show();
  TdxBarQuickControl* q = OpenQuickPopup();
  ASSERT_NE(q, nullptr);
  TRect r = WindowOnScreen(q);
  SaveScreen(TRect{r.left - 4, r.top - 4, r.right + 4, r.bottom + 4}, "office11-quick-popup");
  LOGBRUSH lb{};
  ASSERT_TRUE(GetObject(q->Painter()->ToolbarBrush(), sizeof lb, &lb));
  Integer y = (r.top + r.bottom) / 2;
  EXPECT_EQ(Hex(ScreenAt(r.left, y)), Hex(ColorToRGB(Office11Color(E::Frame))));
  for (Integer d : {1, 2}) {
    EXPECT_EQ(Hex(ScreenAt(r.left + d, y)), Hex(lb.lbColor)) << d;
    EXPECT_EQ(Hex(ScreenAt(r.right - 1 - d, y)), Hex(lb.lbColor)) << d;
  }
  q->ClosePopup();
  Pump();
  Bar->SetDockingStyle(dsNone);
  Pump();
  TdxBarControl* w = Bar->GetBarControl();
  r = WindowOnScreen(w);
  y = (r.top + r.bottom) / 2;
  EXPECT_EQ(Hex(ScreenAt(r.left + 1, y)), Hex(ColorToRGB(Office11Color(E::FloatingBorder))));
}

// A menu over a picture keeps the left line of its inner frame in bar light; without a picture
// the whole inner frame is the menu's colour.
TEST_F(BarOffice11BarsTest, AMenuOverAPictureHasABarLightLineAtTheLeftOfItsInnerFrame) {
  UseBlueScheme();
  Show();
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* name : {"Open", "Save"}) menu->ItemLinks()->AddItemLink(Add<TdxBarButton>(name, name));
  for (bool picture : {false, true}) {
    SCOPED_TRACE(picture);
    if (picture) {
      TBitmap tile;
      tile.SetPixelFormat(pf24bit);
      tile.SetSize(8, 8);
      tile.Canvas()->Brush()->SetColor(TColor(RGB(240, 200, 120)));
      tile.Canvas()->FillRect(TRect{0, 0, 8, 8});
      menu->SetBackgroundBitmap(&tile);
    }
    menu->PopupNoWait(100, 100);
    Pump();
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    ASSERT_NE(w, nullptr);
    SaveScreen(TRect{w->Left() - 2, w->Top() - 2, w->Left() + w->Width() + 2, w->Top() + w->Height() + 2},
               std::string("office11-menu-") + (picture ? "picture" : "plain"));
    TColor menuColour = Office11Color(E::Menu);
    Integer mid = w->ClientHeight() / 2;
    EXPECT_EQ(Hex(ScreenAt(w, 0, mid)), Hex(ColorToRGB(picture ? Office11Color(E::BarLight) : menuColour)));
    EXPECT_EQ(Hex(ScreenAt(w, w->ClientWidth() / 2, 0)), Hex(ColorToRGB(menuColour)));
    EXPECT_EQ(Hex(ScreenAt(w, w->ClientWidth() - 1, mid)), Hex(ColorToRGB(menuColour)));
    menu->ClosePopup();
    Pump();
  }
}

// A button whose menu is open is framed in the frame colour, and the side it shares with the menu
// continues its gradient: bar dark below a wide button, right of a tall one.
TEST_F(BarOffice11BarsTest, AnOpenButtonIsJoinedToItsMenuInThePalettesColours) {
  UseBlueScheme();
  TdxBarOffice11Painter painter;
  const struct {
    Byte PaintType;
    TPoint Outline, Shared;
  } cases[] = {{0, {0, 11}, {12, 21}}, {2, {12, 0}, {23, 11}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.PaintType));
    auto b = Canvas(24, 22, clLime);
    TdxBarButtonLikeControlDrawParams p;
    p.DC = b->Canvas()->Handle();
    p.PaintType = c.PaintType;
    p.IsDropDown = true;
    p.DroppedDown = true;
    painter.DrawItemGlyphFrame(p, p.DC, TRect{0, 0, 24, 22}, GetSysColorBrush(COLOR_BTNFACE));
    EXPECT_EQ(Hex(At(b.get(), c.Outline.x, c.Outline.y)), Hex(ColorToRGB(Office11Color(E::Frame))));
    EXPECT_EQ(Hex(At(b.get(), c.Shared.x, c.Shared.y)), Hex(ColorToRGB(Office11Color(E::BarDark))));
  }
}

// The drop-down half of a split button is framed in the separator colour in a menu, in the
// selection when lit or pressed on a toolbar and on the bar's own background otherwise; a static
// item's border takes the frame colour.
TEST_F(BarOffice11BarsTest, SplitButtonHalvesAndStaticBordersTakeThePalettesFrames) {
  UseBlueScheme();
  TdxBarOffice11Painter painter;
  const TColor barBehind = TColor(RGB(1, 120, 3));
  HBRUSH windowBrush = CreateSolidBrush(RGB(250, 0, 250));
  const struct {
    const char* Name;
    Byte PaintType;
    bool Selected, Pressed;
    TColor Ring;
  } cases[] = {
      {"menu", 1, false, false, Office11Color(E::SeparatorDark)},
      {"toolbar pressed", 0, false, true, Office11Color(E::Highlight)},
      {"toolbar idle", 0, false, false, barBehind},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto b = Canvas(14, 22, clLime);
    TdxBarButtonLikeControlDrawParams p;
    p.DC = b->Canvas()->Handle();
    p.PaintType = c.PaintType;
    p.IsButton = p.IsDropDown = true;
    p.DrawSelected = c.Selected;
    p.Pressed = c.Pressed;
    p.Window.BackgroundBrush = windowBrush;
    p.Window.DrawBackground = [&](HDC DC, const TRect& R) { FillRectSolid(DC, R, barBehind); };
    painter.PaintDropDownPartBackground(p, TRect{2, 0, 14, 22}, windowBrush);
    EXPECT_EQ(Hex(At(b.get(), 13, 11)), Hex(ColorToRGB(c.Ring)));
    EXPECT_EQ(Hex(At(b.get(), 8, 0)), Hex(ColorToRGB(c.Ring)));
  }
  DeleteObject(windowBrush);
  auto b = Canvas(30, 20, clLime);
  TdxBarStaticLikeControlDrawParams p;
  p.DC = b->Canvas()->Handle();
  p.BorderStyle = 1;
  TRect r{0, 0, 30, 20};
  painter.PaintStaticBorder(p, r);
  ASSERT_GT(r.left, 0);
  EXPECT_EQ(Hex(At(b.get(), 0, 10)), Hex(ColorToRGB(Office11Color(E::Frame))));
}

// The flat colours are mixed from the system colours: after a change the flat look paints with
// the new ones, not with what it first made.
// The flat grip's lines between its shadow lines are drawn in the brush the bar window gives,
// across the grip of a bar docked either way.
TEST_F(BarOffice11BarsTest, TheFlatGripsLinesBetweenItsShadowsTakeTheBarsOwnBrush) {
  const COLORREF own = RGB(30, 160, 90);
  HBRUSH brush = CreateSolidBrush(own);
  TdxBarFlatPainter flat;
  const TRect bar{0, 0, 60, 26}, tall{0, 0, 26, 60};
  for (TdxBarDockingStyle docking : {dsTop, dsBottom, dsLeft, dsRight}) {
    SCOPED_TRACE(int(docking));
    const bool horizontal = docking == dsTop || docking == dsBottom;
    const TRect r = horizontal ? bar : tall;
    auto sheet = Canvas(r.right, r.bottom, clFuchsia);
    flat.PaintDockedBarFrame(sheet->Canvas()->Handle(), brush, r, r, docking, false, true);
    // Lines run across the grip from 3 pixels past its start to 3 before its end, 1 pixel in.
    const Integer along = horizontal ? r.bottom : r.right;
    for (Integer k = 5; k < along - 5; ++k) {
      const Integer x = horizontal ? 4 : k, y = horizontal ? k : 4;
      EXPECT_EQ(Hex(At(sheet.get(), x, y)), Hex(k % 2 == 1 ? ColorToRGB(clBtnShadow) & 0xFFFFFF : own)) << k;
    }
  }
  DeleteObject(brush);
}

TEST_F(BarOffice11BarsTest, TheFlatBrushesFollowASystemColourChange) {
  auto colourOf = [](HBRUSH B) {
    LOGBRUSH lb{};
    GetObject(B, sizeof(lb), &lb);
    return lb.lbColor & 0xFFFFFF;
  };
  TdxBarFlatPainter flat;
  EXPECT_EQ(Hex(colourOf(flat.ToolbarBrush())), Hex(ColorToRGB(TdxBarManager::GetFlatBarColor())));
  TSysColorsScope changed({{COLOR_BTNFACE, RGB(200, 100, 50)}, {COLOR_HIGHLIGHT, RGB(0, 120, 40)}});
  EXPECT_EQ(Hex(colourOf(flat.ToolbarBrush())), Hex(ColorToRGB(TdxBarManager::GetFlatBarColor())));
  EXPECT_EQ(Hex(colourOf(flat.SelectedItemBrush())), Hex(ColorToRGB(TdxBarManager::GetFlatSelectionColor())));
}

}  // namespace
