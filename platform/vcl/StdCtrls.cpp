/*
 * Implements a label and a group box that paint themselves, and edits, memo, buttons, list box,
 * scroll bar and combo box on top of the Windows window classes. A windowed control keeps its
 * settings in fields: CreateParams turns them into window styles, and CreateWnd sends what a style
 * cannot carry once the window exists. Setters message the live window, or rebuild it where the
 * style is fixed at creation; edits, list boxes and combo boxes save their state in DestroyWnd for
 * the next CreateWnd. Notifications reach Dispatch as CN_ messages and end in calls such as
 * Change, Click or Toggle. List and combo box items live in the window while there is one and in a
 * saved list otherwise.
 */
#include "StdCtrls.h"

#include "Forms.h"
#include "Menus.h"
#include "StdCtl.h"

VC_IMPLEMENT_CLASS(TCustomLabel) {
  c.Property("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment).Default(taLeftJustify);
  c.Property("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout).Default(tlTop);
  c.Property("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).Default(false);
  c.Property("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent);
  c.Property("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar).Default(true);
  c.Property("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
  c.Property("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize).Default(true);
}

VC_IMPLEMENT_CLASS(TLabel) {}

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle = FControlStyle + TControlStyle{csOpaque, csReplicatable};
  FWidth = 65;
  FHeight = 17;
  FAutoSize = true;
}

// Drops the link when the linked control is destroyed; without this the accelerator handling in
// Dispatch would call a dead object.
void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

// Wrapping changes the size of the text, so the bounds are fitted again. Alignment and layout just
// move the text inside the bounds and need no more than a repaint.
void TCustomLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
  if (Transparent() == Value) return;
  Invalidate();
  if (Value)
    FControlStyle.Exclude(csOpaque);
  else
    FControlStyle.Include(csOpaque);
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  FFocusControl = Value;
  // Asks the linked control to report its destruction, which Notification waits for.
  if (Value) Value->FreeNotification(this);
}

void TCustomLabel::SetAutoSize(bool Value) {
  TGraphicControl::SetAutoSize(Value);
  // Switching it on fits the label at once; when it is off AdjustBounds returns without doing
  // anything.
  AdjustBounds();
}

// The inherited call comes first, because AdjustBounds does nothing as long as csLoading is set.
// Changes made during loading are thus fitted here in one go.
void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

// Serves both for drawing and, with DT_CALCRECT in Flags, for measuring into Rect, so that both
// see the same text, font and prefix rule.
void TCustomLabel::DoDrawText(TRect& Rect, Integer Flags) {
  String text = GetLabelText();
  // DrawText takes a lone & for a prefix and shows nothing. Such a text, like an empty one, is
  // measured with a space added so that it still has the height of a line.
  if ((Flags & DT_CALCRECT) && (text.empty() || (FShowAccelChar && text == "&"))) text += " ";
  if (!FShowAccelChar) Flags |= DT_NOPREFIX;
  Flags = DrawTextBiDiModeFlags(Flags);
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  HDC dc = c->Handle();
  SetBkMode(dc, TRANSPARENT);
  // A disabled label is drawn twice: a light copy one pixel to the right and down, then the dark
  // text over it, which looks engraved. Rect is moved back in between, so the caller's rectangle
  // ends where it was.
  if (!Enabled()) {
    OffsetRect(&Rect, 1, 1);
    c->Font()->SetColor(clBtnHighlight);
    SetTextColor(dc, ColorToRGB(clBtnHighlight));
    ::DrawText(dc, text.c_str(), -1, &Rect, Flags);
    OffsetRect(&Rect, -1, -1);
    c->Font()->SetColor(clBtnShadow);
    c->Handle();
    SetTextColor(dc, ColorToRGB(clBtnShadow));
    ::DrawText(dc, text.c_str(), -1, &Rect, Flags);
  } else {
    SetTextColor(dc, ColorToRGB(Font()->Color()));
    ::DrawText(dc, text.c_str(), -1, &Rect, Flags);
  }
}

void TCustomLabel::Paint() {
  // Indexed by FAlignment, so the order must follow the values of TAlignment: left, right, centre.
  static const Integer kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  if (!Transparent()) {
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
  }
  c->Brush()->SetStyle(bsClear);
  Integer flags = DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | kAlign[FAlignment];
  // DrawText places several lines only from the top, so the height is measured on a copy and the
  // rectangle moved down. A 13 pixel text in a 41 pixel label moves by 28 at the bottom and by 14
  // in the centre.
  if (FLayout != tlTop) {
    TRect calc = r;
    DoDrawText(calc, flags | DT_CALCRECT);
    Integer h = calc.bottom - calc.top;
    if (FLayout == tlBottom)
      OffsetRect(&r, 0, (r.bottom - r.top) - h);
    else
      OffsetRect(&r, 0, ((r.bottom - r.top) - h) / 2);
  }
  DoDrawText(r, flags);
}

// Fits the label to its text. Measuring goes through the canvas of a one pixel bitmap, so no
// window or parent is needed for it.
void TCustomLabel::AdjustBounds() {
  if (ComponentState().Contains(csLoading) || !FAutoSize) return;
  TBitmap measure(1, 1);
  // The current width is the starting point: with word wrap on, DrawText breaks the lines at it
  // and mainly the height changes.
  TRect r = ClientRect();
  String text = GetLabelText();
  if (text.empty()) text = " ";
  HDC dc = measure.Canvas()->Handle();
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  // These flags must agree with those Paint and DoDrawText use, or the fitted bounds would not
  // match the drawn text.
  Integer flags = DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0) | (FShowAccelChar ? 0 : DT_NOPREFIX);
  ::DrawText(dc, text.c_str(), -1, &r, flags);
  // The label's font must be out of the device context again before the bitmap and its canvas go
  // away.
  SelectObject(dc, old);
  Integer x = FLeft;
  Integer w = r.right;
  // Right-aligned labels grow to the left.
  if (FAlignment == taRightJustify) x += FWidth - w;
  // ClientRect starts at 0, 0, so right and bottom are the width and height of the text. A
  // right-aligned label at 100, 65 wide, whose text now needs 45, moves to 120 and keeps its right
  // edge at 165.
  SetBounds(x, FTop, w, r.bottom);
}

void TCustomLabel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      Invalidate();
      AdjustBounds();
      return;
    case CM_DIALOGCHAR:
      // Alt+letter of the caption focuses the linked control.
      if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(static_cast<Word>(Message.WParam), Caption()) &&
          FFocusControl->CanFocus()) {
        FFocusControl->SetFocus();
        // A nonzero result marks the key as used.
        Message.Result = 1;
      }
      return;
    default: TGraphicControl::Dispatch(Message);
  }
}

// ---- edits --------------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TCustomEdit) {
  c.Property("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(true);
  c.Property("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle).Default(bsSingle);
  c.Property("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase).Default(ecNormal);
  c.Property("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection).Default(true);
  c.Property("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
  c.Property("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar).Default('\0');
  c.Property("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
  c.Property("NumbersOnly", &TCustomEdit::NumbersOnly, &TCustomEdit::SetNumbersOnly).Default(false);
  c.Property("Alignment", &TCustomEdit::Alignment, &TCustomEdit::SetAlignment).Default(taLeftJustify);
  c.Property("OnChange", &TCustomEdit::OnChange, &TCustomEdit::SetOnChange);
  c.Property("TabStop", &TCustomEdit::TabStop, &TCustomEdit::SetTabStop).Default(true);
}

VC_IMPLEMENT_CLASS(TEdit) {}

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 121;
  FHeight = 21;
  FTabStop = true;
  SetParentColor(false);
  SetColor(clWindow);
}

// Collects the settings that the edit window takes as styles. TCustomMemo builds on the result and
// takes ES_AUTOHSCROLL out again for word wrap.
void TCustomEdit::CreateParams(TCreateParams& Params) {
  RegisterStdControls();
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_EDIT);
  // Both tables are indexed by enum values and must keep their order: left, right, centre here,
  // and normal, upper, lower case below.
  static const DWORD alignments[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
  static const DWORD cases[] = {0, ES_UPPERCASE, ES_LOWERCASE};
  Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL | alignments[FAlignment] | cases[FCharCase];
  if (!FHideSelection) Params.Style |= ES_NOHIDESEL;
  if (FReadOnly) Params.Style |= ES_READONLY;
  if (FNumbersOnly) Params.Style |= ES_NUMBER;
  if (FPasswordChar) Params.Style |= ES_PASSWORD;
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// Runs for the first window and for each re-created one. Font, text limit and password character
// are no styles and have to be sent again every time.
void TCustomEdit::CreateWnd() {
  TWinControl::CreateWnd();
  SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  SendMessage(FHandle, EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
  // The cast through unsigned char keeps a character above 127 from being sign-extended: 0xB7 is
  // sent as 0xB7, not as a huge number with its upper bits set.
  SendMessage(FHandle, EM_SETPASSWORDCHAR, static_cast<WPARAM>(static_cast<unsigned char>(FPasswordChar)), 0);
  // FRecreating is set by DestroyWnd, so this branch runs when the window replaces an earlier one.
  // The modified flag goes last, after the messages that could touch it.
  if (FRecreating) {
    SendMessage(FHandle, EM_SETSEL, static_cast<WPARAM>(FSavedSelStart),
                static_cast<LPARAM>(FSavedSelStart + FSavedSelLength));
    SendMessage(FHandle, EM_SETMODIFY, FSavedModified, 0);
    FRecreating = false;
  }
}

// Selection and modified flag live in the window, so they have to be read before the inherited
// call destroys it. They are saved just for a re-creation, not when the window goes for good.
void TCustomEdit::DestroyWnd() {
  if (FHandle && FControlState.Contains(csRecreating)) {
    // the re-created window keeps selection and the modified flag
    FSavedSelStart = SelStart();
    FSavedSelLength = SelLength();
    FSavedModified = Modified();
    FRecreating = true;
  }
  TWinControl::DestroyWnd();
}

// Border, character case, selection hiding and alignment are handed over in CreateParams, so their
// setters rebuild the window; DestroyWnd and CreateWnd carry the selection across.
void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  RecreateWnd();
}

// Windows takes 0 as its own largest limit. The limit holds for typing and pasting and does not
// shorten text set by the program.
void TCustomEdit::SetMaxLength(Integer Value) {
  FMaxLength = Value;
  if (FHandle) SendMessage(FHandle, EM_LIMITTEXT, static_cast<WPARAM>(Value), 0);
}

bool TCustomEdit::Modified() const {
  return FHandle ? SendMessage(FHandle, EM_GETMODIFY, 0, 0) != 0 : FSavedModified;
}

void TCustomEdit::SetModified(bool Value) {
  if (FHandle)
    SendMessage(FHandle, EM_SETMODIFY, Value, 0);
  else
    FSavedModified = Value;
}

// Without a window the character is just stored and CreateWnd sends it. With one, the text already
// on show has to be redrawn, masked or unmasked.
void TCustomEdit::SetPasswordChar(char Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  if (FHandle) {
    SendMessage(FHandle, EM_SETPASSWORDCHAR, static_cast<WPARAM>(static_cast<unsigned char>(Value)), 0);
    Invalidate();
  }
}

void TCustomEdit::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  if (FHandle) SendMessage(FHandle, EM_SETREADONLY, Value, 0);
}

// Windows lets ES_NUMBER change on a live edit, so the window need not be rebuilt; the other style
// bits are kept. The style holds back typed characters other than digits, but not pasted ones.
void TCustomEdit::SetNumbersOnly(bool Value) {
  if (FNumbersOnly == Value) return;
  FNumbersOnly = Value;
  if (FHandle) {
    DWORD st = static_cast<DWORD>(GetWindowLongPtr(FHandle, GWL_STYLE));
    SetWindowLongPtr(FHandle, GWL_STYLE, Value ? (st | ES_NUMBER) : (st & ~ES_NUMBER));
  }
}

void TCustomEdit::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  RecreateWnd();
}

// The positions are taken through the pointers, because the return value of EM_GETSEL has room for
// just 16 bits each.
Integer TCustomEdit::SelStart() {
  DWORD a = 0, b = 0;
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  return static_cast<Integer>(a);
}

// Sets start and end alike, which leaves a caret and no selection. SetSelLength extends from the
// start, so the start must be set first: SetSelStart(3), then SetSelLength(4) selects positions 3
// to 7.
void TCustomEdit::SetSelStart(Integer Value) { SendMessage(Handle(), EM_SETSEL, Value, Value); }

Integer TCustomEdit::SelLength() {
  DWORD a = 0, b = 0;
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  return static_cast<Integer>(b - a);
}

void TCustomEdit::SetSelLength(Integer Value) {
  Integer start = SelStart();
  SendMessage(Handle(), EM_SETSEL, start, start + Value);
  // EM_SETSEL does not scroll by itself, so the caret is brought into view separately.
  SendMessage(Handle(), EM_SCROLLCARET, 0, 0);
}

String TCustomEdit::SelText() {
  Integer a = SelStart(), n = SelLength();
  return Text().substr(static_cast<size_t>(a), static_cast<size_t>(n));
}

// Replaces the selection, or inserts at the caret when nothing is selected. The 0 means that the
// replacement cannot be undone.
void TCustomEdit::SetSelText(const String& Value) {
  SendMessage(Handle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

void TCustomEdit::SelectAll() {
  // Start 0 with end -1 is the window's way to say the whole text.
  if (FHandle) SendMessage(FHandle, EM_SETSEL, 0, -1);
}
void TCustomEdit::ClearSelection() { SendMessage(Handle(), WM_CLEAR, 0, 0); }
void TCustomEdit::Clear() { SetText(""); }
void TCustomEdit::CopyToClipboard() { SendMessage(Handle(), WM_COPY, 0, 0); }
void TCustomEdit::CutToClipboard() { SendMessage(Handle(), WM_CUT, 0, 0); }
void TCustomEdit::PasteFromClipboard() { SendMessage(Handle(), WM_PASTE, 0, 0); }
void TCustomEdit::Undo() {
  if (FHandle) SendMessage(FHandle, WM_UNDO, 0, 0);
}
bool TCustomEdit::CanUndo() { return FHandle && SendMessage(FHandle, EM_CANUNDO, 0, 0) != 0; }
void TCustomEdit::ClearUndo() { SendMessage(Handle(), EM_EMPTYUNDOBUFFER, 0, 0); }

void TCustomEdit::Change() {
  if (FOnChange.Assigned()) FOnChange(this);
}

void TCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      // EN_CHANGE during csCreating comes from the window being set up, not from a change of the
      // text, so OnChange stays quiet.
      if (HIWORD(Message.WParam) == EN_CHANGE && !FControlState.Contains(csCreating)) Change();
      return;
    case WM_SETTEXT:
      inherited::Dispatch(Message);
      // A multi-line edit window does not report a text set as a change; the control does.
      if (FHandle && (GetWindowLongPtr(FHandle, GWL_STYLE) & ES_MULTILINE)) Change();
      return;
    case CM_TEXTCHANGED:
      inherited::Dispatch(Message);
      // Without a window no edit reports the new text: the control does.
      if (!FHandle) Change();
      return;
    case CN_CTLCOLOREDIT:
    // A read-only or disabled edit asks for its colours with the static message, so both cases are
    // answered alike.
    case CN_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(Message.WParam);
      SetTextColor(dc, ColorToRGB(Font()->Color()));
      SetBkColor(dc, ColorToRGB(Brush()->Color()));
      // Windows paints the background with the returned brush, which stays the property of the
      // control.
      Message.Result = reinterpret_cast<LRESULT>(Brush()->Handle());
      return;
    }
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      if (FHandle) {
        SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), TRUE);
        // The margins depend on the font, so they are worked out again from the new one.
        SendMessage(FHandle, EM_SETMARGINS, EC_USEFONTINFO, 0);
      }
      return;
    // GetKeyState is negative while a key is down, so a result of 0 or more below means that the
    // left mouse button is up.
    case CM_ENTER:
      // selects all on entry by keyboard, not when a click brought the focus
      if (FAutoSelect && !FControlState.Contains(csLButtonDown) && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
      inherited::Dispatch(Message);
      return;
    default: inherited::Dispatch(Message);
  }
}

// ---- memo ---------------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TCustomMemo) {
  c.Property("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars).Default(ssNone);
  c.Property("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).Default(true);
  c.Property("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns).Default(true);
  c.Property("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs).Default(false);
}

VC_IMPLEMENT_CLASS(TMemo) {}

// The memo owns its TMemoStrings, which points back to it and keeps no text of its own: the lines
// are cut from the memo's text on demand. AutoSelect is off, so entering a memo leaves its
// selection alone.
TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  FWidth = 185;
  FHeight = 89;
  SetAutoSelect(false);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // Indexed by FScrollBars: none, horizontal, vertical, both.
  static const DWORD bars[] = {0, WS_HSCROLL, WS_VSCROLL, WS_HSCROLL | WS_VSCROLL};
  Params.Style |= ES_MULTILINE | bars[FScrollBars];
  // A multi-line edit wraps at its width only without ES_AUTOHSCROLL, which TCustomEdit has set
  // before.
  if (FWordWrap) Params.Style &= ~ES_AUTOHSCROLL;
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  RecreateWnd();
}

// Takes the end of the selection as the caret and subtracts the start of its line. In "ab", CR LF,
// "cde" the second line starts at 4, so position 6 becomes x = 2, y = 1.
TPoint TCustomMemo::CaretPos() {
  DWORD a = 0, b = 0;
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  Integer line = static_cast<Integer>(SendMessage(FHandle, EM_LINEFROMCHAR, b, 0));
  Integer start = static_cast<Integer>(SendMessage(FHandle, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
  return TPoint{static_cast<Integer>(b) - start, line};
}

void TCustomMemo::SetCaretPos(const TPoint& Value) {
  LRESULT start = SendMessage(Handle(), EM_LINEINDEX, static_cast<WPARAM>(Value.y), 0);
  // The window answers -1 for a line past the end; the caret then stays where it is.
  if (start < 0) return;
  SendMessage(FHandle, EM_SETSEL, static_cast<WPARAM>(start + Value.x), start + Value.x);
}

void TCustomMemo::KeyPress(char& Key) {
  // The inherited call goes first and may change Key, so the test below sees the final character.
  inherited::KeyPress(Key);
  // without returns Enter belongs to the dialog, never to the text (Ctrl+Enter comes as a line feed)
  if (Key == '\r' && !FWantReturns) Key = 0;
}

void TCustomMemo::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // The window's own answer is taken first and then corrected. A multi-line edit asks for the
    // Enter key through DLGC_WANTALLKEYS; with that bit gone the dialog gets it.
    inherited::Dispatch(Message);
    if (FWantTabs)
      Message.Result |= DLGC_WANTTAB;
    else
      Message.Result &= ~DLGC_WANTTAB;
    if (!FWantReturns) Message.Result &= ~DLGC_WANTALLKEYS;
    return;
  }
  inherited::Dispatch(Message);
}

// The lines of the window split at CR LF; a final line break makes no empty last line.
std::vector<String> TMemoStrings::Split() const {
  std::vector<String> out;
  String t = FMemo->Text();
  size_t p = 0;
  // "a", "" and "b", each followed by CR LF, give three lines: after the last break p equals the
  // size and the loop ends. Text without a final break leaves through the break statement instead.
  while (p < t.size()) {
    size_t e = t.find('\n', p);
    size_t end = e == String::npos ? t.size() : e;
    size_t len = end - p;
    // The test of len keeps an empty line from looking at the character before its start, which
    // belongs to the line above or does not exist.
    if (len && t[end - 1] == '\r') --len;
    out.push_back(t.substr(p, len));
    if (e == String::npos) break;
    p = e + 1;
  }
  return out;
}

// Puts a break between lines and none after the last. The whole text of the memo is replaced, so
// even a change to one line rewrites it and resets the caret.
void TMemoStrings::Join(const std::vector<String>& Lines) {
  String t;
  for (size_t i = 0; i < Lines.size(); ++i) {
    if (i) t += "\r\n";
    t += Lines[i];
  }
  FMemo->SetText(t);
}

// Splits the whole text for each call, as Get does. A loop over Count and Get therefore grows with
// the square of the text; GetTextStr reads it in one pass.
Integer TMemoStrings::Count() const { return static_cast<Integer>(Split().size()); }

// One pass over the window's text.
String TMemoStrings::GetTextStr() const {
  String r;
  for (const String& line : Split()) r += line + LineBreak();
  return r;
}

String TMemoStrings::Get(Integer Index) const {
  auto lines = Split();
  // The access below has no guard of its own and relies on Error not returning.
  if (Index < 0 || Index >= static_cast<Integer>(lines.size())) Error("List index out of bounds (%d)", Index);
  return lines[static_cast<size_t>(Index)];
}

void TMemoStrings::Put(Integer Index, const String& S) {
  auto lines = Split();
  if (Index < 0 || Index >= static_cast<Integer>(lines.size())) Error("List index out of bounds (%d)", Index);
  lines[static_cast<size_t>(Index)] = S;
  Join(lines);
}

void TMemoStrings::Insert(Integer Index, const String& S) {
  auto lines = Split();
  // An index equal to the count is allowed here and appends, unlike in Get, Put and Delete.
  if (Index < 0 || Index > static_cast<Integer>(lines.size())) Error("List index out of bounds (%d)", Index);
  lines.insert(lines.begin() + Index, S);
  Join(lines);
}

void TMemoStrings::Delete(Integer Index) {
  auto lines = Split();
  if (Index < 0 || Index >= static_cast<Integer>(lines.size())) Error("List index out of bounds (%d)", Index);
  lines.erase(lines.begin() + Index);
  Join(lines);
}

void TMemoStrings::Clear() { FMemo->SetText(""); }

// Replaces every line at once: one change of the window's text. Every line break (CR LF, LF or a
// lone CR) becomes CR LF, and a final one makes no empty last line; built in one pass, since a log
// of many lines arrives this way.
void TMemoStrings::SetText(const String& Text) {
  String t;
  // Leaves an eighth more room, since a lone LF or CR grows to two characters.
  t.reserve(Text.size() + Text.size() / 8);
  const size_t n = Text.size();
  size_t p = 0;
  while (p < n) {
    size_t e = p;
    while (e < n && Text[e] != '\r' && Text[e] != '\n') ++e;
    // The break is written when another line begins, not when one ends, so a final break leaves no
    // trace: "a", LF, "b", CR becomes "a", CR LF, "b".
    if (p) t += "\r\n";
    t.append(Text, p, e - p);
    if (e == n) break;
    // CR directly followed by LF counts as one break and is stepped over as a pair; otherwise the
    // two would make an extra empty line.
    p = e + ((Text[e] == '\r' && e + 1 < n && Text[e + 1] == '\n') ? 2 : 1);
  }
  FMemo->SetText(t);
}

// ---- buttons ------------------------------------------------------------------------------------

namespace stdctrls_detail {
// Owner-drawn children are told apart by their ids when they are measured.
void AssignControlId(HWND hwnd) {
  // One counter serves the buttons and list boxes alike. It is raised before use, so the first id
  // is 0x1001; a window that already has an id keeps it.
  static int next = 0x1000;
  if (GetWindowLongPtr(hwnd, GWL_ID) == 0) SetWindowLongPtr(hwnd, GWL_ID, ++next);
}

void SendFont(TWinControl* c, TFont* font) {
  // Without a window there is nothing to send; the CreateWnd methods of the controls send the font
  // later.
  if (c->HandleAllocated()) SendMessage(c->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font->Handle()), TRUE);
}
}  // namespace stdctrls_detail

VC_IMPLEMENT_CLASS(TButtonControl) {
  c.Property("WordWrap", &TButtonControl::WordWrap, &TButtonControl::SetWordWrap).Default(false);
}

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {
  RegisterStdControls();
  SetParentColor(true);  // check and radio boxes sit on their parent's colour
}

void TButtonControl::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  RecreateWnd();
}

void TButtonControl::CreateWnd() {
  TWinControl::CreateWnd();
  stdctrls_detail::SendFont(this, Font());
}

void TButtonControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      stdctrls_detail::SendFont(this, Font());
      return;
    // Check boxes and radio buttons ask for the colours behind their text with the static message.
    case CN_CTLCOLORSTATIC:
    case CN_CTLCOLOREDIT: {
      HDC dc = reinterpret_cast<HDC>(Message.WParam);
      SetTextColor(dc, ColorToRGB(Font()->Color()));
      SetBkColor(dc, ColorToRGB(Brush()->Color()));
      Message.Result = reinterpret_cast<LRESULT>(Brush()->Handle());
      return;
    }
    case WM_LBUTTONDBLCLK:
      // a double click is a second press for the control, and a double click for the class library
      DefaultHandler(Message);
      inherited::Dispatch(Message);
      return;
    default: inherited::Dispatch(Message);
  }
}

VC_IMPLEMENT_CLASS(TButton) {
  c.Property("Default", &TButton::Default, &TButton::SetDefault).Default(false);
  c.Property("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
  c.Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(mrNone);
  c.Property("TabStop", &TButton::TabStop, &TButton::SetTabStop).Default(true);
}

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  FWidth = 75;
  FHeight = 25;
  FTabStop = true;
}

void TButton::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  CreateSubClass(Params, WC_BUTTON);
  Params.Style |= (FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  if (WordWrap()) Params.Style |= BS_MULTILINE;
}

void TButton::CreateWnd() {
  TButtonControl::CreateWnd();
  stdctrls_detail::AssignControlId(FHandle);
  // Until a focus change arrives, the default button is the one that answers Enter.
  FActive = FDefault;
}

// FDefault is the lasting setting, FActive tells whether this button answers Enter right now.
// Without a window just the setting changes, and CreateWnd copies it to FActive.
void TButton::SetDefault(bool Value) {
  FDefault = Value;
  if (HandleAllocated()) {
    TCustomForm* form = ::GetParentForm(this);
    TWinControl* focused = form ? form->ActiveControl() : nullptr;
    // the default frame moves here unless another button has the focus
    if (!dynamic_cast<TButton*>(focused) || focused == this) {
      FActive = Value;
      SetButtonStyle(Value);
    }
  }
}

void TButton::SetButtonStyle(bool ADefault) {
  if (!HandleAllocated()) return;
  DWORD style = ADefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  // The type bits are compared first, so a button that already has the right frame is not redrawn.
  if ((static_cast<DWORD>(GetWindowLongPtr(FHandle, GWL_STYLE)) & BS_TYPEMASK) != style)
    SendMessage(FHandle, BM_SETSTYLE, style, TRUE);
}

// The form gets the modal result before the inherited click, so code run by the click can still
// change it.
void TButton::Click() {
  if (TCustomForm* form = ::GetParentForm(this)) form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

void TButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == BN_CLICKED) Click();
      return;
    case CM_DIALOGKEY: {
      // GetKeyState is 0 or more while a key is up, so this asks that neither Shift, Ctrl nor Alt
      // is held.
      bool noShift = GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
      // Enter belongs to the button that is active at the moment, Escape to the one marked Cancel.
      // A button that cannot take the focus lets the key go on to the inherited handling.
      if (noShift && ((Message.WParam == VK_RETURN && FActive) || (Message.WParam == VK_ESCAPE && FCancel)) &&
          CanFocus()) {
        Click();
        Message.Result = 1;
        return;
      }
      inherited::Dispatch(Message);
      return;
    }
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<Word>(Message.WParam), Caption()) && CanFocus()) {
        Click();
        Message.Result = 1;
        return;
      }
      inherited::Dispatch(Message);
      return;
    // With OK as default button, moving the focus to Cancel makes Cancel active and takes the
    // frame from OK; moving on to an edit gives it back to OK. Each button works this out for
    // itself from the control that got the focus.
    case CM_FOCUSCHANGED: {
      // a focused button answers Enter itself; otherwise the default one does
      auto* sender = reinterpret_cast<TWinControl*>(Message.LParam);
      if (dynamic_cast<TButton*>(sender))
        FActive = sender == this;
      else
        FActive = FDefault;
      SetButtonStyle(FActive);
      inherited::Dispatch(Message);
      return;
    }
    default: inherited::Dispatch(Message);
  }
}

