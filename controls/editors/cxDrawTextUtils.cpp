/*
 * Breaks UTF-8 text into rows, places them in a rectangle and draws them through GDI, or only
 * measures them. TextOutFormatted runs the whole path: InitTextParams turns flags and font metrics
 * into parameters, BreakTextIntoRows cuts the text, LayoutRows sets the positions, and
 * DrawTextRows paints. The rows point into the caller's text instead of copying it, so the text
 * must stay alive and unchanged while they are in use. Widths come from the font selected in the
 * DC, so that font must stay the same from the first step to the last. Lengths, offsets and
 * selections count bytes, not characters.
 */
#include "cxDrawTextUtils.h"

#include "cxGraphics.h"

#include <algorithm>
#include <cstring>

namespace {

const char Ellipsis[] = "...";
constexpr Integer EllipsisLength = sizeof(Ellipsis) - 1;

// Bytes of the UTF-8 character whose first byte is C (a stray continuation byte counts alone).
inline Integer CharBytes(unsigned char C) {
  if (C < 0xC0) return 1;
  if (C < 0xE0) return 2;
  if (C < 0xF0) return 3;
  return 4;
}

// Bytes of the character at I, never running past the end.
inline Integer CharBytesAt(const char* AText, Integer I, Integer ALength) {
  Integer N = CharBytes(static_cast<unsigned char>(AText[I]));
  // Starts at one, so loops that advance by this result move on even over a malformed byte. A
  // three-byte lead followed by a plain letter gives 1.
  Integer K = 1;
  while (K < N && I + K < ALength && (static_cast<unsigned char>(AText[I + K]) & 0xC0) == 0x80) ++K;
  return K;
}

inline bool IsContinuation(char C) { return (static_cast<unsigned char>(C) & 0xC0) == 0x80; }

// The nearest character boundary at or below N, but at least the end of the first character.
Integer BoundaryDown(const char* AText, Integer N, Integer ALength) {
  const Integer First = CharBytesAt(AText, 0, ALength);
  while (N > First && N < ALength && IsContinuation(AText[N])) --N;
  return std::max(N, First);
}

// Expects N to be a character boundary below ALength, because it reads the byte at N.
Integer NextBoundary(const char* AText, Integer N, Integer ALength) {
  return std::min(ALength, N + CharBytesAt(AText, N, ALength));
}

// Gives the start of the character that ends at N; zero stays zero.
Integer PrevBoundary(const char* AText, Integer N) {
  if (N <= 0) return 0;
  --N;
  while (N > 0 && IsContinuation(AText[N])) --N;
  return N;
}

Integer RectWidth(const TRect& R) { return R.right - R.left; }
Integer RectHeight(const TRect& R) { return R.bottom - R.top; }

Integer Measure(HDC DC, const TcxTextParams& P, const char* AText, Integer ACount) {
  return MeasureTextPart(DC, AText, ACount, P.ExpandTabs).cx;
}

// The longest prefix (whole characters, at least one) no wider than AMax, and its width. A text far
// wider than the row is walked from its start instead (result 0, width 0).
Integer FitCharCount(HDC DC, const TcxTextParams& P, const char* AText, Integer ALength, Integer AMax,
                     Integer& AWidth) {
  // AMax must be positive, since it is a divisor below; BreakRow passes at least 1.
  AWidth = 0;
  if (ALength <= 0) return 0;
  SIZE Whole{};
  GetTextExtentPoint32(DC, AText, ALength, &Whole);
  // For a limit of 100, a text 900 wide gives 9 and is left to the caller's walk, while one 899
  // wide gives 8 and is searched here.
  if (Whole.cx / AMax > 8) return 0;
  Integer C = ALength;
  Integer W = P.ExpandTabs ? Measure(DC, P, AText, C) : Whole.cx;
  const Integer First = CharBytesAt(AText, 0, ALength);
  // Halves the prefix until it fits or only the first character is left, which keeps the measured
  // strings short before the finer search starts.
  while (C > First && W > AMax) {
    C = BoundaryDown(AText, C / 2, ALength);
    W = Measure(DC, P, AText, C);
  }
  // Even the first character is too wide. It is returned anyway, with its real width, so the
  // result is not empty.
  if (W > AMax) {
    AWidth = W;
    return C;
  }
  Integer Lo = C, LoWidth = W, Hi = ALength;
  // Lo is a prefix known to fit, and Hi is the longest one still possible; both stay on character
  // boundaries.
  while (Lo < Hi) {
    Integer M = BoundaryDown(AText, (Lo + Hi + 1) / 2, ALength);
    // The midpoint can fall back onto Lo inside a multi-byte character, and the loop would then
    // never end. With Lo 3, Hi 6 and one three-byte character between them, 5 drops to 3 and is
    // moved up to 6.
    if (M <= Lo) M = NextBoundary(AText, Lo, ALength);
    const Integer MW = Measure(DC, P, AText, M);
    if (MW <= AMax) {
      Lo = M;
      LoWidth = MW;
      if (MW == AMax) break;
    } else {
      Hi = PrevBoundary(AText, M);
    }
  }
  AWidth = LoWidth;
  return Lo;
}

// The widths of a text's prefixes, per byte, measured on demand in growing steps.
class TExtents {
public:
  TExtents(HDC DC, const char* AText, Integer ALength, Integer AWidth)
      : FDC(DC), FText(AText), FLength(ALength), FGuess(std::max(AWidth, 1) / 3 + 16) {}
  // The width of the text through byte I.
  Integer Through(Integer I) {
    if (I >= FMeasured) Grow(I + 1);
    return Buffer()[I];
  }

private:
  static std::vector<INT>& Buffer() {
    static thread_local std::vector<INT> B;
    return B;
  }
  void Grow(Integer Need) {
    // The measured prefix at least doubles each time. A width of 300 starts with 300 / 3 + 16 =
    // 116 bytes, then 232, then 464, capped at the text length.
    Integer N = std::max<Integer>(FMeasured * 2, FGuess);
    N = std::min(FLength, std::max(N, Need));
    std::vector<INT>& B = Buffer();
    if (static_cast<Integer>(B.size()) < N) B.resize(N);
    SIZE S{};
    // With no fit count requested, GDI ignores the width limit and fills in a running width for
    // the entire prefix.
    GetTextExtentExPoint(FDC, FText, N, -1, nullptr, B.data(), &S);
    FMeasured = N;
  }
  HDC FDC;
  const char* FText;
  Integer FLength;
  Integer FGuess;
  Integer FMeasured = 0;
};

void MeasureRow(HDC DC, const TcxTextParams& P, TcxTextRow& Row) {
  const TSize S = MeasureTextPart(DC, Row.Text, Row.TextLength, P.ExpandTabs);
  Row.Width = S.cx;
  Row.Height = S.cy;
}

// Takes one row from the text and advances the text past it and its separators.
void BreakRow(HDC DC, const char*& AText, Integer& ARemaining, Integer AWidth, bool ALast, const TcxTextParams& P,
              TcxTextRow& Row) {
  Row = TcxTextRow{};
  if (!AText) return;
  Row.Text = AText;
  const bool Justified = P.HorzAlignment == tofJustify || P.HorzAlignment == tofDistribute;
  // Justified and distributed text wraps even without the word-break flag; single-line overrides
  // both.
  const bool CanWrap = !P.SingleLine && (P.WordBreak || Justified);
  const bool CharBreak = CanWrap && P.CharBreak;
  // This row takes in all the text that follows, so that its overflow can be shown as an ellipsis.
  const bool EllipsisRow = ALast && P.EndEllipsis && !P.WholeRows && !P.NoClip && !Justified;
  // When false, width does not matter and the row runs to the next line break or the end of the
  // text.
  const bool Tracked = CanWrap || EllipsisRow || P.SingleLine;
  Integer FW = 0;
  Integer Fit = 0;
  // Untabbed rows read every prefix width from one measuring of a prefix long enough to pass the
  // width (widths add up character by character); tabbed rows fit by halving and searching.
  TExtents Extents(DC, AText, ARemaining, AWidth);
  if (Tracked && P.ExpandTabs) Fit = FitCharCount(DC, P, AText, ARemaining, std::max(AWidth, 1), FW);
  Integer LastSpace = -1;
  Integer I = 0;
  while (I < ARemaining) {
    const char Ch = AText[I];
    const Integer N = CharBytesAt(AText, I, ARemaining);
    // In a single-line or ellipsis row, line breaks are ordinary characters and do not end the
    // row.
    if ((Ch == '\r' || Ch == '\n') && !(P.SingleLine || EllipsisRow)) {
      Row.TextLength = I;
      // A break count of zero keeps DrawTextRows from stretching a row that ends at a line break.
      // Distributed rows keep their count and are stretched.
      if (P.HorzAlignment == tofJustify) Row.BreakCount = 0;
      break;
    }
    Row.TextLength = I + N;
    if (Ch == ' ' || Ch == '\t') {
      ++Row.BreakCount;
      LastSpace = I;
    }
    // Bytes before Fit are already known to fit, so they are not measured again.
    if (Tracked && I >= Fit) {
      if (P.ExpandTabs)
        FW = Measure(DC, P, AText, I + N);
      else
        FW = Extents.Through(I + N - 1);
      if (FW > AWidth) {
        // The overflowing character stays in the row. That makes Row.Width exceed the rectangle,
        // which is how DrawTextRows knows that an ellipsis is needed.
        if (EllipsisRow || P.SingleLine) break;
        // Wraps after the last space. If "one two three" overflows inside "three", LastSpace is 7
        // and the row is the 8 bytes "one two ". When the overflowing character is itself a space,
        // it stays at the row's end. With neither a space nor character breaking, the word runs on
        // past the width.
        if (LastSpace >= 0) {
          Row.TextLength = LastSpace + 1;
          break;
        }
        if (CharBreak) {
          // At I = 0 the length already covers the first character, which is kept however wide it
          // is.
          if (I > 0) Row.TextLength = I;
          break;
        }
      }
    }
    I += N;
  }
  // Trailing blanks must not take a share of the stretching: "one two " shrinks to 7 bytes, and
  // its break count goes from 2 to 1. The count may already be zero after a line break, hence the
  // test before the decrement.
  if (Justified)
    while (Row.TextLength > 0 && (AText[Row.TextLength - 1] == ' ' || AText[Row.TextLength - 1] == '\t')) {
      --Row.TextLength;
      if (Row.BreakCount > 0) --Row.BreakCount;
    }
  MeasureRow(DC, P, Row);
  // Swallows the spaces after the row, then at most one tab and one CR, LF or CR LF. Stopping
  // after one line break keeps blank lines: "a\n\nb" gives "a", an empty row and "b". Spaces after
  // the break belong to the next row.
  Integer Skip = Row.TextLength;
  while (Skip < ARemaining && AText[Skip] == ' ') ++Skip;
  if (Skip < ARemaining && AText[Skip] == '\t') ++Skip;
  bool SkippedCR = false;
  if (Skip < ARemaining && AText[Skip] == '\r') {
    ++Skip;
    SkippedCR = true;
  }
  if (Skip < ARemaining && AText[Skip] == '\n') ++Skip;
  AText += Skip;
  ARemaining -= Skip;
  // A row that wrapped just before a CR, or that used up the text, closes its paragraph and is not
  // stretched.
  if ((SkippedCR || ARemaining == 0) && P.HorzAlignment == tofJustify) Row.BreakCount = 0;
}

// AHeight already includes the row being asked about. In a rectangle 50 high with rows of 20,
// top-aligned text gets a third, partly visible row (60 > 50), but with whole rows it stops at the
// second (40 + 20 > 50). Other alignments and measuring ignore the height and obey only the row
// limit.
bool IsLastRow(const TcxTextParams& P, const TRect& R, Integer ACount, Integer AMaxRows, Integer AHeight) {
  if (P.SingleLine) return true;
  if (P.VertAlignment != tofTop || P.CalcRect) return AMaxRows > 0 && ACount >= AMaxRows;
  if (!P.WholeRows || P.NoClip) return AHeight > RectHeight(R);
  return AHeight + P.RowHeight > RectHeight(R);
}

// Restores the DC's clip region when it goes.
class TClipSaver {
public:
  // SaveDC stores the whole DC state, so text colour and justification are restored along with the
  // clip. RestoreDC by level also discards any later saves still on the stack.
  explicit TClipSaver(HDC DC) : FDC(DC), FLevel(SaveDC(DC)) {}
  ~TClipSaver() { RestoreDC(FDC, FLevel); }
  TClipSaver(const TClipSaver&) = delete;
  TClipSaver& operator=(const TClipSaver&) = delete;

private:
  HDC FDC;
  int FLevel;
};

void DrawEllipsis(HDC DC, const TcxTextParams& P, const TRect& Area, Integer X, Integer Y) {
  if (X >= Area.right) return;
  UINT Options = 0;
  // Clips only when the dots would cross the right edge: at X 95 with a width of 9 and an edge of
  // 100, they would end at 104.
  if (!P.NoClip && X + P.EllipsisWidth > Area.right) Options = ETO_CLIPPED;
  ExtTextOut(DC, X, Y, Options, &Area, Ellipsis, EllipsisLength, nullptr);
}

// A row placed at rect.Left keeps the ellipsis there; a centred or right-aligned row ends its own text.
Integer EllipsisX(const TcxTextRow& Row, const TRect& R, const TcxTextParams& P) {
  if (P.HorzAlignment == tofCenter || P.HorzAlignment == tofRight) return Row.X + Row.Width;
  return R.left + Row.Width;
}

}  // namespace

