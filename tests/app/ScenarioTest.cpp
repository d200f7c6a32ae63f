// The scenario driver itself: steps run inside modal loops, boxes are found and answered by
// their caption, and a stuck step fails the test with its name.
#include "AppTest.h"

#include "GlobalFun.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

#include <gtest/gtest-spi.h>

namespace {

class ScenarioTest : public TAppTest {};

TEST_F(ScenarioTest, StepsRunInsideNestedModalLoops) {
  auto* form = new TForm(Application);
  form->AfterConstruction();
  form->SetCaption("Settings");
  form->SetBounds(100, 100, 300, 200);
  auto* ok = new TButton(form);
  ok->SetParent(form);
  ok->SetName("OK");
  ok->SetBounds(20, 20, 80, 25);
  ok->SetCaption("OK");
  ok->SetModalResult(mrOk);
  Integer answer = 0;
  // The box opens from the button's click handler, so its modal loop runs inside the form's own
  // ShowModal: that is the nesting under test.
  ok->SetOnClick([&](TObject*) { answer = ShowInfo("Saved"); });

  TScenario& s = Display();
  String seen;
  // The steps are only queued here. They run in this order once Run enters ShowModal, which
  // returns after the box is answered and the button's mrOk ends the form.
  s.WaitFor("the Settings form", [&] { return FindForm("Settings") != nullptr; });
  s.Do("press OK", [&] { Click(Find<TButton>(FindForm("Settings"), "OK")); });
  s.WaitFor("the Information box", [&] { return FindBox("Information") != nullptr; });
  s.Do("read and answer it", [&] {
    seen = BoxText("Information");
    EXPECT_TRUE(AnswerBox("Information", "OK"));
  });
  TModalResult result = mrNone;
  EXPECT_TRUE(s.Run([&] { result = form->ShowModal(); }));
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(seen, "Saved");
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(FindBox("Information"), nullptr);
}

TEST_F(ScenarioTest, AStuckStepFailsNamingItselfAndClosesTheWindows) {
  TScenario& s = Display();
  s.SetDeadline(200);
  bool ranAfter = false;
  s.WaitFor("a window that never opens", [] { return FindWindowByCaption("Nowhere") != nullptr; });
  s.Do("never reached", [&] { ranAfter = true; });
  // A start value that the box is not expected to return, so any change shows that ShowError came
  // back.
  Integer answer = -1;
  // The macro accepts exactly one non-fatal failure carrying this text. If Run returned true,
  // EXPECT_FALSE would add a second one and the test would fail.
  EXPECT_NONFATAL_FAILURE(
      {
        EXPECT_FALSE(s.Run([&] { answer = ShowError("Disk full"); }));
      },
      "step \"a window that never opens\" got stuck");
  EXPECT_EQ(s.Stuck(), "a window that never opens");
  EXPECT_FALSE(ranAfter);
  EXPECT_NE(answer, -1) << "the open box was closed";
}

TEST_F(ScenarioTest, TheDrivenClockMovesWhileAStepWaits) {
  TScenario& s = Display();
  s.UseDrivenClock(true);
  auto* timer = new TTimer(Application);
  timer->SetInterval(300);
  int ticks = 0;
  timer->SetOnTimer([&](TObject*) { ++ticks; });
  timer->SetEnabled(true);
  DWORD start = GetTickCount();
  s.WaitFor("three ticks", [&] { return ticks >= 3; });
  EXPECT_TRUE(s.Run());
  // Three ticks of 300 make at least 900; the unsigned subtraction stays right even if the counter
  // wraps.
  EXPECT_GE(GetTickCount() - start, 900u);
  // The handler counts into the local ticks, so the timer has to go before this function returns.
  delete timer;
  s.UseDrivenClock(false);
}

}  // namespace
