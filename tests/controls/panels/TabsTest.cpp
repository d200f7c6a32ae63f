// The tab control's model, layout, shapes, painting and input, and the page control.
#include "PanelsFixture.h"
#include "ImgList.h"
#include "RzCommon.h"
#include "RzTabs.h"
#include "Streaming.h"

#include <climits>
#include <functional>
#include <set>

namespace {

class TabsTest : public TPanelsTest {
public:
  // The screen's pixels under a drop marker's rectangle, in the tab control's coordinates.
  std::vector<COLORREF> MarkerPixels(TRzTabControl* t, const TRect& m) {
    std::vector<COLORREF> px;
    for (int y = m.top; y < m.bottom; ++y)
      for (int x = m.left; x < m.right; ++x) px.push_back(ScreenAt(t, x, y));
    return px;
  }
  TRzTabControl* NewTabs(std::initializer_list<const char*> captions, int w = 300, int h = 100) {
    FForm = NewForm(400, 300);
    auto* t = Add<TRzTabControl>(FForm, 10, 10, w, h);
    for (const char* c : captions) t->Tabs()->Add()->Caption = c;
    t->InvalidateLayout();
    t->SetOnChanging([this](TObject*, Integer i, bool& allow) {
      FLog.push_back("changing " + std::to_string(i));
      allow = FVetoed.count(i) == 0;
    });
    t->SetOnChange([this](TObject*) { FLog.push_back("change"); });
    t->SetOnPageChange([this](TObject*) { FLog.push_back("page"); });
    return t;
  }
  TPoint Centre(TRzCustomTabControl* t, int i) {
    TRect b = t->TabBounds(i);
    return TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
  }
  // Presses at a screen point and pulls to another one step at a time: the queue keeps only the
  // last move.
  void PressAndPull(TPoint from, TPoint to) {
    FDisplay.MoveMouse(from.x, from.y);
    FDisplay.Press();
    Pump();
    for (int i = 1; i <= 8; ++i) {
      FDisplay.MoveMouse(from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8);
      Pump();
    }
  }
  TForm* FForm = nullptr;
  std::vector<std::string> FLog;
  std::set<int> FVetoed;
};

TEST_F(TabsTest, SelectionOrderAndItsRefusals) {
  auto* t = NewTabs({});
  t->RecalculateLayout();
  EXPECT_EQ(t->TabAtPoint(50, 5), -1);
  TRect card = t->RowCardRect(0), paint = t->PaintAreaRect();
  EXPECT_TRUE(card.left == paint.left && card.top == paint.top && card.right == paint.right);
  t->Tabs()->Add()->Caption = "One";
  t->Tabs()->Add()->Caption = "Two";
  t->InvalidateLayout();
  t->RecalculateLayout();
  for (int bad : {2, 5, -2}) {
    t->SetTabIndex(bad);
    EXPECT_EQ(t->TabIndex(), -1);
  }
  EXPECT_TRUE(FLog.empty());
  t->SetTabIndex(1);
  EXPECT_EQ(FLog, (std::vector<std::string>{"changing 1", "change", "page"}));
  FLog.clear();
  t->SetTabIndex(1);
  EXPECT_TRUE(FLog.empty());
  FVetoed = {0};
  t->SetTabIndex(0);
  EXPECT_EQ(t->TabIndex(), 1);
  EXPECT_EQ(FLog, (std::vector<std::string>{"changing 0"}));
}

TEST_F(TabsTest, RowsWrapAndAlignToTheStrip) {
  auto* t = NewTabs({"Tab", "Tab", "Tab"});
  t->SetTabStyle(tsCutCorner);
  t->SetShowShadow(false);
  t->RecalculateLayout();
  int L = t->Tabs()->Items(0)->RawRect.right - t->Tabs()->Items(0)->RawRect.left;
  ASSERT_GT(L, 20);
  // a strip two and a half tabs long
  int strip = 2 * L + 30;
  t->SetWidth(strip + 1);
  t->SetMultiLine(true);
  t->RecalculateLayout();
  EXPECT_EQ(t->RowCount(), 2);
  EXPECT_EQ(t->Tabs()->Items(0)->Row, 0);
  EXPECT_EQ(t->Tabs()->Items(1)->Row, 0);
  EXPECT_EQ(t->Tabs()->Items(2)->Row, 1);
  EXPECT_EQ(t->Tabs()->Items(1)->RawRect.left, L + 2);  // overlap -1 leaves a pixel between tabs
  t->SetAlignTabs(true);
  t->RecalculateLayout();
  // each row is stretched to the strip less one row indent
  EXPECT_EQ(t->Tabs()->Items(1)->RawRect.right, strip - 5);
  EXPECT_EQ(t->Tabs()->Items(2)->RawRect.left, 0);
  EXPECT_EQ(t->Tabs()->Items(2)->RawRect.right, strip - 5);
  // selecting a tab of the outer row brings that row next to the card
  Integer y0 = t->Tabs()->Items(0)->RawRect.top, y1 = t->Tabs()->Items(2)->RawRect.top;
  t->SetTabIndex(2);
  EXPECT_EQ(t->Tabs()->Items(2)->Row, 0);
  EXPECT_EQ(t->Tabs()->Items(0)->Row, 1);
  EXPECT_EQ(t->Tabs()->Items(2)->RawRect.top, y0);
  EXPECT_EQ(t->Tabs()->Items(0)->RawRect.top, y1);
}

TEST_F(TabsTest, SequenceAndSideDecideWhereTheFirstTabSits) {
  auto* t = NewTabs({"First", "Second"});
  t->SetShowShadow(false);
  t->RecalculateLayout();
  TRect std0 = t->TabBounds(0);
  EXPECT_EQ(std0.left, 0);
  t->SetTabSequence(tsReverse);
  t->RecalculateLayout();
  TRect rev0 = t->TabBounds(0), rev1 = t->TabBounds(1);
  EXPECT_EQ(rev0.right, t->TabAreaRect().right);  // the first tab at the right end
  EXPECT_LT(rev1.left, rev0.left);
  t->SetTabSequence(tsStandard);
  t->SetTabOrientation(toLeft);
  t->RecalculateLayout();
  TRect l0 = t->TabBounds(0), l1 = t->TabBounds(1);
  EXPECT_EQ(l0.bottom, t->TabAreaRect().bottom);  // the strip runs upwards
  EXPECT_LT(l1.top, l0.top);
  EXPECT_EQ(l0.left, 0);
}

TEST_F(TabsTest, ADisabledSelectedTabMovesOnAtTheNextLayout) {
  auto* t = NewTabs({"A", "B", "C"});
  t->RecalculateLayout();
  t->SetTabIndex(1);
  FLog.clear();
  t->Tabs()->Items(1)->Enabled = false;
  t->InvalidateLayout();
  t->RecalculateLayout();
  EXPECT_EQ(t->TabIndex(), 2);
  EXPECT_EQ(FLog, (std::vector<std::string>{"changing 2", "change", "page"}));
  FLog.clear();
  t->Tabs()->Items(2)->Enabled = false;
  t->InvalidateLayout();
  t->RecalculateLayout();
  EXPECT_EQ(t->TabIndex(), 0);  // none after it: the nearest before
}

// A tab record that counts how many of its kind were freed.
struct TCountedTab : TRzTabData {
  ~TCountedTab() override { ++Freed; }
  static int Freed;
};
int TCountedTab::Freed = 0;

// Giving the tab list back its own item or its own self keeps every tab; a new item frees the old one.
TEST_F(TabsTest, TheTabListKeepsWhatItIsGivenBack) {
  TCountedTab::Freed = 0;
  TRzTabDataList list;
  TRzTabData* a = list.Add(new TCountedTab);
  a->Caption = "A";
  list.Add()->Caption = "B";
  list.SetItems(0, list.Items(0));
  EXPECT_EQ(TCountedTab::Freed, 0);
  ASSERT_EQ(list.Items(0), a);
  EXPECT_EQ(list.Items(0)->Caption, "A");
  list.Assign(&list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0), a);
  EXPECT_EQ(list.Items(1)->Caption, "B");
  list.SetItems(0, new TRzTabData);
  EXPECT_EQ(TCountedTab::Freed, 1);
}

// A descendant that watches some of the tab control's setters and its repaint request.
class TWatchedTabs : public TRzTabControl {
public:
  explicit TWatchedTabs(TComponent* AOwner) : TRzTabControl(AOwner) {}
  void SetMargin(Integer Value) override { Log.push_back("Margin"), TRzTabControl::SetMargin(Value); }
  void SetTabStyle(TRzTabStyle Value) override { Log.push_back("TabStyle"), TRzTabControl::SetTabStyle(Value); }
  void SetShowShadow(bool Value) override { Log.push_back("ShowShadow"), TRzTabControl::SetShowShadow(Value); }
  void SetHotTrackColor(TColor Value) override {
    Log.push_back("HotTrackColor");
    TRzTabControl::SetHotTrackColor(Value);
  }
  void Redraw() override { ++Redraws, TRzTabControl::Redraw(); }
  std::vector<std::string> Log;
  int Redraws = 0;
};

