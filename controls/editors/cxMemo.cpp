/*
 * Implements a multi-line text editor as an outer control wrapped around a native multi-line edit
 * window. Properties pass through PropertiesChanged to the inner memo, where new scroll bars or
 * wrapping recreate the window. Values travel inwards through the helper's WriteInnerValue and
 * come back from the window's text messages; SetTextLock, a counter shared by both sides, stops a
 * write from echoing back as a user change. View data measures and draws the text with the same
 * flags. InitializecxMemo must run to register the editor, and FinalizecxMemo balances it.
 */
#include "cxMemo.h"

#include "StdCtl.h"
#include "cxEditPaintUtils.h"

#include <algorithm>

const TResStringRec cxSMemoDescription{"scxSEditRepositoryMemoItem",
                                       "Memo|Represents an edit control that allows editing memo data"};

// ---------------------------------------------------------------------------------------------
// Properties

VC_IMPLEMENT_CLASS(TcxCustomMemoProperties) {}

// Wraps a getter that is not const so that it can serve as a property reader on a const object.
// The lambda names T, so an alias T must be in scope wherever the macro is used.
#define VC_READ(fn) [](const T& o) { return const_cast<T&>(o).fn(); }

VC_IMPLEMENT_CLASS(TcxMemoProperties) {
  using T = TcxMemoProperties;
  // Stored when a horizontal alignment was assigned explicitly, whatever its value, because an
  // inherited alignment has no fixed default to compare with. MaxLength and ReadOnly below follow
  // the same pattern through the assigned-values flags.
  c.Property("Alignment", VC_READ(PlainAlignment), &T::SetPlainAlignment).Stored([](const T& p) {
    return const_cast<T&>(p).Alignment()->IsHorzAssigned();
  });
  c.Property("AssignedValues", &T::AssignedTextValues,
             [](T& p, TcxTextEditPropertiesValues* v) { p.AssignedValues()->Assign(v); });
  // Must agree with the constructor, which turns AutoSelect off: a value equal to its declared
  // default is left out when the component is streamed, so loading relies on the constructor to
  // supply it.
  c.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(false);
  c.Property("CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  c.Property("ClearKey", &T::ClearKey, &T::SetClearKey).Default(0);
  c.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  c.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  c.Property("ImeName", &T::ImeName, &T::SetImeName);
  c.Property("MaxLength", VC_READ(MaxLength), &T::SetMaxLength).Stored([](const T& p) {
    return p.AssignedTextValues()->MaxLength();
  });
  c.Property("OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  c.Property("ReadOnly", VC_READ(ReadOnly), &T::SetReadOnly)
      .Stored([](const T& p) { return p.AssignedValues()->ReadOnly(); });
  c.Property("ScrollBars", &T::ScrollBars, &T::SetScrollBars).Default(ssNone);
  c.Property("VisibleLineCount", &T::VisibleLineCount, &T::SetVisibleLineCount).Default(0);
  c.Property("WantReturns", &T::WantReturns, &T::SetWantReturns).Default(true);
  c.Property("WantTabs", &T::WantTabs, &T::SetWantTabs).Default(false);
  c.Property("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(true);
  c.Property("OnChange", &T::OnChange, &T::OnChange);
  c.Property("OnEditValueChanged", &T::OnEditValueChanged, &T::OnEditValueChanged);
  c.Property("OnValidate", &T::OnValidate, &T::OnValidate);
}

TcxCustomMemoProperties::TcxCustomMemoProperties(TPersistent* AOwner) : TcxCustomTextEditProperties(AOwner) {
  Alignment()->SetVert(taTopJustify);
  SetAutoSelect(false);
}

// A source that is not a memo's properties goes to the base class alone, leaving the five memo
// settings as they are. Otherwise base and memo settings are copied inside one update block, and
// EndUpdate runs on the exception path too, since BeginUpdate must be balanced.
void TcxCustomMemoProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomMemoProperties*>(Source);
  if (!source) return TcxCustomTextEditProperties::Assign(Source);
  BeginUpdate();
  try {
    TcxCustomTextEditProperties::Assign(Source);
    SetScrollBars(source->ScrollBars());
    SetVisibleLineCount(source->VisibleLineCount());
    SetWantReturns(source->WantReturns());
    SetWantTabs(source->WantTabs());
    SetWordWrap(source->WordWrap());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// False when a provider exists and reports blob data; without a provider the answer is true. The
// argument plays no part.
bool TcxCustomMemoProperties::IsValueFormattedFor(bool) {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return !(provider && provider->HoldsBlobData());
}

// Shown outside the editor, a memo's value is its first line, at most 250 wide characters of it.
String TcxCustomMemoProperties::DisplayTextOfValue(const Variant& AEditValue, bool AFullText) {
  // With AFullText the base text is returned whole. Otherwise it is cut at the first CR or LF, so
  // "one\r\ntwo" gives "one", and a text that starts with a break gives an empty string.
  String text = TcxCustomTextEditProperties::DisplayTextOfValue(AEditValue, AFullText);
  if (AFullText) return text;
  const size_t lineEnd = text.find_first_of("\r\n");
  if (lineEnd != String::npos) text.erase(lineEnd);
  // The limit counts wide characters while erase takes a position in the string, hence the
  // conversion; 250 characters outside ASCII reach further than position 250.
  text.erase(static_cast<size_t>(BytesOfWideChars(text, 250)));
  return text;
}

TcxCustomEditViewData* TcxCustomMemoProperties::CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                               bool AFlag) {
  auto* data = new TcxCustomMemoViewData(this, AStyle, AIsInplace);
  // Set before InitFromProperties, so the flag is already in place while the view data is being
  // initialised.
  data->CreationFlag = AFlag;
  data->InitFromProperties();
  return data;
}

TcxCustomEditViewInfo* TcxCustomMemoProperties::CreateViewInfo() { return new TcxCustomMemoViewInfo; }

// ---------------------------------------------------------------------------------------------
// Inner memo

VC_IMPLEMENT_CLASS(TcxCustomInnerMemoHelper) {}

TcxCustomInnerMemoHelper::TcxCustomInnerMemoHelper(TcxCustomInnerMemo* AMemo)
    : TcxCustomInnerTextEditHelper(AMemo), FMemo(AMemo) {}

Variant TcxCustomInnerMemoHelper::ReadInnerValue() { return Variant(FMemo->Lines()->Text()); }

// Puts an editor value into the window without letting it return as a new one. With no handle yet,
// the lock keeps Dispatch from answering CM_TEXTCHANGED with SyncAfterInnerChange; with a handle,
// it keeps the WM_SETTEXT branch of WndProc from calling InternalAssignEditValue, and the owner's
// change events are locked as well.
void TcxCustomInnerMemoHelper::WriteInnerValue(const Variant& Value) {
  if (!FMemo->HandleAllocated()) {
    ++FMemo->SetTextLock;
    Finally([&] { FMemo->SetText(VarToStr(Value)); }, [this] { --FMemo->SetTextLock; });
    return;
  }
  TcxCustomMemo* memo = FMemo->OwnerMemo();
  if (memo) memo->LockChangeEvents(true);
  ++FMemo->SetTextLock;
  try {
    if (memo && memo->IsInplaceEditor() && FMemo->WordWrap()) FMemo->Lines()->Clear();
    FMemo->Lines()->SetText(VarToStr(Value));
  } catch (...) {
    // Both locks are counted or paired, so an exception has to release them before it leaves; a
    // SetTextLock stuck above zero would make the memo ignore later text changes made from
    // outside.
    --FMemo->SetTextLock;
    if (memo) memo->LockChangeEvents(false);
    throw;
  }
  --FMemo->SetTextLock;
  if (memo) memo->LockChangeEvents(false);
}

TPoint TcxCustomInnerMemoHelper::ReadCaretPos() { return FMemo->CaretPos(); }
TStrings* TcxCustomInnerMemoHelper::ReadLines() { return FMemo->Lines(); }
TScrollStyle TcxCustomInnerMemoHelper::ReadScrollBars() { return FMemo->ScrollBars(); }
bool TcxCustomInnerMemoHelper::ReadWantReturns() { return FMemo->WantReturns; }
bool TcxCustomInnerMemoHelper::ReadWantTabs() { return FMemo->WantTabs; }
bool TcxCustomInnerMemoHelper::ReadWordWrap() { return FMemo->WordWrap(); }
void TcxCustomInnerMemoHelper::WriteCaretPos(const TPoint& Value) { FMemo->SetCaretPos(Value); }
void TcxCustomInnerMemoHelper::WriteScrollBars(TScrollStyle Value) { FMemo->SetScrollBars(Value); }
void TcxCustomInnerMemoHelper::WriteWantReturns(bool Value) { FMemo->WantReturns = Value; }
void TcxCustomInnerMemoHelper::WriteWantTabs(bool Value) { FMemo->WantTabs = Value; }
void TcxCustomInnerMemoHelper::WriteWordWrap(bool Value) { FMemo->SetWordWrap(Value); }

VC_IMPLEMENT_CLASS(TcxCustomInnerMemo) {}

TcxCustomInnerMemo::TcxCustomInnerMemo(TComponent* AOwner)
    : TcxCustomInnerTextEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  SetCursor(crIBeam);
  SetParentColor(true);
  SetParentFont(true);
  SetBorderStyle(bsSingle);  // the platform memo's edge; the editor hides it outside its client rectangle
}

TcxCustomInnerMemo::~TcxCustomInnerMemo() = default;

// Null when the owner is not a TcxCustomMemo, which is why callers test the result before using
// it.
TcxCustomMemo* TcxCustomInnerMemo::OwnerMemo() const { return dynamic_cast<TcxCustomMemo*>(Owner()); }

void TcxCustomInnerMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  // Bars are window styles that CreateParams reads from this field, so the field is set first and
  // the window is then built again. The equality test above spares that cost when nothing changes.
  FScrollBars = Value;
  RecreateWnd();
}

void TcxCustomInnerMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  // Wrapping depends on ES_AUTOHSCROLL, which an edit control takes into account at creation, so a
  // live window cannot simply be switched over.
  RecreateWnd();
}

