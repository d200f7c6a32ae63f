/*
 * Runs TVideoList against a fake engine: a test tells the fake what the next file holds, adds
 * paths, then reads the entries, the observer's count and the fake's log of calls. The fake is
 * state shared by the whole test, so its scan id, results and blocks hold for later AddFile calls
 * until they are set again. The folder tests free the list and build a second one to see what
 * reached the settings file.
 */
#include "FakeEngines.h"
#include "VideoList.h"
#include "core/CoreFixture.h"

#include <gtest/gtest.h>

namespace {

struct CountingObserver : IObserver {
  void Update() override { ++Updates; }
  int Updates = 0;
};

// The list takes the width from slot 4 and the height from slot 5; the other nine stay zero.
std::vector<int32_t> VideoBlock(int32_t w, int32_t h) {
  std::vector<int32_t> b(11, 0);
  b[4] = w, b[5] = h;
  return b;
}

// Slots 2 and 3 end up in AudioValue1 and AudioValue2, so AudioBlock(44100, 2) gives 44100 and 2.
std::vector<int32_t> AudioBlock(int32_t v1, int32_t v2) {
  std::vector<int32_t> b(11, 0);
  b[2] = v1, b[3] = v2;
  return b;
}

class VideoListTest : public CoreFixture {
protected:
  // The fake is reset and installed before the list exists, so nothing set by an earlier test can
  // reach it. The count is cleared after Attach, so tests start from zero whether or not attaching
  // notifies.
  void SetUp() override {
    CoreFixture::SetUp();
    Fake() = FakeEngines{};
    Fake().Install();
    FList = std::make_unique<TVideoList>();
    FList->Attach(&FObserver);
    FObserver.Updates = 0;
  }
  // The list goes before the base fixture, so its destructor still finds what CoreFixture set up.
  // Tests that have already freed it are fine, as resetting an empty pointer does nothing.
  void TearDown() override {
    FList.reset();
    CoreFixture::TearDown();
  }
  // types[i] and blocks[i] describe the same stream, so both lists must have the same length.
  void Probe(int64_t duration, std::vector<int32_t> types, std::vector<std::vector<int32_t>> blocks) {
    Fake().Duration = duration;
    Fake().Types = std::move(types);
    Fake().Blocks = std::move(blocks);
  }
  TMediaInfo FInfo;
  // Declared before FList and so destroyed after it, because the list is given its address.
  CountingObserver FObserver;
  std::unique_ptr<TVideoList> FList;
};

TEST_F(VideoListTest, AddFileProbesAndFillsTheDefaults) {
  Probe(90000000, {1, 2}, {VideoBlock(640, 480), AudioBlock(44100, 2)});
  FList->AddFile(&FInfo, "/v/a.b.mp4");
  ASSERT_EQ(FList->GetCount(), 1);
  EXPECT_EQ(FObserver.Updates, 1);
  EXPECT_EQ(FList->GetFileName(0), "/v/a.b.mp4");
  EXPECT_EQ(FList->InitDir(), "/v/");
  TVideoInfo* info = FList->GetVideoInfo(0);
  EXPECT_TRUE(info->HasVideo);
  EXPECT_TRUE(info->HasAudio);
  EXPECT_EQ(info->Width, 640);
  EXPECT_EQ(info->Height, 480);
  EXPECT_EQ(info->AudioValue1, 44100);
  EXPECT_EQ(info->AudioValue2, 2);
  EXPECT_EQ(info->Duration, 90000000);
  TTaskInfo* task = info->TaskInfo.get();
  // Only the last dot turns into an underscore; the one inside the base name stays.
  EXPECT_EQ(task->DestName, "a.b_mp4");
  EXPECT_EQ(task->CropRect, (TRect{0, 0, 640, 480}));
  EXPECT_EQ(task->TrimStart, 0);
  EXPECT_EQ(task->TrimEnd, 90000000);
  EXPECT_EQ(task->Volume, 100);
  // The whole log is compared, so an extra, missing or reordered call fails: the streams are read
  // one by one, and the scan is asked for last.
  EXPECT_EQ(Fake().Calls, (std::vector<std::string>{"MediaInfo_OpenFile(/v/a.b.mp4)", "MediaInfo_GetDur()",
                                                      "MediaInfo_GetStreamCount()", "MediaInfo_GetInfo(0)",
                                                      "MediaInfo_GetType(0)", "MediaInfo_GetInfo(1)",
                                                      "MediaInfo_GetType(1)", "MediaInfo_ScanDur()"}));
  EXPECT_FALSE(info->Scan) << "the header's length stands";
  EXPECT_FALSE(FList->Measuring());
}

// A file read whole for its length is listed at once with the header's length; polling fills in
// the measured one (and the trim end, unless it was trimmed), and an entry that goes stops its scan.
TEST_F(VideoListTest, LengthsMeasuredInTheEngineFillInWhenPolled) {
  Probe(340000000, {1}, {VideoBlock(160, 120)});
  // Each AddFile picks up the id set just before it: 7 for row 0, 8 for row 1, and 0 for row 2,
  // which means there is nothing to poll.
  Fake().Scan = 7;
  FList->AddFile(&FInfo, "/v/joined.ts");
  Fake().Scan = 8;
  FList->AddFile(&FInfo, "/v/trimmed.ts");
  Fake().Scan = 0;
  FList->AddFile(&FInfo, "/v/plain.mp4");
  ASSERT_EQ(FList->GetCount(), 3);
  EXPECT_EQ(FObserver.Updates, 3);
  EXPECT_TRUE(FList->Measuring());
  EXPECT_EQ(FList->GetVideoInfo(0)->Duration, 340000000) << "the header's, until measured";
  // Moves row 1's trim end off the header's length, while row 0 keeps the default; only the
  // default may follow the measured length.
  FList->GetVideoInfo(1)->TaskInfo->TrimEnd = 100000000;
  struct Step {
    uint8_t finished;
    int32_t progress;
    std::vector<Integer> changed;
    bool measuring;
  } steps[] = {
      {0, 0, {}, true},         // nothing read yet: no row changes
      {0, 370, {0, 1}, true},   // progress
      {0, 370, {}, true},       // the same again
      {1, 1000, {0, 1}, false}, // both done
  };
  Fake().ScanDuration = 80000000;
  // The steps build on each other: the third repeats progress 370 and expects no rows, since
  // nothing changed after the second. Row 2 has no scan and never appears.
  for (const Step& s : steps) {
    Fake().ScanFinished = s.finished;
    Fake().ScanProgress = s.progress;
    EXPECT_EQ(FList->PollScans(), s.changed) << s.progress;
    EXPECT_EQ(FList->Measuring(), s.measuring) << s.progress;
  }
  EXPECT_EQ(FObserver.Updates, 3) << "the rows are not rebuilt";
  EXPECT_EQ(FList->GetVideoInfo(0)->Duration, 80000000);
  EXPECT_EQ(FList->GetVideoInfo(0)->TaskInfo->TrimEnd, 80000000);
  EXPECT_EQ(FList->GetVideoInfo(1)->Duration, 80000000);
  EXPECT_EQ(FList->GetVideoInfo(1)->TaskInfo->TrimEnd, 100000000) << "a trim made stays";
  EXPECT_EQ(FList->GetVideoInfo(2)->Duration, 340000000);
  EXPECT_EQ(Fake().CallsOf("MediaInfo_EndScan"), (std::vector<std::string>{"MediaInfo_EndScan(7)", "MediaInfo_EndScan(8)"}))
      << "a finished scan is forgotten";

  // deleting, clearing or freeing the list stops the scans of its entries
  Fake().Calls.clear();
  // Back to unfinished, so the scans added next are still running when their entries go.
  Fake().ScanFinished = 0;
  for (int32_t id : {11, 12, 13}) {
    Fake().Scan = id;
    FList->AddFile(&FInfo, "/v/more.ts");
  }
  // The new entries are rows 3 to 5. Deleting row 3 ends scan 11 and moves the others up, so the
  // second Delete(3) ends 12 and Clear ends 13.
  FList->Delete(3);
  EXPECT_EQ(Fake().CallsOf("MediaInfo_EndScan"), std::vector<std::string>{"MediaInfo_EndScan(11)"});
  FList->Delete(3);
  FList->Clear();
  FList.reset();
  EXPECT_EQ(Fake().CallsOf("MediaInfo_EndScan"),
            (std::vector<std::string>{"MediaInfo_EndScan(11)", "MediaInfo_EndScan(12)", "MediaInfo_EndScan(13)"}));
}

TEST_F(VideoListTest, StreamTypesDecideWhatTheEntryHas) {
  // Type 1 is video and 2 is audio; type 3 counts as neither, so its 9 x 9 block is ignored and
  // the width goes from 320 to 176. A name without an extension still gets the underscore.
  struct Case {
    const char* path;
    std::vector<int32_t> types;
    std::vector<std::vector<int32_t>> blocks;
    bool video, audio;
    int width;
    const char* dest;
  } cases[] = {
      {"/m/song.mp3", {2}, {AudioBlock(22050, 1)}, false, true, 0, "song_mp3"},
      {"/m/nothing", {}, {}, false, false, 0, "nothing_"},
      {"/m/data.avi", {3, 1, 1}, {VideoBlock(9, 9), VideoBlock(320, 240), VideoBlock(176, 144)}, true, false, 176,
       "data_avi"},
  };
  for (const Case& c : cases) {
    Probe(10, c.types, c.blocks);
    Fake().Calls.clear();
    FList->AddFile(&FInfo, c.path);
    // Entries pile up in one list over the cases, so the new one is the last.
    TVideoInfo* info = FList->GetVideoInfo(FList->GetCount() - 1);
    EXPECT_EQ(info->HasVideo, c.video) << c.path;
    EXPECT_EQ(info->HasAudio, c.audio) << c.path;
    EXPECT_EQ(info->Width, c.width) << c.path << ": the last video stream wins";
    EXPECT_EQ(info->TaskInfo->DestName, c.dest);
    EXPECT_EQ(info->TaskInfo->CropRect, (TRect{0, 0, info->Width, info->Height}));
    EXPECT_EQ(Fake().CallsOf("MediaInfo_GetInfo").size(), c.types.size()) << "every block is fetched";
  }
}

// A file whose length cannot be measured by reading it whole was probed all the same: it is
// listed with the length its header tells.
TEST_F(VideoListTest, AnEntryWhoseLengthCannotBeMeasuredIsListedWithItsHeadersLength) {
  Probe(340000000, {1}, {VideoBlock(160, 120)});
  Fake().Scan = 7;
  // The fake still holds id 7 while the call reports failure; the entry must not keep that id, or
  // the list would go on measuring.
  Fake().Results["MediaInfo_ScanDur"] = 6;
  EXPECT_NO_THROW(FList->AddFile(&FInfo, "/v/joined.ts"));
  ASSERT_EQ(FList->GetCount(), 1);
  EXPECT_EQ(FObserver.Updates, 1);
  TVideoInfo* info = FList->GetVideoInfo(0);
  EXPECT_EQ(info->Duration, 340000000);
  EXPECT_EQ(info->TaskInfo->TrimEnd, 340000000);
  EXPECT_EQ(info->Width, 160);
  EXPECT_FALSE(info->Scan);
  EXPECT_FALSE(FList->Measuring());
  const auto logged = Fake().CallsOf("LogMessage");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("/v/joined.ts"), std::string::npos) << logged[0];
}

