// The main window on the recording engines: start-up, the file list, the preview and the
// profile, reached through injected input where the user would.
#include "AppTest.h"

#include "FileList.h"
#include "Main.h"
#include "OSetting.h"
#include "Progress.h"
#include "Startup.h"
#include "StartupForms.h"

#include "FakeEngines.h"
#include "Global.h"
#include "GlobalFun.h"
#include "ShellAPI.h"
#include "cxButtons.h"
#include "dxBar.h"
#include "dxBarControls.h"
#include "dxBarDesignController.h"
#include "dxBarItem.h"
#include "cxDropDownEdit.h"
#include "cxListView.h"
#include "cxTextEdit.h"
#include "dxFading.h"
#include "dxRibbon.h"
#include "ImageCodecs.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

class MainTest : public TAppTest {
public:
  void SetUp() override {
    TAppTest::SetUp();
    FEngines = &UseRecordingEngines();
    // Two streams: video 640 x 480 and audio; ten seconds.
    FEngines->Duration = 100000000;
    FEngines->Types = {1, 2};
    FEngines->Blocks = {{0, 0, 0, 0, 640, 480, 0, 0, 0, 0, 0}, {0, 0, 44100, 2, 0, 0, 0, 0, 0, 0, 0}};
    SetApplicationTexts();
    SetAppFolder(Folder().Path());
    FOldLauncher = SetShellLauncher([this](const std::string& program, const std::vector<std::string>& args) {
      FLaunches.push_back(program + (args.empty() ? "" : " " + args.back()));
      return true;
    });
    Application->Initialize();
    FServices = new TInitGlobal();
  }
  void TearDown() override {
    Display().UseDrivenClock(false);
    delete FServices;
    FServices = nullptr;
    SetShellLauncher(FOldLauncher);
    SetAppFolder(String());
    SetReportedVersion(6, 1);
    TAppTest::TearDown();
  }
  TFormMain* OpenMain() {
    Application->CreateForm(FormMain);
    FormMain->Show();
    Pump();
    return FormMain;
  }
  void AddFiles(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      std::ofstream(Folder() / n) << "x";
      VideoList->AddFile(MediaInfo, Folder() / n);
    }
  }

  FakeEngines* FEngines = nullptr;
  TInitGlobal* FServices = nullptr;
  TShellLauncher FOldLauncher;
  std::vector<std::string> FLaunches;
};

// The main window's handle as the updater must get it: every digit of it, in lower case.
String HandleInHex(HWND Wnd) {
  std::ostringstream hex;
  hex << std::hex << std::nouppercase << reinterpret_cast<uintptr_t>(Wnd);
  return hex.str();
}

TEST_F(MainTest, OpensWithItsLayoutAndFillsTheProfilesAndTheFolder) {
  TFormMain* f = OpenMain();
  EXPECT_EQ(f->Caption(), "Video Converter");
  EXPECT_EQ(Application->Title(), "Orvane Video Converter TRIUM");
  ASSERT_NE(FormOSetting, nullptr);
  TStrings* lines = f->cbProfile->Properties()->Items();
  ASSERT_EQ(lines->Count(), 24);
  EXPECT_EQ(lines->Strings(0).substr(lines->Strings(0).size() - 7), "(*.avi)");
  EXPECT_EQ(f->cbProfile->ItemIndex(), Formats->GetSelection().Format);
  EXPECT_EQ(f->edtOutDir->Text(), VideoList->OutDir());
  // The marker sits centred on the bar, at its left end.
  EXPECT_EQ(f->ImagePos->Left(), f->ImageBar->Left());
  EXPECT_EQ(f->ImagePos->Top(), 4 + 192 - 7);
  SaveSnap(f, "main_empty");
}

TEST_F(MainTest, TheUpdaterIsAskedForWithTheProgramsArguments) {
  TFormMain* f = OpenMain();
  const String handle = "$" + HandleInHex(f->Handle());
  const String common = "-url \"http://update.orvane.example/srv/update.php\" -product \"Zenvora\" -ver \"" +
                        GetFileVersionText(ParamStr(0)) + "\" -mainwnd \"" + handle +
                        "\" -msg \"Orvane Video Converter TRIUM Update Wizard\"";
  EXPECT_EQ(f->UpdaterParameters(), common);
  EXPECT_NE(GetFileVersionText(ParamStr(0)), "0.0.0.0");
  std::ofstream(Folder() / "unins000.exe") << "x";
  EXPECT_EQ(f->UpdaterParameters(),
            common + " -uninstall \"" + Folder() / "unins000.exe" + "/SILENT /VERYSILENT\"");
  // No updater beside the program: the shell starts nothing.
  EXPECT_TRUE(FLaunches.empty());
  std::ofstream(Folder() / "update.exe") << "x";
  f->LaunchUpdater();
  ASSERT_EQ(FLaunches.size(), 1u);
  EXPECT_NE(FLaunches[0].find(Folder() / "update.exe"), std::string::npos) << FLaunches[0];
  // Help is asked for the same way; without a help file nothing shows.
  FLaunches.clear();
  f->HelpClick(nullptr);
  EXPECT_TRUE(FLaunches.empty());
  EXPECT_EQ(FindBox("Error"), nullptr);
}

