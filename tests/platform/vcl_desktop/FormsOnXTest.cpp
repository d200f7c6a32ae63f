// Forms on an X server of their own (on_x.sh) with two monitors set by hand (xrandr --setmonitor):
// a dialog centred on the main form opens on the main form's monitor, on the server too.
#include "Dialogs.h"
#include "Forms.h"
#include "QtDisplay.h"
#include "StdCtl.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRect>
#include <QThread>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class FormsOnX : public ::testing::Test {
protected:
  void SetUp() override {
    if (!getenv("VC_QT_ON_X")) GTEST_SKIP() << "runs on an X server of its own (on_x.sh)";
    if (std::system("command -v xrandr >/dev/null 2>&1") != 0) GTEST_SKIP() << "xrandr is not installed";
    Display = std::make_unique<TQtDisplay>();
    SetDisplay(Display.get());
    InitializeForms();
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    C = x11->connection();
  }
  void TearDown() override {
    if (!Display) return;
    Run({"xrandr", "--delmonitor", "VC-LEFT"});
    Run({"xrandr", "--delmonitor", "VC-RIGHT"});
    FinalizeForms();
    for (HWND h = GetTopWindow(nullptr); h; h = GetTopWindow(nullptr)) DestroyWindow(h);
    SetDisplay(nullptr);
    Display.reset();
  }
  static void Pump() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      Application->ProcessMessages();
    }
  }
  // Pumps until the condition holds, for at most 30 seconds: far above what a loaded machine
  // takes, and only a fault reaches it.
  template <class F>
  static bool PumpUntil(F done) {
    const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < due) {
      Pump();
      if (done()) return true;
      QThread::msleep(10);
    }
    return done();
  }
  // The window manager, where one runs, has handled all it was sent until now, and the program
  // all the server reported by then: a window manager answers a request for the room its frame
  // would take around a window never shown after those.
  bool Settle() {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(C)).data;
    bool answered = true;
    if (std::string(getenv("VC_QT_ON_X")) == "wm") {
      const xcb_window_t w = xcb_generate_id(C);
      xcb_create_window(C, XCB_COPY_FROM_PARENT, w, screen->root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                        screen->root_visual, 0, nullptr);
      const xcb_atom_t request = Atom("_NET_REQUEST_FRAME_EXTENTS"), extents = Atom("_NET_FRAME_EXTENTS");
      xcb_client_message_event_t m{};
      m.response_type = XCB_CLIENT_MESSAGE;
      m.format = 32;
      m.window = w;
      m.type = request;
      xcb_send_event(C, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char*>(&m));
      xcb_flush(C);
      const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      for (answered = false; !answered && std::chrono::steady_clock::now() < due;) {
        xcb_get_property_reply_t* p =
            xcb_get_property_reply(C, xcb_get_property(C, 0, w, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
        answered = p && xcb_get_property_value_length(p) > 0;
        free(p);
        if (!answered) QThread::msleep(5);
      }
      xcb_destroy_window(C, w);
    }
    // a round trip: what the server sent before its answer has arrived
    free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr));
    Pump();
    return answered;
  }
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, uint16_t(strlen(name)), name), nullptr);
    xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
  }
  // Runs a program (the first word) with the rest as its arguments, pumping meanwhile.
  static bool Run(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    for (;;) {
      Pump();
      pid_t r = waitpid(pid, &status, WNOHANG);
      if (r == pid) break;
      if (r < 0) return false;
      QThread::msleep(5);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // The top-left corner of a form's native window on the screen as the server has it.
  QPoint ServerPlace(TCustomForm* f) { return ServerPlace(f->Handle()); }
  QPoint ServerPlace(HWND h) {
    auto* native = static_cast<QWindow*>(Display->NativeWindow(h));
    if (!native) return {};
    const xcb_window_t w = static_cast<xcb_window_t>(native->winId());
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(C, xcb_get_geometry(C, w), nullptr);
    if (!g) return {};
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(C, xcb_translate_coordinates(C, w, g->root, 0, 0), nullptr);
    QPoint p = t ? QPoint(t->dst_x, t->dst_y) : QPoint();
    free(t);
    free(g);
    return p;
  }
  // Two monitors, the left and right halves of the screen, and the main form mostly on the
  // right-hand one, a little over the seam, on the server too unless a window manager keeps it
  // elsewhere (on one monitor): it is put back there a few times, then left where it is.
  // Under a window manager: waits until it manages windows, a window of its own mapped and waited
  // on (one starting passes over windows mapped meanwhile, and they would never show).
  bool WindowManagerTakes() {
    if (std::string(getenv("VC_QT_ON_X")) != "wm") return true;
    xcb_connection_t* probe = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(probe)) {
      xcb_disconnect(probe);
      return false;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(probe)).data;
    xcb_intern_atom_reply_t* a = xcb_intern_atom_reply(probe, xcb_intern_atom(probe, 0, 8, "WM_STATE"), nullptr);
    const xcb_atom_t state = a ? a->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(a);
    xcb_window_t w = xcb_generate_id(probe);
    xcb_create_window(probe, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    bool managed = false;
    for (int i = 0; i < 600 && !managed; ++i) {
      if (i % 20 == 0) {
        xcb_unmap_window(probe, w);
        xcb_map_window(probe, w);
        xcb_flush(probe);
      }
      xcb_get_property_reply_t* p =
          xcb_get_property_reply(probe, xcb_get_property(probe, 0, w, state, state, 0, 1), nullptr);
      managed = p && p->format == 32 && xcb_get_property_value_length(p) >= 4 &&
                *static_cast<const uint32_t*>(xcb_get_property_value(p)) == 1;
      free(p);
      if (!managed) QThread::msleep(50);
    }
    xcb_destroy_window(probe, w);
    xcb_disconnect(probe);
    return managed;
  }
  TForm* MainFormOverTheSeam() {
    if (!WindowManagerTakes()) {
      ADD_FAILURE() << "the window manager does not take windows";
      return nullptr;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(C)).data;
    const int width = screen->width_in_pixels, height = screen->height_in_pixels;
    Half = width / 2;
    auto geometry = [&](int x) {
      return std::to_string(Half) + "/100x" + std::to_string(height) + "/100+" + std::to_string(x) + "+0";
    };
    EXPECT_TRUE(Run({"xrandr", "--setmonitor", "VC-LEFT", geometry(0), "none"}));
    EXPECT_TRUE(Run({"xrandr", "--setmonitor", "VC-RIGHT", geometry(Half), "none"}));
    EXPECT_TRUE(PumpUntil([] { return GetSystemMetrics(SM_CMONITORS) == 2; })) << GetSystemMetrics(SM_CMONITORS);
    if (Screen->MonitorCount() != 2) {
      ADD_FAILURE() << Screen->MonitorCount() << " monitors";
      return nullptr;
    }
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->SetCaption("Converter");
    main->SetBounds(Half - 30, 60, 200, 150);
    main->Show();
    if (!PumpUntil([&] { return Exposed(main); })) {
      ADD_FAILURE() << "the main form is not shown";
      return nullptr;
    }
    // What a window manager taking the window over reports on the way has come in once it caught
    // up: the main form is put where the test wants it then, and stays there, on the server too.
    if (!Settle()) {
      ADD_FAILURE() << "the window manager did not catch up";
      return nullptr;
    }
    const QPoint wanted(Half - 30, 60);
    main->SetBounds(wanted.x(), wanted.y(), 200, 150);
    if (!PumpUntil([&] { return ServerPlace(main) == wanted; }) || !Settle()) {
      ADD_FAILURE() << "the main form is at " << ServerPlace(main).x() << "," << ServerPlace(main).y();
      return nullptr;
    }
    return main;
  }
  bool Exposed(TCustomForm* f) {
    auto* n = static_cast<QWindow*>(Display->NativeWindow(f->Handle()));
    return n && n->isExposed();
  }
  int Half = 0;
  std::unique_ptr<TQtDisplay> Display;
  xcb_connection_t* C = nullptr;
};

// The main form stands on the right-hand monitor while a form on the left-hand one is active: a
// dialog centred on the main form opens there, kept on that monitor's side of the seam.
TEST_F(FormsOnX, ADialogCentredOnTheMainFormOpensOnTheMainFormsMonitor) {
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(C)).data;
  const int width = screen->width_in_pixels, height = screen->height_in_pixels, half = width / 2;
  auto geometry = [&](int x) {
    return std::to_string(half) + "/100x" + std::to_string(height) + "/100+" + std::to_string(x) + "+0";
  };
  ASSERT_TRUE(Run({"xrandr", "--setmonitor", "VC-LEFT", geometry(0), "none"}));
  ASSERT_TRUE(Run({"xrandr", "--setmonitor", "VC-RIGHT", geometry(half), "none"}));
  ASSERT_TRUE(PumpUntil([] { return GetSystemMetrics(SM_CMONITORS) == 2; })) << GetSystemMetrics(SM_CMONITORS);
  ASSERT_EQ(Screen->MonitorCount(), 2);
  const TRect right = Screen->Monitors(1)->WorkareaRect();
  ASSERT_EQ(right.left, half);
  TForm* main = nullptr;
  Application->CreateForm(main);
  main->SetCaption("Converter");
  // mostly on the right-hand monitor, a little over the seam
  main->SetBounds(half - 30, 60, 200, 150);
  main->Show();
  auto* elsewhere = CreateForm<TForm>(Application);
  elsewhere->SetCaption("Log");
  elsewhere->SetBounds(10, 260, 120, 80);
  elsewhere->Show();
  auto exposed = [&](TCustomForm* f) {
    auto* n = static_cast<QWindow*>(Display->NativeWindow(f->Handle()));
    return n && n->isExposed();
  };
  ASSERT_TRUE(PumpUntil([&] { return exposed(main) && exposed(elsewhere); }));
  // What a window manager taking the windows over reports on the way has come in once it caught
  // up: the main form is put where the test wants it then, and stays there, on the server too.
  ASSERT_TRUE(Settle());
  const QPoint wanted(half - 30, 60);
  main->SetBounds(wanted.x(), wanted.y(), 200, 150);
  ASSERT_TRUE(PumpUntil([&] { return ServerPlace(main) == wanted; })) << ServerPlace(main).x() << "," << ServerPlace(main).y();
  ASSERT_TRUE(Settle());
  ASSERT_EQ(ServerPlace(main), wanted);
  ASSERT_EQ(QPoint(main->Left(), main->Top()), wanted);
  SetActiveWindow(elsewhere->Handle());
  Pump();
  ASSERT_EQ(Screen->ActiveForm(), elsewhere);
  ASSERT_EQ(main->Left(), half - 30);
  auto* dialog = CreateForm<TForm>(main);
  dialog->SetCaption("About");
  dialog->SetBounds(0, 0, 160, 100);
  dialog->SetPosition(poMainFormCenter);
  dialog->Show();
  Pump();
  // centred on the main form's height; across, pushed off the seam onto the main form's monitor
  EXPECT_EQ(dialog->Left(), half);
  EXPECT_EQ(dialog->Top(), 60 + (150 - 100) / 2);
  EXPECT_EQ(Screen->MonitorFromWindow(dialog->Handle())->MonitorNum(), 1);
  EXPECT_TRUE(PumpUntil([&] { return ServerPlace(dialog) == QPoint(dialog->Left(), dialog->Top()); }))
      << ServerPlace(dialog).x() << "," << ServerPlace(dialog).y();
}


