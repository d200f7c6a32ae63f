// The converter window.
#include "Progress.h"

#include "Global.h"
#include "GlobalFun.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <thread>
#include <unistd.h>

TFormProgress* FormProgress = nullptr;

namespace {
const char kReplaceQuestion[] = "Are you sure you want to replace the exiting file '%s'?";
const char kCancelQuestion[] = "Cancel conversion?";
const char kAllDone[] = "All conversion tasks have been finished!";
const char kNothingDone[] = "Nothing was converted: the files that existed were kept.";
const char kSomeDone[] = "%d of %d conversion tasks have been finished.";
const char kSkipped[] = "Skipped at your answer:";
const char kNotStopped[] =
    "The conversion has not stopped yet: its file is on a disk that does not answer.\r\n"
    "It ends on its own once the disk answers; its output is not kept.";

// The same file, also when reached through links or another spelling of the path (and in
// either case where the file system ignores case, once both exist).
bool SameFile(const String& a, const String& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  auto ca = std::filesystem::weakly_canonical(a, ec);
  if (ec) return a == b;
  auto cb = std::filesystem::weakly_canonical(b, ec);
  if (ec) return a == b;
  return ca == cb;
}

// The disc and tape standards (VCD, SVCD, DVD, DV) have their own pair of frame sizes and no
// "original": players show them at the profile's aspect, not at their pixel count's.
bool StandardFrameProfile() {
  IXMLSizeTypeList sizes = Formats->Catalog().Format(Formats->GetSelection().Format).Video().Size();
  if (sizes.Count() == 0 || sizes.Count() > 2) return false;
  for (Integer i = 0; i < sizes.Count(); ++i)
    if (sizes[i].Width() == 0 && sizes[i].Height() == 0) return false;
  return true;
}

// A failure of one task names its file, as "name: reason" after the message's heading line.
void NameTheFile(Exception& E, const String& InputPath) {
  if (InputMissingFailure(E)) return;  // named where it was found out
  const String& message = E.Message();
  const size_t heading = message.find("\r\n");
  const size_t at = heading == String::npos ? 0 : heading + 2;
  E.SetMessage(message.substr(0, at) + ExtractFileName(InputPath) + ": " + message.substr(at));
}

// "name (n).ext" in the folder of Path ("name.ext").
String NumberedName(const String& Path, Integer n) {
  const String ext = ExtractFileExt(Path);
  return Path.substr(0, Path.size() - ext.size()) + " (" + IntToStr(n) + ")" + ext;
}
}  // namespace

VC_IMPLEMENT_CLASS(TFormProgress) {
  using T = TFormProgress;
  c.Field("Panel1", &T::Panel1);
  c.Field("ImageReview", &T::ImageReview);
  c.Field("cxLabel1", &T::cxLabel1);
  c.Field("lblTotal", &T::lblTotal);
  c.Field("cxLabel3", &T::cxLabel3);
  c.Field("lblFile", &T::lblFile);
  c.Field("cbPreview", &T::cbPreview);
  c.Field("pbCurr", &T::pbCurr);
  c.Field("pbTatal", &T::pbTatal);
  c.Field("btnPause", &T::btnPause);
  c.Field("btnCancel", &T::btnCancel);
  c.Field("UpdatePreview", &T::UpdatePreview);
  c.Field("UpdateProgress", &T::UpdateProgress);
  c.Method("FormCreate", &T::FormCreate);
  c.Method("FormDestroy", &T::FormDestroy);
  c.Method("FormShow", &T::FormShow);
  c.Method("FormClose", &T::FormClose);
  c.Method("btnPauseClick", &T::btnPauseClick);
  c.Method("btnCancelClick", &T::btnCancelClick);
  c.Method("UpdateProgressTimer", &T::UpdateProgressTimer);
  c.Method("UpdatePreviewTimer", &T::UpdatePreviewTimer);
}

TFormProgress::TFormProgress(TComponent* AOwner) : TForm(AOwner) {
  RegisterClasses({TRzPanel::StaticClass(), TImage::StaticClass(), TcxLabel::StaticClass(),
                   TcxCheckBox::StaticClass(), TcxProgressBar::StaticClass(), TcxButton::StaticClass(),
                   TTimer::StaticClass()});
}

