#include "MediaConv.h"

#include "CodecTable.h"
#include "ConversionJob.h"
#include "EngineCodes.h"
#include "FilterChain.h"
#include "LibUtil.h"
#include "MediaInput.h"
#include "PartFile.h"
#include "WorkQueue.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "MediaLibraries.h"

using namespace engine;

namespace engine::conv {

// The frame rate whose frame duration (100 ns, truncated) is the given one; catalog rates exactly.
AVRational RateOfFrameDuration(int64_t duration) {
  static const AVRational kKnown[] = {{2, 1},  {3, 1},  {5, 1},          {10, 1}, {12, 1}, {15, 1},
                                      {20, 1}, {24, 1}, {24000, 1001},   {25, 1}, {30, 1}, {30000, 1001},
                                      {50, 1}, {60, 1}, {60000, 1001}};
  for (AVRational r : kKnown)
    if (std::llabs(int64_t(double(r.den) * kRefPerSecond / r.num) - duration) <= 1) return r;
  return av_d2q(double(kRefPerSecond) / double(duration), 100000);
}

namespace {

// Slices cost bits, so their number follows the picture's height and never the machine's cores:
// a task gives the same file on every machine, and its segments cut the same slices. At least
// four rows of blocks each, and no more than a machine's worth of threads.
int SliceCount(int height) { return std::clamp((height + 15) / 16 / 4, 1, 8); }

}  // namespace

void ConversionJob::Release() {
  avcodec_free_context(&FVideoDec);
  avcodec_free_context(&FAudioDec);
  avcodec_free_context(&FVideoEnc);
  avcodec_free_context(&FAudioEnc);
  if (FOut) {
    if (FOut->pb) avio_closep(&FOut->pb);
    avformat_free_context(FOut);
    FOut = nullptr;
  }
  if (FTempCreated && !FFinished) {
    unlink(FTempPath.c_str());
    FTempCreated = false;
  }
  FAudioChain.Reset();
  for (VideoSegment& seg : FSegments) {
    for (AVPacket* p : seg.Packets) av_packet_free(&p);
    av_frame_free(&seg.Snap);
  }
  for (AVPacket* p : FAudioWaiting) av_packet_free(&p);
  FAudioWaiting.clear();
  FSegments.clear();
  std::lock_guard<std::mutex> guard(FSnapLock);
  av_frame_free(&FSnap);
}

uint8_t ConversionJob::Prepare() {
  FPoolUse.emplace();
  // The look at how busy the machine is runs while the task is set up.
  FCoreSample = SampleCores();
  if (FSetup.Input.empty()) {
    Log(LogError, "no input file was given");
    return erInputFile;
  }
  if (FSetup.Output.empty()) {
    Log(LogError, "no output file was given");
    return erOutputFile;
  }
  const MediaMapEntry* container = FindContainer(FSetup.OutFormat.c_str());
  const AVOutputFormat* ofmt = container ? av_guess_format(container->Library, nullptr, nullptr) : nullptr;
  if (!ofmt) {
    Log(LogError, "out-format %s is not supported", FSetup.OutFormat.c_str());
    return erFormat;
  }
  if (container->Note) Log(LogInfo, "%s", container->Note);
  uint8_t code = FInput.Open(FSetup.Input.c_str(), 20000);
  if (code != erOK) return code;
  AVFormatContext* in = FInput.Context();
  FInputStart = in->start_time != AV_NOPTS_VALUE ? ToRefTime(in->start_time, AVRational{1, AV_TIME_BASE}) : 0;
  Log(LogInfo, "input %s: format %s, duration %.3f s", FSetup.Input.c_str(), in->iformat->name,
      FInput.Duration() / 1e7);
  for (unsigned i = 0; i < in->nb_streams; ++i) {
    const AVCodecParameters* p = in->streams[i]->codecpar;
    if (p->codec_type == AVMEDIA_TYPE_VIDEO)
      Log(LogInfo, "  stream %u: video %s %dx%d", i, avcodec_get_name(p->codec_id), p->width, p->height);
    else if (p->codec_type == AVMEDIA_TYPE_AUDIO)
      Log(LogInfo, "  stream %u: audio %s %d Hz, %d channels", i, avcodec_get_name(p->codec_id), p->sample_rate,
          p->ch_layout.nb_channels);
    else
      Log(LogInfo, "  stream %u: %s (not converted)", i, av_get_media_type_string(p->codec_type));
  }
  int64_t duration = FInput.Duration();
  // A length guessed from the bit rate says little about where the input really ends.
  FLengthKnown = in->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE;
  FEnd = FSetup.Length > 0 ? FSetup.Start + FSetup.Length : 0;
  FFinalPosition = FEnd > 0 ? FEnd : std::max(duration, FSetup.Start);
  FPosition = FSetup.Start;

  if ((code = PrepareVideo(ofmt)) != erOK) return code;
  if ((code = PrepareAudio(ofmt)) != erOK) return code;
  if (!FVideoEnc && !FAudioEnc) {
    if (FInput.AudioIndex() < 0 && !(FSetup.VideoSet && FSetup.VCodec > 0)) {
      // A sound stream of which reading ahead found nothing, not even its rate, holds no sound.
      for (unsigned i = 0; i < in->nb_streams; ++i) {
        const AVCodecParameters* p = in->streams[i]->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_AUDIO && p->sample_rate == 0 && p->ch_layout.nb_channels == 0) {
          Log(LogError, "the input's sound track holds no sound");
          return erNoSound;
        }
      }
      Log(LogError, "the input has no audio stream for an audio output");
      return erNoAudio;
    }
    Log(LogError, "the input has no stream that out-format %s can take", FSetup.OutFormat.c_str());
    return erFormat;
  }
  // Streams may end before the container does (a video longer than its sound): each is held
  // to its own end where it tells it, short of the range's end by as much as it ends before the
  // container's end or the range's.
  auto expectedEnd = [&](AVStream* st) -> int64_t {
    if (!st || st->duration == AV_NOPTS_VALUE || st->duration <= 0) return -1;
    const int64_t first = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    const int64_t end = InputTime(first + st->duration, st->time_base);
    const int64_t early = std::max<int64_t>(0, std::min(duration, FFinalPosition) - end);
    return std::max<int64_t>(0, FFinalPosition - early - FSetup.Start);
  };
  FVideoExpected = FVideoEnc ? expectedEnd(FInput.VideoStream()) : -1;
  FAudioExpected = FAudioEnc ? expectedEnd(FInput.AudioStream()) : -1;
  if ((code = OpenOutput(container)) != erOK) return code;
  PlanSegments();
  if (FVideoDec && FSegments.empty()) {
    // The single pipeline decodes on as many threads as the decoder takes; opening them costs
    // a while, which segments need not wait for.
    avcodec_free_context(&FVideoDec);
    if ((code = OpenDecoder(FInput.VideoStream(), 0, &FVideoDec, true)) != erOK) return code;
  }
  if (FSetup.Start > 0) {
    int64_t target = (FSetup.Start + FInputStart) / (kRefPerSecond / AV_TIME_BASE);
    if (avformat_seek_file(in, -1, INT64_MIN, target, target, 0) < 0)
      Log(LogWarning, "cannot seek to %.3f s; reading from the start", FSetup.Start / 1e7);
  }
  return erOK;
}

