#include "MediaPlayer.h"

#include "EngineCodes.h"
#include "FilterChain.h"
#include "FrameSink.h"
#include "LibUtil.h"
#include "MediaInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MediaLibraries.h"

using namespace engine;

namespace engine::play {

// Sound output shared by every playback; absent when SDL finds no device.
struct AudioOut {
  SDL_AudioDeviceID Device = 0;
  int Rate = 44100;
  int Channels = 2;
};

AudioOut& Sound() {
  static AudioOut sound;
  static std::once_flag once;
  std::call_once(once, [] {
    // SDL keeps its error text per thread and never frees it when a thread it did not make ends;
    // the first player may start on any thread.
    struct TlsCleanup {
      ~TlsCleanup() { SDL_TLSCleanup(); }
    } cleanup;
    // SIGTERM and SIGINT stay the program's: SDL would turn them into quit events nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log(LogInfo, "no sound output (%s); preview runs silent", SDL_GetError());
      return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    sound.Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!sound.Device) {
      Log(LogInfo, "no sound device (%s); preview runs silent", SDL_GetError());
      return;
    }
    sound.Rate = have.freq;
    sound.Channels = have.channels;
    Log(LogInfo, "sound output %s, %d Hz, %d channels", SDL_GetCurrentAudioDriver(), have.freq, have.channels);
  });
  return sound;
}

class Playback {
public:
  ~Playback() { Stop(); }

  uint8_t Open(const std::string& path, void* window) {
    FPath = path;
    FWindow = window;
    uint8_t code = FInput.Open(path.c_str(), 10000);
    if (code != erOK) return code;
    if (FInput.VideoStream() && OpenDecoder(FInput.VideoStream(), 0, &FVideoDec) != erOK) avcodec_free_context(&FVideoDec);
    FRotation = StreamRotation(FInput.VideoStream());
    if (FInput.AudioStream() && OpenDecoder(FInput.AudioStream(), 1, &FAudioDec) != erOK) avcodec_free_context(&FAudioDec);
    if (!FVideoDec && !FAudioDec) return erDecoder;
    AVFormatContext* ctx = FInput.Context();
    FInputStart = ctx->start_time != AV_NOPTS_VALUE ? ToRefTime(ctx->start_time, AVRational{1, AV_TIME_BASE}) : 0;
    FDuration = FInput.Duration();
    FRangeStart = 0;
    FRangeEnd = 0;
    FPosition = 0;
    Log(LogInfo, "preview %s (%s, %.3f s)", path.c_str(), ctx->iformat->name, FDuration / 1e7);
    return erOK;
  }

  void Start() {
    FThread = std::thread([this] {
      CLocaleScope numbers;
      Loop();
      SDL_TLSCleanup();
      std::lock_guard<std::mutex> guard(FLock);
      FEnded = true;
      FEndedChanged.notify_all();
    });
  }

