/*
 * Follows messages and notices through the controls: CM_ notices from a parent to its children,
 * commands reflected to the control that caused them, dialog keys that a control may claim, and a
 * thread's calls run by the main loop. Some tests swap a control's WindowProc for a recorder that
 * passes everything on to the old one; others use TKeenBox, which intercepts messages in Dispatch.
 * Input goes in through FDisplay and takes effect when Pump runs the loop, and time moves only
 * when the clock is advanced. The remaining tests cover frame layouts, cursors and the window
 * attributes behind form properties.
 */
#include "VclTestUtil.h"

#include "Mask.h"
#include "Streaming.h"
#include "Threads.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

// A frame with a layout of its own (embedded as the resource "TInfoFrame").
class TInfoFrame : public TFrame {
  VC_DECLARE_CLASS(TInfoFrame, TFrame)
public:
  explicit TInfoFrame(TComponent* AOwner) : TFrame(AOwner) {}
  // Both stay null until a layout is read; the names given to c.Field below tie them to the
  // layout's components.
  TLabel* Title = nullptr;
  TPanel* Body = nullptr;
};

VC_IMPLEMENT_CLASS(TInfoFrame) {
  c.Field("Title", &TInfoFrame::Title);
  c.Field("Body", &TInfoFrame::Body);
}

// A control that asks for the keys a dialog would take, and records what is reflected to it.
class TKeenBox : public TFocusBox {
public:
  explicit TKeenBox(TComponent* AOwner) : TFocusBox(AOwner) {}
  // The answer to WM_GETDLGCODE; zero claims no keys, so Tab and the arrows move the focus.
  LRESULT DlgCode = 0;
  std::vector<UINT> Reflected;
  std::vector<WPARAM> Keys;

protected:
  // The dialog code and the reflected command are answered here and go no further. Key presses are
  // only noted and still reach the base class.
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_GETDLGCODE) {
      Message.Result = DlgCode;
      return;
    }
    if (Message.Msg == CN_COMMAND) {
      Reflected.push_back(Message.Msg);
      // A distinctive result, so that the sender can tell that the control's own answer came back.
      Message.Result = 7;
      return;
    }
    if (Message.Msg == WM_KEYDOWN) Keys.push_back(Message.WParam);
    TFocusBox::Dispatch(Message);
  }
};

class MessagesTest : public TVclTest {};

TEST_F(MessagesTest, NotificationsArriveWhenTheirCausesHappen) {
  auto* f = CreateForm<TForm>(Application);
  auto* panel = new TPanel(f);
  panel->SetParent(f);
  auto* label = new TLabel(f);
  label->SetParent(panel);
  std::vector<UINT> seen;
  // WindowProc can be replaced; the old one is called through.
  TWndMethod old = label->WindowProc();
  label->SetWindowProc([&seen, old](TMessage& m) {
    // The upper bound leaves out the reflected CN_ messages, which start at CN_BASE.
    if (m.Msg >= CM_BASE && m.Msg < CN_BASE) seen.push_back(m.Msg);
    old(m);
  });
  // The list is never cleared, so each count is a total since the recorder was put in.
  auto count = [&](UINT msg) { return std::count(seen.begin(), seen.end(), msg); };
  label->SetEnabled(false);
  EXPECT_EQ(count(CM_ENABLEDCHANGED), 1);
  label->SetVisible(false);
  EXPECT_EQ(count(CM_VISIBLECHANGED), 1);
  label->SetCaption("x");
  EXPECT_EQ(count(CM_TEXTCHANGED), 1);
  label->SetCaption("x");  // unchanged: no notification
  EXPECT_EQ(count(CM_TEXTCHANGED), 1);
  panel->SetColor(clRed);
  EXPECT_EQ(count(CM_PARENTCOLORCHANGED), 1);
  EXPECT_EQ(count(CM_COLORCHANGED), 1);  // it follows the parent's colour
  panel->Font()->SetSize(20);
  EXPECT_EQ(count(CM_PARENTFONTCHANGED), 1);
  EXPECT_EQ(count(CM_FONTCHANGED), 1);
  panel->SetShowHint(true);
  EXPECT_EQ(count(CM_PARENTSHOWHINTCHANGED), 1);
  EXPECT_TRUE(label->ShowHint());
  panel->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(count(CM_PARENTBIDIMODECHANGED), 1);
  EXPECT_TRUE(label->UseRightToLeftAlignment());
  // DT_LEFT is zero, so the flipped alignment and the reading order are all that remains.
  EXPECT_EQ(label->DrawTextBiDiModeFlags(DT_LEFT), Integer(DT_RIGHT | DT_RTLREADING));
  // The recorder refers to the local list, and the form lives on until TearDown, so the old
  // procedure must be back before this test returns.
  label->SetWindowProc(old);
}

