// The edit control driven like a user and like its callers: typed keys, mouse, messages.
#include "StdCtl.h"
#include "platform/user/UserTestUtil.h"

#include <string>
#include <vector>

namespace {

class EditTest : public TUserTest {
public:
  void SetUp() override {
    TUserTest::SetUp();
    RegisterStdControls();
    FParent = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, nullptr, 0,
                     [this](HWND, UINT msg, WPARAM wp, LPARAM, LRESULT&) {
                       if (msg == WM_COMMAND) FCodes.push_back(HIWORD(wp));
                       return false;
                     });
  }
  HWND Edit(DWORD style, const char* text = "", int w = 200, int h = 24) {
    HWND e = CreateWindowEx(0, "EDIT", text, WS_CHILD | WS_VISIBLE | style, 5, 5, w, h, FParent,
                            reinterpret_cast<HMENU>(7), nullptr, nullptr);
    SetFocus(e);
    Pump();
    FCodes.clear();
    return e;
  }
  static std::string Text(HWND e) {
    char buf[4096];
    GetWindowText(e, buf, sizeof buf);
    return buf;
  }
  int Count(WORD code) const { return static_cast<int>(std::count(FCodes.begin(), FCodes.end(), code)); }
  void Chord(UINT mod, UINT vk) {
    FDisplay.KeyDown(mod);
    FDisplay.Key(vk);
    FDisplay.KeyUp(mod);
    Pump();
  }
  std::pair<DWORD, DWORD> Sel(HWND e) {
    DWORD a = 0, b = 0;
    SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
  }
  HWND FParent = nullptr;
  std::vector<WORD> FCodes;
};

TEST_F(EditTest, TypingCountsEveryChangeButNotTheCreationText) {
  HWND e = Edit(ES_AUTOHSCROLL, "start");
  EXPECT_EQ(Text(e), "start");
  EXPECT_EQ(Count(EN_CHANGE), 0);
  SendMessage(e, EM_SETSEL, 5, 5);
  FDisplay.Type("ed!");
  Pump();
  EXPECT_EQ(Text(e), "started!");
  EXPECT_EQ(Count(EN_CHANGE), 3);
  SetWindowText(e, "set");
  EXPECT_EQ(Count(EN_CHANGE), 4);
  SendMessage(e, EM_SETSEL, 0, -1);
  SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("x"));
  EXPECT_EQ(Text(e), "x");
  EXPECT_EQ(Count(EN_CHANGE), 5);
  FDisplay.Key(VK_BACK);
  Pump();
  EXPECT_EQ(Text(e), "");
  EXPECT_EQ(Count(EN_CHANGE), 6);
  // nothing to delete: no change, no notification
  FDisplay.Key(VK_BACK);
  FDisplay.Key(VK_DELETE);
  Pump();
  EXPECT_EQ(Count(EN_CHANGE), 6);
}

TEST_F(EditTest, KeyboardSelectionClipboardAndOneLevelUndo) {
  HWND e = Edit(ES_AUTOHSCROLL, "one two three");
  SendMessage(e, EM_SETSEL, 13, 13);
  Chord(VK_CONTROL, VK_LEFT);  // before "three"
  EXPECT_EQ(Sel(e), std::make_pair(DWORD(8), DWORD(8)));
  FDisplay.KeyDown(VK_SHIFT);
  FDisplay.Key(VK_END);
  FDisplay.KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(Sel(e), std::make_pair(DWORD(8), DWORD(13)));
  Chord(VK_CONTROL, 'X');
  EXPECT_EQ(Text(e), "one two ");
  EXPECT_EQ(GetClipboardText(), "three");
  FDisplay.Key(VK_HOME);
  Pump();
  Chord(VK_CONTROL, 'V');
  EXPECT_EQ(Text(e), "threeone two ");
  Chord(VK_CONTROL, 'Z');
  EXPECT_EQ(Text(e), "one two ");
  Chord(VK_CONTROL, 'Z');  // undoing the undo puts it back
  EXPECT_EQ(Text(e), "threeone two ");
  // a typed run is undone as one
  SendMessage(e, EM_SETSEL, 0, -1);
  FDisplay.Type("abc");
  Pump();
  EXPECT_EQ(Text(e), "abc");
  EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
  SendMessage(e, WM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), "threeone two ");
  Chord(VK_CONTROL, 'A');
  EXPECT_EQ(Sel(e), std::make_pair(DWORD(0), DWORD(13)));
  SendMessage(e, WM_CLEAR, 0, 0);
  EXPECT_EQ(Text(e), "");
}

// Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z arrive as WM_COPY, WM_PASTE, WM_CUT and WM_UNDO, so a window
// procedure put in front of the edit can take them over.
TEST_F(EditTest, ClipboardChordsComeAsMessages) {
  HWND e = Edit(ES_AUTOHSCROLL, "abc");
  std::vector<UINT> seen;
  static std::vector<UINT>* sink = nullptr;
  static WNDPROC original = nullptr;
  sink = &seen;
  original = reinterpret_cast<WNDPROC>(GetWindowLongPtr(e, GWLP_WNDPROC));
  SetWindowLongPtr(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_COPY || m == WM_PASTE || m == WM_CUT || m == WM_UNDO) {
      sink->push_back(m);
      if (m == WM_PASTE) return 0;  // taken over: nothing is pasted
    }
    return CallWindowProc(original, h, m, w, l);
  }));
  SendMessage(e, EM_SETSEL, 0, 1);
  Chord(VK_CONTROL, 'C');
  Chord(VK_CONTROL, 'X');
  Chord(VK_CONTROL, 'V');
  EXPECT_EQ(Text(e), "bc") << "the cut went through, the paste was taken over";
  Chord(VK_CONTROL, 'Z');
  EXPECT_EQ(Text(e), "abc");
  EXPECT_EQ(seen, (std::vector<UINT>{WM_COPY, WM_CUT, WM_PASTE, WM_UNDO}));
  // Ctrl+Insert, Shift+Delete and Shift+Insert are the same chords; without a selection
  // Shift+Delete cuts nothing.
  seen.clear();
  SendMessage(e, EM_SETSEL, 1, 2);
  Chord(VK_CONTROL, VK_INSERT);
  Chord(VK_SHIFT, VK_DELETE);
  Chord(VK_SHIFT, VK_INSERT);
  Chord(VK_SHIFT, VK_DELETE);
  EXPECT_EQ(Text(e), "ac");
  EXPECT_EQ(seen, (std::vector<UINT>{WM_COPY, WM_CUT, WM_PASTE}));
  SetWindowLongPtr(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
}

TEST_F(EditTest, LimitsReadOnlyAndCharacterStyles) {
  struct Case {
    DWORD Style;
    const char* Typed;
    const char* Want;
    bool Beeps;
  } cases[] = {
      {ES_NUMBER, "1a2", "12", true},
      {ES_UPPERCASE, "abC", "ABC", false},
      {ES_LOWERCASE, "AbC", "abc", false},
      {ES_READONLY, "xyz", "ro", true},
      {0, "a\r", "a", true},  // a single line has no place for Enter
      {ES_MULTILINE, "a\r", "a\r\n", false},
  };
  for (auto& c : cases) {
    HWND e = Edit(c.Style | ES_AUTOHSCROLL, c.Style == ES_READONLY ? "ro" : "");
    int beeps = FDisplay.Beeps();
    FDisplay.Type(c.Typed);
    Pump();
    EXPECT_EQ(Text(e), c.Want) << c.Typed;
    EXPECT_EQ(FDisplay.Beeps() > beeps, c.Beeps) << c.Typed;
    if (c.Style & (ES_UPPERCASE | ES_LOWERCASE)) {
      // a text set from outside takes the letter case as well
      SetWindowText(e, c.Typed);
      EXPECT_EQ(Text(e), c.Want) << "set " << c.Typed;
    }
    DestroyWindow(e);
  }
  HWND e = Edit(ES_AUTOHSCROLL);
  SendMessage(e, EM_LIMITTEXT, 4, 0);
  EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 4);
  FDisplay.Type("abcdef");
  Pump();
  EXPECT_EQ(Text(e), "abcd");
  EXPECT_GE(Count(EN_MAXTEXT), 1);
  // a paste is cut to what fits
  SetClipboardText("123456");
  SendMessage(e, EM_SETSEL, 1, 3);
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), "a12d");
  // a read-only edit still copies, but takes no cut, paste or undo
  SendMessage(e, EM_SETREADONLY, TRUE, 0);
  SendMessage(e, EM_SETSEL, 0, 2);
  SendMessage(e, WM_CUT, 0, 0);
  EXPECT_EQ(Text(e), "a12d");
  SendMessage(e, WM_COPY, 0, 0);
  EXPECT_EQ(GetClipboardText(), "a1");
  SendMessage(e, WM_PASTE, 0, 0);
  SendMessage(e, WM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), "a12d");
  EXPECT_TRUE(GetWindowLongPtr(e, GWL_STYLE) & ES_READONLY);
}

