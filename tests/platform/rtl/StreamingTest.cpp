/*
 * Exercises the layout format end to end: text is parsed into a tree of TLayoutObject, the tree is
 * read into live components, and components are written back as text. The test classes publish
 * properties through their class tables and add values of their own in DefineProperties.
 * Components named in a layout are created by class name, so LayoutTest fills the shared class
 * registry before each of its tests. Events are bound to methods of the root by name, and
 * references between components are settled once the tree exists. Later suites cover access by
 * property name, text round trips, collections and variants.
 */
#include "Streaming.h"

#include "Classes.h"
#include "DecimalCommaLocale.h"
#include "LayoutsAhead.h"
#include "Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

enum TTestAlign { taNone, taLeft, taRight, taClient };
// The names stand in the order of the enumerators, because a layout holds the name and the field
// holds the value: taRight is 2 and is the third name.
VC_ENUM_NAMES(TTestAlign, "taNone", "taLeft", "taRight", "taClient")
enum TTestStyle { tsBold, tsItalic, tsUnderline };
VC_ENUM_NAMES(TTestStyle, "tsBold", "tsItalic", "tsUnderline")
using TTestStyles = Set<TTestStyle>;
using TTestNotifyEvent = Event<void(TObject*)>;

// A nested persistent, as a font is.
class TTestFont : public TPersistent {
  VC_DECLARE_CLASS(TTestFont, TPersistent)
public:
  String FaceName = "Tahoma";
  Integer Size = 8;
  TTestStyles Style;
  // A stream-only property: whether the font was set by the layout.
  bool Assigned = false;
  // Decides whether Name is written. The text compared here must equal the initial value of
  // FaceName, since a name left out of a layout is read back as whatever a new font starts with.
  bool IsNameStored() const { return FaceName != "Tahoma"; }

  // Copies the three published values and leaves Assigned as it was. A source of another class, or
  // a null one, fails the cast and is passed to the base, which handles sources that cannot be
  // converted.
  void Assign(TPersistent* Source) override {
    if (auto* f = dynamic_cast<TTestFont*>(Source)) {
      FaceName = f->FaceName;
      Size = f->Size;
      Style = f->Style;
    } else {
      TPersistent::Assign(Source);
    }
  }

protected:
  void DefineProperties(TFiler& Filer) override {
    // The last argument tells whether there is anything to write. IsAssigned therefore appears in
    // a layout when it is True, and its absence leaves the initial false.
    Filer.DefineProperty(
        "IsAssigned", [this](TReader& r) { Assigned = r.ReadBoolean(); }, [this](TWriter& w) { w.WriteBoolean(Assigned); },
        Assigned);
  }
};
VC_IMPLEMENT_CLASS(TTestFont) {
  c.Property("Name", &TTestFont::FaceName, &TTestFont::FaceName).Stored(&TTestFont::IsNameStored);
  // A default must equal the member's initial value. The writer leaves out a Size of 8 and the
  // reader then sets nothing, so a different initial value would change the font on a round trip.
  c.Property("Size", &TTestFont::Size, &TTestFont::Size).Default(8);
  c.Property("Style", &TTestFont::Style, &TTestFont::Style).Default(TTestStyles());
}

class TTestColumn : public TCollectionItem {
  VC_DECLARE_CLASS(TTestColumn, TCollectionItem)
public:
  explicit TTestColumn(TCollection* Collection) : TCollectionItem(Collection) {}
  String Caption;
  Integer Width = 64;
};
VC_IMPLEMENT_CLASS(TTestColumn) {
  c.Property("Caption", &TTestColumn::Caption, &TTestColumn::Caption);
  // The second column of kLayout gives no Width and relies on this: it must read as 64.
  c.Property("Width", &TTestColumn::Width, &TTestColumn::Width).Default(64);
}

// A control-like component: a parent, children, published properties of every kind.
class TTestWidget : public TComponent {
  VC_DECLARE_CLASS(TTestWidget, TComponent)
public:
  explicit TTestWidget(TComponent* AOwner)
      : TComponent(AOwner), FFont(std::make_unique<TTestFont>()),
        FColumns(std::make_unique<TOwnedCollection>(this, TTestColumn::StaticClass())) {}
  // Takes the widget out of its parent's list and clears the parent pointer of its children.
  // Children are not freed here, as their owner does that; without the loop a child that outlives
  // its parent would later try to erase itself from a destroyed list.
  ~TTestWidget() override {
    SetParentComponent(nullptr);
    for (TTestWidget* c : FChildren) c->FParentWidget = nullptr;
  }

  String Caption;
  Integer Left = 0;
  Integer Color = 0;
  TTestAlign Align = taNone;
  bool Visible = true;
  double Ratio = 0;
  Int64 Big = 0;
  TTestNotifyEvent OnClick;
  std::vector<Byte> Data;
  std::vector<Integer> Heights;
  std::vector<std::string> LoadLog;  // what the component saw when Loaded ran

  TTestFont* Font() const { return FFont.get(); }
  // Copies the values into the widget's own font. The object behind Font() stays the same for the
  // widget's whole life, and the caller keeps Value.
  void SetFont(TTestFont* Value) { FFont->Assign(Value); }
  TOwnedCollection* Columns() const { return FColumns.get(); }
  TTestWidget* Buddy() const { return FBuddy; }
  // Withdraws from the old buddy's notifications before asking for the new one's, so that
  // Notification hears of the present buddy and can clear FBuddy when it is freed. Null just drops
  // the link.
  void SetBuddy(TTestWidget* Value) {
    if (FBuddy) FBuddy->RemoveFreeNotification(this);
    FBuddy = Value;
    if (FBuddy) FBuddy->FreeNotification(this);
  }
  const std::vector<TTestWidget*>& Children() const { return FChildren; }
  TTestWidget* ParentWidget() const { return FParentWidget; }

  // True even while FParentWidget is null: it tells what kind of component this is, not its
  // present state. GetChildren depends on it to pick out components such as TTestLink.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return FParentWidget; }
  // Leaves the old parent's list before joining the new one, so a widget is in one list at a time.
  // Null, or a component that is not a widget, leaves it without a parent.
  void SetParentComponent(TComponent* Value) override {
    if (FParentWidget) std::erase(FParentWidget->FChildren, this);
    FParentWidget = dynamic_cast<TTestWidget*>(Value);
    if (FParentWidget) FParentWidget->FChildren.push_back(this);
  }
  // Gives the writer its nesting. For kLayout the form lists Link1, then OkButton and Panel; Edit
  // is owned by the form too, but it has a parent, so it comes out of Panel's own call and is
  // written inside Panel.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    // The root lists the components without a parent first, then its child widgets.
    if (Root == this)
      for (Integer i = 0; i < ComponentCount(); ++i)
        if (!Components(i)->HasParent()) Proc(Components(i));
    for (TTestWidget* c : FChildren) Proc(c);
  }
  // Shared by all widgets and null when nobody is recording. It borrows the vector, so whoever
  // sets it must clear it before the vector goes.
  static inline std::vector<String>* LoadOrder = nullptr;
  // The base runs first because it takes csLoading off; were the flag still set, the log line
  // would end in " loading" and the expected texts would not match.
  void Loaded() override {
    TComponent::Loaded();
    if (LoadOrder) LoadOrder->push_back(Name());
    LoadLog.push_back(std::string("loaded, buddy ") + (FBuddy ? FBuddy->Name() : "none") +
                      (ComponentState().Contains(csLoading) ? " loading" : ""));
  }

