/*
 * Wraps the engine library's functions for probing, converting and playing media in classes that
 * turn result codes into exceptions. Converter and player calls pass through one helper each,
 * which fixes the exception type a failure leaves as; the probe checks its codes directly. Apart
 * from the length scan, the calls carry no handle, so the state they work on lives in the engine
 * and not in the object. A conversion adds its input and creates its output before Run, which uses
 * both remembered paths. The destructors stop or close what the engine still holds and only log a
 * failure.
 */
#include "Convert.h"

#include "EngineLibrary.h"
#include "FormatsIni.h"
#include "GlobalFun.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace convertdetail {

// One player call: any failure leaves as EPlayException.
// `input`: the file the call reads, for a failure because it is gone.
template <class F>
void PlayerCall(F&& call, const String* input = nullptr) {
  // The library is fetched inside the lambda, so a failure to get it is translated like a bad
  // result code.
  TranslateMediaErrors<EPlayException>([&] { CheckMediaResult(call(EngineLibrary())); }, input);
}

// The converter's counterpart of PlayerCall: failures leave as EConvertException, and `input` has
// the same meaning.
template <class F>
void ConverterCall(F&& call, const String* input = nullptr) {
  TranslateMediaErrors<EConvertException>([&] { CheckMediaResult(call(EngineLibrary())); }, input);
}

// Runs a clean-up call of a destructor: a failure is logged and goes no further.
template <class F>
void CleanUp(const char* what, F&& call) noexcept {
  // An exception leaving this noexcept function would end the program, so both handlers stop it
  // here; the first can also log the message.
  try {
    call();
  } catch (Exception& e) {
    LogCoreMessage(String(what) + " failed: " + e.Message());
  } catch (...) {
    LogCoreMessage(String(what) + " failed");
  }
}

}  // namespace convertdetail

using namespace convertdetail;

// Called from clean-up handlers, so it swallows its own failures, even one from fetching the
// library. A library without the log function leaves the pointer null and the text is dropped.
void LogCoreMessage(const String& text) {
  try {
    if (auto log = EngineLibrary().LogMessage) log(0, text.c_str());
  } catch (...) {
  }
}

String PartialFoldersFileName() { return ExtractFilePath(ConfigFileName()) + "partials.lst"; }

// A failed write is logged and not thrown, so a conversion that is already running goes on without
// its record.
void RecordPartialFolder(const String& folder) {
  if (!AddRecordLine(PartialFoldersFileName(), folder)) LogCoreMessage("The record of partial files could not be written");
}

void SweepPartialFolders(const std::function<bool(const String& folder)>& keep) {
  if (!SweepRecord(PartialFoldersFileName(), keep)) LogCoreMessage("The record of partial files could not be written");
}

// An end at or before the start gives 0, never a negative length: 5000 to 12000 gives 7000, and
// 12000 to 5000 gives 0.
Int64 TTaskInfo::GetTrimLength() const { return TrimEnd > TrimStart ? TrimEnd - TrimStart : 0; }

// --- probe ---

TMediaInfo::~TMediaInfo() {
  CleanUp("Closing the probe", [this] { Close(); });
}

void TMediaInfo::OpenFile(const String& path) { CheckMediaResult(EngineLibrary().MediaInfo_OpenFile(path.c_str())); }

Int64 TMediaInfo::GetDuration() {
  int64_t duration = 0;
  CheckMediaResult(EngineLibrary().MediaInfo_GetDur(&duration));
  return duration;
}

Integer TMediaInfo::GetStreamCount() {
  int32_t count = 0;
  CheckMediaResult(EngineLibrary().MediaInfo_GetStreamCount(&count));
  return count;
}

// No size goes with the block, so the caller has to provide as much room as the engine writes for
// that stream.
void TMediaInfo::GetStreamInfo(Integer index, void* block) {
  CheckMediaResult(EngineLibrary().MediaInfo_GetInfo(index, block));
}

