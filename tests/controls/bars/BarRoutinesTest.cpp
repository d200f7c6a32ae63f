// The bar library's shared routines.
#include "Menus.h"
#include "dxBar.h"
#include "BarsTestUtil.h"
#include "dxBarCanvas.h"
#include "dxBarControls.h"
#include "dxBarExtItems.h"
#include "dxBarPainters.h"
#include "cxContainer.h"
#include "StdCtl.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(BarRoutinesTest, AcceleratorPositions) {
  struct Case {
    const char* Caption;
    Integer Kept;
    Integer Removed;
    const char* Shortened;
  } cases[] = {
      {"Conve&rt", 7, 6, "Convert"},
      {"Save && Exit", 0, 0, "Save & Exit"},
      {"&One &Two", 7, 5, "One Two"},  // the last mark counts
      {"End&", 0, 0, "End&"},          // a mark in the last place is not examined
      {"", 0, 0, ""},
  };
  for (const Case& c : cases) {
    String kept = c.Caption, removed = c.Caption;
    EXPECT_EQ(AccelCharPosition(kept, false), c.Kept) << c.Caption;
    EXPECT_EQ(kept, c.Caption);
    EXPECT_EQ(AccelCharPosition(removed, true), c.Removed) << c.Caption;
    EXPECT_EQ(removed, c.Shortened) << c.Caption;
    EXPECT_EQ(StripAccelPrefixes(c.Caption), c.Shortened);
  }
}

TEST(BarRoutinesTest, ViewLevelsInASet) {
  using L = TdxBarItemViewLevels;
  EXPECT_EQ(FirstViewLevelIn(L()), 4);
  EXPECT_EQ(LastViewLevelIn(L()), 255);
  L some{ivlSmallIconWithText, ivlControlOnly};
  EXPECT_EQ(FirstViewLevelIn(some), ivlSmallIconWithText);
  EXPECT_EQ(LastViewLevelIn(some), ivlControlOnly);
  EXPECT_EQ(NextViewLevelIn(some, ivlSmallIconWithText), ivlControlOnly);
  EXPECT_EQ(NextViewLevelIn(some, ivlControlOnly), 4);
}

TEST(BarRoutinesTest, SmallValues) {
  EXPECT_EQ(BoolToBarItemVisible(true), ivAlways);
  EXPECT_EQ(BoolToBarItemVisible(false), ivNever);
  EXPECT_EQ(LayoutNameDelimiter(true), "\\");
  EXPECT_EQ(LayoutNameDelimiter(false), ".");
  EXPECT_EQ(ShortCutHintText(0), "");
  EXPECT_EQ(ShortCutHintText(scCtrl | 'O'), " (" + ShortCutToText(scCtrl | 'O') + ")");
  EXPECT_TRUE(IsMouseButtonDownMessage(WM_RBUTTONDBLCLK));
  EXPECT_TRUE(IsMouseButtonDownMessage(WM_NCMBUTTONDOWN));
  EXPECT_FALSE(IsMouseButtonDownMessage(WM_LBUTTONUP));
  EXPECT_EQ(GetBarDesignController(), nullptr);
  EXPECT_EQ(GetBarNavigationController(), nullptr);
}

class BarWindowRoutinesTest : public TVclTest {};

TEST_F(BarWindowRoutinesTest, ShortCutsTakeAltFromTheKeyData) {
  EXPECT_EQ(KeyToShortCut(0, 1 << 29), 0);
  EXPECT_EQ(KeyToShortCut('S', 0), 'S');
  EXPECT_EQ(KeyToShortCut('S', 1 << 29), scAlt | 'S');
  auto* f = CreateForm<TForm>(Application);
  f->Show();
  Pump();
  FDisplay.KeyDown(VK_CONTROL);
  Pump();
  EXPECT_EQ(KeyToShortCut('S', 1 << 29), scAlt | scCtrl | 'S');
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(KeyToShortCut('S', 0), 'S');
  delete f;
}

TEST_F(BarWindowRoutinesTest, WindowChains) {
  auto* f = CreateForm<TForm>(Application);
  auto* panel = new TPanel(f);
  panel->SetParent(f);
  auto* inner = new TPanel(f);
  inner->SetParent(panel);
  f->Show();
  Pump();
  EXPECT_TRUE(IsWindowOwnedBy(inner->Handle(), f->Handle()));
  EXPECT_FALSE(IsWindowOwnedBy(inner->Handle(), inner->Handle()));
  EXPECT_FALSE(IsWindowOwnedBy(f->Handle(), panel->Handle()));
  EXPECT_TRUE(IsWindowEnabledInChain(inner->Handle()));
  panel->SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabledInChain(inner->Handle()));
  EXPECT_TRUE(IsWinControlShowing(inner));
  EXPECT_EQ(FindWinControlOwner(new TComponent(f)), f);
  UINT_PTR id = SetTimer(f->Handle(), 7, 100, nullptr);
  EXPECT_TRUE(KillTimerAndClear(f->Handle(), id));
  EXPECT_EQ(id, 0u);
  EXPECT_FALSE(KillTimerAndClear(f->Handle(), id));
  delete f;
}

TEST_F(BarWindowRoutinesTest, CaptionAndEditFonts) {
  NONCLIENTMETRICS m{};
  m.cbSize = sizeof(m);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0);
  TFont base, target;
  base.SetName("Verdana");
  base.SetHeight(-30);
  CreateSmallCaptionFont(&base, true, &target);
  EXPECT_EQ(target.Name(), m.lfSmCaptionFont.lfFaceName);
  CreateSmallCaptionFont(&base, false, &target);
  EXPECT_EQ(target.Name(), "Verdana");
  EXPECT_LE(target.Height(), -11);
  AssignSystemFontHeight(&base, &target, false);
  EXPECT_EQ(target.Height(), -30);
  AssignSystemFontHeight(&base, &target, true);
  EXPECT_EQ(target.Name(), "Verdana");
  EXPECT_LE(target.Height(), -11);
}

}  // namespace

