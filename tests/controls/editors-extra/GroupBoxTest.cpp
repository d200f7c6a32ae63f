// The group box: heading placement for every position, the frame running through the heading with a
// gap for its text, the child area, the panel style, shadows, the accelerator, and a picture.
#include "cxGroupBox.h"
#include "cxExtEditUtils.h"

#include <functional>

#include "StdCtrls.h"
#include "Streaming.h"
#include "controls/editors/EditorsTestUtil.h"
#include "cxCheckBox.h"
#include "cxEdit.h"
#include "cxProgressBar.h"
#include "cxRadioGroup.h"
#include "ExtCtrls.h"
#include "dxOffice11.h"
#include "dxSkinsUnits.h"

namespace {

class CxGroupBoxTest : public TEditorsTest {
public:
  void SetUp() override {
    TEditorsTest::SetUp();
    delete DefaultStyleController;
    DefaultStyleController = nullptr;
    InitializeSkinUnits();
    InitializecxEdit();
    Form = NewForm(640, 420);
    Form->SetColor(clWhite);
  }
  void TearDown() override {
    for (TForm* F : FForms) delete F;
    FForms.clear();
    FinalizecxEdit();
    FinalizeSkinUnits();
    TEditorsTest::TearDown();
  }
  TcxCustomGroupBox* Box(const char* caption, TcxCaptionAlignment a = alTopLeft, int x = 10, int y = 10) {
    auto* b = new TcxCustomGroupBox(Form);
    b->AfterConstruction();
    b->SetParent(Form);
    b->SetLeft(x);
    b->SetTop(y);
    b->Style()->SetBorderStyle(ebsSingle);
    b->Style()->SetBorderColor(clBlack);
    b->SetAlignment(a);
    b->SetCaption(caption);
    Pump();
    return b;
  }
  TForm* Form = nullptr;
};

TEST_F(CxGroupBoxTest, HeadingPlacedOnItsSideForEveryPosition) {
  enum Side { Top, Bottom, Left, Right, Middle };
  enum Along { Start, Centre, End };
  struct {
    TcxCaptionAlignment a;
    Side side;
    Along along;
  } cases[] = {{alTopLeft, Top, Start},         {alTopCenter, Top, Centre},      {alTopRight, Top, End},
               {alBottomLeft, Bottom, Start},   {alBottomCenter, Bottom, Centre}, {alBottomRight, Bottom, End},
               {alLeftTop, Left, Start},        {alLeftCenter, Left, Centre},    {alLeftBottom, Left, End},
               {alRightTop, Right, Start},      {alRightCenter, Right, Centre},  {alRightBottom, Right, End},
               {alCenterCenter, Middle, Centre}};
  TcxCustomGroupBox* b = Box("&Options");
  const TSize text = MeasureTextInFont(b->HeadingFont(), "Options");
  const int W = b->Width(), H = b->Height();
  for (auto& c : cases) {
    b->SetAlignment(c.a);
    Pump();
    const TRect r = b->ViewInfo()->HeadingRect;
    const bool vertical = c.side == Left || c.side == Right;
    EXPECT_EQ(b->IsVerticalCaption(), vertical) << c.a;
    // rotated headings drop the accelerator mark and read upward on the left, downward on the right
    EXPECT_EQ(b->HeadingText(), vertical ? "Options" : "&Options") << c.a;
    EXPECT_EQ(b->HeadingFont()->Orientation(), c.side == Left ? 900 : c.side == Right ? 2700 : 0) << c.a;
    const TSize drawn = MeasureTextInFont(b->HeadingFont(), b->HeadingText());
    const int length = vertical ? r.bottom - r.top : r.right - r.left;
    const int thickness = vertical ? r.right - r.left : r.bottom - r.top;
    EXPECT_GE(length, vertical ? text.cx : drawn.cx) << c.a;
    EXPECT_LE(length, (vertical ? text.cx : drawn.cx) + 1) << c.a;
    EXPECT_EQ(thickness, text.cy) << c.a;
    switch (c.side) {
      case Top: EXPECT_EQ(r.top, 0) << c.a; break;
      case Bottom: EXPECT_EQ(r.bottom, H) << c.a; break;
      case Left: EXPECT_EQ(r.left, 0) << c.a; break;
      case Right: EXPECT_EQ(r.right, W) << c.a; break;
      case Middle: EXPECT_LE(std::abs(r.top + r.bottom - H), 1) << c.a; break;
    }
    const int lo = vertical ? r.top : r.left, hi = vertical ? r.bottom : r.right, size = vertical ? H : W;
    if (c.along == Start) {
      EXPECT_EQ(lo, 8) << c.a;
    }
    if (c.along == End) {
      EXPECT_EQ(hi, size - 8) << c.a;
    }
    if (c.along == Centre) {
      EXPECT_LE(std::abs(lo + hi - size), 2) << c.a;
    }
  }
}

TEST_F(CxGroupBoxTest, FrameRunsThroughHeadingWithGapAndChildrenSitInside) {
  struct {
    TcxCaptionAlignment a;
    bool gap;
  } cases[] = {{alTopLeft, true}, {alBottomCenter, true}, {alLeftTop, true}, {alRightCenter, true},
               {alCenterCenter, false}};
  for (auto& c : cases) {
    TcxCustomGroupBox* b = Box("Audio", c.a);
    auto* child = new TEdit(b);
    child->SetParent(b);
    child->SetAlign(alClient);
    Pump();
    const int h = MeasureTextInFont(b->HeadingFont(), "Qq").cy;
    const TRect head = b->ViewInfo()->HeadingRect;
    const TRect f = b->ViewInfo()->FrameRect;
    const int W = b->Width(), H = b->Height();
    // the frame line on the heading side lies in the middle of the heading
    switch (c.a) {
      case alTopLeft: EXPECT_EQ(f.top, h / 2) << c.a; break;
      case alBottomCenter: EXPECT_EQ(f.bottom, H - h / 2) << c.a; break;
      case alLeftTop: EXPECT_EQ(f.left, h / 2 - 1) << c.a; break;
      case alRightCenter: EXPECT_EQ(f.right, W - h / 2 + 1) << c.a; break;
      default: {
        TRect grown = b->ViewInfo()->BorderRect;
        AddToRectSides(grown, -1, -1, 1, 1);
        EXPECT_EQ(f, grown) << c.a;
        break;
      }
    }
    // the line is broken where the heading is, and drawn beside it
    const bool across = c.a == alTopLeft || c.a == alBottomCenter;
    const int line = c.a == alTopLeft ? f.top : c.a == alBottomCenter ? f.bottom - 1
                     : c.a == alLeftTop ? f.left : c.a == alRightCenter ? f.right - 1 : 0;
    auto at = [&](int along) { return across ? ScreenAt(b, along, line) : ScreenAt(b, line, along); };
    if (c.gap) {
      int framePixels = 0;
      for (int i = across ? head.left : head.top; i < (across ? head.right : head.bottom); ++i)
        framePixels += at(i) == RGB(0, 0, 0) && at(i + 1) == RGB(0, 0, 0) && at(i + 2) == RGB(0, 0, 0);
      EXPECT_LT(framePixels, 3) << c.a;  // no unbroken run of frame through the text
      EXPECT_EQ(at(across ? head.left - 3 : head.top - 3), RGB(0, 0, 0)) << c.a;
      EXPECT_EQ(at(across ? head.right + 2 : head.bottom + 2), RGB(0, 0, 0)) << c.a;
      // the half of the heading outside the frame line is shown too
      TRect outer = head;
      if (c.a == alTopLeft) outer.bottom = line;
      if (c.a == alBottomCenter) outer.top = line + 1;
      if (c.a == alLeftTop) outer.right = line;
      if (c.a == alRightCenter) outer.left = line + 1;
      int ink = 0;
      for (int y = outer.top; y < outer.bottom; ++y)
        for (int x = outer.left; x < outer.right; ++x) ink += ScreenAt(b, x, y) != RGB(255, 255, 255);
      EXPECT_GT(ink, 3) << c.a;
    }
    // the child fills the area below the heading band, inside the frame
    const TRect cb = child->BoundsRect();
    EXPECT_EQ(cb, b->ViewInfo()->ClientRect) << c.a;
    // the heading side leaves the heading's height past the border's top extent
    const TRect e = b->ViewInfo()->BorderExtent;
    if (c.a == alTopLeft) {
      EXPECT_EQ(cb.top, h + (h / 2 + 1) + 3) << c.a;
    }
    if (c.a == alLeftTop) {
      EXPECT_EQ(cb.left, h + e.top + 3) << c.a;
    }
    if (c.a == alCenterCenter) {
      EXPECT_EQ(cb, b->ViewInfo()->BorderRect) << c.a;
    }
    delete b;
  }
}

TEST_F(CxGroupBoxTest, EmptyCaptionLeavesFrameWhole) {
  TcxCustomGroupBox* b = Box("");
  EXPECT_TRUE(IsRectEmpty(&b->ViewInfo()->HeadingRect));
  const int y = b->ViewInfo()->FrameRect.top;
  for (int x = 2; x < 40; ++x) EXPECT_EQ(ScreenAt(b, x, y), RGB(0, 0, 0)) << x;
}

TEST_F(CxGroupBoxTest, PanelStyleKeepsCaptionInsideWithIndent) {
  TcxCustomGroupBox* b = Box("Ready", alBottomRight);
  TcxPanelStyle* p = b->PanelStyle();
  for (int indent : {0, 1, -4}) {
    p->SetCaptionIndent(indent);
    EXPECT_EQ(p->CaptionIndent(), 2) << indent;
  }
  p->SetActive(true);
  p->SetCaptionIndent(6);
  Pump();
  const TRect r = b->ViewInfo()->HeadingRect;
  EXPECT_EQ(r.right, b->Width() - 1 - 6);
  EXPECT_EQ(r.bottom, b->Height() - 1 - 6);
  EXPECT_EQ(b->ViewInfo()->FrameRect, (TRect{0, 0, b->Width(), b->Height()}));
  EXPECT_EQ(b->HeadingDrawTextFlags(), static_cast<UINT>(DT_SINGLELINE | DT_RIGHT | DT_BOTTOM));
  // a side position stays upright inside a panel
  b->SetAlignment(alLeftCenter);
  Pump();
  EXPECT_FALSE(b->IsVerticalCaption());
  EXPECT_EQ(b->HeadingFont()->Orientation(), 0);
  EXPECT_EQ(b->ViewInfo()->HeadingRect.left, 1 + 6);
  // copying a panel style runs through the setters
  TcxPanelStyle copy;
  copy.Assign(p);
  EXPECT_TRUE(copy.Active());
  EXPECT_EQ(copy.CaptionIndent(), 6);
}

TEST_F(CxGroupBoxTest, ShadowOnlyForTopAndLeftHeadings) {
  TcxCustomGroupBox* b = Box("Video");
  b->Style()->SetShadow(true);
  for (int a = alTopLeft; a <= alCenterCenter; ++a) {
    b->SetAlignment(static_cast<TcxCaptionAlignment>(a));
    Pump();
    const bool expected = a <= alTopRight || (a >= alLeftTop && a <= alLeftBottom);
    EXPECT_EQ(b->HasShadow(), expected) << a;
    EXPECT_EQ(b->ViewInfo()->Shadow, expected) << a;
  }
  b->SetAlignment(alBottomLeft);
  b->PanelStyle()->SetActive(true);
  Pump();
  EXPECT_TRUE(b->HasShadow());
}

TEST_F(CxGroupBoxTest, AcceleratorFocusesFirstChild) {
  TcxCustomGroupBox* b = Box("&Output");
  auto* first = new TEdit(b);
  first->SetParent(b);
  first->SetBounds(10, 30, 100, 22);
  auto* outside = new TEdit(Form);
  outside->SetParent(Form);
  outside->SetBounds(300, 300, 100, 22);
  Pump();
  outside->SetFocus();
  Pump();
  EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'x', 0), 0);
  EXPECT_TRUE(outside->Focused());
  EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'o', 0), 1);
  Pump();
  EXPECT_TRUE(first->Focused());
  EXPECT_FALSE(b->SelectingFirstChild());
  EXPECT_FALSE(b->TabStop());
  EXPECT_EQ(b->Width(), 185);
}

