// Probing engine: opens a media file and describes its duration and streams. The file opened
// last stays open; every query refers to it. Lengths that take reading the whole file are
// measured in threads of the engine's own, polled by the caller.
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
// Stops every length scan, waiting a little for their reads to end, and closes the file.
uint8_t MediaInfo_Close();

// MediaInfo_GetDur answers the length the file's header gives. Where its time stamps may jump,
// the length a conversion makes is known only once the whole file is read: a scan reads it in a
// thread of its own. *scan is 0 when the header's length stands, else the scan's number.
uint8_t MediaInfo_ScanDur(int32_t* scan);
// How far the scan read (per mille of the file); once *finished is 1, the length (100-ns units).
uint8_t MediaInfo_GetScan(int32_t scan, uint8_t* finished, int32_t* progress, int64_t* duration);
// Stops the scan and forgets it; returns at once, also while the scan waits for the disk.
uint8_t MediaInfo_EndScan(int32_t scan);
}