// Takes the end of the selection as the caret and turns it into a column and line. If the
// selection ends at 25 and its line starts at 20 and has index 2, the result is x = 5, y = 2. Both
// parts count from zero.
TPoint TcxCustomInnerMemo::CaretPos() {
  DWORD a = 0, b = 0;
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  const auto line = static_cast<Integer>(SendMessage(Handle(), EM_LINEFROMCHAR, b, 0));
  const auto start = static_cast<Integer>(SendMessage(Handle(), EM_LINEINDEX, static_cast<WPARAM>(line), 0));
  return TPoint{static_cast<Integer>(b) - start, line};
}

void TcxCustomInnerMemo::SetCaretPos(const TPoint& Value) {
  const LRESULT start = SendMessage(Handle(), EM_LINEINDEX, static_cast<WPARAM>(Value.y), 0);
  // EM_LINEINDEX gives -1 for a line past the end, in which case the caret stays where it is. The
  // column is not checked against the line's length.
  if (start < 0) return;
  SendMessage(Handle(), EM_SETSEL, static_cast<WPARAM>(start + Value.x), start + Value.x);
}

// Turns the stored settings into window styles, so changes to FScrollBars, FWordWrap or the border
// show after the window is recreated.
void TcxCustomInnerMemo::CreateParams(TCreateParams& Params) {
  TcxCustomInnerTextEdit::CreateParams(Params);
  // Indexed by TScrollStyle, so the order must follow the enumeration: none, horizontal, vertical,
  // both. ssVertical, with ordinal 2, picks WS_VSCROLL.
  static const DWORD bars[] = {0, WS_HSCROLL, WS_VSCROLL, WS_HSCROLL | WS_VSCROLL};
  Params.Style |= ES_MULTILINE | ES_AUTOVSCROLL | bars[FScrollBars];
  if (BorderStyle() == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
  // A multi-line edit control wraps at its right edge when ES_AUTOHSCROLL is absent; there is no
  // separate wrap style.
  if (FWordWrap) Params.Style &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
  // A change of height does not move existing lines, so a full repaint is dropped. A change of
  // width can rewrap the text, so the horizontal redraw flag is removed just for memos that have a
  // horizontal bar or do not wrap.
  Params.WindowClass.style &= ~static_cast<UINT>(CS_VREDRAW);
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth || !FWordWrap)
    Params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW);
}

