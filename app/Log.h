// The log window: the engine log after an unexpected error, with a way to save it.
#pragma once

#include "Dialogs.h"
#include "Forms.h"
#include "Global.h"
#include "StdCtrls.h"
#include "cxButtons.h"
#include "cxMemo.h"

class TFormLog : public TForm {
  VC_DECLARE_CLASS(TFormLog, TForm)
public:
  explicit TFormLog(TComponent* AOwner);
  ~TFormLog() override;

  TcxMemo* MemoLog = nullptr;
  TLabel* lblLogNote = nullptr;
  TcxButton* Save = nullptr;
  TcxButton* Cancel = nullptr;
  TSaveDialog* SaveDialog = nullptr;

  void FormCreate(TObject* Sender);
  // Writes the shown log to the file chosen in the save dialog, which asks before replacing one.
  void SaveClick(TObject* Sender);
};

// What the core's exception handler sees of the log window.
class TLogViewAdapter : public ILogView {
public:
  explicit TLogViewAdapter(TFormLog* form) : FForm(form) {}
  void LoadFromFile(const String& fileName) override;
  void ShowModal() override;

private:
  TFormLog* FForm;
};

extern TFormLog* FormLog;
