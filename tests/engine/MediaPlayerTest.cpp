#include "DecimalCommaLocale.h"
#include "FrameSink.h"
#include "MediaPlayer.h"
#include "MediaTestKit.h"
#include "StuckDisk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

using namespace mediatest;

namespace {

// A preview window of the tests: a frame slot answered for one window handle.
class PlayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::SetFrameSinkProvider([this](void* window) -> engine::IFrameSink* { return window == Window() ? &FSlot : nullptr; });
  }
  void TearDown() override {
    MediaPlayer_Stop();
    // the player keeps its settings for the next file: the next test starts from the defaults
    MediaPlayer_SetVolume(100);
    MediaPlayer_SetBrightness(0);
    MediaPlayer_SetContrast(0);
    engine::SetFrameSinkProvider(nullptr);
  }
  void* Window() { return &FSlot; }
  int64_t Position() {
    int64_t pos = -1;
    EXPECT_EQ(MediaPlayer_GetCurrentPosition(&pos), 0);
    return pos;
  }
  // Waits up to the timeout for the condition.
  static bool Within(int ms, const std::function<bool()>& done) {
    for (int i = 0; i < ms / 10; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  }
  double SlotAverage() {
    std::vector<uint8_t> px;
    int32_t w = 0, h = 0;
    if (!FSlot.Latest(px, w, h)) return -1;
    double sum = 0;
    for (size_t i = 0; i < px.size(); i += 4) sum += px[i] + px[i + 1] + px[i + 2];
    return sum / (px.size() / 4) / 3;
  }
  void ExpectBrightnessTakesEffect() {
    ASSERT_EQ(MediaPlayer_Play(AvClip().c_str(), Window()), 0);
    ASSERT_TRUE(Within(2000, [&] { return FSlot.Serial() > 2; }));
    double plain = SlotAverage();
    ASSERT_EQ(MediaPlayer_SetBrightness(120), 0);
    EXPECT_TRUE(Within(1500, [&] { return SlotAverage() > plain + 30; })) << plain << " " << SlotAverage();
    EXPECT_EQ(MediaPlayer_SetVolume(300), 0);
    EXPECT_EQ(MediaPlayer_SetContrast(-50), 0);
  }
  engine::TFrameSlot FSlot;
};

TEST_F(PlayerTest, PlaysIntoTheWindowsSlotAndAdvances) {
  ASSERT_EQ(MediaPlayer_Play(AvClip().c_str(), Window()), 0);
  ASSERT_TRUE(Within(2000, [&] { return FSlot.Serial() > 3; })) << "frames reach the window's slot";
  std::vector<uint8_t> px;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(FSlot.Latest(px, w, h));
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 120);
  EXPECT_TRUE(Within(1000, [&] { return Position() > 1000000; }));
}

