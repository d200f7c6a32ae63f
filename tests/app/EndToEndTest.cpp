// The whole program on the headless display with the real engines, driven only through injected
// input: a generated clip added through the open dialog, a profile chosen in the combo, the clip
// trimmed, cropped and made quieter in the editor, the folder browsed to, the batch converted and
// the final box answered; ffprobe judges what was written.
#include "AppTest.h"

#include "FileList.h"
#include "Main.h"
#include "Progress.h"
#include "Startup.h"
#include "StartupForms.h"

#include "EngineLibrary.h"
#include "Global.h"
#include "GlobalFun.h"
#include "MediaTestKit.h"
#include "WindowFrameSink.h"

#include "cxButtons.h"
#include "cxDropDownEdit.h"
#include "cxListView.h"
#include "StdCtrls.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace mediatest;

struct TProfileCase {
  const char* Profile;     // the catalog's name, as the combo lists it
  const char* Ext;
  const char* Container;   // ffprobe's format_name
  const char* VCodec;      // empty: no video stream
  const char* ACodec;
  int RateNum, RateDen;    // the profile's default frame rate
  bool Edit;               // trimmed, cropped with "Keep original" and made quieter
};

void PrintTo(const TProfileCase& c, std::ostream* os) { *os << c.Profile; }

class EndToEndTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    ForceDirectories(Folder() / "out");
    ASSERT_TRUE(LoadEngineLibrary());
    InstallWindowFrameSinks();
    SetApplicationTexts();
    SetAppFolder(Folder().Path());
    Application->Initialize();
    Start();
  }
  void TearDown() override {
    Stop();
    SetAppFolder(String());
    TAppTest::TearDown();
  }
  // The services and the windows as the program makes them at start, and their end, which
  // saves the settings.
  void Start() {
    FServices = new TInitGlobal();
    Application->CreateForm(FormMain);
    if (!FFormsMade) {
      // the editor and the converter live on with the application, as in the program
      CreateVideoEditForm();
      CreateProgressForm();
      FFormsMade = true;
    }
    FormMain->Show();
    Pump();
  }
  void Stop() {
    delete FormMain;
    FormMain = nullptr;
    delete FServices;
    FServices = nullptr;
  }
  // 2 s of a moving pattern, 320 x 240 at 25 fps, with a stereo tone.
  String MakeClip(const String& Name) {
    const String path = Folder() / Name;
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x240:rate=25 "
                                "-f lavfi -i sine=frequency=440 -t 2 -pix_fmt yuv420p -c:v mpeg4 -c:a aac -ac 2 "
                                "-shortest '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
  }
  // Steps: Add on the ribbon, then the names typed into the open dialog.
  void AddThroughTheDialog(const std::vector<String>& Paths) {
    String names;
    for (const String& p : Paths) names += (names.empty() ? "\"" : " \"") + p + "\"";
    TScenario& s = Display();
    s.Do("press Add", [this] { EXPECT_TRUE(ClickBarButton(*this, FormMain, "Add")); });
    s.WaitFor("the open dialog", [] { return FileDialogOpen(); });
    s.Do("choose " + names, [this, names] { EXPECT_TRUE(AnswerFileDialog(*this, names)); });
  }
  // Steps: the profile by keys in the focused combo, to the top, then down to it.
  void ChooseProfile(Integer Index) {
    TScenario& s = Display();
    s.Do("focus the profile combo", [this] {
      Click(FormMain->cbProfile, 20, FormMain->cbProfile->Height() / 2);
      Pump();
    });
    s.Do("choose the profile by keys", [this, Index] {
      if (FormMain->cbProfile->PopupOpened()) Key(VK_ESCAPE);
      Key(VK_HOME);
      for (Integer i = 0; i < Index; ++i) Key(VK_DOWN);
      Pump();
    });
    s.WaitFor("the profile chosen", [Index] { return Formats->GetSelection().Format == Index; });
  }
  // The combo's line of a profile of the catalog; -1 when none.
  static Integer ProfileIndex(const String& Name) {
    TStrings* lines = FormMain->cbProfile->Properties()->Items();
    for (Integer i = 0; i < lines->Count(); ++i)
      if (lines->Strings(i).rfind(Name + " (", 0) == 0) return i;
    return -1;
  }
  TCustomForm* Editor() { return FindForm("Edit"); }
  template <class T>
  T* InEditor(const String& Name) {
    T* c = Find<T>(Editor(), Name);
    EXPECT_NE(c, nullptr) << Name;
    return c;
  }
  // Replaces the text of an edit of the editor: a click into it, everything selected (as a
  // triple click would; the display injects no modifier chords), then the keys.
  void Retype(const String& Name, const std::string& Text) {
    auto* edit = InEditor<TWinControl>(Name);
    if (!edit) return;
    Click(edit);
    Pump();
    SendMessage(edit->Handle(), EM_SETSEL, 0, -1);
    Type(Text);
    Pump();
  }
  // Steps: the editor opened from the ribbon, used, and closed with OK.
  void EditWith(const String& RibbonButton, const std::string& What, const std::function<void()>& Steps) {
    TScenario& s = Display();
    s.Do("press " + RibbonButton, [this, RibbonButton] { EXPECT_TRUE(ClickBarButton(*this, FormMain, RibbonButton)); });
    s.WaitFor("the editor for " + What, [this] { return Editor() != nullptr; });
    s.Do(What, Steps);
    s.Do("press OK after " + What, [this] { Click(InEditor<TControl>("ButtonOK")); });
    s.WaitFor("the editor closes after " + What, [this] { return Editor() == nullptr; });
  }

  TInitGlobal* FServices = nullptr;
  bool FFormsMade = false;
};

