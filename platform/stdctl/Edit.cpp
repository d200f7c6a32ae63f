// The edit control: single-line and multi-line text with caret, selection, one level of undo, the
// clipboard keys and scrolling. Positions are byte offsets into the UTF-8 text that never split a
// character; the limit counts characters.
#include "StdCtl.h"
#include "StdCtlInternal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace stdctl_edit {

// Window property that holds each edit's TEdit. EditProc sets it in WM_NCCREATE and removes it in
// WM_NCDESTROY.
const char* const kProp = "StdCtl.Edit";

// A display line, so one hard line can give several entries when wrapping. Start and Len index
// Text and hold only for the text that Layout last saw.
struct TLine {
  int Start = 0;  // first byte
  int Len = 0;    // bytes shown, without the line break
};

// Lines, MaxWidth and LineHeight are derived by Layout from the text, font, Fmt and styles. After
// changing any of these, call Relayout before looking up lines or positions.
struct TEdit {
  HWND Wnd = nullptr;
  std::string Text;
  // SelStart is the anchor and may lie after SelEnd when the selection was extended backwards, so
  // code that needs a range takes the min and max of the two.
  int SelStart = 0, SelEnd = 0;  // SelEnd is the caret
  // Enforced in Replace, so text that comes in through SetText may be longer.
  int Limit = 32767;
  HFONT Font = nullptr;
  int LeftMargin = 1, RightMargin = 1;
  RECT Fmt{};          // formatting rectangle
  bool FmtSet = false; // set by EM_SETRECT: kept over resizing
  char PasswordChar = 0;
  bool Modified = false;
  // undo: the whole previous text and selection
  bool CanUndo = false;
  std::string UndoText;
  int UndoSelStart = 0, UndoSelEnd = 0;
  bool Typing = false;  // the last change was typed at the caret: further typing extends the same undo
  // Layout leaves at least one entry even for empty text; callers index Lines[LineOf(...)] without
  // testing for an empty list.
  std::vector<TLine> Lines;
  int FirstLine = 0;  // vertical scroll, in lines
  int XOffset = 0;    // horizontal scroll, in pixels
  int LineHeight = 13;
  // Width in pixels of the widest display line; it bounds XOffset and sets the range of the
  // horizontal bar.
  int MaxWidth = 0;
  bool Focused = false;
  bool Tracking = false;
  // After a double click the pointer selects whole words: the word it chose stays chosen.
  bool WordTracking = false;
  // Byte range of the double-clicked word as WordAround gave it, including the blanks after it.
  int WordFrom = 0, WordTo = 0;
  std::string PendingUtf8;  // lead bytes of a character typed byte by byte
  // Cleared by WM_SETREDRAW. It only holds back Invalidate; layout and scrolling go on as usual.
  bool Redraw = true;
  // HasHBar also turns wrapping off and lets ScrollToCaret move sideways.
  bool HasVBar = false, HasHBar = false;  // asked for at creation: kept shown, disabled when not needed
};

TEdit* Get(HWND hwnd) { return static_cast<TEdit*>(GetProp(hwnd, kProp)); }
DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }
bool Multi(HWND hwnd) { return (Style(hwnd) & ES_MULTILINE) != 0; }

// A UTF-8 continuation byte has the top bits 10: 0xA9 & 0xC0 is 0x80, while 0x41 gives 0x40 and
// the lead byte 0xC3 gives 0xC0.
bool IsCont(unsigned char c) { return (c & 0xC0) == 0x80; }
// Steps over one byte and then any continuation bytes: in "é" (C3 A9) position 0 gives 2. At or
// past the end it answers the size.
int NextPos(const std::string& s, int p) {
  if (p >= static_cast<int>(s.size())) return static_cast<int>(s.size());
  ++p;
  while (p < static_cast<int>(s.size()) && IsCont(static_cast<unsigned char>(s[p]))) ++p;
  return p;
}
int PrevPos(const std::string& s, int p) {
  if (p <= 0) return 0;
  --p;
  while (p > 0 && IsCont(static_cast<unsigned char>(s[p]))) --p;
  return p;
}
// Unlike PrevPos, leaves a position alone that is already on a character. In "aé" (3 bytes) 2
// becomes 1, 3 stays 3 and 99 becomes 3.
int Snap(const std::string& s, int p) {
  p = std::clamp(p, 0, static_cast<int>(s.size()));
  while (p > 0 && p < static_cast<int>(s.size()) && IsCont(static_cast<unsigned char>(s[p]))) --p;
  return p;
}
// Counts the bytes that begin a character, so "aé" is 2. A CR LF counts as 2 towards the limit.
int CharCount(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if (!IsCont(c)) ++n;
  return n;
}
// Lead and continuation bytes both count as word characters, so the word functions can go byte by
// byte and still never stop inside a character.
bool IsWordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }

// SendMessage runs the parent's handler before it returns, and that handler may send messages back
// to this edit. Changed therefore calls this last, when text, lines and scroll position agree.
void Notify(TEdit* e, WORD code) {
  HWND parent = GetParent(e->Wnd);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(e->Wnd)), code),
              reinterpret_cast<LPARAM>(e->Wnd));
}

// ---- measuring ----------------------------------------------------------------------------------

class TMeasure {
public:
  // Keeps a DC with the edit's font selected for as long as the object lives. The fallback font
  // must be the one Paint uses, or measured and drawn widths would differ.
  explicit TMeasure(TEdit* e) : FWnd(e->Wnd) {
    FDC = GetDC(FWnd);
    FOld = SelectObject(FDC, e->Font ? e->Font : GetStockObject(DEFAULT_GUI_FONT));
  }
  ~TMeasure() {
    // The old font goes back first, so the DC is not released with the edit's font still selected.
    SelectObject(FDC, FOld);
    ReleaseDC(FWnd, FDC);
  }
  // A copy would release the same DC a second time.
  TMeasure(const TMeasure&) = delete;
  TMeasure& operator=(const TMeasure&) = delete;
  int Width(const std::string& s) { return Width(s.data(), static_cast<int>(s.size())); }
  int Width(const char* s, int len) {
    if (len <= 0) return 0;
    SIZE sz{};
    GetTextExtentPoint32(FDC, s, len, &sz);
    return sz.cx;
  }
  // dx[i] = width of the first i + 1 bytes (the bytes of one character share its width).
  void Extents(const char* s, int len, int* dx) {
    SIZE sz{};
    // With a null fit count the call ignores the maximum width and fills dx for all len bytes. For
    // len 0 dx is left as the caller set it.
    if (len > 0) GetTextExtentExPoint(FDC, s, len, -1, nullptr, dx, &sz);
  }
  int Height() {
    TEXTMETRIC tm{};
    GetTextMetrics(FDC, &tm);
    return tm.tmHeight > 0 ? tm.tmHeight : 13;
  }

private:
  HWND FWnd;
  HDC FDC;
  HGDIOBJ FOld;
};

// What a stretch of the text looks like on screen (the password character hides it).
std::string Shown(TEdit* e, int start, int len) {
  std::string s = e->Text.substr(start, len);
  if (!e->PasswordChar) return s;
  // One mask character for each character, not each byte, so "aé" shows as two.
  return std::string(CharCount(s), e->PasswordChar);
}

