#include "MediaTestKit.h"

#include <gtest/gtest.h>

using namespace mediatest;

// The clip cache is shared between runs and checkouts: a recipe changed under the same name must
// give a clip made by the new recipe, and the same recipe the same file.
TEST(MediaTestKitTest, ClipCacheIsKeyedByTheRecipe) {
  std::string shorter = MakeClip("recipe.wav", "-f lavfi -i sine=duration=0.1 -c:a pcm_s16le");
  std::string longer = MakeClip("recipe.wav", "-f lavfi -i sine=duration=0.3 -c:a pcm_s16le");
  EXPECT_NE(shorter, longer);
  EXPECT_EQ(MakeClip("recipe.wav", "-f lavfi -i sine=duration=0.1 -c:a pcm_s16le"), shorter);
  EXPECT_NEAR(ProbeFile(shorter).Duration(), 0.1, 0.02);
  EXPECT_NEAR(ProbeFile(longer).Duration(), 0.3, 0.02);
  EXPECT_EQ(longer.substr(longer.size() - 4), ".wav");
}

TEST(MediaTestKitTest, AFailedRecipeLeavesNoClip) {
  std::string path = MakeClip("broken.wav", "-f lavfi -i no_such_source_here");
  EXPECT_FALSE(Exists(path));
}
