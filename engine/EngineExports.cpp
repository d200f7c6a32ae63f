/*
 * Looks up the engines' entry points by name in a constant table built at compile time. A caller
 * passes a name to the lookup, gets an untyped address back and must cast it to that function's
 * real signature before calling it. Nothing here changes at run time, so lookups need no lock or
 * set-up.
 */
#include "EngineExports.h"

#include "CodecMgr.h"
#include "LibUtil.h"
#include "MediaConv.h"
#include "MediaInfo.h"
#include "MediaPlayer.h"

#include <cstring>

namespace engine::exports {

struct Export {
  const char* Name;
  void* Address;
};

// The name is written once and used both as text and as address, so the two cannot drift apart. An
// entry needs its function declared by one of the headers above; a misspelt one fails to compile
// instead of turning up as a failed lookup.
#define VC_EXPORT(name) {#name, reinterpret_cast<void*>(&name)}
const Export kExports[] = {
    VC_EXPORT(MediaInfo_OpenFile),       VC_EXPORT(MediaInfo_GetDur),         VC_EXPORT(MediaInfo_GetStreamCount),
    VC_EXPORT(MediaInfo_GetInfo),        VC_EXPORT(MediaInfo_GetType),        VC_EXPORT(MediaInfo_Close),
    VC_EXPORT(MediaInfo_ScanDur),        VC_EXPORT(MediaInfo_GetScan),        VC_EXPORT(MediaInfo_EndScan),
    VC_EXPORT(MediaPlayer_Play),         VC_EXPORT(MediaPlayer_PlayDVD),      VC_EXPORT(MediaPlayer_Seek),
    VC_EXPORT(MediaPlayer_Pause),        VC_EXPORT(MediaPlayer_Continue),     VC_EXPORT(MediaPlayer_Stop),
    VC_EXPORT(MediaPlayer_SetVolume),    VC_EXPORT(MediaPlayer_SetBrightness), VC_EXPORT(MediaPlayer_SetContrast),
    VC_EXPORT(MediaPlayer_GetSnap),      VC_EXPORT(MediaPlayer_GetCurrentPosition),
    VC_EXPORT(MediaConv_AddInputFile),   VC_EXPORT(MediaConv_AddInputDVD),    VC_EXPORT(MediaConv_CreateOutput),
    VC_EXPORT(MediaConv_SetAspect),      VC_EXPORT(MediaConv_SetVolume),      VC_EXPORT(MediaConv_SetBrightness),
    VC_EXPORT(MediaConv_SetContrast),    VC_EXPORT(MediaConv_SetCrop),        VC_EXPORT(MediaConv_SetVideo),
    VC_EXPORT(MediaConv_SetAudio),       VC_EXPORT(MediaConv_SetRange),       VC_EXPORT(MediaConv_Run),
    VC_EXPORT(MediaConv_GetCurrentPosition), VC_EXPORT(MediaConv_WaitFor),    VC_EXPORT(MediaConv_GetSnap),
    VC_EXPORT(MediaConv_Pause),          VC_EXPORT(MediaConv_Continue),       VC_EXPORT(MediaConv_Cancel),
    VC_EXPORT(MediaConv_RemoveEndedPartials), VC_EXPORT(MediaConv_SetReplace), VC_EXPORT(MediaConv_GetOutputName),
    VC_EXPORT(CodecMgrInit),             VC_EXPORT(LogSetFileByName),         VC_EXPORT(LogSetLevel),
    VC_EXPORT(LogClose),                 VC_EXPORT(LogMessage),
};
#undef VC_EXPORT

}  // namespace engine::exports

// Scans the table from the top, comparing whole names with case: "LogClose" is found, "logclose"
// gives null.
void* EngineProcAddress(const char* name) {
  if (!name) return nullptr;
  for (const auto& e : engine::exports::kExports)
    if (std::strcmp(e.Name, name) == 0) return e.Address;
  return nullptr;
}