class EndToEndProfileTest : public EndToEndTest, public ::testing::WithParamInterface<TProfileCase> {};

TEST_P(EndToEndProfileTest, AddChooseEditBrowseConvertAndAnswer) {
  const TProfileCase& c = GetParam();
  TFormMain* f = FormMain;
  TScenario& s = Display();
  const String clip = MakeClip("clip.mp4");
  const Integer profile = ProfileIndex(c.Profile);
  ASSERT_GE(profile, 0) << c.Profile;

  AddThroughTheDialog({clip});
  s.WaitFor("the clip listed", [] { return VideoList->GetCount() == 1; });
  ChooseProfile(profile);

  int volume = 100, aspectChoice = -1;
  if (c.Edit) {
    // 0.5 s to 1.7 s of the clip.
    EditWith("Trim", "typing the range", [&] {
      Retype("edtStart", "000000500");
      Retype("edtEnd", "000001700");
    });
    // The middle band of the picture, 320 x 120, shown as it is.
    EditWith("Crop", "cropping", [&] {
      Retype("speTop", "60");
      Retype("speBottom", "180");
      auto* zoom = InEditor<TComboBox>("cbLetterBox");
      if (!zoom) return;
      Click(zoom);
      Pump();
      Key(VK_DOWN);
      Key(VK_RETURN);
      Pump();
      EXPECT_EQ(zoom->Text(), "Keep original");
    });
    EditWith("Effect", "turning the volume down", [&] {
      auto* bar = InEditor<TControl>("trbVolume");
      if (!bar) return;
      Click(bar, 20, 5);  // the focus
      Pump();
      Key(VK_HOME);  // the quietest, half the level
      Key(VK_RIGHT);
      Pump();
    });
  }

  // The folder browser's tree is pointed at the folder by the support (it has no typed path),
  // then its OK is clicked.
  s.Do("press Browse", [&] { Click(f->Browse); });
  s.WaitFor("the folder browser", [] { return FolderBrowserOpen(); });
  s.Do("choose the output folder", [&] { EXPECT_TRUE(AnswerFolderBrowser(*this, Folder() / "out")); });
  s.WaitFor("the folder taken", [&] { return VideoList->OutDir() == Folder() / "out/"; });

  s.Do("press Convert", [&] {
    volume = VideoList->GetVideoInfo(0)->TaskInfo->Volume;
    aspectChoice = VideoList->GetVideoInfo(0)->TaskInfo->AspectChoice;
    Click(f->Convert);
  });
  s.WaitFor("the final box", [] { return FindBox("Information", "All conversion tasks have been finished!"); });
  s.Do("answer it", [&] { EXPECT_TRUE(AnswerBox("Information", "OK")); });
  s.WaitFor("Close", [] { return FormProgress->btnCancel->Caption() == "Close"; });
  s.Do("close the converter", [&] { Click(FormProgress->btnCancel); });
  s.WaitFor("the converter closes", [] { return !FormProgress->Visible(); });
  ASSERT_TRUE(s.Run());

  const std::string out = Folder() / ("out/clip_mp4." + std::string(c.Ext));
  EXPECT_EQ(ListDir(Folder() / "out"), std::vector<std::string>{"clip_mp4." + std::string(c.Ext)});
  const Probe p = ProbeFile(out);
  EXPECT_EQ(p.Format.count("format_name") ? p.Format.at("format_name") : "", c.Container);
  const auto* audio = p.Stream("audio");
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->at("codec_name"), c.ACodec);
  // The level as the volume bar left it (100: unchanged), within a decibel.
  EXPECT_NEAR(MeanVolume(out) - MeanVolume(clip), 20 * std::log10(volume / 100.0), 1.0) << volume;
  const auto* video = p.Stream("video");
  if (!*c.VCodec) {
    EXPECT_EQ(video, nullptr) << "an audio profile writes no video";
    EXPECT_NEAR(p.Duration(), 2.0, 0.1);
    return;
  }
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->at("codec_name"), c.VCodec);
  EXPECT_EQ(video->at("r_frame_rate"), std::to_string(c.RateNum) + "/" + std::to_string(c.RateDen));
  const double frame = double(c.RateDen) / c.RateNum;
  // Trimmed to 1.2 s or whole: the pictures within a frame of it, the file within the audio's last
  // packet.
  const double length = c.Edit ? 1.2 : 2.0;
  EXPECT_NEAR(CountFrames(out) * frame, length, frame);
  EXPECT_NEAR(p.Duration(), length, 0.1);
  // Cropped to the middle band, 320 x 120, or the whole picture.
  EXPECT_EQ(video->at("width"), "320");
  EXPECT_EQ(video->at("height"), c.Edit ? "120" : "240");
  if (!c.Edit) return;
  // The crop's own proportions kept: it shows as 8:3.
  EXPECT_EQ(aspectChoice, 1) << "Keep original";
  const double w = std::stod(video->at("width")), h = std::stod(video->at("height"));
  double aspect = w / h;
  const std::string dar = video->count("display_aspect_ratio") ? video->at("display_aspect_ratio") : "";
  if (const auto colon = dar.find(':'); colon != std::string::npos && dar != "0:1")
    aspect = std::stod(dar.substr(0, colon)) / std::stod(dar.substr(colon + 1));
  EXPECT_NEAR(aspect, 320.0 / 120.0, 0.02) << w << " x " << h << " " << dar;
  EXPECT_LT(volume, 60) << "the volume bar moved by keys";
}

