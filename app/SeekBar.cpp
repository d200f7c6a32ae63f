/*
 * Keeps the selection and position of a range slider both as doubles and as the places of its
 * pictures, and converts between the two. Setup, the setters and the keys go from values to pixels
 * through PixelOf, so the stored value stays exact and only the picture is rounded. A mouse drag
 * goes the other way: DragPart moves the pictures, then ReadValues derives the values from where
 * they landed, so dragged values have the resolution of one pixel. The events of a drag come from
 * the mouse handlers, after the values are updated; the setters fire none.
 */
#include "SeekBar.h"

#include <algorithm>
#include <cmath>

namespace {

// Nearest integer, halves to the even neighbour.
Integer RoundHalfEven(double Value) { return static_cast<Integer>(std::nearbyint(Value)); }

constexpr Integer kTrackMargin = 7;

}  // namespace

// The strings are the names by which the layout finds the pictures and handlers, so renaming a
// member means changing the layout as well.
VC_IMPLEMENT_CLASS(TframSeekBar) {
  using T = TframSeekBar;
  c.Field("imgClient", &T::imgClient);
  c.Field("imgBackground", &T::imgBackground);
  c.Field("imgStart", &T::imgStart);
  c.Field("imgEnd", &T::imgEnd);
  c.Field("imgSel", &T::imgSel);
  c.Field("imgPosition", &T::imgPosition);
  c.Method("imgStartMouseDown", &T::imgStartMouseDown);
  c.Method("imgStartMouseMove", &T::imgStartMouseMove);
  c.Method("imgStartMouseUp", &T::imgStartMouseUp);
  c.Method("imgEndMouseDown", &T::imgEndMouseDown);
  c.Method("imgEndMouseMove", &T::imgEndMouseMove);
  c.Method("imgEndMouseUp", &T::imgEndMouseUp);
  c.Method("imgSelMouseDown", &T::imgSelMouseDown);
  c.Method("imgSelMouseMove", &T::imgSelMouseMove);
  c.Method("imgSelMouseUp", &T::imgSelMouseUp);
  c.Method("imgPositionMouseDown", &T::imgPositionMouseDown);
  c.Method("imgPositionMouseMove", &T::imgPositionMouseMove);
  c.Method("imgPositionMouseUp", &T::imgPositionMouseUp);
}

TframSeekBar::TframSeekBar(TComponent* AOwner) : TFrame(AOwner) {}

// Goes through SetPosition, so the selection's limits hold here too. A key press reports itself as
// a down and an up with no move between them, the down still carrying the old position.
void TframSeekBar::KeyDown(Word& Key, TShiftState Shift) {
  TFrame::KeyDown(Key, Shift);
  if (!FActive || !Shift.Empty()) return;
  // A range of 5000 steps by 50; a range of 40 would give 0.4 and steps by 1 instead.
  const double step = std::max(1.0, (FMax - FMin) / 100);
  double to = FPosition;
  switch (Key) {
    case VK_LEFT: to = std::max(FSelStart, FPosition - step); break;
    case VK_RIGHT: to = std::min(FSelEnd, FPosition + step); break;
    case VK_HOME: to = FSelStart; break;
    case VK_END: to = FSelEnd; break;
    default: return;
  }
  // A zeroed key counts as handled, so nothing after this acts on it again.
  Key = 0;
  if (OnPositionDown) OnPositionDown(this, FPosition);
  SetPosition(to);
  if (OnPositionUp) OnPositionUp(this, FPosition);
}

// The mark is a picture under the parts, drawn as they are: a dotted frame round the slider on
// the frame's own colour, the parts keeping clear of the edges.
void TframSeekBar::ShowFocusMark(bool Show) {
  // Focus messages can be dispatched while the picture is still unassigned.
  if (!imgClient) return;
  if (!Show || ClientWidth() < 3 || ClientHeight() < 3) {
    imgClient->Picture()->SetGraphic(nullptr);
    return;
  }
  TBitmap mark;
  mark.SetSize(ClientWidth(), ClientHeight());
  mark.Canvas()->Brush()->SetColor(Color());
  // The fill has to come before the focus rectangle, which it would otherwise paint over.
  mark.Canvas()->FillRect(TRect{0, 0, ClientWidth(), ClientHeight()});
  mark.Canvas()->Font()->SetColor(clWindowText);
  mark.Canvas()->DrawFocusRect(TRect{0, 0, ClientWidth(), ClientHeight()});
  imgClient->Picture()->SetBitmap(&mark);
}

void TframSeekBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // The inherited answer is taken first and the arrow flag added to it; without that flag a
      // dialog keeps the arrow keys for moving between controls and KeyDown would not see them.
      TFrame::Dispatch(Message);
      Message.Result |= DLGC_WANTARROWS;
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TFrame::Dispatch(Message);
      ShowFocusMark(Message.Msg == WM_SETFOCUS);
      return;
  }
  TFrame::Dispatch(Message);
}

double TframSeekBar::TrackLeft() const { return imgBackground->Left() + kTrackMargin; }
double TframSeekBar::TrackRight() const { return imgBackground->Left() + imgBackground->Width() - kTrackMargin; }
double TframSeekBar::TrackWidth() const { return imgBackground->Width() - 2 * kTrackMargin; }

// With the background at 10 and 214 wide, the track starts at 17 and is 200 wide; in a range of 0
// to 1000 the value 250 stands at 17 + 0.25 x 200 = 67.
double TframSeekBar::PixelOf(double Value) const {
  double span = FMax - FMin;
  if (span <= 0 || TrackWidth() <= 0) return TrackLeft();
  return TrackLeft() + Value / span * TrackWidth();
}

// Inverse of PixelOf: on that same track pixel 67 gives 250 and pixel 68 gives 255, so one pixel
// of a drag is worth 5.
double TframSeekBar::ValueOf(double Pixel) const {
  double span = FMax - FMin;
  if (span <= 0 || TrackWidth() <= 0) return 0;
  return span * (Pixel - TrackLeft()) / TrackWidth();
}

void TframSeekBar::PlaceMarker() {
  imgPosition->SetLeft(RoundHalfEven(PixelOf(FPosition) - imgPosition->Width() / 2.0));
}

// The bar fills the gap between the handles' inner edges, so both handles must be in place before
// this runs. Handles that touch give it a width of 0.
void TframSeekBar::FitSelection() {
  Integer startRight = imgStart->Left() + imgStart->Width();
  imgSel->SetLeft(startRight);
  imgSel->SetWidth(imgEnd->Left() - startRight);
}

// Redraws one part after its value was set. Moving an end of the selection past the marker takes
// the marker along, which keeps the position inside the selection; otherwise the marker stays put.
void TframSeekBar::PlacePart(Integer Kind) {
  switch (Kind) {
    case kStart:
      // The start handle marks its value with its right edge, the end handle with its left edge,
      // so neither covers the selection.
      imgStart->SetLeft(RoundHalfEven(PixelOf(FSelStart) - imgStart->Width()));
      FitSelection();
      if (FSelStart > FPosition) {
        FPosition = FSelStart;
        PlaceMarker();
      }
      break;
    case kEnd:
      imgEnd->SetLeft(RoundHalfEven(PixelOf(FSelEnd)));
      FitSelection();
      if (FPosition > FSelEnd) {
        FPosition = FSelEnd;
        PlaceMarker();
      }
      break;
    case kMarker:
    case kSelection:
      PlaceMarker();
      break;
    default:
      break;
  }
}

void TframSeekBar::Setup(Int64 AMin, Int64 AMax, Int64 ASelStart, Int64 ASelEnd, Int64 APosition) {
  FMin = double(AMin);
  FMax = double(AMax);
  FSelStart = double(ASelStart);
  FSelEnd = double(ASelEnd);
  FPosition = double(APosition);
  // Centres the handle vertically on the background; a taller handle sticks out equally above and
  // below.
  double handleTop = imgBackground->Top() - (imgStart->Height() - imgBackground->Height()) / 2.0;
  imgStart->SetLeft(RoundHalfEven(PixelOf(FSelStart) - imgStart->Width()));
  imgStart->SetTop(RoundHalfEven(handleTop));
  imgStart->BringToFront();
  imgEnd->SetLeft(RoundHalfEven(PixelOf(FSelEnd)));
  imgEnd->SetTop(RoundHalfEven(imgBackground->Top() - (imgEnd->Height() - imgBackground->Height()) / 2.0));
  imgEnd->BringToFront();
  FitSelection();
  PlaceMarker();
}

