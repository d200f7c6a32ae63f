// A focusable push button whose face is one of six bitmaps chosen by its state, with a caption
// over it, an optional border and mutually exclusive groups.
#pragma once

#include "Buttons.h"
#include "RzCommon.h"

// Owns the six pictures of a button and their transparent colour. Getters lend the bitmaps and
// setters copy into them, so a pointer from a getter stays valid for the life of the set.
class TRzButtonBitmaps : public TPersistent {
  VC_DECLARE_CLASS(TRzButtonBitmaps, TPersistent)
public:
  TRzButtonBitmaps();
  ~TRzButtonBitmaps() override;
  void Assign(TPersistent* Source) override;
  TBitmap* Up() const { return FUp.get(); }
  virtual void SetUp(TBitmap* Value) { FUp->Assign(Value); }
  TBitmap* UpAndFocused() const { return FUpAndFocused.get(); }
  virtual void SetUpAndFocused(TBitmap* Value) { FUpAndFocused->Assign(Value); }
  TBitmap* Disabled() const { return FDisabled.get(); }
  virtual void SetDisabled(TBitmap* Value) { FDisabled->Assign(Value); }
  TBitmap* Down() const { return FDown.get(); }
  virtual void SetDown(TBitmap* Value) { FDown->Assign(Value); }
  TBitmap* StayDown() const { return FStayDown.get(); }
  virtual void SetStayDown(TBitmap* Value) { FStayDown->Assign(Value); }
  TBitmap* Hot() const { return FHot.get(); }
  virtual void SetHot(TBitmap* Value) { FHot->Assign(Value); }
  TColor TransparentColor() const { return FTransparentColor; }
  virtual void SetTransparentColor(TColor Value);
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

private:
  void Changed(TObject*);
  std::unique_ptr<TBitmap> FUp, FUpAndFocused, FDisabled, FDown, FStayDown, FHot;
  TColor FTransparentColor = clOlive;
  TNotifyEvent FOnChange;
};

// bbNone adds no frame, bbSingle one black pixel on each side, and bbButton a bevel that the
// fitting counts as two or three pixels.
enum TButtonBorder { bbNone, bbSingle, bbButton };
VC_ENUM_NAMES(TButtonBorder, "bbNone", "bbSingle", "bbButton")
enum TBtnSize { bszNeither, bszButtonToBitmap, bszStretchToButton, bszTileToButton };
// bszNeither draws the picture at its own size next to the caption. bszButtonToBitmap resizes the
// control to the Up picture plus border, and the last two keep the control's size and fit the
// picture to it.
VC_ENUM_NAMES(TBtnSize, "bszNeither", "bszButtonToBitmap", "bszStretchToButton", "bszTileToButton")

class TRzBmpButton : public TCustomControl {
  VC_DECLARE_CLASS(TRzBmpButton, TCustomControl)
public:
  // stDown is a press in progress, stExclusive a button held in its group. stDisabled is entered
  // and left only while painting, so State() may lag behind Enabled() until the next paint.
  enum TState { stUp, stDisabled, stDown, stExclusive };

  explicit TRzBmpButton(TComponent* AOwner);
  ~TRzBmpButton() override;
  void Loaded() override;
  void Click() override;

  Integer GroupIndex() const { return FGroupIndex; }
  virtual void SetGroupIndex(Integer Value);
  TRzButtonBitmaps* Bitmaps() const { return FBitmaps.get(); }
  // Copies the content; the caller keeps its own set.
  void SetBitmaps(TRzButtonBitmaps* Value) { FBitmaps->Assign(Value); }
  bool Down() const { return FDown; }
  virtual void SetDown(bool Value);
  Integer CaptionDownOffset() const { return FCaptionDownOffset; }
  virtual void SetCaptionDownOffset(Integer Value);
  bool AllowAllUp() const { return FAllowAllUp; }
  virtual void SetAllowAllUp(bool Value);
  TButtonLayout Layout() const { return FLayout; }
  virtual void SetLayout(TButtonLayout Value);
  Integer Spacing() const { return FSpacing; }
  virtual void SetSpacing(Integer Value);
  Integer Margin() const { return FMargin; }
  virtual void SetMargin(Integer Value);
  TButtonStyle ButtonStyle() const { return FButtonStyle; }
  virtual void SetButtonStyle(TButtonStyle Value);
  TButtonBorder ButtonBorder() const { return FButtonBorder; }
  virtual void SetButtonBorder(TButtonBorder Value);
  TBtnSize ButtonSize() const { return FButtonSize; }
  virtual void SetButtonSize(TBtnSize Value);
  bool ShowFocus() const { return FShowFocus; }
  virtual void SetShowFocus(bool Value);
  bool ShowDownPattern() const { return FShowDownPattern; }
  virtual void SetShowDownPattern(bool Value);
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  TState State() const { return FState; }
  bool Hot() const { return FHot; }

protected:
  void Paint() override { PaintControl(); }
  virtual void PaintControl();
  void FitToBitmap();
  // Call it with FDown and FAllowAllUp up to date, because the siblings read both from the sender
  // while the message is being sent.
  void AnnounceToGroup();
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void Dispatch(TMessage& Message) override;

private:
  bool NewBevel() const;
  bool Inside(Integer X, Integer Y) const { return X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight(); }
  // Shared end of a mouse or key press. The callers clear FPressed first, so a click handler does
  // not run with the press still armed.
  void FinishClick(bool Inside);
  void BitmapsChanged(TObject*);
  TBitmap* FaceBitmap(std::unique_ptr<TBitmap>& Generated);
  // R is both input and output: the free area before the call, the bitmap's place after it.
  void LayoutContent(TCanvas* Canvas, TRect& R, TSize BitmapSize, TRect& TextRect);

  // 0 means no group; SetDown then turns each request into up.
  Integer FGroupIndex = 0;
  std::unique_ptr<TRzButtonBitmaps> FBitmaps;
  // The lasting held state of a group button, while FState is the look being painted and also
  // changes during a press.
  bool FDown = false;
  Integer FCaptionDownOffset = 1;
  // Set from a press of the left button or Space until the release. Moves and releases without it
  // are ignored.
  bool FPressed = false;
  // Follows the group: a button takes over the value of any sibling that announces itself.
  bool FAllowAllUp = false;
  TButtonLayout FLayout = blGlyphLeft;
  // Pixels between bitmap and caption, used only when both take up room. -1 spreads the free space
  // instead.
  Integer FSpacing = 4;
  // Distance from the edge the layout starts at, or -1 to centre bitmap and caption together.
  Integer FMargin = -1;
  TButtonStyle FButtonStyle = bsAutoDetect;
  TButtonBorder FButtonBorder = bbNone;
  TBtnSize FButtonSize = bszButtonToBitmap;
  bool FShowFocus = true;
  bool FShowDownPattern = true;
  // Kept from the focus messages, so painting need not ask for the focus.
  bool FFocused = false;
  TModalResult FModalResult = mrNone;
  TState FState = stUp;
  bool FHot = false;
};

// The private message a group button broadcasts to its siblings.
constexpr UINT CM_RZBUTTONPRESSED = 9248;
void InitializeRzBmpBtn();
