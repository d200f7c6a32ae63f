// Path resolution for the shell views.
#include "cxShellListView.h"

#include "cxEdit.h"

#include <sstream>

// Both markers are 40 characters long and in upper case. Paths are compared with them by
// upper-casing their first 40 characters, so a lower-case letter here would stop the match.
const char* const cxDesktopNamesMarker = "::{9C211B58-E6F1-456A-9F22-7B3B418A7BB1}";
const char* const cxRootNamesMarker = "::{63BE9ADB-E4B5-4623-96AA-57440B4EF5A8}";

namespace {
// The index in the table is the number of the special folder, 0 to 34. An entry whose id list is
// null stands for a folder that could not be located, and lookups pass over it.
constexpr Integer kSpecialCount = 35;
TcxShellSpecialFolderInfoTableItem gSpecial[kSpecialCount];
}  // namespace

DWORD ObjectFlagsToEnumFlags(TcxShellObjectFlags AFlags) {
  return ((AFlags & sofNonFolders) ? SHCONTF_NONFOLDERS : 0) | ((AFlags & sofFolders) ? SHCONTF_FOLDERS : 0) |
         ((AFlags & sofHidden) ? SHCONTF_INCLUDEHIDDEN : 0);
}

// An item must pass both by kind and by hidden state: a hidden folder is visible only when
// sofFolders and sofHidden are both set.
bool IsVisibleForFlags(TcxShellObjectFlags AFlags, ULONG AAttributes) {
  bool folder = AAttributes & SFGAO_FOLDER;
  return (!(AAttributes & SFGAO_HIDDEN) || (AFlags & sofHidden)) && (folder || (AFlags & sofNonFolders)) &&
         (!folder || (AFlags & sofFolders));
}

// Works on the caller's string and removes one trailing slash, so "/home/" becomes "/home" while
// "/" stays as it is. Callers that need the original text must pass a copy.
TcxPathKind ClassifyPath(String& APath) {
  if (APath.empty()) return pkInvalid;
  if (APath.size() > 1 && APath.back() == '/') APath.pop_back();
  if (APath.size() >= 40) {
    // the markers are read in any case; the path itself keeps its case (file names differ by it)
    String head = AnsiUpperCase(APath.substr(0, 40));
    if (head == cxDesktopNamesMarker) return pkDesktopNames;
    if (head == cxRootNamesMarker) return pkRootNames;
  }
  // The two markers begin with these characters as well, so they have to be tried first or they
  // would be taken for plain namespace names.
  if (APath.compare(0, 3, "::{") == 0) return pkNamespace;
  if (APath[0] == '/') return pkAbsolute;
  return pkRelative;
}

namespace {

// Enumerates a folder and answers the child whose in-folder name is AName in any case. Names here
// may differ by case alone: a child of exactly that name wins over the first that matches in
// another case.
PItemIDList FindChildByName(IShellFolder* AFolder, const String& AName, TcxShellObjectFlags AFlags) {
  IEnumIDList* e = nullptr;
  // EnumObjects may succeed and still give no enumerator when there is nothing to list, so the
  // pointer is tested along with the result code.
  if (!AFolder || FAILED(AFolder->EnumObjects(nullptr, ObjectFlagsToEnumFlags(AFlags), &e)) || !e) return nullptr;
  TIntfPtr<IEnumIDList> en = AdoptIntf(e);
  const String upper = AnsiUpperCase(AName);
  PITEMID_CHILD child = nullptr, other = nullptr;
  ULONG got = 0;
  while (en->Next(1, &child, &got) == S_OK && got == 1) {
    const String name = InFolderDisplayName(AFolder, child);
    // The caller owns the list returned from here. The weaker match kept so far is released first,
    // because the exact one replaces it.
    if (name == AName) {
      IdListFree(other);
      return child;
    }
    // The first match in another case is held back while the scan goes on for an exact one; the
    // other children are freed as they are passed.
    if (!other && AnsiUpperCase(name) == upper) other = child;
    else IdListFree(child);
  }
  return other;
}

}  // namespace

