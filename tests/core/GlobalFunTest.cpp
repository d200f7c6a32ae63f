/*
 * Tests the helpers that the rest of the program shares: time texts, message boxes, temporary
 * files, copying a frame into a bitmap, and the program's version. Several of them depend on state
 * of the whole process, namely the message hook, TMPDIR and the system's temporary folder. The
 * tests that change this state put it back, since later tests run in the same process.
 */
#include "GlobalFun.h"

#include "Graphics.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace {

TEST(TimeTextTest, MillisecondsToText) {
  struct Case {
    Int64 ms;
    bool withMs;
    const char* text;
  } cases[] = {
      {0, true, "00:00:00.000"},      {0, false, "00:00:00"},         {-5, true, "00:00:00.000"},
      {3723004, true, "01:02:03.004"}, {3723004, false, "01:02:03"},   {360000000, false, "100:00:00"},
      {59999, true, "00:00:59.999"},  {Int64(1234) * 3600000 + 61000, true, "1234:01:01.000"},
  };
  // 3723004 is 1 h, 2 min, 3 s and 4 ms. Negative times read as zero, and the hours grow past two
  // digits instead of wrapping into days; the 1234-hour case also exceeds 32 bits.
  for (const Case& c : cases) EXPECT_EQ(MsToTimeText(c.ms, c.withMs), c.text) << c.ms;
}

TEST(TimeTextTest, MediaTimeRoundsHalfToEven) {
  struct Case {
    Int64 time;
    const char* text;
  } cases[] = {{15000, "00:00:00.002"}, {25000, "00:00:00.002"}, {14999, "00:00:00.001"},
               {35000, "00:00:00.004"}, {36000000000LL, "01:00:00.000"}, {-25000, "00:00:00.000"}};
  // Media time has 10000 units to the millisecond, so 15000 is 1.5 ms and goes up to 2, 25000 is
  // 2.5 ms and goes down to 2, and 35000 is 3.5 ms and goes up to 4. The negative time is shown as
  // zero.
  for (const Case& c : cases) EXPECT_EQ(RefTimeToText(c.time, true), c.text) << c.time;
  EXPECT_EQ(RefTimeToText(36000000000LL, false), "01:00:00");
}

TEST(TimeTextTest, TextToMilliseconds) {
  struct Case {
    const char* text;
    Int64 ms;
  } cases[] = {
      {"", 0},
      {"12:00:00.000", 43200000},
      {"00:01:02.5", 62005},  // milliseconds are a count, not a fraction
      {"2", 7200000},
      {"1:2", 3720000},
      {"aa:01:00", 60000},
      {"00:00:05.", 5000},
      {"::.", 0},
      {"01:02:03.004", 3723004},
      {"1000:00:00.000", 3600000000LL},  // past the 32-bit range
      {"2147483647:00:00", Int64(2147483647) * 3600000},
  };
  // Fields are read from the left, so a lone "2" means two hours and "1:2" one hour and two
  // minutes. A field that is missing or not a number counts as 0 and does not spoil the others.
  for (const Case& c : cases) EXPECT_EQ(TimeTextToMs(c.text), c.ms) << c.text;
  EXPECT_EQ(TimeTextToMs(MsToTimeText(3723004, true)), 3723004);
}

TEST(TimeTextTest, SplitFirst) {
  String text = "a:b:c", part;
  // The text is cut in place: part receives what precedes the first separator and text keeps what
  // follows it, so repeated calls walk through the fields.
  SplitFirst(text, ":", part);
  EXPECT_EQ(part, "a");
  EXPECT_EQ(text, "b:c");
  text = "abc";
  // Without a separator the whole text moves to part and text becomes empty, which is how the last
  // field is taken.
  SplitFirst(text, ":", part);
  EXPECT_EQ(part, "abc");
  EXPECT_EQ(text, "");
  text = ":x";
  SplitFirst(text, ":", part);
  EXPECT_EQ(part, "");
  EXPECT_EQ(text, "x");
}