// ---- check box ----------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TCustomCheckBox) {
  c.Property("State", &TCustomCheckBox::State, &TCustomCheckBox::SetState).Default(cbUnchecked);
  c.Property("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked).Default(false);
  c.Property("AllowGrayed", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed).Default(false);
  c.Property("Alignment", &TCustomCheckBox::Alignment, &TCustomCheckBox::SetAlignment).Default(taRightJustify);
}

VC_IMPLEMENT_CLASS(TCheckBox) {}

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  FWidth = 97;
  FHeight = 17;
  FTabStop = true;
}

void TCustomCheckBox::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  CreateSubClass(Params, WC_BUTTON);
  // BS_3STATE is not the automatic style: the window reports the click but leaves its mark alone.
  // Toggle picks the next state and SetState shows it, so FState stays the one source.
  Params.Style |= BS_3STATE;
  // The alignment names the side of the text: left-justified puts it left of the box, the default
  // right of it.
  if (FAlignment == taLeftJustify) Params.Style |= BS_LEFTTEXT;
  if (WordWrap()) Params.Style |= BS_MULTILINE;
}

void TCustomCheckBox::CreateWnd() {
  TButtonControl::CreateWnd();
  // A new window starts unchecked, so the state is sent to it. The cast needs the values of
  // TCheckBoxState to match those of BM_SETCHECK: 0 unchecked, 1 checked, 2 grayed.
  SendMessage(FHandle, BM_SETCHECK, static_cast<WPARAM>(FState), 0);
}

