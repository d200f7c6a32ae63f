// The edit of the family: a masked edit with a colour per state (normal, focused, disabled,
// read-only), a non-client frame of its own in any frame style with a hot variant, a handler for
// the mask's validation error, and Enter moving on like Tab.
#pragma once

#include "Mask.h"
#include "RzCommon.h"

using TRzValidateErrorEvent = Event<void(TObject*, String&)>;

enum TRzDropButtonState : uint8_t { dbsUp, dbsDown };

class TRzCustomEdit : public TCustomMaskEdit {
  VC_DECLARE_CLASS(TRzCustomEdit, TCustomMaskEdit)
public:
  explicit TRzCustomEdit(TComponent* AOwner);
  ~TRzCustomEdit() override;
  void Loaded() override;

  bool TabOnEnter() const { return FTabOnEnter; }
  void SetTabOnEnter(bool Value) { FTabOnEnter = Value; }
  TColor DisabledColor() const { return FDisabledColor; }
  virtual void SetDisabledColor(TColor Value);
  TColor FocusColor() const { return FFocusColor; }
  virtual void SetFocusColor(TColor Value);
  TColor ReadOnlyColor() const { return FReadOnlyColor; }
  virtual void SetReadOnlyColor(TColor Value);
  bool ReadOnlyColorOnFocus() const { return FReadOnlyColorOnFocus; }
  void SetReadOnlyColorOnFocus(bool Value) {
    FReadOnlyColorOnFocus = Value;
    ApplyStateColor();
  }
  TColor FrameColor() const { return FFrameColor; }
  virtual void SetFrameColor(TColor Value);
  TColor FrameHotColor() const { return FFrameHotColor; }
  virtual void SetFrameHotColor(TColor Value);
  bool FrameHotTrack() const { return FFrameHotTrack; }
  virtual void SetFrameHotTrack(bool Value);
  TFrameStyle FrameHotStyle() const { return FFrameHotStyle; }
  virtual void SetFrameHotStyle(TFrameStyle Value);
  TSides FrameSides() const { return FFrameSides; }
  virtual void SetFrameSides(TSides Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  virtual void SetFrameStyle(TFrameStyle Value);
  bool FrameVisible() const { return FFrameVisible; }
  virtual void SetFrameVisible(bool Value);
  TFramingPreference FramingPreference() const { return FFramingPreference; }
  virtual void SetFramingPreference(TFramingPreference Value);
  TRzFrameController* FrameController() const { return FFrameController; }
  virtual void SetFrameController(TRzFrameController* Value);
  TRzFrameControllerNotifications FrameControllerNotifications() const { return FFrameControllerNotifications; }
  void SetFrameControllerNotifications(TRzFrameControllerNotifications Value) {
    FFrameControllerNotifications = Value;
  }
  bool FlatButtons() const { return FFlatButtons; }
  virtual void SetFlatButtons(bool Value);
  TColor FlatButtonColor() const { return FFlatButtonColor; }
  void SetFlatButtonColor(TColor Value) { FFlatButtonColor = Value; }
  // Read-only edits show ReadOnlyColor.
  void SetReadOnly(bool Value) override;
  const TRzValidateErrorEvent& OnValidateError() const { return FOnValidateError; }
  void SetOnValidateError(const TRzValidateErrorEvent& Value) { FOnValidateError = Value; }
  // The colour shown when neither focused, disabled nor read-only.
  TColor NormalColor() const { return FNormalColor; }
  bool HotNow() const { return FFrameHotTrack && (FInControl || FOverControl); }
  // The drop button a descendant may show in the non-client area: a press runs OnButtonDropDown,
  // then OnButtonCloseUp.
  bool DropButtonVisible() const { return FDropButtonVisible; }
  TRzDropButtonState DropButtonState() const { return FDropButtonState; }
  bool DroppedDown() const { return FDroppedDown; }
  bool MouseOverDropButton() const { return FMouseOverDropButton; }
  const TNotifyEvent& OnButtonDropDown() const { return FOnButtonDropDown; }
  void SetOnButtonDropDown(const TNotifyEvent& Value) { FOnButtonDropDown = Value; }
  const TNotifyEvent& OnButtonCloseUp() const { return FOnButtonCloseUp; }
  void SetOnButtonCloseUp(const TNotifyEvent& Value) { FOnButtonCloseUp = Value; }

protected:
  virtual void ApplyStateColor();
  virtual void TrackFrameState(bool ViaMouse, bool Value);
  virtual void RepaintEditFrame();
  virtual bool UsesThemedFrame() const;
  // Descendants act on the edit turning read-only or writable here.
  virtual void ReadOnlyOnHook() {}
  virtual void ReadOnlyOffHook() {}
  // Whether the edit counts as read-only for its colour.
  virtual bool IsReadOnlyNow() const { return ReadOnly(); }
  virtual void ReadOnlyChanged();
  void ValidateError() override;
  void KeyPress(char& Key) override;
  void CreateParams(TCreateParams& Params) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DefineProperties(TFiler& Filer) override;
  void RedrawNonClientArea();
  virtual void PaintDropButton(const TRect& R);
  virtual void SetDropButtonState(TRzDropButtonState Value);
  virtual void SetDropButtonVisible(bool Value);
  void PressDropButton();
  void CloseDropButton();
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool FInControl = false;
  bool FOverControl = false;

private:
  std::unique_ptr<TCanvas> FFrameCanvas;  // bound to the window's DC while the non-client area paints
  void PaintNonClientFrame();
  void PaintDropButtonArea();
  // The drop button's strip in window coordinates.
  TRect DropButtonRect() const;
  // The colour of the state the edit shows now.
  TColor StateColor() const;
  // Handles the drop button's part of a message; answers whether the message is done.
  bool DropButtonMessage(TMessage& Message);
  bool FTabOnEnter = false;
  bool FUpdatingColor = false;
  TColor FDisabledColor = clBtnFace, FFocusColor = clWindow, FNormalColor = clWindow;
  TColor FFrameColor = clBtnShadow, FFrameHotColor = clBtnShadow;
  TRzFrameController* FFrameController = nullptr;
  TRzFrameControllerNotifications FFrameControllerNotifications = AllFrameControllerNotifications();
  bool FFrameHotTrack = false;
  TFrameStyle FFrameHotStyle = fsFlatBold;
  TSides FFrameSides = sdAllSides;
  TFrameStyle FFrameStyle = fsFlat;
  TFramingPreference FFramingPreference = fpXPThemes;
  TColor FReadOnlyColor = clInfoBk;
  bool FReadOnlyColorOnFocus = false;
  TRzValidateErrorEvent FOnValidateError;
  bool FFlatButtons = false;
  TColor FFlatButtonColor = clBtnFace;
  bool FFrameVisible = false;
  bool FDropButtonVisible = false;
  TRzDropButtonState FDropButtonState = dbsUp;
  bool FDroppedDown = false;
  bool FMouseOverDropButton = false;
  TNotifyEvent FOnButtonDropDown, FOnButtonCloseUp;
};

class TRzMaskEdit : public TRzCustomEdit {
  VC_DECLARE_CLASS(TRzMaskEdit, TRzCustomEdit)
public:
  explicit TRzMaskEdit(TComponent* AOwner) : TRzCustomEdit(AOwner) { SetAutoSize(true); }
};

void InitializeRzEdit();
