/*
 * Turns mouse, keyboard and group messages into a button state and paints the bitmap that belongs
 * to it. The input handlers arm FPressed on a press, and FinishClick settles FDown and FState on
 * release before it raises the click. Buttons that share a nonzero group index reach each other
 * through a message their parent broadcasts, so no button keeps a list of its siblings. A change
 * in the bitmap set comes back to the button, which may then resize itself to the Up picture.
 * Painting builds the whole face in a buffer and copies it to the screen in one step.
 */
#include "RzBmpBtn.h"

#include "Forms.h"
#include "Menus.h"
#include "RzGrafx.h"

VC_IMPLEMENT_CLASS(TRzButtonBitmaps) {
  using T = TRzButtonBitmaps;
  c.Property("Up", &T::Up, &T::SetUp);
  c.Property("UpAndFocused", &T::UpAndFocused, &T::SetUpAndFocused);
  c.Property("Disabled", &T::Disabled, &T::SetDisabled);
  c.Property("Down", &T::Down, &T::SetDown);
  c.Property("StayDown", &T::StayDown, &T::SetStayDown);
  c.Property("Hot", &T::Hot, &T::SetHot);
  c.Property("TransparentColor", &T::TransparentColor, &T::SetTransparentColor).TypeName("TColor");
}

TRzButtonBitmaps::TRzButtonBitmaps() {
  // Each bitmap reports to the same handler, so editing a picture in place reaches the owner just
  // as replacing it does.
  for (auto* b : {&FUp, &FUpAndFocused, &FDisabled, &FDown, &FStayDown, &FHot}) {
    *b = std::make_unique<TBitmap>();
    (*b)->SetOnChange(TNotifyEvent(this, &TRzButtonBitmaps::Changed));
  }
}

TRzButtonBitmaps::~TRzButtonBitmaps() = default;

// Copies picture by picture through the virtual setters, so both sets keep their own bitmaps. A
// source of another class is left to the base.
void TRzButtonBitmaps::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TRzButtonBitmaps*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  SetUp(s->Up());
  SetUpAndFocused(s->UpAndFocused());
  SetDisabled(s->Disabled());
  SetDown(s->Down());
  SetStayDown(s->StayDown());
  SetHot(s->Hot());
  SetTransparentColor(s->TransparentColor());
}

void TRzButtonBitmaps::SetTransparentColor(TColor Value) {
  if (Value == FTransparentColor) return;
  FTransparentColor = Value;
  Changed(this);
}

void TRzButtonBitmaps::Changed(TObject*) {
  // The sender handed on is the set, not the bitmap that changed.
  if (FOnChange.Assigned()) FOnChange(this);
}

namespace {

bool HasImage(TBitmap* b) { return b && !b->Empty(); }

// The checkerboard behind a held-down button, shared by all bitmap buttons.
struct TDownPattern {
  // Counts the living buttons. The constructor adds one, and the destructor that brings it back to
  // 0 frees the bitmap.
  int Users = 0;
  std::unique_ptr<TBitmap> Bitmap;
};
TDownPattern& DownPattern() {
  static TDownPattern pattern;
  return pattern;
}
// Built on first use. Pixels whose x and y are both even or both odd are white, so (0,0) and (1,1)
// are white and (1,0) has the face colour.
TBitmap* DownPatternBitmap() {
  auto& p = DownPattern();
  if (!p.Bitmap) {
    p.Bitmap = std::make_unique<TBitmap>();
    p.Bitmap->SetSize(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) p.Bitmap->Canvas()->SetPixels(x, y, (x % 2) == (y % 2) ? clWhite : clBtnFace);
  }
  return p.Bitmap.get();
}

}  // namespace