void TCustomCheckBox::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  RecreateWnd();
}

// A change made by the program counts as a click too unless clicks are disabled. FState and the
// window are up to date before Click runs, so a handler reads the new state.
void TCustomCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  if (HandleAllocated()) SendMessage(FHandle, BM_SETCHECK, static_cast<WPARAM>(FState), 0);
  if (!ClicksDisabled()) Click();
}

// With AllowGrayed the order is unchecked, grayed, checked and back to unchecked. Without it
// clicks swap unchecked and checked, and a grayed state set by the program goes on to checked.
void TCustomCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TCustomCheckBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    if (HIWORD(Message.WParam) == BN_CLICKED) Toggle();
    return;
  }
  if (Message.Msg == CM_DIALOGCHAR) {
    if (IsAccel(static_cast<Word>(Message.WParam), Caption()) && CanFocus()) {
      SetFocus();
      // The focus can fail to arrive, and then the state stays as it is; the key counts as used in
      // both cases.
      if (Focused()) Toggle();
      Message.Result = 1;
      return;
    }
  }
  inherited::Dispatch(Message);
}

// ---- radio button -------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TRadioButton) {
  c.Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
  c.Property("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment).Default(taRightJustify);
}

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  FWidth = 113;
  FHeight = 17;
}

void TRadioButton::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  CreateSubClass(Params, WC_BUTTON);
  // Not the automatic style, so the window does not uncheck its neighbours; SetChecked does that.
  Params.Style |= BS_RADIOBUTTON;
  if (FAlignment == taLeftJustify) Params.Style |= BS_LEFTTEXT;
  if (WordWrap()) Params.Style |= BS_MULTILINE;
}

