// The single-line text editor: its properties (letter case, echo, maximum length, lookup items,
// number formats), the inner platform edit it types into, the lookup data behind completion and
// item stepping, the view data that paints the text when the inner edit is hidden, and the
// published TcxTextEdit. Every text-like editor derives from these classes.
#pragma once

#include "cxDrawTextUtils.h"
#include "cxEdit.h"
#include "cxFormats.h"

#include <bitset>
#include <functional>

// Declared ahead because the classes below refer to each other through pointers before their
// definitions appear; a pointer needs no more than the name.
class TcxCustomTextEdit;
class TcxCustomTextEditProperties;
class TcxCustomEditListBox;

// Kept for layouts; input methods compose nothing here.
enum TImeMode { imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese, imSHanguel, imHanguel };
// The strings follow the enumerators one for one in declaration order, so a new value has to be
// inserted at the same position in both lists.
VC_ENUM_NAMES(TImeMode, "imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha", "imAlpha", "imHira", "imSKata",
              "imKata", "imChinese", "imSHanguel", "imHanguel")
enum TcxEditEchoMode { eemNormal, eemPassword };
VC_ENUM_NAMES(TcxEditEchoMode, "eemNormal", "eemPassword")
enum TcxTextEditViewStyle { vsNormal, vsHideCursor, vsButtonsOnly, vsButtonsAutoWidth };
VC_ENUM_NAMES(TcxTextEditViewStyle, "vsNormal", "vsHideCursor", "vsButtonsOnly", "vsButtonsAutoWidth")
enum TcxTextEntryMode { temFreeText, temListText, temListOnly, temNoTyping };
// The fixed Byte base keeps a value of this type one byte wide. Unlike the enums for echo and view
// style, this one and TcxTextEntryMode carry no name list here.
enum TcxLookupDirection : Byte { ldFirst, ldLast, ldNext, ldPrevious, ldPageUp, ldPageDown };

using TcxNewLookupDisplayTextEvent = Event<void(TObject* Sender, const String& AText)>;

// These are declarations without storage; each resource string needs exactly one definition in a
// source file, or linking fails.
extern const TResStringRec cxSEditValueOutOfBounds;
extern const TResStringRec scxSEditNumericValueConvertError;
extern const TResStringRec cxSTextEditDescription;

// Number texts: thousand separators of the locale grouped into the integer part.
void InsertThousandSeparators(String& Text);
// Like its counterpart above, it rewrites the caller's string in place and returns nothing, so
// keep a copy when the grouped text is still needed.
void RemoveThousandSeparators(String& Text);
bool IsFloatText(const String& Text);
void ApplyLetterCase(String& Text, TEditCharCase ACharCase);
// Code points of a UTF-8 text, and the bytes of its first N code points.
Integer CodePointCount(const String& Text);
// Text positions and byte positions differ as soon as a character is not ASCII. For "aé" the count
// is 2 code points, while the first 2 code points take 3 bytes, because é is two bytes long in
// UTF-8.
Integer BytesOfCodePoints(const String& Text, Integer ACount);
// The bytes of the longest start of a UTF-8 text that fits in N wide (UTF-16) characters; a
// character outside the Basic Multilingual Plane takes two and is never cut in half.
Integer BytesOfWideChars(const String& Text, Integer ACount);

// ---------------------------------------------------------------------------------------------
// Properties

class TcxTextEditPropertiesValues : public TcxCustomEditPropertiesValues {
  VC_DECLARE_CLASS(TcxTextEditPropertiesValues, TcxCustomEditPropertiesValues)
public:
  using TcxCustomEditPropertiesValues::TcxCustomEditPropertiesValues;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(bool Value);
  bool EditFormat() const { return FEditFormat; }
  void SetEditFormat(bool Value);
  bool MaxLength() const { return FMaxLength; }
  void SetMaxLength(bool Value);

private:
  // The owner seen as text properties. The values object stores flags only, so the formats and the
  // length themselves have to be reached through this.
  TcxCustomTextEditProperties* TextOwner() const;
  // Each flag tells whether the property was given a value of its own. The Is...Stored methods of
  // the properties answer straight from these, so with all three false none of the three
  // properties is reported as stored.
  bool FDisplayFormat = false, FEditFormat = false, FMaxLength = false;
};

// Holds the settings of a text editor and, through its virtual methods, the answers that make one
// kind of editor differ from another. It creates the objects that depend on those settings:
// assigned values, view data and view info. A descendant changes behaviour by overriding an answer
// such as TextEntryMode or LookupDataClass, which other methods here then consult.
class TcxCustomTextEditProperties : public TcxCustomEditProperties, public IcxFormatChangeListener {
  VC_DECLARE_CLASS(TcxCustomTextEditProperties, TcxCustomEditProperties)
public:
  TClass EditClass() override;
  explicit TcxCustomTextEditProperties(TPersistent* AOwner);
  ~TcxCustomTextEditProperties() override;
  void Assign(TPersistent* Source) override;

