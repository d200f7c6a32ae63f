/*
 * Registers the standard control classes one by one, each only if GetClassInfoEx does not find its
 * name yet; a repeated call therefore changes nothing, and a class already registered under such a
 * name stays.
 */
#include "StdCtl.h"
#include "CommCtrl.h"

#include "StdCtlInternal.h"

void RegisterStdControls() {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof(wc);
  if (!GetClassInfoEx(nullptr, WC_EDIT, &wc)) RegisterEditClass();
  if (!GetClassInfoEx(nullptr, WC_BUTTON, &wc)) RegisterButtonClass();
  if (!GetClassInfoEx(nullptr, WC_LISTBOX, &wc)) RegisterListBoxClass();
  if (!GetClassInfoEx(nullptr, WC_STATIC, &wc)) RegisterStaticClass();
  if (!GetClassInfoEx(nullptr, WC_SCROLLBAR, &wc)) RegisterScrollBarClass();
  if (!GetClassInfoEx(nullptr, WC_COMBOBOX, &wc)) RegisterComboBoxClass();
  if (!GetClassInfoEx(nullptr, WC_HEADER, &wc)) RegisterHeaderClass();
  if (!GetClassInfoEx(nullptr, WC_LISTVIEW, &wc)) RegisterListViewClass();
}
