// The label: angles, wrapping and measuring, depth copies and their colours, lettering sizes, the
// accelerator, automatic size by alignment, focus, transparency, and a reviewed picture of effects.
#include "cxLabel.h"

#include "controls/editors/EditorsTestUtil.h"
#include "Streaming.h"
#include "cxEdit.h"
#include "dxSkinsUnits.h"

namespace {

class CxLabelTest : public TEditorsTest {
public:
  void SetUp() override {
    TEditorsTest::SetUp();
    delete DefaultStyleController;
    DefaultStyleController = nullptr;
    InitializeSkinUnits();
    InitializecxEdit();
    InitializecxLabel();
    Form = NewForm(500, 400);
    Form->SetColor(clWhite);
  }
  void TearDown() override {
    for (TForm* F : FForms) delete F;
    FForms.clear();
    FinalizecxLabel();
    FinalizecxEdit();
    FinalizeSkinUnits();
    TEditorsTest::TearDown();
  }
  TcxLabel* Label(const char* caption, int x = 10, int y = 10) {
    auto* l = new TcxLabel(Form);
    l->AfterConstruction();
    l->SetParent(Form);
    l->SetLeft(x);
    l->SetTop(y);
    l->SetCaption(caption);
    Pump();
    return l;
  }
  // The automatic size of a label for a text.
  static TSize Measure(TcxLabel* l, const char* text) {
    l->SetCaption(text);
    Pump();
    return TSize{l->Width(), l->Height()};
  }
  TForm* Form = nullptr;
};

TEST_F(CxLabelTest, AnglesWrappingAndMeasuring) {
  TcxLabel* l = Label("x");
  TcxLabelProperties* p = l->Properties();
  struct {
    int angle, same;
  } angles[] = {{450, 90}, {-90, 270}, {720, 0}};
  for (auto& a : angles) {
    EXPECT_EQ(NormalizedLabelAngle(a.angle), a.same);
    p->SetAngle(a.angle);
    TSize x = Measure(l, "Converting file:");
    p->SetAngle(a.same);
    TSize y = Measure(l, "Converting file:");
    EXPECT_EQ(x.cx, y.cx) << a.angle;
    EXPECT_EQ(x.cy, y.cy);
  }
  p->SetAngle(0);
  TSize flat = Measure(l, "Total progress:");
  p->SetAngle(90);
  TSize turned = Measure(l, "Total progress:");
  EXPECT_LT(turned.cx, turned.cy);
  EXPECT_NEAR(turned.cy - turned.cx, flat.cx - flat.cy, 2);
  // wrapping makes upright text taller at a fixed width, never rotated text
  p->SetAngle(0);
  l->SetWidth(40);
  p->SetWordWrap(true);
  EXPECT_GT(Measure(l, "one two three four five six").cy, flat.cy);
  p->SetAngle(90);
  const int rotatedWrapped = Measure(l, "one two three four five six").cy;
  p->SetWordWrap(false);
  EXPECT_EQ(Measure(l, "one two three four five six").cy, rotatedWrapped);
  // an empty caption measures like one blank
  p->SetAngle(0);
  EXPECT_EQ(Measure(l, "").cx, Measure(l, " ").cx);
  EXPECT_EQ(Measure(l, "").cy, Measure(l, " ").cy);
  // raised and lowered lettering grow by 1 below 12 points, by 2 from 12
  EXPECT_EQ(LabelStyleOffset(cxlsRaised, 8), 1);
  EXPECT_EQ(LabelStyleOffset(cxlsLowered, 12), 2);
  EXPECT_EQ(LabelStyleOffset(cxlsOutLine, 14), 0);
  for (int size : {8, 14}) {
    l->Style()->Font()->SetSize(size);
    p->SetLabelStyle(cxlsNormal);
    TSize normal = Measure(l, "Raised");
    p->SetLabelStyle(cxlsRaised);
    TSize raised = Measure(l, "Raised");
    EXPECT_EQ(raised.cx, normal.cx + (size < 12 ? 1 : 2)) << size;
    EXPECT_EQ(raised.cy, normal.cy + (size < 12 ? 1 : 2));
  }
}

TEST_F(CxLabelTest, DepthCopiesByEffectAndDirection) {
  TcxLabel* l = Label("Depth", 10, 10);
  l->SetAutoSize(false);
  l->SetBounds(10, 10, 120, 40);
  TcxLabelProperties* p = l->Properties();
  p->SetDepth(5);
  struct {
    TcxLabelEffect effect;
    TcxLabelOrientation orientation;
    std::vector<TPoint> copies;
    TPoint main;
  } cases[] = {
      {cxleNormal, cxoRightBottom, {}, {0, 0}},
      {cxleExtrude, cxoRightBottom, {{5, 5}, {4, 4}, {3, 3}, {2, 2}, {1, 1}}, {0, 0}},
      {cxleCool, cxoRightBottom, {{5, 5}}, {0, 0}},
      {cxleExtrude, cxoLeft, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {5, 0}},
      {cxleExtrude, cxoTop, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, {0, 5}},
      {cxleCool, cxoLeftTop, {{0, 0}}, {5, 5}},
      {cxleExtrude, cxoRightTop, {{5, 0}, {4, 1}, {3, 2}, {2, 3}, {1, 4}}, {0, 5}},
  };
  for (auto& c : cases) {
    p->SetLabelEffect(c.effect);
    p->SetOrientation(c.orientation);
    l->Repaint();
    Pump();
    TcxCustomLabelViewInfo* v = l->ViewInfo();
    ASSERT_EQ(v->CopyPoints.size(), c.copies.size()) << c.effect << " " << c.orientation;
    for (size_t i = 0; i < c.copies.size(); ++i) EXPECT_EQ(v->CopyPoints[i], c.copies[i]) << i;
    EXPECT_EQ(v->MainPoint, c.main);
    for (TColor col : v->CopyColors) EXPECT_EQ(col, ColorToRGB(p->ShadowedColor()));
  }
  // fun: grey levels from the background to the shadow colour, the last next to the main text
  l->Style()->SetColor(clWhite);
  p->SetShadowedColor(clBlack);
  p->SetDepth(4);
  p->SetLabelEffect(cxleFun);
  p->SetOrientation(cxoRightBottom);
  l->Repaint();
  Pump();
  std::vector<int> greys;
  for (TColor col : l->ViewInfo()->CopyColors) greys.push_back(static_cast<int>(col & 0xFF));
  EXPECT_EQ(greys, (std::vector<int>{191, 127, 63, 0}));
}

// A repository item whose properties are a label's.
class TLabelItem : public TcxEditRepositoryItem {
public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxCustomEditProperties* CreateProperties() override { return new TcxLabelProperties(this); }
};

// Whether the accelerator moves the focus is the label's own setting, even with a repository item.
TEST_F(CxLabelTest, AcceleratorFollowsTheLabelsOwnSetting) {
  auto* target = new TEdit(Form);
  target->SetParent(Form);
  target->SetBounds(200, 10, 100, 21);
  auto* other = new TEdit(Form);
  other->SetParent(Form);
  other->SetBounds(200, 40, 100, 21);
  auto* item = new TLabelItem(Form);
  TcxLabel* l = Label("&Output folder");
  l->SetFocusControl(target);
  l->SetRepositoryItem(item);
  Pump();
  struct {
    bool own, items;
  } cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.own << c.items);
    other->SetFocus();
    Pump();
    l->Properties()->SetShowAccelChar(c.own);
    static_cast<TcxCustomLabelProperties*>(item->Properties())->SetShowAccelChar(c.items);
    LRESULT r = l->Perform(CM_DIALOGCHAR, static_cast<WPARAM>('o'), 0);
    Pump();
    EXPECT_EQ(r != 0, c.own);
    EXPECT_EQ(target->Focused(), c.own);
  }
}