  TEditCharCase CharCase() const { return FCharCase; }
  // Virtual, unlike the plain setters around it, so a descendant can step in when the letter case
  // is set.
  virtual void SetCharCase(TEditCharCase Value) { SetAndChange(FCharCase, Value); }
  String DisplayFormat();
  void SetDisplayFormat(const String& Value);
  bool IsDisplayFormatStored() { return AssignedTextValues()->DisplayFormat(); }
  TcxEditEchoMode EchoMode() const { return FEchoMode; }
  void SetEchoMode(TcxEditEchoMode Value) { SetAndChange(FEchoMode, Value); }
  String EditFormat();
  void SetEditFormat(const String& Value);
  bool IsEditFormatStored() { return AssignedTextValues()->EditFormat(); }
  bool ExactMatchLookup() const { return FExactMatchLookup; }
  void SetExactMatchLookup(bool Value) { SetAndChange(FExactMatchLookup, Value); }
  bool FixedListPrefixSearch() const { return FFixedListPrefixSearch; }
  void SetFixedListPrefixSearch(bool Value);
  bool HideCursor() const { return FHideCursor; }
  void SetHideCursor(bool Value) { SetAndChange(FHideCursor, Value); }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value) { SetAndChange(FHideSelection, Value); }
  TImeMode ImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode Value) { SetAndChange(FImeMode, Value); }
  const String& ImeName() const { return FImeName; }
  void SetImeName(const String& Value) { SetAndChange(FImeName, Value); }
  bool ImmediateUpdateText() const { return FImmediateUpdateText; }
  // Stored directly, without the SetAndChange call used by the setters around it, so a new value
  // is not reported as a change of the properties from here.
  void SetImmediateUpdateText(bool Value) { FImmediateUpdateText = Value; }
  bool IncrementalSearch() const { return FIncrementalSearch; }
  void SetIncrementalSearch(bool Value) { SetAndChange(FIncrementalSearch, Value); }
  TStringList* LookupItems() const { return FLookupItems.get(); }
  // Copies the strings into the list owned by these properties. The list passed in stays with the
  // caller, and pointers obtained earlier from LookupItems remain valid.
  void SetLookupItems(TStrings* Value) { FLookupItems->Assign(Value); }
  bool LookupItemsSorted() const { return FLookupItems->Sorted(); }
  // There is no separate flag: the string list itself holds the sorted state. Switching it on
  // reorders the items at once, so an item index taken before that may name another item
  // afterwards.
  void SetLookupItemsSorted(bool Value) { FLookupItems->SetSorted(Value); }
  Integer MaxLength();
  void SetMaxLength(Integer Value);
  bool IsMaxLengthStored() { return AssignedTextValues()->MaxLength(); }
  bool OEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool Value) { SetAndChange(FOEMConvert, Value); }
  char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char Value) { SetAndChange(FPasswordChar, Value); }
  bool UseDisplayFormatWhenEditing() const { return FUseDisplayFormatWhenEditing; }
  void SetUseDisplayFormatWhenEditing(bool Value) { SetAndChange(FUseDisplayFormatWhenEditing, Value); }
  // No field below stores a view style, so the getter has to derive it from other settings.
  // Setting a style therefore means changing those settings, and FHideCursor also steers
  // TextEntryMode.
  TcxTextEditViewStyle ViewStyle() const;
  void SetViewStyle(TcxTextEditViewStyle Value);
  // Handed out by reference, so callers edit the set in place and no Changed call follows from
  // here. There is one bit for each byte value, not for each Unicode character. Convert a char to
  // unsigned char before indexing: where char is signed, a byte such as 0xE9 is negative and would
  // land far outside the 256 bits.
  std::bitset<256>& AllowedChars() { return FAllowedChars; }
  // The unchecked cast holds because CreateAssignedValues returns a TcxTextEditPropertiesValues. A
  // descendant that overrides that factory must return this class or one derived from it.
  TcxTextEditPropertiesValues* AssignedTextValues() const {
    return static_cast<TcxTextEditPropertiesValues*>(AssignedValues());
  }
  bool IsFormatChanging() const { return FFormatChanging; }

  TcxNewLookupDisplayTextEvent OnNewLookupDisplayText;

  // New behaviour answers
  void FormatChanged() override;
  // The verdict comes back through the references ErrorText and Error rather than as a result, so
  // both variables must exist before the call and be read after it.
  virtual void CheckValueBounds(const Variant& DisplayValue, String& ErrorText, TcxCustomEdit* AEdit, bool& Error);
  virtual String DefaultDisplayValue() { return String(); }
  virtual bool IsLookupText(const String& AText);
  virtual String DefaultDisplayFormatOfClass() { return String(); }
  virtual Integer MaxLengthDefault();
  virtual Integer NavigationPageSize() { return 8; }
  // A hidden cursor means no typing, and other methods depend on this one answer. With FHideCursor
  // true the result is temNoTyping, so CanRevertValue here and AllowsTextEditing in the editor
  // both return false. A descendant with a list overrides this to return one of the list modes.
  virtual TcxTextEntryMode TextEntryMode() { return FHideCursor ? temNoTyping : temFreeText; }
  // Null when the editor has no lookup data.
  virtual TClass LookupDataClass();
  virtual bool InsertsThousandSeparators(bool) { return false; }
  // The three leading parameters are references that carry the answer back; AEdit is the editor
  // the question is asked for.
  virtual void GetEditFormatInfo(bool& IsCurrency, bool& UsesProviderText, String& AFormat, TcxCustomEdit* AEdit);
  virtual bool IsValueEditor() { return false; }
  virtual bool UsesLookupControl() { return false; }
  virtual bool IsMultiLineEditor() { return false; }
  virtual bool IsListNavigationKey(Word, TShiftState) { return false; }
  // AWhich is the number of the bound, 0 or 1, as HasValueRange passes it.
  virtual bool IsValueBoundActive(Integer AWhich);
  // One active bound is enough to make a range. With bound 0 active the second call is skipped, so
  // IsValueBoundActive should have no side effects that callers count on.
  virtual bool HasValueRange() { return IsValueBoundActive(0) || IsValueBoundActive(1); }
  // By default a new format is an ordinary change of the properties. It has its own hook, as the
  // maximum length does, so a descendant can do more; such an override should still reach Changed.
  virtual void DisplayFormatChanged() { Changed(); }
  virtual void MaxLengthChanged() { Changed(); }
  // Follows from the lookup class: an editor whose LookupDataClass is null uses no lookup items.
  // Overriding that one method is normally enough to keep the two answers consistent.
  virtual bool UsesLookupItems() { return LookupDataClass() != nullptr; }
  virtual void DisplayTextTransform(String& Text);
  virtual bool AcceptText(Variant& Value, bool AFocused);
  bool IncrementalSearchApplies();

  // Overrides of the editor properties
  void AlignmentChanged(TObject* Sender) override;
  bool CanValidate() override { return true; }
  // Creates the object that AssignedTextValues casts to. The caller receives a newly allocated
  // object and with it the duty to free it.
  TcxCustomEditPropertiesValues* CreateAssignedValues() override { return new TcxTextEditPropertiesValues(this); }
  Byte DisplayFormatOptions() override { return 1; }
  String ValidationErrorMessage() override;
  bool InnerEditSignalsChange() override { return true; }
  bool TracksEditValueChanges() override { return true; }
  bool DisplayValuesEqual(const Variant& V1, const Variant& V2) override;
  String DisplayTextOfValue(const Variant& AEditValue, bool AFullText) override;
  // Adds to the operations of the parent class with a bitwise or, so nothing the parent supports
  // gets lost. A descendant should extend the result in the same way instead of returning a bare
  // number.
  Integer SupportedOperations() override { return TcxCustomEditProperties::SupportedOperations() | 0x15E; }
  bool IsValidEditValue(const Variant& Value, bool AFocused) override;
  bool CanRevertValue() override { return TextEntryMode() != temNoTyping; }
  // DisplayValue is the output and stands before the focus flag, whereas EditValueToDisplayValue
  // below takes the flag first and the output last. Check the order when replacing one call with
  // the other.
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AFocused) override;
  bool IsValueFormattedFor(bool) override { return true; }
  // Default arguments are taken from the static type of the pointer used for the call, so the
  // default given here must stay equal to the one in the parent class.
  TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace, bool AFlag = false) override;
  TcxCustomEditViewInfo* CreateViewInfo() override;
  void EditValueToDisplayValue(const Variant& AEditValue, bool AFocused, Variant& DisplayValue);
  // Value editors with a range refuse a value outside it before anything else is asked.
  void ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties* AItemProperties, const String& ADisplayedText,
                            Variant& DisplayValue, String& ErrorText, bool& Error) override;

