// The tree view and the list view of the class library over the platform's windows.
#include "ComCtrls.h"
#include "Forms.h"
#include "StdCtl.h"
#include "Streaming.h"
#include "SysUtils.h"

#include <algorithm>
#include <cstring>
#include <functional>

// ---- TTreeNode ----------------------------------------------------------------------------------

TTreeNode::TTreeNode(TTreeNodes* AOwner) : FOwner(AOwner) {}

TTreeNode::~TTreeNode() {
  // deleted by the program: the window deletes the item (and tells about the children first)
  if (!FDeleting && FItemId && Handle()) {
    // Set before the message goes out: the window answers it with TVN_DELETEITEM for this same
    // node, and CNNotify then only clears FItemId instead of deleting the node a second time.
    // Child nodes are not marked yet, so the same notice does delete them.
    FDeleting = true;
    SendMessage(Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(FItemId));
  }
}

TCustomTreeView* TTreeNode::TreeView() const { return FOwner->Owner(); }
// Null stands for a tree without a window. The methods below test for it before they send a
// message, so asking a node something does not need a window.
HWND TTreeNode::Handle() const { return TreeView()->HandleAllocated() ? TreeView()->Handle() : nullptr; }

// The text lives in the window, not in the node. The buffer holds 1023 characters and the
// terminator, so a longer text comes back cut; without a window the answer is empty.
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
  // A new text can change the node's place among its siblings, so a tree sorted by text sorts that
  // one level again. A node whose item is not inserted yet has no place to correct.
  if (FItemId && TreeView()->SortsBy(true)) TreeView()->SortSiblingsOf(this);
}

void TTreeNode::SetData(void* Value) {
  FData = Value;
  // SortsBy(false) is true only with an OnCompare handler, since the tree itself has no way to
  // compare the data pointers.
  if (FItemId && TreeView()->SortsBy(false)) TreeView()->SortSiblingsOf(this);
}

// The window keeps asking the tree for the images (TVN_GETDISPINFO); a new index only redraws,
// unless the tree is answering that question right now.
void TTreeNode::SetImageIndex(Integer Value) {
  FImageIndex = Value;
  RedrawImages();
}

void TTreeNode::SetSelectedIndex(Integer Value) {
  FSelectedIndex = Value;
  RedrawImages();
}

