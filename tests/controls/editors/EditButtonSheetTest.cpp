// Edit buttons painted by style and state on an off-screen sheet; written for review as
// $VC_REVIEW_DIR/edit_buttons.png when that is set.
#include "EditTestUtil.h"

#include "ImageCodecs.h"
#include "controls/foundation/DrawingTestUtil.h"
#include "cxFoundationUnits.h"
#include "cxLookAndFeelPainters.h"
#include "dxOffice11.h"
#include "platform/vcl/VclTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>

namespace {

class EditButtonSheetTest : public TEditUnitTest {
public:
  // One editor at (x, y) with the given buttons, all in one state.
  void PaintEditor(TPixelSheet& sheet, Integer x, Integer y, Integer w, Integer h, TcxEditBorderStyle border,
                   TcxEditButtonStyle buttonStyle, Byte state, std::initializer_list<TcxEditButtonKind> kinds,
                   bool gradient = false, Integer buttonWidth = 0) {
    TcxCustomEditProperties properties(nullptr);
    for (TcxEditButtonKind k : kinds) {
      TcxEditButton* b = properties.Buttons()->Add();
      b->SetKind(k);
      if (k == bkText) b->SetCaption("&Go");
      if (k == bkGlyph) b->SetGlyph(&glyph);
      b->SetWidth(buttonWidth);
    }
    TcxEditStyle style(nullptr, false, nullptr, csNormalIndex);
    style.SetTransparentBorder(false);
    style.SetBorderStyle(border);
    style.SetButtonStyle(buttonStyle);
    style.SetGradientButtons(gradient);
    style.SetColor(clWindow);
    TcxCustomEditViewData data(&properties, &style, false);
    TcxCustomEditViewInfo info;
    data.Calculate(sheet.Canvas(), TRect{0, 0, w, h}, TPoint{-1, -1}, 0, {}, &info, false);
    for (auto& b : info.Buttons) b->Data.State = state;
    info.Translate(x, y);
    info.DrawContent(sheet.Canvas());
  }

  void Write(const TPixelSheet& sheet, const char* name) const {
    const char* dir = std::getenv("VC_REVIEW_DIR");
    if (!dir) return;
    TRasterImage image;
    image.Width = sheet.Width();
    image.Height = sheet.Height();
    for (int y = 0; y < image.Height; ++y)
      for (int x = 0; x < image.Width; ++x) image.Pixels.push_back(0xFF000000u | sheet.Raw(x, y));
    std::vector<uint8_t> data;
    if (EncodePNG(image, data))
      std::ofstream(String(dir) + "/" + name + ".png", std::ios::binary)
          .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }

  TBitmap glyph{12, 12};
};

TEST_F(EditButtonSheetTest, StylesByState) {
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect{0, 0, 12, 12});
  glyph.Canvas()->Brush()->SetColor(clNavy);
  glyph.Canvas()->FillRect(TRect{2, 2, 10, 10});
  glyph.SetTransparentColor(clFuchsia);
  const TcxEditButtonStyle styles[] = {bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat, btsOffice11};
  const TcxEditBorderStyle borders[] = {ebs3D, ebsFlat, ebsSingle, ebsSingle, ebsUltraFlat, ebsOffice11};
  TPixelSheet sheet(4 * 130 + 10, 6 * 28 + 10, RGB(192, 192, 192));
  for (int row = 0; row < 6; ++row)
    for (Byte state = 0; state < 4; ++state)
      PaintEditor(sheet, 5 + state * 130, 5 + row * 28, 120, 21, borders[row], styles[row], state,
                  {bkGlyph, bkText, bkEllipsis, bkDown}, row == 5);
  Write(sheet, "edit_buttons");
  // Every cell painted something other than the sheet's grey.
  for (int row = 0; row < 6; ++row)
    for (int state = 0; state < 4; ++state) EXPECT_NE(sheet.At(5 + state * 130 + 110, 5 + row * 28 + 10), RGB(192, 192, 192));
}

