// Converts a batch with the profile stored in the settings file, one of two ways:
//
//   batch_convert --window SETTINGS OUTDIR INPUT...   the converter window on the headless display,
//                                                     preview ticked, closed when the batch is over
//   batch_convert --direct SETTINGS OUTDIR INPUT...   the engine wrapper called in the window's order,
//                                                     polled every 10 ms
//
// Both probe the inputs into the task list first, as the main window does. Exits with 0 when every
// task converted. conversion-overhead.sh times the two as whole processes.
#include "Global.h"
#include "GlobalFun.h"
#include "HeadlessDisplay.h"
#include "Progress.h"
#include "Units.h"
#include "FormatsIni.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

int Direct(const String& outDir) {
  FormatDetail d = Formats->GetCurrentDetail();
  int failed = 0;
  for (Integer i = 0; i < VideoList->GetCount(); ++i) {
    TTaskInfo* t = VideoList->GetVideoInfo(i)->TaskInfo.get();
    TMediaConverter* conv = MediaConverter;
    conv->AddInputFile(VideoList->GetFileName(i));
    conv->CreateOutput(outDir + t->DestName + "." + d.FileExt, d.OutFormat);
    if (d.VCodecID > 0) {
      Integer x = d.Width, y = d.Height;
      if (t->AspectChoice == 1) x = t->CropRect.right - t->CropRect.left, y = t->CropRect.bottom - t->CropRect.top;
      if (t->AspectChoice == 2) x = 16, y = 9;
      if (t->AspectChoice == 3) x = 4, y = 3;
      conv->SetAspect(x, y);
      conv->SetVolume(t->Volume);
      conv->SetBrightness(t->Brightness);
      conv->SetContrast(t->Contrast);
      conv->SetCrop(t->CropRect);
      conv->SetVideo(d.VCodecID, d.Width, d.Height, Int64(std::trunc(double(Int64(d.FpsNum) * 10000000) / d.FpsDen)),
                     d.VBitRate);
    }
    conv->SetAudio(d.ACodecID, d.Channels, d.SampleRate, d.ABitRate);
    conv->SetRange(t->TrimStart, t->TrimEnd - t->TrimStart);
    conv->Run(TMediaStateEvent());
    Byte status = 0;
    while (!conv->WaitFor(status)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    failed += status != 0;
  }
  return failed ? 1 : 0;
}

int Window(const String& outDir) {
  int failed = 0;
  // Every box is answered at once, as a quick user would; an error counts as a failure.
  SetMessageBoxHook([&failed](const String&, const String& caption, Cardinal) -> Integer {
    if (caption == "Error") ++failed;
    return 1;
  });
  auto* form = CreateForm<TFormProgress>(Application);
  form->cbPreview->SetChecked(true);
  form->SetOutDir(outDir);
  for (Integer i = 0; i < VideoList->GetCount(); ++i)
    form->AddTask(VideoList->GetFileName(i), VideoList->GetVideoInfo(i)->TaskInfo.get());
  Application->SetOnIdle([form](TObject*, bool& done) {
    if (form->Visible() && form->btnCancel->Caption() == "Close") {
      form->Close();
      done = false;  // the modal loop looks at the result before it waits again
    }
  });
  form->ShowModal();
  Application->SetOnIdle(nullptr);
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || (std::strcmp(argv[1], "--window") && std::strcmp(argv[1], "--direct"))) {
    std::fprintf(stderr, "usage: batch_convert --window|--direct SETTINGS OUTDIR INPUT...\n");
    return 2;
  }
  const bool window = std::strcmp(argv[1], "--window") == 0;
  SetConfigFileName(argv[2]);
  THeadlessDisplay display;
  if (window) {
    SetDisplay(&display);
    InitializeAppUnits();
    Application->Initialize();
  }
  int code = 0;
  try {
    TInitGlobal global;
    VideoList->SetOutDir(argv[3]);
    for (int i = 4; i < argc; ++i) VideoList->AddFile(MediaInfo, argv[i]);
    code = window ? Window(VideoList->OutDir()) : Direct(VideoList->OutDir());
    VideoList->Clear();
  } catch (Exception& e) {
    std::fprintf(stderr, "%s\n", e.Message().c_str());
    code = 1;
  }
  if (window) {
    FinalizeAppUnits();
    SetDisplay(nullptr);
  }
  return code;
}
