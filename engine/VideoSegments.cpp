// The video of one conversion encoded in segments on a worker pool: the encoders of the catalog's
// video formats use few threads, so one encoder would leave most of the machine idle. Each worker
// reads the input on its own, seeks to its segment, and encodes it with an encoder of its own
// that starts on an intra frame; the writer muxes the segments' packets in order.
#include "ConversionJob.h"
#include "EngineCodes.h"
#include "LibUtil.h"
#include "WorkQueue.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <chrono>
#include <cmath>
#include <fstream>
#include <numeric>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

#include "MediaLibraries.h"

namespace engine::conv {

namespace {

std::mutex gTuningLock;
SegmentTuning gTuning;
std::atomic<int> gLastSegments{0};
std::atomic<int> gLastOwnWarmUps{0};
std::atomic<int64_t> gLastWarmUpFrames{0};
std::atomic<int64_t> gLastRateDrops{0};
std::atomic<int64_t> gLastDecodedFrames{0};
std::atomic<int> gLastDecoderThreads{0};
std::vector<int64_t> gLastFrames;  // under gTuningLock

constexpr double kMinSegmentSeconds = 2;
constexpr double kMaxSegmentSeconds = 20;  // long files: fewer warm-ups to pay for
constexpr double kWarmUpSeconds = 2;
// MPEG-1/2 rate control learns its rate from every frame since the encoder's first, so it takes
// longer to forget how much a fresh encoder overspent; warmed up less, a segment pays that back.
constexpr double kMpegWarmUpSeconds = 4;
constexpr double kSegmentsPerWarmUp = 1.5;  // seconds of segment per second of warm-up, at least
constexpr double kMinKeptSeconds = 1;  // of own frames kept, for a warm-up on them
constexpr int64_t kFrameMemory = int64_t(3) << 28;  // at most, for the frames all workers hold
constexpr int64_t kAudioLead = 60 * kRefPerSecond;  // how far the audio may run ahead of the video
constexpr int kIdleSampleMs = 30;
constexpr int kMinWorkers = 3;
// Input pixels decoded for each output pixel encoded from which segments lose: each worker
// decodes on its own, where the single pipeline's decoder runs on every core.
constexpr double kDecodeHeavy = 8;
// Input pixels decoded for each output pixel encoded from which a worker's decoder takes two threads.
constexpr double kDecodeOutlasts = 1.25;
// Frames between a segment's decoding and its encoder, as the memory allows.
constexpr int64_t kMinEncodeQueue = 4, kMaxEncodeQueue = 64;
constexpr int64_t kDecodeAllBefore = kRefPerSecond;  // every frame decoded from this long before a segment
constexpr int64_t kBalanceWork = 300000;  // segments weighed per bound tried when placing boundaries
// Inter frames in a row at the encoder's coarsest quantizer that end a warm-up early.
constexpr int kPinnedFrames = 8;

// Encoders whose streams may start over on any intra frame: no state reaches across a group.
bool SplittableEncoder(AVCodecID id) {
  switch (id) {
    case AV_CODEC_ID_MPEG1VIDEO:
    case AV_CODEC_ID_MPEG2VIDEO:
    case AV_CODEC_ID_MPEG4:
    case AV_CODEC_ID_MSMPEG4V2:
    case AV_CODEC_ID_MSMPEG4V3:
    case AV_CODEC_ID_WMV1:
    case AV_CODEC_ID_WMV2:
    case AV_CODEC_ID_FLV1:
    case AV_CODEC_ID_H263:
      return true;
    default:
      return false;
  }
}

// Containers with an index of key frames, where a seek lands on the key frame at or before the
// time asked for; elsewhere (program and transport streams, raw streams) a segment could start
// on frames that need earlier ones.
bool SeeksToKeyFrames(const AVInputFormat* format) {
  static const char* const kNames[] = {"mov", "avi", "matroska", "flv", "asf"};
  std::string names = format ? format->name : "";
  for (const char* name : kNames)
    if (names.find(name) != std::string::npos) return true;
  return false;
}

}  // namespace

CoreSample SampleCores() {
  CoreSample s;
  s.At = std::chrono::steady_clock::now();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double own = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  s.Own = uint64_t(own * double(sysconf(_SC_CLK_TCK)));
  std::ifstream in("/proc/stat");
  std::string name;
  in >> name;
  uint64_t value = 0;
  for (int field = 0; field < 8 && in >> value; ++field) {
    s.Total += value;
    if (field == 3 || field == 4) s.Idle += value;  // idle and waiting for I/O
  }
  s.Valid = name == "cpu" && s.Total > 0;
  return s;
}

double IdleCores(int cores, const CoreSample& before, const CoreSample& after) {
  if (!before.Valid || !after.Valid || after.Total <= before.Total) return cores;
  // This process's own work in between (preparing the task) is not the rest of the machine's.
  const uint64_t own = after.Own > before.Own ? after.Own - before.Own : 0;
  const uint64_t idle = after.Idle >= before.Idle ? after.Idle - before.Idle : 0;
  const uint64_t total = after.Total - before.Total;
  return cores * std::min(1.0, double(idle + own) / double(total));
}

// The cores a conversion takes: the idle ones, and on a busy machine about half of them. The other
// work's threads and ours share a busy machine's cores, as the tool's decoder threads do, rather
// than one pipeline whose one encoder thread gets a share of a core.
static int CoresTaken(int cores, double idle) {
  return int(std::lround(std::min<double>(cores, std::max(idle, cores / 2.0))));
}

int SegmentWorkers(int cores, double idle) {
  const double half = cores / 2.0;
  if (CoresTaken(cores, idle) < kMinWorkers) return 0;
  // A worker decodes on one thread while its encoder encodes on another, which keeps about 1.6
  // cores busy where they are idle: fewer workers than idle cores, so fewer segments and fewer
  // warm-ups to pay for. On a busy machine each thread gets less than a core: a worker a core.
  const int quiet = int(std::lround(double(std::lround(std::min<double>(cores, idle))) / 1.6));
  return std::max({2, quiet, int(std::lround(half))});
}

bool DecodingOutweighs(double decodePixels, double encodePixels) {
  return encodePixels > 0 && decodePixels >= kDecodeHeavy * encodePixels;
}

namespace {

// Bytes of memory the system has available, from its counters; 0 when they cannot be read.
int64_t AvailableMemory() {
  std::ifstream in("/proc/meminfo");
  std::string name, unit;
  int64_t kb = 0;
  while (in >> name >> kb) {
    std::getline(in, unit);
    if (name == "MemAvailable:") return kb * 1024;
  }
  return 0;
}

}  // namespace

AVRational SegmentTimeBase(AVRational input, AVRational rate) {
  // 1/L with L a multiple of the input's denominator and of the rate's numerator.
  int64_t l = std::lcm(int64_t(input.den), int64_t(rate.num));
  return l > 0 && l <= INT32_MAX ? AVRational{1, int(l)} : AVRational{0, 0};
}

std::vector<int64_t> BalanceSegments(int64_t slots, int64_t step, int64_t count,
                                     const std::function<double(int64_t, int64_t)>& cost) {
  step = std::max<int64_t>(1, step);
  count = std::max<int64_t>(1, count);
  // A segment longer than a few times the average never makes the costliest one cheaper.
  auto reachOf = [count](int64_t places) { return std::min(places + 1, 4 * places / count + 2); };
  // Long ranges in few segments start them on every few groups only: the search stays short.
  while ((slots / step) * reachOf(slots / step) > kBalanceWork) step *= 2;
  std::vector<int64_t> at;  // where segments may start, and the end
  for (int64_t first = 0; first < slots; first += step) at.push_back(first);
  at.push_back(slots);
  const size_t n = at.size();
  const size_t reach = size_t(reachOf(int64_t(n) - 1));
  std::vector<int64_t> fewest(n);
  std::vector<double> total(n);
  std::vector<size_t> from(n);
  // The fewest segments that end on each place, none of them costing more than the bound, and of
  // those the cheapest together. A segment may cost more than a longer one after it (its worker
  // decodes more to reach it).
  auto cover = [&](double bound) {
    for (size_t j = 1; j < n; ++j) {
      fewest[j] = INT64_MAX;
      for (size_t i = j > reach ? j - reach : 0; i < j; ++i) {
        if (fewest[i] == INT64_MAX || fewest[i] + 1 > fewest[j]) continue;
        const double c = cost(at[i], at[j]);
        if (c <= bound && (fewest[i] + 1 < fewest[j] || total[i] + c < total[j]))
          fewest[j] = fewest[i] + 1, total[j] = total[i] + c, from[j] = i;
      }
    }
    return fewest[n - 1];
  };
  fewest[0] = 0;
  total[0] = 0;
  // No segment costs more than the whole range: under that bound, `reach` places cover it.
  double low = 0, high = cost(0, slots);
  for (int i = 0; i < 40 && high - low > 1e-4 * high; ++i) {
    const double mid = (low + high) / 2;
    (cover(mid) <= count ? high : low) = mid;
  }
  std::vector<int64_t> firsts;
  if (cover(high) == INT64_MAX) return {0};
  for (size_t j = n - 1; j > 0; j = from[j]) firsts.push_back(at[from[j]]);
  std::reverse(firsts.begin(), firsts.end());
  return firsts;
}

void SetSegmentTuning(const SegmentTuning& tuning) {
  std::lock_guard<std::mutex> guard(gTuningLock);
  gTuning = tuning;
}

int LastSegmentCount() { return gLastSegments; }

int LastOwnWarmUps() { return gLastOwnWarmUps; }

int64_t LastWarmUpFrames() { return gLastWarmUpFrames; }

int64_t LastRateDrops() { return gLastRateDrops; }

int64_t LastDecodedFrames() { return gLastDecodedFrames; }

int LastDecoderThreads() { return gLastDecoderThreads; }

void CountDecoding(int64_t dropped, int64_t decoded) {
  gLastRateDrops += dropped;
  gLastDecodedFrames += decoded;
}

bool DecodeDroppedFrames() {
  std::lock_guard<std::mutex> guard(gTuningLock);
  return gTuning.DecodeDropped;
}

std::vector<int64_t> LastSegmentFrames() {
  std::lock_guard<std::mutex> guard(gTuningLock);
  return gLastFrames;
}

double ConversionJob::WarmUpSeconds(const SegmentTuning& tuning) const {
  const AVCodecID id = FVideoEnc->codec_id;
  const bool mpeg = id == AV_CODEC_ID_MPEG1VIDEO || id == AV_CODEC_ID_MPEG2VIDEO;
  return tuning.WarmUpSeconds > 0 ? tuning.WarmUpSeconds : mpeg ? kMpegWarmUpSeconds : kWarmUpSeconds;
}

void ConversionJob::PlanSegments() {
  FSegments.clear();
  gLastSegments = 0;
  gLastOwnWarmUps = 0;
  gLastWarmUpFrames = 0;
  gLastRateDrops = 0;
  gLastDecodedFrames = 0;
  gLastDecoderThreads = 0;
  {
    std::lock_guard<std::mutex> guard(gTuningLock);
    gLastFrames.clear();
  }
  if (!FVideoEnc) return;
  SegmentTuning tuning;
  {
    std::lock_guard<std::mutex> guard(gTuningLock);
    tuning = gTuning;
  }
  AVFormatContext* in = FInput.Context();
  AVStream* st = FInput.VideoStream();
  const int64_t range = (FEnd > 0 ? FEnd : FInput.Duration()) - FSetup.Start;
  int workers = tuning.Workers;
  int idleCores = workers;
  // Only a range that could be split at all is worth a look at the machine.
  if (workers <= 0 && !tuning.Off && SplittableEncoder(FVideoEnc->codec_id) &&
      range >= int64_t(3 * kMinSegmentSeconds * kRefPerSecond)) {
    int cores = int(std::thread::hardware_concurrency());
    double idle = tuning.Idle;
    if (idle < 0) {
      // The look at the counters began when the task did; it lasts at least a short while.
      const auto end = FCoreSample.At + std::chrono::milliseconds(kIdleSampleMs);
      if (std::chrono::steady_clock::now() < end) std::this_thread::sleep_until(end);
      idle = IdleCores(cores, FCoreSample, SampleCores());
    }
    workers = SegmentWorkers(cores, idle);
    idleCores = workers > 0 ? CoresTaken(cores, idle) : 0;
    Log(LogInfo, "video: %.1f of %d cores idle", idle, cores);
  }
  // An encoder that cuts its pictures into slices encodes them on two threads without changing a
  // bit of its stream.
  FEncoderThreads = std::max(1, tuning.Threads);
  const bool slices = (FVideoEnc->codec->capabilities & AV_CODEC_CAP_SLICE_THREADS) && FVideoEnc->slices >= 2;
  if (tuning.Threads <= 0 && tuning.Workers <= 0 && slices && workers > 0) FEncoderThreads = 2;
  if (!slices) FEncoderThreads = 1;
  FDecoderThreads = tuning.DecoderThreads > 0 ? tuning.DecoderThreads : 1;
  double seconds = tuning.SegmentSeconds;
  if (seconds <= 0 && workers > 0) {
    // A whole number of rounds over the workers, each segment a few seconds long.
    double total = double(range) / kRefPerSecond;
    double rounds = std::max(1.0, std::ceil(total / (workers * kMaxSegmentSeconds)));
    seconds = std::max(kMinSegmentSeconds, total / (workers * rounds));
    // Each segment but the first pays for a warm-up: segments well longer than it, as long as the
    // range still makes three.
    seconds = std::max(seconds, std::min(kSegmentsPerWarmUp * WarmUpSeconds(tuning), total / 3));
  }
  const double inRate = av_q2d(st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate);
  const double decodePixels =
      double(st->codecpar->width) * st->codecpar->height * (inRate > 0 ? inRate : av_q2d(FRate));
  const double encodePixels = double(FVideoEnc->width) * FVideoEnc->height;
  const char* reason = nullptr;
  if (tuning.Off)
    reason = "segments are switched off";
  else if (!SplittableEncoder(FVideoEnc->codec_id) || FVideoEnc->max_b_frames > 0)
    reason = "the encoder's stream cannot start over within the file";
  else if (!in->pb || !(in->pb->seekable & AVIO_SEEKABLE_NORMAL) || !SeeksToKeyFrames(in->iformat))
    reason = "the input cannot seek to its key frames";
  else if (in->iformat->flags & AVFMT_TS_DISCONT)
    reason = "the input's time stamps may jump";
  else if (SegmentTimeBase(st->time_base, FRate).num == 0)
    reason = "the input's time base and the frame rate have no common time base";
  else if (range <= 0)
    reason = "the length of the input is not known";
  else if (idleCores < (tuning.Workers > 0 ? 2 : kMinWorkers))
    reason = "too few idle cores";
  else if (tuning.Workers <= 0 && DecodingOutweighs(decodePixels, encodePixels * av_q2d(FRate)))
    reason = "decoding outweighs encoding, and the decoder's threads take every core";
  else if (range < int64_t(3 * (seconds > 0 ? seconds : kMinSegmentSeconds) * kRefPerSecond))
    reason = "the range is short";
  if (reason) {
    Log(LogInfo, "video: one pipeline (%s)", reason);
    return;
  }
  const AVRational slot = av_inv_q(FRate);
  const AVRational ref{1, int(kRefPerSecond)};
  const int64_t slots = av_rescale_q(range, ref, slot);
  const int64_t count = std::max<int64_t>(1, std::llround(double(slots) / (seconds * av_q2d(FRate))));
  if (tuning.Workers <= 0 && count < workers) {
    // Fewer segments than workers: each worker has more of the machine, for a decoder on two
    // threads (more encoder threads only cost more to keep in step).
    workers = int(count);
    if (double(idleCores) / workers >= 2.5 && tuning.DecoderThreads <= 0) FDecoderThreads = 2;
  }
  // A fresh encoder's rate control spends far too much on its first frames and then pays it back
  // for seconds; each segment's encoder first takes a few seconds of frames and throws their
  // packets away: its own first frames, or a lead-in of the frames before it.
  // Segments are whole groups of the encoder, so the intra frames fall where the single pipeline
  // puts them; a lead-in need not be, as the intra frame forced at a segment's start begins a
  // group.
  const int64_t gop = std::max(1, FVideoEnc->gop_size);
  // Whole groups, so that the warm-up's last group ends where the segment's intra frame begins the
  // next: an intra frame of the warm-up just before it would cost bits that rate control takes back
  // from the segment's frames for seconds.
  auto warmUpFrames = [&](double seconds) {
    int64_t frames = std::max<int64_t>(1, std::llround(seconds * av_q2d(FRate)));
    return frames >= gop ? std::llround(double(frames) / double(gop)) * gop : frames;
  };
  FWarmUp = warmUpFrames(WarmUpSeconds(tuning));
  // A worker holds frames in memory: those of a warm-up on its segment's own frames until they
  // are encoded again, and those decoded ahead of its encoder. Own frames spare the decoding of a
  // lead-in; where a whole warm-up does not fit, the first frames kept play back and forth for
  // the rest. Frames decoded ahead keep the decoding going while the encoder warms up.
  const int64_t frameBytes = av_image_get_buffer_size(FVideoEnc->pix_fmt, FVideoEnc->width, FVideoEnc->height, 1);
  const int64_t available = AvailableMemory();
  const int64_t budget = tuning.FrameMemory > 0 ? tuning.FrameMemory
                         : available > 0          ? std::min(kFrameMemory, available / 4)
                                                  : kFrameMemory;
  const int64_t perWorker = frameBytes > 0 ? budget / (frameBytes * std::max(1, workers)) : 0;
  FWarmKeep = std::min<int64_t>(FWarmUp, perWorker / 2);
  FOwnWarmUp = !tuning.LeadIn && FWarmKeep >= std::min<int64_t>(FWarmUp, warmUpFrames(kMinKeptSeconds));
  FEncodeQueue = size_t(std::clamp<int64_t>(perWorker - (FOwnWarmUp ? FWarmKeep : 0), kMinEncodeQueue, kMaxEncodeQueue));
  // Segments cost their workers about the same, so that none is left with work when the others
  // are done: in pixels, the input frames a worker decodes, from the key frame its seek lands on,
  // and the frames its encoder takes, its warm-up's too.
  const int64_t frameTime = av_rescale_q(1, slot, ref);
  // A key frame shows up to the reordering depth after its time in the index; a worker whose
  // seek lands on one that shows after the segment's start seeks again, further back.
  const AVRational inFrame = av_inv_q(inRate > 0 ? av_d2q(inRate, 1 << 20) : FRate);
  const int64_t reorder = av_rescale_q(st->codecpar->video_delay + 1, inFrame, ref);
  constexpr int64_t kNone = std::numeric_limits<int64_t>::min();
  auto keyBefore = [&](int64_t t) {
    int index = av_index_search_timestamp(st, FromRefTime(t + FInputStart, st->time_base), AVSEEK_FLAG_BACKWARD);
    const AVIndexEntry* key = index >= 0 ? avformat_index_get_entry(st, index) : nullptr;
    return key && (key->flags & AVINDEX_KEYFRAME) ? ToRefTime(key->timestamp, st->time_base) - FInputStart : kNone;
  };
  // Some demuxers read their index of key frames only on the first seek (Matroska with its cues
  // at the end): an index that ends in the first half of the range says nothing of where seeks
  // land, and the segments are weighed as if each worker started decoding at its segment.
  const int entries = avformat_index_get_entries_count(st);
  const AVIndexEntry* last = entries > 0 ? avformat_index_get_entry(st, entries - 1) : nullptr;
  const bool indexed =
      last && ToRefTime(last->timestamp, st->time_base) - FInputStart >= FSetup.Start + range / 2;
  // A segment shorter than twice the usual warm-up warms up on a lead-in (see below); a longer
  // warm-up plays a segment's frames back and forth.
  const int64_t settle = tuning.WarmUpSeconds > 0 ? FWarmUp : warmUpFrames(kWarmUpSeconds);
  auto ownWarmUp = [&](int64_t first, int64_t end) { return FOwnWarmUp && 2 * (end - first) >= settle; };
  // Where the worker of a segment starting on each whole group begins to decode, in seconds from
  // the start of the range: after a lead-in and after none.
  const size_t places = size_t((slots + gop - 1) / gop) + 1;
  std::vector<double> decodeFrom[2] = {std::vector<double>(places), std::vector<double>(places)};
  for (int leadIn = 0; leadIn < 2; ++leadIn) {
    for (size_t i = 0; i < places; ++i) {
      const int64_t first = int64_t(i) * gop;
      const int64_t segStart = FSetup.Start + av_rescale_q(first - (leadIn ? std::min(FWarmUp, first) : 0), slot, ref);
      int64_t key = indexed ? keyBefore(segStart - frameTime) : kNone;
      if (key != kNone && key + reorder > segStart) {
        key = keyBefore(segStart - 5 * kRefPerSecond);
        if (key == kNone) key = 0;  // from the input's start
      }
      if (key == kNone) key = segStart - frameTime;
      decodeFrom[leadIn][i] = double(key - FSetup.Start) / kRefPerSecond;
    }
  }
  auto decodeCost = [&](int64_t first, int64_t end) {
    const bool own = ownWarmUp(first, end);
    const double decoded = double(end) / av_q2d(FRate) - decodeFrom[!own][size_t(first / gop)];
    return decodePixels * std::max(0.0, decoded);
  };
  auto encodeCost = [&](int64_t first, int64_t end) {
    const int64_t warm = first > 0 ? std::min(FWarmUp, first) : 0;
    return encodePixels * double(end - first + warm);
  };
  auto cost = [&](int64_t first, int64_t end) { return decodeCost(first, end) + encodeCost(first, end); };
  std::vector<int64_t> firsts = BalanceSegments(slots, gop, count, cost);
  FSegments.resize(firsts.size());
  for (size_t k = 0; k < firsts.size(); ++k) {
    const int64_t end = k + 1 < firsts.size() ? firsts[k + 1] : slots;
    FSegments[k].First = firsts[k];
    FSegments[k].End = k + 1 < firsts.size() ? end : -1;
    // A short segment gives its encoder too little to settle on.
    FSegments[k].OwnWarmUp = k > 0 && ownWarmUp(firsts[k], end);
    gLastOwnWarmUps += FSegments[k].OwnWarmUp;
  }
  {
    std::lock_guard<std::mutex> guard(gTuningLock);
    for (size_t k = 0; k < firsts.size(); ++k)
      gLastFrames.push_back((k + 1 < firsts.size() ? firsts[k + 1] : slots) - firsts[k]);
  }
  // A worker's decoder and encoder run side by side: where decoding takes far longer (the key
  // frames lie far apart, or the rate leaves many frames out), the decoder gets a second thread,
  // which gives the same frames.
  double decoding = 0, encoding = 0;
  for (size_t k = 0; k < firsts.size(); ++k) {
    const int64_t end = k + 1 < firsts.size() ? firsts[k + 1] : slots;
    decoding += decodeCost(firsts[k], end);
    encoding += encodeCost(firsts[k], end);
  }
  if (tuning.DecoderThreads <= 0 && tuning.Workers <= 0 && decoding >= kDecodeOutlasts * encoding)
    FDecoderThreads = std::max(FDecoderThreads, 2);
  FWorkers = int(std::min<size_t>(size_t(workers), FSegments.size()));
  FInput.TakeProbe(&FProbe);
  gLastSegments = int(FSegments.size());
  gLastDecoderThreads = FDecoderThreads;
  Log(LogInfo,
      "video: %zu segments of about %.1f s on %d workers, %d encoder and %d decoder thread(s) each, warming up on %s; "
      "%.2f input pixels decoded for each pixel encoded",
      FSegments.size(), seconds, FWorkers, FEncoderThreads, FDecoderThreads,
      FOwnWarmUp ? "their own first frames" : "a lead-in", encoding > 0 ? decoding / encoding : 0.0);
}

bool ConversionJob::QueueAudio(AVPacket* pkt) {
  // The audio encoder runs ahead of the video, up to a bound: its packets are small.
  int64_t t = pkt->pts == AV_NOPTS_VALUE ? FVideoClock : ToRefTime(pkt->pts, FAudioEnc->time_base);
  AVPacket* copy = av_packet_alloc();
  av_packet_move_ref(copy, pkt);
  std::unique_lock<std::mutex> lock(FSegmentLock);
  FSegmentChanged.wait(lock, [&] { return FAborted || FVideoOver || t <= FVideoClock + kAudioLead; });
  FAudioWaiting.push_back(copy);
  return !FAborted;
}

bool ConversionJob::WriteAudioUpTo(int64_t t) {
  for (;;) {
    AVPacket* p = nullptr;
    {
      std::lock_guard<std::mutex> guard(FSegmentLock);
      if (FAudioWaiting.empty()) return true;
      AVPacket* next = FAudioWaiting.front();
      if (next->pts != AV_NOPTS_VALUE && ToRefTime(next->pts, FAudioEnc->time_base) > t) return true;
      FAudioWaiting.pop_front();
      FSegmentChanged.notify_all();
      p = next;
    }
    bool ok = WritePacket(p, FAudioEnc, FAudioOut);
    av_packet_free(&p);
    if (!ok) return false;
  }
}

void ConversionJob::SegmentWorker() {
  MediaInput input;
  {
    std::lock_guard<std::mutex> guard(FSegmentLock);
    if (FAborted) return;
    FWorkerInputs.push_back(&input);
  }
  AVCodecContext* dec = nullptr;
  uint8_t code = input.OpenProbed(FSetup.Input.c_str(), 20000, FProbe);
  if (code == erOK && input.VideoIndex() != FInput.VideoIndex()) code = erFormat;
  if (code == erOK) code = OpenDecoder(input.VideoStream(), FDecoderThreads, &dec, true);
  if (code == erOK) {
    AVFormatContext* in = input.Context();
    for (unsigned i = 0; i < in->nb_streams; ++i)
      if (int(i) != input.VideoIndex()) in->streams[i]->discard = AVDISCARD_ALL;
  } else if (!FAborted) {
    Fail(code);
  }
  while (code == erOK) {
    size_t index;
    {
      // Finished segments wait in memory for the writer; look no further ahead than this.
      std::unique_lock<std::mutex> lock(FSegmentLock);
      FSegmentChanged.wait(lock, [&] {
        return FAborted || FNextSegment >= FSegments.size() || FNextSegment < FWriting + size_t(FWorkers) + 2;
      });
      if (FAborted || FNextSegment >= FSegments.size()) break;
      index = FNextSegment++;
    }
    if (!EncodeSegment(input, dec, index)) break;
  }
  avcodec_free_context(&dec);
  std::lock_guard<std::mutex> guard(FSegmentLock);
  FWorkerInputs.erase(std::find(FWorkerInputs.begin(), FWorkerInputs.end(), &input));
}

LeadInFilter::LeadInFilter(AVStream* st, int64_t start) {
  // The index holds decoding times; a key frame shows up to the reordering depth later.
  const AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) return;
  start -= av_rescale_q(st->codecpar->video_delay + 1, av_inv_q(rate), st->time_base);
  int i = av_index_search_timestamp(st, start, AVSEEK_FLAG_BACKWARD);
  const AVIndexEntry* key = i >= 0 ? avformat_index_get_entry(st, i) : nullptr;
  if (key && (key->flags & AVINDEX_KEYFRAME)) FFrom = key->pos;
}

