#include "EngineCodes.h"
#include "FramePool.h"
#include "MediaInput.h"
#include "MediaTestKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

using namespace mediatest;

namespace {

std::string Clip(int width, int height) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  return MakeClip("pool-" + size + ".mp4", "-f lavfi -i testsrc2=size=" + size +
                                               ":rate=25:duration=2 -c:v libx264 -preset ultrafast -bf 2 -g 12 "
                                               "-pix_fmt yuv420p");
}

// The visible pixels of a frame, plane after plane.
std::string Pixels(const AVFrame* frame) {
  std::string bytes;
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(frame->format));
  for (int plane = 0; plane < 3; ++plane) {
    const int w = plane ? AV_CEIL_RSHIFT(frame->width, desc->log2_chroma_w) : frame->width;
    const int h = plane ? AV_CEIL_RSHIFT(frame->height, desc->log2_chroma_h) : frame->height;
    for (int y = 0; y < h; ++y)
      bytes.append(reinterpret_cast<const char*>(frame->data[plane] + y * frame->linesize[plane]), size_t(w));
  }
  return bytes;
}

// The visible pixels of every frame of the file's video, decoded on the given threads, from the
// shared buffers or the library's own; `last` keeps the last frame.
std::vector<std::string> DecodeAll(const std::string& path, int threads, bool pooled, AVFrame** last = nullptr) {
  std::vector<std::string> pictures;
  engine::MediaInput input;
  if (input.Open(path.c_str(), 20000) != engine::erOK) return pictures;
  AVCodecContext* dec = nullptr;
  if (engine::OpenDecoder(input.VideoStream(), threads, &dec, pooled) != engine::erOK) return pictures;
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto drain = [&] {
    while (avcodec_receive_frame(dec, frame) >= 0) {
      pictures.push_back(Pixels(frame));
      if (last) {
        av_frame_free(last);
        *last = av_frame_clone(frame);
      }
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(input.Context(), pkt) >= 0) {
    if (pkt->stream_index == input.VideoIndex()) avcodec_send_packet(dec, pkt);
    av_packet_unref(pkt);
    drain();
  }
  avcodec_send_packet(dec, nullptr);
  drain();
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&dec);
  return pictures;
}

// Whether the page holding the address is mapped in the process.
bool Mapped(const void* at) {
  const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
  unsigned char resident = 0;
  void* start = reinterpret_cast<void*>(uintptr_t(at) / page * page);
  return mincore(start, 1, &resident) == 0 || errno != ENOMEM;
}

// Waits a while for the buffers to drop to the given bytes; what they hold at the end.
long long PoolBytesAfter(long long expected, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (engine::FramePoolBytes() != expected && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return engine::FramePoolBytes();
}

// Decoders on one thread and on several decode the library's very pictures into the shared
// buffers; a second decoding of the same input finds every buffer it needs already there.
TEST(FramePoolTest, DecodersReuseTheSharedBuffers) {
  const std::string clip = Clip(320, 240);
  for (int threads : {1, 3}) {
    const std::vector<std::string> own = DecodeAll(clip, threads, false);
    ASSERT_EQ(own.size(), 50u) << threads << " thread(s)";
    engine::FramePoolUse use;
    EXPECT_TRUE(DecodeAll(clip, threads, true) == own) << threads << " thread(s)";
    const long long bytes = engine::FramePoolBytes();
    EXPECT_GT(bytes, 320 * 240) << threads << " thread(s)";
    EXPECT_TRUE(DecodeAll(clip, threads, true) == own) << threads << " thread(s)";
    // Threads decoding ahead hold as many frames as their pace allows.
    if (threads == 1) {
      EXPECT_EQ(engine::FramePoolBytes(), bytes) << "the second decoding made new buffers";
    }
  }
}

// The buffers stay while conversions follow one another and go back to the system a while after
// the last one ended; those of a picture size the last conversion did not use go at its end.
TEST(FramePoolTest, BuffersGoBackWhenNoConversionNeedsThem) {
  engine::SetFramePoolKeep(300);
  const std::string large = Clip(320, 240), small = Clip(160, 120);
  {
    engine::FramePoolUse use;
    ASSERT_EQ(DecodeAll(large, 1, true).size(), 50u);
  }
  const long long largeBytes = engine::FramePoolBytes();
  EXPECT_GT(largeBytes, 0);
  {
    engine::FramePoolUse use;  // the next task, within the while
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(engine::FramePoolBytes(), largeBytes) << "given back while a conversion ran";
    ASSERT_EQ(DecodeAll(small, 1, true).size(), 50u);
  }
  const long long smallBytes = engine::FramePoolBytes();
  EXPECT_GT(smallBytes, 0);
  EXPECT_LT(smallBytes, largeBytes) << "the large pictures' buffers outlived a conversion that did not use them";
  EXPECT_EQ(PoolBytesAfter(0, 3000), 0) << "not given back after the last conversion";
  engine::SetFramePoolKeep(0);
}

// A frame a task still holds keeps its pixels after the buffers were given back, and the memory
// under them goes to the system with the frame.
TEST(FramePoolTest, HeldFramesOutliveTheSharedBuffers) {
  const std::string clip = Clip(320, 240);
  const std::vector<std::string> own = DecodeAll(clip, 1, false);
  ASSERT_FALSE(own.empty());
  engine::SetFramePoolKeep(50);
  AVFrame* held = nullptr;
  {
    engine::FramePoolUse use;
    ASSERT_EQ(DecodeAll(clip, 2, true, &held), own);
  }
  ASSERT_TRUE(held);
  EXPECT_EQ(PoolBytesAfter(0, 3000), 0) << "not given back after the last conversion";
  EXPECT_EQ(Pixels(held), own.back());
  std::vector<const uint8_t*> planes(held->data, held->data + 3);
  av_frame_free(&held);
  for (size_t plane = 0; plane < planes.size(); ++plane)
    EXPECT_FALSE(Mapped(planes[plane])) << "plane " << plane << " kept its memory";
  engine::SetFramePoolKeep(0);
}

}  // namespace
