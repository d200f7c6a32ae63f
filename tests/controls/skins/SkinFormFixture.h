// The class library, the foundation and the skin units started on the headless display, with a
// skin controller and forms to skin, and the screen saved as a picture for looking at.
#pragma once

#include "ExtCtrls.h"
#include "ImageCodecs.h"
#include "StdCtrls.h"
#include "cxFoundationUnits.h"
#include "dxSkinsDefaultPainters.h"
#include "dxSkinsForm.h"
#include "dxSkinsUnits.h"
#include "platform/vcl/VclTestUtil.h"

#include <fstream>

class TSkinFormTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    InitializeFoundationUnits();
    InitializeSkinUnits();
  }
  void TearDown() override {
    delete FController;
    FController = nullptr;
    std::vector<TForm*> Forms = FForms;
    for (TForm* F : Forms) delete F;
    Pump();
    FinalizeSkinUnits();
    FinalizeFoundationUnits();
    TVclTest::TearDown();
  }
  TdxSkinController* MakeController(const char* ASkinName = "Office2007Blue") {
    FController = new TdxSkinController(nullptr);
    FController->SetSkinName(ASkinName);
    return FController;
  }
  TForm* NewForm(int X, int Y, int W, int H, const char* ACaption = "Sample") {
    auto* F = CreateForm<TForm>(nullptr);
    F->SetPosition(poDesigned);
    F->SetBounds(X, Y, W, H);
    F->SetCaption(ACaption);
    FForms.push_back(F);
    return F;
  }
  void Forget(TForm* AForm) { FForms.erase(std::remove(FForms.begin(), FForms.end(), AForm), FForms.end()); }
  template <class T>
  T* Add(TWinControl* AParent, int X, int Y, int W, int H, const char* ACaption = nullptr) {
    auto* C = new T(AParent);
    C->SetParent(AParent);
    C->SetBounds(X, Y, W, H);
    if (ACaption) C->SetCaption(ACaption);
    return C;
  }
  void ShowAndPaint(TForm* F) {
    F->Show();
    Pump();
    F->Update();
    Pump();
  }
  TdxSkinFormController* FormController(TForm* F) {
    return dynamic_cast<TdxSkinFormController*>(FindWinController(F->Handle()));
  }
  // A window's pixel, at a point of the window (not the client area).
  COLORREF WindowAt(TForm* F, int X, int Y) const {
    RECT W;
    GetWindowRect(F->Handle(), &W);
    return ScreenAt(W.left + X, W.top + Y);
  }
  // Writes the screen rectangle to $VC_PICTURES/NAME.png when that variable is set.
  void SaveScreen(const TRect& R, const std::string& AName) const {
    const char* Dir = std::getenv("VC_PICTURES");
    if (!Dir) return;
    TRasterImage Image;
    Image.Width = R.right - R.left;
    Image.Height = R.bottom - R.top;
    for (int Y = R.top; Y < R.bottom; ++Y)
      for (int X = R.left; X < R.right; ++X) Image.Pixels.push_back(0xFF000000u | (FDisplay.ScreenPixel(X, Y) & 0xFFFFFF));
    std::vector<uint8_t> Data;
    if (!EncodePNG(Image, Data)) return;
    std::ofstream(std::string(Dir) + "/" + AName + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(Data.data()), Data.size());
  }

  TdxSkinController* FController = nullptr;
  std::vector<TForm*> FForms;
};