TEST_F(CxLabelTest, AcceleratorFocusAndTransparency) {
  auto* target = new TEdit(Form);
  target->SetParent(Form);
  target->SetBounds(200, 10, 100, 21);
  auto* other = new TEdit(Form);
  other->SetParent(Form);
  other->SetBounds(200, 40, 100, 21);
  TcxLabel* l = Label("&Output folder");
  l->SetFocusControl(target);
  l->SetFocusControl(l);  // itself: ignored
  EXPECT_EQ(l->FocusControl(), target);
  Pump();
  struct {
    bool enabled, accel;
    char key;
    bool focuses;
  } cases[] = {{true, true, 'o', true}, {true, true, 'x', false}, {false, true, 'o', false}, {true, false, 'o', false}};
  for (auto& c : cases) {
    other->SetFocus();
    Pump();
    l->SetEnabled(c.enabled);
    l->Properties()->SetShowAccelChar(c.accel);
    LRESULT r = l->Perform(CM_DIALOGCHAR, static_cast<WPARAM>(c.key), 0);
    Pump();
    EXPECT_EQ(r != 0, c.focuses) << c.key << c.enabled << c.accel;
    EXPECT_EQ(target->Focused(), c.focuses);
  }
  // a standalone label never takes the focus, by click or by tab
  EXPECT_FALSE(l->CanFocus());
  ClickAt(l, 5, 5);
  EXPECT_FALSE(l->Focused());
  // freeing the focus control clears it
  delete target;
  EXPECT_EQ(l->FocusControl(), nullptr);
  // transparent over a coloured parent: the parent shows through between the letters
  Form->SetColor(clLime);
  TcxLabel* t = Label("  ", 10, 60);
  t->SetTransparent(true);
  t->Style()->SetColor(clRed);
  Pump();
  EXPECT_EQ(ScreenAt(t, 4, 4), ColorToRGB(clLime));
  t->SetTransparent(false);
  Pump();
  EXPECT_EQ(ScreenAt(t, 4, 4), ColorToRGB(clRed));
}

