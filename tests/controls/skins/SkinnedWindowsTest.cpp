// A skinned form's caption opens the window menu; an MDI frame and its children are skinned, the
// client window through the frame's controller, and the frame's caption joins a maximized child's.
#include "SkinFormFixture.h"

namespace {

// Each test builds forms under a skin controller, acts on them by simulated input, window messages
// or property changes, and pumps the queue before reading the result. Results come mostly from the
// form controller's non-client info, which holds the border sizes, button rectangles and caption
// parts the skin paints with. Two helpers change state outside the test and undo it in their
// destructors: one hooks the thread's messages to count window menus, the other replaces pictures
// in the shared skin. Their scope therefore decides which steps they affect.
class TFrameForm : public TForm {
public:
  explicit TFrameForm(TComponent* AOwner) : TForm(AOwner) {
    SetFormStyle(fsMDIForm);
    SetPosition(poDesigned);
    SetBounds(10, 10, 620, 460);
    SetCaption("Frame");
  }
};

// Whether the window menu of a window opened (WM_INITMENUPOPUP for a window menu seen by the hook).
struct TMenuWatch {
  // The hook procedure is a plain function without an object, so the watched window and the count
  // are function statics. Only one watch can be used at a time, as a second would reset both.
  static HWND& Window() {
    static HWND w = nullptr;
    return w;
  }
  static int& Opened() {
    static int n = 0;
    return n;
  }
  HHOOK Hook = nullptr;
  explicit TMenuWatch(HWND W) {
    Window() = W;
    Opened() = 0;
    // With a thread id and no module the hook sees only messages sent to windows of this thread,
    // which is where the forms live.
    Hook = SetWindowsHookEx(WH_CALLWNDPROC, &Proc, nullptr, GetCurrentThreadId());
  }
  ~TMenuWatch() { UnhookWindowsHookEx(Hook); }
  static LRESULT Proc(int Code, WPARAM W, LPARAM L) {
    auto* C = reinterpret_cast<CWPSTRUCT*>(L);
    // A negative code must be passed on untouched. The high word of WM_INITMENUPOPUP's lParam is
    // nonzero only for the window menu, so ordinary popups aren't counted.
    if (Code >= 0 && C && C->hwnd == Window() && C->message == WM_INITMENUPOPUP && HIWORD(C->lParam)) ++Opened();
    return CallNextHookEx(nullptr, Code, W, L);
  }
};

}  // namespace

