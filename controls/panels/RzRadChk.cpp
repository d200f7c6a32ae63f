/*
 * Draws a caption with a small state glyph next to it, and builds a three-state check box on that
 * painting. Paint composes background, glyph and caption in an off-screen bitmap and gets the
 * glyph picture from the descendant through SelectGlyphImage. The background is cached, and
 * messages that may alter it mark the cache stale before the base class handles them. User input
 * ends in Toggle and SetState, which stores the state, repaints and then raises Click. The action
 * link and ActionChange share FClicksDisabled to change the state without that Click.
 */
#include "RzRadChk.h"

#include "Menus.h"
#include "RzGrafx.h"
#include "Streaming.h"
#include "Themes.h"

// Each Default here repeats the initial value of the field in the header. Streaming leaves out a
// property that equals its default, so changing one of the two without the other would make a
// saved form load with a different value.
VC_IMPLEMENT_CLASS(TRzCustomGlyphButton) {
  using T = TRzCustomGlyphButton;
  c.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(taRightJustify);
  c.Property("CustomGlyphs", &T::CustomGlyphs, &T::SetCustomGlyphs);
  c.Property("DisabledColor", &T::DisabledColor, &T::SetDisabledColor).Default(clBtnFace).TypeName("TColor");
  c.Property("FillColor", &T::FillColor, &T::SetFillColor).Default(clWindow).TypeName("TColor");
  c.Property("FocusColor", &T::FocusColor, &T::SetFocusColor).Default(clWindow).TypeName("TColor");
  c.Property("FrameColor", &T::FrameColor, &T::SetFrameColor).Default(clBtnShadow).TypeName("TColor");
  c.Property("FrameController", &T::FrameController, &T::SetFrameController);
  c.Property("FrameControllerNotifications", &T::FrameControllerNotifications, &T::SetFrameControllerNotifications)
      .Default(AllFrameControllerNotifications());
  c.Property("HotTrackStyle", &T::HotTrackStyle, &T::SetHotTrackStyle).Default(htsInterior);
  c.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
  c.Property("ReadOnlyColor", &T::ReadOnlyColor, &T::SetReadOnlyColor).Default(clInfoBk).TypeName("TColor");
  c.Property("ReadOnlyColorOnFocus", &T::ReadOnlyColorOnFocus, &T::SetReadOnlyColorOnFocus).Default(false);
  c.Property("TabOnEnter", &T::TabOnEnter, &T::SetTabOnEnter).Default(false);
  c.Property("TransparentColor", &T::TransparentColor, &T::SetTransparentColor).Default(clOlive).TypeName("TColor");
  c.Property("UseCustomGlyphs", &T::UseCustomGlyphs, &T::SetUseCustomGlyphs).Default(false);
  c.Property("WinMaskColor", &T::WinMaskColor, &T::SetWinMaskColor).Default(clLime).TypeName("TColor");
}

TRzCustomGlyphButton::TRzCustomGlyphButton(TComponent* AOwner) : TRzCustomButton(AOwner) {
  // csSetCaption lets the caption follow the component's name until it is given its own text, and
  // csReplicatable allows the control's image to be painted onto another canvas.
  FControlStyle = FControlStyle + TControlStyle{csSetCaption, csReplicatable};
  FCustomGlyphs = std::make_unique<TBitmap>();
  // SetCustomGlyphs merely assigns the bitmap. This handler is what notices the new strip,
  // switches custom glyphs on and works out the cell size.
  FCustomGlyphs->SetOnChange(TNotifyEvent(this, &TRzCustomGlyphButton::CustomGlyphsChanged));
  FBackground = std::make_unique<TBitmap>();
}

TRzCustomGlyphButton::~TRzCustomGlyphButton() {
  // The controller must forget this button before its memory goes, or a later refresh would call
  // into a destroyed object. Notification has already cleared the pointer if the controller went
  // first.
  if (FFrameController) FFrameController->UnlinkControl(this);
}

// Generates the plain setters. Setting the present value again returns early and so costs no
// repaint.
#define RZ_GLYPH_SETTER(Name, Type, Field)           \
  void TRzCustomGlyphButton::Set##Name(Type Value) { \
    if (Value == Field) return;                      \
    Field = Value;                                   \
    Invalidate();                                    \
  }
