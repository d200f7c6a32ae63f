// The shell tree view container.
#include "cxShellTreeView.h"

#include "dxOffice11.h"

// Hosts a shell folder tree inside a container that draws the frame and scroll bars for it. The
// inner tree passes keys, mouse input, drags and some window messages on to the container; the
// container raises the tree's events as its own and turns scrolling of its bars back into scroll
// messages. The two point at each other: the constructor ties them and the destructor unties them.
// The container also carries a data binding, and reads or sets the selected folder by converting
// between tree nodes, item identifier lists and paths.
VC_IMPLEMENT_CLASS(TcxInnerShellTreeView) {}

TcxContainer* TcxInnerShellTreeView::OwningContainer() { return FContainer; }

// The container creates the tree in code, so while a form is read it is the container that carries
// csLoading; the tree's own state counts when it stands alone.
bool TcxInnerShellTreeView::IsLoading() {
  return FContainer ? FContainer->ComponentState().Contains(csLoading) : TcxCustomInnerShellTreeView::IsLoading();
}

// The base class fills in the styles first; clearing the bits before that call would let it put
// them back.
void TcxInnerShellTreeView::CreateParams(TCreateParams& Params) {
  TcxCustomInnerShellTreeView::CreateParams(Params);
  // the container draws the frame
  Params.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
  Params.Style &= ~static_cast<DWORD>(WS_BORDER);
}

// False both without a container and while the container is being torn down, so callers fall back
// to the tree's own behaviour instead of calling into a half-destroyed object.
bool TcxInnerShellTreeView::ForContainer() const { return FContainer && !FContainer->IsBeingDestroyed(); }

bool TcxInnerShellTreeView::CanFocus() {
  return ForContainer() ? FContainer->CanFocusNow() : TcxCustomInnerShellTreeView::CanFocus();
}

// Checks both ends: ForContainer covers a dying container, csDestroying covers a dying tree whose
// scroll state should no longer be read.
void TcxInnerShellTreeView::UpdateContainerBars() {
  if (ForContainer() && !ComponentState().Contains(csDestroying)) FContainer->UpdateScrollBarsAndSizeGrip(false);
}

// The bars take their range from the tree's window, so they are brought up to date as soon as a
// window exists, including after it is recreated.
void TcxInnerShellTreeView::CreateWnd() {
  TcxCustomInnerShellTreeView::CreateWnd();
  UpdateContainerBars();
}

void TcxInnerShellTreeView::PaintScrollCorner() {
  if (ForContainer()) PaintInnerScrollCorner(this, FContainer);
}

void TcxInnerShellTreeView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCPAINT:
      if (!ForContainer()) break;
      // Returning without the base call keeps the tree from painting its own non-client area over
      // what the container shows.
      PaintScrollCorner();  // the tree's own frame and bars are under the container's
      return;
    case WM_WINDOWPOSCHANGED:
      // The base handles the new size first; the bars and the corner depend on the result.
      TcxCustomInnerShellTreeView::Dispatch(Message);
      UpdateContainerBars();
      PaintScrollCorner();
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The tree settles its own focus state before the container is told, so the container reacts
      // to the finished change.
      TcxCustomInnerShellTreeView::Dispatch(Message);
      if (ForContainer()) FContainer->InnerFocusChanged(this, Message);
      return;
    case CM_MOUSELEAVE:
      TcxCustomInnerShellTreeView::Dispatch(Message);
      if (ForContainer()) FContainer->RefreshAtCursor(true);
      return;
    default: break;
  }
  TcxCustomInnerShellTreeView::Dispatch(Message);
}

// The container gets the first chance at messages nobody handled; a true answer means it has dealt
// with the message and the tree's default is skipped.
void TcxInnerShellTreeView::DefaultHandler(TMessage& Message) {
  if (ForContainer() && FContainer->InnerControlDefaultMessage(Message)) return;
  TcxCustomInnerShellTreeView::DefaultHandler(Message);
}

bool TcxInnerShellTreeView::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (ForContainer() && FContainer->DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  return TcxCustomInnerShellTreeView::DoMouseWheel(Shift, WheelDelta, MousePos);
}

// A handler on the container can swallow the key by setting it to 0; the tree then does not act on
// it.
void TcxInnerShellTreeView::KeyDown(Word& Key, TShiftState Shift) {
  if (FContainer) FContainer->KeyDown(Key, Shift);
  if (Key != 0) TcxCustomInnerShellTreeView::KeyDown(Key, Shift);
}