bool ConversionJob::EncodeSegment(MediaInput& input, AVCodecContext* dec, size_t index) {
  VideoSegment& seg = FSegments[index];
  AVFormatContext* in = input.Context();
  AVStream* st = input.VideoStream();
  const AVRational slotBase = av_inv_q(FRate);
  const AVRational ref{1, int(kRefPerSecond)};
  const int64_t frameTime = av_rescale_q(1, slotBase, ref);
  // The encoder's rate control settles either on the segment's own first frames, encoded twice
  // (the first time only to settle it), or on a lead-in of the frames before the segment.
  const bool own = seg.OwnWarmUp;
  const int64_t warmFirst = own ? seg.First : std::max<int64_t>(0, seg.First - FWarmUp);
  const int64_t warmCount = own ? std::min(FWarmUp, seg.First) : 0;
  // The frame of the range that the encoder counts as its frame 0; a warm-up that ends early
  // moves it on, as if the warm-up had started later.
  int64_t origin = own ? seg.First - warmCount : warmFirst;
  const int64_t segStart = FSetup.Start + av_rescale_q(warmFirst, slotBase, ref);
  AVCodecContext* enc = NewVideoEncoder(FEncoderThreads, origin);
  if (!enc) {
    Fail(erEncoder);
    return false;
  }
  // The chain counts in a time base that holds the input's time stamps and whole frames exactly,
  // so moving them back by the lead-in's start changes no rounding.
  const AVRational chainBase = SegmentTimeBase(st->time_base, FRate);
  VideoFeed feed(VideoChain(av_rescale_q(warmFirst, slotBase, chainBase)), chainBase);
  feed.SkipBefore = FSetup.Start - 2 * kRefPerSecond;
  AVPacket* pkt = av_packet_alloc();
  AVPacket* read = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  AVFrame* held = av_frame_alloc();  // the latest frame before the segment: it may show at its start
  bool ok = pkt && read && frame && held, complete = false, haveHeld = false, checked = warmFirst == 0;
  int attempt = 0;
  // The segment's first frames, kept from their warm-up encoding until they are encoded for real.
  std::vector<std::pair<AVFrame*, int64_t>> warm;
  int64_t warmSent = 0;
  bool warming = warmCount > 0;

  // A bit rate too low for the picture keeps every frame at the coarsest quantizer, where rate
  // control has nothing left to settle: such a warm-up ends early. A fresh encoder also sits there
  // for a while as it pays back what its first frames overspent, but then spends less than the
  // budget; a starved one spends more. The spend is judged over a whole group, intra frames
  // included (or half the warm-up, if shorter), as the budget per frame is an average of both.
  const int coarsest = enc->qmax * FF_QP2LAMBDA;
  const double frameBudget = double(enc->bit_rate) / 8 / av_q2d(FRate);
  int pinned = 0;  // warm-up inter frames in a row at the coarsest quantizer
  int64_t runFrames = 0, runBytes = 0;  // since the first of them, intra frames too
  PacketSink toSegment = [&](AVPacket* p) {
    if (p->pts != AV_NOPTS_VALUE && p->pts + origin < seg.First) {
      size_t size = 0;
      const uint8_t* stats = av_packet_get_side_data(p, AV_PKT_DATA_QUALITY_STATS, &size);
      const int type = stats && size >= 5 ? int(stats[4]) : int(AV_PICTURE_TYPE_NONE);
      if (type == AV_PICTURE_TYPE_P && int(AV_RL32(stats)) < coarsest) {
        pinned = 0, runFrames = 0, runBytes = 0;
      } else if (pinned > 0 || type == AV_PICTURE_TYPE_P) {
        pinned += type == AV_PICTURE_TYPE_P;
        ++runFrames;
        runBytes += p->size;
      }
      av_packet_unref(p);  // a warm-up frame
      return true;
    }
    AVPacket* copy = av_packet_alloc();
    av_packet_move_ref(copy, p);
    if (copy->pts != AV_NOPTS_VALUE) copy->pts += origin;
    if (copy->dts != AV_NOPTS_VALUE) copy->dts += origin;
    std::lock_guard<std::mutex> guard(FSegmentLock);
    seg.Packets.push_back(copy);
    FSegmentChanged.notify_all();
    return true;
  };
  // Past half its frames, a warm-up of a starved encoder is over.
  auto starved = [&] {
    return pinned >= kPinnedFrames && runFrames >= std::min<int64_t>(enc->gop_size, warmCount / 2) &&
           double(runBytes) >= double(runFrames) * frameBudget;
  };
  auto settled = [&] { return warmSent >= warmCount || (2 * warmSent >= warmCount && starved()); };
  auto encode = [&](AVFrame* out, int64_t slot) -> bool {
    // Counted from the encoder's frame 0: rate control takes the time stamp for the time spent.
    const bool real = slot >= seg.First;
    out->pts = slot - origin;
    out->pict_type = slot == seg.First ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    int err = avcodec_send_frame(enc, out);
    if (real) {
      std::lock_guard<std::mutex> guard(FSegmentLock);
      std::swap(seg.Snap, out);
    }
    av_frame_free(&out);
    if (err < 0) {
      Log(LogError, "encoder %s refused a frame (%s)", enc->codec->name, AvErrorText(err).c_str());
      Fail(erEncoder);
      return false;
    }
    if (real) ++FFramesOut;
    return DrainEncoder(enc, pkt, toSegment);
  };
  // The warm-up is over: the kept frames again, this time for the segment, from an intra frame.
  // A segment shorter than the warm-up plays its frames back and forth until the warm-up is
  // full: the motion goes on without a jump that rate control would take for a cut.
  auto endWarmUp = [&]() -> bool {
    warming = false;
    bool sent = true;
    const size_t n = warm.size(), period = n > 1 ? 2 * (n - 1) : 1;
    for (size_t i = n; sent && n > 0 && !settled(); ++i) {
      const size_t k = i % period;
      AVFrame* f = warm[k < n ? k : period - k].first;
      f->pts = warmSent++;
      f->pict_type = AV_PICTURE_TYPE_NONE;
      sent = FGate.Pass() && avcodec_send_frame(enc, f) >= 0 && DrainEncoder(enc, pkt, toSegment);
    }
    if (warmSent < warmCount) {
      origin = seg.First - warmSent;
      if (origin > 0) SetGroupTimeCodeStart(enc, origin);  // they count the frames encoded
    }
    // A pause holds here too: the kept frames take a while to encode.
    for (auto& [f, slot] : warm) {
      if (sent) sent = FGate.Pass() && encode(std::exchange(f, nullptr), slot);
      av_frame_free(&f);
    }
    warm.clear();
    if (!sent && !FAborted) Fail(erEncoder);
    return sent;
  };
  // The encoder's side, on a thread of its own: a frame whose time stamp is its slot.
  auto take = [&](AVFrame* out) -> bool {
    const int64_t slot = out->pts;
    if (!warming) return encode(out, slot);
    out->pts = warmSent++;
    out->pict_type = AV_PICTURE_TYPE_NONE;
    int err = avcodec_send_frame(enc, out);
    warm.emplace_back(out, slot);
    if (err < 0) {
      Log(LogError, "encoder %s refused a frame (%s)", enc->codec->name, AvErrorText(err).c_str());
      Fail(erEncoder);
      return false;
    }
    if (!DrainEncoder(enc, pkt, toSegment)) return false;
    return (!settled() && int64_t(warm.size()) < FWarmKeep) || endWarmUp();
  };
  // Decoding the next frames and encoding the last ones run at once: the frames of the segment go
  // to the encoder's thread through a queue.
  FrameQueue toEncode(FEncodeQueue);
  std::atomic<bool> fed{false};  // every frame of the segment went into the queue
  bool encoded = false;
  std::thread encoder([&] {
    CLocaleScope numbers;
    AVFrame* f = nullptr;
    bool sent = true;
    while (sent && toEncode.Pop(&f)) sent = FGate.Pass() ? take(f) : (av_frame_free(&f), false);
    sent = sent && fed && !FAborted;
    if (sent && warming) sent = endWarmUp();
    if (sent) {
      avcodec_send_frame(enc, nullptr);
      sent = DrainEncoder(enc, pkt, toSegment);
    }
    if (!sent) toEncode.Abort();
    gLastWarmUpFrames += warmSent;
    encoded = sent;
  });
  FrameSink toEncoder = [&](AVFrame* out) -> bool {
    int64_t slot = av_rescale_q(out->pts, feed.Chain.SinkTimeBase(), slotBase) + warmFirst;
    if (complete || slot < warmFirst || (seg.End >= 0 && slot >= seg.End)) {
      complete = complete || (seg.End >= 0 && slot >= seg.End);
      av_frame_free(&out);
      return true;
    }
    complete = seg.End >= 0 && slot + 1 >= seg.End;
    out->pts = slot;
    return toEncode.Push(out);
  };
  // Frames of the segment (or of its lead-in) that the rate leaves out: its first few frames are
  // always decoded, as the chain starts on them.
  RateDropFilter rateDrop;
  if (!DecodeDroppedFrames())
    rateDrop = RateDropFilter(st, FRate, FromRefTime(FSetup.Start + FInputStart, st->time_base),
                              FromRefTime(segStart + 2 * frameTime + FInputStart, st->time_base), RateDropEnd(st));
  bool needKey = true;  // after a seek, frames count from a key frame on
  auto seek = [&](int64_t target) -> bool {
    // Never before the input's start: some formats land on no key frame there.
    int64_t ts = av_rescale_q(std::max<int64_t>(0, target) + FInputStart, ref, AV_TIME_BASE_Q);
    rateDrop.Clear();
    avcodec_flush_buffers(dec);
    haveHeld = false;
    needKey = true;
    av_frame_unref(held);
    // At the start the first key frame may come a little later.
    if (avformat_seek_file(in, -1, INT64_MIN, ts, target <= 0 ? INT64_MAX : ts, 0) >= 0) return true;
    Log(LogError, "cannot seek in the input to %.3f s", double(ts) / AV_TIME_BASE);
    Fail(erInputFile);
    return false;
  };
  int64_t decoded = 0;  // frames the decoder gave
  auto handle = [&](AVFrame* f) -> bool {
    ++decoded;
    int64_t ts = f->best_effort_timestamp;
    int64_t t = ts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : InputTime(ts, st->time_base);
    const bool late = t != AV_NOPTS_VALUE && t > segStart;
    // A seek that landed past the lead-in's start, or on frames that need earlier ones there:
    // go back further.
    if (((!checked && late) || (needKey && !f->key_frame && late)) && attempt < 3) {
      static const int64_t kBack[] = {5, 30, 1000000};
      return seek(segStart - kBack[attempt++] * kRefPerSecond);
    }
    if (needKey && !f->key_frame && !late && attempt < 3) return true;  // not needed before the lead-in
    needKey = false;
    checked = true;
    if (t != AV_NOPTS_VALUE && t < segStart - frameTime) {
      av_frame_unref(held);
      av_frame_move_ref(held, f);
      haveHeld = true;
      return true;
    }
    if (haveHeld) {
      haveHeld = false;
      bool fed = FeedVideo(feed, st, in, held, toEncoder);
      av_frame_unref(held);
      if (!fed) return false;
    }
    return FeedVideo(feed, st, in, f, toEncoder);
  };

  LeadInFilter leadIn;
  if (warmFirst < seg.First)
    leadIn = LeadInFilter(st, FromRefTime(FSetup.Start + av_rescale_q(seg.First, slotBase, ref) + FInputStart,
                                          st->time_base));
  // The packets the rate filter no longer holds back to the decoder (at the end, all of them).
  auto decodeHeld = [&](bool end) -> bool {
    bool dropped = false;
    while (!complete && !feed.Done) {
      AVPacket* p = rateDrop.Pop(end, &dropped);
      if (!p) return true;
      leadIn.Apply(dec, p);
      // Frames that show well before the frames the encoder takes serve only as references: those
      // no other frame refers to need no decoding.
      const bool early = p->pts != AV_NOPTS_VALUE && InputTime(p->pts, st->time_base) < segStart - kDecodeAllBefore;
      dec->skip_frame = early || dropped ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
      avcodec_send_packet(dec, p);
      av_packet_free(&p);
      while (!complete && !feed.Done && avcodec_receive_frame(dec, frame) >= 0) {
        const bool handled = handle(frame);
        av_frame_unref(frame);
        if (!handled) return false;
      }
    }
    return true;
  };
  if (ok) ok = seek(segStart - frameTime);
  while (ok && !complete && !feed.Done && FGate.Pass()) {
    int err = av_read_frame(in, read);
    if (int readError = input.ReadError()) {
      av_packet_unref(read);
      if (!FAborted) Log(LogError, "reading the input failed (%s)", AvErrorText(readError).c_str());
      Fail(erInputFile);
      ok = false;
      break;
    }
    if (err < 0) break;
    if (read->stream_index == st->index && !rateDrop.Push(read)) {
      Fail(erDecoder);
      ok = false;
    }
    av_packet_unref(read);
    if (ok) ok = decodeHeld(false);
  }
  ok = ok && !FAborted;
  if (ok && !complete) ok = decodeHeld(true);
  if (ok && !complete) {
    // The end of the input (or of the range) inside this segment: everything left goes out.
    avcodec_send_packet(dec, nullptr);
    while (ok && !feed.Done && avcodec_receive_frame(dec, frame) >= 0) {
      ok = handle(frame);
      av_frame_unref(frame);
    }
    if (ok && haveHeld) ok = FeedVideo(feed, st, in, held, toEncoder);
    if (ok) ok = FlushVideo(feed, toEncoder);
  }
  if (ok) {
    fed = true;
    toEncode.Close();
  } else {
    toEncode.Abort();
  }
  encoder.join();
  ok = ok && encoded;
  CountDecoding(rateDrop.Dropped(), decoded);
  for (auto& [f, slot] : warm) av_frame_free(&f);
  avcodec_free_context(&enc);
  av_packet_free(&pkt);
  av_packet_free(&read);
  av_frame_free(&frame);
  av_frame_free(&held);
  std::lock_guard<std::mutex> guard(FSegmentLock);
  seg.Done = true;
  FSegmentChanged.notify_all();
  return ok;
}

