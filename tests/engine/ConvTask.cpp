/*
 * Takes a conversion from its settings to its final code: StartTask hands them to the engine,
 * WaitDone polls, and Convert joins the two. No handle is passed, as the engine itself keeps the
 * current task; only length scans have an id.
 */
#include "ConvTask.h"

#include "MediaConv.h"
#include "MediaInfo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace mediatest {

int StartTask(const Task& t) {
  int code;
  if ((code = MediaConv_AddInputFile(t.Input.c_str()))) return code;
  if ((code = MediaConv_CreateOutput(t.Output.c_str(), t.OutFormat.c_str()))) return code;
  if (t.Replace && (code = MediaConv_SetReplace(1))) return code;
  // Without a video codec the volume, the effects and the crop are not sent either.
  if (t.VCodec > 0) {
    int ax = t.AspectX < 0 ? t.Width : t.AspectX, ay = t.AspectY < 0 ? t.Height : t.AspectY;
    if ((code = MediaConv_SetAspect(ax, ay))) return code;
    if ((code = MediaConv_SetVolume(t.Volume))) return code;
    if ((code = MediaConv_SetBrightness(t.Brightness))) return code;
    if ((code = MediaConv_SetContrast(t.Contrast))) return code;
    if ((code = MediaConv_SetCrop(t.Crop[0], t.Crop[1], t.Crop[2], t.Crop[3]))) return code;
    // Frame duration in 100 ns units. FpsDen holds the rate's upper number: 25 and 1 give 400000,
    // 30000 and 1001 give 333666. Zero skips the division.
    int64_t frame = t.FpsDen ? int64_t(double(int64_t(t.FpsNum) * 10000000) / t.FpsDen) : 0;
    if ((code = MediaConv_SetVideo(t.VCodec, t.Width, t.Height, frame, t.VBitRate))) return code;
  }
  if ((code = MediaConv_SetAudio(t.ACodec, t.Channels, t.SampleRate, t.ABitRate))) return code;
  if ((code = MediaConv_SetRange(t.Start, t.Length))) return code;
  if (t.BeforeRun) t.BeforeRun();
  return MediaConv_Run();
}

int WaitDone(std::vector<int64_t>* positions) {
  for (int i = 0; i < 3000; ++i) {
    uint8_t finished = 0, status = 0;
    EXPECT_EQ(MediaConv_WaitFor(&finished, &status), 0);
    // Read after the finished flag, so the last position stored is the one at the end.
    int64_t pos = -1;
    EXPECT_EQ(MediaConv_GetCurrentPosition(&pos), 0);
    if (positions) positions->push_back(pos);
    if (finished) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Some 30 seconds have passed; cancelling asks the hung task to stop before the next test.
  MediaConv_Cancel();
  return 255;
}

int Convert(const Task& t, std::vector<int64_t>* positions) {
  int code = StartTask(t);
  return code ? code : WaitDone(positions);
}

int64_t ScanToTheEnd(int32_t scan, int32_t* progress) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    uint8_t finished = 0;
    int32_t got = 0;
    int64_t duration = 0;
    if (MediaInfo_GetScan(scan, &finished, &got, &duration) != 0) return -1;
    // Stored before the finished check, so the caller also gets the last progress.
    if (progress) *progress = got;
    if (finished) return duration;
    if (std::chrono::steady_clock::now() > giveUp) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace mediatest
