/*
 * Tests the wrappers around the media engines against a fake that records every call with its
 * arguments and answers with results set by the test. TMediaInfo lets the engine's error through
 * as it is, while TMediaConverter and TMediaPlayer wrap it under their own headings. State
 * callbacks may run only after the engine call has succeeded. The later tests cover how failures
 * are sorted into those the user can mend and the rest, and that destructors keep failures to
 * themselves.
 */
#include "Convert.h"
#include "FakeEngines.h"
#include "TempDir.h"
#include "UnreadableFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

namespace {

class WrapperTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The fake outlives a single test, so the results, failures and recorded calls of the previous
    // test are wiped before it is installed again.
    Fake() = FakeEngines{};
    Fake().Install();
  }
  // A state callback that writes the states down.
  TMediaStateEvent Recorder() {
    // The callback holds a pointer to the fixture, so it may be used only while the test runs.
    return TMediaStateEvent([this](Integer state) { FStates.push_back(state); });
  }
  std::vector<Integer> FStates;
};

TEST_F(WrapperTest, NewTaskHasItsDefaultsAndTrimLength) {
  TTaskInfo task;
  EXPECT_EQ(task.Volume, 100);
  EXPECT_EQ(task.Brightness, 0);
  EXPECT_EQ(task.Contrast, 0);
  EXPECT_EQ(task.AspectChoice, 0);
  EXPECT_EQ(task.DvdNumber1, -1);
  EXPECT_EQ(task.DvdNumber2, 0);
  EXPECT_EQ(task.DvdNumber3, -1);
  EXPECT_EQ(task.GetTrimLength(), 0);
  task.TrimStart = 50, task.TrimEnd = 50;
  EXPECT_EQ(task.GetTrimLength(), 0);
  task.TrimEnd = 20;
  EXPECT_EQ(task.GetTrimLength(), 0);
  // The length is end minus start, 80 - 50 = 30, and 0 when the end is not after the start, as for
  // 50 to 50 and 50 to 20.
  task.TrimEnd = 80;
  EXPECT_EQ(task.GetTrimLength(), 30);
}

TEST_F(WrapperTest, ProbeCallsOneEntryPerMethodAndLetsEngineErrorsThrough) {
  Fake().Duration = 1234;
  Fake().Types = {0x103};
  Fake().Blocks = {std::vector<int32_t>(11, 7)};
  {
    TMediaInfo info;
    // The object lives in an inner block so that the closing call of its destructor is recorded
    // before the list of calls is compared.
    info.OpenFile("/v/a.avi");
    EXPECT_EQ(info.GetDuration(), 1234);
    EXPECT_EQ(info.GetStreamCount(), 1);
    int32_t block[11] = {};
    info.GetStreamInfo(0, block);
    EXPECT_EQ(block[4], 7);
    EXPECT_EQ(info.GetStreamType(0), 3) << "only the low byte of the type counts";
    Fake().Results["MediaInfo_GetDur"] = 4;
    try {
      info.GetDuration();
      FAIL();
    } catch (EMediaException& e) {
      // The message has no heading, which shows that the probe does not translate the error into a
      // type of its own.
      EXPECT_EQ(e.Message(), "Cannot find/open decoder");
    }
  }
  // The second MediaInfo_GetDur is the failing call: it reaches the engine once and is not tried
  // again.
  EXPECT_EQ(Fake().Calls, (std::vector<std::string>{"MediaInfo_OpenFile(/v/a.avi)", "MediaInfo_GetDur()",
                                                      "MediaInfo_GetStreamCount()", "MediaInfo_GetInfo(0)",
                                                      "MediaInfo_GetType(0)", "MediaInfo_GetDur()", "MediaInfo_Close()"}));
}

