// The headless display with the class library, the control foundation and the editors' drawing units
// started, forms to put controls on, and screen pictures written for review.
#pragma once

#include "ImageCodecs.h"
#include "cxContainer.h"
#include "cxEditPaintUtils.h"
#include "cxFoundationUnits.h"
#include "platform/vcl/VclTestUtil.h"

#include <cstdlib>
#include <fstream>

class TEditorsTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    // The mouse starts away from every form.
    FDisplay.MoveMouse(0, 0);
    InitializeFoundationUnits();
    InitializecxEditPaintUtils();
    InitializecxContainer();
    // The editor unit's default controller is not here yet: a plain one stands in.
    DefaultStyleController = new TcxStyleController(nullptr);
  }
  void TearDown() override {
    for (TForm* F : FForms) delete F;
    FForms.clear();
    delete DefaultStyleController;
    DefaultStyleController = nullptr;
    FinalizecxContainer();
    FinalizecxEditPaintUtils();
    FinalizeFoundationUnits();
    TVclTest::TearDown();
  }
  TForm* NewForm(int W = 400, int H = 300, bool Shown = true) {
    auto* F = new TForm(nullptr);
    F->AfterConstruction();
    F->SetBounds(50, 50, W, H);
    if (Shown) F->Show();
    Pump();
    FForms.push_back(F);
    return F;
  }
  template <class T>
  T* Add(TWinControl* Parent, int X, int Y, int W, int H, const String& Caption = "") {
    auto* C = new T(Parent);
    C->SetParent(Parent);
    C->SetBounds(X, Y, W, H);
    if (!Caption.empty()) C->SetCaption(Caption);
    return C;
  }
  // The control's screen pixels.
  TRasterImage Picture(TControl* C) const {
    TRasterImage Image;
    Image.Width = C->Width();
    Image.Height = C->Height();
    for (int Y = 0; Y < Image.Height; ++Y)
      for (int X = 0; X < Image.Width; ++X) {
        const COLORREF P = ScreenAt(C, X, Y);
        Image.Pixels.push_back(0xFF000000u | (GetRValue(P) << 16) | (GetGValue(P) << 8) | GetBValue(P));
      }
    return Image;
  }
  // Writes the control's screen pixels to $VC_REVIEW_DIR/<name>.png when that is set.
  void Review(TControl* C, const char* Name) const {
    const char* Dir = std::getenv("VC_REVIEW_DIR");
    if (!Dir) return;
    const TRasterImage Image = Picture(C);
    std::vector<uint8_t> Data;
    if (EncodePNG(Image, Data))
      std::ofstream(String(Dir) + "/" + Name + ".png", std::ios::binary)
          .write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
  }
  std::vector<TForm*> FForms;
};