uint8_t ConversionJob::PrepareVideo(const AVOutputFormat* ofmt) {
  if (!FSetup.VideoSet || FSetup.VCodec <= 0) return erOK;
  if (ofmt->video_codec == AV_CODEC_ID_NONE) {
    Log(LogInfo, "out-format %s takes no video", FSetup.OutFormat.c_str());
    return erOK;
  }
  AVStream* st = FInput.VideoStream();
  if (!st) {
    Log(LogInfo, "the input has no video; the output gets none");
    return erOK;
  }
  const MediaMapEntry* entry = FindVideoCodec(FSetup.VCodec);
  const AVCodec* codec = entry ? avcodec_find_encoder_by_name(entry->Library) : nullptr;
  if (!codec) {
    Log(LogError, "no encoder for video codec %d", FSetup.VCodec);
    return erEncoder;
  }
  if (entry->Note) Log(LogInfo, "%s", entry->Note);
  // On one thread for now: segments decode on decoders of their own (see Prepare).
  uint8_t code = OpenDecoder(st, 1, &FVideoDec, true);
  if (code != erOK) return code;

  // The pictures as they are shown: turned as their display matrix says, then cropped.
  FRotation = StreamRotation(st);
  const bool sideways = FRotation % 180 != 0;
  const int srcW = sideways ? st->codecpar->height : st->codecpar->width;
  const int srcH = sideways ? st->codecpar->width : st->codecpar->height;
  // Crop rectangle in shown pixels; an empty or full rectangle means no crop.
  int left = std::clamp(FSetup.CropLeft, 0, srcW), top = std::clamp(FSetup.CropTop, 0, srcH);
  int right = std::clamp(FSetup.CropRight, 0, srcW), bottom = std::clamp(FSetup.CropBottom, 0, srcH);
  FCropX = 0, FCropY = 0, FCropW = srcW, FCropH = srcH;
  if (right - left >= 2 && bottom - top >= 2 && (left > 0 || top > 0 || right < srcW || bottom < srcH)) {
    FCrop = true;
    FCropX = left, FCropY = top, FCropW = right - left, FCropH = bottom - top;
  } else if (FSetup.CropRight > FSetup.CropLeft || FSetup.CropBottom > FSetup.CropTop) {
    if (right - left < 2 || bottom - top < 2) Log(LogWarning, "crop rectangle outside the frame is ignored");
  }
  int outW = FSetup.Width, outH = FSetup.Height;
  if (outW < 0 || outH < 0 || (outW == 0) != (outH == 0) || outW > kMaxDimension || outH > kMaxDimension) {
    Log(LogError, "frame size %dx%d is not valid", outW, outH);
    return erParams;
  }
  if (outW == 0) {
    outW = std::max(2, FCropW & ~1);
    outH = std::max(2, FCropH & ~1);
  }
  if (FSetup.FrameDuration < 0) {
    Log(LogError, "frame duration %lld is not valid", (long long)FSetup.FrameDuration);
    return erParams;
  }
  if (FSetup.FrameDuration > 0) {
    FRate = RateOfFrameDuration(FSetup.FrameDuration);
  } else {
    AVRational src = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
    if (src.num <= 0 || src.den <= 0 || av_q2d(src) > 240 || av_q2d(src) < 1) src = AVRational{25, 1};
    FRate = src;
    if (codec->supported_framerates) FRate = codec->supported_framerates[av_find_nearest_q_idx(src, codec->supported_framerates)];
  }
  // Display aspect: the requested x:y, or that of the (cropped) source.
  AVRational srcSar = av_guess_sample_aspect_ratio(FInput.Context(), st, nullptr);
  if (srcSar.num <= 0 || srcSar.den <= 0) srcSar = AVRational{1, 1};
  if (sideways) std::swap(srcSar.num, srcSar.den);
  int64_t darNum, darDen;
  if (FSetup.AspectX > 0 && FSetup.AspectY > 0) {
    darNum = FSetup.AspectX, darDen = FSetup.AspectY;
  } else {
    darNum = int64_t(FCropW) * srcSar.num, darDen = int64_t(FCropH) * srcSar.den;
  }
  av_reduce(&FOutSar.num, &FOutSar.den, darNum * outH, darDen * outW, 255);

  // DV frames have one size and rate per system; anything else would be a broken stream.
  if (codec->id == AV_CODEC_ID_DVVIDEO &&
      !(outW == 720 && ((outH == 576 && av_cmp_q(FRate, AVRational{25, 1}) == 0) ||
                        (outH == 480 && av_cmp_q(FRate, AVRational{30000, 1001}) == 0)))) {
    Log(LogError, "DV takes 720x576 at 25 fps or 720x480 at 29.97 fps, not %dx%d at %d/%d fps", outW, outH, FRate.num,
        FRate.den);
    return erParams;
  }
  AVPixelFormat pixFmt = AV_PIX_FMT_YUV420P;
  if (codec->id == AV_CODEC_ID_DVVIDEO)
    pixFmt = outH == 480 ? AV_PIX_FMT_YUV411P : AV_PIX_FMT_YUV420P;
  else if (codec->pix_fmts)
    pixFmt = codec->pix_fmts[0];

  FVideoEnc = avcodec_alloc_context3(codec);
  if (!FVideoEnc) return erEncoder;
  FVideoEnc->width = outW;
  FVideoEnc->height = outH;
  FVideoEnc->pix_fmt = pixFmt;
  FVideoEnc->time_base = av_inv_q(FRate);
  FVideoEnc->framerate = FRate;
  FVideoEnc->sample_aspect_ratio = FOutSar;
  if (FSetup.VBitRate > 0) FVideoEnc->bit_rate = FSetup.VBitRate;
  FVideoEnc->thread_count = 0;
  if (codec->capabilities & AV_CODEC_CAP_SLICE_THREADS) FVideoEnc->slices = SliceCount(outH);
  if (ofmt->flags & AVFMT_GLOBALHEADER) FVideoEnc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const MediaMapEntry* container = FindContainer(FSetup.OutFormat.c_str());
  if (container && container->MaxRate > 0 &&
      (codec->id == AV_CODEC_ID_MPEG1VIDEO || codec->id == AV_CODEC_ID_MPEG2VIDEO)) {
    FVideoEnc->rc_max_rate = std::max<int64_t>(container->MaxRate, FVideoEnc->bit_rate);
    FVideoEnc->rc_buffer_size = container->BufferSize;
    FVideoEnc->gop_size = container->Gop;
  }
  int err = avcodec_open2(FVideoEnc, codec, nullptr);
  if (err < 0) {
    Log(LogError, "encoder %s cannot take %dx%d at %d/%d fps, %d bit/s (%s)", codec->name, outW, outH, FRate.num,
        FRate.den, FSetup.VBitRate, AvErrorText(err).c_str());
    return erParams;
  }
  Log(LogInfo, "video: %s -> %s %dx%d %s, %d/%d fps, %lld bit/s, aspect %d:%d", avcodec_get_name(st->codecpar->codec_id),
      codec->name, outW, outH, av_get_pix_fmt_name(pixFmt), FRate.num, FRate.den, (long long)FVideoEnc->bit_rate,
      int(darNum), int(darDen));
  if (FCrop) Log(LogInfo, "video: crop %dx%d at (%d, %d)", FCropW, FCropH, FCropX, FCropY);
  if (FSetup.Brightness || FSetup.Contrast)
    Log(LogInfo, "video: brightness %d, contrast %d", FSetup.Brightness, FSetup.Contrast);
  // Check the chain now with the decoder's parameters, so that a bad set-up fails before the run.
  if (FVideoDec->pix_fmt != AV_PIX_FMT_NONE) {
    FilterChain check;
    err = check.BuildVideo(FVideoDec->width, FVideoDec->height, FVideoDec->pix_fmt, st->time_base, srcSar, VideoChain(0),
                           1);
    if (err < 0) {
      Log(LogError, "video filters cannot be set up (%s)", AvErrorText(err).c_str());
      return erParams;
    }
  }
  return erOK;
}

AVCodecContext* ConversionJob::NewVideoEncoder(int threads, int64_t firstFrame) {
  AVCodecContext* enc = avcodec_alloc_context3(FVideoEnc->codec);
  if (!enc) return nullptr;
  enc->width = FVideoEnc->width;
  enc->height = FVideoEnc->height;
  enc->pix_fmt = FVideoEnc->pix_fmt;
  enc->time_base = FVideoEnc->time_base;
  enc->framerate = FVideoEnc->framerate;
  enc->sample_aspect_ratio = FVideoEnc->sample_aspect_ratio;
  enc->bit_rate = FVideoEnc->bit_rate;
  enc->flags = FVideoEnc->flags;
  enc->rc_max_rate = FVideoEnc->rc_max_rate;
  enc->rc_buffer_size = FVideoEnc->rc_buffer_size;
  enc->gop_size = FVideoEnc->gop_size;
  enc->thread_count = threads;
  enc->slices = FVideoEnc->slices;  // the single pipeline's, whatever the threads
  int err = avcodec_open2(enc, FVideoEnc->codec, nullptr);
  if (err < 0) {
    Log(LogError, "encoder %s cannot be opened again (%s)", FVideoEnc->codec->name, AvErrorText(err).c_str());
    avcodec_free_context(&enc);
    return nullptr;
  }
  // Group time codes go on from the segment's first frame.
  if (firstFrame > 0) SetGroupTimeCodeStart(enc, firstFrame);
  return enc;
}

void SetGroupTimeCodeStart(AVCodecContext* enc, int64_t frame) {
  // Opening the encoder sets its first time code to 0: only an opened one keeps this.
  av_opt_set_int(enc->priv_data, "timecode_frame_start", frame, 0);
}

