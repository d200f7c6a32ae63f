#include "QtDisplay.h"

#include "Gdi.h"
#include "ImageCodecs.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QCloseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRasterWindow>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qt_display {

UINT KeyToVk(int key, Qt::KeyboardModifiers mods) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return (mods & Qt::KeypadModifier) ? VK_NUMPAD0 + static_cast<UINT>(key - Qt::Key_0)
                                       : static_cast<UINT>('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: case Qt::Key_AltGr: return VK_MENU;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_Semicolon: case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal: case Qt::Key_Plus: return (mods & Qt::KeypadModifier) ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Comma: case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus: case Qt::Key_Underscore: return (mods & Qt::KeypadModifier) ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Period: case Qt::Key_Greater: return (mods & Qt::KeypadModifier) ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Slash: case Qt::Key_Question: return (mods & Qt::KeypadModifier) ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash: case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return VK_OEM_7;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
  }
  return 0;
}

UINT ButtonToVk(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return VK_LBUTTON;
    case Qt::RightButton: return VK_RBUTTON;
    case Qt::MiddleButton: return VK_MBUTTON;
    default: return 0;
  }
}

Qt::CursorShape CursorShape(const std::string& name) {
  static const std::map<std::string, Qt::CursorShape> shapes = {
      {"#32512", Qt::ArrowCursor},     {"#32513", Qt::IBeamCursor},     {"#32514", Qt::WaitCursor},
      {"#32515", Qt::CrossCursor},     {"#32516", Qt::UpArrowCursor},   {"#32642", Qt::SizeFDiagCursor},
      {"#32643", Qt::SizeBDiagCursor}, {"#32644", Qt::SizeHorCursor},   {"#32645", Qt::SizeVerCursor},
      {"#32646", Qt::SizeAllCursor},   {"#32648", Qt::ForbiddenCursor}, {"#32649", Qt::PointingHandCursor},
      {"#32650", Qt::BusyCursor},      {"#32651", Qt::WhatsThisCursor}};
  auto it = shapes.find(name);
  return it == shapes.end() ? Qt::ArrowCursor : it->second;
}

xcb_connection_t* X11Connection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  static std::map<std::string, xcb_atom_t> atoms;
  auto it = atoms.find(name);
  if (it != atoms.end()) return it->second;
  xcb_atom_t a = XCB_ATOM_NONE;
  xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
  if (xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, cookie, nullptr)) {
    a = r->atom;
    free(r);
  }
  return atoms[name] = a;
}

// Whether a window manager runs on the X screen: only then does an iconified window stay within
// the user's reach, on its task bar or menu. A window manager names a check window of its own on
// the root window, and that window names itself; a window manager that ended (killed or not)
// leaves the name on the root window behind, naming a window gone. The answer is kept until the
// root window's name changes or the check window goes.
class TWindowManagerWatch : public QAbstractNativeEventFilter {
public:
  TWindowManagerWatch(std::function<void()> changed, std::function<void(xcb_window_t, uint32_t)> stateChanged)
      : FChanged(std::move(changed)), FStateChanged(std::move(stateChanged)) {}
  bool Runs() {
    if (FKnown) return FRuns;
    xcb_connection_t* c = X11Connection();
    if (!c) return false;
    FKnown = true;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    FAtom = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    FState = Atom(c, "WM_STATE");
    if (!FWatching) {
      // changes of the root window's properties reach this connection (kept with what it asks already)
      FWatching = true;
      if (xcb_get_window_attributes_reply_t* a =
              xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr)) {
        if (!(a->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
          const uint32_t mask = a->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
          xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        }
        free(a);
      }
      QCoreApplication::instance()->installNativeEventFilter(this);
    }
    FCheck = CheckWindow(c, root);
    FRuns = false;
    if (FCheck != XCB_WINDOW_NONE) {
      // told when the check window goes; a window already gone refuses the request
      const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
      xcb_generic_error_t* e =
          xcb_request_check(c, xcb_change_window_attributes_checked(c, FCheck, XCB_CW_EVENT_MASK, &mask));
      FRuns = !e && CheckWindow(c, FCheck) == FCheck;
      free(e);
    }
    // a request after the last record the layer kept itself: a state reported with its sequence
    // number or a later one is the window manager's
    if (FRuns) FSince = xcb_no_operation(c).sequence;
    return FRuns;
  }
  // Whether the server reported an event (its sequence number) after the window manager was known.
  bool Since(uint32_t sequence) const { return FRuns && int32_t(sequence - FSince) >= 0; }
  ~TWindowManagerWatch() override {
    if (FWatching && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
  }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (!FKnown || type != "xcb_generic_event_t") return false;
    auto* e = static_cast<xcb_generic_event_t*>(message);
    const uint8_t kind = e->response_type & 0x7F;
    bool again = false;
    if (kind == XCB_PROPERTY_NOTIFY) {
      auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
      again = p->atom == FAtom;
      // (the whole sequence number, which the connection keeps with each event)
      if (p->atom == FState && FStateChanged) FStateChanged(p->window, e->full_sequence);
    }
    else if (kind == XCB_DESTROY_NOTIFY)
      again = FCheck != XCB_WINDOW_NONE && reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window == FCheck;
    if (again) {
      // One that started and ended before the program read a word of it (killed while starting)
      // changes nothing running, but it had the requests sent meanwhile and took them along.
      const bool was = FRuns;
      const xcb_window_t named = FCheck;
      FKnown = false;
      if ((Runs() != was || FCheck != named) && FChanged) FChanged();
    }
    return false;
  }

private:
  // The window named by a window's _NET_SUPPORTING_WM_CHECK, none if none or the window is gone.
  xcb_window_t CheckWindow(xcb_connection_t* c, xcb_window_t w) {
    xcb_generic_error_t* e = nullptr;
    xcb_get_property_reply_t* p =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, FAtom, XCB_ATOM_WINDOW, 0, 1), &e);
    xcb_window_t named = XCB_WINDOW_NONE;
    if (p && p->type == XCB_ATOM_WINDOW && p->format == 32 && xcb_get_property_value_length(p) >= 4)
      named = *static_cast<const xcb_window_t*>(xcb_get_property_value(p));
    free(p);
    free(e);
    return named;
  }
  std::function<void()> FChanged;
  std::function<void(xcb_window_t, uint32_t)> FStateChanged;
  bool FKnown = false, FRuns = false, FWatching = false;
  xcb_atom_t FAtom = XCB_ATOM_NONE, FState = XCB_ATOM_NONE;
  xcb_window_t FCheck = XCB_WINDOW_NONE;
  uint32_t FSince = 0;
};

// The window manager's state of a window (WM_STATE): normal, iconic, or 0 when it has none.
const uint32_t kNormalState = 1, kIconicState = 3;
uint32_t WmState(xcb_window_t w) {
  xcb_connection_t* c = X11Connection();
  if (!c) return 0;
  const xcb_atom_t a = Atom(c, "WM_STATE");
  xcb_generic_error_t* e = nullptr;
  xcb_get_property_reply_t* p = xcb_get_property_reply(c, xcb_get_property(c, 0, w, a, a, 0, 1), &e);
  uint32_t state = 0;
  if (p && p->format == 32 && xcb_get_property_value_length(p) >= 4)
    state = *static_cast<const uint32_t*>(xcb_get_property_value(p));
  free(p);
  free(e);
  return state;
}

// Asks the window manager to iconify a mapped window.
void Iconify(xcb_window_t w) {
  xcb_connection_t* c = X11Connection();
  if (!c) return;
  xcb_client_message_event_t m{};
  m.response_type = XCB_CLIENT_MESSAGE;
  m.format = 32;
  m.window = w;
  m.type = Atom(c, "WM_CHANGE_STATE");
  m.data.data32[0] = kIconicState;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&m));
  xcb_flush(c);
}

