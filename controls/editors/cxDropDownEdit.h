// Drop-down editors: the window an editor opens from its drop-down button (frame, shadow, system
// panel with size grip and close button, sizing by its free edges), the drop-down editor that
// opens, places and closes it with a reason, and the combo box with its list of strings.
#pragma once

#include "cxMaskEdit.h"

class TcxCustomDropDownEdit;
class TcxCustomComboBox;

extern const TResStringRec cxSComboBoxDescription;

// Close reasons of a drop-down editor's popup.
constexpr Byte ccrNone = 0, ccrTab = 1, ccrToggle = 2, ccrCancel = 3, ccrAccept = 4;
// A character typed into the editor, for the control focused in its popup.
constexpr UINT CM_POPUPFORWARDCHAR = 0x8096;
// Re-locate the item after a paste.
constexpr UINT CM_SYNCAFTERPASTE = 0x8097;

// ---------------------------------------------------------------------------------------------
// Edit popup window

class TcxCustomEditPopupWindowViewInfo;
// Draws the outer border of a popup (the width alone when asked without a canvas); Handled
// takes the border over.
using TcxEditPopupCustomDrawBorderEvent = Event<void(TcxCustomEditPopupWindowViewInfo* Sender, TcxCanvas* ACanvas,
                                                     Integer& BorderWidth, bool& Handled, const TRect& R)>;

// Carries the finished layout of a popup in public fields. The defaults describe a bare window
// with no close button, no sizing, no system panel and empty rectangles, so an instance that has
// not been calculated yet has none of these parts to hit or paint.
class TcxCustomEditPopupWindowViewInfo : public TcxContainerViewInfo {
public:
  TcxCustomEditPopupWindowViewInfo() = default;
  void DrawContent(TcxCanvas* ACanvas) override;
  virtual void Calculate();
  using TcxContainerViewInfo::PaintBorder;
  // This added overload takes the rectangle by reference, so an implementation can hand back the
  // part left inside the border. The using declaration above it is needed because a method of the
  // same name would otherwise hide the inherited PaintBorder from users of this class.
  virtual void PaintBorder(TcxCanvas* ACanvas, TRect& R);
  virtual TRect CalculateBorderExtents();
  // Short form of the virtual CalculateBorderExtents. It adds nothing of its own, so an override
  // there changes the answer here as well.
  TRect BorderExtents() { return CalculateBorderExtents(); }
  virtual Integer SysPanelMetric();
  // Sets the sizing directions; True on a sizing area.
  virtual bool SizingHitTest(Integer X, Integer Y, Integer& AHorz, Integer& AVert);
  Integer PopupBorderWidth(bool AWithClientEdge);
  // The size grip's square and the close button (none when hidden), as the sys panel lays them out.
  Integer GripSize();
  TSize CloseButtonSize();
  // GripCorner codes the corner in two halves that this pair of tests reads: 0 is top left, 1 top
  // right, 2 bottom left and 3 bottom right. With 2, for example, GripOnLeft is True and GripOnTop
  // is False.
  bool GripOnLeft() const { return GripCorner == 0 || GripCorner == 2; }
  bool GripOnTop() const { return GripCorner == 0 || GripCorner == 1; }
  // The visual styles of a native-looking sys panel: the "Window" theme's small close button and
  // the "ScrollBar" theme's size box; none when the look is not native or no theme opens.
  HTHEME WindowTheme() const;
  HTHEME SizeBoxTheme() const;
  // True when the owner draws the border; AWidth is the width it takes.
  bool CustomDrawsBorder(TcxCanvas* ACanvas, const TRect& R, Integer& AWidth);

  TcxEditPopupCustomDrawBorderEvent OnCustomDrawBorder;
  TcxEditPopupBorderStyle PopupBorderStyle = epbsDefault;
  bool HasClientEdge = false;
  bool CloseButtonVisible = false;
  TRect CloseButtonRect{0, 0, 0, 0};
  TcxLookAndFeelKind LookAndFeelKind = lfStandard;
  TcxCustomLookAndFeelPainterClass Painter = nullptr;  // of the editor's look and feel
  Byte CloseButtonState = 1;  // 1 normal, 2 hot, 3 pressed
  Byte CloseButtonThemeState = 0;  // the theme state of the close button, 0 when not themed
  Integer MinSysPanelHeight = 0;
  bool NativeLook = false;
  bool ShadowVisible = false;
  bool Sizeable = false;
  // Starts at the bottom right corner, since 3 fails both the left and the top test. A value above
  // 3 would read as bottom right too.
  Byte GripCorner = 3;
  TRect GripPaintRect{0, 0, 0, 0}, GripRect{0, 0, 0, 0}, InnerRect{0, 0, 0, 0};
  Integer SizingBand = 0;
  Integer SysPanelHeight = 0;
  bool SysPanelVisible = false;

protected:
  // The two raised edges of the 3D and flat frames, then what the 3D frame draws inside them.
  void PaintRaisedEdges(TcxCanvas* ACanvas, TRect& R);
  // The step of the frame painting that depends on the kind of popup:
  // TcxPopupEditPopupWindowViewInfo overrides it, while PaintRaisedEdges is not virtual and stays
  // the same for both. R is passed by reference, so a change one step makes to it is seen by the
  // caller.
  virtual void PaintFrame3DInside(TcxCanvas* ACanvas, TRect& R);
};