namespace {

using BarManagerFormsTest = TBarsTest;

TEST_F(BarManagerFormsTest, FormsAndOuterManagersOfAManager) {
  auto* outer = CreateForm<TForm>(Application);
  auto* host = new TPanel(outer);
  host->SetParent(outer);
  auto* panel = new TPanel(outer);
  panel->SetParent(host);
  auto* outerManager = new TdxBarManager(outer);
  auto* panelManager = new TdxBarManager(panel);
  EXPECT_EQ(panelManager->GetNearestForm(), nullptr);  // no window yet
  EXPECT_EQ(panelManager->GetParentBarManager(), nullptr);
  outer->Show();
  Pump();
  EXPECT_EQ(panelManager->GetNearestForm(), outer);
  EXPECT_EQ(panelManager->GetTopForm(), outer);
  EXPECT_EQ(panelManager->GetFormUpToMDIChild(), outer);
  EXPECT_EQ(panelManager->GetParentBarManager(), outerManager);
  EXPECT_EQ(outerManager->GetParentBarManager(), nullptr);
  EXPECT_EQ(FindOwnedBarManager(panelManager), panelManager);
  delete outer;
}

TEST_F(BarManagerFormsTest, NewToolbarsFloatBesideTheForm) {
  auto* f = CreateForm<TForm>(Application);
  f->SetBounds(300, 200, 400, 300);
  auto* m = new TdxBarManager(f);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfo(MonitorFromPoint(TPoint{0, 0}, MONITOR_DEFAULTTONEAREST), &mi);
  TdxBar* a = m->AddToolbar();
  EXPECT_EQ(a->Caption(), "Custom 1");
  EXPECT_EQ(a->FloatLeft(), 250);
  EXPECT_EQ(a->FloatTop(), 200);
  EXPECT_EQ(a->DockingStyle(), dsTop);
  EXPECT_TRUE(a->Visible());
  EXPECT_FALSE(a->OneOnRow());
  f->SetBounds(mi.rcWork.left + 20, mi.rcWork.top - 30, 400, 300);
  TdxBar* b = m->AddToolbar(true);
  EXPECT_EQ(b->Caption(), "Custom 2");
  EXPECT_EQ(b->FloatLeft(), mi.rcWork.left + 20 + 400 + 10);  // left of the work area: to the right
  EXPECT_EQ(b->FloatTop(), mi.rcWork.top + 10);
  EXPECT_TRUE(b->IsMainMenu());
  EXPECT_EQ(m->GetMainMenuBar(), b);
  EXPECT_FALSE(m->IsUpdateLocked());
  delete f;
}

// A toolbar added after the main menu opens a row of its own below every row there is, so the
// menu stays on top and each new bar lands under the one added before it.
TEST_F(BarManagerFormsTest, NewToolbarsOpenRowsBelowTheOnesThereAre) {
  auto* f = CreateForm<TForm>(Application);
  f->SetBounds(40, 40, 400, 300);
  f->Show();
  Pump();
  auto* m = new TdxBarManager(f);
  std::vector<TdxBar*> bars{m->AddToolbar(true), m->AddToolbar(), m->AddToolbar()};
  Pump();
  TdxDockControl* top = m->Bars()->GetDockControl(dsTop);
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->GetRowCount(), 3);
  Integer lastTop = -1;
  for (Integer i = 0; i < 3; ++i) {
    EXPECT_EQ(bars[i]->Row(), i) << i;
    TdxBarControl* w = bars[i]->GetBarControl();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(top->GetRow(i)->GetColCount(), 1) << i;
    EXPECT_EQ(top->GetRow(i)->GetCol(0)->BarControl(), w) << i;
    EXPECT_GT(w->Top(), lastTop) << i;
    lastTop = w->Top();
  }
  delete f;
}

}  // namespace

