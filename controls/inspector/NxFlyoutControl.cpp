/*
 * Shows a small top-most popup whose window region is cut to two arrow heads and a dot, so Paint
 * needs just one plain fill and the region gives the picture its shape.
 */
#include "NxFlyoutControl.h"

VC_IMPLEMENT_CLASS(TNxFlyoutControl) {}
VC_IMPLEMENT_CLASS(TRollShadow) {}

TNxFlyoutControl::TNxFlyoutControl(TComponent* AOwner) : TCustomControl(AOwner) {
  SetVisible(false);
}

void TNxFlyoutControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP;
  Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WndParent = nullptr;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TNxFlyoutControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}

TRollShadow::TRollShadow(TComponent* AOwner) : TNxFlyoutControl(AOwner) {}

void TRollShadow::ApplyRegion() {
  POINT up[] = {{-1, 7}, {7, -1}, {8, 0}, {14, 7}, {0, 6}};
  POINT down[] = {{-1, 15}, {14, 15}, {6, 22}, {6, 22}, {-1, 14}};
  HRGN a = CreatePolygonRgn(up, 5, WINDING);
  HRGN b = CreatePolygonRgn(down, 5, WINDING);
  HRGN dot = CreateEllipticRgn(5, 9, 10, 14);
  CombineRgn(a, a, b, RGN_OR);
  CombineRgn(a, a, dot, RGN_OR);
  DeleteObject(b);
  DeleteObject(dot);
  SetWindowRgn(Handle(), a, TRUE);  // the window owns the region now
}

void TRollShadow::ShowAt(TPoint P) {
  ApplyRegion();
  FLastPoint = P;
  // The dot's box runs from (5, 9) to (10, 14), so its middle is near (7, 11). Taking that from P
  // puts the dot on the given point: P (100, 100) places the window at (93, 89).
  SetBounds(P.x - 7, P.y - 11, 32, 32);
  Show();
}

void TRollShadow::Paint() {
  Canvas()->Brush()->SetColor(clGrayText);
  Canvas()->FillRect(ClientRect());
}