// The defaults repeat the initial values of the fields and of the constructor. They have to stay
// equal, because a property at its default is not written to the form stream and gets its value
// from construction on loading.
VC_IMPLEMENT_CLASS(TRzBmpButton) {
  using T = TRzBmpButton;
  c.Property("AllowAllUp", &T::AllowAllUp, &T::SetAllowAllUp).Default(false);
  c.Property("Bitmaps", &T::Bitmaps, &T::SetBitmaps);
  c.Property("ButtonBorder", &T::ButtonBorder, &T::SetButtonBorder).Default(bbNone);
  c.Property("ButtonSize", &T::ButtonSize, &T::SetButtonSize).Default(bszButtonToBitmap);
  c.Property("ButtonStyle", &T::ButtonStyle, &T::SetButtonStyle).Default(bsAutoDetect);
  c.Property("CaptionDownOffset", &T::CaptionDownOffset, &T::SetCaptionDownOffset).Default(1);
  c.Property("Down", &T::Down, &T::SetDown).Default(false);
  c.Property("GroupIndex", &T::GroupIndex, &T::SetGroupIndex).Default(0);
  c.Property("Layout", &T::Layout, &T::SetLayout).Default(blGlyphLeft);
  c.Property("Margin", &T::Margin, &T::SetMargin).Default(-1);
  c.Property("ModalResult", &T::ModalResult, &T::SetModalResult).Default(0);
  c.Property("ShowDownPattern", &T::ShowDownPattern, &T::SetShowDownPattern).Default(true);
  c.Property("ShowFocus", &T::ShowFocus, &T::SetShowFocus).Default(true);
  c.Property("Spacing", &T::Spacing, &T::SetSpacing).Default(4);
  c.Property("TabStop", &T::TabStop, &T::SetTabStop).Default(true);
}

TRzBmpButton::TRzBmpButton(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks};
  SetBounds(0, 0, 80, 30);
  FBitmaps = std::make_unique<TRzButtonBitmaps>();
  FBitmaps->SetOnChange(TNotifyEvent(this, &TRzBmpButton::BitmapsChanged));
  SetColor(clBtnFace);
  FParentColor = false;
  SetParentFont(true);
  SetTabStop(true);
  ++DownPattern().Users;
}

TRzBmpButton::~TRzBmpButton() {
  if (--DownPattern().Users == 0) DownPattern().Bitmap.reset();
}

bool TRzBmpButton::NewBevel() const {
  return FButtonStyle == bsNew || (FButtonStyle == bsAutoDetect && NewStyleControls());
}

void TRzBmpButton::FitToBitmap() {
  // While loading, the border and size mode may still be on their way, so the fit waits for
  // Loaded. Without an Up picture there is no size to take.
  if (ComponentState().Contains(csLoading) || FButtonSize == bszNeither || !HasImage(FBitmaps->Up())) return;
  if (FButtonSize == bszButtonToBitmap) {
    // Border pixels on one side. A 32 x 20 Up picture makes the button 34 x 22 with bbSingle, and
    // with bbButton 36 x 24 or, for the older bevel, 38 x 26.
    Integer b = FButtonBorder == bbNone ? 0 : FButtonBorder == bbSingle ? 1 : NewBevel() ? 2 : 3;
    Integer w = FBitmaps->Up()->Width() + 2 * b, h = FBitmaps->Up()->Height() + 2 * b;
    // Resizing sends WM_SIZE, which calls this method again. The comparison ends that loop, as the
    // second pass finds the size already right.
    if (w != Width() || h != Height()) TCustomControl::SetBounds(Left(), Top(), w, h);
  }
  Invalidate();
}

void TRzBmpButton::Loaded() {
  TCustomControl::Loaded();
  FitToBitmap();
}

void TRzBmpButton::BitmapsChanged(TObject*) {
  if (FButtonSize == bszButtonToBitmap) FitToBitmap();
  else Invalidate();
}

// The field is stored before Extra runs, because FitToBitmap and AnnounceToGroup read the new
// value from it. Setting an equal value does nothing.
#define RZ_BMP_SETTER(Name, Type, Field, Extra) \
  void TRzBmpButton::Set##Name(Type Value) {    \
    if (Value == Field) return;                 \
    Field = Value;                              \
    Extra;                                      \
    Invalidate();                               \
  }
// The announcement lets the siblings take over the new flag, so the whole group follows one
// AllowAllUp.
RZ_BMP_SETTER(AllowAllUp, bool, FAllowAllUp, AnnounceToGroup())
RZ_BMP_SETTER(ButtonBorder, TButtonBorder, FButtonBorder, FitToBitmap())
RZ_BMP_SETTER(ButtonSize, TBtnSize, FButtonSize, FitToBitmap())
RZ_BMP_SETTER(ButtonStyle, TButtonStyle, FButtonStyle, FitToBitmap())
RZ_BMP_SETTER(CaptionDownOffset, Integer, FCaptionDownOffset, )
RZ_BMP_SETTER(GroupIndex, Integer, FGroupIndex, AnnounceToGroup())
RZ_BMP_SETTER(Layout, TButtonLayout, FLayout, )
RZ_BMP_SETTER(ShowDownPattern, bool, FShowDownPattern, )
RZ_BMP_SETTER(ShowFocus, bool, FShowFocus, )
RZ_BMP_SETTER(Spacing, Integer, FSpacing, )
#undef RZ_BMP_SETTER

