// The range slider: a track with two handles marking a selection, a bar between them that moves
// the whole selection, and a marker for the position. Values are doubles (the clip editor uses
// milliseconds); a value stands at track left + value / span x track width, the track being the
// background picture less 7 pixels at each end.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"

// Handle 1 is the start handle, 2 the end handle.
using TSeekHandleEvent = Event<void(TObject* Sender, Integer Handle, double SelStart, double SelEnd)>;
using TSeekSelectionEvent = Event<void(TObject* Sender, double SelStart, double SelEnd, double Position)>;
using TSeekPositionEvent = Event<void(TObject* Sender, double Position)>;

class TframSeekBar : public TFrame {
  VC_DECLARE_CLASS(TframSeekBar, TFrame)
public:
  explicit TframSeekBar(TComponent* AOwner);

  TImage* imgClient = nullptr;
  TImage* imgBackground = nullptr;
  TImage* imgStart = nullptr;
  TImage* imgEnd = nullptr;
  TImage* imgSel = nullptr;
  TImage* imgPosition = nullptr;

  // Stores the values and places every part; no value is clamped and no event fires.
  void Setup(Int64 AMin, Int64 AMax, Int64 ASelStart, Int64 ASelEnd, Int64 APosition);
  // Guarded setters: a value that breaks start <= position <= end (or the range) is ignored.
  void SetPosition(double X);
  void SetSelStart(double X);
  void SetSelEnd(double X);
  // The frame and its five working pictures.
  void SetPartsEnabled(bool Value);

  double SelStart() const { return FSelStart; }
  double SelEnd() const { return FSelEnd; }
  double Position() const { return FPosition; }
  double Min() const { return FMin; }
  double Max() const { return FMax; }
  bool Active() const { return FActive; }
  void SetActive(bool Value) { FActive = Value; }

  TSeekHandleEvent OnHandleDown, OnHandleMove, OnHandleUp;
  TSeekSelectionEvent OnSelectionDown, OnSelectionMove, OnSelectionUp;
  TSeekPositionEvent OnPositionDown, OnPositionMove, OnPositionUp;

  // Mouse handlers named in the layout; X is the pointer within the pressed picture.
  void imgStartMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void imgStartMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  void imgStartMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void imgEndMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void imgEndMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  void imgEndMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void imgSelMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void imgSelMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  void imgSelMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void imgPositionMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void imgPositionMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  void imgPositionMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);

  // Part kinds of the drag and placing steps.
  enum { kMarker = 0, kStart = 1, kSelection = 2, kEnd = 3 };

protected:
  // By keyboard the marker moves within the selection, as a drag of it would: Left and Right by
  // a hundredth of the range, Home and End to the selection's ends.
  void KeyDown(Word& Key, TShiftState Shift) override;
  // The slider with the keyboard is framed by the focus mark.
  void Dispatch(TMessage& Message) override;

private:
  void ShowFocusMark(bool Show);
  void DragPart(Integer Kind, Integer X);
  void ReadValues(Integer Kind);
  void PlacePart(Integer Kind);
  void PlaceMarker();
  void FitSelection();
  double TrackLeft() const;
  double TrackRight() const;
  double TrackWidth() const;
  // Pixel of a value and value of a pixel; with no span or no track everything sits at the left end.
  double PixelOf(double Value) const;
  double ValueOf(double Pixel) const;

  double FSelStart = 0, FSelEnd = 0, FPosition = 0, FMin = 0, FMax = 0;
  bool FActive = false;
  bool FDragStart = false, FDragSelection = false, FDragEnd = false, FDragPosition = false;
  Integer FGrabX = 0;
};
