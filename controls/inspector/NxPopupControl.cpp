/*
 * Shows a drop-down window, follows the mouse over it and reports a choice or a close. ShowAt
 * places the window, takes the mouse capture and leaves it unarmed; the first button release only
 * arms it, and later ones pick what is under the mouse or close it. While the mouse is inside, the
 * capture may be let go, and leaving takes it back. The list turns mouse and scroll positions into
 * row numbers and passes the picked row's text to DoChoose.
 */
#include "NxPopupControl.h"

#include "Forms.h"
#include "SysUtils.h"

VC_IMPLEMENT_CLASS(TNxPopupControl) {}
VC_IMPLEMENT_CLASS(TNxPopupList) {}

TNxPopupControl::TNxPopupControl(TComponent* AOwner) : TNxControl(AOwner), FOwnerEdit(AOwner) {
  SetBorderWidth(0);
  SetVisible(false);
  VertBar()->SetLargeChange(10);
}

void TNxPopupControl::CreateParams(TCreateParams& Params) {
  TNxControl::CreateParams(Params);
  // Assigned, not added, so no inherited caption or border bit survives. As a child of the desktop
  // the window is not cut off at the edges of the edit's form.
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WndParent = GetDesktopWindow();
  Params.WindowClass.style |= CS_SAVEBITS | CS_DBLCLKS;
  Params.DesktopType = WDT_COMBO;
}

void TNxPopupControl::CreateWnd() {
  TNxControl::CreateWnd();
  ::SetParent(Handle(), nullptr);
}

void TNxPopupControl::ShowAt(Integer X, Integer Y) {
  auto* edit = dynamic_cast<TControl*>(FOwnerEdit);
  // The monitor is looked up from a rectangle of the edit's size at the popup's position, so a
  // wide list does not pull the choice to the next screen.
  RECT er{X, Y, X + (edit ? edit->Width() : Width()), Y + (edit ? edit->Height() : Height())};
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfo(MonitorFromRect(&er, MONITOR_DEFAULTTONEAREST), &mi);
  // kept on the edit's monitor, unless the monitor beside it shows the list across the seam
  const TRect work = WorkAreaAcrossSeams(mi.rcWork, TRect{X, Y, X + Width(), Y + Height()});
  // Right edge first, left edge last, so a window wider than the work area keeps its left side in
  // view. In an area from 0 to 1000, X 900 and width 200 give 800; width 1200 gives -200, then 0.
  if (X + Width() > work.right) X -= X + Width() - work.right;
  if (X < work.left) X = work.left;
  SetBounds(X, Y, Width(), Height());
  SetWindowPos(Handle(), HWND_TOPMOST, X, Y, Width(), Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  FClosed = false;
  FArmed = false;
  SetVisible(true);
  SetCapture(Handle());
  Invalidate();
}

void TNxPopupControl::Close() {
  FArmed = false;
  // An owner that has the interface closes from its side and is relied on to call HidePopup();
  // either way OnClose comes afterwards.
  if (auto* owner = dynamic_cast<INxPopupOwner*>(FOwnerEdit))
    owner->CloseDropDown();
  else
    HidePopup();
  DoClose();
}

void TNxPopupControl::HidePopup() {
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  FClosed = true;
  if (HandleAllocated() && IsWindowVisible(Handle())) ShowWindow(Handle(), SW_HIDE);
  SetVisible(false);
}

void TNxPopupControl::DoClose() {
  if (FOnClose.Assigned()) FOnClose(this);
}

void TNxPopupControl::DoChoose(const String& Text) {
  if (FOnChoose.Assigned()) FOnChoose(this, Text);
}

void TNxPopupControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATEAPP:
      if (!Message.WParam && !FClosed) Close();
      break;
    case CM_MOUSELEAVE:
      // MouseMove may have let the capture go; without it a click outside would not reach this
      // window and could not close it.
      if (!FClosed && HandleAllocated()) SetCapture(Handle());
      break;
    case WM_MOUSEACTIVATE:
      // The click still arrives, but the popup is not activated; returning here keeps the
      // inherited handling from replacing the answer.
      Message.Result = MA_NOACTIVATE;
      return;
  }
  TNxControl::Dispatch(Message);
}

void TNxPopupControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TNxControl::MouseMove(Shift, X, Y);
  // Inside, the list tracks the mouse without the capture; it is taken again on leaving.
  TPoint p{X, Y};
  TRect c = ClientRect();
  // A drag, a repeating bar action or a held button keeps the capture, otherwise a release outside
  // the window would be missed. So does the unarmed state, which still waits for its first
  // release.
  if (FArmed && GetCapture() == Handle() && PtInRect(&c, p) && !VertBar()->Dragging() &&
      RepeatAction() == raNone && !Shift.Contains(ssLeft) && !Shift.Contains(ssRight) && !Shift.Contains(ssMiddle))
    ReleaseCapture();
}

void TNxPopupControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Read before the inherited call, which may end the drag or the repeat and so hide that this
  // release belonged to the bar.
  bool onBar = VertBar()->Visible() && (RepeatAction() != raNone || VertBar()->Dragging());
  TNxControl::MouseUp(Button, Shift, X, Y);
  if (!FArmed) {
    // the release of the click that opened the list
    FArmed = true;
    SetCapture(Handle());
    return;
  }
  if (onBar) {
    SetCapture(Handle());
    return;
  }
  TPoint p{X, Y};
  TRect c = ClientRect();
  if (PtInRect(&c, p))
    ItemClicked(X, Y);
  else if (!FClosed)
    Close();
}

// ---------------------------------------------------------------------------------------------