// The window types the window manager names as supported on the root window (_NET_SUPPORTED).
bool WindowManagerSupports(xcb_connection_t* c, xcb_atom_t type) {
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_get_property_reply_t* p = xcb_get_property_reply(
      c, xcb_get_property(c, 0, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096), nullptr);
  bool found = false;
  if (p && p->type == XCB_ATOM_ATOM) {
    auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(p));
    int n = xcb_get_property_value_length(p) / 4;
    for (int i = 0; i < n && !found; ++i) found = atoms[i] == type;
  }
  free(p);
  return found;
}

// Adds a state to or takes it from an unmapped window's _NET_WM_STATE, keeping the others.
void SetNetState(xcb_connection_t* c, QWindow* w, const char* name, bool on) {
  const xcb_window_t win = static_cast<xcb_window_t>(w->winId());
  const xcb_atom_t prop = Atom(c, "_NET_WM_STATE"), state = Atom(c, name);
  std::vector<xcb_atom_t> states;
  if (xcb_get_property_reply_t* p =
          xcb_get_property_reply(c, xcb_get_property(c, 0, win, prop, XCB_ATOM_ATOM, 0, 64), nullptr)) {
    if (p->type == XCB_ATOM_ATOM && p->format == 32) {
      auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(p));
      states.assign(v, v + xcb_get_property_value_length(p) / 4);
    }
    free(p);
  }
  auto it = std::find(states.begin(), states.end(), state);
  if ((it != states.end()) == on) return;
  if (on)
    states.push_back(state);
  else
    states.erase(it);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, prop, XCB_ATOM_ATOM, 32, uint32_t(states.size()), states.data());
  xcb_flush(c);
}

// A window once iconified keeps "iconic" as the state it asks to be mapped in (WM_HINTS) after
// the window manager brought it back: mapped again, or taken over by a window manager starting
// (one restarted), it would open iconified, taking its owner along. A window hidden while
// iconified keeps it the other way round. An unmapped window to be shown asks for the state it is
// to be shown in, and one brought back asks for the state it is in.
void AskToMapAs(xcb_connection_t* c, QWindow* w, bool iconic) {
  const xcb_window_t win = static_cast<xcb_window_t>(w->winId());
  xcb_get_property_reply_t* p = xcb_get_property_reply(
      c, xcb_get_property(c, 0, win, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr);
  if (p && p->format == 32 && xcb_get_property_value_length(p) >= 12) {
    std::vector<uint32_t> hints(static_cast<const uint32_t*>(xcb_get_property_value(p)),
                                static_cast<const uint32_t*>(xcb_get_property_value(p)) + xcb_get_property_value_length(p) / 4);
    const uint32_t kStateHint = 1u << 1, kNormal = 1, kIconic = 3;
    const uint32_t want = iconic ? kIconic : kNormal;
    if (!(hints[0] & kStateHint) || hints[2] != want) {
      hints[0] |= kStateHint;
      hints[2] = want;
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                          uint32_t(hints.size()), hints.data());
      xcb_flush(c);
    }
  }
  free(p);
}

// Without a window manager nobody keeps a window's record on the server, and what one left when
// it ended stays: a window it had iconified, shown again since, is still "iconic" and "hidden",
// and the next window manager to start would hide it. The layer keeps the record itself then:
// normal while the window is mapped, none while it is not, and none of the states only a window
// manager gives (the layer draws its own minimized and maximized windows).
void KeepRecordWithoutWm(xcb_connection_t* c, QWindow* w, bool mapped) {
  const xcb_window_t win = static_cast<xcb_window_t>(w->winId());
  const xcb_atom_t record = Atom(c, "WM_STATE");
  const uint32_t now = WmState(win);
  if (mapped && now != kNormalState) {
    const uint32_t normal[2] = {kNormalState, XCB_WINDOW_NONE};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, record, record, 32, 2, normal);
  } else if (!mapped && now) {
    xcb_delete_property(c, win, record);
  }
  const xcb_atom_t prop = Atom(c, "_NET_WM_STATE");
  if (xcb_get_property_reply_t* p =
          xcb_get_property_reply(c, xcb_get_property(c, 0, win, prop, XCB_ATOM_ATOM, 0, 64), nullptr)) {
    if (p->type == XCB_ATOM_ATOM && p->format == 32) {
      auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(p));
      std::vector<xcb_atom_t> states(v, v + xcb_get_property_value_length(p) / 4);
      const xcb_atom_t managers[] = {Atom(c, "_NET_WM_STATE_HIDDEN"), Atom(c, "_NET_WM_STATE_SHADED"),
                                     Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"), Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"),
                                     Atom(c, "_NET_WM_STATE_FULLSCREEN")};
      const auto kept = std::remove_if(states.begin(), states.end(), [&](xcb_atom_t a) {
        return std::find(std::begin(managers), std::end(managers), a) != std::end(managers);
      });
      if (kept != states.end()) {
        states.erase(kept, states.end());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, prop, XCB_ATOM_ATOM, 32, uint32_t(states.size()),
                            states.data());
      }
    }
    free(p);
  }
  AskToMapAs(c, w, false);
  xcb_flush(c);
}

// Menus, lists, hints and drag images: windows that are never modal.
bool PopupKind(UINT type) { return type >= WDT_POPUPMENU; }

// The X window type of each of the layer's desktop kinds.
const char* DesktopTypeAtom(UINT type) {
  switch (type) {
    case WDT_DIALOG: return "_NET_WM_WINDOW_TYPE_DIALOG";
    case WDT_UTILITY: return "_NET_WM_WINDOW_TYPE_UTILITY";
    case WDT_POPUPMENU: return "_NET_WM_WINDOW_TYPE_POPUP_MENU";
    case WDT_DROPDOWNMENU: return "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU";
    case WDT_COMBO: return "_NET_WM_WINDOW_TYPE_COMBO";
    case WDT_TOOLTIP: return "_NET_WM_WINDOW_TYPE_TOOLTIP";
    case WDT_DND: return "_NET_WM_WINDOW_TYPE_DND";
    default: return "_NET_WM_WINDOW_TYPE_NORMAL";
  }
}

// An icon's picture, its transparency from its alpha or else from its mask.
QImage IconImage(HICON icon) {
  ICONINFO ii{};
  if (!icon || !GetIconInfo(icon, &ii)) return {};
  TRasterImage color, mask;
  QImage img;
  bool haveColor = ii.hbmColor && ImageFromBitmap(ii.hbmColor, color);
  bool haveMask = ii.hbmMask && ImageFromBitmap(ii.hbmMask, mask);
  if (haveColor) {
    bool alpha = false;
    for (uint32_t p : color.Pixels) alpha = alpha || (p >> 24) != 0;
    img = QImage(color.Width, color.Height, QImage::Format_ARGB32);
    for (int y = 0; y < color.Height; ++y)
      for (int x = 0; x < color.Width; ++x) {
        uint32_t p = color.At(x, y);
        if (alpha) {
          // the layer keeps premultiplied pixels
          img.setPixel(x, y, qUnpremultiply(p));
        } else {
          bool clear = haveMask && mask.Width == color.Width && mask.Height >= color.Height &&
                       (mask.At(x, y) & 0xFFFFFF) != 0;
          img.setPixel(x, y, clear ? 0u : (p | 0xFF000000u));
        }
      }
  }
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  return img;
}

// Brings the modifiers the desktop holds into the layer, when it holds others or `always`: their
// presses or releases went elsewhere (another program, a window manager's chord), and every other
// key the layer holds is up.
// An unassigned virtual key: a key the program cannot see was pressed.
constexpr UINT kMenuMaskKey = 0xE8;

