// Toolbars and their dock sites on the headless display: what each spot of a bar does under the
// pointer, moving bars with the mouse held by a window that outlives the bar's own, and the sites'
// answers to sizing, activation and painting.
#include "dxBarControls.h"
#include "dxBarDesignController.h"
#include "dxBarItemControl.h"
#include "dxBarPainters.h"
#include "cxContainer.h"
#include "ExtCtrls.h"
#include "BarsTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <memory>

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

// A bar placed in the top site: its row, its left and whether it is alone in its row.
struct TPlacedBar {
  const char* Name;
  int Row, Left;
  bool Alone;
};

// A form of the given width whose manager has one button, Open, on every bar given.
String OneButtonDockForm(int Width, const String& Bars) {
  return "object DockTestForm: TDockTestForm\n  Left = 30\n  Top = 30\n  Width = " + std::to_string(Width) +
         "\n  Height = 260\n"
         "  object Manager: TdxBarManager\n    Categories.Strings = ('Default')\n"
         "    DockControlHeights = (0 0 0 0)\n"
         "    object Open: TdxBarButton\n      Caption = 'Open'\n      Category = 0\n    end\n" +
         Bars + "  end\nend\n";
}

String PlacedBars(const std::vector<TPlacedBar>& Bars) {
  String text;
  for (const TPlacedBar& b : Bars)
    text += DockBar(b.Name, "dsTop", b.Row, b.Left, b.Alone ? "      OneOnRow = True\n" : "", {"Open"});
  return text;
}

// A button whose controls note when their toolbar starts and ends a move with the pointer.
class TMoveProbeButton : public TdxBarButton {
  VC_DECLARE_CLASS(TMoveProbeButton, TdxBarButton)
public:
  explicit TMoveProbeButton(TComponent* AOwner) : TdxBarButton(AOwner) {}
};
VC_IMPLEMENT_CLASS(TMoveProbeButton) {}

class TMoveProbeControl : public TdxBarButtonControl {
public:
  using TdxBarButtonControl::TdxBarButtonControl;
  static inline std::vector<bool> Told;
  void BarMovingChanged(bool Moving) override { Told.push_back(Moving); }
  static TdxBarItemControl* Make(TdxBarItemLink* L) { return new TMoveProbeControl(L); }
};
const TdxBarItemControlClassRec MoveProbeControlRec{"TMoveProbeControl", &TMoveProbeControl::Make};

// Drives a move through phases. Timers run only while the move loop waits for input, so a
// window-less timer moves the driven clock on there (the docking pause passes) and, once the bar
// is in the state the next phase waits for, injects that phase's input.
struct TMoveScript {
  struct TPhase {
    TdxBarDockingStyle Waits;
    std::function<void()> Act;
  };
  std::function<TdxBarDockingStyle()> Style;
  std::function<void()> Seen;  // called at every tick: the test notes the bar's windows
  std::function<void()> Abort;
  std::vector<TPhase> Phases;
  size_t Next = 0;
  int Ticks = 0;
  UINT_PTR Timer = 0;
  bool Aborted = false;
};
TMoveScript* GScript = nullptr;

void ScriptTick(HWND, UINT, UINT_PTR, DWORD) {
  TMoveScript* s = GScript;
  if (!s) return;
  AdvanceClock(25);
  s->Seen();
  const bool last = s->Next + 1 == s->Phases.size();
  if (s->Next < s->Phases.size() && s->Style() == s->Phases[s->Next].Waits) {
    if (last) KillTimer(nullptr, s->Timer);
    s->Phases[s->Next++].Act();
  } else if (++s->Ticks > 200) {
    // The bar never reached the state waited for: the move ends so the test can fail.
    KillTimer(nullptr, s->Timer);
    s->Aborted = true;
    s->Abort();
  }
}

