// Skinned push buttons, panels and frames: their faces follow the mouse and the push state, and
// they paint themselves again once the skin is off.
#include "SkinFormFixture.h"
#include "StdCtl.h"

namespace {

// A pixel of what the skin painter draws for a button face of that size and state.
COLORREF FacePixel(const TRect& R, TcxButtonState AState, int X, int Y) {
  TBitmap B;
  B.SetPixelFormat(pf32bit);
  B.SetSize(R.right - R.left, R.bottom - R.top);
  TcxCanvas C(B.Canvas());
  TdxOffice2007BluePainter::Instance()->PaintButtonFace(&C, TRect{0, 0, B.Width(), B.Height()}, String(), AState,
                                                       true, clDefault, clDefault, false);
  return static_cast<COLORREF>(B.Canvas()->Pixels(X, Y)) & 0xFFFFFF;
}

}  // namespace

TEST_F(TSkinFormTest, ButtonFacesFollowMouseAndPushState) {
  MakeController();
  TForm* F = NewForm(20, 20, 300, 200);
  auto* Button = Add<TButton>(F, 20, 20, 90, 30, "Go");
  auto* Other = Add<TButton>(F, 20, 80, 90, 30, "Other");
  ShowAndPaint(F);
  Other->SetFocus();
  Pump();
  TRect R{0, 0, 90, 30};
  const int X = 8, Y = 15;  // left of the caption
  EXPECT_EQ(ScreenAt(Button, X, Y), FacePixel(R, cxbsNormal, X, Y));
  MoveTo(Button, 45, 15);
  EXPECT_EQ(ScreenAt(Button, X, Y), FacePixel(R, cxbsHot, X, Y));
  // The platform button announces its push state through BM_SETSTATE.
  FDisplay.Press();
  Pump();
  EXPECT_EQ(ScreenAt(Button, X, Y), FacePixel(R, cxbsPressed, X, Y));
  FDisplay.Release();
  Pump();
  EXPECT_NE(FacePixel(R, cxbsNormal, X, Y), FacePixel(R, cxbsPressed, X, Y));
  MoveTo(F, 200, 150);
  EXPECT_EQ(ScreenAt(Button, X, Y), FacePixel(R, cxbsNormal, X, Y));

  // Disabled: the disabled face and embossed text, and hovering changes nothing.
  Button->SetEnabled(false);
  Pump();
  MoveTo(Button, 45, 15);
  EXPECT_EQ(ScreenAt(Button, X, Y), FacePixel(R, cxbsDisabled, X, Y));
  // The embossing: pixels of the caption lighter than the face under them.
  int Lighter = 0;
  for (int YY = 5; YY < 25; ++YY)
    for (int XX = 30; XX < 60; ++XX) {
      COLORREF P = ScreenAt(Button, XX, YY), Face = FacePixel(R, cxbsDisabled, XX, YY);
      Lighter += GetRValue(P) > GetRValue(Face) + 8 && GetGValue(P) > GetGValue(Face) + 8;
    }
  EXPECT_GT(Lighter, 3);
}

TEST_F(TSkinFormTest, FocusRectangleIsInsetByFour) {
  MakeController();
  TForm* F = NewForm(20, 20, 300, 200);
  auto* Button = Add<TButton>(F, 20, 20, 90, 30, "");
  auto* Other = Add<TButton>(F, 20, 80, 90, 30, "");
  ShowAndPaint(F);
  Other->SetFocus();
  Pump();
  std::vector<COLORREF> Unfocused;
  for (int Y = 0; Y < 30; ++Y) Unfocused.push_back(ScreenAt(Button, 4, Y)), Unfocused.push_back(ScreenAt(Button, 3, Y));
  Button->SetFocus();
  Pump();
  int ChangedAt4 = 0, ChangedAt3 = 0;
  for (int Y = 0; Y < 30; ++Y) {
    ChangedAt4 += ScreenAt(Button, 4, Y) != Unfocused[2 * Y];
    ChangedAt3 += ScreenAt(Button, 3, Y) != Unfocused[2 * Y + 1];
  }
  EXPECT_GT(ChangedAt4, 5);
  EXPECT_EQ(ChangedAt3, 0);
}

TEST_F(TSkinFormTest, CaptionsWrapAndUnderline) {
  MakeController();
  TForm* F = NewForm(20, 20, 300, 200);
  auto* Single = Add<TButton>(F, 20, 20, 60, 50, "one two three");
  auto* Multi = Add<TButton>(F, 100, 20, 60, 50, "one two three");
  auto* Accel = Add<TButton>(F, 180, 20, 60, 50, "&Wide");
  auto* Plain = Add<TButton>(F, 180, 100, 60, 50, "Wide");
  Multi->HandleNeeded();
  SetWindowLongPtr(Multi->Handle(), GWL_STYLE, GetWindowLongPtr(Multi->Handle(), GWL_STYLE) | BS_MULTILINE);
  ShowAndPaint(F);
  auto TextRows = [&](TControl* C) {
    int Rows = 0;
    for (int Y = 6; Y < 44; ++Y) {
      int Dark = 0;
      for (int X = 6; X < 54; ++X) {
        COLORREF P = ScreenAt(C, X, Y);
        Dark += GetRValue(P) + GetGValue(P) + GetBValue(P) < 400;
      }
      Rows += Dark > 0;
    }
    return Rows;
  };
  EXPECT_GT(TextRows(Multi), TextRows(Single) + 5);  // wrapped onto more lines
  EXPECT_GT(TextRows(Accel), TextRows(Plain));        // the underline under "W"
}