void ReadHeldModifiers(bool always) {
  const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
  const bool shift = m & Qt::ShiftModifier, control = m & Qt::ControlModifier, alt = m & Qt::AltModifier;
  if (always || (GetAsyncKeyState(VK_SHIFT) < 0) != shift || (GetAsyncKeyState(VK_CONTROL) < 0) != control ||
      (GetAsyncKeyState(VK_MENU) < 0) != alt)
    InjectHeldModifiers(shift, control, alt);
}

// One top-level window of the layer.
class TNativeWindow : public QRasterWindow {
public:
  explicit TNativeWindow(HWND hwnd) : FHwnd(hwnd) {}
  HWND Hwnd() const { return FHwnd; }
  QImage Image;
  // The X window type the window carries, and whether the native window has it yet.
  std::string TypeAtom;
  bool TypeWritten = false, Bypass = false;
  HICON IconBig = nullptr, IconSmall = nullptr;
  // Sizes and places the layer asked for that the native window has not reported back yet.
  std::vector<QSize> Requested;
  std::vector<QPoint> RequestedAt;
  // The place and size the layer last gave the native window or learnt from it.
  QRect Given;
  // The window manager has the window iconified (its WM_STATE says so): only from there does the
  // window shown normal again mean the user brought it back; a change on its way from before the
  // window manager iconified it would take the minimized window back out of its hands.
  bool Iconified = false;
  // The layer sizes the window itself and the window manager is told its size is fixed.
  bool Fixed = false;
  // The layer is taking a place or size the native window reported.
  bool Learning = false;
  // The window manager running has given the window a state of its own: it takes it in hand. The
  // state on the server is the window manager's too unless the layer kept the record itself.
  bool Held = false, OwnRecord = false;
  // The layer asked the window manager that holds the window to iconify it: it does.
  // Its answer may be read only once the user brought the window back (the state reads normal for
  // both changes then), which is the window coming back, no request passed over. A change the
  // server reported before it had the request (its sequence number before `IconifySequence`) is
  // older news.
  bool IconifyAsked = false;
  uint32_t IconifySequence = 0;
  // The window comes back in the layer once the events read so far are handled: the state read
  // normal meanwhile is that change, not a window manager passing over the request to iconify.
  bool Returning = false;
  // The record the layer last kept for the window without a window manager (1 mapped, 0 not, -1
  // none kept since a window manager ran).
  int Recorded = -1;
  // A state the server reports with this sequence number or a later one was written after the
  // layer's record, by a window manager: the record is no longer the layer's own.
  uint32_t RecordSince = 0;
  // Asks the desktop to activate the window. Qt holds the request of a window the server has not
  // shown yet until it shows, and sends it then even if the window was minimized meanwhile: the
  // window manager would bring the iconified window straight back. The layer holds it itself.
  void Activate() {
    ActivateWhenShown = !Exposed;
    if (!ActivateWhenShown) requestActivate();
  }
  void Request(const QSize& s) { Remember(Requested, s); }
  void RequestAt(const QPoint& p) { Remember(RequestedAt, p); }
  // Puts the native window on the server where the layer last gave it, where it stands elsewhere:
  // a window manager that ended took the requests it had not handled yet along. Qt may have taken
  // the server's place meanwhile, which the layer learns of a caption bar never.
  void PlaceOnServerAgain() {
    xcb_connection_t* c = X11Connection();
    if (!c || !handle() || !isVisible() || Given.isEmpty()) return;
    const xcb_window_t win = static_cast<xcb_window_t>(winId());
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr);
    xcb_translate_coordinates_reply_t* t =
        g ? xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, win, g->root, 0, 0), nullptr) : nullptr;
    const bool elsewhere = g && t && QRect(t->dst_x, t->dst_y, g->width, g->height) != Given;
    free(t);
    free(g);
    if (!elsewhere) return;
    if (geometry() != Given) {
      if (size() != Given.size()) Request(Given.size());
      if (position() != Given.topLeft()) RequestAt(Given.topLeft());
      setGeometry(Given);
    } else {
      // (Qt has the place already and would send nothing)
      const uint32_t v[] = {uint32_t(Given.x()), uint32_t(Given.y()), uint32_t(Given.width()), uint32_t(Given.height())};
      xcb_configure_window(c, win, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                       XCB_CONFIG_WINDOW_HEIGHT, v);
      xcb_flush(c);
    }
  }