void TframSeekBar::SetPosition(double X) {
  if (X < FSelStart || X > FSelEnd) return;
  FPosition = X;
  PlacePart(kMarker);
}

void TframSeekBar::SetSelEnd(double X) {
  if (X == FSelEnd || X < FSelStart || X > FMax) return;
  FSelEnd = X;
  PlacePart(kEnd);
}

// The limits themselves are accepted, so the selection may be empty. An unchanged value returns
// early and moves nothing.
void TframSeekBar::SetSelStart(double X) {
  if (X == FSelStart || X < FMin || X > FSelEnd) return;
  FSelStart = X;
  PlacePart(kStart);
}

// Leaves FActive alone, which is the separate flag the mouse and key handlers test.
void TframSeekBar::SetPartsEnabled(bool Value) {
  SetEnabled(Value);
  for (TImage* part : {imgBackground, imgStart, imgEnd, imgSel, imgPosition}) part->SetEnabled(Value);
}

// Reads back just the values the drag of that part can change. Dragging one handle therefore
// leaves the other end's exact value untouched instead of rounding it to a pixel.
void TframSeekBar::ReadValues(Integer Kind) {
  double startPixel = imgStart->Left() + imgStart->Width();
  double endPixel = imgEnd->Left();
  double markerPixel = imgPosition->Left() + imgPosition->Width() / 2.0;
  switch (Kind) {
    case kStart:
      FSelStart = ValueOf(startPixel);
      FPosition = ValueOf(markerPixel);
      break;
    case kSelection:
      FPosition = ValueOf(markerPixel);
      FSelEnd = ValueOf(endPixel);
      FSelStart = ValueOf(startPixel);
      break;
    case kEnd:
      FSelEnd = ValueOf(endPixel);
      FPosition = ValueOf(markerPixel);
      break;
    case kMarker:
      FPosition = ValueOf(markerPixel);
      break;
    default:
      break;
  }
}

// X is relative to the picture, which itself moves, so each step adds only the distance from the
// grab point. The handles are grabbed at 0, so their left edge goes to the pointer; the bar and
// the marker keep the pressed point under it.
void TframSeekBar::DragPart(Integer Kind, Integer X) {
  Integer dx = X - FGrabX;
  switch (Kind) {
    case kStart: {
      Integer w = imgStart->Width();
      Integer l = imgStart->Left() + dx;
      // The handle's right edge is held between the track's left end and the end handle.
      if (l + w < TrackLeft())
        l = RoundHalfEven(TrackLeft() - w);
      else if (l + w > imgEnd->Left())
        l = imgEnd->Left() - w;
      imgStart->SetLeft(l);
      FitSelection();
      // Dragging a handle brings the marker to that edge even from inside the selection, unlike
      // SetSelStart, which moves it only when it would fall outside.
      imgPosition->SetLeft(RoundHalfEven(imgStart->Left() + w - imgPosition->Width() / 2.0));
      ReadValues(kStart);
      break;
    }
    case kSelection: {
      Integer l = imgSel->Left() + dx;
      Integer w = imgSel->Width();
      // A step that would leave the track is dropped whole, not shortened, so the selection keeps
      // its width and may stop a little short of the end.
      if (l < TrackLeft() || l + w > TrackRight()) return;
      imgSel->SetLeft(l);
      imgPosition->SetLeft(imgPosition->Left() + dx);
      imgStart->SetLeft(l - imgStart->Width());
      imgEnd->SetLeft(l + w);
      ReadValues(kSelection);
      break;
    }
    case kEnd: {
      Integer l = imgEnd->Left() + dx;
      // The end handle may close up to the start handle's right edge but not cross it.
      Integer startRight = imgStart->Left() + imgStart->Width();
      if (l > TrackRight())
        l = RoundHalfEven(TrackRight());
      else if (l < startRight)
        l = startRight;
      imgEnd->SetLeft(l);
      imgSel->SetWidth(l - startRight);
      imgPosition->SetLeft(RoundHalfEven(l - imgPosition->Width() / 2.0));
      ReadValues(kEnd);
      break;
    }
    case kMarker: {
      Integer l = imgPosition->Left() + dx;
      double centre = l + imgPosition->Width() / 2.0;
      // The marker's centre, not its edges, has to stay within the selection; a step beyond is
      // ignored.
      if (centre < imgStart->Left() + imgStart->Width() || centre > imgEnd->Left()) return;
      imgPosition->SetLeft(l);
      ReadValues(kMarker);
      break;
    }
    default:
      break;
  }
}

