// Input on the ribbon's own parts, through the headless display on a driven clock: tab-row
// scrolling, double clicks on tabs, the wheel, tab hints and the help button.
#include "controls/ribbon/RibbonTestUtil.h"
#include "dxBarAccessibility.h"
#include "dxBarExtItems.h"
#include "dxBarHints.h"

#include <gtest/gtest.h>

namespace {

// Fixture that builds a ribbon of captioned tabs on the shown form and plays the user against it.
// Mouse input goes through the headless display and time passes only through the driven clock. The
// press, release and wait helpers pump messages before they return, so an expectation after them
// sees the settled state. The wheel helper instead performs its message on the ribbon directly and
// hands back the answer.
class RibbonControllerTest : public TRibbonTest {
public:
  // Captions count from 1 while tab indexes count from 0, so Items(1) reads "Tab number 2". The
  // tabs are added before the form is shown, and the pump lets the layout settle before a test
  // reads bounds.
  TdxRibbon* TabbedRibbon(Integer Count) {
    TdxRibbon* r = NewRibbon();
    for (Integer i = 0; i < Count; ++i) r->Tabs()->Add()->SetCaption("Tab number " + IntToStr(i + 1));
    Form->Show();
    Pump();
    return r;
  }
  static TPoint Centre(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
  // P is in client coordinates of C. The display presses wherever the cursor stands, so the move
  // has to come first. The button stays down until Release, which is what lets a test hold it
  // while the clock runs.
  void Press(TControl* C, const TPoint& P) {
    MoveTo(C, P.x, P.y);
    FDisplay.Press();
    Pump();
  }
  void Release() {
    FDisplay.Release();
    Pump();
  }
  // The clock jumps by Ms in one step and messages are pumped once afterwards. Tests that count
  // timer ticks therefore call this once per interval rather than once for the sum.
  void Wait(DWORD Ms) {
    AdvanceClock(Ms);
    Pump();
  }
  // WM_MOUSEWHEEL carries screen coordinates, hence the conversion of a point just above the
  // ribbon's lower edge. Delta goes into the high word, and one notch is 120; negative steps to
  // the next tab, positive to the previous one. A non-zero answer means the ribbon used the wheel.
  bool Wheel(TdxRibbon* R, Integer Delta) {
    const TPoint p = R->ClientToScreen(TPoint{10, R->Height() - 10});
    return R->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, Delta), MAKELPARAM(p.x, p.y)) != 0;
  }
};

TEST_F(RibbonControllerTest, HoldingTheRightScrollButtonScrollsFourteenThenThreeEveryTwentyMilliseconds) {
  TdxRibbon* r = TabbedRibbon(12);
  // At 320 pixels twelve tabs do not fit, which is what brings up the scroll buttons.
  Form->SetBounds(0, 0, 320, 400);
  Pump();
  TdxRibbonTabsViewInfo* tabs = r->ViewInfo()->TabsViewInfo();
  ASSERT_TRUE(tabs->HasRightScrollButton()) << r->Width() << " " << tabs->TotalMinimumWidth() << " " << tabs->Bounds().right - tabs->Bounds().left;
  // The test scrolls to 29 at most, so a limit above 60 keeps the end of the row from cutting a
  // step short.
  ASSERT_GT(tabs->MaxScrollOffset(), 60);
  const TPoint button = Centre(tabs->RightScrollButtonBounds());
  Press(r, button);
  EXPECT_EQ(14, tabs->ScrollOffset());
  // 399 and then 1 millisecond bracket the first delay: nothing moves before 400, and at 400 the
  // offset goes from 14 to 17.
  Wait(399);
  EXPECT_EQ(14, tabs->ScrollOffset());
  Wait(1);
  EXPECT_EQ(17, tabs->ScrollOffset());
  // Three intervals of 20 milliseconds add 3 each, 17 + 9 = 26.
  for (Integer i = 0; i < 3; ++i) Wait(20);
  EXPECT_EQ(26, tabs->ScrollOffset());
  // Off the button the scrolling pauses, back on it goes on.
  MoveTo(r, 2, r->Height() - 5);
  Wait(20);
  Wait(20);
  EXPECT_EQ(26, tabs->ScrollOffset());
  // The mouse button has been down all along, so coming back needs no new press and no new 400
  // millisecond delay: one interval gives 26 + 3 = 29.
  MoveTo(r, button.x, button.y);
  Wait(20);
  EXPECT_EQ(29, tabs->ScrollOffset());
  Release();
  // Five intervals' worth of time would show a timer that outlived the release.
  Wait(100);
  EXPECT_EQ(29, tabs->ScrollOffset());
  EXPECT_EQ(0, r->Controller()->ScrollKind());
  EXPECT_FALSE(r->Controller()->ScrollTimer()->Enabled());
  // The left button scrolls back the same way.
  ASSERT_TRUE(tabs->HasLeftScrollButton());
  // The first step back is also 14, so 29 becomes 15.
  Press(r, Centre(tabs->LeftScrollButtonBounds()));
  EXPECT_EQ(15, tabs->ScrollOffset());
  Release();
}

