/*
 * Checks the stand-alone helpers and small windows around the controls: caption and key tests,
 * drag detection, mouse-leave tracking, timers, popups, hints, drag frames and popup menu
 * measures. Most tests play input into the simulated display through FDisplay or MoveTo, let Pump,
 * Tick or AdvanceClock move things on, and then read back return values, logs, window state or
 * screen pixels. Order matters: input is queued before the code that must consume it runs, and
 * logs are cleared once the setup has made its own entries. Many of the table-driven tests build
 * fresh objects for each case so that no setting carries over.
 */
#include "ControlsTestUtil.h"
#include "DateUtils.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using ControlSupportTest = TcxControlsTest;

// A single ampersand is dropped and a doubled one becomes one literal ampersand. In "&&&x" the
// first two give "&" and the third is the prefix of x, so "&x" remains. An ampersand at the very
// end has no letter to mark and comes out as an underscore.
TEST(ControlRoutines, RemoveAccelPrefixes) {
  struct {
    String In, Out;
  } cases[] = {{"&File", "File"}, {"Save &As", "Save As"}, {"A && B", "A & B"}, {"End&", "End_"},
               {"&&&x", "&x"},    {"", ""},                  {"plain", "plain"}};
  for (auto& c : cases) EXPECT_EQ(RemoveAccelPrefixes(c.In), c.Out) << c.In;
}

// The kinds widen step by step: 0 takes digits and signs, 1 adds the decimal separator, 2 adds the
// exponent letters in both cases.
TEST(ControlRoutines, IsNumberChar) {
  // Read from the settings instead of written as a literal, because the accepted separator follows
  // FormatSettings.
  char dec = FormatSettings.DecimalSeparator;
  struct {
    char C;
    bool Kind0, Kind1, Kind2;
  } cases[] = {{'0', true, true, true},  {'9', true, true, true},  {'+', true, true, true},
               {'-', true, true, true},  {dec, false, true, true}, {'e', false, false, true},
               {'E', false, false, true}, {'x', false, false, false}, {' ', false, false, false}};
  for (auto& c : cases) {
    EXPECT_EQ(IsNumberChar(c.C, 0), c.Kind0) << c.C;
    EXPECT_EQ(IsNumberChar(c.C, 1), c.Kind1) << c.C;
    EXPECT_EQ(IsNumberChar(c.C, 2), c.Kind2) << c.C;
    // A kind outside 0 to 2 is expected to behave like kind 0, the strictest one.
    EXPECT_EQ(IsNumberChar(c.C, 3), c.Kind0) << c.C;
  }
}

// Alt and double-click have no MK_ flag, so they add nothing: Shift, Ctrl, left button and Alt
// together give 4 + 8 + 1 = 13.
TEST(ControlRoutines, ShiftStateToMKFlags) {
  struct {
    TShiftState Shift;
    WPARAM Flags;
  } cases[] = {{TShiftState{}, 0},
               {TShiftState{ssShift}, MK_SHIFT},
               {TShiftState{ssCtrl}, MK_CONTROL},
               {TShiftState{ssLeft}, MK_LBUTTON},
               {TShiftState{ssRight}, MK_RBUTTON},
               {TShiftState{ssMiddle}, MK_MBUTTON},
               {TShiftState{ssAlt, ssDouble}, 0},
               {TShiftState{ssShift, ssCtrl, ssLeft, ssAlt}, MK_SHIFT | MK_CONTROL | MK_LBUTTON}};
  for (auto& c : cases) EXPECT_EQ(ShiftStateToMKFlags(c.Shift), c.Flags);
}

// DetectDrag answers 0 when the button comes up inside the threshold, 1 when the pointer leaves
// it, and 2 when the wait is cancelled by Escape or by a quit request.
TEST_F(ControlSupportTest, DetectDrag) {
  THostForm form;
  HWND h = form.Box->Handle();
  // Static, so that the lambdas in the table can name them without a capture. They are assigned in
  // separate statements because a static initializer would run just once and keep an old origin if
  // the test is repeated.
  static Integer X, Y;
  X = form.Box->ClientOrigin().x + 20;
  Y = form.Box->ClientOrigin().y + 20;
  struct Case {
    const char* Name;
    std::function<void(THeadlessDisplay&)> Input;
    Integer Result;
  } cases[] = {
      {"release inside", [](THeadlessDisplay& d) { d.MoveMouse(X + 4, Y + 4); d.Release(); }, 0},
      // The cursor position is where the last queued move went, so the drag rectangle is centred
      // there; a key between the moves keeps them from merging.
      {"leave the threshold", [](THeadlessDisplay& d) { d.MoveMouse(X, Y + 5); d.Key(VK_SHIFT); d.MoveMouse(X, Y); }, 1},
      {"leave sideways", [](THeadlessDisplay& d) { d.MoveMouse(X - 6, Y); d.Key(VK_SHIFT); d.MoveMouse(X, Y); }, 1},
      {"stay inside", [](THeadlessDisplay& d) { d.MoveMouse(X + 4, Y - 4); d.Key(VK_SHIFT); d.MoveMouse(X, Y); d.Release(); }, 0},
      {"escape", [](THeadlessDisplay& d) { d.Key(VK_ESCAPE); }, 2},
  };
  for (auto& c : cases) {
    FDisplay.MoveMouse(form.Box->ClientOrigin().x + 20, form.Box->ClientOrigin().y + 20);
    // The move is delivered before the press, so the button goes down at the start point and not
    // where the previous case left the pointer.
    Pump();
    FDisplay.Press();
    Pump();
    // The input is queued without a Pump. DetectDrag runs a message loop of its own and has to
    // find these messages there; pumping here would use them up first.
    c.Input(FDisplay);
    EXPECT_EQ(DetectDrag(h), c.Result) << c.Name;
    // The mouse capture has to be given back whatever the outcome, also after Escape.
    EXPECT_EQ(GetCapture(), nullptr) << c.Name;
    // In the cases that end by leaving the threshold or by Escape the button is still down, so it
    // is let go before the next case presses it.
    FDisplay.Release();
    Pump();
  }
  // A quit request ends the loop and is posted again for the outer loop.
  PostQuitMessage(3);
  EXPECT_EQ(DetectDrag(h), 2);
  MSG m;
  // Besides proving that the request was posted again, PM_REMOVE takes it out of the queue, and
  // the exit code 3 must have survived the round trip.
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, 3u);
}