// Hands the window I_IMAGECALLBACK again rather than a number, so it drops what it shows and asks
// through TVN_GETDISPINFO. While FAskingImages is above zero the call comes from a handler
// answering that very question; a message from there would start the next question before this one
// is answered.
void TTreeNode::RedrawImages() {
  if (!Handle() || TreeView()->FAskingImages > 0) return;
  TVITEM it{};
  it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  it.hItem = FItemId;
  it.iImage = it.iSelectedImage = I_IMAGECALLBACK;
  SendMessage(Handle(), TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
}

void TTreeNode::SetOverlayIndex(Integer Value) {
  FOverlayIndex = Value;
  TVITEM it{};
  it.mask = TVIF_STATE;
  it.hItem = FItemId;
  it.stateMask = TVIS_OVERLAYMASK;
  // Overlay masks count from one and zero means no overlay: index 0 becomes mask 1, state bits
  // 0x100, and -1 clears the bits. The state mask limits the change to the overlay bits, so
  // selection and expansion stay as they are.
  it.state = Value >= 0 ? INDEXTOOVERLAYMASK(Value + 1) : 0;
  if (Handle()) SendMessage(Handle(), TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
}

void TTreeNode::SetStateIndex(Integer Value) {
  // Negative values are stored as -1. The index goes into the state bits without adding one,
  // unlike the overlay: 2 gives 0x2000, while 0 gives no bits and so shows no state image.
  FStateIndex = Value < 0 ? -1 : Value;
  TVITEM it{};
  it.mask = TVIF_STATE;
  it.hItem = FItemId;
  it.stateMask = TVIS_STATEIMAGEMASK;
  it.state = FStateIndex >= 0 ? INDEXTOSTATEIMAGEMASK(FStateIndex) : 0;
  if (Handle()) SendMessage(Handle(), TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
}

// Answers the window's flag, which need not agree with the children that exist: SetHasChildren can
// raise it on a node that has none.
bool TTreeNode::HasChildren() const {
  TVITEM it{};
  it.mask = TVIF_CHILDREN;
  it.hItem = FItemId;
  if (Handle()) SendMessage(Handle(), TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
  return it.cChildren != 0;
}

// Makes no children, it only sets the flag that decides about the expand button. A node whose
// children are added when it opens can so show a button beforehand. InsertNode raises the flag on
// a parent by itself.
void TTreeNode::SetHasChildren(bool Value) {
  TVITEM it{};
  it.mask = TVIF_CHILDREN;
  it.hItem = FItemId;
  it.cChildren = Value ? 1 : 0;
  if (Handle()) SendMessage(Handle(), TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
}

bool TTreeNode::GetState(UINT state) const {
  // With several bits in state, one of them being set is enough for true.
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
// Clearing works only on the node that holds the mark, so setting false on one node does not take
// the mark from another.
void TTreeNode::SetDropTarget(bool Value) {
  if (Value) TreeView()->SetDropTarget(this);
  else if (DropTarget()) TreeView()->SetDropTarget(nullptr);
}

bool TTreeNode::Selected() const { return TreeView()->Selected() == this; }
// As with the drop target, false removes the selection only when this node has it; another node's
// selection stays.
void TTreeNode::SetSelected(bool Value) {
  if (Value) TreeView()->SetSelected(this);
  else if (Selected()) TreeView()->SetSelected(nullptr);
}

void TTreeNode::SetExpanded(bool Value) {
  if (Value) Expand(false);
  else Collapse(false);
}

// The node opens before its children are walked, so children that a handler adds while it opens
// are opened too.
void TTreeNode::Expand(bool Recurse) {
  if (Handle()) SendMessage(Handle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(FItemId));
  if (Recurse)
    for (TTreeNode* c = getFirstChild(); c; c = c->getNextSibling()) c->Expand(true);
}

// Works from the inside out: the children close first, this node last, the reverse of Expand.
void TTreeNode::Collapse(bool Recurse) {
  if (Recurse)
    for (TTreeNode* c = getFirstChild(); c; c = c->getNextSibling()) c->Collapse(true);
  if (Handle()) SendMessage(Handle(), TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(FItemId));
}

// The relations between nodes are not stored here. The window knows the tree; this asks it for the
// related item by a TVGN_ code and has GetNode turn the handle into a node. No such relative, or
// no window, gives null.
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

// The window has no direct answer for the last child, so the siblings are walked to the end; the
// cost grows with the number of children.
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

// Index counts from zero in sibling order. An index past the last child runs the walk out and
// gives null. Each call starts at the first child, so a loop over the children is cheaper with
// getNextSibling.
TTreeNode* TTreeNode::Item(Integer Index) const {
  TTreeNode* c = getFirstChild();
  while (c && Index-- > 0) c = c->getNextSibling();
  return c;
}

// The place among the siblings is the number of siblings before the node, so the first has 0.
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

// Walks the tree in reading order: first child, else next sibling, else the next sibling of the
// nearest ancestor that has one. With A holding B and followed by C, A leads to B, and B, having
// neither child nor sibling, climbs to A and leads to C. After the last node comes null.
TTreeNode* TTreeNode::GetNext() const {
  if (TTreeNode* c = getFirstChild()) return c;
  for (const TTreeNode* n = this; n; n = n->Parent())
    if (TTreeNode* s = n->getNextSibling()) return s;
  return nullptr;
}

// Counts the steps of GetNext from the first node, so the index is the place in reading order with
// closed branches included. TTreeNodes::Item is the inverse and counts in the same way.
Integer TTreeNode::AbsoluteIndex() const {
  Integer i = 0;
  for (TTreeNode* n = FOwner->GetFirstNode(); n && n != this; n = n->GetNext()) ++i;
  return i;
}

// Tells whether the ancestors are open, not whether the node is scrolled into view. A node at the
// root has no ancestors and so is visible.
bool TTreeNode::IsVisible() const {
  for (TTreeNode* p = Parent(); p; p = p->Parent())
    if (!p->Expanded()) return false;
  return true;
}

// The object is gone when this returns, and pointers to it and to the nodes below it are no longer
// valid.
void TTreeNode::Delete() { delete this; }

// Asks for the first child afresh each time, because deleting a node takes its item and the whole
// branch under it out of the window. Holding on to the next sibling is therefore not needed.
void TTreeNode::DeleteChildren() {
  while (TTreeNode* c = getFirstChild()) delete c;
}

bool TTreeNode::AlphaSort(bool ARecurse) { return CustomSort(nullptr, 0, ARecurse); }

bool TTreeNode::CustomSort(TTVCompare SortProc, LPARAM Data, bool ARecurse) {
  if (!Handle()) return false;
  // The window calls the comparison with the lParam of two items, which InsertNode set to the node
  // pointers; a SortProc of the program therefore receives TTreeNode pointers. Data is passed
  // through unchanged.
  TVSORTCB cb{FItemId, SortProc ? SortProc : &TCustomTreeView::DefaultSort, Data};
  return SendMessage(Handle(), TVM_SORTCHILDRENCB, ARecurse, reinterpret_cast<LPARAM>(&cb)) != 0;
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
  // TVM_GETITEMRECT reads the item handle from the start of the very rectangle it then fills. The
  // bytes are copied in because a handle may be wider than the left field alone: eight bytes cover
  // left and top.
  std::memcpy(&r, &id, sizeof id);
  if (!Handle() || !SendMessage(Handle(), TVM_GETITEMRECT, TextOnly ? 1 : 0, reinterpret_cast<LPARAM>(&r))) return TRect{0, 0, 0, 0};
  return TRect{r.left, r.top, r.right, r.bottom};
}

// ---- TTreeNodes ---------------------------------------------------------------------------------

TTreeNode* TTreeNodes::GetNode(HTREEITEM ItemId) const {
  // The way from a window item back to its node: the item's lParam holds the pointer stored by
  // InsertNode. A null handle, a tree without a window or a failed query gives null, so callers
  // can pass on the window's answers untested.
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

// Counts in reading order through GetNext from the first node, so a loop by index over a large
// tree walks it again and again. Past the end it gives null.
TTreeNode* TTreeNodes::Item(Integer Index) const {
  TTreeNode* n = GetFirstNode();
  while (n && Index-- > 0) n = n->GetNext();
  return n;
}

// The one place where nodes are made. The window owns the item and the item points to the node;
// the node in turn keeps the item handle. After null as Parent the node stands at the root, and
// After is TVI_FIRST, TVI_LAST or an item to follow.
TTreeNode* TTreeNodes::InsertNode(TTreeNode* Parent, HTREEITEM After, const String& S, void* Ptr) {
  HWND h = FOwner->Handle();
  auto* node = new TTreeNode(this);
  node->FData = Ptr;
  TVINSERTSTRUCT is{};
  is.hParent = Parent ? Parent->ItemId() : TVI_ROOT;
  is.hInsertAfter = After;
  is.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  is.item.pszText = const_cast<char*>(S.c_str());
  // The pointer goes in with the item, while FItemId is known only when the message returns. A
  // notice sent during the insertion can thus meet a node whose FItemId is still null.
  is.item.lParam = reinterpret_cast<LPARAM>(node);
  // The images are asked for when the item is drawn, so a handler can choose them late and the
  // window keeps no number of its own.
  is.item.iImage = is.item.iSelectedImage = I_IMAGECALLBACK;
  node->FItemId = reinterpret_cast<HTREEITEM>(SendMessage(h, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&is)));
  if (!node->FItemId) {
    // No item was made, so the destructor has nothing to delete in the window.
    node->FDeleting = true;
    delete node;
    return nullptr;
  }
  if (Parent) Parent->SetHasChildren(true);
  // Added nodes go to the place asked for first and are then sorted into their level, so in a
  // sorted tree After has no lasting effect.
  if (FOwner->SortsBy(true) || FOwner->SortsBy(false)) {
    // while updating, the whole tree is sorted once at the end
    if (Updating())
      FSortPending = true;
    else
      FOwner->SortSiblingsOf(node);
  }
  return node;
}

// Adds at the end of the level on which Sibling stands, not directly behind it. A null Sibling
// means the root level.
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

// Deletes the items through the window, which sends TVN_DELETEITEM for each; CNNotify frees the
// nodes from there. Without a window there are no nodes, and the entries kept in FSaved are not
// touched.
void TTreeNodes::Clear() {
  if (FOwner->HandleAllocated()) SendMessage(FOwner->Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

void TTreeNodes::BeginUpdate() {
  // Calls may be nested: only the first stops the drawing and only the matching last EndUpdate
  // starts it again.
  if (FUpdateCount++ == 0 && FOwner->HandleAllocated()) SendMessage(FOwner->Handle(), WM_SETREDRAW, FALSE, 0);
}

void TTreeNodes::EndUpdate() {
  // A call without a matching BeginUpdate is ignored, so the count does not fall below zero.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FOwner->HandleAllocated()) {
    // The sort runs while drawing is still off, so the unsorted order is not painted. It covers
    // the whole tree, as nodes may have been added at several levels during the update.
    if (FSortPending) FOwner->AlphaSort(true);
    FSortPending = false;
    SendMessage(FOwner->Handle(), WM_SETREDRAW, TRUE, 0);
    FOwner->Invalidate();
  }
}

void TTreeNodes::DefineProperties(TFiler& Filer) {
  TPersistent::DefineProperties(Filer);
  // The nodes are written under the name Data, and only when there are some: in the window, or
  // kept in FSaved while there is none. Count() answers 0 without a window, hence the second test.
  Filer.DefineProperty(
      "Data", [this](TReader& r) { ReadNodes(r); }, [this](TWriter& w) { WriteNodes(w); },
      Count() > 0 || (!FOwner->HandleAllocated() && !FOwner->FSaved.empty()));
}

// Each node: its text, image, selected image, state image and overlay indexes, its number of
// children, then the children.
void TTreeNodes::WriteNodes(TWriter& Writer) {
  if (!FOwner->HandleAllocated()) {
    // The nodes kept for a window not made yet.
    const auto& saved = FOwner->FSaved;
    Writer.WriteListBegin();
    for (size_t i = 0; i < saved.size(); ++i) {
      const auto& n = saved[i];
      Integer count = 0;
      // FSaved is a flat list in reading order, so a node's branch is the run of deeper entries
      // right behind it, and its children are those exactly one level down. For the levels 0, 1,
      // 2, 1, 0 the first entry counts the second and fourth and stops at the fifth: two children.
      for (size_t j = i + 1; j < saved.size() && saved[j].Level > n.Level; ++j) count += saved[j].Level == n.Level + 1;
      Writer.WriteString(n.Text);
      Writer.WriteInteger(n.Image);
      Writer.WriteInteger(n.Selected);
      Writer.WriteInteger(n.State);
      Writer.WriteInteger(n.Overlay);
      Writer.WriteInteger(count);
    }
    Writer.WriteListEnd();
    return;
  }
  // The child count goes out just before the children, as that is how ReadNodes knows how many
  // calls of itself to make; the two must stay in step field by field.
  std::function<void(TTreeNode*)> write = [&](TTreeNode* n) {
    Writer.WriteString(n->Text());
    Writer.WriteInteger(n->ImageIndex());
    Writer.WriteInteger(n->SelectedIndex());
    Writer.WriteInteger(n->StateIndex());
    Writer.WriteInteger(n->OverlayIndex());
    Writer.WriteInteger(n->Count());
    for (TTreeNode* c = n->getFirstChild(); c; c = c->getNextSibling()) write(c);
  };
  Writer.WriteListBegin();
  for (TTreeNode* n = GetFirstNode(); n; n = n->getNextSibling()) write(n);
  Writer.WriteListEnd();
}

void TTreeNodes::ReadNodes(TReader& Reader) {
  if (!FOwner->HandleAllocated()) {
    // Kept for the window, which makes them when it is made: reading makes no window.
    std::vector<TCustomTreeView::TSavedNode> saved;
    std::function<void(Integer)> keep = [&](Integer level) {
      // The text is the first field in the stream and is read while the entry is built. The stream
      // holds neither data pointers nor the expanded and cut marks, so these start as null and
      // false.
      TCustomTreeView::TSavedNode n{level, Reader.ReadString(), nullptr, -1, -1, -1, -1, false, false, false};
      n.Image = Reader.ReadInteger();
      n.Selected = Reader.ReadInteger();
      n.State = Reader.ReadInteger();
      n.Overlay = Reader.ReadInteger();
      Integer count = Reader.ReadInteger();
      // Lets CreateWnd give the node its button.
      n.HasChildren = count > 0;
      saved.push_back(n);
      // The children follow their parent directly, which leaves the list in the reading order that
      // CreateWnd and WriteNodes rely on.
      for (Integer i = 0; i < count; ++i) keep(level + 1);
    };
    Reader.ReadListBegin();
    while (!Reader.EndOfList()) keep(0);
    Reader.ReadListEnd();
    // Replaced only after the list was read to its end: a read that throws leaves the nodes kept
    // before.
    FOwner->FSaved = std::move(saved);
    FOwner->FSavedSelected = -1;
    return;
  }
  std::function<void(TTreeNode*)> read = [&](TTreeNode* parent) {
    TTreeNode* n = AddChild(parent, Reader.ReadString());
    Integer image = Reader.ReadInteger(), selected = Reader.ReadInteger();
    Integer state = Reader.ReadInteger(), overlay = Reader.ReadInteger();
    Integer count = Reader.ReadInteger();
    // The numbers are read before this test, so the stream stays in step even when the window
    // refused the node.
    if (n) {
      n->SetImageIndex(image);
      n->SetSelectedIndex(selected);
      n->SetStateIndex(state);
      n->SetOverlayIndex(overlay);
    }
    for (Integer i = 0; i < count; ++i) read(n);
  };
  Reader.ReadListBegin();
  // Holds back drawing and sorting until the nodes are in. Each way out, the exception included,
  // passes through EndUpdate once, as a count left standing would keep the tree from drawing.
  BeginUpdate();
  try {
    Clear();
    while (!Reader.EndOfList()) read(nullptr);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  Reader.ReadListEnd();
}

// ---- TCustomTreeView ----------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TCustomTreeView) {
  // A Default is the value a form leaves out when it is written, so it has to agree with what a
  // new tree starts with. Indent has none.
  c.Property("ShowButtons", &TCustomTreeView::ShowButtons, &TCustomTreeView::SetShowButtons).Default(true);
  c.Property("ShowLines", &TCustomTreeView::ShowLines, &TCustomTreeView::SetShowLines).Default(true);
  c.Property("ShowRoot", &TCustomTreeView::ShowRoot, &TCustomTreeView::SetShowRoot).Default(true);
  c.Property("ReadOnly", &TCustomTreeView::ReadOnly, &TCustomTreeView::SetReadOnly).Default(false);
  c.Property("HideSelection", &TCustomTreeView::HideSelection, &TCustomTreeView::SetHideSelection).Default(true);
  c.Property("RightClickSelect", &TCustomTreeView::RightClickSelect, &TCustomTreeView::SetRightClickSelect).Default(false);
  c.Property("AutoExpand", &TCustomTreeView::AutoExpand, &TCustomTreeView::SetAutoExpand).Default(false);
  c.Property("Indent", &TCustomTreeView::Indent, &TCustomTreeView::SetIndent);
}
VC_IMPLEMENT_CLASS(TTreeView) {
  c.Property("Items", &TTreeView::Items);
  c.Property("SortType", &TTreeView::SortType, &TTreeView::SetSortType).Default(stNone);
}

TCustomTreeView::TCustomTreeView(TComponent* AOwner) : TWinControl(AOwner), FTreeNodes(std::make_unique<TTreeNodes>(this)) {
  // The window class must be known before the first window is made from it in CreateWnd.
  RegisterTreeViewClass();
  SetBounds(Left(), Top(), 121, 97);
  SetTabStop(true);
  // Switched off so that the tree keeps its own window colour instead of following its parent's.
  SetParentColor(false);
  SetColor(clWindow);
}

TCustomTreeView::~TCustomTreeView() {
  // Done here and not left to the base class: the notices that free the nodes arrive at CNNotify,
  // which needs this class and its FTreeNodes still alive. Once this destructor has finished, the
  // notices would no longer reach it.
  if (HandleAllocated()) FTreeNodes->Clear();
}

void TCustomTreeView::SetDragMode(TDragMode Value) {
  if (Value == DragMode()) return;
  TWinControl::SetDragMode(Value);
  // CreateParams turns the drag mode into a window style, so a living window has to be given its
  // style again.
  ApplyStyle();
}

// Brings a living window in line with the fields without making it anew: the style is built by
// CreateParams, as for a new window, and three bits are taken from the window instead.
void TCustomTreeView::ApplyStyle() {
  if (!HandleAllocated()) return;
  TCreateParams p{};
  CreateParams(p);
  // the window keeps being shown, and keeps the scroll bars it shows
  const LONG_PTR kept = WS_VISIBLE | WS_VSCROLL | WS_HSCROLL;
  // CreateParams asks for both scroll bars each time. If the window has taken its vertical bar
  // away because the nodes fit, WS_VSCROLL is off in the present style and stays off in the new
  // one.
  LONG_PTR style = (static_cast<LONG_PTR>(p.Style) & ~kept) | (GetWindowLongPtr(Handle(), GWL_STYLE) & kept);
  SetWindowLongPtr(Handle(), GWL_STYLE, style);
  Invalidate();
}

void TCustomTreeView::WndProc(TMessage& Message) {
  // an automatic drag starts when the platform tree reports one, so a press still selects and
  // a click still clicks
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && DragMode() == dmAutomatic &&
      !Dragging()) {
    // Goes straight to the message handlers, past what TWinControl::WndProc does with a press in
    // automatic drag mode. The drag then begins at TVN_BEGINDRAG in CNNotify.
    Dispatch(Message);
    return;
  }
  TWinControl::WndProc(Message);
}

// Field is a reference to one of the tree's own flags. It must be written before ApplyStyle, which
// reads the flags through CreateParams.
void TCustomTreeView::SetStyleFlag(bool& Field, bool Value) {
  if (Field == Value) return;
  Field = Value;
  ApplyStyle();
}

// Serves both a new window and ApplyStyle, so it may depend on the fields alone. Several styles
// say the opposite of their field: ReadOnly, HideSelection and ToolTips set their bit when the
// field is false.
void TCustomTreeView::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_TREEVIEW);
  // the platform tree reports drags only to a tree that drags automatically
  if (DragMode() == dmManual) Params.Style |= TVS_DISABLEDRAGDROP;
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

// Gives the fresh window what a style cannot carry: font, indent and image lists. After that the
// nodes in FSaved are put in, whether they come from an earlier window or were read from a form
// before there was one.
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
    // The stack holds the ancestors of the next node; cutting it to the node's level leaves its
    // parent on top. For the levels 0, 1, 1 the third entry cuts the stack back to the first node,
    // which becomes the parent again. Level 0 empties it and means the root. This needs the
    // entries in reading order, with a level at most one deeper than the one before.
    parents.resize(static_cast<size_t>(s.Level));
    TTreeNode* n = FTreeNodes->AddChildObject(parents.empty() ? nullptr : parents.back(), s.Text, s.Data);
    // After a refused node the rest is dropped, since its children would have no parent. made is
    // then shorter than FSaved, which the two steps below allow for.
    if (!n) break;
    n->SetImageIndex(s.Image);
    n->SetSelectedIndex(s.Selected);
    n->SetOverlayIndex(s.Overlay);
    n->SetStateIndex(s.State);
    // Set from the saved flag, so a node that showed a button without having children keeps it.
    n->SetHasChildren(s.HasChildren);
    n->SetCut(s.Cut);
    parents.push_back(n);
    made.push_back(n);
  }
  // Opening waits until the nodes are in, as a node without children cannot be opened. made
  // follows the order of FSaved, not the order in the window, so the pairs match even when sorting
  // has moved nodes.
  for (size_t i = 0; i < made.size() && i < FSaved.size(); ++i)
    if (FSaved[i].Expanded) made[i]->Expand(false);
  if (FSavedSelected >= 0 && FSavedSelected < static_cast<Integer>(made.size())) SetSelected(made[static_cast<size_t>(FSavedSelected)]);
  FSaved.clear();
  FSavedSelected = -1;
}

// Runs before a window goes. When the window is to be replaced, the nodes are written to FSaved in
// reading order; in either case the items are then deleted while notices still reach the tree. The
// node objects do not survive: CreateWnd makes new ones, so a pointer kept across the change is no
// longer valid.
void TCustomTreeView::DestroyWnd() {
  FSaved.clear();
  FSavedSelected = -1;
  if (HandleAllocated() && FCreateWndRestores) {
    TTreeNode* sel = Selected();
    Integer i = 0;
    for (TTreeNode* n = FTreeNodes->GetFirstNode(); n; n = n->GetNext(), ++i) {
      FSaved.push_back({n->Level(), n->Text(), n->Data(), n->ImageIndex(), n->SelectedIndex(), n->OverlayIndex(),
                        n->StateIndex(), n->HasChildren(), n->Expanded(), n->Cut()});
      // The selection is remembered as a place in FSaved, because the node pointer is about to
      // become invalid.
      if (n == sel) FSavedSelected = i;
    }
  }
  // the saved nodes keep their data: freeing the items tells nobody
  FSavingNodes = FCreateWndRestores;
  if (HandleAllocated()) FTreeNodes->Clear();
  FSavingNodes = false;
  TWinControl::DestroyWnd();
}

// The caret item of the window is the selected node; nothing is remembered here, so without a
// window there is none.
TTreeNode* TCustomTreeView::Selected() const {
  if (!HandleAllocated()) return nullptr;
  return FTreeNodes->GetNode(reinterpret_cast<HTREEITEM>(SendMessage(WndHandle(), TVM_GETNEXTITEM, TVGN_CARET, 0)));
}

void TCustomTreeView::SetSelected(TTreeNode* Value) {
  // Null takes the selection away.
  if (HandleAllocated()) SendMessage(WndHandle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Value ? Value->ItemId() : nullptr));
}

TTreeNode* TCustomTreeView::TopItem() const {
  if (!HandleAllocated()) return nullptr;
  return FTreeNodes->GetNode(reinterpret_cast<HTREEITEM>(SendMessage(WndHandle(), TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)));
}

void TCustomTreeView::SetTopItem(TTreeNode* Value) {
  // Null is ignored here, as there is no such thing as scrolling to no node.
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
  // The whole row counts as the node: its label and icon, the button, the indent on the left and
  // the space to the right. Below the last row, or outside the window, the answer is null.
  return (hi.flags & (TVHT_ONITEM | TVHT_ONITEMBUTTON | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT)) ? FTreeNodes->GetNode(hi.hItem) : nullptr;
}

// The raw TVHT_ flags, for a caller who needs to know which part of a row was hit.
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
  // Kept besides being sent, because CreateWnd hands the list to the next window from this field.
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
  // The window has the last word on its indent, so its figure is preferred to the one that was
  // asked for.
  return HandleAllocated() ? static_cast<Integer>(SendMessage(WndHandle(), TVM_GETINDENT, 0, 0)) : FIndent;
}

void TCustomTreeView::SetIndent(Integer Value) {
  FIndent = Value;
  if (HandleAllocated()) SendMessage(WndHandle(), TVM_SETINDENT, static_cast<WPARAM>(Value), 0);
}

// Sorting by data counts only when OnCompare can do the comparing. With stBoth and no handler, the
// answer is true for text and false for data.
bool TCustomTreeView::SortsBy(bool ByText) const {
  if (ByText) return FSortType == stText || FSortType == stBoth;
  return (FSortType == stData || FSortType == stBoth) && OnCompare.Assigned();
}

void TCustomTreeView::SetSortType(TSortType Value) {
  if (FSortType == Value) return;
  FSortType = Value;
  // The whole tree is sorted at once when a kind of sorting is chosen. Going to stNone leaves the
  // nodes in the order they have.
  if (SortsBy(true) || SortsBy(false)) AlphaSort(true);
}

// The comparison used when the program gives none. An OnCompare handler takes over completely, for
// sorting by text as well; a handler that leaves the result alone says the nodes are equal.
// Otherwise the texts are compared, each fetched from the window for each comparison.
int TCustomTreeView::DefaultSort(LPARAM A, LPARAM B, LPARAM Data) {
  auto* n1 = reinterpret_cast<TTreeNode*>(A);
  auto* n2 = reinterpret_cast<TTreeNode*>(B);
  if (!n1 || !n2) return 0;
  TCustomTreeView* tree = n1->TreeView();
  if (tree->OnCompare.Assigned()) {
    Integer result = 0;
    tree->OnCompare(tree, n1, n2, static_cast<Integer>(Data), result);
    return result;
  }
  return AnsiCompareText(n1->Text(), n2->Text());
}

bool TCustomTreeView::AlphaSort(bool ARecurse) { return CustomSort(nullptr, 0, ARecurse); }

bool TCustomTreeView::CustomSort(TTVCompare SortProc, LPARAM Data, bool ARecurse) {
  if (!HandleAllocated()) return false;
  // TVI_ROOT sorts the top level; with ARecurse the levels below follow.
  TVSORTCB cb{TVI_ROOT, SortProc ? SortProc : &DefaultSort, Data};
  return SendMessage(WndHandle(), TVM_SORTCHILDRENCB, ARecurse, reinterpret_cast<LPARAM>(&cb)) != 0;
}

void TCustomTreeView::SortSiblingsOf(TTreeNode* Node) {
  // EndUpdate takes care of the order after an update, so single levels are not sorted in the
  // meantime.
  if (FTreeNodes->Updating()) return;
  // The level is sorted through the parent. A root node has none, so the tree sorts its top level
  // instead.
  if (TTreeNode* p = Node->Parent())
    p->AlphaSort(false);
  else
    AlphaSort(false);
}

// The handler answers by setting the node's ImageIndex, which CNNotify reads when this returns.
// Without a handler the index stored before is used.
void TCustomTreeView::GetImageIndex(TTreeNode* Node) {
  if (OnGetImageIndex.Assigned()) OnGetImageIndex(this, Node);
}

void TCustomTreeView::GetSelectedIndex(TTreeNode* Node) {
  if (OnGetSelectedIndex.Assigned()) OnGetSelectedIndex(this, Node);
}

// Asks before the node opens. As with the other Can methods, no handler means yes, and a handler
// refuses by clearing allow; CNNotify turns the answer into the notice's result.
bool TCustomTreeView::CanExpand(TTreeNode* Node) {
  bool allow = true;
  if (OnExpanding.Assigned()) OnExpanding(this, Node, allow);
  return allow;
}
// Reports that a node has opened; it opens nothing itself. Collapse is its counterpart, while the
// node's own Expand and Collapse do the work.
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
  // A null text means that the user gave up the edit, so the label stays as it was.
  if (!node || !Item.pszText) return;
  String s = Item.pszText;
  // The handler gets the text by reference and may change it; what it leaves in s is what the node
  // receives.
  if (OnEdited.Assigned()) OnEdited(this, node, s);
  node->SetText(s);
}
void TCustomTreeView::Delete(TTreeNode* Node) {
  if (OnDeletion.Assigned()) OnDeletion(this, Node);
}

