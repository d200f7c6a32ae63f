// The Office 2003 palette of the rows, a weighted blend and a second alpha-aware picture routine.
#pragma once

#include "NxSharedCommon.h"

TColor BlendByWeight(TColor A, TColor B, int Weight);
// Entry Index of the palette: the themed column while styles are available, else the classic one.
TColor OfficeColor(int Index);
TColor OfficeColor(int Index, bool Themed);
void DrawGraphicAlpha(TCanvas* Canvas, int X, int Y, TGraphic* Graphic);
void DrawTextSimple(TCanvas* Canvas, const TRect& R, const String& Text, bool RightToLeft);
