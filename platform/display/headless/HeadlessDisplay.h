// A display in memory: a fixed screen, top-level windows kept as surfaces, input injected by the
// caller and the screen composed on demand for reading pixels.
#pragma once

#include "UserDisplay.h"

#include <map>

class THeadlessDisplay : public TDisplay {
public:
  explicit THeadlessDisplay(RECT screen = {0, 0, 1024, 768}, RECT workArea = {0, 0, 1024, 728});
  ~THeadlessDisplay() override;

  std::vector<TDisplayMonitor> Monitors() override;
  // The work area changes as when a panel of the desktop moves; windows are not told.
  void SetWorkArea(const RECT& Work) { FWork = Work; }
  // The screen takes another size, as when its resolution is set; windows are not told.
  void SetScreen(const RECT& Bounds, const RECT& Work) {
    FScreen = Bounds;
    FWork = Work;
  }
  // More screens beside the first (the primary one), as when a monitor is plugged in; none
  // removes them all again. Windows are not told.
  void AddScreen(const RECT& Bounds, const RECT& Work) { FMoreScreens.push_back(TDisplayMonitor{Bounds, Work}); }
  void RemoveMoreScreens() { FMoreScreens.clear(); }
  void Present(HWND hwnd, const TSurface& pixels, const RECT& dirty) override;
  void WindowDestroyed(HWND hwnd) override;
  void Beep() override { ++FBeeps; }
  // ScreenPixel mixes a layered window's own alpha with what lies under it.
  bool ShowsPixelAlpha() override { return true; }

  // Input, in screen coordinates.
  void MoveMouse(int x, int y);
  void Press(UINT button = VK_LBUTTON);
  void Release(UINT button = VK_LBUTTON);
  void Click(int x, int y, UINT button = VK_LBUTTON);
  // Presses at `from`, moves in `steps` even steps to `to` and releases there.
  void Drag(POINT from, POINT to, int steps = 4, UINT button = VK_LBUTTON);
  void Wheel(int delta);
  void KeyDown(UINT vk, const std::string& text = std::string());
  void KeyUp(UINT vk);
  void Key(UINT vk, const std::string& text = std::string());
  void Type(const std::string& text);
  // The keyboard's lock lamps: Caps Lock, Num Lock, Scroll Lock, or the Insert mode.
  void SetKeyToggled(UINT vk, bool on) { InjectKeyToggle(vk, on); }

  // The screen as the user sees it: visible top-level windows bottom to top, their regions and
  // constant alpha applied. 0x00RRGGBB.
  uint32_t ScreenPixel(int x, int y) const;
  int PresentCount(HWND hwnd) const;
  // The changed part of the window the last hand-over named (window coordinates; empty before any).
  RECT LastPresent(HWND hwnd) const;
  int Beeps() const { return FBeeps; }

private:
  RECT FScreen, FWork;
  std::vector<TDisplayMonitor> FMoreScreens;
  struct TPresents {
    int Count = 0;
    RECT Last{};
  };
  std::map<HWND, TPresents> FPresents;
  int FBeeps = 0;
};