// The tree's answers to its window's notices. For the notices that ask leave, a result of 1
// refuses and 0 permits. The nodes come from GetNode, or directly from the item's lParam where the
// notice brings it along.
void TCustomTreeView::CNNotify(TMessage& Message) {
  auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
  auto* tv = reinterpret_cast<NMTREEVIEW*>(Message.LParam);
  switch (hdr->code) {
    case TVN_SELCHANGING:
      Message.Result = CanChange(FTreeNodes->GetNode(tv->itemNew.hItem)) ? 0 : 1;
      return;
    case TVN_SELCHANGED: Change(FTreeNodes->GetNode(tv->itemNew.hItem)); return;
    case TVN_GETDISPINFO: {
      auto* di = reinterpret_cast<NMTVDISPINFO*>(Message.LParam);
      // Taken from the notice rather than through GetNode, which spares a message for each image
      // asked for. A node on its way out is not shown to handlers.
      auto* node = reinterpret_cast<TTreeNode*>(di->item.lParam);
      if (!node || node->FDeleting) return;
      ++FAskingImages;
      // Counts down when the block is left, also when a handler throws. A count that stayed above
      // zero would make RedrawImages do nothing from then on.
      struct TDone {
        Integer& Count;
        ~TDone() { --Count; }
      } done{FAskingImages};
      if (di->item.mask & TVIF_IMAGE) {
        GetImageIndex(node);
        // Read after the event, which is where the handler has just put its choice.
        di->item.iImage = node->ImageIndex();
      }
      if (di->item.mask & TVIF_SELECTEDIMAGE) {
        GetSelectedIndex(node);
        di->item.iSelectedImage = node->SelectedIndex();
      }
      return;
    }
    case TVN_ITEMEXPANDING: {
      TTreeNode* n = FTreeNodes->GetNode(tv->itemNew.hItem);
      // The low two bits tell opening from closing; higher bits only qualify it. A partial
      // expansion, 0x4002, gives 2 and so counts as TVE_EXPAND.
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
      // Comes before the node is freed, so that the handler can still read its data.
      if (!FSavingNodes) Delete(node);
      // Two ways lead here. If the window removes the item on its own account, through Clear or
      // with its parent, the node is deleted now, with the mark set so that its destructor sends
      // nothing back. If the node's destructor sent the message, the object is already being
      // deleted and must only forget its item.
      if (!node->FDeleting) {
        node->FDeleting = true;
        delete node;
      } else {
        node->FItemId = nullptr;
      }
      return;
    }
    case TVN_BEGINDRAG:
      if (DragMode() == dmAutomatic) {
        // The node under the mouse is selected first, so the drag concerns the node that was
        // pressed and not an older selection.
        if (TTreeNode* n = FTreeNodes->GetNode(tv->itemNew.hItem)) SetSelected(n);
        BeginDrag(true);
      }
      return;
    case NM_RCLICK:
      if (FRightClickSelect) {
        POINT p{};
        // The notice carries no position, so the mouse is asked for it, in screen coordinates that
        // have to be turned into the tree's own.
        GetCursorPos(&p);
        ::ScreenToClient(Handle(), &p);
        if (TTreeNode* n = GetNodeAt(p.x, p.y)) SetSelected(n);
      }
      // Zero leaves the window to go on with its usual handling of a right click.
      Message.Result = 0;
      return;
    default: return;
  }
}

void TCustomTreeView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: CNNotify(Message); return;
    case CM_FONTCHANGED:
      // The base class handles the change first; the window then gets the font's handle as it is
      // after that.
      inherited::Dispatch(Message);
      if (HandleAllocated()) SendMessage(WndHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), TRUE);
      return;
    default: inherited::Dispatch(Message);
  }
}

// ==== list view ==================================================================================
// ---- columns ------------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TListColumn) {
  c.Property("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment).Default(taLeftJustify);
  c.Property("Caption", &TListColumn::Caption, &TListColumn::SetCaption);
  c.Property("ImageIndex", &TListColumn::ImageIndex, &TListColumn::SetImageIndex).Default(-1);
  c.Property("Tag", &TListColumn::Tag, &TListColumn::SetTag).Default(0);
  c.Property("Width", &TListColumn::Width, &TListColumn::SetWidth).Default(50);
}

TListColumn::TListColumn(TCollection* Collection) : TCollectionItem(Collection) {}

void TListColumn::Assign(TPersistent* Source) {
  if (auto* c = dynamic_cast<TListColumn*>(Source)) {
    FCaption = c->FCaption;
    // Read through Width() and not from the field: the user may have dragged the source column to
    // another width, which only its window knows.
    FWidth = c->Width();
    FAlignment = c->FAlignment;
    FImageIndex = c->FImageIndex;
    FTag = c->FTag;
    // One call at the end updates the window once for the fields set above.
    Changed(false);
    return;
  }
  TCollectionItem::Assign(Source);
}

String TListColumn::GetDisplayName() const { return FCaption.empty() ? TCollectionItem::GetDisplayName() : FCaption; }

void TListColumn::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Changed(false);
}

// In report view with a window the true width is the window's, since the user can drag it.
// Otherwise the last width set or saved is given; DestroyWnd brings that field up to date before a
// window goes.
Integer TListColumn::Width() const {
  auto* cols = dynamic_cast<TListColumns*>(Collection());
  TCustomListView* lv = cols ? cols->Owner() : nullptr;
  if (lv && lv->HandleAllocated() && lv->ViewStyle() == vsReport)
    return static_cast<Integer>(SendMessage(lv->Handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(Index()), 0));
  return FWidth;
}

void TListColumn::SetWidth(Integer Value) {
  // Not compared with the old value, unlike the other setters: after a drag the field may be out
  // of date, and setting the same number again must still reach the window.
  FWidth = Value;
  Changed(false);
}

void TListColumn::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  Changed(false);
}

void TListColumn::SetImageIndex(Integer Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Changed(false);
}

VC_IMPLEMENT_CLASS(TListColumns) {}

TListColumns::TListColumns(TCustomListView* AOwner) : TCollection(TListColumn::StaticClass()), FOwner(AOwner) {}

TPersistent* TListColumns::GetOwner() const { return FOwner; }

// A null Item means that more than one column may have changed, in which case columns are added or
// removed in the window as well.
void TListColumns::Update(TCollectionItem* Item) {
  if (Item)
    FOwner->UpdateColumn(Item->Index());
  else
    FOwner->UpdateColumns();
}

void TListColumns::Added(TCollectionItem*& Item) {
  // A column counts as ready from here on. Updates that arrive while it is still being added stop
  // before it, because UpdateColumns and UpdateColumn go no further than ReadyCount.
  FReady.insert(Item);
  FOwner->UpdateColumns();
}

void TListColumns::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  // Taken out before the notice is passed on, so that an update set off by it does not read a
  // column that is leaving.
  if (Action != cnAdded) FReady.erase(Item);
  TCollection::Notify(Item, Action);
}

// Counts the ready columns from the front and stops at the first that is not. With three columns,
// of which the second is still being added, the answer is 1, as the places in the window must be
// filled without a gap.
Integer TListColumns::ReadyCount() const {
  Integer n = 0;
  while (n < Count() && FReady.count(TCollection::Items(n))) ++n;
  return n;
}

// ---- items --------------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TListItem) {}

TListItem::TListItem(TListItems* AOwner) : FOwner(AOwner), FSubItems(std::make_unique<TStringList>()) {
  // A change of the sub-items redraws the item, so the program can edit the string list directly.
  static_cast<TStringList*>(FSubItems.get())->SetOnChange([this](TObject*) { Changed(); });
}

TListItem::~TListItem() = default;

void TListItem::Assign(TPersistent* Source) {
  if (auto* it = dynamic_cast<TListItem*>(Source)) {
    FCaption = it->FCaption;
    // The strings are copied into the item's own list; the data pointer below is shared with the
    // source.
    FSubItems->Assign(it->FSubItems.get());
    FImageIndex = it->FImageIndex;
    FOverlayIndex = it->FOverlayIndex;
    FStateIndex = it->FStateIndex;
    FSubItemImages = it->FSubItemImages;
    // The window looks for sub-item images only with an extended style, which has to be on before
    // the redraw.
    if (!FSubItemImages.empty() && ListView()) ListView()->SubItemImagesUsed();
    FIndent = it->FIndent;
    FData = it->FData;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

TCustomListView* TListItem::ListView() const { return FOwner ? FOwner->Owner() : nullptr; }

// An item does not know its place, as insertions, deletions and sorting move it. The last known
// place is tried first, and the search through the list happens only when it fails. In an
// owner-data list the place is the row for which the item was last filled.
Integer TListItem::Index() const {
  TCustomListView* lv = ListView();
  if (!lv || !lv->HandleAllocated()) return -1;
  if (lv->OwnerData()) return FIndexHint;
  HWND h = lv->Handle();
  // True if the window's row i points back to this item; a row that does not exist fails the
  // query.
  auto holds = [&](int i) {
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = i;
    return SendMessage(h, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it)) && it.lParam == reinterpret_cast<LPARAM>(this);
  };
  if (FIndexHint >= 0 && holds(FIndexHint)) return FIndexHint;
  // Searches by the item pointer from the start of the list. The result becomes the new hint; it
  // is -1 when the item is in no row.
  LVFINDINFO fi{LVFI_PARAM, nullptr, reinterpret_cast<LPARAM>(this), {}, 0};
  FIndexHint = static_cast<Integer>(SendMessage(h, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&fi)));
  return FIndexHint;
}

void TListItem::Changed() {
  TCustomListView* lv = ListView();
  if (!lv || !lv->HandleAllocated()) return;
  // the item an owner-data list lends out is filled while the list draws or measures: asking the
  // list to redraw it from there would ask for the item again, without end
  if (FOwner && this == FOwner->FTemp.get()) return;
  Integer i = Index();
  if (i >= 0) SendMessage(lv->Handle(), LVM_UPDATE, static_cast<WPARAM>(i), 0);
}

void TListItem::Update() { Changed(); }

void TListItem::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  TCustomListView* lv = ListView();
  // A handler may refuse the change, so it is asked before the caption is touched. The report that
  // it happened goes out after the redraw.
  if (lv && !lv->CanChange(this, LVIF_TEXT)) return;
  FCaption = Value;
  Changed();
  if (lv) lv->Change(this, LVIF_TEXT);
}

void TListItem::SetSubItems(TStrings* Value) { FSubItems->Assign(Value); }

void TListItem::SetImageIndex(Integer Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Changed();
}