// The chain to the encoder's frames. A segment's chain moves its time stamps back by shift (in
// the chain's time base, a whole number of frames), so that its rate filter counts frames from
// the segment's first one on the single pipeline's grid.
std::string ConversionJob::VideoChain(int64_t shift) const {
  std::string chain = "trim=start=0";
  if (FEnd > 0) chain += CText(":end=%.6f", (FEnd - FSetup.Start) / 1e7);
  if (shift != 0) chain += CText(",setpts=PTS-%lld", (long long)shift);
  // Frames the rate leaves out are dropped before any work is done on them: a 60 fps source for a
  // 30 fps output is turned, cropped and scaled half as often.
  chain += CText(",fps=fps=%d/%d:start_time=0", FRate.num, FRate.den);
  if (FRotation) chain += "," + RotationFilters(FRotation).substr(0, RotationFilters(FRotation).size() - 1);
  if (FCrop) chain += CText(",crop=w=%d:h=%d:x=%d:y=%d", FCropW, FCropH, FCropX, FCropY);
  if (FVideoEnc->width != FCropW || FVideoEnc->height != FCropH)
    chain += CText(",scale=w=%d:h=%d:flags=bicubic", FVideoEnc->width, FVideoEnc->height);
  if (FSetup.Brightness || FSetup.Contrast)
    chain += CText(",eq=brightness=%.4f:contrast=%.4f", EqBrightness(FSetup.Brightness), EqContrast(FSetup.Contrast));
  chain += CText(",format=pix_fmts=%s,setsar=%d/%d", av_get_pix_fmt_name(FVideoEnc->pix_fmt), FOutSar.num,
                 FOutSar.den);
  return chain;
}

uint8_t ConversionJob::PrepareAudio(const AVOutputFormat* ofmt) {
  if (!FSetup.AudioSet) return erOK;
  if (ofmt->audio_codec == AV_CODEC_ID_NONE) return erOK;
  AVStream* st = FInput.AudioStream();
  if (!st) {
    Log(LogInfo, "the input has no audio; the output gets none");
    return erOK;
  }
  const MediaMapEntry* entry = FindAudioCodec(FSetup.ACodec);
  const AVCodec* codec = entry ? avcodec_find_encoder_by_name(entry->Library) : nullptr;
  if (!codec) {
    Log(LogError, "no encoder for audio codec %d", FSetup.ACodec);
    return erEncoder;
  }
  if (FSetup.Channels < 0 || FSetup.SampleRate < 0 || FSetup.ABitRate < 0 || FSetup.Channels > kMaxChannels ||
      FSetup.SampleRate > kMaxSampleRate) {
    Log(LogError, "audio parameters %d channels, %d Hz, %d bit/s are not valid", FSetup.Channels, FSetup.SampleRate,
        FSetup.ABitRate);
    return erParams;
  }
  uint8_t code = OpenDecoder(st, 1, &FAudioDec);
  if (code != erOK) return code;
  int rate = FSetup.SampleRate > 0 ? FSetup.SampleRate : st->codecpar->sample_rate;
  int channels = FSetup.Channels > 0 ? FSetup.Channels : std::min(2, st->codecpar->ch_layout.nb_channels);
  if (codec->supported_samplerates) {
    bool found = false;
    for (const int* r = codec->supported_samplerates; *r; ++r) found |= *r == rate;
    if (!found) {
      Log(LogError, "encoder %s cannot take %d Hz", codec->name, rate);
      return erParams;
    }
  }
  AVChannelLayout layout{};
  av_channel_layout_default(&layout, channels);
  if (codec->ch_layouts) {
    bool found = false;
    for (const AVChannelLayout* l = codec->ch_layouts; l->nb_channels; ++l) found |= l->nb_channels == channels;
    if (!found) {
      Log(LogError, "encoder %s cannot take %d channels", codec->name, channels);
      return erParams;
    }
  }
  FAudioEnc = avcodec_alloc_context3(codec);
  if (!FAudioEnc) return erEncoder;
  FAudioEnc->sample_rate = rate;
  av_channel_layout_copy(&FAudioEnc->ch_layout, &layout);
  FAudioEnc->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  FAudioEnc->time_base = AVRational{1, rate};
  if (FSetup.ABitRate > 0) FAudioEnc->bit_rate = FSetup.ABitRate;
  if (ofmt->flags & AVFMT_GLOBALHEADER) FAudioEnc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int err = avcodec_open2(FAudioEnc, codec, nullptr);
  if (err < 0) {
    Log(LogError, "encoder %s cannot take %d Hz, %d channels, %d bit/s (%s)", codec->name, rate, channels,
        FSetup.ABitRate, AvErrorText(err).c_str());
    return erParams;
  }
  Log(LogInfo, "audio: %s -> %s %d Hz, %d channels, %lld bit/s, volume %d%%", avcodec_get_name(st->codecpar->codec_id),
      codec->name, rate, channels, (long long)FAudioEnc->bit_rate, FSetup.Volume);
  FAudioChainText = AudioChain();
  // Check the chain now when the decoder already knows its output; otherwise at the first frame.
  if (FAudioDec->sample_fmt != AV_SAMPLE_FMT_NONE && FAudioDec->sample_rate > 0 && FAudioDec->ch_layout.nb_channels > 0) {
    err = FAudioChain.BuildAudio(FAudioDec->sample_rate, FAudioDec->sample_fmt, FAudioDec->ch_layout,
                                 AVRational{1, FAudioDec->sample_rate}, FAudioChainText);
    if (err < 0) {
      Log(LogError, "audio filters cannot be set up (%s)", AvErrorText(err).c_str());
      return erParams;
    }
  }
  return erOK;
}

std::string ConversionJob::AudioChain() const {
  std::string chain = "atrim=start=0";
  if (FEnd > 0) chain += CText(":end=%.6f", (FEnd - FSetup.Start) / 1e7);
  if (FSetup.Volume != 100) chain += CText(",volume=%.4f", std::max(0, FSetup.Volume) / 100.0);
  char layoutText[128] = {};
  av_channel_layout_describe(&FAudioEnc->ch_layout, layoutText, sizeof layoutText);
  chain += CText(",aformat=sample_fmts=%s:sample_rates=%d:channel_layouts=%s", av_get_sample_fmt_name(FAudioEnc->sample_fmt),
                 FAudioEnc->sample_rate, layoutText);
  return chain;
}

int ConversionJob::BuildAudioGraph(const AVFrame* frame) {
  return FAudioChain.BuildAudio(frame->sample_rate, frame->format, frame->ch_layout, AVRational{1, frame->sample_rate},
                                FAudioChainText);
}

uint8_t ConversionJob::OpenOutput(const MediaMapEntry* container) {
  // Written under a temporary name beside the target, renamed only once complete. The name
  // carries this process, so partial files of a run that died can be told apart and removed.
  std::string dir = DirectoryOf(FSetup.Output);
  if (int stale = RemoveStalePartials(dir)) Log(LogInfo, "removed %d partial file(s) of ended runs in %s", stale, dir.c_str());
  FTempPath = PartialName(FSetup.Output, getpid());
  if (FTempPath.empty()) FTempPath = dir + "/." + FileNameOf(FSetup.Output) + "." + std::to_string(getpid()) + ".part";
  for (int attempt = 0; attempt < 2 && !FTempCreated; ++attempt) {
    int fd = open(FTempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      FTempCreated = true;
    } else if (errno == EEXIST) {
      unlink(FTempPath.c_str());  // ours, left by an earlier task of this process
    } else {
      break;
    }
  }
  if (!FTempCreated) {
    Log(LogError, "cannot create a file in %s (%s)", dir.c_str(), std::strerror(errno));
    return erOutputFile;
  }
  int err = avformat_alloc_output_context2(&FOut, nullptr, container->Library, FTempPath.c_str());
  if (err < 0 || !FOut) return erFormat;
  if (FVideoEnc) {
    FVideoOut = avformat_new_stream(FOut, nullptr);
    avcodec_parameters_from_context(FVideoOut->codecpar, FVideoEnc);
    FVideoOut->time_base = FVideoEnc->time_base;
    FVideoOut->avg_frame_rate = FRate;
    FVideoOut->sample_aspect_ratio = FOutSar;
  }
  if (FAudioEnc) {
    FAudioOut = avformat_new_stream(FOut, nullptr);
    avcodec_parameters_from_context(FAudioOut->codecpar, FAudioEnc);
    FAudioOut->time_base = FAudioEnc->time_base;
  }
  FOut->interrupt_callback.callback = [](void* opaque) -> int {
    return static_cast<ConversionJob*>(opaque)->FAborted.load();
  };
  FOut->interrupt_callback.opaque = this;
  err = avio_open2(&FOut->pb, FTempPath.c_str(), AVIO_FLAG_WRITE, &FOut->interrupt_callback, nullptr);
  if (err < 0) {
    Log(LogError, "cannot write %s (%s)", FTempPath.c_str(), AvErrorText(err).c_str());
    return erOutputFile;
  }
  err = avformat_write_header(FOut, nullptr);
  if (err < 0) {
    Log(LogError, "out-format %s cannot take these streams (%s)", FSetup.OutFormat.c_str(), AvErrorText(err).c_str());
    return err == AVERROR(EIO) || err == AVERROR(ENOSPC) ? erOutputFile : erParams;
  }
  Log(LogInfo, "output %s as %s", FSetup.Output.c_str(), container->Library);
  return erOK;
}

