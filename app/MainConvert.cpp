// The main window's Convert and About buttons.
#include "About.h"
#include "Main.h"
#include "Progress.h"

#include "Global.h"

void TFormMain::ConvertVideo(TObject*) {
  if (VideoList->GetCount() == 0 || !LengthKnown(-1)) return;
  MediaPlayer->Stop();
  // The player is stopped: the preview must not look as if it still played.
  PlayerStateChanged(2);
  FormProgress->ClearTasks();
  FormProgress->SetOutDir(VideoList->OutDir());
  for (Integer i = 0; i < VideoList->GetCount(); ++i)
    FormProgress->AddTask(VideoList->GetFileName(i), VideoList->GetVideoInfo(i)->TaskInfo.get());
  FormProgress->Execute();
}

void TFormMain::ShowAbout(TObject*) { FormAbout->ShowModal(); }
