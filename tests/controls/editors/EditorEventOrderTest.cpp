// The order in which an editor's handlers fire: every event of an editor's properties runs the
// editor's own handler first and then, when the editor uses a repository item, the item's; each
// event is raised by what a user or a program does (keys, clicks, values).

#include "TextEditTestUtil.h"
#include "cxCheckBox.h"
#include "cxDropDownEdit.h"
#include "cxMaskEdit.h"
#include "cxMemo.h"

#include <algorithm>
#include <functional>

namespace {

// A repository item whose properties are of the kind the editor under test takes.
class TKindItem : public TcxEditRepositoryItem {
public:
  explicit TKindItem(std::function<TcxCustomEditProperties*(TcxEditRepositoryItem*)> AMake)
      : TcxEditRepositoryItem(nullptr), FMake(std::move(AMake)) {}
  TcxCustomEditProperties* CreateProperties() override { return FMake(this); }

private:
  std::function<TcxCustomEditProperties*(TcxEditRepositoryItem*)> FMake;
};

template <class TProps>
TcxCustomEditProperties* MakeProperties(TcxEditRepositoryItem* AOwner) {
  return new TProps(AOwner);
}

class EditorEventOrderTest : public TTextEditTest {
public:
  void SetUp() override {
    TTextEditTest::SetUp();
    InitializecxMaskEdit();
    InitializecxMemo();
    InitializecxDropDownEdit();
    InitializecxCheckBox();
    panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(150, 60, 150, 100);
    panel->SetVisible(false);
  }
  void TearDown() override {
    delete form;
    form = nullptr;
    Pump();
    FinalizecxCheckBox();
    FinalizecxDropDownEdit();
    FinalizecxMemo();
    FinalizecxMaskEdit();
    TTextEditTest::TearDown();
  }
  void Focus(TWinControl* c) {
    c->SetFocus();
    Pump();
  }
  // Presses and releases the mouse over the middle of an editor's button.
  void ClickButton(TcxCustomEdit* e, Integer AIndex) {
    Pump();
    ASSERT_GT(e->ViewInfo()->ButtonCount(), AIndex);
    const TRect r = e->ViewInfo()->Button(AIndex)->Bounds;
    ClickAt(e, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Pump();
  }
  TPanel* panel = nullptr;
};

// One kind of editor: how it is made and the properties its items hold.
struct TEditorKind {
  const char* name;
  std::function<TcxCustomEdit*(EditorEventOrderTest&)> make;
  TcxCustomEditProperties* (*itemProperties)(TcxEditRepositoryItem*);
  bool text;      // takes typed text (a popup edit sends typing to its popup)
  bool dropDown;  // opens a popup
  // Fills the properties in use with what the kind needs to open (items, the popup's control).
  void (*prepare)(EditorEventOrderTest&, TcxCustomEdit*) = nullptr;
};

std::vector<TEditorKind> EditorKinds() {
  auto combo = [](EditorEventOrderTest& t) -> TcxCustomEdit* { return t.Add<TcxComboBox>(10, 10); };
  auto comboItems = [](EditorEventOrderTest&, TcxCustomEdit* e) {
    auto* p = static_cast<TcxComboBoxProperties*>(e->ActiveProperties());
    p->Items()->Add("first");
    p->Items()->Add("second");
  };
  auto popup = [](EditorEventOrderTest& t) -> TcxCustomEdit* {
    auto* e = t.Add<TcxPopupEdit>(10, 10);
    e->PopupWindow()->SetRunsOwnLoop(false);
    return e;
  };
  auto popupControl = [](EditorEventOrderTest& t, TcxCustomEdit* e) {
    static_cast<TcxPopupEditProperties*>(e->ActiveProperties())->SetPopupControl(t.panel);
  };
  auto box = [](EditorEventOrderTest& t) -> TcxCustomEdit* {
    auto* b = new TcxCheckBox(t.form);
    b->AfterConstruction();
    b->SetParent(t.form);
    b->SetBounds(10, 10, 150, 21);
    b->SetCaption("Show Preview");
    return b;
  };
  return {
      {"text", [](EditorEventOrderTest& t) -> TcxCustomEdit* { return t.Add<TcxTextEdit>(10, 10); },
       &MakeProperties<TcxTextEditProperties>, true, false},
      {"mask", [](EditorEventOrderTest& t) -> TcxCustomEdit* { return t.Add<TcxMaskEdit>(10, 10); },
       &MakeProperties<TcxMaskEditProperties>, true, false},
      {"memo", [](EditorEventOrderTest& t) -> TcxCustomEdit* { return t.Add<TcxMemo>(10, 10); },
       &MakeProperties<TcxMemoProperties>, true, false},
      {"combo box", combo, &MakeProperties<TcxComboBoxProperties>, true, true, comboItems},
      {"popup edit", popup, &MakeProperties<TcxPopupEditProperties>, false, true, popupControl},
      {"check box", box, &MakeProperties<TcxCheckBoxProperties>, false, false},
  };
}

// Who heard an event, in order.
using TLog = std::vector<std::string>;

// The log an event raised n times leaves: the own handler, then the item's when there is one.
TLog Expected(size_t ATimes, bool AWithItem) {
  TLog r;
  for (size_t i = 0; i < ATimes; ++i) {
    r.push_back("own");
    if (AWithItem) r.push_back("item");
  }
  return r;
}

size_t OwnCount(const TLog& ALog) { return size_t(std::count(ALog.begin(), ALog.end(), "own")); }

// One event of the base properties: how a handler is set on a properties object, and what raises it.
struct TBaseEvent {
  const char* name;
  void (*listen)(TcxCustomEditProperties*, TLog&, const char*);
  std::function<void(EditorEventOrderTest&, TcxCustomEdit*, const TEditorKind&)> raise;
  bool (*applies)(const TEditorKind&);
};

void UserChange(EditorEventOrderTest& t, TcxCustomEdit* e, const TEditorKind& k) {
  t.Focus(e);
  if (k.text) {
    t.Type("z");
  } else if (k.dropDown) {
    e->SetEditValue(Variant("z"));
  } else {
    t.Key(VK_SPACE);
  }
  t.Focus(t.other);
}

std::vector<TBaseEvent> BaseEvents() {
  auto all = [](const TEditorKind&) { return true; };
  return {
      {"OnChange",
       [](TcxCustomEditProperties* p, TLog& log, const char* who) {
         p->OnChange = [&log, who](TObject*) { log.push_back(who); };
       },
       UserChange, all},
      {"OnEditValueChanged",
       [](TcxCustomEditProperties* p, TLog& log, const char* who) {
         p->OnEditValueChanged = [&log, who](TObject*) { log.push_back(who); };
       },
       UserChange, all},
      {"OnValidate",
       [](TcxCustomEditProperties* p, TLog& log, const char* who) {
         p->OnValidate = [&log, who](TObject*, Variant&, String&, bool&) { log.push_back(who); };
       },
       UserChange, [](const TEditorKind& k) { return k.text; }},
      {"OnButtonClick",
       [](TcxCustomEditProperties* p, TLog& log, const char* who) {
         p->OnButtonClick = [&log, who](TObject*, Integer) { log.push_back(who); };
       },
       [](EditorEventOrderTest& t, TcxCustomEdit* e, const TEditorKind& k) {
         if (!k.dropDown) {
           TcxEditButton* b = e->ActiveProperties()->Buttons()->Add();
           b->SetKind(bkEllipsis);
         }
         t.Focus(e);
         t.ClickButton(e, 0);
         if (auto* d = dynamic_cast<TcxCustomDropDownEdit*>(e)) d->SetPopupOpened(false);
         t.Pump();
       },
       [](const TEditorKind& k) { return k.text && !k.dropDown; }},
      {"OnPopupClosed",
       [](TcxCustomEditProperties* p, TLog& log, const char* who) {
         p->OnPopupClosed = [&log, who](TObject*, TcxEditClosePopupReason) { log.push_back(who); };
       },
       [](EditorEventOrderTest& t, TcxCustomEdit* e, const TEditorKind&) {
         auto* d = static_cast<TcxCustomDropDownEdit*>(e);
         t.Focus(e);
         t.Key(VK_F4);
         ASSERT_TRUE(d->IsPopupOpen());
         d->CloseUp(ccrCancel);
         t.Pump();
         ASSERT_FALSE(d->IsPopupOpen());
       },
       [](const TEditorKind& k) { return k.dropDown; }},
  };
}

// Every event of the base properties, on every editor kind, with and without a repository item.
TEST_F(EditorEventOrderTest, EveryEditorKindFiresItsOwnHandlerThenTheItems) {
  for (const TEditorKind& kind : EditorKinds()) {
    for (const TBaseEvent& event : BaseEvents()) {
      if (!event.applies(kind)) continue;
      for (const bool withItem : {false, true}) {
        SCOPED_TRACE(std::string(kind.name) + ", " + event.name + (withItem ? ", with an item" : ", without an item"));
        TKindItem item(kind.itemProperties);
        TcxCustomEdit* e = kind.make(*this);
        TLog log;
        event.listen(e->Properties(), log, "own");
        event.listen(item.Properties(), log, "item");
        if (withItem) e->SetRepositoryItem(&item);
        if (kind.prepare) kind.prepare(*this, e);
        event.raise(*this, e, kind);
        const size_t times = OwnCount(log);
        EXPECT_GE(times, 1u) << "the event was not raised";
        EXPECT_EQ(log, Expected(times, withItem));
        delete e;
        Pump();
      }
    }
  }
}

// An observer of an item that records what it is told.
class TItemWatcher : public IcxRepositoryItemObserver {
public:
  void ObservedItemChanged(TcxEditRepositoryItem*) override { ++changed; }
  void ObservedItemFreed(TcxEditRepositoryItem*) override {}
  int changed = 0;
};

class EditorEventPairsTest : public EditorEventOrderTest {
public:
  void SetUp() override {
    EditorEventOrderTest::SetUp();
    combo = Add<TcxComboBox>(10, 10);
    item = std::make_unique<TKindItem>(&MakeProperties<TcxComboBoxProperties>);
    shared = static_cast<TcxComboBoxProperties*>(item->Properties());
    shared->Items()->Add("first");
    shared->Items()->Add("second");
    own = combo->Properties();
  }
  void TearDown() override {
    delete combo;
    item.reset();
    EditorEventOrderTest::TearDown();
  }
  TcxComboBox* combo = nullptr;
  std::unique_ptr<TKindItem> item;
  TcxComboBoxProperties* shared = nullptr;
  TcxComboBoxProperties* own = nullptr;
  TLog log;
};

// Closing the list tells of the closing (with its reason) and then of the close-up, each to the
// editor's handler and then to the item's.
TEST_F(EditorEventPairsTest, TheClosingIsToldBeforeTheCloseUp) {
  for (const auto& [props, who] : {std::pair{own, std::string("own")}, std::pair{shared, std::string("item")}}) {
    TcxComboBoxProperties* p = props;
    const std::string name = who;
    p->OnPopupClosed = [this, name](TObject*, TcxEditClosePopupReason r) {
      log.push_back(name + " closed " + std::to_string(int(r)));
    };
    p->OnCloseUp = [this, name](TObject*) { log.push_back(name + " closeup"); };
  }
  for (const bool withItem : {false, true}) {
    SCOPED_TRACE(withItem ? "with an item" : "without an item");
    log.clear();
    combo->SetRepositoryItem(withItem ? item.get() : nullptr);
    if (!withItem) combo->Properties()->Items()->Add("mine");
    Focus(combo);
    Key(VK_F4);
    ASSERT_TRUE(combo->IsPopupOpen());
    Key(VK_ESCAPE);
    ASSERT_FALSE(combo->IsPopupOpen());
    const TLog expected = withItem ? TLog{"own closed 3", "item closed 3", "own closeup", "item closeup"}
                                   : TLog{"own closed 3", "own closeup"};
    EXPECT_EQ(log, expected);
  }
}

// The list's item painters and measurers: the editor's, then the item's, for every item drawn.
TEST_F(EditorEventPairsTest, TheListsItemsAreMeasuredAndDrawnByTheEditorsHandlerThenTheItems) {
  for (const auto& [props, who] : {std::pair{own, std::string("own")}, std::pair{shared, std::string("item")}}) {
    TcxComboBoxProperties* p = props;
    const std::string name = who;
    p->OnDrawItem = [this, name](TcxCustomComboBox*, TcxCanvas*, Integer i, const TRect&, TOwnerDrawState) {
      log.push_back(name + " draw " + std::to_string(i));
    };
    p->OnMeasureItem = [this, name](TcxCustomComboBox*, Integer i, TcxCanvas*, Integer& h) {
      log.push_back(name + " measure " + std::to_string(i));
      h = 18;
    };
  }
  combo->SetRepositoryItem(item.get());
  Focus(combo);
  Key(VK_F4);
  ASSERT_TRUE(combo->IsPopupOpen());
  Pump();
  combo->CloseUp(ccrCancel);
  Pump();
  size_t drawn = 0, measured = 0;
  for (size_t i = 0; i < log.size(); ++i) {
    const std::string& entry = log[i];
    if (entry.rfind("own ", 0) == 0) {
      ASSERT_LT(i + 1, log.size()) << entry;
      EXPECT_EQ(log[i + 1], "item " + entry.substr(4)) << "the item's handler did not follow at " << i;
      (entry.find("draw") != std::string::npos ? drawn : measured) += 1;
    } else {
      ASSERT_GT(i, 0u) << entry;
      EXPECT_EQ(log[i - 1], "own " + entry.substr(5)) << "the item's handler ran alone at " << i;
    }
  }
  EXPECT_GE(drawn, 2u) << "both items are drawn";
  EXPECT_GE(measured, 2u) << "both items are measured";
}

// Text the user leaves in the box that no list item holds is announced to both handlers.
TEST_F(EditorEventPairsTest, NewTextIsAnnouncedToTheEditorsHandlerThenTheItems) {
  for (const auto& [props, who] : {std::pair{own, std::string("own")}, std::pair{shared, std::string("item")}}) {
    TcxComboBoxProperties* p = props;
    const std::string name = who;
    p->OnNewLookupDisplayText = [this, name](TObject*, const String& text) { log.push_back(name + " " + text); };
  }
  for (const bool withItem : {false, true}) {
    SCOPED_TRACE(withItem ? "with an item" : "without an item");
    log.clear();
    combo->SetRepositoryItem(withItem ? item.get() : nullptr);
    Focus(combo);
    Type("zq");
    Focus(other);
    EXPECT_EQ(log, (withItem ? TLog{"own zq", "item zq"} : TLog{"own zq"}));
    combo->SetEditValue(Variant());
  }
}

// New answers of an editor's default values reach that editor only, not the item's other editors.
TEST_F(EditorEventPairsTest, NewDefaultValuesReachOnlyTheEditorThatAsked) {
  TcxComboBox* second = Add<TcxComboBox>(10, 60);
  combo->SetRepositoryItem(item.get());
  second->SetRepositoryItem(item.get());
  TItemWatcher watcher;
  item->AddListener(&watcher);
  // A setting the editors have not heard of yet; the inner edit shows whether an editor took it.
  shared->BeginUpdate();
  shared->SetReadOnly(true);
  shared->EndUpdate(false);
  Pump();
  ASSERT_FALSE(Inner(combo)->ReadOnly());
  ASSERT_FALSE(Inner(second)->ReadOnly());
  combo->DataBinding()->DefaultValuesChanged();
  Pump();
  EXPECT_TRUE(Inner(combo)->ReadOnly()) << "the editor that asked did not take the settings again";
  EXPECT_FALSE(Inner(second)->ReadOnly()) << "another editor of the item was told";
  EXPECT_EQ(watcher.changed, 0);
  item->RemoveListener(&watcher);
  // Without an item the editor's own properties signal their change.
  combo->SetRepositoryItem(nullptr);
  Pump();
  own->BeginUpdate();
  own->SetReadOnly(true);
  own->EndUpdate(false);
  ASSERT_FALSE(Inner(combo)->ReadOnly());
  combo->DataBinding()->DefaultValuesChanged();
  Pump();
  EXPECT_TRUE(Inner(combo)->ReadOnly());
  delete second;
}

// An editor that leaves its item hands its provider back to its own properties and hears them again.
TEST_F(EditorEventPairsTest, LeavingTheItemGivesTheOwnPropertiesTheProviderAndTheChangeHandlerBack) {
  combo->SetRepositoryItem(item.get());
  combo->ActiveProperties();
  ASSERT_NE(shared->DefaultValuesProvider(), nullptr);
  own->SetReadOnly(true);
  Pump();
  EXPECT_FALSE(Inner(combo)->ReadOnly()) << "the own properties were heard while the item was in use";
  own->SetReadOnly(false);
  combo->SetRepositoryItem(nullptr);
  EXPECT_NE(own->DefaultValuesProvider(), nullptr);
  own->SetReadOnly(true);
  Pump();
  EXPECT_TRUE(Inner(combo)->ReadOnly()) << "the own properties are not heard again";
}

// A box the user toggles reports the click, then the change, then the new value, each once.
TEST_F(EditorEventOrderTest, ACheckBoxToggledByTheUserReportsClickThenChangeThenValue) {
  auto* box = new TcxCheckBox(form);
  box->AfterConstruction();
  box->SetParent(form);
  box->SetBounds(10, 10, 150, 21);
  box->SetCaption("Show Preview");
  TLog log;
  box->SetOnClick([&](TObject*) { log.push_back("click"); });
  box->Properties()->OnChange = [&](TObject*) { log.push_back("change"); };
  box->Properties()->OnEditValueChanged = [&](TObject*) { log.push_back("value"); };
  Focus(box);
  Key(VK_SPACE);
  EXPECT_EQ(log, (TLog{"click", "change", "value"}));
  log.clear();
  const TRect r = box->CheckViewInfo()->BoxRect;
  ClickAt(box, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Pump();
  EXPECT_EQ(log, (TLog{"click", "change", "value"}));
  delete box;
}

// A selection set on the inner edit is announced after the edit has taken it, once per setting.
TEST_F(EditorEventOrderTest, TheInnerEditAnnouncesASelectionItHasTaken) {
  for (const bool memo : {false, true}) {
    SCOPED_TRACE(memo ? "memo" : "text");
    TcxCustomTextEdit* e = memo ? static_cast<TcxCustomTextEdit*>(Add<TcxMemo>(10, 10)) : Add<TcxTextEdit>(10, 10);
    e->SetEditValue(Variant("abcdef"));
    Pump();
    std::vector<std::pair<Integer, Integer>> seen;
    TcxCustomInnerTextEdit* inner = Inner(e);
    inner->OnSelectionChanged = [&](TObject*) { seen.emplace_back(inner->SelStart(), inner->SelLength()); };
    SendMessage(inner->Handle(), EM_SETSEL, 1, 3);
    EXPECT_EQ(seen, (std::vector<std::pair<Integer, Integer>>{{1, 2}}));
    delete e;
  }
}

// When a popup edit closes, its control is back on its own parent before the close-up is told.
TEST_F(EditorEventOrderTest, APopupEditsControlIsBackHomeBeforeTheCloseUp) {
  auto* e = Add<TcxPopupEdit>(10, 10);
  e->PopupWindow()->SetRunsOwnLoop(false);
  e->Properties()->SetPopupControl(panel);
  TLog log;
  e->Properties()->OnPopup = [&](TObject*) { log.push_back(panel->Parent() == form ? "popup at home" : "popup away"); };
  e->Properties()->OnCloseUp = [&](TObject*) {
    log.push_back(panel->Parent() == form ? "closeup at home" : "closeup away");
  };
  Focus(e);
  Key(VK_F4);
  ASSERT_TRUE(e->IsPopupOpen());
  e->CloseUp(ccrCancel);
  Pump();
  EXPECT_EQ(log, (TLog{"popup away", "closeup at home"}));
  delete e;
}

// A style controller tells its own handler of a change first, then the styles that use it.
TEST_F(EditorEventOrderTest, AControllersHandlerHearsOfAChangeBeforeItsStyles) {
  auto* controller = new TcxEditStyleController(form);
  auto* e = Add<TcxTextEdit>(10, 10);
  e->Style()->SetStyleController(controller);
  const Integer before = e->Style()->ActualFont()->Size();
  std::vector<Integer> seen;
  controller->SetOnStyleChanged([&](TObject*) { seen.push_back(e->Style()->ActualFont()->Size()); });
  controller->NormalStyle()->Font()->SetSize(before + 5);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), before) << "the style took the change before the controller's handler ran";
  EXPECT_EQ(e->Style()->ActualFont()->Size(), before + 5);
  delete e;
  delete controller;
}

// The paint notification comes before the editor paints: what a handler draws there is covered.
TEST_F(EditorEventOrderTest, ThePaintNotificationComesBeforeTheEditorPaints) {
  auto* e = Add<TcxTextEdit>(10, 10);
  Pump();
  int told = 0;
  e->ViewInfo()->OnPaintNotify = [&](TcxCustomEditViewInfo*, TcxCanvas* c) {
    ++told;
    c->FillRectWithColor(TRect{0, 0, 400, 400}, clRed);
  };
  e->Invalidate();
  Pump();
  ASSERT_GT(told, 0);
  // The frame, beside the inner edit that covers the middle.
  const TPoint p = e->ClientToScreen(TPoint{1, e->Height() / 2});
  EXPECT_NE(FDisplay.ScreenPixel(p.x, p.y) & 0xFFFFFF, 0xFF0000u) << "the editor painted before the notification";
  delete e;
}

// A new alignment is in effect when the properties signal their change.
TEST_F(EditorEventOrderTest, ANewAlignmentIsInEffectWhenTheChangeIsSignalled) {
  TcxTextEditProperties p(nullptr);
  std::vector<TAlignment> seen;
  p.OnPropertiesChanged = [&](TObject*) { seen.push_back(p.EffectiveAlignment()->Horz()); };
  p.Alignment()->SetHorz(taRightJustify);
  EXPECT_EQ(seen, std::vector<TAlignment>{taRightJustify});
}

// A press on the inner edit runs its own handler first, then the editor's with the point in the
// editor's coordinates; the editor hears of the focus once the inner edit holds it.
TEST_F(EditorEventOrderTest, TheInnerEditHandlesMouseAndFocusBeforeTheEditor) {
  auto* e = Add<TcxTextEdit>(10, 10);
  Pump();
  TcxCustomInnerTextEdit* inner = Inner(e);
  TLog log;
  auto at = [](const char* who, Integer x, Integer y) {
    return std::string(who) + " " + std::to_string(x) + "," + std::to_string(y);
  };
  inner->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, Integer x, Integer y) { log.push_back(at("inner", x, y)); });
  e->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, Integer x, Integer y) { log.push_back(at("editor", x, y)); });
  e->SetOnFocusChanged([&](TObject*) { log.push_back(GetFocus() == inner->Handle() ? "focus held" : "focus not yet held"); });
  Focus(other);
  log.clear();
  ClickAt(inner, 5, 4);
  Pump();
  const TLog expected{"focus held", at("inner", 5, 4), at("editor", 5 + inner->Left(), 4 + inner->Top())};
  EXPECT_EQ(log, expected);
  delete e;
}

