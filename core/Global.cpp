#include "Global.h"

#include "EngineLibrary.h"
#include "Exception.h"
#include "GlobalFun.h"
#include "Mask.h"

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

void SetLogView(ILogView* view) { globaldetail::gLogView = view; }

TInitGlobal::TInitGlobal() {
  try {
    FLogFileName = GetTempFileNameByPrefix("log");
    if (!LoadEngineLibrary()) throw Exception("engine entry points missing");
    const TEngineLibrary& engines = EngineLibrary();
    if (engines.LogSetFileByName(FLogFileName.c_str()) != 0) throw Exception("log file cannot be opened");
    engines.LogSetLevel(2);
    if (engines.CodecMgrInit((ExtractFilePath(ParamStr(0)) + "Codec").c_str()) != 0)
      throw Exception("codecs missing");
  } catch (...) {
    throw FinalException("Failed to initialize convert library!");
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
    throw;
  }
}

TInitGlobal::~TInitGlobal() {
  globaldetail::FreeQuietly(Formats);
  globaldetail::FreeQuietly(VideoList);
  globaldetail::FreeQuietly(MediaInfo);
  globaldetail::FreeQuietly(MediaPlayer);
  globaldetail::FreeQuietly(MediaConverter);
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
  // A typing mistake the user can mend where it was made is not worth the engine log.
  if (dynamic_cast<EDBEditError*>(e)) return;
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