// Counts MouseLeave calls; its references are counted like a client's.
class TLeaveCaller : public TInterfacedObject, public IcxMouseTrackingCaller {
public:
  // The log is borrowed, so it must outlive this object. The tests declare the caller after the
  // form or vector that holds the log, which destroys the caller first.
  explicit TLeaveCaller(std::vector<String>* Log) : FLog(Log) {}
  void MouseLeave() override { FLog->push_back("MouseLeave"); }

private:
  std::vector<String>* FLog;
};

class TAreaCaller : public TInterfacedObject, public IcxMouseTrackingArea {
public:
  // Borrows the log on the same terms as TLeaveCaller.
  explicit TAreaCaller(std::vector<String>* Log) : FLog(Log) {}
  void MouseLeave() override { FLog->push_back("MouseLeave"); }
  // Just the height counts: a point with y 29 is inside and one with y 30 is outside, whatever its
  // x and whatever bounds the tracking was started with.
  bool ContainsPoint(const TPoint& P) override { return P.y < Limit; }
  Integer Limit = 30;

private:
  std::vector<String>* FLog;
};

// The bounds cover a 20 x 20 corner of the box. Going from (5, 5) to (50, 50) leaves that corner
// but not the box, so the caller hears of it while the box itself gets no message.
TEST_F(ControlSupportTest, TrackingLeavesTheSubBoundsWhileOverTheControl) {
  THostForm form;
  // The smart pointer holds one reference and the tracker takes its own while it runs; the count
  // of 1 at the end shows that the tracker's was released.
  TIntfPtr<TLeaveCaller> caller(new TLeaveCaller(&form.Box->Log));
  MoveTo(form.Box, 5, 5);
  TrackMouseLeave(form.Box, TRect{0, 0, 20, 20}, caller.Get());
  EXPECT_TRUE(IsMouseLeaveTracked(caller.Get()));
  // The pointer is still at (5, 5), so this round must report nothing and keep the tracking alive.
  Tick();
  EXPECT_TRUE(form.Box->Log.empty()) << "still inside";
  MoveTo(form.Box, 50, 50);
  Tick();
  EXPECT_EQ(form.Box->Log, (std::vector<String>{"MouseLeave"})) << "no CM_MOUSELEAVE: still over the control";
  EXPECT_FALSE(IsMouseLeaveTracked(caller.Get()));
  EXPECT_EQ(caller->RefCount(), 1) << "the tracker let its reference go";
}

TEST_F(ControlSupportTest, TrackingLeavesTheControl) {
  THostForm form;
  TIntfPtr<TLeaveCaller> caller(new TLeaveCaller(&form.Box->Log));
  MoveTo(form.Box, 5, 5);
  TrackMouseLeave(form.Box, TRect{0, 0, 20, 20}, caller.Get());
  // a second request with other bounds changes nothing
  TrackMouseLeave(form.Box, TRect{0, 0, 200, 200}, caller.Get());
  // x 30 lies outside the first 20 x 20 bounds but inside the 200 x 200 of the second request, so
  // a MouseLeave here proves that the first bounds stayed in force.
  MoveTo(form.Box, 30, 5);
  Tick();
  EXPECT_EQ(form.Box->Log, (std::vector<String>{"MouseLeave"})) << "the first bounds hold";
  form.Box->Log.clear();
  MoveTo(form.Box, 5, 5);
  // Reporting the leave ended the tracking, so the same caller can be registered again and the new
  // request counts.
  TrackMouseLeave(form.Box, TRect{0, 0, 20, 20}, caller.Get());
  MoveTo(form.Box, 150, 5);
  Tick();
  // When the pointer leaves the control as well, the control gets its own leave message before the
  // caller is told.
  EXPECT_EQ(form.Box->Log, (std::vector<String>{"CM_MOUSELEAVE", "MouseLeave"}));
  EXPECT_FALSE(IsMouseLeaveTracked(caller.Get()));
  // A leave is reported once: a further round with the pointer still outside must add nothing to
  // the two entries.
  Tick();
  EXPECT_EQ(form.Box->Log.size(), 2u);
}

// A caller that implements IcxMouseTrackingArea is asked through ContainsPoint, and its answer
// outranks the bounds. The point (80, 20) lies outside the 10 x 10 bounds, yet 20 is below the
// limit of 30 and tracking goes on; at (5, 40) the area says no and tracking ends.
TEST_F(ControlSupportTest, ATrackingAreaDecidesForItself) {
  THostForm form;
  TIntfPtr<TAreaCaller> caller(new TAreaCaller(&form.Box->Log));
  MoveTo(form.Box, 5, 5);
  TrackMouseLeave(form.Box, TRect{0, 0, 10, 10}, caller.Get());
  MoveTo(form.Box, 80, 20);  // outside the bounds, inside the area
  Tick();
  EXPECT_TRUE(form.Box->Log.empty());
  MoveTo(form.Box, 5, 40);  // inside the bounds, outside the area
  Tick();
  EXPECT_EQ(form.Box->Log, (std::vector<String>{"MouseLeave"}));
}