// Properties set by name, as a stored layout sets them, reach a descendant's own setters, and the
// control's repaint requests reach its own redraw.
TEST_F(TabsTest, ADescendantsSettersAndRedrawAreReached) {
  auto* t = Add<TWatchedTabs>(NewForm(400, 300), 10, 10, 300, 100);
  const struct {
    const char* Name;
    Int64 Value;
  } cases[] = {{"Margin", 3}, {"TabStyle", tsCutCorner}, {"ShowShadow", 0}, {"HotTrackColor", clRed}};
  for (const auto& c : cases) {
    t->Log.clear();
    SetOrdProp(t, c.Name, c.Value);
    EXPECT_EQ(t->Log, std::vector<std::string>{c.Name});
    EXPECT_EQ(GetOrdProp(t, c.Name), c.Value) << c.Name;
  }
  for (const char* name : {"UseGradients", "MultiLine"}) {
    t->Redraws = 0;
    SetOrdProp(t, name, 1 - GetOrdProp(t, name));
    EXPECT_GE(t->Redraws, 1) << name;
  }
}

TEST_F(TabsTest, RegionCacheKeepsTheMostRecentlyUsed) {
  TRzTabRegionCache cache;
  cache.SetCapacity(2);
  TRect r1{0, 0, 10, 10}, r2{0, 0, 20, 10}, r3{0, 0, 30, 10};
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(0, 0, 20, 10), c = CreateRectRgn(0, 0, 30, 10);
  cache.AddRegion(r1, a);
  cache.AddRegion(r2, b);
  cache.AddRegion(r3, c);
  EXPECT_EQ(cache.FindRegion(r1), nullptr);
  EXPECT_EQ(cache.FindRegion(r2), b);
  cache.AddRegion(r2, b);  // moved to the front, no new item
  EXPECT_EQ(cache.Count(), 2);
  cache.SetCapacity(1);
  EXPECT_EQ(cache.FindRegion(r2), b);
  EXPECT_EQ(cache.FindRegion(r3), nullptr);
  for (int bad : {0, -2}) {
    try {
      cache.SetCapacity(bad);
      ADD_FAILURE() << bad;
    } catch (const ERzTabError& e) {
      EXPECT_EQ(e.Message(), "Capacity must be -1 (to cache all regions) or > 0");
    }
  }
  auto* t = NewTabs({"A"});
  t->SetTabRegionCacheSize(0);  // the control's own setting ignores it
  EXPECT_EQ(t->TabRegionCacheSize(), 1);
}

TEST_F(TabsTest, TabPolygons) {
  auto* t = NewTabs({"A", "B"});
  t->RecalculateLayout();
  t->SetTabIndex(1);
  struct Case {
    TRzTabStyle Style;
    TRect Raw;
    std::vector<TPoint> Want;
  } cases[] = {
      {tsRoundCorners, {10, 0, 60, 20}, {{10, 20}, {10, 2}, {12, 0}, {58, 0}, {60, 2}, {60, 20}}},
      {tsDoubleSlant, {0, 0, 80, 20}, {{0, 20}, {20, 0}, {60, 0}, {80, 20}}},
      {tsCutCorner, {0, 0, 40, 20}, {{0, 20}, {0, 0}, {34, 0}, {40, 6}, {40, 20}}},
  };
  for (auto& c : cases) {
    t->SetTabStyle(c.Style);
    t->Tabs()->Items(0)->RawRect = c.Raw;
    t->Tabs()->Items(0)->Row = 0;
    std::vector<TPoint> p = t->TabShapePoints(0);
    ASSERT_EQ(p.size(), c.Want.size());
    for (size_t i = 0; i < p.size(); ++i) {
      EXPECT_EQ(p[i].x, c.Want[i].x) << c.Style << " " << i;
      EXPECT_EQ(p[i].y, c.Want[i].y) << c.Style << " " << i;
    }
  }
}

TEST_F(TabsTest, WithoutASelectedTabTheCardFrameIsClosed) {
  auto* t = NewTabs({"A"});
  t->SetShowShadow(false);
  t->RecalculateLayout();
  t->RecordCardFrame(0);
  TRect c = t->RowCardRect(0);
  // pen, move to the top-left, four lines back to it
  std::vector<Integer> want = {0, 3, c.left, c.top, 4, c.right, c.top, 4, c.right, c.bottom,
                               4, c.left, c.bottom, 4, c.left, c.top};
  EXPECT_EQ(t->FrameCommands(), want);
}

// The colour objects are set colour by colour, as a layout sets and stores them; handing the
// control a whole object of colours is refused and changes none of its own.
TEST_F(TabsTest, ColourObjectsTakeTheirColoursOneByOneAndRefuseAWholeObject) {
  RegisterClass(TRzTabControl::StaticClass());
  auto* t = NewTabs({"One"});
  FForm->SetName("frmColours");
  t->SetName("Strip");
  t->TabColors()->SetHighlightBar(clRed);
  t->TextColors()->SetSelected(clBlue);
  const String text = WriteComponentToText(FForm);
  EXPECT_NE(text.find("TabColors.HighlightBar = clRed"), String::npos) << text;
  EXPECT_NE(text.find("TextColors.Selected = clBlue"), String::npos) << text;
  auto* read = Reloaded(t);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->TabColors()->HighlightBar(), clRed);
  EXPECT_EQ(read->TextColors()->Selected(), clBlue);

  TRzTabColors tabColors;
  tabColors.SetHighlightBar(clLime);
  EXPECT_THROW(t->SetTabColors(&tabColors), EConvertError);
  TRzTextColors textColors;
  textColors.SetSelected(clLime);
  EXPECT_THROW(t->SetTextColors(&textColors), EConvertError);
  EXPECT_EQ(t->TabColors()->HighlightBar(), clRed);
  EXPECT_EQ(t->TextColors()->Selected(), clBlue);
}

// A child that counts how often its parent tells it the parent's colour changed.
class TParentColourWatcher : public TCustomControl {
public:
  explicit TParentColourWatcher(TComponent* AOwner) : TCustomControl(AOwner) {}
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CM_PARENTCOLORCHANGED) ++Told;
    TCustomControl::Dispatch(Message);
  }
  int Told = 0;
};

// A new colour repaints plain tabs; coloured tabs do not show the control's colour, so their
// control only tells its children, once.
TEST_F(TabsTest, AColourChangeRepaintsPlainTabsAndColouredTabsOnlyTellTheChildren) {
  for (bool coloured : {false, true}) {
    SCOPED_TRACE(coloured ? "coloured tabs" : "plain tabs");
    auto* t = NewTabs({"One", "Two"});
    auto* child = Add<TParentColourWatcher>(t, 10, 40, 50, 20);
    t->SetUseColoredTabs(coloured);
    ShowAndPaint(FForm);
    RECT dirty;
    ASSERT_FALSE(GetUpdateRect(t->Handle(), &dirty, FALSE));
    child->Told = 0;
    t->SetColor(TColor(0x123456));
    EXPECT_EQ(child->Told, 1);
    EXPECT_EQ(GetUpdateRect(t->Handle(), &dirty, FALSE) != FALSE, !coloured);
    delete FForm;
    FForm = nullptr;
  }
}

class TabPaintTest : public TabsTest {
public:
  // The tab strip drawn on the screen; the tab colours come from the events and colour objects.
  TRzTabControl* Shown(std::initializer_list<const char*> captions) {
    auto* t = NewTabs(captions);
    t->SetUseGradients(false);
    t->TabColors()->SetUnselected(clWhite);
    ShowAndPaint(FForm);
    return t;
  }
  int CountColourIn(TControl* c, const TRect& r, COLORREF want) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += ScreenAt(c, x, y) == want;
    return n;
  }
};

TEST_F(TabPaintTest, CaptionsUnderlineTheirAcceleratorAndDisabledOnesAreEmbossed) {
  auto* t = Shown({"&Effect", "a&&b", "Off"});
  t->SetTabIndex(0);
  t->Tabs()->Items(2)->Enabled = false;
  t->TextColors()->SetUnselected(clBlue);
  t->TextColors()->SetDisabledHighlight(clLime);
  t->TextColors()->SetDisabledShadow(clRed);
  t->Repaint();
  SaveSnap(t, "tabs-captions");
  TRect b0 = t->TabBounds(0), b1 = t->TabBounds(1), b2 = t->TabBounds(2);
  // the underline: a row of text colour under the "E" only in the first tab
  auto underlined = [&](const TRect& b, COLORREF c) {
    for (int y = b.top; y < b.bottom; ++y) {
      int run = 0, best = 0;
      for (int x = b.left; x < b.right; ++x) {
        run = ScreenAt(t, x, y) == c ? run + 1 : 0;
        best = std::max(best, run);
      }
      if (best >= 5) return true;
    }
    return false;
  };
  EXPECT_TRUE(underlined(b0, Rgb(clBtnText)));
  EXPECT_FALSE(underlined(b1, RGB(0, 0, 255)));  // "&&" shows one "&", underlines nothing
  EXPECT_GT(CountColourIn(t, b2, RGB(0, 255, 0)), 0);  // drawn twice: highlight, then shadow
  EXPECT_GT(CountColourIn(t, b2, RGB(255, 0, 0)), 3);
}