TEST_F(EditTest, WithoutHorizontalScrollingALineTakesOnlyWhatFits) {
  HWND e = Edit(0, "", 40, 24);
  FDisplay.Type(std::string(40, 'W'));
  Pump();
  std::string t = Text(e);
  EXPECT_FALSE(t.empty());
  EXPECT_LT(t.size(), 40u);
  EXPECT_GT(FDisplay.Beeps(), 0);
  HWND wide = Edit(ES_AUTOHSCROLL, "", 40, 24);
  FDisplay.Type(std::string(40, 'W'));
  Pump();
  EXPECT_EQ(Text(wide).size(), 40u);
  EXPECT_EQ(SendMessage(wide, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // the caret stays in view: the end of the text is left of the right edge
  LRESULT end = SendMessage(wide, EM_POSFROMCHAR, 39, 0);
  EXPECT_LT(static_cast<SHORT>(LOWORD(end)), 40);
}

TEST_F(EditTest, PasswordHidesTheTextFromTheClipboard) {
  HWND e = Edit(ES_PASSWORD | ES_AUTOHSCROLL);
  FDisplay.Type("secret");
  Pump();
  EXPECT_EQ(SendMessage(e, EM_GETPASSWORDCHAR, 0, 0), '*');
  SetClipboardText("before");
  SendMessage(e, EM_SETSEL, 0, -1);
  SendMessage(e, WM_COPY, 0, 0);
  EXPECT_EQ(GetClipboardText(), "before");
  EXPECT_EQ(Text(e), "secret");
}

TEST_F(EditTest, MouseCaretWordAndDragSelection) {
  HWND e = Edit(ES_AUTOHSCROLL, "alpha beta gamma");
  SendMessage(e, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 1));
  LRESULT p6 = SendMessage(e, EM_POSFROMCHAR, 6, 0);  // start of "beta"
  LRESULT p10 = SendMessage(e, EM_POSFROMCHAR, 10, 0);
  ASSERT_NE(p6, -1);
  EXPECT_EQ(LOWORD(SendMessage(e, EM_POSFROMCHAR, 0, 0)), 0);
  EXPECT_GT(LOWORD(p10), LOWORD(p6));
  EXPECT_EQ(LOWORD(SendMessage(e, EM_CHARFROMPOS, 0, MAKELPARAM(LOWORD(p6), 5))), 6);
  POINT org{0, 0};
  ClientToScreen(e, &org);
  int x6 = org.x + LOWORD(p6), x10 = org.x + LOWORD(p10), y = org.y + 6;
  FDisplay.Click(x6 + 2, y);
  FDisplay.Click(x6 + 2, y);  // double click: the word and its trailing blank
  Pump();
  EXPECT_EQ(Sel(e), std::make_pair(DWORD(6), DWORD(11)));
  AdvanceClock(1000);
  FDisplay.Drag(POINT{x6, y}, POINT{x10, y});
  Pump();
  EXPECT_EQ(Sel(e), std::make_pair(DWORD(6), DWORD(10)));
  EXPECT_EQ(GetCapture(), nullptr);
  POINT caret{};
  GetCaretPos(&caret);
  EXPECT_EQ(caret.x, LOWORD(p10));
}

// The pointer moves a little while a double click is made, and the desktop reports the place
// again with the release: the word stays chosen. Dragged on, the choice grows by whole words and
// typing replaces it.
TEST_F(EditTest, ADoubleClickKeepsItsWordWhileThePointerRestsAndDragsByWords) {
  HWND e = Edit(ES_AUTOHSCROLL, "alpha beta gamma");
  SendMessage(e, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 1));
  POINT org{0, 0};
  ClientToScreen(e, &org);
  auto at = [&](int index) { return org.x + LOWORD(SendMessage(e, EM_POSFROMCHAR, index, 0)); };
  const int y = org.y + 6, beta = at(7) + 2;
  struct Case {
    const char* name;
    std::vector<int> moves;  // pointer places between the second press and the release
    std::pair<DWORD, DWORD> chosen;
  } cases[] = {{"resting", {beta, beta}, {6, 11}},
               {"a pixel aside", {beta + 1, beta - 1}, {6, 11}},
               {"on to gamma", {at(13)}, {6, 16}},
               {"back to alpha", {at(2)}, {0, 11}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdvanceClock(1000);
    FDisplay.Click(beta, y);
    FDisplay.MoveMouse(beta, y);
    FDisplay.Press();
    for (int x : c.moves) FDisplay.MoveMouse(x, y);
    FDisplay.Release();
    Pump();
    DWORD a = 0, b = 0;
    SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(std::make_pair(a, b), c.chosen);
  }
  AdvanceClock(1000);
  FDisplay.Click(beta, y);
  FDisplay.Press();
  FDisplay.MoveMouse(beta + 1, y);
  FDisplay.Release();
  FDisplay.Type("delta ");
  Pump();
  EXPECT_EQ(Text(e), "alpha delta gamma");
}

TEST_F(EditTest, MultiLineLinesScrollingAndNotifications) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\r\n";
  text += "last";
  HWND e = Edit(ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, "", 200, 100);
  SetWindowText(e, text.c_str());
  EXPECT_EQ(Count(EN_CHANGE), 0);  // setting a multi-line text is no change
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 31);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 1, 0), 8);  // "line 0\r\n"
  EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, 9, 0), 1);
  EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 9, 0), 6);
  EXPECT_EQ(Text(e), text);
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(e, SB_VERT, &si));
  EXPECT_EQ(si.nMax, 30);
  int page = static_cast<int>(si.nPage);
  EXPECT_GT(page, 2);
  SendMessage(e, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  EXPECT_EQ(Count(EN_VSCROLL), 1);
  SendMessage(e, EM_LINESCROLL, 0, 5);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 6);
  SendMessage(e, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 31 - page);
  GetScrollInfo(e, SB_VERT, &si);
  EXPECT_EQ(si.nPos, 31 - page);
  SendMessage(e, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
  // the caret at the end scrolls the view down; keys move by lines
  Chord(VK_CONTROL, VK_END);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 31 - page);
  FDisplay.Key(VK_UP);
  FDisplay.Key(VK_HOME);
  Pump();
  EXPECT_EQ(Sel(e).first, static_cast<DWORD>(SendMessage(e, EM_LINEINDEX, 29, 0)));
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 32);
  EXPECT_EQ(SendMessage(e, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
  // backspace joins the lines again over the CR LF
  FDisplay.Key(VK_BACK);
  Pump();
  EXPECT_EQ(Text(e), text);
}

TEST_F(EditTest, WordWrapBreaksAtBlanks) {
  HWND e = Edit(ES_MULTILINE, "", 60, 200);
  SetWindowText(e, "aaa bbb ccc ddd eee fff ggg");
  LRESULT lines = SendMessage(e, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 1);
  // every wrapped line but the last starts after a blank
  for (int i = 1; i < lines; ++i) {
    LRESULT start = SendMessage(e, EM_LINEINDEX, i, 0);
    EXPECT_EQ(Text(e)[start - 1], ' ');
  }
}

}  // namespace

