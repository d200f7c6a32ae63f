// The name dialog of toolbars and categories and the dialog that adds an item: the names they
// accept, what they start with, and what a failed creation tells the user.
#include "controls/bar-customizing/CustomizingTestUtil.h"

#include "StdCtrls.h"
#include "dxBarCustDialogs.h"

#include <memory>

namespace {

class CustomizingDialogsTest : public TCustomizingTest {
public:
  template <class T, class... A>
  std::unique_ptr<T> Make(A... Args) {
    auto f = std::make_unique<T>(Args...);
    f->AfterConstruction();
    return f;
  }
};

TEST_F(CustomizingDialogsTest, ToolbarNamesOfOtherToolbarsAreRefusedCaseSensitively) {
  AddBar("Standard");
  TdxBar* renamed = AddBar("Formatting");
  struct TCase {
    const char* Text;
    Integer Kind;
    bool Accepted;
  } cases[] = {{"Standard", 0, false}, {"standard", 0, true}, {"Formatting", 0, true}, {"Drawing", 0, true},
               {"Standard", 1, true}};  // category names are not compared
  for (const TCase& c : cases) {
    SCOPED_TRACE(String(c.Text) + (c.Kind ? " as a category" : ""));
    auto d = Make<TdxBarNameEd>(c.Kind, c.Kind ? 2 : 1, c.Kind ? nullptr : renamed, Manager);
    d->EName->SetText(c.Text);
    Answer(VK_RETURN);
    EXPECT_EQ(d->NameAccepted(), c.Accepted);
    EXPECT_EQ(BoxText, c.Accepted ? String("(no box)")
                                  : "A toolbar named '" + String(c.Text) + "' already exists. Type another name.");
    AdvanceClock(20);
    Pump();
  }
}

TEST_F(CustomizingDialogsTest, TheNameDialogGivesTheTypedNameAndNeedsOne) {
  auto d = Make<TdxBarNameEd>(1, 1, nullptr, Manager);
  EXPECT_EQ(d->Caption(), "Insert Category");
  EXPECT_EQ(d->LName->Caption(), "&Category name:");
  EXPECT_FALSE(d->BOK->Enabled());

  String name = "Custom 1";
  bool emptyRefused = false;
  AtNextModal([&] {
    auto* dialog = dynamic_cast<TdxBarNameEd*>(Screen->ActiveForm());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Caption(), "Add Toolbar");
    EXPECT_TRUE(dialog->BOK->Enabled());
    // Emptied, the name cannot be confirmed; Enter then does nothing.
    dialog->EName->SetText("");
    emptyRefused = !dialog->BOK->Enabled();
    FDisplay.Key(VK_RETURN);
    Application->ProcessMessages();
    EXPECT_TRUE(dialog->Visible());
    FDisplay.Type("Custom 12");
    FDisplay.Key(VK_RETURN);
  });
  EXPECT_TRUE(ExecuteBarNameDialog(name, 0, 0, nullptr, Manager));
  EXPECT_TRUE(emptyRefused);
  EXPECT_EQ(name, "Custom 12");
  AtNextModal([this] { FDisplay.Key(VK_ESCAPE); });
  EXPECT_FALSE(ExecuteBarNameDialog(name, 0, 0, nullptr, Manager));
  EXPECT_EQ(name, "Custom 12");
}

// The name dialog belongs to the window that was active when it was asked for, a form or a window
// of another kind; it is not left to the form that was active last.
TEST_F(CustomizingDialogsTest, TheNameDialogBelongsToTheActiveWindow) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "NameDialogOwnerWindow";
  RegisterClass(&wc);
  HWND plain = CreateWindowEx(0, "NameDialogOwnerWindow", "", WS_POPUP | WS_VISIBLE, 60, 60, 120, 80, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  struct TCase {
    const char* Name;
    HWND Active;
  } cases[] = {{"the form", Form->Handle()}, {"a plain window", plain}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetActiveWindow(c.Active);
    Pump();
    ASSERT_EQ(GetActiveWindow(), c.Active);
    HWND owner = nullptr;
    AtNextModal([&] {
      if (auto* dialog = dynamic_cast<TdxBarNameEd*>(Screen->ActiveForm())) owner = GetWindow(dialog->Handle(), GW_OWNER);
      FDisplay.Key(VK_ESCAPE);
    });
    String name = "Custom 1";
    EXPECT_FALSE(ExecuteBarNameDialog(name, 0, 0, nullptr, Manager));
    EXPECT_EQ(owner, c.Active);
    Pump();
  }
  DestroyWindow(plain);
  Pump();
}

// The manager adds, renames and resets toolbars through the user's answers: a new toolbar named
// in the dialog, none when it is cancelled; a rename only on OK; a reset only after its question.
TEST_F(CustomizingDialogsTest, TheManagerAddsRenamesAndResetsToolbarsAsTheUserAnswers) {
  TdxBar* standard = AddBar("Standard");
  standard->ItemLinks()->AddItemLink(AddButton("Open", 0));
  Manager->SaveInitialState();
  Integer bars = Manager->Bars()->Count();
  AtNextModal([this] { FDisplay.Key(VK_ESCAPE); });
  EXPECT_EQ(Manager->AddToolbar(false, true), nullptr);
  EXPECT_EQ(Manager->Bars()->Count(), bars);
  AtNextModal([this] {
    FDisplay.Type("Tools");
    FDisplay.Key(VK_RETURN);
  });
  TdxBar* tools = Manager->AddToolbar(false, true);
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(tools->Caption(), "Tools");
  EXPECT_TRUE(tools->Visible());
  EXPECT_EQ(Manager->AddToolbar()->Caption(), "Custom 1") << "without asking the proposed name stays";

  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
    AtNextModal([this, confirm] {
      FDisplay.Type("Own");
      FDisplay.Key(confirm ? VK_RETURN : VK_ESCAPE);
    });
    EXPECT_EQ(Manager->RenameToolbar(tools), confirm);
    EXPECT_EQ(tools->Caption(), confirm ? "Own" : "Tools");

    delete standard->ItemLinks()->GetLink(0);
    Answer(confirm ? VK_RETURN : VK_ESCAPE);
    EXPECT_EQ(Manager->ResetToolbar(standard), confirm);
    EXPECT_EQ(standard->ItemLinks()->Count(), confirm ? 1 : 0);
    AdvanceClock(20);
    Pump();
  }
}

