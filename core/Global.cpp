#include "Global.h"

#include "EngineLibrary.h"
#include "Exception.h"
#include "FormatsIni.h"
#include "GlobalFun.h"
#include "Mask.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

String ProductFamily;
String UpdateUrl;
String ProductTitle;
String FormatFilter;

TFormats* Formats = nullptr;
TVideoList* VideoList = nullptr;
TMediaInfo* MediaInfo = nullptr;
TMediaPlayer* MediaPlayer = nullptr;
TMediaConverter* MediaConverter = nullptr;

namespace globaldetail {
ILogView* gLogView = nullptr;

template <class T>
void FreeQuietly(T*& object) noexcept {
  try {
    FreeAndNil(object);
  } catch (...) {
    object = nullptr;
  }
}
}  // namespace globaldetail

namespace globaldetail {
// A line of the record of logs: the file's device and inode, then its path. A file that has
// since been put at the same path by anyone else is another file.
String LogRecordLine(const struct stat& sb, const String& path) {
  return std::to_string(sb.st_dev) + " " + std::to_string(sb.st_ino) + " " + path;
}

bool ParseLogRecordLine(const String& line, unsigned long long& dev, unsigned long long& ino, String& path) {
  const char* at = line.data();
  const char* end = at + line.size();
  auto [afterDev, e1] = std::from_chars(at, end, dev);
  if (e1 != std::errc() || afterDev == end || *afterDev != ' ') return false;
  auto [afterIno, e2] = std::from_chars(afterDev + 1, end, ino);
  if (e2 != std::errc() || afterIno == end || *afterIno != ' ') return false;
  path.assign(afterIno + 1, end);
  return !path.empty();
}

bool SameFile(const struct stat& sb, unsigned long long dev, unsigned long long ino) {
  return static_cast<unsigned long long>(sb.st_dev) == dev && static_cast<unsigned long long>(sb.st_ino) == ino;
}
}  // namespace globaldetail

String RunLogsFileName() { return ExtractFilePath(ConfigFileName()) + "logs.lst"; }

void RemoveEndedRunLogs() {
  // Only logs the program's runs recorded are looked at: files of other programs may carry the
  // same names. A running program holds a lock on its log; a log nobody holds is of a run that
  // ended without removing it (a crash), and has been looked at or never will be.
  SweepRecord(RunLogsFileName(), [](const String& line) {
    unsigned long long dev = 0, ino = 0;
    String path;
    if (!globaldetail::ParseLogRecordLine(line, dev, ino, path)) return false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;  // gone, or no longer a file of ours to remove
    bool running = false;
    struct stat sb {};
    if (fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode) && sb.st_uid == geteuid() && globaldetail::SameFile(sb, dev, ino)) {
      if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        running = true;
      else if (lstat(path.c_str(), &sb) == 0 && globaldetail::SameFile(sb, dev, ino))
        unlink(path.c_str());
    }
    close(fd);
    return running;
  });
}

void SetLogView(ILogView* view) { globaldetail::gLogView = view; }

namespace globaldetail {
// Why no file can be made in the folder; empty when nothing stands in the way that can be seen.
String WhyNoFileIn(const String& dir) {
  struct stat sb {};
  if (stat(ExcludeTrailingPathDelimiter(dir).c_str(), &sb) != 0)
    return errno == ENOENT ? "there is no such folder" : SysErrorMessage(errno);
  if (!S_ISDIR(sb.st_mode)) return "it is not a folder";
  if (access(dir.c_str(), W_OK | X_OK) != 0) return "it may not be written to";
  return String();
}
}  // namespace globaldetail