// An updater that can run is started with each option and value as an argument of its own, the
// uninstaller's value whole; a script beside the program writes down what it got.
TEST_F(MainTest, TheUpdaterStartsWithEachArgumentWhole) {
  TFormMain* f = OpenMain();
  const std::string record = Folder() / "argv.txt";
  const std::string updater = Folder() / "update.exe";
  std::ofstream(updater) << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"" << record
                         << ".part\"\nmv \"" << record << ".part\" \"" << record << "\"\n";
  std::filesystem::permissions(updater, std::filesystem::perms::owner_all);
  std::ofstream(Folder() / "unins000.exe") << "x";
  SetShellLauncher(nullptr);
  f->LaunchUpdater();
  for (int i = 0; i < 2000 && !std::filesystem::exists(record); ++i)  // the updater runs on its own
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const String handle = "$" + HandleInHex(f->Handle());
  const std::string expected = "[-url]\n[http://update.orvane.example/srv/update.php]\n[-product]\n[Zenvora]\n[-ver]\n[" +
                               GetFileVersionText(ParamStr(0)) + "]\n[-mainwnd]\n[" + handle +
                               "]\n[-msg]\n[Orvane Video Converter TRIUM Update Wizard]\n[-uninstall]\n[" +
                               Folder() / "unins000.exe" + "/SILENT /VERYSILENT]\n";
  EXPECT_EQ(ReadFileText(record), expected);
}

TEST_F(MainTest, TheWindowGrowsOnVersionSixOnly) {
  struct TCase {
    Integer Major;
    Integer Grow;
  } cases[] = {{6, 18}, {5, 0}};
  TSize client[2];
  for (const TCase& c : cases) {
    SetReportedVersion(c.Major, 0);
    Application->CreateForm(FormMain);
    FormMain->Show();
    Pump();
    client[&c - cases] = TSize{FormMain->ClientWidth(), FormMain->ClientHeight()};
    // The layout's sizes, grown or not.
    EXPECT_EQ(FormMain->edtOutDir->Width(), 468 + c.Grow) << c.Major;
    EXPECT_EQ(FormMain->cbProfile->Width(), 468 + c.Grow) << c.Major;
    EXPECT_EQ(FormMain->Browse->Left(), 529 + c.Grow) << c.Major;
    EXPECT_EQ(FormMain->Convert->Left(), 631 + c.Grow) << c.Major;
    delete FormMain;
    FormMain = nullptr;
  }
  EXPECT_EQ(client[0].cx - client[1].cx, 18);
  EXPECT_EQ(client[0].cy - client[1].cy, 19);
}

// Under its skin the window keeps the layout's client, grown on version 6, and stands in the
// middle of the work area as it first shows, its show handler's growth and skinned frame included.
TEST_F(MainTest, TheSkinnedWindowKeepsTheLayoutsClientAndShowsCentred) {
  struct TCase {
    Integer Major;
    Integer GrowX, GrowY;
    Integer Frame;  // left and right together: the skin's own, or the system's without styles
  } cases[] = {{6, 18, 19, 8}, {5, 0, 0, 6}};
  for (const TCase& c : cases) {
    SetReportedVersion(c.Major, 0);
    Application->CreateForm(FormMain);
    FormMain->Show();
    Pump();
    HWND h = FormMain->Handle();
    RECT client{}, frame{};
    GetClientRect(h, &client);
    GetWindowRect(h, &frame);
    EXPECT_EQ(client.right, 741 + c.GrowX) << c.Major;
    EXPECT_EQ(client.bottom, 436 + c.GrowY) << c.Major;
    EXPECT_EQ(frame.right - frame.left - client.right, c.Frame) << c.Major;
    const TRect area = Screen->Monitors(0)->WorkareaRect();
    EXPECT_EQ(frame.left - area.left, (area.right - frame.right) - (area.right - frame.right + frame.left - area.left) % 2)
        << c.Major;
    EXPECT_EQ(frame.top - area.top, (area.bottom - frame.bottom) - (area.bottom - frame.bottom + frame.top - area.top) % 2)
        << c.Major;
    delete FormMain;
    FormMain = nullptr;
  }
}

TEST_F(MainTest, TheListFollowsTheTaskListAndKeepsTheLastRowSelected) {
  TFormMain* f = OpenMain();
  TFrameFileList* frame = f->FrameFileList;
  AddFiles({"a.avi", "b.mp4", "c.mpg"});
  TListItems* rows = frame->FileList->Items();
  ASSERT_EQ(rows->Count(), 3);
  EXPECT_EQ(rows->Item(1)->Caption(), "b.mp4");
  EXPECT_EQ(rows->Item(1)->SubItems()->Strings(0), "00:00:10.000");
  EXPECT_EQ(rows->Item(1)->SubItems()->Strings(1), "00:00:10.000");
  EXPECT_EQ(frame->SelectedIndex(), 2);
  // A press below the rows keeps the row that was selected.
  rows->Item(0)->SetSelected(true);
  Click(frame->FileList, 60, frame->FileList->Height() - 30);
  Pump();
  EXPECT_EQ(frame->LastSelected(), 0);
  EXPECT_EQ(frame->SelectedIndex(), 0);
  VideoList->Delete(0);
  EXPECT_EQ(frame->SelectedIndex(), 1);
  VideoList->Clear();
  EXPECT_EQ(rows->Count(), 0);
}

