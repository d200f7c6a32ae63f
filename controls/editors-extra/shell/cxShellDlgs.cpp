/*
 * Publishes the folder dialog's option and root settings as properties with declared defaults, and
 * copies them field by field between objects of one class. A source of another class is handed to
 * the base Assign, so nothing is copied here in that case.
 */
#include "cxShellDlgs.h"

VC_IMPLEMENT_CLASS(TcxDlgShellOptions) {
  using T = TcxDlgShellOptions;
  // The defaults repeat the field initializers in the class. Change both together, since streaming
  // normally leaves out a property that equals its declared default.
  c.Property("ContextMenus", &T::ContextMenus, &T::ContextMenus).Default(true);
  c.Property("ShowFolders", &T::ShowFolders, &T::ShowFolders).Default(true);
  c.Property("ShowHidden", &T::ShowHidden, &T::ShowHidden).Default(false);
  c.Property("ShowNonFolders", &T::ShowNonFolders, &T::ShowNonFolders).Default(false);
  c.Property("ShowToolTip", &T::ShowToolTip, &T::ShowToolTip).Default(true);
  c.Property("TrackShellChanges", &T::TrackShellChanges, &T::TrackShellChanges).Default(true);
}

VC_IMPLEMENT_CLASS(TcxDlgShellRoot) {
  using T = TcxDlgShellRoot;
  c.Property("BrowseFolder", &T::BrowseFolder, &T::BrowseFolder).Default(bfDesktop);
  c.Property("CustomPath", &T::CustomPath, &T::CustomPath);
}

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
