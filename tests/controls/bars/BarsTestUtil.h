// A headless display with the class library and the bar library started.
#pragma once

#include "dxBar.h"
#include "platform/vcl/VclTestUtil.h"

class TBarsTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    InitializeDxBar();
  }
  void TearDown() override {
    FinalizeDxBar();
    TVclTest::TearDown();
  }
};