  // Tells the thread to stop; whether it ended within the wait. A thread whose read waits on a
  // disk that does not answer ends only once the read returns.
  bool StopWithin(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(FLock);
    FStopping = true;
    FWake.notify_all();
    lock.unlock();
    FInput.Abort();
    lock.lock();
    return !FThread.joinable() || FEndedChanged.wait_for(lock, wait, [this] { return FEnded; });
  }
  bool Ended() {
    std::lock_guard<std::mutex> guard(FLock);
    return !FThread.joinable() || FEnded;
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> guard(FLock);
      FStopping = true;
      FWake.notify_all();
    }
    FInput.Abort();
    // Only a playback that played has sound queued: one that never started leaves the device to
    // the one that plays now.
    const bool played = FThread.joinable();
    if (played) FThread.join();
    if (played && Sound().Device) {
      SDL_PauseAudioDevice(Sound().Device, 1);
      SDL_ClearQueuedAudio(Sound().Device);
    }
    avcodec_free_context(&FVideoDec);
    avcodec_free_context(&FAudioDec);
    swr_free(&FResampler);
    FInput.Close();
  }

  void Seek(int64_t start, int64_t length) {
    std::lock_guard<std::mutex> guard(FLock);
    FSeekPending = true;
    FSeekStart = start;
    FSeekLength = length;
    FRangeStart = start;
    FRangeEnd = length > 0 ? start + length : 0;
    FClockValid = false;
    FPosition = start;
    // While paused the new place is shown at once: one picture is decoded there and held.
    FPeek = FPaused && FVideoDec;
    FSeekWhilePaused = FPaused;
    FWake.notify_all();
  }

  void SetPaused(bool paused) {
    std::lock_guard<std::mutex> guard(FLock);
    if (paused == FPaused) return;
    if (paused) {
      FPosition = PositionLocked();
      FPausedClock = Clock();
    } else if (FSeekWhilePaused) {
      // The sound read while a picture was looked up was dropped: go there again so both play.
      FSeekPending = true;
      FSeekStart = FPosition;
      FClockValid = false;
    } else if (FClockValid) {
      FClockBase = FPausedClock;
      FClockStartMs = SteadyMs();
    }
    FPeek = false;
    FSeekWhilePaused = false;
    FPaused = paused;
    if (Sound().Device && FAudioDec) SDL_PauseAudioDevice(Sound().Device, paused ? 1 : 0);
    FWake.notify_all();
  }

  int64_t Position() {
    std::lock_guard<std::mutex> guard(FLock);
    return PositionLocked();
  }

  void SetVolume(int level) { FVolume = std::max(0, level); }
  void SetEffects(int brightness, int contrast) {
    FBrightness = brightness;
    FContrast = contrast;
    ++FEffectsVersion;
  }

  // The frame on screen, BGRA packed.
  std::mutex SnapLock;
  std::vector<uint8_t> SnapPixels;
  int32_t SnapWidth = 0, SnapHeight = 0;

  const std::string& Path() const { return FPath; }
  void* Window() const { return FWindow; }