void TRadioButton::CreateWnd() {
  TButtonControl::CreateWnd();
  // The check mark belongs to the window and is lost with it, so it is set again from FChecked.
  SendMessage(FHandle, BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  RecreateWnd();
}

// Checking one button unchecks its siblings. Their calls with false return before the loop, so the
// recursion ends there and they raise no click; Click of the new button runs last, when the group
// is consistent.
void TRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  // The tab stop follows the check mark, so Tab enters a group at its checked button.
  SetTabStop(Value);
  if (HandleAllocated()) SendMessage(FHandle, BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
  if (!Value) return;
  // the siblings of the same parent form the group
  if (TWinControl* parent = Parent())
    for (Integer i = 0; i < parent->ControlCount(); ++i)
      if (auto* r = dynamic_cast<TRadioButton*>(parent->Controls(i)); r && r != this) r->SetChecked(false);
  if (!ClicksDisabled()) Click();
}

void TRadioButton::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    switch (HIWORD(Message.WParam)) {
      // A click on a button that is already checked returns early in SetChecked and raises no
      // Click.
      case BN_CLICKED: SetChecked(true); break;
      case BN_DOUBLECLICKED: DblClick(); break;
      default: break;
    }
    return;
  }
  if (Message.Msg == CM_DIALOGCHAR) {
    if (IsAccel(static_cast<Word>(Message.WParam), Caption()) && CanFocus()) {
      SetFocus();
      if (Focused()) SetChecked(true);
      Message.Result = 1;
      return;
    }
  }
  if (Message.Msg == WM_LBUTTONDBLCLK) {
    // radio buttons tell a double click apart: the window notifies, the class library does not count it again
    DefaultHandler(Message);
    return;
  }
  inherited::Dispatch(Message);
}

