// Preview engine: plays a media file into a window in a thread of its own, with sound through
// SDL (a silent clock when there is no audio device). Frames reach the window through the frame
// sink the window layer provides (FrameSink.h).
#pragma once

#include <cstdint>

extern "C" {
uint8_t MediaPlayer_Play(const char* path, void* window);
uint8_t MediaPlayer_PlayDVD(const char* path, void* window, int32_t number1, int32_t number2, int32_t number3);
// Plays start .. start + length (100-ns units on the file's time line); length 0 plays to the end.
uint8_t MediaPlayer_Seek(int64_t start, int64_t length);
uint8_t MediaPlayer_Pause();
uint8_t MediaPlayer_Continue();
uint8_t MediaPlayer_Stop();
uint8_t MediaPlayer_SetVolume(int32_t level);      // percent, 100 unchanged
uint8_t MediaPlayer_SetBrightness(int32_t level);  // -127..127
uint8_t MediaPlayer_SetContrast(int32_t level);    // -127..127
// Copies the frame on screen (32-bit BGRA, rows top-down) into the caller's buffer. size: in the
// buffer's size, out the frame's size; a buffer too small (or none) only reports the size.
uint8_t MediaPlayer_GetSnap(void* buffer, int32_t* size, int32_t* width, int32_t* height);
uint8_t MediaPlayer_GetCurrentPosition(int64_t* position);
}
