// One sheet of every element a painter draws, in its states: the picture compared pixel for pixel
// with the reviewed images, and shown side by side on the desktop.
#pragma once

#include "cxLookAndFeelPainters.h"

#include <vector>

struct TPainterSheetElement {
  String Name;
  TRect Bounds;
};

constexpr Integer PainterSheetWidth = 320, PainterSheetHeight = 230;

// Paints the sheet at the canvas's origin over a clBtnFace background; answers where each element lies.
std::vector<TPainterSheetElement> PaintPainterSheet(TcxCustomLookAndFeelPainter* APainter, TcxCanvas* ACanvas);

// The five built-in looks in sheet order, with the file names of their images.
struct TPainterSheetLook {
  const char* Name;
  TcxCustomLookAndFeelPainter* Painter;
};
std::vector<TPainterSheetLook> PainterSheetLooks();