TEST_F(EditButtonSheetTest, EllipsisDotsBySizeAndState) {
  struct Case {
    Integer width;
    Integer dot;
  };
  for (const Case c : {Case{10 + 4, 1}, Case{12 + 4, 2}}) {  // the 3-D frame takes two pixels a side
    TPixelSheet sheet(40, 20);
    TcxCustomEditProperties properties(nullptr);
    TcxEditButton* b = properties.Buttons()->Add();
    b->SetKind(bkEllipsis);
    b->SetWidth(c.width);
    TcxEditStyle style(nullptr, false, nullptr, csNormalIndex);
    style.SetTransparentBorder(false);
    style.SetButtonStyle(bts3D);
    TcxCustomEditViewData data(&properties, &style, false);
    TcxCustomEditViewInfo info;
    data.Calculate(sheet.Canvas(), TRect{0, 0, 40, 20}, TPoint{-1, -1}, 0, {}, &info, false);
    info.DrawContent(sheet.Canvas());
    int dark = sheet.Count(RGB(0, 0, 0));
    EXPECT_EQ(dark, 3 * c.dot * c.dot) << c.width;
  }
  // Disabled: white dots one pixel right and down under grey ones.
  TPixelSheet sheet(40, 20, RGB(192, 192, 192));
  PaintEditor(sheet, 0, 0, 40, 20, ebsNone, bts3D, ebsDisabled, {bkEllipsis}, false, 14);
  EXPECT_EQ(sheet.Count(RGB(0, 0, 0)), 0);
  int grey = 0, white = 0;
  for (int y = 2; y < 18; ++y)  // inside the button frame
    for (int x = 28; x < 38; ++x) {
      if (sheet.At(x, y) == ColorToRGB(clBtnShadow)) {
        ++grey;
        EXPECT_EQ(sheet.At(x + 1, y + 1), ColorToRGB(clBtnHighlight)) << x << "," << y;
      }
      white += sheet.At(x, y) == ColorToRGB(clBtnHighlight);
    }
  EXPECT_EQ(grey, 3);
  EXPECT_EQ(white, 3);
}

TEST_F(EditButtonSheetTest, FramesByStyle) {
  // A hot simple button looks like a flat one.
  TPixelSheet simple(40, 20), flat(40, 20);
  PaintEditor(simple, 0, 0, 40, 20, ebsNone, btsSimple, ebsSelected, {bkDown});
  PaintEditor(flat, 0, 0, 40, 20, ebsNone, btsFlat, ebsSelected, {bkDown});
  EXPECT_EQ(simple.Map(), flat.Map());
  // A pressed 3-D button: one shadow ring; a normal one: the double raised ring.
  TPixelSheet pressed(40, 20), normal(40, 20);
  PaintEditor(pressed, 0, 0, 40, 20, ebsNone, bts3D, ebsPressed, {bkDown});
  PaintEditor(normal, 0, 0, 40, 20, ebsNone, bts3D, ebsNormal, {bkDown});
  const int left = 40 - GetSystemMetrics(SM_CYHSCROLL);
  EXPECT_EQ(pressed.At(left, 10), ColorToRGB(clBtnShadow));
  EXPECT_EQ(pressed.At(left + 1, 10), ColorToRGB(clBtnFace));
  EXPECT_EQ(normal.At(left, 10), ColorToRGB(cl3DLight));
  EXPECT_EQ(normal.At(left + 1, 10), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(normal.At(39, 10), ColorToRGB(cl3DDkShadow));
  EXPECT_EQ(normal.At(38, 10), ColorToRGB(clBtnShadow));
}

}  // namespace

