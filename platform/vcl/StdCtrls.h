// Standard controls of the class library: the label, which draws itself, and the wrappers of the
// platform's controls: edit and memo, buttons, check and radio boxes, group box, list box, scroll
// bar and combo box.
#pragma once

#include "Classes.h"
#include "Controls.h"

// Used by more than the label. In edits it aligns the text, while in check boxes and radio buttons
// it names the side of the box on which the text stands. The names in the macro below follow the
// order of the values, so a new value has to be added to both lists at the same place.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
VC_ENUM_NAMES(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")
enum TTextLayout { tlTop, tlCenter, tlBottom };
VC_ENUM_NAMES(TTextLayout, "tlTop", "tlCenter", "tlBottom")

class TCustomLabel : public TGraphicControl {
  VC_DECLARE_CLASS(TCustomLabel, TGraphicControl)
public:
  explicit TCustomLabel(TComponent* AOwner);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // Has no field of its own: the answer is the opposite of csOpaque in FControlStyle. Code that
  // changes that style flag directly therefore changes this property too.
  bool Transparent() const { return !FControlStyle.Contains(csOpaque); }
  void SetTransparent(bool Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  void SetAutoSize(bool Value) override;

protected:
  void Paint() override;
  // A descendant can show a text other than Caption by overriding this, without changing the
  // Caption that callers read.
  virtual String GetLabelText() const { return Caption(); }
  // Rect is passed by reference, so an implementation can hand a changed rectangle back to the
  // caller.
  virtual void DoDrawText(TRect& Rect, Integer Flags);
  void AdjustBounds();
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;

private:
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false;
  // An ampersand in the caption marks the next character as the accelerator while this is true:
  // "&Name" reads as Name with the N underlined, and "&&" gives one visible ampersand.
  bool FShowAccelChar = true;
  // A plain pointer, null until a control is set. The label does not own the control and must not
  // delete it.
  TWinControl* FFocusControl = nullptr;
};

// Adds nothing but a constructor; the behaviour is in TCustomLabel. TEdit, TMemo, TCheckBox,
// TGroupBox, TListBox and TComboBox relate to their TCustom classes in the same way, so a change
// to the custom class reaches them as well.
class TLabel : public TCustomLabel {
  VC_DECLARE_CLASS(TLabel, TCustomLabel)
public:
  explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
};

// ---- edits --------------------------------------------------------------------------------------

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
VC_ENUM_NAMES(TEditCharCase, "ecNormal", "ecUpperCase", "ecLowerCase")
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
VC_ENUM_NAMES(TScrollStyle, "ssNone", "ssHorizontal", "ssVertical", "ssBoth")

class TCustomEdit : public TWinControl {
  VC_DECLARE_CLASS(TCustomEdit, TWinControl)
public:
  explicit TCustomEdit(TComponent* AOwner);

  bool AutoSelect() const { return FAutoSelect; }
  // Stores the flag and touches no window, so a change has no effect on a selection that is
  // already there.
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  Integer MaxLength() const { return FMaxLength; }
  void SetMaxLength(Integer Value);
  bool Modified() const;
  void SetModified(bool Value);
  char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char Value);
  bool ReadOnly() const { return FReadOnly; }
  // A descendant that reacts to the change overrides this, so that it hears of it whichever way
  // it is set.
  virtual void SetReadOnly(bool Value);
  bool NumbersOnly() const { return FNumbersOnly; }
  void SetNumbersOnly(bool Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);

  // Not const, unlike the getters above that return a field, so the selection cannot be read
  // through a const reference to the edit.
  Integer SelStart();
  void SetSelStart(Integer Value);
  Integer SelLength();
  void SetSelLength(Integer Value);
  String SelText();
  void SetSelText(const String& Value);
  void SelectAll();
  void ClearSelection();
  void Clear();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void Undo();
  bool CanUndo();
  void ClearUndo();

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  // The window can go while the control lives on. What only the window knows, the selection and
  // the modified flag, has to be read into the FSaved fields before the window is destroyed,
  // because no message can fetch it afterwards.
  void DestroyWnd() override;
  // Virtual, so that a descendant can react to a change itself and leave OnChange free for the
  // user of the control.
  virtual void Change();
  void Dispatch(TMessage& Message) override;

private:
  bool FAutoSelect = true;
  TBorderStyle FBorderStyle = bsSingle;
  TEditCharCase FCharCase = ecNormal;
  bool FHideSelection = true;
  // Zero does not mean room for no text: the platform's edit takes a limit of 0 as its largest
  // possible length.
  Integer FMaxLength = 0;
  char FPasswordChar = 0;
  bool FReadOnly = false;
  bool FNumbersOnly = false;
  TAlignment FAlignment = taLeftJustify;
  // kept while the window is re-created
  Integer FSavedSelStart = 0, FSavedSelLength = 0;
  bool FSavedModified = false;
  bool FRecreating = false;
  TNotifyEvent FOnChange;
};

class TEdit : public TCustomEdit {
  VC_DECLARE_CLASS(TEdit, TCustomEdit)
public:
  explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
};

// The lines of a memo, read from and written to its window: any multi-line edit's text.
class TMemoStrings : public TStrings {
public:
  // Keeps the bare pointer, so the edit must outlive this object. TCustomMemo ensures that by
  // owning its strings through FLines.
  explicit TMemoStrings(TCustomEdit* Memo) : FMemo(Memo) {}
  Integer Count() const override;
  void Insert(Integer Index, const String& S) override;
  void Delete(Integer Index) override;
  void Clear() override;
  void SetText(const String& Text) override;

protected:
  String Get(Integer Index) const override;
  String GetTextStr() const override;
  void Put(Integer Index, const String& S) override;

private:
  // Returns the lines by value, so changing the vector does not change the memo. An edited vector
  // has to be handed to Join to take effect.
  std::vector<String> Split() const;
  void Join(const std::vector<String>& Lines);
  TCustomEdit* FMemo;
};

class TCustomMemo : public TCustomEdit {
  VC_DECLARE_CLASS(TCustomMemo, TCustomEdit)
public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;

  // The memo keeps ownership: callers must not delete the result or use it after the memo is gone.
  TStrings* Lines() const { return FLines.get(); }
  // Fills the existing list instead of replacing it, so a pointer obtained earlier from Lines
  // stays valid.
  void SetLines(TStrings* Value) { FLines->Assign(Value); }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  TPoint CaretPos();
  void SetCaretPos(const TPoint& Value);

protected:
  // A multi-line edit of the platform wraps its lines when it is created without ES_AUTOHSCROLL,
  // and that style cannot be changed on a living window. Word wrap is therefore settled when the
  // window is created.
  void CreateParams(TCreateParams& Params) override;
  // Key comes by reference, so what this method leaves in it is what the caller goes on with.
  void KeyPress(char& Key) override;
  void Dispatch(TMessage& Message) override;

private:
  std::unique_ptr<TMemoStrings> FLines;
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
  bool FWantReturns = true;
  bool FWantTabs = false;
};

class TMemo : public TCustomMemo {
  VC_DECLARE_CLASS(TMemo, TCustomMemo)
public:
  explicit TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}
};

