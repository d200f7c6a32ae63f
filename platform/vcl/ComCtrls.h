// Common controls of the class library: the tree view with its nodes.
#pragma once

#include "Controls.h"
#include "ImgList.h"
#include "TreeView.h"

#include <memory>
#include <vector>

class TTreeNodes;
class TCustomTreeView;

// One item of a tree view. The window keeps the item; the node keeps what the class library adds
// (data, overlay) and frees itself when the window deletes the item.
class TTreeNode : public TPersistent {
public:
  explicit TTreeNode(TTreeNodes* AOwner);
  ~TTreeNode() override;

  HTREEITEM ItemId() const { return FItemId; }
  TTreeNodes* Owner() const { return FOwner; }
  TCustomTreeView* TreeView() const;
  HWND Handle() const;

  String Text() const;
  void SetText(const String& Value);
  void* Data() const { return FData; }
  void SetData(void* Value) { FData = Value; }
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  Integer SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(Integer Value);
  // -1 none; else the image list's overlay Value + 1 (as the platform numbers overlays from 1)
  Integer OverlayIndex() const { return FOverlayIndex; }
  void SetOverlayIndex(Integer Value);
  bool HasChildren() const;
  void SetHasChildren(bool Value);
  bool Cut() const { return GetState(TVIS_CUT); }
  void SetCut(bool Value) { SetState(TVIS_CUT, Value); }
  bool DropTarget() const;
  void SetDropTarget(bool Value);
  bool Selected() const;
  void SetSelected(bool Value);
  bool Focused() const { return Selected(); }
  bool Expanded() const { return GetState(TVIS_EXPANDED); }
  void SetExpanded(bool Value);
  void Expand(bool Recurse);
  void Collapse(bool Recurse);

  TTreeNode* Parent() const;
  Integer Count() const;
  TTreeNode* Item(Integer Index) const;
  Integer Index() const;
  Integer AbsoluteIndex() const;
  Integer Level() const;
  TTreeNode* getFirstChild() const;
  TTreeNode* getNextSibling() const;
  TTreeNode* getPrevSibling() const;
  TTreeNode* GetLastChild() const;
  // The next node in tree order (children first), visible or not.
  TTreeNode* GetNext() const;
  TTreeNode* GetNextVisible() const;
  bool IsVisible() const;
  bool Deleting() const { return FDeleting; }

  void Delete();
  void DeleteChildren();
  void MakeVisible();
  bool EditText();
  void EndEdit(bool Cancel);
  TRect DisplayRect(bool TextOnly) const;

private:
  friend class TTreeNodes;
  friend class TCustomTreeView;
  bool GetState(UINT state) const;
  void SetState(UINT state, bool Value);
  TTreeNode* NodeOf(WPARAM code) const;

  TTreeNodes* FOwner;
  HTREEITEM FItemId = nullptr;
  void* FData = nullptr;
  Integer FImageIndex = -1, FSelectedIndex = -1, FOverlayIndex = -1;
  bool FDeleting = false;
};

class TTreeNodes : public TPersistent {
public:
  explicit TTreeNodes(TCustomTreeView* AOwner) : FOwner(AOwner) {}
  TCustomTreeView* Owner() const { return FOwner; }
  Integer Count() const;
  // The node at an absolute index (tree order).
  TTreeNode* Item(Integer Index) const;
  TTreeNode* GetFirstNode() const;
  TTreeNode* GetNode(HTREEITEM ItemId) const;
  // A node after the last sibling of Sibling (at the top with none).
  TTreeNode* Add(TTreeNode* Sibling, const String& S) { return AddObject(Sibling, S, nullptr); }
  TTreeNode* AddObject(TTreeNode* Sibling, const String& S, void* Ptr);
  TTreeNode* AddChild(TTreeNode* Parent, const String& S) { return AddChildObject(Parent, S, nullptr); }
  TTreeNode* AddChildObject(TTreeNode* Parent, const String& S, void* Ptr);
  TTreeNode* AddChildObjectFirst(TTreeNode* Parent, const String& S, void* Ptr);
  void Delete(TTreeNode* Node);
  void Clear();
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return FUpdateCount > 0; }

private:
  TTreeNode* InsertNode(TTreeNode* Parent, HTREEITEM After, const String& S, void* Ptr);
  TCustomTreeView* FOwner;
  Integer FUpdateCount = 0;
};