class TcxPopupEditPopupWindowViewInfo : public TcxCustomEditPopupWindowViewInfo {
protected:
  void PaintFrame3DInside(TcxCanvas* ACanvas, TRect& R) override;
};

// The window keeps the popup's settings and the sizing drag, while the view info it creates keeps
// layout and paint state. Settings such as PopupBorderStyle, NativeLook and SysPanelVisible exist
// under the same name in both objects. They are separate copies, so a new setting of this sort
// needs a field in each and a step that carries it over.
class TcxCustomEditPopupWindow : public TcxCustomPopupWindow {
  VC_DECLARE_CLASS(TcxCustomEditPopupWindow, TcxCustomPopupWindow)
public:
  explicit TcxCustomEditPopupWindow(TControl* AOwnerControl);
  ~TcxCustomEditPopupWindow() override;

  TcxCustomDropDownEdit* OwnerEdit() const;
  // The cast is not checked. It holds because CreateViewInfo below makes a
  // TcxCustomEditPopupWindowViewInfo and the override in TcxPopupEditPopupWindow makes a
  // descendant of it. Another override must also return a class derived from that one.
  TcxCustomEditPopupWindowViewInfo* PopupViewInfo() {
    return static_cast<TcxCustomEditPopupWindowViewInfo*>(ViewInfo());
  }
  virtual void CalculatePopupViewInfo();
  virtual void ForwardCharToFocus(char Ch);
  virtual TSize MinimalSize();
  TSize MaximalSize();
  void RefreshLayout();
  void UpdateWindowRegion();
  void ShowSizeFrame(const TRect& R);

  TcxContainerViewInfo* CreateViewInfo() override { return new TcxCustomEditPopupWindowViewInfo(); }
  // Leads the container's layout call to the popup's own virtual method. A descendant changes the
  // layout by overriding CalculatePopupViewInfo, and both ways in then run the same code.
  void CalculateViewInfo() override { CalculatePopupViewInfo(); }
  bool ClipsToWorkArea() override;
  void ComputePopupPosition(TPoint& P) override;
  void FitToChildControls() override;
  void ShowPopup(TWinControl* AFocusedControl) override;
  void DoClosed() override;
  void DoClosing() override;
  void CloseByModalResult() override;
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;

  bool LayoutLocked = false;
  bool PopupAutoSize = false;
  TcxEditPopupBorderStyle PopupBorderStyle = epbsDefault;
  bool HasClientEdge = false;
  bool CloseButtonVisible = false;
  Integer MinHeight = 0, MinWidth = 0;
  bool NativeLook = false;
  Integer PopupHeight = 0, PopupWidth = 0;
  bool ShadowVisible = false;
  bool Sizeable = false;
  bool SysPanelVisible = false;
  TControl* OwnerParentControl = nullptr;
  // The control focused when the queued show opens the window.
  TWinControl* PendingFocusedControl = nullptr;

  // Sizing state, one drag at a time.
  static bool SizingActive;
  // Static like its neighbours, so the popup windows of the program share one drag state. The size
  // frame is different: each window has its own through FSizeFrame.
  static bool CursorOverSizingArea;
  static Integer SizingHorz, SizingVert, GrabX, GrabY;
  static TRect LastFrameRect, LastNonEmptyFrameRect;
  // Lends the frame without giving up ownership. The result is null while the window has no frame,
  // so a caller has to test it.
  TcxSizeFrame* SizeFrame() const { return FSizeFrame.get(); }

protected:
  // What the size of the popup is made from.
  struct TSizeInputs {
    TRect Owner, Extents;
    TSize Minimal, Content;
    bool SizeChanged = false;
  };
  TSizeInputs SizeInputs();
  void ApplyFittedSize(Integer AWidth, Integer AHeight, const TSize& AMinimal);
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Dispatch(TMessage& Message) override;
  void MirrorSettings();

private:
  void SetCloseButtonState(Byte AState);
  void ApplySizingCursor(Integer AHorz, Integer AVert);
  std::unique_ptr<TcxSizeFrame> FSizeFrame;
};

// ---------------------------------------------------------------------------------------------
// Drop-down editor

class TcxCustomDropDownEditProperties : public TcxCustomMaskEditProperties {
  VC_DECLARE_CLASS(TcxCustomDropDownEditProperties, TcxCustomMaskEditProperties)
public:
  TClass EditClass() override;
  explicit TcxCustomDropDownEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;
  void Changed() override;