// A form whose own end of loading runs a program's step before its editors finish theirs.
class TLoadingForm : public TForm {
  VC_DECLARE_CLASS(TLoadingForm, TForm)
public:
  explicit TLoadingForm(TComponent* AOwner) : TForm(AOwner) {}
  void Loaded() override {
    TForm::Loaded();
    if (onLoaded) onLoaded();
  }
  std::function<void()> onLoaded;
};
VC_IMPLEMENT_CLASS(TLoadingForm) {}

// A combo box that notes which properties it is told have changed, and whether it was loading then.
class TNotedComboBox : public TcxComboBox {
  VC_DECLARE_CLASS(TNotedComboBox, TcxComboBox)
public:
  explicit TNotedComboBox(TComponent* AOwner) : TcxComboBox(AOwner) {}
  void PropertiesChanged(TObject* Sender) override {
    std::string entry = Sender == Properties() ? "own" : RepositoryItem() && Sender == RepositoryItem()->Properties() ? "item" : "other";
    if (ComponentState().Contains(csLoading)) entry += " while loading";
    log.push_back(entry);
    TcxComboBox::PropertiesChanged(Sender);
  }
  TLog log;
};
VC_IMPLEMENT_CLASS(TNotedComboBox) {}

// An item the form owns, so that a layout can name it.
class TOwnedComboItem : public TcxEditRepositoryItem {
public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxCustomEditProperties* CreateProperties() override { return new TcxComboBoxProperties(this); }
};