bool ConversionJob::WritePacket(AVPacket* pkt, AVCodecContext* enc, AVStream* st) {
  av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
  pkt->stream_index = st->index;
  std::lock_guard<std::mutex> guard(FMuxLock);
  // A partial file whose folder was removed or moved is written on to no end: the finished file
  // could not be put in place. Looked at every little while.
  if (const int64_t now = SteadyMs(); now - FOutputLooked >= 100) {
    FOutputLooked = now;
    struct stat sb {};
    if (stat(FTempPath.c_str(), &sb) != 0 && errno == ENOENT && !FAborted) {
      Log(LogError, "the output folder %s is gone", DirectoryOf(FSetup.Output).c_str());
      Fail(erOutputFile);
      return false;
    }
  }
  int err = av_interleaved_write_frame(FOut, pkt);
  if (err < 0 && !FAborted) {
    Log(LogError, "writing the output failed (%s)", AvErrorText(err).c_str());
    Fail(erOutputFile);
    return false;
  }
  return err >= 0;
}

bool ConversionJob::DrainEncoder(AVCodecContext* enc, AVPacket* pkt, const PacketSink& sink) {
  for (;;) {
    int err = avcodec_receive_packet(enc, pkt);
    if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return true;
    if (err < 0) {
      Log(LogError, "encoder %s failed (%s)", enc->codec->name, AvErrorText(err).c_str());
      Fail(erEncoder);
      return false;
    }
    if (!sink(pkt)) return false;
  }
}

void ConversionJob::SetSnap(AVFrame* frame) {
  std::lock_guard<std::mutex> guard(FSnapLock);
  av_frame_free(&FSnap);
  FSnap = frame;
}

bool ConversionJob::EndedShort() const {
  if (!FLengthKnown) return false;
  if (const int64_t hole = FVideoHole; hole >= 0) {
    Log(LogError, "the input could not be read on from %.3f s while later parts of it were: it was cut or damaged",
        (FSetup.Start + hole) / 1e7);
    return true;
  }
  // More than a second and more than 2 % missing. A range to the end of the input ends where its
  // time stamps end: a jump ahead taken out of them shortens every stream by as much. A range the
  // window gives lies on the time line with the jumps taken out, as the probe measures it.
  const int64_t jumped = FEnd > 0 ? 0 : std::max<int64_t>(0, FMender.Jumped());
  auto missing = [jumped](int64_t expected, int64_t reached) {
    const int64_t lack = expected - jumped - reached;
    return lack > kRefPerSecond && lack * 50 > expected;
  };
  auto report = [&](const char* what, int64_t reached, int64_t expected) {
    Log(LogError, "the input ended at %.3f s, before the end of its %s at %.3f s", (FSetup.Start + reached) / 1e7,
        what, (FSetup.Start + expected) / 1e7);
    return true;
  };
  const bool video = FVideoEnc != nullptr, audio = FAudioEnc != nullptr;
  if (video && FVideoExpected >= 0 && missing(FVideoExpected, FVideoReached)) return report("video", FVideoReached, FVideoExpected);
  if (audio && FAudioExpected >= 0 && FSoundPackets > 0 && missing(FAudioExpected, FAudioReached))
    return report("sound", FAudioReached, FAudioExpected);
  // Where a stream does not tell its end, the longest stream reaches the container's.
  if (!(video && FVideoExpected < 0) && !(audio && FAudioExpected < 0)) return false;
  const int64_t reached = std::max(video ? FVideoReached.load() : 0, audio ? FAudioReached.load() : 0);
  const int64_t expected = FFinalPosition - FSetup.Start;
  return missing(expected, reached) && report("range", reached, expected);
}

