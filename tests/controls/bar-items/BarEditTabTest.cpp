// Keyboard through a toolbar onto an edit item: Tab and Shift+Tab go into the edit at once, the
// arrow keys only select it.
#include "BarFormTest.h"
#include "dxBarEditItems.h"

#include <gtest/gtest.h>

namespace {

// Puts an edit between two buttons on one bar, so that it can be reached from either side, then
// replays each case's keys from a selected button and checks selection, editing state and focus.
class BarEditTabTest : public TBarFormTest {
public:
  void SetUp() override {
    TBarFormTest::SetUp();
    Cut = Add<TdxBarButton>("Cut");
    Cut->SetCaption("Cut");
    Find = Add<TdxBarEdit>("Find");
    Paste = Add<TdxBarButton>("Paste");
    Paste->SetCaption("Paste");
    ShowBar({Cut, Find, Paste});
    Form->SetFocus();
    Pump();
  }
  // Gives null when the control is of another class, so the test asserts on it before use.
  auto* FindControl() const { return dynamic_cast<TdxBarEditControl*>(ControlOf(Find)); }

  TdxBarButton *Cut = nullptr, *Paste = nullptr;
  TdxBarEdit* Find = nullptr;
};

TEST_F(BarEditTabTest, TabEntersAnEditAndArrowsOnlySelectIt) {
  const struct {
    TdxBarItem* From;
    std::vector<UINT> Keys;
    bool Enters;
  } cases[] = {{Cut, {VK_TAB}, true}, {Paste, {VK_SHIFT, VK_TAB}, true}, {Cut, {VK_RIGHT}, false},
               {Paste, {VK_LEFT}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.From->Name() + " " + std::to_string(c.Keys.back()));
    Window()->ActivateWithControl(ControlOf(c.From));
    Pump();
    ASSERT_EQ(Window()->SelectedControl(), ControlOf(c.From));
    // All keys go down before one comes up, and they are released in reverse: Shift down, Tab
    // down, Tab up, Shift up. Shift is thus held for the whole Tab stroke.
    for (UINT k : c.Keys) FDisplay.KeyDown(k);
    for (auto k = c.Keys.rbegin(); k != c.Keys.rend(); ++k) FDisplay.KeyUp(*k);
    Pump();
    EXPECT_EQ(Window()->SelectedControl(), ControlOf(Find));
    ASSERT_NE(FindControl(), nullptr);
    // Selection ends on the edit in all four cases; only this state tells Tab from the arrows.
    EXPECT_EQ(FindControl()->Editing(), c.Enters);
    if (c.Enters) {
      EXPECT_EQ(GetFocus(), FindControl()->EditWindowHandle());
    }
    // The cases share one bar, so what this one left active is closed before the next begins.
    if (TCustomdxBarControl* active = GetActiveBarControl()) active->CloseBar();
    Form->SetFocus();
    Pump();
  }
}

}  // namespace
