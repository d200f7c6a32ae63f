// The inspector: rows of property items in two columns, caption and value, split by a movable
// line, with a 14-pixel margin for the expand buttons; one in-place editor over the selected row's
// value, hints per row and vertical scrolling by whole rows.
#pragma once

#include "NxPropertyItems.h"
#include "NxScrollControl.h"

enum TButtonsStyle { btAuto, btCustom };
VC_ENUM_NAMES(TButtonsStyle, "btAuto", "btCustom")
enum TInspectorPropertyOption { poGrid, poEnterSelectNext, poImages, poSplitterMoving, poUniformSelect };
// The names carry no values and follow the enum's order, so a new option goes into both lists at
// the same place.
VC_ENUM_NAMES(TInspectorPropertyOption, "poGrid", "poEnterSelectNext", "poImages", "poSplitterMoving",
              "poUniformSelect")
using TInspectorPropertyOptions = Set<TInspectorPropertyOption>;

using TChangeEvent = Event<void(TObject* Sender, TNxPropertyItem* Item, const String& Value)>;
using TEditEvent = Event<void(TObject* Sender, TNxPropertyItem* Item, const String& Value, bool& Accept)>;
using TItemNotifyEvent = Event<void(TObject* Sender, TNxPropertyItem* Item)>;
using TToolbarClickEvent = Event<void(TObject* Sender, TNxPropertyItem* Item, Integer ButtonIndex)>;
using TRowPaintedEvent = Event<void(TObject* Sender, TNxPropertyItem* Item, TRect R)>;

class TItemHintWindow : public THintWindow {
  VC_DECLARE_CLASS(TItemHintWindow, THintWindow)
public:
  using THintWindow::THintWindow;
  // A plain pointer to a row's item, null until set; it does not keep the item alive, so it must
  // be cleared before that item is freed.
  TNxPropertyItem* Item = nullptr;
};

// Keeps its state as pointers to single items (selected, edited, hot, pressed and suffix), each
// null at the start. Scroll positions are counted in rows and turned into pixels by Step(), so
// code that mixes the two units has to multiply or divide by it.
class TNxCustomInspector : public TNxScrollControl {
  VC_DECLARE_CLASS(TNxCustomInspector, TNxScrollControl)
public:
  explicit TNxCustomInspector(TComponent* AOwner);
  ~TNxCustomInspector() override;