TFormProgress::~TFormProgress() {
  if (FormProgress == this) FormProgress = nullptr;
}

void TFormProgress::FormCreate(TObject*) {
  FTasks = std::make_unique<TStringList>();
  FSnapBuffer = nullptr;
  FSnapSize = 0;
}

void TFormProgress::FormDestroy(TObject*) {
  if (FTasks) FTasks->Clear();
  FTasks.reset();
}

void TFormProgress::AddTask(const String& InputPath, TTaskInfo* Task) {
  if (!FTasks) FTasks = std::make_unique<TStringList>();
  FTasks->AddObject(InputPath, Task);
}

void TFormProgress::ClearTasks() {
  if (FTasks) FTasks->Clear();
}

Integer TFormProgress::TaskCount() const { return FTasks ? FTasks->Count() : 0; }

void TFormProgress::SetTimers(bool On) {
  if (UpdateProgress) UpdateProgress->SetEnabled(On);
  if (UpdatePreview) UpdatePreview->SetEnabled(On && !FPreviewBroken);
}

void TFormProgress::Execute() {
  BeginBatch();
  if (!FRunning) {
    // Over already: its final box has been answered, and the window would show an empty batch.
    ClearTasks();
    return;
  }
  FBegun = true;
  try {
    ShowModal();
  } catch (...) {
    FBegun = false;
    throw;
  }
  FBegun = false;
}

void TFormProgress::FormShow(TObject*) {
  if (FBegun) {
    FBegun = false;
    return;
  }
  BeginBatch();
}

void TFormProgress::BeginBatch() {
  FPreviewBroken = false;
  FRunning = false;
  FStopped = false;
  ConverterStateChanged(2);
  if (ImageReview) ImageReview->Picture()->SetGraphic(nullptr);
  if (pbCurr) pbCurr->SetPosition(0);
  if (pbTatal) pbTatal->SetPosition(0);
  if (lblTotal) lblTotal->SetCaption("");
  if (lblFile) lblFile->SetCaption("");
  FCurrent = 0;
  FFailed.clear();
  FRenamed.clear();
  FConverted = 0;
  FDeclined = 0;
  FKept.clear();
  if (TaskCount() == 0) {
    ConverterStateChanged(3);
    return;
  }
  PlanOutputs();
  RunTask(0);
}

String TFormProgress::PlannedOutput(Integer Index) const {
  auto* task = dynamic_cast<TTaskInfo*>(FTasks->Objects(Index));
  if (!task) return String();
  return FOutDir + task->DestName + "." + Formats->GetCurrentDetail().FileExt;
}

bool TFormProgress::InputOfBatch(const String& Path) const {
  for (Integer j = 0; j < TaskCount(); ++j)
    if (SameFile(FTasks->Strings(j), Path)) return true;
  return false;
}

void TFormProgress::PlanOutputs() {
  // Rows that would write one file get "name (2).ext", "name (3).ext", ...: names no file has
  // yet and no row reads, so a batch never replaces what it wrote itself.
  FOutputs.assign(size_t(TaskCount()), String());
  FExisted.assign(size_t(TaskCount()), false);
  for (Integer i = 0; i < TaskCount(); ++i) {
    String output;
    try {
      output = PlannedOutput(i);
    } catch (...) {
      continue;  // the task reports it when its turn comes
    }
    if (output.empty()) continue;
    auto taken = [&](const String& path) {
      for (Integer j = 0; j < i; ++j)
        if (!FOutputs[size_t(j)].empty() && SameFile(FOutputs[size_t(j)], path)) return true;
      return false;
    };
    if (taken(output)) {
      String numbered;
      for (Integer n = 2;; ++n) {
        numbered = NumberedName(output, n);
        if (!taken(numbered) && !FileExists(numbered) && !InputOfBatch(numbered)) break;
      }
      output = numbered;
    }
    FOutputs[size_t(i)] = output;
    FExisted[size_t(i)] = FileExists(output);
  }
}

