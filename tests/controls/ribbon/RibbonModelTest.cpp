// The ribbon's model: creation rules, colour schemes, tab activation, fonts, which toolbar a
// group may hold, streamed groups and the ribbon's section of the layout store.
#include "controls/ribbon/RibbonTestUtil.h"
#include "IniFiles.h"
#include "dxRibbonMenus.h"
#include "Streaming.h"
#include "dxRibbonPainter.h"
#include "TypInfo.h"
#include "dxBarHints.h"
#include "dxRibbonAccessibility.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The tests build on the inherited Form and Manager and on helpers such as NewRibbon and Toolbar.
// A test that deletes Form or Manager itself puts the replacement into the same member at once, so
// that whatever reads the member afterwards meets a live object.
class RibbonModelTest : public TRibbonTest {};

// Turns the outcome of Action into text, so that a table can compare a refusal and a success in
// the same way. A case that expects no error names "<nothing raised>" as its text. Anything thrown
// that is not an Exception passes through to the test framework.
std::string RaisedText(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "<nothing raised>";
}

TEST_F(RibbonModelTest, NilOwnerMeansTheMainFormAndAPanelParentMeansItsForm) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  // The fixture's own form already exists here, so this also makes sure that it is not the main
  // form. Without that the ribbon made below with a nil owner could not show which form it chose.
  ASSERT_EQ(main, Application->MainForm());
  delete Form;
  Form = main;
  auto* r = new TdxRibbon(nullptr);
  EXPECT_EQ(Form, r->Owner());
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(10, 50, 200, 200);
  // A top other than 0 is set first, so that the check for 0 below proves that taking the parent
  // moved the ribbon to the top of the form.
  r->SetTop(40);
  r->SetParent(panel);
  EXPECT_EQ(Form, r->Parent());
  EXPECT_EQ(0, r->Top());
  // A panel on no form has no form to give: the ribbon is on none.
  auto* loose = new TPanel(Form);
  // The panel is owned by Form but has no parent. Ownership alone must not count as being on the
  // form, so the ribbon ends with no parent at all and does not keep the earlier one.
  r->SetParent(loose);
  EXPECT_EQ(nullptr, r->Parent());
}

class TOwnPainter : public TdxRibbonPainter {
public:
  using TdxRibbonPainter::TdxRibbonPainter;
};
class TOwnBarPainter : public TdxRibbonBarPainter {
public:
  using TdxRibbonBarPainter::TdxRibbonBarPainter;
};
// The application button's own part in keyboard navigation.
class TOwnApplicationButtonHelper : public TdxRibbonApplicationButtonAccessibilityHelper {
public:
  using TdxRibbonApplicationButtonAccessibilityHelper::TdxRibbonApplicationButtonAccessibilityHelper;
};
class TOwnApplicationButton : public TdxRibbonApplicationButton {
public:
  using TdxRibbonApplicationButton::TdxRibbonApplicationButton;
  // The helper "class" is a function that makes a helper for the button handed to it. The lambda
  // captures nothing and works only from its argument, so it does not depend on the button it was
  // asked from.
  TdxRibbonApplicationButtonAccessibilityHelperClass AccessibilityHelperClass() const override {
    return [](TdxRibbonApplicationButton* AButton) -> TdxBarAccessibilityHelper* {
      return new TOwnApplicationButtonHelper(AButton);
    };
  }
};
class TOwnQuickAccessDock : public TdxRibbonQuickAccessDockControl {
public:
  using TdxRibbonQuickAccessDockControl::TdxRibbonQuickAccessDockControl;
};
class TOwnQuickAccessToolbar : public TdxRibbonQuickAccessToolbar {
public:
  using TdxRibbonQuickAccessToolbar::TdxRibbonQuickAccessToolbar;
  // The options object makes its own dock control, so a ribbon reaches this class only by way of
  // its CreateQuickAccessToolbar slot. The slot test looks for the class to prove that the second
  // step of the chain runs too.
  TdxBarDockControl* CreateDockControl() override { return new TOwnQuickAccessDock(Ribbon()); }
};
class TOwnController : public TdxRibbonController {
public:
  using TdxRibbonController::TdxRibbonController;
};

class TSlotViewInfo : public TdxRibbonViewInfo {
public:
  using TdxRibbonViewInfo::TdxRibbonViewInfo;
};

// A descendant whose creation slots keep every part they make; they make parts of classes of
// their own, or of the ribbon's classes.
class TOwnPartsRibbon : public TdxRibbon {
  VC_DECLARE_CLASS(TOwnPartsRibbon, TdxRibbon)
public:
  // The class is handed to the base constructor because, while that constructor runs, the object
  // is not yet a TOwnPartsRibbon and virtual calls do not reach the overrides below. The owner and
  // one-per-form errors raised during construction can still name this class.
  explicit TOwnPartsRibbon(TComponent* AOwner) : TdxRibbon(AOwner, StaticClass()) {}
  // Static because the choice must stand before a ribbon exists to hold it. It is shared by all
  // tests in the file, which is why the loops that switch it set it back to true when they finish.
  static inline bool OwnClasses = true;
  // Maps a part's name to the addresses made for it, in order. The length of a list tells how
  // often the slot was asked, and the address tells whether the ribbon uses that very object. The
  // pointers are for comparison and own nothing.
  std::map<std::string, std::vector<const void*>> Made;

  TdxRibbonViewInfo* CreateViewInfo() override {
    return Keep("view info", OwnClasses ? new TSlotViewInfo(this) : new TdxRibbonViewInfo(this));
  }
  TdxRibbonPainter* CreatePainter() override {
    return Keep("painter", OwnClasses ? new TOwnPainter(this) : new TdxRibbonPainter(this));
  }
  TdxRibbonBarPainter* CreateBarPainter() override {
    return Keep("bar painter", OwnClasses ? new TOwnBarPainter(this) : new TdxRibbonBarPainter(this));
  }
  TdxRibbonApplicationButton* CreateApplicationButton() override {
    return Keep("application button",
                OwnClasses ? new TOwnApplicationButton(this) : new TdxRibbonApplicationButton(this));
  }
  TdxRibbonQuickAccessToolbar* CreateQuickAccessToolbar() override {
    return Keep("quick access toolbar",
                OwnClasses ? new TOwnQuickAccessToolbar(this) : new TdxRibbonQuickAccessToolbar(this));
  }
  TdxRibbonController* CreateController() override {
    return Keep("controller", OwnClasses ? new TOwnController(this) : new TdxRibbonController(this));
  }

private:
  // Records the part and hands the same pointer back, so a slot can wrap its result in one
  // expression. In the slots the two branches of the conditional meet in the ribbon's own part
  // class, so T is that class and the address is stored as that type, whichever branch made the
  // object.
  template <class T>
  T* Keep(const char* Part, T* APart) {
    Made[Part].push_back(APart);
    return APart;
  }
};
VC_IMPLEMENT_CLASS(TOwnPartsRibbon) {}

