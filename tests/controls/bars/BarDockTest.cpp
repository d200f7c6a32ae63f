// Toolbars and their dock sites on the headless display: what each spot of a bar does under the
// pointer, moving bars with the mouse held by a window that outlives the bar's own, and the sites'
// answers to sizing, activation and painting.
#include "dxBarControls.h"
#include "dxBarPainters.h"
#include "platform/vcl/VclTestUtil.h"

#include <gtest/gtest.h>

namespace {

class TDockTestForm : public TForm {
  VC_DECLARE_CLASS(TDockTestForm, TForm)
public:
  explicit TDockTestForm(TComponent* AOwner) : TForm(AOwner) {}
};
VC_IMPLEMENT_CLASS(TDockTestForm) {}

String DockBar(const String& Name, const String& Style, int Row, int Left, const String& Extra,
               std::initializer_list<const char*> Items) {
  String s = "    object " + Name + ": TdxBar\n      Caption = '" + Name + "'\n      DockingStyle = " + Style +
             "\n      DockedDockingStyle = " + (Style == "dsNone" ? String("dsTop") : Style) +
             "\n      Row = " + std::to_string(Row) + "\n      DockedLeft = " + std::to_string(Left) +
             "\n      DockedTop = 0\n      FloatLeft = 300\n      FloatTop = 260\n" + Extra +
             "      Visible = True\n      ItemLinks = <";
  for (const char* i : Items) s += "\n        item\n          ItemName = '" + String(i) + "'\n        end";
  return s + ">\n    end\n";
}

String DockFormText() {
  auto button = [](const String& Name) {
    return "    object " + Name + ": TdxBarButton\n      Caption = '" + Name + "'\n      Category = 0\n    end\n";
  };
  return "object DockTestForm: TDockTestForm\n  Left = 30\n  Top = 30\n  Width = 420\n  Height = 260\n"
         "  object Manager: TdxBarManager\n    Categories.Strings = ('Default')\n"
         "    DockControlHeights = (0 0 0 0)\n" +
         button("Open") + button("Save") + button("Cut") + button("Zoom") + button("Ready") +
         DockBar("FileBar", "dsTop", 0, 0, "", {"Open", "Save"}) + DockBar("EditBar", "dsTop", 0, 160, "", {"Cut"}) +
         DockBar("ToolsBar", "dsNone", 0, 0, "", {"Zoom"}) +
         DockBar("StatusBar", "dsBottom", 0, 0, "      BorderStyle = bbsNone\n      WholeRow = True\n", {"Ready"}) +
         "  end\nend\n";
}

class BarDockTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    InitializeDxBar();
    RegisterClass(TDockTestForm::StaticClass());
    Form = static_cast<TDockTestForm*>(ReadComponentFromText(DockFormText(), nullptr));
    Manager = FindOwnedBarManager(Form);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    delete Form;
    FinalizeDxBar();
    TVclTest::TearDown();
  }
  TdxBar* BarOf(const String& Name) const { return Manager->GetBarByName(Name); }
  TdxBarControl* Window(const String& Name) const { return BarOf(Name)->GetBarControl(); }
  static TRect WindowRect(TWinControl* C) {
    RECT r{};
    GetWindowRect(C->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }
  static TPoint LinkCentre(TdxBarControl* W, Integer Index) {
    TRect r = W->GetItemScreenRect(W->Bar()->ItemLinks()->GetLink(Index)->Control());
    return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // A press, a few moves and a release: the bar's move loop runs on the queued input.
  void DragFrom(TPoint From, std::initializer_list<TPoint> Path) {
    FDisplay.MoveMouse(From.x, From.y);
    FDisplay.Press();
    for (TPoint p : Path) FDisplay.MoveMouse(p.x, p.y);
    FDisplay.Release();
    Pump();
  }

  TDockTestForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
};

TEST_F(BarDockTest, EverySpotOfABarAnswersItsPlatformResultAndItsOwnHitCode) {
  TdxBarControl* file = Window("FileBar");
  TdxBarControl* tools = Window("ToolsBar");
  TdxBarControl* status = Window("StatusBar");
  ASSERT_TRUE(file && tools && status);
  ASSERT_TRUE(file->ShowsMark());
  ASSERT_TRUE(status->SizeGripShown());
  const TRect f = WindowRect(file), t = WindowRect(tools), s = WindowRect(status);
  const TPoint fileClient = file->ClientToScreen(TPoint{0, 0});
  const TRect fileMark = file->MarkRect();
  const TRect close = tools->CloseButtonRect(), caption = tools->FloatingCaptionRect();
  const TRect grip = status->SizeGripRect();
  const TPoint toolsClient = tools->ClientToScreen(TPoint{0, 0});
  const TRect statusReady = status->GetItemScreenRect(status->Bar()->ItemLinks()->GetLink(0)->Control());
  ASSERT_LT(statusReady.right + 20, s.right - (grip.right - grip.left) - 4);
  struct TCase {
    const char* Name;
    TdxBarControl* W;
    TPoint At;
    LRESULT Result;
    Integer HitCode;
  } cases[] = {
      {"docked grip", file, {f.left + 2, (f.top + f.bottom) / 2}, HTCLIENT, HTCAPTION},
      {"docked button", file, LinkCentre(file, 0), HTCLIENT, 0},
      {"docked empty spot", status, {statusReady.right + 20, statusReady.top + 2}, HTCLIENT, HTCAPTION},
      {"docked mark", file, {fileClient.x + fileMark.left + 2, fileClient.y + 3}, HTCLIENT, 0},
      {"floating caption", tools, {t.left + caption.left + 6, t.top + caption.top + 2}, HTCLIENT, HTCAPTION},
      {"floating close", tools, {t.left + close.left + 2, t.top + close.top + 2}, HTCLIENT, HTCLOSE},
      {"floating top band", tools, {t.left + 20, t.top}, HTTOP, HTTOP},
      {"floating left band", tools, {t.left, toolsClient.y + 2}, HTLEFT, HTLEFT},
      {"floating button", tools, LinkCentre(tools, 0), HTCLIENT, 0},
      {"status size grip", status, {s.left + grip.right - 2, s.top + grip.bottom - 2}, HTBOTTOMRIGHT, HTBOTTOMRIGHT},
      {"status strip", status, {s.left + 5, s.top + 1}, HTCLIENT, HTCAPTION},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(SendMessage(c.W->Handle(), WM_NCHITTEST, 0, MAKELPARAM(c.At.x, c.At.y)), c.Result);
    EXPECT_EQ(c.W->HitCode(), c.HitCode);
  }
}

TEST_F(BarDockTest, TheGripShowsTheMoveCursorOnlyWhileTheBarCanMove) {
  TdxBarControl* file = Window("FileBar");
  const TRect f = WindowRect(file);
  const TPoint grip{f.left + 2, (f.top + f.bottom) / 2}, button = LinkCentre(file, 0);
  const HCURSOR sizeAll = CursorToHandle(crSizeAll);
  struct TCase {
    bool Movable;
    TPoint At;
    bool WantSizeAll;
  } cases[] = {{true, grip, true}, {true, button, false}, {false, grip, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Movable) + " " + std::to_string(c.At.x));
    BarOf("FileBar")->SetNotDocking(c.Movable ? TdxBarDockingStyles() : TdxBarDockingStyles() << dsNone << dsLeft
                                                                            << dsTop << dsRight << dsBottom);
    FDisplay.MoveMouse(c.At.x + 200, c.At.y + 120);
    Pump();
    FDisplay.MoveMouse(c.At.x, c.At.y);
    Pump();
    EXPECT_EQ(GetCursor() == sizeAll, c.WantSizeAll);
  }
}

