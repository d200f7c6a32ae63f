// Converts files to one profile family through the engine's C entry points, making the calls the
// core makes, one task after another as the progress window runs a batch.
//
//   vc_convert [--log FILE] [--single | --workers N [--threads N] [--decoder-threads N] [--lead-in] [--warm-up S]] [--idle N] [--decode-dropped] [--controls] [--segments FILE] FAMILY INPUT OUTPUT [INPUT OUTPUT ...]
//
// --single keeps the video in one pipeline (for comparisons); --workers N splits the video over N
// workers whatever the rest of the machine does (to count the work on a shared machine), each
// encoding on --threads threads where the encoder's slices allow (1 by default) and decoding on
// --decoder-threads threads (1 by default); --lead-in warms each segment's encoder up on the
// frames before the segment rather than on its own first frames; --warm-up S makes that warm-up S
// seconds long; --idle N plans the split as if N cores were idle (as on a quiet or a busy machine,
// whatever this one does); --decode-dropped decodes the frames the frame rate leaves out all the
// same (for comparisons); --log writes the engine's log;
// --controls pauses the first task a second in, reports the processor time spent from 100 ms
// after the pause on (0 when every thread holds), then cancels it and reports how long that took;
// --segments FILE appends, per task, the number of video segments it ran in (0: one pipeline).
// Exits with 0, or with the code of the first failure.
#include "BenchFamilies.h"
#include "ConversionJob.h"
#include "LibUtil.h"
#include "MediaConv.h"
#include "MediaInfo.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Pause, then cancel, in the middle of the running task: the pause once a fifth of the input is
// converted, the cancel shortly after it goes on.
void ProbeControls(const char* output, int64_t length) {
  uint8_t finished = 0, status = 0;
  for (int64_t position = 0; position < length / 5;) {
    MediaConv_WaitFor(&finished, &status);
    if (finished) {
      std::printf("the task finished before a fifth of it was converted: no pause or cancel measured\n");
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    MediaConv_GetCurrentPosition(&position);
  }
  MediaConv_Pause();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  double cpu = CpuSeconds();
  int64_t before = 0, after = 0;
  MediaConv_GetCurrentPosition(&before);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  MediaConv_GetCurrentPosition(&after);
  std::printf("paused: %.3f s of processor time in the 500 ms from 100 ms after the pause, position %s\n",
              CpuSeconds() - cpu, before == after ? "held" : "moved");
  MediaConv_Continue();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  double start = Now();
  MediaConv_Cancel();
  double took = Now() - start;
  MediaConv_WaitFor(&finished, &status);
  struct stat sb {};
  std::printf("cancel took %.3f s; finished %d, output %s\n", took, finished,
              stat(output, &sb) == 0 ? "left behind" : "not written");
}

int Convert(const bench::Family& f, const char* input, const char* output, bool controls) {
  int code;
  if ((code = MediaConv_AddInputFile(input))) return code;
  if ((code = MediaConv_CreateOutput(output, f.OutFormat))) return code;
  if ((code = MediaConv_SetReplace(1))) return code;  // the output named on the command line
  if (f.VCodec > 0) {
    if ((code = MediaConv_SetAspect(f.AspectX, f.AspectY))) return code;
    if ((code = MediaConv_SetVolume(100))) return code;
    if ((code = MediaConv_SetBrightness(0))) return code;
    if ((code = MediaConv_SetContrast(0))) return code;
    if ((code = MediaConv_SetCrop(0, 0, 0, 0))) return code;
    // As the core computes it: in floating point, truncated.
    int64_t frame = int64_t(double(int64_t(f.FpsDen) * 10000000) / f.FpsNum);
    if ((code = MediaConv_SetVideo(f.VCodec, f.Width, f.Height, frame, f.VBitRate))) return code;
  }
  if ((code = MediaConv_SetAudio(f.ACodec, f.Channels, f.SampleRate, f.ABitRate))) return code;
  if ((code = MediaConv_SetRange(0, 0))) return code;
  if ((code = MediaConv_Run())) return code;
  if (controls) {
    int64_t length = 0;
    if (MediaInfo_OpenFile(input) == 0) {
      MediaInfo_GetDur(&length);
      MediaInfo_Close();
    }
    ProbeControls(output, length);
    return 0;
  }
  uint8_t finished = 0, status = 0;
  for (;;) {
    MediaConv_WaitFor(&finished, &status);
    if (finished) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool controls = false;
  const char* segmentsFile = nullptr;
  engine::conv::SegmentTuning tuning;
  for (;;) {
    if (argc > 2 && std::string(argv[1]) == "--log") {
      LogSetFileByName(argv[2]);
      LogSetLevel(3);
      argc -= 2;
      argv += 2;
    } else if (argc > 2 && std::string(argv[1]) == "--segments") {
      segmentsFile = argv[2];
      argc -= 2;
      argv += 2;
    } else if (argc > 1 && std::string(argv[1]) == "--controls") {
      controls = true;
      argc -= 1;
      argv += 1;
    } else if (argc > 2 && std::string(argv[1]) == "--workers") {
      tuning.Workers = std::max(2, std::atoi(argv[2]));
      engine::conv::SetSegmentTuning(tuning);
      argc -= 2;
      argv += 2;
    } else if (argc > 2 && std::string(argv[1]) == "--threads") {
      tuning.Threads = std::max(1, std::atoi(argv[2]));
      engine::conv::SetSegmentTuning(tuning);
      argc -= 2;
      argv += 2;
    } else if (argc > 2 && std::string(argv[1]) == "--decoder-threads") {
      tuning.DecoderThreads = std::max(1, std::atoi(argv[2]));
      engine::conv::SetSegmentTuning(tuning);
      argc -= 2;
      argv += 2;
    } else if (argc > 2 && std::string(argv[1]) == "--warm-up") {
      tuning.WarmUpSeconds = std::atof(argv[2]);
      engine::conv::SetSegmentTuning(tuning);
      argc -= 2;
      argv += 2;
    } else if (argc > 2 && std::string(argv[1]) == "--idle") {
      tuning.Idle = std::max(0.0, std::atof(argv[2]));
      engine::conv::SetSegmentTuning(tuning);
      argc -= 2;
      argv += 2;
    } else if (argc > 1 && std::string(argv[1]) == "--decode-dropped") {
      tuning.DecodeDropped = true;
      engine::conv::SetSegmentTuning(tuning);
      argc -= 1;
      argv += 1;
    } else if (argc > 1 && std::string(argv[1]) == "--lead-in") {
      tuning.LeadIn = true;
      engine::conv::SetSegmentTuning(tuning);
      argc -= 1;
      argv += 1;
    } else if (argc > 1 && std::string(argv[1]) == "--single") {
      tuning.Off = true;
      engine::conv::SetSegmentTuning(tuning);
      argc -= 1;
      argv += 1;
    } else {
      break;
    }
  }
  const bench::Family* family = argc >= 4 && argc % 2 == 0 ? bench::FindFamily(argv[1]) : nullptr;
  if (!family) {
    std::fprintf(stderr, "usage: vc_convert [--log FILE] [--single | --workers N [--threads N] [--decoder-threads N] [--lead-in] [--warm-up S]] [--idle N] [--decode-dropped] [--controls] [--segments FILE] FAMILY INPUT OUTPUT [INPUT OUTPUT ...]\nfamilies:");
    for (const bench::Family& f : bench::kFamilies) std::fprintf(stderr, " %s", f.Key);
    std::fprintf(stderr, "\n");
    return 100;
  }
  for (int i = 2; i + 1 < argc; i += 2) {
    int code = Convert(*family, argv[i], argv[i + 1], controls && i == 2);
    if (segmentsFile) {
      if (FILE* f = std::fopen(segmentsFile, "a")) {
        std::fprintf(f, "%d\n", engine::conv::LastSegmentCount());
        std::fclose(f);
      }
    }
    if (code) {
      std::fprintf(stderr, "vc_convert: %s failed with code %d\n", argv[i], code);
      return code;
    }
  }
  return 0;
}