RZ_GLYPH_SETTER(Alignment, TLeftRight, FAlignment)
RZ_GLYPH_SETTER(FillColor, TColor, FFillColor)
RZ_GLYPH_SETTER(FocusColor, TColor, FFocusColor)
RZ_GLYPH_SETTER(FrameColor, TColor, FFrameColor)
RZ_GLYPH_SETTER(DisabledColor, TColor, FDisabledColor)
RZ_GLYPH_SETTER(ReadOnly, bool, FReadOnly)
RZ_GLYPH_SETTER(ReadOnlyColor, TColor, FReadOnlyColor)
RZ_GLYPH_SETTER(TransparentColor, TColor, FTransparentColor)
RZ_GLYPH_SETTER(WinMaskColor, TColor, FWinMaskColor)
#undef RZ_GLYPH_SETTER

void TRzCustomGlyphButton::SetUseCustomGlyphs(bool Value) {
  // There is no early return for an unchanged flag, because CustomGlyphsChanged calls this with
  // true again when one strip replaces another and the cell size must then be worked out anew.
  FUseCustomGlyphs = Value;
  if (Value && FCellCount > 0) {
    // The strip holds its cells side by side. With the check box's nine cells, a strip 117 pixels
    // wide gives cells of 13; a width of 120 also gives 13, and the last 3 columns go unused.
    FGlyphWidth = FCustomGlyphs->Width() / FCellCount;
    FGlyphHeight = FCustomGlyphs->Height();
  } else {
    FGlyphWidth = FGlyphHeight = 13;
  }
  Invalidate();
}

void TRzCustomGlyphButton::CustomGlyphsChanged(TObject*) {
  // The strip decides the flag: a filled one turns custom glyphs on, even after they were switched
  // off, and an emptied one returns to the built-in 13-pixel glyph.
  SetUseCustomGlyphs(!FCustomGlyphs->Empty());
  FBackgroundStale = true;
  Invalidate();
}

void TRzCustomGlyphButton::SetTransparent(bool Value) {
  // Marked before the base call, so that a repaint started in there already captures a new
  // background.
  FBackgroundStale = true;
  TRzCustomButton::SetTransparent(Value);
}

void TRzCustomGlyphButton::SetFrameController(TRzFrameController* Value) {
  RelinkFrameController(this, this, FFrameController, Value);
}

void TRzCustomGlyphButton::DefineProperties(TFiler& Filer) {
  TRzCustomButton::DefineProperties(Filer);
  // old layouts name hot tracking "Flat"
  Filer.DefineProperty("Flat", [this](TReader& r) { SetHotTrack(r.ReadBoolean()); }, nullptr, false);
}

void TRzCustomGlyphButton::Notification(TComponent* AComponent, TOperation Operation) {
  TRzCustomButton::Notification(AComponent, Operation);
  // Clears the pointer when the controller is freed, since RefreshFromController and the
  // destructor would otherwise use a dead object.
  if (Operation == opRemove && AComponent == FFrameController) FFrameController = nullptr;
}

void TRzCustomGlyphButton::RefreshFromController() {
  if (!FFrameController || !FFrameController->FrameVisible()) return;
  // The colours copied below are used by the hot-tracking branch of the check box's
  // SelectGlyphImage; the plain branch lets Windows draw the box and ignores them.
  SetHotTrack(true);
  auto has = [this](TRzFrameControllerProperty p) { return FFrameControllerNotifications.Contains(p); };
  // The fields are written directly instead of through their setters, so the whole refresh needs
  // the one Invalidate at the end. Properties missing from the notification set keep the button's
  // own values.
  if (has(fcpColor)) FFillColor = FFrameController->Color();
  if (has(fcpFrameColor)) FFrameColor = FFrameController->FrameColor();
  if (has(fcpFocusColor)) FFocusColor = FFrameController->FocusColor();
  if (has(fcpDisabledColor)) FDisabledColor = FFrameController->DisabledColor();
  if (has(fcpReadOnlyColor)) FReadOnlyColor = FFrameController->ReadOnlyColor();
  if (has(fcpReadOnlyColorOnFocus)) FReadOnlyColorOnFocus = FFrameController->ReadOnlyColorOnFocus();
  if (has(fcpFrameHotTrack)) FHotTrackStyle = FFrameController->FrameHotTrack() ? htsFrame : htsInterior;
  // Must come after the style is taken over, because it tests the new FHotTrackStyle.
  if (has(fcpFrameHotColor) && FHotTrackStyle == htsFrame) SetHotTrackColor(FFrameController->FrameHotColor());
  Invalidate();
}

