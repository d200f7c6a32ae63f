// The bar library's thread hooks and drop-down corner routines.
#include "TempDir.h"
#include "dxBar.h"
#include "dxBarCanvas.h"
#include "BarsTestUtil.h"

#include <gtest/gtest.h>

namespace {

// A windowed control that takes the focus and counts its key presses.
class TKeyBox : public TCustomControl {
public:
  explicit TKeyBox(TComponent* AOwner) : TCustomControl(AOwner) {
    SetTabStop(true);
    SetBounds(0, 0, 40, 20);
  }
  int Downs = 0;

protected:
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_KEYDOWN) ++Downs;
    TCustomControl::Dispatch(M);
  }
};

using BarHooksTest = TBarsTest;

TEST_F(BarHooksTest, TheFirstManagerInstallsTheHooksAndTheLastRemovesThem) {
  auto* f1 = CreateForm<TForm>(Application);
  auto* f2 = CreateForm<TForm>(Application);
  EXPECT_EQ(BarKeyboardHook(), nullptr);
  new TdxBarManager(f1);
  HHOOK k = BarKeyboardHook(), m = BarMouseHook(), c = BarCallWndProcHook();
  ASSERT_NE(k, nullptr);
  ASSERT_NE(m, nullptr);
  ASSERT_NE(c, nullptr);
  new TdxBarManager(f2);
  EXPECT_EQ(BarKeyboardHook(), k);  // no second set
  EXPECT_EQ(BarMouseHook(), m);
  EXPECT_EQ(BarCallWndProcHook(), c);
  delete f1;
  EXPECT_EQ(BarKeyboardHook(), k);
  delete f2;
  EXPECT_EQ(BarKeyboardHook(), nullptr);
  EXPECT_EQ(BarMouseHook(), nullptr);
  EXPECT_EQ(BarCallWndProcHook(), nullptr);
}

TEST_F(BarHooksTest, KeysGoNowhereWhileACaptionButtonIsHeld) {
  auto* f = CreateForm<TForm>(Application);
  new TdxBarManager(f);
  auto* box = new TKeyBox(f);
  box->SetParent(f);
  int& downs = box->Downs;
  f->Show();
  box->SetFocus();
  Pump();
  FDisplay.Key('A');
  Pump();
  EXPECT_EQ(downs, 1);
  SetBarCaptionButtonHeld(true);
  FDisplay.Key('A');
  FDisplay.Key(VK_PROCESSKEY);
  Pump();
  SetBarCaptionButtonHeld(false);
  EXPECT_EQ(downs, 1);
  FDisplay.Key('B');
  Pump();
  EXPECT_EQ(downs, 2);
  delete f;
}

