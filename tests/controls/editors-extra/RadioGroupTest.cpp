// The radio group: the mapping between values, item indexes and texts, columns and rows, keys
// between the buttons, checking by click, focus and code, read-only groups, the tab order,
// streaming, the radio button's hot and pressed marks, registration, and pictures of the looks.
#include "cxRadioGroup.h"
#include "Streaming.h"

#include <map>

#include "ExtCtrls.h"
#include "Menus.h"
#include "controls/editors/EditorsTestUtil.h"
#include "cxEdit.h"
#include "dxSkinsLookAndFeelPainter.h"
#include "dxSkinsUnits.h"
#include "dxThemeManager.h"

namespace {

class RadioGroupTest : public TEditorsTest {
public:
  void SetUp() override {
    TEditorsTest::SetUp();
    delete DefaultStyleController;
    DefaultStyleController = nullptr;
    InitializeSkinUnits();
    InitializecxEdit();
    InitializecxRadioGroup();
    Form = NewForm(640, 420);
    Form->SetColor(clWhite);
  }
  void TearDown() override {
    for (TForm* F : FForms) delete F;
    FForms.clear();
    FinalizecxRadioGroup();
    FinalizecxEdit();
    FinalizeSkinUnits();
    TEditorsTest::TearDown();
  }
  TcxRadioGroup* Group(std::initializer_list<const char*> captions, int columns = 1, int x = 10, int y = 10) {
    auto* g = new TcxRadioGroup(Form);
    g->AfterConstruction();
    g->SetParent(Form);
    g->SetBounds(x, y, 185, 105);
    g->SetCaption("Choice");
    g->Properties()->SetColumns(columns);
    for (const char* c : captions) g->Properties()->Items()->Add()->SetCaption(c);
    g->SetOnClick([this](TObject*) { ++Clicks; });
    g->Properties()->OnChange = [this](TObject*) { ++Changes; };
    g->Properties()->OnEditValueChanged = [this](TObject*) { ++ValueChanges; };
    Pump();
    return g;
  }
  void ClickOn(TControl* C, int X = -1, int Y = -1) {
    POINT p{X < 0 ? 6 : X, Y < 0 ? C->Height() / 2 : Y};
    ClientToScreen(static_cast<TWinControl*>(C)->Handle(), &p);
    FDisplay.Click(p.x, p.y);
    Pump();
  }
  void ResetCounts() { Clicks = Changes = ValueChanges = 0; }
  TForm* Form = nullptr;
  int Clicks = 0, Changes = 0, ValueChanges = 0;
};

TEST_F(RadioGroupTest, ValuesIndexesAndTextsMapBothWays) {
  TcxRadioGroup* g = Group({"A", "B", "C"});
  TcxCustomRadioGroupProperties* p = g->Properties();
  p->Items()->Items(1)->SetValue(Variant(2));
  struct {
    Variant value;
    int index;
  } cases[] = {{Variant("C"), 2}, {Variant(2), 1}, {Variant("c"), -1}, {Null(), -1}, {Variant("A"), 0},
               {Variant("2"), 1}, {Variant("not a number"), -1}};
  for (auto& c : cases) EXPECT_EQ(p->ItemIndexOfValue(c.value), c.index) << VarToStr(c.value);
  EXPECT_EQ(VarToStr(p->ValueOfItemIndex(0)), "A") << "an item without a value stands for its caption";
  EXPECT_TRUE(VarIsNull(p->ValueOfItemIndex(-1)));
  EXPECT_EQ(p->DisplayTextOfValue(Variant(2), true), "B");
  EXPECT_EQ(p->DisplayTextOfValue(Variant("zzz"), true), "") << "the default caption";
  // an item with an empty caption and no value is the one for Null
  p->Items()->Add()->SetCaption("");
  EXPECT_EQ(p->ItemIndexOfValue(Null()), 3);
  // equal values: the first item wins both ways
  p->Items()->Items(2)->SetValue(Variant(2));
  EXPECT_EQ(p->ItemIndexOfValue(Variant(2)), 1);
  EXPECT_TRUE(p->DisplayValuesEqual(Variant(2), Variant("B")) == false);
  EXPECT_TRUE(p->DisplayValuesEqual(Variant(2), Variant(2.0)));
}

TEST_F(RadioGroupTest, ARadioButtonTakesSkinsAndAnswersItsLookAndFeel) {
  auto* b = new TcxRadioButton(Form);
  b->SetParent(Form);
  EXPECT_TRUE(ClassSupportsSkins(TcxRadioButton::StaticClass()));
  auto* host = dynamic_cast<IcxLookAndFeelHost*>(static_cast<TObject*>(b));
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->LookAndFeel(), b->LookAndFeel());
}

// Collections and settings of a program's own kinds, which note what they make.
class TNotedButtonItems : public TcxButtonGroupItems {
public:
  explicit TNotedButtonItems(TPersistent* AOwner) : TcxButtonGroupItems(AOwner, TcxButtonGroupItem::StaticClass()) {}
};
class TNotedRadioItems : public TcxRadioGroupItems {
public:
  using TcxRadioGroupItems::TcxRadioGroupItems;
};
class TNotedButtonGroupProperties : public TcxCustomButtonGroupProperties {
public:
  using TcxCustomButtonGroupProperties::TcxCustomButtonGroupProperties;
  TcxButtonGroupItems* CreateItems() override {
    ++Made;
    return new TNotedButtonItems(this);
  }
  int Made = 0;
};
class TNotedRadioGroupProperties : public TcxRadioGroupProperties {
public:
  using TcxRadioGroupProperties::TcxRadioGroupProperties;
  TcxButtonGroupItems* CreateItems() override {
    ++Made;
    return new TNotedRadioItems(this);
  }
  int Made = 0;
};
class TNotedRadioGroup : public TcxRadioGroup {
public:
  using TcxRadioGroup::TcxRadioGroup;
  TcxCustomEditProperties* CreateProperties() override { return new TNotedRadioGroupProperties(this); }
};

