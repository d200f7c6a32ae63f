// The radio group editor: a framed group with one radio button per item, whose value is the value
// of the checked item; and the look-and-feel radio button it is made of, which keeps the
// platform's radio-button window and checking but draws its mark and caption itself.
#pragma once

#include "StdCtrls.h"
#include "cxControls.h"
#include "cxDropDownEdit.h"
#include "cxFilterControlUtils.h"
#include "cxGroupBox.h"

#include <memory>

extern const TResStringRec cxSRadioGroupDefaultCaption;

// ---- radio button -------------------------------------------------------------------------------

class TcxRadioButton : public TRadioButton,
                       public IcxMouseTrackingCaller,
                       public IcxLookAndFeelHost,
                       public IcxSkinSupport {
  // Virtual functions here are the points where a button inside a group replaces the stand-alone
  // behaviour: TcxCustomRadioGroupButton overrides the background, native style and painting
  // answers, while the mouse and state handling is shared.
  VC_DECLARE_CLASS(TcxRadioButton, TRadioButton)
public:
  explicit TcxRadioButton(TComponent* AOwner);
  ~TcxRadioButton() override;

  // The button owns the object through FLookAndFeel; callers get a plain pointer that is valid
  // only as long as the button lives.
  TcxLookAndFeel* LookAndFeel() const override { return FLookAndFeel.get(); }
  // Copies the settings into the button's own object. The pointer returned by LookAndFeel stays
  // the same, and the caller keeps ownership of Value.
  void SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  TComponent* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TComponent* Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  TcxCanvas* Canvas() const { return FCanvas.get(); }
  // 0 disabled, 1 hot, 2 normal, 3 pressed.
  Byte ButtonState() const { return FButtonState; }
  // Gives the rectangle last stored in FButtonRect; it is empty (0, 0, 0, 0) until something has
  // stored one.
  const TRect& ButtonRect() const { return FButtonRect; }

  virtual void AdjustCaptionRect(TRect& R, bool ANative);
  virtual bool ShowPopupMenu(TComponent* AMenu, Integer X, Integer Y);
  virtual void FillBackground();
  virtual void PaintCaption(TcxCanvas* ACanvas, bool ANative);
  // A stand-alone button answers false. The group button overrides this, and the answer feeds
  // IsTransparentBackground below.
  virtual bool HostedInPlace() { return false; }
  virtual bool DrawsNativeParentBackground();
  virtual bool IsNativeStyle();
  // FTransparent alone is not enough: a button hosted in place counts as opaque here even when the
  // flag is set.
  virtual bool IsTransparentBackground() { return FTransparent && !HostedInPlace(); }
  // True for either of two reasons, a background drawn by the native parent or plain transparency,
  // so an override of one of them changes this result too.
  virtual bool HasSeeThroughBackground() { return DrawsNativeParentBackground() || IsTransparentBackground(); }
  // The look is read again while painting, so a repaint is enough and the two arguments are not
  // needed.
  virtual void LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) { Invalidate(); }
  virtual void PaintButton(bool AFocusOnly);
  virtual void UpdateButtonState(TcxMouseButtonCode AButton, TShiftState AShift, const TPoint& P);

  TRect ButtonRectFor(TSize ASize, bool ANative);
  TColor CaptionTextColor();
  bool HasSkinTextColor();
  void UpdateButtonStateAtCursor();
  void SetButtonState(Byte Value);
  // The caption flags: single line, or word break without clipping.
  Integer CaptionFlags() const;

  void Invalidate() override;
  bool Focused() override;
  // IcxMouseTrackingCaller
  void MouseLeave() override { MouseLeaveHook(nullptr); }

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateHandle() override;
  void DoEnter() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;
  virtual void MouseEnterHook(TControl* AControl);
  virtual void MouseLeaveHook(TControl* AControl);
  // Only records the rectangle. It does not repaint, so the caller has to be painting already or
  // invalidate afterwards.
  void SetButtonRectForCaption(const TRect& R) { FButtonRect = R; }

private:
  TRect FButtonRect{0, 0, 0, 0};
  std::unique_ptr<TcxCanvas> FCanvas;
  std::unique_ptr<TCanvas> FControlCanvas;
  std::unique_ptr<TcxLookAndFeel> FLookAndFeel;
  // A plain pointer, unlike the unique_ptr members above, so nothing frees the menu automatically
  // along with the button.
  TComponent* FPopupMenu = nullptr;
  // Starts at 2, the normal state in the coding given at ButtonState, not at 0, which would mean
  // disabled.
  Byte FButtonState = 2;
  bool FTransparent = false;
};

// ---- radio group items and properties -------------------------------------------------------------

