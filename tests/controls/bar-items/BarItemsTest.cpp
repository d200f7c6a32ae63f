// Bar items: clicks, captions and hints, categories, visibility, check groups, drop-down menus,
// placement, actions, styles and what the link controls hear.
#include "controls/bars/BarsTestUtil.h"
#include "dxBarDesignController.h"
#include "dxBarEditItems.h"
#include "dxBarExtItems.h"
#include "dxBarHints.h"
#include "dxBarItemControl.h"
#include "dxBarStrs.h"
#include "dxBarSubItems.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A control that writes what it hears into a shared log.
class TRecordingControl : public TdxBarButtonControl {
public:
  TRecordingControl(TdxBarItemLink* ALink, std::vector<String>* ALog, String AName)
      : TdxBarButtonControl(ALink), FLog(ALog), FName(std::move(AName)) {}
  ~TRecordingControl() override { Note("freed"); }
  void CaptionChanged() override { Note("caption"); }
  void EnabledChanged() override { Note("enabled"); }
  void GlyphChanged() override { Note("glyph"); }
  void LargeGlyphChanged() override { Note("large"); }
  void PaintStyleChanged() override { Note("paintstyle"); }
  void WidthChanged() override { Note("width"); }
  void VisibilityChanged() override { Note("visibility"); }
  void RepaintControl() override { Note("repaint"); }
  void ApplyItemStyle() override { Note("style"); }
  void RebuildOwnerBar() override { Note("rebuild"); }
  void DropCachedImage() override { Note("dropimage"); }
  Integer BarControlKind() const override { return 0; }

private:
  void Note(const String& What) { FLog->push_back(FName + ":" + What); }
  std::vector<String>* FLog;
  String FName;
};

// A popup menu stand-in: a component holding a link list.
class TTestMenu : public TComponent, public IdxBarLinksOwner {
public:
  TTestMenu(TComponent* AOwner, TdxBarManager* AManager) : TComponent(AOwner), FLinks(AManager, this) {}
  TComponent* LinksOwnerComponent() override { return this; }
  TdxBarItemLinks* OwnedItemLinks() override { return &FLinks; }

private:
  TdxBarItemLinks FLinks;
};

class BarItemsTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Form = new TForm(nullptr);
    Manager = new TdxBarManager(Form);
  }
  void TearDown() override {
    delete Form;
    TBarsTest::TearDown();
  }
  template <class T = TdxBarButton>
  T* Add(const String& Caption = "") {
    auto* i = static_cast<T*>(Manager->AddItem(T::StaticClass()));
    if (!Caption.empty()) i->SetCaption(Caption);
    return i;
  }
  // An item as the form designer makes it: the form's, so the form's layout holds it.
  template <class T = TdxBarButton>
  T* AddToForm(const String& Caption = "") {
    auto* i = new T(Form);
    i->SetCategory(0);
    if (!Caption.empty()) i->SetCaption(Caption);
    return i;
  }
  TdxBarItemLinks* Bar(Integer Index) {
    while (Manager->Bars()->Count() <= Index) Manager->Bars()->Add();
    return Manager->Bars()->GetBar(Index)->ItemLinks();
  }
  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  std::vector<String> Log;
};

TEST_F(BarItemsTest, ClicksFireTheManagerFirstAndNothingWhenDisabled) {
  TdxBarButton* b = Add("Open");
  Manager->SetOnClickItem([&](TdxBarManager*, TdxBarItem* i) { Log.push_back("manager " + i->Caption()); });
  b->SetOnClick([&](TObject*) { Log.push_back("item"); });
  b->Click();
  EXPECT_EQ(Log, (std::vector<String>{"manager Open", "item"}));
  Log.clear();
  b->SetEnabled(false);
  b->Click();
  b->DirectClick();
  EXPECT_TRUE(Log.empty());

  // A handler's exception goes to the application; the item stays usable.
  b->SetEnabled(true);
  b->SetOnClick([&](TObject*) { throw Exception("boom"); });
  std::vector<String> shown;
  Application->SetOnException([&](TObject*, Exception& E) { shown.push_back(E.Message()); });
  EXPECT_NO_THROW(b->Click());
  EXPECT_EQ(shown, std::vector<String>{"boom"});
  Application->SetOnException(nullptr);
}

TEST_F(BarItemsTest, AnActionRunsOnceWhenItsHandlerIsTheItemsOnClick) {
  auto* a = new TAction(Form);
  Integer runs = 0;
  a->SetOnExecute([&](TObject*) { ++runs; });
  a->SetCaption("&Save");
  TdxBarButton* b = Add();
  b->SetAction(a);
  EXPECT_EQ(b->Caption(), "&Save");
  EXPECT_TRUE(b->OnClick() == a->OnExecute());
  b->Click();
  EXPECT_EQ(runs, 1);

  // A value changed on the item is no longer the action's: later action changes leave it.
  b->SetCaption("Keep");
  a->SetCaption("Other");
  EXPECT_EQ(b->Caption(), "Keep");
  a->SetVisible(false);
  EXPECT_EQ(b->Visible(), ivNever);
  a->SetVisible(true);
  EXPECT_EQ(b->Visible(), ivAlways);
  delete a;
  EXPECT_EQ(b->Action(), nullptr);
}

TEST_F(BarItemsTest, HintsFollowCaptionsMadeFromThem) {
  struct Case {
    const char* OldHint;
    const char* Caption;
    const char* Want;
  } cases[] = {
      {"", "&Open...", "Open"},
      {"Open|Opens a file", "Load", "Load|Opens a file"},
      {"Own words", "Load", "Own words"},
  };
  for (const Case& c : cases) {
    TdxBarButton* b = Add("Open");
    b->SetHint(c.OldHint);
    b->SetCaption(c.Caption);
    EXPECT_EQ(b->Hint(), c.Want) << c.OldHint;
  }
  // A button with a drop-down menu is still a command; a sub-item's caption names its menu only.
  TdxBarButton* split = Add();
  split->SetButtonStyle(bsDropDown);
  split->SetDropDownMenu(new TTestMenu(Form, Manager));
  ASSERT_NE(split->ItemLinks(), nullptr);
  split->SetCaption("&Paste");
  EXPECT_EQ(split->Hint(), "Paste");
  auto* sub = Add<TdxBarSubItem>();
  sub->SetCaption("&Edit");
  EXPECT_EQ(sub->Hint(), "");
}