// ---- buttons ------------------------------------------------------------------------------------

class TButtonControl : public TWinControl {
  VC_DECLARE_CLASS(TButtonControl, TWinControl)
public:
  explicit TButtonControl(TComponent* AOwner);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

protected:
  void CreateWnd() override;
  // The base answers suit a button without a check state: it reads as unchecked, and SetChecked
  // drops its value. The check box and the radio button override both. The pair is protected here,
  // so outside code can call SetChecked on those two classes, where it is public, but not through
  // a TButtonControl pointer.
  virtual bool GetChecked() const { return false; }
  virtual void SetChecked(bool Value) { (void)Value; }
  bool ClicksDisabled() const { return FClicksDisabled; }
  // A flag and not a count: after two calls with true, a single call with false clears it. Nested
  // use has to save the earlier value and put it back.
  void SetClicksDisabled(bool Value) { FClicksDisabled = Value; }
  void Dispatch(TMessage& Message) override;

private:
  bool FClicksDisabled = false;
  bool FWordWrap = false;
};

class TButton : public TButtonControl {
  VC_DECLARE_CLASS(TButton, TButtonControl)
public:
  explicit TButton(TComponent* AOwner);
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  TModalResult ModalResult() const { return FModalResult; }
  // Only stores the value. The form receives it in Click, so setting it while the form is open
  // closes nothing until the button is clicked.
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  // Copies ModalResult to the form, then runs OnClick.
  void Click() override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  virtual void SetButtonStyle(bool ADefault);

private:
  // The lasting setting, whereas FActive is the state of the moment: a button with FDefault false
  // still has FActive true while it holds the focus.
  bool FDefault = false;
  bool FCancel = false;
  bool FActive = false;  // answers Enter: the default button, or the focused button
  TModalResult FModalResult = mrNone;
};