TNxPopupList::TNxPopupList(TComponent* AOwner) : TNxPopupControl(AOwner) {
  SetClientWidth(80);
  SetClientHeight(50);
  VertBar()->SetVisible(false);
}

void TNxPopupList::FitScrollRange() {
  VertBar()->SetMax(ScrollRange());
  // A position left from fewer rows or more lines would open the list on blank rows.
  if (VertBar()->Position() > VertBar()->Max()) VertBar()->SetPosition(VertBar()->Max());
}

void TNxPopupList::ShowAt(Integer X, Integer Y) {
  FitScrollRange();
  VertBar()->SetPageSize(0);
  if (ItemCount() > 0) {
    Integer bw = GetSystemMetrics(SM_CXVSCROLL);
    VertBar()->SetBounds(ClientWidth() - bw - 2, 2, ClientHeight() - 4, bw);
    // A double, so that the share of rows in view is not cut to 0: 8 rows of 20 are 40 percent,
    // and a track of 200 pixels gets a page size of 80.
    double rows = RowsInView();
    VertBar()->SetPageSize(
        static_cast<Integer>(Round(VertBar()->TrackLength() * (rows / ItemCount() * 100) / 100)));
  }
  SetVertClipRect(InnerRect());
  TNxPopupControl::ShowAt(X, Y);
}

// Scrolls just far enough. With 8 rows in view from position 0, row 10 moves the bar by 3 and
// becomes the last line. The highlight comes after the move, as InvalidateRow works from the
// current position.
void TNxPopupList::SelectRow(Integer Index) {
  FItemIndex = Index;
  Integer pos = VertBar()->Position(), rows = RowsInView();
  if (Index >= pos + rows)
    VertBar()->MoveBy(Index - rows - pos + 1);
  else if (Index < pos)
    VertBar()->MoveBy(Index - pos);
  SetHotIndex(Index);
}

void TNxPopupList::ScrollLines(Integer Lines) {
  VertBar()->MoveBy(Lines);
  if (!HandleAllocated()) return;
  TPoint p = ScreenToClient(Mouse->CursorPos());
  TRect in = InnerRect();
  if (PtInRect(&in, p)) SetHotIndex(p.y / FItemHeight + VertBar()->Position());
}

void TNxPopupList::InvalidateRow(Integer Row) {
  if (!HandleAllocated()) return;
  Integer y = (Row - VertBar()->Position()) * FItemHeight + 2;
  RECT r{2, y, 2 + InnerWidth(), y + FItemHeight};
  InvalidateRect(Handle(), &r, FALSE);
}

void TNxPopupList::SetHotIndex(Integer Value) {
  FPreviousHotIndex = FHotIndex;
  FHotIndex = Value;
  if (FPreviousHotIndex != FHotIndex) {
    InvalidateRow(FPreviousHotIndex);
    InvalidateRow(FHotIndex);
  }
}

void TNxPopupList::ItemClicked(Integer X, Integer Y) {
  TRect in = InnerRect();
  TPoint p{X, Y};
  if (!PtInRect(&in, p)) return;
  FItemIndex = Y / FItemHeight + VertBar()->Position();
  // A click in the blank space below the last row passes the test above, so the index is checked
  // before the line is read.
  if (FItemIndex >= 0 && FItemIndex < ItemCount()) DoChoose(FItems->Strings(FItemIndex));
}

void TNxPopupList::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TNxPopupControl::MouseMove(Shift, X, Y);
  TRect in = InnerRect();
  TPoint p{X, Y};
  if (PtInRect(&in, p) && !VertBar()->Dragging()) SetHotIndex(Y / FItemHeight + VertBar()->Position());
}

Integer TNxPopupList::TextOffset(Integer Index) const {
  Integer x = 2;
  // A 16-pixel image moves the text to 21; in an indent list the line "2=Name" adds 20 more,
  // giving 41.
  if (FShowImages && FImages) x = FImages->Width() + 5;
  if (FDisplayMode == dmIndentList && FItems && Index >= 0 && Index < FItems->Count()) {
    const String& line = FItems->Strings(Index);
    size_t eq = line.find('=');
    // a name that is no number is indent 0
    x += 10 * StrToIntDef(eq == String::npos ? String() : line.substr(0, eq), 0);
  }
  return x;
}

void TNxPopupList::PaintItem(Integer Index, const TRect& R) {
  if (FShowImages && FImages && Index < FImages->Count())
    FImages->Draw(Canvas(), R.left + 2, R.top + FItemHeight / 2 - FImages->Height() / 2, Index);
  TRect t = R;
  t.left = R.left + TextOffset(Index);
  String text = ItemsDisplayText(FItems->Strings(Index), FDisplayMode);
  TGraphicsProvider::DrawTextRect(Canvas(), t, false, text, taLeftJustify);
}

void TNxPopupList::Paint() {
  TNxPopupControl::Paint();
  Canvas()->Font()->Assign(Font());
  TRect in = InnerRect();
  SetVertClipRect(in);
  Integer y = in.top;
  for (Integer i = VertBar()->Position(); i < ItemCount(); ++i) {
    if (y >= in.bottom) break;
    TRect row{in.left, y, in.left + InnerWidth(), y + FItemHeight};
    bool hot = i == FHotIndex;
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->Brush()->SetColor(hot ? FSelectionColor : FListColor);
    Canvas()->FillRect(row);
    Canvas()->Font()->SetColor(hot ? FHighlightTextColor : clWindowText);
    PaintItem(i, row);
    y += FItemHeight;
  }
  if (y < in.bottom) {
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->Brush()->SetColor(FListColor);
    Canvas()->FillRect(TRect{in.left, y, in.right, in.bottom});
  }
}
