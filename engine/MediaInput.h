// Opening an input for the engines: limits against broken files, interruption, time helpers.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace engine {

// Limits in the spirit of the media libraries' own fuzzing harness: a header that claims more
// than this is refused, and decoders refuse to allocate more.
constexpr int64_t kMaxPixels = 8192LL * 8192;
constexpr int kMaxDimension = 16384;
constexpr int64_t kMaxSamples = 1 << 22;
constexpr int kMaxChannels = 32;
constexpr int kMaxSampleRate = 768000;

constexpr int64_t kRefPerSecond = 10000000;  // media time unit: 100 ns

int64_t ToRefTime(int64_t ts, AVRational tb);
int64_t FromRefTime(int64_t ref, AVRational tb);
int64_t SteadyMs();
std::string AvErrorText(int err);

// How input files are read: read(2) unless replaced (tests put in readers that fail).
using InputReadFn = long (*)(int fd, void* buffer, unsigned long size);
void SetInputRead(InputReadFn read);  // null restores read(2)

// What reading ahead found out about the streams of an opened input, for further readers of the
// same file: they need not decode its first frames again.
class ProbedStreams {
 public:
  ProbedStreams() = default;
  ~ProbedStreams();
  ProbedStreams(const ProbedStreams&) = delete;
  ProbedStreams& operator=(const ProbedStreams&) = delete;

 private:
  friend class MediaInput;
  struct Stream {
    AVCodecParameters* Params = nullptr;
    AVRational AvgRate{0, 1}, RealRate{0, 1};
  };
  const AVInputFormat* Format = nullptr;
  std::vector<Stream> Streams;
  int64_t StartTime = AV_NOPTS_VALUE, Duration = AV_NOPTS_VALUE;
  int Video = -1, Audio = -1;
};

// An opened input file with its stream choice. Abort() (any thread) makes blocking reads return;
// it holds for the object's life, so an open after it fails at once.
class MediaInput {
public:
  MediaInput() = default;
  ~MediaInput();
  MediaInput(const MediaInput&) = delete;
  MediaInput& operator=(const MediaInput&) = delete;

  // 0, erInputFile (no such file) or erFormat (not a media file we can read).
  uint8_t Open(const char* path, int timeoutMs);
  // The same file once more, read as `probed` found it: in containers whose header names every
  // stream and time stamps every packet, nothing is read ahead.
  uint8_t OpenProbed(const char* path, int timeoutMs, const ProbedStreams& probed);
  void Close();
  // What this input found out; not while another thread reads it.
  void TakeProbe(ProbedStreams* probed) const;

  AVFormatContext* Context() const { return FCtx; }
  int VideoIndex() const { return FVideo; }
  int AudioIndex() const { return FAudio; }
  AVStream* VideoStream() const { return FVideo >= 0 ? FCtx->streams[FVideo] : nullptr; }
  AVStream* AudioStream() const { return FAudio >= 0 ? FCtx->streams[FAudio] : nullptr; }
  int64_t Duration() const;  // 100-ns units, 0 when unknown

  void Abort() { FAbort = true; }
  bool Aborted() const { return FAbort; }
  // The read error that stopped the input, or 0; the end of the file is no error.
  int ReadError() const;
  void SetDeadline(int64_t steadyMs) { FDeadline = steadyMs; }

  // Video stream usable for decoding: known size within the limits, not a cover picture.
  static bool UsableVideo(const AVStream* st);
  static bool UsableAudio(const AVStream* st);

private:
  uint8_t OpenAs(const char* path, int timeoutMs, const ProbedStreams* probed);
  bool TakeStreams(const ProbedStreams& probed);
  static int InterruptCallback(void* opaque);
  static int ReadPacket(void* opaque, uint8_t* buffer, int size);
  static int64_t Seek(void* opaque, int64_t offset, int whence);
  AVFormatContext* FCtx = nullptr;
  AVIOContext* FIo = nullptr;
  int FFd = -1;
  std::atomic<int> FReadError{0};
  int FVideo = -1;
  int FAudio = -1;
  std::atomic<bool> FAbort{false};
  std::atomic<int64_t> FDeadline{0};
};

// Joined recordings and broadcasts restart their clocks. In inputs whose format allows that, a
// stream that jumps far ahead or back moves the time line of every stream by as much, so that the
// picture and the sound after it stay together and go on where they were. Conversions read their
// packets through it, and the probe reads the whole input through it to tell the length a
// conversion makes.
class TimeLineMender {
public:
  static bool MayJump(const AVFormatContext* ctx) { return ctx && (ctx->iformat->flags & AVFMT_TS_DISCONT); }
  // Forgets every jump; for an input of that many streams.
  void Reset(unsigned streams);
  // Moves the packet's times back by the jumps taken out so far, first taking out a jump this
  // packet makes. Answers that jump (100 ns, 0 for none); *due is where on the mended time line
  // the packet was due.
  int64_t Mend(AVPacket* pkt, const AVStream* st, int64_t* due = nullptr);
  // The amount (100 ns) the time line moved back so far; read from any thread.
  int64_t Jumped() const { return FJumped; }

private:
  std::atomic<int64_t> FJumped{0};
  std::vector<int64_t> FNextDue;  // per stream, AV_NOPTS_VALUE before its first packet
};

// The length (100 ns) a conversion of the whole input makes: its duration, less the jumps of its
// time stamps in inputs that may have them. Reads the input to its end, telling how far it got
// (per mille of the file) in *progress when given; an input aborted meanwhile answers its duration.
int64_t ConvertedDuration(MediaInput& input, std::atomic<int>* progress = nullptr);

// The turn a player gives the stream's pictures, from its display matrix: 0, 90, 180 or 270
// degrees clockwise (a portrait phone clip stores its pictures lying on their side).
int StreamRotation(const AVStream* st);
// The filters that turn a picture by that much ("" for none), ending with a comma when not empty.
std::string RotationFilters(int degrees);

// A decoder for the stream with the limits set; erDecoder when there is none or it fails to open.
// pooledFrames: a video decoder takes its frames from the buffers conversions share.
uint8_t OpenDecoder(AVStream* st, int threads, AVCodecContext** out, bool pooledFrames = false);

}  // namespace engine
