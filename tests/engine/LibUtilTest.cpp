#include "CodecMgr.h"
#include "LibUtil.h"
#include "MediaConv.h"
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

}  // namespace
