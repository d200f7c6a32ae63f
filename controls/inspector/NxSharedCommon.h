// Colour blending, gradients, focus rectangles, text and alpha-aware pictures for the inspector
// family, as class operations of three stateless providers.
#pragma once

#include "Classes.h"
#include "Controls.h"
#include "Graphics.h"
#include "StdCtrls.h"

enum TVerticalAlignment { vaTop, vaMiddle, vaBottom };
VC_ENUM_NAMES(TVerticalAlignment, "vaTop", "vaMiddle", "vaBottom")

// Text is UTF-8 throughout: the wide calls are the layer's text calls.
extern bool UseWideDrawing;

class TGraphicsProvider {
public:
  // Per channel: colour 2 x ratio + (1 - ratio) x colour 1, halves to even.
  static TColor BlendColor(TColor Color1, TColor Color2, double Ratio);
  static void DrawFocus(TCanvas* Canvas, const TRect& R, bool Solid);
  static void VerticalGradient(TCanvas* Canvas, const TRect& R, TColor TopColor, TColor BottomColor);
  static void DrawTextRect(TCanvas* Canvas, const TRect& R, bool RightToLeft, const String& Text,
                           TAlignment Alignment);
  static void DrawTextFormatted(TCanvas* Canvas, const TRect& R, TBiDiMode BiDiMode, const String& Text,
                                bool WordWrap, TVerticalAlignment VerticalAlignment, TAlignment Alignment);
};

class TMaskProvider {
public:
  // Per channel (A x W + B x (255 - W)) div 256; W must be below 256.
  static TColor Blend(TColor A, TColor B, int Weight);
};

class TDrawProvider {
public:
  // A 32-bit picture is blended over the canvas by its alpha; others are drawn plainly.
  static void DrawGraphic(TCanvas* Canvas, int X, int Y, TGraphic* Graphic);
};

// The canvas area (X, Y, W, H) copied into a 32-bit bitmap.
std::unique_ptr<TBitmap> CopyUnder(TCanvas* Canvas, int X, int Y, int W, int H);
// A 32-bit picture with alpha in its fourth byte.
bool HasAlphaChannel(TGraphic* Graphic);

void InitializeNxSharedCommon();
