// Engine-side log: one file shared by every engine, written from any thread; and the numbers the
// engines write and read for machines, whatever the locale.
#pragma once

#include <locale.h>
#include <cstdint>
#include <string>

extern "C" {
// Opens the log file (appending) and makes it the target of every engine's log lines.
uint8_t LogSetFileByName(const char* path);
// 0 errors only, 1 with warnings, 2 with what a user needs to follow a task, 3 everything.
uint8_t LogSetLevel(int32_t level);
// Flushes and closes the log file so that it can be read; a later LogSetFileByName reopens it.
uint8_t LogClose();
// Writes one line from the program (level as LogSetLevel counts it).
uint8_t LogMessage(int32_t level, const char* text);
}

namespace engine {

enum : int { LogError = 0, LogWarning = 1, LogInfo = 2, LogDebug = 3 };

// Writes one line when the level is enabled and a file is open.
void Log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Routes the media libraries' own messages into the log once they are loaded; safe to call more
// than once.
void InstallLibraryLogHook();

// The media libraries read the numbers of filter descriptions and options with the C library,
// which follows the locale: under a decimal comma "0.5" would not read. While a scope lives, its
// thread runs in the "C" locale; the process keeps the user's. Every engine thread and every
// entry point that reaches the libraries holds one.
class CLocaleScope {
public:
  CLocaleScope();
  ~CLocaleScope();
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
  locale_t FOld;
};

// printf into a string with a point for decimals whatever the locale: text for a machine.
std::string CText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
