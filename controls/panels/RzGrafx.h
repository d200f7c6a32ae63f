// Pixel work shared by the family: bitmaps drawn with one colour left out (stretched, whole or
// tiled), two-colour gradients in ten shapes painted through an off-screen bitmap, and the
// parent's image painted under a transparent child.
#pragma once

#include "RzCommon.h"

// The source part of Bitmap stretched into Dest; pixels of TransparentColor leave the canvas as is.
void StretchTransparentBitmap(TCanvas* Canvas, TBitmap* Bitmap, const TRect& Dest, TColor TransparentColor,
                              const TRect& Source);
// The same through an AND mask and an OR copy; the canvas keeps copy mode SRCPAINT afterwards.
void BlitMaskedBitmap(TCanvas* Canvas, TBitmap* Bitmap, const TRect& Dest, TColor TransparentColor,
                      const TRect& Source);
// Bitmap repeated over R, the last column and row cut.
void TileMaskedBitmap(TCanvas* Canvas, TBitmap* Bitmap, const TRect& R, TColor TransparentColor);
void StretchMaskedBitmap(TCanvas* Canvas, TBitmap* Bitmap, const TRect& R, TColor TransparentColor);

// ColorSteps sets the least number of pixels a band of one colour spans (1 = every change).
void PaintGradientArea(TCanvas* Canvas, const TRect& R, TGradientDirection Direction, TColor StartColor,
                       TColor StopColor, Byte ColorSteps);

// The parent's background and content under Control, painted into DC.
void DrawParentBackdrop(TControl* Control, HDC DC, bool InvalidateParent);
void DrawParentBackdropOnCanvas(TControl* Control, TCanvas* Canvas, bool InvalidateParent);