TEST_F(CxLabelTest, CaptionAndValueAndRightAlignedAutoSize) {
  TcxLabel* l = Label("Total progress:", 200, 10);
  EXPECT_EQ(VarToStr(l->EditValue()), "Total progress:");
  l->SetEditValue(Variant(String("from the value")));
  EXPECT_EQ(l->Caption(), "from the value");
  EXPECT_EQ(l->ViewInfo()->DisplayedText, "from the value");
  l->Properties()->Alignment()->SetHorz(taRightJustify);
  l->SetCaption("short");
  Pump();
  const int right = l->Left() + l->Width();
  l->SetCaption("a much longer caption than before");
  Pump();
  EXPECT_EQ(l->Left() + l->Width(), right);
  EXPECT_LT(l->Left(), 200);
  EXPECT_FALSE(l->CanAutoWidth() && l->Properties()->WordWrap());
  l->Properties()->SetWordWrap(true);
  EXPECT_FALSE(l->CanAutoWidth());
}

// An outlined caption is stroked with the pen width it is given: a wider pen draws a wider outline
// reaching further out from the letters.
TEST_F(CxLabelTest, OutlineFollowsThePenWidth) {
  TcxLabel* l = Label("I", 10, 10);
  l->SetAutoSize(false);
  l->SetBounds(10, 10, 80, 80);
  l->Style()->Font()->SetSize(36);
  l->Style()->SetColor(clWhite);
  l->Properties()->SetLabelStyle(cxlsOutLine);
  struct Ink {
    int count = 0, left = INT32_MAX, right = -1;
  };
  auto ink = [&] {
    Pump();
    Ink k;
    for (int y = 0; y < l->Height(); ++y)
      for (int x = 0; x < l->Width(); ++x)
        if (ScreenAt(l, x, y) == RGB(0, 0, 0)) {
          ++k.count;
          k.left = std::min(k.left, x);
          k.right = std::max(k.right, x + 1);
        }
    return k;
  };
  const Ink thin = ink();
  ASSERT_GT(thin.count, 20);
  Review(l, "label-outline-1");
  Ink last = thin;
  for (int w : {2, 4, 6}) {
    SCOPED_TRACE(w);
    l->Properties()->SetPenWidth(w);
    const Ink wide = ink();
    EXPECT_GT(wide.count, last.count);
    EXPECT_EQ(wide.left, thin.left - (w - 1) / 2);
    EXPECT_EQ(wide.right, thin.right + w / 2);
    last = wide;
  }
  Review(l, "label-outline-6");
}

