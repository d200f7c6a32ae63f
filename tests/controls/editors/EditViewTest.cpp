/*
 * Calculates the picture of an editor without a control and checks its layout, button states,
 * colours, hints, repainting and drawing. A view data object takes the properties, the style, the
 * flags and the pointer, and its Calculate fills a view info with rects and states. The tests then
 * read that view info, compare it with an older copy or let it draw on a pixel sheet. After a
 * change to the style, the properties or the pointer they calculate again before they look.
 * Handlers on the view info are set between calculating and drawing.
 */
#include "EditTestUtil.h"

#include "controls/foundation/DrawingTestUtil.h"
#include "cxFoundationUnits.h"
#include "platform/vcl/VclTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class EditViewTest : public TEditUnitTest {
public:
  void SetUp() override {
    TEditUnitTest::SetUp();
    // Created here and not as a plain member, so that its life falls between the start of the
    // editor unit and the shutdown in TearDown.
    style = std::make_unique<TcxEditStyle>(nullptr, false, nullptr, csNormalIndex);
    // Without border and hot track the client rect and the buttons start at the edges of the
    // bounds, which keeps the expected numbers plain. Tests that need a border turn it on.
    style->SetTransparentBorder(false);
    style->SetBorderStyle(ebsNone);
    style->SetHotTrack(false);
  }
  void TearDown() override {
    style.reset();
    TEditUnitTest::TearDown();
  }
  TcxEditButton* AddButton(Integer width, bool left = false) {
    TcxEditButton* b = properties.Buttons()->Add();
    b->SetWidth(width);
    b->SetLeftAlignment(left);
    return b;
  }
  // Calculates the view info as a stand-alone editor without a control.
  void Calc(const TRect& bounds, TPoint p = {-1, -1}, Integer button = 0, TShiftState shift = {},
            bool mouse = false) {
    // The view data lives for one calculation, while info keeps the result for the test. The
    // default point (-1, -1) lies outside the bounds used here, so nothing is hot unless a test
    // passes a point.
    TcxCustomEditViewData data(&properties, style.get(), false);
    data.Focused = focused;
    data.Enabled = enabled;
    data.CaptureButtonIndex = captureIndex;
    data.Calculate(nullptr, bounds, p, button, shift, &info, mouse);
  }
  TRect Bounds(Integer i) const { return info.Button(i)->Bounds; }
  TRect Visible(Integer i) const { return info.Button(i)->VisibleBounds; }
  Byte State(Integer i) const { return info.Button(i)->Data.State; }

  TcxCustomEditProperties properties{nullptr};
  std::unique_ptr<TcxEditStyle> style;
  TcxCustomEditViewInfo info;
  bool focused = false, enabled = true;
  // Index of the button that holds the mouse capture, -1 for none.
  Integer captureIndex = -1;
};

TEST_F(EditViewTest, HiddenInactiveButtonsAreNotLaidOut) {
  AddButton(17);
  style->SetButtonTransparency(ebtHideInactive);
  Calc(TRect{0, 0, 100, 20});
  EXPECT_EQ(info.ButtonCount(), 0);
  focused = true;
  Calc(TRect{0, 0, 100, 20});
  EXPECT_EQ(info.ButtonCount(), 1);
  style->SetButtonTransparency(ebtHideUnselected);
  // Focus is dropped so that the pointer alone decides. The point (5, 5) below lies over the text
  // part, so the pointer need not be where the button will appear.
  focused = false;
  Calc(TRect{0, 0, 100, 20});
  EXPECT_EQ(info.ButtonCount(), 0);
  Calc(TRect{0, 0, 100, 20}, TPoint{5, 5});  // hot
  EXPECT_EQ(info.ButtonCount(), 1);
}

TEST_F(EditViewTest, OuterButtonStaysWholeInANarrowEditor) {
  AddButton(17);
  AddButton(17);
  Calc(TRect{0, 0, 20, 20});
  ASSERT_EQ(info.ButtonCount(), 2);
  // Laid out from the right: the last button takes 20 - 17 = 3 to 20, the first one 3 - 17 = -14
  // to 3. Bounds keep the full width and VisibleBounds are cut at the editor's edge, which leaves
  // 3 pixels of the first button and no client width.
  EXPECT_EQ(Bounds(1), (TRect{3, 0, 20, 20})) << "the last button is the outermost";
  EXPECT_EQ(Visible(1), (TRect{3, 0, 20, 20}));
  EXPECT_EQ(Bounds(0), (TRect{-14, 0, 3, 20}));
  EXPECT_EQ(Visible(0), (TRect{0, 0, 3, 20}));
  EXPECT_EQ(info.ClientRect.right, 0);
  EXPECT_TRUE(info.Button(1)->Data.Rightmost);
  EXPECT_TRUE(info.Button(0)->Data.Leftmost);
}