protected:
  // A size or place the window manager (or anyone outside) gave the native window becomes the
  // layer window's, so the window lays itself out again and the pointer meets its controls where
  // they are shown; the layer's own requests coming back are no news.
  void resizeEvent(QResizeEvent* e) override {
    if (Reported(Requested, e->size())) return;
    if (Fixed) {
      KeepOwnSizeLater();
      return;
    }
    Learn(0, 0, e->size().width(), e->size().height(), SWP_NOMOVE);
  }
  void moveEvent(QMoveEvent*) override {
    if (!OnX()) Placed(geometry().topLeft());
  }
  // On X each place the server reports is taken, once and in order. Qt reports no move when a
  // place equals the one it reported last, which is how a window manager answers a place it
  // refuses (a window dragged past a screen's edge and stopped there before): the layer would
  // keep the place it asked for, and the pointer would meet nothing where the window shows.
  bool nativeEvent(const QByteArray& type, void* message, qintptr* result) override {
    if (type == "xcb_generic_event_t") {
      auto* e = static_cast<xcb_generic_event_t*>(message);
      if ((e->response_type & 0x7F) == XCB_CONFIGURE_NOTIFY) {
        auto* c = reinterpret_cast<xcb_configure_notify_event_t*>(e);
        QPoint p(c->x, c->y);
        // the window manager's own report is in screen coordinates; the server's is within the
        // parent, which may be the window manager's frame
        if (!(e->response_type & 0x80))
          if (xcb_connection_t* x = X11Connection()) {
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
            if (xcb_translate_coordinates_reply_t* t =
                    xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, c->window, root, 0, 0), nullptr)) {
              p = QPoint(t->dst_x, t->dst_y);
              free(t);
            }
          }
        // taken once Qt has the report too, outside its reading of the server's events
        QMetaObject::invokeMethod(this, [this, p] { Placed(p); }, Qt::QueuedConnection);
      } else if ((e->response_type & 0x7F) == XCB_FOCUS_IN &&
                 reinterpret_cast<xcb_focus_in_event_t*>(e)->detail != XCB_NOTIFY_DETAIL_POINTER) {
        Keyboard = true;
        // The keyboard comes back, also to the window it left (a window manager's quick Alt+Tab
        // landing where it began): Qt sees no change of focus then, and the releases of the keys
        // held went to the window manager. Read once the keys before it have reached the layer.
        QMetaObject::invokeMethod(this, [] { ReadHeldModifiers(false); }, Qt::QueuedConnection);
      } else if ((e->response_type & 0x7F) == XCB_FOCUS_OUT &&
                 reinterpret_cast<xcb_focus_out_event_t*>(e)->mode != XCB_NOTIFY_MODE_GRAB &&
                 reinterpret_cast<xcb_focus_out_event_t*>(e)->detail != XCB_NOTIFY_DETAIL_POINTER) {
        // the keyboard went to another window (a grab leaves it here)
        Keyboard = false;
      } else if ((e->response_type & 0x7F) == XCB_FOCUS_OUT &&
                 reinterpret_cast<xcb_focus_out_event_t*>(e)->mode == XCB_NOTIFY_MODE_GRAB &&
                 reinterpret_cast<xcb_focus_out_event_t*>(e)->detail != XCB_NOTIFY_DETAIL_POINTER) {
        // The window manager took the keyboard for a chord of its own (icewm's Alt+F11) while a
        // menu key was down: the program never sees the chord's key, and the menu key let go
        // after it would count as pressed alone. An unassigned key, down and up, stands for the
        // chord's key, as on other desktops.
        QMetaObject::invokeMethod(this, [] {
          if (GetAsyncKeyState(VK_MENU) >= 0 && GetAsyncKeyState(VK_F10) >= 0) return;
          InjectKey(kMenuMaskKey, true);
          InjectKey(kMenuMaskKey, false);
        }, Qt::QueuedConnection);
      }
    }
    return QRasterWindow::nativeEvent(type, message, result);
  }
  // The desktop's close (a window manager's close button or Alt+F4) is the window's own close
  // command; the native window never closes by itself, or the layer window would stay behind
  // unseen. A window a modal one disables gets the command too, so the program learns of the
  // request; the layer hands it on to that modal window, brought forward.
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    if (IsWindow(FHwnd)) PostMessage(FHwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  // The pointer is read afresh where a window comes into view (shown, or brought back from being
  // iconified): it moved meanwhile over nothing of the program's, and what the layer lit under it
  // last (a caption button the window was minimized by) is no longer under it.
  void exposeEvent(QExposeEvent* e) override {
    const bool was = Exposed;
    Exposed = isExposed();
    if (Exposed && !was) {
      const QPoint p = QCursor::pos();
      InjectMouseMove(p.x(), p.y());
      if (ActivateWhenShown && IsWindow(FHwnd) && GetActiveWindow() == FHwnd && IsWindowVisible(FHwnd) &&
          !IsIconic(FHwnd) && QGuiApplication::focusWindow() != this)
        requestActivate();
      ActivateWhenShown = false;
    }
    QRasterWindow::exposeEvent(e);
  }
  // The pointer leaving the window in one jump (out of it, or from a caption button to far away)
  // reports no move outside: the layer reads where it went, or what it lit last stays lit and
  // its leave tracking never ends.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::WindowStateChange && Fixed && (windowStates() & Qt::WindowFullScreen))
      KeepOwnSizeLater();
    if (e->type() == QEvent::Leave) {
      const QPoint p = QCursor::pos();
      InjectMouseMove(p.x(), p.y());
    }
    return QRasterWindow::event(e);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (!Image.isNull())
      p.drawImage(0, 0, Image);
    else
      p.fillRect(QRect(QPoint(0, 0), size()), Qt::transparent);
  }
  void mouseMoveEvent(QMouseEvent* e) override { Move(e); }
  void mousePressEvent(QMouseEvent* e) override {
    // The keyboard went to another program a moment ago: Qt waits a while for it to come back
    // before it says so, and until then the layer counts the window active, where a press
    // activates nothing. A window manager that gives the keyboard on a click gives none on every
    // click (one with Ctrl held), and none runs at times: the window asks for it itself.
    if (OnX() && !Keyboard && Exposed && IsWindow(FHwnd) && GetActiveWindow() == FHwnd &&
        !(flags() & Qt::WindowDoesNotAcceptFocus))
      requestActivate();
    Move(e);
    if (UINT b = ButtonToVk(e->button())) InjectMouseButton(b, true);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    Move(e);
    if (UINT b = ButtonToVk(e->button())) InjectMouseButton(b, false);
  }
  // Qt reports the second press of a double click before this report: the layer makes its own
  // double click of that press, and a press here would undo what the double click chose.
  void mouseDoubleClickEvent(QMouseEvent* e) override { Move(e); }
  void wheelEvent(QWheelEvent* e) override {
    QPointF g = e->globalPosition();
    InjectMouseMove(static_cast<int>(g.x()), static_cast<int>(g.y()));
    if (int d = e->angleDelta().y()) InjectMouseWheel(d);
  }
  void keyPressEvent(QKeyEvent* e) override { Key(e, true); }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (!e->isAutoRepeat()) Key(e, false);
  }

private:
  template <class T>
  static void Remember(std::vector<T>& list, const T& v) {
    if (list.size() >= 8) list.erase(list.begin());
    list.push_back(v);
  }
  // Whether a report is one of the layer's requests coming back; older ones are taken as passed.
  template <class T>
  static bool Reported(std::vector<T>& list, const T& v) {
    auto it = std::find(list.begin(), list.end(), v);
    if (it == list.end()) return false;
    list.erase(list.begin(), it + 1);
    return true;
  }
  // A window of fixed size refuses full screen (a window manager's chord, a pager) and any other
  // size from outside: learnt, the screen's size would become its fixed size, and the window
  // manager would keep it so when full screen ends.
  void KeepOwnSizeLater() {
    QMetaObject::invokeMethod(this, [this] {
      if (!Fixed || !isVisible()) return;
      if (windowStates() & Qt::WindowFullScreen) setWindowStates(windowStates() & ~Qt::WindowFullScreen);
      if (!Given.isEmpty() && geometry() != Given) {
        if (size() != Given.size()) Request(Given.size());
        if (position() != Given.topLeft()) RequestAt(Given.topLeft());
        setGeometry(Given);
      }
    }, Qt::QueuedConnection);
  }
  static bool OnX() {
    static const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    return x11;
  }
  void Placed(const QPoint& p) {
    if (Reported(RequestedAt, p)) return;
    // nor is the place full screen gave it the window's own
    if (Fixed && (windowStates() & Qt::WindowFullScreen)) return;
    Learn(p.x(), p.y(), 0, 0, SWP_NOSIZE);
  }
  void Learn(int x, int y, int cx, int cy, UINT keep) {
    RECT r;
    if (!IsWindow(FHwnd) || IsIconic(FHwnd) || !IsWindowVisible(FHwnd) || !GetWindowRect(FHwnd, &r)) return;
    // A place or size learnt from outside comes after the layer's requests still awaited: one of
    // them reported later is where the native window stands again (a window manager taking the
    // window into its frame reports where the frame stood first, then the place asked for), not
    // an echo to pass over.
    if (!(keep & SWP_NOMOVE)) RequestedAt.clear();
    if (!(keep & SWP_NOSIZE)) Requested.clear();
    if (((keep & SWP_NOMOVE) || (r.left == x && r.top == y)) &&
        ((keep & SWP_NOSIZE) || (r.right - r.left == cx && r.bottom - r.top == cy)))
      return;
    Learning = true;
    SetWindowPos(FHwnd, nullptr, x, y, cx, cy, keep | SWP_NOZORDER | SWP_NOACTIVATE);
    Learning = false;
    if (IsWindow(FHwnd) && GetWindowRect(FHwnd, &r))
      Given = QRect(r.left, r.top, std::max<int>(1, r.right - r.left), std::max<int>(1, r.bottom - r.top));
  }
  // On X the native modifiers are the core state before the key: bit 1 Caps Lock, bit 4 (Mod2) Num
  // Lock. The lock keys' own events are left out (X turns a lock off on its release); their presses
  // toggle the layer's state, and every other key brings the keyboard's own state back.
  static void ReadLocks(QKeyEvent* e) {
    if (!OnX()) return;
    quint32 mods = e->nativeModifiers();
    InjectKeyToggle(VK_CAPITAL, (mods & 0x2) != 0);
    InjectKeyToggle(VK_NUMLOCK, (mods & 0x10) != 0);
  }
  void Move(QMouseEvent* e) {
    QPointF g = e->globalPosition();
    InjectMouseMove(static_cast<int>(g.x()), static_cast<int>(g.y()));
  }
  void Key(QKeyEvent* e, bool down) {
    UINT vk = KeyToVk(e->key(), e->modifiers());
    if (vk != VK_CAPITAL && vk != VK_NUMLOCK) ReadLocks(e);
    std::string text = down ? e->text().toStdString() : std::string();
    if (vk)
      InjectKey(vk, down, text);
    else if (down && !text.empty())
      InjectText(text);
  }
  HWND FHwnd;
  bool Exposed = false, ActivateWhenShown = false, Keyboard = false;
};

}  // namespace qt_display