TEST_F(MainTest, TheDestinationCellIsRetypedInPlaceAndHidesOnEveryChange) {
  TFormMain* f = OpenMain();
  TFrameFileList* frame = f->FrameFileList;
  AddFiles({"a.avi", "b.avi"});
  TListItem* row = frame->FileList->Items()->Item(1);
  const TRect r = row->DisplayRect(drBounds);
  const Integer dx = frame->FileList->InnerListView()->Left(), dy = frame->FileList->InnerListView()->Top();
  Click(frame->FileList, dx + 150 + 100 + 100 + 20, dy + (r.top + r.bottom) / 2);
  Pump();
  ASSERT_TRUE(frame->Edit->Visible());
  EXPECT_EQ(frame->EditIndex(), 1);
  EXPECT_EQ(frame->Edit->Text(), VideoList->GetVideoInfo(1)->TaskInfo->DestName);
  // Each keystroke reaches the task and the cell.
  Key(VK_END);
  Type("X");
  Pump();
  const String typed = VideoList->GetVideoInfo(1)->TaskInfo->DestName;
  EXPECT_EQ(typed.back(), 'X');
  EXPECT_EQ(row->SubItems()->Strings(2), typed);
  Key(VK_BACK);
  Pump();
  EXPECT_EQ(VideoList->GetVideoInfo(1)->TaskInfo->DestName, typed.substr(0, typed.size() - 1));
  // Delete and Clear hide it, so no later keystroke reaches another entry or a gone one.
  for (bool clear : {false, true}) {
    Click(frame->FileList, dx + 150 + 100 + 100 + 20, dy + (r.top + r.bottom) / 2);
    Pump();
    ASSERT_TRUE(frame->Edit->Visible());
    if (clear)
      f->ClearVideo(nullptr);
    else
      f->DeleteVideo(nullptr);
    EXPECT_FALSE(frame->Edit->Visible()) << clear;
    AddFiles({"c.avi", "d.avi"});
  }
}

// Enter in the destination cell ends the typing: the name stays the entry's, the edit stays over
// its cell until a press outside the rows, and the keyboard is the list's again.
TEST_F(MainTest, EnterInTheDestinationCellGivesTheKeyboardBackToTheList) {
  TFormMain* f = OpenMain();
  TFrameFileList* frame = f->FrameFileList;
  AddFiles({"a.avi", "b.avi"});
  TListItem* row = frame->FileList->Items()->Item(1);
  const TRect r = row->DisplayRect(drBounds);
  const Integer dx = frame->FileList->InnerListView()->Left(), dy = frame->FileList->InnerListView()->Top();
  Click(frame->FileList, dx + 150 + 100 + 100 + 20, dy + (r.top + r.bottom) / 2);
  Pump();
  ASSERT_TRUE(frame->Edit->Visible());
  Key(VK_END);
  Type("X");
  Key(VK_RETURN);
  Pump();
  const String typed = VideoList->GetVideoInfo(1)->TaskInfo->DestName;
  EXPECT_EQ(typed.back(), 'X');
  EXPECT_EQ(frame->Edit->Text(), typed);
  EXPECT_TRUE(frame->Edit->Visible());
  EXPECT_EQ(GetFocus(), frame->FileList->InnerListView()->Handle());
  Key(VK_UP);
  Pump();
  EXPECT_EQ(frame->SelectedIndex(), 0) << "the arrows move in the list";
  EXPECT_EQ(VideoList->GetVideoInfo(1)->TaskInfo->DestName, typed);
}