TEST_F(CxGroupBoxTest, PositionsForReview) {
  const TcxCaptionAlignment shown[] = {alTopLeft, alTopCenter, alBottomRight, alLeftTop,
                                       alLeftCenter, alRightCenter, alCenterCenter};
  int i = 0;
  for (TcxCaptionAlignment a : shown) {
    TcxCustomGroupBox* b = Box("Audio track", a, 10 + (i % 4) * 155, 10 + (i / 4) * 130);
    b->SetBounds(b->Left(), b->Top(), 145, 115);
    if (a == alTopCenter) b->Style()->SetBorderStyle(ebsFlat);
    if (a == alLeftTop) b->Style()->SetBorderStyle(ebs3D);
    ++i;
  }
  TcxCustomGroupBox* panel = Box("Panel caption", alBottomRight, 10 + 3 * 155, 140);
  panel->SetBounds(panel->Left(), panel->Top(), 145, 115);
  panel->PanelStyle()->SetActive(true);
  panel->SetColor(RGB(230, 236, 245));
  Pump();
  Review(Form, "groupbox-positions");
}

// A transparent box shows its parent through its body; an opaque one fills with its colour.
TEST_F(CxGroupBoxTest, TransparentBoxShowsItsParent) {
  auto* host = new TPanel(Form);
  host->SetParent(Form);
  host->SetBounds(300, 200, 220, 150);
  host->SetColor(RGB(30, 160, 60));
  host->SetParentBackground(false);
  TcxCustomGroupBox* b = Box("Over green", alTopLeft, 10, 10);
  b->SetParent(host);
  b->SetParentColor(false);
  b->SetColor(RGB(250, 240, 200));
  Pump();
  const int x = b->Width() / 2, y = b->Height() / 2;
  EXPECT_EQ(ScreenAt(b, x, y), RGB(250, 240, 200));
  b->SetTransparent(true);
  Pump();
  EXPECT_EQ(ScreenAt(b, x, y), RGB(30, 160, 60)) << "the parent's image under the body";
  // the frame and the heading are still drawn over it
  const TRect head = b->ViewInfo()->HeadingRect;
  int dark = 0;
  for (int yy = head.top; yy < head.bottom; ++yy)
    for (int xx = head.left; xx < head.right; ++xx) dark += GetGValue(ScreenAt(b, xx, yy)) < 100;
  EXPECT_GT(dark, 10);
  Review(host, "groupbox-transparent");
}

