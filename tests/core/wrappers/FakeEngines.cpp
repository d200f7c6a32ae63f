/*
 * Stands in for the engine library with lambdas that record each call as text and answer from one
 * shared FakeEngines object. Each entry point goes through Answer, which logs the call, throws if
 * the test named that entry point, and otherwise gives the preset result. Queries then fill the
 * caller's cells, but only when the result is 0. The lambdas read the shared object at call time,
 * so a test can change answers after Install.
 */
#include "FakeEngines.h"

#include <cstring>
#include <stdexcept>

// One object for the whole process, built on first use. Assigning a new FakeEngines to it resets
// the answers and the record while the installed entry points go on using it.
FakeEngines& Fake() {
  static FakeEngines fake;
  return fake;
}

// The call is recorded before the throw, so a faulting call still shows in Calls. A name without
// an entry in Results answers 0, success.
int FakeEngines::Answer(const std::string& name, const std::string& args) {
  Calls.push_back(name + "(" + args + ")");
  if (Throws == name) throw std::runtime_error("engine fault");
  auto it = Results.find(name);
  return it == Results.end() ? 0 : it->second;
}

// A match counts only at position 0: "LogSet" finds both LogSetFileByName and LogSetLevel, and an
// empty prefix finds every call.
std::vector<std::string> FakeEngines::CallsOf(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& c : Calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

namespace fakeengines {

// Ends the recursion of the template below and has to be declared before it.
std::string Args() { return ""; }
// Joins the arguments with commas: text as it is, other pointers as "ptr" or "null" because
// addresses differ from run to run, numbers in decimal. Args(2, 7) gives "2,7".
template <class T, class... R>
std::string Args(T first, R... rest) {
  std::string head;
  // The choice is made at compile time, since std::to_string would not compile for a pointer.
  if constexpr (std::is_same_v<T, const char*>)
    head = first ? first : "null";
  else if constexpr (std::is_pointer_v<T>)
    head = first ? "ptr" : "null";
  else
    head = std::to_string(first);
  std::string tail = Args(rest...);
  return tail.empty() ? head : head + "," + tail;
}

bool ValidStream(int32_t index) { return index >= 0 && size_t(index) < Fake().Types.size(); }

}  // namespace fakeengines

using fakeengines::Args;

// Uses no member of the object it is called on: whichever instance installs, the answers come from
// Fake().
void FakeEngines::Install() {
  TEngineLibrary lib;
// Serves entry points that only return a result. The generic lambda takes on each entry's own
// parameters, #name gives the recorded name, and the result is cut to a byte.
#define FAKE_SIMPLE(name, ...) \
  lib.name = [](auto... a) -> uint8_t { return uint8_t(Fake().Answer(#name, Args(a...))); };
  // The queries fill their cells on success.
  lib.MediaInfo_OpenFile = [](const char* p) -> uint8_t { return uint8_t(Fake().Answer("MediaInfo_OpenFile", Args(p))); };
  lib.MediaInfo_GetDur = [](int64_t* d) -> uint8_t {
    int r = Fake().Answer("MediaInfo_GetDur", "");
    // On a failure the caller's cell stays as it was, as in the other queries.
    if (!r) *d = Fake().Duration;
    return uint8_t(r);
  };
  lib.MediaInfo_GetStreamCount = [](int32_t* c) -> uint8_t {
    int r = Fake().Answer("MediaInfo_GetStreamCount", "");
    if (!r) *c = int32_t(Fake().Types.size());
    return uint8_t(r);
  };
  lib.MediaInfo_GetInfo = [](int32_t i, void* block) -> uint8_t {
    int r = Fake().Answer("MediaInfo_GetInfo", std::to_string(i));
    // 44 bytes are eleven words of four bytes, so a block given by a test must hold at least
    // eleven. A stream without a block leaves the buffer untouched and still answers the preset
    // result.
    if (!r && fakeengines::ValidStream(i) && i < int32_t(Fake().Blocks.size()))
      std::memcpy(block, Fake().Blocks[size_t(i)].data(), 44);
    return uint8_t(r);
  };
  lib.MediaInfo_GetType = [](int32_t i, int32_t* t) -> uint8_t {
    int r = Fake().Answer("MediaInfo_GetType", std::to_string(i));
    if (!r && fakeengines::ValidStream(i)) *t = Fake().Types[size_t(i)];
    return uint8_t(r);
  };
  FAKE_SIMPLE(MediaInfo_Close)
  lib.MediaInfo_ScanDur = [](int32_t* scan) -> uint8_t {
    int r = Fake().Answer("MediaInfo_ScanDur", "");
    if (!r) *scan = Fake().Scan;
    return uint8_t(r);
  };
  lib.MediaInfo_GetScan = [](int32_t scan, uint8_t* finished, int32_t* progress, int64_t* duration) -> uint8_t {
    int r = Fake().Answer("MediaInfo_GetScan", std::to_string(scan));
    if (!r) *finished = Fake().ScanFinished, *progress = Fake().ScanProgress, *duration = Fake().ScanDuration;
    return uint8_t(r);
  };
  FAKE_SIMPLE(MediaInfo_EndScan)
  FAKE_SIMPLE(MediaPlayer_Play)
  FAKE_SIMPLE(MediaPlayer_PlayDVD)
  FAKE_SIMPLE(MediaPlayer_Seek)
  FAKE_SIMPLE(MediaPlayer_Pause)
  FAKE_SIMPLE(MediaPlayer_Continue)
  FAKE_SIMPLE(MediaPlayer_Stop)
  FAKE_SIMPLE(MediaPlayer_SetVolume)
  FAKE_SIMPLE(MediaPlayer_SetBrightness)
  FAKE_SIMPLE(MediaPlayer_SetContrast)
  lib.MediaPlayer_GetSnap = [](void* buffer, int32_t* size, int32_t* w, int32_t* h) -> uint8_t {
    // Records the size the caller passed in, before the answer overwrites it; a size query shows
    // as "MediaPlayer_GetSnap(null,0)".
    int r = Fake().Answer("MediaPlayer_GetSnap", Args(buffer, *size));
    if (!r) *size = Fake().SnapSize, *w = Fake().SnapWidth, *h = Fake().SnapHeight;
    // Runs after the cells are filled, so what the hook changes in the fake shows from the next
    // call on.
    if (!r && Fake().AfterPlayerSnap) Fake().AfterPlayerSnap();
    return uint8_t(r);
  };
  lib.MediaPlayer_GetCurrentPosition = [](int64_t* p) -> uint8_t {
    // The incoming value is recorded too, so a test can see what the cell held before the call.
    int r = Fake().Answer("MediaPlayer_GetCurrentPosition", std::to_string(*p));
    if (!r && !Fake().LeavePosition) *p = Fake().Position;
    return uint8_t(r);
  };
  FAKE_SIMPLE(MediaConv_AddInputFile)
  FAKE_SIMPLE(MediaConv_AddInputDVD)
  FAKE_SIMPLE(MediaConv_CreateOutput)
  FAKE_SIMPLE(MediaConv_SetAspect)
  FAKE_SIMPLE(MediaConv_SetVolume)
  FAKE_SIMPLE(MediaConv_SetBrightness)
  FAKE_SIMPLE(MediaConv_SetContrast)
  FAKE_SIMPLE(MediaConv_SetCrop)
  FAKE_SIMPLE(MediaConv_SetVideo)
  FAKE_SIMPLE(MediaConv_SetAudio)
  FAKE_SIMPLE(MediaConv_SetRange)
  FAKE_SIMPLE(MediaConv_Run)
  lib.MediaConv_GetCurrentPosition = [](int64_t* p) -> uint8_t {
    int r = Fake().Answer("MediaConv_GetCurrentPosition", "");
    if (!r) *p = Fake().Position;
    return uint8_t(r);
  };
  lib.MediaConv_WaitFor = [](uint8_t* finished, uint8_t* status) -> uint8_t {
    int r = Fake().Answer("MediaConv_WaitFor", "");
    if (!r) *finished = Fake().Finished, *status = Fake().Status;
    return uint8_t(r);
  };
  lib.MediaConv_GetSnap = [](void** buffer, int32_t* size, int32_t* w, int32_t* h) -> uint8_t {
    int r = Fake().Answer("MediaConv_GetSnap", "");
    // Hands out sizes but no picture: the buffer is always null.
    if (!r) *buffer = nullptr, *size = Fake().SnapSize, *w = Fake().SnapWidth, *h = Fake().SnapHeight;
    return uint8_t(r);
  };
  FAKE_SIMPLE(MediaConv_Pause)
  FAKE_SIMPLE(MediaConv_Continue)
  FAKE_SIMPLE(MediaConv_Cancel)
  FAKE_SIMPLE(MediaConv_RemoveEndedPartials)
  FAKE_SIMPLE(MediaConv_SetReplace)
  lib.MediaConv_GetOutputName = [](char* buffer, int32_t* size) -> uint8_t {
    int r = Fake().Answer("MediaConv_GetOutputName", std::to_string(*size));
    if (r) return uint8_t(r);
    const std::string& name = Fake().OutputName;
    // The name is copied only if its ending zero fits too, and the size needed is reported either
    // way. An eight-character name with a size of 8 copies nothing and reports 9; a second call
    // with 9 gets the name.
    if (*size > int32_t(name.size())) std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = int32_t(name.size() + 1);
    return 0;
  };
  FAKE_SIMPLE(CodecMgrInit)
  FAKE_SIMPLE(LogSetFileByName)
  FAKE_SIMPLE(LogSetLevel)
  FAKE_SIMPLE(LogClose)
  FAKE_SIMPLE(LogMessage)
#undef FAKE_SIMPLE
  SetEngineLibrary(lib);
}