// One change of a text is one notice, however the text reaches the control and whether or not
// its window exists.
TEST_F(MessagesTest, ATextChangeIsNotedOnce) {
  // Make builds the control without a parent, Set changes its text by one route, and Windowed says
  // whether the window is made before that change.
  struct Case {
    const char* What;
    std::function<TWinControl*(TForm*)> Make;
    std::function<void(TWinControl*)> Set;
    bool Windowed;
  };
  auto panel = [](TForm* f) -> TWinControl* { return new TPanel(f); };
  auto edit = [](TForm* f) -> TWinControl* { return new TEdit(f); };
  auto masked = [](TForm* f) -> TWinControl* {
    auto* e = new TMaskEdit(f);
    // Three required digits, with the underscore standing for a blank, so "45_" below is a text
    // whose last digit is still missing.
    e->SetEditMask("000;1;_");
    return e;
  };
  auto unmasked = [](TForm* f) -> TWinControl* { return new TMaskEdit(f); };
  const Case cases[] = {
      {"panel caption", panel, [](TWinControl* c) { c->SetText("one"); }, true},
      {"panel caption without a window", panel, [](TWinControl* c) { c->SetText("one"); }, false},
      {"panel window text set from outside", panel, [](TWinControl* c) { SetWindowText(c->Handle(), "one"); }, true},
      {"edit text", edit, [](TWinControl* c) { c->SetText("one"); }, true},
      {"masked edit text", masked, [](TWinControl* c) { c->SetText("123"); }, true},
      {"masked edit text put back", masked, [](TWinControl* c) { static_cast<TMaskEdit*>(c)->SetEditText("45_"); }, true},
      {"unmasked edit text put back", unmasked, [](TWinControl* c) { static_cast<TMaskEdit*>(c)->SetEditText("two"); },
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.What);
    auto* f = CreateForm<TForm>(Application);
    TWinControl* c = k.Make(f);
    c->SetParent(f);
    if (k.Windowed) c->HandleNeeded();
    int notices = 0;
    String seen;
    TWndMethod old = c->WindowProc();
    c->SetWindowProc([&notices, &seen, c, old](TMessage& m) {
      if (m.Msg == CM_TEXTCHANGED) {
        ++notices;
        // Read before the old procedure runs, to show that the new text is already in place when
        // the notice arrives.
        seen = c->Text();
      }
      old(m);
    });
    k.Set(c);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(seen, c->Text()) << "the notice comes with the new text in place";
    // Setting a text must not create the window as a side effect.
    EXPECT_EQ(c->HandleAllocated(), k.Windowed);
    c->SetWindowProc(old);
    delete f;
  }
}

TEST_F(MessagesTest, ControlNotificationsAreReflectedToTheChild) {
  auto* f = CreateForm<TForm>(Application);
  auto* box = new TKeenBox(f);
  box->SetParent(f);
  f->Show();
  Pump();
  // The command goes to the form with the box's handle in LPARAM; the form hands it to that
  // control as CN_COMMAND and returns the control's result.
  LRESULT r = SendMessage(f->Handle(), WM_COMMAND, MAKEWPARAM(1, 0), reinterpret_cast<LPARAM>(box->Handle()));
  EXPECT_EQ(r, 7);
  EXPECT_EQ(box->Reflected, (std::vector<UINT>{CN_COMMAND}));
}

