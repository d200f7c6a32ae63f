// Where the player's frames go: the window layer installs a provider that answers the frame sink
// of a window handle; the player hands each frame (32-bit BGRA, rows top-down) to that sink from
// its own thread. TFrameSlot is a ready thread-safe sink that keeps the latest frame.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class IFrameSink {
public:
  virtual ~IFrameSink() = default;
  // pixels: width x height BGRA pixels, stride bytes per row; called from the player's thread.
  virtual void PutFrame(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride) = 0;
  // Takes the picture away: a new playback starts from an empty window.
  virtual void Clear() = 0;
};

// Answers the sink of a window, or null when the window has none. Installed once by the window
// layer (tests install their own); an empty provider removes it.
using FrameSinkProvider = std::function<IFrameSink*(void* window)>;
void SetFrameSinkProvider(FrameSinkProvider provider);
IFrameSink* FindFrameSink(void* window);

class TFrameSlot : public IFrameSink {
public:
  void PutFrame(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride) override;
  // Copies the latest frame (rows packed, width x 4 bytes); false when there is none.
  bool Latest(std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) const;
  uint64_t Serial() const;  // grows with every frame
  void Clear() override;
  // Called after each stored frame, on the player's thread (e.g. to post a repaint).
  void SetOnFrame(std::function<void()> handler);

private:
  mutable std::mutex FLock;
  std::vector<uint8_t> FPixels;
  int32_t FWidth = 0, FHeight = 0;
  uint64_t FSerial = 0;
  std::function<void()> FOnFrame;
};

}  // namespace engine