// Lets the folder parse the name itself and enumerates its children only when that fails. A name
// that parses but is ruled out by the flags answers null without a second search. The caller frees
// the result.
PItemIDList ParseFolderItemName(IShellFolder* AFolder, const String& AName, TcxShellObjectFlags AFlags) {
  if (!AFolder) return nullptr;
  PITEMID_CHILD list = nullptr;
  // On the way in these bits say which attributes are wanted; on the way out they say which of
  // them the item has.
  ULONG attrs = SFGAO_FOLDER | SFGAO_HIDDEN;
  if (SUCCEEDED(AFolder->ParseDisplayName(nullptr, nullptr, AName.c_str(), nullptr, &list, &attrs)) && list) {
    if (IsVisibleForFlags(AFlags, attrs)) return list;
    IdListFree(list);
    return nullptr;
  }
  return FindChildByName(AFolder, AName, AFlags);
}

// Resolves a marker followed by display names, one for each level, starting at the desktop or at
// ARoot. The caller owns the result, and null means that the path could not be followed to its
// last name.
PItemIDList NamesPathToIdList(const String& APath, TcxCustomShellRoot* ARoot, TcxShellObjectFlags AFlags) {
  bool fromDesktop = AnsiUpperCase(APath.substr(0, 40)) == cxDesktopNamesMarker;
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
  // Skips the 40 characters of the marker and the separator after it, so a marker followed by
  // "/A/B" leaves "A/B".
  String rest = APath.size() > 41 ? APath.substr(41) : String();
  if (rest.empty()) {
    IdListFree(list);
    return IdListEmpty();
  }
  std::vector<String> names;
  std::stringstream ss(rest);
  String part;
  while (std::getline(ss, part, '/')) names.push_back(part);
  // Two things advance together here: list is the absolute id list of what has been matched so
  // far, and folder is the interface in which the next name is looked up.
  for (size_t i = 0; i < names.size(); ++i) {
    PItemIDList child = FindChildByName(folder.Get(), names[i], AFlags);
    if (!child) {
      // a name that matches nothing is passed over: the next one is looked for in the same folder
      if (i + 1 < names.size()) continue;
      IdListFree(list);
      return nullptr;
    }
    // Joining makes a new list, so the old prefix is freed at once. The child is still needed for
    // the attribute check and the binding below, and each way out has to free it.
    PItemIDList joined = IdListConcat(list, child);
    IdListFree(list);
    list = joined;
    if (i + 1 == names.size()) {
      IdListFree(child);
      return list;
    }
    // A name before the last must be a folder, since the next name is looked up inside it.
    // Anything else ends the search with null.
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

// Turns any kind of path into an absolute id list that the caller must free, or null when nothing
// fits. An empty path means the root itself. With AMustBeUnderRoot set, an item that exists but
// lies outside the root also gives null.
PItemIDList PathToIdList(const String& APath, TcxCustomShellRoot* ARoot, TcxShellObjectFlags AFlags, bool AMustBeUnderRoot) {
  if (!ARoot) return nullptr;
  // The cases below read the root's folder and id list, so a root that has no folder yet is asked
  // to set itself up first.
  if (!ARoot->ShellFolder()) ARoot->CheckRoot();
  if (APath.empty()) return IdListClone(ARoot->IdList());
  // ClassifyPath may cut a trailing slash, so it gets a copy, and the lookups below use the
  // shortened text.
  String path = APath;
  PItemIDList result = nullptr;
  switch (ClassifyPath(path)) {
    case pkRelative: {
      // The parsed list is relative to the root's folder, so the root's own list is put in front.
      // The absolute and namespace cases parse from the desktop and need no prefix.
      if (PItemIDList found = ParseFolderItemName(ARoot->ShellFolder(), path, AFlags)) {
        result = IdListConcat(ARoot->IdList(), found);
        IdListFree(found);
        break;
      }
      // a special folder by its name, in any case (the exact name first)
      const String upper = AnsiUpperCase(path);
      // The whole table is searched for the exact name before case is ignored. If entry 5 were
      // "DOCS" and entry 20 "Docs", the path "Docs" would find entry 20; a single pass would stop
      // at entry 5.
      for (bool exact : {true, false}) {
        for (Integer i = 0; i < kSpecialCount && !result; ++i) {
          const auto& s = gSpecial[i];
          if (s.SpecialIdList && (exact ? s.SpecialName == path : AnsiUpperCase(s.SpecialName) == upper) &&
              IsVisibleForFlags(AFlags, s.SpecialAttributes))
            result = IdListClone(s.SpecialIdList);
        }
        if (result) break;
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

// Empties the table first, so that a rebuild does not leak the lists it holds. A folder that
// cannot be located or asked for its attributes leaves its entry empty, and the loop goes on.
void BuildSpecialFolderTable() {
  FreeSpecialFolderTable();
  TIntfPtr<IShellFolder> desktop = DesktopFolder();
  for (Integer i = 0; i < kSpecialCount; ++i) {
    auto& s = gSpecial[i];
    PItemIDList list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, i, &list)) || !list) continue;
    ULONG attrs = SFGAO_FOLDER | SFGAO_HIDDEN;
    PCItemIDList one = list;
    // the desktop's own (empty) list is asked too: it answers for the desktop itself
    if (FAILED(desktop->GetAttributesOf(1, &one, &attrs))) {
      // this entry is left out; the others still count
      IdListFree(list);
      continue;
    }
    // From here the table owns the list, until FreeSpecialFolderTable. If the display name cannot
    // be read, SpecialName stays empty and the folder is not found by name, though its number
    // still leads to it.
    s.SpecialIdList = list;
    STRRET name{};
    if (SUCCEEDED(desktop->GetDisplayNameOf(list, SHGDN_NORMAL, &name))) s.SpecialName = StrRetToText(name, list);
    s.SpecialPath = IdListToPath(list);
    // A folder may report more bits than it was asked for; just the two that IsVisibleForFlags
    // tests are kept.
    s.SpecialAttributes = attrs & (SFGAO_FOLDER | SFGAO_HIDDEN);
  }
}

void FreeSpecialFolderTable() {
  for (auto& s : gSpecial) {
    IdListFree(s.SpecialIdList);
    // Resetting the entry clears the freed pointer, so a later rebuild or lookup sees an empty
    // entry and not a stale list.
    s = TcxShellSpecialFolderInfoTableItem{};
  }
}

void InitializecxShellListView() { BuildSpecialFolderTable(); }

void FinalizecxShellListView() { FreeSpecialFolderTable(); }

// Answers a reference into the table, so its contents change when the table is rebuilt or freed. A
// number outside 0 to 34 gets a shared empty entry.
const TcxShellSpecialFolderInfoTableItem& SpecialFolderInfo(Integer ACsidl) {
  static const TcxShellSpecialFolderInfoTableItem none;
  return ACsidl >= 0 && ACsidl < kSpecialCount ? gSpecial[ACsidl] : none;
}

// ---- the inner list inside its container ---------------------------------------------------------

#include "Forms.h"
#include "dxOffice11.h"

#include <cstring>


VC_IMPLEMENT_CLASS(TcxInnerShellListView) {}

TcxInnerShellListView::TcxInnerShellListView(TComponent* AOwner)
    : TcxCustomInnerShellListView(AOwner), FcxCanvas(std::make_unique<TcxCanvas>(Canvas())) {
  FControlStyle.Include(csDoubleClicks);
  SetParentColor(false);
  SetParentFont(true);
  SetShowColumnHeaders(true);
}

// Done while FHeader still exists, because the header window may live on into the base
// destructors.
TcxInnerShellListView::~TcxInnerShellListView() { FHeader.Unsubclass(); }

TcxContainer* TcxInnerShellListView::OwningContainer() { return FContainer; }

// Guards the calls into the container. It is false for a list without a container and also once
// the container is being destroyed; the list then falls back to its own behaviour.
bool TcxInnerShellListView::ForContainer() const { return FContainer && !FContainer->IsBeingDestroyed(); }

// The container creates this list in code, so it is the container's loading state that tells
// whether properties are still being read.
bool TcxInnerShellListView::IsLoading() {
  return FContainer ? FContainer->ComponentState().Contains(csLoading) : TcxCustomInnerShellListView::IsLoading();
}

void TcxInnerShellListView::Notification(TComponent* AComponent, TOperation Operation) {
  TcxCustomInnerShellListView::Notification(AComponent, Operation);
  // Clears the link when the container goes away, so that later tests of FContainer fail and do
  // not reach a dead object.
  if (Operation == opRemove && AComponent == FContainer) FContainer = nullptr;
}

void TcxInnerShellListView::UpdateContainerBars() {
  // The list's own state is tested as well, since window messages can still arrive while it is
  // being torn down.
  if (ForContainer() && !ComponentState().Contains(csDestroying)) FContainer->UpdateScrollBarsAndSizeGrip(false);
}

void TcxInnerShellListView::CreateParams(TCreateParams& Params) {
  TcxCustomInnerShellListView::CreateParams(Params);
  Params.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);  // the container draws the frame
  Params.Style &= ~static_cast<DWORD>(WS_BORDER);
  if (IconOptions()->AutoArrange())
    Params.Style |= LVS_AUTOARRANGE;
  else
    Params.Style &= ~static_cast<DWORD>(LVS_AUTOARRANGE);
  if (!ShowColumnHeaders()) Params.Style |= LVS_NOCOLUMNHEADER;
}

// Runs each time the window is created, including a recreation, so the bars and the style are
// applied to every new handle. The base call comes first because both need the window.
void TcxInnerShellListView::CreateWnd() {
  TcxCustomInnerShellListView::CreateWnd();
  if (ForContainer()) {
    FContainer->UpdateScrollBarsAndSizeGrip(false);
    FContainer->ApplyStyleToInnerControl();
  }
}

void TcxInnerShellListView::NavigateTo(PCItemIDList AList) {
  TcxCustomInnerShellListView::NavigateTo(AList);
  // Navigation can come before the window exists; there is then no scroll position to reset.
  if (!HandleAllocated()) return;
  // a new folder shows from its start
  CallDefaultWndProc(WM_HSCROLL, SB_TOP, 0);
  CallDefaultWndProc(WM_VSCROLL, SB_TOP, 0);
  UpdateContainerBars();
}

// -- the header

void TcxInnerShellListView::InvalidateHeader() { FHeader.Invalidate(); }

void TcxInnerShellListView::PaintHeader(HDC DC) {
  FHeader.Paint(DC, FcxCanvas.get(), FContainer ? FContainer->Style()->LookAndFeel() : nullptr);
}

void TcxInnerShellListView::HeaderItemInfo(Integer AIndex, THeaderItemInfo& AInfo) {
  FHeader.ItemInfo(AIndex, AInfo, !Parent() || Parent()->Enabled());
}

// -- messages

void TcxInnerShellListView::WndProc(TMessage& Message) {
  // The container sees key messages before the list does, and one it reports as handled goes no
  // further. This comes before the KeyDown and KeyPress forwarding below.
  if (ForContainer()) {
    switch (Message.Msg) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case CN_KEYDOWN:
      case CN_SYSKEYDOWN:
      case WM_CHAR:
      case CN_CHAR:
        if (FContainer->InnerControlKeyMessage(Message)) return;
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        // an automatic drag of the container starts instead of the list's own handling
        if (FContainer->DragMode() == dmAutomatic) {
          FContainer->BeginDrag(false);
          return;
        }
        break;
      default: break;
    }
  }
  TcxCustomInnerShellListView::WndProc(Message);
  // These messages can change the scroll range or position. The bars are updated after the base
  // class has run, when the list already holds its new values.
  switch (Message.Msg) {
    case WM_SETREDRAW:
      // WParam is zero when redrawing is switched off. The update waits for the switch back on,
      // when the batch of changes is complete.
      if (Message.WParam) UpdateContainerBars();
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case LVM_SETITEMCOUNT:
    case CM_SHELLITEMFETCHED:
    case CM_SHELLOPTIONSCHANGED:
    case CM_SHELLUPDATEFOLDER:
    case 0xB025:
      UpdateContainerBars();
      break;
    case WM_PAINT:
      // Painting posts the update instead of running it, so the bars are not changed from inside
      // the paint.
      if (ForContainer() && FContainer->HandleAllocated()) FContainer->PostScrollBarsUpdate();
      break;
    case WM_PARENTNOTIFY:
      // A list view creates its header as a child window, and this notification is where the
      // handle becomes known. Other children, such as the label editor, arrive here too, so the
      // class name is compared.
      if (LOWORD(Message.WParam) == WM_CREATE) {
        HWND child = reinterpret_cast<HWND>(Message.LParam);
        char cls[81] = {};
        GetClassName(child, cls, 80);
        if (std::strcmp(cls, WC_HEADER) == 0) FHeader.Subclass(child);
      }
      break;
    default: break;
  }
}

void TcxInnerShellListView::DefaultHandler(TMessage& Message) {
  if (ForContainer() && FContainer->InnerControlDefaultMessage(Message)) return;
  TcxCustomInnerShellListView::DefaultHandler(Message);
}

void TcxInnerShellListView::PaintScrollCorner() {
  if (ForContainer()) PaintInnerScrollCorner(this, FContainer);
}

void TcxInnerShellListView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      TcxCustomInnerShellListView::Dispatch(Message);
      if (FContainer) {
        Message.Result |= DLGC_WANTCHARS;
        // GetKeyState is negative while a key is held, so Tab is requested only when Ctrl is up.
        if (GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
      }
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TcxCustomInnerShellListView::Dispatch(Message);
      if (ForContainer()) FContainer->InnerFocusChanged(this, Message);
      return;
    case WM_NCCALCSIZE:
      TcxCustomInnerShellListView::Dispatch(Message);
      UpdateContainerBars();
      return;
    case WM_NCPAINT: PaintScrollCorner(); return;  // the platform's frame is not drawn
    case WM_WINDOWPOSCHANGED:
      UpdateContainerBars();
      TcxCustomInnerShellListView::Dispatch(Message);
      PaintScrollCorner();
      return;
    case WM_NOTIFY: {
      TcxCustomInnerShellListView::Dispatch(Message);
      auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
      // The header reports to its parent, the list. A changed column width alters how far the list
      // scrolls sideways, so the container's bars have to follow.
      if (hdr && hdr->code == HDN_ITEMCHANGED && ForContainer()) FContainer->UpdateScrollBarsAndSizeGrip(true);
      return;
    }
    case CM_HEADERITEMINFO:
      // WParam carries the column index and LParam points to the sender's record, which is filled
      // in place. The result of 1 tells the sender that it was answered.
      HeaderItemInfo(static_cast<Integer>(Message.WParam), *reinterpret_cast<THeaderItemInfo*>(Message.LParam));
      Message.Result = 1;
      return;
    case CM_MOUSELEAVE:
      TcxCustomInnerShellListView::Dispatch(Message);
      if (ForContainer()) FContainer->RefreshAtCursor(true);
      return;
    default: TcxCustomInnerShellListView::Dispatch(Message);
  }
}

