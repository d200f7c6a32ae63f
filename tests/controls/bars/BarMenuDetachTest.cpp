// Tearing a menu off: a detachable sub-item's menu shows a caption above its links; dragged out of
// the menu by it, the menu closes and the sub-item's bar floats under the pointer.
#include "controls/bars/BarWindowsTest.h"

namespace barwin {
namespace {

class BarMenuDetachTest : public BarWindowsTest {
public:
  void SetUp() override {
    BarWindowsTest::SetUp();
    Sub = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
    Sub->SetCaption("&Recent");
    Sub->SetDetachable(true);
    Torn = Manager->Bars()->Add();
    Torn->SetCaption("Recent");
    for (const char* name : {"Open", "Save", "Cut"}) {
      Sub->ItemLinks()->AddItemLink(Manager->GetItemByName(name));
      Torn->ItemLinks()->AddItemLink(Manager->GetItemByName(name));
    }
    Sub->SetDetachingBar(Manager->Bars()->IndexOf(Torn));
    Sub->SetOnDetaching([this](TObject*) { ++Detachings; });
    BarOf("EditBar")->ItemLinks()->AddItemLink(Sub);
    Pump();
  }
  TdxBarSubItemControl* Opener() const { return dynamic_cast<TdxBarSubItemControl*>(Sub->Links(0)->Control()); }
  // Opens the sub-item's menu with a click on its button.
  TdxBarSubMenuControl* OpenMenu() {
    if (!Opener()->IsDroppedDown()) ClickOn(Centre(Window("EditBar"), Opener()));
    return Menu();
  }
  TdxBarSubMenuControl* Menu() const {
    TdxBarSubMenuControl* m = Opener() ? Opener()->SubMenuControl() : nullptr;
    return m && m->Visible() ? m : nullptr;
  }
  // The middle of the detach caption on the screen.
  TPoint CaptionPoint(TdxBarSubMenuControl* M) const {
    TRect r = M->DetachCaptionRect();
    return TPoint{M->Left() + (r.left + r.right) / 2, M->Top() + (r.top + r.bottom) / 2};
  }
  bool TornShowing() const {
    TdxBarControl* w = Torn->GetBarControl();
    return Torn->Visible() && w && w->HandleAllocated() && IsWindowVisible(w->Handle());
  }
  // Runs a drag: the first step queues input; each later one runs once the drag has read all the
  // input queued so far (a timer comes after input), looks at the state and queues more.
  void Drag(std::vector<std::function<void()>> Steps) {
    Script = std::move(Steps);
    Next = 1;
    Script[0]();
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, &Step);
    AdvanceClock(20);
    Pump();
    KillTimer(nullptr, timer);
    EXPECT_EQ(Next, Script.size()) << "steps left when the drag ended";
  }
  static void Step(HWND, UINT, UINT_PTR, DWORD) {
    if (Next >= Script.size()) return;
    Script[Next++]();
    AdvanceClock(20);
  }
  TdxBarSubItem* Sub = nullptr;
  TdxBar* Torn = nullptr;
  Integer Detachings = 0;
  static inline std::vector<std::function<void()>> Script;
  static inline size_t Next = 0;
};

// A press that stays near the caption floats nothing, and a sub-item without a bar to float, or
// whose bar is the one the menu hangs from, only tells its handler.
TEST_F(BarMenuDetachTest, NothingFloatsWithoutABarOrWhileThePointerStaysNearTheCaption) {
  struct TCase {
    const char* Name;
    std::function<void()> Arrange;
    Integer MoveBy;
  };
  const std::vector<TCase> cases{
      {"near", [] {}, 10},
      {"no bar", [this] { Sub->SetDetachingBar(-1); }, 200},
      {"own bar", [this] { Sub->SetDetachingBar(Manager->Bars()->IndexOf(BarOf("EditBar"))); }, 200},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Arrange();
    TdxBarSubMenuControl* m = OpenMenu();
    ASSERT_NE(m, nullptr);
    const Integer before = Detachings;
    TPoint caption = CaptionPoint(m);
    MoveOver(caption);
    FDisplay.Press();
    FDisplay.MoveMouse(caption.x + c.MoveBy, caption.y + c.MoveBy / 2);
    FDisplay.Release();
    Pump();
    EXPECT_EQ(Detachings, before + 1);
    EXPECT_FALSE(TornShowing());
    EXPECT_NE(Menu(), nullptr);
    EXPECT_EQ(Window("EditBar")->DockingStyle(), dsTop);
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

// Pressed on the caption, moved well out of the menu and released there, all before the menu reads
// any of it: the menu closes and the sub-item's bar floats where the pointer let it go, keeping
// that place; its buttons work there.
TEST_F(BarMenuDetachTest, TheCaptionDraggedOutAndReleasedLeavesTheBarFloatingThere) {
  TdxBarSubMenuControl* m = OpenMenu();
  ASSERT_NE(m, nullptr);
  const TPoint caption = CaptionPoint(m);
  const Integer h = m->Painter()->FloatingCaptionFullHeight();
  const TPoint far1{caption.x + 150, caption.y + 200}, far2{caption.x + 180, caption.y + 230};
  MoveOver(caption);
  ASSERT_TRUE(m->DetachCaptionHot());
  FDisplay.Press();
  FDisplay.MoveMouse(far1.x, far1.y);
  FDisplay.MoveMouse(far2.x, far2.y);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(Detachings, 1);
  ASSERT_TRUE(TornShowing());
  EXPECT_EQ(Menu(), nullptr);
  EXPECT_EQ(Torn->DockingStyle(), dsNone);
  TRect floating = WindowRect(Torn->GetBarControl());
  EXPECT_EQ(floating.top, far2.y - h / 2);
  EXPECT_EQ(Torn->FloatLeft(), floating.left);
  EXPECT_EQ(Torn->FloatTop(), floating.top);
  EXPECT_EQ(GetCapture(), nullptr);
  Form->Log.clear();
  ClickOn(Centre(Torn->GetBarControl(), Torn->ItemLinks()->GetLink(1)->Control()));
  EXPECT_EQ(Form->Log, (std::vector<String>{"OnClickItem Save", "OnClick Save"}));
}

// During the drag: out of the menu the bar floats under the pointer and the menu is closed; back
// near the caption the bar goes and the menu opens again; Escape does the same.
TEST_F(BarMenuDetachTest, BackNearTheCaptionOrEscapeTheMenuComesBackAndTheBarGoes) {
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "escape" : "back");
    TdxBarSubMenuControl* m = OpenMenu();
    ASSERT_NE(m, nullptr);
    const TPoint caption = CaptionPoint(m);
    const TPoint out{caption.x + 150, caption.y + 200};
    bool menuWhileOut = true, barWhileOut = false;
    MoveOver(caption);
    Drag({[&] {
            FDisplay.Press();
            FDisplay.MoveMouse(out.x, out.y);
          },
          [&] {
            menuWhileOut = Menu() != nullptr;
            barWhileOut = TornShowing();
            if (escape)
              FDisplay.Key(VK_ESCAPE);
            else
              FDisplay.MoveMouse(caption.x + 5, caption.y + 3);
          }});
    FDisplay.Release();
    Pump();
    EXPECT_FALSE(menuWhileOut);
    EXPECT_TRUE(barWhileOut);
    EXPECT_FALSE(TornShowing());
    EXPECT_NE(Menu(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    ClickOn(Centre(Window("EditBar"), Opener()));
  }
  EXPECT_EQ(Detachings, 2);
}

// The caption follows Detachable from one opening of the menu to the next: the frame above the
// links holds it, and the pointer over it lights it, only while the sub-item is detachable.
TEST_F(BarMenuDetachTest, TheCaptionComesAndGoesWithDetachableBetweenOpenings) {
  for (bool detachable : {true, false, true}) {
    SCOPED_TRACE(detachable);
    Sub->SetDetachable(detachable);
    TdxBarSubMenuControl* m = OpenMenu();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->IsDetachable(), detachable);
    const TRect frame = m->FrameMargins(true), plain = m->FrameMargins(false);
    EXPECT_EQ(frame.top > plain.top, detachable);
    RECT window{};
    GetWindowRect(m->Handle(), &window);
    EXPECT_EQ(m->ClientToScreen(TPoint{0, 0}).y - window.top, frame.top);
    MoveOver(CaptionPoint(m));
    EXPECT_EQ(m->DetachCaptionHot(), detachable);
    FDisplay.Key(VK_ESCAPE);
    FDisplay.Key(VK_ESCAPE);
    Pump();
    ASSERT_EQ(Menu(), nullptr);
    AdvanceClock(GetDoubleClickTime() + 1);
  }
}

// The sub-item keeps the bar itself: it follows the bar when bars before it go, and forgets it
// when the bar goes; an index out of the bars is none.
TEST_F(BarMenuDetachTest, TheDetachingBarIsKeptByItselfAndForgottenWhenItGoes) {
  const Integer count = Manager->Bars()->Count();
  EXPECT_EQ(Sub->DetachingBar(), count - 1);
  delete BarOf("FileBar");
  EXPECT_EQ(Sub->DetachingBarInstance(), Torn);
  EXPECT_EQ(Sub->DetachingBar(), count - 2);
  for (Integer bad : {-2, count - 1, count + 5}) {
    Sub->SetDetachingBar(bad);
    EXPECT_EQ(Sub->DetachingBar(), -1) << bad;
  }
  Sub->SetDetachingBar(Manager->Bars()->IndexOf(Torn));
  delete Torn;
  Torn = nullptr;
  EXPECT_EQ(Sub->DetachingBarInstance(), nullptr);
  EXPECT_EQ(Sub->DetachingBar(), -1);
}

}  // namespace
}  // namespace barwin
