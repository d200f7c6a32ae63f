// The folder browser window: a shell tree, the selected folder's path above it, OK and Cancel.
#pragma once

#include "Forms.h"
#include "StdCtrls.h"
#include "cxButtons.h"
#include "cxLabel.h"
#include "cxTextEdit.h"
#include "cxShellTreeView.h"

// The captions of the OK and Cancel buttons; a program may replace them (ReplaceResString).
extern const TResStringRec cxSShellBrowserOK, cxSShellBrowserCancel;

class TcxShellBrowserDlg : public TForm {
  VC_DECLARE_CLASS(TcxShellBrowserDlg, TForm)
public:
  explicit TcxShellBrowserDlg(TComponent* AOwner);
  ~TcxShellBrowserDlg() override;

  TcxLabel* lblFolder = nullptr;
  TcxTextEdit* cxTeFolder = nullptr;
  TcxShellTreeView* cxStv = nullptr;
  TcxButton* cxButton1 = nullptr;
  TcxButton* cxButton2 = nullptr;

  void FormCreate(TObject* Sender);
  void FormPaint(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormShow(TObject* Sender);
  void cxStvChange(TObject* Sender, TTreeNode* Node);

  TcxLookAndFeel* FormLookAndFeel() const { return FFormLookAndFeel.get(); }
  const TRect& GripBounds() const { return FDlgGripBounds; }
  // A folder to select once the tree's window exists (a path set before the window came).
  void SetPendingPath(const String& APath) { FPendingPath = APath; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;

private:
  void UpdateFolderText();
  void UpdateOkButton();

  std::unique_ptr<TcxLookAndFeel> FFormLookAndFeel;
  TSize FDlgGripSize{0, 0};
  TSize FDesignedClient{0, 0};
  TRect FDlgGripBounds{0, 0, 0, 0};
  String FPendingPath;
};
