// The clip editor with the real player and selection window on a small generated clip.
#include "support/AppTest.h"

#include "EngineLibrary.h"
#include "SelRect.h"
#include "VideoEdit.h"
#include "WindowFrameSink.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

// Generates a three-second test clip with ffmpeg for each test, loads the real engine library and
// plays the clip in the editor. The tests then measure what reaches the screen: lit pixels in the
// video and crop panels, and the place of the selection window. Waits and actions are queued on
// the scenario and carried out by its Run, so each check on the picture follows a Run and often a
// Pump. The helpers below count lit pixels, poll the snapshot file and build the context that the
// editor is given.
class VideoEditPlayerTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Clip = Folder() / "pattern.avi";
    std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x240:rate=25 -t 3 "
                          "-pix_fmt yuv420p -c:v mpeg4 '" + Clip + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(LoadEngineLibrary());
    InstallWindowFrameSinks();
  }
  std::string Clip;
};

// Pixels of a control's client area that are not black.
int Lit(TAppTest& test, TControl* Control) {
  auto shot = test.Snap(Control);
  int lit = 0;
  for (int y = 0; y < shot->Height(); ++y)
    for (int x = 0; x < shot->Width(); ++x)
      if ((ColorToRGB(shot->Canvas()->Pixels(x, y)) & 0xFFFFFF) != 0) ++lit;
  return lit;
}

