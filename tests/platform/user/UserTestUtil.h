// A headless display, a recording window class and helpers for driving message flows.
#pragma once

#include "HeadlessDisplay.h"
#include "WinUser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

struct TRecord {
  HWND Hwnd;
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
};

// Each window of the test class records what it gets into Log() and hands it to a per-window
// handler (if any) before the default procedure.
class TUserTest : public ::testing::Test {
public:
  using THandler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>;

  static std::vector<TRecord>& Log() {
    static std::vector<TRecord> log;
    return log;
  }
  static std::map<HWND, THandler>& Handlers() {
    static std::map<HWND, THandler> h;
    return h;
  }
  static THandler& NextHandler() {
    static THandler h;
    return h;
  }
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE && NextHandler()) {
      Handlers()[hwnd] = NextHandler();
      NextHandler() = nullptr;
    }
    Log().push_back(TRecord{hwnd, msg, wParam, lParam});
    auto it = Handlers().find(hwnd);
    if (it != Handlers().end() && it->second) {
      THandler h = it->second;
      LRESULT r = 0;
      if (h(hwnd, msg, wParam, lParam, r)) return r;
    }
    if (msg == WM_NCDESTROY) Handlers().erase(hwnd);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }

  void SetUp() override {
    SetDisplay(&FDisplay);
    UseDrivenClock(true);
    static bool registered = false;
    if (!registered) {
      WNDCLASSEX wc{};
      wc.cbSize = sizeof(wc);
      wc.style = CS_DBLCLKS;
      wc.lpfnWndProc = &TUserTest::Proc;
      wc.lpszClassName = "TestWindow";
      wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
      RegisterClassEx(&wc);
      registered = true;
    }
    Log().clear();
  }

  void TearDown() override {
    ReleaseCapture();
    std::vector<HWND> tops;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) tops.push_back(h);
    for (HWND h : tops) DestroyWindow(h);
    // the pointer goes back where a fresh run has it: the next test's first move starts from there
    SetCursorPos(0, 0);
    Pump();
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    AdvanceClock(1000);  // clears the double-click memory between tests
    Handlers().clear();
    NextHandler() = nullptr;
    SetDisplay(nullptr);
  }

  HWND Create(DWORD style, int x, int y, int w, int h, HWND parent = nullptr, DWORD exStyle = 0,
              THandler handler = nullptr, const char* text = "") {
    NextHandler() = std::move(handler);
    HWND r = CreateWindowEx(exStyle, "TestWindow", text, style, x, y, w, h, parent, nullptr, nullptr, nullptr);
    NextHandler() = nullptr;
    return r;
  }

  // Reads and dispatches everything there is, as a message loop does.
  static int Pump() {
    MSG m;
    int n = 0;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(m.wParam));
        break;
      }
      TranslateMessage(&m);
      DispatchMessage(&m);
      ++n;
    }
    return n;
  }

  // The records of one window (or all), keeping only the listed messages (or all).
  static std::vector<TRecord> Only(std::vector<UINT> msgs, HWND hwnd = nullptr) {
    std::vector<TRecord> out;
    for (auto& r : Log()) {
      if (hwnd && r.Hwnd != hwnd) continue;
      if (!msgs.empty() && std::find(msgs.begin(), msgs.end(), r.Msg) == msgs.end()) continue;
      out.push_back(r);
    }
    return out;
  }

  static std::vector<std::pair<HWND, UINT>> Seq(const std::vector<TRecord>& recs) {
    std::vector<std::pair<HWND, UINT>> out;
    for (auto& r : recs) out.emplace_back(r.Hwnd, r.Msg);
    return out;
  }

  THeadlessDisplay FDisplay;
};

inline POINT Pt(int x, int y) { return POINT{x, y}; }