using namespace qt_display;

struct TQtDisplay::TImpl {
  std::unique_ptr<QGuiApplication> OwnApp;
  std::map<HWND, std::unique_ptr<TNativeWindow>> Windows;
  QThread* Thread = nullptr;
  HWND Grab = nullptr;
  bool SawActive = false;
  // The keyboard left the program's windows and has not come back yet.
  bool Away = false;
  // The window the layer last asked the desktop to activate, until the desktop reports it.
  HWND Requested = nullptr;
  // A request still on its way: the desktop's reports until then describe an older state.
  bool RequestPending() const { return Requested && IsWindow(Requested) && GetActiveWindow() == Requested; }
  QMetaObject::Connection FocusConn, StateConn;
  // The receiver of the screens' changes; they end with it.
  std::unique_ptr<QObject> ScreenWatch;
  // Whether a window manager runs; when one comes or goes, the minimized windows change hands.
  std::unique_ptr<TWindowManagerWatch> Wm;
  QObject Context;
  bool Resettling = false;
  // The X screen's size as the server has it now, read again after the screens change (empty when
  // not known).
  QSize Root;
  QRect RootRect() {
    if (Root.isEmpty())
      if (xcb_connection_t* c = X11Connection()) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        if (xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, root), nullptr)) {
          Root = QSize(g->width, g->height);
          free(g);
        }
      }
    return QRect(QPoint(0, 0), Root);
  }

  TNativeWindow* Find(HWND h) {
    auto it = Windows.find(h);
    return it == Windows.end() ? nullptr : it->second.get();
  }
};

namespace qt_display {
// The window manager's record of a window, kept by the layer while none runs.
void KeepRecord(TQtDisplay::TImpl* impl, TNativeWindow* w, bool mapped) {
  xcb_connection_t* x = X11Connection();
  if (!x || !w->handle()) return;
  if (impl->Wm->Runs()) {
    w->Recorded = -1;
    return;
  }
  if (w->Recorded == int(mapped)) return;
  w->Recorded = mapped;
  w->OwnRecord = true;
  // what a window manager had iconified is in nobody's hands any more
  w->Iconified = false;
  KeepRecordWithoutWm(x, w, mapped);
  w->RecordSince = xcb_no_operation(x).sequence;
}
}  // namespace qt_display

TQtDisplay::TQtDisplay() : FImpl(std::make_unique<TImpl>()) {
  if (!QGuiApplication::instance()) {
    static int argc = 1;
    static char name[] = "videoconverter";
    static char* argv[] = {name, nullptr};
    // The layer draws at 96 dpi and places windows in the server's pixels: Qt scaling its windows
    // (QT_SCALE_FACTOR, per-screen factors, the desktop's dpi) would put them elsewhere than the
    // layer has them, and each place the server reports, taken back, would move them further.
    // The desktop's settings are kept for the programs the converter starts.
    const char* scaling[] = {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
                             "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_USE_PHYSICAL_DPI"};
    std::vector<std::pair<const char*, std::optional<std::string>>> kept;
    for (const char* name : scaling) {
      const char* v = std::getenv(name);
      kept.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(name);
    }
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    FImpl->OwnApp = std::make_unique<QGuiApplication>(argc, argv);
    for (const auto& [name, v] : kept)
      if (v)
        setenv(name, v->c_str(), 1);
      else
        unsetenv(name);
  }
  FImpl->Thread = QThread::currentThread();
  TImpl* impl = FImpl.get();
  // A window manager that starts takes the layer's caption bars and iconifies them; one that ends
  // leaves what it iconified to the layer's caption bars, or they would stay out of reach.
  FImpl->Wm = std::make_unique<TWindowManagerWatch>([this, impl] {
    if (impl->Resettling) return;
    impl->Resettling = true;
    QTimer::singleShot(0, &impl->Context, [this, impl] {
      impl->Resettling = false;
      std::vector<HWND> minimized;
      for (auto& [h, w] : impl->Windows) {
        w->Recorded = -1;
        w->Held = false;
        if (IsWindow(h) && IsIconic(h) && IsWindowVisible(h))
          minimized.push_back(h);
        else
          KeepRecord(impl, w.get(), w->isVisible());
      }
      for (HWND h : minimized) WindowChanged(h);
      if (!impl->Wm->Runs())
        for (auto& [h, w] : impl->Windows) w->PlaceOnServerAgain();
    });
  }, [impl](xcb_window_t x, uint32_t sequence) {
    // a window the desktop brings back from being iconified is restored in the layer as well
    for (auto& [h, w] : impl->Windows) {
      if (!w->handle() || static_cast<xcb_window_t>(w->winId()) != x) continue;
      const uint32_t state = WmState(x);
      w->Held = state && impl->Wm->Since(sequence);
      // A window manager starting may take the window over before it names itself (fluxbox): its
      // state is written after the layer's record all the same, and the window is in its hands.
      if (w->Held || (state && w->OwnRecord && int32_t(sequence - w->RecordSince) >= 0)) w->OwnRecord = false;
      if (state == kNormalState)
        if (xcb_connection_t* c = X11Connection()) AskToMapAs(c, w.get(), false);
      if (state == kIconicState) {
        w->Iconified = true;
        w->IconifyAsked = false;
      } else if (w->Iconified || (state == kNormalState && w->IconifyAsked &&
                                  int32_t(sequence - w->IconifySequence) >= 0)) {
        w->Iconified = false;
        w->IconifyAsked = false;
        if (state == kNormalState) {
          w->Returning = true;
          QTimer::singleShot(0, &impl->Context, [impl, hwnd = h] {
            if (TNativeWindow* n = impl->Find(hwnd)) n->Returning = false;
            if (IsWindow(hwnd) && IsIconic(hwnd) && IsWindowVisible(hwnd)) NotifyNativeActivate(hwnd, true);
          });
        }
      } else if (state == kNormalState && !w->Returning && !w->IconifyAsked && IsWindow(h) && IsIconic(h) &&
                 IsWindowVisible(h) && impl->Wm->Runs()) {
        // A window manager starting takes a caption bar as a normal window, and one busy starting
        // may pass over the request to iconify it: it is asked again.
        Iconify(x);
        // Where the state is the window manager's, it has the window and answers: a normal state
        // reported after the request is the user bringing the window back.
        if (!w->OwnRecord)
          if (xcb_connection_t* c = X11Connection()) {
            w->IconifyAsked = true;
            w->IconifySequence = xcb_no_operation(c).sequence;
          }
      }
      return;
    }
  });
  FImpl->FocusConn = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, [impl](QWindow* w) {
    for (auto& [h, nw] : impl->Windows)
      if (nw.get() == w) {
        // Keys held while the keyboard was elsewhere: the layer saw none of their moves. A release
        // can go astray without the program ever going inactive too: the window manager closing
        // the focused window of ours (Alt+F4) sends the Alt release to none of them.
        ReadHeldModifiers(impl->Away);
        impl->Away = false;
        if (impl->Requested == h)
          impl->Requested = nullptr;
        else if (impl->RequestPending())
          return;
        // windows the layer keeps inactive do not become active through the desktop either
        if (w->flags() & Qt::WindowDoesNotAcceptFocus) return;
        // A minimized window comes back through the window manager's state or its caption bar,
        // never by the focus alone: the focus may come from before it was minimized, or go where
        // a window manager puts it on iconifying a dialog, to the owner the dialog blocks.
        const HWND modal = IsWindowEnabled(h) ? nullptr : GetWindow(h, GW_ENABLEDPOPUP);
        if (GetActiveWindow() != h && !IsIconic(h) && !(modal && IsIconic(modal))) NotifyNativeActivate(h, true);
        // The layer may hand the activation on (a disabled window to its modal one): the desktop's
        // focus follows, or keys would go to a window the user cannot use.
        if (HWND a = GetActiveWindow(); a && a != h && !IsIconic(a))
          if (TNativeWindow* n = impl->Find(a); n && n->isVisible() && !(n->flags() & Qt::WindowDoesNotAcceptFocus)) {
            impl->Requested = a;
            n->Activate();
          }
        return;
      }
  });
  // A screen resized, added or taken away, or the room panels leave on it changed: the layer hears
  // of it once Qt's screens all show the change.
  FImpl->ScreenWatch = std::make_unique<QObject>();
  QObject* watch = FImpl->ScreenWatch.get();
  auto changed = [this] {
    FImpl->Root = QSize();
    if (GetDisplay() == this) NotifyDisplayChange();
  };
  auto follow = [watch, changed](QScreen* s) {
    QObject::connect(s, &QScreen::geometryChanged, watch, changed, Qt::QueuedConnection);
    QObject::connect(s, &QScreen::availableGeometryChanged, watch, changed, Qt::QueuedConnection);
  };
  for (QScreen* s : QGuiApplication::screens()) follow(s);
  QObject::connect(qApp, &QGuiApplication::screenAdded, watch, [follow, changed, watch](QScreen* s) {
    follow(s);
    QMetaObject::invokeMethod(watch, changed, Qt::QueuedConnection);
  });
  QObject::connect(qApp, &QGuiApplication::screenRemoved, watch, changed, Qt::QueuedConnection);
  QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, watch, changed, Qt::QueuedConnection);
  // only a desktop that gave the application the focus can take it away again
  FImpl->StateConn = QObject::connect(qApp, &QGuiApplication::applicationStateChanged, [impl](Qt::ApplicationState s) {
    if (s == Qt::ApplicationActive) impl->SawActive = true;
    if (s != Qt::ApplicationInactive || !impl->SawActive) return;
    // The keyboard went elsewhere (a window manager's chord, another program): the releases of
    // the keys held now go there too.
    if (!impl->Away) {
      impl->Away = true;
      InjectHeldModifiers(false, false, false);
    }
    // Focus passing between two of our windows leaves the desktop without one for a moment.
    if (impl->RequestPending()) {
      impl->Requested = nullptr;
      return;
    }
    NotifyNativeActivate(nullptr, false);
  });
}