String TFormProgress::RefuseOutput(const String& InputPath, const TTaskInfo* Task, const String& OutputPath) const {
  const String& name = Task->DestName;
  const String file = ExtractFileName(InputPath);
  if (name.empty()) return "The output name of '" + file + "' is empty.";
  if (name.find('/') != String::npos || name.find('\\') != String::npos || name.find("..") != String::npos)
    return "The output name '" + name + "' of '" + file + "' may not contain '/', '\\' or '..'.";
  // A destination that cannot be made is told before the conversion, not after it.
  const String folder = ExtractFilePath(OutputPath);
  const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (ExtractFileName(OutputPath).size() > size_t(longest > 0 ? longest : 255) || OutputPath.size() >= PATH_MAX)
    return "The output name of '" + file + "' is too long for a file name: choose a shorter one.";
  if (!DirectoryExists(folder))
    return "The output folder '" + folder + "' of '" + file + "' does not exist.";
  if (access(folder.c_str(), W_OK) != 0)
    return "The output folder '" + folder + "' of '" + file + "' cannot be written to.";
  if (SameFile(InputPath, OutputPath))
    return "The output file of '" + file + "' would replace the file itself: choose another name or folder.";
  for (Integer j = 0; j < TaskCount(); ++j)
    if (SameFile(FTasks->Strings(j), OutputPath))
      return "The output file of '" + file + "' would replace '" + FTasks->Strings(j) +
             "', a file of this batch: choose another name or folder.";
  return String();
}

void TFormProgress::RunTask(Integer Index) {
  // Tasks that cannot start are over at once; the first that starts ends the loop.
  const Integer count = TaskCount();
  for (Integer i = Index; i < count; ++i) {
    FCurrent = i;
    if (TryStart(i)) return;
    if (pbTatal) pbTatal->SetPosition(double(i + 1) * 100 / count);
  }
  FCurrent = std::max(Index, count);
  Finish();
}