void ConversionJob::SegmentWriter() {
  const AVRational tb = FVideoEnc->time_base;
  const int64_t frameTime = FRate.num > 0 ? kRefPerSecond * FRate.den / FRate.num : 0;
  int64_t written = 0;  // range time the video written so far reaches
  int64_t gapAt = -1;   // where a segment stopped short of its end
  bool ok = true;
  for (size_t k = 0; ok && k < FSegments.size(); ++k) {
    VideoSegment& seg = FSegments[k];
    {
      std::lock_guard<std::mutex> guard(FSegmentLock);
      FWriting = k;
      FSegmentChanged.notify_all();
    }
    for (bool done = false; ok && !done;) {
      std::deque<AVPacket*> batch;
      {
        std::unique_lock<std::mutex> lock(FSegmentLock);
        FSegmentChanged.wait(lock, [&] { return FAborted || !seg.Packets.empty() || seg.Done; });
        if (FAborted) break;
        batch.swap(seg.Packets);
        done = seg.Done;
      }
      AVFrame* snap = nullptr;
      {
        std::lock_guard<std::mutex> guard(FSegmentLock);
        if (seg.Snap) snap = done ? std::exchange(seg.Snap, nullptr) : av_frame_clone(seg.Snap);
      }
      if (snap) SetSnap(snap);  // a frame of the segment that holds the position
      int64_t clock = -1;
      for (AVPacket* p : batch) {
        int64_t pts = p->pts;
        ok = ok && FGate.Pass() && WritePacket(p, FVideoEnc, FVideoOut);
        av_packet_free(&p);
        if (ok && pts != AV_NOPTS_VALUE) {
          clock = ToRefTime(pts, tb);
          FPosition = std::max<int64_t>(FPosition, FSetup.Start + clock);
          // Frames after a segment that stopped short: the input gave out only for a while
          // (it was cut while later segments had been read).
          if (gapAt >= 0 && FVideoHole < 0) FVideoHole = gapAt;
          if (gapAt < 0) Reach(FVideoReached, clock + frameTime);
          written = std::max(written, clock + frameTime);
        }
      }
      {
        std::lock_guard<std::mutex> guard(FSegmentLock);
        FVideoClock = std::max(FVideoClock, clock);
        FSegmentChanged.notify_all();
      }
      if (ok && FAudioEnc) ok = WriteAudioUpTo(FVideoClock);
    }
    ok = ok && !FAborted;
    // A segment but the last ends where the next begins, unless the input ended inside it.
    if (ok && gapAt < 0 && seg.End >= 0 &&
        written + frameTime / 2 < av_rescale_q(seg.End, av_inv_q(FRate), AVRational{1, int(kRefPerSecond)}))
      gapAt = written;
  }
  {
    std::lock_guard<std::mutex> guard(FSegmentLock);
    FVideoOver = true;
    FSegmentChanged.notify_all();
  }
  // The rest of the audio, as the encoder finishes it.
  while (ok && FAudioEnc && FGate.Pass()) {
    bool over;
    {
      std::unique_lock<std::mutex> lock(FSegmentLock);
      FSegmentChanged.wait(lock, [&] { return FAborted || FAudioOver || !FAudioWaiting.empty(); });
      over = FAudioOver;
    }
    ok = !FAborted && WriteAudioUpTo(INT64_MAX);
    if (over) break;
  }
}