// The Office 11 panel's flat colour lies halfway between the scheme's two panel colours.
TEST_F(CxGroupBoxTest, Office11PanelBackgroundKinds) {
  const TColor mixed = Office11PanelBackground(pobkOffice11Color, clRed);
  const TColor a = ColorToRGB(Office11Color(o11D1)), c = ColorToRGB(Office11Color(o11D2));
  EXPECT_NEAR(GetRValue(ColorToRGB(mixed)), (GetRValue(a) + GetRValue(c)) / 2, 1);
  EXPECT_NEAR(GetBValue(ColorToRGB(mixed)), (GetBValue(a) + GetBValue(c)) / 2, 1);
  EXPECT_EQ(Office11PanelBackground(pobkStyleColor, clRed), clRed);
  EXPECT_EQ(Office11PanelBackground(pobkGradient, clRed), clDefault);
}

// A skin draws the frame and the heading band; the text sits inside the band on the heading side.
TEST_F(CxGroupBoxTest, SkinnedHeadingBandAndText) {
  const TcxCaptionAlignment shown[] = {alTopLeft, alTopRight, alBottomCenter, alLeftTop, alRightBottom, alCenterCenter};
  int i = 0;
  for (TcxCaptionAlignment a : shown) {
    TcxCustomGroupBox* b = Box("Audio track", a, 10 + (i % 4) * 155, 10 + (i / 4) * 130);
    b->SetBounds(b->Left(), b->Top(), 145, 115);
    b->Style()->LookAndFeel()->SetSkinName("Office2007Blue");
    Pump();
    ++i;
    const TRect head = b->ViewInfo()->HeadingRect, text = b->ViewInfo()->HeadingTextRect;
    const TSize t = MeasureTextInFont(b->HeadingFont(), b->HeadingText());
    ASSERT_NE(b->ViewInfo()->SkinPainter, nullptr);
    EXPECT_TRUE(text.left >= head.left && text.right <= head.right && text.top >= head.top &&
                text.bottom <= head.bottom) << a;
    const bool vertical = b->IsVerticalCaption();
    // left-placed horizontal text keeps the whole band; the others are cut to the text's length
    if (a != alTopLeft && a != alCenterCenter) {
      EXPECT_EQ(vertical ? text.bottom - text.top : text.right - text.left, t.cx) << a;
    }
    // top and left headings start in the band outside the client, at the window's edge
    const TRect band = b->NonClientCaptionBand();
    EXPECT_EQ(b->HasNonClientCaption(), a != alCenterCenter) << a;
    if (a == alTopLeft || a == alTopRight) {
      EXPECT_EQ((TRect{head.left, head.top, head.right, 0}), (TRect{0, -band.top, b->Width(), 0}));
    }
    if (a == alTopRight) {
      EXPECT_GT(text.left, head.right / 2) << a;
    }
    if (a == alBottomCenter) {
      EXPECT_EQ(head.bottom, b->Height());
    }
    if (a == alLeftTop) {
      EXPECT_EQ(head.left, -band.left);
    }
    // the client starts after the band: the window keeps it outside
    RECT wr{}, cr{};
    GetWindowRect(b->Handle(), &wr);
    GetClientRect(b->Handle(), &cr);
    POINT origin{0, 0};
    ClientToScreen(b->Handle(), &origin);
    EXPECT_EQ(origin.y - wr.top, band.top) << a;
    EXPECT_EQ(origin.x - wr.left, band.left) << a;
    EXPECT_EQ((wr.bottom - wr.top) - cr.bottom, band.top + band.bottom) << a;
    EXPECT_EQ((wr.right - wr.left) - cr.right, band.left + band.right) << a;
    if (a == alRightBottom) {
      EXPECT_EQ(head.right, b->Width());
    }
    // the heading band is not left in the form's colour
    int painted = 0;
    for (int x = head.left; x < head.right; ++x) painted += ScreenAt(b, x, (head.top + head.bottom) / 2) != RGB(255, 255, 255);
    EXPECT_GT(painted, 0) << a;
    // and the caption's letters show on it
    int dark = 0;
    for (int y = text.top; y < text.bottom; ++y)
      for (int x = text.left; x < text.right; ++x) dark += GetRValue(ScreenAt(b, x, y)) < 100;
    EXPECT_GT(dark, 10) << a;
  }
  Review(Form, "groupbox-skin");
}

