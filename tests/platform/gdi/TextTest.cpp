#include "GdiTestUtil.h"
#include "ImageCodecs.h"
#include "TempDir.h"

#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL, int escapement = 0, bool underline = false) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfEscapement = escapement;
  lf.lfOrientation = escapement;
  lf.lfUnderline = underline;
  lf.lfOutPrecision = escapement ? OUT_TT_ONLY_PRECIS : OUT_DEFAULT_PRECIS;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

// The bounding box of pixels that differ from white.
RECT Ink(const TTestCanvas& c, int w, int h) {
  RECT r{w, h, -1, -1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (c.At(x, y) != RGB(255, 255, 255)) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  return r;
}

}  // namespace

class TextTest : public ::testing::Test {
protected:
  void Use(const char* face, int height, int weight = FW_NORMAL, int esc = 0, bool underline = false) {
    HFONT f = MakeFont(face, height, weight, esc, underline);
    HGDIOBJ old = SelectObject(C.DC(), f);
    if (FFont) DeleteObject(FFont);
    else FOld = old;
    FFont = f;
  }
  void TearDown() override {
    if (FFont) {
      SelectObject(C.DC(), FOld);
      DeleteObject(FFont);
    }
  }
  SIZE Extent(const char* s) {
    SIZE sz{};
    GetTextExtentPoint32(C.DC(), s, int(std::strlen(s)), &sz);
    return sz;
  }
  TEXTMETRIC Metrics() {
    TEXTMETRIC tm{};
    GetTextMetrics(C.DC(), &tm);
    return tm;
  }

  TTestCanvas C{200, 120};
  HFONT FFont = nullptr;
  HGDIOBJ FOld = nullptr;
};

TEST_F(TextTest, MappedFacesGiveStableMetrics) {
  Use("MS Sans Serif", -11);
  TEXTMETRIC tm = Metrics();
  EXPECT_EQ(tm.tmHeight, 13);  // the classic dialog line
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  EXPECT_EQ(tm.tmBreakChar, ' ');
  EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
  // Positive heights ask for the cell height.
  Use("Tahoma", 16);
  EXPECT_EQ(Metrics().tmHeight, 16);
  // Every face the system names maps to an installed one with sane metrics.
  for (const char* face : {"Tahoma", "Verdana", "Arial", "Segoe UI", "Courier New", "Times New Roman", "Marlett", "NoSuchFont"}) {
    Use(face, -12);
    TEXTMETRIC m = Metrics();
    EXPECT_GE(m.tmHeight, 13) << face;
    EXPECT_LE(m.tmHeight, 17) << face;
    EXPECT_GT(Extent("Wg").cx, 10) << face;
  }
  Use("Courier New", -12);
  EXPECT_EQ(Extent("iii").cx, Extent("WWW").cx);  // fixed pitch
  EXPECT_FALSE(Metrics().tmPitchAndFamily & TMPF_FIXED_PITCH);
  // Bold is wider.
  Use("MS Sans Serif", -11, FW_BOLD);
  int bold = Extent("Hello world").cx;
  Use("MS Sans Serif", -11);
  EXPECT_GT(bold, Extent("Hello world").cx);
  LOGFONT back{};
  EXPECT_EQ(GetObject(FFont, sizeof back, &back), int(sizeof back));
  EXPECT_STREQ(back.lfFaceName, "MS Sans Serif");
  EXPECT_EQ(back.lfHeight, -11);
}

