// The plus/minus box of rows with children, and clipping a canvas to one row.
#pragma once

#include "Graphics.h"

void DrawExpandingButton(TCanvas* Canvas, TPoint P, bool Expanded, TColor MarginColor, bool TopLevel);
void ClipToRect(TCanvas* Canvas, const TRect& R);