namespace {

// A white 32-bit canvas and what its pixels show.
struct TCanvasFixture {
  explicit TCanvasFixture(Integer W = 24, Integer H = 16, TColor Paper = clWhite) {
    B.SetPixelFormat(pf32bit);
    B.SetSize(W, H);
    B.Canvas()->Brush()->SetColor(Paper);
    B.Canvas()->FillRect(TRect{0, 0, W, H});
  }
  HDC DC() { return B.Canvas()->Handle(); }
  TColor At(Integer X, Integer Y) { return B.Canvas()->Pixels(X, Y) & 0xFFFFFF; }
  Integer Count(TColor C) {
    Integer n = 0;
    for (Integer y = 0; y < B.Height(); ++y)
      for (Integer x = 0; x < B.Width(); ++x) n += At(x, y) == TColor(ColorToRGB(C) & 0xFFFFFF);
    return n;
  }
  // The widths of the runs of colour C, row by row, rows without it left out.
  std::vector<Integer> RowRuns(TColor C) {
    std::vector<Integer> runs;
    for (Integer y = 0; y < B.Height(); ++y) {
      Integer n = 0;
      for (Integer x = 0; x < B.Width(); ++x) n += At(x, y) == TColor(ColorToRGB(C) & 0xFFFFFF);
      if (n) runs.push_back(n);
    }
    return runs;
  }
  TBitmap B;
};

// A 4 x 4 tile: red at its top-left pixel, blue elsewhere.
std::unique_ptr<TBitmap> Tile() {
  auto t = std::make_unique<TBitmap>();
  t->SetPixelFormat(pf32bit);
  t->SetSize(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) t->Canvas()->SetPixels(x, y, x == 0 && y == 0 ? clRed : clBlue);
  return t;
}

TEST(BarDrawingRoutinesTest, TilesContinueAcrossNeighbouringAreasOfOnePattern) {
  auto tile = Tile();
  // Nothing without a picture or with an empty pattern.
  {
    TCanvasFixture c;
    TBitmap none;
    TileBitmapInRect(c.DC(), TRect{0, 0, 16, 8}, TRect{0, 0, 16, 8}, &none);
    TileBitmapInRect(c.DC(), TRect{0, 0, 16, 8}, TRect{5, 0, 5, 8}, tile.get());
    EXPECT_EQ(c.Count(clWhite), 24 * 16);
  }
  // Two areas side by side with consecutive pattern places show what one area over both shows.
  TCanvasFixture split, whole;
  TileBitmapInRect(split.DC(), TRect{0, 2, 7, 10}, TRect{3, 1, 10, 9}, tile.get());
  TileBitmapInRect(split.DC(), TRect{7, 2, 16, 10}, TRect{10, 1, 19, 9}, tile.get());
  TileBitmapInRect(whole.DC(), TRect{0, 2, 16, 10}, TRect{3, 1, 19, 9}, tile.get());
  for (Integer y = 0; y < 16; ++y)
    for (Integer x = 0; x < 24; ++x) ASSERT_EQ(split.At(x, y), whole.At(x, y)) << x << "," << y;
  // The pattern's tile corners fall at multiples of the tile size of the pattern, inside Dest only.
  EXPECT_EQ(whole.At(1, 5), ColorToRGB(clRed) & 0xFFFFFF);  // pattern (4, 4)
  EXPECT_EQ(whole.At(5, 5), ColorToRGB(clRed) & 0xFFFFFF);  // pattern (8, 4)
  EXPECT_EQ(whole.At(2, 5), ColorToRGB(clBlue) & 0xFFFFFF);
  EXPECT_EQ(whole.Count(clWhite), 24 * 16 - 16 * 8);
  // A fill takes the picture when there is one, else the brush, else the colour.
  struct Case {
    TBitmap* Picture;
    HBRUSH Brush;
    TColor Expected;
  } cases[] = {{tile.get(), nullptr, clBlue}, {nullptr, GetSysColorBrush(COLOR_HIGHLIGHT), clHighlight},
               {nullptr, nullptr, clLime}};
  for (const Case& k : cases) {
    TCanvasFixture c;
    FillRectColorOrBitmap(c.DC(), TRect{2, 2, 6, 6}, TRect{1, 1, 5, 5}, k.Picture, clLime, k.Brush);
    EXPECT_EQ(c.At(3, 3), ColorToRGB(k.Expected) & 0xFFFFFF);
    EXPECT_EQ(c.At(6, 6), ColorToRGB(clWhite) & 0xFFFFFF);
  }
}

TEST(BarDrawingRoutinesTest, FramesAndTheDottedDoubleFrame) {
  const TRect r{2, 2, 12, 10};
  auto on = [](TCanvasFixture& c, Integer x, Integer y, TColor C) { return c.At(x, y) == TColor(ColorToRGB(C) & 0xFFFFFF); };
  TCanvasFixture single, twice, dotted;
  FrameHighlightRect(single.DC(), r);
  EXPECT_EQ(single.Count(clHighlight), 2 * 10 + 2 * 6);
  DrawDoubleFrame(twice.DC(), r, COLOR_WINDOWTEXT);
  EXPECT_TRUE(on(twice, 2, 2, clWindowText));
  EXPECT_TRUE(on(twice, 3, 3, clWindowText));
  EXPECT_TRUE(on(twice, 11, 9, clWindowText));
  EXPECT_TRUE(on(twice, 4, 4, clWhite));
  EXPECT_EQ(twice.Count(clWindowText), (2 * 10 + 2 * 6) + (2 * 8 + 2 * 4));
  DrawDoubleFocusRect(dotted.DC(), r);
  for (Integer k = 0; k < 2; ++k)
    for (Integer x = r.left + k; x < r.right - k - 1; ++x) {
      EXPECT_EQ(on(dotted, x, r.top + k, clBtnText), (x + r.top + k) % 2 == 0) << x;
      EXPECT_EQ(on(dotted, x, r.bottom - 1 - k, clBtnText), (x + r.bottom - 1 - k) % 2 == 0) << x;
    }
  EXPECT_TRUE(on(dotted, 5, 5, clWhite));
  EXPECT_TRUE(on(dotted, 1, 1, clWhite));
}

TEST(BarDrawingRoutinesTest, ArrowsTakeTheirSizeFromTheirRectangle) {
  // A triangle of size n has rows of 2n-1, 2n-3 ... 1 pixels.
  auto rows = [](Integer n) {
    std::vector<Integer> v;
    for (Integer w = 2 * n - 1; w >= 1; w -= 2) v.push_back(w);
    return v;
  };
  struct Case {
    TRect R;
    Integer Direction, Size;
  } cases[] = {
      {TRect{0, 0, 10, 10}, 1, 3},   // 10 wide: still size 3
      {TRect{0, 0, 20, 10}, 1, 5},   // f = 12: 5
      {TRect{0, 0, 21, 12}, 1, 7},   // f = 13 (odd): 1 + 6
      {TRect{0, 0, 16, 16}, 0, 4},   // pointing right, f = 10: 4
  };
  for (const Case& k : cases) {
    TCanvasFixture c(24, 20);
    DrawBarArrow(c.DC(), k.R, k.Direction, clRed);
    std::vector<Integer> runs = c.RowRuns(clRed);
    if (k.Direction == 1) {
      EXPECT_EQ(runs, rows(k.Size)) << k.Size;
    } else {
      // Pointing right: columns of 2n-1 ... 1, so rows 1, 2 ... n ... 2, 1.
      std::vector<Integer> expected;
      for (Integer i = 1; i <= k.Size; ++i) expected.push_back(i);
      for (Integer i = k.Size - 1; i >= 1; --i) expected.push_back(i);
      EXPECT_EQ(runs, expected);
    }
  }
}

TEST(BarDrawingRoutinesTest, LargeItemArrowsTakeTheirStatesColourAndEmbossWhenDisabled) {
  struct Case {
    bool Enabled, Highlighted;
    TColor Expected;
  } cases[] = {{false, false, clBtnShadow}, {true, false, clBtnText}, {true, true, clHighlightText}};
  const TRect r{0, 0, 20, 12};
  for (const Case& k : cases) {
    TCanvasFixture c(24, 16, clYellow);
    DrawLargeItemArrow(c.DC(), r, true, clDefault, true, k.Enabled, k.Highlighted, 4);
    // Down, size 4: top row of 7 from X = (20 - 7) / 2, Y = (12 - 4) / 2.
    EXPECT_EQ(c.At(6, 4), ColorToRGB(k.Expected) & 0xFFFFFF);
    EXPECT_EQ(c.At(9, 7), ColorToRGB(k.Expected) & 0xFFFFFF);  // the apex
    EXPECT_EQ(c.RowRuns(k.Expected), (std::vector<Integer>{7, 5, 3, 1}));
  }
  // Disabled and embossed: a highlight line beside the lower right side; NoEmboss has none.
  TCanvasFixture embossed(24, 16, clYellow), plain(24, 16, clYellow);
  DrawLargeItemArrow(embossed.DC(), r, true, clDefault, false, false, false, 4);
  DrawLargeItemArrow(plain.DC(), r, true, clDefault, true, false, false, 4);
  EXPECT_EQ(embossed.At(10, 7), ColorToRGB(clBtnHighlight) & 0xFFFFFF);  // (X + Size, Y + Size - 1)
  EXPECT_EQ(plain.At(10, 7), ColorToRGB(clYellow) & 0xFFFFFF);
}

class BarWindowRoutinesMoreTest : public TBarsTest {};

TEST_F(BarWindowRoutinesMoreTest, KeysWindowsAlphaAndQueues) {
  EXPECT_TRUE(IsPrintableKey('A'));
  EXPECT_TRUE(IsPrintableKey('7'));
  for (Word k : {Word(VK_SPACE), Word(VK_RETURN), Word(VK_F1), Word(VK_SHIFT)}) EXPECT_FALSE(IsPrintableKey(k)) << k;
  auto* f = CreateForm<TForm>(Application);
  f->Show();
  Pump();
  HWND w = f->Handle();
  EXPECT_TRUE(IsForeignWindow(nullptr));
  EXPECT_FALSE(IsForeignWindow(w));
  // Alpha: layered below 255, plain again at 255; nothing without the bound function.
  SetWindowAlpha(w, 128);
  EXPECT_TRUE(GetWindowLong(w, GWL_EXSTYLE) & WS_EX_LAYERED);
  SetWindowAlpha(w, 255);
  EXPECT_FALSE(GetWindowLong(w, GWL_EXSTYLE) & WS_EX_LAYERED);
  auto bound = BarSetLayeredWindowAttributes;
  BarSetLayeredWindowAttributes = nullptr;
  SetWindowAlpha(w, 100);
  EXPECT_FALSE(GetWindowLong(w, GWL_EXSTYLE) & WS_EX_LAYERED);
  BarSetLayeredWindowAttributes = bound;
  // Queued characters of the window go; its other messages stay.
  PostMessage(w, WM_CHAR, 'a', 0);
  PostMessage(w, WM_KEYUP, 'B', 0);
  PostMessage(w, WM_CHAR, 'b', 0);
  EXPECT_TRUE(DiscardPendingCharMessages(w));
  MSG m{};
  EXPECT_FALSE(PeekMessage(&m, w, WM_CHAR, WM_CHAR, PM_NOREMOVE));
  EXPECT_TRUE(PeekMessage(&m, w, WM_KEYUP, WM_KEYUP, PM_NOREMOVE));
  EXPECT_FALSE(DiscardPendingCharMessages(w));
  // The mouse pump dispatches queued mouse messages only; a quit request is posted again.
  Pump();
  PostMessage(w, WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
  PostMessage(w, WM_KEYUP, 'C', 0);
  ProcessMouseMessages();
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_MOUSEFIRST, WM_MOUSEWHEEL, PM_NOREMOVE));
  EXPECT_TRUE(PeekMessage(&m, w, WM_KEYUP, WM_KEYUP, PM_REMOVE));
  PostMessage(w, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  PostQuitMessage(3);
  ProcessMouseMessages();
  bool quit = false;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
    if (m.message == WM_QUIT) quit = m.wParam == 3;
  EXPECT_TRUE(quit);
  // The paint pump leaves nothing to paint.
  InvalidateRect(w, nullptr, TRUE);
  DispatchPendingPaints();
  RECT u{};
  EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
  // A copied font describes the same face and height in a handle of its own.
  TFont font;
  font.SetName("Verdana");
  font.SetHeight(-17);
  HFONT copy = CopyFontHandle(font.Handle());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, font.Handle());
  LOGFONT lf{};
  GetObject(copy, sizeof(lf), &lf);
  EXPECT_STREQ(lf.lfFaceName, "Verdana");
  EXPECT_EQ(lf.lfHeight, -17);
  DeleteObject(copy);
  delete f;
}