TEST_F(TextTest, ExtentsAddUpAndCountBytes) {
  Use("MS Sans Serif", -11);
  EXPECT_EQ(Extent("ab").cx, Extent("a").cx + Extent("b").cx);
  EXPECT_EQ(Extent("").cx, 0);
  EXPECT_EQ(Extent("x").cy, 13);
  int fit = 0, dx[8];
  SIZE sz;
  int limit = Extent("abc").cx;
  ASSERT_TRUE(GetTextExtentExPoint(C.DC(), "abcdef", 6, limit, &fit, dx, &sz));
  EXPECT_EQ(fit, 3);
  EXPECT_EQ(dx[2], limit);
  EXPECT_EQ(dx[5], sz.cx);
  // A two-byte character: both bytes carry its extent.
  ASSERT_TRUE(GetTextExtentExPoint(C.DC(), "a\xC3\xA9", 3, -1, nullptr, dx, &sz));
  EXPECT_EQ(dx[1], dx[2]);
  EXPECT_EQ(dx[2], sz.cx);
  int w[3];
  GetCharWidth32(C.DC(), 'a', 'c', w);
  EXPECT_EQ(w[0] + w[1] + w[2], Extent("abc").cx);
  // Character extra and justification widen the text.
  SetTextCharacterExtra(C.DC(), 2);
  EXPECT_EQ(Extent("abc").cx, limit + 6);
  SetTextCharacterExtra(C.DC(), 0);
  int plain = Extent("a b c").cx;
  SetTextJustification(C.DC(), 5, 2);  // 5 pixels over the two spaces
  EXPECT_EQ(Extent("a b c").cx, plain + 5);
  SetTextJustification(C.DC(), 0, 0);
  DWORD tab = GetTabbedTextExtent(C.DC(), "a\tb", 3, 0, nullptr);
  EXPECT_EQ(LOWORD(tab), 8 * Metrics().tmAveCharWidth + Extent("b").cx);
  EXPECT_EQ(HIWORD(tab), 13);
}

