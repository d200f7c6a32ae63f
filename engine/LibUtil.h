// Engine-side log: one file shared by every engine, written from any thread.
#pragma once

#include <cstdint>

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

// Routes the media libraries' own messages into the log; safe to call more than once.
void InstallLibraryLogHook();

}  // namespace engine
