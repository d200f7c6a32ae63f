// The folder browser dialog as the main window's Browse button uses it: run modally with keys
// given in advance, on a scratch home.
#include "EditorsTestUtil.h"
#include "cxFilterControlUtils.h"
#include "cxLabel.h"
#include "cxTextEdit.h"
#include "cxEdit.h"
#include "cxShellBrowserDialog.h"
#include "Streaming.h"
#include "platform/shell/ShellFixture.h"

#include <filesystem>
#include <sstream>

namespace {

class ShellBrowserTest : public TEditorsTest {
public:
  void SetUp() override {
    TEditorsTest::SetUp();
    delete DefaultStyleController;  // the editor unit brings its own
    DefaultStyleController = nullptr;
    InitializecxEdit();
    InitializecxFilterControlUtils();
    InitializecxTextEdit();
    InitializecxLabel();
    std::filesystem::create_directories(FHome.Home + "/Videos/Holiday");
    std::filesystem::create_directories(FHome.Home + "/Documents");
    TShellHome::Write(FHome.Home + "/readme.txt", "");
  }
  void TearDown() override {
    FinalizecxLabel();
    FinalizecxTextEdit();
    FinalizecxFilterControlUtils();
    FinalizecxEdit();
    TEditorsTest::TearDown();
  }
  // Keys the modal window will read once it shows.
  void Keys(std::initializer_list<UINT> keys) {
    for (UINT k : keys) FDisplay.Key(k);
  }
  // Once the keys are read and the window is idle, the user presses Cancel.
  void ThenCancel(TcxShellBrowserDialog& dialog) {
    Application->SetOnIdle([&dialog](TObject*, bool& done) {
      TcxShellBrowserDlg* f = dialog.DialogForm();
      done = false;  // the loop looks at the result again before it waits
      Application->SetOnIdle(nullptr);  // last use of this handler
      if (f) f->cxButton2->Click();
    });
  }
  TShellHome FHome;
};

TEST_F(ShellBrowserTest, KeysLeadToAFolderAndOkGivesItsPath) {
  TcxShellBrowserDialog dialog(nullptr);
  // Desktop, Home, open Home, its first folder, then "V" for Videos
  Keys({VK_DOWN, VK_DOWN, VK_RIGHT, VK_RIGHT});
  FDisplay.Type("V");
  Keys({VK_RETURN});
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Path, FHome.Home + "/Videos");
  EXPECT_EQ(dialog.DialogForm(), nullptr);  // freed after the run
}

TEST_F(ShellBrowserTest, CancelAndEscapeKeepThePath) {
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "Cancel");
    TcxShellBrowserDialog dialog(nullptr);
    dialog.Path = "/somewhere/else";
    Keys({VK_DOWN, VK_DOWN});
    if (escape)
      Keys({VK_ESCAPE});  // in the folder tree, which has the focus
    else
      ThenCancel(dialog);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Path, "/somewhere/else");
  }
}

TEST_F(ShellBrowserTest, APathGivenBeforehandIsSelectedWhenTheWindowShows) {
  TcxShellBrowserDialog dialog(nullptr);
  dialog.Path = FHome.Home + "/Videos/Holiday";
  Keys({VK_UP, VK_RETURN});  // one up from the given folder
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Path, FHome.Home + "/Videos");
}

TEST_F(ShellBrowserTest, OkWaitsForAFolderWithAPath) {
  TcxShellBrowserDialog dialog(nullptr);
  dialog.Path = "/kept";
  // Desktop, Home, Computer: Enter does nothing there; Cancel ends the run
  Keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
  ThenCancel(dialog);
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.Path, "/kept");
}

TEST_F(ShellBrowserTest, TheWindowShowsTheDesktopsFoldersOnly) {
  TShellHome::Write(FHome.Home + "/Desktop/loose.txt", "");
  auto* f = CreateForm<TcxShellBrowserDlg>(nullptr);
  f->Show();
  Pump();
  EXPECT_EQ(f->Caption(), "Browse for Folder");
  EXPECT_EQ(f->lblFolder->Caption(), "Current Folder");
  EXPECT_EQ(f->cxButton1->Caption(), "OK");
  EXPECT_EQ(GetFocus(), f->cxStv->InnerTree()->Handle());
  TTreeNode* root = f->cxStv->InnerTree()->Items()->GetFirstNode();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Text(), "Desktop");
  std::vector<std::string> names;
  for (TTreeNode* c = root->getFirstChild(); c; c = c->getNextSibling()) names.push_back(c->Text());
  EXPECT_EQ(names, (std::vector<std::string>{"Home", "Computer"}));  // the loose file is left out
  EXPECT_FALSE(f->cxButton1->Enabled());  // nothing with a path is chosen yet
  delete f;
}

