/*
 * Implements a masked edit that changes its background with its state, paints its own frame over
 * the window border and can carry a drop-down button beside the text. Messages enter through
 * Dispatch, where DropButtonMessage gets first refusal while the button is visible; the rest
 * update the focus and hover flags, then the colour, then the non-client area. StateColor derives
 * the colour to show from those flags, while FNormalColor keeps the edit's own colour and
 * FUpdatingColor tells the two kinds of colour change apart. Frame and button are both drawn on a
 * window device context lent to FFrameCanvas for the length of one paint.
 */
#include "RzEdit.h"

#include "Streaming.h"
#include "Themes.h"

#include <algorithm>

VC_IMPLEMENT_CLASS(TRzCustomEdit) {
  using T = TRzCustomEdit;
  // What a linked controller supplies is the controller's to store, not the edit's.
  auto fromController = [](const T& o, TRzFrameControllerProperty p) {
    // Without a linked controller this is false for every property, so the edit stores its own
    // values.
    return o.FrameController() && o.FrameControllerNotifications().Contains(p);
  };
  // The predicate holds copies of p and fromController, so it stays valid after this registration
  // routine has returned.
  auto ownUnless = [=](TRzFrameControllerProperty p) { return [=](const T& o) { return !fromController(o, p); }; };
  // A disabled, read-only or focused edit shows a colour of its state; its own colour is the one
  // to keep, so that it comes back when that state ends.
  c.Property("Color", &T::NormalColor, &T::SetColor).TypeName("TColor").Stored([=](const T& o) {
    return !o.ParentColor() && !fromController(o, fcpColor);
  });
  c.Property("ParentColor", &T::ParentColor, &T::SetParentColor).Stored(ownUnless(fcpParentColor));
  c.Property("DisabledColor", &T::DisabledColor, &T::SetDisabledColor).Default(clBtnFace).TypeName("TColor")
      .Stored(ownUnless(fcpDisabledColor));
  // Compared with the edit's own colour, the one written as "Color": reading that colour back makes
  // an equal focus colour follow it, while the colour shown may be the focus colour itself.
  c.Property("FocusColor", &T::FocusColor, &T::SetFocusColor).TypeName("TColor").Stored([=](const T& o) {
    // Both sides are resolved to RGB first, so a system colour and a literal colour that look the
    // same count as equal. With clWindow resolving to white, a literal white focus colour over a
    // clWindow edit is not written.
    return !fromController(o, fcpFocusColor) && ColorToRGB(o.FocusColor()) != ColorToRGB(o.NormalColor());
  });
  c.Property("FlatButtonColor", &T::FlatButtonColor, &T::SetFlatButtonColor).Default(clBtnFace).TypeName("TColor")
      .Stored(ownUnless(fcpFlatButtonColor));
  c.Property("FlatButtons", &T::FlatButtons, &T::SetFlatButtons).Default(false).Stored(ownUnless(fcpFlatButtons));
  c.Property("FrameColor", &T::FrameColor, &T::SetFrameColor).Default(clBtnShadow).TypeName("TColor")
      .Stored(ownUnless(fcpFrameColor));
  c.Property("FrameController", &T::FrameController, &T::SetFrameController);
  c.Property("FrameControllerNotifications", &T::FrameControllerNotifications, &T::SetFrameControllerNotifications)
      .Default(AllFrameControllerNotifications());
  c.Property("FrameHotColor", &T::FrameHotColor, &T::SetFrameHotColor).Default(clBtnShadow).TypeName("TColor")
      .Stored(ownUnless(fcpFrameHotColor));
  c.Property("FrameHotTrack", &T::FrameHotTrack, &T::SetFrameHotTrack).Default(false)
      .Stored(ownUnless(fcpFrameHotTrack));
  c.Property("FrameHotStyle", &T::FrameHotStyle, &T::SetFrameHotStyle).Default(fsFlatBold)
      .Stored(ownUnless(fcpFrameHotStyle));
  c.Property("FrameSides", &T::FrameSides, &T::SetFrameSides).Default(sdAllSides).Stored(ownUnless(fcpFrameSides));
  c.Property("FrameStyle", &T::FrameStyle, &T::SetFrameStyle).Default(fsFlat).Stored(ownUnless(fcpFrameStyle));
  c.Property("FrameVisible", &T::FrameVisible, &T::SetFrameVisible).Default(false)
      .Stored(ownUnless(fcpFrameVisible));
  c.Property("FramingPreference", &T::FramingPreference, &T::SetFramingPreference).Default(fpXPThemes)
      .Stored(ownUnless(fcpFramingPreference));
  c.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
  c.Property("ReadOnlyColor", &T::ReadOnlyColor, &T::SetReadOnlyColor).Default(clInfoBk).TypeName("TColor")
      .Stored(ownUnless(fcpReadOnlyColor));
  c.Property("ReadOnlyColorOnFocus", &T::ReadOnlyColorOnFocus, &T::SetReadOnlyColorOnFocus).Default(false)
      .Stored(ownUnless(fcpReadOnlyColorOnFocus));
  c.Property("TabOnEnter", &T::TabOnEnter, &T::SetTabOnEnter).Default(false);
  c.Property("OnValidateError", &T::OnValidateError, &T::SetOnValidateError);
}

