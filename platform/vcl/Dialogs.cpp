#include "Dialogs.h"

#include "Forms.h"
#include "StdCtl.h"

namespace vcl_dialogs_detail {

struct TButtonInfo {
  TMsgDlgBtn Button;
  const char* Caption;
  TModalResult Result;
};
const TButtonInfo kButtons[] = {
    {mbYes, "&Yes", mrYes},          {mbNo, "&No", mrNo},
    {mbOK, "OK", mrOk},              {mbCancel, "Cancel", mrCancel},
    {mbAbort, "&Abort", mrAbort},    {mbRetry, "&Retry", mrRetry},
    {mbIgnore, "&Ignore", mrIgnore}, {mbAll, "&All", mrAll},
    {mbNoToAll, "N&o to All", mrNoToAll}, {mbYesToAll, "Yes to &All", mrYesToAll},
    {mbHelp, "&Help", mrHelp},       {mbClose, "&Close", mrClose},
};

HWND DialogOwner() {
  HWND active = GetActiveWindow();
  if (active) return active;
  if (Application && Application->MainForm() && Application->MainForm()->HandleAllocated())
    return Application->MainForm()->Handle();
  return nullptr;
}

}  // namespace vcl_dialogs_detail

Integer MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx,
                   TMsgDlgBtn DefaultButton) {
  using namespace vcl_dialogs_detail;
  (void)HelpCtx;
  static const char* const captions[] = {"Warning", "Error", "Information", "Confirm", ""};
  static const UINT icons[] = {MB_ICONWARNING, MB_ICONERROR, MB_ICONINFORMATION, MB_ICONQUESTION, 0};
  String caption = captions[DlgType];
  if (DlgType == mtCustom && Application) caption = Application->Title();
  std::vector<TMessageBoxButton> buttons;
  int def = 0;
  for (const auto& b : kButtons)
    if (Buttons.Contains(b.Button)) {
      if (b.Button == DefaultButton) def = static_cast<int>(buttons.size());
      buttons.push_back(TMessageBoxButton{b.Caption, b.Result});
    }
  if (buttons.empty()) buttons.push_back(TMessageBoxButton{"OK", mrOk});
  int cancel = Buttons.Contains(mbCancel) ? mrCancel : Buttons.Contains(mbNo) ? mrNo : Buttons.Contains(mbOK) ? mrOk : 0;
  return MessageBoxButtons(DialogOwner(), Msg, caption, icons[DlgType], buttons, def, cancel);
}

Integer MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx) {
  // the default is the first of OK and Yes that is offered
  TMsgDlgBtn def = Buttons.Contains(mbOK) ? mbOK : Buttons.Contains(mbYes) ? mbYes : mbOK;
  return MessageDlg(Msg, DlgType, Buttons, HelpCtx, def);
}

void ShowMessage(const String& Msg) { MessageDlg(Msg, mtCustom, TMsgDlgButtons{mbOK}, 0); }
