#include "VideoList.h"

#include "Exception.h"
#include "FormatsIni.h"

#include <cstring>

TVideoList::TVideoList() : FConfIni(std::make_unique<TConfIni>()) {
  FInitDir = FConfIni->GetInitDir();
  SetOutDir(FConfIni->GetOutDir());
  FStartInitDir = FInitDir;
  FStartOutDir = FOutDir;
}

TVideoList::~TVideoList() {
  try {
    ReplaceUnreadableSettings();
    FConfIni->SetInitDir(FInitDir);
    FConfIni->SetOutDir(FOutDir);
    CheckSettingsWritten("Files", {{"InitDir", FInitDir}, {"OutDir", FOutDir}});
  } catch (Exception& e) {
    // told once when the program ends, if the folders were changed; the entries are still freed
    if (Changed()) NoteSettingsNotSaved(e.Message());
  } catch (...) {
    if (Changed()) NoteSettingsNotSaved(String());
  }
}

bool TVideoList::Changed() const { return FInitDir != FStartInitDir || FOutDir != FStartOutDir; }

void TVideoList::CheckIndex(Integer index) const {
  if (index < 0 || index >= GetCount()) throw EInvalideIndex(Format("List index out of bounds (%d)", {index}));
}

String TVideoList::GetFileName(Integer index) const {
  CheckIndex(index);
  return FItems[size_t(index)].first;
}

TVideoInfo* TVideoList::GetVideoInfo(Integer index) const {
  CheckIndex(index);
  return FItems[size_t(index)].second.get();
}

namespace {

// The first bytes of text, at most count of them, not cut inside a character.
String FitBytes(const String& text, size_t count) {
  if (text.size() <= count) return text;
  while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80) --count;
  return text.substr(0, count);
}

}  // namespace

String FitDestName(const String& base, const String& suffix) {
  // A file name holds at most 255 bytes; the rest leaves room for the profile's extension and a
  // number that tells two outputs of one name apart.
  constexpr size_t kLongest = 240;
  const size_t room = suffix.size() < kLongest ? kLongest - suffix.size() : 0;
  return FitBytes(FitBytes(base, room) + suffix, kLongest);
}

void TVideoList::SetOutDir(const String& dir) { FOutDir = IncludeTrailingPathDelimiter(dir); }

void TVideoList::AddFile(TMediaInfo* mediaInfo, const String& path) {
  FInitDir = ExtractFilePath(path);
  auto info = std::make_unique<TVideoInfo>();
  String base = ExtractFileName(path);
  String ext = ExtractFileExt(path);
  if (!ext.empty()) {
    base = base.substr(0, base.size() - ext.size());
    ext = ext.substr(1);
  }
  info->TaskInfo->DestName = FitDestName(base, "_" + ext);

  mediaInfo->OpenFile(path);
  info->Duration = mediaInfo->GetDuration();
  Integer count = mediaInfo->GetStreamCount();
  for (Integer i = 0; i < count; ++i) {
    int32_t block[StreamInfoSize / 4] = {};
    mediaInfo->GetStreamInfo(i, block);
    Integer type = mediaInfo->GetStreamType(i);
    if (type == 1) {
      info->HasVideo = true;
      info->Width = block[16 / 4];
      info->Height = block[20 / 4];
    } else if (type == 2) {
      info->HasAudio = true;
      info->AudioValue1 = block[8 / 4];
      info->AudioValue2 = block[12 / 4];
    }
  }
  info->TaskInfo->CropRect = TRect{0, 0, info->Width, info->Height};
  info->TaskInfo->TrimEnd = info->Duration;
  // Reading a whole file for its length must not hold the window: the entry is listed now.
  try {
    info->Scan = mediaInfo->ScanDuration();
  } catch (Exception& e) {
    // the file was read: it is listed with the length its header tells
    LogCoreMessage("The length of " + path + " cannot be measured: " + e.Message());
  }
  FItems.emplace_back(path, std::move(info));
  Notify();
}

bool TVideoList::Measuring() const {
  for (const auto& item : FItems)
    if (item.second->Scan) return true;
  return false;
}

std::vector<Integer> TVideoList::PollScans() {
  std::vector<Integer> changed;
  for (size_t i = 0; i < FItems.size(); ++i) {
    TVideoInfo& info = *FItems[i].second;
    if (!info.Scan) continue;
    Integer progress = info.ScanProgress;
    Int64 duration = info.Duration;
    bool done;
    try {
      done = info.Scan->Poll(progress, duration);
    } catch (Exception& e) {
      // the header's length stays
      LogCoreMessage("The length of " + FItems[i].first + " could not be measured: " + e.Message());
      done = true;
    }
    if (done) {
      TTaskInfo& task = *info.TaskInfo;
      if (task.TrimStart == 0 && task.TrimEnd == info.Duration) task.TrimEnd = duration;
      info.Duration = duration;
      info.Scan.reset();
    } else if (progress == info.ScanProgress) {
      continue;
    }
    info.ScanProgress = progress;
    changed.push_back(Integer(i));
  }
  return changed;
}

void TVideoList::Delete(Integer index) {
  CheckIndex(index);
  FItems.erase(FItems.begin() + index);
  Notify();
}

void TVideoList::Clear() {
  FItems.clear();
  Notify();
}
