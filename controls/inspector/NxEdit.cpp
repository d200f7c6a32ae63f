/*
 * Drives a family of edits whose text lies in a rectangle that EditRect works out from margins,
 * alignment, glyph, preview box and button, and that SetEditRect sends to the window. Setters that
 * move the text either resend that rectangle or recreate the window, whose CreateWnd sends it
 * again. WM_PAINT runs the inherited painting before the custom face, the glyph and the preview
 * are laid over it. A choice in the popup travels through PopupChose to the virtual PopupSelected,
 * where the combo box turns it into an item index. Index and text follow each other, with
 * FSettingIndex breaking the circle.
 */
#include "NxEdit.h"

#include "DateUtils.h"
#include "Forms.h"
#include "NxThemesSupport.h"
#include "StdCtl.h"
#include "SysUtils.h"

VC_IMPLEMENT_CLASS(TNxMargins) {
  using T = TNxMargins;
  // Each default must equal the start value of its field. If they drift apart, a margin that
  // equals the default is left out of the stream and comes back as the start value.
  c.Property("Bottom", &T::Bottom, &T::SetBottom).Default(0);
  c.Property("Left", &T::Left, &T::SetLeft).Default(0);
  c.Property("Right", &T::Right, &T::SetRight).Default(0);
  c.Property("Top", &T::Top, &T::SetTop).Default(0);
}
VC_IMPLEMENT_CLASS(TNxCustomEdit) {}
VC_IMPLEMENT_CLASS(TNxEdit) {
  using T = TNxEdit;
  // The bitmap object exists even when it holds no picture, so Empty decides whether there is
  // anything to store.
  c.Property("Glyph", &T::Glyph, &T::SetGlyph).Stored([](const T& e) { return !e.Glyph()->Empty(); });
  // There is no setter because the edit keeps one margins object for life; only the properties
  // inside it change.
  c.Property("InnerMargins", &T::InnerMargins);
  // False is what a new edit has, so a True must be written to come back.
  c.Property("PreviewBorder", &T::PreviewBorder, &T::SetPreviewBorder).Default(false);
  c.Property("ShowPreview", &T::ShowPreview, &T::SetShowPreview).Default(false);
  c.Property("VerticalAlignment", &T::VerticalAlignment, &T::SetVerticalAlignment).Default(vaMiddle);
  c.Property("WantTabs", &T::WantTabs, &T::SetWantTabs).Default(false);
  c.Property("OnCustomPreviewDraw", &T::OnCustomPreviewDraw, &T::SetOnCustomPreviewDraw);
  c.Property("OnGlyphClick", &T::OnGlyphClick, &T::SetOnGlyphClick);
}
VC_IMPLEMENT_CLASS(TNxSmallButton) {}
VC_IMPLEMENT_CLASS(TNxExecuteButton) {}
VC_IMPLEMENT_CLASS(TDropDownButton) {}
VC_IMPLEMENT_CLASS(TNxCustomButtonEdit) {
  using T = TNxCustomButtonEdit;
  c.Property("OnButtonClick", &T::OnButtonClick, &T::SetOnButtonClick);
}
VC_IMPLEMENT_CLASS(TNxPopupEdit) {
  using T = TNxPopupEdit;
  c.Property("HideFocus", &T::HideFocus, &T::SetHideFocus).Default(false);
  c.Property("Style", &T::Style, &T::SetStyle).Default(dsDropDown);
  c.Property("OnCloseUp", &T::OnCloseUp, &T::SetOnCloseUp);
  c.Property("OnSelect", &T::OnSelect, &T::SetOnSelect);
}
VC_IMPLEMENT_CLASS(TNxComboBox) {
  using T = TNxComboBox;
  c.Property("DisplayMode", &T::DisplayMode, &T::SetDisplayMode).Default(dmDefault);
  c.Property("DropDownColor", &T::DropDownColor, &T::SetDropDownColor).Default(clWindow).TypeName("TColor");
  c.Property("HighlightTextColor", &T::HighlightTextColor, &T::SetHighlightTextColor).Default(clHighlightText).TypeName("TColor");
  c.Property("Images", &T::Images, &T::SetImages);
  c.Property("Items", &T::Items, &T::SetItems);
  c.Property("SelectionColor", &T::SelectionColor, &T::SetSelectionColor).Default(clHighlight).TypeName("TColor");
  // 0 is a real choice, the first item, so the default is -1 and a chosen 0 is still written.
  c.Property("ItemIndex", &T::ItemIndex, &T::SetItemIndex).Default(-1);
  c.Property("DropDownCount", &T::DropDownCount, &T::SetDropDownCount).Default(8);
  c.Property("ItemHeight", &T::ItemHeight, &T::SetItemHeight).Default(16);
}

