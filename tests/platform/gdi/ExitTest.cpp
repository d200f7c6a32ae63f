// Objects held by statics are freed at exit, after the statics the drawing layer made on first use.
#include "Gdi.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Frees its device context when the process ends; exits with 3 when the context was not known.
struct TExitHolder {
  HDC DC = nullptr;
  ~TExitHolder() {
    if (DC && !DeleteDC(DC)) _exit(3);
  }
};

void HoldADeviceContextUntilExit() {
  static TExitHolder holder;  // made before the drawing layer's own statics, so destroyed after them
  holder.DC = CreateCompatibleDC(nullptr);
  std::exit(holder.DC ? 0 : 4);
}

}  // namespace

TEST(GdiExitTest, AContextFreedByAStaticAtExitIsStillKnown) {
  // A fresh process, so that nothing of the drawing layer exists before the holder.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(HoldADeviceContextUntilExit(), testing::ExitedWithCode(0), "");
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define VC_TEST_LEAK_CHECKED 1
#include <sanitizer/lsan_interface.h>
#endif
#endif

namespace {

// The first text measured in a process loads the font library's configuration; exits with 0
// when a leak check right after it finds nothing, 5 when it finds something.
void MeasureTextThenLookForLeaks() {
  HDC dc = CreateCompatibleDC(nullptr);
  SIZE size{};
  GetTextExtentPoint32(dc, "Ag", 2, &size);
  DeleteDC(dc);
  if (size.cx <= 0) std::exit(4);
#ifdef VC_TEST_LEAK_CHECKED
  std::exit(__lsan_do_recoverable_leak_check() ? 5 : 0);
#else
  std::exit(0);
#endif
}

}  // namespace

// A leak checker that looks while the program runs (the fuzzer after each input) finds nothing
// of the font library's own configuration: only the program's leaks are reported.
TEST(GdiExitTest, LoadingTheFontLibraryLeavesNothingALeakCheckFinds) {
#ifndef VC_TEST_LEAK_CHECKED
  GTEST_SKIP() << "only a build with the leak checker can look";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(MeasureTextThenLookForLeaks(), testing::ExitedWithCode(0), "");
}