TQtDisplay::~TQtDisplay() {
  QObject::disconnect(FImpl->FocusConn);
  QObject::disconnect(FImpl->StateConn);
  FImpl->ScreenWatch.reset();
  if (GetDisplay() == this) SetDisplay(nullptr);
  FImpl->Windows.clear();
}

bool TQtDisplay::HasScreen() {
  QString p = QGuiApplication::platformName();
  return !p.isEmpty() && p != "offscreen" && p != "minimal";
}

void* TQtDisplay::NativeWindow(HWND hwnd) const { return FImpl->Find(hwnd); }

std::string TQtDisplay::DesktopType(HWND hwnd) const {
  TNativeWindow* w = FImpl->Find(hwnd);
  return w ? w->TypeAtom : std::string();
}

uint32_t TQtDisplay::PicturePixel(HWND hwnd, int x, int y) const {
  TNativeWindow* w = FImpl->Find(hwnd);
  if (!w || !w->Image.valid(x, y)) return 0;
  return static_cast<uint32_t>(w->Image.pixel(x, y)) & 0xFFFFFFu;
}

std::vector<TDisplayMonitor> TQtDisplay::Monitors() {
  std::vector<TDisplayMonitor> out;
  QList<QScreen*> screens = QGuiApplication::screens();
  QScreen* primary = QGuiApplication::primaryScreen();
  // Monitors set by hand stay as they were when the screen shrinks (xrandr --fb): only the part
  // on the screen is a place for windows.
  const QRect screen = FImpl->RootRect();
  auto add = [&](QScreen* s) {
    QRect g = s->geometry(), a = s->availableGeometry();
    if (!screen.isEmpty()) {
      g &= screen;
      a &= g;
      if (g.isEmpty()) return;
      if (a.isEmpty()) a = g;
    }
    out.push_back(TDisplayMonitor{RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()},
                                  RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()}});
  };
  if (primary) add(primary);
  for (QScreen* s : screens)
    if (s != primary) add(s);
  if (out.empty() && !screen.isEmpty()) {
    const RECT r{0, 0, screen.width(), screen.height()};
    out.push_back(TDisplayMonitor{r, r});
  }
  // Monitors set by hand (xrandr --setmonitor) that leave the screen's output to none keep the
  // server's own monitor of that output beside them, covering them: a monitor the others cover
  // whole, the largest first, is no place of its own.
  auto region = [](const RECT& r) { return QRegion(r.left, r.top, r.right - r.left, r.bottom - r.top); };
  std::vector<size_t> order(out.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto area = [&](size_t i) {
    return static_cast<long long>(out[i].Bounds.right - out[i].Bounds.left) * (out[i].Bounds.bottom - out[i].Bounds.top);
  };
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return area(a) > area(b); });
  std::vector<bool> gone(out.size(), false);
  for (size_t i : order) {
    QRegion others;
    for (size_t j = 0; j < out.size(); ++j)
      if (j != i && !gone[j]) others += region(out[j].Bounds);
    gone[i] = region(out[i].Bounds).subtracted(others).isEmpty();
  }
  std::vector<TDisplayMonitor> kept;
  for (size_t i = 0; i < out.size(); ++i)
    if (!gone[i]) kept.push_back(out[i]);
  return kept;
}

void TQtDisplay::WindowCreated(HWND hwnd) {
  if (FImpl->Find(hwnd)) return;
  FImpl->Windows[hwnd] = std::make_unique<TNativeWindow>(hwnd);
  WindowChanged(hwnd);
}

void TQtDisplay::WindowDestroyed(HWND hwnd) {
  if (FImpl->Grab == hwnd) FImpl->Grab = nullptr;
  FImpl->Windows.erase(hwnd);
}

