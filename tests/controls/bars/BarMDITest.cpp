// The bars of an MDI frame: the frame's manager follows its active child and whether that child is
// maximized; the main menu bar then shows the child's minimize, restore and close buttons at its
// end, each acting on the child; the frame's activation shows and hides the active child's
// floating bars.
#include "BarsTestUtil.h"
#include "dxBarRoutines.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TBarFrame : public TForm {
public:
  explicit TBarFrame(TComponent* AOwner) : TForm(AOwner) {
    SetFormStyle(fsMDIForm);
    SetPosition(poDesigned);
    SetBounds(20, 20, 560, 400);
    SetCaption("Frame");
  }
};

class BarMDITest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Application->CreateForm(Frame);
    Manager = new TdxBarManager(Frame);
    Manager->MDIStateHandlers().AddHandler(TcxEventHandler(this, &BarMDITest::StateChanged));
    Menu = Manager->Bars()->Add();
    Menu->SetCaption("Menu");
    Menu->SetDockingStyle(dsTop);
    for (const char* n : {"&File", "&Window"}) {
      auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
      b->SetCaption(n);
      Menu->ItemLinks()->AddItemLink(b);
    }
    Menu->SetIsMainMenu(true);
    Menu->SetVisible(true);
    Pump();
    for (const char* n : {"One", "Two", "Three"}) {
      auto* k = CreateForm<TForm>(Application);
      k->SetFormStyle(fsMDIChild);
      k->SetCaption(n);
      k->SetBounds(0, 0, 220, 150);
      // closed, a child goes (rather than going down to an icon)
      const size_t at = Kids.size();
      k->SetOnClose([this, at](TObject*, TCloseAction& Action) {
        Action = caFree;
        Kids[at] = nullptr;
      });
      k->Show();
      Kids.push_back(k);
    }
    SetActiveWindow(Frame->Handle());
    Pump();
  }
  void TearDown() override {
    Manager->MDIStateHandlers().RemoveHandler(TcxEventHandler(this, &BarMDITest::StateChanged));
    for (TForm* k : Kids) delete k;
    Pump();
    delete Frame;
    Pump();
    TBarsTest::TearDown();
  }
  void StateChanged(TObject*, void* Args) {
    auto* d = static_cast<TdxBarMDIStateChangeEventData*>(Args);
    String who = "?";
    for (TForm* k : Kids)
      if (k && k->HandleAllocated() && k->Handle() == d->Wnd) who = k->Caption();
    if (!d->Wnd) who = "-";
    Changes.push_back(std::to_string(d->Change) + " " + who);
  }
  TdxBarControl* MenuWindow() const { return Menu->GetBarControl(); }
  TPoint ScreenCentre(Integer Index) const {
    TRect r = MenuWindow()->CaptionButtonRect(Index);
    return MenuWindow()->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }

  TBarFrame* Frame = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBar* Menu = nullptr;
  std::vector<TForm*> Kids;
  std::vector<String> Changes;
};

