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

// The editor is a caption of the sub-menu's width that cannot be sized, with a window class of its
// own (its own DC, the screen under it saved, no double clicks).
TEST_F(SubMenuEditorTest, TheEditorIsAFixedCaptionOfItsOwnClass) {
  TdxBarSubItem* sub = SubItem();
  sub->ItemLinks()->GetLink(0)->Item()->SetCaption("A first entry wider than the caption");
  OpenSubMenuEditor(sub->ItemLinks());
  Pump();
  TdxBarSubMenuEditor* e = CurrentSubMenuEditor();
  ASSERT_NE(e, nullptr);
  e->FormActivate();
  Pump();
  TdxBarSubMenuControl* menu = e->SubMenu();
  ASSERT_TRUE(menu && menu->HandleAllocated());
  EXPECT_EQ(GetClassLongPtr(e->Handle(), GCL_STYLE), static_cast<LONG_PTR>(CS_OWNDC | CS_SAVEBITS));
  EXPECT_EQ(GetWindowLongPtr(e->Handle(), GWL_EXSTYLE), static_cast<LONG_PTR>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE));
  EXPECT_EQ(e->ClientHeight(), 0);
  EXPECT_EQ(e->Width(), menu->Width());
  MINMAXINFO mmi{};
  SendMessage(e->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  for (POINT p : {mmi.ptMaxSize, mmi.ptMinTrackSize, mmi.ptMaxTrackSize}) {
    EXPECT_EQ(p.x, menu->Width());
    EXPECT_EQ(p.y, e->Height());
  }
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

// A link dragged over a toolbar moves the selection there. The window it came from lets go of its
// selection, except the menu under the editor, which keeps showing where the link came from.
TEST_F(SubMenuEditorTest, ALinkDraggedOutOfTheEditorStaysSelectedThere) {
  TdxBarSubItem* sub = SubItem();
  TdxBar* source = AddBar("Source");
  source->ItemLinks()->AddItemLink(AddButton("Fourth", 0));
  TdxBar* target = AddBar("Target");
  target->ItemLinks()->AddItemLink(AddButton("Third", 0));
  Pump();
  OpenSubMenuEditor(sub->ItemLinks());
  Pump();
  TdxBarSubMenuEditor* e = CurrentSubMenuEditor();
  ASSERT_NE(e, nullptr);
  SetWindowPos(e->Handle(), nullptr, 600, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  e->FormActivate();
  Pump();
  ASSERT_NE(e->SubMenu(), nullptr);
  struct Case {
    const char* From;
    TCustomdxBarControl* Window;
    TdxBarItemLinks* Links;
    bool KeepsSelection;
  } cases[] = {
      {"editor", e->SubMenu(), sub->ItemLinks(), true},
      {"toolbar", source->GetBarControl(), source->ItemLinks(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.From);
    if (c.Window != e->SubMenu()) {
      SetActiveWindow(CurrentCustomizingForm()->Handle());
      Pump();
    }
    const Integer count = c.Links->Count();
    TdxBarItemControl* dragged = c.Links->GetLink(0)->Control();
    ASSERT_NE(dragged, nullptr);
    TdxBarItemControl* over = target->ItemLinks()->GetLink(0)->Control();
    TRect from = c.Window->GetItemScreenRect(dragged), to = target->GetBarControl()->GetItemScreenRect(over);
    TPoint a{(from.left + from.right) / 2, (from.top + from.bottom) / 2}, b{(to.left + to.right) / 2, (to.top + to.bottom) / 2};
    FDisplay.MoveMouse(a.x, a.y);
    FDisplay.Press();
    for (int k = 1; k <= 6; ++k) FDisplay.MoveMouse(a.x + (b.x - a.x) * k / 6, a.y + (b.y - a.y) * k / 6);
    bool dragging = false;
    TdxBarItemControl *selected = nullptr, *left = nullptr;
    AtNextModal([&] {
      dragging = Manager->IsDragging();
      selected = Manager->SelectedItem();
      left = c.Window->SelectedControl();
      FDisplay.Key(VK_ESCAPE);
      FDisplay.Release();
    });
    Pump();
    EXPECT_TRUE(dragging);
    EXPECT_EQ(selected, over);
    EXPECT_EQ(left, c.KeepsSelection ? dragged : nullptr);
    EXPECT_FALSE(Manager->IsDragging());
    EXPECT_EQ(c.Links->Count(), count);
  }
}

}  // namespace
