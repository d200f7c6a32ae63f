// The batch the user builds: input files with their probed facts and their conversion options,
// the last input folder and the output folder.
#pragma once

#include "Convert.h"
#include "Exception.h"
#include "Observer.h"
#include "TaskConf.h"

#include <memory>
#include <utility>
#include <vector>

// The probed facts of one input and its options (owned).
class TVideoInfo : public TObject {
public:
  bool HasVideo = false;
  Integer Width = 0;
  Integer Height = 0;
  bool HasAudio = false;
  Integer AudioValue1 = 0;  // the audio stream's block words at offsets 8 and 12
  Integer AudioValue2 = 0;
  Int64 Duration = 0;  // 100-ns units
  std::unique_ptr<TTaskInfo> TaskInfo = std::make_unique<TTaskInfo>();
  // While the length is being measured: Duration holds the header's until then.
  std::unique_ptr<TDurationScan> Scan;
  Integer ScanProgress = 0;  // per mille of the file read
};

// The default output name of an input: base + suffix ("_mp4"), the base cut short on a
// character boundary where the whole would not fit a file name with its extension.
String FitDestName(const String& base, const String& suffix);

class TVideoList : public TSubject {
public:
  // Reads the folders from the settings file.
  TVideoList();
  // Writes the folders back (a failure to write is not reported) and frees the entries.
  ~TVideoList() override;

  Integer GetCount() const { return Integer(FItems.size()); }
  String GetFileName(Integer index) const;
  // The entry's facts and options, still owned by the list.
  TVideoInfo* GetVideoInfo(Integer index) const;
  // EInvalideIndex "List index out of bounds (%d)" outside 0 .. count - 1.
  void CheckIndex(Integer index) const;

  const String& InitDir() const { return FInitDir; }
  void SetInitDir(const String& dir) { FInitDir = dir; }
  // Always with a trailing path delimiter.
  const String& OutDir() const { return FOutDir; }
  void SetOutDir(const String& dir);

  // Remembers the folder, probes the file and appends it with default options, then notifies.
  // A failed probe leaves the list as it was (but for the folder) and raises the probe's error.
  void AddFile(TMediaInfo* mediaInfo, const String& path);
  void Delete(Integer index);
  void Clear();

  // An entry's length is still being measured.
  bool Measuring() const;
  // Asks each measure how far it got; an entry whose measure ended takes the length, and an
  // untrimmed one its trim end. Answers the entries whose length or progress changed; the
  // observers are not told (their rows stay as they are).
  std::vector<Integer> PollScans();

private:
  // The folders differ from those the settings file gave.
  bool Changed() const;
  std::vector<std::pair<String, std::unique_ptr<TVideoInfo>>> FItems;
  String FInitDir;
  String FOutDir;
  // The folders as the settings file gave them: a failed save of those loses nothing.
  String FStartInitDir;
  String FStartOutDir;
  std::unique_ptr<TConfIni> FConfIni;
};
