#include "Clipbrd.h"
#include "support/AppTest.h"

#include "FakeEngines.h"
#include "Global.h"
#include "GlobalFun.h"
#include "SelRect.h"
#include "SelRectLibrary.h"
#include "VideoEdit.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The selection window's calls as the editor made them; with Forward set they also reach the
// real window.
std::vector<std::string> gSelCalls;
bool gForward = false;
int gSetRectDepth = 0, gDeepestSetRect = 0;

template <class... A>
void Note(const char* name, A... values) {
  std::string line = std::string(name) + "(";
  bool first = true;
  ((line += (first ? "" : ",") + std::to_string(values), first = false), ...);
  gSelCalls.push_back(line + ")");
}

TSelRectLibrary RecordingSelRect() {
  TSelRectLibrary t;
  t.SCCreateSelrectWnd = [](HWND parent, HINSTANCE instance, int x, int y, int w, int h) {
    Note("SCCreateSelrectWnd", x, y, w, h);
    return gForward ? ::SCCreateSelrectWnd(parent, instance, x, y, w, h) : 1;
  };
  t.SCSetMSGWnd = [](HWND window) {
    Note("SCSetMSGWnd");
    return gForward ? ::SCSetMSGWnd(window) : 1;
  };
  t.SCSetMSGRectID = [](UINT message) {
    Note("SCSetMSGRectID", int(message));
    return gForward ? ::SCSetMSGRectID(message) : 1;
  };
  t.SCSetRect = [](int l, int t2, int r, int b) {
    Note("SCSetRect", l, t2, r, b);
    gDeepestSetRect = std::max(gDeepestSetRect, ++gSetRectDepth);
    int result = gForward ? ::SCSetRect(l, t2, r, b) : 1;
    --gSetRectDepth;
    return result;
  };
  t.SCDrawBackGround = [](const char* path) {
    gSelCalls.push_back(std::string("SCDrawBackGround(") + path + ")");
    return gForward ? ::SCDrawBackGround(path) : 1;
  };
  t.SCDestroySelrectWnd = []() {
    Note("SCDestroySelrectWnd");
    return gForward ? ::SCDestroySelrectWnd() : 1;
  };
  return t;
}

std::vector<std::string> SelCallsOf(const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& c : gSelCalls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

class VideoEditTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Engines = &UseRecordingEngines();
    Display().UseDrivenClock(true);
    gSelCalls.clear();
    gForward = false;
    gDeepestSetRect = 0;
    SetSelRectLibrary(RecordingSelRect());
    FOldHook = SetMessageBoxHook([this](const String& text, const String& caption, Cardinal) -> Integer {
      Boxes.push_back(caption + ": " + text);
      return 1;
    });
    Editor = CreateForm<TFormVideoEdit>(Application);
    Task.TrimStart = 0;
    Task.TrimEnd = 600000000;  // 60 s
    Task.CropRect = TRect{0, 0, 640, 480};
    Context.FileName = "/media/clip.avi";
    Context.HasVideo = true;
    Context.Width = 640;
    Context.Height = 480;
    Context.Duration = 600000000;
    Context.Task = &Task;
  }
  void TearDown() override {
    if (Editor) {
      if (Editor->Visible()) Editor->Close();
      delete Editor;
    }
    if (gForward) ::SCDestroySelrectWnd();
    gForward = false;
    Display().UseDrivenClock(false);
    SetMessageBoxHook(FOldHook);
    TAppTest::TearDown();
  }
  // Opens the clip and shows the editor (not modally) on a page.
  void Open(int page = 1) {
    Engines->Calls.clear();
    Editor->LoadClip(&Player, &Context);
    if (page == 0) Editor->ShowEffectPage();
    if (page == 1) Editor->ShowTrimPage();
    if (page == 2) Editor->ShowCropPage();
    Editor->Show();
    Pump();
  }
  // A click, and time enough after it that the next one is not a double click.
  void Tap(TControl* Control) {
    Click(Control);
    Pump();
    AdvanceClock(600);
  }
  // Replaces a time field's text by typing, as the user does.
  void TypeTime(TRzMaskEdit* Edit, const std::string& Text) {
    Tap(Edit);
    Edit->SelectAll();
    Type(Text);
    Pump();
  }
  std::vector<std::string> Seeks() const { return Engines->CallsOf("MediaPlayer_Seek"); }

  FakeEngines* Engines = nullptr;
  TMessageBoxHook FOldHook;
  std::vector<std::string> Boxes;
  TFormVideoEdit* Editor = nullptr;
  TMediaPlayer Player;
  TTaskInfo Task;
  TPlayContext Context;
};

// ---- pages --------------------------------------------------------------------------------------

TEST_F(VideoEditTest, WithoutVideoEffectAndCropOpenTrimWithTheOtherPagesDisabled) {
  Context.HasVideo = false;
  Context.Width = Context.Height = 0;
  for (int page : {0, 2}) {
    Open(page);
    EXPECT_EQ(Editor->pgcClip->ActivePageIndex(), 1) << page;
    EXPECT_FALSE(Editor->tshVideo->TabEnabled());
    EXPECT_FALSE(Editor->tshCrop->TabEnabled());
    EXPECT_TRUE(Editor->tshTrim->TabEnabled());
    // Choosing a disabled page does nothing.
    Editor->pgcClip->SetActivePageIndex(0);
    Editor->pgcClip->SetActivePageIndex(2);
    EXPECT_EQ(Editor->pgcClip->ActivePageIndex(), 1);
    EXPECT_TRUE(Editor->PanelPlay->Visible());
    EXPECT_FALSE(Editor->tmrUpdateCrop->Enabled());
    Editor->Close();
  }
  EXPECT_TRUE(SelCallsOf("SCCreateSelrectWnd").empty());
  EXPECT_TRUE(SelCallsOf("SCDestroySelrectWnd").empty());
}