protected:
  // The platform's streaming calls this for data that is not an ordinary published property. Names
  // written to forms here must remain readable, or saved forms stop loading.
  void DefineProperties(TFiler& Filer) override;

private:
  // Shaped as a notification handler so the item list can call it. It turns an edit of the items
  // into an ordinary change of the properties, whoever the sender is.
  void LookupItemsChanged(TObject*) { Changed(); }

  TEditCharCase FCharCase = ecNormal;
  String FDisplayFormat;
  TcxEditEchoMode FEchoMode = eemNormal;
  String FEditFormat;
  bool FFixedListPrefixSearch = true;
  // Outside code can only read this, through IsFormatChanging; it is raised and lowered inside the
  // class.
  bool FFormatChanging = false;
  bool FHideCursor = false;
  bool FHideSelection = true;
  TImeMode FImeMode = imDontCare;
  String FImeName;
  bool FImmediateUpdateText = false;
  bool FIncrementalSearch = true;
  // Owned here and freed with the properties. Whoever holds the pointer from LookupItems must
  // neither delete it nor use it after the properties are gone.
  std::unique_ptr<TStringList> FLookupItems;
  Integer FMaxLength = 0;
  bool FExactMatchLookup = false;
  bool FOEMConvert = false;
  char FPasswordChar = 0;
  bool FUseDisplayFormatWhenEditing = false;
  std::bitset<256> FAllowedChars;
};

// Adds no behaviour of its own. It is the concrete class that the text editor's CreateProperties
// builds, and the one TcxTextEdit casts its properties to.
class TcxTextEditProperties : public TcxCustomTextEditProperties {
  VC_DECLARE_CLASS(TcxTextEditProperties, TcxCustomTextEditProperties)
public:
  using TcxCustomTextEditProperties::TcxCustomTextEditProperties;
};

// ---------------------------------------------------------------------------------------------
// Lookup data

// The owner-drawn list of a drop-down editor's popup: hot tracking, single-line item texts.
class TcxCustomEditListBox : public TcxCustomInnerListBox {
  VC_DECLARE_CLASS(TcxCustomEditListBox, TcxCustomInnerListBox)
public:
  explicit TcxCustomEditListBox(TComponent* AOwner);
  virtual bool DrawItemByOwner(Integer, const TRect&, TOwnerDrawState) { return false; }
  virtual String ItemTextAt(Integer AIndex);
  virtual void ListPrepared() {}
  // Assumes rows of equal height: it asks for the height of index -1, which is no item, and
  // multiplies. If that gives 16, eight items need 128 pixels. A list with rows of different
  // heights must override this method, not just ItemHeightOf.
  virtual Integer HeightOfItems(Integer ACount) { return ItemHeightOf(-1) * ACount; }
  virtual Integer ItemHeightOf(Integer AIndex);
  virtual Integer ItemWidthOf(Integer AIndex);
  void SetItemCount(Integer N);
  bool IsShownOnScreen();
  // The platform setter, then the selection notification: the lookup data's highlight follows
  // whoever moves the list's selection.
  void SetItemIndex(Integer Value) override;
  // Goes through SetItemIndex so that the selection notification is sent as well. Writing to the
  // native list directly would move the highlight without the lookup data hearing of it.
  void SelectItem(Integer AIndex) { SetItemIndex(AIndex); }
  void SelectionChanged();
  TcxCustomTextEdit* PopupOwnerEdit() const { return FEdit; }
  // Stores a plain pointer without taking ownership. Null is the starting value, so the list may
  // exist without an editor, and code that uses the pointer has to allow for that.
  void SetPopupOwnerEdit(TcxCustomTextEdit* Value) { FEdit = Value; }
  bool HotTrack = true;
  TNotifyEvent OnSelectionChanged;

protected:
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  // Height is a reference: the platform offers its own value and uses whatever is left in it on
  // return.
  void MeasureItem(Integer Index, Integer& Height) override;
  // The items carry no data.
  TObject* GetItemData(Integer) override { return nullptr; }
  // Setting item data is silently ignored, and the getter above returns null whatever was set.
  // Objects belonging to items must be kept elsewhere.
  void SetItemData(Integer, TObject*) override {}
  void Click() override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  bool DrawsFocusRect() override;
  void Dispatch(TMessage& Message) override;

private:
  TcxCustomTextEdit* FEdit = nullptr;
};

// What an editor needs from a source of lookup items: a current key, a search by text, stepping
// and a list control for a popup. Keys travel as Variants, so an implementation is free to choose
// what identifies an item. It is purely abstract and holds no state.
class IcxTextEditLookupData {
public:
  // Virtual, so that deleting an implementation through this interface runs its complete
  // destructor.
  virtual ~IcxTextEditLookupData() = default;
  virtual bool CanResizeList() = 0;
  virtual void RestoreListSelection() = 0;
  virtual TObject* LookupDataObject() = 0;
  virtual void PopupInitializing() = 0;
  // The popup opened for the text before the caret.
  virtual void PopupShown(const String& AText) = 0;
  virtual bool ContainsText(const String& AText) = 0;
  virtual TWinControl* ListControl() = 0;
  virtual Variant ReadCurrentKey() = 0;
  virtual String DisplayTextOfKey(const Variant& AKey) = 0;
  virtual TNotifyEvent ReadAuxiliaryHandler() = 0;
  virtual TNotifyEvent ReadKeyChangedHandler() = 0;
  virtual TSize ListPreferredSize() = 0;
  virtual void Navigate(TcxLookupDirection ADirection, bool ACycle) = 0;
  virtual void PrepareList(TWinControl* AParent) = 0;
  virtual bool HasNoItems() = 0;
  virtual bool IsPointInList(const TPoint& AScreenPoint) = 0;
  // Both strings are references and can come back changed, so pass a copy when the typed text must
  // survive the search. The result tells whether an item was found.
  virtual bool LocatePrefix(String& AText, String& ATail, bool AFromCurrent) = 0;
  virtual void PlaceList(const TRect& R) = 0;
  virtual void ItemsChanged() = 0;
  virtual void CommitListSelection() = 0;
  virtual void WriteCurrentKey(const Variant& AKey) = 0;
  virtual void WriteAuxiliaryHandler(const TNotifyEvent& AHandler) = 0;
  virtual void WriteKeyChangedHandler(const TNotifyEvent& AHandler) = 0;
  virtual void SyncWithEditText() = 0;
};

