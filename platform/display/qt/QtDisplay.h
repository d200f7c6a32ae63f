// The desktop display: every top-level window of the layer is a frameless Qt window at its screen
// position, showing the pixels the layer composed; Qt's input becomes the layer's input. Runs on the
// window thread; with QT_QPA_PLATFORM=offscreen it needs no display.
#pragma once

#include "UserDisplay.h"

#include <cstdint>
#include <memory>
#include <string>

class TQtDisplay : public TDisplay {
public:
  TQtDisplay();
  ~TQtDisplay() override;

  std::vector<TDisplayMonitor> Monitors() override;
  void WindowCreated(HWND hwnd) override;
  void WindowDestroyed(HWND hwnd) override;
  void WindowChanged(HWND hwnd) override;
  void Present(HWND hwnd, const TSurface& pixels, const RECT& dirty) override;
  void CaptureChanged(HWND hwnd) override;
  void CursorChanged(HCURSOR cursor) override;
  void SetCursorPos(POINT pt) override;
  bool SetClipboardText(const std::string& text) override;
  std::string ClipboardText() override;
  bool SetClipboardDib(const std::vector<uint8_t>& dib) override;
  std::vector<uint8_t> ClipboardDib() override;
  bool ProcessEvents(DWORD timeoutMs) override;
  void Wake() override;

  // The native window of a layer window (a QWindow*), for tests and embedding; null if none.
  void* NativeWindow(HWND hwnd) const;
  // The X window type the native window carries ("_NET_WM_WINDOW_TYPE_..."), empty if none.
  std::string DesktopType(HWND hwnd) const;
  // A pixel of the picture the native window shows, 0x00RRGGBB (0 outside it or before any).
  uint32_t PicturePixel(HWND hwnd, int x, int y) const;
  // Whether a display is there to show windows on (not the offscreen platform).
  static bool HasScreen();

  struct TImpl;

private:
  std::unique_ptr<TImpl> FImpl;
};