void TListItem::SetOverlayIndex(Integer Value) {
  FOverlayIndex = Value;
  TCustomListView* lv = ListView();
  Integer i = Index();
  if (!lv || i < 0) return;
  LVITEM it{};
  // LVM_SETITEMSTATE reads just the state and its mask, so no mask field is needed. The other
  // state bits of the row stay as they are.
  it.stateMask = LVIS_OVERLAYMASK;
  // the overlay masks count from one, as a tree node's do
  it.state = Value >= 0 ? INDEXTOOVERLAYMASK(Value + 1) : 0;
  SendMessage(lv->Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
}

void TListItem::SetStateIndex(Integer Value) {
  FStateIndex = Value;
  TCustomListView* lv = ListView();
  Integer i = Index();
  if (!lv || i < 0) return;
  LVITEM it{};
  it.stateMask = LVIS_STATEIMAGEMASK;
  // State images count from one in the window, with zero for none: index 0 gives 0x1000, index 1
  // gives 0x2000 and -1 clears the bits. A tree node differs, as it passes its index without
  // adding one. Check boxes are kept in these same bits.
  it.state = Value >= 0 ? static_cast<UINT>(Value + 1) << 12 : 0;
  SendMessage(lv->Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
}

// Index 0 is the first sub-item, the column after the caption. An index without an entry answers
// -1, no image, so the list may be shorter than the sub-items.
Integer TListItem::SubItemImages(Integer Index) const {
  return Index >= 0 && Index < static_cast<Integer>(FSubItemImages.size()) ? FSubItemImages[static_cast<size_t>(Index)] : -1;
}

void TListItem::SetSubItemImages(Integer Index, Integer Value) {
  if (Index < 0 || SubItemImages(Index) == Value) return;
  // Gaps are filled with -1. Setting index 2 of an empty list gives -1, -1 and the value. Setting
  // -1 beyond the end does not get here, as the test above finds it unchanged.
  if (Index >= static_cast<Integer>(FSubItemImages.size())) FSubItemImages.resize(static_cast<size_t>(Index) + 1, -1);
  FSubItemImages[static_cast<size_t>(Index)] = Value;
  if (TCustomListView* lv = ListView()) lv->SubItemImagesUsed();
  Changed();
}

void TListItem::SetIndent(Integer Value) {
  // Kept in the item even when there is no window to tell, because CreateWnd gives the indent to
  // the row when it inserts it.
  FIndent = Value;
  TCustomListView* lv = ListView();
  Integer i = Index();
  if (!lv || i < 0) return;
  LVITEM it{};
  it.mask = LVIF_INDENT;
  it.iItem = i;
  it.iIndent = Value;
  SendMessage(lv->Handle(), LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
}

// One set bit out of Mask is enough for true. An item that is in no row has no state and answers
// false.
bool TListItem::GetState(UINT Mask) const {
  TCustomListView* lv = ListView();
  Integer i = Index();
  return lv && i >= 0 && (SendMessage(lv->Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(i), Mask) & Mask) != 0;
}

void TListItem::SetState(UINT Mask, bool Value) {
  TCustomListView* lv = ListView();
  Integer i = Index();
  if (!lv || i < 0) return;
  LVITEM it{};
  it.stateMask = Mask;
  it.state = Value ? Mask : 0;
  SendMessage(lv->Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
}

TRect TListItem::DisplayRect(TDisplayCode Code) const {
  TCustomListView* lv = ListView();
  Integer i = Index();
  // LVM_GETITEMRECT reads from the left field which part of the row is wanted, then overwrites the
  // rectangle. The cast relies on TDisplayCode numbering the parts as the window does.
  RECT r{static_cast<LONG>(Code), 0, 0, 0};
  if (!lv || i < 0 || !SendMessage(lv->Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)))
    return TRect{};
  return TRect{r.left, r.top, r.right, r.bottom};
}

TPoint TListItem::Position() const {
  TCustomListView* lv = ListView();
  Integer i = Index();
  POINT p{};
  if (lv && i >= 0) SendMessage(lv->Handle(), LVM_GETITEMPOSITION, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&p));
  return TPoint{p.x, p.y};
}

void TListItem::SetPosition(const TPoint& Value) {
  TCustomListView* lv = ListView();
  Integer i = Index();
  // This message takes both coordinates in one LPARAM, 16 bits for each.
  if (lv && i >= 0) SendMessage(lv->Handle(), LVM_SETITEMPOSITION, static_cast<WPARAM>(i), MAKELPARAM(Value.x, Value.y));
}

// The item is freed while the message runs, through the LVN_DELETEITEM notice, so nothing of it
// may be used afterwards.
void TListItem::Delete() {
  TCustomListView* lv = ListView();
  Integer i = Index();
  if (lv && i >= 0) SendMessage(lv->Handle(), LVM_DELETEITEM, static_cast<WPARAM>(i), 0);
}

bool TListItem::EditCaption() {
  TCustomListView* lv = ListView();
  Integer i = Index();
  return lv && i >= 0 && SendMessage(lv->Handle(), LVM_EDITLABEL, static_cast<WPARAM>(i), 0) != 0;
}

void TListItem::MakeVisible(bool PartialOK) {
  TCustomListView* lv = ListView();
  Integer i = Index();
  if (lv && i >= 0) SendMessage(lv->Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(i), PartialOK);
}

VC_IMPLEMENT_CLASS(TListItems) {}

TListItems::TListItems(TCustomListView* AOwner) : FOwner(AOwner) {}
TListItems::~TListItems() = default;

Integer TListItems::Count() const {
  // Without a window the items wait in FSaved and are counted there.
  if (!FOwner->HandleAllocated()) return static_cast<Integer>(FOwner->FSaved.size());
  return static_cast<Integer>(SendMessage(FOwner->Handle(), LVM_GETITEMCOUNT, 0, 0));
}

void TListItems::SetCount(Integer Value) {
  // Remembered for an owner-data list without a window; CreateWnd passes it on. ItemOf also
  // measures its range by this number.
  FOwner->FOwnerCount = Value;
  if (FOwner->OwnerData() && FOwner->HandleAllocated())
    SendMessage(FOwner->Handle(), LVM_SETITEMCOUNT, static_cast<WPARAM>(std::max(0, Value)), 0);
}

TListItem* TListItems::Item(Integer Index) const { return FOwner->ItemOf(Index); }

TListItem* TListItems::Add() { return AddItem(nullptr, -1); }

TListItem* TListItems::Insert(Integer Index) { return AddItem(nullptr, Index); }

// Makes an item, a copy of Item if one is given, and inserts it in the window; a negative Index
// appends. An owner-data list holds no items and answers null.
TListItem* TListItems::AddItem(TListItem* Item, Integer Index) {
  if (FOwner->OwnerData()) return nullptr;
  // Adding needs a window, so one is made here if there is none. ReadItemData avoids that by
  // putting its items into FSaved.
  FOwner->HandleNeeded();
  std::unique_ptr<TListItem> owned(FOwner->CreateListItem());
  if (Item) owned->Assign(Item);
  TListItem* item = owned.get();
  // FOwned owns the item from now on. It has to be in there before the insertion, whose notices
  // already hand the item to the program.
  FOwner->FOwned.insert(owned.release());
  LVITEM it{};
  it.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  it.iItem = Index < 0 ? Count() : Index;
  // Caption and images stay with the item: the window asks GetDispInfo for them when it draws, so
  // a new caption needs a redraw and no copy.
  it.pszText = LPSTR_TEXTCALLBACK;
  it.iImage = I_IMAGECALLBACK;
  it.lParam = reinterpret_cast<LPARAM>(item);
  item->FIndexHint = static_cast<Integer>(SendMessage(FOwner->Handle(), LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it)));
  if (item->FIndexHint < 0) {
    // The window took no row, so no notice will come to free the item.
    FOwner->FreeItem(item);
    return nullptr;
  }
  return item;
}

void TListItems::Delete(Integer Index) {
  if (FOwner->HandleAllocated()) SendMessage(FOwner->Handle(), LVM_DELETEITEM, static_cast<WPARAM>(Index), 0);
}

void TListItems::Clear() {
  if (FOwner->HandleAllocated()) {
    // With a window the items are freed one by one from its LVN_DELETEITEM notices.
    SendMessage(FOwner->Handle(), LVM_DELETEALLITEMS, 0, 0);
  } else {
    // No window means no notices, so the waiting items are freed directly.
    for (auto& [item, state] : FOwner->FSaved) FOwner->FreeItem(item);
    FOwner->FSaved.clear();
  }
}

void TListItems::BeginUpdate() {
  if (FUpdateCount++ == 0 && FOwner->HandleAllocated()) SendMessage(FOwner->Handle(), WM_SETREDRAW, FALSE, 0);
}

void TListItems::EndUpdate() {
  // Only the outermost EndUpdate turns drawing on again, and one call too many is ignored.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FOwner->HandleAllocated())
    SendMessage(FOwner->Handle(), WM_SETREDRAW, TRUE, 0);
}

Integer TListItems::IndexOf(const TListItem* Value) const { return Value ? Value->Index() : -1; }

void TListItems::Assign(TPersistent* Source) {
  if (auto* other = dynamic_cast<TListItems*>(Source)) {
    BeginUpdate();
    Clear();
    // Each item is copied before the next is fetched. That matters when the source is an
    // owner-data list, which lends out the same object for each row.
    for (Integer i = 0; i < other->Count(); ++i) AddItem(other->Item(i));
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

// -- streaming
//
// ItemData, little-endian: the item count, then per item its image, state image, overlay, indent and
// sub-item count (32 bits each), its caption, its sub-items and one image per sub-item. A text is
// its byte count (32 bits) and its UTF-8 bytes.

namespace {

// One item as read from the stream, held apart from the list until the whole of the data has
// proved readable.
struct TStreamedItem {
  Integer ImageIndex = -1, StateIndex = -1, OverlayIndex = -1, Indent = 0;
  String Caption;
  std::vector<String> SubItems;
  std::vector<Integer> SubItemImages;
};

[[noreturn]] void ItemDataError() { throw EReadError("Invalid list item data"); }

// Reads the numbers and texts of the item data and checks before each read that enough bytes are
// left; data that falls short ends in EReadError.
class TItemDataReader {
public:
  explicit TItemDataReader(TStream& S) : FStream(S) {}
  Int64 Left() { return FStream.Size() - FStream.Position(); }
  Integer Int() {
    if (Left() < 4) ItemDataError();
    Byte b[4];
    FStream.ReadBuffer(b, 4);
    // The bytes are widened to unsigned before shifting, so the highest one cannot overflow a
    // signed number. FF FF FF FF comes out as -1, the mark for no image.
    return static_cast<Integer>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
  }
  // A count of things each at least MinSize bytes long: never more than the data can hold.
  Integer Count(Int64 MinSize) {
    Integer n = Int();
    // Multiplied in 64 bits, so a huge count cannot wrap round and pass. For example, 1000 entries
    // of at least 24 bytes need 24000 bytes left. The check comes before memory is taken for them.
    if (n < 0 || static_cast<Int64>(n) * MinSize > Left()) ItemDataError();
    return n;
  }
  String Text() {
    Integer n = Count(1);
    String s(static_cast<size_t>(n), '\0');
    if (n) FStream.ReadBuffer(s.data(), n);
    return s;
  }

private:
  TStream& FStream;
};

// The counterpart of Int: lowest byte first, whatever the byte order of the machine.
void WriteItemInt(TStream& S, Integer V) {
  const auto u = static_cast<uint32_t>(V);
  const Byte b[4] = {static_cast<Byte>(u), static_cast<Byte>(u >> 8), static_cast<Byte>(u >> 16),
                     static_cast<Byte>(u >> 24)};
  S.WriteBuffer(b, 4);
}

void WriteItemText(TStream& S, const String& V) {
  WriteItemInt(S, static_cast<Integer>(V.size()));
  if (!V.empty()) S.WriteBuffer(V.data(), static_cast<Integer>(V.size()));
}

}  // namespace

void TListItems::DefineProperties(TFiler& Filer) {
  TPersistent::DefineProperties(Filer);
  Filer.DefineBinaryProperty(
      "ItemData", [this](TStream& S) { ReadItemData(S); }, [this](TStream& S) { WriteItemData(S); },
      !FOwner->OwnerData() && Count() > 0);
}

void TListItems::WriteItemData(TStream& Stream) {
  const Integer n = Count();
  WriteItemInt(Stream, n);
  for (Integer i = 0; i < n; ++i) {
    TListItem* item = Item(i);
    const Integer subs = item->SubItems()->Count();
    for (Integer v : {item->ImageIndex(), item->StateIndex(), item->OverlayIndex(), item->Indent(), subs})
      WriteItemInt(Stream, v);
    WriteItemText(Stream, item->Caption());
    for (Integer k = 0; k < subs; ++k) WriteItemText(Stream, item->SubItems()->Strings(k));
    // One image per sub-item, with -1 where none was set, so the reader can use the sub-item count
    // for both runs.
    for (Integer k = 0; k < subs; ++k) WriteItemInt(Stream, item->SubItemImages(k));
  }
}

void TListItems::ReadItemData(TStream& Stream) {
  // all read before any item is made: damaged data leaves the list as it was
  TItemDataReader in(Stream);
  // An item takes at least 24 bytes: five numbers and the length of its caption, four bytes each.
  std::vector<TStreamedItem> read(static_cast<size_t>(in.Count(6 * 4)));
  for (TStreamedItem& r : read) {
    r.ImageIndex = in.Int();
    r.StateIndex = in.Int();
    r.OverlayIndex = in.Int();
    r.Indent = in.Int();
    // A sub-item takes at least eight bytes: the length of its text and its image.
    const Integer subs = in.Count(2 * 4);
    r.Caption = in.Text();
    for (Integer k = 0; k < subs; ++k) r.SubItems.push_back(in.Text());
    for (Integer k = 0; k < subs; ++k) r.SubItemImages.push_back(in.Int());
  }
  // Bytes left over show that the counts did not describe the data, which is treated like data
  // that is too short.
  if (in.Left() != 0) ItemDataError();
  if (FOwner->OwnerData()) return;  // the list asks its handler for items: it holds none
  BeginUpdate();
  try {
    Clear();
    for (const TStreamedItem& r : read) {
      // Writes the fields directly instead of through the setters, so OnChanging and OnChange are
      // not called for values that come from the form.
      auto fill = [&r](TListItem* item) {
        item->FCaption = r.Caption;
        for (const String& s : r.SubItems) item->FSubItems->Add(s);
        item->FImageIndex = r.ImageIndex;
        item->FStateIndex = r.StateIndex;
        item->FOverlayIndex = r.OverlayIndex;
        item->FIndent = r.Indent;
        item->FSubItemImages = r.SubItemImages;
      };
      // An item without sub-item images carries -1 for each; these do not switch on the window's
      // search for such images.
      if (std::any_of(r.SubItemImages.begin(), r.SubItemImages.end(), [](Integer i) { return i != -1; }))
        FOwner->SubItemImagesUsed();
      if (!FOwner->HandleAllocated()) {
        // a list read with its form waits for its window, as the items of a window gone do
        std::unique_ptr<TListItem> made(FOwner->CreateListItem());
        fill(made.get());
        UINT state = 0;
        // The same bits that SetStateIndex and SetOverlayIndex send to a window: state index 0
        // gives 0x1000. CreateWnd inserts the row with them.
        if (r.StateIndex >= 0) state |= static_cast<UINT>(r.StateIndex + 1) << 12;
        if (r.OverlayIndex >= 0) state |= INDEXTOOVERLAYMASK(r.OverlayIndex + 1);
        TListItem* item = made.get();
        FOwner->FOwned.insert(made.release());
        // The order of FSaved is the order of the rows to come.
        FOwner->FSaved.emplace_back(item, state);
        continue;
      }
      // filled once in the window, where it knows its place: no search for it per sub-item
      TListItem* item = Add();
      if (!item) continue;
      fill(item);
      // fill only set the fields. State, overlay and indent are kept by the window for each row,
      // so they have to be sent as well.
      if (r.StateIndex >= 0) item->SetStateIndex(r.StateIndex);
      if (r.OverlayIndex >= 0) item->SetOverlayIndex(r.OverlayIndex);
      if (r.Indent) item->SetIndent(r.Indent);
      item->Update();
    }
  } catch (...) {
    EndUpdate();
    // The error goes on to the caller, but drawing is switched on again first.
    throw;
  }
  EndUpdate();
}

// ---- icon options -------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TIconOptions) {
  c.Property("Arrangement", &TIconOptions::Arrangement, &TIconOptions::SetArrangement).Default(TIconArrangement::iaTop);
  c.Property("AutoArrange", &TIconOptions::AutoArrange, &TIconOptions::SetAutoArrange).Default(false);
  c.Property("WrapText", &TIconOptions::WrapText, &TIconOptions::SetWrapText).Default(true);
}

void TIconOptions::Assign(TPersistent* Source) {
  if (auto* o = dynamic_cast<TIconOptions*>(Source)) {
    FArrangement = o->FArrangement;
    FAutoArrange = o->FAutoArrange;
    FWrapText = o->FWrapText;
    // The three options are applied together, once, after they are copied. Options without an
    // owner just hold the values.
    if (FOwner) FOwner->ApplyIconOptions();
    return;
  }
  TPersistent::Assign(Source);
}

void TIconOptions::SetArrangement(TIconArrangement Value) {
  if (Value == FArrangement) return;
  FArrangement = Value;
  if (FOwner) FOwner->ApplyIconOptions();
}

void TIconOptions::SetAutoArrange(bool Value) {
  if (Value == FAutoArrange) return;
  FAutoArrange = Value;
  if (FOwner) FOwner->ApplyIconOptions();
}

void TIconOptions::SetWrapText(bool Value) {
  if (Value == FWrapText) return;
  FWrapText = Value;
  if (FOwner) FOwner->ApplyIconOptions();
}

// ---- the control --------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TCustomListView) {
  using T = TCustomListView;
  c.Property("AllocBy", &T::AllocBy, &T::SetAllocBy).Default(0);
  c.Property("Checkboxes", &T::Checkboxes, &T::SetCheckboxes).Default(false);
  c.Property("ColumnClick", &T::ColumnClick, &T::SetColumnClick).Default(true);
  c.Property("Columns", &T::Columns, &T::SetColumns);
  c.Property("GridLines", &T::GridLines, &T::SetGridLines).Default(false);
  c.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  c.Property("HotTrack", &T::HotTrack, &T::SetHotTrack).Default(false);
  c.Property("HoverTime", &T::HoverTime, &T::SetHoverTime).Default(-1);
  c.Property("IconOptions", &T::IconOptions, &T::SetIconOptions);
  c.Property("Items", &T::Items, &T::SetItems);
  c.Property("LargeImages", &T::LargeImages, &T::SetLargeImages);
  c.Property("MultiSelect", &T::MultiSelect, &T::SetMultiSelect).Default(false);
  c.Property("OwnerData", &T::OwnerData, &T::SetOwnerData).Default(false);
  c.Property("OwnerDraw", &T::OwnerDraw, &T::SetOwnerDraw).Default(false);
  c.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
  c.Property("RowSelect", &T::RowSelect, &T::SetRowSelect).Default(false);
  c.Property("ShowColumnHeaders", &T::ShowColumnHeaders, &T::SetShowColumnHeaders).Default(true);
  c.Property("ShowWorkAreas", &T::ShowWorkAreas, &T::SetShowWorkAreas).Default(false);
  c.Property("SmallImages", &T::SmallImages, &T::SetSmallImages);
  c.Property("SortType", &T::SortType, &T::SetSortType).Default(stNone);
  c.Property("StateImages", &T::StateImages, &T::SetStateImages);
  c.Property("ViewStyle", &T::ViewStyle, &T::SetViewStyle).Default(vsIcon);
  c.Property("OnChange", &T::OnChange, &T::SetOnChange);
  c.Property("OnChanging", &T::OnChanging, &T::SetOnChanging);
  c.Property("OnColumnClick", &T::OnColumnClick, &T::SetOnColumnClick);
  c.Property("OnColumnRightClick", &T::OnColumnRightClick, &T::SetOnColumnRightClick);
  c.Property("OnCompare", &T::OnCompare, &T::SetOnCompare);
  c.Property("OnCustomDraw", &T::OnCustomDraw, &T::SetOnCustomDraw);
  c.Property("OnCustomDrawItem", &T::OnCustomDrawItem, &T::SetOnCustomDrawItem);
  c.Property("OnCustomDrawSubItem", &T::OnCustomDrawSubItem, &T::SetOnCustomDrawSubItem);
  c.Property("OnAdvancedCustomDraw", &T::OnAdvancedCustomDraw, &T::SetOnAdvancedCustomDraw);
  c.Property("OnAdvancedCustomDrawItem", &T::OnAdvancedCustomDrawItem, &T::SetOnAdvancedCustomDrawItem);
  c.Property("OnAdvancedCustomDrawSubItem", &T::OnAdvancedCustomDrawSubItem, &T::SetOnAdvancedCustomDrawSubItem);
  c.Property("OnData", &T::OnData, &T::SetOnData);
  c.Property("OnDataHint", &T::OnDataHint, &T::SetOnDataHint);
  c.Property("OnDeletion", &T::OnDeletion, &T::SetOnDeletion);
  c.Property("OnEdited", &T::OnEdited, &T::SetOnEdited);
  c.Property("OnEditing", &T::OnEditing, &T::SetOnEditing);
  c.Property("OnGetImageIndex", &T::OnGetImageIndex, &T::SetOnGetImageIndex);
  c.Property("OnDrawItem", &T::OnDrawItem, &T::SetOnDrawItem);
  c.Property("OnInfoTip", &T::OnInfoTip, &T::SetOnInfoTip);
  c.Property("OnInsert", &T::OnInsert, &T::SetOnInsert);
  c.Property("OnSelectItem", &T::OnSelectItem, &T::SetOnSelectItem);
  c.Property("FullDrag", &T::FullDrag, &T::SetFullDrag).Default(false);
  c.Property("OnColumnDragged", &T::OnColumnDragged, &T::SetOnColumnDragged);
  c.Property("OnCreateItemClass", &T::OnCreateItemClass, &T::SetOnCreateItemClass);
  c.Property("OnDataFind", &T::OnDataFind, &T::SetOnDataFind);
  c.Property("OnDataStateChange", &T::OnDataStateChange, &T::SetOnDataStateChange);
  c.Property("OnGetSubItemImage", &T::OnGetSubItemImage, &T::SetOnGetSubItemImage);
}

namespace comctrls_detail {
// Posted to the list itself: the header has put a dragged column in its new place.
constexpr UINT CM_COLUMNDRAGGED = CM_BASE + 0x180;
}  // namespace comctrls_detail

VC_IMPLEMENT_CLASS(TListView) {}

// The parts get a pointer to the list while it is still being built. The canvas has no device
// context of its own; the drawing notices lend it one for as long as they last.
TCustomListView::TCustomListView(TComponent* AOwner)
    : TWinControl(AOwner),
      FColumns(std::make_unique<TListColumns>(this)),
      FItems(std::make_unique<TListItems>(this)),
      FIconOptions(std::make_unique<TIconOptions>(this)),
      FCanvas(std::make_unique<TCanvas>()) {
  RegisterStdControls();
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
  // The fields are set directly: a new list has no window yet that would have to follow.
  FWidth = 250;
  FHeight = 150;
  FTabStop = true;
  SetParentColor(false);
  SetColor(clWindow);
}

TCustomListView::~TCustomListView() {
  // Set first, so that the notices sent while the window goes neither call OnDeletion nor free
  // items; the loops below do the freeing.
  FDestroying = true;
  DestroyHandle();
  // FreeItem also takes the item out of FOwned, so the second loop meets only those that were not
  // waiting in FSaved.
  for (auto& [item, state] : FSaved) FreeItem(item);
  FSaved.clear();
  for (TListItem* item : FOwned) delete item;
  FOwned.clear();
}

void TCustomListView::FreeItem(TListItem* Item) {
  // Deletes an item only if the list still owns it. A null pointer, or an item already freed, is
  // not found in the set and nothing happens.
  if (FOwned.erase(Item)) delete Item;
}

void TCustomListView::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, WC_LISTVIEW);
  // Indexed by TViewStyle, so the order must match the order of that type.
  static const DWORD views[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
  // LVS_SHAREIMAGELISTS keeps the window from destroying the image lists when it goes; they belong
  // to the image list components.
  Params.Style |= WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | views[FViewStyle] | LVS_SHAREIMAGELISTS;
  // Some of these bits mean the opposite of their property: editing, single selection, sortable
  // headers and the visible header are set by the negated field.
  if (!FReadOnly) Params.Style |= LVS_EDITLABELS;
  if (!FMultiSelect) Params.Style |= LVS_SINGLESEL;
  if (!FHideSelection) Params.Style |= LVS_SHOWSELALWAYS;
  if (FOwnerData) Params.Style |= LVS_OWNERDATA;
  if (FOwnerDraw) Params.Style |= LVS_OWNERDRAWFIXED;
  if (!FColumnClick) Params.Style |= LVS_NOSORTHEADER;
  if (!FShowColumnHeaders) Params.Style |= LVS_NOCOLUMNHEADER;
  if (FIconOptions->AutoArrange()) Params.Style |= LVS_AUTOARRANGE;
  if (FIconOptions->Arrangement() == TIconArrangement::iaLeft) Params.Style |= LVS_ALIGNLEFT;
  if (!FIconOptions->WrapText()) Params.Style |= LVS_NOLABELWRAP;
  Params.ExStyle |= WS_EX_CLIENTEDGE;
}

