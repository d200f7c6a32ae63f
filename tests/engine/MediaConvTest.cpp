#include "MediaConv.h"
#include "MediaInfo.h"
#include "MediaInput.h"
#include "MediaPlayer.h"
#include "ConvTask.h"
#include "ConversionJob.h"
#include "DecimalCommaLocale.h"
#include "MediaTestKit.h"
#include "PartFile.h"
#include "StuckDisk.h"
#include "WorkQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sstream>
#include <future>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace mediatest;

namespace {

std::atomic<int> gFreedInts{0};
void FreeInt(int** item) {
  delete *item;
  *item = nullptr;
  ++gFreedInts;
}

// A taker that leaves a full queue (its stream reached the end of the range) lets the giver go
// on for the other streams: what it gives from then on is freed at once, nothing waits.
TEST(MediaConvTest, AQueueWhoseTakerLeftNeverHoldsTheGiver) {
  gFreedInts = 0;
  {
    engine::WorkQueue<int, FreeInt> queue(2);
    std::atomic<int> given{0}, accepted{0};
    std::thread giver([&] {
      for (int i = 0; i < 10; ++i, ++given) accepted += queue.Push(new int(i));
    });
    int* item = nullptr;
    ASSERT_TRUE(queue.Pop(&item));
    EXPECT_EQ(*item, 0);
    delete item;
    while (given < 3) std::this_thread::yield();  // the queue is full again
    queue.Leave();
    giver.join();
    EXPECT_EQ(accepted, 10);
    EXPECT_EQ(gFreedInts, 9);
    item = nullptr;
    EXPECT_FALSE(queue.Pop(&item)) << "an item was kept after the taker left";
  }
  EXPECT_EQ(gFreedInts, 9);
}

// A task named but not run yet: nothing started, whatever ran before.
TEST(MediaConvTest, WaitForReportsFinishedWhenNothingStarted) {
  ASSERT_EQ(MediaConv_AddInputFile(AvClip().c_str()), 0);
  uint8_t finished = 0, status = 9;
  ASSERT_EQ(MediaConv_WaitFor(&finished, &status), 0);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(status, 0);
  void* buffer = reinterpret_cast<void*>(1);
  int32_t size = -1, w = -1, h = -1;
  ASSERT_EQ(MediaConv_GetSnap(&buffer, &size, &w, &h), 0);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(buffer, nullptr);
}

// The catalog's profiles at their defaults, and what ffprobe must find in the output.
struct Profile {
  const char* Name;
  const char* OutFormat;
  const char* Ext;
  int VCodec, Width, Height, FpsDen, FpsNum, VBitRate;
  int ACodec, ABitRate, SampleRate, Channels;
  const char* Container;  // part of ffprobe's format name
  const char* VideoCodec;  // ffprobe codec name, null without video
  const char* AudioCodec;
};

const Profile kProfiles[] = {
    {"AVI", "avi", "avi", 17, 0, 0, 20, 1, 800000, 86017, 128000, 44100, 2, "avi", "msmpeg4v3", "mp3"},
    {"VCD", "vcd", "mpg", 1, 352, 240, 25, 1, 1150000, 86016, 224000, 44100, 2, "mpeg", "mpeg1video", "mp2"},
    {"SVCD", "svcd", "mpg", 2, 480, 480, 30000, 1001, 2040000, 86016, 224000, 44100, 2, "mpeg", "mpeg2video", "mp2"},
    {"DVD", "dvd", "vob", 2, 720, 480, 30000, 1001, 6000000, 86020, 448000, 48000, 2, "mpeg", "mpeg2video", "ac3"},
    {"MPEG1", "mpeg", "mpg", 1, 0, 0, 30000, 1001, 1150000, 86016, 192000, 44100, 2, "mpeg", "mpeg1video", "mp2"},
    {"MPGE2", "vob", "mpg", 2, 0, 0, 30000, 1001, 2300000, 86016, 160000, 48000, 2, "mpeg", "mpeg2video", "mp2"},
    {"MP4", "mp4", "mp4", 13, 0, 0, 24000, 1001, 800000, 86018, 128000, 44100, 2, "mp4", "mpeg4", "aac"},
    {"IPOD", "mp4", "mp4", 13, 320, 240, 20, 1, 700000, 86018, 96000, 44100, 2, "mp4", "mpeg4", "aac"},
    {"PSP", "mp4", "mp4", 13, 0, 0, 30000, 1001, 700000, 86018, 96000, 24000, 2, "mp4", "mpeg4", "aac"},
    {"AppleTV", "mp4", "mp4", 13, 0, 0, 30, 1, 1500000, 86018, 128000, 44100, 2, "mp4", "mpeg4", "aac"},
    {"iPhone", "mp4", "mp4", 13, 480, 320, 30000, 1001, 1000000, 86017, 128000, 44100, 2, "mp4", "mpeg4", "mp3"},
    {"ThreeGP", "3gp", "3gp", 5, 176, 144, 15, 1, 100000, 86018, 48000, 8000, 1, "3gp", "h263", "aac"},
    {"ThreeGP2", "3g2", "3g2", 5, 176, 144, 15, 1, 100000, 86018, 48000, 8000, 1, "3g2", "h263", "aac"},
    {"MOV", "mov", "mov", 13, 0, 0, 24000, 1001, 800000, 86018, 128000, 44100, 2, "mov", "mpeg4", "aac"},
    {"WMV", "asf", "wmv", 74, 0, 0, 24000, 1001, 800000, 1, 128000, 44100, 2, "asf", "wmv2", "wmav2"},
    {"Zune", "asf", "wmv", 74, 320, 240, 24000, 1001, 800000, 1, 96000, 44100, 2, "asf", "wmv2", "wmav2"},
    {"PocketPC", "asf", "wmv", 74, 320, 180, 15, 1, 600000, 1, 96000, 44100, 2, "asf", "wmv2", "wmav2"},
    {"FLV", "flv", "flv", 22, 0, 0, 15, 1, 800000, 86017, 96000, 44100, 2, "flv", "flv1", "mp3"},
    {"DV", "dv", "dv", 25, 720, 480, 30000, 1001, 6000000, 65536, 48000, 48000, 2, "dv", "dvvideo", "pcm_s16le"},
    {"MP3", "mp3", "mp3", 0, 0, 0, 0, 0, 300000, 86017, 96000, 44100, 2, "mp3", nullptr, "mp3"},
    {"AAC", "adts", "aac", 0, 0, 0, 0, 0, 300000, 86018, 96000, 44100, 2, "aac", nullptr, "aac"},
    {"WMA", "wma", "mp3", 0, 0, 0, 0, 0, 300000, 86017, 128000, 44100, 2, "mp3", nullptr, "mp3"},
    {"WAV", "wav", "wav", 0, 0, 0, 0, 0, 300000, 65536, 0, 44100, 2, "wav", nullptr, "pcm_s16le"},
    {"M4A", "mp4", "m4a", 0, 0, 0, 0, 0, 300000, 86018, 128000, 48000, 2, "mp4", nullptr, "aac"},
};

class ProfileTest : public ::testing::TestWithParam<Profile> {};

TEST_P(ProfileTest, ConvertsVideoWithAudioAtDefaults) {
  const Profile& p = GetParam();
  std::string dir = FreshDir(std::string("profile-") + p.Name);
  Task t;
  t.Input = AvClip();
  t.Output = dir + "/clip_mp4." + p.Ext;
  t.OutFormat = p.OutFormat;
  t.VCodec = p.VCodec, t.Width = p.Width, t.Height = p.Height, t.FpsDen = p.FpsDen, t.FpsNum = p.FpsNum;
  t.VBitRate = p.VBitRate;
  t.ACodec = p.ACodec, t.ABitRate = p.ABitRate, t.SampleRate = p.SampleRate, t.Channels = p.Channels;
  std::vector<int64_t> positions;
  ASSERT_EQ(Convert(t, &positions), 0);
  EXPECT_EQ(ListDir(dir).size(), 1u) << "only the output is left in the folder";
  EXPECT_EQ(positions.back(), 20000000) << "the position reaches the end of the range";

  Probe probe = ProbeFile(t.Output);
  ASSERT_FALSE(probe.Format.empty());
  EXPECT_NE(probe.Format["format_name"].find(p.Container), std::string::npos) << probe.Format["format_name"];
  const auto* video = probe.Stream("video");
  if (p.VideoCodec) {
    ASSERT_TRUE(video);
    EXPECT_EQ(video->at("codec_name"), p.VideoCodec);
    EXPECT_EQ(std::stoi(video->at("width")), p.Width ? p.Width : 160);
    EXPECT_EQ(std::stoi(video->at("height")), p.Height ? p.Height : 120);
    std::string rate = video->at("r_frame_rate");
    double fps = std::stod(rate.substr(0, rate.find('/'))) / std::stod(rate.substr(rate.find('/') + 1));
    EXPECT_NEAR(fps, double(p.FpsDen) / p.FpsNum, 0.01) << rate;
  } else {
    EXPECT_FALSE(video) << "audio-only profiles carry no video";
  }
  const auto* audio = probe.Stream("audio");
  ASSERT_TRUE(audio);
  EXPECT_EQ(audio->at("codec_name"), p.AudioCodec);
  EXPECT_EQ(std::stoi(audio->at("sample_rate")), p.SampleRate);
  EXPECT_EQ(std::stoi(audio->at("channels")), p.Channels);
  double frame = p.FpsDen ? double(p.FpsNum) / p.FpsDen : 0.05;
  EXPECT_NEAR(probe.Duration(), 2.0, std::max(2 * frame, 0.12));
}

void PrintTo(const Profile& p, std::ostream* os) { *os << p.Name; }

// Audio-only input into a video profile, an audio profile and a disc profile.
TEST(MediaConvTest, ConvertsAudioOnlyInput) {
  for (int index : {0, 3, 19}) {
    const Profile& p = kProfiles[index];
    std::string dir = FreshDir(std::string("audio-") + p.Name);
    Task t;
    t.Input = AudioClip();
    t.Output = dir + "/tone_mp3." + p.Ext;
    t.OutFormat = p.OutFormat;
    t.VCodec = p.VCodec, t.Width = p.Width, t.Height = p.Height, t.FpsDen = p.FpsDen, t.FpsNum = p.FpsNum;
    t.VBitRate = p.VBitRate;
    t.ACodec = p.ACodec, t.ABitRate = p.ABitRate, t.SampleRate = p.SampleRate, t.Channels = p.Channels;
    t.Crop[2] = t.Crop[3] = 0;
    ASSERT_EQ(Convert(t), 0) << p.Name;
    Probe probe = ProbeFile(t.Output);
    EXPECT_FALSE(probe.Stream("video")) << p.Name;
    ASSERT_TRUE(probe.Stream("audio")) << p.Name;
    EXPECT_EQ(probe.Stream("audio")->at("codec_name"), p.AudioCodec);
    EXPECT_NEAR(probe.Duration(), 2.0, 0.15) << p.Name;
  }
}

INSTANTIATE_TEST_SUITE_P(Catalog, ProfileTest, ::testing::ValuesIn(kProfiles),
                         [](const ::testing::TestParamInfo<Profile>& info) { return std::string(info.param.Name); });

Task Mp4Task(const std::string& dir) {
  Task t;
  t.Input = AvClip();
  t.Output = dir + "/out.mp4";
  t.OutFormat = "mp4";
  t.VCodec = 13, t.FpsDen = 25, t.FpsNum = 1, t.VBitRate = 800000;
  t.ACodec = 86018;
  return t;
}

TEST(MediaConvTest, TrimConvertsTheRangeAndReportsPositionsOnTheInputTimeLine) {
  std::string dir = FreshDir("trim");
  Task t = Mp4Task(dir);
  t.Start = 5000000;
  t.Length = 10000000;
  std::vector<int64_t> positions;
  ASSERT_EQ(Convert(t, &positions), 0);
  for (int64_t p : positions) {
    EXPECT_GE(p, t.Start);
    EXPECT_LE(p, t.Start + t.Length);
  }
  EXPECT_EQ(positions.back(), t.Start + t.Length);
  Probe probe = ProbeFile(t.Output);
  EXPECT_NEAR(probe.Duration(), 1.0, 0.09);
}

TEST(MediaConvTest, CropScaleAndAspectTakeEffect) {
  std::string dir = FreshDir("crop");
  Task t = Mp4Task(dir);
  t.Crop[0] = 40, t.Crop[1] = 30, t.Crop[2] = 120, t.Crop[3] = 90;  // 80 x 60
  ASSERT_EQ(Convert(t), 0);
  Probe cropped = ProbeFile(t.Output);
  ASSERT_TRUE(cropped.Stream("video"));
  EXPECT_EQ(cropped.Stream("video")->at("width"), "80");
  EXPECT_EQ(cropped.Stream("video")->at("height"), "60");

  // Size 0 x 0, frame duration 0 and aspect (0, 0) keep the source's size, rate and aspect.
  t.Output = dir + "/same.mp4";
  t.Crop[0] = t.Crop[1] = 0, t.Crop[2] = 160, t.Crop[3] = 120;
  t.FpsDen = 0, t.AspectX = 0, t.AspectY = 0;
  ASSERT_EQ(Convert(t), 0);
  Probe same = ProbeFile(t.Output);
  ASSERT_TRUE(same.Stream("video"));
  EXPECT_EQ(same.Stream("video")->at("width"), "160");
  EXPECT_EQ(same.Stream("video")->at("r_frame_rate"), "25/1");
  EXPECT_EQ(same.Stream("video")->at("display_aspect_ratio"), "4:3");

  t.Output = dir + "/wide.mp4";
  t.FpsDen = 25;
  t.Width = 320, t.Height = 240, t.AspectX = 16, t.AspectY = 9;
  ASSERT_EQ(Convert(t), 0);
  Probe wide = ProbeFile(t.Output);
  ASSERT_TRUE(wide.Stream("video"));
  EXPECT_EQ(wide.Stream("video")->at("width"), "320");
  EXPECT_EQ(wide.Stream("video")->at("display_aspect_ratio"), "16:9");
}

TEST(MediaConvTest, BrightnessContrastAndVolumeTakeEffect) {
  std::string dir = FreshDir("effects");
  Task t = Mp4Task(dir);
  t.Output = dir + "/plain.mp4";
  ASSERT_EQ(Convert(t), 0);
  t.Output = dir + "/bright.mp4";
  t.Brightness = 100;
  ASSERT_EQ(Convert(t), 0);
  t.Output = dir + "/contrast.mp4";
  t.Brightness = 0;
  t.Contrast = 100;
  ASSERT_EQ(Convert(t), 0);
  t.Output = dir + "/loud.mp4";
  t.Contrast = 0;
  t.Volume = 300;
  ASSERT_EQ(Convert(t), 0);

  double plainAvg, plainSpread, brightAvg, brightSpread, contrastAvg, contrastSpread;
  LumaStats(dir + "/plain.mp4", &plainAvg, &plainSpread);
  LumaStats(dir + "/bright.mp4", &brightAvg, &brightSpread);
  LumaStats(dir + "/contrast.mp4", &contrastAvg, &contrastSpread);
  ASSERT_GT(plainAvg, 0);
  EXPECT_GT(brightAvg, plainAvg + 20);
  EXPECT_GT(contrastSpread, plainSpread * 1.3);
  double plainDb = MeanVolume(dir + "/plain.mp4"), loudDb = MeanVolume(dir + "/loud.mp4");
  EXPECT_NEAR(loudDb - plainDb, 20 * std::log10(3.0), 1.0);
}

// Under a locale that writes decimals with a comma the filters still read the numbers of a range,
// a volume and a brightness: pictures with sound and sound alone, into video and sound profiles.
TEST(MediaConvTest, ConvertsUnderADecimalCommaLocale) {
  const std::string flac =
      MakeClip("tone.flac", "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 -ac 2 -c:a flac");
  const double loud[] = {MeanVolume(AvClip()), MeanVolume(flac)};
  double luma = 0, spread = 0;
  LumaStats(AvClip(), &luma, &spread);
  DecimalCommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << DecimalCommaLocale::Missing();
  std::string dir = FreshDir("decimal-comma");
  const std::string inputs[] = {AvClip(), flac};
  for (int in = 0; in < 2; ++in) {
    for (int index : {6, 0, 19}) {  // MP4, AVI, MP3
      const Profile& p = kProfiles[index];
      SCOPED_TRACE(inputs[in] + " to " + p.Name + " under " + comma.Name());
      Task t;
      t.Input = inputs[in];
      t.Output = dir + "/out." + p.Ext;
      t.OutFormat = p.OutFormat;
      t.VCodec = p.VCodec, t.Width = p.Width, t.Height = p.Height, t.FpsDen = p.FpsDen, t.FpsNum = p.FpsNum;
      t.VBitRate = p.VBitRate;
      t.ACodec = p.ACodec, t.ABitRate = p.ABitRate, t.SampleRate = p.SampleRate, t.Channels = p.Channels;
      t.Start = 2500000, t.Length = 15000000;
      t.Volume = 50, t.Brightness = 40;
      if (in == 1) t.Crop[2] = t.Crop[3] = 0;
      ASSERT_EQ(Convert(t), 0);
      const Probe probe = ProbeFile(t.Output);
      EXPECT_EQ(probe.Stream("video") != nullptr, in == 0 && p.VideoCodec != nullptr);
      ASSERT_TRUE(probe.Stream("audio"));
      EXPECT_NEAR(probe.Duration(), 1.5, 0.15);
      // the effects are set for video profiles only, as the progress window sets them
      const double quieter = p.VideoCodec ? 20 * std::log10(2.0) : 0;
      EXPECT_NEAR(loud[in] - MeanVolume(t.Output), quieter, 1.5) << "the volume";
      if (probe.Stream("video")) {
        double brighter = 0;
        LumaStats(t.Output, &brighter, &spread);
        EXPECT_GT(brighter, luma + 20) << "brighter pictures";
      }
      std::remove(t.Output.c_str());
    }
  }
}

// A new input starts a fresh task: nothing of the previous set-up carries over.
TEST(MediaConvTest, NewInputStartsAFreshTask) {
  std::string dir = FreshDir("fresh");
  Task t = Mp4Task(dir);
  t.Crop[0] = 40, t.Crop[1] = 30, t.Crop[2] = 120, t.Crop[3] = 90;
  t.Volume = 300;
  t.Start = 5000000, t.Length = 5000000;
  ASSERT_EQ(Convert(t), 0);
  Task audioOnly = Mp4Task(dir);
  audioOnly.Output = dir + "/second.m4a";
  audioOnly.VCodec = 0;  // as for an audio profile: no aspect, effect, crop or video calls
  audioOnly.Length = 0;  // to the end
  ASSERT_EQ(Convert(audioOnly), 0);
  Probe probe = ProbeFile(audioOnly.Output);
  EXPECT_FALSE(probe.Stream("video"));
  EXPECT_NEAR(probe.Duration(), 2.0, 0.1);
  EXPECT_NEAR(MeanVolume(audioOnly.Output), MeanVolume(AvClip()), 1.0) << "the volume was not kept";
}

TEST(MediaConvTest, SnapshotIsTheLatestFrameTopDown) {
  std::string dir = FreshDir("snap");
  Task t = Mp4Task(dir);
  t.Input = SplitClip();
  ASSERT_EQ(Convert(t), 0);
  void* buffer = nullptr;
  int32_t size = 0, w = 0, h = 0;
  ASSERT_EQ(MediaConv_GetSnap(&buffer, &size, &w, &h), 0);
  ASSERT_EQ(w, 160);
  ASSERT_EQ(h, 120);
  ASSERT_EQ(size, w * h * 4);
  const uint8_t* px = static_cast<const uint8_t*>(buffer);
  const uint8_t* top = px + (10 * w + 80) * 4;
  const uint8_t* bottom = px + (110 * w + 80) * 4;
  EXPECT_GT(top[0], 200);
  EXPECT_GT(top[1], 200);
  EXPECT_GT(top[2], 200);
  EXPECT_EQ(top[3], 255);
  EXPECT_LT(bottom[0], 50);
  EXPECT_LT(bottom[2], 50);
}

TEST(MediaConvTest, PauseHoldsTheTaskAndContinueFinishesIt) {
  std::string dir = FreshDir("pause");
  Task t = Mp4Task(dir);
  ASSERT_EQ(StartTask(t), 0);
  ASSERT_EQ(MediaConv_Pause(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  int64_t before = 0, after = 0;
  MediaConv_GetCurrentPosition(&before);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  MediaConv_GetCurrentPosition(&after);
  uint8_t finished = 1, status = 0;
  MediaConv_WaitFor(&finished, &status);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(before, after);
  ASSERT_EQ(MediaConv_Continue(), 0);
  EXPECT_EQ(WaitDone(), 0);
  EXPECT_TRUE(Exists(t.Output));
}

TEST(MediaConvTest, CancelStopsAndLeavesNoPartialFileAndKeepsAnExistingOne) {
  std::string dir = FreshDir("cancel");
  Task t = Mp4Task(dir);
  WriteFile(t.Output, "keep me");
  ASSERT_EQ(StartTask(t), 0);
  ASSERT_EQ(MediaConv_Pause(), 0);  // paused tasks cancel too
  ASSERT_EQ(MediaConv_Cancel(), 0);
  uint8_t finished = 0, status = 9;
  ASSERT_EQ(MediaConv_WaitFor(&finished, &status), 0);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(t.Output), "keep me");
  EXPECT_EQ(ListDir(dir).size(), 1u);
  // A new task runs normally afterwards and replaces the file only once it is complete.
  ASSERT_EQ(Convert(t), 0);
  EXPECT_NE(ReadFile(t.Output), "keep me");
}

// A task whose read waits on a disk that does not answer holds neither the cancel nor the polls
// that follow it: the caller is told the task is not over yet, and once the read returns the
// task ends as cancelled, leaving nothing of it.
// A task cancelled while its read waits on a disk that does not answer does not keep the next
// task from starting; once the disk answers both end, the new one with its file and the
// cancelled one without a trace.
TEST(MediaConvTest, TheNextTaskStartsWhileACancelledOneWaitsForItsDisk) {
  std::string dir = FreshDir("next-after-held");
  Task first = Mp4Task(dir);
  first.Output = dir + "/first.mp4";
  Task next = Mp4Task(dir);
  next.Output = dir + "/next.mp4";
  int started = -1;
  {
    TStuckDisk::Scope disk;
    ASSERT_EQ(StartTask(first), 0);
    ASSERT_TRUE(TStuckDisk::WaitHeld()) << "the task reads in threads of its own";
    EXPECT_EQ(MediaConv_Cancel(), 0);
    uint8_t finished = 9, status = 9;
    ASSERT_EQ(MediaConv_WaitFor(&finished, &status), 0);
    ASSERT_EQ(finished, 0) << "its read still waits";
    started = StartTask(next);
    TStuckDisk::Release();
  }
  ASSERT_EQ(started, 0) << "the new task was refused";
  EXPECT_EQ(WaitDone(), 0);
  EXPECT_GT(ProbeFile(next.Output).Duration(), 0.5);
  // the cancelled task leaves nothing once it has ended
  for (int i = 0; i < 200 && ListDir(dir).size() != 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(ListDir(dir), std::vector<std::string>{"next.mp4"});
}

TEST(MediaConvTest, ACancelWhileTheDiskDoesNotAnswerHoldsNobody) {
  std::string dir = FreshDir("cancel-held");
  Task t = Mp4Task(dir);
  WriteFile(t.Output, "keep me");
  bool returned = false, answered = false;
  uint8_t finished = 9, status = 9;
  {
    TStuckDisk::Scope disk;
    ASSERT_EQ(StartTask(t), 0);
    ASSERT_TRUE(TStuckDisk::WaitHeld()) << "the task reads in threads of its own";
    // Asked from other threads, so that a call that waits for the disk shows as one.
    auto cancel = std::async(std::launch::async, [] { return MediaConv_Cancel(); });
    returned = cancel.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (returned) {
      EXPECT_EQ(cancel.get(), 0);
      auto poll = std::async(std::launch::async, [&] { return MediaConv_WaitFor(&finished, &status); });
      answered = poll.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
      TStuckDisk::Release();
      if (answered) {
        EXPECT_EQ(poll.get(), 0);
      }
    }
    TStuckDisk::Release();
  }
  ASSERT_TRUE(returned) << "the cancel waited for the disk";
  ASSERT_TRUE(answered) << "the poll waited for the disk";
  EXPECT_EQ(finished, 0) << "its read still waited";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(WaitDone(), 0);
  EXPECT_EQ(ReadFile(t.Output), "keep me");
  EXPECT_EQ(ListDir(dir).size(), 1u) << "nothing of the cancelled task is left";
}

TEST(MediaConvTest, ParametersTheFormatCannotTakeGiveCodeSix) {
  std::string dir = FreshDir("params");
  struct Case {
    const char* name;
    const char* format;
    int vcodec, width, height, fpsDen, fpsNum, acodec, rate;
  } cases[] = {
      {"dv-pal-size-ntsc-rate", "dv", 25, 720, 576, 30000, 1001, 65536, 48000},
      {"dv-odd-size", "dv", 25, 640, 480, 30000, 1001, 65536, 48000},
      {"h263-odd-size", "3gp", 5, 320, 240, 15, 1, 86018, 8000},
      {"flv-mp3-32k", "flv", 22, 0, 0, 15, 1, 86017, 32000},
      {"mp2-8k", "mpeg", 1, 0, 0, 25, 1, 86016, 8000},
  };
  for (const Case& c : cases) {
    Task t;
    t.Input = AvClip();
    t.Output = dir + "/" + c.name;
    WriteFile(t.Output, "old");
    t.OutFormat = c.format;
    t.VCodec = c.vcodec, t.Width = c.width, t.Height = c.height, t.FpsDen = c.fpsDen, t.FpsNum = c.fpsNum;
    t.VBitRate = 1000000;
    t.ACodec = c.acodec, t.SampleRate = c.rate;
    EXPECT_EQ(StartTask(t), 6) << c.name;
    uint8_t finished = 0, status = 0;
    MediaConv_WaitFor(&finished, &status);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(status, 6) << c.name;
    EXPECT_EQ(ReadFile(t.Output), "old") << c.name;
  }
  EXPECT_EQ(ListDir(dir).size(), std::size(cases)) << "no partial files";
}

TEST(MediaConvTest, SetUpErrorsGiveTheirCodes) {
  std::string dir = FreshDir("setup");
  EXPECT_EQ(MediaConv_AddInputFile((dir + "/missing.avi").c_str()), 1);
  EXPECT_EQ(MediaConv_Run(), 1) << "no input was given";
  ASSERT_EQ(MediaConv_AddInputFile(AvClip().c_str()), 0);
  EXPECT_EQ(MediaConv_CreateOutput((dir + "/out.xyz").c_str(), "xyz"), 3);
  EXPECT_EQ(MediaConv_CreateOutput((dir + "/no/such/folder/out.avi").c_str(), "avi"), 2);
  EXPECT_EQ(MediaConv_CreateOutput((dir + "/" + std::string(10000, 'n') + ".avi").c_str(), "avi"), 2);
  EXPECT_EQ(MediaConv_CreateOutput((dir + "/" + std::string(252, 'n') + ".avi").c_str(), "avi"), 2);
  EXPECT_EQ(MediaConv_SetVideo(999, 0, 0, 0, 0), 5);
  EXPECT_EQ(MediaConv_SetAudio(4242, 2, 44100, 128000), 5);
  EXPECT_EQ(MediaConv_SetRange(-1, 0), 6);
  EXPECT_EQ(MediaConv_Run(), 2) << "no output was given";
}

TEST(MediaConvTest, BrokenInputsGiveCodesNotCrashes) {
  std::string dir = FreshDir("broken");
  std::string clip = ReadFile(AvClip());
  std::string flipped = clip;
  for (size_t i = 4000; i < flipped.size(); i += 53) flipped[i] = char(flipped[i] ^ 0xA5);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {{"empty.mp4", ""}, {"text.mp4", "hello\n"}, {"truncated.mp4", clip.substr(0, clip.size() / 2)},
               {"flipped.mp4", flipped}};
  for (const Case& c : cases) {
    std::string in = dir + "/" + c.name;
    WriteFile(in, c.bytes);
    Task t = Mp4Task(dir);
    t.Input = in;
    t.Output = dir + "/out-" + c.name;
    int code = Convert(t);
    EXPECT_NE(code, 255) << c.name << " hung";
    if (code != 0) {
      EXPECT_FALSE(Exists(t.Output)) << c.name;
    }
    if (std::string(c.name) == "empty.mp4" || std::string(c.name) == "text.mp4") {
      EXPECT_EQ(code, 3) << c.name;
    }
  }
}

}  // namespace

namespace {
TEST(MediaConvTest, DamagedClipsConvertOrFailWithACode) {
  std::string dir = FreshDir("damaged");
  std::string clip = ReadFile(AvClip());
  for (int seed = 1; seed <= 10; ++seed) {
    std::string in = dir + "/damaged.mp4";
    WriteFile(in, Damaged(clip, seed));
    Task t = Mp4Task(dir);
    t.Input = in;
    t.Output = dir + "/out.mp4";
    int code = Convert(t);
    ASSERT_TRUE(code == 0 || (code >= 1 && code <= 9 && code != 7)) << "seed " << seed << " gave " << code;
  }
}
}  // namespace

namespace {

// Joined MP3 files whose second half changes rate and channels, as joined downloads give.
std::string JoinedMp3() {
  std::string first = MakeClip("join-a.mp3", "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 -ac 2 -c:a libmp3lame");
  std::string second = MakeClip("join-b.mp3", "-f lavfi -i sine=frequency=880:sample_rate=48000:duration=2 -ac 1 -c:a libmp3lame");
  std::string joined = first.substr(0, first.rfind('.')) + "+" + second.substr(second.rfind('/') + 1);
  if (!Exists(joined)) {
    WriteFile(joined + ".tmp", ReadFile(first) + ReadFile(second));
    std::rename((joined + ".tmp").c_str(), joined.c_str());
  }
  return joined;
}

// Encoders that take fixed-size frames only keep taking them after the input's format changes.
TEST(MediaConvTest, AudioFormatChangeMidStreamConvertsToFixedFrameEncoders) {
  struct Case {
    const char* name;
    const char* format;
    int vcodec, acodec, rate;
    const char* codec;
  } cases[] = {
      {"mp2", "mpeg", 1, 86016, 44100, "mp2"},
      {"ac3", "dvd", 2, 86020, 48000, "ac3"},
      {"wma", "asf", 74, 1, 44100, "wmav2"},
  };
  std::string dir = FreshDir("joined");
  for (const Case& c : cases) {
    Task t;
    t.Input = JoinedMp3();
    t.Output = dir + "/joined." + c.name;
    t.OutFormat = c.format;
    t.VCodec = c.vcodec, t.FpsDen = 25, t.FpsNum = 1, t.VBitRate = 1000000;
    t.Crop[2] = t.Crop[3] = 0;
    t.ACodec = c.acodec, t.SampleRate = c.rate, t.Channels = 2;
    t.Length = 0;
    ASSERT_EQ(Convert(t), 0) << c.name;
    Probe probe = ProbeFile(t.Output);
    ASSERT_TRUE(probe.Stream("audio")) << c.name;
    EXPECT_EQ(probe.Stream("audio")->at("codec_name"), c.codec);
    EXPECT_NEAR(probe.Duration(), 4.0, 0.2) << c.name << ": both halves are in the output";
  }
}

// Reads like read(2) until the file position reaches FailAt, then fails with EIO, for good or once.
struct FailingReader {
  static inline std::string Path;
  static inline std::atomic<long> FailAt{LONG_MAX};
  static inline std::atomic<bool> Once{false};
  static inline std::atomic<int> Failures{0};
  static long Read(int fd, void* buffer, unsigned long size) {
    char link[4096] = {};
    ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
    off_t at = lseek(fd, 0, SEEK_CUR);
    if (n > 0 && Path == link && at >= 0) {
      if (at >= FailAt && !(Once && Failures > 0)) {
        ++Failures;
        errno = EIO;
        return -1;
      }
      if (at < FailAt && at + long(size) > FailAt) size = (unsigned long)(FailAt - at);
    }
    return long(read(fd, buffer, size));
  }
};

struct ReaderGuard {
  ReaderGuard() { engine::SetInputRead(&FailingReader::Read); }
  ~ReaderGuard() { engine::SetInputRead(nullptr); }
};

TEST(MediaConvTest, ReadErrorMidWayFailsAndKeepsTheOldFile) {
  // Index at the front, so the file is read from start to end.
  std::string clip = MakeClip("front-index.mp4",
                              "-f lavfi -i testsrc2=size=320x240:rate=25:duration=2 "
                              "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 "
                              "-ac 2 -c:v mpeg4 -q:v 2 -c:a aac -shortest -movflags +faststart");
  long size = long(ReadFile(clip).size());
  struct Case {
    const char* name;
    double at;
    bool once;
  } cases[] = {{"fails-for-good", 0.5, false}, {"fails-once", 0.5, true}, {"fails-late", 0.9, false}};
  std::string dir = FreshDir("eio");
  ReaderGuard guard;
  for (const Case& c : cases) {
    Task t = Mp4Task(dir);
    t.Input = clip;
    t.Output = dir + "/" + c.name + ".mp4";
    WriteFile(t.Output, std::string("old destination ") + c.name);
    FailingReader::Path = clip;
    FailingReader::FailAt = long(size * c.at);
    FailingReader::Once = c.once;
    FailingReader::Failures = 0;
    EXPECT_EQ(Convert(t), 1) << c.name;
    EXPECT_GT(FailingReader::Failures, 0) << c.name;
    EXPECT_TRUE(ReadFile(t.Output) == std::string("old destination ") + c.name) << c.name << ": the old file changed";
  }
  FailingReader::FailAt = LONG_MAX;
  EXPECT_EQ(ListDir(dir).size(), std::size(cases)) << "no partial files";
  // The same input converts once it reads again.
  Task t = Mp4Task(dir);
  t.Input = clip;
  ASSERT_EQ(Convert(t), 0);
  EXPECT_NEAR(ProbeFile(t.Output).Duration(), 2.0, 0.12);
}

// The partial file of a run that died is removed by the next conversion into its folder; that
// of a process still running, and hidden files of other programs, stay.
TEST(MediaConvTest, StalePartialFilesOfEndedRunsAreRemoved) {
  std::string dir = FreshDir("stale");
  pid_t live = fork();
  ASSERT_GE(live, 0);
  if (live == 0) {
    pause();
    _exit(0);
  }
  pid_t dead = fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) _exit(0);
  // Until it is reaped the ended child can still be named.
  std::string deadPart = engine::PartialName(dir + "/old.mp4", dead);
  std::string livePart = engine::PartialName(dir + "/other.avi", live);
  ASSERT_FALSE(deadPart.empty());
  ASSERT_FALSE(livePart.empty());
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  std::string foreign = dir + "/.notes.txt.part";
  for (const std::string& f : {deadPart, livePart, foreign}) WriteFile(f, "partial");

  Task t = Mp4Task(dir);
  ASSERT_EQ(Convert(t), 0);
  EXPECT_FALSE(Exists(deadPart));
  EXPECT_TRUE(Exists(livePart));
  EXPECT_TRUE(Exists(foreign));

  kill(live, SIGKILL);
  ASSERT_EQ(waitpid(live, nullptr, 0), live);
  ASSERT_EQ(Convert(t), 0);
  EXPECT_FALSE(Exists(livePart)) << "its process is gone now";
  EXPECT_TRUE(Exists(foreign));
}

}  // namespace

namespace {

// An input that gives out well before the end of its range fails and keeps the old output; one
// whose streams really end there converts.
TEST(MediaConvTest, InputsEndingBeforeTheirRangeFail) {
  const std::string whole = MakeClip("ten-seconds.mp4",
                                     "-f lavfi -i testsrc2=size=160x120:rate=25:duration=10 "
                                     "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=10 "
                                     "-ac 2 -c:v mpeg4 -q:v 4 -c:a aac -shortest -movflags +faststart");
  // Sound that stops two seconds before the picture does.
  const std::string quiet = MakeClip("quiet-end.mp4",
                                     "-f lavfi -i testsrc2=size=160x120:rate=25:duration=10 "
                                     "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=8 "
                                     "-ac 2 -c:v mpeg4 -q:v 4 -c:a aac");
  std::string dir = FreshDir("short");
  const std::string wholeBytes = ReadFile(whole);
  const std::string cut = dir + "/cut.mp4";
  WriteFile(cut, wholeBytes.substr(0, wholeBytes.size() / 2));  // the header still says 10 s
  struct Case {
    const char* name;
    std::string input;
    int64_t start, length;
    bool audioOnly;
    int code;
  } cases[] = {
      {"cut in half", cut, 0, 100000000, false, 9},
      {"cut in half, to the end", cut, 0, 0, false, 9},
      {"cut in half, sound only", cut, 0, 100000000, true, 9},
      {"replaced by a shorter file", AvClip(), 0, 100000000, false, 9},
      {"whole", whole, 0, 100000000, false, 0},
      {"whole, trimmed", whole, 20000000, 30000000, false, 0},
      {"sound ends before the picture, sound only", quiet, 0, 100000000, true, 0},
      {"sound ends before the picture", quiet, 0, 100000000, false, 0},
  };
  for (const Case& c : cases) {
    Task t = Mp4Task(dir);
    t.Input = c.input;
    t.Start = c.start, t.Length = c.length;
    t.Output = dir + "/out.mp4";
    if (c.audioOnly) t.VCodec = 0, t.Output = dir + "/out.m4a";
    WriteFile(t.Output, "an older file");
    EXPECT_EQ(Convert(t), c.code) << c.name;
    if (c.code != 0) {
      EXPECT_TRUE(ReadFile(t.Output) == "an older file") << c.name << ": the old file changed";
    } else {
      const double expected = (c.length ? c.length : 100000000) / 1e7;
      EXPECT_NEAR(ProbeFile(t.Output).Duration(), c.audioOnly && c.input == quiet ? 8.0 : expected, 0.2) << c.name;
    }
    std::remove(t.Output.c_str());
  }
  EXPECT_TRUE(ListDir(dir) == std::vector<std::string>{"cut.mp4"}) << "no partial files";
}

// A clip of one frame converts to a clip of that frame, over the range the window gives (its
// probed length) and to its end; with sound too.
TEST(MediaConvTest, AOneFrameClipConverts) {
  struct Case {
    const char* name;
    const char* args;
    int64_t length;
  } cases[] = {
      {"one-frame.mp4", "-f lavfi -i testsrc2=size=320x240:rate=25 -frames:v 1 -c:v libx264 -pix_fmt yuv420p", 400000},
      {"one-frame.mp4", "-f lavfi -i testsrc2=size=320x240:rate=25 -frames:v 1 -c:v libx264 -pix_fmt yuv420p", 0},
      {"one-frame-mpeg4.avi", "-f lavfi -i testsrc2=size=320x240:rate=25 -frames:v 1 -c:v mpeg4", 400000},
      {"one-frame-sound.mp4",
       "-f lavfi -i testsrc2=size=320x240:rate=25 -f lavfi -i sine=sample_rate=44100:duration=0.04 -frames:v 1 "
       "-c:v libx264 -pix_fmt yuv420p -c:a aac",
       400000},
  };
  std::string dir = FreshDir("one-frame");
  for (const Case& c : cases) {
    Task t = Mp4Task(dir);
    t.Input = MakeClip(c.name, c.args);
    t.Length = c.length;
    ASSERT_EQ(CountFrames(t.Input), 1) << c.name;
    EXPECT_EQ(Convert(t), 0) << c.name << " " << c.length;
    EXPECT_EQ(CountFrames(t.Output), 1) << c.name << " " << c.length;
    std::remove(t.Output.c_str());
  }
}

// A picture-only input to a sound-only output says it has no sound.
TEST(MediaConvTest, AnInputWithoutAudioToAnAudioOutputSaysSo) {
  std::string dir = FreshDir("noaudio");
  Task t = Mp4Task(dir);
  t.Input = SplitClip();
  t.VCodec = 0;
  t.Output = dir + "/out.m4a";
  EXPECT_EQ(Convert(t), 8);
  EXPECT_TRUE(ListDir(dir).empty());
}

// Pipes and sockets are refused at once instead of blocking their caller until someone writes.
TEST(MediaConvTest, InputsWhoseOpenWouldBlockAreRefusedAtOnce) {
  std::string dir = FreshDir("fifo");
  const std::string fifo = dir + "/pipe.mp4";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  struct Case {
    const char* name;
    std::function<int()> call;
  } cases[] = {
      {"probe", [&] { return int(MediaInfo_OpenFile(fifo.c_str())); }},
      {"converter input", [&] { return int(MediaConv_AddInputFile(fifo.c_str())); }},
      {"conversion whose input became a pipe after it was given", [&] {
         const std::string swapped = dir + "/swapped.mp4";
         WriteFile(swapped, ReadFile(AvClip()));
         if (MediaConv_AddInputFile(swapped.c_str()) != 0) return -1;
         std::string other = dir + "/other-pipe";
         if (mkfifo(other.c_str(), 0644) != 0 || std::rename(other.c_str(), swapped.c_str()) != 0) return -1;
         MediaConv_CreateOutput((dir + "/out.mp4").c_str(), "mp4");
         MediaConv_SetVideo(13, 0, 0, 400000, 800000);
         MediaConv_SetAudio(86018, 2, 44100, 128000);
         return int(MediaConv_Run());
       }},
      {"player", [&] { return int(MediaPlayer_Play(fifo.c_str(), nullptr)); }},
  };
  for (Case& c : cases) {
    auto result = std::async(std::launch::async, c.call);
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << c.name << " blocks on the pipe";
      // a writer lets the stuck open go on
      int writers[] = {open(fifo.c_str(), O_WRONLY | O_NONBLOCK), open((dir + "/swapped.mp4").c_str(), O_WRONLY | O_NONBLOCK)};
      result.wait();
      for (int w : writers)
        if (w >= 0) close(w);
      continue;
    }
    EXPECT_EQ(result.get(), 3) << c.name;
  }
  MediaPlayer_Stop();
}

}  // namespace