bool ConversionJob::SoundInRange() {
  MediaInput reader;
  {
    std::lock_guard<std::mutex> guard(FSegmentLock);
    if (FAborted) return true;
    FWorkerInputs.push_back(&reader);  // a cancel stops its reading too
  }
  bool sound = true;  // what cannot be looked at is left to the conversion to find out
  ProbedStreams probed;
  FInput.TakeProbe(&probed);
  if (reader.OpenProbed(FSetup.Input.c_str(), 20000, probed) == erOK && reader.AudioIndex() == FInput.AudioIndex()) {
    AVFormatContext* in = reader.Context();
    const int a = reader.AudioIndex(), v = reader.VideoIndex();
    for (unsigned i = 0; i < in->nb_streams; ++i)
      if (int(i) != a && int(i) != v) in->streams[i]->discard = AVDISCARD_ALL;
    if (FSetup.Start > 0) {
      const int64_t target = (FSetup.Start + FInputStart) / (kRefPerSecond / AV_TIME_BASE);
      avformat_seek_file(in, -1, INT64_MIN, target, target, 0);
    }
    // Where the time stamps may jump, their times say little: any packet of sound counts.
    const bool timed = !TimeLineMender::MayJump(in);
    const int64_t margin = 3 * kRefPerSecond;  // as the demuxer reads on past the range
    AVPacket* pkt = av_packet_alloc();
    int err = 0;
    sound = false;
    while (!sound && FGate.Pass() && (err = av_read_frame(in, pkt)) >= 0) {
      const AVStream* st = in->streams[pkt->stream_index];
      const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
      const bool known = timed && ts != AV_NOPTS_VALUE;
      const int64_t t = known ? InputTime(ts, st->time_base) : 0;
      if (pkt->stream_index == a) {
        const int64_t end = known && pkt->duration > 0 ? t + ToRefTime(pkt->duration, st->time_base) : t;
        sound = !known || (end >= FSetup.Start && !PastEnd(t));
      } else if (known && FEnd > 0 && t > FEnd + margin) {
        av_packet_unref(pkt);
        break;
      }
      av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    // A read that failed, a pause given up, a cancel: nothing is decided here.
    if ((err < 0 && err != AVERROR_EOF) || reader.ReadError() || FAborted) sound = true;
  }
  std::lock_guard<std::mutex> guard(FSegmentLock);
  FWorkerInputs.erase(std::find(FWorkerInputs.begin(), FWorkerInputs.end(), &reader));
  return sound;
}

uint8_t ConversionJob::DropSound() {
  avcodec_free_context(&FAudioEnc);
  avcodec_free_context(&FAudioDec);
  FAudioChain.Reset();
  FAudioExpected = -1;
  if (FOut->pb) avio_closep(&FOut->pb);
  avformat_free_context(FOut);
  FOut = nullptr;
  FVideoOut = FAudioOut = nullptr;
  const uint8_t code = OpenOutput(FindContainer(FSetup.OutFormat.c_str()));
  if (code != erOK && FOut) {
    if (FOut->pb) avio_closep(&FOut->pb);
    avformat_free_context(FOut);
    FOut = nullptr;
  }
  return code;
}

void ConversionJob::Controller() {
  // A sound track with nothing in the range gets no stream in the output, where players would
  // take it for sound that is there: the output is made again, before anything is written to it.
  if (FAudioEnc && FVideoEnc && !SoundInRange()) {
    Log(LogWarning, "the input's sound track holds no sound in the range; the output has none");
    if (const uint8_t code = DropSound()) Fail(code);
  }
  std::vector<std::thread> workers;
  const bool segmented = !FSegments.empty();
  auto start = [&workers](auto work) {
    workers.emplace_back([work] {
      CLocaleScope numbers;
      work();
    });
  };
  if (FOut) {  // none when it could not be made again
    if (FAudioEnc || !segmented) start([this, segmented] { DemuxLoop(!segmented); });
    if (segmented) {
      for (int i = 0; i < FWorkers; ++i) start([this] { SegmentWorker(); });
    } else if (FVideoEnc) {
      start([this] { VideoDecodeLoop(); });
      start([this] { VideoEncodeLoop(); });
    }
    if (FAudioEnc) start([this] { AudioLoop(); });
    if (segmented) SegmentWriter();
  }
  for (std::thread& t : workers) t.join();

  bool ok = FStatus == erOK && !FCancelled;
  // A sound track that holds nothing at all (a stream declared but never written) is no cut input:
  // the pictures are converted, and only an output of nothing but sound has nothing to take.
  const bool soundless = FAudioEnc && FSoundPackets == 0;
  if (ok && soundless) {
    if (!FVideoEnc) {
      Log(LogError, "the input's sound track holds no sound in the range");
      FStatus = erNoSound;
      ok = false;
    } else {
      Log(LogWarning, "the input's sound track holds no sound in the range; the output has none");
    }
  }
  if (ok && FFramesOut == 0 && FSamplesOut == 0) {
    Log(LogError, "nothing could be decoded in the range");
    FStatus = erDecoder;
    ok = false;
  }
  if (ok && EndedShort()) {
    FStatus = erInputShort;
    ok = false;
  }
  if (ok) {
    int err = av_write_trailer(FOut);
    if (err < 0) {
      Log(LogError, "finishing the output failed (%s)", AvErrorText(err).c_str());
      FStatus = erOutputFile;
      ok = false;
    }
  }
  if (FOut && FOut->pb) {
    if (avio_closep(&FOut->pb) < 0 && ok) {
      FStatus = erOutputFile;
      ok = false;
    }
  }
  if (ok) {
    // Another file of that name (another run's, or one made meanwhile) is never written over.
    std::string placed;
    if (int err = PlaceOutput(FTempPath, FSetup.Output, FSetup.MayReplace, &placed)) {
      Log(LogError, "cannot rename the output to %s (%s)", FSetup.Output.c_str(), std::strerror(err));
      FStatus = erOutputFile;
      ok = false;
    } else {
      if (placed != FSetup.Output)
        Log(LogWarning, "%s appeared while the output was written and is kept; the output is %s",
            FSetup.Output.c_str(), placed.c_str());
      FPlaced = placed;
    }
  }
  if (ok) {
    FTempCreated = false;
    FPosition = FFinalPosition;
    Log(LogInfo, "conversion finished: %lld frames, %lld samples; %lld frames decoded, %lld left out by the rate",
        (long long)FFramesOut.load(), (long long)FSamplesOut.load(), (long long)LastDecodedFrames(),
        (long long)LastRateDrops());
  } else {
    unlink(FTempPath.c_str());
    FTempCreated = false;
    Log(FCancelled ? LogInfo : LogError, FCancelled ? "conversion cancelled" : "conversion failed with code %d",
        int(FStatus.load()));
  }
  FPoolUse.reset();  // the next task of a batch finds the frame buffers still there
  {
    std::lock_guard<std::mutex> guard(FEndLock);
    FFinished = true;
  }
  FEnded.notify_all();
}

void ConversionJob::DemuxLoop(bool withVideo) {
  AVFormatContext* in = FInput.Context();
  const int v = FVideoEnc && withVideo ? FInput.VideoIndex() : -1;
  const int a = FAudioEnc ? FInput.AudioIndex() : -1;
  // Streams not converted are not even read (beside segment workers, that is the video).
  for (unsigned i = 0; i < in->nb_streams; ++i)
    if (int(i) != v && int(i) != a) in->streams[i]->discard = AVDISCARD_ALL;
  FMender.Reset(in->nb_streams);
  bool videoPast = v < 0, audioPast = a < 0;
  const int64_t margin = 3 * kRefPerSecond;  // reordering and decoder delay after the range end
  AVPacket* pkt = av_packet_alloc();
  while (FGate.Pass()) {
    int err = av_read_frame(in, pkt);
    if (int readError = FInput.ReadError()) {
      // A failing disk or network is no end of the input: the task fails and the old file stays.
      av_packet_unref(pkt);
      if (!FAborted) {
        Log(LogError, "reading the input failed (%s)", AvErrorText(readError).c_str());
        Fail(erInputFile);
      }
      break;
    }
    if (err < 0) {
      if (err != AVERROR_EOF && !FAborted && !avio_feof(in->pb))
        Log(LogWarning, "reading the input stopped early (%s)", AvErrorText(err).c_str());
      break;
    }
    int index = pkt->stream_index;
    if (index != v && index != a) {
      av_packet_unref(pkt);
      continue;
    }
    if (index == a) ++FSoundPackets;
    if (TimeLineMender::MayJump(in)) MendJump(pkt, in->streams[index]);
    int64_t ts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
    if (FEnd > 0 && ts != AV_NOPTS_VALUE && InputTime(ts, in->streams[index]->time_base) > FEnd + margin) {
      (index == v ? videoPast : audioPast) = true;
      av_packet_unref(pkt);
      if (videoPast && audioPast) break;
      continue;
    }
    AVPacket* copy = av_packet_alloc();
    av_packet_move_ref(copy, pkt);
    if (!(index == v ? FVideoPackets : FAudioPackets).Push(copy)) break;
  }
  av_packet_free(&pkt);
  FVideoPackets.Close();
  FAudioPackets.Close();
}

void ConversionJob::MendJump(AVPacket* pkt, AVStream* st) {
  int64_t due = 0;
  if (const int64_t jump = FMender.Mend(pkt, st, &due))
    Log(LogWarning, "the input's time stamps jump by %.3f s at %.3f s; the jump is taken out", jump / 1e7,
        (due - FInputStart) / 1e7);
}

bool ConversionJob::PullVideo(VideoFeed& feed, const FrameSink& sink) {
  for (;;) {
    AVFrame* out = av_frame_alloc();
    int err = out ? feed.Chain.Pull(out) : AVERROR(ENOMEM);
    if (err < 0) av_frame_free(&out);
    if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return true;
    if (err < 0) {
      Fail(erParams);
      return false;
    }
    if (!sink(out)) return false;
  }
}

bool ConversionJob::FlushVideo(VideoFeed& feed, const FrameSink& sink) {
  if (!feed.Chain.Built()) return true;
  // The input ends where its last frame does, not where it begins: a clip of one frame is one
  // frame long, not none.
  const int err = feed.EndPts != AV_NOPTS_VALUE ? feed.Chain.Close(feed.EndPts) : feed.Chain.Push(nullptr);
  if (err < 0) return true;
  return PullVideo(feed, sink);
}

bool ConversionJob::FeedVideo(VideoFeed& feed, AVStream* st, AVFormatContext* in, AVFrame* frame, const FrameSink& sink) {
  const int64_t startTs = FromRefTime(FSetup.Start + FInputStart, st->time_base);
  int64_t ts = frame->best_effort_timestamp;
  if (ts == AV_NOPTS_VALUE) ts = feed.LastTs == AV_NOPTS_VALUE ? startTs : feed.LastTs + 1;
  feed.LastTs = ts;
  int64_t t = InputTime(ts, st->time_base);
  if (t < feed.SkipBefore) return true;
  if (PastEnd(t - kRefPerSecond)) {
    feed.Done = true;
    return true;
  }
  FilterChain& chain = feed.Chain;
  if (!chain.Built() || frame->width != chain.Width || frame->height != chain.Height || frame->format != chain.Format) {
    std::string text = feed.ChainText;
    if (chain.Built()) {
      if (!PullVideo(feed, sink)) return false;
      // Built again mid-stream (the pictures changed size or format, as where two recordings were
      // joined): the rate filter goes on from the first frame instead of filling the time before
      // it with that frame once more.
      if (size_t at = text.find(":start_time=0"); at != std::string::npos) text.erase(at, 13);
    }
    AVRational sar = frame->sample_aspect_ratio.num > 0 ? frame->sample_aspect_ratio
                                                        : av_guess_sample_aspect_ratio(in, st, nullptr);
    // One thread per chain when the segment workers already fill the machine.
    int err = chain.BuildVideo(frame->width, frame->height, frame->format, feed.TimeBase, sar, text,
                               FSegments.empty() ? 0 : 1);
    if (err < 0) {
      Log(LogError, "video filters cannot take the frames of the input (%s)", AvErrorText(err).c_str());
      Fail(erParams);
      return false;
    }
  }
  frame->pts = av_rescale_q(ts - startTs, st->time_base, feed.TimeBase);
  frame->pict_type = AV_PICTURE_TYPE_NONE;
  {
    // How long the frame shows: as its packet said, else one frame of the stream's rate.
    AVRational rate = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
    int64_t shows = frame->pkt_duration > 0 ? av_rescale_q(frame->pkt_duration, st->time_base, feed.TimeBase)
                    : rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), feed.TimeBase)
                                                   : 0;
    const int64_t end = frame->pts + std::max<int64_t>(shows, 1);
    if (feed.EndPts == AV_NOPTS_VALUE || end > feed.EndPts) feed.EndPts = end;
  }
  if (chain.Push(frame) < 0) {
    Fail(erParams);
    return false;
  }
  return PullVideo(feed, sink);
}

