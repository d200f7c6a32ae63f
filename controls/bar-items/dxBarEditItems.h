// Items that put a text field into a bar: the one-line edit, the combo whose drop-down window the
// application supplies, and the combo with a list of strings; and their item controls, which own
// a real edit window inside the bar window, hidden until editing.
#pragma once

#include "dxBar.h"
#include "dxBarItemControl.h"
#include "StdCtrls.h"

class TdxBarCustomCombo;
class TdxBarComboControl;

// ---------------------------------------------------------------------------------------------
// Items

class TdxCustomBarEdit : public TdxBarWindowItem {
  VC_DECLARE_CLASS(TdxCustomBarEdit, TdxBarWindowItem)
public:
  explicit TdxCustomBarEdit(TComponent* AOwner);
  // Slot 1 styles the edit box.
  Integer StyleSlotCount() const override { return 2; }
  // Only a width above 0 that differs is taken.
  void SetWidth(Integer Value) override;
  // In the customizing dialog's commands list an edit shows as an edit box.
  void DrawCustomizingItem(TCanvas* ACanvas, const TRect& ARect, bool Selected) override;
  // On a toolbar an edit is reached by its accelerator only when its caption shows.
  bool IsEnabledFor(TdxBarItemLink* ALink) const override;
  void ReadState(TReader& Reader) override;
  bool HostsWindowedControl() const override { return true; }

private:
  bool FGlyphLoaded = false;
};

class TdxBarEdit : public TdxCustomBarEdit {
  VC_DECLARE_CLASS(TdxBarEdit, TdxCustomBarEdit)
public:
  explicit TdxBarEdit(TComponent* AOwner) : TdxCustomBarEdit(AOwner) {}
  Integer MaxLength() const { return FMaxLength; }
  // 0 and below: no limit.
  void SetMaxLength(Integer Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  TcxStyle* StyleEdit() const;
  void SetStyleEdit(TcxStyle* Value);
  bool NoEditor() const { return FNoEditor; }
  // The value area of a closed edit: the text being edited by that link or the item's Text.
  virtual void DrawInterior(TdxBarItemControl* AItemControl, TCanvas* ACanvas, TdxBarItemLink* ALink,
                            const TRect& R);

private:
  Integer FMaxLength = 0;
  bool FReadOnly = false;
};

using TdxBarCheckKeyForDropDownWindowEvent =
    Event<void(TObject* Sender, Word Key, TShiftState Shift, bool& AcceptKey)>;
using TdxBarGetDropDownWindowEvent = Event<void(TObject* Sender, HWND& Window)>;

// An edit with a drop-down window of the application's.
class TCustomdxBarCombo : public TdxBarEdit {
  VC_DECLARE_CLASS(TCustomdxBarCombo, TdxBarEdit)
public:
  explicit TCustomdxBarCombo(TComponent* AOwner) : TdxBarEdit(AOwner) {}
  // A combo's edit box in the commands list has its drop-down button.
  void DrawCustomizingItem(TCanvas* ACanvas, const TRect& ARect, bool Selected) override;
  bool ShowEditor() const { return !FNoEditor; }
  void SetShowEditor(bool Value);
  // Whether a key typed while the drop-down shows goes to the drop-down window.
  virtual bool CheckKeyForDropDownWindow(Word Key, TShiftState Shift);
  virtual HWND DropDownWindow();
  virtual void PrepareDropDownWindow() {}
  virtual void AfterDropDown() {}
  virtual void CloseUp();
  // Opens the drop-down at the screen point below (or beside) the control.
  virtual void DropDown(Integer X, Integer Y);
  // Gives a drop-down control the look of the edit: font and colours.
  void ApplyEditLook(TWinControl* AControl);

  const TdxBarCheckKeyForDropDownWindowEvent& OnCheckKeyForDropDownWindow() const { return FOnCheckKey; }
  void SetOnCheckKeyForDropDownWindow(const TdxBarCheckKeyForDropDownWindowEvent& V) { FOnCheckKey = V; }
  const TNotifyEvent& OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(const TNotifyEvent& V) { FOnCloseUp = V; }
  const TNotifyEvent& OnDropDown() const { return FOnDropDown; }
  void SetOnDropDown(const TNotifyEvent& V) { FOnDropDown = V; }
  const TdxBarGetDropDownWindowEvent& OnGetDropDownWindow() const { return FOnGetDropDownWindow; }
  void SetOnGetDropDownWindow(const TdxBarGetDropDownWindowEvent& V) { FOnGetDropDownWindow = V; }