protected:
  // Called when a component this one asked about, or one in the same owner's family, goes away.
  // Clearing FBuddy here keeps later calls from reaching a freed widget.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FBuddy) FBuddy = nullptr;
  }
  void DefineProperties(TFiler& Filer) override {
    TComponent::DefineProperties(Filer);
    // The stream holds just this property's bytes, so its size is the length of Data: {00FF10AB}
    // gives 4. An empty vector may have no buffer, hence the checks before reading and writing.
    Filer.DefineBinaryProperty(
        "Data",
        [this](TStream& s) {
          Data.resize(static_cast<size_t>(s.Size()));
          if (!Data.empty()) s.ReadBuffer(Data.data(), static_cast<Integer>(Data.size()));
        },
        [this](TStream& s) {
          if (!Data.empty()) s.WriteBuffer(Data.data(), static_cast<Integer>(Data.size()));
        },
        !Data.empty());
    Filer.DefineProperty(
        "Heights",
        [this](TReader& r) {
          // The list in the layout replaces what was there instead of adding to it.
          Heights.clear();
          // The begin and end calls must frame the integers: EndOfList needs an open list, and the
          // end call moves the reader past it to the next property.
          r.ReadListBegin();
          while (!r.EndOfList()) Heights.push_back(r.ReadInteger());
          r.ReadListEnd();
        },
        [this](TWriter& w) {
          w.WriteListBegin();
          for (Integer h : Heights) w.WriteInteger(h);
          w.WriteListEnd();
        },
        !Heights.empty());
  }

private:
  std::unique_ptr<TTestFont> FFont;
  std::unique_ptr<TOwnedCollection> FColumns;
  // Neither this pointer nor the next one owns its widget. Notification clears FBuddy, and the
  // parent's destructor clears FParentWidget.
  TTestWidget* FBuddy = nullptr;
  TTestWidget* FParentWidget = nullptr;
  // Kept in the order of joining, which is also the order in which children are written and so
  // read back.
  std::vector<TTestWidget*> FChildren;
};
VC_IMPLEMENT_CLASS(TTestWidget) {
  c.Property("Caption", &TTestWidget::Caption, &TTestWidget::Caption);
  c.Property("Left", &TTestWidget::Left, &TTestWidget::Left).Default(0);
  // The type name links Color to the constants that LayoutTest registers under "TTestColor".
  // Without the same text in both places clTestRed could not be read.
  c.Property("Color", &TTestWidget::Color, &TTestWidget::Color).Default(0).TypeName("TTestColor");
  c.Property("Align", &TTestWidget::Align, &TTestWidget::Align).Default(taNone);
  c.Property("Visible", &TTestWidget::Visible, &TTestWidget::Visible).Default(true);
  // No Default is given here, nor for Caption, yet a plain form writes neither: a float of 0 and
  // an empty text are left out by themselves.
  c.Property("Ratio", &TTestWidget::Ratio, &TTestWidget::Ratio);
  c.Property("Big", &TTestWidget::Big, &TTestWidget::Big).Default(0);
  c.Property("Font", &TTestWidget::Font, &TTestWidget::SetFont);
  // There is no setter, so a layout's items are read into the collection the widget already has.
  c.Property("Columns", &TTestWidget::Columns);
  c.Property("Buddy", &TTestWidget::Buddy, &TTestWidget::SetBuddy);
  c.Property("OnClick", &TTestWidget::OnClick, &TTestWidget::OnClick);
}

// A component without a parent (as a menu or an image list is).
class TTestLink : public TComponent {
  VC_DECLARE_CLASS(TTestLink, TComponent)
public:
  using TComponent::TComponent;
  TTestWidget* Target = nullptr;
  void SetTarget(TTestWidget* Value) { Target = Value; }
  TTestWidget* GetTarget() const { return Target; }
};
VC_IMPLEMENT_CLASS(TTestLink) { c.Property("Target", &TTestLink::GetTarget, &TTestLink::SetTarget); }

// The root: a form with handlers bound by name and a field bound to its component.
class TTestForm : public TTestWidget {
  VC_DECLARE_CLASS(TTestForm, TTestWidget)
public:
  using TTestWidget::TTestWidget;
  int Clicks = 0;
  TObject* LastSender = nullptr;
  TTestWidget* OkButton = nullptr;
  void OkClick(TObject* Sender) {
    ++Clicks;
    LastSender = Sender;
  }
  void Other(TObject*) {}
  // Published under its name like the other methods, but its parameters do not fit
  // TTestNotifyEvent. Binding OnClick to it must fail, which shows that finding the name is not
  // enough.
  void WrongSignature(TObject*, int) {}
};
VC_IMPLEMENT_CLASS(TTestForm) {
  c.Method("OkClick", &TTestForm::OkClick);
  c.Method("Other", &TTestForm::Other);
  c.Method("WrongSignature", &TTestForm::WrongSignature);
  // When a component named OkButton is read, the reader stores it in this member, so the name here
  // must be the one used in the layout.
  c.Field("OkButton", &TTestForm::OkButton);
}

// A component with a list of lines, as a memo or a combo box has.
class TTestMemo : public TComponent {
  VC_DECLARE_CLASS(TTestMemo, TComponent)
public:
  explicit TTestMemo(TComponent* AOwner) : TComponent(AOwner), FLines(std::make_unique<TStringList>()) {}
  TStrings* Lines() const { return FLines.get(); }
  // Copies the lines, so the memo keeps its own list and the caller keeps Value.
  void SetLines(TStrings* Value) { FLines->Assign(Value); }

private:
  std::unique_ptr<TStringList> FLines;
};
// The lines are a persistent inside the memo, so a layout reaches them by a path: Lines.Strings,
// followed by a list of texts.
VC_IMPLEMENT_CLASS(TTestMemo) { c.Property("Lines", &TTestMemo::Lines, &TTestMemo::SetLines); }

// A frame: it reads its own layout once constructed; a form's layout then adjusts it inline.
class TTestFrame : public TTestWidget {
  VC_DECLARE_CLASS(TTestFrame, TTestWidget)
public:
  using TTestWidget::TTestWidget;
  // The text is borrowed, and null means that a new frame reads nothing. Being static, it holds
  // for frames made anywhere until it is cleared.
  static inline const char* OwnLayout = nullptr;
  // Runs when the frame is made, before the outer layout's properties are applied to it. The
  // frame's own Left = 1 is thus in place first and the outer Left = 10 wins.
  void AfterConstruction() override {
    if (OwnLayout) ReadComponentFromText(OwnLayout, this);
  }
  // Components read inside the frame belong to the frame and not to the outer form. That is why
  // the test finds Inner among the frame's components.
  TComponent* GetChildOwner() override { return this; }
};
VC_IMPLEMENT_CLASS(TTestFrame) {}