// ---- group box ----------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TCustomGroupBox) {}
VC_IMPLEMENT_CLASS(TGroupBox) {}

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks,
                                csReplicatable, csParentBackground};
  FWidth = 185;
  FHeight = 105;
  SetParentColor(true);
}

// Keeps the children clear of the caption line and the frame. A client area of 185 by 105 with
// text 13 pixels high leaves 2, 13 to 183, 103. Measuring "0" gives the same height for an empty
// caption.
void TCustomGroupBox::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  Canvas()->Font()->Assign(Font());
  Integer h = Canvas()->TextHeight("0");
  Rect.top += h;
  Rect.left += 2;
  Rect.right -= 2;
  Rect.bottom -= 2;
}

void TCustomGroupBox::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  Integer h = c->TextHeight("0");
  // The frame starts at half the text height, so that its upper line runs through the middle of
  // the caption.
  TRect r{0, h / 2, Width(), Height()};
  RECT wr{r.left, r.top, r.right, r.bottom};
  DrawEdge(c->Handle(), &wr, EDGE_ETCHED, BF_RECT);
  String text = Caption();
  if (!text.empty()) {
    // The caption goes over the frame with a space on either side, and the brush colour behind it
    // interrupts the line.
    c->Brush()->SetColor(Color());
    c->TextOut(8, 0, " " + text + " ");
  }
}

void TCustomGroupBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      // A new font changes the height that AdjustClientRect reserves for the caption, so the
      // children are laid out again.
      Realign();
      Invalidate();
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<Word>(Message.WParam), Caption()) && CanFocus()) {
        // The accelerator of a group box leads to the controls inside it.
        SelectFirst();
        Message.Result = 1;
        return;
      }
      inherited::Dispatch(Message);
      return;
    default: inherited::Dispatch(Message);
  }
}

// ---- list box -----------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TCustomListBox) {
  c.Property("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect).Default(false);
  c.Property("ExtendedSelect", &TCustomListBox::ExtendedSelect, &TCustomListBox::SetExtendedSelect).Default(true);
  c.Property("Style", &TCustomListBox::Style, &TCustomListBox::SetStyle).Default(lbStandard);
  c.Property("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted).Default(false);
  c.Property("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight);
  c.Property("OnDrawItem", &TCustomListBox::OnDrawItem, &TCustomListBox::SetOnDrawItem);
  c.Property("OnMeasureItem", &TCustomListBox::OnMeasureItem, &TCustomListBox::SetOnMeasureItem);
}

VC_IMPLEMENT_CLASS(TListBox) {}

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner),
      FItems(std::make_unique<TListBoxStrings>(this)),
      FSaveItems(std::make_unique<TStringList>()),
      FCanvas(std::make_unique<TCanvas>()) {
  RegisterStdControls();
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  FWidth = 121;
  FHeight = 97;
  FTabStop = true;
  SetParentColor(false);
  SetColor(clWindow);
}

TCustomListBox::~TCustomListBox() = default;

void TCustomListBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_LISTBOX);
  // Indexed by FStyle: standard, owner-drawn with fixed height, owner-drawn with variable height.
  static const DWORD styles[] = {0, LBS_OWNERDRAWFIXED, LBS_OWNERDRAWVARIABLE};
  // LBS_NOTIFY brings the notifications that Dispatch turns into Click and DblClick.
  // LBS_HASSTRINGS makes an owner-drawn box keep its strings, which TWindowItemStrings reads back,
  // and LBS_NOINTEGRALHEIGHT keeps the height as set instead of rounding it to whole items.
  Params.Style |= WS_VSCROLL | WS_HSCROLL | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | styles[FStyle];
  if (FSorted) Params.Style |= LBS_SORT;
  // ExtendedSelect has no effect on the window until MultiSelect is on.
  if (FMultiSelect) Params.Style |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::CreateWnd() {
  TWinControl::CreateWnd();
  stdctrls_detail::AssignControlId(FHandle);
  stdctrls_detail::SendFont(this, Font());
  // In the variable style the height is asked for item by item through CN_MEASUREITEM.
  if (FStyle != lbOwnerDrawVariable) SendMessage(FHandle, LB_SETITEMHEIGHT, 0, FItemHeight);
  SendMessage(FHandle, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(FScrollWidth), 0);
  // the items kept while there was no window
  SendMessage(FHandle, WM_SETREDRAW, FALSE, 0);
  for (Integer i = 0; i < FSaveItems->Count(); ++i) {
    LRESULT at = SendMessage(FHandle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FSaveItems->Strings(i).c_str()));
    // A sorted box puts the string where its order wants it, so the object goes to the index the
    // window returned and not to i.
    SendMessage(FHandle, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(FSaveItems->Objects(i)));
  }
  // From here on the window is the one holder of the items.
  FSaveItems->Clear();
  SendMessage(FHandle, WM_SETREDRAW, TRUE, 0);
  // Selection and scroll position refer to items and can be restored only after these are in.
  if (FSaveItemIndex >= 0) SetItemIndex(FSaveItemIndex);
  SendMessage(FHandle, LB_SETTOPINDEX, static_cast<WPARAM>(FSaveTopIndex), 0);
}

// Moves the items into the saved list while the window can still be read. Unlike the edit's state
// they are kept whenever the window goes, since the box works on without one.
void TCustomListBox::DestroyWnd() {
  if (FHandle) {
    FSaveItems->Clear();
    Integer n = static_cast<Integer>(SendMessage(FHandle, LB_GETCOUNT, 0, 0));
    // FItems still reads from the window here, because the handle exists until the inherited call.
    for (Integer i = 0; i < n; ++i) FSaveItems->AddObject(FItems->Strings(i), FItems->Objects(i));
    FSaveItemIndex = ItemIndex();
    FSaveTopIndex = TopIndex();
  }
  TWinControl::DestroyWnd();
}