// The check boxes the pages keep out of sight are laid out in the editor's flat look.
TEST_F(VideoEditTest, TheHiddenCheckBoxesAreLaidOutFlat) {
  for (TRzCheckBox* box : {Editor->chkFlip, Editor->chkApplyChapterEffect, Editor->chkApplyChapterCrop}) {
    ASSERT_NE(box, nullptr);
    SCOPED_TRACE(box->Name());
    EXPECT_FALSE(box->Visible());
    EXPECT_TRUE(box->HotTrack());
    EXPECT_EQ(box->DisabledColor(), clInfoBk);
    EXPECT_EQ(box->FrameColor(), TColor(RGB(140, 169, 212)));
  }
}

TEST_F(VideoEditTest, VideoWithoutAFrameSizeGetsNoSelectionWindow) {
  Context.Width = 0;
  Open(2);
  EXPECT_EQ(Editor->pgcClip->ActivePageIndex(), 1);
  EXPECT_TRUE(Editor->tshVideo->TabEnabled());
  EXPECT_FALSE(Editor->tshCrop->TabEnabled());
  EXPECT_TRUE(SelCallsOf("SCCreateSelrectWnd").empty());
  EXPECT_EQ(Editor->Scale(), 0);
  // OK keeps the task's crop as it was.
  Task.CropRect = TRect{1, 2, 3, 4};
  Tap(Editor->ButtonOK);
  EXPECT_EQ(Editor->ModalResult(), mrOk);
  EXPECT_EQ(Task.CropRect.right, 3);
}

