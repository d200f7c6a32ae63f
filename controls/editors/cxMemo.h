// The multi-line text editor: its properties (scroll bars, word wrap, Enter and Tab, a visible
// line count for the automatic height), the inner multi-line edit it places inside its border,
// the look-and-feel scroll bars that drive that edit, and the published TcxMemo.
#pragma once

#include "cxFilterControlUtils.h"
#include "cxTextEdit.h"

// Declared ahead because the inner memo's OwnerMemo() returns a pointer to this class, whose own
// definition comes after the inner classes it creates.
class TcxCustomMemo;

extern const TResStringRec cxSMemoDescription;

// The setters hand the field and the new value to SetAndChange instead of assigning the field
// themselves. A property added here should take the same path.
class TcxCustomMemoProperties : public TcxCustomTextEditProperties {
  VC_DECLARE_CLASS(TcxCustomMemoProperties, TcxCustomTextEditProperties)
public:
  TClass EditClass() override;
  explicit TcxCustomMemoProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;

  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value) { SetAndChange(FScrollBars, Value); }
  Integer VisibleLineCount() const { return FVisibleLineCount; }
  // Negative counts are raised to 0 before the comparison with the field, so passing -3 to a fresh
  // object stores the 0 it already holds.
  void SetVisibleLineCount(Integer Value) { SetAndChange(FVisibleLineCount, std::max<Integer>(Value, 0)); }
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { SetAndChange(FWantReturns, Value); }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { SetAndChange(FWantTabs, Value); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value) { SetAndChange(FWordWrap, Value); }
  // True for ssBoth as well as ssHorizontal, so callers needn't test the two styles separately.
  bool HasHorizontalBar() const { return FScrollBars == ssHorizontal || FScrollBars == ssBoth; }

  // Whether Tab stays in the editor follows WantTabs directly. With the default of false the key
  // is not kept.
  bool KeepsTabKey() override { return FWantTabs; }
  bool IsMultiLineEditor() override { return true; }
  bool IsValueFormattedFor(bool) override;
  String DisplayTextOfValue(const Variant& AEditValue, bool AFullText) override;
  TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace, bool AFlag = false) override;
  TcxCustomEditViewInfo* CreateViewInfo() override;

private:
  TScrollStyle FScrollBars = ssNone;
  Integer FVisibleLineCount = 0;
  bool FWantReturns = true;
  bool FWantTabs = false;
  bool FWordWrap = true;
};

class TcxMemoProperties : public TcxCustomMemoProperties {
  VC_DECLARE_CLASS(TcxMemoProperties, TcxCustomMemoProperties)
public:
  using TcxCustomMemoProperties::TcxCustomMemoProperties;
  // Reads through to the horizontal part of the inherited Alignment() object. There is no second
  // copy to keep in step, so a change made through either one shows in the other.
  TAlignment PlainAlignment() { return Alignment()->Horz(); }
  void SetPlainAlignment(TAlignment Value) { Alignment()->SetHorz(Value); }
};

// The memo operations beyond the single-line ones.
class IcxInnerMemo {
public:
  virtual ~IcxInnerMemo() = default;
  virtual TPoint ReadCaretPos() = 0;
  virtual TStrings* ReadLines() = 0;
  virtual TScrollStyle ReadScrollBars() = 0;
  virtual bool ReadWantReturns() = 0;
  virtual bool ReadWantTabs() = 0;
  virtual bool ReadWordWrap() = 0;
  virtual void WriteCaretPos(const TPoint& Value) = 0;
  virtual void WriteScrollBars(TScrollStyle Value) = 0;
  virtual void WriteWantReturns(bool Value) = 0;
  virtual void WriteWantTabs(bool Value) = 0;
  virtual void WriteWordWrap(bool Value) = 0;
};

// The helper below stores a pointer to the inner memo, and the inner memo creates the helper
// inline, so one of the two has to be declared first.
class TcxCustomInnerMemo;