// The values 0, 1 and 2 equal the platform's BST_UNCHECKED, BST_CHECKED and BST_INDETERMINATE.
// Keep the order, since a conversion between the two by cast would otherwise go wrong without an
// error.
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
VC_ENUM_NAMES(TCheckBoxState, "cbUnchecked", "cbChecked", "cbGrayed")

class TCustomCheckBox : public TButtonControl {
  VC_DECLARE_CLASS(TCustomCheckBox, TButtonControl)
public:
  explicit TCustomCheckBox(TComponent* AOwner);
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState Value);
  // Gives a two-way view of three states: cbGrayed reads as false, the same as cbUnchecked. Use
  // State where the difference matters.
  bool Checked() const { return FState == cbChecked; }
  // Can never produce cbGrayed. Writing back what was read therefore loses a grayed state: with
  // FState cbGrayed, Checked() gives false, and SetChecked(false) then calls
  // SetState(cbUnchecked).
  void SetChecked(bool Value) override { SetState(Value ? cbChecked : cbUnchecked); }
  bool AllowGrayed() const { return FAllowGrayed; }
  // Only stores the permission. Withdrawing it leaves a box that is already cbGrayed in that
  // state.
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  // taLeftJustify puts the text left of the box.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);

protected:
  bool GetChecked() const override { return Checked(); }
  virtual void Toggle();
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;

private:
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
  // Starts at the right, unlike the label and the edit, so by default the text follows the box.
  TAlignment FAlignment = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
  VC_DECLARE_CLASS(TCheckBox, TCustomCheckBox)
public:
  explicit TCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner) {}
};

class TRadioButton : public TButtonControl {
  VC_DECLARE_CLASS(TRadioButton, TButtonControl)
public:
  explicit TRadioButton(TComponent* AOwner);
  bool Checked() const { return FChecked; }
  // Checking one unchecks the radio buttons of the same parent.
  void SetChecked(bool Value) override;
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);

protected:
  bool GetChecked() const override { return FChecked; }
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;

private:
  // The button's own record of its state, which lets Checked answer without asking the window,
  // even before there is one.
  bool FChecked = false;
  TAlignment FAlignment = taRightJustify;
};

class TCustomGroupBox : public TCustomControl {
  VC_DECLARE_CLASS(TCustomGroupBox, TCustomControl)
public:
  explicit TCustomGroupBox(TComponent* AOwner);

protected:
  // Rect is both input and result: the override changes in place the area in which the child
  // controls are laid out.
  void AdjustClientRect(TRect& Rect) override;
  // The group box is the one windowed control here that overrides Paint.
  void Paint() override;
  void Dispatch(TMessage& Message) override;
};

class TGroupBox : public TCustomGroupBox {
  VC_DECLARE_CLASS(TGroupBox, TCustomGroupBox)
public:
  explicit TGroupBox(TComponent* AOwner) : TCustomGroupBox(AOwner) {}
};

// ---- list box -----------------------------------------------------------------------------------

