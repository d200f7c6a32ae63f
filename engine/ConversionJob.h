// One conversion in threads of its own: the single pipeline (demux, video decode, video encode,
// audio) or, for long ranges, the video encoded in segments on a worker pool. Internal to the
// conversion engine.
#pragma once

#include "CodecTable.h"
#include "FilterChain.h"
#include "FramePool.h"
#include "LibUtil.h"
#include "MediaInput.h"
#include "MediaLibraries.h"
#include "PartFile.h"
#include "WorkQueue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine::conv {

// The queues free what they drop through the libraries' table.
inline void FreePacket(AVPacket** packet) { av_packet_free(packet); }
inline void FreeFrame(AVFrame** frame) { av_frame_free(frame); }
using PacketQueue = WorkQueue<AVPacket, FreePacket>;
using FrameQueue = WorkQueue<AVFrame, FreeFrame>;

// Everything the setters describe; copied into the job when it runs.
struct TaskSetup {
  std::string Input;
  std::string Output;
  std::string OutFormat;
  FileId MayReplace;  // the file at Output the user agreed to replace
  int AspectX = 0, AspectY = 0;
  int Volume = 100, Brightness = 0, Contrast = 0;
  int CropLeft = 0, CropTop = 0, CropRight = 0, CropBottom = 0;
  bool VideoSet = false;
  int VCodec = 0, Width = 0, Height = 0, VBitRate = 0;
  int64_t FrameDuration = 0;
  bool AudioSet = false;
  int ACodec = 0, Channels = 0, SampleRate = 0, ABitRate = 0;
  int64_t Start = 0, Length = 0;
};

// The machine's processor counters at one moment (clock ticks), and this process's share.
struct CoreSample {
  std::chrono::steady_clock::time_point At;
  uint64_t Idle = 0, Total = 0;  // of all cores
  uint64_t Own = 0;              // spent by this process
  bool Valid = false;
};
CoreSample SampleCores();
// Cores left idle by the rest of the machine between two samples; all of them when the counters
// cannot be read. Each segment pays for its warm-up, so on an idle machine segments take fewer
// workers than cores.
double IdleCores(int cores, const CoreSample& before, const CoreSample& after);
// Segment workers for a machine with `idle` of its `cores` idle; 0: one pipeline.
int SegmentWorkers(int cores, double idle);
// Whether decoding the input (pixels a second) outweighs encoding the output so far that the
// single pipeline's threaded decoder does better than segments, each decoding on its own.
bool DecodingOutweighs(double decodePixels, double encodePixels);

// How a conversion splits its video; zeros leave it to the machine. Tests make short clips split.
struct SegmentTuning {
  double SegmentSeconds = 0;  // length of a segment
  int Workers = 0;            // segments encoded at once
  int Threads = 0;            // threads of each segment's encoder (where its slices allow)
  int DecoderThreads = 0;     // threads of each worker's decoder
  bool Off = false;           // always the single pipeline
  bool LeadIn = false;        // segments warm up on the frames before them, whatever memory allows
  double WarmUpSeconds = 0;   // frames each segment's encoder takes only to settle its rate control
  int64_t FrameMemory = 0;    // bytes the workers may hold in frames together; 0: as the machine allows
  double Idle = -1;           // cores taken as idle instead of those measured; below 0: measured
  bool DecodeDropped = false;  // frames the rate leaves out are decoded all the same
};
void SetSegmentTuning(const SegmentTuning& tuning);
// The group time code of an opened MPEG-1/2 encoder's next frame (the encoder counts on from it
// per frame encoded); other encoders have none.
void SetGroupTimeCodeStart(AVCodecContext* enc, int64_t frame);
// A time base exact for both the input's time stamps and the frames of the rate; 0/0 if none fits.
AVRational SegmentTimeBase(AVRational input, AVRational rate);
// The first frames of at most `count` segments of the frames [0, slots), each on a multiple of
// `step` (the first on 0), placed so that the costliest segment costs as little as it can;
// cost(first, end) of a segment grows with its end and does not grow with its first frame.
std::vector<int64_t> BalanceSegments(int64_t slots, int64_t step, int64_t count,
                                     const std::function<double(int64_t, int64_t)>& cost);