// The settings' item slot decides the collection: a kind of the program's own has its own
// collection, made once, and a group showing such settings makes a button for each of its items.
TEST_F(RadioGroupTest, TheSettingsItemSlotDecidesTheCollection) {
  TNotedButtonGroupProperties plain(nullptr);
  TNotedRadioGroupProperties radio(nullptr);
  const struct {
    const char* Name;
    TcxCustomButtonGroupProperties* Properties;
    const int* Made;
    bool (*OwnKind)(TcxButtonGroupItems*);
  } cases[] = {
      {"button group", &plain, &plain.Made,
       [](TcxButtonGroupItems* i) { return dynamic_cast<TNotedButtonItems*>(i) != nullptr; }},
      {"radio group", &radio, &radio.Made,
       [](TcxButtonGroupItems* i) { return dynamic_cast<TNotedRadioItems*>(i) != nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(c.OwnKind(c.Properties->Items()));
    c.Properties->Items()->Add();
    c.Properties->SetColumns(2);
    EXPECT_EQ(c.Properties->Items()->Count(), 1);
    EXPECT_EQ(*c.Made, 1);
  }
  auto* g = new TNotedRadioGroup(Form);
  g->AfterConstruction();
  g->SetParent(Form);
  g->SetBounds(10, 10, 185, 105);
  for (const char* caption : {"one", "two"}) g->Properties()->Items()->Add()->SetCaption(caption);
  Pump();
  auto* p = dynamic_cast<TNotedRadioGroupProperties*>(g->Properties());
  ASSERT_NE(p, nullptr);
  EXPECT_NE(dynamic_cast<TNotedRadioItems*>(p->Items()), nullptr);
  EXPECT_EQ(p->Made, 1);
  EXPECT_EQ(g->Buttons().size(), 2u);
}

TEST_F(RadioGroupTest, ColumnsAndRows) {
  TcxRadioGroup* g = Group({});
  TcxCustomRadioGroupProperties* p = g->Properties();
  EXPECT_EQ(p->ColumnCount(), 1);
  EXPECT_EQ(p->RowsNeeded(), 0);
  EXPECT_EQ(p->SupportedOperations(), 0x079F);
  p->SetColumns(0);
  EXPECT_EQ(p->Columns(), 1);
  p->SetColumns(-4);
  EXPECT_EQ(p->Columns(), 1);
  for (const char* c : {"a", "b", "c", "d"}) p->Items()->Add()->SetCaption(c);
  EXPECT_EQ(p->SupportedOperations(), 0x07BF);
  p->SetColumns(3);
  EXPECT_EQ(p->ColumnCount(), 3) << "the radio group keeps the empty third column";
  EXPECT_EQ(p->RowsNeeded(), 2);
  p->SetColumns(9);
  EXPECT_EQ(p->ColumnCount(), 4) << "one column per item at most";
  // the plain button group drops columns that would stay empty
  TcxCustomButtonGroupProperties plain(nullptr);
  for (const char* c : {"a", "b", "c", "d"}) static_cast<TcxButtonGroupItem*>(plain.Items()->Add())->SetCaption(c);
  plain.SetColumns(3);
  EXPECT_EQ(plain.ColumnCount(), 2);
  EXPECT_EQ(plain.RowsNeeded(), 2);
}

// A copy made for showing a sample is of the source's own class, without owner; a button group's
// copy shows three sample items in three columns, and the source keeps its own.
TEST_F(RadioGroupTest, ASampleCopyOfTheSettingsIsOfTheSameClass) {
  struct {
    const char* name;
    TcxCustomEditProperties* (*make)();
  } cases[] = {
      {"group box", []() -> TcxCustomEditProperties* { return new TcxCustomGroupBoxProperties(nullptr); }},
      {"button group", []() -> TcxCustomEditProperties* { return new TcxCustomButtonGroupProperties(nullptr); }},
      {"radio group", []() -> TcxCustomEditProperties* { return new TcxRadioGroupProperties(nullptr); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TcxCustomEditProperties> source(c.make());
    auto* group = dynamic_cast<TcxCustomButtonGroupProperties*>(source.get());
    if (group) {
      static_cast<TcxButtonGroupItem*>(group->Items()->Add())->SetCaption("own");
      group->SetColumns(2);
    }
    std::unique_ptr<TcxCustomEditProperties> copy(source->CreateOfSameClass());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ClassType(), source->ClassType());
    if (!group) continue;
    auto* sample = dynamic_cast<TcxCustomButtonGroupProperties*>(copy.get());
    ASSERT_NE(sample, nullptr);
    ASSERT_EQ(sample->Items()->Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sample->Items()->Items(i)->Caption(), String(1, char('A' + i)));
    EXPECT_EQ(sample->Columns(), 3);
    ASSERT_EQ(group->Items()->Count(), 1);
    EXPECT_EQ(group->Columns(), 2);
  }
}

// The plain button group makes no button windows: its items still come and go, it lays their
// pictures out, and it answers keys and paints without a window per item.
TEST_F(RadioGroupTest, APlainButtonGroupKeepsItsItemsWithoutButtonWindows) {
  auto* g = new TcxCustomButtonGroup(Form);
  g->AfterConstruction();
  g->SetParent(Form);
  g->SetBounds(10, 10, 185, 105);
  TcxButtonGroupItems* items = g->GroupProperties()->Items();
  for (const char* c : {"a", "b", "c"}) static_cast<TcxButtonGroupItem*>(items->Add())->SetCaption(c);
  g->GroupProperties()->SetColumns(2);
  delete items->Items(0);
  static_cast<TcxButtonGroupItem*>(items->Add())->SetCaption("d");
  g->SetEnabled(false);
  g->SetEnabled(true);
  g->Invalidate();
  Pump();
  EXPECT_EQ(g->ButtonCount(), 0);
  ASSERT_EQ(g->GroupViewInfo()->ButtonCount(), 3);
  EXPECT_EQ(g->GroupViewInfo()->GroupButton(2)->Caption, "d");
  EXPECT_EQ(g->GroupViewInfo()->GroupButton(2)->Column, 1);
  EXPECT_EQ(g->FocusedButtonIndex(), -1);
  Word key = VK_DOWN;
  g->DoEditKeyDown(key, TShiftState{});
  EXPECT_EQ(key, VK_DOWN);
  delete g;
}

TEST_F(RadioGroupTest, ButtonsFillColumnsTopToBottomWithEqualRows) {
  TcxRadioGroup* g = Group({"one", "two", "three", "four", "five"}, 2);
  ASSERT_EQ(g->ButtonCount(), 5);
  TcxButtonGroupViewInfo* v = g->GroupViewInfo();
  const TRect client = v->ClientRect;
  struct {
    int column, row;
  } expected[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}};
  const int rowH = (client.bottom - client.top) / 3;
  const int colW = (g->Width() - 6 - client.left - (g->Width() - client.right)) / 2;
  for (int i = 0; i < 5; ++i) {
    TcxGroupBoxButtonViewInfo* b = v->GroupButton(i);
    EXPECT_EQ(b->Column, expected[i].column) << i;
    EXPECT_EQ(b->Row, expected[i].row) << i;
    EXPECT_EQ(b->Bounds.bottom - b->Bounds.top, rowH) << i;
    EXPECT_EQ(b->Bounds.right - b->Bounds.left, colW) << i;
    EXPECT_EQ(b->Bounds.left, client.left + 6 + b->Column * colW) << i;
    // the child window sits where its view info says
    TWinControl* w = g->Buttons()[static_cast<size_t>(i)];
    EXPECT_EQ(w->Left(), b->Bounds.left) << i;
    EXPECT_EQ(w->Top(), b->Bounds.top) << i;
    EXPECT_EQ(g->RadioButton(i)->Caption(), g->Properties()->Items()->Items(i)->Caption());
  }
  // the spare height is split above and below the rows
  const int spare = (client.bottom - client.top) % 3;
  EXPECT_EQ(v->GroupButton(0)->Bounds.top, client.top + spare / 2);
  // removing and adding single items keeps one window per item
  delete g->Properties()->Items()->Items(1);
  Pump();
  EXPECT_EQ(g->ButtonCount(), 4);
  EXPECT_EQ(g->RadioButton(1)->Caption(), "three");
  g->Properties()->Items()->Add()->SetCaption("six");
  Pump();
  EXPECT_EQ(g->ButtonCount(), 5);
  EXPECT_EQ(g->RadioButton(4)->Caption(), "six");
}

// The size a group asks for: the widest caption with its mark per column and the rows of marks,
// or the height of one line without items.
TEST_F(RadioGroupTest, NaturalSizeByCaptionsColumnsAndRows) {
  TcxRadioGroup* g = Group({});
  TcxCanvas* canvas = g->Canvas();
  auto sizeOf = [&](Integer width) {
    std::unique_ptr<TcxCustomEditViewData> data(g->CreateViewData());
    TcxEditSizeParams params;
    params.Width = width;
    return data->EditSize(canvas, g->EditValue(), params);
  };
  canvas->SetFont(g->Style()->ActualFont());
  const int line = canvas->HeightOfText("Zg");
  TSize empty = sizeOf(-1);
  EXPECT_EQ(empty.cx, 0);
  EXPECT_GE(empty.cy, line);
  for (const char* c : {"Short", "The longest caption", "Mid"}) g->Properties()->Items()->Add()->SetCaption(c);
  g->Properties()->SetColumns(2);
  canvas->SetFont(g->Style()->ActualFont());
  const int widest = canvas->WidthOfText("The longest caption");
  TSize glyph{0, 0};
  g->Style()->LookAndFeel()->SelectPainterClass(totButton)->RadioButtonGlyphSize(glyph);
  const TSize free = sizeOf(-1);
  EXPECT_EQ(free.cx, (widest + 7 + glyph.cx) * 2 + 6) << "two columns of the widest caption";
  EXPECT_EQ(free.cy, std::max<int>(glyph.cy, empty.cy) * 2) << "two rows";
  const TSize given = sizeOf(300);
  EXPECT_EQ(given.cx, 300);
  EXPECT_GT(given.cy, free.cy) << "the frame's extent comes on top of the rows";
}

TEST_F(RadioGroupTest, ArrowKeysMoveBetweenButtonsByColumnsAndRows) {
  TcxRadioGroup* g = Group({"0", "1", "2", "3", "4"}, 2);
  struct {
    int from;
    Word key;
    int to;
  } cases[] = {{0, VK_DOWN, 1}, {2, VK_DOWN, 2}, {4, VK_DOWN, 4}, {3, VK_DOWN, 4}, {1, VK_UP, 0}, {0, VK_UP, 0},
               {4, VK_LEFT, 1}, {0, VK_LEFT, 0}, {1, VK_RIGHT, 4}, {2, VK_RIGHT, 2}, {0, VK_RIGHT, 3}};
  for (auto& c : cases) {
    g->RadioButton(c.from)->SetFocus();
    Pump();
    ASSERT_EQ(g->FocusedButtonIndex(), c.from);
    Word key = c.key;
    g->DoEditKeyDown(key, TShiftState{});
    Pump();
    EXPECT_EQ(g->FocusedButtonIndex(), c.to) << c.from << " key " << c.key;
    if (c.to != c.from) {
      EXPECT_EQ(key, 0) << "a move consumes the key";
    }
  }
}

TEST_F(RadioGroupTest, ItemIndexIsClampedAndStoresTheItemValue) {
  TcxRadioGroup* g = Group({"A", "B", "C"});
  g->Properties()->SetDefaultValue(Variant(-7));
  g->SetItemIndex(10);
  EXPECT_EQ(g->ItemIndex(), 2);
  EXPECT_TRUE(g->RadioButton(2)->Checked());
  EXPECT_EQ(VarToStr(g->EditValue()), "C");
  g->SetItemIndex(-5);
  EXPECT_EQ(g->ItemIndex(), -1);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(g->RadioButton(i)->Checked()) << i;
  EXPECT_EQ(VarToStr(g->EditValue()), "-7") << "no item stores DefaultValue";
  g->SetEditValue(Variant("B"));
  EXPECT_EQ(g->ItemIndex(), 1);
  g->SetEditValue(Variant("nothing"));
  EXPECT_EQ(g->ItemIndex(), -1) << "a value no item has unchecks all";
}

TEST_F(RadioGroupTest, AButtonFreedOnItsOwnLeavesTheGroup) {
  TcxRadioGroup* g = Group({"A", "B", "C"});
  g->SetItemIndex(2);
  TWinControl* freed = g->RadioButton(1);
  delete freed;
  ASSERT_EQ(g->ButtonCount(), 2);
  EXPECT_EQ(std::count(g->Buttons().begin(), g->Buttons().end(), freed), 0);
  EXPECT_EQ(g->ItemIndex(), 1) << "the checked button is now the second one";
  // The next change of the properties brings the buttons back in line with the items.
  g->Properties()->SetColumns(2);
  Pump();
  ASSERT_EQ(g->ButtonCount(), 3);
  EXPECT_EQ(g->RadioButton(2)->Caption(), "C");
  g->SetItemIndex(0);
  EXPECT_TRUE(g->RadioButton(0)->Checked());
}

TEST_F(RadioGroupTest, UserCheckFiresEachEventOnce) {
  TcxRadioGroup* g = Group({"A", "B", "C"});
  g->SetItemIndex(0);
  ResetCounts();
  ClickOn(g->RadioButton(2));
  EXPECT_EQ(g->ItemIndex(), 2);
  EXPECT_EQ(VarToStr(g->EditValue()), "C");
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(ValueChanges, 1);
  EXPECT_EQ(Clicks, 1);
  // clicking the checked one again changes nothing
  ResetCounts();
  ClickOn(g->RadioButton(2));
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(ValueChanges, 0);
}

TEST_F(RadioGroupTest, ReadOnlyGroupNeverChanges) {
  TcxRadioGroup* g = Group({"A", "B", "C"});
  TcxRadioGroup* other = Group({"x"}, 1, 300, 10);
  g->SetItemIndex(0);
  g->Properties()->SetReadOnly(true);
  ResetCounts();
  ClickOn(g->RadioButton(1));
  EXPECT_EQ(g->ItemIndex(), 0) << "click";
  other->SetFocus();
  Pump();
  g->RadioButton(2)->SetFocus();
  Pump();
  EXPECT_EQ(g->ItemIndex(), 0) << "focus";
  FDisplay.KeyDown(VK_SPACE);
  FDisplay.KeyUp(VK_SPACE);
  Pump();
  EXPECT_EQ(g->ItemIndex(), 0) << "Space";
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(ValueChanges, 0);
}

TEST_F(RadioGroupTest, TabReachesTheButtonsOnlyWithACheckedItem) {
  TcxRadioGroup* g = Group({"A", "B", "C"});
  std::vector<TWinControl*> list;
  Form->GetTabOrderList(list);
  auto has = [&](TWinControl* w) { return std::find(list.begin(), list.end(), w) != list.end(); };
  EXPECT_FALSE(has(g));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(has(g->RadioButton(i))) << i;
  g->SetItemIndex(1);
  g->Properties()->Items()->Items(2)->SetEnabled(false);
  Pump();
  list.clear();
  Form->GetTabOrderList(list);
  EXPECT_FALSE(has(g));
  EXPECT_TRUE(has(g->RadioButton(0)));
  EXPECT_TRUE(has(g->RadioButton(1)));
  EXPECT_FALSE(has(g->RadioButton(2))) << "a disabled item";
}

TEST_F(RadioGroupTest, StreamedItemIndexFiresNothing) {
  RegisterClass(TcxRadioGroup::StaticClass());
  auto* g = new TcxRadioGroup(Form);
  g->AfterConstruction();
  g->SetParent(Form);
  g->SetOnClick([this](TObject*) { ++Clicks; });
  g->Properties()->OnChange = [this](TObject*) { ++Changes; };
  g->Properties()->OnEditValueChanged = [this](TObject*) { ++ValueChanges; };
  ReadComponentFromText(R"(object rgKind: TcxRadioGroup
  Left = 20
  Top = 30
  Caption = 'Kind'
  Properties.Columns = 2
  Properties.Items = <
    item
      Caption = 'Audio'
    end
    item
      Caption = 'Video'
      Value = 7
    end
    item
      Caption = 'Both'
    end>
  ItemIndex = 1
  Height = 80
  Width = 200
end
)",
                        g);
  Pump();
  EXPECT_EQ(g->ItemIndex(), 1);
  EXPECT_EQ(VarToStr(g->EditValue()), "7");
  EXPECT_TRUE(g->RadioButton(1)->Checked());
  EXPECT_EQ(g->ButtonCount(), 3);
  EXPECT_EQ(g->Properties()->Columns(), 2);
  EXPECT_EQ(Clicks, 0);
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(ValueChanges, 0);
  // written back: the item value only where set, the index, never the buttons
  const String text = WriteComponentToText(g);
  EXPECT_NE(text.find("ItemIndex = 1"), String::npos) << text;
  EXPECT_NE(text.find("Value = 7"), String::npos) << text;
  EXPECT_EQ(text.find("TcxCustomRadioGroupButton"), String::npos) << text;
}

// The item values and the default value are published variants: a layout holds each with its
// kind, only where it is not Null, and reads it back of the same kind.
TEST_F(RadioGroupTest, ValuesAndTheDefaultValueAreStreamedWithTheirKinds) {
  for (const auto& [cls, name] : {std::pair{TcxRadioGroupItem::StaticClass(), "Value"},
                                  std::pair{TcxRadioGroupProperties::StaticClass(), "DefaultValue"}}) {
    PPropInfo p = GetPropInfo(cls, name);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_EQ(p->Kind, tkVariant) << name;
  }
  std::vector<String> order;
  for (PPropInfo p : TcxRadioGroupItem::StaticClass()->AllProps()) order.push_back(p->Name);
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[1], "Value") << "the value follows the caption";
  TcxRadioGroup* g = Group({"None", "Half", "Name", "Yes"});
  g->SetName("Choice");
  TcxRadioGroupItems* items = g->Properties()->Items();
  items->Items(1)->SetValue(Variant(0.5));
  items->Items(2)->SetValue(Variant("named"));
  items->Items(3)->SetValue(Variant(true));
  g->Properties()->SetDefaultValue(Variant(-1));
  const String text = WriteComponentToText(g);
  EXPECT_NE(text.find("Properties.DefaultValue = -1\n"), String::npos) << text;
  for (const char* line : {"Value = 0.5\n", "Value = 'named'\n", "Value = True\n"})
    EXPECT_NE(text.find(line), String::npos) << line << text;
  EXPECT_EQ(text.find("Value = Null"), String::npos) << text;
  auto* back = new TcxRadioGroup(Form);
  back->AfterConstruction();
  ReadComponentFromText(text, back);
  TcxRadioGroupItems* read = back->Properties()->Items();
  ASSERT_EQ(read->Count(), 4);
  EXPECT_TRUE(VarIsNull(read->Items(0)->Value()));
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(SameVariantTypeAndValue(read->Items(i)->Value(), items->Items(i)->Value())) << i;
  EXPECT_TRUE(SameVariantTypeAndValue(back->Properties()->DefaultValue(), Variant(-1)));
  // A layout may say Null itself.
  ReadComponentFromText("object Choice: TcxRadioGroup\n  Properties.DefaultValue = Null\nend\n", back);
  EXPECT_TRUE(VarIsNull(back->Properties()->DefaultValue()));
}

