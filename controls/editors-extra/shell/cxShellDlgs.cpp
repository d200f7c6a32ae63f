#include "cxShellDlgs.h"

VC_IMPLEMENT_CLASS(TcxDlgShellOptions) {}
VC_IMPLEMENT_CLASS(TcxDlgShellRoot) {}

void TcxDlgShellOptions::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxDlgShellOptions*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  ContextMenus = s->ContextMenus;
  ShowFolders = s->ShowFolders;
  ShowHidden = s->ShowHidden;
  ShowNonFolders = s->ShowNonFolders;
  ShowToolTip = s->ShowToolTip;
  TrackShellChanges = s->TrackShellChanges;
}

void TcxDlgShellRoot::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxDlgShellRoot*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  BrowseFolder = s->BrowseFolder;
  CustomPath = s->CustomPath;
}