void TcxCustomInnerMemo::CreateWnd() {
  // Text set while the window is being created is the memo's existing content, so the lock keeps
  // WM_SETTEXT from assigning it to the editor as a new value. The bars are updated after the lock
  // is released, when the handle exists.
  ++SetTextLock;
  try {
    TcxCustomInnerTextEdit::CreateWnd();
  } catch (...) {
    --SetTextLock;
    throw;
  }
  --SetTextLock;
  if (TcxCustomMemo* memo = OwnerMemo()) memo->UpdateScrollBarsAndSizeGrip(false);
}

// The owning editor sees the character first and can swallow it by setting Key to 0; KeyConsumed
// then records that. Otherwise the character goes straight to TCustomEdit, passing over the
// intermediate class.
void TcxCustomInnerMemo::KeyPress(char& Key) {
  KeyConsumed = false;
  if (TcxCustomTextEdit* edit = OwnerEdit(); edit && Key != 0) edit->InnerKeyPress(Key);
  if (Key == 0) {
    KeyConsumed = true;
    return;
  }
  TCustomEdit::KeyPress(Key);
  // Without WantReturns only Ctrl+Enter (a line feed) breaks the line.
  if (Key == '\r' && !WantReturns) Key = 0;
}

void TcxCustomInnerMemo::KeyUp(Word& Key, TShiftState Shift) {
  KeyConsumed = false;
  // Cleared before the editor is asked, so a Tab release the memo does not want never reaches
  // InnerKeyUp and counts as consumed.
  if (Key == VK_TAB && !WantTabs) Key = 0;
  if (TcxCustomTextEdit* edit = OwnerEdit(); edit && Key != 0) edit->InnerKeyUp(Key, Shift);
  if (Key == 0) {
    KeyConsumed = true;
    return;
  }
  TCustomEdit::KeyUp(Key, Shift);
}

