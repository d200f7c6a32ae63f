// Drawing routines the editors share: filling and one-pixel lines, solid arrows, glyphs through
// an off-screen bitmap, edit button margins, colours by system or painter, and the conversion
// between the canvas text flags and the text engine's flags.
#pragma once

#include "ImgList.h"
#include "cxDrawTextUtils.h"
#include "cxGraphics.h"
#include "cxLookAndFeelPainters.h"
#include "cxLookAndFeels.h"

#include <string>
#include <vector>

// Arrow directions of the editors' solid arrows.
enum TcxEditArrowDirection : Byte { eadUp = 0, eadDown = 1, eadLeft = 2, eadRight = 3 };

enum TcxEditButtonStyle { btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat, btsOffice11 };
VC_ENUM_NAMES(TcxEditButtonStyle, "btsDefault", "bts3D", "btsFlat", "btsSimple", "btsHotFlat", "btsUltraFlat",
              "btsOffice11")

void FillRectByBrush(HDC ADC, const TRect& R, HBRUSH ABrush);
void FillRectWithColor(TcxCanvas* ACanvas, const TRect& R, TColor AColor);
// The strips of Outer outside Inner; the whole of Outer when Inner is empty.
void FillRectAroundRect(TcxCanvas* ACanvas, const TRect& AOuter, const TRect& AInner, HBRUSH ABrush);
// One-pixel lines through the points 0 .. ALastIndex, the last point included.
void DrawPixelPolyline(TcxCanvas* ACanvas, const std::vector<TPoint>& APoints, Integer ALastIndex, TColor AColor,
                       bool AUseBrush);
// Borders: 1 left, 2 top, 4 right, 8 bottom; the rect shrinks past each line drawn.
void DrawEdgeLines(TcxCanvas* ACanvas, TRect& R, Integer ABorders, TColor AColor);
void DrawSolidArrows(TcxCanvas* ACanvas, Integer ASize, const TRect& R, TcxEditArrowDirection ADirection,
                     Integer AExtraArrows, bool APressed, TColor AColor);
TSize ArrowSizeFor(const TSize& ABoxSize, TcxEditArrowDirection ADirection);

bool GlyphIsUsable(TBitmap* AGlyph);
void DrawGlyphOnCanvas(TCanvas* ACanvas, Integer X, Integer Y, TBitmap* AGlyph, bool AEnabled, TColor ABackgroundColor,
                       TBitmap* AOffScreen = nullptr);
void DrawGlyphAt(TcxCanvas* ACanvas, Integer X, Integer Y, TBitmap* AGlyph, bool AEnabled, TColor ABackgroundColor,
                 TBitmap* AOffScreen = nullptr);
void DrawImageListImage(TcxCanvas* ACanvas, TCustomImageList* AImages, Integer AIndex, TBitmap* AOffScreen,
                        TColor ABackgroundColor, bool AEnabled, const TRect& R);

// The vertical content margin of a button style (a native button: its theme's content margins).
Integer EditButtonVerticalMargins(TcxCanvas* ACanvas, TcxEditButtonStyle AStyle, bool ANative);
TcxCustomLookAndFeelPainterClass EditPainterClass(bool ANative, TcxLookAndFeelKind AKind);
// Set once at start-up: hot-light colours exist on Windows 98/ME and on the 5.x systems only.
void DetectHotLightSupport();
TColor HotLightColor();
TColor HighlightBorderColor(bool AOffice11);
TColor UltraFlatButtonFaceColor(bool APressed, bool AOffice11);
void AssignLogFontToCanvas(TcxCanvas* ACanvas, const LOGFONT& ALogFont);
bool ReadCanvasLogFont(TcxCanvas* ACanvas, LOGFONT& ALogFont);

// Between the canvas text flags and the text engine's; alignment left and top carry no bit.
TcxTextOutFlags TextFlagsToEngineFlags(Integer AFlags);
Integer EngineFlagsToTextFlags(TcxTextOutFlags AFlags);

// The code points of UTF-8 text (a malformed byte stands for itself), and back.
std::u32string Utf8ToCodePoints(const String& AText);
String CodePointToUtf8(char32_t C);
String CodePointsToUtf8(const std::u32string& ACodePoints);