TEST_F(BarWindowRoutinesMoreTest, ChainRootsClimbParentBars) {
  auto* form = CreateForm<TForm>(Application);
  auto* manager = new TdxBarManager(form);
  TdxBar* bar = manager->Bars()->Add();
  bar->SetVisible(true);
  form->Show();
  Pump();
  TCustomdxBarControl* toolbar = bar->GetBarControl();
  ASSERT_NE(toolbar, nullptr);
  auto* menu = new TdxBarSubMenuControl(manager);
  auto* sub = new TdxBarSubMenuControl(manager);
  sub->SetParentBar(menu);
  EXPECT_EQ(GetChainRootBar(sub), menu);
  EXPECT_EQ(GetChainRootToolbar(sub), nullptr);  // the chain starts in a menu
  menu->SetParentBar(toolbar);
  EXPECT_EQ(GetChainRootBar(sub), toolbar);
  EXPECT_EQ(GetChainRootToolbar(sub), toolbar);
  EXPECT_EQ(GetChainRootBar(toolbar), toolbar);
  EXPECT_EQ(GetChainRootBar(nullptr), nullptr);
  EXPECT_EQ(ChainRootOfControl(nullptr), nullptr);
  delete sub;
  delete menu;
  delete form;
}

// A popup copy of a bar: temporary like a menu, but its chain ends at the ordinary bar it
// was opened from.
class TPopupCopyBar : public TCustomdxBarControl {
public:
  using TCustomdxBarControl::TCustomdxBarControl;
  bool IsTemporaryBar() const override { return true; }
  bool IsInTemporaryBar() const override { return true; }
};

TEST_F(BarWindowRoutinesMoreTest, MenusAreTemporaryButOnlyAPopupCopyEndsTheChain) {
  auto* form = CreateForm<TForm>(Application);
  auto* manager = new TdxBarManager(form);
  TdxBar* bar = manager->Bars()->Add();
  bar->SetVisible(true);
  form->Show();
  Pump();
  TCustomdxBarControl* toolbar = bar->GetBarControl();
  ASSERT_NE(toolbar, nullptr);
  auto* copy = new TPopupCopyBar(manager);
  auto* menu = new TdxBarSubMenuControl(manager);
  auto* sub = new TdxBarSubMenuControl(manager);
  sub->SetParentBar(menu);
  EXPECT_TRUE(menu->IsTemporaryBar());
  EXPECT_FALSE(toolbar->IsTemporaryBar());
  struct Case {
    const char* Opener;
    TCustomdxBarControl* Parent;
    TCustomdxBarControl* Root;
    TCustomdxBarControl* RootToolbar;
    bool InTemporaryBar;
    bool ParentInActiveChain;
  } cases[] = {
      // Menus from a toolbar reach it: Left and Right go there.
      {"toolbar", toolbar, toolbar, toolbar, false, true},
      // Menus from a popup copy stop there; the ordinary bar behind it is out of the chain.
      {"popup copy", copy, copy, copy, true, true},
      {"nothing", nullptr, menu, nullptr, false, false},
  };
  copy->SetParentBar(toolbar);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Opener);
    menu->SetParentBar(c.Parent);
    EXPECT_EQ(GetChainRootBar(sub), c.Root);
    EXPECT_EQ(GetChainRootToolbar(sub), c.RootToolbar);
    EXPECT_EQ(sub->IsInTemporaryBar(), c.InTemporaryBar);
    sub->SetActiveState(true);
    EXPECT_TRUE(menu->IsInActiveChain());
    if (c.Parent) {
      EXPECT_EQ(c.Parent->IsInActiveChain(), c.ParentInActiveChain);
    }
    // Behind the copy, the bar it copies takes no mouse while the chain is open.
    EXPECT_EQ(toolbar->IsInActiveChain(), c.Parent == toolbar);
    sub->SetActiveState(false);
  }
  delete sub;
  delete menu;
  delete copy;
  delete form;
}

}  // namespace

