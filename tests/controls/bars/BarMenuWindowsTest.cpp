// Menu windows on the headless display: popup menus run their own loop, menus place themselves on
// the work area, cast their shadows, sound, and tell their owners as they open and close.
#include "controls/bars/BarWindowsTest.h"
#include "dxBarApplicationMenu.h"

#include <cmath>
#include <functional>

namespace barwin {
namespace {

TEST_F(BarWindowsTest, PopupMenuRunsItsLoopAndClicksTheChosenLink) {
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save", "Cut"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  // The choice is queued before the menu opens: its own loop serves it and returns.
  menu->PopupNoWait(100, 120);
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(IsWindowVisible(w->Handle()));
  EXPECT_EQ(w->Left(), 100);
  EXPECT_EQ(w->Top(), 120);
  TRect r1 = menu->ItemLinks()->GetLink(1)->ItemRect();
  TRect r2 = menu->ItemLinks()->GetLink(2)->ItemRect();
  EXPECT_EQ(r1.left, r2.left);
  EXPECT_EQ(r1.bottom, r2.top);
  TPoint save = Centre(w, menu->ItemLinks()->GetLink(1)->Control());
  menu->ClosePopup();
  FDisplay.MoveMouse(save.x, save.y);
  FDisplay.Press();
  FDisplay.Release();
  menu->Popup(100, 120);
  EXPECT_EQ(Form->Log, (std::vector<String>{"OnClickItem Save", "OnClick Save"}));
  EXPECT_FALSE(menu->IsShown());
  // Escape closes it without a click; a press outside closes it too.
  Form->Log.clear();
  FDisplay.Key(VK_ESCAPE);
  menu->Popup(100, 120);
  EXPECT_FALSE(menu->IsShown());
  FDisplay.MoveMouse(380, 230);  // on the form, away from the menu
  FDisplay.Press();
  FDisplay.Release();
  menu->Popup(100, 120);
  EXPECT_FALSE(menu->IsShown());
  EXPECT_TRUE(Form->Log.empty());
}

TEST_F(BarWindowsTest, AWheelTurnedWhileAMenuIsOpenIsTheMenus) {
  EXPECT_EQ(3, BarWheelTarget());
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  menu->PopupNoWait(100, 120);
  ASSERT_NE(nullptr, menu->SubMenuControl());
  EXPECT_EQ(menu->SubMenuControl(), GetActiveBarControl());
  EXPECT_EQ(1, BarWheelTarget());
  menu->ClosePopup();
  EXPECT_EQ(3, BarWheelTarget());
}

TEST_F(BarWindowsTest, MenuAcceleratorsSelectThenRun) {
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Paste", "Save", "Cut", "About"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  Manager->GetItemByName("About")->SetCaption("&Options");
  menu->PopupNoWait(100, 120);
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  auto selected = [&] { return w->SelectedControl() ? w->SelectedControl()->Item()->Name() : String("-"); };
  // "O" is shared by Open and Options: each press selects the next, nothing runs.
  w->Perform(WM_KEYDOWN, 'O', 0);
  EXPECT_EQ(selected(), "Open");
  w->Perform(WM_KEYDOWN, 'O', 0);
  EXPECT_EQ(selected(), "About");
  w->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(selected(), "Open");  // wraps
  EXPECT_TRUE(Form->Log.empty());
  // A unique accelerator runs its link at once and closes the menu.
  w->Perform(WM_KEYDOWN, 'T', 0);
  EXPECT_EQ(Form->Log, (std::vector<String>{"OnClickItem Cut", "OnClick Cut"}));
  EXPECT_FALSE(menu->IsShown());
}

// A window that opens its menus in a pane of its own.
class TPaneBarControl : public TdxBarSubMenuControl {
public:
  using TdxBarSubMenuControl::TdxBarSubMenuControl;
  TRect Pane{};
  bool ExtraPaneScreenRect(TRect& R) const override {
    R = Pane;
    return !IsRectEmpty(&Pane);
  }
};

TEST_F(BarWindowsTest, AMenuOpenedFromAWindowWithAPaneTakesExactlyThePanesRectangle) {
  auto* owner = new TPaneBarControl(Manager);
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  const struct {
    TRect Pane;
    bool Taken;
  } cases[] = {{TRect{150, 60, 390, 230}, true}, {TRect{}, false}};
  for (const auto& c : cases) {
    owner->Pane = c.Pane;
    EXPECT_FALSE(IsAnyPopupMenuShowing());
    menu->PopupNoWait(100, 120, owner);
    Pump();
    EXPECT_TRUE(IsAnyPopupMenuShowing());
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    ASSERT_NE(w, nullptr);
    // The control of the menu's entry lies where the lookups say.
    TdxBarItemLink* entry = w->ItemLinks()->GetLink(0);
    TdxBarItemControl* control = LinkControl(entry);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(LinkOfControl(control), entry);
    EXPECT_EQ(ItemOfControl(control), Manager->GetItemByName("Open"));
    EXPECT_EQ(GetLinkItem(entry), ItemOfControl(control));
    TRect onScreen = ItemControlScreenRect(control), inMenu = control->Bounds();
    OffsetRect(&inMenu, w->ClientOrigin().x, w->ClientOrigin().y);
    EXPECT_EQ(onScreen, inMenu);
    TRect bounds{w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height()};
    if (c.Taken) {
      EXPECT_EQ(bounds, c.Pane);
    } else {
      EXPECT_EQ(bounds.left, 100);
      EXPECT_EQ(bounds.top, 120);
      EXPECT_EQ(w->Width(), w->CalcSize().cx);
    }
    w->CloseBar();
    Pump();
  }
  delete owner;
}

std::vector<String> GSounds;
BOOL RecordSound(const char* Sound, HINSTANCE, DWORD Flags) {
  GSounds.push_back((Sound ? String(Sound) : String("stop")) + " " + std::to_string(Flags));
  return TRUE;
}

TEST_F(BarWindowsTest, MenusSoundAsTheyOpenAndAsTheirCommandsRunNeverWithTheDefaultSound) {
  auto* saved = BarPlaySound;
  BarPlaySound = &RecordSound;
  GSounds.clear();
  const String flags = " " + std::to_string(SND_ASYNC | SND_NODEFAULT | SND_ALIAS | SND_NOWAIT);
  // The hooks going in stop any sound once, which loads the sound system.
  RemoveBarHooks();
  InstallBarHooks();
  EXPECT_EQ(GSounds, std::vector<String>{"stop" + flags});
  GSounds.clear();
  // A toolbar button runs silently.
  ClickOn(Centre(Window("EditBar"), ControlOf("EditBar", 0)));
  EXPECT_TRUE(GSounds.empty());
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  menu->PopupNoWait(100, 120);
  Pump();
  EXPECT_EQ(GSounds, std::vector<String>{"MenuPopup" + flags});
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  ClickOn(Centre(w, w->ItemLinks()->GetLink(0)->Control()));
  EXPECT_EQ(GSounds, (std::vector<String>{"MenuPopup" + flags, "MenuCommand" + flags}));
  EXPECT_EQ(Form->Log.back(), "OnClick Open");
  // With the library's sounds off nothing plays.
  GSounds.clear();
  SetBarSoundsOn(false);
  menu->PopupNoWait(100, 120);
  Pump();
  ClickOn(Centre(menu->SubMenuControl(), menu->SubMenuControl()->ItemLinks()->GetLink(0)->Control()));
  SetBarSoundsOn(true);
  BarPlaySound = saved;
  EXPECT_TRUE(GSounds.empty());
}



String PartsPicture(const TdxBarShadow& S) {
  String s;
  for (Integer i = 0; i < S.PartCount(); ++i) {
    TdxBarShadowPart* p = S.Parts(i);
    s += (i ? " " : "") + std::to_string(p->Kind()) + "/" + std::to_string(p->Corners()) + "(" +
         std::to_string(p->Left()) + "," + std::to_string(p->Top()) + "," + std::to_string(p->Left() + p->Width()) + "," +
         std::to_string(p->Top() + p->Height()) + ")";
  }
  return s;
}

TEST_F(BarWindowsTest, ShadowStripsFollowTheWindowAndTheOwnerButton) {
  TComposingDesktop composing;
  ASSERT_EQ(TdxBarShadow::Thickness(), 4);
  TdxBarShadow shadow(Form);
  struct Case {
    TRect Owner, Window;
    const char* Parts;
  };
  const Case cases[] = {
      // A window alone: below and to the right, both fading at their ends.
      {TRect{}, TRect{100, 120, 250, 300}, "0/3(104,300,254,304) 1/4(250,124,254,300)"},
      // Opened below a button wider than the window: the button's part sticking out gets a strip.
      {TRect{100, 100, 300, 120}, TRect{100, 120, 250, 300},
       "1/4(300,104,304,120) 0/3(104,300,254,304) 0/2(250,120,304,124) 1/0(250,120,254,300)"},
      // Opened beside a button: a vertical shadow.
      {TRect{50, 120, 100, 140}, TRect{100, 120, 250, 300},
       "1/4(250,124,254,300) 0/1(54,140,100,144) 0/3(104,300,254,304)"},
      // A menu opened upward above its button: built as if the button hung below the menu.
      {TRect{100, 300, 300, 320}, TRect{100, 120, 250, 300},
       "1/4(250,124,254,300) 0/3(104,320,304,324) 1/4(300,304,304,320)"},
      // A menu opened to the left of its button: built with the menu as the owner on the left.
      {TRect{250, 150, 300, 170}, TRect{100, 120, 250, 300},
       "1/4(300,154,304,170) 1/4(250,124,254,150) 0/3(104,300,254,304) 1/0(250,170,254,300) 0/2(250,170,304,174)"},
  };
  for (const Case& c : cases) {
    shadow.SetRects(c.Owner, c.Window);
    EXPECT_EQ(PartsPicture(shadow), c.Parts);
  }
  // The strip below fades from 60 next to the window to 15 outside; its ends fade further.
  shadow.SetRects(TRect{}, TRect{100, 120, 250, 300});
  TdxBarShadowPart* below = shadow.Parts(0);
  auto alpha = [&](Integer x, Integer y) { return below->Pixels()[static_cast<size_t>(y) * below->Width() + x] >> 24; };
  EXPECT_EQ(std::vector<uint32_t>({alpha(50, 0), alpha(50, 1), alpha(50, 2), alpha(50, 3)}),
            std::vector<uint32_t>({60, 45, 30, 15}));
  EXPECT_EQ(alpha(0, 0), static_cast<uint32_t>(MulDiv(60, 1, 5)));
  EXPECT_EQ(alpha(below->Width() - 1, 0), static_cast<uint32_t>(MulDiv(60, 1, 5)));
  // The strip to the right fades column by column, and at its top end row by row.
  TdxBarShadowPart* right = shadow.Parts(1);
  ASSERT_EQ(right->Kind(), 1);
  auto alphaRight = [&](Integer x, Integer y) {
    return right->Pixels()[static_cast<size_t>(y) * right->Width() + x] >> 24;
  };
  EXPECT_EQ(std::vector<uint32_t>({alphaRight(0, 50), alphaRight(1, 50), alphaRight(2, 50), alphaRight(3, 50)}),
            std::vector<uint32_t>({60, 45, 30, 15}));
  EXPECT_EQ(std::vector<uint32_t>({alphaRight(0, 0), alphaRight(1, 2), alphaRight(3, 3)}),
            std::vector<uint32_t>({static_cast<uint32_t>(MulDiv(60, 1, 5)), static_cast<uint32_t>(MulDiv(45, 3, 5)),
                                   static_cast<uint32_t>(MulDiv(15, 4, 5))}));
  // A part narrower than the thickness with fading ends is never drawn.
  shadow.SetRects(TRect{}, TRect{100, 120, 102, 300});
  EXPECT_FALSE(shadow.Parts(0)->IsDrawable());
}

TEST_F(BarWindowsTest, AnOpenMenuCastsItsShadowUntilItClosesOnlyInTheFlatLooks) {
  TComposingDesktop composing;
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  const struct {
    TdxBarManagerStyle Style;
    bool Shadow;
  } cases[] = {{bmsStandard, false}, {bmsEnhanced, false}, {bmsFlat, true}, {bmsOffice11, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Style);
    Manager->SetStyle(c.Style);
    menu->PopupNoWait(100, 120);
    Pump();
    TdxBarShadow* shadow = menu->SubMenuControl()->Shadow();
    ASSERT_EQ(shadow->Visible(), c.Shadow);
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    SaveScreen(TRect{w->Left() - 10, w->Top() - 10, w->Left() + w->Width() + 12, w->Top() + w->Height() + 12},
               "menu-shadow-" + std::to_string(static_cast<int>(c.Style)));
    bool anyShown = false;
    for (Integer i = 0; i < shadow->PartCount(); ++i)
      anyShown |= shadow->Parts(i)->HandleAllocated() && IsWindowVisible(shadow->Parts(i)->Handle());
    EXPECT_EQ(anyShown, c.Shadow);
    if (c.Shadow) {
      ASSERT_GT(shadow->PartCount(), 0);
      TdxBarShadowPart* below = shadow->Parts(0);
      EXPECT_TRUE(IsWindowVisible(below->Handle()));
      EXPECT_EQ(below->Top(), menu->SubMenuControl()->Top() + menu->SubMenuControl()->Height());
      // The strip darkens what lies under it and lets the pointer through.
      POINT p{below->Left() + below->Width() / 2, below->Top()};
      EXPECT_EQ(SendMessage(below->Handle(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTTRANSPARENT);
      // Row by row it leaves 195, 210, 225 and 240 of 255 of what lies under it.
      std::vector<uint32_t> shaded;
      for (Integer row = 0; row < 4; ++row) shaded.push_back(ScreenAt(p.x, p.y + row));
      menu->SubMenuControl()->CloseBar();
      EXPECT_FALSE(shadow->Visible());
      EXPECT_FALSE(below->HandleAllocated());
      Pump();
      for (Integer row = 0; row < 4; ++row) {
        const uint32_t under = ScreenAt(p.x, p.y + row), left = 255 - (60 - 15 * row);
        uint32_t expected = 0;
        for (int shift = 0; shift < 24; shift += 8) expected |= ((((under >> shift) & 0xFF) * left + 127) / 255) << shift;
        EXPECT_EQ(shaded[row], expected) << "row " << row;
      }
    } else {
      menu->SubMenuControl()->CloseBar();
    }
    Pump();
  }
}

TEST_F(BarWindowsTest, AMenuBelowItsButtonFindsTheRowOfItsFrameThatMeetsTheButton) {
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  const struct {
    TRect Owner;  // relative to the menu's top-left
    bool Meets;
    TRect InWindow;  // the row in the menu's window
  } cases[] = {
      {TRect{10, -20, 50, 0}, true, TRect{11, 0, 49, 1}},       // above, narrower than the menu
      {TRect{-30, -20, 500, 0}, true, TRect{1, 0, -1, 1}},      // above, wider: the menu's width less its corners
      {TRect{-40, 5, 0, 25}, true, TRect{0, 6, 1, 24}},         // at its left
      {TRect{10, -25, 50, -5}, false, TRect{}},                 // a gap between them
  };
  for (const auto& c : cases) {
    TRect owner = c.Owner;
    OffsetRect(&owner, 100, 120);
    menu->PopupForOwner(100, 120, 0, 0, false, &owner, false, nullptr);
    Pump();
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Left(), 100);
    ASSERT_EQ(w->Top(), 120);
    TRect want = c.InWindow;
    if (want.right < 0) want.right += w->Width();
    TRect r{};
    EXPECT_EQ(w->GetOwnerConnectorRect(true, r), c.Meets);
    EXPECT_EQ(r, want);
    EXPECT_EQ(w->BoundOwnerControl(), nullptr);
    if (c.Meets) {
      // Outside the window: moved to the screen, one pixel further towards the opener.
      TRect out{};
      w->GetOwnerConnectorRect(false, out, true);
      TRect moved = want;
      OffsetRect(&moved, 100, 120);
      if (c.Owner.bottom == 0) OffsetRect(&moved, 0, -1);
      else OffsetRect(&moved, -1, 0);
      EXPECT_EQ(out, moved);
    }
    w->CloseBar();
    Pump();
  }
}

// A control that records what reaches it.
class TWinRecorder : public TCustomControl {
public:
  explicit TWinRecorder(TComponent* AOwner) : TCustomControl(AOwner) {}
  std::vector<String> Log;

protected:
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == CM_CANCELMODE) Log.push_back("CM_CANCELMODE");
    if (Message.Msg == WM_LBUTTONDOWN) Log.push_back("WM_LBUTTONDOWN");
    if (Message.Msg == WM_RBUTTONUP) Log.push_back("WM_RBUTTONUP");
    TCustomControl::Dispatch(Message);
  }
};

TEST_F(BarWindowsTest, PopupAtCancelsTheCaptureAndLeavesTheClosingClickToTheCallersLoop) {
  auto* pad = new TWinRecorder(Form);
  pad->SetParent(Form);
  pad->SetBounds(250, 150, 100, 50);
  Pump();
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  SetCapture(pad->Handle());
  // The press that closes the menu lands on the pad: the menu's loop hands it back.
  TPoint p = pad->ClientToScreen(TPoint{10, 10});
  FDisplay.MoveMouse(p.x, p.y);
  FDisplay.Press();
  FDisplay.Release();
  menu->PopupAt(60, 110);
  EXPECT_FALSE(menu->IsShown());
  EXPECT_EQ(pad->Log, (std::vector<String>{"CM_CANCELMODE"}));
  EXPECT_NE(GetCapture(), pad->Handle());
  Pump();
  EXPECT_EQ(pad->Log, (std::vector<String>{"CM_CANCELMODE", "WM_LBUTTONDOWN"}));
  EXPECT_TRUE(Form->Log.empty());
}

// A popup menu in its own loop hands the long hint of its selected entry to the application (a
// status line shows it); a menu served by the caller's loop leaves the application's hint alone.
TEST_F(BarWindowsTest, APopupMenuInItsOwnLoopShowsItsSelectionsHintAsTheApplications) {
  Manager->GetItemByName("Open")->SetHint("Open|Opens a file");
  Manager->GetItemByName("Save")->SetHint("Save|Saves the file");
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  std::vector<String> hints;
  Application->SetOnHint([&hints](TObject*) { hints.push_back(Application->Hint()); });
  TdxBarFinally unhook{[] { Application->SetOnHint(TNotifyEvent()); }};
  FDisplay.Key(VK_DOWN);
  FDisplay.Key(VK_DOWN);
  FDisplay.Key(VK_ESCAPE);
  menu->PopupAt(100, 120);
  EXPECT_FALSE(menu->IsShown());
  ASSERT_GE(hints.size(), 2u);
  EXPECT_EQ(hints[0], "Opens a file");
  EXPECT_EQ(hints[1], "Saves the file");
  hints.clear();
  Application->SetHint(String());
  menu->PopupNoWait(100, 120);
  Pump();
  FDisplay.Key(VK_DOWN);
  Pump();
  ASSERT_NE(menu->SubMenuControl(), nullptr);
  EXPECT_EQ(menu->SubMenuControl()->Hint(), "Opens a file");
  EXPECT_TRUE(std::find(hints.begin(), hints.end(), "Opens a file") == hints.end());
  menu->ClosePopup();
}

TEST_F(BarWindowsTest, MenuKeysDownEnterAndEscape) {
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save", "Cut"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  // Down twice and Enter: the second link runs and the menu closes.
  FDisplay.Key(VK_DOWN);
  FDisplay.Key(VK_DOWN);
  FDisplay.Key(VK_RETURN);
  menu->PopupAt(100, 120);
  EXPECT_FALSE(menu->IsShown());
  EXPECT_EQ(Form->Log, (std::vector<String>{"OnClickItem Save", "OnClick Save"}));
  // Down and Escape: nothing runs.
  Form->Log.clear();
  FDisplay.Key(VK_DOWN);
  FDisplay.Key(VK_ESCAPE);
  menu->PopupAt(100, 120);
  EXPECT_FALSE(menu->IsShown());
  EXPECT_TRUE(Form->Log.empty());
}

// Escape in a menu opened from a toolbar closes the menu and leaves its entry selected on the
// toolbar, no longer pressed: passing over the entries again opens nothing.
TEST_F(BarWindowsTest, EscapeInAToolbarsMenuLeavesItsEntrySelectedButNoLongerPressed) {
  auto* more = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
  more->SetCaption("&More");
  more->ItemLinks()->AddItemLink(Manager->GetItemByName("Cut"));
  BarOf("FileBar")->ItemLinks()->AddItemLink(more);
  Pump();
  TdxBarControl* file = Window("FileBar");
  auto* opener = dynamic_cast<TdxBarSubItemControl*>(ControlOf("FileBar", 2));
  ASSERT_NE(opener, nullptr);
  struct Case {
    const char* Name;
    std::function<void()> Open;
  } cases[] = {{"click", [&] { ClickOn(Centre(file, opener)); }},
               {"keyboard", [&] {
                  file->SelectItemControl(opener);
                  opener->OpenDropDown(false);
                  Pump();
                }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Open();
    ASSERT_NE(opener->SubMenuControl(), nullptr);
    ASSERT_TRUE(opener->SubMenuControl()->Visible());
    ASSERT_TRUE(file->Downed());
    FDisplay.Key(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(opener->SubMenuControl() && opener->SubMenuControl()->Visible());
    EXPECT_EQ(file->SelectedControl(), opener);
    EXPECT_FALSE(file->Downed());
    MoveOver(Centre(file, ControlOf("FileBar", 0)));
    MoveOver(Centre(file, opener));
    EXPECT_FALSE(opener->SubMenuControl() && opener->SubMenuControl()->Visible());
    file->CloseBar();
    CloseActiveBarMenus();
    MoveOver(TPoint{Form->Left() + 300, Form->Top() + 200});
  }
}

// Left in a menu goes back toward the toolbar it hangs from: below a horizontal toolbar the
// previous entry is taken and the bar stays pressed (passing over an entry opens its menu); beside
// a vertical one Left is Escape: the entry stays selected, no longer pressed, and passing over the
// entries opens nothing. Typed (through the keyboard navigation) or sent to the menu's window alike.
TEST_F(BarWindowsTest, LeftInAToolbarsMenuIsEscapeBesideASideToolbarAndThePreviousEntryBelowATopOne) {
  auto sub = [&](const char* Caption, const char* Link) {
    auto* s = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
    s->SetCaption(Caption);
    s->ItemLinks()->AddItemLink(Manager->GetItemByName(Link));
    BarOf("FileBar")->ItemLinks()->AddItemLink(s);
  };
  sub("&More", "Cut");
  sub("&Other", "Paste");
  struct Case {
    TdxBarDockingStyle Dock;
    const char* Selected;
    bool Pressed;
  } cases[] = {{dsTop, "&Save", true}, {dsLeft, "&More", false}, {dsRight, "&More", false}};
  for (const Case& c : cases)
  for (bool typed : {true, false}) {
    SCOPED_TRACE(testing::Message() << "dock " << c.Dock << (typed ? " typed" : " sent to the menu window"));
    BarOf("FileBar")->SetDockingStyle(c.Dock);
    Pump();
    TdxBarControl* file = Window("FileBar");
    auto* more = dynamic_cast<TdxBarSubItemControl*>(ControlOf("FileBar", 2));
    auto* other = dynamic_cast<TdxBarSubItemControl*>(ControlOf("FileBar", 3));
    ASSERT_TRUE(more && other);
    ClickOn(Centre(file, more));
    ASSERT_TRUE(more->SubMenuControl() && more->SubMenuControl()->Visible());
    if (typed)
      FDisplay.Key(VK_LEFT);
    else
      SendMessage(more->SubMenuControl()->Handle(), WM_KEYDOWN, VK_LEFT, 0);
    Pump();
    EXPECT_FALSE(more->SubMenuControl() && more->SubMenuControl()->Visible());
    EXPECT_TRUE(file->Active());
    EXPECT_EQ(file->SelectedControl() ? file->SelectedControl()->Item()->Caption() : String("-"), c.Selected);
    EXPECT_EQ(file->Downed(), c.Pressed);
    MoveOver(Centre(file, other));
    EXPECT_EQ(other->SubMenuControl() && other->SubMenuControl()->Visible(), c.Pressed);
    file->CloseBar();
    CloseActiveBarMenus();
    MoveOver(TPoint{Form->Left() + 300, Form->Top() + 200});
  }
}

// An empty menu is one row of its text high, in a small font as in a large one.
TEST_F(BarWindowsTest, AnEmptyMenuIsOneTextRowHigh) {
  auto* menu = new TdxBarPopupMenu(Form);
  for (Integer size : {8, 24}) {
    SCOPED_TRACE(size);
    Manager->Font()->SetSize(size);
    menu->PopupNoWait(100, 120);
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    ASSERT_NE(w, nullptr);
    const TRect m = w->ItemsMargins();
    EXPECT_GT(w->TextSize(), 0);
    EXPECT_EQ(w->ClientHeight() - m.top - m.bottom, w->TextSize());
    Pump();
    SaveScreen(TRect{w->Left() - 4, w->Top() - 4, w->Left() + w->Width() + 8, w->Top() + w->Height() + 8},
               "empty-menu-" + std::to_string(size));
    menu->ClosePopup();
  }
}

// With a second, taller screen right of the first, a menu and the windows placed beside a menu keep
// to the work area of the screen they open on.
TEST_F(BarWindowsTest, MenusTakeTheWorkAreaOfTheScreenTheyOpenOn) {
  FDisplay.AddScreen(RECT{1024, 0, 2048, 1200}, RECT{1024, 0, 2048, 1160});
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save", "Cut"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  // Near the second screen's bottom: above the point, still on that screen.
  menu->PopupNoWait(1800, 1100);
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Left(), 1800);
  EXPECT_EQ(w->Top() + w->Height(), 1100);
  struct TCase {
    TPoint At;
    TRect Want;
    bool FlippedX, FlippedY;
  } cases[] = {
      // The second screen's bottom-right corner: left of and above the point.
      {{2000, 1150}, {1880, 950, 2000, 1150}, true, true},
      // Low on the second screen, where the first has no room left: it fits below.
      {{1100, 900}, {1100, 900, 1220, 1100}, false, false},
      // The first screen's right edge: the menu does not spill onto the second.
      {{1000, 100}, {880, 100, 1000, 300}, true, false},
  };
  for (const TCase& c : cases) {
    w->ShowWithAnimation(c.At);
    bool fx = false, fy = false;
    w->PlaceOnScreen(TSize{120, 200}, fx, fy);
    EXPECT_EQ(w->BoundsRect(), c.Want) << c.At.x << "," << c.At.y;
    EXPECT_EQ(fx, c.FlippedX) << c.At.x << "," << c.At.y;
    EXPECT_EQ(fy, c.FlippedY) << c.At.x << "," << c.At.y;
  }
  // A window opened from a menu entry low on the second screen stays 20 pixels below the entry.
  TPoint p{1100, 0};
  w->AdjustPopupPosition(p, TRect{1100, 700, 1200, 720}, 100);
  EXPECT_EQ(p.y, 740);
  p = TPoint{100, 0};
  w->AdjustPopupPosition(p, TRect{100, 700, 200, 720}, 100);
  EXPECT_EQ(p.y, 580);  // the first screen's work area ends at 728: above the entry
  menu->ClosePopup();
  // A toolbar keeps a window below the point while the point's own screen has room for it.
  TdxBarControl* bar = Window("FileBar");
  ASSERT_NE(bar, nullptr);
  p = TPoint{1100, 900};
  bar->AdjustPopupPosition(p, TRect{}, 100);
  EXPECT_EQ(p.y, 900);
  p = TPoint{100, 700};
  bar->AdjustPopupPosition(p, TRect{}, 100);
  EXPECT_EQ(p.y, bar->ClientOrigin().y - 100);
}

TEST_F(BarWindowsTest, MenusStayOnTheWorkAreaAndFlipAroundTheirOwnerOnlyForMoreRoom) {
  // The headless work area is 1024 x 728.
  auto* menu = new TdxBarPopupMenu(Form);
  menu->PopupNoWait(100, 120);
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  // An empty menu is at least 100 pixels wide.
  EXPECT_GE(w->ClientWidth(), 100);
  EXPECT_GT(w->Height(), 2 * w->FrameWidth());
  struct TCase {
    TPoint At;
    Integer SpanX, SpanY;
    TRect Want;
    bool FlippedX, FlippedY;
  } cases[] = {
      // Below an owner 20 high near the bottom: above it has more room, so it flips.
      {{300, 700}, 0, 20, {300, 480, 420, 680}, false, true},
      // Below an owner high on the screen: it stays below, cut to the work area.
      {{300, 600}, 0, 500, {300, 600, 420, 728}, false, false},
      // Beside an owner 50 wide at the right edge: the left has more room.
      {{990, 100}, 50, 0, {820, 100, 940, 300}, true, false},
      // Beside an owner near the left edge pushed off the right: too little room left, kept on screen.
      {{960, 100}, 900, 0, {904, 100, 1024, 300}, false, false},
      // A free point at the bottom-right corner: the menu goes above and left of it.
      {{1000, 700}, 0, 0, {880, 500, 1000, 700}, true, true},
  };
  for (const TCase& c : cases) {
    w->SetOwnerSpanX(c.SpanX);
    w->SetOwnerSpanY(c.SpanY);
    w->ShowWithAnimation(c.At);
    bool fx = false, fy = false;
    w->PlaceOnScreen(TSize{120, 200}, fx, fy);
    EXPECT_EQ(w->BoundsRect(), c.Want) << c.At.x << "," << c.At.y;
    EXPECT_EQ(fx, c.FlippedX) << c.At.x << "," << c.At.y;
    EXPECT_EQ(fy, c.FlippedY) << c.At.x << "," << c.At.y;
  }
  menu->ClosePopup();
}

// A shortcut typed in a control runs the item of the control's popup menu (or of a menu linked to
// a parent with ProcessChildren); OnAction may refuse it, and then the key goes on as usual.
TEST_F(BarWindowsTest, ShortCutsOfAControlsPopupMenuRunItsItems) {
  TPanel* panel = nullptr;
  TEdit* edit = AddEditInPanel(panel);
  auto* menu = new TdxBarPopupMenu(Form);
  auto* rename = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
  rename->SetCaption("Rename");
  rename->SetShortCut(static_cast<TShortCut>(0x4000 | 'R'));
  Integer runs = 0;
  rename->SetOnClick([&](TObject*) { ++runs; });
  menu->ItemLinks()->AddItemLink(rename);
  TdxBarPopupMenuLink* link = Manager->PopupMenuLinks()->Add();
  link->SetPopupMenu(menu);
  bool allow = true;
  link->OnAction = [&](TdxBarPopupMenuLink*, Integer& X, Integer& Y, bool ByMouse, bool& Allow) {
    EXPECT_EQ(X, -1);
    EXPECT_EQ(Y, -1);
    EXPECT_FALSE(ByMouse);
    Allow = allow;
  };
  struct Case {
    TControl* LinkedTo;
    bool ProcessChildren, Allow;
    Integer Runs;
  } cases[] = {
      {edit, false, true, 1}, {panel, true, true, 1}, {panel, false, true, 0}, {edit, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.LinkedTo == edit ? "edit" : "panel") << c.ProcessChildren << c.Allow);
    link->SetControl(c.LinkedTo);
    link->SetProcessChildren(c.ProcessChildren);
    allow = c.Allow;
    runs = 0;
    edit->SetFocus();
    Pump();
    FDisplay.KeyDown(VK_CONTROL);
    FDisplay.KeyDown('R');
    Pump();
    FDisplay.KeyUp('R');
    FDisplay.KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(runs, c.Runs);
  }
  // The menu answers for its own shortcuts.
  runs = 0;
  EXPECT_FALSE(menu->HandleShortCut(static_cast<TShortCut>(0x4000 | 'Q')));
  EXPECT_TRUE(menu->HandleShortCut(static_cast<TShortCut>(0x4000 | 'R')));
  EXPECT_EQ(runs, 1);
}

// BarSize leaves a strip at the popup menu's left edge, left of its links, that OnPaintBar paints.
TEST_F(BarWindowsTest, APopupMenusBarStripIsPaintedByItsHandler) {
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  std::vector<TRect> painted;
  menu->OnPaintBar = [&](TObject* Sender, TCanvas* Canvas, const TRect& R) {
    EXPECT_EQ(Sender, menu);
    painted.push_back(R);
    Canvas->Brush()->SetColor(clRed);
    Canvas->FillRect(R);
  };
  menu->SetBarSize(-5);
  EXPECT_EQ(menu->BarSize(), 0);
  Integer widths[2] = {};
  for (Integer size : {0, 24}) {
    SCOPED_TRACE(size);
    painted.clear();
    menu->SetBarSize(size);
    menu->PopupNoWait(100, 100);
    ASSERT_TRUE(menu->IsShown());
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    w->Update();
    Pump();
    widths[size ? 1 : 0] = w->Width();
    TRect first = menu->ItemLinks()->GetLink(0)->ItemRect();
    // The strip lies inside the look's margins, between them and the links.
    const TRect m = w->Painter()->SubMenuItemsMargins();
    EXPECT_EQ(first.left, m.left + size);
    if (size) {
      ASSERT_FALSE(painted.empty());
      EXPECT_EQ(painted.back(), (TRect{m.left, m.top, m.left + size, w->ClientHeight() - m.bottom}));
      EXPECT_EQ(ScreenAt(w, m.left + size / 2, w->ClientHeight() / 2), ColorToRGB(clRed) & 0xFFFFFF);
      EXPECT_NE(ScreenAt(w, m.left + size + 2, w->ClientHeight() / 2), ColorToRGB(clRed) & 0xFFFFFF);
    } else {
      EXPECT_TRUE(painted.empty());
    }
    menu->ClosePopup();
  }
  EXPECT_EQ(widths[1], widths[0] + 24);
}

// A sub-item's BarSize leaves the same strip in the menu it opens, painted by its OnPaintBar.
TEST_F(BarWindowsTest, ASubItemsBarStripIsPaintedByItsHandler) {
  auto* more = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
  more->SetCaption("More");
  for (const char* n : {"Cut", "Paste"}) more->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  BarOf("HelpBar")->ItemLinks()->AddItemLink(more);
  Pump();
  std::vector<TRect> painted;
  more->SetOnPaintBar(TdxBarPaintSubMenuBarEvent([&](TObject* Sender, TCanvas* Canvas, const TRect& R) {
    EXPECT_EQ(Sender, more);
    painted.push_back(R);
    Canvas->Brush()->SetColor(clRed);
    Canvas->FillRect(R);
  }));
  for (Integer size : {0, 24}) {
    SCOPED_TRACE(size);
    painted.clear();
    more->SetBarSize(size);
    auto* opener = dynamic_cast<TdxBarSubItemControl*>(more->Links(0)->Control());
    ASSERT_NE(opener, nullptr);
    Window("HelpBar")->SelectItemControl(opener);
    opener->OpenDropDown(false);
    Pump();
    TdxBarSubMenuControl* w = opener->SubMenuControl();
    ASSERT_NE(w, nullptr);
    w->Update();
    Pump();
    TRect first = more->ItemLinks()->GetLink(0)->ItemRect();
    const TRect m = w->Painter()->SubMenuItemsMargins();
    EXPECT_EQ(first.left, m.left + size);
    if (size) {
      ASSERT_FALSE(painted.empty());
      EXPECT_EQ(painted.back(), (TRect{m.left, m.top, m.left + size, w->ClientHeight() - m.bottom}));
      EXPECT_EQ(ScreenAt(w, m.left + size / 2, w->ClientHeight() / 2), ColorToRGB(clRed) & 0xFFFFFF);
    } else {
      EXPECT_TRUE(painted.empty());
    }
    w->CloseBar();
    Pump();
  }
}

TEST_F(BarWindowsTest, ARightClickOnALinkedControlOpensItsBarMenuAlsoForChildrenWhenAsked) {
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(200, 120, 160, 80);
  auto* inner = new TPanel(panel);
  inner->SetParent(panel);
  inner->SetBounds(10, 10, 40, 40);
  // A child kept hidden still counts as one.
  auto* hidden = new TPanel(panel);
  hidden->SetParent(panel);
  hidden->SetBounds(60, 10, 30, 30);
  hidden->SetVisible(false);
  Pump();
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  TdxBarPopupMenuLink* link = Manager->PopupMenuLinks()->Add();
  link->SetControl(panel);
  link->SetPopupMenu(menu);
  std::vector<TPoint> shown;
  menu->OnPopup = [&](TObject*) { shown.push_back(TPoint{menu->SubMenuControl()->Left(), menu->SubMenuControl()->Top()}); };
  struct TCase {
    TPoint Where;  // in the panel
    bool ProcessChildren;
    bool Opens;
  } cases[] = {{{100, 30}, false, true}, {{30, 30}, true, true},  {{30, 30}, false, false},
               {{75, 25}, true, true},   {{75, 25}, false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Where.x << "," << c.Where.y);
    shown.clear();
    link->SetProcessChildren(c.ProcessChildren);
    // On the panel away from its children, on the child, or where the hidden child lies.
    TPoint p = panel->ClientToScreen(c.Where);
    FDisplay.Click(p.x, p.y, VK_RBUTTON);
    FDisplay.Key(VK_ESCAPE);
    Pump();
    ASSERT_EQ(shown.size(), c.Opens ? 1u : 0u) << c.ProcessChildren;
    if (c.Opens) {
      EXPECT_EQ(shown[0], p);
    }
    EXPECT_FALSE(menu->IsShown());
  }
  // OnAction may move the menu or refuse it; a keyboard request reports no mouse.
  link->SetProcessChildren(true);
  bool byMouse = true;
  link->OnAction = [&](TdxBarPopupMenuLink*, Integer& X, Integer& Y, bool ClickedByMouse, bool& Allow) {
    byMouse = ClickedByMouse;
    X = 5;
    Y = 6;
    Allow = ClickedByMouse;
  };
  shown.clear();
  FDisplay.Key(VK_ESCAPE);
  EXPECT_FALSE(link->ShowPopup(TPoint{-1, -1}));
  EXPECT_FALSE(byMouse);
  EXPECT_TRUE(link->ShowPopup(TPoint{40, 40}));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], panel->ClientToScreen(TPoint{5, 6}));
  // Freeing the control forgets it; freeing the menu too.
  delete hidden;
  delete inner;
  delete panel;
  EXPECT_EQ(link->Control(), nullptr);
  delete menu;
  EXPECT_EQ(link->PopupMenu(), nullptr);
}