TEST_F(EditViewTest, ButtonsFillingTheWidthShareTheRest) {
  properties.SetButtonsViewStyle(1);
  AddButton(17);
  Calc(TRect{0, 0, 100, 20});
  EXPECT_EQ(Bounds(0), (TRect{0, 0, 100, 20}));
  properties.Buttons()->Items(0)->SetWidth(17);
  AddButton(34);
  Calc(TRect{0, 0, 100, 20});
  // The widths add up to 17 + 34 = 51, so 49 pixels are left over. They are shared in proportion
  // to the widths: 49 * 34 / 51 is 32 after rounding down, and the other button takes the
  // remaining 17, so no pixel is lost.
  EXPECT_EQ(Bounds(1).right - Bounds(1).left, 34 + 32);
  EXPECT_EQ(Bounds(0).right - Bounds(0).left, 17 + 17);
  EXPECT_EQ(Bounds(1), (TRect{34, 0, 100, 20}));
  EXPECT_EQ(Bounds(0), (TRect{0, 0, 34, 20}));
}

TEST_F(EditViewTest, PressMoveOffBackAndRelease) {
  AddButton(17);
  const TRect bounds{0, 0, 100, 20};
  const TPoint on{90, 10}, off{40, 10};
  struct Step {
    TPoint p;
    Integer button;
    TShiftState shift;
    Byte state;
    const char* what;
  };
  // The capture stays on button 0 for all the steps. It is why coming back with the mouse button
  // held presses the editor button again without a new press.
  captureIndex = 0;
  // Press and release both pass mouse button 1; the shift state tells them apart, as ssLeft is
  // gone on release.
  const Step steps[] = {
      {on, 0, {}, ebsSelected, "hover"},
      {on, 1, {ssLeft}, ebsPressed, "press"},
      {off, 0, {ssLeft}, ebsNormal, "move off while held"},
      {on, 0, {ssLeft}, ebsPressed, "back over the captured button"},
      {on, 1, {}, ebsSelected, "release"},
  };
  for (const Step& s : steps) {
    Calc(bounds, s.p, s.button, s.shift, true);
    EXPECT_EQ(State(0), s.state) << s.what;
  }
  EXPECT_FALSE(info.HasHotButton() && State(0) == ebsPressed);
  Calc(bounds, on, 1, {ssLeft}, true);
  EXPECT_FALSE(info.HasHotButton()) << "a pressed button is not hot";
  EXPECT_EQ(info.PressedButton, 0);
}

TEST_F(EditViewTest, DisabledEditorAndDisabledButton) {
  AddButton(17);
  enabled = false;
  Calc(TRect{0, 0, 100, 20}, TPoint{90, 10});
  EXPECT_EQ(info.ContainerState, csDisabled);
  EXPECT_EQ(State(0), ebsDisabled);
  enabled = true;
  properties.Buttons()->Items(0)->SetEnabled(false);
  Calc(TRect{0, 0, 100, 20}, TPoint{90, 10});
  EXPECT_EQ(State(0), ebsDisabled);
  EXPECT_EQ(info.ContainerState, csNormal | csHotTrack);
}

TEST_F(EditViewTest, UltraFlatBorderTakesTheHighlightWhenFocusedOrHot) {
  style->SetBorderStyle(ebsUltraFlat);
  style->SetHotTrack(true);
  Calc(TRect{0, 0, 100, 20});
  EXPECT_EQ(info.BorderExtent, (TRect{1, 1, 1, 1}));
  EXPECT_EQ(info.BorderColor, clBtnShadow);
  Calc(TRect{0, 0, 100, 20}, TPoint{50, 10});
  EXPECT_EQ(info.BorderColor, clHighlight);
  focused = true;
  // The pointer is outside again, so this highlight comes from the focus alone.
  Calc(TRect{0, 0, 100, 20});
  EXPECT_EQ(info.BorderColor, clHighlight);
  style->SetBorderStyle(ebsSingle);
  style->SetBorderColor(clRed);
  Calc(TRect{0, 0, 100, 20});
  EXPECT_EQ(info.BorderColor, clRed);
}