namespace {

// A phone clip stored lying on its side (a quarter turn in its display matrix) is probed, and
// converted, as it is shown: upright, cropped in shown pixels.
TEST(MediaConvTest, TurnedClipsAreProbedAndConvertedAsShown) {
  const std::string lying = MakeClip("lying.mp4",
                                     "-f lavfi -i testsrc2=size=160x120:rate=25:duration=1 "
                                     "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 "
                                     "-ac 2 -c:v mpeg4 -q:v 4 -c:a aac -shortest");
  // the turn reaches the display matrix only when the streams are copied
  const std::string turned = MakeClip("turned.mp4", "-i " + Quote(lying) + " -c copy -metadata:s:v:0 rotate=270");
  ASSERT_EQ(MediaInfo_OpenFile(turned.c_str()), 0);
  int32_t block[11] = {};
  int32_t count = 0;
  ASSERT_EQ(MediaInfo_GetStreamCount(&count), 0);
  bool video = false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t type = 0;
    ASSERT_EQ(MediaInfo_GetType(i, &type), 0);
    if ((type & 0xFF) != 1) continue;
    ASSERT_EQ(MediaInfo_GetInfo(i, block), 0);
    EXPECT_EQ(block[4], 120);
    EXPECT_EQ(block[5], 160);
    video = true;
  }
  EXPECT_TRUE(video);
  MediaInfo_Close();

