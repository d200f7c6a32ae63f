// Skinned forms: the client area the skin leaves, hit testing, caption buttons by style, pressing
// them, regions, activation, caption text, window scroll bars, and controller classes of one's own.
#include "SkinFormFixture.h"

#include <algorithm>

namespace {

TPoint Centre(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }

// The window's screen point of a point of the window.
TPoint ScreenOf(TForm* F, const TPoint& P) {
  RECT W;
  GetWindowRect(F->Handle(), &W);
  return TPoint{W.left + P.x, W.top + P.y};
}

LRESULT HitAt(TForm* F, const TPoint& P) {
  TPoint S = ScreenOf(F, P);
  return SendMessage(F->Handle(), WM_NCHITTEST, 0, MAKELPARAM(S.x, S.y));
}

}  // namespace

TEST_F(TSkinFormTest, ClientAreaIsInsetByTheSkinsBorders) {
  MakeController();
  TForm* F = NewForm(20, 20, 300, 200);
  ShowAndPaint(F);
  TdxSkinLookAndFeelPainterInfo* Info = TdxOffice2007BluePainter::Instance()->PainterSkinInfo();
  const TRect& Frame = Info->FormFrameSizes[1];
  ASSERT_GT(Frame.left, 0);
  RECT Window, Client;
  GetWindowRect(F->Handle(), &Window);
  GetClientRect(F->Handle(), &Client);
  POINT Origin{0, 0};
  ClientToScreen(F->Handle(), &Origin);
  EXPECT_EQ(Origin.x - Window.left, Frame.left);
  EXPECT_EQ(Window.right - (Origin.x + Client.right), Frame.right);
  EXPECT_EQ(Window.bottom - (Origin.y + Client.bottom), Frame.bottom);
  EXPECT_EQ(Origin.y - Window.top, FormController(F)->NonClientInfo()->BorderWidths.top);

  // Window scroll bars come out of the client area.
  ShowScrollBar(F->Handle(), SB_VERT, TRUE);
  Pump();
  RECT WithBar;
  GetClientRect(F->Handle(), &WithBar);
  EXPECT_EQ(WithBar.right, Client.right - GetSystemMetrics(SM_CXVSCROLL));
}

// A form keeps the client it was given when the skin takes its frame over, and it shows with the
// skin's frame from the start, before the posted take-over arrives.
TEST_F(TSkinFormTest, ATakenOverFormKeepsItsClientAndShowsSkinned) {
  MakeController();
  for (bool Early : {false, true}) {
    TForm* F = NewForm(20, 20, 300, 200);
    F->SetClientWidth(320);
    F->SetClientHeight(210);
    if (Early) {
      F->HandleNeeded();
      Pump();  // the take-over arrives before the form shows
      ASSERT_NE(FormController(F), nullptr);
    }
    F->Show();
    EXPECT_NE(FormController(F), nullptr) << Early;
    Pump();
    RECT Client;
    GetClientRect(F->Handle(), &Client);
    EXPECT_EQ(Client.right, 320) << Early;
    EXPECT_EQ(Client.bottom, 210) << Early;
    EXPECT_EQ(F->ClientWidth(), 320) << Early;
    EXPECT_EQ(F->ClientHeight(), 210) << Early;
  }
}

// A form without an icon of its own shows the system's in its skinned caption.
TEST_F(TSkinFormTest, AFormWithoutAnIconShowsTheSystemsIcon) {
  MakeController();
  TForm* F = NewForm(20, 20, 300, 200);
  ASSERT_EQ(SendMessage(F->Handle(), WM_GETICON, ICON_SMALL, 0), 0);
  ShowAndPaint(F);
  TdxSkinFormNonClientAreaInfo* I = FormController(F)->NonClientInfo();
  EXPECT_NE(I->Icon, nullptr);
  EXPECT_TRUE(I->Buttons.Contains(sfbIcon));
  EXPECT_FALSE(IsRectEmpty(&I->ButtonRects[sfbIcon]));
}

