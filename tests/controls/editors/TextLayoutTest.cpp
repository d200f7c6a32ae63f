/*
 * Checks how text is broken into rows, how the rows are placed, and how they are painted on the DC
 * of an off-screen pixel sheet. Tests either go step by step, from Params through
 * BreakTextIntoRows and LayoutRows to DrawTextRows, or let TextOutFormatted do the whole job, and
 * then read the pixels back. Expected widths are mostly measured with the font on the same DC, so
 * they follow the font's real metrics instead of fixed numbers. The font must therefore be
 * selected into the DC before anything is measured or broken.
 */
#include "cxDrawTextUtils.h"

#include "DrawingTestUtil.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr COLORREF White = RGB(255, 255, 255);

class TextLayoutTest : public TDrawingTest {
public:
  void SetUp() override {
    TDrawingTest::SetUp();
    Sheet = std::make_unique<TPixelSheet>(400, 200);
    UseFont(Sheet.get());
  }
  // Static and given the sheet, so that a test with a second sheet can set it up the same way.
  // Without this, widths measured on the fixture's sheet would not hold for the other one.
  static void UseFont(TPixelSheet* S) {
    S->Canvas()->Font()->SetName("Tahoma");
    S->Canvas()->Font()->SetSize(10);
    S->Canvas()->Font()->SetColor(clBlack);
    S->Canvas()->Brush()->SetStyle(bsClear);
    // Realize the font on the DC.
    S->Canvas()->Canvas()->TextWidth("x");
  }
  HDC DC() const { return Sheet->DC(); }
  // Measures with whatever state the DC is in, including extra spacing left on it.
  // StretchedRowsLeaveTheDCUnstretched depends on that. The length is in bytes.
  Integer Width(const char* S) const {
    SIZE Sz{};
    GetTextExtentPoint32(DC(), S, static_cast<int>(std::strlen(S)), &Sz);
    return Sz.cx;
  }
  TcxTextParams Params(TcxTextOutFlags F) const {
    TcxTextParams P;
    InitTextParams(DC(), F, P);
    return P;
  }
  std::vector<String> RowTexts(const TcxTextRows& Rows, Integer Count) const {
    std::vector<String> V;
    // Rows[I].Text points into the source string and is not terminated at the row's end, so the
    // length has to go with it. The source string must outlive the rows.
    for (Integer I = 0; I < Count; ++I) V.emplace_back(Rows[I].Text, Rows[I].TextLength);
    return V;
  }
  // The leftmost and rightmost inked columns between two rows of pixels; -1 when none.
  std::pair<int, int> InkSpan(const TPixelSheet& S, int Top, int Bottom) const {
    int L = -1, R = -1;
    // Goes column by column from the left: the first column with ink sets L, and each later one
    // moves R. One inked pixel settles a column, hence the break. Bottom is exclusive and is cut
    // to the sheet, so callers may pass a generous value.
    for (int X = 0; X < S.Width(); ++X)
      for (int Y = std::max(Top, 0); Y < std::min(Bottom, S.Height()); ++Y)
        if (S.At(X, Y) != White) {
          if (L < 0) L = X;
          R = X;
          break;
        }
    return {L, R};
  }
  std::unique_ptr<TPixelSheet> Sheet;
};

// Two paragraphs end in a line break and the third at the terminator, so both kinds of paragraph
// end are covered.
const char* const Paragraphs =
    "one two three four five six seven eight nine ten\r\n"
    "eleven twelve thirteen fourteen fifteen sixteen\r\n"
    "seventeen eighteen nineteen twenty twenty-one";

