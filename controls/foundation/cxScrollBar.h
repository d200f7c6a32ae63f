// A scroll bar drawn entirely by the look-and-feel painter: arrows, thumb and page areas are parts
// with their own states, holding an arrow or a page area repeats, and the thumb follows the mouse
// within a tolerance band around the bar.
#pragma once

#include "Controls.h"
#include "StdCtrls.h"
#include "cxGraphics.h"
#include "cxLookAndFeels.h"

#include <functional>
#include <memory>

class TcxTimer;
class TcxScrollBar;
class TdxThemeChangedNotificator;

using TcxScrollBarPartState = TcxButtonState;
using TScrollBarInc = SmallInt;

class TcxScrollBarViewInfo;
// Stands for the class of a bar's view info.
using TcxScrollBarViewInfoClass = std::function<TcxScrollBarViewInfo*(TcxScrollBar*)>;

// The rectangles of the parts.
class TcxScrollBarViewInfo : public TObject {
public:
  explicit TcxScrollBarViewInfo(TcxScrollBar* AScrollBar) : FScrollBar(AScrollBar) {}
  virtual void ComputePartRects();
  virtual void ComputeLayout() { ComputePartRects(); }
  // The thumb from the position, and the page areas beside it.
  void ComputeThumb();
  // The page areas beside the current thumb.
  void ComputePageAreas();

  TRect TopLeftArrow{0, 0, 0, 0};
  TRect BottomRightArrow{0, 0, 0, 0};
  TRect Thumb{0, 0, 0, 0};
  TRect PageUp{0, 0, 0, 0};
  TRect PageDown{0, 0, 0, 0};
  Integer MinThumbSize = 8;

private:
  TcxScrollBar* FScrollBar;
};

class TcxScrollBar : public TCustomControl, public IcxSkinSupport {
  VC_DECLARE_CLASS(TcxScrollBar, TCustomControl)
public:
  explicit TcxScrollBar(TComponent* AOwner);
  ~TcxScrollBar() override;
  // Asks the whole object for its view info and thumb minimum. A bar made with plain new is asked
  // when it is first parented.
  void AfterConstruction() override;
  void SetParent(TWinControl* AParent) override;

  // Raises "Scrollbar property out of range" (nothing changes) when Max < Min or Max < PageSize.
  void ApplyScrollRange(Integer AMin, Integer AMax, Integer APosition, Integer APageSize, bool ARedraw);
  void SetScrollParams(Integer AMin, Integer AMax, Integer APosition, Integer APageSize, bool ARedraw = true) {
    ApplyScrollRange(AMin, AMax, APosition, APageSize, ARedraw);
  }
  TcxScrollBarPart PartAtPoint(const TPoint& P) const;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  Integer Min() const { return FMin; }
  void SetMin(Integer Value) { ApplyScrollRange(Value, FMax, FPosition, FPageSize, true); }
  Integer Max() const { return FMax; }
  void SetMax(Integer Value) { ApplyScrollRange(FMin, Value, FPosition, FPageSize, true); }
  Integer PageSize() const { return FPageSize; }
  void SetPageSize(Integer Value) { ApplyScrollRange(FMin, FMax, FPosition, Value, true); }
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value) { ApplyScrollRange(FMin, FMax, Value, FPageSize, true); }
  TScrollBarInc SmallChange() const { return FSmallChange; }
  void SetSmallChange(TScrollBarInc Value) { FSmallChange = Value; }
  TScrollBarInc LargeChange() const { return FLargeChange; }
  void SetLargeChange(TScrollBarInc Value) { FLargeChange = Value; }
  bool UnlimitedTracking() const { return FUnlimitedTracking; }
  void SetUnlimitedTracking(bool Value) { FUnlimitedTracking = Value; }
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  // The applied 3-D look or the requested one: a skin switching the look off keeps the request.
  bool Ctl3D() const { return FApplied3D || FRequested3D; }
  void SetCtl3D(bool Value);
  bool Applied3D() const { return FApplied3D; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
  const TScrollEvent& OnScroll() const { return FOnScroll; }
  void SetOnScroll(const TScrollEvent& Value) { FOnScroll = Value; }

  TcxScrollBarViewInfo* ViewInfo() const { return FViewInfo.get(); }
  TcxScrollBarPart PressedPart() const { return FPressedPart; }
  TcxScrollBarPart HotPart() const { return FHotPart; }
  TcxScrollBarPartState PartState(TcxScrollBarPart APart) const;
  TcxTimer* RepeatTimer() const { return FTimer.get(); }
  // The painter for scroll bars of the look and feel.
  TcxCustomLookAndFeelPainterClass Painter() const;
  // Position from where the thumb is now.
  Integer PositionFromThumb() const;
  void ScrollWithCode(TScrollCode ACode);

protected:
  virtual void FireChange();
  virtual TcxScrollBarViewInfoClass ScrollViewInfoClass() const;
  virtual void PaintScrollParts(TcxCanvas* ACanvas);
  virtual void PaintOnePart(TcxCanvas* ACanvas, const TRect& R, TcxScrollBarPart APart, TcxScrollBarPartState AState);
  virtual bool PartsHotTrack();
  virtual void FireScrollEvent(TScrollCode ACode, Integer& APosition);
  virtual Integer MinimumThumbSize();
  virtual void DoMouseEnter(TControl* AControl);
  virtual void DoMouseLeave(TControl* AControl);

  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Dispatch(TMessage& Message) override;
  void Loaded() override;

  // Ends a press: after a thumb drag the position from the thumb is reported first.
  void EndPartPress();
  void HandleLookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues);
  void HandleThemeChanged();
  void HandleRepeatTimer(TObject* Sender);

private:
  friend class TcxScrollBarViewInfo;
  void TakeClassAnswers();
  void DragThumb(Integer X, Integer Y);
  void Recalculate();
  TScrollCode CodeOfPart(TcxScrollBarPart APart) const;
  void ScrollOneStep();

  std::unique_ptr<TBitmap> FBitmap;
  std::unique_ptr<TcxCanvas> FBitmapCanvas;
  TPoint FMouseDownPos{0, 0};
  TScrollBarKind FKind = sbHorizontal;
  TScrollBarInc FLargeChange = 1;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  Integer FMax = 100, FMin = 0, FPageSize = 0, FPosition = 0;
  bool FRequested3D = true;
  bool FApplied3D = true;
  Integer FSavedPosition = 0;
  TPoint FSavedThumbTopLeft{0, 0};
  TScrollBarInc FSmallChange = 1;
  std::unique_ptr<TdxThemeChangedNotificator> FThemeNotificator;
  std::unique_ptr<TcxTimer> FTimer;
  bool FUnlimitedTracking = false;
  TNotifyEvent FOnChange;
  TScrollEvent FOnScroll;
  TcxScrollBarPart FPressedPart = sbpNone;
  TcxScrollBarPart FHotPart = sbpNone;
  std::unique_ptr<TcxScrollBarViewInfo> FViewInfo;
  bool FClassAnswersTaken = false;
};

// The system's scroll-bar thickness: (SM_CXVSCROLL, SM_CYHSCROLL).
TSize QuerySystemScrollBarSize();