// A window coming over the pointer, or the tracked window going from under it, ends the
// tracking though the pointer never moved out of the bounds.
TEST_F(ControlSupportTest, TrackingEndsWhenAnotherWindowTakesThePointer) {
  struct Case {
    const char* Name;
    bool ByWindow;  // bounds on the screen with the form's window, not the box's client area
    std::function<void(THostForm&, TForm&)> Change;
    // With a control given, the control hears CM_MOUSELEAVE first. Tracking by window names no
    // control, so just the caller is told.
    std::vector<String> Heard;
  } cases[] = {
      {"a window over the box", false, [](THostForm&, TForm& cover) { cover.Show(); }, {"CM_MOUSELEAVE", "MouseLeave"}},
      {"the box hidden", false, [](THostForm& f, TForm&) { f.Box->Hide(); }, {"CM_MOUSELEAVE", "MouseLeave"}},
      {"a window over the form", true, [](THostForm&, TForm& cover) { cover.Show(); }, {"MouseLeave"}},
      {"the form hidden", true, [](THostForm& f, TForm&) { f.Hide(); }, {"MouseLeave"}},
  };
  for (auto& c : cases) {
    THostForm form;
    TForm cover(nullptr);
    cover.AfterConstruction();
    // The cover lies on the box's client origin and measures 50 x 50, so once shown it hides both
    // the pointer at (5, 5) and the 20 x 20 bounds.
    cover.SetBounds(form.Box->ClientOrigin().x, form.Box->ClientOrigin().y, 50, 50);
    TIntfPtr<TLeaveCaller> caller(new TLeaveCaller(&form.Box->Log));
    MoveTo(form.Box, 5, 5);
    TPoint o = form.Box->ClientOrigin();
    // Without a control the bounds are screen coordinates, hence the offset by the box's origin,
    // and the form's window is passed so the tracker can tell when something else lies under the
    // pointer.
    if (c.ByWindow)
      TrackMouseLeave(nullptr, TRect{o.x, o.y, o.x + 20, o.y + 20}, caller.Get(), form.Handle());
    else
      TrackMouseLeave(form.Box, TRect{0, 0, 20, 20}, caller.Get());
    // One round before the change shows that the setup itself does not end the tracking; without
    // it a tracker that reports at once would pass too.
    Tick();
    EXPECT_TRUE(form.Box->Log.empty()) << c.Name << ": still inside";
    c.Change(form, cover);
    // Lets the showing or hiding be processed before the next tracking round looks at the windows.
    Application->ProcessMessages();
    Tick();
    EXPECT_EQ(form.Box->Log, c.Heard) << c.Name;
    EXPECT_FALSE(IsMouseLeaveTracked(caller.Get())) << c.Name;
    // If an expectation above failed, the tracker would still hold the caller, whose log goes away
    // with the form. Untracking here ends that before the next case, and otherwise covers
    // untracking a caller that is no longer tracked.
    UntrackMouseLeave(caller.Get());
  }
}

TEST_F(ControlSupportTest, ShutdownWithATrackerLeftIsQuiet) {
  THostForm form;
  std::vector<String> log;
  TIntfPtr<TLeaveCaller> caller(new TLeaveCaller(&log));
  // Neither a control nor a window is given. The request is still accepted, which shows in the
  // second reference.
  TrackMouseLeave(nullptr, TRect{0, 0, 1, 1}, caller.Get());
  EXPECT_EQ(caller->RefCount(), 2);
  // Finalizing with a tracker still registered must free it and return its reference without
  // throwing.
  EXPECT_NO_THROW(FinalizecxControls());
  EXPECT_EQ(caller->RefCount(), 1) << "the tracker was freed";
  EXPECT_FALSE(IsMouseLeaveTracked(caller.Get()));
  // After the shutdown a new request is ignored, so no reference is taken that nothing would give
  // back.
  TrackMouseLeave(nullptr, TRect{0, 0, 1, 1}, caller.Get());
  EXPECT_EQ(caller->RefCount(), 1) << "no tracking after shutdown";
  EXPECT_EQ(GetSharedMessageWindow(), nullptr);
  // The library state is shared by the whole process, so it is brought up again for the tests that
  // follow.
  InitializecxControls();
}

TEST_F(ControlSupportTest, TheCursorsAreInTheScreensList) {
  const char* names[] = {"CX_DRAGCOPYCURSOR",   "CX_FULLSCROLLCURSOR", "CX_HORSCROLLCURSOR", "CX_VERSCROLLCURSOR",
                         "CX_UPSCROLLCURSOR",   "CX_RIGHTSCROLLCURSOR", "CX_DOWNSCROLLCURSOR", "CX_LEFTSCROLLCURSOR",
                         "CX_REMOVECURSOR",     "CX_VERTSIZECURSOR",   "CX_HORZSIZECURSOR",  "CX_MULTIDRAGCURSOR",
                         "CX_NODROPCURSOR",     "CX_DRAGCURSOR",       "CX_COLORPICKERCURSOR"};
  // The cursors take consecutive numbers in the order of the table: entry 0, the copy cursor, is
  // 2100 and entry 14 is 2114. Reordering them would change the number a control has to ask for.
  for (Integer i = 0; i < 15; ++i) EXPECT_EQ(CursorName(Screen->Cursors(2100 + i)), names[i]) << 2100 + i;
  // This number is not backed by a picture of the library's own; it stands for the system's hand
  // cursor.
  EXPECT_EQ(Screen->Cursors(-2099), LoadCursor(nullptr, IDC_HAND));
}

TEST_F(ControlSupportTest, TheTwoSkinMessagesAreDistinct) {
  // Zero is what RegisterWindowMessage returns on failure, so it can't count as a valid message
  // number.
  EXPECT_NE(SkinRefusalQueryMessage(), 0u);
  EXPECT_NE(SkinReselectMessage(), 0u);
  EXPECT_NE(SkinRefusalQueryMessage(), SkinReselectMessage());
}

// Another module reaches the skin controller by registering the same texts.
TEST_F(ControlSupportTest, TheSkinMessagesAreRegisteredUnderTheirPublishedTexts) {
  struct {
    UINT Id;
    const char* Text;
  } cases[] = {{SkinRefusalQueryMessage(), "{B2CE3777-44D8-4998-9701-47BBBC10B656}"},
               {SkinReselectMessage(), "{B2CE3777-44D8-1321-4656-12C54AA613BB}"}};
  // Registering a text a second time returns the number it already has, so equal numbers prove
  // that the helpers registered exactly these texts. Changing a text would cut off modules that
  // use the old one.
  for (const auto& c : cases) EXPECT_EQ(c.Id, RegisterWindowMessage(c.Text)) << c.Text;
}

TEST_F(ControlSupportTest, WorkAreas) {
  TRect r;
  // The point lies far off the screen, so this takes the fallback to the nearest monitor instead
  // of a direct hit.
  GetWorkAreaAtPoint(TPoint{5000, 5000}, r);
  EXPECT_EQ(r, (TRect{0, 0, 1024, 728})) << "the nearest monitor";
  MonitorWorkArea(nullptr, r);
  EXPECT_EQ(r, (TRect{0, 0, 1024, 728})) << "monitor 0 takes the primary work area";
}