TEST(MessageBoxTest, InfoAndErrorGoThroughTheHook) {
  std::vector<String> seen;
  TMessageBoxHook old = SetMessageBoxHook([&](const String& text, const String& caption, Cardinal flags) {
    seen.push_back(caption + "|" + text + "|" + IntToHex(static_cast<Integer>(flags), 2));
    // An arbitrary answer, to show that ShowInfo and ShowError hand the hook's result back to
    // their caller.
    return 7;
  });
  EXPECT_EQ(ShowInfo("done"), 7);
  EXPECT_EQ(ShowError("bad"), 7);
  EXPECT_EQ(seen, (std::vector<String>{"Information|done|40", "Error|bad|10"}));
  // With the earlier hook back in place, the message goes to the error stream and the answer is 1.
  SetMessageBoxHook(old);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ShowError("no window"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: no window\n");
}

TEST(TempFileTest, NamesAreUniqueAndTheFilesStay) {
  TempDir tmp;
  // however the test ends
  const std::shared_ptr<void> restore(nullptr, [](void*) {
    // Runs when restore goes out of scope, also when a failed ASSERT leaves the test early. A
    // shared_ptr built with a deleter calls it even for a null pointer, which a unique_ptr would
    // not do.
    SetSystemTempDir(String());
    unsetenv("TMPDIR");
  });
  setenv("TMPDIR", tmp.Path().c_str(), 1);
  std::set<String> names;
  for (int i = 0; i < 20; ++i) {
    String name = GetTempFileNameByPrefix("log");
    EXPECT_EQ(ExtractFilePath(name), tmp.Path());
    String file = ExtractFileName(name);
    EXPECT_EQ(file.substr(0, 3), "log");
    EXPECT_EQ(ExtractFileExt(file), ".tmp");
    Integer n;
    // The part between the three-letter prefix and ".tmp" must be a hexadecimal number, which the
    // "$" announces; the 7 taken off the length is those three letters plus the four of the
    // extension.
    EXPECT_TRUE(TryStrToInt("$" + file.substr(3, file.size() - 7), n)) << file;
    EXPECT_TRUE(FileExists(name));
    EXPECT_EQ(FileSize(name), 0);
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 20u);
  String snap = ExtractFileName(GetTempFileNameByPrefix("snapshot"));
  EXPECT_EQ(snap.substr(0, 3), "sna");
  EXPECT_NE(snap.substr(0, 4), "snap");  // only the first three characters of the prefix
  // A $TMPDIR that names no folder gives way to the system's; when that cannot be used either,
  // the failure names the folder asked for.
  setenv("TMPDIR", (tmp / "missing").c_str(), 1);
  SetSystemTempDir(tmp / "system");
  ForceDirectories(tmp / "system");
  String fallen = GetTempFileNameByPrefix("log");
  EXPECT_EQ(ExtractFilePath(fallen), tmp / "system/");
  EXPECT_TRUE(FileExists(fallen));
  // The file has to go first, because a folder can only be removed once it is empty.
  DeleteFile(fallen);
  ASSERT_TRUE(RemoveDir(tmp / "system"));
  try {
    GetTempFileNameByPrefix("log");
    ADD_FAILURE() << "no failure";
  } catch (EInOutError& e) {
    EXPECT_NE(e.Message().find(tmp / "missing/log"), std::string::npos) << e.Message();
  }
}

// A temporary folder is used by its whole path, however deep it lies: a name cut short would
// be another folder, or none, and the program would not start.
TEST(TempFileTest, ADeepTemporaryFolderIsUsedWhole) {
  TempDir tmp;
  const std::shared_ptr<void> restore(nullptr, [](void*) { unsetenv("TMPDIR"); });
  for (size_t depth : {500u, 520u, 1500u}) {
    String dir = tmp.Path();
    while (dir.size() < depth) dir += "a-folder-of-some-depth/";
    // The depth comes from many short folder names, as file systems limit the length of a single
    // name as well. The path keeps its closing slash, as ExtractFilePath returns it below.
    ASSERT_TRUE(ForceDirectories(dir)) << dir;
    setenv("TMPDIR", dir.c_str(), 1);
    String name;
    ASSERT_NO_THROW(name = GetTempFileNameByPrefix("log")) << dir.size();
    EXPECT_EQ(ExtractFilePath(name), dir) << dir.size();
    EXPECT_TRUE(FileExists(name)) << name;
  }
}

TEST(BufferToBitmapTest, RowsTopDownAndOnlyTheImageCopied) {
  TBitmap bitmap;
  std::vector<Byte> frame(100);
  // The bytes count up from 1, so copied bytes differ from the zeros of a blank image.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<Byte>(i + 1);
  // Two rows of two 4-byte pixels take 16 bytes, so the other 84 of the buffer are to be ignored;
  // row 1 starts at byte 8.
  ASSERT_TRUE(BufferToBitmap(&bitmap, frame.data(), static_cast<Integer>(frame.size()), 2, 2, 32));
  EXPECT_EQ(bitmap.Width(), 2);
  EXPECT_EQ(bitmap.Height(), 2);
  EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
  EXPECT_EQ(std::memcmp(bitmap.ScanLine(0), frame.data(), 8), 0);
  EXPECT_EQ(std::memcmp(bitmap.ScanLine(1), frame.data() + 8, 8), 0);

  // a short buffer fills what it has; no buffer at all gives a blank image of the size
  ASSERT_TRUE(BufferToBitmap(&bitmap, frame.data(), 4, 3, 1, 32));
  // The row is 12 bytes long and only four were supplied: byte 3 holds the last of them, and bytes
  // 4 to 11 stay blank.
  const Byte* row = static_cast<const Byte*>(bitmap.ScanLine(0));
  EXPECT_EQ(row[3], 4);
  EXPECT_EQ(row[4] + row[11], 0);
  ASSERT_TRUE(BufferToBitmap(&bitmap, nullptr, 0, 3, 2, 32));
  EXPECT_EQ(bitmap.Height(), 2);
  row = static_cast<const Byte*>(bitmap.ScanLine(1));
  EXPECT_EQ(row[0] + row[11], 0);
}

TEST(BufferToBitmapTest, RefusesMissingBitmapOrEmptyBuffer) {
  Byte pixel[4] = {1, 2, 3, 4};
  EXPECT_FALSE(BufferToBitmap(nullptr, pixel, 4, 1, 1, 32));
  TBitmap bitmap;
  // A length of 0 is refused when a buffer is given, unlike the null buffer with length 0 above,
  // which asks for a blank image.
  EXPECT_FALSE(BufferToBitmap(&bitmap, pixel, 0, 1, 1, 32));
  EXPECT_FALSE(BufferToBitmap(&bitmap, pixel, 4, 0, 1, 32));
  EXPECT_TRUE(bitmap.Empty());
}

TEST(VersionTest, TheRunningProgramAnswersItsVersionOtherFilesZeros) {
  // Every program of the core carries the project's version.
  EXPECT_EQ(GetFileVersionText(ParamStr(0)), VC_PROJECT_VERSION);
  // Rules out that the check above passes merely because the project's version equals the answer
  // for files without one.
  EXPECT_NE(GetFileVersionText(ParamStr(0)), "0.0.0.0");
  EXPECT_EQ(GetFileVersionText("/bin/sh"), "0.0.0.0");
  EXPECT_EQ(GetFileVersionText(""), "0.0.0.0");
}

}  // namespace
