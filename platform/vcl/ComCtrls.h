// Common controls of the class library: the tree view with its nodes, and the list view with its
// columns (a collection streamed with layouts) and items owned by the control, whose captions and
// sub-items the window asks for; selection and focus are kept by the window.
#pragma once

#include "CommCtrl.h"
#include "Controls.h"
#include "ImgList.h"
#include "StdCtrls.h"
#include "ComCtrlsPages.h"
#include "TreeView.h"

#include <memory>
#include <unordered_set>
#include <vector>

class TTreeNodes;
class TCustomTreeView;

// How a tree or a list keeps its entries in order: by their data (through the compare event), by
// text, or both.
enum TSortType { stNone, stData, stText, stBoth };
VC_ENUM_NAMES(TSortType, "stNone", "stData", "stText", "stBoth")
// A sort order given the two nodes (as the platform's lParams) and the sort's own value.
using TTVCompare = PFNTVCOMPARE;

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
  void SetData(void* Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  Integer SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(Integer Value);
  // -1 none; else the image list's overlay Value + 1 (as the platform numbers overlays from 1)
  Integer OverlayIndex() const { return FOverlayIndex; }
  void SetOverlayIndex(Integer Value);
  // -1 none; else the index of the tree's state image shown before the image (0 shows none)
  Integer StateIndex() const { return FStateIndex; }
  void SetStateIndex(Integer Value);
  bool HasChildren() const;
  void SetHasChildren(bool Value);
  bool Cut() const { return GetState(TVIS_CUT); }
  void SetCut(bool Value) { SetState(TVIS_CUT, Value); }
  bool DropTarget() const;
  void SetDropTarget(bool Value);
  bool Selected() const;
  void SetSelected(bool Value);
  // The node the keyboard works from: the selected one, or one focused without being selected.
  bool Focused() const { return GetState(TVIS_FOCUSED); }
  void SetFocused(bool Value) { SetState(TVIS_FOCUSED, Value); }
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
  // The children (and with ARecurse theirs) in the tree's order: its compare event, else by text.
  bool AlphaSort(bool ARecurse = false);
  // The children in the order SortProc gives (the tree's order when null), Data handed to it.
  bool CustomSort(TTVCompare SortProc, LPARAM Data, bool ARecurse = false);
  void MakeVisible();
  bool EditText();
  void EndEdit(bool Cancel);
  TRect DisplayRect(bool TextOnly) const;

private:
  friend class TTreeNodes;
  friend class TCustomTreeView;
  bool GetState(UINT state) const;
  void SetState(UINT state, bool Value);
  void RedrawImages();
  TTreeNode* NodeOf(WPARAM code) const;

  TTreeNodes* FOwner;
  HTREEITEM FItemId = nullptr;
  void* FData = nullptr;
  Integer FImageIndex = -1, FSelectedIndex = -1, FOverlayIndex = -1, FStateIndex = -1;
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

protected:
  // The nodes as "Data": a list of each top-level node with its children.
  void DefineProperties(TFiler& Filer) override;

private:
  TTreeNode* InsertNode(TTreeNode* Parent, HTREEITEM After, const String& S, void* Ptr);
  void ReadNodes(TReader& Reader);
  void WriteNodes(TWriter& Writer);
  TCustomTreeView* FOwner;
  Integer FUpdateCount = 0;
  bool FSortPending = false;
};

using TTVChangedEvent = Event<void(TObject*, TTreeNode*)>;
using TTVChangingEvent = Event<void(TObject*, TTreeNode*, bool&)>;
using TTVExpandingEvent = Event<void(TObject*, TTreeNode*, bool&)>;
using TTVCollapsingEvent = Event<void(TObject*, TTreeNode*, bool&)>;
using TTVExpandedEvent = Event<void(TObject*, TTreeNode*)>;
using TTVEditingEvent = Event<void(TObject*, TTreeNode*, bool&)>;
using TTVEditedEvent = Event<void(TObject*, TTreeNode*, String&)>;
// Compare: negative when Node1 goes before Node2.
using TTVCompareEvent = Event<void(TObject* Sender, TTreeNode* Node1, TTreeNode* Node2, Integer Data, Integer& Compare)>;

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
  // Text or both: nodes are kept in order as they are added or renamed; data or both: in the
  // compare event's order when there is one.
  TSortType SortType() const { return FSortType; }
  void SetSortType(TSortType Value);
  bool AlphaSort(bool ARecurse = true);
  bool CustomSort(TTVCompare SortProc, LPARAM Data, bool ARecurse = true);
  // Automatic: the platform tree reports drags (TVN_BEGINDRAG), which start the class library's drag.
  void SetDragMode(TDragMode Value) override;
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
  TTVCompareEvent OnCompare;
  // Asked each time a node is drawn, before its ImageIndex or SelectedIndex is used.
  TTVExpandedEvent OnGetImageIndex;
  TTVExpandedEvent OnGetSelectedIndex;