TEST_F(RibbonControllerTest, ADoubleClickOnTheActiveTabTogglesTheGroupsAndOnAnotherTabOnlyActivatesIt) {
  TdxRibbon* r = TabbedRibbon(2);
  TdxRibbonTabsViewInfo* tabs = r->ViewInfo()->TabsViewInfo();
  const TPoint first = Centre(tabs->Items(0)->Bounds());
  ClickAt(r, first.x, first.y);
  EXPECT_TRUE(r->ShowTabGroups());
  // No time passes between the two clicks at the same point, so the second makes a double click
  // with the first.
  ClickAt(r, first.x, first.y);
  EXPECT_FALSE(r->ShowTabGroups());
  const Integer minimized = r->Height();
  // With the groups hidden the ribbon is the tab row and one pixel more.
  EXPECT_EQ(r->ViewInfo()->GetTabRowHeight() + 1, minimized);
  // A second on the clock separates the pairs. Without it the next click could count as a
  // continuation of the last double click.
  Wait(1000);
  ClickAt(r, first.x, first.y);
  ClickAt(r, first.x, first.y);
  EXPECT_TRUE(r->ShowTabGroups());
  EXPECT_GT(r->Height(), minimized);
  Wait(1000);
  // The first click of a double click on another tab activates it; the second then toggles.
  const TPoint second = Centre(tabs->Items(1)->Bounds());
  ClickAt(r, second.x, second.y);
  EXPECT_EQ(r->Tabs()->Items(1), r->ActiveTab());
  EXPECT_TRUE(r->ShowTabGroups());
}

TEST_F(RibbonControllerTest, TheWheelSwitchesTabsButNotPastTheEndsAndNotWhileTheGroupsAreHidden) {
  TdxRibbon* r = TabbedRibbon(3);
  TdxRibbonTabCollection* t = r->Tabs();
  EXPECT_TRUE(Wheel(r, -120));
  EXPECT_EQ(t->Items(1), r->ActiveTab());
  Wheel(r, -120);
  EXPECT_EQ(t->Items(2), r->ActiveTab());
  // On the last tab the ribbon answers false and keeps the tab, so the end of the row does not
  // wrap round to the first.
  EXPECT_FALSE(Wheel(r, -120));
  EXPECT_EQ(t->Items(2), r->ActiveTab());
  Wheel(r, 120);
  EXPECT_EQ(t->Items(1), r->ActiveTab());
  // A hidden tab is stepped over.
  t->Items(0)->SetVisible(false);
  // The hidden tab is the only one before tab 1, so there is nothing left to step to and the wheel
  // is refused.
  EXPECT_FALSE(Wheel(r, 120));
  EXPECT_EQ(t->Items(1), r->ActiveTab());
  // With the groups not shown the wheel switches nothing.
  r->SetShowTabGroups(false);
  // Tab 2 is still visible and free to switch to, so the refusal comes from the hidden groups
  // alone.
  EXPECT_FALSE(Wheel(r, -120));
  EXPECT_EQ(t->Items(1), r->ActiveTab());
  // A ribbon showing neither tab headers nor groups is nobody's wheel target.
  EXPECT_EQ(r, FindRibbonForWindow(r->Handle(), false));
  r->SetShowTabHeaders(false);
  EXPECT_EQ(nullptr, FindRibbonForWindow(r->Handle(), false));
}