  TBitmap* ButtonGlyph();
  void SetButtonGlyph(TBitmap* Value);
  Integer GlyphButton();
  void MoveButtonGlyph(Integer AButtonIndex);
  bool ImmediateDropDown() const { return FImmediateDropDown; }
  // Stored directly, with no change notice. ImmediatePopup, PopupAutoSize, PopupAxis,
  // PopupHorzAlign, PopupVertAlign and PostPopupValueOnTab work the same way. Settings that must
  // reach an editor already on screen, such as DownButtonStaysPressed or PopupSizeable, go through
  // SetAndChange instead. Choose between the two ways when adding a setting.
  void SetImmediateDropDown(bool Value) { FImmediateDropDown = Value; }
  bool ImmediatePopup() const { return FImmediatePopup; }
  void SetImmediatePopup(bool Value) { FImmediatePopup = Value; }
  bool DownButtonStaysPressed() const { return FDownButtonStaysPressed; }
  void SetDownButtonStaysPressed(bool Value) { SetAndChange(FDownButtonStaysPressed, Value); }
  bool PopupAutoSize() const { return FPopupAutoSize; }
  void SetPopupAutoSize(bool Value) { FPopupAutoSize = Value; }
  bool PopupClientEdge() const { return FPopupClientEdge; }
  void SetPopupClientEdge(bool Value) { SetAndChange(FPopupClientEdge, Value); }
  Byte PopupAxis() const { return FPopupAxis; }
  void SetPopupAxis(Byte Value) { FPopupAxis = Value; }
  Integer PopupHeight() const { return FPopupHeight; }
  void SetPopupHeight(Integer Value);
  Byte PopupHorzAlign() const { return FPopupHorzAlign; }
  void SetPopupHorzAlign(Byte Value) { FPopupHorzAlign = Value; }
  TAlignment PopupAlignment() const;
  void SetPopupAlignment(TAlignment Value);
  Integer PopupMinHeight() const { return FPopupMinHeight; }
  void SetPopupMinHeight(Integer Value);
  Integer PopupMinWidth() const { return FPopupMinWidth; }
  void SetPopupMinWidth(Integer Value);
  bool PopupSizeable() const { return FPopupSizeable; }
  void SetPopupSizeable(bool Value) { SetAndChange(FPopupSizeable, Value); }
  bool PopupSysPanelStyle() const { return FPopupSysPanelStyle; }
  void SetPopupSysPanelStyle(bool Value) { SetAndChange(FPopupSysPanelStyle, Value); }
  Byte PopupVertAlign() const { return FPopupVertAlign; }
  void SetPopupVertAlign(Byte Value) { FPopupVertAlign = Value; }
  Integer PopupWidth() const { return FPopupWidth; }
  void SetPopupWidth(Integer Value);
  bool PostPopupValueOnTab() const { return FPostPopupValueOnTab; }
  void SetPostPopupValueOnTab(bool Value) { FPostPopupValueOnTab = Value; }

  // The index of the button that belongs to the popup; the base answers the first one. A kind that
  // puts another button in front of it has to override this.
  virtual Integer DropDownButtonIndex() { return 0; }
  // The answers from here on are defaults for descendants to replace. TcxCustomComboBoxProperties
  // makes this one depend on its list style, and TcxCustomPopupEditProperties turns
  // PopupCapturesFocus on and UsesLookupControl off.
  virtual bool OpensOnTextClick() { return false; }
  virtual bool PostsValueOnClosed() { return false; }
  virtual TcxCustomEditPopupWindow* CreatePopupWindow(TcxCustomDropDownEdit* AEdit);
  virtual bool PopupClipsToWorkArea() { return true; }
  virtual bool PopupCapturesFocus() { return false; }
  bool UsesLookupControl() override { return true; }
  TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace, bool AFlag = false) override;

  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnPopupFinalized;
  TNotifyEvent OnInitPopup;
  TNotifyEvent OnPopup;

private:
  void ApplyGlyphRule();
  static constexpr Integer kGlyphButtonUntaken = -2;
  // Starts at the sentinel -2 and not at 0, because 0 is the index of a real button. Code that
  // reads the field has to tell the two apart before using it as an index.
  Integer FGlyphButton = kGlyphButtonUntaken;
  bool FImmediateDropDown = true;
  bool FImmediatePopup = false;
  bool FChangedGuard = false;
  bool FDownButtonStaysPressed = false;
  bool FPopupAutoSize = true;
  bool FPopupClientEdge = false;
  Byte FPopupAxis = 1;
  Integer FPopupHeight = 0;
  Byte FPopupHorzAlign = 0;
  Integer FPopupMinHeight = 0, FPopupMinWidth = 0;
  bool FPopupSizeable = false;
  bool FPopupSysPanelStyle = false;
  Byte FPopupVertAlign = 2;
  Integer FPopupWidth = 0;
  bool FPostPopupValueOnTab = false;
};