namespace {

using BarLookupsTest = TBarsTest;

TComponent* GRedirectTarget = nullptr;
TComponent* RedirectToTarget(TCustomForm*) { return GRedirectTarget; }

TEST_F(BarLookupsTest, AParentlessFormMayBeServedByTheManagerOfAnotherComponent) {
  auto* form = CreateForm<TForm>(Application);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  auto* panelManager = new TdxBarManager(panel);
  auto* inner = CreateForm<TForm>(Application);  // a form placed in another window is not redirected
  inner->SetParent(panel);
  EXPECT_EQ(FindOwnedBarManager(form), nullptr);
  GRedirectTarget = panel;
  SetBarFormRedirectHook(&RedirectToTarget);
  EXPECT_EQ(FindOwnedBarManager(form), panelManager);
  EXPECT_EQ(FindOwnedBarManager(inner), nullptr);
  EXPECT_EQ(FindOwnedBarManager(panel), panelManager);
  GRedirectTarget = nullptr;  // a hook that answers nothing leaves the form itself
  EXPECT_EQ(FindOwnedBarManager(form), nullptr);
  SetBarFormRedirectHook(nullptr);
  EXPECT_EQ(BarFormRedirectHook(), nullptr);
  delete form;
}

TEST_F(BarLookupsTest, ManagersFormsAndControlsOfWindows) {
  auto* form = CreateForm<TForm>(Application);
  form->SetBounds(100, 100, 300, 200);
  auto* host = new TPanel(form);
  host->SetParent(form);
  host->SetBounds(10, 10, 200, 150);
  auto* inner = new TPanel(form);
  inner->SetParent(host);
  inner->SetBounds(20, 20, 100, 80);
  auto* label = new TLabel(form);
  label->SetParent(inner);
  auto* plain = new TComponent(inner);
  auto* manager = new TdxBarManager(host);
  // Without windows: containment by parents; no manager reached through windows.
  EXPECT_TRUE(ContainsControl(host, label));
  EXPECT_FALSE(ContainsControl(inner, host));
  EXPECT_EQ(FindBarManagerForComponent(plain), nullptr);
  EXPECT_EQ(FormOfComponent(plain), nullptr);
  form->Show();
  Pump();
  EXPECT_EQ(FindBarManagerForComponent(plain), manager);  // inner has none, host has one
  EXPECT_EQ(FindBarManagerForComponent(form), nullptr);
  EXPECT_EQ(FindBarManagerOfWindow(host->Handle()), manager);
  EXPECT_EQ(FindBarManagerOfWindow(inner->Handle()), nullptr);
  EXPECT_EQ(FormOfComponent(plain), form);
  EXPECT_TRUE(IsManagerOwnerWindow(manager, host->Handle()));
  EXPECT_TRUE(IsManagerOwnerWindow(manager, form->Handle()));
  EXPECT_FALSE(IsManagerOwnerWindow(manager, inner->Handle()));
  EXPECT_EQ(WinControlOf(label), inner);
  EXPECT_EQ(WinControlOf(inner), inner);
  EXPECT_EQ(WinControlOf(nullptr), nullptr);
  EXPECT_TRUE(ContainsControl(form, inner));
  EXPECT_TRUE(ContainsControl(inner, inner));
  EXPECT_FALSE(ContainsControl(inner, form));
  EXPECT_TRUE(ManagerOwnerContains(manager, label));
  EXPECT_FALSE(ManagerOwnerContains(manager, form));
  EXPECT_EQ(FindParentControlOfChildWindow(inner->Handle()), inner);
  EXPECT_EQ(FindControlOfWindow(inner->Handle()), inner);
  EXPECT_EQ(GetFormStyleOf(form), fsNormal);
  EXPECT_FALSE(IsMDIChildForm(form));
  EXPECT_FALSE(IsMDIFrameForm(form));
  // The deepest visible window under a point; a hidden panel is looked through.
  TPoint inInner = inner->ClientToScreen(TPoint{5, 5});
  EXPECT_EQ(WindowAtScreenPoint(inInner), inner->Handle());
  EXPECT_EQ(DeepestChildWindowAt(form->Handle(), inInner), inner->Handle());
  inner->SetVisible(false);
  EXPECT_EQ(WindowAtScreenPoint(inInner), host->Handle());
  delete form;
}

TEST_F(BarLookupsTest, ActivationOfFormsAndTheProgram) {
  auto* first = CreateForm<TForm>(Application);
  first->SetBounds(50, 50, 200, 150);
  auto* panel = new TPanel(first);
  panel->SetParent(first);
  auto* second = CreateForm<TForm>(Application);
  second->SetBounds(400, 50, 200, 150);
  EXPECT_FALSE(IsFormActive(first));  // no window yet
  new TdxBarManager(first);  // its hooks record the program's activation
  first->Show();
  second->Show();
  Pump();
  SendMessage(first->Handle(), WM_ACTIVATEAPP, TRUE, 0);
  SetActiveWindow(first->Handle());
  Pump();
  EXPECT_TRUE(IsActiveWindowHandle(first->Handle()));
  EXPECT_TRUE(IsFormActive(first));
  EXPECT_FALSE(IsFormActive(second));
  EXPECT_FALSE(IsFormActive(panel));  // a control is not its active form
  EXPECT_TRUE(IsInActiveTopWindow(first));
  EXPECT_FALSE(IsActiveMDIChild(first));
  EXPECT_EQ(GetActiveFormControl(), first);
  EXPECT_TRUE(IsAppActiveForBars());
  // A form placed in the active one is in the active top window.
  auto* inner = CreateForm<TForm>(Application);
  inner->SetParent(panel);
  inner->Show();
  Pump();
  EXPECT_TRUE(IsFormActive(inner));
  // Activating the top window of a control's window; a disabled active form is no active form.
  ActivateTopWindowOf(second->Handle());
  Pump();
  EXPECT_EQ(GetActiveFormControl(), second);
  EXPECT_FALSE(IsFormActive(inner));
  second->SetEnabled(false);
  EXPECT_EQ(GetActiveFormControl(), nullptr);
  second->SetEnabled(true);
  // No active window: the program does not count as active for the bars.
  SetActiveWindow(nullptr);
  Pump();
  EXPECT_FALSE(IsAppActiveForBars());
  delete second;
  delete first;
}

// A control that notes the cancel-mode notices it gets.
class TModeBox : public TCustomControl {
public:
  explicit TModeBox(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
  int Cancels = 0;

protected:
  void Dispatch(TMessage& M) override {
    if (M.Msg == CM_CANCELMODE) ++Cancels;
    TCustomControl::Dispatch(M);
  }
};

// Cancelling the active form's mode tells its focused control; the form's manager keeps its open
// menu.
TEST_F(BarLookupsTest, CancellingTheActiveFormsModeTellsItsFocusedControlOnly) {
  auto* form = CreateForm<TForm>(Application);
  form->SetBounds(50, 50, 300, 200);
  auto* box = new TModeBox(form);
  box->SetParent(form);
  box->SetBounds(10, 100, 60, 20);
  auto* manager = new TdxBarManager(form);
  auto* button = static_cast<TdxBarButton*>(manager->AddItem(TdxBarButton::StaticClass()));
  button->SetCaption("Open");
  auto* menu = new TdxBarPopupMenu(form);
  menu->ItemLinks()->AddItemLink(button);
  form->Show();
  box->SetFocus();
  Pump();
  ASSERT_EQ(GetActiveFormControl(), form);
  menu->PopupNoWait(100, 100);
  Pump();
  ASSERT_TRUE(menu->IsShown());
  CancelActiveFormMode();
  Pump();
  EXPECT_EQ(box->Cancels, 1);
  EXPECT_TRUE(menu->IsShown());
  menu->ClosePopup();
  Pump();
  delete form;
}

TEST_F(BarLookupsTest, MouseButtonsAreReadNow) {
  auto* form = CreateForm<TForm>(Application);
  form->SetBounds(50, 50, 200, 150);
  form->Show();
  Pump();
  FDisplay.MoveMouse(100, 100);
  EXPECT_FALSE(IsLeftMouseButtonDown());
  FDisplay.Press();
  EXPECT_TRUE(IsLeftMouseButtonDown());
  EXPECT_FALSE(IsRightMouseButtonDown());
  EXPECT_TRUE(IsMouseButtonDown(VK_LBUTTON, false));
  FDisplay.Release();
  Pump();
  EXPECT_FALSE(IsLeftMouseButtonDown());
  delete form;
}

TEST(BarTypeNamesTest, EnumerationAndSetNamesInOrder) {
  TStringList names;
  names.Add("stale");
  EnumNamesToStrings(TypeInfo<TFormStyle>(), &names);
  ASSERT_EQ(names.Count(), 4);
  EXPECT_EQ(names.Strings(0), "fsNormal");
  EXPECT_EQ(names.Strings(3), "fsStayOnTop");
  SetTypeToStrings<TdxBarItemViewLevels>(&names);
  ASSERT_EQ(names.Count(), ivlControlOnly + 1);
  EXPECT_EQ(names.Strings(0), GetEnumName(TypeInfo<TdxBarItemViewLevel>(), 0));
  EnumNamesToStrings(nullptr, &names);
  EXPECT_EQ(names.Count(), 0);
}

}  // namespace

namespace {

using BarPopupHostTest = TBarsTest;

TEST_F(BarPopupHostTest, APopupWindowHostsWhatLiesInItAndTheMenusOpenedFromIt) {
  auto* form = CreateForm<TForm>(Application);
  form->SetBounds(50, 50, 300, 200);
  auto* onForm = new TPanel(form);
  onForm->SetParent(form);
  form->Show();
  Pump();
  auto* popup = new TcxCustomPopupWindow(onForm);
  popup->SetBounds(80, 300, 200, 120);
  auto* inPopup = new TPanel(popup);
  inPopup->SetParent(popup);
  auto* deeper = new TPanel(popup);
  deeper->SetParent(inPopup);
  popup->HandleNeeded();
  deeper->HandleNeeded();
  EXPECT_EQ(FindHostPopupWindow(deeper, false), popup);
  EXPECT_EQ(FindHostPopupWindow(inPopup, false), popup);
  EXPECT_EQ(FindHostPopupWindow(popup, false), nullptr);  // its own window hosts nothing
  EXPECT_EQ(FindHostPopupWindow(onForm, true), nullptr);  // an ordinary form is no popup
  EXPECT_EQ(FindHostPopupWindow(nullptr, true), nullptr);
  // A menu opened for a control in the popup is hosted by it only across bars.
  auto* manager = new TdxBarManager(form);
  auto* menu = new TdxBarSubMenuControl(manager);
  menu->SetOwnerControl(deeper);
  menu->HandleNeeded();
  EXPECT_EQ(FindHostPopupWindow(menu, false), nullptr);
  EXPECT_EQ(FindHostPopupWindow(menu, true), popup);
  menu->SetOwnerControl(onForm);
  EXPECT_EQ(FindHostPopupWindow(menu, true), nullptr);
  delete menu;
  delete popup;
  delete form;
}

class BarOpenDropDownTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(50, 50, 400, 300);
    Manager = new TdxBarManager(Form);
    Bar = Manager->Bars()->Add();
    Menu = new TdxBarPopupMenu(Form);
    auto* entry = new TdxBarButton(Form);
    entry->SetCaption("Entry");
    Menu->ItemLinks()->AddItemLink(entry);
    Button = new TdxBarButton(Form);
    Button->SetCaption("Open");
    Button->SetButtonStyle(bsDropDown);
    Button->SetDropDownMenu(Menu);
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    Form->Show();
    Pump();
    Bar->ItemLinks()->AddItemLink(Button);
    Manager->Bars()->RebuildAllBars();
    Pump();
  }
  void TearDown() override {
    delete Form;
    TBarsTest::TearDown();
  }
  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBar* Bar = nullptr;
  TdxBarPopupMenu* Menu = nullptr;
  TdxBarButton* Button = nullptr;
};