TEST_F(BarMDITest, TheManagerFollowsTheActiveChildAndItsMaximizedState) {
  EXPECT_EQ(GetActiveMDIChildWindow(), Kids[2]->Handle());
  EXPECT_FALSE(Manager->IsMDIMaximized());
  EXPECT_EQ(GetActiveFormControl(), Kids[2]);  // the frame stands for its active child
  Changes.clear();
  Kids[2]->SetWindowState(wsMaximized);
  Pump();
  EXPECT_TRUE(Manager->IsMDIMaximized());
  EXPECT_EQ(Changes, (std::vector<String>{"2 Three"}));
  // another child activated: the old one deactivated, the new one activated and maximized in turn
  Changes.clear();
  Frame->Next();
  Pump();
  ASSERT_EQ(GetActiveMDIChildWindow(), Kids[1]->Handle());
  EXPECT_TRUE(Manager->IsMDIMaximized());
  // the activation passes first, then the maximized state is carried over to the new child
  EXPECT_EQ(Changes, (std::vector<String>{"1 Three", "0 Two", "2 Two"}));
  // restored, then the last children closed
  Changes.clear();
  SendMessage(Kids[1]->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  Pump();
  EXPECT_FALSE(Manager->IsMDIMaximized());
  EXPECT_EQ(Changes, (std::vector<String>{"2 Two"}));
  for (TForm*& k : Kids) {
    TForm* gone = k;
    k = nullptr;
    delete gone;
    Pump();
  }
  Kids.clear();
  EXPECT_EQ(GetActiveMDIChildWindow(), nullptr);
  EXPECT_FALSE(Manager->IsMDIMaximized());
}

TEST_F(BarMDITest, AMaximizedChildsButtonsEndTheMainMenuBarAndActOnIt) {
  EXPECT_FALSE(MenuWindow()->ShowsMDIButtons());
  RECT none = MenuWindow()->CaptionButtonRect(0);
  EXPECT_TRUE(IsRectEmpty(&none));
  Kids[2]->SetWindowState(wsMaximized);
  Pump();
  TdxBarControl* w = MenuWindow();
  ASSERT_TRUE(w->ShowsMDIButtons());
  // three buttons at the end of the row, the close button 2 pixels apart
  const Integer bw = GetSystemMetrics(SM_CXMENUSIZE) - 2, bh = GetSystemMetrics(SM_CYMENUSIZE) - 4;
  EXPECT_EQ(w->CaptionButtonsWidth(), 3 * bw + 2);
  Integer end = w->ClientWidth() - w->MarkAreaSize();
  Integer top = (w->ClientHeight() - bh) / 2;
  EXPECT_EQ(w->CaptionButtonRect(0), (TRect{end - 3 * bw - 2, top, end - 2 * bw - 2, top + bh}));
  EXPECT_EQ(w->CaptionButtonRect(1), (TRect{end - 2 * bw - 2, top, end - bw - 2, top + bh}));
  EXPECT_EQ(w->CaptionButtonRect(2), (TRect{end - bw, top, end, top + bh}));
  for (Integer i = 0; i < Menu->ItemLinks()->Count(); ++i)
    EXPECT_LE(Menu->ItemLinks()->GetLink(i)->ItemRect().right, w->CaptionButtonRect(0).left);
  RECT frame{};
  GetWindowRect(Frame->Handle(), &frame);
  SaveScreen(TRect{frame.left, frame.top, frame.right, frame.bottom}, "mdi-main-menu-buttons");
  // a grayed Close in the child's window menu: its button shows disabled and takes no press
  HMENU sys = GetSystemMenu(Kids[2]->Handle(), FALSE);
  ASSERT_NE(sys, nullptr);
  EnableMenuItem(sys, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  EXPECT_EQ(w->CaptionButtonState(2), 1);
  EXPECT_EQ(w->CaptionButtonState(0), 0);
  FDisplay.Click(ScreenCentre(2).x, ScreenCentre(2).y);
  Pump();
  EXPECT_TRUE(IsWindowVisible(Kids[2]->Handle()));
  EnableMenuItem(sys, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
  // restore: the buttons go with the child's maximized state
  FDisplay.Click(ScreenCentre(1).x, ScreenCentre(1).y);
  Pump();
  EXPECT_FALSE(IsZoomed(Kids[2]->Handle()));
  EXPECT_FALSE(MenuWindow()->ShowsMDIButtons());
  // maximized again, then closed by its close button: the next child becomes the active one
  Kids[2]->SetWindowState(wsMaximized);
  Pump();
  ASSERT_TRUE(MenuWindow()->ShowsMDIButtons());
  TPoint close = ScreenCentre(2);
  HWND three = Kids[2]->Handle();
  FDisplay.MoveMouse(close.x, close.y);
  FDisplay.Press();
  Pump();
  EXPECT_EQ(MenuWindow()->CaptionButtonState(2), 4);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(Kids[2], nullptr);
  EXPECT_FALSE(IsWindow(three));
  ASSERT_NE(GetActiveMDIChildWindow(), nullptr);
  // the maximized state carried over to the child now active
  EXPECT_TRUE(IsZoomed(GetActiveMDIChildWindow()));
  EXPECT_TRUE(MenuWindow()->ShowsMDIButtons());
  // minimize acts too
  FDisplay.Click(ScreenCentre(0).x, ScreenCentre(0).y);
  Pump();
  EXPECT_FALSE(MenuWindow()->ShowsMDIButtons());
}

TEST_F(BarMDITest, TheFramesActivationShowsAndHidesTheActiveChildsFloatingBars) {
  auto* childManager = new TdxBarManager(Kids[2]);
  TdxBar* tools = childManager->Bars()->Add();
  tools->SetCaption("Tools");
  auto* b = static_cast<TdxBarButton*>(childManager->AddItem(TdxBarButton::StaticClass()));
  b->SetCaption("Zoom");
  tools->ItemLinks()->AddItemLink(b);
  tools->SetDockingStyle(dsNone);
  tools->SetFloatLeft(620);
  tools->SetFloatTop(100);
  tools->SetVisible(true);
  Pump();
  ASSERT_NE(tools->GetBarControl(), nullptr);
  HWND floating = tools->GetBarControl()->Handle();
  EXPECT_TRUE(IsWindowVisible(floating));
  auto* other = CreateForm<TForm>(Application);
  other->SetBounds(600, 300, 200, 120);
  other->Show();
  SetActiveWindow(other->Handle());
  Pump();
  EXPECT_FALSE(IsWindowVisible(floating));
  SetActiveWindow(Frame->Handle());
  Pump();
  EXPECT_TRUE(IsWindowVisible(floating));
  delete other;
}

}  // namespace