// The open dialog opened from the main form standing over the seam opens on the main form's
// monitor, kept on that side of the seam, on the server too.
struct TOpenDialogSeen {
  std::function<QPoint(HWND)> ServerPlace;
  HWND Owner = nullptr;
  HWND Dialog = nullptr;
  RECT Rect{};
  QPoint Server;
  int Ticks = 0;
};
TOpenDialogSeen OpenSeen;

// The dialog runs a loop of its own: it is looked at from a timer, and closed once its place on the
// server is known (or after about ten seconds).
void LookAtTheOpenDialog(HWND, UINT, UINT_PTR id, DWORD) {
  TOpenDialogSeen& s = OpenSeen;
  ++s.Ticks;
  if (!s.Dialog)
    for (HWND h = GetTopWindow(nullptr); h && !s.Dialog; h = GetWindow(h, GW_HWNDNEXT))
      if (GetWindow(h, GW_OWNER) == s.Owner && IsWindowVisible(h)) s.Dialog = h;
  if (!s.Dialog) {
    if (s.Ticks > 500) KillTimer(nullptr, id);
    return;
  }
  GetWindowRect(s.Dialog, &s.Rect);
  s.Server = s.ServerPlace(s.Dialog);
  if (s.Server == QPoint(s.Rect.left, s.Rect.top) || s.Ticks > 500) {
    KillTimer(nullptr, id);
    PostMessage(s.Dialog, WM_COMMAND, IDCANCEL, 0);
  }
}