// However a descendant is made, through its class as a stored layout makes it or with new and a
// parent as a program does, each creation slot is asked once the ribbon is whole and the ribbon
// works with what it made, a part of the ribbon's own class too. What a program set on the
// options before giving the ribbon its parent stays.
TEST_F(RibbonModelTest, ADescendantsSlotsMakeItsPartsHoweverItIsMade) {
  // The two flags give four combinations. Parts of the ribbon's own classes are tried as well
  // because a slot that returns a plain part must be taken just as seriously: the ribbon may not
  // make a second one in its place.
  struct TCase {
    const char* Name;
    bool ThroughClass;
    bool OwnClasses;
  } cases[] = {
      {"through its class", true, true},
      {"with new and a parent", false, true},
      {"through its class, parts of the ribbon's classes", true, false},
      {"with new and a parent, parts of the ribbon's classes", false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TOwnPartsRibbon::OwnClasses = c.OwnClasses;
    // The toolbars and the ribbon are made afresh in each pass and deleted at its end. This lets
    // the names be used again and keeps to the rule of one ribbon of a class per form.
    TdxBar* quick = Toolbar("Quick");
    quick->SetVisible(true);
    TOwnPartsRibbon* r = nullptr;
    if (c.ThroughClass) {
      r = static_cast<TOwnPartsRibbon*>(TOwnPartsRibbon::StaticClass()->NewComponent(Form));
      r->SetName("Ribbon");
      r->SetParent(Form);
      r->SetBarManager(Manager);
      // Here the options are reached after the parent is set, the order in which a stored layout
      // is built up. The other branch reaches them before there is a parent, so the parts must be
      // there on demand and must not be made again later.
      r->QuickAccessToolbar()->SetToolbar(quick);
    } else {
      r = new TOwnPartsRibbon(Form);
      r->SetName("Ribbon");
      r->SetBarManager(Manager);
      r->QuickAccessToolbar()->SetToolbar(quick);
      // Position and key tip are set to values that the checks can recognise. If giving the ribbon
      // its parent made the options again, these would be lost and the checks after SetParent
      // would fail.
      r->QuickAccessToolbar()->SetPosition(qtpBelowRibbon);
      r->ApplicationButton()->SetKeyTip("R");
      r->SetParent(Form);
      EXPECT_EQ(quick, r->QuickAccessToolbar()->Toolbar());
      EXPECT_EQ(qtpBelowRibbon, r->QuickAccessToolbar()->Position());
      EXPECT_EQ("R", r->ApplicationButton()->KeyTip());
    }
    // A second parent asks nothing again.
    r->SetParent(nullptr);
    r->SetParent(Form);
    const struct {
      const char* Part;
      const void* InUse;
    } parts[] = {
        {"view info", r->ViewInfo()},
        {"painter", r->Painter()},
        {"bar painter", r->BarPainter()},
        {"application button", r->ApplicationButton()},
        {"quick access toolbar", r->QuickAccessToolbar()},
        {"controller", r->Controller()},
    };
    // Two things are checked for each part: exactly one was made, and the one in use is that one.
    // The size is asserted first because the next line reads element 0, which does not exist if
    // the slot was not asked.
    for (const auto& p : parts) {
      ASSERT_EQ(1u, r->Made[p.Part].size()) << p.Part;
      EXPECT_EQ(r->Made[p.Part][0], p.InUse) << p.Part;
    }
    // The quick access options' own slot makes their dock control.
    EXPECT_EQ(c.OwnClasses, dynamic_cast<TOwnQuickAccessDock*>(r->QuickAccessToolbar()->DockControl()) != nullptr);
    TdxBar* group = Toolbar("Clipboard");
    group->SetVisible(true);
    r->Tabs()->Add()->Groups()->Add()->SetToolBar(group);
    Form->Show();
    Pump();
    ASSERT_NE(nullptr, group->GetBarControl());
    // The group's window must paint with the bar painter from the slot. The cast brings both sides
    // to the same pointer type before they are compared.
    EXPECT_EQ(static_cast<TdxBarPainter*>(r->BarPainter()), group->GetBarControl()->Painter());
    EXPECT_TRUE(r->QuickAccessToolbar()->DockControl()->Visible());
    EXPECT_GT(r->Height(), 0);
    // The form is hidden so that the next pass goes through a full Show again, and the ribbon is
    // deleted before the toolbars it holds.
    Form->Hide();
    delete r;
    delete quick;
    delete group;
    Pump();
  }
  TOwnPartsRibbon::OwnClasses = true;
}

// A ribbon of a class derived straight from the ribbon's base, unknown to the class library.
class TBareRibbon : public TdxCustomRibbon {
public:
  // No class is passed to the base, unlike in TOwnPartsRibbon, so the constructor cannot know what
  // is being made. A second one is therefore expected to be refused only when it is given its
  // parent, once the object is complete.
  explicit TBareRibbon(TComponent* AOwner) : TdxCustomRibbon(AOwner) {}
};

// A descendant that takes the ribbon's constructors as they are.
class TInheritingRibbon : public TdxRibbon {
  // Inherited constructors pass on just what the caller gives, so nothing here hands in
  // StaticClass(). The tests make this ribbon through its class, and the errors must carry its
  // name there all the same.
  VC_DECLARE_CLASS(TInheritingRibbon, TdxRibbon)
public:
  using TdxRibbon::TdxRibbon;
};
VC_IMPLEMENT_CLASS(TInheritingRibbon) {}

// The owner is checked before anything is made, and the text names the class being made.
TEST_F(RibbonModelTest, TheOwnerMustBeAFormNamedByTheClassBeingMade) {
  // A panel is a component and could own others, but it is not a form, so it is the right kind of
  // wrong owner. It belongs to Form and goes with it.
  auto* panel = new TPanel(Form);
  struct TCase {
    const char* Name;
    std::function<void()> Make;
    const char* Text;
  } cases[] = {
      {"ribbon with new", [&] { new TdxRibbon(panel); }, "TdxRibbon should have TCustomForm as its Owner"},
      {"ribbon through its class", [&] { TdxRibbon::StaticClass()->NewComponent(panel); },
       "TdxRibbon should have TCustomForm as its Owner"},
      {"descendant with new", [&] { new TOwnPartsRibbon(panel); }, "TOwnPartsRibbon should have TCustomForm as its Owner"},
      {"descendant through its class", [&] { TOwnPartsRibbon::StaticClass()->NewComponent(panel); },
       "TOwnPartsRibbon should have TCustomForm as its Owner"},
      {"inheriting descendant through its class", [&] { TInheritingRibbon::StaticClass()->NewComponent(panel); },
       "TInheritingRibbon should have TCustomForm as its Owner"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Text, RaisedText(c.Make));
    // A refused ribbon must not stay behind in its owner's list. The Make functions keep no result
    // because a constructor that throws yields no object: new gives the storage back by itself.
    EXPECT_EQ(0, panel->ComponentCount());
  }
}

// A second ribbon of a class on a form is refused, named by its own class; a descendant counts as
// one of its ancestor's class. Refused through its class it is freed again; made with new, its
// constructor refuses it, or, for a class the class library does not know, it is refused its
// parent and the program frees it.
TEST_F(RibbonModelTest, OnlyOneRibbonOfAClassPerFormNamedByItsClass) {
  using TMake = std::function<TdxCustomRibbon*()>;
  // Marks the step being tried: "new" before construction, "parent" before SetParent. When an
  // exception leaves the maker, the mark still names the step that raised it. Ribbons made through
  // their class do not touch it, so their cases expect an empty text.
  String refusedAt;
  auto throughClass = [this](TClass C) -> TMake {
    return [this, C] { return static_cast<TdxCustomRibbon*>(C->NewComponent(Form)); };
  };
  // Wraps a plain constructor call into the two steps a program takes, construction and then the
  // parent, and notes each in refusedAt. Form is read when the maker runs, not when the table is
  // filled.
  auto withNew = [this, &refusedAt](auto Make) -> TMake {
    return [this, Make, &refusedAt]() -> TdxCustomRibbon* {
      refusedAt = "new";
      TdxCustomRibbon* r = Make(Form);
      refusedAt = "parent";
      // By now the ribbon is fully constructed, so a refusal here frees nothing: the caller still
      // holds the object. It is deleted before the exception goes on, otherwise the count of
      // ribbons on the form would be 2 where the test expects 1.
      try {
        r->SetParent(Form);
      } catch (...) {
        EXPECT_EQ(nullptr, r->Parent());
        delete r;
        throw;
      }
      return r;
    };
  };
  auto newRibbon = [](TComponent* O) -> TdxCustomRibbon* { return new TdxRibbon(O); };
  auto newOwnParts = [](TComponent* O) -> TdxCustomRibbon* { return new TOwnPartsRibbon(O); };
  auto newBare = [](TComponent* O) -> TdxCustomRibbon* { return new TBareRibbon(O); };
  // The order of First and Second matters when the classes differ. A TOwnPartsRibbon is also a
  // TdxRibbon and so blocks a later TdxRibbon. A TdxRibbon is no TOwnPartsRibbon, so in the last
  // case the descendant may follow it and nothing is raised.
  struct TCase {
    const char* Name;
    TMake First, Second;
    const char* Text;
    const char* RefusedAt;  // for a ribbon made with new
  } cases[] = {
      {"ribbon through its class", throughClass(TdxRibbon::StaticClass()), throughClass(TdxRibbon::StaticClass()),
       "There should be only one TdxRibbon instance on the form", ""},
      {"ribbon with new", withNew(newRibbon), withNew(newRibbon), "There should be only one TdxRibbon instance on the form",
       "new"},
      {"descendant through its class", throughClass(TOwnPartsRibbon::StaticClass()),
       throughClass(TOwnPartsRibbon::StaticClass()), "There should be only one TOwnPartsRibbon instance on the form", ""},
      {"inheriting descendant through its class", throughClass(TInheritingRibbon::StaticClass()),
       throughClass(TInheritingRibbon::StaticClass()), "There should be only one TInheritingRibbon instance on the form",
       ""},
      {"descendant with new", withNew(newOwnParts), withNew(newOwnParts),
       "There should be only one TOwnPartsRibbon instance on the form", "new"},
      {"descendant of the base with new", withNew(newBare), withNew(newBare),
       "There should be only one TBareRibbon instance on the form", "parent"},
      {"ribbon after a descendant", withNew(newOwnParts), withNew(newRibbon),
       "There should be only one TdxRibbon instance on the form", "new"},
      {"descendant after a ribbon through its class", withNew(newRibbon), throughClass(TOwnPartsRibbon::StaticClass()),
       "<nothing raised>", ""},
  };
  // Counts the ribbons the form owns, whatever their class and whether or not they have a parent.
  // A refused ribbon that was left unfreed would therefore show up here.
  auto ribbons = [this] {
    Integer n = 0;
    for (Integer i = 0; i < Form->ComponentCount(); ++i) n += dynamic_cast<TdxCustomRibbon*>(Form->Components(i)) != nullptr;
    return n;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TdxCustomRibbon* first = c.First();
    ASSERT_NE(nullptr, first);
    // Making the first ribbon with new leaves "parent" in the mark even though it succeeded. It is
    // cleared so that only the second attempt can set it.
    refusedAt.clear();
    TdxCustomRibbon* second = nullptr;
    EXPECT_EQ(c.Text, RaisedText([&] { second = c.Second(); }));
    EXPECT_EQ(c.RefusedAt, refusedAt);
    // If the second was refused, second is still null and one ribbon remains; in the last case
    // both exist and the count is 2. Deleting a null second afterwards does nothing.
    EXPECT_EQ(second ? 2 : 1, ribbons());
    delete second;
    delete first;
    ASSERT_EQ(0, ribbons());
  }
}

TEST_F(RibbonModelTest, UnknownSchemeKeepsTheSchemeAKnownOneSwitchesAndTellsListeners) {
  TdxRibbon* r = NewRibbon();
  EXPECT_EQ("Blue", r->ColorSchemeName());
  Integer told = 0;
  // The event handler is bound to an object and one of its methods, so the listener has to be a
  // TObject. It counts through a pointer to the local variable told.
  struct TListener : TObject {
    Integer* Count;
    void Changed(TObject*, void*) { ++*Count; }
  } listener;
  listener.Count = &told;
  r->SchemeChangeHandlers().AddHandler(TcxEventHandler(&listener, &TListener::Changed));
  r->SetColorSchemeName("Green");
  EXPECT_EQ("Blue", r->ColorSchemeName());
  EXPECT_EQ(0, told);
  // Scheme names are matched without regard to case, and the name read back is the scheme's own
  // spelling, "Black", not the one passed in.
  r->SetColorSchemeName("black");
  EXPECT_EQ("Black", r->ColorSchemeName());
  EXPECT_EQ(1, told);
  // Setting the scheme that is already active is no change, so the listeners are not told again
  // and the count stays at 1.
  r->SetColorSchemeName("Black");
  EXPECT_EQ(1, told);
}

// Tabs A B C D; the active one is hidden after some others were.
TEST_F(RibbonModelTest, HidingTheActiveTabActivatesTheNextVisibleElseThePreviousElseNone) {
  struct TCase {
    const char* Hidden;  // hidden before, in order
    Integer Active;
    Integer Expected;    // -1: none
  } cases[] = {
      {"", 1, 2},      // the next one
      {"C", 1, 3},     // the next visible one
      {"CD", 1, 0},    // else the previous one
      {"ACD", 1, -1},  // else none
      {"", 3, 2},      // the last one falls back
  };
  // Traced for "CD" with tab 1 active: C and D are hidden first, then B. Nothing visible follows
  // index 1, so the search turns back and finds A at index 0. With "ACD" nothing is left on either
  // side, and no tab is active.
  for (const TCase& c : cases) {
    TdxRibbon* r = NewRibbon();
    TdxRibbonTab* tabs[4];
    for (Integer i = 0; i < 4; ++i) {
      tabs[i] = r->Tabs()->Add();
      tabs[i]->SetCaption(String(1, char('A' + i)));
    }
    EXPECT_EQ(tabs[0], r->ActiveTab()) << "the first tab added becomes active";
    tabs[c.Active]->SetActive(true);
    // Each letter is turned into an index by its distance from 'A', so 'C' hides tabs[2]. The
    // active tab's own letter is in none of the lists, as that tab is hidden last, by the line
    // below.
    for (const char* h = c.Hidden; *h; ++h) tabs[*h - 'A']->SetVisible(false);
    tabs[c.Active]->SetVisible(false);
    EXPECT_EQ(c.Expected < 0 ? nullptr : tabs[c.Expected], r->ActiveTab()) << c.Hidden << " " << c.Active;
    // The form takes one ribbon of a class, so this one must go before the next pass calls
    // NewRibbon.
    delete r;
  }
}

TEST_F(RibbonModelTest, FreeingTheActiveTabActivatesItsNeighbour) {
  TdxRibbon* r = NewRibbon();
  TdxRibbonTab* a = r->Tabs()->Add();
  TdxRibbonTab* b = r->Tabs()->Add();
  TdxRibbonTab* c = r->Tabs()->Add();
  Form->Show();
  Pump();
  b->SetActive(true);
  // The middle tab goes first, so there is a neighbour on both sides and the following one, c,
  // wins. After that c is the last tab, and freeing it falls back to a.
  delete b;
  EXPECT_EQ(c, r->ActiveTab());
  delete c;
  EXPECT_EQ(a, r->ActiveTab());
  delete a;
  EXPECT_EQ(nullptr, r->ActiveTab());
  EXPECT_EQ(0, r->Tabs()->Count());
  // With no tab there is no group area: the ribbon shrinks to the height of its tab row plus one
  // pixel.
  EXPECT_EQ(r->ViewInfo()->GetTabRowHeight() + 1, r->Height());
}

TEST_F(RibbonModelTest, TabChangingVetoKeepsTheTabAndActivatingAHiddenTabShowsIt) {
  TdxRibbon* r = NewRibbon();
  TdxRibbonTab* a = r->Tabs()->Add();
  TdxRibbonTab* b = r->Tabs()->Add();
  bool allow = false;
  Integer changed = 0;
  // The answer is read through a pointer each time the event is raised, so the test can switch
  // from refusing to allowing without setting the handler again. Asked keeps the tab offered last.
  struct THandler : TObject {
    bool* Allow;
    Integer* Changed;
    TdxRibbonTab* Asked = nullptr;
    void Changing(TdxCustomRibbon*, TdxRibbonTab* ANewTab, bool& Allowed) {
      Asked = ANewTab;
      Allowed = *Allow;
    }
    void TabChanged(TdxCustomRibbon*) { ++*Changed; }
  } h;
  h.Allow = &allow;
  h.Changed = &changed;
  r->SetOnTabChanging(TdxRibbonTabChangingEvent(&h, &THandler::Changing));
  r->SetOnTabChanged(TdxRibbonEvent(&h, &THandler::TabChanged));
  b->SetActive(true);
  EXPECT_EQ(b, h.Asked);
  EXPECT_EQ(a, r->ActiveTab());
  EXPECT_EQ(0, changed);
  allow = true;
  // Tab b is not active at this point, so hiding it changes no tab and raises no OnTabChanged. The
  // count of 1 further down therefore comes from the activation alone, which also makes b visible
  // again.
  b->SetVisible(false);
  b->SetActive(true);
  EXPECT_EQ(b, r->ActiveTab());
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(1, changed);
  b->SetActive(false);  // does nothing
  EXPECT_EQ(b, r->ActiveTab());
}

// Hiding or freeing the active tab changes tabs the way any change does: OnTabChanging is asked
// for the tab coming next (none when no other tab shows), the tab left hides its groups and
// OnTabChanged follows. A refusal keeps a tab that is only hidden; a tab that goes cannot stay.
TEST_F(RibbonModelTest, LeavingTheActiveTabAsksOnTabChangingEvenWithNoTabLeft) {
  // The two refused cases without a neighbour differ only in Free, and that decides the result. A
  // hidden tab still exists and can stay active; a freed one is left whatever the handler answers,
  // so Kept is false there.
  struct TCase {
    const char* Name;
    bool Neighbour;  // another visible tab is there
    bool Free;       // freed, else hidden
    bool Allow;
    bool Kept;       // the old tab stays active
  } cases[] = {
      {"last tab hidden", false, false, true, false},
      {"last tab hidden, refused", false, false, false, true},
      {"last tab freed", false, true, true, false},
      {"last tab freed, refused", false, true, false, false},
      {"tab freed beside another, refused", true, true, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TdxRibbon* r = NewRibbon();
    TdxRibbonTab* other = r->Tabs()->Add();
    TdxRibbonTab* tab = r->Tabs()->Add();
    tab->SetActive(true);
    // The neighbour stays in the collection but is hidden, so the ribbon has two tabs and still no
    // candidate. This happens while tab is active and before the handlers are set, so it is not
    // counted.
    if (!c.Neighbour) other->SetVisible(false);
    Form->Show();
    Pump();
    ASSERT_EQ(tab, r->ActiveTab());
    ASSERT_NE(nullptr, tab->DockControl());
    ASSERT_TRUE(tab->DockControl()->Visible());
    Integer asked = 0, changed = 0;
    // Starts as the tab being left, which is no expected answer. A null found here afterwards
    // proves that the handler was called with null, not that the variable was simply never
    // written.
    TdxRibbonTab* askedFor = tab;
    r->SetOnTabChanging([&](TdxCustomRibbon*, TdxRibbonTab* ANewTab, bool& Allow) {
      ++asked;
      askedFor = ANewTab;
      Allow = c.Allow;
    });
    r->SetOnTabChanged([&](TdxCustomRibbon*) { ++changed; });
    TdxRibbonTab* next = c.Neighbour ? other : nullptr;
    if (c.Free) {
      // OnTabChanging runs inside this delete. The pointer is cleared at once so that the checks
      // below skip the dock control of a tab that is gone.
      delete tab;
      tab = nullptr;
    } else {
      tab->SetVisible(false);
    }
    EXPECT_EQ(1, asked);
    EXPECT_EQ(next, askedFor);
    EXPECT_EQ(c.Kept ? tab : next, r->ActiveTab());
    // OnTabChanged comes once when the tab is left and not at all when the refusal held. It is
    // raised even if no tab takes over.
    EXPECT_EQ(c.Kept ? 0 : 1, changed);
    if (tab) {
      EXPECT_EQ(c.Kept, tab->DockControl()->Visible());
    }
    // The handlers refer to local variables of this pass, so the ribbon that holds them must not
    // outlive it.
    delete r;
    Pump();
  }
}

TEST_F(RibbonModelTest, NewTabsAreNamedAfterTheRibbonAndTheirCaptionFollowsTheName) {
  TdxRibbon* r = NewRibbon();
  TdxRibbonTab* t1 = r->Tabs()->Add();
  TdxRibbonTab* t2 = r->Tabs()->Add();
  EXPECT_EQ("RibbonTab1", t1->Name());
  EXPECT_EQ("RibbonTab2", t2->Name());
  // A caption that differs from the name was chosen by the program, so the rename below leaves it
  // alone.
  t1->SetCaption("Home");
  t1->SetName("HomeTab");
  EXPECT_EQ("Home", t1->Caption());
  // This caption equals the current name and so counts as not chosen. The rename to ViewTab
  // carries it along, even though it was set explicitly.
  t2->SetCaption("RibbonTab2");
  t2->SetName("ViewTab");
  EXPECT_EQ("ViewTab", t2->Caption());
  EXPECT_EQ("HomeTab - 'Home'", t1->ItemDisplayName());
}

TEST_F(RibbonModelTest, HeightCannotBeSetFromOutside) {
  TdxRibbon* r = NewRibbon();
  r->Tabs()->Add();
  Form->Show();
  Pump();
  const Integer h = r->Height();
  EXPECT_GT(h, 0);
  // One value above and one below the real height are tried, since a ribbon that only kept a
  // minimum or a maximum would pass with one of them.
  r->SetHeight(h + 37);
  EXPECT_EQ(h, r->Height());
  r->SetHeight(3);
  EXPECT_EQ(h, r->Height());
}

TEST_F(RibbonModelTest, AnAssignedFontStopsFollowingTheBarManagerUntilAssignmentsAreCleared) {
  TdxRibbon* r = NewRibbon();
  TdxRibbonFonts* fonts = r->Fonts();
  EXPECT_TRUE(fonts->AssignedFonts().Empty());
  // With scaling off the manager's font size reaches the ribbon's fonts as it was set, so the
  // checks can compare plain numbers.
  Manager->SetScaled(false);
  Manager->Font()->SetSize(10);
  EXPECT_EQ(10, fonts->Group()->Size());
  // Changing the font in place is enough to mark it as assigned; no separate call is needed. Only
  // afGroup is set, so the next change to the manager's font reaches the tab header and the group
  // header but not the group.
  fonts->Group()->SetSize(14);
  EXPECT_EQ(TdxRibbonAssignedFonts() << afGroup, fonts->AssignedFonts());
  Manager->Font()->SetSize(12);
  EXPECT_EQ(14, fonts->Group()->Size());
  EXPECT_EQ(12, fonts->TabHeader()->Size());
  EXPECT_EQ(12, fonts->GroupHeader()->Size());
  // Taking the mark away makes the font follow at once. The group font went from 10 to 14 by
  // assignment, missed the manager's change to 12, and gets that 12 now without a further change
  // to the manager.
  fonts->SetAssignedFonts(TdxRibbonAssignedFonts());
  EXPECT_EQ(12, fonts->Group()->Size());
  EXPECT_TRUE(fonts->AssignedFonts().Empty());
}

// A group's window takes the ribbon's group font again whenever that font changes, however it
// changes, so that what reads the window's own font (hosted controls, copies of the window)
// sees the font the group shows.
TEST_F(RibbonModelTest, AGroupWindowTakesTheRibbonsGroupFontAgainWhenItChanges) {
  TdxRibbon* r = NewRibbon();
  TdxRibbonTab* tab = r->Tabs()->Add();
  TdxBar* file = Toolbar("File");
  file->SetVisible(true);
  tab->Groups()->Add()->SetToolBar(file);
  Manager->SetScaled(false);
  Form->Show();
  Pump();
  TdxBarControl* window = file->GetBarControl();
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(window->HandleAllocated());
  // The cases run in order on one ribbon and build on each other. The manager's font must come
  // first, while the group font still follows it; setting the size in the second case cuts that
  // link.
  struct TCase {
    const char* Name;
    std::function<void()> Change;
  } cases[] = {
      {"the bar manager's font, followed by the ribbon", [&] { Manager->Font()->SetSize(13); }},
      {"the group font's size", [&] { r->Fonts()->Group()->SetSize(15); }},
      {"the group font's face", [&] { r->Fonts()->Group()->SetName("Verdana"); }},
      {"the group font's style", [&] { r->Fonts()->Group()->SetStyle(TFontStyles() << fsBold); }},
  };
  for (const TCase& c : cases) {
    c.Change();
    Pump();
    TFont* group = r->Fonts()->Group();
    EXPECT_EQ(group->Height(), window->Font()->Height()) << c.Name;
    EXPECT_EQ(group->Name(), window->Font()->Name()) << c.Name;
    EXPECT_EQ(group->Style(), window->Font()->Style()) << c.Name;
  }
}

TEST_F(RibbonModelTest, AGroupRefusesTheQuickAccessToolbarAndASecondGroupOfTheSameToolbarKeepingItsOwn) {
  TdxRibbon* r = NewRibbon();
  TdxRibbonTab* tab = r->Tabs()->Add();
  TdxBar* quick = Toolbar("Quick");
  TdxBar* file = Toolbar("File");
  TdxBar* edit = Toolbar("Edit");
  r->QuickAccessToolbar()->SetToolbar(quick);
  TdxRibbonTabGroup* g1 = tab->Groups()->Add();
  g1->SetToolBar(file);
  TdxRibbonTabGroup* g2 = tab->Groups()->Add();
  g2->SetToolBar(edit);
  // A docking style set by hand gives the toolbar a state that would be lost if the group let go
  // of it before checking the new value. The loop below checks that it is still dsTop after each
  // refusal.
  edit->SetDockingStyle(dsTop);
  struct TCase {
    TdxBar* Value;
    const char* Text;
  } cases[] = {
      {quick, "This toolbar is already used as the QuickAccessToolbar"},
      {file, "At least one group in this tab already contains this toolbar"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.Text, RaisedText([&] { g2->SetToolBar(c.Value); }));
    // Refused before the old toolbar was let go: the group still holds it, where it was.
    EXPECT_EQ(edit, g2->ToolBar());
    EXPECT_EQ(dsTop, edit->DockingStyle());
  }
  // Another tab may hold the same toolbar.
  TdxRibbonTab* other = r->Tabs()->Add();
  TdxRibbonTabGroup* g3 = other->Groups()->Add();
  g3->SetToolBar(file);
  EXPECT_EQ(file, g3->ToolBar());
  // A toolbar of another manager is ignored without a word.
  auto* otherForm = CreateForm<TForm>(Application);
  auto* otherManager = new TdxBarManager(otherForm);
  TdxBar* foreign = otherManager->AddToolbar();
  g3->SetToolBar(foreign);
  EXPECT_EQ(file, g3->ToolBar());
  // The second manager and its toolbar are owned through this form and go with it.
  delete otherForm;
}

TEST_F(RibbonModelTest, NilRemovesTheGroupAndFreeingAToolbarRemovesEveryGroupOfIt) {
  TdxRibbon* r = NewRibbon();
  TdxRibbonTab* t1 = r->Tabs()->Add();
  TdxRibbonTab* t2 = r->Tabs()->Add();
  TdxBar* file = Toolbar("File");
  TdxBar* edit = Toolbar("Edit");
  t1->Groups()->Add()->SetToolBar(file);
  t1->Groups()->Add()->SetToolBar(edit);
  t2->Groups()->Add()->SetToolBar(file);
  // Setting a group's toolbar to null frees the group itself, so a pointer to it must not be used
  // afterwards. The test reaches its groups through the collection for this reason. A group that
  // was added and never given a toolbar stays, by contrast.
  t1->Groups()->Items(1)->SetToolBar(nullptr);
  ASSERT_EQ(1, t1->Groups()->Count());
  EXPECT_EQ(file, t1->Groups()->Items(0)->ToolBar());
  delete file;
  EXPECT_EQ(0, t1->Groups()->Count());
  EXPECT_EQ(0, t2->Groups()->Count());
}

// A toolbar let go by one tab moves to the next tab that holds it, else it leaves the ribbon and
// forgets the ribbon as the place it was docked in.
TEST_F(RibbonModelTest, AReleasedToolbarMovesToAnotherTabOrLeavesTheRibbonWhole) {
  TdxRibbon* r = NewRibbon();
  TdxRibbonTab* t1 = r->Tabs()->Add();
  TdxRibbonTab* t2 = r->Tabs()->Add();
  t1->SetActive(true);
  TdxBar* file = Toolbar("File");
  file->SetVisible(true);
  t1->Groups()->Add()->SetToolBar(file);
  t2->Groups()->Add()->SetToolBar(file);
  ASSERT_EQ(t1->DockControl(), file->DockControl());
  // The group of t1 disappears here while t2 still holds the same toolbar. The toolbar must move
  // to t2's dock although t2 is not the active tab.
  t1->Groups()->Items(0)->SetToolBar(nullptr);
  EXPECT_EQ(t2->DockControl(), file->DockControl()) << "the other tab's group gets it";
  EXPECT_TRUE(file->Visible());

  Form->Show();
  Pump();
  t2->SetActive(true);
  Pump();
  ASSERT_EQ(t2->DockControl(), file->DockControl());
  ASSERT_NE(nullptr, file->GetBarControl());
  // Notes the present docking as the place to come back to. Without a stored place, the checks on
  // DockedDockControl and DockedDockingStyle below would have nothing to see cleared.
  file->GetBarControl()->StoreBarPosition();
  t2->Groups()->Items(0)->SetToolBar(nullptr);
  EXPECT_EQ(nullptr, file->DockControl());
  EXPECT_EQ(nullptr, file->DockedDockControl()) << "no way back into the ribbon";
  EXPECT_EQ(dsNone, file->DockedDockingStyle());
  EXPECT_EQ(dsNone, file->DockingStyle());
}

TEST_F(RibbonModelTest, TheQuickAccessToolbarTakesItsToolbarFromEveryGroup) {
  TdxRibbon* r = NewRibbon();
  TdxRibbonTab* t1 = r->Tabs()->Add();
  TdxRibbonTab* t2 = r->Tabs()->Add();
  TdxBar* file = Toolbar("File");
  t1->Groups()->Add()->SetToolBar(file);
  t2->Groups()->Add()->SetToolBar(file);
  // The rule works one way only: a group refuses the toolbar in use for quick access, but the
  // quick access options may take a toolbar from the groups. Those groups are removed in both tabs
  // instead of being left empty.
  r->QuickAccessToolbar()->SetToolbar(file);
  EXPECT_EQ(0, t1->Groups()->Count());
  EXPECT_EQ(0, t2->Groups()->Count());
  EXPECT_TRUE(r->IsQuickAccessToolbarShown());
  delete file;
  EXPECT_EQ(nullptr, r->QuickAccessToolbar()->Toolbar());
}

TEST_F(RibbonModelTest, TheQuickAccessToolbarDocksIntoItsDockControlWhichHidesWithoutAToolbar) {
  TdxRibbon* r = NewRibbon();
  r->Tabs()->Add();
  Form->Show();
  Pump();
  TdxBarDockControl* dock = r->QuickAccessToolbar()->DockControl();
  ASSERT_NE(nullptr, dock);
  EXPECT_EQ(r, dock->Parent());
  EXPECT_FALSE(dock->Visible());
  TdxBar* quick = Toolbar("Quick");
  quick->SetVisible(true);
  // The height without a toolbar is the base for the rest of the test. Both hiding the quick
  // access toolbar and taking its toolbar away must bring the ribbon back to exactly this value.
  const Integer plain = r->Height();
  r->QuickAccessToolbar()->SetToolbar(quick);
  EXPECT_EQ(dock, quick->DockControl());
  EXPECT_TRUE(dock->Visible());
  // Above the ribbon the toolbar's cell (4 above, 5 below the bar, one item row high) pushes the
  // tab row down.
  EXPECT_EQ(r->RowHeight(), r->ViewInfo()->QuickAccessToolbarSize().cy);
  // With a row height of 22, for example, the cell takes 4 + 22 + 5 = 31 pixels and the ribbon
  // grows by 31.
  EXPECT_EQ(plain + 9 + r->RowHeight(), r->Height());
  r->QuickAccessToolbar()->SetVisible(false);
  EXPECT_FALSE(dock->Visible());
  EXPECT_EQ(plain, r->Height());
  r->QuickAccessToolbar()->SetVisible(true);
  r->QuickAccessToolbar()->SetToolbar(nullptr);
  EXPECT_FALSE(dock->Visible());
  EXPECT_EQ(nullptr, quick->DockControl());
  EXPECT_EQ(plain, r->Height());
}

TEST_F(RibbonModelTest, OptionObjectsAssignEveryValueInOneUpdate) {
  TdxRibbon* r = NewRibbon();
  TdxBar* quick = Toolbar("Quick");
  // A second options object for the same ribbon, separate from the one the ribbon uses. Changing
  // it leaves the ribbon alone until Assign copies its values over.
  TdxRibbonQuickAccessToolbar source(r);
  source.SetPosition(qtpBelowRibbon);
  source.SetVisible(false);
  r->QuickAccessToolbar()->Assign(&source);
  EXPECT_EQ(qtpBelowRibbon, r->QuickAccessToolbar()->Position());
  EXPECT_FALSE(r->QuickAccessToolbar()->Visible());
  r->QuickAccessToolbar()->SetToolbar(quick);
  // Assigning opens an update on the ribbon and must close it again. A count left above 0 would
  // keep the ribbon locked after the assignment.
  EXPECT_EQ(0, r->LockCount());

  TdxRibbonApplicationButton button(r);
  button.SetVisible(false);
  button.SetStretchGlyph(false);
  button.SetKeyTip("F");
  r->ApplicationButton()->Assign(&button);
  EXPECT_FALSE(r->ApplicationButton()->Visible());
  EXPECT_FALSE(r->ApplicationButton()->StretchGlyph());
  EXPECT_EQ("F", r->ApplicationButton()->KeyTip());
  EXPECT_EQ(nullptr, r->ApplicationButton()->Menu());
  EXPECT_FALSE(r->ShowApplicationMenu()) << "no application menu exists yet";
  EXPECT_EQ(0, r->LockCount());
}

TEST_F(RibbonModelTest, AnApplicationButtonGlyphOfFewerBitsBecomesThirtyTwoBitsWithItsTransparentColourClear) {
  TdxRibbon* r = NewRibbon();
  TBitmap glyph;
  // A 24-bit bitmap has no alpha, so what is clear can be told only from its transparent colour.
  // The picture is all fuchsia, the colour to become clear, apart from one navy pixel at column 1
  // of the top row.
  glyph.SetPixelFormat(pf24bit);
  glyph.SetSize(4, 2);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect{0, 0, 4, 2});
  glyph.Canvas()->SetPixels(1, 0, clNavy);
  glyph.SetTransparentColor(clFuchsia);
  r->ApplicationButton()->SetGlyph(&glyph);
  TBitmap* g = r->ApplicationButton()->Glyph();
  ASSERT_EQ(pf32bit, g->PixelFormat());
  const uint32_t* row = static_cast<const uint32_t*>(g->ScanLine(0));
  // The fuchsia pixel must become 0 in all four bytes, colour as well as alpha, not just get an
  // alpha of 0.
  EXPECT_EQ(0u, row[0]);
  // A 32-bit pixel reads as alpha, red, green, blue from the highest byte down. Navy is blue 0x80
  // with no red or green, and an opaque pixel has alpha 0xFF, which gives 0xFF000080.
  EXPECT_EQ(0xFF000080u, row[1]);
}

TEST_F(RibbonModelTest, GroupsAddedToAndRemovedFromAShownTabLayOutAtOnce) {
  TdxRibbon* r = NewRibbon();
  TdxRibbonTab* tab = r->Tabs()->Add();
  Form->Show();
  Pump();
  // A group joins its collection while it is still being made: the layout must not read it yet.
  TdxRibbonTabGroup* g = tab->Groups()->Add();
  EXPECT_EQ(nullptr, g->ToolBar());
  g->SetToolBar(Toolbar("File"));
  TdxRibbonTabGroup* h = tab->Groups()->Add();
  h->SetToolBar(Toolbar("Edit"));
  // A group's toolbar is docked in the dock control of its tab as soon as it is bound, with no
  // message pumping in between.
  EXPECT_EQ(tab->DockControl(), g->ToolBar()->DockControl());
  delete g;
  ASSERT_EQ(1, tab->Groups()->Count());
  EXPECT_EQ(h, tab->Groups()->Items(0));
  // This removes the group, so h must not be used after this line.
  h->SetToolBar(nullptr);
  EXPECT_EQ(0, tab->Groups()->Count());
}

// The ribbon stands before the bar manager and the toolbars it refers to, so neither BarManager
// nor a group's ToolbarName can be resolved at the point where it is read. The four groups name a
// toolbar, an unknown one, a second toolbar, and the first again in other letters.
const char* StreamedRibbon =
    "object FormMain: TForm\n"
    "  Left = 0\n"
    "  Top = 0\n"
    "  Width = 640\n"
    "  Height = 400\n"
    "  object Ribbon: TdxRibbon\n"
    "    Left = 0\n"
    "    Top = 0\n"
    "    Width = 632\n"
    "    Height = 93\n"
    "    BarManager = Bars\n"
    "    ColorSchemeName = 'Silver'\n"
    "    PopupMenuItems = []\n"
    "    TabOrder = 0\n"
    "    TabStop = False\n"
    "    QuickAccessToolbar.Visible = False\n"
    "    ShowTabHeaders = False\n"
    "    object RibbonTab1: TdxRibbonTab\n"
    "      Active = True\n"
    "      Caption = 'Main'\n"
    "      Groups = <\n"
    "        item\n"
    "          ToolbarName = 'FileBar'\n"
    "        end\n"
    "        item\n"
    "          ToolbarName = 'Nowhere'\n"
    "        end\n"
    "        item\n"
    "          CanCollapse = False\n"
    "          ToolbarName = 'HelpBar'\n"
    "        end\n"
    "        item\n"
    "          ToolbarName = 'filebar'\n"
    "        end>\n"
    "    end\n"
    "  end\n"
    "  object Bars: TdxBarManager\n"
    "    object FileBar: TdxBar\n"
    "      Caption = 'File'\n"
    "      Visible = True\n"
    "    end\n"
    "    object HelpBar: TdxBar\n"
    "      Caption = 'Help'\n"
    "      Visible = True\n"
    "    end\n"
    "  end\n"
    "end\n";

// Names are compared exactly: 'filebar' is no toolbar's name.
TEST_F(RibbonModelTest, StreamedGroupsBindTheirToolbarsByNameAndAnUnknownNameLeavesAnEmptyGroup) {
  // The fixture's form is deleted first and the member then takes the form read from text, which
  // is read with no existing root and so is made anew.
  delete Form;
  Form = static_cast<TForm*>(ReadComponentFromText(StreamedRibbon, nullptr));
  auto* r = static_cast<TdxRibbon*>(Form->FindComponent("Ribbon"));
  ASSERT_NE(nullptr, r);
  EXPECT_EQ("Silver", r->ColorSchemeName());
  EXPECT_FALSE(r->ShowTabHeaders());
  EXPECT_FALSE(r->QuickAccessToolbar()->Visible());
  EXPECT_TRUE(r->PopupMenuItems().Empty());
  ASSERT_EQ(1, r->Tabs()->Count());
  TdxRibbonTab* tab = r->Tabs()->Items(0);
  EXPECT_EQ(tab, r->ActiveTab());
  // All four groups stay, the two that found no toolbar included, so the positions of the others
  // do not shift. Items 1 and 3 are the empty ones.
  ASSERT_EQ(4, tab->Groups()->Count());
  EXPECT_EQ(Form->FindComponent("FileBar"), tab->Groups()->Items(0)->ToolBar());
  EXPECT_EQ(nullptr, tab->Groups()->Items(1)->ToolBar());
  EXPECT_EQ(Form->FindComponent("HelpBar"), tab->Groups()->Items(2)->ToolBar());
  EXPECT_EQ(nullptr, tab->Groups()->Items(3)->ToolBar());
  EXPECT_FALSE(tab->Groups()->Items(2)->CanCollapse());

  // Written back, the bound groups name their toolbars; read again, the same ribbon.
  const String text = WriteComponentToText(Form);
  EXPECT_NE(String::npos, text.find("ToolbarName = 'HelpBar'")) << text;
  delete Form;
  Form = static_cast<TForm*>(ReadComponentFromText(text, nullptr));
  // Writing, reading and writing again must give the same text. This catches a value lost or
  // altered on the way without a check for each property.
  EXPECT_EQ(text, WriteComponentToText(Form));
}

// The ribbon places its own bars: reading a stored bar layout back leaves the quick access
// toolbar and every group's toolbar in the ribbon's dock controls, with their windows there.
TEST_F(RibbonModelTest, AStoredBarLayoutLeavesTheRibbonsBarsInItsDocks) {
  TdxRibbon* r = NewRibbon();
  TdxRibbonTab* tab = r->Tabs()->Add();
  TdxBar* quick = Toolbar("Quick");
  quick->SetVisible(true);
  r->QuickAccessToolbar()->SetToolbar(quick);
  TdxBar* file = Toolbar("File");
  TdxBar* edit = Toolbar("Edit");
  for (TdxBar* bar : {file, edit}) {
    bar->SetVisible(true);
    tab->Groups()->Add()->SetToolBar(bar);
  }
  Form->Show();
  Pump();
  // The dock controls are noted before the layout is read back, so the checks below compare with
  // the docks that existed then, not with docks made anew by the loading.
  struct TCase {
    TdxBar* Bar;
    TdxBarDockControl* Dock;
  } cases[] = {{quick, r->QuickAccessToolbar()->DockControl()}, {file, tab->DockControl()}, {edit, tab->DockControl()}};
  // The store is kept in memory, so nothing reaches the disk. It is read back unchanged right
  // after saving, so any bar found elsewhere was moved by the loading alone.
  TMemIniFile ini;
  Manager->SaveToIniFileObject(&ini, "Base", 0);
  Manager->LoadFromIniFileObject(&ini, "Base", 0);
  Pump();
  for (const TCase& c : cases) {
    ASSERT_NE(nullptr, c.Dock);
    EXPECT_EQ(c.Dock, c.Bar->DockControl()) << c.Bar->Name();
    ASSERT_NE(nullptr, c.Bar->GetBarControl()) << c.Bar->Name();
    // The toolbar and its window each know a dock control. Both are checked, as one could be right
    // while the window sits elsewhere.
    EXPECT_EQ(c.Dock, c.Bar->GetBarControl()->DockControl()) << c.Bar->Name();
    EXPECT_TRUE(c.Bar->Visible()) << c.Bar->Name();
  }
}

// The application button's menu is a reference a stored form keeps and binds again when read.
TEST_F(RibbonModelTest, TheApplicationButtonMenuIsStoredAndBoundAgainWhenRead) {
  TdxRibbon* r = NewRibbon();
  auto* menu = new TdxBarApplicationMenu(Form);
  // The reference is written as a component name, so a menu without a name could not be found
  // again on reading.
  menu->SetName("AppMenu");
  r->ApplicationButton()->SetMenu(menu);
  const String text = WriteComponentToText(Form);
  EXPECT_NE(String::npos, text.find("ApplicationButton.Menu = AppMenu")) << text;
  delete Form;
  Form = static_cast<TForm*>(ReadComponentFromText(text, nullptr));
  r = static_cast<TdxRibbon*>(Form->FindComponent("Ribbon"));
  ASSERT_NE(nullptr, r);
  ASSERT_NE(nullptr, Form->FindComponent("AppMenu"));
  EXPECT_EQ(Form->FindComponent("AppMenu"), static_cast<TComponent*>(r->ApplicationButton()->Menu()));
}

// A ribbon whose tabs, and tabs whose groups, are of the application's own classes.
class TWideGroup : public TdxRibbonTabGroup {
  VC_DECLARE_CLASS(TWideGroup, TdxRibbonTabGroup)
public:
  // A group belongs to a collection, not to a component, so its constructor takes the collection
  // that makes it.
  explicit TWideGroup(TCollection* Collection) : TdxRibbonTabGroup(Collection) {}
};
VC_IMPLEMENT_CLASS(TWideGroup) {}

// A tab's own part in keyboard navigation.
class TWideTabHelper : public TdxRibbonTabAccessibilityHelper {
public:
  using TdxRibbonTabAccessibilityHelper::TdxRibbonTabAccessibilityHelper;
};

class TWideTab : public TdxRibbonTab {
  VC_DECLARE_CLASS(TWideTab, TdxRibbonTab)
public:
  explicit TWideTab(TComponent* AOwner) : TdxRibbonTab(AOwner) {}
  // The tab alone decides what class its groups are. The ribbon decides the class of its tabs
  // through TabClass in the same way, so the two choices are independent.
  TClass GroupClass() const override { return TWideGroup::StaticClass(); }
  TdxRibbonTabAccessibilityHelperClass AccessibilityHelperClass() const override {
    return [](TdxRibbonTab* ATab) -> TdxBarAccessibilityHelper* { return new TWideTabHelper(ATab); };
  }
};
VC_IMPLEMENT_CLASS(TWideTab) {}

// A tab class named the library's way.
class TdxRibbonOwnTab : public TdxRibbonTab {
  VC_DECLARE_CLASS(TdxRibbonOwnTab, TdxRibbonTab)
public:
  explicit TdxRibbonOwnTab(TComponent* AOwner) : TdxRibbonTab(AOwner) {}
};
VC_IMPLEMENT_CLASS(TdxRibbonOwnTab) {}

class TWideRibbon : public TdxRibbon {
public:
  // FTabClass is set only after the base constructor has finished, so TabClass() can be asked from
  // then on. The tests add their tabs after construction. The parameter lets one ribbon class
  // serve several tab classes, and even a class that is no tab.
  explicit TWideRibbon(TComponent* AOwner, TClass ATabClass = TWideTab::StaticClass())
      : TdxRibbon(AOwner), FTabClass(ATabClass) {}
  TClass TabClass() const override { return FTabClass; }

private:
  TClass FTabClass;
};

TEST_F(RibbonModelTest, NewTabsAreOfTheRibbonsTabClassAndGroupsOfTheTabsGroupClass) {
  auto* r = new TWideRibbon(Form);
  r->SetName("Ribbon");
  r->SetParent(Form);
  TdxRibbonTab* tab = r->Tabs()->Add();
  EXPECT_NE(nullptr, dynamic_cast<TWideTab*>(tab));
  // The name joins the ribbon's name, the tab class without its leading T, and a number: Ribbon +
  // WideTab + 1.
  EXPECT_EQ("RibbonWideTab1", tab->Name());
  EXPECT_EQ(tab, r->ActiveTab());
  EXPECT_NE(nullptr, dynamic_cast<TWideGroup*>(tab->Groups()->Add()));

  // A tab class that is no tab makes nothing.
  delete r;
  // TdxBarScreenTip can be passed because a TClass carries no promise of being a tab. The mistake
  // shows only when a tab is to be made, as a cast error, and the collection must still be empty
  // then.
  r = new TWideRibbon(Form, TdxBarScreenTip::StaticClass());
  r->SetParent(Form);
  EXPECT_EQ("Invalid class typecast", RaisedText([&] { r->Tabs()->Add(); }));
  EXPECT_EQ(0, r->Tabs()->Count());

  // A streamed tab of that class reads its groups as its own group class too.
  RegisterClass(TWideTab::StaticClass());
  // The reader finds a class by the name in the text, so TWideTab had to be registered before the
  // form is read. The ribbon in that text is a plain TdxRibbon: the class of the tab comes from
  // the stream, not from the ribbon.
  delete Form;
  Form = static_cast<TForm*>(ReadComponentFromText("object FormMain: TForm\n"
                                                   "  object Ribbon: TdxRibbon\n"
                                                   "    object RibbonTab1: TWideTab\n"
                                                   "      Caption = 'Wide'\n"
                                                   "      Groups = <\n"
                                                   "        item\n"
                                                   "          CanCollapse = False\n"
                                                   "        end>\n"
                                                   "    end\n"
                                                   "  end\n"
                                                   "end\n",
                                                   nullptr));
  auto* read = dynamic_cast<TWideTab*>(Form->FindComponent("RibbonTab1"));
  ASSERT_NE(nullptr, read);
  ASSERT_EQ(1, read->Groups()->Count());
  EXPECT_NE(nullptr, dynamic_cast<TWideGroup*>(read->Groups()->Items(0)));
  EXPECT_FALSE(read->Groups()->Items(0)->CanCollapse());
}

TEST_F(RibbonModelTest, NewTabsAreNamedAfterTheRibbonAndTheirClassAndTheirCaptionFollows) {
  // The part taken from the class name depends on its prefix. TdxRibbonTab gives Tab and
  // TdxRibbonOwnTab gives OwnTab, as a leading TdxRibbon is dropped; TWideTab loses only its T and
  // gives WideTab. The number then starts at 1 for each new ribbon.
  struct TCase {
    TClass TabClass;
    const char* First;
    const char* Second;
  } cases[] = {
      {TdxRibbonTab::StaticClass(), "RibbonTab1", "RibbonTab2"},
      {TdxRibbonOwnTab::StaticClass(), "RibbonOwnTab1", "RibbonOwnTab2"},
      {TWideTab::StaticClass(), "RibbonWideTab1", "RibbonWideTab2"},
  };
  for (const TCase& c : cases) {
    auto* r = new TWideRibbon(Form, c.TabClass);
    r->SetName("Ribbon");
    r->SetParent(Form);
    TdxRibbonTab* first = r->Tabs()->Add();
    TdxRibbonTab* second = r->Tabs()->Add();
    EXPECT_EQ(c.First, first->Name());
    EXPECT_EQ(c.Second, second->Name());
    EXPECT_EQ(c.Second, second->Caption());
    delete r;
  }
}

// Writes a tab's groups against another tab's groups given as their ancestor (an inherited layout).
class TGroupsWriter : public TComponent {
  VC_DECLARE_CLASS(TGroupsWriter, TComponent)
public:
  explicit TGroupsWriter(TComponent* AOwner) : TComponent(AOwner) {}
  // Both collections belong to tabs elsewhere and are only pointed to. Groups must be set before
  // writing; Ancestor may stay null, which writes the groups as if nothing was inherited.
  TdxRibbonTabGroups* Groups = nullptr;
  TdxRibbonTabGroups* Ancestor = nullptr;

protected:
  void DefineProperties(TFiler& Filer) override {
    TComponent::DefineProperties(Filer);
    // Declares a made-up property with a writer and no reader, and with its data flag true, so
    // that it is written every time. The component is only ever written, never read back.
    Filer.DefineProperty(
        "Groups", nullptr,
        [this](TWriter& w) {
          // The ancestor is set just around this collection and taken away again, so that it does
          // not affect anything the writer handles later.
          w.SetAncestor(Ancestor);
          w.WriteCollection(Groups);
          w.SetAncestor(nullptr);
        },
        true);
  }
};
VC_IMPLEMENT_CLASS(TGroupsWriter) {}

TEST_F(RibbonModelTest, AgainstAnAncestorOnlyChangedToolbarBindingsAreWritten) {
  TdxRibbon* r = NewRibbon();
  TdxBar* bars[] = {Toolbar("Bar1"), Toolbar("Bar2"), Toolbar("Bar3"), Toolbar("Bar4")};
  TdxRibbonTab* inherited = r->Tabs()->Add();
  TdxRibbonTab* mine = r->Tabs()->Add();
  // Ancestor groups: Bar1, Bar2, none, Bar3; this tab's: Bar1, Bar3, Bar2, none, Bar4.
  for (TdxBar* b : {bars[0], bars[1], static_cast<TdxBar*>(nullptr), bars[2]}) {
    TdxRibbonTabGroup* g = inherited->Groups()->Add();
    if (b) g->SetToolBar(b);
  }
  // The lists are compared by position, not by toolbar. Bar3 stands at index 3 in the ancestor and
  // at index 1 here, so it counts as changed although both tabs hold it. The fifth group has no
  // counterpart at all.
  for (TdxBar* b : {bars[0], bars[2], bars[1], static_cast<TdxBar*>(nullptr), bars[3]}) {
    TdxRibbonTabGroup* g = mine->Groups()->Add();
    if (b) g->SetToolBar(b);
  }
  TGroupsWriter writer(nullptr);
  writer.SetName("W");
  writer.Groups = mine->Groups();
  // Writes the component, parses the text and gives one word per group. A dash means that
  // ToolbarName was not written, and '' that it was written as an empty text; the two have to be
  // told apart, as the second one removes an inherited binding.
  auto names = [&] {
    String result;
    TLayoutObject o = ParseLayoutText(WriteComponentToText(&writer));
    // The Groups property is taken to be the first one written. If nothing was written, at()
    // throws and the test fails instead of reading past the end.
    for (const TLayoutItem& item : o.Props.at(0).Value.Items) {
      String n = "-";
      for (const TLayoutProperty& p : item.Props)
        if (p.Name == "ToolbarName") n = p.Value.Str.empty() ? String("''") : p.Value.Str;
      result += (result.empty() ? "" : " ") + n;
    }
    return result;
  };
  EXPECT_EQ("Bar1 Bar3 Bar2 - Bar4", names());  // no ancestor: every group with a toolbar
  // Position by position: Bar1 against Bar1 gives a dash; Bar3 against Bar2 is written; Bar2
  // against none is written; none against Bar3 gives ''; Bar4 against nothing is written.
  writer.Ancestor = inherited->Groups();
  // The same toolbar, or none on both sides: left out; another toolbar, a toolbar on one side only
  // (an empty name for a group without one), or no counterpart: written.
  EXPECT_EQ("- Bar3 Bar2 '' Bar4", names());
}

TEST_F(RibbonModelTest, ATabsOwnHelperClassMakesItsPartInKeyboardNavigation) {
  auto* r = new TWideRibbon(Form);
  r->SetParent(Form);
  TdxRibbonTab* tab = r->Tabs()->Add();
  TdxBarAccessibilityHelper* helper = tab->AccessibilityHelper();
  EXPECT_NE(nullptr, dynamic_cast<TWideTabHelper*>(helper));
  EXPECT_EQ(helper, tab->AccessibilityHelper()) << "made once";
  // The tab row's helper lists the tab through the same helper.
  TdxBarAccessibilityHelper* row = r->Tabs()->AccessibilityHelper();
  ASSERT_EQ(1, row->ChildObjectCount());
  // The row's list holds helpers by a base type, so the tab's helper is cast to that type before
  // the addresses are compared.
  EXPECT_EQ(static_cast<TcxAccessibilityHelper*>(helper), row->ChildAccessibility(0));
}

// A descendant's application button makes its own helper, and the ribbon's navigation goes through
// it; the ribbon's own button makes the library's.
TEST_F(RibbonModelTest, AnApplicationButtonsHelperClassMakesItsPartInKeyboardNavigation) {
  for (const bool own : {true, false}) {
    SCOPED_TRACE(own ? "own button" : "the ribbon's button");
    // Must be set before the ribbon is made, as the application button slot reads it while the
    // parts are being created.
    TOwnPartsRibbon::OwnClasses = own;
    auto* r = new TOwnPartsRibbon(Form);
    r->SetParent(Form);
    r->SetBarManager(Manager);
    // The button shows with the quick access toolbar on a plain form.
    TdxBar* quick = Toolbar("Quick");
    quick->ItemLinks()->AddItemLink(Manager->AddItem(TdxBarButton::StaticClass()));
    quick->SetVisible(true);
    r->QuickAccessToolbar()->SetToolbar(quick);
    Form->Show();
    Pump();
    TdxBarAccessibilityHelper* helper = r->ApplicationButton()->AccessibilityHelper();
    EXPECT_EQ(own, dynamic_cast<TOwnApplicationButtonHelper*>(helper) != nullptr);
    EXPECT_NE(nullptr, dynamic_cast<TdxRibbonApplicationButtonAccessibilityHelper*>(helper));
    EXPECT_EQ(helper, r->ApplicationButton()->AccessibilityHelper()) << "made once";
    TdxBarAccessibilityHelper* root = r->AccessibilityHelper();
    // The ribbon's root helper has three children here and the application button is expected as
    // the last, at index 2. The count is asserted first so that index 2 is known to exist.
    ASSERT_EQ(3, root->ChildObjectCount());
    EXPECT_EQ(static_cast<TcxAccessibilityHelper*>(helper), root->ChildAccessibility(2));
    Form->Hide();
    delete r;
    delete quick;
    Pump();
  }
  TOwnPartsRibbon::OwnClasses = true;
}

// VisibleIndex is published read-only: found by name, never written to a layout.
TEST_F(RibbonModelTest, VisibleIndexIsPublishedAndCountsOnlyVisibleTabs) {
  TdxRibbon* r = NewRibbon();
  TdxRibbonTab* tabs[] = {r->Tabs()->Add(), r->Tabs()->Add(), r->Tabs()->Add()};
  // Hiding the first tab moves the numbers of those after it. The hidden tab gets -1, the tab at
  // index 1 becomes 0 and the one at index 2 becomes 1.
  tabs[0]->SetVisible(false);
  struct {
    Integer Tab, Expected;
  } cases[] = {{0, -1}, {1, 0}, {2, 1}};
  for (const auto& c : cases) {
    ASSERT_NE(nullptr, GetPropInfo(tabs[c.Tab], "VisibleIndex")) << c.Tab;
    EXPECT_EQ(c.Expected, GetOrdProp(tabs[c.Tab], "VisibleIndex")) << c.Tab;
  }
  EXPECT_EQ(String::npos, WriteComponentToText(Form).find("VisibleIndex"));
}

TEST_F(RibbonModelTest, LayoutStoreRoundTripAndAStoreWithoutTheSectionChangesNothing) {
  TdxRibbon* r = NewRibbon();
  r->Tabs()->Add();
  TMemIniFile ini;
  r->QuickAccessToolbar()->SetPosition(qtpBelowRibbon);
  r->SetShowTabGroups(false);
  Manager->SaveToIniFileObject(&ini, "Base", 0);
  // The section name is the base name, the form's name, an underscore and the ribbon's name.
  // qtpBelowRibbon is stored as 1, and the default of -1 makes a missing key differ from either
  // position.
  EXPECT_EQ(1, ini.ReadInteger("BaseFormMain_Ribbon", "QuickAccessToolbarPosition", -1));
  // The default is the opposite of the value expected, so a key that was never written fails the
  // check.
  EXPECT_FALSE(ini.ReadBool("BaseFormMain_Ribbon", "ShowTabGroups", true));

  // Both options are turned to the other value before loading, otherwise the checks would hold
  // even if the loading did nothing.
  r->QuickAccessToolbar()->SetPosition(qtpAboveRibbon);
  r->SetShowTabGroups(true);
  Manager->LoadFromIniFileObject(&ini, "Base", 0);
  EXPECT_EQ(qtpBelowRibbon, r->QuickAccessToolbar()->Position());
  EXPECT_FALSE(r->ShowTabGroups());

  TMemIniFile empty;
  Manager->LoadFromIniFileObject(&empty, "Base", 0);
  EXPECT_EQ(qtpBelowRibbon, r->QuickAccessToolbar()->Position());
  EXPECT_FALSE(r->ShowTabGroups());

  // The store is outside input: only 0 and 1 are positions.
  for (Integer bad : {2, -1, 255}) {
    // The value is put into a store that is otherwise valid, so the section is found and read. The
    // ribbon must then keep the position it has, which is below, and not fall back to a default.
    ini.WriteInteger("BaseFormMain_Ribbon", "QuickAccessToolbarPosition", bad);
    Manager->LoadFromIniFileObject(&ini, "Base", 0);
    EXPECT_EQ(qtpBelowRibbon, r->QuickAccessToolbar()->Position()) << bad;
  }
}

}  // namespace

