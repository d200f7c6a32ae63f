// Rectangle routines and the alignment-to-text-flag table shared by the label and the progress
// bar, and the selection of a rotated font.
#pragma once

#include "cxEdit.h"
#include "cxGraphics.h"

void AddToRectSides(TRect& R, Integer DLeft, Integer DTop, Integer DRight, Integer DBottom);
// The rectangle moved by DX, DY.
TRect Moved(TRect R, Integer DX, Integer DY);
// Width and height, never negative.
Integer ClampedRectWidth(const TRect& R);
Integer ClampedRectHeight(const TRect& R);
// Base with the flags of the alignment added: DrawText flags with WindowsFlags, else the canvas
// text flags of TcxCanvas::PaintText.
Integer AlignmentToTextFlags(Integer Base, TAlignment Horz, TcxEditVertAlignment Vert, bool EndEllipsis, bool WordWrap,
                             Integer TabWidth, bool WindowsFlags, bool ShowPrefix);
// Puts the font on the canvas; for a TrueType face (every face the platform maps) turned by the
// angle in degrees. Answers whether the face is TrueType.
bool SelectRotatedFont(TCanvas* ACanvas, TFont* AFont, Integer Angle);

// Runs the step inside the properties' update bracket, which is closed also when the step fails.
template <class F>
void WithinPropertiesUpdate(TcxCustomEditProperties* AProperties, F AStep) {
  AProperties->BeginUpdate();
  try {
    AStep();
  } catch (...) {
    AProperties->EndUpdate();
    throw;
  }
  AProperties->EndUpdate();
}

// Keeps a canvas font across a measuring or painting step, also when it fails.
class TFontKeeper {
public:
  explicit TFontKeeper(TCanvas* ACanvas) : FCanvas(ACanvas) { FSaved.Assign(ACanvas->Font()); }
  ~TFontKeeper() { FCanvas->Font()->Assign(&FSaved); }
  TFontKeeper(const TFontKeeper&) = delete;
  TFontKeeper& operator=(const TFontKeeper&) = delete;

private:
  TCanvas* FCanvas;
  TFont FSaved;
};
