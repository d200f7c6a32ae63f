// A headless display with the class library started, for tests of controls and forms.
#pragma once

#include "ActnList.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "HeadlessDisplay.h"
#include "ImageCodecs.h"
#include "ImgList.h"
#include "Menus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

class TVclTest : public ::testing::Test {
public:
  void SetUp() override {
    SetDisplay(&FDisplay);
    UseDrivenClock(true);
    InitializeForms();
    InitializeMenus();
    InitializeActnList();
    InitializeImgList();
    InitializeExtCtrls();
  }

  void TearDown() override {
    FinalizeForms();
    ReleaseCapture();
    std::vector<HWND> tops;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) tops.push_back(h);
    for (HWND h : tops) DestroyWindow(h);
    // the pointer goes back where a fresh run has it: the next test's first move starts from there
    SetCursorPos(0, 0);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    AdvanceClock(1000);
    SetDisplay(nullptr);
  }

  // Pumps until the queue is empty, as the application's loop does between idles.
  static void Pump() {
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
  }

  // The colour the user sees at a screen point.
  COLORREF ScreenAt(int x, int y) const {
    uint32_t p = FDisplay.ScreenPixel(x, y);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  COLORREF ScreenAt(TControl* c, int x, int y) const {
    TPoint p = c->ClientToScreen(TPoint{x, y});
    return ScreenAt(p.x, p.y);
  }
  // How many pixels of a control's client rectangle have colour `color`.
  int CountIn(TControl* c, TColor color) const {
    COLORREF want = ColorToRGB(color) & 0xFFFFFF;
    int n = 0;
    for (int y = 0; y < c->Height(); ++y)
      for (int x = 0; x < c->Width(); ++x) n += ScreenAt(c, x, y) == want;
    return n;
  }
  void MoveTo(TControl* c, int x, int y) {
    TPoint p = c->ClientToScreen(TPoint{x, y});
    FDisplay.MoveMouse(p.x, p.y);
    Pump();
  }
  void ClickAt(TControl* c, int x, int y) {
    TPoint p = c->ClientToScreen(TPoint{x, y});
    FDisplay.Click(p.x, p.y);
    Pump();
  }

  // Writes a part of the screen to $VC_PICTURES/NAME.png for looking at; nothing without the variable.
  void SaveScreen(const TRect& R, const std::string& Name) {
    const char* dir = std::getenv("VC_PICTURES");
    if (!dir) return;
    TRasterImage img;
    img.Width = R.right - R.left;
    img.Height = R.bottom - R.top;
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x) img.Pixels.push_back(0xFF000000u | FDisplay.ScreenPixel(x, y));
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePNG(img, png));
    std::ofstream(std::string(dir) + "/" + Name + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }

  THeadlessDisplay FDisplay;
};

// A windowed control that takes the focus, for tab order tests.
class TFocusBox : public TCustomControl {
  VC_DECLARE_CLASS(TFocusBox, TCustomControl)
public:
  explicit TFocusBox(TComponent* AOwner) : TCustomControl(AOwner) {
    SetTabStop(true);
    SetBounds(0, 0, 40, 20);
  }
};
