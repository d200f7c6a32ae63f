// Buttons, check boxes, radio groups and list boxes of the class library on the headless display.
#include "StdCtl.h"
#include "StdCtrls.h"
#include "platform/vcl/VclTestUtil.h"

namespace {

class ButtonsTest : public TVclTest {
public:
  TForm* NewForm() {
    auto* f = CreateForm<TForm>(Application);
    // With poDesigned the form stays at the position given to SetBounds.
    f->SetPosition(poDesigned);
    f->SetBounds(40, 40, 400, 300);
    return f;
  }
  // The parent is also the owner, so deleting a form frees the controls added to it.
  template <class T>
  T* Add(TWinControl* parent, int x, int y, int w, int h, const char* caption = "") {
    auto* c = new T(parent);
    c->SetParent(parent);
    c->SetBounds(x, y, w, h);
    c->SetCaption(caption);
    return c;
  }
  // Shows the form modally and runs `step` once the loop is idle.
  TModalResult RunModal(TForm* f, std::function<void()> step) {
    // The flag is raised before the step runs, since a step may pump messages and so reach the
    // idle handler again. Clearing idleDone asks for further idle calls. The step has to lead to
    // the form closing, or ShowModal does not return.
    bool done = false;
    Application->SetOnIdle([&](TObject*, bool& idleDone) {
      idleDone = false;
      if (done) return;
      done = true;
      step();
    });
    TModalResult r = f->ShowModal();
    // The handler refers to this call's locals, so it must be gone before they are.
    Application->SetOnIdle(nullptr);
    return r;
  }
};

TEST_F(ButtonsTest, DefaultAndCancelCloseAModalFormWithTheirResult) {
  struct Case {
    UINT Key;
    TModalResult Want;
  } cases[] = {{VK_RETURN, mrOk}, {VK_ESCAPE, mrCancel}};
  for (auto& c : cases) {
    // Each case gets a form of its own, deleted at the end of the round, so no modal result or
    // focus carries over.
    TForm* f = NewForm();
    auto* edit = Add<TEdit>(f, 10, 10, 100, 21);
    auto* ok = Add<TButton>(f, 10, 50, 75, 25, "OK");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = Add<TButton>(f, 100, 50, 75, 25, "Cancel");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    int okClicks = 0;
    ok->SetOnClick([&](TObject*) { ++okClicks; });
    TModalResult r = RunModal(f, [&] {
      // The focus is put on the edit so that neither button has it: Enter then has to find the
      // default button and Escape the cancel button.
      edit->SetFocus();
      Pump();
      EXPECT_TRUE(GetWindowLongPtr(ok->Handle(), GWL_STYLE) & BS_DEFPUSHBUTTON);
      // The key is left for the modal loop, which handles it after this step returns.
      FDisplay.Key(c.Key);
    });
    EXPECT_EQ(r, c.Want);
    // Enter goes through the OK button's click event and counts one; Escape must not touch that
    // button, so its count stays 0.
    EXPECT_EQ(okClicks, c.Want == mrOk ? 1 : 0);
    delete f;
  }
}

TEST_F(ButtonsTest, AFocusedButtonTakesEnterAndTheMouseClicks) {
  TForm* f = NewForm();
  auto* ok = Add<TButton>(f, 10, 50, 75, 25, "OK");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  auto* other = Add<TButton>(f, 100, 50, 75, 25, "Retry");
  other->SetModalResult(mrRetry);
  TModalResult r = RunModal(f, [&] {
    other->SetFocus();
    Pump();
    // the frame moves to the focused button, which answers Enter
    EXPECT_FALSE(GetWindowLongPtr(ok->Handle(), GWL_STYLE) & BS_DEFPUSHBUTTON);
    FDisplay.Key(VK_RETURN);
  });
  EXPECT_EQ(r, mrRetry);
  // The same form is shown a second time, so the mrRetry of the first run must not linger; the
  // click on OK has to give mrOk.
  r = RunModal(f, [&] { ClickAt(ok, 10, 10); });
  EXPECT_EQ(r, mrOk);
}

TEST_F(ButtonsTest, RadioButtonsUncheckTheirSiblingsOnly) {
  TForm* f = NewForm();
  auto* group = Add<TGroupBox>(f, 10, 10, 200, 120, "Size");
  auto* a = Add<TRadioButton>(group, 10, 20, 100, 17, "Small");
  auto* b = Add<TRadioButton>(group, 10, 45, 100, 17, "Large");
  // This button's parent is the form, not the group box, so choices made inside the group must
  // leave it checked.
  auto* outside = Add<TRadioButton>(f, 250, 20, 100, 17, "Other");
  outside->SetChecked(true);
  int clicks = 0;
  b->SetOnClick([&](TObject*) { ++clicks; });
  f->Show();
  Pump();
  ClickAt(a, 5, 8);
  EXPECT_TRUE(a->Checked());
  ClickAt(b, 5, 8);
  EXPECT_TRUE(b->Checked());
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(outside->Checked());
  EXPECT_EQ(clicks, 1);
  // The window is asked as well as the property, because the two could disagree after a sibling
  // was unchecked.
  EXPECT_EQ(SendMessage(a->Handle(), BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  // A choice made in code has to uncheck the sibling just as a click does.
  a->SetChecked(true);
  EXPECT_FALSE(b->Checked());
  EXPECT_EQ(SendMessage(b->Handle(), BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  // an arrow moves within the group and chooses as it goes
  a->SetFocus();
  FDisplay.Key(VK_DOWN);
  Pump();
  EXPECT_TRUE(b->Focused());
  EXPECT_TRUE(b->Checked());
  EXPECT_FALSE(a->Checked());
}

TEST_F(ButtonsTest, CheckBoxTogglesByMouseAndSpace) {
  TForm* f = NewForm();
  auto* c = Add<TCheckBox>(f, 10, 10, 120, 17, "Keep");
  int clicks = 0;
  c->SetOnClick([&](TObject*) { ++clicks; });
  f->Show();
  Pump();
  ClickAt(c, 5, 8);
  EXPECT_TRUE(c->Checked());
  EXPECT_TRUE(c->Focused());
  AdvanceClock(1000);
  FDisplay.Key(VK_SPACE);
  Pump();
  // Without AllowGrayed the box has two states, so Space takes it from checked back to unchecked.
  // Once grayed is allowed, the next step from unchecked is cbGrayed.
  EXPECT_EQ(c->State(), cbUnchecked);
  c->SetAllowGrayed(true);
  FDisplay.Key(VK_SPACE);
  Pump();
  EXPECT_EQ(c->State(), cbGrayed);
  EXPECT_EQ(SendMessage(c->Handle(), BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_INDETERMINATE));
  c->SetChecked(true);  // in code, too, the click event runs
  // The four are one mouse click, two presses of Space and the SetChecked call.
  EXPECT_EQ(clicks, 4);
}

TEST_F(ButtonsTest, OwnerDrawListBoxSelectsByMouseKeyboardAndCode) {
  TForm* f = NewForm();
  auto* l = new TListBox(f);
  l->SetParent(f);
  l->SetBounds(10, 10, 150, 100);
  l->SetStyle(lbOwnerDrawVariable);
  for (int i = 0; i < 20; ++i) l->Items()->Add("entry " + std::to_string(i));  // before the window
  l->SetItemIndex(1);
  // Keeps the last state each row was drawn with, so the checks below see the row as it looks
  // after the latest repaint.
  std::map<int, TOwnerDrawState> drawn;
  // Row 0 is 30 high and the others 12, so row 1 covers 30 to 41 and row 2 covers 42 to 53. That
  // is why y 35 finds row 1 and the click at y 45 picks row 2.
  l->SetOnMeasureItem([](TWinControl*, Integer index, Integer& h) { h = index == 0 ? 30 : 12; });
  l->SetOnDrawItem([&](TWinControl*, Integer index, TRect, TOwnerDrawState state) { drawn[index] = state; });
  int clicks = 0;
  l->SetOnClick([&](TObject*) { ++clicks; });
  f->Show();
  Pump();
  EXPECT_EQ(l->Count(), 20);
  EXPECT_EQ(l->ItemIndex(), 1);
  EXPECT_EQ(l->ItemRect(1).top, 30);
  EXPECT_EQ(l->ItemAtPos(TPoint{5, 35}, true), 1);
  EXPECT_EQ(l->ItemAtPos(TPoint{5, 5}, true), 0);
  ClickAt(l, 5, 45);  // the second row of 12 after the tall first one
  EXPECT_EQ(l->ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
  Pump();
  EXPECT_TRUE(drawn[2].Contains(odSelected));
  EXPECT_TRUE(drawn[2].Contains(odFocused));
  FDisplay.Key(VK_DOWN);
  Pump();
  EXPECT_EQ(l->ItemIndex(), 3);
  // Moving the selection by key raises the click event as the mouse does.
  EXPECT_EQ(clicks, 2);
  l->SetItemIndex(19);  // in code: scrolled to, no click event
  // All rows together need 30 + 19 * 12 = 258 pixels and the box is 100 high, so the last row can
  // only be seen after scrolling.
  EXPECT_GT(l->TopIndex(), 0);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(l->Items()->Strings(19), "entry 19");
  // a re-created window keeps items and selection
  l->SetStyle(lbStandard);
  EXPECT_EQ(l->Count(), 20);
  EXPECT_EQ(l->ItemIndex(), 19);
  l->Items()->Delete(0);
  // Removing row 0 moves the selected entry up one place, from 19 to 18, and the selection follows
  // the entry.
  EXPECT_EQ(l->ItemIndex(), 18);
  // 19 entries are left, so index 40 is out of range.
  EXPECT_THROW(l->Items()->Strings(40), EListError);
}

// A list box's colour fills it below its last entry too, as its own entries' background, owner
// drawn or not.
TEST_F(ButtonsTest, AListBoxIsFilledInItsOwnColour) {
  TForm* f = NewForm();
  TListBoxStyle styles[] = {lbStandard, lbOwnerDrawFixed};
  std::vector<TListBox*> lists;
  for (int k = 0; k < 2; ++k) {
    auto* l = new TListBox(f);
    l->SetParent(f);
    // The boxes are 150 wide and start at 10 and 170, so they do not cover each other.
    l->SetBounds(10 + k * 160, 10, 150, 100);
    l->SetStyle(styles[k]);
    l->SetColor(clYellow);
    // The handler paints nothing, so in the owner-drawn box the yellow has to come from the list
    // box itself.
    l->SetOnDrawItem([](TWinControl*, Integer, TRect, TOwnerDrawState) {});
    for (const char* s : {"a", "b"}) l->Items()->Add(s);
    lists.push_back(l);
  }
  f->Show();
  Pump();
  for (TListBox* l : lists) {
    SCOPED_TRACE(l->Style());
    TRect last = l->ItemRect(1);
    // The first point is 20 pixels below the last entry, where no item lies. The second is inside
    // that entry but far to the right of its one-letter text, so it shows the item's background.
    EXPECT_EQ(ScreenAt(l, 70, last.bottom + 20), static_cast<COLORREF>(ColorToRGB(clYellow)));
    EXPECT_EQ(ScreenAt(l, 140, last.bottom - 2), static_cast<COLORREF>(ColorToRGB(clYellow)));
  }
}

// A list box keeps the objects of its items with and without a window; a box of its own kind
// decides what its items' objects are.
class TNoDataListBox : public TListBox {
public:
  using TListBox::TListBox;
  // Reads give null and writes are only counted, so an object that still came back from Objects
  // would have bypassed these two methods.
  TObject* GetItemData(Integer) override { return nullptr; }
  void SetItemData(Integer, TObject*) override { ++writes; }
  int writes = 0;
};

TEST_F(ButtonsTest, AListBoxsItemObjectsGoThroughItsItemData) {
  TForm* f = NewForm();
  TObject tag;
  auto* plain = Add<TListBox>(f, 10, 10, 100, 80);
  auto* none = Add<TNoDataListBox>(f, 120, 10, 100, 80);
  // The cast gives both elements one type, which the braced list needs for the loop to deduce it.
  for (TListBox* l : {plain, static_cast<TListBox*>(none)}) {
    l->Items()->AddObject("before the window", &tag);
  }
  f->Show();
  Pump();
  for (TListBox* l : {plain, static_cast<TListBox*>(none)}) l->Items()->AddObject("in the window", &tag);
  EXPECT_EQ(plain->Items()->Objects(0), &tag);
  EXPECT_EQ(plain->Items()->Objects(1), &tag);
  EXPECT_EQ(none->Items()->Objects(0), nullptr);
  EXPECT_EQ(none->Items()->Objects(1), nullptr);
  // There were two AddObject calls, one before and one after the window was made, and each may
  // count only once; making the window must not add a write.
  EXPECT_EQ(none->writes, 2);
}

// The wheel over the focused control: a list box scrolls by what its own handler leaves and keeps
// the notch; a control that does not scroll hands it to the form, once.
TEST_F(ButtonsTest, TheWheelScrollsAListBoxOrReachesTheFormOnce) {
  TForm* f = NewForm();
  auto* l = Add<TListBox>(f, 10, 10, 150, 100);
  for (int i = 0; i < 40; ++i) l->Items()->Add("entry " + std::to_string(i));
  auto* b = Add<TButton>(f, 200, 10, 80, 25, "Button");
  int formWheels = 0;
  f->SetOnMouseWheel([&](TObject*, TShiftState, Integer, TPoint, bool&) { ++formWheels; });
  f->Show();
  Pump();
  struct Case {
    const char* name;
    TWinControl* focus;
    bool ownHandlerTakes;
    Integer top;
    int formWheels;
  };
  // One notch moves the focused list box three rows and stays there. If its handler takes the
  // notch, neither the list nor the form reacts. With the button focused, the list stays at 0 and
  // the form hears of it once.
  for (const Case c : {Case{"list box", l, false, 3, 0}, Case{"list box that takes it", l, true, 0, 0},
                       Case{"button", b, false, 0, 1}}) {
    SCOPED_TRACE(c.name);
    // The cases share one form and one list box, so the scroll position and the count are reset
    // each round.
    l->SetTopIndex(0);
    l->SetOnMouseWheel([&](TObject*, TShiftState, Integer, TPoint, bool& handled) { handled = c.ownHandlerTakes; });
    formWheels = 0;
    c.focus->SetFocus();
    MoveTo(c.focus, 20, 10);
    // A negative delta turns the wheel towards the user, which scrolls down.
    FDisplay.Wheel(-WHEEL_DELTA);
    Pump();
    EXPECT_EQ(l->TopIndex(), c.top);
    EXPECT_EQ(formWheels, c.formWheels);
  }
}

TEST_F(ButtonsTest, MultiSelectListBox) {
  TForm* f = NewForm();
  auto* l = new TListBox(f);
  l->SetParent(f);
  l->SetBounds(10, 10, 150, 100);
  l->SetMultiSelect(true);
  for (const char* s : {"a", "b", "c", "d"}) l->Items()->Add(s);
  f->Show();
  Pump();
  // The second selection must add to the first, not replace it as in a single-selection box; hence
  // the count of 2.
  l->SetSelected(1, true);
  l->SetSelected(3, true);
  EXPECT_EQ(l->SelCount(), 2);
  EXPECT_TRUE(l->Selected(3));
  EXPECT_FALSE(l->Selected(2));
  l->ClearSelection();
  EXPECT_EQ(l->SelCount(), 0);
  l->SelectAll();
  EXPECT_EQ(l->SelCount(), 4);
}

TEST_F(ButtonsTest, ScrollBarMovesByArrowsPagesAndKeys) {
  TForm* f = NewForm();
  auto* bar = Add<TScrollBar>(f, 10, 10, 200, 17);
  // The arguments are position, minimum and maximum.
  bar->SetParams(0, 0, 50);
  bar->SetPageSize(10);
  bar->SetLargeChange(10);
  int changes = 0;
  std::vector<TScrollCode> codes;
  bar->SetOnChange([&](TObject*) { ++changes; });
  bar->SetOnScroll([&](TObject*, TScrollCode code, Integer&) { codes.push_back(code); });
  f->Show();
  Pump();
  ClickAt(bar, 195, 8);  // the right arrow
  EXPECT_EQ(bar->Position(), 1);
  AdvanceClock(1000);
  ClickAt(bar, 150, 8);  // the track right of the thumb
  // A click on the track moves by LargeChange, from 1 to 1 + 10 = 11.
  EXPECT_EQ(bar->Position(), 11);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(codes.front(), scLineDown);
  EXPECT_EQ(codes.back(), scEndScroll);
  bar->SetFocus();
  FDisplay.Key(VK_END);
  Pump();
  // The thumb stands for a page of 10, so the furthest position is 50 - 10 + 1 = 41, not the
  // maximum of 50.
  EXPECT_EQ(bar->Position(), 41);  // the last page
  EXPECT_EQ(SendMessage(bar->Handle(), SBM_GETPOS, 0, 0), 41);
  // A position below the minimum is pulled up to it, whereas a minimum above the maximum, as in
  // the SetParams call below, throws.
  bar->SetPosition(-5);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_THROW(bar->SetParams(0, 10, 5), EInvalidOperation);
}

TEST_F(ButtonsTest, ComboBoxIndexReadAndWritten) {
  TForm* f = NewForm();
  auto* combo = new TComboBox(f);
  combo->SetParent(f);
  combo->SetBounds(10, 10, 150, 21);
  for (const char* s : {"Full screen", "Keep original", "16:9", "4:3"}) combo->Items()->Add(s);
  // The index is set before the window exists and has to survive its creation, as the text check
  // after Show proves.
  combo->SetItemIndex(0);
  int changes = 0;
  combo->SetOnChange([&](TObject*) { ++changes; });
  f->Show();
  Pump();
  EXPECT_EQ(combo->Text(), "Full screen");
  combo->SetFocus();
  FDisplay.Key(VK_DOWN);
  Pump();
  EXPECT_EQ(combo->ItemIndex(), 1);
  // A choice by key reports a change even though the list was never opened.
  EXPECT_EQ(changes, 1);
  combo->SetItemIndex(3);  // in code: no change event
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(combo->Text(), "4:3");
  EXPECT_EQ(combo->Items()->Count(), 4);
  EXPECT_EQ(combo->Items()->Strings(2), "16:9");
  // The open list's length, set before and after the window is made, and named in layouts.
  EXPECT_EQ(SendMessage(combo->Handle(), CB_GETMINVISIBLE, 0, 0), 8);
  combo->SetDropDownCount(30);
  EXPECT_EQ(SendMessage(combo->Handle(), CB_GETMINVISIBLE, 0, 0), 30);
  // This box has no parent while its count is set, so the 12 has to be kept and handed to the
  // window when that is made.
  auto* early = new TComboBox(f);
  early->SetDropDownCount(12);
  early->SetParent(f);
  EXPECT_EQ(SendMessage(early->Handle(), CB_GETMINVISIBLE, 0, 0), 12);
  PPropInfo count = TComboBox::StaticClass()->FindProp("DropDownCount");
  // A failed lookup ends the test here, before the pointer is used.
  ASSERT_NE(count, nullptr);
  EXPECT_TRUE(count->HasDefault);
}

}  // namespace