// A skinned box whose heading lies in a band outside its client keeps no window region: a region
// made from the box's own rectangle would cut the frame's far side by the band's width.
TEST_F(CxGroupBoxTest, ASkinnedHeadingOutsideTheClientKeepsTheWholeFrame) {
  struct Case {
    TcxCaptionAlignment Alignment;
    bool Bottom;  // the far side: the bottom edge, else the right one
  } cases[] = {{alTopLeft, true}, {alLeftTop, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Alignment);
    TcxCustomGroupBox* b = Box("Audio track", c.Alignment);
    b->SetBounds(10, 10, 145, 115);
    b->Style()->LookAndFeel()->SetSkinName("Office2007Blue");
    Pump();
    ASSERT_TRUE(b->HasNonClientCaption());
    RECT wr{};
    GetWindowRect(b->Handle(), &wr);
    const int w = wr.right - wr.left, h = wr.bottom - wr.top;
    auto at = [&](int x, int y) {
      const uint32_t p = FDisplay.ScreenPixel(wr.left + x, wr.top + y);
      return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    };
    // the frame's far side shows over the form's white
    for (int i = 1; i < 4; ++i) EXPECT_NE(c.Bottom ? at(w * i / 4, h - 1) : at(w - 1, h * i / 4), RGB(255, 255, 255)) << i;
    delete b;
  }
}