// A button's style set to the one it has keeps it down; another style lifts it. A sub-menu's bar
// size below 0 is 0.
TEST_F(BarItemsTest, AButtonsStyleLiftsItOnlyWhenItChangesAndASubMenusBarSizeIsNeverNegative) {
  struct TCase {
    TdxBarButtonStyle From, To;
    bool Down;
  } cases[] = {{bsChecked, bsChecked, true},
               {bsChecked, bsDefault, false},
               {bsChecked, bsCheckedDropDown, false},
               {bsCheckedDropDown, bsCheckedDropDown, true},
               {bsCheckedDropDown, bsChecked, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.From << " to " << c.To);
    TdxBarButton* b = Add("Mute");
    b->SetButtonStyle(c.From);
    b->SetDown(true);
    ASSERT_TRUE(b->Down());
    b->SetButtonStyle(c.To);
    EXPECT_EQ(b->ButtonStyle(), c.To);
    EXPECT_EQ(b->Down(), c.Down);
    delete b;
  }
  auto* sub = Add<TdxBarSubItem>("Recent");
  for (auto [set, want] : {std::pair{-5, 0}, {0, 0}, {-1, 0}, {40, 40}}) {
    sub->SetBarSize(set);
    EXPECT_EQ(sub->BarSize(), want) << set;
  }
}

// An action takes over what an item shows; a visibility kept for customizing leaves the action's
// own, and only actions can be filled from an item.
TEST_F(BarItemsTest, AnActionIsFilledFromAnItem) {
  TdxBarButton* b = Add("&Print");
  b->SetButtonStyle(bsChecked);
  b->SetDown(true);
  b->SetEnabled(false);
  b->SetHelpContext(12);
  b->SetHint("Print|Prints the list");
  b->SetImageIndex(3);
  b->SetShortCut(0x4000 | 'P');
  b->SetOnClick([&](TObject*) { Log.push_back("print"); });
  struct Case {
    TdxBarItemVisible Visible;
    bool Was, Want;
  } cases[] = {{ivAlways, false, true}, {ivNever, true, false}, {ivInCustomizing, false, false},
               {ivInCustomizing, true, true}};
  for (const Case& c : cases) {
    TAction a(nullptr);
    a.SetVisible(c.Was);
    b->SetVisible(c.Visible);
    a.Assign(b);
    EXPECT_EQ(a.Visible(), c.Want) << c.Visible << c.Was;
    EXPECT_EQ(a.Caption(), "&Print");
    EXPECT_TRUE(a.Checked());
    EXPECT_FALSE(a.Enabled());
    EXPECT_EQ(a.HelpContext(), 12);
    EXPECT_EQ(a.Hint(), "Print|Prints the list");
    EXPECT_EQ(a.ImageIndex(), 3);
    EXPECT_EQ(a.ShortCut(), 0x4000 | 'P');
    ASSERT_TRUE(a.OnExecute().Assigned());
    a.OnExecute()(&a);
  }
  EXPECT_EQ(Log, std::vector<String>(4, "print"));
  TAction plain(nullptr);
  TdxBarButton* other = Add("Other");
  plain.Assign(other);
  EXPECT_TRUE(plain.Visible());
  EXPECT_FALSE(plain.Checked());
  TFont font;
  EXPECT_THROW(font.Assign(b), EConvertError);
}

