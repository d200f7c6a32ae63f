// The headless display with the painters and the look and feel started, and an off-screen sheet
// to paint on.
#pragma once

#include "Forms.h"
#include "HeadlessDisplay.h"
#include "ImgList.h"
#include "cxGraphics.h"
#include "cxLookAndFeelPainters.h"
#include "cxLookAndFeels.h"
#include "cxFoundationUnits.h"
#include "dxOffice11.h"

#include <gtest/gtest.h>

#include <memory>

class TPainterTest : public ::testing::Test {
public:
  void SetUp() override {
    // The display goes in first, so that the colours are read and the units started with it in
    // place. The system colours are kept because tests change some of them.
    SetDisplay(&FDisplay);
    for (int i = 0; i < SYSCOLOR_COUNT; ++i) FSysColors[i] = GetSysColor(i);
    InitializeForms();
    InitializeImgList();
    InitializeFoundationUnits();
  }
  void TearDown() override {
    // Shutdown mirrors the start: the units finish before the forms, and the display is removed
    // last, once the colours have been put back.
    FinalizeFoundationUnits();
    FinalizeForms();
    int idx[SYSCOLOR_COUNT];
    for (int i = 0; i < SYSCOLOR_COUNT; ++i) idx[i] = i;
    SetSysColors(SYSCOLOR_COUNT, idx, FSysColors);
    SetDisplay(nullptr);
  }
  static void SetSysColor(int Index, COLORREF Color) { SetSysColors(1, &Index, &Color); }

  THeadlessDisplay FDisplay;
  COLORREF FSysColors[SYSCOLOR_COUNT]{};
};

// A 32-bit bitmap filled with one colour and a library canvas over it.
class TSheet {
public:
  TSheet(int AWidth, int AHeight, TColor AFill = clWhite) : FBitmap(std::make_unique<TBitmap>()) {
    // The 32-bit format is what lets At read a row as uint32_t values.
    FBitmap->SetPixelFormat(pf32bit);
    FBitmap->SetSize(AWidth, AHeight);
    FCanvas = std::make_unique<TcxCanvas>(FBitmap->Canvas());
    Fill(AFill);
  }
  TcxCanvas* Canvas() const { return FCanvas.get(); }
  TBitmap* Bitmap() const { return FBitmap.get(); }
  int Width() const { return FBitmap->Width(); }
  int Height() const { return FBitmap->Height(); }
  void Fill(TColor AColor) const {
    FCanvas->Brush()->SetStyle(bsSolid);
    FCanvas->FillRectWithColor(TRect{0, 0, Width(), Height()}, AColor);
  }
  // The pixel as 0x00BBGGRR.
  COLORREF At(int X, int Y) const {
    // A bitmap pixel holds red in its high colour byte and a COLORREF in its low one, so the
    // channels are swapped: 0x00112233 comes back as 0x00332211.
    auto* line = static_cast<const uint32_t*>(FBitmap->ScanLine(Y));
    uint32_t p = line[X];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  int Count(TColor AColor, const TRect& R) const {
    // System colours such as clBtnText are resolved to RGB first. The right and bottom edges of R
    // are not counted.
    COLORREF want = ColorToRGB(AColor) & 0xFFFFFF;
    int n = 0;
    for (int y = R.top; y < R.bottom; ++y)
      for (int x = R.left; x < R.right; ++x) n += At(x, y) == want;
    return n;
  }
  int Count(TColor AColor) const { return Count(AColor, TRect{0, 0, Width(), Height()}); }

private:
  // Declared before FCanvas, so the canvas that draws on it is destroyed first.
  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TcxCanvas> FCanvas;
};

inline COLORREF RGBOf(TColor AColor) { return ColorToRGB(AColor) & 0xFFFFFF; }
