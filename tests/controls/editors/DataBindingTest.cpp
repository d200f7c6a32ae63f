/*
 * Exercises a data binding made with an owner and a null second argument: what a fresh one
 * reports, and how turning it read-only signals once and withdraws the right to modify or post.
 */
#include "cxDataUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(DataBindingTest, ReadOnlyChangeFiresStateChangedOnce) {
  TComponent owner(nullptr);
  TcxCustomDataBinding binding(&owner, nullptr);
  int stateChanges = 0;
  binding.OnStateChanged = [&] { ++stateChanges; };
  // A new binding is already writable, so this repeats the current value and must stay silent.
  binding.SetReadOnly(false);
  EXPECT_EQ(stateChanges, 0);
  binding.SetReadOnly(true);
  EXPECT_EQ(stateChanges, 1);
  EXPECT_FALSE(binding.CanModify());
  EXPECT_FALSE(binding.CanPost());
  EXPECT_TRUE(binding.IsReadOnlyNow());
  binding.SetReadOnly(true);
  EXPECT_EQ(stateChanges, 1);
}

TEST(DataBindingTest, NewBindingCanModifyAndHasNoValue) {
  TComponent owner(nullptr);
  TcxCustomDataBinding binding(&owner, nullptr);
  EXPECT_TRUE(binding.CanModify());
  EXPECT_TRUE(binding.IsDataAvailable());
  EXPECT_TRUE(VarIsNull(binding.StoredValue()));
  EXPECT_FALSE(binding.ReadOnly());
  EXPECT_EQ(binding.Owner(), &owner);
}

}  // namespace