  std::string dir = FreshDir("turned");
  struct Case {
    const char* name;
    int crop[4];
    int width, height;
  } cases[] = {
      {"whole", {0, 0, 120, 160}, 120, 160},
      {"the upper half as shown", {0, 0, 120, 80}, 120, 80},
      {"a tall band", {10, 10, 110, 150}, 100, 140},
  };
  for (const Case& c : cases) {
    Task t = Mp4Task(dir);
    t.Input = turned;
    t.Length = 10000000;
    std::copy(std::begin(c.crop), std::end(c.crop), t.Crop);
    ASSERT_EQ(Convert(t), 0) << c.name;
    Probe p = ProbeFile(t.Output);
    const auto* v = p.Stream("video");
    ASSERT_NE(v, nullptr) << c.name;
    EXPECT_EQ(v->at("width"), std::to_string(c.width)) << c.name;
    EXPECT_EQ(v->at("height"), std::to_string(c.height)) << c.name;
    const std::string streams = Shell("ffprobe -v error -show_streams -select_streams v " + Quote(t.Output));
    EXPECT_EQ(streams.find("rotation"), std::string::npos) << c.name << ": players would turn it again";
  }
}

}  // namespace

namespace {

// Times (s) of the first frame of `path` whose picture is darker than `luma`, and of the first
// stretch of its sound louder than `db`; -1 when none is.
double FirstDarkFrame(const std::string& path, double luma) {
  std::istringstream lines(Shell("ffprobe -v error -f lavfi -i " + Quote("movie=" + path + ",signalstats") +
                                 " -show_entries frame=pts_time:frame_tags=lavfi.signalstats.YAVG -of csv=p=0"));
  std::string line;
  while (std::getline(lines, line)) {
    double t = 0, y = 0;
    if (std::sscanf(line.c_str(), "%lf,%lf", &t, &y) == 2 && y < luma) return t;
  }
  return -1;
}

double FirstLoudSound(const std::string& path, double db) {
  std::istringstream lines(Shell("ffprobe -v error -f lavfi -i " +
                                 Quote("amovie=" + path + ",asetnsamples=441,astats=metadata=1:reset=1") +
                                 " -show_entries frame=pts_time:frame_tags=lavfi.astats.Overall.RMS_level -of csv=p=0"));
  std::string line;
  while (std::getline(lines, line)) {
    double t = 0, level = 0;
    if (std::sscanf(line.c_str(), "%lf,%lf", &t, &level) == 2 && level > db) return t;
  }
  return -1;
}

double StreamDuration(const std::string& path, const char* type) {
  return std::atof(Shell("ffprobe -v error -select_streams " + std::string(type) +
                         " -show_entries stream=duration -of csv=p=0 " + Quote(path))
                       .c_str());
}

// Two broadcast clips joined, the second's time stamps 30 s on and its pictures of another pixel
// format: the picture and the sound of the second clip still begin together, right after the
// first clip, and the picture does not stand still in between.
TEST(MediaConvTest, AJumpInTheTimeStampsKeepsPictureAndSoundTogether) {
  const std::string first = MakeClip("joined-a.ts",
                                     "-f lavfi -i color=c=white:size=160x120:rate=25:duration=5 "
                                     "-f lavfi -i anullsrc=sample_rate=44100:channel_layout=stereo:duration=5 "
                                     "-t 5 -c:v libx264 -pix_fmt yuv444p -c:a aac -f mpegts");
  const std::string second = MakeClip("joined-b.ts",
                                      "-f lavfi -i color=c=black:size=160x120:rate=25:duration=5 "
                                      "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=5 "
                                      "-ac 2 -t 5 -c:v libx264 -c:a aac -output_ts_offset 30 -f mpegts");
  std::string dir = FreshDir("joined");
  const std::string joined = dir + "/joined.ts";
  WriteFile(joined, ReadFile(first) + ReadFile(second));
  // The window asks for the measured length (the jump left out); a length of 0 goes to the end.
  ASSERT_EQ(MediaInfo_OpenFile(joined.c_str()), 0);
  int32_t scan = 0;
  ASSERT_EQ(MediaInfo_ScanDur(&scan), 0);
  ASSERT_NE(scan, 0) << "a file whose time stamps may jump is measured";
  const int64_t probed = ScanToTheEnd(scan);
  EXPECT_NEAR(probed / 1e7, 10.0, 0.15) << "the length converted";
  for (bool soundOnly : {false, true}) {
    Task t = Mp4Task(dir);
    t.Input = joined;
    t.Crop[2] = t.Crop[3] = 0;
    t.Length = soundOnly ? 0 : probed;
    if (soundOnly) t.VCodec = 0, t.Output = dir + "/out.m4a";
    ASSERT_EQ(Convert(t), 0) << (soundOnly ? "sound only" : "picture and sound");
    const double sound = FirstLoudSound(t.Output, -30);
    EXPECT_NEAR(sound, 5.0, 0.15) << "the second clip's sound follows the first clip";
    EXPECT_NEAR(StreamDuration(t.Output, "a"), 10.0, 0.15);
    if (soundOnly) continue;
    EXPECT_NEAR(StreamDuration(t.Output, "v"), StreamDuration(t.Output, "a"), 0.1) << "the streams end together";
    EXPECT_NEAR(FirstDarkFrame(t.Output, 60), sound, 0.1) << "the second clip's picture starts with its sound";
  }
}


// Clips joined with the second one's clock running on from elsewhere convert whole over the
// length the probe gives, and a range past that length is told as an input that ended early.
TEST(MediaConvTest, JoinedClipsConvertOverTheLengthTheProbeGives) {
  struct Case {
    const char* name;
    double first, second;  // where each clip's time stamps begin, s
    int64_t more;          // asked beyond the probed length, 100 ns
    int status;
  } cases[] = {
      {"back to the start", 20, 0, 0, 0},
      {"on from 30 s, four seconds too many", 0, 30, 40000000, 9},
  };
  const std::string dir = FreshDir("joined-lengths");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string joined = dir + "/joined.ts";
    WriteFile(joined, ReadFile(JoinablePart("lengths-a.ts", "white", c.first)) + ReadFile(JoinablePart("lengths-b.ts", "black", c.second)));
    ASSERT_EQ(MediaInfo_OpenFile(joined.c_str()), 0);
    int64_t probed = 0;
    ASSERT_EQ(MediaInfo_GetDur(&probed), 0);
    Task t = Mp4Task(dir);
    t.Input = joined;
    t.Crop[2] = t.Crop[3] = 0;
    t.Length = probed + c.more;
    EXPECT_EQ(Convert(t), c.status);
    if (c.status != 0) continue;
    EXPECT_NEAR(StreamDuration(t.Output, "v"), probed / 1e7, 0.1);
    EXPECT_NEAR(StreamDuration(t.Output, "a"), probed / 1e7, 0.1);
    std::remove(t.Output.c_str());
  }
}

}  // namespace

