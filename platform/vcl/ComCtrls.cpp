// The tree view of the class library over the platform's "SysTreeView32".
#include "ComCtrls.h"

#include <cstring>

// ---- TTreeNode ----------------------------------------------------------------------------------

TTreeNode::TTreeNode(TTreeNodes* AOwner) : FOwner(AOwner) {}

TTreeNode::~TTreeNode() {
  // deleted by the program: the window deletes the item (and tells about the children first)
  if (!FDeleting && FItemId && Handle()) {
    FDeleting = true;
    SendMessage(Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(FItemId));
  }
}

TCustomTreeView* TTreeNode::TreeView() const { return FOwner->Owner(); }
HWND TTreeNode::Handle() const { return TreeView()->HandleAllocated() ? TreeView()->Handle() : nullptr; }

String TTreeNode::Text() const {
  char buf[1024] = "";
  TVITEM it{};
  it.mask = TVIF_TEXT;
  it.hItem = FItemId;
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  if (Handle()) SendMessage(Handle(), TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
  return buf;
}

void TTreeNode::SetText(const String& Value) {
  TVITEM it{};
  it.mask = TVIF_TEXT;
  it.hItem = FItemId;
  it.pszText = const_cast<char*>(Value.c_str());
  if (Handle()) SendMessage(Handle(), TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
}

void TTreeNode::SetImageIndex(Integer Value) {
  FImageIndex = Value;
  TVITEM it{};
  it.mask = TVIF_IMAGE;
  it.hItem = FItemId;
  it.iImage = Value;
  if (Handle()) SendMessage(Handle(), TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
}

void TTreeNode::SetSelectedIndex(Integer Value) {
  FSelectedIndex = Value;
  TVITEM it{};
  it.mask = TVIF_SELECTEDIMAGE;
  it.hItem = FItemId;
  it.iSelectedImage = Value;
  if (Handle()) SendMessage(Handle(), TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
}

void TTreeNode::SetOverlayIndex(Integer Value) {
  FOverlayIndex = Value;
  TVITEM it{};
  it.mask = TVIF_STATE;
  it.hItem = FItemId;
  it.stateMask = TVIS_OVERLAYMASK;
  it.state = Value >= 0 ? INDEXTOOVERLAYMASK(Value + 1) : 0;
  if (Handle()) SendMessage(Handle(), TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
}

bool TTreeNode::HasChildren() const {
  TVITEM it{};
  it.mask = TVIF_CHILDREN;
  it.hItem = FItemId;
  if (Handle()) SendMessage(Handle(), TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
  return it.cChildren != 0;
}

void TTreeNode::SetHasChildren(bool Value) {
  TVITEM it{};
  it.mask = TVIF_CHILDREN;
  it.hItem = FItemId;
  it.cChildren = Value ? 1 : 0;
  if (Handle()) SendMessage(Handle(), TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
}

bool TTreeNode::GetState(UINT state) const {
  return Handle() && (SendMessage(Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(FItemId), state) & state) != 0;
}

void TTreeNode::SetState(UINT state, bool Value) {
  TVITEM it{};
  it.mask = TVIF_STATE;
  it.hItem = FItemId;
  it.stateMask = state;
  it.state = Value ? state : 0;
  if (Handle()) SendMessage(Handle(), TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
}

bool TTreeNode::DropTarget() const { return TreeView()->DropTarget() == this; }
void TTreeNode::SetDropTarget(bool Value) {
  if (Value) TreeView()->SetDropTarget(this);
  else if (DropTarget()) TreeView()->SetDropTarget(nullptr);
}

bool TTreeNode::Selected() const { return TreeView()->Selected() == this; }
void TTreeNode::SetSelected(bool Value) {
  if (Value) TreeView()->SetSelected(this);
  else if (Selected()) TreeView()->SetSelected(nullptr);
}

void TTreeNode::SetExpanded(bool Value) {
  if (Value) Expand(false);
  else Collapse(false);
}

void TTreeNode::Expand(bool Recurse) {
  if (Handle()) SendMessage(Handle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(FItemId));
  if (Recurse)
    for (TTreeNode* c = getFirstChild(); c; c = c->getNextSibling()) c->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
  if (Recurse)
    for (TTreeNode* c = getFirstChild(); c; c = c->getNextSibling()) c->Collapse(true);
  if (Handle()) SendMessage(Handle(), TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(FItemId));
}

TTreeNode* TTreeNode::NodeOf(WPARAM code) const {
  if (!Handle()) return nullptr;
  auto h = reinterpret_cast<HTREEITEM>(SendMessage(Handle(), TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(FItemId)));
  return FOwner->GetNode(h);
}

TTreeNode* TTreeNode::Parent() const { return NodeOf(TVGN_PARENT); }
TTreeNode* TTreeNode::getFirstChild() const { return NodeOf(TVGN_CHILD); }
TTreeNode* TTreeNode::getNextSibling() const { return NodeOf(TVGN_NEXT); }
TTreeNode* TTreeNode::getPrevSibling() const { return NodeOf(TVGN_PREVIOUS); }
TTreeNode* TTreeNode::GetNextVisible() const { return NodeOf(TVGN_NEXTVISIBLE); }

TTreeNode* TTreeNode::GetLastChild() const {
  TTreeNode* c = getFirstChild();
  while (c) {
    TTreeNode* n = c->getNextSibling();
    if (!n) break;
    c = n;
  }
  return c;
}

Integer TTreeNode::Count() const {
  Integer n = 0;
  for (TTreeNode* c = getFirstChild(); c; c = c->getNextSibling()) ++n;
  return n;
}

TTreeNode* TTreeNode::Item(Integer Index) const {
  TTreeNode* c = getFirstChild();
  while (c && Index-- > 0) c = c->getNextSibling();
  return c;
}

Integer TTreeNode::Index() const {
  Integer i = 0;
  for (TTreeNode* p = getPrevSibling(); p; p = p->getPrevSibling()) ++i;
  return i;
}

Integer TTreeNode::Level() const {
  Integer l = 0;
  for (TTreeNode* p = Parent(); p; p = p->Parent()) ++l;
  return l;
}

TTreeNode* TTreeNode::GetNext() const {
  if (TTreeNode* c = getFirstChild()) return c;
  for (const TTreeNode* n = this; n; n = n->Parent())
    if (TTreeNode* s = n->getNextSibling()) return s;
  return nullptr;
}

Integer TTreeNode::AbsoluteIndex() const {
  Integer i = 0;
  for (TTreeNode* n = FOwner->GetFirstNode(); n && n != this; n = n->GetNext()) ++i;
  return i;
}

bool TTreeNode::IsVisible() const {
  for (TTreeNode* p = Parent(); p; p = p->Parent())
    if (!p->Expanded()) return false;
  return true;
}

void TTreeNode::Delete() { delete this; }

void TTreeNode::DeleteChildren() {
  while (TTreeNode* c = getFirstChild()) delete c;
}

void TTreeNode::MakeVisible() {
  if (Handle()) SendMessage(Handle(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(FItemId));
}

bool TTreeNode::EditText() {
  return Handle() && SendMessage(Handle(), TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(FItemId)) != 0;
}

void TTreeNode::EndEdit(bool Cancel) {
  if (Handle()) SendMessage(Handle(), TVM_ENDEDITLABELNOW, Cancel ? 1 : 0, 0);
}

TRect TTreeNode::DisplayRect(bool TextOnly) const {
  RECT r{};
  HTREEITEM id = FItemId;
  std::memcpy(&r, &id, sizeof id);
  if (!Handle() || !SendMessage(Handle(), TVM_GETITEMRECT, TextOnly ? 1 : 0, reinterpret_cast<LPARAM>(&r))) return TRect{0, 0, 0, 0};
  return TRect{r.left, r.top, r.right, r.bottom};
}

// ---- TTreeNodes ---------------------------------------------------------------------------------

TTreeNode* TTreeNodes::GetNode(HTREEITEM ItemId) const {
  if (!ItemId || !FOwner->HandleAllocated()) return nullptr;
  TVITEM it{};
  it.mask = TVIF_PARAM;
  it.hItem = ItemId;
  if (!SendMessage(FOwner->Handle(), TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it))) return nullptr;
  return reinterpret_cast<TTreeNode*>(it.lParam);
}

TTreeNode* TTreeNodes::GetFirstNode() const {
  if (!FOwner->HandleAllocated()) return nullptr;
  return GetNode(reinterpret_cast<HTREEITEM>(SendMessage(FOwner->Handle(), TVM_GETNEXTITEM, TVGN_ROOT, 0)));
}

Integer TTreeNodes::Count() const {
  return FOwner->HandleAllocated() ? static_cast<Integer>(SendMessage(FOwner->Handle(), TVM_GETCOUNT, 0, 0)) : 0;
}

TTreeNode* TTreeNodes::Item(Integer Index) const {
  TTreeNode* n = GetFirstNode();
  while (n && Index-- > 0) n = n->GetNext();
  return n;
}

TTreeNode* TTreeNodes::InsertNode(TTreeNode* Parent, HTREEITEM After, const String& S, void* Ptr) {
  HWND h = FOwner->Handle();
  auto* node = new TTreeNode(this);
  node->FData = Ptr;
  TVINSERTSTRUCT is{};
  is.hParent = Parent ? Parent->ItemId() : TVI_ROOT;
  is.hInsertAfter = After;
  is.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  is.item.pszText = const_cast<char*>(S.c_str());
  is.item.lParam = reinterpret_cast<LPARAM>(node);
  is.item.iImage = is.item.iSelectedImage = -1;
  node->FItemId = reinterpret_cast<HTREEITEM>(SendMessage(h, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&is)));
  if (!node->FItemId) {
    node->FDeleting = true;
    delete node;
    return nullptr;
  }
  if (Parent) Parent->SetHasChildren(true);
  return node;
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const String& S, void* Ptr) {
  return InsertNode(Sibling ? Sibling->Parent() : nullptr, TVI_LAST, S, Ptr);
}
TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const String& S, void* Ptr) {
  return InsertNode(Parent, TVI_LAST, S, Ptr);
}
TTreeNode* TTreeNodes::AddChildObjectFirst(TTreeNode* Parent, const String& S, void* Ptr) {
  return InsertNode(Parent, TVI_FIRST, S, Ptr);
}

void TTreeNodes::Delete(TTreeNode* Node) { delete Node; }

void TTreeNodes::Clear() {
  if (FOwner->HandleAllocated()) SendMessage(FOwner->Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

void TTreeNodes::BeginUpdate() {
  if (FUpdateCount++ == 0 && FOwner->HandleAllocated()) SendMessage(FOwner->Handle(), WM_SETREDRAW, FALSE, 0);
}

void TTreeNodes::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FOwner->HandleAllocated()) {
    SendMessage(FOwner->Handle(), WM_SETREDRAW, TRUE, 0);
    FOwner->Invalidate();
  }
}

// ---- TCustomTreeView ----------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TCustomTreeView) {
  c.Property("ShowButtons", &TCustomTreeView::ShowButtons, &TCustomTreeView::SetShowButtons).Default(true);
  c.Property("ShowLines", &TCustomTreeView::ShowLines, &TCustomTreeView::SetShowLines).Default(true);
  c.Property("ShowRoot", &TCustomTreeView::ShowRoot, &TCustomTreeView::SetShowRoot).Default(true);
  c.Property("ReadOnly", &TCustomTreeView::ReadOnly, &TCustomTreeView::SetReadOnly).Default(false);
  c.Property("HideSelection", &TCustomTreeView::HideSelection, &TCustomTreeView::SetHideSelection).Default(true);
  c.Property("RightClickSelect", &TCustomTreeView::RightClickSelect, &TCustomTreeView::SetRightClickSelect).Default(false);
  c.Property("AutoExpand", &TCustomTreeView::AutoExpand, &TCustomTreeView::SetAutoExpand).Default(false);
  c.Property("Indent", &TCustomTreeView::Indent, &TCustomTreeView::SetIndent);
}
VC_IMPLEMENT_CLASS(TTreeView) {}

TCustomTreeView::TCustomTreeView(TComponent* AOwner) : TWinControl(AOwner), FTreeNodes(std::make_unique<TTreeNodes>(this)) {
  RegisterTreeViewClass();
  SetBounds(Left(), Top(), 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

TCustomTreeView::~TCustomTreeView() {
  if (HandleAllocated()) FTreeNodes->Clear();
}

void TCustomTreeView::SetStyleFlag(bool& Field, bool Value) {
  if (Field == Value) return;
  Field = Value;
  if (!HandleAllocated()) return;
  TCreateParams p{};
  CreateParams(p);
  SetWindowLongPtr(Handle(), GWL_STYLE, static_cast<LONG_PTR>(p.Style));
  Invalidate();
}

void TCustomTreeView::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_TREEVIEW);
  Params.Style |= TVS_DISABLEDRAGDROP;
  if (FShowButtons) Params.Style |= TVS_HASBUTTONS;
  if (FShowLines) Params.Style |= TVS_HASLINES;
  if (FShowRoot) Params.Style |= TVS_LINESATROOT;
  if (!FReadOnly) Params.Style |= TVS_EDITLABELS;
  if (!FHideSelection) Params.Style |= TVS_SHOWSELALWAYS;
  if (!FToolTips) Params.Style |= TVS_NOTOOLTIPS;
  if (FHotTrack) Params.Style |= TVS_TRACKSELECT;
  if (FAutoExpand) Params.Style |= TVS_SINGLEEXPAND;
  Params.ExStyle |= WS_EX_CLIENTEDGE;
  Params.Style |= WS_VSCROLL | WS_HSCROLL;
}

void TCustomTreeView::CreateWnd() {
  TWinControl::CreateWnd();
  SendMessage(WndHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
  SendMessage(WndHandle(), TVM_SETINDENT, static_cast<WPARAM>(FIndent), 0);
  if (FImages) SendMessage(WndHandle(), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(FImages->Handle()));
  if (FStateImages) SendMessage(WndHandle(), TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(FStateImages->Handle()));
  if (FSaved.empty()) return;
  // the nodes of the window this one replaces
  std::vector<TTreeNode*> parents;
  std::vector<TTreeNode*> made;
  for (auto& s : FSaved) {
    parents.resize(static_cast<size_t>(s.Level));
    TTreeNode* n = FTreeNodes->AddChildObject(parents.empty() ? nullptr : parents.back(), s.Text, s.Data);
    if (!n) break;
    n->SetImageIndex(s.Image);
    n->SetSelectedIndex(s.Selected);
    n->SetOverlayIndex(s.Overlay);
    n->SetHasChildren(s.HasChildren);
    n->SetCut(s.Cut);
    parents.push_back(n);
    made.push_back(n);
  }
  for (size_t i = 0; i < made.size() && i < FSaved.size(); ++i)
    if (FSaved[i].Expanded) made[i]->Expand(false);
  if (FSavedSelected >= 0 && FSavedSelected < static_cast<Integer>(made.size())) SetSelected(made[static_cast<size_t>(FSavedSelected)]);
  FSaved.clear();
  FSavedSelected = -1;
}

void TCustomTreeView::DestroyWnd() {
  FSaved.clear();
  FSavedSelected = -1;
  if (HandleAllocated() && FCreateWndRestores) {
    TTreeNode* sel = Selected();
    Integer i = 0;
    for (TTreeNode* n = FTreeNodes->GetFirstNode(); n; n = n->GetNext(), ++i) {
      FSaved.push_back({n->Level(), n->Text(), n->Data(), n->ImageIndex(), n->SelectedIndex(), n->OverlayIndex(),
                        n->HasChildren(), n->Expanded(), n->Cut()});
      if (n == sel) FSavedSelected = i;
    }
  }
  // the saved nodes keep their data: freeing the items tells nobody
  FSavingNodes = FCreateWndRestores;
  if (HandleAllocated()) FTreeNodes->Clear();
  FSavingNodes = false;
  TWinControl::DestroyWnd();
}

TTreeNode* TCustomTreeView::Selected() const {
  if (!HandleAllocated()) return nullptr;
  return FTreeNodes->GetNode(reinterpret_cast<HTREEITEM>(SendMessage(WndHandle(), TVM_GETNEXTITEM, TVGN_CARET, 0)));
}

void TCustomTreeView::SetSelected(TTreeNode* Value) {
  if (HandleAllocated()) SendMessage(WndHandle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Value ? Value->ItemId() : nullptr));
}

TTreeNode* TCustomTreeView::TopItem() const {
  if (!HandleAllocated()) return nullptr;
  return FTreeNodes->GetNode(reinterpret_cast<HTREEITEM>(SendMessage(WndHandle(), TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)));
}

void TCustomTreeView::SetTopItem(TTreeNode* Value) {
  if (HandleAllocated() && Value) SendMessage(WndHandle(), TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(Value->ItemId()));
}

TTreeNode* TCustomTreeView::DropTarget() const {
  if (!HandleAllocated()) return nullptr;
  return FTreeNodes->GetNode(reinterpret_cast<HTREEITEM>(SendMessage(WndHandle(), TVM_GETNEXTITEM, TVGN_DROPHILITE, 0)));
}

void TCustomTreeView::SetDropTarget(TTreeNode* Value) {
  if (HandleAllocated()) SendMessage(WndHandle(), TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(Value ? Value->ItemId() : nullptr));
}

TTreeNode* TCustomTreeView::GetNodeAt(Integer X, Integer Y) const {
  if (!HandleAllocated()) return nullptr;
  TVHITTESTINFO hi{{X, Y}, 0, nullptr};
  SendMessage(WndHandle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi));
  return (hi.flags & (TVHT_ONITEM | TVHT_ONITEMBUTTON | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT)) ? FTreeNodes->GetNode(hi.hItem) : nullptr;
}

UINT TCustomTreeView::GetHitTestInfoAt(Integer X, Integer Y) const {
  if (!HandleAllocated()) return TVHT_NOWHERE;
  TVHITTESTINFO hi{{X, Y}, 0, nullptr};
  SendMessage(WndHandle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi));
  return hi.flags;
}

bool TCustomTreeView::IsEditing() const {
  return HandleAllocated() && SendMessage(WndHandle(), TVM_GETEDITCONTROL, 0, 0) != 0;
}

void TCustomTreeView::SetImages(TCustomImageList* Value) {
  FImages = Value;
  if (HandleAllocated())
    SendMessage(WndHandle(), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(Value ? Value->Handle() : nullptr));
}

void TCustomTreeView::SetStateImages(TCustomImageList* Value) {
  FStateImages = Value;
  if (HandleAllocated())
    SendMessage(WndHandle(), TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(Value ? Value->Handle() : nullptr));
}

Integer TCustomTreeView::Indent() const {
  return HandleAllocated() ? static_cast<Integer>(SendMessage(WndHandle(), TVM_GETINDENT, 0, 0)) : FIndent;
}

void TCustomTreeView::SetIndent(Integer Value) {
  FIndent = Value;
  if (HandleAllocated()) SendMessage(WndHandle(), TVM_SETINDENT, static_cast<WPARAM>(Value), 0);
}

bool TCustomTreeView::CanExpand(TTreeNode* Node) {
  bool allow = true;
  if (OnExpanding.Assigned()) OnExpanding(this, Node, allow);
  return allow;
}
void TCustomTreeView::Expand(TTreeNode* Node) {
  if (OnExpanded.Assigned()) OnExpanded(this, Node);
}
bool TCustomTreeView::CanCollapse(TTreeNode* Node) {
  bool allow = true;
  if (OnCollapsing.Assigned()) OnCollapsing(this, Node, allow);
  return allow;
}
void TCustomTreeView::Collapse(TTreeNode* Node) {
  if (OnCollapsed.Assigned()) OnCollapsed(this, Node);
}
bool TCustomTreeView::CanChange(TTreeNode* Node) {
  bool allow = true;
  if (OnChanging.Assigned()) OnChanging(this, Node, allow);
  return allow;
}
void TCustomTreeView::Change(TTreeNode* Node) {
  if (OnChange.Assigned()) OnChange(this, Node);
}
bool TCustomTreeView::CanEdit(TTreeNode* Node) {
  bool allow = true;
  if (OnEditing.Assigned()) OnEditing(this, Node, allow);
  return allow;
}
void TCustomTreeView::Edit(const TVITEM& Item) {
  TTreeNode* node = FTreeNodes->GetNode(Item.hItem);
  if (!node || !Item.pszText) return;
  String s = Item.pszText;
  if (OnEdited.Assigned()) OnEdited(this, node, s);
  node->SetText(s);
}
void TCustomTreeView::Delete(TTreeNode* Node) {
  if (OnDeletion.Assigned()) OnDeletion(this, Node);
}

void TCustomTreeView::CNNotify(TMessage& Message) {
  auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
  auto* tv = reinterpret_cast<NMTREEVIEW*>(Message.LParam);
  switch (hdr->code) {
    case TVN_SELCHANGING:
      Message.Result = CanChange(FTreeNodes->GetNode(tv->itemNew.hItem)) ? 0 : 1;
      return;
    case TVN_SELCHANGED: Change(FTreeNodes->GetNode(tv->itemNew.hItem)); return;
    case TVN_ITEMEXPANDING: {
      TTreeNode* n = FTreeNodes->GetNode(tv->itemNew.hItem);
      bool allow = (tv->action & 0x3) == TVE_EXPAND ? CanExpand(n) : CanCollapse(n);
      Message.Result = allow ? 0 : 1;
      return;
    }
    case TVN_ITEMEXPANDED: {
      TTreeNode* n = FTreeNodes->GetNode(tv->itemNew.hItem);
      if ((tv->action & 0x3) == TVE_EXPAND) Expand(n);
      else Collapse(n);
      return;
    }
    case TVN_BEGINLABELEDIT: {
      auto* di = reinterpret_cast<NMTVDISPINFO*>(Message.LParam);
      Message.Result = CanEdit(FTreeNodes->GetNode(di->item.hItem)) ? 0 : 1;
      return;
    }
    case TVN_ENDLABELEDIT: {
      auto* di = reinterpret_cast<NMTVDISPINFO*>(Message.LParam);
      Edit(di->item);
      Message.Result = 0;  // the text is set by Edit
      return;
    }
    case TVN_DELETEITEM: {
      auto* node = reinterpret_cast<TTreeNode*>(tv->itemOld.lParam);
      if (!node) return;
      if (!FSavingNodes) Delete(node);
      if (!node->FDeleting) {
        node->FDeleting = true;
        delete node;
      } else {
        node->FItemId = nullptr;
      }
      return;
    }
    case NM_RCLICK:
      if (FRightClickSelect) {
        POINT p{};
        GetCursorPos(&p);
        ::ScreenToClient(Handle(), &p);
        if (TTreeNode* n = GetNodeAt(p.x, p.y)) SetSelected(n);
      }
      Message.Result = 0;
      return;
    default: return;
  }
}

void TCustomTreeView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: CNNotify(Message); return;
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      if (HandleAllocated()) SendMessage(WndHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), TRUE);
      return;
    default: inherited::Dispatch(Message);
  }
}