VC_IMPLEMENT_CLASS(TRzMaskEdit) {
  using T = TRzMaskEdit;
  // both start on, so a layout must name them when they are off
  c.Property("AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true);
  c.Property("TabStop", &T::TabStop, &T::SetTabStop).Default(true);
}

// The canvas starts without a device context; the paint routines attach one and detach it again.
TRzCustomEdit::TRzCustomEdit(TComponent* AOwner)
    : TCustomMaskEdit(AOwner), FFrameCanvas(std::make_unique<TCanvas>()) {}

TRzCustomEdit::~TRzCustomEdit() {
  // The controller keeps plain pointers to its controls, so the edit must leave that list before
  // it is gone.
  if (FFrameController) FFrameController->UnlinkControl(this);
}

void TRzCustomEdit::Loaded() {
  TCustomMaskEdit::Loaded();
  // ApplyStateColor does nothing during loading, so the state colour is first applied here, after
  // the inherited call has ended the loading state.
  ApplyStateColor();
  TrackFrameState(false, false);
}

void TRzCustomEdit::DefineProperties(TFiler& Filer) {
  TCustomMaskEdit::DefineProperties(Filer);
  DefineRetiredFrameProperties(Filer, this);
}

void TRzCustomEdit::CreateParams(TCreateParams& Params) {
  TCustomMaskEdit::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
}

// The order of the tests is the priority: disabled, then focused, then read-only, then normal. A
// focused read-only edit shows FFocusColor unless FReadOnlyColorOnFocus is set, and a disabled one
// shows FDisabledColor whatever else holds.
TColor TRzCustomEdit::StateColor() const {
  if (!Enabled()) return FDisabledColor;
  if (FInControl) return IsReadOnlyNow() && FReadOnlyColorOnFocus ? FReadOnlyColor : FFocusColor;
  return IsReadOnlyNow() ? FReadOnlyColor : FNormalColor;
}

void TRzCustomEdit::ApplyStateColor() {
  if (ComponentState().Contains(csLoading)) return;
  // While the flag is set, the CM_COLORCHANGED branch of Dispatch leaves FNormalColor alone.
  // Without it a passing focus or disabled colour would be recorded as the edit's own. It must be
  // cleared on the exception path too, or later colour changes would go unrecorded.
  FUpdatingColor = true;
  try {
    SetColor(StateColor());
  } catch (...) {
    FUpdatingColor = false;
    throw;
  }
  FUpdatingColor = false;
}

void TRzCustomEdit::SetDisabledColor(TColor Value) {
  FDisabledColor = Value;
  // The new colour is stored in any case but applied only when the state it belongs to is the
  // current one; the two setters below work alike.
  if (!Enabled()) ApplyStateColor();
}

void TRzCustomEdit::SetFocusColor(TColor Value) {
  FFocusColor = Value;
  if (FInControl) ApplyStateColor();
}

void TRzCustomEdit::SetReadOnlyColor(TColor Value) {
  FReadOnlyColor = Value;
  if (IsReadOnlyNow()) ApplyStateColor();
}

// Generates setters that ignore an unchanged value, store a new one and ask for a frame repaint,
// which RepaintEditFrame drops when no custom frame is showing.
#define RZ_EDIT_FRAME_SETTER(Name, Type, Field) \
  void TRzCustomEdit::Set##Name(Type Value) {   \
    if (Value == Field) return;                 \
    Field = Value;                              \
    RepaintEditFrame();                         \
  }