void TQtDisplay::WindowChanged(HWND hwnd) {
  TNativeWindow* w = FImpl->Find(hwnd);
  if (!w || !IsWindow(hwnd)) return;
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  DWORD ex = static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE));
  Qt::WindowFlags flags = Qt::FramelessWindowHint;
  HWND owner = GetWindow(hwnd, GW_OWNER);
  bool popup = (style & WS_POPUP) && owner;
  // A hidden owner (the application's own window) is no window the desktop could tie this one to.
  bool ownerShown = owner && IsWindowVisible(owner);
  // A captioned window shown while the window it belongs to is disabled is modal: the window
  // manager keeps it above the window it blocks, which is its owner or, for one owned by the
  // application's hidden window, the topmost window it disabled. It is a dialog to the desktop.
  UINT type = GetWindowDesktopType(hwnd);
  TNativeWindow* blocked = nullptr;
  if ((style & WS_CAPTION) == WS_CAPTION && !(ex & WS_EX_TOOLWINDOW) && !PopupKind(type) && owner &&
      IsWindowEnabled(hwnd)) {
    if (ownerShown && !IsWindowEnabled(owner))
      blocked = FImpl->Find(owner);
    else if (!ownerShown)
      for (HWND h = GetTopWindow(nullptr); h && !blocked; h = GetWindow(h, GW_HWNDNEXT))
        if (h != hwnd && IsWindowVisible(h) && !IsWindowEnabled(h)) blocked = FImpl->Find(h);
  }
  const bool modal = blocked != nullptr;
  // Tied to a window the window manager has iconified (a batch's progress window minimized, by the
  // program or by the window manager, when its final box comes), a window manager may keep the
  // modal window down with it, behind the program's other windows: it is tied to the first owner
  // in sight, or to none.
  TNativeWindow* tied = blocked;
  while (tied && (IsIconic(tied->Hwnd()) || tied->Iconified)) {
    HWND up = GetWindow(tied->Hwnd(), GW_OWNER);
    tied = up && IsWindowVisible(up) ? FImpl->Find(up) : nullptr;
  }
  if (modal && type == WDT_UTILITY) type = WDT_DIALOG;
  if (type == WDT_DIALOG)
    flags |= Qt::Dialog;
  else if (type == WDT_NORMAL)
    flags |= Qt::Window;
  else
    flags |= Qt::Tool;  // the X type is written below
  // Menus, lists, hints and drag images are the window manager's to handle where it knows their
  // type; where it does not, they bypass it and stay where the layer puts them.
  xcb_connection_t* x = X11Connection();
  const char* typeAtom = DesktopTypeAtom(type);
  if (w->TypeAtom != typeAtom) {
    w->TypeAtom = typeAtom;
    w->TypeWritten = false;
    w->Bypass = type >= WDT_POPUPMENU && x && FImpl->Wm->Runs() && !WindowManagerSupports(x, Atom(x, typeAtom));
  }
  if (w->Bypass) flags |= Qt::BypassWindowManagerHint;
  if (ex & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  // A desktop window manager's own window menu (its Alt+Space) offers only what the window's
  // border icons allow: no maximize without the box.
  const bool tool = (flags & Qt::WindowType_Mask) == Qt::Tool;
  if (!tool && (style & WS_SYSMENU)) {
    flags |= Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  }
  // windows the layer keeps inactive never take the focus from the desktop; nor does a child
  // window made top-level (a drop-down), which is never activated
  if ((ex & WS_EX_NOACTIVATE) || (style & WS_CHILD) || (popup && GetActiveWindow() != hwnd))
    flags |= Qt::WindowDoesNotAcceptFocus;
  if (w->flags() != flags) {
    w->setFlags(flags);
    w->TypeWritten = false;  // Qt writes its own type with the flags
  }
  // A window whose owner went (a bar window detached from its form) is tied to none any more.
  TNativeWindow* o = modal ? tied : (ownerShown || popup) ? FImpl->Find(owner) : nullptr;
  if (w->transientParent() != o) w->setTransientParent(o);
  // The icon: the window's own, or else that of the first owner with one. Windows with neither
  // (lists and hints owned by nobody) show the program's: the icon an unowned window carries
  // (the application's own hidden window).
  HICON big = nullptr, small = nullptr;
  for (HWND h = hwnd; h && !big && !small; h = GetWindow(h, GW_OWNER)) {
    big = reinterpret_cast<HICON>(SendMessage(h, WM_GETICON, ICON_BIG, 0));
    small = reinterpret_cast<HICON>(SendMessage(h, WM_GETICON, ICON_SMALL, 0));
  }
  if (big != w->IconBig || small != w->IconSmall) {
    w->IconBig = big;
    w->IconSmall = small;
    QIcon icon;
    for (HICON i : {small, big})
      if (QImage img = IconImage(i); !img.isNull()) icon.addPixmap(QPixmap::fromImage(img));
    w->setIcon(icon);
    if (!owner && !icon.isNull()) QGuiApplication::setWindowIcon(icon);
  }
  // the title a task bar shows is the window's text
  char text[512] = {};
  GetWindowText(hwnd, text, sizeof text);
  QString title = QString::fromUtf8(text);
  if (w->title() != title) w->setTitle(title);
  // A minimized window: the desktop's window manager iconifies it and keeps it on offer; without
  // one the layer's caption bar stands in, shown where the layer placed it.
  bool iconic = IsIconic(hwnd) && IsWindowVisible(hwnd);
  bool iconify = iconic && FImpl->Wm->Runs();
  RECT r;
  GetWindowRect(hwnd, &r);
  QRect g(r.left, r.top, std::max<int>(1, r.right - r.left), std::max<int>(1, r.bottom - r.top));
  // Nor sizing without a sizing border, nor maximizing without the box: such a window's size is
  // fixed for the window manager, which then offers neither (the layer sizes it itself, the limits
  // are opened for that first). A window manager's maximize would leave the window the size of
  // the screen, kept as its own also when it is shown again.
  static const QSize kNoSizeLimit((1 << 24) - 1, (1 << 24) - 1);  // a QWindow's own default
  const bool fixed = (style & WS_SYSMENU) && !tool && (!(style & WS_THICKFRAME) || !(style & WS_MAXIMIZEBOX));
  // The native window is put at a place and size of the layer's: the limits are opened first, and
  // what the window manager is asked for is noted, so its answer is not taken for its own move.
  auto place = [&](const QRect& to) {
    if (w->minimumSize() != QSize(0, 0) || w->maximumSize() != kNoSizeLimit) {
      w->setMinimumSize(QSize(0, 0));
      w->setMaximumSize(kNoSizeLimit);
    }
    if (w->geometry().size() != to.size()) w->Request(to.size());
    if (w->geometry().topLeft() != to.topLeft()) w->RequestAt(to.topLeft());
    w->setGeometry(to);
  };
  // While the layer keeps the place and size it last gave or learnt, another one on the native
  // window is the desktop's (a window manager's move ending) with its report still on the way:
  // it is learnt when the report comes, never undone.
  // A window the window manager holds maximized or full screen learns its size and its place one
  // report at a time: handing the half-learnt geometry back would make Qt take the state away.
  const bool held = w->Learning && (w->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen));
  if (!iconify && !held && w->geometry() != g && (g != w->Given || !w->isVisible())) place(g);
  if (!iconify) w->Given = g;
  w->Fixed = fixed;
  if (!iconify && fixed && (w->minimumSize() != g.size() || w->maximumSize() != g.size())) {
    w->setMaximumSize(g.size());
    w->setMinimumSize(g.size());
  } else if (!fixed && (w->minimumSize() != QSize(0, 0) || w->maximumSize() != kNoSizeLimit)) {
    w->setMinimumSize(QSize(0, 0));
    w->setMaximumSize(kNoSizeLimit);
  }
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  if (GetWindowRgn(hwnd, rgn) != ERROR) {
    QRegion mask;
    DWORD size = GetRegionData(rgn, 0, nullptr);
    std::vector<BYTE> buf(size);
    auto* data = reinterpret_cast<RGNDATA*>(buf.data());
    if (size && GetRegionData(rgn, size, data)) {
      const RECT* rects = reinterpret_cast<const RECT*>(data->Buffer);
      for (DWORD i = 0; i < data->rdh.nCount; ++i)
        mask += QRect(rects[i].left, rects[i].top, rects[i].right - rects[i].left, rects[i].bottom - rects[i].top);
    }
    // Qt takes an empty mask for no mask at all: a window whose region is empty would show whole.
    // One pixel outside the window shows nothing of it.
    if (mask.isEmpty()) mask = QRegion(-1, -1, 1, 1);
    w->setMask(mask);
  } else if (!w->mask().isEmpty()) {
    w->setMask(QRegion());
  }
  DeleteObject(rgn);
  BYTE alpha = 255;
  DWORD lf = 0;
  if ((ex & WS_EX_LAYERED) && GetLayeredWindowAttributes(hwnd, nullptr, &alpha, &lf) && (lf & LWA_ALPHA))
    w->setOpacity(alpha / 255.0);
  else
    w->setOpacity(1.0);
  bool visible = IsWindowVisible(hwnd);
  // The type goes onto the native window before the window manager first sees it mapped.
  if (x && !w->TypeWritten && (visible || w->handle())) {
    w->create();
    xcb_atom_t a = Atom(x, typeAtom);
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(w->winId()),
                        Atom(x, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &a);
    xcb_flush(x);
    w->TypeWritten = true;
  }
  // The window manager reads the modal state when the window is mapped.
  if (x && visible && !w->isVisible() && w->handle()) SetNetState(x, w, "_NET_WM_STATE_MODAL", modal);
  // A window hidden while iconified still counts as minimized to Qt: shown again minimized, it is
  // mapped iconic all the same, or it would stay withdrawn, in nobody's reach.
  if (iconify) {
    // The window manager brings the window back where its native window stands when it iconifies
    // it: at the place the window is restored to, not where the layer's caption bar stood before
    // a window manager started (some put it back there, under their own bars).
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    if (!(w->windowStates() & Qt::WindowMinimized) && GetWindowPlacement(hwnd, &wp)) {
      const RECT& n = wp.rcNormalPosition;
      const QRect normal(n.left, n.top, std::max<int>(1, n.right - n.left), std::max<int>(1, n.bottom - n.top));
      if (w->geometry() != normal) {
        place(normal);
        w->Given = normal;
      }
    }
    if (x && !w->isVisible() && w->handle()) AskToMapAs(x, w, true);
    if (!(w->windowStates() & Qt::WindowMinimized) || !w->isVisible()) {
      // A request already waiting keeps waiting from when it was made: the window manager may have
      // answered it meanwhile (iconic, or normal again once the user brought the window back), and
      // the state read now is news the program has not read yet.
      const bool waiting = w->IconifyAsked && x && w->isVisible() && w->handle();
      // (a window manager still taking the window over writes its state after the request)
      w->IconifyAsked = waiting || (x && w->isVisible() && w->handle() &&
                                    (w->Held || (!w->OwnRecord && WmState(static_cast<xcb_window_t>(w->winId())) == kNormalState)));
      w->showMinimized();
      // a request after Qt's: the server's reports that name it or a later one came after the request
      if (w->IconifyAsked && !waiting) w->IconifySequence = xcb_no_operation(x).sequence;
    }
    return;
  }
  if (visible && (!w->isVisible() || (w->windowStates() & Qt::WindowMinimized))) {
    if (x && !w->isVisible() && w->handle()) AskToMapAs(x, w, false);
    w->Iconified = w->IconifyAsked = false;
    w->showNormal();
  } else if (!visible && w->isVisible()) {
    // the window manager lets go of a window hidden while iconified: no news of the user's
    w->Iconified = w->IconifyAsked = false;
    w->hide();
  }
  KeepRecord(FImpl.get(), w, visible);
  // Qt's focus window may be old news while the desktop's focus goes to another window the layer
  // asked for: the window active now asks for it all the same.
  if (visible && GetActiveWindow() == hwnd && !(flags & Qt::WindowDoesNotAcceptFocus) &&
      (QGuiApplication::focusWindow() != w || (FImpl->Requested && FImpl->Requested != hwnd))) {
    FImpl->Requested = hwnd;
    w->Activate();
  }
  if (visible) w->raise();
}

