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
  // Puts the caret after the last line and scrolls it into view.
  void ShowLastLines();
  // Writes the shown log to the file chosen in the save dialog, which asks before replacing one.
  void SaveClick(TObject* Sender);

protected:
  // The reason of a failure is in the log's last lines: the window opens on them.
  void DoShow() override;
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
