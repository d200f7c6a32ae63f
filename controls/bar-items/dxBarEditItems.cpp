// Edit and combo items: text, width, the drop-down of a combo and the string list of a string
// combo with its drop-down list box.
#include "dxBarEditItems.h"
#include "dxBarControls.h"
#include "dxBarCustFormPainters.h"
#include "dxBarFinally.h"
#include "cxGraphics.h"
#include "StdCtl.h"

#include <algorithm>
#include <cctype>

namespace {
// Folds case byte by byte and keeps the length, so FindPrefix can compare positions and sizes of
// two folded strings directly. The cast to unsigned char is needed because toupper is undefined
// for negative values, which a plain char above 127 can be.
String UpperCased(const String& S) {
  String r = S;
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

// The canvas's own measure while it draws, else its font's (the list's canvas has a DC only
// while an entry is drawn).
TSize TextExtentOn(TCanvas* C, const String& Text) {
  if (C->HandleAllocated()) return TSize{C->TextWidth(Text), C->TextHeight(Text)};
  return MeasureTextInFont(C->Font(), Text);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Edit

VC_IMPLEMENT_CLASS(TdxCustomBarEdit) {
  c.Property("Glyph", &TdxBarItem::Glyph, &TdxBarItem::SetGlyph);
  c.Property("ImageIndex", &TdxBarItem::ImageIndex, &TdxBarItem::SetImageIndex).Default(-1);
  c.Property("ShowCaption", &TdxBarItem::ShowCaption, &TdxBarItem::SetShowCaption).Default(false);
  c.Property("Width", &TdxBarItem::Width, &TdxBarItem::SetWidth).Default(100);
  c.Property("OnClick", &TdxBarItem::OnClick, &TdxBarItem::SetOnClick).Stored(&TdxCustomBarEdit::IsOnClickStored);
}

// The starting width has to agree with the Default(100) declared above, because a property at its
// declared default is normally left out of the stream.
TdxCustomBarEdit::TdxCustomBarEdit(TComponent* AOwner) : TdxBarWindowItem(AOwner) { TdxBarItem::SetWidth(100); }

void TdxCustomBarEdit::DrawCustomizingItem(TCanvas* ACanvas, const TRect& ARect, bool Selected) {
  CustomizingPainterFor(BarManager())->DrawEditCommandEntry(ACanvas, ARect, Selected, false, this);
}

// Differs from the plain edit's entry only in the flag before the item, which is true for a combo.
void TCustomdxBarCombo::DrawCustomizingItem(TCanvas* ACanvas, const TRect& ARect, bool Selected) {
  CustomizingPainterFor(BarManager())->DrawEditCommandEntry(ACanvas, ARect, Selected, true, this);
}

// Zero and negative widths are ignored, not clamped: SetWidth(0) on a new item leaves it at 100.
void TdxCustomBarEdit::SetWidth(Integer Value) {
  if (Value <= 0 || Value == Width()) return;
  TdxBarItem::SetWidth(Value);
}

// Enabled decides alone for a null link and for links whose owner is not a TdxBar. On a toolbar
// the item needs ShowCaption as well.
bool TdxCustomBarEdit::IsEnabledFor(TdxBarItemLink* ALink) const {
  if (!Enabled()) return false;
  TdxBarItemLinks* links = ALink ? ALink->GetItemLinks() : nullptr;
  bool onToolbar = links && dynamic_cast<TdxBar*>(links->GetOwnerComponent());
  return !onToolbar || ShowCaption();
}

void TdxCustomBarEdit::ReadState(TReader& Reader) {
  // A stream without a glyph leaves none.
  if (!FGlyphLoaded) {
    // The flag limits the clearing to the first read. ReadState can run more than once for a
    // component, and a later pass must not drop the glyph an earlier one loaded. The clearing
    // comes before the inherited read so that a glyph in the stream still wins.
    FGlyphLoaded = true;
    Glyph()->Assign(nullptr);
  }
  TdxBarWindowItem::ReadState(Reader);
}

VC_IMPLEMENT_CLASS(TdxBarEdit) {
  c.Property("MaxLength", &TdxBarEdit::MaxLength, &TdxBarEdit::SetMaxLength).Default(0);
  c.Property("ReadOnly", &TdxBarEdit::ReadOnly, &TdxBarEdit::SetReadOnly).Default(false);
  c.Property("StyleEdit", &TdxBarEdit::StyleEdit, &TdxBarEdit::SetStyleEdit);
  c.Property("Text", [](const TdxBarEdit& E) { return E.Text(); }, &TdxBarEdit::SetText);
}

// Negative values become 0, which an edit window takes as its own largest limit. Edit windows
// already open are told at once; EM_LIMITTEXT restricts further typing and does not shorten text
// that is already there.
void TdxBarEdit::SetMaxLength(Integer Value) {
  Value = std::max<Integer>(Value, 0);
  if (FMaxLength == Value) return;
  FMaxLength = Value;
  ForEachControl([Value](TdxBarItemControl* c) {
    if (auto* e = dynamic_cast<TdxBarWinControl*>(c); e && e->EditWindowHandle())
      SendMessage(e->EditWindowHandle(), EM_LIMITTEXT, static_cast<WPARAM>(Value), 0);
  });
}

void TdxBarEdit::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  ForEachControl([Value](TdxBarItemControl* c) {
    if (auto* e = dynamic_cast<TdxBarWinControl*>(c); e && e->EditWindowHandle())
      SendMessage(e->EditWindowHandle(), EM_SETREADONLY, Value, 0);
  });
}

// Slot 1 is the one ApplyEditLook reads through GetStyleValues(1), so the two indexes have to stay
// the same.
TcxStyle* TdxBarEdit::StyleEdit() const { return StylesData()->GetStyle(1); }
void TdxBarEdit::SetStyleEdit(TcxStyle* Value) { StylesData()->SetStyle(1, Value); }

void TdxBarEdit::DrawInterior(TdxBarItemControl* AItemControl, TCanvas* ACanvas, TdxBarItemLink*, const TRect& R) {
  auto* e = dynamic_cast<TdxBarWinControl*>(AItemControl);
  // While a control is being edited its window holds the newest text and the item's Text may lag
  // behind, so the window is asked first.
  String text = e && e->Editing() && e->EditWindowHandle() ? e->GetEditText() : Text();
  if (AItemControl) AItemControl->Painter()->PaintEditText(ACanvas->Handle(), R, text);
}

// ---------------------------------------------------------------------------------------------
// Combo with a window of the application's

VC_IMPLEMENT_CLASS(TCustomdxBarCombo) {
  using T = TCustomdxBarCombo;
  c.Property("ShowEditor", &T::ShowEditor, &T::SetShowEditor).Default(true);
  c.Property("OnCheckKeyForDropDownWindow", &T::OnCheckKeyForDropDownWindow, &T::SetOnCheckKeyForDropDownWindow);
  c.Property("OnCloseUp", &T::OnCloseUp, &T::SetOnCloseUp);
  c.Property("OnDropDown", &T::OnDropDown, &T::SetOnDropDown);
  c.Property("OnGetDropDownWindow", &T::OnGetDropDownWindow, &T::SetOnGetDropDownWindow);
}

// The flag is stored inverted, hence the comparison with !Value: setting true while FNoEditor is
// false changes nothing.
void TCustomdxBarCombo::SetShowEditor(bool Value) {
  if (FNoEditor == !Value) return;
  FNoEditor = !Value;
  RefreshLinkControls();
}

// Tab, Return and Escape are refused by default so that they keep their meaning for the bar. The
// handler receives that default and can overturn it either way.
bool TCustomdxBarCombo::CheckKeyForDropDownWindow(Word Key, TShiftState Shift) {
  bool accept = Key != VK_TAB && Key != VK_RETURN && Key != VK_ESCAPE;
  if (FOnCheckKey.Assigned()) FOnCheckKey(this, Key, Shift, accept);
  return accept;
}

// The handler is asked anew on each call, so the window may differ between openings. Null means
// there is nothing to drop: DropDown then stops after its event, and CloseUp hides nothing but
// still fires its own event.
HWND TCustomdxBarCombo::DropDownWindow() {
  HWND w = nullptr;
  if (FOnGetDropDownWindow.Assigned()) FOnGetDropDownWindow(this, w);
  return w;
}

void TCustomdxBarCombo::CloseUp() {
  if (HWND w = DropDownWindow()) ShowWindow(w, SW_HIDE);
  if (FOnCloseUp.Assigned()) FOnCloseUp(this);
}

// One item can have several links, each with a control. The first one being edited or dropped down
// wins; otherwise the active link's control is used. The result can be null, so callers have to
// check it.
TdxBarItemControl* TCustomdxBarCombo::ActiveControl() const {
  for (Integer i = 0; i < LinkCount(); ++i)
    if (TdxBarItemControl* c = Links(i)->Control(); c && (c->IsEditingNow() || c->IsDroppedDown())) return c;
  TdxBarItemLink* l = ActiveLink();
  return l ? l->Control() : nullptr;
}

// X and Y are the preferred top left corner, in screen coordinates. OnDropDown fires before the
// window is asked for, so a handler can still set it up, and PrepareDropDownWindow runs before the
// window is measured because it may resize it.
void TCustomdxBarCombo::DropDown(Integer X, Integer Y) {
  if (FOnDropDown.Assigned()) FOnDropDown(this);
  HWND w = DropDownWindow();
  if (!w) return;
  PrepareDropDownWindow();
  TdxBarItemControl* control = ActiveControl();
  RECT wr{};
  GetWindowRect(w, &wr);
  Integer width = wr.right - wr.left, height = wr.bottom - wr.top;
  TRect item = control ? control->Bounds() : TRect{};
  Integer w0 = item.right - item.left, h0 = item.bottom - item.top;
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfo(MonitorFromPoint(POINT{X, Y}, MONITOR_DEFAULTTONEAREST), &mi);
  TRect work = mi.rcWork;
  TCustomdxBarControl* bar = control ? control->Parent() : nullptr;
  bool beside = bar && (bar->BarControlKind() == 2 || bar->IsVertical());
  if (beside) {
    // Flips to the item's other side only if there is more room there. With X 900, width 200, an
    // item 100 wide and a work area from 0 to 1000, the right has 100 left and the left has 800,
    // so X becomes 600 and the window ends at 800, the item's left edge.
    if (X + width > work.right && work.right - X < X - w0 - work.left) X -= width + w0;
    if (Y + height > work.bottom) Y = work.bottom - height;
  } else {
    if (X + width > work.right) X = work.right - width;
    // Opens upwards only if there is more room above. With Y 700, height 150, an item 20 high and
    // a work area from 0 to 800, 100 remains below against 680 above, so Y becomes 530 and the
    // window ends at 680, the item's top.
    if (Y + height > work.bottom && work.bottom - Y < Y - h0 - work.top) Y -= h0 + height;
  }
  // Clamped last, so a window larger than the work area still shows its top left corner and
  // overflows to the right or bottom.
  X = std::max<Integer>(X, work.left);
  Y = std::max<Integer>(Y, work.top);
  // The window is moved first and shown by the second call, so it does not flash at its old place.
  // Neither call activates it, which leaves the focus in the edit, and SWP_FRAMECHANGED makes
  // Windows ask for the frame again through WM_NCCALCSIZE.
  SetWindowPos(w, nullptr, X, Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  AfterDropDown();
}

void TCustomdxBarCombo::ApplyEditLook(TWinControl* AControl) {
  auto* e = dynamic_cast<TdxBarWinControl*>(ActiveControl());
  if (!AControl || !e) return;
  TdxBarItemStyleValues style = GetStyleValues(1);
  // The item's own style font comes first, then the editor font of the control's bar. With
  // neither, the window keeps the font it has.
  TFont* font = style.Font ? style.Font : e->Parent() ? e->Parent()->EditorFont() : nullptr;
  if (font) AControl->Font()->Assign(font);
  // The draw parameters must be current before EditColors reads them. The text colour is set after
  // the font was assigned, since Assign copies the other font's colour too.
  e->CalcDrawParams(true);
  TColor text = clWindowText, back = clWindow;
  e->Painter()->EditColors(*e->DrawParams(), text, back);
  AControl->SetColor(back);
  AControl->Font()->SetColor(text);
}

// ---------------------------------------------------------------------------------------------
// The drop-down list box

VC_IMPLEMENT_CLASS(TdxBarDropDownListBox) {}

// FCombo is null when the owner is not a TdxBarCustomCombo, which is why the methods below test
// it. The variable owner-draw style makes the list ask for the height of each entry separately.
TdxBarDropDownListBox::TdxBarDropDownListBox(TComponent* AOwner)
    : TCustomListBox(AOwner), FCombo(dynamic_cast<TdxBarCustomCombo*>(AOwner)) {
  SetStyle(lbOwnerDrawVariable);
  SetVisible(false);
}

// The system border is removed because WM_NCPAINT draws one through the painter. The tool window
// style keeps the list, a top-level window after CreateWnd, off the taskbar.
void TdxBarDropDownListBox::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  Params.Style &= ~static_cast<DWORD>(WS_BORDER);
  Params.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
  Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TdxBarDropDownListBox::CreateWnd() {
  TCustomListBox::CreateWnd();
  // A top-level window of its own that draws as focused without taking the focus.
  ::SetParent(Handle(), nullptr);
  TMessage focus{WM_SETFOCUS, 0, 0, 0};
  DefaultHandler(focus);
}

// The bar the list drops from decides the look; the manager's painter stands in when the parent is
// no bar. Null is possible, and the message handlers allow for it.
TdxBarPainter* TdxBarDropDownListBox::ActivePainter() const {
  if (auto* bar = dynamic_cast<TCustomdxBarControl*>(Parent())) return bar->Painter();
  TdxBarManager* m = FCombo ? FCombo->BarManager() : nullptr;
  return m ? m->Painter() : nullptr;
}

void TdxBarDropDownListBox::Dispatch(TMessage& Message) {
  // A message that finds the list after it closed (its window went with its parent) is the
  // window's own.
  if (!HandleAllocated()) {
    TCustomListBox::Dispatch(Message);
    return;
  }
  switch (Message.Msg) {
    // Claims the background is already erased, so Windows does not clear it before the entries are
    // painted, which would flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_NCCALCSIZE: {
      TCustomListBox::Dispatch(Message);
      TdxBarPainter* p = ActivePainter();
      Integer b = p ? p->ComboListBorderWidth() : 2;
      // LParam points to a RECT or to an NCCALCSIZE_PARAMS, whose first member is a RECT, so one
      // cast serves both. The strip taken off here is the one WM_NCPAINT fills, so both must use
      // the same border width.
      auto* r = reinterpret_cast<RECT*>(Message.LParam);
      InflateRect(r, -b, -b);
      return;
    }
    case WM_NCPAINT: {
      TCustomListBox::Dispatch(Message);
      TdxBarPainter* p = ActivePainter();
      if (!p || !HandleAllocated()) return;
      HDC dc = GetWindowDC(Handle());
      RECT wr{};
      GetWindowRect(Handle(), &wr);
      TRect r{0, 0, wr.right - wr.left, wr.bottom - wr.top};
      Integer b = p->ComboListBorderWidth();
      Integer saved = SaveDC(dc);
      // A window DC starts at the window's corner, so the rectangle is zero-based. Clipping out
      // the inside leaves only the border strip and protects the entries and the scroll bar.
      ExcludeClipRect(dc, b, b, r.right - b, r.bottom - b);
      p->PaintComboListBorder(dc, Color(), r);
      RestoreDC(dc, saved);
      ReleaseDC(Handle(), dc);
      return;
    }
    case WM_CAPTURECHANGED:
      TCustomListBox::Dispatch(Message);
      FTracking = false;
      return;
    case WM_MOUSEMOVE: {
      TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      TRect client = ClientRect();
      if (GetCapture() == Handle() && FTracking && PtInRect(&client, p)) {
        // The held button of the press on the combo carries on as a press in the list.
        FTracking = false;
        TMessage press{WM_LBUTTONDOWN, MK_LBUTTON, Message.LParam, 0};
        DefaultHandler(press);
      }
      TCustomListBox::Dispatch(Message);
      // The selection follows the pointer without a click. Below the last entry ItemAtPos gives -1
      // and the selection stays, and the comparison avoids setting the same index again on each
      // move.
      Integer i = ItemAtPos(p, true);
      if (i >= 0 && i != ItemIndex()) SetItemIndex(i);
      return;
    }
    case WM_LBUTTONUP: {
      TCustomListBox::Dispatch(Message);
      // Tracking is still on if the button came up before the pointer entered the list, as after a
      // simple click on the combo. The list then stays open, and losing the capture clears
      // FTracking through WM_CAPTURECHANGED.
      if (FTracking) {
        ReleaseCapture();
        return;
      }
      // Combo, index and bar are read before the menus close, because closing can take the list's
      // window and selection away. The bar may go as well, hence the IsBarControlAlive test. The
      // choice reaches the item last, once everything is closed.
      TdxBarCustomCombo* combo = FCombo;
      Integer index = ItemIndex();
      TCustomdxBarControl* bar = nullptr;
      if (TdxBarItemControl* c = combo ? combo->ActiveControl() : nullptr) {
        // A combo shown in a copy of its bar (the mark's popup) counts as the link it copies.
        if (TdxBarItemLink* l = c->ItemLink()) l->GetSourceLink()->UpdateRecentUsage(true);
        bar = c->Parent();
      }
      CloseActiveBarMenus();
      // A toolbar holding the combo in keyboard mode ends it too.
      if (bar && IsBarControlAlive(bar) && bar->Active()) bar->CloseBar();
      if (combo && index >= 0) combo->SetItemIndex(index);
      return;
    }
    default: break;
  }
  TCustomListBox::Dispatch(Message);
}

// Hands the selection only to the active control's local index. The item's own ItemIndex changes
// when the button is released.
void TdxBarDropDownListBox::Click() {
  TCustomListBox::Click();
  if (!FCombo || ItemIndex() < 0) return;
  if (auto* c = dynamic_cast<TdxBarComboControl*>(FCombo->ActiveControl())) c->SetLocalItemIndex(ItemIndex());
}

void TdxBarDropDownListBox::KeyDown(Word& Key, TShiftState Shift) {
  // SyncListWithEdit leaves nothing selected when the typed text only partly matches, but scrolls
  // the nearest entry to the top. Selecting that entry first gives the movement keys a place to
  // start from.
  if (ItemIndex() < 0 && Count() > 0) SetItemIndex(TopIndex());
  TCustomListBox::KeyDown(Key, Shift);
}

// ---------------------------------------------------------------------------------------------
// String combo

// The list's size and the entry events belong to every string combo, the colour, font and image
// combos too; the strings themselves only the plain combo shows.
VC_IMPLEMENT_CLASS(TdxBarCustomCombo) {
  c.Property("DropDownCount", &TdxBarCustomCombo::DropDownCount, &TdxBarCustomCombo::SetDropDownCount).Default(8);
  c.Property("DropDownWidth", &TdxBarCustomCombo::DropDownWidth, &TdxBarCustomCombo::SetDropDownWidth).Default(0);
  c.Property("OnDrawItem", &TdxBarCustomCombo::OnDrawItem, &TdxBarCustomCombo::SetOnDrawItem);
  c.Property("OnMeasureItem", &TdxBarCustomCombo::OnMeasureItem, &TdxBarCustomCombo::SetOnMeasureItem);
}

VC_IMPLEMENT_CLASS(TdxBarCombo) {
  c.Property("ItemHeight", &TdxBarCustomCombo::ItemHeight, &TdxBarCustomCombo::SetItemHeight).Default(0);
  c.Property("Items", [](const TdxBarCombo& C) { return C.Items(); }, &TdxBarCustomCombo::SetItems);
  c.Property("ItemIndex", &TdxBarCustomCombo::ItemIndex, &TdxBarCustomCombo::SetItemIndex).Default(-1);
  c.Property("Sorted", &TdxBarCustomCombo::Sorted, &TdxBarCustomCombo::SetSorted).Default(false);
}

// The list box draws its entries through the combo.
class TdxBarComboListBox : public TdxBarDropDownListBox {
public:
  using TdxBarDropDownListBox::TdxBarDropDownListBox;

protected:
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override {
    TdxBarCustomCombo* combo = Combo();
    TdxBarItemControl* c = combo ? combo->ActiveControl() : nullptr;
    // The active control's painter is preferred, then the manager's. With neither, the entry is
    // left undrawn.
    TdxBarPainter* p = c ? c->Painter() : combo && combo->BarManager() ? combo->BarManager()->Painter() : nullptr;
    if (combo && p) combo->DrawItem(p, Index, State, Rect);
  }
  void MeasureItem(Integer Index, Integer& Height) override {
    if (Combo()) Combo()->MeasureItemHeight(Index, Height);
  }
};

TdxBarCustomCombo::TdxBarCustomCombo(TComponent* AOwner) : TCustomdxBarCombo(AOwner) {
  FItems = std::make_unique<TStringList>();
  FItems->SetOnChange(TNotifyEvent(this, &TdxBarCustomCombo::ItemsChanged));
  FListBox = new TdxBarComboListBox(this);
}

TdxBarCustomCombo::~TdxBarCustomCombo() {
  // The list is deleted while the combo is still whole. Left to the owner's clean-up in a base
  // destructor, it would outlive FItems and the other members it reaches through the combo.
  delete FListBox;
  FListBox = nullptr;
}

void TdxBarCustomCombo::SetItemIndex(Integer Value) {
  // Compared before clipping: an index off the list clears a typed text that names no entry.
  if (FItemIndex == Value) return;
  // With three entries, a typed "abc" and index -1, a value of 99 passes the test above, becomes
  // -1 here and clears the text, while a value of -1 returns early and keeps "abc".
  if (Value < 0 || Value > FItems->Count() - 1) Value = -1;
  // Stored before SetText runs, because SetText keeps an index that already names the text.
  // Otherwise choosing the second of two equal strings would end on the first.
  FItemIndex = Value;
  String t = Value >= 0 ? FItems->Strings(Value) : String();
  if (t != Text()) {
    // Through the virtual setter: a descendant watching its text sees the change.
    SetText(t);
    return;
  }
  // The same text again: the controls repaint and the change fires all the same.
  RepaintLinkControls();
  Change();
  RepaintLinkControls();
}

void TdxBarCustomCombo::SetText(const String& Value) {
  // The index is looked up again only if it no longer names the text. With entries "A", "A" and
  // index 1, setting "A" keeps 1, where IndexOf would give 0. A text that names no entry gives -1
  // and is still kept as the text.
  if (!(FItemIndex >= 0 && FItemIndex < FItems->Count() && FItems->Strings(FItemIndex) == Value))
    FItemIndex = FItems->IndexOf(Value);
  TdxBarWindowItem::SetText(Value);
}

void TdxBarCustomCombo::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  // The list stays sorted: strings added later take their places too.
  FItems->SetSorted(Value);
  // Sorting moves the strings, so the index is found again by text: "b", "a" with index 0 becomes
  // "a", "b" with index 1.
  SetItemIndex(FItems->IndexOf(Text()));
}

void TdxBarCustomCombo::ItemsChanged(TObject*) {
  // With three entries and index 2, deleting one leaves a last index of 1, so the selection is
  // dropped and its text with it.
  if (FItemIndex > FItems->Count() - 1)
    SetItemIndex(-1);
  else
    RepaintLinkControls();
}

// Stricter than ActiveControl: a control that is only dropped down does not count.
TdxBarComboControl* TdxBarCustomCombo::EditingControl() const {
  for (Integer i = 0; i < LinkCount(); ++i)
    if (auto* c = dynamic_cast<TdxBarComboControl*>(Links(i)->Control()); c && c->Editing()) return c;
  return nullptr;
}

// During editing the choice lives in the control, so the item's own index may be behind.
Integer TdxBarCustomCombo::CurrentItemIndex() const {
  TdxBarComboControl* c = EditingControl();
  return c ? c->LocalItemIndex() : FItemIndex;
}

// Takes the place of the base rule and does not ask the handler. Only unmodified arrow and page
// keys go to the list; the others are refused, so typing stays with the edit.
bool TdxBarCustomCombo::CheckKeyForDropDownWindow(Word Key, TShiftState Shift) {
  if (!Shift.Empty()) return false;
  return Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN;
}

// A window supplied by the application takes precedence over the built-in list.
HWND TdxBarCustomCombo::DropDownWindow() {
  HWND w = TCustomdxBarCombo::DropDownWindow();
  if (w) return w;
  // The list's window is made under the bar window it drops from, and goes with it.
  if (FListBox->HandleAllocated()) return FListBox->Handle();
  TWinControl* parent = FListBox->Parent();
  // Reading Handle creates the window, so it is read only under a parent that has a window and is
  // not being destroyed. Otherwise a mere query, such as the one in CloseUp, could try to make a
  // list under a dying bar.
  bool canMake = parent && parent->HandleAllocated() && !parent->ComponentState().Contains(csDestroying);
  return canMake ? FListBox->Handle() : nullptr;
}

void TdxBarCustomCombo::PrepareDropDownWindow() {
  ApplyEditLook(FListBox);
  // The entries are measured with the canvas's font while it has no DC, so that font has to match
  // the list before the width and row heights are computed.
  FListBox->Canvas()->Font()->Assign(FListBox->Font());
  FListBox->Items()->Assign(FItems.get());
  Integer width = CalcDropDownWidth();
  Integer height = 4;
  // Only the rows that show are summed, each with its own height. With 20 entries of 16 pixels and
  // a DropDownCount of 8 the height is 4 + 8 * 16 = 132.
  Integer rows = std::min(FItems->Count(), FDropDownCount);
  for (Integer i = 0; i < rows; ++i) {
    Integer h = 0;
    MeasureItemHeight(i, h);
    height += h;
  }
  SetWindowPos(FListBox->Handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
}

void TdxBarCustomCombo::DropDown(Integer X, Integer Y) {
  TdxBarItemControl* c = ActiveControl();
  // The parent must be set before the base method runs, since DropDownWindow makes the list only
  // under a live parent. The selection is matched to the edit afterwards, because opening refills
  // the list.
  FListBox->SetParent(c ? static_cast<TWinControl*>(c->Parent()) : nullptr);
  TCustomdxBarCombo::DropDown(X, Y);
  SyncListWithEdit();
}

void TdxBarCustomCombo::AfterDropDown() {
  // A negative result means the button is down. When opened otherwise, such as from the keyboard,
  // the list must not wait for a release that never comes.
  if (GetKeyState(VK_LBUTTON) < 0) {
    // Opened by a press on the combo: the list takes the held button.
    SetCapture(FListBox->Handle());
    FListBox->SetTracking(true);
  } else {
    FListBox->SetTracking(false);
  }
}

void TdxBarCustomCombo::CloseUp() {
  TCustomdxBarCombo::CloseUp();
  // The parent is dropped only after the base has hidden the window and fired the event. Without a
  // parent DropDownWindow does not make a new list, and the next DropDown sets the parent again,
  // perhaps to another bar.
  FListBox->SetParent(static_cast<TWinControl*>(nullptr));
}

void TdxBarCustomCombo::CurChange() {
  TCustomdxBarCombo::CurChange();
  SyncListWithEdit();
}

void TdxBarCustomCombo::DrawInterior(TdxBarItemControl* AItemControl, TCanvas* ACanvas, TdxBarItemLink* ALink,
                                     const TRect& R) {
  // Lends the bar's canvas to Canvas(), so DrawItem and an OnDrawItem handler paint into the bar
  // and not into the list. The restore object undoes this even if a handler throws.
  FCanvasOverride = ACanvas;
  TdxBarFinally restore{[this] {
    FCanvasOverride = nullptr;
    FInteriorDrawing = false;
  }};
  auto* e = dynamic_cast<TdxBarComboControl*>(AItemControl);
  // The local index counts only for the link being edited; the item's other links go on showing
  // its own index.
  Integer index = e && e->Editing() && e->ItemLink() == ALink ? e->LocalItemIndex() : FItemIndex;
  FInteriorDrawing = true;
  if (AItemControl) DrawItem(AItemControl->Painter(), index, TOwnerDrawState(), R);
}

// Serves both the list entries and the combo's interior. An OnDrawItem handler replaces the
// default painting entirely, but the focus rectangle is still drawn after it, so a handler that
// draws its own would cancel this one out by XOR.
void TdxBarCustomCombo::DrawItem(TdxBarPainter* APainter, Integer AIndex, TOwnerDrawState AState, const TRect& R) {
  TCanvas* canvas = Canvas();
  if (FOnDrawItem.Assigned()) {
    FOnDrawItem(this, AIndex, R, AState);
  } else if (APainter && canvas) {
    HDC dc = canvas->Handle();
    bool selected = AState.Contains(odSelected);
    TColor back = selected ? clHighlight : static_cast<TColor>(GetBkColor(dc));
    if (selected) SetTextColor(dc, ColorToRGB(clHighlightText));
    HBRUSH brush = CreateSolidBrush(ColorToRGB(back));
    SetBkColor(dc, ColorToRGB(back));
    String text = AIndex >= 0 && AIndex < FItems->Count() ? FItems->Strings(AIndex) : String();
    // In the interior an index of -1 means free text, which is shown as typed. In the list an
    // index without a string stays blank.
    if (FInteriorDrawing && AIndex < 0) text = Text();
    APainter->PaintComboListItem(dc, brush, R, text, FInteriorDrawing);
    DeleteObject(brush);
  }
  if (AState.Contains(odFocused) && canvas) {
    RECT r = R;
    DrawFocusRect(canvas->Handle(), &r);
  }
}

TCanvas* TdxBarCustomCombo::Canvas() const { return FCanvasOverride ? FCanvasOverride : FListBox->Canvas(); }

// A positive ItemHeight wins over the font's height, and the handler has the last word on either.
// The fixed sample text gives the rows equal heights unless a handler changes them.
void TdxBarCustomCombo::MeasureItemHeight(Integer AIndex, Integer& AHeight) {
  if (FItemHeight > 0) {
    AHeight = FItemHeight;
  } else {
    AHeight = TextExtentOn(Canvas(), "Qq").cy;
  }
  if (FOnMeasureItem.Assigned()) FOnMeasureItem(this, AIndex, AHeight);
}

void TdxBarCustomCombo::MeasureItemWidth(Integer AIndex, Integer& AWidth) {
  AWidth = TextExtentOn(Canvas(), FItems->Strings(AIndex)).cx + 2;
}

// A positive DropDownWidth is taken as the width of the contents: 200 with a scroll bar of 17
// gives 221. Otherwise the list starts from the width of the edit area and grows to fit its widest
// entry.
Integer TdxBarCustomCombo::CalcDropDownWidth() {
  bool scrolls = FItems->Count() > FDropDownCount;
  Integer scroll = GetSystemMetrics(SM_CXVSCROLL);
  Integer w;
  if (FDropDownWidth > 0) {
    w = FDropDownWidth;
  } else {
    w = 0;
    if (auto* e = dynamic_cast<TdxBarEditControl*>(ActiveControl())) {
      // Both calculations have to come before EditAreaRect, which works from the parameters they
      // fill in.
      e->CalcDrawParams(true);
      e->CalcPartRects(e->Bounds());
      TRect area = e->Painter()->EditAreaRect(e->EditParams());
      w = area.right - area.left - 4;
    }
    // Taken off here and added back at the end, so a scroll bar does not make the list wider than
    // the edit. An area of 120 with a bar of 17 gives 116 - 17 = 99; if no entry is wider, the
    // result is 99 + 4 + 17 = 120.
    if (scrolls) w -= scroll;
    for (Integer i = 0; i < FItems->Count(); ++i) {
      Integer iw = 0;
      MeasureItemWidth(i, iw);
      w = std::max(w, iw);
    }
  }
  return w + 4 + (scrolls ? scroll : 0);
}

// Finds the entry that shares the longest start with T, ignoring case, and returns -1 if not even
// the first character fits or T is empty. A partial match counts too: "cat" finds "Courier" if
// nothing fits better.
Integer TdxBarCustomCombo::FindPrefix(const String& T) const {
  String t = UpperCased(T);
  size_t best = 0;
  Integer found = -1;
  for (Integer i = 0; i < FItems->Count(); ++i) {
    String s = UpperCased(FItems->Strings(i));
    // Only an entry that agrees on the best length so far can improve on it, and it must go
    // further to replace it, so ties keep the earlier entry. With "Courier", "Courier New" and
    // "courier n", the first sets best to 7 and the second extends it to 9.
    if (s.compare(0, best, t, 0, best) != 0 || s.size() < best) continue;
    size_t l = best;
    while (l < s.size() && l < t.size() && s[l] == t[l]) {
      ++l;
      best = l;
      found = i;
    }
    if (!t.empty() && best == t.size() && found == i) return i;
  }
  return found;
}

void TdxBarCustomCombo::SyncListWithEdit() {
  TdxBarComboControl* c = EditingControl();
  if (!c || !c->EditWindowHandle()) return;
  String t = c->GetEditText();
  Integer i = c->LocalItemIndex();
  // An index that names the text exactly is kept, which preserves the choice among equal strings.
  // Otherwise the nearest entry by prefix becomes the local index.
  if (i < 0 || i >= FItems->Count() || FItems->Strings(i) != t) {
    i = FindPrefix(t);
    c->SetLocalItemIndexQuietly(i);
  }
  if (!c->IsDroppedDown() || !FListBox->HandleAllocated()) return;
  // Only a full match, ignoring case, is highlighted. For "cour" the list scrolls "Courier" to the
  // top with nothing selected; "courier" selects it.
  if (i >= 0 && UpperCased(FItems->Strings(i)) == UpperCased(t)) {
    FListBox->SetItemIndex(i);
  } else {
    FListBox->SetItemIndex(-1);
    if (i >= 0) FListBox->SetTopIndex(i);
  }
}

// ---------------------------------------------------------------------------------------------

void InitializeDxBarEditItems() {
  RegisterBarItemClass(TdxBarEdit::StaticClass(), &TdxBarEditControlClass, true);
  RegisterBarItemClass(TCustomdxBarCombo::StaticClass(), &TCustomdxBarComboControlClass, true);
  RegisterBarItemClass(TdxBarCombo::StaticClass(), &TdxBarComboControlClass, true);
  // Registers the names by which a form's stream can create these classes. TCustomdxBarCombo gets
  // a control class above but is not registered here.
  RegisterClasses({TdxBarEdit::StaticClass(), TdxBarCombo::StaticClass()});
}