int ShownWidth(TEdit* e, TMeasure& m, int start, int len) {
  if (e->PasswordChar) return m.Width(Shown(e, start, len));
  return m.Width(e->Text.data() + start, len);
}

// Widths of the shown prefixes of text[start, start + len), one per byte, as TMeasure::Extents.
void ShownExtents(TEdit* e, TMeasure& m, int start, int len, std::vector<int>& dx) {
  // At least one element, so that dx.data() can be passed on even for an empty stretch.
  dx.assign(static_cast<size_t>(std::max(len, 1)), 0);
  if (!e->PasswordChar) {
    m.Extents(e->Text.data() + start, len, dx.data());
    return;
  }
  std::string s = Shown(e, start, len);
  std::vector<int> cw(std::max<size_t>(s.size(), 1));
  m.Extents(s.data(), static_cast<int>(s.size()), cw.data());
  // k is the index of the current character in the masked string. With a mask 7 pixels wide, "aé"
  // gives cw = {7, 14} and dx = {7, 14, 14}: both bytes of the é get the width of the second mask
  // character.
  int k = -1;
  for (int b = 0; b < len; ++b) {
    if (!IsCont(static_cast<unsigned char>(e->Text[start + b]))) ++k;
    dx[b] = k >= 0 ? cw[k] : 0;
  }
}

bool Wraps(HWND hwnd) {
  DWORD st = Style(hwnd);
  // HasHBar is remembered from creation, so wrapping stays off even when the WS_HSCROLL bit is no
  // longer in the style.
  return (st & ES_MULTILINE) && !(st & ES_AUTOHSCROLL) && !(st & WS_HSCROLL) && !Get(hwnd)->HasHBar;
}

void DefaultFmt(TEdit* e) {
  RECT rc{};
  GetClientRect(e->Wnd, &rc);
  rc.left += e->LeftMargin;
  rc.right -= e->RightMargin;
  // Margins wider than the window give a rectangle of zero width, never a negative one; Layout
  // does not wrap at zero width.
  if (rc.right < rc.left) rc.right = rc.left;
  e->Fmt = rc;
}

void UpdateScrollBars(TEdit* e);

// Splits the text into display lines: at CR LF (or a lone LF) and, when wrapping, at the last blank
// that fits.
void Layout(TEdit* e) {
  TMeasure m(e);
  e->LineHeight = m.Height();
  e->Lines.clear();
  const std::string& t = e->Text;
  int n = static_cast<int>(t.size());
  if (!Multi(e->Wnd)) {
    // A single line is one entry covering the whole text, however wide it is.
    e->Lines.push_back(TLine{0, n});
    e->MaxWidth = m.Width(Shown(e, 0, n));
    return;
  }
  bool wrap = Wraps(e->Wnd);
  int width = e->Fmt.right - e->Fmt.left;
  e->MaxWidth = 0;
  std::vector<int> dx;
  int p = 0;
  // Each pass takes one hard line. A break at the very end still leaves an empty last line:
  // "a\r\n" gives {0, 1} and {3, 0}, so the caret has a line to stand on after Enter.
  while (true) {
    const char* nl = static_cast<const char*>(std::memchr(t.data() + p, '\n', n - p));
    int eol = nl ? static_cast<int>(nl - t.data()) : n;
    // Length of the line break in bytes: 0 at the end of the text, 1 for LF, 2 for CR LF. The
    // break belongs to no entry in Lines.
    int brk = 0;
    if (nl) {
      brk = 1;
      if (eol > p && t[eol - 1] == '\r') {
        --eol;
        brk = 2;
      }
    }
    // one hard line, maybe wrapped into several
    int s = p;
    while (true) {
      int len = eol - s;
      // An empty line still needs its entry, and without a positive width no cut could be chosen.
      if (!wrap || width <= 0 || len == 0) {
        e->Lines.push_back(TLine{s, len});
        e->MaxWidth = std::max(e->MaxWidth, ShownWidth(e, m, s, len));
        break;
      }
      // Measures the rest of the line in growing stretches until one is wider than the room, so a
      // long line costs about its own length, however often it wraps.
      int end = s;
      for (int chunk = 512;; chunk *= 2) {
        end = Snap(t, std::min(eol, s + chunk));
        // Guarantees at least one character, so that the index end - s - 1 below is valid.
        if (end == s) end = NextPos(t, s);
        ShownExtents(e, m, s, end - s, dx);
        if (end == eol || dx[end - s - 1] > width) break;
      }
      if (end == eol && dx[len - 1] <= width) {
        e->Lines.push_back(TLine{s, len});
        e->MaxWidth = std::max(e->MaxWidth, dx[len - 1]);
        break;
      }
      // longest prefix that fits (at least one character), then back to a blank
      // (the bytes of a character share its width, so the fitting bytes end on a character)
      int fits = static_cast<int>(std::upper_bound(dx.begin(), dx.begin() + (end - s), width) - dx.begin());
      // A character wider than the room is taken all the same; otherwise cut would equal s and the
      // loop would never end.
      int fit = std::max(NextPos(t, s), s + fits);
      int cut = fit;
      // The blank stays on the upper line. "ab cd" with room for four characters has fit = 4,
      // finds the blank at q = 3 and gives "ab " and "cd". A stretch without blanks is cut at fit,
      // inside the word.
      for (int q = fit; q > s; --q)
        if (t[q - 1] == ' ' || t[q - 1] == '\t') {
          cut = q;
          break;
        }
      e->Lines.push_back(TLine{s, cut - s});
      e->MaxWidth = std::max(e->MaxWidth, dx[cut - s - 1]);
      s = cut;
    }
    if (!brk) break;
    // Skips the line break. The next pass runs even if this is the end of the text.
    p = eol + brk;
  }
}

int LineOf(TEdit* e, int pos) {
  // the last line starting at or before pos: a position at a soft break starts the next line
  auto it = std::upper_bound(e->Lines.begin(), e->Lines.end(), pos,
                             [](int v, const TLine& l) { return v < l.Start; });
  // upper_bound finds the first line that starts after pos, and the one before it is wanted: with
  // starts 0, 3 and 9, pos 5 finds index 2 and answers 1. A position inside a CR LF belongs to the
  // line it ends.
  return std::max(0, static_cast<int>(it - e->Lines.begin()) - 1);
}

int VisibleLines(TEdit* e) {
  int h = e->Fmt.bottom - e->Fmt.top;
  // Whole lines only: a height of 50 with lines of 13 gives 3. Never less than 1, so paging always
  // moves.
  return std::max(1, h / std::max(1, e->LineHeight));
}

int LineX(TEdit* e, TMeasure& m, int line) {
  const TLine& l = e->Lines[line];
  DWORD st = Style(e->Wnd);
  int w = m.Width(Shown(e, l.Start, l.Len));
  int room = e->Fmt.right - e->Fmt.left;
  int x = e->Fmt.left;
  if (st & ES_RIGHT)
    x = e->Fmt.right - w - 1;
  else if (st & ES_CENTER)
    x = e->Fmt.left + (room - w) / 2;
  // A line wider than the room starts at the left edge even when right-aligned or centred, so its
  // beginning can be reached by scrolling.
  if (x < e->Fmt.left) x = e->Fmt.left;
  return x - e->XOffset;
}