void TRzBmpButton::SetMargin(Integer Value) {
  // -1 asks for centred content; lower values are ignored.
  if (Value < -1 || Value == FMargin) return;
  FMargin = Value;
  Invalidate();
}

void TRzBmpButton::SetDown(bool Value) {
  // Outside a group a button cannot be held, so a request for down becomes one for up.
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  if (FDown && !FAllowAllUp) return;  // a held button is released only by another
  FDown = Value;
  FState = Value ? stExclusive : stUp;
  Invalidate();
  // Runs after FDown is stored, since the siblings ask the sender for Down() and release
  // themselves only if it is true.
  if (Value) AnnounceToGroup();
}

// The message carries the group index and this button's address, by which receivers tell the
// sender from the others. Without a group or a parent there is nobody to tell, and only the
// pressed look is dropped.
void TRzBmpButton::AnnounceToGroup() {
  if (FGroupIndex != 0 && Parent()) {
    TMessage m = MakeMessage(CM_RZBUTTONPRESSED, static_cast<WPARAM>(FGroupIndex), reinterpret_cast<LPARAM>(this));
    Parent()->Broadcast(m);
  } else {
    FState = stUp;
  }
}

void TRzBmpButton::Click() {
  // The form gets its result before the click handler runs, so the handler can still replace it.
  if (auto* form = dynamic_cast<TCustomForm*>(GetParentForm())) form->SetModalResult(FModalResult);
  TCustomControl::Click();
}

void TRzBmpButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Enabled() && !Focused() && HandleAllocated() && IsWindowVisible(Handle())) SetFocus();
  // The press counts only once the button has the focus. A held button keeps its look but is armed
  // too, so that a release can toggle it.
  if (Button == mbLeft && Enabled() && Focused()) {
    if (!FDown) {
      FState = stDown;
      Repaint();
    }
    FPressed = true;
  }
}

void TRzBmpButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!FPressed) return;
  // A held button looks held wherever the pointer goes. Any other looks pressed only while the
  // pointer is over it, so dragging off shows that the click would be dropped.
  TState s = FDown ? stExclusive : Inside(X, Y) ? stDown : stUp;
  if (s != FState) {
    FState = s;
    Repaint();
  }
}

void TRzBmpButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (!FPressed) return;
  FPressed = false;
  bool inside = Inside(X, Y);
  // Announces the state from before the toggle. If this button is not held yet, siblings keep
  // theirs; they are released by the second announcement, from SetDown, and only if the pointer
  // was inside.
  AnnounceToGroup();
  FinishClick(inside);
}

void TRzBmpButton::FinishClick(bool Inside) {
  if (FGroupIndex == 0) {
    FState = stUp;
    Repaint();
  } else if (Inside) {
    // a held button released by itself only with AllowAllUp
    bool was = FDown;
    SetDown(!FDown);
    // With AllowAllUp off, SetDown(false) refuses and leaves FDown true. The held look then has to
    // be put back, because the press handling may have set another one.
    if (was && FDown) FState = stExclusive;
    Repaint();
  } else if (FDown) {
    FState = stExclusive;
    Repaint();
  } else {
    FState = stUp;
    Repaint();
  }
  // The click comes last, so its handler finds FDown and FState settled.
  if (Inside) Click();
}

void TRzBmpButton::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_RETURN) {
    // Return clicks at once and leaves a group button's FDown alone. Space only arms the press,
    // and KeyUp completes it.
    Click();
  } else if (Key == VK_SPACE && Enabled()) {
    if (!FDown) FState = stDown;
    Repaint();
    FPressed = true;
  }
}

void TRzBmpButton::KeyUp(Word& Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  if (!FPressed) return;
  FPressed = false;
  FState = stUp;
  // A key has no position, so its release counts as inside the button.
  FinishClick(true);
}

void TRzBmpButton::MouseEnter() {
  FHot = true;
  TCustomControl::MouseEnter();
  // Without a Hot picture the face does not depend on the pointer, and a repaint would be wasted.
  if (HasImage(FBitmaps->Hot())) Invalidate();
}

void TRzBmpButton::MouseLeave() {
  FHot = false;
  TCustomControl::MouseLeave();
  if (HasImage(FBitmaps->Hot())) Invalidate();
}

void TRzBmpButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_RZBUTTONPRESSED: {
      auto* sender = reinterpret_cast<TRzBmpButton*>(Message.LParam);
      if (static_cast<Integer>(Message.WParam) == FGroupIndex && sender != this) {
        // A sender that is not held releases nobody. The fields are written directly because
        // SetDown would refuse the release while AllowAllUp is off.
        if (sender->Down() && FDown) {
          FDown = false;
          FState = stUp;
          Invalidate();
        }
        // Stored without the setter, which would broadcast again and set the group answering
        // itself.
        FAllowAllUp = sender->AllowAllUp();
      }
      return;
    }
    case WM_SETFOCUS:
      // Focus selects the UpAndFocused face and the focus rectangle, so both focus messages record
      // the new state and ask for a repaint.
      FFocused = true;
      TCustomControl::Dispatch(Message);
      Invalidate();
      return;
    case WM_KILLFOCUS:
      FFocused = false;
      TCustomControl::Dispatch(Message);
      Invalidate();
      return;
    case WM_SIZE:
      // With bszButtonToBitmap a size given from outside snaps back to that of the Up picture.
      FitToBitmap();
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<Word>(Message.WParam), Caption()) && Enabled()) {
        Click();
        // A nonzero result tells the sender that the accelerator has been used.
        Message.Result = 1;
        return;
      }
      TCustomControl::Dispatch(Message);
      return;
    case WM_LBUTTONDBLCLK:
      TCustomControl::Dispatch(Message);
      if (FDown) DblClick();
      return;
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
    case CM_SYSCOLORCHANGE:
      TCustomControl::Dispatch(Message);
      Invalidate();
      return;
    default: TCustomControl::Dispatch(Message);
  }
}

namespace {

// A monochrome mask of a face whose set bits are the face's black pixels. A monochrome face is
// first turned to colour: its clear bits in the font colour, its set bits white.
std::unique_ptr<TBitmap> BlackPixelMaskOf(TBitmap* AFace) {
  const Integer w = AFace->Width(), h = AFace->Height();
  TBitmap colour;
  colour.SetSize(w, h);
  HDC cdc = colour.Canvas()->Handle();
  SetTextColor(cdc, ColorToRGB(colour.Canvas()->Font()->Color()));
  SetBkColor(cdc, RGB(255, 255, 255));
  BitBlt(cdc, 0, 0, w, h, AFace->Canvas()->Handle(), 0, 0, SRCCOPY);
  auto mask = std::make_unique<TBitmap>();
  mask->SetMonochrome(true);
  mask->SetSize(w, h);
  // Turning colour into monochrome sets the bits of the source's background colour.
  SetBkColor(cdc, RGB(0, 0, 0));
  BitBlt(mask->Canvas()->Handle(), 0, 0, w, h, cdc, 0, 0, SRCCOPY);
  return mask;
}

}  // namespace

// The result is borrowed: it belongs to the bitmap set or, for a made-up disabled face, to
// Generated, which the caller must keep until drawing is done. Null means there is no picture to
// draw.
TBitmap* TRzBmpButton::FaceBitmap(std::unique_ptr<TBitmap>& Generated) {
  TRzButtonBitmaps* b = FBitmaps.get();
  if (!HasImage(b->Up()) && !(FState == stDisabled && HasImage(b->Disabled()))) return nullptr;
  switch (FState) {
    case stUp:
      // Hot goes before focus, and focus before the plain Up picture.
      if (FHot && HasImage(b->Hot())) return b->Hot();
      if (!FFocused) return b->Up();
      if (FShowFocus && HasImage(b->UpAndFocused())) return b->UpAndFocused();
      return b->Up();
    case stDisabled: {
      if (HasImage(b->Disabled())) return b->Disabled();
      // An embossed grey copy of Up, from a mask of its black pixels: the mask in white one
      // pixel down and right, then in the shadow colour in place.
      TBitmap* up = b->Up();
      const Integer w = up->Width(), h = up->Height();
      std::unique_ptr<TBitmap> mask = BlackPixelMaskOf(up);
      Generated = std::make_unique<TBitmap>();
      Generated->SetSize(w, h);
      TCanvas* c = Generated->Canvas();
      c->Brush()->SetColor(clBtnFace);
      c->FillRect(TRect{0, 0, w, h});
      HDC dc = c->Handle();
      HDC mdc = mask->Canvas()->Handle();
      // When a monochrome source is copied to a colour target, set bits take the target's
      // background colour and clear bits its text colour. Here the black pixels of Up arrive as
      // black and the rest as white.
      SetBkColor(dc, RGB(0, 0, 0));
      SetTextColor(dc, RGB(255, 255, 255));
      // MERGEPAINT inverts the source and ORs it in, so the black pixels of Up turn white one
      // pixel down and right, and the others leave the face as it is.
      BitBlt(dc, 1, 1, w, h, mdc, 0, 0, MERGEPAINT);
      // Blackens the same pixels in place, so that the OR below gives exactly the shadow colour
      // there.
      BitBlt(dc, 0, 0, w, h, mdc, 0, 0, SRCAND);
      SetBkColor(dc, ColorToRGB(clBtnShadow));
      SetTextColor(dc, RGB(0, 0, 0));
      BitBlt(dc, 0, 0, w, h, mdc, 0, 0, SRCPAINT);
      return Generated.get();
    }
    case stDown: return HasImage(b->Down()) ? b->Down() : b->Up();
    // A held button without a StayDown picture borrows Down, and without that Up.
    case stExclusive:
      if (HasImage(b->StayDown())) return b->StayDown();
      return HasImage(b->Down()) ? b->Down() : b->Up();
  }
  return b->Up();
}