// Tab is dropped before the container sees it. Enter does reach the container's handler, but is
// cleared before the tree's own handling.
void TcxInnerShellTreeView::KeyPress(char& Key) {
  if (Key == '\t') Key = 0;
  if (FContainer && Key) FContainer->KeyPress(Key);
  if (Key == '\r') Key = 0;
  if (Key) TcxCustomInnerShellTreeView::KeyPress(Key);
}

// For Tab the container is still called, but with Key 0, and the tree's own handling is skipped.
void TcxInnerShellTreeView::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_TAB) Key = 0;
  if (FContainer) FContainer->KeyUp(Key, Shift);
  if (Key) TcxCustomInnerShellTreeView::KeyUp(Key, Shift);
}

// The tree handles the press first, then the container gets it in its own coordinates: with the
// tree at Left 2, Top 2, a press at (10, 5) arrives as (12, 7).
void TcxInnerShellTreeView::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomInnerShellTreeView::MouseDown(Button, Shift, X, Y);
  if (!FContainer) return;
  // Marks the press as coming from the inner control for the length of the container's MouseDown.
  FContainer->FInnerControlMouseDown = true;
  FContainer->MouseDown(Button, Shift, X + Left(), Y + Top());
  // Tested again because user handlers ran in between and the container's destructor clears this
  // pointer.
  if (FContainer) FContainer->FInnerControlMouseDown = false;
}

void TcxInnerShellTreeView::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomInnerShellTreeView::MouseMove(Shift, X, Y);
  if (FContainer) FContainer->MouseMove(Shift, X + Left(), Y + Top());
}

void TcxInnerShellTreeView::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomInnerShellTreeView::MouseUp(Button, Shift, X, Y);
  if (FContainer) FContainer->MouseUp(Button, Shift, X + Left(), Y + Top());
}

void TcxInnerShellTreeView::Click() {
  TcxCustomInnerShellTreeView::Click();
  if (FContainer) FContainer->Click();
}

void TcxInnerShellTreeView::DblClick() {
  TcxCustomInnerShellTreeView::DblClick();
  if (FContainer) FContainer->DblClick();
}

void TcxInnerShellTreeView::WndProc(TMessage& Message) {
  if (ForContainer()) {
    switch (Message.Msg) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case CN_KEYDOWN:
      case CN_SYSKEYDOWN:
        // Keys are offered to the container before normal processing; true means it used the key,
        // so the tree never sees the message.
        if (FContainer->InnerControlKeyMessage(Message)) return;
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        // an automatic drag of the container starts instead of the tree's own handling
        if (FContainer->DragMode() == dmAutomatic) {
          FContainer->BeginDrag(false);
          return;
        }
        break;
      case WM_GETDLGCODE:
        // The base call sets Result, so the extra bits must be added after it or they would be
        // overwritten.
        TcxCustomInnerShellTreeView::WndProc(Message);
        Message.Result |= DLGC_WANTCHARS;
        // A negative GetKeyState means the key is down. Tab is claimed for the tree while Ctrl is
        // up; with Ctrl held this code does not claim it.
        if (GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
        return;
      default: break;
    }
  }
  // The tree processes the message first, so the container's bars are updated from the new scroll
  // state and not the old one.
  TcxCustomInnerShellTreeView::WndProc(Message);
  switch (Message.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
    case WM_NCCALCSIZE:
    case CM_SHELLUPDATEFOLDER:
    case TVM_ENSUREVISIBLE:
    case 0xB025:
      UpdateContainerBars();
      break;
    case WM_PAINT:
      // expanding, keys and selection scroll the tree too: its bars follow after the paint
      if (ForContainer() && FContainer->HandleAllocated()) FContainer->PostScrollBarsUpdate();
      break;
    default: break;
  }
}

