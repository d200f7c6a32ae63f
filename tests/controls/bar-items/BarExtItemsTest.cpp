// Static texts and large buttons: sizes and borders that relayout, image indexes kept in step
// through streaming and at run time, how both lay out on a turned side bar, and the shortened
// paths of the recent-files list.
#include "controls/bars/BarsTestUtil.h"
#include "dxBarControls.h"
#include "dxBarExtItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

class TCountingControl : public TdxBarItemControl {
public:
  TCountingControl(TdxBarItemLink* ALink, std::vector<String>* ALog) : TdxBarItemControl(ALink), FLog(ALog) {}
  void RepaintControl() override { FLog->push_back("repaint"); }
  void RebuildOwnerBar() override { FLog->push_back("rebuild"); }
  Integer BarControlKind() const override { return 0; }

private:
  std::vector<String>* FLog;
};

class TBarItemsForm : public TForm {
  VC_DECLARE_CLASS(TBarItemsForm, TForm)
public:
  explicit TBarItemsForm(TComponent* AOwner) : TForm(AOwner) {}
  void RefuseNode(TdxBarTreeViewCombo*, TTreeNode*, bool& CanSelect) { CanSelect = false; }
  void NodeShown(TObject*, TTreeNode*) {}
};

// A form read from a stored text; a failure to read it is reported and answers null.
TForm* ReadFormReportingFailure(const String& AText) {
  try {
    return static_cast<TForm*>(ReadComponentFromText(AText, nullptr));
  } catch (Exception& E) {
    ADD_FAILURE() << E.Message();
    return nullptr;
  }
}

VC_IMPLEMENT_CLASS(TBarItemsForm) {
  c.Method("RefuseNode", &TBarItemsForm::RefuseNode);
  c.Method("NodeShown", &TBarItemsForm::NodeShown);
}

class BarExtItemsTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    RegisterClasses({TBarItemsForm::StaticClass()});
    Form = new TBarItemsForm(nullptr);
    Form->SetName("F");
    Manager = new TdxBarManager(Form);
    Manager->SetName("M");
  }
  void TearDown() override {
    delete Form;
    TBarsTest::TearDown();
  }
  TdxBarItemLinks* Bar() {
    if (Manager->Bars()->Count() == 0) Manager->Bars()->Add();
    return Manager->Bars()->GetBar(0)->ItemLinks();
  }
  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
};

// Where a picture of a single colour shows in a screen rectangle, and where dark (caption) pixels do.
struct TShownPixels {
  Integer Colored = 0, Dark = 0;
  TRect ColoredBox{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}, DarkBox{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
};

// Items on a shown bar: by default docked at the form's left side, turning its links.
class BarExtItemsShownBarTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Form = CreateForm<TForm>(nullptr);
    Manager = new TdxBarManager(Form);
  }
  void TearDown() override {
    delete Form;
    TBarsTest::TearDown();
  }
  TdxBar* ShowBar(std::initializer_list<TdxBarItem*> Items, TdxBarDockingStyle Dock = dsLeft) {
    Form->SetBounds(20, 20, 500, 400);
    TdxBar* bar = Manager->Bars()->Add();
    bar->SetDockingStyle(Dock);
    bar->SetRotateWhenVertical(true);
    for (TdxBarItem* item : Items) bar->ItemLinks()->AddItemLink(item);
    bar->SetVisible(true);
    Form->Show();
    Pump();
    if (bar->GetBarControl()) bar->GetBarControl()->Repaint();
    Pump();
    return bar;
  }
  // A red picture; its bottom-left pixel, which may be taken as the transparent colour, is white.
  static std::unique_ptr<TBitmap> RedPicture(Integer W, Integer H) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(W, H);
    b->Canvas()->Brush()->SetColor(clRed);
    b->Canvas()->FillRect(TRect{0, 0, W, H});
    b->Canvas()->SetPixels(0, H - 1, clWhite);
    return b;
  }
  TShownPixels Scan(const TRect& R) const {
    TShownPixels s;
    auto grow = [](TRect& Box, Integer X, Integer Y) {
      Box = TRect{std::min<LONG>(Box.left, X), std::min<LONG>(Box.top, Y), std::max<LONG>(Box.right, X + 1),
                  std::max<LONG>(Box.bottom, Y + 1)};
    };
    for (Integer y = R.top; y < R.bottom; ++y)
      for (Integer x = R.left; x < R.right; ++x) {
        const uint32_t p = FDisplay.ScreenPixel(x, y) & 0xFFFFFF;
        if (p == 0xFF0000) ++s.Colored, grow(s.ColoredBox, x, y);
        if (((p >> 16) & 255) < 90 && ((p >> 8) & 255) < 90 && (p & 255) < 90) ++s.Dark, grow(s.DarkBox, x, y);
      }
    return s;
  }
  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
};