// A new arrow width of the manager resizes the drop-down buttons of the bars shown at once.
TEST_F(BarOpenDropDownTest, NewArrowWidthsResizeTheButtonsOfTheShownBars) {
  auto* large = static_cast<TdxBarLargeButton*>(Manager->AddItem(TdxBarLargeButton::StaticClass()));
  large->SetCaption("Big");
  large->SetButtonStyle(bsDropDown);
  large->SetDropDownMenu(Menu);
  Bar->ItemLinks()->AddItemLink(large);
  // The bar spans its row: a wider button keeps its place in the bar.
  Bar->SetUseRestSpace(true);
  Manager->Bars()->RebuildAllBars();
  Pump();
  TdxBarControl* toolbar = Bar->GetBarControl();
  ASSERT_NE(toolbar, nullptr);
  auto width = [&](Integer Index) {
    TRect r = toolbar->GetItemScreenRect(Bar->ItemLinks()->GetLink(Index)->Control());
    return r.right - r.left;
  };
  struct TCase {
    const char* Name;
    Integer Index;
    std::function<void(Integer)> Set;
    Integer Wider;
  };
  const TCase cases[] = {
      {"ButtonArrowWidth", 0, [&](Integer V) { Manager->SetButtonArrowWidth(V); }, 21},
      {"LargeButtonArrowWidth", 1, [&](Integer V) { Manager->SetLargeButtonArrowWidth(V); }, 33},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Integer before = width(c.Index);
    c.Set(c.Wider);
    EXPECT_GT(width(c.Index), before);
  }
}

TEST_F(BarOpenDropDownTest, AMenuOpenedFromABarIsADropDownOfThatBar) {
  TdxBarControl* toolbar = Bar->GetBarControl();
  ASSERT_NE(toolbar, nullptr);
  EXPECT_FALSE(IsBarDropDownOpen(toolbar, false));
  EXPECT_EQ(GetActiveBarManager(), nullptr);
  EXPECT_FALSE(IsActiveBarEnabled());
  // The button opens its menu below it, as its arrow part does when pressed.
  auto* control = dynamic_cast<TdxBarButtonControl*>(Bar->ItemLinks()->GetLink(0)->Control());
  ASSERT_NE(control, nullptr);
  TRect r = toolbar->GetItemScreenRect(control);
  FDisplay.MoveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Pump();
  control->DoDropDown(true);
  Pump();
  ASSERT_NE(Menu->SubMenuControl(), nullptr);
  TCustomdxBarControl* open = GetActiveBarControl();
  ASSERT_EQ(open, Menu->SubMenuControl());
  EXPECT_EQ(GetActiveBarManager(), Manager);
  EXPECT_TRUE(IsActiveBarEnabled());
  EXPECT_EQ(open->ParentBar(), toolbar);
  EXPECT_TRUE(control->IsDroppedDown());
  EXPECT_TRUE(IsBarDropDownOpen(toolbar, false));
  EXPECT_TRUE(IsBarDropDownOpen(toolbar, true));
  EXPECT_FALSE(IsBarDropDownOpen(open, false));  // the menu asks about itself
  Menu->ClosePopup();
  Pump();
  EXPECT_FALSE(IsBarDropDownOpen(toolbar, false));
}

}  // namespace