// A shortcut first lets the actions bring their items up to date, so an item its action enables
// only when asked takes the shortcut, also inside a drop-down menu.
TEST_F(BarItemsTest, ShortCutsUpdateTheItemsFromTheirActionsFirst) {
  bool ready = false;
  auto* a = new TAction(Form);
  a->SetOnExecute([&](TObject*) { Log.push_back("run"); });
  a->SetOnUpdate([&](TObject* S) { static_cast<TAction*>(S)->SetEnabled(ready); });
  a->SetShortCut(0x4000 | 'R');
  a->SetEnabled(false);
  TdxBarButton* run = Add();
  run->SetAction(a);
  TdxBarButton* owner = Add("More");
  auto* menu = new TTestMenu(Form, Manager);
  menu->OwnedItemLinks()->AddItemLink(run);
  owner->SetDropDownMenu(menu);
  Bar(0)->AddItemLink(run);
  ASSERT_FALSE(run->Enabled());
  struct Case {
    const char* Where;
    std::function<bool()> Press;
  } cases[] = {{"bar", [&] { return Bar(0)->HandleShortCut(0x4000 | 'R'); }},
               {"drop-down", [&] { return owner->HandleShortCut(0x4000 | 'R'); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Where);
    Log.clear();
    ready = true;
    EXPECT_TRUE(c.Press());
    EXPECT_EQ(Log, std::vector<String>{"run"});
    ready = false;
    EXPECT_FALSE(c.Press());
    EXPECT_FALSE(run->Enabled());
  }
}

// At idle the items of the docked bars follow their actions.
TEST_F(BarItemsTest, DockedItemsFollowTheirActionsAtIdle) {
  auto* form = CreateForm<TForm>(Application);
  form->SetBounds(30, 30, 300, 200);
  auto* manager = new TdxBarManager(form);
  bool ready = false;
  int updates = 0;
  auto* a = new TAction(form);
  a->SetOnUpdate([&](TObject* S) {
    ++updates;
    static_cast<TAction*>(S)->SetEnabled(ready);
    static_cast<TAction*>(S)->SetCaption(ready ? "&Go" : "&Wait");
  });
  auto* go = static_cast<TdxBarButton*>(manager->AddItem(TdxBarButton::StaticClass()));
  go->SetAction(a);
  TdxBar* bar = manager->Bars()->Add();
  bar->ItemLinks()->AddItemLink(go);
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  form->Show();
  Pump();
  // The loop's idle step runs once the queue is empty; a posted note lets its wait end.
  bool idled = false;
  Application->SetOnIdle([&](TObject*, bool&) {
    idled = true;
    PostThreadMessage(GetCurrentThreadId(), WM_NULL, 0, 0);
  });
  for (bool r : {true, false}) {
    ready = r;
    idled = false;
    updates = 0;
    for (int i = 0; i < 100 && !idled; ++i) Application->HandleMessage();
    EXPECT_TRUE(idled);
    EXPECT_EQ(go->Enabled(), r);
    EXPECT_EQ(go->Caption(), r ? "&Go" : "&Wait");
    // One site brings the bars up to date, not each of the form's four.
    EXPECT_EQ(updates, 1);
  }
  Application->SetOnIdle(nullptr);
  delete form;
}

TEST_F(BarItemsTest, CategoriesTakeOnlyValidIndexesAndGatherTheirItems) {
  Manager->Categories()->Add("Edit");
  TdxBarButton* a = Add("A");
  TdxBarButton* b = Add("B");
  TdxBarButton* c = Add("C");
  b->SetCategory(1);
  c->SetCategory(Manager->Categories()->Count());
  EXPECT_EQ(c->Category(), 0);
  c->SetCategory(1);
  // The item moved behind the last item of its new category.
  EXPECT_EQ(a->ManagerIndex(), 0);
  EXPECT_LT(b->ManagerIndex(), c->ManagerIndex());
  a->SetCategory(1);
  EXPECT_EQ(a->ManagerIndex(), 2);
}

TEST_F(BarItemsTest, NeverVisibleFreesTheControlsOfEveryBar) {
  TdxBarButton* b = Add("B");
  TdxBarItemLink* l0 = Bar(0)->AddItemLink(b);
  TdxBarItemLink* l1 = Bar(1)->AddItemLink(b);
  new TRecordingControl(l0, &Log, "0");
  new TRecordingControl(l1, &Log, "1");
  b->SetVisible(ivNever);
  EXPECT_EQ(Log, (std::vector<String>{"0:rebuild", "0:visibility", "0:freed", "1:rebuild", "1:visibility", "1:freed"}));
  EXPECT_EQ(l0->Control(), nullptr);
  EXPECT_EQ(l1->Control(), nullptr);
  EXPECT_EQ(Bar(0)->GetShownLinkCount(), 0);
  b->SetVisible(ivAlways);
  EXPECT_EQ(Bar(1)->GetShownLinkCount(), 1);
}

TEST_F(BarItemsTest, ChangesReachTheControlsOfLinksThatDoNotOverrideThem) {
  TdxBarButton* b = Add("B");
  TdxBarItemLink* plain = Bar(0)->AddItemLink(b);
  TdxBarItemLink* own = Bar(0)->AddItemLink(b);
  own->SetUserDefine(TdxBarUserDefines() << udCaption << udGlyph << udPaintStyle << udWidth);
  new TRecordingControl(plain, &Log, "p");
  new TRecordingControl(own, &Log, "o");
  struct Case {
    std::function<void()> Change;
    std::vector<String> Want;
  } cases[] = {
      {[&] { b->SetCaption("C"); }, {"p:caption"}},
      {[&] { b->SetImageIndex(3); }, {"p:dropimage", "p:glyph"}},
      // Drawing on the glyph changes it as a new picture would.
      {[&] { b->Glyph()->Canvas()->SetPixels(0, 0, clRed); }, {"p:dropimage", "p:glyph"}},
      {[&] { b->LargeGlyph()->Canvas()->SetPixels(0, 0, clRed); }, {"p:dropimage", "o:dropimage", "p:large", "o:large"}},
      {[&] { b->SetPaintStyle(psCaptionGlyph); }, {"p:paintstyle"}},
      {[&] { b->SetEnabled(false); }, {"p:dropimage", "p:enabled", "o:dropimage", "o:enabled"}},
      {[&] { b->SetLargeImageIndex(2); }, {"p:dropimage", "o:dropimage", "p:large", "o:large"}},
      {[&] { b->SetShortCut(0x4F); }, {}},  // only menus rebuild for a shortcut
      {[&] { b->SetAlign(iaRight); }, {"p:rebuild", "o:rebuild"}},
  };
  for (Case& c : cases) {
    Log.clear();
    c.Change();
    EXPECT_EQ(Log, c.Want) << (c.Want.empty() ? "" : c.Want.front());
  }
}

TEST_F(BarItemsTest, CheckGroupsReleaseAndKeepTheirButtons) {
  struct Case {
    bool AllowAllUp;
    std::vector<std::pair<Integer, bool>> Steps;
    const char* Want;  // Down of the three buttons
  } cases[] = {
      {false, {{0, true}, {1, true}}, "010"},
      {false, {{1, true}, {1, false}}, "010"},  // the last down button stays down
      {true, {{1, true}, {1, false}}, "000"},
      {true, {{0, true}, {2, true}}, "001"},
  };
  for (const Case& c : cases) {
    TdxBarButton* b[3];
    static Integer group = 0;
    ++group;
    for (auto*& x : b) {
      x = Add();
      x->SetButtonStyle(bsChecked);
      x->SetGroupIndex(group);
    }
    b[2]->SetAllowAllUp(c.AllowAllUp);
    EXPECT_EQ(b[0]->AllowAllUp(), c.AllowAllUp);
    for (auto [i, d] : c.Steps) b[i]->SetDown(d);
    String got;
    for (auto* x : b) got += x->Down() ? "1" : "0";
    EXPECT_EQ(got, c.Want) << c.AllowAllUp;
  }
  // A plain button takes no group and no down state; a click toggles a checkable one first.
  TdxBarButton* plain = Add();
  plain->SetGroupIndex(5);
  plain->SetDown(true);
  EXPECT_EQ(plain->GroupIndex(), 0);
  EXPECT_FALSE(plain->Down());
  TdxBarButton* check = Add();
  check->SetButtonStyle(bsChecked);
  check->SetOnClick([&](TObject*) { Log.push_back(check->Down() ? "down" : "up"); });
  check->Click();
  EXPECT_EQ(Log, std::vector<String>{"down"});
}

// A written layout brings check buttons back down, in a group or not, and their groups still
// release the down button afterwards.
TEST_F(BarItemsTest, CheckButtonsAreReadBackDownAndTheirGroupsStillWork) {
  struct Case {
    const char* Name;
    TdxBarButtonStyle Style;
    Integer Group;
    bool AllowAllUp;
    bool Down;
  } cases[] = {
      {"Alone", bsChecked, 0, false, true},          {"Grouped", bsChecked, 3, false, true},
      {"DropDown", bsCheckedDropDown, 4, false, true}, {"AllUp", bsChecked, 5, true, true},
      {"Up", bsChecked, 6, false, false},            {"Pressed", bsChecked, 6, false, true},
  };
  Form->SetName("ChecksForm");
  Manager->SetName("Bars");
  for (const Case& c : cases) {
    TdxBarButton* b = AddToForm();
    b->SetName(c.Name);
    b->SetButtonStyle(c.Style);
    b->SetGroupIndex(c.Group);
    b->SetAllowAllUp(c.AllowAllUp);
    b->SetDown(c.Down);
  }
  String text = WriteComponentToText(Form);
  std::unique_ptr<TForm> copy(static_cast<TForm*>(ReadComponentFromText(text, nullptr)));
  auto read = [&](const char* Name) { return dynamic_cast<TdxBarButton*>(copy->FindComponent(Name)); };
  for (const Case& c : cases) {
    TdxBarButton* b = read(c.Name);
    ASSERT_NE(b, nullptr) << c.Name;
    EXPECT_EQ(b->ButtonStyle(), c.Style) << c.Name;
    EXPECT_EQ(b->GroupIndex(), c.Group) << c.Name;
    EXPECT_EQ(b->AllowAllUp(), c.AllowAllUp) << c.Name;
    EXPECT_EQ(b->Down(), c.Down) << c.Name << "\n" << text;
  }
  read("Up")->SetDown(true);
  EXPECT_FALSE(read("Pressed")->Down());
  read("Up")->SetDown(false);
  EXPECT_TRUE(read("Up")->Down());
}

TEST_F(BarItemsTest, RecursiveDropDownMenusAndToolbarSeparatorsAreRefused) {
  TdxBarButton* b = Add("B");
  auto* first = new TTestMenu(Form, Manager);
  auto* menu = new TTestMenu(Form, Manager);
  b->SetDropDownMenu(first);
  TdxBarButton* inner = Add("Inner");
  inner->SetDropDownMenu(menu);
  menu->OwnedItemLinks()->AddItemLink(Add("X"));
  menu->OwnedItemLinks()->AddItemLink(b);
  // menu holds b itself; a menu holding inner reaches b through inner's menu.
  for (TTestMenu* m : {menu}) {
    try {
      b->SetDropDownMenu(m);
      ADD_FAILURE() << "accepted";
    } catch (Exception& E) {
      EXPECT_EQ(E.Message(), "You cannot create recursive menus");
    }
  }
  auto* outer = new TTestMenu(Form, Manager);
  outer->OwnedItemLinks()->AddItemLink(inner);
  EXPECT_THROW(b->SetDropDownMenu(outer), Exception);
  EXPECT_EQ(b->DropDownMenu(), first);
  delete first;
  EXPECT_EQ(b->DropDownMenu(), nullptr);

  TdxBarSeparator* sep = Add<TdxBarSeparator>();
  try {
    Bar(0)->AddItemLink(sep);
    ADD_FAILURE() << "accepted";
  } catch (Exception& E) {
    EXPECT_EQ(E.Message(), "A separator item cannot be placed on the specified toolbar");
  }
  EXPECT_EQ(Bar(0)->Count(), 0);
  EXPECT_EQ(menu->OwnedItemLinks()->AddItemLink(sep)->Item(), sep);
}

// A kind that shows pictures from a list of its own instead of the manager's.
class TOwnPicturesButton : public TdxBarButton {
public:
  using TdxBarButton::TdxBarButton;
  TCustomImageList* ManagerImages() const override { return Pictures; }
  TCustomImageList* Pictures = nullptr;
};

TEST_F(BarItemsTest, AnItemsListImageComesFromTheImagesItAnswers) {
  auto list = [&](Integer Count) {
    auto* l = new TImageList(Form);
    TBitmap pic;
    pic.SetSize(16, 16);
    for (Integer i = 0; i < Count; ++i) l->Add(&pic, nullptr);
    return l;
  };
  Manager->SetImages(list(1));
  auto* own = new TOwnPicturesButton(Form);
  own->Pictures = list(3);
  struct Case {
    const char* Name;
    TdxBarItem* Item;
    Integer Index;
    bool Has;
  } cases[] = {{"manager's first", Add(), 0, true},
               {"past the manager's", Add(), 2, false},
               {"none", Add(), -1, false},
               {"own third", own, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Item->SetImageIndex(c.Index);
    EXPECT_EQ(c.Item->HasListImage(), c.Has);
  }
  EXPECT_EQ(Add()->ManagerImages(), Manager->Images());
}

// A kind with a style for its caption and one for its frame besides the item's own.
class TThreeStyleButton : public TdxBarButton {
public:
  using TdxBarButton::TdxBarButton;
  Integer StyleSlotCount() const override { return 3; }
};

TEST_F(BarItemsTest, EachKindKeepsAsManyStylesAsItAnswers) {
  struct Case {
    const char* Name;
    TdxBarItem* Item;
    Integer Slots;
  } cases[] = {{"button", Add(), 1}, {"edit", Add<TdxBarEdit>(), 2}, {"own kind", new TThreeStyleButton(Form), 3}};
  auto* style = new TcxStyle(Form);
  style->SetColor(clRed);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Item->StyleSlotCount(), c.Slots);
    EXPECT_EQ(c.Item->StylesData()->StyleCount(), c.Slots);
    // The last slot takes a style and gives its colour to the controls.
    c.Item->StylesData()->SetStyle(c.Slots - 1, style);
    EXPECT_EQ(c.Item->GetStyleValues(c.Slots - 1).Color, clRed);
    EXPECT_EQ(c.Item->GetStyleValues(c.Slots).Color, clDefault);
  }
}