// Two links on one control: the first one leaving (freed or moved to no control) keeps the
// second one's menu, and the second one leaving too gives the control its own procedure back.
TEST_F(BarWindowsTest, ALinkLeavingAControlKeepsTheLinkTakenAfterIt) {
  TPanel* panel = nullptr;
  TEdit* edit = AddEditInPanel(panel);
  auto* first = new TdxBarPopupMenu(Form);
  first->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  auto* second = new TdxBarPopupMenu(Form);
  second->ItemLinks()->AddItemLink(Manager->GetItemByName("Save"));
  std::vector<TdxBarPopupMenu*> shown;
  for (TdxBarPopupMenu* m : {first, second}) m->OnPopup = [&shown, m](TObject*) { shown.push_back(m); };
  const TPoint p = edit->ClientToScreen(TPoint{5, 5});
  auto rightClick = [&] {
    shown.clear();
    FDisplay.Click(p.x, p.y, VK_RBUTTON);
    FDisplay.Key(VK_ESCAPE);
    Pump();
  };
  for (bool freed : {true, false}) {
    SCOPED_TRACE(freed ? "freed" : "moved away");
    TdxBarPopupMenuLink* a = Manager->PopupMenuLinks()->Add();
    a->SetControl(edit);
    a->SetPopupMenu(first);
    TdxBarPopupMenuLink* b = Manager->PopupMenuLinks()->Add();
    b->SetControl(edit);
    b->SetPopupMenu(second);
    if (freed)
      delete a;
    else
      a->SetControl(nullptr);
    rightClick();
    EXPECT_EQ(shown, std::vector<TdxBarPopupMenu*>{second});
    delete b;
    if (!freed) delete a;
    rightClick();
    EXPECT_TRUE(shown.empty());
  }
}