class TcxRadioGroupItem : public TcxButtonGroupItem {
  VC_DECLARE_CLASS(TcxRadioGroupItem, TcxButtonGroupItem)
public:
  explicit TcxRadioGroupItem(TCollection* ACollection) : TcxButtonGroupItem(ACollection) {}
  void Assign(TPersistent* Source) override;
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& AValue);

private:
  // Null marks an item without a value of its own; the caption then stands for the item when a
  // value is looked up.
  Variant FValue = Null();
};

// A typed view of the button collection: it adds no state, only accessors that return the radio
// item type.
class TcxRadioGroupItems : public TcxButtonGroupItems {
  VC_DECLARE_CLASS(TcxRadioGroupItems, TcxButtonGroupItems)
public:
  // Handing the item class to the base makes the collection create TcxRadioGroupItem objects. The
  // unchecked casts in Items and Add below rely on that.
  explicit TcxRadioGroupItems(TPersistent* AOwner) : TcxButtonGroupItems(AOwner, TcxRadioGroupItem::StaticClass()) {}
  TcxRadioGroupItem* Items(Integer Index) const { return static_cast<TcxRadioGroupItem*>(TCollection::Items(Index)); }
  TcxRadioGroupItem* Add() { return static_cast<TcxRadioGroupItem*>(TCollection::Add()); }
};

// Settings of the radio group editor, and the two-way mapping between an edit value and an item
// index. It also creates the matching items, view data and view info, so the casts to the radio
// types elsewhere hold.
class TcxCustomRadioGroupProperties : public TcxCustomButtonGroupProperties {
  VC_DECLARE_CLASS(TcxCustomRadioGroupProperties, TcxCustomButtonGroupProperties)
public:
  TClass EditClass() override;
  explicit TcxCustomRadioGroupProperties(TPersistent* AOwner = nullptr);
  void Assign(TPersistent* Source) override;
  TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace, bool AFlag = false) override;
  TcxCustomEditViewInfo* CreateViewInfo() override;
  // Must return a TcxRadioGroupItems, because Items() casts the inherited collection to that type
  // without a check.
  TcxButtonGroupItems* CreateItems() override { return new TcxRadioGroupItems(this); }
  bool TracksEditValueChanges() override { return true; }
  bool InnerEditSignalsChange() override { return true; }
  bool CanRevertValue() override { return true; }
  // Adds two flag bits to the inherited set with a bitwise or, so nothing the base class supports
  // is lost.
  Integer SupportedOperations() override { return TcxCustomButtonGroupProperties::SupportedOperations() | 0x0210; }
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AFocused) override;
  bool DisplayValuesEqual(const Variant& V1, const Variant& V2) override;
  String DisplayTextOfValue(const Variant& AEditValue, bool AFullText) override;
  Integer ColumnCount() override;

  // The first item that stands for the value: its Value, or its caption when it has no value.
  Integer ItemIndexOfValue(const Variant& Value);
  // The value an item stands for; -1 gives DefaultValue.
  Variant ValueOfItemIndex(Integer AIndex);

  TcxRadioGroupItems* Items() const { return static_cast<TcxRadioGroupItems*>(TcxCustomButtonGroupProperties::Items()); }
  // Copies the items into the existing collection. Value stays with the caller, and pointers to
  // the collection itself remain valid.
  void SetItems(TcxRadioGroupItems* Value) { Items()->Assign(Value); }
  const String& DefaultCaption() const { return FDefaultCaption; }
  void SetDefaultCaption(const String& Value) { FDefaultCaption = Value; }
  const Variant& DefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(const Variant& Value);

private:
  String FDefaultCaption;
  // While this is Null, index -1 maps to Null, so an unchecked group has no value; any other
  // setting becomes the value of the group with nothing checked.
  Variant FDefaultValue = Null();
};

// Adds no behaviour to the custom class. It is the concrete type that TcxRadioGroup creates and
// casts its properties to.
class TcxRadioGroupProperties : public TcxCustomRadioGroupProperties {
  VC_DECLARE_CLASS(TcxRadioGroupProperties, TcxCustomRadioGroupProperties)
public:
  using TcxCustomRadioGroupProperties::TcxCustomRadioGroupProperties;
};

// ---- radio group view data and view info ----------------------------------------------------------

class TcxRadioGroupButtonViewInfo : public TcxGroupBoxButtonViewInfo {
public:
  void GlyphRectFor(TcxCanvas* ACanvas, TSize AGlyphSize, TRect& R, bool ACopying, bool ALeft) override;
};

class TcxCustomRadioGroupViewInfo : public TcxButtonGroupViewInfo {
public:
  TcxCustomRadioGroupViewInfo();
  // Each button of the group gets this radio variant, which places its glyph through its own
  // GlyphRectFor.
  TcxGroupBoxButtonViewInfo* CreateButtonViewInfo() override { return new TcxRadioGroupButtonViewInfo; }
  void PaintButtonCaption(TcxCanvas* ACanvas, TcxGroupBoxButtonViewInfo* B, const TRect& G) override;
  void PaintButtonGlyph(TcxCanvas* ACanvas, TcxGroupBoxButtonViewInfo* B, const TRect& G) override;
  bool IsButtonGlyphSeeThrough(TcxGroupBoxButtonViewInfo* B) override;
  void AssignFrom(TcxContainerViewInfo* AOther) override;