namespace {

// In this text #9 is a tab and a doubled quote stands for one, Big does not fit 32 bits, and Buddy
// = Panel and Target = Edit name components that come later. Properties follow the order of the
// class table, with defined ones last, and Link1 stands before the widgets: the round trip
// compares this tree with the writer's, so a change of order here would make it fail.
const char* const kLayout = R"(object TestForm: TTestForm
  Caption = 'Converter '#9'it''s'
  Left = -12
  Color = clTestRed
  Align = taClient
  Visible = False
  Ratio = 1.25
  Big = 5000000000
  Font.Name = 'Verdana'
  Font.Size = 10
  Font.Style = [tsBold, tsUnderline]
  Font.IsAssigned = True
  Columns = <
    item
      Caption = 'Name'
      Width = 120
    end
    item
      Caption = 'Size'
    end>
  Buddy = Panel
  Data = {
    00FF10AB}
  Heights = (
    10
    -20
    300000)
  object Link1: TTestLink
    Target = Edit
  end
  object OkButton: TTestWidget
    Caption = 'OK'
    Buddy = TestForm
    OnClick = OkClick
  end
  object Panel: TTestWidget
    Caption = 'Panel'
    object Edit: TTestWidget
      Caption = #$263A' smile'
      OnClick = Other
    end
  end
end
)";

class LayoutTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The registry is shared by the whole process, so classes left by an earlier test are dropped
    // before this set goes in.
    FinalizeClassRegistry();
    RegisterClasses({TTestForm::StaticClass(), TTestWidget::StaticClass(), TTestLink::StaticClass()});
    // The first function turns a name into a value and the second a value into a name. Each
    // returns false for what it does not know; for a name such as clNoSuch the reader then reports
    // an invalid property value.
    RegisterIntegerConsts(
        "TTestColor",
        [](const String& ident, Int64& v) {
          if (ident == "clTestRed") v = 0xFF;
          else if (ident == "clTestBlue") v = 0xFF0000;
          else return false;
          return true;
        },
        [](Int64 v, String& ident) {
          if (v == 0xFF) ident = "clTestRed";
          else if (v == 0xFF0000) ident = "clTestBlue";
          else return false;
          return true;
        });
  }
  void TearDown() override { FinalizeClassRegistry(); }
};

TEST_F(LayoutTest, ReadsATreeWithNestedPersistentsCollectionsBinaryReferencesAndEvents) {
  TTestForm form(nullptr);
  ReadComponentFromText(kLayout, &form);

  EXPECT_EQ(form.Name(), "TestForm");
  EXPECT_EQ(form.Caption, "Converter \tit's");
  EXPECT_EQ(form.Left, -12);
  EXPECT_EQ(form.Color, 0xFF);
  EXPECT_EQ(form.Align, taClient);
  EXPECT_FALSE(form.Visible);
  EXPECT_DOUBLE_EQ(form.Ratio, 1.25);
  EXPECT_EQ(form.Big, 5000000000LL);
  EXPECT_EQ(form.Font()->FaceName, "Verdana");
  EXPECT_EQ(form.Font()->Size, 10);
  EXPECT_EQ(form.Font()->Style, (TTestStyles{tsBold, tsUnderline}));
  EXPECT_TRUE(form.Font()->Assigned);
  ASSERT_EQ(form.Columns()->Count(), 2);
  EXPECT_EQ(static_cast<TTestColumn*>(form.Columns()->Items(0))->Width, 120);
  EXPECT_EQ(static_cast<TTestColumn*>(form.Columns()->Items(1))->Caption, "Size");
  EXPECT_EQ(static_cast<TTestColumn*>(form.Columns()->Items(1))->Width, 64);
  EXPECT_EQ(form.Data, (std::vector<Byte>{0x00, 0xFF, 0x10, 0xAB}));
  EXPECT_EQ(form.Heights, (std::vector<Integer>{10, -20, 300000}));

  // The tree: owner is the form for all, parents as nested.
  ASSERT_EQ(form.ComponentCount(), 4);
  auto* ok = dynamic_cast<TTestWidget*>(form.FindComponent("OkButton"));
  auto* panel = dynamic_cast<TTestWidget*>(form.FindComponent("Panel"));
  auto* edit = dynamic_cast<TTestWidget*>(form.FindComponent("Edit"));
  auto* link = dynamic_cast<TTestLink*>(form.FindComponent("Link1"));
  ASSERT_TRUE(ok && panel && edit && link);
  EXPECT_EQ(form.OkButton, ok);  // the field follows the component's name
  EXPECT_EQ(edit->ParentWidget(), panel);
  EXPECT_EQ(ok->ParentWidget(), &form);
  EXPECT_EQ(edit->Caption, "\u263A smile");

  // References resolved after loading, forward ones included, and the root by its name.
  EXPECT_EQ(form.Buddy(), panel);
  EXPECT_EQ(link->Target, edit);
  EXPECT_EQ(ok->Buddy(), &form);

  // Events bound by method name to the root.
  ASSERT_TRUE(ok->OnClick.Assigned());
  // Fires the event the way a control would, with itself as sender, to show that the bound handler
  // runs on the form.
  ok->OnClick(ok);
  EXPECT_EQ(form.Clicks, 1);
  EXPECT_EQ(form.LastSender, ok);
  EXPECT_EQ(edit->OnClick, TTestNotifyEvent(&form, &TTestForm::Other));

  // Loaded ran after the whole tree and every reference were in place.
  EXPECT_EQ(form.LoadLog, (std::vector<std::string>{"loaded, buddy Panel"}));
  EXPECT_EQ(ok->LoadLog, (std::vector<std::string>{"loaded, buddy TestForm"}));
  EXPECT_FALSE(form.ComponentState().Contains(csLoading));
  EXPECT_FALSE(edit->ComponentState().Contains(csReading));

  // A freed component clears the references to it.
  delete panel;
  EXPECT_EQ(form.Buddy(), nullptr);
  // Edit outlives its parent because the form owns it. The panel's destructor cleared the pointer
  // checked here.
  EXPECT_EQ(edit->ParentWidget(), nullptr);
}

