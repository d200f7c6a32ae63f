#include "MediaInfo.h"
#include "ConvTask.h"
#include "MediaTestKit.h"
#include "StuckDisk.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include "MediaInput.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

using namespace mediatest;

namespace {

int32_t Word(const int32_t* block, int offset) { return block[offset / 4]; }

TEST(MediaInfoTest, DescribesVideoWithAudio) {
  ASSERT_EQ(MediaInfo_OpenFile(AvClip().c_str()), 0);
  int64_t duration = 0;
  ASSERT_EQ(MediaInfo_GetDur(&duration), 0);
  EXPECT_NEAR(duration, 20000000, 500000);
  int32_t count = 0;
  ASSERT_EQ(MediaInfo_GetStreamCount(&count), 0);
  ASSERT_EQ(count, 2);
  bool video = false, audio = false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t block[11];
    std::memset(block, 0x55, sizeof block);
    int32_t type = -1;
    ASSERT_EQ(MediaInfo_GetInfo(i, block), 0);
    ASSERT_EQ(MediaInfo_GetType(i, &type), 0);
    if (type == 1) {
      video = true;
      EXPECT_EQ(Word(block, 16), 160);
      EXPECT_EQ(Word(block, 20), 120);
    } else if (type == 2) {
      audio = true;
      EXPECT_EQ(Word(block, 8), 44100);
      EXPECT_EQ(Word(block, 12), 2);
    }
  }
  EXPECT_TRUE(video);
  EXPECT_TRUE(audio);
  int32_t type = 0;
  int32_t block[11];
  EXPECT_NE(MediaInfo_GetType(count, &type), 0);
  EXPECT_NE(MediaInfo_GetInfo(-1, block), 0);
  EXPECT_EQ(MediaInfo_Close(), 0);
  EXPECT_NE(MediaInfo_GetDur(&duration), 0) << "queries after close have no file";
}

TEST(MediaInfoTest, AudioOnlyFileHasOneAudioStream) {
  ASSERT_EQ(MediaInfo_OpenFile(AudioClip().c_str()), 0);
  int32_t count = 0, type = 0;
  ASSERT_EQ(MediaInfo_GetStreamCount(&count), 0);
  ASSERT_EQ(count, 1);
  ASSERT_EQ(MediaInfo_GetType(0, &type), 0);
  EXPECT_EQ(type, 2);
  int64_t duration = 0;
  ASSERT_EQ(MediaInfo_GetDur(&duration), 0);
  EXPECT_NEAR(duration, 20000000, 1000000);
}

// Broadcast clips joined end to end: where the second one's clock runs on from a different
// time, its length is the clips' lengths, as a conversion makes it, not the span of the time stamps.
TEST(MediaInfoTest, TheLengthOfJoinedClipsLeavesOutTheirTimeStampJumps) {
  struct Case {
    const char* name;
    double first, second;  // where each clip's time stamps begin, s
    double span;           // what the time stamps span, s
  } cases[] = {
      {"on from 30 s", 0, 30, 34},
      {"back to the start", 20, 0, 4},
      {"straight on", 0, 4, 8},
  };
  const std::string dir = FreshDir("joined-probe");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string joined = dir + "/" + std::to_string(int(c.first)) + "-" + std::to_string(int(c.second)) + ".ts";
    WriteFile(joined, ReadFile(JoinablePart("probe-a.ts", "white", c.first)) + ReadFile(JoinablePart("probe-b.ts", "black", c.second)));
    ASSERT_NEAR(ProbeFile(joined).Duration(), c.span, 0.2) << "the clip as made";
    ASSERT_EQ(MediaInfo_OpenFile(joined.c_str()), 0);
    int64_t duration = 0;
    ASSERT_EQ(MediaInfo_GetDur(&duration), 0);
    EXPECT_NEAR(duration / 1e7, c.span, 0.2) << "the header's, told at once";
    int32_t scan = 0;
    ASSERT_EQ(MediaInfo_ScanDur(&scan), 0);
    ASSERT_NE(scan, 0);
    int32_t progress = 0;
    EXPECT_NEAR(ScanToTheEnd(scan, &progress) / 1e7, 8.0, 0.2);
    EXPECT_EQ(progress, 1000);
    EXPECT_EQ(MediaInfo_EndScan(scan), 0);
    uint8_t finished = 0;
    EXPECT_NE(MediaInfo_GetScan(scan, &finished, &progress, &duration), 0) << "forgotten";
  }
  // A file whose time stamps cannot jump needs no scan: its header's length stands.
  ASSERT_EQ(MediaInfo_OpenFile(AvClip().c_str()), 0);
  int32_t scan = -1;
  ASSERT_EQ(MediaInfo_ScanDur(&scan), 0);
  EXPECT_EQ(scan, 0);
}