TEST_F(CxLabelTest, EffectsForReview) {
  struct {
    const char* caption;
    int angle;
    TcxLabelEffect effect;
    TcxLabelStyle style;
    int depth;
    int size;
  } labels[] = {{"Normal text", 0, cxleNormal, cxlsNormal, 0, 10},       {"Rotated 90", 90, cxleNormal, cxlsNormal, 0, 10},
                {"Rotated 45", 45, cxleNormal, cxlsNormal, 0, 10},        {"Extrude", 0, cxleExtrude, cxlsNormal, 4, 14},
                {"Fun depth", 0, cxleFun, cxlsNormal, 5, 14},             {"Cool shadow", 0, cxleCool, cxlsNormal, 3, 14},
                {"Raised", 0, cxleNormal, cxlsRaised, 0, 14},             {"Lowered", 0, cxleNormal, cxlsLowered, 0, 14},
                {"Outline", 0, cxleNormal, cxlsOutLine, 0, 20},           {"Wide outline", 0, cxleNormal, cxlsOutLine, 0, 20}};
  Form->SetColor(clBtnFace);
  int y = 8;
  for (auto& d : labels) {
    TcxLabel* l = Label(d.caption, d.angle ? 380 : 10, y);
    l->Style()->Font()->SetSize(d.size);
    l->Properties()->SetAngle(d.angle);
    l->Properties()->SetLabelEffect(d.effect);
    l->Properties()->SetLabelStyle(d.style);
    l->Properties()->SetDepth(static_cast<Word>(d.depth));
    l->Properties()->SetShadowedColor(clNavy);
    if (String(d.caption) == "Wide outline") l->Properties()->SetPenWidth(3);
    if (!d.angle) y += 40;
    if (d.angle == 90) l->SetTop(8);
    if (d.angle == 45) l->SetTop(200);
  }
  Pump();
  Review(Form, "label-effects");
  for (int i = 0; i < Form->ControlCount(); ++i) {
    auto* l = dynamic_cast<TcxLabel*>(Form->Controls(i));
    if (l && l->Properties()->Angle() == 90) {
      EXPECT_GT(l->Height(), l->Width());
    }
  }
}

// A host's cell: a bitmap with a pattern of its own, a label's view calculated in place over the
// cell and drawn on it the way a grid draws its cells.
class TLabelCell {
public:
  TLabelCell(TcxLabel* AEditor, const TRect& ACell) : Cell(ACell) {
    Host.SetPixelFormat(pf32bit);
    Host.SetSize(200, 60);
    Host.Canvas()->Brush()->SetColor(clLime);
    Host.Canvas()->FillRect(TRect{0, 0, 100, 60});
    Host.Canvas()->Brush()->SetColor(clBlue);
    Host.Canvas()->FillRect(TRect{100, 0, 200, 60});
    Canvas = std::make_unique<TcxCanvas>(Host.Canvas());
    Data.reset(AEditor->Properties()->CreateViewData(AEditor->Style(), true));
    Info.reset(static_cast<TcxCustomLabelViewInfo*>(AEditor->Properties()->CreateViewInfo()));
  }
  TcxCustomLabelViewInfo* Calculate(const char* AText) {
    Data->Calculate(Canvas.get(), Cell, TPoint{-1, -1}, 0, TShiftState{}, Info.get(), false);
    Data->DisplayValueIntoViewInfo(Canvas.get(), Variant(String(AText)), Info.get());
    return Info.get();
  }
  void Paint() { Info->PaintOn(Canvas.get()); }
  COLORREF At(int X, int Y) { return GetPixel(Host.Canvas()->Handle(), X, Y); }
  int Count(const TRect& R, COLORREF AColor) {
    int n = 0;
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x) n += At(x, y) == AColor;
    return n;
  }
  void Review(const char* Name) {
    const char* Dir = std::getenv("VC_REVIEW_DIR");
    if (!Dir) return;
    TRasterImage Image;
    Image.Width = Host.Width();
    Image.Height = Host.Height();
    for (int Y = 0; Y < Image.Height; ++Y)
      for (int X = 0; X < Image.Width; ++X) {
        const COLORREF P = At(X, Y);
        Image.Pixels.push_back(0xFF000000u | (GetRValue(P) << 16) | (GetGValue(P) << 8) | GetBValue(P));
      }
    std::vector<uint8_t> Bytes;
    if (EncodePNG(Image, Bytes))
      std::ofstream(String(Dir) + "/" + Name + ".png", std::ios::binary)
          .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  }
  TRect Cell;
  TBitmap Host;
  std::unique_ptr<TcxCanvas> Canvas;
  std::unique_ptr<TcxCustomEditViewData> Data;
  std::unique_ptr<TcxCustomLabelViewInfo> Info;
};