TEST_F(TabPaintTest, AFinalAmpersandIsNotDrawn) {
  // the text's pixels, smoothed edges included: blue over the white tab
  auto textPixels = [&](TControl* t, const TRect& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        COLORREF c = ScreenAt(t, x, y);
        n += GetBValue(c) > GetRValue(c) + 20 && GetBValue(c) > GetGValue(c) + 20;
      }
    return n;
  };
  // the caption alone on a strip, no tab raised
  auto drawn = [&](const char* caption) {
    auto* t = Shown({caption});
    t->SetTabIndex(-1);
    t->TextColors()->SetUnselected(clBlue);
    t->Repaint();
    int n = textPixels(t, t->TabBounds(0));
    delete FForm;
    FForm = nullptr;
    return n;
  };
  struct Case {
    const char* With;
    const char* Without;
  } cases[] = {{"Ab&", "Ab"}, {"&", ""}, {"Q&", "Q"}};
  for (const auto& c : cases) EXPECT_EQ(drawn(c.With), drawn(c.Without)) << c.With;
  EXPECT_GT(drawn("Ab"), 0);
}

// A colour handler's answer counts only when it says it handled the text.
TEST_F(TabPaintTest, ATextColourHandlerDecidesOnlyWhenItHandles) {
  auto* t = Shown({"One", "Two"});
  t->SetTabIndex(0);
  t->TextColors()->SetUnselected(clBlue);
  const struct {
    bool handled;
    int red, blue;  // whether the caption of the second tab shows in each colour
  } cases[] = {{false, 0, 1}, {true, 1, 0}};
  for (const auto& c : cases) {
    t->SetOnGetTextColor([&](TObject*, Integer, TRzTextStyle, TColor& color, bool& handled) {
      color = clRed;
      handled = c.handled;
    });
    t->Repaint();
    TRect b1 = t->TabBounds(1);
    EXPECT_EQ(CountColourIn(t, b1, RGB(255, 0, 0)) > 3, c.red == 1) << c.handled;
    EXPECT_EQ(CountColourIn(t, b1, RGB(0, 0, 255)) > 3, c.blue == 1) << c.handled;
  }
}

TEST_F(TabPaintTest, HotTabsShowABarOrColourTheirText) {
  auto* t = Shown({"One", "Two"});
  t->SetTabIndex(0);
  t->SetHotTrackColor(clRed);
  TRect b1 = t->TabBounds(1);
  MoveTo(t, Centre(t, 1).x, Centre(t, 1).y);
  t->Update();
  EXPECT_EQ(t->HotTab(), 1);
  // htsTab: a bar along the outer edge, the caption in the selected text colour
  EXPECT_GT(CountColourIn(t, TRect{b1.left, b1.top, b1.right, b1.top + 5}, RGB(255, 0, 0)), 10);
  t->SetHotTrackStyle(htsText);
  t->Update();
  EXPECT_EQ(CountColourIn(t, TRect{b1.left, b1.top, b1.right, b1.top + 2}, RGB(255, 0, 0)), 0);
  EXPECT_GT(CountColourIn(t, b1, RGB(255, 0, 0)), 3);  // the caption in the hot colour
  // leaving: the 60 ms check ends the highlight
  MoveTo(t, 150, 80);
  AdvanceClock(60);
  Pump();
  EXPECT_EQ(t->HotTab(), -1);
}

// A hover repaints the tabs alone; when more of the control was exposed before that paint came,
// the paint covers the card's shadow too and draws it.
TEST_F(TabPaintTest, TheShadowStaysWhenTheWholeControlIsExposedDuringAHover) {
  auto* t = Shown({"One", "Two", "Three"});
  FForm->SetColor(clWhite);
  t->SetTabIndex(0);
  t->Update();
  const int W = t->Width(), H = t->Height();
  const TRect card = t->RowCardRect(0);
  const COLORREF inner = Rgb(MixColors(clBlack, clWhite, 30)), outer = Rgb(MixColors(clBlack, clWhite, 15));
  const TPoint band[] = {{W - 2, card.top + 10}, {50, H - 1}};
  const COLORREF shade[] = {inner, outer};
  auto shadowShown = [&](const char* When) {
    for (size_t i = 0; i < std::size(band); ++i)
      EXPECT_EQ(ScreenAt(t, band[i].x, band[i].y), shade[i]) << When << " at " << band[i].x << "," << band[i].y;
  };
  shadowShown("before any hover");
  MoveTo(t, Centre(t, 1).x, Centre(t, 1).y);
  t->Update();
  ASSERT_EQ(t->HotTab(), 1);
  shadowShown("hovering");
  // The pointer moves on; before the hover's paint the whole window is exposed.
  const TPoint p = t->ClientToScreen(Centre(t, 2));
  FDisplay.MoveMouse(p.x, p.y);
  MSG m;
  for (int i = 0; i < 50 && (PeekMessage(&m, nullptr, 0, WM_PAINT - 1, PM_REMOVE) ||
                              PeekMessage(&m, nullptr, WM_PAINT + 1, 0xFFFFFFFF, PM_REMOVE));
       ++i) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  ASSERT_EQ(t->HotTab(), 2);
  InvalidateRect(t->Handle(), nullptr, FALSE);
  t->Update();
  shadowShown("exposed during a hover");
  // A hover alone still repaints just the tabs, and the shadow left from before stays.
  MoveTo(t, Centre(t, 1).x, Centre(t, 1).y);
  t->Update();
  shadowShown("hovering again");
}

// The focus frame follows the caption's block placed by the vertical alignment: centred or at the
// bottom of a tall tab it encloses the caption and is about one text line high; at the top the
// block keeps the whole height.
TEST_F(TabPaintTest, TheFocusFrameHugsTheCaptionWhereverItSits) {
  auto* t = Shown({"Effect", "Trim"});
  t->SetTabStyle(tsRoundCorners);
  t->SetTabHeight(36);
  t->SetHotTrack(false);
  t->SetTabIndex(0);
  t->TextColors()->SetSelected(clRed);
  t->SetFocus();
  Pump();
  ASSERT_TRUE(t->Focused());
  TBitmap measure;
  measure.Canvas()->Font()->Assign(t->Font());
  const int line = measure.Canvas()->TextHeight("Effect");
  struct Box {
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
    void Add(int x, int y) { l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y); }
  };
  const struct {
    TRzVerticalAlignment Alignment;
    bool Hugs;
  } cases[] = {{vaCenter, true}, {vaBottom, true}, {vaTop, false}};
  int centreTop = INT_MAX;
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Alignment));
    t->SetTextAlignmentVertical(c.Alignment);
    const TRect tab = t->TabBounds(0);
    auto grab = [&](bool focusFrame) {
      t->SetShowFocusRect(focusFrame);
      t->Repaint();
      Pump();
      std::vector<COLORREF> px;
      for (int y = tab.top; y < tab.bottom; ++y)
        for (int x = tab.left; x < tab.right; ++x) px.push_back(ScreenAt(t, x, y));
      return px;
    };
    const std::vector<COLORREF> plain = grab(false), framed = grab(true);
    Box caption, frame;
    const int w = tab.right - tab.left;
    for (size_t i = 0; i < plain.size(); ++i) {
      const int x = tab.left + int(i) % w, y = tab.top + int(i) / w;
      if (plain[i] == RGB(255, 0, 0)) caption.Add(x, y);
      if (plain[i] != framed[i]) frame.Add(x, y);
    }
    ASSERT_NE(caption.l, INT_MAX);
    ASSERT_NE(frame.l, INT_MAX);
    EXPECT_LT(frame.l, caption.l);
    EXPECT_GT(frame.r, caption.r);
    EXPECT_LE(frame.t, caption.t);
    EXPECT_GE(frame.b, caption.b);
    EXPECT_EQ(frame.b - frame.t + 1 <= line + 1, c.Hugs) << frame.b - frame.t + 1 << " rows";
    if (c.Alignment == vaCenter) centreTop = frame.t;
    if (c.Alignment == vaBottom) EXPECT_GT(frame.t, centreTop);
    if (c.Alignment == vaTop) EXPECT_LT(frame.t, centreTop);
  }
}

TEST_F(TabPaintTest, PageControlsOnEverySide) {
  FForm = NewForm(640, 440);
  TRzTabOrientation sides[] = {toTop, toBottom, toLeft, toRight};
  for (int i = 0; i < 4; ++i) {
    auto* p = Add<TRzPageControl>(FForm, 10 + (i % 2) * 310, 10 + (i / 2) * 210, 300, 200);
    p->SetTabOrientation(sides[i]);
    p->SetTabStyle(i == 0 ? tsRoundCorners : i == 1 ? tsCutCorner : i == 2 ? tsDoubleSlant : tsSingleSlant);
    for (const char* c : {"Effect", "Trim", "Crop"}) {
      auto* s = new TRzTabSheet(FForm);
      s->SetPageControl(p);
      s->SetCaption(c);
    }
    if (i == 0) {
      p->SetColor(TColor(0xF2F5F6));  // the clip editor's pages
      p->SetTabHeight(19);
    }
    p->SetActivePageIndex(1);
  }
  ShowAndPaint(FForm);
  SaveSnap(FForm, "pagecontrols");
  auto* top = dynamic_cast<TRzPageControl*>(FForm->Controls(0));
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->FixedDimension(), 19);
  TRect card = top->PageAreaRect();
  EXPECT_EQ(ScreenAt(top, card.left + 20, card.top + 20), RGB(0xF6, 0xF5, 0xF2));
}