// A file that does not exist yet counts as 0 bytes, so a wait for a size above 0 covers both a
// missing and an empty snapshot.
off_t FileSize(const String& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// A clip of the given size, 3 s long, whose task trims nothing and crops as given.
TPlayContext ClipContext(const String& FileName, Integer Width, Integer Height, TTaskInfo& Task, TRect Crop) {
  // Times are in units of 100 ns: 30000000 is the clip's 3 s, so a trim end equal to the duration
  // cuts nothing off.
  Task.TrimEnd = 30000000;
  Task.CropRect = Crop;
  TPlayContext context;
  context.FileName = FileName;
  context.HasVideo = true;
  context.Width = Width;
  context.Height = Height;
  context.Duration = 30000000;
  // The context only points to the caller's task, which must outlive it.
  context.Task = &Task;
  return context;
}

TEST_F(VideoEditPlayerTest, FramesReachThePanelAndTheCropSnapshot) {
  auto* editor = CreateForm<TFormVideoEdit>(Application);
  TMediaPlayer player;
  TTaskInfo task;
  TPlayContext context = ClipContext(Clip, 320, 240, task, TRect{40, 30, 280, 210});
  editor->LoadClip(&player, &context);
  editor->ShowEffectPage();
  editor->Show();
  TScenario& s = Display();
  s.WaitFor("a frame in the video panel", [&] {
    SIZE size{};
    // This is the size of the clip's frame, not of the panel, which shows it enlarged to 360x270.
    return GetWindowFrameSize(editor->PanelPlay->Handle(), &size) && size.cx == 320 && size.cy == 240;
  });
  s.Do("repaint", [&] { editor->PanelPlay->Repaint(); });
  ASSERT_TRUE(s.Run());
  // The picture fills the panel (same proportions) and is not black.
  EXPECT_GT(Lit(*this, editor->PanelPlay), 360 * 270 / 2);
  SaveSnap(editor, "editor-effect");
  editor->ShowTrimPage();
  Pump();
  SaveSnap(editor, "editor-trim");

  // On the Crop page the snapshot timer hands the live picture to the selection window.
  editor->ShowCropPage();
  s.WaitFor("a snapshot on the selection window", [&] { return FileSize(editor->SnapFileName()) > 0; });
  s.Do("repaint", [&] { RedrawWindow(SelRectWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); });
  ASSERT_TRUE(s.Run());
  Pump();
  ASSERT_NE(SelRectWindow(), nullptr);
  EXPECT_GT(Lit(*this, editor->PanelCrop), 360 * 270 / 2);
  SaveSnap(editor, "editor-crop");
  editor->Close();
  Pump();
  EXPECT_EQ(SelRectWindow(), nullptr);
  // The editor goes before the player, task and context it was given pointers to, as those locals
  // are destroyed only at the end of the test.
  delete editor;
}

// A 16:9 clip: the picture and the selection window over it both sit between black bands.
TEST_F(VideoEditPlayerTest, WideClipLiesBetweenBlackBandsUnderItsSelectionWindow) {
  std::string wide = Folder() / "wide.avi";
  std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x180:rate=25 -t 3 "
                        "-pix_fmt yuv420p -c:v mpeg4 '" + wide + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  auto* editor = CreateForm<TFormVideoEdit>(Application);
  TMediaPlayer player;
  TTaskInfo task;
  TPlayContext context = ClipContext(wide, 320, 180, task, TRect{0, 0, 320, 180});
  editor->LoadClip(&player, &context);
  editor->ShowCropPage();
  editor->Show();
  TScenario& s = Display();
  s.WaitFor("a snapshot on the selection window", [&] { return FileSize(editor->SnapFileName()) > 0; });
  s.Do("repaint", [&] { RedrawWindow(SelRectWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); });
  ASSERT_TRUE(s.Run());
  Pump();
  ASSERT_NE(SelRectWindow(), nullptr);
  RECT r{};
  GetWindowRect(SelRectWindow(), &r);
  // GetWindowRect answers in screen coordinates, so the panel's origin is converted to them before
  // the two are compared.
  TPoint origin = editor->PanelCrop->ClientToScreen(TPoint{0, 0});
  EXPECT_EQ(r.left - origin.x, 0);
  // Scaled to the panel's width of 360, the picture is 360 * 180 / 320 = 202.5 high, taken as 202;
  // the remaining 68 rows of 270 make two bands of 34.
  EXPECT_EQ(r.top - origin.y, 34);
  EXPECT_EQ(r.right - r.left, 360);
  EXPECT_EQ(r.bottom - r.top, 202);
  SaveSnap(editor, "editor-crop-wide");
  // Rows of a panel: black in the bands, the picture between them.
  auto litInRow = [&](TControl* panel, int y) {
    // The pixels are read from the screen, so a window lying over the panel counts as well.
    TPoint p = panel->ClientToScreen(TPoint{0, y});
    int lit = 0;
    for (int x = 0; x < 360; ++x)
      if ((Display().ScreenPixel(p.x + x, p.y) & 0xFFFFFF) != 0) ++lit;
    return lit;
  };
  // The crop panel comes first because its page is already showing; the video panel needs the
  // switch to the Trim page and a new wait for a frame.
  for (TControl* panel : {static_cast<TControl*>(editor->PanelCrop), static_cast<TControl*>(editor->PanelPlay)}) {
    if (panel == editor->PanelPlay) {
      editor->ShowTrimPage();
      s.WaitFor("a frame in the video panel", [&] {
        SIZE size{};
        return GetWindowFrameSize(editor->PanelPlay->Handle(), &size) && size.cx == 320;
      });
      s.Do("repaint", [&] { editor->PanelPlay->Repaint(); });
      ASSERT_TRUE(s.Run());
      Pump();
    }
    // The picture covers rows 34 to 235: rows 10 and 32 lie in the upper band, 240 and 265 in the
    // lower one, and 120 crosses the picture.
    EXPECT_EQ(litInRow(panel, 10), 0) << panel->Name();
    EXPECT_EQ(litInRow(panel, 32), 0) << panel->Name();
    EXPECT_GT(litInRow(panel, 120), 300) << panel->Name();
    EXPECT_EQ(litInRow(panel, 240), 0) << panel->Name();
    EXPECT_EQ(litInRow(panel, 265), 0) << panel->Name();
  }
  editor->Close();
  Pump();
  delete editor;
}

}  // namespace