// A transparent label in a cell shows the cell's own pixels around its letters, also when it is
// drawn again over a cell whose pixels changed; an opaque one fills the cell in its colour.
TEST_F(CxLabelTest, ATransparentLabelInACellShowsTheCellsPixels) {
  auto* editor = new TcxLabel(Form, true);
  editor->AfterConstruction();
  editor->Style()->SetColor(clRed);
  TLabelCell cell(editor, TRect{60, 10, 160, 40});
  struct {
    bool transparent;
    COLORREF left, right;
  } cases[] = {{true, ColorToRGB(clLime), ColorToRGB(clBlue)}, {false, ColorToRGB(clRed), ColorToRGB(clRed)}};
  for (auto& c : cases) {
    TcxCustomLabelViewInfo* info = cell.Calculate("Cell text");
    info->Transparent = c.transparent;
    cell.Paint();
    if (c.transparent) cell.Review("label-transparent-in-cell");
    // The last column and row of the cell, away from the letters, on both halves of the pattern.
    EXPECT_EQ(cell.At(61, 38), c.left) << c.transparent;
    EXPECT_EQ(cell.At(158, 38), c.right) << c.transparent;
    EXPECT_EQ(cell.At(59, 38), ColorToRGB(clLime)) << "outside the cell";
    // The letters themselves are drawn over the background.
    const int background = cell.Count(cell.Cell, c.left) + (c.left != c.right ? cell.Count(cell.Cell, c.right) : 0);
    EXPECT_LT(background, 100 * 30 - 30) << c.transparent;
    // Drawn again after the host repainted the cell another way: the new pixels show.
    if (c.transparent) {
      cell.Host.Canvas()->Brush()->SetColor(clYellow);
      cell.Host.Canvas()->FillRect(TRect{60, 10, 160, 40});
      cell.Calculate("Cell text")->Transparent = true;
      cell.Paint();
      EXPECT_EQ(cell.At(158, 38), ColorToRGB(clYellow));
      cell.Host.Canvas()->Brush()->SetColor(clLime);
      cell.Host.Canvas()->FillRect(TRect{0, 0, 100, 60});
      cell.Host.Canvas()->Brush()->SetColor(clBlue);
      cell.Host.Canvas()->FillRect(TRect{100, 0, 200, 60});
    }
  }
}

// The host's own background drawing works in the host's coordinates, also when the label draws on
// a bitmap of its own: what it paints over its cell lands on the whole cell.
TEST_F(CxLabelTest, TheHostsBackgroundDrawingLandsOnTheCell) {
  auto* editor = new TcxLabel(Form, true);
  editor->AfterConstruction();
  TLabelCell cell(editor, TRect{60, 10, 160, 40});
  TcxCustomLabelViewInfo* info = cell.Calculate("Cell text");
  TRect painted{};
  info->OnBackgroundDraw = TcxEditDrawBackgroundEvent([&](TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas, bool& Handled) {
    painted = Sender->Bounds;
    ACanvas->FillRectWithColor(Sender->Bounds, clFuchsia);
    Handled = true;
  });
  cell.Paint();
  cell.Review("label-host-background-in-cell");
  EXPECT_EQ(painted, cell.Cell);
  for (TPoint p : {TPoint{60, 10}, TPoint{159, 10}, TPoint{60, 39}, TPoint{159, 39}})
    EXPECT_EQ(cell.At(p.x, p.y), ColorToRGB(clFuchsia)) << p.x << "," << p.y;
  EXPECT_EQ(cell.At(59, 20), ColorToRGB(clLime));
  EXPECT_EQ(cell.At(160, 20), ColorToRGB(clBlue));
}

// The label's text flags: its alignment in both directions and word wrapping when upright only,
// in the text engine's terms; the label never lets an inner edit paint.
TEST_F(CxLabelTest, TheCalculationGivesTheViewTheLabelsTextFlags) {
  TcxLabel* l = Label("Flags");
  struct {
    TAlignment horz;
    TcxEditVertAlignment vert;
    bool wrap;
    int angle;
    Integer flags;
  } cases[] = {
      {taLeftJustify, taTopJustify, false, 0, 0},
      {taRightJustify, taVCenter, false, 0, tofRight | tofVCenter},
      {taCenter, taBottomJustify, true, 0, tofCenter | tofBottom | tofWordBreak},
      {taCenter, taVCenter, true, 90, tofCenter | tofVCenter},
  };
  for (auto& c : cases) {
    l->Properties()->Alignment()->SetHorz(c.horz);
    l->Properties()->Alignment()->SetVert(c.vert);
    l->Properties()->SetWordWrap(c.wrap);
    l->Properties()->SetAngle(c.angle);
    Pump();
    std::unique_ptr<TcxCustomEditViewData> data(l->CreateViewData());
    l->ViewInfo()->InnerEditPaints = true;
    data->Calculate(l->Canvas(), l->ClientRect(), TPoint{-1, -1}, 0, TShiftState{}, l->ViewInfo(), false);
    EXPECT_EQ(l->ViewInfo()->TextFlags, c.flags) << c.horz << " " << c.vert << " " << c.wrap << " " << c.angle;
    EXPECT_FALSE(l->ViewInfo()->InnerEditPaints);
    EXPECT_EQ(l->ViewInfo()->TextBounds, l->ViewInfo()->ClientRect);
    EXPECT_EQ(l->ViewInfo()->LabelRect, l->ViewInfo()->ClientRect);
  }
}

