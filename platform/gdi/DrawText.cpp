// DrawText: line breaking, tabs, the "&" prefix, ellipses, alignment and measuring.
#include "TextInternal.h"

#include <algorithm>
#include <cstring>

using namespace gdi_detail;

namespace {

// Lays out text in a rectangle, then either measures it or paints it. DoDrawText decodes the
// bytes, strips the prefixes and splits the text into paragraphs, which become lines through
// WrapParagraph or unchanged; an ellipsis function may then shorten a line, and the resulting
// width drives alignment. Wrapping, shortening and output share one layout context and must agree
// on widths, or lines would break in one place and be drawn to another. Lines hold code points,
// not bytes, and the underline index is relative to its line, so a step that cuts a line must
// adjust that index too.
struct TLine {
  std::vector<uint32_t> Cp;
  int Underline = -1;  // index in Cp of the prefixed character
  int Width = 0;
};

struct TLayoutContext {
  HDC__* DC;
  TRealFont* Font;
  UINT Format;
  int TabWidth;
};

bool IsBreakableWide(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3000 && cp <= 0x303F);
}

// Width of characters [a, b) of a line, tabs expanded from the line start.
int Measure(const TLayoutContext& c, const std::vector<uint32_t>& cp, size_t a, size_t b, int startX = 0) {
  // Starts at startX because the width of a tab depends on where it begins; the result is still
  // the width of the range alone.
  int x = startX;
  for (size_t i = a; i < b; ++i) {
    if (cp[i] == '\t' && (c.Format & DT_EXPANDTABS)) {
      int tw = std::max(1, c.TabWidth);
      // Goes to the next stop strictly past x: with stops every 48 pixels, x = 50 moves to 96 and
      // so does x = 48, so a tab on a stop still has width.
      x = (x / tw + 1) * tw;
    } else {
      x += c.Font->Advance(cp[i]) + c.DC->S.CharExtra;
    }
  }
  return x - startX;
}

int LineWidth(const TLayoutContext& c, const TLine& l) { return Measure(c, l.Cp, 0, l.Cp.size()); }

// Splits a paragraph into lines no wider than `width` at spaces (and between wide characters).
void WrapParagraph(const TLayoutContext& c, const TLine& para, int width, std::vector<TLine>& out) {
  const std::vector<uint32_t>& cp = para.Cp;
  size_t n = cp.size();
  size_t start = 0;
  bool breakWide = !(c.Format & DT_NOFULLWIDTHCHARBREAK);
  auto emit = [&](size_t a, size_t b) {
    TLine l;
    // Spaces at the end of a line hang past its edge.
    size_t e = b;
    while (e > a && cp[e - 1] == ' ') --e;
    l.Cp.assign(cp.begin() + long(a), cp.begin() + long(e));
    // The index is rebased to the new line. A line without the prefixed character keeps -1, as
    // does one where that character was a trimmed space.
    if (para.Underline >= int(a) && para.Underline < int(e)) l.Underline = para.Underline - int(a);
    out.push_back(std::move(l));
  };
  if (n == 0) {
    // An empty paragraph still yields one line, so blank lines keep their height.
    out.push_back(TLine{});
    return;
  }
  while (start < n) {
    // Longest prefix that fits, ending at a break opportunity.
    int x = 0;
    size_t i = start, lastBreak = std::string::npos;
    for (; i < n; ++i) {
      uint32_t ch = cp[i];
      if (ch == ' ') {
        lastBreak = i + 1;
      }
      int adv;
      if (ch == '\t' && (c.Format & DT_EXPANDTABS)) {
        int tw = std::max(1, c.TabWidth);
        adv = (x / tw + 1) * tw - x;
      } else {
        adv = c.Font->Advance(ch) + c.DC->S.CharExtra;
      }
      // Spaces may run past the width without forcing a break. The i > start test puts at least
      // one character on a line; without it a width smaller than one character would loop forever.
      if (ch != ' ' && x + adv > width && i > start) break;
      x += adv;
      if (breakWide && IsBreakableWide(ch)) lastBreak = i + 1;
    }
    if (i >= n) {
      emit(start, n);
      break;
    }
    size_t end;
    // At ten pixels a character and width 70, "hello world" stops at i = 7 with lastBreak = 6, so
    // this line becomes "hello" and the next starts at "world".
    if (lastBreak != std::string::npos && lastBreak > start) end = lastBreak;
    else if (c.Format & DT_EDITCONTROL) end = i;  // a word wider than the line is broken
    else {
      // The word stays whole and overflows.
      end = i;
      while (end < n && cp[end] != ' ' && !(breakWide && end > start && IsBreakableWide(cp[end - 1]))) ++end;
    }
    emit(start, end);
    // Spaces after the break are skipped so that the next line starts with a word; if they end the
    // paragraph, no extra line follows.
    start = end;
    while (start < n && cp[start] == ' ') ++start;
  }
}