protected:
  friend class TTreeNode;
  friend class TTreeNodes;
  virtual void GetImageIndex(TTreeNode* Node);
  virtual void GetSelectedIndex(TTreeNode* Node);
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  void WndProc(TMessage& Message) override;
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
  // Whether a change of a node's text (ByText) or data keeps the nodes sorted.
  bool SortsBy(bool ByText) const;
  // Keeps a node added, renamed or given new data in its place among its siblings.
  void SortSiblingsOf(TTreeNode* Node);

public:
  // The order AlphaSort keeps: the compare event, else the texts with case ignored.
  static int DefaultSort(LPARAM A, LPARAM B, LPARAM Data);

private:
  // The window's style again from the properties.
  void ApplyStyle();
  struct TSavedNode {
    Integer Level;
    String Text;
    void* Data;
    Integer Image, Selected, Overlay, State;
    bool HasChildren, Expanded, Cut;
  };

  std::unique_ptr<TTreeNodes> FTreeNodes;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FStateImages = nullptr;
  bool FShowButtons = true, FShowLines = true, FShowRoot = true, FReadOnly = false, FHideSelection = true,
       FToolTips = true, FHotTrack = false, FRightClickSelect = false, FAutoExpand = false;
  Integer FChangeDelay = 0;
  Integer FIndent = 19;
  TSortType FSortType = stNone;
  // While the nodes' images are being asked for: a node's new image then needs no redrawing.
  Integer FAskingImages = 0;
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

// ---- list view ----------------------------------------------------------------------------------

class TCustomListView;
class TListItems;
class TStream;

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
VC_ENUM_NAMES(TViewStyle, "vsIcon", "vsSmallIcon", "vsList", "vsReport")
// Scoped: the bar items have an iaLeft of their own.
enum class TIconArrangement { iaTop, iaLeft };
VC_ENUM_NAMES(TIconArrangement, "iaTop", "iaLeft")
enum TItemChange { ctText, ctImage, ctState };
enum TItemState { isNone, isCut, isDropHilited, isFocused, isSelected, isActivating };
using TItemStates = Set<TItemState>;
enum TDisplayCode { drBounds, drIcon, drLabel, drSelectBounds };
enum TCustomDrawStage { cdPrePaint, cdPostPaint, cdPreErase, cdPostErase };
enum TCustomDrawStateItem { cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault, cdsHot,
                            cdsMarked, cdsIndeterminate };
using TCustomDrawState = Set<TCustomDrawStateItem>;

class TListItem;
using TLVChangeEvent = Event<void(TObject* Sender, TListItem* Item, TItemChange Change)>;
using TLVChangingEvent = Event<void(TObject* Sender, TListItem* Item, TItemChange Change, bool& AllowChange)>;
using TLVSelectItemEvent = Event<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVDeletedEvent = Event<void(TObject* Sender, TListItem* Item)>;
using TLVEditingEvent = Event<void(TObject* Sender, TListItem* Item, bool& AllowEdit)>;
using TLVEditedEvent = Event<void(TObject* Sender, TListItem* Item, String& S)>;
class TListColumn;
using TLVColumnClickEvent = Event<void(TObject* Sender, TListColumn* Column)>;
using TLVColumnRClickEvent = Event<void(TObject* Sender, TListColumn* Column, TPoint Point)>;
using TLVCompareEvent = Event<void(TObject* Sender, TListItem* Item1, TListItem* Item2, Integer Data, Integer& Compare)>;
using TLVOwnerDataEvent = Event<void(TObject* Sender, TListItem* Item)>;
using TLVOwnerDataHintEvent = Event<void(TObject* Sender, Integer StartIndex, Integer EndIndex)>;
using TLVInfoTipEvent = Event<void(TObject* Sender, TListItem* Item, String& InfoTip)>;
using TLVCustomDrawEvent = Event<void(TCustomListView* Sender, const TRect& ARect, bool& DefaultDraw)>;
using TLVCustomDrawItemEvent =
    Event<void(TCustomListView* Sender, TListItem* Item, TCustomDrawState State, bool& DefaultDraw)>;