// The keyboard's bar being a group of the ribbon leaves the wheel to the tabs; a menu open over
// the ribbon keeps it.
TEST_F(RibbonControllerTest, TheWheelSwitchesTabsWhileAGroupIsTheKeyboardsBarButNotUnderAMenu) {
  InitializeDxBarItems();
  TdxRibbon* r = TabbedRibbon(2);
  TdxBar* bar = Toolbar("File");
  TdxBarItem* open = Manager->AddItem(TdxBarLargeButton::StaticClass());
  open->SetCaption("Open");
  bar->ItemLinks()->AddItemLink(open);
  bar->SetVisible(true);
  r->Tabs()->Items(0)->Groups()->Add()->SetToolBar(bar);
  Pump();
  TdxBarNavigationController* nav = GetBarNavigationController();
  // Enter and Leave bring the ribbon into and out of the state. Switches is both the expected
  // answer of the wheel and the choice between tab 1 and tab 0 as the expected active tab.
  const struct {
    const char* State;
    std::function<void()> Enter, Leave;
    bool Switches;
  } cases[] = {
      {"a group is the keyboard's bar",
       [&] {
         // Navigation starts on the ribbon and is then moved to the button inside the group, which
         // makes the group's bar the active bar control.
         nav->EnterKeyboardNavigation(r->AccessibilityHelper());
         nav->ChangeSelectedObject(false, open->LinkByIndex(0)->Control()->AccessibilityHelper());
       },
       [&] { nav->LeaveKeyboardNavigation(); }, true},
      {"the ribbon's menu is open", [&] { r->ShowCustomizePopup(); },
       [&] { GetBarDesignController()->ClosePopups(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.State);
    // The first case ends on tab 1, so each round starts again from tab 0, where the group with
    // the button is.
    r->Tabs()->Items(0)->SetActive(true);
    Pump();
    c.Enter();
    Pump();
    // Both states have an active bar control. The wheel must therefore look at which bar it is,
    // not merely whether there is one.
    ASSERT_NE(nullptr, GetActiveBarControl());
    EXPECT_EQ(c.Switches, Wheel(r, -120));
    EXPECT_EQ(r->Tabs()->Items(c.Switches ? 1 : 0), r->ActiveTab());
    c.Leave();
    Pump();
  }
}

TEST_F(RibbonControllerTest, WithOneTabTheWheelChangesNothing) {
  TdxRibbon* r = TabbedRibbon(1);
  // Both directions answer false, as at the ends of a longer row.
  EXPECT_FALSE(Wheel(r, -120));
  EXPECT_FALSE(Wheel(r, 120));
  EXPECT_EQ(r->Tabs()->Items(0), r->ActiveTab());
}

TEST_F(RibbonControllerTest, ATabHintShowsOnlyWhenTheCaptionsAreTruncated) {
  TdxRibbon* r = TabbedRibbon(4);
  TdxRibbonTabsViewInfo* tabs = r->ViewInfo()->TabsViewInfo();
  auto hintOver = [&](Integer Index) {
    MoveTo(r, 1, r->Height() - 2);
    const TPoint p = Centre(tabs->Items(Index)->Bounds());
    MoveTo(r, p.x, p.y);
    Integer flags = 0;
    String hint, shortcut;
    return r->Controller()->GetHintText(flags, hint, shortcut) ? hint : String("<none>");
  };
  ASSERT_FALSE(tabs->Squeezed());
  EXPECT_EQ("<none>", hintOver(1));
  // The tab is hot although it gives no hint, which rules out that the mouse simply missed it.
  EXPECT_EQ(dxRibbonHit::Tab, r->Controller()->HotKind());
  Form->SetBounds(0, 0, 300, 400);
  Pump();
  ASSERT_TRUE(tabs->Squeezed()) << r->Width() << " " << tabs->TotalOptimalWidth() << " " << tabs->Bounds().right - tabs->Bounds().left << " " << Form->Width();
  EXPECT_EQ("Tab number 2", hintOver(1));
  EXPECT_EQ(r->Tabs()->Items(1), r->HotObject());
}

TEST_F(RibbonControllerTest, TheApplicationAndHelpButtonsShowTheirScreenTips) {
  TdxRibbon* r = TabbedRibbon(1);
  // The application button shows beside a quick access toolbar above the ribbon.
  TdxBar* quick = Manager->AddToolbar();
  quick->SetVisible(true);
  r->QuickAccessToolbar()->SetToolbar(quick);
  // The handler only has to be assigned; this test never clicks the help button.
  struct THelp : TObject {
    void Click(TdxCustomRibbon*) {}
  } help;
  r->SetOnHelpButtonClick(TdxRibbonEvent(&help, &THelp::Click));
  auto* repository = new TdxBarScreenTipRepository(Form);
  TdxBarScreenTip* menuTip = repository->Items()->Add();
  menuTip->Header()->SetText("Application menu");
  menuTip->Description()->SetText("Opens the commands of the program.");
  TdxBarScreenTip* helpTip = repository->Items()->Add();
  helpTip->Header()->SetText("Help");
  r->ApplicationButton()->SetScreenTip(menuTip);
  r->SetHelpButtonScreenTip(helpTip);
  r->Changed();
  Pump();
  ASSERT_TRUE(r->ViewInfo()->HasApplicationButton());
  ASSERT_FALSE(IsEmptyRect(r->ViewInfo()->HelpButtonBounds()));
  struct Case {
    const char* Part;
    TRect Bounds;
    String Header;
  };
  // The bounds are copied into the cases before the mouse moves, so both parts are taken from the
  // same layout.
  for (const Case& c : {Case{"application button", r->ViewInfo()->ApplicationButtonBounds(), "Application menu"},
                        Case{"help button", r->ViewInfo()->HelpButtonBounds(), "Help"}}) {
    // The mouse rests off both buttons for a second before each hover, so the tip seen afterwards
    // belongs to the part under test.
    MoveTo(r, 1, r->Height() - 2);
    Wait(1000);
    const TPoint p = Centre(c.Bounds);
    MoveTo(r, p.x, p.y);
    Wait(1000);
    TdxBarHintWindow* w = BarHintWindow();
    ASSERT_NE(nullptr, w) << c.Part;
    ASSERT_TRUE(IsWindowVisible(w->Handle())) << c.Part;
    ASSERT_NE(nullptr, w->ViewInfo()) << c.Part;
    EXPECT_TRUE(w->ViewInfo()->IsScreenTip()) << c.Part;
    Integer flags = 0;
    String hint, shortcut;
    ASSERT_TRUE(r->Controller()->GetHintText(flags, hint, shortcut)) << c.Part;
    // For a screen tip the hint text is its header.
    EXPECT_EQ(c.Header, hint) << c.Part;
    RECT tip{};
    GetWindowRect(w->Handle(), &tip);
    if (c.Header == "Application menu") {
      // Under the button's left-bottom corner, not at the cursor.
      const TPoint corner = r->ClientToScreen(TPoint{c.Bounds.left, c.Bounds.bottom});
      EXPECT_EQ(corner.x, tip.left);
      EXPECT_EQ(corner.y, tip.top);
    } else {
      // Other parts: 20 pixels below the cursor.
      const TPoint cursor = r->ClientToScreen(p);
      EXPECT_EQ(cursor.y + 20, tip.top);
    }
    SaveScreen(TRect{tip.left - 80, tip.top - 60, tip.right + 10, tip.bottom + 10},
               std::string("ribbon-screentip-") + (c.Header == "Help" ? "help" : "appbutton"));
  }
  // Near the bottom of the work area the application button's tip goes above the ribbon instead.
  MoveTo(r, 1, r->Height() - 2);
  Wait(1000);
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  const TRect button = r->ViewInfo()->ApplicationButtonBounds();
  // Puts the button's lower edge 10 pixels above the end of the work area, too close for a tip
  // below it. If the work area ends at 1000 and that edge lies 60 below the form's top, the form
  // goes to 930 and the edge to 990.
  Form->SetTop(work.bottom - (r->ClientToScreen(TPoint{0, button.bottom}).y - Form->Top()) - 10);
  Pump();
  const TPoint p = Centre(button);
  MoveTo(r, p.x, p.y);
  Wait(1000);
  TdxBarHintWindow* w = BarHintWindow();
  ASSERT_TRUE(IsWindowVisible(w->Handle()));
  RECT tip{};
  GetWindowRect(w->Handle(), &tip);
  const TPoint top = r->ClientToScreen(TPoint{button.left, 0});
  EXPECT_EQ(top.x, tip.left);
  // The tip's lower edge meets the ribbon's top, while its left side still lines up with the
  // button.
  EXPECT_EQ(top.y - (tip.bottom - tip.top), tip.top);
}

TEST_F(RibbonControllerTest, AHelpPressReleasedOutsideFiresNothing) {
  TdxRibbon* r = TabbedRibbon(1);
  Integer clicks = 0;
  // A local class cannot use the test's local variables, so the counter is reached through a
  // pointer.
  struct THelp : TObject {
    Integer* Clicks;
    void Click(TdxCustomRibbon*) { ++*Clicks; }
  } help;
  help.Clicks = &clicks;
  r->SetOnHelpButtonClick(TdxRibbonEvent(&help, &THelp::Click));
  r->Changed();
  const TRect button = r->ViewInfo()->HelpButtonBounds();
  ASSERT_FALSE(IsEmptyRect(button));
  Press(r, Centre(button));
  // State 2 is the pressed look.
  EXPECT_EQ(2, r->ViewInfo()->GetPartState(dxRibbonHit::HelpButton));
  // 30 pixels left of the button is outside it, with the mouse still down.
  MoveTo(r, button.left - 30, button.top + 2);
  Release();
  EXPECT_EQ(0, clicks);
  EXPECT_EQ(0, r->Controller()->PressedKind());
  Wait(1000);
  // The same press released on the button does count, so the zero before was not a handler that
  // was never connected.
  Press(r, Centre(button));
  Release();
  EXPECT_EQ(1, clicks);
}

TEST_F(RibbonControllerTest, ADoubleClickOnTheApplicationButtonClosesTheFormAndAClickAsksTheHandler) {
  TdxRibbon* r = TabbedRibbon(1);
  TdxBar* quick = Toolbar("Quick");
  quick->SetVisible(true);
  r->QuickAccessToolbar()->SetToolbar(quick);
  ASSERT_TRUE(r->ViewInfo()->HasApplicationButton());
  Integer asked = 0;
  struct THandler : TObject {
    Integer* Asked;
    // Handled tells the ribbon that the click has been dealt with.
    void Click(TdxCustomRibbon*, bool& Handled) {
      ++*Asked;
      Handled = true;
    }
  } h;
  h.Asked = &asked;
  r->SetOnApplicationMenuClick(TdxRibbonApplicationMenuClickEvent(&h, &THandler::Click));
  const TPoint face = Centre(r->ViewInfo()->ApplicationButtonFace());
  ClickAt(r, face.x, face.y);
  EXPECT_EQ(1, asked);
  EXPECT_FALSE(r->ApplicationButtonHeld());
  // The one pixel step produces a mouse move after the release, from which the button turns hot,
  // state 1.
  MoveTo(r, face.x + 1, face.y);
  EXPECT_EQ(1, r->ApplicationButtonState()) << "hot under the mouse once let go";
  MoveTo(r, face.x, face.y);
  EXPECT_TRUE(Form->Visible());
  // The clock has not moved since the first click and the mouse is back on the same point, so this
  // click completes a double click.
  ClickAt(r, face.x, face.y);
  EXPECT_FALSE(Form->Visible());
}

}  // namespace