TEST_F(ControlSupportTest, DesignControllerCountsAndGuards) {
  // Counts the notifications that get through and can, on request, call back into the controller
  // or throw from inside one, to try its guards.
  class TCounting : public TcxDesignController {
  public:
    int Told = 0;
    bool Reenter = false;
    bool Throw = false;

  protected:
    void DesignerModified(TWinControl* F) override {
      ++Told;
      // Reenter stays set during the nested call, so without the controller's guard this would
      // recurse without end.
      if (Reenter) NotifyDesignerModified(F);
      if (Throw) throw Exception("designer");
    }
  } c;
  c.NotifyDesignerModified(nullptr);
  EXPECT_EQ(c.Told, 1);
  c.BeginSuppressModified();
  c.NotifyDesignerModified(nullptr);
  EXPECT_EQ(c.Told, 1);
  c.EndSuppressModified();
  // One End more than there were Begins: the count must stop at 0, since at -1 the next Begin
  // would reach 0 and suppress nothing.
  c.EndSuppressModified();
  EXPECT_EQ(c.SuppressCount(), 0);
  c.Reenter = true;
  c.NotifyDesignerModified(nullptr);
  EXPECT_EQ(c.Told, 2) << "a running notification is not repeated";
  c.Reenter = false;
  c.Throw = true;
  EXPECT_THROW(c.NotifyDesignerModified(nullptr), Exception);
  // The bit has to be cleared on the exception path too. If it stayed set, later notifications
  // would be taken for nested ones and dropped.
  EXPECT_FALSE(c.Notifying()) << "the running bit clears after an exception";
}

// ---------------------------------------------------------------------------------------------
// Timer

TEST_F(ControlSupportTest, TimerIntervalAndStart) {
  TcxTimer t(nullptr);
  EXPECT_FALSE(t.TimerOn()) << "no OnTimer, no system timer";
  // An interval of 0 is refused and the default of 1000 stays.
  t.SetInterval(0);
  EXPECT_EQ(t.Interval(), 1000u);
  int fired = 0;
  t.SetInterval(50);
  // Giving the timer a handler is what starts it here, as it is enabled from the beginning. The
  // handler must get the timer itself as the sender.
  t.SetOnTimer(TNotifyEvent([&](TObject* s) {
    EXPECT_EQ(s, &t);
    ++fired;
  }));
  EXPECT_TRUE(t.TimerOn());
  // The refusal of 0 holds for a running timer as well: it keeps its 50 and fires on that schedule
  // below.
  t.SetInterval(0);
  EXPECT_EQ(t.Interval(), 50u);
  // The clock is moved by hand, so the test doesn't wait. Advancing it makes the timer due and
  // Pump delivers the message to the handler.
  AdvanceClock(50);
  Pump();
  EXPECT_EQ(fired, 1);
  t.SetEnabled(false);
  EXPECT_FALSE(t.TimerOn());
  // 100 would be two full periods, so an unchanged count shows that disabling really stopped the
  // timer.
  AdvanceClock(100);
  Pump();
  EXPECT_EQ(fired, 1);
}

// The hidden window that runs the timers, destroyed from outside, is made again when a timer starts.
TEST_F(ControlSupportTest, ATimerStartedAfterItsWindowWasDestroyedStillFires) {
  TcxTimer t(nullptr);
  int fired = 0;
  t.SetInterval(30);
  t.SetOnTimer(TNotifyEvent([&](TObject*) { ++fired; }));
  ASSERT_TRUE(t.TimerOn());
  std::vector<HWND> tops;
  // The handles are gathered before any window is destroyed, because GetWindow can't step on from
  // a handle that no longer exists.
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) tops.push_back(h);
  for (HWND h : tops) DestroyWindow(h);
  // Switching the timer off and on makes it start anew, and it is this start that has to notice
  // the missing window and make another.
  t.SetEnabled(false);
  t.SetEnabled(true);
  EXPECT_TRUE(t.TimerOn());
  AdvanceClock(30);
  Pump();
  EXPECT_EQ(fired, 1);
}

TEST_F(ControlSupportTest, TimersWithOneIntervalFireIndependently) {
  // Held by smart pointers so that one timer can be freed from inside the other's handler further
  // down.
  auto a = std::make_unique<TcxTimer>(nullptr);
  auto b = std::make_unique<TcxTimer>(nullptr);
  int fa = 0, fb = 0;
  a->SetInterval(20);
  b->SetInterval(20);
  a->SetOnTimer(TNotifyEvent([&](TObject*) { ++fa; }));
  b->SetOnTimer(TNotifyEvent([&](TObject*) { ++fb; }));
  AdvanceClock(20);
  Pump();
  EXPECT_EQ(fa, 1);
  EXPECT_EQ(fb, 1);
  // Disabling one of two timers with the same interval must leave the other running: the next 20
  // bring a to 2 while b stays at 1.
  b->SetEnabled(false);
  AdvanceClock(20);
  Pump();
  EXPECT_EQ(fa, 2);
  EXPECT_EQ(fb, 1);
  // a timer freed by another's handler, with its own message possibly already on its way, stays silent
  b->SetEnabled(true);
  // Starts at -1, a value fb can't have, so the final comparison fails if the handler that frees b
  // did not run.
  int fbAtFree = -1;
  a->SetOnTimer(TNotifyEvent([&](TObject*) {
    ++fa;
    // The count is noted before b is freed. Whether b fires before or after a in this round is
    // left open; what counts is that it doesn't fire once it is gone.
    fbAtFree = fb;
    b.reset();
  }));
  AdvanceClock(20);
  Pump();
  AdvanceClock(20);
  Pump();
  EXPECT_EQ(fb, fbAtFree);
}

// ---------------------------------------------------------------------------------------------
// Popup window

class TTestPopup : public TcxPopupWindow {
public:
  // Completes the construction itself, so the tests can put a popup on the stack and use it at
  // once.
  explicit TTestPopup(TComponent* AOwner) : TcxPopupWindow(AOwner) { AfterConstruction(); }
};

