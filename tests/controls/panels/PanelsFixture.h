// The form fixture with the panel family started, and clicks with any button and typing.
#pragma once

#include "FormFixture.h"
#include "PanelsTestUtil.h"
#include "RzCommon.h"

class TPanelsTest : public TFormTest {
public:
  void SetUp() override {
    TFormTest::SetUp();
    InitializeRzCommon();
  }
  using TVclTest::ClickAt;
  void ClickAt(TControl* c, int x, int y, UINT button) {
    TPoint p = c->ClientToScreen(TPoint{x, y});
    FDisplay.Click(p.x, p.y, button);
    Pump();
  }
  void Type(const std::string& s) {
    FDisplay.Type(s);
    Pump();
  }
};