// A live window is recreated so that CreateWnd sends a text rectangle with the new margin. Before
// there is a handle, the value simply waits for the first CreateWnd.
void TNxMargins::Set(Integer& Field, Integer Value) {
  Field = Value;
  if (FOwner && FOwner->HandleAllocated()) FOwner->RecreateWnd();
}

// ---------------------------------------------------------------------------------------------

TNxCustomEdit::TNxCustomEdit(TComponent* AOwner)
    : TCustomEdit(AOwner),
      FCanvas(std::make_unique<TControlCanvas>()),
      FGlyph(std::make_unique<TBitmap>()),
      FInnerMargins(std::make_unique<TNxMargins>(this)) {
  FCanvas->SetControl(this);
  // Changes made directly on the bitmap reach GlyphChanged this way too, not just those that come
  // through SetGlyph.
  FGlyph->SetOnChange(TNotifyEvent(this, &TNxCustomEdit::GlyphChanged));
  SetBorderStyle(bsSingle);
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);
  SetBounds(Left(), Top(), 121, 20);
  if (HCURSOR c = LoadCursor(nullptr, "REVERSEDARROW")) Screen->SetCursors(crReversedArrow, c);
}

TNxCustomEdit::~TNxCustomEdit() = default;

// The bottom-left pixel gives the transparent colour: a glyph 16 high is read at (0, 15). An empty
// bitmap has no such pixel, so that step is skipped, but the window is recreated all the same
// because the text takes back the room the glyph had.
void TNxCustomEdit::GlyphChanged(TObject*) {
  if (!FGlyph->Empty()) {
    FGlyph->SetTransparentColor(FGlyph->Canvas()->Pixels(0, FGlyph->Height() - 1));
    FGlyph->SetTransparent(true);
  }
  if (HandleAllocated()) RecreateWnd();
}

void TNxCustomEdit::SetPreviewBorder(bool Value) {
  FPreviewBorder = Value;
  Invalidate();
}

void TNxCustomEdit::SetShowPreview(bool Value) {
  FShowPreview = Value;
  // The preview box moves the start of the text by 27 pixels, so the rectangle is sent again
  // before the repaint.
  if (HandleAllocated()) SetEditRect();
  Invalidate();
}

void TNxCustomEdit::SetVerticalAlignment(TVerticalAlignment Value) {
  // Stored first, since the CreateWnd that follows reads it through EditRect.
  FVerticalAlignment = Value;
  if (HandleAllocated()) RecreateWnd();
}

namespace {
// The words match in any letter case and are tried before numbers. A whole number is true unless
// it is zero, so "2" gives true and "0" false; other text raises EConvertError.
bool TextToBool(const String& S) {
  if (SameText(S, "True")) return true;
  if (SameText(S, "False")) return false;
  Integer n;
  if (TryStrToInt(S, n)) return n != 0;
  throw EConvertError(Format("'%s' is not a valid boolean value", S.c_str()));
}
}  // namespace

bool TNxCustomEdit::GetAsBoolean() { return TextToBool(Text()); }
// The date, float and integer getters convert the text as it stands at the call, and the
// conversion raises an exception when the text does not parse. Callers must expect that while the
// user is still typing.
TDateTime TNxCustomEdit::GetAsDateTime() { return StrToDateTime(Text()); }
double TNxCustomEdit::GetAsFloat() { return StrToFloat(Text()); }
Integer TNxCustomEdit::GetAsInteger() { return StrToInt(Text()); }
String TNxCustomEdit::GetAsString() { return Text(); }
void TNxCustomEdit::SetAsBoolean(bool Value) { SetText(Value ? "True" : "False"); }
void TNxCustomEdit::SetAsDateTime(TDateTime Value) { SetText(DateTimeToStr(Value)); }
void TNxCustomEdit::SetAsFloat(double Value) { SetText(FloatToStr(Value)); }
void TNxCustomEdit::SetAsInteger(Integer Value) { SetText(IntToStr(Value)); }
void TNxCustomEdit::SetAsString(const String& Value) { SetText(Value); }

// Measures on the screen's device context, so it also works before the edit has a window. The old
// font is selected back before the release because the handle belongs to Font and must not stay
// selected.
Integer TNxCustomEdit::TextHeight() {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight;
}