TEST_F(BarHooksTest, ActivationFlagsFollowTheThreadsWindows) {
  auto* f = CreateForm<TForm>(Application);
  new TdxBarManager(f);
  f->HandleNeeded();
  SendMessage(f->Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_TRUE(IsBarSwitchingAway());
  SendMessage(f->Handle(), WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_FALSE(IsBarSwitchingAway());
  EXPECT_FALSE(IsBarApplicationActive());
  auto* other = CreateForm<TForm>(Application);
  other->HandleNeeded();
  SendMessage(f->Handle(), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(other->Handle()));
  EXPECT_FALSE(IsBarSwitchingAway());  // a window of this process took over
  SendMessage(f->Handle(), WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_TRUE(IsBarApplicationActive());
  delete other;
  delete f;
}

TEST_F(BarHooksTest, TheOwnerWindowsDestructionSavesTheLayout) {
  TempDir tmp;
  String name = tmp / "layout.ini";
  auto* f = CreateForm<TForm>(Application);
  f->SetName("FormMain");
  auto* m = new TdxBarManager(f);
  m->SetName("Bars");
  m->Bars()->Add()->SetCaption("File");
  m->SetIniFileName(name);
  m->SetStoreInIniFile(true);
  f->HandleNeeded();
  delete f;
  TIniFile ini(name);
  EXPECT_EQ(ini.ReadString("FormMain.Bars.Bar0", "Caption", ""), "File");
  EXPECT_EQ(ini.ReadInteger("FormMain.Bars.Main", "BarCount", 0), 1);
}

// A store that fails inside the hook reaches the application's handler, and the hooks installed
// before the bars' still hear the message.
TEST_F(BarHooksTest, AFailingSaveInsideTheHookKeepsTheChain) {
  TempDir tmp;
  int destroys = 0;
  HHOOK watcher = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [&](int code, WPARAM w, LPARAM l) -> LRESULT {
        if (reinterpret_cast<const CWPSTRUCT*>(l)->message == WM_DESTROY) ++destroys;
        return CallNextHookEx(nullptr, code, w, l);
      },
      GetCurrentThreadId());
  auto* f = CreateForm<TForm>(Application);
  auto* m = new TdxBarManager(f);
  m->SetName("Bars");
  m->SetIniFileName(tmp / "layout.ini");
  m->SetStoreInIniFile(true);
  m->LayoutWrittenHandlers().AddHandler(TcxEventHandler([](TObject*, void*) { throw Exception("store failed"); }));
  std::vector<String> reported;
  Application->SetOnException([&](TObject*, Exception& e) { reported.push_back(e.Message()); });
  f->HandleNeeded();
  delete f;
  Application->SetOnException(nullptr);
  UnhookWindowsHookEx(watcher);
  EXPECT_EQ(reported, std::vector<String>{"store failed"});
  EXPECT_GE(destroys, 1);
}

// The bar canvas draws on what was pushed last; popping gives the DC its objects and the canvas
// its previous DC, objects and clip region back.
TEST_F(BarHooksTest, TheBarCanvasDrawsOnWhatWasPushedLastAndPopsBack) {
  TdxBarCanvas* c = GetBarCanvas();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(GetBarCanvas(), c);
  c->PopState();  // nothing to pop
  EXPECT_EQ(c->StateCount(), 0);
  struct TSurface {
    HDC DC;
    HBITMAP Bitmap, OldBitmap;
    HBRUSH Brush, OldBrush;
  };
  auto make = [](COLORREF BrushColor) {
    TSurface s{CreateCompatibleDC(nullptr), CreateBitmap(20, 20, 1, 32, nullptr), nullptr,
               CreateSolidBrush(BrushColor), nullptr};
    s.OldBitmap = static_cast<HBITMAP>(SelectObject(s.DC, s.Bitmap));
    s.OldBrush = static_cast<HBRUSH>(SelectObject(s.DC, s.Brush));
    return s;
  };
  TSurface a = make(RGB(1, 2, 3)), b = make(RGB(4, 5, 6));
  c->PushDC(a.DC);
  c->SetBrushColor(clRed);
  c->Canvas()->FillRect(TRect{0, 0, 10, 10});
  c->PushDC(b.DC);
  EXPECT_EQ(c->StateCount(), 2);
  c->SetBrushColor(clLime);
  c->Canvas()->FillRect(TRect{0, 0, 10, 10});
  c->PopState();
  // Back on the first DC with its red brush; the second DC has its own brush again.
  EXPECT_EQ(GetCurrentObject(b.DC, OBJ_BRUSH), b.Brush);
  c->Canvas()->FillRect(TRect{10, 10, 20, 20});
  EXPECT_EQ(GetPixel(a.DC, 15, 15), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(b.DC, 5, 5), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(b.DC, 15, 15), RGB(0, 0, 0));
  c->PopState();
  EXPECT_EQ(c->StateCount(), 0);
  EXPECT_FALSE(c->Canvas()->HandleAllocated());
  EXPECT_EQ(GetCurrentObject(a.DC, OBJ_BRUSH), a.Brush);

  // A pushed canvas is drawn on with its clip region and objects kept for it.
  auto* bmp = new TBitmap;
  bmp->SetSize(20, 20);
  bmp->Canvas()->Brush()->SetColor(clBlue);
  c->PushCanvas(bmp->Canvas());
  EXPECT_EQ(c->Canvas(), bmp->Canvas());
  c->ClipToRect(TRect{0, 0, 5, 5});
  c->SetBrushColor(clYellow);
  c->Canvas()->FillRect(TRect{0, 0, 20, 20});
  c->PopState();
  EXPECT_NE(c->Canvas(), bmp->Canvas());
  EXPECT_EQ(bmp->Canvas()->Brush()->Color(), clBlue);
  bmp->Canvas()->FillRect(TRect{10, 10, 20, 20});  // the clip went with the pop
  EXPECT_EQ(bmp->Canvas()->Pixels(2, 2), clYellow);
  EXPECT_EQ(bmp->Canvas()->Pixels(7, 7), clWhite);  // clipped away, as the bitmap began
  EXPECT_EQ(bmp->Canvas()->Pixels(15, 15), clBlue);
  delete bmp;
  for (TSurface* s : {&a, &b}) {
    SelectObject(s->DC, s->OldBrush);
    SelectObject(s->DC, s->OldBitmap);
    DeleteObject(s->Brush);
    DeleteObject(s->Bitmap);
    DeleteDC(s->DC);
  }
}

TEST(BarDropDownTest, TheGripSitsInTheCornerAwayFromTheEdit) {
  const TRect edit{100, 100, 200, 120};
  struct Case {
    TRect DropDown;
    Integer Corner, HitTest;
  } cases[] = {
      {{100, 120, 300, 220}, 3, HTBOTTOMRIGHT},  // below, to the right
      {{100, 0, 300, 100}, 1, HTTOPRIGHT},       // above
      {{0, 120, 90, 220}, 2, HTBOTTOMLEFT},      // below, ending left of the edit
      {{0, 0, 90, 100}, 0, HTTOPLEFT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CornerForDropDown(edit, c.DropDown), c.Corner) << c.Corner;
    EXPECT_EQ(HitTestForCorner(c.Corner), c.HitTest) << c.Corner;
  }
  EXPECT_EQ(HitTestForCorner(4), HTNOWHERE);
}

}  // namespace