// Rewrites LF CR pairs and leaves other text alone, including a lone CR or LF.
String NormalizeMemoLineBreaks(const String& AText) {
  String s = AText;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      // Stepping over the LF matters for consecutive breaks: in "\r\n\r\n" the first LF is
      // followed by a CR and would otherwise be taken for an LF CR pair.
      ++i;  // a CR LF pair is one line break
    } else if (s[i] == '\n' && i + 1 < s.size() && s[i + 1] == '\r') {
      // LF CR becomes CR LF, followed by a further CR LF: two line breaks.
      s.replace(i, 2, "\r\n\r\n");
      // Four characters now stand at i; adding 3 here and 1 in the loop resumes just after them,
      // so the inserted breaks are not scanned again.
      i += 3;
    }
  }
  return s;
}

void TcxCustomInnerMemo::ApplyMargins() {
  if (HandleAllocated()) SendMessage(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
}

void TcxCustomInnerMemo::WndProc(TMessage& Message) {
  TcxCustomMemo* memo = OwnerMemo();
  switch (Message.Msg) {
    case WM_SETFONT:
      // The base handles the font first because an edit control may alter its margins when the
      // font changes; ApplyMargins then sets both back to zero.
      TcxCustomInnerTextEdit::WndProc(Message);
      ApplyMargins();
      return;
    case CN_KEYDOWN:
      // While Esc is processed the dialog may react to it.
      FEscapeInProgress = Message.WParam == VK_ESCAPE;
      // The flag is cleared on both ways out. Left set, it would make WM_GETDLGCODE go on dropping
      // DLGC_WANTALLKEYS after Esc has been handled.
      try {
        TcxCustomInnerTextEdit::WndProc(Message);
      } catch (...) {
        FEscapeInProgress = false;
        throw;
      }
      FEscapeInProgress = false;
      return;
    case WM_GETDLGCODE:
      TcxCustomInnerTextEdit::WndProc(Message);
      // The base result is corrected in two steps: the Tab bit is removed if neither the inner
      // memo nor the editor wants Tab, then added if the memo wants it, or if the editor does and
      // Ctrl is up (GetKeyState is negative while a key is down).
      if (!WantTabs && !(memo && memo->WantsTabKey())) Message.Result &= ~DLGC_WANTTAB;
      if (WantTabs || (memo && memo->WantsTabKey() && GetKeyState(VK_CONTROL) >= 0)) Message.Result |= DLGC_WANTTAB;
      // Without WantReturns, Enter belongs to the dialog (its default button).
      if (FEscapeInProgress || !WantReturns) Message.Result &= ~DLGC_WANTALLKEYS;
      return;
    case WM_KEYDOWN:
      TcxCustomInnerTextEdit::WndProc(Message);
      // Run after the base has handled the key, since moving the caret or typing may have scrolled
      // the text.
      if (memo) memo->PostScrollBarsUpdate();
      return;
    case WM_SETTEXT:
      TcxCustomInnerTextEdit::WndProc(Message);
      // Reached with the lock at zero when text was set from outside WriteInnerValue, so it
      // becomes the editor's value. The lock is raised meanwhile because assigning the value may
      // write text to the window again.
      if (SetTextLock == 0 && memo) {
        ++SetTextLock;
        try {
          memo->InternalAssignEditValue(Variant(Lines()->Text()));
        } catch (...) {
          --SetTextLock;
          throw;
        }
        --SetTextLock;
      }
      return;
    case EM_REPLACESEL: {
      // The normalised copy must live until WndProc returns, as LParam is pointed at its buffer. A
      // null pointer is treated as empty text, which deletes the selection.
      const String text = NormalizeMemoLineBreaks(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "");
      Message.LParam = reinterpret_cast<LPARAM>(text.c_str());
      TcxCustomInnerTextEdit::WndProc(Message);
      if (memo) memo->TakeEditValueFromText();
      return;
    }
    case WM_NCPAINT:
      TcxCustomInnerTextEdit::WndProc(Message);
      // The square between the two bars takes the form's content colour.
      if (FScrollBars == ssBoth && memo && HandleAllocated()) {
        RECT w;
        GetWindowRect(Handle(), &w);
        SCROLLBARINFO h{}, v{};
        h.cbSize = v.cbSize = sizeof(SCROLLBARINFO);
        // Without both bar rectangles the corner cannot be located, so nothing is painted. The
        // base has already drawn the rest of the frame.
        if (!GetScrollBarInfo(Handle(), OBJID_HSCROLL, &h) || !GetScrollBarInfo(Handle(), OBJID_VSCROLL, &v)) return;
        // The corner lies inside the window's edge, where the two bars meet.
        const RECT corner{v.rcScrollBar.left - w.left, h.rcScrollBar.top - w.top, v.rcScrollBar.right - w.left,
                          h.rcScrollBar.bottom - w.top};
        HDC dc = GetWindowDC(Handle());
        FillRect(dc, &corner, SolidBrushForColor(memo->Style()->LookAndFeel()->ActivePainter()->FormContentColor()));
        ReleaseDC(Handle(), dc);
      }
      return;
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
      TcxCustomInnerTextEdit::WndProc(Message);
      if (memo) memo->UpdateScrollBarsAndSizeGrip(false);
      return;
    default:
      TcxCustomInnerTextEdit::WndProc(Message);
  }
}

void TcxCustomInnerMemo::Dispatch(TMessage& Message) {
  TcxCustomMemo* memo = OwnerMemo();
  // The editor's own clearing reaches the window.
  if (Message.Msg == WM_CLEAR && memo && memo->ClearingSelection()) return TCustomEdit::Dispatch(Message);
  TcxCustomInnerTextEdit::Dispatch(Message);
  // Lines given before the window exists become the editor's value, or its first
  // synchronisation would put the old value back over them.
  if (Message.Msg == CM_TEXTCHANGED && !HandleAllocated() && SetTextLock == 0 && memo) memo->SyncAfterInnerChange();
}

// ---------------------------------------------------------------------------------------------
// View data

Integer TcxCustomMemoViewData::LineCountLimit() {
  // A positive VisibleLineCount overrides the inherited limit; zero leaves the choice to the base
  // class.
  const Integer lines = MemoProperties()->VisibleLineCount();
  return lines > 0 ? lines : TcxCustomTextEditViewData::LineCountLimit();
}

Integer TcxCustomMemoViewData::DrawTextFlagsBase() {
  const TAlignment horz = Properties()->Alignment()->Horz();
  Integer flags = tofWholeRows | tofKeepLeft | tofExpandTabs |
                  (horz == taRightJustify ? tofRight : horz == taCenter ? tofCenter : tofLeft);
  // Breaking at characters as well as words lets a word wider than the memo continue on the next
  // row. With a horizontal bar rows are not broken, since the text can be scrolled sideways
  // instead.
  if (MemoProperties()->WordWrap() && !MemoProperties()->HasHorizontalBar()) flags |= tofWordBreak | tofCharBreak;
  return flags;
}

void TcxCustomMemoViewData::PrepareDrawTextFlags(TcxCanvas*, TcxCustomTextEditViewInfo* AViewInfo) {
  AViewInfo->TextFlags = DrawTextFlagsBase();
  AViewInfo->ComboBoxLook = false;
}

void TcxCustomMemoViewData::InternalEditSize(TcxCanvas* ACanvas, TSize& ABorderSize, TcxCustomEditViewInfo* AViewInfo,
                                             TSize& AMinContentSize, const TcxEditSizeParams& AParams) {
  TcxCustomTextEditViewData::InternalEditSize(ACanvas, ABorderSize, AViewInfo, AMinContentSize, AParams);
  // Room for the bar is added when a real editor is attached; view data used without one reserves
  // none.
  if (Edit && MemoProperties()->HasHorizontalBar()) ABorderSize.cy += GetSystemMetrics(SM_CYHSCROLL);
  const Integer lines = MemoProperties()->VisibleLineCount();
  if (lines > 0) {
    ACanvas->Font()->Assign(Style->ActualFont());
    // Raises the minimum height to fit the requested rows: 3 lines of 16 pixels with 4 pixels of
    // vertical margins give 52. A larger minimum from the base class is kept.
    const Integer height = ContentOffsetSize().cy + lines * ACanvas->HeightOfText("Zg");
    AMinContentSize.cy = std::max(AMinContentSize.cy, height);
  }
}

TSize TcxCustomMemoViewData::ContentOffsetSize() {
  const TRect m = TextMargins();
  return TSize{m.left + m.right, m.top + m.bottom};
}

TSize TcxCustomMemoViewData::DefaultContentSize(TcxCanvas* ACanvas, const Variant& AValue,
                                                const TcxEditSizeParams& AParams) {
  ACanvas->Font()->Assign(Style->ActualFont());
  const Integer line = ACanvas->HeightOfText("Zg");
  const Integer lines = MemoProperties()->VisibleLineCount();
  const TSize offsets = ContentOffsetSize();
  // A fixed line count settles the height without measuring the text. A negative requested width
  // means none was given, and 0 is returned for it.
  if (lines > 0) return TSize{AParams.Width >= 0 ? AParams.Width : 0, lines * line + offsets.cy};
  // The text is laid out within the width left by the margins, at least 1 pixel so that a very
  // narrow memo still has a valid rectangle. With no width given, 30000 serves as a practically
  // unlimited one.
  TRect r{0, 0, AParams.Width >= 0 ? std::max(AParams.Width - offsets.cx, 1) : 30000, 30000};
  const String text = EditValueToDisplayText(AValue);
  TcxTextParams params;
  InitTextParamsOnCanvas(ACanvas->Canvas(), static_cast<TcxTextOutFlags>(DrawTextFlagsBase()), params);
  TcxTextRows rows;
  Integer count = 0;
  BreakTextIntoRowsOnCanvas(ACanvas->Canvas(), text.c_str(), r, params, rows, count, LineCountLimit());
  const Integer width = AParams.Width >= 0 ? AParams.Width : MaxRowWidth(rows, count) + offsets.cx;
  // Empty text yields no rows but still takes the height of one line.
  return TSize{width, std::max<Integer>(count, 1) * line + offsets.cy};
}

// ---------------------------------------------------------------------------------------------
// The memo

VC_IMPLEMENT_CLASS(TcxCustomMemo) {}

VC_IMPLEMENT_CLASS(TcxMemo) {
  using T = TcxMemo;
  c.Property("Lines", [](const T& m) { return m.Lines(); }, &T::SetLines);
  c.Property("Properties", VC_READ(Properties), &T::SetProperties);
}

void TcxCustomMemo::AfterConstruction() {
  TcxCustomTextEdit::AfterConstruction();
  SetBounds(Left(), Top(), 185, 89);
}

TStrings* TcxCustomMemo::Lines() const {
  TcxCustomInnerMemo* memo = InnerMemo();
  return memo ? memo->Lines() : nullptr;
}

void TcxCustomMemo::SetLines(TStrings* Value) {
  // Without an inner memo Lines() is null and the assignment is silently skipped.
  if (TStrings* lines = Lines()) lines->Assign(Value);
}

void TcxCustomMemo::PropertiesChanged(TObject* Sender) {
  TcxCustomInnerMemo* memo = InnerMemo();
  if (memo && !InnerEditUnavailable()) {
    TcxCustomMemoProperties* p = MemoProperties();
    if (memo->ScrollBars() != p->ScrollBars()) {
      // Set before the inner memo changes its bars: SetScrollBars recreates its window, and
      // CreateWnd then calls UpdateScrollBarsAndSizeGrip, which should find the flag and the bars
      // from EnsureScrollBars ready. HasOwnScrollBars stays false until this has happened once.
      FScrollBarsApplied = true;
      EnsureScrollBars();
      memo->SetScrollBars(p->ScrollBars());
      if (HandleAllocated()) RecreateWnd();
    }
    memo->WantReturns = p->WantReturns();
    memo->WantTabs = p->WantTabs();
    memo->SetWordWrap(p->WordWrap());
  }
  TcxCustomTextEdit::PropertiesChanged(Sender);
}

// The inner memo keeps the platform memo's sunken edge: its window reaches 2 pixels beyond the
// client rectangle, and the region the container gives it cuts the edge away, so its client area
// with its native bars is the client rectangle.
void TcxCustomMemo::AdjustInnerEditPosition() {
  TcxCustomInnerMemo* memo = InnerMemo();
  if (!memo || PlacingInnerEdit() || !ViewInfo()) return;
  // Moving the inner window sends position messages back to this editor, so the flag turns a
  // nested call away at the check above. Finally clears it even if placing fails.
  SetPlacingInnerEdit(true);
  Finally([&] {
    const TRect R = ViewInfo()->ClientRect;
    const TRect want{R.left - 2, R.top - 2, R.right + 2, R.bottom + 2};
    // Moves the window when a bound differs and not otherwise. A client rectangle of 0, 0, 100, 50
    // asks for left and top -2, width 104 and height 54.
    if (memo->Left() != want.left || memo->Top() != want.top || memo->Width() != want.right - want.left ||
        memo->Height() != want.bottom - want.top)
      memo->SetBounds(want.left, want.top, want.right - want.left, want.bottom - want.top);
    TRect align = R;
    AlignControls(memo, align);
  }, [this] { SetPlacingInnerEdit(false); });
}

bool TcxCustomMemo::CanAutoHeight() {
  // Automatic height needs a line count to work from, so it is off while VisibleLineCount is 0,
  // and also for in-place editors.
  return TcxCustomTextEdit::CanAutoHeight() && !IsInplaceEditor() && MemoProperties()->VisibleLineCount() >= 1;
}

void TcxCustomMemo::CompleteViewData(TcxCustomEditViewData* AViewData) {
  TcxCustomTextEdit::CompleteViewData(AViewData);
  // Cleared after the base call, which may have filled them in; the scroll bars belong to the
  // inner window and take no space in the view data.
  AViewData->HScrollBar = nullptr;
  AViewData->VScrollBar = nullptr;
}

bool TcxCustomMemo::HasOwnScrollBars() { return FScrollBarsApplied && MemoProperties()->ScrollBars() != ssNone; }

bool TcxCustomMemo::ScrollsWithoutOwnBars(TcxDirection ADirection) {
  return ADirection == dirUp || ADirection == dirDown;
}

// Passes a scroll request to the inner memo and writes the position it actually reached back into
// APosition, so the caller's bar follows the text. Single vertical lines go through EM_LINESCROLL,
// other requests as ordinary scroll messages.
void TcxCustomMemo::HandleScrollBarScroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) {
  TcxCustomInnerMemo* memo = InnerMemo();
  if (!memo || !memo->HandleAllocated()) return;
  if (AKind == sbVertical) {
    if (ACode == scLineUp || ACode == scLineDown) {
      SendMessage(memo->Handle(), EM_LINESCROLL, 0, ACode == scLineUp ? -1 : 1);
    } else {
      memo->CallDefault(WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(ACode), static_cast<WORD>(APosition)), 0);
    }
    APosition = GetScrollPos(memo->Handle(), SB_VERT);
  } else {
    memo->CallDefault(WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(ACode), static_cast<WORD>(APosition)), 0);
    APosition = GetScrollPos(memo->Handle(), SB_HORZ);
  }
  UpdateScrollBarsAndSizeGrip(false);
}

