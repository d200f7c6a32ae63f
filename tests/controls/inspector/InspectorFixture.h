// A headless display with the class library and the inspector family started, forms to put
// controls on, and pictures saved for looking at.
#pragma once

#include "NxThemesSupport.h"
#include "platform/vcl/VclTestUtil.h"

#include <cstdlib>

class TInspectorTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    InitializeNxThemesSupport();
  }
  TForm* NewForm(int w = 300, int h = 200) {
    auto* f = CreateForm<TForm>(Application);
    f->SetPosition(poDesigned);
    f->SetBounds(20, 20, w, h);
    return f;
  }
  template <class T>
  T* Add(TWinControl* parent, int x, int y, int w, int h) {
    auto* c = new T(parent);
    c->SetParent(parent);
    c->SetBounds(x, y, w, h);
    return c;
  }
  void ShowAndPaint(TForm* f) {
    f->Show();
    Pump();
    f->Update();
    Pump();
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
  void SaveScreen(TControl* c, const std::string& name) {
    const char* dir = std::getenv("VC_PICTURES");
    if (!dir) return;
    TBitmap b;
    b.SetSize(c->Width(), c->Height());
    for (int y = 0; y < c->Height(); ++y)
      for (int x = 0; x < c->Width(); ++x) b.Canvas()->SetPixels(x, y, TColor(ScreenAt(c, x, y)));
    b.SaveToFile(std::string(dir) + "/" + name + ".bmp");
  }
};