TEST_F(TSkinFormTest, TheSkinnedCaptionOpensTheWindowMenu) {
  MakeController();
  TForm* F = NewForm(40, 40, 320, 220);
  // Leaving out biMaximize, together with the single border below, is what takes Maximize and Size
  // out of the window menu checked at the end.
  F->SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize});
  F->SetBorderStyle(bsSingle);
  ShowAndPaint(F);
  TdxSkinFormNonClientAreaInfo* I = FormController(F)->NonClientInfo();
  RECT W;
  GetWindowRect(F->Handle(), &W);
  // The info's rectangles count from the window's corner while the mouse works in screen
  // coordinates, hence the added window origin.
  TPoint Caption{W.left + 120, W.top + I->BorderWidths.top / 2};
  TPoint Icon{W.left + (I->ButtonRects[sfbIcon].left + I->ButtonRects[sfbIcon].right) / 2,
              W.top + (I->ButtonRects[sfbIcon].top + I->ButtonRects[sfbIcon].bottom) / 2};
  struct Case {
    const char* Name;
    std::function<void()> Open;
  };
  const Case Cases[] = {
      {"right-click on the caption", [&] { FDisplay.MoveMouse(Caption.x, Caption.y); FDisplay.Click(Caption.x, Caption.y, VK_RBUTTON); }},
      {"click on the icon", [&] { FDisplay.MoveMouse(Icon.x, Icon.y); FDisplay.Click(Icon.x, Icon.y); }},
      {"Alt+Space", [&] { FDisplay.KeyDown(VK_MENU); FDisplay.Key(VK_SPACE); FDisplay.KeyUp(VK_MENU); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A new watch for each case starts the count at zero and unhooks at the end of the pass, so
    // exactly one opening is expected each time.
    TMenuWatch Watch(F->Handle());
    C.Open();
    // Escape leaves the menu without choosing anything, so the form has to be still visible for
    // the next case.
    FDisplay.Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(TMenuWatch::Opened(), 1);
    EXPECT_TRUE(IsWindowVisible(F->Handle()));
  }
  // single border with a minimize box: no Size, no Maximize in the menu
  HMENU M = GetSystemMenu(F->Handle(), FALSE);
  // GetMenuState answers -1, here 0xFFFFFFFF, when the menu has no such item; a merely greyed item
  // would give other flags.
  EXPECT_EQ(GetMenuState(M, SC_SIZE, MF_BYCOMMAND), 0xFFFFFFFFu);
  EXPECT_EQ(GetMenuState(M, SC_MAXIMIZE, MF_BYCOMMAND), 0xFFFFFFFFu);
  EXPECT_NE(GetMenuState(M, SC_MINIMIZE, MF_BYCOMMAND), 0xFFFFFFFFu);
  // its Close closes
  TMenuWatch Watch(F->Handle());
  FDisplay.MoveMouse(Caption.x, Caption.y);
  FDisplay.Click(Caption.x, Caption.y, VK_RBUTTON);
  // C is the access key of Close in the window menu, so the choice is made by keyboard after the
  // mouse opened it.
  FDisplay.Key('C');
  Pump();
  EXPECT_FALSE(F->Visible());
}

TEST_F(TSkinFormTest, AnMDIFrameAndItsChildrenPaintThroughTheSkin) {
  MakeController();
  TFrameForm* Frame = nullptr;
  // The frame is created before its children because an MDI child needs the frame's client window
  // to live in.
  Application->CreateForm(Frame);
  std::vector<TForm*> Kids;
  for (const char* N : {"Clip 1", "Clip 2", "Clip 3"}) {
    auto* K = CreateForm<TForm>(Application);
    K->SetFormStyle(fsMDIChild);
    K->SetCaption(N);
    K->SetBounds(0, 0, 260, 170);
    K->Show();
    Kids.push_back(K);
  }
  Pump();
  Frame->Update();
  Pump();
  HWND Client = Frame->ClientHandle();
  ASSERT_NE(Client, nullptr);
  // the client window is skinned through the frame's controller and loses its sunken edge
  TdxSkinWinController* ClientController = FindWinController(Client);
  ASSERT_NE(ClientController, nullptr);
  EXPECT_EQ(ClientController->ParentController(), FindWinController(Frame->Handle()));
  EXPECT_FALSE(GetWindowLong(Client, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  for (TForm* K : Kids) EXPECT_NE(FormController(K), nullptr);
  TdxSkinFormNonClientAreaInfo* I = FormController(Frame)->NonClientInfo();
  // No child is maximized yet, so the frame has no child caption to join to its own.
  EXPECT_EQ(I->MDIChildCaption, "");

  // the active child maximized: the frame's caption carries its caption
  SendMessage(Client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(Kids[2]->Handle()), 0);
  Pump();
  EXPECT_EQ(I->MDIChildCaption, "Clip 3");
  // the maximize goes over to the next child, and with it the caption
  Frame->Next();
  Pump();
  // The children were shown in order, so Clip 2 lies next below Clip 3 and takes over both
  // activation and the maximized state.
  EXPECT_TRUE(IsZoomed(Kids[1]->Handle()));
  EXPECT_EQ(I->MDIChildCaption, "Clip 2");
  Frame->Update();
  Pump();
  RECT W;
  GetWindowRect(Frame->Handle(), &W);
  SaveScreen(TRect{W.left, W.top, W.right, W.bottom}, "skinned-mdi-maximized");
  // The restore names Kids[1], since that is the maximized child by now; Cascade then arranges
  // normal windows.
  SendMessage(Client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(Kids[1]->Handle()), 0);
  Frame->Cascade();
  Pump();
  EXPECT_EQ(I->MDIChildCaption, "");
  Frame->Update();
  Pump();
  SaveScreen(TRect{W.left, W.top, W.right, W.bottom}, "skinned-mdi-cascaded");
  // the children's frames are the skin's: a child's border widths come from the skin
  EXPECT_EQ(FormController(Kids[0])->NonClientInfo()->BorderWidths.left,
            TdxOffice2007BluePainter::Instance()->PainterSkinInfo()->FormFrameSizes[1].left);
}

TEST_F(TSkinFormTest, TheFrameTitleFollowsTheMaximizedChildsCaption) {
  MakeController();
  TFrameForm* Frame = nullptr;
  Application->CreateForm(Frame);
  auto* Kid = CreateForm<TForm>(Application);
  Kid->SetFormStyle(fsMDIChild);
  Kid->SetCaption("Clip 3");
  Kid->SetBounds(0, 0, 260, 170);
  Kid->Show();
  Pump();
  SendMessage(Frame->ClientHandle(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(Kid->Handle()), 0);
  Pump();
  // The title is composed anew from the frame's info at each call, so it shows the state after the
  // latest step.
  auto Title = [&] {
    String Text;
    GetCaptionText(FormController(Frame)->NonClientInfo(), Text);
    return Text;
  };
  EXPECT_EQ(Title(), "Frame - [Clip 3]");
  struct Step {
    const char* Name;
    std::function<void()> Run;
    const char* Title;
  };
  // The steps build on each other: the second still expects "Renamed" from the first, giving
  // "Frame 2 - [Renamed]".
  const Step Steps[] = {
      {"the child renamed", [&] { Kid->SetCaption("Renamed"); }, "Frame - [Renamed]"},
      {"the frame renamed", [&] { Frame->SetCaption("Frame 2"); }, "Frame 2 - [Renamed]"},
  };
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.Name);
    S.Run();
    Pump();
    EXPECT_EQ(Title(), S.Title);
  }
}

namespace {

// Makes the skin's side and bottom frame pictures see-through for the life of the object.
class TSeeThroughFrames {
public:
  explicit TSeeThroughFrames(TdxSkinLookAndFeelPainterInfo* AInfo) {
    // Sides 0, 2 and 3 are left, right and bottom. Side 1, the caption, keeps its picture.
    for (int Side : {0, 2, 3}) {
      TdxSkinImage* Image = AInfo->FormFrames[1][Side]->Image();
      std::span<const Byte> Data = Image->Picture().Data();
      // The bytes are copied because the span only views the picture that is replaced below.
      FSaved.emplace_back(Image, std::vector<Byte>(Data.begin(), Data.end()));
      TRasterImage Picture;
      // EXPECT is used because a fatal ASSERT can't return from a constructor.
      EXPECT_TRUE(DecodePNG(Data.data(), Data.size(), Picture));
      // Zero clears alpha as well as colour, and the picture keeps its size, so only its opacity
      // and colour change.
      for (uint32_t& P : Picture.Pixels) P = 0;
      Picture.HasAlpha = true;
      std::vector<uint8_t> Clear;
      EXPECT_TRUE(EncodePNG(Picture, Clear));
      Image->SetPictureData(std::vector<Byte>(Clear.begin(), Clear.end()));
    }
  }
  ~TSeeThroughFrames() {
    // The skin info is reached through a shared painter instance, so later tests would paint with
    // clear borders without this.
    for (auto& [Image, Data] : FSaved) Image->SetPictureData(Data);
  }

private:
  // The images belong to the skin and are only pointed to; the byte vectors are owned copies of
  // their original pictures.
  std::vector<std::pair<TdxSkinImage*, std::vector<Byte>>> FSaved;
};

}  // namespace

TEST_F(TSkinFormTest, SeeThroughBordersOfBlendedFormsShowTheFormsBackground) {
  MakeController();
  TdxSkinLookAndFeelPainterInfo* Info = TdxOffice2007BluePainter::Instance()->PainterSkinInfo();
  // The pictures are swapped before any form exists, so even the first paint uses the clear ones.
  TSeeThroughFrames SeeThrough(Info);
  TFrameForm* Frame = nullptr;
  Application->CreateForm(Frame);
  auto* Kid = CreateForm<TForm>(Application);
  Kid->SetFormStyle(fsMDIChild);
  Kid->SetBounds(0, 0, 260, 170);
  Kid->Show();
  TForm* Plain = NewForm(40, 40, 300, 200);
  ShowAndPaint(Plain);
  Pump();
  const COLORREF Under = RGB(255, 0, 255);
  // The left, right and bottom border pixels the painter leaves showing what lay under them.
  auto UnderShowing = [&](TForm* F) {
    TdxSkinFormNonClientAreaInfo* I = FormController(F)->NonClientInfo();
    // The info is recalculated because the blending may have changed since the last paint.
    I->Calculate();
    TBitmap B;
    B.SetPixelFormat(pf32bit);
    B.SetSize(I->Bounds.right, I->Bounds.bottom);
    HBRUSH Brush = CreateSolidBrush(Under);
    RECT All{0, 0, I->Bounds.right, I->Bounds.bottom};
    // The bitmap starts all magenta, so a border pixel still magenta after painting is one the
    // painter left alone.
    FillRect(B.Canvas()->Handle(), &All, Brush);
    DeleteObject(Brush);
    TdxSkinFormPainter Painter(I);
    Painter.PaintNonClient(B.Canvas()->Handle());
    int Showing = 0, Total = 0;
    for (int Side : {0, 2, 3}) {
      TRect R = I->BorderRects[Side];
      // The side borders are cut to the stretch between caption and bottom border, so corners
      // aren't counted twice and caption pixels not at all.
      if (Side != 3) R.top = I->BorderRects[1].bottom, R.bottom = I->BorderRects[3].top;
      // The mask drops the high byte, leaving only red, green and blue to compare.
      for (int Y = R.top; Y < R.bottom; ++Y)
        for (int X = R.left; X < R.right; ++X, ++Total)
          Showing += (static_cast<COLORREF>(B.Canvas()->Pixels(X, Y)) & 0xFFFFFF) == Under;
    }
    // With no pixels counted, Showing would be 0 and the answer "background" without any proof.
    EXPECT_GT(Total, 0);
    // A partly filled border gives "mixed", which matches no case and so fails.
    return Showing == 0 ? "background" : Showing == Total ? "under" : "mixed";
  };
  // Blended is the form whose alpha blending is switched on, which for the MDI child is its frame
  // and not the form measured; null switches nothing.
  struct Case {
    const char* Name;
    TForm* Form;
    TForm* Blended;
    const char* Borders;
  };
  const Case Cases[] = {
      {"a plain form", Plain, nullptr, "under"},
      {"an MDI child of a plain frame", Kid, nullptr, "under"},
      {"a blended form", Plain, Plain, "background"},
      {"an MDI child of a blended frame", Kid, Frame, "background"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.Blended) C.Blended->SetAlphaBlend(true);
    EXPECT_STREQ(UnderShowing(C.Form), C.Borders);
    // Blending is switched off again so that the next case starts from plain forms.
    if (C.Blended) C.Blended->SetAlphaBlend(false);
  }
}