namespace {

TEST(BarGlyphModesTest, TheModeFollowsReadinessThenHotThenTheFlatLook) {
  struct Case {
    bool Ready, Fades, Flat, FlatHot, Hot, Selected, Down, Pressed;
    Integer Depth;
    TcxGlyphDrawState Mode;
  } cases[] = {
      {false, false, true, true, true, true, false, false, 32, gdsDisabled},
      {false, true, false, false, false, false, false, false, 32, gdsGhosted},
      {true, true, true, true, true, true, true, false, 32, gdsGrayed},  // the hot glyph before the look
      {true, false, false, true, false, true, false, false, 32, gdsNormal},
      {true, false, true, false, false, false, false, false, 32, gdsFaded},
      {true, false, true, false, false, true, false, false, 32, gdsNormal},
      {true, false, true, true, false, true, false, false, 32, gdsShadowed},  // lifted when hot
      {true, false, true, true, false, true, false, true, 32, gdsNormal},     // not while pressed
      {true, false, true, true, false, false, true, false, 32, gdsNormal},    // down
      {true, false, true, true, false, false, false, false, 8, gdsNormal},    // a screen of few colours
      {true, false, true, true, false, false, false, false, 16, gdsFaded},
  };
  for (const Case& c : cases) {
    SetBarScreenColorDepth(c.Depth);
    TdxBarGlyphDrawFlags f;
    f.HasReadyImage = c.Ready;
    f.FadesDisabledImages = c.Fades;
    f.FlatImageStyle = c.Flat;
    f.FlatHotImages = c.FlatHot;
    f.HotGlyph = c.Hot;
    f.Selected = c.Selected;
    f.Down = c.Down;
    f.Pressed = c.Pressed;
    EXPECT_EQ(GlyphDrawMode(f), c.Mode) << &c - cases;
  }
  ReadScreenColorDepth();
  EXPECT_EQ(BarScreenColorDepth(), 32);
}

// A 16 x 16 bitmap of red with a white border: the routines' drawing surface.
struct TSurface {
  TSurface(TColor Paper = clRed) {
    B.SetPixelFormat(pf32bit);
    B.SetSize(16, 16);
    B.Canvas()->Brush()->SetColor(Paper);
    B.Canvas()->FillRect(TRect{0, 0, 16, 16});
  }
  HDC DC() { return B.Canvas()->Handle(); }
  COLORREF At(Integer X, Integer Y) { return B.Canvas()->Pixels(X, Y) & 0xFFFFFF; }
  TBitmap B;
};

using BarDimmingTest = TBarsTest;

TEST_F(BarDimmingTest, DimmingPullsTheAreaTowardsTheButtonFaceInTwoPixelCells) {
  TSurface s(clBlack);
  DimArea(s.DC(), TRect{2, 2, 10, 10});
  COLORREF face = ColorToRGB(clBtnFace);
  auto towards = [&](COLORREF c) { return GetRValue(c) > 0 && GetRValue(c) <= GetRValue(face); };
  EXPECT_EQ(s.At(0, 0), 0u);  // outside: untouched
  EXPECT_EQ(s.At(10, 10), 0u);
  EXPECT_TRUE(towards(s.At(2, 2)));
  EXPECT_TRUE(towards(s.At(4, 2)));
  // Neighbouring cells blend by different amounts; a cell is two pixels wide.
  EXPECT_EQ(s.At(2, 2), s.At(3, 3));
  EXPECT_NE(s.At(2, 2), s.At(4, 2));
  EXPECT_EQ(s.At(2, 2), s.At(4, 4));
  TSurface empty(clBlack);
  DimArea(empty.DC(), TRect{5, 5, 5, 9});
  EXPECT_EQ(empty.At(5, 5), 0u);
}

TEST_F(BarDimmingTest, ASolidPolygonAndAFrameBandClipDrawOnlyWhereTheyShould) {
  // A triangle filled and outlined in one colour.
  TSurface tri(clWhite);
  FillPolygonSolid(tri.DC(), {{2, 2}, {12, 2}, {7, 7}}, clRed);
  const COLORREF red = ColorToRGB(clRed) & 0xFFFFFF, white = ColorToRGB(clWhite) & 0xFFFFFF;
  EXPECT_EQ(tri.At(7, 4), red);   // inside
  EXPECT_EQ(tri.At(2, 2), red);   // its outline
  EXPECT_EQ(tri.At(7, 9), white);  // below it
  FillPolygonSolid(tri.DC(), {}, clBlue);  // no points: nothing
  // The pen and brush the DC had are back.
  HGDIOBJ pen = GetCurrentObject(tri.DC(), OBJ_PEN), brush = GetCurrentObject(tri.DC(), OBJ_BRUSH);
  FillPolygonSolid(tri.DC(), {{0, 0}, {3, 0}, {0, 3}}, clBlue);
  EXPECT_EQ(GetCurrentObject(tri.DC(), OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(tri.DC(), OBJ_BRUSH), brush);
  // A fill clipped to the band of a frame round its content paints the ring only.
  TSurface ring(clWhite);
  Integer saved = SaveDC(ring.DC());
  ClipCanvasToFrameBand(ring.DC(), TRect{2, 2, 14, 14}, TRect{4, 4, 12, 12});
  RECT all{0, 0, 16, 16};
  FillRect(ring.DC(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RestoreDC(ring.DC(), saved);
  const struct {
    Integer X, Y;
    bool Painted;
  } points[] = {{1, 1, false}, {2, 2, true}, {3, 8, true}, {4, 4, false}, {11, 11, false}, {13, 13, true}, {14, 14, false}};
  for (const auto& p : points) EXPECT_EQ(ring.At(p.X, p.Y) == 0u, p.Painted) << p.X << "," << p.Y;
  // Objects go and are forgotten; nothing happens to none.
  HGDIOBJ b = CreateSolidBrush(RGB(1, 2, 3));
  DeleteAndClearGDIObject(b);
  EXPECT_EQ(b, nullptr);
  DeleteAndClearGDIObject(b);
  Integer w = 40;
  EnsureMinimumEditWidth(w, 60);
  EXPECT_EQ(w, 60);
  EnsureMinimumEditWidth(w, 10);
  EXPECT_EQ(w, 60);
  // The lookups answer null for null.
  EXPECT_EQ(LinkControl(nullptr), nullptr);
  EXPECT_EQ(LinkOfControl(nullptr), nullptr);
  EXPECT_EQ(ItemOfControl(nullptr), nullptr);
  EXPECT_EQ(GetLinkItem(nullptr), nullptr);
  TRect none = ItemControlScreenRect(nullptr);
  EXPECT_TRUE(IsRectEmpty(&none));
  RepaintControlIfAny(nullptr);
}

TEST_F(BarDimmingTest, ATransparentSizeGripLeavesTheBackgroundWhereTheGripShowsTheButtonFace) {
  TSurface plain(clBtnFace), over(clRed);
  RECT all{0, 0, 16, 16};
  DrawFrameControl(plain.DC(), &all, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  DrawSizeGripTransparent(over.DC(), TRect{0, 0, 16, 16});
  const COLORREF face = ColorToRGB(clBtnFace) & 0xFFFFFF, red = ColorToRGB(clRed) & 0xFFFFFF;
  Integer lines = 0;
  for (Integer y = 0; y < 16; ++y)
    for (Integer x = 0; x < 16; ++x) {
      if (plain.At(x, y) == face)
        ASSERT_EQ(over.At(x, y), red) << x << "," << y;
      else {
        ASSERT_EQ(over.At(x, y), plain.At(x, y)) << x << "," << y;
        ++lines;
      }
    }
  EXPECT_GT(lines, 10);  // the grip's lines are there
}

TEST_F(BarDimmingTest, TheCheckerBrushFollowsTheButtonColoursUntilShutDown) {
  HBRUSH brush = BarCheckerBrush();
  ASSERT_NE(brush, nullptr);
  TSurface s;
  RECT r{0, 0, 16, 16};
  FillRect(s.DC(), &r, brush);
  const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 4; ++x) EXPECT_EQ(s.At(x, y), x % 2 == y % 2 ? face : light) << x << "," << y;
  // Made again, the brush replaces the last one.
  HBRUSH again = CreateCheckerBrush();
  EXPECT_EQ(BarCheckerBrush(), again);
  FinalizeDxBar();
  EXPECT_EQ(BarCheckerBrush(), nullptr);
  EXPECT_EQ(CreateCheckerBrush(), nullptr);
  InitializeDxBar();
  EXPECT_NE(BarCheckerBrush(), nullptr);
}

}  // namespace

namespace {

using BarSharedObjectsTest = TBarsTest;

// Sizes scaled to the screen round a half to the even neighbour, as every rounding of the program.
TEST_F(BarSharedObjectsTest, ScaledSizesRoundHalvesToEven) {
  ASSERT_NE(Screen, nullptr);
  const Integer half = 2 * Screen->PixelsPerInch();  // a base at which odd values scale to halves
  const struct {
    Integer Value, Base, Scaled;
  } cases[] = {{1, half, 0}, {3, half, 2}, {5, half, 2}, {7, half, 4}, {-5, half, -2}, {-3, half, -2}, {4, half, 2}};
  for (const auto& c : cases) EXPECT_EQ(ScaleToScreenDPI(c.Value, c.Base), c.Scaled) << c.Value << " at " << c.Base;
}

// The library's shared objects are made on first use while it runs; once it has ended nothing
// would free one made then, so none is made until it starts again.
TEST_F(BarSharedObjectsTest, NoneIsMadeOnceTheLibraryHasEnded) {
  const struct {
    const char* Name;
    std::function<const void*()> Get;
  } objects[] = {{"design controller", [] { return static_cast<const void*>(GetBarDesignController()); }},
                 {"bar canvas", [] { return static_cast<const void*>(GetBarCanvas()); }},
                 {"item class list", [] { return static_cast<const void*>(GetBarItemList()); }},
                 {"flat painter", [] { return static_cast<const void*>(GetBarFlatPainter()); }}};
  for (const auto& o : objects) EXPECT_NE(o.Get(), nullptr) << o.Name;
  FinalizeDxBar();
  for (const auto& o : objects) EXPECT_EQ(o.Get(), nullptr) << o.Name << " after the end";
  InitializeDxBar();
  for (const auto& o : objects) EXPECT_NE(o.Get(), nullptr) << o.Name << " after a new start";
}

using BarDimmedWhileCustomizingTest = TBarsTest;

TEST_F(BarDimmedWhileCustomizingTest, ABarIsDimmedWhileAnotherManagerCustomizes) {
  auto* form = CreateForm<TForm>(Application);
  form->SetBounds(40, 40, 360, 160);
  auto* manager = new TdxBarManager(form);
  TdxBar* bar = manager->Bars()->Add();
  bar->SetDockingStyle(dsTop);
  auto* button = new TdxBarButton(form);
  button->SetCaption("Convert");
  button->SetPaintStyle(psCaption);
  bar->ItemLinks()->AddItemLink(button);
  bar->SetVisible(true);
  auto* other = CreateForm<TForm>(Application);
  other->SetBounds(420, 40, 200, 120);
  auto* otherManager = new TdxBarManager(other);
  form->Show();
  other->Show();
  Pump();
  TdxBarControl* w = bar->GetBarControl();
  ASSERT_NE(w, nullptr);
  // The darkest pixel of the bar's client area (the caption's text), as shown or once repainted.
  auto darkest = [&](bool Repaint) {
    if (Repaint) InvalidateRect(w->Handle(), nullptr, TRUE);
    Pump();
    TPoint o = w->ClientToScreen(TPoint{0, 0});
    Integer least = 3 * 255;
    for (Integer y = 0; y < w->ClientHeight(); ++y)
      for (Integer x = 0; x < w->ClientWidth(); ++x) {
        COLORREF c = FDisplay.ScreenPixel(o.x + x, o.y + y);
        least = std::min<Integer>(least, GetRValue(c) + GetGValue(c) + GetBValue(c));
      }
    return least;
  };
  // The darkest pixel of its frame (the grip's shadow), as shown.
  auto darkestFrame = [&] {
    Pump();
    RECT wr{};
    GetWindowRect(w->Handle(), &wr);
    TPoint o = w->ClientToScreen(TPoint{0, 0});
    Integer least = 3 * 255;
    for (Integer y = wr.top; y < wr.bottom; ++y)
      for (Integer x = wr.left; x < wr.right; ++x) {
        if (x >= o.x && x < o.x + w->ClientWidth() && y >= o.y && y < o.y + w->ClientHeight()) continue;
        COLORREF c = FDisplay.ScreenPixel(x, y);
        least = std::min<Integer>(least, GetRValue(c) + GetGValue(c) + GetBValue(c));
      }
    return least;
  };
  const Integer plain = darkest(true);
  const Integer plainFrame = darkestFrame();
  EXPECT_LT(plain, 100);
  struct Step {
    const char* What;
    TdxBarManager* Switching;
    bool On;
    bool Dimmed;
  } steps[] = {
      {"its own manager customizes", manager, true, false},
      {"its own manager ends", manager, false, false},
      {"another manager customizes", otherManager, true, true},
      {"the other manager ends", otherManager, false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.What);
    s.Switching->SwitchCustomizing(s.On);
    // The switch itself repaints the bar: no one else has to.
    const Integer shown = darkest(false);
    EXPECT_EQ(shown, darkest(true));
    if (s.Dimmed)
      EXPECT_GT(shown, plain + 40);  // every pixel is pulled towards the button face, half of them strongly
    else
      EXPECT_EQ(shown, plain);
    // The frame with it.
    if (s.Dimmed)
      EXPECT_GT(darkestFrame(), plainFrame);
    else
      EXPECT_EQ(darkestFrame(), plainFrame);
    if (s.Dimmed) SaveScreen(TRect{40, 40, 400, 120}, "dimmed-while-another-customizes");
  }
  delete other;
  delete form;
}

}  // namespace

namespace {

TEST(BarNavigationTest, TheNearestPartInADirectionAndWrappingAlongARow) {
  const TRect a{0, 0, 10, 10}, b{20, 0, 30, 10}, c{40, 0, 50, 10};
  const TRect below{20, 30, 30, 40}, belowRight{45, 30, 55, 40};
  const std::vector<TRect> parts{a, b, c, below, belowRight};
  struct Case {
    TRect From;
    Integer Direction;
    bool Wrap;
    Integer Expected;
  } cases[] = {
      {b, 0, false, 0},          // left of b: a
      {b, 2, false, 2},          // right: c
      {b, 3, false, 3},          // down: the part straight below beats the one off to the side
      {below, 1, false, 1},      // up from below: b, straight above, before a and c at the same gap
      {b, 1, false, -1},         // nothing above
      {b, 4, false, -1},         // no such direction
      {c, 2, false, -1},         // the row ends
      {c, 2, true, 0},           // ... and wraps to its leftmost part
      {a, 0, true, 4},           // left from the first part: the rightmost part
  };
  for (const Case& k : cases)
    EXPECT_EQ(FindNearestRectInDirection(k.From, parts, k.Direction, k.Wrap), k.Expected)
        << k.From.left << "," << k.From.top << " dir " << k.Direction;
  // A part lying partly behind the current one in the direction is never chosen.
  const std::vector<TRect> overlapping{TRect{25, 0, 35, 10}, c};
  EXPECT_EQ(FindNearestRectInDirection(b, overlapping, 2, false), 1);
  // Equal gaps and angles: the earlier candidate stays.
  const std::vector<TRect> twins{c, c};
  EXPECT_EQ(FindNearestRectInDirection(b, twins, 2, false), 0);
}

}  // namespace

namespace {

class TBarMdiFrame : public TForm {
public:
  explicit TBarMdiFrame(TComponent* AOwner) : TForm(AOwner) {
    SetFormStyle(fsMDIForm);
    SetBounds(20, 20, 500, 380);
  }
};

TEST_F(BarLookupsTest, OnlyTheActiveMDIChildCountsAsActiveAndItsManagerAsTheActiveChilds) {
  TBarMdiFrame* frame = nullptr;
  Application->CreateForm(frame);
  std::vector<TForm*> kids;
  std::vector<TdxBarManager*> managers;
  for (int i = 0; i < 2; ++i) {
    auto* k = CreateForm<TForm>(Application);
    k->SetFormStyle(fsMDIChild);
    k->SetBounds(0, 0, 200, 150);
    managers.push_back(new TdxBarManager(k));
    k->Show();
    kids.push_back(k);
  }
  Pump();
  SetActiveWindow(frame->Handle());
  Pump();
  ASSERT_EQ(GetActiveMDIChildWindow(), kids[1]->Handle());
  struct Case {
    const char* name;
    int active;
  };
  for (const Case& c : {Case{"the newest", 1}, Case{"the other after Next", 0}}) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(IsActiveMDIChild(kids[i]), i == c.active);
      EXPECT_EQ(IsFormActive(kids[i]), i == c.active);
      EXPECT_EQ(IsInActiveTopWindow(kids[i]), false);  // a child is never judged by its top window
      EXPECT_EQ(IsActiveChildManager(managers[i], kids[i]), i == c.active);
    }
    frame->Next();
    Pump();
  }
  // an inactive frame has no active child
  SetActiveWindow(nullptr);
  Pump();
  EXPECT_FALSE(IsActiveMDIChild(kids[0]));
  EXPECT_FALSE(IsActiveMDIChild(kids[1]));
  EXPECT_EQ(GetActiveMDIChildWindow(), kids[1]->Handle());  // still the client's active one
}

}  // namespace
