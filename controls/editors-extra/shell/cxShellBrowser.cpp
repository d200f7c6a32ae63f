// The folder browser window.
#include "cxShellBrowser.h"

#include "FileCtrl.h"
#include "cxClasses.h"
#include "cxGraphics.h"

const TResStringRec cxSShellBrowserOK{"cxSShellBrowserOK", "OK"};
const TResStringRec cxSShellBrowserCancel{"cxSShellBrowserCancel", "Cancel"};

VC_IMPLEMENT_CLASS(TcxShellBrowserDlg) {
  using T = TcxShellBrowserDlg;
  c.Field("lblFolder", &T::lblFolder);
  c.Field("cxTeFolder", &T::cxTeFolder);
  c.Field("cxStv", &T::cxStv);
  c.Field("cxButton1", &T::cxButton1);
  c.Field("cxButton2", &T::cxButton2);
  c.Method("FormCreate", &T::FormCreate);
  c.Method("FormPaint", &T::FormPaint);
  c.Method("FormResize", &T::FormResize);
  c.Method("FormShow", &T::FormShow);
  c.Method("cxStvChange", &T::cxStvChange);
}

TcxShellBrowserDlg::TcxShellBrowserDlg(TComponent* AOwner)
    : TForm(AOwner), FFormLookAndFeel(std::make_unique<TcxLookAndFeel>(this)) {
  // the classes the layout names
  RegisterClasses({TcxLabel::StaticClass(), TcxTextEdit::StaticClass(), TcxShellTreeView::StaticClass(), TcxButton::StaticClass()});
}

TcxShellBrowserDlg::~TcxShellBrowserDlg() {
  // the controls' looks leave their master before it goes
  if (cxStv) cxStv->Style()->LookAndFeel()->AttachToMaster(nullptr);
  if (cxTeFolder) cxTeFolder->Style()->LookAndFeel()->AttachToMaster(nullptr);
  for (TcxButton* b : {cxButton1, cxButton2})
    if (b) b->LookAndFeel()->AttachToMaster(nullptr);
}

void TcxShellBrowserDlg::FormCreate(TObject*) {
  if (!HandleAllocated()) FDesignedClient = TSize{ClientWidth(), ClientHeight()};
  FDlgGripSize = TSize{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
  if (cxStv) cxStv->Style()->LookAndFeel()->AttachToMaster(FFormLookAndFeel.get());
  if (cxTeFolder) cxTeFolder->Style()->LookAndFeel()->AttachToMaster(FFormLookAndFeel.get());
  if (cxButton1) {
    cxButton1->LookAndFeel()->AttachToMaster(FFormLookAndFeel.get());
    cxButton1->SetCaption(ResolveResString(cxSShellBrowserOK));
  }
  if (cxButton2) {
    cxButton2->LookAndFeel()->AttachToMaster(FFormLookAndFeel.get());
    cxButton2->SetCaption(ResolveResString(cxSShellBrowserCancel));
  }
}

void TcxShellBrowserDlg::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.ExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
}

void TcxShellBrowserDlg::CreateWnd() {
  TForm::CreateWnd();
  SendMessage(Handle(), WM_SETICON, ICON_BIG, 0);
  // the layout gives the client area; the frame comes around it
  if (FDesignedClient.cx > 0) {
    SetClientWidth(FDesignedClient.cx);
    SetClientHeight(FDesignedClient.cy);
    FDesignedClient = TSize{0, 0};
  }
  // the grip has its place from the first paint, whether or not the size changed on the way
  FormResize(this);
}

void TcxShellBrowserDlg::UpdateFolderText() {
  if (!cxTeFolder || !cxStv) return;
  // the width the edit's text has: inside its frame and margins
  Canvas()->Font()->Assign(cxTeFolder->Font());
  cxTeFolder->SetText(MinimizeName(cxStv->FolderPath(), Canvas(), cxTeFolder->Width() - 8));
}

// A folder without a file-system path cannot be the answer: OK waits for one that has.
void TcxShellBrowserDlg::UpdateOkButton() {
  if (cxButton1 && cxStv) cxButton1->SetEnabled(!cxStv->FolderPath().empty());
}

void TcxShellBrowserDlg::cxStvChange(TObject*, TTreeNode*) {
  UpdateFolderText();
  UpdateOkButton();
}

void TcxShellBrowserDlg::FormShow(TObject*) {
  // a path given before the tree had a window is applied now
  if (cxStv && !FPendingPath.empty()) cxStv->SetFolderPath(FPendingPath);
  FPendingPath.clear();
  UpdateFolderText();
  UpdateOkButton();
}

void TcxShellBrowserDlg::FormResize(TObject*) {
  UpdateFolderText();
  TRect r = ClientRect();
  FDlgGripBounds = TRect{r.right - FDlgGripSize.cx, r.bottom - FDlgGripSize.cy, r.right, r.bottom};
  Invalidate();
}

void TcxShellBrowserDlg::FormPaint(TObject*) {
  TcxCanvas canvas(Canvas());
  FFormLookAndFeel->ActivePainter()->PaintSizeGripArea(&canvas, FDlgGripBounds, clDefault);
}

void TcxShellBrowserDlg::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_NCHITTEST) {
    TForm::Dispatch(Message);
    TPoint p = ScreenToClient(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
    if (PtInRect(&FDlgGripBounds, POINT{p.x, p.y})) Message.Result = HTBOTTOMRIGHT;
    return;
  }
  TForm::Dispatch(Message);
}
