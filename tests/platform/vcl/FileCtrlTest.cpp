// Paths shortened to a width: leading folders give way to "..." one at a time.
#include "FileCtrl.h"

#include <gtest/gtest.h>

namespace {

TEST(FileCtrlTest, MinimizeNameDropsLeadingFoldersFirst) {
  TBitmap b;
  b.SetSize(10, 10);
  TCanvas* c = b.Canvas();
  const String path = "/aaaaaa/bbbbbb/cccccc/dddd";
  // each step, given exactly the width it needs, is the answer
  for (const char* step : {"/aaaaaa/bbbbbb/cccccc/dddd", "/.../bbbbbb/cccccc/dddd", "/.../cccccc/dddd", "/.../dddd", ".../dddd"})
    EXPECT_EQ(MinimizeName(path, c, c->TextWidth(step)), step);
  EXPECT_EQ(MinimizeName(path, c, 1), ".../dddd");  // the last part always stays
  EXPECT_EQ(MinimizeName("name.txt", c, 1), ".../name.txt");
  EXPECT_EQ(MinimizeName("relative/folder/x", c, c->TextWidth(".../folder/x")), ".../folder/x");
}

}  // namespace