Integer TMediaInfo::GetStreamType(Integer index) {
  int32_t type = 0;
  CheckMediaResult(EngineLibrary().MediaInfo_GetType(index, &type));
  // Only the low byte is the type; higher bits are dropped, so 0x0102 is returned as 2.
  return type & 0xFF;
}

std::unique_ptr<TDurationScan> TMediaInfo::ScanDuration() {
  int32_t scan = 0;
  CheckMediaResult(EngineLibrary().MediaInfo_ScanDur(&scan));
  // An id of 0 means there is no scan to follow, and the caller has to test for null. Otherwise
  // the returned object owns the id and ends the scan when destroyed.
  return scan ? std::make_unique<TDurationScan>(scan) : nullptr;
}

void TMediaInfo::Close() { CheckMediaResult(EngineLibrary().MediaInfo_Close()); }

TDurationScan::~TDurationScan() {
  CleanUp("Ending the length scan", [this] { CheckMediaResult(EngineLibrary().MediaInfo_EndScan(FId)); });
}

// Progress is set on every successful call, in thousandths, but the duration only once the scan
// has finished. With 400 reported and the scan still running, progress becomes 400, duration keeps
// the caller's value and the result is false.
bool TDurationScan::Poll(Integer& progress, Int64& duration) {
  uint8_t finished = 0;
  int32_t perMille = 0;
  int64_t length = 0;
  CheckMediaResult(EngineLibrary().MediaInfo_GetScan(FId, &finished, &perMille, &length));
  progress = perMille;
  if (finished == 1) duration = length;
  return finished == 1;
}

// --- converter ---

TMediaConverter::~TMediaConverter() {
  CleanUp("Cancelling the conversion", [this] { Cancel(); });
}

void TMediaConverter::AddInputFile(const String& path) {
  // Cleared first and set again only after success, so a failed call leaves no stale path for Run
  // to name in its error. AddInputDVD shares the field, so the input added last is the one named.
  FInputPath.clear();
  ConverterCall([&](const TEngineLibrary& e) { return e.MediaConv_AddInputFile(path.c_str()); }, &path);
  FInputPath = path;
}

void TMediaConverter::AddInputDVD(const String& path, Integer number1, Integer number2, Integer number3) {
  FInputPath.clear();
  ConverterCall([&](const TEngineLibrary& e) { return e.MediaConv_AddInputDVD(path.c_str(), number1, number2, number3); },
                &path);
  FInputPath = path;
}

void TMediaConverter::CreateOutput(const String& outputPath, const String& outFormat) {
  // Empty after a failure, which keeps Run from recording the folder of an output that was not
  // created.
  FOutputPath.clear();
  ConverterCall([&](const TEngineLibrary& e) { return e.MediaConv_CreateOutput(outputPath.c_str(), outFormat.c_str()); });
  FOutputPath = outputPath;
}

void TMediaConverter::AllowReplace() {
  ConverterCall([](const TEngineLibrary& e) { return e.MediaConv_SetReplace(1); });
}

void TMediaConverter::SetAspect(Integer x, Integer y) {
  ConverterCall([&](const TEngineLibrary& e) { return e.MediaConv_SetAspect(x, y); });
}

void TMediaConverter::SetVolume(Integer level) {
  ConverterCall([&](const TEngineLibrary& e) { return e.MediaConv_SetVolume(level); });
}

void TMediaConverter::SetBrightness(Integer level) {
  ConverterCall([&](const TEngineLibrary& e) { return e.MediaConv_SetBrightness(level); });
}

void TMediaConverter::SetContrast(Integer level) {
  ConverterCall([&](const TEngineLibrary& e) { return e.MediaConv_SetContrast(level); });
}

// Passes the four edges, not a width and height: 10, 20, 650, 380 describes an area of 640 by 360.
void TMediaConverter::SetCrop(const TRect& rect) {
  ConverterCall([&](const TEngineLibrary& e) { return e.MediaConv_SetCrop(rect.left, rect.top, rect.right, rect.bottom); });
}

void TMediaConverter::SetVideo(Integer codecId, Integer width, Integer height, Int64 frameDuration, Integer bitRate) {
  ConverterCall([&](const TEngineLibrary& e) { return e.MediaConv_SetVideo(codecId, width, height, frameDuration, bitRate); });
}

