// A small window through the Qt back end: the classic frame, a painted client area with a child
// window and text, and over it popups as drop-downs and hints make them: top-most ones shown without
// activation, one with a notched window region, one layered with constant alpha. `qt_demo --seconds N`
// closes itself after N seconds.
#include "QtDisplay.h"

#include "Gdi.h"

#include <cstdlib>
#include <cstdio>
#include <cstring>

namespace {

HWND Main = nullptr;

LRESULT DemoProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      // a window's colour is its user data; the main window is green
      LONG_PTR color = hwnd == Main ? RGB(0, 255, 0) : GetWindowLongPtr(hwnd, GWLP_USERDATA);
      HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(color));
      FillRect(dc, &r, b);
      DeleteObject(b);
      if (hwnd == Main) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        RECT t{10, 10, r.right - 10, 40};
        DrawText(dc, "Video Converter", -1, &t, DT_LEFT | DT_SINGLELINE);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_TIMER:
      PostMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_DESTROY:
      if (hwnd == Main) PostQuitMessage(0);
      return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 0;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atoi(argv[i + 1]);
  TQtDisplay display;
  SetDisplay(&display);
  WNDCLASSEX wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DemoProc;
  wc.lpszClassName = "QtDemoWindow";
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassEx(&wc);
  Main = CreateWindowEx(0, "QtDemoWindow", "Video Converter demo", WS_OVERLAPPEDWINDOW, 40, 40, 400, 300, nullptr,
                        nullptr, nullptr, nullptr);
  HWND child = CreateWindowEx(WS_EX_CLIENTEDGE, "QtDemoWindow", "", WS_CHILD | WS_VISIBLE, 200, 120, 120, 80, Main,
                              nullptr, nullptr, nullptr);
  SetWindowLongPtr(child, GWLP_USERDATA, RGB(0, 0, 255));
  ShowWindow(Main, SW_SHOW);
  auto popup = [](DWORD ex, int x, int y, COLORREF color) {
    HWND h = CreateWindowEx(ex | WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "QtDemoWindow", "", WS_POPUP, x, y, 100, 60, Main,
                            nullptr, nullptr, nullptr);
    SetWindowLongPtr(h, GWLP_USERDATA, static_cast<LONG_PTR>(color));
    return h;
  };
  // red, its top-left corner cut away by its region: the main window shows there
  HWND notched = popup(0, 60, 130, RGB(255, 0, 0));
  HRGN shape = CreateRectRgn(0, 0, 100, 60);
  HRGN corner = CreateRectRgn(0, 0, 30, 30);
  CombineRgn(shape, shape, corner, RGN_DIFF);
  DeleteObject(corner);
  SetWindowRgn(notched, shape, FALSE);
  ShowWindow(notched, SW_SHOWNA);
  // yellow, layered, half transparent; without a compositor the desktop shows it opaque
  HWND faded = popup(WS_EX_LAYERED | WS_EX_NOACTIVATE, 180, 80, RGB(255, 255, 0));
  SetLayeredWindowAttributes(faded, 0, 128, LWA_ALPHA);
  ShowWindow(faded, SW_SHOWNA);
  // What a screenshot should show ("pixel X Y R,G,B"): the green client area and the blue child; the
  // red popup and the green beneath its cut corner; the yellow popup.
  std::printf("pixel 100 250 0,255,0\npixel 300 220 0,0,255\n");
  std::printf("pixel 140 170 255,0,0\npixel 70 140 0,255,0\npixel 90 170 255,0,0\n");
  std::printf("pixel 230 110 255,255,0\n");
  std::fflush(stdout);
  if (seconds > 0) SetTimer(Main, 1, static_cast<UINT>(seconds) * 1000, nullptr);
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  SetDisplay(nullptr);
  return static_cast<int>(m.wParam);
}