TSize MeasureTextPart(HDC ADC, const char* AText, Integer ACount, bool AExpandTabs) {
  TSize S{0, 0};
  // The slower tabbed measuring runs only if the part really holds a tab. A negative count is
  // raised to zero, since memchr would take it as a huge size.
  if (!AExpandTabs || !std::memchr(AText, '\t', std::max(ACount, 0))) {
    GetTextExtentPoint32(ADC, AText, ACount, &S);
    return S;
  }
  // GetTabbedTextExtent packs width and height into 16 bits each, so a width above 65,535 would be
  // cut off. Long parts are measured through DrawText's rectangle instead.
  if (ACount > 4096) {
    TRect R{0, 0, 0, 0};
    S.cy = DrawText(ADC, AText, ACount, &R, DT_NOPREFIX | DT_CALCRECT | DT_EXPANDTABS | DT_SINGLELINE);
    S.cx = R.right - R.left;
    return S;
  }
  const DWORD E = GetTabbedTextExtent(ADC, AText, ACount, 0, nullptr);
  S.cx = LOWORD(E);
  S.cy = HIWORD(E);
  return S;
}

void InitTextParams(HDC ADC, TcxTextOutFlags AFormat, TcxTextParams& P) {
  TEXTMETRIC TM{};
  GetTextMetrics(ADC, &TM);
  // Clears every field first, so nothing survives from an earlier use. The result fits only the
  // font selected now and must be rebuilt when that changes.
  P = TcxTextParams{};
  P.ExternalLeading = AFormat & tofExternalLeading;
  P.TextHeight = TM.tmHeight;
  P.Leading = P.ExternalLeading ? TM.tmExternalLeading : 0;
  P.RowHeight = P.TextHeight + P.Leading;
  P.EndEllipsis = AFormat & tofEndEllipsis;
  if (P.EndEllipsis) {
    SIZE S{};
    GetTextExtentPoint32(ADC, Ellipsis, EllipsisLength, &S);
    P.EllipsisWidth = S.cx;
  }
  P.BreakChar = static_cast<Byte>(TM.tmBreakChar);
  // The alignments are values within a bit field, not separate flags, so they are masked out here
  // and compared for equality elsewhere.
  P.HorzAlignment = static_cast<Integer>(AFormat & 0x7);
  P.VertAlignment = static_cast<Integer>(AFormat & 0x30);
  P.KeepLeft = AFormat & tofKeepLeft;
  P.KeepTop = AFormat & tofKeepTop;
  P.WordBreak = AFormat & tofWordBreak;
  P.SingleLine = AFormat & tofSingleLine;
  P.ExpandTabs = AFormat & tofExpandTabs;
  P.WholeRows = AFormat & tofWholeRows;
  P.NoClip = AFormat & tofNoClip;
  // UTF-8 text never forces character breaking: its sequences stay whole anyway.
  P.CharBreak = AFormat & tofCharBreak;
  P.CalcRect = AFormat & tofCalcRect;
  P.RowCount = AFormat & tofRowCount;
  P.MaxCharWidth = TM.tmMaxCharWidth;
  P.CharSet = TM.tmCharSet;
}

