// Hands the player's frames to the windows it plays into: install once at start-up in a program that
// links both the window layer and the engines.
#pragma once

#include "FrameSink.h"
#include "WinUser.h"

#include <map>
#include <memory>
#include <mutex>

class TWindowFrameSink : public engine::IFrameSink {
public:
  explicit TWindowFrameSink(HWND hwnd) : FHwnd(hwnd) {}
  void PutFrame(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride) override {
    SetWindowFrame(FHwnd, pixels, width, height, stride);
  }
  void Clear() override { SetWindowFrame(FHwnd, nullptr, 0, 0, 0); }

private:
  HWND FHwnd;
};

inline void InstallWindowFrameSinks() {
  engine::SetFrameSinkProvider([](void* window) -> engine::IFrameSink* {
    static std::mutex lock;
    static std::map<void*, std::unique_ptr<TWindowFrameSink>> sinks;
    if (!window) return nullptr;
    std::lock_guard<std::mutex> g(lock);
    auto& s = sinks[window];
    if (!s) s = std::make_unique<TWindowFrameSink>(static_cast<HWND>(window));
    return s.get();
  });
}