// Brings a new window to the state held in the fields. Columns come before their order and before
// the rows, and a waiting ItemIndex comes last, as it needs the rows.
void TCustomListView::CreateWnd() {
  TWinControl::CreateWnd();
  FHeaderHandle = reinterpret_cast<HWND>(SendMessage(FHandle, LVM_GETHEADER, 0, 0));
  SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), FALSE);
  SendMessage(FHandle, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
  SendMessage(FHandle, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Font()->Color())));
  // A zero in the first parameter makes the window take over the whole set of extended styles;
  // SetExStyle later changes single ones.
  SendMessage(FHandle, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(ExStyles()));
  for (auto [field, which] : {std::pair{FLargeImages, LVSIL_NORMAL}, std::pair{FSmallImages, LVSIL_SMALL},
                              std::pair{FStateImages, LVSIL_STATE}})
    if (field) SendMessage(FHandle, LVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(field->Handle()));
  UpdateColumns();
  // The saved order is used only if it fits the present columns. After a column was added or
  // removed it would name the wrong number of places, and the columns then stand in their natural
  // order.
  if (FColumnOrder.size() == static_cast<size_t>(FColumns->ReadyCount()) && !FColumnOrder.empty())
    SendMessage(FHandle, LVM_SETCOLUMNORDERARRAY, FColumnOrder.size(), reinterpret_cast<LPARAM>(FColumnOrder.data()));
  if (FOwnerData) {
    SendMessage(FHandle, LVM_SETITEMCOUNT, static_cast<WPARAM>(std::max(0, FOwnerCount)), 0);
  } else {
    SendMessage(FHandle, WM_SETREDRAW, FALSE, 0);
    for (size_t k = 0; k < FSaved.size(); ++k) {
      LVITEM it{};
      it.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
      it.iItem = static_cast<int>(k);
      it.pszText = LPSTR_TEXTCALLBACK;
      it.iImage = I_IMAGECALLBACK;
      // The same TListItem objects go into the new window, so pointers the program holds stay
      // good. This differs from the tree, which makes new nodes.
      it.lParam = reinterpret_cast<LPARAM>(FSaved[k].first);
      it.state = FSaved[k].second;
      // Covers each state bit, which brings back selection, focus, check marks and overlays as
      // they were saved.
      it.stateMask = ~0u;
      if (FSaved[k].first->FIndent) {
        it.mask |= LVIF_INDENT;
        it.iIndent = FSaved[k].first->FIndent;
      }
      SendMessage(FHandle, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it));
    }
    // From here on the window holds the rows. FSaved counts only while there is no window.
    FSaved.clear();
    SendMessage(FHandle, WM_SETREDRAW, TRUE, 0);
  }
  // While a form is loading the items may still be missing, so the index goes on waiting until
  // Loaded.
  if (FItemIndexPending && !ComponentState().Contains(csLoading)) {
    FItemIndexPending = false;
    ApplyItemIndex(FPendingItemIndex);
  }
}

void TCustomListView::Loaded() {
  TWinControl::Loaded();
  // an ItemIndex read before the items waited for them
  if (FItemIndexPending && HandleAllocated()) {
    FItemIndexPending = false;
    ApplyItemIndex(FPendingItemIndex);
  }
}

