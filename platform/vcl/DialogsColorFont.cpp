// The colour and font dialogs: modal forms built in code from the class library's own controls.
#include "Dialogs.h"

#include "Forms.h"
#include "StdCtrls.h"

#include <algorithm>
#include <cmath>
#include <set>

// The two dialogs here show a modal form built afresh by every Execute and write the outcome back
// to the component after OK. Execute places the controls, attaches handlers that share its local
// variables by reference, fills the controls from the stored colour or font, and then calls
// ShowModal. Those handlers keep the edits, lists, swatch grid and sample box in step, and a local
// syncing flag stops a change made by code from setting off another round. The font dialog checks
// its input after OK and shows the same form again until the input passes or the user cancels.
VC_IMPLEMENT_CLASS(TColorDialog) { c.Property("Color", &TColorDialog::Color, &TColorDialog::SetColor).Default(clBlack).TypeName("TColor"); }
VC_IMPLEMENT_CLASS(TFontDialog) {}

namespace vcl_colorfont_detail {

// Five rows of eight hues from light to dark, then a row of greys from white to black.
COLORREF HueColor(double Hue, double Light) {
  // Gives one channel of a fully saturated colour, where n selects the channel. For Hue 120 and
  // Light 0.5, n = 0 gives k = 4 and v = 0, n = 8 gives k = 0 and v = 1, and n = 4 gives k = 8 and
  // v = 0, so the colour is RGB(0, 255, 0).
  auto part = [&](double n) {
    double k = std::fmod(n + Hue / 30.0, 12.0);
    // This is the widest swing around Light that keeps v within 0..1, so the product below stays
    // in 0..255 and fits a Byte.
    double a = std::min(Light, 1.0 - Light);
    double v = Light - a * std::max(-1.0, std::min({k - 3.0, 9.0 - k, 1.0}));
    return static_cast<Byte>(std::lround(v * 255.0));
  };
  return RGB(part(0), part(8), part(4));
}

// Hues in degrees, one per swatch column; BasicColor picks them by Index % 8, so the count must
// match its divisor.
constexpr double kHues[8] = {0, 30, 60, 120, 180, 210, 240, 300};
// Lightness per swatch row; 0.5 gives the pure hue, so swatch 16 (row 2, column 0) is RGB(255, 0,
// 0).
constexpr double kLights[5] = {0.85, 0.7, 0.5, 0.35, 0.2};

// A form of the dialogs: a dialog frame centred on the screen, in the screen's icon font.
TForm* NewDialogForm(const String& Caption, Integer Width, Integer Height) {
  // The form has no owner, so the caller must free it; both Execute methods hold it in a
  // unique_ptr.
  TForm* f = CreateForm<TForm>(nullptr);
  f->SetBorderStyle(bsDialog);
  f->SetPosition(poScreenCenter);
  f->SetCaption(Caption);
  // The client area is sized rather than the window, because the controls are placed at fixed
  // client coordinates whatever the borders take.
  f->SetClientWidth(Width);
  f->SetClientHeight(Height);
  return f;
}

// Creates a control with the form as both owner and parent. The returned pointer is for use while
// the form lives and must not be deleted separately.
template <class T>
T* Place(TForm* Form, Integer X, Integer Y, Integer W, Integer H) {
  T* c = new T(Form);
  c->SetParent(Form);
  c->SetBounds(X, Y, W, H);
  return c;
}

// Focus is the control that the letter marked with & in the caption moves the focus to.
TLabel* PlaceLabel(TForm* Form, const String& Caption, Integer X, Integer Y, TWinControl* Focus) {
  TLabel* l = Place<TLabel>(Form, X, Y, 80, 13);
  l->SetCaption(Caption);
  l->SetFocusControl(Focus);
  return l;
}

// Both buttons end ShowModal through their modal results. Cancel stands 81 pixels to the right (75
// wide plus a gap of 6) or 29 below (23 high plus 6).
void PlaceButtons(TForm* Form, Integer X, Integer Y, bool Across) {
  TButton* ok = Place<TButton>(Form, X, Y, 75, 23);
  ok->SetCaption("OK");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  TButton* cancel = Place<TButton>(Form, Across ? X + 81 : X, Across ? Y : Y + 29, 75, 23);
  cancel->SetCaption("Cancel");
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
}

// The basic colours as swatches; arrows move the choice, a double click accepts it.
class TColorGrid : public TCustomControl {
public:
  // Cols has to stay 8, since BasicColor splits an index by 8 and the two must agree on which
  // swatch stands where.
  static constexpr Integer Cols = 8, Rows = 6, CellW = 24, CellH = 22;
  explicit TColorGrid(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
  Integer Index() const { return FIndex; }
  // A value of -1 means that no swatch is chosen. A real change calls OnChoose even when code made
  // it, which is why Execute guards its handler with syncing; setting the same value again does
  // nothing.
  void SetIndex(Integer Value) {
    if (Value == FIndex) return;
    FIndex = Value;
    Invalidate();
    if (OnChoose.Assigned()) OnChoose(this);
  }
  TNotifyEvent OnChoose;

protected:
  void Paint() override {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(ClientRect());
    for (Integer i = 0; i < TColorDialog::BasicColorCount; ++i) {
      TRect r = CellRect(i);
      if (i == FIndex) {
        c->Brush()->SetColor(clBlack);
        c->FrameRect(r);
        // CellRect leaves 2 pixels free on each side, so this focus frame uses the full cell
        // without touching the neighbours.
        if (Focused()) c->DrawFocusRect(TRect{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2});
      }
      // The cell shrinks in steps: 24x22 for the cell, 20x18 for the choice frame, 16x14 for the
      // sunken edge and 14x12 for the colour itself.
      TRect s{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
      DrawEdge(c->Handle(), &s, BDR_SUNKENOUTER, BF_RECT);
      c->Brush()->SetColor(TColor(TColorDialog::BasicColor(i)));
      c->FillRect(TRect{s.left + 1, s.top + 1, s.right - 1, s.bottom - 1});
    }
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (CanFocus()) SetFocus();
    // A left press at (50, 30) gives column 2 and row 1, hence swatch 10. Other buttons take the
    // focus but leave the choice alone.
    Integer col = X / CellW, row = Y / CellH;
    if (Button == mbLeft && col >= 0 && col < Cols && row >= 0 && row < Rows) SetIndex(row * Cols + col);
  }
  void DblClick() override {
    TCustomControl::DblClick();
    // The press that came before has already moved the choice, so closing the form with mrOk is
    // enough.
    if (TCustomForm* f = ::GetParentForm(this)) f->SetModalResult(mrOk);
  }
  void KeyDown(Word& Key, TShiftState Shift) override {
    TCustomControl::KeyDown(Key, Shift);
    // With nothing chosen the arithmetic starts from swatch 0, and the first arrow key then
    // chooses swatch 0 itself instead of moving from it.
    Integer i = FIndex < 0 ? 0 : FIndex, col = i % Cols, row = i / Cols;
    switch (Key) {
      // Movement wraps within the row or column: Left on swatch 8 (row 1, column 0) goes to column
      // 7, which is swatch 15.
      case VK_LEFT: col = (col + Cols - 1) % Cols; break;
      case VK_RIGHT: col = (col + 1) % Cols; break;
      case VK_UP: row = (row + Rows - 1) % Rows; break;
      case VK_DOWN: row = (row + 1) % Rows; break;
      default: return;
    }
    // A zero key tells the caller that the arrow was used; keys not handled here returned earlier
    // with Key intact.
    Key = 0;
    SetIndex(FIndex < 0 ? 0 : row * Cols + col);
  }
  void Dispatch(TMessage& Message) override {
    // Without this answer the dialog's keyboard handling would take the arrows to move the focus,
    // and KeyDown would not see them.
    if (Message.Msg == WM_GETDLGCODE) {
      Message.Result = DLGC_WANTARROWS;
      return;
    }
    // Paint draws the focus frame according to Focused(), so the grid has to be repainted when the
    // focus comes or goes.
    if (Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) Invalidate();
    TCustomControl::Dispatch(Message);
  }

private:
  static TRect CellRect(Integer i) {
    Integer x = (i % Cols) * CellW, y = (i / Cols) * CellH;
    return TRect{x + 2, y + 2, x + CellW - 2, y + CellH - 2};
  }
  Integer FIndex = -1;
};

// A plain box showing a colour, or a line of text in a font.
class TSampleBox : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  COLORREF SampleColor = 0;
  // An empty text makes Paint show SampleColor; otherwise the text is drawn in the control's own
  // font and SampleColor is ignored.
  String SampleText;

protected:
  void Paint() override {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    // BF_ADJUST shrinks r to the space inside the edge, so the fills below do not paint over it.
    DrawEdge(c->Handle(), &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if (SampleText.empty()) {
      c->Brush()->SetColor(TColor(SampleColor));
      c->FillRect(r);
      return;
    }
    c->Brush()->SetColor(clWindow);
    c->FillRect(r);
    c->Font()->Assign(Font());
    // A clear brush lets the text be drawn without a background box; it goes back to solid
    // afterwards for later fills.
    c->Brush()->SetStyle(bsClear);
    RECT rr{r.left, r.top, r.right, r.bottom};
    DrawText(c->Handle(), SampleText.c_str(), -1, &rr, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    c->Brush()->SetStyle(bsSolid);
  }
};

// A whole number in Lo..Hi typed into an edit; false for anything else.
bool ReadNumber(const String& Text, Integer Lo, Integer Hi, Integer& Value) {
  // Six digits at most keep v at 999999 or less, so the sum cannot overflow. Value is written on
  // success alone, and refreshSample counts on a rejected text leaving its fallback untouched.
  if (Text.empty() || Text.size() > 6) return false;
  Integer v = 0;
  for (char ch : Text) {
    if (ch < '0' || ch > '9') return false;
    v = v * 10 + (ch - '0');
  }
  if (v < Lo || v > Hi) return false;
  Value = v;
  return true;
}

// Face names as the dialog finds them: letter case aside, so a family fontconfig names in two
// cases is listed once, and the list is in the order the name field searches it.
struct TFaceNameLess {
  bool operator()(const String& A, const String& B) const { return AnsiCompareText(A, B) < 0; }
};
using TFaceNames = std::set<String, TFaceNameLess>;

// Param carries the set that ScreenFontFamilies passed in. The nonzero result keeps the
// enumeration going, and the set drops a family reported again for another character set.
int CollectFamily(const LOGFONT* Font, const TEXTMETRIC*, DWORD, LPARAM Param) {
  reinterpret_cast<TFaceNames*>(Param)->insert(Font->lfFaceName);
  return 1;
}

}  // namespace vcl_colorfont_detail

using namespace vcl_colorfont_detail;

COLORREF TColorDialog::BasicColor(Integer Index) {
  // An index outside the table gives black instead of reading past the hue and lightness arrays.
  if (Index < 0 || Index >= BasicColorCount) return 0;
  Integer row = Index / 8, col = Index % 8;
  if (row == 5) {
    // The + 3 rounds the division by 7 to the nearest whole number: column 0 gives 255, column 3
    // gives 255 - 768 / 7 = 146, and column 7 gives 0.
    Byte g = static_cast<Byte>(255 - (255 * col + 3) / 7);
    return RGB(g, g, g);
  }
  return HueColor(kHues[col], kLights[row]);
}

bool TColorDialog::Execute() {
  std::unique_ptr<TForm> form(NewDialogForm("Color", 312, 200));
  TForm* f = form.get();
  auto* grid = Place<TColorGrid>(f, 8, 24, TColorGrid::Cols * TColorGrid::CellW, TColorGrid::Rows * TColorGrid::CellH);
  PlaceLabel(f, "&Basic colors:", 8, 6, grid);
  auto* sample = Place<TSampleBox>(f, 216, 24, 88, 48);
  TEdit* parts[3];
  // Blue is reached with U because the label of the grid already uses B.
  const char* names[3] = {"&Red:", "&Green:", "Bl&ue:"};
  for (Integer i = 0; i < 3; ++i) {
    parts[i] = Place<TEdit>(f, 264, 80 + i * 26, 40, 21);
    parts[i]->SetMaxLength(3);
    PlaceLabel(f, names[i], 216, 84 + i * 26, parts[i]);
  }
  PlaceButtons(f, 72, 168, true);

  // A system colour is turned into plain RGB first, since the edits and the swatch search work on
  // red, green and blue values. FColor itself stays as it was until OK.
  COLORREF current = ColorToRGB(FColor);
  bool syncing = false;
  // Pushes a colour to the sample and the edits, and also to the grid unless the grid is where it
  // came from. If no swatch matches exactly, found stays -1 and the grid loses its choice.
  auto show = [&](COLORREF c, bool FromGrid) {
    current = c;
    sample->SampleColor = c;
    sample->Invalidate();
    syncing = true;
    Byte v[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
    for (Integer i = 0; i < 3; ++i) parts[i]->SetText(IntToStr(v[i]));
    if (!FromGrid) {
      Integer found = -1;
      for (Integer i = 0; i < BasicColorCount && found < 0; ++i)
        if (BasicColor(i) == c) found = i;
      grid->SetIndex(found);
    }
    syncing = false;
  };
  grid->OnChoose = [&](TObject*) {
    if (!syncing && grid->Index() >= 0) show(BasicColor(grid->Index()), true);
  };
  // One handler serves the three edits and reads them together, so a change in one of them
  // rebuilds the whole colour.
  for (TEdit* e : parts)
    e->SetOnChange([&](TObject*) {
      if (syncing) return;
      Integer v[3];
      for (Integer i = 0; i < 3; ++i)
        if (!ReadNumber(parts[i]->Text(), 0, 255, v[i])) return;  // half typed: keep the last colour
      COLORREF c = RGB(v[0], v[1], v[2]);
      // These steps repeat part of show instead of calling it, because show would rewrite the text
      // of the edit the user is typing in.
      current = c;
      sample->SampleColor = c;
      sample->Invalidate();
      syncing = true;
      Integer found = -1;
      for (Integer i = 0; i < BasicColorCount && found < 0; ++i)
        if (BasicColor(i) == c) found = i;
      grid->SetIndex(found);
      syncing = false;
    });
  show(current, false);
  if (f->ShowModal() != mrOk) return false;
  FColor = TColor(current);
  return true;
}

// ---- font dialog ----------------------------------------------------------------------------------

void ScreenFontFamilies(TStrings* Names) {
  TFaceNames faces;
  HDC dc = GetDC(nullptr);
  LOGFONT lf{};
  // DEFAULT_CHARSET asks for the families of every character set, so one family may be reported
  // several times.
  lf.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesEx(dc, &lf, &CollectFamily, reinterpret_cast<LPARAM>(&faces), 0);
  ReleaseDC(nullptr, dc);
  Names->BeginUpdate();
  Names->Clear();
  // Names with a leading @ are the variants for vertical writing and are left out of the list.
  for (const String& s : faces)
    if (!s.empty() && s[0] != '@') Names->Add(s);
  Names->EndUpdate();
}

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute() {
  // The position in this table is a pair of bits, 1 for italic and 2 for bold. refreshSample and
  // the start-up code below both rely on this order.
  static const char* const kStyles[4] = {"Regular", "Italic", "Bold", "Bold Italic"};
  static const Integer kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
  std::unique_ptr<TForm> form(NewDialogForm("Font", 412, 236));
  TForm* f = form.get();
  auto* name = Place<TEdit>(f, 8, 24, 150, 21);
  auto* names = Place<TListBox>(f, 8, 48, 150, 116);
  PlaceLabel(f, "&Font:", 8, 6, name);
  auto* style = Place<TEdit>(f, 166, 24, 100, 21);
  auto* styles = Place<TListBox>(f, 166, 48, 100, 116);
  PlaceLabel(f, "Font st&yle:", 166, 6, style);
  auto* size = Place<TEdit>(f, 274, 24, 50, 21);
  auto* sizes = Place<TListBox>(f, 274, 48, 50, 116);
  PlaceLabel(f, "&Size:", 274, 6, size);
  auto* strike = Place<TCheckBox>(f, 8, 176, 150, 17);
  strike->SetCaption("Stri&keout");
  auto* under = Place<TCheckBox>(f, 8, 198, 150, 17);
  under->SetCaption("&Underline");
  auto* sample = Place<TSampleBox>(f, 166, 172, 158, 56);
  sample->SampleText = "AaBbYyZz";
  PlaceButtons(f, 332, 24, false);
  style->SetReadOnly(true);

  ScreenFontFamilies(names->Items());
  for (const char* s : kStyles) styles->Items()->Add(s);
  for (Integer s : kSizes) sizes->Items()->Add(IntToStr(s));

  bool syncing = false;
  // Rebuilds the sample's font from the controls. OK later takes the style from that font, so a
  // handler that changes a style control must end by calling this.
  auto refreshSample = [&] {
    TFont* sf = sample->Font();
    Integer i = names->ItemIndex();
    sf->SetName(i >= 0 ? names->Items()->Strings(i) : FFont->Name());
    // The size starts from the stored font and keeps that value when the edit holds no number in
    // 1..1638.
    Integer pt = FFont->Size();
    ReadNumber(size->Text(), 1, 1638, pt);
    sf->SetSize(pt);
    Integer st = std::max<Integer>(0, styles->ItemIndex());
    TFontStyles fs;
    if (st & 1) fs.Include(fsItalic);
    if (st & 2) fs.Include(fsBold);
    if (under->Checked()) fs.Include(fsUnderline);
    if (strike->Checked()) fs.Include(fsStrikeOut);
    sf->SetStyle(fs);
    sample->Invalidate();
  };
  // Finds the first list entry that begins with Text, ignoring case, or -1. An empty text would
  // match entry 0, so the name handler tests for that first.
  auto listPrefix = [](TListBox* List, const String& Text) {
    Integer n = static_cast<Integer>(Text.size());
    for (Integer i = 0; i < List->Count(); ++i)
      if (AnsiCompareText(List->Items()->Strings(i).substr(0, size_t(n)), Text) == 0) return i;
    return Integer(-1);
  };
  // Typing a name chooses the first face it begins; choosing from the list writes the name.
  name->SetOnChange([&](TObject*) {
    if (syncing) return;
    syncing = true;
    Integer i = name->Text().empty() ? -1 : listPrefix(names, name->Text());
    // Without a match the earlier choice stays in the list, so the list and the edit can differ;
    // the check after OK compares them for that reason.
    if (i >= 0) names->SetItemIndex(i);
    syncing = false;
    refreshSample();
  });
  names->SetOnClick([&](TObject*) {
    if (syncing || names->ItemIndex() < 0) return;
    syncing = true;
    name->SetText(names->Items()->Strings(names->ItemIndex()));
    syncing = false;
    refreshSample();
  });
  styles->SetOnClick([&](TObject*) {
    if (styles->ItemIndex() >= 0) style->SetText(styles->Items()->Strings(styles->ItemIndex()));
    refreshSample();
  });
  size->SetOnChange([&](TObject*) {
    if (syncing) return;
    syncing = true;
    // A size that is not in the list gives -1 and clears the choice there, yet it remains valid as
    // typed.
    sizes->SetItemIndex(sizes->Items()->IndexOf(size->Text()));
    syncing = false;
    refreshSample();
  });
  sizes->SetOnClick([&](TObject*) {
    if (syncing || sizes->ItemIndex() < 0) return;
    syncing = true;
    size->SetText(sizes->Items()->Strings(sizes->ItemIndex()));
    syncing = false;
    refreshSample();
  });
  strike->SetOnClick([&](TObject*) { refreshSample(); });
  under->SetOnClick([&](TObject*) { refreshSample(); });

  // The font given in.
  TFontStyles in = FFont->Style();
  Integer st = (in.Contains(fsItalic) ? 1 : 0) + (in.Contains(fsBold) ? 2 : 0);
  styles->SetItemIndex(st);
  style->SetText(kStyles[st]);
  strike->SetChecked(in.Contains(fsStrikeOut));
  under->SetChecked(in.Contains(fsUnderline));
  syncing = true;
  // The stored face is looked up by its full name. If it is not on this screen, its name is still
  // shown, but OK then asks for one from the list.
  Integer face = -1;
  for (Integer i = 0; i < names->Count() && face < 0; ++i)
    if (AnsiCompareText(names->Items()->Strings(i), FFont->Name()) == 0) face = i;
  names->SetItemIndex(face);
  name->SetText(face >= 0 ? names->Items()->Strings(face) : FFont->Name());
  size->SetText(IntToStr(FFont->Size()));
  sizes->SetItemIndex(sizes->Items()->IndexOf(size->Text()));
  syncing = false;
  refreshSample();
  // Each showing starts in the field to mend, the name at first, all of its text selected.
  TCustomEdit* start = name;
  // This runs at each ShowModal and reads start at that moment, so the checks below steer the
  // focus by changing start before they loop.
  f->SetOnShow([&](TObject*) {
    f->SetActiveControl(start);
    start->SelectAll();
  });

  // OK takes only a face of the list and a size the font can have; the dialog stays open else.
  Integer pt = 0;
  for (;;) {
    if (f->ShowModal() != mrOk) return false;
    Integer i = names->ItemIndex();
    // Typing "Cou" may have chosen Courier in the list, but the texts differ and OK is refused
    // until the whole name stands there.
    if (i < 0 || AnsiCompareText(names->Items()->Strings(i), name->Text()) != 0) {
      MessageDlg("There is no font with that name.\nChoose a font from the list of fonts.", mtWarning,
                 TMsgDlgButtons{mbOK}, 0);
      start = name;
      continue;
    }
    if (!ReadNumber(size->Text(), 1, 1638, pt)) {
      MessageDlg("Size must be between 1 and 1638.", mtWarning, TMsgDlgButtons{mbOK}, 0);
      start = size;
      continue;
    }
    break;
  }
  // The stored font changes here and not before, so Cancel leaves it as it was. The name is taken
  // in the list's spelling, not in the letter case typed.
  FFont->SetName(names->Items()->Strings(names->ItemIndex()));
  FFont->SetSize(pt);
  FFont->SetStyle(sample->Font()->Style());
  return true;
}