// The alignment sets top and bottom around one line of text. With a client height of 16, a text
// height of 13 and vaMiddle, top is 15 / 2 - 13 / 2 = 7 - 6 = 1 and bottom is 14. The middle case
// ignores the top and bottom margins; vaTop uses only the top one and vaBottom only the bottom
// one.
TRect TNxCustomEdit::EditRect() {
  TRect c = ClientRect();
  Integer h = TextHeight();
  TRect r{FInnerMargins->Left(), 0, c.right - FInnerMargins->Right() - 1, c.bottom + 1};
  switch (FVerticalAlignment) {
    case vaTop:
      r.top = FInnerMargins->Top();
      r.bottom = r.top + h;
      break;
    case vaMiddle:
      r.top = (c.bottom - 1) / 2 - h / 2;
      r.bottom = r.top + h;
      break;
    case vaBottom:
      r.bottom = c.bottom - FInnerMargins->Bottom();
      r.top = r.bottom - h;
      break;
  }
  // The two offsets add up: with the preview on and a glyph 16 wide, the text starts 27 + 20 = 47
  // pixels right of the left margin.
  if (FShowPreview) r.left += 27;
  if (!FGlyph->Empty()) r.left += FGlyph->Width() + 4;
  return r;
}

// The box is 20 pixels wide and follows the glyph: without one it runs from 1 to 21, with a glyph
// 16 wide from 21 to 41. PaintExtras works out the same box itself, so a change to these numbers
// has to be made in both places, and the 27 in EditRect must still clear the box.
TRect TNxCustomEdit::PreviewRect() {
  Integer g = FGlyph->Empty() ? 0 : FGlyph->Width() + 4;
  TRect c = ClientRect();
  TRect r{c.left + g + 1, c.top + 1, c.left + g + 21, c.bottom - 1};
  if (FPreviewBorder) InflateRect(&r, -1, -1);
  return r;
}

void TNxCustomEdit::SetEditRect() {
  if (!HandleAllocated()) return;
  RECT r = EditRect();
  // Windows honours this message in multi-line edits only, which is why CreateParams asks for that
  // style. It does not redraw, so callers that need a new picture invalidate the edit themselves.
  SendMessage(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TNxCustomEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_CLIPCHILDREN;
  // Windows masks passwords in single-line edits only, so an edit with a password character stays
  // single-line, and the text rectangle then has no effect on it.
  if (PasswordChar() == 0) Params.Style |= ES_MULTILINE;
}

void TNxCustomEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  // A new window starts with its own default text rectangle, so ours is sent each time, after the
  // inherited call has made the handle.
  SetEditRect();
}

void TNxCustomEdit::Resize() {
  TCustomEdit::Resize();
  SetEditRect();
  // Outside of stream reading, a resize switches automatic sizing off; while csReading is set the
  // property is left alone.
  if (!ComponentState().Contains(csReading)) SetAutoSize(false);
}

void TNxCustomEdit::DoGlyphClick() {
  if (FOnGlyphClick.Assigned()) FOnGlyphClick(this);
}

// Draws one frame, a pixel thick, for each pixel of border width, each inside the last: a width of
// 3 gives frames inset by 0, 1 and 2. It does nothing without a single border, a positive width
// and a window.
void TNxCustomEdit::FrameBorderWidthRings() {
  if (BorderStyle() != bsSingle || BorderWidth() <= 0 || !HandleAllocated()) return;
  HDC dc = GetDC(Handle());
  HBRUSH brush = CreateSolidBrush(ColorToRGB(Color()));
  RECT r = ClientRect();
  for (Integer i = 0; i < BorderWidth(); ++i) {
    FrameRect(dc, &r, brush);
    InflateRect(&r, -1, -1);
  }
  DeleteObject(brush);
  ReleaseDC(Handle(), dc);
}

void TNxCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      FrameBorderWidthRings();
      TCustomEdit::Dispatch(Message);
      // The custom face covers what the window painted itself, and the extras come last so that
      // neither of the two hides the glyph or the preview.
      if (!DefaultPainting()) CustomPaint();
      PaintExtras();
      return;
    case WM_ERASEBKGND:
      if (!DefaultPainting()) {
        // A non-zero result tells Windows the background is done. CustomPaint fills the face
        // itself, and erasing first would show as flicker.
        Message.Result = 1;
        return;
      }
      break;
    case WM_GETDLGCODE:
      TCustomEdit::Dispatch(Message);
      // Added after the inherited answer so that its flags are kept. Without these a dialog would
      // use the arrow keys to move between controls; Tab leaves the edit unless FWantTabs is set.
      Message.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
      if (FWantTabs) Message.Result |= DLGC_WANTTAB;
      return;
    case CM_ENABLEDCHANGED:
      TCustomEdit::Dispatch(Message);
      // The buttons are components owned by the edit and draw themselves by its enabled state, so
      // they need a repaint when it changes.
      for (int i = 0; i < ComponentCount(); ++i)
        if (auto* c = dynamic_cast<TControl*>(Components(i))) c->Invalidate();
      return;
    case CM_FONTCHANGED:
      TCustomEdit::Dispatch(Message);
      // EditRect depends on the height of the font, so a new font moves the line of text.
      SetEditRect();
      return;
    case WM_WINDOWPOSCHANGED:
      // The face is drawn for where the edit stands; a move paints it again.
      TCustomEdit::Dispatch(Message);
      Invalidate();
      return;
    case WM_MOUSEWHEEL:
      // One line of text: the multi-line window only serves the edit rectangle and would swallow
      // the wheel, so a wheel the control leaves goes on to its parent (an inspector scrolls).
      if (DoMouseWheel(KeysToShiftState(LOWORD(Message.WParam)), GET_WHEEL_DELTA_WPARAM(Message.WParam),
                       TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)}))
        Message.Result = 1;
      else if (Parent())
        Message.Result = Parent()->Perform(WM_MOUSEWHEEL, Message.WParam, Message.LParam);
      return;
  }
  TCustomEdit::Dispatch(Message);
}