TEST_F(TextLayoutTest, JustifiedRowsStretchAllButTheLastOfEachParagraph) {
  // Four spare pixels let the first five words fit but leave no room for a sixth, so the first
  // paragraph has to wrap.
  const TRect R{0, 0, Width("one two three four five") + 4, 400};
  for (TcxTextOutFlags Align : {tofJustify, tofDistribute}) {
    SCOPED_TRACE(Align);
    TcxTextParams P = Params(Align | tofWordBreak);
    TcxTextRows Rows;
    Integer Count = 0;
    ASSERT_TRUE(BreakTextIntoRows(DC(), Paragraphs, R, P, Rows, Count));
    // Six rows for three paragraphs show that the text wrapped; with one row each, there would be
    // no stretched row to check under tofJustify.
    ASSERT_GE(Count, 6);
    for (Integer I = 0; I < Count; ++I) {
      const String Text(Rows[I].Text, Rows[I].TextLength);
      SCOPED_TRACE(Text);
      EXPECT_NE(Text.back(), ' ');  // trailing spaces removed
      // The row points into the source, so the character after it tells why it ended: a wrapped
      // row is followed by the space that was trimmed off, a paragraph's last row by '\r' or the
      // terminator.
      const char* After = Rows[I].Text + Rows[I].TextLength;
      const bool ParagraphEnd = *After == '\r' || *After == '\0';
      const Integer Spaces = static_cast<Integer>(std::count(Text.begin(), Text.end(), ' '));
      // BreakCount is the number of spaces that share the extra width. "one two three four five"
      // has 4. Under tofJustify a paragraph's last row gets 0 and keeps its natural width, while
      // tofDistribute stretches that row as well.
      EXPECT_EQ(Rows[I].BreakCount, ParagraphEnd && Align == tofJustify ? 0 : Spaces);
    }
  }
}

TEST_F(TextLayoutTest, AJustifiedRowReachesTheRightEdge) {
  TPixelSheet S(200, 40);
  UseFont(&S);
  TRect R{0, 0, 150, 40};
  // The two zeros are the selection's start and length, so nothing is selected, and the two clNone
  // are its background and text colours.
  TextOutFormatted(S.DC(), "aa bb cc dd ee ff gg hh ii jj kk", R, tofJustify | tofWordBreak, 0, 0, clNone, clNone);
  const int RowHeight = Params(0).RowHeight;
  // The checks count on the text filling exactly two rows at this width, so the second span
  // belongs to the last row. The limit of 145 instead of 150 leaves room for the blank edge of the
  // last glyph.
  const auto First = InkSpan(S, 0, RowHeight);
  const auto Last = InkSpan(S, RowHeight, 2 * RowHeight);
  EXPECT_GE(First.second, 145);  // stretched
  EXPECT_LT(Last.second, 140);   // the text's last row is not
}

// Stretching the rows is the engine's own business: text put on the DC afterwards is not stretched.
TEST_F(TextLayoutTest, StretchedRowsLeaveTheDCUnstretched) {
  // The probe needs spaces, because GDI justification widens only the break characters. Left-over
  // justification would make the second measurement larger than this one.
  const Integer Before = Width("a b c d");
  for (TcxTextOutFlags Align : {tofJustify, tofDistribute}) {
    SCOPED_TRACE(Align);
    TRect R{0, 0, 150, 60};
    TextOutFormatted(DC(), "aa bb cc dd ee ff gg hh ii jj kk", R, Align | tofWordBreak, 0, 0, clNone, clNone);
    EXPECT_EQ(Width("a b c d"), Before);
  }
}

TEST_F(TextLayoutTest, ALongWordStaysWholeUnlessCharactersMayBreak) {
  const char* Text = "a nnnnnnnnnnnnnnnnnnnnnnnnn b";
  // The rectangle is ten n wide, so with tofCharBreak the 25 n are cut 10 + 10 + 5 and the last
  // five share their row with "b". Without the flag the word overhangs the rectangle in one piece.
  // The space at a break stays in the row's text here, unlike in justified rows.
  const TRect R{0, 0, Width("nnnnnnnnnn"), 400};
  struct Case {
    TcxTextOutFlags Flags;
    std::vector<String> Rows;
  } Cases[] = {
      {tofWordBreak, {"a ", "nnnnnnnnnnnnnnnnnnnnnnnnn ", "b"}},
      {tofWordBreak | tofCharBreak, {"a ", "nnnnnnnnnn", "nnnnnnnnnn", "nnnnn b"}},
  };
  for (const Case& C : Cases) {
    TcxTextRows Rows;
    Integer Count = 0;
    BreakTextIntoRows(DC(), Text, R, Params(C.Flags), Rows, Count);
    EXPECT_EQ(RowTexts(Rows, Count), C.Rows) << C.Flags;
  }
}