  TComponent* Associate() const { return FAssociate; }
  void SetAssociate(TComponent* Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TButtonsStyle ButtonsStyle() const { return FButtonsStyle; }
  void SetButtonsStyle(TButtonsStyle Value);
  TColor CategoriesColor() const { return FCategoriesColor; }
  void SetCategoriesColor(TColor Value);
  // The inspector owns both glyph bitmaps through unique_ptr; callers borrow the pointer and must
  // not delete it or keep it beyond the control's life.
  TBitmap* CollapseGlyph() const { return FCollapseGlyph.get(); }
  void SetCollapseGlyph(TBitmap* Value);
  TBitmap* ExpandGlyph() const { return FExpandGlyph.get(); }
  void SetExpandGlyph(TBitmap* Value);
  bool EnableVisualStyles() const { return FEnableVisualStyles; }
  void SetEnableVisualStyles(bool Value);
  TColor GridColor() const { return FGridColor; }
  void SetGridColor(TColor Value);
  bool HideTopLevel() const { return FHideTopLevel; }
  void SetHideTopLevel(bool Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TNxPropertyItems* Items() const { return FItems; }
  TItemsArrange ItemsArrange() const { return FItemsArrange; }
  void SetItemsArrange(TItemsArrange Value);
  TColor MarginColor() const { return FMarginColor; }
  void SetMarginColor(TColor Value);
  TInspectorPropertyOptions Options() const { return FOptions; }
  void SetOptions(TInspectorPropertyOptions Value);
  // Leaves out the grid line: with poGrid on, a height of 16 puts rows 17 pixels apart. Use Step()
  // for any distance between rows.
  Integer RowHeight() const { return FRowHeight; }
  void SetRowHeight(Integer Value);
  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor Value);
  Integer SplitterPosition() const { return FSplitterPosition; }
  void SetSplitterPosition(Integer Value);
  TPropertiesStyle Style() const { return FStyle; }
  void SetStyle(TPropertiesStyle Value);
  Integer SuffixWidth() const { return FSuffixWidth; }
  void SetSuffixWidth(Integer Value);

  const TChangeEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TChangeEvent& Value) { FOnChange = Value; }
  // Handlers get Accept by reference and can answer back through it, unlike OnChange handlers,
  // which are only told the value.
  const TEditEvent& OnEdit() const { return FOnEdit; }
  void SetOnEdit(const TEditEvent& Value) { FOnEdit = Value; }
  const TItemNotifyEvent& OnExecute() const { return FOnExecute; }
  void SetOnExecute(const TItemNotifyEvent& Value) { FOnExecute = Value; }
  const TItemNotifyEvent& OnExpand() const { return FOnExpand; }
  void SetOnExpand(const TItemNotifyEvent& Value) { FOnExpand = Value; }
  const TItemNotifyEvent& OnSelectItem() const { return FOnSelectItem; }
  void SetOnSelectItem(const TItemNotifyEvent& Value) { FOnSelectItem = Value; }
  const TChangeEvent& OnSuffixEdit() const { return FOnSuffixEdit; }
  void SetOnSuffixEdit(const TChangeEvent& Value) { FOnSuffixEdit = Value; }
  const TToolbarClickEvent& OnToolbarClick() const { return FOnToolbarClick; }
  void SetOnToolbarClick(const TToolbarClickEvent& Value) { FOnToolbarClick = Value; }
  const TRowPaintedEvent& OnRowPainted() const { return FOnRowPainted; }
  void SetOnRowPainted(const TRowPaintedEvent& Value) { FOnRowPainted = Value; }

  TNxPropertyItem* EditingItem() const { return FEditingItem; }
  TNxPropertyItem* SelectedItem() const { return FSelectedItem; }
  TNxPropertyItem* HotItem() const { return FHotItem; }
  TNxPropertyItem* SuffixItem() const { return FSuffixItem; }
  TItemHintWindow* HintWindow() const { return FHintWindow; }
  TTimer* HintShowTimer() const { return FHintShowTimer; }
  TTimer* HintHideTimer() const { return FHintHideTimer; }
  bool SplitterDragging() const { return FSplitterDragging; }

  // One row and its grid line.
  Integer Step() const { return FRowHeight + (FOptions.Contains(poGrid) ? 1 : 0); }
  bool IsShown(TNxPropertyItem* Item) const;
  TNxPropertyItem* ItemAt(TPoint P) const;
  TNxPropertyItem* NextShownItem(TNxPropertyItem* Item) const;
  TNxPropertyItem* PreviousShownItem(TNxPropertyItem* Item) const;
  void SelectItem(TNxPropertyItem* Item);
  void ShowEditor(TNxPropertyItem* Item);
  void ShowSuffixEditor(TNxPropertyItem* Item);
  void EndEditing();
  void ApplyEdit(bool HideOnReject);
  void InvalidateItem(TNxPropertyItem* Item, int Area);
  Integer ShownRowCount() const;
  // Counts whole rows only, as the integer division drops a part row: 100 pixels at a step of 17
  // give 5, leaving 15 pixels over. Step() must not be 0 here.
  Integer RowsInView() const { return ClientHeight() / Step(); }
  // The position of a shown row among the shown rows, or -1.
  Integer ShownIndex(TNxPropertyItem* Item) const;
  // Turns a change of row position into pixels. Going from row 3 to row 5 at a step of 17 gives
  // -34, so a growing position yields a negative distance. The grid line is included; without it
  // the distance would be one pixel short per row.
  Integer VertScrollDelta(Integer OldPos, Integer NewPos) override { return Step() * (OldPos - NewPos); }
  void UpdateVertScroll();

protected:
  virtual bool PaintRow(TNxPropertyItem* Item);
  // Repaints the whole control, since opening or closing an item moves the rows below it. The
  // unnamed parameters, the item and a flag, are there for descendants; an override that skips the
  // inherited call has to repaint by itself.
  virtual void ItemExpandChanged(TNxPropertyItem*, bool) { Invalidate(); }
  virtual void ItemValueChanged(TNxPropertyItem*, const String&) {}
  void Paint() override;
  void Loaded() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void Resize() override;
  // The VCL calls this when a component is inserted or removed. FAssociate and FImages are plain
  // pointers to other components, so a removal that is not noticed here would leave them dangling.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void DoScroll(TNxScrollBar* Bar, WORD Code) override;

private:
  void ItemChange(TObject* Sender, TNxPropertyItem* Item, int Kind, Integer Index);
  void ListChange(TObject* Sender);
  void EditorKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void EditorChange(TObject* Sender);
  void SuffixChange(TObject* Sender);
  void HintShow(TObject* Sender);
  void HintHide(TObject* Sender);
  void CancelHints();
  void MoveEditor();
  void HookEditor(TWinControl* Editor, bool Hook);
  void KeyStep(Word& Key, TShiftState Shift);
  // Gives back Ref, or null when Ref is Item; a null Ref stays null. It is const and changes no
  // field, so the result has to be stored, as in FHotItem = Forget(FHotItem, Item), once for each
  // pointer that may name an item about to go away.
  TNxPropertyItem* Forget(TNxPropertyItem* Ref, TNxPropertyItem* Item) const { return Ref == Item ? nullptr : Ref; }