namespace {
// Packets held back: more than the reordering depth of most streams. Where the frame shown next
// lies further ahead, a later frame takes its place, which only ever drops fewer frames.
constexpr size_t kRateLookAhead = 16;
constexpr size_t kRateSeen = 32;
}  // namespace

RateDropFilter::RateDropFilter(AVStream* st, AVRational rate, int64_t origin, int64_t from, int64_t to)
    : FOn(rate.num > 0 && rate.den > 0 && st->time_base.num > 0 && st->time_base.den > 0),
      FRate(rate),
      FTimeBase(st->time_base),
      FOrigin(origin),
      FFrom(from),
      FTo(to) {}

RateDropFilter& RateDropFilter::operator=(RateDropFilter&& other) noexcept {
  if (this == &other) return *this;
  Clear();
  FOn = other.FOn, FRate = other.FRate, FTimeBase = other.FTimeBase;
  FOrigin = other.FOrigin, FFrom = other.FFrom, FTo = other.FTo;
  FAhead.swap(other.FAhead);
  FSent.swap(other.FSent);
  FFirstShown = other.FFirstShown;
  FDropped = other.FDropped;
  return *this;
}

bool RateDropFilter::Push(AVPacket* pkt) {
  AVPacket* copy = av_packet_alloc();
  if (!copy) return false;
  av_packet_move_ref(copy, pkt);
  FAhead.push_back(copy);
  return true;
}