TEST_F(RadioGroupTest, EqualValuesMoveTheFocusToTheFirstItem) {
  TcxRadioGroup* g = Group({"A", "B"});
  g->Properties()->Items()->Items(0)->SetValue(Variant(5));
  g->Properties()->Items()->Items(1)->SetValue(Variant(5));
  g->RadioButton(0)->SetFocus();
  Pump();
  ClickOn(g->RadioButton(1));
  EXPECT_EQ(VarToStr(g->EditValue()), "5");
  EXPECT_TRUE(g->RadioButton(1)->Checked()) << "the second stays checked";
  EXPECT_EQ(g->FocusedButtonIndex(), 0) << "the value maps back to the first item";
}

TEST_F(RadioGroupTest, RadioButtonFocusChecksAndClicksOnce) {
  auto* a = Add<TcxRadioButton>(Form, 10, 200, 120, 20, "first");
  auto* b = Add<TcxRadioButton>(Form, 10, 230, 120, 20, "second");
  a->AfterConstruction();
  b->AfterConstruction();
  int clicks = 0;
  b->SetOnClick([&](TObject*) { ++clicks; });
  a->SetChecked(true);
  a->SetFocus();
  Pump();
  b->SetFocus();
  Pump();
  EXPECT_TRUE(b->Checked());
  EXPECT_FALSE(a->Checked());
  EXPECT_EQ(clicks, 1);
  a->SetFocus();
  Pump();
  b->SetFocus();
  Pump();
  EXPECT_EQ(clicks, 2) << "focus checked it again after the first took it";
  // a component that is no popup menu is refused
  auto* plain = new TComponent(Form);
  b->SetPopupMenu(plain);
  EXPECT_EQ(b->PopupMenu(), nullptr);
  auto* menu = new TPopupMenu(Form);
  b->SetPopupMenu(menu);
  EXPECT_EQ(b->PopupMenu(), menu);
  delete menu;
  EXPECT_EQ(b->PopupMenu(), nullptr) << "a freed menu is forgotten";
}