TEST_F(LayoutTest, WrittenBackAndReadAgainGivesTheSameLayout) {
  TTestForm form(nullptr);
  ReadComponentFromText(kLayout, &form);
  String written = WriteComponentToText(&form);
  // Compares parsed trees, so spacing and line breaks do not count. The second pass below can
  // compare exact text, since both texts come from the writer.
  EXPECT_EQ(ParseLayoutText(written), ParseLayoutText(kLayout)) << written;

  TTestForm again(nullptr);
  ReadComponentFromText(written, &again);
  EXPECT_EQ(WriteComponentToText(&again), written);
  EXPECT_EQ(again.Heights, form.Heights);
  EXPECT_EQ(again.Data, form.Data);
  auto* ok = dynamic_cast<TTestWidget*>(again.FindComponent("OkButton"));
  ASSERT_NE(ok, nullptr);
  // The handler must belong to the second form. A method pointer carried over from the first would
  // compare unequal here.
  EXPECT_EQ(ok->OnClick, TTestNotifyEvent(&again, &TTestForm::OkClick));
}

TEST_F(LayoutTest, DefaultsAndUnstoredPropertiesAreNotWritten) {
  TTestForm form(nullptr);
  form.SetName("Plain");
  // An event bound to something other than a method of the root cannot be named.
  form.OnClick = [](TObject*) {};
  // Members at their initial values, an untouched font and an empty collection add no lines, and
  // neither does the handler without a name.
  EXPECT_EQ(WriteComponentToText(&form), "object Plain: TTestForm\nend\n");
}

TEST_F(LayoutTest, ErrorsNameThePropertyAndTheLine) {
  // Wrong values and unknown names are found while filling the form and are reported with the
  // property's path. Faults in the syntax are found by the parser and are reported with a line
  // number. An unknown class is reported by its name alone.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"object F: TTestForm\n  Align = taMiddle\nend\n", "Error reading F.Align: Invalid property value"},
      {"object F: TTestForm\n  Colour = 1\nend\n", "Error reading F.Colour: Property Colour does not exist"},
      {"object F: TTestForm\n  Font.Weight = 1\nend\n",
       "Error reading F.Font.Weight: Property Weight does not exist"},
      {"object F: TTestForm\n  OnClick = Missing\nend\n", "Error reading F.OnClick: Invalid property value"},
      {"object F: TTestForm\n  OnClick = WrongSignature\nend\n", "Error reading F.OnClick: Invalid property value"},
      {"object F: TTestForm\n  Color = clNoSuch\nend\n", "Error reading F.Color: Invalid property value"},
      {"object F: TTestForm\n  Left = 'text'\nend\n", "Error reading F.Left: Invalid property value"},
      {"object F: TTestForm\n  Font.Style = [tsBold, tsHeavy]\nend\n",
       "Error reading F.Font.Style: Invalid property value"},
      {"object F: TTestForm\n  object B: TNoSuchClass\n  end\nend\n", "Class TNoSuchClass not found"},
      {"object F: TTestForm\n  Left = 1\n  Caption 'x'\nend\n", "'=' expected on line 3"},
      {"object F: TTestForm\n  Data = {0A1}\nend\n", "Invalid binary value on line 2"},
      {"object F: TTestForm\n  Data = {0a\n  1}\nend\n", "Invalid binary value on line 2"},
      {"object F: TTestForm\n  Data = {0A1G}\nend\n", "Invalid binary value on line 2"},
      {"object F: TTestForm\n  Data = {0A1\n", "'}' expected on line 2"},
      {"object F: TTestForm\n  Caption = 'open\nend\n", "Unterminated string on line 2"},
      {"object F: TTestForm\n  Left = 1\n", "Identifier expected on line 3"},
  };
  for (const Case& c : cases) {
    // A new form for each case, since a failed read may already have set earlier properties such
    // as Left.
    TTestForm form(nullptr);
    try {
      ReadComponentFromText(c.text, &form);
      ADD_FAILURE() << c.text;
    } catch (Exception& e) {
      EXPECT_EQ(e.Message(), c.message) << c.text;
    }
  }
}

TEST_F(LayoutTest, LoadedRunsParentsFirstAfterTheWholeTree) {
  std::vector<String> order;
  TTestWidget::LoadOrder = &order;
  TTestForm form(nullptr);
  ReadComponentFromText(kLayout, &form);
  // Cleared before the local vector goes out of scope, because widgets of later tests would
  // otherwise write into it.
  TTestWidget::LoadOrder = nullptr;
  // Link1 is loaded too but is not a widget, so it leaves no entry.
  EXPECT_EQ(order, (std::vector<String>{"TestForm", "OkButton", "Panel", "Edit"}));
}

TEST_F(LayoutTest, AReaderMaySkipPropertiesAndSupplyClasses) {
  const char* text =
      "object F: TTestForm\n  Retired = 1\n  Caption = 'kept'\n  object W: TOldWidget\n    Left = 5\n  end\nend\n";
  TTestForm form(nullptr);
  TLayoutObject layout = ParseLayoutText(text);
  TReader reader;
  std::vector<String> skipped;
  // Setting handled makes the reader drop this one property and go on with Caption. The message
  // arrives bare, without the "Error reading" prefix that a raised error carries.
  reader.OnError = [&](TReader*, const String& message, bool& handled) {
    skipped.push_back(message);
    handled = true;
  };
  // TOldWidget is not registered, so the read depends on the class supplied here. For other names
  // cls stays as it came.
  reader.OnFindComponentClass = [](TReader*, const String& name, TClass& cls) {
    if (name == "TOldWidget") cls = TTestWidget::StaticClass();
  };
  reader.ReadRootComponent(layout, &form);
  EXPECT_EQ(skipped, (std::vector<String>{"Property Retired does not exist"}));
  EXPECT_EQ(form.Caption, "kept");
  auto* w = dynamic_cast<TTestWidget*>(form.FindComponent("W"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Left, 5);
}

TEST_F(LayoutTest, FramesReadTheirOwnLayoutThenTheInlineChanges) {
  // The fixture does not register the frame class, and the inline section creates its object by
  // class name.
  RegisterClass(TTestFrame::StaticClass());
  TTestFrame::OwnLayout =
      "object Frame: TTestFrame\n  Caption = 'frame'\n  Left = 1\n"
      "  object Inner: TTestWidget\n    Caption = 'inner'\n    Left = 2\n  end\nend\n";
  // The word inline makes a new frame, which reads OwnLayout at once. The word inherited then
  // looks up the Inner that this made and changes it, instead of creating a second one.
  const char* form =
      "object Form: TTestForm\n"
      "  inline Frame1: TTestFrame\n    Left = 10\n"
      "    inherited Inner: TTestWidget\n      Left = 20\n      OnClick = OkClick\n    end\n  end\nend\n";
  TTestForm f(nullptr);
  ReadComponentFromText(form, &f);
  TTestFrame::OwnLayout = nullptr;
  auto* frame = dynamic_cast<TTestFrame*>(f.FindComponent("Frame1"));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Caption, "frame");
  EXPECT_EQ(frame->Left, 10);
  ASSERT_EQ(frame->ComponentCount(), 1);  // the inline section changed the frame's own child
  auto* inner = dynamic_cast<TTestWidget*>(frame->Components(0));
  EXPECT_EQ(inner->Caption, "inner");
  // Inner starts with Left = 2 from the frame's layout and is set to 20 by the form's. Its Caption
  // is not mentioned there and so stays 'inner'.
  EXPECT_EQ(inner->Left, 20);
  EXPECT_EQ(inner->ParentWidget(), frame);
  // Although Inner belongs to the frame, a handler named in the form's layout is looked up in the
  // form.
  EXPECT_EQ(inner->OnClick, TTestNotifyEvent(&f, &TTestForm::OkClick));
}