// -- input raised on the container

void TcxInnerShellListView::KeyDown(Word& Key, TShiftState Shift) {
  // The container's handlers run first and may set Key to 0, which also keeps the list's own key
  // handling from running.
  if (ForContainer()) FContainer->KeyDown(Key, Shift);
  if (Key != 0) TcxCustomInnerShellListView::KeyDown(Key, Shift);
}

void TcxInnerShellListView::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_TAB) Key = 0;
  if (ForContainer()) FContainer->KeyUp(Key, Shift);
  if (Key != 0) TcxCustomInnerShellListView::KeyUp(Key, Shift);
}

void TcxInnerShellListView::KeyPress(char& Key) {
  if (Key == '\t') Key = 0;
  if (ForContainer() && Key) FContainer->KeyPress(Key);
  // Enter reaches the container's handlers but not the list's own, while Tab, cleared above,
  // reaches neither.
  if (Key == '\r') Key = 0;
  if (Key != 0) TcxCustomInnerShellListView::KeyPress(Key);
}

void TcxInnerShellListView::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomInnerShellListView::MouseDown(Button, Shift, X, Y);
  if (!ForContainer()) return;
  // The flag is up just while the container handles a press that came from the inner list. It is
  // lowered on an exception too, otherwise later presses would look as if they came from the list.
  FContainer->FInnerControlMouseDown = true;
  try {
    // Mouse positions are shifted into the container's coordinates: with the list at Left 2, an X
    // of 10 is passed on as 12.
    FContainer->MouseDown(Button, Shift, X + Left(), Y + Top());
  } catch (...) {
    if (FContainer) FContainer->FInnerControlMouseDown = false;
    throw;
  }
  if (FContainer) FContainer->FInnerControlMouseDown = false;
}

