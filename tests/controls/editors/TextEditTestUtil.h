// A form with text editors on the headless display, the editor units started.
#pragma once

#include "EditTestUtil.h"
#include "cxFilterControlUtils.h"
#include "ImageCodecs.h"
#include "cxTextEdit.h"

#include <gtest/gtest.h>

class TTextEditTest : public TEditUnitTest {
public:
  void SetUp() override {
    TEditUnitTest::SetUp();
    InitializecxFilterControlUtils();
    InitializecxTextEdit();
    // The form has no owner, so TearDown has to delete it. Controls made by Add are owned by the
    // form and are destroyed with it.
    form = new TForm(nullptr);
    form->AfterConstruction();
    form->SetBounds(20, 20, 320, 220);
    other = Add<TcxTextEdit>(10, 120);
    form->Show();
    Pump();
  }
  void TearDown() override {
    // Tears down in the reverse order of SetUp: the form and its editors go first, and the
    // messages this leaves are pumped while the editor units are still initialized.
    delete form;
    Pump();
    FinalizecxTextEdit();
    FinalizecxFilterControlUtils();
    TEditUnitTest::TearDown();
  }
  template <class T>
  T* Add(int x, int y, int width = 150) {
    auto* e = new T(form);
    e->AfterConstruction();
    e->SetParent(form);
    e->SetBounds(x, y, width, 21);
    return e;
  }
  void Type(const std::string& text) {
    FDisplay.Type(text);
    Pump();
  }
  void Key(Word key, bool ctrl = false, bool shift = false) {
    // Modifiers go down before the key and come up after it, so both the press and the release see
    // them held.
    if (ctrl) FDisplay.KeyDown(VK_CONTROL);
    if (shift) FDisplay.KeyDown(VK_SHIFT);
    FDisplay.KeyDown(key);
    Pump();
    FDisplay.KeyUp(key);
    if (shift) FDisplay.KeyUp(VK_SHIFT);
    if (ctrl) FDisplay.KeyUp(VK_CONTROL);
    Pump();
  }
  void Focus(TcxCustomTextEdit* e) {
    e->SetFocus();
    Pump();
  }
  static TcxCustomInnerTextEdit* Inner(TcxCustomTextEdit* e) {
    return static_cast<TcxCustomInnerTextEdit*>(e->InnerControl());
  }
  TForm* form = nullptr;
  TcxTextEdit* other = nullptr;
};

// The screen under a control, as a picture.
inline TRasterImage ScreenImageOf(THeadlessDisplay& display, TControl* c, int margin = 0) {
  TRasterImage image;
  // The origin moves up and left by the margin and the size grows by twice that: a 150 x 21 editor
  // with margin 2 gives a 154 x 25 picture.
  const TPoint origin = c->ClientToScreen(TPoint{-margin, -margin});
  image.Width = c->Width() + 2 * margin;
  image.Height = c->Height() + 2 * margin;
  image.Pixels.resize(size_t(image.Width) * size_t(image.Height));
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) image.At(x, y) = display.ScreenPixel(origin.x + x, origin.y + y) | 0xFF000000u;
  return image;
}