bool TcxCustomMemo::IsMemoEditingKey(Word Key, TShiftState Shift, bool ATabAllowed) {
  TcxCustomMemoProperties* p = MemoProperties();
  // Ctrl+Enter counts as editing even without WantReturns, matching KeyPress, which then
  // suppresses plain Enter. Tab counts if the caller allows it or WantTabs is set.
  return (Key == VK_RETURN && (p->WantReturns() || Shift.Contains(ssCtrl))) ||
         (Key == VK_TAB && (ATabAllowed || p->WantTabs()));
}

bool TcxCustomMemo::IsEditingKey(Word Key, TShiftState Shift) {
  return TcxCustomTextEdit::IsEditingKey(Key, Shift) || IsMemoEditingKey(Key, Shift, false);
}

bool TcxCustomMemo::WantsTabKey() { return TcxCustomTextEdit::WantsTabKey() || MemoProperties()->WantTabs(); }

void TcxCustomMemo::KeyDown(Word& Key, TShiftState Shift) {
  // True for the Enter that breaks a line: plain Enter with WantReturns, Ctrl+Enter without it. In
  // an in-place editor that key goes directly to DoEditKeyDown and skips the inherited KeyDown;
  // the opposite combination takes the inherited route.
  if (IsInplaceEditor() && Key == VK_RETURN && (Shift.Contains(ssCtrl) != MemoProperties()->WantReturns()))
    return DoEditKeyDown(Key, Shift);
  TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomMemo::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
  // Tested after the base call, so a key it has already set to 0 is left alone. An empty memo does
  // not claim Ctrl+A.
  if (Key == 'A' && Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt) && Lines() &&
      Lines()->Count() > 0) {
    if (IcxInnerTextEdit* inner = InnerTextEdit()) inner->SelectAllText();
    // Called before Key is cleared, because the notification needs the original key.
    NotifyKeyHandled(Key, Shift);
    Key = 0;
  }
}