void InitTextParamsOnCanvas(TCanvas* ACanvas, TcxTextOutFlags AFormat, TcxTextParams& AParams) {
  InitTextParams(ACanvas->Handle(), AFormat, AParams);
}

// Returns false only if the row limit left text over in multi-line drawing; text cut off by the
// rectangle's height still returns true.
bool BreakTextIntoRows(HDC ADC, const char* AText, const TRect& R, const TcxTextParams& P, TcxTextRows& ARows,
                       Integer& ARowCount, Integer AMaxRowCount) {
  ARows.clear();
  ARowCount = 0;
  if (!AText) return true;
  Integer Remaining = static_cast<Integer>(std::strlen(AText));
  // Measuring a single line needs no breaking: the whole text is one row, whatever the rectangle's
  // width.
  if (P.CalcRect && P.SingleLine) {
    ARows.resize(1);
    ARows[0].Text = AText;
    ARows[0].TextLength = Remaining;
    MeasureRow(ADC, P, ARows[0]);
    ARowCount = 1;
    return true;
  }
  const char* Text = AText;
  Integer Height = 0;
  // A final line break adds no empty row: "a\n" leaves nothing after its first row, and the loop
  // ends.
  while (Remaining > 0 && !(AMaxRowCount > 0 && ARowCount >= AMaxRowCount)) {
    ++ARowCount;
    // Grows by four rows at a time; the resize after the loop drops the unused ones.
    if (static_cast<Integer>(ARows.size()) < ARowCount) ARows.resize(ARows.size() + 4);
    Height += P.RowHeight;
    bool Last = IsLastRow(P, R, ARowCount, AMaxRowCount, Height);
    // Taken before BreakRow moves Text forward, but stored after it, because BreakRow resets the
    // row.
    const Integer Offset = static_cast<Integer>(Text - AText);
    BreakRow(ADC, Text, Remaining, RectWidth(R), Last, P, ARows[ARowCount - 1]);
    ARows[ARowCount - 1].StartOffset = Offset;
    if (!Last) Last = Remaining == 0;
    if (Last) break;
  }
  ARows.resize(ARowCount);
  return !(!P.SingleLine && !P.CalcRect && AMaxRowCount > 0 && ARowCount >= AMaxRowCount && Remaining > 0);
}