// A static with an icon and a caption on a turned bar shows the whole upright icon at the top of
// its cell and its turned caption below it, placed by the static's alignment in the rest.
TEST_F(BarExtItemsShownBarTest, AStaticShowsItsCaptionBelowItsIcon) {
  auto icon = RedPicture(16, 16);
  const Integer length = 100;  // along the bar, room for the caption to be placed
  struct TCase {
    TAlignment Alignment;
    Integer Near;  // 0: the caption follows the icon, 1: centred in the rest, 2: it ends the cell
  } cases[] = {{taLeftJustify, 0}, {taCenter, 1}, {taRightJustify, 2}};
  std::vector<TdxBarItem*> statics;
  for (const TCase& c : cases) {
    auto* s = static_cast<TdxBarStatic*>(Manager->AddItem(TdxBarStatic::StaticClass()));
    s->SetCaption("Ready");
    s->SetGlyph(icon.get());
    s->SetAlignment(c.Alignment);
    s->SetBorderStyle(sbsLowered);
    s->SetStaticWidth(length);
    statics.push_back(s);
  }
  TdxBar* bar = ShowBar({statics[0], statics[1], statics[2]});
  TdxBarControl* window = bar->GetBarControl();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->IsRotated());
  for (size_t i = 0; i < statics.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "alignment " << cases[i].Alignment);
    TdxBarItemControl* c = bar->ItemLinks()->GetLink(static_cast<Integer>(i))->Control();
    ASSERT_NE(c, nullptr);
    const TRect cell = window->GetItemScreenRect(c);
    ASSERT_EQ(cell.bottom - cell.top, length);
    const TShownPixels shown = Scan(cell);
    SaveScreen(cell, "turned-static-" + std::to_string(i));
    EXPECT_EQ(shown.Colored, 16 * 16 - 1) << "the whole icon shows";
    EXPECT_LE(shown.ColoredBox.top - cell.top, 4) << "the icon starts the cell";
    EXPECT_LE(std::abs((shown.ColoredBox.left + shown.ColoredBox.right) - (cell.left + cell.right)), 2)
        << "the icon is centred across the bar";
    ASSERT_GT(shown.Dark, 0) << "the caption shows";
    EXPECT_GT(shown.DarkBox.bottom - shown.DarkBox.top, shown.DarkBox.right - shown.DarkBox.left) << "turned";
    const Integer before = shown.DarkBox.top - shown.ColoredBox.bottom, after = cell.bottom - 1 - shown.DarkBox.bottom;
    EXPECT_GE(before, 0) << "the caption runs below the icon";
    EXPECT_GE(after, 0);
    if (cases[i].Near == 0) EXPECT_LE(before, 4);
    if (cases[i].Near == 1) EXPECT_LE(std::abs(before - after), 4);
    if (cases[i].Near == 2) EXPECT_LE(after, 4);
  }
}