namespace {

// The output folder removed while a task converts: the task fails at the next write, not when
// the whole input has been converted for nothing.
TEST(MediaConvTest, AnOutputFolderRemovedWhileConvertingFailsTheTaskAtOnce) {
  const std::string whole = MakeClip("ten-seconds.mp4",
                                     "-f lavfi -i testsrc2=size=160x120:rate=25:duration=10 "
                                     "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=10 "
                                     "-ac 2 -c:v mpeg4 -q:v 4 -c:a aac -shortest -movflags +faststart");
  std::string dir = FreshDir("folder-gone");
  Task t = Mp4Task(dir);
  t.Input = whole;
  t.Length = 100000000;
  ASSERT_EQ(StartTask(t), 0);
  ASSERT_EQ(MediaConv_Pause(), 0);
  int64_t paused = 0;
  MediaConv_GetCurrentPosition(&paused);
  for (const std::string& name : ListDir(dir)) std::remove((dir + "/" + name).c_str());
  ASSERT_EQ(rmdir(dir.c_str()), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the engine's next look is due
  ASSERT_EQ(MediaConv_Continue(), 0);
  std::vector<int64_t> positions;
  EXPECT_EQ(WaitDone(&positions), 2);
  ASSERT_FALSE(positions.empty());
  EXPECT_LT(positions.back(), paused + 20000000) << "the task went on after its folder was gone";
}

}  // namespace

namespace {

std::string OutputName() {
  int32_t size = 0;
  EXPECT_EQ(MediaConv_GetOutputName(nullptr, &size), 0);
  std::string name(size_t(std::max(size, 1)), '\0');
  EXPECT_EQ(MediaConv_GetOutputName(name.data(), &size), 0);
  return name.c_str();
}

// A finished output never writes over a file that another run (or anyone) put at its name after
// the task was set up, nor over one the user did not agree to replace: it takes a free numbered
// name beside it and says which. The file the user agreed to replace is replaced.
TEST(MediaConvTest, AFinishedOutputReplacesOnlyTheFileTheUserAgreedTo) {
  enum Meanwhile { kNothing, kAppears, kRemoved };
  struct Case {
    const char* name;
    bool before;  // a file at the output name when the task is set up
    bool agreed;  // the user agreed to replace it
    Meanwhile meanwhile;  // while the task runs a file takes the name, or the one there goes
    bool taken2;  // "out (2).mp4" is taken too
    const char* placed;
  } cases[] = {
      {"nothing there", false, false, kNothing, false, "out.mp4"},
      {"agreed", true, true, kNothing, false, "out.mp4"},
      {"not agreed", true, false, kNothing, false, "out (2).mp4"},
      {"appears meanwhile", false, false, kAppears, false, "out (2).mp4"},
      {"appears meanwhile, also numbered", false, false, kAppears, true, "out (3).mp4"},
      {"agreed, but another file took its place", true, true, kAppears, false, "out (2).mp4"},
      {"agreed, and gone by the end", true, true, kRemoved, false, "out.mp4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = FreshDir("no-replace");
    Task t = Mp4Task(dir);
    const std::string out = dir + "/out.mp4";
    if (c.before) WriteFile(out, "the old file");
    if (c.taken2) WriteFile(dir + "/out (2).mp4", "taken");
    t.Replace = c.agreed;
    t.BeforeRun = [&] {
      if (c.meanwhile == kRemoved) std::remove(out.c_str());
      if (c.meanwhile != kAppears) return;
      // Another run's output put in place as a new file over the name.
      WriteFile(dir + "/other", "another run's output");
      ASSERT_EQ(std::rename((dir + "/other").c_str(), out.c_str()), 0);
    };
    ASSERT_EQ(Convert(t), 0);
    const std::string placed = dir + "/" + c.placed;
    EXPECT_EQ(OutputName(), placed);
    EXPECT_NEAR(ProbeFile(placed).Duration(), 2.0, 0.12);
    if (c.meanwhile == kAppears) {
      EXPECT_TRUE(ReadFile(out) == "another run's output");
    } else if (c.before && !c.agreed) {
      EXPECT_TRUE(ReadFile(out) == "the old file");
    }
    if (c.taken2) {
      EXPECT_TRUE(ReadFile(dir + "/out (2).mp4") == "taken");
    }
    EXPECT_EQ(ListDir(dir).size(), size_t(1 + (placed != out) + c.taken2)) << "no partial file left";
  }
  // A failed task put nothing anywhere; the name of the next task's output is not asked yet.
  std::string dir = FreshDir("no-replace-failed");
  Task t = Mp4Task(dir);
  t.Start = 100000000;
  EXPECT_NE(Convert(t), 0);
  EXPECT_EQ(OutputName(), "");
}

// "name (n).ext" keeps the extension and the folder, also where either has dots of its own.
TEST(MediaConvTest, NumberedNamesKeepTheExtension) {
  struct Case {
    const char *path, *want;
  } cases[] = {
      {"/a/out.mp4", "/a/out (2).mp4"},
      {"/a.b/out", "/a.b/out (2)"},
      {"/a/x.tar.avi", "/a/x.tar (2).avi"},
      {"/a/.hidden", "/a/.hidden (2)"},
      {"out.mp4", "out (2).mp4"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::NumberedPath(c.path, 2), c.want) << c.path;
}

// Clips whose sound track is declared but holds no sound at all, in the containers that write
// such a track: their picture converts (without sound); a sound-only output says what is missing.
TEST(MediaConvTest, ASoundTrackWithoutSoundConvertsThePictureAndNamesTheCause) {
  const char* kEmptySound =
      "-f lavfi -i testsrc=size=160x120:rate=25:duration=2 -f lavfi -i sine=frequency=440:duration=2 "
      "-filter_complex [1:a]atrim=end=0[a] -map 0:v -map [a] -c:v mpeg4 ";
  const struct {
    std::string input;
    bool segmented;  // the picture also in segments
  } cases[] = {
      {MakeClip("empty-sound.avi", std::string(kEmptySound) + "-c:a aac"), false},
      {MakeClip("empty-sound-mp3.avi", std::string(kEmptySound) + "-c:a libmp3lame"), false},
      {MakeClip("empty-sound.mkv", std::string(kEmptySound) + "-c:a aac"), true},
      {MakeClip("empty-sound.ts", std::string(kEmptySound) + "-c:a aac"), false},
  };
  std::string dir = FreshDir("empty-sound");
  for (const auto& [input, segmented] : cases) {
    for (bool split : segmented ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
      SCOPED_TRACE(input + (split ? " in segments" : ""));
      Task t = Mp4Task(dir);
      t.Input = input;
      t.Output = dir + "/out.avi";
      t.OutFormat = "avi";
      t.ACodec = 86017;
      engine::conv::SegmentTuning tuning;
      tuning.SegmentSeconds = 0.5, tuning.Workers = 2, tuning.Off = !split;
      engine::conv::SetSegmentTuning(tuning);
      const int code = Convert(t);
      engine::conv::SetSegmentTuning(engine::conv::SegmentTuning{});
      ASSERT_EQ(code, 0);
      EXPECT_EQ(engine::conv::LastSegmentCount() > 0, split);
      const Probe probe = ProbeFile(t.Output);
      ASSERT_TRUE(probe.Stream("video"));
      EXPECT_FALSE(probe.Stream("audio")) << "no sound stream without a packet in it";
      EXPECT_EQ(CountFrames(t.Output), 50);
      EXPECT_EQ(DecodeErrors(t.Output), "");
      std::remove(t.Output.c_str());
    }
    for (const char* ext : {"mp3", "m4a"}) {
      Task t = Mp4Task(dir);
      t.Input = input;
      t.VCodec = 0;
      t.Output = dir + "/out." + ext;
      t.OutFormat = ext == std::string("mp3") ? "mp3" : "mp4";
      t.ACodec = ext == std::string("mp3") ? 86017 : 86018;
      EXPECT_EQ(Convert(t), 10) << input << " to " << ext;
    }
    EXPECT_TRUE(ListDir(dir).empty()) << input;
  }
  // The containers of other kinds, among them one whose writer waits for sound to go with every
  // picture, are written without the stream, whole.
  for (int index : {3, 6, 17, 18}) {  // DVD, MP4, FLV, DV
    const Profile& p = kProfiles[index];
    SCOPED_TRACE(std::string(p.Name) + " from " + cases[2].input);
    Task t;
    t.Input = cases[2].input;
    t.Output = dir + "/out." + p.Ext;
    t.OutFormat = p.OutFormat;
    t.VCodec = p.VCodec, t.Width = p.Width, t.Height = p.Height, t.FpsDen = p.FpsDen, t.FpsNum = p.FpsNum;
    t.VBitRate = p.VBitRate;
    t.ACodec = p.ACodec, t.ABitRate = p.ABitRate, t.SampleRate = p.SampleRate, t.Channels = p.Channels;
    ASSERT_EQ(Convert(t), 0);
    const Probe probe = ProbeFile(t.Output);
    ASSERT_TRUE(probe.Stream("video"));
    EXPECT_FALSE(probe.Stream("audio"));
    EXPECT_NEAR(CountFrames(t.Output), 2.0 * p.FpsDen / p.FpsNum, 1.5);
    EXPECT_EQ(DecodeErrors(t.Output), "");
    EXPECT_EQ(ListDir(dir).size(), 1u) << "only the output is left in the folder";
    std::remove(t.Output.c_str());
  }
  // Sound in the first half second only: a range after it has none, a range over it has it.
  const std::string early = MakeClip("early-sound.mkv",
                                     "-f lavfi -i testsrc=size=160x120:rate=25:duration=2 -f lavfi -i "
                                     "sine=frequency=440:duration=0.5 -c:v mpeg4 -c:a aac");
  for (const int64_t start : {10000000, 0}) {
    SCOPED_TRACE(start);
    Task t = Mp4Task(dir);
    t.Input = early;
    t.Output = dir + "/out.avi";
    t.OutFormat = "avi";
    t.ACodec = 86017;
    t.Start = start, t.Length = 10000000;
    ASSERT_EQ(Convert(t), 0);
    const Probe probe = ProbeFile(t.Output);
    ASSERT_TRUE(probe.Stream("video"));
    EXPECT_EQ(probe.Stream("audio") != nullptr, start == 0);
    EXPECT_NEAR(CountFrames(t.Output), 25, 1);
    std::remove(t.Output.c_str());
  }
}

}  // namespace