// Brings the editor's value into line with text changed by code. During a keyboard action it does
// nothing.
void TcxCustomMemo::SyncAfterInnerChange() {
  if (KeyboardAction()) return;
  SynchronizeLookupData();
  TakeEditValueFromText();
  MarkModified(false);
}

void TcxCustomMemo::ClearSelection() {
  TcxCustomInnerMemo* memo = InnerMemo();
  // A focused editor must be allowed to start editing before text is removed; an unfocused one is
  // being changed by code and skips that check.
  if (!memo || (Focused() && !StartEditing())) return;
  const bool keyboard = KeyboardAction();
  SetKeyboardAction(Focused());
  // Lets WM_CLEAR pass through the inner memo's Dispatch directly to TCustomEdit, so it must be
  // set before the inner ClearSelection and reset on failure.
  FClearingSelection = true;
  try {
    memo->ClearSelection();
  } catch (...) {
    FClearingSelection = false;
    SetKeyboardAction(keyboard);
    throw;
  }
  FClearingSelection = false;
  // Runs before the keyboard flag is restored, so with focus it returns at once. Swapping the two
  // lines would change what a focused clear does.
  SyncAfterInnerChange();
  SetKeyboardAction(keyboard);
}

void TcxCustomMemo::CutToClipboard() {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner) return;
  // Copying comes first because clearing destroys the selection. If editing is refused, the text
  // is on the clipboard and the memo is unchanged.
  inner->CopySelectedText();
  ClearSelection();
}

