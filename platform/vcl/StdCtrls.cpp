#include "StdCtrls.h"

#include "Menus.h"
#include "StdCtl.h"

VC_IMPLEMENT_CLASS(TCustomLabel) {
  c.Property("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment).Default(taLeftJustify);
  c.Property("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout).Default(tlTop);
  c.Property("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).Default(false);
  c.Property("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent);
  c.Property("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar).Default(true);
  c.Property("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
}

VC_IMPLEMENT_CLASS(TLabel) {}

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle = FControlStyle + TControlStyle{csOpaque, csReplicatable};
  FWidth = 65;
  FHeight = 17;
  FAutoSize = true;
}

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
  if (Value) Value->FreeNotification(this);
}

void TCustomLabel::SetAutoSize(bool Value) {
  TGraphicControl::SetAutoSize(Value);
  AdjustBounds();
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::DoDrawText(TRect& Rect, Integer Flags) {
  String text = GetLabelText();
  if ((Flags & DT_CALCRECT) && (text.empty() || (FShowAccelChar && text == "&"))) text += " ";
  if (!FShowAccelChar) Flags |= DT_NOPREFIX;
  Flags = DrawTextBiDiModeFlags(Flags);
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  HDC dc = c->Handle();
  SetBkMode(dc, TRANSPARENT);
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

void TCustomLabel::AdjustBounds() {
  if (ComponentState().Contains(csLoading) || !FAutoSize) return;
  TBitmap measure(1, 1);
  TRect r = ClientRect();
  String text = GetLabelText();
  if (text.empty()) text = " ";
  HDC dc = measure.Canvas()->Handle();
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  Integer flags = DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0) | (FShowAccelChar ? 0 : DT_NOPREFIX);
  ::DrawText(dc, text.c_str(), -1, &r, flags);
  SelectObject(dc, old);
  Integer x = FLeft;
  Integer w = r.right;
  // Right-aligned labels grow to the left.
  if (FAlignment == taRightJustify) x += FWidth - w;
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

void TCustomEdit::CreateParams(TCreateParams& Params) {
  RegisterStdControls();
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_EDIT);
  static const DWORD alignments[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
  static const DWORD cases[] = {0, ES_UPPERCASE, ES_LOWERCASE};
  Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL | alignments[FAlignment] | cases[FCharCase];
  if (!FHideSelection) Params.Style |= ES_NOHIDESEL;
  if (FReadOnly) Params.Style |= ES_READONLY;
  if (FNumbersOnly) Params.Style |= ES_NUMBER;
  if (FPasswordChar) Params.Style |= ES_PASSWORD;
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomEdit::CreateWnd() {
  TWinControl::CreateWnd();
  SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  SendMessage(FHandle, EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
  SendMessage(FHandle, EM_SETPASSWORDCHAR, static_cast<WPARAM>(static_cast<unsigned char>(FPasswordChar)), 0);
  if (FRecreating) {
    SendMessage(FHandle, EM_SETSEL, static_cast<WPARAM>(FSavedSelStart),
                static_cast<LPARAM>(FSavedSelStart + FSavedSelLength));
    SendMessage(FHandle, EM_SETMODIFY, FSavedModified, 0);
    FRecreating = false;
  }
}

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

Integer TCustomEdit::SelStart() {
  DWORD a = 0, b = 0;
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  return static_cast<Integer>(a);
}

void TCustomEdit::SetSelStart(Integer Value) { SendMessage(Handle(), EM_SETSEL, Value, Value); }

Integer TCustomEdit::SelLength() {
  DWORD a = 0, b = 0;
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  return static_cast<Integer>(b - a);
}

void TCustomEdit::SetSelLength(Integer Value) {
  Integer start = SelStart();
  SendMessage(Handle(), EM_SETSEL, start, start + Value);
  SendMessage(Handle(), EM_SCROLLCARET, 0, 0);
}

String TCustomEdit::SelText() {
  Integer a = SelStart(), n = SelLength();
  return Text().substr(static_cast<size_t>(a), static_cast<size_t>(n));
}

void TCustomEdit::SetSelText(const String& Value) {
  SendMessage(Handle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

void TCustomEdit::SelectAll() {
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
      if (HIWORD(Message.WParam) == EN_CHANGE && !FControlState.Contains(csCreating)) Change();
      return;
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
      if (FHandle) {
        SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), TRUE);
        SendMessage(FHandle, EM_SETMARGINS, EC_USEFONTINFO, 0);
      }
      return;
    case WM_MOUSEWHEEL:
      // the edit scrolls itself; its default procedure hands on what it does not use
      if (DoMouseWheel(KeysToShiftState(LOWORD(Message.WParam)), GET_WHEEL_DELTA_WPARAM(Message.WParam),
                       TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)}))
        Message.Result = 1;
      else
        DefaultHandler(Message);
      return;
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

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  FWidth = 185;
  FHeight = 89;
  SetAutoSelect(false);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  static const DWORD bars[] = {0, WS_HSCROLL, WS_VSCROLL, WS_HSCROLL | WS_VSCROLL};
  Params.Style |= ES_MULTILINE | bars[FScrollBars];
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

TPoint TCustomMemo::CaretPos() {
  DWORD a = 0, b = 0;
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  Integer line = static_cast<Integer>(SendMessage(FHandle, EM_LINEFROMCHAR, b, 0));
  Integer start = static_cast<Integer>(SendMessage(FHandle, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
  return TPoint{static_cast<Integer>(b) - start, line};
}

void TCustomMemo::SetCaretPos(const TPoint& Value) {
  LRESULT start = SendMessage(Handle(), EM_LINEINDEX, static_cast<WPARAM>(Value.y), 0);
  if (start < 0) return;
  SendMessage(FHandle, EM_SETSEL, static_cast<WPARAM>(start + Value.x), start + Value.x);
}

void TCustomMemo::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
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
  while (p < t.size()) {
    size_t e = t.find('\n', p);
    size_t end = e == String::npos ? t.size() : e;
    size_t len = end - p;
    if (len && t[end - 1] == '\r') --len;
    out.push_back(t.substr(p, len));
    if (e == String::npos) break;
    p = e + 1;
  }
  return out;
}

void TMemoStrings::Join(const std::vector<String>& Lines) {
  String t;
  for (size_t i = 0; i < Lines.size(); ++i) {
    if (i) t += "\r\n";
    t += Lines[i];
  }
  FMemo->SetText(t);
}

Integer TMemoStrings::Count() const { return static_cast<Integer>(Split().size()); }

String TMemoStrings::Get(Integer Index) const {
  auto lines = Split();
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

// Replaces every line at once: one change of the window's text.
void TMemoStrings::SetText(const String& Text) {
  std::vector<String> lines;
  size_t p = 0;
  while (p < Text.size()) {
    size_t e = Text.find_first_of("\r\n", p);
    if (e == String::npos) {
      lines.push_back(Text.substr(p));
      break;
    }
    lines.push_back(Text.substr(p, e - p));
    p = e + ((Text[e] == '\r' && e + 1 < Text.size() && Text[e + 1] == '\n') ? 2 : 1);
  }
  Join(lines);
}