INSTANTIATE_TEST_SUITE_P(Profiles, EndToEndProfileTest,
                         ::testing::Values(TProfileCase{"AVI", "avi", "avi", "msmpeg4v3", "mp3", 20, 1, true},
                                           TProfileCase{"MP4", "mp4", "mov,mp4,m4a,3gp,3g2,mj2", "mpeg4", "aac", 24000, 1001, false},
                                           TProfileCase{"MP3", "mp3", "mp3", "", "mp3", 0, 1, false}),
                         [](const ::testing::TestParamInfo<TProfileCase>& i) { return std::string(i.param.Profile); });


TEST_F(EndToEndTest, AnUnprobeableFileAmongThreeAddsTwoAndOneBoxNamesIt) {
  const String first = MakeClip("first.mp4");
  const String second = Folder() / "second.mp4";
  std::filesystem::copy_file(first, second);
  const String broken = Folder() / "broken.avi";
  WriteFile(broken, "RIFF but nothing a decoder can read");
  TScenario& s = Display();
  AddThroughTheDialog({first, broken, second});
  s.WaitFor("the box naming it", [] {
    return FindBox("Information", "Failed to create decoder, file broken.avi cannot be imported.") != nullptr;
  });
  s.Do("answer it", [this] { EXPECT_TRUE(AnswerBox("Information", "OK")); });
  s.WaitFor("the two others listed", [] { return VideoList->GetCount() == 2; });
  s.Do("no second box", [] {
    Pump();
    EXPECT_EQ(FindBox("Information"), nullptr);
    EXPECT_EQ(FindBox("Error"), nullptr);
  });
  ASSERT_TRUE(s.Run());
  ASSERT_EQ(VideoList->GetCount(), 2);
  EXPECT_EQ(VideoList->GetFileName(0), first);
  EXPECT_EQ(VideoList->GetFileName(1), second);
  EXPECT_EQ(FormMain->FrameFileList->FileList->Items()->Count(), 2);
}