namespace {

// Setting the text is a change for a single-line edit only; an undo with nothing to undo answers
// TRUE in a single-line edit and FALSE in a multi-line one.
TEST_F(EditTest, SetTextAndUndoAnswersDependOnTheKind) {
  struct TCase {
    DWORD Style;
    int Changes;
    LRESULT EmptyUndo;
  } cases[] = {{ES_AUTOHSCROLL, 1, TRUE}, {ES_MULTILINE | ES_AUTOVSCROLL, 0, FALSE}};
  for (auto& k : cases) {
    HWND e = Edit(k.Style, "", 200, 60);
    SendMessage(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abc"));
    EXPECT_EQ(Text(e), "abc");
    EXPECT_EQ(Count(EN_CHANGE), k.Changes) << k.Style;
    EXPECT_EQ(SendMessage(e, EM_CANUNDO, 0, 0), FALSE);
    EXPECT_EQ(SendMessage(e, EM_UNDO, 0, 0), k.EmptyUndo) << k.Style;
    EXPECT_EQ(SendMessage(e, WM_UNDO, 0, 0), k.EmptyUndo) << k.Style;
    // With something to undo, both kinds answer TRUE and take it back.
    SendMessage(e, EM_SETSEL, 3, 3);
    SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("d"));
    EXPECT_EQ(SendMessage(e, EM_UNDO, 0, 0), TRUE);
    EXPECT_EQ(Text(e), "abc");
    DestroyWindow(e);
    FCodes.clear();
  }
}

}  // namespace