void TcxInnerShellListView::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomInnerShellListView::MouseMove(Shift, X, Y);
  if (ForContainer()) FContainer->MouseMove(Shift, X + Left(), Y + Top());
}

void TcxInnerShellListView::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomInnerShellListView::MouseUp(Button, Shift, X, Y);
  if (ForContainer()) FContainer->MouseUp(Button, Shift, X + Left(), Y + Top());
}

bool TcxInnerShellListView::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  // The container has the first say; the list scrolls by the wheel only when the container leaves
  // it unhandled.
  if (ForContainer() && FContainer->DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  return TcxCustomInnerShellListView::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TcxInnerShellListView::Click() {
  TcxCustomInnerShellListView::Click();
  if (ForContainer()) FContainer->Click();
}

void TcxInnerShellListView::DblClick() {
  TcxCustomInnerShellListView::DblClick();
  if (ForContainer()) FContainer->DblClick();
}

// ---- the container --------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxCustomShellListView) {}

// The inner list is owned by this control and linked to it before it gets a parent, so a window
// created from then on already finds its container. Its events are routed to the Inner handlers
// below, which raise them again with this control as the sender.
TcxCustomShellListView::TcxCustomShellListView(TComponent* AOwner) : TcxContainer(AOwner) {
  FInnerList = new TcxInnerShellListView(this);
  FInnerList->SetContainer(this);
  FInnerList->SetAlign(alClient);
  FInnerList->SetParent(this);
  FInnerList->OnAddFolder = TcxShellAddFolderEvent(this, &TcxCustomShellListView::InnerAddFolder);
  FInnerList->OnBeforeNavigation =
      Event<void(TObject*, PCItemIDList, const String&)>(this, &TcxCustomShellListView::InnerBeforeNavigation);
  FInnerList->SetOnChange(TLVChangeEvent(this, &TcxCustomShellListView::InnerChange));
  FInnerList->SetOnSelectItem(TLVSelectItemEvent(this, &TcxCustomShellListView::InnerSelectItem));
  FInnerList->OnShellChange = TcxShellChangeEvent(this, &TcxCustomShellListView::InnerShellChange);
  FInnerList->OnRootChangedNotify = TNotifyEvent(this, &TcxCustomShellListView::RootChanged);
  AttachInnerControl(FInnerList);
  SetBounds(Left(), Top(), 250, 150);
}

// The inner list is an owned component and outlives this body, so the link and the events are cut
// here. An event raised during its teardown would otherwise call a handler on a half-destroyed
// object.
TcxCustomShellListView::~TcxCustomShellListView() {
  FInnerList->SetContainer(nullptr);
  FInnerList->OnAddFolder = nullptr;
  FInnerList->OnBeforeNavigation = nullptr;
  FInnerList->SetOnChange(nullptr);
  FInnerList->SetOnSelectItem(nullptr);
  FInnerList->OnShellChange = nullptr;
  FInnerList->OnRootChangedNotify = nullptr;
}

void TcxCustomShellListView::SetViewStyle(TViewStyle Value) {
  FInnerList->SetViewStyle(Value);
  UpdateScrollBarsAndSizeGrip(false);
}

void TcxCustomShellListView::RootChanged(TObject*) {
  // The handler may throw; the bars are brought up to date in that case too, and the exception
  // then travels on. InnerChange follows the same pattern.
  try {
    if (OnRootChanged.Assigned()) OnRootChanged(this);
  } catch (...) {
    UpdateScrollBarsAndSizeGrip(false);
    throw;
  }
  UpdateScrollBarsAndSizeGrip(false);
}

void TcxCustomShellListView::InnerAddFolder(TObject*, TcxShellFolder* AFolder, bool& ACanAdd) {
  if (OnAddFolder.Assigned()) OnAddFolder(this, AFolder, ACanAdd);
}

void TcxCustomShellListView::InnerBeforeNavigation(TObject*, PCItemIDList AList, const String&) {
  if (OnBeforeNavigation.Assigned()) OnBeforeNavigation(this, AList);
}

void TcxCustomShellListView::InnerChange(TObject*, TListItem* Item, TItemChange Change) {
  try {
    // A change without an item is not passed to the handler, but the bars are still updated for
    // it.
    if (Item && OnChange.Assigned()) OnChange(this, Item, Change);
  } catch (...) {
    UpdateScrollBarsAndSizeGrip(false);
    throw;
  }
  UpdateScrollBarsAndSizeGrip(false);
}

void TcxCustomShellListView::InnerSelectItem(TObject*, TListItem* Item, bool Selected) {
  if (OnSelectItem.Assigned()) OnSelectItem(this, Item, Selected);
}

void TcxCustomShellListView::InnerShellChange(TObject*, LONG AEvent, PCItemIDList A, PCItemIDList B) {
  if (OnShellChange.Assigned()) OnShellChange(this, AEvent, A, B);
}

// With a handler assigned the answer is true whatever the handler does, so its AResult decides the
// order; otherwise the base class is asked.
bool TcxInnerShellListView::CompareItemsEvent(TcxShellFolder* A, TcxShellFolder* B, Integer& AResult) {
  if (!ForContainer() || !FContainer->OnCompare.Assigned())
    return TcxCustomInnerShellListView::CompareItemsEvent(A, B, AResult);
  FContainer->OnCompare(FContainer, A, B, AResult);
  return true;
}

void TcxCustomShellListView::Loaded() {
  TcxContainer::Loaded();
  UpdateScrollBarsAndSizeGrip(false);
}

void TcxCustomShellListView::DoExit() {
  if (!IsBeingDestroyed()) TcxContainer::DoExit();
}

// Carries a movement of the container's own scroll bar over to the list's window. Dragging the
// thumb needs a different distance for each view style, while the other codes are replayed as
// ordinary scroll messages.
void TcxCustomShellListView::HandleScrollBarScroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) {
  if (!Enabled() || !FInnerList->HandleAllocated()) return;
  HWND h = FInnerList->Handle();
  const bool horizontal = AKind == sbHorizontal;
  if (ACode != scTrack) {
    // The cast needs the TScrollCode values to match the SB_ codes. The position is read back
    // afterwards, so the caller gets where the list really stopped.
    FInnerList->CallDefaultWndProc(horizontal ? WM_HSCROLL : WM_VSCROLL,
                                   MAKEWPARAM(static_cast<WORD>(ACode), static_cast<WORD>(APosition)), 0);
    APosition = GetScrollPos(h, horizontal ? SB_HORZ : SB_VERT);
  } else if (horizontal) {
    const Integer current = GetScrollPos(h, SB_HORZ);
    // Positions count columns in this view: going from 2 to 5 sends three single steps to the
    // right.
    if (ViewStyle() == vsList) {
      // a list view scrolls by whole columns
      const WORD step = APosition > current ? SB_LINERIGHT : SB_LINELEFT;
      for (Integer i = 0, n = std::abs(APosition - current); i < n; ++i)
        FInnerList->CallDefaultWndProc(WM_HSCROLL, MAKEWPARAM(step, static_cast<WORD>(APosition)), 0);
    } else {
      // LVM_SCROLL takes a distance and not a target, so dragging from 40 to 100 sends 60.
      SendMessage(h, LVM_SCROLL, static_cast<WPARAM>(APosition - current), 0);
    }
  } else {
    switch (ViewStyle()) {
      case vsIcon:
      case vsSmallIcon:
        SendMessage(h, LVM_SCROLL, 0, APosition - GetScrollPos(h, SB_VERT));
        break;
      case vsReport: {
        // whole rows of the list's own height: the icons may make a row taller than a line of text
        const Integer top = static_cast<Integer>(SendMessage(h, LVM_GETTOPINDEX, 0, 0));
        // The left field tells the message which rectangle is wanted and is then overwritten. In
        // an empty list the call fails and nothing is scrolled.
        RECT r{LVIR_BOUNDS, 0, 0, 0};
        // The position is a row index here and the distance is in pixels: from top row 10 to 14
        // with rows 18 pixels high, the list moves 72.
        if (SendMessage(h, LVM_GETITEMRECT, static_cast<WPARAM>(top), reinterpret_cast<LPARAM>(&r)))
          SendMessage(h, LVM_SCROLL, 0, (APosition - top) * (r.bottom - r.top));
        break;
      }
      // This view fills columns and scrolls sideways, so a vertical drag has nothing to move.
      case vsList: break;
    }
  }
  UpdateScrollBarsAndSizeGrip(false);
}

void TcxCustomShellListView::HandleLookAndFeelChange(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  TcxContainer::HandleLookAndFeelChange(Sender, AChangedValues);
  if (!IsBeingDestroyed() && FInnerList) FInnerList->InvalidateHeader();
}

void TcxInnerShellListView::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  // The container decides about the drag in its own coordinates, and its answer comes back through
  // Accept. DragDrop must forward under the same condition, so that the drop goes to the control
  // that accepted it.
  if (ForContainer())
    static_cast<TControl*>(FContainer)->DragOver(Source, X + Left(), Y + Top(), State, Accept);
  else
    TListView::DragOver(Source, X, Y, State, Accept);
}

void TcxInnerShellListView::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (ForContainer())
    static_cast<TControl*>(FContainer)->DragDrop(Source, X + Left(), Y + Top());
  else
    TListView::DragDrop(Source, X, Y);
}