// A button whose checking is refused still clicks once when focus enters it, reports the refusal
// to the application, and takes clicks again afterwards.
class TRefusingRadioButton : public TcxRadioButton {
public:
  using TcxRadioButton::TcxRadioButton;
  void SetChecked(bool Value) override {
    if (Refuse && Value) throw Exception("refused");
    TcxRadioButton::SetChecked(Value);
  }
  bool Refuse = false;
};

TEST_F(RadioGroupTest, EnteringAButtonThatRefusesTheCheckStillClicks) {
  auto* a = Add<TcxRadioButton>(Form, 10, 200, 120, 20, "first");
  auto* b = Add<TRefusingRadioButton>(Form, 10, 230, 120, 20, "second");
  a->AfterConstruction();
  b->AfterConstruction();
  int clicks = 0, errors = 0;
  b->SetOnClick([&](TObject*) { ++clicks; });
  a->SetChecked(true);
  a->SetFocus();
  Pump();
  Application->SetOnException([&](TObject*, Exception&) { ++errors; });
  b->Refuse = true;
  try {
    b->SetFocus();
  } catch (const Exception&) {
    ++errors;
  }
  Pump();
  Application->SetOnException(TExceptionEvent());
  EXPECT_FALSE(b->Checked());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(errors, 1) << "the refusal is not swallowed";
  b->Refuse = false;
  b->SetChecked(true);
  EXPECT_EQ(clicks, 2) << "clicks are enabled again";
}