// Escape in the destination cell takes back what was typed and closes the edit: where the edit
// was the screen shows the list again, and the keyboard is the list's.
TEST_F(MainTest, EscapeInTheDestinationCellTakesTheTypingBackAndClosesIt) {
  TFormMain* f = OpenMain();
  TFrameFileList* frame = f->FrameFileList;
  AddFiles({"a.avi", "b.avi"});
  TListItem* row = frame->FileList->Items()->Item(1);
  const String before = VideoList->GetVideoInfo(1)->TaskInfo->DestName;
  const TRect r = row->DisplayRect(drBounds);
  const Integer dx = frame->FileList->InnerListView()->Left(), dy = frame->FileList->InnerListView()->Top();
  Click(frame->FileList, dx + 150 + 100 + 100 + 20, dy + (r.top + r.bottom) / 2);
  Pump();
  ASSERT_TRUE(frame->Edit->Visible());
  const TPoint o = frame->ClientToScreen(TPoint{frame->Edit->Left(), frame->Edit->Top()});
  const auto pixels = [&, w = frame->Edit->Width(), h = frame->Edit->Height()] {
    std::vector<uint32_t> px;
    for (Integer y = o.y; y < o.y + h; ++y)
      for (Integer x = o.x; x < o.x + w; ++x) px.push_back(Display().ScreenPixel(x, y) & 0xFFFFFF);
    return px;
  };
  Key(VK_END);
  Type("X");
  Pump();
  ASSERT_NE(VideoList->GetVideoInfo(1)->TaskInfo->DestName, before);
  Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(frame->Edit->Visible());
  EXPECT_EQ(VideoList->GetVideoInfo(1)->TaskInfo->DestName, before);
  EXPECT_EQ(row->SubItems()->Strings(2), before);
  EXPECT_EQ(GetFocus(), frame->FileList->InnerListView()->Handle());
  const std::vector<uint32_t> shown = pixels();
  RedrawWindow(frame->FileList->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  EXPECT_TRUE(shown == pixels()) << "the edit's picture is left over the list";
}

TEST_F(MainTest, DeleteWithoutASelectionSaysSo) {
  TFormMain* f = OpenMain();
  TScenario& s = Display();
  s.WaitFor("the Information box", [&] { return FindBox("Information", "Please select a item") != nullptr; });
  s.Do("answer it", [&] { AnswerBox("Information", "OK"); });
  EXPECT_TRUE(s.Run([&] { f->DeleteVideo(nullptr); }));
  EXPECT_EQ(VideoList->GetCount(), 0);
}

TEST_F(MainTest, TheRibbonsButtonsRunTheFileCommands) {
  TFormMain* f = OpenMain();
  std::ofstream(Folder() / "a.avi") << "x";
  std::ofstream(Folder() / "b.avi") << "x";
  TScenario& s = Display();
  s.Do("press Add", [&] { EXPECT_TRUE(ClickBarButton(*this, f, "Add")); });
  s.WaitFor("the open dialog", [] { return FileDialogOpen(); });
  s.Do("choose two files", [&] {
    AnswerFileDialog(*this, "\"" + Folder() / "a.avi" + "\" \"" + Folder() / "b.avi" + "\"");
  });
  s.WaitFor("both listed", [&] { return VideoList->GetCount() == 2; });
  s.Do("press Delete", [&] { EXPECT_TRUE(ClickBarButton(*this, f, "Delete")); });
  s.WaitFor("one left", [&] { return VideoList->GetCount() == 1; });
  s.Do("press Clear", [&] { EXPECT_TRUE(ClickBarButton(*this, f, "Clear")); });
  s.WaitFor("none left", [&] { return VideoList->GetCount() == 0; });
  EXPECT_TRUE(s.Run());
  SaveSnap(f, "main_ribbon");
}

// The pixels the user sees in a screen rectangle.
std::vector<uint32_t> ScreenPixels(const THeadlessDisplay& D, const TRect& S) {
  std::vector<uint32_t> px;
  for (Integer y = S.top; y < S.bottom; ++y)
    for (Integer x = S.left; x < S.right; ++x) px.push_back(D.ScreenPixel(x, y) & 0xFFFFFF);
  return px;
}

// Writes the pixels to $VC_PICTURES/<Name>.png when that variable is set, for looking at.
void SavePixels(const std::vector<uint32_t>& Px, const TRect& S, const std::string& Name) {
  const char* dir = std::getenv("VC_PICTURES");
  if (!dir) return;
  TRasterImage image;
  image.Width = S.right - S.left;
  image.Height = S.bottom - S.top;
  for (uint32_t p : Px) image.Pixels.push_back(0xFF000000u | p);
  std::vector<uint8_t> data;
  if (EncodePNG(image, data))
    std::ofstream(std::string(dir) + "/" + Name + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), data.size());
}