TEST_F(TSkinFormTest, HitTestZones) {
  MakeController();
  TForm* F = NewForm(20, 20, 300, 200);
  F->SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  ShowAndPaint(F);
  TdxSkinFormNonClientAreaInfo* I = FormController(F)->NonClientInfo();
  int W = 300, H = 200, Caption = I->BorderWidths.top;
  struct Case {
    TPoint At;
    LRESULT Want;
  } Cases[] = {
      {{0, 0}, HTTOPLEFT},           {{W - 1, 0}, HTTOPRIGHT},       {{0, H - 1}, HTBOTTOMLEFT},
      {{W - 1, H - 1}, HTBOTTOMRIGHT}, {{0, H / 2}, HTLEFT},          {{W - 1, H / 2}, HTRIGHT},
      {{W / 2, 0}, HTTOP},           {{W / 2, H - 1}, HTBOTTOM},     {{0, Caption - 2}, HTTOPLEFT},
      {{W / 3, Caption / 2}, HTCAPTION},
      {Centre(I->ButtonRects[sfbClose]), HTCLOSE},
      {Centre(I->ButtonRects[sfbMaximize]), HTMAXBUTTON},
      {Centre(I->ButtonRects[sfbMinimize]), HTMINBUTTON},
      {{W / 2, H / 2}, HTCLIENT},  // HTNOWHERE goes to the default, which knows the client
  };
  for (const Case& C : Cases) EXPECT_EQ(HitAt(F, C.At), C.Want) << C.At.x << "," << C.At.y;
}

TEST_F(TSkinFormTest, CaptionButtonsByStyle) {
  MakeController();
  using B = TdxSkinFormButton;
  struct Case {
    TBorderStyle Style;
    TBorderIcons Icons;
    TWindowState State;
    std::vector<B> Want;
  } Cases[] = {
      {bsSizeable, {biSystemMenu, biMinimize, biMaximize}, wsNormal, {sfbIcon, sfbMinimize, sfbMaximize, sfbClose}},
      {bsDialog, {biSystemMenu}, wsNormal, {sfbClose}},
      {bsDialog, {biSystemMenu, biHelp}, wsNormal, {sfbHelp, sfbClose}},
      {bsToolWindow, {biSystemMenu, biMinimize, biMaximize}, wsNormal, {sfbClose}},
      {bsSizeable, {biSystemMenu, biMinimize, biMaximize}, wsMaximized, {sfbIcon, sfbMinimize, sfbRestore, sfbClose}},
      {bsSizeable, {biSystemMenu, biMinimize, biMaximize}, wsMinimized, {sfbIcon, sfbMaximize, sfbRestore, sfbClose}},
  };
  for (const Case& C : Cases) {
    TForm* F = NewForm(20, 20, 300, 200);
    F->SetBorderStyle(C.Style);
    F->SetBorderIcons(C.Icons);
    ShowAndPaint(F);
    F->SetWindowState(C.State);
    Pump();
    TdxSkinFormNonClientAreaInfo* I = FormController(F)->NonClientInfo();
    FormController(F)->CalculateNonClientArea();
    std::vector<B> Shown;
    for (int Button = 0; Button < dxSkinFormButtonCount; ++Button)
      if (I->Buttons.Contains(static_cast<B>(Button))) Shown.push_back(static_cast<B>(Button));
    EXPECT_EQ(Shown, C.Want) << C.Style << " " << C.State;
    if (C.State == wsMinimized) {
      // Restore sits at the minimize place, left of maximize, and hit-tests as minimize.
      EXPECT_LT(I->ButtonRects[sfbRestore].right, I->ButtonRects[sfbMaximize].left);
      EXPECT_EQ(I->HitTest(ScreenOf(F, Centre(I->ButtonRects[sfbRestore])), HTNOWHERE), HTMINBUTTON);
    }
    if (C.Style == bsToolWindow) {
      EXPECT_LT(I->ButtonRects[sfbClose].right - I->ButtonRects[sfbClose].left, 16);
    }
    F->SetWindowState(wsNormal);
    Forget(F);
    delete F;
    Pump();
  }
}

