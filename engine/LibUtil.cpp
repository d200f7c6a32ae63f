/*
 * Puts messages of the engines and the media libraries into one file, and formats numbers with a
 * decimal point. Log and LibraryCallback check the level, then hand finished text to WriteLocked;
 * one lock guards both file and level. The library hook goes in only after the libraries are
 * loaded, and takes over the level set before.
 */
#include "LibUtil.h"

#include "MediaLibraries.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace engine {
namespace logdetail {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}
FILE* gFile = nullptr;
int gLevel = LogInfo;

// The caller holds Lock(); taking it here again would deadlock.
void WriteLocked(const char* text) {
  if (!gFile) return;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm parts{};
  localtime_r(&ts.tv_sec, &parts);
  std::fprintf(gFile, "%02d:%02d:%02d.%03ld ", parts.tm_hour, parts.tm_min, parts.tm_sec, ts.tv_nsec / 1000000);
  std::fputs(text, gFile);
  size_t n = std::char_traits<char>::length(text);
  if (n == 0 || text[n - 1] != '\n') std::fputc('\n', gFile);
  // Each line reaches the file at once, so a crash right after it still leaves its cause.
  std::fflush(gFile);
}

void LibraryCallback(void* avcl, int level, const char* format, va_list args) {
  int ours = level <= AV_LOG_ERROR ? LogError : level <= AV_LOG_WARNING ? LogWarning : LogDebug;
  std::lock_guard<std::mutex> guard(Lock());
  if (!gFile || ours > gLevel) return;
  char line[1024];
  // Remembers for the thread's next call whether this text ended its line, so a continued message
  // gets no second prefix.
  static thread_local int printPrefix = 1;
  av_log_format_line2(avcl, level, format, args, line, sizeof line, &printPrefix);
  WriteLocked(line);
}

}  // namespace logdetail

void Log(int level, const char* format, ...) {
  std::lock_guard<std::mutex> guard(logdetail::Lock());
  if (!logdetail::gFile || level > logdetail::gLevel) return;
  char line[2048];
  CLocaleScope numbers;  // the log reads alike whatever the locale
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  logdetail::WriteLocked(line);
}

namespace {
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}
}  // namespace

// Scopes nest: an inner one saves and restores the outer one's locale. FOld stays null when the C
// locale could not be made, and the destructor then does nothing.
CLocaleScope::CLocaleScope() : FOld(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(nullptr)) {}

CLocaleScope::~CLocaleScope() {
  if (FOld) uselocale(FOld);
}

std::string CText(const char* format, ...) {
  CLocaleScope numbers;
  char buffer[512];
  va_list args;
  va_start(args, format);
  va_list again;
  // The first pass uses up args, so a second one needs its own copy.
  va_copy(again, args);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  std::string text;
  // 511 characters still fit beside the terminator; 512 take the second pass, and a negative n
  // leaves the text empty.
  if (n >= 0 && size_t(n) < sizeof buffer) {
    text.assign(buffer, size_t(n));
  } else if (n > 0) {
    text.resize(size_t(n));
    std::vsnprintf(text.data(), size_t(n) + 1, format, again);
  }
  va_end(again);
  return text;
}

void InstallLibraryLogHook() {
  // Not loaded yet: the libraries' loading installs it.
  if (!media::LoadedFunctions()) return;
  // Reached only once the libraries are loaded, so an early call does not use up the flag.
  static std::once_flag once;
  std::call_once(once, [] {
    int level = LogInfo;
    {
      std::lock_guard<std::mutex> guard(logdetail::Lock());
      level = logdetail::gLevel;
    }
    av_log_set_level(level >= LogDebug ? AV_LOG_VERBOSE : AV_LOG_WARNING);
    av_log_set_callback(logdetail::LibraryCallback);
  });
}

}  // namespace engine

using namespace engine;

uint8_t LogSetFileByName(const char* path) {
  InstallLibraryLogHook();
  if (!path || !*path) return 1;
  // Opened before the old file is closed: a failed open leaves the current log running.
  FILE* f = std::fopen(path, "a");
  if (!f) return 2;
  std::lock_guard<std::mutex> guard(logdetail::Lock());
  if (logdetail::gFile) std::fclose(logdetail::gFile);
  logdetail::gFile = f;
  return 0;
}

uint8_t LogSetLevel(int32_t level) {
  std::lock_guard<std::mutex> guard(logdetail::Lock());
  logdetail::gLevel = level < 0 ? 0 : level;
  if (media::LoadedFunctions()) av_log_set_level(logdetail::gLevel >= LogDebug ? AV_LOG_VERBOSE : AV_LOG_WARNING);
  return 0;
}

uint8_t LogClose() {
  std::lock_guard<std::mutex> guard(logdetail::Lock());
  if (logdetail::gFile) {
    std::fclose(logdetail::gFile);
    logdetail::gFile = nullptr;
  }
  return 0;
}

uint8_t LogMessage(int32_t level, const char* text) {
  if (!text) return 1;
  // Passed as an argument, so a percent sign in the text is not read as a format.
  Log(level, "%s", text);
  return 0;
}