// Lists, collections and objects nest by recursion: deep nesting is refused with a parser error
// (a crash on a stack overflow before), while the depth any form needs reads.
TEST_F(LayoutTest, NestingBeyondAHundredLevelsIsRefused) {
  // The lists stand inside object F, which is a level too: 98 lists make 99 levels in all, the
  // same depth as the 99 nested objects below.
  auto lists = [](int depth) {
    return "object F: TTestForm\n  Heights = " + std::string(size_t(depth), '(') + "1" + std::string(size_t(depth), ')') +
           "\nend\n";
  };
  auto objects = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "object W" + std::to_string(i) + ": TTestWidget\n";
    for (int i = 0; i < depth; ++i) text += "end\n";
    return text;
  };
  // Each round opens a collection as the value of the previous item's Width. The text is parsed
  // and not read into components, so it does not matter that Width is an integer.
  auto collections = [](int depth) {
    std::string text = "object F: TTestForm\n  Columns = ";
    for (int i = 0; i < depth; ++i) text += "<item Width = ";
    text += "1";
    for (int i = 0; i < depth; ++i) text += " end>";
    return text + "\nend\n";
  };
  struct Case {
    const char* Name;
    std::string Text;
    bool Ok;
  } cases[] = {
      {"lists 98 deep", lists(98), true},
      {"lists 100000 deep", lists(100000), false},
      {"objects 99 deep", objects(99), true},
      {"objects 100000 deep", objects(100000), false},
      {"collections 100000 deep", collections(100000), false},
  };
  for (const Case& c : cases) {
    if (c.Ok) {
      EXPECT_NO_THROW(ParseLayoutText(c.Text)) << c.Name;
    } else {
      try {
        ParseLayoutText(c.Text);
        ADD_FAILURE() << c.Name << " was read";
      } catch (const EParserError& e) {
        // Looks for a part of the message only, so the check does not depend on what else the
        // parser puts into it.
        EXPECT_NE(String(e.what()).find("nested too deeply"), String::npos) << c.Name << ": " << e.what();
      }
    }
  }
}

TEST_F(LayoutTest, AFailedReadFreesTheComponentsItCreated) {
  TTestForm form(nullptr);
  // Left = x fails after A has been created and has joined the form. Both the owner's list and the
  // parent's list must be empty again afterwards.
  EXPECT_THROW(ReadComponentFromText("object F: TTestForm\n  object A: TTestWidget\n    Left = x\n  end\nend\n", &form),
               EReadError);
  EXPECT_EQ(form.ComponentCount(), 0);
  EXPECT_TRUE(form.Children().empty());
}

TEST_F(LayoutTest, TheRootCanBeCreatedFromTheLayoutAndReadFromAResource) {
  // With no root given, the reader creates one from the class named in the text, which must be
  // registered. The caller owns the result, hence the unique_ptr.
  std::unique_ptr<TComponent> root(
      ReadComponentFromText("object Made: TTestForm\n  Caption = 'made'\nend\n", nullptr));
  auto* form = dynamic_cast<TTestForm*>(root.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption, "made");

  TTestForm fromRes(nullptr);
  ASSERT_TRUE(InitInheritedComponent(&fromRes));  // the layout named after the class
  EXPECT_EQ(fromRes.Caption, "From a resource");
  EXPECT_THROW(ReadComponentRes("NoSuchLayout", &fromRes), EResNotFound);
}

// Layouts parsed ahead on a worker read as the text parsed where it is read; a name without a
// resource still raises, and a read past the ones begun parses where it is read.
TEST_F(LayoutTest, LayoutsParsedAheadReadAsTheTextParsedWhereItIsRead) {
  HRSRC res = FindResource("TTestForm", "RCDATA");
  ASSERT_NE(res, nullptr);
  TTestForm plain(nullptr);
  // The text is built from pointer and size, as resource data need not end in a zero byte. This
  // form, parsed on the spot, is the standard for the ones below.
  ReadComponentFromText(String(reinterpret_cast<const char*>(LoadResource(res)), SizeofResource(res)), &plain);
  const String want = WriteComponentToText(&plain);
  // Makes sure the standard has real content; otherwise forms that read nothing could still
  // compare equal.
  ASSERT_NE(want.find("From a resource"), String::npos);
  // A name without a resource raises no error here but at its read. The other two entries name one
  // resource in different case and serve two reads, so of the three forms below the last finds
  // nothing prepared.
  BeginParsingLayouts({"NoSuchLayout", "TTestForm", "ttestform"});
  TTestForm first(nullptr), second(nullptr), third(nullptr);
  EXPECT_THROW(ReadComponentRes("NoSuchLayout", &first), EResNotFound);
  struct TCase {
    const char* What;
    TTestForm* Form;
  };
  for (const TCase& c : {TCase{"parsed ahead", &first}, TCase{"parsed ahead again", &second},
                         TCase{"nothing left ahead", &third}}) {
    ASSERT_TRUE(InitInheritedComponent(c.Form)) << c.What;
    EXPECT_EQ(WriteComponentToText(c.Form), want) << c.What;
  }
}

TEST_F(LayoutTest, ListsOfStringsAreStoredAsTheirLines) {
  RegisterClass(TTestMemo::StaticClass());
  const char* text = "object Memo: TTestMemo\n  Lines.Strings = (\n    'first'\n    ''\n    'it''s')\nend\n";
  TTestMemo memo(nullptr);
  // This line must be gone after the read, which replaces the list: three lines are expected, not
  // four.
  memo.Lines()->Add("replaced");
  ReadComponentFromText(text, &memo);
  ASSERT_EQ(memo.Lines()->Count(), 3);
  EXPECT_EQ(memo.Lines()->Strings(2), "it's");
  EXPECT_EQ(WriteComponentToText(&memo), text);
  memo.Lines()->Clear();
  EXPECT_EQ(WriteComponentToText(&memo), "object Memo: TTestMemo\nend\n");
  TStringList other;
  other.Add("x");
  // Through this pointer the source's kind is known only at run time, so Assign has to find out
  // for itself that it is a list of strings.
  TPersistent* asPersistent = &other;
  memo.Lines()->Assign(asPersistent);
  // Text ends each line with CR LF, the last one included.
  EXPECT_EQ(memo.Lines()->Text(), "x\r\n");
  TTestFont font;
  EXPECT_THROW(memo.Lines()->Assign(&font), EConvertError);
}