// An adapter with two faces: the inherited text edit helper for code shared with single-line
// editors, and IcxInnerMemo for what a memo adds. It holds no settings of its own, just the
// pointer to the inner memo.
class TcxCustomInnerMemoHelper : public TcxCustomInnerTextEditHelper, public IcxInnerMemo {
  VC_DECLARE_CLASS(TcxCustomInnerMemoHelper, TcxCustomInnerTextEditHelper)
public:
  explicit TcxCustomInnerMemoHelper(TcxCustomInnerMemo* AMemo);
  Variant ReadInnerValue() override;
  void WriteInnerValue(const Variant& Value) override;
  bool ReadMultiLine() override { return true; }
  TPoint ReadCaretPos() override;
  TStrings* ReadLines() override;
  TScrollStyle ReadScrollBars() override;
  bool ReadWantReturns() override;
  bool ReadWantTabs() override;
  bool ReadWordWrap() override;
  void WriteCaretPos(const TPoint& Value) override;
  void WriteScrollBars(TScrollStyle Value) override;
  void WriteWantReturns(bool Value) override;
  void WriteWantTabs(bool Value) override;
  void WriteWordWrap(bool Value) override;

private:
  // A plain back pointer, filled from the `this` that CreateHelper passes. The helper must not be
  // used after that memo is gone.
  TcxCustomInnerMemo* FMemo;
};

// The inner edit of the memo: the single-line inner edit's forwarding on a multi-line window.
class TcxCustomInnerMemo : public TcxCustomInnerTextEdit {
  VC_DECLARE_CLASS(TcxCustomInnerMemo, TcxCustomInnerTextEdit)
public:
  explicit TcxCustomInnerMemo(TComponent* AOwner);
  ~TcxCustomInnerMemo() override;
  // Passing `this` ties each helper to the memo that made it. Returning the memo helper is also
  // what makes ReadMultiLine answer true for this edit.
  TcxCustomInnerTextEditHelper* CreateHelper() override { return new TcxCustomInnerMemoHelper(this); }
  TcxCustomMemo* OwnerMemo() const;

  // The list stays owned by FLines. Callers may use the pointer while the inner memo lives but
  // must not delete it.
  TStrings* Lines() const { return FLines.get(); }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // A bare field, as is WantTabs: writing it changes the flag and nothing else, whereas scroll
  // bars and word wrap have to go through their setters.
  bool WantReturns = true;
  bool WantTabs = false;
  TPoint CaretPos();
  void SetCaretPos(const TPoint& Value);
  // Held while the editor writes the text: the window's text change is not a new value.
  Integer SetTextLock = 0;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  // The memo's text margins are its view's: the window adds none of its own.
  void ApplyMargins() override;
  // Up and Down are left out because in a multi-line edit they move the caret from line to line.
  bool NotifiesUnchangedKey(Word Key) override { return Key != VK_UP && Key != VK_DOWN; }
  // The editor's handlers come first; a memo types Tab and Enter itself.
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;

private:
  std::unique_ptr<TStrings> FLines;
  // These starting values, and those of WantReturns and WantTabs, equal the defaults in
  // TcxCustomMemoProperties. Change both places together, or a new inner memo will disagree with
  // its properties until they are next applied.
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
  bool FEscapeInProgress = false;
};

// CR LF pairs for line breaks that arrived as LF CR.
String NormalizeMemoLineBreaks(const String& AText);

class TcxCustomMemoViewData : public TcxCustomTextEditViewData {
public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  // An unchecked cast: it relies on this view data being built for memo properties and for no
  // other kind.
  TcxCustomMemoProperties* MemoProperties() const { return static_cast<TcxCustomMemoProperties*>(Properties()); }
  void InternalEditSize(TcxCanvas* ACanvas, TSize& ABorderSize, TcxCustomEditViewInfo* AViewInfo,
                        TSize& AMinContentSize, const TcxEditSizeParams& AParams) override;
  Integer LineCountLimit() override;
  Integer DrawTextFlagsBase() override;
  void PrepareDrawTextFlags(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) override;
  TSize DefaultContentSize(TcxCanvas* ACanvas, const Variant& AValue, const TcxEditSizeParams& AParams) override;
  // Around the memo's text (left, top, right, bottom); no further indent of the text.
  TRect TextMargins() const { return IsInplace ? TRect{1, 1, 1, 1} : TRect{1, 1, 1, 3}; }
  TSize ContentOffsetSize() override;
};

