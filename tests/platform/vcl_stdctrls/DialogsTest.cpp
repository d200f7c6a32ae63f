// Message dialogs of the class library answered by the keyboard.
#include "Dialogs.h"
#include "Streaming.h"
#include "StdCtl.h"
#include "TempDir.h"
#include "platform/vcl/VclTestUtil.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <fstream>

namespace {

// A one-glyph bitmap face of the family given, for fontconfig's set.
std::string BitmapFace(const std::string& family) {
  return "STARTFONT 2.1\nFONT -vc-" + family + "-Medium-R-Normal--8-80-75-75-C-60-ISO10646-1\nSIZE 8 75 75\n"
         "FONTBOUNDINGBOX 6 8 0 -1\nSTARTPROPERTIES 4\nFAMILY_NAME \"" + family + "\"\nFONT_ASCENT 7\n"
         "FONT_DESCENT 1\nSPACING \"C\"\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 750 0\n"
         "DWIDTH 6 0\nBBX 6 8 0 -1\nBITMAP\n30\n48\n84\n84\nFC\n84\n84\n00\nENDCHAR\nENDFONT\n";
}

class DialogsTest : public TVclTest {
public:
  static std::string& SeenCaption() {
    static std::string s;
    return s;
  }
  static DialogsTest*& Self() {
    static DialogsTest* s = nullptr;
    return s;
  }
  static std::string& ShotName() {
    static std::string s;
    return s;
  }
  // Saves the active window for looking at (VC_PICTURES) and closes it.
  static void Shoot(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND w = GetActiveWindow();
    if (!w) return;
    RECT r{};
    GetWindowRect(w, &r);
    Self()->SaveScreen(TRect{r.left, r.top, r.right, r.bottom}, ShotName());
    char buf[64] = {};
    GetWindowText(w, buf, sizeof buf);
    SeenCaption() = buf;
    PostMessage(w, WM_CLOSE, 0, 0);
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

// The colour dialog answered by the keyboard: arrows over the grid, the parts typed, Escape.
TEST_F(DialogsTest, ColorDialogPicksFromTheGridOrByParts) {
  TColorDialog dlg(nullptr);
  dlg.SetColor(TColor(TColorDialog::BasicColor(10)));
  FDisplay.Key(VK_RIGHT);
  FDisplay.Key(VK_DOWN);
  FDisplay.Key(VK_RETURN);
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(ColorToRGB(dlg.Color()), TColorDialog::BasicColor(19));

  // a colour outside the grid comes back as it went in; a system colour as what it stands for
  struct Case {
    TColor In;
    COLORREF Want;
  } cases[] = {{TColor(0x123456), 0x123456}, {clBtnFace, ColorToRGB(clBtnFace)}};
  for (auto& c : cases) {
    dlg.SetColor(c.In);
    FDisplay.Key(VK_RETURN);
    ASSERT_TRUE(dlg.Execute());
    EXPECT_EQ(COLORREF(dlg.Color()), c.Want);
  }

  // red typed into its edit; a blue out of range keeps the colour the edits last made
  dlg.SetColor(TColor(RGB(10, 20, 30)));
  FDisplay.Key(VK_TAB);
  FDisplay.Key(VK_END);
  for (int i = 0; i < 3; ++i) FDisplay.Key(VK_BACK);
  FDisplay.Type("200");
  FDisplay.Key(VK_TAB);
  FDisplay.Key(VK_TAB);
  FDisplay.Key(VK_END);
  for (int i = 0; i < 3; ++i) FDisplay.Key(VK_BACK);
  FDisplay.Type("300");
  FDisplay.Key(VK_RETURN);
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(COLORREF(dlg.Color()), RGB(200, 20, 30));

  dlg.SetColor(clRed);
  FDisplay.Key(VK_LEFT);
  FDisplay.Key(VK_ESCAPE);
  EXPECT_FALSE(dlg.Execute());
  EXPECT_EQ(dlg.Color(), clRed);
}

// Shown, both carry their captions (and are saved as pictures when asked); closing cancels.
TEST_F(DialogsTest, ColorAndFontDialogsShowAndCloseAsCancel) {
  Self() = this;
  TColorDialog color(nullptr);
  color.SetColor(TColor(TColorDialog::BasicColor(21)));
  ShotName() = "color_dialog";
  SetTimer(nullptr, 0, 10, &DialogsTest::Shoot);
  AdvanceClock(20);
  EXPECT_FALSE(color.Execute());
  EXPECT_EQ(SeenCaption(), "Color");
  TFontDialog font(nullptr);
  font.Font()->SetName("Tahoma");
  font.Font()->SetSize(12);
  font.Font()->SetStyle(TFontStyles{fsBold});
  ShotName() = "font_dialog";
  SetTimer(nullptr, 0, 10, &DialogsTest::Shoot);
  AdvanceClock(20);
  EXPECT_FALSE(font.Execute());
  EXPECT_EQ(SeenCaption(), "Font");
}

// The face list is in the order of the names, letter case aside, each family once: a family whose
// name begins with a small letter sorts among the others, not after them all.
TEST_F(DialogsTest, FontDialogTakesAListedFaceAndAValidSize) {
  TStringList faces;
  ScreenFontFamilies(&faces);
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  struct TAppFonts {
    ~TAppFonts() { FcConfigAppFontClear(nullptr); }
  } added;
  for (const char* family : {"VcProbe B", "vcprobe a"}) {
    const std::filesystem::path file = dir / (std::string(family) + ".bdf");
    std::ofstream(file) << BitmapFace(family);
    ASSERT_TRUE(FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str())));
  }
  ScreenFontFamilies(&faces);
  ASSERT_GE(faces.Count(), 2);
  for (Integer i = 1; i < faces.Count(); ++i) EXPECT_LT(AnsiCompareText(faces[i - 1], faces[i]), 0) << faces[i];
  // both faces of the test's own are there
  Integer probes = 0;
  for (Integer i = 0; i < faces.Count(); ++i) probes += AnsiCompareText(faces[i].substr(0, 7), "vcprobe") == 0;
  EXPECT_EQ(probes, 2);
  const String first = faces[0], last = faces[faces.Count() - 1];

