// The shell tree view that forms place: a container around the inner shell tree, with the path of
// the selected folder.
#pragma once

#include "cxContainer.h"
#include "cxEdit.h"
#include "cxShellControls.h"
#include "cxShellListView.h"

class TcxCustomShellTreeView;

class TcxInnerShellTreeView : public TcxCustomInnerShellTreeView, public IcxContainerInnerControl {
  VC_DECLARE_CLASS(TcxInnerShellTreeView, TcxCustomInnerShellTreeView)
public:
  explicit TcxInnerShellTreeView(TComponent* AOwner) : TcxCustomInnerShellTreeView(AOwner) {}
  TWinControl* InnerWinControl() override { return this; }
  TcxContainer* OwningContainer() override;
  // Whether the view takes focus is its container's answer.
  bool CanFocus() override;
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }
  void SetContainer(TcxCustomShellTreeView* Value) { FContainer = Value; }
  // The platform window's own procedure, past the class library.
  LRESULT CallDefaultWndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
    return HandleAllocated() ? CallWindowProc(FDefWndProc, FHandle, Msg, WParam, LParam) : 0;
  }

  // A drag of the class library over the view is one over its container, in its coordinates.
  using TcxCustomInnerShellTreeView::DragOver;  // the drop target's own
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;
  // Actions the tree does not take go to its container's data binding.
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;

protected:
  bool IsLoading() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Click() override;
  void DblClick() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;

private:
  bool ForContainer() const;
  void UpdateContainerBars();
  void PaintScrollCorner();
  TcxCustomShellTreeView* FContainer = nullptr;
};

class TcxCustomShellTreeView : public TcxContainer {
  VC_DECLARE_CLASS(TcxCustomShellTreeView, TcxContainer)
public:
  explicit TcxCustomShellTreeView(TComponent* AOwner);
  ~TcxCustomShellTreeView() override;
  void AfterConstruction() override;
  void SetFocus() override;

  // Made from the virtual class once the object is complete: after construction or on first use.
  TcxDataBinding* DataBinding();
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;

  TcxInnerShellTreeView* InnerTree() const { return FInnerTree; }
  // The selected folder's path; empty for a virtual folder or no selection. Setting it selects
  // that folder when the tree's window exists.
  String FolderPath();
  void SetFolderPath(const String& Value);
  PItemIDList GetNodeIdList(TTreeNode* ANode);
  TcxShellObjectFlags ShellObjectFlags(bool AIncludeHidden);

  TcxShellTreeRoot* Root() const { return FInnerTree->Root(); }
  // Assigning hands the root to the tree, which frees the one it held.
  void SetRoot(TcxShellTreeRoot* Value) { FInnerTree->SetRoot(Value); }
  TcxShellTreeViewOptions* Options() const { return FInnerTree->Options(); }
  // The inner tree's settings; assigning hands them to the tree, which frees the ones it held.
  TcxDragDropSettings* DragDropSettings() const { return FInnerTree->DragDropSettings(); }
  void SetDragDropSettings(TcxDragDropSettings* Value) { FInnerTree->SetDragDropSettings(Value); }
  void SetOptions(TcxShellTreeViewOptions* Value) { FInnerTree->Options()->Assign(Value); }
  bool HideSelection() const { return FInnerTree->HideSelection(); }
  void SetHideSelection(bool Value) { FInnerTree->SetHideSelection(Value); }
  Integer Indent() const { return FInnerTree->Indent(); }
  void SetIndent(Integer Value);
  Integer ChangeDelay() const { return FInnerTree->ChangeDelay(); }
  void SetChangeDelay(Integer Value) { FInnerTree->SetChangeDelay(Value); }
  TCustomImageList* StateImages() const { return FInnerTree->StateImages(); }
  void SetStateImages(TCustomImageList* Value) { FInnerTree->SetStateImages(Value); }
  bool TreeHotTrack() const { return FInnerTree->HotTrack(); }
  void SetTreeHotTrack(bool Value) { FInnerTree->SetHotTrack(Value); }
  bool RightClickSelect() const { return FInnerTree->RightClickSelect(); }
  void SetRightClickSelect(bool Value) { FInnerTree->SetRightClickSelect(Value); }
  bool ShowButtons() const { return FInnerTree->ShowButtons(); }
  void SetShowButtons(bool Value) { FInnerTree->SetShowButtons(Value); }
  bool ShowLines() const { return FInnerTree->ShowLines(); }
  void SetShowLines(bool Value) { FInnerTree->SetShowLines(Value); }
  bool ShowRoot() const { return FInnerTree->ShowRoot(); }
  void SetShowRoot(bool Value) { FInnerTree->SetShowRoot(Value); }
  bool ShowInfoTips() const { return FInnerTree->ShowInfoTips(); }
  void SetShowInfoTips(bool Value) { FInnerTree->SetShowInfoTips(Value); }
  bool AutoExpand() const { return FInnerTree->AutoExpand(); }
  void SetAutoExpand(bool Value) { FInnerTree->SetAutoExpand(Value); }

  // The list that shows the selected folder (nil for none).
  TcxCustomShellListView* ShellListView() const;
  void SetShellListView(TcxCustomShellListView* Value);

  const TTVChangedEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TTVChangedEvent& Value) { FOnChange = Value; }
  TcxShellAddFolderEvent OnAddFolder;
  TcxShellChangeEvent OnShellChange;
  TTVExpandedEvent OnExpanded;
  TTVExpandedEvent OnCollapsed;
  TTVChangingEvent OnChanging;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandingEvent OnExpanding;
  TTVEditingEvent OnEditing;
  TTVEditedEvent OnEdited;

  // The container's own bars scroll the tree.
  bool HasOwnScrollBars() override { return true; }
  void HandleScrollBarScroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) override;

protected:
  friend class TcxInnerShellTreeView;
  virtual void RootChanged(TObject* Sender);
  virtual TcxDataBinding* CreateDataBinding() { return new TcxDataBinding(this, this); }
  void Loaded() override;
  // Leaving writes the bound data back first; a failure keeps the focus here.
  void DoExit() override;

private:
  void InnerExpanded(TObject* Sender, TTreeNode* Node);
  void InnerChanging(TObject* Sender, TTreeNode* Node, bool& AllowChange);
  void InnerCollapsing(TObject* Sender, TTreeNode* Node, bool& AllowCollapse);
  void InnerExpanding(TObject* Sender, TTreeNode* Node, bool& AllowExpansion);
  void InnerEditing(TObject* Sender, TTreeNode* Node, bool& AllowEdit);
  void InnerEdited(TObject* Sender, TTreeNode* Node, String& S);
  void InnerCollapsed(TObject* Sender, TTreeNode* Node);
  void InnerChange(TObject* Sender, TTreeNode* Node);
  void InnerAddFolder(TObject* Sender, TcxShellFolder* AFolder, bool& ACanAdd);
  void InnerShellChange(TObject* Sender, LONG AEvent, PCItemIDList A, PCItemIDList B);

  TcxInnerShellTreeView* FInnerTree;
  TTVChangedEvent FOnChange;
  std::unique_ptr<TcxDataBinding> FDataBinding;
  bool FIsExitProcessing = false;
};

class TcxShellTreeView : public TcxCustomShellTreeView {
  VC_DECLARE_CLASS(TcxShellTreeView, TcxCustomShellTreeView)
public:
  explicit TcxShellTreeView(TComponent* AOwner) : TcxCustomShellTreeView(AOwner) {}
};