private:
  int64_t Clock() const {
    if (!FClockValid) return FRangeStart;
    if (FPaused) return FPausedClock;
    return FClockBase + (SteadyMs() - FClockStartMs) * 10000;
  }
  int64_t EndLimit() const {
    if (FRangeEnd > 0) return FDuration > 0 ? std::min(FRangeEnd, std::max(FDuration, FRangeStart)) : FRangeEnd;
    return FDuration > 0 ? FDuration : FLastTime;
  }
  int64_t PositionLocked() const {
    if (FPaused || !FClockValid) return FPosition;
    int64_t pos = std::max(Clock(), FRangeStart);
    int64_t end = EndLimit();
    if (FEof || end > 0) pos = std::min(pos, std::max(end, FRangeStart));
    return pos;
  }

  // Waits until the clock is within lead of t (100 ns); the first frame after a seek starts the
  // clock at its time. False when a command (seek, stop) came first.
  // While paused after a seek, the first picture is shown at once and sound is passed over.
  bool WaitUntil(int64_t t, int64_t lead, uint64_t serial, bool video) {
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
      if (FStopping || FSeekSerial != serial || FSeekPending) return false;
      if (FPaused && FPeek) {
        if (!video) return false;
        FPeek = false;
        return true;
      }
      if (!FPaused) {
        if (!FClockValid) {
          FClockValid = true;
          FClockBase = t;
          FClockStartMs = SteadyMs();
          return true;
        }
        int64_t wait = (t - lead - Clock()) / 10000;
        if (wait <= 0) return true;
        FWake.wait_for(lock, std::chrono::milliseconds(std::min<int64_t>(wait, 50)));
      } else {
        FWake.wait(lock);
      }
    }
  }

  void Present(AVFrame* frame) {
    if (!FVideoChain.Built() || frame->width != FVideoChain.Width || frame->height != FVideoChain.Height ||
        frame->format != FVideoChain.Format || FChainVersion != FEffectsVersion) {
      FChainVersion = FEffectsVersion;
      std::string chain = RotationFilters(FRotation);
      if (FBrightness || FContrast)
        chain += CText("eq=brightness=%.4f:contrast=%.4f,", EqBrightness(FBrightness), EqContrast(FContrast));
      chain += "format=pix_fmts=bgra";
      if (FVideoChain.BuildVideo(frame->width, frame->height, frame->format, AVRational{1, 1000},
                                 frame->sample_aspect_ratio, chain) < 0)
        return;
    }
    AVFrame* out = av_frame_alloc();
    int64_t keep = frame->pts;
    frame->pts = FPresented++;
    if (FVideoChain.Push(frame) >= 0 && FVideoChain.Pull(out) >= 0) {
      {
        std::lock_guard<std::mutex> guard(SnapLock);
        SnapWidth = out->width;
        SnapHeight = out->height;
        SnapPixels.resize(size_t(out->width) * out->height * 4);
        for (int y = 0; y < out->height; ++y)
          std::memcpy(SnapPixels.data() + size_t(y) * out->width * 4, out->data[0] + size_t(y) * out->linesize[0],
                      size_t(out->width) * 4);
      }
      if (IFrameSink* sink = FindFrameSink(FWindow)) sink->PutFrame(out->data[0], out->width, out->height, out->linesize[0]);
    }
    frame->pts = keep;
    av_frame_free(&out);
  }

  void QueueSound(AVFrame* frame) {
    AudioOut& sound = Sound();
    if (!sound.Device) return;
    if (!FResampler) {
      AVChannelLayout outLayout{};
      av_channel_layout_default(&outLayout, sound.Channels);
      AVChannelLayout inLayout{};
      if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, frame->ch_layout.nb_channels);
      else
        av_channel_layout_copy(&inLayout, &frame->ch_layout);
      swr_alloc_set_opts2(&FResampler, &outLayout, AV_SAMPLE_FMT_S16, sound.Rate, &inLayout,
                          AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
      av_channel_layout_uninit(&inLayout);
      if (!FResampler || swr_init(FResampler) < 0) {
        swr_free(&FResampler);
        return;
      }
    }
    int maxOut = swr_get_out_samples(FResampler, frame->nb_samples);
    if (maxOut <= 0) return;
    FSound.resize(size_t(maxOut) * sound.Channels);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(FSound.data())};
    int got = swr_convert(FResampler, out, maxOut, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (got <= 0) return;
    int volume = FVolume;
    if (volume != 100) {
      for (int i = 0; i < got * sound.Channels; ++i)
        FSound[i] = int16_t(std::clamp(FSound[i] * volume / 100, -32768, 32767));
    }
    SDL_QueueAudio(sound.Device, FSound.data(), Uint32(got * sound.Channels * sizeof(int16_t)));
  }

  void DoSeek(int64_t start) {
    AVFormatContext* ctx = FInput.Context();
    int64_t target = (start + FInputStart) / (kRefPerSecond / AV_TIME_BASE);
    avformat_seek_file(ctx, -1, INT64_MIN, target, target, 0);
    if (FVideoDec) avcodec_flush_buffers(FVideoDec);
    if (FAudioDec) avcodec_flush_buffers(FAudioDec);
    if (FResampler) swr_free(&FResampler);
    if (Sound().Device) SDL_ClearQueuedAudio(Sound().Device);
    FSkipUntil = start;
  }

  void Loop() {
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    AVStream* vst = FVideoDec ? FInput.VideoStream() : nullptr;
    AVStream* ast = FAudioDec ? FInput.AudioStream() : nullptr;
    bool holding = false;
    if (Sound().Device && FAudioDec) SDL_PauseAudioDevice(Sound().Device, 0);
    for (;;) {
      uint64_t serial;
      {
        std::unique_lock<std::mutex> lock(FLock);
        FWake.wait(lock, [&] { return FStopping || FSeekPending || (FPaused ? FPeek : !holding); });
        if (FStopping) break;
        if (FSeekPending) {
          FSeekPending = false;
          ++FSeekSerial;
          FEof = false;
          holding = false;
          int64_t start = FSeekStart;
          lock.unlock();
          DoSeek(start);
          lock.lock();
        }
        serial = FSeekSerial;
      }
      int err = av_read_frame(FInput.Context(), pkt);
      if (err < 0) {
        // End of the file: drain the decoders, then hold at the end until told otherwise.
        for (AVCodecContext* dec : {FVideoDec, FAudioDec}) {
          if (!dec) continue;
          avcodec_send_packet(dec, nullptr);
          while (avcodec_receive_frame(dec, frame) >= 0) {
            HandleFrame(dec == FVideoDec ? vst : ast, dec == FVideoDec, frame, serial);
            av_frame_unref(frame);
          }
          avcodec_flush_buffers(dec);
        }
        std::lock_guard<std::mutex> guard(FLock);
        FEof = true;
        holding = true;
        FPeek = false;
        continue;
      }
      bool isVideo = vst && pkt->stream_index == vst->index;
      bool isAudio = ast && pkt->stream_index == ast->index;
      AVCodecContext* dec = isVideo ? FVideoDec : isAudio ? FAudioDec : nullptr;
      if (dec && avcodec_send_packet(dec, pkt) >= 0) {
        while (avcodec_receive_frame(dec, frame) >= 0) {
          bool past = HandleFrame(isVideo ? vst : ast, isVideo, frame, serial);
          av_frame_unref(frame);
          if (past && (isVideo || !vst)) {
            std::lock_guard<std::mutex> guard(FLock);
            holding = FSeekSerial == serial && !FSeekPending;
          }
        }
      }
      av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    av_frame_free(&frame);
  }

  // Shows or sounds one decoded frame at its time; true when it lies past the range end.
  bool HandleFrame(AVStream* st, bool video, AVFrame* frame, uint64_t serial) {
    int64_t ts = frame->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE) return false;
    int64_t t = ToRefTime(ts, st->time_base) - FInputStart;
    int64_t skipUntil, rangeEnd;
    {
      std::lock_guard<std::mutex> guard(FLock);
      skipUntil = FSkipUntil;
      rangeEnd = FRangeEnd;
      FLastTime = std::max(FLastTime, t);
    }
    if (rangeEnd > 0 && t >= rangeEnd) return true;
    if (video) {
      int64_t frameDur = st->avg_frame_rate.num > 0 ? int64_t(kRefPerSecond / av_q2d(st->avg_frame_rate)) : 400000;
      if (t + frameDur <= skipUntil) return false;
      if (!WaitUntil(std::max(t, skipUntil), 0, serial, true)) return false;
      Present(frame);
    } else {
      int64_t length = int64_t(frame->nb_samples) * kRefPerSecond / std::max(1, frame->sample_rate);
      if (t + length <= skipUntil) return false;
      // Sound goes out a little ahead of the clock.
      if (!WaitUntil(std::max(t, skipUntil), 2500000, serial, false)) return false;
      QueueSound(frame);
    }
    return false;
  }

  std::string FPath;
  void* FWindow = nullptr;
  MediaInput FInput;
  AVCodecContext* FVideoDec = nullptr;
  AVCodecContext* FAudioDec = nullptr;
  SwrContext* FResampler = nullptr;
  FilterChain FVideoChain;
  std::vector<int16_t> FSound;
  std::thread FThread;
  std::mutex FLock;
  std::condition_variable FWake;
  std::condition_variable FEndedChanged;
  bool FStopping = false;
  bool FEnded = false;  // the thread has left its loop
  bool FPaused = false;
  bool FPeek = false;             // paused after a seek: one picture is still to be shown
  bool FSeekWhilePaused = false;  // sought since the pause: Continue reads from there again
  bool FSeekPending = false;
  uint64_t FSeekSerial = 0;
  int64_t FSeekStart = 0, FSeekLength = 0;
  int64_t FRangeStart = 0, FRangeEnd = 0;
  int64_t FSkipUntil = 0;
  int64_t FInputStart = 0, FDuration = 0, FLastTime = 0;
  bool FEof = false;
  bool FClockValid = false;
  int64_t FClockBase = 0, FClockStartMs = 0, FPausedClock = 0;
  int64_t FPosition = 0;
  std::atomic<int> FVolume{100};
  std::atomic<int> FBrightness{0}, FContrast{0};
  std::atomic<int> FEffectsVersion{0};
  int FChainVersion = -1;
  int FRotation = 0;  // of the video stream, degrees clockwise
  int64_t FPresented = 0;
};

