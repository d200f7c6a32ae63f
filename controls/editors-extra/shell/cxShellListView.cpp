// Path resolution for the shell views.
#include "cxShellListView.h"

#include "cxEdit.h"

#include <sstream>

const char* const cxDesktopNamesMarker = "::{5D3F8A1C-7B42-4E96-A1C3-2F8B6D9E0A11}";
const char* const cxRootNamesMarker = "::{5D3F8A1C-7B42-4E96-A1C3-2F8B6D9E0A12}";

namespace {
constexpr Integer kSpecialCount = 35;
TcxShellSpecialFolderInfoTableItem gSpecial[kSpecialCount];
}  // namespace

DWORD ObjectFlagsToEnumFlags(TcxShellObjectFlags AFlags) {
  return ((AFlags & sofNonFolders) ? SHCONTF_NONFOLDERS : 0) | ((AFlags & sofFolders) ? SHCONTF_FOLDERS : 0) |
         ((AFlags & sofHidden) ? SHCONTF_INCLUDEHIDDEN : 0);
}

bool IsVisibleForFlags(TcxShellObjectFlags AFlags, ULONG AAttributes) {
  bool folder = AAttributes & SFGAO_FOLDER;
  return (!(AAttributes & SFGAO_HIDDEN) || (AFlags & sofHidden)) && (folder || (AFlags & sofNonFolders)) &&
         (!folder || (AFlags & sofFolders));
}

TcxPathKind ClassifyPath(String& APath) {
  if (APath.empty()) return pkInvalid;
  if (APath.size() > 1 && APath.back() == '/') APath.pop_back();
  if (APath.size() >= 40) {
    String head = APath.substr(0, 40);
    if (head == cxDesktopNamesMarker) return pkDesktopNames;
    if (head == cxRootNamesMarker) return pkRootNames;
  }
  if (APath.compare(0, 3, "::{") == 0) return pkNamespace;
  if (APath[0] == '/') return pkAbsolute;
  return pkRelative;
}

namespace {

// Enumerates a folder and answers the first child whose in-folder name is AName.
PItemIDList FindChildByName(IShellFolder* AFolder, const String& AName, TcxShellObjectFlags AFlags) {
  IEnumIDList* e = nullptr;
  if (!AFolder || FAILED(AFolder->EnumObjects(nullptr, ObjectFlagsToEnumFlags(AFlags), &e)) || !e) return nullptr;
  TIntfPtr<IEnumIDList> en = AdoptIntf(e);
  PITEMID_CHILD child = nullptr;
  ULONG got = 0;
  while (en->Next(1, &child, &got) == S_OK && got == 1) {
    if (InFolderDisplayName(AFolder, child) == AName) return child;
    IdListFree(child);
  }
  return nullptr;
}

}  // namespace

PItemIDList ParseFolderItemName(IShellFolder* AFolder, const String& AName, TcxShellObjectFlags AFlags) {
  if (!AFolder) return nullptr;
  PITEMID_CHILD list = nullptr;
  ULONG attrs = SFGAO_FOLDER | SFGAO_HIDDEN;
  if (SUCCEEDED(AFolder->ParseDisplayName(nullptr, nullptr, AName.c_str(), nullptr, &list, &attrs)) && list) {
    if (IsVisibleForFlags(AFlags, attrs)) return list;
    IdListFree(list);
    return nullptr;
  }
  return FindChildByName(AFolder, AName, AFlags);
}