enum TOwnerDrawStateItem { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight,
                           // The position of each value is the bit number of the platform's ODS_
                           // flag. odSelected is 0 and ODS_SELECTED is 0x0001; odFocused is 4 and
                           // ODS_FOCUS is 0x0010; odComboBoxEdit is 12 and ODS_COMBOBOXEDIT is
                           // 0x1000. The two reserved values fill bits 10 and 11, and without them
                           // odComboBoxEdit would fall on the wrong bit.
                           odInactive, odNoAccel, odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit };
using TOwnerDrawState = Set<TOwnerDrawStateItem>;
// With the fixed style all items share one height; with the variable style the height is asked for
// item by item, which is what the measuring event serves.
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
VC_ENUM_NAMES(TListBoxStyle, "lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable")
using TDrawItemEvent = Event<void(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = Event<void(TWinControl* Control, Integer Index, Integer& Height)>;

// Declared ahead because the two classes need each other: the strings point to their box, and the
// box owns the strings.
class TCustomListBox;

// The items of a list-like window: the window's while it exists, the control's saved list in
// between windows. The list box and the combo box differ only in their message numbers.
class TWindowItemStrings : public TStrings {
public:
  // The message numbers that set one kind of window apart from another, such as LB_GETCOUNT
  // against CB_GETCOUNT. All nine members have the same type, so a table filled by position with
  // two of them swapped still compiles and sends the wrong message.
  struct TItemMessages {
    unsigned GetCount, GetText, GetTextLen, GetItemData, SetItemData, AddString, InsertString,
        DeleteString, ResetContent;
  };
  Integer Count() const override;
  Integer Add(const String& S) override;
  void Insert(Integer Index, const String& S) override;
  void Delete(Integer Index) override;
  void Clear() override;

protected:
  // Takes a reference to the control's smart pointer and not to the list in it. The control can
  // thus create, replace or drop its saved list later, and this object sees the current one. The
  // control must outlive this object.
  TWindowItemStrings(TWinControl* Control, std::unique_ptr<TStringList>& Saved, const TItemMessages& Messages)
      : FControl(Control), FSaved(Saved), FMessages(Messages) {}
  String Get(Integer Index) const override;
  TObject* GetObject(Integer Index) const override;
  void PutObject(Integer Index, TObject* AObject) override;
  // The window while it exists, else null (the saved list holds the items).
  HWND Window() const;
  // Dereferences without a test, so it may be called only while the control holds a saved list.
  // Check Window first: when that gives a window, the items are there and not here.
  TStringList& Saved() const { return *FSaved; }

private:
  TWinControl* FControl;
  std::unique_ptr<TStringList>& FSaved;
  // A copy, so the table given to the constructor need not outlive the call.
  TItemMessages FMessages;
};

// The items of a list box, kept by its window (and in between windows by the box).
class TListBoxStrings : public TWindowItemStrings {
public:
  explicit TListBoxStrings(TCustomListBox* ListBox);
  Integer Add(const String& S) override;
  Integer IndexOf(const String& S) const override;
  // The object kept with an item, read and written past the box's own answers.
  TObject* StoredObject(Integer Index) const { return TWindowItemStrings::GetObject(Index); }
  // The qualified name switches virtual dispatch off, which is essential. An object being written
  // passes through the box's SetItemData, which by default comes here; an unqualified PutObject
  // would enter this class's override again and the calls would never end. StoredObject does the
  // same for reading.
  void StoreObject(Integer Index, TObject* AObject) { TWindowItemStrings::PutObject(Index, AObject); }

protected:
  void Put(Integer Index, const String& S) override;
  TObject* GetObject(Integer Index) const override;
  void PutObject(Integer Index, TObject* AObject) override;

private:
  TCustomListBox* FListBox;
};

class TCustomListBox : public TWinControl {
  VC_DECLARE_CLASS(TCustomListBox, TWinControl)
public:
  explicit TCustomListBox(TComponent* AOwner);
  ~TCustomListBox() override;

  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  // Asks the items object instead of the window, so the count is right both with a window and
  // between windows.
  Integer Count() const { return FItems->Count(); }
  Integer ItemIndex();
  virtual void SetItemIndex(Integer Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool ExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool Value);
  bool Selected(Integer Index);
  void SetSelected(Integer Index, bool Value);
  Integer SelCount();
  Integer TopIndex();
  void SetTopIndex(Integer Value);
  Integer ItemHeight() const;
  void SetItemHeight(Integer Value);
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  Integer ScrollWidth();
  void SetScrollWidth(Integer Value);
  TCanvas* Canvas() const { return FCanvas.get(); }
  // The item at a client point; -1 below the last item when Existing.
  Integer ItemAtPos(const TPoint& Pos, bool Existing);
  TRect ItemRect(Integer Index);
  void Clear() { FItems->Clear(); }
  void ClearSelection();
  void SelectAll();

  const TDrawItemEvent& OnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(const TDrawItemEvent& Value) { FOnDrawItem = Value; }
  const TMeasureItemEvent& OnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(const TMeasureItemEvent& Value) { FOnMeasureItem = Value; }

protected:
  // The strings need this to reach the box's protected GetItemData and SetItemData and its private
  // saved list.
  friend class TListBoxStrings;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  // The items live in the window, so they have to be copied to FSaveItems before the window is
  // destroyed; afterwards no message can read them. CreateWnd is the counterpart that gives them
  // to the new window.
  void DestroyWnd() override;
  virtual void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State);
  // Height is changed in place: the caller reads the item's height from it after the call.
  virtual void MeasureItem(Integer Index, Integer& Height);
  // The objects of Items go through these: a box whose items carry no data answers none.
  virtual TObject* GetItemData(Integer Index) { return FItems->StoredObject(Index); }
  // A descendant that keeps its objects elsewhere should override this together with GetItemData,
  // or what is written will not be what is read. The inline body needs the full definition of
  // TListBoxStrings, which must therefore stay above this class.
  virtual void SetItemData(Integer Index, TObject* AData) { FItems->StoreObject(Index, AData); }
  void Dispatch(TMessage& Message) override;

private:
  // Members are destroyed in reverse order, so FSaveItems goes before FItems when the destructor
  // leaves both to that. The strings must not use their saved list while they are being destroyed.
  std::unique_ptr<TListBoxStrings> FItems;
  std::unique_ptr<TStringList> FSaveItems;  // the items while there is no window
  std::unique_ptr<TCanvas> FCanvas;
  bool FMultiSelect = false;
  // Matters only together with FMultiSelect: it chooses between selecting with Shift and Ctrl and
  // toggling items by plain clicks.
  bool FExtendedSelect = true;
  TListBoxStyle FStyle = lbStandard;
  bool FSorted = false;
  Integer FItemHeight = 16;
  // -1 stands for no selected item, as 0 is already the first one.
  Integer FSaveItemIndex = -1;
  Integer FSaveTopIndex = 0;
  Integer FScrollWidth = 0;
  TDrawItemEvent FOnDrawItem;
  TMeasureItemEvent FOnMeasureItem;
};