bool BreakTextIntoRowsOnCanvas(TCanvas* ACanvas, const char* AText, const TRect& R, const TcxTextParams& AParams,
                               TcxTextRows& ARows, Integer& ARowCount, Integer AMaxRowCount) {
  return BreakTextIntoRows(ACanvas->Handle(), AText, R, AParams, ARows, ARowCount, AMaxRowCount);
}

void LayoutRows(HDC, const TRect& R, const TcxTextParams& P, TcxTextRows& ARows, Integer ARowCount) {
  ARowCount = std::min(ARowCount, static_cast<Integer>(ARows.size()));
  if (ARowCount <= 0) return;
  Integer RowHeight = P.RowHeight;
  Integer Extra = 0;
  // Spreads the rows so that the last one's text ends at the bottom edge, but only if the step
  // exceeds the text height. Three rows of text height 16 in a height of 101 leave 85: the step is
  // 42 with 1 left over, which goes to the first gap, so the tops are 0, 43 and 85.
  if (P.VertAlignment == tofVDistribute && ARowCount > 1) {
    const Integer Free = RectHeight(R) - P.TextHeight;
    if (Free / (ARowCount - 1) > P.TextHeight) {
      RowHeight = Free / (ARowCount - 1);
      Extra = Free % (ARowCount - 1);
    }
  }
  // Bottom alignment adds the leading back, because the last row needs no gap below it.
  Integer Top;
  if (P.VertAlignment == tofVCenter)
    Top = R.top + (RectHeight(R) - ARowCount * RowHeight) / 2;
  else if (P.VertAlignment == tofBottom)
    Top = R.bottom - ARowCount * RowHeight + P.Leading;
  else
    Top = R.top;
  // Rows taller than the rectangle would otherwise start above it: 5 rows of 20 centred in 60 give
  // -20, which becomes 0. KeepLeft does the same for wide rows.
  if (P.KeepTop) Top = std::max<Integer>(Top, R.top);
  for (Integer I = 0; I < ARowCount; ++I) {
    TcxTextRow& Row = ARows[I];
    if (P.HorzAlignment == tofCenter)
      Row.X = R.left + (RectWidth(R) - Row.Width) / 2;
    else if (P.HorzAlignment == tofRight)
      Row.X = R.right - Row.Width;
    else
      Row.X = R.left;
    if (P.KeepLeft) Row.X = std::max<Integer>(Row.X, R.left);
    Row.Y = Top;
    Top += RowHeight;
    if (Extra > 0) {
      ++Top;
      --Extra;
    }
  }
}