TEST_F(BarItemsTest, StylesRegisterOnceAndReportTheStrongerChange) {
  TdxBarItemStylesData data(2);
  std::vector<Integer> kinds;
  data.OnChange = [&](Integer k) { kinds.push_back(k); };
  auto* style = new TcxStyle(Form);
  data.SetStyle(0, style);
  data.SetStyle(1, style);
  EXPECT_EQ(style->ListenerCount(), 1);
  data.SetStyle(0, nullptr);
  EXPECT_EQ(style->ListenerCount(), 1);

  kinds.clear();
  style->SetColor(clRed);
  EXPECT_EQ(kinds, std::vector<Integer>{0});
  style->SetColor(TColor(0x0000FF));  // the same red as a number: no change
  EXPECT_EQ(kinds, std::vector<Integer>{0});

  // Colour and font changed together: only the font change is told.
  kinds.clear();
  data.BeginUpdate(true);
  data.NotifyChange(0);
  data.NotifyChange(1);
  data.NotifyChange(0);
  data.BeginUpdate(false);
  EXPECT_EQ(kinds, std::vector<Integer>{1});
  data.SetStyle(1, nullptr);
  EXPECT_EQ(style->ListenerCount(), 0);
}

// Styles data that notes what its styles tell it.
class TNotedStylesData : public TdxBarItemStylesData {
public:
  using TdxBarItemStylesData::TdxBarItemStylesData;
  void StyleChanged(TcxCustomStyle* AStyle) override {
    Log.push_back("changed");
    TdxBarItemStylesData::StyleChanged(AStyle);
  }
  void StyleRemoved(TcxCustomStyle* AStyle) override {
    Log.push_back("removed");
    TdxBarItemStylesData::StyleRemoved(AStyle);
  }
  std::vector<String> Log;
};