// Segments of the last conversion that started; 0 for the single pipeline.
int LastSegmentCount();
// Threads of each segment worker's decoder in the last conversion that started; 0 for the single
// pipeline.
int LastDecoderThreads();
// Segments of the last conversion that started whose encoders warmed up on their own first frames.
int LastOwnWarmUps();
// The frames of each segment of the last conversion that started.
std::vector<int64_t> LastSegmentFrames();
// Frames the encoders of the last conversion took only to warm up, all segments together.
int64_t LastWarmUpFrames();
// Frames of the last conversion that the rate left out, handed to the decoder to skip where no
// other frame refers to them; and the frames its video decoders gave, all of them together.
int64_t LastRateDrops();
int64_t LastDecodedFrames();
void CountDecoding(int64_t dropped, int64_t decoded);
bool DecodeDroppedFrames();

// A segment's lead-in frames before the last key frame of the input at or before the segment's
// start only settle the encoder's rate control, and no frame of the segment refers to them: they
// are decoded without the loop filter, which costs much of the decoding.
class LeadInFilter {
 public:
  LeadInFilter() = default;  // no lead-in: the filter always runs
  // start: the time of the segment's first frame in the stream's time base.
  LeadInFilter(AVStream* st, int64_t start);
  // Before each of the stream's packets goes to the decoder.
  void Apply(AVCodecContext* dec, const AVPacket* pkt) const {
    dec->skip_loop_filter = pkt->pos >= 0 && pkt->pos < FFrom ? AVDISCARD_ALL : AVDISCARD_DEFAULT;
  }

 private:
  int64_t FFrom = -1;  // file position of that key frame; the filter runs from there on
};

// Frames the rate filter leaves out, told from the time stamps of the frames shown around them:
// those that no other frame refers to need not be decoded. The input's packets, in decoding order,
// are held back a few, so that the time of the frame shown after each is known. The filter takes
// a frame to the output slot nearest its time, and shows the last frame of each slot: a frame whose
// slot the next frame shares is never shown, unless it is the first one the filter gets.
class RateDropFilter {
 public:
  RateDropFilter() = default;  // drops nothing
  // rate: the output's; origin: the input time (stream time base) of the output's frame 0; frames
  // from `from` on, followed by a frame before `to`, may be dropped (`to` AV_NOPTS_VALUE: no end).
  RateDropFilter(AVStream* st, AVRational rate, int64_t origin, int64_t from, int64_t to);
  ~RateDropFilter() { Clear(); }
  RateDropFilter(RateDropFilter&& other) noexcept { *this = std::move(other); }
  RateDropFilter& operator=(RateDropFilter&& other) noexcept;
  RateDropFilter(const RateDropFilter&) = delete;
  RateDropFilter& operator=(const RateDropFilter&) = delete;
  // Takes the packet (its reference moves in); false when there is no memory for it.
  bool Push(AVPacket* pkt);
  // The next packet for the decoder, or null while too few are held (all of them at the end);
  // *dropped: its frame is left out by the rate.
  AVPacket* Pop(bool end, bool* dropped);
  // After a seek: the packets held and the times seen are of another place.
  void Clear();
  int64_t Dropped() const { return FDropped; }

 private:
  bool Drops(int64_t pts) const;

  bool FOn = false;
  AVRational FRate{0, 1}, FTimeBase{0, 1};
  int64_t FOrigin = 0, FFrom = 0, FTo = 0;
  std::deque<AVPacket*> FAhead;
  std::deque<int64_t> FSent;  // times of the packets passed on lately
  int64_t FFirstShown = AV_NOPTS_VALUE;  // earliest time from the origin on decoded in full
  int64_t FDropped = 0;
};

// One piece of the video: output frames [First, End) on the range's frame grid; End -1 runs to
// the end of the range. Its packets wait here until the writer reaches it.
struct VideoSegment {
  int64_t First = 0, End = -1;
  std::deque<AVPacket*> Packets;
  AVFrame* Snap = nullptr;  // its latest frame, shown while the writer is in this segment
  bool OwnWarmUp = false;   // its encoder warms up on its own first frames, not on a lead-in
  bool Done = false;
};

// Decoded frames on their way through a chain to the rate filter's output.
struct VideoFeed {
  VideoFeed(std::string chain, AVRational timeBase) : ChainText(std::move(chain)), TimeBase(timeBase) {}
  FilterChain Chain;
  std::string ChainText;
  AVRational TimeBase;  // of the frames entering the chain
  int64_t LastTs = AV_NOPTS_VALUE;
  int64_t EndPts = AV_NOPTS_VALUE;  // where the last frame pushed ends, in TimeBase
  int64_t SkipBefore = 0;  // input time (100 ns) of frames not worth filtering
  bool Done = false;       // past the end of the range
};