// Playing with sound leaves SIGTERM and SIGINT to the program: a log-out still ends it.
TEST_F(PlayerTest, PlayingLeavesTheTerminationSignalsAlone) {
  ASSERT_EQ(MediaPlayer_Play(AvClip().c_str(), Window()), 0);
  ASSERT_TRUE(Within(2000, [&] { return Position() > 0; }));
  for (int sig : {SIGTERM, SIGINT}) {
    struct sigaction now {};
    ASSERT_EQ(sigaction(sig, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << strsignal(sig);
  }
}

TEST_F(PlayerTest, SeekPlaysTheRangeAndStopsAtItsEnd) {
  ASSERT_EQ(MediaPlayer_Play(AvClip().c_str(), Window()), 0);
  ASSERT_EQ(MediaPlayer_Seek(10000000, 3000000), 0);
  EXPECT_GE(Position(), 10000000) << "the position moves to the range at once";
  ASSERT_TRUE(Within(2000, [&] { return Position() == 13000000; })) << Position();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(Position(), 13000000) << "it holds at the range end";
  // Length 0 plays to the end of the file; the position reaches the duration.
  ASSERT_EQ(MediaPlayer_Seek(17000000, 0), 0);
  ASSERT_TRUE(Within(2000, [&] { return Position() >= 19900000; })) << Position();
  EXPECT_LE(Position(), 20500000);
}

TEST_F(PlayerTest, PauseHoldsThePositionAndContinueResumes) {
  ASSERT_EQ(MediaPlayer_Play(AvClip().c_str(), Window()), 0);
  ASSERT_TRUE(Within(2000, [&] { return Position() > 2000000; }));
  ASSERT_EQ(MediaPlayer_Pause(), 0);
  int64_t paused = Position();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a frame already on its way may land
  uint64_t frames = FSlot.Serial();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Position(), paused);
  EXPECT_EQ(FSlot.Serial(), frames);
  ASSERT_EQ(MediaPlayer_Continue(), 0);
  EXPECT_TRUE(Within(1500, [&] { return Position() > paused; }));
}

// A seek while paused shows the picture of the new place at once and stays paused there;
// Continue plays on from it.
TEST_F(PlayerTest, ASeekWhilePausedShowsThePictureThere) {
  // Black for the first second, white for the second, with sound throughout.
  const std::string clip = MakeClip("halves.mp4",
                                    "-f lavfi -i color=c=black:size=160x120:rate=25:duration=2,"
                                    "drawbox=x=0:y=0:w=160:h=120:color=white:t=fill:enable='gte(t\\,1)' "
                                    "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 "
                                    "-ac 2 -c:v mpeg4 -q:v 2 -g 10 -c:a aac -shortest");
  ASSERT_EQ(MediaPlayer_Play(clip.c_str(), Window()), 0);
  ASSERT_TRUE(Within(2000, [&] { return FSlot.Serial() > 0; }));
  ASSERT_EQ(MediaPlayer_Pause(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_LT(SlotAverage(), 60) << "paused in the black half";
  struct Case {
    int64_t to;
    bool white;
  } cases[] = {{15000000, true}, {3000000, false}, {12000000, true}};
  for (const Case& c : cases) {
    uint64_t before = FSlot.Serial();
    ASSERT_EQ(MediaPlayer_Seek(c.to, 0), 0);
    EXPECT_TRUE(Within(2000, [&] { return FSlot.Serial() > before; })) << "a picture at " << c.to;
    EXPECT_EQ(c.white, SlotAverage() > 200) << c.to << ": " << SlotAverage();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Position(), c.to) << "still paused";
    EXPECT_EQ(FSlot.Serial(), before + 1) << "one picture only";
  }
  ASSERT_EQ(MediaPlayer_Continue(), 0);
  EXPECT_TRUE(Within(1500, [&] { return Position() > 13000000; })) << Position();
  EXPECT_GT(SlotAverage(), 200);
}

TEST_F(PlayerTest, SnapReportsTheNeededSizeAndCopiesTheFrame) {
  ASSERT_EQ(MediaPlayer_Play(SplitClip().c_str(), Window()), 0);
  ASSERT_TRUE(Within(2000, [&] { return FSlot.Serial() > 0; }));
  int32_t size = 0, w = 0, h = 0;
  ASSERT_EQ(MediaPlayer_GetSnap(nullptr, &size, &w, &h), 0);
  ASSERT_EQ(size, 160 * 120 * 4);
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 120);
  std::vector<uint8_t> small(100, 7);
  int32_t smallSize = 100;
  ASSERT_EQ(MediaPlayer_GetSnap(small.data(), &smallSize, &w, &h), 0);
  EXPECT_EQ(smallSize, size);
  EXPECT_EQ(small[0], 7) << "a buffer too small is left alone";
  std::vector<uint8_t> buffer(size);
  ASSERT_EQ(MediaPlayer_GetSnap(buffer.data(), &size, &w, &h), 0);
  EXPECT_GT(buffer[(10 * 160 + 80) * 4 + 1], 200) << "rows run from the top";
  EXPECT_LT(buffer[(110 * 160 + 80) * 4 + 1], 50);
}

TEST_F(PlayerTest, BrightnessChangesTheRunningPreview) { ExpectBrightnessTakesEffect(); }

// The effects reach the filters as numbers, which a decimal-comma locale does not change.
TEST_F(PlayerTest, BrightnessChangesThePreviewUnderADecimalCommaLocale) {
  DecimalCommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << DecimalCommaLocale::Missing();
  ExpectBrightnessTakesEffect();
}

TEST_F(PlayerTest, AudioOnlyFilePlaysOnTheClock) {
  ASSERT_EQ(MediaPlayer_Play(AudioClip().c_str(), Window()), 0);
  ASSERT_EQ(MediaPlayer_Seek(15000000, 0), 0);
  ASSERT_TRUE(Within(2000, [&] { return Position() >= 19500000; })) << Position();
  EXPECT_EQ(FSlot.Serial(), 0u) << "no picture for sound";
}

// A new file into the same window takes the last picture away, whether it brings pictures or not.
TEST_F(PlayerTest, PlayingAnotherFileClearsTheWindowsPicture) {
  ASSERT_EQ(MediaPlayer_Play(AvClip().c_str(), Window()), 0);
  ASSERT_TRUE(Within(2000, [&] { return FSlot.Serial() > 2; }));
  ASSERT_EQ(MediaPlayer_Play(AudioClip().c_str(), Window()), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::vector<uint8_t> px;
  int32_t w = 0, h = 0;
  EXPECT_FALSE(FSlot.Latest(px, w, h)) << "a " << w << "x" << h << " picture of the file before";
  ASSERT_EQ(MediaPlayer_Play(SplitClip().c_str(), Window()), 0);
  EXPECT_TRUE(Within(2000, [&] { return FSlot.Latest(px, w, h); }));
}

TEST_F(PlayerTest, StopKeepsThePositionAndSeekPlaysAgain) {
  ASSERT_EQ(MediaPlayer_Play(AvClip().c_str(), Window()), 0);
  ASSERT_TRUE(Within(2000, [&] { return Position() > 1000000; }));
  ASSERT_EQ(MediaPlayer_Stop(), 0);
  int64_t stopped = Position();
  EXPECT_GT(stopped, 1000000);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(Position(), stopped);
  EXPECT_EQ(MediaPlayer_Stop(), 0) << "stopping twice is harmless";
  ASSERT_EQ(MediaPlayer_Seek(5000000, 0), 0);
  EXPECT_TRUE(Within(1000, [&] { return Position() > 5500000; }));
}

// A preview whose read waits on a disk that does not answer holds neither Stop nor Play: both
// return while the read waits, and the next file plays once reads go on.
TEST_F(PlayerTest, AReadWaitingOnItsDiskHoldsNeitherStopNorTheNextPlay) {
  for (bool ByPlay : {false, true}) {
    bool returned = false;
    {
      TStuckDisk::Scope disk;
      TStuckDisk::TrackFiles();
      ASSERT_EQ(MediaPlayer_Play(AvClip().c_str(), Window()), 0);
      TStuckDisk::StickFilesReadSoFar();  // the file's disk stops answering; a new file opens
      // what the opening read ahead may hold the whole clip: a seek reads the file again
      ASSERT_EQ(MediaPlayer_Seek(10000000, 0), 0);
      ASSERT_TRUE(TStuckDisk::WaitHeld()) << "the preview reads in a thread of its own";
      // asked from another thread, so that a call that waits for the disk shows as one
      auto call = std::async(std::launch::async, [&] {
        return ByPlay ? MediaPlayer_Play(AvClip().c_str(), Window()) : MediaPlayer_Stop();
      });
      returned = call.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
      TStuckDisk::Release();
      EXPECT_EQ(call.get(), 0) << ByPlay;
    }
    EXPECT_TRUE(returned) << (ByPlay ? "Play" : "Stop") << " waited for the disk";
    ASSERT_EQ(MediaPlayer_Play(AvClip().c_str(), Window()), 0);
    EXPECT_TRUE(Within(5000, [&] { return Position() > 1000000; })) << ByPlay;
    ASSERT_EQ(MediaPlayer_Stop(), 0);
  }
}

// The file to play is opened in a thread of its own: while its disk does not answer, the player
// answers the calls of others, and a Stop takes the opening's place at once; the next file plays.
TEST_F(PlayerTest, AFileWhoseDiskDoesNotAnswerHoldsNeitherThePlayerNorItsCaller) {
  const std::string clip = AvClip();
  bool answered = false, playReturned = false;
  std::future<uint8_t> play, others;
  {
    TStuckDisk::Scope disk;
    TStuckDisk::Free = std::thread::id();  // every read waits, the caller's own too
    play = std::async(std::launch::async, [&] { return MediaPlayer_Play(clip.c_str(), Window()); });
    ASSERT_TRUE(TStuckDisk::WaitHeld()) << "the file is read";
    others = std::async(std::launch::async, [&] {
      int64_t position = -1;
      MediaPlayer_GetCurrentPosition(&position);
      return MediaPlayer_Stop();
    });
    answered = others.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    playReturned = play.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  }
  EXPECT_TRUE(answered) << "the player waited for the disk";
  EXPECT_TRUE(playReturned) << "Play went on waiting after the Stop";
  EXPECT_EQ(others.get(), 0);
  EXPECT_EQ(play.get(), 0) << "overtaken by the Stop: nothing to report";
  ASSERT_EQ(MediaPlayer_Play(clip.c_str(), Window()), 0);
  EXPECT_TRUE(Within(5000, [&] { return Position() > 1000000; }));
}

TEST_F(PlayerTest, BadInputsGiveCodes) {
  std::string dir = FreshDir("player-bad");
  WriteFile(dir + "/notes.txt", "not a video\n");
  EXPECT_EQ(MediaPlayer_Play((dir + "/missing.mp4").c_str(), Window()), 1);
  EXPECT_EQ(MediaPlayer_Play((dir + "/notes.txt").c_str(), Window()), 3);
  EXPECT_EQ(MediaPlayer_Pause(), 0) << "pause without playback does nothing";
  std::string clip = ReadFile(AvClip());
  for (int seed = 3; seed <= 7; ++seed) {
    std::string path = dir + "/damaged" + std::to_string(seed) + ".mp4";
    WriteFile(path, Damaged(clip, seed));
    int code = MediaPlayer_Play(path.c_str(), Window());
    EXPECT_TRUE(code == 0 || code == 3 || code == 4) << seed;
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_LE(MediaPlayer_Seek(5000000, 0), 6) << seed;
    EXPECT_EQ(MediaPlayer_Stop(), 0);
  }
  int32_t size = 5, w = 5, h = 5;
  EXPECT_EQ(MediaPlayer_GetSnap(nullptr, &size, &w, &h), 0);
  EXPECT_EQ(size, 0);
}

}  // namespace