TEST_F(FormsOnX, TheOpenDialogOpensOnTheMonitorOfTheFormItIsOpenedFrom) {
  TForm* main = MainFormOverTheSeam();
  ASSERT_NE(main, nullptr);
  SetActiveWindow(main->Handle());
  Pump();
  OpenSeen = TOpenDialogSeen{};
  OpenSeen.Owner = main->Handle();
  OpenSeen.ServerPlace = [this](HWND h) { return ServerPlace(h); };
  SetTimer(nullptr, 0, 20, LookAtTheOpenDialog);
  auto dialog = std::make_unique<TOpenDialog>(nullptr);
  EXPECT_FALSE(dialog->Execute());
  ASSERT_NE(OpenSeen.Dialog, nullptr);
  // the main form's monitor: the right-hand one, or where a window manager kept the form
  const TRect on = Screen->MonitorFromWindow(main->Handle())->WorkareaRect();
  EXPECT_GE(OpenSeen.Rect.left, on.left) << "from " << OpenSeen.Rect.left << " to " << OpenSeen.Rect.right;
  EXPECT_LE(OpenSeen.Rect.right, on.right) << "from " << OpenSeen.Rect.left << " to " << OpenSeen.Rect.right;
  EXPECT_EQ(OpenSeen.Server, QPoint(OpenSeen.Rect.left, OpenSeen.Rect.top))
      << OpenSeen.Server.x() << "," << OpenSeen.Server.y();
}

}  // namespace