// A lit caption button goes out when a window opens over the still pointer or its form hides.
TEST_F(TSkinFormTest, ACaptionButtonGoesOutUnderAnotherWindow) {
  MakeController();
  struct Case {
    const char* Name;
    bool Hide;
  } cases[] = {{"a window over it", false}, {"its form hidden", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* F = NewForm(20, 20, 300, 200);
    ShowAndPaint(F);
    TdxSkinFormNonClientAreaInfo* I = FormController(F)->NonClientInfo();
    TPoint Min = ScreenOf(F, Centre(I->ButtonRects[sfbMinimize]));
    FDisplay.MoveMouse(Min.x - 1, Min.y);
    Pump();
    FDisplay.MoveMouse(Min.x, Min.y);
    Pump();
    ASSERT_EQ(I->HotButton, sfbMinimize);
    TForm* Cover = NewForm(Min.x - 20, Min.y - 20, 100, 80, "Cover");
    if (c.Hide)
      F->Hide();
    else
      ShowAndPaint(Cover);
    for (int i = 0; i < 5; ++i) {
      AdvanceClock(10);
      Pump();
    }
    EXPECT_EQ(I->HotButton, -1);
    EXPECT_NE(I->ButtonStates[sfbMinimize], esHot);
    Cover->Hide();
    F->Hide();
    Pump();
  }
}

// A part of the window's own scroll bar lights under the pointer, follows it to the next part and
// goes out when the pointer leaves the bar.
TEST_F(TSkinFormTest, ScrollBarPartsLightUnderThePointer) {
  MakeController();
  TForm* F = NewForm(20, 20, 300, 200);
  ShowAndPaint(F);
  SCROLLINFO SI{sizeof(SI), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 20, 10, 0};
  SetScrollInfo(F->Handle(), SB_VERT, &SI, TRUE);
  ShowScrollBar(F->Handle(), SB_VERT, TRUE);
  Pump();
  FormController(F)->CalculateNonClientArea();
  TdxSkinFormNonClientAreaInfo* I = FormController(F)->NonClientInfo();
  const TRect Up = I->ScrollBarParts[1][sbpLineUp], Down = I->ScrollBarParts[1][sbpLineDown];
  ASSERT_FALSE(IsEmptyRect(Up));
  const TPoint Away = ScreenOf(F, TPoint{100, 100});
  struct Step {
    TPoint At;
    TcxButtonState UpState, DownState;
  } steps[] = {{ScreenOf(F, Centre(Up)), cxbsHot, cxbsNormal},
               {ScreenOf(F, Centre(Down)), cxbsNormal, cxbsHot},
               {Away, cxbsNormal, cxbsNormal}};
  for (const Step& s : steps) {
    FDisplay.MoveMouse(s.At.x, s.At.y);
    for (int i = 0; i < 3; ++i) {
      AdvanceClock(10);
      Pump();
    }
    EXPECT_EQ(I->ScrollBarPartStates[1][sbpLineUp], s.UpState) << s.At.x << "," << s.At.y;
    EXPECT_EQ(I->ScrollBarPartStates[1][sbpLineDown], s.DownState) << s.At.x << "," << s.At.y;
  }
}

TEST_F(TSkinFormTest, CloseActsOnlyWhenReleasedOverIt) {
  MakeController();
  TForm* F = NewForm(20, 20, 300, 200);
  ShowAndPaint(F);
  TdxSkinFormNonClientAreaInfo* I = FormController(F)->NonClientInfo();
  TPoint Close = ScreenOf(F, Centre(I->ButtonRects[sfbClose]));
  TPoint Away = ScreenOf(F, TPoint{100, 100});
  FDisplay.MoveMouse(Close.x, Close.y);
  FDisplay.Press();
  Pump();
  EXPECT_EQ(I->ButtonStates[sfbClose], esPressed);
  FDisplay.MoveMouse(Away.x, Away.y);
  FDisplay.Release();
  Pump();
  EXPECT_TRUE(F->Visible());
  // Released over it: the form closes, and its controller may go while the press is handled.
  FDisplay.MoveMouse(Close.x, Close.y);
  FDisplay.Press();
  Pump();
  FDisplay.Release();
  Pump();
  EXPECT_FALSE(F->Visible());
}

// A form moved or resized without its frame being drawn again answers the pointer where it stands
// now: the caption buttons hit-test and press there, and a press on close starts no sizing.
TEST_F(TSkinFormTest, AMovedFormAnswersThePointerWhereItIsNow) {
  MakeController();
  struct Move {
    const char* Name;
    TRect To;
  } Moves[] = {{"moved", {160, 110, 460, 310}}, {"moved and resized", {140, 90, 520, 350}}};
  for (const Move& M : Moves) {
    SCOPED_TRACE(M.Name);
    TForm* F = NewForm(20, 20, 300, 200);
    F->SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
    ShowAndPaint(F);
    TdxSkinFormNonClientAreaInfo* I = FormController(F)->NonClientInfo();
    // The buttons keep their distance from the right edge.
    const int W = M.To.right - M.To.left, H = M.To.bottom - M.To.top, Shift = W - 300;
    auto Placed = [&](TdxSkinFormButton B) {
      TPoint C = Centre(I->ButtonRects[B]);
      return TPoint{C.x + Shift, C.y};
    };
    const TPoint Close = Placed(sfbClose), Maximize = Placed(sfbMaximize), Minimize = Placed(sfbMinimize);
    SetWindowPos(F->Handle(), nullptr, M.To.left, M.To.top, W, H, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    struct Case {
      TPoint At;
      LRESULT Want;
    } Cases[] = {
        {Close, HTCLOSE},           {Maximize, HTMAXBUTTON}, {Minimize, HTMINBUTTON},
        {{100, 8}, HTCAPTION},      {{W / 2, H / 2}, HTCLIENT}, {{W - 1, H / 2}, HTRIGHT},
        {{W / 2, H - 1}, HTBOTTOM},
    };
    for (const Case& C : Cases) EXPECT_EQ(HitAt(F, C.At), C.Want) << C.At.x << "," << C.At.y;

    // Anything else under the pointer would take the press into a sizing or moving loop.
    ASSERT_EQ(HitAt(F, Close), HTCLOSE);
    const TPoint OnClose = ScreenOf(F, Close), Away = ScreenOf(F, TPoint{100, 100});
    FDisplay.MoveMouse(OnClose.x, OnClose.y);
    FDisplay.Press();
    Pump();
    EXPECT_EQ(I->PressedButton, sfbClose);
    EXPECT_EQ(I->ButtonStates[sfbClose], esPressed);
    FDisplay.MoveMouse(Away.x, Away.y);
    FDisplay.Release();
    Pump();
    EXPECT_TRUE(F->Visible());
    EXPECT_EQ(F->BoundsRect(), M.To);
    F->Hide();
    Pump();
  }
}

// Moved or resized without a new frame, the form's frame geometry and a skinned button's bounds
// are those of the live window: the frame's bounds and client rectangle in window coordinates,
// the client area inset by the skin's borders, and the button's own size.
TEST_F(TSkinFormTest, FrameAndControlGeometryFollowTheLiveWindowAfterAMove) {
  MakeController();
  const struct {
    const char* Name;
    TRect To, Button;
  } Moves[] = {{"moved", {160, 110, 460, 310}, {20, 20, 110, 50}},
               {"moved and resized", {140, 90, 520, 350}, {30, 40, 170, 90}},
               {"shrunk in place", {20, 20, 260, 180}, {20, 20, 80, 44}}};
  for (const auto& M : Moves) {
    SCOPED_TRACE(M.Name);
    TForm* F = NewForm(20, 20, 300, 200);
    auto* Button = Add<TButton>(F, 20, 20, 90, 30, "Go");
    ShowAndPaint(F);
    TdxSkinFormNonClientAreaInfo* I = FormController(F)->NonClientInfo();
    auto* B = dynamic_cast<TdxSkinButtonController*>(FindWinController(Button->Handle()));
    ASSERT_NE(B, nullptr);
    const int W = M.To.right - M.To.left, H = M.To.bottom - M.To.top;
    SetWindowPos(F->Handle(), nullptr, M.To.left, M.To.top, W, H, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    SetWindowPos(Button->Handle(), nullptr, M.Button.left, M.Button.top, M.Button.right - M.Button.left,
                 M.Button.bottom - M.Button.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    HitAt(F, TPoint{W / 2, H / 2});
    RECT Wnd{}, Client{};
    GetWindowRect(F->Handle(), &Wnd);
    GetClientRect(F->Handle(), &Client);
    POINT Origin{0, 0};
    ClientToScreen(F->Handle(), &Origin);
    const TRect LiveClient{Origin.x - Wnd.left, Origin.y - Wnd.top, Origin.x - Wnd.left + Client.right,
                           Origin.y - Wnd.top + Client.bottom};
    EXPECT_EQ(I->Bounds, (TRect{0, 0, W, H}));
    EXPECT_EQ(I->ClientRect, LiveClient);
    EXPECT_EQ(LiveClient, (TRect{I->BorderWidths.left, I->BorderWidths.top, W - I->BorderWidths.right,
                                 H - I->BorderWidths.bottom}))
        << "the client area is the new window rectangle inset by the skin's borders";
    EXPECT_EQ(B->ViewInfo()->Bounds(), (TRect{0, 0, M.Button.right - M.Button.left, M.Button.bottom - M.Button.top}));
    F->Hide();
    Pump();
  }
}

// Help keeps the platform's own press handling, which holds the mouse until release; while it is
// held the skinned button shows pressed, and once released hot tracking goes on.
TEST_F(TSkinFormTest, HeldHelpButtonShowsPressed) {
  MakeController();
  TForm* F = NewForm(20, 20, 300, 200);
  F->SetBorderStyle(bsDialog);
  F->SetBorderIcons(TBorderIcons{biSystemMenu, biHelp});
  ShowAndPaint(F);
  TdxSkinFormNonClientAreaInfo* I = FormController(F)->NonClientInfo();
  ASSERT_TRUE(I->Buttons.Contains(sfbHelp));
  TPoint Help = ScreenOf(F, Centre(I->ButtonRects[sfbHelp]));
  FDisplay.MoveMouse(Help.x, Help.y);
  Pump();
  EXPECT_EQ(I->ButtonStates[sfbHelp], esHot);
  // the button's face, sampled down its middle
  auto Face = [&] {
    std::vector<uint32_t> Pixels;
    for (int Y = I->ButtonRects[sfbHelp].top; Y < I->ButtonRects[sfbHelp].bottom; ++Y)
      Pixels.push_back(FDisplay.ScreenPixel(Help.x, ScreenOf(F, TPoint{0, Y}).y));
    return Pixels;
  };
  std::vector<uint32_t> HotFace = Face(), HeldFace;
  std::vector<TdxSkinElementState> WhileHeld;
  HHOOK Hook = SetWindowsHookEx(WH_GETMESSAGE, std::function<LRESULT(int, WPARAM, LPARAM)>([&](int, WPARAM, LPARAM lp) -> LRESULT {
    if (reinterpret_cast<MSG*>(lp)->message != WM_LBUTTONUP) return 0;
    WhileHeld.push_back(I->ButtonStates[sfbHelp]);
    HeldFace = Face();
    return 0;
  }), 0);
  FDisplay.Press();
  FDisplay.Release();
  Pump();
  UnhookWindowsHookEx(Hook);
  EXPECT_EQ(WhileHeld, std::vector<TdxSkinElementState>{esPressed});
  EXPECT_NE(HeldFace, HotFace) << "the held button is drawn pressed";
  EXPECT_EQ(I->PressedButton, -1);
  EXPECT_EQ(I->ButtonStates[sfbHelp], esHot);
}

// A new caption text or window icon keeps the skin's caption: the system draws none of its own,
// and the icon shows in the skin's icon place.
TEST_F(TSkinFormTest, ANewCaptionOrIconKeepsTheSkinsCaption) {
  MakeController();
  std::vector<uint32_t> Red(16 * 16, 0xFFFF0000u);
  std::vector<BYTE> Mask(16 * 2, 0);
  HBITMAP Colour = CreateBitmap(16, 16, 1, 32, Red.data());
  HBITMAP Bits = CreateBitmap(16, 16, 1, 1, Mask.data());
  ICONINFO II{TRUE, 0, 0, Bits, Colour};
  HICON Icon = CreateIconIndirect(&II);
  DeleteObject(Colour);
  DeleteObject(Bits);
  struct Case {
    const char* Name;
    UINT Msg;
    WPARAM W;
    LPARAM L;
  } Cases[] = {
      {"caption", WM_SETTEXT, 0, reinterpret_cast<LPARAM>("A")},
      {"icon", WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Icon)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TForm* F = NewForm(20, 20, 300, 200, "A");
    F->SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
    ShowAndPaint(F);
    TdxSkinFormNonClientAreaInfo* I = FormController(F)->NonClientInfo();
    // a caption point clear of the text and the buttons
    TPoint In{I->ButtonRects[sfbMinimize].left - 20, (I->ButtonRects[sfbMinimize].top + I->ButtonRects[sfbMinimize].bottom) / 2};
    COLORREF Skinned = WindowAt(F, In.x, In.y);
    SendMessage(F->Handle(), C.Msg, C.W, C.L);
    Pump();
    EXPECT_EQ(WindowAt(F, In.x, In.y), Skinned);
    if (C.Msg == WM_SETICON) {
      TPoint IconAt = Centre(I->ButtonRects[sfbIcon]);
      EXPECT_EQ(WindowAt(F, IconAt.x, IconAt.y), RGB(255, 0, 0));
    }
    Forget(F);
    delete F;
    Pump();
  }
  DestroyIcon(Icon);
}

TEST_F(TSkinFormTest, RegionFollowsMaximizeAndNeverComesToBorderlessForms) {
  MakeController();
  TForm* F = NewForm(20, 20, 300, 200);
  ShowAndPaint(F);
  EXPECT_TRUE(FormController(F)->HasRegion());
  F->SetWindowState(wsMaximized);
  Pump();
  EXPECT_FALSE(FormController(F)->HasRegion());
  F->SetWindowState(wsNormal);
  Pump();
  EXPECT_TRUE(FormController(F)->HasRegion());
  TForm* Borderless = NewForm(340, 20, 200, 100);
  Borderless->SetBorderStyle(bsNone);
  ShowAndPaint(Borderless);
  EXPECT_FALSE(FormController(Borderless)->HasRegion());
}

TEST_F(TSkinFormTest, InactiveFrameAndCaptionTextAndScrollBars) {
  MakeController();
  TForm* F = NewForm(20, 20, 300, 200, "");
  ShowAndPaint(F);
  TdxSkinFormNonClientAreaInfo* I = FormController(F)->NonClientInfo();
  TdxSkinLookAndFeelPainterInfo* Info = TdxOffice2007BluePainter::Instance()->PainterSkinInfo();
  // The caption element as drawn for each activation state, compared at one caption pixel.
  TPoint In{I->BorderRects[1].right / 2, I->BorderRects[1].bottom / 2};
  auto Expected = [&](TdxSkinElementState AState) {
    TBitmap B;
    B.SetPixelFormat(pf32bit);
    B.SetSize(I->BorderRects[1].right, I->BorderRects[1].bottom);
    Info->FormFrames[1][1]->PaintElement(B.Canvas()->Handle(), I->BorderRects[1], 0, AState);
    return static_cast<COLORREF>(B.Canvas()->Pixels(In.x, In.y)) & 0xFFFFFF;
  };
  EXPECT_EQ(WindowAt(F, In.x, In.y), Expected(esActive));
  SendMessage(F->Handle(), WM_NCACTIVATE, FALSE, 0);
  Pump();
  EXPECT_FALSE(I->Active);
  EXPECT_EQ(WindowAt(F, In.x, In.y), Expected(esActiveDisabled));
  EXPECT_NE(Expected(esActive), Expected(esActiveDisabled));
  SendMessage(F->Handle(), WM_NCACTIVATE, TRUE, 0);
  Pump();

  // A new caption is drawn at once.
  TRect Text = I->CaptionTextRect;
  auto Changed = [&](const std::vector<COLORREF>& Before) {
    int N = 0, K = 0;
    for (int Y = Text.top; Y < Text.bottom; ++Y)
      for (int X = Text.left; X < Text.left + 60; ++X) N += WindowAt(F, X, Y) != Before[K++];
    return N;
  };
  std::vector<COLORREF> Before;
  for (int Y = Text.top; Y < Text.bottom; ++Y)
    for (int X = Text.left; X < Text.left + 60; ++X) Before.push_back(WindowAt(F, X, Y));
  F->SetCaption("Converter");
  EXPECT_GT(Changed(Before), 20);

  // The window's scroll bar is drawn from the skin's parts, and thumb tracking presses the thumb.
  SCROLLINFO SI{sizeof(SI), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 20, 10, 0};
  SetScrollInfo(F->Handle(), SB_VERT, &SI, TRUE);
  ShowScrollBar(F->Handle(), SB_VERT, TRUE);
  Pump();
  FormController(F)->CalculateNonClientArea();
  TRect Up = I->ScrollBarParts[1][sbpLineUp];
  ASSERT_FALSE(IsEmptyRect(Up));
  TBitmap B;
  B.SetPixelFormat(pf32bit);
  B.SetSize(Up.right - Up.left, Up.bottom - Up.top);
  TcxCanvas C(B.Canvas());
  TdxOffice2007BluePainter::Instance()->PaintScrollBarElement(&C, false, TRect{0, 0, B.Width(), B.Height()}, sbpLineUp,
                                                              cxbsNormal);
  TPoint Mid{B.Width() / 2, B.Height() / 2};
  EXPECT_EQ(WindowAt(F, Up.left + Mid.x, Up.top + Mid.y), static_cast<COLORREF>(B.Canvas()->Pixels(Mid.x, Mid.y)) & 0xFFFFFF);
  SendMessage(F->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), 0);
  EXPECT_EQ(I->TrackedScrollBar, 1);
  FormController(F)->CalculateNonClientArea();
  EXPECT_EQ(I->ScrollBarPartStates[1][sbpThumbnail], cxbsPressed);
  SendMessage(F->Handle(), WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
  EXPECT_EQ(I->TrackedScrollBar, 2);
}

namespace {

// A form of the message dialog's class, with a label on it.
class TMessageForm : public TForm {
  VC_DECLARE_CLASS(TMessageForm, TForm)
public:
  explicit TMessageForm(TComponent* AOwner) : TForm(AOwner) {
    SetPosition(poDesigned);
    SetBounds(30, 30, 300, 200);
    Label = new TLabel(this);
    Label->SetParent(this);
    Label->SetCaption("Text");
  }
  TLabel* Label;
};

// A form controller that notes which of its own steps ran, given to forms by the class chooser.
class TNotingFormController : public TdxSkinFormController {
public:
  using TdxSkinFormController::TdxSkinFormController;
  std::vector<std::string> Ran;
  void MakeLabelsTransparent() override { Note("labels", [&] { TdxSkinFormController::MakeLabelsTransparent(); }); }

protected:
  void HandleEraseBackground(TMessage& M) override { Note("erase", [&] { TdxSkinFormController::HandleEraseBackground(M); }); }
  void HandleSize(TMessage& M) override { Note("size", [&] { TdxSkinFormController::HandleSize(M); }); }
  void HandleSizing(TMessage& M) override { Note("sizing", [&] { TdxSkinFormController::HandleSizing(M); }); }
  void HandleSysCommand(TMessage& M) override { Note("command", [&] { TdxSkinFormController::HandleSysCommand(M); }); }

private:
  template <class F>
  void Note(const char* AStep, F ABase) {
    Ran.push_back(AStep);
    ABase();
  }
};

TdxSkinWinController* NewNotingController(HWND H) { return new TNotingFormController(H); }

TdxSkinWinControllerClass ChooseNotingForForms(HWND H) {
  if (!TdxSkinWinController::IsMDIClient(H) && dynamic_cast<TCustomForm*>(FindControl(H))) return &NewNotingController;
  return SkinControllerClassForWindow(H);
}

// Forms made while it lives get the noting controller.
struct TNotingForms {
  TNotingForms() { dxSkinControllerClassChooser = &ChooseNotingForForms; }
  ~TNotingForms() { dxSkinControllerClassChooser = &SkinControllerClassForWindow; }
};

}  // namespace

VC_IMPLEMENT_CLASS(TMessageForm) {}

// The labels of a message form are made see-through by the controller's own step, which a controller
// class given for forms can take over.
TEST_F(TSkinFormTest, MessageFormLabelsGoTransparentThroughTheControllersStep) {
  TNotingForms Noting;
  MakeController();
  struct Case {
    const char* Name;
    bool MessageForm;
  } Cases[] = {{"a message form", true}, {"a plain form", false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TForm* F = nullptr;
    TLabel* Label = nullptr;
    if (C.MessageForm) {
      TMessageForm* M = nullptr;
      // made hidden, as the first form made would show at once and be skinned as it shows
      const bool ShowMain = Application->ShowMainForm();
      Application->SetShowMainForm(false);
      Application->CreateForm(M);
      Application->SetShowMainForm(ShowMain);
      F = M;
      Label = M->Label;
    } else {
      F = NewForm(30, 30, 300, 200);
      Forget(F);
      Label = Add<TLabel>(F, 10, 10, 60, 16, "Text");
    }
    ASSERT_FALSE(Label->Transparent());
    F->Show();
    Pump();
    auto* Controller = dynamic_cast<TNotingFormController*>(FindWinController(F->Handle()));
    ASSERT_NE(Controller, nullptr);
    EXPECT_EQ(Label->Transparent(), C.MessageForm);
    EXPECT_EQ(std::count(Controller->Ran.begin(), Controller->Ran.end(), "labels"), C.MessageForm ? 1 : 0);
    delete F;
    Pump();
  }
}

// Erasing, sizing and system commands each go to their own handler of the form controller.
TEST_F(TSkinFormTest, FormMessagesReachTheirOwnHandlers) {
  TNotingForms Noting;
  MakeController();
  TForm* F = NewForm(20, 20, 300, 200);
  ShowAndPaint(F);
  auto* Controller = dynamic_cast<TNotingFormController*>(FindWinController(F->Handle()));
  ASSERT_NE(Controller, nullptr);
  HDC DC = GetDC(F->Handle());
  RECT Sizing{20, 20, 320, 220};
  struct Case {
    UINT Msg;
    WPARAM W;
    LPARAM L;
    const char* Handler;
  } Cases[] = {
      {WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0, "erase"},
      {WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200), "size"},
      {WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&Sizing), "sizing"},
      {WM_SYSCOMMAND, SC_RESTORE, 0, "command"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Handler);
    Controller->Ran.clear();
    LRESULT Result = SendMessage(F->Handle(), C.Msg, C.W, C.L);
    ASSERT_FALSE(Controller->Ran.empty());
    EXPECT_EQ(Controller->Ran.front(), C.Handler);
    if (C.Msg == WM_ERASEBKGND) {
      EXPECT_EQ(Result, 1);
    }
  }
  ReleaseDC(F->Handle(), DC);
}