TEST_F(VideoEditTest, OpeningPlaysSeeksTheTrimRangeAndFillsThePages) {
  Task.TrimStart = 20000000;
  Task.TrimEnd = 50000000;
  Task.Volume = 150;
  Task.Brightness = -20;
  Task.Contrast = 30;
  Open(0);
  ASSERT_GE(Engines->Calls.size(), 2u);
  EXPECT_EQ(Engines->CallsOf("MediaPlayer_Play").size(), 1u);
  EXPECT_EQ(Seeks(), (std::vector<std::string>{"MediaPlayer_Seek(20000000,30000000)"}));
  // The clip is loaded before the range is sought in it.
  const auto at = [&](const char* prefix) {
    return std::find_if(Engines->Calls.begin(), Engines->Calls.end(),
                        [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
  };
  EXPECT_LT(at("MediaPlayer_Play"), at("MediaPlayer_Seek"));
  EXPECT_EQ(Editor->edtStart->Text(), "00:00:02.000");
  EXPECT_EQ(Editor->edtEnd->Text(), "00:00:05.000");
  EXPECT_EQ(Editor->edtLength->Text(), "00:00:03.000");
  EXPECT_EQ(Editor->RangeSlider->Max(), 60000);
  EXPECT_EQ(Editor->RangeSlider->SelStart(), 2000);
  EXPECT_EQ(Editor->RangeSlider->SelEnd(), 5000);
  EXPECT_EQ(Editor->RangeSlider->Position(), 2000);
  EXPECT_EQ(Editor->trbVolume->Position(), 150);
  EXPECT_EQ(Editor->lblVolume->Caption(), "150%");
  EXPECT_EQ(Editor->lblBrightness->Caption(), "-20%");
  EXPECT_EQ(Editor->pgcClip->ActivePageIndex(), 0);
  EXPECT_TRUE(Editor->TimerUpdatePos->Enabled());  // the player reported playing
  EXPECT_TRUE(Editor->ImagePause->Visible());
  EXPECT_FALSE(Editor->ImagePlay->Visible());
}

// An entry with a disc title plays that title with its three numbers, a file plays as a file;
// both then seek the trim range.
TEST_F(VideoEditTest, ADiscTitlePlaysWithItsNumbers) {
  struct Case {
    Integer Number1;
    std::string Want;
  } cases[] = {
      {-1, "MediaPlayer_Play(/media/clip.avi,ptr)"},
      {0, "MediaPlayer_PlayDVD(/media/clip.avi,ptr,0,2,3)"},
      {4, "MediaPlayer_PlayDVD(/media/clip.avi,ptr,4,2,3)"},
  };
  Task.TrimStart = 20000000;
  Task.TrimEnd = 50000000;
  for (const Case& c : cases) {
    Task.DvdNumber1 = c.Number1, Task.DvdNumber2 = 2, Task.DvdNumber3 = 3;
    Open(1);
    EXPECT_EQ(Engines->CallsOf("MediaPlayer_Play"), std::vector<std::string>{c.Want}) << c.Number1;
    EXPECT_EQ(Seeks(), (std::vector<std::string>{"MediaPlayer_Seek(20000000,30000000)"})) << c.Number1;
    EXPECT_TRUE(Editor->TimerUpdatePos->Enabled()) << c.Number1;
    Editor->Close();
    Pump();
  }
}

TEST_F(VideoEditTest, ReopeningTellsThePlayerTheEffectsEvenWhenTheBarsShowThem) {
  Open(0);
  Editor->Close();
  Open(0);  // the bars already show 100, 0, 0
  EXPECT_EQ(Engines->CallsOf("MediaPlayer_SetVolume"), (std::vector<std::string>{"MediaPlayer_SetVolume(100)"}));
  EXPECT_EQ(Engines->CallsOf("MediaPlayer_SetBrightness"), (std::vector<std::string>{"MediaPlayer_SetBrightness(0)"}));
  EXPECT_EQ(Engines->CallsOf("MediaPlayer_SetContrast"), (std::vector<std::string>{"MediaPlayer_SetContrast(0)"}));
}

// The effect bars reached by the keyboard show where the focus is: the focused bar is framed.
TEST_F(VideoEditTest, AnEffectBarWithTheKeyboardIsFramed) {
  Open(0);
  for (TRzTrackBar* bar : {Editor->trbBrightness, Editor->trbContrast, Editor->trbVolume}) {
    SCOPED_TRACE(bar->Name());
    // the bar's top row, away from its thumb and track: the frame's dots show there
    auto topRow = [&] {
      std::vector<uint32_t> px;
      for (int x = 2; x < bar->Width() - 2; ++x) {
        const TPoint p = bar->ClientToScreen(TPoint{x, 0});
        px.push_back(Display().ScreenPixel(p.x, p.y));
      }
      return px;
    };
    Editor->ButtonOK->SetFocus();
    Pump();
    const std::vector<uint32_t> plain = topRow();
    bar->SetFocus();
    Pump();
    EXPECT_NE(topRow(), plain);
  }
}

// Tab goes round every control of the Trim page and the ones under the picture: the pause button
// is framed while it has the keyboard and Space presses it, and the range slider is reached.
TEST_F(VideoEditTest, TabReachesThePauseButtonAndTheRangeSlider) {
  Open(1);
  TPanel* button = Editor->PanelPlayPause;
  // the button's left column, beside its pictures, where the frame's dots show
  auto edge = [&] {
    std::vector<uint32_t> px;
    for (int y = 1; y < button->Height() - 1; ++y) {
      const TPoint p = button->ClientToScreen(TPoint{0, y});
      px.push_back(Display().ScreenPixel(p.x, p.y));
    }
    return px;
  };
  Editor->edtStart->SetFocus();
  Pump();
  const std::vector<uint32_t> plain = edge();
  std::vector<String> seen;
  bool framed = false;
  for (int i = 0; i < 12; ++i) {
    Key(VK_TAB);
    Pump();
    TWinControl* c = ::FindControl(GetFocus());
    seen.push_back(c ? c->Name() : String("?"));
    if (c == button) framed = edge() != plain;
  }
  for (const char* name : {"PanelPlayPause", "RangeSlider"})
    EXPECT_NE(std::find(seen.begin(), seen.end(), String(name)), seen.end()) << name << " " << ::testing::PrintToString(seen);
  EXPECT_TRUE(framed);
  Editor->edtStart->SetFocus();
  Pump();
  EXPECT_EQ(edge(), plain) << "no mark once the keyboard has gone on";
  button->SetFocus();
  Pump();
  Key(VK_SPACE);
  Pump();
  EXPECT_EQ(Engines->CallsOf("MediaPlayer_Pause").size(), 1u);
  EXPECT_TRUE(Editor->ImagePlay->Visible());
  Key(VK_SPACE);
  Pump();
  EXPECT_EQ(Engines->CallsOf("MediaPlayer_Continue").size(), 1u);
  EXPECT_TRUE(Editor->ImagePause->Visible());
}

TEST_F(VideoEditTest, PauseAndPlayPicturesFollowThePlayer) {
  Open(1);
  Tap(Editor->ImagePause);
  EXPECT_EQ(Engines->CallsOf("MediaPlayer_Pause").size(), 1u);
  EXPECT_TRUE(Editor->ImagePlay->Visible());
  EXPECT_FALSE(Editor->ImagePause->Visible());
  EXPECT_FALSE(Editor->TimerUpdatePos->Enabled());
  Tap(Editor->ImagePlay);
  EXPECT_EQ(Engines->CallsOf("MediaPlayer_Continue").size(), 1u);
  EXPECT_TRUE(Editor->ImagePause->Visible());
  EXPECT_TRUE(Editor->TimerUpdatePos->Enabled());
}

// ---- trim ---------------------------------------------------------------------------------------

TEST_F(VideoEditTest, ApplySeeksTheRangeAndThePositionTimerLoopsIt) {
  Open(1);
  TypeTime(Editor->edtStart, "000002000");
  TypeTime(Editor->edtEnd, "000004500");
  Engines->Calls.clear();
  Tap(Editor->btnStartApply);
  EXPECT_EQ(Seeks(), (std::vector<std::string>{"MediaPlayer_Seek(20000000,25000000)"}));
  EXPECT_EQ(Editor->edtLength->Text(), "00:00:02.500");
  EXPECT_EQ(Editor->RangeSlider->SelStart(), 2000);
  EXPECT_EQ(Editor->RangeSlider->SelEnd(), 4500);
  // While playing inside the range the marker follows and nothing seeks.
  Engines->Calls.clear();
  Engines->Position = 30000000;
  Editor->TimerUpdatePosTimer(Editor->TimerUpdatePos);
  EXPECT_EQ(Editor->RangeSlider->Position(), 3000);
  EXPECT_TRUE(Seeks().empty());
  // At the range's end it seeks back to the start.
  Engines->Position = 45000000;
  Editor->TimerUpdatePosTimer(Editor->TimerUpdatePos);
  EXPECT_EQ(Seeks(), (std::vector<std::string>{"MediaPlayer_Seek(20000000,25000000)"}));
  // The timer itself runs it every 100 ms.
  Engines->Calls.clear();
  Display().WaitFor("the loop seeks", [&] { return !Seeks().empty(); });
  EXPECT_TRUE(Display().Run());
}

// Apply takes only what OK takes: a time that is one, and a range within the clip.
TEST_F(VideoEditTest, ApplyRefusesWhatOkRefuses) {
  struct Case {
    const char* name;
    const char* start;
    const char* end;
    std::string box;  // empty: applied
  } cases[] = {
      {"an end past the clip", "000000000", "000130000",
       "Error: The trim range must start before it ends and lie within the clip (00:01:00.000)"},
      {"ninety-nine seconds", "000000000", "000099000", "Error: Invalid input time, xx:xx:xx.xxx"},
      {"ninety minutes", "009000000", "000010000", "Error: Invalid input time, xx:xx:xx.xxx"},
      {"a reversed range", "000004000", "000002000",
       "Error: The trim range must start before it ends and lie within the clip (00:01:00.000)"},
      {"a range within the clip", "000001000", "000002500", ""},
  };
  Open(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypeTime(Editor->edtStart, c.start);
    TypeTime(Editor->edtEnd, c.end);
    const String length = Editor->edtLength->Text();
    Engines->Calls.clear();
    Boxes.clear();
    Tap(Editor->btnStartApply);
    if (c.box.empty()) {
      EXPECT_TRUE(Boxes.empty());
      EXPECT_EQ(Seeks(), (std::vector<std::string>{"MediaPlayer_Seek(10000000,15000000)"}));
      EXPECT_EQ(Editor->edtLength->Text(), "00:00:01.500");
    } else {
      EXPECT_EQ(Boxes, (std::vector<std::string>{c.box}));
      EXPECT_TRUE(Seeks().empty());
      EXPECT_EQ(Editor->edtLength->Text(), length);
    }
  }
}

TEST_F(VideoEditTest, AReversedRangeIsNotLoopedEveryTick) {
  Open(1);
  TypeTime(Editor->edtStart, "000004000");
  TypeTime(Editor->edtEnd, "000002000");
  Tap(Editor->btnStartApply);
  Engines->Calls.clear();
  Engines->Position = 40000000;
  for (int i = 0; i < 3; ++i) Editor->TimerUpdatePosTimer(Editor->TimerUpdatePos);
  EXPECT_TRUE(Seeks().empty());
}

// A clip of 20.009796 s shows (and loops at) 00:00:20.010, a moment the player never reaches: it
// holds at the clip's end, and the loop has to start over from there.
TEST_F(VideoEditTest, TheWholeClipLoopsAtItsEndWhenTheEditRoundsPastIt) {
  struct Case {
    const char* name;
    Int64 offset, duration;  // the clip runs offset .. duration in its source
    Int64 position;          // where the player is
    std::string seek;        // empty: no loop yet
  } cases[] = {
      {"held at the end of a clip rounded up", 0, 200097960, 200097960, "MediaPlayer_Seek(0,200100000)"},
      {"just before that end", 0, 200097960, 200090000, ""},
      {"held at the end of a clip starting 3 s in", 30000000, 230097960, 230097960,
       "MediaPlayer_Seek(30000000,200100000)"},
      {"at the end shown of a clip rounded down", 0, 200094000, 200090000, "MediaPlayer_Seek(0,200090000)"},
      {"before the end shown of a clip rounded down", 0, 200094000, 200089999, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Context.TimeOffset = c.offset;
    Context.Duration = c.duration;
    Task.TrimStart = c.offset;
    Task.TrimEnd = c.duration;
    Open(1);
    Engines->Calls.clear();
    Engines->Position = c.position;
    Editor->TimerUpdatePosTimer(Editor->TimerUpdatePos);
    EXPECT_EQ(Seeks(), c.seek.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.seek});
    Editor->Close();
    Pump();
  }
}

TEST_F(VideoEditTest, ApplyMovesARangePastTheOldEnd) {
  Task.TrimEnd = 100000000;  // 0 .. 10 s
  Open(1);
  TypeTime(Editor->edtStart, "000020000");
  TypeTime(Editor->edtEnd, "000030000");
  Tap(Editor->btnEndApply);
  EXPECT_EQ(Editor->RangeSlider->SelStart(), 20000);
  EXPECT_EQ(Editor->RangeSlider->SelEnd(), 30000);
}

TEST_F(VideoEditTest, DraggingTheSelectionSwitchesToTrimAndUpdatesTheEditsMeanwhile) {
  Task.TrimStart = 100000000;  // 10 .. 20 s of 60
  Task.TrimEnd = 200000000;
  Open(0);
  ASSERT_EQ(Editor->pgcClip->ActivePageIndex(), 0);
  TframSeekBar* bar = Editor->RangeSlider;
  TPoint from = bar->imgSel->ClientToScreen(TPoint{5, 8});
  Display().MoveMouse(from.x, from.y);
  Display().Press();
  Pump();
  EXPECT_EQ(Editor->pgcClip->ActivePageIndex(), 1);
  EXPECT_FALSE(Editor->TimerUpdatePos->Enabled());
  Display().MoveMouse(from.x + 20, from.y);
  Pump();
  // Mid-drag: the edits show the moved range (whole milliseconds, cut).
  Int64 start = Int64(std::trunc(bar->SelStart())), end = Int64(std::trunc(bar->SelEnd()));
  EXPECT_GT(start, 10000);
  EXPECT_EQ(Editor->edtStart->Text(), MsToTimeText(start, true));
  EXPECT_EQ(Editor->edtEnd->Text(), MsToTimeText(end, true));
  EXPECT_EQ(Editor->edtLength->Text(), MsToTimeText(end - start, true));
  Engines->Calls.clear();
  Display().Release();
  Pump();
  ASSERT_EQ(Seeks().size(), 1u);
  EXPECT_EQ(Seeks()[0], "MediaPlayer_Seek(" + std::to_string(std::llround(bar->SelStart() * 10000)) + "," +
                            std::to_string(std::llround((bar->SelEnd() - bar->SelStart()) * 10000)) + ")");
  EXPECT_TRUE(Editor->TimerUpdatePos->Enabled());
}

TEST_F(VideoEditTest, ReleasingTheMarkerSeeksToTheEndOfTheRange) {
  Task.TrimEnd = 100000000;
  Open(1);
  TframSeekBar* bar = Editor->RangeSlider;
  Engines->Calls.clear();
  Drag(bar->imgPosition, TPoint{5, 10}, TPoint{35, 10}, 4);
  Pump();
  Int64 s = std::llround(bar->Position());
  EXPECT_GT(s, 0);
  EXPECT_EQ(Seeks(), (std::vector<std::string>{"MediaPlayer_Seek(" + std::to_string(s * 10000) + "," +
                                               std::to_string((10000 - s) * 10000) + ")"}));
  EXPECT_TRUE(Editor->TimerUpdatePos->Enabled());
}

// Released, a trim handle gives the marker back to playback and the range loops again.
TEST_F(VideoEditTest, ReleasingATrimHandleLetsTheMarkerFollowPlaybackAgain) {
  Task.TrimStart = 100000000;  // 10 .. 20 s of 60
  Task.TrimEnd = 200000000;
  Open(1);
  TframSeekBar* bar = Editor->RangeSlider;
  Drag(bar->imgEnd, TPoint{3, 9}, TPoint{23, 9}, 4);
  Pump();
  EXPECT_TRUE(Editor->TimerUpdatePos->Enabled());
  const double end = bar->SelEnd();
  ASSERT_GT(end, 20000);
  Engines->Calls.clear();
  Engines->Position = 150000000;
  Editor->TimerUpdatePosTimer(Editor->TimerUpdatePos);
  EXPECT_EQ(bar->Position(), 15000);
  Engines->Position = std::llround(end * 10000) + 10000;
  Editor->TimerUpdatePosTimer(Editor->TimerUpdatePos);
  EXPECT_EQ(Seeks().size(), 1u);  // past the end it loops back to the start
}

TEST_F(VideoEditTest, ResetTrimSelectsTheWholeClip) {
  Task.TrimStart = 100000000;
  Task.TrimEnd = 200000000;
  Open(1);
  Engines->Calls.clear();
  Tap(Editor->btnResetTrim);
  EXPECT_EQ(Editor->edtStart->Text(), "00:00:00.000");
  EXPECT_EQ(Editor->edtEnd->Text(), "00:01:00.000");
  EXPECT_EQ(Editor->edtLength->Text(), "00:01:00.000");
  EXPECT_EQ(Editor->RangeSlider->SelStart(), 0);
  EXPECT_EQ(Editor->RangeSlider->SelEnd(), 60000);
  EXPECT_EQ(Seeks(), (std::vector<std::string>{"MediaPlayer_Seek(0,600000000)"}));
  // A duration between two milliseconds still puts the end handle at the range's end.
  Editor->Close();
  Context.Duration = 600004000;  // 60.0004 s: the range ends at 60000 ms
  Open(1);
  Tap(Editor->btnResetTrim);
  EXPECT_EQ(Editor->RangeSlider->Max(), 60000);
  EXPECT_EQ(Editor->RangeSlider->SelEnd(), 60000);
  EXPECT_EQ(Editor->edtEnd->Text(), "00:01:00.000");
}

// ---- OK and Cancel ------------------------------------------------------------------------------

TEST_F(VideoEditTest, OkStoresTheEditsInTheTask) {
  Open(1);
  TypeTime(Editor->edtStart, "000005000");
  TypeTime(Editor->edtEnd, "000010000");
  Editor->trbVolume->SetPosition(200);
  Editor->trbBrightness->SetPosition(-30);
  Editor->trbContrast->SetPosition(40);
  Editor->speLeft->SetValue(10);
  Editor->speTop->SetValue(20);
  Editor->speRight->SetValue(630);
  Editor->speBottom->SetValue(470);
  Editor->cbLetterBox->SetItemIndex(1);
  Tap(Editor->ButtonOK);
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(Editor->ModalResult(), mrOk);
  EXPECT_EQ(Task.TrimStart, 50000000);
  EXPECT_EQ(Task.TrimEnd, 100000000);
  EXPECT_EQ(RefTimeToText(Task.TrimEnd - Task.TrimStart, true), "00:00:05.000");
  EXPECT_EQ(Task.Volume, 200);
  EXPECT_EQ(Task.Brightness, -30);
  EXPECT_EQ(Task.Contrast, 40);
  EXPECT_EQ(Task.CropRect.left, 10);
  EXPECT_EQ(Task.CropRect.top, 20);
  EXPECT_EQ(Task.CropRect.right, 630);
  EXPECT_EQ(Task.CropRect.bottom, 470);
  EXPECT_EQ(Task.AspectChoice, 1);
}

TEST_F(VideoEditTest, OkAddsTheClipOffsetToTheTrim) {
  Context.TimeOffset = 30000000;  // the clip starts 3 s into its source
  Task.TrimStart = 30000000;
  Task.TrimEnd = 90000000;
  Open(1);
  EXPECT_EQ(Editor->edtStart->Text(), "00:00:00.000");
  EXPECT_EQ(Editor->edtEnd->Text(), "00:00:06.000");
  TypeTime(Editor->edtStart, "000001000");
  Tap(Editor->ButtonOK);
  EXPECT_EQ(Task.TrimStart, 40000000);
  EXPECT_EQ(Task.TrimEnd, 90000000);
}

TEST_F(VideoEditTest, OkRefusesATrimRangeOutsideTheClipOrEmpty) {
  struct Case {
    const char* start;
    const char* end;
  } cases[] = {
      {"000005000", "000005000"},  // empty
      {"000006000", "000005000"},  // reversed
      {"000000000", "000100001"},  // a millisecond past the 60 s clip
  };
  Open(1);
  for (const Case& c : cases) {
    Boxes.clear();
    TypeTime(Editor->edtStart, c.start);
    TypeTime(Editor->edtEnd, c.end);
    Tap(Editor->ButtonOK);
    EXPECT_EQ(Editor->ModalResult(), mrNone) << c.start << " " << c.end;
    ASSERT_EQ(Boxes.size(), 1u) << c.start << " " << c.end;
    EXPECT_EQ(Boxes[0].rfind("Error: The trim range", 0), 0u) << Boxes[0];
    EXPECT_EQ(Task.TrimStart, 0);
    EXPECT_EQ(Task.TrimEnd, 600000000);
  }
  // The whole clip to its last millisecond is fine.
  TypeTime(Editor->edtStart, "000000000");
  TypeTime(Editor->edtEnd, "000100000");
  Boxes.clear();
  Tap(Editor->ButtonOK);
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(Task.TrimEnd, 600000000);
}

TEST_F(VideoEditTest, OkRefusesAnInvertedOrEmptyCropRectangle) {
  struct Case {
    int left, top, right, bottom;
  } cases[] = {{300, 0, 300, 480}, {400, 0, 300, 480}, {0, 200, 640, 200}, {0, 300, 640, 100}};
  Open(2);
  for (const Case& c : cases) {
    Boxes.clear();
    Editor->speLeft->SetValue(c.left);
    Editor->speTop->SetValue(c.top);
    Editor->speRight->SetValue(c.right);
    Editor->speBottom->SetValue(c.bottom);
    Tap(Editor->ButtonOK);
    EXPECT_EQ(Editor->ModalResult(), mrNone);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].rfind("Error: The crop rectangle", 0), 0u) << Boxes[0];
    EXPECT_EQ(Task.CropRect.right, 640);
    EXPECT_EQ(Task.CropRect.bottom, 480);
  }
}