using FrameSink = std::function<bool(AVFrame*)>;
using PacketSink = std::function<bool(AVPacket*)>;

class ConversionJob {
public:
  explicit ConversionJob(TaskSetup setup) : FSetup(std::move(setup)) {}
  ~ConversionJob() {
    Cancel();
    Release();
  }

  uint8_t Prepare();
  void Start() {
    FController = std::thread([this] {
      CLocaleScope numbers;
      Controller();
    });
  }
  void Cancel() {
    Stop();
    if (FController.joinable()) FController.join();
  }
  // Tells the threads to stop and returns: a thread whose read waits on a disk that does not
  // answer stops only once the read returns.
  void Stop() {
    FCancelled = true;
    Abort();
  }
  // Whether the task ended within the wait.
  bool WaitEnded(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> hold(FEndLock);
    return FEnded.wait_for(hold, wait, [this] { return FFinished.load(); });
  }
  void SetPaused(bool paused) { FGate.SetPaused(paused); }
  bool Finished() const { return FFinished; }
  bool Cancelled() const { return FCancelled; }
  uint8_t Status() const { return FStatus; }
  int64_t Position() const { return FPosition; }
  int SegmentCount() const { return int(FSegments.size()); }
  // Where the finished output was put; empty until then.
  const std::string& Placed() const { return FPlaced; }

  // A new reference to the latest output frame, or null.
  AVFrame* SnapFrame() {
    std::lock_guard<std::mutex> guard(FSnapLock);
    return FSnap ? av_frame_clone(FSnap) : nullptr;
  }

private:
  uint8_t PrepareVideo(const AVOutputFormat* ofmt);
  uint8_t PrepareAudio(const AVOutputFormat* ofmt);
  uint8_t OpenOutput(const MediaMapEntry* container);
  std::string VideoChain(int64_t shift) const;
  // Where frames shown next stop telling which frames the rate leaves out: the range's end, as
  // the chain cuts it (in the stream's time base; AV_NOPTS_VALUE: the input's end).
  int64_t RateDropEnd(AVStream* st) const;
  std::string AudioChain() const;
  int BuildAudioGraph(const AVFrame* frame);
  AVCodecContext* NewVideoEncoder(int threads, int64_t firstFrame);
  double WarmUpSeconds(const SegmentTuning& tuning) const;

  void Fail(uint8_t code) {
    uint8_t expected = 0;
    FStatus.compare_exchange_strong(expected, code);
    Abort();
  }
  void Abort() {
    FAborted = true;
    FInput.Abort();
    FVideoPackets.Abort();
    FAudioPackets.Abort();
    FVideoFrames.Abort();
    FGate.Abort();
    std::lock_guard<std::mutex> guard(FSegmentLock);
    for (MediaInput* input : FWorkerInputs) input->Abort();
    FSegmentChanged.notify_all();
  }
  void Release();

  int64_t InputTime(int64_t ts, AVRational tb) const { return ToRefTime(ts, tb) - FInputStart; }
  bool PastEnd(int64_t t) const { return FEnd > 0 && t > FEnd; }
  // How far into the range each stream of the output goes (100 ns from the range's start).
  static void Reach(std::atomic<int64_t>& reached, int64_t t) {
    int64_t was = reached;
    while (t > was && !reached.compare_exchange_weak(was, t)) {
    }
  }
  // The input gave out well before the end of the range, or in the middle of it: a cut or
  // damaged file, or one replaced or cut short while it was read. The log says where.
  bool EndedShort() const;
  bool WritePacket(AVPacket* pkt, AVCodecContext* enc, AVStream* st);
  // Whether the sound track has a packet in the range, found by reading ahead on a reader of its
  // own: the first one ends the look.
  bool SoundInRange();
  // Makes the output again without the sound, before anything is written to it.
  uint8_t DropSound();
  bool DrainEncoder(AVCodecContext* enc, AVPacket* pkt, const PacketSink& sink);
  void SetSnap(AVFrame* frame);

  // Shared by both pipelines: a decoded frame into the feed, the chain's output to the sink.
  bool FeedVideo(VideoFeed& feed, AVStream* st, AVFormatContext* in, AVFrame* frame, const FrameSink& sink);
  bool FlushVideo(VideoFeed& feed, const FrameSink& sink);
  bool PullVideo(VideoFeed& feed, const FrameSink& sink);

  void Controller();
  void DemuxLoop(bool withVideo);
  // Takes a jump of the time stamps out of every stream alike (inputs that allow them).
  void MendJump(AVPacket* pkt, AVStream* st);
  void VideoDecodeLoop();
  void VideoEncodeLoop();
  void AudioLoop();

