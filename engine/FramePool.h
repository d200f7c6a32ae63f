#pragma once
// Frame buffers for the video decoders of conversions, shared by all of them and kept while
// conversions follow one another. A conversion at 1080p holds hundreds of megabytes of frames, and
// memory fresh from the system costs a page fault per page: kept, the next task of a batch starts
// on memory that is already there.

struct AVCodecContext;
struct AVFrame;

namespace engine {

// A conversion holds the buffers while it lives; a short while after the last one lets go, they
// are given back to the system.
class FramePoolUse {
 public:
  FramePoolUse();
  ~FramePoolUse();
  FramePoolUse(const FramePoolUse&) = delete;
  FramePoolUse& operator=(const FramePoolUse&) = delete;
};

// Makes a decoder take its frames from the shared buffers; before the decoder is opened.
void UseFramePool(AVCodecContext* decoder);

// Bytes the shared buffers hold now, in use or free.
long long FramePoolBytes();

// How long the buffers outlive the last conversion, in milliseconds; 0: the usual while.
void SetFramePoolKeep(int ms);

}  // namespace engine
