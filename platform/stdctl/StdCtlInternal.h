// Shared inside the standard classes: their registration and the parent notification.
#pragma once

#include "WinUser.h"

void RegisterEditClass();
void RegisterButtonClass();
void RegisterListBoxClass();
void RegisterStaticClass();
void RegisterScrollBarClass();
void RegisterComboBoxClass();
void RegisterHeaderClass();
void RegisterListViewClass();

// One of the standard classes: global, with double clicks, the style bits given and its cursor.
inline bool RegisterStandardClass(LPCSTR name, WNDPROC proc, UINT style = 0, LPCSTR cursor = IDC_ARROW) {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS | style;
  wc.lpfnWndProc = proc;
  wc.hCursor = LoadCursor(nullptr, cursor);
  wc.lpszClassName = name;
  return RegisterClassEx(&wc) != 0;
}

// WM_COMMAND to the parent with the control's id and a notification code.
inline void NotifyParent(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (parent)
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
                reinterpret_cast<LPARAM>(hwnd));
}
