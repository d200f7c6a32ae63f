// Painting one section of a platform header window through the look-and-feel painter. The header's
// owner answers the section request (0x807D) with what the section shows.
#pragma once

#include "CommCtrl.h"
#include "ImgList.h"
#include "StdCtrls.h"
#include "cxGraphics.h"
#include "cxLookAndFeelPainters.h"
#include "cxLookAndFeels.h"

// The header section request: wParam the display position, lParam a THeaderItemInfo to fill. To a
// list view it asks for a section; the same number means something else to other classes.
constexpr UINT CM_HEADERITEMINFO = 0x807D;

struct THeaderItemInfo {
  Integer ImageIndex = -1;  // -1: no image (also the area right of the last column)
  TRect Rect{};             // header client coordinates
  TAlignment Alignment = taLeftJustify;
  Byte SortMark = 0;        // 0 none, 1 ascending, else descending
  TcxButtonState State = cxbsDefault;
  String Text;
};

// A plain synchronous send.
LRESULT cxHeaderSendMessage(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam);

// Paints section AIndex (0 .. number of columns; the last paints the area right of the columns) of
// the header window on ACanvas, whose brush colour, font and font colour the caller has set. The
// canvas's clip region and brush colour are the same afterwards, also when the painter raises.
void DrawHeaderSection(HWND AHeader, Integer AIndex, TcxCanvas* ACanvas, TCustomImageList* AImages,
                       TcxLookAndFeel* ALookAndFeel);