RZ_EDIT_FRAME_SETTER(FrameColor, TColor, FFrameColor)
RZ_EDIT_FRAME_SETTER(FrameHotColor, TColor, FFrameHotColor)
RZ_EDIT_FRAME_SETTER(FrameHotStyle, TFrameStyle, FFrameHotStyle)
RZ_EDIT_FRAME_SETTER(FrameSides, TSides, FFrameSides)
RZ_EDIT_FRAME_SETTER(FrameStyle, TFrameStyle, FFrameStyle)
#undef RZ_EDIT_FRAME_SETTER

void TRzCustomEdit::SetFrameHotTrack(bool Value) {
  FFrameHotTrack = Value;
  if (Value) {
    SetFrameVisible(true);
    // Hot tracking switched on at run time frames all four sides; during loading FFrameSides is
    // left alone, so the layout's own choice survives whatever the order of the properties.
    if (!ComponentState().Contains(csLoading)) FFrameSides = sdAllSides;
  }
  RepaintEditFrame();
  Invalidate();
}

void TRzCustomEdit::SetFrameVisible(bool Value) {
  if (Value == FFrameVisible) return;
  FFrameVisible = Value;
  // Ctl3D affects the border style of the window, so it is set before the window is recreated and
  // the new window is built with it.
  if (Value) SetCtl3D(true);
  RecreateWnd();
}

void TRzCustomEdit::SetFramingPreference(TFramingPreference Value) {
  if (Value == FFramingPreference) return;
  FFramingPreference = Value;
  if (Value == fpCustomFraming) RepaintEditFrame();
}

void TRzCustomEdit::SetFrameController(TRzFrameController* Value) {
  RelinkFrameController(this, this, FFrameController, Value);
}

void TRzCustomEdit::SetFlatButtons(bool Value) {
  if (Value == FFlatButtons) return;
  FFlatButtons = Value;
  RedrawNonClientArea();
}

void TRzCustomEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMaskEdit::Notification(AComponent, Operation);
  // The controller is being destroyed; dropping the pointer keeps the destructor from calling
  // UnlinkControl on it.
  if (Operation == opRemove && AComponent == FFrameController) FFrameController = nullptr;
}

void TRzCustomEdit::SetReadOnly(bool Value) {
  if (Value == ReadOnly()) return;
  TCustomMaskEdit::SetReadOnly(Value);
  ReadOnlyChanged();
}

void TRzCustomEdit::ReadOnlyChanged() {
  if (ReadOnly()) ReadOnlyOnHook();
  else ReadOnlyOffHook();
  // The colour goes first because the non-client paint fills the area around the drop button with
  // Color().
  ApplyStateColor();
  RedrawNonClientArea();
}

bool TRzCustomEdit::UsesThemedFrame() const {
  return FFramingPreference == fpXPThemes && ThemeServices()->ThemesEnabled();
}

void TRzCustomEdit::RepaintEditFrame() {
  // HandleAllocated is tested before Handle(), so that a property change does not create the
  // window early.
  if (FFrameVisible && !UsesThemedFrame() && HandleAllocated()) InvalidateNonClientFrame(Handle(), ClientRect());
}

void TRzCustomEdit::RedrawNonClientArea() {
  // A region value of 1 means the whole frame. The message is sent, not posted, so the WM_NCPAINT
  // branch of Dispatch has run when this returns.
  if (HandleAllocated()) SendMessage(Handle(), WM_NCPAINT, 1, 0);
}

// ViaMouse selects which flag Value goes to: hover or focus. The repaint then depends on what is
// visible, and the colour is applied last because StateColor reads FInControl.
void TRzCustomEdit::TrackFrameState(bool ViaMouse, bool Value) {
  if (ViaMouse) FOverControl = Value;
  else FInControl = Value;
  if (FDropButtonVisible) {
    // A pressed button is left as it is; SetDropButtonState redraws it when it comes up.
    if ((FFlatButtons || FFrameHotTrack || ThemeServices()->ThemesEnabled()) && FDropButtonState != dbsDown &&
        HandleAllocated()) {
      // the whole frame when it shows the hot style too, else only the button's strip
      RECT r = ClientRect();
      if (!FFrameHotTrack) {
        // The strip lies just outside the client rectangle. With a 17-pixel scroll bar and a
        // client area ending at 100, it runs from 100 to 119, the 2 extra pixels reaching over the
        // border.
        Integer w = GetSystemMetrics(SM_CXVSCROLL) + 2;
        if (UseRightToLeftAlignment()) r = RECT{r.left - w, r.top, r.left, r.bottom};
        else r = RECT{r.right, r.top, r.right + w, r.bottom};
      }
      RedrawWindow(Handle(), &r, nullptr, RDW_FRAME | RDW_NOERASE | RDW_INVALIDATE);
    }
  } else if (FFrameHotTrack) {
    RepaintEditFrame();
  }
  ApplyStateColor();
}