// Any press takes the focus first. The two hit tests are independent: with a glyph set, a press at
// X = 1 both fires the glyph click and selects all the text.
void TNxCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (CanFocus() && !Focused()) SetFocus();
  TCustomEdit::MouseDown(Button, Shift, X, Y);
  if (!FGlyph->Empty() && X >= 0 && X <= FGlyph->Width()) DoGlyphClick();
  if (X <= 2) SelectAll();
}

void TNxCustomEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomEdit::MouseMove(Shift, X, Y);
  // The limit of 2 must match the one in MouseDown, so the arrow appears exactly where a press
  // selects everything.
  SetCursor(X <= 2 ? crReversedArrow : TextCursor());
}

// ---------------------------------------------------------------------------------------------

void TNxEdit::Change() {
  // Runs before the inherited change handling, so the combo box has already matched its index to
  // the new text by then.
  TextChanged();
  TNxCustomEdit::Change();
}

void TNxEdit::KeyPress(char& Key) {
  TNxCustomEdit::KeyPress(Key);
  // The window is multi-line, so a return character left in place could break the text into a
  // second line. The inherited call comes first and still sees the key.
  if (Key == '\r') Key = 0;
}

void TNxEdit::DoCustomPreviewDraw(const TRect& R) {
  if (FOnCustomPreviewDraw.Assigned()) FOnCustomPreviewDraw(this, R);
}

void TNxEdit::PaintExtras() {
  if (!HandleAllocated()) return;
  TCanvas* cv = Canvas();
  if (!Glyph()->Empty()) {
    // Height covers the whole window while the canvas starts at the client area, so a single
    // border takes 2 off. An edit 20 high with a glyph 16 high gives 10 - 8 - 2 = 0.
    Integer y = Height() / 2 - Glyph()->Height() / 2 - (BorderStyle() == bsSingle ? 2 : 0);
    cv->Draw(2, y, Glyph());
  }
  if (ShowPreview()) {
    Integer g = Glyph()->Empty() ? 0 : Glyph()->Width() + 4;
    TRect c = ClientRect();
    TRect box{c.left + g + 1, c.top + 1, c.left + g + 21, c.bottom - 1};
    if (PreviewBorder()) {
      cv->Brush()->SetColor(TColor(RGB(128, 128, 128)));
      cv->FrameRect(box);
      // The content gets the inside of the frame, so it does not paint over the grey line.
      InflateRect(&box, -1, -1);
    }
    PaintPreviewContent(box);
  }
}

// ---------------------------------------------------------------------------------------------

TNxSmallButton::TNxSmallButton(TComponent* AOwner)
    : TCustomControl(AOwner), FOwnerEdit(dynamic_cast<TNxCustomButtonEdit*>(AOwner)) {}

bool TNxSmallButton::EditEnabled() const { return !FOwnerEdit || FOwnerEdit->Enabled(); }

void TNxSmallButton::SetDown(bool Value) {
  // An unchanged state returns early, which spares a repaint when several paths clear the button
  // in turn, as closing a popup does.
  if (FDown == Value) return;
  FDown = Value;
  Invalidate();
}

void TNxSmallButton::SetHot(bool Value) {
  if (FHot == Value) return;
  FHot = Value;
  Invalidate();
}

void TNxSmallButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Answered as done without erasing, since Paint draws the face itself.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case CM_MOUSEENTER: SetHot(true); break;
    case CM_MOUSELEAVE: SetHot(false); break;
  }
  TCustomControl::Dispatch(Message);
}

void TNxSmallButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // The focus goes to the edit and not to the button, so typing keeps reaching the edit after a
  // press.
  if (FOwnerEdit && FOwnerEdit->Visible() && FOwnerEdit->CanFocus()) FOwnerEdit->SetFocus();
  // Set before the event, because the handler may open a popup and should find the button already
  // pressed.
  SetDown(true);
  if (OnButtonDown.Assigned()) OnButtonDown(this);
}

// A release counts only while the button is still down. SetDown(false) between press and release,
// as when a popup closes, therefore cancels OnButtonUp and the click that hangs on it. The flag is
// cleared before the event, so a handler sees the button up.
void TNxSmallButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (!FDown) return;
  FDown = false;
  Invalidate();
  if (OnButtonUp.Assigned()) OnButtonUp(this);
}