class TcxCustomDropDownEditViewData : public TcxCustomTextEditViewData {
public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButtonCode AButton,
                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  bool CanButtonBeHot(TcxCustomEditViewInfo* AViewInfo, Integer AIndex) override;
  bool IsButtonHeldDown(TcxCustomEditViewInfo* AViewInfo, Integer AIndex) override;
  bool ListPopupOpen = false;
  bool HotWithPopup = false;
  bool DropButtonDrawnDown = false;
};

// What an in-place drop-down editor keeps between activations: the size the user gave its popup.
class TcxCustomDropDownEditData : public TcxCustomEditData {
public:
  using TcxCustomEditData::TcxCustomEditData;
  bool PopupSizeChanged = false;
  Integer PopupWidth = 0, PopupHeight = 0;
};

// The look and feel of the controls inside a popup: it follows the way the editor itself paints.
class TcxEditPopupControlLookAndFeel : public TcxLookAndFeel {
public:
  explicit TcxEditPopupControlLookAndFeel(TcxCustomDropDownEdit* AEdit);
  // Reports the values that no longer match the editor as a change of the master.
  void CheckChanges();

protected:
  TcxLookAndFeelKind EffectiveKind() const override;
  bool EffectiveNativeStyle() const override;
  void EffectiveSkinName(TdxSkinName& AName) const override;

private:
  // A plain pointer that owns nothing. The editor owns this object through FPopupLookAndFeel, so
  // the editor outlives it in normal use.
  TcxCustomDropDownEdit* FEdit;
};

// The text part of a drop-down editor: no hint while the popup is open.
class TcxCustomDropDownInnerEdit : public TcxCustomInnerTextEdit {
public:
  using TcxCustomInnerTextEdit::TcxCustomInnerTextEdit;

protected:
  void Dispatch(TMessage& Message) override;
};

// Base of the editors with a popup. It cannot be created by itself, since PopupContentSize is pure
// virtual, and CanDropDown answers False until a descendant overrides it. The editor owns its
// popup window and the look and feel for the controls inside. Opening and closing are split into
// separate virtual steps, so a descendant can replace one and inherit the others.
class TcxCustomDropDownEdit : public TcxCustomMaskEdit {
  VC_DECLARE_CLASS(TcxCustomDropDownEdit, TcxCustomMaskEdit)
public:
  explicit TcxCustomDropDownEdit(TComponent* AOwner) : TcxCustomMaskEdit(AOwner) {}
  TcxCustomDropDownEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomMaskEdit(AOwner, AIsInplace) {}
  ~TcxCustomDropDownEdit() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;
  // Makes the popup window with its settings and handlers; run once the editor is whole.
  virtual void CreatePopupWindow();

  // ActiveProperties may return the properties of a shared repository item and not the editor's
  // own. The unchecked cast relies on CanAcceptRepositoryItem in cxEdit.cpp, which takes an item
  // only when its properties have the editor's own kind or one derived from it.
  TcxCustomDropDownEditProperties* DropDownProperties() {
    return static_cast<TcxCustomDropDownEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomEditPopupWindow* PopupWindow() const { return FPopupWindow.get(); }
  TcxEditPopupControlLookAndFeel* PopupLookAndFeel() const { return FPopupLookAndFeel.get(); }
  // Empty on purpose: a hook for editors whose popup has to react when its look and feel changes.
  // An override need not call it.
  virtual void PopupLookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {}

  // False means that an editor with nothing to show does not open. The combo box overrides it, and
  // the popup edit answers by whether it has a control to host.
  virtual bool CanDropDown() { return false; }
  virtual void CloseUp(Byte AReason);
  virtual void DoOnCloseUp();
  virtual void FinalizePopup();
  virtual void InitializePopup();
  virtual void DoOnPopup();
  virtual void DropDown();
  virtual TWinControl* PopupFocusedControl();
  // Pure virtual because only the concrete kind knows what sits in its popup: the combo box
  // measures its list, the popup edit the control it hosts.
  virtual TSize PopupContentSize() = 0;
  virtual void AttachLookupToPopup();
  virtual void SetupPopupWindow();
  virtual void PositionPopupContent(const TRect& AClientRect);
  virtual void PositionPopupWindow();
  virtual void PopupShowing(TObject* Sender);
  virtual void PopupClosed(TObject* Sender);
  void PopupCloseQuery(TObject* Sender, bool& CanClose);

  // Same answer as the virtual IsPopupOpen under the name that pairs with SetPopupOpened. Override
  // IsPopupOpen and both change together.
  bool PopupOpened() { return IsPopupOpen(); }
  void SetPopupOpened(bool Value);
  TRect PopupOwnerBounds();
  bool IsPopupOpen() override;
  TcxCustomEditViewData* CreateViewData() override;
  bool HotWithPopup() const { return FHotWithPopup; }
  void UpdateHotWithPopup();
  void DiscardPendingShow();
  Byte LastCloseReason() const { return FLastCloseReason; }
  void SetLastCloseReason(Byte Value) { FLastCloseReason = Value; }
  bool PopupPrepared() const { return FPopupPrepared; }
  bool PopupMouseMoveLocked = false;
  bool PopupSizeChanged = false;
  bool PopupSizeChangedByMouse = false;

  // The caller takes over the new object. An override should return a descendant of
  // TcxCustomDropDownInnerEdit, as the combo box does, or the editor loses the message handling
  // that class adds.
  TcxCustomInnerTextEdit* CreateInnerTextEdit() override { return new TcxCustomDropDownInnerEdit(this); }
  bool CanNavigateItems(bool ByMouseWheel) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char& Key) override;
  void BeforeTabExit(TShiftState Shift) override;
  bool WantsTabKey() override;
  bool SendsActivationKey(char Key) override;
  void DoButtonDown(Integer AIndex) override;
  bool RecalculateAndRedraw(const TPoint& P, Integer AButton, TShiftState AShift, bool AIsMouseEvent) override;
  void PropertiesChanged(TObject* Sender) override;
  void PasteFromClipboard() override;
  TcxContainerStyleValues HiddenStyleValues() override { return 0xC000; }
  void ContainerStyleChanged(TObject* Sender) override;
  bool Focused() override;

