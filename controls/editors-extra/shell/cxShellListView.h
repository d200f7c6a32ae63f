// Paths to item identifier lists: absolute and relative paths, names of special folders, and the
// two private forms whose parts are display names (from the desktop or from a view's root).
#pragma once

#include "cxShellCommon.h"

// Object flags: bit 0 non-folders, bit 1 folders, bit 2 hidden items.
using TcxShellObjectFlags = Integer;
constexpr TcxShellObjectFlags sofNonFolders = 1, sofFolders = 2, sofHidden = 4;
DWORD ObjectFlagsToEnumFlags(TcxShellObjectFlags AFlags);
bool IsVisibleForFlags(TcxShellObjectFlags AFlags, ULONG AAttributes);

// The markers of the display-name forms ("<marker>/Name/Name"), each 40 characters long.
extern const char* const cxDesktopNamesMarker;
extern const char* const cxRootNamesMarker;

enum TcxPathKind { pkAbsolute = 0, pkRelative = 1, pkNamespace = 3, pkDesktopNames = 4, pkRootNames = 5, pkInvalid = 6 };
// The kind of a path; a trailing "/" is dropped (but "/" stays). Names are case-sensitive.
TcxPathKind ClassifyPath(String& APath);

PItemIDList ParseFolderItemName(IShellFolder* AFolder, const String& AName, TcxShellObjectFlags AFlags);
PItemIDList NamesPathToIdList(const String& APath, TcxCustomShellRoot* ARoot, TcxShellObjectFlags AFlags);
PItemIDList PathToIdList(const String& APath, TcxCustomShellRoot* ARoot, TcxShellObjectFlags AFlags, bool AMustBeUnderRoot);

// The special folders (identifiers 0 to 34), built at start-up; a folder whose attributes cannot be
// read is left out rather than stopping the start.
struct TcxShellSpecialFolderInfoTableItem {
  ULONG SpecialAttributes = 0;
  PItemIDList SpecialIdList = nullptr;
  String SpecialName;
  String SpecialPath;
};
void BuildSpecialFolderTable();
void FreeSpecialFolderTable();
const TcxShellSpecialFolderInfoTableItem& SpecialFolderInfo(Integer ACsidl);
