// The main window's openers of the clip editor.
#include "FileList.h"
#include "Main.h"
#include "VideoEdit.h"

#include "Global.h"
#include "GlobalFun.h"

#include <memory>

// Needs a selected row, because the index is used unchecked; OpenEditor tests it first. Task
// points at the list's own object, not a copy.
void TFormMain::FillPlayContext(TPlayContext* Context) {
  const Integer i = SelectedIndex();
  TVideoInfo* info = VideoList->GetVideoInfo(i);
  Context->FileName = VideoList->GetFileName(i);
  Context->HasVideo = info->HasVideo;
  Context->Width = info->Width;
  Context->Height = info->Height;
  Context->Duration = info->Duration;
  Context->Task = info->TaskInfo.get();
}

// The context lives until this method returns, so it outlasts the modal editor. Any Page other
// than 0 or 1 opens the crop page.
void TFormMain::OpenEditor(Integer Page) {
  const Integer row = SelectedIndex();
  if (row < 0 || !LengthKnown(row)) return;
  auto context = std::make_unique<TPlayContext>();
  PlayerStateChanged(2);
  FillPlayContext(context.get());
  FormVideoEdit->LoadClip(MediaPlayer, context.get());
  switch (Page) {
    case 0: FormVideoEdit->ShowEffectPage(); break;
    case 1: FormVideoEdit->ShowTrimPage(); break;
    default: FormVideoEdit->ShowCropPage(); break;
  }
  // The length is read back from the list's own task: a trim from 2 s to 10 s gives the text for 8
  // s.
  if (FormVideoEdit->ShowModal() == mrOk)
    FrameFileList->SetTrimmedText(row, RefTimeToText(context->Task->TrimEnd - context->Task->TrimStart, true));
}

void TFormMain::ShowEffectEdit(TObject*) { OpenEditor(0); }
void TFormMain::ShowTrimEdit(TObject*) { OpenEditor(1); }
void TFormMain::ShowCropEdit(TObject*) { OpenEditor(2); }