bool TFormProgress::TryStart(Integer Index) {
  // Nothing may tick while the question is open or the engine is being set up.
  SetTimers(false);
  UpdateProgress->SetInterval(ProgressInterval);
  FLooked = false;
  FLastDone = 0;
  FRunning = false;
  auto* task = dynamic_cast<TTaskInfo*>(FTasks->Objects(Index));
  const String input = FTasks->Strings(Index);
  if (pbCurr) pbCurr->SetPosition(0);
  if (!task) return false;
  // Whatever fails here is this task's failure: reported, and the batch goes on.
  try {
    FormatDetail detail = Formats->GetCurrentDetail();
    const bool planned = size_t(Index) < FOutputs.size() && !FOutputs[size_t(Index)].empty();
    String output = planned ? FOutputs[size_t(Index)] : FOutDir + task->DestName + "." + detail.FileExt;
    String refusal = RefuseOutput(input, task, output);
    if (!refusal.empty()) {
      Failed(input);
      LogCoreMessage(refusal);
      ShowError(refusal);
      return false;
    }
    const bool existed = planned && FExisted[size_t(Index)];
    const String wanted = output;
    if (FileExists(output) && !existed) {
      // Made since the batch began (by another run, or by this batch under another spelling): not
      // replaced unasked.
      for (Integer n = 2; FileExists(output) || InputOfBatch(output); ++n) output = NumberedName(wanted, n);
    }
    bool replace = false;
    if (FileExists(output)) {
      String text = Format(kReplaceQuestion, {ExtractFileName(output)});
      if (Application->MessageBox(text, "Information", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) {
        ++FDeclined;
        FKept.push_back(ExtractFileName(input) + " ('" + ExtractFileName(output) + "' was kept)");
        return false;
      }
      replace = true;
    }
    FWanted = wanted;
    FStarted = output;
    StartTask(input, output, detail, task, replace);
  } catch (Exception& e) {
    Failed(input);
    NameTheFile(e, input);
    ReportFailure();
    return false;
  } catch (...) {
    Failed(input);
    ReportFailure();
    return false;
  }
  FRunning = true;
  // the pace of the task is measured from its start
  FLooked = true;
  FLookedAt = GetTickCount();
  FLastDone = 0;
  SetTimers(true);
  return true;
}

void TFormProgress::StartTask(const String& InputPath, const String& OutputPath, const FormatDetail& Detail,
                              TTaskInfo* Task, bool Replace) {
  SetTimers(false);
  TMediaConverter* conv = MediaConverter;
  if (Task->DvdNumber1 < 0)
    conv->AddInputFile(InputPath);
  else
    conv->AddInputDVD(InputPath, Task->DvdNumber1, Task->DvdNumber2, Task->DvdNumber3);
  conv->CreateOutput(OutputPath, Detail.OutFormat);
  if (Replace) conv->AllowReplace();
  if (Detail.VCodecID > 0) {
    Integer x, y;
    switch (Task->AspectChoice) {
      case 1:
        x = Task->CropRect.right - Task->CropRect.left, y = Task->CropRect.bottom - Task->CropRect.top;
        break;
      case 2:
        x = 16, y = 9;
        break;
      case 3:
        x = 4, y = 3;
        break;
      default:
        if (StandardFrameProfile())
          x = Detail.AspectDen, y = Detail.AspectNum;  // the catalog's Den holds the larger number
        else
          x = Detail.Width, y = Detail.Height;
    }
    conv->SetAspect(x, y);
    conv->SetVolume(Task->Volume);
    conv->SetBrightness(Task->Brightness);
    conv->SetContrast(Task->Contrast);
    conv->SetCrop(Task->CropRect);
    // The catalog's Den holds the larger number (30000/1001 gives 333666).
    Int64 product = Int64(Detail.FpsNum) * 10000000;
    Int64 frameDuration = Detail.FpsDen != 0 ? Int64(std::trunc(double(product) / double(Detail.FpsDen))) : 0;
    conv->SetVideo(Detail.VCodecID, Detail.Width, Detail.Height, frameDuration, Detail.VBitRate);
  }
  conv->SetAudio(Detail.ACodecID, Detail.Channels, Detail.SampleRate, Detail.ABitRate);
  conv->SetRange(Task->TrimStart, Task->TrimEnd - Task->TrimStart);
  conv->Run(TMediaStateEvent(this, &TFormProgress::ConverterStateChanged));
}

void TFormProgress::ConverterStateChanged(Integer State) {
  switch (State) {
    case 0:
      btnPause->SetCaption("Resume");
      btnPause->SetEnabled(true);
      btnCancel->SetCaption("Cancel");
      btnCancel->SetEnabled(true);
      SetTimers(false);
      break;
    case 1:
    case 2:
      btnPause->SetCaption("Pause");
      btnPause->SetEnabled(true);
      btnCancel->SetCaption("Cancel");
      btnCancel->SetEnabled(true);
      SetTimers(true);
      break;
    case 3:
      btnPause->SetCaption("Pause");
      btnPause->SetEnabled(false);
      btnCancel->SetCaption("Close");
      btnCancel->SetEnabled(true);
      SetTimers(false);
      break;
    default:
      break;
  }
}

void TFormProgress::ReportFailure() {
  SetTimers(false);
  FRunning = false;
  Application->HandleException(this);
}

void TFormProgress::TaskOver() {
  SetTimers(false);
  FRunning = false;
  const Integer count = TaskCount();
  if (count > 0 && pbTatal) pbTatal->SetPosition(double(FCurrent + 1) * 100 / count);
  RunTask(FCurrent + 1);
}

void TFormProgress::Failed(const String& InputPath) { FFailed.push_back(ExtractFileName(InputPath)); }

void TFormProgress::Renamed(const String& InputPath, const String& Wanted, const String& Placed) {
  const String line = ExtractFileName(InputPath) + " was saved as '" + ExtractFileName(Placed) + "': a file '" +
                      ExtractFileName(Wanted) + "' appeared in the output folder meanwhile and was kept.";
  LogCoreMessage(line);
  FRenamed.push_back(line);
}

void TFormProgress::Finish() {
  ConverterStateChanged(3);
  // The bar counts what was converted; the box names what was not (each failure's own box said
  // why when it happened; a skip was the user's answer) and what went under another name.
  const Integer count = TaskCount();
  if (pbTatal && count > 0) pbTatal->SetPosition(double(FConverted) * 100 / count);
  String notes;
  for (const String& line : FRenamed) notes += "\r\n\r\n" + line;
  if (FConverted == 0 && FDeclined > 0) {
    notes += String("\r\n\r\n") + kNothingDone;
  } else if (FDeclined > 0) {
    String kept = kSkipped;
    for (const String& line : FKept) kept += "\r\n" + line;
    notes = "\r\n\r\n" + kept + notes;
  }
  if (FFailed.empty()) {
    if (FConverted == 0)
      ShowInfo(kNothingDone);
    else if (FDeclined > 0)
      ShowInfo(Format(kSomeDone, {FConverted, count}) + notes);
    else
      ShowInfo(kAllDone + notes);
    return;
  }
  String names;
  for (const String& name : FFailed) names += "\r\n" + name;
  ShowWarning(Format("%d of %d conversion tasks failed:", {Integer(FFailed.size()), count}) + names + notes);
}

void TFormProgress::UpdateProgressTimer(TObject*) {
  const Integer count = TaskCount();
  if (FCurrent < 0 || FCurrent >= count) {
    SetTimers(false);
    return;
  }
  auto* task = dynamic_cast<TTaskInfo*>(FTasks->Objects(FCurrent));
  const String input = FTasks->Strings(FCurrent);
  bool finished = false;
  Byte status = 0;
  try {
    const Int64 length = task ? task->TrimEnd - task->TrimStart : 0;
    const Int64 done = MediaConverter->GetCurrentPosition() - (task ? task->TrimStart : 0);
    // A task of no length shows nothing until it is over.
    double current = length > 0 ? std::trunc(double(done * 100) / double(length)) : 0;
    current = std::clamp(current, 0.0, 100.0);
    pbCurr->SetPosition(current);
    pbTatal->SetPosition(current / count + double(FCurrent) * 100 / count);
    lblTotal->SetCaption(Format("[%d/%d]", {FCurrent + 1, count}));
    lblFile->SetCaption(ExtractFileName(input));
    finished = MediaConverter->WaitFor(status);
    if (!finished) PlanNextLook(done, length);
  } catch (Exception& e) {
    Failed(input);
    NameTheFile(e, input);
    ReportFailure();
    TaskOver();
    return;
  } catch (...) {
    Failed(input);
    ReportFailure();
    TaskOver();
    return;
  }
  if (!finished) return;
  SetTimers(false);
  FRunning = false;
  if (status != 0) {
    // The engine gave up on this file: say which and why, then go on.
    Failed(input);
    try {
      EConvertException failure = MediaFailure<EConvertException>(status, &input);
      NameTheFile(failure, input);
      throw failure;
    } catch (...) {
      ReportFailure();
    }
  } else {
    pbCurr->SetPosition(100);
    ++FConverted;
    // The output went under another name when a file took its name before the task started, or
    // (the engine says) while it ran.
    String placed = FStarted;
    try {
      if (String told = MediaConverter->GetOutputName(); !told.empty()) placed = told;
    } catch (Exception& e) {
      LogCoreMessage("The output's name could not be asked for: " + e.Message());
    }
    if (placed != FWanted) Renamed(input, FWanted, placed);
  }
  TaskOver();
}

void TFormProgress::PlanNextLook(Int64 Done, Int64 Length) {
  // The bars move every 300 ms; near the end of a task the next look comes as soon as the task
  // should be over, so the next one starts without waiting out the interval.
  const DWORD now = GetTickCount();
  Cardinal interval = ProgressInterval;
  if (FLooked && Done > FLastDone && Length > Done && now != FLookedAt) {
    const double perMs = double(Done - FLastDone) / double(DWORD(now - FLookedAt));
    const double left = double(Length - Done) / perMs;
    if (left < ProgressInterval) interval = Cardinal(std::clamp(left + 10.0, 20.0, double(ProgressInterval)));
  }
  FLooked = true;
  FLookedAt = now;
  FLastDone = Done;
  UpdateProgress->SetInterval(interval);
}

void TFormProgress::UpdatePreviewTimer(TObject*) {
  if (!cbPreview || !cbPreview->Checked()) return;
  try {
    void* buffer = nullptr;
    Integer width = 0, height = 0;
    FSnapSize = MediaConverter->GetSnap(buffer, width, height);
    FSnapBuffer = buffer;
    if (FSnapSize < 1 || !FSnapBuffer || width <= 0 || height <= 0) return;
    TBitmap frame;
    if (!BufferToBitmap(&frame, FSnapBuffer, FSnapSize, width, height, 32)) return;
    const Integer w = ImageReview->Width(), h = ImageReview->Height();
    TBitmap* picture = ImageReview->Picture()->Bitmap();
    if (picture->Width() != w || picture->Height() != h) picture->SetSize(w, h);
    HDC dc = picture->Canvas()->Handle();
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 0, 0, w, h, frame.Canvas()->Handle(), 0, 0, width, height, SRCCOPY);
    ImageReview->Invalidate();
  } catch (Exception& e) {
    if (FCurrent >= 0 && FCurrent < TaskCount()) NameTheFile(e, FTasks->Strings(FCurrent));
    PreviewFailed();
  } catch (...) {
    PreviewFailed();
  }
}

