// Extra controls: timers, panels, bevels, images, paint boxes and splitters.
#pragma once

#include "StdCtrls.h"

// Calls OnTimer every Interval milliseconds through a hidden window. Ticks arrive as window
// messages, so they come only while the owning thread handles messages, and a long handler delays
// the next one.
class TTimer : public TComponent {
  VC_DECLARE_CLASS(TTimer, TComponent)
public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  Cardinal Interval() const { return FInterval; }
  void SetInterval(Cardinal Value);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(const TNotifyEvent& Value);

protected:
  // Called for each tick; an override that leaves out the base call suppresses OnTimer.
  virtual void Timer();
  void Loaded() override;

private:
  // Must follow any change to the fields that decide whether the timer runs: FEnabled, FInterval
  // and FOnTimer.
  void UpdateTimer();
  void WndProc(TMessage& Message);
  bool FEnabled = true;
  Cardinal FInterval = 1000;
  // Owned: made by the constructor and released by the destructor.
  HWND FWindowHandle = nullptr;
  TNotifyEvent FOnTimer;
};

// bvNone draws nothing and takes no room; each other value takes BevelWidth pixels per side.
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
// The names stand in the order of the values, so a new value needs its name at the same place.
VC_ENUM_NAMES(TBevelCut, "bvNone", "bvLowered", "bvRaised", "bvSpace")
using TPanelBevel = TBevelCut;
using TBevelWidth = Integer;

// Draws a 3-D frame of Width lines inside Rect, which shrinks by it.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width);

// The largest rectangle of a FrameWidth x FrameHeight picture's proportions centred in Area (sizes
// rounded to the nearest pixel, halves to even); empty for an empty picture.
TRect FitFrameRect(const TRect& Area, Integer FrameWidth, Integer FrameHeight);

// A panel that a video plays into (its window holds a frame) shows the frame after its own
// painting, keeping the frame's proportions, centred on black.
class TCustomPanel : public TCustomControl {
  VC_DECLARE_CLASS(TCustomPanel, TCustomControl)
public:
  explicit TCustomPanel(TComponent* AOwner);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TPanelBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel Value);
  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel Value);
  TBevelWidth BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(TBevelWidth Value);
  bool FullRepaint() const { return FFullRepaint; }
  // Needs no repaint: the flag is read when the next WM_SIZE arrives.
  void SetFullRepaint(bool Value) { FFullRepaint = Value; }
  bool Locked() const { return FLocked; }
  void SetLocked(bool Value) { FLocked = Value; }
  // Setters that change what this subtracts must call Realign, or the children keep their old
  // places.
  void AdjustClientRect(TRect& Rect) override;

protected:
  void Paint() override;
  // Adds repaints for caption, border and size changes to the inherited handling.
  void Dispatch(TMessage& Message) override;

private:
  TAlignment FAlignment = taCenter;
  TPanelBevel FBevelInner = bvNone, FBevelOuter = bvRaised;
  TBevelWidth FBevelWidth = 1;
  bool FFullRepaint = true;
  bool FLocked = false;
};

// Adds no behaviour to TCustomPanel; this is the class that gets registered.
class TPanel : public TCustomPanel {
  VC_DECLARE_CLASS(TPanel, TCustomPanel)
public:
  explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
};

// Decides which edges are dark: lowered puts the shadow color at the left and top, raised at the
// right and bottom.
enum TBevelStyle { bsLowered, bsRaised };
VC_ENUM_NAMES(TBevelStyle, "bsLowered", "bsRaised")
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
VC_ENUM_NAMES(TBevelShape, "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer")

class TBevel : public TGraphicControl {
  VC_DECLARE_CLASS(TBevel, TGraphicControl)
public:
  explicit TBevel(TComponent* AOwner);
  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape Value);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle Value);

protected:
  void Paint() override;

private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};

// Shows a picture it owns. Whatever changes the picture or a drawing flag ends in PictureChanged,
// which keeps size, transparency and csOpaque in step.
class TImage : public TGraphicControl {
  VC_DECLARE_CLASS(TImage, TGraphicControl)
public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;
  TPicture* Picture() const { return FPicture.get(); }
  // Assigns into the existing picture and never replaces the object, so the pointer from Picture
  // and the change notice set up in the constructor stay valid.
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool IncrementalDisplay() const { return FIncrementalDisplay; }
  // Only stores the flag; unlike the other setters it starts no repaint.
  void SetIncrementalDisplay(bool Value) { FIncrementalDisplay = Value; }
  // The rectangle the picture is drawn in.
  TRect DestRect() const;

protected:
  void Paint() override;
  bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;

private:
  // Ignores Sender, so the setters can call it directly.
  void PictureChanged(TObject* Sender);
  std::unique_ptr<TPicture> FPicture;
  bool FStretch = false, FCenter = false, FProportional = false, FTransparent = false, FIncrementalDisplay = false;
};

// A surface with no drawing of its own: Paint sets up font and brush and leaves the rest to
// OnPaint.
class TPaintBox : public TGraphicControl {
  VC_DECLARE_CLASS(TPaintBox, TGraphicControl)
public:
  explicit TPaintBox(TComponent* AOwner);
  const TNotifyEvent& OnPaint() const { return FOnPaint; }
  // Does not repaint; a new handler draws the next time the control is painted.
  void SetOnPaint(const TNotifyEvent& Value) { FOnPaint = Value; }

protected:
  void Paint() override;

private:
  TNotifyEvent FOnPaint;
};

enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };
VC_ENUM_NAMES(TResizeStyle, "rsNone", "rsLine", "rsUpdate", "rsPattern")
using TCanResizeSplitEvent = Event<void(TObject*, Integer&, bool&)>;

// Resizes the control aligned next to it when dragged.
class TSplitter : public TGraphicControl {
  VC_DECLARE_CLASS(TSplitter, TGraphicControl)
public:
  explicit TSplitter(TComponent* AOwner);
  Integer MinSize() const { return FMinSize; }
  // Takes effect with the next mouse move of a drag; a neighbour that is already smaller keeps its
  // size until then.
  void SetMinSize(Integer Value) { FMinSize = Value; }
  bool Beveled() const { return FBeveled; }
  void SetBeveled(bool Value);
  TResizeStyle ResizeStyle() const { return FResizeStyle; }
  void SetResizeStyle(TResizeStyle Value) { FResizeStyle = Value; }
  bool AutoSnap() const { return FAutoSnap; }
  void SetAutoSnap(bool Value) { FAutoSnap = Value; }
  const TNotifyEvent& OnMoved() const { return FOnMoved; }
  void SetOnMoved(const TNotifyEvent& Value) { FOnMoved = Value; }
  // The handler may change the proposed size or refuse it, once for each mouse move.
  const TCanResizeSplitEvent& OnCanResizeSplit() const { return FOnCanResize; }
  void SetOnCanResizeSplit(const TCanResizeSplitEvent& Value) { FOnCanResize = Value; }
  // The control it resizes.
  TControl* FindControl() const;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
  Integer FMinSize = 30;
  bool FBeveled = false;
  TResizeStyle FResizeStyle = rsPattern;
  bool FAutoSnap = true;
  // Set from a left press that found a neighbour until the release; being non-null is what marks a
  // drag. Not owned.
  TControl* FControl = nullptr;
  // Where the drag began, in screen coordinates.
  TPoint FDownPos{0, 0};
  // The neighbour's width or height at the press, from which each move computes the new size.
  Integer FOldSize = 0;
  TNotifyEvent FOnMoved;
  TCanResizeSplitEvent FOnCanResize;
};

void InitializeExtCtrls();