// Implements the lookup interface on top of item positions: the key of an item is its index.
// LookupItemText and LookupItemCount are the source of the items and can be overridden to read
// them from elsewhere. The current key and the index in the list are separate fields, so the
// highlight of a popup list need not be the chosen item.
class TcxCustomTextEditLookupData : public TcxInterfacedPersistent, public IcxTextEditLookupData {
  VC_DECLARE_CLASS(TcxCustomTextEditLookupData, TcxInterfacedPersistent)
public:
  explicit TcxCustomTextEditLookupData(TPersistent* AOwner);
  ~TcxCustomTextEditLookupData() override;

  virtual String LookupItemText(Integer AIndex);
  virtual Integer LookupItemCount();
  // No list control is named at this level. A drop-down editor's lookup data overrides this with
  // its list class.
  virtual TClass ListClass() { return nullptr; }
  virtual void ListSelectionChanged(TObject* Sender);
  virtual bool LocateText(String& AText, String& ATail, bool AExactMatch, bool AFromCurrent);
  virtual void SyncListItemCount();
  virtual TcxCustomEditListBox* CreateList(TComponent* AOwner);

  bool CanResizeList() override { return true; }
  void RestoreListSelection() override;
  TObject* LookupDataObject() override { return this; }
  void PopupInitializing() override {}
  void PopupShown(const String&) override {}
  // Relies on FindItemIndex returning -1 for a text without an item. An override of the search has
  // to keep that convention, or every text would seem to be present.
  bool ContainsText(const String& AText) override { return FindItemIndex(AText) != -1; }
  TWinControl* ListControl() override;
  // Before anything has been chosen this is a Variant holding the number -1, not an empty Variant.
  // Test for -1, because a check for an empty value would not recognise that state.
  Variant ReadCurrentKey() override { return Variant(FCurrentKey); }
  String DisplayTextOfKey(const Variant& AKey) override;
  TNotifyEvent ReadAuxiliaryHandler() override { return FOnAuxiliary; }
  TNotifyEvent ReadKeyChangedHandler() override { return FOnKeyChanged; }
  TSize ListPreferredSize() override { return TSize{0, 0}; }
  void Navigate(TcxLookupDirection ADirection, bool ACycle) override;
  void PrepareList(TWinControl* AParent) override;
  // Asks for the count on each call instead of remembering it, so the answer is right immediately
  // after items were added or removed.
  bool HasNoItems() override { return LookupItemCount() == 0; }
  bool IsPointInList(const TPoint& AScreenPoint) override;
  // The prefix form of LocateText: it passes false for AExactMatch, so an override of LocateText
  // changes both kinds of search.
  bool LocatePrefix(String& AText, String& ATail, bool AFromCurrent) override {
    return LocateText(AText, ATail, false, AFromCurrent);
  }
  void PlaceList(const TRect& R) override;
  // Brings the list's count in line and does nothing else here. An implementation that caches
  // texts has to override this to drop its cache.
  void ItemsChanged() override { SyncListItemCount(); }
  void CommitListSelection() override;
  void WriteCurrentKey(const Variant& AKey) override;
  void WriteAuxiliaryHandler(const TNotifyEvent& AHandler) override { FOnAuxiliary = AHandler; }
  void WriteKeyChangedHandler(const TNotifyEvent& AHandler) override { FOnKeyChanged = AHandler; }
  void SyncWithEditText() override;

  Integer FindItemIndex(const String& AText);
  void SetCurrentKeyIndex(Integer AIndex);
  void SelectListIndex(Integer AIndex);
  Integer CurrentKey() const { return FCurrentKey; }
  Integer ListIndex() const { return FListIndex; }
  TcxCustomEditListBox* List() const { return FList; }
  TcxCustomTextEdit* Edit() const;

protected:
  // Not an override: this class is no component, so the platform does not inform it of destroyed
  // components by itself.
  void Notification(TComponent* AComponent);

private:
  // Both indexes start at -1, the value FindItemIndex uses for no match. Since 0 is the first
  // item, never test these fields as if they were booleans.
  Integer FCurrentKey = -1;
  Integer FListIndex = -1;
  // A plain pointer to a control that can be destroyed by others, for instance by its owner. It
  // must become null at that moment, otherwise the next access reads freed memory.
  TcxCustomEditListBox* FList = nullptr;
  // The watcher for the life of the list; it is owned here and goes away together with the lookup
  // data.
  std::unique_ptr<TcxFreeNotificator> FListWatch;
  TNotifyEvent FOnAuxiliary;
  TNotifyEvent FOnKeyChanged;
};

// ---------------------------------------------------------------------------------------------
// Inner edit

class IcxInnerTextEdit : public IcxCustomInnerEdit {
public:
  virtual void CopySelectedText() = 0;
  virtual TAlignment ReadAlignment() = 0;
  virtual bool ReadAutoSelect() = 0;
  virtual TEditCharCase ReadCharCase() = 0;
  virtual TcxEditEchoMode ReadEchoMode() = 0;
  virtual bool ReadHideSelection() = 0;
  // The bytes of a UTF-8 character whose last bytes have not arrived yet; empty when none.
  virtual String ReadPendingImeChar() = 0;
  // Forgets those bytes: the editor took the character whole at its last byte.
  virtual void DropPendingImeChar() = 0;
  virtual TImeMode ReadImeMode() = 0;
  virtual String ReadImeName() = 0;
  virtual bool ReadKeyConsumed() = 0;
  virtual Integer ReadMaxLength() = 0;
  virtual bool ReadMultiLine() = 0;
  virtual bool ReadOEMConvert() = 0;
  virtual TNotifyEvent ReadSelectionHandler() = 0;
  virtual char ReadPasswordChar() = 0;
  virtual Integer ReadSelLength() = 0;
  virtual Integer ReadSelStart() = 0;
  virtual String ReadSelText() = 0;
  virtual void SelectAllText() = 0;
  virtual void WriteAlignment(TAlignment Value) = 0;
  virtual void WriteAutoSelect(bool Value) = 0;
  virtual void WriteCharCase(TEditCharCase Value) = 0;
  virtual void WriteEchoMode(TcxEditEchoMode Value) = 0;
  virtual void WriteHideSelection(bool Value) = 0;
  virtual void WriteKeyConsumed(bool Value) = 0;
  virtual void WriteImeMode(TImeMode Value) = 0;
  virtual void WriteImeName(const String& Value) = 0;
  virtual void WriteMaxLength(Integer Value) = 0;
  virtual void WriteOEMConvert(bool Value) = 0;
  virtual void WriteSelectionHandler(const TNotifyEvent& Value) = 0;
  virtual void WritePasswordChar(char Value) = 0;
  virtual void WriteSelLength(Integer Value) = 0;
  virtual void WriteSelStart(Integer Value) = 0;
  virtual void WriteSelText(const String& Value) = 0;
};