void TcxCustomMemo::ReplaceSelection(const String& AText) {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner) return;
  String text = AText;
  const Integer maxLength = MemoProperties()->MaxLength();
  if (Focused() && maxLength > 0) {
    const String before = GetText().substr(0, static_cast<size_t>(std::max(SelStart(), 0)));
    // The limit counts code points, not bytes. With a limit of 10, 7 code points before the
    // selection and 5 in the new text, room is 3 and the text is cut to its first 3. With no room
    // the call ends before editing starts.
    const Integer room = maxLength - CodePointCount(before);
    if (CodePointCount(before) + CodePointCount(text) > maxLength) {
      if (room <= 0) return;
      text.erase(static_cast<size_t>(BytesOfCodePoints(text, room)));
    }
  }
  if (Focused() && !StartEditing()) return;
  const bool keyboard = KeyboardAction();
  SetKeyboardAction(Focused());
  try {
    inner->WriteSelText(text);
  } catch (...) {
    SetKeyboardAction(keyboard);
    throw;
  }
  SyncAfterInnerChange();
  SetKeyboardAction(keyboard);
}

void TcxCustomMemo::InnerEditChanged(TObject* Sender) {
  TcxCustomTextEdit::InnerEditChanged(Sender);
  // Posted rather than done at once, as typing or deleting text can change the scroll range.
  PostScrollBarsUpdate();
}