// A natively drawn button shows its parent's background until that is turned off, and then at
// once its own colour; the control answers the same whichever class it is asked through.
class TNativeRadioButton : public TcxRadioButton {
public:
  using TcxRadioButton::TcxRadioButton;
  bool IsNativeStyle() override { return true; }
};

TEST_F(RadioGroupTest, TurningTheParentBackgroundOffRepaintsInTheButtonsColour) {
  auto* r = Add<TNativeRadioButton>(Form, 20, 20, 150, 34, "Native");
  r->AfterConstruction();
  r->SetParentColor(false);
  r->SetColor(RGB(250, 240, 120));
  Pump();
  Form->Update();
  Pump();
  TWinControl* platform = r;
  EXPECT_TRUE(platform->ParentBackground());
  EXPECT_TRUE(r->ParentBackground());
  EXPECT_EQ(ScreenAt(r, r->Width() - 2, 2), RGB(255, 255, 255));
  r->SetParentBackground(false);
  Pump();
  Form->Update();
  Pump();
  EXPECT_FALSE(platform->ParentBackground());
  EXPECT_FALSE(r->ParentBackground());
  EXPECT_EQ(ScreenAt(r, r->Width() - 2, 2), RGB(250, 240, 120));
}

// A transparent radio button shows its parent under its caption; an opaque one its own colour.
TEST_F(RadioGroupTest, TransparentRadioButtonShowsItsParent) {
  auto* host = new TPanel(Form);
  host->SetParent(Form);
  host->SetBounds(300, 250, 200, 60);
  host->SetColor(RGB(30, 160, 60));
  host->SetParentBackground(false);
  auto* r = Add<TcxRadioButton>(host, 10, 10, 150, 24, "On green");
  r->AfterConstruction();
  r->SetParentColor(false);
  r->SetColor(RGB(250, 240, 200));
  Pump();
  const int x = r->Width() - 4, y = 2;
  EXPECT_EQ(ScreenAt(r, x, y), RGB(250, 240, 200));
  r->SetTransparent(true);
  Pump();
  EXPECT_EQ(ScreenAt(r, x, y), RGB(30, 160, 60));
  // moving it repaints it over what is now beneath
  host->SetColor(RGB(200, 40, 40));
  r->SetBounds(20, 12, 150, 24);
  Pump();
  EXPECT_EQ(ScreenAt(r, x, y), RGB(200, 40, 40));
}

// Turning the group's transparency on and off repaints its buttons too: each shows what lies
// behind the group, or the group's colour, beside its caption at once.
TEST_F(RadioGroupTest, TheButtonsFollowTheGroupsTransparencyAtOnce) {
  const TColor behind = RGB(30, 160, 60), own = RGB(250, 240, 120);
  Form->SetColor(behind);
  TcxRadioGroup* g = Group({"Audio", "Video"});
  g->Style()->SetColor(own);
  g->SetItemIndex(0);
  Pump();
  for (bool transparent : {true, false, true}) {
    SCOPED_TRACE(transparent ? "transparent" : "opaque");
    g->SetTransparent(transparent);
    Pump();
    const COLORREF want = ColorToRGB(transparent ? behind : own);
    ASSERT_EQ(ScreenAt(g, 2, g->Height() / 2), want) << "the group itself";
    for (int i = 0; i < 2; ++i) {
      TcxCustomRadioGroupButton* b = g->RadioButton(i);
      EXPECT_EQ(ScreenAt(b, b->Width() - 3, 2), want) << i;
    }
  }
}

TEST_F(RadioGroupTest, MarkIsHotAndPressedWhileTheMouseIsCaptured) {
  auto* r = Add<TcxRadioButton>(Form, 20, 200, 120, 20, "mark");
  r->AfterConstruction();
  Pump();
  POINT in{30, 10}, out{300, 10};
  ClientToScreen(r->Handle(), &in);
  ClientToScreen(r->Handle(), &out);
  FDisplay.MoveMouse(in.x, in.y);
  Pump();
  EXPECT_EQ(r->ButtonState(), 1) << "hot on entering";
  FDisplay.Press();
  Pump();
  EXPECT_EQ(r->ButtonState(), 3) << "pressed";
  FDisplay.MoveMouse(out.x, out.y);
  Pump();
  EXPECT_EQ(r->ButtonState(), 1) << "hot outside while captured";
  FDisplay.MoveMouse(in.x, in.y);
  Pump();
  EXPECT_EQ(r->ButtonState(), 3) << "pressed again on return";
  FDisplay.MoveMouse(out.x, out.y);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(r->ButtonState(), 2) << "normal once released outside";
  EXPECT_TRUE(r->Checked()) << "the press brought the focus, and entering checks";
  r->SetEnabled(false);
  Pump();
  EXPECT_EQ(r->ButtonState(), 0);
}

TEST_F(RadioGroupTest, RegisteredWithItsFilterHelper) {
  TcxRegisteredClasses* registry = EditPropertiesRegistry();
  const Integer i = registry->IndexOfClass(TcxRadioGroupProperties::StaticClass());
  ASSERT_GE(i, 0);
  EXPECT_EQ(registry->DescriptionOf(i), "RadioGroup|Represents a group of radio buttons");
  auto* helper = FilterEditsController()->FindHelper(TcxRadioGroupProperties::StaticClass());
  ASSERT_NE(helper, nullptr);
  EXPECT_TRUE(helper->FiltersOnDisplayText());
  TcxFilterOperators ops;
  helper->FilterOperators(nullptr, nullptr, ops, false);
  EXPECT_EQ(ops.to_ulong(), 0x0606u);
  helper->FilterOperators(nullptr, nullptr, ops, true);
  EXPECT_EQ(ops.to_ulong(), 0x6606u);
}

