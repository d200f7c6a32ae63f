// Converts files to one profile family through the engine's C entry points, making the calls the
// core makes, one task after another as the progress window runs a batch.
//
//   vc_convert [--log FILE] [--single] FAMILY INPUT OUTPUT [INPUT OUTPUT ...]
//
// --single keeps the video in one pipeline (for comparisons); --log writes the engine's log.
// Exits with 0, or with the code of the first failure.
#include "BenchFamilies.h"
#include "ConversionJob.h"
#include "LibUtil.h"
#include "MediaConv.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

int Convert(const bench::Family& f, const char* input, const char* output) {
  int code;
  if ((code = MediaConv_AddInputFile(input))) return code;
  if ((code = MediaConv_CreateOutput(output, f.OutFormat))) return code;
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
  uint8_t finished = 0, status = 0;
  for (;;) {
    MediaConv_WaitFor(&finished, &status);
    if (finished) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (;;) {
    if (argc > 2 && std::string(argv[1]) == "--log") {
      LogSetFileByName(argv[2]);
      LogSetLevel(3);
      argc -= 2;
      argv += 2;
    } else if (argc > 1 && std::string(argv[1]) == "--single") {
      engine::conv::SegmentTuning tuning;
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
    std::fprintf(stderr, "usage: vc_convert [--log FILE] [--single] FAMILY INPUT OUTPUT [INPUT OUTPUT ...]\nfamilies:");
    for (const bench::Family& f : bench::kFamilies) std::fprintf(stderr, " %s", f.Key);
    std::fprintf(stderr, "\n");
    return 100;
  }
  for (int i = 2; i + 1 < argc; i += 2) {
    int code = Convert(*family, argv[i], argv[i + 1]);
    if (code) {
      std::fprintf(stderr, "vc_convert: %s failed with code %d\n", argv[i], code);
      return code;
    }
  }
  return 0;
}
