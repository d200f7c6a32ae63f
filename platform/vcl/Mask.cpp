/*
 * Turns an edit mask into a row of positions, each a literal or an input kind, and keeps the
 * edit's text aligned to that row. Parse builds the row and SetEditMask copies it to FPositions;
 * after that, typing, cutting and pasting work on a copy of the text, which Put writes back. The
 * shown text is laid out with one character per position, blanks included, so an index into it is
 * also an index into FPositions. FOldValue holds what Reset restores, and ValidateEdit checks the
 * text when the focus leaves.
 */
#include "Mask.h"

#include "StdCtl.h"

#include <cctype>
#include <cstring>

namespace vcl_mask_detail {

struct TParsed {
  std::vector<char> Kinds;     // 0 for a literal
  std::vector<char> Literals;
  std::vector<int> Cases;
  bool SaveLiterals = true;
  char Blank = '_';
};

// strchr also finds the terminating zero of the list, so without the second test a zero character
// would count as a mask character.
bool IsMaskChar(char c) { return std::strchr("LlAaCc09#", c) != nullptr && c != 0; }

// "mask;save;blank": the last two unescaped semicolons separate the fields.
TParsed Parse(const String& editMask) {
  TParsed p;
  std::vector<size_t> semis;
  for (size_t i = 0; i < editMask.size(); ++i) {
    // Steps over the escaped character, so its semicolon is no separator: in "0\;0;1;_" only the
    // last two semicolons are recorded.
    if (editMask[i] == '\\') {
      ++i;
      continue;
    }
    if (editMask[i] == ';') semis.push_back(i);
  }
  String mask = editMask;
  if (semis.size() >= 2) {
    size_t a = semis[semis.size() - 2], b = semis.back();
    mask = editMask.substr(0, a);
    String save = editMask.substr(a + 1, b - a - 1);
    // Only a field that starts with '0' drops the literals; an empty one keeps them. "00:00;0;_"
    // gives SaveLiterals false.
    p.SaveLiterals = save.empty() || save[0] != '0';
    if (b + 1 < editMask.size()) p.Blank = editMask[b + 1];
  } else if (semis.size() == 1) {
    mask = editMask.substr(0, semis[0]);
    String save = editMask.substr(semis[0] + 1);
    p.SaveLiterals = save.empty() || save[0] != '0';
  }
  // Applies to the positions after a marker until the next one, and markers take no position
  // themselves: ">L<L" gives two positions with Cases 1 and 2, and "<>" goes back to 0.
  int casing = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    if (c == '!') continue;
    if (c == '<' && i + 1 < mask.size() && mask[i + 1] == '>') {
      casing = 0;
      ++i;
      continue;
    }
    if (c == '>') {
      casing = 1;
      continue;
    }
    if (c == '<') {
      casing = 2;
      continue;
    }
    if (c == '\\' && i + 1 < mask.size()) {
      p.Kinds.push_back(0);
      p.Literals.push_back(mask[++i]);
      p.Cases.push_back(0);
      continue;
    }
    // The three vectors grow together, so one index describes the same position in each.
    p.Kinds.push_back(IsMaskChar(c) ? c : 0);
    p.Literals.push_back(IsMaskChar(c) ? 0 : c);
    p.Cases.push_back(casing);
  }
  return p;
}

bool Accepts(char kind, char ch) {
  // The character tests of the C library take no negative values, which a plain char above 0x7F
  // could be.
  unsigned char u = static_cast<unsigned char>(ch);
  switch (kind) {
    case '0': case '9': return std::isdigit(u) != 0;
    case '#': return std::isdigit(u) || ch == '+' || ch == '-';
    case 'L': case 'l': return std::isalpha(u) != 0;
    case 'A': case 'a': return std::isalnum(u) != 0;
    case 'C': case 'c': return u >= 0x20;
    default: return false;
  }
}

bool Required(char kind) { return kind == '0' || kind == 'L' || kind == 'A' || kind == 'C'; }

// The edit text for a value: with literals kept, position by position; otherwise the value fills
// the input positions in order.
String Format(const TParsed& p, const String& value) {
  String out;
  size_t v = 0;
  for (size_t i = 0; i < p.Kinds.size(); ++i) {
    if (!p.Kinds[i]) {
      out += p.Literals[i];
      if (p.SaveLiterals && v < value.size()) ++v;
      continue;
    }
    char ch = v < value.size() ? value[v++] : ' ';
    if (p.Cases[i] == 1) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (p.Cases[i] == 2) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    out += Accepts(p.Kinds[i], ch) ? ch : p.Blank;
  }
  return out;
}

}  // namespace vcl_mask_detail

String FormatMaskText(const TEditMask& EditMask, const String& Value) {
  return vcl_mask_detail::Format(vcl_mask_detail::Parse(EditMask), Value);
}

