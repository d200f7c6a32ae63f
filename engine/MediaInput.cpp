/*
 * Opens media files through a reader of its own, picks the streams to use and prepares their
 * decoders. OpenAs checks the path, connects ReadPacket and Seek to the demuxer, then either reads
 * ahead to learn the streams or takes them over from an earlier probe. Reads run through
 * ReadPacket, which watches the abort flag and records disk errors that a demuxer could pass off
 * as the end of the file. TimeLineMender closes jumps in the packets' time stamps, and
 * ConvertedDuration runs a whole file through it to find the length that remains.
 */
#include "MediaInput.h"

#include "EngineCodes.h"
#include "FramePool.h"
#include "LibUtil.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "MediaLibraries.h"

namespace engine {

// With a 1/90000 time base, 180000 ticks become 20000000 units, which is 2 s. AV_NOPTS_VALUE is
// not recognised here, so callers test for it first.
int64_t ToRefTime(int64_t ts, AVRational tb) { return av_rescale_q(ts, tb, AVRational{1, (int)kRefPerSecond}); }
int64_t FromRefTime(int64_t ref, AVRational tb) { return av_rescale_q(ref, AVRational{1, (int)kRefPerSecond}, tb); }

std::string AvErrorText(int err) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(err, text, sizeof text);
  return text;
}

// Runs on the steady clock, so setting the system time neither shortens nor stretches a deadline.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

namespace {
long SystemRead(int fd, void* buffer, unsigned long size) { return long(::read(fd, buffer, size)); }
std::atomic<InputReadFn> gInputRead{&SystemRead};
}  // namespace

// Applies to every input at once, from its next read on; null brings the system's read back.
void SetInputRead(InputReadFn read) { gInputRead = read ? read : &SystemRead; }

MediaInput::~MediaInput() { Close(); }

// Can be called repeatedly and on a half-opened input. It leaves FAbort alone, so an abort
// outlasts it.
void MediaInput::Close() {
  if (FCtx) avformat_close_input(&FCtx);
  // The library does not free a custom I/O context along with the format context. The buffer is
  // freed through FIo because the library may have replaced the one first given to it.
  if (FIo) {
    av_freep(&FIo->buffer);
    avio_context_free(&FIo);
  }
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
  FVideo = FAudio = -1;
}

// Called by the library whenever its buffer needs data. Returns the bytes read, which may be fewer
// than asked for, or a negative error code; 0 is not used for the end of the file, which is
// AVERROR_EOF.
int MediaInput::ReadPacket(void* opaque, uint8_t* buffer, int size) {
  auto* self = static_cast<MediaInput*>(opaque);
  for (;;) {
    if (self->FAbort) return AVERROR_EXIT;
    long n = gInputRead.load()(self->FFd, buffer, (unsigned long)size);
    if (n > 0) return int(n);
    if (n == 0) return AVERROR_EOF;
    // A signal interrupted the read before any data came: try again, unless an abort is what it
    // was for.
    if (errno == EINTR && !self->FAbort) continue;
    int err = AVERROR(errno ? errno : EIO);
    // Remembered because av_read_frame's callers only see that the packets stopped; ReadError
    // tells them whether the disk was the cause.
    self->FReadError = err;
    return err;
  }
}