// Expects rows already placed by LayoutRows. It shortens the row that gets an ellipsis, so the
// rows no longer cover the full text afterwards. ASelStart counts from the start of the whole
// text, not of a row.
void DrawTextRows(HDC ADC, const TRect& R, const TcxTextParams& P, TcxTextRows& ARows, Integer ARowCount,
                  Integer ASelStart, Integer ASelLength, TColor ASelBkColor, TColor ASelTextColor, bool ATextCut) {
  ARowCount = std::min(ARowCount, static_cast<Integer>(ARows.size()));
  const COLORREF SelText = ColorToRGB(ASelTextColor);
  const int OldBkMode = SetBkMode(ADC, TRANSPARENT);
  HBRUSH SelBrush = nullptr;
  // With clNone there is no brush: selected text gets its own colour but no background.
  if (ASelLength > 0 && ASelBkColor != clNone) SelBrush = CreateSolidBrush(ColorToRGB(ASelBkColor));
  const Integer Width = RectWidth(R);
  for (Integer I = 0; I < ARowCount; ++I) {
    TcxTextRow& Row = ARows[I];
    const bool LastRow = I == ARowCount - 1;
    // An empty row has nothing to draw, yet as the last row of a cut text it must still show the
    // ellipsis.
    if (Row.TextLength == 0) {
      if (ATextCut && P.EndEllipsis && LastRow) {
        const TRect Area{R.left, Row.Y, R.right, Row.Y + P.RowHeight};
        DrawEllipsis(ADC, P, Area, EllipsisX(Row, R, P), Row.Y);
      }
      continue;
    }
    TRect Area{R.left, Row.Y, R.right, Row.Y + P.RowHeight};
    const bool HasEllipsis = P.EndEllipsis && LastRow && (ATextCut || Row.Width > Width);
    // Saved before the justification: restoring the row's state must not bring it back.
    TClipSaver RowClip(ADC);
    bool Justifying = false;
    // Measured before any stretching, the row's missing width is shared among its breaks. A row
    // with an ellipsis is about to be shortened and stays unstretched.
    if ((P.HorzAlignment == tofJustify || P.HorzAlignment == tofDistribute) && !HasEllipsis) {
      const Integer Extra = Width - Row.Width;
      if (Row.BreakCount > 0 && Extra > 0) {
        SetTextJustification(ADC, Extra, Row.BreakCount);
        Justifying = true;
      }
    }
    if (!P.NoClip && (Row.Width > Width || Area.top < R.top || Area.bottom > R.bottom)) {
      Area.top = std::max(Area.top, R.top);
      Area.bottom = std::min(Area.bottom, R.bottom);
      IntersectClipRect(ADC, Area.left, Area.top, Area.right, Area.bottom);
    }
    // Makes room for the dots: a width of 100 with an ellipsis of 9 leaves 91 for text. At least
    // one character stays, and the row is measured again because the ellipsis is placed by its new
    // width.
    if (HasEllipsis) {
      INT Fit = 0;
      SIZE S{};
      GetTextExtentExPoint(ADC, Row.Text, Row.TextLength, std::max(0, Width - P.EllipsisWidth), &Fit, nullptr, &S);
      if (Fit <= 0) Fit = CharBytesAt(Row.Text, 0, Row.TextLength);
      Row.TextLength = Fit;
      MeasureRow(ADC, P, Row);
    }
    bool EllipsisDrawn = false;
    // Computed after the shortening, so a selection is limited to the characters still shown.
    const Integer RowStart = Row.StartOffset, RowEnd = Row.StartOffset + Row.TextLength;
    const Integer SelEnd = ASelStart + ASelLength;
    // Both ranges exclude their end. For a row covering 10 to 18 and a selection from 15 of length
    // 10, From is 5 and To is 8, so the span runs from Dx[4] to Dx[7].
    if (ASelLength > 0 && ASelStart < RowEnd && SelEnd > RowStart) {
      const Integer From = std::max(ASelStart, RowStart) - RowStart;
      const Integer To = std::min(SelEnd, RowEnd) - RowStart;
      std::vector<INT> Dx(Row.TextLength);
      INT Fit = 0;
      SIZE S{};
      GetTextExtentExPoint(ADC, Row.Text, Row.TextLength, -1, &Fit, Dx.data(), &S);
      // Extents of the characters before From and through To - 1.
      Integer L = From > 0 ? Dx[From - 1] : 0;
      Integer Rr = To > 0 ? Dx[To - 1] : 0;
      if (AbbreviateByLastChar(P.CharSet, String(Row.Text, Row.TextLength))) {
        // Mirrors the span within the row's width: 20 to 50 in a row of 100 becomes 50 to 80.
        const Integer W = S.cx;
        const Integer NL = W - Rr, NR = W - L;
        L = NL;
        Rr = NR;
      }
      TRect Sel{Row.X + L, Area.top, Row.X + Rr, Area.bottom};
      if (Sel.right > Sel.left && Sel.bottom > Sel.top) {
        {
          // Draws the entire row again, clipped to the selection, so the selected glyphs sit
          // exactly where the normal pass would put them.
          TClipSaver SelClip(ADC);
          IntersectClipRect(ADC, Sel.left, Sel.top, Sel.right, Sel.bottom);
          if (SelBrush) FillRect(ADC, &Sel, SelBrush);
          const COLORREF Old = SetTextColor(ADC, SelText);
          if (P.ExpandTabs)
            TabbedTextOut(ADC, Row.X, Row.Y, Row.Text, Row.TextLength, 0, nullptr, Row.X);
          else
            TextOut(ADC, Row.X, Row.Y, Row.Text, Row.TextLength);
          if (HasEllipsis && SelEnd >= RowEnd) {
            // Back to the row's clip: the ellipsis lies beyond the selected text.
            RestoreDC(ADC, -1);
            // Replaces the level just popped, so SelClip still finds the level it saved when it is
            // destroyed.
            SaveDC(ADC);
            SetTextColor(ADC, SelText);  // the restore took the colour back too
            DrawEllipsis(ADC, P, Area, EllipsisX(Row, R, P), Row.Y);
            EllipsisDrawn = true;
          }
          SetTextColor(ADC, Old);
        }
        // Keeps the normal pass from painting over the selection. It must follow the inner block,
        // whose restore would undo the exclusion.
        ExcludeClipRect(ADC, Sel.left, Sel.top, Sel.right, Sel.bottom);
      }
    }
    if (P.ExpandTabs)
      TabbedTextOut(ADC, Row.X, Row.Y, Row.Text, Row.TextLength, 0, nullptr, Row.X);
    else
      TextOut(ADC, Row.X, Row.Y, Row.Text, Row.TextLength);
    if (HasEllipsis && !EllipsisDrawn) DrawEllipsis(ADC, P, Area, EllipsisX(Row, R, P), Row.Y);
    if (Justifying) SetTextJustification(ADC, 0, 0);
  }
  if (SelBrush) DeleteObject(SelBrush);
  SetBkMode(ADC, OldBkMode);
}