TEST_F(LayoutTest, ReferencesToComponentsOfOtherLayoutsNameTheirOwner) {
  TTestForm other(nullptr);
  other.SetName("Other");
  auto* target = new TTestWidget(&other);
  target->SetName("Target");
  // Tells the reader where to find roots other than its own by name. The function refers to the
  // local form, so it has to be unregistered before the test ends.
  int handle = RegisterFindGlobalComponentProc([&](const String& name) -> TComponent* {
    return name == "Other" ? &other : nullptr;
  });
  TTestForm form(nullptr);
  form.SetName("Main");
  // The target belongs to another form, so the bare name Target would mean nothing inside this
  // layout; the writer puts the owner's name before it.
  form.SetBuddy(target);
  // 0.1 has no exact binary form. The writer must give short digits that read back as the same
  // double, not a tail such as 0.1000000000000000055.
  form.Ratio = 0.1;
  String text = WriteComponentToText(&form);
  EXPECT_NE(text.find("Buddy = Other.Target\n"), String::npos) << text;
  EXPECT_NE(text.find("Ratio = 0.1\n"), String::npos) << text;
  TTestForm again(nullptr);
  ReadComponentFromText(text, &again);
  EXPECT_EQ(again.Buddy(), target);
  EXPECT_EQ(again.Ratio, 0.1);
  UnregisterFindGlobalComponentProc(handle);
  delete target;  // the forms that refer to it hear of it
  EXPECT_EQ(again.Buddy(), nullptr);
  EXPECT_EQ(form.Buddy(), nullptr);
}

TEST(PropertyByNameTest, EnumerationsAndSetsAsText) {
  TTestWidget w(nullptr);
  SetEnumProp(&w, "align", "taRight");
  EXPECT_EQ(w.Align, taRight);
  EXPECT_EQ(GetEnumProp(&w, "Align"), "taRight");
  // A boolean counts as an enumeration with the names False and True, and SetOrdProp below takes 0
  // for False.
  EXPECT_EQ(GetEnumProp(&w, "Visible"), "True");
  SetOrdProp(&w, "Visible", 0);
  EXPECT_FALSE(w.Visible);
  EXPECT_THROW(SetEnumProp(&w, "Align", "taMiddle"), EPropertyConvertError);
  TTestFont& f = *w.Font();
  // Spaces and order in the text are free. The set is given back in the order of its enumerators,
  // so tsBold comes first.
  SetSetProp(&f, "Style", " [tsItalic , tsBold] ");
  EXPECT_EQ(f.Style, (TTestStyles{tsBold, tsItalic}));
  EXPECT_EQ(GetSetProp(&f, "Style"), "[tsBold,tsItalic]");
  // The last argument leaves out the brackets, and the next call shows that they may be missing
  // from the input as well.
  EXPECT_EQ(GetSetProp(&f, "Style", false), "tsBold,tsItalic");
  SetSetProp(&f, "Style", "tsUnderline");
  EXPECT_EQ(f.Style, TTestStyles{tsUnderline});
  SetSetProp(&f, "Style", "[]");
  EXPECT_TRUE(f.Style.Empty());
  EXPECT_THROW(SetSetProp(&f, "Style", "[tsBold, tsHeavy]"), EPropertyConvertError);
  // The error differs by cause: an unknown element is a failed conversion, while Size is not a set
  // at all.
  EXPECT_THROW(SetSetProp(&f, "Size", "[tsBold]"), EPropertyError);
  // Nested persistents and references by name.
  EXPECT_EQ(GetObjectProp(&w, "Font"), &f);
  // Declared after w and so destroyed before it; its free notification clears w's Buddy before w
  // itself goes.
  TTestWidget other(nullptr);
  SetObjectProp(&w, "Buddy", &other);
  EXPECT_EQ(w.Buddy(), &other);
  TTestLink link(nullptr);
  EXPECT_THROW(SetObjectProp(&w, "Buddy", &link), EPropertyConvertError);  // not a widget
  EXPECT_TRUE(IsPublishedProp(TTestForm::StaticClass(), "OnClick"));
  EXPECT_EQ(GetPropInfo(&w, "Color")->TypeName, "TTestColor");
  EXPECT_EQ(GetPropInfo(&w, "Buddy")->PropClass(), TTestWidget::StaticClass());
}

TEST(LayoutTextTest, ValuesOfEveryKindSurviveTextRoundTrips) {
  // 2147483648 is one more than a 32-bit signed integer holds, and $FF is 255. The endings s, c
  // and d mark single, currency and date. The text value joins quoted parts, character codes and a
  // continuation after + into one string.
  const char* text =
      "object X: TThing\n"
      "  I = 2147483648\n"
      "  H = $FF\n"
      "  F = 1.5e3\n"
      "  S = 2.5s\n"
      "  Cur = 12.3456c\n"
      "  D = 40000.5d\n"
      "  Str = 'a'#13#10'b' +\n    'c'\n"
      "  Id = Form1.Button1\n"
      "  B = True\n"
      "  N = nil\n"
      "  Empty = []\n"
      "  L = (\n    1\n    'two'\n    (3 4))\n"
      "  C = <>\n"
      "  Bin = {}\n"
      "  inherited Y: TOther\n"
      "  end\n"
      "end\n";
  TLayoutObject o = ParseLayoutText(text);
  ASSERT_EQ(o.Props.size(), 14u);
  EXPECT_EQ(o.Props[0].Value.Int, 2147483648LL);
  EXPECT_EQ(o.Props[1].Value.Int, 255);
  EXPECT_EQ(o.Props[2].Value.Float, 1500.0L);
  EXPECT_EQ(o.Props[3].Value.Type, vaSingle);
  EXPECT_EQ(o.Props[4].Value.Type, vaCurrency);
  EXPECT_EQ(o.Props[5].Value.Type, vaDate);
  EXPECT_EQ(o.Props[6].Value.Str, "a\r\nbc");
  EXPECT_EQ(o.Props[7].Value.Str, "Form1.Button1");
  EXPECT_EQ(o.Props[9].Value.Type, vaNil);
  // The nested (3 4) counts as one element, so the list has three.
  EXPECT_EQ(o.Props[11].Value.List.size(), 3u);
  EXPECT_EQ(o.Children.at(0).Kind, lkInherited);
  // Compares trees and not texts, so the spelling of a value does not matter as long as its kind
  // and content survive.
  EXPECT_EQ(ParseLayoutText(LayoutToText(o)), o);
}

