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

// The info tip of a list or tree view: the view reports the item under the mouse (-1: none); once
// the mouse rests on one for the hover time, the view's kInfoTipTimer fires, the view asks its
// parent for the text and shows it. Any click, key or leave resets it.
struct TInfoTipState {
  HWND Tip = nullptr;
  intptr_t Item = -1;  // an index or a node, as the view names its items
  POINT Point{};
};
constexpr UINT_PTR kInfoTipTimer = 0x4954;
void InfoTipHover(TInfoTipState& AState, HWND AOwner, intptr_t AItem, POINT AClientPoint);
void InfoTipShow(TInfoTipState& AState, HWND AOwner, const std::string& AText);
void InfoTipHide(TInfoTipState& AState);
void InfoTipReset(TInfoTipState& AState, HWND AOwner);
void InfoTipDestroy(TInfoTipState& AState);
