// The Office 11 look's shared palette (from the recognised visual-style schemes or from the system
// colours), its brushes and bitmaps, colour arithmetic, gradients, selection frames, grip dots,
// item arrows and the size grip.
#pragma once

#include "cxGraphics.h"

// ---------------------------------------------------------------------------------------------
// Palette: entries 0 .. 48 of the scheme table, then the derived entries.

enum TdxOffice11Derived : Integer {
  o11D1 = 49, o11D1b, o11D1c, o11D2, o11D2b, o11D2c, o11W, o11K1, o11K2, o11K3, o11K4, o11X1, o11X2, o11X3,
  o11X4, o11E0, o11E1
};
constexpr Integer Office11PaletteSize = o11E1 + 1;
constexpr Integer Office11SchemeEntryCount = 49;

// The colours stay valid after the first acquisition and every reload.
TColor Office11Color(Integer Entry);
// The colour of date navigator and calendar headers.
inline TColor Office11NavigatorHeaderColor() { return Office11Color(2); }
// The middle percentage of two-band gradients.
Integer Office11GradientPercent();

// Use-counted: the first acquisition computes the palette and makes the brushes and bitmaps, the
// last release frees them (the colours stay).
void AcquireOffice11Palette();
void ReloadOffice11Palette();
void ReleaseOffice11Palette();
Integer Office11PaletteUseCount();

// 0 none, 1 blue, 2 olive, 3 silver.
Integer Office11SchemeIndex();
bool UsesThemedOffice11Colors();
// Test seam: the scheme detection answers Scheme (1..3) as if visual styles named it; -1 restores
// the detection.
void SetOffice11SchemeForTesting(Integer Scheme);

// Brushes of entries 12 and 13 (the grip), 14, 15, 18, 19, 20, 21 (selection), 26, 27, 28, 29 and
// o11D2, while the palette is acquired; null otherwise.
HBRUSH Office11Brush(Integer Entry);
// The pictures that go with the palette, while it is acquired; null otherwise.
TBitmap* Office11SubMenuExpandBitmap();
TBitmap* Office11ExpandButtonMinusBitmap();
TBitmap* Office11ExpandButtonPlusBitmap();
// The corner colours drawn over the expand-box pictures.
constexpr TColor Office11ExpandBoxTopLeftColor = 0x00BFAE9E;
constexpr TColor Office11ExpandBoxCornerColor = 0x005F462E;
// Recolours the sub-menu arrow picture from Light to Dark by the red channel of its pixels
// (the background, pixel (0, 0), and black stay).
void RecolorSubMenuExpandBitmap(TBitmap* ABitmap, TColor Light, TColor Dark);

enum class TdxFaceTint { Light, Dark };
TColor ButtonFaceTint(TdxFaceTint Tint);

// ---------------------------------------------------------------------------------------------
// System-colour tests and colour arithmetic (arguments may be system colours)

bool IsButtonFaceBlack();
bool IsButtonFaceWhite();
bool IsButtonFaceBlackTextNotWhite();
TColor DarkenColorPercent(TColor Color, Integer Percent);
// 100 keeps the colour, 0 gives white.
TColor LightenColorPercent(TColor Color, Integer Percent);
// A x Percent % + B x (100 - Percent) %, mapped to the screen.
TColor MixTwoColorsPercent(TColor A, TColor B, Integer Percent);
TColor MixSysColorsPercent(Integer FacePercent, Integer HighlightPercent, Integer WindowPercent);
TColor Office11NearestColor(TColor Color);

// ---------------------------------------------------------------------------------------------
// Drawing

// The gradient binding; the software fill is drawn while it is cleared.
using TGradientFillProc = BOOL (*)(HDC, const TRIVERTEX*, ULONG, const void*, ULONG, ULONG);
extern TGradientFillProc GradientFillProc;

void FillRectSolid(HDC DC, const TRect& R, TColor Color);
void FrameRectSolid(HDC DC, const TRect& R, TColor Color);
void PaintGradientRect(HDC DC, const TRect& R, TColor From, TColor To, TcxGradientDirection Direction);
// From the first colour to a middle colour over the first half, on to the second over the rest.
void PaintTwoBandGradient(HDC DC, const TRect& R, TColor From, TColor To, TcxGradientDirection Direction);
// The colour PaintGradientRect's software fill gives at a position (x when horizontal, else y).
TColor GradientColorAt(const TRect& R, Integer Position, TColor From, TColor To, TcxGradientDirection Direction);
void Office11FrameSelection(HDC DC, const TRect& R);

enum class TdxGripStep { Right, Down };
// 2 x 2 dots every 4 pixels; null brushes mean the grip brushes.
void Office11PaintGripDots(HDC DC, const TRect& R, TdxGripStep Step, HBRUSH First = nullptr,
                           HBRUSH Second = nullptr);

enum class TdxArrowDirection { Right, Down };
enum class TdxArrowState { Disabled, Normal, Hot };
void Office11PaintItemArrow(HDC DC, const TRect& R, TdxArrowDirection Direction, TdxArrowState State);
void Office11PaintArrowOfSize(HDC DC, const TRect& R, TdxArrowDirection Direction, Integer Size,
                              TdxArrowState State);
// Three rows of grip dots in the bottom-right corner; clDefault means the grip brushes.
void Office11PaintSizeGrip(HDC DC, const TRect& R, TColor First = clDefault, TColor Second = clDefault);

void InitializedxOffice11();
void FinalizedxOffice11();
