/*
 * Looks up an open file dialog by window class or a folder browser by form type, and answers it.
 * File names go in as an injected click and keys; the folder is set on the tree directly and just
 * the button is clicked.
 */
#include "AppTest.h"

#include "StdCtl.h"
#include "cxButtons.h"
#include "cxShellBrowser.h"
#include "cxShellTreeView.h"

#include <cstring>

namespace {

HWND FileDialogWindow() {
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    char cls[64] = {};
    GetClassName(h, cls, sizeof cls);
    if (IsWindowVisible(h) && std::strcmp(cls, "StdCtl.FileDialog") == 0) return h;
  }
  return nullptr;
}

TcxShellBrowserDlg* FolderBrowser() {
  if (!Screen) return nullptr;
  for (Integer i = 0; i < Screen->FormCount(); ++i)
    if (auto* d = dynamic_cast<TcxShellBrowserDlg*>(Screen->Forms(i)))
      if (d->Visible()) return d;
  return nullptr;
}

}  // namespace

bool FileDialogOpen() { return FileDialogWindow() != nullptr; }

bool FolderBrowserOpen() { return FolderBrowser() != nullptr; }

bool AnswerFileDialog(TAppTest& Test, const String& Names) {
  HWND dialog = FileDialogWindow();
  if (!dialog) return false;
  HWND name = GetDlgItem(dialog, 103);
  if (!name) return false;
  // The click comes first so that the typed text and the Enter after it go to the name field.
  Test.ClickWindow(name);
  Test.Type(Names);
  Test.Key(VK_RETURN);
  return true;
}

bool AnswerFolderBrowser(TAppTest& Test, const String& Folder) {
  TcxShellBrowserDlg* d = FolderBrowser();
  if (!d || !d->cxStv || !d->cxButton1) return false;
  d->cxStv->SetFolderPath(Folder);
  Test.Click(d->cxButton1);
  return true;
}