// A program translates the two buttons by replacing their texts.
TEST_F(ShellBrowserTest, TheButtonsTakeTheProgramsTranslation) {
  ReplaceResString(cxSShellBrowserOK, "Annehmen");
  ReplaceResString(cxSShellBrowserCancel, "Abbrechen");
  auto* f = CreateForm<TcxShellBrowserDlg>(nullptr);
  f->Show();
  Pump();
  ReplaceResString(cxSShellBrowserOK, "");
  ReplaceResString(cxSShellBrowserCancel, "");
  EXPECT_EQ(f->cxButton1->Caption(), "Annehmen");
  EXPECT_EQ(f->cxButton2->Caption(), "Abbrechen");
  delete f;
}

TEST_F(ShellBrowserTest, SizeGripMinimumAndAShortenedPath) {
  std::string deep = FHome.Home + "/Videos/Holiday/a rather long folder name/and another one/last";
  std::filesystem::create_directories(deep);
  auto* f = CreateForm<TcxShellBrowserDlg>(nullptr);
  f->SetPendingPath(deep);
  f->Show();
  Pump();
  EXPECT_EQ(f->cxStv->FolderPath(), deep);
  String shown = f->cxTeFolder->Text();
  EXPECT_NE(shown, deep);
  EXPECT_EQ(shown.substr(0, 5), "/.../");
  EXPECT_EQ(shown.substr(shown.size() - 5), "/last");
  f->SetBounds(f->Left(), f->Top(), 100, 100);
  EXPECT_GE(f->Width(), 250);
  EXPECT_GE(f->Height(), 300);
  f->SetBounds(f->Left(), f->Top(), 900, 400);
  Pump();
  EXPECT_EQ(f->cxTeFolder->Text(), deep);  // wide enough now
  TRect grip = f->GripBounds();
  EXPECT_EQ(grip.right, f->ClientWidth());
  EXPECT_EQ(grip.bottom, f->ClientHeight());
  TPoint p = f->ClientToScreen(TPoint{grip.right - 2, grip.bottom - 2});
  EXPECT_EQ(SendMessage(f->Handle(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTBOTTOMRIGHT);
  TPoint q = f->ClientToScreen(TPoint{20, 20});
  EXPECT_NE(SendMessage(f->Handle(), WM_NCHITTEST, 0, MAKELPARAM(q.x, q.y)), HTBOTTOMRIGHT);
  EXPECT_EQ(GetWindowLongPtr(f->Handle(), GWL_EXSTYLE) & (WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE),
            WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE);
  delete f;
}

// The window is shown at the size its layout gives, so no resize comes before the user grabs the
// grip: the grip must answer the pointer from the start. The layout's tab order holds too.
TEST_F(ShellBrowserTest, TheSizeGripWorksAsSoonAsTheWindowShows) {
  auto* f = CreateForm<TcxShellBrowserDlg>(nullptr);
  f->Show();
  Pump();
  TRect grip = f->GripBounds();
  EXPECT_EQ(grip.right, f->ClientWidth());
  EXPECT_EQ(grip.bottom, f->ClientHeight());
  EXPECT_GT(grip.right - grip.left, 0);
  TPoint p = f->ClientToScreen(TPoint{f->ClientWidth() - 2, f->ClientHeight() - 2});
  EXPECT_EQ(SendMessage(f->Handle(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTBOTTOMRIGHT);
  // Tab goes from the tree to the path and on to the buttons, as the layout orders them
  EXPECT_EQ(f->cxStv->TabOrder(), 0);
  EXPECT_EQ(f->cxTeFolder->TabOrder(), 1);
  EXPECT_EQ(f->cxButton1->TabOrder(), 2);
  EXPECT_EQ(f->cxButton2->TabOrder(), 3);
  delete f;
}

// Notes the screen's cursor when a component it watches goes.
class TCursorAtFree : public TComponent {
public:
  using TComponent::TComponent;
  std::vector<TCursor> Seen;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) Seen.push_back(Screen->Cursor());
  }
};

// The run shows the hourglass while the window is made and while it is taken down, the normal
// cursor while the user chooses, and the cursor from before afterwards.
TEST_F(ShellBrowserTest, TheHourglassShowsWhileTheWindowIsMadeAndTakenDown) {
  TcxShellBrowserDialog dialog(nullptr);
  TCursorAtFree watch(nullptr);
  std::vector<TCursor> whileShown;
  Application->SetOnIdle([&](TObject*, bool& done) {
    done = false;
    TcxShellBrowserDlg* f = dialog.DialogForm();
    whileShown.push_back(Screen->Cursor());
    f->FreeNotification(&watch);
    Application->SetOnIdle(nullptr);  // last use of this handler
    f->cxButton2->Click();
  });
  Screen->SetCursor(crCross);
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(whileShown, std::vector<TCursor>{crDefault});
  EXPECT_EQ(watch.Seen, std::vector<TCursor>{crHourGlass});
  EXPECT_EQ(Screen->Cursor(), crCross);
  Screen->SetCursor(crDefault);
}

TEST_F(ShellBrowserTest, ARootThatCannotBeFoundRaisesAndRestoresTheCursor) {
  TcxShellBrowserDialog dialog(nullptr);
  dialog.Root()->BrowseFolder = bfCustomPath;
  dialog.Root()->CustomPath = FHome.Home + "/missing";
  Screen->SetCursor(crCross);
  EXPECT_THROW(dialog.Execute(), EcxEditError);
  EXPECT_EQ(Screen->Cursor(), crCross);
  EXPECT_EQ(dialog.DialogForm(), nullptr);
  Screen->SetCursor(crDefault);
}

// A stored layout names the dialog's settings and those of its options and root; each comes back.
TEST_F(ShellBrowserTest, TheDialogsSettingsArePublishedAndComeBackFromALayout) {
  struct Case {
    TClass Cls;
    const char* Names;
  } cases[] = {
      {TcxShellBrowserDialog::StaticClass(),
       "FolderLabelCaption LookAndFeel Options Path Root ShowButtons ShowInfoTips ShowLines ShowRoot Title"},
      {TcxDlgShellOptions::StaticClass(),
       "ContextMenus ShowFolders ShowHidden ShowNonFolders ShowToolTip TrackShellChanges"},
      {TcxDlgShellRoot::StaticClass(), "BrowseFolder CustomPath"},
  };
  for (const Case& c : cases) {
    std::istringstream names(c.Names);
    for (String name; names >> name;) EXPECT_NE(c.Cls->FindProp(name), nullptr) << c.Cls->ClassName << "." << name;
  }

  RegisterClass(TcxShellBrowserDialog::StaticClass());
  TcxShellBrowserDialog dialog(nullptr);
  ReadComponentFromText(
      "object Browse: TcxShellBrowserDialog\n"
      "  FolderLabelCaption = 'Put the videos in'\n"
      "  LookAndFeel.Kind = lfFlat\n"
      "  Options.ContextMenus = False\n"
      "  Options.ShowFolders = False\n"
      "  Options.ShowHidden = True\n"
      "  Options.ShowNonFolders = True\n"
      "  Options.ShowToolTip = False\n"
      "  Options.TrackShellChanges = False\n"
      "  Path = '/videos/out'\n"
      "  Root.BrowseFolder = bfCustomPath\n"
      "  Root.CustomPath = '/videos'\n"
      "  ShowButtons = False\n"
      "  ShowInfoTips = True\n"
      "  ShowLines = False\n"
      "  ShowRoot = False\n"
      "  Title = 'Output folder'\n"
      "end\n",
      &dialog);
  auto settings = [](TcxShellBrowserDialog& d) {
    const TcxDlgShellOptions& o = *d.Options();
    std::ostringstream out;
    out << d.FolderLabelCaption << "|" << int(d.LookAndFeel()->Kind()) << "|" << o.ContextMenus << o.ShowFolders
        << o.ShowHidden << o.ShowNonFolders << o.ShowToolTip << o.TrackShellChanges << "|" << d.Path << "|"
        << int(d.Root()->BrowseFolder) << "|" << d.Root()->CustomPath << "|" << d.ShowButtons << d.ShowInfoTips
        << d.ShowLines << d.ShowRoot << "|" << d.Title;
    return out.str();
  };
  const std::string expected = "Put the videos in|" + std::to_string(int(lfFlat)) + "|001100|/videos/out|" +
                               std::to_string(int(bfCustomPath)) + "|/videos|0100|Output folder";
  EXPECT_EQ(settings(dialog), expected);

  // Written out and read into a fresh dialog, the same settings; a fresh dialog writes no defaults.
  dialog.SetName("Browse");
  TcxShellBrowserDialog copy(nullptr);
  ReadComponentFromText(WriteComponentToText(&dialog), &copy);
  EXPECT_EQ(settings(copy), expected);
  TcxShellBrowserDialog fresh(nullptr);
  fresh.SetName("Fresh");
  EXPECT_EQ(WriteComponentToText(&fresh), "object Fresh: TcxShellBrowserDialog\nend\n");
}

}  // namespace
