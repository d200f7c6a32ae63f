/*
 * Runs message boxes and the open and save dialogs by turning the class library's sets, strings
 * and options into what the platform calls take. MessageDlg picks caption, icon and buttons from
 * tables and returns what MessageBoxButtons answers. Both file dialogs go through DoExecute, which
 * fills a TFileDialogParams from the fields, runs it and writes the outcome back on success. Both
 * paths get their owner window from DialogOwner.
 */
#include "Dialogs.h"

#include "Forms.h"
#include "StdCtl.h"

namespace vcl_dialogs_detail {

struct TButtonInfo {
  TMsgDlgBtn Button;
  const char* Caption;
  TModalResult Result;
};
// Buttons appear in the order of this table, whatever order the caller named them in.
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
  // HandleAllocated is asked before Handle, so a main form that has no window yet leaves the
  // dialog without an owner.
  if (Application && Application->MainForm() && Application->MainForm()->HandleAllocated())
    return Application->MainForm()->Handle();
  return nullptr;
}

}  // namespace vcl_dialogs_detail

Integer MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, Integer HelpCtx,
                   TMsgDlgBtn DefaultButton) {
  using namespace vcl_dialogs_detail;
  (void)HelpCtx;
  // This array and icons are indexed by DlgType and must keep the order of TMsgDlgType.
  static const char* const captions[] = {"Warning", "Error", "Information", "Confirm", ""};
  static const UINT icons[] = {MB_ICONWARNING, MB_ICONERROR, MB_ICONINFORMATION, MB_ICONQUESTION, 0};
  String caption = captions[DlgType];
  if (DlgType == mtCustom && Application) caption = Application->Title();
  std::vector<TMessageBoxButton> buttons;
  int def = 0;
  for (const auto& b : kButtons)
    if (Buttons.Contains(b.Button)) {
      // The default is an index into the offered buttons, not into kButtons: Yes, No and Cancel
      // with mbCancel as default gives 2. A default that isn't offered leaves 0, the first button.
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
  // With neither OK nor Yes offered, def is mbOK and matches nothing, so mbAbortRetryIgnore starts
  // on Abort.
  return MessageDlg(Msg, DlgType, Buttons, HelpCtx, def);
}

void ShowMessage(const String& Msg) { MessageDlg(Msg, mtCustom, TMsgDlgButtons{mbOK}, 0); }

// ---- file dialogs -------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TCommonDialog) {}

VC_IMPLEMENT_CLASS(TOpenDialog) {
  c.Property("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName);
  c.Property("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter);
  // This default and the one for Options repeat the member initialisers in the class; change them
  // together.
  c.Property("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex).Default(1);
  c.Property("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt);
  c.Property("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir);
  c.Property("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle);
  c.Property("Options", &TOpenDialog::Options, &TOpenDialog::SetOptions)
      .Default(TOpenOptions{ofHideReadOnly, ofEnableSizing});
}

VC_IMPLEMENT_CLASS(TSaveDialog) {}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute() { return DoExecute(false); }

bool TOpenDialog::DoExecute(bool Save) {
  TFileDialogParams p;
  p.Owner = vcl_dialogs_detail::DialogOwner();
  p.Save = Save;
  p.Title = FTitle;
  p.InitialDir = FInitialDir;
  p.FileName = FFileName;
  // "name|patterns|name|patterns"
  std::vector<String> parts;
  size_t pos = 0;
  // Allowing pos to equal the size keeps an empty last part: "Text|" gives "Text" and "".
  while (!FFilter.empty() && pos <= FFilter.size()) {
    size_t e = FFilter.find('|', pos);
    parts.push_back(FFilter.substr(pos, e == String::npos ? String::npos : e - pos));
    if (e == String::npos) break;
    pos = e + 1;
  }
  // Parts are taken in twos, so a name left without patterns at the end is dropped.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) p.Filters.emplace_back(parts[i], parts[i + 1]);
  p.FilterIndex = FFilterIndex;
  p.DefaultExt = FDefaultExt;
  p.MultiSelect = FOptions.Contains(ofAllowMultiSelect);
  p.OverwritePrompt = FOptions.Contains(ofOverwritePrompt);
  p.FileMustExist = FOptions.Contains(ofFileMustExist);
  // Saving, or requiring the file to exist, also requires the path to exist, even without
  // ofPathMustExist.
  p.PathMustExist = FOptions.Contains(ofPathMustExist) || FOptions.Contains(ofFileMustExist) || Save;
  // On false, FFiles, FFileName and FFilterIndex keep their earlier values.
  if (!RunFileDialog(p)) return false;
  FFiles->Clear();
  for (auto& f : p.Files) FFiles->Add(f);
  FFileName = p.Files.empty() ? String() : p.Files.front();
  FFilterIndex = p.FilterIndex;
  return true;
}