  // The segmented video: the plan, the workers and the writer that muxes segments in order.
  void PlanSegments();
  void SegmentWorker();
  bool EncodeSegment(MediaInput& input, AVCodecContext* dec, size_t index);
  void SegmentWriter();
  bool QueueAudio(AVPacket* pkt);
  bool WriteAudioUpTo(int64_t t);

  TaskSetup FSetup;
  MediaInput FInput;
  ProbedStreams FProbe;  // of FInput, for the segment workers' own readers
  int64_t FInputStart = 0;     // the input's own start time, 100 ns
  int64_t FEnd = 0;            // end of the range on the input's time line; 0 = to the end
  int64_t FFinalPosition = 0;  // what the position reads after success
  // Where each converted stream should end, from the range's start; -1 where the stream does
  // not say, and the container's end (FFinalPosition) holds for the longest of those.
  int64_t FVideoExpected = -1, FAudioExpected = -1;
  AVCodecContext* FVideoDec = nullptr;
  AVCodecContext* FAudioDec = nullptr;
  AVCodecContext* FVideoEnc = nullptr;
  AVCodecContext* FAudioEnc = nullptr;
  AVFormatContext* FOut = nullptr;
  AVStream* FVideoOut = nullptr;
  AVStream* FAudioOut = nullptr;
  FilterChain FAudioChain;
  std::string FAudioChainText;
  AVRational FRate{25, 1};
  int FCropX = 0, FCropY = 0, FCropW = 0, FCropH = 0;
  bool FCrop = false;
  int FRotation = 0;  // degrees clockwise the pictures are turned to be shown
  AVRational FOutSar{1, 1};
  std::string FTempPath;
  bool FTempCreated = false;
  std::string FPlaced;

  PacketQueue FVideoPackets{48};
  PacketQueue FAudioPackets{256};
  FrameQueue FVideoFrames{4};
  PauseGate FGate;
  std::mutex FMuxLock;
  int64_t FOutputLooked = 0;  // when the partial file was last found in place (under FMuxLock)
  std::atomic<bool> FAborted{false};
  std::atomic<bool> FCancelled{false};
  std::atomic<uint8_t> FStatus{0};
  std::atomic<bool> FFinished{false};
  std::mutex FEndLock;  // FFinished is set and waited for under it
  std::condition_variable FEnded;
  std::atomic<int64_t> FPosition{0};
  std::atomic<int64_t> FVideoReached{0}, FAudioReached{0};
  std::atomic<int64_t> FSoundPackets{0};  // packets of the converted sound stream read
  // Range time where a piece of the video stopped short of its end while later pieces went on:
  // the input gave out in the middle while it was read; -1 when there is none.
  std::atomic<int64_t> FVideoHole{-1};
  bool FLengthKnown = true;
  // Time stamp jumps taken out of the input so far.
  TimeLineMender FMender;
  std::atomic<int64_t> FFramesOut{0};
  std::atomic<int64_t> FSamplesOut{0};
  std::thread FController;
  std::mutex FSnapLock;
  AVFrame* FSnap = nullptr;

  CoreSample FCoreSample;  // taken when the task starts preparing
  std::optional<FramePoolUse> FPoolUse;  // from preparing until the task is over
  std::vector<VideoSegment> FSegments;  // empty: the single pipeline
  int FWorkers = 0;
  int FEncoderThreads = 1;  // of each segment's encoder
  int FDecoderThreads = 1;  // of each worker's decoder
  int64_t FWarmUp = 0;  // frames each segment's encoder takes before its segment
  bool FOwnWarmUp = false;  // those are the segment's own first frames, not a lead-in before it
  int64_t FWarmKeep = 0;    // of those, the frames kept to encode again
  size_t FEncodeQueue = 4;  // frames a worker decodes ahead of its encoder
  std::mutex FSegmentLock;  // guards the segments' packets and states and the counters below
  std::condition_variable FSegmentChanged;
  size_t FNextSegment = 0;          // the next one a worker takes
  std::atomic<size_t> FWriting{0};  // the one the writer muxes
  int64_t FVideoClock = -1;         // range time (100 ns) of the video written so far
  bool FVideoOver = false;
  std::deque<AVPacket*> FAudioWaiting;  // encoded audio waiting for the video to catch up
  bool FAudioOver = false;
  std::vector<MediaInput*> FWorkerInputs;  // so that a cancel also stops their reading
};

}  // namespace engine::conv