TNxExecuteButton::TNxExecuteButton(TComponent* AOwner) : TNxSmallButton(AOwner) {
  SetBounds(0, 0, 21, 16);
  SetCaption("...");
}

void TNxExecuteButton::Paint() {
  TRect r = ClientRect();
  HDC dc = Canvas()->Handle();
  if (ThemesAvailable()) {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(r);
    TRect g = r;
    // Growing the rectangle by one pixel pushes the outer edge of the themed face out of the
    // client area: a 21 by 16 button is drawn from (-1, -1) to (22, 17).
    InflateRect(&g, 1, 1);
    // The first test that holds picks the state: a disabled edit gives 4 even if the button is
    // pressed or hot, then pressed 3, hot 2 and otherwise 1.
    DrawThemed(Handle(), dc, g, "button", 1, !EditEnabled() ? 4 : Down() ? 3 : Hot() ? 2 : 1);
  } else if (Down()) {
    Canvas()->Brush()->SetColor(clBtnFace);
    Canvas()->Pen()->SetColor(clBtnShadow);
    Canvas()->Rectangle(r);
  } else {
    // A copy is passed because DFCS_ADJUSTRECT makes the call shrink it, and the caption below is
    // centred in the full rectangle.
    RECT rr = r;
    DrawFrameControl(dc, &rr, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (EditEnabled() ? 0 : DFCS_INACTIVE));
  }
  Canvas()->Font()->Assign(Font());
  TGraphicsProvider::DrawTextRect(Canvas(), r, false, Caption(), taCenter);
}

TDropDownButton::TDropDownButton(TComponent* AOwner) : TNxSmallButton(AOwner) { SetBounds(0, 0, 16, 16); }

void TDropDownButton::Paint() {
  TRect r = ClientRect();
  if (ThemesAvailable()) {
    DrawThemed(Handle(), Canvas()->Handle(), r, "combobox", 1, !EditEnabled() ? 4 : Down() ? 3 : Hot() ? 2 : 1);
    return;
  }
  RECT rr = r;
  DrawFrameControl(Canvas()->Handle(), &rr, DFC_SCROLL,
                   DFCS_SCROLLCOMBOBOX | (Down() ? DFCS_PUSHED : 0) | (EditEnabled() ? 0 : DFCS_INACTIVE));
}

// ---------------------------------------------------------------------------------------------

TNxCustomButtonEdit::TNxCustomButtonEdit(TComponent* AOwner)
    : TNxCustomButtonEdit(AOwner, [](TComponent* o) -> TNxSmallButton* { return new TNxExecuteButton(o); },
                          [](TComponent* o) -> TNxPopupControl* { return new TNxPopupControl(o); }) {}

// The parts come from factories because a virtual call made here would not reach a derived class.
// They are made in the body, when this object already counts as a TNxCustomButtonEdit, which the
// button's cast of its owner depends on. The edit is passed to both as their owner.
TNxCustomButtonEdit::TNxCustomButtonEdit(TComponent* AOwner, const TButtonFactory& MakeButton,
                                         const TPopupFactory& MakePopup)
    : TNxEdit(AOwner) {
  FButton = MakeButton(this);
  // Hidden until PlaceButton has given it its real place at the right edge.
  FButton->SetVisible(false);
  FButton->SetParent(this);
  FButton->OnButtonDown = TNotifyEvent(this, &TNxCustomButtonEdit::ButtonDownHandler);
  FButton->OnButtonUp = TNotifyEvent(this, &TNxCustomButtonEdit::ButtonUpHandler);
  FPopup = MakePopup(this);
  FPopup->SetOnClose(TNotifyEvent(this, &TNxCustomButtonEdit::PopupClosed));
  FPopup->SetOnChoose(TNxChooseEvent(this, &TNxCustomButtonEdit::PopupChose));
}

TRect TNxCustomButtonEdit::EditRect() {
  TRect r = TNxEdit::EditRect();
  // Keeps the text clear of the button: a right edge of 99 and a button 21 wide leave 78. FButton
  // must exist by the time this runs.
  r.right -= FButton->Width();
  return r;
}

void TNxCustomButtonEdit::PopupClosed(TObject*) { FButton->SetDown(false); }

// The index stays -1 when the popup is not a list, so overrides of PopupSelected must be ready for
// a choice that has only text.
void TNxCustomButtonEdit::PopupChose(TObject*, const String& Text) {
  Integer index = -1;
  if (auto* list = dynamic_cast<TNxPopupList*>(FPopup)) index = list->ItemIndex();
  PopupSelected(index, Text);
}