TEST_F(TextTest, TextOutPlacesTheCellByAlignment) {
  Use("MS Sans Serif", -11);
  SetBkMode(C.DC(), TRANSPARENT);
  TextOut(C.DC(), 10, 20, "Hig", 3);
  RECT ink = Ink(C, 200, 120);
  SIZE sz = Extent("Hig");
  TEXTMETRIC tm = Metrics();
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + sz.cx + 1);
  EXPECT_GE(ink.top, 20);
  EXPECT_LE(ink.bottom, 20 + tm.tmHeight);
  EXPECT_GT(ink.bottom, 20 + tm.tmAscent);  // the descender of g
  // Baseline alignment puts the baseline on y.
  C.Clear(RGB(255, 255, 255));
  SetTextAlign(C.DC(), TA_BASELINE | TA_RIGHT);
  TextOut(C.DC(), 100, 50, "H", 1);
  ink = Ink(C, 200, 120);
  EXPECT_EQ(ink.bottom, 50);
  EXPECT_LE(ink.right, 100);
  SetTextAlign(C.DC(), TA_TOP | TA_LEFT);
  // Opaque mode fills the whole cell with the background colour.
  C.Clear(RGB(255, 255, 255));
  SetBkMode(C.DC(), OPAQUE);
  SetBkColor(C.DC(), RGB(0, 0, 255));
  TextOut(C.DC(), 0, 0, "ab", 2);
  EXPECT_EQ(C.At(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(C.At(Extent("ab").cx - 1, tm.tmHeight - 1), RGB(0, 0, 255));
  EXPECT_EQ(C.At(Extent("ab").cx, 0), RGB(255, 255, 255));
  EXPECT_EQ(C.At(0, tm.tmHeight), RGB(255, 255, 255));
  // ETO_CLIPPED keeps glyphs and background inside the rectangle.
  C.Clear(RGB(255, 255, 255));
  RECT r{0, 0, 4, 5};
  ExtTextOut(C.DC(), 0, 0, ETO_CLIPPED | ETO_OPAQUE, &r, "WWW", 3, nullptr);
  ink = Ink(C, 200, 120);
  EXPECT_EQ(ink, r);
}

TEST_F(TextTest, RotatedTextRunsUpwards) {
  Use("Arial", -16, FW_NORMAL, 900);
  SetBkMode(C.DC(), TRANSPARENT);
  TextOut(C.DC(), 50, 110, "Hello", 5);
  RECT ink = Ink(C, 200, 120);
  EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
  EXPECT_LE(ink.bottom, 111);
  EXPECT_GE(ink.left, 50);  // the top of the glyphs faces left: ascent lies right of the origin
  // Measuring ignores the angle.
  SIZE sz = Extent("Hello");
  EXPECT_GT(sz.cx, sz.cy);
  EXPECT_NEAR(ink.bottom - ink.top, sz.cx, 3);
}

TEST_F(TextTest, UnderlinedFontDrawsALine) {
  Use("MS Sans Serif", -11, FW_NORMAL, 0, true);
  SetBkMode(C.DC(), TRANSPARENT);
  TextOut(C.DC(), 0, 0, "____ ____", 9);
  TEXTMETRIC tm = Metrics();
  // The line runs under the space too.
  int spaceX = Extent("____").cx + 1;
  bool found = false;
  for (int y = tm.tmAscent; y < tm.tmHeight; ++y) found |= C.At(spaceX, y) != RGB(255, 255, 255);
  EXPECT_TRUE(found);
}

// Underline, strike-out and an opaque background turn with the text: each is the upright band
// turned about the reference point. Spaces leave only that band on the canvas.
TEST_F(TextTest, LinesAndBackgroundTurnWithTheText) {
  struct Kind {
    const char* Name;
    bool Underline, StrikeOut, Opaque;
  } kinds[] = {{"underline", true, false, false}, {"strike-out", false, true, false}, {"background", false, false, true}};
  // Where an upright point (dx, dy) from the reference point lands for each escapement.
  struct Turn {
    int Escapement;
    POINT (*Map)(int dx, int dy);
  } turns[] = {
      {900, [](int dx, int dy) { return POINT{dy, -dx}; }},
      {1800, [](int dx, int dy) { return POINT{-dx, -dy}; }},
      {2700, [](int dx, int dy) { return POINT{-dy, dx}; }},
  };
  const int ox = 100, oy = 60;
  auto draw = [&](const Kind& k, int esc) {
    LOGFONT lf{};
    lf.lfHeight = -16;
    lf.lfWeight = FW_NORMAL;
    lf.lfEscapement = lf.lfOrientation = esc;
    lf.lfUnderline = k.Underline;
    lf.lfStrikeOut = k.StrikeOut;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    std::strncpy(lf.lfFaceName, "Arial", LF_FACESIZE - 1);
    HFONT f = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(C.DC(), f);
    PatBlt(C.DC(), 0, 0, 200, 120, WHITENESS);
    SetTextColor(C.DC(), RGB(0, 0, 0));
    SetBkColor(C.DC(), RGB(0, 0, 255));
    SetBkMode(C.DC(), k.Opaque ? OPAQUE : TRANSPARENT);
    TextOut(C.DC(), ox, oy, "      ", 6);
    SelectObject(C.DC(), old);
    DeleteObject(f);
    return Ink(C, 200, 120);
  };
  for (const Kind& k : kinds) {
    const RECT up = draw(k, 0);
    ASSERT_LT(up.left, up.right) << k.Name;
    for (const Turn& t : turns) {
      // The upright band's corners, as pixel edges relative to the reference point, turned.
      POINT a = t.Map(up.left - ox, up.top - oy), b = t.Map(up.right - ox, up.bottom - oy);
      RECT want{ox + std::min(a.x, b.x), oy + std::min(a.y, b.y), ox + std::max(a.x, b.x), oy + std::max(a.y, b.y)};
      RECT got = draw(k, t.Escapement);
      EXPECT_EQ(got.left, want.left) << k.Name << " " << t.Escapement;
      EXPECT_EQ(got.top, want.top) << k.Name << " " << t.Escapement;
      EXPECT_EQ(got.right, want.right) << k.Name << " " << t.Escapement;
      EXPECT_EQ(got.bottom, want.bottom) << k.Name << " " << t.Escapement;
      // the band is solid: every pixel inside it is drawn
      COLORREF ink = k.Opaque ? RGB(0, 0, 255) : RGB(0, 0, 0);
      int drawn = 0;
      for (int y = want.top; y < want.bottom; ++y)
        for (int x = want.left; x < want.right; ++x) drawn += C.At(x, y) == ink;
      EXPECT_EQ(drawn, (want.right - want.left) * (want.bottom - want.top)) << k.Name << " " << t.Escapement;
    }
  }
}

TEST_F(TextTest, DrawTextSingleLineGeometry) {
  Use("MS Sans Serif", -11);
  RECT r{10, 10, 10, 10};
  int h = DrawText(C.DC(), "Hello", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(h, 13);
  EXPECT_EQ(r, (RECT{10, 10, 10 + Extent("Hello").cx, 23}));
  // Measuring with a vertical alignment keeps the top: the caller places the measured rect.
  for (UINT v : {DT_VCENTER, DT_BOTTOM}) {
    RECT m{0, 0, 100, 40};
    DrawText(C.DC(), "Hello", -1, &m, DT_CALCRECT | DT_SINGLELINE | v);
    EXPECT_EQ(m, (RECT{0, 0, Extent("Hello").cx, 13})) << v;
  }
  // Centred both ways: ink centred in the box.
  RECT box{0, 0, 100, 40};
  SetBkMode(C.DC(), TRANSPARENT);
  int ret = DrawText(C.DC(), "Hello", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  int top = (40 - 13) / 2;
  EXPECT_EQ(ret, top + 13);
  RECT ink = Ink(C, 200, 120);
  int left = (100 - Extent("Hello").cx) / 2;
  EXPECT_GE(ink.left, left);
  EXPECT_LE(ink.right, left + Extent("Hello").cx + 1);
  EXPECT_GE(ink.top, top);
  EXPECT_LE(ink.bottom, top + 13);
  // Bottom and right.
  C.Clear(RGB(255, 255, 255));
  DrawText(C.DC(), "Hello", -1, &box, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
  ink = Ink(C, 200, 120);
  EXPECT_LE(ink.right, 100);
  EXPECT_GE(ink.left, 100 - Extent("Hello").cx);
  EXPECT_GE(ink.top, 40 - 13);
  // Clipped to the rectangle unless DT_NOCLIP.
  C.Clear(RGB(255, 255, 255));
  RECT tiny{0, 0, 6, 6};
  DrawText(C.DC(), "WWWW", -1, &tiny, DT_SINGLELINE);
  ink = Ink(C, 200, 120);
  EXPECT_LE(ink.right, 6);
  EXPECT_LE(ink.bottom, 6);
  C.Clear(RGB(255, 255, 255));
  DrawText(C.DC(), "WWWW", -1, &tiny, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(Ink(C, 200, 120).right, 6);
  // Empty text.
  RECT e{5, 5, 50, 50};
  EXPECT_EQ(DrawText(C.DC(), "", -1, &e, DT_CALCRECT), 0);
  EXPECT_EQ(e, (RECT{5, 5, 5, 5}));
}

TEST_F(TextTest, DrawTextWordBreak) {
  Use("MS Sans Serif", -11);
  int word = Extent("word").cx, space = Extent(" ").cx;
  // Room for two words per line.
  int width = 2 * word + space + 2;
  RECT r{0, 0, width, 0};
  int h = DrawText(C.DC(), "word word word word word", -1, &r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(h, 3 * 13);
  EXPECT_EQ(r.bottom, 3 * 13);
  EXPECT_EQ(r.right, 2 * word + space);  // the widest line
  // Line breaks in the text.
  RECT r2{0, 0, 200, 0};
  EXPECT_EQ(DrawText(C.DC(), "a\r\nb\nc", -1, &r2, DT_CALCRECT), 3 * 13);
  RECT r3{0, 0, 200, 0};
  EXPECT_EQ(DrawText(C.DC(), "a\r\nb\nc", -1, &r3, DT_CALCRECT | DT_SINGLELINE), 13);
  // A word longer than the line stays whole; an edit control breaks it.
  RECT r4{0, 0, word / 2, 0};
  EXPECT_EQ(DrawText(C.DC(), "word", -1, &r4, DT_CALCRECT | DT_WORDBREAK), 13);
  EXPECT_EQ(r4.right, word);
  RECT r5{0, 0, word / 2 + 1, 0};
  EXPECT_GE(DrawText(C.DC(), "word", -1, &r5, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL), 2 * 13);
  // External leading is added when asked for.
  TEXTMETRIC tm = Metrics();
  RECT r6{0, 0, 200, 0};
  EXPECT_EQ(DrawText(C.DC(), "a\nb", -1, &r6, DT_CALCRECT | DT_EXTERNALLEADING), 2 * (13 + tm.tmExternalLeading));
}

TEST_F(TextTest, DrawTextPrefixes) {
  Use("MS Sans Serif", -11);
  RECT a{0, 0, 0, 0}, b{0, 0, 0, 0}, c{0, 0, 0, 0};
  DrawText(C.DC(), "&File", -1, &a, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(a.right, Extent("File").cx);
  DrawText(C.DC(), "&File", -1, &b, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(b.right, Extent("&File").cx);
  DrawText(C.DC(), "A&&B", -1, &c, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(c.right, Extent("A&B").cx);
  // The prefixed character is underlined: a row of ink below the baseline under "F" only.
  SetBkMode(C.DC(), TRANSPARENT);
  RECT box{0, 0, 100, 20};
  TEXTMETRIC tm = Metrics();
  auto underlineRow = [&](int x0, int x1) {
    for (int y = tm.tmAscent; y < tm.tmHeight; ++y) {
      bool all = true;
      for (int x = x0; x < x1; ++x) all &= C.At(x, y) != RGB(255, 255, 255);
      if (all) return true;
    }
    return false;
  };
  DrawText(C.DC(), "&File", -1, &box, DT_SINGLELINE);
  EXPECT_TRUE(underlineRow(0, Extent("F").cx - 1));
  C.Clear(RGB(255, 255, 255));
  DrawText(C.DC(), "&File", -1, &box, DT_SINGLELINE | DT_HIDEPREFIX);
  EXPECT_FALSE(underlineRow(0, Extent("F").cx - 1));
  C.Clear(RGB(255, 255, 255));
  DrawText(C.DC(), "&File", -1, &box, DT_SINGLELINE | DT_PREFIXONLY);
  EXPECT_TRUE(underlineRow(0, Extent("F").cx - 1));
  RECT ink = Ink(C, 200, 120);
  EXPECT_LE(ink.bottom - ink.top, 2);  // only the underline
}

TEST_F(TextTest, DrawTextEllipses) {
  Use("MS Sans Serif", -11);
  const char* text = "A rather long caption";
  int width = Extent("A rather").cx;
  RECT r{0, 0, width, 20};
  char buf[64];
  std::strcpy(buf, text);
  SetBkMode(C.DC(), TRANSPARENT);
  DrawText(C.DC(), buf, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  std::string shown = buf;
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_LE(Extent(buf).cx, width);
  EXPECT_EQ(std::string(text).find(shown.substr(0, shown.size() - 3)), 0u);
  EXPECT_LE(Ink(C, 200, 120).right, width);
  // CALCRECT reports the shortened width.
  RECT cr{0, 0, width, 0};
  DrawText(C.DC(), text, -1, &cr, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(cr.right, width);
  // Path ellipsis keeps the last component.
  const char* path = "C:\\Videos\\Holiday\\Summer\\clip.avi";
  int pw = Extent("C:\\Vi...\\clip.avi").cx;
  std::strcpy(buf, path);
  RECT pr{0, 0, pw, 20};
  DrawText(C.DC(), buf, -1, &pr, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
  shown = buf;
  EXPECT_NE(shown.find("...\\clip.avi"), std::string::npos) << shown;
  EXPECT_EQ(shown.rfind("C:\\", 0), 0u) << shown;
  EXPECT_LE(Extent(buf).cx, pw);
  // Text that fits is left alone.
  std::strcpy(buf, "short");
  RECT wide{0, 0, 200, 20};
  DrawText(C.DC(), buf, -1, &wide, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  EXPECT_STREQ(buf, "short");
}

TEST_F(TextTest, DrawTextTabs) {
  Use("MS Sans Serif", -11);
  int ave = Metrics().tmAveCharWidth;
  RECT r{0, 0, 0, 0};
  DrawText(C.DC(), "a\tb", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  EXPECT_EQ(r.right, 8 * ave + Extent("b").cx);
  // DT_TABSTOP gives the tab size in the second byte, so it cannot be combined with DT_CALCRECT;
  // DrawTextEx takes it as a parameter.
  RECT r2{0, 0, 0, 0};
  DRAWTEXTPARAMS p{sizeof(DRAWTEXTPARAMS), 4, 0, 0, 0};
  char text[] = "a\tb";
  DrawTextEx(C.DC(), text, -1, &r2, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS, &p);
  EXPECT_EQ(r2.right, 4 * ave + Extent("b").cx);
  SetBkMode(C.DC(), TRANSPARENT);
  RECT box{0, 0, 200, 20};
  DrawText(C.DC(), "\tI", -1, &box, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (4 << 8));
  RECT ink = Ink(C, 200, 120);
  EXPECT_GE(ink.left, 4 * ave);
  EXPECT_LT(ink.left, 4 * ave + Extent("I").cx);
}

TEST_F(TextTest, TextPathClipsToTheGlyphs) {
  Use("Arial", -20, FW_BOLD);
  SetBkMode(C.DC(), TRANSPARENT);
  BeginPath(C.DC());
  TextOut(C.DC(), 5, 5, "H", 1);
  EndPath(C.DC());
  EXPECT_EQ(Ink(C, 200, 120).right, -1);  // nothing drawn while the path is open
  ASSERT_TRUE(SelectClipPath(C.DC(), RGN_COPY));
  RECT all{0, 0, 200, 120};
  FillRect(C.DC(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectClipRgn(C.DC(), nullptr);
  RECT ink = Ink(C, 200, 120);
  SIZE sz = Extent("H");
  EXPECT_GE(ink.left, 5);
  EXPECT_LE(ink.right, 5 + sz.cx);
  int black = C.Count(RGB(0, 0, 0));
  EXPECT_GT(black, 40);
  EXPECT_LT(black, sz.cx * sz.cy);  // the letter's shape, not its cell
}

// Stroking the outline of text follows the pen: a wide pen's band is as wide as the pen, centred on
// the letter's edge, as along any line.
TEST_F(TextTest, AStrokedTextPathIsAsWideAsThePen) {
  Use("Arial", -100, FW_BOLD);
  SetBkMode(C.DC(), TRANSPARENT);
  auto letter = [&] {
    BeginPath(C.DC());
    TextOut(C.DC(), 40, 0, "I", 1);
    EndPath(C.DC());
  };
  // The letter itself, filled, gives the edge the strokes must follow.
  letter();
  HGDIOBJ oldBrush = SelectObject(C.DC(), GetStockObject(BLACK_BRUSH));
  ASSERT_TRUE(FillPath(C.DC()));
  SelectObject(C.DC(), oldBrush);
  const RECT shape = Ink(C, 200, 120);
  ASSERT_GT(shape.right - shape.left, 12) << "a stem wide enough for the widest band";
  const int row = (shape.top + shape.bottom) / 2;
  for (int w : {1, 2, 3, 5}) {
    SCOPED_TRACE(w);
    C.Clear(RGB(255, 255, 255));
    HPEN pen = CreatePen(PS_SOLID, w, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(C.DC(), pen);
    letter();
    ASSERT_TRUE(StrokePath(C.DC()));
    SelectObject(C.DC(), old);
    DeleteObject(pen);
    const int outside = (w - 1) / 2, inside = w / 2;
    const RECT ink = Ink(C, 200, 120);
    EXPECT_EQ(ink.left, shape.left - outside);
    EXPECT_EQ(ink.right, shape.right + inside);
    EXPECT_EQ(ink.top, shape.top - outside);
    EXPECT_EQ(ink.bottom, shape.bottom + inside);
    // across the stem: a band of w pixels at either edge, the middle left empty
    std::string across;
    for (int x = ink.left; x < ink.right; ++x) across += C.At(x, row) == RGB(0, 0, 0) ? '#' : '.';
    const int band = w;
    EXPECT_EQ(across.substr(0, size_t(band)), std::string(size_t(band), '#')) << across;
    EXPECT_EQ(across[size_t(band)], '.') << across;
    EXPECT_EQ(across.substr(across.size() - size_t(band)), std::string(size_t(band), '#')) << across;
    EXPECT_EQ(across[across.size() - size_t(band) - 1], '.') << across;
  }
}

namespace {
int CollectFace(const LOGFONT* lf, const TEXTMETRIC* tm, DWORD type, LPARAM param) {
  auto* names = reinterpret_cast<std::vector<std::string>*>(param);
  names->push_back(lf->lfFaceName);
  EXPECT_EQ(type, TRUETYPE_FONTTYPE);
  EXPECT_GT(tm->tmHeight, 0);
  return 1;
}
}  // namespace

TEST_F(TextTest, FaceNamesAndEnumeration) {
  Use("Verdana", -12);
  char face[LF_FACESIZE];
  EXPECT_EQ(GetTextFace(C.DC(), sizeof face, face), 7);
  EXPECT_STREQ(face, "Verdana");
  std::vector<std::string> names;
  LOGFONT all{};
  all.lfCharSet = DEFAULT_CHARSET;
  EXPECT_EQ(EnumFontFamiliesEx(C.DC(), &all, CollectFace, reinterpret_cast<LPARAM>(&names), 0), 1);
  EXPECT_NE(std::find(names.begin(), names.end(), "Tahoma"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Liberation Sans"), names.end());
  names.clear();
  LOGFONT one{};
  std::strcpy(one.lfFaceName, "courier new");
  EnumFontFamiliesEx(C.DC(), &one, CollectFace, reinterpret_cast<LPARAM>(&names), 0);
  EXPECT_EQ(names, std::vector<std::string>{"Courier New"});
}

namespace {
// A one-glyph bitmap font: fontconfig lists it, but it is not scalable.
const char* const kBitmapFont =
    "STARTFONT 2.1\n"
    "FONT -vc-VcBitmapProbe-Medium-R-Normal--8-80-75-75-C-60-ISO10646-1\n"
    "SIZE 8 75 75\n"
    "FONTBOUNDINGBOX 6 8 0 -1\n"
    "STARTPROPERTIES 5\n"
    "FAMILY_NAME \"VcBitmapProbe\"\n"
    "FONT_ASCENT 7\n"
    "FONT_DESCENT 1\n"
    "SPACING \"C\"\n"
    "DEFAULT_CHAR 65\n"
    "ENDPROPERTIES\n"
    "CHARS 1\n"
    "STARTCHAR A\nENCODING 65\nSWIDTH 750 0\nDWIDTH 6 0\nBBX 6 8 0 -1\nBITMAP\n"
    "30\n48\n84\n84\nFC\n84\n84\n00\n"
    "ENDCHAR\n"
    "ENDFONT\n";

struct TFaceList {
  std::vector<std::pair<std::string, DWORD>> Faces;
  size_t StopAfter = size_t(-1);
};

int CollectTyped(const LOGFONT* lf, const TEXTMETRIC*, DWORD type, LPARAM param) {
  auto* list = reinterpret_cast<TFaceList*>(param);
  list->Faces.emplace_back(lf->lfFaceName, type);
  return list->Faces.size() < list->StopAfter;
}

DWORD TypeOf(const TFaceList& list, const std::string& face) {
  DWORD type = 0xFFFFFFFF;  // not listed
  for (const auto& [name, t] : list.Faces)
    if (name == face) type = t;
  return type;
}

TFaceList Enumerate(HDC dc, size_t stopAfter = size_t(-1), int* result = nullptr) {
  TFaceList list;
  list.StopAfter = stopAfter;
  LOGFONT all{};
  all.lfCharSet = DEFAULT_CHARSET;
  int r = EnumFontFamiliesEx(dc, &all, CollectTyped, reinterpret_cast<LPARAM>(&list), 0);
  if (result) *result = r;
  return list;
}

// Writes the face list, a TrueType mark before each outline face, to $VC_REVIEW_DIR/<name>.png.
void WriteFaceListPicture(const TFaceList& list, const std::string& name) {
  const char* dir = std::getenv("VC_REVIEW_DIR");
  if (!dir) return;
  const int rowH = 16, w = 260, h = rowH * int(list.Faces.size()) + 4;
  TTestCanvas c(w, h);
  HGDIOBJ oldFont = nullptr;
  int y = 2;
  for (const auto& [face, type] : list.Faces) {
    HFONT f = MakeFont(face.c_str(), -12);
    HGDIOBJ o = SelectObject(c.DC(), f);
    if (!oldFont) oldFont = o;
    HBRUSH mark = CreateSolidBrush(type == TRUETYPE_FONTTYPE ? RGB(0, 96, 192) : RGB(160, 160, 160));
    RECT r{4, y + 3, 14, y + 13};
    FillRect(c.DC(), &r, mark);
    DeleteObject(mark);
    TextOut(c.DC(), 20, y, face.c_str(), int(face.size()));
    SelectObject(c.DC(), o);
    DeleteObject(f);
    y += rowH;
  }
  TRasterImage img;
  img.Width = w;
  img.Height = h;
  for (int yy = 0; yy < h; ++yy)
    for (int x = 0; x < w; ++x) img.Pixels.push_back(0xFF000000u | (c.Raw(x, yy) & 0xFFFFFF));
  std::vector<uint8_t> png;
  ASSERT_TRUE(EncodePNG(img, png));
  std::ofstream(std::string(dir) + "/" + name + ".png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}
}  // namespace

// Only faces with outlines carry the TrueType mark; a bitmap-only family is a raster font.
TEST_F(TextTest, EnumerationMarksScalableFacesTrueType) {
  TFaceList before = Enumerate(C.DC());
  EXPECT_EQ(TypeOf(before, "VcBitmapProbe"), 0xFFFFFFFFu);
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  std::ofstream(dir / "probe.bdf") << kBitmapFont;
  ASSERT_TRUE(FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>((dir / "probe.bdf").c_str())));
  TFaceList with = Enumerate(C.DC());
  FcConfigAppFontClear(nullptr);

  struct Case {
    const char* Face;
    DWORD Type;
  };
  for (const Case& c : {Case{"VcBitmapProbe", RASTER_FONTTYPE}, Case{"Liberation Sans", TRUETYPE_FONTTYPE},
                        Case{"DejaVu Sans", TRUETYPE_FONTTYPE}, Case{"Tahoma", TRUETYPE_FONTTYPE},
                        Case{"MS Sans Serif", TRUETYPE_FONTTYPE}})
    EXPECT_EQ(TypeOf(with, c.Face), c.Type) << c.Face;
  // Every family once, in name order, whatever number of files and styles it has.
  std::vector<std::string> names;
  for (const auto& f : with.Faces) names.push_back(f.first);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  EXPECT_EQ(with.Faces.size(), before.Faces.size() + 1);
  WriteFaceListPicture(with, "font-enumeration");

  // The callback's zero ends the enumeration and is the result.
  int result = -1;
  EXPECT_EQ(Enumerate(C.DC(), 2, &result).Faces.size(), 2u);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(TypeOf(Enumerate(C.DC()), "VcBitmapProbe"), 0xFFFFFFFFu);
}

TEST_F(TextTest, TheCaptionGlyphFaceDrawsSymbolsForItsLetters) {
  // each letter of the caption-glyph face draws as its symbol does in the face that has it
  struct Case {
    const char* letter;
    const char* symbol;  // UTF-8
  };
  const Case cases[] = {{"r", "\xE2\x9C\x95"}, {"a", "\xE2\x9C\x93"}, {"6", "\xE2\x96\xBC"}};
  auto draw = [&](const char* face, const char* text) {
    C.Clear(RGB(255, 255, 255));
    Use(face, -16);
    SetBkMode(C.DC(), TRANSPARENT);
    TextOut(C.DC(), 10, 10, text, int(std::strlen(text)));
    std::vector<COLORREF> px;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) px.push_back(C.At(x, y));
    return px;
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.letter);
    std::vector<COLORREF> glyph = draw("Marlett", c.letter);
    EXPECT_EQ(glyph, draw("DejaVu Sans", c.symbol));
    EXPECT_NE(glyph, draw("DejaVu Sans", c.letter));
  }
}

TEST_F(TextTest, CharactersTheFaceLacksComeFromAnInstalledFaceThatHasThem) {
  // Chinese, Japanese and Korean in a dialog face: each character is its own glyph, not the box
  // that a character no installed face has (one of the private use area) draws as.
  auto draw = [&](const char* text) {
    C.Clear(RGB(255, 255, 255));
    Use("MS Sans Serif", -16);
    SetBkMode(C.DC(), TRANSPARENT);
    TextOut(C.DC(), 10, 10, text, int(std::strlen(text)));
    std::vector<COLORREF> px;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) px.push_back(C.At(x, y));
    return px;
  };
  const std::vector<COLORREF> box = draw("\xEE\x80\x80");
  const std::pair<const char*, const char*> pairs[] = {
      {"\xE4\xBD\xA0", "\xE5\xA5\xBD"},  // Chinese
      {"\xE3\x81\x93", "\xE3\x82\x93"},  // Japanese kana
      {"\xED\x95\x9C", "\xEA\xB5\xAD"},  // Korean
  };
  const std::vector<COLORREF> blank(box.size(), RGB(255, 255, 255));
  for (auto& [a, b] : pairs) {
    SCOPED_TRACE(a);
    std::vector<COLORREF> first = draw(a), second = draw(b);
    EXPECT_NE(first, blank);
    EXPECT_NE(first, box);
    EXPECT_NE(second, box);
    EXPECT_NE(first, second);
    // measured as drawn: a full-width character is wider than a Latin letter
    EXPECT_GT(Extent(a).cx, Extent("n").cx);
  }
}