  // Index of the checked item for painting; -1 means that no button is drawn as checked.
  Integer CheckedIndex = -1;
};

class TcxCustomRadioGroupViewData : public TcxButtonGroupViewData {
public:
  using TcxButtonGroupViewData::TcxButtonGroupViewData;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButtonCode AButton,
                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void DisplayValueIntoViewInfo(TcxCanvas* ACanvas, const Variant& AValue, TcxCustomEditViewInfo* AViewInfo) override;
  void ButtonMetrics(bool AWidthGiven, TcxCanvas* ACanvas, TcxButtonGroupMetrics& AMetrics) override;
  void ButtonNativeInfo(TcxButtonGroupViewInfo* AViewInfo, TcxGroupBoxButtonViewInfo* AButton) override;
  // The cast is unchecked, so this view data may only be built on properties derived from
  // TcxCustomRadioGroupProperties.
  TcxCustomRadioGroupProperties* RadioProperties() const {
    return static_cast<TcxCustomRadioGroupProperties*>(Properties());
  }

private:
  TSize GlyphSizeOfPainter();
};

// ---- radio group control ----------------------------------------------------------------------------

class TcxCustomRadioGroup;

// The radio button used as a child of the group. It is a real window of its own and also presents
// itself to the container framework as an inner control, so focus and messages can be related to
// the group that holds it.
class TcxCustomRadioGroupButton : public TcxRadioButton, public IcxContainerInnerControl {
  VC_DECLARE_CLASS(TcxCustomRadioGroupButton, TcxRadioButton)
public:
  explicit TcxCustomRadioGroupButton(TComponent* AOwner);
  ~TcxCustomRadioGroupButton() override;
  TcxCustomRadioGroup* Group() const;

  void SetChecked(bool Value) override;
  void SetCheckedByGroup(bool Value);
  bool CheckedByGroup() const { return FCheckedByGroup; }
  bool MouseDownInProgress() const { return FMouseDownInProgress; }

  bool HostedInPlace() override;
  bool DrawsNativeParentBackground() override;
  bool IsNativeStyle() override;
  bool IsTransparentBackground() override;
  bool HasSeeThroughBackground() override;
  void FillBackground() override;
  void PaintButton(bool AFocusOnly) override;
  bool CanFocus() override;
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;

  // IcxContainerInnerControl
  TWinControl* InnerWinControl() override { return this; }
  TcxContainer* OwningContainer() override;

protected:
  void Click() override;
  void DoEnter() override;
  void DoExit() override;
  void KeyPress(char& Key) override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

private:
  bool FMouseDownInProgress = false;
  bool FCheckedByGroup = false;
  bool FInCommand = false;
};

// The group editor. It holds the value and one child button per item, and keeps the two in step in
// both directions: a checked button reports through ButtonChecked, and a new value is shown
// through SynchronizeDisplayValue and CheckButton.
class TcxCustomRadioGroup : public TcxCustomButtonGroup {
  VC_DECLARE_CLASS(TcxCustomRadioGroup, TcxCustomButtonGroup)
public:
  explicit TcxCustomRadioGroup(TComponent* AOwner) : TcxCustomButtonGroup(AOwner) {}
  TcxCustomRadioGroup(TComponent* AOwner, bool AIsInplace) : TcxCustomButtonGroup(AOwner, AIsInplace) {}
  void AfterConstruction() override;
  TcxCustomEditProperties* CreateProperties() override { return new TcxCustomRadioGroupProperties(this); }
  // Reads the active properties, and casts without a check, so the properties in force must derive
  // from TcxCustomRadioGroupProperties.
  TcxCustomRadioGroupProperties* RadioProperties() {
    return static_cast<TcxCustomRadioGroupProperties*>(ActiveProperties());
  }
  // There is no range check: AIndex must be between 0 and the number of buttons less one. A -1
  // meaning "no item" would turn into the largest size_t, so callers have to test for it first.
  TcxCustomRadioGroupButton* RadioButton(Integer AIndex) const {
    return static_cast<TcxCustomRadioGroupButton*>(Buttons()[static_cast<size_t>(AIndex)]);
  }