  using TcxCustomMaskEdit::Activate;
  using TcxCustomMaskEdit::ActivateByKey;
  using TcxCustomMaskEdit::ActivateByMouse;
  // Declaring one overload here hides the other inherited ones of the same name. The three using
  // declarations above bring them back, so callers can still use the forms this class does not
  // override.
  bool Activate(TcxCustomEditData*& AEditData) override;
  bool ActivateByKey(char Key, TcxCustomEditData*& AEditData) override;
  bool ActivateByMouse(TShiftState Shift, Integer X, Integer Y, TcxCustomEditData*& AEditData) override;
  bool Deactivate() override;
  TcxCustomEditData* CreateEditData() override { return new TcxCustomDropDownEditData(this); }
  void InitializeEditData() override;
  // Unlike the casts for properties, this one is checked: it gives null when the editor has no
  // data or data of another kind. Callers must test it, since a standalone editor may have none.
  TcxCustomDropDownEditData* DropDownEditData() const { return dynamic_cast<TcxCustomDropDownEditData*>(EditData()); }
  bool IsClickKey(Word Key, TShiftState Shift) override;
  bool ActivatingByMouse() const { return FActivatingByMouse; }

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void DoExit() override;
  void DoFocusChanged() override;
  void DoStartDock(TDragDockObject*& DragObject) override;
  void CreateHandle() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;

private:
  bool FActivatingByMouse = false;
  bool FHotWithPopup = false;
  bool FPressClosedPopup = false;  // the mouse press being handled took the popup away
  bool FClosingPress = false;  // the press that took the popup away, until the next press
  std::unique_ptr<TcxEditPopupControlLookAndFeel> FPopupLookAndFeel;
  bool FPopupPrepared = false;
  // Zero is ccrNone, so before the first close no reason is on record.
  Byte FLastCloseReason = 0;
  // Declared after FPopupLookAndFeel. Members are destroyed in reverse order, so unless the
  // destructor acts earlier the window goes first and the look and feel its controls may follow is
  // still there.
  std::unique_ptr<TcxCustomEditPopupWindow> FPopupWindow;
};

// ---------------------------------------------------------------------------------------------
// Combo box

enum TcxEditDropDownListStyle { lsEditFixedList, lsEditList, lsFixedList };
// The names stand in the order of the enumerators. A new list style has to be added at the same
// place in both lists.
VC_ENUM_NAMES(TcxEditDropDownListStyle, "lsEditFixedList", "lsEditList", "lsFixedList")

using TcxEditDrawItemEvent =
    Event<void(TcxCustomComboBox* AControl, TcxCanvas* ACanvas, Integer AIndex, const TRect& ARect, TOwnerDrawState AState)>;
using TcxEditMeasureItemEvent =
    Event<void(TcxCustomComboBox* AControl, Integer AIndex, TcxCanvas* ACanvas, Integer& AHeight)>;

class TcxCustomComboBoxProperties : public TcxCustomDropDownEditProperties {
  VC_DECLARE_CLASS(TcxCustomComboBoxProperties, TcxCustomDropDownEditProperties)
public:
  TClass EditClass() override;
  using TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties;
  void Assign(TPersistent* Source) override;