PItemIDList NamesPathToIdList(const String& APath, TcxCustomShellRoot* ARoot, TcxShellObjectFlags AFlags) {
  bool fromDesktop = APath.compare(0, 40, cxDesktopNamesMarker) == 0;
  TIntfPtr<IShellFolder> folder;
  PItemIDList list = nullptr;
  if (fromDesktop) {
    folder = DesktopFolder();
    list = IdListEmpty();
  } else {
    if (!ARoot || !ARoot->ShellFolder()) return nullptr;
    folder = ARoot->ShellFolder();
    list = IdListClone(ARoot->IdList());
  }
  String rest = APath.size() > 41 ? APath.substr(41) : String();
  if (rest.empty()) {
    IdListFree(list);
    return IdListEmpty();
  }
  std::vector<String> names;
  std::stringstream ss(rest);
  String part;
  while (std::getline(ss, part, '/')) names.push_back(part);
  for (size_t i = 0; i < names.size(); ++i) {
    PItemIDList child = FindChildByName(folder.Get(), names[i], AFlags);
    if (!child) {
      // a part that matches nothing ends the search: the path names no item
      IdListFree(list);
      return nullptr;
    }
    PItemIDList joined = IdListConcat(list, child);
    IdListFree(list);
    list = joined;
    if (i + 1 == names.size()) {
      IdListFree(child);
      return list;
    }
    ULONG attrs = SFGAO_FOLDER;
    PCItemIDList one = child;
    if (FAILED(folder->GetAttributesOf(1, &one, &attrs)) || !(attrs & SFGAO_FOLDER)) {
      IdListFree(child);
      IdListFree(list);
      return nullptr;
    }
    folder = BindFolder(folder.Get(), child);
    IdListFree(child);
    if (!folder) {
      IdListFree(list);
      return nullptr;
    }
  }
  IdListFree(list);
  return nullptr;
}

PItemIDList PathToIdList(const String& APath, TcxCustomShellRoot* ARoot, TcxShellObjectFlags AFlags, bool AMustBeUnderRoot) {
  if (!ARoot) return nullptr;
  if (!ARoot->ShellFolder()) ARoot->CheckRoot();
  if (APath.empty()) return IdListClone(ARoot->IdList());
  String path = APath;
  PItemIDList result = nullptr;
  switch (ClassifyPath(path)) {
    case pkRelative: {
      if (PItemIDList found = ParseFolderItemName(ARoot->ShellFolder(), path, AFlags)) {
        result = IdListConcat(ARoot->IdList(), found);
        IdListFree(found);
        break;
      }
      for (Integer i = 0; i < kSpecialCount; ++i) {
        const auto& s = gSpecial[i];
        if (s.SpecialIdList && s.SpecialName == path && IsVisibleForFlags(AFlags, s.SpecialAttributes)) {
          result = IdListClone(s.SpecialIdList);
          break;
        }
      }
      break;
    }
    case pkDesktopNames:
    case pkRootNames: result = NamesPathToIdList(path, ARoot, AFlags); break;
    case pkAbsolute:
    case pkNamespace: result = ParseFolderItemName(DesktopFolder().Get(), path, AFlags); break;
    default: break;
  }
  if (result && AMustBeUnderRoot && !IdListIsPrefix(ARoot->IdList(), result)) {
    IdListFree(result);
    result = nullptr;
  }
  return result;
}

void BuildSpecialFolderTable() {
  FreeSpecialFolderTable();
  TIntfPtr<IShellFolder> desktop = DesktopFolder();
  for (Integer i = 0; i < kSpecialCount; ++i) {
    auto& s = gSpecial[i];
    PItemIDList list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, i, &list)) || !list) continue;
    ULONG attrs = SFGAO_FOLDER | SFGAO_HIDDEN;
    PCItemIDList one = list;
    if (IdListSize(list) && FAILED(desktop->GetAttributesOf(1, &one, &attrs))) {
      // this entry is left out; the others still count
      IdListFree(list);
      continue;
    }
    s.SpecialIdList = list;
    STRRET name{};
    if (SUCCEEDED(desktop->GetDisplayNameOf(list, SHGDN_NORMAL, &name))) s.SpecialName = StrRetToText(name, list);
    s.SpecialPath = IdListToPath(list);
    s.SpecialAttributes = attrs & (SFGAO_FOLDER | SFGAO_HIDDEN);
  }
}

void FreeSpecialFolderTable() {
  for (auto& s : gSpecial) {
    IdListFree(s.SpecialIdList);
    s = TcxShellSpecialFolderInfoTableItem{};
  }
}

const TcxShellSpecialFolderInfoTableItem& SpecialFolderInfo(Integer ACsidl) {
  static const TcxShellSpecialFolderInfoTableItem none;
  return ACsidl >= 0 && ACsidl < kSpecialCount ? gSpecial[ACsidl] : none;
}