void TMediaConverter::SetAudio(Integer codecId, Integer channels, Integer sampleRate, Integer bitRate) {
  ConverterCall([&](const TEngineLibrary& e) { return e.MediaConv_SetAudio(codecId, channels, sampleRate, bitRate); });
}

void TMediaConverter::SetRange(Int64 start, Int64 length) {
  ConverterCall([&](const TEngineLibrary& e) { return e.MediaConv_SetRange(start, length); });
}

// Stores the listener but does not call it; only Pause and Continue report.
void TMediaConverter::Run(const TMediaStateEvent& onStateChange) {
  FOnStateChange = onStateChange;
  // The engine opens the input here: one that went or became unreadable since it was added is
  // told as such.
  ConverterCall([](const TEngineLibrary& e) { return e.MediaConv_Run(); }, FInputPath.empty() ? nullptr : &FInputPath);
  // The partial file is there now: recorded after it, a start that sweeps meanwhile finds it.
  if (!FOutputPath.empty()) RecordPartialFolder(ExtractFilePath(FOutputPath));
}

Int64 TMediaConverter::GetCurrentPosition() {
  int64_t position = 0;
  ConverterCall([&](const TEngineLibrary& e) { return e.MediaConv_GetCurrentPosition(&position); });
  return position;
}

// The result tells only whether the conversion has finished; the engine writes the status straight
// into the caller's byte.
bool TMediaConverter::WaitFor(Byte& status) {
  uint8_t finished = 0;
  ConverterCall([&](const TEngineLibrary& e) { return e.MediaConv_WaitFor(&finished, &status); });
  return finished == 1;
}

// The engine sets the buffer pointer itself, whereas the player's GetSnap hands the engine a
// buffer of the caller's.
Integer TMediaConverter::GetSnap(void*& buffer, Integer& width, Integer& height) {
  int32_t size = 0;
  ConverterCall([&](const TEngineLibrary& e) { return e.MediaConv_GetSnap(&buffer, &size, &width, &height); });
  return size;
}

void TMediaConverter::Pause() {
  ConverterCall([](const TEngineLibrary& e) { return e.MediaConv_Pause(); });
  // Reported only after the engine call succeeded. The codes run opposite to the player's: here 0
  // is paused and 1 running, there 1 is paused and 0 playing.
  if (FOnStateChange.Assigned()) FOnStateChange(0);
}

void TMediaConverter::Continue(bool notify) {
  ConverterCall([](const TEngineLibrary& e) { return e.MediaConv_Continue(); });
  if (notify && FOnStateChange.Assigned()) FOnStateChange(1);
}

void TMediaConverter::Cancel() {
  ConverterCall([](const TEngineLibrary& e) { return e.MediaConv_Cancel(); });
}

String TMediaConverter::GetOutputName() {
  int32_t size = 0;
  // The first call passes no buffer and asks only for the size; the second fills a buffer of that
  // size.
  ConverterCall([&](const TEngineLibrary& e) { return e.MediaConv_GetOutputName(nullptr, &size); });
  // At least one zero byte, so a size of 0 or less still gives a valid buffer and ends as an empty
  // name.
  std::string name(size_t(std::max(size, 1)), '\0');
  ConverterCall([&](const TEngineLibrary& e) { return e.MediaConv_GetOutputName(name.data(), &size); });
  // Cuts the padding at the first zero byte: a buffer of 12 holding "out.mp4" becomes 7 characters
  // long.
  name.resize(std::strlen(name.c_str()));
  return name;
}

// --- player ---

TMediaPlayer::~TMediaPlayer() {
  CleanUp("Stopping the player", [this] { Stop(); });
}