// Closes the popup before the text changes, then clears both button states. Overrides do their own
// work first and end by calling this.
void TNxCustomButtonEdit::PopupSelected(Integer, const String& Text) {
  FPopup->Close();
  SetTextFromPopup(Text);
  FButton->SetHot(false);
  FButton->SetDown(false);
}

void TNxCustomButtonEdit::DoButtonClick() {
  if (FOnButtonClick.Assigned()) FOnButtonClick(this);
}

// Puts the button against the right edge at full client height, keeping its width: a client 117
// wide and a button of 21 place it at 96. Without a window there is no client size yet, so the
// button stays hidden.
void TNxCustomButtonEdit::PlaceButton() {
  Invalidate();
  if (!HandleAllocated()) return;
  Integer w = FButton->Width();
  FButton->SetBounds(ClientWidth() - w, 0, w, ClientHeight());
  FButton->SetVisible(true);
  FButton->Invalidate();
}

void TNxCustomButtonEdit::Resize() {
  TNxEdit::Resize();
  PlaceButton();
}

void TNxCustomButtonEdit::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_SIZE || Message.Msg == WM_WINDOWPOSCHANGED) {
    // The inherited handling goes first, so the button is placed by the new size.
    TNxEdit::Dispatch(Message);
    PlaceButton();
    return;
  }
  TNxEdit::Dispatch(Message);
}

void TNxCustomButtonEdit::MouseEnter() {
  TNxEdit::MouseEnter();
  // The pointer over any part of the edit lights the button, not just over the button itself.
  FButton->SetHot(true);
}

void TNxCustomButtonEdit::MouseLeave() {
  TNxEdit::MouseLeave();
  FButton->SetHot(false);
}

// ---------------------------------------------------------------------------------------------

TNxPopupEdit::TNxPopupEdit(TComponent* AOwner)
    : TNxPopupEdit(AOwner, [](TComponent* o) -> TNxPopupControl* { return new TNxPopupControl(o); }) {}

TNxPopupEdit::TNxPopupEdit(TComponent* AOwner, const TPopupFactory& MakePopup)
    : TNxCustomButtonEdit(AOwner, [](TComponent* o) -> TNxSmallButton* { return new TDropDownButton(o); },
                          MakePopup) {}

// FStyle is stored first because TextCursor, EditRect and DefaultPainting all read it. The list
// style makes the edit read-only; the drop-down style makes it writable again, whatever ReadOnly
// was before.
void TNxPopupEdit::SetStyle(TDropDownStyle Value) {
  FStyle = Value;
  SetReadOnly(Value == dsDropDownList);
  SetCursor(TextCursor());
  SetEditRect();
  Invalidate();
}

void TNxPopupEdit::SetHideFocus(bool Value) {
  FHideFocus = Value;
  Invalidate();
}

TRect TNxPopupEdit::EditRect() {
  // In the list style CustomPaint draws the text, so the window gets an empty rectangle for its
  // own.
  if (FStyle == dsDropDownList) return TRect{0, 0, 0, 0};
  return TNxCustomButtonEdit::EditRect();
}

// The flag changes before the popup is touched, so a call with the same value that comes back
// during showing or hiding ends at the first line. OnCloseUp fires after the popup is hidden and
// the button is up.
void TNxPopupEdit::SetDroppedDown(bool Value) {
  if (Value == FDroppedDown) return;
  FDroppedDown = Value;
  if (Value) {
    TPoint p = ClientToScreen(TPoint{-1, ClientHeight()});
    Popup()->Font()->Assign(Font());
    Popup()->SetWidth(Width());
    Popup()->SetText(Text());
    // Called after the common setup, so an override can replace the width or text just given, and
    // before the popup is shown.
    PreparePopup(p);
    Popup()->ShowAt(p.x, p.y);
  } else {
    Popup()->HidePopup();
    // Closed by a key or by hiding the edit the button saw no release while the list held the mouse.
    Button()->SetDown(false);
    DoCloseUp();
  }
}

void TNxPopupEdit::DoCloseUp() {
  if (FOnCloseUp.Assigned()) FOnCloseUp(this);
}

void TNxPopupEdit::DoSelect() {
  if (FOnSelect.Assigned()) FOnSelect(this);
}

void TNxPopupEdit::ButtonDown() { SetDroppedDown(true); }

void TNxPopupEdit::PopupSelected(Integer Index, const String& Text) {
  // OnSelect fires while the popup is still open. In this class the chosen text is not in the edit
  // yet; the combo box has set its index and text by then.
  DoSelect();
  TNxCustomButtonEdit::PopupSelected(Index, Text);
}