TEST_F(TabPaintTest, ImagesSitBesideTheCaption) {
  auto* t = Shown({"Image", "Plain"});
  auto* images = new TImageList(FForm);
  images->SetWidth(8);
  images->SetHeight(8);
  TBitmap red;
  red.SetSize(8, 8);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect{0, 0, 8, 8});
  images->AddMasked(&red, clNone);
  t->SetImages(images);
  t->Tabs()->Items(0)->ImageIndex = 0;
  t->InvalidateLayout();
  t->Repaint();
  TRect b0 = t->TabBounds(0), b1 = t->TabBounds(1);
  EXPECT_EQ(CountColourIn(t, b0, RGB(255, 0, 0)), 64);
  EXPECT_EQ(CountColourIn(t, b1, RGB(255, 0, 0)), 0);
  // the image is left of the caption: the red block's right edge comes before the first text pixel
  int redRight = 0;
  for (int x = b0.left; x < b0.right; ++x)
    if (ScreenAt(t, x, (b0.top + b0.bottom) / 2) == RGB(255, 0, 0)) redRight = x;
  EXPECT_GT(redRight, b0.left);
  EXPECT_LT(redRight, (b0.left + b0.right) / 2);
}

// Back rows are painted before the front row, whichever tab the front row starts with: a tab of a
// back row painted later would cover the tabs in front of it.
TEST_F(TabPaintTest, TabsOfBackRowsArePaintedBeforeTheFrontRow) {
  auto* t = Shown({"A very long first caption", "B", "C"});
  t->SetShowShadow(false);
  t->SetMultiLine(true);
  t->RecalculateLayout();
  const TRect wide = t->TabBounds(0);
  const TRect narrow = t->TabBounds(1);
  // Room for the long tab alone, or for the two short ones.
  t->SetWidth(std::max<Integer>(wide.right - wide.left, 2 * (narrow.right - narrow.left)) + 12);
  t->SetTabIndex(1);
  t->RecalculateLayout();
  ASSERT_EQ(2, t->RowCount());
  ASSERT_EQ(1, t->Tabs()->Items(0)->Row);
  ASSERT_EQ(0, t->Tabs()->Items(1)->Row);
  ASSERT_EQ(0, t->Tabs()->Items(2)->Row);
  std::vector<Integer> painted;
  t->SetOnPaintTabBackground([&](TObject*, TCanvas*, Integer i, const TRect&, bool&) { painted.push_back(i); });
  t->Repaint();
  EXPECT_EQ((std::vector<Integer>{0, 2, 1}), painted) << "the back row's tab first, the selected tab last";
}

TEST_F(TabPaintTest, AHandledTabBackgroundIsLeftUnfilledButOutlined) {
  auto* t = Shown({"One", "Two"});
  t->SetTabIndex(0);
  t->SetBackgroundColor(clYellow);
  t->SetOnPaintTabBackground([](TObject*, TCanvas*, Integer i, const TRect&, bool& handled) { handled = i == 1; });
  t->Repaint();
  TRect b1 = t->TabBounds(1);
  EXPECT_EQ(ScreenAt(t, (b1.left + b1.right) / 2, b1.top + 3), RGB(255, 255, 0));  // the background shows
  EXPECT_EQ(ScreenAt(t, (b1.left + b1.right) / 2, b1.top), Rgb(clBtnShadow));     // the outline
}

// Coloured tabs whose selection outlives its tab: the card takes the control's colour and the
// strip paints without an error.
TEST_F(TabPaintTest, ACardWithoutItsSelectedTabTakesTheControlsColour) {
  const struct {
    const char* Name;
    std::vector<bool> Left;  // the tabs put back after clearing, enabled or not
  } cases[] = {{"no tabs", {}}, {"only disabled tabs before the selection", {false, false}}};
  for (const auto& c : cases) {
    auto* t = Shown({"One", "Two", "Three"});
    t->SetUseColoredTabs(true);
    for (int i = 0; i < 3; ++i) t->Tabs()->Items(i)->Color = clRed;
    t->SetColor(clYellow);
    t->SetTabIndex(2);
    t->Repaint();
    std::vector<String> reported;
    Application->SetOnException([&](TObject*, Exception& e) { reported.push_back(e.Message()); });
    t->Tabs()->Clear();
    for (bool enabled : c.Left) t->Tabs()->Add()->Enabled = enabled;
    t->InvalidateLayout();
    t->Repaint();
    Pump();
    Application->SetOnException(nullptr);
    EXPECT_TRUE(reported.empty()) << c.Name << ": " << (reported.empty() ? "" : reported.front());
    TRect card = t->PageAreaRect();
    EXPECT_EQ(ScreenAt(t, (card.left + card.right) / 2, (card.top + card.bottom) / 2), RGB(255, 255, 0)) << c.Name;
    delete FForm;
  }
}

TEST_F(TabsTest, MouseAndKeys) {
  auto* t = NewTabs({"A", "B", "C", "D"});
  ShowAndPaint(FForm);
  t->SetTabIndex(0);
  FLog.clear();
  TPoint c1 = Centre(t, 1);
  ClickAt(t, c1.x, c1.y, VK_RBUTTON);
  EXPECT_EQ(t->TabIndex(), 0);  // a right click selects nothing
  int clicks = 0;
  t->SetOnTabClick([&](TObject*) { ++clicks; });
  ClickAt(t, c1.x, c1.y);
  EXPECT_EQ(t->TabIndex(), 1);
  EXPECT_EQ(clicks, 1);
  t->Tabs()->Items(2)->Enabled = false;
  t->SetFocus();
  Pump();
  FDisplay.Key(VK_RIGHT);
  Pump();
  EXPECT_EQ(t->TabIndex(), 3);  // the disabled tab is skipped
  FDisplay.Key(VK_RIGHT);
  Pump();
  EXPECT_EQ(t->TabIndex(), 0);  // wraps
  FVetoed = {1, 2, 3};
  FLog.clear();
  FDisplay.Key(VK_RIGHT);
  Pump();
  EXPECT_EQ(t->TabIndex(), 0);
  EXPECT_EQ(FLog, (std::vector<std::string>{"changing 1", "changing 3"}));  // each asked once
  FVetoed.clear();
  FDisplay.Key(VK_END);
  Pump();
  EXPECT_EQ(t->TabIndex(), 3);
  FDisplay.Key(VK_HOME);
  Pump();
  EXPECT_EQ(t->TabIndex(), 0);
}

// With no tab selected, "next" goes to the first tab and "previous" to the last.
TEST_F(TabsTest, WithNoTabSelectedTheArrowsStartAtTheEnds) {
  struct Case {
    TRzTabOrientation Orientation;
    TRzTabSequence Sequence;
    UINT Key;
    Integer Want;
  } cases[] = {
      {toTop, tsStandard, VK_LEFT, 3},  {toTop, tsStandard, VK_RIGHT, 0}, {toTop, tsReverse, VK_LEFT, 0},
      {toTop, tsReverse, VK_RIGHT, 3},  {toLeft, tsStandard, VK_UP, 0},   {toLeft, tsStandard, VK_DOWN, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Orientation) << " " << int(c.Sequence) << " key " << c.Key);
    auto* t = NewTabs({"A", "B", "C", "D"});
    t->SetTabOrientation(c.Orientation);
    t->SetTabSequence(c.Sequence);
    ShowAndPaint(FForm);
    t->SetTabIndex(-1);
    t->SetFocus();
    Pump();
    FDisplay.Key(c.Key);
    Pump();
    EXPECT_EQ(t->TabIndex(), c.Want);
    delete FForm;
  }
}

TEST_F(TabsTest, TabHintsSwapTheControlsHint) {
  auto* t = NewTabs({"A", "B"});
  t->SetHint("strip");
  ShowAndPaint(FForm);
  t->Tabs()->Items(1)->Hint = "second";
  TPoint c1 = Centre(t, 1);
  MoveTo(t, c1.x, c1.y);
  MoveTo(t, 150, 80);  // over the card
  EXPECT_EQ(t->Hint(), "strip");  // hot tracking alone keeps the program's hint
  t->SetTabHints(true);
  MoveTo(t, c1.x, c1.y);
  EXPECT_EQ(t->Hint(), "second");
  MoveTo(t, 150, 80);
  AdvanceClock(60);
  Pump();
  EXPECT_EQ(t->Hint(), "strip");
}

// With tab hints each place under the pointer shows its own hint, whatever the pointer came from:
// a tab its own or, without one, the control's; the empty part of the strip none; the card the
// control's.
TEST_F(TabsTest, EachPlaceUnderThePointerShowsItsOwnHint) {
  auto* t = NewTabs({"A", "B"});
  t->SetHint("strip");
  t->SetTabHints(true);
  ShowAndPaint(FForm);
  t->Tabs()->Items(1)->Hint = "second";
  TRect b1 = t->TabBounds(1);
  const TPoint tab0 = Centre(t, 0), tab1 = Centre(t, 1), strip{b1.right + 20, (b1.top + b1.bottom) / 2},
               card{150, 80};
  ASSERT_LT(strip.x, t->TabAreaRect().right);
  const struct {
    const char* Place;
    TPoint At;
    const char* Want;
  } path[] = {
      {"second tab", tab1, "second"}, {"first tab", tab0, "strip"}, {"second tab", tab1, "second"},
      {"empty strip", strip, ""},     {"card", card, "strip"},      {"empty strip", strip, ""},
      {"first tab", tab0, "strip"},   {"card", card, "strip"},
  };
  int step = 0;
  for (const auto& p : path) {
    MoveTo(t, p.At.x, p.At.y);
    EXPECT_EQ(t->Hint(), p.Want) << "step " << step << ": " << p.Place;
    ++step;
  }
}