  // The control of the link that edits or shows the drop-down now (null when none).
  TdxBarItemControl* ActiveControl() const;

private:
  TdxBarCheckKeyForDropDownWindowEvent FOnCheckKey;
  TNotifyEvent FOnCloseUp, FOnDropDown;
  TdxBarGetDropDownWindowEvent FOnGetDropDownWindow;
};

// The list a string combo drops down: the platform list box, top-level, drawing as focused
// without the focus, its entries drawn by the combo.
class TdxBarDropDownListBox : public TCustomListBox {
  VC_DECLARE_CLASS(TdxBarDropDownListBox, TCustomListBox)
public:
  explicit TdxBarDropDownListBox(TComponent* AOwner);
  TdxBarCustomCombo* Combo() const { return FCombo; }
  bool Tracking() const { return FTracking; }
  void SetTracking(bool Value) { FTracking = Value; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void Click() override;
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  TdxBarPainter* ActivePainter() const;
  TdxBarCustomCombo* FCombo;
  bool FTracking = false;
};

using TdxBarDrawItemEvent = Event<void(TObject* Sender, Integer AIndex, TRect ARect, TOwnerDrawState AState)>;
using TdxBarMeasureItemEvent = Event<void(TObject* Sender, Integer AIndex, Integer& AHeight)>;

class TdxBarCustomCombo : public TCustomdxBarCombo {
  VC_DECLARE_CLASS(TdxBarCustomCombo, TCustomdxBarCombo)
public:
  explicit TdxBarCustomCombo(TComponent* AOwner);
  ~TdxBarCustomCombo() override;

  Integer DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(Integer Value) { FDropDownCount = Value; }
  Integer DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(Integer Value) { FDropDownWidth = Value; }
  Integer ItemHeight() const { return FItemHeight; }
  void SetItemHeight(Integer Value) { FItemHeight = Value; }
  Integer ItemIndex() const { return FItemIndex; }
  // Out of range gives -1 and an empty text; the same index fires OnChange all the same.
  void SetItemIndex(Integer Value);
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  void SetText(const String& Value) override;
  const TdxBarDrawItemEvent& OnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(const TdxBarDrawItemEvent& V) { FOnDrawItem = V; }
  const TdxBarMeasureItemEvent& OnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(const TdxBarMeasureItemEvent& V) { FOnMeasureItem = V; }
  TdxBarDropDownListBox* ListBox() const { return FListBox; }

  virtual void DrawItem(TdxBarPainter* APainter, Integer AIndex, TOwnerDrawState AState, const TRect& R);
  virtual TCanvas* Canvas() const;
  virtual Integer CalcDropDownWidth();
  virtual void MeasureItemHeight(Integer AIndex, Integer& AHeight);
  virtual void MeasureItemWidth(Integer AIndex, Integer& AWidth);
  // The first item sharing the longest beginning with T, ignoring case; the item at once when
  // it holds all of T; -1 when none shares the first character.
  Integer FindPrefix(const String& T) const;
  // The item index of the editing link's control while a link edits, else ItemIndex.
  Integer CurrentItemIndex() const;
  // Brings the control's index and the open list in line with the text in the edit window.
  void SyncListWithEdit();

  bool CheckKeyForDropDownWindow(Word Key, TShiftState Shift) override;
  HWND DropDownWindow() override;
  void PrepareDropDownWindow() override;
  void DropDown(Integer X, Integer Y) override;
  void AfterDropDown() override;
  void CloseUp() override;
  void CurChange() override;
  void DrawInterior(TdxBarItemControl* AItemControl, TCanvas* ACanvas, TdxBarItemLink* ALink,
                    const TRect& R) override;

protected:
  void ItemsChanged(TObject* Sender);
  // Entries drawn and measured on another canvas (a dialog's list) while set.
  void SetCanvasOverride(TCanvas* Value) { FCanvasOverride = Value; }
  // The editing string combo control, null when no link edits.
  TdxBarComboControl* EditingControl() const;

private:
  Integer FDropDownCount = 8;
  Integer FDropDownWidth = 0;
  bool FInteriorDrawing = false;
  Integer FItemHeight = 0;
  Integer FItemIndex = -1;
  std::unique_ptr<TStringList> FItems;
  bool FSorted = false;
  TdxBarDropDownListBox* FListBox = nullptr;
  TdxBarDrawItemEvent FOnDrawItem;
  TdxBarMeasureItemEvent FOnMeasureItem;
  TCanvas* FCanvasOverride = nullptr;
};

class TdxBarCombo : public TdxBarCustomCombo {
  VC_DECLARE_CLASS(TdxBarCombo, TdxBarCustomCombo)
public:
  explicit TdxBarCombo(TComponent* AOwner) : TdxBarCustomCombo(AOwner) {}
};

// ---------------------------------------------------------------------------------------------
// Item controls

// The base of controls with an edit window of their own: subclassing, focus, and the routing of
// keys and mouse between the edit window, the item's events and the bar window.
class TdxBarWinControl : public TdxBarItemControl {
public:
  explicit TdxBarWinControl(TdxBarItemLink* ALink) : TdxBarItemControl(ALink) {}
  ~TdxBarWinControl() override;

