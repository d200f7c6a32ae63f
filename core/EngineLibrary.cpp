/*
 * Holds the process-wide table of engine entry points and expands the header's entry list twice:
 * once to check each signature at compile time, once to look each name up at run time. A table set
 * by SetEngineLibrary or an earlier binding satisfies LoadEngineLibrary, and EngineLibrary binds
 * on demand.
 */
#include "EngineLibrary.h"

#include "CodecMgr.h"
#include "EngineExports.h"
#include "LibUtil.h"
#include "MediaConv.h"
#include "MediaInfo.h"
#include "MediaPlayer.h"

#include <type_traits>

// The table's entry types must be those the engines export.
#define VC_ENGINE_CHECK(name, result, args) \
  static_assert(std::is_same_v<decltype(&::name), result(*) args>, #name " does not match the engine");
VC_ENGINE_ENTRIES(VC_ENGINE_CHECK)
#undef VC_ENGINE_CHECK

namespace enginelibrary {
TEngineLibrary gLibrary;
bool gBound = false;
}  // namespace enginelibrary

bool BindEngineLibrary() {
  TEngineLibrary bound;
  bool complete = true;
#define VC_ENGINE_BIND(name, result, args)                                        \
  bound.name = reinterpret_cast<result(*) args>(EngineProcAddress(#name)); \
  complete = complete && bound.name;
  VC_ENGINE_ENTRIES(VC_ENGINE_BIND)
#undef VC_ENGINE_BIND
  if (!complete) return false;
  // Reached only with every entry found, so a failed lookup never leaves a half-filled table;
  // gBound stays as it was and a later call may try again.
  enginelibrary::gLibrary = bound;
  enginelibrary::gBound = true;
  return true;
}

void SetEngineLibrary(const TEngineLibrary& library) {
  enginelibrary::gLibrary = library;
  enginelibrary::gBound = true;
}

bool LoadEngineLibrary() { return enginelibrary::gBound || BindEngineLibrary(); }

const TEngineLibrary& EngineLibrary() {
  if (!enginelibrary::gBound) BindEngineLibrary();
  return enginelibrary::gLibrary;
}