// The heading shows the caption as it is now: a change of case alone is a change, and a box
// disabled while shown draws its heading in the disabled style's colour straight away.
TEST_F(CxGroupBoxTest, HeadingFollowsTheCaptionAndTheEnabledState) {
  TcxCustomGroupBox* b = Box("audio");
  b->Style()->SetTextColor(clBlue);
  Pump();
  ASSERT_EQ(b->HeadingColor(), clBlue);
  struct {
    const char* Caption;
    TcxCaptionAlignment A;
    const char* Heading;
  } cases[] = {{"Audio", alTopLeft, "Audio"},
               {"AUDIO", alTopLeft, "AUDIO"},
               {"&Video", alLeftCenter, "Video"},
               {"&VIDEO", alLeftCenter, "VIDEO"},
               {"&video", alTopRight, "&video"}};
  for (auto& c : cases) {
    b->SetAlignment(c.A);
    b->SetCaption(c.Caption);
    Pump();
    EXPECT_EQ(b->HeadingText(), c.Heading) << c.Caption;
  }
  b->SetEnabled(false);
  Pump();
  EXPECT_EQ(b->HeadingColor(), b->StyleDisabled()->TextColor());
  EXPECT_EQ(b->HeadingColor(), clBtnShadow);
  // the heading's pixels carry the disabled colour
  const TRect r = b->ViewInfo()->HeadingTextRect;
  int shadowInk = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) shadowInk += ScreenAt(b, x, y) == ColorToRGB(clBtnShadow);
  EXPECT_GT(shadowInk, 3);
  Review(b, "groupbox-disabled");
}