std::mutex gPlayLock;
std::unique_ptr<Playback> gPlayback;

// Stopped playbacks whose read still waits on a disk that does not answer: set aside so that
// nobody waits for them, each freed once its read returns and it ends. The list is never freed
// at exit, where freeing one would wait for its disk.
std::vector<std::unique_ptr<Playback>>& SetAside() {
  static auto* list = new std::vector<std::unique_ptr<Playback>>();
  return *list;
}

// Ends the playback, or sets it aside when its thread does not end within a moment.
void EndPlayback(std::unique_ptr<Playback>& playback) {
  auto& aside = SetAside();
  aside.erase(std::remove_if(aside.begin(), aside.end(), [](const auto& p) { return p->Ended(); }), aside.end());
  if (!playback) return;
  if (!playback->StopWithin(std::chrono::seconds(1))) {
    Log(LogWarning, "the preview's read waits for its disk; it is left to end on its own");
    if (Sound().Device) {
      SDL_PauseAudioDevice(Sound().Device, 1);
      SDL_ClearQueuedAudio(Sound().Device);
    }
    aside.push_back(std::move(playback));
  }
  playback.reset();
}

std::string gPlayLastPath;
void* gPlayLastWindow = nullptr;
int gPlayVolume = 100, gPlayBrightness = 0, gPlayContrast = 0;
int64_t gPlayLastPosition = 0;

