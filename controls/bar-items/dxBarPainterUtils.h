// Small drawing helpers the painter units share.
#pragma once

#include "Gdi.h"
#include "Graphics.h"

struct TdxBarWindowMetrics;

namespace dxBarPaint {

inline TColor SysColor(Integer Index) { return static_cast<TColor>(GetSysColor(Index)); }

inline void FillSolid(HDC DC, const TRect& R, TColor Color) {
  if (R.right <= R.left || R.bottom <= R.top) return;
  HBRUSH b = CreateSolidBrush(ColorToRGB(Color));
  FillRect(DC, &R, b);
  DeleteObject(b);
}

inline void FrameSolid(HDC DC, const TRect& R, TColor Color) {
  HBRUSH b = CreateSolidBrush(ColorToRGB(Color));
  FrameRect(DC, &R, b);
  DeleteObject(b);
}

// Where a look draws nothing of its own the window's background shows.
void DrawWindowBackgroundIn(HDC DC, const TdxBarWindowMetrics& Window, const TRect& R);

}  // namespace dxBarPaint

// The manager's flat colours as brushes (0 border, 1 toolbar, 2 down, 3 down-selected, 4 selected)
// and the brush of an Office 11 palette entry; both kept until the painters are finalized.
HBRUSH dxBarFlatBrush(Integer Index);
HBRUSH dxBarOffice11EntryBrush(Integer Entry);
