// Keyboard navigation and key tips: Alt and F10 enter navigation on the form's root, key tips are
// made unique, typed characters narrow and run them, Escape climbs, Tab and the arrows walk the
// parts of the bars.
#include "dxBarAccessibility.h"
#include "BarsTestUtil.h"
#include "dxBarItem.h"
#include "ExtCtrls.h"
#include "KeyboardLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// Keeps the key-tip windows it was asked for: text, base point and whether they were shown.
class TRecordingKeyTipWindows : public IdxBarKeyTipWindowsManager {
public:
  struct TTip {
    String Text;
    TPoint Base;
    bool Enabled;
  };
  void AddKeyTipWindow(const String& AText, TPoint ABasePoint, TObject*& AWindow, bool AEnabled, Byte, Byte) override {
    AWindow = new TObject;
    Windows[AWindow] = TTip{AText, ABasePoint, AEnabled};
    ++Added;
  }
  void RemoveKeyTipWindow(TObject* AWindow) override {
    auto it = Windows.find(AWindow);
    if (it == Windows.end()) throw Exception("not held");
    delete AWindow;
    Windows.erase(it);
  }
  void ShowKeyTipWindows() override { ++Shows; }
  // The texts on screen, sorted.
  std::vector<String> Texts() const {
    std::vector<String> r;
    for (auto& [w, t] : Windows) r.push_back(t.Text);
    std::sort(r.begin(), r.end());
    return r;
  }
  ~TRecordingKeyTipWindows() override {
    for (auto& [w, t] : Windows) delete w;
  }
  std::map<TObject*, TTip> Windows;
  int Added = 0, Shows = 0;
};

// The form's navigation root as the ribbon gives one: its dock sites below it, the main menu as
// the default part, and key-tip windows of its own.
class TFormRootHelper : public TdxBarAccessibilityHelper {
public:
  TFormRootHelper(TForm* AForm, TdxBarManager* AManager, TRecordingKeyTipWindows* AWindows)
      : TdxBarAccessibilityHelper(AForm), FManager(AManager), FWindows(AWindows) {}
  bool KeyTipWindowsManager(IdxBarKeyTipWindowsManager*& M) override {
    M = FWindows;
    return true;
  }
  TdxBarManager* OwnerBarManager() override { return FManager; }
  TdxBarAccessibilityHelper* DefaultNavigationObject() override {
    return FManager->GetMainMenuBar()->GetBarControl()->AccessibilityHelper();
  }
  TcxAccessibilityHelper* ChildAccessibility(Integer I) override {
    return I == 0 ? FManager->Bars()->GetDockControl(dsTop)->AccessibilityHelper() : nullptr;
  }
  Integer ChildObjectCount() override { return 1; }
  Integer IndexOfChild(TcxAccessibilityHelper* C) override { return C == ChildAccessibility(0) ? 0 : -1; }
  bool ShowsKeyTip() override { return true; }

private:
  TdxBarManager* FManager;
  TRecordingKeyTipWindows* FWindows;
};

class BarKeyboardNavigationTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(20, 20, 500, 240);
    Manager = new TdxBarManager(Form);
    MainMenu = AddBar({Button("File", "&File"), Button("Format", "F&ormat"), Button("Find", "Fi&nd"),
                       Button("Edit", "&Edit")});
    MainMenu->SetIsMainMenu(true);
    Tools = AddBar({Button("Cut", "Cut"), Button("Copy", "Copy"), Button("Paste", "Paste")});
    Form->Show();
    Pump();
    Root = new TFormRootHelper(Form, Manager, &Windows);
    Root->_AddRef();
    SetBarRootAccessibilityProvider([this](HWND W) -> TdxBarAccessibilityHelper* {
      return UseRoot && W == Form->Handle() ? Root : nullptr;
    });
  }
  void TearDown() override {
    SetBarRootAccessibilityProvider(nullptr);
    if (auto* n = GetBarNavigationController()) n->CancelKeyTips();
    delete Form;
    Root->OwnerObjectDestroyed();
    Root->_Release();
    TBarsTest::TearDown();
  }
  TdxBarButton* Button(const char* Name, const char* Caption) {
    auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
    b->SetName(Name);
    b->SetCaption(Caption);
    b->SetOnClick([this, Name](TObject*) { Clicks.push_back(Name); });
    return b;
  }
  TdxBar* AddBar(std::initializer_list<TdxBarItem*> Items) {
    TdxBar* bar = Manager->Bars()->Add();
    bar->SetDockingStyle(dsTop);
    for (TdxBarItem* i : Items) bar->ItemLinks()->AddItemLink(i);
    bar->SetVisible(true);
    return bar;
  }
  void Keys(std::initializer_list<std::pair<UINT, bool>> Sequence) {
    for (auto [key, down] : Sequence) {
      if (down)
        FDisplay.KeyDown(key);
      else
        FDisplay.KeyUp(key);
      Pump();
    }
  }
  void Press(UINT Key) { Keys({{Key, true}, {Key, false}}); }
  TdxBarNavigationController* Nav() const { return GetBarNavigationController(); }
  TdxBarItemControl* ControlOf(TdxBar* Bar, Integer I) const { return Bar->ItemLinks()->GetShownLink(I)->Control(); }
  TdxBarAccessibilityHelper* HelperOf(TdxBar* Bar, Integer I) const { return ControlOf(Bar, I)->AccessibilityHelper(); }
  String CurrentName() const {
    TdxBarAccessibilityHelper* h = Nav()->CurrentObject();
    auto* item = dynamic_cast<TdxBarItemControlAccessibilityHelper*>(h);
    return item && item->ItemControl() ? item->ItemControl()->Item()->Name() : String("(none)");
  }

  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBar *MainMenu = nullptr, *Tools = nullptr;
  TRecordingKeyTipWindows Windows;
  TFormRootHelper* Root = nullptr;
  bool UseRoot = true;
  std::vector<String> Clicks;
};

TEST(BarKeyTips, EqualTipsAreNumberedAndATipThatBeginsAnotherGetsAOne) {
  struct Case {
    std::vector<String> In, Out;
  } cases[] = {
      {{"Y", "Y", "Y"}, {"Y1", "Y2", "Y3"}},
      {std::vector<String>(12, "Y"),
       {"Y01", "Y02", "Y03", "Y04", "Y05", "Y06", "Y07", "Y08", "Y09", "Y10", "Y11", "Y12"}},
      {{"F", "FA"}, {"F1", "FA"}},
      {{"FA", "F", "B"}, {"FA", "F1", "B"}},
      {{"F", "F", "FA"}, {"F1", "F2", "FA"}},
      {{"A", "B"}, {"A", "B"}},
  };
  for (const Case& c : cases) {
    TdxBarKeyTipDataList list;
    for (const String& t : c.In) {
      TdxBarKeyTipInfo info;
      info.KeyTip = t;
      list.push_back(std::make_unique<TdxBarKeyTipData>(info));
    }
    MakeKeyTipsUnique(list);
    std::vector<String> out;
    for (auto& k : list) out.push_back(k->KeyTipText());
    EXPECT_EQ(out, c.Out) << c.In.size() << " tips from " << c.In[0];
  }
}

// A part of its own choosing answers its key tip text or the whole tip; the collected tip is that answer.
class TOwnTextHelper : public TdxBarAccessibilityHelper {
public:
  using TdxBarAccessibilityHelper::TdxBarAccessibilityHelper;
  String OwnKeyTip() override { return "A"; }
  String KeyTipText() override { return "Q"; }
};

class TOwnDataHelper : public TdxBarAccessibilityHelper {
public:
  using TdxBarAccessibilityHelper::TdxBarAccessibilityHelper;
  String OwnKeyTip() override { return "A"; }
  std::unique_ptr<TdxBarKeyTipData> CreateKeyTipData() override {
    TdxBarKeyTipInfo info;
    info.KeyTip = "D";
    return std::make_unique<TdxBarKeyTipData>(info);
  }
};

TEST(BarKeyTips, ATipCollectedForAPartIsTheOneItsOwnClassMakes) {
  TObject owner;
  struct Case {
    TdxBarAccessibilityHelper* Helper;
    const char* Text;
  } cases[] = {{new TOwnTextHelper(&owner), "Q"}, {new TOwnDataHelper(&owner), "D"}};
  for (const Case& c : cases) {
    TdxBarAccessibilityHelperRef hold(c.Helper);
    TdxBarKeyTipDataList list;
    c.Helper->AddOwnKeyTip(list);
    ASSERT_EQ(list.size(), 1u) << c.Text;
    EXPECT_EQ(list[0]->KeyTipText(), c.Text);
    c.Helper->OwnerObjectDestroyed();
  }
}