int64_t MediaInput::Seek(void* opaque, int64_t offset, int whence) {
  auto* self = static_cast<MediaInput*>(opaque);
  // The library asks for the file's size this way; the read position must not move.
  if (whence & AVSEEK_SIZE) {
    struct stat sb {};
    return fstat(self->FFd, &sb) == 0 ? int64_t(sb.st_size) : AVERROR(errno);
  }
  // AVSEEK_FORCE is a flag of the library's own that lseek does not know, so it is masked out.
  off_t at = lseek(self->FFd, offset, whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : int64_t(at);
}

int MediaInput::ReadError() const { return FReadError; }

// Polled by the library during long operations; nonzero makes it give up. A deadline of 0 means no
// time limit.
int MediaInput::InterruptCallback(void* opaque) {
  auto* self = static_cast<MediaInput*>(opaque);
  if (self->FAbort) return 1;
  int64_t deadline = self->FDeadline;
  return deadline > 0 && SteadyMs() > deadline;
}

bool MediaInput::UsableVideo(const AVStream* st) {
  const AVCodecParameters* p = st->codecpar;
  // An attached picture is a cover image stored as a video stream, not a film.
  if (p->codec_type != AVMEDIA_TYPE_VIDEO || (st->disposition & AV_DISPOSITION_ATTACHED_PIC)) return false;
  if (p->width <= 0 || p->height <= 0 || p->width > kMaxDimension || p->height > kMaxDimension) return false;
  // Both sides can be within kMaxDimension and the picture still too large; the 64-bit product
  // cannot overflow.
  return int64_t(p->width) * p->height <= kMaxPixels;
}

bool MediaInput::UsableAudio(const AVStream* st) {
  const AVCodecParameters* p = st->codecpar;
  if (p->codec_type != AVMEDIA_TYPE_AUDIO) return false;
  return p->sample_rate > 0 && p->sample_rate <= kMaxSampleRate && p->ch_layout.nb_channels > 0 &&
         p->ch_layout.nb_channels <= kMaxChannels;
}

ProbedStreams::~ProbedStreams() {
  for (Stream& s : Streams) avcodec_parameters_free(&s.Params);
}

// Replaces what probed held with copies of its own, so the probe can outlive this input. Without
// an open file, Format is null, and TakeStreams then refuses the probe.
void MediaInput::TakeProbe(ProbedStreams* probed) const {
  for (ProbedStreams::Stream& s : probed->Streams) avcodec_parameters_free(&s.Params);
  probed->Streams.clear();
  probed->Format = FCtx ? FCtx->iformat : nullptr;
  probed->Video = FVideo;
  probed->Audio = FAudio;
  if (!FCtx) return;
  probed->StartTime = FCtx->start_time;
  probed->Duration = FCtx->duration;
  for (unsigned i = 0; i < FCtx->nb_streams; ++i) {
    const AVStream* st = FCtx->streams[i];
    ProbedStreams::Stream s;
    s.Params = avcodec_parameters_alloc();
    // A failed copy leaves Params null; TakeStreams sees that and the file is read ahead as usual.
    if (s.Params && avcodec_parameters_copy(s.Params, st->codecpar) < 0) avcodec_parameters_free(&s.Params);
    s.AvgRate = st->avg_frame_rate;
    s.RealRate = st->r_frame_rate;
    // The vector takes over the Params pointer, which ~ProbedStreams frees.
    probed->Streams.push_back(s);
  }
}

namespace {

// Containers that know their streams from the header and give each packet both its times from
// an index: what reading ahead finds out there changes neither the packets nor their times.
// (Matroska stores no decoding times: they are worked out from the reordering that reading ahead
// finds.)
bool Indexed(const AVInputFormat* format) {
  return format && std::strcmp(format->name, "mov,mp4,m4a,3gp,3g2,mj2") == 0;
}

}  // namespace

// Puts the probe's findings in place of avformat_find_stream_info. Returns false when the file
// does not match the probe, and OpenAs then reads ahead itself. AVFMTCTX_NOHEADER means that
// streams may still appear later, so the header alone cannot be compared.
bool MediaInput::TakeStreams(const ProbedStreams& probed) {
  if (!Indexed(probed.Format) || FCtx->iformat != probed.Format || (FCtx->ctx_flags & AVFMTCTX_NOHEADER) ||
      FCtx->nb_streams != probed.Streams.size())
    return false;
  // Every stream is compared before the first is changed, so a mismatch leaves them as the header
  // described them.
  for (unsigned i = 0; i < FCtx->nb_streams; ++i) {
    const AVCodecParameters* mine = FCtx->streams[i]->codecpar;
    const AVCodecParameters* found = probed.Streams[i].Params;
    if (!found || mine->codec_type != found->codec_type || mine->codec_id != found->codec_id) return false;
  }
  for (unsigned i = 0; i < FCtx->nb_streams; ++i) {
    AVStream* st = FCtx->streams[i];
    if (avcodec_parameters_copy(st->codecpar, probed.Streams[i].Params) < 0) return false;
    st->avg_frame_rate = probed.Streams[i].AvgRate;
    st->r_frame_rate = probed.Streams[i].RealRate;
  }
  FCtx->start_time = probed.StartTime;
  FCtx->duration = probed.Duration;
  return true;
}

uint8_t MediaInput::Open(const char* path, int timeoutMs) { return OpenAs(path, timeoutMs, nullptr); }

uint8_t MediaInput::OpenProbed(const char* path, int timeoutMs, const ProbedStreams& probed) {
  return OpenAs(path, timeoutMs, &probed);
}

uint8_t MediaInput::OpenAs(const char* path, int timeoutMs, const ProbedStreams* probed) {
  Close();
  // An abort that came first holds: a worker told to stop before it opened opens nothing.
  if (FAbort) return erFormat;
  struct stat sb {};
  if (!path || !*path || stat(path, &sb) != 0 || S_ISDIR(sb.st_mode) || access(path, R_OK) != 0) {
    Log(LogError, "input file not found or not readable: %s", path ? path : "(none)");
    return erInputFile;
  }
  // Only files and disc devices are read: opening a pipe or a socket blocks until someone writes.
  if (!S_ISREG(sb.st_mode) && !S_ISBLK(sb.st_mode)) {
    Log(LogError, "%s is not a regular file", path);
    return erFormat;
  }
  FReadError = 0;
  // Read through our own reader so that read errors are told from the end of the file. The open
  // itself does not wait: a path swapped for a pipe since the look above is refused as well.
  FFd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (FFd >= 0) {
    struct stat opened {};
    if (fstat(FFd, &opened) != 0 || (!S_ISREG(opened.st_mode) && !S_ISBLK(opened.st_mode))) {
      Log(LogError, "%s is not a regular file", path);
      Close();
      return erFormat;
    }
    // Non-blocking mode was only for the open; the reads are to wait for their data.
    fcntl(FFd, F_SETFL, fcntl(FFd, F_GETFL) & ~O_NONBLOCK);
  }
  constexpr int kBufferSize = 1 << 16;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  // The callbacks get this as their opaque pointer, so the object must stay at its address while
  // the file is open.
  FIo = FFd >= 0 && buffer ? avio_alloc_context(buffer, kBufferSize, 0, this, &MediaInput::ReadPacket, nullptr,
                                                &MediaInput::Seek)
                           : nullptr;
  FCtx = FIo ? avformat_alloc_context() : nullptr;
  if (!FCtx) {
    // Without FIo nothing else owns the buffer; with it, Close frees both.
    if (!FIo) av_free(buffer);
    Log(LogError, "cannot open %s (%s)", path, std::strerror(errno));
    Close();
    return FFd < 0 ? erInputFile : erFormat;
  }
  // The reader must be in place before avformat_open_input, which would otherwise open the path
  // itself. The flag keeps the library from closing our I/O context.
  FCtx->pb = FIo;
  FCtx->flags |= AVFMT_FLAG_CUSTOM_IO;
  FCtx->interrupt_callback.callback = &MediaInput::InterruptCallback;
  FCtx->interrupt_callback.opaque = this;
  // One deadline covers both opening and reading ahead. A timeout of 0 or less sets none.
  FDeadline = timeoutMs > 0 ? SteadyMs() + timeoutMs : 0;
  AVDictionary* opts = nullptr;
  av_dict_set(&opts, "probesize", "10000000", 0);
  av_dict_set(&opts, "analyzeduration", "10000000", 0);
  // A format known from the probe spares the detection; with null the library works it out from
  // the content.
  int err = avformat_open_input(&FCtx, path, probed && Indexed(probed->Format) ? probed->Format : nullptr, &opts);
  av_dict_free(&opts);
  if (err < 0) {
    FCtx = nullptr;  // freed by the failed open
    Log(LogError, "cannot read %s as a media file (%s)", path, AvErrorText(err).c_str());
    return erFormat;
  }
  const bool known = probed && TakeStreams(*probed);
  // When the probe was taken, err still holds the success of the open.
  if (!known) err = avformat_find_stream_info(FCtx, nullptr);
  if (err < 0) {
    Log(LogError, "cannot find the streams of %s (%s)", path, AvErrorText(err).c_str());
    Close();
    return erFormat;
  }
  // Later packet reads may take as long as they need, so the time limit ends here.
  FDeadline = 0;
  // Both steps above can succeed although a read failed, with streams missing or incomplete, so
  // the recorded error is checked separately.
  if (FReadError) {
    Log(LogError, "reading %s failed (%s)", path, AvErrorText(FReadError).c_str());
    Close();
    return erInputFile;
  }
  // Text demuxers make "video" out of any text file; such inputs are not media.
  const char* name = FCtx->iformat ? FCtx->iformat->name : "";
  if (std::strcmp(name, "tty") == 0) {
    Log(LogError, "%s is not a media file", path);
    Close();
    return erFormat;
  }
  // The choice among several streams weighs the frames read ahead: without them, the probe's.
  int v = known ? probed->Video : av_find_best_stream(FCtx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  int a = known ? probed->Audio : av_find_best_stream(FCtx, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  // The best stream's number is negative when there is none; both that and an unusable stream
  // become -1.
  FVideo = v >= 0 && UsableVideo(FCtx->streams[v]) ? v : -1;
  FAudio = a >= 0 && UsableAudio(FCtx->streams[a]) ? a : -1;
  // The library's choice may be unusable, for example too large, while another stream would do:
  // take the first usable one that has a decoder. A probe has already been through this.
  if (FVideo < 0 && !known) {
    for (unsigned i = 0; i < FCtx->nb_streams && FVideo < 0; ++i)
      if (UsableVideo(FCtx->streams[i]) && avcodec_find_decoder(FCtx->streams[i]->codecpar->codec_id)) FVideo = int(i);
  }
  if (FVideo < 0 && FAudio < 0) {
    Log(LogError, "%s has no video or audio stream that can be read", path);
    Close();
    return erFormat;
  }
  return erOK;
}

int64_t MediaInput::Duration() const {
  if (!FCtx) return 0;
  // A container duration that 100-ns units cannot hold comes from a broken header: the streams
  // are asked instead.
  constexpr int64_t factor = kRefPerSecond / AV_TIME_BASE;
  // The container counts in microseconds, so the factor is 10: 90500000 becomes 905000000, which
  // is 90.5 s.
  if (FCtx->duration != AV_NOPTS_VALUE && FCtx->duration > 0 && FCtx->duration <= INT64_MAX / factor)
    return FCtx->duration * factor;
  int64_t best = 0;
  for (unsigned i = 0; i < FCtx->nb_streams; ++i) {
    AVStream* st = FCtx->streams[i];
    // Without a container duration, the longest stream decides.
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0) best = std::max(best, ToRefTime(st->duration, st->time_base));
  }
  return best;
}

// Must run before the packets of a file: streams beyond the given count pass through Mend
// unchanged. No stream has a due time yet, so its first packet is never taken for a jump.
void TimeLineMender::Reset(unsigned streams) {
  FJumped = 0;
  FNextDue.assign(streams, AV_NOPTS_VALUE);
}

// Compares each packet with the time its stream was due to go on at and shifts it in place when
// the time line breaks. A break is more than 10 s ahead or more than 0.1 s back; smaller gaps
// stay. Returns the size of a new jump in 100-ns units, or 0, and sets due only for a jump.
int64_t TimeLineMender::Mend(AVPacket* pkt, const AVStream* st, int64_t* due) {
  constexpr int64_t kJumpAhead = 10 * kRefPerSecond, kJumpBack = kRefPerSecond / 10;
  const int64_t ts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
  if (ts == AV_NOPTS_VALUE || size_t(st->index) >= FNextDue.size()) return 0;
  // Measured on the mended time line, with the earlier jumps already taken off.
  int64_t t = ToRefTime(ts, st->time_base) - FJumped;
  int64_t& next = FNextDue[size_t(st->index)];
  int64_t jump = 0;
  if (next != AV_NOPTS_VALUE && (t - next > kJumpAhead || t - next < -kJumpBack)) {
    jump = t - next;
    if (due) *due = next;
    // The shift is shared by all streams. Say video is due at 60 s and comes at 3600 s: the shift
    // becomes 3540 s. An audio packet still stamped 60 s then counts as a jump back of 3540 s,
    // which returns the shift to 0 until the next packet from beyond the break.
    FJumped += jump;
    t = next;
  }
  // Applies to every packet after a jump, not only to the one that jumped. Both times move by the
  // same amount, so their distance is kept.
  if (const int64_t shift = FJumped) {
    const int64_t back = FromRefTime(shift, st->time_base);
    if (pkt->pts != AV_NOPTS_VALUE) pkt->pts -= back;
    if (pkt->dts != AV_NOPTS_VALUE) pkt->dts -= back;
  }
  // Without a duration the next packet is due at this one's own time, which the two limits leave
  // room for.
  next = t + (pkt->duration > 0 ? ToRefTime(pkt->duration, st->time_base) : 0);
  return jump;
}

// Reads the input to its end and changes its discard settings, so it needs an input of its own.
// When the time stamps cannot jump it returns at once without reading.
int64_t ConvertedDuration(MediaInput& input, std::atomic<int>* progress) {
  const int64_t duration = input.Duration();
  AVFormatContext* ctx = input.Context();
  if (!TimeLineMender::MayJump(ctx)) return duration;
  // The streams a conversion reads, read as it reads them: the time line ends where the last
  // packet of either ends.
  const int v = input.VideoIndex(), a = input.AudioIndex();
  for (unsigned i = 0; i < ctx->nb_streams; ++i)
    if (int(i) != v && int(i) != a) ctx->streams[i]->discard = AVDISCARD_ALL;
  TimeLineMender mender;
  mender.Reset(ctx->nb_streams);
  const int64_t start = ctx->start_time != AV_NOPTS_VALUE ? ToRefTime(ctx->start_time, AVRational{1, AV_TIME_BASE}) : 0;
  int64_t end = AV_NOPTS_VALUE;
  // Without a progress pointer size stays 0, and the division and the write below are skipped.
  const int64_t size = progress ? avio_size(ctx->pb) : 0;
  AVPacket* pkt = av_packet_alloc();
  while (pkt && av_read_frame(ctx, pkt) >= 0) {
    if (size > 0) *progress = int(std::clamp<int64_t>(avio_tell(ctx->pb) * 1000 / size, 0, 1000));
    const AVStream* st = ctx->streams[pkt->stream_index];
    if (pkt->stream_index == v || pkt->stream_index == a) {
      // Must come before the times are read, since it shifts them in the packet.
      mender.Mend(pkt, st);
      const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
      if (ts != AV_NOPTS_VALUE) {
        const int64_t last = ToRefTime(ts + std::max<int64_t>(pkt->duration, 0), st->time_base);
        // The maximum, because packets come in decoding order and the two streams end at different
        // times.
        end = end == AV_NOPTS_VALUE ? last : std::max(end, last);
      }
    }
    av_packet_unref(pkt);
  }
  av_packet_free(&pkt);
  // An interrupted reading gives an end that is too early, so the header's length is kept; it also
  // stands when no shift is left at the end.
  if (mender.Jumped() == 0 || end == AV_NOPTS_VALUE || input.ReadError() || input.Aborted()) return duration;
  Log(LogInfo, "the time stamps jump by %.3f s in all; %.3f s are converted", mender.Jumped() / 1e7,
      (end - start) / 1e7);
  // The first packets keep their offset, so the start is taken off: a start of 10 s and a mended
  // end of 70 s give 60 s.
  return std::max<int64_t>(0, end - start);
}

// Returns the clockwise turn that shows the picture upright: 0, 90, 180 or 270. A missing or
// unusable matrix counts as 0.
int StreamRotation(const AVStream* st) {
  if (!st) return 0;
  const uint8_t* matrix = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
  if (!matrix) return 0;
  const double angle = av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  if (std::isnan(angle)) return 0;
  // The matrix turns counter-clockwise; shown as the ffmpeg tool shows it, in quarter turns.
  int degrees = int(std::lround(-angle / 90.0)) * 90 % 360;
  if (degrees < 0) degrees += 360;
  return degrees;
}

// Each result ends in a comma so that it can be put straight in front of further filters; without
// a turn it is empty and adds nothing.
std::string RotationFilters(int degrees) {
  switch (degrees) {
    case 90: return "transpose=clock,";
    case 180: return "hflip,vflip,";
    case 270: return "transpose=cclock,";
    default: return "";
  }
}

// On success the caller owns the context in out and must free it; on failure out is null and
// nothing is left to free.
uint8_t OpenDecoder(AVStream* st, int threads, AVCodecContext** out, bool pooledFrames) {
  *out = nullptr;
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) {
    Log(LogError, "no decoder for %s", avcodec_get_name(st->codecpar->codec_id));
    return erDecoder;
  }
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  if (!ctx || avcodec_parameters_to_context(ctx, st->codecpar) < 0) {
    avcodec_free_context(&ctx);
    return erDecoder;
  }
  // Tells the decoder in which unit the packets' times are.
  ctx->pkt_timebase = st->time_base;
  ctx->thread_count = threads;
  // The limits and the frame pool are set before avcodec_open2, so that they hold from the first
  // frame on. The pixel limit matters because a stream can change its size after the header was
  // checked.
  ctx->max_pixels = kMaxPixels;
  av_opt_set_int(ctx, "max_samples", kMaxSamples, 0);
  if (pooledFrames) UseFramePool(ctx);
  int err = avcodec_open2(ctx, codec, nullptr);
  if (err < 0) {
    Log(LogError, "cannot open decoder %s (%s)", codec->name, AvErrorText(err).c_str());
    avcodec_free_context(&ctx);
    return erDecoder;
  }
  *out = ctx;
  return erOK;
}

}  // namespace engine
