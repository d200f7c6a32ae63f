/*
 * Tests the scroll bars and size grip that a control owns itself, and the panning mode started
 * with the middle button. Most scroll bar tests install a Compute callback that reports ranges
 * through UpdateScrollBarData; RecalculateScrollBars runs it, more than once if the answer does
 * not settle, and then shows, hides and places the bars. The expected rectangles assume a control
 * of 200 x 150 and bars 17 pixels thick. In the panning tests input is queued first and Pump then
 * carries it through the mode's own message loop, so whatever ends the mode must be queued
 * beforehand or sent from a hook.
 */
#include "ControlTestControl.h"
#include "StdCtl.h"

#include <gtest/gtest.h>

#include <strings.h>

namespace {

using OwnScrollBarsTest = TcxControlsTest;

TEST_F(OwnScrollBarsTest, ScrollDataDecidesVisibility) {
  TControlForm form;
  TTestControl* c = form.Control;
  struct {
    const char* Name;
    // A range includes both ends: 0 to 99 is 100 units, so a page of 100 leaves nothing to scroll
    // while a page of 10 does.
    Integer Min, Max, Page, Position;
    // Decides what becomes of a bar with nothing to scroll: hidden when true, shown but disabled
    // when false.
    bool AllowHide;
    TScrollStyle Mode;
    // Enabled is compared only where the bar is expected to show, so its value in the hidden cases
    // has no effect.
    bool Visible, Enabled;
  } cases[] = {
      {"room to scroll", 0, 99, 10, 0, true, ssBoth, true, true},
      {"all on one page, may hide", 0, 99, 100, 0, true, ssBoth, false, true},
      {"all on one page, may not hide", 0, 99, 100, 0, false, ssBoth, true, false},
      {"position below min", 10, 99, 10, 5, true, ssBoth, false, true},
      {"min above max", 50, 40, 1, 50, false, ssBoth, true, false},
      {"mode without the bar", 0, 99, 10, 0, true, ssHorizontal, false, true},
  };
  for (auto& k : cases) {
    c->SetScrollBars(k.Mode);
    c->Compute = [&](TTestControl* t) {
      t->UpdateScrollBarData(sbVertical, k.Min, k.Max, 1, k.Page, k.Position, true, k.AllowHide);
    };
    // start from a shown, enabled bar each time
    c->VScrollBar()->Data() = TcxScrollBarData{};
    c->VScrollBar()->SetEnabled(true);
    c->RecalculateScrollBars();
    EXPECT_EQ(c->VScrollBar()->Visible(), k.Visible) << k.Name;
    if (k.Visible) {
      EXPECT_EQ(c->VScrollBar()->Enabled(), k.Enabled) << k.Name;
    }
    EXPECT_EQ(c->IsVScrollBarShown(), k.Visible) << k.Name;
  }
  // The last case left the mode at ssHorizontal, under which the vertical bar cannot show.
  c->SetScrollBars(ssBoth);
  c->Compute = [](TTestControl* t) { t->UpdateScrollBarData(sbVertical, 0, 99, 1, 10, 30, true, true); };
  c->RecalculateScrollBars();
  EXPECT_EQ(c->VScrollBar()->Position(), 30);
  EXPECT_EQ(c->VScrollBar()->LargeChange(), 10);
  // Alone, the vertical bar takes the full height of 150; with a horizontal bar below it would end
  // at 133.
  EXPECT_EQ(c->VScrollBar()->BoundsRect(), (TRect{200 - 17, 0, 200, 150}));
  EXPECT_FALSE(c->SizeGrip()->Visible());
}

TEST_F(OwnScrollBarsTest, BarsNeededOnlyBecauseOfEachOtherBothHide) {
  TControlForm form;
  TTestControl* c = form.Control;
  // The content is 190 x 140; the control counts its pages with both bars shown (183 x 133), so
  // each bar seems needed, though each page fits once the other bar is gone.
  c->Compute = [](TTestControl* t) {
    // 190 units against a page of 183 and 140 against 133 ask for both bars, yet the bare control
    // offers 200 x 150, enough for both.
    t->UpdateScrollBarData(sbHorizontal, 0, 189, 1, 183, 0, true, true);
    t->UpdateScrollBarData(sbVertical, 0, 139, 1, 133, 0, true, true);
  };
  c->CanCollapse = false;
  c->RecalculateScrollBars();
  EXPECT_TRUE(c->HScrollBar()->Visible()) << "without collapsing the bars keep each other";
  EXPECT_TRUE(c->VScrollBar()->Visible());
  EXPECT_TRUE(c->SizeGrip()->Visible()) << "the grip shows with both bars";
  // The grip fills the 17 x 17 corner that the two bars leave free, and each bar stops where it
  // begins.
  EXPECT_EQ(c->SizeGrip()->BoundsRect(), (TRect{183, 133, 200, 150}));
  EXPECT_EQ(c->HScrollBar()->BoundsRect(), (TRect{0, 133, 183, 150}));
  c->CanCollapse = true;
  c->RecalculateScrollBars();
  EXPECT_FALSE(c->HScrollBar()->Visible());
  EXPECT_FALSE(c->VScrollBar()->Visible());
  EXPECT_FALSE(c->SizeGrip()->Visible());
  // one bar alone never collapses
  c->Compute = [](TTestControl* t) { t->UpdateScrollBarData(sbVertical, 0, 139, 1, 133, 0, true, true); };
  // The same 140 units against 133 now keep their bar, since there is no second bar whose removal
  // would make room.
  c->RecalculateScrollBars();
  EXPECT_TRUE(c->VScrollBar()->Visible());
  EXPECT_FALSE(c->SizeGrip()->Visible()) << "the grip needs both bars";
}

TEST_F(OwnScrollBarsTest, FlippingBarsEndShownDisabled) {
  struct Case {
    const char* Name;
    std::function<void(TTestControl*)> Compute;
  } cases[] = {
      // Both bars are needed while hidden and not needed while shown: the nested recalculation
      // comes back to the start.
      {"nested flip", [](TTestControl* t) {
         bool shown = t->HScrollBar()->Visible();
         // A range of 0 to 9 against a page of 100 asks for no bar and 0 to 999 asks for one, so
         // each answer contradicts the state it was read from.
         t->UpdateScrollBarData(sbHorizontal, 0, shown ? 9 : 999, 1, 100, 0, true, true);
         t->UpdateScrollBarData(sbVertical, 0, shown ? 9 : 999, 1, 100, 0, true, true);
       }},
      // Each bar is needed only while the other one shows: the nested recalculations swap them for
      // ever without coming back to the start.
      {"nested swap", [](TTestControl* t) {
         // Only the vertical bar is looked at. While it shows, the horizontal one is asked for and
         // the vertical one is not; once it has gone, the answers are reversed.
         bool vShown = t->VScrollBar()->Visible();
         t->UpdateScrollBarData(sbHorizontal, 0, vShown ? 999 : 9, 1, 100, 0, true, true);
         t->UpdateScrollBarData(sbVertical, 0, vShown ? 9 : 999, 1, 100, 0, true, true);
       }},
      // The answer alternates within one parameter pass.
      {"alternating pass", [](TTestControl* t) {
         // Asks IsHScrollBarShown and not the bar's own Visible, so the answer can change between
         // two runs of the callback within one pass.
         bool pending = t->IsHScrollBarShown();
         t->UpdateScrollBarData(sbHorizontal, 0, pending ? 9 : 999, 1, 100, 0, true, true);
         t->UpdateScrollBarData(sbVertical, 0, pending ? 9 : 999, 1, 100, 0, true, true);
       }},
  };
  for (auto& k : cases) {
    // Each case gets a new form, so that it starts with hidden bars and not with the result of the
    // case before.
    TControlForm form;
    TTestControl* c = form.Control;
    int runs = 0;
    c->Compute = [&](TTestControl* t) {
      ++runs;
      k.Compute(t);
    };
    c->RecalculateScrollBars();
    // The limit is only a loose ceiling; what matters is that the recalculation gives up at all.
    EXPECT_LT(runs, 40) << k.Name;
    // When no stable answer exists, both bars are shown, a result that no longer depends on what
    // Compute says next.
    EXPECT_TRUE(c->HScrollBar()->Visible() && c->VScrollBar()->Visible()) << k.Name << ": shown";
    EXPECT_FALSE(c->HScrollBar()->Enabled() && c->VScrollBar()->Enabled()) << k.Name << ": disabled";
  }
}

TEST_F(OwnScrollBarsTest, TheLockCountDefersTheRecalculation) {
  TControlForm form;
  TTestControl* c = form.Control;
  int runs = 0;
  c->Compute = [&](TTestControl* t) {
    ++runs;
    t->UpdateScrollBarData(sbVertical, 0, 999, 1, 100, 0, true, true);
  };
  c->LockScrollBars();
  c->RecalculateScrollBars();
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(c->ScrollBarsUpdateNeeded());
  // While locked, the request was only noted: Compute did not run and the flag went up. Releasing
  // the lock carries it out without another call to RecalculateScrollBars.
  c->UnlockScrollBars();
  EXPECT_GT(runs, 0);
  EXPECT_TRUE(c->VScrollBar()->Visible());
}

// A control made with plain new has its bars and grip before it is parented, whichever of them is
// reached first; one that answers it has no own bars has none.
TEST_F(OwnScrollBarsTest, TheBarsExistFromConstruction) {
  class TBarsControl : public TTestControl {
  public:
    TBarsControl(TComponent* AOwner, bool AOwnBars) : TTestControl(AOwner), OwnBars(AOwnBars) {}
    bool OwnBars;
    // While the TTestControl constructor runs, a virtual call does not reach this override and
    // OwnBars is not yet set. The answer therefore counts only for calls made after construction,
    // such as those in the table below.
    bool HasOwnScrollBars() override { return OwnBars; }
  };
  const struct {
    const char* Name;
    std::function<void(TcxControl*)> Reach;
  } ways[] = {
      {"horizontal bar", [](TcxControl* c) { (void)c->HScrollBar(); }},
      {"vertical bar", [](TcxControl* c) { (void)c->VScrollBar(); }},
      {"grip", [](TcxControl* c) { (void)c->SizeGrip(); }},
      {"scroll data", [](TcxControl* c) { c->UpdateScrollBarData(sbVertical, 0, 99, 1, 10, 0, true, true); }},
  };
  TControlForm form;
  // Every way gets a new control, so that its accessor really is the first one used. With own
  // false, the scroll data call must also cope with having no bars to store into.
  for (bool own : {true, false})
    for (auto& way : ways) {
      auto* c = new TBarsControl(&form, own);
      way.Reach(c);
      // Remembers the pointers so that they can be compared after parenting, which must adopt
      // these bars and not make new ones.
      const auto [h, v, grip] = std::tuple(c->HScrollBar(), c->VScrollBar(), c->SizeGrip());
      EXPECT_EQ(h != nullptr && v != nullptr && grip != nullptr, own) << way.Name << (own ? "" : ", no own bars");
      if (own && h && v && grip) {
        EXPECT_EQ(std::tuple(h->Kind(), v->Kind()), std::tuple(sbHorizontal, sbVertical)) << way.Name;
        EXPECT_FALSE(h->Visible() || v->Visible() || grip->Visible()) << way.Name;
      }
      c->SetParent(&form);
      Application->ProcessMessages();
      EXPECT_EQ(std::tuple(c->HScrollBar(), c->VScrollBar(), c->SizeGrip()), std::tuple(h, v, grip))
          << way.Name << ": the same bars once parented";
      if (own && h && v && grip)
        EXPECT_TRUE(h->Parent() == c && v->Parent() == c && grip->Parent() == c) << way.Name;
      delete c;
    }
}

// Data given to the bars before the control is parented waits on them until the control applies it.
TEST_F(OwnScrollBarsTest, ScrollDataGivenBeforeTheParentIsKept) {
  TControlForm form;
  auto* c = new TTestControl(&form);
  c->SetBounds(10, 170, 200, 100);
  c->UpdateScrollBarData(sbVertical, 0, 999, 1, 100, 30, true, true);
  // 100 units on a page of 100 leave nothing to scroll, and hiding is not allowed, so the data
  // must say visible but disabled.
  c->UpdateScrollBarData(sbHorizontal, 0, 99, 1, 100, 0, true, false);
  TcxControlScrollBar* v = c->VScrollBar();
  TcxControlScrollBar* h = c->HScrollBar();
  ASSERT_TRUE(v && h);
  const TcxScrollBarData& vd = v->Data();
  EXPECT_EQ(std::tuple(vd.Min, vd.Max, vd.Position, vd.PageSize, vd.Enabled, vd.Visible),
            std::tuple(0, 999, 30, 100, true, true));
  EXPECT_EQ(std::tuple(h->Data().Enabled, h->Data().Visible), std::tuple(false, true)) << "nothing to scroll";
  EXPECT_FALSE(v->Visible()) << "shown only once applied";

  c->SetParent(&form);
  Application->ProcessMessages();
  ASSERT_TRUE(c->HandleAllocated());
  // The ranges are not given a second time: what the bars show from here on comes from the data
  // stored before there was a parent.
  v->ApplyData();
  h->ApplyData();
  EXPECT_TRUE(v->Visible());
  EXPECT_EQ(std::tuple(v->Min(), v->Max(), v->Position(), v->PageSize(), Integer(v->LargeChange())),
            std::tuple(0, 999, 30, 100, 100));
  EXPECT_TRUE(h->Visible());
  EXPECT_FALSE(h->Enabled());
}

TEST_F(OwnScrollBarsTest, TheMetricsMessageResizesTheBars) {
  TControlForm form;
  TTestControl* c = form.Control;
  c->ShowBothBars();
  // Sizes that differ from the system metrics, so that the checks fail if the message is ignored.
  c->VScrollBar()->SetWidth(30);
  c->HScrollBar()->SetHeight(30);
  SendMessage(c->Handle(), CM_SYSTEMMETRICSCHANGED, 0, 0);
  EXPECT_EQ(c->VScrollBar()->Width(), GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(c->HScrollBar()->Height(), GetSystemMetrics(SM_CYHSCROLL));
  // Back at the right edge with the system width, and ending at 133 because the horizontal bar
  // shows as well.
  EXPECT_EQ(c->VScrollBar()->BoundsRect(), (TRect{183, 0, 200, 133}));
}

TEST_F(OwnScrollBarsTest, ASettingChangeReLaysOutEveryRegisteredControl) {
  TControlForm form;
  auto* second = new TTestControl(&form);
  second->SetParent(&form);
  second->SetBounds(10, 170, 200, 100);
  TcxSettingsController* settings = cxSettingsController();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->ControlCount(), 2);
  ASSERT_NE(settings->WindowHandle(), nullptr);
  for (TTestControl* c : {form.Control, second}) {
    c->ShowBothBars();
    c->VScrollBar()->SetWidth(25);
  }
  // Only the action in wParam differs from the message sent next, so this shows that the
  // controller looks at it before laying anything out.
  SendMessage(settings->WindowHandle(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  EXPECT_EQ(second->VScrollBar()->Width(), 25) << "another setting changes nothing";
  SendMessage(settings->WindowHandle(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
  for (TTestControl* c : {form.Control, second}) {
    EXPECT_EQ(c->VScrollBar()->Width(), GetSystemMetrics(SM_CXVSCROLL));
    TRect r;
    // Asks the control where its bar belongs, so the check does not rest on fixed numbers for
    // either control.
    c->VScrollBarBounds(r);
    EXPECT_EQ(c->VScrollBar()->BoundsRect(), r);
  }
  // Destroying a control must take it off the controller's list, or a later setting change would
  // reach a deleted object.
  delete second;
  EXPECT_EQ(settings->ControlCount(), 1);
}

TEST_F(OwnScrollBarsTest, TheSystemScrollBarWidthReLaysOutTheControls) {
  TControlForm form;
  form.Control->ShowBothBars();
  NONCLIENTMETRICS ncm{};
  // SystemParametersInfo goes by this size to tell which layout of the structure it is given, so
  // it is set before the call.
  ncm.cbSize = sizeof(ncm);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
  NONCLIENTMETRICS wide = ncm;
  wide.iScrollWidth = 24;
  wide.iScrollHeight = 24;
  // SPIF_SENDCHANGE broadcasts WM_SETTINGCHANGE, which is how the controls learn of the new size;
  // no message is sent by hand here.
  SystemParametersInfo(SPI_SETNONCLIENTMETRICS, sizeof(wide), &wide, SPIF_SENDCHANGE);
  Pump();
  EXPECT_EQ(form.Control->VScrollBar()->Width(), 24);
  EXPECT_EQ(form.Control->HScrollBar()->Height(), 24);
  // With bars of 24 pixels the corner starts at 200 - 24 = 176 and 150 - 24 = 126.
  EXPECT_EQ(form.Control->SizeGrip()->BoundsRect(), (TRect{176, 126, 200, 150}));
  // The setting belongs to the whole system and not to this form; left at 24 it would upset the
  // tests that count on 17-pixel bars.
  SystemParametersInfo(SPI_SETNONCLIENTMETRICS, sizeof(ncm), &ncm, SPIF_SENDCHANGE);
  Pump();
  EXPECT_EQ(form.Control->VScrollBar()->Width(), ncm.iScrollWidth);
}

TEST_F(OwnScrollBarsTest, ScrollBarsScrollThroughTheControl) {
  TControlForm form;
  TTestControl* c = form.Control;
  c->ShowBothBars();
  c->VScrollBar()->SetSmallChange(1);
  c->VScrollBar()->ScrollWithCode(scLineDown);
  ASSERT_EQ(c->Scrolls.size(), 1u);
  // From position 0, one line down with a small change of 1 asks the control for position 1.
  EXPECT_EQ(c->Scrolls[0], std::make_tuple(sbVertical, scLineDown, 1));
  EXPECT_TRUE(c->IsOwnScrollBarControl(c->HScrollBar()));
  EXPECT_TRUE(c->IsOwnScrollBarControl(c->SizeGrip()));
  EXPECT_FALSE(c->IsOwnScrollBarControl(form.Other));
}

// ---------------------------------------------------------------------------------------------
// Wheel and panning

TEST_F(OwnScrollBarsTest, WheelScrollsLines) {
  TControlForm form;
  TTestControl* c = form.Control;
  // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages, so the point is
  // converted first.
  TPoint p = c->ClientToScreen(TPoint{20, 20});
  LPARAM at = MAKELPARAM(p.x, p.y);
  EXPECT_EQ(SendMessage(c->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), at), 0)
      << "no vertical bar: the wheel is not handled";
  EXPECT_TRUE(c->Scrolls.empty());
  c->ShowBothBars();
  // The counts below rest on this: one notch of 120 becomes three separate line scrolls.
  ASSERT_EQ(Mouse->WheelScrollLines(), 3);
  SendMessage(c->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), at);
  ASSERT_EQ(c->Scrolls.size(), 3u);
  for (auto& s : c->Scrolls) EXPECT_EQ(s, std::make_tuple(sbVertical, scLineDown, 0));
  c->Scrolls.clear();
  SendMessage(c->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), at);
  ASSERT_EQ(c->Scrolls.size(), 3u);
  EXPECT_EQ(std::get<1>(c->Scrolls[0]), scLineUp);
}

// Drives the panning mode through the headless display. Moves and presses are only queued; the
// mode begins when Pump reads the press and must be brought to an end before Pump can return.
class PanningTest : public OwnScrollBarsTest {
protected:
  // Presses the middle button at the control's centre; what follows must end the mode.
  void StartAt(TTestControl* C) {
    Start = C->ClientToScreen(TPoint{100, 75});
    FDisplay.MoveMouse(Start.x, Start.y);
    // Handles the move to the centre before the press is queued, so that it does not count as a
    // move within the mode.
    Pump();
    FDisplay.Press(VK_MBUTTON);
  }
  // Separates queued moves so that they do not merge into one.
  void Separate() { FDisplay.Key(VK_F24); }
  // Pans from the control's centre to the offset and lets the mode's timer tick the given number
  // of times, then presses Esc: the test clock moves on as the mode's loop reads its messages.
  void Pan(TTestControl* C, TPoint Offset, int Ticks) {
    int ticks = 0;
    bool started = false;
    // The hook sees each message as the mode's loop takes it off the queue, which lets the test
    // act while Pump is still inside that loop.
    HHOOK hook = SetWindowsHookEx(
        WH_GETMESSAGE,
        [&](int, WPARAM, LPARAM l) -> LRESULT {
          auto* m = reinterpret_cast<MSG*>(l);
          if (m->message == WM_MOUSEMOVE && C->IsPanning() && !started) {
            started = true;
            // The clock moves only once the pointer is at its offset, so every counted tick sees
            // the full distance. Each advance of 20 makes one more tick due.
            if (Ticks > 0) AdvanceClock(20);
          } else if (m->message == WM_TIMER && !m->hwnd && started) {
            // With Ticks at 3, the first two ticks each bring on the next and the third queues
            // Esc. The hook runs before the message is dispatched, so the last tick still does its
            // work.
            if (++ticks < Ticks)
              AdvanceClock(20);
            else
              FDisplay.KeyDown(VK_ESCAPE);
          }
          return 0;
        },
        GetCurrentThreadId());
    StartAt(C);
    FDisplay.MoveMouse(Start.x + Offset.x, Start.y + Offset.y);
    // With no ticks wanted the timer branch is never used, so Esc is queued straight after the
    // move.
    if (Ticks == 0) FDisplay.KeyDown(VK_ESCAPE);
    Pump();
    // The hook refers to local variables, so it is removed before they go out of scope.
    UnhookWindowsHookEx(hook);
    FDisplay.KeyUp(VK_ESCAPE);
    FDisplay.Release(VK_MBUTTON);
    Pump();
    // Makes sure the mode ran as long as was asked, or a count of scrolls would prove nothing.
    EXPECT_EQ(ticks, Ticks);
  }
  // The point of the press in screen coordinates, from which the tests measure their moves.
  TPoint Start;
};

TEST_F(PanningTest, AMiddleClickWithoutMovingStaysInTheMode) {
  TControlForm form;
  TTestControl* c = form.Control;
  c->ShowBothBars();
  std::vector<HWND> anchors;
  c->OnScrolled = nullptr;
  StartAt(c);
  FDisplay.Release(VK_MBUTTON);  // a plain click: the mode stays
  FDisplay.MoveMouse(Start.x + 200, Start.y);
  Separate();
  FDisplay.Release(VK_MBUTTON);  // moved out and released: ends
  Pump();
  EXPECT_FALSE(c->IsPanning());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(PanningTest, OtherButtonsTheWheelAndEscapeEndItUndispatched) {
  struct Case {
    const char* Name;
    std::function<void(THeadlessDisplay&)> End;
    // Tells the cleanup at the end of the loop which button or key is still held down.
    UINT Msg;
  } cases[] = {
      {"left button", [](THeadlessDisplay& d) { d.Press(); }, WM_LBUTTONDOWN},
      {"right button", [](THeadlessDisplay& d) { d.Press(VK_RBUTTON); }, WM_RBUTTONDOWN},
      {"wheel", [](THeadlessDisplay& d) { d.Wheel(-120); }, WM_MOUSEWHEEL},
      {"escape", [](THeadlessDisplay& d) { d.KeyDown(VK_ESCAPE); }, WM_KEYDOWN},
  };
  for (auto& k : cases) {
    TControlForm form;
    TTestControl* c = form.Control;
    c->ShowBothBars();
    int downs = 0, wheels = 0, keys = 0;
    // The middle button is left out because its press is what starts the mode.
    c->SetOnMouseDown(TMouseEvent([&](TObject*, TMouseButton B, TShiftState, Integer, Integer) { downs += B != mbMiddle; }));
    c->SetOnMouseWheel(TMouseWheelEvent([&](TObject*, TShiftState, Integer, TPoint, bool&) { ++wheels; }));
    c->SetOnKeyDown(TKeyEvent([&](TObject*, Word& K, TShiftState) { keys += K == VK_ESCAPE; }));
    StartAt(c);
    k.End(FDisplay);
    Pump();
    EXPECT_FALSE(c->IsPanning()) << k.Name;
    EXPECT_EQ(downs + wheels + keys, 0) << k.Name << ": not dispatched";
    EXPECT_EQ(GetCapture(), nullptr) << k.Name;
    // Lets go of everything the case pressed, so that the next one starts with no button or key
    // down.
    FDisplay.Release(VK_MBUTTON);
    if (k.Msg == WM_LBUTTONDOWN) FDisplay.Release();
    if (k.Msg == WM_RBUTTONDOWN) FDisplay.Release(VK_RBUTTON);
    if (k.Msg == WM_KEYDOWN) FDisplay.KeyUp(VK_ESCAPE);
    Pump();
  }
}

TEST_F(PanningTest, TheAnchorIsATopMostStaticPopupCentredOnTheStart) {
  TControlForm form;
  TTestControl* c = form.Control;
  c->ShowBothBars();
  HWND anchor = nullptr;
  RECT r{};
  bool elliptic = false;
  // The anchor exists only during the mode, so it is looked for from the scroll callback, which
  // runs inside the mode's loop. Once it is found, later scrolls skip the search.
  c->OnScrolled = [&] {
    if (anchor) return;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
      char cls[32] = {};
      GetClassName(h, cls, sizeof(cls));
      if (strcasecmp(cls, "STATIC") == 0 && IsWindowVisible(h)) anchor = h;
    }
    if (!anchor) return;
    GetWindowRect(anchor, &r);
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    Integer w = r.right - r.left;
    // The corner pixel lies outside the region while the middle of the top edge and the centre lie
    // inside, which tells an ellipse from a plain rectangle.
    elliptic = GetWindowRgn(anchor, rgn) != ERROR && !PtInRegion(rgn, 1, 1) && PtInRegion(rgn, w / 2, 1) &&
               PtInRegion(rgn, w / 2, w / 2);
    DeleteObject(rgn);
    EXPECT_EQ(GetWindowLong(anchor, GWL_STYLE) & WS_POPUP, static_cast<LONG>(WS_POPUP));
    EXPECT_NE(GetWindowLong(anchor, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(GetWindow(anchor, GW_OWNER), GetAncestor(c->Handle(), GA_ROOT)) << "owned by the control's window";
  };
  // 100 pixels is beyond the distance for top speed, so the callback runs with the first tick.
  Pan(c, TPoint{0, 100}, 3);
  ASSERT_NE(anchor, nullptr);
  Integer w = r.right - r.left, h = r.bottom - r.top;
  EXPECT_GT(w, 20);
  EXPECT_EQ(r.left, Start.x - w / 2);
  EXPECT_EQ(r.top, Start.y - h / 2);
  EXPECT_TRUE(elliptic);
  EXPECT_FALSE(IsWindow(anchor)) << "the anchor goes with the mode";
}

TEST_F(PanningTest, SpeedAndTicks) {
  struct Case {
    const char* Name;
    bool BothBars;
    TPoint Offset;
    int Ticks;
    size_t Scrolls;
    TScrollCode Code;
  };
  const int half = 15;  // half the 31-pixel anchor
  // The cases fit a speed of (distance - 15) / 5 + 1, held at 12, and one scroll every 13 - speed
  // ticks. At 46 pixels past the zone, 46 / 5 + 1 = 10 gives a scroll every 3 ticks, so 9 ticks
  // make 3. The cases without scrolls run for 12 ticks or more, long enough for even the slowest
  // speed to show.
  Case cases[] = {
      {"inside the zone", true, {0, half - 1}, 13, 0, scLineDown},
      {"speed 1 scrolls every 12th tick", true, {0, half + 1}, 24, 2, scLineDown},
      {"speed 12 every tick", true, {0, -(half + 55)}, 5, 5, scLineUp},
      {"capped at 12", true, {0, half + 60}, 4, 4, scLineDown},
      {"speed 10 every third tick", true, {0, half + 46}, 9, 3, scLineDown},
      {"sideways", true, {-(half + 55), 3}, 2, 2, scLineUp},
      // with only the vertical bar the neutral zone spans the screen width
      {"sideways with only the vertical bar", false, {half + 200, 0}, 12, 0, scLineDown},
  };
  for (auto& k : cases) {
    TControlForm form;
    TTestControl* c = form.Control;
    if (k.BothBars) {
      c->ShowBothBars();
    } else {
      c->Compute = [](TTestControl* t) { t->UpdateScrollBarData(sbVertical, 0, 999, 1, 100, 0, true, true); };
      c->RecalculateScrollBars();
    }
    Pan(c, k.Offset, k.Ticks);
    EXPECT_EQ(c->Scrolls.size(), k.Scrolls) << k.Name;
    for (auto& s : c->Scrolls) EXPECT_EQ(std::get<1>(s), k.Code) << k.Name;
    if (String(k.Name) == "sideways") {
      // The 3 pixels downwards are still inside the neutral zone, so only the horizontal direction
      // may scroll.
      for (auto& s : c->Scrolls) {
        EXPECT_EQ(std::get<0>(s), sbHorizontal);
      }
    }
  }
}

TEST_F(PanningTest, EverythingIsReleasedWhenScrollingRaises) {
  TControlForm form;
  TTestControl* c = form.Control;
  c->ShowBothBars();
  // Thrown out of the first scroll, that is, from inside the mode's loop while the capture, the
  // anchor and the timer are all in use.
  c->OnScrolled = [] { throw Exception("scroll failed"); };
  HHOOK hook = SetWindowsHookEx(
      WH_GETMESSAGE,
      [&](int, WPARAM, LPARAM l) -> LRESULT {
        if (reinterpret_cast<MSG*>(l)->message == WM_MOUSEMOVE && c->IsPanning()) AdvanceClock(20);
        return 0;
      },
      GetCurrentThreadId());
  std::vector<String> reported;
  Application->SetOnException([&](TObject*, Exception& e) { reported.push_back(e.Message()); });
  StartAt(c);
  FDisplay.MoveMouse(Start.x, Start.y + 100);
  Pump();
  UnhookWindowsHookEx(hook);
  // The handler refers to the local list, so it is taken off before that goes out of scope.
  Application->SetOnException(nullptr);
  EXPECT_EQ(reported, std::vector<String>{"scroll failed"});
  EXPECT_FALSE(c->IsPanning());
  // The scroll is recorded before the callback throws, so exactly one is expected.
  EXPECT_EQ(c->Scrolls.size(), 1u);
  EXPECT_EQ(GetCapture(), nullptr);
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    char cls[32] = {};
    GetClassName(h, cls, sizeof(cls));
    EXPECT_NE(strcasecmp(cls, "STATIC"), 0) << "the anchor is gone";
  }
  // Time enough for several ticks of 20: a timer left running would add a second scroll here.
  AdvanceClock(100);
  Pump();
  EXPECT_EQ(c->Scrolls.size(), 1u) << "the timer is gone";
  // The exception ended the mode with the button still held, so it is let go here.
  FDisplay.Release(VK_MBUTTON);
  Pump();
}

}  // namespace