// Opens a file on a second thread while FOpenWait runs on this one; without FOpenWait the call
// simply blocks here. The serial marks this opening: a Stop or another opening during the wait
// raises FOpenSerial, so an opening that took 5 and finds 6 afterwards knows it was overtaken.
template <class F>
void TMediaPlayer::OpeningCall(F&& call, const String* input) {
  const unsigned serial = ++FOpenSerial;
  if (!FOpenWait) return PlayerCall(call, input);
  // The engine bounds its own wait for a file that does not answer; the window keeps answering
  // while it waits.
  std::atomic<bool> done{false};
  uint8_t code = 0;
  std::exception_ptr fault;
  std::thread caller([&] {
    try {
      code = call(EngineLibrary());
    } catch (...) {
      // An exception may not leave a thread's function, so it is kept and thrown again on the
      // calling thread.
      fault = std::current_exception();
    }
    done = true;
  });
  try {
    FOpenWait([&] { return done.load(); });
  } catch (...) {
    // The thread uses this function's locals, and destroying a std::thread that was not joined
    // ends the program, so it is joined before the exception goes on.
    caller.join();
    throw;
  }
  caller.join();
  // Comes before the result is checked, so an overtaken opening leaves through Abort and its own
  // error is not reported.
  if (serial != FOpenSerial) Abort();
  PlayerCall(
      [&](const TEngineLibrary&) {
        // The engine call is already done; rethrowing inside PlayerCall gives its failure the same
        // translation as a direct call.
        if (fault) std::rethrow_exception(fault);
        return code;
      },
      input);
}

void TMediaPlayer::Play(const String& path, HWND window, const TMediaStateEvent& onStateChange) {
  FOnStateChange = onStateChange;
  OpeningCall([&](const TEngineLibrary& e) { return e.MediaPlayer_Play(path.c_str(), window); }, &path);
  // An overtaken or failed opening leaves by exception before this line, so it does not report
  // playing to a listener that a newer Play may have stored.
  if (FOnStateChange.Assigned()) FOnStateChange(0);
}

void TMediaPlayer::PlayDVD(const String& path, HWND window, Integer number1, Integer number2, Integer number3,
                           const TMediaStateEvent& onStateChange) {
  FOnStateChange = onStateChange;
  OpeningCall([&](const TEngineLibrary& e) { return e.MediaPlayer_PlayDVD(path.c_str(), window, number1, number2, number3); },
              &path);
  if (FOnStateChange.Assigned()) FOnStateChange(0);
}

void TMediaPlayer::Seek(Int64 start, Int64 length) {
  PlayerCall([&](const TEngineLibrary& e) { return e.MediaPlayer_Seek(start, length); });
}

void TMediaPlayer::Pause() {
  PlayerCall([](const TEngineLibrary& e) { return e.MediaPlayer_Pause(); });
  if (FOnStateChange.Assigned()) FOnStateChange(1);
}

void TMediaPlayer::Continue() {
  PlayerCall([](const TEngineLibrary& e) { return e.MediaPlayer_Continue(); });
  if (FOnStateChange.Assigned()) FOnStateChange(0);
}

void TMediaPlayer::SetVolume(Integer level) {
  PlayerCall([&](const TEngineLibrary& e) { return e.MediaPlayer_SetVolume(level); });
}

void TMediaPlayer::SetBrightness(Integer level) {
  PlayerCall([&](const TEngineLibrary& e) { return e.MediaPlayer_SetBrightness(level); });
}

void TMediaPlayer::SetContrast(Integer level) {
  PlayerCall([&](const TEngineLibrary& e) { return e.MediaPlayer_SetContrast(level); });
}

void TMediaPlayer::GetSnap(void* buffer, Integer& size, Integer& width, Integer& height) {
  PlayerCall([&](const TEngineLibrary& e) { return e.MediaPlayer_GetSnap(buffer, &size, &width, &height); });
}

Int64 TMediaPlayer::GetCurrentPosition() {
  int64_t position = 0;
  PlayerCall([&](const TEngineLibrary& e) { return e.MediaPlayer_GetCurrentPosition(&position); });
  return position;
}

void TMediaPlayer::Stop() {
  // Raised before the engine call, so a waiting opening counts as overtaken even when stopping
  // fails.
  ++FOpenSerial;
  PlayerCall([](const TEngineLibrary& e) { return e.MediaPlayer_Stop(); });
}