Integer MaxRowWidth(const TcxTextRows& ARows, Integer ACount) {
  ACount = std::min(ACount, static_cast<Integer>(ARows.size()));
  Integer W = 0;
  for (Integer I = 0; I < ACount; ++I) W = std::max(W, ARows[I].Width);
  return W;
}

// RemoveTextIndents is the exact inverse, which lets a measured rectangle go back to the caller
// with its indents included.
TRect ApplyTextIndents(const TRect& R, const TcxTextParams&, Integer ALeftIndent, Integer ARightIndent) {
  return TRect{R.left + ALeftIndent, R.top, R.right - ARightIndent, R.bottom};
}

TRect RemoveTextIndents(const TRect& R, const TcxTextParams&, Integer ALeftIndent, Integer ARightIndent) {
  return TRect{R.left - ALeftIndent, R.top, R.right + ARightIndent, R.bottom};
}

// Null or empty text, or a rectangle with no room left inside the indents, returns 0 and leaves R
// as it was.
Integer TextOutFormatted(HDC ADC, const char* AText, TRect& R, TcxTextOutFlags AFormat, Integer ASelStart,
                         Integer ASelLength, TColor ASelBkColor, TColor ASelTextColor, Integer AMaxRowCount,
                         Integer ALeftIndent, Integer ARightIndent) {
  if (!AText || !*AText) return 0;
  TcxTextParams P;
  InitTextParams(ADC, AFormat, P);
  TRect Work = ApplyTextIndents(R, P, ALeftIndent, ARightIndent);
  // Measuring needs only a width, as the height is what it works out.
  const bool Usable = P.CalcRect ? RectWidth(Work) > 0 : (RectWidth(Work) > 0 && RectHeight(Work) > 0);
  if (!Usable) return 0;
  TcxTextRows Rows;
  Integer Count = 0;
  const bool Whole = BreakTextIntoRows(ADC, AText, Work, P, Rows, Count, AMaxRowCount);
  if (Count == 0) return 0;
  if (P.CalcRect) {
    if (AMaxRowCount > 0) Count = std::min(Count, AMaxRowCount);
    // The widest row sets the width, which can also grow if an unbreakable word overflowed.
    Work.right = Work.left + MaxRowWidth(Rows, Count);
    if (!P.SingleLine) {
      // Breaks again at the new width, so that the bottom edge matches the rectangle handed back.
      BreakTextIntoRows(ADC, AText, Work, P, Rows, Count, AMaxRowCount);
      if (AMaxRowCount > 0) Count = std::min(Count, AMaxRowCount);
    }
    LayoutRows(ADC, Work, P, Rows, Count);
    // The leading below the last row is left out: three top-aligned rows with text height 16 and
    // leading 2 end at 36 + 16 = 52, not 54.
    Work.bottom = Rows[Count - 1].Y + P.TextHeight;
    R = RemoveTextIndents(Work, P, ALeftIndent, ARightIndent);
  } else {
    bool Cut = false;
    if (AMaxRowCount > 0 && Count >= AMaxRowCount) {
      Count = AMaxRowCount;
      // With whole rows, the last row is broken like the others and its width does not reveal the
      // missing text, so DrawTextRows has to be told.
      Cut = !Whole && P.EndEllipsis && P.WholeRows && !P.SingleLine;
    }
    LayoutRows(ADC, Work, P, Rows, Count);
    const Integer Length = static_cast<Integer>(std::strlen(AText));
    // A start outside the text cancels the selection, and an overlong one is trimmed: start 7,
    // length 5 in 10 bytes becomes length 3.
    if (ASelStart < 0 || ASelStart >= Length) ASelLength = 0;
    else if (ASelStart + ASelLength > Length) ASelLength = Length - ASelStart;
    DrawTextRows(ADC, Work, P, Rows, Count, ASelStart, ASelLength, ASelBkColor, ASelTextColor, Cut);
  }
  // The result is a row count if the flag asks for it or the rectangle has no height; otherwise it
  // is the distance from the top to the end of the last row's text.
  if (P.RowCount || RectHeight(Work) == 0) return Count;
  return Rows[Count - 1].Y + P.TextHeight - Work.top;
}