// Default names too long for a file name are cut, never inside a character.
TEST_F(VideoListTest, LongDefaultNamesAreCutBetweenCharacters) {
  auto times = [](const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
  };
  const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC";  // two and three bytes
  // The results fit in 240 bytes: 118 * 2 + 4 is exactly 240. After the lone underscore, 119
  // two-byte characters give 239 and 79 three-byte ones 238; one more of either would make 241.
  struct Case {
    std::string name, dest;
  } cases[] = {
      {times(e, 130) + ".mp4", times(e, 118) + "_mp4"},  // the base gives way to the extension
      {"a." + times(e, 125), "_" + times(e, 119)},       // the extension alone is too long
      {"a." + times(euro, 84), "_" + times(euro, 79)},
  };
  Probe(10, {2}, {AudioBlock(1, 1)});
  for (const Case& c : cases) {
    FList->AddFile(&FInfo, "/v/" + c.name);
    EXPECT_EQ(FList->GetVideoInfo(FList->GetCount() - 1)->TaskInfo->DestName, c.dest) << c.name.size();
  }
}

TEST_F(VideoListTest, FailedProbeLeavesTheListButMovesTheFolder) {
  Probe(10, {1}, {VideoBlock(2, 2)});
  FList->AddFile(&FInfo, "/first/a.avi");
  FObserver.Updates = 0;
  // This call comes after the open and the length, so the probe fails halfway, when the folder has
  // already been remembered but no entry added.
  Fake().Results["MediaInfo_GetStreamCount"] = 4;
  EXPECT_THROW(FList->AddFile(&FInfo, "/second/b.avi"), EMediaException);
  EXPECT_EQ(FList->GetCount(), 1);
  EXPECT_EQ(FObserver.Updates, 0);
  EXPECT_EQ(FList->InitDir(), "/second/");
}