// On a turned bar a large button's or a static's glyph stays upright: its width runs across the
// bar and its height along it, so a glyph wider than high shows whole, its caption beside it. A
// large button without caption is not turned and measures as on a horizontal bar.
TEST_F(BarExtItemsShownBarTest, AWideGlyphShowsWholeBesideItsCaption) {
  auto wide = RedPicture(40, 24);
  enum TSide { None, Left, Right, Above, Below };  // where the caption lies from the glyph
  struct TCase {
    bool Static, ShowCaption;
    TdxBarGlyphLayout Layout;
    TSide Side;
  } cases[] = {{false, false, glTop, None},   {false, true, glTop, Left},  {false, true, glBottom, Right},
               {false, true, glLeft, Below},  {false, true, glRight, Above}, {true, true, glTop, Below}};
  std::vector<TdxBarItem*> items;
  for (const TCase& c : cases) {
    if (c.Static) {
      auto* s = static_cast<TdxBarStatic*>(Manager->AddItem(TdxBarStatic::StaticClass()));
      s->SetGlyph(wide.get());
      items.push_back(s);
    } else {
      auto* b = static_cast<TdxBarLargeButton*>(Manager->AddItem(TdxBarLargeButton::StaticClass()));
      b->SetLargeGlyph(wide.get());
      b->SetAutoGrayScale(false);
      b->SetGlyphLayout(c.Layout);
      b->SetShowCaption(c.ShowCaption);
      items.push_back(b);
    }
    items.back()->SetCaption("Go");
  }
  TdxBar* bar = ShowBar({items[0], items[1], items[2], items[3], items[4], items[5]});
  TdxBarControl* window = bar->GetBarControl();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->IsRotated());
  for (size_t i = 0; i < items.size(); ++i) {
    const TCase& c = cases[i];
    SCOPED_TRACE(testing::Message() << (c.Static ? "static" : "large button") << " caption " << c.ShowCaption
                                    << " layout " << c.Layout);
    TdxBarItemControl* control = bar->ItemLinks()->GetLink(static_cast<Integer>(i))->Control();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->IsRotated(), c.ShowCaption);
    // Across the bar (the cell's width) and along it (its height).
    const Integer text = control->TextHeight(), caption = control->TextWidth();
    TSize want;
    if (c.Static)
      want = TSize{std::max<Integer>(40, control->RowTextHeight() - 3), 24 + caption + 4};
    else if (!c.ShowCaption)
      want = TSize{40 + 10, 24 + 6};
    else if (c.Layout == glTop || c.Layout == glBottom)
      want = TSize{40 + text + 7, std::max<Integer>(24, caption + 6) + 10};
    else
      want = TSize{std::max<Integer>(40, text) + 6, 24 + caption + 16};
    const TRect cell = window->GetItemScreenRect(control);
    EXPECT_EQ(cell.right - cell.left, want.cx);
    EXPECT_EQ(cell.bottom - cell.top, want.cy);
    const TShownPixels shown = Scan(cell);
    SaveScreen(cell, "turned-glyph-" + std::to_string(i));
    EXPECT_EQ(shown.Colored, 40 * 24 - 1) << "the whole glyph shows";
    EXPECT_EQ(shown.ColoredBox.right - shown.ColoredBox.left, 40) << "upright";
    if (c.Side == None) {
      EXPECT_EQ(shown.Dark, 0);
      continue;
    }
    ASSERT_GT(shown.Dark, 0) << "the caption shows";
    const TRect& g = shown.ColoredBox;
    const TRect& t = shown.DarkBox;
    switch (c.Side) {
      case Left: EXPECT_LE(t.right, g.left); break;
      case Right: EXPECT_GE(t.left, g.right); break;
      case Above: EXPECT_LE(t.bottom, g.top); break;
      default: EXPECT_GE(t.top, g.bottom); break;
    }
  }
}