class TcxCustomMemoViewInfo : public TcxCustomTextEditViewInfo {
public:
  TcxCustomMemoViewInfo() = default;
};

class TcxCustomMemo : public TcxCustomTextEdit {
  VC_DECLARE_CLASS(TcxCustomMemo, TcxCustomTextEdit)
public:
  explicit TcxCustomMemo(TComponent* AOwner) : TcxCustomTextEdit(AOwner) {}
  TcxCustomMemo(TComponent* AOwner, bool AIsInplace) : TcxCustomTextEdit(AOwner, AIsInplace) {}
  void AfterConstruction() override;

  TcxCustomMemoProperties* MemoProperties() {
    // The cast is unchecked and holds because CreateProperties supplies memo properties. Any
    // properties object put in their place must derive from TcxCustomMemoProperties too.
    return static_cast<TcxCustomMemoProperties*>(TcxCustomEdit::ActiveProperties());
  }
  // Null when there is no inner control or when it is of another class, so callers have to test
  // the result before using it.
  TcxCustomInnerMemo* InnerMemo() const { return dynamic_cast<TcxCustomInnerMemo*>(InnerControl()); }
  TStrings* Lines() const;
  void SetLines(TStrings* Value);
  bool ScrollBarsApplied() const { return FScrollBarsApplied; }
  bool ClearingSelection() const { return FClearingSelection; }

  // Even the custom class creates the published properties type. TcxMemo::Properties() depends on
  // that, since it casts down to TcxMemoProperties without a check.
  TcxCustomEditProperties* CreateProperties() override { return new TcxMemoProperties(this); }
  // An override returning something not derived from TcxCustomInnerMemo would make InnerMemo()
  // yield null.
  TcxCustomInnerTextEdit* CreateInnerTextEdit() override { return new TcxCustomInnerMemo(this); }
  void PropertiesChanged(TObject* Sender) override;
  bool InnerEditShowsText() override { return true; }
  void AdjustInnerEditPosition() override;
  bool CanAutoHeight() override;
  bool HasOwnScrollBars() override;
  // The bars lie over the inner memo's own: the client rect does not leave room for them.
  void CompleteViewData(TcxCustomEditViewData* AViewData) override;
  bool ScrollsWithoutOwnBars(TcxDirection ADirection) override;
  void HandleScrollBarScroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  bool IsEditingKey(Word Key, TShiftState Shift) override;
  virtual bool IsMemoEditingKey(Word Key, TShiftState Shift, bool ATabAllowed);
  // Enter is held back, since in a memo it is itself a character that breaks the line; other keys
  // go through.
  bool SendsActivationKey(char Key) override { return Key != '\r'; }
  bool WantsTabKey() override;
  void ClearSelection() override;
  void CutToClipboard() override;
  void ReplaceSelection(const String& AText) override;
  void SyncAfterInnerChange();
  void InnerEditChanged(TObject* Sender) override;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Dispatch(TMessage& Message) override;

private:
  // Outside code can read this flag and the next through their getters, but neither has a setter:
  // the class itself has to keep them right.
  bool FScrollBarsApplied = false;
  bool FClearingSelection = false;
};

class TcxMemo : public TcxCustomMemo {
  VC_DECLARE_CLASS(TcxMemo, TcxCustomMemo)
public:
  using TcxCustomMemo::TcxCustomMemo;
  TcxMemoProperties* Properties() { return static_cast<TcxMemoProperties*>(TcxCustomEdit::Properties()); }
  // Copies the settings into the editor's own object instead of swapping pointers, so Value
  // remains the caller's to free.
  void SetProperties(TcxMemoProperties* Value) { Properties()->Assign(Value); }
};

class TcxFilterMemoHelper : public TcxFilterTextEditHelper {
  VC_DECLARE_CLASS(TcxFilterMemoHelper, TcxFilterTextEditHelper)
public:
  TClass FilterEditClass() override;
  void FilterOperators(TcxCustomEditProperties* AProperties, TcxValueTypeClass AValueTypeClass,
                       TcxFilterOperators& Operators, bool AExtended) override;
};

void InitializecxMemo();
void FinalizecxMemo();
