// A borderless bar over the whole bottom row looks like a status bar: a strip above its links and
// a size grip in its right end that sizes the form.
#include "dxBarControls.h"
#include "dxBarPainters.h"
#include "dxOffice11.h"
#include "ImageCodecs.h"
#include "BarsTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>
#include <fstream>

namespace {

class TStatusBarForm : public TForm {
  VC_DECLARE_CLASS(TStatusBarForm, TForm)
public:
  explicit TStatusBarForm(TComponent* AOwner) : TForm(AOwner) {}
};
VC_IMPLEMENT_CLASS(TStatusBarForm) {}

String StatusBarText(const String& Name, const String& Style, bool Borderless, bool WholeRow, const String& Item) {
  return "    object " + Name + ": TdxBar\n      Caption = '" + Name + "'\n      DockingStyle = " + Style +
         "\n      DockedDockingStyle = " + Style + "\n      Row = 0\n      DockedLeft = 0\n      DockedTop = 0\n" +
         (Borderless ? "      BorderStyle = bbsNone\n" : "") + (WholeRow ? "      WholeRow = True\n" : "") +
         "      Visible = True\n      ItemLinks = <\n        item\n          ItemName = '" + Item +
         "'\n        end>\n    end\n";
}

String StatusFormText() {
  return "object StatusBarForm: TStatusBarForm\n  Left = 40\n  Top = 30\n  Width = 360\n  Height = 220\n"
         "  object Manager: TdxBarManager\n    Categories.Strings = ('Default')\n"
         "    DockControlHeights = (0 0 0 0)\n"
         "    object Ready: TdxBarStatic\n      Caption = 'Ready'\n      Category = 0\n    end\n"
         "    object Open: TdxBarButton\n      Caption = '&Open'\n      Category = 0\n    end\n"
         "    object Plain: TdxBarButton\n      Caption = 'Plain'\n      Category = 0\n    end\n" +
         StatusBarText("StatusBar", "dsBottom", true, true, "Ready") + StatusBarText("ToolsBar", "dsTop", false, false, "Open") +
         StatusBarText("PlainBar", "dsTop", true, false, "Plain") + "  end\nend\n";
}

class BarStatusBarTest : public TStreamedBarsTest<TStatusBarForm> {
public:
  void SetUp() override {
    TStreamedBarsTest::SetUp();
    RegisterClass(TStatusBarForm::StaticClass());
    OpenForm(StatusFormText());
  }
};

TEST_F(BarStatusBarTest, TheStatusBarKeepsItsTopStripAndGripOutsideItsLinks) {
  TdxBarControl* status = Window("StatusBar");
  ASSERT_NE(status, nullptr);
  ASSERT_TRUE(Manager->GetBarByName("StatusBar")->IsStatusBarLike());
  EXPECT_TRUE(status->SizeGripShown());
  const Integer grip = GetSystemMetrics(SM_CXHSCROLL);
  TRect w = WindowRect(status);
  TPoint client = status->ClientToScreen(TPoint{0, 0});
  EXPECT_EQ(client.x, w.left);
  EXPECT_EQ(client.y, w.top + 2);
  EXPECT_EQ(status->ClientWidth(), w.right - w.left - grip);
  EXPECT_EQ(status->ClientHeight(), w.bottom - w.top - 2);
  // The bar lies over the whole bottom row of the form.
  EXPECT_EQ(w.right - w.left, Form->ClientWidth());
  EXPECT_EQ(Form->ClientToScreen(TPoint{0, Form->ClientHeight()}).y, w.bottom);

  struct Case {
    TPoint At;
    LRESULT Hit;
  };
  for (const Case& c : {Case{{w.right - 2, w.bottom - 2}, HTBOTTOMRIGHT}, Case{{w.right - grip, w.bottom - 1}, HTBOTTOMRIGHT},
                        Case{{w.right - grip - 1, w.bottom - 2}, HTCLIENT}, Case{{w.left + 5, w.top + 5}, HTCLIENT}}) {
    EXPECT_EQ(SendMessage(status->Handle(), WM_NCHITTEST, 0, MAKELPARAM(c.At.x, c.At.y)), c.Hit)
        << c.At.x - w.left << "," << c.At.y - w.top;
  }
  // The grip's picture: its dark lines over the dock's face, the face everywhere above the links.
  Integer shadows = 0;
  for (Integer y = w.bottom - grip; y < w.bottom; ++y)
    for (Integer x = w.right - grip; x < w.right; ++x)
      if (FDisplay.ScreenPixel(x, y) == (ColorToRGB(clBtnShadow) & 0xFFFFFF)) ++shadows;
  EXPECT_GT(shadows, 4);
  for (Integer x = w.left; x < w.right; x += 7) {
    EXPECT_EQ(FDisplay.ScreenPixel(x, w.top), ColorToRGB(clBtnFace) & 0xFFFFFF) << x;
    EXPECT_EQ(FDisplay.ScreenPixel(x, w.top + 1), ColorToRGB(clBtnFace) & 0xFFFFFF) << x;
  }
  TRect f = WindowRect(Form);
  SaveScreen(TRect{f.left, f.top, f.right, f.bottom}, "status-bar-grip");
}

TEST_F(BarStatusBarTest, DraggingTheGripSizesTheForm) {
  TdxBarControl* status = Window("StatusBar");
  const Integer width = Form->Width(), height = Form->Height(), left = Form->Left(), top = Form->Top();
  TRect w = WindowRect(status);
  FDisplay.MoveMouse(w.right - 3, w.bottom - 3);
  FDisplay.Press();
  FDisplay.MoveMouse(w.right + 20, w.bottom + 10);
  FDisplay.MoveMouse(w.right + 57, w.bottom + 31);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(Form->Width(), width + 60);
  EXPECT_EQ(Form->Height(), height + 34);
  EXPECT_EQ(Form->Left(), left);
  EXPECT_EQ(Form->Top(), top);
  // The bar followed: still the whole bottom row, the grip at the new corner.
  status = Window("StatusBar");
  TRect after = WindowRect(status);
  EXPECT_EQ(after.right - after.left, Form->ClientWidth());
  EXPECT_TRUE(status->SizeGripShown());
  EXPECT_EQ(SendMessage(status->Handle(), WM_NCHITTEST, 0, MAKELPARAM(after.right - 2, after.bottom - 2)), HTBOTTOMRIGHT);
}

TEST_F(BarStatusBarTest, AMaximizedFormShowsNoGripAndRestoringBringsItBack) {
  TdxBarControl* status = Window("StatusBar");
  Form->SetWindowState(wsMaximized);
  Pump();
  status = Window("StatusBar");
  EXPECT_FALSE(status->SizeGripShown());
  TRect w = WindowRect(status);
  EXPECT_EQ(status->ClientWidth(), w.right - w.left);
  EXPECT_NE(SendMessage(status->Handle(), WM_NCHITTEST, 0, MAKELPARAM(w.right - 2, w.bottom - 2)), HTBOTTOMRIGHT);
  Form->SetWindowState(wsNormal);
  Pump();
  status = Window("StatusBar");
  EXPECT_TRUE(status->SizeGripShown());
  w = WindowRect(status);
  EXPECT_EQ(status->ClientWidth(), w.right - w.left - GetSystemMetrics(SM_CXHSCROLL));
}

TEST_F(BarStatusBarTest, ABorderlessDockedBarHasNoFrameAndNoDragArea) {
  TdxBarControl* plain = Window("PlainBar");
  TdxBarControl* tools = Window("ToolsBar");
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(tools, nullptr);
  TRect w = WindowRect(plain);
  EXPECT_EQ(plain->ClientWidth(), w.right - w.left);
  EXPECT_EQ(plain->ClientHeight(), w.bottom - w.top);
  EXPECT_FALSE(plain->SizeGripShown());
  // A bar with its border keeps the frame and the drag area.
  TRect t = WindowRect(tools);
  EXPECT_LT(tools->ClientWidth(), t.right - t.left);
  // The status-bar form needs the whole row: without it the bottom bar has no grip.
  Manager->GetBarByName("StatusBar")->SetWholeRow(false);
  Pump();
  EXPECT_FALSE(Manager->GetBarByName("StatusBar")->HasSizeGrip());
}

// The classic looks put a floating bar's mark at the caption's left end (13 wide, the text
// after it); the flat looks put a caption-high square at its right end, before the close button.
TEST_F(BarStatusBarTest, AFloatingBarShowsItsMarkInItsCaptionWhereItsLookPutsIt) {
  struct TCase {
    TdxBarManagerStyle Style;
    bool AtLeftEnd;
  } cases[] = {{bmsEnhanced, true}, {bmsFlat, false}, {bmsOffice11, false}};
  TdxBar* bar = Manager->GetBarByName("ToolsBar");
  bar->SetDockingStyle(dsNone);
  Pump();
  TdxBarControl* w = Window("ToolsBar");
  ASSERT_EQ(w->DockingStyle(), dsNone);
  for (const TCase& c : cases) {
    Manager->SetStyle(c.Style);
    bar->SetShowMark(true);
    bar->SetCaption("Tools");
    Pump();
    TdxBarPainter* painter = w->Painter();
    ASSERT_TRUE(painter->OffersCustomizeMark());
    EXPECT_TRUE(w->ShowsCaptionMark());
    TRect caption = w->FloatingCaptionRect();
    Integer h = caption.bottom - caption.top;
    TRect mark = w->CaptionMarkRect();
    if (c.AtLeftEnd) {
      EXPECT_EQ(mark.left, caption.left) << c.Style;
      EXPECT_EQ(mark.right - mark.left, 13) << c.Style;
    } else {
      EXPECT_EQ(mark.right, caption.right - h - 1) << c.Style;
      EXPECT_EQ(mark.right - mark.left, h) << c.Style;
    }
    // The arrow's pixels in the mark: rows of 7, 5, 3, 1.
    auto arrowPixels = [&] {
      SendMessage(w->Handle(), WM_NCPAINT, 1, 0);
      TRect wr = WindowRect(w);
      COLORREF arrow = ColorToRGB(painter->CaptionButtonColor(0)) & 0xFFFFFF;
      Integer n = 0;
      for (Integer y = mark.top; y < mark.bottom; ++y)
        for (Integer x = mark.left; x < mark.right; ++x) n += FDisplay.ScreenPixel(wr.left + x, wr.top + y) == arrow;
      return n;
    };
    EXPECT_EQ(arrowPixels(), 16) << c.Style;
    // The caption text keeps off the mark: a long caption leaves the mark's arrow alone, and
    // after a mark at the left end the text starts at once.
    bar->SetCaption("Tools tools tools tools tools tools tools tools tools tools");
    EXPECT_EQ(arrowPixels(), 16) << c.Style;
    if (c.AtLeftEnd) {
      TRect wr = WindowRect(w);
      COLORREF text = ColorToRGB(painter->FloatingCaptionTextColor()) & 0xFFFFFF;
      Integer firstText = -1;
      for (Integer x = caption.left; x < caption.right && firstText < 0; ++x)
        for (Integer y = caption.top; y < caption.bottom; ++y)
          if (FDisplay.ScreenPixel(wr.left + x, wr.top + y) == text && (x >= mark.right || x < mark.left)) {
            firstText = x;
            break;
          }
      EXPECT_GE(firstText, mark.right + 3) << c.Style;
      EXPECT_LE(firstText, mark.right + 6) << c.Style;
    }
    if (c.Style == bmsEnhanced) {
      TRect wr = WindowRect(w);
      SaveScreen(TRect{wr.left - 4, wr.top - 4, wr.right + 4, wr.bottom + 4}, "floating-caption-mark");
    }
    // Without the mark the square is the caption's (the text, which reached it, taken away).
    bar->SetShowMark(false);
    bar->SetCaption("");
    EXPECT_FALSE(w->ShowsCaptionMark());
    EXPECT_EQ(arrowPixels(), 0) << c.Style;
  }
}

// In the Office 11 look a docked bar's mark reaches into the bar's outline (a pixel over its top,
// to the right edge), so its gradient runs on into the frame; a bar without border keeps it in
// its client area, its glyph moved in from the far edges.
TEST_F(BarStatusBarTest, TheOffice11MarkReachesIntoTheOutlineOfABarWithABorderOnly) {
  Manager->SetStyle(bmsOffice11);
  Pump();
  struct TCase {
    const char* Bar;
    bool Reaches;
  } cases[] = {{"ToolsBar", true}, {"PlainBar", false}};
  for (const TCase& c : cases) {
    TdxBarControl* w = Window(c.Bar);
    ASSERT_NE(w, nullptr) << c.Bar;
    ASSERT_TRUE(w->ShowsMark()) << c.Bar;
    EXPECT_EQ(w->PlainBorderForMark(), !c.Reaches) << c.Bar;
    TRect mark = w->MarkRect();
    const Integer cw = w->ClientWidth(), ch = w->ClientHeight(), size = w->Painter()->ToolbarMarkSize();
    TRect strip{cw - size, 0, cw, ch};
    TRect expected = c.Reaches ? TRect{strip.left, -1, cw + 2, ch + 1} : strip;
    EXPECT_EQ(mark.left, expected.left) << c.Bar;
    EXPECT_EQ(mark.top, expected.top) << c.Bar;
    EXPECT_EQ(mark.right, expected.right) << c.Bar;
    EXPECT_EQ(mark.bottom, expected.bottom) << c.Bar;
    if (!c.Reaches) continue;
    RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    // The frame column right of the client area shows the mark's gradient of the same row; the
    // outermost one is the mark's outline, in its edge colour.
    TPoint origin = w->ClientToScreen(TPoint{0, 0});
    for (Integer y : {2, ch / 2, ch - 3}) {
      EXPECT_EQ(FDisplay.ScreenPixel(origin.x + cw, origin.y + y), FDisplay.ScreenPixel(origin.x + cw - size + 1, origin.y + y))
          << c.Bar << " row " << y;
      EXPECT_EQ(ScreenAt(origin.x + cw + 1, origin.y + y) & 0xFFFFFF, ColorToRGB(Office11Color(o11D2)) & 0xFFFFFF)
          << c.Bar << " row " << y;
    }
    TRect wr = WindowRect(w);
    SaveScreen(TRect{wr.left - 4, wr.top - 4, wr.right + 4, wr.bottom + 4}, "office11-mark-in-frame");
  }
}

// On a plain border the Office 11 mark's glyphs lie 2 pixels further from its far end and a pixel
// further from its bottom; a vertical bar's arrow a pixel further from the right and 2 from the bottom.
TEST_F(BarStatusBarTest, TheOffice11MarkGlyphMovesInOnAPlainBorder) {
  TdxBarOffice11Painter painter;
  for (bool horizontal : {true, false}) {
    const TRect mark = horizontal ? TRect{10, 10, 21, 36} : TRect{10, 10, 36, 21};
    auto glyphPixels = [&](bool Plain) {
      TcxBitmap bitmap(48, 48);
      HDC dc = bitmap.Canvas()->Handle();
      RECT all{0, 0, 48, 48};
      FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      painter.DrawMarkGlyph(dc, mark, horizontal, horizontal, 0, Plain);
      std::vector<TPoint> pixels;
      for (Integer y = 0; y < 48; ++y)
        for (Integer x = 0; x < 48; ++x)
          if ((GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF) pixels.push_back(TPoint{x, y});
      return pixels;
    };
    std::vector<TPoint> outlined = glyphPixels(false), plain = glyphPixels(true);
    ASSERT_FALSE(outlined.empty());
    ASSERT_EQ(plain.size(), outlined.size());
    const TPoint shift = horizontal ? TPoint{-2, -1} : TPoint{-1, -2};
    for (size_t i = 0; i < plain.size(); ++i) {
      EXPECT_EQ(plain[i].x, outlined[i].x + shift.x) << horizontal << " " << i;
      EXPECT_EQ(plain[i].y, outlined[i].y + shift.y) << horizontal << " " << i;
    }
  }
}

// A bar's own colour fills its background, except on a status-bar-like bar, which keeps the
// dock's background; the bar's own picture comes before either.
TEST_F(BarStatusBarTest, ABarsColourFillsItsBackgroundUnlessItLooksLikeAStatusBar) {
  struct TCase {
    const char* Bar;
    bool Picture;
    COLORREF Expected;
  } cases[] = {{"ToolsBar", false, RGB(255, 0, 0)},
               {"StatusBar", false, ColorToRGB(clBtnFace) & 0xFFFFFF},
               {"ToolsBar", true, RGB(0, 0, 255)}};
  for (const TCase& c : cases) {
    TdxBar* bar = Manager->GetBarByName(c.Bar);
    bar->SetColor(clRed);
    if (c.Picture) {
      TBitmap picture;
      picture.SetPixelFormat(pf32bit);
      picture.SetSize(4, 4);
      picture.Canvas()->Brush()->SetColor(clBlue);
      picture.Canvas()->FillRect(TRect{0, 0, 4, 4});
      bar->SetBackgroundBitmap(&picture);
    }
    Pump();
    TdxBarControl* w = Window(c.Bar);
    ASSERT_NE(w, nullptr) << c.Bar;
    TBitmap target;
    target.SetPixelFormat(pf32bit);
    target.SetSize(12, 12);
    HDC dc = target.Canvas()->Handle();
    w->DrawBackground(dc, TRect{0, 0, 12, 12});
    EXPECT_EQ(GetPixel(dc, 6, 6) & 0xFFFFFF, c.Expected) << c.Bar << " " << c.Picture;
    if (!c.Picture) {
      TRect f = WindowRect(Form);
      SaveScreen(TRect{f.left, f.top, f.right, f.bottom}, std::string("bar-colour-") + c.Bar);
    }
    bar->SetColor(clDefault);
    TBitmap none;
    bar->SetBackgroundBitmap(&none);
  }
}

}  // namespace