TEST_F(TextLayoutTest, UTF8RowsNeverSplitACharacter) {
  // Two-, three- and four-byte characters, no spaces: every row break lies between characters.
  String Text;
  // One round is 2 + 3 + 4 + 1 = 10 bytes, so the text is 120 bytes long, and a break at an
  // arbitrary byte would usually land inside a character.
  for (int I = 0; I < 12; ++I) Text += "é€𝄞x";
  const TRect R{0, 0, 37, 400};
  TcxTextRows Rows;
  Integer Count = 0;
  BreakTextIntoRows(DC(), Text.c_str(), R, Params(tofWordBreak | tofCharBreak), Rows, Count);
  ASSERT_GT(Count, 3);
  String Joined;
  for (Integer I = 0; I < Count; ++I) {
    const unsigned char First = static_cast<unsigned char>(Rows[I].Text[0]);
    // UTF-8 continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 for them
    // and another value for a byte that starts a character.
    EXPECT_NE(First & 0xC0, 0x80) << "row " << I << " starts inside a character";
    // StartOffset counts bytes, not characters, and the rows follow each other without a gap:
    // after a first row of 10 bytes the second starts at 10.
    EXPECT_EQ(Rows[I].StartOffset, static_cast<Integer>(Joined.size()));
    Joined.append(Rows[I].Text, Rows[I].TextLength);
  }
  EXPECT_EQ(Joined, Text);
}

TEST_F(TextLayoutTest, TheCutLastRowRunsOnAndEndsWithAnEllipsis) {
  const Integer H = Params(0).RowHeight;
  const char* Text = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho";
  const Integer W = Width("alpha beta gamma");
  // Two and a half rows: the third, partly visible, is not wrapped.
  TRect R{0, 0, W, 2 * H + H / 2};
  TcxTextParams P = Params(tofWordBreak | tofEndEllipsis);
  TcxTextRows Rows;
  Integer Count = 0;
  BreakTextIntoRows(DC(), Text, R, P, Rows, Count);
  ASSERT_EQ(Count, 3);
  // The row carries the width of all the text that is left, which is more than the rectangle
  // holds. Cutting it to fit is left to the painting.
  EXPECT_GT(Rows[2].Width, W);
  TRect Draw = R;
  TextOutFormatted(DC(), Text, Draw, tofWordBreak | tofEndEllipsis, 0, 0, clNone, clNone);
  // The third row is shortened to make room for "..." inside the rectangle.
  const auto Third = InkSpan(*Sheet, 2 * H, 2 * H + H / 2);
  // Dropping just enough characters for the dots leaves less than about one character free, so the
  // ink has to end near the right edge. The bound is looser than that by the width of the dots.
  EXPECT_GT(Third.second, W - Width("...") - Width("m"));
  EXPECT_LT(Third.second, W);
  EXPECT_LT(InkSpan(*Sheet, 0, 200).second, W);
  // Exactly two rows high: the third lies below and is clipped away.
  Sheet->Clear(White);
  TRect Two{0, 0, W, 2 * H};
  TextOutFormatted(DC(), Text, Two, tofWordBreak | tofEndEllipsis, 0, 0, clNone, clNone);
  EXPECT_EQ(InkSpan(*Sheet, 2 * H, 200).first, -1);
}

// The first differing pixel of two sheets, or "".
std::string Diff(const TPixelSheet& A, const TPixelSheet& B) {
  // Compares only ink against white, so shades at smoothed edges do not count. The loops use the
  // size of A, so B must be at least as large.
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X)
      if ((A.At(X, Y) == White) != (B.At(X, Y) == White))
        return "at " + std::to_string(X) + "," + std::to_string(Y);
  return "";
}