// Registers the published properties and events by name. Several events give the same member as
// reader and writer because they are plain public fields, while OnChange goes through a getter and
// setter.
VC_IMPLEMENT_CLASS(TcxCustomShellTreeView) {
  using T = TcxCustomShellTreeView;
  c.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  c.Property("Indent", &T::Indent, &T::SetIndent);
  c.Property("Options", &T::Options, &T::SetOptions);
  c.Property("DragDropSettings", &T::DragDropSettings, &T::SetDragDropSettings);
  c.Property("RightClickSelect", &T::RightClickSelect, &T::SetRightClickSelect).Default(false);
  c.Property("ShowButtons", &T::ShowButtons, &T::SetShowButtons).Default(true);
  c.Property("ShowLines", &T::ShowLines, &T::SetShowLines).Default(true);
  c.Property("ShowRoot", &T::ShowRoot, &T::SetShowRoot).Default(true);
  c.Property("ShowInfoTips", &T::ShowInfoTips, &T::SetShowInfoTips).Default(false);
  c.Property("AutoExpand", &T::AutoExpand, &T::SetAutoExpand).Default(false);
  c.Property("ChangeDelay", &T::ChangeDelay, &T::SetChangeDelay).Default(0);
  c.Property("StateImages", &T::StateImages, &T::SetStateImages);
  c.Property("TreeHotTrack", &T::TreeHotTrack, &T::SetTreeHotTrack).Default(false);
  c.Property("Root", &T::Root, &T::SetRoot);
  c.Property("ShellListView", &T::ShellListView, &T::SetShellListView);
  c.Property("OnChange", &T::OnChange, &T::SetOnChange);
  c.Property("OnChanging", &T::OnChanging, &T::OnChanging);
  c.Property("OnAddFolder", &T::OnAddFolder, &T::OnAddFolder);
  c.Property("OnShellChange", &T::OnShellChange, &T::OnShellChange);
  c.Property("OnExpanded", &T::OnExpanded, &T::OnExpanded);
  c.Property("OnExpanding", &T::OnExpanding, &T::OnExpanding);
  c.Property("OnCollapsed", &T::OnCollapsed, &T::OnCollapsed);
  c.Property("OnCollapsing", &T::OnCollapsing, &T::OnCollapsing);
  c.Property("OnEditing", &T::OnEditing, &T::OnEditing);
  c.Property("OnEdited", &T::OnEdited, &T::OnEdited);
}
VC_IMPLEMENT_CLASS(TcxShellTreeView) {}

// The back pointer is set before the parent, so overrides that ask for the container already find
// it if parenting triggers them. The tree's events are routed to the Inner methods, which raise
// them again with the container as sender.
TcxCustomShellTreeView::TcxCustomShellTreeView(TComponent* AOwner) : TcxContainer(AOwner) {
  FInnerTree = new TcxInnerShellTreeView(this);
  FInnerTree->SetContainer(this);
  FInnerTree->SetParent(this);
  FInnerTree->OnChange = TTVChangedEvent(this, &TcxCustomShellTreeView::InnerChange);
  FInnerTree->OnAddFolder = TcxShellAddFolderEvent(this, &TcxCustomShellTreeView::InnerAddFolder);
  FInnerTree->OnShellChange = TcxShellChangeEvent(this, &TcxCustomShellTreeView::InnerShellChange);
  FInnerTree->OnExpanded = TTVExpandedEvent(this, &TcxCustomShellTreeView::InnerExpanded);
  FInnerTree->OnCollapsed = TTVExpandedEvent(this, &TcxCustomShellTreeView::InnerCollapsed);
  FInnerTree->OnChanging = TTVChangingEvent(this, &TcxCustomShellTreeView::InnerChanging);
  FInnerTree->OnCollapsing = TTVCollapsingEvent(this, &TcxCustomShellTreeView::InnerCollapsing);
  FInnerTree->OnExpanding = TTVExpandingEvent(this, &TcxCustomShellTreeView::InnerExpanding);
  FInnerTree->OnEditing = TTVEditingEvent(this, &TcxCustomShellTreeView::InnerEditing);
  FInnerTree->OnEdited = TTVEditedEvent(this, &TcxCustomShellTreeView::InnerEdited);
  FInnerTree->OnRootChangedNotify = TNotifyEvent(this, &TcxCustomShellTreeView::RootChanged);
  AttachInnerControl(FInnerTree);
  SetRightClickSelect(false);
  SetWidth(121);
  SetHeight(97);
}