class TcxCustomInnerTextEdit;

// Adapts the platform edit to the interface through which the editor talks to it. The editor never
// needs the window class for this: it reads and writes by way of IcxInnerTextEdit. A different
// inner control can take part by supplying a helper of its own.
class TcxCustomInnerTextEditHelper : public TcxInterfacedPersistent, public IcxInnerTextEdit {
  VC_DECLARE_CLASS(TcxCustomInnerTextEditHelper, TcxInterfacedPersistent)
public:
  explicit TcxCustomInnerTextEditHelper(TcxCustomInnerTextEdit* AEdit);
  TcxCustomInnerTextEdit* Edit() const { return FEdit; }

  TWinControl* InnerWinControl() override;
  TcxContainer* OwningContainer() override;
  LRESULT CallDefaultWndProc(UINT Msg, WPARAM WParam, LPARAM LParam) override;
  Variant ReadInnerValue() override;
  TNotifyEvent ReadChangeHandler() override;
  bool ReadReadOnly() override;
  void LockBoundsChanges(bool ALock) override;
  void FocusKeepingSelection() override;
  void WriteInnerValue(const Variant& Value) override;
  void WriteParent(TWinControl* AParent) override;
  void WriteChangeHandler(const TNotifyEvent& AHandler) override;
  void WriteReadOnly(bool Value) override;
  void EraseSelection() override;

  void CopySelectedText() override;
  TAlignment ReadAlignment() override;
  bool ReadAutoSelect() override;
  TEditCharCase ReadCharCase() override;
  TcxEditEchoMode ReadEchoMode() override;
  bool ReadHideSelection() override;
  String ReadPendingImeChar() override;
  void DropPendingImeChar() override;
  TImeMode ReadImeMode() override;
  String ReadImeName() override;
  bool ReadKeyConsumed() override;
  Integer ReadMaxLength() override;
  // A constant, because this helper serves the single-line edit; a helper for a memo has to answer
  // true.
  bool ReadMultiLine() override { return false; }
  bool ReadOEMConvert() override;
  TNotifyEvent ReadSelectionHandler() override;
  char ReadPasswordChar() override;
  Integer ReadSelLength() override;
  Integer ReadSelStart() override;
  String ReadSelText() override;
  void SelectAllText() override;
  void WriteAlignment(TAlignment Value) override;
  void WriteAutoSelect(bool Value) override;
  void WriteCharCase(TEditCharCase Value) override;
  void WriteEchoMode(TcxEditEchoMode Value) override;
  void WriteHideSelection(bool Value) override;
  void WriteKeyConsumed(bool Value) override;
  void WriteImeMode(TImeMode Value) override;
  void WriteImeName(const String& Value) override;
  void WriteMaxLength(Integer Value) override;
  void WriteOEMConvert(bool Value) override;
  void WriteSelectionHandler(const TNotifyEvent& Value) override;
  void WritePasswordChar(char Value) override;
  void WriteSelLength(Integer Value) override;
  void WriteSelStart(Integer Value) override;
  void WriteSelText(const String& Value) override;

  bool UseLeftAlignmentOnEditing();
  Integer SavedSelStart = 0, SavedSelLength = 0;

private:
  // The edit owns this helper through FHelper, so the pointer back is not owned and is valid for
  // as long as the helper lives inside its edit.
  TcxCustomInnerTextEdit* FEdit;
  bool FAlignmentLock = false;
  // The input method settings and the OEM flag are stored in the helper, not among the fields of
  // the inner edit class, so they are lost if the helper is ever replaced.
  TImeMode FImeMode = imDontCare;
  String FImeName;
  bool FOEMConvert = false;
};

// What the inner edit held before the platform saw a key.
struct TcxCustomInnerTextEditPrevState {
  // Tells an empty text from one that was not recorded. While this is false, Text is merely its
  // empty initial value and must not be compared with the window's text.
  bool HasText = false;
  String Text;
  Integer SelLength = 0;
  Integer SelStart = 0;
};

// The real edit window inside the editor. Input reaches it first, and it passes keys and mouse
// actions on to the editor through the Inner... methods there; the editor in turn controls it
// through the helper. Password display, alignment and partly received characters are kept here
// because they concern the window alone.
class TcxCustomInnerTextEdit : public TCustomEdit, public IcxContainerInnerControl, public IcxInnerEditHelperAccess {
  VC_DECLARE_CLASS(TcxCustomInnerTextEdit, TCustomEdit)
public:
  explicit TcxCustomInnerTextEdit(TComponent* AOwner);
  ~TcxCustomInnerTextEdit() override;

  virtual void UpdateFocusAlignment();
  virtual void ApplyMargins();
  // Override this to give a derived inner edit its own helper. Return a new object on each call,
  // since FHelper takes ownership of the result.
  virtual TcxCustomInnerTextEditHelper* CreateHelper() { return new TcxCustomInnerTextEditHelper(this); }

  TWinControl* InnerWinControl() override { return this; }
  TcxContainer* OwningContainer() override;
  IcxCustomInnerEdit* InnerEditHelper() override { return Helper(); }
  TcxCustomInnerTextEditHelper* Helper();
  TcxCustomTextEdit* OwnerEdit() const;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  bool CanFocus() override;
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;

  TAlignment InnerAlignment() const { return FAlignment; }
  void SetInnerAlignment(TAlignment Value);
  TcxEditEchoMode EchoMode() const { return FEchoMode; }
  void SetEchoMode(TcxEditEchoMode Value);
  char ConfiguredPasswordChar() const { return FConfiguredPasswordChar; }
  void SetConfiguredPasswordChar(char Value);
  // What the window shows depends on both the echo mode and the configured character, so this has
  // to run after either changes. The configured character stays in its own field and is not lost
  // while the echo mode is eemNormal.
  void ApplyEffectivePasswordChar();
  bool KeyConsumed = false;
  // A counter, not a flag, so locks can be nested: after two locks and one unlock it is still 1.
  // Each lock needs its matching unlock, also when an exception passes through.
  Integer BoundsLockCount = 0;
  TNotifyEvent OnSelectionChanged;
  // The UTF-8 lead bytes received while a character's last bytes are pending.
  String PendingBytes;
  Integer PendingCount = 0;
  bool FocusClick() const { return FFocusClick; }
  bool DblClickTimerRunning() const;
  // The window's own procedure, as the platform edit class has it.
  LRESULT CallDefault(UINT Msg, WPARAM WParam, LPARAM LParam) {
    // Calls the window procedure that was in place before the platform subclassed the window. The
    // message therefore does not pass through WndProc, Dispatch or the key handlers of this class
    // again, which prevents recursion when one of them calls this.
    return CallWindowProc(FDefWndProc, Handle(), Msg, WParam, LParam);
  }

protected:
  // The platform creates a window in a fixed order: CreateHandle calls CreateWnd, which asks
  // CreateParams for the style and then has CreateWindowHandle make the window. Settings that are
  // window styles belong here; those sent as messages have to wait until the handle exists.
  void CreateParams(TCreateParams& Params) override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  void CreateHandle() override;
  void CreateWnd() override;
  // Messages pass through WndProc first, then Dispatch, and reach DefaultHandler if no handler
  // took them. Code placed here sees a message before the handlers do and can keep it from them.
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Key is a single byte, so a character outside ASCII takes several calls. The euro sign arrives
  // as E2, 82 and AC, and only the last byte completes it; until then the earlier ones wait in
  // PendingBytes.
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Click() override;
  void DblClick() override;
  // Reports the wheel as not handled, so the platform offers it to the parent control. The editor
  // has its own DoMouseWheel for it.
  bool DoMouseWheel(TShiftState, Integer, TPoint) override { return false; }

public:
  // Dragging over the edit is dragging over its editor, in the editor's coordinates.
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;

protected:
  // Whether a key that changed nothing in the window goes to the editor's follow-up.
  virtual bool NotifiesUnchangedKey(Word) { return true; }

private:
  void StopTimer(TObject*);
  bool SwitchesAlignmentOnFocus();
  void HandleChar(TMessage& Message);
  void HandleKeyDownMessage(TMessage& Message);