POINT PosToPoint(TEdit* e, int pos) {
  TMeasure m(e);
  int line = LineOf(e, pos);
  const TLine& l = e->Lines[line];
  // A position inside the line break is taken as the end of the line.
  int x = LineX(e, m, line) + m.Width(Shown(e, l.Start, std::min(pos, l.Start + l.Len) - l.Start));
  // May lie outside the rectangle when the line is scrolled out of view.
  int y = e->Fmt.top + (line - e->FirstLine) * e->LineHeight;
  return POINT{x, y};
}

int PointToPos(TEdit* e, POINT pt, int* lineOut = nullptr) {
  TMeasure m(e);
  int line = e->FirstLine + (pt.y - e->Fmt.top) / std::max(1, e->LineHeight);
  // Integer division rounds towards zero, so a point just above the rectangle would land on the
  // first visible line. This picks the line above it, which lets a drag upwards scroll the text.
  if (pt.y < e->Fmt.top) line = e->FirstLine - 1;
  line = std::clamp(line, 0, static_cast<int>(e->Lines.size()) - 1);
  if (lineOut) *lineOut = line;
  const TLine& l = e->Lines[line];
  int x0 = LineX(e, m, line);
  int best = l.Start, prevW = 0;
  for (int q = l.Start; q < l.Start + l.Len;) {
    int nq = NextPos(e->Text, q);
    int w = m.Width(Shown(e, l.Start, nq - l.Start));
    // The middle of a character decides between its two sides. For a first character 8 pixels
    // wide, x0 + 3 answers the position before it and x0 + 4 goes on to the one after.
    if (pt.x < x0 + (prevW + w) / 2) return q;
    prevW = w;
    best = nq;
    q = nq;
  }
  // Right of the last character, or on an empty line, the answer is the end of the line.
  return best;
}

// ---- scrolling ----------------------------------------------------------------------------------

void UpdateScrollBars(TEdit* e) {
  if (e->HasVBar) {
    // With the page set to the visible lines, the thumb stops at the same place as SetFirstLine:
    // 10 lines with 4 visible give the range 0 to 9, page 4 and a last position of 6.
    SCROLLINFO si{sizeof(si), SIF_ALL | SIF_DISABLENOSCROLL, 0, std::max(0, static_cast<int>(e->Lines.size()) - 1),
                  static_cast<UINT>(VisibleLines(e)), e->FirstLine, 0};
    SetScrollInfo(e->Wnd, SB_VERT, &si, TRUE);
  }
  if (e->HasHBar) {
    int room = std::max(1, static_cast<int>(e->Fmt.right - e->Fmt.left));
    // Text narrower than the room gives a range exactly one page long, which shows the bar
    // disabled.
    SCROLLINFO si{sizeof(si), SIF_ALL | SIF_DISABLENOSCROLL, 0, std::max(e->MaxWidth, room) - 1, static_cast<UINT>(room), e->XOffset, 0};
    SetScrollInfo(e->Wnd, SB_HORZ, &si, TRUE);
  }
}

void Invalidate(TEdit* e) {
  if (e->Redraw) InvalidateRect(e->Wnd, nullptr, TRUE);
}

void PlaceCaret(TEdit* e) {
  // Without focus this edit has no caret of its own, and the call could move one that belongs to
  // another window.
  if (!e->Focused) return;
  POINT p = PosToPoint(e, e->SelEnd);
  SetCaretPos(p.x, p.y);
}

// Answers whether the view really moved; the scroll messages send EN_VSCROLL only then. Any line
// number may be passed, as it is clamped here.
bool SetFirstLine(TEdit* e, int line) {
  int maxFirst = std::max(0, static_cast<int>(e->Lines.size()) - VisibleLines(e));
  line = std::clamp(line, 0, std::max(maxFirst, 0));
  if (line == e->FirstLine) return false;
  e->FirstLine = line;
  UpdateScrollBars(e);
  Invalidate(e);
  PlaceCaret(e);
  return true;
}

bool SetXOffset(TEdit* e, int x) {
  int room = e->Fmt.right - e->Fmt.left;
  // The extra pixel leaves room for the caret behind the last character.
  int maxX = std::max(0, e->MaxWidth - room + 1);
  // An offset already beyond maxX, as after the text became shorter, stays allowed: with maxX 101
  // and XOffset 150, a request for 140 is taken as it is.
  x = std::clamp(x, 0, std::max(maxX, e->XOffset));
  if (x < 0) x = 0;
  if (x == e->XOffset) return false;
  e->XOffset = x;
  UpdateScrollBars(e);
  Invalidate(e);
  PlaceCaret(e);
  return true;
}

void ScrollToCaret(TEdit* e) {
  DWORD st = Style(e->Wnd);
  int line = LineOf(e, e->SelEnd);
  if (Multi(e->Wnd)) {
    int vis = VisibleLines(e);
    if (line < e->FirstLine)
      SetFirstLine(e, line);
    else if (line >= e->FirstLine + vis)
      SetFirstLine(e, line - vis + 1);
  }
  if ((st & ES_AUTOHSCROLL) || e->HasHBar) {
    POINT p = PosToPoint(e, e->SelEnd);
    // Scrolling goes a quarter of the room further than needed, so typing does not scroll at each
    // character. For a rectangle from 0 to 100 and a caret at 110, the request is 10 + 1 + 25 =
    // 36, which SetXOffset may still clamp. The last case pulls the text back when it has shrunk
    // and left empty space on the right.
    int room = e->Fmt.right - e->Fmt.left;
    if (p.x < e->Fmt.left)
      SetXOffset(e, e->XOffset - (e->Fmt.left - p.x) - room / 4);
    else if (p.x >= e->Fmt.right)
      SetXOffset(e, e->XOffset + (p.x - e->Fmt.right) + 1 + room / 4);
    else if (e->XOffset > 0 && e->MaxWidth - e->XOffset < room)
      SetXOffset(e, std::max(0, e->MaxWidth - room + 1));
  }
  // SetFirstLine and SetXOffset place the caret only when they scroll, so it is done here for the
  // case where nothing moved.
  PlaceCaret(e);
}

void Relayout(TEdit* e) {
  // The order matters: Layout wraps to the width of Fmt, the clamp of FirstLine needs the new
  // Lines, and the scroll bars show both. Redrawing and placing the caret are left to the caller.
  if (!e->FmtSet) DefaultFmt(e);
  Layout(e);
  int maxFirst = std::max(0, static_cast<int>(e->Lines.size()) - VisibleLines(e));
  if (e->FirstLine > maxFirst) e->FirstLine = maxFirst;
  UpdateScrollBars(e);
}

// ---- changing the text --------------------------------------------------------------------------

void SetSel(TEdit* e, int start, int end) {
  int n = static_cast<int>(e->Text.size());
  // Start is tested first: (-1, x) drops the selection, while (0, -1) selects everything. A start
  // greater than end is kept, which puts the caret at the lower end.
  if (start == -1) {
    start = end = e->SelEnd;  // deselect, caret stays
  } else {
    if (end < 0 || end > n) end = n;
    if (start < 0 || start > n) start = n;
  }
  e->SelStart = Snap(e->Text, start);
  e->SelEnd = Snap(e->Text, end);
  // Ends the typing run, so the next typed character saves a new undo state.
  e->Typing = false;
  Invalidate(e);
  ScrollToCaret(e);
}