  bool IsWindowedControl() const override { return true; }
  // Its key tip gives it the focus.
  TdxBarItemControlAccessibilityHelper* CreateAccessibilityHelper() override;
  bool IsEditingNow() const override { return FEditing; }
  bool ClickFiresItem() const override { return IsRotated(); }
  bool ClickClosesBar() const override { return false; }
  bool CanSelect() const override;
  void ControlEnter(bool ByMouse, Word Key) override;
  void ControlInactivate(bool AtOnce) override;
  void EnabledChanged() override;
  // A press beside the edit window while editing goes to that window: the bar neither selects
  // nor enters the control again, which would select the whole text being typed.
  void SelectInOwner(bool Selected, bool& Handled) override;
  // An edit of another manager keeps its bar open as that manager's form loses the activation,
  // unless it sits on an MDI child whose main form it is.
  bool AcceptsManagerFocus(TdxBarManager* AManager) const override;
  bool OwnsWindow(HWND Wnd) const override;
  bool AnswerEditColor(HWND Wnd, HDC DC, LRESULT& Result) override;

  bool Editing() const { return FEditing; }
  bool LoadingText() const { return FLoadingText; }
  // Empty for a disabled control or an item without editor.
  TRect EditRect() const;
  void SetEditRect(const TRect& Value);

  virtual void HookEditWindow();
  virtual void UnhookEditWindow(bool Destroy);
  // A press on the caption part places the caret as a press on the edit itself would.
  virtual void ForwardMouseDown(bool ByMouse);
  virtual HWND EditWindowHandle() const = 0;
  // The whole text of the edit window, however long.
  virtual String GetEditText() const;
  virtual void HideEditWindow(bool Accept) = 0;
  virtual void EditWindowShown() {}
  virtual void LoadEditText();
  virtual void SetEditing(bool Value);
  virtual void SetEditText(const String& Text);
  virtual void ShowEditWindow();
  virtual void StoreEditText();
  virtual void BarKeyDown(Word& Key, TShiftState Shift);
  virtual void BarKeyUp(Word& Key, TShiftState Shift);
  virtual void EditWindowProc(TMessage& Message);
  virtual void EditFocusLost(HWND NewFocus) { (void)NewFocus; }
  // Keys from the edit window: true when the key ends as 0 (handled).
  virtual bool EditKeyDown(Word& Key, TShiftState Shift);
  // A character goes to the item's OnKeyPress; a released key to the bar (Alt) or OnKeyUp.
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  TdxBarWindowItem* WindowItem() const;

protected:
  // The edit font: the item's edit style font when set, else the bar window's editor font.
  TFont* EditFont() const;
  virtual bool ItemNoEditor() const;
  virtual bool ItemReadOnly() const;
  void CallPrevProc(TMessage& Message);
  // Sends a mouse message to the edit window at P (its own coordinates) past the rule that drops
  // presses on the caption part: the control passes them on deliberately.
  void SendMouseToEdit(UINT Msg, WPARAM WParam, POINT P);
  void ReturnFocus();

  WNDPROC FPrevWndProc = nullptr;
  WNDPROC FWndProcInstance = nullptr;
  bool FEditing = false;
  bool FLoadingText = false;
  bool FSendingMouse = false;
  Integer FAltKeyCounter = 0;
  HWND FFocusedWnd = nullptr;
  TRect FEditRect{};
};

class TdxBarCustomEditControl : public TdxBarWinControl {
public:
  using TdxBarWinControl::TdxBarWinControl;
  ~TdxBarCustomEditControl() override;

  Integer PartCount() const override { return 3; }
  void CalcPartRects(const TRect& R) override;
  Integer HotPartAt(TPoint P) override;
  void CalcDrawParams(bool Full = true) override;
  void DrawContent(const TRect& R) override;
  bool IsSelected() const override;
  // Outside customizing and menus only a press on the value area starts editing.
  bool CanActivate() const override;
  // The edit's frame and parts show active while it edits or its list is open.
  bool DrawsEditAsActive() const override;
  // Kind 0 the icon part's indents, 1 the caption part's, as the look gives them for edits.
  TRect CaptionMargins(Integer Kind) override;
  void ControlEnter(bool ByMouse, Word Key) override;
  TdxBarItemViewLevels GetPossibleViewLevels() const override;
  Byte CustomLevelViewStructure() override;
  Integer TextPartWidth() override;
  Integer IconPartWidth() override;
  Integer ExtraPartWidth() const override;
  Integer ControlWidth() override;
  Integer ControlHeight() override;
  Integer MinimumWidth() override;
  Integer MenuItemHeight() override { return ControlHeight(); }
  void ShowEditWindow() override;
  bool AnswerEditColor(HWND Wnd, HDC DC, LRESULT& Result) override;