void TRzCustomEdit::MouseEnter() {
  TCustomMaskEdit::MouseEnter();
  TrackFrameState(true, true);
}

void TRzCustomEdit::MouseLeave() {
  TCustomMaskEdit::MouseLeave();
  TrackFrameState(true, false);
}

void TRzCustomEdit::ValidateError() {
  // The handler may fill in msg to replace the standard error. If it leaves the text empty, the
  // inherited error is raised instead.
  if (FOnValidateError.Assigned()) {
    String msg;
    FOnValidateError(this, msg);
    if (!msg.empty()) {
      MessageBeep(0);
      throw EDBEditError(msg);
    }
  }
  TCustomMaskEdit::ValidateError();
}

void TRzCustomEdit::KeyPress(char& Key) {
  if (FTabOnEnter && Key == '\r') {
    // Enter is swallowed by clearing Key, and a Tab key-down is posted so that it is handled from
    // the message queue after this key press has finished.
    Key = 0;
    PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
    return;
  }
  TCustomMaskEdit::KeyPress(Key);
}

void TRzCustomEdit::PaintNonClientFrame() {
  if (!FFrameVisible || UsesThemedFrame()) return;
  // The window device context has its origin at the window's corner, not the client area's, which
  // is why the full Width and Height are passed. The canvas is detached before the context is
  // released on both ways out.
  HDC dc = GetWindowDC(Handle());
  FFrameCanvas->SetHandle(dc);
  try {
    bool hot = HotNow();
    PaintEditFrame(FFrameCanvas.get(), Width(), Height(), hot ? FFrameHotStyle : FFrameStyle, Color(),
                   hot ? FFrameHotColor : FFrameColor, FFrameSides, false);
  } catch (...) {
    FFrameCanvas->SetHandle(nullptr);
    ReleaseDC(Handle(), dc);
    throw;
  }
  FFrameCanvas->SetHandle(nullptr);
  ReleaseDC(Handle(), dc);
}

// ---- the drop button --------------------------------------------------------------------------

