// Built apart from the other engine files: here the library functions' names are the table's
// fields, not the calls through it.
#define VC_MEDIA_TABLE_ONLY
#include "MediaLibraries.h"

#include "CodecMgr.h"
#include "LibUtil.h"

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <type_traits>

namespace engine::media {
namespace {

// The functions' attributes (allocation, unused results) do not matter to the stand-ins below.
#pragma GCC diagnostic ignored "-Wignored-attributes"

// What an entry answers when its library could not be loaded: what the call answers on failure.
template <typename F>
struct Failing;
template <typename R, typename... A>
struct Failing<R (*)(A...)> {
  static R Call(A...) {
    if constexpr (std::is_void_v<R>)
      return;
    else if constexpr (std::is_same_v<R, const char*>)
      return "";
    else if constexpr (std::is_pointer_v<R>)
      return nullptr;
    else if constexpr (std::is_integral_v<R> && std::is_signed_v<R>)
      return R(AVERROR(ENOSYS));
    else
      return R{};
  }
};

#define VC_MEDIA_STRING(x) #x
#define VC_MEDIA_SONAME(name, major) "lib" name ".so." VC_MEDIA_STRING(major)

TFunctions gTable;
std::atomic<const TFunctions*> gLoaded{nullptr};
bool gComplete = false;

std::mutex& LoadLock() {
  static std::mutex lock;
  return lock;
}

// Opens the libraries, dependencies first, and finds every function; false with the reason when
// one is missing. What was opened stays open: the process keeps what it has bound.
bool Open(TFunctions& table, std::string& why) {
  std::vector<void*> handles;
  for (const std::string& file : detail::LibraryFiles()) {
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* error = dlerror();
      why = error ? error : file + ": cannot be opened";
      return false;
    }
    handles.push_back(handle);
  }
  const auto find = [&](const char* name) -> void* {
    for (void* handle : handles)
      if (void* address = dlsym(handle, name)) return address;
    return nullptr;
  };
#define VC_MEDIA_FIND(library, name)                                   \
  table.name = reinterpret_cast<decltype(table.name)>(find(#name));   \
  if (!table.name) {                                                   \
    why = std::string(#name) + " is missing from the media libraries"; \
    return false;                                                      \
  }
  VC_MEDIA_FUNCTIONS(VC_MEDIA_FIND)
#undef VC_MEDIA_FIND
  return true;
}

const TFunctions& Load() {
  bool first = false;
  std::string why;
  {
    std::lock_guard<std::mutex> guard(LoadLock());
    if (!gLoaded.load(std::memory_order_acquire)) {
      TFunctions table;
      gComplete = Open(table, why);
      if (!gComplete) {
#define VC_MEDIA_FAIL(library, name) table.name = &Failing<decltype(table.name)>::Call;
        VC_MEDIA_FUNCTIONS(VC_MEDIA_FAIL)
#undef VC_MEDIA_FAIL
      }
      gTable = table;
      gLoaded.store(&gTable, std::memory_order_release);
      first = true;
    }
  }
  // Outside the lock: what runs now calls through the table, which is in place.
  if (first) {
    if (gComplete) {
      InstallLibraryLogHook();
      CheckCodecsOnLoad();
    } else {
      Log(LogError, "the media libraries cannot be loaded: %s", why.c_str());
    }
  }
  return gTable;
}

}  // namespace

namespace detail {
std::vector<std::string>& LibraryFiles() {
  static std::vector<std::string> files = {
      VC_MEDIA_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),     VC_MEDIA_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
      VC_MEDIA_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),   VC_MEDIA_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
      VC_MEDIA_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR), VC_MEDIA_SONAME("avfilter", LIBAVFILTER_VERSION_MAJOR),
      "libSDL2-2.0.so.0",
  };
  return files;
}
}  // namespace detail

const TFunctions& Functions() {
  if (const TFunctions* table = gLoaded.load(std::memory_order_acquire)) return *table;
  return Load();
}

const TFunctions* LoadedFunctions() { return gLoaded.load(std::memory_order_acquire); }

bool Loaded() {
  Functions();
  std::lock_guard<std::mutex> guard(LoadLock());
  return gComplete;
}

}  // namespace engine::media