const uint32_t kDots[3] = {'.', '.', '.'};

// Cuts the end of a line so that it fits with "..." appended.
void EndEllipsis(const TLayoutContext& c, TLine& l, int width) {
  if (LineWidth(c, l) <= width) return;
  int dots = Measure(c, std::vector<uint32_t>(kDots, kDots + 3), 0, 3);
  // Drops characters until the rest and the dots fit: at ten pixels a character and width 60,
  // "filename" keeps three and becomes "fil...". At zero the dots stay even when they are too
  // wide.
  size_t keep = l.Cp.size();
  while (keep > 0 && Measure(c, l.Cp, 0, keep) + dots > width) --keep;
  l.Cp.resize(keep);
  l.Cp.insert(l.Cp.end(), kDots, kDots + 3);
  // The prefixed character was cut, and a stale index would underline a dot.
  if (l.Underline >= int(keep)) l.Underline = -1;
}

// Replaces the middle of a path with "...", keeping its last component.
void PathEllipsis(const TLayoutContext& c, TLine& l, int width) {
  if (LineWidth(c, l) <= width) return;
  size_t slash = std::string::npos;
  for (size_t i = l.Cp.size(); i-- > 0;)
    if (l.Cp[i] == '\\' || l.Cp[i] == '/') {
      slash = i;
      break;
    }
  if (slash == std::string::npos) {
    EndEllipsis(c, l, width);
    return;
  }
  // The tail keeps its separator, so "C:\docs\a.txt" can become "C:\d...\a.txt".
  std::vector<uint32_t> tail(l.Cp.begin() + long(slash), l.Cp.end());
  std::vector<uint32_t> head(l.Cp.begin(), l.Cp.begin() + long(slash));
  while (true) {
    std::vector<uint32_t> t = head;
    t.insert(t.end(), kDots, kDots + 3);
    t.insert(t.end(), tail.begin(), tail.end());
    // An empty head ends the loop even if the text is still too wide; EndEllipsis then cuts into
    // the last component itself.
    if (Measure(c, t, 0, t.size()) <= width || head.empty()) {
      l.Cp = t;
      l.Underline = -1;
      if (Measure(c, t, 0, t.size()) > width) EndEllipsis(c, l, width);
      return;
    }
    head.pop_back();
  }
}

// Word ellipsis: whole words that fit, then "...".
void WordEllipsis(const TLayoutContext& c, TLine& l, int width) {
  if (LineWidth(c, l) <= width) return;
  int dots = Measure(c, std::vector<uint32_t>(kDots, kDots + 3), 0, 3);
  size_t keep = 0;
  // Tests the prefix before each space and finally the whole text, so keep is the end of a word
  // without its space. It stops at the first prefix that is too wide.
  for (size_t i = 0; i <= l.Cp.size(); ++i)
    if (i == l.Cp.size() || l.Cp[i] == ' ') {
      if (Measure(c, l.Cp, 0, i) + dots <= width) keep = i;
      else break;
    }
  if (keep == 0) {
    EndEllipsis(c, l, width);
    return;
  }
  l.Cp.resize(keep);
  l.Cp.insert(l.Cp.end(), kDots, kDots + 3);
  if (l.Underline >= int(keep)) l.Underline = -1;
}