TEST_F(BarKeyboardNavigationTest, AKeyTipComesFromTheKeyTipTheShortCutTheAcceleratorOrIsY) {
  auto* b = static_cast<TdxBarButton*>(Manager->GetItemByName("Cut"));
  struct Case {
    const char* Caption;
    TShortCut ShortCut;
    const char* KeyTip;
    const char* Want;
  } cases[] = {
      {"Cut", 0, "", "Y"},
      {"C&ut", 0, "", "U"},
      {"Cut && Paste", 0, "", "Y"},
      {"&\xc3\xa4rger", 0, "", "\xc3\x84"},
      {"C&ut", scCtrl | 'X', "", "X"},
      {"C&ut", scCtrl | scShift | 'X', "", "U"},
      {"C&ut", scCtrl | 'X', "Zq", "Zq"},
      {"Cut", 0, "ABCD", "ABC"},
  };
  for (const Case& c : cases) {
    b->SetCaption(c.Caption);
    b->SetShortCut(c.ShortCut);
    b->SetKeyTip(c.KeyTip);
    Pump();
    EXPECT_EQ(HelperOf(Tools, 0)->KeyTipText(), c.Want) << c.Caption << " " << c.KeyTip;
  }
}

// Alt pressed and released alone selects the main menu and shows key tips; held 500 ms it shows
// them while held; with another key between it does nothing; F10 only with UseF10ForMenu and no
// modifier.
TEST_F(BarKeyboardNavigationTest, AltAndF10EnterNavigationOnlyAlone) {
  struct Case {
    const char* Name;
    std::vector<std::pair<UINT, bool>> Keys;
    int Wait;
    bool UseF10;
    bool Active, Tips;
  } cases[] = {
      {"alt alone", {{VK_MENU, true}, {VK_MENU, false}}, 0, true, true, true},
      {"alt held", {{VK_MENU, true}}, 500, true, false, true},
      {"alt held shorter", {{VK_MENU, true}}, 499, true, false, false},
      {"alt and a key", {{VK_MENU, true}, {'X', true}, {'X', false}, {VK_MENU, false}}, 0, true, false, false},
      {"f10", {{VK_F10, true}, {VK_F10, false}}, 0, true, true, true},
      {"f10 switched off", {{VK_F10, true}, {VK_F10, false}}, 0, false, false, false},
      {"shift f10", {{VK_SHIFT, true}, {VK_F10, true}, {VK_F10, false}, {VK_SHIFT, false}}, 0, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Manager->SetUseF10ForMenu(c.UseF10);
    for (auto [key, down] : c.Keys) {
      if (down)
        FDisplay.KeyDown(key);
      else
        FDisplay.KeyUp(key);
      Pump();
    }
    if (c.Wait) {
      AdvanceClock(c.Wait);
      Pump();
    }
    EXPECT_EQ(GetActiveBarControl() == MainMenu->GetBarControl(), c.Active);
    EXPECT_EQ(Nav()->KeyboardNavigating(), c.Active);
    EXPECT_EQ(Windows.Texts().size(), c.Tips ? 7u : 0u);
    for (UINT key : {VK_MENU, VK_F10, VK_SHIFT}) FDisplay.KeyUp(key);
    Pump();
    Nav()->LeaveKeyboardNavigation();
    if (TCustomdxBarControl* a = GetActiveBarControl()) a->DeactivateBar();
    Pump();
    ASSERT_TRUE(Windows.Windows.empty());
  }
}

// A panel of the form carries its own manager with a toolbar and holds the focus: Alt alone and
// F10 still select the form's main menu, whose manager has the navigation root, with or without a
// root of the form's own.
TEST_F(BarKeyboardNavigationTest, MenuKeysPassAPanelsToolbarManagerForTheFormsMainMenu) {
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(20, 120, 300, 100);
  auto* inner = new TdxBarManager(panel);
  auto* rename = static_cast<TdxBarButton*>(inner->AddItem(TdxBarButton::StaticClass()));
  rename->SetCaption("&Rename");
  TdxBar* panelBar = inner->Bars()->Add();
  panelBar->SetDockingStyle(dsTop);
  panelBar->ItemLinks()->AddItemLink(rename);
  panelBar->SetVisible(true);
  auto* box = new TPanel(panel);
  box->SetParent(panel);
  box->SetBounds(10, 60, 60, 20);
  Pump();
  struct Case {
    const char* Name;
    bool FormRoot;
    UINT Key;
  } cases[] = {{"alt, main menu root", false, VK_MENU},
               {"f10, main menu root", false, VK_F10},
               {"alt, the form's root", true, VK_MENU}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    UseRoot = c.FormRoot;
    box->SetFocus();
    Pump();
    ASSERT_EQ(GetFocus(), box->Handle());
    Press(c.Key);
    EXPECT_TRUE(Nav()->KeyboardNavigating());
    EXPECT_EQ(GetActiveBarControl(), MainMenu->GetBarControl());
    EXPECT_EQ(Windows.Texts().size(), c.FormRoot ? 7u : 0u);
    Nav()->LeaveKeyboardNavigation();
    if (TCustomdxBarControl* a = GetActiveBarControl()) a->DeactivateBar();
    Pump();
  }
}

// The key tips of the form: the accelerators, equal ones numbered, Y for those without.
TEST_F(BarKeyboardNavigationTest, TheFormsKeyTipsAreUniqueAndTypingNarrowsThenRuns) {
  Keys({{VK_MENU, true}, {VK_MENU, false}});
  EXPECT_EQ(Windows.Texts(), (std::vector<String>{"E", "F", "N", "O", "Y1", "Y2", "Y3"}));
  Press('Y');
  EXPECT_EQ(Windows.Texts(), (std::vector<String>{"Y1", "Y2", "Y3"}));
  EXPECT_EQ(Nav()->KeyTipFilter(), "Y");
  // Nothing starts with YX: a beep, and the tips stay.
  Press('X');
  EXPECT_EQ(Windows.Texts().size(), 3u);
  Press('2');
  EXPECT_EQ(Clicks, std::vector<String>{"Copy"});
  EXPECT_TRUE(Windows.Windows.empty());
  EXPECT_FALSE(Nav()->KeyboardNavigating());
}

// A command run from its key tip gives the keys back to the form, wherever its item is: no bar
// stays active for the menu key that showed the tips, and the next arrow selects nothing.
TEST_F(BarKeyboardNavigationTest, ACommandRunFromItsKeyTipLeavesNoBarActive) {
  struct Case {
    std::vector<UINT> Typed;
    const char* Ran;
  } cases[] = {{{'F'}, "File"}, {{'Y', '2'}, "Copy"}, {{'Y', '3'}, "Paste"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Ran);
    Clicks.clear();
    Keys({{VK_MENU, true}, {VK_MENU, false}});
    ASSERT_EQ(GetActiveBarControl(), MainMenu->GetBarControl());
    for (UINT key : c.Typed) Press(key);
    EXPECT_EQ(Clicks, std::vector<String>{c.Ran});
    EXPECT_EQ(GetActiveBarControl(), nullptr);
    Press(VK_RIGHT);
    EXPECT_EQ(Nav()->CurrentObject(), nullptr);
    EXPECT_EQ(GetActiveBarControl(), nullptr);
    if (TCustomdxBarControl* a = GetActiveBarControl()) a->DeactivateBar();
    Pump();
  }
}

// A letter beyond A-Z narrows the tips by the character it types, as matching compares it: the
// two tips beginning with it stay, and the next key runs one.
TEST_F(BarKeyboardNavigationTest, ANonAsciiLetterNarrowsByItsCharacter) {
  Manager->GetItemByName("Cut")->SetCaption("&\xc3\xa4rger");
  Manager->GetItemByName("Copy")->SetCaption("&\xc3\x84pfel");
  Pump();
  HKL us = ActivateKeyboardLayout(LoadKeyboardLayout("00000407", 0), 0);
  Keys({{VK_MENU, true}, {VK_MENU, false}});
  ASSERT_EQ(Windows.Texts().size(), 7u);
  Press(VK_OEM_7);
  EXPECT_EQ(Windows.Texts(), (std::vector<String>{"\xc3\x84" "1", "\xc3\x84" "2"}));
  Press('2');
  ActivateKeyboardLayout(us, 0);
  EXPECT_EQ(Clicks, std::vector<String>{"Copy"});
}

// Escape at the form's level ends the key tips and navigation.
TEST_F(BarKeyboardNavigationTest, EscapeAtTheTopLevelEndsKeyTips) {
  Keys({{VK_MENU, true}, {VK_MENU, false}});
  ASSERT_FALSE(Windows.Windows.empty());
  Press(VK_ESCAPE);
  EXPECT_TRUE(Windows.Windows.empty());
  EXPECT_FALSE(Nav()->KeyTipsShown());
}

// A press of the mouse ends navigation and its key tips.
TEST_F(BarKeyboardNavigationTest, AMousePressEndsNavigation) {
  Keys({{VK_MENU, true}, {VK_MENU, false}});
  ASSERT_TRUE(Nav()->KeyTipsShown());
  ClickAt(Form, 200, 200);
  EXPECT_FALSE(Nav()->KeyTipsShown());
  EXPECT_FALSE(Nav()->KeyboardNavigating());
  EXPECT_TRUE(Windows.Windows.empty());
}

// Navigation and its key tips end as the form loses the activation to another form or program.
TEST_F(BarKeyboardNavigationTest, LosingTheActivationEndsNavigation) {
  auto* other = CreateForm<TForm>(Application);
  other->SetBounds(300, 300, 100, 80);
  for (bool program : {false, true}) {
    SCOPED_TRACE(program ? "the program" : "another form");
    SetActiveWindow(Form->Handle());
    Pump();
    Keys({{VK_MENU, true}, {VK_MENU, false}});
    ASSERT_TRUE(Nav()->KeyTipsShown());
    if (program) {
      SendMessage(Form->Handle(), WM_ACTIVATEAPP, FALSE, 0);
    } else {
      other->Show();
      SetActiveWindow(other->Handle());
    }
    Pump();
    EXPECT_FALSE(Nav()->KeyTipsShown());
    EXPECT_FALSE(Nav()->KeyboardNavigating());
    EXPECT_TRUE(Windows.Windows.empty());
    SendMessage(Form->Handle(), WM_ACTIVATEAPP, TRUE, 0);
  }
  delete other;
}

// While a modal window holds the form disabled, the keys are that window's: the form's key tips
// and its navigation take none of them, and take them again once the form is given back.
TEST_F(BarKeyboardNavigationTest, AFormHeldByAModalWindowGivesItsKeyTipsNoKeys) {
  for (const char* level : {"key tips", "a bar chosen"}) {
    SCOPED_TRACE(level);
    const bool tips = String(level) == "key tips";
    Keys({{VK_MENU, true}, {VK_MENU, false}});
    if (!tips) Press(VK_RIGHT);
    ASSERT_EQ(Nav()->KeyTipsShown(), tips);
    const String chosen = CurrentName();
    EnableWindow(Form->Handle(), FALSE);
    for (UINT key : {UINT('Y'), UINT('2'), UINT(VK_RIGHT), UINT(VK_TAB), UINT(VK_ESCAPE)}) Press(key);
    EXPECT_TRUE(Clicks.empty());
    EXPECT_EQ(Nav()->KeyTipsShown(), tips);
    EXPECT_EQ(CurrentName(), chosen);
    EnableWindow(Form->Handle(), TRUE);
    if (tips) {
      Press('Y');
      Press('2');
      EXPECT_EQ(Clicks, std::vector<String>{"Copy"});
    } else {
      Press(VK_RIGHT);
      EXPECT_NE(CurrentName(), chosen);
    }
    Nav()->LeaveKeyboardNavigation();
    if (TCustomdxBarControl* a = GetActiveBarControl()) a->DeactivateBar();
    Pump();
    Clicks.clear();
  }
}

// Arrows and Tab walk the parts: Right along the bar round its end, Tab on across the bars of the
// site and round the whole tree, Shift+Tab back.
TEST_F(BarKeyboardNavigationTest, TabAndArrowsWalkTheParts) {
  UseRoot = false;  // the main menu is the root: no key tips
  Keys({{VK_MENU, true}, {VK_MENU, false}});
  ASSERT_EQ(GetActiveBarControl(), MainMenu->GetBarControl());
  EXPECT_TRUE(Windows.Windows.empty());
  struct Step {
    std::vector<UINT> Keys;
    const char* Want;
  } steps[] = {
      {{VK_RIGHT}, "File"},  {{VK_RIGHT}, "Format"}, {{VK_LEFT}, "File"},   {{VK_LEFT}, "Edit"},
      {{VK_TAB}, "Cut"},     {{VK_TAB}, "Copy"},     {{VK_TAB}, "Paste"},   {{VK_TAB}, "File"},
      {{VK_SHIFT, VK_TAB}, "Paste"},
  };
  for (const Step& s : steps) {
    for (UINT k : s.Keys) FDisplay.KeyDown(k);
    for (auto it = s.Keys.rbegin(); it != s.Keys.rend(); ++it) FDisplay.KeyUp(*it);
    Pump();
    EXPECT_EQ(CurrentName(), s.Want) << s.Keys.back();
  }
  EXPECT_TRUE(Clicks.empty());
}

// An arrow across a bar leaves it for the nearest part of the neighbouring bar: Up from the main
// menu to the toolbar over it and back; on side bars Up and Down walk the bar round its end, Right
// and Left go over to the bar beside it.
TEST_F(BarKeyboardNavigationTest, ArrowsAcrossABarReachTheNeighbouringBar) {
  UseRoot = false;
  TdxBar* left = AddBar({Button("A1", "A1"), Button("A2", "A2"), Button("A3", "A3")});
  left->SetDockingStyle(dsLeft);
  TdxBar* right = AddBar({Button("B1", "B1"), Button("B2", "B2")});
  right->SetDockingStyle(dsLeft);
  right->SetRow(1);
  Pump();
  ASSERT_TRUE(left->GetBarControl()->IsVertical());
  ASSERT_LT(HelperOf(left, 0)->Bounds().right, HelperOf(right, 0)->Bounds().left);
  Keys({{VK_MENU, true}, {VK_MENU, false}});
  struct Step {
    TdxBar* StartBar;  // null: go on from where the last step ended
    Integer StartItem;
    UINT Key;
    const char* Want;
  } steps[] = {
      {MainMenu, 0, VK_UP, "Cut"},   {nullptr, 0, VK_DOWN, "File"},
      {left, 0, VK_DOWN, "A2"},      {nullptr, 0, VK_RIGHT, "B2"},   {nullptr, 0, VK_LEFT, "A2"},
      {nullptr, 0, VK_UP, "A1"},     {nullptr, 0, VK_UP, "A3"},      {right, 0, VK_LEFT, "A1"},
  };
  for (const Step& s : steps) {
    if (s.StartBar) Nav()->ChangeSelectedObject(false, HelperOf(s.StartBar, s.StartItem));
    String from = CurrentName();
    Press(s.Key);
    EXPECT_EQ(CurrentName(), s.Want) << "from " << from << " key " << s.Key;
  }
  EXPECT_TRUE(Clicks.empty());
}

// Ctrl+Tab belongs to the bars, not to navigation.
TEST_F(BarKeyboardNavigationTest, CtrlTabIsNoNavigationKey) {
  struct Case {
    UINT Key;
    bool Ctrl;
    bool Want;
  } cases[] = {{VK_TAB, false, true}, {VK_TAB, true, false}, {VK_LEFT, true, true}, {'A', false, false}};
  for (const Case& c : cases) {
    if (c.Ctrl) FDisplay.KeyDown(VK_CONTROL);
    Pump();
    EXPECT_EQ(TdxBarNavigationController::IsArrowOrTab(static_cast<Word>(c.Key)), c.Want) << c.Key << " " << c.Ctrl;
    if (c.Ctrl) FDisplay.KeyUp(VK_CONTROL);
    Pump();
  }
}

// A helper whose owner goes is forgotten: the controller never holds a dead part.
TEST_F(BarKeyboardNavigationTest, APartWhoseOwnerGoesIsForgotten) {
  Keys({{VK_MENU, true}, {VK_MENU, false}});
  ASSERT_TRUE(Nav()->KeyTipsShown());
  // The mark of a toolbar is a part the controller keeps itself.
  MainMenu->GetBarControl()->DeactivateBar();
  Nav()->ChangeSelectedObject(false, Tools->GetBarControl()->MarkAccessibilityHelper());
  ASSERT_EQ(Nav()->NavObject(), Tools->GetBarControl()->MarkAccessibilityHelper());
  ASSERT_EQ(Nav()->NavObjectParent(), Tools->GetBarControl()->AccessibilityHelper());
  delete Form;
  Form = nullptr;
  EXPECT_EQ(Nav()->NavObject(), nullptr);
  EXPECT_EQ(Nav()->CurrentObject(), nullptr);
  // The root going takes its key tips with it.
  Root->OwnerObjectDestroyed();
  EXPECT_FALSE(Nav()->KeyTipsShown());
  EXPECT_TRUE(Windows.Windows.empty());
}

}  // namespace
