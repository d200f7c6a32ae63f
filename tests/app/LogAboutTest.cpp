// The log window as the core's exception handler shows it, its Save, and the about box.
#include "About.h"
#include "ConverterFixture.h"
#include "FakeEngines.h"
#include "Log.h"
#include "Resources.h"
#include "ShellAPI.h"
#include "dxSkinsForm.h"

#include <functional>

namespace {

class LogAboutTest : public TConverterTest {
public:
  void SetUp() override {
    TConverterTest::SetUp();
    Fake() = FakeEngines{};
    Fake().Install();
    StartCore();
    FormLog = CreateForm<TFormLog>(Application);
    FView = std::make_unique<TLogViewAdapter>(FormLog);
    SetLogView(FView.get());
  }
  void TearDown() override {
    SetShellLauncher(nullptr);
    SetLogView(nullptr);
    delete FormLog;
    delete FormAbout;
    TConverterTest::TearDown();
  }
  // An error no window caught, with the log holding `log` at that moment; the user reads the
  // log window and closes it with Cancel.
  // `look` runs while the window is open.
  std::string ErrorWithLog(const std::string& log, const std::string& message,
                           std::function<void()> look = nullptr) {
    WriteFileText(FGlobal->LogFileName(), log);
    std::string shown;
    std::string* out = &shown;
    std::function<void()>* looking = &look;
    Application->SetOnIdle([out, looking](TObject*, bool& done) {
      done = false;
      if (!FormLog->Visible()) return;
      std::string* target = out;
      std::function<void()>* atOpen = looking;
      Application->SetOnIdle(nullptr);  // last use of this handler's captures
      *target = FormLog->MemoLog->Lines()->Text();
      if (*atOpen) (*atOpen)();
      FormLog->Cancel->Click();
    });
    try {
      throw Exception(message);
    } catch (...) {
      Application->HandleException(nullptr);
    }
    Application->SetOnIdle(nullptr);
    EXPECT_FALSE(FormLog->Visible());
    return shown;
  }
  std::unique_ptr<TLogViewAdapter> FView;
};

TEST_F(LogAboutTest, EachErrorShowsTheWholeCurrentLogAndNothingOfTheLast) {
  EXPECT_EQ(FormLog->Caption(), "Log");
  EXPECT_EQ(FormLog->lblLogNote->Caption(), "Please save and send log file to us to help us improve!");
  EXPECT_TRUE(FormLog->MemoLog->Properties()->ReadOnly());
  std::string first = ErrorWithLog("opening a.avi\nno decoder for stream 0\nline three\n", "first failure");
  EXPECT_EQ(first, "opening a.avi\r\nno decoder for stream 0\r\nline three\r\n");
  std::string second = ErrorWithLog("converting b.mp4\n", "second failure");
  EXPECT_EQ(second, "converting b.mp4\r\n");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error: first failure", "Error: second failure"}));
  // logging goes on in the same file after each
  EXPECT_EQ(Fake().CallsOf("LogSetFileByName").back(), "LogSetFileByName(" + FGlobal->LogFileName() + ")");
}

// The reason of a failure is at the end of the log: the window opens on its last lines, for a
// long log and again for the next one.
TEST_F(LogAboutTest, TheLogWindowOpensOnItsLastLines) {
  for (int lines : {200, 120}) {
    std::string log;
    for (int i = 1; i <= lines; ++i) log += "line " + std::to_string(i) + " of the engine's log\n";
    LRESULT first = -1;
    bool lastShown = false;
    ErrorWithLog(log, "failure", [&] {
      IcxCustomInnerEdit* inner = FormLog->MemoLog->InnerEdit();
      first = inner->CallDefaultWndProc(EM_GETFIRSTVISIBLELINE, 0, 0);
      const LRESULT at = inner->CallDefaultWndProc(EM_LINEINDEX, WPARAM(lines - 1), 0);
      const LRESULT pos = inner->CallDefaultWndProc(EM_POSFROMCHAR, WPARAM(at), 0);
      RECT r{};
      inner->CallDefaultWndProc(EM_GETRECT, 0, LPARAM(&r));
      const int y = short(HIWORD(pos));
      lastShown = y >= r.top && y < r.bottom;
      SnapWindow(FormLog->Handle(), "log_window_last_lines");
    });
    EXPECT_GT(first, 0) << lines;
    EXPECT_TRUE(lastShown) << lines << ": line " << lines << " is out of sight";
  }
}

TEST_F(LogAboutTest, SaveAsksBeforeReplacingAFileAndCancelWritesNothing) {
  ErrorWithLog("the engine's lines\n", "failure");
  const std::string target = FScratch / "saved.txt";
  // Save is pressed while the log window shows
  FormLog->Show();
  Pump();
  struct Case {
    const char* Existing;  // null: no file there yet
    std::vector<UINT> Keys;
    const char* Want;      // the file afterwards; null: none
  } cases[] = {
      {nullptr, {VK_RETURN}, "the engine's lines\r\n"},
      {"kept", {VK_RETURN, 'N', VK_ESCAPE}, "kept"},       // declined, then the dialog cancelled
      {"old", {VK_RETURN, 'Y'}, "the engine's lines\r\n"},  // replaced after the question
      {nullptr, {VK_ESCAPE}, nullptr},                     // the dialog cancelled
  };
  for (auto& c : cases) {
    std::filesystem::remove(target);
    if (c.Existing) WriteFileText(target, c.Existing);
    FormLog->SaveDialog->SetInitialDir(std::filesystem::canonical(FScratch.Path()).string());
    FDisplay.Type("saved.txt");
    for (UINT k : c.Keys) FDisplay.Key(k);
    FormLog->Save->Click();
    if (c.Want)
      EXPECT_EQ(ReadFileText(target), c.Want);
    else
      EXPECT_FALSE(std::filesystem::exists(target));
  }
}

// Escape leaves the log window and the about box as their Cancel or a click does.
TEST_F(LogAboutTest, EscapeClosesTheLogWindowAndTheAboutBox) {
  FormAbout = CreateForm<TFormAbout>(Application);
  const struct {
    const char* Caption;
    TCustomForm* Form;
  } windows[] = {{"log window", FormLog}, {"about box", FormAbout}};
  for (const auto& w : windows) {
    Integer result = -1;
    TScenario& s = Display();
    s.WaitFor(std::string("the ") + w.Caption, [&] { return w.Form->Visible() && GetActiveWindow() == w.Form->Handle(); });
    s.Do("press Escape", [&] { Key(VK_ESCAPE); });
    EXPECT_TRUE(s.Run([&] { result = w.Form->ShowModal(); })) << w.Caption;
    EXPECT_EQ(result, mrCancel) << w.Caption;
    EXPECT_FALSE(w.Form->Visible()) << w.Caption;
  }
}

// By keyboard alone: Tab takes the keyboard to the link, framed by the focus mark, and back; Enter
// or Space opens the link that has the keyboard, and Enter closes the box otherwise.
TEST_F(LogAboutTest, TheAboutBoxsLinkIsReachedByTabAndEnterClosesTheBox) {
  FormAbout = CreateForm<TFormAbout>(Application);
  int launched = 0;
  SetShellLauncher([&launched](const std::string&, const std::vector<std::string>&) {
    ++launched;
    return true;
  });
  const struct {
    const char* Name;
    std::vector<UINT> Keys;
    int Launched;
  } cases[] = {{"Enter", {VK_RETURN}, 0},
               {"Tab, Enter", {VK_TAB, VK_RETURN}, 1},
               {"Tab, Space", {VK_TAB, VK_SPACE}, 1},
               {"Tab, Shift+Tab, Enter", {VK_TAB, VK_SHIFT, VK_RETURN}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    launched = 0;
    COLORREF before = CLR_INVALID, framed = CLR_INVALID;
    TScenario& s = Display();
    s.WaitFor("the about box", [&] { return FormAbout->Visible() && GetActiveWindow() == FormAbout->Handle(); });
    s.Do("press the keys", [&] {
      TLabel* link = FormAbout->lblHome;
      // the left edge of the frame, halfway down the link
      const TPoint edge{link->Left() - 2, link->Top() + link->Height() / 2};
      auto look = [&] {
        FormAbout->Update();
        return ColorToRGB(SnapWindow(FormAbout->Handle(), "about")->Canvas()->Pixels(
            edge.x + FormAbout->ClientOrigin().x - FormAbout->Left(), edge.y + FormAbout->ClientOrigin().y - FormAbout->Top()));
      };
      before = look();
      for (UINT k : c.Keys) {
        if (k == VK_SHIFT) {
          FDisplay.KeyDown(VK_SHIFT);
          Key(VK_TAB);
          FDisplay.KeyUp(VK_SHIFT);
        } else {
          if (k != VK_TAB && FormAbout->LinkFocused()) framed = look();
          Key(k);
        }
        Pump();
      }
    });
    s.WaitFor("the box closed", [&] { return !FormAbout->Visible(); }, 2000);
    EXPECT_TRUE(s.Run([&] { FormAbout->ShowModal(); }));
    EXPECT_EQ(launched, c.Launched);
    EXPECT_EQ(before, ColorToRGB(FormAbout->Color())) << "no mark before Tab";
    if (c.Launched) EXPECT_NE(framed, before) << "the link framed";
  }
}

TEST_F(LogAboutTest, AboutShowsTheProgramsVersionAndOpensTheHomePage) {
  FormAbout = CreateForm<TFormAbout>(Application);
  HRSRC res = FindResource("1", "VERSION");
  ASSERT_NE(res, nullptr);
  std::string version(reinterpret_cast<const char*>(LoadResource(res)), SizeofResource(res));
  EXPECT_EQ(FormAbout->Label2->Caption(), "Version " + version);
  EXPECT_NE(FormAbout->Label2->Caption(), "Version 0.0.0.0");
  EXPECT_EQ(FormAbout->Label1->Caption(), "Converter       ");
  EXPECT_EQ(FormAbout->ClientWidth(), 280);
  EXPECT_EQ(FormAbout->ClientHeight(), 124);

  std::vector<std::vector<std::string>> launched;
  SetShellLauncher([&launched](const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> call{program};
    call.insert(call.end(), args.begin(), args.end());
    launched.push_back(call);
    return true;
  });
  FormAbout->Show();
  Pump();
  ClickAt(FormAbout->lblHome, 3, 3);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", FormAbout->lblHome->Caption()}));
  EXPECT_NE(FormAbout->lblHome->Caption().find(".example"), std::string::npos);
  EXPECT_FALSE(FormAbout->Visible()) << "the box closes after opening the page";
  // a click anywhere else closes it too, opening nothing: the bare form and the two texts
  struct {
    TControl* Target;
    int X, Y;
  } elsewhere[] = {{FormAbout, 200, 100}, {FormAbout->Label1, 3, 3}, {FormAbout->Label2, 3, 3}};
  for (const auto& c : elsewhere) {
    FormAbout->Show();
    Pump();
    AdvanceClock(1000);  // not a double click
    ClickAt(c.Target, c.X, c.Y);
    EXPECT_FALSE(FormAbout->Visible()) << c.Target->Name();
  }
  EXPECT_EQ(launched.size(), 1u);
}

}  // namespace

namespace {

TEST_F(LogAboutTest, TheLogAndTheAboutBoxAsTheUserSeesThem) {
  FormLog->MemoLog->Lines()->SetText(
      "[info] codec folder /opt/videoconverter/Codec\n[info] converting holiday.mp4 to holiday_mp4.avi\n"
      "[error] cannot create a file in /media/card (Permission denied)\n");
  FormLog->Show();
  Pump();
  auto log = SnapWindow(FormLog->Handle(), "log_window");
  EXPECT_EQ(log->Width(), 450);
  EXPECT_EQ(log->Height(), 586);
  // the note is maroon
  TPoint note = FormLog->lblLogNote->ClientToScreen(TPoint{0, 0});
  RECT w{};
  GetWindowRect(FormLog->Handle(), &w);
  int maroon = 0;
  for (int y = 0; y < FormLog->lblLogNote->Height(); ++y)
    for (int x = 0; x < FormLog->lblLogNote->Width(); ++x)
      maroon += ColorToRGB(log->Canvas()->Pixels(note.x - w.left + x, note.y - w.top + y)) == ColorToRGB(clMaroon);
  EXPECT_GT(maroon, 20);
  FormLog->Hide();

  FormAbout = CreateForm<TFormAbout>(Application);
  FormAbout->Show();
  Pump();
  auto about = SnapWindow(FormAbout->Handle(), "about_box");
  TPoint home = FormAbout->lblHome->ClientToScreen(TPoint{0, 0});
  GetWindowRect(FormAbout->Handle(), &w);
  int blue = 0;
  for (int y = 0; y < FormAbout->lblHome->Height(); ++y)
    for (int x = 0; x < FormAbout->lblHome->Width(); ++x)
      blue += ColorToRGB(about->Canvas()->Pixels(home.x - w.left + x, home.y - w.top + y)) == ColorToRGB(clBlue);
  EXPECT_GT(blue, 50) << "the link is blue and underlined";
}

}  // namespace

namespace {

// Under the program's skin the texts of both boxes show the skinned face around their letters,
// not a grey box of their own.
TEST_F(LogAboutTest, TheTextsShowTheSkinAroundThem) {
  TdxSkinController skin(nullptr);
  skin.SetSkinName("Office2007Blue");
  FormAbout = CreateForm<TFormAbout>(Application);
  struct {
    TCustomForm* Form;
    TControl* Label;
    TPoint Blank;  // a point of the form's face away from every control
  } cases[] = {{FormLog, FormLog->lblLogNote, {20, 540}},
               {FormAbout, FormAbout->Label1, {200, 100}},
               {FormAbout, FormAbout->Label2, {200, 100}},
               {FormAbout, FormAbout->lblHome, {200, 100}}};
  for (const auto& c : cases) {
    c.Form->Show();
    Pump();
    auto shot = Snap(c.Form);
    const TColor face = ColorToRGB(shot->Canvas()->Pixels(c.Blank.x, c.Blank.y));
    EXPECT_NE(face, ColorToRGB(clBtnFace)) << "the skin paints the face";
    // The text's top-left corner lies above the letters.
    const TColor corner = ColorToRGB(shot->Canvas()->Pixels(c.Label->Left(), c.Label->Top()));
    EXPECT_EQ(corner, face) << c.Label->Name();
    c.Form->Hide();
    Pump();
  }
}

}  // namespace