// In a multi-select box this is the item with the caret, whether selected or not; otherwise the
// selected item, or -1 if there is none.
Integer TCustomListBox::ItemIndex() {
  if (!HandleAllocated()) return FSaveItemIndex;
  if (FMultiSelect) return static_cast<Integer>(SendMessage(FHandle, LB_GETCARETINDEX, 0, 0));
  return static_cast<Integer>(SendMessage(FHandle, LB_GETCURSEL, 0, 0));
}

void TCustomListBox::SetItemIndex(Integer Value) {
  if (!HandleAllocated()) {
    FSaveItemIndex = Value;
    return;
  }
  // LB_SETCURSEL is meant for single-select boxes. Here the index -1 first deselects everything,
  // then the one item is selected and given the caret; a negative Value stops after the clearing.
  if (FMultiSelect) {
    SendMessage(FHandle, LB_SETSEL, FALSE, -1);
    if (Value >= 0) {
      SendMessage(FHandle, LB_SETSEL, TRUE, Value);
      SendMessage(FHandle, LB_SETCARETINDEX, static_cast<WPARAM>(Value), 0);
    }
  } else {
    SendMessage(FHandle, LB_SETCURSEL, static_cast<WPARAM>(Value), 0);
  }
}

void TCustomListBox::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  RecreateWnd();
}

void TCustomListBox::SetExtendedSelect(bool Value) {
  if (FExtendedSelect == Value) return;
  FExtendedSelect = Value;
  RecreateWnd();
}

bool TCustomListBox::Selected(Integer Index) {
  LRESULT r = SendMessage(Handle(), LB_GETSEL, static_cast<WPARAM>(Index), 0);
  if (r == LB_ERR) throw EListError(Format("List index out of bounds (%d)", Index));
  return r != 0;
}

// In a single-select box, selecting an item replaces the old selection, and deselecting has an
// effect just on the item that is selected.
void TCustomListBox::SetSelected(Integer Index, bool Value) {
  if (FMultiSelect) {
    if (SendMessage(Handle(), LB_SETSEL, Value, Index) == LB_ERR)
      throw EListError(Format("List index out of bounds (%d)", Index));
  } else if (Value) {
    SetItemIndex(Index);
  } else if (ItemIndex() == Index) {
    SetItemIndex(-1);
  }
}

Integer TCustomListBox::SelCount() {
  if (!FMultiSelect) return ItemIndex() >= 0 ? 1 : 0;
  return static_cast<Integer>(SendMessage(Handle(), LB_GETSELCOUNT, 0, 0));
}

Integer TCustomListBox::TopIndex() {
  return HandleAllocated() ? static_cast<Integer>(SendMessage(FHandle, LB_GETTOPINDEX, 0, 0)) : FSaveTopIndex;
}

void TCustomListBox::SetTopIndex(Integer Value) {
  if (HandleAllocated())
    SendMessage(FHandle, LB_SETTOPINDEX, static_cast<WPARAM>(Value), 0);
  else
    FSaveTopIndex = Value;
}

Integer TCustomListBox::ItemHeight() const {
  // In the standard style the window has the real height of a line; FItemHeight is what
  // owner-drawn boxes use and what is known without a window.
  if (HandleAllocated() && FStyle == lbStandard) return static_cast<Integer>(SendMessage(FHandle, LB_GETITEMHEIGHT, 0, 0));
  return FItemHeight;
}

void TCustomListBox::SetItemHeight(Integer Value) {
  // Heights of zero or less are ignored without an error.
  if (Value <= 0 || FItemHeight == Value) return;
  FItemHeight = Value;
  if (HandleAllocated() && FStyle != lbOwnerDrawVariable) SendMessage(FHandle, LB_SETITEMHEIGHT, 0, Value);
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  RecreateWnd();
}

void TCustomListBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  RecreateWnd();
}

Integer TCustomListBox::ScrollWidth() { return FScrollWidth; }

void TCustomListBox::SetScrollWidth(Integer Value) {
  FScrollWidth = Value;
  if (HandleAllocated()) SendMessage(FHandle, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(Value), 0);
}

// A point outside the client area gives -1. Inside it but on no item, the result is -1 with
// Existing, or else Count, the index at which a new item would be appended.
Integer TCustomListBox::ItemAtPos(const TPoint& Pos, bool Existing) {
  TRect rc = GetClientRect();
  if (Pos.x < rc.left || Pos.x >= rc.right || Pos.y < rc.top || Pos.y >= rc.bottom) return -1;
  LRESULT r = SendMessage(Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(Pos.x), static_cast<WORD>(Pos.y)));
  // The message returns the nearest item and sets the high word when the point is not on it. The
  // empty list is tested separately, as it has no item to return.
  if (HIWORD(static_cast<uintptr_t>(r)) != 0 || Count() == 0) return Existing ? -1 : Count();
  return LOWORD(static_cast<uintptr_t>(r));
}

// An index equal to the count gives the place of the next item: after a last item from 26 to 39 it
// is 39 to 52. An index beyond that leaves an empty rectangle.
TRect TCustomListBox::ItemRect(Integer Index) {
  RECT r{};
  Integer count = Count();
  if (Index == 0 || Index < count)
    SendMessage(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&r));
  else if (Index == count) {
    // just below the last item
    SendMessage(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(Index - 1), reinterpret_cast<LPARAM>(&r));
    Integer h = r.bottom - r.top;
    r.top += h;
    r.bottom += h;
  }
  return TRect{r.left, r.top, r.right, r.bottom};
}

void TCustomListBox::ClearSelection() {
  if (FMultiSelect)
    SendMessage(Handle(), LB_SETSEL, FALSE, -1);
  else
    SetItemIndex(-1);
}

void TCustomListBox::SelectAll() {
  // The index -1 stands for all items. A single-select box has no such selection and is left
  // alone.
  if (FMultiSelect) SendMessage(Handle(), LB_SETSEL, TRUE, -1);
}

// Relies on Dispatch having given FCanvas its device context, font and brush. A handler takes over
// the whole drawing, background included.
void TCustomListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  if (FOnDrawItem.Assigned()) {
    FOnDrawItem(this, Index, Rect, State);
    return;
  }
  FCanvas->FillRect(Rect);
  if (Index < Count()) FCanvas->TextOut(Rect.left + 2, Rect.top, FItems->Strings(Index));
}

// Height comes in holding ItemHeight and stays so if there is no handler.
void TCustomListBox::MeasureItem(Integer Index, Integer& Height) {
  if (FOnMeasureItem.Assigned()) FOnMeasureItem(this, Index, Height);
}

void TCustomListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      switch (HIWORD(Message.WParam)) {
        case LBN_SELCHANGE: Click(); break;
        case LBN_DBLCLK: DblClick(); break;
        default: break;
      }
      return;
    case CN_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
      Integer h = FItemHeight;
      if (FStyle == lbOwnerDrawVariable) MeasureItem(static_cast<Integer>(mis->itemID), h);
      mis->itemHeight = static_cast<UINT>(h);
      Message.Result = 1;
      return;
    }
    case CN_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
      TOwnerDrawState state;
      if (dis->itemState & ODS_SELECTED) state.Include(odSelected);
      if (dis->itemState & ODS_FOCUS) state.Include(odFocused);
      if (dis->itemState & ODS_DISABLED) state.Include(odDisabled);
      if (dis->itemState & ODS_COMBOBOXEDIT) state.Include(odComboBoxEdit);
      FCanvas->SetHandle(dis->hDC);
      FCanvas->Font()->Assign(Font());
      FCanvas->Brush()->Assign(Brush());
      // After the control's own font and brush, because the selection colours have to replace
      // them.
      if (state.Contains(odSelected)) {
        FCanvas->Brush()->SetColor(clHighlight);
        FCanvas->Font()->SetColor(clHighlightText);
      }
      TRect r{dis->rcItem.left, dis->rcItem.top, dis->rcItem.right, dis->rcItem.bottom};
      // An empty box that gets the focus sends the item id -1. No item is drawn then, but the
      // focus rectangle below still is.
      if (static_cast<int>(dis->itemID) >= 0) DrawItem(static_cast<Integer>(dis->itemID), r, state);
      if (state.Contains(odFocused)) DrawFocusRect(dis->hDC, &dis->rcItem);
      // The device context is valid just for this message, so the canvas must let go of it.
      FCanvas->SetHandle(nullptr);
      Message.Result = 1;
      return;
    }
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(Message.WParam);
      SetTextColor(dc, ColorToRGB(Font()->Color()));
      SetBkColor(dc, ColorToRGB(Brush()->Color()));
      Message.Result = reinterpret_cast<LRESULT>(Brush()->Handle());
      return;
    }
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      stdctrls_detail::SendFont(this, Font());
      return;
    default: inherited::Dispatch(Message);
  }
}

// The items: the window's while it exists, the saved list otherwise.
HWND TWindowItemStrings::Window() const { return FControl->HandleAllocated() ? FControl->Handle() : nullptr; }

// FMessages holds the message numbers of the window class, so the same code serves list boxes and
// combo boxes.
Integer TWindowItemStrings::Count() const {
  HWND w = Window();
  return w ? static_cast<Integer>(SendMessage(w, FMessages.GetCount, 0, 0)) : Saved().Count();
}

String TWindowItemStrings::Get(Integer Index) const {
  HWND w = Window();
  if (!w) return Saved().Strings(Index);
  LRESULT len = SendMessage(w, FMessages.GetTextLen, static_cast<WPARAM>(Index), 0);
  // LB_ERR and CB_ERR are both -1, so this one test covers both kinds of window.
  if (len == LB_ERR) Error("List index out of bounds (%d)", Index);
  // One character more than the text, for the terminating zero that the window writes; the resize
  // below cuts it off again.
  String s(static_cast<size_t>(len) + 1, '\0');
  SendMessage(w, FMessages.GetText, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<size_t>(len));
  return s;
}

TObject* TWindowItemStrings::GetObject(Integer Index) const {
  HWND w = Window();
  if (!w) return Saved().Objects(Index);
  LRESULT r = SendMessage(w, FMessages.GetItemData, static_cast<WPARAM>(Index), 0);
  if (r == LB_ERR) Error("List index out of bounds (%d)", Index);
  return reinterpret_cast<TObject*>(r);
}

void TWindowItemStrings::PutObject(Integer Index, TObject* AObject) {
  HWND w = Window();
  if (!w) {
    Saved().SetObjects(Index, AObject);
    return;
  }
  if (SendMessage(w, FMessages.SetItemData, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(AObject)) == LB_ERR)
    Error("List index out of bounds (%d)", Index);
}

Integer TWindowItemStrings::Add(const String& S) {
  HWND w = Window();
  if (!w) return Saved().Add(S);
  // The result is the index the window chose, which in a sorted box need not be the last.
  return static_cast<Integer>(SendMessage(w, FMessages.AddString, 0, reinterpret_cast<LPARAM>(S.c_str())));
}

void TWindowItemStrings::Insert(Integer Index, const String& S) {
  HWND w = Window();
  if (!w) {
    Saved().Insert(Index, S);
    return;
  }
  // Checked here because the window would take -1 as a request to append. The insertion goes
  // exactly to Index, even in a sorted box.
  if (Index < 0 || Index > Count()) Error("List index out of bounds (%d)", Index);
  SendMessage(w, FMessages.InsertString, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(S.c_str()));
}

void TWindowItemStrings::Delete(Integer Index) {
  HWND w = Window();
  if (!w) {
    Saved().Delete(Index);
    return;
  }
  if (SendMessage(w, FMessages.DeleteString, static_cast<WPARAM>(Index), 0) == LB_ERR)
    Error("List index out of bounds (%d)", Index);
}

void TWindowItemStrings::Clear() {
  HWND w = Window();
  if (w)
    SendMessage(w, FMessages.ResetContent, 0, 0);
  else
    Saved().Clear();
}

// Runs while the list box itself is still under construction, so the box and its saved list may be
// noted here but not yet used.
TListBoxStrings::TListBoxStrings(TCustomListBox* ListBox)
    : TWindowItemStrings(ListBox, ListBox->FSaveItems,
                         {LB_GETCOUNT, LB_GETTEXT, LB_GETTEXTLEN, LB_GETITEMDATA, LB_SETITEMDATA, LB_ADDSTRING,
                          LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT}),
      FListBox(ListBox) {}

TObject* TListBoxStrings::GetObject(Integer Index) const { return FListBox->GetItemData(Index); }

void TListBoxStrings::PutObject(Integer Index, TObject* AObject) { FListBox->SetItemData(Index, AObject); }

// A list box has no message to change a text, so the item is deleted and inserted again. That
// loses its object and its selection, which are therefore read beforehand and put back.
void TListBoxStrings::Put(Integer Index, const String& S) {
  TObject* o = GetObject(Index);
  Integer sel = FListBox->ItemIndex();
  Delete(Index);
  InsertObject(Index, S, o);
  if (sel == Index) FListBox->SetItemIndex(Index);
}

// The window sorts by itself; without one the place in a sorted list is searched here. Equal texts
// are passed over, so a duplicate goes behind the older one: adding "b" to "a", "b", "c" returns
// 2.
Integer TListBoxStrings::Add(const String& S) {
  if (Window() || !FListBox->FSorted) return TWindowItemStrings::Add(S);
  // kept in the window's order
  Integer i = 0;
  while (i < Saved().Count() && AnsiCompareText(Saved().Strings(i), S) <= 0) ++i;
  Saved().Insert(i, S);
  return i;
}

Integer TListBoxStrings::IndexOf(const String& S) const {
  HWND w = Window();
  if (!w) return Saved().IndexOf(S);
  // Starting at -1 searches the whole list from the top. The message compares the full text but
  // ignores case.
  LRESULT r = SendMessage(w, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(S.c_str()));
  return r == LB_ERR ? -1 : static_cast<Integer>(r);
}

// ---- scroll bar ---------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TScrollBar) {
  c.Property("Kind", &TScrollBar::Kind, &TScrollBar::SetKind).Default(sbHorizontal);
  c.Property("Min", &TScrollBar::Min, &TScrollBar::SetMin).Default(0);
  c.Property("Max", &TScrollBar::Max, &TScrollBar::SetMax).Default(100);
  c.Property("Position", &TScrollBar::Position, &TScrollBar::SetPosition).Default(0);
  c.Property("PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize).Default(0);
  c.Property("SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange).Default(1);
  c.Property("LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange).Default(1);
  c.Property("OnChange", &TScrollBar::OnChange, &TScrollBar::SetOnChange);
  c.Property("OnScroll", &TScrollBar::OnScroll, &TScrollBar::SetOnScroll);
}

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
  RegisterStdControls();
  FWidth = 121;
  FHeight = GetSystemMetrics(SM_CYHSCROLL);
  FTabStop = true;
  FControlStyle = TControlStyle{csFramed, csDoubleClicks, csOpaque};
}

void TScrollBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_SCROLLBAR);
  Params.Style |= FKind == sbVertical ? SBS_VERT : SBS_HORZ;
}

void TScrollBar::CreateWnd() {
  TWinControl::CreateWnd();
  UpdateBar();
}

