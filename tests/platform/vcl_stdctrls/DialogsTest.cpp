// Message dialogs of the class library answered by the keyboard.
#include "Dialogs.h"
#include "Streaming.h"
#include "StdCtl.h"
#include "TempDir.h"
#include "platform/vcl/VclTestUtil.h"

#include <filesystem>
#include <fstream>

namespace {

class DialogsTest : public TVclTest {
public:
  static std::string& SeenCaption() {
    static std::string s;
    return s;
  }
  // Reads the caption of the open box from a timer while the box waits.
  static void Peek(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND box = FindWindow("StdCtl.MessageBox", nullptr);
    char buf[64] = {};
    if (box) GetWindowText(box, buf, sizeof buf);
    SeenCaption() = buf;
    if (box) PostMessage(box, WM_CLOSE, 0, 0);
  }
};

TEST_F(DialogsTest, MessageDlgAnswersWithModalResults) {
  struct Case {
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    std::vector<UINT> Keys;
    Integer Want;
  } cases[] = {
      {mtConfirmation, mbYesNo, {'N'}, mrNo},
      {mtConfirmation, mbYesNo, {VK_ESCAPE}, mrNo},
      {mtConfirmation, mbYesNoCancel, {VK_ESCAPE}, mrCancel},
      {mtWarning, mbOKCancel, {VK_RETURN}, mrOk},
      {mtError, TMsgDlgButtons{mbOK}, {VK_ESCAPE}, mrOk},
      {mtInformation, TMsgDlgButtons{mbYes, mbNo, mbYesToAll}, {'A'}, mrYesToAll},
  };
  for (auto& c : cases) {
    for (UINT k : c.Keys) FDisplay.Key(k);
    EXPECT_EQ(MessageDlg("Replace the file?", c.Type, c.Buttons, 0), c.Want);
  }
  FDisplay.Key(VK_TAB);
  FDisplay.Key(VK_RETURN);
  EXPECT_EQ(MessageDlg("Go on?", mtConfirmation, mbYesNo, 0, mbNo), mrYes);  // Tab from No wraps to Yes
}

TEST_F(DialogsTest, CaptionsFollowTheTypeAndShowMessageUsesTheTitle) {
  Application->SetTitle("Video Converter");
  SetTimer(nullptr, 0, 10, &DialogsTest::Peek);
  AdvanceClock(20);
  ShowMessage("Done.");
  EXPECT_EQ(SeenCaption(), "Video Converter");
  SetTimer(nullptr, 0, 10, &DialogsTest::Peek);
  AdvanceClock(20);
  EXPECT_EQ(MessageDlg("Failed.", mtError, TMsgDlgButtons{mbOK}, 0), mrOk);  // closing answers OK
  EXPECT_EQ(SeenCaption(), "Error");
}

TEST_F(DialogsTest, SaveDialogOfTheLogWindowAnsweredByKeyboard) {
  namespace fs = std::filesystem;
  TempDir scratch;
  fs::path dir = fs::canonical(fs::path(scratch.Path()));
  std::ofstream(dir / "old.txt") << "x";
  TSaveDialog dlg(nullptr);
  dlg.SetFilter("*.txt|*.txt");
  dlg.SetDefaultExt("txt");
  dlg.SetInitialDir(dir.string());
  dlg.SetOptions(TOpenOptions{ofOverwritePrompt, ofHideReadOnly});
  FDisplay.Type("log");
  FDisplay.Key(VK_RETURN);
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(dlg.FileName(), (dir / "log.txt").string());
  EXPECT_EQ(dlg.Files()->Count(), 1);
  // an existing name asks first; No leaves the dialog open, Escape cancels it
  dlg.SetFileName("old.txt");
  FDisplay.Key(VK_RETURN);
  FDisplay.Key('N');
  FDisplay.Key(VK_ESCAPE);
  EXPECT_FALSE(dlg.Execute());
  TOpenDialog open(nullptr);
  open.SetInitialDir(dir.string());
  open.SetOptions(TOpenOptions{ofFileMustExist});
  FDisplay.Type("old.txt");
  FDisplay.Key(VK_RETURN);
  ASSERT_TRUE(open.Execute());
  EXPECT_EQ(open.FileName(), (dir / "old.txt").string());
}

TEST_F(DialogsTest, FileDialogOptionsComeFromTheLayout) {
  RegisterClasses({TSaveDialog::StaticClass()});
  TSaveDialog dlg(nullptr);
  ReadComponentFromText(R"(object SaveDialog: TSaveDialog
  FileName = 'log.txt'
  Filter = '*.txt|*.txt'
  Options = [ofOverwritePrompt, ofHideReadOnly, ofEnableSizing]
end)",
                        &dlg);
  EXPECT_EQ(dlg.Options(), (TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofEnableSizing}));
  EXPECT_EQ(dlg.FileName(), "log.txt");
  // the default set is not written; another one is, by name
  dlg.SetOptions(TOpenOptions{ofHideReadOnly, ofEnableSizing});
  EXPECT_EQ(WriteComponentToText(&dlg).find("Options"), String::npos);
  dlg.SetOptions(TOpenOptions{ofFileMustExist});
  EXPECT_NE(WriteComponentToText(&dlg).find("Options = [ofFileMustExist]"), String::npos);
}

}  // namespace