TEST_F(EditViewTest, CalculatesOnTheLargestBoundsWithoutOverflow) {
  style->SetShadow(true);
  style->SetBorderStyle(ebsSingle);
  AddButton(17);
  Calc(TRect{0, 0, INT32_MAX, INT32_MAX});
  // Border and shadow take 4 from the right side, and the button ends where the border rect does.
  EXPECT_EQ(info.BorderRect.right, INT32_MAX - 4);
  EXPECT_EQ(Bounds(0).right, INT32_MAX - 4);
  // Adding 10 to INT32_MAX - 4 would pass the largest integer by 6, so Translate has to clamp and
  // not wrap round.
  info.Translate(10, 0);
  EXPECT_EQ(Bounds(0).right, INT32_MAX) << "moved edges stop at the largest integer";
  EXPECT_EQ(info.ShadowRect.right, INT32_MAX);
}

TEST_F(EditViewTest, EffectiveButtonStyleByBorderAndLook) {
  AddButton(17);
  struct Case {
    TcxEditBorderStyle border;
    bool hotTrack;
    TcxEditButtonStyle expected;
  };
  // With no button style set, the border and hot tracking choose the look: no border gives
  // btsUltraFlat, or btsSimple when hot tracking is on.
  const Case cases[] = {{ebsNone, false, btsUltraFlat}, {ebsNone, true, btsSimple},  {ebsSingle, false, btsHotFlat},
                        {ebsFlat, false, btsFlat},      {ebs3D, false, bts3D},       {ebsOffice11, false, btsOffice11}};
  for (const Case& c : cases) {
    style->SetBorderStyle(c.border);
    style->SetHotTrack(c.hotTrack);
    Calc(TRect{0, 0, 100, 20});
    EXPECT_EQ(info.Button(0)->Data.Style, c.expected) << int(c.border) << " " << c.hotTrack;
  }
  // The border is still ebsOffice11 from the last case, so this shows that a style set by hand
  // wins over the border's choice.
  style->SetButtonStyle(bts3D);
  Calc(TRect{0, 0, 100, 20});
  EXPECT_EQ(info.Button(0)->Data.Style, bts3D);
}

TEST_F(EditViewTest, MovingFromTextToButtonUpdatesTheButtonOnly) {
  AddButton(17);
  const TRect bounds{0, 0, 100, 20};
  Calc(bounds, TPoint{40, 10});
  TcxCustomEditViewInfo old;
  old.AssignFrom(&info);
  Calc(bounds, TPoint{90, 10});
  // The region is the caller's to free. It holds the button's rect from 83 to 100, as its hot
  // state is the difference between the two pictures.
  std::unique_ptr<TcxRegion> region(info.UpdateRegionFor(&old));
  RECT box;
  GetRgnBox(region->Handle(), &box);
  EXPECT_EQ(TRect(box), Bounds(0));

  // On a window: only the button is invalidated.
  auto* form = new TForm(nullptr);
  form->AfterConstruction();
  form->SetBounds(0, 0, 200, 100);
  form->Show();
  Pump();
  ASSERT_TRUE(IsWindowVisible(form->Handle()));
  // Showing the form may leave parts waiting to be painted; they are cleared so that the update
  // rect shows what RepaintControl adds.
  ValidateRect(form->Handle(), nullptr);
  EXPECT_TRUE(info.RepaintControl(form, &old));
  RECT update;
  GetUpdateRect(form->Handle(), &update, FALSE);
  EXPECT_EQ(TRect(update), Bounds(0));

  // A border colour change repaints only the ring.
  style->SetBorderStyle(ebsSingle);
  Calc(bounds, TPoint{90, 10});
  old.AssignFrom(&info);
  style->SetBorderColor(clRed);
  Calc(bounds, TPoint{90, 10});
  ValidateRect(form->Handle(), nullptr);
  EXPECT_TRUE(info.RepaintControl(form, &old));
  // GetUpdateRgn needs an existing region to fill. A region is asked for and not its box, because
  // a ring and a full rect have the same box.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(form->Handle(), rgn, FALSE);
  EXPECT_TRUE(PtInRegion(rgn, 0, 0));
  EXPECT_FALSE(PtInRegion(rgn, 40, 10)) << "the text area is left alone";
  DeleteObject(rgn);
  delete form;
}