TRect TRzCustomGlyphButton::GlyphRect() const {
  // Alignment names the side of the caption, not of the glyph. Reading left to right,
  // taRightJustify compares false with true and gives x = 0, so the glyph is at the left. Reading
  // right to left, the same setting puts it at the right edge.
  Integer x = UseRightToLeftReading() == (FAlignment == taRightJustify) ? Width() - FGlyphWidth : 0;
  // For a height of 30 and a glyph of 13, top alignment gives y = 2, centre gives 17 / 2 = 8 and
  // bottom gives 15.
  Integer y = AlignmentVertical() == avTop      ? 2
              : AlignmentVertical() == avCenter ? (Height() - FGlyphHeight) / 2
                                                : Height() - FGlyphHeight - 2;
  return TRect{x, y, x + FGlyphWidth, y + FGlyphHeight};
}

void TRzCustomGlyphButton::CopyGlyphCell(Integer Index, TBitmap* Target, Integer Height, Integer Width,
                                          TBitmap* Strip) {
  // Cells lie in one row, so the source moves by whole widths: index 4 with 13-pixel cells starts
  // at x = 52.
  BitBlt(Target->Canvas()->Handle(), 0, 0, Width, Height, Strip->Canvas()->Handle(), Index * Width, 0, SRCCOPY);
}