// Alt with up or down toggles the popup and consumes the key. Return closes an open popup but
// leaves Key as it is, so callers further on still see it.
void TNxPopupEdit::KeyDown(Word& Key, TShiftState Shift) {
  TNxCustomButtonEdit::KeyDown(Key, Shift);
  if ((Key == VK_UP || Key == VK_DOWN) && Shift.Contains(ssAlt)) {
    SetDroppedDown(!FDroppedDown);
    Key = 0;
  } else if (Key == VK_RETURN && FDroppedDown) {
    SetDroppedDown(false);
  }
}

void TNxPopupEdit::KeyPress(char& Key) {
  if (Key == 27 && FDroppedDown) {
    Popup()->Close();
    // The key is consumed and the inherited handling skipped, so what cancels the popup does
    // nothing else here.
    Key = 0;
    return;
  }
  TNxCustomButtonEdit::KeyPress(Key);
}

void TNxPopupEdit::MouseDown(TMouseButton Btn, TShiftState Shift, Integer X, Integer Y) {
  TNxCustomButtonEdit::MouseDown(Btn, Shift, X, Y);
  // A list-style edit has no text to click into, so a left press anywhere on it opens the popup
  // and shows the button pressed.
  if (FStyle == dsDropDownList && Btn == mbLeft && !FDroppedDown) {
    Button()->SetDown(true);
    SetDroppedDown(true);
  }
}

void TNxPopupEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_VISIBLECHANGED:
    case WM_SHOWWINDOW:
      // The popup is closed before the edit's own visibility change is handled, so it is not left
      // open over a hidden edit.
      if (FDroppedDown) SetDroppedDown(false);
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TNxCustomButtonEdit::Dispatch(Message);
      // The list-style face shows the focus by its colours, so it is painted again both when focus
      // comes and when it goes.
      Invalidate();
      return;
  }
  TNxCustomButtonEdit::Dispatch(Message);
}

// Paints the list-style face up to the button: highlight colours and an optional focus rectangle
// with the focus, the plain colour without it, then the text.
void TNxPopupEdit::CustomPaint() {
  TCanvas* cv = Canvas();
  TRect area = ClientRect();
  area.right -= Button()->Width();
  cv->Font()->Assign(Font());
  cv->Pen()->SetColor(InPlace() ? clHighlight : Color());
  if (Focused()) {
    cv->Brush()->SetColor(clHighlight);
    cv->Font()->SetColor(clHighlightText);
    cv->Rectangle(area);
    if (!FHideFocus) {
      TRect f = area;
      InflateRect(&f, -1, -1);
      RECT fr = f;
      DrawFocusRect(cv->Handle(), &fr);
    }
  } else {
    cv->Brush()->SetColor(Color());
    cv->FillRect(area);
  }
  TRect t{area.left + InnerMargins()->Left(), area.top + InnerMargins()->Top(), area.right - InnerMargins()->Right(),
          area.bottom - InnerMargins()->Bottom()};
  // A single border insets the text by the border width plus one on each side. With no border
  // width, a left margin of 2 starts the text at 3, or at 30 with the preview.
  if (BorderStyle() == bsSingle) InflateRect(&t, -(BorderWidth() + 1), -(BorderWidth() + 1));
  if (ShowPreview()) t.left += 27;
  // Set after the focus colours, so the disabled grey wins.
  if (!Enabled()) cv->Font()->SetColor(clGrayText);
  TGraphicsProvider::DrawTextFormatted(cv, t, BiDiMode(), Text(), false, VerticalAlignment(), Alignment());
}

// ---------------------------------------------------------------------------------------------

TNxComboBox::TNxComboBox(TComponent* AOwner)
    : TNxPopupEdit(AOwner, [](TComponent* o) -> TNxPopupControl* { return new TNxPopupList(o); }),
      FItems(std::make_unique<TStringList>()) {}

TNxComboBox::~TNxComboBox() { FItems->Clear(); }

// Stores any new value, selects the row in the list when it exists and rewrites the text. Setting
// the same index again returns at once and leaves the text alone.
void TNxComboBox::SetItemIndex(Integer Value) {
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  String text;
  if (Value >= 0 && Value < FItems->Count()) text = ItemsDisplayText(FItems->Strings(Value), FDisplayMode);
  if (Value >= 0 && Value < FItems->Count()) List()->SelectRow(Value);
  {
    // The text shown follows the index; an index outside the items empties it and stays.
    struct Restore {
      bool& Flag;
      bool Was;
      ~Restore() { Flag = Was; }
    } restore{FSettingIndex, FSettingIndex};
    // Without the flag, a change notice from SetText would look the text up again and could lose
    // the index: with the items a, b, a, choosing 2 would fall back to 0. The old value is put
    // back at the end of the block, even after an exception, so a nested call does not clear it
    // early.
    FSettingIndex = true;
    SetText(text);
  }
  if (ShowPreview()) Invalidate();
}

