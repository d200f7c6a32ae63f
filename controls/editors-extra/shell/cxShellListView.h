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
// The unit's start-up builds the special-folder table, its shutdown frees it.
void InitializecxShellListView();
void FinalizecxShellListView();

// ---- the shell list view that forms place ------------------------------------------------------
#include "cxContainer.h"
#include "cxHeader.h"
#include "cxListView.h"
#include "cxShellControls.h"

class TcxCustomShellListView;

// The inner shell list inside its container: no frame of its own, a header painted section by
// section through the container's look and feel, input raised on the container.
class TcxInnerShellListView : public TcxCustomInnerShellListView, public IcxContainerInnerControl {
  VC_DECLARE_CLASS(TcxInnerShellListView, TcxCustomInnerShellListView)
public:
  explicit TcxInnerShellListView(TComponent* AOwner);
  ~TcxInnerShellListView() override;
  TWinControl* InnerWinControl() override { return this; }
  TcxContainer* OwningContainer() override;
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }
  TcxCustomShellListView* Container() const { return FContainer; }
  void SetContainer(TcxCustomShellListView* Value) { FContainer = Value; }

  HWND HeaderHandle() const { return FHeader.Handle(); }
  Integer PressedSection() const { return FHeader.PressedSection(); }
  TcxCanvas* cxCanvas() const { return FcxCanvas.get(); }
  virtual void PaintHeader(HDC DC);
  virtual void InvalidateHeader();
  // The answer to the header's section request.
  void HeaderItemInfo(Integer AIndex, THeaderItemInfo& AInfo);
  void NavigateTo(PCItemIDList AList) override;
  bool CompareItemsEvent(TcxShellFolder* A, TcxShellFolder* B, Integer& AResult) override;
  LRESULT CallDefaultWndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
    return HandleAllocated() ? CallWindowProc(FDefWndProc, FHandle, Msg, WParam, LParam) : 0;
  }

  // A drag of the class library over the view is one over its container, in its coordinates.
  using TcxCustomInnerShellListView::DragOver;  // the drop target's own
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;

protected:
  bool IsLoading() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void Click() override;
  void DblClick() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  bool ForContainer() const;
  void PaintScrollCorner();
  void UpdateContainerBars();

  std::unique_ptr<TcxCanvas> FcxCanvas;
  TcxListViewHeader FHeader{this, [this](HDC DC) { PaintHeader(DC); }};
  TcxCustomShellListView* FContainer = nullptr;
};

using TcxShellListChangeEvent = Event<void(TObject*, TListItem*, TItemChange)>;
using TcxShellSelectItemEvent = Event<void(TObject*, TListItem*, bool)>;
using TcxShellBeforeNavigationEvent = Event<void(TObject*, PCItemIDList)>;

class TcxCustomShellListView : public TcxContainer {
  VC_DECLARE_CLASS(TcxCustomShellListView, TcxContainer)
public:
  explicit TcxCustomShellListView(TComponent* AOwner);
  ~TcxCustomShellListView() override;

  TcxInnerShellListView* InnerListView() const { return FInnerList; }
  TcxShellListRoot* Root() const { return FInnerList->Root(); }
  TcxShellListViewOptions* Options() const { return FInnerList->Options(); }
  void SetOptions(TcxShellListViewOptions* Value) { FInnerList->Options()->Assign(Value); }
  TViewStyle ViewStyle() const { return FInnerList->ViewStyle(); }
  void SetViewStyle(TViewStyle Value);
  bool MultiSelect() const { return FInnerList->MultiSelect(); }
  void SetMultiSelect(bool Value) { FInnerList->SetMultiSelect(Value); }
  bool ShowColumnHeaders() const { return FInnerList->ShowColumnHeaders(); }
  void SetShowColumnHeaders(bool Value) { FInnerList->SetShowColumnHeaders(Value); }
  void NavigateTo(PCItemIDList AList) { FInnerList->NavigateTo(AList); }
  void NavigateToParent() { FInnerList->NavigateToParent(); }

  // The container's overrides
  bool HasOwnScrollBars() override { return true; }
  void HandleScrollBarScroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) override;
  void HandleLookAndFeelChange(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;

  TcxShellAddFolderEvent OnAddFolder;
  TcxShellBeforeNavigationEvent OnBeforeNavigation;
  TcxShellListChangeEvent OnChange;
  TNotifyEvent OnRootChanged;
  TcxShellCompareEvent OnCompare;
  TcxShellSelectItemEvent OnSelectItem;
  TcxShellChangeEvent OnShellChange;

protected:
  friend class TcxInnerShellListView;
  virtual void RootChanged(TObject* Sender);
  void Loaded() override;
  void DoExit() override;

private:
  void InnerAddFolder(TObject*, TcxShellFolder* AFolder, bool& ACanAdd);
  void InnerBeforeNavigation(TObject*, PCItemIDList AList, const String&);
  void InnerChange(TObject*, TListItem* Item, TItemChange Change);
  void InnerSelectItem(TObject*, TListItem* Item, bool Selected);
  void InnerShellChange(TObject*, LONG AEvent, PCItemIDList A, PCItemIDList B);
  TcxInnerShellListView* FInnerList;
};