TEST_F(EditViewTest, HintAreasAndInplaceBackground) {
  AddButton(17)->SetHint("pick a file");
  style->SetBorderStyle(ebsSingle);
  Calc(TRect{0, 0, 100, 20}, TPoint{90, 10});
  EXPECT_EQ(info.HintAreaAt(TPoint{90, 10}), 0);
  EXPECT_EQ(info.ButtonHintOf(0), "pick a file");
  Calc(TRect{0, 0, 100, 20}, TPoint{40, 10});
  EXPECT_EQ(info.HintAreaAt(TPoint{40, 10}), -1);
  // Areas are numbered from 0 for buttons, with -1 for the text and -2 for the border.
  EXPECT_EQ(info.HintAreaAt(TPoint{0, 0}), -2);
  EXPECT_EQ(info.HintAreaRect(-1).right, Bounds(0).left);

  // An in-place editor whose container draws the background paints none of its own.
  TcxCustomEditViewData data(&properties, style.get(), true);
  TcxCustomEditViewInfo inplace;
  data.Calculate(nullptr, TRect{0, 0, 40, 20}, TPoint{-1, -1}, 0, {}, &inplace, false);
  int asked = 0;
  inplace.OnBackgroundDraw = [&](TcxCustomEditViewInfo*, TcxCanvas* c, bool& handled) {
    ++asked;
    handled = true;
    if (c) c->FillRectWithColor(TRect{0, 0, 40, 20}, clLime);
  };
  TPixelSheet sheet(40, 20);
  inplace.DrawContent(sheet.Canvas());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(sheet.At(5, 5), RGB(0, 255, 0));
}

// Visible scroll bars of the editor take room from the client rect, besides border and buttons.
TEST_F(EditViewTest, ScrollBarsNarrowTheClientRect) {
  style->SetBorderStyle(ebsSingle);
  TcxScrollBar hbar(nullptr), vbar(nullptr);
  // Just the height of the horizontal bar and the width of the vertical one count: inside the 1
  // pixel border, 79 - 15 = 64 and 99 - 13 = 86.
  hbar.SetBounds(0, 0, 50, 15);
  vbar.SetBounds(0, 0, 13, 50);
  struct Case {
    bool h, v;
    TRect client;
  } cases[] = {{false, false, {1, 1, 99, 79}}, {true, false, {1, 1, 99, 64}}, {false, true, {1, 1, 86, 79}},
               {true, true, {1, 1, 86, 64}}};
  for (const Case& c : cases) {
    TcxCustomEditViewData data(&properties, style.get(), false);
    data.HScrollBar = c.h ? &hbar : nullptr;
    data.VScrollBar = c.v ? &vbar : nullptr;
    data.Calculate(nullptr, TRect{0, 0, 100, 80}, TPoint{-1, -1}, 0, {}, &info, false);
    EXPECT_EQ(info.ClientRect, c.client) << c.h << c.v;
  }
}

