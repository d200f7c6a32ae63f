// The list view with the library's look and feel: a container around the platform's list view, with
// the container's border and scroll bars, a header painted section by section through the painter,
// hints per item, the inner control's input raised on the container, and a read-only switch.
#pragma once

#include "ComCtrls.h"
#include "cxContainer.h"
#include "cxHeader.h"

#include <functional>

class TcxCustomListView;

// The header of a list view inside a container, painted section by section through the container's
// look and feel: its window procedure is replaced while it is held, the pressed and hot sections
// follow the mouse, and each section shows the column standing at its place.
class TcxListViewHeader {
public:
  TcxListViewHeader(TCustomListView* AList, std::function<void(HDC)> APaint)
      : FList(AList), FPaint(std::move(APaint)) {}
  ~TcxListViewHeader() { Unsubclass(); }
  TcxListViewHeader(const TcxListViewHeader&) = delete;
  TcxListViewHeader& operator=(const TcxListViewHeader&) = delete;

  HWND Handle() const { return FHandle; }
  Integer PressedSection() const { return FPressed; }
  void Subclass(HWND AHeader);
  void Unsubclass();
  void Invalidate() const;
  // Every section and the space after the last, through the look and feel (none: nothing drawn).
  void Paint(HDC DC, TcxCanvas* ACanvas, TcxLookAndFeel* ALookAndFeel);
  // The answer to the painter's request for a section; AEnabled false shows every one disabled.
  void ItemInfo(Integer AIndex, THeaderItemInfo& AInfo, bool AEnabled) const;
  // Sections hot-track only when columns click and none shows an image.
  bool HotSectionsAllowed() const;

private:
  static LRESULT Proc(HWND hwnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  LRESULT WndProc(UINT Msg, WPARAM WParam, LPARAM LParam);

  TCustomListView* FList;
  std::function<void(HDC)> FPaint;
  HWND FHandle = nullptr;
  WNDPROC FPrevProc = nullptr;
  Integer FPressed = -1;
};

// Icon settings kept by the list view and pushed to its inner control.
class TcxIconOptions : public TPersistent {
  VC_DECLARE_CLASS(TcxIconOptions, TPersistent)
public:
  TcxIconOptions() = default;
  void Assign(TPersistent* Source) override;
  TIconArrangement Arrangement() const { return FArrangement; }
  void SetArrangement(TIconArrangement Value);
  bool AutoArrange() const { return FAutoArrange; }
  void SetAutoArrange(bool Value);
  bool WrapText() const { return FWrapText; }
  void SetWrapText(bool Value);
  TNotifyEvent OnArrangementChange, OnAutoArrangeChange, OnWrapTextChange;

private:
  TIconArrangement FArrangement = TIconArrangement::iaTop;
  bool FAutoArrange = false;
  bool FWrapText = true;
};

class TcxCustomInnerListView : public TListView, public IcxContainerInnerControl {
  VC_DECLARE_CLASS(TcxCustomInnerListView, TListView)
public:
  explicit TcxCustomInnerListView(TComponent* AOwner);
  ~TcxCustomInnerListView() override;

  TWinControl* InnerWinControl() override { return this; }
  TcxContainer* OwningContainer() override;
  // Whether the list takes the focus is its container's answer.
  bool CanFocus() override;
  TcxCustomListView* Container() const { return FContainer; }
  void SetContainer(TcxCustomListView* Value) { FContainer = Value; }
  HWND HeaderHandle() const { return FHeader.Handle(); }
  Integer PressedHeaderItem() const { return FHeader.PressedSection(); }
  TcxCanvas* cxCanvas() const { return FcxCanvas.get(); }

  virtual void DoCancelEdit();
  virtual void InvalidateHeader();
  virtual void PaintHeader(HDC DC);
  // The answer to the header's section request.
  void HeaderItemInfo(Integer AIndex, THeaderItemInfo& AInfo);
  // With OnInfoTip each row has a tip of its own, shown by the application's hint.
  bool HasOwnHints() override { return OnInfoTip().Assigned(); }
  void DeleteSelected() override;
  void Loaded() override;
  // The platform window's own procedure, past the class library.
  LRESULT CallDefaultWndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
    return HandleAllocated() ? CallWindowProc(FDefWndProc, FHandle, Msg, WParam, LParam) : 0;
  }

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  bool CanEdit(TListItem* Item) override;
  void Delete(TListItem* Item) override;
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

public:
  // A drag over the list is a drag over its container, in the container's coordinates.
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;
  // Docking begun on the list is begun on its container.
  void DoStartDock(TDragDockObject*& DragObject) override;

private:
  bool ForContainer() const;
  void ShowItemHint(TMessage& Message);
  void ForgetHintItem();
  void PaintScrollCorner();

