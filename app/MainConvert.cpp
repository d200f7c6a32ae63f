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
  FCloseAsked = false;
  FormProgress->Execute();
  // Asked to close while the batch converted, the window closes once the user has stopped the
  // batch; a batch left to its end leaves the program open.
  const bool close = FCloseAsked && FormProgress->Stopped();
  FCloseAsked = false;
  if (close) Close();
}

void TFormMain::Dispatch(TMessage& Message) {
  // The desktop's close reaches the window while the converter window disables it: the
  // converter window comes forward, and the request is kept for when the batch is over.
  if (Message.Msg == WM_SYSCOMMAND && (Message.WParam & 0xFFF0) == SC_CLOSE && HandleAllocated() &&
      !IsWindowEnabled(Handle()) && FormProgress && FormProgress->Visible())
    FCloseAsked = true;
  TForm::Dispatch(Message);
}

void TFormMain::ShowAbout(TObject*) { FormAbout->ShowModal(); }