// While an editor is read from a layout it hears neither its own properties nor its item; at its end
// of loading it takes the settings of the properties it uses, and listens to its own properties
// again only when it uses no item.
TEST_F(EditorEventOrderTest, AnEditorReadFromALayoutTakesItsSettingsWhenLoadedAndListensToTheRightProperties) {
  RegisterClasses({TLoadingForm::StaticClass(), TNotedComboBox::StaticClass()});
  auto* read = new TLoadingForm(nullptr);
  read->AfterConstruction();
  auto* item = new TOwnedComboItem(read);
  item->SetName("Shared");
  auto* shared = item->Properties();
  std::ptrdiff_t readPlain = -1;
  auto noted = [&](const char* name) { return static_cast<TNotedComboBox*>(read->FindComponent(name)); };
  read->onLoaded = [&] {
    // Made and placed while read; what they hear from here on is the end of loading.
    noted("Linked")->log = {"the item changes"};  // before its editor has finished loading
    // While read it heard of its placement on the form only, not of the settings read after it.
    const TLog& heard = noted("Plain")->log;
    readPlain = std::count(heard.begin(), heard.end(), "own while loading");
    noted("Plain")->log.clear();
    shared->SetReadOnly(true);
  };
  ReadComponentFromText("object LoadingForm: TLoadingForm\n"
                        "  object Linked: TNotedComboBox\n    RepositoryItem = Shared\n  end\n"
                        "  object Plain: TNotedComboBox\n    Properties.ReadOnly = True\n  end\nend\n",
                        read);
  TNotedComboBox* linked = noted("Linked");
  TNotedComboBox* plain = noted("Plain");
  ASSERT_NE(linked, nullptr);
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(linked->RepositoryItem(), item);
  EXPECT_EQ(linked->log, (TLog{"the item changes", "item"}));
  EXPECT_EQ(readPlain, 1) << "a setting read from the layout reached the editor while it loaded";
  EXPECT_EQ(plain->log, TLog{"own"});
  EXPECT_TRUE(Inner(linked)->ReadOnly()) << "the loaded editor did not take its item's settings";
  EXPECT_TRUE(Inner(plain)->ReadOnly()) << "the loaded editor did not take its own settings";
  // Loaded: the item is heard, the own properties of the editor that uses it are not.
  linked->log.clear();
  plain->log.clear();
  shared->SetReadOnly(false);
  linked->Properties()->SetReadOnly(true);
  plain->Properties()->SetReadOnly(false);
  EXPECT_EQ(linked->log, TLog{"item"});
  EXPECT_EQ(plain->log, TLog{"own"});
  EXPECT_FALSE(Inner(linked)->ReadOnly());
  EXPECT_FALSE(Inner(plain)->ReadOnly());
  delete read;
  Pump();
}