// Hands the list all its settings each time it opens. The property setters only store their
// values, so a change made while the list is open shows at the next opening.
void TNxComboBox::PreparePopup(TPoint) {
  TNxPopupList* l = List();
  l->SetListColor(FDropDownColor);
  l->SetHighlightTextColor(FHighlightTextColor);
  l->SetDisplayMode(FDisplayMode);
  l->SetItems(FItems.get());
  l->SetImages(FImages);
  l->SetItemHeight(FItemHeight);
  l->SetWidth(Width());
  // The height fits the items up to DropDownCount: with rows of 16, 3 items give 52 and 20 items
  // give 8 * 16 + 4 = 132. Items and row height are set before this, and the scroll range is
  // fitted after it.
  l->SetClientHeight(std::min(FDropDownCount, FItems->Count()) * FItemHeight + 4);
  l->FitScrollRange();
  l->SetItemIndex(FItemIndex);
  l->SetHotIndex(-1);
  if (FItemIndex >= 0) l->SelectRow(FItemIndex);
  l->SetShowImages(FImages != nullptr);
  l->SetSelectionColor(FSelectionColor);
}

// Takes the index from the list and ignores the argument. The index is set first, so the text is
// already right when OnSelect fires in the inherited call.
void TNxComboBox::PopupSelected(Integer, const String& Text) {
  SetItemIndex(List()->ItemIndex());
  TNxPopupEdit::PopupSelected(List()->ItemIndex(), Text);
}

void TNxComboBox::PaintPreviewContent(const TRect& R) {
  TNxPopupEdit::PaintPreviewContent(R);
  // The item index doubles as the image index, so an item beyond the end of the image list simply
  // has no picture.
  if (!FImages || FItemIndex < 0 || FItemIndex >= FImages->Count()) return;
  // Centred across the box: from 1 to 21 an image 16 wide starts at 1 + 10 - 8 = 3. The height is
  // measured against the whole client area, not the box.
  Integer x = R.left + (R.right - R.left) / 2 - FImages->Width() / 2;
  Integer h = ClientHeight(), ih = FImages->Height();
  Integer y = VerticalAlignment() == vaTop ? 0 : VerticalAlignment() == vaBottom ? h - ih : h / 2 - ih / 2;
  FImages->Draw(Canvas(), x, y, FItemIndex);
}

void TNxComboBox::TextChanged() {
  // Looking the text up makes sense only when the user can type and the text is the item itself;
  // in another display mode it may differ from the stored line.
  if (FSettingIndex || Style() != dsDropDown || FDisplayMode != dmDefault) return;
  // Typed text chooses the line it spells, and no line when it spells none.
  FItemIndex = FItems->IndexOf(Text());
}

void TNxComboBox::KeyDown(Word& Key, TShiftState Shift) {
  TNxPopupEdit::KeyDown(Key, Shift);
  // The inherited call has already used Alt with an arrow to toggle the list, so it must not move
  // the choice as well.
  if (Shift.Contains(ssAlt)) return;
  if (Key == VK_UP && FItemIndex > 0) {
    SetItemIndex(FItemIndex - 1);
    // The key is consumed only when the index moves; at either end it passes on. From -1, down
    // chooses item 0.
    Key = 0;
  } else if (Key == VK_DOWN && FItemIndex < FItems->Count() - 1) {
    SetItemIndex(FItemIndex + 1);
    Key = 0;
  }
}

bool TNxComboBox::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  TNxPopupEdit::DoMouseWheel(Shift, WheelDelta, MousePos);
  if (DroppedDown()) {
    // The wheel comes to the edit, which keeps the focus: the open list scrolls by it and the
    // line stays as chosen until a click or a key chooses another.
    List()->ScrollLines(-WheelDelta * Mouse->WheelScrollLines() / WHEEL_DELTA);
    return true;
  }
  // A closed combo box moves one item for each wheel message, whatever the size of the delta, and
  // stays put at the ends. It returns true even then, so the wheel does not go on to the parent.
  if (WheelDelta < 0 && FItemIndex < FItems->Count() - 1) SetItemIndex(FItemIndex + 1);
  if (WheelDelta > 0 && FItemIndex > 0) SetItemIndex(FItemIndex - 1);
  return true;
}

// An index read before its items is kept but shows no text, so the text is set again once loading
// is done. An index outside the items leaves it empty.
void TNxComboBox::Loaded() {
  TNxPopupEdit::Loaded();
  SetText(FItemIndex >= 0 && FItemIndex < FItems->Count() ? FItems->Strings(FItemIndex) : String());
}

// Registers the classes by name so that streamed forms can create them; it has to run before such
// a form is loaded.
void InitializeNxEdit() {
  RegisterClass(TNxEdit::StaticClass());
  RegisterClass(TNxComboBox::StaticClass());
  RegisterClasses({TNxSmallButton::StaticClass(), TNxExecuteButton::StaticClass(), TDropDownButton::StaticClass()});
}