TEST_F(CustomizingDialogsTest, TheAddItemDialogStartsInAValidCategory) {
  Manager->Categories()->Add("File");
  struct TCase {
    Integer Given, Shown;
  } cases[] = {{-1, 0}, {1, 1}, {2, 0}, {99, 0}};
  for (const TCase& c : cases) {
    auto d = Make<TdxBarItemAddEditor>(Manager, c.Given);
    EXPECT_EQ(d->ComboBox2->ItemIndex(), c.Shown) << c.Given;
  }
  auto d = Make<TdxBarItemAddEditor>(Manager, 0);
  ASSERT_GT(d->ComboBox1->Items()->Count(), 10);
  EXPECT_EQ(d->ComboBox1->DropDownCount(), 100) << "every kind shows in the open list";
  EXPECT_EQ(d->ComboBox2->DropDownCount(), 8);
  EXPECT_EQ(d->ComboBox1->ItemIndex(), 0);
  EXPECT_EQ(d->Edit2->Text(), "New Item");
  // The proposed name follows the chosen kind and skips names in use.
  Integer button = d->ComboBox1->Items()->IndexOf("TdxBarButton");
  ASSERT_GE(button, 0);
  AddButton("dxBarButton1", 0);
  d->ComboBox1->SetItemIndex(button);
  d->ComboBox1Click();
  EXPECT_EQ(d->Edit1->Text(), "dxBarButton2");
}

// A name the item cannot take is reported and stays for the user to correct; nothing is left
// behind. A good name then makes the item.
TEST_F(CustomizingDialogsTest, AFailedItemTellsWhyAndKeepsWhatWasTyped) {
  Manager->Categories()->Add("File");
  AddButton("Taken", 0);
  auto d = Make<TdxBarItemAddEditor>(Manager, 1);
  d->ComboBox1->SetItemIndex(d->ComboBox1->Items()->IndexOf("TdxBarButton"));
  Integer items = Manager->GetItemCount();
  struct TCase {
    const char* Name;
    const char* Says;
  } cases[] = {{"2 bad", "is not a valid component name"}, {"Taken", "already exists"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    d->Edit1->SetText(c.Name);
    Answer(VK_RETURN);
    EXPECT_FALSE(d->CreateItem());
    EXPECT_NE(BoxText.find(c.Says), String::npos) << BoxText;
    EXPECT_EQ(d->Edit1->Text(), c.Name);
    EXPECT_EQ(Manager->GetItemCount(), items);
    EXPECT_EQ(d->CreatedItem(), nullptr);
    AdvanceClock(20);
    Pump();
  }
  d->Edit1->SetText("Print");
  d->Edit2->SetText("&Print");
  ASSERT_TRUE(d->CreateItem());
  TdxBarItem* item = d->CreatedItem();
  EXPECT_EQ(item, Manager->GetItemByName("Print"));
  EXPECT_EQ(item->Category(), 1);
  EXPECT_EQ(item->Caption(), "&Print");
}

// The picker lists the other groups under a header only when there are others, and a category's
// header only when it has commands.
TEST_F(CustomizingDialogsTest, TheGroupPickerListsOtherGroupsAndFilledCategories) {
  Manager->Categories()->Add("Empty");
  Manager->Categories()->Add("Edit");
  AddButton("Open", 0);
  AddButton("Cut", 2);
  TdxBarGroup* first = Manager->AddGroup();
  first->SetName("Files");
  auto texts = [](TfrmAddGroupItems* P) {
    std::vector<String> r;
    for (Integer i = 0; i < P->lbGroupItems->Count(); ++i) r.push_back(P->lbGroupItems->Items()->Strings(i));
    return r;
  };
  auto p = Make<TfrmAddGroupItems>();
  p->FillForGroup(first);
  EXPECT_EQ(texts(p.get()), (std::vector<String>{"~Default", "Open", "~Edit", "Cut"}));
  TdxBarGroup* second = Manager->AddGroup();
  second->SetName("Clipboard");
  p = Make<TfrmAddGroupItems>();
  p->FillForGroup(first);
  EXPECT_EQ(texts(p.get()), (std::vector<String>{"~< Groups >", "Clipboard", "~Default", "Open", "~Edit", "Cut"}));
  // Picked entries come back in list order, headers as nothing.
  p->lbGroupItems->SetSelected(0, true);
  p->lbGroupItems->SetSelected(5, true);
  p->lbGroupItems->SetSelected(1, true);
  std::vector<TObject*> picked;
  p->CollectSelected(picked);
  EXPECT_EQ(picked, (std::vector<TObject*>{nullptr, second, Manager->GetItemByName("Cut")}));
}

}  // namespace