TEST_F(VideoEditTest, CancelLeavesTheTaskAsItWas) {
  Open(0);
  Engines->Calls.clear();
  Editor->trbVolume->SetPosition(300);
  Editor->trbBrightness->SetPosition(50);
  Editor->trbContrast->SetPosition(-50);
  // The preview hears of every move at once.
  EXPECT_EQ(Engines->CallsOf("MediaPlayer_SetVolume"), (std::vector<std::string>{"MediaPlayer_SetVolume(300)"}));
  EXPECT_EQ(Engines->CallsOf("MediaPlayer_SetBrightness").size(), 1u);
  EXPECT_EQ(Engines->CallsOf("MediaPlayer_SetContrast").size(), 1u);
  EXPECT_EQ(Editor->lblContrast->Caption(), "-50%");
  Tap(Editor->ButtonCancel);
  EXPECT_EQ(Editor->ModalResult(), mrCancel);
  EXPECT_EQ(Task.Volume, 100);
  EXPECT_EQ(Task.Brightness, 0);
  EXPECT_EQ(Task.Contrast, 0);
  // Reset puts the preview back.
  Tap(Editor->btnResetEffect);
  EXPECT_EQ(Editor->trbVolume->Position(), 100);
  EXPECT_EQ(Editor->trbBrightness->Position(), 0);
  EXPECT_EQ(Editor->trbContrast->Position(), 0);
}