class BarDockTest : public TStreamedBarsTest<TDockTestForm> {
public:
  void SetUp() override {
    TStreamedBarsTest::SetUp();
    RegisterClass(TDockTestForm::StaticClass());
    OpenForm(DockFormText());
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
  const TRect caption = tools->FloatingCaptionRect();
  // The caption's drag area starts after a mark at its left end.
  const TRect toolsMark = tools->CaptionMarkRect();
  const Integer dragLeft = std::max<Integer>(caption.left, toolsMark.right);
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
      {"floating caption", tools, {t.left + dragLeft + 6, t.top + caption.top + 2}, HTCLIENT, HTCAPTION},
      {"floating mark", tools, {t.left + (toolsMark.left + toolsMark.right) / 2, t.top + caption.top + 2}, HTCLIENT,
       HTCLIENT},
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

// The floating close button: the standard looks hand a hit on it to the platform at once; the
// others keep it in the client and light it while the mouse is over it.
TEST_F(BarDockTest, TheCloseButtonIsHotTrackedByTheBarOrHandedToThePlatformByLook) {
  struct TCase {
    TdxBarManagerStyle Style;
    const char* Name;
    LRESULT Result;
    Integer HitCode, HotState;
  } cases[] = {{bmsStandard, "standard", HTCLOSE, HTCLIENT, 0},
               {bmsEnhanced, "enhanced", HTCLOSE, HTCLIENT, 0},
               {bmsFlat, "flat", HTCLIENT, HTCLOSE, 1},
               {bmsOffice11, "office11", HTCLIENT, HTCLOSE, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Manager->SetStyle(c.Style);
    Pump();
    TdxBarControl* tools = Window("ToolsBar");
    const TRect t = WindowRect(tools), close = tools->CloseButtonRect();
    ASSERT_FALSE(IsRectEmpty(&close));
    const TPoint on{t.left + (close.left + close.right) / 2, t.top + (close.top + close.bottom) / 2};
    EXPECT_EQ(SendMessage(tools->Handle(), WM_NCHITTEST, 0, MAKELPARAM(on.x, on.y)), c.Result);
    EXPECT_EQ(tools->HitCode(), c.HitCode);
    // Over the button, then over the bar's link, then away from the bar.
    FDisplay.MoveMouse(on.x, on.y);
    Pump();
    EXPECT_EQ(tools->CloseButtonState(), c.HotState);
    if (c.HotState) SaveScreen(TRect{t.left - 4, t.top - 4, t.right + 4, t.bottom + 4}, std::string("floating-close-hot-") + c.Name);
    const TPoint link = LinkCentre(tools, 0);
    FDisplay.MoveMouse(link.x, link.y);
    Pump();
    EXPECT_EQ(tools->CloseButtonState(), 0);
    FDisplay.MoveMouse(on.x, on.y);
    Pump();
    FDisplay.MoveMouse(t.right + 40, t.bottom + 40);
    Pump();
    EXPECT_EQ(tools->CloseButtonState(), 0);
    // An active bar keeps its lit close button when the mouse leaves it.
    if (c.HotState) {
      FDisplay.MoveMouse(on.x, on.y);
      Pump();
      tools->SetActiveState(true);
      ASSERT_TRUE(tools->Active());
      FDisplay.MoveMouse(t.right + 40, t.bottom + 40);
      Pump();
      EXPECT_EQ(tools->CloseButtonState(), 1);
      tools->SetActiveState(false);
      FDisplay.MoveMouse(on.x, on.y);
      Pump();
      FDisplay.MoveMouse(t.right + 40, t.bottom + 40);
      Pump();
      EXPECT_EQ(tools->CloseButtonState(), 0);
    }
    // Pressed and released on it, the bar closes either way.
    DragFrom(on, {});
    EXPECT_FALSE(BarOf("ToolsBar")->Visible());
    BarOf("ToolsBar")->SetVisible(true);
    Pump();
  }
}

// An end without a begin does not make the next begin count for nothing.
TEST_F(BarDockTest, AnUnmatchedEndOfUpdateLeavesTheNextUpdateCounting) {
  TdxBarControl* tools = Window("ToolsBar");
  ASSERT_TRUE(tools && !tools->IsUpdating());
  tools->EndUpdate();
  EXPECT_FALSE(tools->IsUpdating());
  tools->BeginUpdate();
  EXPECT_TRUE(tools->IsUpdating());
  tools->EndUpdate();
  EXPECT_FALSE(tools->IsUpdating());
}

// Only a floating bar that may be closed has a close button: a main menu keeps its caption end
// for moving, and a press there leaves it shown.
TEST_F(BarDockTest, OnlyAFloatingBarThatMayBeClosedHasACloseButton) {
  struct TCase {
    const char* Name;
    bool AllowClose, MainMenu, Shown;
  } cases[] = {{"closable", true, false, true}, {"close not allowed", false, false, false}, {"main menu", true, true, false}};
  TdxBar* bar = BarOf("ToolsBar");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    bar->SetAllowClose(c.AllowClose);
    bar->SetIsMainMenu(c.MainMenu);
    Pump();
    TdxBarControl* tools = Window("ToolsBar");
    ASSERT_TRUE(tools && tools->DockingStyle() == dsNone);
    EXPECT_EQ(tools->HasCloseButton(), c.Shown);
    const TRect close = tools->CloseButtonRect();
    EXPECT_EQ(!IsRectEmpty(&close), c.Shown);
    const TRect t = WindowRect(tools), caption = tools->FloatingCaptionRect();
    const TPoint end{t.left + caption.right - 3, t.top + (caption.top + caption.bottom) / 2};
    const LRESULT r = SendMessage(tools->Handle(), WM_NCHITTEST, 0, MAKELPARAM(end.x, end.y));
    EXPECT_EQ(r == HTCLOSE || tools->HitCode() == HTCLOSE, c.Shown);
    DragFrom(end, {});
    EXPECT_EQ(bar->Visible(), !c.Shown);
    bar->SetIsMainMenu(false);
    bar->SetAllowClose(true);
    bar->SetVisible(true);
    Pump();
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
  } cases[] = {{true, grip, true}, {true, button, false}, {false, grip, false}, {true, grip, true},
               {false, grip, false}, {false, button, false}};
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
  const TPoint at{t.left + std::max<Integer>(caption.left, Window("ToolsBar")->CaptionMarkRect().right) + 6,
                  t.top + caption.top + 2};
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

// A move with the pointer keeps the manager's keys away while it runs, and gives them back after.
TEST_F(BarDockTest, AMoveRaisesTheDesignControllersDraggingStateUntilItEnds) {
  TdxBarDesignController* d = GetBarDesignController();
  ASSERT_NE(d, nullptr);
  std::vector<bool> during;
  Manager->OnDocking = [&](TdxBar*, TdxBarDockingStyle, TdxDockControl*, bool&) { during.push_back(d->IsDragging()); };
  const TRect e = WindowRect(Window("EditBar"));
  const TPoint grip{e.left + 2, (e.top + e.bottom) / 2};
  DragFrom(grip, {{grip.x + 10, grip.y + 80}, {grip.x + 12, grip.y + 82}});
  ASSERT_FALSE(during.empty());
  for (bool raised : during) EXPECT_TRUE(raised);
  EXPECT_FALSE(d->IsDragging());
  EXPECT_EQ(BarOf("EditBar")->DockingStyle(), dsNone);
}

// The grip moves a docked bar also while the bars are customized; there the press chooses the bar
// first.
TEST_F(BarDockTest, TheGripMovesADockedBarWithOrWithoutCustomizing) {
  struct TCase {
    const char* Bar;
    bool Customizing;
  };
  for (const TCase& c : {TCase{"EditBar", false}, TCase{"FileBar", true}}) {
    SCOPED_TRACE(c.Bar);
    if (c.Customizing) Manager->SwitchCustomizing(true);
    const TRect e = WindowRect(Window(c.Bar));
    const TPoint grip{e.left + 2, (e.top + e.bottom) / 2};
    // Down and right into the form, away from every site's docking zone.
    DragFrom(grip, {{grip.x + 60, grip.y + 80}, {grip.x + 62, grip.y + 82}});
    EXPECT_EQ(BarOf(c.Bar)->DockingStyle(), dsNone);
    EXPECT_EQ(BarOf(c.Bar)->IsInSelection(), c.Customizing);
    if (c.Customizing) Manager->SwitchCustomizing(false);
  }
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

// A toolbar moved along its row goes before the next bar while its leading edge is still before
// that bar's start, wherever in its grip it was taken.
TEST_F(BarDockTest, ABarMovedAlongItsRowGoesByItsLeadingEdge) {
  const TRect f = WindowRect(Window("FileBar"));
  const TRect e = WindowRect(Window("EditBar"));
  const TPoint grip{f.left + 5, (f.top + f.bottom) / 2};
  // Released 2 pixels past the other bar's start: the moved bar's edge is 3 pixels before it.
  DragFrom(grip, {{grip.x + 20, grip.y}, {e.left - 10, grip.y}, {e.left + 2, grip.y}});
  TdxBar* file = BarOf("FileBar");
  TdxBar* edit = BarOf("EditBar");
  ASSERT_EQ(file->DockingStyle(), dsTop);
  ASSERT_EQ(edit->DockingStyle(), dsTop);
  EXPECT_EQ(file->Row(), edit->Row());
  EXPECT_LT(file->DockedLeft(), edit->DockedLeft());
  TdxDockRow* row = Manager->Bars()->GetDockControl(dsTop)->GetRow(file->Row());
  ASSERT_EQ(row->GetColCount(), 2);
  EXPECT_EQ(row->GetCol(0)->BarControl(), Window("FileBar"));
}

// A site that lays a bar out anew (its form narrowed and widened again) leaves the bar's stored
// place where the bar now lies, as a move by the pointer does.
TEST_F(BarDockTest, ABarPlacedAnewByItsSiteStoresWhereItNowLies) {
  TdxBar* edit = BarOf("EditBar");
  TdxBarControl* w = Window("EditBar");
  ASSERT_EQ(w->Left(), 160);
  ASSERT_EQ(edit->DockedLeft(), 160);
  Form->SetWidth(200);
  Pump();
  ASSERT_LT(w->Left(), 160);
  EXPECT_EQ(edit->DockedLeft(), w->Left());
  EXPECT_EQ(edit->DockedTop(), w->Top());
  Form->SetWidth(420);
  Pump();
  EXPECT_EQ(w->Left(), 160);
  EXPECT_EQ(edit->DockedLeft(), 160);
}

// Bars loaded as alone in their stored row share it when that row is the same; shown later by
// the program, a bar alone in its row opens a new row rather than joining one of hidden bars.
TEST_F(BarDockTest, ABarAloneInItsRowTakesTheStoredRowOnlyWhileLoading) {
  delete Form;
  const String alone = "      OneOnRow = True\n";
  OpenForm("object DockTestForm: TDockTestForm\n  Left = 30\n  Top = 30\n  Width = 420\n  Height = 260\n"
           "  object Manager: TdxBarManager\n    Categories.Strings = ('Default')\n"
           "    DockControlHeights = (0 0 0 0)\n" +
           DockBar("FileBar", "dsTop", 0, 0, alone, {}) + DockBar("EditBar", "dsTop", 0, 160, alone, {}) +
           "  end\nend\n");
  TdxDockControl* top = Manager->Bars()->GetDockControl(dsTop);
  TdxBar* file = BarOf("FileBar");
  TdxBar* edit = BarOf("EditBar");
  EXPECT_EQ(top->GetRowCount(), 1);
  EXPECT_EQ(file->Row(), 0);
  EXPECT_EQ(edit->Row(), 0);
  ASSERT_EQ(top->GetRowCount(), 1);
  // Hidden one after the other: the row stays for the bar hidden first.
  file->SetVisible(false);
  edit->SetVisible(false);
  ASSERT_EQ(top->GetRowCount(), 1);
  ASSERT_EQ(top->GetRow(0)->GetColCount(), 0);
  edit->SetVisible(true);
  Pump();
  ASSERT_EQ(top->GetRowCount(), 2);
  EXPECT_EQ(edit->Row(), 0);
  EXPECT_EQ(file->Row(), 1);
  EXPECT_EQ(top->GetRow(0)->GetColCount(), 1);
}

// A bar moved a few pixels across the rows keeps its row: one alone in it finds it where it was
// (the row keeps its place, without thickness, while the bar moves), also with a row after it;
// one beside another stays beside it.
TEST_F(BarDockTest, ABarMovedAFewPixelsAcrossTheRowsKeepsItsRow) {
  using TPlaced = TPlacedBar;
  struct TCase {
    std::vector<TPlaced> Bars;
    Integer Dy, Rows, Row, Cols;
  };
  const std::vector<TPlaced> three{{"FileBar", 0, 0, true}, {"EditBar", 1, 0, true}, {"ViewBar", 2, 0, true}};
  const std::vector<TPlaced> two{{"FileBar", 0, 0, true}, {"EditBar", 1, 0, true}};
  const std::vector<TPlaced> one{{"FileBar", 0, 0, false}, {"EditBar", 0, 160, false}};
  const TCase cases[] = {{three, 5, 3, 1, 1}, {three, 10, 3, 1, 1}, {three, 14, 3, 1, 1},
                         {two, 5, 2, 1, 1},   {two, 14, 2, 1, 1},   {one, 5, 1, 0, 2}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Bars.size() << " bars, " << c.Dy << " px");
    delete Form;
    Form = nullptr;
    OpenForm(OneButtonDockForm(420, PlacedBars(c.Bars)));
    TdxDockControl* top = Manager->Bars()->GetDockControl(dsTop);
    TdxBar* edit = BarOf("EditBar");
    ASSERT_EQ(top->GetRowCount(), c.Rows);
    ASSERT_EQ(edit->Row(), c.Row);
    const TRect e = WindowRect(Window("EditBar"));
    const TPoint grip{e.left + 2, (e.top + e.bottom) / 2};
    DragFrom(grip, {{grip.x, grip.y + 2}, {grip.x, grip.y + c.Dy}});
    ASSERT_EQ(edit->DockingStyle(), dsTop);
    EXPECT_EQ(top->GetRowCount(), c.Rows);
    EXPECT_EQ(edit->Row(), c.Row);
    ASSERT_NE(top->GetRow(edit->Row()), nullptr);
    EXPECT_EQ(top->GetRow(edit->Row())->GetColCount(), c.Cols);
    EXPECT_EQ(edit->OneOnRow(), c.Cols == 1);
    for (Integer i = 0; i < top->GetRowCount(); ++i) EXPECT_GT(top->GetRow(i)->GetColCount(), 0) << i;
  }
}

// A bar placed by the program takes the row its Row names, with bars in one, two and three rows:
// a negative row is the first, a row past the last adds one row (alone or not), a bar alone in
// its row opens a new row before the one named, one that is not joins it at the place its
// DockedLeft gives; a shown bar moved to another row leaves its emptied row behind.
TEST_F(BarDockTest, ABarPlacedByTheProgramTakesTheRowItsRowNames) {
  struct TCase {
    Integer Rows;
    Integer Row;     // set on the hidden bar, then shown
    bool Alone;      // its OneOnRow
    Integer Left;    // its DockedLeft
    Integer WantRows, WantRow, WantCol, WantCols;
  };
  const TCase cases[] = {
      // one row
      {1, -3, false, 300, 1, 0, 1, 2}, {1, 0, false, 0, 1, 0, 0, 2},   {1, 0, true, 0, 2, 0, 0, 1},
      {1, 1, false, 0, 2, 1, 0, 1},    {1, 6, true, 0, 2, 1, 0, 1},
      // two rows
      {2, 1, false, 300, 2, 1, 1, 2},  {2, 1, true, 0, 3, 1, 0, 1},   {2, 2, false, 0, 3, 2, 0, 1},
      {2, 9, false, 0, 3, 2, 0, 1},
      // three rows
      {3, 1, false, 0, 3, 1, 0, 2},    {3, 2, true, 300, 4, 2, 0, 1}, {3, 3, true, 0, 4, 3, 0, 1},
      {3, -1, true, 0, 4, 0, 0, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Rows << " rows, Row " << c.Row << (c.Alone ? " alone" : "") << " at "
                                    << c.Left);
    delete Form;
    Form = nullptr;
    String bars;
    for (Integer i = 0; i < c.Rows; ++i)
      bars += DockBar("Bar" + std::to_string(i), "dsTop", i, 0, "      OneOnRow = True\n", {"Open"});
    bars += DockBar("Mover", "dsTop", 0, 0, "", {"Open"});
    OpenForm(OneButtonDockForm(520, bars));
    TdxDockControl* top = Manager->Bars()->GetDockControl(dsTop);
    TdxBar* mover = BarOf("Mover");
    mover->SetVisible(false);
    Pump();
    ASSERT_EQ(top->GetRowCount(), c.Rows);
    mover->SetOneOnRow(c.Alone);
    mover->SetDockedLeft(c.Left);
    mover->SetRow(c.Row);
    mover->SetVisible(true);
    Pump();
    ASSERT_EQ(mover->DockingStyle(), dsTop);
    EXPECT_EQ(top->GetRowCount(), c.WantRows);
    EXPECT_EQ(mover->Row(), c.WantRow);
    TdxDockRow* row = top->GetRow(mover->Row());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->IndexOfWindow(mover->GetBarControl()), c.WantCol);
    EXPECT_EQ(row->GetColCount(), c.WantCols);
    EXPECT_EQ(mover->OneOnRow(), c.WantCols == 1);
    for (Integer i = 0; i < top->GetRowCount(); ++i) EXPECT_GT(top->GetRow(i)->GetColCount(), 0) << i;
    // Each other bar keeps its order down the site.
    for (Integer i = 1; i < c.Rows; ++i)
      EXPECT_LT(BarOf("Bar" + std::to_string(i - 1))->Row(), BarOf("Bar" + std::to_string(i))->Row()) << i;

    // Shown, moved by the program: the same row does nothing, another row takes it and frees the
    // row it leaves empty; past the last row one row is added, inside an update as many as named.
    const Integer rows = top->GetRowCount(), at = mover->Row();
    mover->SetRow(at);
    EXPECT_EQ(top->GetRowCount(), rows);
    EXPECT_EQ(row->IndexOfWindow(mover->GetBarControl()), c.WantCol);
    const bool alone = row->GetColCount() == 1;
    mover->SetRow(rows + 4);
    Pump();
    EXPECT_EQ(top->GetRowCount(), alone ? rows : rows + 1);
    EXPECT_EQ(mover->Row(), top->GetRowCount() - 1);
    EXPECT_EQ(top->GetRow(mover->Row())->IndexOfWindow(mover->GetBarControl()), 0);
    const Integer before = top->GetRowCount();
    Manager->BeginUpdate();
    mover->SetRow(before + 2);
    EXPECT_EQ(top->GetRowCount(), before + 2);  // its own row freed, three added
    EXPECT_EQ(mover->Row(), before + 1);
    Manager->EndUpdate();
    Pump();
  }
}

// A docked bar hidden and shown again comes back where it lay, alone in its row or beside another,
// with bars in one, two and three rows.
TEST_F(BarDockTest, AHiddenBarShownAgainComesBackWhereItLay) {
  using TPlaced = TPlacedBar;
  struct TCase {
    std::vector<TPlaced> Bars;
    const char* Hidden;
  };
  const TCase cases[] = {
      {{{"FileBar", 0, 0, false}, {"EditBar", 0, 160, false}}, "EditBar"},
      {{{"FileBar", 0, 0, false}, {"EditBar", 0, 160, false}}, "FileBar"},
      {{{"FileBar", 0, 0, true}, {"EditBar", 1, 0, true}}, "EditBar"},
      {{{"FileBar", 0, 0, true}, {"EditBar", 1, 0, true}}, "FileBar"},
      {{{"FileBar", 0, 0, true}, {"EditBar", 1, 0, true}, {"ViewBar", 2, 0, true}}, "EditBar"},
      {{{"FileBar", 0, 0, true}, {"EditBar", 1, 0, false}, {"ViewBar", 1, 200, false}}, "ViewBar"},
      {{{"FileBar", 0, 0, true}, {"EditBar", 1, 0, false}, {"ViewBar", 1, 200, false}}, "EditBar"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Bars.size() << " bars, " << c.Hidden << " hidden");
    delete Form;
    Form = nullptr;
    OpenForm(OneButtonDockForm(520, PlacedBars(c.Bars)));
    TdxDockControl* top = Manager->Bars()->GetDockControl(dsTop);
    struct TWhere {
      Integer Row, Col, Left, Top, Rows;
      bool Alone;
      bool operator==(const TWhere&) const = default;
    };
    auto where = [&](const char* Name) {
      TdxBar* b = BarOf(Name);
      TdxDockRow* r = top->GetRow(b->Row());
      return TWhere{b->Row(), r ? r->IndexOfWindow(b->GetBarControl()) : -2, Window(Name)->Left(),
                    Window(Name)->Top(), top->GetRowCount(), b->OneOnRow()};
    };
    std::vector<TWhere> before;
    for (const TPlaced& b : c.Bars) before.push_back(where(b.Name));
    TdxBar* hidden = BarOf(c.Hidden);
    hidden->SetVisible(false);
    Pump();
    // Hidden, it keeps where its window lay.
    for (size_t i = 0; i < c.Bars.size(); ++i)
      if (String(c.Bars[i].Name) == c.Hidden) {
        EXPECT_EQ(hidden->DockedLeft(), before[i].Left);
        EXPECT_EQ(hidden->OneOnRow(), before[i].Alone);
      }
    hidden->SetVisible(true);
    Pump();
    for (size_t i = 0; i < c.Bars.size(); ++i) {
      SCOPED_TRACE(c.Bars[i].Name);
      const TWhere now = where(c.Bars[i].Name);
      EXPECT_EQ(now.Row, before[i].Row);
      EXPECT_EQ(now.Col, before[i].Col);
      EXPECT_EQ(now.Left, before[i].Left);
      EXPECT_EQ(now.Top, before[i].Top);
      EXPECT_EQ(now.Rows, before[i].Rows);
      EXPECT_EQ(now.Alone, before[i].Alone);
    }
  }
}

// A bar hidden from a row it shares leaves the other bar as it was: not alone in the row, which
// is what the layout then stores for it.
TEST_F(BarDockTest, HidingOneOfTwoBarsInARowLeavesTheOtherNotAloneInIt) {
  TdxBar* file = BarOf("FileBar");
  TdxBar* edit = BarOf("EditBar");
  ASSERT_EQ(file->Row(), edit->Row());
  ASSERT_FALSE(file->OneOnRow());
  edit->SetVisible(false);
  EXPECT_FALSE(file->OneOnRow());
  EXPECT_FALSE(edit->OneOnRow());
  TMemIniFile ini;
  const String base = Manager->GetDefaultBaseName();
  Manager->SaveToIniFileObject(&ini, base, 0);
  EXPECT_FALSE(ini.ReadBool(TdxBar::LayoutSectionName(base, file->IndexInCollection()), "OneOnRow", true));
  // Shown again, it takes its place beside the other bar.
  edit->SetVisible(true);
  Pump();
  EXPECT_EQ(edit->Row(), file->Row());
  EXPECT_EQ(Manager->Bars()->GetDockControl(dsTop)->GetRowCount(), 1);
}

// A placed site's Align turns every bar docked in it to the matching side, one row or several;
// the same Align again leaves the bars and their controls alone.
TEST_F(BarDockTest, APlacedSitesAlignTurnsItsBarsAndTheSameAlignDoesNothing) {
  for (Integer rows : {1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << rows << " rows");
    auto* site = new TdxBarDockControl(Form);
    site->SetBarManager(Manager);
    site->SetParent(Form);
    std::vector<TdxBar*> bars;
    for (Integer i = 0; i < rows + 1; ++i) {
      TdxBar* b = Manager->Bars()->Add();
      b->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
      b->SetDockControl(site);
      b->SetRow(std::min(i, rows - 1));
      b->SetVisible(true);
      bars.push_back(b);
    }
    Pump();
    ASSERT_EQ(site->GetRowCount(), rows);
    struct TStep {
      TdxBarDockAlign Align;
      TAlign Platform;
      TdxBarDockingStyle Style;
    } steps[] = {{dalLeft, alLeft, dsLeft},     {dalLeft, alLeft, dsLeft},     {dalBottom, alBottom, dsBottom},
                 {dalNone, alNone, dsTop},      {dalRight, alRight, dsRight}, {dalTop, alTop, dsTop},
                 {dalTop, alTop, dsTop}};
    TdxBarDockAlign was = site->DockAlign();
    for (const TStep& st : steps) {
      SCOPED_TRACE(st.Align);
      std::vector<TdxBarItemControl*> controls;
      for (TdxBar* b : bars) controls.push_back(b->ItemLinks()->GetLink(0)->Control());
      site->SetDockAlign(st.Align);
      Pump();
      EXPECT_EQ(site->Align(), st.Platform);
      EXPECT_EQ(site->GetRowCount(), rows);
      for (size_t i = 0; i < bars.size(); ++i) {
        ASSERT_NE(bars[i]->GetBarControl(), nullptr);
        EXPECT_EQ(bars[i]->GetBarControl()->DockingStyle(), st.Style) << i;
        EXPECT_EQ(bars[i]->GetBarControl()->DockControl(), site) << i;
        if (st.Align == was) {
          EXPECT_EQ(bars[i]->ItemLinks()->GetLink(0)->Control(), controls[i]) << i;
        }
      }
      was = st.Align;
    }
    for (TdxBar* b : bars) delete b;
    delete site;
    Pump();
  }
}

// A site placed on a form serves no manager until its BarManager names one, made at run time or
// read with the form; named, it takes the bars sent to it.
TEST_F(BarDockTest, APlacedSiteServesOnlyTheManagerItsBarManagerNames) {
  auto* site = new TdxBarDockControl(Form);
  site->SetParent(Form);
  EXPECT_EQ(site->BarManager(), nullptr);
  for (Integer i = 0; i < Manager->GetDockControlCount(); ++i) EXPECT_NE(Manager->GetDockControl(i), site) << i;
  TdxBar* edit = BarOf("EditBar");
  edit->SetDockControl(site);
  EXPECT_EQ(edit->DockControl(), nullptr);
  EXPECT_NE(Window("EditBar")->DockControl(), site);
  site->SetBarManager(Manager);
  edit->SetDockControl(site);
  EXPECT_EQ(Window("EditBar")->DockControl(), site);
  delete site;

  // Read with the form, before or after the manager.
  const String manager = "  object Manager: TdxBarManager\n    Categories.Strings = ('Default')\n"
                         "    DockControlHeights = (0 0 0 0)\n" +
                         DockBar("EditBar", "dsTop", 0, 0, "      DockControl = Side\n", {}) + "  end\n";
  const String side = "  object Side: TdxBarDockControl\n    Left = 0\n    Top = 0\n    Width = 40\n    Height = 200\n"
                      "    Align = dalLeft\n    BarManager = Manager\n  end\n";
  for (bool sideFirst : {true, false}) {
    SCOPED_TRACE(sideFirst);
    delete Form;
    Form = nullptr;
    OpenForm("object DockTestForm: TDockTestForm\n  Left = 30\n  Top = 30\n  Width = 420\n  Height = 260\n" +
             (sideFirst ? side + manager : manager + side) + "end\n");
    auto* read = dynamic_cast<TdxBarDockControl*>(Form->FindComponent("Side"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->BarManager(), Manager);
    EXPECT_EQ(BarOf("EditBar")->DockControl(), read);
    ASSERT_NE(Window("EditBar"), nullptr);
    EXPECT_EQ(Window("EditBar")->DockControl(), read);
    EXPECT_EQ(Window("EditBar")->DockingStyle(), dsLeft);
  }
}

// The bar windows in a site that get WM_NCPAINT, counted through a call-window hook.
std::map<HWND, Integer>* GNcPaints = nullptr;
LRESULT CountNcPaints(int Code, WPARAM WParam, LPARAM LParam) {
  const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(LParam);
  if (Code >= 0 && cwp && cwp->message == WM_NCPAINT && GNcPaints) ++(*GNcPaints)[cwp->hwnd];
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

TEST_F(BarDockTest, TheBottomSiteMovedRedrawsItsStatusBarAndOverAGradientTheFramesOfItsBars) {
  // A framed bar beside the status bar's row in the bottom site.
  BarOf("EditBar")->SetDockingStyle(dsBottom);
  Pump();
  TdxDockControl* bottom = Manager->Bars()->GetDockControl(dsBottom);
  TdxBarControl* status = Window("StatusBar");
  TdxBarControl* edit = Window("EditBar");
  ASSERT_EQ(edit->DockControl(), bottom);
  std::map<HWND, Integer> paints;
  GNcPaints = &paints;
  HHOOK hook = SetWindowsHookEx(WH_CALLWNDPROC, CountNcPaints, nullptr, GetCurrentThreadId());
  struct TCase {
    TdxBarManagerStyle Style;
    bool FramesRepainted;
  } cases[] = {{bmsStandard, false}, {bmsOffice11, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Style);
    Manager->SetStyle(c.Style);
    Pump();
    status->Repaint();
    const Integer statusWidth = status->Width();
    const bool gradient = c.Style == bmsOffice11;
    EXPECT_EQ(status->BackgroundCache()->Empty(), !gradient);
    paints.clear();
    // The form grows taller: the site moves down, its bars stay where they are in it.
    const TPoint before = bottom->ClientToScreen(TPoint{0, 0});
    Form->SetHeight(Form->Height() + 30);
    EXPECT_EQ(bottom->ClientToScreen(TPoint{0, 0}).y, before.y + 30);
    EXPECT_EQ(status->Width(), statusWidth);
    // The status bar's background is drawn anew; over a gradient the bars' frames too.
    EXPECT_TRUE(status->BackgroundCache()->Empty());
    EXPECT_EQ(paints[edit->Handle()] > 0, c.FramesRepainted);
    Pump();
    RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    SaveScreen(TRect{Form->Left(), Form->Top(), Form->Left() + Form->Width(), Form->Top() + Form->Height()},
               std::string("dock-bottom-moved-") + (gradient ? "office11" : "standard"));
  }
  UnhookWindowsHookEx(hook);
  GNcPaints = nullptr;
}

// Whether window A lies above window B among the top-level windows.
bool Above(HWND A, HWND B) {
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (h == A) return true;
    if (h == B) return false;
  }
  return false;
}

TEST_F(BarDockTest, APressOnASiteBringsItsFormToTheFrontWithoutActivatingTheSite) {
  auto* other = new TForm(Form);
  other->SetBounds(Form->Left() + 40, Form->Top() + 10, 300, 200);
  other->Show();
  Pump();
  ASSERT_TRUE(Above(other->Handle(), Form->Handle()));
  // The top site right of its bars, where no bar lies, is not covered by the other form.
  TdxDockControl* top = Manager->Bars()->GetDockControl(dsTop);
  other->SetLeft(top->ClientToScreen(TPoint{0, 0}).x + top->ClientWidth() - 20);
  Pump();
  TPoint free = top->ClientToScreen(TPoint{top->ClientWidth() - 30, 3});
  ASSERT_EQ(WindowFromPoint(POINT{free.x, free.y}), top->Handle());
  EXPECT_EQ(SendMessage(top->Handle(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(Form->Handle()),
                        MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            MA_NOACTIVATE);
  EXPECT_TRUE(Above(Form->Handle(), other->Handle()));
  // A real press while the other form is active does the same.
  SetWindowPos(other->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetActiveWindow(other->Handle());
  Pump();
  ASSERT_EQ(GetActiveWindow(), other->Handle());
  ASSERT_TRUE(Above(other->Handle(), Form->Handle()));
  FDisplay.Click(free.x, free.y);
  Pump();
  EXPECT_TRUE(Above(Form->Handle(), other->Handle()));
  EXPECT_NE(GetFocus(), top->Handle());
}

// A press on a floating bar lying under another window of the program brings the bar to the
// front without taking the activation; a bar the keyboard holds stays where it is.
TEST_F(BarDockTest, APressBringsAnInactiveFloatingBarToTheFrontWithoutActivatingIt) {
  TdxBarControl* tools = Window("ToolsBar");
  const TRect t = WindowRect(tools);
  auto* cover = new TForm(Form);
  cover->SetBounds(t.left + 20, t.top - 10, 200, 120);
  struct TCase {
    const char* What;
    bool KeyboardHolds, Raised;
  } cases[] = {{"an inactive bar", false, true}, {"a bar the keyboard holds", true, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    cover->Show();
    SetActiveWindow(Form->Handle());
    SetWindowPos(cover->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Pump();
    ASSERT_TRUE(Above(cover->Handle(), tools->Handle()));
    if (c.KeyboardHolds) tools->SetActiveState(true);
    ASSERT_EQ(tools->Active(), c.KeyboardHolds);
    EXPECT_EQ(SendMessage(tools->Handle(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(tools->Handle()),
                          MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
              MA_NOACTIVATE);
    EXPECT_EQ(Above(tools->Handle(), cover->Handle()), c.Raised);
    EXPECT_EQ(GetActiveWindow(), Form->Handle());
    tools->SetActiveState(false);
    Pump();
  }
  delete cover;
}

TEST_F(BarDockTest, ArrangingASiteLiftsItAboveTheOtherChildrenOfItsForm) {
  TdxDockControl* top = Manager->Bars()->GetDockControl(dsTop);
  // A panel made later lies above the site and covers its bars.
  auto* cover = new TPanel(Form);
  cover->SetParent(Form);
  cover->SetBounds(0, 0, 120, 20);
  Pump();
  TPoint p = top->ClientToScreen(TPoint{60, 8});
  ASSERT_EQ(WindowFromPoint(POINT{p.x, p.y}), cover->Handle());
  // Moving a bar in the row arranges the site again.
  BarOf("EditBar")->SetDockedLeft(200);
  BarOf("EditBar")->SetRow(1);
  Pump();
  HWND under = WindowFromPoint(POINT{p.x, p.y});
  EXPECT_TRUE(under == top->Handle() || IsChild(top->Handle(), under));
}

TEST_F(BarDockTest, TheLooksFillASitesBackgroundPlainOrFromTheirGradientDrawnOncePerSize) {
  const TRect origin{10, 5, 90, 35}, dest{30, 10, 60, 30};
  const COLORREF green = RGB(0, 160, 0);
  HBRUSH brush = CreateSolidBrush(green);
  auto render = [&](const TdxBarPainter& P, TBitmap* Cache) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(100, 40);
    RECT all{0, 0, 100, 40};
    FillRect(b->Canvas()->Handle(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    P.FillBarBackground(b->Canvas()->Handle(), brush, origin, dest, Cache, dsTop);
    return b;
  };
  // The plain look fills only the destination, with the brush.
  TdxBarStandardPainter standard;
  auto plain = render(standard, nullptr);
  EXPECT_EQ(plain->Canvas()->Pixels(dest.left, dest.top) & 0xFFFFFF, green);
  EXPECT_EQ(plain->Canvas()->Pixels(dest.right - 1, dest.bottom - 1) & 0xFFFFFF, green);
  EXPECT_EQ(plain->Canvas()->Pixels(dest.left - 1, dest.top) & 0xFFFFFF, RGB(255, 255, 255));
  EXPECT_EQ(plain->Canvas()->Pixels(dest.right, dest.bottom) & 0xFFFFFF, RGB(255, 255, 255));
  // The gradient look draws the whole origin once into the cache and copies the destination's
  // part of it.
  TdxBarOffice11Painter office11;
  TBitmap cache;
  auto once = render(office11, &cache);
  ASSERT_EQ(cache.Width(), origin.right - origin.left);
  ASSERT_EQ(cache.Height(), origin.bottom - origin.top);
  TBitmap whole;
  whole.SetPixelFormat(pf32bit);
  whole.SetSize(cache.Width(), cache.Height());
  office11.PaintDockBackground(whole.Canvas()->Handle(), TRect{0, 0, cache.Width(), cache.Height()}, dsTop);
  for (Integer x : {dest.left, (dest.left + dest.right) / 2, dest.right - 1})
    EXPECT_EQ(once->Canvas()->Pixels(x, dest.top) & 0xFFFFFF,
              whole.Canvas()->Pixels(x - origin.left, dest.top - origin.top) & 0xFFFFFF)
        << x;
  EXPECT_EQ(once->Canvas()->Pixels(dest.right, dest.top) & 0xFFFFFF, RGB(255, 255, 255));
  // Drawn once: a mark put into the cache shows on the next fill.
  cache.Canvas()->SetPixels(dest.left - origin.left, dest.top - origin.top, clRed);
  auto again = render(office11, &cache);
  EXPECT_EQ(again->Canvas()->Pixels(dest.left, dest.top) & 0xFFFFFF, RGB(255, 0, 0));
  DeleteObject(brush);
}

// The close button states a floating bar paints, in order.
TdxBarControl* GClosingBar = nullptr;
std::vector<Integer>* GCloseStates = nullptr;
LRESULT RecordCloseStates(int Code, WPARAM WParam, LPARAM LParam) {
  const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(LParam);
  if (Code >= 0 && cwp && cwp->message == WM_NCPAINT && GClosingBar && GCloseStates &&
      cwp->hwnd == GClosingBar->Handle() &&
      (GCloseStates->empty() || GCloseStates->back() != GClosingBar->CloseButtonState()))
    GCloseStates->push_back(GClosingBar->CloseButtonState());
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

TEST_F(BarDockTest, TheCloseButtonShowsPressedWhileHeldAndClosesOnlyWhenReleasedOnIt) {
  TdxBarControl* tools = Window("ToolsBar");
  const TRect t = WindowRect(tools), close = tools->CloseButtonRect();
  const TPoint on{t.left + (close.left + close.right) / 2, t.top + (close.top + close.bottom) / 2};
  tools->SetCloseButtonState(2);
  SaveScreen(TRect{t.left - 4, t.top - 4, t.right + 4, t.bottom + 4}, "floating-close-pressed");
  tools->SetCloseButtonState(0);
  std::vector<Integer> states;
  GClosingBar = tools;
  GCloseStates = &states;
  HHOOK hook = SetWindowsHookEx(WH_CALLWNDPROC, RecordCloseStates, nullptr, GetCurrentThreadId());
  // Held, dragged off and released there: the bar stays; the button came back up.
  const TPoint off{t.left + close.left - 12, t.bottom - 4};
  ASSERT_EQ(WindowFromPoint(POINT{off.x, off.y}), tools->Handle());
  DragFrom(on, {off});
  EXPECT_TRUE(BarOf("ToolsBar")->Visible());
  EXPECT_EQ(states, (std::vector<Integer>{2, 1, 0}));
  EXPECT_EQ(GetCapture(), nullptr);
  // Released on it, the bar closes.
  states.clear();
  DragFrom(on, {});
  UnhookWindowsHookEx(hook);
  GClosingBar = nullptr;
  GCloseStates = nullptr;
  EXPECT_FALSE(BarOf("ToolsBar")->Visible());
  EXPECT_EQ(states, (std::vector<Integer>{2, 0}));
  EXPECT_EQ(GetCapture(), nullptr);
}

// A press on a floating bar, on its close button or on one of its buttons, makes the bar's form
// the active window again when another form had the activation.
TEST_F(BarDockTest, APressOnAFloatingBarActivatesItsForm) {
  Manager->SetHideFloatingBarsWhenInactive(false);
  auto* other = CreateForm<TForm>(Application);
  other->SetBounds(420, 320, 160, 90);
  other->Show();
  TdxBarControl* tools = Window("ToolsBar");
  const TRect t = WindowRect(tools), close = tools->CloseButtonRect();
  struct TCase {
    const char* What;
    TPoint At;
    bool Closes;
  } cases[] = {{"a button on the bar", LinkCentre(tools, 0), false},
               {"the close button", TPoint{t.left + (close.left + close.right) / 2, t.top + (close.top + close.bottom) / 2}, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_EQ(WindowFromPoint(POINT{c.At.x, c.At.y}), tools->Handle());
    SetActiveWindow(other->Handle());
    Pump();
    ASSERT_EQ(GetActiveWindow(), other->Handle());
    ASSERT_TRUE(IsWindowVisible(tools->Handle()));
    DragFrom(c.At, {});
    EXPECT_EQ(GetActiveWindow(), Form->Handle());
    EXPECT_EQ(BarOf("ToolsBar")->Visible(), !c.Closes);
    if (GetActiveBarControl()) GetActiveBarControl()->CloseBar();
    Pump();
  }
  delete other;
}

TEST_F(BarDockTest, AStatusBarTallerThanItsGripPaintsItsWholeFrame) {
  TdxBarControl* status = Window("StatusBar");
  for (TdxBarManagerStyle style : {bmsStandard, bmsOffice11}) {
    SCOPED_TRACE(style);
    Manager->SetStyle(style);
    Pump();
    RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const TRect w = WindowRect(status), b = status->BorderSizes(dsBottom), grip = status->SizeGripRect();
    ASSERT_TRUE(status->SizeGripShown());
    // Taller than the grip: the column above the grip is frame that neither the strip nor the
    // grip covers. No pixel of the column is left unpainted (black).
    ASSERT_GT(grip.top, b.top);
    Integer unpainted = 0;
    for (Integer y = w.top; y < w.bottom; ++y)
      for (Integer x = w.right - b.right; x < w.right; ++x) unpainted += (FDisplay.ScreenPixel(x, y) & 0xFFFFFF) == 0;
    EXPECT_EQ(unpainted, 0);
  }
}

TEST_F(BarDockTest, BarWindowsLeaveTheirSizesToTheirLinksNotToTheTrackingSizes) {
  for (const char* name : {"FileBar", "ToolsBar"}) {
    SCOPED_TRACE(name);
    MINMAXINFO mmi{};
    mmi.ptMinTrackSize = {400, 300};
    SendMessage(Window(name)->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    EXPECT_EQ(mmi.ptMinTrackSize.x, 10);
    EXPECT_EQ(mmi.ptMinTrackSize.y, 10);
    for (POINT p : {mmi.ptMaxTrackSize, mmi.ptMaxSize, mmi.ptMaxPosition}) {
      EXPECT_EQ(p.x, 30000);
      EXPECT_EQ(p.y, 30000);
    }
  }
  // The top edge dragged past the bottom one: the floating bar still keeps its row of links.
  TdxBarControl* tools = Window("ToolsBar");
  const TRect t = WindowRect(tools);
  const TPoint top{t.left + 20, t.top};
  ASSERT_EQ(SendMessage(tools->Handle(), WM_NCHITTEST, 0, MAKELPARAM(top.x, top.y)), HTTOP);
  DragFrom(top, {{top.x, t.bottom + 40}});
  EXPECT_EQ(WindowRect(tools).bottom, t.bottom);
  EXPECT_EQ(tools->Height(), t.bottom - t.top);
}

// The bar windows that get WM_NCCALCSIZE, counted through a call-window hook.
std::map<HWND, Integer>* GFrameCalcs = nullptr;
LRESULT CountFrameCalcs(int Code, WPARAM WParam, LPARAM LParam) {
  const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(LParam);
  if (Code >= 0 && cwp && cwp->message == WM_NCCALCSIZE && GFrameCalcs) ++(*GFrameCalcs)[cwp->hwnd];
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

TEST_F(BarDockTest, ANewSiteFrameGivesTheBarsDockedInItNewFramesToo) {
  TdxDockControl* top = Manager->Bars()->GetDockControl(dsTop);
  std::map<HWND, Integer> calcs;
  GFrameCalcs = &calcs;
  HHOOK hook = SetWindowsHookEx(WH_CALLWNDPROC, CountFrameCalcs, nullptr, GetCurrentThreadId());
  top->UpdateFrame();
  UnhookWindowsHookEx(hook);
  GFrameCalcs = nullptr;
  EXPECT_GT(calcs[top->Handle()], 0);
  for (const char* name : {"FileBar", "EditBar"}) EXPECT_GT(calcs[Window(name)->Handle()], 0) << name;
  for (const char* name : {"ToolsBar", "StatusBar"}) EXPECT_EQ(calcs[Window(name)->Handle()], 0) << name;
}

TEST_F(BarDockTest, ASiteInAPopupWindowLeavesActivationToThePopupAndItsBarsKnowTheyLieInIt) {
  auto* popup = new TcxCustomPopupWindow(Form);
  popup->SetBounds(Form->Left() + 20, Form->Top() + Form->Height() + 10, 300, 120);
  auto* site = new TdxBarDockControl(popup);
  site->SetParent(popup);
  site->SetBarManager(Manager);
  // The popup stays hidden: the windows are made as showing it would make them.
  site->HandleNeeded();
  BarOf("EditBar")->SetDockControl(site);
  Window("EditBar")->HandleNeeded();
  Pump();
  ASSERT_EQ(Window("EditBar")->DockControl(), site);
  ASSERT_EQ(GetParent(Window("EditBar")->Handle()), site->Handle());
  EXPECT_FALSE(Window("EditBar")->IsNotInPopupWindow());
  for (const char* name : {"FileBar", "ToolsBar", "StatusBar"}) EXPECT_TRUE(Window(name)->IsNotInPopupWindow()) << name;
  auto* other = new TForm(Form);
  other->SetBounds(Form->Left() + 40, Form->Top() + 10, 300, 200);
  other->Show();
  Pump();
  ASSERT_TRUE(Above(other->Handle(), popup->Handle()));
  ASSERT_TRUE(Above(other->Handle(), Form->Handle()));
  // The popup's own answer stands, and neither it nor the form is lifted.
  EXPECT_EQ(SendMessage(site->Handle(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(popup->Handle()),
                        MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            SendMessage(popup->Handle(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(popup->Handle()),
                        MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)));
  EXPECT_TRUE(Above(other->Handle(), popup->Handle()));
  EXPECT_TRUE(Above(other->Handle(), Form->Handle()));
  delete other;
  BarOf("EditBar")->SetDockControl(nullptr);
  delete popup;
}

TEST_F(BarDockTest, AMovedToolbarSwapsItsTwoWindowsAndItsEndDestroysTheOther) {
  RegisterBarItemClass(TMoveProbeButton::StaticClass(), &MoveProbeControlRec, true);
  TdxBarItem* probe = Manager->AddItem(TMoveProbeButton::StaticClass());
  probe->SetCaption("Probe");
  for (const char* name : {"EditBar", "ToolsBar"}) {
    BarOf(name)->ItemLinks()->AddItemLink(probe);
    BarOf(name)->SetAlphaBlendValue(200);
  }
  Pump();
  TdxDockControl* top = Manager->Bars()->GetDockControl(dsTop);
  struct TCase {
    const char* Name;
    const char* Bar;
    TdxBarDockingStyle Start;
    int Crossings;  // between the top site and the form below it
    bool Escape;
  } cases[] = {
      {"docked: out, in, out, in, released", "EditBar", dsTop, 4, false},
      {"docked: out, in, out, released", "EditBar", dsTop, 3, false},
      {"docked: out, in, Escape", "EditBar", dsTop, 2, true},
      {"docked: out, Escape", "EditBar", dsTop, 1, true},
      {"floating: in, out, released", "ToolsBar", dsNone, 2, false},
      {"floating: in, out, in, Escape", "ToolsBar", dsNone, 3, true},
  };
  int picture = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TdxBar* bar = BarOf(c.Bar);
    if (bar->DockingStyle() != c.Start) {
      bar->SetDockingStyle(c.Start);
      Pump();
    }
    AdvanceClock(GetDoubleClickTime() + 1);
    TdxBarControl* w = Window(c.Bar);
    const HWND before = w->Handle();
    const TRect e = WindowRect(w);
    // A docked bar is taken by its grip, a floating one by its caption.
    const TPoint press = c.Start == dsTop ? TPoint{e.left + 2, (e.top + e.bottom) / 2} : TPoint{e.left + 20, e.top + 8};
    const TRect zone = top->DockingZoneRect();
    const TPoint in{zone.left + 250, zone.top + 28}, out{zone.left + 200, zone.bottom + 90};
    auto moveTo = [this](TPoint P) {
      FDisplay.MoveMouse(P.x, P.y);
      FDisplay.MoveMouse(P.x + 1, P.y);
    };
    // The state after the k-th crossing.
    auto after = [&](int k) { return (k % 2 == 1) == (c.Start == dsTop) ? dsNone : dsTop; };
    std::set<HWND> handles, dockedKept, floatingKept;
    // The bar's stored places change only when the move ends.
    const std::vector<Integer> stored{bar->FloatLeft(), bar->FloatTop(), bar->DockedLeft(), bar->DockedTop()};
    Integer storedMidMove = 0;
    std::vector<Byte> alphas;
    TMoveProbeControl::Told.clear();
    TMoveScript script;
    script.Style = [w] { return w->DockingStyle(); };
    script.Seen = [&] {
      if (w->HandleAllocated()) handles.insert(w->Handle());
      dockedKept.insert(w->DockedWindow());
      floatingKept.insert(w->FloatingWindow());
      if (std::vector<Integer>{bar->FloatLeft(), bar->FloatTop(), bar->DockedLeft(), bar->DockedTop()} != stored)
        ++storedMidMove;
      BYTE a = 255;
      DWORD flags = 0;
      if (w->FloatingWindow() && GetLayeredWindowAttributes(w->FloatingWindow(), nullptr, &a, &flags)) alphas.push_back(a);
      // Looked at: the first case floating, the first floating case docked.
      if (script.Next == 0 && w->DockingStyle() != c.Start && picture < 2 && (picture == 0) == (c.Start == dsTop))
        SaveScreen(WindowRect(Form), picture++ == 0 ? "bar-move-floating" : "bar-move-docked");
    };
    script.Abort = [this] {
      FDisplay.Key(VK_ESCAPE);
      FDisplay.Release();
    };
    for (int k = 2; k <= c.Crossings; ++k)
      script.Phases.push_back({after(k - 1), [&, k] {
                                 // Renamed meanwhile: the window kept for the other state shows it too.
                                 if (k == 2) bar->SetCaption(bar->Caption() + "+");
                                 moveTo(after(k) == dsTop ? in : out);
                               }});
    const TdxBarDockingStyle last = after(c.Crossings);
    script.Phases.push_back({last, [&] {
                               if (c.Escape) FDisplay.Key(VK_ESCAPE);
                               FDisplay.Release();
                             }});
    GScript = &script;
    script.Timer = SetTimer(nullptr, 0, 10, &ScriptTick);
    AdvanceClock(10);
    FDisplay.MoveMouse(press.x, press.y);
    FDisplay.Press();
    moveTo(after(1) == dsTop ? in : out);
    Pump();
    GScript = nullptr;
    ASSERT_FALSE(script.Aborted);
    ASSERT_EQ(script.Next, script.Phases.size());
    EXPECT_EQ(storedMidMove, 0);
    // One docked and one floating window served the whole move, however often it crossed: the
    // one the bar had, and one made when the move began.
    std::set<HWND>& keptBefore = c.Start == dsTop ? dockedKept : floatingKept;
    std::set<HWND>& keptMade = c.Start == dsTop ? floatingKept : dockedKept;
    EXPECT_EQ(keptBefore, std::set<HWND>{before});
    ASSERT_EQ(keptMade.size(), 1u);
    const HWND made = *keptMade.begin();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, before);
    const HWND docked = c.Start == dsTop ? before : made, floating = c.Start == dsTop ? made : before;
    EXPECT_EQ(handles.count(after(1) == dsTop ? docked : floating), 1u);
    for (HWND h : handles) EXPECT_TRUE(h == docked || h == floating);
    // The floating window shows through by the bar's alpha all along.
    ASSERT_FALSE(alphas.empty());
    for (Byte a : alphas) EXPECT_EQ(a, 200);
    // The end keeps the window of the state the bar is in and destroys the other.
    const bool endsDocked = last == dsTop;
    ASSERT_EQ(Window(c.Bar), w);
    EXPECT_FALSE(w->Moving());
    EXPECT_EQ(w->DockedWindow(), nullptr);
    EXPECT_EQ(w->FloatingWindow(), nullptr);
    EXPECT_EQ(bar->DockingStyle(), last);
    EXPECT_EQ(w->Handle(), endsDocked ? docked : floating);
    EXPECT_FALSE(IsWindow(endsDocked ? floating : docked));
    EXPECT_TRUE(IsWindowVisible(w->Handle()));
    EXPECT_EQ(GetCapture(), nullptr);
    char text[64] = {};
    GetWindowText(w->Handle(), text, sizeof(text));
    EXPECT_EQ(String(text), bar->Caption());
    const LONG style = GetWindowLong(w->Handle(), GWL_STYLE);
    if (endsDocked) {
      EXPECT_TRUE(style & WS_CHILD);
      EXPECT_EQ(GetAncestor(docked, GA_PARENT), top->Handle());
      EXPECT_EQ(GetWindowLong(docked, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
      EXPECT_EQ(bar->DockedLeft(), w->Left());
    } else {
      EXPECT_TRUE(style & WS_POPUP);
      EXPECT_FALSE(style & WS_CHILD);
      EXPECT_EQ(GetWindow(floating, GW_OWNER), Form->Handle());
      EXPECT_EQ(bar->FloatLeft(), w->Left());
      EXPECT_EQ(bar->FloatTop(), w->Top());
    }
    // The controls were told once that the move began and once that it ended.
    EXPECT_EQ(TMoveProbeControl::Told, (std::vector<bool>{true, false}));
  }
}

}  // namespace

namespace {

TEST_F(BarDockTest, ABarHiddenWhileItIsMovedTakesBothItsWindowsWithIt) {
  TdxBar* bar = BarOf("EditBar");
  TdxBarControl* w = Window("EditBar");
  const HWND docked = w->Handle();
  const TRect e = WindowRect(w);
  const TPoint grip{e.left + 2, (e.top + e.bottom) / 2};
  HWND floating = nullptr;
  TMoveScript script;
  script.Style = [&] { return w->DockingStyle(); };
  script.Seen = [] {};
  script.Abort = [this] { FDisplay.Key(VK_ESCAPE); };
  // Floating over the form, the bar is hidden from inside the move (a handler might do so).
  script.Phases.push_back({dsNone, [&] {
                             floating = w->FloatingWindow();
                             bar->SetVisible(false);
                           }});
  GScript = &script;
  script.Timer = SetTimer(nullptr, 0, 10, &ScriptTick);
  AdvanceClock(10);
  FDisplay.MoveMouse(grip.x, grip.y);
  FDisplay.Press();
  FDisplay.MoveMouse(grip.x + 40, grip.y + 120);
  FDisplay.MoveMouse(grip.x + 41, grip.y + 120);
  Pump();
  GScript = nullptr;
  FDisplay.Release();
  Pump();
  ASSERT_FALSE(script.Aborted);
  ASSERT_NE(floating, nullptr);
  EXPECT_EQ(bar->GetBarControl(), nullptr);
  EXPECT_FALSE(IsWindow(floating));
  EXPECT_FALSE(IsWindow(docked));
  EXPECT_EQ(Manager->Bars()->MovingBar(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  // Shown again, it comes back docked where the move found it.
  bar->SetVisible(true);
  Pump();
  ASSERT_NE(Window("EditBar"), nullptr);
  EXPECT_EQ(Window("EditBar")->DockingStyle(), dsTop);
  EXPECT_TRUE(IsWindowVisible(Window("EditBar")->Handle()));
}

}  // namespace

namespace {

// Where a bar may not float, dragging it off its site leaves it where it is; where it may, it
// floats. The manager says so through its NotDocking or its OnDocking handler.
TEST_F(BarDockTest, ABarThatMayNotFloatStaysInItsSiteWhenDraggedOff) {
  struct TCase {
    const char* Name;
    bool ManagerRefuses, HandlerRefuses;
    TdxBarDockingStyle Want;
  } cases[] = {
      {"allowed", false, false, dsNone},
      {"manager's NotDocking", true, false, dsTop},
      {"OnDocking", false, true, dsTop},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TdxBar* bar = BarOf("EditBar");
    if (bar->DockingStyle() != dsTop) {
      bar->SetDockingStyle(dsTop);
      Pump();
    }
    Manager->SetNotDocking(c.ManagerRefuses ? TdxBarDockingStyles() << dsNone : TdxBarDockingStyles());
    Manager->OnDocking = [&](TdxBar*, TdxBarDockingStyle S, TdxDockControl*, bool& Can) {
      if (c.HandlerRefuses && S == dsNone) Can = false;
    };
    AdvanceClock(GetDoubleClickTime() + 1);
    TdxBarControl* w = Window("EditBar");
    const HWND before = w->Handle();
    const TRect e = WindowRect(w);
    const TPoint grip{e.left + 2, (e.top + e.bottom) / 2};
    DragFrom(grip, {{grip.x + 40, grip.y + 120}, {grip.x + 41, grip.y + 121}});
    EXPECT_EQ(bar->DockingStyle(), c.Want);
    if (c.Want == dsTop) {
      // Not even hidden for a moment: the same window, in the same place.
      EXPECT_EQ(Window("EditBar")->Handle(), before);
      EXPECT_EQ(WindowRect(Window("EditBar")), e);
      EXPECT_TRUE(IsWindowVisible(before));
    }
  }
  Manager->OnDocking = nullptr;
  // Asked directly, the collection names the site a point docks into, or none.
  TdxBars* bars = Manager->Bars();
  TdxDockControl* top = bars->GetDockControl(dsTop);
  const TRect zone = top->DockingZoneRect();
  TdxDockControl* site = nullptr;
  EXPECT_EQ(bars->FindDockTarget(BarOf("FileBar"), TPoint{zone.left + 100, zone.top + 2}, site), dsTop);
  EXPECT_EQ(site, top);
  EXPECT_EQ(bars->FindDockTarget(BarOf("FileBar"), TPoint{zone.left + 100, zone.bottom + 60}, site), dsNone);
  EXPECT_EQ(site, nullptr);
  BarOf("FileBar")->SetNotDocking(TdxBarDockingStyles() << dsTop);
  EXPECT_EQ(bars->FindDockTarget(BarOf("FileBar"), TPoint{zone.left + 100, zone.top + 2}, site), dsNone);
}

}  // namespace

namespace {

// A site the user cannot reach (disabled, or on a disabled panel) takes no bar and is not offered
// to OnDocking; the same site enabled takes it.
TEST_F(BarDockTest, OnlyASiteThatCanTakeTheFocusTakesABar) {
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(60, 70, 300, 60);
  auto* site = new TdxBarDockControl(Form);
  site->SetParent(panel);
  site->SetBarManager(Manager);
  site->SetDockAlign(dalBottom);
  Pump();
  struct TCase {
    const char* Name;
    bool SiteEnabled, PanelEnabled, Takes;
  } cases[] = {{"enabled", true, true, true}, {"site disabled", false, true, false}, {"panel disabled", true, false, false}};
  TdxBars* bars = Manager->Bars();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    site->SetEnabled(c.SiteEnabled);
    panel->SetEnabled(c.PanelEnabled);
    std::vector<TdxDockControl*> asked;
    Manager->OnDocking = [&](TdxBar*, TdxBarDockingStyle, TdxDockControl* D, bool&) { asked.push_back(D); };
    const TRect zone = site->DockingZoneRect();
    const TPoint in{(zone.left + zone.right) / 2, (zone.top + zone.bottom) / 2};
    TdxDockControl* found = nullptr;
    EXPECT_EQ(bars->FindDockTarget(BarOf("FileBar"), in, found), c.Takes ? dsBottom : dsNone);
    EXPECT_EQ(found, c.Takes ? site : nullptr);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), site), c.Takes ? 1 : 0);
  }
  Manager->OnDocking = nullptr;
  delete site;
  delete panel;
}

// A move started by the program runs on the input queued for it, unless the bar may not move.
TEST_F(BarDockTest, TheCollectionMovesABarFromTheCursorUnlessItMayNotMove) {
  for (bool fixed : {true, false}) {
    SCOPED_TRACE(fixed);
    TdxBar* bar = BarOf("EditBar");
    // Refused on every side and afloat, the bar has no place to go.
    bar->SetNotDocking(fixed ? TdxBarDockingStyles() << dsNone << dsLeft << dsTop << dsRight << dsBottom
                             : TdxBarDockingStyles());
    TdxBarControl* w = Window("EditBar");
    ASSERT_EQ(w->CanDragBar(), !fixed);
    const TRect e = WindowRect(w);
    FDisplay.MoveMouse(e.left + 2, (e.top + e.bottom) / 2);
    Pump();
    // The pointer goes off the site from inside the move, and lets go once the bar floats.
    TMoveScript script;
    script.Style = [w] { return w->DockingStyle(); };
    script.Seen = [] {};
    script.Abort = [this] { FDisplay.Key(VK_ESCAPE); };
    script.Phases.push_back({dsTop, [&] {
                               FDisplay.MoveMouse(e.left + 40, e.top + 120);
                               FDisplay.MoveMouse(e.left + 41, e.top + 121);
                             }});
    script.Phases.push_back({dsNone, [&] { FDisplay.Release(); }});
    GScript = &script;
    script.Timer = SetTimer(nullptr, 0, 10, &ScriptTick);
    AdvanceClock(10);
    Manager->Bars()->MoveBar(w);
    KillTimer(nullptr, script.Timer);
    GScript = nullptr;
    Pump();
    EXPECT_FALSE(script.Aborted);
    EXPECT_EQ(script.Next, fixed ? 0u : 2u);
    EXPECT_EQ(bar->DockingStyle(), fixed ? dsTop : dsNone);
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

}  // namespace

namespace {

// A floating bar held over a site docks once it has rested there for the manager's waiting time,
// counted on the driven clock from the move that reached the site; with Ctrl held it never docks.
struct TRestProbe {
  DWORD Start = 0;
  Integer Ticks = 0, Limit = 0;
  UINT_PTR Timer = 0;
  std::function<TdxBarDockingStyle()> Style;
  std::function<void()> Release;
  std::vector<std::pair<DWORD, TdxBarDockingStyle>> Seen;  // driven time since the move, style
};
TRestProbe* GRest = nullptr;
// The shortest timer period: the probe's clock moves in steps of it.
constexpr UINT kRestStep = 10;

// Runs inside the move loop while it waits for input: notes the bar's state and moves the driven
// clock on by a step, releasing the button once the bar docked or the limit passed.
void RestTick(HWND, UINT, UINT_PTR, DWORD) {
  TRestProbe* r = GRest;
  if (!r) return;
  if (r->Ticks++ == 0) r->Start = GetTickCount();
  r->Seen.push_back({GetTickCount() - r->Start, r->Style()});
  if (r->Ticks > r->Limit || r->Style() != dsNone) {
    KillTimer(nullptr, r->Timer);
    r->Release();
    return;
  }
  AdvanceClock(kRestStep);
}

TEST_F(BarDockTest, AFloatingBarDocksAfterRestingForTheWaitingTimeAndNeverWithCtrl) {
  struct TCase {
    Integer Wait;
    bool Ctrl;
  } cases[] = {{21, false}, {300, false}, {300, true}};
  TdxDockControl* top = Manager->Bars()->GetDockControl(dsTop);
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Wait << (c.Ctrl ? " with Ctrl" : ""));
    TdxBar* bar = BarOf("ToolsBar");
    bar->SetDockingStyle(dsNone);
    Pump();
    AdvanceClock(GetDoubleClickTime() + 1);
    Manager->SetWaitForDockingTime(c.Wait);
    TdxBarControl* w = Window("ToolsBar");
    ASSERT_NE(w, nullptr);
    const TRect e = WindowRect(w);
    const TPoint press{e.left + 20, e.top + 8};
    const TRect zone = top->DockingZoneRect();
    const TPoint in{zone.left + 250, zone.top + 28};
    TRestProbe probe;
    probe.Limit = 2 * c.Wait / kRestStep + 3;
    probe.Style = [this] { return Window("ToolsBar") ? Window("ToolsBar")->DockingStyle() : dsNone; };
    probe.Release = [this] { FDisplay.Release(); };
    GRest = &probe;
    FDisplay.MoveMouse(press.x, press.y);
    FDisplay.Press();
    if (c.Ctrl) FDisplay.KeyDown(VK_CONTROL);
    FDisplay.MoveMouse(in.x, in.y);
    FDisplay.MoveMouse(in.x + 1, in.y);
    probe.Timer = SetTimer(nullptr, 0, kRestStep, &RestTick);
    AdvanceClock(kRestStep);
    Pump();
    if (c.Ctrl) FDisplay.KeyUp(VK_CONTROL);
    Pump();
    GRest = nullptr;
    ASSERT_FALSE(probe.Seen.empty());
    // Floating while the pause runs; docked from the tick after it ends (one tick may see either).
    for (auto [at, style] : probe.Seen) {
      if (static_cast<Integer>(at) < c.Wait) {
        EXPECT_EQ(style, dsNone) << at;
      }
      if (static_cast<Integer>(at) > c.Wait) {
        EXPECT_EQ(style, c.Ctrl ? dsNone : dsTop) << at;
      }
    }
    EXPECT_EQ(bar->DockingStyle(), c.Ctrl ? dsNone : dsTop);
    if (!c.Ctrl) EXPECT_LE(static_cast<Integer>(probe.Seen.back().first), c.Wait + static_cast<Integer>(kRestStep));
    else EXPECT_GT(static_cast<Integer>(probe.Seen.back().first), c.Wait);
  }
}

// The layout keeps the edge sites' sizes as they are: left and right widths, top and bottom heights.
TEST_F(BarDockTest, TheLayoutKeepsTheEdgeSitesSizes) {
  TdxBars* bars = Manager->Bars();
  const Integer top = bars->GetDockControl(dsTop)->Height(), bottom = bars->GetDockControl(dsBottom)->Height();
  ASSERT_GT(top, 0);
  ASSERT_GT(bottom, 0);
  const String written = WriteComponentToText(Form);
  const String heights = "DockControlHeights = (\n      0\n      0\n      " + std::to_string(top) + "\n      " +
                         std::to_string(bottom) + ")";
  EXPECT_NE(written.find(heights), String::npos) << written.substr(written.find("DockControlHeights"), 80);
}

// Wider drop-down arrows widen the bars that show them, docked and floating alike.
TEST_F(BarDockTest, ArrowWidthsResizeTheBarsShowingThem) {
  auto* open = dynamic_cast<TdxBarButton*>(Manager->GetItemByName("Open"));
  auto* zoom = dynamic_cast<TdxBarButton*>(Manager->GetItemByName("Zoom"));
  ASSERT_TRUE(open && zoom);
  open->SetButtonStyle(bsDropDown);
  zoom->SetButtonStyle(bsDropDown);
  auto* large = static_cast<TdxBarLargeButton*>(Manager->AddItem(TdxBarLargeButton::StaticClass()));
  large->SetCaption("Large");
  large->SetButtonStyle(bsDropDown);
  BarOf("ToolsBar")->ItemLinks()->AddItemLink(large);
  Pump();
  const Integer file = Window("FileBar")->Width(), tools = Window("ToolsBar")->Width();
  Manager->SetButtonArrowWidth(Manager->ButtonArrowWidth() + 20);
  Pump();
  EXPECT_EQ(Window("FileBar")->Width(), file + 20);
  EXPECT_GT(Window("ToolsBar")->Width(), tools);
  const Integer toolsBefore = Window("ToolsBar")->Width();
  Manager->SetLargeButtonArrowWidth(Manager->LargeButtonArrowWidth() + 20);
  Pump();
  EXPECT_GT(Window("ToolsBar")->Width(), toolsBefore) << "the large button's arrow widened";
}

}  // namespace
