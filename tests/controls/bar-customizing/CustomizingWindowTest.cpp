// The customizing dialog's window on the headless display: the key-tips tree of the form's bars,
// its activation passed on to the manager's form, the wheel over its lists, and the help button's
// picture and click.
#include "controls/bar-customizing/CustomizingTestUtil.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "ComCtrlsPages.h"
#include "StdCtrls.h"
#include "UserDisplay.h"
#include "dxBarSubItems.h"

#include <utility>
#include <vector>

namespace {

// Keeps the parameters of the WM_ACTIVATE messages a control's window receives while it lives.
struct TActivationSpy {
  explicit TActivationSpy(TControl* AControl) : Control(AControl), Previous(AControl->WindowProc()) {
    Control->SetWindowProc([this](TMessage& M) {
      if (M.Msg == WM_ACTIVATE) Got.emplace_back(M.WParam, M.LParam);
      Previous(M);
    });
  }
  ~TActivationSpy() { Control->SetWindowProc(Previous); }
  TControl* Control;
  TWndMethod Previous;
  std::vector<std::pair<WPARAM, LPARAM>> Got;
};

class CustomizingWindowTest : public TCustomizingTest {
public:
  // The node texts of a tree, each indented by its level.
  static std::vector<String> NodeTexts(TTreeView* Tree) {
    std::vector<String> r;
    for (TTreeNode* n = Tree->Items()->GetFirstNode(); n; n = n->GetNext())
      r.push_back(String(static_cast<size_t>(n->Level()) * 2, ' ') + n->Text());
    return r;
  }
  void Wheel(TControl* Over, int Delta) {
    MoveTo(Over, 20, 20);
    FDisplay.Wheel(Delta);
    Pump();
  }
};

TEST_F(CustomizingWindowTest, TheKeyTipsTreeNamesTheSelectablePartsOfTheMainMenu) {
  struct TCase {
    const char* Name;
    bool MainMenu;
    std::vector<String> Nodes;
  } cases[] = {
      {"an ordinary toolbar has no key tips of the form", false, {}},
      // The bar window itself takes no key tip; the hidden command has no part.
      {"the main menu", true, {"TdxBarButtonControl", "TdxBarSubItemControl"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TdxBar* bar = AddBar(c.MainMenu ? "Menu" : "Tools");
    bar->SetIsMainMenu(c.MainMenu);
    bar->ItemLinks()->AddItemLink(AddButton(c.MainMenu ? "Open" : "Cut", 0));
    auto* sub = static_cast<TdxBarSubItem*>(Manager->AddItem(TdxBarSubItem::StaticClass()));
    sub->SetCaption("Recent");
    bar->ItemLinks()->AddItemLink(sub);
    TdxBarButton* never = AddButton(c.MainMenu ? "Never" : "Nowhere", 0);
    never->SetVisible(ivNever);
    bar->ItemLinks()->AddItemLink(never);
    Pump();
    TdxBarCustomizingForm* f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->TabSheet1->TabVisible());
    EXPECT_EQ(f->tvKeyTips->Parent(), f->TabSheet1);
    EXPECT_EQ(NodeTexts(f->tvKeyTips), c.Nodes);
    Close();
    delete bar;
  }
}

TEST_F(CustomizingWindowTest, TheDialogsActivationReachesTheManagersFormWithoutActivatingIt) {
  TdxBarCustomizingForm* f = Open();
  ASSERT_NE(f, nullptr);
  HWND dialog = f->Handle();
  ASSERT_EQ(GetActiveWindow(), dialog);
  TActivationSpy form(Form);
  auto& got = form.Got;
  auto activeLow = [](WPARAM w) { return LOWORD(w); };

  // Another program takes the activation and gives it back to the dialog.
  NotifyNativeActivate(dialog, false);
  Pump();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(activeLow(got[0].first), WA_INACTIVE);
  EXPECT_EQ(got[0].second, 0);
  got.clear();
  NotifyNativeActivate(dialog, true);
  Pump();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NE(activeLow(got[0].first), WA_INACTIVE);
  EXPECT_EQ(got[0].second, 0);
  // The notice leaves the dialog active and the focus in it.
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_TRUE(IsChild(dialog, GetFocus()) || GetFocus() == dialog);
  EXPECT_FALSE(Form->Active());
  EXPECT_TRUE(f->Active());

  // Passing between the form and its dialog: the form hears only of its own activation.
  SetActiveWindow(Form->Handle());
  Pump();
  got.clear();
  SetActiveWindow(dialog);
  Pump();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(activeLow(got[0].first), WA_INACTIVE);
  EXPECT_EQ(reinterpret_cast<HWND>(got[0].second), dialog);

  // A disabled form activated hands the activation to the dialog, which does not send it back.
  TActivationSpy toDialog(f);
  EnableWindow(Form->Handle(), FALSE);
  got.clear();
  SendMessage(Form->Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
  Pump();
  EnableWindow(Form->Handle(), TRUE);
  EXPECT_EQ(got.size(), 1u);
  ASSERT_EQ(toDialog.Got.size(), 1u);
  EXPECT_EQ(reinterpret_cast<HWND>(toDialog.Got[0].second), Form->Handle());
}

TEST_F(CustomizingWindowTest, TheWheelOverAListTheFocusIsNotInScrollsThatList) {
  Manager->Categories()->Add("Edit");
  for (int i = 0; i < 30; ++i) AddButton(("Command" + std::to_string(i)).c_str(), 0);
  AddButton("Other", 1);
  TdxBarCustomizingForm* f = Open();
  ASSERT_NE(f, nullptr);
  f->ShowCommandsPage();
  Pump();
  ASSERT_EQ(f->lbItems->Count(), 30);
  const int lines = Mouse->WheelScrollLines();
  struct TCase {
    const char* Name;
    TWinControl* Focus;
    TControl* Over;
    int Delta;
    int Top;  // lbItems' top entry afterwards, from 0
  } cases[] = {
      {"down over the commands, the focus on the close button", f->BClose, f->lbItems, -120, lines},
      {"up again", f->BClose, f->lbItems, 120, 0},
      {"down with the focus on the page tabs", f->PageControl, f->lbItems, -120, lines},
      // The focused list takes the wheel itself, as the platform's list does.
      {"over the commands, the focus in the categories", f->lbCategories, f->lbItems, -120, 0},
      {"beside the lists", f->BClose, f->BClose, -120, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Top == 0 && c.Delta < 0) f->lbItems->SetTopIndex(0);
    c.Focus->SetFocus();
    Pump();
    Wheel(c.Over, c.Delta);
    EXPECT_EQ(f->lbItems->TopIndex(), c.Top);
  }
}

TEST_F(CustomizingWindowTest, TheHelpButtonShowsTheManagersGlyphAndCallsOnlyTheHelpHandlers) {
  // A red disc-less square on a fuchsia ground: the ground is transparent (bottom-left pixel).
  TBitmap glyph;
  glyph.SetSize(12, 12);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect{0, 0, 12, 12});
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect{3, 3, 9, 9});
  Manager->SetShowHelpButton(true);
  TdxBarCustomizingForm* f = Open();
  ASSERT_NE(f, nullptr);
  TBitBtn* b = f->BHelp;
  auto centre = [&] { return ScreenAt(b, b->Width() / 2, b->Height() / 2); };
  auto groundNearCentre = [&] { return ScreenAt(b, b->Width() / 2 - 5, b->Height() / 2 - 5); };
  const COLORREF red = ColorToRGB(clRed), face = ColorToRGB(clBtnFace);
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    bool Visible;
    COLORREF Centre;
  } cases[] = {
      {"no glyph yet", [] {}, true, face},
      {"the glyph set", [&] { Manager->SetHelpButtonGlyph(&glyph); }, true, red},
      {"the glyph changed in place",
       [&] {
         Manager->HelpButtonGlyph()->Canvas()->Brush()->SetColor(clBlue);
         Manager->HelpButtonGlyph()->Canvas()->FillRect(TRect{3, 3, 9, 9});
       },
       true, ColorToRGB(clBlue)},
      {"the glyph taken away", [&] { Manager->SetHelpButtonGlyph(nullptr); }, true, face},
      {"the button hidden", [&] { Manager->SetShowHelpButton(false); }, false, face},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Change();
    Pump();
    EXPECT_EQ(b->Visible(), c.Visible);
    if (!c.Visible) continue;
    EXPECT_EQ(centre(), c.Centre);
    EXPECT_EQ(groundNearCentre(), face) << "the glyph's ground is not drawn";
    SaveScreen(f->BoundsRect(), std::string("customizing-help-") + (c.Centre == face ? "plain" : "glyph"));
  }

  // A click tells the manager's handler and, with a help context, the application's help handler.
  Manager->SetShowHelpButton(true);
  Pump();
  int clicks = 0;
  std::vector<std::pair<Word, intptr_t>> helped;
  Manager->OnHelpButtonClick = [&](TObject* S) {
    EXPECT_EQ(S, Manager);
    ++clicks;
  };
  Application->SetOnHelp([&](Word Command, intptr_t Data, bool& CallHelp) {
    helped.emplace_back(Command, Data);
    CallHelp = false;
    return true;
  });
  ClickAt(b, 10, 10);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(helped.empty());
  Manager->SetHelpContext(42);
  ClickAt(b, 10, 10);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(helped, (std::vector<std::pair<Word, intptr_t>>{{HELP_CONTEXT, 42}}));
  Application->SetOnHelp(nullptr);
}

}  // namespace