  TFontDialog dlg(nullptr);
  dlg.Font()->SetName(first);
  dlg.Font()->SetSize(10);
  dlg.Font()->SetColor(clRed);
  // the name typed in another letter case, the size four fields on, bold from the style list
  FDisplay.Type(AnsiLowerCase(last));
  FDisplay.Key(VK_TAB);
  FDisplay.Key(VK_TAB);
  FDisplay.Key(VK_TAB);
  FDisplay.Key(VK_DOWN);
  FDisplay.Key(VK_DOWN);
  FDisplay.Key(VK_TAB);
  FDisplay.Key(VK_END);
  FDisplay.Key(VK_BACK);
  FDisplay.Key(VK_BACK);
  FDisplay.Type("14");
  FDisplay.Key(VK_RETURN);
  ASSERT_TRUE(dlg.Execute());
  EXPECT_EQ(dlg.Font()->Name(), last);
  EXPECT_EQ(dlg.Font()->Size(), 14);
  EXPECT_EQ(dlg.Font()->Style(), TFontStyles{fsBold});
  EXPECT_EQ(dlg.Font()->Color(), clRed);

  // a name no face has is refused with a message and the dialog stays; Escape then cancels
  FDisplay.Type("no such face at all");
  FDisplay.Key(VK_RETURN);
  FDisplay.Key(VK_RETURN);  // the message
  FDisplay.Key(VK_ESCAPE);
  EXPECT_FALSE(dlg.Execute());
  EXPECT_EQ(dlg.Font()->Name(), last);
  EXPECT_EQ(dlg.Font()->Size(), 14);
}

}  // namespace