TInitGlobal::TInitGlobal() {
  // When the log cannot be made, the message goes on to say in which folder, and why.
  String why;
  try {
    RemoveEndedRunLogs();
    try {
      FLogFileName = GetTempFileNameByPrefix("log");
    } catch (Exception& e) {
      const String dir = GetTempDir();
      const String reason = globaldetail::WhyNoFileIn(dir);
      why = "No temporary file can be made in '" + dir + "': " + (reason.empty() ? e.Message() : reason) + ".";
      throw;
    }
    // Locked before it is recorded, so that no other start takes it for the log of an ended run.
    FLogLock = open(FLogFileName.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat sb {};
    if (FLogLock >= 0 && flock(FLogLock, LOCK_EX | LOCK_NB) == 0 && fstat(FLogLock, &sb) == 0) {
      FLogRecordFile = RunLogsFileName();
      FLogRecordLine = globaldetail::LogRecordLine(sb, FLogFileName);
      AddRecordLine(FLogRecordFile, FLogRecordLine);
    }
    if (!LoadEngineLibrary()) throw Exception("engine entry points missing");
    const TEngineLibrary& engines = EngineLibrary();
    // Their answers are not looked at: a missing encoder fails only the conversions that need it,
    // with the reason in the log, and the program starts all the same.
    engines.LogSetFileByName(FLogFileName.c_str());
    engines.LogSetLevel(2);
    engines.CodecMgrInit((ExtractFilePath(ParamStr(0)) + "Codec").c_str());
  } catch (...) {
    // A start that fails is over: nothing is left of it, as of a run that ends.
    ReleaseLog();
    throw FinalException("Failed to initialize convert library!" + (why.empty() ? String() : "\r\n" + why));
  }
  try {
    Formats = new TFormats(FormatFilter);
    VideoList = new TVideoList;
    MediaInfo = new TMediaInfo;
    MediaPlayer = new TMediaPlayer;
    MediaConverter = new TMediaConverter;
  } catch (...) {
    globaldetail::FreeQuietly(Formats);
    globaldetail::FreeQuietly(VideoList);
    globaldetail::FreeQuietly(MediaInfo);
    globaldetail::FreeQuietly(MediaPlayer);
    globaldetail::FreeQuietly(MediaConverter);
    ReleaseLog();
    throw;
  }
  // A run that was killed left its hidden partial files in the output folder; they are of no
  // use to anyone and go, as its log does. Those of a run still going stay.
  RemoveEndedRunPartials(VideoList->OutDir());
}

namespace globaldetail {
// Hidden partial files of any run are still in the folder.
bool HoldsPartials(const String& folder) {
  DIR* d = opendir(folder.c_str());
  if (!d) return false;
  bool found = false;
  while (dirent* e = readdir(d)) {
    const String name = e->d_name;
    if (name.size() > 6 && name[0] == '.' && name.compare(name.size() - 5, 5, ".part") == 0) found = true;
  }
  closedir(d);
  return found;
}
}  // namespace globaldetail

void RemoveEndedRunPartials(const String& outDir) {
  const TEngineLibrary& engines = EngineLibrary();
  if (!outDir.empty()) engines.MediaConv_RemoveEndedPartials(outDir.c_str());
  // Also where runs that never saved their output folder wrote; a folder stays in the record
  // while partial files of a running program are in it.
  SweepPartialFolders([&](const String& folder) {
    if (folder != IncludeTrailingPathDelimiter(outDir)) engines.MediaConv_RemoveEndedPartials(folder.c_str());
    return globaldetail::HoldsPartials(folder);
  });
}

TInitGlobal::~TInitGlobal() {
  globaldetail::FreeQuietly(Formats);
  globaldetail::FreeQuietly(VideoList);
  globaldetail::FreeQuietly(MediaInfo);
  globaldetail::FreeQuietly(MediaPlayer);
  globaldetail::FreeQuietly(MediaConverter);
  String reason;
  if (TakeSettingsNotSaved(reason)) {
    const String first = "The settings could not be saved" + (reason.empty() ? String(".") : ": " + reason);
    const String second = "The changes made in this session are lost.";
    if (FUnattended)
      std::fprintf(stderr, "%s: %s %s\n", ProductTitle.c_str(), first.c_str(), second.c_str());
    else
      ShowError(first + "\r\n" + second);
  }
  // A run that ends normally leaves no log behind.
  ReleaseLog();
}

void TInitGlobal::ReleaseLog() noexcept {
  if (!FLogFileName.empty()) {
    try {
      if (auto close = EngineLibrary().LogClose) close();
    } catch (...) {
    }
    unlink(FLogFileName.c_str());
  }
  if (!FLogRecordLine.empty()) {
    try {
      SweepRecord(FLogRecordFile, [this](const String& line) { return line != FLogRecordLine; });
    } catch (...) {
    }
  }
  if (FLogLock >= 0) ::close(FLogLock);
  FLogLock = -1;
}

void TInitGlobal::HandleException(TObject*, Exception* e) {
  String message;
  if (!e)
    message = "Unknow exception";
  else if (dynamic_cast<EExternalException*>(e))
    message = "Unknown external exception!";
  else
    message = e->Message();
  ShowError(message);
  // The log is for what nobody expected. A typing mistake the user can mend where it was made
  // is not worth it, nor is an input file that was moved, deleted or made unreadable, nor one
  // whose failure the message explains (no sound, cut short).
  if (dynamic_cast<EDBEditError*>(e) || (e && ExplainedFailure(*e))) return;
  ShowLog();
}

void TInitGlobal::HandleUnknownException(TObject* sender) { HandleException(sender, nullptr); }

void TInitGlobal::ShowLog() {
  const TEngineLibrary& engines = EngineLibrary();
  engines.LogClose();
  // Whatever happens while the log is shown, logging goes on in the same file afterwards.
  try {
    if (globaldetail::gLogView) {
      globaldetail::gLogView->LoadFromFile(FLogFileName);
      globaldetail::gLogView->ShowModal();
    }
  } catch (Exception& failure) {
    engines.LogSetFileByName(FLogFileName.c_str());
    LogCoreMessage("The log could not be shown: " + failure.Message());
    return;
  } catch (...) {
    engines.LogSetFileByName(FLogFileName.c_str());
    return;
  }
  engines.LogSetFileByName(FLogFileName.c_str());
}