// Called while the failure is being handled.
void TFormProgress::PreviewFailed() {
  // A preview that fails once stays off for this batch; the conversion goes on.
  const bool running = UpdateProgress && UpdateProgress->Enabled();
  FPreviewBroken = true;
  SetTimers(false);
  Application->HandleException(this);
  if (running) SetTimers(true);
}

void TFormProgress::btnPauseClick(TObject*) {
  if (btnPause->Caption() == "Pause")
    MediaConverter->Pause();
  else
    MediaConverter->Continue(true);
}

void TFormProgress::btnCancelClick(TObject*) { Close(); }

void TFormProgress::FormClose(TObject*, TCloseAction& Action) {
  if (ConfirmStop()) {
    ClearTasks();
    Action = caHide;
  } else {
    Action = caNone;
  }
}

bool TFormProgress::ConfirmStop() {
  // A Cancel pressed again while the first one waits for the engine is the same request.
  if (FStopping) return false;
  if (btnCancel->Caption() != "Cancel") return true;
  const bool wasOn = UpdateProgress && UpdateProgress->Enabled();
  SetTimers(false);
  // The engine holds while the question is open: nothing is finished or written meanwhile.
  bool hold = FRunning && btnPause->Caption() == "Pause";
  if (hold) {
    // An engine that cannot hold is told about, and the question is asked all the same: the
    // user must still be able to stop the batch and close the window.
    try {
      MediaConverter->Pause();
    } catch (...) {
      hold = false;
      Application->HandleException(this);
    }
  }
  if (Application->MessageBox(kCancelQuestion, "Information", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) {
    if (hold)
      MediaConverter->Continue(true);
    else if (wasOn)
      SetTimers(true);
    return false;
  }
  if (!FRunning) {
    FStopped = true;
    ConverterStateChanged(3);
    return true;
  }
  try {
    MediaConverter->Cancel();
  } catch (...) {
    // Not stopped: told, and the batch goes on as it was before the question.
    Application->HandleException(this);
    if (hold)
      MediaConverter->Continue(true);
    else if (wasOn)
      SetTimers(true);
    return false;
  }
  FStopped = true;
  SetTimers(false);
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(FCancelWaitLimit);
  bool stopped = false;
  {
    FStopping = true;
    struct TReset {
      bool& Flag;
      ~TReset() { Flag = false; }
    } reset{FStopping};
    for (;;) {
      Byte status = 0;
      if (MediaConverter->WaitFor(status)) {
        stopped = true;
        break;
      }
      if (clock::now() >= deadline) break;
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (!stopped) {
    LogCoreMessage("The conversion did not stop within the wait; the window closes anyway.");
    ShowWarning(kNotStopped);
  }
  FRunning = false;
  ConverterStateChanged(3);
  return true;
}
