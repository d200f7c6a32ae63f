// Button bases of the family: the windowed base of glyph buttons with its press-and-release state
// machine, hot tracking and 3-D caption; and the small windowless arrow button that repeats its
// clicks while held.
#pragma once

#include "ExtCtrls.h"
#include "RzCommon.h"

// A concrete button must supply ActOnRelease, which is pure virtual. The other protected hooks
// have bodies a descendant can keep or override. MouseOver and ShowDown are readable from outside
// but have no public setter, because both follow the input handling.
class TRzCustomButton : public TCustomControl {
  VC_DECLARE_CLASS(TRzCustomButton, TCustomControl)
public:
  explicit TRzCustomButton(TComponent* AOwner);

  TAlignmentVertical AlignmentVertical() const { return FAlignmentVertical; }
  virtual void SetAlignmentVertical(TAlignmentVertical Value);
  bool HotTrack() const { return FHotTrack; }
  virtual void SetHotTrack(bool Value);
  TColor HotTrackColor() const { return FHotTrackColor; }
  void SetHotTrackColor(TColor Value) {
    // There is no test for an unchanged value, so each assignment invalidates the button, even
    // with the same colour.
    FHotTrackColor = Value;
    Invalidate();
  }
  TRzHotTrackColorType HotTrackColorType() const { return FHotTrackColorType; }
  void SetHotTrackColorType(TRzHotTrackColorType Value) {
    FHotTrackColorType = Value;
    Invalidate();
  }
  TColor HighlightColor() const { return FHighlightColor; }
  virtual void SetHighlightColor(TColor Value);
  bool LightTextStyle() const { return FLightTextStyle; }
  virtual void SetLightTextStyle(bool Value);
  TTextStyle TextStyle() const { return FTextStyle; }
  virtual void SetTextStyle(TTextStyle Value);
  TColor TextHighlightColor() const { return FTextHighlightColor; }
  virtual void SetTextHighlightColor(TColor Value);
  TColor TextShadowColor() const { return FTextShadowColor; }
  virtual void SetTextShadowColor(TColor Value);
  Integer TextShadowDepth() const { return FTextShadowDepth; }
  virtual void SetTextShadowDepth(Integer Value);
  bool ThemeAware() const { return FThemeAware; }
  virtual void SetThemeAware(bool Value);
  bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  bool MouseOver() const { return FMouseOver; }
  bool ShowDown() const { return FShowDown; }

protected:
  // Does nothing by default; a descendant overrides it when it keeps state of its own to
  // recompute.
  virtual void RefreshState() {}
  // Repaint draws at once, whereas the colour setters above use Invalidate and wait for the next
  // paint message.
  virtual void RepaintFace() { Repaint(); }
  // The whole client area by default; a descendant can narrow the hot frame to part of its face.
  virtual TRect HotTrackBounds() { return ClientRect(); }
  virtual void PaintCaption3D(TCanvas* Canvas, TRect R, UINT Flags);
  virtual void ActOnRelease() = 0;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void Dispatch(TMessage& Message) override;
  // The far edges are exclusive: with a client width of 20, X = 19 is inside and X = 20 is not.
  // The tests against 0 matter because a captured mouse reports negative coordinates left of or
  // above the button.
  bool Inside(Integer X, Integer Y) const { return X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight(); }
  // Stores the flag without repainting, so the caller must redraw the face itself.
  void SetShowDown(bool Value) { FShowDown = Value; }
  // A disabled button hands the focus on through its form.
  void DefocusSelf();
  bool FPressed = false;

private:
  void HotTrackChanged();
  TAlignmentVertical FAlignmentVertical = avCenter;
  // A TColor holds blue, green and red from high byte to low, so this is red 240, green 155, blue
  // 20, an orange.
  TColor FHotTrackColor = 0x149BF0;
  TRzHotTrackColorType FHotTrackColorType = htctActual;
  TColor FHighlightColor = clHighlight;
  bool FLightTextStyle = false;
  TTextStyle FTextStyle = tsNormal;
  TColor FTextHighlightColor = clBtnHighlight, FTextShadowColor = clBtnShadow;
  Integer FTextShadowDepth = 2;
  bool FHotTrack = false;
  bool FMouseOver = false;
  bool FShowDown = false;
  bool FTransparent = false;
  bool FThemeAware = true;
};

enum TRzControlButtonStyle { cbsNone, cbsLeft, cbsUp, cbsRight, cbsDown, cbsDropDown };
VC_ENUM_NAMES(TRzControlButtonStyle, "cbsNone", "cbsLeft", "cbsUp", "cbsRight", "cbsDown", "cbsDropDown")
using TNumGlyphs = Integer;

// As a TGraphicControl it has no window handle and cannot take the focus; its parent's window
// supplies the drawing surface and the mouse messages.
class TRzControlButton : public TGraphicControl {
  VC_DECLARE_CLASS(TRzControlButton, TGraphicControl)
public:
  explicit TRzControlButton(TComponent* AOwner);
  ~TRzControlButton() override;

  bool Flat() const { return FFlat; }
  virtual void SetFlat(bool Value);
  // The button keeps ownership through FGlyph, so callers must not delete the returned bitmap.
  TBitmap* Glyph() const { return FGlyph.get(); }
  virtual void SetGlyph(TBitmap* Value);
  TNumGlyphs NumGlyphs() const { return FNumGlyphs; }
  virtual void SetNumGlyphs(TNumGlyphs Value);
  bool RepeatClicks() const { return FRepeatClicks; }
  void SetRepeatClicks(bool Value) { FRepeatClicks = Value; }
  Word InitialDelay() const { return FInitialDelay; }
  void SetInitialDelay(Word Value) { FInitialDelay = Value; }
  Word Delay() const { return FDelay; }
  void SetDelay(Word Value) { FDelay = Value; }
  TRzControlButtonStyle Style() const { return FStyle; }
  virtual void SetStyle(TRzControlButtonStyle Value);
  bool Down() const { return FDown; }
  bool MouseOver() const { return FMouseOver; }

protected:
  // Painting is routed through PaintControl, which is the method a descendant overrides to change
  // the drawing.
  void Paint() override { PaintControl(); }
  virtual void PaintControl();
  virtual void PaintPlainFace(TRect R);
  virtual void PaintArrowFace(TRect R);
  virtual void PaintDropDownFace(TRect R);
  virtual void PaintGlyph(TRect R);
  virtual TSize GlyphSize();
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  // A held button counts as active whatever Enabled says; hovering counts only while the control
  // is enabled.
  bool Active() const { return FDown || (FMouseOver && Enabled()); }

private:
  void TimerExpired(TObject* Sender);
  void GlyphChanged(TObject* Sender);
  bool FDown = false;
  bool FPressed = false;
  bool FFlat = false;
  bool FMouseOver = false;
  std::unique_ptr<TBitmap> FGlyph;
  TNumGlyphs FNumGlyphs = 1;
  bool FRepeatClicks = false;
  // Null until a timer is created, so code that touches it must allow for that.
  TTimer* FRepeatTimer = nullptr;
  // The first wait is four times the later ones, so a short click is not taken for a hold. Being
  // Words, neither can exceed 65535.
  Word FInitialDelay = 400, FDelay = 100;
  TRzControlButtonStyle FStyle = cbsNone;
};