  TcxEditDropDownListStyle DropDownListStyle() const { return FDropDownListStyle; }
  void SetDropDownListStyle(TcxEditDropDownListStyle Value) { SetAndChange(FDropDownListStyle, Value); }
  Integer DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(Integer Value);
  Integer ItemHeight() const { return FItemHeight; }
  void SetItemHeight(Integer Value) { SetAndChange(FItemHeight, Value); }
  bool Revertable() const { return FRevertable; }
  void SetRevertable(bool Value) { FRevertable = Value; }
  // The strings are not kept here. Reading and assigning both go to the inherited lookup items, so
  // Items and LookupItems can never differ.
  TStrings* Items() const { return LookupItems(); }
  void SetItems(TStrings* Value) { SetLookupItems(Value); }
  // DropDownAutoWidth, DropDownSizeable and DropDownWidth are second names for inherited popup
  // settings and store nothing themselves. Setting DropDownSizeable, for example, is the same act
  // as setting PopupSizeable, with the same change notice.
  bool DropDownAutoWidth() const { return PopupAutoSize(); }
  void SetDropDownAutoWidth(bool Value) { SetPopupAutoSize(Value); }
  bool DropDownSizeable() const { return PopupSizeable(); }
  void SetDropDownSizeable(bool Value) { SetPopupSizeable(Value); }
  Integer DropDownWidth() const { return PopupWidth(); }
  void SetDropDownWidth(Integer Value) { SetPopupWidth(Value); }

  TcxTextEntryMode TextEntryMode() override;
  // A page of navigation is as long as the list has rows, 8 by default, so it follows DropDownRows
  // with no setting of its own.
  Integer NavigationPageSize() override { return FDropDownRows; }
  TClass LookupDataClass() override;
  bool UsesLookupItems() override { return true; }
  // True for lsFixedList alone. With lsEditFixedList and lsEditList a click in the text is left to
  // the text itself.
  bool OpensOnTextClick() override { return FDropDownListStyle == lsFixedList; }
  TcxCustomEditPopupWindow* CreatePopupWindow(TcxCustomDropDownEdit* AEdit) override;
  TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace, bool AFlag = false) override;
  TcxCustomEditViewInfo* CreateViewInfo() override;

  TcxEditDrawItemEvent OnDrawItem;
  TcxEditMeasureItemEvent OnMeasureItem;

private:
  TcxEditDropDownListStyle FDropDownListStyle = lsEditList;
  Integer FDropDownRows = 8;
  Integer FItemHeight = 0;
  bool FRevertable = false;
};

class TcxComboBoxProperties : public TcxCustomComboBoxProperties {
  VC_DECLARE_CLASS(TcxComboBoxProperties, TcxCustomComboBoxProperties)
public:
  using TcxCustomComboBoxProperties::TcxCustomComboBoxProperties;
};

class TcxComboBoxPopupWindow : public TcxCustomEditPopupWindow {
  VC_DECLARE_CLASS(TcxComboBoxPopupWindow, TcxCustomEditPopupWindow)
public:
  using TcxCustomEditPopupWindow::TcxCustomEditPopupWindow;
  void FitToChildControls() override;
};

class TcxComboBoxListBox : public TcxCustomEditListBox {
  VC_DECLARE_CLASS(TcxComboBoxListBox, TcxCustomEditListBox)
public:
  explicit TcxComboBoxListBox(TComponent* AOwner);
  TcxCustomComboBox* ComboBox() const;
  Integer RowsHeight(Integer ACount);
  virtual Integer ItemHeightAt(Integer AIndex);
  // Routes the list's own height query to the virtual ItemHeightAt, so drawing and measuring get
  // one answer and a descendant has one method to override.
  Integer ItemHeightOf(Integer AIndex) override { return ItemHeightAt(AIndex); }
  String ItemTextAt(Integer AIndex) override;
  bool DrawItemByOwner(Integer AIndex, const TRect& R, TOwnerDrawState AState) override;
  void PrepareRows();
  void ListPrepared() override { PrepareRows(); }
  void SetItemIndex(Integer Value) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Dispatch(TMessage& Message) override;
};

class TcxComboBoxLookupData : public TcxCustomTextEditLookupData {
  VC_DECLARE_CLASS(TcxComboBoxLookupData, TcxCustomTextEditLookupData)
public:
  using TcxCustomTextEditLookupData::TcxCustomTextEditLookupData;
  TClass ListClass() override { return TcxComboBoxListBox::StaticClass(); }
  TcxCustomEditListBox* CreateList(TComponent* AOwner) override { return new TcxComboBoxListBox(AOwner); }
  // The unchecked cast depends on ListClass and CreateList just above, which both name
  // TcxComboBoxListBox. A descendant with another list must change the two together and derive its
  // list from this class.
  TcxComboBoxListBox* ComboList() const { return static_cast<TcxComboBoxListBox*>(List()); }
  TSize ListPreferredSizeFor(Integer AMaxHeight, Integer AMaxWidth);
  // Snaps a wanted list size to whole rows; always True.
  bool CanResizeListTo(TSize& ASize, Integer AMaxHeight, Integer AMaxWidth);
  void PrepareList(TWinControl* AParent) override;
};

