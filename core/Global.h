// Start-up and shutdown of the conversion core: the engine log, the codec manager, the five
// program-wide objects, and the handler of every exception no window caught.
#pragma once

#include "Convert.h"
#include "Exception.h"
#include "Formats.h"
#include "VideoList.h"

// Program-wide texts, set by the start-up block.
extern String ProductFamily;
extern String UpdateUrl;
extern String ProductTitle;
extern String FormatFilter;  // catalog name filter handed to TFormats; empty keeps all

// The program-wide objects, valid between the construction and destruction of TInitGlobal.
extern TFormats* Formats;
extern TVideoList* VideoList;
extern TMediaInfo* MediaInfo;
extern TMediaPlayer* MediaPlayer;
extern TMediaConverter* MediaConverter;

// What the exception handler needs of the log window; the start-up block installs it.
class ILogView {
public:
  virtual ~ILogView() = default;
  // Replaces the shown text by the file's lines; raises when the file cannot be read.
  virtual void LoadFromFile(const String& fileName) = 0;
  // Shows the window modally and returns when it is closed.
  virtual void ShowModal() = 0;
};
void SetLogView(ILogView* view);

class TInitGlobal : public TObject {
public:
  // Binds the log and the codec manager, then creates the catalog, the task list and the three
  // engine wrappers. FinalException when the engines cannot be set up.
  TInitGlobal();
  // Frees the catalog, the task list and the wrappers in that order; never raises.
  ~TInitGlobal() override;

  // The application's handler: error box, then the log in the log window; logging goes on in
  // the same file afterwards. e may be null.
  void HandleException(TObject* sender, Exception* e);
  // The same for an exception of no known class.
  void HandleUnknownException(TObject* sender);

  const String& LogFileName() const { return FLogFileName; }
  // The session is ended from outside (log-out, shutdown): nobody is there to answer a box, so
  // what the end has to say goes to the standard error, which the session keeps in its log.
  void SetUnattended(bool Value) { FUnattended = Value; }

private:
  void ShowLog();
  // Closes and removes the log and drops it from the record.
  void ReleaseLog() noexcept;
  bool FUnattended = false;
  String FLogFileName;
  int FLogLock = -1;  // held while the program runs: its log is not one to remove
  String FLogRecordFile, FLogRecordLine;  // where the log is recorded as this program's, and how
};

// The logs of the program's runs, kept beside the settings file: a log is removed only when a
// run recorded it, so other programs' files of the same name pattern stay.
String RunLogsFileName();
// Removes the engine logs of the program's runs that ended without removing theirs.
void RemoveEndedRunLogs();
// Removes the partial files of runs that ended without removing theirs: in the output folder and
// in every folder a run recorded.
void RemoveEndedRunPartials(const String& outDir);