// A style's change and its end reach the data's own handlers, which refresh or empty every slot
// holding it in one update.
TEST_F(BarItemsTest, AStylesChangeAndEndReachTheStylesDataHandlers) {
  TNotedStylesData data(2);
  std::vector<Integer> kinds;
  data.OnChange = [&](Integer k) { kinds.push_back(k); };
  auto* style = new TcxStyle(Form);
  data.SetStyle(0, style);
  data.SetStyle(1, style);
  kinds.clear();
  style->SetColor(clRed);
  EXPECT_EQ(data.Log, std::vector<String>{"changed"});
  EXPECT_EQ(kinds, std::vector<Integer>{0});
  kinds.clear();
  delete style;
  EXPECT_EQ(data.Log, (std::vector<String>{"changed", "removed"}));
  EXPECT_EQ(data.GetStyle(0), nullptr);
  EXPECT_EQ(data.GetStyle(1), nullptr);
  EXPECT_LE(kinds.size(), 1u);
}

// A colour given another way but the same on screen (a system colour, then its RGB value) is no
// change; another RGB value is one.
TEST_F(BarItemsTest, AStyleColourOfTheSameRGBIsNoChange) {
  using TSetter = void (TcxStyle::*)(TColor);
  const struct {
    const char* Name;
    TSetter Set;
    TColor System;
  } cases[] = {{"colour", &TcxStyle::SetColor, clBtnFace}, {"text colour", &TcxStyle::SetTextColor, clWindowText}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TdxBarItemStylesData data(1);
    std::vector<Integer> kinds;
    data.OnChange = [&](Integer k) { kinds.push_back(k); };
    auto* style = new TcxStyle(Form);
    data.SetStyle(0, style);
    (style->*c.Set)(c.System);
    EXPECT_EQ(kinds, std::vector<Integer>{0});
    const TColor rgb = TColor(ColorToRGB(c.System));
    ASSERT_NE(rgb, c.System);
    (style->*c.Set)(rgb);
    EXPECT_EQ(kinds, std::vector<Integer>{0});
    (style->*c.Set)(TColor(rgb ^ 0x000001));
    EXPECT_EQ(kinds, (std::vector<Integer>{0, 0}));
    data.SetStyle(0, nullptr);
    delete style;
  }
}

// A static's control of a program's own kind: it counts the times it takes its item's style.
class TStyleCountingControl : public TdxBarStaticControl {
public:
  using TdxBarStaticControl::TdxBarStaticControl;
  int Taken = 0;
  void ApplyItemStyle() override {
    ++Taken;
    TdxBarStaticControl::ApplyItemStyle();
  }
};

// A control a program makes itself for a link takes its item's style once, before its first
// measure or paint reads it; later style changes take it again.
TEST_F(BarItemsTest, AControlMadeStraightForALinkTakesItsItemsStyleOnceWhole) {
  auto* item = Add<TdxBarStatic>("Ready");
  auto* style = new TcxStyle(Form);
  style->SetColor(clYellow);
  item->SetStyle(style);
  const std::tuple<const char*, std::function<void(TdxBarItemControl*)>, TColor> firstUses[] = {
      {"measured", [](TdxBarItemControl* c) { c->RowTextHeight(); }, clAqua},
      {"painted", [](TdxBarItemControl* c) { c->BackgroundBrush(); }, clLime},
  };
  for (const auto& [use, firstUse, next] : firstUses) {
    SCOPED_TRACE(use);
    auto* c = new TStyleCountingControl(Bar(0)->AddItemLink(item));
    firstUse(c);
    EXPECT_EQ(1, c->Taken);
    EXPECT_NE(nullptr, c->BackgroundBrush());
    c->RowTextHeight();
    EXPECT_EQ(1, c->Taken);
    style->SetColor(next);
    EXPECT_EQ(2, c->Taken);
  }
}

TEST_F(BarItemsTest, AFontStyleRecreatesTheControlsAndAColourOnlyRepaints) {
  TdxBarButton* b = Add("B");
  TdxBarItemLink* l = Bar(0)->AddItemLink(b);
  new TRecordingControl(l, &Log, "c");
  auto* style = new TcxStyle(Form);
  b->SetStyle(style);
  Log.clear();
  style->SetColor(clBlue);
  EXPECT_EQ(Log, (std::vector<String>{"c:style", "c:repaint"}));
  Log.clear();
  style->Font()->SetSize(14);
  // Recreating needs a window to show in; without one the old control goes.
  EXPECT_EQ(Log, (std::vector<String>{"c:freed"}));
}

TEST_F(BarItemsTest, ShortCutsReachTheItemOrItsDropDownMenu) {
  TdxBarButton* b = Add("B");
  TdxBarButton* inner = Add("Inner");
  auto* menu = new TTestMenu(Form, Manager);
  menu->OwnedItemLinks()->AddItemLink(inner);
  b->SetDropDownMenu(menu);
  inner->SetShortCut(0x4000 | 'S');
  inner->SetOnClick([&](TObject*) { Log.push_back("inner"); });
  EXPECT_FALSE(b->HandleShortCut(0));
  EXPECT_TRUE(b->HandleShortCut(0x4000 | 'S'));
  EXPECT_EQ(Log, std::vector<String>{"inner"});
  b->SetEnabled(false);
  EXPECT_FALSE(b->HandleShortCut(0x4000 | 'S'));
}