// A disabled large button finds its large index in the manager's large list and shows it from the
// disabled large list when there is one, whatever that list holds.
TEST_F(BarExtItemsShownBarTest, ADisabledLargeButtonLooksItsIndexUpInTheLargeList) {
  auto listOf = [&](Integer Count) {
    auto* list = new TImageList(Form);
    list->SetWidth(32);
    list->SetHeight(32);
    TBitmap pic;
    pic.SetSize(32, 32);
    for (Integer i = 0; i < Count; ++i) list->Add(&pic, nullptr);
    return list;
  };
  struct TCase {
    Integer Large, Disabled;  // images in each list; no disabled list at 0
    bool Enabled;
    bool Found;
    bool FromDisabled;
  } cases[] = {{2, 3, false, false, true},
               {3, 2, false, true, true},
               {3, 3, false, true, true},
               {3, 3, true, true, false},
               {3, 0, false, true, false}};
  std::vector<TdxBarItem*> buttons;
  for (const TCase& c : cases) {
    auto* b = static_cast<TdxBarLargeButton*>(Manager->AddItem(TdxBarLargeButton::StaticClass()));
    b->SetCaption("Play");
    b->SetLargeImageIndex(2);
    b->SetEnabled(c.Enabled);
    buttons.push_back(b);
  }
  TdxBar* bar = ShowBar({buttons[0], buttons[1], buttons[2], buttons[3], buttons[4]}, dsTop);
  for (size_t i = 0; i < buttons.size(); ++i) {
    const TCase& c = cases[i];
    SCOPED_TRACE(testing::Message() << "large " << c.Large << " disabled " << c.Disabled << " enabled " << c.Enabled);
    TCustomImageList* large = listOf(c.Large);
    TCustomImageList* disabled = c.Disabled ? listOf(c.Disabled) : nullptr;
    Manager->SetLargeImages(large);
    Manager->SetDisabledLargeImages(disabled);
    // An index past the disabled list's end draws no picture and no fault.
    bar->GetBarControl()->Repaint();
    Pump();
    auto* ctl = dynamic_cast<TdxBarLargeButtonControl*>(bar->ItemLinks()->GetLink(static_cast<Integer>(i))->Control());
    ASSERT_NE(ctl, nullptr);
    Integer index;
    TCustomImageList* list;
    TBitmap* glyph;
    EXPECT_EQ(ctl->ImageSource(2, false, index, list, glyph), c.Found);
    EXPECT_EQ(list, c.FromDisabled ? disabled : large);
    EXPECT_EQ(index, c.Found ? 2 : -1);
  }
}

TEST_F(BarExtItemsTest, AStaticBorderRelaysOutOnlyWhenASizeIsAutomatic) {
  auto* s = static_cast<TdxBarStatic*>(Manager->AddItem(TdxBarStatic::StaticClass()));
  std::vector<String> log;
  new TCountingControl(Bar()->AddItemLink(s), &log);
  struct Case {
    Integer Width, Height;
    const char* Want;
  } cases[] = {{0, 0, "rebuild"}, {40, 0, "rebuild"}, {0, 20, "rebuild"}, {40, 20, "repaint"}};
  TdxBarStaticBorderStyle next = sbsLowered;
  for (const Case& c : cases) {
    s->SetStaticWidth(c.Width);
    s->SetHeight(c.Height);
    log.clear();
    s->SetBorderStyle(next);
    next = next == sbsLowered ? sbsBump : sbsLowered;
    EXPECT_EQ(log, std::vector<String>{c.Want}) << c.Width << "x" << c.Height;
  }
  s->SetLeftIndent(-5);
  EXPECT_EQ(s->LeftIndent(), 0);
  EXPECT_FALSE(s->IsClickable());
  s->SetAllowClick(true);
  EXPECT_TRUE(s->IsClickable());
  EXPECT_FALSE(s->IsEnabledFor(nullptr));
}

TEST_F(BarExtItemsTest, LargeButtonImageIndexesStayInStepThroughStreams) {
  struct Case {
    const char* Props;
    Integer Image, Large;
    bool Sync;
  } cases[] = {
      {"ImageIndex = 4", 4, 4, true},
      {"LargeImageIndex = 7", 7, 7, true},
      {"LargeImageIndex = 7\n      SyncImageIndex = False\n      ImageIndex = 4", 4, 7, false},
      {"ImageIndex = 4\n      LargeImageIndex = 7", 4, 7, false},
      {"LargeImageIndex = 7\n      ImageIndex = 4", 4, 7, false},
  };
  for (const Case& c : cases) {
    String text = String("object F: TBarItemsForm\n  object M: TdxBarManager\n    object B: TdxBarLargeButton\n      Category = 0\n      ") +
                  c.Props + "\n    end\n  end\nend\n";
    TForm* f = ReadFormReportingFailure(text);
    ASSERT_NE(f, nullptr);
    auto* b = static_cast<TdxBarLargeButton*>(f->FindComponent("B"));
    ASSERT_NE(b, nullptr) << c.Props;
    EXPECT_EQ(b->ImageIndex(), c.Image) << c.Props;
    EXPECT_EQ(b->LargeImageIndex(), c.Large) << c.Props;
    EXPECT_EQ(b->SyncImageIndex(), c.Sync) << c.Props;
    // Written again and read back, the indexes stay.
    auto* g = static_cast<TForm*>(ReadComponentFromText(WriteComponentToText(f), nullptr));
    auto* b2 = static_cast<TdxBarLargeButton*>(g->FindComponent("B"));
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(b2->ImageIndex(), c.Image) << c.Props;
    EXPECT_EQ(b2->LargeImageIndex(), c.Large) << c.Props;
    delete g;
    delete f;
  }
}

