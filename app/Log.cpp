// The log window.
#include "Log.h"

TFormLog* FormLog = nullptr;

VC_IMPLEMENT_CLASS(TFormLog) {
  using T = TFormLog;
  c.Field("MemoLog", &T::MemoLog);
  c.Field("lblLogNote", &T::lblLogNote);
  c.Field("Save", &T::Save);
  c.Field("Cancel", &T::Cancel);
  c.Field("SaveDialog", &T::SaveDialog);
  c.Method("FormCreate", &T::FormCreate);
  c.Method("SaveClick", &T::SaveClick);
}

TFormLog::TFormLog(TComponent* AOwner) : TForm(AOwner) {
  // The layout creates its controls by class name, so the classes must be registered before it is
  // read.
  RegisterClasses({TcxMemo::StaticClass(), TLabel::StaticClass(), TcxButton::StaticClass(),
                   TSaveDialog::StaticClass()});
}

TFormLog::~TFormLog() {
  if (FormLog == this) FormLog = nullptr;
}

void TFormLog::FormCreate(TObject*) {
  lblLogNote->SetCaption("Please save and send log file to us to help us improve!");
}

void TFormLog::ShowLastLines() {
  // The text's size is one past its last character, which puts the caret at the very end.
  MemoLog->SetSelStart(static_cast<Integer>(MemoLog->Text().size()));
  MemoLog->SetSelLength(0);
  // Scrolls to the caret, so it has to follow the caret's move; without an inner edit there is
  // nothing to scroll.
  if (MemoLog->HasInnerEdit()) MemoLog->InnerEdit()->CallDefaultWndProc(EM_SCROLLCARET, 0, 0);
}

void TFormLog::DoShow() {
  TForm::DoShow();
  ShowLastLines();
}

void TFormLog::SaveClick(TObject*) {
  if (SaveDialog->Execute()) MemoLog->Lines()->SaveToFile(SaveDialog->FileName());
}

// The adapter holds a plain pointer, so the form must outlive it.
void TLogViewAdapter::LoadFromFile(const String& fileName) { FForm->MemoLog->Lines()->LoadFromFile(fileName); }

void TLogViewAdapter::ShowModal() { FForm->ShowModal(); }