  virtual void AdjustFrameRect(TRect& R) { (void)R; }
  virtual void DrawEditFrame();
  virtual void DrawEditValue() = 0;
  virtual TRect CalcEditAreaRect();
  virtual Integer MinEditWidth() const = 0;
  virtual bool ShowsCaption() const;
  virtual void RefreshEdit() = 0;
  // The brush the edit window's background is painted with.
  virtual HBRUSH GetEditBrush();
  TdxBarEditLikeControlDrawParams& EditParams();

  // Sizing the edit with the pointer while customizing: the border strips, and the frame drawn
  // twice inverted on the bar window's own DC (the second pass erases the first).
  bool IsResizeHandleAt(TPoint P) override;
  void BeginResize(TPoint P) override;
  void ResizeTo(TPoint P) override;
  void EndResize(bool Accept) override;
  bool Resizing() const { return FResizing; }

protected:
  std::unique_ptr<TdxBarItemControlDrawParams> CreateDrawParams() const override;
  Integer EditTextHeight();
  Integer MenuItemHeightOfRow();
  // Keeps later drawing off the band between the outer and the inner rectangle.
  static void ClipCanvasOutsideBand(HDC DC, const TRect& Outer, const TRect& Inner);

private:
  void DrawSizingFrame();
  std::unique_ptr<TBrush> FEditBrush;
  Integer FSizingWidth = 0;
  bool FRightBorderSizing = false;
  bool FResizing = false;
};

class TdxBarEditControl : public TdxBarCustomEditControl {
public:
  explicit TdxBarEditControl(TdxBarItemLink* ALink);
  ~TdxBarEditControl() override;
  TdxBarEdit* Edit() const;

  void HookEditWindow() override;
  void UnhookEditWindow(bool Destroy) override;
  void ApplyItemStyle() override;
  HWND EditWindowHandle() const override { return FEditWnd; }
  void HideEditWindow(bool Accept) override;
  void EditWindowShown() override;
  void SetEditing(bool Value) override;
  void SetEditText(const String& Text) override;
  void ShowEditWindow() override;
  void ControlEnter(bool ByMouse, Word Key) override;
  void BarMovingChanged(bool Moving) override;
  virtual bool DrawsValue() const;
  void DrawEditValue() override;
  TRect EditAreaRect() const override;
  bool HasNoEditWindow() const override { return false; }
  Integer MinEditWidth() const override { return 20; }
  void RefreshEdit() override { CalcDrawParams(true); }

protected:
  bool ItemNoEditor() const override;
  bool ItemReadOnly() const override;
  void CreateEditWindow();
  void DestroyEditWindow();
  HWND FEditWnd = nullptr;
  bool FEditHookTaken = false;
};

class TCustomdxBarComboControl : public TdxBarEditControl {
public:
  using TdxBarEditControl::TdxBarEditControl;
  ~TCustomdxBarComboControl() override;
  TCustomdxBarCombo* Combo() const;

  Integer PartCount() const override { return 4; }
  void CalcPartRects(const TRect& R) override;
  void CalcDrawParams(bool Full = true) override;
  bool IsDroppedDown() const override { return FDroppedDown; }
  bool DrawsValue() const override;
  void AdjustFrameRect(TRect& R) override;
  void DrawEditValue() override;
  bool OwnsWindow(HWND Wnd) const override;
  void ControlInactivate(bool AtOnce) override;
  void EnabledChanged() override;
  void BarKeyDown(Word& Key, TShiftState Shift) override;
  void BarKeyUp(Word& Key, TShiftState Shift) override;
  void EditWindowProc(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void ControlEnter(bool ByMouse, Word Key) override;
  virtual void SetDroppedDown(bool Value);

private:
  // A press opens the list, the release of a press made on an open list closes it.
  void ToggleByMouse(UINT Msg);
  bool FDroppedAtPress = false;
  bool FDroppedDown = false;
};

class TdxBarComboControl : public TCustomdxBarComboControl {
public:
  using TCustomdxBarComboControl::TCustomdxBarComboControl;
  TdxBarCustomCombo* StringCombo() const;
  Integer LocalItemIndex() const { return FLocalItemIndex; }
  void SetLocalItemIndex(Integer Value);
  // Only stored: the text being typed stays.
  void SetLocalItemIndexQuietly(Integer Value) { FLocalItemIndex = Value; }
  void LoadEditText() override;
  void SetEditing(bool Value) override;
  void EditWindowProc(TMessage& Message) override;

private:
  Integer FLocalItemIndex = -1;
};

extern const TdxBarItemControlClassRec TdxBarEditControlClass;
extern const TdxBarItemControlClassRec TCustomdxBarComboControlClass;
extern const TdxBarItemControlClassRec TdxBarComboControlClass;

// Registers the edit and combo items with their controls.
void InitializeDxBarEditItems();
