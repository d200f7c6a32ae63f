#include "RzEdit.h"

#include "Streaming.h"
#include "Themes.h"

VC_IMPLEMENT_CLASS(TRzCustomEdit) {
  using T = TRzCustomEdit;
  auto fromController = [](const T& o, TRzFrameControllerProperty p) {
    return o.FrameController() && o.FrameControllerNotifications().Contains(p);
  };
  c.Property("DisabledColor", &T::DisabledColor, &T::SetDisabledColor).Default(clBtnFace).TypeName("TColor")
      .Stored([=](const T& o) { return !fromController(o, fcpDisabledColor); });
  c.Property("FocusColor", &T::FocusColor, &T::SetFocusColor).TypeName("TColor").Stored([=](const T& o) {
    return !fromController(o, fcpFocusColor) && ColorToRGB(o.FocusColor()) != ColorToRGB(o.Color());
  });
  c.Property("FlatButtonColor", &T::FlatButtonColor, &T::SetFlatButtonColor).Default(clBtnFace).TypeName("TColor");
  c.Property("FlatButtons", &T::FlatButtons, &T::SetFlatButtons).Default(false);
  c.Property("FrameColor", &T::FrameColor, &T::SetFrameColor).Default(clBtnShadow).TypeName("TColor");
  c.Property("FrameController", &T::FrameController, &T::SetFrameController);
  c.Property("FrameControllerNotifications", &T::FrameControllerNotifications, &T::SetFrameControllerNotifications)
      .Default(AllFrameControllerNotifications());
  c.Property("FrameHotColor", &T::FrameHotColor, &T::SetFrameHotColor).Default(clBtnShadow).TypeName("TColor");
  c.Property("FrameHotTrack", &T::FrameHotTrack, &T::SetFrameHotTrack).Default(false);
  c.Property("FrameHotStyle", &T::FrameHotStyle, &T::SetFrameHotStyle).Default(fsFlatBold);
  c.Property("FrameSides", &T::FrameSides, &T::SetFrameSides).Default(sdAllSides);
  c.Property("FrameStyle", &T::FrameStyle, &T::SetFrameStyle).Default(fsFlat);
  c.Property("FrameVisible", &T::FrameVisible, &T::SetFrameVisible).Default(false);
  c.Property("FramingPreference", &T::FramingPreference, &T::SetFramingPreference).Default(fpXPThemes);
  c.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
  c.Property("ReadOnlyColor", &T::ReadOnlyColor, &T::SetReadOnlyColor).Default(clInfoBk).TypeName("TColor");
  c.Property("ReadOnlyColorOnFocus", &T::ReadOnlyColorOnFocus, &T::SetReadOnlyColorOnFocus).Default(false);
  c.Property("TabOnEnter", &T::TabOnEnter, &T::SetTabOnEnter).Default(false);
  c.Property("OnValidateError", &T::OnValidateError, &T::SetOnValidateError);
}

VC_IMPLEMENT_CLASS(TRzMaskEdit) {}

TRzCustomEdit::TRzCustomEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}

TRzCustomEdit::~TRzCustomEdit() {
  if (FFrameController) FFrameController->UnlinkControl(this);
}

void TRzCustomEdit::Loaded() {
  TCustomMaskEdit::Loaded();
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

void TRzCustomEdit::ApplyStateColor() {
  if (ComponentState().Contains(csLoading)) return;
  FUpdatingColor = true;
  try {
    TColor c;
    if (!Enabled()) c = FDisabledColor;
    else if (FInControl) c = ReadOnly() && FReadOnlyColorOnFocus ? FReadOnlyColor : FFocusColor;
    else c = ReadOnly() ? FReadOnlyColor : FNormalColor;
    SetColor(c);
  } catch (...) {
    FUpdatingColor = false;
    throw;
  }
  FUpdatingColor = false;
}

void TRzCustomEdit::SetDisabledColor(TColor Value) {
  FDisabledColor = Value;
  if (!Enabled()) ApplyStateColor();
}

void TRzCustomEdit::SetFocusColor(TColor Value) {
  FFocusColor = Value;
  if (FInControl) ApplyStateColor();
}

void TRzCustomEdit::SetReadOnlyColor(TColor Value) {
  FReadOnlyColor = Value;
  if (ReadOnly()) ApplyStateColor();
}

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
    if (!ComponentState().Contains(csLoading)) FFrameSides = sdAllSides;
  }
  RepaintEditFrame();
  Invalidate();
}

void TRzCustomEdit::SetFrameVisible(bool Value) {
  if (Value == FFrameVisible) return;
  FFrameVisible = Value;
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
  if (Operation == opRemove && AComponent == FFrameController) FFrameController = nullptr;
}

void TRzCustomEdit::SetReadOnly(bool Value) {
  if (Value == ReadOnly()) return;
  TCustomMaskEdit::SetReadOnly(Value);
  ReadOnlyChanged();
}

void TRzCustomEdit::ReadOnlyChanged() {
  ApplyStateColor();
  RedrawNonClientArea();
}

bool TRzCustomEdit::UsesThemedFrame() const {
  return FFramingPreference == fpXPThemes && ThemeServices()->ThemesEnabled();
}

void TRzCustomEdit::RepaintEditFrame() {
  if (FFrameVisible && !UsesThemedFrame() && HandleAllocated()) InvalidateNonClientFrame(Handle(), ClientRect());
}

void TRzCustomEdit::RedrawNonClientArea() {
  if (HandleAllocated()) SendMessage(Handle(), WM_NCPAINT, 1, 0);
}

void TRzCustomEdit::TrackFrameState(bool ViaMouse, bool Value) {
  if (ViaMouse) FOverControl = Value;
  else FInControl = Value;
  if (FFrameHotTrack) RepaintEditFrame();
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
    Key = 0;
    PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
    return;
  }
  TCustomMaskEdit::KeyPress(Key);
}

void TRzCustomEdit::PaintNonClientFrame() {
  if (!FFrameVisible || UsesThemedFrame()) return;
  HDC dc = GetWindowDC(Handle());
  TCanvas canvas;
  canvas.SetHandle(dc);
  bool hot = HotNow();
  PaintEditFrame(&canvas, Width(), Height(), hot ? FFrameHotStyle : FFrameStyle, Color(),
                 hot ? FFrameHotColor : FFrameColor, FFrameSides, false);
  canvas.SetHandle(nullptr);
  ReleaseDC(Handle(), dc);
}

void TRzCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_COLORCHANGED:
      if (!FUpdatingColor) {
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
      TCustomMaskEdit::Dispatch(Message);
      if (FFrameVisible && !UsesThemedFrame()) {
        PaintNonClientFrame();
        Message.Result = 0;
      }
      return;
    case WM_SIZE:
      TCustomMaskEdit::Dispatch(Message);
      RepaintEditFrame();
      return;
    default: TCustomMaskEdit::Dispatch(Message);
  }
}

void InitializeRzEdit() { RegisterClass(TRzMaskEdit::StaticClass()); }