// The tree is owned by this component and outlives this body, so its back pointer and events are
// cleared here; otherwise a late notification would run methods of an object already partly
// destroyed.
TcxCustomShellTreeView::~TcxCustomShellTreeView() {
  FInnerTree->SetContainer(nullptr);
  FInnerTree->OnChange = nullptr;
  FInnerTree->OnAddFolder = nullptr;
  FInnerTree->OnShellChange = nullptr;
  FInnerTree->OnExpanded = nullptr;
  FInnerTree->OnCollapsed = nullptr;
  FInnerTree->OnChanging = nullptr;
  FInnerTree->OnCollapsing = nullptr;
  FInnerTree->OnExpanding = nullptr;
  FInnerTree->OnEditing = nullptr;
  FInnerTree->OnEdited = nullptr;
  FInnerTree->OnRootChangedNotify = nullptr;
}

void TcxCustomShellTreeView::AfterConstruction() {
  TcxContainer::AfterConstruction();
  // Called for its side effect: it creates the binding now, once construction is complete.
  DataBinding();
}

// Creates the binding on first use and returns the same one afterwards. It stays owned by the
// container, so callers must not free it.
TcxDataBinding* TcxCustomShellTreeView::DataBinding() {
  if (!FDataBinding) {
    FDataBinding.reset(CreateDataBinding());
    FDataBinding->OnDataChanged = TcxDataBindingNotifyEvent(this, &TcxCustomShellTreeView::BoundDataChanged);
    FDataBinding->OnStateChanged = TcxDataBindingNotifyEvent(this, &TcxCustomShellTreeView::RefreshContainerState);
    FDataBinding->OnUpdateRequest = TcxDataBindingNotifyEvent(this, &TcxCustomShellTreeView::UpdateBoundData);
  }
  return FDataBinding.get();
}

// The binding is tried when the container itself did not handle the action.
bool TcxCustomShellTreeView::ExecuteAction(TBasicAction* Action) {
  return TcxContainer::ExecuteAction(Action) || DataBinding()->ExecuteAction(Action);
}

bool TcxCustomShellTreeView::UpdateAction(TBasicAction* Action) {
  return TcxContainer::UpdateAction(Action) || DataBinding()->UpdateAction(Action);
}

// Writes the edited value to the data source before the exit is announced. If that fails, focus
// returns to the control, the exception goes on, and the base DoExit with its event does not run.
void TcxCustomShellTreeView::DoExit() {
  if (IsBeingDestroyed() || FIsExitProcessing) return;
  FIsExitProcessing = true;
  // Resets the flag on every way out, exceptions included. It is still set during SetFocus in the
  // handler below, so an exit caused by that focus change returns at once.
  struct Finally {
    bool& Flag;
    ~Finally() { Flag = false; }
  } done{FIsExitProcessing};
  try {
    DataBinding()->UpdateDataSource();
  } catch (...) {
    SetFocus();
    throw;
  }
  TcxContainer::DoExit();
}

// Indentation changes how wide the nodes reach, and with it the horizontal scroll range.
void TcxCustomShellTreeView::SetIndent(Integer Value) {
  FInnerTree->SetIndent(Value);
  UpdateScrollBarsAndSizeGrip(false);
}

// Without a handler AllowChange keeps the value the tree passed in; the same holds for the
// collapsing, expanding and editing events below.
void TcxCustomShellTreeView::InnerChanging(TObject*, TTreeNode* Node, bool& AllowChange) {
  if (OnChanging.Assigned()) OnChanging(this, Node, AllowChange);
}

void TcxCustomShellTreeView::InnerCollapsing(TObject*, TTreeNode* Node, bool& AllowCollapse) {
  if (OnCollapsing.Assigned()) OnCollapsing(this, Node, AllowCollapse);
}

void TcxCustomShellTreeView::InnerExpanding(TObject*, TTreeNode* Node, bool& AllowExpansion) {
  if (OnExpanding.Assigned()) OnExpanding(this, Node, AllowExpansion);
}

void TcxCustomShellTreeView::InnerEditing(TObject*, TTreeNode* Node, bool& AllowEdit) {
  if (OnEditing.Assigned()) OnEditing(this, Node, AllowEdit);
}

// S is passed by reference, so a handler can replace the edited text. The bars are updated even
// when the handler throws, as a new text can change the needed width.
void TcxCustomShellTreeView::InnerEdited(TObject*, TTreeNode* Node, String& S) {
  try {
    if (OnEdited.Assigned()) OnEdited(this, Node, S);
  } catch (...) {
    UpdateScrollBarsAndSizeGrip(false);
    throw;
  }
  UpdateScrollBarsAndSizeGrip(false);
}

void TcxCustomShellTreeView::RootChanged(TObject*) { UpdateScrollBarsAndSizeGrip(false); }