void TRzCustomGlyphButton::ComposeGlyph(TCanvas* Canvas) {
  TRect g = GlyphRect();
  Integer w = FGlyphWidth, h = FGlyphHeight;
  TBitmap image;
  image.SetSize(w, h);
  SelectGlyphImage(&image);
  TBitmap glyph;
  glyph.SetSize(w, h);
  if (Transparent()) {
    // Canvas already holds the button's background, so the part under the glyph is copied first
    // and shows through wherever the image has the key colour.
    BitBlt(glyph.Canvas()->Handle(), 0, 0, w, h, Canvas->Handle(), g.left, g.top, SRCCOPY);
    TColor key = ThemeServices()->ThemesEnabled() ? clBtnFace : FTransparentColor;
    StretchTransparentBitmap(glyph.Canvas(), &image, TRect{0, 0, w, h}, key, TRect{0, 0, w, h});
  } else {
    glyph.Canvas()->Brush()->SetColor(Color());
    // BrushCopy replaces the pixels of TransparentColor with the brush colour, so an opaque button
    // shows its own Color there.
    glyph.Canvas()->BrushCopy(TRect{0, 0, w, h}, &image, TRect{0, 0, w, h}, FTransparentColor);
  }
  if (FUseCustomGlyphs) {
    // custom cells may show the window colour through their mask colour
    TBitmap masked;
    masked.SetSize(w, h);
    masked.Canvas()->Brush()->SetColor(clWindow);
    masked.Canvas()->BrushCopy(TRect{0, 0, w, h}, &glyph, TRect{0, 0, w, h}, FWinMaskColor);
    BitBlt(glyph.Canvas()->Handle(), 0, 0, w, h, masked.Canvas()->Handle(), 0, 0, SRCCOPY);
    // The hook sees the finished glyph while it is still off screen, so whatever an override draws
    // reaches the control with the copy below.
    if (Transparent()) AfterTransparentGlyph(&glyph);
  }
  BitBlt(Canvas->Handle(), g.left, g.top, w, h, glyph.Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TRzCustomGlyphButton::Paint() {
  Integer W = Width(), H = Height();
  if (W <= 0 || H <= 0) return;
  // The cached background is rebuilt when it was marked stale or the size no longer fits; other
  // paints, such as a change of state, reuse it.
  if (FBackgroundStale || FBackground->Width() != W || FBackground->Height() != H) {
    FBackground->SetSize(W, H);
    if (Transparent()) {
      // The canvas still shows what lies behind the button at this point. It has to be captured
      // before the final copy below, or the old glyph and caption would become part of the
      // background.
      BitBlt(FBackground->Canvas()->Handle(), 0, 0, W, H, Canvas()->Handle(), 0, 0, SRCCOPY);
    } else {
      FBackground->Canvas()->Brush()->SetColor(Color());
      FBackground->Canvas()->FillRect(TRect{0, 0, W, H});
    }
    FBackgroundStale = false;
  }
  TBitmap buf;
  buf.SetSize(W, H);
  TCanvas* c = buf.Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetColor(Color());
  BitBlt(c->Handle(), 0, 0, W, H, FBackground->Canvas()->Handle(), 0, 0, SRCCOPY);
  ComposeGlyph(c);
  TRect r{1, 1, W - 1, H - 1};
  bool glyphLeft = GlyphRect().left == 0;
  // Leaves a gap of 4 pixels beside the glyph. In a button 115 wide with a 13-pixel glyph the
  // caption runs from 18 to 114 when the glyph is at the left, and from 1 to 97 when it is at the
  // right.
  if (glyphLeft) r.left += FGlyphWidth + 4;
  else r.right -= FGlyphWidth + 4;
  UINT flags = DT_WORDBREAK | DT_EXPANDTABS | (UseRightToLeftReading() ? DT_RIGHT : 0);
  String text = Caption();
  if (!text.empty()) {
    PaintCaption3D(c, r, flags);
    if (Focused()) {
      // DT_CALCRECT writes the measured size into the rectangle, so a copy is used and r keeps the
      // whole caption area.
      RECT m = r;
      ::DrawText(c->Handle(), text.c_str(), -1, &m, DT_CALCRECT | flags);
      Integer h = m.bottom - m.top;
      TRect f = r;
      // The frame's height is that of the wrapped text, placed at the top, middle or bottom of the
      // caption area to match the vertical alignment.
      if (AlignmentVertical() == avTop) f.bottom = f.top + h;
      else if (AlignmentVertical() == avCenter) f.top = (r.top + r.bottom - h) / 2, f.bottom = f.top + h;
      else f.top = f.bottom - h - 1;
      InflateRect(&f, 1, 1);
      // The frame hugs a short caption but never exceeds the area. A text 60 pixels wide gets a
      // frame of 63, and a caption that wraps over several lines gets the full width. Accelerator
      // marks are removed first because they are not drawn as characters.
      Integer want = SmallerOf(f.right - f.left, c->TextWidth(Trim(StripAccelerators(text))) + 3);
      if (UseRightToLeftReading()) f.left = f.right - want;
      else f.right = f.left + want;
      PaintDottedFocusFrame(c, f);
    }
  }
  // The control is updated in a single copy, so the steps of the composition are not seen as
  // flicker.
  BitBlt(Canvas()->Handle(), 0, 0, W, H, c->Handle(), 0, 0, SRCCOPY);
}

void TRzCustomGlyphButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
    case WM_SIZE:
    case CM_ENABLEDCHANGED:
    case CM_PARENTCOLORCHANGED:
    case CM_COLORCHANGED:
      // Set before the message goes to the base class, so a repaint that the handling causes does
      // not reuse the old background.
      FBackgroundStale = true;
      break;
    default: break;
  }
  TRzCustomButton::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TRzCustomCheckBox) {
  using T = TRzCustomCheckBox;
  c.Property("AlignmentVertical", &T::AlignmentVertical, &T::SetAlignmentVertical).Default(avTop);
  c.Property("AllowGrayed", &T::AllowGrayed, &T::SetAllowGrayed).Default(false);
  c.Property("Checked", &T::Checked, &T::SetChecked).Default(false).Stored(&T::IsCheckedStored);
  // State is published beside Checked because Checked is false for a grayed box and could not
  // bring that state back.
  c.Property("State", &T::State, &T::SetState).Default(cbUnchecked);
  c.Property("TabStop", &T::TabStop, &T::SetTabStop).Default(true);
}

VC_IMPLEMENT_CLASS(TRzCheckBox) { c.Property("Action", &TControl::Action, &TControl::SetAction); }

TRzCustomCheckBox::TRzCustomCheckBox(TComponent* AOwner) : TRzCustomGlyphButton(AOwner) {
  SetAlignmentVertical(avTop);
  // Three states in three looks: normal, pressed and disabled. SelectGlyphImage counts on this
  // layout, and the number must be set before a strip arrives, because the cell width is divided
  // by it.
  SetCellCount(9);
  SetHotTrackColor(RGB(240, 155, 20));
  SetParentColor(true);
}

