// The converter window: runs the batch the main window hands over, one task after the other,
// and shows its progress and a preview of the frames being written.
#pragma once

#include "Convert.h"
#include "ExtCtrls.h"
#include "Formats.h"
#include "Forms.h"
#include "RzPanel.h"
#include "cxButtons.h"
#include "cxCheckBox.h"
#include "cxLabel.h"
#include "cxProgressBar.h"

class TFormProgress : public TForm {
  VC_DECLARE_CLASS(TFormProgress, TForm)
public:
  explicit TFormProgress(TComponent* AOwner);
  ~TFormProgress() override;

  TRzPanel* Panel1 = nullptr;
  TImage* ImageReview = nullptr;
  TcxLabel* cxLabel1 = nullptr;
  TcxLabel* lblTotal = nullptr;
  TcxLabel* cxLabel3 = nullptr;
  TcxLabel* lblFile = nullptr;
  TcxCheckBox* cbPreview = nullptr;
  TcxProgressBar* pbCurr = nullptr;
  TcxProgressBar* pbTatal = nullptr;
  TcxButton* btnPause = nullptr;
  TcxButton* btnCancel = nullptr;
  TTimer* UpdatePreview = nullptr;
  TTimer* UpdateProgress = nullptr;

  // The batch: input paths with their options (not owned), in list order.
  void AddTask(const String& InputPath, TTaskInfo* Task);
  void ClearTasks();
  Integer TaskCount() const;
  // The output folder, ending with a path delimiter.
  const String& OutDir() const { return FOutDir; }
  void SetOutDir(const String& Value) { FOutDir = Value; }
  Integer Current() const { return FCurrent; }

  // Runs the batch handed over: starts its first task that can start, then shows the window
  // modally while the batch converts. A batch over before any task ran (every replacement
  // declined, every task refused or failed) ends with its final box alone: the window, with
  // nothing to show, is not shown.
  void Execute();

  // Prepares task Index and starts it; a task that cannot start is reported and the batch goes
  // on with the next one, or ends.
  void RunTask(Integer Index);
  // The engine set-up of one task, in the engine's fixed order.
  // Replace: the user agreed to replace the file now at OutputPath.
  void StartTask(const String& InputPath, const String& OutputPath, const FormatDetail& Detail, TTaskInfo* Task,
                 bool Replace = false);
  void ConverterStateChanged(Integer State);
  // Whether the window may close: asks before stopping a running batch.
  bool ConfirmStop();
  // The user stopped the last batch before its end.
  bool Stopped() const { return FStopped; }

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btnPauseClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);
  void UpdateProgressTimer(TObject* Sender);
  void UpdatePreviewTimer(TObject* Sender);

  // The interval of the progress timer: the bars move this often.
  static constexpr Cardinal ProgressInterval = 300;
  // Longest wait for the engine to stop after a confirmed cancel, in milliseconds.
  Integer CancelWaitLimit() const { return FCancelWaitLimit; }
  void SetCancelWaitLimit(Integer Value) { FCancelWaitLimit = Value; }

private:
  void SetTimers(bool On);
  // Resets the window for a new batch and starts its first task that can start.
  void BeginBatch();
  // The progress timer's next interval from the task's pace: shorter when it should end sooner.
  void PlanNextLook(Int64 Done, Int64 Length);
  // Why a destination cannot be written, empty when it can.
  String RefuseOutput(const String& InputPath, const TTaskInfo* Task, const String& OutputPath) const;
  // Each task's output path (empty where it cannot be known before the task's turn) and whether
  // that file was there before the batch began.
  void PlanOutputs();
  String PlannedOutput(Integer Index) const;
  // Path is (the same file as) an input of the batch.
  bool InputOfBatch(const String& Path) const;
  // Counts the task of that input as failed, for the final box.
  void Failed(const String& InputPath);
  // Notes for the final box that the output of InputPath went to Placed, not to Wanted, which
  // another file took while the batch ran.
  void Renamed(const String& InputPath, const String& Wanted, const String& Placed);
  // Prepares and starts one task; false when it is over without running (refused, declined or
  // failed to start).
  bool TryStart(Integer Index);
  // Counts task FCurrent as over and starts the next runnable one, or ends the batch.
  void TaskOver();
  void Finish();
  // Stops the timers and hands the exception being handled to the application's handler.
  void ReportFailure();
  void PreviewFailed();

  std::unique_ptr<TStringList> FTasks;
  Integer FCurrent = 0;
  String FOutDir;
  void* FSnapBuffer = nullptr;
  Integer FSnapSize = 0;
  bool FRunning = false;         // a task was started and has not reported its end
  bool FStopped = false;         // the user stopped this batch
  Integer FCancelWaitLimit = 10000;
  bool FStopping = false;  // a cancel waits for the engine
  bool FLooked = false;  // the running task was looked at, at FLookedAt (ms), FLastDone done
  DWORD FLookedAt = 0;
  Int64 FLastDone = 0;
  bool FPreviewBroken = false;   // the preview failed once in this batch: no more tries
  std::vector<String> FOutputs;  // by task, from PlanOutputs
  std::vector<bool> FExisted;
  std::vector<String> FFailed;   // names of the inputs whose task failed in this batch
  std::vector<String> FRenamed;  // lines of the final box: outputs put under another name
  Integer FConverted = 0;        // tasks of this batch that converted
  Integer FDeclined = 0;         // tasks whose replacement the user declined
  std::vector<String> FKept;     // lines of the final box: tasks skipped at the user's answer
  bool FBegun = false;           // Execute began the batch: showing the window goes on with it
  String FWanted;                // the running task's output path as planned
  String FStarted;               // and as it was started with
};

extern TFormProgress* FormProgress;