TEST_F(BarExtItemsTest, ARunTimeSmallIndexEndsTheSynchronisation) {
  auto* b = static_cast<TdxBarLargeButton*>(Manager->AddItem(TdxBarLargeButton::StaticClass()));
  b->SetLargeImageIndex(5);
  EXPECT_EQ(b->ImageIndex(), 5);
  b->SetImageIndex(2);
  EXPECT_FALSE(b->SyncImageIndex());
  b->SetLargeImageIndex(6);
  EXPECT_EQ(b->ImageIndex(), 2);
  b->SetSyncImageIndex(true);
  EXPECT_EQ(b->ImageIndex(), 6);
  EXPECT_TRUE(b->HasImage());
  EXPECT_FALSE(b->HasHotImage());
  b->SetHotImageIndex(1);
  EXPECT_TRUE(b->HasHotImage());
  b->SetHeight(-3);
  EXPECT_EQ(b->Height(), 0);
  EXPECT_EQ(b->DefaultCaption(), "New Button");
}

TEST_F(BarExtItemsTest, LongPathsAreShortenedAroundTheirFileName) {
  String longPath = "/home/user";
  while (longPath.size() < 2000) longPath += "/a-very-long-folder-name";
  longPath += "/clip.mp4";
  String s = ShortenPathForDisplay(longPath);
  EXPECT_LT(s.size(), longPath.size());
  EXPECT_NE(s.find("..."), String::npos) << s;
  EXPECT_EQ(s.substr(s.size() - 9), "/clip.mp4");
  EXPECT_EQ(ShortenPathForDisplay("/tmp/a.avi"), "/tmp/a.avi");
  EXPECT_EQ(DateTodayText(), "Today");
  EXPECT_EQ(DateClearText(), "Clear");
}

class TCountingLargeControl : public TdxBarLargeButtonControl {
public:
  TCountingLargeControl(TdxBarItemLink* ALink, std::vector<String>* ALog, Integer APaintType)
      : TdxBarLargeButtonControl(ALink), FLog(ALog), FPaintType(APaintType) {}
  void RepaintControl() override { FLog->push_back("repaint"); }
  void RebuildOwnerBar() override { FLog->push_back("rebuild"); }
  Integer PaintType() const override { return FPaintType; }

private:
  std::vector<String>* FLog;
  Integer FPaintType;
};

// A new large or hot glyph of a large button matters only in the large view: it repaints when the
// button's size cannot change (both sizes fixed) and rebuilds the bar otherwise; a menu's small
// entry ignores it.
TEST_F(BarExtItemsTest, LargeButtonGlyphChangesRepaintOrRebuildByTheirSize) {
  struct Case {
    Integer PaintType, Width, Height;
    const char* Want;  // what every notice asks for; empty: no notice
  } cases[] = {{0, 0, 0, "rebuild"}, {0, 60, 0, "rebuild"}, {0, 60, 50, "repaint"}, {1, 0, 0, ""}};
  TBitmap large;
  large.SetSize(32, 32);
  std::list<std::vector<String>> logs;  // each control keeps its own
  auto answered = [](const std::vector<String>& Log, const String& Want) {
    if (Want.empty()) return Log.empty();
    return !Log.empty() && std::all_of(Log.begin(), Log.end(), [&](const String& s) { return s == Want; });
  };
  for (const Case& c : cases) {
    auto* b = static_cast<TdxBarLargeButton*>(Manager->AddItem(TdxBarLargeButton::StaticClass()));
    b->SetWidth(c.Width);
    b->SetHeight(c.Height);
    std::vector<String>& log = logs.emplace_back();
    new TCountingLargeControl(Bar()->AddItemLink(b), &log, c.PaintType);
    log.clear();
    b->SetLargeGlyph(&large);
    EXPECT_TRUE(answered(log, c.Want)) << c.PaintType << " " << c.Width << "x" << c.Height;
    log.clear();
    b->SetHotGlyph(&large);
    EXPECT_TRUE(answered(log, c.Want)) << "hot " << c.PaintType << " " << c.Width << "x" << c.Height;
  }
}