TEST_F(WrapperTest, ConverterPassesArgumentsInTheirOrder) {
  TMediaConverter conv;
  conv.AddInputFile("/in/a.avi");
  conv.AddInputDVD("/dvd", 1, 2, 3);
  conv.CreateOutput("/out/a_avi.mp4", "mp4");
  conv.SetAspect(640, 360);
  conv.SetVolume(150);
  conv.SetBrightness(-20);
  conv.SetContrast(30);
  // The rectangle reaches the engine as its four edges, not as a position with a width and a
  // height.
  conv.SetCrop(TRect{10, 20, 630, 460});
  conv.SetVideo(13, 320, 240, 333666, 800000);
  conv.SetAudio(86018, 2, 44100, 128000);
  conv.SetRange(50000000, 100000000);
  // The arguments differ within nearly every call, so two that change places would show up in the
  // recorded text.
  EXPECT_EQ(Fake().Calls,
            (std::vector<std::string>{"MediaConv_AddInputFile(/in/a.avi)", "MediaConv_AddInputDVD(/dvd,1,2,3)",
                                      "MediaConv_CreateOutput(/out/a_avi.mp4,mp4)", "MediaConv_SetAspect(640,360)",
                                      "MediaConv_SetVolume(150)", "MediaConv_SetBrightness(-20)",
                                      "MediaConv_SetContrast(30)", "MediaConv_SetCrop(10,20,630,460)",
                                      "MediaConv_SetVideo(13,320,240,333666,800000)",
                                      "MediaConv_SetAudio(86018,2,44100,128000)",
                                      "MediaConv_SetRange(50000000,100000000)"}));
}

TEST_F(WrapperTest, ConverterReportsStateOnlyAfterSuccessfulCalls) {
  TMediaConverter conv;
  conv.Pause();  // no callback stored: only the engine is called
  conv.Run(Recorder());
  EXPECT_TRUE(FStates.empty()) << "Run reports nothing";
  conv.Pause();
  conv.Continue(true);
  conv.Continue(false);
  // Three successful calls leave only two states, because not each of them has one to report.
  EXPECT_EQ(FStates, (std::vector<Integer>{0, 1}));
  Fake().Results["MediaConv_Pause"] = 2;
  try {
    conv.Pause();
    FAIL();
  } catch (EConvertException& e) {
    EXPECT_EQ(e.Message(), "Converting occured exception\r\nCannot create output file");
  }
  // Here the fake throws instead of returning a code, so there is no code to translate and the
  // text is the general one.
  Fake().Throws = "MediaConv_Continue";
  try {
    conv.Continue(true);
    FAIL();
  } catch (EConvertException& e) {
    EXPECT_EQ(e.Message(), "Converting occured exception\r\nUnknown exception");
  }
  EXPECT_EQ(FStates, (std::vector<Integer>{0, 1})) << "failed calls report no state";
}

TEST_F(WrapperTest, ConverterPollsPositionFinishedFlagAndSnapshot) {
  TMediaConverter conv;
  Fake().Position = 777;
  Fake().Finished = 1;
  Fake().Status = 6;
  Fake().SnapSize = 0;
  EXPECT_EQ(conv.GetCurrentPosition(), 777);
  Byte status = 0;
  // Two answers come back at once: whether the task has finished is returned, and the engine's
  // status byte is written to the argument.
  EXPECT_TRUE(conv.WaitFor(status));
  EXPECT_EQ(status, 6);
  Fake().Finished = 0;
  EXPECT_FALSE(conv.WaitFor(status));
  void* buffer = reinterpret_cast<void*>(1);
  Integer w = -1, h = -1;
  EXPECT_EQ(conv.GetSnap(buffer, w, h), 0) << "no frame";
  Fake().Results["MediaConv_WaitFor"] = 12;
  try {
    conv.WaitFor(status);
    FAIL();
  } catch (EConvertException& e) {
    EXPECT_EQ(e.Message(), "Converting occured exception\r\nUnknown media error 12");
  }
}

// The output's name is read whole, however long; consent to replace is one call.
TEST_F(WrapperTest, ConverterTellsWhereTheOutputWentAndTakesConsentToReplace) {
  TMediaConverter conv;
  // The last name has 409 characters, far more than a short fixed buffer would hold, and the empty
  // one shows that having no name yet is not an error.
  for (const String& name : {String(), String("/out/a (2).avi"), "/out/" + String(400, 'n') + ".avi"}) {
    Fake().OutputName = name;
    EXPECT_EQ(conv.GetOutputName(), name);
  }
  // The name queries above were recorded too, so the list is emptied to show that consent makes
  // exactly one call.
  Fake().Calls.clear();
  conv.AllowReplace();
  EXPECT_EQ(Fake().Calls, std::vector<std::string>{"MediaConv_SetReplace(1)"});
  Fake().Results["MediaConv_GetOutputName"] = 6;
  EXPECT_THROW(conv.GetOutputName(), EConvertException);
}

