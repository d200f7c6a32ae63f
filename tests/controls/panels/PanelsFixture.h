// A headless display with the class library and the panel family started, forms to put controls
// on, and the screen saved as a picture for looking at.
#pragma once

#include "PanelsTestUtil.h"
#include "RzCommon.h"
#include "platform/vcl/VclTestUtil.h"

class TPanelsTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    InitializeRzCommon();
  }
  TForm* NewForm(int w = 300, int h = 200) {
    auto* f = CreateForm<TForm>(Application);
    f->SetPosition(poDesigned);
    f->SetBounds(20, 20, w, h);
    return f;
  }
  template <class T>
  T* Add(TWinControl* parent, int x, int y, int w, int h, const char* caption = nullptr) {
    auto* c = new T(parent);
    c->SetParent(parent);
    c->SetBounds(x, y, w, h);
    if (caption) c->SetCaption(caption);
    return c;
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
  void ShowAndPaint(TForm* f) {
    f->Show();
    Pump();
    f->Update();
    Pump();
  }
  // The control's pixels as the user sees them.
  std::unique_ptr<TBitmap> Snap(TControl* c) {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(c->Width(), c->Height());
    for (int y = 0; y < c->Height(); ++y)
      for (int x = 0; x < c->Width(); ++x) b->Canvas()->SetPixels(x, y, TColor(ScreenAt(c, x, y)));
    return b;
  }
  void SaveSnap(TControl* c, const std::string& name) {
    if (std::getenv("VC_PICTURES")) SavePicture(Snap(c).get(), name);
  }
};
