// A borderless bar over the whole bottom row looks like a status bar: a strip above its links and
// a size grip in its right end that sizes the form.
#include "dxBarControls.h"
#include "dxBarPainters.h"
#include "ImageCodecs.h"
#include "BarsTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

TEST_F(BarStatusBarTest, AFloatingBarShowsItsMarkInItsCaptionLeftOfTheCloseButton) {
  TdxBar* bar = Manager->GetBarByName("ToolsBar");
  bar->SetDockingStyle(dsNone);
  Pump();
  TdxBarControl* w = Window("ToolsBar");
  ASSERT_EQ(w->DockingStyle(), dsNone);
  TdxBarPainter* painter = w->Painter();
  ASSERT_TRUE(painter->OffersCustomizeMark());
  EXPECT_TRUE(w->ShowsCaptionMark());
  // The arrow's pixels in the caption-high square before the close button: rows of 7, 5, 3, 1.
  auto arrowPixels = [&] {
    SendMessage(w->Handle(), WM_NCPAINT, 1, 0);
    TRect wr = WindowRect(w);
    TRect caption = w->FloatingCaptionRect();
    TRect mark = painter->FloatingCaptionMarkRect(caption, bar->AllowClose());
    EXPECT_EQ(mark.right, caption.right - (caption.bottom - caption.top) - 1);
    EXPECT_EQ(mark.right - mark.left, mark.bottom - mark.top);
    Integer n = 0;
    for (Integer y = mark.top; y < mark.bottom; ++y)
      for (Integer x = mark.left; x < mark.right; ++x)
        n += FDisplay.ScreenPixel(wr.left + x, wr.top + y) == (ColorToRGB(painter->CaptionButtonColor(0)) & 0xFFFFFF);
    return n;
  };
  EXPECT_EQ(arrowPixels(), 16);
  TRect wr = WindowRect(w);
  SaveScreen(TRect{wr.left - 4, wr.top - 4, wr.right + 4, wr.bottom + 4}, "floating-caption-mark");
  // Without the mark the square is the caption's (the text, which reached it, taken away).
  bar->SetShowMark(false);
  bar->SetCaption("");
  EXPECT_FALSE(w->ShowsCaptionMark());
  EXPECT_EQ(arrowPixels(), 0);
}

}  // namespace