namespace {

// Ultra-flat and Office 11 buttons of an editor without a border: a ring in the look's highlight
// colour round the look's own pressed or hot face; a normal button shows the look's plain face in a
// ring of that face, a disabled one the button face colour.
TEST_F(EditButtonSheetTest, UltraFlatAndOffice11ButtonsTakeTheirLooksColours) {
  for (const bool office11 : {false, true})
    for (const Byte state : {ebsDisabled, ebsNormal, ebsPressed, ebsSelected}) {
      SCOPED_TRACE(std::string(office11 ? "Office 11, state " : "ultra-flat, state ") + std::to_string(state));
      TPixelSheet sheet(80, 31, RGB(192, 192, 192));
      TcxCustomEditProperties properties(nullptr);
      properties.Buttons()->Add()->SetKind(bkText);  // no caption: the face alone
      TcxEditStyle style(nullptr, false, nullptr, csNormalIndex);
      style.SetTransparentBorder(false);
      style.SetBorderStyle(ebsNone);
      style.SetButtonStyle(office11 ? btsOffice11 : btsUltraFlat);
      style.SetColor(clWindow);
      TcxCustomEditViewData data(&properties, &style, false);
      TcxCustomEditViewInfo info;
      data.Calculate(sheet.Canvas(), TRect{0, 0, 70, 21}, TPoint{-1, -1}, 0, {}, &info, false);
      ASSERT_EQ(info.Buttons.size(), 1u);
      info.Buttons[0]->Data.State = state;
      info.Translate(5, 5);
      info.DrawContent(sheet.Canvas());
      const TRect b = info.Buttons[0]->Bounds;
      ASSERT_GT(b.right - b.left, 6);
      const bool lit = state == ebsPressed || state == ebsSelected;
      TColor face = clBtnFace;
      if (lit)
        face = (office11 ? static_cast<TcxCustomLookAndFeelPainter*>(TcxOffice11LookAndFeelPainter::Instance())
                         : TcxUltraFlatLookAndFeelPainter::Instance())
                   ->ButtonFaceColor(state == ebsPressed ? cxbsPressed : cxbsHot);
      else if (state == ebsNormal && office11)
        face = TcxOffice11LookAndFeelPainter::Instance()->ButtonFaceColor(cxbsNormal);
      const TColor ring = lit ? (office11 ? Office11Color(21) : clHighlight) : face;
      EXPECT_EQ(ring, lit ? HighlightBorderColor(office11) : face);
      const COLORREF wantFace = ColorToRGB(face) & 0xFFFFFF, wantRing = ColorToRGB(ring) & 0xFFFFFF;
      const Integer cy = (b.top + b.bottom) / 2, cx = (b.left + b.right) / 2;
      for (const TPoint p : {TPoint{b.left, cy}, TPoint{b.right - 1, cy}, TPoint{cx, b.top}, TPoint{cx, b.bottom - 1}})
        EXPECT_EQ(sheet.At(p.x, p.y), wantRing) << "ring at " << p.x << "," << p.y;
      for (Integer x = b.left + 2; x < b.right - 2; ++x)
        EXPECT_EQ(sheet.At(x, cy), wantFace) << "face at " << x;
      if (office11 == lit) Write(sheet, office11 ? "edit_button_office11" : "edit_button_ultraflat");
    }
}

}  // namespace

namespace {

// A skin whose edit button faces are left out, so what lies under them shows.
class TFacelessSkin : public TcxOffice11LookAndFeelPainter {
public:
  void PaintEditButtonFace(TcxCanvas*, const TRect&, TcxEditBtnKind, TcxButtonState) override {}
};

// Office 11 buttons asking for gradients are filled top to bottom with the look's gradient, but
// with a skin selected the fill under the skin's face is one solid colour.
TEST_F(EditButtonSheetTest, Office11GradientButtonsAreSolidUnderASkin) {
  TFacelessSkin skin;
  // The blue scheme, whose gradient pairs are two colours in every state.
  SetOffice11SchemeForTesting(1);
  ReloadOffice11Palette();
  struct TRestore {
    ~TRestore() {
      SetOffice11SchemeForTesting(-1);
      ReloadOffice11Palette();
    }
  } restore;
  ASSERT_TRUE(UsesThemedOffice11Colors());
  for (const bool skinned : {false, true})
    for (const Byte state : {ebsNormal, ebsPressed, ebsSelected}) {
      SCOPED_TRACE(std::string(skinned ? "skinned, state " : "plain, state ") + std::to_string(state));
      TPixelSheet sheet(80, 31, RGB(192, 192, 192));
      TcxCustomEditProperties properties(nullptr);
      properties.Buttons()->Add()->SetKind(bkText);
      TcxEditStyle style(nullptr, false, nullptr, csNormalIndex);
      style.SetTransparentBorder(false);
      style.SetBorderStyle(ebsNone);
      style.SetButtonStyle(btsOffice11);
      style.SetGradientButtons(true);
      style.SetColor(clWindow);
      TcxCustomEditViewData data(&properties, &style, false);
      TcxCustomEditViewInfo info;
      data.Calculate(sheet.Canvas(), TRect{0, 0, 70, 21}, TPoint{-1, -1}, 0, {}, &info, false);
      ASSERT_EQ(info.Buttons.size(), 1u);
      info.Buttons[0]->Data.State = state;
      if (skinned) info.SkinPainter = &skin;
      info.Translate(5, 5);
      info.DrawContent(sheet.Canvas());
      const TRect b = info.Buttons[0]->Bounds;
      const Integer cx = (b.left + b.right) / 2;
      std::set<COLORREF> fill;
      for (Integer y = b.top + 2; y < b.bottom - 2; ++y) fill.insert(sheet.At(cx, y));
      if (skinned)
        EXPECT_EQ(fill.size(), 1u) << "one solid colour";
      else
        EXPECT_GT(fill.size(), 2u) << "a gradient from top to bottom";
      if (state == ebsSelected) Write(sheet, skinned ? "edit_button_office11_skinned" : "edit_button_office11_gradient");
    }
}

// Under a skin that leaves the background to the editor, a button painted without an editor is
// filled with the window colour when it is the default button and with the button face otherwise,
// not with the style's colour.
TEST_F(EditButtonSheetTest, ASkinnedButtonWithoutAnEditorTakesTheButtonColours) {
  TFacelessSkin skin;
  for (const bool isDefault : {true, false}) {
    SCOPED_TRACE(isDefault ? "default button" : "other button");
    TPixelSheet sheet(80, 31, RGB(1, 2, 3));
    TcxCustomEditProperties properties(nullptr);
    TcxEditButton* button = properties.Buttons()->Add();
    button->SetKind(bkText);
    button->SetDefault(isDefault);
    TcxEditStyle style(nullptr, false, nullptr, csNormalIndex);
    style.SetTransparentBorder(false);
    style.SetBorderStyle(ebsNone);
    style.SetColor(RGB(200, 230, 200));
    TcxCustomEditViewData data(&properties, &style, false);
    TcxCustomEditViewInfo info;
    data.Calculate(sheet.Canvas(), TRect{0, 0, 70, 21}, TPoint{-1, -1}, 0, {}, &info, false);
    ASSERT_EQ(info.Buttons.size(), 1u);
    ASSERT_EQ(info.Edit, nullptr);
    info.SkinPainter = &skin;
    info.DrawContent(sheet.Canvas());
    const TRect b = info.Buttons[0]->Bounds;
    EXPECT_EQ(sheet.At((b.left + b.right) / 2, (b.top + b.bottom) / 2),
              ColorToRGB(isDefault ? clWindow : clBtnFace) & 0xFFFFFF);
  }
}

}  // namespace