// How the background is painted follows from in place, transparency and the container's
// handler; only the plain and the default kinds are the editor's own.
TEST_F(EditViewTest, BackgroundKinds) {
  struct Case {
    bool inplace, transparent, handler;
    TcxEditBackgroundKind kind;
  } cases[] = {
      {true, false, true, ebgCustom},          {true, true, true, ebgCustom},
      {true, true, false, ebgTransparentInplace}, {true, false, false, ebgDefault},
      {false, true, false, ebgParentImage},    {false, false, false, ebgPlain},
      {false, false, true, ebgPlain},
  };
  for (const Case& c : cases) {
    properties.SetTransparent(c.transparent);
    TcxCustomEditViewData data(&properties, style.get(), c.inplace);
    TcxCustomEditViewInfo v;
    data.Calculate(nullptr, TRect{0, 0, 40, 20}, TPoint{-1, -1}, 0, {}, &v, false);
    // Set after Calculate, as the kind is worked out when it is asked for. The last row shows that
    // a handler does not count for an opaque stand-alone editor.
    if (c.handler) v.OnBackgroundDraw = [](TcxCustomEditViewInfo*, TcxCanvas*, bool& handled) { handled = true; };
    EXPECT_EQ(v.BackgroundKind(), c.kind) << c.inplace << c.transparent << c.handler;
    EXPECT_EQ(v.HasCustomBackground(), c.kind == ebgCustom);
    EXPECT_EQ(v.HasExternalBackground(), c.kind != ebgPlain && c.kind != ebgDefault);
  }
  properties.SetTransparent(false);

  // The default kind fills the rect inside the clip; the custom one paints at a moved origin.
  TcxCustomEditViewData data(&properties, style.get(), true);
  TcxCustomEditViewInfo v;
  data.Calculate(nullptr, TRect{0, 0, 40, 20}, TPoint{-1, -1}, 0, {}, &v, false);
  v.AssignBackgroundColor(clRed);
  TPixelSheet sheet(60, 30);
  // The painted part is the overlap of the rect (0 to 40) and the clip (10 to 40): x = 5 is before
  // it, 15 inside and 45 past the end.
  v.DrawBackground(sheet.Canvas(), TRect{0, 0, 40, 20}, false, TRect{10, 0, 40, 20});
  EXPECT_EQ(sheet.At(5, 5), RGB(255, 255, 255)) << "outside the clip rect";
  EXPECT_EQ(sheet.At(15, 5), RGB(255, 0, 0));
  EXPECT_EQ(sheet.At(45, 5), RGB(255, 255, 255));
  v.OnBackgroundDraw = [](TcxCustomEditViewInfo*, TcxCanvas* c, bool& handled) {
    handled = true;
    if (c) c->FillRectWithColor(TRect{0, 0, 5, 5}, clLime);
  };
  sheet.Clear(RGB(255, 255, 255));
  // A window origin of (-20, -10) puts the handler's (0, 0) at pixel (20, 10), so pixel (22, 12)
  // is its point (2, 2), inside the 5x5 square.
  EXPECT_TRUE(v.CustomDrawBackgroundAt(sheet.Canvas(), TPoint{-20, -10}));
  EXPECT_EQ(sheet.At(22, 12), RGB(0, 255, 0)) << "drawn where the origin was moved";
  EXPECT_EQ(sheet.At(2, 2), RGB(255, 255, 255));
  EXPECT_EQ(sheet.Canvas()->WindowOrg(), (TPoint{0, 0})) << "the origin is put back";
}

// The fill-all choice: an in-place editor fills all its bounds with it and only its margins without
// it; a stand-alone one fills inside its border with it and nothing without it.
TEST_F(EditViewTest, FillAllDecidesWhatTheBackgroundCovers) {
  const COLORREF paper = RGB(255, 255, 255), red = RGB(255, 0, 0);
  struct Case {
    bool inplace, margins, fillAll;
    COLORREF inside, margin;  // the middle, and a pixel of the in-place margin
  } cases[] = {
      {true, true, true, red, red},         {true, true, false, paper, red},
      {true, false, true, red, red},        {true, false, false, paper, paper},
      {false, false, true, red, red},       {false, false, false, paper, paper},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.inplace << c.margins << c.fillAll);
    TcxCustomEditViewData data(&properties, style.get(), c.inplace);
    if (c.margins) data.InplaceEditMargins = TRect{3, 2, 3, 2};
    TcxCustomEditViewInfo v;
    data.Calculate(nullptr, TRect{0, 0, 40, 20}, TPoint{-1, -1}, 0, {}, &v, false);
    // Set by hand to match the margins: 40 - 3 = 37 and 20 - 2 = 18. The point (1, 10) then lies
    // in the left margin and (20, 10) in the middle.
    if (c.margins) v.BorderRect = TRect{3, 2, 37, 18};
    v.AssignBackgroundColor(clRed);
    TPixelSheet sheet(40, 20);
    DrawEditBackgroundAndButtons(sheet.Canvas(), &v, c.fillAll);
    EXPECT_EQ(sheet.At(20, 10), c.inside);
    EXPECT_EQ(sheet.At(1, 10), c.margin);
  }
}