TEST_F(BarItemsTest, WindowItemsTellNewTextsOnce) {
  auto* w = Add<TdxBarWindowItem>();
  Integer changes = 0;
  w->SetOnChange([&](TObject*) { ++changes; });
  w->SetText("a");
  w->SetText("a");
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(w->IsClickable());
}

TEST_F(BarItemsTest, DefaultCaptionsAndPlainCaptions) {
  EXPECT_EQ(Add<TdxBarButton>()->DefaultCaption(), "New Button");
  EXPECT_EQ(Add<TdxBarSeparator>()->DefaultCaption(), "New Separator");
  EXPECT_EQ(Add<TdxBarLabel>()->DefaultCaption(), "New Item");
  EXPECT_EQ(Add("&Save As...")->PlainCaption(), "Save As");
  EXPECT_TRUE(Add<TdxBarLabel>()->ShowCaption());
}

// The form writes the items without a category, the manager those with one; both come back.
TEST_F(BarItemsTest, ItemsAreWrittenWithOrWithoutACategoryAndReadBack) {
  Form->SetName("ItemsForm");
  Manager->SetName("Bars");
  struct Case {
    const char* Name;
    Integer Category;
  } cases[] = {{"Filed", 0}, {"Loose", -1}};
  for (const Case& c : cases) {
    auto* b = new TdxBarButton(Form);
    b->SetName(c.Name);
    b->SetCaption(c.Name);
    b->SetCategory(c.Category);
    EXPECT_EQ(b->HasParent(), c.Category >= 0) << c.Name;
    EXPECT_EQ(b->GetParentComponent(), c.Category >= 0 ? Manager : nullptr) << c.Name;
  }
  String text = WriteComponentToText(Form);
  std::unique_ptr<TForm> copy(static_cast<TForm*>(ReadComponentFromText(text, nullptr)));
  TdxBarManager* m = FindOwnedBarManager(copy.get());
  ASSERT_NE(m, nullptr);
  for (const Case& c : cases) {
    auto* b = dynamic_cast<TdxBarButton*>(copy->FindComponent(c.Name));
    ASSERT_NE(b, nullptr) << c.Name << "\n" << text;
    EXPECT_EQ(b->Caption(), c.Name);
    EXPECT_EQ(b->Category(), c.Category);
    EXPECT_EQ(b->BarManager(), m);
  }
}

// An item keeps its action and its style through a written layout.
TEST_F(BarItemsTest, AnItemsActionAndStyleAreWrittenAndReadBack) {
  for (const char* name : {"Action", "Align", "Caption", "Category", "Description", "Enabled", "HelpContext", "Hint",
                           "KeyTip", "MergeKind", "MergeOrder", "Style", "ScreenTip", "Visible", "OnDestroy"})
    EXPECT_NE(TdxBarItem::StaticClass()->FindProp(name), nullptr) << name;
  // The classes a form with actions and styles names, as the program registers them.
  RegisterClasses({TActionList::StaticClass(), TAction::StaticClass(), TcxStyleRepository::StaticClass(),
                   TcxStyle::StaticClass()});
  Form->SetName("ActionsForm");
  Manager->SetName("Bars");
  auto* list = new TActionList(Form);
  list->SetName("Actions");
  auto* open = new TAction(Form);
  open->SetName("OpenAction");
  open->SetActionList(list);
  auto* styles = new TcxStyleRepository(Form);
  styles->SetName("Styles");
  auto* bold = static_cast<TcxStyle*>(styles->NewStyle(TcxStyle::StaticClass()));
  bold->SetName("Bold");
  bold->SetColor(clRed);
  TdxBarButton* b = AddToForm("Open");
  b->SetName("OpenButton");
  b->SetAction(open);
  b->SetStyle(bold);
  String text = WriteComponentToText(Form);
  std::unique_ptr<TForm> copy(static_cast<TForm*>(ReadComponentFromText(text, nullptr)));
  auto* read = dynamic_cast<TdxBarButton*>(copy->FindComponent("OpenButton"));
  ASSERT_NE(read, nullptr) << text;
  EXPECT_EQ(read->Action(), copy->FindComponent("OpenAction")) << text;
  EXPECT_EQ(read->Style(), copy->FindComponent("Bold")) << text;
}

// A written item lists its properties in the order they are published, so layouts read the same
// as those written before.
TEST_F(BarItemsTest, AWrittenItemListsItsPropertiesInTheirPublishedOrder) {
  RegisterClasses({TcxStyleRepository::StaticClass(), TcxStyle::StaticClass(),
                   TdxBarScreenTipRepository::StaticClass(), TdxBarScreenTip::StaticClass()});
  Form->SetName("OrderForm");
  Manager->SetName("Bars");
  auto* styles = new TcxStyleRepository(Form);
  styles->SetName("Styles");
  auto* bold = static_cast<TcxStyle*>(styles->NewStyle(TcxStyle::StaticClass()));
  bold->SetName("Bold");
  auto* tips = new TdxBarScreenTipRepository(Form);
  tips->SetName("Tips");
  TdxBarScreenTip* tip = tips->Items()->Add();
  TdxBarButton* b = AddToForm("Ordered");
  b->SetName("OrderedButton");
  b->SetKeyTip("O");
  b->SetMergeKind(mkNone);
  b->SetMergeOrder(2);
  b->SetStyle(bold);
  b->SetScreenTip(tip);
  b->SetVisible(ivInCustomizing);
  String text = WriteComponentToText(Form);
  size_t from = text.find("object OrderedButton");
  ASSERT_NE(from, String::npos) << text;
  String item = text.substr(from, text.find("\n    end", from) - from);
  size_t last = 0;
  for (const char* name : {"Caption", "KeyTip", "MergeKind", "MergeOrder", "Style", "ScreenTip", "Visible"}) {
    size_t at = item.find(String("\n      ") + name + " = ");
    ASSERT_NE(at, String::npos) << name << "\n" << item;
    EXPECT_GT(at, last) << name << " out of order\n" << item;
    last = at;
  }
}

