// The settings the folder browser dialog copies into its tree.
#pragma once

#include "cxShellCommon.h"

// A setting added here also needs a property entry and a line in Assign; without that line a copy
// keeps the target's old value.
class TcxDlgShellOptions : public TPersistent {
  VC_DECLARE_CLASS(TcxDlgShellOptions, TPersistent)
public:
  bool ContextMenus = true;
  bool ShowFolders = true;
  bool ShowHidden = false;
  bool ShowNonFolders = false;
  bool ShowToolTip = true;
  bool TrackShellChanges = true;
  void Assign(TPersistent* Source) override;
};

class TcxDlgShellRoot : public TPersistent {
  VC_DECLARE_CLASS(TcxDlgShellRoot, TPersistent)
public:
  TcxBrowseFolder BrowseFolder = bfDesktop;
  String CustomPath;
  void Assign(TPersistent* Source) override;
};