namespace {

// Word wrap, checked against the edit's own font and formatting rectangle: the display lines cover
// the text exactly, each fits (or is one character), and the next word (or character, in a word
// longer than the room) would not have fitted. Long lines and multi-byte characters run through
// many wrapped lines; the password character is measured as shown.
TEST_F(EditTest, WordWrapFillsEachLineAsFarAsTheRoomAllows) {
  std::string words, narrow, accents, mixed;
  for (int i = 0; i < 400; ++i) words += (i % 7 == 3 ? "a-much-longer-word " : "word ");
  for (int i = 0; i < 3000; ++i) narrow += (i % 97 == 96 ? ' ' : 'i');
  for (int i = 0; i < 700; ++i) accents += "\xC3\xA9";
  for (int i = 0; i < 60; ++i) mixed += "line " + std::to_string(i) + (i % 3 ? "\r\n" : "\n") + (i % 5 ? "" : "\r\n");
  struct TCase {
    const char* Name;
    std::string Text;
    int Width;
    char Password;
  } cases[] = {
      {"words", words, 120, 0},          {"narrow letters, wide room", narrow, 3000, 0},
      {"one long word", narrow.substr(0, 96), 40, 0}, {"accents", accents, 90, 0},
      {"accents, wide room", accents, 3000, 0},     {"hard breaks", mixed + words, 150, 0},
      {"password", "ab cd\xC3\xA9 ef gh ij kl mn", 40, '*'},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.Name);
    HWND e = Edit(ES_MULTILINE, "", k.Width, 200);
    if (k.Password) SendMessage(e, EM_SETPASSWORDCHAR, static_cast<WPARAM>(k.Password), 0);
    SendMessage(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(k.Text.c_str()));
    RECT fmt{};
    SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fmt));
    int room = fmt.right - fmt.left;
    HDC dc = GetDC(e);
    HGDIOBJ font = reinterpret_cast<HFONT>(SendMessage(e, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    const std::string& t = k.Text;
    auto width = [&](int from, int to) {
      std::string s = t.substr(from, to - from);
      if (k.Password) {
        int n = 0;
        for (unsigned char c : s) n += (c & 0xC0) != 0x80;
        s.assign(n, k.Password);
      }
      SIZE sz{};
      GetTextExtentPoint32(dc, s.data(), static_cast<int>(s.size()), &sz);
      return static_cast<int>(sz.cx);
    };
    auto next = [&](int p) {
      ++p;
      while (p < static_cast<int>(t.size()) && (static_cast<unsigned char>(t[p]) & 0xC0) == 0x80) ++p;
      return p;
    };
    int lines = static_cast<int>(SendMessage(e, EM_GETLINECOUNT, 0, 0));
    int wrapped = 0;
    int pos = 0;
    for (int i = 0; i < lines; ++i) {
      int start = static_cast<int>(SendMessage(e, EM_LINEINDEX, i, 0));
      int len = static_cast<int>(SendMessage(e, EM_LINELENGTH, start, 0));
      ASSERT_EQ(start, pos) << "line " << i;
      ASSERT_EQ(SendMessage(e, EM_LINEFROMCHAR, start, 0), i);
      int end = start + len;
      EXPECT_TRUE(width(start, end) <= room || next(start) == end) << "line " << i;
      if (end < static_cast<int>(t.size()) && t[end] != '\r' && t[end] != '\n') {
        ++wrapped;
        // the next word (up to and with its blank) or, without a blank on the line, the next
        // character would have been too wide
        bool blank = t.find(' ', start) < static_cast<size_t>(end);
        size_t nextBlank = t.find_first_of(" \r\n", end);
        int more = blank ? static_cast<int>(std::min(nextBlank + 1, t.size())) : next(end);
        EXPECT_GT(width(start, more), room) << "line " << i;
        pos = end;
      } else if (end < static_cast<int>(t.size())) {
        pos = end + (t[end] == '\r' ? 2 : 1);
      } else {
        pos = end;
      }
    }
    EXPECT_EQ(pos, static_cast<int>(t.size()));
    EXPECT_GT(wrapped, 0);
    SelectObject(dc, old);
    ReleaseDC(e, dc);
    DestroyWindow(e);
  }
}

}  // namespace