using TLVCustomDrawSubItemEvent =
    Event<void(TCustomListView* Sender, TListItem* Item, Integer SubItem, TCustomDrawState State, bool& DefaultDraw)>;
using TLVAdvancedCustomDrawEvent =
    Event<void(TCustomListView* Sender, const TRect& ARect, TCustomDrawStage Stage, bool& DefaultDraw)>;
using TLVAdvancedCustomDrawItemEvent = Event<void(TCustomListView* Sender, TListItem* Item, TCustomDrawState State,
                                                  TCustomDrawStage Stage, bool& DefaultDraw)>;
using TLVAdvancedCustomDrawSubItemEvent =
    Event<void(TCustomListView* Sender, TListItem* Item, Integer SubItem, TCustomDrawState State,
               TCustomDrawStage Stage, bool& DefaultDraw)>;
using TLVGetImageIndexEvent = Event<void(TObject* Sender, TListItem* Item)>;
// SubItem counts the item's SubItems from 0 (the list's second column shows SubItem 0).
using TLVSubItemImageEvent = Event<void(TObject* Sender, TListItem* Item, Integer SubItem, Integer& ImageIndex)>;
enum TItemFind { ifData, ifPartialString, ifExactString, ifNearest };
// Scoped: the panels' sides use the same short names.
enum class TSearchDirection { sdLeft, sdRight, sdAbove, sdBelow, sdAll };
// Owner data: the handler sets Index to the item found (it starts as -1: none).
using TLVOwnerDataFindEvent =
    Event<void(TObject* Sender, TItemFind Find, const String& FindString, const TPoint& FindPosition, void* FindData,
               Integer StartIndex, TSearchDirection Direction, bool Wrap, Integer& Index)>;
using TLVOwnerDataStateChangeEvent =
    Event<void(TObject* Sender, Integer StartIndex, Integer EndIndex, TItemStates OldState, TItemStates NewState)>;

// The kind of item a list makes: what OnCreateItemClass may replace by a kind derived from TListItem.
class TListItems;
struct TListItemClassRec {
  TListItem* (*Create)(TListItems* AOwner);
};
using TListItemClass = const TListItemClassRec*;
template <class T>
TListItemClass ListItemClassOf() {
  static constexpr TListItemClassRec rec{[](TListItems* AOwner) -> TListItem* { return new T(AOwner); }};
  return &rec;
}
using TLVCreateItemClassEvent = Event<void(TCustomListView* Sender, TListItemClass& ItemClass)>;
using TLVDrawItemEvent = Event<void(TCustomListView* Sender, TListItem* Item, TRect Rect, TOwnerDrawState State)>;

// ---- columns ------------------------------------------------------------------------------------

class TListColumn : public TCollectionItem {
  VC_DECLARE_CLASS(TListColumn, TCollectionItem)
public:
  explicit TListColumn(TCollection* Collection);
  void Assign(TPersistent* Source) override;
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  // The window's width while it exists (a divider drag changes it there).
  Integer Width() const;
  void SetWidth(Integer Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }

protected:
  String GetDisplayName() const override;

private:
  friend class TListColumns;
  friend class TCustomListView;
  String FCaption;
  Integer FWidth = 50;
  TAlignment FAlignment = taLeftJustify;
  Integer FImageIndex = -1;
  Integer FTag = 0;
};