TEST_F(MainTest, TheRibbonsButtonsFadeToTheirHotLookIconAndAll) {
  Display().UseDrivenClock(true);
  TFormMain* f = OpenMain();
  auto* ribbon = Find<TdxRibbon>(f, "dxRibbon1");
  auto* add = Find<TdxBarItem>(f, "Add");
  ASSERT_NE(nullptr, ribbon);
  ASSERT_NE(nullptr, add);
  TdxBarItemControl* button = add->LinkByIndex(0)->Control();
  ASSERT_NE(nullptr, button);
  const TRect b = add->LinkByIndex(0)->BarControl()->GetItemScreenRect(button);
  auto frames = [&](Integer N) {
    for (Integer i = 0; i < N; ++i) {
      AdvanceClock(dxFadingDefaultInterval);
      Pump();
    }
  };
  struct TCase {
    const char* Name;
    TPoint From;  // where the mouse comes from
  };
  // From the group's caption band only the button changes its look; from below the ribbon the
  // group lights up around it at the same time.
  const TCase cases[] = {{"band", TPoint{(b.left + b.right) / 2, b.bottom + 8}},
                         {"outside", TPoint{(b.left + b.right) / 2, ribbon->ClientToScreen(TPoint{0, ribbon->Height()}).y + 40}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string name = std::string("main-fade-") + c.Name;
    auto show = [&](const std::vector<uint32_t>& Px, const std::string& Step) { SavePixels(Px, b, name + "-" + Step); };
    Display().MoveMouse(c.From.x, c.From.y);
    Pump();
    frames(dxFadingDefaultFrameCount + 2);
    const std::vector<uint32_t> normal = ScreenPixels(Display(), b);
    show(normal, "normal");
    Display().MoveMouse((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    Pump();
    ASSERT_NE(nullptr, ribbon->Fader()->Find(button)) << "no fade started";
    const std::vector<uint32_t> first = ScreenPixels(Display(), b);
    show(first, "start");
    Integer moved = 0;
    for (size_t i = 0; i < normal.size(); ++i) moved += first[i] != normal[i];
    EXPECT_EQ(0, moved) << "pixels changed before the first frame";
    frames(dxFadingDefaultFrameCount / 2);
    const std::vector<uint32_t> middle = ScreenPixels(Display(), b);
    show(middle, "middle");
    // The last frame shows the hot picture; the tick after it gives painting back to the button.
    frames(dxFadingDefaultFrameCount / 2);
    const std::vector<uint32_t> last = ScreenPixels(Display(), b);
    frames(2);
    ASSERT_EQ(nullptr, ribbon->Fader()->Find(button));
    const std::vector<uint32_t> hot = ScreenPixels(Display(), b);
    show(hot, "hot");
    Integer differing = 0, between = 0, lastOff = 0;
    for (size_t i = 0; i < hot.size(); ++i) {
      lastOff += last[i] != hot[i];
      if (hot[i] == normal[i]) continue;
      ++differing;
      bool inside = true;
      for (int shift : {0, 8, 16}) {
        const int a = (normal[i] >> shift) & 0xFF, z = (hot[i] >> shift) & 0xFF, m = (middle[i] >> shift) & 0xFF;
        inside = inside && m >= std::min(a, z) - 1 && m <= std::max(a, z) + 1;
      }
      between += inside;
    }
    EXPECT_EQ(0, lastOff) << "the fade's last frame differs from the hot look the button paints";
    ASSERT_GT(differing, 20) << "the hot look differs from the normal one";
    EXPECT_EQ(differing, between) << "every pixel of the middle frame lies between the two looks";
  }
  Display().UseDrivenClock(false);
}

TEST_F(MainTest, ARightClickOnTheRibbonNeitherListsNorHidesItsGroups) {
  TFormMain* f = OpenMain();
  auto* bars = Find<TdxBarManager>(f, "dxBarManager");
  auto* ribbon = Find<TControl>(f, "dxRibbon1");
  ASSERT_NE(nullptr, bars);
  ASSERT_NE(nullptr, ribbon);
  TdxBar* edit = bars->GetBarByName("dxBarManagerBar2");
  ASSERT_NE(nullptr, edit);
  TCustomdxBarControl* group = edit->GetBarControl();
  ASSERT_NE(nullptr, group);
  auto* effect = Find<TdxBarItem>(f, "Effect");
  ASSERT_NE(nullptr, effect);
  const TRect button = group->GetItemScreenRect(effect->LinkByIndex(0)->Control());
  RECT g{};
  GetWindowRect(group->Handle(), &g);
  const TPoint corner = ribbon->ClientToScreen(TPoint{ribbon->Width() - 10, ribbon->Height() / 2});
  const std::vector<std::pair<const char*, TPoint>> places{
      {"a button", TPoint{(button.left + button.right) / 2, (button.top + button.bottom) / 2}},
      {"a group's caption", TPoint{(g.left + g.right) / 2, g.bottom - 4}},
      {"the ribbon beside the groups", corner},
  };
  for (const auto& [where, p] : places) {
    Display().Click(p.x, p.y, VK_RBUTTON);
    Pump();
    TdxBarCustomPopupMenu* open = GetBarDesignController()->OpenPopup();
    EXPECT_FALSE(open && open->IsShown()) << "a menu opened on " << where;
    GetBarDesignController()->ClosePopups();
    Pump();
  }
  for (const char* name : {"dxBarManagerBar1", "dxBarManagerBar2", "dxBarManagerBar3"}) {
    EXPECT_TRUE(bars->GetBarByName(name)->Visible()) << name;
    EXPECT_TRUE(IsWindowVisible(bars->GetBarByName(name)->GetBarControl()->Handle())) << name;
  }
}

TEST_F(MainTest, AddReadsTheOpenDialogAndNamesAFileThatCannotBeProbed) {
  TFormMain* f = OpenMain();
  std::ofstream(Folder() / "good.avi") << "x";
  TScenario& s = Display();
  s.WaitFor("the open dialog", [] { return FileDialogOpen(); });
  s.Do("choose the file", [&] { AnswerFileDialog(*this, "\"" + Folder() / "good.avi" + "\""); });
  EXPECT_TRUE(s.Run([&] { f->AddVideo(nullptr); }));
  ASSERT_EQ(VideoList->GetCount(), 1);
  EXPECT_EQ(VideoList->GetFileName(0), Folder() / "good.avi");
  EXPECT_EQ(VideoList->InitDir(), Folder().Path());
  // The probe fails: the file is named in one box and left out.
  FEngines->Results["MediaInfo_OpenFile"] = 1;
  std::ofstream(Folder() / "bad.avi") << "x";
  s.WaitFor("the open dialog", [] { return FileDialogOpen(); });
  s.Do("choose the file", [&] { AnswerFileDialog(*this, "\"" + Folder() / "bad.avi" + "\""); });
  s.WaitFor("the box naming it", [&] {
    return FindBox("Information", "Failed to create decoder, file bad.avi cannot be imported.") != nullptr;
  });
  s.Do("answer it", [&] { AnswerBox("Information", "OK"); });
  EXPECT_TRUE(s.Run([&] { f->AddVideo(nullptr); }));
  EXPECT_EQ(VideoList->GetCount(), 1);
}

TEST_F(MainTest, BrowseSetsTheOutputFolderAndTheEditIsReadOnly) {
  TFormMain* f = OpenMain();
  ForceDirectories(Folder() / "out");
  TScenario& s = Display();
  s.WaitFor("the folder browser", [] { return FolderBrowserOpen(); });
  s.Do("choose the folder", [&] { AnswerFolderBrowser(*this, Folder() / "out"); });
  EXPECT_TRUE(s.Run([&] { f->BrowseOutDir(nullptr); }));
  EXPECT_EQ(VideoList->OutDir(), Folder() / "out/");
  EXPECT_EQ(f->edtOutDir->Text(), Folder() / "out");
  // Typing into the edit changes nothing: the folder is the one chosen.
  Click(f->edtOutDir);
  Type("zzz");
  Pump();
  EXPECT_EQ(f->edtOutDir->Text(), Folder() / "out");
  EXPECT_EQ(VideoList->OutDir(), Folder() / "out/");
}

// The stand-in player stays where the test puts it, a seek or not: the position timer ticks only
// when the test calls it (the clock stands still), as the real player reports the place sought at
// once.
TEST_F(MainTest, ThePreviewPlaysPausesSeeksAndStopsOnceAtTheEnd) {
  Display().UseDrivenClock(true);
  TFormMain* f = OpenMain();
  AddFiles({"a.avi"});
  f->FrameFileListFileListDblClick(nullptr);
  EXPECT_EQ(f->lblName->Caption(), "a.avi");
  EXPECT_EQ(f->lblLength->Caption(), "00:00:10.000");
  EXPECT_EQ(f->lblSize->Caption(), "640 x 480");
  // Playing (state 0 from Play).
  EXPECT_TRUE(f->PanelPlay->Visible());
  EXPECT_FALSE(f->ImagePlayerBG->Visible());
  EXPECT_TRUE(f->TimerUpdatePos->Enabled());
  EXPECT_TRUE(f->ImagePause->Visible());
  EXPECT_FALSE(f->ImagePlay->Visible());
  // Half way: the marker in the middle of its run.
  FEngines->Position = 50000000;
  f->TimerUpdatePosTimer(nullptr);
  EXPECT_EQ(f->ImagePos->Left(), f->ImageBar->Left() + 104);
  // Paused (state 1).
  f->ImagePauseClick(nullptr);
  EXPECT_FALSE(f->TimerUpdatePos->Enabled());
  EXPECT_TRUE(f->ImagePlay->Visible() && f->ImagePlay->Enabled());
  f->ImagePlayClick(nullptr);
  EXPECT_TRUE(f->TimerUpdatePos->Enabled());
  // A marker dragged to the right end seeks the whole duration, with length 0.
  FEngines->Calls.clear();
  Drag(f->ImagePos, TPoint{3, 7}, TPoint{400, 7});
  Pump();
  EXPECT_EQ(f->ImagePos->Left(), f->ImageBar->Left() + f->ImageBar->Width() - f->ImagePos->Width());
  EXPECT_EQ(FEngines->CallsOf("MediaPlayer_Seek"), std::vector<std::string>{"MediaPlayer_Seek(100000000,0)"});
  EXPECT_TRUE(f->TimerUpdatePos->Enabled());
  // The end stops the player once and the preview goes idle.
  FEngines->Calls.clear();
  FEngines->Position = 100000000;
  f->TimerUpdatePosTimer(nullptr);
  f->TimerUpdatePosTimer(nullptr);
  EXPECT_EQ(FEngines->CallsOf("MediaPlayer_Stop").size(), 1u);
  EXPECT_FALSE(f->TimerUpdatePos->Enabled());
  EXPECT_TRUE(f->ImagePlayerBG->Visible());
  EXPECT_FALSE(f->PanelPlay->Visible());
  EXPECT_EQ(f->lblName->Caption(), "");
  EXPECT_EQ(f->ImagePos->Left(), f->ImageBar->Left());
}

// A press on the bar beside the marker puts the marker's middle under the pointer and seeks there
// on release; held, it drags on from there. Without a preview the bar does nothing.
TEST_F(MainTest, APressOnThePositionBarSeeksThere) {
  Display().UseDrivenClock(true);
  TFormMain* f = OpenMain();
  AddFiles({"a.avi"});
  FEngines->Calls.clear();
  Click(f->ImageBar, 107, 4);
  Pump();
  EXPECT_TRUE(FEngines->CallsOf("MediaPlayer_Seek").empty()) << "nothing is previewed";
  EXPECT_EQ(f->ImagePos->Left(), f->ImageBar->Left());
  f->FrameFileListFileListDblClick(nullptr);
  const Integer bar = f->ImageBar->Left(), last = bar + f->ImageBar->Width() - f->ImagePos->Width();
  struct Case {
    TPoint from, to;
    Integer left;
    const char* seek;
  } cases[] = {
      {{107, 4}, {107, 4}, bar + 104, "MediaPlayer_Seek(50000000,0)"},  // the middle
      {{2, 4}, {2, 4}, bar, "MediaPlayer_Seek(0,0)"},                 // the left end
      {{212, 1}, {212, 1}, last, "MediaPlayer_Seek(100000000,0)"},    // the right end
      {{60, 6}, {400, 30}, last, "MediaPlayer_Seek(100000000,0)"},    // held and dragged off the bar
  };
  for (const Case& c : cases) {
    f->MovePosMarker(bar + 150);
    FEngines->Calls.clear();
    Drag(f->ImageBar, c.from, c.to);
    Pump();
    EXPECT_EQ(f->ImagePos->Left(), c.left) << c.from.x;
    EXPECT_EQ(FEngines->CallsOf("MediaPlayer_Seek"), std::vector<std::string>{c.seek}) << c.from.x;
    EXPECT_FALSE(f->DraggingPos());
    EXPECT_TRUE(f->TimerUpdatePos->Enabled());
  }
}

// Deleting the previewed row, or clearing the list, stops the preview and leaves it idle;
// deleting another row leaves it playing.
TEST_F(MainTest, DeletingThePreviewedRowStopsThePreview) {
  TFormMain* f = OpenMain();
  AddFiles({"a.avi", "b.avi", "c.avi"});
  auto preview = [&](Integer row) {
    f->FrameFileList->FileList->Items()->Item(row)->SetSelected(true);
    f->FrameFileListFileListDblClick(nullptr);
    ASSERT_TRUE(f->PanelPlay->Visible());
  };
  auto idle = [&] { return f->ImagePlayerBG->Visible() && !f->PanelPlay->Visible() && f->lblName->Caption().empty(); };
  preview(1);
  FEngines->Calls.clear();
  f->FrameFileList->FileList->Items()->Item(2)->SetSelected(true);
  ASSERT_TRUE(ClickBarButton(*this, f, "Delete"));
  Pump();
  EXPECT_TRUE(FEngines->CallsOf("MediaPlayer_Stop").empty());
  EXPECT_EQ(f->lblName->Caption(), "b.avi");
  EXPECT_FALSE(idle());
  f->FrameFileList->FileList->Items()->Item(1)->SetSelected(true);
  ASSERT_TRUE(ClickBarButton(*this, f, "Delete"));
  Pump();
  EXPECT_EQ(FEngines->CallsOf("MediaPlayer_Stop").size(), 1u);
  EXPECT_TRUE(idle());
  EXPECT_FALSE(f->TimerUpdatePos->Enabled());
  EXPECT_EQ(VideoList->GetCount(), 1);
  preview(0);
  FEngines->Calls.clear();
  ASSERT_TRUE(ClickBarButton(*this, f, "Clear"));
  Pump();
  EXPECT_EQ(FEngines->CallsOf("MediaPlayer_Stop").size(), 1u);
  EXPECT_TRUE(idle());
}

TEST_F(MainTest, APreviewOfNoLengthNeitherDividesByZeroNorMoves) {
  TFormMain* f = OpenMain();
  FEngines->Duration = 0;
  AddFiles({"still.avi"});
  f->FrameFileListFileListDblClick(nullptr);
  FEngines->Position = 0;
  FEngines->Calls.clear();
  f->TimerUpdatePosTimer(nullptr);
  EXPECT_EQ(f->ImagePos->Left(), f->ImageBar->Left());
  f->ImagePosMouseDown(nullptr, mbLeft, TShiftState(), 0, 0);
  f->ImagePosMouseMove(nullptr, TShiftState(), 50, 0);
  f->ImagePosMouseUp(nullptr, mbLeft, TShiftState(), 50, 0);
  EXPECT_EQ(FEngines->CallsOf("MediaPlayer_Seek"), std::vector<std::string>{"MediaPlayer_Seek(0,0)"});
}

TEST_F(MainTest, ChoosingAProfileLoadsItsDefaultsWhileStartUpKeepsTheSavedChoices) {
  // Saved advanced choices that differ from the profile's defaults.
  {
    FormatSelection saved = Formats->GetSelection();
    saved.Format = 1;
    Formats->SetSelection(saved);
    Formats->LoadDefaults();
    saved = Formats->GetSelection();
    saved.VBitrate = saved.VBitrate == 0 ? 1 : 0;
    Formats->SetSelection(saved);
  }
  const FormatSelection before = Formats->GetSelection();
  TFormMain* f = OpenMain();
  EXPECT_EQ(Formats->GetSelection(), before) << "filling the combo kept the saved indexes";
  EXPECT_EQ(f->cbProfile->ItemIndex(), 1);
  f->cbProfile->SetItemIndex(3);
  const FormatSelection chosen = Formats->GetSelection();
  EXPECT_EQ(chosen.Format, 3);
  FormatSelection defaults = chosen;
  Formats->LoadDefaults();
  EXPECT_EQ(Formats->GetSelection(), defaults);
}

// Typing in the profile box picks the first profile that begins with the text; a text that
// begins no profile leaves the box without an item and the profile in force as it was.
TEST_F(MainTest, TypingInTheProfileBoxPicksTheFirstProfileThatBeginsWithIt) {
  TFormMain* f = OpenMain();
  TcxComboBox* box = f->cbProfile;
  EXPECT_EQ(box->Properties()->DropDownRows(), 8);
  box->SetItemIndex(0);
  box->SetFocus();
  Pump();
  struct Case {
    const char* Typed;
    Integer Item, Profile;
  };
  const Case cases[] = {{"mp", 4, 4}, {"MP4", 6, 6}, {"iph", 10, 10}, {"ip", 7, 7}, {"xyz", -1, 7}, {"wa", 22, 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    box->SelectAll();
    Type(c.Typed);
    Pump();
    EXPECT_EQ(box->ItemIndex(), c.Item);
    EXPECT_EQ(Formats->GetSelection().Format, c.Profile);
  }
}

TEST_F(MainTest, ConvertHandsTheBatchOverAndLeavesThePreviewIdle) {
  TFormMain* f = OpenMain();
  CreateProgressForm();
  AddFiles({"a.avi", "b.avi"});
  ForceDirectories(Folder() / "out");
  VideoList->SetOutDir(Folder() / "out");
  f->FrameFileListFileListDblClick(nullptr);
  ASSERT_TRUE(f->PanelPlay->Visible());
  FEngines->Finished = 1;  // each task is over at the first poll
  FEngines->Calls.clear();
  TScenario& s = Display();
  bool idle = false;
  Integer tasks = 0;
  String out;
  s.WaitFor("the progress window", [] { return FormProgress && FormProgress->Visible(); });
  s.Do("look at both windows", [&] {
    idle = !f->PanelPlay->Visible() && f->ImagePlayerBG->Visible() && !f->TimerUpdatePos->Enabled() &&
           f->lblName->Caption().empty();
    tasks = FormProgress->TaskCount();
    out = FormProgress->OutDir();
  });
  s.WaitFor("the final box", [&] { return FindBox("Information", "All conversion tasks have been finished!"); });
  s.Do("answer it", [&] { AnswerBox("Information", "OK"); });
  s.WaitFor("Close", [&] { return FormProgress->btnCancel->Caption() == "Close"; });
  s.Do("close the window", [&] { Click(FormProgress->btnCancel); });
  EXPECT_TRUE(s.Run([&] { f->ConvertVideo(nullptr); }));
  EXPECT_TRUE(idle);
  EXPECT_EQ(tasks, 2);
  EXPECT_EQ(out, Folder() / "out/");
  EXPECT_FALSE(FEngines->CallsOf("MediaPlayer_Stop").empty());
  // An empty batch opens nothing.
  VideoList->Clear();
  f->ConvertVideo(nullptr);
  EXPECT_FALSE(FormProgress->Visible());
}

// A file name cut in its column shows whole in a tip while the mouse rests on it.
TEST_F(MainTest, ACutNameInTheListShowsWholeInATip) {
  TFormMain* f = OpenMain();
  const String name = "a clip with a rather long name that will not fit in the list column at all.avi";
  AddFiles({name.c_str()});
  TcxListView* list = f->FrameFileList->FileList;
  HWND inner = list->InnerListView()->Handle();
  RECT row{};
  row.left = LVIR_LABEL;
  SendMessage(inner, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  POINT p{row.left + 20, (row.top + row.bottom) / 2};
  ClientToScreen(inner, &p);
  auto tip = [] {
    HWND t = FindWindow("tooltips_class32", nullptr);
    return t && IsWindowVisible(t) ? t : nullptr;
  };
  RECT shown{};
  TScenario& s = Display();
  s.Do("rest on the name", [&] { Display().MoveMouse(p.x, p.y); });
  s.WaitFor("a tip", [&] { return tip() != nullptr; });
  s.Do("look at it", [&] { GetWindowRect(tip(), &shown); });
  EXPECT_TRUE(s.Run());
  EXPECT_GT(shown.right - shown.left, list->Columns()->Items(0)->Width()) << "the whole name";
}

// The desktop's close of the main window while a batch converts (Alt+F4 where the window manager
// lets it reach the main window) ends neither the batch nor its window: the batch runs to its end
// and says so, and the program goes on.
TEST_F(MainTest, TheDesktopsCloseOfTheMainWindowDuringABatchLeavesTheBatchToItsEnd) {
  TFormMain* f = OpenMain();
  CreateProgressForm();
  AddFiles({"a.avi"});
  ForceDirectories(Folder() / "out");
  VideoList->SetOutDir(Folder() / "out");
  FEngines->Finished = 0;
  TScenario& s = Display();
  s.WaitFor("the progress window", [] { return FormProgress && FormProgress->Visible(); });
  s.Do("the desktop closes the main window", [&] {
    PostMessage(f->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
  });
  s.Do("the conversion ends", [&] { FEngines->Finished = 1; });
  s.WaitFor("the final box", [&] { return FindBox("Information", "All conversion tasks have been finished!"); });
  s.Do("answer it", [&] { AnswerBox("Information", "OK"); });
  s.WaitFor("Close", [&] { return FormProgress->btnCancel->Caption() == "Close"; });
  s.Do("close the window", [&] { Click(FormProgress->btnCancel); });
  EXPECT_TRUE(s.Run([&] { f->ConvertVideo(nullptr); }));
  EXPECT_FALSE(Application->Terminated());
  EXPECT_TRUE(f->Visible());
}

// The desktop's close of the main window while a batch converts is kept: once the user stops the
// batch the main window closes; while the user keeps it converting the request waits.
TEST_F(MainTest, TheDesktopsCloseOfTheMainWindowDuringABatchClosesItOnceTheUserStopsTheBatch) {
  TFormMain* f = OpenMain();
  CreateProgressForm();
  AddFiles({"a.avi"});
  ForceDirectories(Folder() / "out");
  VideoList->SetOutDir(Folder() / "out");
  FEngines->Finished = 0;
  bool visibleWhileKept = false;
  TScenario& s = Display();
  s.WaitFor("the progress window", [] { return FormProgress && FormProgress->Visible(); });
  s.Do("the desktop closes the main window", [&] {
    PostMessage(f->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
  });
  s.Do("press Cancel", [&] { Click(FormProgress->btnCancel); });
  s.WaitFor("the question", [&] { return FindBox("Information", "Cancel conversion?"); });
  s.Do("keep converting", [&] { AnswerBox("Information", "Cancel"); });
  s.WaitFor("still converting", [&] { return !FindBox("Information") && FormProgress->Visible(); });
  s.Do("press Cancel again", [&] {
    visibleWhileKept = f->Visible() && !Application->Terminated();
    Click(FormProgress->btnCancel);
  });
  s.WaitFor("the question again", [&] { return FindBox("Information", "Cancel conversion?"); });
  s.Do("stop", [&] {
    // the engine stops when told to
    FEngines->Finished = 1;
    AnswerBox("Information", "OK");
  });
  EXPECT_TRUE(s.Run([&] { f->ConvertVideo(nullptr); }));
  Application->ProcessMessages();
  EXPECT_TRUE(visibleWhileKept);
  EXPECT_FALSE(FormProgress->Visible());
  EXPECT_TRUE(Application->Terminated()) << "the main window closed";
}

}  // namespace