void TRzCustomCheckBox::SetState(TCheckBoxState Value) {
  // Returning on an unchanged state keeps an assignment of the same value from raising Click.
  if (Value == FState) return;
  FState = Value;
  RefreshState();
  // Comes last, so a handler finds the new state stored and drawn. An assignment in code raises
  // Click as well, unless FClicksDisabled is set.
  if (!FClicksDisabled) Click();
}

void TRzCustomCheckBox::Toggle() {
  // read-only refuses the mouse, Space and the accelerator alike
  if (ReadOnly()) return;
  // The cycle is unchecked, grayed, checked, unchecked, with the gray step left out unless
  // AllowGrayed is set. A box that code made gray still moves on to checked.
  switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TRzCustomCheckBox::ActOnRelease() { Toggle(); }

void TRzCustomCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  FUsedByMouse = true;
  TRzCustomGlyphButton::MouseDown(Button, Shift, X, Y);
}

void TRzCustomCheckBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TRzCustomGlyphButton::MouseUp(Button, Shift, X, Y);
  FUsedByMouse = true;
}

void TRzCustomCheckBox::KeyDown(Word& Key, TShiftState Shift) {
  TRzCustomGlyphButton::KeyDown(Key, Shift);
  if (ReadOnly()) return;
  if (Key == VK_ESCAPE) {
    FKeyToggle = false;
    SetShowDown(false);
    Repaint();
  } else if (Key == VK_SPACE) {
    // Space merely arms the toggle and shows the box pressed; KeyUp carries it out. Escape in
    // between disarms it, so releasing Space then changes nothing.
    FKeyToggle = true;
    SetShowDown(true);
    Repaint();
  }
}

void TRzCustomCheckBox::KeyUp(Word& Key, TShiftState Shift) {
  TRzCustomGlyphButton::KeyUp(Key, Shift);
  if (Key != VK_SPACE || ReadOnly()) return;
  SetShowDown(false);
  // A Space whose press went to another control arrives here unarmed and is ignored.
  if (FKeyToggle) {
    // Cleared before Toggle, because Toggle can run a Click handler, which may itself cause more
    // key handling.
    FKeyToggle = false;
    Toggle();
  }
  Repaint();
}

void TRzCustomCheckBox::KeyPress(char& Key) {
  if (TabOnEnter() && Key == '\r') {
    // Enter is swallowed and a Tab key press is posted in its place. Posting lets this keystroke
    // finish before the focus moves.
    Key = 0;
    PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
    return;
  }
  TRzCustomGlyphButton::KeyPress(Key);
}

void TRzCustomCheckBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<Word>(Message.WParam), Caption()) && CanFocus()) {
        SetFocus();
        // The focus may be refused, for example when the control being left keeps it, and then the
        // box must not change. The result of 1 still reports the accelerator as handled.
        if (Focused()) Toggle();
        Repaint();
        Message.Result = 1;
        return;
      }
      TRzCustomGlyphButton::Dispatch(Message);
      return;
    case CM_EXIT:
      TRzCustomGlyphButton::Dispatch(Message);
      // Once the focus has gone, the release of Space is sent elsewhere, so the pressed look is
      // taken back here.
      SetShowDown(false);
      Repaint();
      return;
    default: TRzCustomGlyphButton::Dispatch(Message);
  }
}