// The host form of a bar's hosted control erases with its own brush while it serves no item, and
// with the bar's background under the item otherwise, lined up with the bar around it.
TEST_F(BarExtItemsTest, PlaceFormErasesWithTheBarUnderItsItem) {
  Form->SetBounds(0, 0, 400, 200);
  auto* before = static_cast<TdxBarStatic*>(Manager->AddItem(TdxBarStatic::StaticClass()));
  before->SetStaticWidth(30);
  auto* s = static_cast<TdxBarStatic*>(Manager->AddItem(TdxBarStatic::StaticClass()));
  s->SetStaticWidth(80);
  s->SetHeight(20);
  TdxBar* bar = Manager->Bars()->Add();
  bar->SetDockingStyle(dsTop);
  bar->ItemLinks()->AddItemLink(before);
  bar->ItemLinks()->AddItemLink(s);
  // A picture whose every pixel differs within its tile: a misplaced origin shows.
  TBitmap picture;
  picture.SetPixelFormat(pf32bit);
  picture.SetSize(13, 11);
  for (Integer y = 0; y < 11; ++y)
    for (Integer x = 0; x < 13; ++x) picture.Canvas()->SetPixels(x, y, TColor(RGB(x * 19, y * 23, 100)));
  bar->SetBackgroundBitmap(&picture);
  bar->SetVisible(true);
  Form->Show();
  Pump();
  TdxBarItemControl* item = bar->ItemLinks()->GetLink(1)->Control();
  TdxBarControl* window = bar->GetBarControl();
  ASSERT_NE(item, nullptr);
  ASSERT_NE(window, nullptr);
  auto* place = new TPlaceForm(Form);
  EXPECT_EQ(place->BorderStyle(), bsNone);
  place->SetParent(window);
  place->SetColor(clRed);
  place->Show();
  Pump();
  // Placing the form over its item leaves the bar's layout as it was.
  const TRect at = bar->ItemLinks()->GetLink(1)->ItemRect();
  ASSERT_FALSE(IsRectEmpty(&at));
  place->SetBounds(at.left, at.top, at.right - at.left, at.bottom - at.top);
  Pump();
  ASSERT_EQ(bar->ItemLinks()->GetLink(1)->ItemRect(), at);
  ASSERT_GT(at.left, 0);
  ASSERT_EQ(GetParent(place->Handle()), window->Handle());
  TBitmap erased;
  erased.SetPixelFormat(pf32bit);
  erased.SetSize(at.right - at.left, at.bottom - at.top);
  auto erase = [&] {
    erased.Canvas()->Brush()->SetColor(clWhite);
    erased.Canvas()->FillRect(TRect{0, 0, erased.Width(), erased.Height()});
    EXPECT_EQ(place->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(erased.Canvas()->Handle())), 1);
  };
  erase();
  EXPECT_EQ(erased.Canvas()->Pixels(3, 3), clRed);

  // Serving the item: the bar's own background under the item, pixel for pixel.
  place->SetItemControl(item);
  erase();
  TBitmap whole;
  whole.SetPixelFormat(pf32bit);
  whole.SetSize(window->ClientWidth(), window->ClientHeight());
  whole.Canvas()->Brush()->SetColor(clWhite);
  whole.Canvas()->FillRect(TRect{0, 0, whole.Width(), whole.Height()});
  window->DrawBackground(whole.Canvas()->Handle(), TRect{0, 0, whole.Width(), whole.Height()});
  Integer differing = 0;
  for (Integer y = 0; y < erased.Height(); ++y) {
    for (Integer x = 0; x < erased.Width(); ++x)
      if (erased.Canvas()->Pixels(x, y) != whole.Canvas()->Pixels(at.left + x, at.top + y)) ++differing;
  }
  EXPECT_EQ(differing, 0);
  EXPECT_NE(erased.Canvas()->Pixels(0, 0), clRed);
}