// Zoom shows the opened task's own choice: one left by an earlier opening, cancelled or of
// another clip, never reaches this task through OK.
TEST_F(VideoEditTest, ZoomShowsEachTasksOwnChoice) {
  Task.AspectChoice = 2;
  TTaskInfo other = Task;
  other.AspectChoice = 0;
  Open(2);
  EXPECT_EQ(Editor->cbLetterBox->ItemIndex(), 2);
  Editor->cbLetterBox->SetItemIndex(3);
  Tap(Editor->ButtonCancel);
  Editor->Close();
  Pump();
  EXPECT_EQ(Task.AspectChoice, 2);

  Context.Task = &other;
  Open(1);
  EXPECT_EQ(Editor->cbLetterBox->ItemIndex(), 0);
  Tap(Editor->ButtonOK);
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(other.AspectChoice, 0);
  Editor->Close();
  Pump();

  Context.Task = &Task;
  Open(0);
  EXPECT_EQ(Editor->cbLetterBox->ItemIndex(), 2);
}

TEST_F(VideoEditTest, ClosingStopsThePlayerAndDestroysTheSelectionWindow) {
  Open(2);
  EXPECT_TRUE(Editor->tmrUpdateCrop->Enabled());
  Engines->Calls.clear();
  Editor->Close();
  Pump();
  EXPECT_EQ(Engines->CallsOf("MediaPlayer_Stop").size(), 1u);
  EXPECT_EQ(SelCallsOf("SCDestroySelrectWnd").size(), 1u);
  EXPECT_FALSE(Editor->TimerUpdatePos->Enabled());
  EXPECT_FALSE(Editor->tmrUpdateCrop->Enabled());
}