int64_t ConversionJob::RateDropEnd(AVStream* st) const {
  if (FEnd <= 0) return AV_NOPTS_VALUE;
  return FromRefTime(FEnd + FInputStart - av_rescale_q(1, av_inv_q(FRate), AVRational{1, int(kRefPerSecond)}),
                     st->time_base);
}

void ConversionJob::VideoDecodeLoop() {
  AVStream* st = FInput.VideoStream();
  AVFrame* frame = av_frame_alloc();
  VideoFeed feed(VideoChain(0), st->time_base);
  feed.SkipBefore = FSetup.Start - 2 * kRefPerSecond;  // far before the range
  bool warned = false;
  FrameSink toEncoder = [this](AVFrame* out) { return FVideoFrames.Push(out); };
  // Frames the rate leaves out, but for the first few of the range, on which the chain starts;
  // not where the time stamps may jump.
  RateDropFilter rateDrop;
  if (!DecodeDroppedFrames() && !TimeLineMender::MayJump(FInput.Context())) {
    const int64_t frameTime = av_rescale_q(1, av_inv_q(FRate), AVRational{1, int(kRefPerSecond)});
    rateDrop = RateDropFilter(st, FRate, FromRefTime(FSetup.Start + FInputStart, st->time_base),
                              FromRefTime(FSetup.Start + 2 * frameTime + FInputStart, st->time_base), RateDropEnd(st));
  }
  int64_t decoded = 0;  // frames the decoder gave
  auto decodeHeld = [&](bool end) -> bool {
    bool dropped = false;
    while (!feed.Done) {
      AVPacket* held = rateDrop.Pop(end, &dropped);
      if (!held) return true;
      FVideoDec->skip_frame = dropped ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
      int err = avcodec_send_packet(FVideoDec, held);
      av_packet_free(&held);
      if (err < 0 && err != AVERROR(EAGAIN) && !warned) {
        Log(LogWarning, "damaged video data skipped (%s)", AvErrorText(err).c_str());
        warned = true;
      }
      while (!feed.Done && avcodec_receive_frame(FVideoDec, frame) >= 0) {
        ++decoded;
        const bool fed = FeedVideo(feed, st, FInput.Context(), frame, toEncoder);
        av_frame_unref(frame);
        if (!fed) return false;
      }
    }
    return true;
  };
  AVPacket* pkt = nullptr;
  bool ok = true;
  while (ok && !feed.Done && FGate.Pass() && FVideoPackets.Pop(&pkt)) {
    ok = rateDrop.Push(pkt);
    av_packet_free(&pkt);
    if (!ok) Fail(erDecoder);
    if (ok) ok = decodeHeld(false);
  }
  if (ok && !FAborted) ok = decodeHeld(true);
  if (ok && !FAborted) {
    avcodec_send_packet(FVideoDec, nullptr);
    while (ok && !feed.Done && avcodec_receive_frame(FVideoDec, frame) >= 0) {
      ++decoded;
      ok = FeedVideo(feed, st, FInput.Context(), frame, toEncoder);
      av_frame_unref(frame);
    }
    if (ok) FlushVideo(feed, toEncoder);
  }
  CountDecoding(rateDrop.Dropped(), decoded);
  // Past the range the demuxer still reads on for the audio.
  FVideoPackets.Leave();
  av_frame_free(&frame);
  FVideoFrames.Close();
}

void ConversionJob::VideoEncodeLoop() {
  AVPacket* pkt = av_packet_alloc();
  PacketSink toOutput = [this](AVPacket* p) { return WritePacket(p, FVideoEnc, FVideoOut); };
  AVFrame* frame = nullptr;
  int64_t lastPts = -1;
  bool ok = true;
  while (ok && FGate.Pass() && FVideoFrames.Pop(&frame)) {
    // The chain ends in the rate filter, so its frames count in frame durations.
    int64_t pts = frame->pts == AV_NOPTS_VALUE ? lastPts + 1 : av_rescale_q(frame->pts, av_inv_q(FRate), FVideoEnc->time_base);
    if (pts <= lastPts) pts = lastPts + 1;
    lastPts = pts;
    frame->pts = pts;
    int err = avcodec_send_frame(FVideoEnc, frame);
    SetSnap(frame);
    frame = nullptr;
    if (err < 0) {
      Log(LogError, "encoder %s refused a frame (%s)", FVideoEnc->codec->name, AvErrorText(err).c_str());
      Fail(erEncoder);
      break;
    }
    ++FFramesOut;
    FPosition = FSetup.Start + ToRefTime(pts, FVideoEnc->time_base);
    Reach(FVideoReached, ToRefTime(pts + 1, FVideoEnc->time_base));
    ok = DrainEncoder(FVideoEnc, pkt, toOutput);
  }
  av_frame_free(&frame);
  if (ok && !FAborted) {
    avcodec_send_frame(FVideoEnc, nullptr);
    DrainEncoder(FVideoEnc, pkt, toOutput);
  }
  av_packet_free(&pkt);
}

// Encoder frames of audio waiting for the encoder.
constexpr size_t kAudioPieces = 32;