TEST_F(TSkinFormTest, PanelsAndFramesPaintWithTheSkin) {
  MakeController();
  TForm* F = NewForm(20, 20, 400, 300);
  auto* Face = Add<TPanel>(F, 10, 10, 120, 80);
  Face->SetParentBackground(false);
  Face->SetBevelOuter(bvNone);
  auto* Black = Add<TPanel>(F, 140, 10, 120, 80);
  Black->SetParentBackground(false);
  Black->SetColor(clBlack);
  auto* Frame = Add<TFrame>(F, 10, 120, 120, 80);
  Frame->SetParentBackground(false);
  ShowAndPaint(F);
  TdxSkinLookAndFeelPainterInfo* Info = TdxOffice2007BluePainter::Instance()->PainterSkinInfo();
  // The skin's panel body; black filled black; a bevel adds the skin's panel frame.
  TBitmap B;
  B.SetPixelFormat(pf32bit);
  B.SetSize(120, 80);
  Info->Element(sbeGroupPanelNoBorder)->PaintElement(B.Canvas()->Handle(), TRect{0, 0, 120, 80});
  EXPECT_EQ(ScreenAt(Face, 60, 40), static_cast<COLORREF>(B.Canvas()->Pixels(60, 40)) & 0xFFFFFF);
  EXPECT_EQ(ScreenAt(Black, 60, 40), RGB(0, 0, 0));
  EXPECT_NE(ScreenAt(Black, 0, 40), RGB(0, 0, 0));
  // A frame without parent background shows the form's content colour.
  EXPECT_EQ(ScreenAt(Frame, 60, 40), ColorToRGB(Info->Element(sbeFormFormContent)->Color()) & 0xFFFFFF);
  // WM_PRINTCLIENT paints the skinned panel on the given DC.
  TBitmap Print;
  Print.SetPixelFormat(pf32bit);
  Print.SetSize(120, 80);
  SendMessage(Black->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(Print.Canvas()->Handle()), PRF_CLIENT);
  EXPECT_EQ(static_cast<COLORREF>(Print.Canvas()->Pixels(60, 40)) & 0xFFFFFF, RGB(0, 0, 0));
  EXPECT_NE(static_cast<COLORREF>(Print.Canvas()->Pixels(0, 40)) & 0xFFFFFF, RGB(0, 0, 0));
}

TEST_F(TSkinFormTest, WithTheSkinOffControlsPaintThemselvesAgain) {
  TdxSkinController* Controller = MakeController();
  TForm* F = NewForm(20, 20, 300, 200);
  auto* Button = Add<TButton>(F, 20, 20, 90, 30, "");
  auto* Panel = Add<TPanel>(F, 20, 80, 90, 60);
  Panel->SetParentBackground(false);
  ShowAndPaint(F);
  EXPECT_NE(ScreenAt(Button, 45, 15), ColorToRGB(clBtnFace) & 0xFFFFFF);
  Controller->SetUseSkins(false);
  Pump();
  EXPECT_EQ(ScreenAt(Button, 45, 15), ColorToRGB(clBtnFace) & 0xFFFFFF);
  EXPECT_EQ(ScreenAt(Panel, 45, 30), ColorToRGB(clBtnFace) & 0xFFFFFF);
}

TEST_F(TSkinFormTest, ButtonFacesCatchUpWithWhatChangedWhileTheSkinWasOff) {
  TdxSkinController* Controller = MakeController();
  TForm* F = NewForm(20, 20, 300, 200);
  auto* Disabled = Add<TButton>(F, 20, 20, 90, 30, "Off");
  auto* Hovered = Add<TButton>(F, 20, 60, 90, 30, "Hot");
  auto* Other = Add<TButton>(F, 150, 120, 90, 30, "Other");
  ShowAndPaint(F);
  Other->SetFocus();
  Pump();
  TRect R{0, 0, 90, 30};
  const int X = 8, Y = 15;  // left of the caption
  Disabled->SetEnabled(false);
  MoveTo(Hovered, 45, 15);
  ASSERT_EQ(ScreenAt(Disabled, X, Y), FacePixel(R, cxbsDisabled, X, Y));
  ASSERT_EQ(ScreenAt(Hovered, X, Y), FacePixel(R, cxbsHot, X, Y));
  // Enabled again and left by the mouse while the buttons paint themselves.
  Controller->SetUseSkins(false);
  Pump();
  Disabled->SetEnabled(true);
  MoveTo(F, 200, 20);
  Controller->SetUseSkins(true);
  Pump();
  F->Update();
  Pump();
  EXPECT_EQ(ScreenAt(Disabled, X, Y), FacePixel(R, cxbsNormal, X, Y));
  EXPECT_EQ(ScreenAt(Hovered, X, Y), FacePixel(R, cxbsNormal, X, Y));
  // And a button the mouse is on when the skin returns shows hot.
  Controller->SetUseSkins(false);
  Pump();
  MoveTo(Disabled, 45, 15);
  Controller->SetUseSkins(true);
  Pump();
  EXPECT_EQ(ScreenAt(Disabled, X, Y), FacePixel(R, cxbsHot, X, Y));
}
