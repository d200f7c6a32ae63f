/*
 * Checks how an engine's result code becomes an exception and how that exception is wrapped for
 * the user. CheckMediaResult turns a failing code into EMediaException; TranslateMediaErrors runs
 * a callable and turns its failure into the requested type, whose message is a heading, a line
 * break and the inner text.
 */
#include "ConvertErrors.h"
#include "Exception.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(MediaErrorTest, MessagesByResultCode) {
  struct Case {
    Integer code;
    const char* message;
  } cases[] = {
      {1, "Cannot find input file"},
      {2, "Cannot create output file"},
      {3, "Cannot support file format"},
      {4, "Cannot find/open decoder"},
      {5, "Cannot find/open encoder"},
      {6, "Cannot support output parameters in this format"},
      {7, "Unknown media error 7"},
      {8, "The file has no audio stream to convert"},
      {9, "The file ended before the end of its range"},
      {10, "The file's sound track holds no sound"},
      {11, "The file does not answer: its disk may be slow or out of reach"},
      {12, "Unknown media error 12"},
      {255, "Unknown media error 255"},
      {0x105, "Cannot find/open encoder"},
  };
  // 0x105 is 261 with low byte 5, so it must give the encoder message and not an unknown error.
  for (const Case& c : cases) EXPECT_EQ(EMediaException(c.code).Message(), c.message) << c.code;
  EXPECT_EQ(EPlayException("x").Message(), "Playback occured exception\r\nx");
  EXPECT_EQ(EConvertException("y").Message(), "Converting occured exception\r\ny");
}

TEST(MediaErrorTest, WrappersTranslateEveryFailure) {
  EXPECT_NO_THROW(CheckMediaResult(0x100));  // only the low byte counts
  EXPECT_THROW(CheckMediaResult(3), EMediaException);
  try {
    TranslateMediaErrors<EPlayException>([] { CheckMediaResult(2); });
    ADD_FAILURE();
  } catch (EPlayException& e) {
    EXPECT_EQ(e.Message(), "Playback occured exception\r\nCannot create output file");
  }
  try {
    // An exception that is not a media error loses its own text: "fault" is replaced by "Unknown
    // exception".
    TranslateMediaErrors<EConvertException>([] { throw std::runtime_error("fault"); });
    ADD_FAILURE();
  } catch (EConvertException& e) {
    EXPECT_EQ(e.Message(), "Converting occured exception\r\nUnknown exception");
  }
  int calls = 0;
  // The counter goes up before the check, so 1 proves that the callable ran exactly once.
  TranslateMediaErrors<EConvertException>([&] { ++calls, CheckMediaResult(0); });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(EInvalideIndex("List index out of bounds (3)").ClassName(), "EInvalideIndex");
}

}  // namespace
