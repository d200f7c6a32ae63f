// The folder browser dialog component.
#include "cxShellBrowserDialog.h"

// Runs the folder browser window modally on behalf of a component and hands back the chosen path.
// The component holds settings; Execute builds a fresh form, copies them into its tree, attaches
// its look to the component's and shows it. Path goes in as the starting folder and is overwritten
// when OK closes the window on a folder that has a path.
VC_IMPLEMENT_CLASS(TcxCustomShellBrowserDialog) {}
VC_IMPLEMENT_CLASS(TcxShellBrowserDialog) {
  using T = TcxShellBrowserDialog;
  c.Property("FolderLabelCaption", &T::FolderLabelCaption, &T::FolderLabelCaption);
  c.Property("LookAndFeel", &T::LookAndFeel, &T::SetLookAndFeel);
  c.Property("Options", &T::Options);
  c.Property("Path", &T::Path, &T::Path);
  c.Property("Root", &T::Root);
  c.Property("ShowButtons", &T::ShowButtons, &T::ShowButtons).Default(true);
  c.Property("ShowInfoTips", &T::ShowInfoTips, &T::ShowInfoTips).Default(false);
  c.Property("ShowLines", &T::ShowLines, &T::ShowLines).Default(true);
  c.Property("ShowRoot", &T::ShowRoot, &T::ShowRoot).Default(true);
  c.Property("Title", &T::Title, &T::Title);
}

TcxCustomShellBrowserDialog::TcxCustomShellBrowserDialog(TComponent* AOwner)
    : TComponent(AOwner), FOptions(std::make_unique<TcxDlgShellOptions>()), FRoot(std::make_unique<TcxDlgShellRoot>()),
      FLookAndFeel(std::make_unique<TcxLookAndFeel>(this)) {}

TcxCustomShellBrowserDialog::~TcxCustomShellBrowserDialog() = default;

// Application owns the form, yet Execute deletes it when the run ends, so an override must return
// a form that may be deleted that way.
TcxShellBrowserDlg* TcxCustomShellBrowserDialog::CreateDialogForm() { return CreateForm<TcxShellBrowserDlg>(Application); }

bool TcxCustomShellBrowserDialog::Execute() {
  TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  // A guard: the form is deleted and the cursor put back after OK, Cancel, the early return below
  // or an exception from any setting.
  struct TRestore {
    TcxCustomShellBrowserDialog* Self;
    TCursor Cursor;
    ~TRestore() {
      if (Self->FDialogForm) Self->FDialogForm->FormLookAndFeel()->AttachToMaster(nullptr);
      delete Self->FDialogForm;
      Self->FDialogForm = nullptr;
      Screen->SetCursor(Cursor);
    }
  } restore{this, saved};
  FDialogForm = CreateDialogForm();
  TcxShellBrowserDlg* f = FDialogForm;
  // An empty title or label caption keeps what the form's layout gives.
  if (!Title.empty()) f->SetCaption(Title);
  if (!FolderLabelCaption.empty()) f->lblFolder->SetCaption(FolderLabelCaption);
  TcxShellOptions* o = f->cxStv->Options();
  o->SetShowFolders(FOptions->ShowFolders);
  o->SetShowToolTip(FOptions->ShowToolTip);
  o->TrackShellChanges = FOptions->TrackShellChanges;
  o->ContextMenus = FOptions->ContextMenus;
  o->SetShowNonFolders(FOptions->ShowNonFolders);
  o->SetShowHidden(FOptions->ShowHidden);
  f->cxStv->Root()->SetBrowseFolder(FRoot->BrowseFolder);
  f->cxStv->Root()->SetCustomPath(FRoot->CustomPath);
  f->cxStv->SetShowButtons(ShowButtons);
  f->cxStv->SetShowInfoTips(ShowInfoTips);
  f->cxStv->SetShowLines(ShowLines);
  f->cxStv->SetShowRoot(ShowRoot);
  f->cxStv->SetFolderPath(Path);
  // The tree may have no window yet; FormShow applies this copy of the path once it has.
  f->SetPendingPath(Path);
  f->FormLookAndFeel()->AttachToMaster(FLookAndFeel.get());
  // the modal loop shows the normal cursor; the hourglass is back for taking the form down
  bool ok = f->ShowModal() == mrOk;
  if (ok) {
    // Read while the form still exists; the early return leaves Path as it was.
    String chosen = f->cxStv->FolderPath();
    // a folder without a path is no answer
    if (chosen.empty()) return false;
    Path = chosen;
  }
  return ok;
}
