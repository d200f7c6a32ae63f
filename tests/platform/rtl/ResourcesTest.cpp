/*
 * Finds an embedded resource by name and type in either case, checks its bytes by length, and
 * checks two lookups that miss.
 */
#include "Resources.h"

#include <gtest/gtest.h>

TEST(ResourcesTest, FoundByTypeAndNameIgnoringCase) {
  HRSRC res = FindResource("GREETING", "text");
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(String(reinterpret_cast<const char*>(LoadResource(res)), SizeofResource(res)), "hello resource");
  EXPECT_EQ(FindResource("Greeting", "XML"), nullptr);
  EXPECT_EQ(FindResource(101, "TEXT"), nullptr);
  EXPECT_GE(EnumResources().size(), 1u);
}
