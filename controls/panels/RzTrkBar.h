// A focusable slider: a value between Min and Max, a framed track, ticks and a thumb drawn from
// pictures in several styles, moved by dragging, by paging clicks that repeat, and by keys.
#pragma once

#include "ExtCtrls.h"
#include "RzCommon.h"

// With themes enabled, tsBox and tsPointer are shown with the XP pictures, though the property
// keeps its value. tsCustom takes its pictures from CustomThumb.
enum TThumbStyle { tsBox, tsCustom, tsMixer, tsPointer, tsFlat, tsXPPointer, tsXPBox };
VC_ENUM_NAMES(TThumbStyle, "tsBox", "tsCustom", "tsMixer", "tsPointer", "tsFlat", "tsXPPointer", "tsXPBox")
enum TTickStyle { tkStandard, tkOwnerDraw };
VC_ENUM_NAMES(TTickStyle, "tkStandard", "tkOwnerDraw")
enum TPointerType { ptStandard, ptWin95 };
// ptWin95 matters only for a horizontal tsPointer thumb, where it also moves the ticks below the
// track.
VC_ENUM_NAMES(TPointerType, "ptStandard", "ptWin95")
// 1 or more; the tick step ignores smaller values.
using TPositiveInteger = Integer;

// Declared ahead because the tick event names the class in its signature.
class TRzTrackBar;
using TPositionChangingEvent = Event<void(TObject*, Integer, bool&)>;
using TDrawTickEvent = Event<void(TRzTrackBar*, TCanvas*, TPoint, Integer)>;

// Holds the value, the look and the state of the current mouse action. Dragging and paging exclude
// each other: grabbing the thumb ends paging before the drag begins.
class TRzTrackBar : public TCustomControl {
  VC_DECLARE_CLASS(TRzTrackBar, TCustomControl)
public:
  explicit TRzTrackBar(TComponent* AOwner);
  ~TRzTrackBar() override;
  void Loaded() override;

  Integer Max() const { return FMax; }
  virtual void SetMax(Integer Value);
  Integer Min() const { return FMin; }
  virtual void SetMin(Integer Value);
  Integer Position() const { return FPosition; }
  // The single way in for a new position, from code or from input. Out-of-range values are
  // clamped, and an unchanged value returns without events.
  virtual void SetPosition(Integer Value);
  Word PageSize() const { return FPageSize; }
  // A size of 0 is accepted; paging then leaves the position where it is.
  void SetPageSize(Word Value) { FPageSize = Value; }
  TOrientation Orientation() const { return FOrientation; }
  // Lasts only until the next resize, which sets the orientation again from the width and height.
  virtual void SetOrientation(TOrientation Value);
  TThumbStyle ThumbStyle() const { return FThumbStyle; }
  virtual void SetThumbStyle(TThumbStyle Value);
  TPointerType PointerType() const { return FPointerType; }
  virtual void SetPointerType(TPointerType Value);
  TBitmap* CustomThumb() const { return FCustomThumb.get(); }
  // Assigns into the bar's own bitmap and does not keep the caller's pointer. The bitmap's change
  // event then selects tsCustom.
  virtual void SetCustomThumb(TBitmap* Value) { FCustomThumb->Assign(Value); }
  bool ShowTicks() const { return FShowTicks; }
  virtual void SetShowTicks(bool Value);
  TTickStyle TickStyle() const { return FTickStyle; }
  virtual void SetTickStyle(TTickStyle Value);
  TPositiveInteger TickStep() const { return FTickStep; }
  virtual void SetTickStep(TPositiveInteger Value);
  TColor TickColor() const { return FTickColor; }
  virtual void SetTickColor(TColor Value);
  TColor TrackColor() const { return FTrackColor; }
  virtual void SetTrackColor(TColor Value);
  Word TrackOffset() const { return FTrackOffset; }
  virtual void SetTrackOffset(Word Value);
  Word TrackWidth() const { return FTrackWidth; }
  virtual void SetTrackWidth(Word Value);
  TFrameStyle TrackFrame() const { return FTrackFrame; }
  virtual void SetTrackFrame(TFrameStyle Value);
  TColor TrackFrameColor() const { return FTrackFrameColor; }
  virtual void SetTrackFrameColor(TColor Value);
  TColor HighlightColor() const { return FHighlightColor; }
  virtual void SetHighlightColor(TColor Value);
  TColor HotTrackColor() const { return FHotTrackColor; }
  virtual void SetHotTrackColor(TColor Value);
  TRzHotTrackColorType HotTrackColorType() const { return FHotTrackColorType; }
  virtual void SetHotTrackColorType(TRzHotTrackColorType Value);
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value) {
    FShowFocusRect = Value;
    Invalidate();
  }
  bool TabOnEnter() const { return FTabOnEnter; }
  void SetTabOnEnter(bool Value) { FTabOnEnter = Value; }
  bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
  const TPositionChangingEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(const TPositionChangingEvent& Value) { FOnChanging = Value; }
  const TDrawTickEvent& OnDrawTick() const { return FOnDrawTick; }
  void SetOnDrawTick(const TDrawTickEvent& Value) { FOnDrawTick = Value; }

  // Where the track and the thumb are, after the last drawing or layout.
  TRect TrackRect() const { return FTrackRect; }
  TRect ThumbRect() const { return FThumbRect; }
  // Computes the track and thumb rectangles for the current size and position.
  void UpdateGeometry();
  bool Sliding() const { return FSliding; }
  bool HotThumb() const { return FHotThumb; }
  // The bitmap stays owned by the bar, and its content is replaced whenever the thumb pictures are
  // loaded again.
  TBitmap* ThumbImage() const { return FThumb.get(); }