// Range, page and position go to the window in one call, so it does not see a mix of old and new
// values. Without a window the fields simply wait for CreateWnd.
void TScrollBar::UpdateBar() {
  if (!HandleAllocated()) return;
  SCROLLINFO si{sizeof(si), SIF_ALL, FMin, FMax, static_cast<UINT>(FPageSize), FPosition, 0};
  SetScrollInfo(FHandle, SB_CTL, &si, TRUE);
}

void TScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // Width and height change places to turn the bar: 121 by 17 becomes 17 by 121. The direction is
  // a creation style, hence the new window.
  SetBounds(Left(), Top(), Height(), Width());
  RecreateWnd();
}

void TScrollBar::SetPageSize(Integer Value) {
  // A page can be at most as long as the range, 101 for 0 to 100. Other values are ignored without
  // an error.
  if (FPageSize == Value || Value < 0 || Value > FMax - FMin + 1) return;
  FPageSize = Value;
  UpdateBar();
}

void TScrollBar::SetParams(Integer APosition, Integer AMin, Integer AMax) {
  // Thrown before a field is touched, so a bad range leaves the bar as it was.
  if (AMax < AMin) throw EInvalidOperation("Scroll bar property out of range");
  // the position stays within the range less the last page
  Integer top = AMax - std::max(FPageSize - 1, 0);
  // For 0 to 100 and a page of 10 the highest position is 100 - 9 = 91, so 95 becomes 91. If the
  // page is longer than the new range, top falls below AMin and the inner max settles on AMin.
  APosition = std::max(AMin, std::min(APosition, std::max(AMin, top)));
  bool changed = APosition != FPosition;
  FMin = AMin;
  FMax = AMax;
  FPosition = APosition;
  UpdateBar();
  // Raised last, so a handler sees the new range and position, and not at all if just the range
  // changed.
  if (changed) Change();
}

void TScrollBar::Change() {
  if (FOnChange.Assigned()) FOnChange(this);
}

void TScrollBar::Scroll(TScrollCode ScrollCode, Integer& ScrollPos) {
  if (FOnScroll.Assigned()) FOnScroll(this, ScrollCode, ScrollPos);
}

void TScrollBar::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_HSCROLL || Message.Msg == CN_VSCROLL) {
    WORD code = LOWORD(Message.WParam);
    // The code is cast to TScrollCode below, whose values must therefore follow the SB_ codes in
    // the same order.
    if (code > SB_ENDSCROLL) return;
    Integer pos = FPosition;
    // The codes for left and right have the same numbers as those for up and down, so one switch
    // serves both kinds of bar.
    switch (code) {
      case SB_LINEUP: pos -= FSmallChange; break;
      case SB_LINEDOWN: pos += FSmallChange; break;
      case SB_PAGEUP: pos -= FLargeChange; break;
      case SB_PAGEDOWN: pos += FLargeChange; break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK: pos = HIWORD(Message.WParam); break;
      case SB_TOP: pos = FMin; break;
      case SB_BOTTOM: pos = FMax; break;
      default: break;
    }
    // Limited before the handler sees it: 95 plus a large change of 10 is offered as 100. Scroll
    // takes pos by reference, so the handler can still alter it before SetPosition applies it.
    pos = std::max(FMin, std::min(pos, FMax));
    Scroll(static_cast<TScrollCode>(code), pos);
    SetPosition(pos);
    return;
  }
  inherited::Dispatch(Message);
}

// ---- combo box ----------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TCustomComboBox) {
  c.Property("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle).Default(csDropDownList);
  c.Property("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount).Default(8);
  c.Property("Items", [](const TCustomComboBox& b) { return b.Items(); }, &TCustomComboBox::SetItems);
  c.Property("OnChange", &TCustomComboBox::OnChange, &TCustomComboBox::SetOnChange);
}

VC_IMPLEMENT_CLASS(TComboBox) {}

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner),
      FItems(std::make_unique<TComboBoxStrings>(this)),
      FSaveItems(std::make_unique<TStringList>()) {
  RegisterStdControls();
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  FWidth = 145;
  FHeight = 21;
  FTabStop = true;
  SetParentColor(false);
  SetColor(clWindow);
}

TCustomComboBox::~TCustomComboBox() = default;

void TCustomComboBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_COMBOBOX);
  Params.Style |= CBS_DROPDOWNLIST | CBS_HASSTRINGS;
}

// Fills the new window from the saved list. The selected index follows the items, since it has no
// meaning before them; -1 leaves nothing selected.
void TCustomComboBox::CreateWnd() {
  TWinControl::CreateWnd();
  stdctrls_detail::SendFont(this, Font());
  for (Integer i = 0; i < FSaveItems->Count(); ++i) {
    LRESULT at = SendMessage(FHandle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FSaveItems->Strings(i).c_str()));
    SendMessage(FHandle, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(FSaveItems->Objects(i)));
  }
  FSaveItems->Clear();
  SendMessage(FHandle, CB_SETCURSEL, static_cast<WPARAM>(FSaveItemIndex), 0);
  SendMessage(FHandle, CB_SETMINVISIBLE, static_cast<WPARAM>(FDropDownCount), 0);
}

void TCustomComboBox::SetDropDownCount(Integer Value) {
  FDropDownCount = Value;
  if (HandleAllocated()) SendMessage(FHandle, CB_SETMINVISIBLE, static_cast<WPARAM>(Value), 0);
}

// Reads items and selection back while the window still exists, so that GetText, ItemIndex and the
// item list go on working without it.
void TCustomComboBox::DestroyWnd() {
  if (FHandle) {
    FSaveItems->Clear();
    Integer n = static_cast<Integer>(SendMessage(FHandle, CB_GETCOUNT, 0, 0));
    for (Integer i = 0; i < n; ++i) FSaveItems->AddObject(FItems->Strings(i), FItems->Objects(i));
    FSaveItemIndex = ItemIndex();
  }
  TWinControl::DestroyWnd();
}

// Without a window the text is that of the saved selected item, or empty if the index points to
// none.
String TCustomComboBox::GetText() const {
  if (FHandle) return TWinControl::GetText();
  return FSaveItemIndex >= 0 && FSaveItemIndex < FSaveItems->Count() ? FSaveItems->Strings(FSaveItemIndex) : String();
}

Integer TCustomComboBox::ItemIndex() {
  return HandleAllocated() ? static_cast<Integer>(SendMessage(FHandle, CB_GETCURSEL, 0, 0)) : FSaveItemIndex;
}

// The window sends no CBN_SELCHANGE for a selection made by message, so setting the index in code
// does not raise OnChange.
void TCustomComboBox::SetItemIndex(Integer Value) {
  if (HandleAllocated())
    SendMessage(FHandle, CB_SETCURSEL, static_cast<WPARAM>(Value), 0);
  else
    FSaveItemIndex = Value;
}

bool TCustomComboBox::DroppedDown() {
  return HandleAllocated() && SendMessage(FHandle, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TCustomComboBox::SetDroppedDown(bool Value) { SendMessage(Handle(), CB_SHOWDROPDOWN, Value, 0); }

void TCustomComboBox::Change() {
  if (FOnChange.Assigned()) FOnChange(this);
}

void TCustomComboBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == CBN_SELCHANGE) {
        // A new selection is a new text for the control, so this is announced first; OnChange and
        // the click follow when the window already holds the new item.
        Perform(CM_TEXTCHANGED);
        Change();
        Click();
      }
      return;
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      stdctrls_detail::SendFont(this, Font());
      return;
    default: inherited::Dispatch(Message);
  }
}

// The same item handling as in the list box, given the combo box's own messages. The combo box is
// still under construction here, so it may not be used yet.
TComboBoxStrings::TComboBoxStrings(TCustomComboBox* ComboBox)
    : TWindowItemStrings(ComboBox, ComboBox->FSaveItems,
                         {CB_GETCOUNT, CB_GETLBTEXT, CB_GETLBTEXTLEN, CB_GETITEMDATA, CB_SETITEMDATA, CB_ADDSTRING,
                          CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT}) {}