// OnClick is streamed only with the kinds a click is meant for.
TEST_F(BarItemsTest, OnlyTheClickableKindsPublishOnClick) {
  struct Case {
    TClass Kind;
    bool Publishes;
  } cases[] = {{TdxBarButton::StaticClass(), true},          {TdxBarLargeButton::StaticClass(), true},
               {TdxBarStatic::StaticClass(), true},          {TdxBarEdit::StaticClass(), true},
               {TdxBarCombo::StaticClass(), true},           {TdxBarSubItem::StaticClass(), true},
               {TdxBarListItem::StaticClass(), true},        {TdxBarLabel::StaticClass(), false},
               {TdxBarSeparator::StaticClass(), false},      {TdxBarWindowItem::StaticClass(), false},
               {TdxBarControlContainerItem::StaticClass(), false}};
  for (const Case& c : cases)
    EXPECT_EQ(c.Kind->FindProp("OnClick") != nullptr, c.Publishes) << c.Kind->ClassName;
  EXPECT_EQ(TdxBarItem::StaticClass()->FindProp("OnClick"), nullptr);
}

// An item's own visibility, stored beside the action it follows, comes back as it was written.
TEST_F(BarItemsTest, AnItemsOwnVisibilityBesideItsActionIsReadBack) {
  RegisterClasses({TActionList::StaticClass(), TAction::StaticClass()});
  struct Case {
    bool ActionVisible;
    TdxBarItemVisible Visible;
  } cases[] = {{true, ivNever}, {true, ivInCustomizing}, {true, ivAlways}, {false, ivNever}, {false, ivInCustomizing}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "action visible " << c.ActionVisible << ", item " << c.Visible);
    std::unique_ptr<TForm> form(new TForm(nullptr));
    form->SetName("ActionsForm");
    auto* manager = new TdxBarManager(form.get());
    manager->SetName("Bars");
    auto* list = new TActionList(form.get());
    list->SetName("Actions");
    auto* action = new TAction(form.get());
    action->SetName("HideAction");
    action->SetActionList(list);
    action->SetVisible(c.ActionVisible);
    auto* b = new TdxBarButton(form.get());
    b->SetCategory(0);
    b->SetName("HideButton");
    b->SetAction(action);
    b->SetVisible(c.Visible);
    String text = WriteComponentToText(form.get());
    form.reset();
    std::unique_ptr<TForm> copy(static_cast<TForm*>(ReadComponentFromText(text, nullptr)));
    auto* read = dynamic_cast<TdxBarButton*>(copy->FindComponent("HideButton"));
    ASSERT_NE(read, nullptr) << text;
    ASSERT_EQ(read->Action(), copy->FindComponent("HideAction")) << text;
    EXPECT_EQ(read->Visible(), c.Visible) << text;
  }
}

// A kind that gives its own action link: its items keep their captions when the action's changes.
class TCaptionKeepingLink : public TdxBarItemActionLink {
public:
  using TdxBarItemActionLink::TdxBarItemActionLink;
  void SetCaption(const String&) override {}
};

const TdxBarItemActionLinkClassRec CaptionKeepingLinkClass{
    "TCaptionKeepingLink", [](TdxBarItem* AClient) -> TdxBarItemActionLink* { return new TCaptionKeepingLink(AClient); }};

class TCaptionKeepingButton : public TdxBarButton {
public:
  using TdxBarButton::TdxBarButton;
  const TdxBarItemActionLinkClassRec* ActionLinkClass() const override { return &CaptionKeepingLinkClass; }
};

TEST_F(BarItemsTest, AKindsOwnActionLinkDecidesWhatTheItemTakesFromItsAction) {
  struct Case {
    const char* Name;
    TdxBarItem* Item;
    const char* CaptionAfter;
  } cases[] = {{"plain", new TdxBarButton(Form), "Save All"}, {"own link", new TCaptionKeepingButton(Form), "Save"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TAction a(nullptr);
    a.SetCaption("Save");
    c.Item->SetAction(&a);
    EXPECT_EQ(c.Item->Caption(), "Save");
    a.SetCaption("Save All");
    EXPECT_EQ(c.Item->Caption(), c.CaptionAfter);
    c.Item->SetAction(nullptr);
  }
}

// While customizing, an item answers for its links: how many, which item follows, who goes with it.
TEST_F(BarItemsTest, AnItemAnswersForItsLinksWhileCustomizing) {
  TdxBarButton* a = Add("A");
  TdxBarButton* b = Add("B");
  TdxBarButton* c = Add("C");
  TdxBarButton* lone = Add("Lone");
  TdxBarItemLink* a0 = Bar(0)->AddItemLink(a);
  TdxBarItemLink* b0 = Bar(0)->AddItemLink(b);
  TdxBarItemLink* a1 = Bar(1)->AddItemLink(a);
  Bar(2)->AddItemLink(c);
  Bar(2)->AddItemLink(c);
  TdxBarItemLink* single = Bar(3)->AddItemLink(lone);
  struct Case {
    TdxBarItem* Item;
    bool Complex;
    IdxBarSelectableItem* Next;
  } cases[] = {{a, true, b}, {b, false, a}, {c, true, nullptr}, {Add("None"), false, nullptr}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Item->Caption());
    EXPECT_EQ(k.Item->IsComplex(), k.Complex);
    EXPECT_EQ(k.Item->NextSelectable(), k.Next);
  }
  // The form goes with every item of its manager, named once.
  std::vector<TPersistent*> masters;
  a->GetMasterObjects(masters);
  b->GetMasterObjects(masters);
  EXPECT_EQ(masters, std::vector<TPersistent*>{Form});

  // Selecting or unselecting the item repaints every control of its links.
  new TRecordingControl(a0, &Log, "0");
  new TRecordingControl(a1, &Log, "1");
  a->InvalidateObject();
  a->SelectionChanged();
  EXPECT_EQ(Log, (std::vector<String>{"0:repaint", "1:repaint", "0:repaint", "1:repaint"}));

  // An action chosen on the customizing link reaches the link of an item shown once.
  TdxBarDesignController* d = GetBarDesignController();
  b0->SetBeginGroup(true);
  d->SetCustomizingContext(Manager, nullptr, b0, Bar(0));
  a->ExecuteCustomizationAction(dxBarAction::baBeginGroup);
  lone->ExecuteCustomizationAction(dxBarAction::baBeginGroup);
  EXPECT_FALSE(a0->BeginGroupField());
  EXPECT_FALSE(a1->BeginGroupField());
  EXPECT_TRUE(single->BeginGroupField());
  // ... but not when that link is the object chosen last: it has its own say.
  b0->SetBeginGroup(false);
  d->RememberLastSelected(single);
  lone->ExecuteCustomizationAction(dxBarAction::baBeginGroup);
  EXPECT_TRUE(single->BeginGroupField());
  d->RememberLastSelected(nullptr);
  d->ClearCustomizingContext();
}