// By now the node is already open, so the bars must follow even if the handler throws; the
// exception is then passed on.
void TcxCustomShellTreeView::InnerExpanded(TObject*, TTreeNode* Node) {
  try {
    if (OnExpanded.Assigned()) OnExpanded(this, Node);
  } catch (...) {
    UpdateScrollBarsAndSizeGrip(false);
    throw;
  }
  UpdateScrollBarsAndSizeGrip(false);
}

void TcxCustomShellTreeView::InnerCollapsed(TObject*, TTreeNode* Node) {
  try {
    if (OnCollapsed.Assigned()) OnCollapsed(this, Node);
  } catch (...) {
    UpdateScrollBarsAndSizeGrip(false);
    throw;
  }
  UpdateScrollBarsAndSizeGrip(false);
}

// Yields null when no list is linked, or when the linked one is a bare inner list of another class
// with no container around it.
TcxCustomShellListView* TcxCustomShellTreeView::ShellListView() const {
  auto* inner = dynamic_cast<TcxInnerShellListView*>(FInnerTree->LinkedListView());
  return inner ? inner->Container() : nullptr;
}

// The link is kept between the two inner controls; null removes it.
void TcxCustomShellTreeView::SetShellListView(TcxCustomShellListView* Value) {
  FInnerTree->LinkListView(Value ? Value->InnerListView() : nullptr);
}

// Replays a scroll of the container's bar on the tree. The scroll code is cast directly, so
// TScrollCode must keep the numbering of the SB_ codes. Dragging the vertical thumb to 40 sets the
// tree's position to 40, then sends WM_VSCROLL with 40 in the high word.
void TcxCustomShellTreeView::HandleScrollBarScroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) {
  if (!Enabled() || !FInnerTree->HandleAllocated()) return;
  HWND h = FInnerTree->Handle();
  const int bar = AKind == sbHorizontal ? SB_HORZ : SB_VERT;
  // the platform reports a version that takes the thumb's place before the scroll message
  if (AKind == sbVertical && ACode == scTrack) SetScrollPos(h, SB_VERT, APosition, FALSE);
  FInnerTree->CallDefaultWndProc(AKind == sbHorizontal ? WM_HSCROLL : WM_VSCROLL,
                                 MAKEWPARAM(static_cast<WORD>(ACode), static_cast<WORD>(APosition)), 0);
  // The tree may settle on another position than the one asked for, so the real one is handed back
  // to the container's bar.
  APosition = GetScrollPos(h, bar);
  UpdateScrollBarsAndSizeGrip(false);
}

void TcxCustomShellTreeView::InnerChange(TObject*, TTreeNode* Node) {
  try {
    if (FOnChange.Assigned()) FOnChange(this, Node);
  } catch (...) {
    UpdateScrollBarsAndSizeGrip(false);
    throw;
  }
  UpdateScrollBarsAndSizeGrip(false);
}

// ACanAdd is left as it came in when no handler is assigned.
void TcxCustomShellTreeView::InnerAddFolder(TObject*, TcxShellFolder* AFolder, bool& ACanAdd) {
  if (OnAddFolder.Assigned()) OnAddFolder(this, AFolder, ACanAdd);
}

void TcxCustomShellTreeView::InnerShellChange(TObject*, LONG AEvent, PCItemIDList A, PCItemIDList B) {
  if (OnShellChange.Assigned()) OnShellChange(this, AEvent, A, B);
}

// Needs a window to prepare nodes. The root is resolved first when it has no identifier list yet,
// since the nodes are built from it.
void TcxCustomShellTreeView::Loaded() {
  TcxContainer::Loaded();
  if (FInnerTree->HandleAllocated()) {
    if (!Root()->IdList()) Root()->CheckRoot();
    FInnerTree->PrepareNode(nullptr, false);
  }
  UpdateScrollBarsAndSizeGrip(false);
}

void TcxCustomShellTreeView::SetFocus() { TcxContainer::SetFocus(); }

// Builds the filter from the options. Showing folders and hidden items gives 2 | 4 = 6;
// AIncludeHidden adds the 4 even when the option is off.
TcxShellObjectFlags TcxCustomShellTreeView::ShellObjectFlags(bool AIncludeHidden) {
  TcxShellObjectFlags f = 0;
  if (Options()->ShowNonFolders()) f |= sofNonFolders;
  if (Options()->ShowFolders()) f |= sofFolders;
  if (Options()->ShowHidden() || AIncludeHidden) f |= sofHidden;
  return f;
}