TRect TRzCustomEdit::DropButtonRect() const {
  RECT w{};
  GetWindowRect(FHandle, &w);
  TRect r{0, 0, w.right - w.left, w.bottom - w.top};
  if (BorderStyle() == bsSingle) {
    // PaintDropButtonArea uses the same inset; the two must change together or the button will not
    // line up with its clipping.
    Integer inset = ThemeServices()->ThemesEnabled() ? 1 : 2;
    r = TRect{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
  }
  // Example: a window 120 wide with inset 1 and a 17-pixel scroll bar gives a button from 102 to
  // 119, or from 1 to 18 when reading right to left.
  Integer bw = GetSystemMetrics(SM_CXVSCROLL);
  if (UseRightToLeftAlignment()) return TRect{r.left, r.top, r.left + bw, r.bottom};
  return TRect{r.right - bw, r.top, r.right, r.bottom};
}

void TRzCustomEdit::PaintDropButtonArea() {
  HDC dc = GetWindowDC(Handle());
  int saved = SaveDC(dc);
  FFrameCanvas->SetHandle(dc);
  // Undoes the setup in reverse and runs on both ways out; RestoreDC also removes the clipping
  // added below.
  auto release = [&] {
    FFrameCanvas->SetHandle(nullptr);
    RestoreDC(dc, saved);
    ReleaseDC(Handle(), dc);
  };
  try {
    RECT w{};
    GetWindowRect(Handle(), &w);
    TRect inner{0, 0, w.right - w.left, w.bottom - w.top};
    if (BorderStyle() == bsSingle) {
      Integer inset = ThemeServices()->ThemesEnabled() ? 1 : 2;
      inner = TRect{inner.left + inset, inner.top + inset, inner.right - inset, inner.bottom - inset};
    }
    IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    TRect button = DropButtonRect();
    PaintDropButton(button);
    // The painted button is taken out of the clipping so that the background fill at the end
    // cannot cover it.
    ExcludeClipRect(dc, button.left, button.top, button.right, button.bottom);
    // what lies between the border and the client area; the client paints itself
    POINT origin{0, 0};
    ::ClientToScreen(Handle(), &origin);
    RECT client{};
    ::GetClientRect(Handle(), &client);
    // Screen position of the client area minus that of the window gives window coordinates: a
    // client area at 202 in a window at 200 starts at 2.
    Integer cx = origin.x - w.left, cy = origin.y - w.top;
    ExcludeClipRect(dc, cx, cy, cx + client.right, cy + client.bottom);
    FFrameCanvas->Brush()->SetColor(Color());
    FFrameCanvas->Brush()->SetStyle(bsSolid);
    FFrameCanvas->FillRect(inner);
  } catch (...) {
    release();
    throw;
  }
  release();
}

void TRzCustomEdit::PaintDropButton(const TRect& R) {
  TCanvas* c = FFrameCanvas.get();
  bool down = FDropButtonState == dbsDown;
  // The classic look is left to Windows, which draws button and arrow together. The flat look
  // below is raised or pressed only under focus or hover.
  if (!FFlatButtons) {
    UINT state = DFCS_SCROLLCOMBOBOX;
    if (down) state |= DFCS_PUSHED | DFCS_FLAT;
    if (!Enabled()) state |= DFCS_INACTIVE;
    RECT r = R;
    DrawFrameControl(c->Handle(), &r, DFC_SCROLL, state);
    return;
  }
  TRect r = R;
  c->Brush()->SetStyle(bsSolid);
  if (FInControl || FOverControl) {
    c->Brush()->SetColor(FFlatButtonColor);
    if (FFlatButtonColor == clBtnFace)
      r = PaintBevelRings(c, r, down ? clBtnShadow : clBtnHighlight, down ? clBtnHighlight : clBtnShadow, sdAllSides, 1);
    else
      r = PaintTintedFrame(c, r, FFlatButtonColor, down ? fsStatus : fsPopup);
    c->Brush()->SetColor(FFlatButtonColor);
    c->FillRect(r);
    PaintDropDownArrow(c, r, false, Enabled(), down);
    return;
  }
  // An idle flat button takes the edit's state colour, so only its arrow stands out from the text
  // area.
  c->Brush()->SetColor(StateColor());
  c->FillRect(r);
  PaintDropDownArrow(c, r, false, Enabled(), false);
}

void TRzCustomEdit::SetDropButtonState(TRzDropButtonState Value) {
  if (Value == FDropButtonState) return;
  FDropButtonState = Value;
  RedrawNonClientArea();
}

void TRzCustomEdit::SetDropButtonVisible(bool Value) {
  if (Value == FDropButtonVisible) return;
  FDropButtonVisible = Value;
  // The flag is updated only by hit tests made while the button is visible, so a stale value would
  // otherwise be there when the button is shown again.
  if (!Value) FMouseOverDropButton = false;
  // the client area gives up the button's strip, or takes it back
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TRzCustomEdit::PressDropButton() {
  // Marks the time the handlers run. A CloseDropButton arriving meanwhile, from a lost focus or a
  // released mouse button, then frees the capture but leaves the button drawn down.
  FDroppedDown = true;
  // With the capture held, the button-up message arrives even when the mouse is released outside
  // the window.
  if (HandleAllocated()) SetCapture(Handle());
  try {
    SetDropButtonState(dbsDown);
    if (FOnButtonDropDown.Assigned()) FOnButtonDropDown(this);
    if (FOnButtonCloseUp.Assigned()) FOnButtonCloseUp(this);
  } catch (...) {
    // Cleared first, because CloseDropButton lifts the button only when this flag is off.
    FDroppedDown = false;
    CloseDropButton();
    throw;
  }
  SetDropButtonState(dbsUp);
  FDroppedDown = false;
}

void TRzCustomEdit::CloseDropButton() {
  if (!FDroppedDown) SetDropButtonState(dbsUp);
  // Only a capture held by this window is released, not one a handler has given to another window.
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
}

void TRzCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
  TCustomMaskEdit::KeyDown(Key, Shift);
  if (Key == VK_DOWN && Shift.Contains(ssAlt) && FDropButtonVisible) {
    Key = 0;
    PressDropButton();
    // No mouse button-up follows a key press, so the capture taken by PressDropButton is given
    // back here.
    CloseDropButton();
  }
}

// True means the message is finished, including any inherited handling done here; false lets
// Dispatch go on with it.
bool TRzCustomEdit::DropButtonMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE: {
      TCustomMaskEdit::Dispatch(Message);
      // the first rectangle is the new client area in both forms of the message
      auto* r = reinterpret_cast<RECT*>(Message.LParam);
      // One pixel less with themes matches the smaller inset in DropButtonRect. In a window 120
      // wide with a two-pixel system edge and a 17-pixel scroll bar, the client area ends at 118 -
      // 16 = 102, where the button begins. The limits below keep a very narrow edit from getting
      // an inverted rectangle.
      Integer bw = GetSystemMetrics(SM_CXVSCROLL) - (ThemeServices()->ThemesEnabled() ? 1 : 0);
      if (UseRightToLeftAlignment()) r->left = std::min<LONG>(r->left + bw, r->right);
      else r->right = std::max<LONG>(r->right - bw, r->left);
      return true;
    }
    case WM_NCHITTEST: {
      TCustomMaskEdit::Dispatch(Message);
      RECT w{};
      GetWindowRect(Handle(), &w);
      TRect b = DropButtonRect();
      // The message carries screen coordinates, possibly negative on a second monitor, so the
      // signed macros are used; the subtraction brings them into the coordinates of
      // DropButtonRect.
      Integer x = GET_X_LPARAM(Message.LParam) - w.left, y = GET_Y_LPARAM(Message.LParam) - w.top;
      FMouseOverDropButton = x >= b.left && x < b.right && y >= b.top && y < b.bottom;
      // The strip is outside the client area; answering HTCLIENT makes Windows send ordinary
      // client mouse messages for it, which the branches below rely on.
      if (FMouseOverDropButton && Message.Result == HTNOWHERE) Message.Result = HTCLIENT;
      return true;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A press on the button is not passed to the inherited edit, so it does not move the caret
      // or start a selection.
      if (!FMouseOverDropButton) return false;
      if (CanFocus() && GetFocus() != Handle()) SetFocus();
      PressDropButton();
      return true;
    case WM_RBUTTONDOWN:
    // Right clicks on the button are swallowed; elsewhere they go on to the edit.
    case WM_RBUTTONDBLCLK: return FMouseOverDropButton;
    case WM_LBUTTONUP:
      TCustomMaskEdit::Dispatch(Message);
      CloseDropButton();
      return true;
    case WM_KILLFOCUS:
      TCustomMaskEdit::Dispatch(Message);
      CloseDropButton();
      return true;
    case WM_SETCURSOR:
      if (!FMouseOverDropButton) return false;
      ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
      // A nonzero result stops further cursor handling, which would bring the text cursor back.
      Message.Result = 1;
      return true;
    default: return false;
  }
}