TEST_F(MessagesTest, DialogKeysHonourTheDialogCode) {
  auto* f = CreateForm<TForm>(Application);
  auto* a = new TKeenBox(f);
  a->SetParent(f);
  auto* b = new TKeenBox(f);
  b->SetParent(f);
  // Past the first box, which is 40 wide, so the two do not overlap.
  b->SetLeft(50);
  f->Show();
  Pump();
  ASSERT_EQ(GetFocus(), a->Handle());
  a->DlgCode = DLGC_WANTTAB;  // keeps the Tab for itself
  FDisplay.Key(VK_TAB);
  Pump();
  EXPECT_EQ(GetFocus(), a->Handle());
  // The claimed Tab arrived as an ordinary key press instead of moving the focus.
  EXPECT_EQ(a->Keys, (std::vector<WPARAM>{VK_TAB}));
  a->DlgCode = 0;
  FDisplay.Key(VK_TAB);
  Pump();
  EXPECT_EQ(GetFocus(), b->Handle());
  // Arrows move between siblings unless the control wants them.
  FDisplay.Key(VK_LEFT);
  Pump();
  EXPECT_EQ(GetFocus(), a->Handle());
  a->DlgCode = DLGC_WANTARROWS;
  FDisplay.Key(VK_RIGHT);
  Pump();
  EXPECT_EQ(GetFocus(), a->Handle());
}

TEST_F(MessagesTest, FramesReadTheirOwnLayoutInsideAForm) {
  // The layout text below names the class, so it must be registered before the reader can create
  // it.
  RegisterClasses({TInfoFrame::StaticClass()});
  // Made in code.
  auto* f = CreateForm<TForm>(Application);
  auto* frame = CreateForm<TInfoFrame>(f);
  frame->SetParent(f);
  ASSERT_NE(frame->Title, nullptr);
  EXPECT_EQ(frame->Title->Caption(), "Frame title");
  // The frame, not the form, owns what its layout creates.
  EXPECT_EQ(frame->Body->Owner(), frame);
  // Inside a form's layout, with the form's own values for it.
  auto* g = new TForm(Application);
  ReadComponentFromText(R"(object Host: TForm
  Width = 300
  Height = 200
  object Info1: TInfoFrame
    Left = 10
    Top = 20
  end
end
)",
                        g);
  auto* info = dynamic_cast<TInfoFrame*>(g->FindComponent("Info1"));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Parent(), g);
  EXPECT_EQ(info->Left(), 10);
  // The form's text gives no width, so this one comes from the frame's own layout, while Left was
  // overridden by the form.
  EXPECT_EQ(info->Width(), 120);
  ASSERT_NE(info->Title, nullptr);
  EXPECT_EQ(info->Title->Parent(), info);
  EXPECT_EQ(info->Body->Top(), 30);
}

TEST_F(MessagesTest, RunEndsOnTerminateAndScreenKeepsCustomCursors) {
  Application->SetTitle("Converter");
  auto* f = CreateForm<TForm>(Application);
  (void)f;
  TForm* main = nullptr;
  Application->CreateForm(main);
  // The earlier form did not become the main form; the one made through Application->CreateForm
  // did.
  EXPECT_EQ(Application->MainForm(), main);
  auto* t = new TTimer(main);
  t->SetInterval(50);
  int ticks = 0;
  t->SetOnTimer([&](TObject*) {
    if (++ticks == 2) Application->Terminate();
  });
  Application->SetOnIdle([&](TObject*, bool& done) {
    // Asking for more idle calls keeps the loop from waiting for a message. Each call moves the
    // clock by 25, so the timer of 50 is due after every second call and the second tick ends Run.
    done = false;
    AdvanceClock(25);
  });
  Application->Run();
  Application->SetOnIdle(nullptr);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(ticks, 2);

  HCURSOR custom = LoadCursor(nullptr, IDC_HAND);
  Screen->SetCursors(4101, custom);
  EXPECT_EQ(Screen->Cursors(4101), custom);
  EXPECT_EQ(Screen->Cursors(crIBeam), LoadCursor(nullptr, IDC_IBEAM));
  EXPECT_EQ(Screen->Cursors(crDefault), LoadCursor(nullptr, IDC_ARROW));
  EXPECT_GE(Screen->MonitorCount(), 1);
  EXPECT_EQ(Screen->PixelsPerInch(), 96);
  EXPECT_FALSE(Screen->Fonts()->Count() == 0);
}