  Integer ItemIndex();
  void SetItemIndex(Integer Value);
  Integer StoredItemIndex() const { return FStoredItemIndex; }
  bool ButtonCopyingBackground() const { return FButtonCopyingBackground; }
  void SetButtonCopyingBackground(bool Value) { FButtonCopyingBackground = Value; }
  // The first checked button, or -1.
  Integer CheckedButtonIndex();
  // A child button became checked by the user or the platform.
  void ButtonChecked(TcxCustomRadioGroupButton* AButton);
  void StoreValueAndSync(const Variant& Value, bool AIsUserAction, bool AForced);
  void CheckButton(Integer AIndex, bool AForced);
  void SyncAfterLoad();
  // Loading, reading or updating: ItemIndex is kept aside until the end.
  bool IsLoadingState() const;
  // Click is reached from outside the class through this wrapper, which lets a child button raise
  // the click of the whole group.
  void ClickGroup() { Click(); }
  // Likewise lets a child button run the group's focus handling, since the window that gains or
  // loses the focus is the button and not the group.
  void FocusChangedByButton() { DoFocusChanged(); }
  // The group moves the focus to the item of its value; the button entered so is not checked.
  bool MovingFocus() const { return FMovingFocus; }

  // The group is passed as the owner of the button. The concrete type matters because RadioButton
  // casts the entries of Buttons() to it.
  TWinControl* CreateButton() override { return new TcxCustomRadioGroupButton(this); }
  HDC ButtonCanvasHandle(Integer AIndex) override;
  void UpdateButtons() override;
  void UpdateButtonStyles() override;
  void DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AFocused) override;
  void StoreEditValue(const Variant& Value, bool AIsUserAction) override;
  void SynchronizeDisplayValue() override;
  // Clearing goes through the item index, so it takes the same path as unchecking all items
  // instead of writing an empty value directly.
  void ClearValue() override { SetItemIndex(-1); }
  // While a button copies its background from the group, the group must not pass for a paint copy,
  // so the flag overrides the inherited answer.
  bool IsPaintCopy() override { return !FButtonCopyingBackground && TcxCustomButtonGroup::IsPaintCopy(); }
  bool IsContainerFocused() override;
  bool IsOwnScrollBarControl(TControl* AControl) override;
  // The buttons paint from the group's state (colour, transparency), so they repaint with it.
  void Invalidate() override;
  void SetFocus() override;
  void GetTabOrderList(std::vector<TWinControl*>& List) override;
  void SetDragMode(TDragMode Value) override;
  void SetDragKind(TDragKind Value) override;
  void AfterParentBackgroundChange() override;
  void Loaded() override;
  void Updated() override;
  // Reports no children, so form streaming, which asks for them here, does not write the buttons;
  // they are built from the items instead.
  void GetChildren(const TGetChildProc&, TComponent*) override {}
  // Activated in place, the button of the value (the first one without a value) takes the focus.
  using TcxCustomButtonGroup::Activate;
  bool Activate(TcxCustomEditData*& AEditData) override;

protected:
  void Dispatch(TMessage& Message) override;
  void Resize() override;

private:
  // Holds the index set aside while IsLoadingState is true; -1 means no item.
  Integer FStoredItemIndex = -1;
  bool FButtonCopyingBackground = false;
  bool FMovingFocus = false;
};

// The concrete editor. It differs from the custom class only in the type of its properties, which
// CreateProperties and Properties() must agree on.
class TcxRadioGroup : public TcxCustomRadioGroup {
  VC_DECLARE_CLASS(TcxRadioGroup, TcxCustomRadioGroup)
public:
  using TcxCustomRadioGroup::TcxCustomRadioGroup;
  TcxCustomEditProperties* CreateProperties() override { return new TcxRadioGroupProperties(this); }
  // The inherited accessor is not const, hence the const_cast; the static_cast relies on
  // CreateProperties above.
  TcxRadioGroupProperties* Properties() const {
    return static_cast<TcxRadioGroupProperties*>(const_cast<TcxRadioGroup*>(this)->TcxCustomEdit::Properties());
  }
  // Copies the settings, so the editor keeps its own properties object and Value stays with the
  // caller.
  void SetProperties(TcxRadioGroupProperties* Value) { Properties()->Assign(Value); }
};

// ---- filter helper --------------------------------------------------------------------------------

class TcxFilterRadioGroupHelper : public TcxFilterComboBoxHelper {
  VC_DECLARE_CLASS(TcxFilterRadioGroupHelper, TcxFilterComboBoxHelper)
public:
  void InitializeFilterProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASourceProperties,
                                  bool AKeepButtons) override;
  void ReadFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties, String& DisplayText,
                       Variant& Value) override;
  void WriteFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties, const Variant& Value) override;
  void FilterOperators(TcxCustomEditProperties* AProperties, TcxValueTypeClass AValueTypeClass,
                       TcxFilterOperators& Operators, bool AExtended) override;
  // Conditions on this editor are matched on the text shown for an item, not on the value behind
  // it.
  bool FiltersOnDisplayText() override { return true; }
};

void InitializecxRadioGroup();
void FinalizecxRadioGroup();