void ConversionJob::AudioLoop() {
  AVStream* st = FInput.AudioStream();
  AVFrame* frame = av_frame_alloc();
  AVFrame* filtered = av_frame_alloc();
  AVPacket* out = av_packet_alloc();
  // Beside segment workers the writer takes the audio packets in among the video's.
  PacketSink toOutput = [this](AVPacket* p) {
    return FSegments.empty() ? WritePacket(p, FAudioEnc, FAudioOut) : QueueAudio(p);
  };
  const bool reportPosition = !FVideoEnc;
  const int rate = FAudioEnc->sample_rate;
  // Encoder frames are cut from a FIFO that outlives chain rebuilds: a change of the input's
  // format must not hand a short frame to an encoder that takes only full ones.
  const bool fixedSize = FAudioEnc->frame_size > 0 && !(FAudioEnc->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
  const int chunk = fixedSize ? FAudioEnc->frame_size : 1024;
  const AVSampleFormat format = FAudioEnc->sample_fmt;
  const int channels = FAudioEnc->ch_layout.nb_channels;
  AVAudioFifo* fifo = av_audio_fifo_alloc(format, channels, chunk * 4);
  AVFrame* silence = nullptr;
  int64_t nextPts = 0;  // of the next encoder frame
  int64_t fifoEnd = 0;  // time of the sample after the last one in the FIFO
  int64_t lastTs = AV_NOPTS_VALUE;
  bool ok = fifo != nullptr, done = false, warned = false;
  if (!fifo) Fail(erEncoder);
  // The encoder takes its frames on a thread of its own, while this one decodes and filters the
  // next: one encoder is what limits an audio conversion.
  FrameQueue pieces(kAudioPieces);
  std::atomic<bool> allCut{false};  // the last piece went into the queue
  std::thread encoder([&] {
    CLocaleScope numbers;
    AVFrame* piece = nullptr;
    bool sent = true;
    while (sent && pieces.Pop(&piece)) {
      if (!FGate.Pass()) {  // a pause holds the encoder too
        av_frame_free(&piece);
        sent = false;
        break;
      }
      const int64_t end = piece->pts + piece->nb_samples;
      FSamplesOut += piece->nb_samples;
      int err = avcodec_send_frame(FAudioEnc, piece);
      av_frame_free(&piece);
      if (err < 0) {
        Log(LogError, "encoder %s refused audio (%s)", FAudioEnc->codec->name, AvErrorText(err).c_str());
        Fail(erEncoder);
        sent = false;
        break;
      }
      if (reportPosition) FPosition = FSetup.Start + end * kRefPerSecond / rate;
      Reach(FAudioReached, end * kRefPerSecond / rate);
      sent = DrainEncoder(FAudioEnc, out, toOutput);
    }
    if (sent && allCut && !FAborted) {
      avcodec_send_frame(FAudioEnc, nullptr);
      DrainEncoder(FAudioEnc, out, toOutput);
    }
    if (!sent) pieces.Abort();
  });
  // Cuts the FIFO's whole frames for the encoder; at the end (last) also the short rest.
  auto encodeFifo = [&](bool last) -> bool {
    while (av_audio_fifo_size(fifo) >= (last ? 1 : chunk)) {
      AVFrame* piece = av_frame_alloc();
      piece->format = format;
      av_channel_layout_copy(&piece->ch_layout, &FAudioEnc->ch_layout);
      piece->sample_rate = rate;
      piece->nb_samples = std::min(chunk, av_audio_fifo_size(fifo));
      int err = av_frame_get_buffer(piece, 0);
      if (err >= 0) err = av_audio_fifo_read(fifo, reinterpret_cast<void**>(piece->data), piece->nb_samples);
      if (err < 0) {
        av_frame_free(&piece);
        Fail(erEncoder);
        return false;
      }
      piece->pts = nextPts;
      nextPts += piece->nb_samples;
      if (!pieces.Push(piece)) return false;
    }
    return true;
  };
  auto addSamples = [&](AVFrame* f) -> bool {
    if (av_audio_fifo_write(fifo, reinterpret_cast<void**>(f->data), f->nb_samples) < f->nb_samples) {
      Fail(erEncoder);
      return false;
    }
    fifoEnd += f->nb_samples;
    return encodeFifo(false);
  };
  // A gap in the input is filled with silence, so the time line stays.
  auto fillGap = [&](int64_t until) -> bool {
    while (fifoEnd < until && !FAborted) {
      if (!silence) {
        silence = av_frame_alloc();
        silence->format = format;
        av_channel_layout_copy(&silence->ch_layout, &FAudioEnc->ch_layout);
        silence->sample_rate = rate;
        silence->nb_samples = chunk;
        if (av_frame_get_buffer(silence, 0) < 0) return false;
        av_samples_set_silence(silence->data, 0, chunk, channels, format);
      }
      silence->nb_samples = int(std::min<int64_t>(chunk, until - fifoEnd));
      if (!addSamples(silence)) return false;
      silence->nb_samples = chunk;
    }
    return true;
  };
  auto encodeFiltered = [&]() -> bool {
    for (;;) {
      int err = FAudioChain.Pull(filtered);
      if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return true;
      if (err < 0) {
        Fail(erParams);
        return false;
      }
      bool added = true;
      if (filtered->pts != AV_NOPTS_VALUE) {
        int64_t p = av_rescale_q(filtered->pts, FAudioChain.SinkTimeBase(), FAudioEnc->time_base);
        if (p > fifoEnd + rate / 10) added = fillGap(p);
      }
      added = added && addSamples(filtered);
      av_frame_unref(filtered);
      if (!added) return false;
    }
  };
  auto handleFrame = [&]() -> bool {
    int64_t ts = frame->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE && lastTs != AV_NOPTS_VALUE) ts = lastTs;
    if (ts == AV_NOPTS_VALUE) ts = FromRefTime(FSetup.Start + FInputStart, st->time_base);
    lastTs = ts + av_rescale_q(frame->nb_samples, AVRational{1, frame->sample_rate}, st->time_base);
    int64_t t = InputTime(ts, st->time_base);
    if (t < FSetup.Start - 2 * kRefPerSecond) return true;
    if (PastEnd(t - kRefPerSecond)) {
      done = true;
      return true;
    }
    int channels = frame->ch_layout.nb_channels;
    if (frame->sample_rate != FAudioChain.SampleRate || frame->format != FAudioChain.Format ||
        channels != FAudioChain.Layout.nb_channels) {
      if (FAudioChain.Built() && FAudioChain.Push(nullptr) >= 0 && !encodeFiltered()) return false;
      if (BuildAudioGraph(frame) < 0) {
        Fail(erParams);
        return false;
      }
    }
    frame->pts = av_rescale_q(t - FSetup.Start, AVRational{1, int(kRefPerSecond)}, AVRational{1, frame->sample_rate});
    if (FAudioChain.Push(frame) < 0) {
      Fail(erParams);
      return false;
    }
    return encodeFiltered();
  };
  AVPacket* pkt = nullptr;
  while (ok && !done && FGate.Pass() && FAudioPackets.Pop(&pkt)) {
    int err = avcodec_send_packet(FAudioDec, pkt);
    av_packet_free(&pkt);
    if (err < 0 && err != AVERROR(EAGAIN) && !warned) {
      Log(LogWarning, "damaged audio data skipped (%s)", AvErrorText(err).c_str());
      warned = true;
    }
    while (ok && !done && avcodec_receive_frame(FAudioDec, frame) >= 0) {
      ok = handleFrame();
      av_frame_unref(frame);
    }
  }
  if (ok && !FAborted) {
    avcodec_send_packet(FAudioDec, nullptr);
    while (ok && !done && avcodec_receive_frame(FAudioDec, frame) >= 0) {
      ok = handleFrame();
      av_frame_unref(frame);
    }
    if (ok && FAudioChain.Push(nullptr) >= 0) ok = encodeFiltered();
    if (ok) ok = encodeFifo(true);  // the real end: the only short frame
    allCut = ok;
  }
  if (allCut)
    pieces.Close();
  else
    pieces.Abort();
  encoder.join();
  FAudioPackets.Leave();  // the demuxer may still read on for the video
  if (!FSegments.empty()) {
    std::lock_guard<std::mutex> guard(FSegmentLock);
    FAudioOver = true;
    FSegmentChanged.notify_all();
  }
  if (fifo) av_audio_fifo_free(fifo);
  av_frame_free(&silence);
  av_frame_free(&frame);
  av_frame_free(&filtered);
  av_packet_free(&out);
}

// The engine's state: the task being set up and the one that runs (or ran last).
std::mutex gConvLock;
TaskSetup gConvSetup;
std::unique_ptr<ConversionJob> gConvJob;
uint8_t gConvRunFailure = 0;  // code of a Run that failed before its task started
std::vector<uint8_t> gConvSnapPixels;
SwsContext* gConvSnapScaler = nullptr;

bool ConvJobRunning() { return gConvJob && !gConvJob->Finished(); }

// Cancelled tasks whose read still waits on a disk that does not answer: set aside so that the
// next task can start, each freed once its read returns and it ends. The list is never freed at
// exit, where freeing a task would wait for its disk.
std::vector<std::unique_ptr<ConversionJob>>& SetAside() {
  static auto* jobs = new std::vector<std::unique_ptr<ConversionJob>>();
  return *jobs;
}

void FreeEndedSetAside() {
  auto& jobs = SetAside();
  jobs.erase(std::remove_if(jobs.begin(), jobs.end(), [](const auto& job) { return job->Finished(); }), jobs.end());
}

}  // namespace engine::conv

using namespace engine::conv;

uint8_t MediaConv_AddInputFile(const char* path) {
  InstallLibraryLogHook();
  std::lock_guard<std::mutex> guard(gConvLock);
  gConvSetup = TaskSetup{};
  // a fresh task: what an ended one reported (its status, its last frame) is no longer asked for
  if (!ConvJobRunning()) {
    gConvJob.reset();
    gConvRunFailure = 0;
  }
  if (!path || !*path) return erInputFile;
  struct stat sb {};
  if (stat(path, &sb) != 0 || S_ISDIR(sb.st_mode)) {
    Log(LogError, "input file not found: %s", path);
    return erInputFile;
  }
  if (!S_ISREG(sb.st_mode) && !S_ISBLK(sb.st_mode)) {
    Log(LogError, "%s is not a regular file", path);
    return erFormat;
  }
  gConvSetup.Input = path;
  return erOK;
}

uint8_t MediaConv_AddInputDVD(const char* path, int32_t number1, int32_t number2, int32_t number3) {
  // Disc titles are read as the file (or VOB) they name.
  uint8_t code = MediaConv_AddInputFile(path);
  if (code == erOK) Log(LogInfo, "disc selection %d, %d, %d: the file itself is converted", number1, number2, number3);
  return code;
}