  TAlignment FAlignment = taLeftJustify;
  TcxEditEchoMode FEchoMode = eemNormal;
  bool FFocusClick = false;
  // Owned here, so it cannot fire into an inner edit that has already been destroyed.
  std::unique_ptr<TcxTimer> FDblClickTimer;
  std::unique_ptr<TcxCustomInnerTextEditHelper> FHelper;
  // Starts as true so that methods called while the object is still being built can tell, and can
  // avoid relying on parts that do not exist yet.
  bool FCreating = true;
  char FConfiguredPasswordChar = 0;
};

// A snapshot of the inner edit, and whether it changed since.
void SaveInnerEditState(TcxCustomInnerTextEdit* AEdit, bool ASaveText, TcxCustomInnerTextEditPrevState& AState);
// Compare against a state saved before the platform handled the key; one saved afterwards would
// already contain the change. A state saved without text can only reveal a different selection.
bool InnerEditStateChanged(TcxCustomInnerTextEdit* AEdit, const TcxCustomInnerTextEditPrevState& AState);

// ---------------------------------------------------------------------------------------------
// View data and view info

class TcxCustomTextEditViewInfo : public TcxCustomEditViewInfo {
public:
  TcxCustomTextEditViewInfo() = default;
  ~TcxCustomTextEditViewInfo() override = default;
  void DrawContent(TcxCanvas* ACanvas) override;
  // Fields added to this class have to be copied here too, or the copied view info paints with
  // their defaults.
  void AssignFrom(TcxContainerViewInfo* AOther) override;
  // This class has rectangles of its own, TextBounds and TextRect, besides those of the parent.
  // All of them must move by the same offset, or the text is painted apart from its frame.
  void Translate(Integer DX, Integer DY) override;
  virtual void DrawTextContent(TcxCanvas* ACanvas);
  // True with the text and its rectangle when the text does not fit at the point.
  bool QueryHint(const TPoint& P, const TRect& AHintArea, TRect& R, bool& IsMultiLine, String& Text) override;
  // Brings the cached layout fields at the end of this class up to date for painting. Whoever
  // changes the text, its bounds or the flags afterwards must clear LayoutValid, or the old rows
  // are used again.
  void PrepareLayout(TcxCanvas* ACanvas);

  bool ComboBoxLook = false;
  Event<void(TObject* Sender, TcxCanvas* ACanvas, TRect& R)> PaintTextHandler;
  bool FullSelectionBar = false;
  Integer TextFlags = 0;
  TcxTextEntryMode EntryMode = temFreeText;
  bool PopupOpen = false;
  bool InnerEditPaints = false;
  bool PaintsByHandler = false;
  Integer RowLimit = 0;
  Integer SelectionStart = 0, SelectionLength = 0;
  TColor SelectionTextColor = clHighlightText, SelectionBackColor = clHighlight;
  String DisplayedText;
  TRect TextBounds{0, 0, 0, 0};
  // The cached layout
  bool LayoutValid = false;
  bool LastRowCut = false;
  Integer RowCount = 0;
  // The selection for which the cached rows were laid out, kept next to the wanted SelectionStart
  // and SelectionLength. If the two pairs differ, the cache no longer matches what has to be
  // painted.
  Integer LayoutSelStart = 0, LayoutSelLength = 0;
  TcxTextParams TextParams;
  TRect TextRect{0, 0, 0, 0};
  TcxTextRows Rows;
};

class TcxCustomTextEditViewData : public TcxCustomEditViewData {
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  // AViewInfo is the output, declared with the base type. It has to be the text view info that the
  // properties' CreateViewInfo supplies, because the text fields exist only there.
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButtonCode AButton,
                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  TRect ClientExtent(TcxCustomEditViewInfo* AViewInfo) override;
  void InitFromProperties() override;
  virtual bool InnerEditPaintsText();
  // Returns the RowLimit field of the view data, which starts at 0. A descendant can compute the
  // limit here without touching the field.
  virtual Integer LineCountLimit() { return RowLimit; }
  virtual bool PaintsAsComboBox() { return false; }
  virtual void PrepareDrawTextFlags(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo);
  virtual void EditValueToDrawValue(const Variant& Value, TcxCustomTextEditViewInfo* AViewInfo);
  virtual Integer DrawTextFlagsBase();
  virtual TRect TextAreaOffsets();
  TSize DefaultContentSize(TcxCanvas* ACanvas, const Variant& AValue, const TcxEditSizeParams& AParams) override;
  String EditValueToText(const Variant& Value) override;
  void DisplayValueIntoViewInfo(TcxCanvas* ACanvas, const Variant& DisplayValue, TcxCustomEditViewInfo* AViewInfo) override;
  // The cast is unchecked, so this view data may only be created for text properties, as their
  // CreateViewData does.
  TcxCustomTextEditProperties* TextProperties() const {
    return static_cast<TcxCustomTextEditProperties*>(Properties());
  }
  TcxTextEntryMode EntryMode();

  bool ProviderFormatting = false;
  Integer RowLimit = 0;
  bool HideText = false;
  TRect BaseTextAreaOffsets{0, 0, 0, 0};
  Integer SelStart = 0, SelLength = 0;
  // Here clDefault means that no colour was chosen. The view info, by contrast, starts with the
  // real highlight colours, so clDefault must not be copied there as if it were a colour to paint
  // with.
  TColor SelTextColor = clDefault, SelBackgroundColor = clDefault;
};