// R comes in as the area to fill and goes out as the bitmap's place; with an empty BitmapSize it
// is left unchanged. The caption is measured with the canvas font, so that has to be set before
// the call.
void TRzBmpButton::LayoutContent(TCanvas* Canvas, TRect& R, TSize BitmapSize, TRect& TextRect) {
  String text = Caption();
  TSize client{R.right - R.left, R.bottom - R.top};
  TSize ts{0, 0};
  if (!text.empty()) {
    RECT m{0, 0, client.cx, 0};
    ::DrawText(Canvas->Handle(), text.c_str(), -1, &m, DT_CALCRECT | DT_SINGLELINE);
    ts = TSize{m.right - m.left, m.bottom - m.top};
  }
  bool horizontal = FLayout == blGlyphLeft || FLayout == blGlyphRight;
  TPoint gp{0, 0}, tp{0, 0};
  if (horizontal) {
    gp.y = client.cy / 2 - BitmapSize.cy / 2;
    tp.y = client.cy / 2 - ts.cy / 2;
  } else {
    gp.x = client.cx / 2 - BitmapSize.cx / 2;
    tp.x = client.cx / 2 - ts.cx / 2;
  }
  Integer extent = horizontal ? client.cx : client.cy;
  Integer bmp = horizontal ? BitmapSize.cx : BitmapSize.cy, txt = horizontal ? ts.cx : ts.cy;
  Integer spacing = (bmp > 0 && txt > 0) ? FSpacing : 0;
  Integer margin = FMargin;
  // Along an extent of 80 with a bitmap of 16, text of 30 and spacing 4, the margin is 40 - 25 =
  // 15. With spacing -1 too, the free 34 pixels are split in three and both become 11.
  if (margin == -1) {
    if (spacing == -1) margin = spacing = (extent - (bmp + txt)) / 3;
    else margin = extent / 2 - (spacing + bmp + txt) / 2;
  } else if (spacing == -1) {
    // Centres the text in what the bitmap leaves. With extent 80, margin 5, bitmap 16 and text 30
    // the spacing is 29 - 15 = 14.
    spacing = (extent - margin - bmp) / 2 - txt / 2;
  }
  Integer g, t;
  if (FLayout == blGlyphLeft || FLayout == blGlyphTop) {
    g = margin;
    t = margin + bmp + spacing;
  } else {
    // Right and bottom layouts count from the far edge. The first example above puts the bitmap at
    // 49 and the text at 15.
    g = extent - margin - bmp;
    t = g - spacing - txt;
  }
  if (horizontal) gp.x = g, tp.x = t;
  else gp.y = g, tp.y = t;
  TextRect = TRect{R.left + tp.x, R.top + tp.y, R.left + tp.x + ts.cx, R.top + tp.y + ts.cy};
  if (BitmapSize.cx > 0 || BitmapSize.cy > 0)
    R = TRect{R.left + gp.x, R.top + gp.y, R.left + gp.x + BitmapSize.cx, R.top + gp.y + BitmapSize.cy};
}