// A file being opened for playing, in a thread of its own: a disk that does not answer holds
// that thread, never the caller nor the player. Guarded by gPlayLock.
struct Opening {
  std::unique_ptr<Playback> Play;
  bool Done = false;
  uint8_t Code = erOK;
  bool Abandoned = false;  // nobody waits for it any more: it frees itself once opened
  bool SeekPending = false;
  int64_t SeekStart = 0, SeekLength = 0;
};
std::shared_ptr<Opening> gOpening;
std::condition_variable gOpenChange;
constexpr auto kOpenLimit = std::chrono::seconds(10);

// A Stop or a newer Play takes the place of a file still being opened.
void AbandonOpeningLocked() {
  if (!gOpening) return;
  gOpening->Abandoned = true;
  gOpening.reset();
  gOpenChange.notify_all();
}

enum class Started { Yes, Failed, Overtaken };

// Opens the file in a thread of its own and waits for it, without holding the player, for at
// most kOpenLimit; then plays it. `code` is the failure's.
Started StartPlaybackLocked(std::unique_lock<std::mutex>& lock, const std::string& path, void* window,
                            uint8_t& code) {
  if (gPlayback) gPlayLastPosition = gPlayback->Position();
  EndPlayback(gPlayback);
  AbandonOpeningLocked();
  auto opening = std::make_shared<Opening>();
  opening->Play = std::make_unique<Playback>();
  gOpening = opening;
  std::thread([opening, path, window] {
    CLocaleScope numbers;
    const uint8_t result = opening->Play->Open(path, window);
    std::unique_ptr<Playback> dropped;
    {
      std::lock_guard<std::mutex> guard(gPlayLock);
      opening->Done = true;
      opening->Code = result;
      if (opening->Abandoned) dropped = std::move(opening->Play);
    }
    gOpenChange.notify_all();
  }).detach();
  const bool answered =
      gOpenChange.wait_for(lock, kOpenLimit, [&] { return opening->Done || gOpening != opening; });
  if (gOpening != opening) return Started::Overtaken;
  gOpening.reset();
  if (!answered) {
    opening->Abandoned = true;
    Log(LogWarning, "%s does not answer; it is left to open on its own", path.c_str());
    code = erNoAnswer;
    return Started::Failed;
  }
  code = opening->Code;
  if (code != erOK) return Started::Failed;
  std::unique_ptr<Playback> playback = std::move(opening->Play);
  playback->SetVolume(gPlayVolume);
  playback->SetEffects(gPlayBrightness, gPlayContrast);
  playback->Seek(0, 0);
  if (opening->SeekPending) playback->Seek(opening->SeekStart, opening->SeekLength);
  playback->Start();
  gPlayback = std::move(playback);
  gPlayLastPath = path;
  gPlayLastWindow = window;
  return Started::Yes;
}

}  // namespace engine::play

using namespace engine::play;

uint8_t MediaPlayer_Play(const char* path, void* window) {
  InstallLibraryLogHook();
  std::unique_lock<std::mutex> lock(gPlayLock);
  if (!path || !*path) return erInputFile;
  Sound();
  if (gPlayback) gPlayLastPosition = gPlayback->Position();
  EndPlayback(gPlayback);
  // The window shows nothing of the file played before: a file without pictures leaves it empty.
  if (IFrameSink* sink = FindFrameSink(window)) sink->Clear();
  uint8_t code = erOK;
  // Overtaken by a Stop or a newer Play while the file opened: theirs is the last word.
  return StartPlaybackLocked(lock, path, window, code) == Started::Failed ? code : uint8_t(erOK);
}