// Paints rows the plain way: each at its aligned x, the last one shortened to leave room for "..."
// and the dots right after its text.
void PaintReference(TPixelSheet& Ref, const std::vector<String>& Texts, const TRect& R, TcxTextOutFlags Align,
                    Integer H) {
  SIZE Dots{};
  GetTextExtentPoint32(Ref.DC(), "...", 3, &Dots);
  // Dots that pass the right edge are cut there.
  IntersectClipRect(Ref.DC(), R.left, R.top, R.right, R.bottom);
  for (size_t I = 0; I < Texts.size(); ++I) {
    const String& T = Texts[I];
    SIZE Full{};
    GetTextExtentPoint32(Ref.DC(), T.c_str(), static_cast<int>(T.size()), &Full);
    const int RW = R.right - R.left;
    // The last row is also placed by its full width, before it is shortened. In a rectangle from
    // 20 to 140, a row 100 wide starts at 30 when centred and at 40 when right-aligned.
    const int X = Align == tofCenter ? R.left + (RW - Full.cx) / 2 : Align == tofRight ? R.right - Full.cx : R.left;
    const int Y = R.top + static_cast<int>(I) * H;
    if (I + 1 < Texts.size()) {
      TextOut(Ref.DC(), X, Y, T.c_str(), static_cast<int>(T.size()));
      continue;
    }
    // Fit becomes the number of bytes that fit beside the dots.
    INT Fit = 0;
    SIZE S{};
    GetTextExtentExPoint(Ref.DC(), T.c_str(), static_cast<int>(T.size()), RW - Dots.cx, &Fit, nullptr, &S);
    // Measured again because the call above returns the size of the whole string in S, and the
    // dots must start where the shortened text ends.
    GetTextExtentPoint32(Ref.DC(), T.c_str(), Fit, &S);
    TextOut(Ref.DC(), X, Y, T.c_str(), Fit);
    TextOut(Ref.DC(), X + S.cx, Y, "...", 3);
  }
}

TEST_F(TextLayoutTest, ARowLimitWithWholeRowsCutsAndTheEllipsisEndsTheLastRowsText) {
  const char* Text = "alpha beta gamma delta epsilon zeta eta theta iota kappa";
  const Integer H = Params(0).RowHeight;
  // One pixel too narrow for the three words, so "gamma" moves to the second row.
  const Integer W = Width("alpha beta gamma") - 1;
  const TcxTextOutFlags Flags = tofWordBreak | tofEndEllipsis | tofWholeRows;
  // Left rows keep the dots at the left edge plus the text; centred and right rows after their own text.
  for (TcxTextOutFlags Align : {tofLeft, tofCenter, tofRight}) {
    SCOPED_TRACE(Align);
    Sheet->Clear(White);
    // Ten rows high, so the limit of 2 rows does the cutting and not the height. The offset from
    // the sheet's corner would expose a coordinate taken relative to the wrong origin.
    TRect R{20, 10, 20 + W, 10 + 10 * H};
    TcxTextRows Rows;
    Integer Count = 0;
    // The result is false because text is left over after the two permitted rows.
    EXPECT_FALSE(BreakTextIntoRows(DC(), Text, R, Params(Flags | Align), Rows, Count, 2));
    ASSERT_EQ(Count, 2);
    const Integer Height = TextOutFormatted(DC(), Text, R, Flags | Align, 0, 0, clNone, clNone, 2);
    // The first row counts with its full step, the last one with the height of its text.
    EXPECT_EQ(Height, H + Params(0).TextHeight);
    TPixelSheet Ref(400, 200);
    UseFont(&Ref);
    // The reference takes over the row texts but works out positions and the shortening on its own
    // with plain GDI calls, so it checks the painting, not the breaking.
    PaintReference(Ref, RowTexts(Rows, Count), R, Align, H);
    EXPECT_EQ(Diff(*Sheet, Ref), "");
  }
}

TEST_F(TextLayoutTest, CalcRectGivesTheNarrowestRectangleAndPaintsNothing) {
  const char* Text = "aaa bbbbbbbb cc ddddd";
  const Integer H = Params(0).RowHeight;
  // Room for one "c" but not for "cc", so the break comes after "bbbbbbbb ". That first row, its
  // trailing space included, is the widest and sets the new right edge. The call changes R in
  // place, keeping its left and top.
  TRect R{10, 5, 10 + Width("aaa bbbbbbbb c"), 1000};
  const Integer Height = TextOutFormatted(DC(), Text, R, tofWordBreak | tofCalcRect, 0, 0, clNone, clNone);
  EXPECT_EQ(R.left, 10);
  EXPECT_EQ(R.right, 10 + Width("aaa bbbbbbbb "));
  EXPECT_EQ(R.bottom, 5 + 2 * H);
  EXPECT_EQ(Height, 2 * H);
  EXPECT_EQ(Sheet->Count(White), 400 * 200);
  // The row count instead of the height.
  TRect R2{0, 0, Width("aaa bbbbbbbb c"), 1000};
  EXPECT_EQ(TextOutFormatted(DC(), Text, R2, tofWordBreak | tofCalcRect | tofRowCount, 0, 0, clNone, clNone), 2);
}