// The probe reads only the file's head, whatever the file: a scan held on the disk holds neither
// it nor the caller, and a scan stopped while its read waits is forgotten at once and reads no
// further; scans of several files each find their own length.
TEST(MediaInfoTest, AScanWaitingForTheDiskHoldsNobody) {
  const std::string dir = FreshDir("held-scan");
  const std::string joined = dir + "/joined.ts";
  WriteFile(joined, ReadFile(JoinablePart("probe-a.ts", "white", 0)) + ReadFile(JoinablePart("probe-b.ts", "black", 30)));
  const std::string plain = dir + "/plain.ts";
  WriteFile(plain, ReadFile(JoinablePart("probe-a.ts", "white", 0)));
  int32_t held = 0, other = 0, more = 0;
  {
    TStuckDisk::Scope scope;
    ASSERT_EQ(MediaInfo_OpenFile(joined.c_str()), 0);
    ASSERT_EQ(MediaInfo_ScanDur(&held), 0);
    ASSERT_TRUE(TStuckDisk::WaitHeld()) << "the scan reads in a thread of its own";
    // the caller goes on: other files are probed and scanned meanwhile
    ASSERT_EQ(MediaInfo_OpenFile(plain.c_str()), 0);
    ASSERT_EQ(MediaInfo_ScanDur(&other), 0);
    ASSERT_EQ(MediaInfo_OpenFile(joined.c_str()), 0);
    ASSERT_EQ(MediaInfo_ScanDur(&more), 0);
    ASSERT_TRUE(held && other && more && held != other && other != more);
    uint8_t finished = 1;
    int32_t progress = -1;
    int64_t duration = -1;
    ASSERT_EQ(MediaInfo_GetScan(held, &finished, &progress, &duration), 0);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(progress, 0);
    EXPECT_EQ(MediaInfo_EndScan(held), 0) << "while its read waits";
    EXPECT_NE(MediaInfo_GetScan(held, &finished, &progress, &duration), 0);
  }
  EXPECT_NEAR(ScanToTheEnd(other) / 1e7, 4.0, 0.2);
  EXPECT_NEAR(ScanToTheEnd(more) / 1e7, 8.0, 0.2);
  MediaInfo_EndScan(other);
  MediaInfo_EndScan(more);
}

// Broken and foreign inputs give codes, never a crash or a hang.
TEST(MediaInfoTest, BrokenInputsGiveCodes) {
  std::string dir = FreshDir("info-broken");
  std::string clip = ReadFile(AvClip());
  std::string flipped = clip;
  for (size_t i = 200; i < flipped.size(); i += 97) flipped[i] = char(flipped[i] ^ 0x5A);
  // A raw-video header claiming a frame of 60000 x 60000 pixels.
  std::string huge = "YUV4MPEG2 W60000 H60000 F25:1 Ip A1:1 C420jpeg\nFRAME\n" + std::string(1000, '\0');
  // A wave header claiming 4000 channels.
  std::string wav = ReadFile(MakeClip("short.wav", "-f lavfi -i sine=duration=0.2 -c:a pcm_s16le"));
  wav[22] = char(4000 & 0xff);
  wav[23] = char(4000 >> 8);
  // An MP4 whose header claims 2^40 seconds (kept from fuzzing the probe).
  // the data folder as the test runner names it, else this source folder (the binary run by hand)
  const char* data = std::getenv("VC_TEST_DATA");
  std::string endless = ReadFile((data ? std::string(data) : TestSourceDir()) +
                                 "/../../fuzz/regressions/media_probe/huge-container-duration.mp4");
  ASSERT_FALSE(endless.empty());
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<int> codes;
  } cases[] = {
      {"endless.mp4", endless, {0, 3, 4}},
      {"empty.mp4", "", {3}},
      {"notes.txt", "just some words\nand more words\n", {3}},
      {"truncated.mp4", clip.substr(0, 2000), {0, 3, 4}},
      {"flipped.mp4", flipped, {0, 3, 4}},
      {"huge.y4m", huge, {3}},
      {"wide.wav", wav, {3}},
  };
  for (const Case& c : cases) {
    std::string path = dir + "/" + c.name;
    WriteFile(path, c.bytes);
    int code = MediaInfo_OpenFile(path.c_str());
    EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), code), c.codes.end()) << c.name << " gave " << code;
    if (code == 0) {
      int64_t duration = -1;
      int32_t count = -1;
      EXPECT_EQ(MediaInfo_GetDur(&duration), 0);
      EXPECT_GE(duration, 0) << c.name;  // unknown is 0, never a wrapped-around product
      EXPECT_EQ(MediaInfo_GetStreamCount(&count), 0);
    }
  }
  EXPECT_EQ(MediaInfo_OpenFile((dir + "/missing.avi").c_str()), 1);
  EXPECT_EQ(MediaInfo_OpenFile(dir.c_str()), 1) << "a folder is no input file";
}

}  // namespace