void RateDropFilter::Clear() {
  for (AVPacket* p : FAhead) av_packet_free(&p);
  FAhead.clear();
  FSent.clear();
  FFirstShown = AV_NOPTS_VALUE;
}

bool RateDropFilter::Drops(int64_t pts) const {
  if (!FOn || pts == AV_NOPTS_VALUE || pts < FFrom) return false;
  // Never the first frame the rate filter gets: that one also fills the slots before it.
  if (FFirstShown == AV_NOPTS_VALUE || FFirstShown >= pts) return false;
  int64_t next = INT64_MAX;
  for (int64_t t : FSent)
    if (t > pts) next = std::min(next, t);
  for (const AVPacket* p : FAhead)
    if (p->pts != AV_NOPTS_VALUE && p->pts > pts) next = std::min(next, p->pts);
  if (next == INT64_MAX || (FTo != AV_NOPTS_VALUE && next >= FTo)) return false;
  // The slots as the rate filter rounds the times: to the nearest, halves away from zero.
  const AVRational out = av_inv_q(FRate);
  const auto slot = [&](int64_t t) { return av_rescale_q_rnd(t - FOrigin, FTimeBase, out, AV_ROUND_NEAR_INF); };
  return slot(next) <= slot(pts);
}

AVPacket* RateDropFilter::Pop(bool end, bool* dropped) {
  *dropped = false;
  if (FAhead.empty() || (!end && FAhead.size() <= kRateLookAhead)) return nullptr;
  AVPacket* pkt = FAhead.front();
  FAhead.pop_front();
  const int64_t pts = pkt->pts;
  *dropped = Drops(pts);
  if (*dropped) ++FDropped;
  if (pts != AV_NOPTS_VALUE) {
    FSent.push_back(pts);
    if (FSent.size() > kRateSeen) FSent.pop_front();
    if (!*dropped && pts >= FOrigin && (FFirstShown == AV_NOPTS_VALUE || pts < FFirstShown)) FFirstShown = pts;
  }
  return pkt;
}

}  // namespace engine::conv
