// Button drawing of the class library: the layouts and styles of glyph buttons and the classic
// push-button face.
#pragma once

#include "Controls.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
VC_ENUM_NAMES(TButtonLayout, "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom")
enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };
VC_ENUM_NAMES(TButtonStyle, "bsAutoDetect", "bsWin31", "bsNew")

// The class library draws new-style (one-pixel bevel) controls on this system.
inline bool NewStyleControls() { return true; }

// A push-button face on Client: a black ring when focused (or an old-style button), the bevel of
// BevelWidth pixels (sunken while down), the face filled; answers the face inside the bevel.
// An old-style rounded button leaves its four corner pixels alone.
TRect DrawButtonFace(TCanvas* Canvas, const TRect& Client, Integer BevelWidth, TButtonStyle Style, bool IsRounded,
                     bool IsDown, bool IsFocused);