// What customizing may do to a link, by item kind: buttons add their paint style, a large
// button takes it away again, and a separator never counts as recently used.
TEST_F(BarExtItemsTest, EachItemKindOffersItsCustomizationActions) {
  using namespace dxBarAction;
  const Word common = Bit(baReset) | Bit(baDeleteLink) | Bit(baCaption) | Bit(baBeginGroup);
  struct TCase {
    TdxBarItem* Item;
    Word Actions;
  } cases[] = {{static_cast<TdxBarItem*>(Manager->AddItem(TdxBarButton::StaticClass())), Word(common | Bit(baPaintStyle))},
               {static_cast<TdxBarItem*>(Manager->AddItem(TdxBarLargeButton::StaticClass())), common},
               {static_cast<TdxBarItem*>(Manager->AddItem(TdxBarStatic::StaticClass())), common},
               {static_cast<TdxBarItem*>(Manager->AddItem(TdxBarSeparator::StaticClass())), common}};
  for (const TCase& c : cases) {
    EXPECT_EQ(c.Item->SupportedActions(), c.Actions) << c.Item->ClassName();
    EXPECT_FALSE(c.Item->SupportedActions() & Bit(baMostRecentlyUsed)) << c.Item->ClassName();
  }
}

// A stored form names the properties and events of its items; each must be found by the class.
TEST_F(BarExtItemsTest, ExtendedItemKindsPublishTheirNames) {
  struct TCase {
    const char* Class;
    std::vector<const char*> Names;
  } cases[] = {
      {"TdxBarStatic",
       {"Alignment", "AllowClick", "BorderStyle", "Glyph", "Height", "ImageIndex", "LeftIndent", "RightIndent",
        "ShowCaption", "Width", "OnClick"}},
      {"TdxBarLargeButton",
       {"AutoGrayScale", "GlyphLayout", "Height", "HotGlyph", "HotImageIndex", "LargeImageIndex", "ShowCaption",
        "Width", "ImageIndex", "SyncImageIndex", "OnClick"}},
      {"TdxBarTreeViewCombo",
       {"AllowResizing", "ChooseByDblClick", "DropDownHeight", "DropDownWidth", "FullExpand", "Images",
        "StateImages", "Indent", "Items", "ShowButtons", "ShowLines", "ShowRoot", "SortType", "ShowEditor",
        "ShowImageInEdit", "OnCanSelectNode", "OnExpanded", "OnExpanding", "OnChanging", "OnCollapsed",
        "OnCollapsing", "OnCompare", "OnGetImageIndex", "OnGetSelectedIndex", "OnTreeViewChange"}},
      {"TdxBarImageCombo", {"Images", "Items", "ItemIndex", "ShowEditor", "Sorted", "ShowText"}},
  };
  for (const TCase& c : cases) {
    TClass cls = GetClass(c.Class);
    ASSERT_NE(cls, nullptr) << c.Class;
    for (const char* name : c.Names) EXPECT_NE(cls->FindProp(name), nullptr) << c.Class << "." << name;
  }
}

// A stored form binding the tree-view combo's events to its methods loads, and writes them again.
TEST_F(BarExtItemsTest, ATreeViewCombosEventsSurviveItsStoredForm) {
  const char* events[] = {"OnCanSelectNode = RefuseNode", "OnExpanded = NodeShown", "OnGetImageIndex = NodeShown"};
  String text = "object F: TBarItemsForm\n  object M: TdxBarManager\n    object T: TdxBarTreeViewCombo\n      Category = 0\n";
  for (const char* e : events) text += String("      ") + e + "\n";
  text += "    end\n  end\nend\n";
  TForm* f = ReadFormReportingFailure(text);
  ASSERT_NE(f, nullptr);
  std::unique_ptr<TForm> owned(f);
  auto* t = static_cast<TdxBarTreeViewCombo*>(f->FindComponent("T"));
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->TreeView(), nullptr);
  EXPECT_TRUE(t->OnCanSelectNode().Assigned());
  EXPECT_TRUE(t->TreeView()->OnExpanded.Assigned());
  EXPECT_TRUE(t->TreeView()->OnGetImageIndex.Assigned());
  EXPECT_FALSE(t->TreeView()->OnCollapsed.Assigned());
  String written = WriteComponentToText(f);
  for (const char* e : events) EXPECT_NE(written.find(e), String::npos) << e << "\n" << written;
}

}  // namespace
