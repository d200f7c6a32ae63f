// A ribbon on an MDI frame: a maximized child's minimize, restore and close buttons stand square at
// the right end of the tab row, the tabs end before them, each acts on the active child, and the
// document name follows the maximized child.
#include "controls/ribbon/RibbonTestUtil.h"
#include "dxBarRoutines.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RibbonMDITest : public TRibbonTest {
public:
  void SetUp() override {
    TRibbonTest::SetUp();
    // the frame is the application's main form, whose client the children go into
    delete Form;
    TForm* frame = nullptr;
    Application->CreateForm(frame);
    Form = frame;
    Form->SetFormStyle(fsMDIForm);
    Form->SetPosition(poDesigned);
    Form->SetBounds(20, 20, 640, 460);
    Manager = new TdxBarManager(Form);
    Ribbon = NewRibbon();
    for (const char* t : {"Home", "View"}) Ribbon->Tabs()->Add()->SetCaption(t);
    Form->Show();
    Pump();
    for (const char* n : {"One", "Two"}) {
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
    SetActiveWindow(Form->Handle());
    Pump();
  }
  void TearDown() override {
    for (TForm* k : Kids) delete k;
    Pump();
    TRibbonTest::TearDown();
  }
  static TPoint Centre(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
  void ClickRibbon(const TPoint& P) {
    TPoint s = Ribbon->ClientToScreen(P);
    FDisplay.MoveMouse(s.x, s.y);
    Pump();
    FDisplay.Press();
    Pump();
    FDisplay.Release();
    Pump();
  }

  TdxRibbon* Ribbon = nullptr;
  std::vector<TForm*> Kids;
};

TEST_F(RibbonMDITest, AMaximizedChildsButtonsStandInTheTabRowAndActOnIt) {
  TdxRibbonViewInfo* vi = Ribbon->ViewInfo();
  EXPECT_FALSE(vi->HasMDIButtons());
  EXPECT_EQ(Ribbon->DocumentName(), "");
  Kids[1]->SetWindowState(wsMaximized);
  Pump();
  ASSERT_TRUE(vi->HasMDIButtons());
  EXPECT_EQ(Ribbon->DocumentName(), "Two");
  // square buttons from the right: close, restore, minimize; the tabs end before them
  const TRect mn = vi->MDIButtonBounds(0), rs = vi->MDIButtonBounds(1), cl = vi->MDIButtonBounds(2);
  const Integer side = cl.bottom - cl.top;
  EXPECT_GT(side, 8);
  EXPECT_EQ(cl.right - cl.left, side);
  EXPECT_EQ(rs.right, cl.left);
  EXPECT_EQ(mn.right, rs.left);
  EXPECT_EQ(mn.right - mn.left, side);
  EXPECT_EQ(vi->GetTabsBounds().right, mn.left - 1);
  struct TCase {
    TRect R;
    Byte Kind;
  } cases[] = {{mn, dxRibbonHit::MDIMinimize}, {rs, dxRibbonHit::MDIRestore}, {cl, dxRibbonHit::MDIClose}};
  for (const TCase& c : cases) {
    TdxRibbonHitInfo info;
    vi->HitTest(Centre(c.R).x, Centre(c.R).y, info);
    EXPECT_EQ(c.Kind, info.Kind);
  }
  RECT frame{};
  GetWindowRect(Form->Handle(), &frame);
  SaveScreen(TRect{frame.left, frame.top, frame.right, frame.bottom}, "ribbon-mdi-buttons");
  // restore: the buttons go and the tab row takes the room back
  ClickRibbon(Centre(rs));
  EXPECT_FALSE(IsZoomed(Kids[1]->Handle()));
  EXPECT_FALSE(vi->HasMDIButtons());
  EXPECT_EQ(Ribbon->DocumentName(), "");
  // maximized again and closed: the other child, maximized in turn, is the one the buttons serve
  Kids[1]->SetWindowState(wsMaximized);
  Pump();
  ASSERT_TRUE(vi->HasMDIButtons());
  ClickRibbon(Centre(vi->MDIButtonBounds(2)));
  EXPECT_EQ(Kids[1], nullptr);
  ASSERT_EQ(GetActiveMDIChildWindow(), Kids[0]->Handle());
  EXPECT_TRUE(IsZoomed(Kids[0]->Handle()));
  EXPECT_EQ(Ribbon->DocumentName(), "One");
  ClickRibbon(Centre(vi->MDIButtonBounds(0)));
  EXPECT_TRUE(IsIconic(Kids[0]->Handle()));
  EXPECT_FALSE(vi->HasMDIButtons());
}

}  // namespace