// A link letting go of its control while it shows the control's context menu (here from OnAction)
// hands the control its own OnContextPopup back: later right-clicks reach it, also once the link
// is gone.
TEST_F(BarWindowsTest, ALinkLettingGoOfItsControlDuringItsMenuGivesBackTheControlsHandler) {
  TPanel* panel = nullptr;
  TEdit* edit = AddEditInPanel(panel);
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  Integer own = 0;
  const TContextPopupEvent handler = [&own](TObject*, TPoint, bool&) { ++own; };
  edit->SetOnContextPopup(handler);
  TdxBarPopupMenuLink* link = Manager->PopupMenuLinks()->Add();
  link->SetControl(edit);
  link->SetPopupMenu(menu);
  link->OnAction = [](TdxBarPopupMenuLink* Sender, Integer&, Integer&, bool, bool& Allow) {
    Sender->SetControl(nullptr);
    Allow = false;
  };
  const TPoint p = edit->ClientToScreen(TPoint{5, 5});
  FDisplay.Click(p.x, p.y, VK_RBUTTON);
  Pump();
  EXPECT_EQ(own, 1);
  EXPECT_EQ(link->Control(), nullptr);
  EXPECT_TRUE(edit->OnContextPopup() == handler);
  delete link;
  FDisplay.Click(p.x, p.y, VK_RBUTTON);
  Pump();
  EXPECT_EQ(own, 2);
}