// A batch over before anything converts (every replacement declined; a source that would be its
// own output) ends with its boxes: the converter's window, with nothing to show, never opens, on
// a second try either.
TEST_F(EndToEndTest, ABatchThatConvertsNothingEndsWithItsBoxesAndNoConverterWindow) {
  const String out = Folder() / "out/";
  VideoList->SetOutDir(out);
  const String ext = Formats->GetCurrentDetail().FileExt;
  const String a = MakeClip("a.mp4"), b = MakeClip("b.mp4");
  const String self = out + "self." + ext;
  std::filesystem::copy_file(a, self);
  WriteFile(out + "a_mp4." + ext, "old a");
  WriteFile(out + "b_mp4." + ext, "old b");
  struct TBoxStep {
    const char* Caption;
    String Text;
    const char* Button;
  };
  struct Case {
    const char* Name;
    std::vector<String> Rows;
    String Dest;  // typed for every row; empty: the default names
    std::vector<TBoxStep> Boxes;
  } cases[] = {
      {"every replacement declined",
       {a, b},
       "",
       {{"Information", "Are you sure you want to replace the exiting file 'a_mp4." + ext + "'?", "Cancel"},
        {"Information", "Are you sure you want to replace the exiting file 'b_mp4." + ext + "'?", "Cancel"},
        {"Information", "Nothing was converted: the files that existed were kept.", "OK"}}},
      {"a source that would be its own output",
       {self},
       "self",
       {{"Error", "The output file of 'self." + ext + "' would replace the file itself: choose another name or folder.",
         "OK"},
        {"Warning", "1 of 1 conversion tasks failed:\r\nself." + ext, "OK"}}},
  };
  int shown = 0;
  const TNotifyEvent show = FormProgress->OnShow();
  FormProgress->SetOnShow(TNotifyEvent([&](TObject* Sender) {
    ++shown;
    show(Sender);
  }));
  TScenario& s = Display();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    VideoList->Clear();
    AddThroughTheDialog(c.Rows);
    s.WaitFor("the rows listed", [&] { return VideoList->GetCount() == Integer(c.Rows.size()); });
    s.Do("name the outputs", [&] {
      if (!c.Dest.empty())
        for (Integer i = 0; i < VideoList->GetCount(); ++i) VideoList->GetVideoInfo(i)->TaskInfo->DestName = c.Dest;
    });
    for (int attempt = 1; attempt <= 2; ++attempt) {
      const std::string at = " (try " + std::to_string(attempt) + ")";
      s.Do("press Convert" + at, [&] { Click(FormMain->Convert); });
      for (const TBoxStep& box : c.Boxes) {
        s.WaitFor("the box \"" + box.Text + "\"" + at, [&] { return FindBox(box.Caption, box.Text) != nullptr; });
        s.Do(std::string("answer ") + box.Button + at, [&] { EXPECT_TRUE(AnswerBox(box.Caption, box.Button)); });
      }
      // back at the main window, with nothing else open
      s.WaitFor("the batch over" + at, [&] {
        return !FindBox("Information") && !FindBox("Error") && !FindBox("Warning") &&
               !FormProgress->FormState().Contains(fsModal) && Screen->ActiveForm() == FormMain;
      }, 3000);
    }
    ASSERT_TRUE(s.Run());
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(FormProgress->Visible());
    EXPECT_EQ(FormProgress->TaskCount(), 0);
  }
  FormProgress->SetOnShow(show);
  EXPECT_EQ(ReadFile(out + "a_mp4." + ext), "old a");
  EXPECT_EQ(ReadFile(out + "b_mp4." + ext), "old b");
  EXPECT_EQ(ReadFile(self), ReadFile(a));
}

TEST_F(EndToEndTest, AfterARestartTheProfileAndTheSavedAdvancedIndexesAreBackUnchanged) {
  const Integer mp4 = ProfileIndex("MP4");
  ASSERT_GE(mp4, 0);
  TScenario& s = Display();
  ChooseProfile(mp4);
  ASSERT_TRUE(s.Run());
  // Advanced choices away from the profile's defaults, as the settings dialog's OK stores them
  // (that dialog has tests of its own; its rows are inspector items of another control family).
  FormatSelection advanced = Formats->GetSelection();
  advanced.Size = 5;  // 320x240
  advanced.Fps = 8;   // 25
  advanced.VBitrate = 2;
  Formats->SetSelection(advanced);
  const FormatSelection saved = Formats->GetSelection();
  ASSERT_EQ(saved, advanced);

  Stop();
  ASSERT_TRUE(std::filesystem::exists(SettingsFile()));
  Start();
  EXPECT_EQ(Formats->GetSelection(), saved);
  EXPECT_EQ(FormMain->cbProfile->ItemIndex(), mp4);
}

}  // namespace