uint8_t MediaPlayer_PlayDVD(const char* path, void* window, int32_t number1, int32_t number2, int32_t number3) {
  // Disc titles are played as the file (or VOB) they name.
  uint8_t code = MediaPlayer_Play(path, window);
  if (code == erOK) Log(LogInfo, "disc selection %d, %d, %d: the file itself is played", number1, number2, number3);
  return code;
}

uint8_t MediaPlayer_Seek(int64_t start, int64_t length) {
  std::unique_lock<std::mutex> lock(gPlayLock);
  if (start < 0 || length < 0) return erParams;
  if (gOpening) {
    // the file is still being opened: it plays from there once open
    gOpening->SeekPending = true;
    gOpening->SeekStart = start;
    gOpening->SeekLength = length;
    return erOK;
  }
  if (!gPlayback) {
    // After a stop, seeking plays the last file again from there.
    if (gPlayLastPath.empty()) return erInputFile;
    uint8_t code = erOK;
    const std::string last = gPlayLastPath;
    const Started started = StartPlaybackLocked(lock, last, gPlayLastWindow, code);
    if (started == Started::Failed) return code;
    if (started == Started::Overtaken) return erOK;
  }
  gPlayback->Seek(start, length);
  return erOK;
}

uint8_t MediaPlayer_Pause() {
  std::lock_guard<std::mutex> guard(gPlayLock);
  if (gPlayback) gPlayback->SetPaused(true);
  return erOK;
}

uint8_t MediaPlayer_Continue() {
  std::lock_guard<std::mutex> guard(gPlayLock);
  if (gPlayback) gPlayback->SetPaused(false);
  return erOK;
}

uint8_t MediaPlayer_Stop() {
  std::lock_guard<std::mutex> guard(gPlayLock);
  AbandonOpeningLocked();
  if (gPlayback) gPlayLastPosition = gPlayback->Position();
  EndPlayback(gPlayback);
  return erOK;
}

uint8_t MediaPlayer_SetVolume(int32_t level) {
  std::lock_guard<std::mutex> guard(gPlayLock);
  if (level < 0) return erParams;
  gPlayVolume = level;
  if (gPlayback) gPlayback->SetVolume(level);
  return erOK;
}

uint8_t MediaPlayer_SetBrightness(int32_t level) {
  std::lock_guard<std::mutex> guard(gPlayLock);
  gPlayBrightness = std::clamp(level, -127, 127);
  if (gPlayback) gPlayback->SetEffects(gPlayBrightness, gPlayContrast);
  return erOK;
}

uint8_t MediaPlayer_SetContrast(int32_t level) {
  std::lock_guard<std::mutex> guard(gPlayLock);
  gPlayContrast = std::clamp(level, -127, 127);
  if (gPlayback) gPlayback->SetEffects(gPlayBrightness, gPlayContrast);
  return erOK;
}

uint8_t MediaPlayer_GetSnap(void* buffer, int32_t* size, int32_t* width, int32_t* height) {
  std::lock_guard<std::mutex> guard(gPlayLock);
  if (!size || !width || !height) return erParams;
  int32_t capacity = *size;
  *size = *width = *height = 0;
  if (!gPlayback) return erOK;
  std::lock_guard<std::mutex> snapGuard(gPlayback->SnapLock);
  int32_t needed = int32_t(gPlayback->SnapPixels.size());
  *size = needed;
  *width = gPlayback->SnapWidth;
  *height = gPlayback->SnapHeight;
  if (buffer && capacity >= needed && needed > 0) std::memcpy(buffer, gPlayback->SnapPixels.data(), size_t(needed));
  return erOK;
}

uint8_t MediaPlayer_GetCurrentPosition(int64_t* position) {
  std::lock_guard<std::mutex> guard(gPlayLock);
  if (!position) return erParams;
  *position = gPlayback ? gPlayback->Position() : gPlayLastPosition;
  return erOK;
}