TEST_F(WrapperTest, PlayerReportsPlayingAndPausedStates) {
  TMediaPlayer player;
  player.Play("/a.mp4", nullptr, nullptr);  // no callback: plays and calls nothing else
  player.Play("/a.mp4", nullptr, Recorder());
  player.Pause();
  player.Continue();
  // Play and Continue report 0 and Pause reports 1. The first Play had no callback and left
  // nothing here.
  EXPECT_EQ(FStates, (std::vector<Integer>{0, 1, 0}));
  Fake().Results["MediaPlayer_Play"] = 2;
  try {
    player.Play("/b.mp4", nullptr, Recorder());
    FAIL();
  } catch (EPlayException& e) {
    EXPECT_EQ(e.Message(), "Playback occured exception\r\nCannot create output file");
  }
  EXPECT_EQ(FStates.size(), 3u) << "a failed Play reports no state";
}

TEST_F(WrapperTest, PlayerPositionStartsFromZeroAndSnapReportsSize) {
  TMediaPlayer player;
  // The fake now leaves the position cell as it finds it, so the 0 can only come from the wrapper
  // clearing it first.
  Fake().LeavePosition = true;
  EXPECT_EQ(player.GetCurrentPosition(), 0);
  EXPECT_EQ(Fake().Calls.back(), "MediaPlayer_GetCurrentPosition(0)") << "the cell is cleared before the call";
  Fake().SnapSize = 19200, Fake().SnapWidth = 80, Fake().SnapHeight = 60;
  Integer size = 0, w = 0, h = 0;
  player.GetSnap(nullptr, size, w, h);
  EXPECT_EQ(size, 19200);
  EXPECT_EQ(w, 80);
  player.Seek(5, 0);
  player.SetVolume(250);
  player.SetBrightness(-127);
  player.SetContrast(127);
  auto calls = Fake().Calls;
  // Only the last four calls are compared, as the position and snapshot queries came before them.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()),
            (std::vector<std::string>{"MediaPlayer_Seek(5,0)", "MediaPlayer_SetVolume(250)",
                                      "MediaPlayer_SetBrightness(-127)", "MediaPlayer_SetContrast(127)"}));
}