// A copied link takes the windowed control and the popup menu of the source's names on its own
// form; a component of such a name that is of another kind (a control without a window, another
// kind of menu, anything else) is refused.
TEST_F(BarWindowsTest, ACopiedPopupMenuLinkFindsItsControlByNameAndRefusesOtherClasses) {
  auto* panel = new TPanel(Form);
  panel->SetName("Picture");
  panel->SetParent(Form);
  auto* menu = new TdxBarPopupMenu(Form);
  menu->SetName("ContextMenu");
  TdxBarPopupMenuLink* src = Manager->PopupMenuLinks()->Add();
  src->SetControl(panel);
  src->SetPopupMenu(menu);
  src->SetProcessChildren(false);
  // A link of another form's manager takes this form's components of the same names.
  std::unique_ptr<TForm> other(new TForm(nullptr));
  auto* otherManager = new TdxBarManager(other.get());
  auto* otherPanel = new TPanel(other.get());
  otherPanel->SetName("Picture");
  otherPanel->SetParent(other.get());
  auto* otherMenu = new TdxBarPopupMenu(other.get());
  otherMenu->SetName("ContextMenu");
  TdxBarPopupMenuLink* dst = otherManager->PopupMenuLinks()->Add();
  dst->Assign(src);
  EXPECT_EQ(dst->Control(), otherPanel);
  EXPECT_EQ(dst->PopupMenu(), otherMenu);
  EXPECT_FALSE(dst->ProcessChildren());
  // Names that stand for another kind of component there.
  struct TCase {
    const char* Name;
    std::function<TComponent*()> Make;
    const char* Taken;  // the name it takes from the source
  } cases[] = {
      {"control without a window", [&] { auto* b = new TBevel(other.get()); b->SetParent(other.get()); return b; },
       "Picture"},
      {"other kind of menu", [&] { return new TdxBarCustomApplicationMenu(other.get()); }, "ContextMenu"},
      {"not a menu", [&] { auto* p = new TPanel(other.get()); p->SetParent(other.get()); return p; }, "ContextMenu"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TComponent* owner = other->FindComponent(c.Taken);
    owner->SetName(String(c.Taken) + "Before");
    TComponent* clash = c.Make();
    clash->SetName(c.Taken);
    TdxBarPopupMenuLink* bad = otherManager->PopupMenuLinks()->Add();
    EXPECT_THROW(bad->Assign(src), EInvalidCast);
    delete clash;
    owner->SetName(c.Taken);
  }
}

// This platform's desktop composes no windows: no layered strips, the solid band instead.
TEST_F(BarWindowsTest, WithoutLayeredWindowsTheShadowIsATwoPixelSolidBand) {
  EXPECT_FALSE(TdxBarShadow::UsesLayeredWindows());
  EXPECT_EQ(TdxBarShadow::Thickness(), 2);
  // The floating bar's frame would lie over the strips' pixels.
  BarOf("ToolsBar")->SetVisible(false);
  Pump();
  TdxBarShadow shadow(Form);
  // Beside the form, which the strips stay under as under their menu.
  shadow.SetRects(TRect{}, TRect{500, 120, 650, 300});
  EXPECT_EQ(PartsPicture(shadow), "0/3(502,300,652,302) 1/4(650,122,652,300)");
  shadow.UpdateVisible(true);
  Pump();
  for (Integer i = 0; i < shadow.PartCount(); ++i) {
    TdxBarShadowPart* p = shadow.Parts(i);
    p->Update();
    EXPECT_FALSE(GetWindowLong(p->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    for (TPoint at : {TPoint{p->Left(), p->Top()}, TPoint{p->Left() + p->Width() - 1, p->Top() + p->Height() - 1}})
      EXPECT_EQ(ScreenAt(at.x, at.y), ColorToRGB(clBtnShadow) & 0xFFFFFF) << i << " " << at.x << "," << at.y;
  }
  shadow.UpdateVisible(false);
}

TEST_F(BarWindowsTest, APressOutsideAnOpenMenuClosesItAndStillArrives) {
  auto* pad = new TWinRecorder(Form);
  pad->SetParent(Form);
  pad->SetBounds(250, 150, 100, 50);
  Pump();
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  TPoint p = pad->ClientToScreen(TPoint{10, 10});
  // A right release away from the menu's items goes nowhere while it is open.
  menu->PopupNoWait(60, 110);
  ASSERT_TRUE(menu->IsShown());
  FDisplay.MoveMouse(p.x, p.y);
  FDisplay.Release(VK_RBUTTON);
  Pump();
  EXPECT_TRUE(menu->IsShown());
  EXPECT_TRUE(pad->Log.empty());
  // A press there closes the menu (the caller runs no loop of the menu's) and reaches the pad.
  FDisplay.Click(p.x, p.y);
  Pump();
  EXPECT_FALSE(menu->IsShown());
  EXPECT_EQ(pad->Log, (std::vector<String>{"WM_LBUTTONDOWN"}));
  EXPECT_EQ(GetActiveBarControl(), nullptr);
  EXPECT_TRUE(Form->Log.empty());
}

TEST_F(BarWindowsTest, TheOutermostMenuThatAskedUnderTheLockRebuildsWhenItEnds) {
  auto* outer = new TdxBarPopupMenu(Form);
  auto* inner = new TdxBarPopupMenu(Form);
  for (TdxBarPopupMenu* m : {outer, inner}) m->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  outer->PopupNoWait(100, 120);
  inner->PopupNoWait(200, 120, outer->SubMenuControl());
  TdxBarSubMenuControl* o = outer->SubMenuControl();
  TdxBarSubMenuControl* i = inner->SubMenuControl();
  ASSERT_TRUE(o && i);
  ASSERT_EQ(i->ParentBar(), o);
  const Integer height = o->Height();
  Manager->BeginUpdate();
  EXPECT_EQ(Manager->LockedSubMenu(), nullptr);
  TdxBarItemLink* innerAdded = inner->ItemLinks()->AddItemLink(Manager->GetItemByName("Save"));
  EXPECT_EQ(Manager->LockedSubMenu(), i);
  TdxBarItemLink* outerAdded = outer->ItemLinks()->AddItemLink(Manager->GetItemByName("Cut"));
  EXPECT_EQ(Manager->LockedSubMenu(), o) << "the menu that opened the remembered one takes its place";
  inner->ItemLinks()->GetLink(0)->SetVisible(false);
  EXPECT_EQ(Manager->LockedSubMenu(), o) << "a menu it opened does not";
  EXPECT_EQ(outerAdded->Control(), nullptr);
  Manager->EndUpdate();
  EXPECT_EQ(Manager->LockedSubMenu(), nullptr);
  ASSERT_NE(outerAdded->Control(), nullptr);
  EXPECT_GT(o->Height(), height);
  (void)innerAdded;

  // A remembered menu that closes under the lock is forgotten.
  outer->ClosePopup();
  outer->PopupNoWait(100, 120);
  Manager->BeginUpdate();
  outer->ItemLinks()->AddItemLink(Manager->GetItemByName("Paste"));
  EXPECT_EQ(Manager->LockedSubMenu(), outer->SubMenuControl());
  outer->ClosePopup();
  EXPECT_EQ(Manager->LockedSubMenu(), nullptr);
  Manager->EndUpdate();
  EXPECT_FALSE(outer->IsShown());
}

TEST_F(BarWindowsTest, OnPopupComesBeforeTheMenuShowsAndMayChangeItsLinks) {
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  std::vector<String> seen;
  menu->OnPopup = [&](TObject* Sender) {
    EXPECT_EQ(Sender, menu);
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    ASSERT_NE(w, nullptr);
    seen.push_back(w->HandleAllocated() && IsWindowVisible(w->Handle()) ? "shown" : "not shown");
    // The handler fits the menu to the moment: one link goes, one comes.
    delete menu->ItemLinks()->GetLink(0);
    menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Paste"));
    menu->PopupNoWait(10, 10);  // opening again from here is ignored
  };
  menu->PopupNoWait(100, 120);
  EXPECT_EQ(seen, (std::vector<String>{"not shown"}));
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(IsWindowVisible(w->Handle()));
  EXPECT_EQ(w->Left(), 100);
  ASSERT_EQ(menu->ItemLinks()->Count(), 2);
  for (Integer i = 0; i < 2; ++i) {
    TdxBarItemLink* l = menu->ItemLinks()->GetLink(i);
    ASSERT_NE(l->Control(), nullptr) << l->Item()->Name();
    EXPECT_FALSE(IsRectEmpty(&l->ItemRect()));
  }
  EXPECT_EQ(menu->ItemLinks()->GetLink(1)->Item()->Name(), "Paste");
  EXPECT_EQ(w->ClientHeight(), menu->ItemLinks()->GetLink(1)->ItemRect().bottom + w->ItemsMargins().bottom);
  menu->ClosePopup();

  // A handler that closes the menu ends the showing; with its own loop PopupAt returns at once.
  Integer closeUps = 0;
  menu->OnCloseUp = [&](TObject*) { ++closeUps; };
  menu->OnPopup = [&](TObject*) { menu->ClosePopup(); };
  menu->PopupAt(100, 120);
  EXPECT_FALSE(menu->IsShown());
  EXPECT_EQ(menu->SubMenuControl(), nullptr);
  EXPECT_EQ(closeUps, 1);
}

TEST_F(BarWindowsTest, OnCloseUpFiresOnceHoweverTheMenuCloses) {
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  std::vector<String> log;
  menu->OnPopup = [&](TObject*) { log.push_back("popup"); };
  menu->OnCloseUp = [&](TObject*) { log.push_back(menu->IsShown() ? "close-up while shown" : "close-up"); };
  // The loop of its own ends with the same single close-up.
  log.clear();
  FDisplay.Key(VK_ESCAPE);
  menu->PopupAt(100, 120);
  EXPECT_EQ(log, (std::vector<String>{"popup", "close-up"}));
  struct TCase {
    const char* How;
    std::function<void()> Close;
  } cases[] = {
      {"Escape", [&] { FDisplay.Key(VK_ESCAPE); }},
      {"a click on an entry",
       [&] { ClickOn(Centre(menu->SubMenuControl(), menu->ItemLinks()->GetLink(1)->Control())); }},
      {"a press outside", [&] { ClickOn(TPoint{Form->Left() + 380, Form->Top() + 220}); }},
      {"code", [&] { menu->ClosePopup(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.How);
    log.clear();
    menu->PopupNoWait(100, 120);
    ASSERT_TRUE(menu->IsShown());
    c.Close();
    Pump();
    EXPECT_FALSE(menu->IsShown());
    EXPECT_EQ(log, (std::vector<String>{"popup", "close-up"}));
  }
}

// A solid brush's colour, painted once.
TColor ColorOf(HBRUSH Brush) {
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(1, 1);
  RECT r{0, 0, 1, 1};
  FillRect(b.Canvas()->Handle(), &r, Brush);
  return TColor(GetPixel(b.Canvas()->Handle(), 0, 0) & 0xFFFFFF);
}

// In the flat looks the row of a menu's frame that meets its opener takes the connector brush, so
// the menu joins the opener's frame; the classic looks keep their frame there.
TEST_F(BarWindowsTest, AFlatMenuLeavesTheRowMeetingItsOpenerOpen) {
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  struct TCase {
    TdxBarManagerStyle Style;
    bool Joined;
  } cases[] = {{bmsEnhanced, false}, {bmsFlat, true}, {bmsOffice11, true}};
  for (const TCase& c : cases) {
    Manager->SetStyle(c.Style);
    TRect owner{110, 100, 150, 120};
    menu->PopupForOwner(100, 120, 0, 0, false, &owner, false, nullptr);
    Pump();
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    ASSERT_NE(w, nullptr);
    TRect strip{};
    ASSERT_TRUE(w->GetOwnerConnectorRect(true, strip));
    RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    Pump();
    const COLORREF connector = ColorToRGB(ColorOf(w->Painter()->OwnerConnectorBrush(Manager))) & 0xFFFFFF;
    const COLORREF menuColour = ColorToRGB(ColorOf(w->Painter()->SubMenuBackgroundBrush())) & 0xFFFFFF;
    const COLORREF expected = c.Style == bmsOffice11 ? menuColour : connector;
    Integer joined = 0;
    for (Integer x = strip.left; x < strip.right; ++x)
      joined += FDisplay.ScreenPixel(w->Left() + x, w->Top() + strip.top) == expected;
    if (c.Joined)
      EXPECT_EQ(joined, strip.right - strip.left) << c.Style;
    else
      EXPECT_LT(joined, strip.right - strip.left) << c.Style;
    // Outside the strip the frame keeps its own colour.
    EXPECT_NE(FDisplay.ScreenPixel(w->Left() + strip.right + 3, w->Top()), expected) << c.Style;
    if (c.Style == bmsFlat)
      SaveScreen(TRect{w->Left() - 4, w->Top() - 24, w->Left() + w->Width() + 4, w->Top() + w->Height() + 4},
                 "flat-menu-joined-row");
    w->CloseBar();
    Pump();
  }
}

// A menu opened from an entry of another is raised by that menu's frame in each look, so the
// entries of the two menus line up.
TEST_F(BarWindowsTest, ACascadedMenuIsRaisedByItsParentsFrame) {
  auto* more = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
  more->SetCaption("&More");
  more->ItemLinks()->AddItemLink(Manager->GetItemByName("Cut"));
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  menu->ItemLinks()->AddItemLink(more);
  for (TdxBarManagerStyle style : {bmsStandard, bmsFlat, bmsOffice11}) {
    SCOPED_TRACE(style);
    Manager->SetStyle(style);
    menu->PopupNoWait(100, 120);
    Pump();
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    ASSERT_NE(w, nullptr);
    auto* opener = dynamic_cast<TdxBarSubItemControl*>(more->Links(0)->Control());
    ASSERT_NE(opener, nullptr);
    w->SelectItemControl(opener);
    opener->OpenDropDown(false);
    Pump();
    TdxBarSubMenuControl* cascade = opener->SubMenuControl();
    ASSERT_NE(cascade, nullptr);
    const Integer frame = w->Painter()->SubMenuFrameWidth();
    EXPECT_GT(frame, 0);
    EXPECT_EQ(cascade->Top(), w->GetItemScreenRect(opener).top - frame);
    EXPECT_EQ(cascade->Left(), w->GetItemScreenRect(opener).right);
    w->CloseBar();
    Pump();
  }
}

Integer RowHeight(TdxBarPopupMenu* Menu, Integer Link) {
  TRect r = Menu->ItemLinks()->GetLink(Link)->ItemRect();
  return r.bottom - r.top;
}

TEST_F(BarWindowsTest, LargeMenuRowsAreDoubledAndLeaveRoomForTwoDescriptionLines) {
  Manager->GetItemByName("Open")->SetDescription("Adds clips from a folder to the list of clips to convert");
  Manager->GetItemByName("Save")->SetDescription("Keeps the list and its settings in a file");
  struct Case {
    TdxBarManagerStyle Style;
    TdxBarMenuItemSize Size;
    bool Descriptions;
    double Factor;
  } cases[] = {{bmsStandard, misNormal, true, 1.0}, {bmsStandard, misLarge, false, 2.0},
               {bmsStandard, misLarge, true, 2.5}, {bmsOffice11, misLarge, false, 2.0},
               {bmsOffice11, misLarge, true, 2.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.Style << " size " << c.Size << " descriptions " << c.Descriptions);
    Manager->SetStyle(c.Style);
    auto* menu = new TdxBarPopupMenu(Form);
    for (const char* n : {"Open", "Save", "Cut"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
    menu->PopupNoWait(100, 120);
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    ASSERT_NE(w, nullptr);
    Integer normal = RowHeight(menu, 0);
    menu->ClosePopup();
    menu->ItemLinks()->ItemOptions()->SetSize(c.Size);
    menu->ItemLinks()->ItemOptions()->SetShowDescriptions(c.Descriptions);
    menu->PopupNoWait(100, 120);
    w = menu->SubMenuControl();
    ASSERT_NE(w, nullptr);
    // The look's own padding is added to the scaled row.
    Integer pad = 0;
    w->Painter()->AdjustMenuItemHeight(pad);
    Integer expected = static_cast<Integer>(std::nearbyint((normal - pad) * c.Factor)) + pad;
    HDC dc = GetDC(w->Handle());
    HGDIOBJ old = SelectObject(dc, w->Font()->Handle());
    SIZE t{};
    GetTextExtentPoint32(dc, "Wg", 2, &t);
    SelectObject(dc, old);
    ReleaseDC(w->Handle(), dc);
    for (Integer i = 0; i < 3; ++i) {
      TRect r = menu->ItemLinks()->GetLink(i)->ItemRect();
      EXPECT_EQ(r.bottom - r.top, expected) << "row " << i;
      // The bold caption and two lines of description fit in the row.
      if (c.Size == misLarge && c.Descriptions) {
        EXPECT_GE(r.bottom - r.top, 3 * t.cy) << "row " << i;
      }
      if (i > 0) {
        EXPECT_EQ(r.top, menu->ItemLinks()->GetLink(i - 1)->ItemRect().bottom) << "row " << i;
      }
    }
    // The window holds every row.
    TRect last = menu->ItemLinks()->GetLink(2)->ItemRect();
    EXPECT_LE(last.bottom, w->ClientHeight());
    menu->ClosePopup();
    delete menu;
  }
}

// Large menu rows show their items' large images; normal rows the small ones.
TEST_F(BarWindowsTest, LargeMenuRowsShowTheLargeImages) {
  auto solid = [](TImageList* AList, TColor AColor) {
    auto b = std::make_unique<TBitmap>(AList->Width(), AList->Height());
    b->Canvas()->Brush()->SetColor(AColor);
    b->Canvas()->FillRect(TRect{0, 0, AList->Width(), AList->Height()});
    AList->Add(b.get(), nullptr);
  };
  auto* small = new TImageList(Form);
  small->SetWidth(16);
  small->SetHeight(16);
  solid(small, clRed);
  auto* large = new TImageList(Form);
  large->SetWidth(32);
  large->SetHeight(32);
  solid(large, clBlue);
  Manager->SetImages(small);
  Manager->SetLargeImages(large);
  TdxBarItem* open = Manager->GetItemByName("Open");
  open->SetImageIndex(0);
  open->SetLargeImageIndex(0);
  struct Case {
    TdxBarMenuItemSize Size;
    Integer Red, Blue;
  } cases[] = {{misNormal, 16 * 16, 0}, {misLarge, 0, 32 * 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.Size);
    auto* menu = new TdxBarPopupMenu(Form);
    menu->ItemLinks()->AddItemLink(open);
    menu->ItemLinks()->ItemOptions()->SetSize(c.Size);
    menu->PopupNoWait(100, 120);
    Pump();
    TdxBarSubMenuControl* w = menu->SubMenuControl();
    ASSERT_NE(w, nullptr);
    TRect r = menu->ItemLinks()->GetLink(0)->ItemRect();
    Integer red = 0, blue = 0;
    HDC dc = GetDC(w->Handle());
    for (Integer y = r.top; y < r.bottom; ++y)
      for (Integer x = r.left; x < r.right; ++x) {
        COLORREF p = GetPixel(dc, x, y);
        red += p == RGB(255, 0, 0);
        blue += p == RGB(0, 0, 255);
      }
    ReleaseDC(w->Handle(), dc);
    EXPECT_EQ(red, c.Red);
    EXPECT_EQ(blue, c.Blue);
    menu->ClosePopup();
    delete menu;
  }
}

// The length of the run of one colour on a screen row, from a point rightwards.
Integer RunOf(const TVclTest& T, COLORREF C, Integer X, Integer Y) {
  Integer n = 0;
  while (n < 200 && T.ScreenAt(X + n, Y) == C) ++n;
  return n;
}

// In the flat look the begin-group gap above an ordinary menu row shows the menu's own background
// across the icon column, as the row's column does beside its picture: no band of the toolbar colour.
TEST_F(BarWindowsTest, AFlatMenusGroupGapShowsTheMenusOwnBackground) {
  Manager->SetStyle(bmsFlat);
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  TdxBarItemLink* second = menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Save"));
  second->SetBeginGroup(true);
  menu->PopupNoWait(100, 120);
  Pump();
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  TdxBarItemControl* row = second->Control();
  ASSERT_NE(row, nullptr);
  SaveScreen(TRect{w->Left() - 4, w->Top() - 4, w->Left() + w->Width() + 4, w->Top() + w->Height() + 4},
             "flat-menu-group-gap");
  const TRect r = w->GetItemScreenRect(row);
  const COLORREF column = ColorToRGB(ColorOf(w->Painter()->ToolbarBrush())) & 0xFFFFFF;
  const Integer gapY = r.top - 2;
  const COLORREF beside = ScreenAt(r.left + 2, (r.top + r.bottom) / 2);
  ASSERT_NE(beside, column) << "the row's column shows the menu's background beside its picture";
  EXPECT_EQ(RunOf(*this, column, r.left, gapY), 0);
  EXPECT_GE(RunOf(*this, beside, r.left, gapY), row->MenuExtraIndent() - 3);
  w->CloseBar();
  Pump();
}

// A menu opened while the left button is down (the press that opened it lay elsewhere) runs the
// entry the pointer is dragged to and released on, but nothing when the pointer stays at the
// corner the menu opened at; a press on one of its entries runs only that.
TEST_F(BarWindowsTest, AReleaseAfterDraggingIntoAMenuRunsTheEntryUnderIt) {
  auto* menu = new TdxBarPopupMenu(Form);
  for (const char* n : {"Open", "Save"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  menu->PopupNoWait(100, 120);
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  const TPoint open = Centre(w, menu->ItemLinks()->GetLink(0)->Control());
  const TPoint save = Centre(w, menu->ItemLinks()->GetLink(1)->Control());
  menu->ClosePopup();
  Pump();
  struct TCase {
    const char* What;
    bool PressInMenu, Drags;
    std::vector<String> Log;
  } cases[] = {{"pressed before the menu opened", false, true, {"OnClickItem Save", "OnClick Save"}},
               {"pressed before the menu opened under the still pointer", false, false, {}},
               {"pressed on another entry of the menu", true, true, {}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Form->Log.clear();
    if (!c.PressInMenu) {
      FDisplay.MoveMouse(c.Drags ? 60 : 100, c.Drags ? 60 : 120);
      FDisplay.Press();
      Pump();
    } else {
      FDisplay.MoveMouse(open.x, open.y);
      FDisplay.Press();
    }
    if (c.Drags) {
      FDisplay.MoveMouse(save.x - 5, save.y);
      FDisplay.MoveMouse(save.x, save.y);
    }
    FDisplay.Release();
    // Ends the menu's loop when the release ran nothing.
    FDisplay.Key(VK_ESCAPE);
    menu->Popup(100, 120);
    EXPECT_EQ(Form->Log, c.Log);
    EXPECT_FALSE(menu->IsShown());
    Pump();
  }
}

}  // namespace
}  // namespace barwin
