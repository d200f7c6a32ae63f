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