// Must run before Text or the selection changes. It overwrites the one saved state.
void SaveUndo(TEdit* e) {
  e->UndoText = e->Text;
  e->UndoSelStart = e->SelStart;
  e->UndoSelEnd = e->SelEnd;
  e->CanUndo = true;
}

void Changed(TEdit* e) {
  // Must come first: ScrollToCaret looks up the caret in Lines, which still describe the old text
  // until then.
  Relayout(e);
  Invalidate(e);
  ScrollToCaret(e);
  Notify(e, EN_UPDATE);
  Notify(e, EN_CHANGE);
}

// The case styles hold for every text the edit takes, typed, pasted or set.
void ApplyLetterCase(DWORD st, std::string& s) {
  // Works on single bytes, so the length of the text and all offsets into it stay the same.
  if (st & ES_UPPERCASE)
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (st & ES_LOWERCASE)
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Replaces the selection with `s` as typed or pasted: filtered by the styles, cut to the limit.
// Answers false (and beeps) when nothing could be put in.
bool Replace(TEdit* e, std::string s, bool canUndo, bool typing) {
  DWORD st = Style(e->Wnd);
  if (!Multi(e->Wnd)) {
    // one line: cut at the first line break
    size_t br = s.find_first_of("\r\n");
    if (br != std::string::npos) s.resize(br);
  }
  ApplyLetterCase(st, s);
  int a = std::min(e->SelStart, e->SelEnd), b = std::max(e->SelStart, e->SelEnd);
  // Characters that may still come in once the selection is gone: limit 10, 8 characters of which
  // 3 are selected, gives 10 - (8 - 3) = 5. It is negative when the text is already over the
  // limit, and then the loop below keeps nothing.
  int room = e->Limit - (CharCount(e->Text) - CharCount(e->Text.substr(a, b - a)));
  if (CharCount(s) > room) {
    // keep whole characters up to the limit
    int keep = 0, chars = 0;
    while (keep < static_cast<int>(s.size()) && chars < room) {
      keep = NextPos(s, keep);
      ++chars;
    }
    s.resize(std::max(0, keep));
    Notify(e, EN_MAXTEXT);
    // With a selection the call goes on even if nothing of s is left: the selected text is then
    // simply deleted.
    if (s.empty() && a == b) {
      MessageBeep(0);
      return false;
    }
  }
  // Nothing to insert and nothing to delete is no change, so the undo state and Modified stay and
  // the parent is not told.
  if (s.empty() && a == b) return false;
  if (!Multi(e->Wnd) && !(st & ES_AUTOHSCROLL) && !s.empty()) {
    // without horizontal scrolling a single line takes only what fits
    std::string t = e->Text;
    // Tried on a copy, so a refusal leaves the text, selection and undo state untouched. A pure
    // deletion skips this test, since s is empty.
    t.replace(a, b - a, s);
    std::string shown = e->PasswordChar ? std::string(CharCount(t), e->PasswordChar) : t;
    if (TMeasure(e).Width(shown) > e->Fmt.right - e->Fmt.left) {
      MessageBeep(0);
      return false;
    }
  }
  // Typing "abc" saves the undo state only at the "a", so one undo removes all three. Typing over
  // a selection has a != b and starts a new state, which the characters after it then extend.
  bool extend = typing && e->Typing && a == b && a == e->SelEnd;
  // When canUndo is false, the older undo state is left as it is.
  if (canUndo && !extend) SaveUndo(e);
  e->Text.replace(a, b - a, s);
  e->SelStart = e->SelEnd = a + static_cast<int>(s.size());
  e->Typing = typing;
  e->Modified = true;
  Changed(e);
  return true;
}

// Replaces everything and starts afresh: no undo, not modified, caret and view at the beginning.
// Neither the limit nor ES_NUMBER is applied here.
void SetText(TEdit* e, const std::string& text, bool notify) {
  std::string s = text;
  if (!Multi(e->Wnd)) {
    size_t br = s.find_first_of("\r\n");
    if (br != std::string::npos) s.resize(br);
  }
  ApplyLetterCase(Style(e->Wnd), s);
  e->Text = s;
  // The old positions may lie beyond the new text, so they are reset before anything is laid out.
  e->SelStart = e->SelEnd = 0;
  e->FirstLine = 0;
  e->XOffset = 0;
  e->CanUndo = false;
  e->Typing = false;
  e->Modified = false;
  if (notify)
    Changed(e);
  else {
    Relayout(e);
    Invalidate(e);
  }
}

bool ReadOnly(TEdit* e) { return (Style(e->Wnd) & ES_READONLY) != 0; }

std::string Selected(TEdit* e) {
  int a = std::min(e->SelStart, e->SelEnd), b = std::max(e->SelStart, e->SelEnd);
  return e->Text.substr(a, b - a);
}

void Copy(TEdit* e) {
  if (e->PasswordChar) return;  // a password never leaves the control
  std::string s = Selected(e);
  // Leaves before EmptyClipboard, so copying without a selection keeps what the clipboard holds.
  if (s.empty()) return;
  if (OpenClipboard(e->Wnd)) {
    EmptyClipboard();
    SetClipboardText(s);
    CloseClipboard();
  }
}

void Clear(TEdit* e) {
  if (ReadOnly(e) || e->SelStart == e->SelEnd) return;
  Replace(e, std::string(), true, false);
}

void Paste(TEdit* e) {
  if (ReadOnly(e)) return;
  // Stays empty when the clipboard cannot be opened, and then nothing is pasted.
  std::string s;
  if (OpenClipboard(e->Wnd)) {
    s = GetClipboardText();
    CloseClipboard();
  }
  // All or nothing: "12a" is refused as a whole, with a beep, rather than reduced to its digits.
  if (Style(e->Wnd) & ES_NUMBER) {
    for (unsigned char c : s)
      if (!std::isdigit(c)) {
        MessageBeep(0);
        return;
      }
  }
  if (!s.empty()) Replace(e, s, true, false);
}

bool Undo(TEdit* e) {
  if (!e->CanUndo || ReadOnly(e)) return false;
  // undoing swaps, so a second undo redoes
  std::string t = e->Text;
  // The present selection is stored with the present text. From "ab" with "a" saved, the first
  // undo shows "a" and keeps "ab", and the second brings "ab" back; CanUndo stays true throughout.
  int ss = e->SelStart, se = e->SelEnd;
  e->Text = e->UndoText;
  e->SelStart = Snap(e->Text, e->UndoSelStart);
  e->SelEnd = Snap(e->Text, e->UndoSelEnd);
  e->UndoText = t;
  e->UndoSelStart = ss;
  e->UndoSelEnd = se;
  e->Typing = false;
  e->Modified = true;
  Changed(e);
  return true;
}

// ---- keyboard -----------------------------------------------------------------------------------

int WordLeft(const std::string& t, int p) {
  while (p > 0 && !IsWordChar(static_cast<unsigned char>(t[p - 1]))) --p;
  while (p > 0 && IsWordChar(static_cast<unsigned char>(t[p - 1]))) --p;
  // Blanks and punctuation first, then the word before them: in "foo bar" 7 gives 4, and 4 gives
  // 0.
  return p;
}
int WordRight(const std::string& t, int p) {
  // Passes the rest of the word and the separators after it: in "foo  bar" 0 gives 5. It stops
  // before a CR or LF, so a double-clicked word never takes in the line break.
  int n = static_cast<int>(t.size());
  while (p < n && IsWordChar(static_cast<unsigned char>(t[p]))) ++p;
  while (p < n && !IsWordChar(static_cast<unsigned char>(t[p])) && t[p] != '\r' && t[p] != '\n') ++p;
  return p;
}

// The word a double click at p chooses, with the blanks after it; at the end of a word, that word.
std::pair<int, int> WordAround(const std::string& t, int p) {
  // In "foo bar", p = 1 gives (0, 4) with the blank, and p = 3, just behind the word, gives (0,
  // 3). Between two separators the range stays empty.
  int a = p, b = p;
  if (p < static_cast<int>(t.size()) && IsWordChar(static_cast<unsigned char>(t[p]))) {
    while (a > 0 && IsWordChar(static_cast<unsigned char>(t[a - 1]))) --a;
    b = WordRight(t, p);
  } else if (p > 0 && IsWordChar(static_cast<unsigned char>(t[p - 1]))) {
    a = WordLeft(t, p);
  }
  return {a, b};
}

// The position of the line break after `line`, or its end for the last line.
int LineEnd(TEdit* e, int line) { return e->Lines[line].Start + e->Lines[line].Len; }

// With extend, SelStart stays behind as the anchor; otherwise the selection collapses to the
// caret.
void MoveCaret(TEdit* e, int pos, bool extend) {
  pos = Snap(e->Text, pos);
  e->SelEnd = pos;
  if (!extend) e->SelStart = pos;
  e->Typing = false;
  Invalidate(e);
  ScrollToCaret(e);
}

int Vertical(TEdit* e, int lines) {
  int line = LineOf(e, e->SelEnd);
  int target = std::clamp(line + lines, 0, static_cast<int>(e->Lines.size()) - 1);
  if (target == line) return lines < 0 ? (line == 0 ? e->SelEnd : e->SelEnd) : e->SelEnd;
  POINT p = PosToPoint(e, e->SelEnd);
  // measure as if the target line were at the top of the view
  int oldFirst = e->FirstLine;
  // PointToPos counts lines from FirstLine, so a point at Fmt.top falls on the target even when
  // that line is out of view. The old value must go back, as nothing is really scrolled here.
  e->FirstLine = target;
  int r = PointToPos(e, POINT{p.x, e->Fmt.top});
  e->FirstLine = oldFirst;
  return r;
}

// Answers true for keys dealt with here; EditProc passes the others to DefWindowProc.
bool KeyDown(TEdit* e, WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  const std::string& t = e->Text;
  int n = static_cast<int>(t.size());
  int line = LineOf(e, e->SelEnd);
  switch (vk) {
    case VK_LEFT:
      // A plain arrow on a selection only drops it and puts the caret at that side. With Shift or
      // Ctrl the move starts from the caret.
      if (!shift && e->SelStart != e->SelEnd && !ctrl)
        MoveCaret(e, std::min(e->SelStart, e->SelEnd), false);
      else {
        int p = ctrl ? WordLeft(t, e->SelEnd) : PrevPos(t, e->SelEnd);
        // CR LF is one step: in "a\r\nb" going left from 3 lands on the LF at 2 and then on 1.
        // VK_RIGHT does the same the other way, from 1 to 3.
        if (!ctrl && p > 0 && t[p] == '\n' && t[p - 1] == '\r') --p;
        MoveCaret(e, p, shift);
      }
      return true;
    case VK_RIGHT:
      if (!shift && e->SelStart != e->SelEnd && !ctrl)
        MoveCaret(e, std::max(e->SelStart, e->SelEnd), false);
      else {
        int p = ctrl ? WordRight(t, e->SelEnd) : NextPos(t, e->SelEnd);
        if (!ctrl && e->SelEnd < n && t[e->SelEnd] == '\r' && e->SelEnd + 1 < n && t[e->SelEnd + 1] == '\n')
          p = e->SelEnd + 2;
        MoveCaret(e, p, shift);
      }
      return true;
    case VK_HOME:
      MoveCaret(e, ctrl ? 0 : e->Lines[line].Start, shift);
      return true;
    case VK_END:
      MoveCaret(e, ctrl ? n : LineEnd(e, line), shift);
      return true;
    case VK_UP:
    case VK_DOWN:
      if (!Multi(e->Wnd)) {
        // a single line treats them as left and right
        return KeyDown(e, vk == VK_UP ? VK_LEFT : VK_RIGHT);
      }
      MoveCaret(e, Vertical(e, vk == VK_UP ? -1 : 1), shift);
      return true;
    case VK_PRIOR:
    case VK_NEXT:
      if (!Multi(e->Wnd)) return true;
      {
        // View and caret both move by a page, so the caret keeps its row on screen until an end of
        // the text is reached. MoveCaret then scrolls again if the caret is out of view.
        int page = VisibleLines(e);
        int p = Vertical(e, vk == VK_PRIOR ? -page : page);
        SetFirstLine(e, e->FirstLine + (vk == VK_PRIOR ? -page : page));
        MoveCaret(e, p, shift);
      }
      return true;
    case VK_DELETE:
      if (ReadOnly(e)) return true;
      if (shift && !ctrl) {  // Shift+Delete cuts, as a message like Ctrl+X
        if (e->SelStart != e->SelEnd) SendMessage(e->Wnd, WM_CUT, 0, 0);
        return true;
      }
      if (e->SelStart == e->SelEnd) {
        if (e->SelEnd >= n) return true;
        int p = NextPos(t, e->SelEnd);
        // Takes both bytes of a CR LF, so no lone LF is left behind.
        if (t[e->SelEnd] == '\r' && p < n && t[p] == '\n') ++p;
        if (ctrl) p = WordRight(t, e->SelEnd);
        // Deleting means selecting the stretch and replacing it with nothing. As SelStart moves
        // before Replace saves the undo state, an undo brings the text back selected. Backspace in
        // Char works the same way.
        e->SelStart = p;
      }
      Replace(e, std::string(), true, false);
      return true;
    case VK_INSERT:  // the other clipboard chords, as messages too
      if (ctrl && !shift)
        SendMessage(e->Wnd, WM_COPY, 0, 0);
      else if (shift && !ctrl)
        SendMessage(e->Wnd, WM_PASTE, 0, 0);
      return true;
    default:
      return false;
  }
}

void Char(TEdit* e, WPARAM wp) {
  unsigned char c = static_cast<unsigned char>(wp & 0xFF);
  DWORD st = Style(e->Wnd);
  switch (c) {
    case 0x01:  // Ctrl+A
      SetSel(e, 0, -1);
      return;
    // The clipboard and undo chords reach the window as their messages, so a window that
    // subclasses the edit sees them (a masked editor checks what a paste brings).
    case 0x03:  // Ctrl+C
      SendMessage(e->Wnd, WM_COPY, 0, 0);
      return;
    case 0x16:  // Ctrl+V
      SendMessage(e->Wnd, WM_PASTE, 0, 0);
      return;
    case 0x18:  // Ctrl+X
      if (ReadOnly(e)) {
        MessageBeep(0);
        return;
      }
      // Copy returns at once when there is a password character, so Ctrl+X then neither copies nor
      // deletes.
      if (e->PasswordChar) Copy(e);
      else SendMessage(e->Wnd, WM_CUT, 0, 0);
      return;
    case 0x1A:  // Ctrl+Z
      SendMessage(e->Wnd, WM_UNDO, 0, 0);
      return;
    default: break;
  }
  // Tested after the chords above, so selecting all and copying still work in a read-only edit.
  if (ReadOnly(e)) {
    MessageBeep(0);
    return;
  }
  if (c == 0x08 || c == 0x7F) {  // Backspace, Ctrl+Backspace
    if (e->SelStart == e->SelEnd) {
      if (e->SelEnd == 0) return;
      int p = c == 0x7F ? WordLeft(e->Text, e->SelEnd) : PrevPos(e->Text, e->SelEnd);
      if (c == 0x08 && p > 0 && e->Text[p] == '\n' && e->Text[p - 1] == '\r') --p;
      e->SelStart = p;
    }
    Replace(e, std::string(), true, false);
    return;
  }
  if (c == '\r' || c == '\n') {
    // Enter counts as typing, so it joins the undo state of the characters typed before it.
    if (Multi(e->Wnd)) Replace(e, "\r\n", true, true);
    else if (c == '\r') MessageBeep(0);  // a single line has no place for Enter
    return;
  }
  if (c == '\t') {
    if (Multi(e->Wnd)) Replace(e, "\t", true, true);
    return;
  }
  if (c < 0x20) return;
  std::string s;
  if (c >= 0x80) {
    // gather the bytes of one character
    if (!IsCont(c)) e->PendingUtf8.clear();
    e->PendingUtf8 += static_cast<char>(c);
    unsigned char lead = static_cast<unsigned char>(e->PendingUtf8[0]);
    // The lead byte tells the length: 0xC3 needs 2 bytes, 0xE2 needs 3 and 0xF0 needs 4. Until
    // they are all there nothing is inserted, as Text must not hold part of a character.
    size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (e->PendingUtf8.size() < need) return;
    s = e->PendingUtf8;
    e->PendingUtf8.clear();
  } else {
    s = std::string(1, static_cast<char>(c));
  }
  // Only a single ASCII digit passes; a character of several bytes never does.
  if ((st & ES_NUMBER) && !(s.size() == 1 && std::isdigit(static_cast<unsigned char>(s[0])))) {
    MessageBeep(0);
    return;
  }
  Replace(e, s, true, true);
}

// ---- painting -----------------------------------------------------------------------------------

void Paint(TEdit* e, HDC dc) {
  DWORD st = Style(e->Wnd);
  bool enabled = IsWindowEnabled(e->Wnd);
  HWND parent = GetParent(e->Wnd);
  SelectObject(dc, e->Font ? e->Font : GetStockObject(DEFAULT_GUI_FONT));
  // These defaults go in before the parent is asked for its colours, so whatever it sets in dc
  // wins.
  SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  SetBkColor(dc, GetSysColor((st & ES_READONLY) || !enabled ? COLOR_BTNFACE : COLOR_WINDOW));
  HBRUSH br = nullptr;
  if (parent) {
    // A read-only or disabled edit asks for its colours as a static control does.
    UINT msg = (st & ES_READONLY) || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    br = reinterpret_cast<HBRUSH>(
        SendMessage(parent, msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(e->Wnd)));
  }
  RECT rc{};
  GetClientRect(e->Wnd, &rc);
  // Without a brush from the parent, FillRect gets a system colour, which it expects as the index
  // plus one.
  if (br)
    FillRect(dc, &rc, br);
  else
    FillRect(dc, &rc, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(
                          ((st & ES_READONLY) || !enabled ? COLOR_BTNFACE : COLOR_WINDOW) + 1)));
  // Read back after the parent had its say; fg is needed again after each selected stretch.
  COLORREF fg = GetTextColor(dc), bk = GetBkColor(dc);
  // Keeps the text from painting its own background over the parent's brush.
  SetBkMode(dc, TRANSPARENT);
  TMeasure m(e);
  int a = std::min(e->SelStart, e->SelEnd), b = std::max(e->SelStart, e->SelEnd);
  bool showSel = a != b && (e->Focused || (st & ES_NOHIDESEL));
  // One more than the whole lines, for a line cut off at the bottom.
  int vis = VisibleLines(e) + 1;
  for (int i = e->FirstLine; i < static_cast<int>(e->Lines.size()) && i < e->FirstLine + vis; ++i) {
    const TLine& l = e->Lines[i];
    int x = LineX(e, m, i), y = e->Fmt.top + (i - e->FirstLine) * e->LineHeight;
    std::string s = Shown(e, l.Start, l.Len);
    TextOut(dc, x, y, s.data(), static_cast<int>(s.size()));
    // The part of the selection on this line: bytes 10 to 20 with a selection from 5 to 14 give 10
    // to 14. A line outside the selection gets sa >= sb.
    int sa = std::max(a, l.Start), sb = std::min(b, l.Start + l.Len);
    // The line is already drawn in full; the selected stretch is drawn again over its highlight.
    if (showSel && sa < sb) {
      int x1 = x + m.Width(Shown(e, l.Start, sa - l.Start));
      std::string sel = Shown(e, sa, sb - sa);
      int x2 = x1 + m.Width(sel);
      RECT sr{x1, y, x2, y + e->LineHeight};
      FillRect(dc, &sr, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      TextOut(dc, x1, y, sel.data(), static_cast<int>(sel.size()));
      SetTextColor(dc, fg);
    }
  }
  (void)bk;
}

// ---- the window procedure -----------------------------------------------------------------------

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TEdit* e = Get(hwnd);
  // The state must exist before any other message is handled, so it is made here rather than in
  // WM_CREATE.
  if (msg == WM_NCCREATE) {
    e = new TEdit;
    e->Wnd = hwnd;
    SetProp(hwnd, kProp, e);
    DWORD st = Style(hwnd);
    if (st & ES_PASSWORD) e->PasswordChar = '*';
    e->HasVBar = (st & ES_MULTILINE) && (st & WS_VSCROLL);
    e->HasHBar = (st & ES_MULTILINE) && (st & WS_HSCROLL);
    return DefWindowProc(hwnd, msg, wp, lp);
  }
  // A window can get messages before WM_NCCREATE and after WM_NCDESTROY, when it has no state.
  if (!e) return DefWindowProc(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_CREATE: {
      // The name may be a resource number instead of a pointer, which must not be read as text.
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
      // the text given at creation comes in silently
      SetText(e, cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) ? cs->lpszName : "", false);
      return 0;
    }
    case WM_NCDESTROY:
      // Removed before the delete, so a later message finds null instead of a dangling pointer.
      RemoveProp(hwnd, kProp);
      delete e;
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_SETTEXT:
      // A single-line edit reports the new text as a change; a multi-line one does not.
      SetText(e, lp ? reinterpret_cast<const char*>(lp) : "", !Multi(hwnd));
      return TRUE;
    case WM_GETTEXT: {
      if (!lp || wp == 0) return 0;
      char* buf = reinterpret_cast<char*>(lp);
      // One byte is kept for the terminator: "hello" into a buffer of 4 gives "hel" and answers 3.
      size_t n = std::min(e->Text.size(), static_cast<size_t>(wp) - 1);
      e->Text.copy(buf, n);
      buf[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(e->Text.size());
    case WM_SETFONT:
      e->Font = reinterpret_cast<HFONT>(wp);
      Relayout(e);
      if (LOWORD(lp)) Invalidate(e);
      if (e->Focused) {
        // A caret's height is fixed when it is created, so a new font needs a new caret.
        DestroyCaret();
        CreateCaret(hwnd, nullptr, 1, e->LineHeight);
        ShowCaret(hwnd);
        PlaceCaret(e);
      }
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(e->Font);
    case WM_SETREDRAW:
      e->Redraw = wp != 0;
      if (e->Redraw) Invalidate(e);
      return 0;
    case WM_SIZE:
      Relayout(e);
      ScrollToCaret(e);
      Invalidate(e);
      return 0;
    case WM_STYLECHANGED:
      Relayout(e);
      Invalidate(e);
      return 0;
    case WM_ENABLE: Invalidate(e); return 0;
    case WM_ERASEBKGND: return 1;  // painted whole in WM_PAINT
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      if (msg == WM_PRINTCLIENT) {
        Paint(e, reinterpret_cast<HDC>(wp));
        return 0;
      }
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      // A DC passed in wp is painted on instead, while BeginPaint and EndPaint still run to
      // validate the window.
      if (wp) dc = reinterpret_cast<HDC>(wp);
      Paint(e, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETFOCUS:
      e->Focused = true;
      CreateCaret(hwnd, nullptr, 1, e->LineHeight);
      PlaceCaret(e);
      ShowCaret(hwnd);
      Invalidate(e);
      Notify(e, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e->Focused = false;
      e->Tracking = false;
      DestroyCaret();
      Invalidate(e);
      Notify(e, EN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE: {
      // DLGC_HASSETSEL lets a dialog select the whole text when Tab reaches the edit.
      // DLGC_WANTALLKEYS brings Enter and Tab to a multi-line edit instead of the dialog.
      LRESULT r = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (Multi(hwnd)) r |= DLGC_WANTALLKEYS;
      return r;
    }
    case WM_KEYDOWN:
      if (KeyDown(e, wp)) return 0;
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_CHAR:
      Char(e, wp);
      return 0;
    case WM_LBUTTONDOWN: {
      e->WordTracking = false;
      // Focus comes first, so that the caret exists when MoveCaret places it.
      if (GetFocus() != hwnd) SetFocus(hwnd);
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      int p = PointToPos(e, pt);
      MoveCaret(e, p, (wp & MK_SHIFT) != 0);
      e->Tracking = true;
      // Capture keeps the moves coming when the pointer leaves the window, and each one scrolls
      // through ScrollToCaret.
      SetCapture(hwnd);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      auto [a, b] = WordAround(e->Text, PointToPos(e, pt));
      SetSel(e, a, b);
      e->WordTracking = true;
      e->WordFrom = a;
      e->WordTo = b;
      e->Tracking = true;
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (e->Tracking && GetCapture() == hwnd) {
        POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        int p = PointToPos(e, pt);
        if (e->WordTracking) {
          // whole words from the one double-clicked, to the word under the pointer
          auto [a, b] = WordAround(e->Text, p);
          // The anchor changes sides so that the chosen word stays selected. In "one two three"
          // with "two " chosen (4 to 8), dragging to 1 selects from 8 back to 0, and dragging to
          // 10 selects from 4 to 13.
          if (p < e->WordFrom)
            SetSel(e, e->WordTo, a);
          else if (p > e->WordTo)
            SetSel(e, e->WordFrom, b);
          else if (e->SelStart != e->WordFrom || e->SelEnd != e->WordTo)
            SetSel(e, e->WordFrom, e->WordTo);
        } else if (p != e->SelEnd) {
          MoveCaret(e, p, true);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (e->Tracking) {
        // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED back to this procedure
        // before it returns.
        e->Tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED: e->Tracking = false; return 0;
    case WM_CUT:
      if (!ReadOnly(e)) {
        Copy(e);
        Clear(e);
      }
      return 0;
    case WM_COPY: Copy(e); return 0;
    case WM_PASTE: Paste(e); return 0;
    case WM_CLEAR: Clear(e); return 0;
    case WM_UNDO:
    case EM_UNDO: {
      // A single-line edit answers TRUE whether or not there was anything to undo.
      bool undone = Undo(e);
      return undone || !Multi(hwnd) ? TRUE : FALSE;
    }
    case EM_CANUNDO: return e->CanUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      e->CanUndo = false;
      return 0;
    case EM_GETSEL: {
      // The pointers get the full positions. The packed result has 16 bits for each, so there
      // anything above 65535 reads as 65535.
      DWORD a = static_cast<DWORD>(std::min(e->SelStart, e->SelEnd)), b = static_cast<DWORD>(std::max(e->SelStart, e->SelEnd));
      if (wp) *reinterpret_cast<DWORD*>(wp) = a;
      if (lp) *reinterpret_cast<DWORD*>(lp) = b;
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<DWORD>(a, 0xFFFF)), static_cast<WORD>(std::min<DWORD>(b, 0xFFFF))));
    }
    case EM_SETSEL:
      // Going through LONG makes -1 come out as -1 whether the caller passed it in 32 or 64 bits.
      SetSel(e, static_cast<int>(static_cast<LONG>(wp)), static_cast<int>(static_cast<LONG>(lp)));
      return 0;
    case EM_REPLACESEL:
      if (lp) {
        std::string s = reinterpret_cast<const char*>(lp);
        // a caller's replacement ignores the limit only when it empties the selection
        if (!Replace(e, s, wp != 0, false) && s.empty()) Invalidate(e);
      }
      return 0;
    case EM_GETMODIFY: return e->Modified ? TRUE : FALSE;
    case EM_SETMODIFY: e->Modified = wp != 0; return 0;
    // Zero asks for the largest limit. Text already longer than a new limit is not cut.
    case EM_LIMITTEXT: e->Limit = wp == 0 ? 0x7FFFFFFE : static_cast<int>(std::min<WPARAM>(wp, 0x7FFFFFFE)); return 0;
    case EM_GETLIMITTEXT: return e->Limit;
    case EM_SETREADONLY: {
      DWORD st = Style(hwnd);
      // The style bit is the only record of this state; ReadOnly reads it afresh at each call.
      SetWindowLongPtr(hwnd, GWL_STYLE, wp ? (st | ES_READONLY) : (st & ~ES_READONLY));
      Invalidate(e);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      // Seven bits keep it a one-byte character, which Shown relies on. Zero shows the text itself
      // again.
      e->PasswordChar = static_cast<char>(wp & 0x7F);
      {
        DWORD st = Style(hwnd);
        SetWindowLongPtr(hwnd, GWL_STYLE, e->PasswordChar ? (st | ES_PASSWORD) : (st & ~ES_PASSWORD));
      }
      Relayout(e);
      Invalidate(e);
      PlaceCaret(e);
      return 0;
    case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(e->PasswordChar);
    case EM_SETMARGINS:
      if (wp == EC_USEFONTINFO) {
        e->LeftMargin = e->RightMargin = 1;
      } else {
        if (wp & EC_LEFTMARGIN) e->LeftMargin = LOWORD(static_cast<uintptr_t>(lp));
        if (wp & EC_RIGHTMARGIN) e->RightMargin = HIWORD(static_cast<uintptr_t>(lp));
      }
      // New margins discard a rectangle set by EM_SETRECT, as only DefaultFmt applies them.
      e->FmtSet = false;
      Relayout(e);
      Invalidate(e);
      PlaceCaret(e);
      return 0;
    case EM_GETMARGINS: return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(e->LeftMargin), static_cast<WORD>(e->RightMargin)));
    case EM_GETRECT:
      if (lp) *reinterpret_cast<RECT*>(lp) = e->Fmt;
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      if (lp) {
        e->Fmt = *reinterpret_cast<const RECT*>(lp);
        e->FmtSet = true;
      } else {
        e->FmtSet = false;
      }
      Relayout(e);
      if (msg == EM_SETRECT) Invalidate(e);
      PlaceCaret(e);
      return 0;
    case EM_POSFROMCHAR: {
      int pos = static_cast<int>(wp);
      if (pos < 0 || pos > static_cast<int>(e->Text.size())) return -1;
      // The end of a single-line text answers -1, but position 0 of an empty one still gets a
      // point.
      if (pos == static_cast<int>(e->Text.size()) && !Multi(hwnd) && pos > 0) return -1;
      POINT p = PosToPoint(e, pos);
      // Through SHORT, so a point left of or above the window keeps its sign in the packed words.
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(static_cast<SHORT>(p.x)), static_cast<WORD>(static_cast<SHORT>(p.y))));
    }
    case EM_CHARFROMPOS: {
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      int line = 0;
      int p = PointToPos(e, pt, &line);
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min(p, 0xFFFF)), static_cast<WORD>(line)));
    }
    case EM_GETLINECOUNT: return static_cast<LRESULT>(e->Lines.size());
    case EM_GETFIRSTVISIBLELINE: return Multi(hwnd) ? e->FirstLine : 0;
    case EM_LINEINDEX: {
      int line = static_cast<int>(static_cast<LONG>(wp));
      if (line < 0) line = LineOf(e, e->SelEnd);
      if (line >= static_cast<int>(e->Lines.size())) return -1;
      return e->Lines[line].Start;
    }
    case EM_LINEFROMCHAR: {
      int pos = static_cast<int>(static_cast<LONG>(wp));
      // A negative position stands for the start of the selection here, while EM_LINELENGTH and
      // EM_LINEINDEX take the caret.
      if (pos < 0) pos = std::min(e->SelStart, e->SelEnd);
      return LineOf(e, Snap(e->Text, pos));
    }
    case EM_LINELENGTH: {
      int pos = static_cast<int>(static_cast<LONG>(wp));
      if (pos < 0) pos = e->SelEnd;
      return e->Lines[LineOf(e, Snap(e->Text, pos))].Len;
    }
    case EM_GETLINE: {
      int line = static_cast<int>(wp);
      if (!lp || line < 0 || line >= static_cast<int>(e->Lines.size())) return 0;
      // the first word of the buffer holds its size
      char* buf = reinterpret_cast<char*>(lp);
      WORD size = 0;
      // The size must be read before the text overwrites it; memcpy does so without needing an
      // aligned buffer. No terminator is written, so the caller goes by the returned length.
      std::memcpy(&size, buf, sizeof(size));
      int n = std::min<int>(size, e->Lines[line].Len);
      e->Text.copy(buf, static_cast<size_t>(n), static_cast<size_t>(e->Lines[line].Start));
      return n;
    }
    case EM_LINESCROLL:
      if (Multi(hwnd)) {
        bool v = SetFirstLine(e, e->FirstLine + static_cast<int>(static_cast<LONG>(lp)));
        // A horizontal unit is half the line height: with a height of 13 it is 6 pixels, so wp = 3
        // moves 18.
        bool h = wp && SetXOffset(e, e->XOffset + static_cast<int>(static_cast<LONG>(wp)) * std::max(1, e->LineHeight / 2));
        (void)v, (void)h;
      }
      return TRUE;
    case EM_SCROLLCARET: ScrollToCaret(e); return TRUE;
    case EM_SCROLL:
      if (!Multi(hwnd)) return FALSE;
      return SendMessage(hwnd, WM_VSCROLL, LOWORD(wp), 0), TRUE;
    case WM_VSCROLL: {
      if (!Multi(hwnd)) return 0;
      int first = e->FirstLine, vis = VisibleLines(e);
      switch (LOWORD(wp)) {
        case SB_LINEUP: first -= 1; break;
        case SB_LINEDOWN: first += 1; break;
        case SB_PAGEUP: first -= vis; break;
        case SB_PAGEDOWN: first += vis; break;
        case SB_TOP: first = 0; break;
        // Past the last valid first line on purpose; SetFirstLine clamps this and the other
        // results.
        case SB_BOTTOM: first = static_cast<int>(e->Lines.size()); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: first = HIWORD(wp); break;
        default: return 0;
      }
      if (SetFirstLine(e, first)) Notify(e, EN_VSCROLL);
      return 0;
    }
    case WM_HSCROLL: {
      int x = e->XOffset, room = e->Fmt.right - e->Fmt.left;
      int step = std::max(1, e->LineHeight / 2);
      switch (LOWORD(wp)) {
        case SB_LINELEFT: x -= step; break;
        case SB_LINERIGHT: x += step; break;
        case SB_PAGELEFT: x -= room; break;
        case SB_PAGERIGHT: x += room; break;
        case SB_LEFT: x = 0; break;
        case SB_RIGHT: x = e->MaxWidth; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: x = HIWORD(wp); break;
        default: return 0;
      }
      if (SetXOffset(e, x)) Notify(e, EN_HSCROLL);
      return 0;
    }
    case WM_MOUSEWHEEL:
      if (Multi(hwnd)) {
        // Turning the wheel forward gives a positive delta and moves up: 120 becomes -3 lines.
        int lines = -GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA * 3;
        if (SetFirstLine(e, e->FirstLine + lines)) Notify(e, EN_VSCROLL);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_SETCURSOR:
      // Over the scroll bars and border the default handling keeps the usual cursor.
      if (LOWORD(static_cast<uintptr_t>(lp)) == HTCLIENT) {
        SetCursor(LoadCursor(nullptr, IDC_IBEAM));
        return TRUE;
      }
      return DefWindowProc(hwnd, msg, wp, lp);
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

}  // namespace stdctl_edit

void RegisterEditClass() {
  RegisterStandardClass(WC_EDIT, &stdctl_edit::EditProc, 0, IDC_IBEAM);
}