Integer TextOutFormattedOnCanvas(TCanvas* ACanvas, const char* AText, TRect& R, TcxTextOutFlags AFormat,
                                 Integer ASelStart, Integer ASelLength, TColor ASelBkColor, TColor ASelTextColor,
                                 Integer AMaxRowCount, Integer ALeftIndent, Integer ARightIndent) {
  return TextOutFormatted(ACanvas->Handle(), AText, R, AFormat, ASelStart, ASelLength, ASelBkColor, ASelTextColor,
                          AMaxRowCount, ALeftIndent, ARightIndent);
}

// A selection length of 0 means the clNone colours passed here are not painted with.
Integer TextOutOnCanvas(TCanvas* ACanvas, const char* AText, TRect& R, TcxTextOutFlags AFormat, Integer AMaxRowCount,
                        Integer ALeftIndent, Integer ARightIndent) {
  return TextOutFormatted(ACanvas->Handle(), AText, R, AFormat, 0, 0, clNone, clNone, AMaxRowCount, ALeftIndent,
                          ARightIndent);
}

// Sets no text colour, so the text appears in the one already selected in the DC.
Integer DrawTextInDCColor(HDC ADC, const char* AText, TRect& R, TcxTextOutFlags AFormat, Integer AMaxRowCount,
                          Integer ALeftIndent, Integer ARightIndent) {
  return TextOutFormatted(ADC, AText, R, AFormat, 0, 0, clNone, clNone, AMaxRowCount, ALeftIndent, ARightIndent);
}