TEST_F(TextLayoutTest, UnusableInputGivesZero) {
  TRect Empty{0, 0, 0, 20};
  TRect Flat{0, 0, 100, 0};
  // In the last call the two indents, 60 + 40, use up exactly these 100 pixels.
  TRect Good{0, 0, 100, 20};
  EXPECT_EQ(TextOutFormatted(DC(), "abc", Empty, 0, 0, 0, clNone, clNone), 0);
  EXPECT_EQ(TextOutFormatted(DC(), "abc", Flat, 0, 0, 0, clNone, clNone), 0);
  EXPECT_EQ(TextOutFormatted(DC(), "", Good, 0, 0, 0, clNone, clNone), 0);
  EXPECT_EQ(TextOutFormatted(DC(), nullptr, Good, 0, 0, 0, clNone, clNone), 0);
  // Indents eat the width.
  EXPECT_EQ(TextOutFormatted(DC(), "abc", Good, 0, 0, 0, clNone, clNone, 0, 60, 40), 0);
  EXPECT_EQ(Sheet->Count(White), 400 * 200);
}

TEST_F(TextLayoutTest, ASelectionPaintsOnlyItsPartMirroredForRightToLeftText) {
  const COLORREF SelBk = RGB(0, 0, 255);
  // The literal is split because a hex escape takes in as many hex digits as follow, and 'a' is
  // one. The first letter takes two bytes, so "c" is at byte 4 although it is the fourth
  // character.
  const char* Text = "\xC3\xA9" "abcdefgh";  // starts with a non-ASCII letter
  const Integer H = Params(0).RowHeight;
  TRect R{0, 0, 300, H};
  TcxTextParams P = Params(tofSingleLine);
  TcxTextRows Rows;
  Integer Count = 0;
  // Breaking and layout are done once for both cases: DrawTextRows needs rows that already have
  // their positions.
  BreakTextIntoRows(DC(), Text, R, P, Rows, Count);
  LayoutRows(DC(), R, P, Rows, Count);
  // Bytes 4..6 ("cde").
  const Integer Left = Width("\xC3\xA9" "ab"), Right = Width("\xC3\xA9" "abcde"), Whole = Width(Text);
  // Mirroring swaps the edges around the row's width: with Left 20, Right 45 and Whole 70, the
  // selection runs from 25 to 50.
  struct Case {
    Byte CharSet;
    Integer From, To;
  } Cases[] = {{ANSI_CHARSET, Left, Right}, {ARABIC_CHARSET, Whole - Right, Whole - Left}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.CharSet));
    Sheet->Clear(White);
    // Only the character set differs between the cases, so the mirroring has to come from the
    // drawing.
    P.CharSet = C.CharSet;
    DrawTextRows(DC(), R, P, Rows, Count, 4, 3, static_cast<TColor>(SelBk), clWhite, false);
    int Blue = 0;
    for (int X = 0; X < 300; ++X) {
      const bool Inside = X >= C.From && X < C.To;
      // Just the bottom pixel line of the row is read, to meet the selection's background rather
      // than the ink of the letters.
      if (Sheet->At(X, H - 1) == SelBk) ++Blue;
      EXPECT_EQ(Sheet->At(X, H - 1) == SelBk, Inside) << X;
    }
    EXPECT_EQ(Blue, C.To - C.From);
  }
}

