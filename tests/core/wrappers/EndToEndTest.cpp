// The core with the real engines: probe into the task list, resolve the profile, convert in the
// progress window's call order, and let ffprobe judge the result.
#include "DecimalCommaLocale.h"
#include "EngineLibrary.h"
#include "Formats.h"
#include "MediaTestKit.h"
#include "VideoList.h"
#include "core/CoreFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace mediatest;

namespace {

// Shared base of these tests: SetUp binds the real engines, and ConvertTask runs one conversion to
// its end and hands back the status byte, where 0 is the success the tests ask for. Times are in
// units of 100 ns, so 10000000 is one second.
class EndToEndTest : public CoreFixture {
protected:
  void SetUp() override {
    CoreFixture::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test calls an engine that
    // was not bound.
    ASSERT_TRUE(BindEngineLibrary());
  }
  // The progress window's set-up of one task, then its polling until the task is over.
  Byte ConvertTask(TMediaConverter& conv, const String& input, const String& output, const FormatDetail& d,
                   const TTaskInfo& t) {
    conv.AddInputFile(input);
    conv.CreateOutput(output, d.OutFormat);
    // A profile with video codec 0 is audio only and gets none of the picture settings; the MP3
    // test depends on this branch being skipped.
    if (d.VCodecID > 0) {
      Integer x = d.Width, y = d.Height;
      // Choice 1 takes the shape of the crop, so a crop of {0, 0, 80, 120} gives 80:120. Choices 2
      // and 3 are fixed shapes, and other values keep the profile's own width and height.
      if (t.AspectChoice == 1) x = t.CropRect.right - t.CropRect.left, y = t.CropRect.bottom - t.CropRect.top;
      if (t.AspectChoice == 2) x = 16, y = 9;
      if (t.AspectChoice == 3) x = 4, y = 3;
      conv.SetAspect(x, y);
      conv.SetVolume(t.Volume);
      conv.SetBrightness(t.Brightness);
      conv.SetContrast(t.Contrast);
      conv.SetCrop(t.CropRect);
      // The frame time is the fraction scaled to 100 ns units with the rest cut off: 1 over 25
      // gives 400000, 1001 over 30000 gives 333666.
      Int64 frame = Int64(double(Int64(d.FpsNum) * 10000000) / d.FpsDen);
      conv.SetVideo(d.VCodecID, d.Width, d.Height, frame, d.VBitRate);
    }
    conv.SetAudio(d.ACodecID, d.Channels, d.SampleRate, d.ABitRate);
    // The second argument is a length, not an end: a trim from 5000000 to 15000000 is passed as
    // 5000000 and 10000000.
    conv.SetRange(t.TrimStart, t.TrimEnd - t.TrimStart);
    conv.Run(nullptr);
    Byte status = 255;
    // Up to 2000 rounds with 10 ms of sleep each, so a conversion that hangs fails after some 20
    // seconds instead of blocking the run.
    for (int i = 0; i < 2000; ++i) {
      // The position is counted on the input's time line, not from the start of the range, and it
      // must already lie within the trim on the first poll after Run.
      Int64 pos = conv.GetCurrentPosition();
      EXPECT_GE(pos, t.TrimStart);
      EXPECT_LE(pos, t.TrimEnd);
      if (conv.WaitFor(status)) return status;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // 255 stands for a timeout here and fails the callers' comparison with 0.
    return 255;
  }
};

TEST_F(EndToEndTest, ProbedClipConvertsWithTheDefaultProfileAndWithTrimAndCrop) {
  TMediaInfo info;
  TVideoList list;
  list.SetOutDir(tmp.Path());
  list.AddFile(&info, AvClip());
  TVideoInfo* entry = list.GetVideoInfo(0);
  ASSERT_TRUE(entry->HasVideo);
  ASSERT_TRUE(entry->HasAudio);
  EXPECT_EQ(entry->Width, 160);
  EXPECT_EQ(entry->AudioValue1, 44100);
  TFormats formats("");
  FormatDetail detail = formats.GetCurrentDetail();
  ASSERT_EQ(detail.OutFormat, "avi");
  TMediaConverter conv;
  // A reference into the list's entry: the first conversion runs with the values AddFile left
  // there, and the edits further down change the same task for the second one.
  TTaskInfo& task = *entry->TaskInfo;
  String output = list.OutDir() + task.DestName + "." + detail.FileExt;
  ASSERT_EQ(ConvertTask(conv, AvClip(), output, detail, task), 0);
  Probe whole = ProbeFile(output);
  // Fatal, because the next lines dereference the stream that was found.
  ASSERT_TRUE(whole.Stream("video"));
  EXPECT_EQ(whole.Stream("video")->at("codec_name"), "msmpeg4v3");
  EXPECT_EQ(whole.Stream("audio")->at("codec_name"), "mp3");
  EXPECT_NEAR(whole.Duration(), 2.0, 0.1);

  // The same converter object is used again, which also shows that a finished conversion leaves it
  // ready for another. The range of 10000000 units is the one second expected below.
  task.TrimStart = 5000000;
  task.TrimEnd = 15000000;
  task.CropRect = TRect{0, 0, 80, 120};
  task.AspectChoice = 1;
  output = list.OutDir() + "part.avi";
  ASSERT_EQ(ConvertTask(conv, AvClip(), output, detail, task), 0);
  Probe part = ProbeFile(output);
  ASSERT_TRUE(part.Stream("video"));
  EXPECT_EQ(part.Stream("video")->at("width"), "80");
  EXPECT_NEAR(part.Duration(), 1.0, 0.1);
}

TEST_F(EndToEndTest, AudioOnlyProfileMakesAnAudioFile) {
  TFormats formats("");
  FormatSelection sel = formats.GetSelection();
  sel.Format = 19;  // "MP3"
  // The format is selected before its defaults are loaded, and the detail is read last so that it
  // describes the new choice.
  formats.SetSelection(sel);
  formats.LoadDefaults();
  FormatDetail detail = formats.GetCurrentDetail();
  ASSERT_EQ(detail.VCodecID, 0);
  TTaskInfo task;
  // This task does not come from the list, so its end is set by hand: 20000000 is the clip's two
  // seconds. ConvertTask derives the range length from it.
  task.TrimEnd = 20000000;
  TMediaConverter conv;
  String output = tmp / "tone.mp3";
  ASSERT_EQ(ConvertTask(conv, AvClip(), output, detail, task), 0);
  Probe probe = ProbeFile(output);
  EXPECT_FALSE(probe.Stream("video"));
  ASSERT_TRUE(probe.Stream("audio"));
  EXPECT_EQ(probe.Stream("audio")->at("codec_name"), "mp3");
}

// On a desktop whose locale writes decimals with a comma the settings go to the file and come
// back, and a task with a range, a volume and a brightness converts through the engines.
TEST_F(EndToEndTest, SettingsAndConversionsUnderADecimalCommaLocale) {
  DecimalCommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << DecimalCommaLocale::Missing();
  const String out = IncludeTrailingPathDelimiter(tmp / "out");
  ForceDirectories(out);
  FormatSelection chosen;
  {
    // These objects live only in this block; the pair created after it has to get its values from
    // the settings file.
    TFormats formats("");
    chosen = formats.GetSelection();
    chosen.Format = 6;  // "MP4"
    formats.SetSelection(chosen);
    formats.LoadDefaults();
    // Read again because LoadDefaults may have changed the selection; the comparison after the
    // reload needs exactly what was stored last.
    chosen = formats.GetSelection();
    chosen.VBitrate = 0;
    formats.SetSelection(chosen);
    TVideoList list;
    list.SetOutDir(out);
  }
  String reason;
  ASSERT_FALSE(TakeSettingsNotSaved(reason)) << reason;
  TFormats formats("");
  EXPECT_TRUE(formats.GetSelection() == chosen) << ReadFileText(IniName());
  TVideoList list;
  EXPECT_EQ(list.OutDir(), out);
  FormatDetail detail = formats.GetCurrentDetail();
  ASSERT_EQ(detail.OutFormat, "mp4");
  TTaskInfo task;
  task.TrimStart = 5000000;
  // The range is 17500000 - 5000000 = 12500000 units, 1.25 seconds, a length with a decimal part.
  task.TrimEnd = 17500000;
  task.Volume = 50;
  task.Brightness = 30;
  task.CropRect = TRect{0, 0, 160, 120};
  TMediaConverter conv;
  const String output = out + "clip.mp4";
  ASSERT_EQ(ConvertTask(conv, AvClip(), output, detail, task), 0);
  Probe probe = ProbeFile(output);
  ASSERT_TRUE(probe.Stream("video"));
  ASSERT_TRUE(probe.Stream("audio"));
  EXPECT_NEAR(probe.Duration(), 1.25, 0.12);
}

TEST_F(EndToEndTest, UnreadableFileIsNotAdded) {
  TMediaInfo info;
  TVideoList list;
  // The temporary stream is closed at the end of this statement, so the text is on disk before
  // AddFile opens the file.
  std::ofstream(tmp / "bad.avi") << "no video here";
  try {
    list.AddFile(&info, tmp / "bad.avi");
    FAIL();
  } catch (EMediaException& e) {
    EXPECT_EQ(e.Message(), "Cannot support file format");
  }
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace

namespace {
TEST_F(EndToEndTest, PlayerWrapperDrivesThePreview) {
  // The last argument 0 keeps a driver that the environment already names. It has to be set before
  // Play opens the sound output.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::vector<Integer> states;
  TMediaPlayer player;
  // The callback writes to states by reference; states is declared before the player and so
  // outlives it.
  player.Play(AvClip(), nullptr, TMediaStateEvent([&](Integer s) { states.push_back(s); }));
  // Start and length: the range ends at 5000000 + 5000000 = 10000000, where the loop below stops.
  player.Seek(5000000, 5000000);
  Int64 pos = 0;
  for (int i = 0; i < 1000 && pos < 10000000; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    pos = player.GetCurrentPosition();
    ASSERT_GE(pos, 5000000);
  }
  EXPECT_EQ(pos, 10000000) << "the position reaches the range end";
  // The position follows the clock; on a busy machine the pictures of the range may still be on
  // their way to the screen when it reaches the end.
  Integer size = 0, w = 0, h = 0;
  for (int i = 0; i < 1000 && size == 0; ++i) {
    // With a null buffer only the size and dimensions are asked for; a size of 0 means there is no
    // picture yet.
    player.GetSnap(nullptr, size, w, h);
    if (size == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(size, 160 * 120 * 4);
  player.Pause();
  player.Continue();
  // Play reports 0, Pause 1 and Continue 0. The check stands before Stop, so a report made by Stop
  // would not count.
  EXPECT_EQ(states, (std::vector<Integer>{0, 1, 0}));
  player.Stop();
  try {
    player.Play(tmp / "missing.mp4", nullptr, nullptr);
    FAIL();
  } catch (EPlayException& e) {
    EXPECT_EQ(e.Message(), "Playback occured exception\r\nmissing.mp4: Cannot find input file");
    EXPECT_TRUE(InputMissingFailure(e));
  }
}
}  // namespace