// A fixed-list combo box with an item painter draws its edit area through the painter too.
class TcxCustomComboBoxViewInfo : public TcxCustomTextEditViewInfo {
public:
  TcxCustomComboBoxViewInfo();
  void AssignFrom(TcxContainerViewInfo* AOther) override;
  void DrawEditItem(TObject* Sender, TcxCanvas* ACanvas, TRect& R);
  // Keeps the index and the painting flag in step: -1 turns painting by handler off, and any other
  // value, 0 included, turns it on. Writing ItemIndex directly would leave PaintsByHandler as it
  // was.
  void SetItemIndex(Integer Value) {
    ItemIndex = Value;
    PaintsByHandler = Value != -1;
  }
  Integer ItemIndex = -1;  // the item the owner draws in the edit area
};

class TcxCustomComboBoxViewData : public TcxCustomDropDownEditViewData {
public:
  using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
  bool PaintsAsComboBox() override { return true; }
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButtonCode AButton,
                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void DisplayValueIntoViewInfo(TcxCanvas* ACanvas, const Variant& DisplayValue, TcxCustomEditViewInfo* AViewInfo) override;
};

// The text part of a combo box: a click on it is no click of the box (the box clicks when its item changes).
class TcxCustomComboBoxInnerEdit : public TcxCustomDropDownInnerEdit {
public:
  using TcxCustomDropDownInnerEdit::TcxCustomDropDownInnerEdit;

protected:
  void Dispatch(TMessage& Message) override;
};

class TcxCustomComboBox : public TcxCustomDropDownEdit {
  VC_DECLARE_CLASS(TcxCustomComboBox, TcxCustomDropDownEdit)
public:
  explicit TcxCustomComboBox(TComponent* AOwner) : TcxCustomDropDownEdit(AOwner) {}
  TcxCustomComboBox(TComponent* AOwner, bool AIsInplace) : TcxCustomDropDownEdit(AOwner, AIsInplace) {}
  void AfterConstruction() override;

  TcxCustomComboBoxProperties* ComboProperties() {
    return static_cast<TcxCustomComboBoxProperties*>(TcxCustomEdit::ActiveProperties());
  }
  // Relies on CreateLookupData below making a TcxComboBoxLookupData. An override there has to
  // return a descendant of that class.
  TcxComboBoxLookupData* ComboLookup() const { return static_cast<TcxComboBoxLookupData*>(LookupData()); }

  // Called from InitializeEdit in cxEdit.cpp once the object is complete. From a base constructor
  // the call would stop at the base class and make the wrong kind of properties.
  TcxCustomEditProperties* CreateProperties() override { return new TcxCustomComboBoxProperties(this); }
  TcxCustomTextEditLookupData* CreateLookupData() override { return new TcxComboBoxLookupData(this); }
  TcxCustomInnerTextEdit* CreateInnerTextEdit() override { return new TcxCustomComboBoxInnerEdit(this); }
  bool CanDropDown() override;
  TSize PopupContentSize() override;
  void SetupPopupWindow() override;
  void PositionPopupWindow() override;
  void PopupShowing(TObject* Sender) override;
  void InnerEditChanged(TObject* Sender) override;
  bool NeedsLookupSync();
  void SyncLookupWithText();
  bool IsOwnerDrawn();
  bool HasItemMeasurer();
  void DrawItem(TcxCanvas* ACanvas, Integer AIndex, const TRect& R, TOwnerDrawState AState);
  void MeasureItem(Integer AIndex, TcxCanvas* ACanvas, Integer& AHeight);
  using TcxCustomDropDownEdit::Activate;
  bool Activate(TcxCustomEditData*& AEditData) override;
  void EditFocusChanged() override;

protected:
  void DblClick() override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void Dispatch(TMessage& Message) override;
};

class TcxComboBox : public TcxCustomComboBox {
  VC_DECLARE_CLASS(TcxComboBox, TcxCustomComboBox)
public:
  using TcxCustomComboBox::TcxCustomComboBox;
  TcxCustomEditProperties* CreateProperties() override { return new TcxComboBoxProperties(this); }
  // Gives the editor's own properties, also when a repository item is in use and ActiveProperties
  // answers with the shared ones. The cast holds because the CreateProperties above makes this
  // kind.
  TcxComboBoxProperties* Properties() { return static_cast<TcxComboBoxProperties*>(TcxCustomEdit::Properties()); }
  // Copies the settings and does not take over the object passed in. The caller keeps Value, and
  // later changes to it do not reach this editor.
  void SetProperties(TcxComboBoxProperties* Value) { Properties()->Assign(Value); }
};

// A drop-down filter editor keeps its buttons: without them its popup could not be opened.
class TcxFilterDropDownEditHelper : public TcxFilterMaskEditHelper {
  VC_DECLARE_CLASS(TcxFilterDropDownEditHelper, TcxFilterMaskEditHelper)
public:
  bool KeepsEditButtons() override { return true; }
};

class TcxFilterComboBoxHelper : public TcxFilterDropDownEditHelper {
  VC_DECLARE_CLASS(TcxFilterComboBoxHelper, TcxFilterDropDownEditHelper)
public:
  TClass FilterEditClass() override;
  void InitializeFilterProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASourceProperties,
                                  bool AKeepButtons) override;
};

