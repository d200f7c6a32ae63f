// The form fixture with the inspector family started, and keys and mouse buttons held and let go.
#pragma once

#include "FormFixture.h"
#include "NxThemesSupport.h"

class TInspectorTest : public TFormTest {
public:
  void SetUp() override {
    TFormTest::SetUp();
    InitializeNxThemesSupport();
  }
  void Advance(int ms) {
    AdvanceClock(ms);
    Pump();
  }
  void Key(UINT vk) {
    FDisplay.Key(vk);
    Pump();
  }
  void AltKey(UINT vk) {
    FDisplay.KeyDown(VK_MENU);
    FDisplay.Key(vk);
    FDisplay.KeyUp(VK_MENU);
    Pump();
  }
  void PressAt(TControl* c, int x, int y, UINT button = VK_LBUTTON) {
    MoveTo(c, x, y);
    FDisplay.Press(button);
    Pump();
  }
  void ReleaseAt(TControl* c, int x, int y, UINT button = VK_LBUTTON) {
    MoveTo(c, x, y);
    FDisplay.Release(button);
    Pump();
  }
};