class TListColumns : public TCollection {
  VC_DECLARE_CLASS(TListColumns, TCollection)
public:
  explicit TListColumns(TCustomListView* AOwner);
  TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
  TListColumn* Items(Integer Index) const { return static_cast<TListColumn*>(TCollection::Items(Index)); }
  TCustomListView* Owner() const { return FOwner; }
  // The leading columns that are fully made: a column being constructed is already counted by the
  // collection but may not be read yet.
  Integer ReadyCount() const;

protected:
  TPersistent* GetOwner() const override;
  void Update(TCollectionItem* Item) override;
  void Added(TCollectionItem*& Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
  TCustomListView* FOwner;
  std::unordered_set<const TCollectionItem*> FReady;
};

// ---- items --------------------------------------------------------------------------------------

class TListItem : public TPersistent {
  VC_DECLARE_CLASS(TListItem, TPersistent)
public:
  explicit TListItem(TListItems* AOwner);
  ~TListItem() override;
  void Assign(TPersistent* Source) override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TStrings* SubItems() const { return FSubItems.get(); }
  void SetSubItems(TStrings* Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  Integer OverlayIndex() const { return FOverlayIndex; }
  void SetOverlayIndex(Integer Value);
  Integer StateIndex() const { return FStateIndex; }
  void SetStateIndex(Integer Value);
  // The image shown beside SubItems[Index] (-1 none).
  Integer SubItemImages(Integer Index) const;
  void SetSubItemImages(Integer Index, Integer Value);
  void* Data() const { return FData; }
  void SetData(void* Value);
  Integer Indent() const { return FIndent; }
  void SetIndent(Integer Value);
  bool Selected() const { return GetState(LVIS_SELECTED); }
  void SetSelected(bool Value) { SetState(LVIS_SELECTED, Value); }
  bool Focused() const { return GetState(LVIS_FOCUSED); }
  void SetFocused(bool Value) { SetState(LVIS_FOCUSED, Value); }
  bool Cut() const { return GetState(LVIS_CUT); }
  void SetCut(bool Value) { SetState(LVIS_CUT, Value); }
  bool DropTarget() const { return GetState(LVIS_DROPHILITED); }
  void SetDropTarget(bool Value) { SetState(LVIS_DROPHILITED, Value); }
  // The item's place in the list (-1 once it has left it).
  Integer Index() const;
  TListItems* Owner() const { return FOwner; }
  TCustomListView* ListView() const;
  TRect DisplayRect(TDisplayCode Code) const;
  TPoint Position() const;
  void SetPosition(const TPoint& Value);
  void Delete();
  bool EditCaption();
  void MakeVisible(bool PartialOK);
  void Update();

private:
  friend class TListItems;
  friend class TCustomListView;
  bool GetState(UINT Mask) const;
  void SetState(UINT Mask, bool Value);
  void Changed();
  TListItems* FOwner;
  String FCaption;
  std::unique_ptr<TStrings> FSubItems;
  Integer FImageIndex = -1;
  Integer FOverlayIndex = -1;
  Integer FStateIndex = -1;
  std::vector<Integer> FSubItemImages;
  Integer FIndent = 0;
  void* FData = nullptr;
  mutable Integer FIndexHint = -1;  // last known place, checked before it is trusted
};

class TListItems : public TPersistent {
  VC_DECLARE_CLASS(TListItems, TPersistent)
public:
  explicit TListItems(TCustomListView* AOwner);
  ~TListItems() override;
  Integer Count() const;
  void SetCount(Integer Value);  // owner data only
  TListItem* Item(Integer Index) const;
  TListItem* operator[](Integer Index) const { return Item(Index); }
  TListItem* Add();
  TListItem* Insert(Integer Index);
  TListItem* AddItem(TListItem* Item, Integer Index = -1);
  void Delete(Integer Index);
  void Clear();
  void BeginUpdate();
  void EndUpdate();
  Integer IndexOf(const TListItem* Value) const;
  TCustomListView* Owner() const { return FOwner; }
  void Assign(TPersistent* Source) override;

protected:
  // Layouts keep the items as "ItemData": each item's caption, sub-items, images and indent.
  void DefineProperties(TFiler& Filer) override;

private:
  friend class TCustomListView;
  friend class TListItem;
  void ReadItemData(TStream& Stream);
  void WriteItemData(TStream& Stream);
  TCustomListView* FOwner;
  Integer FUpdateCount = 0;
  std::unique_ptr<TListItem> FTemp;  // the item an owner-data list lends out
};

// ---- icon options -------------------------------------------------------------------------------

class TIconOptions : public TPersistent {
  VC_DECLARE_CLASS(TIconOptions, TPersistent)
public:
  explicit TIconOptions(TCustomListView* AOwner) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  TIconArrangement Arrangement() const { return FArrangement; }
  void SetArrangement(TIconArrangement Value);
  bool AutoArrange() const { return FAutoArrange; }
  void SetAutoArrange(bool Value);
  bool WrapText() const { return FWrapText; }
  void SetWrapText(bool Value);

private:
  TCustomListView* FOwner;
  TIconArrangement FArrangement = TIconArrangement::iaTop;
  bool FAutoArrange = false;
  bool FWrapText = true;
};

// ---- the control --------------------------------------------------------------------------------

class TCustomListView : public TWinControl {
  VC_DECLARE_CLASS(TCustomListView, TWinControl)
public:
  explicit TCustomListView(TComponent* AOwner);
  ~TCustomListView() override;

  TListColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TListColumns* Value) { FColumns->Assign(Value); }
  TListColumn* Column(Integer Index) const { return FColumns->Items(Index); }
  TListItems* Items() const { return FItems.get(); }
  void SetItems(TListItems* Value) { FItems->Assign(Value); }
  TIconOptions* IconOptions() const { return FIconOptions.get(); }
  void SetIconOptions(TIconOptions* Value) { FIconOptions->Assign(Value); }
  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool Value);
  bool Checkboxes() const { return FCheckboxes; }
  void SetCheckboxes(bool Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  bool ColumnClick() const { return FColumnClick; }
  void SetColumnClick(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool OwnerData() const { return FOwnerData; }
  void SetOwnerData(bool Value);
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  bool ShowColumnHeaders() const { return FShowColumnHeaders; }
  void SetShowColumnHeaders(bool Value);
  bool ShowWorkAreas() const { return FShowWorkAreas; }
  void SetShowWorkAreas(bool Value) { FShowWorkAreas = Value; }
  TSortType SortType() const { return FSortType; }
  void SetSortType(TSortType Value);
  Integer AllocBy() const { return FAllocBy; }
  void SetAllocBy(Integer Value);
  Integer HoverTime() const { return FHoverTime; }
  void SetHoverTime(Integer Value) { FHoverTime = Value; }
  // Whether the user may move columns by dragging their header sections.
  bool FullDrag() const { return FFullDrag; }
  void SetFullDrag(bool Value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value) { SetImages(FLargeImages, Value, LVSIL_NORMAL); }
  TCustomImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(TCustomImageList* Value) { SetImages(FSmallImages, Value, LVSIL_SMALL); }
  TCustomImageList* StateImages() const { return FStateImages; }
  void SetStateImages(TCustomImageList* Value) { SetImages(FStateImages, Value, LVSIL_STATE); }
  TCanvas* Canvas() const { return FCanvas.get(); }

  TListItem* Selected() const;
  void SetSelected(TListItem* Value);
  TListItem* ItemFocused() const;
  void SetItemFocused(TListItem* Value);
  // The selected item's place, -1 none. Set while the list loads or before its window exists, the
  // value waits for the items and the window; out of range it clears the selection, like -1.
  Integer ItemIndex() const;
  void SetItemIndex(Integer Value);
  Integer SelCount() const;
  TListItem* TopItem() const;
  Integer VisibleRowCount() const;
  TListItem* GetItemAt(Integer X, Integer Y) const;
  TListItem* GetNextItem(TListItem* StartItem, UINT Direction, TItemStates States) const;
  void Scroll(Integer DX, Integer DY);
  bool IsEditing() const;
  virtual void DeleteSelected();
  void ClearSelection();
  void SelectAll();
  bool AlphaSort();
  bool CustomSort(PFNLVCOMPARE SortProc, LPARAM lParam);
  // The first item after StartIndex (from it with Inclusive) whose caption is Value or, Partial,
  // starts with it; owner data asks OnDataFind.
  TListItem* FindCaption(Integer StartIndex, const String& Value, bool Partial, bool Inclusive, bool Wrap) const;

  // events
#define VC_LV_EVENT(Type, Name)                                   \
  const Type& On##Name() const { return FOn##Name; }             \
  void SetOn##Name(const Type& Value) { FOn##Name = Value; }
  VC_LV_EVENT(TLVChangeEvent, Change)
  VC_LV_EVENT(TLVChangingEvent, Changing)
  VC_LV_EVENT(TLVSelectItemEvent, SelectItem)
  VC_LV_EVENT(TLVDeletedEvent, Deletion)
  VC_LV_EVENT(TLVDeletedEvent, Insert)
  VC_LV_EVENT(TLVEditingEvent, Editing)
  VC_LV_EVENT(TLVEditedEvent, Edited)
  VC_LV_EVENT(TLVColumnClickEvent, ColumnClick)
  VC_LV_EVENT(TLVColumnRClickEvent, ColumnRightClick)
  VC_LV_EVENT(TLVCompareEvent, Compare)
  VC_LV_EVENT(TLVOwnerDataEvent, Data)
  VC_LV_EVENT(TLVOwnerDataHintEvent, DataHint)
  VC_LV_EVENT(TLVInfoTipEvent, InfoTip)
  VC_LV_EVENT(TLVCustomDrawEvent, CustomDraw)
  VC_LV_EVENT(TLVCustomDrawItemEvent, CustomDrawItem)
  VC_LV_EVENT(TLVCustomDrawSubItemEvent, CustomDrawSubItem)
  VC_LV_EVENT(TLVAdvancedCustomDrawEvent, AdvancedCustomDraw)
  VC_LV_EVENT(TLVAdvancedCustomDrawItemEvent, AdvancedCustomDrawItem)
  VC_LV_EVENT(TLVAdvancedCustomDrawSubItemEvent, AdvancedCustomDrawSubItem)
  VC_LV_EVENT(TLVGetImageIndexEvent, GetImageIndex)
  VC_LV_EVENT(TLVDrawItemEvent, DrawItem)
  VC_LV_EVENT(TNotifyEvent, ColumnDragged)
  VC_LV_EVENT(TLVCreateItemClassEvent, CreateItemClass)
  VC_LV_EVENT(TLVOwnerDataFindEvent, DataFind)
  VC_LV_EVENT(TLVOwnerDataStateChangeEvent, DataStateChange)
#undef VC_LV_EVENT
  const TLVSubItemImageEvent& OnGetSubItemImage() const { return FOnGetSubItemImage; }
  void SetOnGetSubItemImage(const TLVSubItemImageEvent& Value);

protected:
  friend class TListItems;
  friend class TListItem;
  friend class TListColumns;
  friend class TListColumn;
  friend class TIconOptions;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Whether the item's label may be edited (asks OnEditing).
  virtual bool CanEdit(TListItem* Item);
  // Whether a change of the item may happen (asks OnChanging); Change is LVIF_TEXT, LVIF_IMAGE or LVIF_STATE.
  virtual bool CanChange(TListItem* Item, Integer Change);
  virtual void Change(TListItem* Item, Integer Change);
  // Applies an edited label (OnEdited may change it).
  virtual void Edit(const LVITEM& Item);
  virtual void ColClick(TListColumn* Column);
  // An owner-drawn row, drawn on Canvas; without a handler the row is left as the background.
  virtual void DrawItem(TListItem* Item, TRect Rect, TOwnerDrawState State);
  // A right click on a header section; Point in the list's client coordinates.
  virtual void ColRightClick(TListColumn* Column, TPoint Point);
  virtual void Delete(TListItem* Item);
  virtual void InsertItem(TListItem* Item);
  virtual bool OwnerDataFetch(TListItem* Item);
  virtual Integer OwnerDataFind(TItemFind Find, const String& FindString, const TPoint& FindPosition, void* FindData,
                                Integer StartIndex, TSearchDirection Direction, bool Wrap);
  virtual void OwnerDataStateChange(Integer StartIndex, Integer EndIndex, TItemStates OldState, TItemStates NewState);
  // A column was dropped in a new place; the new order is in force.
  virtual void ColumnDragged();
  // A new item of the kind OnCreateItemClass chooses.
  virtual TListItem* CreateListItem();
  void UpdateColumns();
  void UpdateColumn(Integer Index);
  void ApplyIconOptions();
  HWND FHeaderHandle = nullptr;

private:
  void SetImages(TCustomImageList*& Field, TCustomImageList* Value, int Which);
  void SetExStyle(DWORD Flag, bool On);
  void SubItemImagesUsed();
  DWORD ExStyles() const;
  void SetStyleFlag(DWORD Flag, bool On);
  TListItem* ItemOf(int Index) const;
  TListItem* ItemFromParam(LPARAM Param) const { return reinterpret_cast<TListItem*>(Param); }
  void GetDispInfo(LVITEM& Item);
  LRESULT CustomDrawNotify(NMLVCUSTOMDRAW* CD);
  static TCustomDrawState DrawState(UINT State);
  void FreeItem(TListItem* Item);
  void ApplyItemIndex(Integer Value);

  std::unique_ptr<TListColumns> FColumns;
  std::unique_ptr<TListItems> FItems;
  std::unique_ptr<TIconOptions> FIconOptions;
  std::unique_ptr<TCanvas> FCanvas;
  std::unordered_set<TListItem*> FOwned;   // every item the list holds
  std::vector<std::pair<TListItem*, UINT>> FSaved;  // items and states between windows
  TViewStyle FViewStyle = vsIcon;
  bool FReadOnly = false, FRowSelect = false, FGridLines = false, FCheckboxes = false, FHotTrack = false;
  bool FColumnClick = true, FHideSelection = true, FMultiSelect = false, FOwnerData = false, FOwnerDraw = false;
  bool FShowColumnHeaders = true, FShowWorkAreas = false, FFullDrag = false, FSubItemImages = false;
  std::vector<int> FColumnOrder;  // the columns' places between windows
  TSortType FSortType = stNone;
  Integer FAllocBy = 0, FHoverTime = -1, FOwnerCount = 0;
  Integer FPendingItemIndex = -1;  // an ItemIndex waiting for the items or the window
  bool FItemIndexPending = false;
  TCustomImageList* FLargeImages = nullptr;
  TCustomImageList* FSmallImages = nullptr;
  TCustomImageList* FStateImages = nullptr;
  bool FDestroying = false;
  String FDispText;  // kept alive while the window copies it
  TLVChangeEvent FOnChange;
  TLVChangingEvent FOnChanging;
  TLVSelectItemEvent FOnSelectItem;
  TLVDeletedEvent FOnDeletion, FOnInsert;
  TLVEditingEvent FOnEditing;
  TLVEditedEvent FOnEdited;
  TLVColumnClickEvent FOnColumnClick;
  TLVColumnRClickEvent FOnColumnRightClick;
  TLVCompareEvent FOnCompare;
  TLVOwnerDataEvent FOnData;
  TLVOwnerDataHintEvent FOnDataHint;
  TLVInfoTipEvent FOnInfoTip;
  TLVCustomDrawEvent FOnCustomDraw;
  TLVCustomDrawItemEvent FOnCustomDrawItem;
  TLVCustomDrawSubItemEvent FOnCustomDrawSubItem;
  TLVAdvancedCustomDrawEvent FOnAdvancedCustomDraw;
  TLVAdvancedCustomDrawItemEvent FOnAdvancedCustomDrawItem;
  TLVAdvancedCustomDrawSubItemEvent FOnAdvancedCustomDrawSubItem;
  TLVGetImageIndexEvent FOnGetImageIndex;
  TLVDrawItemEvent FOnDrawItem;
  TNotifyEvent FOnColumnDragged;
  TLVCreateItemClassEvent FOnCreateItemClass;
  TLVOwnerDataFindEvent FOnDataFind;
  TLVOwnerDataStateChangeEvent FOnDataStateChange;
  TLVSubItemImageEvent FOnGetSubItemImage;
};

class TListView : public TCustomListView {
  VC_DECLARE_CLASS(TListView, TCustomListView)
public:
  explicit TListView(TComponent* AOwner) : TCustomListView(AOwner) {}
};

