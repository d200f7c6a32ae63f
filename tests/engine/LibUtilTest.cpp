#include "CodecMgr.h"
#include "LibUtil.h"
#include "MediaConv.h"
#include "MediaInfo.h"
#include "MediaLibraries.h"
#include "MediaTestKit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace mediatest;

namespace {

TEST(LibUtilTest, LogCanBeClosedReadAndReopened) {
  std::string dir = FreshDir("log");
  std::string log = dir + "/log1.tmp";
  ASSERT_EQ(LogSetFileByName(log.c_str()), 0);
  ASSERT_EQ(LogSetLevel(2), 0);
  ASSERT_TRUE(engine::media::Loaded());  // so the codec check runs at once
  ASSERT_EQ(CodecMgrInit((dir + "/Codec").c_str()), 0) << "the catalog's essential encoders are present";
  EXPECT_EQ(MediaConv_AddInputFile((dir + "/missing.avi").c_str()), 1);
  ASSERT_EQ(LogClose(), 0);
  std::string first = ReadFile(log);
  EXPECT_NE(first.find("missing.avi"), std::string::npos) << "a failure is explained in the log";
  EXPECT_NE(first.find("codec folder"), std::string::npos);
  // Reopening appends to the same file.
  ASSERT_EQ(LogSetFileByName(log.c_str()), 0);
  EXPECT_EQ(MediaConv_CreateOutput((dir + "/x.avi").c_str(), "nonesuch"), 3);
  ASSERT_EQ(LogClose(), 0);
  std::string second = ReadFile(log);
  EXPECT_EQ(second.substr(0, first.size()), first);
  EXPECT_NE(second.find("nonesuch"), std::string::npos);
  EXPECT_NE(LogSetFileByName((dir + "/no/such/dir/log").c_str()), 0);
}

// A process killed right after logging leaves every line it wrote in the file.
TEST(LibUtilTest, LinesReachTheFileBeforeACrash) {
  std::string dir = FreshDir("log-crash");
  std::string log = dir + "/crash.log";
  // A conversion an earlier test ran and left ended holds a thread only this process has: the
  // child would have to let go of it first. A fresh task takes its place here, before the fork.
  EXPECT_EQ(MediaConv_AddInputFile(""), 1);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    LogSetFileByName(log.c_str());
    LogSetLevel(2);
    LogMessage(0, "first line");
    MediaConv_AddInputFile((dir + "/missing-before-crash.avi").c_str());
    raise(SIGKILL);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  std::string text = ReadFile(log);
  EXPECT_NE(text.find("first line"), std::string::npos) << text;
  EXPECT_NE(text.find("missing-before-crash.avi"), std::string::npos) << text;
}

TEST(LibUtilTest, ConversionLogNamesStreamsAndEncoders) {
  std::string dir = FreshDir("log-conv");
  std::string log = dir + "/log2.tmp";
  ASSERT_EQ(LogSetFileByName(log.c_str()), 0);
  ASSERT_EQ(MediaConv_AddInputFile(AvClip().c_str()), 0);
  ASSERT_EQ(MediaConv_CreateOutput((dir + "/o.avi").c_str(), "avi"), 0);
  ASSERT_EQ(MediaConv_SetVideo(74, 0, 0, 400000, 800000), 0);
  ASSERT_EQ(MediaConv_SetAudio(86017, 2, 44100, 128000), 0);
  ASSERT_EQ(MediaConv_Run(), 0);
  uint8_t finished = 0, status = 0;
  for (int i = 0; i < 1000 && !finished; ++i) {
    MediaConv_WaitFor(&finished, &status);
    usleep(10000);
  }
  ASSERT_EQ(finished, 1);
  EXPECT_EQ(status, 0);
  LogClose();
  std::string text = ReadFile(log);
  EXPECT_NE(text.find("audio aac"), std::string::npos) << text;
  EXPECT_NE(text.find("wmv2"), std::string::npos) << "the stand-in encoder is logged";
  EXPECT_NE(text.find("libmp3lame"), std::string::npos);
}

// The program sets up the log and the codec check as it starts; the media libraries, with their
// many dependencies, load only when a file is first read, and the check runs then. Each case runs
// in a process of its own, where nothing has loaded them yet.
TEST(MediaLibrariesTest, TheStartLoadsNothingAndTheFirstFileReadLoadsThem) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string dir = FreshDir("media-load");
  const std::string log = dir + "/start.log", clip = AvClip();
  const auto start = [&] {
    LogSetFileByName(log.c_str());
    LogSetLevel(2);
    CodecMgrInit((dir + "/Codec").c_str());
    LogMessage(2, "window shown");
    if (engine::media::LoadedFunctions()) std::exit(2);
    if (ReadFile(log).find("codec folder") != std::string::npos) std::exit(3);
    if (MediaInfo_OpenFile(clip.c_str()) != 0) std::exit(4);
    MediaInfo_Close();
    if (!engine::media::LoadedFunctions()) std::exit(5);
    const std::string text = ReadFile(log);
    if (text.find("codec folder " + dir + "/Codec") == std::string::npos) std::exit(6);
    std::exit(0);
  };
  EXPECT_EXIT(start(), ::testing::ExitedWithCode(0), "");
}

TEST(MediaLibrariesTest, WithoutThemTheCallsFailAndTheLogSaysWhy) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string dir = FreshDir("media-missing");
  const std::string log = dir + "/missing.log", clip = AvClip();
  const auto run = [&] {
    engine::media::detail::LibraryFiles() = {"libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
                                             "libvc-no-such-media-library.so.1"};
    LogSetFileByName(log.c_str());
    CodecMgrInit((dir + "/Codec").c_str());
    if (MediaInfo_OpenFile(clip.c_str()) == 0) std::exit(2);
    if (MediaConv_AddInputFile(clip.c_str()) == 0 &&
        MediaConv_CreateOutput((dir + "/out.avi").c_str(), "avi") == 0 && MediaConv_Run() == 0)
      std::exit(3);
    if (engine::media::Loaded()) std::exit(4);
    const std::string text = ReadFile(log);
    if (text.find("the media libraries cannot be loaded") == std::string::npos) std::exit(5);
    if (text.find("libvc-no-such-media-library.so.1") == std::string::npos) std::exit(6);
    std::exit(0);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
