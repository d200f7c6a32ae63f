// A test's own settings file and home folder, so tests never touch the real ones.
#pragma once

#include "FormatsIni.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

class CoreFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.Path().empty());
    ForceDirectories(tmp / "home");
    setenv("HOME", (tmp / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
    SetConfigFileName(IniName());
  }
  void TearDown() override { SetConfigFileName(String()); }
  String IniName() const { return tmp / "configure.ini"; }
  void WriteIni(const String& text) { std::ofstream(IniName(), std::ios::binary) << text; }

  TempDir tmp;
};