// A popup that doesn't fit on the wanted side changes sides when there is more room on the other.
// Below an owner ending at 620, a height of 200 would reach 820, past 728; above there is room for
// 600, so the top becomes 600 - 200 = 400. With the owner at 300 to 320 and a height of 500
// neither side fits, but the 408 below beats the 300 above, so it stays at 320 and is cut off
// rather than laid over its owner.
TEST_F(ControlSupportTest, PopupPosition) {
  // work area (0, 0, 1024, 728); the anchor rectangle is in screen coordinates
  struct {
    const char* Name;
    TcxPopupDirection Dir;
    // For a vertical popup this chooses which edges line up: right gives 400 - 150 = 250 and
    // centre gives 150 - 25 = 125. For a horizontal popup it chooses the side to open on, and 1000
    // + 200 passes 1024, so the popup turns to 900 - 200 = 700.
    TcxPopupAlignHorz HA;
    // A centred popup lies over its owner and has no side to change, so it is pushed back: 710 -
    // 50 = 660 would end at 760, and 728 - 100 = 628 is used.
    TcxPopupAlignVert VA;
    TRect Owner;
    // Across the opening direction the popup is shifted to fit: 900 + 300 passes 1024, so the left
    // edge becomes 724. A width of 1100 would give -76, and there the left edge of the work area
    // wins with 0.
    Integer W, H;
    TPoint Want;
  } cases[] = {
      {"below", pdVertical, pahLeft, pavBottom, {100, 100, 200, 120}, 150, 80, {100, 120}},
      {"flips above: more room there", pdVertical, pahLeft, pavBottom, {100, 600, 200, 620}, 100, 200, {100, 400}},
      {"stays below, never moved up", pdVertical, pahLeft, pavBottom, {100, 300, 200, 320}, 100, 500, {100, 320}},
      {"above flips below", pdVertical, pahLeft, pavTop, {100, 50, 200, 70}, 100, 100, {100, 70}},
      {"shifted left to the edge", pdVertical, pahLeft, pavBottom, {900, 100, 950, 120}, 300, 50, {724, 120}},
      {"never beyond the left edge", pdVertical, pahLeft, pavBottom, {900, 100, 950, 120}, 1100, 50, {0, 120}},
      {"right aligned", pdVertical, pahRight, pavBottom, {300, 100, 400, 120}, 150, 50, {250, 120}},
      {"beside on the right", pdHorizontal, pahRight, pavTop, {100, 100, 200, 120}, 100, 50, {200, 100}},
      {"horizontal flips left", pdHorizontal, pahRight, pavTop, {900, 100, 1000, 120}, 200, 50, {700, 100}},
      {"horizontal across is clamped", pdHorizontal, pahRight, pavTop, {100, 700, 200, 720}, 100, 50, {200, 678}},
      {"centred along is clamped", pdVertical, pahLeft, pavCenter, {100, 700, 200, 720}, 100, 100, {100, 628}},
      {"centred across", pdVertical, pahCenter, pavBottom, {100, 100, 200, 120}, 50, 50, {125, 120}},
  };
  for (auto& c : cases) {
    TTestPopup p(nullptr);
    p.SetPopupDirection(c.Dir);
    p.SetHorizontalAlignment(c.HA);
    p.SetVerticalAlignment(c.VA);
    p.SetAnchorBounds(c.Owner);
    // Supplies just the size. The position comes from the anchor and the alignments, so the zeros
    // must not show up in the result.
    p.SetBounds(0, 0, c.W, c.H);
    TPoint got;
    p.ComputePopupPosition(got);
    EXPECT_EQ(got, c.Want) << c.Name;
  }
}

// With a second screen right of the first (its work area a little taller), a popup opens and turns
// round on the screen holding most of its owner, and a seam it can lie over pushes it nowhere.
TEST_F(ControlSupportTest, PopupPositionOnTwoScreens) {
  // The seam lies at x 1024, and the work areas end at 728 on the left and at 740 on the right;
  // several cases turn on those 12 rows.
  FDisplay.AddScreen(RECT{1024, 0, 2048, 768}, RECT{1024, 0, 2048, 740});
  struct {
    const char* Name;
    TcxPopupDirection Dir;
    TcxPopupAlignHorz HA;
    // The larger share decides the screen. An owner from 900 to 1200 has 124 columns on the left
    // screen and 176 on the right, so the right one rules. Its popup ends at 620 + 120 = 740,
    // which fits there but not above the left screen's 728, so it can't lie over the seam and is
    // pushed to x 1024.
    TRect Owner;
    Integer W, H;
    TPoint Want;
  } cases[] = {
      {"under a box mostly right of the seam", pdVertical, pahLeft, {900, 100, 1200, 120}, 300, 80, {900, 120}},
      {"under a box mostly left of the seam", pdVertical, pahLeft, {800, 100, 1100, 120}, 300, 80, {800, 120}},
      {"right aligned over the seam", pdVertical, pahRight, {1000, 100, 1100, 120}, 300, 80, {800, 120}},
      {"below on the owner's taller work area, kept off the shorter one", pdVertical, pahLeft,
       {900, 600, 1200, 620}, 300, 120, {1024, 620}},
      {"at the desktop's right edge", pdVertical, pahLeft, {1950, 100, 2000, 120}, 300, 80, {1748, 120}},
      {"beside, turned round at the seam on the owner's screen", pdHorizontal, pahRight, {900, 100, 1000, 120}, 100,
       50, {800, 100}},
  };
  for (auto& c : cases) {
    TTestPopup p(nullptr);
    p.SetPopupDirection(c.Dir);
    p.SetHorizontalAlignment(c.HA);
    // For the popup beside its owner the tops line up, which is why that case expects y 100 and
    // not the owner's lower edge.
    p.SetVerticalAlignment(c.Dir == pdVertical ? pavBottom : pavTop);
    p.SetAnchorBounds(c.Owner);
    p.SetBounds(0, 0, c.W, c.H);
    TPoint got;
    p.ComputePopupPosition(got);
    EXPECT_EQ(got, c.Want) << c.Name;
  }
}

TEST_F(ControlSupportTest, PopupAnchorIsInTheClientCoordinatesOfItsParent) {
  THostForm form;
  TTestPopup p(nullptr);
  // With a parent set, the anchor is read in that parent's client coordinates. The popup lands
  // under the anchor's lower left corner, client point (0, 10), turned into screen coordinates.
  p.SetAnchorParent(form.Box);
  p.SetAnchorBounds(TRect{0, 0, 40, 10});
  p.SetBounds(0, 0, 30, 30);
  TPoint got;
  p.ComputePopupPosition(got);
  EXPECT_EQ(got, form.Box->ClientToScreen(TPoint{0, 10}));
}

