// Shared inside the shell namespace: the items of a list, where a list leads, and attributes.
#pragma once

#include "ShlObj.h"

#include <optional>
#include <string>
#include <vector>

namespace shellns {

// Tag bytes of the items: the virtual items, and entries of a file-system folder.
constexpr BYTE kTagHome = 'H', kTagComputer = 'C', kTagRoot = 'R', kTagVolume = 'V', kTagEntry = 'F';

struct TItem {
  BYTE Tag = 0;
  std::string Name;  // raw bytes: an entry's name, a volume's mount path
  bool operator==(const TItem&) const = default;
};
using TItems = std::vector<TItem>;

TItems ItemsOf(LPCITEMIDLIST pidl);
LPITEMIDLIST MakeList(const TItems& items);

// Where a list leads.
struct TLocation {
  enum TKind { Desktop, Computer, FileSystem } Kind = Desktop;
  std::string Path;  // FileSystem: the path; Desktop: the desktop folder or ""
  BYTE Tag = 0;      // the last item's tag (0 for the desktop)
};
std::optional<TLocation> Locate(const TItems& abs);

// Attributes of the last item of an absolute list; HASSUBFOLDER only when asked for.
ULONG AttributesOf(const TItems& abs, ULONG request);
// The icon kind of the last item (open: the open-folder look for plain folders).
TShellIconKind IconKindOf(const TItems& abs, bool open);
// The in-folder name of the last item as shown (bytes that are not UTF-8 replaced).
std::string ShownName(const TItems& abs);
// Bytes that are not UTF-8 become U+FFFD.
std::string ValidUtf8(const std::string& s);

std::vector<std::string> VolumeMounts();
// A context menu for file-system paths.
HRESULT NewContextMenu(const std::vector<std::string>& paths, void** ppv);
// The data object of items of a folder, and the drop target of a file-system folder.
HRESULT NewDataObject(const TItems& parent, const std::vector<TItems>& children, const std::vector<std::string>& paths,
                      void** ppv);
HRESULT NewFolderDropTarget(const std::string& folder, HWND owner, void** ppv);
std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace shellns