// A typing mistake in the start time shows the validation message and nothing else: not the log.
TEST_F(VideoEditTest, BadStartTimeShowsOnlyTheValidationMessage) {
  struct LogView : ILogView {
    int Shown = 0;
    void LoadFromFile(const String&) override {}
    void ShowModal() override { ++Shown; }
  } log;
  TInitGlobal global;
  SetLogView(&log);
  Application->SetOnException([&](TObject* sender, Exception& e) { global.HandleException(sender, &e); });
  Open(1);
  Tap(Editor->edtStart);
  Key(VK_HOME);
  Key(VK_DELETE);  // leaves a blank where a digit is required
  Pump();
  Key(VK_TAB);
  Pump();
  EXPECT_EQ(Boxes, (std::vector<std::string>{"Error: Invalid input time, xx:xx:xx.xxx"}));
  EXPECT_EQ(log.Shown, 0);
  EXPECT_EQ(Editor->edtStart->Text(), "00:00:00.000");  // the change is undone
  Application->SetOnException(TExceptionEvent());
  SetLogView(nullptr);
}

TEST_F(VideoEditTest, SnapshotFileIsDeletedWhenTheEditorIsFreed) {
  String file = Editor->SnapFileName();
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(access(file.c_str(), F_OK), 0);
  delete Editor;
  Editor = nullptr;
  EXPECT_NE(access(file.c_str(), F_OK), 0);
}

TEST_F(VideoEditTest, EmptyClipOpensWithoutDividingByZero) {
  Context.Duration = 0;
  Task.TrimEnd = 0;
  Open(1);
  EXPECT_EQ(Editor->RangeSlider->Max(), 0);
  Drag(Editor->RangeSlider->imgEnd, TPoint{3, 9}, TPoint{50, 9}, 4);
  Pump();
  EXPECT_EQ(Editor->edtEnd->Text(), "00:00:00.000");
  EXPECT_TRUE(std::isfinite(Editor->RangeSlider->SelEnd()));
}

// ---- crop view ----------------------------------------------------------------------------------

TEST_F(VideoEditTest, SelectionWindowLiesOnThePictureInThePanel) {
  struct Case {
    int width, height;
    double scale;
    const char* window;
    const char* rect;  // of the full frame
  } cases[] = {
      {640, 480, 0.5625, "SCCreateSelrectWnd(0,0,360,270)", "SCSetRect(0,0,360,270)"},
      {1280, 720, 0.28125, "SCCreateSelrectWnd(0,34,360,202)", "SCSetRect(0,0,360,202)"},
      {480, 640, 0.421875, "SCCreateSelrectWnd(79,0,202,270)", "SCSetRect(0,0,202,270)"},
  };
  for (const Case& c : cases) {
    gSelCalls.clear();
    Context.Width = c.width;
    Context.Height = c.height;
    Task.CropRect = TRect{0, 0, c.width, c.height};
    Open(2);
    EXPECT_EQ(Editor->Scale(), c.scale);
    ASSERT_FALSE(SelCallsOf("SCCreateSelrectWnd").empty());
    EXPECT_EQ(SelCallsOf("SCCreateSelrectWnd")[0], c.window);
    EXPECT_EQ(SelCallsOf("SCSetMSGRectID"), (std::vector<std::string>{"SCSetMSGRectID(1124)"}));
    EXPECT_EQ(gSelCalls.back(), c.rect);
    EXPECT_EQ(Editor->speRight->Max(), c.width);
    EXPECT_EQ(Editor->speBottom->Max(), c.height);
    EXPECT_FALSE(Editor->PanelPlay->Visible());
    EXPECT_TRUE(Editor->PanelCrop->Visible());
    Editor->Close();
  }
}