uint8_t MediaConv_CreateOutput(const char* path, const char* outFormat) {
  std::lock_guard<std::mutex> guard(gConvLock);
  if (!outFormat || !FindContainer(outFormat)) {
    Log(LogError, "out-format %s is not supported", outFormat ? outFormat : "(none)");
    return erFormat;
  }
  if (!path || !*path) return erOutputFile;
  std::string dir = DirectoryOf(path);
  struct stat sb {};
  if (stat(dir.c_str(), &sb) != 0 || !S_ISDIR(sb.st_mode) || access(dir.c_str(), W_OK) != 0 ||
      (stat(path, &sb) == 0 && S_ISDIR(sb.st_mode))) {
    Log(LogError, "cannot create output file %s", path);
    return erOutputFile;
  }
  // A name the folder cannot hold would fail only when the finished file is put in place.
  const long longest = pathconf(dir.c_str(), _PC_NAME_MAX);
  if (FileNameOf(path).size() > size_t(longest > 0 ? longest : NAME_MAX) || std::strlen(path) >= PATH_MAX) {
    Log(LogError, "cannot create output file %s: the name is too long", path);
    return erOutputFile;
  }
  gConvSetup.Output = path;
  gConvSetup.MayReplace = FileId{};
  gConvSetup.OutFormat = outFormat;
  return erOK;
}

uint8_t MediaConv_SetReplace(uint8_t replace) {
  std::lock_guard<std::mutex> guard(gConvLock);
  if (gConvSetup.Output.empty()) return erOutputFile;
  // The file there now, not whatever has that name by the end.
  gConvSetup.MayReplace = replace ? IdentifyFile(gConvSetup.Output) : FileId{};
  return erOK;
}

uint8_t MediaConv_SetAspect(int32_t x, int32_t y) {
  std::lock_guard<std::mutex> guard(gConvLock);
  if (x < 0 || y < 0) return erParams;
  gConvSetup.AspectX = x;
  gConvSetup.AspectY = y;
  return erOK;
}

uint8_t MediaConv_SetVolume(int32_t level) {
  std::lock_guard<std::mutex> guard(gConvLock);
  if (level < 0 || level > 1000) return erParams;
  gConvSetup.Volume = level;
  return erOK;
}

uint8_t MediaConv_SetBrightness(int32_t level) {
  std::lock_guard<std::mutex> guard(gConvLock);
  gConvSetup.Brightness = std::clamp(level, -127, 127);
  return erOK;
}

uint8_t MediaConv_SetContrast(int32_t level) {
  std::lock_guard<std::mutex> guard(gConvLock);
  gConvSetup.Contrast = std::clamp(level, -127, 127);
  return erOK;
}

uint8_t MediaConv_SetCrop(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  std::lock_guard<std::mutex> guard(gConvLock);
  gConvSetup.CropLeft = left;
  gConvSetup.CropTop = top;
  gConvSetup.CropRight = right;
  gConvSetup.CropBottom = bottom;
  return erOK;
}

uint8_t MediaConv_SetVideo(int32_t codecId, int32_t width, int32_t height, int64_t frameDuration, int32_t bitRate) {
  std::lock_guard<std::mutex> guard(gConvLock);
  if (codecId > 0 && !FindVideoCodec(codecId)) {
    Log(LogError, "video codec %d is not known", codecId);
    return erEncoder;
  }
  if (width < 0 || height < 0 || frameDuration < 0 || bitRate < 0) return erParams;
  gConvSetup.VideoSet = true;
  gConvSetup.VCodec = codecId;
  gConvSetup.Width = width;
  gConvSetup.Height = height;
  gConvSetup.FrameDuration = frameDuration;
  gConvSetup.VBitRate = bitRate;
  return erOK;
}

uint8_t MediaConv_SetAudio(int32_t codecId, int32_t channels, int32_t sampleRate, int32_t bitRate) {
  std::lock_guard<std::mutex> guard(gConvLock);
  if (!FindAudioCodec(codecId)) {
    Log(LogError, "audio codec %d is not known", codecId);
    return erEncoder;
  }
  if (channels < 0 || sampleRate < 0 || bitRate < 0) return erParams;
  gConvSetup.AudioSet = true;
  gConvSetup.ACodec = codecId;
  gConvSetup.Channels = channels;
  gConvSetup.SampleRate = sampleRate;
  gConvSetup.ABitRate = bitRate;
  return erOK;
}

uint8_t MediaConv_SetRange(int64_t start, int64_t length) {
  std::lock_guard<std::mutex> guard(gConvLock);
  if (start < 0 || length < 0) return erParams;
  gConvSetup.Start = start;
  gConvSetup.Length = length;
  return erOK;
}

uint8_t MediaConv_Run() {
  InstallLibraryLogHook();
  CLocaleScope numbers;
  std::lock_guard<std::mutex> guard(gConvLock);
  FreeEndedSetAside();
  if (ConvJobRunning()) {
    if (!gConvJob->Cancelled()) {
      Log(LogError, "a conversion is still running");
      return erBusy;
    }
    Log(LogWarning, "a cancelled conversion still waits for its disk; it is left to end on its own");
    SetAside().push_back(std::move(gConvJob));
  }
  gConvJob.reset();
  gConvRunFailure = 0;
  auto job = std::make_unique<ConversionJob>(gConvSetup);
  uint8_t code = job->Prepare();
  if (code != erOK) {
    gConvRunFailure = code;
    return code;  // the job's destructor removes what it made
  }
  job->Start();
  gConvJob = std::move(job);
  return erOK;
}

uint8_t MediaConv_GetCurrentPosition(int64_t* position) {
  std::lock_guard<std::mutex> guard(gConvLock);
  if (!position) return erParams;
  *position = gConvJob ? gConvJob->Position() : 0;
  return erOK;
}

uint8_t MediaConv_WaitFor(uint8_t* finished, uint8_t* status) {
  std::lock_guard<std::mutex> guard(gConvLock);
  bool over = !ConvJobRunning();
  // A cancelled task reports 0 like a finished one: the caller cancelled it and knows.
  if (finished) *finished = over ? 1 : 0;
  if (status) *status = !over ? 0 : gConvJob ? gConvJob->Status() : gConvRunFailure;
  return erOK;
}

uint8_t MediaConv_GetSnap(void** buffer, int32_t* size, int32_t* width, int32_t* height) {
  std::lock_guard<std::mutex> guard(gConvLock);
  if (!buffer || !size || !width || !height) return erParams;
  *buffer = nullptr;
  *size = *width = *height = 0;
  AVFrame* frame = gConvJob ? gConvJob->SnapFrame() : nullptr;
  if (!frame) return erOK;
  int w = frame->width, h = frame->height;
  gConvSnapScaler = sws_getCachedContext(gConvSnapScaler, w, h, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_BGRA,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (gConvSnapScaler) {
    gConvSnapPixels.assign(size_t(w) * h * 4, 0);
    uint8_t* dst[4] = {gConvSnapPixels.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {w * 4, 0, 0, 0};
    sws_scale(gConvSnapScaler, frame->data, frame->linesize, 0, h, dst, dstStride);
    *buffer = gConvSnapPixels.data();
    *size = w * h * 4;
    *width = w;
    *height = h;
  }
  av_frame_free(&frame);
  return erOK;
}

uint8_t MediaConv_Pause() {
  std::lock_guard<std::mutex> guard(gConvLock);
  if (ConvJobRunning()) gConvJob->SetPaused(true);
  return erOK;
}

uint8_t MediaConv_Continue() {
  std::lock_guard<std::mutex> guard(gConvLock);
  if (gConvJob) gConvJob->SetPaused(false);
  return erOK;
}

uint8_t MediaConv_Cancel() {
  ConversionJob* job = nullptr;
  {
    std::lock_guard<std::mutex> guard(gConvLock);
    if (!gConvJob) return erOK;
    job = gConvJob.get();
    job->Stop();
  }
  // A task stops within moments once told, and is over when this returns. One whose read waits
  // on a disk that does not answer is not waited for beyond a moment: the caller polls
  // MediaConv_WaitFor meanwhile, which never waits for it either. The job stays until the next
  // task, set up on this same thread, replaces it.
  job->WaitEnded(std::chrono::seconds(3));
  return erOK;
}

uint8_t MediaConv_GetOutputName(char* buffer, int32_t* size) {
  std::lock_guard<std::mutex> guard(gConvLock);
  if (!size || *size < 0 || (*size > 0 && !buffer)) return erParams;
  const std::string name = gConvJob && !ConvJobRunning() ? gConvJob->Placed() : std::string();
  const int32_t need = int32_t(name.size() + 1);
  if (*size >= need) std::memcpy(buffer, name.c_str(), size_t(need));
  *size = need;
  return erOK;
}

uint8_t MediaConv_RemoveEndedPartials(const char* folder) {
  if (!folder || !*folder) return erOutputFile;
  if (int stale = RemoveStalePartials(folder)) Log(LogInfo, "removed %d partial file(s) of ended runs in %s", stale, folder);
  return erOK;
}