void TRzCustomCheckBox::SelectGlyphImage(TBitmap* Bitmap) {
  Integer w = FGlyphWidth, h = FGlyphHeight;
  TRect r{0, 0, w, h};
  if (UseCustomGlyphs()) {
    // Cells 0 to 2 are the normal states, 3 to 5 the pressed ones and 6 to 8 the disabled ones, in
    // the order unchecked, checked, grayed. A pressed checked box uses 1 + 3 = 4, a disabled
    // grayed one 6 + 2 = 8, whether or not it is pressed.
    Integer cell = !Enabled() ? 6 + FState : FState + (ShowDown() ? 3 : 0);
    CopyGlyphCell(cell, Bitmap, h, w, CustomGlyphs());
    return;
  }
  if (HotTrack()) {
    TCheckGlyphColors c;
    // With htctActual the hot colour is the frame and a mix with white is the fill. Otherwise the
    // fill is derived from the opposite hue and the frame is a darker shade of that fill.
    if (HotTrackColorType() == htctActual) {
      c.HotFrame = HotTrackColor();
      c.HotFill = MixColors(clWhite, HotTrackColor(), 190);
    } else {
      c.HotFill = OppositeHueColor(HotTrackColor(), 180);
      c.HotFrame = DarkenColor(c.HotFill, 30);
    }
    c.ReadOnlyColor = ReadOnlyColor();
    c.ReadOnlyColorOnFocus = ReadOnlyColorOnFocus();
    c.ReadOnly = ReadOnly();
    c.Disabled = DisabledColor();
    c.Focus = FocusColor();
    c.Fill = FillColor();
    c.Check = HighlightColor();
    c.Frame = FrameColor();
    c.HotTrackStyle = HotTrackStyle();
    c.Focused = Focused();
    // The order of the tests sets the precedence: disabled beats pressed, and pressed beats the
    // mouse being over the box.
    Integer display = !Enabled() ? 3 : ShowDown() ? 1 : MouseOver() ? 2 : 0;
    PaintCheckGlyph(Bitmap->Canvas(), r, FState, c, display);
    return;
  }
  UINT state = DFCS_BUTTONCHECK;
  if (FState == cbChecked) state |= DFCS_CHECKED;
  // Windows draws the gray look for a three-state button that is also marked checked, so both
  // flags are needed.
  if (FState == cbGrayed) state |= DFCS_CHECKED | DFCS_BUTTON3STATE;
  if (ShowDown()) state |= DFCS_PUSHED;
  if (!Enabled()) state |= DFCS_INACTIVE;
  RECT rr = r;
  DrawFrameControl(Bitmap->Canvas()->Handle(), &rr, DFC_BUTTON, state);
}

TRzCheckedActionLink::TRzCheckedActionLink(TRzCustomGlyphButton* AClient)
    : TControlActionLink(AClient), FButton(AClient) {}

bool TRzCheckedActionLink::IsCheckedLinked() const {
  TCustomAction* a = CustomAction();
  // The link holds only while box and action agree. Once the box has been changed on its own,
  // later changes of the action's Checked are not passed on to it.
  return TControlActionLink::IsCheckedLinked() && a && FButton->Checked() == a->Checked();
}

void TRzCheckedActionLink::SetChecked(bool Value) {
  if (!IsCheckedLinked()) return;
  // The action is already changing, so the box follows silently; a Click here could execute the
  // action again. The catch block lifts the block before rethrowing, otherwise the box would stay
  // mute after an exception.
  FButton->FClicksDisabled = true;
  try {
    FButton->SetChecked(Value);
  } catch (...) {
    FButton->FClicksDisabled = false;
    throw;
  }
  FButton->FClicksDisabled = false;
}

bool TRzCustomCheckBox::IsCheckedStored() const {
  TActionLink* link = ActionLink();
  // A box that has drifted from its action counts as unlinked, and its own Checked is then stored.
  return !link || !link->IsCheckedLinked();
}

TControlActionLink* TRzCustomCheckBox::CreateActionLink() { return new TRzCheckedActionLink(this); }

void TRzCustomCheckBox::ActionChange(TObject* Sender, bool CheckDefaults) {
  TRzCustomGlyphButton::ActionChange(Sender, CheckDefaults);
  // With CheckDefaults set, a box that is already checked keeps its state; otherwise the action's
  // value is taken over.
  if (auto* a = dynamic_cast<TCustomAction*>(Sender))
    if (!CheckDefaults || !Checked()) {
      // The box's own OnClick sees the change; with none, Click would execute the action, which
      // taking the action on must never do.
      const bool ownHandler = OnClick().Assigned() && !(OnClick() == a->OnExecute());
      // The earlier value is restored instead of plain false, so a caller that had already blocked
      // clicks keeps its block.
      const bool wasDisabled = FClicksDisabled;
      if (!ownHandler) FClicksDisabled = true;
      try {
        SetChecked(a->Checked());
      } catch (...) {
        FClicksDisabled = wasDisabled;
        throw;
      }
      FClicksDisabled = wasDisabled;
    }
}

// Registration lets the streaming system create the class from its name in a form. The custom base
// classes are not registered.
void InitializeRzRadChk() { RegisterClass(TRzCheckBox::StaticClass()); }