VC_IMPLEMENT_CLASS(TCustomMaskEdit) {
  c.Property("EditMask", &TCustomMaskEdit::EditMask, &TCustomMaskEdit::SetEditMask);
}

VC_IMPLEMENT_CLASS(TMaskEdit) {}

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::SetEditMask(const TEditMask& Value) {
  // Read before FPositions changes, because Text is worked out from the old mask's positions and
  // blanks.
  String text = Text();
  FEditMask = Value;
  vcl_mask_detail::TParsed p = vcl_mask_detail::Parse(Value);
  FPositions.clear();
  for (size_t i = 0; i < p.Kinds.size(); ++i) FPositions.push_back(TMaskPos{p.Kinds[i], p.Literals[i], p.Cases[i]});
  FSaveLiterals = p.SaveLiterals;
  FBlank = p.Blank;
  // With no positions left IsMasked is false, so there is no layout to apply.
  if (Value.empty()) return;
  SetMaxLength(static_cast<Integer>(FPositions.size()));
  SetEditText(vcl_mask_detail::Format(p, text));
}

String TCustomMaskEdit::EditText() const { return TCustomEdit::GetText(); }

void TCustomMaskEdit::SetEditText(const String& Value) {
  if (!IsMasked()) {
    if (TCustomEdit::GetText() == Value) return;
    TCustomEdit::SetTextInternal(Value);
    Perform(CM_TEXTCHANGED);
    return;
  }
  String s = Value;
  // Cuts or pads to one character per position, which the indexing below relies on.
  s.resize(FPositions.size(), FBlank);
  for (size_t i = 0; i < FPositions.size(); ++i) {
    if (!FPositions[i].Kind)
      s[i] = FPositions[i].Literal;
    else if (s[i] != FBlank && !CharOk(i, s[i]))
      s[i] = FBlank;
  }
  if (TCustomEdit::GetText() != s) {
    TCustomEdit::SetTextInternal(s);
    Perform(CM_TEXTCHANGED);
  }
  FOldValue = s;  // a text set in code is what Escape goes back to
}

String TCustomMaskEdit::GetText() const {
  String s = TCustomEdit::GetText();
  if (!IsMasked()) return s;
  String out;
  for (size_t i = 0; i < s.size() && i < FPositions.size(); ++i) {
    if (!FPositions[i].Kind && !FSaveLiterals) continue;
    // A blank comes out as a space so that later characters keep their places: "1_:34" reads "1
    // :34", or "1 34" without literals.
    out += FPositions[i].Kind && s[i] == FBlank ? ' ' : s[i];
  }
  return out;
}

void TCustomMaskEdit::SetTextInternal(const String& Value) {
  if (!IsMasked()) {
    TCustomEdit::SetTextInternal(Value);
    return;
  }
  TCustomEdit::SetTextInternal(FormatMaskText(FEditMask, Value));
  FOldValue = EditText();
}

// Changes Ch to the position's case before testing it, so callers store the adjusted character.
// Pos must be below FPositions.size(); a literal position accepts nothing.
bool TCustomMaskEdit::CharOk(size_t Pos, char& Ch) const {
  const TMaskPos& m = FPositions[Pos];
  if (m.Case == 1) Ch = static_cast<char>(std::toupper(static_cast<unsigned char>(Ch)));
  if (m.Case == 2) Ch = static_cast<char>(std::tolower(static_cast<unsigned char>(Ch)));
  return vcl_mask_detail::Accepts(m.Kind, Ch);
}

void TCustomMaskEdit::Blank(String& Text, size_t From, size_t To) const {
  for (size_t i = From; i < To && i < Text.size(); ++i)
    if (FPositions[i].Kind) Text[i] = FBlank;
}

// Answers Pos itself if it takes input, and FPositions.size() when no input position is left.
size_t TCustomMaskEdit::NextInput(size_t Pos) const {
  while (Pos < FPositions.size() && !FPositions[Pos].Kind) ++Pos;
  return Pos;
}

void TCustomMaskEdit::Put(const String& Text, size_t Caret) {
  if (Text != EditText()) {
    SendMessage(Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text.c_str()));
    // WM_SETTEXT clears the control's modified flag, and Modified decides whether Escape and
    // ValidateEdit act.
    SendMessage(Handle(), EM_SETMODIFY, TRUE, 0);
  }
  SendMessage(Handle(), EM_SETSEL, Caret, Caret);
}

void TCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  if (!IsMasked() || ReadOnly() || Key == 0) return;
  if (Key == VK_ESCAPE && Modified()) {
    Reset();
    Key = 0;
    return;
  }
  if (Key == VK_DELETE && Shift.Empty()) {
    String s = EditText();
    size_t a = static_cast<size_t>(SelStart()), n = static_cast<size_t>(SelLength());
    // Without a selection one position is blanked; the rest of the text does not move left.
    Blank(s, a, n ? a + n : a + 1);
    Put(s, a);
    Key = 0;
  }
}

void TCustomMaskEdit::KeyPress(char& Key) {
  TCustomEdit::KeyPress(Key);
  if (!IsMasked() || ReadOnly() || Key == 0) return;
  unsigned char k = static_cast<unsigned char>(Key);
  if (k == VK_BACK) {
    String s = EditText();
    size_t a = static_cast<size_t>(SelStart()), n = static_cast<size_t>(SelLength());
    if (n) {
      Blank(s, a, a + n);
    } else {
      while (a > 0 && !FPositions[a - 1].Kind) --a;
      // Literals to the left have been stepped over: in "12:34" with the caret at 3, the colon is
      // passed, the 2 is blanked and the caret ends at 1.
      if (a > 0) {
        --a;
        Blank(s, a, a + 1);
      }
    }
    Put(s, a);
    Key = 0;
    return;
  }
  if (k < 0x20 || k == 0x7F) return;  // Ctrl keys: clipboard and the like
  String s = EditText();
  size_t a = static_cast<size_t>(SelStart()), n = static_cast<size_t>(SelLength());
  Blank(s, a, a + n);
  size_t p = NextInput(a);
  char ch = Key;
  // Zeroed so that the control does not insert the character itself; ch carries it from here.
  Key = 0;
  if (p >= FPositions.size() || !CharOk(p, ch)) {
    MessageBeep(0);
    // A refused key still clears the selection it was typed over.
    if (n) Put(s, a);
    return;
  }
  s[p] = ch;
  // The caret jumps over literals: after position 1 of "00:00" it goes to 3, and after the last
  // input to just behind it.
  Put(s, NextInput(p + 1) < FPositions.size() ? NextInput(p + 1) : p + 1);
}

void TCustomMaskEdit::Reset() {
  if (!IsMasked()) return;
  SetEditText(FOldValue);
  // Comes after SetEditText, so the restored text counts as unmodified.
  if (HandleAllocated()) SendMessage(FHandle, EM_SETMODIFY, FALSE, 0);
  SelectAll();
}

void TCustomMaskEdit::ValidateError() {
  MessageBeep(0);
  throw EDBEditError("Invalid input value.  Use escape key to abandon changes");
}

void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked() || !Modified()) return;
  String s = EditText();
  for (size_t i = 0; i < FPositions.size(); ++i) {
    if (!FPositions[i].Kind) continue;
    char ch = i < s.size() ? s[i] : FBlank;
    bool blank = ch == FBlank || ch == ' ';
    if ((blank && vcl_mask_detail::Required(FPositions[i].Kind)) || (!blank && !CharOk(i, ch))) {
      // Set before the focus returns, so that CM_ENTER leaves FOldValue alone and Escape still
      // goes back to the text before the edit.
      FReEnter = true;
      SetFocus();
      SendMessage(Handle(), EM_SETSEL, i, i);
      ValidateError();
    }
  }
}

void TCustomMaskEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_ENTER:
      if (!FReEnter) FOldValue = EditText();
      FReEnter = false;
      inherited::Dispatch(Message);
      return;
    case CM_EXIT:
      // Checked first: the exception leaves before the inherited exit handling runs.
      ValidateEdit();
      inherited::Dispatch(Message);
      return;
    case CM_WANTSPECIALKEY:
      // Escape belongs to the edit while it has changes to abandon
      if (Message.WParam == VK_ESCAPE && IsMasked() && Modified()) {
        Message.Result = 1;
        return;
      }
      inherited::Dispatch(Message);
      return;
    case WM_CUT:
    case WM_CLEAR:
      if (IsMasked() && !ReadOnly()) {
        // Copied while the selection is still intact; Blank then clears it in place.
        if (Message.Msg == WM_CUT) CopyToClipboard();
        String s = EditText();
        size_t a = static_cast<size_t>(SelStart()), n = static_cast<size_t>(SelLength());
        Blank(s, a, a + n);
        Put(s, a);
        return;
      }
      inherited::Dispatch(Message);
      return;
    case WM_PASTE:
      if (IsMasked() && !ReadOnly()) {
        // pasted characters are typed one by one
        String clip = GetClipboardText();
        // Each KeyPress moves the caret for the next character, and k is a copy because KeyPress
        // sets it to zero.
        for (char c : clip) {
          char k = c;
          KeyPress(k);
        }
        return;
      }
      inherited::Dispatch(Message);
      return;
    default: inherited::Dispatch(Message);
  }
}