void TQtDisplay::Present(HWND hwnd, const TSurface& pixels, const RECT& dirty) {
  TNativeWindow* w = FImpl->Find(hwnd);
  if (!w) return;
  QRect changed(dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top);
  changed &= QRect(0, 0, pixels.Width(), pixels.Height());
  if (w->Image.size() != QSize(pixels.Width(), pixels.Height())) {
    // the layer's pixels are premultiplied BGRA, which is Qt's premultiplied ARGB in memory
    QImage view(reinterpret_cast<const uchar*>(pixels.Row(0)), pixels.Width(), pixels.Height(),
                static_cast<qsizetype>(pixels.Stride()) * 4, QImage::Format_ARGB32_Premultiplied);
    w->Image = view.copy();
    w->update();
    return;
  }
  // the rest of the picture is as the last hand-over left it
  for (int y = changed.top(); y <= changed.bottom(); ++y)
    std::memcpy(w->Image.scanLine(y) + changed.left() * 4, pixels.Row(y) + changed.left(),
                static_cast<size_t>(changed.width()) * 4);
  w->update(changed);
}

void TQtDisplay::CaptureChanged(HWND hwnd) {
  HWND top = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
  if (FImpl->Grab == top) return;
  if (TNativeWindow* old = FImpl->Find(FImpl->Grab)) old->setMouseGrabEnabled(false);
  FImpl->Grab = top;
  if (TNativeWindow* w = FImpl->Find(top)) w->setMouseGrabEnabled(true);
}

namespace qt_display {
// A cursor with a picture of its own (a resource cursor) as a Qt cursor.
bool PictureCursor(HCURSOR cursor, QCursor& out) {
  ICONINFO ii{};
  if (!cursor || !GetIconInfo(cursor, &ii)) return false;
  TRasterImage color, mask;
  bool ok = ii.hbmColor && ImageFromBitmap(ii.hbmColor, color) && ImageFromBitmap(ii.hbmMask, mask) &&
            mask.Width == color.Width && mask.Height >= color.Height;
  if (ok) {
    QImage img(color.Width, color.Height, QImage::Format_ARGB32);
    for (int y = 0; y < color.Height; ++y)
      for (int x = 0; x < color.Width; ++x) {
        bool clear = (mask.At(x, y) & 0xFFFFFF) != 0;
        img.setPixel(x, y, clear ? 0u : (color.At(x, y) | 0xFF000000u));
      }
    out = QCursor(QPixmap::fromImage(img), static_cast<int>(ii.xHotspot), static_cast<int>(ii.yHotspot));
  }
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  return ok;
}
}  // namespace qt_display

void TQtDisplay::CursorChanged(HCURSOR cursor) {
  std::string name = CursorName(cursor);
  QCursor c(CursorShape(name));
  long id = name.size() > 1 && name[0] == '#' ? std::strtol(name.c_str() + 1, nullptr, 10) : 0;
  if (!name.empty() && (id < 32512 || id > 32651)) PictureCursor(cursor, c);
  for (auto& [h, w] : FImpl->Windows) w->setCursor(c);
}

void TQtDisplay::SetCursorPos(POINT pt) { QCursor::setPos(pt.x, pt.y); }

bool TQtDisplay::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  return true;
}

std::string TQtDisplay::ClipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }

// The desktop exchanges pictures as images; a packed DIB is a BMP file without its 14-byte file
// header, so the header is put in front for Qt's reader and taken off what its writer gives.
bool TQtDisplay::SetClipboardDib(const std::vector<uint8_t>& dib) {
  const std::vector<uint8_t> file = BmpFileFromPackedDib(dib);
  QImage image;
  if (file.empty() || !image.loadFromData(file.data(), int(file.size()), "BMP")) return false;
  QGuiApplication::clipboard()->setImage(image);
  return true;
}

std::vector<uint8_t> TQtDisplay::ClipboardDib() {
  QImage image = QGuiApplication::clipboard()->image();
  if (image.isNull()) return {};
  QByteArray file;
  QBuffer buffer(&file);
  buffer.open(QIODevice::WriteOnly);
  if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP")) return {};
  return PackedDibFromBmpFile(std::vector<uint8_t>(file.begin(), file.end()));
}

bool TQtDisplay::ProcessEvents(DWORD timeoutMs) {
  if (QThread::currentThread() != FImpl->Thread) return false;
  if (timeoutMs == 0) {
    QCoreApplication::processEvents();
    return true;
  }
  QTimer timer;
  if (timeoutMs != INFINITE) {
    timer.setSingleShot(true);
    timer.start(static_cast<int>(std::min<DWORD>(timeoutMs, 0x7FFFFFFF)));
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  return true;
}

void TQtDisplay::Wake() {
  if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(FImpl->Thread)) d->wakeUp();
}
