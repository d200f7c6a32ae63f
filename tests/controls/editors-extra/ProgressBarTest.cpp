// The progress bar: position and range rules, the layout of bar, overload, peak and LEDs, the
// moving highlight on the window layer's clock, the inverse caption, the repaint of a position
// step, and a reviewed picture of every bar style in the built-in looks and a skin.
#include "cxProgressBar.h"

#include "Golden.h"
#include "Streaming.h"
#include "controls/editors/EditorsTestUtil.h"
#include "cxEdit.h"
#include "dxSkinsUnits.h"

#include <cmath>
#include <limits>

namespace {

class TTestProgressBar : public TcxProgressBar {
public:
  using TcxProgressBar::TcxProgressBar;
  void SetLoading(bool Value) { SetComponentStateItem(csLoading, Value); }
};

class ProgressBarTest : public TEditorsTest {
public:
  void SetUp() override {
    TEditorsTest::SetUp();
    delete DefaultStyleController;
    DefaultStyleController = nullptr;
    InitializeSkinUnits();
    InitializecxEdit();
    InitializecxProgressBar();
    Form = NewForm(400, 300);
    Form->SetColor(clBtnFace);
  }
  void TearDown() override {
    for (TForm* F : FForms) delete F;
    FForms.clear();
    FinalizecxProgressBar();
    FinalizecxEdit();
    FinalizeSkinUnits();
    TEditorsTest::TearDown();
  }
  TTestProgressBar* Bar(int x = 10, int y = 10, int w = 318, int h = 21) {
    auto* b = new TTestProgressBar(Form);
    b->AfterConstruction();
    b->SetParent(Form);
    b->SetAutoSize(false);
    b->SetBounds(x, y, w, h);
    Pump();
    return b;
  }
  static TcxCustomProgressBarViewInfo* Info(TcxProgressBar* b) { return b->ViewInfo(); }
  TForm* Form = nullptr;
};

TEST_F(ProgressBarTest, PositionIsClampedAndCaptioned) {
  TTestProgressBar* b = Bar();
  struct {
    double set, shown;
    const char* caption;
  } cases[] = {{150, 100, "100 %"}, {-5, 0, "0 %"}, {33.3, 33.3, "33 %"}, {66.5, 66.5, "67 %"}};
  for (auto& c : cases) {
    b->SetPosition(c.set);
    EXPECT_DOUBLE_EQ(b->Position(), c.shown) << c.set;
    EXPECT_EQ(Info(b)->CaptionText(), c.caption);
  }
  // the same position again sets no flag
  b->SetPosition(66.5);
  EXPECT_FALSE(b->Properties()->PositionChanged);
  // while loading nothing is clamped
  b->SetLoading(true);
  b->SetPosition(250);
  EXPECT_DOUBLE_EQ(b->EditValue().AsDouble(), 250);
  b->SetLoading(false);
  // positions and text styles
  b->SetPosition(42);
  b->Properties()->SetShowTextStyle(cxtsPosition);
  EXPECT_EQ(Info(b)->CaptionText(), "42");
  b->Properties()->SetText("Busy");
  EXPECT_EQ(b->Properties()->ShowTextStyle(), cxtsText);
  EXPECT_EQ(Info(b)->CaptionText(), "Busy");
  EXPECT_EQ(b->Properties()->DisplayTextOfValue(Variant("12.5"), true), "12.5");
}

// The value a bar shows keeps the type of a number or a date it is given, and with it its text; a
// string shows the number it reads as, anything else 0.
TEST_F(ProgressBarTest, DisplayValuesKeepTheirType) {
  TcxProgressBarProperties p(nullptr);
  const Variant date = VarFromDateTime(36526.0);
  struct {
    const char* name;
    Variant value;
    TVarType type;
    String text;
  } cases[] = {
      {"date", date, varDate, VarToStr(date) + " %"},
      {"integer", Variant(7), Variant(7).VarType(), "7 %"},
      {"double", Variant(12.5), varDouble, "12.5 %"},
      {"numeric string", Variant("33.25"), varDouble, "33.25 %"},
      {"other string", Variant("many"), varDouble, "0 %"},
      {"nothing", Variant(), varDouble, "0 %"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Variant display;
    p.PrepareDisplayValue(c.value, display, false);
    EXPECT_EQ(display.VarType(), c.type);
    EXPECT_EQ(p.DisplayTextOfValue(c.value, false), c.text);
  }
  EXPECT_NE(VarToStr(date), "36526");
  // a date still places the bar by its number
  TTestProgressBar* b = Bar();
  b->Properties()->SetMax(40000);
  b->SetEditValue(date);
  Pump();
  EXPECT_DOUBLE_EQ(b->Position(), 36526);
}

TEST_F(ProgressBarTest, RangeCouplingAndSettings) {
  TTestProgressBar* b = Bar();
  TcxProgressBarProperties* p = b->Properties();
  p->SetMin(150);
  EXPECT_DOUBLE_EQ(p->Max(), 150);
  EXPECT_DOUBLE_EQ(p->OverloadValue(), 150);
  p->SetMax(-10);
  EXPECT_DOUBLE_EQ(p->Min(), -10);
  EXPECT_DOUBLE_EQ(p->OverloadValue(), -10);
  p->SetMin(0);
  p->SetMax(100);
  p->SetOverloadValue(300);
  EXPECT_DOUBLE_EQ(p->OverloadValue(), 100);
  p->SetAnimationSpeed(25);
  EXPECT_EQ(p->AnimationSpeed(), 20);
  p->SetBarStyle(cxbsAnimation);
  EXPECT_EQ(p->BeginColor(), static_cast<TColor>(54056));
  p->SetMarquee(true);
  EXPECT_EQ(p->ShowTextStyle(), cxtsText);
  p->SetShowTextStyle(cxtsPercent);  // locked while the marquee runs
  EXPECT_EQ(p->ShowTextStyle(), cxtsText);
  p->SetMarquee(false);
  p->SetShowTextStyle(cxtsPercent);
  EXPECT_EQ(p->ShowTextStyle(), cxtsPercent);
}

// A stored layout brings back the bounds as set (a bound of 0 too), the overload value (0 too) and
// the caption as chosen, whatever text the bar also holds.
TEST_F(ProgressBarTest, ALayoutKeepsTheBoundsAndTheCaptionStyle) {
  struct {
    const char* name;
    void (*set)(TcxProgressBarProperties*);
  } cases[] = {
      {"max 0", [](TcxProgressBarProperties* p) { p->SetMax(0); }},
      {"min -20 max 0", [](TcxProgressBarProperties* p) { p->SetMin(-20); p->SetMax(0); }},
      {"min 0 max 50", [](TcxProgressBarProperties* p) { p->SetMin(0); p->SetMax(50); }},
      {"min 10 max 300", [](TcxProgressBarProperties* p) { p->SetMin(10); p->SetMax(300); }},
      {"text", [](TcxProgressBarProperties* p) { p->SetText("abc"); }},
      {"text shown as position", [](TcxProgressBarProperties* p) { p->SetText("abc"); p->SetShowTextStyle(cxtsPosition); }},
      {"text shown as percent", [](TcxProgressBarProperties* p) { p->SetText("abc"); p->SetShowTextStyle(cxtsPercent); }},
      {"marquee", [](TcxProgressBarProperties* p) { p->SetText("Wait"); p->SetMarquee(true); }},
      {"overload 0", [](TcxProgressBarProperties* p) { p->SetOverloadValue(0); }},
      {"overload 30 of -20 to 50", [](TcxProgressBarProperties* p) { p->SetMin(-20); p->SetMax(50); p->SetOverloadValue(30); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTestProgressBar* b = Bar();
    b->SetName("Source");
    c.set(b->Properties());
    const String text = WriteComponentToText(b);
    TcxProgressBarProperties* p = b->Properties();
    const bool maxSet = p->AssignedValues()->MaxValue(), minSet = p->AssignedValues()->MinValue();
    const double max = p->Max(), min = p->Min(), overload = p->OverloadValue();
    const TcxProgressBarTextStyle style = p->ShowTextStyle();
    const String caption = Info(b)->CaptionText();
    delete b;
    TTestProgressBar* copy = Bar();
    ReadComponentFromText(text, copy);
    TcxProgressBarProperties* q = copy->Properties();
    EXPECT_DOUBLE_EQ(q->Max(), max) << text;
    EXPECT_DOUBLE_EQ(q->Min(), min) << text;
    EXPECT_DOUBLE_EQ(q->OverloadValue(), overload) << text;
    EXPECT_EQ(q->AssignedValues()->MaxValue(), maxSet) << text;
    EXPECT_EQ(q->AssignedValues()->MinValue(), minSet) << text;
    EXPECT_EQ(q->ShowTextStyle(), style) << text;
    EXPECT_EQ(Info(copy)->CaptionText(), caption) << text;
    delete copy;
  }
}

// Assigning the settings of one bar to another copies the bar's look, not its text or its
// animation speed; the bar style comes after the colour, so an animation style brings its own.
TEST_F(ProgressBarTest, AssignCopiesTheLookButNotTheTextOrTheSpeed) {
  const TColor animationGreen = static_cast<TColor>(54056);
  struct {
    const char* name;
    void (*set)(TcxProgressBarProperties*);
    TcxProgressBarTextStyle style;
    TColor colour;
    const char* caption;
  } cases[] = {
      {"text shown as percent", [](TcxProgressBarProperties* p) { p->SetText("abc"); p->SetShowTextStyle(cxtsPercent); },
       cxtsPercent, TColor(0x800000), "40 %"},
      {"text shown as position", [](TcxProgressBarProperties* p) { p->SetText("abc"); p->SetShowTextStyle(cxtsPosition); },
       cxtsPosition, TColor(0x800000), "40"},
      {"text", [](TcxProgressBarProperties* p) { p->SetText("abc"); }, cxtsText, TColor(0x800000), ""},
      {"animation in red", [](TcxProgressBarProperties* p) { p->SetBarStyle(cxbsAnimation); p->SetBeginColor(clRed); },
       cxtsPercent, animationGreen, "40 %"},
      {"animation", [](TcxProgressBarProperties* p) { p->SetBarStyle(cxbsAnimationLEDs); }, cxtsPercent,
       animationGreen, "40 %"},
      {"slow and blue", [](TcxProgressBarProperties* p) { p->SetAnimationSpeed(3); p->SetBeginColor(clBlue); },
       cxtsPercent, clBlue, "40 %"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTestProgressBar *b = Bar(), *copy = Bar();
    b->SetPosition(40);
    copy->SetPosition(40);
    c.set(b->Properties());
    copy->SetProperties(b->Properties());
    TcxProgressBarProperties *p = b->Properties(), *q = copy->Properties();
    EXPECT_EQ(q->ShowTextStyle(), c.style);
    EXPECT_EQ(q->Text(), "");
    EXPECT_EQ(q->AnimationSpeed(), 10);
    EXPECT_EQ(q->BarStyle(), p->BarStyle());
    EXPECT_EQ(q->BeginColor(), c.colour);
    Pump();
    EXPECT_EQ(Info(copy)->CaptionText(), c.caption);
  }
}

// The bar shows the picture it is given, whether through the setter or drawn into the one it holds.
TEST_F(ProgressBarTest, TheBarShowsItsPictureAfterEveryChange) {
  TTestProgressBar* b = Bar();
  TcxProgressBarProperties* p = b->Properties();
  p->SetBarStyle(cxbsBitmap);
  p->SetTransparentImage(false);
  p->SetShowText(false);
  b->SetPosition(100);
  TBitmap picture(8, 8);
  struct {
    const char* how;
    TColor color;
  } cases[] = {{"setter", clRed}, {"in place", clBlue}, {"setter", clLime}, {"in place", clYellow}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.how);
    picture.Canvas()->Brush()->SetColor(c.color);
    picture.Canvas()->FillRect(TRect{0, 0, 8, 8});
    if (String(c.how) == "setter")
      p->SetForegroundImage(&picture);
    else
      p->ForegroundImage()->Assign(&picture);
    Pump();
    EXPECT_EQ(static_cast<TColor>(ScreenAt(b, 20, 10)), c.color);
  }
}

// A range that is empty or upside down, and positions that are no numbers, stay inside the bar.
TEST_F(ProgressBarTest, EmptyRangesAndNonFinitePositionsStayInside) {
  TTestProgressBar* b = Bar();
  TcxProgressBarProperties* p = b->Properties();
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct {
    double min, max, pos;
    int percent;
  } cases[] = {{50, 50, 80, 100}, {50, 50, 10, 0}, {0, 100, nan, 0}, {0, 100, inf, 0}, {0, 100, -inf, 0}};
  for (auto& c : cases) {
    p->SetMin(0);
    p->SetMax(100);
    p->SetMin(c.min);
    p->SetMax(c.max);
    b->SetPosition(c.pos);
    Pump();
    TcxCustomProgressBarViewInfo* v = Info(b);
    EXPECT_GE(v->Percent(), 0);
    EXPECT_LE(v->Percent(), 100);
    EXPECT_EQ(v->Percent(), c.percent) << c.min << " " << c.pos;
    EXPECT_GE(v->BarRect.right, v->BarRect.left);
    EXPECT_LE(v->BarRect.right, v->ContentRect.right);
  }
}

// A bar whose height is left to it (as a layout that gives none leaves it) is its border plus one
// line of its caption, so the caption is never cut.
TEST_F(ProgressBarTest, AnAutoSizedBarHoldsOneCaptionLine) {
  struct {
    const char* name;
    int fontSize;
  } cases[] = {{"default font", 0}, {"large font", 16}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* b = new TTestProgressBar(Form);
    b->AfterConstruction();
    b->SetName("pbCurr");
    ReadComponentFromText("object pbCurr: TcxProgressBar\n  Left = 8\n  Top = 8\n  Width = 318\n"
                          "  TabOrder = 2\nend\n",
                          b);
    b->SetParent(Form);
    if (c.fontSize) b->Style()->Font()->SetSize(c.fontSize);
    b->SetPosition(50);
    Pump();
    TcxCustomProgressBarViewInfo* v = Info(b);
    b->Canvas()->Font()->Assign(b->Style()->ActualFont());
    const int line = b->Canvas()->HeightOfText("Zg");
    const int border = ClampedRectHeight(v->Bounds) - ClampedRectHeight(v->BorderRect);
    EXPECT_GT(border, 0);
    EXPECT_EQ(b->Height(), border + line);
    EXPECT_GE(ClampedRectHeight(v->ContentRect), line);
    EXPECT_EQ(b->Width(), 318);
    delete b;
  }
}

// A bar that grows (here from its automatic height to a set one) shows its whole new height: the
// window's shape follows the size, not only the picture.
TEST_F(ProgressBarTest, GrownBarShowsItsWholeHeight) {
  Form->SetColor(clWhite);
  auto* b = new TTestProgressBar(Form);
  b->AfterConstruction();
  b->SetParent(Form);
  b->SetBounds(10, 10, 190, 22);
  Pump();
  const int automatic = b->Height();
  b->SetAutoSize(false);
  b->SetBounds(10, 10, 190, 40);
  b->SetPosition(50);
  Pump();
  ASSERT_GT(b->Height(), automatic);
  RECT box{0, 0, 0, 0};
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  if (GetWindowRgn(b->Handle(), shape) != ERROR) GetRgnBox(shape, &box);
  DeleteObject(shape);
  if (box.bottom > 0) {
    EXPECT_GE(box.bottom, b->Height() - 1);
  }
  // the filled half reaches down to the frame near the bottom
  EXPECT_EQ(ScreenAt(b, 10, b->Height() - 4), ScreenAt(b, 10, b->Height() / 2));
  EXPECT_NE(ScreenAt(b, 10, b->Height() - 4), RGB(255, 255, 255));
}

TEST_F(ProgressBarTest, OverloadPeakAndLEDLayout) {
  TTestProgressBar* b = Bar(10, 10, 204, 22);  // a 200 x 18 area inside the border
  TcxProgressBarProperties* p = b->Properties();
  p->SetShowOverload(true);
  p->SetShowPeak(true);
  b->SetPosition(90);
  Pump();
  TcxCustomProgressBarViewInfo* v = Info(b);
  const TRect& area = v->ContentRect;
  ASSERT_EQ(ClampedRectHeight(v->BarRect), 18);
  EXPECT_TRUE(v->OverloadVisible);
  EXPECT_EQ(v->BarRect.right, area.left + 160);  // 80 of 100 of 200 pixels
  EXPECT_EQ(v->OverloadRect.left, area.left + 160);
  EXPECT_EQ(v->OverloadRect.right, area.left + 180);
  // the peak stays at the highest position shown
  b->SetPosition(40);
  Pump();
  EXPECT_DOUBLE_EQ(p->PeakValue(), 90);
  EXPECT_EQ(v->PeakRect.left, area.left + 180);
  EXPECT_EQ(v->PeakRect.right, area.left + 182);
  EXPECT_FALSE(v->OverloadVisible);
  // LEDs: 14 pixels on this bar, the bitmap's width when smaller
  p->SetBarStyle(cxbsLEDs);
  Pump();
  EXPECT_EQ(v->LEDSize(), 14);
  TBitmap image(10, 20);
  p->SetForegroundImage(&image);
  p->SetBarStyle(cxbsBitmapLEDs);
  Pump();
  EXPECT_EQ(v->LEDSize(), 10);
  // with the overload part in an LED style, the normal part ends on a whole LED
  p->SetBarStyle(cxbsLEDs);
  b->SetPosition(95);
  Pump();
  const int S = v->LEDSize();
  ASSERT_EQ(S, 14);
  COLORREF gap = ScreenAt(b, area.left + 11 * S - 1, area.top + 10);  // the gap after the 11th LED
  COLORREF normal = ScreenAt(b, area.left + 11 * S - 4, area.top + 10);
  COLORREF over = ScreenAt(b, area.left + 12 * S - 4, area.top + 10);
  EXPECT_EQ(normal, ColorToRGB(p->BeginColor()) & 0xFFFFFF);
  EXPECT_EQ(over, ColorToRGB(p->OverloadBeginColor()) & 0xFFFFFF);
  EXPECT_NE(gap, normal);
  // 160 pixels hold 11 whole LEDs (154): the overload colour starts at the 12th
  EXPECT_EQ(ScreenAt(b, area.left + 11 * S + 2, area.top + 10), ColorToRGB(p->OverloadBeginColor()) & 0xFFFFFF);
}

// The bevels of a marquee's LEDs stay inside the bar: the block hanging past its start leaves the
// border around the bar alone.
TEST_F(ProgressBarTest, MarqueeLEDBevelsStayInsideTheBar) {
  TTestProgressBar* b = Bar(10, 10, 204, 30);
  TcxProgressBarProperties* p = b->Properties();
  p->SetAnimationSpeed(0);
  p->SetBarStyle(cxbsLEDs);
  p->SetBarBevelOuter(cxbvRaised);
  p->SetBorderWidth(6);
  p->SetMarquee(true);
  Pump();
  TcxCustomProgressBarViewInfo* v = Info(b);
  ASSERT_LT(v->AnimationRect.left + v->AnimationOffset, v->BarRect.left) << "the block starts before the bar";
  const COLORREF back = ScreenAt(b, v->ContentRect.left + 1, v->ContentRect.top + 1);
  int bevels = 0;
  for (int x = v->ContentRect.left; x < v->BarRect.left; ++x)
    for (int y : {v->BarRect.top, v->BarRect.bottom - 1}) bevels += ScreenAt(b, x, y) != back;
  EXPECT_EQ(bevels, 0);
  int inside = 0;
  for (int x = v->BarRect.left; x < v->AnimationRect.right + v->AnimationOffset; ++x)
    inside += ScreenAt(b, x, v->BarRect.top) == (ColorToRGB(clBtnHighlight) & 0xFFFFFF);
  EXPECT_GT(inside, 0) << "the LEDs inside the bar keep their bevels";
}

TEST_F(ProgressBarTest, HighlightMovesPingPongsAndWaits) {
  TTestProgressBar* b = Bar(10, 10, 304, 24);
  TcxProgressBarProperties* p = b->Properties();
  p->SetBarStyle(cxbsAnimation);
  p->SetAnimationPath(cxapPingPong);
  p->SetAnimationRestartDelay(1000);
  b->SetPosition(100);
  Pump();
  TcxCustomProgressBarViewInfo* v = Info(b);
  ASSERT_TRUE(v->AnimationTimer);
  const int start = v->AnimationOffset;
  AdvanceClock(30);
  Pump();
  EXPECT_EQ(v->AnimationOffset, start + 20);  // speed 10: 20 pixels per 30 ms
  // forward by 20 each tick until it turns at the far end; then it waits for the restart delay
  int last = v->AnimationOffset;
  for (int i = 0; i < 40 && !v->Waiting(); ++i) {
    AdvanceClock(30);
    Pump();
    if (!v->Waiting()) {
      EXPECT_EQ(v->AnimationOffset, last + 20);
    }
    last = v->AnimationOffset;
  }
  ASSERT_TRUE(v->Waiting());
  EXPECT_LT(v->AnimationDirection, 0);
  const int waitingAt = v->AnimationOffset;
  AdvanceClock(900);
  Pump();
  EXPECT_EQ(v->AnimationOffset, waitingAt);
  for (int i = 0; i < 30 && v->Waiting(); ++i) {
    AdvanceClock(10);
    Pump();
  }
  ASSERT_FALSE(v->Waiting());
  const int moving = v->AnimationOffset;
  AdvanceClock(30);
  Pump();
  EXPECT_EQ(v->AnimationOffset, moving - 20);  // on its way back
  p->SetAnimationSpeed(0);
  Pump();
  EXPECT_FALSE(v->AnimationTimer);
}

TEST_F(ProgressBarTest, InverseCaptionHalvesAndStepRepaint) {
  TTestProgressBar* b = Bar(10, 10, 204, 24);
  b->Style()->SetColor(clWhite);
  b->Properties()->SetBeginColor(clNavy);
  b->Properties()->SetText("MMMMMMMM");
  b->SetPosition(50);
  Pump();
  TcxCustomProgressBarViewInfo* v = Info(b);
  TRect cap = v->CaptionRect(b->Canvas());
  const int mid = v->BarRect.right;
  ASSERT_LT(cap.left, mid);
  ASSERT_GT(cap.right, mid);
  // on the left the text is light over the dark bar, on the right dark over white
  auto countDark = [&](int from, int to) {
    int n = 0;
    for (int x = from; x < to; ++x)
      for (int y = cap.top; y < cap.bottom; ++y) n += (ScreenAt(b, x, y) & 0xFF) < 0x40 ? 1 : 0;
    return n;
  };
  auto countLight = [&](int from, int to) {
    int n = 0;
    for (int x = from; x < to; ++x)
      for (int y = cap.top; y < cap.bottom; ++y) n += (ScreenAt(b, x, y) & 0xFF00) > 0xC000 ? 1 : 0;
    return n;
  };
  EXPECT_GT(countLight(cap.left, mid), 10);   // light letters on the navy bar (navy has no green)
  EXPECT_GT(countDark(mid, cap.right), 10);   // dark letters on white
  EXPECT_EQ(countLight(v->BarRect.left, cap.left - 1), 0);
  // a step that moves no edge repaints only the caption, and nothing without one (50 pixels:
  // the edge moves every 2, the percentage every 1)
  TTestProgressBar* n = Bar(10, 50, 54, 22);
  n->SetPosition(50.4);
  Pump();
  const TRect nb = Info(n)->BarRect;
  n->SetPosition(50.6);
  ASSERT_EQ(Info(n)->BarRect, nb);
  RECT upd{};
  ASSERT_TRUE(GetUpdateRect(n->Handle(), &upd, FALSE));
  TRect pct = Info(n)->CaptionRect(n->Canvas());
  EXPECT_EQ((TRect{upd.left, upd.top, upd.right, upd.bottom}), pct);
  Pump();
  n->Properties()->SetShowText(false);
  Pump();
  n->SetPosition(51.6);
  EXPECT_FALSE(GetUpdateRect(n->Handle(), &upd, FALSE));
  n->SetPosition(80);
  EXPECT_TRUE(GetUpdateRect(n->Handle(), &upd, FALSE));
}

// Every bar style with captions in the built-in looks and the main window's skin, for review.
TEST_F(ProgressBarTest, BarStylesInEveryLook) {
  struct Look {
    const char* Name;
    TcxLookAndFeelKind Kind;
    const char* Skin;
  } looks[] = {{"standard", lfStandard, ""},
               {"flat", lfFlat, ""},
               {"ultraflat", lfUltraFlat, ""},
               {"office11", lfOffice11, ""},
               {"skin", lfOffice11, "Office2007Blue"}};
  TBitmap stripes(8, 16);
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 16; ++y) stripes.Canvas()->SetPixels(x, y, x < 4 ? clTeal : clAqua);
  for (const Look& L : looks) {
    SCOPED_TRACE(L.Name);
    TForm* f = NewForm(360, 300);
    f->SetColor(clBtnFace);
    std::vector<TcxProgressBar*> bars;
    for (int s = 0; s < 8; ++s) {
      auto* b = new TcxProgressBar(f);
      b->AfterConstruction();
      b->SetParent(f);
      b->SetAutoSize(false);
      b->SetBounds(8, 8 + s * 30, 318, 21);
      b->Style()->LookAndFeel()->SetKind(L.Kind);
      if (*L.Skin) b->Style()->LookAndFeel()->SetSkinName(L.Skin);
      b->Properties()->SetBarStyle(static_cast<TcxProgressBarBarStyle>(s));
      b->Properties()->SetAnimationSpeed(0);
      if (s == 4 || s == 5) b->Properties()->SetForegroundImage(&stripes);
      if (s == 1) {
        b->Properties()->SetShowOverload(true);
        b->Properties()->SetShowPeak(true);
      }
      if (s == 3) b->Properties()->SetBarBevelOuter(cxbvRaised);
      b->SetPosition(15 + s * 11);
      bars.push_back(b);
    }
    Pump();
    Review(f, (String("progressbar-") + L.Name).c_str());
    for (TcxProgressBar* b : bars) EXPECT_TRUE(b->ViewInfo()->LayoutChanged || b->ViewInfo()->ShowText);
  }
}

// A bar kind of the program's own whose view info draws the caption its own way, as any text
// editor's view info may.
class TOwnCaptionViewInfo : public TcxCustomProgressBarViewInfo {
public:
  void DrawTextContent(TcxCanvas* ACanvas) override {
    ++Captions;
    TcxCustomProgressBarViewInfo::DrawTextContent(ACanvas);
  }
  int Captions = 0;
};
class TOwnCaptionProperties : public TcxProgressBarProperties {
public:
  using TcxProgressBarProperties::TcxProgressBarProperties;
  TcxCustomEditViewInfo* CreateViewInfo() override { return new TOwnCaptionViewInfo; }
};
class TOwnCaptionBar : public TcxProgressBar {
public:
  using TcxProgressBar::TcxProgressBar;
  TcxCustomEditProperties* CreateProperties() override { return new TOwnCaptionProperties(this); }
};

// The caption is the view info's text step: a kind's own step draws it, in a built-in look and
// in a skin alike.
TEST_F(ProgressBarTest, TheCaptionIsTheViewInfosTextStep) {
  for (const char* skin : {"", "Office2007Blue"}) {
    SCOPED_TRACE(*skin ? skin : "standard");
    auto* b = new TOwnCaptionBar(Form);
    b->AfterConstruction();
    b->SetParent(Form);
    b->SetAutoSize(false);
    b->SetBounds(10, 40, 200, 21);
    if (*skin) b->Style()->LookAndFeel()->SetSkinName(skin);
    b->SetPosition(30);
    Pump();
    auto* info = dynamic_cast<TOwnCaptionViewInfo*>(b->ViewInfo());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->SkinPainter != nullptr, *skin != 0);
    const int before = info->Captions;
    EXPECT_GT(before, 0);
    b->SetPosition(60);
    b->Repaint();
    Pump();
    EXPECT_GT(info->Captions, before);
    delete b;
  }
}

TEST_F(ProgressBarTest, GoldenHalfBar) {
  TTestProgressBar* b = Bar(10, 10, 120, 21);
  b->Style()->LookAndFeel()->SetKind(lfStandard);
  b->SetPosition(45);
  Pump();
  TBitmap shot;
  shot.SetSize(b->Width(), b->Height());
  for (int y = 0; y < b->Height(); ++y)
    for (int x = 0; x < b->Width(); ++x) shot.Canvas()->SetPixels(x, y, static_cast<TColor>(ScreenAt(b, x, y)));
  ExpectGolden(&shot, "progressbar_half");
}

// A bound moved past the other carries it along, and the bar shows the range both now hold at once,
// not the one between the two steps.
TEST_F(ProgressBarTest, ABoundMovedPastTheOtherShowsTheNewRange) {
  struct {
    const char* name;
    void (*set)(TcxProgressBarProperties*);
    double min, max;
    bool full;
  } cases[] = {
      {"min above max", [](TcxProgressBarProperties* p) { p->SetMin(150); }, 150, 150, false},
      {"max below min", [](TcxProgressBarProperties* p) { p->SetMax(-10); }, -10, -10, true},
      {"min above a lowered max", [](TcxProgressBarProperties* p) { p->SetMax(40); p->SetMin(60); }, 60, 60, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTestProgressBar* b = Bar();
    b->SetPosition(50);
    Pump();
    c.set(b->Properties());
    TcxCustomProgressBarViewInfo* v = Info(b);
    EXPECT_DOUBLE_EQ(v->Min, c.min);
    EXPECT_DOUBLE_EQ(v->Max, c.max);
    const TRect area = v->BorderRect;
    EXPECT_EQ(v->BarRect.right, c.full ? area.right : area.left);
    EXPECT_EQ(v->Percent(), c.full ? 100 : 0);
  }
}


// A layout gives the bar's colours by name or as numbers, and the bar writes a named colour back by
// its name.
TEST_F(ProgressBarTest, ALayoutNamesTheBarsColours) {
  struct {
    const char* property;
    TColor (TcxProgressBarProperties::*get)() const;
  } colours[] = {{"BeginColor", &TcxProgressBarProperties::BeginColor},
                 {"EndColor", &TcxProgressBarProperties::EndColor},
                 {"OverloadBeginColor", &TcxProgressBarProperties::OverloadBeginColor},
                 {"OverloadEndColor", &TcxProgressBarProperties::OverloadEndColor},
                 {"PeakColor", &TcxProgressBarProperties::PeakColor}};
  struct {
    const char *read, *written;
    TColor colour;
  } values[] = {{"clBtnFace", "clBtnFace", clBtnFace},
                {"clLime", "clLime", clLime},
                {"$00123456", "1193046", static_cast<TColor>(0x123456)}};
  for (auto& c : colours)
    for (auto& v : values) {
      SCOPED_TRACE(testing::Message() << c.property << " " << v.read);
      TTestProgressBar* b = Bar();
      b->SetName("Coloured");
      const String name = String("Properties.") + c.property + " = ";
      ReadComponentFromText("object Coloured: TcxProgressBar\n  " + name + v.read + "\nend\n", b);
      EXPECT_EQ((b->Properties()->*c.get)(), v.colour);
      EXPECT_NE(WriteComponentToText(b).find(name + v.written + "\n"), String::npos);
      delete b;
    }
}


// The editor framework asks any editor's settings for their range: a bar answers the range it
// shows, 0 to 100 until its bounds are set.
TEST_F(ProgressBarTest, TheFrameworkSeesTheRangeTheBarShows) {
  struct {
    const char* name;
    void (*set)(TcxProgressBarProperties*);
    double min, max;
  } cases[] = {
      {"unset", [](TcxProgressBarProperties*) {}, 0, 100},
      {"max 50", [](TcxProgressBarProperties* p) { p->SetMax(50); }, 0, 50},
      {"min -20", [](TcxProgressBarProperties* p) { p->SetMin(-20); }, -20, 100},
      {"min 150", [](TcxProgressBarProperties* p) { p->SetMin(150); }, 150, 150},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTestProgressBar* b = Bar();
    c.set(b->Properties());
    TcxCustomEditProperties* framework = b->Properties();
    EXPECT_DOUBLE_EQ(framework->MinValue(), c.min);
    EXPECT_DOUBLE_EQ(framework->MaxValue(), c.max);
    EXPECT_DOUBLE_EQ(b->Properties()->Min(), c.min);
    EXPECT_DOUBLE_EQ(b->Properties()->Max(), c.max);
    delete b;
  }
}

}  // namespace
