// The bar library's thread hooks and drop-down corner routines.
#include "TempDir.h"
#include "dxBar.h"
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