TEST_F(VideoListTest, IndexChecksComeBeforeAnyChange) {
  Probe(10, {2}, {AudioBlock(1, 1)});
  FList->AddFile(&FInfo, "/a/x.wav");
  FList->AddFile(&FInfo, "/a/x.wav");
  ASSERT_EQ(FList->GetCount(), 2);
  EXPECT_NE(FList->GetVideoInfo(0), FList->GetVideoInfo(1)) << "the same file twice gives two entries";
  FObserver.Updates = 0;
  // One past the last of two entries, and one below the first.
  for (int bad : {2, -1}) {
    try {
      FList->GetVideoInfo(bad);
      FAIL();
    } catch (EInvalideIndex& e) {
      EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(bad) + ")");
    }
    EXPECT_THROW(FList->Delete(bad), EInvalideIndex);
  }
  EXPECT_EQ(FList->GetCount(), 2);
  EXPECT_EQ(FObserver.Updates, 0);
  // Three notices follow: the delete, the clear of the remaining entry, and the clear of an
  // already empty list.
  FList->Delete(0);
  EXPECT_EQ(FList->GetCount(), 1);
  FList->Clear();
  FList->Clear();
  EXPECT_EQ(FObserver.Updates, 3) << "delete and both clears notify";
}

TEST_F(VideoListTest, FoldersPersistInTheSettingsFile) {
  ForceDirectories(tmp / "in");
  ForceDirectories(tmp / "out");
  FList->SetOutDir(tmp / "out");
  EXPECT_EQ(FList->OutDir(), tmp / "out/");
  Probe(10, {2}, {AudioBlock(1, 1)});
  FList->AddFile(&FInfo, tmp / "in/a.mp3");
  // Freed first, so that anything the list saves up to its end is in the file before the next one
  // reads it.
  FList.reset();
  TVideoList again;
  EXPECT_EQ(again.InitDir(), tmp / "in/");
  EXPECT_EQ(again.OutDir(), tmp / "out/");
}

