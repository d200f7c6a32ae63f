// Opening a document or an address with the desktop's handler. A target is handed to the desktop's
// opener ("xdg-open") as one argument, without a shell in between, and is never run as a program.
#pragma once

#include "WinTypes.h"

#include <functional>
#include <string>
#include <vector>

constexpr int SE_ERR_FNF = 2, SE_ERR_PNF = 3, SE_ERR_ACCESSDENIED = 5, SE_ERR_OOM = 8, SE_ERR_SHARE = 26,
              SE_ERR_ASSOCINCOMPLETE = 27, SE_ERR_DDETIMEOUT = 28, SE_ERR_DDEFAIL = 29, SE_ERR_DDEBUSY = 30,
              SE_ERR_NOASSOC = 31;

// Opens `file` (a path, relative ones under `directory`, or an address with a scheme such as
// "http:" or "mailto:") with the verb "open" (any case; null means "open"). Answers a value above
// 32 when the opener started, else an SE_ERR_* code: SE_ERR_FNF for a missing file, SE_ERR_PNF for
// a missing folder, SE_ERR_NOASSOC for another verb or when no opener could be started.
// A file we may execute is started itself, with `parameters` cut into its arguments as a program
// reads its command line (blanks separate, double quotes group) and `directory` as its working
// folder; `parameters` have no meaning for a document and `show` is not used.
HINSTANCE ShellExecute(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);

// The extended form: the target is lpFile, or with SEE_MASK_IDLIST (SEE_MASK_INVOKEIDLIST has it) the
// file-system path of the absolute item list lpIDList. cbSize must be sizeof(SHELLEXECUTEINFO).
// Answers TRUE when the opener started; hInstApp receives what ShellExecute answers (an item with
// no file-system path gives SE_ERR_NOASSOC, a wrong size FALSE and nothing started).
constexpr ULONG SEE_MASK_IDLIST = 0x4, SEE_MASK_INVOKEIDLIST = 0xC, SEE_MASK_NOCLOSEPROCESS = 0x40,
                SEE_MASK_FLAG_NO_UI = 0x400;
struct SHELLEXECUTEINFO {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCSTR lpVerb;
  LPCSTR lpFile;
  LPCSTR lpParameters;
  LPCSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;
  void* lpIDList;
  LPCSTR lpClass;
  HANDLE hProcess;
};
BOOL ShellExecuteEx(SHELLEXECUTEINFO* pExecInfo);

// What starts the opener or a program: the program's name or path and its arguments; answers whether it started. The
// default starts the program detached from this process. Tests put a recording one in its place.
using TShellLauncher = std::function<bool(const std::string& program, const std::vector<std::string>& args)>;
// Installs a launcher (an empty one restores the default); answers the one it replaces.
TShellLauncher SetShellLauncher(TShellLauncher launcher);
