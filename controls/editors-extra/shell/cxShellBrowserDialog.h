// The folder browser dialog component: shows the folder browser window modally and answers the
// chosen folder's path.
#pragma once

#include "cxShellBrowser.h"
#include "cxShellDlgs.h"

class TcxCustomShellBrowserDialog : public TComponent {
  VC_DECLARE_CLASS(TcxCustomShellBrowserDialog, TComponent)
public:
  explicit TcxCustomShellBrowserDialog(TComponent* AOwner);
  ~TcxCustomShellBrowserDialog() override;

  // True when the user chose a file-system folder with OK; Path is then its path.
  bool Execute();
  virtual TcxShellBrowserDlg* CreateDialogForm();
  TcxShellBrowserDlg* DialogForm() const { return FDialogForm; }

  String FolderLabelCaption;
  TcxLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  TcxDlgShellOptions* Options() const { return FOptions.get(); }
  String Path;
  TcxDlgShellRoot* Root() const { return FRoot.get(); }
  bool ShowButtons = true;
  bool ShowInfoTips = false;
  bool ShowLines = true;
  bool ShowRoot = true;
  String Title;

private:
  std::unique_ptr<TcxDlgShellOptions> FOptions;
  std::unique_ptr<TcxDlgShellRoot> FRoot;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  TcxShellBrowserDlg* FDialogForm = nullptr;
};

class TcxShellBrowserDialog : public TcxCustomShellBrowserDialog {
  VC_DECLARE_CLASS(TcxShellBrowserDialog, TcxCustomShellBrowserDialog)
public:
  explicit TcxShellBrowserDialog(TComponent* AOwner) : TcxCustomShellBrowserDialog(AOwner) {}
};
