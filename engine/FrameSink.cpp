/*
 * Turns a window handle into its sink through one process-wide provider, and keeps a copy of the
 * newest frame that other threads read under the slot's lock.
 */
#include "FrameSink.h"

#include <cstring>

namespace engine {

namespace framesink {
std::mutex& ProviderLock() {
  static std::mutex lock;
  return lock;
}
FrameSinkProvider& Provider() {
  static FrameSinkProvider provider;
  return provider;
}
}  // namespace framesink

void SetFrameSinkProvider(FrameSinkProvider provider) {
  std::lock_guard<std::mutex> guard(framesink::ProviderLock());
  framesink::Provider() = std::move(provider);
}

IFrameSink* FindFrameSink(void* window) {
  std::lock_guard<std::mutex> guard(framesink::ProviderLock());
  // Runs under the lock, which is not recursive: a provider must not call back into these two
  // functions.
  return framesink::Provider() ? framesink::Provider()(window) : nullptr;
}

void TFrameSlot::PutFrame(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride) {
  std::function<void()> handler;
  {
    std::lock_guard<std::mutex> guard(FLock);
    FPixels.resize(size_t(width) * height * 4);
    // Drops row padding: with width 3 and stride 16, row 1 is read at byte 16 and stored at byte
    // 12.
    for (int32_t y = 0; y < height; ++y)
      std::memcpy(FPixels.data() + size_t(y) * width * 4, pixels + size_t(y) * stride, size_t(width) * 4);
    FWidth = width;
    FHeight = height;
    ++FSerial;
    handler = FOnFrame;
  }
  // Called with the lock released, so that the handler can call Latest without deadlock.
  if (handler) handler();
}

bool TFrameSlot::Latest(std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) const {
  std::lock_guard<std::mutex> guard(FLock);
  if (FPixels.empty()) return false;
  pixels = FPixels;
  width = FWidth;
  height = FHeight;
  return true;
}

uint64_t TFrameSlot::Serial() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FSerial;
}

// Keeps the serial, so the count does not go back.
void TFrameSlot::Clear() {
  std::lock_guard<std::mutex> guard(FLock);
  FPixels.clear();
  FWidth = FHeight = 0;
}

void TFrameSlot::SetOnFrame(std::function<void()> handler) {
  std::lock_guard<std::mutex> guard(FLock);
  FOnFrame = std::move(handler);
}

}  // namespace engine