TEST_F(ControlSupportTest, PopupFitsAroundItsChildren) {
  TTestPopup p(nullptr);
  auto* child = new TTrackedBox(&p);
  child->SetParent(&p);
  child->SetBounds(0, 0, 100, 50);
  p.SetFrameStyle(pfsFlat);
  EXPECT_EQ(p.SideInset(0), 1);
  // Fitting moves the child inside the frame and sizes the popup around it: one pixel on each side
  // turns 100 x 50 into 102 x 52.
  p.FitToChildControls();
  EXPECT_EQ(p.Width(), 102);
  EXPECT_EQ(p.Height(), 52);
  EXPECT_EQ(child->BoundsRect(), (TRect{1, 1, 101, 51}));
  p.SetBorderSpacing(2);
  // Changing the style takes the old insets off the child's position but doesn't put it into the
  // new frame: 1 - (1 + 2) = -2. Another FitToChildControls is needed for that.
  p.ChangeFrameStyle(pfsDoubleRaised);
  EXPECT_EQ(child->BoundsRect(), (TRect{-2, -2, 98, 48})) << "moved back by the old insets (1 + 2)";
  EXPECT_EQ(p.SideInset(3), 4);
  // The popup is shrunk and the child put back to the origin so that the next fit starts clean.
  // With insets of 2 for the frame and 2 for the spacing, the width becomes 4 + 100 + 4 = 108.
  p.SetBounds(0, 0, 1, 1);
  child->SetBounds(0, 0, 100, 50);
  p.FitToChildControls();
  EXPECT_EQ(child->BoundsRect(), (TRect{4, 4, 104, 54}));
  EXPECT_EQ(p.Width(), 108);
  TRect inner;
  p.InnerClientRect(inner);
  EXPECT_EQ(inner, (TRect{4, 4, 104, 54}));
  // With automatic sizing off the call must leave the child where the last fit put it.
  p.SetAutoSizeToChildren(false);
  p.FitToChildControls();
  EXPECT_EQ(child->Left(), 4);
}

// A form that notes the WM_NCACTIVATE it receives.
class TNcForm : public TForm {
public:
  explicit TNcForm(TComponent* AOwner) : TForm(AOwner) { AfterConstruction(); }
  std::vector<bool> NcActivations;

protected:
  void Dispatch(TMessage& M) override {
    // A nonzero WParam asks for an active caption. It is noted before the inherited handling, and
    // the last entry tells how the caption was left.
    if (M.Msg == WM_NCACTIVATE) NcActivations.push_back(M.WParam != 0);
    TForm::Dispatch(M);
  }
};

TEST_F(ControlSupportTest, PopupClosesWhenTheApplicationOrTheFormIsDeactivated) {
  TNcForm owner(nullptr);
  owner.SetBounds(10, 10, 300, 200);
  owner.Show();
  Pump();
  ASSERT_EQ(GetActiveWindow(), owner.Handle());
  TTestPopup popup(nullptr);
  popup.SetBounds(50, 50, 100, 80);
  // Drops what showing the form itself caused, so the entries that follow belong to the popup.
  owner.NcActivations.clear();
  popup.Show();
  Pump();
  ASSERT_EQ(GetActiveWindow(), popup.Handle());
  EXPECT_EQ(popup.PreviousActiveWindow(), owner.Handle());
  // Asserted, not just expected, because back() on an empty vector is undefined.
  ASSERT_FALSE(owner.NcActivations.empty());
  EXPECT_TRUE(owner.NcActivations.back()) << "the owner keeps its active caption";
  owner.NcActivations.clear();
  // Plays the platform telling the popup's window that it is no longer active, with no other
  // window of the application taking over. The popup has to hide and the owner's caption must turn
  // inactive.
  NotifyNativeActivate(popup.Handle(), false);
  Pump();
  EXPECT_FALSE(popup.Visible());
  ASSERT_FALSE(owner.NcActivations.empty());
  EXPECT_FALSE(owner.NcActivations.back());
  // activating another window of the application closes it too
  NotifyNativeActivate(owner.Handle(), true);
  Pump();
  popup.Show();
  Pump();
  ASSERT_TRUE(popup.Visible());
  SetActiveWindow(owner.Handle());
  Pump();
  EXPECT_FALSE(popup.Visible());
}

TEST_F(ControlSupportTest, PopupFramePaints) {
  struct {
    TcxPopupFrameStyle Style;
    TColor Outer, Second;
  } cases[] = {{pfsFlat, clRed, clBtnFace},
               {pfsRaised, clBtnHighlight, clBtnFace},
               {pfsDoubleRaised, cl3DLight, clBtnHighlight}};
  for (auto& c : cases) {
    TTestPopup p(nullptr);
    p.SetColor(clBtnFace);
    // Red appears nowhere in the raised styles' expectations, so it shows that the line colour
    // belongs to the flat frame.
    p.SetFrameLineColor(clRed);
    p.SetFrameStyle(c.Style);
    p.SetBounds(100, 100, 60, 40);
    p.Show();
    Pump();
    p.Update();
    // The popup starts at x 100, so 100 and 101 are its two outermost columns and 130 is the
    // middle. Row 120 is half way down, clear of the corners. A flat frame is one pixel wide, so
    // its second column already has the popup's own colour.
    EXPECT_EQ(ScreenAt(100, 120), ColorToRGB(c.Outer)) << int(c.Style);
    EXPECT_EQ(ScreenAt(101, 120), ColorToRGB(c.Second)) << int(c.Style);
    EXPECT_EQ(ScreenAt(130, 120), ColorToRGB(clBtnFace)) << int(c.Style);
    p.Hide();
  }
}

TEST_F(ControlSupportTest, DragImageIsTranslucentAndLetsTheMouseThrough) {
  THostForm form;
  TcxCustomDragImage image(nullptr);
  image.AfterConstruction();
  image.SetBounds(form.Left() + 20, form.Top() + 20, 40, 40);
  image.ShowWithoutActivation();
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(image.Handle(), nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 180);
  EXPECT_EQ(GetActiveWindow(), form.Handle()) << "shown without activation";
  EXPECT_TRUE(IsWindowVisible(image.Handle()));
  EXPECT_EQ(GetWindowDesktopType(image.Handle()), WDT_DND);
  POINT p{form.Left() + 30, form.Top() + 30};
  // The point lies inside the image's rectangle, so finding the form or one of its children there
  // shows that the image is skipped in hit testing. Otherwise a drag would find the image as its
  // target.
  HWND below = WindowFromPoint(p);
  EXPECT_NE(below, image.Handle());
  EXPECT_TRUE(below == form.Handle() || IsChild(form.Handle(), below));
}