  std::unique_ptr<TcxCanvas> FcxCanvas;
  TcxListViewHeader FHeader{this, [this](HDC DC) { PaintHeader(DC); }};
  String FSavedHint;
  // The row whose tip was prepared last: the item and its index (owner data lends one item for
  // every row, so the index tells the rows apart).
  TListItem* FHintItem = nullptr;
  Integer FHintIndex = -1;
  bool FHintPrepared = false;
  TcxCustomListView* FContainer = nullptr;
};

class TcxCustomListView : public TcxContainer {
  VC_DECLARE_CLASS(TcxCustomListView, TcxContainer)
public:
  explicit TcxCustomListView(TComponent* AOwner);
  ~TcxCustomListView() override;
  void AfterConstruction() override;
  void Loaded() override;
  void WriteState(TWriter& Writer) override;

  virtual TClass InnerListViewClass() { return TcxCustomInnerListView::StaticClass(); }
  virtual void ChangeViewStyle(TViewStyle Value);
  TcxCustomInnerListView* InnerListView() const { return FInnerListView; }

  // Forwarded to the inner control
  TListColumns* Columns() const { return Inner()->Columns(); }
  void SetColumns(TListColumns* Value) { Inner()->SetColumns(Value); }
  TListItems* Items() const { return Inner()->Items(); }
  void SetItems(TListItems* Value) { Inner()->SetItems(Value); }
  TViewStyle ViewStyle() const { return Inner()->ViewStyle(); }
  void SetViewStyle(TViewStyle Value) { ChangeViewStyle(Value); }
  bool ReadOnly() const { return Inner()->ReadOnly(); }
  void SetReadOnly(bool Value);
  bool RowSelect() const { return Inner()->RowSelect(); }
  void SetRowSelect(bool Value) { Inner()->SetRowSelect(Value); }
  void SetGridLines(bool Value) { Inner()->SetGridLines(Value); }
  bool ColumnClick() const { return Inner()->ColumnClick(); }
  void SetColumnClick(bool Value) { Inner()->SetColumnClick(Value); }
  bool ShowColumnHeaders() const { return Inner()->ShowColumnHeaders(); }
  void SetShowColumnHeaders(bool Value) { Inner()->SetShowColumnHeaders(Value); }
  bool HideSelection() const { return Inner()->HideSelection(); }
  void SetHideSelection(bool Value) { Inner()->SetHideSelection(Value); }
  bool HotTrack() const { return Inner()->HotTrack(); }
  void SetHotTrack(bool Value) { Inner()->SetHotTrack(Value); }
  bool MultiSelect() const { return Inner()->MultiSelect(); }
  void SetMultiSelect(bool Value) { Inner()->SetMultiSelect(Value); }
  bool OwnerData() const { return Inner()->OwnerData(); }
  void SetOwnerData(bool Value) { Inner()->SetOwnerData(Value); }
  bool OwnerDraw() const { return Inner()->OwnerDraw(); }
  void SetOwnerDraw(bool Value);
  bool Checkboxes() const { return Inner()->Checkboxes(); }
  void SetCheckboxes(bool Value) { Inner()->SetCheckboxes(Value); }
  TSortType SortType() const { return Inner()->SortType(); }
  void SetSortType(TSortType Value) { Inner()->SetSortType(Value); }
  Integer AllocBy() const { return Inner()->AllocBy(); }
  void SetAllocBy(Integer Value) { Inner()->SetAllocBy(Value); }
  Integer HoverTime() const { return Inner()->HoverTime(); }
  void SetHoverTime(Integer Value) { Inner()->SetHoverTime(Value); }
  bool ShowWorkAreas() const { return Inner()->ShowWorkAreas(); }
  void SetShowWorkAreas(bool Value) { Inner()->SetShowWorkAreas(Value); }
  // Read while the list loads, the value waits for the items and is applied in Loaded.
  Integer ItemIndex() const;
  void SetItemIndex(Integer Value);
  TCustomImageList* SmallImages() const { return Inner()->SmallImages(); }
  void SetSmallImages(TCustomImageList* Value) { Inner()->SetSmallImages(Value); }
  TCustomImageList* LargeImages() const { return Inner()->LargeImages(); }
  void SetLargeImages(TCustomImageList* Value) { Inner()->SetLargeImages(Value); }
  TCustomImageList* StateImages() const { return Inner()->StateImages(); }
  void SetStateImages(TCustomImageList* Value) { Inner()->SetStateImages(Value); }
  TcxIconOptions* IconOptions() const { return FIconOptions.get(); }
  void SetIconOptions(TcxIconOptions* Value) { FIconOptions->Assign(Value); }