// Takes over what only the window knows before it goes: the rows with their states, the column
// widths and the column order. The base class destroys the window, so it is called last.
void TCustomListView::DestroyWnd() {
  if (FHandle && !FOwnerData) {
    // the items outlive the window: kept with their states until the next one
    FSaved.clear();
    int n = static_cast<int>(SendMessage(FHandle, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      LVITEM it{};
      it.mask = LVIF_PARAM | LVIF_STATE;
      it.iItem = i;
      it.stateMask = ~0u;
      SendMessage(FHandle, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
      FSaved.emplace_back(ItemFromParam(it.lParam), it.state);
    }
  }
  for (TListColumn* col : [&] {
         std::vector<TListColumn*> v;
         for (Integer i = 0; i < FColumns->Count(); ++i) v.push_back(FColumns->Items(i));
         return v;
       }())
    col->FWidth = col->Width();
  // Width() answers from the window in report view, so it is asked now. The field then holds the
  // width that the next window starts with.
  if (FHandle && SendMessage(FHandle, LVM_GETHEADER, 0, 0)) {
    // the places the user dragged the columns to outlive the window too
    std::vector<int> order(static_cast<size_t>(FColumns->ReadyCount()));
    // On failure the order saved earlier remains.
    if (!order.empty() &&
        SendMessage(FHandle, LVM_GETCOLUMNORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data())))
      FColumnOrder = std::move(order);
  }
  FHeaderHandle = nullptr;
  TWinControl::DestroyWnd();
}

// Makes the window's columns match the collection: counts those it has, removes surplus ones from
// the end, inserts missing ones and then sets each one's properties. With five in the window and
// three ready, columns 4 and 3 go. It does not matter which go, as UpdateColumn rewrites the rest.
void TCustomListView::UpdateColumns() {
  if (!HandleAllocated()) return;
  int have = 0;
  // The window gives no column count for the asking; it is found by reading widths until a column
  // does not exist.
  LVCOLUMN probe{LVCF_WIDTH, 0, 0, nullptr, 0, 0, 0, 0};
  while (SendMessage(FHandle, LVM_GETCOLUMN, static_cast<WPARAM>(have), reinterpret_cast<LPARAM>(&probe))) ++have;
  const Integer ready = FColumns->ReadyCount();
  while (have > ready) SendMessage(FHandle, LVM_DELETECOLUMN, static_cast<WPARAM>(--have), 0);
  for (Integer i = 0; i < ready; ++i) {
    if (i >= have) {
      LVCOLUMN lc{LVCF_WIDTH, 0, FColumns->Items(i)->FWidth, nullptr, 0, 0, 0, 0};
      SendMessage(FHandle, LVM_INSERTCOLUMN, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&lc));
    }
    UpdateColumn(i);
  }
}

void TCustomListView::UpdateColumn(Integer Index) {
  if (!HandleAllocated() || Index < 0 || Index >= FColumns->ReadyCount()) return;
  TListColumn* col = FColumns->Items(Index);
  // Indexed by TAlignment: left, right, centre.
  static const int formats[] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_CENTER};
  // A copy, because the structure wants a pointer to text that may be written to.
  String text = col->FCaption;
  LVCOLUMN lc{LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_IMAGE,
              formats[col->FAlignment] | (col->FImageIndex >= 0 ? LVCFMT_IMAGE : 0),
              col->FWidth,
              text.data(),
              0,
              0,
              col->FImageIndex,
              0};
  LVCOLUMN probe{LVCF_WIDTH, 0, 0, nullptr, 0, 0, 0, 0};
  // A column the window does not have yet is inserted with the same description instead of being
  // changed.
  if (!SendMessage(FHandle, LVM_GETCOLUMN, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&probe))) {
    SendMessage(FHandle, LVM_INSERTCOLUMN, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&lc));
    return;
  }
  SendMessage(FHandle, LVM_SETCOLUMN, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&lc));
}

void TCustomListView::ApplyIconOptions() {
  if (!HandleAllocated()) return;
  SetStyleFlag(LVS_AUTOARRANGE, FIconOptions->AutoArrange());
  SetStyleFlag(LVS_ALIGNLEFT, FIconOptions->Arrangement() == TIconArrangement::iaLeft);
  SetStyleFlag(LVS_NOLABELWRAP, !FIconOptions->WrapText());
  // The style alone does not promise that icons already placed move, so they are arranged once
  // now.
  if (FIconOptions->AutoArrange()) SendMessage(FHandle, LVM_ARRANGE, LVA_DEFAULT, 0);
}

void TCustomListView::SetStyleFlag(DWORD Flag, bool On) {
  if (!HandleAllocated()) return;
  // Changes one bit of the living window's style and leaves the others alone. Without a window
  // nothing is needed, as CreateParams reads the same fields later.
  LONG_PTR style = GetWindowLongPtr(FHandle, GWL_STYLE);
  LONG_PTR now = On ? (style | static_cast<LONG_PTR>(Flag)) : (style & ~static_cast<LONG_PTR>(Flag));
  if (now != style) SetWindowLongPtr(FHandle, GWL_STYLE, now);
}

void TCustomListView::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // One image list can serve in several of the three places, so each is tested rather than
  // stopping at the first match.
  if (AComponent == FLargeImages) SetLargeImages(nullptr);
  if (AComponent == FSmallImages) SetSmallImages(nullptr);
  if (AComponent == FStateImages) SetStateImages(nullptr);
}

// The extended styles as the fields ask for them. The info tip is on in each case; LVN_GETINFOTIP
// decides whether a tip has a text.
DWORD TCustomListView::ExStyles() const {
  return (FGridLines ? LVS_EX_GRIDLINES : 0) | (FRowSelect ? LVS_EX_FULLROWSELECT : 0) |
         (FCheckboxes ? LVS_EX_CHECKBOXES : 0) | (FHotTrack ? LVS_EX_TRACKSELECT : 0) |
         (FFullDrag ? LVS_EX_HEADERDRAGDROP : 0) | (FSubItemImages ? LVS_EX_SUBITEMIMAGES : 0) | LVS_EX_INFOTIP;
}

void TCustomListView::SetFullDrag(bool Value) {
  FFullDrag = Value;
  SetExStyle(LVS_EX_HEADERDRAGDROP, Value);
}

// Sub-item images are looked for only once some list or handler has them.
void TCustomListView::SubItemImagesUsed() {
  if (FSubItemImages) return;
  FSubItemImages = true;
  SetExStyle(LVS_EX_SUBITEMIMAGES, true);
}

void TCustomListView::SetOnGetSubItemImage(const TLVSubItemImageEvent& Value) {
  FOnGetSubItemImage = Value;
  // A handler may supply images for sub-items that have none stored, so assigning one is reason
  // enough to have the window ask.
  if (Value.Assigned()) SubItemImagesUsed();
}

void TCustomListView::SetExStyle(DWORD Flag, bool On) {
  // The first parameter says which bits may change, so the other extended styles keep their
  // values.
  if (HandleAllocated()) SendMessage(FHandle, LVM_SETEXTENDEDLISTVIEWSTYLE, Flag, On ? Flag : 0);
}

// Shared by the three image list properties; Field is the one to change and Which its number in
// the window.
void TCustomListView::SetImages(TCustomImageList*& Field, TCustomImageList* Value, int Which) {
  if (Field == Value) return;
  if (Field) Field->RemoveFreeNotification(this);
  Field = Value;
  // Asks to be told when the image list is freed. Notification then sets the field to null, which
  // would otherwise point to a freed object.
  if (Value) Value->FreeNotification(this);
  if (HandleAllocated())
    SendMessage(FHandle, LVM_SETIMAGELIST, static_cast<WPARAM>(Which), reinterpret_cast<LPARAM>(Value ? Value->Handle() : nullptr));
}

void TCustomListView::SetViewStyle(TViewStyle Value) {
  if (Value == FViewStyle) return;
  FViewStyle = Value;
  if (!HandleAllocated()) return;
  static const DWORD views[] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
  LONG_PTR style = GetWindowLongPtr(FHandle, GWL_STYLE);
  // The view is a number in the LVS_TYPEMASK bits, not a flag of its own, so the old one is
  // cleared before the new one is put in.
  SetWindowLongPtr(FHandle, GWL_STYLE, (style & ~static_cast<LONG_PTR>(LVS_TYPEMASK)) | static_cast<LONG_PTR>(views[Value]));
  // The header belongs to the report view and may come into being with the change, so its handle
  // is asked for again.
  FHeaderHandle = reinterpret_cast<HWND>(SendMessage(FHandle, LVM_GETHEADER, 0, 0));
}

void TCustomListView::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  SetStyleFlag(LVS_EDITLABELS, !Value);
}

void TCustomListView::SetRowSelect(bool Value) {
  FRowSelect = Value;
  SetExStyle(LVS_EX_FULLROWSELECT, Value);
}

void TCustomListView::SetGridLines(bool Value) {
  FGridLines = Value;
  SetExStyle(LVS_EX_GRIDLINES, Value);
}

void TCustomListView::SetCheckboxes(bool Value) {
  FCheckboxes = Value;
  SetExStyle(LVS_EX_CHECKBOXES, Value);
}

void TCustomListView::SetHotTrack(bool Value) {
  FHotTrack = Value;
  SetExStyle(LVS_EX_TRACKSELECT, Value);
}

void TCustomListView::SetColumnClick(bool Value) {
  if (Value == FColumnClick) return;
  FColumnClick = Value;
  SetStyleFlag(LVS_NOSORTHEADER, !Value);
}

void TCustomListView::SetHideSelection(bool Value) {
  if (Value == FHideSelection) return;
  FHideSelection = Value;
  SetStyleFlag(LVS_SHOWSELALWAYS, !Value);
  // Repaints the selection, whose look without the focus depends on this style.
  Invalidate();
}

void TCustomListView::SetMultiSelect(bool Value) {
  if (Value == FMultiSelect) return;
  FMultiSelect = Value;
  SetStyleFlag(LVS_SINGLESEL, !Value);
}

void TCustomListView::SetOwnerData(bool Value) {
  if (Value == FOwnerData) return;
  // Done before the flag changes: once FOwnerData is set, the delete notices are ignored and the
  // items would not be freed.
  if (Value) FItems->Clear();
  FOwnerData = Value;
  // The window takes this style only when it is made.
  RecreateWnd();
}

void TCustomListView::SetOwnerDraw(bool Value) {
  if (Value == FOwnerDraw) return;
  FOwnerDraw = Value;
  SetStyleFlag(LVS_OWNERDRAWFIXED, Value);
}

void TCustomListView::SetShowColumnHeaders(bool Value) {
  if (Value == FShowColumnHeaders) return;
  FShowColumnHeaders = Value;
  RecreateWnd();
}

void TCustomListView::SetSortType(TSortType Value) {
  if (Value == FSortType) return;
  FSortType = Value;
  if (Value != stNone) AlphaSort();
}

void TCustomListView::SetAllocBy(Integer Value) {
  FAllocBy = Value;
  // For an ordinary list the message merely reserves memory. For an owner-data list it would set
  // the number of rows, hence the test.
  if (HandleAllocated() && !FOwnerData && Value > 0) SendMessage(FHandle, LVM_SETITEMCOUNT, static_cast<WPARAM>(Value), 0);
}

// Finds the item of a row in one of three places: in FSaved without a window, in the single lent
// item for owner data, and otherwise through the pointer stored in the window's row. A row that
// does not exist gives null.
TListItem* TCustomListView::ItemOf(int Index) const {
  if (!HandleAllocated()) {
    return Index >= 0 && Index < static_cast<int>(FSaved.size()) ? FSaved[static_cast<size_t>(Index)].first : nullptr;
  }
  if (FOwnerData) {
    if (Index < 0 || Index >= FOwnerCount) return nullptr;
    auto* self = const_cast<TCustomListView*>(this);
    // One object serves each row of an owner-data list. It is filled anew at each call, so the
    // pointer must not be kept beyond the next one.
    if (!FItems->FTemp) FItems->FTemp.reset(self->CreateListItem());
    TListItem* t = FItems->FTemp.get();
    t->FIndexHint = Index;
    // Emptied first, so that what a handler leaves out does not show the text or image of the row
    // asked for before.
    t->FCaption.clear();
    t->FSubItems->Clear();
    t->FImageIndex = -1;
    t->FSubItemImages.clear();
    self->OwnerDataFetch(t);
    return t;
  }
  LVITEM it{};
  it.mask = LVIF_PARAM;
  it.iItem = Index;
  if (!SendMessage(FHandle, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it))) return nullptr;
  TListItem* item = ItemFromParam(it.lParam);
  // Saves the item's Index() a search the next time.
  if (item) item->FIndexHint = Index;
  return item;
}

TListItem* TCustomListView::CreateListItem() {
  TListItemClass cls = ListItemClassOf<TListItem>();
  if (FOnCreateItemClass.Assigned()) FOnCreateItemClass(this, cls);
  // A handler that sets the class to null gets the ordinary item class.
  return (cls ? cls : ListItemClassOf<TListItem>())->Create(FItems.get());
}

Integer TCustomListView::OwnerDataFind(TItemFind Find, const String& FindString, const TPoint& FindPosition,
                                       void* FindData, Integer StartIndex, TSearchDirection Direction, bool Wrap) {
  // Stays -1, nothing found, when there is no handler or it gives no row.
  Integer index = -1;
  if (FOnDataFind.Assigned())
    FOnDataFind(this, Find, FindString, FindPosition, FindData, StartIndex, Direction, Wrap, index);
  return index;
}

void TCustomListView::OwnerDataStateChange(Integer StartIndex, Integer EndIndex, TItemStates OldState,
                                           TItemStates NewState) {
  if (FOnDataStateChange.Assigned()) FOnDataStateChange(this, StartIndex, EndIndex, OldState, NewState);
}

void TCustomListView::ColumnDragged() {
  if (FOnColumnDragged.Assigned()) FOnColumnDragged(this);
}

TListItem* TCustomListView::FindCaption(Integer StartIndex, const String& Value, bool Partial, bool Inclusive,
                                        bool Wrap) const {
  if (!HandleAllocated()) return nullptr;
  LVFINDINFO fi{LVFI_STRING | (Partial ? LVFI_PARTIAL : 0u) | (Wrap ? LVFI_WRAP : 0u), Value.c_str(), 0, {}, 0};
  // The window searches from the row after the one given. To include StartIndex it is told the row
  // before: 0 becomes -1, which means from the very beginning.
  int start = Inclusive ? StartIndex - 1 : StartIndex;
  int i = static_cast<int>(SendMessage(FHandle, LVM_FINDITEM, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(&fi)));
  return i >= 0 ? ItemOf(i) : nullptr;
}