  TComponent* FAssociate = nullptr;
  TBorderStyle FBorderStyle = bsSingle;
  TButtonsStyle FButtonsStyle = btAuto;
  TColor FCategoriesColor = clBtnFace;
  std::unique_ptr<TBitmap> FCollapseGlyph, FExpandGlyph;
  bool FEnableVisualStyles = false;
  TColor FGridColor = clBtnFace;
  bool FHideTopLevel = false;
  TCustomImageList* FImages = nullptr;
  TNxPropertyItems* FItems = nullptr;
  TItemsArrange FItemsArrange = taCatagory;
  TColor FMarginColor = clBtnFace;
  // poGrid is on at the start, so Step() begins at 17 with the height of 16 below; poImages is the
  // one option left out.
  TInspectorPropertyOptions FOptions{poGrid, poEnterSelectNext, poSplitterMoving, poUniformSelect};
  Integer FRowHeight = 16;
  TColor FSelectionColor = clHighlight;
  Integer FSplitterPosition = 100;
  TPropertiesStyle FStyle = psDefault;
  Integer FSuffixWidth = 60;

  TChangeEvent FOnChange, FOnSuffixEdit;
  TEditEvent FOnEdit;
  TItemNotifyEvent FOnExecute, FOnExpand, FOnSelectItem;
  TToolbarClickEvent FOnToolbarClick;
  TRowPaintedEvent FOnRowPainted;

  // This and the other item pointers below are borrowed. Several can name the same item at once,
  // so when an item goes each has to be checked separately; a missed one would be left dangling.
  TNxPropertyItem* FPressedItem = nullptr;
  TNxPropertyItem* FEditingItem = nullptr;
  TTimer* FHintHideTimer = nullptr;
  TTimer* FHintShowTimer = nullptr;
  TItemHintWindow* FHintWindow = nullptr;
  TNxPropertyItem* FHotItem = nullptr;
  bool FMouseIsDown = false;
  Integer FLastClientWidth = 0, FLastClientHeight = 0;
  TNxPropertyItem* FSelectedItem = nullptr;
  TNxPropertyItem* FSuffixItem = nullptr;
  bool FSplitterDragging = false;
};

class TNxInspector : public TNxCustomInspector {
  VC_DECLARE_CLASS(TNxInspector, TNxCustomInspector)
public:
  explicit TNxInspector(TComponent* AOwner) : TNxCustomInspector(AOwner) {}
};

// Registers the family's classes so that layouts can create them by name.
void InitializeNxInspector();