protected:
  void Paint() override { PaintControl(); }
  virtual void PaintControl();
  virtual void DrawTrack(TCanvas* Canvas);
  virtual void DrawTicks(TCanvas* Canvas);
  virtual void DrawThumb(TCanvas* Canvas);
  // A hook for descendants to refuse positions coming from mouse, timer or keys. SetPosition does
  // not ask it, so assignments from code pass by, and paging may offer a value beyond the limits.
  virtual bool PositionAllowed(Integer) { return true; }
  virtual void NotifyChange();
  virtual bool QueryChanging(Integer NewPos);
  virtual void NotifyDrawTick(TCanvas* Canvas, TPoint Location, Integer Value);
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void Dispatch(TMessage& Message) override;

private:
  void LoadThumbs();
  void ThumbGeometry(Integer& TW, Integer& TH) const;
  TRect ComputeThumbRect() const;
  void RebuildBackground();
  void RepeatTimer(TObject*);
  void EndPaging();
  void EndSliding();
  void PagePress(Integer X, Integer Y);
  void CustomThumbChanged(TObject*);
  // Call this when something beneath the thumb changes. Until the next paint the flag also keeps
  // SetPosition and MouseMove from drawing the thumb directly over an outdated background.
  void Stale() {
    FBackgroundStale = true;
    Invalidate();
  }

  // Pixels kept free at both ends of the thumb's travel. Drawing, hit testing and paging share it,
  // so they agree on where a value lies.
  static constexpr Integer Gap = 4;
  Integer FMax = 10, FMin = 0, FPosition = 0;
  TOrientation FOrientation = orHorizontal;
  Word FPageSize = 1;
  TTickStyle FTickStyle = tkStandard;
  TColor FTickColor = clBtnShadow;
  TPositiveInteger FTickStep = 1;
  TColor FHighlightColor = clHighlight, FHotTrackColor = 0x149BF0;
  TRzHotTrackColorType FHotTrackColorType = htctActual;
  bool FShowTicks = true;
  // FDirectionFixed tells whether FIncreasing holds the direction of the current paging; EndPaging
  // clears it.
  bool FSliding = false, FPaging = false, FDirectionFixed = false, FIncreasing = false;
  TTimer* FRepeatTimer = nullptr;
  // The point of the last paging press, which the timer replays instead of the pointer's present
  // place.
  Integer FLastX = 0, FLastY = 0;
  bool FTabOnEnter = false;
  // Offset of the grab point from the thumb's centre, valid while FSliding is true.
  Integer FGrabX = 0, FGrabY = 0;
  // Width is along the track and height across it, so for a vertical bar they are the picture's
  // height and width.
  Integer FThumbHeight = 0, FThumbWidth = 0, FHalfWidth = 0;
  // Also serves as the record of where the thumb was last drawn, from which DrawThumb knows what
  // to erase.
  TRect FThumbRect{0, 0, 0, 0};
  TThumbStyle FThumbStyle = tsPointer;
  TPointerType FPointerType = ptStandard;
  TColor FTrackColor = cl3DLight;
  Word FTrackOffset = 20, FTrackWidth = 8;
  TRect FTrackRect{0, 0, 0, 0};
  TFrameStyle FTrackFrame = fsStatus;
  TColor FTrackFrameColor = clBtnShadow;
  bool FShowFocusRect = true;
  // FMask is shared by the normal, hot and disabled faces, so the three need the same outline and
  // size.
  std::unique_ptr<TBitmap> FThumb, FHotThumbImage, FMask, FDisabledThumb, FBackground;
  bool FBackgroundStale = true;
  std::unique_ptr<TBitmap> FCustomThumb;
  bool FHotThumb = false;
  bool FTransparent = false;
  HCURSOR FCursorH = nullptr, FCursorV = nullptr;
  TNotifyEvent FOnChange;
  TPositionChangingEvent FOnChanging;
  TDrawTickEvent FOnDrawTick;
};

void InitializeRzTrkBar();