// Layouts are written and read by machines: under a decimal-comma locale a float reads and
// writes as under the C locale, the double ones and the extended ones alike.
TEST(LayoutTextTest, FloatsDoNotFollowTheProcessLocale) {
  const char* text =
      "object X: TThing\n"
      "  F = 1.5e3\n"
      "  G = 0.1\n"
      "  S = 2.5s\n"
      "  Cur = 12.3456c\n"
      "  D = 40000.5d\n"
      "  N = -0.000125\n"
      "end\n";
  // Parsed and written before the locale changes, to have a result to compare with.
  const TLayoutObject plain = ParseLayoutText(text);
  const String plainText = LayoutToText(plain);
  ASSERT_EQ(plain.Props.size(), 6u);
  DecimalCommaLocale comma;
  // The machine may not have such a locale installed. The test is then skipped, because running on
  // would compare the C locale with itself.
  if (!comma.Active()) GTEST_SKIP() << DecimalCommaLocale::Missing();
  const TLayoutObject o = ParseLayoutText(text);
  ASSERT_EQ(o.Props.size(), 6u);
  // C functions such as strtod follow the locale: with a decimal comma they stop at the point and
  // read 0.1 as 0.
  for (size_t i = 0; i < o.Props.size(); ++i) EXPECT_EQ(o.Props[i].Value.Float, plain.Props[i].Value.Float) << o.Props[i].Name;
  EXPECT_EQ(LayoutToText(o), plainText);
  EXPECT_TRUE(ParseLayoutText(LayoutToText(o)) == plain);
  // Checks the standard itself, since two equally wrong texts would also compare equal.
  EXPECT_NE(plainText.find("= 0.1"), String::npos) << plainText;
}

}  // namespace

namespace {

// Keeps a collection of its own under a defined property, as image lists keep their images.
class TTestStore : public TComponent {
  VC_DECLARE_CLASS(TTestStore, TComponent)
public:
  explicit TTestStore(TComponent* AOwner)
      : TComponent(AOwner), FItems(std::make_unique<TOwnedCollection>(this, TTestColumn::StaticClass())) {}
  TOwnedCollection* Items() const { return FItems.get(); }
  Integer Tag2 = 0;

protected:
  void DefineProperties(TFiler& Filer) override {
    TComponent::DefineProperties(Filer);
    Filer.DefineProperty(
        "Stored", [this](TReader& r) { r.ReadCollection(FItems.get()); },
        [this](TWriter& w) { w.WriteCollection(FItems.get()); }, FItems->Count() > 0);
    // Defined after the collection, so a collection read that stopped too early or went too far
    // would show in Tag2.
    Filer.DefineProperty(
        "After", [this](TReader& r) { Tag2 = r.ReadInteger(); }, [this](TWriter& w) { w.WriteInteger(Tag2); },
        Tag2 != 0);
  }

private:
  std::unique_ptr<TOwnedCollection> FItems;
};
VC_IMPLEMENT_CLASS(TTestStore) {}

}  // namespace

TEST(DefinedCollectionTest, ADefinedPropertyMayReadACollection) {
  // This suite has no fixture, so the class stays registered until some other test empties the
  // registry.
  RegisterClass(TTestStore::StaticClass());
  TTestStore store(nullptr);
  store.SetName("Store");
  // One item sets just its Caption and the other just its Width, which shows that the values stay
  // with their own item.
  static_cast<TTestColumn*>(store.Items()->Add())->Caption = "one";
  static_cast<TTestColumn*>(store.Items()->Add())->Width = 7;
  store.Tag2 = 5;
  String text = WriteComponentToText(&store);
  TTestStore back(nullptr);
  ReadComponentFromText(text, &back);
  ASSERT_EQ(2, back.Items()->Count());
  EXPECT_EQ("one", static_cast<TTestColumn*>(back.Items()->Items(0))->Caption);
  EXPECT_EQ(7, static_cast<TTestColumn*>(back.Items()->Items(1))->Width);
  EXPECT_EQ(5, back.Tag2) << "the property after the collection is read too";
}

namespace {

// Reads a list of its own, kept as a collection in the layout, into items it already has, adding
// one where the list goes past them and leaving out the ones it refuses.
class TRowsStore : public TComponent {
  VC_DECLARE_CLASS(TRowsStore, TComponent)
public:
  // The store starts with one item, so that a read can show both the reuse of an item and the
  // adding of one.
  explicit TRowsStore(TComponent* AOwner) : TComponent(AOwner) { Items.Add(); }
  TCollection Items{TTestColumn::StaticClass()};
  // No item has index -1, so at first nothing is refused.
  Integer Refused = -1;

protected:
  void DefineProperties(TFiler& Filer) override {
    TComponent::DefineProperties(Filer);
    // With no writer and a false last argument Rows is read but not written.
    Filer.DefineProperty(
        "Rows",
        [this](TReader& r) {
          // Asked once for each item of the layout, with its position there. With Refused = 1 and
          // one item present, 0 gives the existing item, 1 gives null and is passed over, and 2 is
          // past Count() and adds an item, which lands at index 1.
          r.ReadCollectionItems([this](Integer i) -> TPersistent* {
            if (i == Refused) return nullptr;
            return i < Items.Count() ? Items.Items(i) : Items.Add();
          });
        },
        nullptr, false);
  }
};
VC_IMPLEMENT_CLASS(TRowsStore) {}

}  // namespace

TEST(DefinedCollectionTest, ACollectionValueIsReadItemByItemIntoWhatTheReaderIsGiven) {
  const char* text =
      "object Store: TRowsStore\n"
      "  Rows = <\n"
      "    item\n      Caption = 'kept'\n    end\n"
      "    item [1]\n      Caption = 'refused'\n    end\n"
      "    item\n      Width = 9\n    end>\n"
      "  Tag = 4\n"
      "end\n";
  RegisterClass(TRowsStore::StaticClass());
  TRowsStore store(nullptr);
  TTestColumn* first = static_cast<TTestColumn*>(store.Items.Items(0));
  store.Refused = 1;
  ReadComponentFromText(text, &store);
  ASSERT_EQ(store.Items.Count(), 2);  // the refused item made none
  // The same pointer as before the read: the item was filled in place and not replaced.
  EXPECT_EQ(store.Items.Items(0), first);
  EXPECT_EQ(first->Caption, "kept");
  // Index 1 holds the layout's third item, so no 'refused' caption is found here, while its Width
  // of 9 is.
  EXPECT_EQ(static_cast<TTestColumn*>(store.Items.Items(1))->Caption, "");
  EXPECT_EQ(static_cast<TTestColumn*>(store.Items.Items(1))->Width, 9);
  EXPECT_EQ(store.Tag(), 4) << "the property after the list is read too";
}