// A folder name may hold a line break. Remembering such a folder must not add lines to the
// settings file that the next start reads as other settings (here another output folder); it is
// not stored, and the program says at its end that a setting was not saved.
TEST_F(VideoListTest, AFolderNameWithALineBreakIsNotStoredOverOtherSettings) {
  // Written out raw, this name would add an OutDir line, then a Formats section with Format=7. The
  // trailing line break and x keep that last setting on a line of its own.
  const String odd = tmp / "in\nOutDir=" + tmp / "elsewhere/\n[Formats]\nFormat=7\nx";
  ASSERT_TRUE(ForceDirectories(odd));
  // The folder exists, so a smuggled OutDir could not go unnoticed merely because its target is
  // missing.
  ForceDirectories(tmp / "elsewhere");
  ForceDirectories(tmp / "out");
  FList->SetOutDir(tmp / "out");
  Probe(10, {2}, {AudioBlock(1, 1)});
  FList->AddFile(&FInfo, odd + "/a.mp3");
  // The running list still uses the odd folder; only storing it is refused.
  EXPECT_EQ(FList->InitDir(), odd + "/");
  FList.reset();
  String reason;
  EXPECT_TRUE(TakeSettingsNotSaved(reason));
  // as the next start reads the file
  TMemIniFile file(IniName());
  EXPECT_EQ(file.ReadString("Files", "OutDir", ""), tmp / "out/");
  EXPECT_EQ(file.ReadString("Formats", "Format", "none"), "none");
  TVideoList again;
  // With no input folder stored, the new list starts in the home folder.
  EXPECT_EQ(again.InitDir(), tmp / "home/");
  EXPECT_EQ(again.OutDir(), tmp / "out/");
}

}  // namespace