// A kind that notes each manager it is given, with the caption it has by then.
class TManagerNotingButton : public TdxBarButton {
  VC_DECLARE_CLASS(TManagerNotingButton, TdxBarButton)
public:
  using TdxBarButton::TdxBarButton;
  void BarManagerAssigned() override { Given.emplace_back(BarManager(), Caption()); }
  std::vector<std::pair<TdxBarManager*, String>> Given;
};

VC_IMPLEMENT_CLASS(TManagerNotingButton) {}

TEST_F(BarItemsTest, AnItemHearsOfTheManagerThatReadItOrTookIt) {
  RegisterClasses({TManagerNotingButton::StaticClass()});
  std::unique_ptr<TForm> f(static_cast<TForm*>(ReadComponentFromText(
      "object F: TForm\n  object M: TdxBarManager\n    object B: TManagerNotingButton\n      Caption = 'Open'\n"
      "      Category = 0\n    end\n  end\nend\n",
      nullptr)));
  auto* read = dynamic_cast<TManagerNotingButton*>(f->FindComponent("B"));
  ASSERT_NE(read, nullptr);
  TdxBarManager* m = dynamic_cast<TdxBarManager*>(f->FindComponent("M"));
  using Given = std::vector<std::pair<TdxBarManager*, String>>;
  // Once, after the item's values were read.
  EXPECT_EQ(read->Given, (Given{{m, "Open"}}));
  EXPECT_EQ(read->BarManager(), m);

  // Taken in code by the manager of another form, twice: each time it hears.
  auto* b = new TManagerNotingButton(Form);
  b->SetCaption("Save");
  b->SetParentComponent(m);
  b->SetParentComponent(m);
  EXPECT_EQ(b->Given, (Given{{m, "Save"}, {m, "Save"}}));
  EXPECT_EQ(b->ManagerIndex(), m->GetItemCount() - 1);
  EXPECT_EQ(Manager->ItemList().IndexOf(b), -1);
  EXPECT_THROW(b->SetParentComponent(Form), EInvalidCast);
  b->SetParentComponent(Manager);
}

// A kind that takes only the action's hint, whatever the action offers.
class THintOnlyButton : public TdxBarButton {
public:
  using TdxBarButton::TdxBarButton;
  void ActionChange(TObject* Sender, bool CheckDefaults) override {
    Calls.push_back(CheckDefaults);
    if (auto* a = dynamic_cast<TCustomAction*>(Sender)) SetHint(a->Hint());
  }
  std::vector<bool> Calls;
};

TEST_F(BarItemsTest, AKindDecidesWhatItTakesFromANewAction) {
  auto* b = new THintOnlyButton(Form);
  b->SetCaption("Mine");
  TAction a(nullptr);
  a.SetCaption("Save");
  a.SetHint("Saves the list");
  a.SetEnabled(false);
  b->SetAction(&a);
  EXPECT_EQ(b->Calls, std::vector<bool>{false});
  EXPECT_EQ(b->Caption(), "Mine");
  EXPECT_EQ(b->Hint(), "Saves the list");
  EXPECT_TRUE(b->Enabled());
  b->SetAction(nullptr);
}

// An edit kind with a third style slot of its own.
class TThreeStyleEdit : public TdxBarEdit {
  VC_DECLARE_CLASS(TThreeStyleEdit, TdxBarEdit)
public:
  explicit TThreeStyleEdit(TComponent* AOwner) : TdxBarEdit(AOwner) {}
  Integer StyleSlotCount() const override { return 3; }
};
VC_IMPLEMENT_CLASS(TThreeStyleEdit) {}

// An item made with new or through its class, of a library kind or a descendant, joins the
// manager its owner holds, else the first manager there is, and has the style slots its kind
// names.
TEST_F(BarItemsTest, AnItemJoinsItsOwnersManagerOrTheFirstOneAndHasItsKindsStyleSlots) {
  auto* bare = new TForm(nullptr);  // holds no manager
  auto* other = new TForm(nullptr);
  auto* later = new TdxBarManager(other);
  using TMake = std::function<TdxBarItem*(TComponent*)>;
  struct TKind {
    const char* Name;
    TMake Make;
    Integer Slots;
  } kinds[] = {
      {"button with new", [](TComponent* O) -> TdxBarItem* { return new TdxBarButton(O); }, 1},
      {"button through its class",
       [](TComponent* O) { return static_cast<TdxBarItem*>(TdxBarButton::StaticClass()->NewComponent(O)); }, 1},
      {"edit with new", [](TComponent* O) -> TdxBarItem* { return new TdxBarEdit(O); }, 2},
      {"descendant with new", [](TComponent* O) -> TdxBarItem* { return new TThreeStyleEdit(O); }, 3},
      {"descendant through its class",
       [](TComponent* O) { return static_cast<TdxBarItem*>(TThreeStyleEdit::StaticClass()->NewComponent(O)); }, 3},
  };
  struct TOwner {
    const char* Name;
    TComponent* Owner;
    TdxBarManager* Want;
  } owners[] = {{"its manager's form", Form, Manager}, {"another manager's form", other, later},
                {"a form without one", bare, Manager}};
  for (const TKind& k : kinds)
    for (const TOwner& o : owners) {
      SCOPED_TRACE(testing::Message() << k.Name << ", owned by " << o.Name);
      TdxBarItem* item = k.Make(o.Owner);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->BarManager(), o.Want);
      ASSERT_GT(o.Want->GetItemCount(), 0);
      EXPECT_EQ(o.Want->GetItem(o.Want->GetItemCount() - 1), item);
      ASSERT_NE(item->StylesData(), nullptr);
      EXPECT_EQ(item->StylesData()->StyleCount(), k.Slots);
      // every slot holds a style of its own
      std::vector<TcxStyle*> styles;
      for (Integer i = 0; i < k.Slots; ++i) {
        styles.push_back(new TcxStyle(o.Owner));
        item->StylesData()->SetStyle(i, styles.back());
      }
      for (Integer i = 0; i < k.Slots; ++i) EXPECT_EQ(item->StylesData()->GetStyle(i), styles[i]) << i;
      delete item;
      for (TcxStyle* st : styles) delete st;
    }
  delete other;
  delete bare;
}

}  // namespace