namespace {

// An item that writes its mark only where it differs from its counterpart in the ancestor.
class TAncestorAwareItem : public TCollectionItem {
  VC_DECLARE_CLASS(TAncestorAwareItem, TCollectionItem)
public:
  explicit TAncestorAwareItem(TCollection* Collection) : TCollectionItem(Collection) {}
  String Mark;

protected:
  void DefineProperties(TFiler& Filer) override {
    TCollectionItem::DefineProperties(Filer);
    // Null when the writer has no ancestor, when the ancestor has no item at this index, or when
    // it is of another class. In each case the mark is written.
    auto* other = dynamic_cast<TAncestorAwareItem*>(Filer.Ancestor());
    Filer.DefineProperty(
        "Mark", [this](TReader& r) { Mark = r.ReadString(); }, [this](TWriter& w) { w.WriteString(Mark); },
        !other || other->Mark != Mark);
  }
};
VC_IMPLEMENT_CLASS(TAncestorAwareItem) {}

// Writes its items against another collection given as their ancestor.
class TAncestorStore : public TComponent {
  VC_DECLARE_CLASS(TAncestorStore, TComponent)
public:
  explicit TAncestorStore(TComponent* AOwner) : TComponent(AOwner) {}
  TCollection Items{TAncestorAwareItem::StaticClass()};
  TCollection* AncestorItems = nullptr;

protected:
  void DefineProperties(TFiler& Filer) override {
    TComponent::DefineProperties(Filer);
    Filer.DefineProperty(
        "Items", [this](TReader& r) { r.ReadCollection(&Items); },
        [this](TWriter& w) {
          // The ancestor must be set before the collection is written, as the writer pairs the
          // items by index from it. It is taken off again so that properties written later are not
          // compared with it.
          w.SetAncestor(AncestorItems);
          w.WriteCollection(&Items);
          w.SetAncestor(nullptr);
        },
        true);
  }
};
VC_IMPLEMENT_CLASS(TAncestorStore) {}

}  // namespace

TEST(DefinedCollectionTest, ACollectionAncestorHandsEachItemItsCounterpartByIndex) {
  TAncestorStore store(nullptr);
  store.SetName("Store");
  TCollection ancestor(TAncestorAwareItem::StaticClass());
  for (const char* m : {"a", "b"}) static_cast<TAncestorAwareItem*>(ancestor.Add())->Mark = m;
  // Against "a" and "b" the first mark is equal, the second differs and the third has no
  // counterpart, so one example of each outcome is written.
  for (const char* m : {"a", "x", "c"}) static_cast<TAncestorAwareItem*>(store.Items.Add())->Mark = m;
  store.AncestorItems = &ancestor;
  TLayoutObject o = ParseLayoutText(WriteComponentToText(&store));
  // The component's name stands in the object's first line and is not counted among the
  // properties.
  ASSERT_EQ(o.Props.size(), 1u);
  const auto& items = o.Props[0].Value.Items;
  ASSERT_EQ(items.size(), 3u);
  // Equal to its counterpart: not written; different, or beyond the ancestor's items: written.
  EXPECT_TRUE(items[0].Props.empty());
  ASSERT_EQ(items[1].Props.size(), 1u);
  EXPECT_EQ(items[1].Props[0].Value.Str, "x");
  ASSERT_EQ(items[2].Props.size(), 1u);
  EXPECT_EQ(items[2].Props[0].Value.Str, "c");
  // Without an ancestor every item writes its mark.
  store.AncestorItems = nullptr;
  o = ParseLayoutText(WriteComponentToText(&store));
  for (const auto& i : o.Props[0].Value.Items) EXPECT_EQ(i.Props.size(), 1u);
}

namespace {

// A component with published variants: one stored whenever it holds a value, one only when not
// Null, as a choice's value is.
class TTestChoice : public TComponent {
  VC_DECLARE_CLASS(TTestChoice, TComponent)
public:
  explicit TTestChoice(TComponent* AOwner) : TComponent(AOwner) {}
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& V) { FValue = V; }
  // Starts as Null, which the rule below does not store. Value has no such rule, so a Null there
  // is written out as a word.
  Variant Fallback = Null();
  bool IsFallbackStored() const { return !VarIsNull(Fallback); }

private:
  // Starts Unassigned, the state in which the writer leaves Value out.
  Variant FValue;
};
VC_IMPLEMENT_CLASS(TTestChoice) {
  c.Property("Value", &TTestChoice::Value, &TTestChoice::SetValue);
  c.Property("Fallback", &TTestChoice::Fallback, &TTestChoice::Fallback).Stored(&TTestChoice::IsFallbackStored);
}

}  // namespace

// A published variant keeps its kind through a layout: each kind is written as its own kind of
// value and read back as the same kind; Unassigned is left out and Null has a word of its own.
TEST(VariantPropertyTest, APublishedVariantKeepsItsKindThroughALayout) {
  // Kinds must match first, so 42 and "42" differ. Empty and Null have no content to compare;
  // other values are compared as text.
  auto same = [](const Variant& a, const Variant& b) {
    return a.VarType() == b.VarType() && (VarIsEmpty(a) || VarIsNull(a) || VarToStr(a) == VarToStr(b));
  };
  RegisterClass(TTestChoice::StaticClass());
  PPropInfo info = GetPropInfo(TTestChoice::StaticClass(), "Value");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Kind, tkVariant);
  EXPECT_EQ(info->TypeName, "Variant");
  const struct {
    const char* Name;
    Variant Value;
    const char* Line;  // what the layout holds; null when the value is left out
  } cases[] = {
      {"unassigned", Unassigned(), nullptr},
      {"null", Null(), "Value = Null"},
      {"integer", Variant(42), "Value = 42"},
      {"large integer", Variant(Int64(5000000000)), "Value = 5000000000"},
      {"boolean", Variant(true), "Value = True"},
      {"double", Variant(2.5), "Value = 2.5"},
      {"single", Variant(0.5f), "Value = 0.5s"},
      {"currency", Variant(Currency(12.5)), "Value = 12.5c"},
      {"date", VarFromDateTime(40000.5), "Value = 40000.5d"},
      {"string", Variant("two words"), "Value = 'two words'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestChoice choice(nullptr);
    choice.SetName("Choice");
    SetVariantProp(&choice, "Value", c.Value);
    EXPECT_TRUE(same(GetVariantProp(&choice, "Value"), c.Value));
    const String text = WriteComponentToText(&choice);
    if (c.Line)
      EXPECT_NE(text.find(String("  ") + c.Line + "\n"), String::npos) << text;
    else
      EXPECT_EQ(text, "object Choice: TTestChoice\nend\n");
    TTestChoice back(nullptr);
    // A known earlier value tells apart a property that was read from one the layout left out: in
    // the unassigned case "before" must still be there.
    back.SetValue(Variant("before"));
    ReadComponentFromText(text, &back);
    const Variant want = c.Line ? c.Value : Variant("before");
    EXPECT_EQ(back.Value().VarType(), want.VarType());
    EXPECT_TRUE(same(back.Value(), want)) << VarToStr(back.Value());
  }
  // A stored rule decides as for any property: Null is left out, a value is written.
  TTestChoice choice(nullptr);
  choice.SetName("Choice");
  EXPECT_EQ(WriteComponentToText(&choice), "object Choice: TTestChoice\nend\n");
  choice.Fallback = Variant(7);
  EXPECT_NE(WriteComponentToText(&choice).find("  Fallback = 7\n"), String::npos);
  // A value a variant cannot take is refused as any wrong value is.
  TTestChoice wrong(nullptr);
  // A set in brackets is valid layout syntax, so the refusal comes from the property and not from
  // the parser.
  EXPECT_THROW(ReadComponentFromText("object Choice: TTestChoice\n  Value = [a]\nend\n", &wrong), EReadError);
}
