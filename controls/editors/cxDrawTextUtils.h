// The library's text engine: lays a text out in rows (word and character breaking, justified and
// distributed rows, a row limit, an end ellipsis per row, indents) and paints the rows with a
// highlighted selection. Text is UTF-8; a character's bytes always stay on one row.
#pragma once

#include "Graphics.h"

#include <vector>

class TcxCanvas;

using TcxTextOutFlags = Cardinal;

// These five values share the low bits as consecutive numbers, not as separate flags. tofJustify
// (3) holds the bits of both tofCenter (1) and tofRight (2), so the alignment has to be masked out
// and compared as a whole; testing it with a single bit would mistake a justified text for a
// centred one.
constexpr TcxTextOutFlags tofLeft = 0, tofCenter = 1, tofRight = 2, tofJustify = 3, tofDistribute = 4;
// The vertical alignment is a number too, kept in bits 4 and 5: tofVDistribute (0x30) equals
// tofVCenter | tofBottom, so combining those two asks for distributed rows.
constexpr TcxTextOutFlags tofTop = 0x00, tofVCenter = 0x10, tofBottom = 0x20, tofVDistribute = 0x30;
// From here on each value is one bit of its own and may be added to one horizontal and one
// vertical alignment. For example tofRight | tofBottom | tofWordBreak is 0x122.
constexpr TcxTextOutFlags tofKeepLeft = 0x40, tofKeepTop = 0x80, tofWordBreak = 0x100, tofSingleLine = 0x200,
                          tofExpandTabs = 0x400, tofEndEllipsis = 0x800, tofExternalLeading = 0x2000,
                          tofWholeRows = 0x4000, tofNoClip = 0x8000, tofCharBreak = 0x20000,
                          tofCalcRect = 0x100000, tofRowCount = 0x200000;

struct TcxTextParams {
  Integer TextHeight = 0;
  Integer Leading = 0;
  Integer RowHeight = 0;
  Integer EllipsisWidth = 0;
  Byte BreakChar = ' ';
  Integer HorzAlignment = tofLeft;
  Integer VertAlignment = tofTop;
  bool KeepLeft = false, KeepTop = false, WordBreak = false, SingleLine = false, ExpandTabs = false,
       EndEllipsis = false, ExternalLeading = false, WholeRows = false, NoClip = false, CharBreak = false,
       CalcRect = false, RowCount = false;
  Integer MaxCharWidth = 0;
  Byte CharSet = 0;
};

// A row holds a plain pointer and a length, so it owns no characters: the text it points into must
// outlive the row list, and Text need not end with a zero at TextLength.
struct TcxTextRow {
  const char* Text = nullptr;
  Integer TextLength = 0;
  Integer Width = 0;
  Integer Height = 0;
  Integer BreakCount = 0;
  Integer X = 0;
  Integer Y = 0;
  Integer StartOffset = 0;
};
using TcxTextRows = std::vector<TcxTextRow>;

// R is taken by reference and is not const, so a caller that needs its rectangle unchanged should
// pass a copy.
Integer TextOutFormatted(HDC ADC, const char* AText, TRect& R, TcxTextOutFlags AFormat, Integer ASelStart,
                         Integer ASelLength, TColor ASelBkColor, TColor ASelTextColor, Integer AMaxRowCount = 0,
                         Integer ALeftIndent = 0, Integer ARightIndent = 0);
Integer TextOutFormattedOnCanvas(TCanvas* ACanvas, const char* AText, TRect& R, TcxTextOutFlags AFormat,
                                 Integer ASelStart, Integer ASelLength, TColor ASelBkColor, TColor ASelTextColor,
                                 Integer AMaxRowCount = 0, Integer ALeftIndent = 0, Integer ARightIndent = 0);
Integer TextOutOnCanvas(TCanvas* ACanvas, const char* AText, TRect& R, TcxTextOutFlags AFormat,
                        Integer AMaxRowCount = 0, Integer ALeftIndent = 0, Integer ARightIndent = 0);
Integer DrawTextInDCColor(HDC ADC, const char* AText, TRect& R, TcxTextOutFlags AFormat, Integer AMaxRowCount = 0,
                          Integer ALeftIndent = 0, Integer ARightIndent = 0);

void InitTextParams(HDC ADC, TcxTextOutFlags AFormat, TcxTextParams& AParams);
void InitTextParamsOnCanvas(TCanvas* ACanvas, TcxTextOutFlags AFormat, TcxTextParams& AParams);
// ARows and ARowCount come out of this call and go on into LayoutRows and DrawTextRows. The count
// travels beside the vector, so use it rather than the vector's size.
bool BreakTextIntoRows(HDC ADC, const char* AText, const TRect& R, const TcxTextParams& AParams, TcxTextRows& ARows,
                       Integer& ARowCount, Integer AMaxRowCount = 0);
bool BreakTextIntoRowsOnCanvas(TCanvas* ACanvas, const char* AText, const TRect& R, const TcxTextParams& AParams,
                               TcxTextRows& ARows, Integer& ARowCount, Integer AMaxRowCount = 0);
void LayoutRows(HDC ADC, const TRect& R, const TcxTextParams& AParams, TcxTextRows& ARows, Integer ARowCount);
void DrawTextRows(HDC ADC, const TRect& R, const TcxTextParams& AParams, TcxTextRows& ARows, Integer ARowCount,
                  Integer ASelStart, Integer ASelLength, TColor ASelBkColor, TColor ASelTextColor, bool ATextCut);
Integer MaxRowWidth(const TcxTextRows& ARows, Integer ACount);
TRect ApplyTextIndents(const TRect& R, const TcxTextParams& AParams, Integer ALeftIndent, Integer ARightIndent);
TRect RemoveTextIndents(const TRect& R, const TcxTextParams& AParams, Integer ALeftIndent, Integer ARightIndent);
TSize MeasureTextPart(HDC ADC, const char* AText, Integer ACount, bool AExpandTabs);
