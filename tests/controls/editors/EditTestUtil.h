// The headless display with the control foundation, the brush cache and the editor unit started.
#pragma once

#include "cxEdit.h"
#include "cxEditPaintUtils.h"
#include "cxFoundationUnits.h"
#include "platform/vcl/VclTestUtil.h"

class TEditUnitTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    InitializeFoundationUnits();
    InitializecxEditPaintUtils();
    InitializecxContainer();
    InitializecxEdit();
  }
  void TearDown() override {
    FinalizecxEdit();
    FinalizecxContainer();
    FinalizecxEditPaintUtils();
    FinalizeFoundationUnits();
    TVclTest::TearDown();
  }
};
