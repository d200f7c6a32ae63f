// Conversion engine: converts one input into one output file in threads of its own. The setters
// describe the task being set up; a new MediaConv_AddInputFile starts a fresh one. The program
// only polls (position, finished flag, snapshot).
#pragma once

#include <cstdint>

extern "C" {
uint8_t MediaConv_AddInputFile(const char* path);
uint8_t MediaConv_AddInputDVD(const char* path, int32_t number1, int32_t number2, int32_t number3);
uint8_t MediaConv_CreateOutput(const char* path, const char* outFormat);
// After CreateOutput: 1 lets the task replace the file now at the output path (the user agreed
// to). Without it, or when another file is there by the end, nothing is replaced: the output takes
// a free "name (n).ext" beside it (see MediaConv_GetOutputName).
uint8_t MediaConv_SetReplace(uint8_t replace);
uint8_t MediaConv_SetAspect(int32_t x, int32_t y);  // display aspect x:y; (0, 0) keeps the source's
uint8_t MediaConv_SetVolume(int32_t level);         // percent, 100 unchanged
uint8_t MediaConv_SetBrightness(int32_t level);     // -127..127, 0 unchanged
uint8_t MediaConv_SetContrast(int32_t level);       // -127..127, 0 unchanged
uint8_t MediaConv_SetCrop(int32_t left, int32_t top, int32_t right, int32_t bottom);
// Size 0 x 0 keeps the (cropped) source size; a frame duration of 0 (100-ns units) keeps its rate.
uint8_t MediaConv_SetVideo(int32_t codecId, int32_t width, int32_t height, int64_t frameDuration, int32_t bitRate);
uint8_t MediaConv_SetAudio(int32_t codecId, int32_t channels, int32_t sampleRate, int32_t bitRate);
uint8_t MediaConv_SetRange(int64_t start, int64_t length);  // length 0 converts to the end
uint8_t MediaConv_Run();
uint8_t MediaConv_GetCurrentPosition(int64_t* position);
// Never blocks. finished is 1 when no task runs; status is 0 or the code of the failure.
uint8_t MediaConv_WaitFor(uint8_t* finished, uint8_t* status);
// The latest output frame, 32-bit BGRA rows top-down, owned by the engine until the next call.
uint8_t MediaConv_GetSnap(void** buffer, int32_t* size, int32_t* width, int32_t* height);
uint8_t MediaConv_Pause();
uint8_t MediaConv_Continue();
uint8_t MediaConv_Cancel();
// The path the last finished task's output was put at, zero-terminated; empty while a task runs
// or when it failed. size: in the buffer's byte size, out the bytes the path needs with its zero;
// a buffer too small only learns that size.
uint8_t MediaConv_GetOutputName(char* buffer, int32_t* size);
// Removes, in the folder, the hidden partial files of conversions whose process has ended (a run
// that was killed or crashed); those of running processes stay.
uint8_t MediaConv_RemoveEndedPartials(const char* folder);
}
