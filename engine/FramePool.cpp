#include "FramePool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <sys/mman.h>

#include "MediaLibraries.h"

namespace engine {

namespace {

// How long the buffers outlive the last conversion: the next task of a batch starts well within it.
constexpr int kKeepMs = 3000;
// Beyond a plane's size, as the library's own buffers have: some decoders read a little past it,
// and planes start on the widest vector's alignment.
constexpr size_t kPlanePadding = 16 + 64 - 1;

// Buffers are cut from large regions that the system may back with 2 MB pages: a 1080p
// conversion touches hundreds of megabytes of fresh frames, and a fault for every 4 KB page of
// them made it up to a third slower. A region goes back when its last buffer does.
constexpr size_t kLargePage = size_t(2) << 20;
constexpr size_t kRegionBytes = size_t(32) << 20;

struct Region {
  uint8_t* Base = nullptr;
  size_t Length = 0;
  std::atomic<int> Refs{1};  // its buffers, and the pool while it cuts from it
};

struct Pool {
  AVBufferPool* Buffers = nullptr;
  size_t Size = 0;
  // Counted and cut without our lock: the library holds the pool's own while it makes a buffer.
  std::atomic<long long> Count{0};  // buffers made
  Region* Cutting = nullptr;
  size_t Cut = 0;  // bytes of it handed out
  bool UsedNow = false;  // by the conversions since the last one ended
};

size_t RoundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

Region* NewRegion(size_t atLeast) {
  const size_t length = std::max(kRegionBytes, RoundUp(atLeast, kLargePage));
  // Mapped one large page longer, so that the region can start on a large page.
  void* mapped = mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t base = RoundUp(start, kLargePage);
  if (base > start) munmap(mapped, base - start);
  if (const size_t tail = start + kLargePage - base) munmap(reinterpret_cast<void*>(base + length), tail);
  madvise(reinterpret_cast<void*>(base), length, MADV_HUGEPAGE);  // a hint: without it, 4 KB pages
  auto* region = new Region;
  region->Base = reinterpret_cast<uint8_t*>(base);
  region->Length = length;
  return region;
}

void Release(Region* region) {
  if (region->Refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  munmap(region->Base, region->Length);
  delete region;
}

void FreeCut(void* opaque, uint8_t*) { Release(static_cast<Region*>(opaque)); }

struct Shared {
  std::mutex Lock;
  std::condition_variable Changed;
  std::map<size_t, Pool> Pools;
  int Users = 0;
  unsigned long long Uses = 0;  // conversions that took the buffers so far
  bool Keeper = false;          // the thread that gives the buffers back runs
  int KeepMs = kKeepMs;
};

// Never destroyed: the keeper thread may still wait on it while the process ends.
Shared& State() {
  static Shared* s = new Shared;
  return *s;
}

// Fresh mappings read as zeros, as the library's own pooled buffers.
AVBufferRef* NewBuffer(void* opaque, size_t size) {
  Pool& pool = *static_cast<Pool*>(opaque);
  const size_t span = RoundUp(size, 64);  // the next buffer starts aligned too
  if (!pool.Cutting || pool.Cut + span > pool.Cutting->Length) {
    Region* region = NewRegion(span);
    if (!region) return nullptr;
    if (pool.Cutting) Release(pool.Cutting);
    pool.Cutting = region;
    pool.Cut = 0;
  }
  Region* region = pool.Cutting;
  region->Refs.fetch_add(1, std::memory_order_relaxed);
  AVBufferRef* buf = av_buffer_create(region->Base + pool.Cut, size, FreeCut, region, 0);
  if (!buf) {
    Release(region);
    return nullptr;
  }
  pool.Cut += span;
  ++pool.Count;
  return buf;
}

void Drop(Pool& pool) {
  // Buffers still held by frames go when those frames do, and their regions with the last of them.
  av_buffer_pool_uninit(&pool.Buffers);
  if (pool.Cutting) Release(pool.Cutting);
  pool.Cutting = nullptr;
}

// Gives the buffers back once no conversion has taken them for a while.
void Keep() {
  Shared& s = State();
  std::unique_lock<std::mutex> lock(s.Lock);
  for (;;) {
    s.Changed.wait(lock, [&] { return s.Users == 0; });
    const unsigned long long uses = s.Uses;
    if (s.Changed.wait_for(lock, std::chrono::milliseconds(s.KeepMs), [&] { return s.Users > 0 || s.Uses != uses; }))
      continue;
    for (auto& [size, pool] : s.Pools) Drop(pool);
    s.Pools.clear();
    s.Keeper = false;
    return;
  }
}

AVBufferRef* PlaneBuffer(size_t size) {
  Shared& s = State();
  AVBufferPool* buffers = nullptr;
  {
    std::lock_guard<std::mutex> guard(s.Lock);
    Pool& pool = s.Pools[size];
    if (!pool.Buffers) {
      pool.Size = size;
      pool.Buffers = av_buffer_pool_init2(size, &pool, NewBuffer, nullptr);
    }
    pool.UsedNow = true;
    buffers = pool.Buffers;
  }
  return buffers ? av_buffer_pool_get(buffers) : nullptr;
}

// As the library's own frame buffers: the picture's size aligned as the decoder needs, each plane
// a buffer of its own.
int PooledBuffer(AVCodecContext* ctx, AVFrame* frame, int flags) {
  const auto format = AVPixelFormat(frame->format);
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
  if (!desc || (desc->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL)) || ctx->hw_frames_ctx)
    return avcodec_default_get_buffer2(ctx, frame, flags);
  int w = frame->width, h = frame->height;
  int align[AV_NUM_DATA_POINTERS];
  avcodec_align_dimensions2(ctx, &w, &h, align);
  int linesize[4] = {};
  for (bool aligned = false; !aligned;) {
    if (av_image_fill_linesizes(linesize, format, w) < 0) return AVERROR(EINVAL);
    w += w & ~(w - 1);  // a wider picture for the next try, should a line come out unaligned
    aligned = true;
    for (int i = 0; i < 4; ++i) aligned = aligned && linesize[i] % align[i] == 0;
  }
  ptrdiff_t lines[4];
  size_t sizes[4];
  for (int i = 0; i < 4; ++i) lines[i] = linesize[i];
  if (av_image_fill_plane_sizes(sizes, format, h, lines) < 0) return AVERROR(EINVAL);
  for (int i = 0; i < 4 && sizes[i] > 0; ++i) {
    frame->buf[i] = PlaneBuffer(sizes[i] + kPlanePadding);
    if (!frame->buf[i]) {
      av_frame_unref(frame);
      return AVERROR(ENOMEM);
    }
    frame->data[i] = frame->buf[i]->data;
    frame->linesize[i] = linesize[i];
  }
  frame->extended_data = frame->data;
  return 0;
}

}  // namespace

FramePoolUse::FramePoolUse() {
  Shared& s = State();
  std::lock_guard<std::mutex> guard(s.Lock);
  ++s.Users;
  ++s.Uses;
  s.Changed.notify_all();
}

FramePoolUse::~FramePoolUse() {
  Shared& s = State();
  std::lock_guard<std::mutex> guard(s.Lock);
  if (--s.Users > 0) return;
  // Buffers of a size no conversion took since the last one ended (another picture size) are
  // not worth keeping.
  for (auto it = s.Pools.begin(); it != s.Pools.end();) {
    if (it->second.UsedNow) {
      it->second.UsedNow = false;
      ++it;
    } else {
      Drop(it->second);
      it = s.Pools.erase(it);
    }
  }
  if (!s.Keeper && !s.Pools.empty()) {
    s.Keeper = true;
    std::thread(Keep).detach();
  }
  s.Changed.notify_all();
}

void UseFramePool(AVCodecContext* decoder) {
  if (!decoder || !decoder->codec || decoder->codec->type != AVMEDIA_TYPE_VIDEO ||
      !(decoder->codec->capabilities & AV_CODEC_CAP_DR1))
    return;
  decoder->get_buffer2 = PooledBuffer;
#if LIBAVCODEC_VERSION_MAJOR < 60
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  decoder->thread_safe_callbacks = 1;  // the buffers may be taken from any thread
#pragma GCC diagnostic pop
#endif
}

long long FramePoolBytes() {
  Shared& s = State();
  std::lock_guard<std::mutex> guard(s.Lock);
  long long bytes = 0;
  for (auto& [size, pool] : s.Pools) bytes += pool.Count * (long long)pool.Size;
  return bytes;
}

void SetFramePoolKeep(int ms) {
  Shared& s = State();
  std::lock_guard<std::mutex> guard(s.Lock);
  s.KeepMs = ms > 0 ? ms : kKeepMs;
  s.Changed.notify_all();
}

}  // namespace engine