// A selection that reaches the end of a cut row takes the ellipsis into its text colour.
TEST_F(TextLayoutTest, TheEllipsisOfASelectedRowEndIsInTheSelectionTextColour) {
  const COLORREF SelText = RGB(255, 0, 0);
  const char* Text = "abcdefghijklmnopqrstuvwxyz";
  const Integer H = Params(0).RowHeight;
  // Exactly eight letters and the dots fit, so the cut comes after "h" and the dots start at
  // Width("abcdefgh").
  TRect R{0, 0, Width("abcdefgh") + Params(tofEndEllipsis).EllipsisWidth, H};
  // The text has 26 characters. 0 + 26 and 2 + 24 reach its end, so the dots turn red; 0 + 3 stops
  // at "c" and leaves them black.
  struct Case {
    Integer SelStart, SelLength;
    bool Red;
  } Cases[] = {{0, 26, true}, {2, 24, true}, {0, 3, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.SelStart);
    Sheet->Clear(White);
    TRect Draw = R;
    TextOutFormatted(DC(), Text, Draw, tofSingleLine | tofEndEllipsis, C.SelStart, C.SelLength, clNone,
                     static_cast<TColor>(SelText));
    // With VC_PICTURES set to a directory, each case also saves its picture there; the checks are
    // the same either way.
    if (const char* Dir = std::getenv("VC_PICTURES"))
      Sheet->Bitmap()->SaveToFile(std::string(Dir) + "/ellipsis-selected-" + std::to_string(C.SelStart) + "-" +
                                  std::to_string(C.SelLength) + ".bmp");
    // the dots: the inked pixels right of the last character that fits
    int Red = 0, Black = 0;
    for (int X = Width("abcdefgh"); X < R.right; ++X)
      for (int Y = 0; Y < H; ++Y) {
        const COLORREF P = Sheet->At(X, Y);  // smoothed edges mix the ink with the white
        // Red ink mixed with white keeps R at 255 while G rises: (255, 170, 170) differs by 85 and
        // counts, a paler edge does not. Grey has R close to G and counts as black only below 160,
        // so white falls in neither group.
        Red += GetRValue(P) - GetGValue(P) > 80;
        Black += GetRValue(P) < 160 && std::abs(GetRValue(P) - GetGValue(P)) < 20;
      }
    if (C.Red) {
      EXPECT_GT(Red, 0);
      EXPECT_EQ(Black, 0);
    } else {
      EXPECT_EQ(Red, 0);
      EXPECT_GT(Black, 0);
    }
  }
}

TEST_F(TextLayoutTest, VerticalDistributionSpreadsTheRows) {
  TcxTextParams P;
  P.TextHeight = 16;
  P.RowHeight = 16;
  P.VertAlignment = tofVDistribute;
  TcxTextRows Rows(3);
  // The last row can start at 100 - 16 = 84 at the lowest, and two equal steps to there are 84 / 2
  // = 42.
  LayoutRows(DC(), TRect{0, 0, 100, 100}, P, Rows, 3);
  EXPECT_EQ(Rows[0].Y, 0);
  EXPECT_EQ(Rows[1].Y, 42);
  EXPECT_EQ(Rows[2].Y, 84);
  // A remainder goes one pixel each to the first rows: free 85 over 2 gaps.
  LayoutRows(DC(), TRect{0, 0, 100, 101}, P, Rows, 3);
  EXPECT_EQ(Rows[1].Y, 43);
  EXPECT_EQ(Rows[2].Y, 85);
  // Three rows need 48 pixels but the rectangle, from 50 to 90, has 40. Centred rows therefore
  // start at 46 and bottom-aligned ones at 42, both above the rectangle. KeepTop holds the first
  // row at 50 so that the beginning of the text stays visible.
  struct Case {
    TcxTextOutFlags V;
    bool KeepTop;
    Integer FirstY;
  } Cases[] = {{tofVCenter, false, 50 + (40 - 48) / 2}, {tofBottom, false, 90 - 48},
               {tofVCenter, true, 50}, {tofTop, false, 50}};
  for (const Case& C : Cases) {
    P.VertAlignment = static_cast<Integer>(C.V);
    P.KeepTop = C.KeepTop;
    LayoutRows(DC(), TRect{0, 50, 100, 90}, P, Rows, 3);
    EXPECT_EQ(Rows[0].Y, C.FirstY) << C.V << " " << C.KeepTop;
  }
}

TEST_F(TextLayoutTest, LineBreaksEndRowsUnlessSingleLine) {
  const TRect R{0, 0, 300, 200};
  // "\r\n" counts as one break and the "\n" after it as another, which gives the empty row in
  // between. With tofSingleLine the break characters stay in the row's text.
  struct Case {
    TcxTextOutFlags Flags;
    std::vector<String> Rows;
  } Cases[] = {
      {0, {"ab", "", "cd"}},
      {tofSingleLine, {"ab\r\n\ncd"}},
  };
  for (const Case& C : Cases) {
    TcxTextRows Rows;
    Integer Count = 0;
    BreakTextIntoRows(DC(), "ab\r\n\ncd", R, Params(C.Flags), Rows, Count);
    EXPECT_EQ(RowTexts(Rows, Count), C.Rows) << C.Flags;
  }
  // A count larger than the list must not lead to reading past its end.
  EXPECT_EQ(MaxRowWidth(TcxTextRows{}, 5), 0);
}

}  // namespace
