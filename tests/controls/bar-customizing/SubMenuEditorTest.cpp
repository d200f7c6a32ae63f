// The sub-menu editor: the edited links hang as a sub-menu under its caption, follow it when it
// moves, and go with the editor when customizing ends or the links' owner goes.
#include "controls/bar-customizing/CustomizingTestUtil.h"

#include "ComCtrlsPages.h"
#include "dxBarControls.h"
#include "dxBarCustDialogs.h"
#include "dxBarSubItems.h"

namespace {

class SubMenuEditorTest : public TCustomizingTest {
public:
  TdxBarSubItem* SubItem() {
    auto* sub = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
    sub->SetCaption("Recent files");
    sub->ItemLinks()->AddItemLink(AddButton("First", 0));
    sub->ItemLinks()->AddItemLink(AddButton("Second", 0));
    return sub;
  }
  static TRect WindowRect(HWND H) {
    RECT r{};
    GetWindowRect(H, &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }
};

TEST_F(SubMenuEditorTest, TheSubMenuHangsUnderTheCaptionAndFollowsIt) {
  TdxBarSubItem* sub = SubItem();
  OpenSubMenuEditor(sub->ItemLinks());
  Pump();
  EXPECT_TRUE(Manager->IsCustomizing());
  ASSERT_NE(CurrentCustomizingForm(), nullptr);
  EXPECT_EQ(CurrentCustomizingForm()->PageControl->ActivePage(), CurrentCustomizingForm()->tsItems);
  TdxBarSubMenuEditor* e = CurrentSubMenuEditor();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Caption(), "Tessaro SubMenu Editor");
  e->FormActivate();
  Pump();
  TdxBarSubMenuControl* menu = e->SubMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->HandleAllocated() && IsWindowVisible(menu->Handle()));
  EXPECT_EQ(menu->ItemLinks(), sub->ItemLinks());
  TRect er = WindowRect(e->Handle()), mr = WindowRect(menu->Handle());
  EXPECT_EQ(mr.left, er.left);
  EXPECT_EQ(mr.top, er.bottom);
  EXPECT_EQ(er.right - er.left, mr.right - mr.left);
  SaveScreen(TRect{er.left - 4, er.top - 4, er.right + 4, mr.bottom + 4}, "submenu-editor");
  // Moved, the editor takes its sub-menu along.
  SetWindowPos(e->Handle(), nullptr, er.left + 40, er.top + 25, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  er = WindowRect(e->Handle());
  mr = WindowRect(menu->Handle());
  EXPECT_EQ(mr.left, er.left);
  EXPECT_EQ(mr.top, er.bottom);
  // Leaving customizing closes the editor.
  Manager->SwitchCustomizing(false);
  Pump();
  EXPECT_EQ(CurrentSubMenuEditor(), nullptr);
}

TEST_F(SubMenuEditorTest, TheEditorGoesWithTheOwnerOfItsLinks) {
  TdxBarSubItem* sub = SubItem();
  OpenSubMenuEditor(sub->ItemLinks());
  Pump();
  ASSERT_NE(CurrentSubMenuEditor(), nullptr);
  delete sub;
  Pump();
  EXPECT_EQ(CurrentSubMenuEditor(), nullptr);
  EXPECT_TRUE(Manager->IsCustomizing());
}

}  // namespace
