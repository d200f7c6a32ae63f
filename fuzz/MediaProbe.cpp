// The media probe on a file holding the input, asked what the program asks of a file that is
// added: duration, streams and each stream's description; then closed. The engine's open
// deadline and header limits keep each run short.
#include "FuzzTarget.h"
#include "ScratchFile.h"

#include "EngineCodes.h"
#include "MediaInfo.h"

using engine::erOK;

namespace {
TScratchFile* gFile = nullptr;
}

int LLVMFuzzerInitialize(int*, char***) {
  static TScratchFile file(".media");
  gFile = &file;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gFile->Write(data, size);
  if (MediaInfo_OpenFile(gFile->Path().c_str()) == erOK) {
    int64_t duration = -1;
    VC_FUZZ_CHECK(MediaInfo_GetDur(&duration) == erOK && duration >= 0);
    int32_t count = 0;
    VC_FUZZ_CHECK(MediaInfo_GetStreamCount(&count) == erOK && count > 0);
    int32_t usable = 0;
    for (int32_t i = 0; i < count; ++i) {
      int32_t block[11] = {};
      VC_FUZZ_CHECK(MediaInfo_GetInfo(i, block) == erOK);
      int32_t type = -1;
      VC_FUZZ_CHECK(MediaInfo_GetType(i, &type) == erOK && type == block[0]);
      usable += type != 0;
    }
    VC_FUZZ_CHECK(usable > 0);  // an opened file has a video or audio stream to read
  }
  MediaInfo_Close();
  return 0;
}