// Returns a new list the caller must free, or null for a null node. A node whose producer knows
// its folder gives a copy of that list; otherwise the names are resolved one level at a time from
// the root.
PItemIDList TcxCustomShellTreeView::GetNodeIdList(TTreeNode* ANode) {
  if (!ANode) return nullptr;
  if (TcxShellTreeItemProducer* p = FInnerTree->ProducerOf(ANode))
    if (p->FolderIdList()) return IdListClone(p->FolderIdList());
  // a node never opened: its names lead from the root
  if (!Root()->ShellFolder()) Root()->CheckRoot();
  PItemIDList list = IdListClone(Root()->IdList());
  std::vector<String> names;
  // Walks up and stops at the node without a parent, which stands for the root and is already in
  // the list. For Root > A > B the names become A, B.
  for (TTreeNode* n = ANode; n && n->Parent(); n = n->Parent()) names.insert(names.begin(), n->Text());
  TIntfPtr<IShellFolder> folder = Root()->ShellFolder();
  for (size_t i = 0; i < names.size() && folder; ++i) {
    PItemIDList item = ParseFolderItemName(folder.Get(), names[i], ShellObjectFlags(false));
    // A name that cannot be resolved ends the walk, and the list holds the levels found so far.
    if (!item) break;
    // The joined list is a separate allocation, so the old one is freed before it is replaced.
    PItemIDList joined = IdListConcat(list, item);
    IdListFree(list);
    list = joined;
    // Opens the next folder only while names remain; the last item need not be a folder. This must
    // come before item is freed.
    if (i + 1 < names.size()) folder = BindFolder(folder.Get(), item);
    IdListFree(item);
  }
  return list;
}

// Gives an empty string without a window or a selection. The list from GetNodeIdList belongs to
// this method and is freed once converted.
String TcxCustomShellTreeView::FolderPath() {
  TTreeNode* sel = FInnerTree->HandleAllocated() ? FInnerTree->Selected() : nullptr;
  if (!sel) return "";
  PItemIDList list = GetNodeIdList(sel);
  String path = IdListToPath(list);
  IdListFree(list);
  return path;
}

// Does nothing without a window, for the path already selected, or for one that cannot be resolved
// under the root. Hidden items are included in the lookup, so a hidden folder can be reached even
// when the tree does not list it.
void TcxCustomShellTreeView::SetFolderPath(const String& Value) {
  if (!FInnerTree->HandleAllocated() || Value == FolderPath()) return;
  PItemIDList list = PathToIdList(Value, Root(), ShellObjectFlags(true), true);
  if (!list) return;
  // Must be sent, not posted: the message carries a bare pointer to the list, which is freed a few
  // lines below.
  SendMessage(FInnerTree->Handle(), CM_SHELLNAVIGATE, reinterpret_cast<WPARAM>(list), 0);
  // Follows the navigation so that the linked list shows the new folder.
  FInnerTree->SyncLinkedListView();
  IdListFree(list);
}

// The drag is answered by the container in its own coordinates. The cast to TControl selects that
// class's declaration, while the virtual call still reaches the container's override.
void TcxInnerShellTreeView::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  if (FContainer)
    static_cast<TControl*>(FContainer)->DragOver(Source, X + Left(), Y + Top(), State, Accept);
  else
    TTreeView::DragOver(Source, X, Y, State, Accept);
}

// Lets an action aimed at the focused inner tree reach the container's data binding when the tree
// has no use for it.
bool TcxInnerShellTreeView::ExecuteAction(TBasicAction* Action) {
  return TcxCustomInnerShellTreeView::ExecuteAction(Action) ||
         (ForContainer() && FContainer->DataBinding()->ExecuteAction(Action));
}

bool TcxInnerShellTreeView::UpdateAction(TBasicAction* Action) {
  return TcxCustomInnerShellTreeView::UpdateAction(Action) ||
         (ForContainer() && FContainer->DataBinding()->UpdateAction(Action));
}

// Shifts the point by Left and Top just as DragOver does, so both report the same place to the
// container's handlers.
void TcxInnerShellTreeView::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (FContainer)
    static_cast<TControl*>(FContainer)->DragDrop(Source, X + Left(), Y + Top());
  else
    TTreeView::DragDrop(Source, X, Y);
}