// A controller read from a layout tells of its styles once more when its loading is over, and its
// handler then sees it loaded; the editors that use it have the styles read.
TEST_F(EditorEventOrderTest, AControllerReadFromALayoutAnnouncesItsStylesOnceLoaded) {
  auto* controller = new TcxEditStyleController(form);
  auto* e = Add<TcxTextEdit>(10, 10);
  e->Style()->SetStyleController(controller);
  TLog log;
  controller->SetOnStyleChanged([&](TObject*) {
    log.push_back(controller->ComponentState().Contains(csLoading) ? "loading" : "loaded");
  });
  ReadComponentFromText("object Controller: TcxEditStyleController\n  Style.Color = clRed\nend\n", controller);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "loaded");
  EXPECT_EQ(e->Style()->Color(), clRed);
  delete e;
  delete controller;
}

// The pointer leaving the inner edit for a place outside the editor is told to the inner edit's
// handler while the editor still shows hot; the editor cools down after it.
TEST_F(EditorEventOrderTest, ThePointerLeavingTheInnerEditIsToldBeforeTheEditorCoolsDown) {
  auto* e = Add<TcxTextEdit>(10, 10);
  e->Style()->SetHotTrack(true);
  Pump();
  auto hot = [&] { return (e->ViewInfo()->ContainerState & csHotTrack) != 0; };
  TLog log;
  Inner(e)->SetOnMouseLeave([&](TObject*) { log.push_back(hot() ? "left, the editor hot" : "left, the editor cool"); });
  MoveTo(Inner(e), 5, 4);
  Pump();
  ASSERT_TRUE(hot());
  const TPoint away = form->ClientToScreen(TPoint{form->ClientWidth() - 5, form->ClientHeight() - 5});
  FDisplay.MoveMouse(away.x, away.y);
  Pump();
  EXPECT_EQ(log, TLog{"left, the editor hot"});
  EXPECT_FALSE(hot());
  delete e;
}

}  // namespace