TEST_F(BarDockTest, ADoubleClickDocksABarThatNeverLayInASiteInANewLastRow) {
  TdxDockControl* top = Manager->Bars()->GetDockControl(dsTop);
  const Integer rows = top->GetRowCount();
  ASSERT_GT(rows, 0);
  TdxBar* tools = BarOf("ToolsBar");
  tools->SetDockedDockingStyle(dsNone);
  const TRect t = WindowRect(Window("ToolsBar"));
  const TRect caption = Window("ToolsBar")->FloatingCaptionRect();
  const TPoint at{t.left + caption.left + 6, t.top + caption.top + 2};
  FDisplay.Click(at.x, at.y);
  Pump();
  FDisplay.Click(at.x, at.y);
  Pump();
  ASSERT_EQ(tools->DockingStyle(), dsTop);
  EXPECT_EQ(top->GetRowCount(), rows + 1);
  EXPECT_EQ(tools->Row(), rows);
  EXPECT_TRUE(tools->OneOnRow());
  // Floated again and docked back, it returns to the top edge it now remembers.
  const TRect d = WindowRect(Window("ToolsBar"));
  const TPoint grip{d.left + 2, (d.top + d.bottom) / 2};
  FDisplay.Click(grip.x, grip.y);
  Pump();
  FDisplay.Click(grip.x, grip.y);
  Pump();
  ASSERT_EQ(tools->DockingStyle(), dsNone);
  EXPECT_EQ(tools->DockedDockingStyle(), dsTop);
}

