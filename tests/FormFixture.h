// A headless display with the class library started, forms to put controls on, and the controls'
// pixels as the user sees them (saved under $VC_PICTURES for looking at).
#pragma once

#include "platform/vcl/VclTestUtil.h"

#include <cstdlib>
#include <memory>
#include <string>

class TFormTest : public TVclTest {
public:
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
  // Writes them to $VC_PICTURES/NAME.bmp when that variable is set.
  void SaveSnap(TControl* c, const std::string& name) {
    if (const char* dir = std::getenv("VC_PICTURES")) Snap(c)->SaveToFile(std::string(dir) + "/" + name + ".bmp");
  }
};