using TTVChangedEvent = Event<void(TObject*, TTreeNode*)>;
using TTVChangingEvent = Event<void(TObject*, TTreeNode*, bool&)>;
using TTVExpandingEvent = Event<void(TObject*, TTreeNode*, bool&)>;
using TTVCollapsingEvent = Event<void(TObject*, TTreeNode*, bool&)>;
using TTVExpandedEvent = Event<void(TObject*, TTreeNode*)>;
using TTVEditingEvent = Event<void(TObject*, TTreeNode*, bool&)>;
using TTVEditedEvent = Event<void(TObject*, TTreeNode*, String&)>;

class TCustomTreeView : public TWinControl {
  VC_DECLARE_CLASS(TCustomTreeView, TWinControl)
public:
  explicit TCustomTreeView(TComponent* AOwner);
  ~TCustomTreeView() override;

  TTreeNodes* Items() const { return FTreeNodes.get(); }
  TTreeNode* Selected() const;
  void SetSelected(TTreeNode* Value);
  TTreeNode* TopItem() const;
  void SetTopItem(TTreeNode* Value);
  TTreeNode* DropTarget() const;
  void SetDropTarget(TTreeNode* Value);
  TTreeNode* GetNodeAt(Integer X, Integer Y) const;
  UINT GetHitTestInfoAt(Integer X, Integer Y) const;
  bool IsEditing() const;

  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* StateImages() const { return FStateImages; }
  void SetStateImages(TCustomImageList* Value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value) { SetStyleFlag(FShowButtons, Value); }
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value) { SetStyleFlag(FShowLines, Value); }
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool Value) { SetStyleFlag(FShowRoot, Value); }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { SetStyleFlag(FReadOnly, Value); }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value) { SetStyleFlag(FHideSelection, Value); }
  bool ToolTips() const { return FToolTips; }
  void SetToolTips(bool Value) { SetStyleFlag(FToolTips, Value); }
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value) { SetStyleFlag(FHotTrack, Value); }
  bool RightClickSelect() const { return FRightClickSelect; }
  void SetRightClickSelect(bool Value) { FRightClickSelect = Value; }
  bool AutoExpand() const { return FAutoExpand; }
  void SetAutoExpand(bool Value) { SetStyleFlag(FAutoExpand, Value); }
  Integer ChangeDelay() const { return FChangeDelay; }
  void SetChangeDelay(Integer Value) { FChangeDelay = Value; }
  Integer Indent() const;
  void SetIndent(Integer Value);
  // Whether a window made anew gets back the nodes of the window it replaces.
  bool CreateWndRestores() const { return FCreateWndRestores; }
  void SetCreateWndRestores(bool Value) { FCreateWndRestores = Value; }

  TTVChangedEvent OnChange;
  TTVChangingEvent OnChanging;
  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnExpanded;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnCollapsed;
  TTVEditingEvent OnEditing;
  TTVEditedEvent OnEdited;
  TTVExpandedEvent OnDeletion;

protected:
  friend class TTreeNode;
  friend class TTreeNodes;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  virtual bool CanExpand(TTreeNode* Node);
  virtual void Expand(TTreeNode* Node);
  virtual bool CanCollapse(TTreeNode* Node);
  virtual void Collapse(TTreeNode* Node);
  virtual bool CanChange(TTreeNode* Node);
  virtual void Change(TTreeNode* Node);
  virtual bool CanEdit(TTreeNode* Node);
  // The end of a label edit: the new text (or a cancelled edit, pszText null).
  virtual void Edit(const TVITEM& Item);
  virtual void Delete(TTreeNode* Node);
  // The platform's notifications, reflected to the control.
  virtual void CNNotify(TMessage& Message);

private:
  HWND WndHandle() const { return HandleAllocated() ? const_cast<TCustomTreeView*>(this)->Handle() : nullptr; }
  void SetStyleFlag(bool& Field, bool Value);
  struct TSavedNode {
    Integer Level;
    String Text;
    void* Data;
    Integer Image, Selected, Overlay;
    bool HasChildren, Expanded, Cut;
  };

  std::unique_ptr<TTreeNodes> FTreeNodes;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FStateImages = nullptr;
  bool FShowButtons = true, FShowLines = true, FShowRoot = true, FReadOnly = false, FHideSelection = true,
       FToolTips = true, FHotTrack = false, FRightClickSelect = false, FAutoExpand = false;
  Integer FChangeDelay = 0;
  Integer FIndent = 19;
  bool FCreateWndRestores = true;
  bool FSavingNodes = false;
  std::vector<TSavedNode> FSaved;
  Integer FSavedSelected = -1;
};

class TTreeView : public TCustomTreeView {
  VC_DECLARE_CLASS(TTreeView, TCustomTreeView)
public:
  explicit TTreeView(TComponent* AOwner) : TCustomTreeView(AOwner) {}
};
