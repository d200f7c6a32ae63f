// The window manager's side of the display back ends: the interface a back end implements, the calls
// through which it feeds input and activation into the layer, and the clock the layer runs on.
#pragma once

#include "WinUser.h"

#include <string>
#include <vector>

class TSurface;

struct TDisplayMonitor {
  RECT Bounds;
  RECT WorkArea;
};

// What the window manager asks of a display. Every call comes from the window thread.
class TDisplay {
public:
  virtual ~TDisplay() = default;
  // Monitors, the primary one first.
  virtual std::vector<TDisplayMonitor> Monitors() = 0;
  // A top-level window (not a message-only one) came into being, changed or went away. `Present`
  // hands over the window's composed pixels: the whole surface, of which only `dirty` (window
  // coordinates) changed since the last hand-over. A back end that keeps a copy takes that part
  // only, and the whole picture when its copy does not match the surface's size.
  virtual void WindowCreated(HWND hwnd) { (void)hwnd; }
  virtual void WindowDestroyed(HWND hwnd) { (void)hwnd; }
  virtual void WindowChanged(HWND hwnd) { (void)hwnd; }  // position, size, visibility, z-order, style
  virtual void Present(HWND hwnd, const TSurface& pixels, const RECT& dirty) {
    (void)hwnd, (void)pixels, (void)dirty;
  }
  // The layer's capture: while set, every mouse event of the desktop belongs to the application.
  virtual void CaptureChanged(HWND hwnd) { (void)hwnd; }
  virtual void CursorChanged(HCURSOR cursor) { (void)cursor; }
  virtual void SetCursorPos(POINT pt) { (void)pt; }
  virtual bool SetClipboardText(const std::string& text) {
    FClipboard = text;
    FClipboardDib.clear();
    return true;
  }
  virtual std::string ClipboardText() { return FClipboard; }
  // The clipboard's picture as a packed DIB (see SetClipboardDib); empty when it holds none.
  virtual bool SetClipboardDib(const std::vector<uint8_t>& dib) {
    FClipboardDib = dib;
    FClipboard.clear();
    return true;
  }
  virtual std::vector<uint8_t> ClipboardDib() { return FClipboardDib; }
  virtual void Beep() {}
  // Whether a layered window's own per-pixel alpha is mixed with what lies under it on the screen.
  virtual bool ShowsPixelAlpha() { return false; }
  // Native events: a back end with an event loop of its own processes it here, waiting at most
  // `timeoutMs` (INFINITE: until Wake). Answer false to let the layer wait on its own queue.
  virtual bool ProcessEvents(DWORD timeoutMs) {
    (void)timeoutMs;
    return false;
  }
  // Called from any thread when the window thread's queue got work while it may be waiting in
  // ProcessEvents.
  virtual void Wake() {}

private:
  std::string FClipboard;
  std::vector<uint8_t> FClipboardDib;
};

// Installs the display (null: none; windows then live in memory only). The layer does not own it.
void SetDisplay(TDisplay* display);
TDisplay* GetDisplay();

// Input from the display, in screen coordinates; thread-safe. They queue raw input for the window
// thread, which turns it into messages when it reads its queue.
void InjectMouseMove(int x, int y);
// button: VK_LBUTTON, VK_RBUTTON or VK_MBUTTON.
void InjectMouseButton(UINT button, bool down);
void InjectMouseWheel(int delta);
// A key; `text` is what the key types (UTF-8), if the back end knows it better than the layer.
void InjectKey(UINT vk, bool down, const std::string& text = std::string());
// The toggle state of a lock key (VK_CAPITAL, VK_NUMLOCK, VK_SCROLL, VK_INSERT) as the keyboard has
// it, without a key message: read by GetKeyState once the window thread read its queue up to here.
void InjectKeyToggle(UINT vk, bool on);
// Typed text without keys (input methods): WM_CHAR for each byte.
void InjectText(const std::string& utf8);
// The keyboard went to another program, or came back with these modifiers held (as the desktop
// reports them): every other key the layer saw go down is up, without a key message, since their
// releases went elsewhere. Read by GetKeyState once the window thread read its queue up to here.
void InjectHeldModifiers(bool shift, bool control, bool alt);
// The desktop gave the application's window `hwnd` the focus, or took it away from the application.
void NotifyNativeActivate(HWND hwnd, bool active);
// The desktop's screens or their work areas changed (a screen resized, came or went, a panel took
// room): the layer reads them afresh, tells every top-level window (WM_DISPLAYCHANGE for screens,
// WM_SETTINGCHANGE with SPI_SETWORKAREA for work areas) and brings the windows shown that now lie
// mostly off the work area back onto it; a maximized window takes the new work area.
void NotifyDisplayChange();

// The layer's clock: real milliseconds by default. A driven clock stands still until advanced;
// advancing wakes waiting loops so that due timers fire.
void UseDrivenClock(bool driven);
void AdvanceClock(DWORD ms);

// What a cursor handle stands for: "#<id>" for a standard cursor (IDC_ARROW is "#32512"), the
// resource name otherwise; empty for an unknown handle.
std::string CursorName(HCURSOR cursor);

// A composed top-level window: its pixels (null before the first paint).
const TSurface* GetWindowSurface(HWND hwnd);
