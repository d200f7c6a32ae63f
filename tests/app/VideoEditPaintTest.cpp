// The clip editor's pages stay whole on the screen: after each thing a user does on them, the
// page control shows what a fresh repaint of the whole window shows.
#include "support/AppTest.h"

#include "EngineLibrary.h"
#include "SelRect.h"
#include "VideoEdit.h"
#include "WindowFrameSink.h"

#include <cstdlib>
#include <functional>
#include <string>

namespace {

class VideoEditPaintTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Clip = Folder() / "pattern.avi";
    std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x240:rate=25 -t 3 "
                          "-pix_fmt yuv420p -c:v mpeg4 '" + Clip + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(LoadEngineLibrary());
    InstallWindowFrameSinks();
    Task.TrimEnd = 30000000;
    Task.CropRect = TRect{0, 0, 320, 240};
    Context.FileName = Clip;
    Context.HasVideo = true;
    Context.Width = 320;
    Context.Height = 240;
    Context.Duration = 30000000;
    Context.Task = &Task;
    Editor = CreateForm<TFormVideoEdit>(Application);
  }
  void TearDown() override {
    if (Editor) {
      if (Editor->Visible()) Editor->Close();
      Pump();
      delete Editor;
    }
    TAppTest::TearDown();
  }
  // Pixels of the page control that differ from a fresh repaint of the whole window (the moving
  // picture lies outside it). Leaves the window freshly painted.
  int Stale(const std::string& Name) {
    Pump();
    auto left = Snap(Editor->pgcClip);
    SaveSnap(Editor, "editor-" + Name);
    RedrawWindow(Editor->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    auto fresh = Snap(Editor->pgcClip);
    int stale = 0;
    for (int y = 0; y < fresh->Height(); ++y)
      for (int x = 0; x < fresh->Width(); ++x)
        if (left->Canvas()->Pixels(x, y) != fresh->Canvas()->Pixels(x, y)) ++stale;
    return stale;
  }
  void Tap(TControl* Control) {
    Click(Control);
    Pump();
  }
  // A message box over the Trim page, answered.
  void CloseABoxOverTheTrimPage() {
    TScenario& s = Display();
    s.WaitFor("the box", [] { return FindBox("Information") != nullptr; });
    s.Do("answer it", [this] { AnswerBox("Information", "OK"); });
    EXPECT_TRUE(s.Run([] { Application->MessageBox("The range is kept.", "Information"); }));
  }
  String Clip;
  TFormVideoEdit* Editor = nullptr;
  TMediaPlayer Player;
  TTaskInfo Task;
  TPlayContext Context;
};

// A page control paints its whole client area, over its pages and what they hold: every one of
// these once left labels, group boxes, edits and buttons blank until the page was switched.
TEST_F(VideoEditPaintTest, EveryControlStaysInPlaceAfterEachStep) {
  Editor->LoadClip(&Player, &Context);
  Editor->ShowEffectPage();
  Editor->Show();
  Pump();
  ASSERT_EQ(Stale("opened"), 0);
  const struct {
    const char* Step;
    int Page;
    std::function<void()> Do;
  } steps[] = {
      {"brightness-drag", 0,
       [&] {
         TRzTrackBar* bar = Editor->trbBrightness;
         Drag(bar, TPoint{bar->Width() / 2, bar->Height() / 2}, TPoint{bar->Width() / 2 + 30, bar->Height() / 2}, 5);
       }},
      {"effect-tab", 0, [&] { Key(VK_TAB); }},
      {"typed-time", 1,
       [&] {
         Tap(Editor->edtEnd);
         Key(VK_END);
         Type("1");
       }},
      {"box-over-trim", 1, [&] { CloseABoxOverTheTrimPage(); }},
      {"typed-spin", 2,
       [&] {
         Tap(Editor->speLeft);
         Type("1");
       }},
      {"zoom-chosen", 2,
       [&] {
         Tap(Editor->cbLetterBox);
         Key(VK_DOWN);
         Key(VK_RETURN);
       }},
  };
  for (const auto& step : steps) {
    if (step.Page != Editor->pgcClip->ActivePageIndex()) {
      Editor->pgcClip->SetActivePageIndex(step.Page);
      ASSERT_EQ(Stale(std::string(step.Step) + "-page"), 0) << step.Step;
    }
    step.Do();
    EXPECT_EQ(Stale(step.Step), 0) << step.Step;
  }
}

}  // namespace