// ---------------------------------------------------------------------------------------------
// The text editor

class TcxCustomTextEdit : public TcxCustomEdit, public IcxFormatChangeListener {
  VC_DECLARE_CLASS(TcxCustomTextEdit, TcxCustomEdit)
public:
  // The usual constructor for an editor placed on a form; it delegates with AIsInplace false, so
  // all construction work is in the constructor below.
  explicit TcxCustomTextEdit(TComponent* AOwner) : TcxCustomTextEdit(AOwner, false) {}
  TcxCustomTextEdit(TComponent* AOwner, bool AIsInplace);
  ~TcxCustomTextEdit() override;
  // Runs when the object is complete, so virtual factories such as CreateInnerTextEdit and
  // CreateLookupData reach the overrides of the descendant. Called from a constructor they would
  // run the versions of the class under construction.
  void AfterConstruction() override;
  void Loaded() override;

  // The cast is unchecked. A descendant that overrides CreateProperties must return a class
  // derived from TcxCustomTextEditProperties.
  TcxCustomTextEditProperties* ActiveProperties() {
    return static_cast<TcxCustomTextEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomTextEditProperties* TextProperties() {
    return static_cast<TcxCustomTextEditProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomTextEditViewInfo* ViewInfo() const {
    return static_cast<TcxCustomTextEditViewInfo*>(TcxCustomEdit::ViewInfo());
  }
  // Null when there is no inner edit, and also when the inner edit is of a kind that does not
  // implement the text interface. Check the result before using it.
  IcxInnerTextEdit* InnerTextEdit() const { return dynamic_cast<IcxInnerTextEdit*>(InnerEdit()); }
  // The input method the editor asks for; the properties set it whenever they change, so a value
  // given to the editor goes to its properties too, where it stays.
  TImeMode ImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode Value);
  const String& ImeName() const { return FImeName; }
  void SetImeName(const String& Value);
  IcxTextEditLookupData* ItemLookup() const { return FItemLookup.get(); }
  // The same object as ItemLookup returns, but with its concrete class. Both are null as long as
  // no lookup data has been created, which is the normal state for an editor without lookup items.
  TcxCustomTextEditLookupData* LookupData() const { return FItemLookup.get(); }

  // The editor pattern
  TcxCustomEditProperties* CreateProperties() override { return new TcxTextEditProperties(this); }
  IcxCustomInnerEdit* CreateInnerEdit() override;
  // The place to substitute another edit window: override this and leave CreateInnerEdit as it is.
  virtual TcxCustomInnerTextEdit* CreateInnerTextEdit() { return new TcxCustomInnerTextEdit(this); }
  void PropertiesChanged(TObject* Sender) override;

  // Text (the display text, held by the inner edit) and selection
  Integer SelStart();
  void SetSelStart(Integer Value);
  Integer SelLength();
  void SetSelLength(Integer Value);
  String SelText();
  void SetSelText(const String& Value);
  void SelectRange(Integer ASelStart, Integer ASelLength);
  Integer CaretCharIndex();
  void SelectAll() { SelectAllContent(); }
  bool BeepOnEnter() const { return FBeepOnEnter; }
  void SetBeepOnEnter(bool Value) { FBeepOnEnter = Value; }
  bool AutoCompleteSelected() const { return FAutoCompleteSelected; }
  void SetAutoCompleteSelected(bool Value);

  // Lookup items
  Integer ItemIndex() { return GetItemIndex(); }
  // The public pair is not virtual and only forwards. Descendants override GetItemIndex and
  // DoSetItemIndex, so callers reach the override through any pointer type.
  void SetItemIndex(Integer Value) { DoSetItemIndex(Value); }
  virtual Integer GetItemIndex();
  virtual void DoSetItemIndex(Integer Value);
  virtual TObject* SelectedItemObject();
  virtual bool CanNavigateItems(bool) { return false; }
  virtual void LookupCurrentKeyChanged(TObject* Sender);
  // At this level the key is the index itself: item 3 has key 3, matching what the lookup data
  // stores. LookupKeyToItemIndex is the way back, so an override that uses other keys has to
  // change both methods and the lookup data together.
  virtual Variant ItemIndexToLookupKey(Integer AIndex) { return Variant(AIndex); }
  virtual Variant LookupKeyToEditValue(const Variant& AKey);
  virtual Integer LookupKeyToItemIndex(const Variant& AKey);
  virtual bool HasNoDataStorage();
  virtual void SynchronizeLookupData();
  virtual void SynchronizeWithLookupItems();
  virtual void DoOnNewLookupDisplayText(const String& AText);
  // A flag and not a counter: with two nested locks the first unlock already turns synchronization
  // on again. Code that may run inside another lock should save ItemLookupSyncSuppressed first and
  // restore that state.
  void LockItemLookupSync() { FItemLookupSyncSuppressed = true; }
  void UnlockItemLookupSync() { FItemLookupSyncSuppressed = false; }
  bool ItemLookupSyncSuppressed() const { return FItemLookupSyncSuppressed; }
  bool ScrollingThroughItems() const { return FScrollingThroughItems; }
  void SetScrollingThroughItems(bool Value) { FScrollingThroughItems = Value; }
  bool SwallowNextEnterOrEscape = false;
  bool IsSwitchingEditMode() const { return EditModeSetting(); }

  // Value, display text and inner edit in step
  virtual void RefreshFromProperties();
  virtual void UpdateInnerEditLook();
  // ARawText, when given, receives the composed text as it was before the properties accepted it.
  virtual bool ComposeTextChange(const String& AInsertText, String& ANewText, Integer& ANewSelStart,
                                 String* ARawText = nullptr);
  virtual void CheckValueRange();
  virtual void ClampValueToRange() {}
  virtual Integer InnerEditFontHeight();
  virtual String GetTextForMessage() { return GetDisplayText(); }
  // The result is that of TryApplyDisplayText, so a text arriving by message can be refused just
  // like one set in other ways.
  virtual bool SetTextFromMessage(const String& AText) { return TryApplyDisplayText(AText); }
  virtual void InnerEditSelectionChanged(TObject*) {}
  virtual void ReplaceTextByUser(const String& AText);
  virtual void ReplaceSelection(const String& AText);
  virtual void RefreshTextFormatting() {}
  virtual void ClearSelection();
  virtual void ResetThroughDataBinding() { DataBinding()->Reset(); }
  void DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) override;
  // The result form of DisplayToEditValue, for use inside expressions. The Variant starts
  // unassigned, so if a conversion leaves its output untouched the caller receives an unassigned
  // value.
  Variant EditValueOfDisplay(const Variant& ADisplayValue, bool AEditFocused) {
    Variant value;
    DisplayToEditValue(ADisplayValue, value, AEditFocused);
    return value;
  }
  bool TryApplyDisplayText(const String& AText) override;
  bool InnerEditShowsText() override;
  void TakeEditValueFromText() override;
  void ApplyDisplayValueLocked(const Variant& Value) override;
  String GetDisplayText() override;
  void SynchronizeDisplayValue() override;
  void PassValueToInnerEdit(const Variant& Value) override;
  void RefreshDisplayedText() override;
  void ApplyDisplayValue(const Variant& Value) override;
  // The edit value of a plain text editor is its text, always as a string Variant; an empty text
  // gives an empty string, not Null. Editors for numbers or dates have to convert here.
  Variant EditValueFromDisplay() override { return Variant(Text()); }
  void SelectAllContent() override;
  // Asks the active properties on each call, so a change of HideCursor takes effect without
  // anything being updated here.
  bool AllowsTextEditing() override { return ActiveProperties()->TextEntryMode() != temNoTyping; }
  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void InnerEditChanged(TObject* Sender) override;
  void HookedInnerEditWndProc(TMessage& Message) override;
  void UnhookInnerEditWindow() override;
  using TcxCustomEdit::Activate;
  // Declaring this override would hide the parent's other Activate overloads from callers of this
  // class; the using line above keeps them available.
  bool Activate(TcxCustomEditData*& AEditData) override;
  void ApplyThousandSeparatorsWhileTyping();

