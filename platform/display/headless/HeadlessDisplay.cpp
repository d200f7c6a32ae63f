/*
 * Acts as a display without a screen: it counts presents per window, turns mouse and keyboard
 * calls into injected input, and works out a screen pixel on request. Present keeps only the count
 * and the last dirty rectangle, so ScreenPixel composes from the windows' current surfaces, not
 * from what was presented. A window's record lasts until WindowDestroyed.
 */
#include "HeadlessDisplay.h"

#include "Gdi.h"

#include <algorithm>

THeadlessDisplay::THeadlessDisplay(RECT screen, RECT workArea) : FScreen(screen), FWork(workArea) {}

THeadlessDisplay::~THeadlessDisplay() {
  // Only the display still in use is cleared, so destroying an older one leaves its successor set.
  if (GetDisplay() == this) SetDisplay(nullptr);
}

std::vector<TDisplayMonitor> THeadlessDisplay::Monitors() {
  std::vector<TDisplayMonitor> m{TDisplayMonitor{FScreen, FWork}};
  m.insert(m.end(), FMoreScreens.begin(), FMoreScreens.end());
  return m;
}

void THeadlessDisplay::Present(HWND hwnd, const TSurface&, const RECT& dirty) {
  // The first present creates the record; the queries below use find, so asking about an unknown
  // window adds none.
  TPresents& p = FPresents[hwnd];
  ++p.Count;
  p.Last = dirty;
}

void THeadlessDisplay::WindowDestroyed(HWND hwnd) { FPresents.erase(hwnd); }

int THeadlessDisplay::PresentCount(HWND hwnd) const {
  auto it = FPresents.find(hwnd);
  return it == FPresents.end() ? 0 : it->second.Count;
}

RECT THeadlessDisplay::LastPresent(HWND hwnd) const {
  auto it = FPresents.find(hwnd);
  return it == FPresents.end() ? RECT{0, 0, 0, 0} : it->second.Last;
}

void THeadlessDisplay::MoveMouse(int x, int y) { InjectMouseMove(x, y); }
void THeadlessDisplay::Press(UINT button) { InjectMouseButton(button, true); }
void THeadlessDisplay::Release(UINT button) { InjectMouseButton(button, false); }

void THeadlessDisplay::Click(int x, int y, UINT button) {
  MoveMouse(x, y);
  Press(button);
  Release(button);
}

void THeadlessDisplay::Drag(POINT from, POINT to, int steps, UINT button) {
  MoveMouse(from.x, from.y);
  Press(button);
  // At least one step avoids dividing by zero, and the last lands exactly on the target: 0 to 10
  // in 3 steps gives 3, 6, 10.
  steps = steps < 1 ? 1 : steps;
  for (int i = 1; i <= steps; ++i)
    MoveMouse(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
  Release(button);
}

void THeadlessDisplay::Wheel(int delta) { InjectMouseWheel(delta); }
void THeadlessDisplay::KeyDown(UINT vk, const std::string& text) { InjectKey(vk, true, text); }
void THeadlessDisplay::KeyUp(UINT vk) { InjectKey(vk, false); }
void THeadlessDisplay::Key(UINT vk, const std::string& text) {
  KeyDown(vk, text);
  KeyUp(vk);
}
void THeadlessDisplay::Type(const std::string& text) { InjectText(text); }

uint32_t THeadlessDisplay::ScreenPixel(int x, int y) const {
  // the top-most visible window holding the point decides; layered alpha blends over the rest
  std::vector<HWND> stack;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) stack.push_back(h);
  // Stays 0 when no window covers the point.
  uint32_t out = 0;
  // The stack was filled from the top down, so it is walked backwards: each window covers or
  // blends over those beneath.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    HWND h = *it;
    if (!IsWindowVisible(h)) continue;
    RECT r;
    GetWindowRect(h, &r);
    POINT p{x, y};
    if (!PtInRect(&r, p)) continue;
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    // ERROR means the window has no region, so its whole rectangle counts. Regions are relative to
    // the window's corner.
    bool inside = GetWindowRgn(h, rgn) == ERROR || PtInRegion(rgn, x - r.left, y - r.top);
    DeleteObject(rgn);
    if (!inside) continue;
    const TSurface* s = GetWindowSurface(h);
    if (!s || x - r.left >= s->Width() || y - r.top >= s->Height()) continue;
    const uint32_t raw = s->Pixel(x - r.left, y - r.top);
    uint32_t px = raw & 0xFFFFFF;
    BYTE alpha = 255;
    DWORD flags = 0;
    const bool layered = (GetWindowLong(h, GWL_EXSTYLE) & WS_EX_LAYERED) &&
                         GetLayeredWindowAttributes(h, nullptr, &alpha, &flags);
    if (layered && LayeredWindowHasPixelAlpha(h)) {
      // premultiplied: the pixel's colour is taken whole, what lies under it by what its alpha leaves
      const uint32_t cover = ((raw >> 24) * alpha + 127) / 255;
      // With alpha 255, colour 100 at pixel alpha 128 over 200 gives (25500 + 200 * 127 + 127) /
      // 255 = 200. The cap stops a colour larger than its alpha from spilling into the next
      // channel.
      uint32_t blended = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        uint32_t a = (px >> shift) & 0xFF, b = (out >> shift) & 0xFF;
        blended |= std::min<uint32_t>(255, (a * alpha + b * (255 - cover) + 127) / 255) << shift;
      }
      px = blended;
    } else if (layered && (flags & LWA_ALPHA)) {
      // One alpha serves the whole window: 200 over 100 at 128 gives 150, with 127 added for
      // rounding.
      uint32_t blended = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        uint32_t a = (px >> shift) & 0xFF, b = (out >> shift) & 0xFF;
        blended |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
      }
      px = blended;
    }
    out = px;
  }
  return out;
}