TEST_F(BarDockTest, AMoveHoldsTheMouseForTheFormThroughDockingAndFloating) {
  // The docking query runs at every step of the move: it sees who holds the mouse.
  std::vector<HWND> holders;
  Manager->OnDocking = [&](TdxBar*, TdxBarDockingStyle, TdxDockControl*, bool&) { holders.push_back(GetCapture()); };
  TdxBarControl* edit = Window("EditBar");
  const TRect e = WindowRect(edit);
  const TPoint grip{e.left + 2, (e.top + e.bottom) / 2};
  const TRect zone = Manager->Bars()->GetDockControl(dsTop)->DockingZoneRect();
  // Out of the top site to float, then back over it (docking waits for the pause) and out again.
  DragFrom(grip, {{grip.x + 10, grip.y + 80}, {grip.x + 12, grip.y + 82}, {zone.left + 40, zone.top + 30},
                  {grip.x + 30, grip.y + 90}});
  ASSERT_FALSE(holders.empty());
  for (HWND h : holders) EXPECT_EQ(h, Form->Handle());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(BarOf("EditBar")->DockingStyle(), dsNone);
  // The floating window follows the last point with the pointer at its place from the press.
  TdxBarControl* w = Window("EditBar");
  ASSERT_NE(w, nullptr);
  TPoint o = w->GetDragOffsetForStyle(dsNone);
  EXPECT_EQ(w->Left(), grip.x + 30 - o.x);
  EXPECT_EQ(w->Top(), grip.y + 90 - o.y);
}

TEST_F(BarDockTest, AFloatedBarKeepsThePointerAtItsRelativePlace) {
  TdxBarControl* edit = Window("EditBar");
  const TRect e = WindowRect(edit);
  // Grabbed at the bottom of its grip (the move counts from the row's split point, a few pixels
  // above the pointer, until the bar leaves the row).
  const TPoint grip{e.left + 2, e.bottom - 2};
  const TPoint out{grip.x + 20, grip.y + 85}, on{grip.x + 26, grip.y + 90};
  DragFrom(grip, {{grip.x + 14, grip.y + 80}, out, on});
  TdxBarControl* w = Window("EditBar");
  ASSERT_EQ(w->DockingStyle(), dsNone);
  // Pressed at (2, height - 2) of the docked window: the floating window keeps that relative place.
  const TSize floating{w->Width(), w->Height()};
  const TPoint want{MulDiv(floating.cx, 2, e.right - e.left), MulDiv(floating.cy, e.bottom - e.top - 2, e.bottom - e.top)};
  EXPECT_EQ(w->Left(), on.x - want.x);
  EXPECT_EQ(w->Top(), on.y - want.y);
}

}  // namespace