  // Keys, characters and the wheel
  bool IsEditingKey(Word Key, TShiftState Shift) override;
  bool IsEditingChar(char Ch) override;
  bool CanInsertChar(char Ch) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  bool UsesCursorKeys() override { return true; }
  void DoEditKeyPress(char& Key) override;
  // APrefix is a reference and can return with different content, so do not pass a text that is
  // still needed unchanged.
  bool FindAndComplete(String& APrefix);
  bool CanSearchWhileTyping();
  void NotifyKeyHandled(Word& Key, TShiftState Shift) { FireKeyFollowUp(Key, Shift); }
  // The inner edit hands its keys to these.
  void InnerKeyDown(Word& Key, TShiftState Shift) { KeyDown(Key, Shift); }
  // KeyPress is protected, and the inner edit is neither a friend nor a descendant, so it needs
  // this public way in. Key is passed on by reference: when a handler sets it to zero, the inner
  // edit sees that and can drop the character.
  void InnerKeyPress(char& Key) { KeyPress(Key); }
  void InnerKeyUp(Word& Key, TShiftState Shift) { KeyUp(Key, Shift); }
  // X and Y are passed on as they are. Converting from the inner edit's coordinates to the
  // editor's is up to the caller.
  void InnerMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) { MouseDown(Button, Shift, X, Y); }
  void InnerMouseMove(TShiftState Shift, Integer X, Integer Y) { MouseMove(Shift, X, Y); }
  void InnerMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) { MouseUp(Button, Shift, X, Y); }
  void InnerClick() { Click(); }
  void InnerDblClick() { DblClick(); }
  void InnerFocusChanged() { DoFocusChanged(); }
  void SetInnerMouseDown(bool Value) { FInnerControlMouseDown = Value; }

  // Container
  void AdjustInnerEditPosition() override;
  void ApplyStyleToInnerControl() override;
  void CheckChildBounds(const TRect& R, TControl* AControl, bool& ANoRegion, TRect& ARegionRect) override;
  bool RecalculateAndRedraw(const TPoint& P, Integer AButton, TShiftState AShift, bool AIsMouseEvent) override;

  // The formats of the locale influence the displayed text, so a change of them is treated like a
  // change of the properties. The properties class has its own FormatChanged for its own state.
  void FormatChanged() override { RefreshFromProperties(); }
  String TextAtDestruction() const { return FTextAtDestruction; }
  bool InnerEditHiddenOverride = false;
  bool InnerEditShownOverride = false;

  // FItemLookup takes ownership of the new object, and the lookup data finds its editor through
  // the owner passed here. An override must pass this editor as well, or Edit() in the lookup data
  // leads nowhere.
  virtual TcxCustomTextEditLookupData* CreateLookupData() { return new TcxCustomTextEditLookupData(this); }

protected:
  String GetText() const override;
  void SetTextInternal(const String& Value) override;
  // Set while the inner edit is being placed: its moves do not place it again.
  bool PlacingInnerEdit() const { return FPlacingInnerEdit; }
  // Has to be reset after placing, also when placing fails; if it stays true, later moves of the
  // inner edit no longer cause it to be placed.
  void SetPlacingInnerEdit(bool Value) { FPlacingInnerEdit = Value; }
  void DoExit() override;
  void KeyPress(char& Key) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void Dispatch(TMessage& Message) override;
  void StepItems(TcxLookupDirection ADirection);

private:
  void InitializeTextEdit();
  void ApplyFoundSelection();
  void UpdateInnerSettings();

  bool FBeepOnEnter = true;
  bool FAutoCompleteSelected = false;
  bool FSettingTextByMessage = false;
  bool FSyncingDisplayValue = false;
  bool FScrollingThroughItems = false;
  TImeMode FImeMode = imDontCare;
  String FImeName;
  String FTextAtDestruction;
  bool FPlacingInnerEdit = false;
  // Without an earlier reset this is destroyed after the editor's destructor body has finished.
  // Lookup data must therefore not call virtual methods of the editor from its destructor.
  std::unique_ptr<TcxCustomTextEditLookupData> FItemLookup;
  bool FItemLookupSyncSuppressed = false;
  // Remembers whether the editor is on the list of format listeners, so it is taken off exactly
  // when it was put on. A listener left behind would be called after it was destroyed.
  bool FListenerRegistered = false;
  bool FTextInitialized = false;
  // Lets methods that are still called during destruction recognise it, when parts of the editor
  // may already be gone.
  bool FDestroying = false;
};

// The concrete text editor. It adds only the typed access to its properties; all behaviour comes
// from the parent class.
class TcxTextEdit : public TcxCustomTextEdit {
  VC_DECLARE_CLASS(TcxTextEdit, TcxCustomTextEdit)
public:
  using TcxCustomTextEdit::TcxCustomTextEdit;
  // Hides the parent's method of the same name to return the precise type. This fits the
  // TcxTextEditProperties that CreateProperties builds; a descendant that creates another
  // properties class needs an accessor of its own.
  TcxTextEditProperties* Properties() { return static_cast<TcxTextEditProperties*>(TcxCustomEdit::Properties()); }
  // Copies the settings and does not adopt the object, so the caller still owns Value and later
  // changes to it have no effect here.
  void SetProperties(TcxTextEditProperties* Value) { Properties()->Assign(Value); }
};

void InitializecxTextEdit();
void FinalizecxTextEdit();
