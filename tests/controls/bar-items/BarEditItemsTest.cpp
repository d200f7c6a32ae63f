// Edit and combo items on a docked toolbar, driven by real input on the headless display: typing,
// storing the text on Enter, Tab and focus loss, Escape, menu keys, the combo's list by keyboard
// and mouse, the list's size and place, and the string combo's index and prefix rules.
#include "BarFormTest.h"
#include "dxBarAccessibility.h"
#include "dxBarDesignController.h"
#include "dxBarEditItems.h"
#include "dxBarExtItems.h"
#include "dxBarQuickControl.h"
#include "StdCtl.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

// A windowed control of the form that takes the focus.
class TTextBox : public TCustomControl {
public:
  explicit TTextBox(TComponent* AOwner) : TCustomControl(AOwner) { SetTabStop(true); }
};

class BarEditItemsTest : public TBarFormTest {
public:
  void SetUp() override {
    TBarFormTest::SetUp();
    Form->SetBounds(20, 20, 520, 260);
    Box = new TTextBox(Form);
    Box->SetParent(Form);
    Box->SetBounds(10, 150, 60, 20);
    Edit = Add<TdxBarEdit>("Find");
    Edit->SetCaption("Find");
    Edit->SetOnChange([this](TObject*) { ++Changes; });
    Edit->SetOnCurChange([this](TObject*) { ++CurChanges; });
    Combo = Add<TdxBarCombo>("Size");
    for (const char* s : {"Small", "Medium", "Large", "Larger", "Largest"}) Combo->Items()->Add(s);
    Combo->SetOnChange([this](TObject*) { ++ComboChanges; });
    ShowBar({Edit, Combo});
    Box->SetFocus();
    Pump();
  }
  TdxBarEditControl* EditControl() const { return dynamic_cast<TdxBarEditControl*>(ControlOf(Edit)); }
  TdxBarComboControl* ComboControl() const { return dynamic_cast<TdxBarComboControl*>(ControlOf(Combo)); }
  // A click on the value area of the item's control, a few pixels in from its right end.
  void ClickValue(TdxBarItem* Item, Integer FromRight = 30) {
    TRect r = ControlOf(Item)->Bounds();
    ClickAt(Window(), r.right - FromRight, (r.top + r.bottom) / 2);
  }
  TPoint ComboButtonScreenPoint() {
    auto* c = ComboControl();
    c->CalcDrawParams(true);
    c->CalcPartRects(c->Bounds());
    TRect b = c->EditParams().Parts[3];
    return Window()->ClientToScreen(TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  }
  HWND ListWindow() const { return Combo->ListBox()->HandleAllocated() ? Combo->ListBox()->Handle() : nullptr; }
  bool ListShown() const { return ListWindow() && IsWindowVisible(ListWindow()); }
  static TRect ScreenRect(HWND W) {
    RECT r{};
    GetWindowRect(W, &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }

  TTextBox* Box = nullptr;
  TdxBarEdit* Edit = nullptr;
  TdxBarCombo* Combo = nullptr;
  int Changes = 0, CurChanges = 0, ComboChanges = 0;
};

// A bar docked at a side turns its links only when it rotates when vertical; docked along the top
// it never does. The window's and each control's IsRotated follow the bar, and the links stack
// down a side bar either way.
TEST_F(BarEditItemsTest, ASideBarTurnsItsLinksOnlyWhenItsBarRotatesWhenVertical) {
  struct TCase {
    TdxBarDockingStyle Dock;
    bool Rotate;
    bool Turned;
  } cases[] = {{dsLeft, true, true}, {dsLeft, false, false}, {dsTop, true, false}, {dsRight, true, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "dock " << c.Dock << " rotate " << c.Rotate);
    Bar->SetRotateWhenVertical(c.Rotate);
    Bar->SetDockingStyle(c.Dock);
    Pump();
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->IsRotated(), c.Turned);
    EXPECT_EQ(Window()->ItemDrawDirection(), c.Turned ? ptVert : ptHorz);
    for (TdxBarItem* item : {static_cast<TdxBarItem*>(Edit), static_cast<TdxBarItem*>(Combo)}) {
      TdxBarItemControl* control = ControlOf(item);
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(control->IsRotated(), c.Turned) << item->Name();
    }
    // The links stack down a bar at a side whether they turn or not.
    TRect first = ControlOf(Edit)->Bounds(), second = ControlOf(Combo)->Bounds();
    if (c.Dock == dsTop)
      EXPECT_GE(second.left, first.right);
    else
      EXPECT_GE(second.top, first.bottom);
  }
}

// On a turned side bar an edit or a combo shows as a plain button with its caption, which opens
// no edit; where the bar does not turn the item is an edit again.
TEST_F(BarEditItemsTest, OnATurnedSideBarEditsAndCombosShowAsButtons) {
  struct TCase {
    TdxBarDockingStyle Dock;
    bool Rotate;
    bool Button;
  } cases[] = {{dsLeft, true, true}, {dsLeft, false, false}, {dsTop, true, false}, {dsRight, true, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "dock " << c.Dock << " rotate " << c.Rotate);
    Bar->SetRotateWhenVertical(c.Rotate);
    Bar->SetDockingStyle(c.Dock);
    Pump();
    for (TdxBarItem* item : {static_cast<TdxBarItem*>(Edit), static_cast<TdxBarItem*>(Combo)}) {
      TdxBarItemControl* control = ControlOf(item);
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(typeid(*control) == typeid(TdxBarButtonControl), c.Button) << item->Name();
      EXPECT_EQ(dynamic_cast<TdxBarWinControl*>(control) == nullptr, c.Button) << item->Name();
    }
    if (!c.Button) continue;
    // Its caption runs down the bar, as long as the caption is wide.
    Form->Update();
    Window()->Update();
    const TRect b = Window()->GetItemScreenRect(ControlOf(Edit));
    Integer top = b.bottom, bottom = b.top;
    for (Integer y = b.top; y < b.bottom; ++y)
      for (Integer x = b.left; x < b.right; ++x)
        if (const COLORREF p = ScreenAt(x, y); GetRValue(p) < 0x60 && GetGValue(p) < 0x60 && GetBValue(p) < 0x60) {
          top = std::min(top, y);
          bottom = std::max(bottom, y + 1);
        }
    TBitmap measure;
    measure.Canvas()->Font()->Assign(Manager->Font());
    EXPECT_GE(bottom - top, measure.Canvas()->TextWidth("Find") - 2);
    // A click on it neither opens an edit nor takes the focus from the form's control.
    TRect r = ControlOf(Edit)->Bounds();
    ClickAt(Window(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(GetFocus(), Box->Handle());
    EXPECT_EQ(Changes, 0);
    if (c.Dock == dsLeft) {
      Form->Update();
      SaveScreen(TRect{20, 20, 220, 280}, "bar-turned-edits");
    }
  }
}

// A link's own width counts only where it differs from the width in effect: the edit's own width
// leaves the link following the item, another width overrides it.
TEST_F(BarEditItemsTest, ALinkWidthEqualToTheEditsOwnWidthIsNoOverride) {
  Edit->SetWidth(120);
  TdxBarItemLink* link = Edit->Links(0);
  struct TStep {
    Integer Set;
    bool Overrides;
    Integer Effective;
  } steps[] = {{120, false, 120}, {90, true, 90}, {120, true, 120}, {0, true, 0}};
  for (const TStep& s : steps) {
    link->SetUserWidth(s.Set);
    EXPECT_EQ(link->UserDefine().Contains(udWidth), s.Overrides) << s.Set;
    EXPECT_EQ(link->GetEffectiveWidth(), s.Effective) << s.Set;
  }
  // Without the override the link follows the item's width again.
  link->SetUserDefine(TdxBarUserDefines());
  Edit->SetWidth(150);
  EXPECT_EQ(link->GetEffectiveWidth(), 150);
}

// How editing ends decides whether the typed text is stored: Enter and Tab always, leaving the
// edit only with AlwaysSaveText, Escape never (and the focus goes back to where it was).
// A captioned edit stands in a row of its toolbar: at least the row's height, however small its
// edit font; without its caption the edit's own text height decides.
TEST_F(BarEditItemsTest, ACaptionedEditOnAToolbarIsAtLeastARowHigh) {
  Manager->EditFont()->SetSize(6);
  Pump();
  const Integer text = Window()->EditTextSize(), row = Window()->ItemRowHeight(EditControl());
  ASSERT_LT(text, row);
  for (bool caption : {false, true}) {
    SCOPED_TRACE(caption);
    Edit->SetShowCaption(caption);
    Pump();
    ASSERT_NE(EditControl(), nullptr);
    EXPECT_EQ(EditControl()->ControlHeight(), caption ? row : text);
  }
  Manager->EditFont()->SetSize(8);
  Pump();
  TRect r = Window()->BoundsRect();
  TPoint o = Window()->ClientToScreen(TPoint{0, 0});
  SaveScreen(TRect{o.x - 4, o.y - 4, o.x + r.right - r.left + 4, o.y + r.bottom - r.top + 4}, "toolbar-captioned-edit");
}

// An OnExit handler may remove the very link whose edit it leaves: the edit window going with the
// link's control ends the focus change without touching either again, however the edit is left.
TEST_F(BarEditItemsTest, AnExitHandlerMayRemoveItsOwnLink) {
  enum TEnd { Enter, Tab, Escape, ClickAway };
  for (TEnd end : {Enter, Tab, Escape, ClickAway}) {
    SCOPED_TRACE(end);
    if (Edit->LinkCount() == 0) Bar->ItemLinks()->AddItemLink(Edit);
    Pump();
    Integer exits = 0;
    Edit->SetOnExit([&](TObject*) {
      ++exits;
      delete Edit->Links(0);
    });
    ClickValue(Edit);
    ASSERT_TRUE(EditControl()->Editing());
    FDisplay.Type("abc");
    switch (end) {
      case Enter: FDisplay.Key(VK_RETURN); break;
      case Tab: FDisplay.Key(VK_TAB); break;
      case Escape: FDisplay.Key(VK_ESCAPE); break;
      case ClickAway: ClickAt(Box, 5, 5); break;
    }
    Pump();
    Edit->SetOnExit(nullptr);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(Edit->LinkCount(), 0);
    // The bar goes on: Tab took it to the next link's control, made anew with the bar; its other
    // link still works.
    ASSERT_NE(ComboControl(), nullptr);
    if (end == Tab) EXPECT_EQ(Window()->SelectedControl(), ComboControl());
    if (TCustomdxBarControl* active = GetActiveBarControl()) active->CloseBar();
    Box->SetFocus();
    Pump();
    ClickValue(Combo);
    EXPECT_TRUE(ComboControl()->Editing());
    FDisplay.Key(VK_ESCAPE);
    Box->SetFocus();
    Pump();
  }
  // A handler that clears the whole bar leaves Tab nothing to choose.
  Bar->ItemLinks()->AddItemLink(Edit);
  Bar->ItemLinks()->MoveLink(Bar->ItemLinks()->Count() - 1, 0);
  Pump();
  Edit->SetOnExit([&](TObject*) { Bar->ItemLinks()->Clear(); });
  ClickValue(Edit);
  ASSERT_TRUE(EditControl()->Editing());
  FDisplay.Key(VK_TAB);
  Pump();
  Edit->SetOnExit(nullptr);
  EXPECT_EQ(Bar->ItemLinks()->Count(), 0);
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Window()->SelectedControl(), nullptr);
}

TEST_F(BarEditItemsTest, TypedTextIsStoredByEnterTabOrFocusLossAsTheManagerSays) {
  enum TEnd { Enter, Tab, Escape, ClickAway };
  struct TCase {
    TEnd End;
    bool AlwaysSave;
    bool Stored;
  } cases[] = {{Enter, false, true},     {Enter, true, true},   {Tab, false, true},
               {Tab, true, true},        {Escape, false, false}, {Escape, true, false},
               {ClickAway, false, false}, {ClickAway, true, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "end " << c.End << " always save " << c.AlwaysSave);
    Edit->SetText("old");
    Manager->SetAlwaysSaveText(c.AlwaysSave);
    Changes = CurChanges = 0;
    ClickValue(Edit);
    ASSERT_TRUE(EditControl()->Editing());
    HWND e = EditControl()->EditWindowHandle();
    EXPECT_EQ(GetFocus(), e);
    EXPECT_TRUE(IsWindowVisible(e));
    // Typing replaces the selected text, one change notice per key.
    FDisplay.Type("abc");
    Pump();
    if (c.End == Enter && !c.AlwaysSave) SaveScreen(TRect{0, 0, 560, 120}, "bar-edit-typing");
    EXPECT_EQ(CurChanges, 3);
    EXPECT_EQ(EditControl()->GetEditText(), "abc");
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Edit->Text(), "old");
    switch (c.End) {
      case Enter: FDisplay.Key(VK_RETURN); break;
      case Tab: FDisplay.Key(VK_TAB); break;
      case Escape: FDisplay.Key(VK_ESCAPE); break;
      case ClickAway: ClickAt(Box, 5, 5); break;
    }
    Pump();
    EXPECT_EQ(Edit->Text(), c.Stored ? "abc" : "old");
    EXPECT_EQ(Changes, c.Stored ? 1 : 0);
    EXPECT_FALSE(EditControl()->Editing());
    EXPECT_FALSE(IsWindowVisible(EditControl()->EditWindowHandle()));
    if (c.End != Tab) {
      EXPECT_EQ(GetFocus(), Box->Handle());
    }
    // Whatever stays active takes no more keys for the edit.
    if (TCustomdxBarControl* active = GetActiveBarControl()) active->CloseBar();
    Box->SetFocus();
    Pump();
  }
}

// The whole text goes into the item, however long; it used to be cut at 255 characters.
TEST_F(BarEditItemsTest, LongTextSurvivesEnter) {
  ClickValue(Edit);
  ASSERT_TRUE(EditControl()->Editing());
  String text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
  SetWindowText(EditControl()->EditWindowHandle(), text.c_str());
  EXPECT_EQ(EditControl()->GetEditText().size(), 300u);
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_EQ(Edit->Text(), text);
}

// Only the value area of an edit with its caption shown starts editing; the caption part does not.
TEST_F(BarEditItemsTest, OnlyTheValueAreaStartsEditing) {
  Edit->SetShowCaption(true);
  Pump();
  TRect r = EditControl()->Bounds();
  ClickAt(Window(), r.left + 4, (r.top + r.bottom) / 2);
  EXPECT_FALSE(EditControl()->Editing());
  ClickValue(Edit);
  EXPECT_TRUE(EditControl()->Editing());
}

// A press on the caption part of an edit being typed into goes on to the edit window as a press
// there: the caret moves to the start, and the text is not selected as a whole, so the next key
// adds to it. A double click there stays a double click: the edit selects the first word with
// the space after it.
TEST_F(BarEditItemsTest, APressBesideTheEditWindowKeepsWhatWasTyped) {
  Edit->SetShowCaption(true);
  Pump();
  struct TCase {
    const char* Name;
    int Presses;
    bool Apart;  // the presses far enough apart in time to stay single presses
    DWORD SelStart, SelEnd;
    const char* After;
  } cases[] = {
      {"one press", 1, true, 0, 0, "xab cd"},
      {"two presses apart", 2, true, 0, 0, "xab cd"},
      {"double click", 2, false, 0, 3, "xcd"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    AdvanceClock(GetDoubleClickTime() + 1);
    ClickValue(Edit);
    ASSERT_TRUE(EditControl()->Editing());
    FDisplay.Type("ab cd");
    Pump();
    ASSERT_EQ(EditControl()->GetEditText(), "ab cd");
    TRect r = EditControl()->Bounds();
    for (int press = 0; press < c.Presses; ++press) {
      if (c.Apart) AdvanceClock(GetDoubleClickTime() + 1);
      ClickAt(Window(), r.left + 4, (r.top + r.bottom) / 2);
      EXPECT_TRUE(EditControl()->Editing());
      EXPECT_EQ(Window()->SelectedControl(), EditControl());
    }
    DWORD from = 99, to = 99;
    SendMessage(EditControl()->EditWindowHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, c.SelStart);
    EXPECT_EQ(to, c.SelEnd);
    FDisplay.Type("x");
    Pump();
    EXPECT_EQ(EditControl()->GetEditText(), c.After);
    FDisplay.Key(VK_RETURN);
    Pump();
    EXPECT_EQ(Edit->Text(), c.After);
  }
  // The combo's button beside its edit window opens the list with one press and closes it with
  // the next, while the combo edits.
  ClickValue(Combo, 40);
  ASSERT_TRUE(ComboControl()->Editing());
  for (bool shown : {true, false}) {
    TPoint b = ComboButtonScreenPoint();
    FDisplay.Click(b.x, b.y);
    Pump();
    EXPECT_EQ(ListShown(), shown);
    EXPECT_TRUE(ComboControl()->Editing());
  }
}

// A handler that raises while the bar window handles a press leaves no record of that message
// behind: it lived on a stack that is gone.
TEST_F(BarEditItemsTest, ARaisingHandlerLeavesNoMouseMessageRecorded) {
  int entered = 0;
  Edit->SetOnEnter([&](TObject*) {
    ++entered;
    EXPECT_NE(Window()->MouseMessage(), nullptr);
    Abort();
  });
  ClickValue(Edit);
  ASSERT_EQ(entered, 1);
  EXPECT_EQ(Window()->MouseMessage(), nullptr);
}

// An edit being typed into closes with its bar as the bar's form loses the activation; an edit
// of another manager's form (merged into this bar) keeps its bar open and goes on editing.
TEST_F(BarEditItemsTest, AnEditOfAnotherManagerKeepsItsBarOpenAsTheFormLosesTheActivation) {
  auto* other = CreateForm<TForm>(Application);
  other->SetBounds(400, 300, 160, 90);
  auto* otherManager = new TdxBarManager(other);
  auto* remote = static_cast<TdxBarEdit*>(otherManager->AddItem(TdxBarEdit::StaticClass()));
  remote->SetName("Remote");
  TdxBar* otherBar = otherManager->Bars()->Add();
  otherBar->ItemLinks()->AddItemLink(remote);
  Bar->Merge(otherBar);
  other->Show();
  SetActiveWindow(Form->Handle());
  Pump();
  ASSERT_NE(remote->Links(0), nullptr);
  struct TCase {
    TdxBarItem* Item;
    bool StaysOpen;
  } cases[] = {{Edit, false}, {remote, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Item->Name());
    TdxBarItemLink* link = nullptr;
    for (Integer i = 0; i < Bar->ItemLinks()->Count(); ++i)
      if (Bar->ItemLinks()->GetLink(i)->Item() == c.Item) link = Bar->ItemLinks()->GetLink(i);
    ASSERT_NE(link, nullptr);
    auto* control = dynamic_cast<TdxBarEditControl*>(link->Control());
    ASSERT_NE(control, nullptr);
    TRect r = control->Bounds();
    ClickAt(Window(), r.right - 20, (r.top + r.bottom) / 2);
    ASSERT_TRUE(control->Editing());
    ASSERT_EQ(GetActiveBarControl(), Window());
    // The form hears that another form took the activation.
    SendMessage(Form->Handle(), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(other->Handle()));
    Pump();
    EXPECT_EQ(control->Editing(), c.StaysOpen);
    EXPECT_EQ(GetActiveBarControl() == Window(), c.StaysOpen);
    if (GetActiveBarControl()) GetActiveBarControl()->CloseBar();
    SendMessage(Form->Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
    Box->SetFocus();
    Pump();
  }
  Bar->ItemLinks()->RemoveMergedLinks(otherBar);
  delete other;
}

// An item disabled while its control is the bar's selection takes the control out of it: an edit
// being typed into, and a button the keyboard chose (two links share its accelerator, so Alt and
// the letter only select it).
TEST_F(BarEditItemsTest, AControlDisabledWhileSelectedStopsBeingTheSelection) {
  auto* open = Add<TdxBarButton>("Open");
  open->SetCaption("&Open");
  auto* options = Add<TdxBarButton>("Options");
  options->SetCaption("&Options");
  Bar->ItemLinks()->AddItemLink(open);
  Bar->ItemLinks()->AddItemLink(options);
  Pump();
  struct TCase {
    TdxBarItem* Item;
    bool ByKeyboard;
  } cases[] = {{Edit, false}, {open, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Item->Name());
    c.Item->SetEnabled(true);
    if (c.ByKeyboard) {
      FDisplay.KeyDown(VK_MENU);
      FDisplay.Key('O');
      FDisplay.KeyUp(VK_MENU);
    } else {
      ClickValue(c.Item);
    }
    Pump();
    TdxBarItemControl* control = ControlOf(c.Item);
    ASSERT_EQ(Window()->SelectedControl(), control);
    ASSERT_TRUE(control->IsSelected());
    c.Item->SetEnabled(false);
    Pump();
    EXPECT_EQ(Window()->SelectedControl(), nullptr);
    EXPECT_FALSE(control->IsSelected());
    control->CalcDrawParams(true);
    EXPECT_FALSE(control->DrawParams()->DrawSelected);
    FDisplay.Key(VK_ESCAPE);
    Box->SetFocus();
    Pump();
  }
}

// Alt alone and F10 end editing, close the bar and reach the bar keyboard handling (F10 starts a
// menu key there, whose release selects the form's main menu); Shift+F10 only ends editing.
TEST_F(BarEditItemsTest, MenuKeysLeaveTheEditForTheBarKeyboard) {
  TdxBar* menu = Manager->Bars()->Add();
  menu->SetDockingStyle(dsTop);
  menu->ItemLinks()->AddItemLink(Add<TdxBarButton>("FileMenu"));
  menu->SetIsMainMenu(true);
  menu->SetVisible(true);
  Pump();
  struct TCase {
    UINT Key;
    bool Shift;
    bool MenuKey;
  } cases[] = {{VK_F10, false, true}, {VK_F10, true, false}, {VK_MENU, false, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.Key << " shift " << c.Shift);
    ResetBarKeyState();
    ClickValue(Edit);
    ASSERT_TRUE(EditControl()->Editing());
    if (c.Shift) FDisplay.KeyDown(VK_SHIFT);
    FDisplay.KeyDown(c.Key);
    Pump();
    if (c.Key == VK_MENU) {  // Alt acts on its release
      EXPECT_TRUE(EditControl()->Editing());
    }
    EXPECT_EQ(IsBarMenuKeyAlone(), c.MenuKey);
    FDisplay.KeyUp(c.Key);
    if (c.Shift) FDisplay.KeyUp(VK_SHIFT);
    Pump();
    EXPECT_FALSE(EditControl()->Editing());
    EXPECT_EQ(GetActiveBarControl(), c.MenuKey ? menu->GetBarControl() : nullptr);
    if (TdxBarNavigationController* nav = GetBarNavigationController()) nav->LeaveKeyboardNavigation();
    if (TCustomdxBarControl* a = GetActiveBarControl()) a->DeactivateBar();
    Box->SetFocus();
    Pump();
  }
}

// Editing starts read-only exactly when the item is read-only: its edit window takes no typing,
// and one made writable again takes it the next time.
TEST_F(BarEditItemsTest, EditingStartsReadOnlyExactlyWhenTheItemIs) {
  for (bool readOnly : {true, false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "writable");
    Edit->SetText("abc");
    Edit->SetReadOnly(readOnly);
    ClickValue(Edit);
    ASSERT_TRUE(EditControl()->Editing());
    const HWND w = EditControl()->EditWindowHandle();
    EXPECT_EQ((GetWindowLong(w, GWL_STYLE) & ES_READONLY) != 0, readOnly);
    SendMessage(w, EM_SETSEL, 0, -1);
    FDisplay.Type("xyz");
    FDisplay.Key(VK_RETURN);
    Pump();
    EXPECT_EQ(Edit->Text(), readOnly ? "abc" : "xyz");
    Box->SetFocus();
    Pump();
  }
}

// A read-only combo never drops down, by its button or by F4.
TEST_F(BarEditItemsTest, ReadOnlyComboNeverDropsDown) {
  Combo->SetReadOnly(true);
  TPoint b = ComboButtonScreenPoint();
  FDisplay.Click(b.x, b.y);
  Pump();
  EXPECT_FALSE(ListShown());
  ASSERT_TRUE(ComboControl()->Editing());
  FDisplay.Key(VK_F4);
  Pump();
  EXPECT_FALSE(ListShown());
  EXPECT_FALSE(ComboControl()->IsDroppedDown());
  // An editable one opens and closes with F4.
  FDisplay.Key(VK_ESCAPE);
  Pump();
  Combo->SetReadOnly(false);
  ClickValue(Combo, 40);
  FDisplay.Key(VK_F4);
  Pump();
  EXPECT_TRUE(ListShown());
  FDisplay.Key(VK_F4);
  Pump();
  EXPECT_FALSE(ListShown());
}

// Alt+Down opens the list and Alt+Up closes it; letting go of Alt afterwards is no Alt press of
// its own, so the list and the editing stay.
TEST_F(BarEditItemsTest, AltWithAnArrowTogglesTheListAndTheAltReleaseLeavesIt) {
  ClickValue(Combo, 40);
  ASSERT_TRUE(ComboControl()->Editing());
  for (UINT arrow : {VK_DOWN, VK_UP}) {
    SCOPED_TRACE(testing::Message() << "arrow " << arrow);
    FDisplay.KeyDown(VK_MENU);
    FDisplay.Key(arrow);
    Pump();
    EXPECT_EQ(ListShown(), arrow == VK_DOWN);
    FDisplay.KeyUp(VK_MENU);
    Pump();
    EXPECT_EQ(ListShown(), arrow == VK_DOWN);
    EXPECT_TRUE(ComboControl()->Editing());
    EXPECT_EQ(GetFocus(), ComboControl()->EditWindowHandle());
  }
}

// Up and Down walk the strings of a closed combo and are swallowed at the ends; Enter takes the
// string shown.
TEST_F(BarEditItemsTest, ArrowsWalkAClosedCombosStrings) {
  Combo->SetItemIndex(0);
  ComboChanges = 0;
  ClickValue(Combo, 40);
  ASSERT_TRUE(ComboControl()->Editing());
  FDisplay.Key(VK_UP);
  Pump();
  EXPECT_EQ(ComboControl()->LocalItemIndex(), 0);
  EXPECT_EQ(ComboControl()->GetEditText(), "Small");
  FDisplay.Key(VK_DOWN);
  FDisplay.Key(VK_DOWN);
  Pump();
  EXPECT_EQ(ComboControl()->GetEditText(), "Large");
  EXPECT_EQ(Combo->ItemIndex(), 0);
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_EQ(Combo->ItemIndex(), 2);
  EXPECT_EQ(Combo->Text(), "Large");
  EXPECT_EQ(ComboChanges, 1);
}

// While the list is open, Down moves in the list, but "(" (whose code is Down's) typed with Shift
// is a character for the edit.
TEST_F(BarEditItemsTest, AnOpenListTakesDownButNotTheCharacterWithItsCode) {
  Combo->SetItemIndex(0);
  ClickValue(Combo, 40);
  ASSERT_TRUE(ComboControl()->Editing());
  FDisplay.Key(VK_F4);
  Pump();
  ASSERT_TRUE(ListShown());
  const Integer before = Combo->ListBox()->ItemIndex();
  FDisplay.Key(VK_DOWN);
  Pump();
  EXPECT_EQ(Combo->ListBox()->ItemIndex(), before + 1);
  EXPECT_EQ(ComboControl()->GetEditText().find('('), String::npos);
  FDisplay.KeyDown(VK_SHIFT);
  FDisplay.Key('9', "(");
  FDisplay.KeyUp(VK_SHIFT);
  Pump();
  ASSERT_TRUE(ListShown());
  const String typed = ComboControl()->GetEditText();
  ASSERT_FALSE(typed.empty());
  EXPECT_EQ(typed.back(), '(');
  FDisplay.Key(VK_ESCAPE);
  Pump();
}

// A press on the button opens the list at once; dragging into the list and releasing picks the
// entry under the mouse and closes the bar.
TEST_F(BarEditItemsTest, PressDragAndReleasePicksAnEntry) {
  TPoint b = ComboButtonScreenPoint();
  FDisplay.MoveMouse(b.x, b.y);
  FDisplay.Press();
  Pump();
  ASSERT_TRUE(ListShown());
  auto* list = Combo->ListBox();
  TRect item = list->ItemRect(3);
  TPoint p = list->ClientToScreen(TPoint{item.left + 5, (item.top + item.bottom) / 2});
  FDisplay.MoveMouse(p.x, (b.y + p.y) / 2);
  FDisplay.MoveMouse(p.x, p.y);
  Pump();
  EXPECT_EQ(list->ItemIndex(), 3);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(Combo->ItemIndex(), 3);
  EXPECT_EQ(Combo->Text(), "Larger");
  EXPECT_FALSE(ListShown());
  EXPECT_EQ(GetActiveBarControl(), nullptr);
}

// Picked from its list or typed and entered in the toolbar mark's popup, the combo's value counts
// a use of the toolbar's own link, not of the copy the popup shows and forgets.
TEST_F(BarEditItemsTest, AValueChosenInTheMarksPopupCountsAUseOfTheToolbarsLink) {
  enum TWay { PickEntry, EnterText };
  for (TWay way : {PickEntry, EnterText}) {
    SCOPED_TRACE(way);
    // Narrowed, the bar keeps the edit, used last, and leaves the combo to its mark.
    Bar->ItemLinks()->GetLink(0)->UpdateRecentUsage(true);
    Form->SetClientWidth(150);
    Pump();
    TdxBarItem* item = Combo;
    TdxBarItemLink* source = Bar->ItemLinks()->GetLink(1);
    ASSERT_EQ(source->Item(), item);
    TRect shown = source->ItemRect();
    ASSERT_TRUE(Bar->ItemLinks()->GetShownIndex(source) < 0 || IsRectEmpty(&shown));
    const Integer uses = source->UseCount();
    TdxBarItemLink* copy = CopyInMarkPopup(Window(), source);
    ASSERT_NE(copy, nullptr);
    TdxBarQuickControl* quick = GetBarDesignController()->QuickControl();
    ASSERT_EQ(copy->Item(), item);
    ASSERT_NE(copy->Control(), nullptr);
    if (way == PickEntry) {
      auto* c = dynamic_cast<TdxBarComboControl*>(copy->Control());
      ASSERT_NE(c, nullptr);
      c->CalcDrawParams(true);
      c->CalcPartRects(c->Bounds());
      TRect b = c->EditParams().Parts[3];
      TPoint p = quick->ClientToScreen(TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
      FDisplay.MoveMouse(p.x, p.y);
      FDisplay.Press();
      Pump();
      ASSERT_TRUE(ListShown());
      TRect entry = Combo->ListBox()->ItemRect(2);
      TPoint e = Combo->ListBox()->ClientToScreen(TPoint{entry.left + 5, (entry.top + entry.bottom) / 2});
      FDisplay.MoveMouse(e.x, (p.y + e.y) / 2);
      FDisplay.MoveMouse(e.x, e.y);
      FDisplay.Release();
      Pump();
      EXPECT_EQ(Combo->Text(), "Large");
    } else {
      TRect r = copy->Control()->Bounds();
      TPoint p = quick->ClientToScreen(TPoint{r.right - 30, (r.top + r.bottom) / 2});
      FDisplay.MoveMouse(p.x, p.y);
      Pump();
      FDisplay.Click(p.x, p.y);
      Pump();
      FDisplay.Type("abc");
      FDisplay.Key(VK_RETURN);
      Pump();
      EXPECT_EQ(Combo->Text(), "abc");
    }
    EXPECT_EQ(source->UseCount(), uses + 1);
    if (TCustomdxBarControl* active = GetActiveBarControl()) active->CloseBar();
    Form->SetClientWidth(500);
    Box->SetFocus();
    Pump();
  }
}

// A dropped combo shows its value in its edit window: the window's text lies inside the window.
TEST_F(BarEditItemsTest, ADroppedCombosEditShowsItsText) {
  Combo->SetItemIndex(2);
  ASSERT_EQ(Combo->Text(), "Large");
  for (int byButton = 0; byButton < 2; ++byButton) {
    SCOPED_TRACE(byButton ? "by its button" : "activated, then dropped");
    if (byButton) {
      TPoint b = ComboButtonScreenPoint();
      FDisplay.Click(b.x, b.y);
    } else {
      Window()->ActivateWithControl(ComboControl());
      Window()->ActivateItemControl(ComboControl());
      ComboControl()->SetDroppedDown(true);
    }
    Pump();
    ASSERT_TRUE(ListShown());
    HWND edit = ComboControl()->EditWindowHandle();
    if (edit && IsWindowVisible(edit)) {
      char text[64] = {};
      GetWindowText(edit, text, sizeof text);
      EXPECT_STREQ(text, "Large");
    } else {
      EXPECT_TRUE(ComboControl()->DrawsValue());
    }
    // the value's letters show in the value area
    Window()->Update();
    ComboControl()->CalcDrawParams(true);
    ComboControl()->CalcPartRects(ComboControl()->Bounds());
    TRect r = ComboControl()->EditParams().Parts[0];
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) dark += GetRValue(ScreenAt(Window(), x, y)) < 0x60;
    EXPECT_GT(dark, 20);
    TPoint at = Window()->ClientToScreen(TPoint{0, 0});
    SaveScreen(TRect{at.x, at.y, at.x + 400, at.y + 140}, byButton ? "combo-dropped-by-button" : "combo-dropped");
    FDisplay.Key(VK_ESCAPE);
    FDisplay.Key(VK_ESCAPE);
    Pump();
    AdvanceClock(1000);
  }
}

// Twenty strings drop down 8 rows high with a scroll bar, which the width makes room for.
TEST_F(BarEditItemsTest, LongListIsEightRowsHighWithItsScrollBar) {
  Combo->Items()->Clear();
  for (int i = 0; i < 20; ++i) Combo->Items()->Add("A rather long entry number " + std::to_string(i));
  ClickValue(Combo, 40);
  FDisplay.Key(VK_F4);
  Pump();
  ASSERT_TRUE(ListShown());
  SaveScreen(TRect{0, 0, 560, 320}, "bar-combo-dropped");
  Integer row = 0;
  Combo->MeasureItemHeight(0, row);
  TRect r = ScreenRect(ListWindow());
  EXPECT_EQ(r.bottom - r.top, 4 + 8 * row);
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_TRUE(GetScrollInfo(ListWindow(), SB_VERT, &si));
  EXPECT_EQ(si.nMax, 19);
  Integer widest = 0;
  for (int i = 0; i < 20; ++i) {
    Integer w = 0;
    Combo->MeasureItemWidth(i, w);
    widest = std::max(widest, w);
  }
  EXPECT_EQ(r.right - r.left, widest + 4 + GetSystemMetrics(SM_CXVSCROLL));
  // Eight strings need no scroll bar and no room for it.
  FDisplay.Key(VK_F4);
  while (Combo->Items()->Count() > 8) Combo->Items()->Delete(Combo->Items()->Count() - 1);
  widest = 0;
  for (int i = 0; i < 8; ++i) {
    Integer w = 0;
    Combo->MeasureItemWidth(i, w);
    widest = std::max(widest, w);
  }
  FDisplay.Key(VK_F4);
  Pump();
  ASSERT_TRUE(ListShown());
  TRect s = ScreenRect(ListWindow());
  EXPECT_EQ(s.right - s.left, widest + 4);
  EXPECT_EQ(s.bottom - s.top, 4 + 8 * row);
}

// Near the bottom of the screen the list opens above the combo when there is more room there.
TEST_F(BarEditItemsTest, ListOpensAboveTheComboNearTheScreensBottom) {
  for (bool low : {false, true}) {
    SCOPED_TRACE(low);
    Form->SetTop(low ? 728 - 60 : 20);
    Pump();
    ClickValue(Combo, 40);
    FDisplay.Key(VK_F4);
    Pump();
    ASSERT_TRUE(ListShown());
    TRect list = ScreenRect(ListWindow());
    TRect combo = ItemControlScreenRect(ComboControl());
    if (low)
      EXPECT_EQ(list.bottom, combo.top);
    else
      EXPECT_EQ(list.top, combo.bottom);
    FDisplay.Key(VK_ESCAPE);
    FDisplay.Key(VK_ESCAPE);
    Pump();
    if (TCustomdxBarControl* active = GetActiveBarControl()) active->CloseBar();
  }
}

// The string combo's index: out of range gives -1 and an empty text, also over a typed text that
// names no string (index -1 already); only -1 itself leaves that text; the index of the current
// text fires OnChange once; clearing the strings drops the index.
TEST_F(BarEditItemsTest, ComboIndexRules) {
  struct TCase {
    Integer From;
    const char* Typed;
    Integer To, Index;
    const char* Text;
    int Changes;
  } cases[] = {{2, nullptr, 5, -1, "", 1},         {2, nullptr, -5, -1, "", 1},      {2, nullptr, 4, 4, "Largest", 1},
               {2, nullptr, 2, 2, "Large", 0},      {-1, "Huge", 5, -1, "", 1},       {-1, "Huge", -5, -1, "", 1},
               {-1, "Huge", -1, -1, "Huge", 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.From << " -> " << c.To << (c.Typed ? " typed" : ""));
    Combo->SetItemIndex(c.From);
    if (c.Typed) Combo->SetText(c.Typed);
    ASSERT_EQ(Combo->ItemIndex(), c.From);
    ComboChanges = 0;
    Combo->SetItemIndex(c.To);
    EXPECT_EQ(Combo->ItemIndex(), c.Index);
    EXPECT_EQ(Combo->Text(), c.Text);
    EXPECT_EQ(ComboChanges, c.Changes);
  }
  // The index of the string equal to the text fires OnChange although the text stays.
  Combo->SetItemIndex(-1);
  Combo->TdxBarWindowItem::SetText("Medium");
  ComboChanges = 0;
  Combo->SetItemIndex(1);
  EXPECT_EQ(Combo->Text(), "Medium");
  EXPECT_EQ(ComboChanges, 1);
  Combo->SetItemIndex(3);
  Combo->Items()->Clear();
  EXPECT_EQ(Combo->ItemIndex(), -1);
}

// A new index, a shrunk list and sorting reach the text through the combo's own text setter, so a
// descendant that overrides it sees every change of its text.
class TWatchedCombo : public TdxBarCombo {
public:
  using TdxBarCombo::TdxBarCombo;
  void SetText(const String& Value) override {
    Seen.push_back(Value);
    TdxBarCombo::SetText(Value);
  }
  std::vector<String> Seen;
};

TEST_F(BarEditItemsTest, AnIndexChangeSetsTheTextThroughTheOverriddenSetter) {
  auto* w = new TWatchedCombo(Form);
  for (const char* s : {"One", "Two", "Three"}) w->Items()->Add(s);
  w->SetItemIndex(1);
  EXPECT_EQ(w->Text(), "Two");
  EXPECT_EQ(w->Seen, (std::vector<String>{"Two"}));
  w->Seen.clear();
  w->SetItemIndex(2);
  w->Items()->Delete(2);
  EXPECT_EQ(w->ItemIndex(), -1);
  EXPECT_EQ(w->Seen, (std::vector<String>{"Three", ""}));
}

// A sorted combo keeps its strings in order, also those added afterwards, and its index follows
// the text to its new place.
TEST_F(BarEditItemsTest, ASortedComboKeepsItsStringsInOrder) {
  Combo->SetItemIndex(2);
  Combo->SetSorted(true);
  EXPECT_EQ(Combo->Items()->Strings(0), "Large");
  EXPECT_EQ(Combo->ItemIndex(), 0);
  EXPECT_EQ(Combo->Text(), "Large");
  for (const char* s : {"Tiny", "Huge"}) Combo->Items()->Add(s);
  std::vector<String> order;
  for (Integer i = 0; i < Combo->Items()->Count(); ++i) order.push_back(Combo->Items()->Strings(i));
  EXPECT_EQ(order, (std::vector<String>{"Huge", "Large", "Larger", "Largest", "Medium", "Small", "Tiny"}));
  Combo->SetSorted(false);
  Combo->Items()->Add("Big");
  EXPECT_EQ(Combo->Items()->Strings(Combo->Items()->Count() - 1), "Big");
}

// A stored form names these; each must be found through the class registry.
TEST_F(BarEditItemsTest, EditsAndCombosPublishTheirNames) {
  struct Case {
    TClass Class;
    std::vector<const char*> Names;
  } cases[] = {
      {TdxBarEdit::StaticClass(),
       {"Glyph", "ImageIndex", "ShowCaption", "Width", "OnClick", "MaxLength", "ReadOnly", "StyleEdit", "Text"}},
      {TCustomdxBarCombo::StaticClass(),
       {"ShowEditor", "OnCheckKeyForDropDownWindow", "OnCloseUp", "OnDropDown", "OnGetDropDownWindow"}},
      {TdxBarCombo::StaticClass(),
       {"DropDownCount", "DropDownWidth", "ItemHeight", "ItemIndex", "Items", "Sorted", "OnDrawItem", "OnMeasureItem",
        "ShowEditor", "OnDropDown", "Text"}},
      // The list's size and the entry events come with every string combo.
      {TdxBarFontNameCombo::StaticClass(), {"DropDownCount", "DropDownWidth", "OnDrawItem", "OnMeasureItem"}},
      {TdxBarImageCombo::StaticClass(), {"DropDownCount", "DropDownWidth", "OnDrawItem", "OnMeasureItem", "Items"}},
      {TdxBarColorCombo::StaticClass(), {"DropDownCount", "DropDownWidth", "OnDrawItem", "OnMeasureItem"}},
  };
  for (const Case& c : cases)
    for (const char* name : c.Names) EXPECT_NE(c.Class->FindProp(name), nullptr) << c.Class->ClassName << "." << name;
}

TEST_F(BarEditItemsTest, FindPrefixTakesTheLongestCommonBeginning) {
  Combo->Items()->Clear();
  for (const char* s : {"ab", "abcd", "abx", "b"}) Combo->Items()->Add(s);
  struct TCase {
    const char* Text;
    Integer Found;
  } cases[] = {{"ab", 0}, {"ABC", 1}, {"abcz", 1}, {"aBx", 2}, {"abz", 0}, {"c", -1}, {"B", 3}, {"", -1}};
  for (const TCase& c : cases) EXPECT_EQ(Combo->FindPrefix(c.Text), c.Found) << c.Text;
}

TEST_F(BarEditItemsTest, MaxLengthLimitsTheEditWindow) {
  Edit->SetMaxLength(-1);
  EXPECT_EQ(Edit->MaxLength(), 0);
  Edit->SetMaxLength(4);
  ClickValue(Edit);
  FDisplay.Type("abcdef");
  Pump();
  EXPECT_EQ(EditControl()->GetEditText(), "abcd");
}

// An edit's key tip gives it the focus: its part in keyboard navigation is the one of windowed
// item controls.
TEST_F(BarEditItemsTest, EditKeyTipStartsEditing) {
  auto* helper = dynamic_cast<TdxBarWinControlAccessibilityHelper*>(EditControl()->AccessibilityHelper());
  ASSERT_TRUE(helper);
  EXPECT_TRUE(helper->DelegatesKeyTipAction());
  helper->KeyTipAction();
  Pump();
  EXPECT_TRUE(EditControl()->Editing());
}

// FocusEditor starts editing from code as a click on the edit would, with the focus in the edit
// window. While it edits, the text being edited is the edit window's and SetCurrentText writes
// there; the item's Text changes only when the edit ends.
TEST_F(BarEditItemsTest, FocusEditorStartsEditingAndTheCurrentTextIsTheEditWindows) {
  Edit->SetText("old");
  Changes = 0;
  EXPECT_EQ(Edit->EditingLink(), nullptr);
  EXPECT_EQ(Edit->CurrentText(), "old");
  Edit->FocusEditor(true);
  Pump();
  ASSERT_TRUE(EditControl()->Editing());
  EXPECT_EQ(GetFocus(), EditControl()->EditWindowHandle());
  EXPECT_EQ(Edit->EditingLink(), EditControl()->ItemLink());
  FDisplay.Type("abc");
  Pump();
  EXPECT_EQ(Edit->CurrentText(), "abc");
  EXPECT_EQ(Edit->Text(), "old");
  Edit->SetCurrentText("xyz");
  EXPECT_EQ(EditControl()->GetEditText(), "xyz");
  EXPECT_EQ(Edit->Text(), "old");
  EXPECT_EQ(Changes, 0);
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_EQ(Edit->Text(), "xyz");
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Edit->EditingLink(), nullptr);
  if (TCustomdxBarControl* active = GetActiveBarControl()) active->CloseBar();
  Pump();
  Edit->SetCurrentText("plain");
  EXPECT_EQ(Edit->Text(), "plain");
}

// A user's kind of edit whose control answers for the text, the stored text, the background brush
// and the press forwarded at entry in its own way.
class TOwnEdit : public TdxBarEdit {
  VC_DECLARE_CLASS(TOwnEdit, TdxBarEdit)
public:
  explicit TOwnEdit(TComponent* AOwner) : TdxBarEdit(AOwner) {}
};
VC_IMPLEMENT_CLASS(TOwnEdit) {}

class TOwnEditControl : public TdxBarEditControl {
public:
  explicit TOwnEditControl(TdxBarItemLink* ALink) : TdxBarEditControl(ALink) {
    FBrush = CreateSolidBrush(RGB(0x30, 0x80, 0xC0));
  }
  ~TOwnEditControl() override { DeleteObject(FBrush); }
  static TdxBarItemControl* Make(TdxBarItemLink* L) { return new TOwnEditControl(L); }
  String GetEditText() const override {
    String t = TdxBarEditControl::GetEditText();
    for (char& ch : t) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    return t;
  }
  void StoreEditText() override { WindowItem()->SetText("<" + GetEditText() + ">"); }
  HBRUSH GetEditBrush() override { return FBrush; }
  void ForwardMouseDown(bool ByMouse) override {
    Forwarded += ByMouse ? "mouse " : "keys ";
    TdxBarEditControl::ForwardMouseDown(ByMouse);
  }
  // Typed characters come upper case; released keys are noted.
  void KeyPress(char& Key) override {
    Key = static_cast<char>(toupper(static_cast<unsigned char>(Key)));
    TdxBarEditControl::KeyPress(Key);
  }
  void KeyUp(Word& Key, TShiftState Shift) override {
    Released += static_cast<char>(Key);
    TdxBarEditControl::KeyUp(Key, Shift);
  }
  bool CanActivate() const override { return Activates && TdxBarEditControl::CanActivate(); }
  bool DrawsEditAsActive() const override { return ShowsActive || TdxBarEditControl::DrawsEditAsActive(); }
  String Forwarded, Released;
  bool Activates = true, ShowsActive = false;

private:
  HBRUSH FBrush;
};
const TdxBarItemControlClassRec OwnEditControlRec{"TOwnEditControl", &TOwnEditControl::Make};

// The control's own code goes through the slots a user's kind overrides: entering by a click
// forwards the press through it, the current and the stored text are its text, and the edit
// window's background is its brush.
TEST_F(BarEditItemsTest, AUserKindOfEditControlAnswersThroughItsOwnSlots) {
  RegisterBarItemClass(TOwnEdit::StaticClass(), &OwnEditControlRec, true);
  auto* own = Add<TOwnEdit>("Own");
  Bar->ItemLinks()->AddItemLink(own);
  Pump();
  auto* c = dynamic_cast<TOwnEditControl*>(ControlOf(own));
  ASSERT_NE(c, nullptr);
  ClickValue(own);
  ASSERT_TRUE(c->Editing());
  FDisplay.Type("ab");
  Pump();
  TRect area = c->EditRect();
  TPoint p = Window()->ClientToScreen(TPoint{area.right - 3, (area.top + area.bottom) / 2});
  char painted[16];
  snprintf(painted, sizeof painted, "%06x", FDisplay.ScreenPixel(p.x, p.y) & 0xFFFFFF);
  String forwarded = c->Forwarded, current = own->CurrentText();
  FDisplay.Key(VK_RETURN);
  Pump();
  struct TCase {
    const char* Slot;
    String Got, Want;
  } cases[] = {
      {"ForwardMouseDown", forwarded, "mouse "},
      {"GetEditText", current, "AB"},
      {"StoreEditText", own->Text(), "<AB>"},
      {"GetEditBrush", painted, "3080c0"},
  };
  for (const TCase& k : cases) EXPECT_EQ(k.Got, k.Want) << k.Slot;
}

// The edit's typed characters and released keys go through the kind's KeyPress and KeyUp; a kind
// that refuses activation is not entered by a click on its value, and one that shows its edit
// active lays its parts out so.
TEST_F(BarEditItemsTest, AUserKindOfEditControlDecidesActivationAndItsActiveLook) {
  RegisterBarItemClass(TOwnEdit::StaticClass(), &OwnEditControlRec, true);
  auto* own = Add<TOwnEdit>("Own");
  Bar->ItemLinks()->AddItemLink(own);
  Pump();
  auto* c = dynamic_cast<TOwnEditControl*>(ControlOf(own));
  ASSERT_NE(c, nullptr);
  c->Activates = false;
  ClickValue(own);
  EXPECT_FALSE(c->Editing());
  c->CalcDrawParams(true);
  EXPECT_FALSE(c->EditParams().EditActive);
  c->ShowsActive = true;
  c->CalcDrawParams(true);
  EXPECT_TRUE(c->EditParams().EditActive);
  c->ShowsActive = false;
  c->Activates = true;
  ClickValue(own);
  ASSERT_TRUE(c->Editing());
  FDisplay.Type("xy");
  Pump();
  EXPECT_EQ(c->TdxBarEditControl::GetEditText(), "XY");
  FDisplay.Key(VK_HOME);
  Pump();
  EXPECT_NE(c->Released.find(static_cast<char>(VK_HOME)), String::npos);
  FDisplay.Key(VK_ESCAPE);
  Pump();
}

// A user's kind of edit control that hooks its edit window its own way: it notes each hook and
// the window it had hooked then.
class THookEdit : public TdxBarEdit {
  VC_DECLARE_CLASS(THookEdit, TdxBarEdit)
public:
  explicit THookEdit(TComponent* AOwner) : TdxBarEdit(AOwner) {}
};
VC_IMPLEMENT_CLASS(THookEdit) {}

class THookEditControl : public TdxBarEditControl {
public:
  using TdxBarEditControl::TdxBarEditControl;
  static TdxBarItemControl* Make(TdxBarItemLink* L) { return new THookEditControl(L); }
  void HookEditWindow() override {
    TdxBarEditControl::HookEditWindow();
    ++Hooked;
    HookedWindow = EditWindowHandle();
  }
  int Hooked = 0;
  HWND HookedWindow = nullptr;
};
const TdxBarItemControlClassRec HookEditControlRec{"THookEditControl", &THookEditControl::Make};

// The kind's own hook is the one that hooks the edit window of a control once it is made, whether
// the link makes it or a program makes it straight for a link and then measures it.
TEST_F(BarEditItemsTest, AUserKindOfEditControlHooksItsEditWindowItsOwnWayOnceMade) {
  RegisterBarItemClass(THookEdit::StaticClass(), &HookEditControlRec, true);
  auto* own = Add<THookEdit>("Hooked");
  TdxBarItemLink* link = Bar->ItemLinks()->AddItemLink(own);
  Pump();
  {
    SCOPED_TRACE("made by its link");
    auto* c = dynamic_cast<THookEditControl*>(ControlOf(own));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(1, c->Hooked);
    EXPECT_NE(nullptr, c->HookedWindow);
  }
  {
    SCOPED_TRACE("made straight for the link");
    link->FreeItemControl();
    auto* c = new THookEditControl(link);
    c->RowTextHeight();
    c->RowTextHeight();
    EXPECT_EQ(1, c->Hooked);
    EXPECT_NE(nullptr, c->HookedWindow);
    EXPECT_EQ(c->HookedWindow, c->EditWindowHandle());
  }
}

// A new edit font changes the combo's size on the bar whatever the combo is doing: resting,
// being typed into or with its list open. Its control is made anew, which ends the typing and
// closes the list; the bar lays the new control out as a fresh layout would, and its button
// opens the list again.
TEST_F(BarEditItemsTest, ANewEditFontLaysTheComboOutAgainWhateverItIsDoing) {
  enum TState { Resting, Typing, ListOpen };
  const struct {
    const char* Name;
    TState State;
    bool FontFirst;  // the style has its font before the combo takes it
  } cases[] = {{"resting, style given", Resting, true},  {"resting, font changed", Resting, false},
               {"typing, style given", Typing, true},    {"typing, font changed", Typing, false},
               {"list open, style given", ListOpen, true}, {"list open, font changed", ListOpen, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* style = new TcxStyle(Form);
    const TRect before = ControlOf(Combo)->Bounds();
    if (c.State != Resting) {
      ClickValue(Combo, 40);
      ASSERT_TRUE(ComboControl()->Editing());
    }
    if (c.State == ListOpen) {
      FDisplay.Key(VK_F4);
      Pump();
      ASSERT_TRUE(ListShown());
    }
    if (c.FontFirst) style->Font()->SetHeight(-30);
    Combo->SetStyleEdit(style);
    if (!c.FontFirst) style->Font()->SetHeight(-30);
    Pump();
    ASSERT_NE(ComboControl(), nullptr);
    EXPECT_FALSE(ComboControl()->Editing());
    EXPECT_FALSE(ListShown());
    const TRect after = ControlOf(Combo)->Bounds();
    EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
    // What a fresh layout gives.
    Window()->RebuildBar();
    const TRect fresh = ControlOf(Combo)->Bounds();
    EXPECT_EQ(after, fresh);
    // The button at the combo's right end answers.
    Box->SetFocus();
    Pump();
    TPoint b = Window()->ClientToScreen(TPoint{fresh.right - 4, (fresh.top + fresh.bottom) / 2});
    FDisplay.Click(b.x, b.y);
    Pump();
    EXPECT_TRUE(ListShown());
    FDisplay.Key(VK_ESCAPE);
    Pump();
    FDisplay.Key(VK_ESCAPE);
    Pump();
    Box->SetFocus();
    Combo->SetStyleEdit(nullptr);
    delete style;
    Pump();
    ASSERT_EQ(ControlOf(Combo)->Bounds(), before);
  }
}

}  // namespace