class TListBox : public TCustomListBox {
  VC_DECLARE_CLASS(TListBox, TCustomListBox)
public:
  explicit TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}
};

// ---- scroll bar ---------------------------------------------------------------------------------

enum TScrollBarKind { sbHorizontal, sbVertical };
VC_ENUM_NAMES(TScrollBarKind, "sbHorizontal", "sbVertical")
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using TScrollEvent = Event<void(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos)>;

class TScrollBar : public TWinControl {
  VC_DECLARE_CLASS(TScrollBar, TWinControl)
public:
  explicit TScrollBar(TComponent* AOwner);
  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  Integer Min() const { return FMin; }
  // SetMin, SetMax and SetPosition each replace one value and pass the other two on unchanged, so
  // SetParams is the one place for range rules. From the initial values, SetPosition(30) calls
  // SetParams(30, 0, 100), and SetMin(10) after it calls SetParams(30, 10, 100).
  void SetMin(Integer Value) { SetParams(FPosition, Value, FMax); }
  Integer Max() const { return FMax; }
  void SetMax(Integer Value) { SetParams(FPosition, FMin, Value); }
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value) { SetParams(Value, FMin, FMax); }
  Integer PageSize() const { return FPageSize; }
  void SetPageSize(Integer Value);
  Integer SmallChange() const { return FSmallChange; }
  void SetSmallChange(Integer Value) { FSmallChange = Value; }
  Integer LargeChange() const { return FLargeChange; }
  void SetLargeChange(Integer Value) { FLargeChange = Value; }
  // Moves the whole range in one step. Going from 0..100 to 200..300 with single setters would
  // start with SetMin(200), which passes a minimum of 200 with a maximum of 100; SetParams(200,
  // 200, 300) has no such step in between.
  void SetParams(Integer APosition, Integer AMin, Integer AMax);
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
  const TScrollEvent& OnScroll() const { return FOnScroll; }
  void SetOnScroll(const TScrollEvent& Value) { FOnScroll = Value; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  virtual void Change();
  // ScrollPos is passed by reference, so an override or a handler of OnScroll can correct the
  // position and the caller sees the result.
  virtual void Scroll(TScrollCode ScrollCode, Integer& ScrollPos);
  void Dispatch(TMessage& Message) override;

private:
  void UpdateBar();
  TScrollBarKind FKind = sbHorizontal;
  // The small and the large step both start at 1, so a page step moves no further than a line step
  // until LargeChange is set.
  Integer FMin = 0, FMax = 100, FPosition = 0, FPageSize = 0, FSmallChange = 1, FLargeChange = 1;
  TNotifyEvent FOnChange;
  TScrollEvent FOnScroll;
};

