// Probing engine: opens a media file and describes its duration and streams. The file opened
// last stays open; every query refers to it.
#pragma once

#include <cstdint>

extern "C" {
uint8_t MediaInfo_OpenFile(const char* path);
uint8_t MediaInfo_GetDur(int64_t* duration);  // 100-ns units
uint8_t MediaInfo_GetStreamCount(int32_t* count);
// Fills the caller's 44-byte block (eleven 32-bit words) for one stream:
//   0 type, 1 codec, 2 sample rate, 3 channel count, 4 width, 5 height, 6 bit rate,
//   7 frame-rate numerator, 8 frame-rate denominator, 9 duration in ms, 10 reserved (0).
uint8_t MediaInfo_GetInfo(int32_t index, void* block);
// 1 video, 2 audio, 0 anything else (cover pictures, subtitles, data).
uint8_t MediaInfo_GetType(int32_t index, int32_t* type);
uint8_t MediaInfo_Close();
}