void TRzCustomEdit::Dispatch(TMessage& Message) {
  if (FDropButtonVisible && HandleAllocated() && DropButtonMessage(Message)) return;
  switch (Message.Msg) {
    case CM_COLORCHANGED:
      if (!FUpdatingColor) {
        // A focus colour equal to the normal one follows it, so the comparison must come before
        // FNormalColor is overwritten. With both at clWindow, setting clInfoBk changes both; a
        // different focus colour stays.
        if (FFocusColor == FNormalColor) FFocusColor = Color();
        FNormalColor = Color();
      }
      TCustomMaskEdit::Dispatch(Message);
      if (FFrameVisible && !UsesThemedFrame()) RepaintEditFrame();
      return;
    case CM_PARENTCOLORCHANGED:
      TCustomMaskEdit::Dispatch(Message);
      if (ParentColor() && !FUpdatingColor) FNormalColor = Color();
      return;
    case CM_ENTER:
      // The focus state is set before the inherited handling on entry and cleared after it on
      // exit. If the inherited exit handling throws, the edit keeps its focused look.
      TrackFrameState(false, true);
      TCustomMaskEdit::Dispatch(Message);
      return;
    case CM_EXIT:
      TCustomMaskEdit::Dispatch(Message);
      TrackFrameState(false, false);
      return;
    case CM_ENABLEDCHANGED:
      TCustomMaskEdit::Dispatch(Message);
      ApplyStateColor();
      RedrawNonClientArea();
      return;
    case WM_NCPAINT:
      // The standard border is painted first, the custom frame over it, and the drop button last.
      TCustomMaskEdit::Dispatch(Message);
      if (FFrameVisible && !UsesThemedFrame()) {
        PaintNonClientFrame();
        Message.Result = 0;
      }
      if (FDropButtonVisible && HandleAllocated()) PaintDropButtonArea();
      return;
    case WM_SIZE:
      TCustomMaskEdit::Dispatch(Message);
      RepaintEditFrame();
      return;
    default: TCustomMaskEdit::Dispatch(Message);
  }
}

// Registration lets the streaming system find the class by name, so this must run before a layout
// containing a TRzMaskEdit is read.
void InitializeRzEdit() { RegisterClass(TRzMaskEdit::StaticClass()); }