namespace {

// However the first bar manager went, the next one stores the ribbon's section.
TEST_F(RibbonModelTest, ANewBarManagerStoresTheRibbonsLayoutAfterTheFirstOneWent) {
  for (const bool freed : {false, true}) {
    SCOPED_TRACE(freed ? "first manager freed" : "first manager unbound");
    TdxRibbon* r = NewRibbon();
    r->Tabs()->Add();
    // The two ways differ in who breaks the link. In one the ribbon lets go of the manager before
    // it is freed; in the other the ribbon still points to it and has to learn from the freeing
    // itself that it is gone.
    if (freed) {
      delete Manager;
    } else {
      r->SetBarManager(nullptr);
      delete Manager;
    }
    // The replacement goes into the fixture's member, and with it the next pass starts with a live
    // manager to delete.
    Manager = new TdxBarManager(Form);
    Manager->SetName("Bars");
    r->SetBarManager(Manager);
    r->SetShowTabGroups(false);
    TMemIniFile ini;
    Manager->SaveToIniFileObject(&ini, "Base", 0);
    EXPECT_FALSE(ini.ReadBool("BaseFormMain_Ribbon", "ShowTabGroups", true));
    // The stored value is turned round, so that loading must change the ribbon from false to true.
    // This shows that the new manager also reads the section, not only writes it.
    ini.WriteBool("BaseFormMain_Ribbon", "ShowTabGroups", true);
    Manager->LoadFromIniFileObject(&ini, "Base", 0);
    EXPECT_TRUE(r->ShowTabGroups());
    delete r;
  }
}

}  // namespace