// A style value that a kind leaves unused is not written to its layout, set on the normal style or
// through a state style: the kind read back has the value's default; a value it uses is written.
TEST_F(CxGroupBoxTest, AStyleValueAKindLeavesUnusedStaysOutOfItsLayout) {
  using TMake = TcxContainer* (*)(TComponent*);
  struct Case {
    const char* name;
    TMake make;
    bool edges;  // the value the kind leaves unused: Edges, else HotTrack
  } cases[] = {
      {"group box", [](TComponent* o) -> TcxContainer* { return new TcxCustomGroupBox(o); }, false},
      {"button group", [](TComponent* o) -> TcxContainer* { return new TcxCustomButtonGroup(o); }, false},
      {"radio group", [](TComponent* o) -> TcxContainer* { return new TcxRadioGroup(o); }, false},
      {"progress bar", [](TComponent* o) -> TcxContainer* { return new TcxProgressBar(o); }, false},
      {"check box", [](TComponent* o) -> TcxContainer* { return new TcxCheckBox(o); }, true},
  };
  for (TClass k : {TcxCustomGroupBox::StaticClass(), TcxCustomButtonGroup::StaticClass(), TcxRadioGroup::StaticClass(),
                   TcxProgressBar::StaticClass(), TcxCheckBox::StaticClass()})
    if (!GetClass(k->ClassName)) RegisterClass(k);
  const TcxBorders edges{bTop, bBottom};
  for (const Case& c : cases)
    for (bool throughStateStyle : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (throughStateStyle ? ", through the hot style" : ""));
      auto source = std::make_unique<TForm>(nullptr);
      source->AfterConstruction();
      source->SetName("Layout");
      TcxContainer* box = c.make(source.get());
      box->AfterConstruction();
      box->SetName("Box");
      box->SetParent(source.get());
      TcxContainerStyle* style = throughStateStyle ? box->StyleHot() : box->Style();
      if (c.edges) style->SetEdges(edges);
      else style->SetHotTrack(false);
      ASSERT_EQ(box->Style()->HotTrack(), c.edges);
      box->Style()->SetBorderColor(clRed);  // one the kind uses
      const String text = WriteComponentToText(source.get());
      EXPECT_EQ(text.find(c.edges ? "Edges" : "HotTrack"), String::npos) << text;
      EXPECT_NE(text.find("BorderColor"), String::npos) << text;
      source.reset();
      auto read = std::make_unique<TForm>(nullptr);
      read->AfterConstruction();
      ReadComponentFromText(text, read.get());
      auto* back = dynamic_cast<TcxContainer*>(read->FindComponent("Box"));
      ASSERT_NE(back, nullptr) << text;
      if (c.edges) {
        EXPECT_EQ(back->Style()->Edges(), (TcxBorders{bLeft, bTop, bRight, bBottom})) << text;
      } else {
        EXPECT_TRUE(back->Style()->HotTrack()) << text;
      }
      EXPECT_EQ(back->Style()->BorderColor(), clRed);
    }
}

}  // namespace

namespace {

// A child filling the box follows every change of the frame at once: a shadow, a skin, a caption
// that moves into a skinned box's band; it never lies over the frame.
TEST_F(CxGroupBoxTest, AFillingChildFollowsTheFrameAtEveryChangeOfTheStyle) {
  struct Case {
    const char* Name;
    const char* Caption;
    std::function<void(TcxCustomGroupBox*)> Before, Change;
  };
  const auto skin = [](TcxCustomGroupBox* b) { b->Style()->LookAndFeel()->SetSkinName("Office2007Blue"); };
  const Case cases[] = {
      {"a shadow", "Audio", nullptr, [](TcxCustomGroupBox* b) { b->Style()->SetShadow(true); }},
      {"a skin", "Audio", nullptr, skin},
      {"a caption on a skinned box", "", skin, [](TcxCustomGroupBox* b) { b->SetCaption("Audio"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TcxCustomGroupBox* b = Box(c.Caption);
    b->SetBounds(10, 10, 240, 160);
    auto* child = new TPanel(b);
    child->SetParent(b);
    child->SetAlign(alClient);
    if (c.Before) c.Before(b);
    Pump();
    const TRect before = child->BoundsRect();
    c.Change(b);
    Pump();
    EXPECT_NE(child->BoundsRect(), before) << "the frame moved";
    EXPECT_EQ(child->BoundsRect(), b->ViewInfo()->ClientRect);
    delete b;
  }
}

}  // namespace