// Drawn without its windows (in place, as a host paints a cell), the group paints each mark from
// its view info: the checked item's dot, the hot and pressed states from the mouse.
// A see-through group leaves what lies behind it visible around each button and its mark.
TEST_F(RadioGroupTest, ASeeThroughGroupShowsWhatLiesBehindItsButtons) {
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent ? "transparent" : "opaque");
    auto* g = new TcxRadioGroup(Form, true);
    g->AfterConstruction();
    g->SetParent(Form);
    g->SetBounds(20, 200, 160, 60);
    for (const char* c : {"Low", "High"}) g->Properties()->Items()->Add()->SetCaption(c);
    g->Properties()->SetTransparent(transparent);
    g->Style()->SetColor(clYellow);
    g->SetItemIndex(0);
    Pump();
    auto* v = static_cast<TcxCustomRadioGroupViewInfo*>(g->ViewInfo());
    ASSERT_EQ(v->ButtonCount(), 2);
    const TColor behind = RGB(0, 128, 255);
    TcxBitmap bitmap(g->Width(), g->Height(), pf32bit);
    for (int i = 0; i < 2; ++i) {
      bitmap.cxCanvas()->FillRectWithColor(TRect{0, 0, g->Width(), g->Height()}, behind);
      v->RenderButton(bitmap.cxCanvas(), i);
      const TRect b = v->GroupButton(i)->Bounds;
      TRect m;
      v->GroupButton(i)->GlyphRectFor(nullptr, v->GlyphSize, m, false, true);
      const TColor want = transparent ? behind : ColorToRGB(v->BackgroundColor());
      ASSERT_NE(ColorToRGB(v->BackgroundColor()), behind);
      // beside the caption, and the mark's corner outside its circle
      EXPECT_EQ(bitmap.Canvas()->Pixels(b.right - 2, b.bottom - 2) & 0xFFFFFF, want) << i;
      EXPECT_EQ(bitmap.Canvas()->Pixels(m.left, m.top) & 0xFFFFFF, want) << i;
    }
    delete g;
  }
}

// A skin painter whose skin has no radio picture draws the plain mark instead.
class TBareSkinPainter : public TdxSkinLookAndFeelPainter {
public:
  static TBareSkinPainter* Instance() {
    static TBareSkinPainter Painter;
    return &Painter;
  }
};

// Under a skin without a radio picture the plain mark is drawn over what lies behind it: the
// corner of the mark, outside its circle, shows the same colour as the space beside the caption.
TEST_F(RadioGroupTest, ASkinWithoutARadioPictureDrawsThePlainMarkSeeThrough) {
  ASSERT_TRUE(ExtendedStylePainterRegistry()->RegisterPainter(
      "Bare", TBareSkinPainter::Instance(), std::make_unique<TdxSkinLookAndFeelPainterInfo>(nullptr)));
  struct TUnregister {
    ~TUnregister() { ExtendedStylePainterRegistry()->UnregisterPainter("Bare"); }
  } unregister;
  const TColor behind = RGB(30, 160, 60);
  auto* host = new TPanel(Form);
  host->SetParent(Form);
  host->SetBounds(10, 10, 420, 150);
  host->SetColor(behind);
  host->SetParentBackground(false);
  auto* single = Add<TcxRadioButton>(host, 10, 10, 150, 24, "Single");
  single->AfterConstruction();
  single->SetTransparent(true);
  single->LookAndFeel()->SetSkinName("Bare");
  auto* g = new TcxRadioGroup(host);
  g->AfterConstruction();
  g->SetParent(host);
  g->SetBounds(200, 10, 185, 105);
  for (const char* c : {"Low", "High"}) g->Properties()->Items()->Add()->SetCaption(c);
  g->Style()->LookAndFeel()->SetSkinName("Bare");
  g->SetItemIndex(1);
  Pump();
  ASSERT_EQ(single->LookAndFeel()->SkinPainter(), TBareSkinPainter::Instance());
  ASSERT_EQ(g->Style()->LookAndFeel()->SkinPainter(), TBareSkinPainter::Instance());
  struct {
    const char* what;
    TcxRadioButton* button;
  } cases[] = {{"radio button", single}, {"unchecked group item", g->RadioButton(0)},
               {"checked group item", g->RadioButton(1)}};
  for (auto& c : cases) {
    const TRect m = c.button->ButtonRect();
    ASSERT_GT(m.right - m.left, 6) << c.what;
    const COLORREF beside = ScreenAt(c.button, c.button->Width() - 2, c.button->Height() - 2);
    ASSERT_NE(beside, RGB(255, 255, 255)) << c.what;
    for (POINT p : {POINT{m.left, m.top}, POINT{m.right - 1, m.top}, POINT{m.left, m.bottom - 1}})
      EXPECT_EQ(ScreenAt(c.button, p.x, p.y), beside) << c.what << " at " << p.x << "," << p.y;
  }
  delete host;
}

// Dragging something over a button is dragging it over the group, in the group's coordinates.
TEST_F(RadioGroupTest, ADropOnAButtonReachesTheGroup) {
  TcxRadioGroup* g = Group({"A", "B"});
  auto* source = new TPanel(Form);
  source->SetParent(Form);
  source->SetBounds(300, 10, 60, 30);
  source->SetDragMode(dmAutomatic);
  std::vector<TPoint> overs, drops;
  g->SetOnDragOver([&](TObject*, TObject*, Integer X, Integer Y, TDragState, bool& Accept) {
    overs.push_back(TPoint{X, Y});
    Accept = true;
  });
  g->SetOnDragDrop([&](TObject*, TObject*, Integer X, Integer Y) { drops.push_back(TPoint{X, Y}); });
  Pump();
  TWinControl* b = g->Buttons()[1];
  const TPoint at = b->ClientToScreen(TPoint{20, 5});
  FDisplay.Drag(source->ClientToScreen(TPoint{5, 5}), at);
  Pump();
  const TPoint inGroup = g->ScreenToClient(at);
  ASSERT_FALSE(overs.empty());
  EXPECT_EQ(overs.back(), inGroup);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops.front(), inGroup);
  EXPECT_NE(inGroup, (TPoint{20, 5}));
}

