// Bar windows and the keyboard focus and activation: a bar window that is activated shows its form
// active with it, and a bar window that gets the focus while the bars are customized hands it to
// the customizing dialog.
#include "BarsTestUtil.h"
#include "dxBarCustForm.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

namespace {

class BarWindowFocusTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(20, 20, 520, 300);
    Manager = new TdxBarManager(Form);
    auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
    b->SetName("Cut");
    b->SetCaption("Cut");
    Bar = Manager->Bars()->Add();
    Bar->SetCaption("Tools");
    Bar->SetDockingStyle(dsNone);
    Bar->SetFloatLeft(300);
    Bar->SetFloatTop(200);
    Bar->ItemLinks()->AddItemLink(b);
    Bar->SetVisible(true);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    if (Manager->IsCustomizing()) Manager->SwitchCustomizing(false);
    Pump();
    delete Form;
    TBarsTest::TearDown();
  }

  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBar* Bar = nullptr;
};

TEST_F(BarWindowFocusTest, AnActivatedFloatingBarShowsItsFormActiveOutsideCustomizing) {
  static std::vector<WPARAM> seen;
  static HWND watched = nullptr;
  seen.clear();
  watched = Form->Handle();
  HHOOK hook = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [](int Code, WPARAM W, LPARAM L) -> LRESULT {
        const CWPSTRUCT* m = reinterpret_cast<const CWPSTRUCT*>(L);
        if (m->message == WM_NCACTIVATE && m->hwnd == watched) seen.push_back(m->wParam);
        return CallNextHookEx(nullptr, Code, W, L);
      },
      GetCurrentThreadId());
  HWND bar = Bar->GetBarControl()->Handle();
  ASSERT_EQ(GetParent(bar), Form->Handle());
  SendMessage(bar, WM_NCACTIVATE, 1, 0);
  EXPECT_EQ(seen, (std::vector<WPARAM>{1}));
  // Deactivated, it tells the form nothing.
  seen.clear();
  SendMessage(bar, WM_NCACTIVATE, 0, 0);
  EXPECT_TRUE(seen.empty());
  Manager->SwitchCustomizing(true);
  Pump();
  bar = Bar->GetBarControl()->Handle();
  seen.clear();
  SendMessage(bar, WM_NCACTIVATE, 1, 0);
  UnhookWindowsHookEx(hook);
  EXPECT_TRUE(seen.empty());
}

TEST_F(BarWindowFocusTest, WhileCustomizingTheFocusGoesToTheCustomizingDialog) {
  Manager->SwitchCustomizing(true);
  Pump();
  TdxBarCustomizingForm* f = CurrentCustomizingForm();
  ASSERT_NE(f, nullptr);
  HWND bar = Bar->GetBarControl()->Handle();
  ::SetFocus(Form->Handle());
  ::SetFocus(bar);
  Pump();
  HWND focus = GetFocus();
  EXPECT_TRUE(focus == f->Handle() || IsChild(f->Handle(), focus));
  // The bar is not left above other windows.
  EXPECT_FALSE(GetWindowLong(bar, GWL_EXSTYLE) & WS_EX_TOPMOST);
  Manager->SwitchCustomizing(false);
  Pump();
  ::SetFocus(Bar->GetBarControl()->Handle());
  EXPECT_EQ(GetFocus(), Form->Handle());
}

// A bar window whose manager's control is hidden passes the focus it gets on to the window below
// that control.
TEST_F(BarWindowFocusTest, WithItsManagersControlHiddenTheFocusGoesToTheWindowBelowIt) {
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(10, 10, 200, 100);
  auto* edit = new TEdit(Form);
  edit->SetParent(Form);
  edit->SetBounds(10, 150, 100, 24);
  auto* m = new TdxBarManager(panel);
  TdxBar* b = m->Bars()->Add();
  b->SetDockingStyle(dsNone);
  b->SetFloatLeft(300);
  b->SetFloatTop(100);
  b->ItemLinks()->AddItemLink(m->AddItem(TdxBarButton::StaticClass()));
  b->SetVisible(true);
  Pump();
  SetWindowPos(edit->Handle(), panel->Handle(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  panel->Hide();
  Pump();
  ASSERT_NE(b->GetBarControl(), nullptr);
  ASSERT_EQ(GetWindow(panel->Handle(), GW_HWNDNEXT), edit->Handle());
  SendMessage(b->GetBarControl()->Handle(), WM_SETFOCUS, 0, 0);
  EXPECT_EQ(GetFocus(), edit->Handle());
}

}  // namespace
