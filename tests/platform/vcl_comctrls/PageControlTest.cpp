// The page control: the active page alone shows, a click on a tab changes it, hidden tabs keep
// their pages reachable from code and leave no gap among the shown tabs, and removing the active
// page makes its neighbour active.
#include "ComCtrls.h"
#include "FormFixture.h"

namespace {

class VclPageControlTest : public TFormTest {
public:
  TTabSheet* Sheet(TPageControl* pc, const char* caption) {
    auto* s = new TTabSheet(pc->Owner());
    s->SetPageControl(pc);
    s->SetCaption(caption);
    return s;
  }
};

TEST_F(VclPageControlTest, TabsShowTheirPagesAndHiddenTabsLeaveNoGap) {
  TForm* f = NewForm(360, 260);
  auto* pc = Add<TPageControl>(f, 5, 5, 340, 220);
  TTabSheet* a = Sheet(pc, " Toolbars ");
  TTabSheet* hidden = Sheet(pc, "Key Tips");
  TTabSheet* c = Sheet(pc, " Options ");
  hidden->SetTabVisible(false);
  int changes = 0;
  pc->SetOnChange([&](TObject*) { ++changes; });
  ShowAndPaint(f);

  EXPECT_EQ(pc->ActivePage(), a);  // the first page added is active
  EXPECT_TRUE(a->Visible());
  EXPECT_FALSE(c->Visible());
  EXPECT_EQ(hidden->TabIndex(), -1);
  EXPECT_EQ(c->TabIndex(), 1);
  EXPECT_EQ(c->PageIndex(), 2);
  // the shown tabs touch: the hidden one takes no room
  EXPECT_EQ(pc->TabRect(0).right, pc->TabRect(1).left);
  EXPECT_EQ(pc->TabRect(2).right, 0);

  // pages fill the area under the tabs
  EXPECT_GT(a->Top(), pc->TabRect(0).bottom - 1);
  EXPECT_LT(a->Left() + a->Width(), pc->Width());

  TRect r = pc->TabRect(1);
  ClickAt(pc, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  EXPECT_EQ(pc->ActivePage(), c);
  EXPECT_TRUE(c->Visible());
  EXPECT_FALSE(a->Visible());
  EXPECT_EQ(changes, 1);
  // clicking beyond the last tab changes nothing
  ClickAt(pc, pc->TabRect(1).right + 20, (r.top + r.bottom) / 2);
  EXPECT_EQ(pc->ActivePage(), c);

  pc->SetActivePage(hidden);  // reachable from code
  EXPECT_EQ(pc->ActivePageIndex(), 1);
  EXPECT_TRUE(hidden->Visible());
  EXPECT_EQ(changes, 2);
  pc->SetActivePage(a);
  Pump();
  SaveSnap(pc, "page-control");
}

TEST_F(VclPageControlTest, FreeingTheActivePageActivatesTheNextOne) {
  TForm* f = NewForm();
  auto* pc = Add<TPageControl>(f, 5, 5, 280, 180);
  TTabSheet* a = Sheet(pc, "One");
  TTabSheet* b = Sheet(pc, "Two");
  TTabSheet* c = Sheet(pc, "Three");
  ShowAndPaint(f);
  pc->SetActivePage(b);
  delete b;
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_EQ(pc->ActivePage(), c);
  delete c;
  EXPECT_EQ(pc->ActivePage(), a);
  delete a;
  EXPECT_EQ(pc->ActivePage(), nullptr);
  EXPECT_EQ(pc->PageCount(), 0);
}

TEST_F(VclPageControlTest, TheActiveTabShowsTheFocusOnlyWhileItHasIt) {
  TForm* f = NewForm(360, 260);
  auto* pc = Add<TPageControl>(f, 5, 5, 340, 200);
  Sheet(pc, " Toolbars ");
  Sheet(pc, " Options ");
  auto* other = Add<TButton>(f, 5, 215, 60, 20, "Other");
  ShowAndPaint(f);
  TRect tab = pc->TabRect(0);
  // The dotted frame runs along the tab's top inside edge.
  auto dots = [&] {
    int n = 0;
    for (int x = tab.left + 3; x < tab.right - 3; ++x) n += ScreenAt(pc, x, tab.top + 1) != ColorToRGB(clBtnFace);
    return n;
  };
  struct TCase {
    const char* Name;
    TWinControl* Focus;
    bool Dotted;
  } cases[] = {{"the tabs focused", pc, true}, {"the focus elsewhere", other, false}, {"back", pc, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Focus->SetFocus();
    Pump();
    if (c.Dotted)
      EXPECT_GT(dots(), 10);
    else
      EXPECT_EQ(dots(), 0);
  }
}

}  // namespace