namespace {

// A transparent button is painted over its whole bounds: the editor's background leaves the
// buttons out, so a pixel the button skips keeps whatever the last picture (a hot ring) left there.
TEST_F(EditButtonSheetTest, TransparentButtonsCoverTheirWholeBounds) {
  const COLORREF fill = RGB(9, 99, 9);
  for (const TcxEditButtonStyle buttonStyle : {btsSimple, btsUltraFlat, btsOffice11})
    for (const Byte state : {ebsDisabled, ebsNormal}) {
      SCOPED_TRACE("style " + std::to_string(buttonStyle) + ", state " + std::to_string(state));
      auto paint = [&](TPixelSheet& sheet, Byte AState) {
        TcxCustomEditProperties properties(nullptr);
        properties.Buttons()->Add()->SetKind(bkText);  // no caption: the face alone
        TcxEditStyle style(nullptr, false, nullptr, csNormalIndex);
        style.SetTransparentBorder(false);
        style.SetBorderStyle(ebsNone);
        style.SetButtonStyle(buttonStyle);
        style.SetButtonTransparency(ebtAlways);
        style.SetColor(RGB(200, 230, 200));
        TcxCustomEditViewData data(&properties, &style, false);
        TcxCustomEditViewInfo info;
        data.Calculate(sheet.Canvas(), TRect{0, 0, 60, 20}, TPoint{-1, -1}, 0, {}, &info, false);
        info.Buttons[0]->Data.State = AState;
        info.DrawContent(sheet.Canvas());
        return info.Buttons[0]->Bounds;
      };
      // The pointer left the button: its hot picture is painted over by the plain one.
      TPixelSheet fresh(60, 20, fill), after(60, 20, fill);
      paint(after, ebsSelected);
      const TRect b = paint(after, state);
      ASSERT_EQ(b, paint(fresh, state));
      ASSERT_GT(b.right - b.left, 4);
      for (Integer y = b.top; y < b.bottom; ++y)
        for (Integer x = b.left; x < b.right; ++x) {
          EXPECT_NE(fresh.At(x, y), fill) << "left unpainted at " << x << "," << y;
          EXPECT_EQ(after.At(x, y), fresh.At(x, y)) << "kept from the hot picture at " << x << "," << y;
        }
    }
}

}  // namespace
