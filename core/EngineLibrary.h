// The engine libraries' entry points as the core calls them: a table bound by name at start-up.
// Tests put a stand-in table in its place.
#pragma once

#include <cstdint>

// X(name, result, arguments) for every entry point the core binds.
#define VC_ENGINE_ENTRIES(X)                                                                  \
  X(MediaInfo_OpenFile, uint8_t, (const char* path))                                          \
  X(MediaInfo_GetDur, uint8_t, (int64_t* duration))                                           \
  X(MediaInfo_GetStreamCount, uint8_t, (int32_t* count))                                      \
  X(MediaInfo_GetInfo, uint8_t, (int32_t index, void* block))                                 \
  X(MediaInfo_GetType, uint8_t, (int32_t index, int32_t* type))                               \
  X(MediaInfo_Close, uint8_t, ())                                                             \
  X(MediaInfo_ScanDur, uint8_t, (int32_t* scan))                                              \
  X(MediaInfo_GetScan, uint8_t, (int32_t scan, uint8_t* finished, int32_t* progress, int64_t* duration)) \
  X(MediaInfo_EndScan, uint8_t, (int32_t scan))                                               \
  X(MediaPlayer_Play, uint8_t, (const char* path, void* window))                              \
  X(MediaPlayer_PlayDVD, uint8_t, (const char* path, void* window, int32_t n1, int32_t n2, int32_t n3)) \
  X(MediaPlayer_Seek, uint8_t, (int64_t start, int64_t length))                               \
  X(MediaPlayer_Pause, uint8_t, ())                                                           \
  X(MediaPlayer_Continue, uint8_t, ())                                                        \
  X(MediaPlayer_Stop, uint8_t, ())                                                            \
  X(MediaPlayer_SetVolume, uint8_t, (int32_t level))                                          \
  X(MediaPlayer_SetBrightness, uint8_t, (int32_t level))                                      \
  X(MediaPlayer_SetContrast, uint8_t, (int32_t level))                                        \
  X(MediaPlayer_GetSnap, uint8_t, (void* buffer, int32_t* size, int32_t* width, int32_t* height)) \
  X(MediaPlayer_GetCurrentPosition, uint8_t, (int64_t* position))                             \
  X(MediaConv_AddInputFile, uint8_t, (const char* path))                                      \
  X(MediaConv_AddInputDVD, uint8_t, (const char* path, int32_t n1, int32_t n2, int32_t n3))   \
  X(MediaConv_CreateOutput, uint8_t, (const char* path, const char* outFormat))               \
  X(MediaConv_SetAspect, uint8_t, (int32_t x, int32_t y))                                     \
  X(MediaConv_SetVolume, uint8_t, (int32_t level))                                            \
  X(MediaConv_SetBrightness, uint8_t, (int32_t level))                                        \
  X(MediaConv_SetContrast, uint8_t, (int32_t level))                                          \
  X(MediaConv_SetCrop, uint8_t, (int32_t left, int32_t top, int32_t right, int32_t bottom))   \
  X(MediaConv_SetVideo, uint8_t, (int32_t codec, int32_t width, int32_t height, int64_t frameDuration, int32_t bitRate)) \
  X(MediaConv_SetAudio, uint8_t, (int32_t codec, int32_t channels, int32_t sampleRate, int32_t bitRate)) \
  X(MediaConv_SetRange, uint8_t, (int64_t start, int64_t length))                             \
  X(MediaConv_Run, uint8_t, ())                                                               \
  X(MediaConv_GetCurrentPosition, uint8_t, (int64_t* position))                               \
  X(MediaConv_WaitFor, uint8_t, (uint8_t* finished, uint8_t* status))                         \
  X(MediaConv_GetSnap, uint8_t, (void** buffer, int32_t* size, int32_t* width, int32_t* height)) \
  X(MediaConv_Pause, uint8_t, ())                                                             \
  X(MediaConv_Continue, uint8_t, ())                                                          \
  X(MediaConv_Cancel, uint8_t, ())                                                            \
  X(MediaConv_RemoveEndedPartials, uint8_t, (const char* folder))                             \
  X(MediaConv_SetReplace, uint8_t, (uint8_t replace))                                         \
  X(MediaConv_GetOutputName, uint8_t, (char* buffer, int32_t* size))                          \
  X(CodecMgrInit, uint8_t, (const char* folder))                                              \
  X(LogSetFileByName, uint8_t, (const char* path))                                            \
  X(LogSetLevel, uint8_t, (int32_t level))                                                    \
  X(LogClose, uint8_t, ())                                                                    \
  X(LogMessage, uint8_t, (int32_t level, const char* text))

// One function pointer for each entry of the list above and nothing else, so copying the table
// copies plain pointers: BindEngineLibrary fills a local one and assigns it whole, and
// SetEngineLibrary copies the caller's. EngineLibrary() returns its table even when binding
// failed, and the entries are then still null; a caller should have had true from
// LoadEngineLibrary, or have set a full table, before calling through one.
struct TEngineLibrary {
// Turns one list entry into a pointer field that starts as null. For example, X(MediaInfo_GetDur,
// uint8_t, (int64_t* duration)) becomes uint8_t(*MediaInfo_GetDur)(int64_t* duration) = nullptr.
// The argument list keeps its own parentheses in the entry, so its commas do not split it into
// further macro arguments and it can follow the pointer declarator as it stands. The null start
// means that an entry left out of a table built by hand is a null pointer, not an indeterminate
// one.
#define VC_ENGINE_FIELD(name, result, args) result(*name) args = nullptr;
  // Fields appear in list order under the exported names. The same list is expanded in
  // EngineLibrary.cpp, where the name is also the string looked up, so a new entry point is added
  // by one line in the list: it gains its field, its signature check and its binding together.
  // That line also makes the entry mandatory, since one name that is not found makes the whole
  // binding fail. Reordering entries shifts the fields, which matters to code that fills a table
  // by position.
  VC_ENGINE_ENTRIES(VC_ENGINE_FIELD)
#undef VC_ENGINE_FIELD
};

// The table in use; the first use without a binding binds the engine libraries.
const TEngineLibrary& EngineLibrary();
// Binds every entry point by name; false (and the table left as it was) when one is missing.
bool BindEngineLibrary();
// Binds the engines unless a table is in place already; false when none can be.
bool LoadEngineLibrary();
// Puts a stand-in table in place (tests); every entry must be set.
void SetEngineLibrary(const TEngineLibrary& library);