  // Public operations. ItemAtPos takes the inner list's client coordinates, not the container's of
  // its mouse events: nothing is converted.
  TListItem* ItemAtPos(Integer X, Integer Y) const;
  TListColumn* Column(Integer Index) const { return Inner()->Column(Index); }
  TListItem* Selected() const;
  void Clear() { Inner()->Items()->Clear(); }

  TNotifyEvent OnCancelEdit;

  // The list's own events live in the inner control and are raised with it as Sender.
#define VC_CXLV_EVENT(Type, Name)                                                  \
  const Type& On##Name() const { return Inner()->On##Name(); }             \
  void SetOn##Name(const Type& Value) { Inner()->SetOn##Name(Value); }
  VC_CXLV_EVENT(TLVChangeEvent, Change)
  VC_CXLV_EVENT(TLVChangingEvent, Changing)
  VC_CXLV_EVENT(TLVSelectItemEvent, SelectItem)
  VC_CXLV_EVENT(TLVDeletedEvent, Deletion)
  VC_CXLV_EVENT(TLVDeletedEvent, Insert)
  VC_CXLV_EVENT(TLVEditingEvent, Editing)
  VC_CXLV_EVENT(TLVEditedEvent, Edited)
  VC_CXLV_EVENT(TLVColumnClickEvent, ColumnClick)
  VC_CXLV_EVENT(TLVColumnRClickEvent, ColumnRightClick)
  VC_CXLV_EVENT(TLVCompareEvent, Compare)
  VC_CXLV_EVENT(TLVOwnerDataEvent, Data)
  VC_CXLV_EVENT(TLVOwnerDataHintEvent, DataHint)
  VC_CXLV_EVENT(TLVInfoTipEvent, InfoTip)
  VC_CXLV_EVENT(TLVCustomDrawEvent, CustomDraw)
  VC_CXLV_EVENT(TLVCustomDrawItemEvent, CustomDrawItem)
  VC_CXLV_EVENT(TLVCustomDrawSubItemEvent, CustomDrawSubItem)
  VC_CXLV_EVENT(TLVAdvancedCustomDrawEvent, AdvancedCustomDraw)
  VC_CXLV_EVENT(TLVAdvancedCustomDrawItemEvent, AdvancedCustomDrawItem)
  VC_CXLV_EVENT(TLVAdvancedCustomDrawSubItemEvent, AdvancedCustomDrawSubItem)
  VC_CXLV_EVENT(TLVGetImageIndexEvent, GetImageIndex)
  VC_CXLV_EVENT(TLVDrawItemEvent, DrawItem)
  VC_CXLV_EVENT(TNotifyEvent, ColumnDragged)
  VC_CXLV_EVENT(TLVCreateItemClassEvent, CreateItemClass)
  VC_CXLV_EVENT(TLVOwnerDataFindEvent, DataFind)
  VC_CXLV_EVENT(TLVOwnerDataStateChangeEvent, DataStateChange)
  VC_CXLV_EVENT(TLVSubItemImageEvent, GetSubItemImage)
#undef VC_CXLV_EVENT

  // Container overrides
  bool HasOwnScrollBars() override { return true; }
  bool ReadOnlyState() override { return ReadOnly(); }
  void HandleScrollBarScroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) override;
  void HandleLookAndFeelChange(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;

  // The inner control's input, raised on the container (coordinates already the container's).
  void InnerKeyDown(Word& Key, TShiftState Shift) { KeyDown(Key, Shift); }
  void InnerKeyUp(Word& Key, TShiftState Shift) { KeyUp(Key, Shift); }
  void InnerKeyPress(char& Key) { KeyPress(Key); }
  void InnerMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void InnerMouseMove(TShiftState Shift, Integer X, Integer Y) { MouseMove(Shift, X, Y); }
  void InnerMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) { MouseUp(Button, Shift, X, Y); }
  bool InnerMouseWheel(TShiftState Shift, Integer Delta, TPoint P) { return DoMouseWheel(Shift, Delta, P); }
  void InnerClick() { Click(); }
  void InnerDblClick() { DblClick(); }

protected:
  void DoFontChanged() override;
  void DoExit() override;

private:
  void IconArrangementChanged(TObject*);
  void IconAutoArrangeChanged(TObject*);
  void IconWrapTextChanged(TObject*);
  // The inner list, made on first use for a list view a program made with new.
  TcxCustomInnerListView* Inner() const;
  TcxCustomInnerListView* FInnerListView = nullptr;
  std::unique_ptr<TcxIconOptions> FIconOptions;
  bool FOwnerDraw = false;
  Integer FLoadedItemIndex = -1;
  bool FItemIndexLoaded = false;
};

class TcxListView : public TcxCustomListView {
  VC_DECLARE_CLASS(TcxListView, TcxCustomListView)
public:
  explicit TcxListView(TComponent* AOwner) : TcxCustomListView(AOwner) {}
};

void InitializecxListView();
void FinalizecxListView();