void TcxCustomMemo::Dispatch(TMessage& Message) {
  TcxCustomTextEdit::Dispatch(Message);
  switch (Message.Msg) {
    case WM_WINDOWPOSCHANGED:
    case WM_NCCALCSIZE:
    case CM_WININICHANGE:
      PostScrollBarsUpdate();
      break;
    case WM_COMMAND:
      // The edit control reports its own scrolling through these notifications, and the bars are
      // updated immediately so they keep up with the text.
      if (HIWORD(Message.WParam) == EN_HSCROLL || HIWORD(Message.WParam) == EN_VSCROLL)
        UpdateScrollBarsAndSizeGrip(false);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Filter helper and registration

VC_IMPLEMENT_CLASS(TcxFilterMemoHelper) {}

TClass TcxFilterMemoHelper::FilterEditClass() { return TcxMemo::StaticClass(); }

void TcxFilterMemoHelper::FilterOperators(TcxCustomEditProperties*, TcxValueTypeClass, TcxFilterOperators& Operators,
                                          bool) {
  // Whatever the caller passed in is discarded; the result is exactly positions 7 to 10, both
  // included.
  Operators.reset();
  for (size_t i = 7; i <= 10; ++i) Operators.set(i);
}

namespace {
Integer& MemoUnitCount() {
  // A static inside the function is initialised on first use, so the count is valid even if
  // another unit's start-up code calls InitializecxMemo early.
  static Integer count = 0;
  return count;
}
}  // namespace

void InitializecxMemo() {
  // Registration happens on the first call; later calls just raise the count. After two calls, two
  // FinalizecxMemo calls are needed before the classes are removed.
  if (MemoUnitCount()++ > 0) return;
  EditPropertiesRegistry()->AddClass(TcxMemoProperties::StaticClass(), ResolveResString(cxSMemoDescription));
  FilterEditsController()->AddAssociation(TcxMemoProperties::StaticClass(), TcxFilterMemoHelper::StaticClass());
}

void FinalizecxMemo() {
  // The zero test keeps an unmatched call from taking the count below zero. Removal then runs in
  // the reverse order of registration.
  if (MemoUnitCount() == 0 || --MemoUnitCount() > 0) return;
  FilterEditsController()->RemoveAssociation(TcxMemoProperties::StaticClass(), TcxFilterMemoHelper::StaticClass());
  EditPropertiesRegistry()->RemoveClass(TcxMemoProperties::StaticClass());
}

TClass TcxCustomMemoProperties::EditClass() { return TcxMemo::StaticClass(); }