TEST_F(MessagesTest, StayOnTopAndAlphaBlendedForms) {
  auto* f = CreateForm<TForm>(Application);
  f->SetFormStyle(fsStayOnTop);
  f->SetAlphaBlend(true);
  f->SetAlphaBlendValue(128);
  f->SetBorderStyle(bsDialog);
  f->Show();
  Pump();
  EXPECT_TRUE(GetWindowLong(f->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(GetWindowLong(f->Handle(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
  BYTE alpha = 0;
  DWORD flags = 0;
  // This succeeds only for a layered window, so it also proves that the blend reached the window.
  ASSERT_TRUE(GetLayeredWindowAttributes(f->Handle(), nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
  EXPECT_TRUE(flags & LWA_ALPHA);
  EXPECT_FALSE(GetWindowLong(f->Handle(), GWL_STYLE) & WS_THICKFRAME);
}

// A colour key and a blend value can be set apart or together, before or after the window exists.
TEST_F(MessagesTest, TransparentColorKeysTheFormsWindow) {
  for (bool early : {true, false}) {
    SCOPED_TRACE(early ? "before the window" : "on the window");
    auto* f = CreateForm<TForm>(Application);
    if (!early) f->HandleNeeded();
    f->SetTransparentColor(true);
    f->SetTransparentColorValue(clFuchsia);
    f->Show();
    Pump();
    struct Step {
      // The steps run on one window: key alone, both, blend alone, neither. Each feature is thus
      // switched while the other is on and while it is off, and the last step must drop the
      // layered style.
      bool Alpha, Key;
    } steps[] = {{false, true}, {true, true}, {true, false}, {false, false}};
    for (const Step& s : steps) {
      f->SetAlphaBlend(s.Alpha);
      f->SetAlphaBlendValue(s.Alpha ? 100 : 255);
      f->SetTransparentColor(s.Key);
      COLORREF key = 0;
      BYTE alpha = 0;
      DWORD flags = 0;
      // The call fails for a window that is not layered, so its result is itself checked, and the
      // values are read only after a success.
      const bool layered = GetLayeredWindowAttributes(f->Handle(), &key, &alpha, &flags);
      EXPECT_EQ(layered, s.Alpha || s.Key) << s.Alpha << s.Key;
      EXPECT_EQ((GetWindowLong(f->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED) != 0, s.Alpha || s.Key);
      if (!layered) continue;
      EXPECT_EQ((flags & LWA_ALPHA) != 0, s.Alpha);
      EXPECT_EQ((flags & LWA_COLORKEY) != 0, s.Key);
      if (s.Key) {
        EXPECT_EQ(key, RGB(255, 0, 255));
      }
      if (s.Alpha) {
        EXPECT_EQ(alpha, 100);
      }
    }
    delete f;
  }
}

}  // namespace

namespace {

// Created suspended, so nothing runs before Start. Ran is filled only inside a synchronized
// method, on the main thread, and so needs no lock.
class TWorker : public TThread {
public:
  TWorker() : TThread(true) {}
  std::vector<std::thread::id> Ran;

protected:
  void Execute() override {
    Synchronize(this, [this] { Ran.push_back(std::this_thread::get_id()); });
    // The exception is raised again in the worker and ends Execute, which is how it becomes the
    // thread's FatalException.
    Synchronize(this, [] { throw EConvertError("in the main thread"); });
  }
};

TEST_F(MessagesTest, SynchronizedMethodsRunInTheMainLoop) {
  TWorker w;
  std::thread::id self = std::this_thread::get_id();
  w.Start();
  // The waiting loop wakes for the thread's methods and runs them on this thread.
  Application->HandleMessage();
  // Synchronize blocks the worker until this thread runs its method, so messages must be processed
  // until it finishes. The limit of 5000 rounds keeps a stuck worker from holding this loop for
  // good.
  for (int i = 0; i < 5000 && !w.Finished(); ++i) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  w.WaitFor();
  EXPECT_EQ(w.Ran, (std::vector<std::thread::id>{self}));
  // The exception of the second method went back to the thread, not to the loop.
  EXPECT_TRUE(w.FatalException() != nullptr);
}

}  // namespace