TEST_F(ControlSupportTest, TheSizeFrameIsARingAndMovesAgain) {
  TcxSizeFrame frame(nullptr, 3);
  frame.AfterConstruction();
  frame.HandleNeeded();
  frame.MoveFrameTo(TRect{100, 100, 200, 180});
  frame.ShowWithoutActivation();
  // GetWindowRgn copies into a region that must already exist, hence the empty one made first. The
  // copy belongs to this test and is deleted after use.
  auto inRegion = [&](int x, int y) {
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    bool in = GetWindowRgn(frame.Handle(), r) != ERROR && PtInRegion(r, x, y);
    DeleteObject(r);
    return in;
  };
  // For a 100 x 80 frame of width 3 the hole runs from 3 to 96 across and from 3 to 76 down. So 97
  // and 77 are the first points of the far bands, and 100 is already outside.
  struct {
    int X, Y;
    bool In;
  } ring[] = {{0, 0, true}, {2, 40, true}, {3, 40, false}, {50, 40, false}, {97, 40, true}, {96, 40, false},
              {50, 77, true}, {50, 76, false}, {100, 40, false}};
  for (auto& c : ring) EXPECT_EQ(inRegion(c.X, c.Y), c.In) << c.X << "," << c.Y;
  // the window owns what it was given: the frame keeps a region of its own for the next move
  frame.MoveFrameTo(TRect{50, 50, 110, 90});
  EXPECT_EQ(frame.BoundsRect(), (TRect{50, 50, 110, 90}));
  EXPECT_TRUE(inRegion(1, 1));
  // At the new width of 60 the right band begins at 60 - 3 = 57, and 56 is still in the hole.
  EXPECT_TRUE(inRegion(57, 20));
  EXPECT_FALSE(inRegion(56, 20));
  EXPECT_FALSE(inRegion(97, 40)) << "the old ring is gone";
  frame.MoveFrameTo(TRect{50, 50, 110, 90});
  EXPECT_FALSE(inRegion(30, 20)) << "moving to the same place keeps the ring";
  frame.SetFillSelection(true);
  // The rectangle differs from the last one on purpose, so that the region is built again with the
  // fill setting.
  frame.MoveFrameTo(TRect{60, 60, 120, 100});
  EXPECT_TRUE(inRegion(30, 20)) << "a filled frame covers the whole rectangle";
  // the hatch: black and white pixels next to each other
  frame.Update();
  EXPECT_NE(ScreenAt(60, 60), ScreenAt(61, 60));
}

// ---------------------------------------------------------------------------------------------
// Hint window

class THintFixture : public ControlSupportTest {
protected:
  void SetUp() override {
    ControlSupportTest::SetUp();
    // Stands in for the animation call: it notes the flags and reports success, so no real
    // animation runs.
    cxAnimateWindow = [this](HWND, DWORD, DWORD f) {
      Flags.push_back(f);
      return TRUE;
    };
  }
  void TearDown() override {
    // These settings belong to the system and not to a window, so they are switched off again
    // before the base class cleans up.
    SystemParametersInfo(SPI_SETTOOLTIPANIMATION, 0, nullptr, 0);
    SystemParametersInfo(SPI_SETTOOLTIPFADE, 0, nullptr, 0);
    ControlSupportTest::TearDown();
  }
  static void Set(UINT Action, bool On) {
    // For these two actions the new value itself travels in the pointer argument, so 1 is cast to
    // a pointer and no address of a variable is passed.
    SystemParametersInfo(Action, 0, On ? reinterpret_cast<void*>(1) : nullptr, 0);
  }
  // One entry for each animation call; empty means the hint appeared without one.
  std::vector<DWORD> Flags;
};

// The system's animation switch comes first: when it is off nothing is animated, even with fading
// on. The automatic style then fades if fading is on and slides down if not, while the named
// styles bring their own direction. A text of 99 characters is still animated and one of 100 is
// not.
TEST_F(THintFixture, AnimationFollowsTheSystemSettings) {
  struct {
    TcxHintAnimationStyle Style;
    bool Animation, Fade;
    size_t TextLength;
    std::vector<DWORD> Want;
  } cases[] = {
      {cxhaAuto, true, true, 10, {AW_BLEND | AW_SLIDE}},
      {cxhaAuto, true, false, 10, {AW_VER_POSITIVE | AW_SLIDE}},
      {cxhaAuto, false, true, 10, {}},
      {cxhaNone, true, true, 10, {}},
      {cxhaSlideFromLeft, true, false, 10, {AW_HOR_POSITIVE | AW_SLIDE}},
      {cxhaSlideFromCenter, true, false, 99, {AW_CENTER | AW_SLIDE}},
      {cxhaAuto, true, true, 100, {}},
  };
  for (auto& c : cases) {
    Set(SPI_SETTOOLTIPANIMATION, c.Animation);
    Set(SPI_SETTOOLTIPFADE, c.Fade);
    TcxBaseHintWindow hint(nullptr);
    hint.SetAnimationStyle(c.Style);
    Flags.clear();
    hint.ShowHintAt(TRect{10, 10, 110, 30}, String(c.TextLength, 'h'));
    EXPECT_EQ(Flags, c.Want) << int(c.Style) << " " << c.TextLength;
    // Checked in the animated cases too: the replaced call shows nothing, so the hint has to
    // become visible by its own doing.
    EXPECT_TRUE(IsWindowVisible(hint.Handle()));
  }
}

// The limit counts characters: a text in two- or three-byte letters is as long as it looks.
TEST_F(THintFixture, TheAnimationLimitCountsCharactersNotBytes) {
  Set(SPI_SETTOOLTIPANIMATION, true);
  Set(SPI_SETTOOLTIPFADE, true);
  struct {
    // 60 two-byte letters make 120 bytes, and 99 three-byte letters make 297. Both are over 100
    // counted in bytes and under it counted in characters, so a byte count would fail here.
    const char* Letter;
    size_t Count;
    bool Animated;
  } cases[] = {{"\xD0\x96", 60, true},  {"\xD0\x96", 99, true},       {"\xD0\x96", 100, false},
               {"\xE2\x82\xAC", 99, true}, {"\xE2\x82\xAC", 100, false}, {"h", 99, true}};
  for (auto& c : cases) {
    String text;
    for (size_t i = 0; i < c.Count; ++i) text += c.Letter;
    TcxBaseHintWindow hint(nullptr);
    Flags.clear();
    hint.ShowHintAt(TRect{10, 10, 110, 30}, text);
    EXPECT_EQ(Flags.size(), c.Animated ? 1u : 0u) << c.Count << " x " << std::strlen(c.Letter) << " bytes";
  }
}