// ---- mouse ------------------------------------------------------------------------------------

void TframSeekBar::imgStartMouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  if (!FActive) return;
  FDragStart = true;
  FGrabX = 0;
  if (OnHandleDown) OnHandleDown(this, 1, FSelStart, FSelEnd);
}

void TframSeekBar::imgStartMouseMove(TObject*, TShiftState, Integer X, Integer) {
  // A handle moves only while its own drag is the sole one, since all drags share FGrabX.
  if (!FActive || !FDragStart || FDragSelection || FDragEnd || FDragPosition) return;
  DragPart(kStart, X);
  if (OnHandleMove) OnHandleMove(this, 1, FSelStart, FSelEnd);
}

void TframSeekBar::imgStartMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  if (!FActive) return;
  FDragStart = false;
  FGrabX = 0;
  if (OnHandleUp) OnHandleUp(this, 1, FSelStart, FSelEnd);
}

void TframSeekBar::imgEndMouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  if (!FActive) return;
  FDragEnd = true;
  FGrabX = 0;
  if (OnHandleDown) OnHandleDown(this, 2, FSelStart, FSelEnd);
}

void TframSeekBar::imgEndMouseMove(TObject*, TShiftState, Integer X, Integer) {
  if (!FActive || !FDragEnd || FDragStart || FDragSelection || FDragPosition) return;
  DragPart(kEnd, X);
  if (OnHandleMove) OnHandleMove(this, 2, FSelStart, FSelEnd);
}

void TframSeekBar::imgEndMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  if (!FActive) return;
  FDragEnd = false;
  FGrabX = 0;
  if (OnHandleUp) OnHandleUp(this, 2, FSelStart, FSelEnd);
}

void TframSeekBar::imgSelMouseDown(TObject*, TMouseButton, TShiftState, Integer X, Integer) {
  if (!FActive) return;
  FDragSelection = true;
  FGrabX = X;
  if (OnSelectionDown) OnSelectionDown(this, FSelStart, FSelEnd, FPosition);
}

void TframSeekBar::imgSelMouseMove(TObject*, TShiftState, Integer X, Integer) {
  // A selection drag is honoured whatever else is held.
  if (!FActive || !FDragSelection) return;
  DragPart(kSelection, X);
  // Fires even when DragPart dropped the step, then with unchanged values.
  if (OnSelectionMove) OnSelectionMove(this, FSelStart, FSelEnd, FPosition);
}

void TframSeekBar::imgSelMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  if (!FActive) return;
  FDragSelection = false;
  FGrabX = 0;
  if (OnSelectionUp) OnSelectionUp(this, FSelStart, FSelEnd, FPosition);
}

void TframSeekBar::imgPositionMouseDown(TObject*, TMouseButton, TShiftState, Integer X, Integer) {
  if (!FActive) return;
  FDragPosition = true;
  // Remembers where in the marker the press landed, so that it does not jump to the pointer on the
  // first move.
  FGrabX = X;
  if (OnPositionDown) OnPositionDown(this, FPosition);
}

void TframSeekBar::imgPositionMouseMove(TObject*, TShiftState, Integer X, Integer) {
  if (!FActive || !FDragPosition || FDragStart || FDragSelection || FDragEnd) return;
  DragPart(kMarker, X);
  if (OnPositionMove) OnPositionMove(this, FPosition);
}

void TframSeekBar::imgPositionMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  if (!FActive) return;
  FDragPosition = false;
  FGrabX = 0;
  if (OnPositionUp) OnPositionUp(this, FPosition);
}
