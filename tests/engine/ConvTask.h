// Conversions set up through the engine's entry points in the order the progress window makes
// the calls, and polled as it polls them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mediatest {

struct Task {
  std::string Input;
  std::string Output;
  std::string OutFormat;
  int VCodec = 0, Width = 0, Height = 0, FpsDen = 0, FpsNum = 0, VBitRate = 0;
  int ACodec = 0, Channels = 2, SampleRate = 44100, ABitRate = 128000;
  int AspectX = -1, AspectY = -1;  // -1: the output size, as aspect choice 0 does
  int Volume = 100, Brightness = 0, Contrast = 0;
  int Crop[4] = {0, 0, 160, 120};
  int64_t Start = 0, Length = 20000000;
  bool Replace = true;  // the user agreed to replace a file at Output
  std::function<void()> BeforeRun;  // once the task is set up, before it runs
};

// Sets the task up and runs it; the code of the first failing call, or 0.
int StartTask(const Task& t);
// Polls until the task is over; the status byte (255 on a hang). Positions seen go to *positions.
int WaitDone(std::vector<int64_t>* positions = nullptr);
int Convert(const Task& t, std::vector<int64_t>* positions = nullptr);

// Polls an engine length scan until it is done; its length, or -1 when it never ends.
int64_t ScanToTheEnd(int32_t scan, int32_t* progress = nullptr);

}  // namespace mediatest