int DoDrawText(HDC dc, char* text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params) {
  HDC__* d = DCOf(dc);
  if (!d || !rect || (!text && count != 0)) return 0;
  std::lock_guard<std::recursive_mutex> guard(TextLock());
  if (count < 0) count = text ? int(std::strlen(text)) : 0;
  if (params) params->uiLengthDrawn = 0;
  if (count == 0) {
    if (format & DT_CALCRECT) {
      rect->right = rect->left;
      rect->bottom = rect->top;
    }
    return 0;
  }
  TRealFont& f = RealizeDCFont(d);
  int tabChars = 8;
  if (format & DT_TABSTOP) {
    // The second byte is the tab size then, not flags.
    tabChars = int((format >> 8) & 0xFF);
    // Without this a tab size of 4, stored as 0x0400, would also act as DT_CALCRECT. The layout
    // context below gets the cleaned flags.
    format &= ~UINT(0xFF00);
  }
  if (params && params->iTabLength > 0) tabChars = params->iTabLength;
  TLayoutContext c{d, &f, format, tabChars * f.AveCharWidth};

  RECT box = *rect;
  if (params) {
    box.left += params->iLeftMargin;
    box.right -= params->iRightMargin;
  }
  int width = box.right - box.left;

  // Characters, prefixes and paragraphs.
  TChars chars = DecodeUtf8(text, count);
  bool prefixes = !(format & DT_NOPREFIX);
  std::vector<TLine> paragraphs(1);
  for (size_t i = 0; i < chars.Cp.size(); ++i) {
    uint32_t ch = chars.Cp[i];
    if (prefixes && ch == '&') {
      if (i + 1 < chars.Cp.size() && chars.Cp[i + 1] == '&') {
        paragraphs.back().Cp.push_back('&');
        ++i;
      } else if (i + 1 < chars.Cp.size()) {
        // Records the index the next character will get: "a&bc" gives "abc" with index 1. A later
        // prefix in the same paragraph replaces it, and a lone "&" at the very end is dropped.
        paragraphs.back().Underline = int(paragraphs.back().Cp.size());
      }
      continue;
    }
    if (ch == '\r' || ch == '\n') {
      if (format & DT_SINGLELINE) continue;
      if (ch == '\r' && i + 1 < chars.Cp.size() && chars.Cp[i + 1] == '\n') ++i;
      paragraphs.emplace_back();
      continue;
    }
    paragraphs.back().Cp.push_back(ch);
  }

  std::vector<TLine> lines;
  for (TLine& p : paragraphs) {
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) WrapParagraph(c, p, width, lines);
    else lines.push_back(std::move(p));
  }

  int lineHeight = f.Height + ((format & DT_EXTERNALLEADING) ? f.ExternalLeading : 0);
  // An edit control shows no partly visible last line.
  if ((format & DT_EDITCONTROL) && !(format & DT_CALCRECT) && !(format & DT_SINGLELINE)) {
    // A box 50 high with lines of 16 shows three; one line remains however low the box is.
    int fit = std::max(1, (box.bottom - box.top) / std::max(1, lineHeight));
    if (int(lines.size()) > fit) lines.resize(size_t(fit));
  }
  bool modified = false;
  for (TLine& l : lines) {
    int before = int(l.Cp.size());
    std::vector<uint32_t> old = l.Cp;
    if (format & DT_PATH_ELLIPSIS) PathEllipsis(c, l, width);
    else if (format & DT_END_ELLIPSIS) EndEllipsis(c, l, width);
    else if (format & DT_WORD_ELLIPSIS) WordEllipsis(c, l, width);
    if (int(l.Cp.size()) != before || l.Cp != old) modified = true;
    l.Width = LineWidth(c, l);
  }

  int total = lineHeight * int(lines.size());
  int maxWidth = 0;
  for (const TLine& l : lines) maxWidth = std::max(maxWidth, l.Width);
  int top = box.top;
  if (format & DT_SINGLELINE) {
    // With a box 40 high and a line of 16 the offset is 12, and the value returned at the end is
    // 12 + 16 = 28.
    if (format & DT_VCENTER) top = box.top + (box.bottom - box.top - lineHeight) / 2;
    else if (format & DT_BOTTOM) top = box.bottom - lineHeight;
  }

  if ((format & DT_MODIFYSTRING) && modified && lines.size() == 1 && text) {
    std::string out;
    for (uint32_t ch : lines[0].Cp) AppendUtf8(out, ch);
    size_t room = size_t(count) + 4;  // the caller's buffer holds four more characters
    // One byte is left for the terminator: with count = 10, at most 13 bytes are copied and the
    // last index written is 13.
    size_t n = std::min(out.size(), room - 1);
    std::memcpy(text, out.data(), n);
    text[n] = 0;
  }
  if (params) params->uiLengthDrawn = UINT(count);

  if (format & DT_CALCRECT) {
    // The margins were taken off the box for layout, so they are added back to give the outer
    // width.
    rect->right = rect->left + maxWidth + (params ? params->iLeftMargin + params->iRightMargin : 0);
    // Measuring keeps the rect's top whatever the vertical alignment: callers place the result.
    rect->bottom = rect->top + ((format & DT_SINGLELINE) ? lineHeight : total);
    return (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE) ? top - box.top + lineHeight : total;
  }

  // Output: each line through ExtTextOut from its top-left corner.
  UINT oldAlign = d->S.TextAlign;
  // The positions below are top-left corners, so the caller's alignment is set aside here and must
  // be restored on the way out.
  d->S.TextAlign = TA_LEFT | TA_TOP;
  bool clip = !(format & DT_NOCLIP);
  RECT clipRect = box;
  int y = top;
  for (const TLine& l : lines) {
    int x = box.left;
    if (format & DT_CENTER) x = box.left + (width - l.Width) / 2;
    else if (format & DT_RIGHT) x = box.right - l.Width;
    if (!(format & DT_PREFIXONLY)) {
      // Runs between tabs, placed at the tab stops.
      size_t a = 0;
      int pos = 0;
      for (size_t i = 0; i <= l.Cp.size(); ++i) {
        // The loop goes one step past the last character so that the final run is flushed too.
        if (i < l.Cp.size() && !(l.Cp[i] == '\t' && (format & DT_EXPANDTABS))) continue;
        if (i > a) {
          std::string run;
          for (size_t k = a; k < i; ++k) AppendUtf8(run, l.Cp[k]);
          ExtTextOut(dc, x + pos, y, clip ? ETO_CLIPPED : 0, clip ? &clipRect : nullptr, run.data(), UINT(run.size()),
                     nullptr);
          pos += Measure(c, l.Cp, a, i, pos);
        }
        if (i < l.Cp.size()) pos += Measure(c, l.Cp, i, i + 1, pos);
        a = i + 1;
      }
    }
    if (l.Underline >= 0 && !(format & DT_HIDEPREFIX) && size_t(l.Underline) < l.Cp.size()) {
      int ux = x + Measure(c, l.Cp, 0, size_t(l.Underline));
      int uw = f.Advance(l.Cp[size_t(l.Underline)]);
      // The offset below the baseline is limited so that the one-pixel line stays within the
      // descent.
      int uy = y + f.Ascent + std::min(f.UnderlinePos, f.Descent - 1);
      RECT u{d->SX(ux), d->SY(uy), d->SX(ux + uw), d->SY(uy + 1)};
      RECT sclip = d->ToSurface(clipRect);
      if (!clip || IntersectRect(&u, &u, &sclip)) {
        TBrushPaint p;
        p.Kind = TBrushPaint::TKind::Solid;
        p.Color = DCPixel(d, d->S.TextColor);
        FillRectRop2(d, u, p, R2_COPYPEN);
      }
    }
    y += lineHeight;
  }
  d->S.TextAlign = oldAlign;
  return (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE) ? top - box.top + lineHeight : total;
}

}  // namespace

int DrawText(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
  // Only DT_MODIFYSTRING writes, and then into the caller's buffer as the call allows.
  return DoDrawText(dc, const_cast<char*>(text), count, rect, format, nullptr);
}

int DrawTextEx(HDC dc, LPSTR text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params) {
  // A structure of another size may have another layout, so none of its fields are read.
  if (params && params->cbSize != sizeof(DRAWTEXTPARAMS)) return 0;
  return DoDrawText(dc, text, count, rect, format, params);
}