TEST_F(RadioGroupTest, ViewInfoPaintsMarksAndTracksTheMouse) {
  auto* g = new TcxRadioGroup(Form, true);
  g->AfterConstruction();
  g->SetParent(Form);
  g->SetBounds(20, 200, 160, 60);
  for (const char* c : {"Low", "Mid", "High"}) g->Properties()->Items()->Add()->SetCaption(c);
  g->SetItemIndex(1);
  Pump();
  auto* v = static_cast<TcxCustomRadioGroupViewInfo*>(g->ViewInfo());
  ASSERT_EQ(v->ButtonCount(), 3);
  EXPECT_EQ(v->CheckedIndex, 1);
  EXPECT_EQ(v->ButtonAlignment, taRightJustify) << "marks at the left";
  TcxBitmap bitmap(g->Width(), g->Height(), pf32bit);
  bitmap.cxCanvas()->FillRectWithColor(TRect{0, 0, g->Width(), g->Height()}, clWhite);
  v->PaintOn(bitmap.cxCanvas());
  auto lum = [&](int x, int y) {
    const TColor c = bitmap.Canvas()->Pixels(x, y);
    return GetRValue(c) + GetGValue(c) + GetBValue(c);
  };
  for (int i = 0; i < 3; ++i) {
    TRect m;
    v->GroupButton(i)->GlyphRectFor(nullptr, v->GlyphSize, m, false, true);
    const int centre = lum((m.left + m.right) / 2, (m.top + m.bottom) / 2);
    if (i == 1)
      EXPECT_LT(centre, 200) << "the checked dot";
    else
      EXPECT_GT(centre, 600) << i;
  }
  // the mouse over the first button makes it hot; a left press there makes it pressed
  const TRect b0 = v->GroupButton(0)->Bounds;
  const TPoint over{(b0.left + b0.right) / 2, (b0.top + b0.bottom) / 2};
  g->RecalculateAndRedraw(over, 0, TShiftState{}, true);
  EXPECT_EQ(v->HotButton, 0);
  EXPECT_EQ(v->GroupButton(0)->Data.State, ebsSelected);
  g->RecalculateAndRedraw(over, 1, TShiftState{ssLeft}, true);
  EXPECT_EQ(v->PressedButton, 0);
  EXPECT_EQ(v->GroupButton(0)->Data.State, ebsPressed);
  EXPECT_EQ(v->GroupButton(1)->Data.State, ebsNormal);
  g->SetEnabled(false);
  g->RecalculateAndRedraw(over, 0, TShiftState{}, true);
  EXPECT_EQ(v->GroupButton(0)->Data.State, ebsDisabled);
}

// A value source that keeps the value apart from the group.
class TStoredValueProvider : public TcxCustomEditDefaultValuesProvider {
public:
  using TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider;
  bool HoldsDataStorage() override { return true; }
};

class TStoredValueBinding : public TcxEditDataBinding {
public:
  explicit TStoredValueBinding(TcxCustomEdit* AEdit)
      : TcxEditDataBinding(AEdit, std::make_unique<TStoredValueProvider>(nullptr)) {}
  Variant StoredValue() override { return Variant("High"); }
};

class TStoredRadioGroup : public TcxRadioGroup {
public:
  using TcxRadioGroup::TcxRadioGroup;
  TcxEditDataBinding* CreateDataBinding() override { return new TStoredValueBinding(this); }
};

// A copy of the group shows the value kept apart from it, while the group's own view info keeps the
// group's value (an in-place group paints its marks from it) and follows a user's check.
TEST_F(RadioGroupTest, ACopyShowsTheStoredValueAndTheGroupKeepsItsOwn) {
  auto* g = new TStoredRadioGroup(Form);
  g->AfterConstruction();
  g->SetParent(Form);
  g->SetBounds(20, 200, 160, 60);
  for (const char* c : {"Low", "Mid", "High"}) g->Properties()->Items()->Add()->SetCaption(c);
  g->SetItemIndex(0);
  Pump();
  ASSERT_TRUE(g->HasDataStorage());
  auto* v = static_cast<TcxCustomRadioGroupViewInfo*>(g->ViewInfo());
  ASSERT_EQ(v->ButtonCount(), 3);
  // the group painted as a copy, as PaintTo paints the control itself
  TcxBitmap copy(g->Width(), g->Height(), pf32bit);
  copy.cxCanvas()->FillRectWithColor(TRect{0, 0, g->Width(), g->Height()}, clWhite);
  HDC dc = copy.Canvas()->Handle();
  const int saved = SaveDC(dc);
  g->SetControlState(g->ControlState() + TControlState{csPaintCopy});
  g->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  g->SetControlState(g->ControlState() - TControlState{csPaintCopy});
  RestoreDC(dc, saved);
  std::vector<bool> dotted;
  for (int i = 0; i < 3; ++i) {
    TRect m;
    v->GroupButton(i)->GlyphRectFor(nullptr, v->GlyphSize, m, true, true);
    const TColor c = copy.Canvas()->Pixels((m.left + m.right) / 2, (m.top + m.bottom) / 2);
    dotted.push_back(GetRValue(c) + GetGValue(c) + GetBValue(c) < 200);
  }
  EXPECT_EQ(dotted, (std::vector<bool>{false, false, true})) << "the stored value";
  EXPECT_EQ(v->CheckedIndex, 0) << "the group's own value";
  g->RadioButton(1)->SetFocus();
  Pump();
  FDisplay.Key(VK_SPACE);
  Pump();
  ASSERT_EQ(g->ItemIndex(), 1);
  EXPECT_EQ(v->CheckedIndex, 1);
  delete g;
}

// Activated in place (as a host starts editing a cell), the focus goes to the checked button, or
// to the first one when none is checked; activation never changes the value.
TEST_F(RadioGroupTest, ActivationFocusesTheCheckedButton) {
  for (int index : {2, -1}) {
    auto* g = new TcxRadioGroup(Form, true);
    g->AfterConstruction();
    g->SetParent(Form);
    g->SetBounds(20, 300, 160, 60);
    for (const char* c : {"Low", "Mid", "High"}) g->Properties()->Items()->Add()->SetCaption(c);
    g->SetItemIndex(index);
    Pump();
    g->Activate();
    Pump();
    EXPECT_EQ(g->FocusedButtonIndex(), index < 0 ? 0 : index) << index;
    EXPECT_EQ(g->ItemIndex(), index) << "in place, entering a button does not check it";
    delete g;
  }
}