void TRzBmpButton::PaintControl() {
  // Enabled() is matched with FState here, at paint time. Disabling in the middle of a press also
  // drops the press, so a later release does not click.
  if (!Enabled()) {
    FState = stDisabled;
    FPressed = false;
  } else if (FState == stDisabled) {
    FState = stUp;
  }
  Integer W = Width(), H = Height();
  TBitmap buf;
  buf.SetSize(W, H);
  TCanvas* c = buf.Canvas();
  c->Brush()->SetColor(Color());
  TRect r{0, 0, W, H};
  Integer bevel = NewBevel() ? 1 : 2;
  if (FButtonBorder == bbNone) {
    DrawParentBackdropOnCanvas(this, c, false);
  } else if (FButtonBorder == bbSingle) {
    c->FillRect(r);
    c->Brush()->SetColor(clBlack);
    c->FrameRect(r);
    // the face behind a held-down button is Color again, not the frame's black
    c->Brush()->SetColor(Color());
    InflateRect(&r, -1, -1);
  } else {
    r = DrawButtonFace(c, r, bevel, FButtonStyle, !NewBevel(), FState == stDown || FState == stExclusive,
                       FFocused && FShowFocus);
    InflateRect(&r, -1, -1);
  }
  if (FState == stExclusive) {
    if (FShowDownPattern) c->Brush()->SetBitmap(DownPatternBitmap());
    TRect p = r;
    Integer cut = NewBevel() ? 2 : 1;
    // Fits the held-down fill to the bevel. With the newer bevel an r of (2,2,78,28) gives
    // (1,1,77,27).
    p.right -= cut;
    p.bottom -= cut;
    InflateRect(&p, bevel, bevel);
    if (FButtonBorder != bbNone) c->FillRect(p);
    c->Brush()->SetBitmap(nullptr);
  }
  // Owns a disabled face made for this paint. The pointer below may refer to it until the picture
  // is drawn.
  std::unique_ptr<TBitmap> generated;
  TBitmap* face = FaceBitmap(generated);
  c->Font()->Assign(Font());
  // Only bszNeither sets picture and caption side by side. In the other modes the picture covers
  // the face, and the size of 0 lets the caption be placed as if alone.
  TSize bs = face && FButtonSize == bszNeither ? TSize{face->Width(), face->Height()} : TSize{0, 0};
  TRect textRect;
  TRect content = r;
  LayoutContent(c, content, bs, textRect);
  if (face) {
    TColor key = FBitmaps->TransparentColor();
    TRect whole{0, 0, face->Width(), face->Height()};
    switch (FButtonSize) {
      case bszNeither: BlitMaskedBitmap(c, face, content, key, whole); break;
      case bszButtonToBitmap: StretchTransparentBitmap(c, face, r, key, whole); break;
      case bszStretchToButton: StretchMaskedBitmap(c, face, r, key); break;
      case bszTileToButton: TileMaskedBitmap(c, face, r, key); break;
    }
    c->SetCopyMode(cmSrcCopy);
  }
  String text = Caption();
  if (!text.empty()) {
    HDC dc = c->Handle();
    c->Brush()->SetStyle(bsClear);
    SetBkMode(dc, TRANSPARENT);
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    // The white copy one pixel down and right goes first, so the grey text lies on top and looks
    // engraved.
    if (FState == stDisabled) {
      RECT o = textRect;
      OffsetRect(&o, 1, 1);
      SetTextColor(dc, RGB(255, 255, 255));
      ::DrawText(dc, text.c_str(), -1, &o, flags);
      SetTextColor(dc, RGB(128, 128, 128));
      RECT t = textRect;
      ::DrawText(dc, text.c_str(), -1, &t, flags);
    } else {
      if (FState == stDown || FState == stExclusive) OffsetRect(&textRect, FCaptionDownOffset, FCaptionDownOffset);
      SetTextColor(dc, ColorToRGB(Font()->Color()));
      RECT t = textRect;
      ::DrawText(dc, text.c_str(), -1, &t, flags);
    }
    c->Brush()->SetStyle(bsSolid);
    if (FFocused && FShowFocus) {
      // The focus rectangle follows the caption, including its shift while pressed, so a button
      // without a caption shows none.
      TRect f = textRect;
      InflateRect(&f, 2, 2);
      c->Brush()->SetColor(clBtnFace);
      c->DrawFocusRect(f);
    }
  }
  BitBlt(Canvas()->Handle(), 0, 0, W, H, c->Handle(), 0, 0, SRCCOPY);
}

void InitializeRzBmpBtn() { RegisterClass(TRzBmpButton::StaticClass()); }