// An engine that cannot find its input, for a file that is indeed gone or cannot be read, fails
// as the user's to mend and names the file (one that cannot be read in the open dialog's words),
// also when the engine finds out only as the task starts; any other failure, or a file that is
// still there, does not.
TEST_F(WrapperTest, AnInputThatIsGoneIsToldByNameAsSuch) {
  TempDir dir;
  // The four paths cover a file that exists, a name never created, a folder in place of a file,
  // and a file made unreadable later on.
  const String here = dir / "here.avi", gone = dir / "gone.avi", folder = dir / "sub", locked = dir / "locked.avi";
  std::ofstream(here) << "x";
  std::ofstream(locked) << "x";
  ForceDirectories(folder);
  struct Case {
    const char* name;
    String path;
    int code;
    bool missing;
    String inner;
  } cases[] = {
      {"gone", gone, 1, true, "gone.avi: Cannot find input file"},
      {"a folder", folder, 1, true, "sub: Cannot find input file"},
      {"unreadable", locked, 1, true, "locked.avi: The file cannot be read.\r\nCheck that you may open it and try again."},
      {"still there", here, 1, false, "Cannot find input file"},
      {"gone, other failure", gone, 3, false, "Cannot support file format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TUnreadableFile> unreadable;
    if (c.path == locked) {
      // Held by the pointer so that the file is unreadable only during this case, for both the
      // converter and the player.
      unreadable = std::make_unique<TUnreadableFile>(locked);
      // Some accounts read files whatever their permissions, and for them the case cannot be set
      // up, so it is skipped with a note instead of failing.
      if (unreadable->Readable()) {
        std::cerr << "skipped the unreadable case: this process reads files whatever their permissions\n";
        continue;
      }
    }
    // The same checks serve all three ways to fail. A missing input counts as explained as well,
    // so both questions must give the same answer.
    auto check = [&](Exception& e, const String& heading) {
      EXPECT_EQ(InputMissingFailure(e), c.missing);
      EXPECT_EQ(ExplainedFailure(e), c.missing);
      EXPECT_EQ(e.Message(), heading + "\r\n" + c.inner);
    };
    Fake().Results.clear();
    Fake().Results["MediaConv_AddInputFile"] = c.code;
    Fake().Results["MediaPlayer_Play"] = c.code;
    TMediaConverter conv;
    try {
      conv.AddInputFile(c.path);
      ADD_FAILURE() << "no failure";
    } catch (EConvertException& e) {
      check(e, "Converting occured exception");
    }
    TMediaPlayer player;
    try {
      player.Play(c.path, nullptr, TMediaStateEvent());
      ADD_FAILURE() << "no failure";
    } catch (EPlayException& e) {
      check(e, "Playback occured exception");
    }
    // the engine opens the input when the task starts
    Fake().Results.clear();
    // Only Run fails now: the file is accepted when it is added, so the converter must still know
    // its path to name it when the start fails.
    Fake().Results["MediaConv_Run"] = c.code;
    conv.AddInputFile(c.path);
    try {
      conv.Run(TMediaStateEvent());
      ADD_FAILURE() << "no failure";
    } catch (EConvertException& e) {
      check(e, "Converting occured exception");
    }
  }
}

// Failures of the file that the message explains (no sound, cut short) are marked so; those of
// the engines or the system are not.
TEST_F(WrapperTest, FailuresThatTheMessageExplainsAreMarked) {
  TempDir dir;
  const String clip = dir / "clip.avi";
  std::ofstream(clip) << "x";
  // Code 1 is left out because its outcome depends on the state of the file, which the test above
  // covers.
  for (int code : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) {
    SCOPED_TRACE(code);
    // Codes 8 to 11 tell something about the file itself; 7 and 12, on either side, are unknown
    // codes and stay unmarked.
    const bool explained = code >= 8 && code <= 11;
    Fake().Results.clear();
    Fake().Results["MediaConv_Run"] = code;
    TMediaConverter conv;
    conv.AddInputFile(clip);
    try {
      conv.Run(TMediaStateEvent());
      ADD_FAILURE() << "no failure";
    } catch (EConvertException& e) {
      EXPECT_EQ(ExplainedFailure(e), explained);
      // The clip exists throughout, so none of these codes may be taken for a missing input.
      EXPECT_FALSE(InputMissingFailure(e));
      EXPECT_EQ(e.Message(), "Converting occured exception\r\n" + MediaErrorMessage(code));
    }
  }
}

// A failing clean-up call in a destructor is logged and goes no further.
TEST_F(WrapperTest, DestructorsNeverThrow) {
  // Two clean-up calls fail with a result code and the third by throwing, so both kinds of failure
  // are covered.
  Fake().Results["MediaInfo_Close"] = 3;
  Fake().Results["MediaConv_Cancel"] = 2;
  Fake().Throws = "MediaPlayer_Stop";
  // The objects are created with new so that their destructors run inside the expectation.
  // Destructors are noexcept by default, so an exception leaving one would end the whole test
  // program.
  EXPECT_NO_THROW({
    auto* info = new TMediaInfo;
    auto* conv = new TMediaConverter;
    auto* player = new TMediaPlayer;
    delete info;
    delete conv;
    delete player;
  });
  EXPECT_EQ(Fake().CallsOf("MediaInfo_Close").size(), 1u);
  EXPECT_EQ(Fake().CallsOf("MediaConv_Cancel").size(), 1u);
  EXPECT_EQ(Fake().CallsOf("MediaPlayer_Stop").size(), 1u);
  auto logged = Fake().CallsOf("LogMessage");
  // One entry for each object, in the order they were deleted.
  ASSERT_EQ(logged.size(), 3u);
  EXPECT_NE(logged[0].find("Cannot support file format"), std::string::npos);
  EXPECT_NE(logged[1].find("Cannot create output file"), std::string::npos);
}

}  // namespace