// The first opening fills the four sides before any of them has a window: each side that changes
// reaches the selection window as it is filled, top, left, right, bottom, and then all four once more.
TEST_F(VideoEditTest, OpeningHandsTheWindowEachSideAsItIsFilled) {
  Task.CropRect = TRect{16, 32, 320, 240};  // 9, 18, 180, 135 at 0.5625
  Open(2);
  EXPECT_EQ(SelCallsOf("SCSetRect"),
            (std::vector<std::string>{"SCSetRect(0,18,0,0)", "SCSetRect(9,18,0,0)", "SCSetRect(9,18,180,0)",
                                      "SCSetRect(9,18,180,135)", "SCSetRect(9,18,180,135)"}));
}

TEST_F(VideoEditTest, LeavingTheCropPageBringsThePictureBack) {
  Open(2);
  EXPECT_TRUE(Editor->tmrUpdateCrop->Enabled());
  Editor->pgcClip->SetActivePageIndex(1);
  Pump();
  ASSERT_EQ(Editor->pgcClip->ActivePageIndex(), 1);
  EXPECT_TRUE(Editor->PanelPlay->Visible());
  EXPECT_FALSE(Editor->PanelCrop->Visible());
  EXPECT_FALSE(Editor->tmrUpdateCrop->Enabled());
  Editor->pgcClip->SetActivePageIndex(2);
  EXPECT_FALSE(Editor->PanelPlay->Visible());
  EXPECT_TRUE(Editor->tmrUpdateCrop->Enabled());
}

// Closed on the Crop page, the editor opens on another page with the player's panel on top: the
// crop panel hidden while the editor was closed stays hidden when it shows.
TEST_F(VideoEditTest, ClosedOnCropTheNextOpeningShowsThePicture) {
  Open(2);
  Editor->Close();
  Pump();
  for (int page : {0, 1}) {
    SCOPED_TRACE(page);
    Open(page);
    TPoint centre = Editor->PanelPlay->ClientToScreen(TPoint{180, 135});
    EXPECT_EQ(WindowFromPoint(POINT{centre.x, centre.y}), Editor->PanelPlay->Handle());
    EXPECT_FALSE(IsWindowVisible(Editor->PanelCrop->Handle()));
    Editor->Close();
    Pump();
  }
}

// The real selection window: a drag reports 1124, the spin edits follow, and their echo back to
// the window through SCSetRect is never reported again.
TEST_F(VideoEditTest, MouseDragUpdatesTheSpinEditsWithoutRecursion) {
  gForward = true;
  Context.Width = 1280;
  Context.Height = 720;
  Task.CropRect = TRect{320, 180, 960, 540};  // 90,51 .. 270,152 on screen
  Open(2);
  HWND sel = SelRectWindow();
  ASSERT_NE(sel, nullptr);
  RECT shown = SelRectRect();
  EXPECT_EQ(shown.left, 90);
  EXPECT_EQ(shown.top, 51);
  EXPECT_EQ(shown.right, 270);
  EXPECT_EQ(shown.bottom, 152);
  gSelCalls.clear();
  POINT from{180, 100};
  ClientToScreen(sel, &from);
  Display().Drag(from, POINT{from.x + 45, from.y + 18}, 5);
  Pump();
  shown = SelRectRect();
  EXPECT_EQ(shown.left, 135);
  EXPECT_EQ(shown.top, 69);
  EXPECT_EQ(Editor->speLeft->Value(), 480);  // 135 / 0.28125
  EXPECT_EQ(Editor->speTop->Value(), 245);   // 69 / 0.28125 = 245.33
  EXPECT_EQ(Editor->speRight->Value(), 1120);
  EXPECT_EQ(Editor->speBottom->Value(), std::round(170 / 0.28125));
  EXPECT_FALSE(SelCallsOf("SCSetRect").empty());
  EXPECT_EQ(gDeepestSetRect, 1);  // no SCSetRect ran inside another
}

TEST_F(VideoEditTest, TypingInASpinEditMovesTheRectangle) {
  gForward = true;
  Open(2);  // 640 x 480 at 0.5625
  Tap(Editor->speLeft);
  Editor->speLeft->SelectAll();
  Type("100");
  Pump();
  EXPECT_EQ(SelRectRect().left, 56);  // 100 x 0.5625 = 56.25
  EXPECT_EQ(Editor->speLeft->Value(), 100);
  Tap(Editor->speBottom);
  Editor->speBottom->SelectAll();
  Type("400");
  Pump();
  EXPECT_EQ(SelRectRect().bottom, 225);
}

// Erasing a crop side with End and Backspace leaves the field empty for the next digits: "30"
// typed there is 30, not 300; a paste of letters keeps the side as it was.
TEST_F(VideoEditTest, ACropSideErasedByKeysTakesTheDigitsTypedNext) {
  gForward = true;
  Task.CropRect = TRect{120, 0, 640, 480};
  Open(2);  // 640 x 480 at 0.5625
  Tap(Editor->speLeft);
  Key(VK_END);
  for (int i = 0; i < 3; ++i) Key(VK_BACK);
  Pump();
  EXPECT_EQ(Editor->speLeft->Text(), "");
  Type("30");
  Pump();
  EXPECT_EQ(Editor->speLeft->Text(), "30");
  EXPECT_EQ(SelRectRect().left, 17);  // 30 x 0.5625 = 16.875
  Clipboard()->SetAsText("abc");
  Editor->speLeft->SelectAll();
  FDisplay.KeyDown(VK_CONTROL);
  Key('V');
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(Editor->speLeft->Text(), "30");
  EXPECT_EQ(SelRectRect().left, 17);
  Boxes.clear();
  Tap(Editor->ButtonOK);
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(Task.CropRect.left, 30);
}