// ---------------------------------------------------------------------------------------------
// Popup edit

extern const TResStringRec cxSPopupEditDescription;
extern const TResStringRec cxSEditCircularReference;

class TcxCustomPopupEditProperties : public TcxCustomDropDownEditProperties {
  VC_DECLARE_CLASS(TcxCustomPopupEditProperties, TcxCustomDropDownEditProperties)
public:
  TClass EditClass() override;
  explicit TcxCustomPopupEditProperties(TPersistent* AOwner);
  ~TcxCustomPopupEditProperties() override;
  void Assign(TPersistent* Source) override;
  TControl* PopupControl() const { return FPopupControl; }
  void SetPopupControl(TControl* Value);
  void ComponentFreed(TComponent* AComponent) override;
  // The popup shows a control named by the user and not a lookup list, so the answer of the
  // drop-down base, True, is turned round here.
  bool UsesLookupControl() override { return false; }
  bool PopupCapturesFocus() override { return true; }
  TcxCustomEditPopupWindow* CreatePopupWindow(TcxCustomDropDownEdit* AEdit) override;

private:
  // A private entry that leads to the virtual ComponentFreed, so a descendant that overrides that
  // method hears of the freed component as well.
  void Freed(TComponent* AComponent) { ComponentFreed(AComponent); }
  TControl* FPopupControl = nullptr;
  std::unique_ptr<TcxFreeNotificator> FWatch;
};

class TcxPopupEditProperties : public TcxCustomPopupEditProperties {
  VC_DECLARE_CLASS(TcxPopupEditProperties, TcxCustomPopupEditProperties)
public:
  explicit TcxPopupEditProperties(TPersistent* AOwner);
};

class TcxPopupEditPopupWindow : public TcxCustomEditPopupWindow {
  VC_DECLARE_CLASS(TcxPopupEditPopupWindow, TcxCustomEditPopupWindow)
public:
  using TcxCustomEditPopupWindow::TcxCustomEditPopupWindow;
  // The different view info is what gives this window its own inner 3D frame, through the override
  // of PaintFrame3DInside. It derives from the class PopupViewInfo casts to, as that cast
  // requires.
  TcxContainerViewInfo* CreateViewInfo() override { return new TcxPopupEditPopupWindowViewInfo(); }
};

class TcxCustomPopupEdit : public TcxCustomDropDownEdit {
  VC_DECLARE_CLASS(TcxCustomPopupEdit, TcxCustomDropDownEdit)
public:
  explicit TcxCustomPopupEdit(TComponent* AOwner);
  ~TcxCustomPopupEdit() override;
  TcxCustomPopupEditProperties* PopupProperties() {
    return static_cast<TcxCustomPopupEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomEditProperties* CreateProperties() override { return new TcxCustomPopupEditProperties(this); }
  virtual void PostCloseUp(Byte AReason);
  virtual void RestorePopupControl();
  virtual void SavePopupControlData();
  // Without a control the popup would have no content, so the editor refuses to open. Setting
  // PopupControl is enough to make it open again.
  bool CanDropDown() override { return PopupProperties()->PopupControl() != nullptr; }
  void InitializePopup() override;
  TWinControl* PopupFocusedControl() override;
  TSize PopupContentSize() override;
  void PositionPopupContent(const TRect& AClientRect) override;
  void PositionPopupWindow() override;
  void PopupClosed(TObject* Sender) override;
  // Asks for the control that is in the popup now and not for the one in the properties. The two
  // can differ when PopupControl is changed while the popup is open.
  bool ControlBorrowed() const { return FBorrowedControl != nullptr; }

private:
  void BorrowedControlFreed(TComponent* AComponent);
  // The control that sits in the popup now; the saved placement is its own, whichever control
  // the properties name by the time it goes back.
  TControl* FBorrowedControl = nullptr;
  std::unique_ptr<TcxFreeNotificator> FBorrowedWatch;
  TAlign FSavedAlign = alNone;
  TRect FSavedBounds{0, 0, 0, 0};
  TWinControl* FSavedParent = nullptr;
  bool FSavedVisible = false;
  TFormBorderStyle FSavedBorderStyle = bsSizeable;
};

class TcxPopupEdit : public TcxCustomPopupEdit {
  VC_DECLARE_CLASS(TcxPopupEdit, TcxCustomPopupEdit)
public:
  using TcxCustomPopupEdit::TcxCustomPopupEdit;
  TcxCustomEditProperties* CreateProperties() override { return new TcxPopupEditProperties(this); }
  TcxPopupEditProperties* Properties() { return static_cast<TcxPopupEditProperties*>(TcxCustomEdit::Properties()); }
  // As in the combo box, assignment copies settings into the editor's own object, and the caller
  // remains the owner of Value.
  void SetProperties(TcxPopupEditProperties* Value) { Properties()->Assign(Value); }
};

void InitializecxDropDownEdit();
void FinalizecxDropDownEdit();
