// A headless display with the class library and the control support started, and a form with one
// windowed box that records how the mouse left it.
#pragma once

#include "cxControls.h"
#include "cxFoundationUnits.h"
#include "platform/vcl/VclTestUtil.h"

class TcxControlsTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    InitializeFoundationUnits();
  }
  void TearDown() override {
    FinalizeFoundationUnits();
    TVclTest::TearDown();
  }
  // One round of the 10 ms tracking timers.
  void Tick(DWORD Ms = 10) {
    AdvanceClock(Ms);
    Pump();
  }
};

// Notes the CM_MOUSELEAVE a tracker sends it (the control itself as parameter) and the caller's
// MouseLeave in one log.
class TTrackedBox : public TCustomControl {
public:
  explicit TTrackedBox(TComponent* AOwner) : TCustomControl(AOwner) {}
  std::vector<String> Log;

protected:
  void Dispatch(TMessage& M) override {
    if (M.Msg == CM_MOUSELEAVE && M.LParam == reinterpret_cast<LPARAM>(static_cast<TControl*>(this)))
      Log.push_back("CM_MOUSELEAVE");
    TCustomControl::Dispatch(M);
  }
};

class THostForm : public TForm {
public:
  THostForm() : TForm(nullptr) {
    AfterConstruction();
    SetBounds(100, 100, 300, 200);
    Box = new TTrackedBox(this);
    Box->SetParent(this);
    Box->SetBounds(10, 10, 100, 100);
    Show();
    Application->ProcessMessages();
  }
  TTrackedBox* Box;
};