TEST_F(THintFixture, BoundsStayInTheWorkAreaAndTheStyleIsTopMostWithoutBorder) {
  TcxBaseHintWindow hint(nullptr);
  hint.ShowHintAt(TRect{1000, 720, 1100, 740}, "hint");
  // The hint is moved and not cut: the right edge is 76 past 1024, so the left becomes 924, and
  // the bottom is 12 past 728, so the top becomes 708.
  EXPECT_EQ(hint.BoundsRect(), (TRect{924, 708, 1024, 728}));
  RECT r;
  // Asks the window itself, since the bounds kept by the control could be right while the window
  // stands elsewhere.
  GetWindowRect(hint.Handle(), &r);
  EXPECT_EQ(r.left, 924);
  EXPECT_EQ(r.top, 708);
  EXPECT_EQ(GetWindowLong(hint.Handle(), GWL_STYLE) & WS_BORDER, 0);
  EXPECT_NE(GetWindowLong(hint.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_EQ(GetActiveWindow(), nullptr) << "never activated";
  // Plain SetBounds is held in the work area as well, here at the upper left corner, with the size
  // unchanged.
  hint.SetBounds(-50, -20, 40, 10);
  EXPECT_EQ(hint.BoundsRect(), (TRect{0, 0, 40, 10}));
  TcxBaseHintWindow framed(nullptr);
  framed.SetBorderKind(1);
  framed.ShowHintAt(TRect{10, 10, 50, 30}, "x");
  EXPECT_NE(GetWindowLong(framed.Handle(), GWL_STYLE) & WS_BORDER, 0);
}

}  // namespace

namespace {

TEST_F(ControlSupportTest, PopupMenuHeightEstimate) {
  TPopupMenu menu(nullptr);
  for (const char* caption : {"Open", "Hidden", "Close"}) {
    auto* item = new TMenuItem(&menu);
    item->SetCaption(caption);
    menu.Items()->Add(item);
  }
  menu.Items()->Items(1)->SetVisible(false);
  Integer plain = EstimatePopupMenuHeight(&menu);
  // The estimate is 4 plus the heights of the visible items. The division drops a remainder, so
  // the equality below also shows that two equal items were counted and the hidden one was not.
  Integer item = (plain - 4) / 2;
  EXPECT_EQ(plain, 2 * item + 4);
  EXPECT_GT(item, 12);
  EXPECT_LT(item, 30);
  // an owner-drawn menu asks each item
  menu.SetOwnerDraw(true);
  menu.Items()->Items(0)->SetOnMeasureItem(
      TMenuMeasureItemEvent([](TObject*, TCanvas*, Integer&, Integer& H) { H = 40; }));
  // This handler leaves H alone and checks that it arrives holding the default height, so an item
  // that doesn't care keeps its normal size.
  menu.Items()->Items(2)->SetOnMeasureItem(
      TMenuMeasureItemEvent([item](TObject*, TCanvas*, Integer&, Integer& H) { EXPECT_EQ(H, item); }));
  menu.Items()->Items(1)->SetOnMeasureItem(TMenuMeasureItemEvent([](TObject*, TCanvas*, Integer&, Integer&) {
    ADD_FAILURE() << "a hidden item is not measured";
  }));
  // The first item reports 40 and the third keeps its default, so taking off 40 and the fixed 4
  // must leave exactly one default height.
  Integer owned = EstimatePopupMenuHeight(&menu);
  EXPECT_EQ(owned - 40 - 4, item) << "the item's own measure starts from the default height";
}

// An item with a picture of its own is measured by itself even in a plain menu; an empty picture
// does not count.
TEST_F(ControlSupportTest, PopupMenuHeightEstimateMeasuresItemsWithTheirOwnBitmaps) {
  TPopupMenu menu(nullptr);
  for (const char* caption : {"Open", "Save"}) {
    auto* item = new TMenuItem(&menu);
    item->SetCaption(caption);
    menu.Items()->Add(item);
  }
  const Integer plain = EstimatePopupMenuHeight(&menu), item = (plain - 4) / 2;
  menu.Items()->Items(1)->Bitmap();  // made, but empty
  EXPECT_EQ(EstimatePopupMenuHeight(&menu), plain);
  TBitmap picture;
  picture.SetSize(32, 32);
  menu.Items()->Items(0)->SetBitmap(&picture);
  ASSERT_TRUE(menu.Items()->Items(0)->HasBitmap());
  // The 32 pixel picture counts with 4 added, the other item with its default height, and the last
  // 4 is the fixed part of the menu.
  EXPECT_EQ(EstimatePopupMenuHeight(&menu), 32 + 4 + item + 4);
}

// A popup menu answers its shortcuts through the window its commands go to; without one it answers
// none and runs nothing. Showing the menu neither gives nor takes that window.
TEST_F(ControlSupportTest, APopupMenuAnswersShortCutsOnlyWithItsWindow) {
  TPopupMenu menu(nullptr);
  auto* item = new TMenuItem(&menu);
  item->SetCaption("Refresh");
  item->SetShortCut(ShortCut(VK_F9, {}));
  int clicks = 0;
  item->SetOnClick([&](TObject*) { ++clicks; });
  menu.Items()->Add(item);
  EXPECT_EQ(menu.WindowHandle(), Application->Handle());
  menu.SetOnPopup([&](TObject*) {
    EXPECT_EQ(menu.WindowHandle(), Application->Handle());
    // Closing the menu from its own OnPopup lets Popup return without any user input.
    menu.CloseMenu();
  });
  menu.Popup(100, 100);
  EXPECT_EQ(menu.WindowHandle(), Application->Handle());
  EXPECT_EQ(menu.PopupWindow(), nullptr);
  struct {
    HWND window;
    bool handled;
  } cases[] = {{Application->Handle(), true}, {nullptr, false}};
  for (auto& c : cases) {
    clicks = 0;
    menu.SetWindowHandle(c.window);
    TMessage key = MakeMessage(WM_KEYDOWN, VK_F9);
    EXPECT_EQ(PopupMenuHandlesShortCut(&menu, key), c.handled);
    // The count is reset for each case, so it shows that a refused shortcut didn't run the item
    // behind the caller's back.
    EXPECT_EQ(clicks, c.handled ? 1 : 0);
  }
  TMessage key = MakeMessage(WM_KEYDOWN, VK_F9);
  EXPECT_FALSE(PopupMenuHandlesShortCut(nullptr, key));
}

}  // namespace
