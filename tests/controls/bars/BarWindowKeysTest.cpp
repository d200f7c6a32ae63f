// Bar windows and the keyboard and hints: shortcuts and accelerators, Ctrl+Tab between bars,
// Escape through the levels of a chain, and the hints of controls and caption buttons.
#include "dxBarAccessibility.h"
#include "controls/bars/BarWindowsTest.h"

namespace barwin {
namespace {

class BarHintsTest : public BarWindowsTest {
public:
  void SetUp() override {
    BarWindowsTest::SetUp();
    for (const char* n : {"Open", "Save"}) Manager->GetItemByName(n)->SetHint(n);
  }
  bool HintShowing() {
    Pump();
    TdxBarHintWindow* w = BarHintWindow();
    return w && w->HandleAllocated() && IsWindowVisible(w->Handle());
  }
  void Wait(int Ms) {
    AdvanceClock(Ms);
    Pump();
  }
};

TEST_F(BarHintsTest, HintShowsAfterItsPauseAndHidesAfterItsTime) {
  TdxBarControl* file = Window("FileBar");
  MoveOver(Centre(file, ControlOf("FileBar", 0)));
  Wait(999);
  EXPECT_FALSE(HintShowing());
  Wait(1);
  ASSERT_TRUE(HintShowing());
  TRect r = BarHintWindow()->BoundsRect();
  EXPECT_GT(r.top, file->GetItemScreenRect(ControlOf("FileBar", 0)).top);  // below the cursor
  // A neighbour shows its hint at once while one shows.
  MoveOver(Centre(file, ControlOf("FileBar", 1)));
  EXPECT_TRUE(HintShowing());
  Wait(9999);
  EXPECT_TRUE(HintShowing());
  Wait(1);
  EXPECT_FALSE(HintShowing());
}

TEST_F(BarHintsTest, ReenteringSoonAfterAHintShowsAtOnceLaterAfterThePause) {
  TdxBarControl* file = Window("FileBar");
  TPoint open = Centre(file, ControlOf("FileBar", 0));
  TRect form = ScreenBounds(Form);
  TPoint empty{form.right - 20, form.bottom - 20};
  MoveOver(open);
  Wait(1000);
  ASSERT_TRUE(HintShowing());
  MoveOver(empty);
  Wait(20);  // the bar hears the mouse leave
  EXPECT_FALSE(HintShowing());
  Wait(300);
  MoveOver(open);
  EXPECT_TRUE(HintShowing());
  // Out for longer than the reshow window: the full pause again.
  MoveOver(empty);
  Wait(500);
  MoveOver(open);
  Wait(999);
  EXPECT_FALSE(HintShowing());
  Wait(1);
  EXPECT_TRUE(HintShowing());
}

TEST_F(BarHintsTest, NoHintWithShowHintOff) {
  Manager->SetShowHint(false);
  MoveOver(Centre(Window("FileBar"), ControlOf("FileBar", 0)));
  Wait(1500);
  EXPECT_FALSE(HintShowing());
}

TEST_F(BarWindowsTest, ShortCutsAndAcceleratorsReachTheirItemsThroughTheKeyboardHook) {
  Form->SetFocus();
  Pump();
  Manager->GetItemByName("Open")->SetShortCut(scCtrl | 'O');
  Manager->GetItemByName("Zoom")->SetShortCut(VK_PROCESSKEY);
  FDisplay.KeyDown(VK_CONTROL);
  FDisplay.Key('O');
  FDisplay.KeyUp(VK_CONTROL);
  FDisplay.Key(VK_PROCESSKEY);
  Pump();
  EXPECT_EQ(Form->Log, (std::vector<String>{"OnClickItem Open", "OnClick Open"}));
  // Two links of one bar share "O": Alt+O selects the first without running it, again the next.
  Form->Log.clear();
  Manager->GetItemByName("Save")->SetCaption("&Options");
  TdxBarControl* file = Window("FileBar");
  auto selected = [&] { return file->SelectedControl() ? file->SelectedControl()->Item()->Name() : String("-"); };
  FDisplay.KeyDown(VK_MENU);
  FDisplay.Key('O');
  Pump();
  EXPECT_EQ(selected(), "Open");
  EXPECT_TRUE(file->Active());
  FDisplay.Key('O');
  FDisplay.KeyUp(VK_MENU);
  Pump();
  EXPECT_EQ(selected(), "Save");
  EXPECT_TRUE(Form->Log.empty());
  FDisplay.Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(file->Active());
  // A unique accelerator runs its item at once.
  FDisplay.KeyDown(VK_MENU);
  FDisplay.Key('T');
  FDisplay.KeyUp(VK_MENU);
  Pump();
  EXPECT_EQ(Form->Log, (std::vector<String>{"OnClickItem Cut", "OnClick Cut"}));
}


// Shortcuts typed while a control deep in the form has the focus: the keyboard hook finds the item
// and runs it once (the form's own key handling must not run it again); an Alt shortcut is told by
// the Alt bit of the key data, so Alt+Q never runs a plain Q shortcut nor the other way round.
TEST_F(BarWindowsTest, ShortCutsTypedInAChildControlRunTheirItemOnceWithAltFromTheKeyData) {
  TPanel* panel = nullptr;
  TEdit* edit = AddEditInPanel(panel);
  edit->SetFocus();
  Pump();
  ASSERT_EQ(GetFocus(), edit->Handle());
  Manager->GetItemByName("Open")->SetShortCut(scCtrl | 'O');
  Manager->GetItemByName("Save")->SetShortCut(scAlt | 'Q');
  Manager->GetItemByName("Paste")->SetShortCut(scAlt | scShift | VK_F2);
  Manager->GetItemByName("About")->SetShortCut(VK_F12);
  struct TCase {
    std::vector<UINT> Held;
    UINT Key;
    std::vector<String> Want;
  } cases[] = {
      {{VK_CONTROL}, 'O', {"OnClickItem Open", "OnClick Open"}},
      {{VK_MENU}, 'Q', {"OnClickItem Save", "OnClick Save"}},
      {{VK_MENU, VK_SHIFT}, VK_F2, {"OnClickItem Paste", "OnClick Paste"}},
      {{}, VK_F12, {"OnClickItem About", "OnClick About"}},
      // Without Alt, or with Alt where the shortcut has none, nothing runs.
      {{}, 'Q', {}},
      {{VK_SHIFT}, VK_F2, {}},
      {{VK_MENU}, VK_F12, {}},
      {{VK_CONTROL, VK_MENU}, 'Q', {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.Key << " with " << c.Held.size() << " held");
    Form->Log.clear();
    for (UINT k : c.Held) FDisplay.KeyDown(k);
    FDisplay.Key(c.Key);
    for (auto k = c.Held.rbegin(); k != c.Held.rend(); ++k) FDisplay.KeyUp(*k);
    Pump();
    EXPECT_EQ(Form->Log, c.Want);
    // No bar took the keyboard on the way: the next key still goes to the control.
    EXPECT_EQ(GetActiveBarControl(), nullptr);
    EXPECT_EQ(GetFocus(), edit->Handle());
  }
}

TEST_F(BarWindowsTest, CtrlTabCarriesTheKeyboardThroughTheBarsOfEveryManagerInTurn) {
  // A second form with a manager of its own and one bar.
  auto* other = new TForm(nullptr);
  other->AfterConstruction();
  other->SetBounds(500, 20, 200, 120);
  auto* second = new TdxBarManager(other);
  TdxBarItem* far = second->AddItem(TdxBarButton::StaticClass());
  far->SetCaption("Far");
  TdxBar* farBar = second->Bars()->Add();
  farBar->ItemLinks()->AddItemLink(far);
  farBar->SetDockingStyle(dsTop);
  farBar->SetVisible(true);
  other->Show();
  // A bar without a window is passed over.
  BarOf("HelpBar")->SetVisible(false);
  Form->SetFocus();
  Pump();
  auto where = [] {
    TCustomdxBarControl* a = GetActiveBarControl();
    return a && a->SelectedControl() ? a->SelectedControl()->Item()->Caption() : String("-");
  };
  auto ctrlTab = [&](bool Back) {
    FDisplay.KeyDown(VK_CONTROL);
    if (Back) FDisplay.KeyDown(VK_SHIFT);
    FDisplay.Key(VK_TAB);
    if (Back) FDisplay.KeyUp(VK_SHIFT);
    FDisplay.KeyUp(VK_CONTROL);
    Pump();
    return where();
  };
  ASSERT_EQ(BarManagerList()->Count(), 2);
  Window("FileBar")->ActivateWithControl(nullptr);
  EXPECT_EQ(where(), "&Open");
  // Forward: Edit, then the floating Tools bar, the other manager's bar, and back to File.
  EXPECT_EQ(ctrlTab(false), "Cu&t");
  EXPECT_EQ(ctrlTab(false), "&Zoom");
  EXPECT_EQ(ctrlTab(false), "Far");
  EXPECT_EQ(ctrlTab(false), "&Open");
  EXPECT_FALSE(Window("EditBar")->Active());
  // Backward from File: the last bar of the manager before. Its form comes forward and active,
  // so the floating Tools bar hides with its own form and is passed over on the way back.
  EXPECT_EQ(ctrlTab(true), "Far");
  EXPECT_EQ(GetActiveWindow(), other->Handle());
  EXPECT_EQ(ctrlTab(true), "Cu&t");
  EXPECT_EQ(GetActiveWindow(), Form->Handle());
  // Only one bar of the active one is active at a time.
  Integer active = 0;
  for (const char* n : {"FileBar", "EditBar", "ToolsBar"}) active += Window(n)->Active();
  EXPECT_EQ(active, 1);
  FDisplay.Key(VK_ESCAPE);
  Pump();
  delete other;
  Pump();
}

// The arrows walk a bar along its length: Down and Up on a bar docked at a side, Right and Left
// along the top, wrapping at the ends; a key across the bar goes to the bar beside it (the File
// bar under the Edit bar at the top) and keeps the selection where no bar lies beside; Home and
// End go to the ends.
TEST_F(BarWindowsTest, ArrowsWalkABarAlongItsLengthAlsoDownASideBar) {
  BarOf("EditBar")->ItemLinks()->AddItemLink(Manager->GetItemByName("About"));
  struct TCase {
    TdxBarDockingStyle Dock;
    UINT Next, Prev, Across, Back;
    const char* Beside;
  } cases[] = {{dsLeft, VK_DOWN, VK_UP, VK_RIGHT, 0, "&Paste"},
               {dsRight, VK_DOWN, VK_UP, VK_LEFT, 0, "&Paste"},
               {dsTop, VK_RIGHT, VK_LEFT, VK_DOWN, VK_UP, "&Save"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "dock " << c.Dock);
    BarOf("EditBar")->SetDockingStyle(c.Dock);
    Form->SetFocus();
    Pump();
    TdxBarControl* w = Window("EditBar");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->IsVertical(), c.Dock != dsTop);
    w->ActivateWithControl(nullptr);
    auto key = [&](UINT Vk) {
      FDisplay.Key(Vk);
      Pump();
      TdxBarItemControl* s = w->SelectedControl();
      return s ? s->Item()->Caption() : String("-");
    };
    ASSERT_EQ(w->SelectedControl()->Item()->Caption(), "Cu&t");
    EXPECT_EQ(key(c.Next), "&Paste");
    FDisplay.Key(c.Across);
    Pump();
    auto* beside = dynamic_cast<TdxBarItemControlAccessibilityHelper*>(GetBarNavigationController()->CurrentObject());
    EXPECT_EQ(beside && beside->ItemControl() ? beside->ItemControl()->Item()->Caption() : String("-"), c.Beside);
    if (c.Back) {
      EXPECT_EQ(key(c.Back), "&Paste");
    }
    EXPECT_EQ(key(c.Prev), "Cu&t");
    const String last = key(c.Prev);
    EXPECT_EQ(last, "&About");
    EXPECT_EQ(key(c.Next), "Cu&t");
    EXPECT_EQ(key(VK_END), last);
    EXPECT_EQ(key(VK_HOME), "Cu&t");
    FDisplay.Key(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(w->Active());
  }
}

TEST_F(BarWindowsTest, ABarsHintIsTheLongHintOfItsSelectedControl) {
  TdxBarControl* edit = Window("EditBar");
  Manager->GetItemByName("Cut")->SetHint("Cut|Moves the selection to the clipboard");
  Manager->GetItemByName("Paste")->SetHint("Paste");
  Manager->GetItemByName("Gone")->SetHint("Gone|Not here now");
  struct Case {
    Integer Link;
    bool ForDisabled;
    const char* Want;
  };
  for (const Case& c : {Case{0, false, "Moves the selection to the clipboard"}, Case{1, false, "Paste"},
                        Case{2, false, ""}, Case{2, true, "Not here now"}}) {
    SCOPED_TRACE(c.Want);
    Manager->SetShowHintForDisabledItems(c.ForDisabled);
    MoveOver(TPoint{0, 0});
    MoveOver(Centre(edit, ControlOf("EditBar", c.Link)));
    ASSERT_EQ(edit->SelectedControl(), ControlOf("EditBar", c.Link));
    EXPECT_EQ(edit->Hint(), c.Want);
  }
  // Nothing selected: no hint.
  MoveOver(TPoint{0, 0});
  EXPECT_EQ(edit->SelectedControl(), nullptr);
  EXPECT_EQ(edit->Hint(), "");
}



TEST_F(BarWindowsTest, AcceleratorsAreSearchedAfterTheStartLinkAndTellWhenShared) {
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Paste", "Save", "Cut", "Gone", "About"})
    menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  Manager->GetItemByName("About")->SetCaption("&Options");
  Manager->GetItemByName("Gone")->SetCaption("Cu&t later");  // disabled: never found, never shares
  menu->PopupNoWait(100, 120);
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  auto link = [&](const char* Name) -> TdxBarItemLink* {
    if (!*Name) return nullptr;
    for (Integer i = 0; i < menu->ItemLinks()->Count(); ++i)
      if (menu->ItemLinks()->GetLink(i)->Item()->Name() == Name) return menu->ItemLinks()->GetLink(i);
    return nullptr;
  };
  struct TCase {
    Word Key;
    TShiftState Shift;
    const char* Start;
    const char* Want;
    bool Ambiguous;
  } cases[] = {
      {'O', {}, "", "Open", true},
      {'O', {}, "Open", "About", true},
      {'O', {}, "About", "Open", true},  // round past the end
      {'T', {}, "", "Cut", false},
      {'T', {}, "Cut", "Cut", false},  // the start link itself comes last
      {'S', {ssAlt}, "", "Save", false},  // Alt does not count
      {'S', {ssShift}, "", "Save", false},  // an upper-case accelerator takes Shift too
      {'S', {ssCtrl}, "", "", false},
      {'X', {}, "Open", "", false},
  };
  for (const TCase& c : cases) {
    bool ambiguous = !c.Ambiguous;
    EXPECT_EQ(w->LinkByAccelerator(c.Key, c.Shift, ambiguous, link(c.Start)), link(c.Want))
        << char(c.Key) << " after " << c.Start;
    EXPECT_EQ(ambiguous, c.Ambiguous) << char(c.Key) << " after " << c.Start;
    EXPECT_EQ(w->FindAccelLink(c.Key, c.Shift, link(c.Start)), link(c.Want)) << char(c.Key);
  }
  menu->ClosePopup();
}

// A bar window with the behaviour a test gives it, counting its closes.
class TLevelBar : public TCustomdxBarControl {
public:
  using TCustomdxBarControl::TCustomdxBarControl;
  Word Options = 19;
  Integer Closes = 0;
  Word BehaviorOptions() const override { return Options; }

protected:
  void DoCloseBar() override {
    ++Closes;
    TCustomdxBarControl::DoCloseBar();
  }
};

TEST_F(BarWindowsTest, EscapeClosesOneLevelUnlessTheBarKeepsTheSelectionAndAncestorsFollowParents) {
  auto* top = new TLevelBar(Manager);
  auto* middle = new TLevelBar(Manager);
  auto* bottom = new TLevelBar(Manager);
  middle->SetParentBar(top);
  bottom->SetParentBar(middle);
  EXPECT_EQ(top->ChildBar(), middle);
  struct TCase {
    TCustomdxBarControl *Ancestor, *Of;
    bool Want;
  } cases[] = {{top, bottom, true}, {middle, bottom, true}, {top, middle, true}, {bottom, top, false},
               {middle, top, false}, {top, top, false}, {top, nullptr, false}};
  for (const TCase& c : cases) EXPECT_EQ(c.Ancestor->IsAncestorBarOf(c.Of), c.Want);

  // Bit 1 keeps the selection: nothing closes.
  bottom->SelectOrCloseByEscape(nullptr);
  EXPECT_EQ(bottom->Closes, 0);
  // Without it Escape closes this level only; a close by a command goes up the chain.
  bottom->Options = 19 & ~(1 << 1);
  bottom->SelectOrCloseByEscape(nullptr);
  EXPECT_EQ(bottom->Closes, 1);
  EXPECT_EQ(middle->Closes, 0);
  EXPECT_FALSE(bottom->ClosedByEscape());
  bottom->CloseBar();
  EXPECT_EQ(middle->Closes, 1);
  EXPECT_EQ(top->Closes, 1);
  delete top;  // takes its children with it
  EXPECT_FALSE(IsBarControlAlive(bottom));

  // In a menu, Escape on an entry selects it and the menu stays open.
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  menu->PopupNoWait(100, 120);
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  TdxBarItemControl* save = menu->ItemLinks()->GetLink(1)->Control();
  w->SelectOrCloseByEscape(save);
  EXPECT_EQ(w->SelectedControl(), save);
  EXPECT_TRUE(menu->IsShown());
  menu->ClosePopup();
}

// A menu takes Enter and Escape after its window's own walk, and only while a chain of bars is
// open: one that comes when none is open (the menu's chain has gone) runs and closes nothing.
TEST_F(BarWindowsTest, AMenuTakesEnterAndEscapeOnlyWhileAChainOfBarsIsOpen) {
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  struct TCase {
    const char* Name;
    WPARAM Key;
    bool Runs;
  } cases[] = {{"Enter", VK_RETURN, true}, {"Escape", VK_ESCAPE, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (bool open : {false, true}) {
      SCOPED_TRACE(open ? "chain open" : "no chain");
      menu->PopupNoWait(100, 120);
      TdxBarSubMenuControl* w = menu->SubMenuControl();
      ASSERT_NE(w, nullptr);
      if (!open) w->SetActiveState(false);
      ASSERT_EQ(GetActiveBarControl() != nullptr, open);
      w->SelectItemControl(menu->ItemLinks()->GetLink(0)->Control());
      Form->Log.clear();
      SendMessage(w->Handle(), WM_KEYDOWN, c.Key, 0);
      Pump();
      EXPECT_EQ(menu->IsShown(), !open);
      EXPECT_EQ(!Form->Log.empty(), open && c.Runs);
      menu->ClosePopup();
      Pump();
    }
  }
}

TEST_F(BarWindowsTest, ABarTakesTheKeyboardOnlyWhileItsAppIsActiveItsWindowsEnabledOrTheManagerCustomizes) {
  TdxBarControl* file = Window("FileBar");
  auto activeAfterTry = [&] {
    file->SetActiveState(true);
    bool r = file->Active();
    file->SetActiveState(false);
    return r;
  };
  const bool wasActive = Application->Active();
  SendMessage(Application->Handle(), WM_ACTIVATEAPP, 0, 0);
  ASSERT_FALSE(Application->Active());
  EXPECT_TRUE(file->IsWindowChainEnabled());
  EXPECT_TRUE(activeAfterTry());
  // The form the bar lies in is disabled (a modal dialog elsewhere).
  EnableWindow(Form->Handle(), FALSE);
  EXPECT_FALSE(file->IsWindowChainEnabled());
  EXPECT_FALSE(activeAfterTry());
  SendMessage(Application->Handle(), WM_ACTIVATEAPP, 1, 0);
  EXPECT_TRUE(activeAfterTry());
  SendMessage(Application->Handle(), WM_ACTIVATEAPP, 0, 0);
  Manager->SwitchCustomizing(true);
  file = Window("FileBar");
  EXPECT_TRUE(activeAfterTry());
  Manager->SwitchCustomizing(false);
  EnableWindow(Form->Handle(), TRUE);
  EXPECT_TRUE(Window("FileBar")->IsWindowChainEnabled());
  SendMessage(Application->Handle(), WM_ACTIVATEAPP, wasActive, 0);
}

}  // namespace
}  // namespace barwin