bool TCustomListView::OwnerDataFetch(TListItem* Item) {
  if (!FOnData.Assigned()) return false;
  FOnData(this, Item);
  return true;
}

TListItem* TCustomListView::Selected() const {
  if (!HandleAllocated()) return nullptr;
  // The search starts before the first row, so with several rows selected the topmost one is
  // given.
  int i = static_cast<int>(SendMessage(FHandle, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  return i >= 0 ? ItemOf(i) : nullptr;
}

void TCustomListView::SetSelected(TListItem* Value) {
  if (!HandleAllocated()) return;
  // Clears first, so that in a list with multiple selection only Value is selected afterwards;
  // null leaves nothing selected.
  ClearSelection();
  if (Value) Value->SetSelected(true);
}

TListItem* TCustomListView::ItemFocused() const {
  if (!HandleAllocated()) return nullptr;
  int i = static_cast<int>(SendMessage(FHandle, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  return i >= 0 ? ItemOf(i) : nullptr;
}

void TCustomListView::SetItemFocused(TListItem* Value) {
  if (Value) {
    Value->SetFocused(true);
  } else if (TListItem* focused = ItemFocused()) {
    // none: the item that has the focus gives it up
    focused->SetFocused(false);
  }
}

Integer TCustomListView::ItemIndex() const {
  if (FItemIndexPending) {
    if (ComponentState().Contains(csLoading)) return FPendingItemIndex;  // the items may come later
    // The loading is over and the value still waits for a window, so it is checked against the
    // items there are: 7 with five items answers -1.
    return FPendingItemIndex >= 0 && FPendingItemIndex < FItems->Count() ? FPendingItemIndex : -1;
  }
  if (!HandleAllocated()) {
    // Without a window the selection is found in the state bits saved with the rows.
    for (size_t k = 0; k < FSaved.size(); ++k)
      if (FSaved[k].second & LVIS_SELECTED) return static_cast<Integer>(k);
    return -1;
  }
  return static_cast<Integer>(SendMessage(FHandle, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void TCustomListView::SetItemIndex(Integer Value) {
  // a list still loading may not have its items yet, and one without a window is not given one for
  // this: the value waits
  if (ComponentState().Contains(csLoading) || !HandleAllocated()) {
    FPendingItemIndex = Value;
    FItemIndexPending = true;
    return;
  }
  FItemIndexPending = false;
  ApplyItemIndex(Value);
}

void TCustomListView::ApplyItemIndex(Integer Value) {
  // Cleared before the range test, so a value outside the rows, such as -1, means no selection.
  ClearSelection();
  if (Value < 0 || Value >= FItems->Count()) return;
  LVITEM it{};
  it.state = it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessage(FHandle, LVM_SETITEMSTATE, static_cast<WPARAM>(Value), reinterpret_cast<LPARAM>(&it));
}

Integer TCustomListView::SelCount() const {
  return HandleAllocated() ? static_cast<Integer>(SendMessage(FHandle, LVM_GETSELECTEDCOUNT, 0, 0)) : 0;
}

TListItem* TCustomListView::TopItem() const {
  if (!HandleAllocated() || FItems->Count() == 0) return nullptr;
  return ItemOf(static_cast<int>(SendMessage(FHandle, LVM_GETTOPINDEX, 0, 0)));
}

Integer TCustomListView::VisibleRowCount() const {
  return HandleAllocated() ? static_cast<Integer>(SendMessage(FHandle, LVM_GETCOUNTPERPAGE, 0, 0)) : 0;
}

TListItem* TCustomListView::GetItemAt(Integer X, Integer Y) const {
  if (!HandleAllocated()) return nullptr;
  LVHITTESTINFO ht{{X, Y}, 0, 0, 0};
  int i = static_cast<int>(SendMessage(FHandle, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)));
  return i >= 0 && (ht.flags & LVHT_ONITEM) ? ItemOf(i) : nullptr;
}

TListItem* TCustomListView::GetNextItem(TListItem* StartItem, UINT Direction, TItemStates States) const {
  if (!HandleAllocated()) return nullptr;
  UINT flags = Direction;
  if (States.Contains(isCut)) flags |= LVNI_CUT;
  if (States.Contains(isDropHilited)) flags |= LVNI_DROPHILITED;
  if (States.Contains(isFocused)) flags |= LVNI_FOCUSED;
  if (States.Contains(isSelected)) flags |= LVNI_SELECTED;
  // The search starts behind StartItem; null starts before the first row. Direction and the wanted
  // states are combined, and a row must have each of these states to be found.
  int start = StartItem ? StartItem->Index() : -1;
  int i = static_cast<int>(SendMessage(FHandle, LVM_GETNEXTITEM, static_cast<WPARAM>(start), MAKELPARAM(flags, 0)));
  return i >= 0 ? ItemOf(i) : nullptr;
}

void TCustomListView::Scroll(Integer DX, Integer DY) {
  if (HandleAllocated()) SendMessage(FHandle, LVM_SCROLL, static_cast<WPARAM>(DX), DY);
}

bool TCustomListView::IsEditing() const {
  return HandleAllocated() && SendMessage(FHandle, LVM_GETEDITCONTROL, 0, 0) != 0;
}

void TCustomListView::DeleteSelected() {
  if (!HandleAllocated()) return;
  // Goes from the last row to the first, because a deletion moves the rows behind it up. With rows
  // 1 and 3 selected, removing 3 first leaves 1 in its place.
  for (int i = FItems->Count() - 1; i >= 0; --i)
    if (SendMessage(FHandle, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED))
      SendMessage(FHandle, LVM_DELETEITEM, static_cast<WPARAM>(i), 0);
}

void TCustomListView::ClearSelection() {
  if (!HandleAllocated()) return;
  LVITEM it{};
  it.stateMask = LVIS_SELECTED;
  // The index -1 applies the change to each row at once.
  SendMessage(FHandle, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&it));
}

void TCustomListView::SelectAll() {
  if (!HandleAllocated() || !FMultiSelect) return;
  LVITEM it{};
  it.state = it.stateMask = LVIS_SELECTED;
  SendMessage(FHandle, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&it));
}

namespace comctrls_detail {
// The window passes the comparison two items and one number, with no room for the list and its
// event. CustomSort leaves them here while the sort runs.
thread_local TCustomListView* SortingView = nullptr;
thread_local TLVCompareEvent* SortingEvent = nullptr;

// An OnCompare handler decides alone, and equal is the answer if it sets nothing. Without one the
// captions are compared.
int CompareItems(LPARAM a, LPARAM b, LPARAM data) {
  auto* x = reinterpret_cast<TListItem*>(a);
  auto* y = reinterpret_cast<TListItem*>(b);
  if (SortingEvent && SortingEvent->Assigned()) {
    Integer r = 0;
    (*SortingEvent)(SortingView, x, y, static_cast<Integer>(data), r);
    return r;
  }
  return CompareText(x->Caption(), y->Caption());
}
}  // namespace comctrls_detail

bool TCustomListView::AlphaSort() {
  return CustomSort(nullptr, 0);
}

bool TCustomListView::CustomSort(PFNLVCOMPARE SortProc, LPARAM lParam) {
  // The rows of an owner-data list are in the program's hands, so the list cannot sort them.
  if (!HandleAllocated() || FOwnerData) return false;
  using namespace comctrls_detail;
  // The old values are put back afterwards, so a handler that sorts another list in the midst of
  // this sort does not spoil it.
  TCustomListView* oldView = SortingView;
  TLVCompareEvent* oldEvent = SortingEvent;
  SortingView = this;
  SortingEvent = &FOnCompare;
  // A SortProc of the program gets the rows' lParam values, which are TListItem pointers, and
  // lParam as its third argument.
  bool done = SendMessage(FHandle, LVM_SORTITEMS, static_cast<WPARAM>(lParam),
                          reinterpret_cast<LPARAM>(SortProc ? SortProc : &CompareItems)) != 0;
  SortingView = oldView;
  SortingEvent = oldEvent;
  return done;
}

bool TCustomListView::CanEdit(TListItem* Item) {
  bool allow = true;
  if (FOnEditing.Assigned()) FOnEditing(this, Item, allow);
  return allow;
}

// Asks OnChanging; no handler means yes. Change holds LVIF_ bits, and whatever is not exactly the
// text bit or the image bit is reported as ctState, a combination included.
bool TCustomListView::CanChange(TListItem* Item, Integer Change) {
  bool allow = true;
  if (FOnChanging.Assigned()) {
    TItemChange c = Change == static_cast<Integer>(LVIF_TEXT) ? ctText : Change == static_cast<Integer>(LVIF_IMAGE) ? ctImage : ctState;
    FOnChanging(this, Item, c, allow);
  }
  return allow;
}

void TCustomListView::Change(TListItem* Item, Integer Change) {
  if (!FOnChange.Assigned()) return;
  TItemChange c = Change == static_cast<Integer>(LVIF_TEXT) ? ctText : Change == static_cast<Integer>(LVIF_IMAGE) ? ctImage : ctState;
  FOnChange(this, Item, c);
}

void TCustomListView::Edit(const LVITEM& Item) {
  TListItem* item = ItemOf(Item.iItem);
  if (!item || !Item.pszText) return;
  String s = Item.pszText;
  if (FOnEdited.Assigned()) FOnEdited(this, item, s);
  // Written directly and not through SetCaption, which would ask OnChanging a second time; the end
  // of the label edit has already asked.
  item->FCaption = s;
  item->Changed();
  Change(item, LVIF_TEXT);
}

void TCustomListView::DrawItem(TListItem* Item, TRect Rect, TOwnerDrawState State) {
  if (FOnDrawItem.Assigned()) FOnDrawItem(this, Item, Rect, State);
}

void TCustomListView::ColRightClick(TListColumn* Column, TPoint Point) {
  if (FOnColumnRightClick.Assigned()) FOnColumnRightClick(this, Column, Point);
}

void TCustomListView::ColClick(TListColumn* Column) {
  if (FOnColumnClick.Assigned()) FOnColumnClick(this, Column);
}

void TCustomListView::Delete(TListItem* Item) {
  if (FOnDeletion.Assigned() && !FDestroying) FOnDeletion(this, Item);
}

void TCustomListView::InsertItem(TListItem* Item) {
  if (FOnInsert.Assigned()) FOnInsert(this, Item);
}

// The window's question for the text or image of a cell. Column 0 is the caption and the item's
// image, column n the sub-item n - 1. The answers go into the window's own structure.
void TCustomListView::GetDispInfo(LVITEM& Item) {
  TListItem* item = FOwnerData ? ItemOf(Item.iItem) : ItemFromParam(Item.lParam);
  if (!item) return;
  if (Item.mask & LVIF_TEXT) {
    if (Item.iSubItem == 0)
      FDispText = item->FCaption;
    else
      FDispText = Item.iSubItem - 1 < item->FSubItems->Count() ? item->FSubItems->Strings(Item.iSubItem - 1) : String();
    if (Item.pszText && Item.cchTextMax > 0) {
      // The text is cut to the window's buffer with one place left for the terminator: with room
      // for five, "Columns" becomes "Colu".
      size_t n = std::min(FDispText.size(), static_cast<size_t>(Item.cchTextMax - 1));
      std::memcpy(Item.pszText, FDispText.data(), n);
      Item.pszText[n] = 0;
    }
  }
  if ((Item.mask & LVIF_IMAGE) && Item.iSubItem == 0) {
    // The handler sets the item's ImageIndex, which the next line reads.
    if (FOnGetImageIndex.Assigned()) FOnGetImageIndex(this, item);
    Item.iImage = item->FImageIndex;
  } else if ((Item.mask & LVIF_IMAGE) && Item.iSubItem > 0) {
    Integer image = item->SubItemImages(Item.iSubItem - 1);
    // The stored image is the starting value, and the handler may replace it through the last
    // argument.
    if (FOnGetSubItemImage.Assigned()) FOnGetSubItemImage(this, item, Item.iSubItem - 1, image);
    Item.iImage = image;
  }
}

TCustomDrawState TCustomListView::DrawState(UINT State) {
  TCustomDrawState s;
  if (State & CDIS_SELECTED) s.Include(cdsSelected);
  if (State & CDIS_GRAYED) s.Include(cdsGrayed);
  if (State & CDIS_DISABLED) s.Include(cdsDisabled);
  if (State & CDIS_CHECKED) s.Include(cdsChecked);
  if (State & CDIS_FOCUS) s.Include(cdsFocused);
  if (State & CDIS_DEFAULT) s.Include(cdsDefault);
  if (State & CDIS_HOT) s.Include(cdsHot);
  return s;
}

// Leads the window's drawing notices to the custom draw events. The result tells the window
// whether to draw the part itself and which further notices to send, so later stages arrive only
// if an earlier one asked for them.
LRESULT TCustomListView::CustomDrawNotify(NMLVCUSTOMDRAW* CD) {
  NMCUSTOMDRAW& nm = CD->nmcd;
  TRect rc{nm.rc.left, nm.rc.top, nm.rc.right, nm.rc.bottom};
  bool whole = FOnCustomDraw.Assigned() || FOnAdvancedCustomDraw.Assigned();
  bool items = FOnCustomDrawItem.Assigned() || FOnAdvancedCustomDrawItem.Assigned();
  bool subs = FOnCustomDrawSubItem.Assigned() || FOnAdvancedCustomDrawSubItem.Assigned();
  // Passed to the handlers by reference: one that clears it has done the drawing itself, and the
  // window then skips its own.
  bool def = true;
  auto bindCanvas = [&] {
    // The canvas works on the window's device context for the length of the call and begins with
    // the list's font and colour. unbind takes the context away again, as it is not the canvas's
    // to keep.
    FCanvas->SetHandle(nm.hdc);
    FCanvas->Font()->Assign(Font());
    FCanvas->Brush()->SetColor(Color());
  };
  auto unbind = [&] { FCanvas->SetHandle(nullptr); };
  switch (nm.dwDrawStage) {
    case CDDS_PREPAINT: {
      if (whole) {
        bindCanvas();
        if (FOnCustomDraw.Assigned()) FOnCustomDraw(this, rc, def);
        // The advanced event follows the simple one, and only if that left the default drawing on.
        if (def && FOnAdvancedCustomDraw.Assigned()) FOnAdvancedCustomDraw(this, rc, cdPrePaint, def);
        unbind();
        if (!def) return CDRF_SKIPDEFAULT;
      }
      LRESULT r = CDRF_DODEFAULT;
      // Sub-item notices can be asked for only from an item's notice, so items are requested even
      // when just a sub-item event is assigned.
      if (items || subs) r |= CDRF_NOTIFYITEMDRAW;
      if (FOnAdvancedCustomDraw.Assigned()) r |= CDRF_NOTIFYPOSTPAINT;
      return r;
    }
    case CDDS_POSTPAINT:
      if (FOnAdvancedCustomDraw.Assigned()) {
        bindCanvas();
        FOnAdvancedCustomDraw(this, rc, cdPostPaint, def);
        unbind();
      }
      return CDRF_DODEFAULT;
    case CDDS_ITEMPREPAINT: {
      TListItem* item = FOwnerData ? ItemOf(static_cast<int>(nm.dwItemSpec)) : ItemFromParam(nm.lItemlParam);
      if (!item) return CDRF_DODEFAULT;
      bindCanvas();
      // Begins with the colour the window has chosen, so a handler that changes nothing hands the
      // same one back.
      FCanvas->Font()->SetColor(static_cast<TColor>(CD->clrText));
      if (FOnCustomDrawItem.Assigned()) FOnCustomDrawItem(this, item, DrawState(nm.uItemState), def);
      if (def && FOnAdvancedCustomDrawItem.Assigned())
        FOnAdvancedCustomDrawItem(this, item, DrawState(nm.uItemState), cdPrePaint, def);
      CD->clrText = ColorToRGB(FCanvas->Font()->Color());
      // The background is replaced only when the handler changed the brush; otherwise the window
      // keeps the one it has chosen for the row.
      if (FCanvas->Brush()->Color() != Color()) CD->clrTextBk = ColorToRGB(FCanvas->Brush()->Color());
      unbind();
      if (!def) return CDRF_SKIPDEFAULT;
      return subs ? CDRF_NOTIFYSUBITEMDRAW : CDRF_DODEFAULT;
    }
    // The same steps for one cell. The colours set here reach the window through the same two
    // fields.
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      TListItem* item = FOwnerData ? ItemOf(static_cast<int>(nm.dwItemSpec)) : ItemFromParam(nm.lItemlParam);
      if (!item) return CDRF_DODEFAULT;
      bindCanvas();
      FCanvas->Font()->SetColor(static_cast<TColor>(CD->clrText));
      if (FOnCustomDrawSubItem.Assigned()) FOnCustomDrawSubItem(this, item, CD->iSubItem, DrawState(nm.uItemState), def);
      if (def && FOnAdvancedCustomDrawSubItem.Assigned())
        FOnAdvancedCustomDrawSubItem(this, item, CD->iSubItem, DrawState(nm.uItemState), cdPrePaint, def);
      CD->clrText = ColorToRGB(FCanvas->Font()->Color());
      if (FCanvas->Brush()->Color() != Color()) CD->clrTextBk = ColorToRGB(FCanvas->Brush()->Color());
      unbind();
      return def ? CDRF_DODEFAULT : CDRF_SKIPDEFAULT;
    }
    default: return CDRF_DODEFAULT;
  }
}

void TCustomListView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
      TListItem* item = dis ? ItemOf(static_cast<Integer>(dis->itemID)) : nullptr;
      // Says that the drawing is taken care of, also for a row without an item.
      Message.Result = 1;
      if (!item) return;
      TOwnerDrawState state;
      if (dis->itemState & ODS_SELECTED) state.Include(odSelected);
      if (dis->itemState & ODS_FOCUS) state.Include(odFocused);
      if (dis->itemState & ODS_DISABLED) state.Include(odDisabled);
      // Whatever the handler selects or clips in the device context is undone after the row, so it
      // does not spill over into the next one.
      const int saved = SaveDC(dis->hDC);
      FCanvas->SetHandle(dis->hDC);
      try {
        FCanvas->Font()->Assign(Font());
        // The handler finds the usual colours for a selected or an ordinary row already set.
        FCanvas->Brush()->SetColor(state.Contains(odSelected) ? clHighlight : Color());
        FCanvas->Font()->SetColor(state.Contains(odSelected) ? clHighlightText : Font()->Color());
        DrawItem(item, TRect{dis->rcItem.left, dis->rcItem.top, dis->rcItem.right, dis->rcItem.bottom}, state);
      } catch (...) {
        // The canvas lets go of the context before it is restored, on this way out as on the
        // ordinary one.
        FCanvas->SetHandle(nullptr);
        RestoreDC(dis->hDC, saved);
        throw;
      }
      FCanvas->SetHandle(nullptr);
      RestoreDC(dis->hDC, saved);
      return;
    }
    // Notices from the header, which is a child window of the list. The list's own notices arrive
    // as CN_NOTIFY.
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
      HWND header = HandleAllocated() ? reinterpret_cast<HWND>(SendMessage(FHandle, LVM_GETHEADER, 0, 0)) : nullptr;
      if (hdr && header && hdr->hwndFrom == header && hdr->code == static_cast<UINT>(NM_RCLICK)) {
        // the header says only that it was clicked: the section is the one under the mouse
        POINT p{};
        GetCursorPos(&p);
        // The position is needed twice: here it is turned into the header's coordinates for the
        // hit test, while p stays in screen coordinates and is turned into the list's own for the
        // event.
        HDHITTESTINFO ht{p, 0, 0};
        ::ScreenToClient(header, &ht.pt);
        const int i = static_cast<int>(SendMessage(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)));
        if (i >= 0 && i < FColumns->Count()) ColRightClick(FColumns->Items(i), ScreenToClient(TPoint{p.x, p.y}));
      }
      inherited::Dispatch(Message);
      if (hdr && header && hdr->hwndFrom == header && hdr->code == HDN_ENDDRAG && Message.Result == 0) {
        // the header puts the column in its place once this answer is back: heard of after that
        auto* nm = reinterpret_cast<NMHEADER*>(hdr);
        // Zero in the result means that nobody refused the drop. A negative iOrder stands for a
        // column dropped outside the header, which does not move.
        if (nm->pitem && nm->pitem->iOrder >= 0) PostMessage(FHandle, comctrls_detail::CM_COLUMNDRAGGED, 0, 0);
      }
      return;
    }
    case comctrls_detail::CM_COLUMNDRAGGED: ColumnDragged(); return;
    case CN_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
      auto* nm = reinterpret_cast<NMLISTVIEW*>(Message.LParam);
      Message.Result = 0;
      switch (hdr->code) {
        case LVN_GETDISPINFO: GetDispInfo(reinterpret_cast<NMLVDISPINFO*>(hdr)->item); return;
        case LVN_ODCACHEHINT:
          // the rows about to be asked for, so that owner data can fetch them at once
          if (FOwnerData && FOnDataHint.Assigned()) {
            auto* hint = reinterpret_cast<NMLVCACHEHINT*>(hdr);
            FOnDataHint(this, hint->iFrom, hint->iTo);
          }
          return;
        case LVN_ODFINDITEM: {
          auto* fi = reinterpret_cast<NMLVFINDITEM*>(hdr);
          const LVFINDINFO& f = fi->lvfi;
          // The order of the tests matters: a partial search can carry LVFI_STRING as well, and
          // tested the other way round it would pass for an exact one.
          TItemFind find = (f.flags & LVFI_PARAM)     ? ifData
                           : (f.flags & LVFI_PARTIAL) ? ifPartialString
                           : (f.flags & LVFI_STRING)  ? ifExactString
                                                      : ifNearest;
          TSearchDirection dir = f.vkDirection == VK_LEFT    ? TSearchDirection::sdLeft
                                 : f.vkDirection == VK_RIGHT ? TSearchDirection::sdRight
                                 : f.vkDirection == VK_UP    ? TSearchDirection::sdAbove
                                 : f.vkDirection == VK_DOWN  ? TSearchDirection::sdBelow
                                                             : TSearchDirection::sdAll;
          // Only an owner-data list is asked this in earnest; it answers the row found or -1.
          Message.Result = FOwnerData ? OwnerDataFind(find, f.psz ? String(f.psz) : String(), TPoint{f.pt.x, f.pt.y},
                                                      reinterpret_cast<void*>(f.lParam), fi->iStart, dir,
                                                      (f.flags & LVFI_WRAP) != 0)
                                      : -1;
          return;
        }
        case LVN_ODSTATECHANGED: {
          auto* sc = reinterpret_cast<NMLVODSTATECHANGE*>(hdr);
          auto states = [](UINT s) {
            TItemStates r;
            if (s & LVIS_CUT) r.Include(isCut);
            if (s & LVIS_DROPHILITED) r.Include(isDropHilited);
            if (s & LVIS_FOCUSED) r.Include(isFocused);
            if (s & LVIS_SELECTED) r.Include(isSelected);
            return r;
          };
          // Reports a whole range of rows that changed together, which spares a notice for each.
          if (FOwnerData) OwnerDataStateChange(sc->iFrom, sc->iTo, states(sc->uOldState), states(sc->uNewState));
          return;
        }
        case LVN_ITEMCHANGING:
          // TRUE refuses the change. An owner-data list does not ask, as it has no item of its own
          // to name.
          if (!FOwnerData && !CanChange(ItemFromParam(nm->lParam), static_cast<Integer>(nm->uChanged))) Message.Result = TRUE;
          return;
        case LVN_ITEMCHANGED: {
          TListItem* item = FOwnerData ? ItemOf(nm->iItem) : ItemFromParam(nm->lParam);
          if (!item) return;
          Change(item, static_cast<Integer>(nm->uChanged));
          // The exclusive or leaves the bits that differ. Going from nothing to selected and
          // focused reports a selection; a change of the focus alone does not.
          if ((nm->uChanged & LVIF_STATE) && ((nm->uNewState ^ nm->uOldState) & LVIS_SELECTED) && FOnSelectItem.Assigned())
            FOnSelectItem(this, item, (nm->uNewState & LVIS_SELECTED) != 0);
          return;
        }
        case LVN_INSERTITEM:
          if (!FOwnerData) InsertItem(ItemFromParam(nm->lParam));
          return;
        case LVN_DELETEITEM: {
          if (FOwnerData) return;
          TListItem* item = ItemFromParam(nm->lParam);
          // While the list is being destroyed its destructor frees the items, so the notice must
          // leave them alone.
          if (!item || FDestroying) return;
          // The event comes first, as the handler may still read the item; afterwards it no longer
          // exists.
          Delete(item);
          FreeItem(item);
          return;
        }
        case LVN_DELETEALLITEMS: return;  // a notice per item follows, which frees each
        case LVN_BEGINLABELEDIT: {
          auto* di = reinterpret_cast<NMLVDISPINFO*>(hdr);
          TListItem* item = ItemOf(di->item.iItem);
          // Nonzero refuses the edit, which is also the answer for a row without an item.
          Message.Result = !item || !CanEdit(item);
          return;
        }
        case LVN_ENDLABELEDIT: {
          auto* di = reinterpret_cast<NMLVDISPINFO*>(hdr);
          TListItem* item = ItemOf(di->item.iItem);
          // A null text means the edit was given up. OnChanging may still refuse the new caption
          // before Edit stores it.
          if (di->item.pszText && item && CanChange(item, LVIF_TEXT)) Edit(di->item);
          return;  // the caption is ours: the window keeps asking for it
        }
        case LVN_COLUMNCLICK:
          if (nm->iSubItem >= 0 && nm->iSubItem < FColumns->Count()) ColClick(FColumns->Items(nm->iSubItem));
          return;
        case LVN_GETINFOTIP: {
          auto* tip = reinterpret_cast<NMLVGETINFOTIP*>(hdr);
          // One tip at a time: where the application shows the list's own hints, the list's tip
          // stays away (an empty text shows none).
          if (Application && Application->ShowHint() && ShowsOwnHint()) {
            if (tip->pszText && tip->cchTextMax > 0) tip->pszText[0] = 0;
            return;
          }
          TListItem* item = ItemOf(tip->iItem);
          if (!item || !FOnInfoTip.Assigned()) return;
          // The handler starts from the text that the window proposes and may change or replace
          // it.
          String text = tip->pszText ? String(tip->pszText) : String();
          FOnInfoTip(this, item, text);
          if (tip->pszText && tip->cchTextMax > 0) {
            // Cut to the window's buffer, with the last place kept for the terminator.
            size_t n = std::min(text.size(), static_cast<size_t>(tip->cchTextMax - 1));
            std::memcpy(tip->pszText, text.data(), n);
            tip->pszText[n] = 0;
          }
          return;
        }
        case LVN_BEGINDRAG:
        case LVN_BEGINRDRAG:
          // The window reports a drag once the mouse has moved far enough, so the drag itself can
          // begin at once. A drag with the right button is treated alike.
          if (DragMode() == dmAutomatic) BeginDrag(true);
          return;
        case NM_CUSTOMDRAW: Message.Result = CustomDrawNotify(reinterpret_cast<NMLVCUSTOMDRAW*>(hdr)); return;
        // Clicks are taken from the window's notices and passed on to the control's own events.
        case NM_CLICK: Click(); return;
        case NM_DBLCLK: DblClick(); return;
        default: return;
      }
    }
    case CM_COLORCHANGED:
      inherited::Dispatch(Message);
      if (HandleAllocated()) {
        // The window paints its background in a colour of its own, which has to follow the
        // control's.
        SendMessage(FHandle, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
        Invalidate();
      }
      return;
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      if (HandleAllocated()) {
        SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), TRUE);
        // A font handle carries no colour, so the text colour is sent separately.
        SendMessage(FHandle, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Font()->Color())));
      }
      return;
    case WM_PARENTNOTIFY:
      inherited::Dispatch(Message);
      // A child window was made in the list, which may be the header, so its handle is asked for
      // again.
      if (LOWORD(Message.WParam) == WM_CREATE && HandleAllocated())
        FHeaderHandle = reinterpret_cast<HWND>(SendMessage(FHandle, LVM_GETHEADER, 0, 0));
      return;
    default: inherited::Dispatch(Message);
  }
}