// Each look draws its marks; a skinned group draws them through the skin. Pixel probes: the
// checked mark has a dark dot at its centre, an unchecked one does not.
// A stand-alone group's border style picks the look its marks are drawn in: ultra-flat and
// Office 11 borders their own look, single, thick and flat borders the flat look, no border and a
// 3D border the standard look. The marks then match, pixel for pixel, those of a group in that look.
TEST_F(RadioGroupTest, ABorderStyleDrawsTheMarksInTheLookItStandsFor) {
  const struct {
    TcxEditBorderStyle Border;
    TcxLookAndFeelKind Kind;
  } cases[] = {{ebsNone, lfStandard}, {ebsSingle, lfFlat},        {ebsThick, lfFlat},       {ebsFlat, lfFlat},
               {ebs3D, lfStandard},   {ebsUltraFlat, lfUltraFlat}, {ebsOffice11, lfOffice11}};
  auto make = [&](int y) {
    TcxRadioGroup* g = Group({"Audio", "Video"}, 1, 10, y);
    g->SetItemIndex(1);
    return g;
  };
  auto marks = [&](TcxRadioGroup* g) {
    std::vector<COLORREF> pixels;
    for (int i = 0; i < 2; ++i) {
      const TRect m = g->RadioButton(i)->ButtonRect();
      for (int y = m.top; y < m.bottom; ++y)
        for (int x = m.left; x < m.right; ++x) pixels.push_back(ScreenAt(g->RadioButton(i), x, y));
    }
    return pixels;
  };
  std::map<TcxLookAndFeelKind, std::vector<COLORREF>> byLook;
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Border));
    TcxRadioGroup* styled = make(10);
    // A look of its own that differs from the one its border stands for.
    styled->Style()->LookAndFeel()->SetKind(c.Kind == lfOffice11 ? lfStandard : lfOffice11);
    styled->Style()->SetBorderStyle(c.Border);
    TcxRadioGroup* looked = make(130);
    looked->Style()->LookAndFeel()->SetKind(c.Kind);
    Pump();
    styled->Repaint();
    looked->Repaint();
    Pump();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(styled->RadioButton(i)->LookAndFeel()->Kind(), c.Kind) << i;
    const std::vector<COLORREF> want = marks(looked);
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(marks(styled), want);
    byLook[c.Kind] = want;
    delete styled;
    delete looked;
    Pump();
  }
  // The four looks draw different marks, so each comparison above tells them apart.
  ASSERT_EQ(byLook.size(), 4u);
  for (auto a = byLook.begin(); a != byLook.end(); ++a)
    for (auto b = std::next(a); b != byLook.end(); ++b)
      EXPECT_NE(a->second, b->second) << a->first << " and " << b->first;
}

// An in-place group's view info paints each mark as its look's own painter draws a radio glyph.
TEST_F(RadioGroupTest, AnInPlaceGroupPaintsItsMarksWithItsLooksPainter) {
  for (const TcxLookAndFeelKind kind : {lfFlat, lfStandard, lfUltraFlat, lfOffice11}) {
    SCOPED_TRACE(static_cast<int>(kind));
    auto* g = new TcxRadioGroup(Form, true);
    g->AfterConstruction();
    g->SetParent(Form);
    g->SetBounds(20, 200, 160, 60);
    g->Style()->LookAndFeel()->SetKind(kind);
    for (const char* c : {"Low", "Mid"}) g->Properties()->Items()->Add()->SetCaption(c);
    g->SetItemIndex(1);
    Pump();
    auto* v = static_cast<TcxCustomRadioGroupViewInfo*>(g->ViewInfo());
    ASSERT_EQ(v->ButtonCount(), 2);
    TcxBitmap painted(g->Width(), g->Height(), pf32bit), drawn(g->Width(), g->Height(), pf32bit);
    for (TcxBitmap* b : {&painted, &drawn}) b->cxCanvas()->FillRectWithColor(TRect{0, 0, g->Width(), g->Height()}, clWhite);
    v->PaintOn(painted.cxCanvas());
    TcxCustomLookAndFeelPainter* painter = g->Style()->LookAndFeel()->ActivePainter();
    for (int i = 0; i < 2; ++i) {
      TRect m;
      v->GroupButton(i)->GlyphRectFor(nullptr, v->GlyphSize, m, false, true);
      painter->PaintRadioButtonGlyph(drawn.cxCanvas(), m.left, m.top, cxbsNormal, i == 1, false, v->BackgroundColor(), false);
      for (int y = m.top; y < m.bottom; ++y)
        for (int x = m.left; x < m.right; ++x)
          ASSERT_EQ(painted.Canvas()->Pixels(x, y), drawn.Canvas()->Pixels(x, y)) << i << ": " << x << "," << y;
    }
    delete g;
  }
}

TEST_F(RadioGroupTest, LooksAndStatesForReview) {
  struct {
    const char* caption;
    TcxLookAndFeelKind kind;
    const char* skin;
    bool enabled;
  } looks[] = {{"Standard", lfStandard, "", true},   {"Flat", lfFlat, "", true},
               {"Ultra flat", lfUltraFlat, "", true}, {"Office 11", lfOffice11, "", true},
               {"Skin", lfStandard, "Office2007Blue", true}, {"Disabled", lfStandard, "", false}};
  int i = 0;
  for (auto& l : looks) {
    TcxRadioGroup* g = Group({"Audio", "Video", "Both"}, i == 4 ? 2 : 1, 10 + (i % 3) * 205, 10 + (i / 3) * 125);
    g->SetCaption(l.caption);
    g->Style()->LookAndFeel()->SetKind(l.kind);
    if (*l.skin) g->Style()->LookAndFeel()->SetSkinName(l.skin);
    g->SetItemIndex(1);
    g->SetEnabled(l.enabled);
    Pump();
    TcxCustomRadioGroupButton* checked = g->RadioButton(1);
    TcxCustomRadioGroupButton* other = g->RadioButton(0);
    const TRect m = checked->ButtonRect(), n = other->ButtonRect();
    ASSERT_GT(m.right - m.left, 6) << l.caption;
    auto lum = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); };
    const COLORREF dot = ScreenAt(checked, (m.left + m.right) / 2, (m.top + m.bottom) / 2);
    const COLORREF empty = ScreenAt(other, (n.left + n.right) / 2, (n.top + n.bottom) / 2);
    EXPECT_LT(lum(dot) + 60, lum(empty)) << l.caption << ": the checked mark has its dot";
    ++i;
  }
  // the mouse held down on an unchecked item of the first group shows its pressed mark
  auto* first = static_cast<TcxRadioGroup*>(Form->Controls(Form->ControlCount() - 6));
  TcxCustomRadioGroupButton* both = first->RadioButton(2);
  POINT p{both->ButtonRect().left + 4, both->Height() / 2};
  ClientToScreen(both->Handle(), &p);
  FDisplay.MoveMouse(p.x, p.y);
  Pump();
  EXPECT_EQ(both->ButtonState(), 1) << "hot under the mouse";
  FDisplay.Press();
  Pump();
  EXPECT_EQ(both->ButtonState(), 3) << "pressed while held";
  EXPECT_FALSE(both->Checked()) << "checked only on release";
  const TRect pm = both->ButtonRect(), nm = first->RadioButton(0)->ButtonRect();
  EXPECT_NE(ScreenAt(both, (pm.left + pm.right) / 2, (pm.top + pm.bottom) / 2),
            ScreenAt(first->RadioButton(0), (nm.left + nm.right) / 2, (nm.top + nm.bottom) / 2))
      << "the pressed mark differs from a normal one";
  Review(Form, "radiogroup-looks");
  FDisplay.Release();
  Pump();
  EXPECT_TRUE(both->Checked());
}

}  // namespace