// A side typed past the picture (Bottom 1600 of a 480-high clip) goes back to the picture's edge
// while typing: the rectangle stays on the picture and OK stores what the field shows.
TEST_F(VideoEditTest, ASideTypedPastThePictureGoesBackToItsEdge) {
  gForward = true;
  struct Case {
    const char* name;
    TRzSpinEdit* TFormVideoEdit::*edit;
    const char* typed;
    const char* shown;
    TRect stored;
  } cases[] = {{"bottom", &TFormVideoEdit::speBottom, "1600", "480", TRect{0, 0, 640, 480}},
               {"right", &TFormVideoEdit::speRight, "700", "640", TRect{0, 0, 640, 480}},
               {"top within", &TFormVideoEdit::speTop, "100", "100", TRect{0, 100, 640, 480}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Task.CropRect = TRect{0, 0, 640, 480};
    Open(2);  // 640 x 480 at 0.5625: the window is 360 x 270
    TRzSpinEdit* edit = Editor->*c.edit;
    Tap(edit);
    edit->SelectAll();
    Type(c.typed);
    Pump();
    EXPECT_EQ(edit->Text(), c.shown);
    RECT r = SelRectRect();
    EXPECT_LE(r.right, 360);
    EXPECT_LE(r.bottom, 270);
    Boxes.clear();
    Tap(Editor->ButtonOK);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Task.CropRect.left, c.stored.left);
    EXPECT_EQ(Task.CropRect.top, c.stored.top);
    EXPECT_EQ(Task.CropRect.right, c.stored.right);
    EXPECT_EQ(Task.CropRect.bottom, c.stored.bottom);
    Editor->Close();
  }
}

TEST_F(VideoEditTest, ResetSelectsFullScreenAndTheWholeFrame) {
  Task.CropRect = TRect{10, 20, 300, 200};
  Open(2);
  Editor->cbLetterBox->SetItemIndex(3);
  gSelCalls.clear();
  Tap(Editor->btnCropReset);
  EXPECT_EQ(Editor->cbLetterBox->ItemIndex(), 0);
  EXPECT_EQ(Editor->speLeft->Value(), 0);
  EXPECT_EQ(Editor->speTop->Value(), 0);
  EXPECT_EQ(Editor->speRight->Value(), 640);
  EXPECT_EQ(Editor->speBottom->Value(), 480);
  EXPECT_EQ(gSelCalls.back(), "SCSetRect(0,0,360,270)");
}

TEST_F(VideoEditTest, SnapshotGoesToTheFileAndALargerFrameRegrowsTheBuffer) {
  Open(2);
  Engines->SnapWidth = 320;
  Engines->SnapHeight = 240;
  Engines->SnapSize = 320 * 240 * 4;
  Engines->Calls.clear();
  gSelCalls.clear();
  Editor->tmrUpdateCropTimer(Editor->tmrUpdateCrop);
  // The empty buffer only learns the size; a buffer of that size gets the frame.
  EXPECT_EQ(Engines->CallsOf("MediaPlayer_GetSnap").size(), 2u);
  EXPECT_EQ(Editor->SnapCapacity(), 320 * 240 * 4);
  EXPECT_EQ(gSelCalls, (std::vector<std::string>{"SCDrawBackGround(" + Editor->SnapFileName() + ")"}));
  TBitmap saved;
  saved.LoadFromFile(Editor->SnapFileName());
  EXPECT_EQ(saved.Width(), 180);  // 320 x 0.5625
  EXPECT_EQ(saved.Height(), 135);
  // The same size again fits the buffer.
  Engines->Calls.clear();
  Editor->tmrUpdateCropTimer(Editor->tmrUpdateCrop);
  EXPECT_EQ(Engines->CallsOf("MediaPlayer_GetSnap").size(), 1u);
  // A larger frame makes it grow.
  Engines->SnapWidth = 640;
  Engines->SnapHeight = 480;
  Engines->SnapSize = 640 * 480 * 4;
  Engines->Calls.clear();
  Editor->tmrUpdateCropTimer(Editor->tmrUpdateCrop);
  EXPECT_EQ(Engines->CallsOf("MediaPlayer_GetSnap").size(), 2u);
  EXPECT_EQ(Editor->SnapCapacity(), 640 * 480 * 4);
  saved.LoadFromFile(Editor->SnapFileName());
  EXPECT_EQ(saved.Width(), 360);
  EXPECT_EQ(saved.Height(), 270);
}

// A frame that grows again between the two calls of one tick is not in the buffer: that tick
// shows nothing, and the next one grows the buffer to the new size and shows it.
TEST_F(VideoEditTest, AFrameGrowingBetweenTheTwoCallsWaitsForTheNextTick) {
  Open(2);
  Engines->SnapWidth = 8, Engines->SnapHeight = 8, Engines->SnapSize = 8 * 8 * 4;
  Engines->AfterPlayerSnap = [this] {
    Engines->SnapWidth = 16, Engines->SnapHeight = 16, Engines->SnapSize = 16 * 16 * 4;
  };
  Engines->Calls.clear();
  gSelCalls.clear();
  Editor->tmrUpdateCropTimer(Editor->tmrUpdateCrop);
  EXPECT_EQ(Engines->CallsOf("MediaPlayer_GetSnap").size(), 2u);
  EXPECT_EQ(Editor->SnapCapacity(), 8 * 8 * 4);
  EXPECT_TRUE(gSelCalls.empty()) << "nothing drawn from a buffer too small for the frame";
  EXPECT_TRUE(Editor->tmrUpdateCrop->Enabled());
  Engines->AfterPlayerSnap = nullptr;
  Engines->Calls.clear();
  Editor->tmrUpdateCropTimer(Editor->tmrUpdateCrop);
  EXPECT_EQ(Engines->CallsOf("MediaPlayer_GetSnap").size(), 2u);
  EXPECT_EQ(Editor->SnapCapacity(), 16 * 16 * 4);
  EXPECT_EQ(gSelCalls, (std::vector<std::string>{"SCDrawBackGround(" + Editor->SnapFileName() + ")"}));
  TBitmap saved;
  saved.LoadFromFile(Editor->SnapFileName());
  EXPECT_EQ(saved.Width(), 9);  // 16 x 0.5625
}

TEST_F(VideoEditTest, SnapshotFailureStopsTheTimer) {
  Open(2);
  ASSERT_TRUE(Editor->tmrUpdateCrop->Enabled());
  Engines->Results["MediaPlayer_GetSnap"] = 1;
  EXPECT_THROW(Editor->tmrUpdateCropTimer(Editor->tmrUpdateCrop), EPlayException);
  EXPECT_FALSE(Editor->tmrUpdateCrop->Enabled());
}

}  // namespace