TEST_F(TabsTest, DraggingOntoItsOwnTabIsRefused) {
  auto* t = NewTabs({"A", "B"});
  t->SetAllowTabDragging(true);
  ShowAndPaint(FForm);
  t->SetTabIndex(0);
  TPoint c0 = Centre(t, 0), c1 = Centre(t, 1);
  bool accept = true;
  t->DragOver(t, c0.x, c0.y, dsDragMove, accept);
  EXPECT_FALSE(accept);
  t->DragOver(t, c1.x, c1.y, dsDragMove, accept);
  EXPECT_TRUE(accept);
  t->DragOver(t, c1.x, c1.y, dsDragLeave, accept);
}

int ChangedPixels(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// Dragging a tab over another one marks the drop place on the screen, also where the mark reaches
// beyond the control; taking the drag away leaves the screen as it was.
TEST_F(TabsTest, TheDropMarkerShowsAndGoesWithoutATrace) {
  for (TRzTabOrientation side : {toTop, toBottom, toLeft, toRight}) {
    SCOPED_TRACE(int(side));
    auto* t = NewTabs({"Alpha", "Beta", "Gamma"}, 240, 160);
    FForm->SetColor(clWhite);
    t->SetTabOrientation(side);
    t->SetAllowTabDragging(true);
    ShowAndPaint(FForm);
    t->SetTabIndex(0);
    Pump();
    TRect m = t->DropMarkerRect(2);
    auto screen = [&] { return MarkerPixels(t, m); };
    std::vector<COLORREF> before = screen();
    TPoint c2 = Centre(t, 2);
    bool accept = false;
    t->DragOver(t, c2.x, c2.y, dsDragMove, accept);
    ASSERT_TRUE(accept);
    std::vector<COLORREF> shown = screen();
    EXPECT_GT(ChangedPixels(before, shown), 20);
    // on every side the mark reaches beyond the control, and shows there too
    int outside = 0, k = 0;
    for (int y = m.top; y < m.bottom; ++y)
      for (int x = m.left; x < m.right; ++x, ++k)
        if ((x < 0 || y < 0 || x >= t->Width() || y >= t->Height()) && shown[k] != before[k]) ++outside;
    EXPECT_GT(outside, 0);
    t->DragOver(t, c2.x, c2.y, dsDragLeave, accept);
    EXPECT_EQ(ChangedPixels(before, screen()), 0);
    delete FForm;
  }
}

// A tab dragged with the mouse onto another tab and then dropped there, or cancelled with Esc,
// leaves nothing of its drop marker on the screen.
TEST_F(TabsTest, AnEndedTabDragLeavesNoMarker) {
  enum End { Dropped, Cancelled };
  for (End end : {Dropped, Cancelled}) {
    SCOPED_TRACE(end == Dropped ? "dropped" : "cancelled");
    auto* t = NewTabs({"Alpha", "Beta", "Gamma"}, 240, 160);
    FForm->SetColor(clWhite);
    t->SetAllowTabDragging(true);
    ShowAndPaint(FForm);
    t->SetTabIndex(0);
    Pump();
    TRect m = t->DropMarkerRect(2);
    auto screen = [&] { return MarkerPixels(t, m); };
    std::vector<COLORREF> before = screen();
    TPoint from = t->ClientToScreen(Centre(t, 0)), to = t->ClientToScreen(Centre(t, 2));
    PressAndPull(from, to);
    ASSERT_TRUE(t->Dragging());
    EXPECT_GT(ChangedPixels(before, screen()), 20);
    if (end == Cancelled) FDisplay.Key(VK_ESCAPE);
    FDisplay.Release();
    Pump();
    ASSERT_FALSE(t->Dragging());
    // what is on the screen now is what painting the form afresh gives
    std::vector<COLORREF> ended = screen();
    RedrawWindow(FForm->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    EXPECT_EQ(ChangedPixels(screen(), ended), 0);
    delete FForm;
  }
}

// The strip scrolls while a tab is dragged beyond the control's end, and stops when that drag ends
// anywhere: dropped on another control or cancelled with Esc.
TEST_F(TabsTest, TheDragScrollStopsWithTheDrag) {
  enum End { Dropped, Cancelled };
  for (End end : {Dropped, Cancelled}) {
    SCOPED_TRACE(end == Dropped ? "dropped elsewhere" : "cancelled");
    auto* t = NewTabs({});
    for (int i = 0; i < 20; ++i) t->Tabs()->Add()->Caption = "Tab " + std::to_string(i);
    t->InvalidateLayout();
    t->SetAllowTabDragging(true);
    ShowAndPaint(FForm);
    t->SetTabIndex(0);
    ASSERT_EQ(t->FirstShownTab(), 0);
    // press on the first tab and pull it down onto the card: no tab is under it there
    TPoint from = t->ClientToScreen(Centre(t, 0)), card = t->ClientToScreen(TPoint{150, 70});
    PressAndPull(from, card);
    ASSERT_TRUE(t->Dragging());
    // beyond the right end of the control the strip moves on: after 400 ms, then every 300 ms
    TPoint beyond = t->ClientToScreen(TPoint{t->Width() + 10, 70});
    FDisplay.MoveMouse(beyond.x, beyond.y);
    Pump();
    AdvanceClock(400);
    Pump();
    EXPECT_EQ(t->FirstShownTab(), 1);
    AdvanceClock(300);
    Pump();
    EXPECT_EQ(t->FirstShownTab(), 2);
    if (end == Dropped) {
      FDisplay.Release();
    } else {
      FDisplay.Key(VK_ESCAPE);
    }
    Pump();
    ASSERT_FALSE(t->Dragging());
    for (int i = 0; i < 4; ++i) {
      AdvanceClock(300);
      Pump();
    }
    EXPECT_EQ(t->FirstShownTab(), 2);
    if (end == Cancelled) {
      FDisplay.Release();
      Pump();
    }
    delete FForm;
  }
}

// A change of the image list's pictures repaints the tabs; a list that is gone is let go.
TEST_F(TabsTest, AChangedImageListRepaintsTheTabs) {
  auto* t = NewTabs({"A", "B"});
  auto* images = new TImageList(FForm);
  images->SetWidth(8);
  images->SetHeight(8);
  t->SetImages(images);
  t->Tabs()->Items(0)->ImageIndex = 0;
  ShowAndPaint(FForm);
  ASSERT_FALSE(GetUpdateRect(t->Handle(), nullptr, FALSE));
  TBitmap picture;
  picture.SetSize(8, 8);
  picture.Canvas()->Brush()->SetColor(clRed);
  picture.Canvas()->FillRect(TRect{0, 0, 8, 8});
  images->Add(&picture, nullptr);
  EXPECT_TRUE(GetUpdateRect(t->Handle(), nullptr, FALSE));
  Pump();
  t->Update();
  EXPECT_GT(CountIn(t, clRed), 40);
  SaveSnap(t, "tabs-image-added");
  delete images;
  EXPECT_EQ(t->Images(), nullptr);
  t->Repaint();
}

// Each tab's hint replaces the one shown for the tab before.
TEST_F(TabsTest, MovingToAnotherTabShowsThatTabsHint) {
  auto* t = NewTabs({"A", "B"});
  t->Tabs()->Items(0)->Hint = "first";
  t->Tabs()->Items(1)->Hint = "second";
  t->SetTabHints(true);
  t->SetShowHint(true);
  ShowAndPaint(FForm);
  auto hintShown = [] {
    THintWindow* h = Application->HintWindow();
    return h && h->HandleAllocated() && IsWindowVisible(h->Handle()) ? h->Caption() : String("<none>");
  };
  TPoint c0 = Centre(t, 0), c1 = Centre(t, 1);
  MoveTo(t, c0.x, c0.y);
  MoveTo(t, c0.x + 1, c0.y);
  AdvanceClock(Application->HintPause());
  Pump();
  EXPECT_EQ(hintShown(), "first");
  MoveTo(t, c1.x, c1.y);
  EXPECT_EQ(hintShown(), "<none>");
  MoveTo(t, c1.x + 1, c1.y);
  AdvanceClock(Application->HintPause());
  Pump();
  EXPECT_EQ(hintShown(), "second");
}

class PageTest : public TabsTest {
public:
  TRzPageControl* NewPages(std::initializer_list<const char*> captions) {
    FForm = NewForm(400, 300);
    auto* p = Add<TRzPageControl>(FForm, 10, 10, 300, 200);
    for (const char* c : captions) {
      auto* s = new TRzTabSheet(FForm);
      s->SetPageControl(p);
      s->SetCaption(c);
      FSheets.push_back(s);
    }
    p->SetOnChanging([this, p](TObject*, Integer i, bool& allow) {
      FLog.push_back("changing " + std::to_string(i) + " from " + std::to_string(p->ActivePageIndex()));
      allow = FVetoed.count(i) == 0;
    });
    p->SetOnChange([this](TObject*) { FLog.push_back("change"); });
    p->SetOnPageChange([this](TObject*) { FLog.push_back("page"); });
    p->SetOnTabOrderChange([this](TObject*, Integer a, Integer b) {
      FLog.push_back("order " + std::to_string(a) + " " + std::to_string(b));
    });
    return p;
  }
  std::vector<TRzTabSheet*> FSheets;
};

TEST_F(PageTest, TheSheetSwitchesInsideTheChangingStep) {
  auto* p = NewPages({"Effect", "Trim", "Crop"});
  p->SetActivePage(FSheets[0]);
  FLog.clear();
  p->SetActivePageIndex(2);
  EXPECT_EQ(FLog, (std::vector<std::string>{"changing 2 from 0", "change", "page"}));
  EXPECT_TRUE(FSheets[2]->Visible());
  EXPECT_FALSE(FSheets[0]->Visible());
  FLog.clear();
  FVetoed = {1};
  p->SetActivePageIndex(1);
  EXPECT_EQ(p->ActivePage(), FSheets[2]);
  EXPECT_EQ(FLog, (std::vector<std::string>{"changing 1 from 2"}));
  FLog.clear();
  p->SetActivePage(FSheets[2]);
  EXPECT_TRUE(FLog.empty());
  // a page without a tab: shown, no question asked
  FSheets[1]->SetTabVisible(false);
  FLog.clear();
  p->SetActivePage(FSheets[1]);
  EXPECT_EQ(p->TabIndex(), -1);
  EXPECT_EQ(FLog, (std::vector<std::string>{"page"}));
  EXPECT_TRUE(FSheets[1]->Visible());
}

// Writing the page already shown, with a tab or without, or none while none is shown, fires nothing.
TEST_F(PageTest, ActivatingTheShownPageAgainFiresNothing) {
  const struct {
    const char* Name;
    std::function<TRzTabSheet*()> Shown;
  } cases[] = {
      {"none", [&]() -> TRzTabSheet* { return nullptr; }},
      {"with a tab", [&] { return FSheets[1]; }},
      {"without a tab",
       [&] {
         FSheets[1]->SetTabVisible(false);
         return FSheets[1];
       }},
  };
  for (const auto& c : cases) {
    FSheets.clear();
    auto* p = NewPages({"Effect", "Trim", "Crop"});
    TRzTabSheet* shown = c.Shown();
    p->SetActivePage(shown);
    ASSERT_EQ(p->ActivePage(), shown) << c.Name;
    FLog.clear();
    p->SetActivePage(shown);
    EXPECT_TRUE(FLog.empty()) << c.Name;
    EXPECT_EQ(p->ActivePage(), shown) << c.Name;
  }
}

// A page whose activation is refused stays out of sight, and Tab never reaches its controls.
TEST_F(PageTest, ARefusedPageStaysHidden) {
  const std::pair<const char*, std::function<void()>> refusals[] = {
      {"vetoed", [&] { FVetoed = {2}; }},
      {"tab disabled", [&] { FSheets[2]->SetTabEnabled(false); }},
  };
  for (auto& [why, refuse] : refusals) {
    FSheets.clear();
    FVetoed.clear();
    auto* p = NewPages({"Effect", "Trim", "Crop"});
    std::vector<TEdit*> edits;
    for (TRzTabSheet* s : FSheets) {
      edits.push_back(new TEdit(FForm));
      edits.back()->SetParent(s);
    }
    ShowAndPaint(FForm);
    p->SetActivePage(FSheets[0]);
    refuse();
    p->SetActivePage(FSheets[2]);
    EXPECT_EQ(p->ActivePage(), FSheets[0]) << why;
    EXPECT_FALSE(FSheets[2]->Visible()) << why;
    edits[0]->SetFocus();
    for (int i = 0; i < 3; ++i) {
      FDisplay.Key(VK_TAB);
      Pump();
      EXPECT_FALSE(edits[2]->Focused()) << why;
    }
  }
}

TEST_F(PageTest, SheetsAreShownThroughTheirPageControlOnly) {
  auto* p = NewPages({"Effect", "Trim", "Crop"});
  ShowAndPaint(FForm);
  p->SetActivePage(FSheets[0]);
  FLog.clear();
  // writing Visible, in code or by name, is refused and changes nothing
  const std::function<void()> writes[] = {
      [&] { FSheets[1]->SetVisible(true); },
      [&] { SetOrdProp(FSheets[1], "Visible", 1); },
      [&] { FSheets[0]->SetVisible(false); },
  };
  for (auto& write : writes) {
    try {
      write();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "You cannot change the Visible property of a page");
    }
  }
  EXPECT_FALSE(FSheets[1]->Visible());
  EXPECT_TRUE(FSheets[0]->Visible());
  EXPECT_TRUE(FLog.empty());
  // showing a sheet makes it the active one, asking first
  FSheets[2]->Show();
  EXPECT_EQ(p->ActivePage(), FSheets[2]);
  EXPECT_EQ(p->TabIndex(), 2);
  EXPECT_FALSE(FSheets[0]->Visible());
  EXPECT_EQ(FLog, (std::vector<std::string>{"changing 2 from 0", "change", "page"}));
}

TEST_F(PageTest, PlainTabsGiveThePagesTheControlsColourAgain) {
  auto* p = NewPages({"Effect", "Trim"});
  p->SetColor(TColor(0xF2F5F6));
  p->SetUseColoredTabs(true);
  FSheets[0]->SetSheetColor(clRed);
  ASSERT_EQ(FSheets[0]->Color(), clRed);
  p->SetUseColoredTabs(false);
  for (TRzTabSheet* s : FSheets) EXPECT_EQ(s->Color(), TColor(0xF2F5F6)) << s->Caption();
}

// The control's colour handed to its pages reaches their tabs, which show it once tabs are coloured.
TEST_F(PageTest, TheControlsColourReachesThePagesTabs) {
  auto* p = NewPages({"Effect", "Trim"});
  ShowAndPaint(FForm);
  p->SetActivePage(FSheets[0]);
  const TColor colour = TColor(RGB(0x20, 0x60, 0xA0));
  p->SetColor(colour);
  p->SetUseColoredTabs(true);
  p->Repaint();
  Pump();
  for (Integer i = 0; i < p->Tabs()->Count(); ++i) EXPECT_EQ(p->Tabs()->Items(i)->Color, colour) << i;
  // the selected tab's face, below its caption and inside its focus frame
  TRect b = p->TabBounds(0);
  EXPECT_EQ(ScreenAt(p, b.left + 4, b.bottom - 4), COLORREF(colour));
}

// Hovering a tab, taking the focus or a new colour repaints the strip, not the page under it.
TEST_F(PageTest, RepaintingTheStripLeavesTheShownPageAlone) {
  auto* p = NewPages({"Effect", "Trim"});
  auto* edit = new TEdit(FForm);
  edit->SetParent(FSheets[0]);
  ShowAndPaint(FForm);
  p->SetActivePage(FSheets[0]);
  Pump();
  int strip = 0, page = 0;
  p->SetOnPaintBackground([&](TObject*, TCanvas*, const TRect&, bool&) { ++strip; });
  FSheets[0]->SetOnPaintBackground([&](TObject*, TCanvas*, const TRect&, bool&) { ++page; });
  const std::pair<const char*, std::function<void()>> repaints[] = {
      {"redraw", [&] { p->Redraw(); }},
      {"hover", [&] {
         TPoint c = p->ClientToScreen(Centre(p, 1));
         FDisplay.MoveMouse(c.x, c.y);
       }},
      {"focus leaves", [&] { edit->SetFocus(); }},
      {"focus comes", [&] { p->SetFocus(); }},
      {"colour", [&] { p->SetHotTrackColor(clRed); }},
  };
  for (auto& [what, repaint] : repaints) {
    strip = page = 0;
    repaint();
    Pump();
    EXPECT_GT(strip, 0) << what;
    EXPECT_EQ(page, 0) << what;
  }
  EXPECT_TRUE(FSheets[0]->Visible());
}

TEST_F(PageTest, DroppingATabMovesItsPage) {
  auto* p = NewPages({"A", "B", "C"});
  p->SetAllowTabDragging(true);
  ShowAndPaint(FForm);
  p->SetActivePage(FSheets[0]);
  FLog.clear();
  TPoint from = p->ClientToScreen(Centre(p, 0)), to = p->ClientToScreen(Centre(p, 2));
  FDisplay.MoveMouse(from.x, from.y);
  FDisplay.Press();
  Pump();
  for (int i = 1; i <= 8; ++i) {  // the queue keeps only the last move: one step at a time
    FDisplay.MoveMouse(from.x + (to.x - from.x) * i / 8, from.y);
    Pump();
  }
  FDisplay.Release();
  Pump();
  EXPECT_EQ(FSheets[0]->PageIndex(), 2);
  EXPECT_EQ(p->ActivePage(), FSheets[0]);
  EXPECT_EQ(p->TabIndex(), 2);
  ASSERT_FALSE(FLog.empty());
  EXPECT_EQ(FLog.back(), "order 0 2");
}

TEST_F(PageTest, CtrlTabWrapsOverTabVisiblePages) {
  auto* p = NewPages({"A", "B", "C"});
  auto* edit = new TEdit(FForm);
  edit->SetParent(FSheets[2]);
  ShowAndPaint(FForm);
  FSheets[1]->SetTabVisible(false);
  p->SetActivePage(FSheets[2]);
  p->SetFocus();
  Pump();
  FDisplay.KeyDown(VK_CONTROL);
  FDisplay.Key(VK_TAB);
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(p->ActivePage(), FSheets[0]);
  EXPECT_THROW(FSheets[0]->SetSheetVisible(false), ERzTabError);
}

TEST_F(PageTest, ClosingMovingAndSavingResources) {
  auto* p = NewPages({"A", "B", "C"});
  ShowAndPaint(FForm);
  p->SetActivePage(FSheets[0]);
  FLog.clear();
  p->RemoveCurrentTab();
  EXPECT_EQ(p->PageCount(), 2);
  EXPECT_EQ(p->TabIndex(), 0);
  EXPECT_EQ(p->ActivePage(), FSheets[1]);
  // the closed page leaves no page shown, then the tab before it is selected as a click would
  EXPECT_EQ(FLog, (std::vector<std::string>{"page", "changing 0 from -1", "change", "page"}));
  FLog.clear();
  FSheets[1]->SetPageIndex(1);
  EXPECT_EQ(p->ActivePage(), FSheets[1]);
  // the same page is re-selected at its new place
  EXPECT_EQ(FLog, (std::vector<std::string>{"changing 1 from 1", "change", "page", "order 0 1"}));
  try {
    FSheets[1]->SetPageIndex(5);
    ADD_FAILURE();
  } catch (const ERzTabError& e) {
    EXPECT_EQ(e.Message(), "5 is an invalid PageIndex value. PageIndex must be between 0 and 1");
  }
  FSheets[1]->HandleNeeded();
  FSheets[2]->HandleNeeded();
  p->SetSaveResources(true);
  EXPECT_FALSE(FSheets[2]->HandleAllocated());
  EXPECT_TRUE(FSheets[1]->HandleAllocated());
}

class TPagesForm : public TForm {
  VC_DECLARE_CLASS(TPagesForm, TForm)
public:
  explicit TPagesForm(TComponent* AOwner) : TForm(AOwner) {}
  int Changing = 0, Changed = 0;
  void PagesChanging(TObject*, Integer, bool&) { ++Changing; }
  void PagesChange(TObject*) { ++Changed; }
  std::vector<std::string> Heard;
  void PagesDockDrop(TObject*, TDragDockObject*, Integer, Integer) { Heard.push_back("drop"); }
  void PagesDockOver(TObject*, TDragDockObject*, Integer, Integer, TDragState, bool&) { Heard.push_back("over"); }
  void PagesEndDock(TObject*, TObject*, Integer, Integer) { Heard.push_back("end"); }
  void PagesGetSiteInfo(TObject*, TControl*, TRect&, TPoint, bool& CanDock) {
    Heard.push_back("site");
    CanDock = false;
  }
  void PagesStartDock(TObject*, TDragDockObject*&) { Heard.push_back("start"); }
  void PagesUnDock(TObject*, TControl*, TWinControl*, bool&) { Heard.push_back("undock"); }
};

VC_IMPLEMENT_CLASS(TPagesForm) {
  c.Method("PagesChanging", &TPagesForm::PagesChanging);
  c.Method("PagesChange", &TPagesForm::PagesChange);
  c.Method("PagesDockDrop", &TPagesForm::PagesDockDrop);
  c.Method("PagesDockOver", &TPagesForm::PagesDockOver);
  c.Method("PagesEndDock", &TPagesForm::PagesEndDock);
  c.Method("PagesGetSiteInfo", &TPagesForm::PagesGetSiteInfo);
  c.Method("PagesStartDock", &TPagesForm::PagesStartDock);
  c.Method("PagesUnDock", &TPagesForm::PagesUnDock);
}

// A page control hosting docked windows names its docking events in its layout like any other.
TEST_F(PageTest, ALayoutBindsTheDockingEvents) {
  InitializeRzTabs();
  TLayoutObject layout = ParseLayoutText(R"(object PagesForm: TPagesForm
  Width = 300
  Height = 200
  object Pages: TRzPageControl
    Width = 280
    Height = 180
    DockSite = True
    OnDockDrop = PagesDockDrop
    OnDockOver = PagesDockOver
    OnEndDock = PagesEndDock
    OnGetSiteInfo = PagesGetSiteInfo
    OnStartDock = PagesStartDock
    OnUnDock = PagesUnDock
  end
end
)");
  auto* f = new TPagesForm(Application);
  TReader reader;
  reader.ReadRootComponent(layout, f);
  auto* pages = dynamic_cast<TRzPageControl*>(f->FindComponent("Pages"));
  ASSERT_NE(pages, nullptr);
  const std::pair<const char*, bool> bound[] = {
      {"OnDockDrop", pages->OnDockDrop().Assigned()},       {"OnDockOver", pages->OnDockOver().Assigned()},
      {"OnEndDock", pages->OnEndDock().Assigned()},         {"OnGetSiteInfo", pages->OnGetSiteInfo().Assigned()},
      {"OnStartDock", pages->OnStartDock().Assigned()},     {"OnUnDock", pages->OnUnDock().Assigned()},
  };
  for (auto& [name, assigned] : bound) EXPECT_TRUE(assigned) << name;
  // the site check asks the form's handler, which may turn a window away
  auto* tool = new TPanel(f);
  TRect influence{};
  bool canDock = true;
  pages->GetSiteInfo(tool, influence, TPoint{0, 0}, canDock);
  EXPECT_FALSE(canDock);
  EXPECT_EQ(f->Heard, (std::vector<std::string>{"site"}));
  delete f;
}

TEST_F(PageTest, StreamedPagesComeBackWithTheirActivePage) {
  InitializeRzTabs();
  TLayoutObject layout = ParseLayoutText(R"(object PagesForm: TPagesForm
  Left = 10
  Top = 10
  Width = 300
  Height = 200
  object Pages: TRzPageControl
    Left = 0
    Top = 0
    Width = 280
    Height = 180
    ActivePage = Trim
    TabStyle = tsRoundCorners
    OnChanging = PagesChanging
    object Effect: TRzTabSheet
      Caption = 'Effect'
    end
    object Trim: TRzTabSheet
      Caption = 'Trim'
    end
    object Crop: TRzTabSheet
      Caption = 'Crop'
    end
  end
end
)");
  auto* f = new TPagesForm(Application);
  TReader reader;
  reader.ReadRootComponent(layout, f);
  auto* pages = dynamic_cast<TRzPageControl*>(f->FindComponent("Pages"));
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(pages->TabIndex(), 1);
  EXPECT_EQ(pages->ActivePage()->Caption(), "Trim");
  EXPECT_TRUE(pages->ActivePage()->Visible());
  EXPECT_EQ(f->Changing, 0);
  delete f;
}

// A tab control whose tabs its class makes, so a layout can select one.
class TThreeTabs : public TRzTabControl {
  VC_DECLARE_CLASS(TThreeTabs, TRzTabControl)
public:
  explicit TThreeTabs(TComponent* AOwner) : TRzTabControl(AOwner) {
    for (const char* c : {"A", "B", "C"}) Tabs()->Add()->Caption = c;
  }
};
VC_IMPLEMENT_CLASS(TThreeTabs) {}

// The stored selection is the selection a control comes back with: nothing changes, so neither
// the tab control nor the page control asks or tells anyone.
TEST_F(PageTest, AStreamedSelectionIsNoChange) {
  InitializeRzTabs();
  RegisterClass(TThreeTabs::StaticClass());
  TLayoutObject layout = ParseLayoutText(R"(object PagesForm: TPagesForm
  Width = 300
  Height = 400
  object Tabs: TThreeTabs
    Width = 280
    Height = 100
    TabIndex = 1
    OnChanging = PagesChanging
    OnChange = PagesChange
  end
  object Pages: TRzPageControl
    Top = 120
    Width = 280
    Height = 180
    ActivePage = Crop
    OnChanging = PagesChanging
    OnChange = PagesChange
    object Effect: TRzTabSheet
      Caption = 'Effect'
    end
    object Crop: TRzTabSheet
      Caption = 'Crop'
    end
  end
end
)");
  auto* f = new TPagesForm(Application);
  TReader reader;
  reader.ReadRootComponent(layout, f);
  auto* tabs = dynamic_cast<TThreeTabs*>(f->FindComponent("Tabs"));
  auto* pages = dynamic_cast<TRzPageControl*>(f->FindComponent("Pages"));
  ASSERT_TRUE(tabs && pages);
  EXPECT_EQ(tabs->TabIndex(), 1);
  EXPECT_EQ(pages->TabIndex(), 1);
  EXPECT_EQ(f->Changing, 0);
  EXPECT_EQ(f->Changed, 0);
  // A change after loading is told as ever.
  tabs->SetTabIndex(2);
  EXPECT_EQ(f->Changing, 1);
  EXPECT_EQ(f->Changed, 1);
  delete f;
}

class PageDockTest : public PageTest {
public:
  TForm* NewTool(const char* Caption, int X) {
    auto* t = CreateForm<TForm>(Application);
    t->SetPosition(poDesigned);
    t->SetBorderStyle(bsToolWindow);
    t->SetDragKind(dkDock);
    t->SetCaption(Caption);
    t->SetBounds(X, 400, 160, 90);
    auto* body = new TPanel(t);
    body->SetParent(t);
    body->SetAlign(alClient);
    body->SetCaption(String(Caption) + " body");
    t->Show();
    Pump();
    return t;
  }
  std::vector<std::string> Captions(TRzPageControl* p) {
    std::vector<std::string> out;
    for (int i = 0; i < p->PageCount(); ++i)
      out.push_back(p->Pages(i)->Caption() + (p->Pages(i)->TabVisible() ? "" : " (hidden)"));
    return out;
  }
  TPoint TabOnScreen(TRzPageControl* p, int Tab) { return p->ClientToScreen(Centre(p, Tab)); }
};

// A window docked into the page control gets a page of its own with its caption, the page follows
// the window's caption and visibility, and floating the window out frees the page.
TEST_F(PageDockTest, EachDockedWindowGetsAPageThatFollowsIt) {
  auto* p = NewPages({"Effect"});
  p->SetDockSite(true);
  p->SetActivePage(FSheets[0]);
  ShowAndPaint(FForm);
  TForm* log = NewTool("Log", 500);
  TForm* notes = NewTool("Notes", 700);
  ASSERT_TRUE(log->ManualDock(p));
  ASSERT_EQ(p->PageCount(), 2);
  TRzTabSheet* logPage = p->Pages(1);
  EXPECT_EQ(log->Parent(), logPage);
  EXPECT_EQ(log->HostDockSite(), p);
  EXPECT_EQ(log->Align(), alClient);
  EXPECT_EQ(p->ActivePage(), logPage);
  EXPECT_EQ(p->PageFromDockClient(log), logPage);
  ASSERT_TRUE(notes->ManualDock(p));
  EXPECT_EQ(Captions(p), (std::vector<std::string>{"Effect", "Log", "Notes"}));
  EXPECT_EQ(p->ActivePageIndex(), 2);
  ShowAndPaint(FForm);
  RECT w;
  GetWindowRect(FForm->Handle(), &w);
  SaveScreen(TRect{w.left, w.top, w.right, w.bottom}, "page-control-docked");
  // the first line of a new caption, and the visibility, reach the page
  log->SetCaption("Log of run 2\r\nstill running");
  notes->SetVisible(false);
  EXPECT_EQ(Captions(p), (std::vector<std::string>{"Effect", "Log of run 2", "Notes (hidden)"}));
  notes->SetVisible(true);
  EXPECT_EQ(Captions(p), (std::vector<std::string>{"Effect", "Log of run 2", "Notes"}));
  // a docked window cannot dock here again; the dock frame covers the whole control
  TRect influence{0, 0, 0, 0};
  bool can = true;
  p->GetSiteInfo(log, influence, TPoint{0, 0}, can);
  EXPECT_FALSE(can);
  TForm* other = NewTool("Other", 500);
  can = true;
  p->GetSiteInfo(other, influence, TPoint{0, 0}, can);
  EXPECT_TRUE(can);
  TDragDockObject source(other);
  bool accept = true;
  p->DockOver(&source, 5, 5, dsDragMove, accept);
  RECT pw;
  GetWindowRect(p->Handle(), &pw);
  EXPECT_EQ(source.DockRect(), (TRect{pw.left, pw.top, pw.right, pw.bottom}));
  // floating out: the page goes and the next page takes over
  p->SetActivePage(logPage);
  ASSERT_TRUE(log->ManualFloat(TRect{600, 100, 760, 190}));
  EXPECT_EQ(Captions(p), (std::vector<std::string>{"Effect", "Notes"}));
  EXPECT_EQ(log->Parent(), nullptr);
  EXPECT_EQ(log->Align(), alNone);
  EXPECT_EQ(p->ActivePage()->Caption(), "Notes");
  EXPECT_TRUE(log->Visible());
}

// A docked window that goes takes its page with it, whether its page is in front or not.
TEST_F(PageDockTest, ADockedWindowThatGoesTakesItsPage) {
  struct Case {
    const char* Name;
    int Front;  // the page in front when the window goes
    std::string FrontAfter;
  };
  for (const Case& c : {Case{"its page in front", 1, "Notes"}, Case{"its page behind another", 2, "Notes"},
                        Case{"its page in front, the last one", 2, "Effect"}}) {
    SCOPED_TRACE(c.Name);
    auto* p = NewPages({"Effect"});
    p->SetDockSite(true);
    ShowAndPaint(FForm);
    TForm* log = NewTool("Log", 500);
    TForm* notes = NewTool("Notes", 700);
    // the last case lets Notes go from the last page
    TForm* goes = c.FrontAfter == "Effect" ? notes : log;
    ASSERT_TRUE(log->ManualDock(p));
    ASSERT_TRUE(notes->ManualDock(p));
    p->SetActivePageIndex(c.Front);
    delete goes;
    Pump();
    EXPECT_EQ(Captions(p), (std::vector<std::string>{"Effect", goes == log ? "Notes" : "Log"}));
    ASSERT_NE(p->ActivePage(), nullptr);
    EXPECT_EQ(p->ActivePage()->Caption(), c.FrontAfter);
    EXPECT_EQ(p->TabIndex(), p->ActivePage()->TabIndex());
    ShowAndPaint(FForm);
    delete FForm;
    FForm = nullptr;
    FSheets.clear();
    Pump();
  }
}

// Docking a docked window somewhere else, or into its own page control again, leaves no page
// behind where it was.
TEST_F(PageDockTest, DockingADockedWindowAgainMovesItsPage) {
  enum Where { Same, OtherPages, Panel };
  struct Case {
    const char* Name;
    Where To;
    std::vector<std::string> Left;
  };
  for (const Case& c : {Case{"the same page control", Same, {"Effect", "Notes", "Log"}},
                        Case{"another page control", OtherPages, {"Effect", "Notes"}},
                        Case{"a panel", Panel, {"Effect", "Notes"}}}) {
    SCOPED_TRACE(c.Name);
    auto* p = NewPages({"Effect"});
    p->SetDockSite(true);
    auto* other = Add<TRzPageControl>(FForm, 10, 215, 180, 80);
    other->SetDockSite(true);
    auto* panel = Add<TPanel>(FForm, 200, 215, 180, 80);
    panel->SetDockSite(true);
    ShowAndPaint(FForm);
    TForm* log = NewTool("Log", 500);
    TForm* notes = NewTool("Notes", 700);
    ASSERT_TRUE(log->ManualDock(p));
    ASSERT_TRUE(notes->ManualDock(p));
    p->SetActivePageIndex(1);
    TWinControl* const sites[] = {p, other, panel};
    TWinControl* to = sites[c.To];
    ASSERT_TRUE(log->ManualDock(to));
    EXPECT_EQ(Captions(p), c.Left);
    EXPECT_EQ(log->HostDockSite(), to);
    if (c.To == Same) {
      EXPECT_EQ(log->Parent(), p->Pages(2));
      EXPECT_EQ(p->ActivePage(), p->Pages(2));
    } else {
      EXPECT_EQ(p->ActivePage()->Caption(), "Notes");
    }
    if (c.To == OtherPages) {
      EXPECT_EQ(Captions(other), (std::vector<std::string>{"Log"}));
    }
    ShowAndPaint(FForm);
    if (c.To == Same) {
      RECT w;
      GetWindowRect(FForm->Handle(), &w);
      SaveScreen(TRect{w.left, w.top, w.right, w.bottom}, "page-control-docked-again");
    }
    delete FForm;
    FForm = nullptr;
    FSheets.clear();
    Pump();
  }
}

// A double click on a docked window's tab floats it (unless DblClickUndocks is off); a press on it
// drags it out.
TEST_F(PageDockTest, TheTabOfADockedWindowUndocksAndDragsIt) {
  auto* p = NewPages({"Effect"});
  p->SetDockSite(true);
  ShowAndPaint(FForm);
  TForm* log = NewTool("Log", 500);
  ASSERT_TRUE(log->ManualDock(p));
  ShowAndPaint(FForm);
  p->SetDblClickUndocks(false);
  TPoint tab = TabOnScreen(p, 1);
  FDisplay.Click(tab.x, tab.y);
  FDisplay.Click(tab.x, tab.y);
  Pump();
  EXPECT_EQ(log->HostDockSite(), p);
  EXPECT_EQ(p->PageCount(), 2);
  p->SetDblClickUndocks(true);
  AdvanceClock(1000);
  FDisplay.Click(tab.x, tab.y);
  FDisplay.Click(tab.x, tab.y);
  Pump();
  EXPECT_EQ(log->Parent(), nullptr);
  EXPECT_EQ(p->PageCount(), 1);
  // docked again, and dragged off its tab to float where it is dropped
  ASSERT_TRUE(log->ManualDock(p));
  ShowAndPaint(FForm);
  AdvanceClock(1000);
  tab = TabOnScreen(p, 1);
  FDisplay.MoveMouse(tab.x, tab.y);
  FDisplay.Press();
  for (int i = 1; i <= 6; ++i) {
    FDisplay.MoveMouse(tab.x + 60 * i, tab.y + 50 * i);
    FDisplay.Wheel(0);
  }
  FDisplay.Release();
  Pump();
  EXPECT_EQ(log->Parent(), nullptr);
  EXPECT_EQ(p->PageCount(), 1);
}

}  // namespace