// ---- combo box ----------------------------------------------------------------------------------

class TCustomComboBox;

// The lines of a combo box, kept by its window (and in between windows by the box).
class TComboBoxStrings : public TWindowItemStrings {
public:
  // Adds no overrides: unlike those of a list box, the objects of a combo box go straight to the
  // base class, with no hook in the box on the way.
  explicit TComboBoxStrings(TCustomComboBox* ComboBox);
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
VC_ENUM_NAMES(TComboBoxStyle, "csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable")

// The drop-down list combo box: choosing a line (by the user) raises OnChange; the text is the
// chosen line.
class TCustomComboBox : public TWinControl {
  VC_DECLARE_CLASS(TCustomComboBox, TWinControl)
public:
  explicit TCustomComboBox(TComponent* AOwner);
  ~TCustomComboBox() override;
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  Integer ItemIndex();
  void SetItemIndex(Integer Value);
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value) { FStyle = Value; }
  bool DroppedDown();
  void SetDroppedDown(bool Value);
  // Lines the open list shows before it scrolls.
  Integer DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(Integer Value);
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

protected:
  // Lets the strings reach the private FSaveItems, to which their base class keeps a reference.
  friend class TComboBoxStrings;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  // As with the list box, lines and choice have to be saved before the window that holds them is
  // destroyed.
  void DestroyWnd() override;
  virtual void Change();
  void Dispatch(TMessage& Message) override;
  // Const, whereas ItemIndex is not, so an implementation cannot simply call ItemIndex to find the
  // chosen line.
  String GetText() const override;

private:
  std::unique_ptr<TComboBoxStrings> FItems;
  std::unique_ptr<TStringList> FSaveItems;
  // -1 stands for no chosen line.
  Integer FSaveItemIndex = -1;
  TComboBoxStyle FStyle = csDropDownList;
  // With 20 lines and the initial 8, the open list shows 8 and the other 12 are reached by
  // scrolling.
  Integer FDropDownCount = 8;
  TNotifyEvent FOnChange;
};

class TComboBox : public TCustomComboBox {
  VC_DECLARE_CLASS(TComboBox, TCustomComboBox)
public:
  explicit TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
};
