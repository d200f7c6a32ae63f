/*
 * Looks up each muxer and encoder of the media map in the media libraries and logs those missing.
 * When the libraries are not loaded yet, CodecMgrInit only stores the folder, and
 * CheckCodecsOnLoad takes it up after loading.
 */
#include "CodecMgr.h"

#include "CodecTable.h"
#include "EngineCodes.h"
#include "LibUtil.h"
#include "MediaLibraries.h"

#include <mutex>
#include <optional>
#include <string>

using namespace engine;

namespace {

std::mutex& FolderLock() {
  static std::mutex lock;
  return lock;
}
// The folder the program named, until the check has run with it.
std::optional<std::string> gPendingFolder;

uint8_t CheckCodecs(const std::string& folder) {
  Log(LogInfo, "codec folder %s; media libraries: %s", folder.empty() ? "(none)" : folder.c_str(), av_version_info());
  bool essentialMissing = false;
  for (const MediaMapEntry* e = MediaMap(); e->Library; ++e) {
    bool present = e->Kind == MapKind::Container ? av_guess_format(e->Library, nullptr, nullptr) != nullptr
                                                 : avcodec_find_encoder_by_name(e->Library) != nullptr;
    if (present) continue;
    if (e->Kind == MapKind::Container)
      Log(e->Essential ? LogError : LogWarning, "muxer %s for out-format %s is missing", e->Library, e->Name);
    else
      Log(e->Essential ? LogError : LogWarning, "encoder %s for codec %d is missing", e->Library, e->Id);
    // The walk goes on after an essential entry is missing, so the log names each gap and not just
    // the first.
    essentialMissing |= e->Essential;
  }
  return essentialMissing ? erEncoder : erOK;
}

}  // namespace

namespace engine {
void CheckCodecsOnLoad() {
  std::optional<std::string> folder;
  {
    std::lock_guard<std::mutex> guard(FolderLock());
    // The swap takes the folder and empties the slot in one step under the lock, so the waiting
    // check runs once; the check itself runs after the lock is released.
    folder.swap(gPendingFolder);
  }
  if (folder) CheckCodecs(*folder);
}
}  // namespace engine

uint8_t CodecMgrInit(const char* folder) {
  // A null folder becomes an empty text, which still counts as a waiting check.
  const std::string named = folder ? folder : "";
  if (media::LoadedFunctions()) return CheckCodecs(named);
  // Asking the libraries would load them: the check waits for their first use.
  std::lock_guard<std::mutex> guard(FolderLock());
  // A later call before loading replaces the folder stored earlier.
  gPendingFolder = named;
  return erOK;
}
