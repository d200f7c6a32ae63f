// The customizing dialog at run time on the headless display: opening and closing with the
// manager's mode, the toolbars list and its actions, the commands of visible categories, options
// that follow the manager, other forms waiting meanwhile, and a command dragged onto a bar.
#include "controls/bar-customizing/CustomizingTestUtil.h"

#include "ActnList.h"
#include "ComCtrlsPages.h"
#include "StdCtrls.h"

namespace {

class CustomizingFormTest : public TCustomizingTest {};

TEST_F(CustomizingFormTest, ClosingLeavesCustomizingAndTellsOnceEitherWay) {
  int shown = 0, hidden = 0;
  Manager->OnShowCustomizingForm = [&](TObject* S) {
    EXPECT_EQ(S, Manager);
    ++shown;
  };
  Manager->OnHideCustomizingForm = [&](TObject*) { ++hidden; };
  struct TCase {
    const char* Name;
    bool ByButton;
  } cases[] = {{"the close button", true}, {"the manager", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    shown = hidden = 0;
    Manager->SwitchCustomizing(true);
    TdxBarCustomizingForm* f = CurrentCustomizingForm();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(f->Visible());
    // A second opening while one is open changes nothing.
    Manager->SwitchCustomizing(true);
    ShowCustomizingForm(Manager, true);
    EXPECT_EQ(CurrentCustomizingForm(), f);
    EXPECT_EQ(shown, 1);
    if (c.ByButton)
      ClickAt(f->BClose, 10, 10);
    else
      Manager->SwitchCustomizing(false);
    Pump();
    EXPECT_EQ(CurrentCustomizingForm(), nullptr);
    EXPECT_FALSE(Manager->IsCustomizing());
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(Manager->Designer(), nullptr);
  }
}

TEST_F(CustomizingFormTest, TheFirstBarIsSelectedAndHiddenBarsAreNotListed) {
  // Without bars nothing is selected.
  TdxBarCustomizingForm* f = Open();
  EXPECT_EQ(f->lbBarsList->Count(), 0);
  std::vector<TPersistent*> sel;
  Manager->CollectDesignSelection(sel);
  EXPECT_TRUE(sel.empty());
  Close();

  TdxBar* first = AddBar("Standard");
  AddBar("Secret")->SetHidden(true);
  TdxBar* last = AddBar("Format");
  f = Open();
  ASSERT_EQ(f->lbBarsList->Count(), 2);
  EXPECT_EQ(f->lbBarsList->Items()->Objects(0), first);
  EXPECT_EQ(f->lbBarsList->Items()->Objects(1), last);
  EXPECT_EQ(f->lbBarsList->ItemIndex(), 0);
  sel.clear();
  Manager->CollectDesignSelection(sel);
  EXPECT_EQ(sel, std::vector<TPersistent*>{first});
  // A caption changed on the bar shows in its entry.
  last->SetCaption("Formatting");
  EXPECT_EQ(f->lbBarsList->Items()->Strings(1), "Formatting");
}

TEST_F(CustomizingFormTest, LoadedToolbarsResetAndNewOnesRenameAndDelete) {
  TdxBar* loaded = AddBar("Standard");
  loaded->SetPredefined(true);
  TdxBarCustomizingForm* f = Open();
  TdxBar* made = Manager->AddToolbar();
  Pump();
  struct TCase {
    TdxBar* Bar;
    bool Rename, Delete, Reset;
  } cases[] = {{loaded, false, false, true}, {made, true, true, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Bar->Caption());
    Integer i = f->lbBarsList->Items()->IndexOfObject(c.Bar);
    ASSERT_GE(i, 0);
    f->lbBarsList->SetItemIndex(i);
    f->PushListSelection(f->lbBarsList);
    EXPECT_EQ(f->aRenameToolBar->Enabled(), c.Rename);
    EXPECT_EQ(f->aDeleteToolBar->Enabled(), c.Delete);
    EXPECT_EQ(f->aResetToolBar->Enabled(), c.Reset);
    EXPECT_TRUE(f->aNewToolBar->Enabled());
  }
  // Deleting asks with the bar's caption; the entry and the bar go and the loaded one is next.
  Answer(VK_RETURN);
  f->aDeleteToolBar->Execute();
  EXPECT_EQ(BoxText, "Are you sure you want to delete the '" + String("Custom 1") + "' toolbar?");
  EXPECT_EQ(Manager->Bars()->Count(), 1);
  EXPECT_EQ(f->lbBarsList->Count(), 1);
  EXPECT_EQ(f->lbBarsList->ItemIndex(), 0);
}

// The Reset button shows only for a manager read from its form that allows resetting, and stays
// hidden while the toolbar actions change their state.
TEST_F(CustomizingFormTest, TheResetButtonShowsOnlyWhenTheManagerMayReset) {
  struct TCase {
    const char* Name;
    const char* AllowReset;  // null: the manager is made in code, not read
    bool Shown;
  } cases[] = {{"read, allowing", "True", true}, {"read, not allowing", "False", false}, {"made in code", nullptr, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* owner = nullptr;
    TdxBarManager* m = Manager;
    if (c.AllowReset) {
      owner = static_cast<TForm*>(ReadComponentFromText(
          String("object ResetForm: TForm\n  Left = 20\n  Top = 20\n  Width = 400\n  Height = 200\n"
                 "  object StoredManager: TdxBarManager\n    AllowReset = ") +
              c.AllowReset + "\n    Categories.Strings = ('Default')\n  end\nend\n",
          nullptr));
      m = FindOwnedBarManager(owner);
      ASSERT_NE(m, nullptr);
      owner->Show();
      Pump();
    }
    TdxBar* bar = m->Bars()->Add();
    bar->SetCaption("Standard");
    bar->SetVisible(true);
    m->SwitchCustomizing(true);
    Pump();
    TdxBarCustomizingForm* f = CurrentCustomizingForm();
    ASSERT_NE(f, nullptr);
    // Choosing the toolbar and choosing nothing update the actions the buttons show.
    for (Integer entry : {0, -1}) {
      f->lbBarsList->SetItemIndex(entry);
      f->PushListSelection(f->lbBarsList);
      EXPECT_EQ(IsWindowVisible(f->BBarReset->Handle()) != FALSE, c.Shown) << entry;
      EXPECT_TRUE(IsWindowVisible(f->BBarNew->Handle()));
    }
    m->SwitchCustomizing(false);
    Pump();
    delete owner;
    Pump();
  }
}

TEST_F(CustomizingFormTest, TheCheckBoxStripTogglesClosableBarsOnly) {
  TdxBar* bar = AddBar("Standard");
  TdxBar* fixed = AddBar("Fixed");
  fixed->SetAllowClose(false);
  TdxBarCustomizingForm* f = Open();
  TRect r = f->lbBarsList->ItemRect(0);
  ClickAt(f->lbBarsList, r.left + 4, r.top + 4);
  EXPECT_FALSE(bar->Visible());
  // The text part only selects.
  ClickAt(f->lbBarsList, r.left + 40, r.top + 4);
  EXPECT_FALSE(bar->Visible());
  f->lbBarsList->SetFocus();
  Pump();
  FDisplay.Key(VK_SPACE);
  Pump();
  EXPECT_TRUE(bar->Visible());
  int beeps = FDisplay.Beeps();
  r = f->lbBarsList->ItemRect(1);
  ClickAt(f->lbBarsList, r.left + 4, r.top + 4);
  EXPECT_TRUE(fixed->Visible());
  EXPECT_EQ(FDisplay.Beeps(), beeps + 1);
}

TEST_F(CustomizingFormTest, OnlyVisibleCategoriesAreListedWithTheirOwnCommands) {
  Manager->Categories()->Add("File");
  Manager->Categories()->Add("Hidden");
  Manager->Categories()->Add("Edit");
  AddButton("Open", 1);
  AddButton("Secret", 2);
  AddButton("Cut", 3);
  AddButton("Copy", 3);
  Manager->SetCategoryVisible(2, false);
  TdxBarCustomizingForm* f = Open();
  ASSERT_EQ(f->lbCategories->Count(), 3);
  EXPECT_EQ(f->lbCategories->Items()->Strings(2), "Edit");
  EXPECT_EQ(f->lbCategories->ItemIndex(), 0);
  f->PageControl->SetActivePage(f->tsItems);
  ClickAt(f->lbCategories, 10, f->lbCategories->ItemRect(2).top + 3);
  ASSERT_EQ(f->lbItems->Count(), 2);
  EXPECT_EQ(f->lbItems->Items()->Strings(0), "Cut");
  EXPECT_EQ(f->lbItems->Items()->Strings(1), "Copy");
  // Choosing a command selects it and shows its description.
  static_cast<TdxBarItem*>(f->lbItems->Items()->Objects(1))->SetDescription("Copies the selection");
  ClickAt(f->lbItems, 40, f->lbItems->ItemRect(1).top + 5);
  EXPECT_EQ(f->DescriptionLabel->Caption(), "Copies the selection");
  std::vector<TPersistent*> sel;
  Manager->CollectDesignSelection(sel);
  EXPECT_EQ(sel, std::vector<TPersistent*>{static_cast<TdxBarItem*>(f->lbItems->Items()->Objects(1))});
  // Another command takes the place of the first: one item at a time.
  ClickAt(f->lbItems, 40, f->lbItems->ItemRect(0).top + 5);
  sel.clear();
  Manager->CollectDesignSelection(sel);
  EXPECT_EQ(sel, std::vector<TPersistent*>{static_cast<TdxBarItem*>(f->lbItems->Items()->Objects(0))});
  EXPECT_EQ(f->DescriptionLabel->Caption(), "");
}

TEST_F(CustomizingFormTest, OptionsFollowTheManagerWithoutClicking) {
  TdxBarCustomizingForm* f = Open();
  EXPECT_TRUE(f->EnhancedOptionsPanel->Visible());
  EXPECT_FALSE(f->StandardOptionsPanel->Visible());
  EXPECT_EQ(f->ComboBoxMenuAnimationsEx->Items()->Count(), 5);
  int clicks = 0;
  TNotifyEvent own = f->CBHint1Ex->OnClick();
  f->CBHint1Ex->SetOnClick([&](TObject* S) {
    ++clicks;
    own(S);
  });
  for (bool v : {false, true}) {
    Manager->SetShowHint(v);
    EXPECT_EQ(f->CBHint1->Checked(), v);
    EXPECT_EQ(f->CBHint1Ex->Checked(), v);
    EXPECT_EQ(f->CBHint2Ex->Enabled(), v);
  }
  EXPECT_EQ(clicks, 0);
  // The user's click reaches the manager.
  ClickAt(f->PageControl, f->PageControl->TabRect(2).left + 5, 8);
  ASSERT_EQ(f->PageControl->ActivePage(), f->tsOptions);
  ClickAt(f->CBHint1Ex, 6, 8);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(Manager->ShowHint());
  Manager->SetStyle(bmsStandard);
  EXPECT_TRUE(f->StandardOptionsPanel->Visible());
  Manager->SetMenuAnimations(maFade);
  EXPECT_EQ(f->ComboBoxMenuAnimationsEx->ItemIndex(), 4);
}

// A style changed while the dialog is open shows the other options panel, its menu animations
// offered and set as on the panel shown first.
TEST_F(CustomizingFormTest, TheOtherOptionsPanelOffersMenuAnimationsAfterAStyleChange) {
  struct TCase {
    TdxBarManagerStyle From, To;
  } cases[] = {{bmsEnhanced, bmsStandard}, {bmsStandard, bmsOffice11}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.To);
    Manager->SetStyle(c.From);
    TdxBarCustomizingForm* f = Open();
    Manager->SetStyle(c.To);
    Manager->SetMenuAnimations(maSlide);
    bool standard = c.To == bmsStandard;
    ASSERT_EQ(f->StandardOptionsPanel->Visible(), standard);
    TComboBox* combo = standard ? f->ComboBoxMenuAnimations : f->ComboBoxMenuAnimationsEx;
    TLabel* label = standard ? f->LabelMenuAnimations : f->Label1;
    EXPECT_EQ(label->Caption(), "&Menu animations:");
    ASSERT_EQ(combo->Items()->Count(), 5);
    EXPECT_EQ(combo->Items()->Strings(4), "Fade");
    EXPECT_EQ(combo->ItemIndex(), static_cast<Integer>(maSlide));
    EXPECT_GE(combo->Left(), label->Left() + label->Width() + 10);
    Close();
  }
}

// Every manager's form waits while the dialog shows, the customized manager's own form too.
TEST_F(CustomizingFormTest, ManagersFormsWaitWhileItShows) {
  TForm* other = CreateForm<TForm>(Application);
  other->SetBounds(300, 300, 200, 100);
  new TdxBarManager(other);
  other->Show();
  Pump();
  TdxBarCustomizingForm* f = Open();
  for (TForm* form : {other, Form}) {
    SCOPED_TRACE(form == Form ? "customized" : "other");
    EXPECT_FALSE(IsWindowEnabled(form->Handle()));
    f->Hide();
    EXPECT_TRUE(IsWindowEnabled(form->Handle()));
    f->Show();
    EXPECT_FALSE(IsWindowEnabled(form->Handle()));
  }
  Close();
  EXPECT_TRUE(IsWindowEnabled(other->Handle()));
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
  delete other;
}

// With the program's own window shown, the customizing form belongs to it rather than to the
// manager's form; activating the customizing form still keeps the floating bars shown, while
// another form of the program hides them.
TEST_F(CustomizingFormTest, FloatingBarsStayForTheCustomizingFormOwnedByTheProgramsWindow) {
  TdxBar* bar = AddBar("Tools");
  bar->SetDockingStyle(dsNone);
  bar->SetFloatLeft(560);
  bar->SetFloatTop(320);
  Pump();
  TForm* other = CreateForm<TForm>(Application);
  other->SetBounds(300, 400, 200, 100);
  other->Show();
  ShowWindow(Application->Handle(), SW_SHOWNA);
  struct THideAgain {
    ~THideAgain() { ShowWindow(Application->Handle(), SW_HIDE); }
  } hideAgain;
  SetActiveWindow(Form->Handle());
  Pump();
  ASSERT_NE(bar->GetBarControl(), nullptr);
  const HWND floating = bar->GetBarControl()->Handle();
  ASSERT_TRUE(IsWindowVisible(floating));
  TdxBarCustomizingForm* f = Open();
  ASSERT_NE(f, nullptr);
  ASSERT_NE(GetParent(f->Handle()), Form->Handle());
  SetActiveWindow(f->Handle());
  Pump();
  ASSERT_EQ(GetActiveWindow(), f->Handle());
  EXPECT_TRUE(IsWindowVisible(floating));
  Close();
  SetActiveWindow(Form->Handle());
  Pump();
  ASSERT_TRUE(IsWindowVisible(floating));
  SetActiveWindow(other->Handle());
  Pump();
  EXPECT_FALSE(IsWindowVisible(floating));
  delete other;
}

// The dialog hidden and shown again with its manager's form lets the other forms go and holds
// them back again, as its own hide and show do.
TEST_F(CustomizingFormTest, OtherFormsGoFreeWhileTheDialogIsHiddenWithItsForm) {
  TForm* other = CreateForm<TForm>(Application);
  other->SetBounds(300, 300, 200, 100);
  new TdxBarManager(other);
  other->Show();
  Pump();
  TdxBarCustomizingForm* f = Open();
  ASSERT_FALSE(IsWindowEnabled(other->Handle()));
  ShowWindow(Form->Handle(), SW_HIDE);
  Pump();
  EXPECT_FALSE(IsWindowVisible(f->Handle()));
  EXPECT_TRUE(IsWindowEnabled(other->Handle()));
  ShowWindow(Form->Handle(), SW_SHOW);
  Pump();
  EXPECT_TRUE(IsWindowVisible(f->Handle()));
  EXPECT_FALSE(IsWindowEnabled(other->Handle()));
  Close();
  EXPECT_TRUE(IsWindowEnabled(other->Handle()));
  delete other;
}

TEST_F(CustomizingFormTest, ACommandDraggedOntoABarAddsItsLink) {
  TdxBar* bar = AddBar("Standard");
  TdxBarButton* open = AddButton("Open", 0);
  bar->ItemLinks()->AddItemLink(open);
  TdxBarButton* save = AddButton("Save", 0);
  TdxBarCustomizingForm* f = Open();
  f->PageControl->SetActivePage(f->tsItems);
  Pump();
  ASSERT_EQ(f->lbItems->Count(), 2);
  TPoint from = f->lbItems->ClientToScreen(TPoint{40, f->lbItems->ItemRect(1).top + 10});
  TRect target = bar->GetBarControl()->GetItemScreenRect(bar->ItemLinks()->GetLink(0)->Control());
  TPoint to{target.right - 3, (target.top + target.bottom) / 2};
  FDisplay.MoveMouse(from.x, from.y);
  FDisplay.Press();
  FDisplay.MoveMouse(from.x + 10, from.y + 10);
  FDisplay.MoveMouse(to.x - 1, to.y);
  FDisplay.MoveMouse(to.x, to.y);
  FDisplay.Release();
  Pump();
  ASSERT_EQ(bar->ItemLinks()->Count(), 2);
  EXPECT_EQ(bar->ItemLinks()->GetLink(1)->Item(), save);
  EXPECT_FALSE(Manager->IsDragging());
  EXPECT_EQ(GetCapture(), nullptr);
}

// While the dialog is open it holds the mouse for a command or a toolbar carried across the screen;
// otherwise the form does.
TEST_F(CustomizingFormTest, TheDialogHoldsTheMouseWhileSomethingIsCarried) {
  TdxBar* bar = AddBar("Standard");
  bar->ItemLinks()->AddItemLink(AddButton("Open", 0));
  AddButton("Save", 0);
  Pump();
  for (bool customizing : {true, false}) {
    SCOPED_TRACE(customizing);
    TdxBarCustomizingForm* f = customizing ? Open() : nullptr;
    TPoint from;
    if (f) {
      f->PageControl->SetActivePage(f->tsItems);
      Pump();
      from = f->lbItems->ClientToScreen(TPoint{40, f->lbItems->ItemRect(1).top + 10});
    } else {
      RECT w{};
      GetWindowRect(bar->GetBarControl()->Handle(), &w);
      from = TPoint{w.left + 3, (w.top + w.bottom) / 2};
    }
    TRect target = bar->GetBarControl()->GetItemScreenRect(bar->ItemLinks()->GetLink(0)->Control());
    FDisplay.MoveMouse(from.x, from.y);
    FDisplay.Press();
    FDisplay.MoveMouse(from.x + 10, from.y + 10);
    FDisplay.MoveMouse(target.right - 3, target.bottom + 30);
    HWND holder = nullptr;
    AtNextModal([&] {
      holder = GetCapture();
      FDisplay.Key(VK_ESCAPE);
      FDisplay.Release();
    });
    Pump();
    EXPECT_EQ(holder, f ? f->Handle() : Form->Handle());
    EXPECT_EQ(GetCapture(), nullptr);
    if (f) Close();
  }
}

// While customizing, a press beside a toolbar's buttons chooses that toolbar, in the dialog's list
// too; a press on a button leaves the toolbars as they were.
TEST_F(CustomizingFormTest, APressBesideTheButtonsChoosesTheToolbar) {
  TdxBar* standard = AddBar("Standard");
  standard->ItemLinks()->AddItemLink(AddButton("Open", 0));
  TdxBar* format = AddBar("Format");
  format->ItemLinks()->AddItemLink(AddButton("Bold", 0));
  format->SetWholeRow(true);
  Pump();
  TdxBarCustomizingForm* f = Open();
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(standard->IsInSelection());
  ASSERT_FALSE(format->IsInSelection());
  TdxBarControl* w = format->GetBarControl();
  ASSERT_NE(w, nullptr);
  TRect button = w->GetItemScreenRect(format->ItemLinks()->GetLink(0)->Control());
  TPoint beside = w->ClientToScreen(TPoint{w->ClientWidth() - 4, w->ClientHeight() / 2});
  ASSERT_GT(beside.x, button.right);
  struct Case {
    const char* Where;
    TPoint At;
    bool FormatChosen;
  } cases[] = {{"button", TPoint{(button.left + button.right) / 2, (button.top + button.bottom) / 2}, false},
               {"beside", beside, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Where);
    FDisplay.Click(c.At.x, c.At.y);
    Pump();
    EXPECT_EQ(format->IsInSelection(), c.FormatChosen);
    EXPECT_EQ(standard->IsInSelection(), !c.FormatChosen);
    EXPECT_EQ(f->lbBarsList->ItemIndex(), c.FormatChosen ? 1 : 0);
    EXPECT_EQ(w->SelectedControl() != nullptr, !c.FormatChosen);
  }
}

// While the bars are customized the dialog keeps its own keys: Escape closes it from its toolbars
// list or its Close button, and Delete in the toolbars list offers to delete the toolbar. A link
// chosen on a bar takes the two keys for itself until a choice in the list replaces it.
TEST_F(CustomizingFormTest, TheDialogKeepsEscapeAndDeleteUnlessALinkOnABarIsChosen) {
  TdxBar* bar = AddBar("Standard");
  for (const char* name : {"Open", "Save", "Close"}) bar->ItemLinks()->AddItemLink(AddButton(name, 0));
  Pump();
  struct TCase {
    const char* Where;
    bool OnClose;
  } cases[] = {{"toolbars list", false}, {"Close button", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Where);
    TdxBarCustomizingForm* f = Open();
    ASSERT_NE(f, nullptr);
    TWinControl* focus = c.OnClose ? static_cast<TWinControl*>(f->BClose) : f->lbBarsList;
    focus->SetFocus();
    Pump();
    ASSERT_EQ(GetFocus(), focus->Handle());
    FDisplay.Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(CurrentCustomizingForm(), nullptr);
    EXPECT_FALSE(Manager->IsCustomizing());
  }
  TdxBarCustomizingForm* f = Open();
  ASSERT_NE(f, nullptr);
  f->lbBarsList->SetFocus();
  Pump();
  ASSERT_TRUE(f->aDeleteToolBar->Enabled());
  const String question = "Are you sure you want to delete the 'Standard' toolbar?";
  auto deleteInList = [&] {
    Answer(VK_ESCAPE);  // no
    FDisplay.Key(VK_DELETE);
    Pump();
  };
  deleteInList();
  EXPECT_EQ(BoxText, question);
  EXPECT_EQ(Manager->Bars()->Count(), 1);
  EXPECT_EQ(bar->ItemLinks()->Count(), 3);
  // A link chosen on the bar: Delete removes it, Escape climbs from it to its toolbar.
  auto choose = [&](Integer Index) {
    TRect r = bar->GetBarControl()->GetItemScreenRect(bar->ItemLinks()->GetLink(Index)->Control());
    FDisplay.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
    ASSERT_EQ(Manager->GetDesignSelectedLink(), bar->ItemLinks()->GetLink(Index));
  };
  choose(2);
  ASSERT_EQ(GetFocus(), f->lbBarsList->Handle());
  FDisplay.Key(VK_DELETE);
  Pump();
  EXPECT_EQ(bar->ItemLinks()->Count(), 2);
  choose(0);
  FDisplay.Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(CurrentCustomizingForm(), f);
  EXPECT_EQ(Manager->GetDesignSelectedLink(), nullptr);
  EXPECT_TRUE(bar->IsInSelection());
  // A toolbar chosen in the list after a link: the toolbar is what Delete works on, the link is
  // left alone.
  TdxBar* other = AddBar("Format");
  choose(1);
  const Integer entry = f->lbBarsList->Items()->IndexOfObject(other);
  ASSERT_GE(entry, 0);
  TRect r = f->lbBarsList->ItemRect(entry);
  ClickAt(f->lbBarsList, r.left + 40, r.top + 4);
  ASSERT_TRUE(other->IsInSelection());
  EXPECT_EQ(Manager->GetDesignSelectedLink(), nullptr);
  EXPECT_EQ(bar->GetBarControl()->SelectedControl(), nullptr);
  deleteInList();
  EXPECT_EQ(BoxText, "Are you sure you want to delete the 'Format' toolbar?");
  EXPECT_EQ(bar->ItemLinks()->Count(), 2);
  EXPECT_EQ(CurrentCustomizingForm(), f);
}

TEST_F(CustomizingFormTest, TheDialogFollowsTheMainFormShownOrHidden) {
  TdxBarCustomizingForm* f = Open();
  WINDOWPOS pos{};
  pos.flags = SWP_HIDEWINDOW;
  f->FollowMainFormVisibility(pos);
  EXPECT_FALSE(IsWindowVisible(f->Handle()));
  pos.flags = SWP_SHOWWINDOW;
  f->FollowMainFormVisibility(pos);
  EXPECT_TRUE(IsWindowVisible(f->Handle()));
}

TEST_F(CustomizingFormTest, TheManagerGoingTakesTheDialogAlong) {
  int hidden = 0;
  Manager->OnHideCustomizingForm = [&](TObject*) { ++hidden; };
  Open();
  delete Manager;
  Manager = nullptr;
  EXPECT_EQ(CurrentCustomizingForm(), nullptr);
  EXPECT_EQ(hidden, 0);
}

}  // namespace