// Handlers may take over the frame or the background of single buttons; a glyph button is
// drawn through a bitmap of its own size, so nothing drawn for it lands beside it.
TEST_F(EditViewTest, ButtonFrameAndBackgroundHandlers) {
  TBitmap glyph;
  glyph.SetSize(8, 8);
  glyph.Canvas()->Brush()->SetColor(clWhite);
  glyph.Canvas()->FillRect(TRect{0, 0, 8, 8});
  glyph.Canvas()->Brush()->SetColor(clBlue);
  glyph.Canvas()->FillRect(TRect{2, 2, 6, 6});
  AddButton(20)->SetKind(bkEllipsis);
  TcxEditButton* g = AddButton(20);
  g->SetKind(bkGlyph);
  g->SetGlyph(&glyph);
  style->SetButtonStyle(bts3D);
  Calc(TRect{0, 0, 100, 20});
  ASSERT_EQ(info.ButtonCount(), 2);
  info.OnButtonDraw = [](TcxCustomEditViewInfo*, TcxCanvas*, Integer index, bool& handled) {
    handled = index == 5;
  };
  EXPECT_FALSE(info.IsButtonCustomDrawn(0));
  EXPECT_TRUE(info.IsButtonCustomDrawn(5));
  info.OnButtonDraw = nullptr;

  std::vector<Integer> backgrounds;
  info.OnButtonBackgroundDraw = [&](TcxCustomEditViewInfo*, TcxCanvas* c, Integer index, const TRect& r,
                                    bool& handled) {
    backgrounds.push_back(index);
    if (index == 0)
      c->FillRectWithColor(r, clLime);
    else  // a little more than the button
      c->FillRectWithColor(TRect{r.left - 3, r.top - 3, r.right + 3, r.bottom + 3}, clYellow);
    handled = true;
  };
  info.OnButtonBorderDraw = [](TcxCustomEditViewInfo* v, TcxCanvas* c, Integer index, bool& handled, TRect& content,
                               TRect& border) {
    if (index != 0) return;
    const TRect b = v->Button(0)->Bounds;
    c->PaintBordersSolid(b, clFuchsia, 1);
    // The rects handed back are one pixel smaller on each side, so the background drawn next stays
    // inside the frame.
    border = TRect{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
    content = border;
    handled = true;
  };
  TPixelSheet sheet(100, 20);
  info.DrawContent(sheet.Canvas());
  EXPECT_EQ(backgrounds, (std::vector<Integer>{0, 1}));
  const TRect ellipsis = Bounds(0), glyphButton = Bounds(1);
  EXPECT_EQ(sheet.At(ellipsis.left, ellipsis.top), RGB(255, 0, 255)) << "the handler's frame";
  EXPECT_EQ(sheet.At(ellipsis.left + 2, 2), RGB(0, 255, 0)) << "inside the handler's border";
  EXPECT_EQ(sheet.At(glyphButton.left + 3, 3), RGB(255, 255, 0));
  // The 8x8 glyph is centred in the 20x20 button, at 6 to 14, and its blue core covers 8 to 12.
  EXPECT_EQ(sheet.At(glyphButton.left + 10, 10), RGB(0, 0, 255)) << "the glyph on its background";
  // The glyph button starts at x = 80 and its handler paints from 77. This pixel at 78 stays lime
  // because that drawing goes through the bitmap and is cut to the button.
  EXPECT_EQ(sheet.At(ellipsis.right - 2, 10), RGB(0, 255, 0)) << "the glyph button kept to itself";
}

// A descendant picture replaces the frame of one button style and the class of its button pictures.
class TFrameRecordingViewInfo : public TcxCustomEditViewInfo {
public:
  // Adds nothing; it exists so that a dynamic_cast can tell which CreateButtonViewInfo made the
  // object.
  class TButtonPicture : public TcxEditButtonViewInfo {};
  std::vector<String> Frames;
  TcxEditButtonViewInfo* CreateButtonViewInfo() override { return new TButtonPicture; }
  // Replaces the base drawing completely. AFrameRect is passed by reference and has to be shrunk
  // by the frame's width, or what is drawn next would cover the frame.
  void DrawButtonFrameFlat(TcxCanvas* ACanvas, Integer AIndex, TColor& ABackground, TRect& AFrameRect) override {
    Frames.push_back("flat");
    ACanvas->PaintBordersSolid(AFrameRect, clFuchsia, 1);
    AFrameRect = TRect{AFrameRect.left + 1, AFrameRect.top + 1, AFrameRect.right - 1, AFrameRect.bottom - 1};
    (void)AIndex;
    (void)ABackground;
  }
  void DrawButtonFrame3D(TcxCanvas* ACanvas, Integer AIndex, TColor& ABackground, TRect& AFrameRect) override {
    Frames.push_back("3D");
    TcxCustomEditViewInfo::DrawButtonFrame3D(ACanvas, AIndex, ABackground, AFrameRect);
  }
  void DrawButtonFrameUltraFlat(TcxCanvas* ACanvas, Integer AIndex, bool AOffice11, TColor& ABackground,
                                TRect& AContentRect, TRect& AFrameRect) override {
    Frames.push_back(AOffice11 ? "office11" : "ultraflat");
    TcxCustomEditViewInfo::DrawButtonFrameUltraFlat(ACanvas, AIndex, AOffice11, ABackground, AContentRect,
                                                    AFrameRect);
  }
};

TEST_F(EditViewTest, ADescendantPictureDrawsTheFramesOfTheStylesItReplaces) {
  AddButton(20)->SetKind(bkEllipsis);
  const struct {
    TcxEditButtonStyle Style;
    std::vector<String> Frames;
  } cases[] = {{btsFlat, {"flat"}}, {btsSimple, {}}, {bts3D, {"3D"}}, {btsOffice11, {"office11"}}};
  // btsSimple expects an empty list: for it none of the three overridden methods is called.
  for (const auto& c : cases) {
    style->SetButtonStyle(c.Style);
    TFrameRecordingViewInfo picture;
    TcxCustomEditViewData data(&properties, style.get(), false);
    data.Calculate(nullptr, TRect{0, 0, 100, 20}, TPoint{-1, -1}, 0, {}, &picture, false);
    ASSERT_EQ(picture.ButtonCount(), 1);
    EXPECT_NE(dynamic_cast<TFrameRecordingViewInfo::TButtonPicture*>(picture.Button(0)), nullptr);
    TPixelSheet sheet(100, 20);
    picture.DrawContent(sheet.Canvas());
    EXPECT_EQ(picture.Frames, c.Frames) << c.Style;
    if (c.Style == btsFlat) {
      EXPECT_EQ(sheet.At(picture.Button(0)->Bounds.left, 10), RGB(255, 0, 255)) << "the descendant's frame";
    }
  }
}

// A hint shows for the hot button, its short part, below the pointer.
TEST_F(EditViewTest, HintOfTheHotButton) {
  AddButton(17)->SetHint("Browse|Picks a folder");
  AddButton(17);
  // The buttons lie at 66 to 83 and 83 to 100, so x = 75 is the one with the hint, 90 the outer
  // one without and 20 the text. The picture is calculated anew for each point, because the hint
  // follows the hot button.
  Calc(TRect{0, 0, 100, 20}, TPoint{75, 10});
  String text;
  EXPECT_TRUE(info.QueryHintText(TPoint{75, 10}, text));
  EXPECT_EQ(text, "Browse");
  TRect r;
  bool multi = true;
  Calc(TRect{0, 0, 100, 20}, TPoint{90, 10});
  EXPECT_FALSE(info.QueryHint(TPoint{90, 10}, TRect{0, 0, 0, 0}, r, multi, text)) << "the outer button has no hint";
  Calc(TRect{0, 0, 100, 20}, TPoint{20, 10});
  EXPECT_FALSE(info.QueryHintText(TPoint{20, 10}, text));
  // text held Browse earlier; a failed query must not leave it standing.
  EXPECT_TRUE(text.empty());
  const TRect at = info.HintRectFor(TPoint{300, 200}, "Browse");
  EXPECT_EQ(at.left, 300);
  EXPECT_GT(at.top, 200);
  EXPECT_GT(at.right - at.left, 0);
}

// A picture painted without a control (a grid cell) still says where its hint shows: at the point.
TEST_F(EditViewTest, HintOfAPictureWithoutAnEditorShowsAtThePoint) {
  AddButton(17)->SetHint("Browse");
  Calc(TRect{0, 0, 100, 20}, TPoint{90, 10});
  TRect r{0, 0, 0, 0};
  // Starts as true so that the false below must have been written by QueryHint.
  bool multi = true;
  String text;
  ASSERT_TRUE(info.QueryHint(TPoint{90, 10}, TRect{0, 0, 0, 0}, r, multi, text));
  EXPECT_FALSE(multi);
  EXPECT_EQ(r.left, 90);
  EXPECT_GT(r.top, 10);
  EXPECT_GT(r.right - r.left, 0);
}

}  // namespace
