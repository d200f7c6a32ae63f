#include "CodecMgr.h"

#include "CodecTable.h"
#include "EngineCodes.h"
#include "LibUtil.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

using namespace engine;

uint8_t CodecMgrInit(const char* folder) {
  InstallLibraryLogHook();
  Log(LogInfo, "codec folder %s; media libraries: %s", folder ? folder : "(none)", av_version_info());
  bool essentialMissing = false;
  for (const MediaMapEntry* e = MediaMap(); e->Library; ++e) {
    bool present = e->Kind == MapKind::Container ? av_guess_format(e->Library, nullptr, nullptr) != nullptr
                                                 : avcodec_find_encoder_by_name(e->Library) != nullptr;
    if (present) continue;
    if (e->Kind == MapKind::Container)
      Log(e->Essential ? LogError : LogWarning, "muxer %s for out-format %s is missing", e->Library, e->Name);
    else
      Log(e->Essential ? LogError : LogWarning, "encoder %s for codec %d is missing", e->Library, e->Id);
    essentialMissing |= e->Essential;
  }
  return essentialMissing ? erEncoder : erOK;
}