// A label of fixed width asked for the end ellipsis ends a text too wide for it in "...": the
// last marks it draws are dots, low on the line, where a label without it cuts a letter.
TEST_F(CxLabelTest, AFixedWidthLabelEndsATextTooWideInAnEllipsisWhenAsked) {
  for (bool ellipsis : {false, true}) {
    SCOPED_TRACE(ellipsis);
    TcxLabel* l = Label("");
    l->SetAutoSize(false);
    l->SetBounds(10, 10, 90, 20);
    l->Properties()->SetShowEndEllipsis(ellipsis);
    l->SetCaption("MMMMMMMMMMMMMMMMMMMMMMMM");
    Pump();
    const TRasterImage image = Picture(l);
    const uint32_t paper = image.Pixels[0];
    // the ink's rows, and the top row of the ink in its last five columns
    int inkTop = image.Height, inkBottom = -1, lastColumn = -1;
    for (int y = 0; y < image.Height; ++y)
      for (int x = 0; x < image.Width; ++x)
        if (image.Pixels[y * image.Width + x] != paper) {
          inkTop = std::min(inkTop, y);
          inkBottom = std::max(inkBottom, y);
          lastColumn = std::max(lastColumn, x);
        }
    ASSERT_GE(lastColumn, 0);
    int endTop = image.Height;
    for (int y = 0; y < image.Height; ++y)
      for (int x = lastColumn - 4; x <= lastColumn; ++x)
        if (image.Pixels[y * image.Width + x] != paper) endTop = std::min(endTop, y);
    if (ellipsis) {
      EXPECT_GT(endTop, inkTop + (inkBottom - inkTop) / 2) << "dots at the end";
    } else {
      EXPECT_EQ(endTop, inkTop) << "a letter cut at the end";
    }
    delete l;
  }
}

// No border and no hot tracking are the label style's defaults, not values set on every label:
// a style controller's border reaches the label, and a plain label streams neither.
TEST_F(CxLabelTest, NoBorderAndNoHotTrackingAreTheStylesDefaults) {
  TcxLabel* l = Label("Total progress:");
  ASSERT_NE(dynamic_cast<TcxLabelEditStyle*>(l->Style()), nullptr);
  EXPECT_EQ(l->Style()->BorderStyle(), ebsNone);
  EXPECT_FALSE(l->Style()->HotTrack());
  EXPECT_EQ(l->Style()->AssignedValues() & (StyleValueBit(csvBorderStyle) | StyleValueBit(csvHotTrack)), 0);
  const String text = WriteComponentToText(l);
  EXPECT_EQ(text.find("BorderStyle"), String::npos) << text;
  EXPECT_EQ(text.find("HotTrack"), String::npos) << text;

  TcxEditStyleController controller(nullptr);
  controller.Style()->SetBorderStyle(ebsSingle);
  controller.Style()->SetHotTrack(true);
  l->Style()->SetStyleController(&controller);
  EXPECT_EQ(l->Style()->BorderStyle(), ebsSingle);
  EXPECT_TRUE(l->Style()->HotTrack());
  l->Style()->SetStyleController(nullptr);
  EXPECT_EQ(l->Style()->BorderStyle(), ebsNone);
}


// A layout gives the shadow colour by its name or as a number, and a label writes a named colour
// back by its name.
TEST_F(CxLabelTest, ALayoutNamesTheShadowColour) {
  struct {
    const char *read, *written;
    TColor colour;
  } cases[] = {{"clRed", "clRed", clRed},
               {"clBtnFace", "clBtnFace", clBtnFace},
               {"$00123456", "1193046", static_cast<TColor>(0x123456)}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.read);
    TcxLabel* l = Label("Total progress:");
    l->SetName("Shadowed");
    ReadComponentFromText(String("object Shadowed: TcxLabel\n  Properties.ShadowedColor = ") + c.read + "\nend\n", l);
    EXPECT_EQ(l->Properties()->ShadowedColor(), c.colour);
    EXPECT_NE(WriteComponentToText(l).find(String("Properties.ShadowedColor = ") + c.written + "\n"), String::npos);
    delete l;
  }
}

}  // namespace
