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

// WM_COMMAND to the parent with the control's id and a notification code.
inline void NotifyParent(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (parent)
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code),
                reinterpret_cast<LPARAM>(hwnd));
}
