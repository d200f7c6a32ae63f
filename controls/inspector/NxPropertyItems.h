// The rows of an inspector: property items (components a layout nests as the tree is nested), the
// flat lists that hold the tree with every subtree a contiguous run, and the base row painter.
#pragma once

#include "Classes.h"
#include "Controls.h"
#include "ImgList.h"
#include "NxSharedCommon.h"

#include <vector>

class TNxPropertyItem;
class TNxPropertyItems;
class TNxCustomInspector;
class TNxComboBox;

enum TPropertiesStyle { psDefault, psOffice2003, psWhidbey };
VC_ENUM_NAMES(TPropertiesStyle, "psDefault", "psOffice2003", "psWhidbey")
enum TItemOption { itoAutoApply, itoBoldNonDefault };
VC_ENUM_NAMES(TItemOption, "itoAutoApply", "itoBoldNonDefault")
using TItemOptions = Set<TItemOption>;
enum TSuffixStyle { ssDropDown, ssDropDownList };
VC_ENUM_NAMES(TSuffixStyle, "ssDropDown", "ssDropDownList")
enum TItemsArrange { taCatagory, taName };
VC_ENUM_NAMES(TItemsArrange, "taCatagory", "taName")

// The kinds of change an item reports to its inspector.
enum : int {
  // Kind values for NotifyChange and ItemChange. The numbers are written out and leave 10 and 15
  // unused, so a new kind needs its own free number and existing ones must not shift.
  ickAdded = 0, ickRow = 1, ickRemoved = 2, ickCollapsed = 3, ickDestroying = 4, ickEnabled = 5, ickExpanded = 6,
  ickOptions = 7, ickValueColumn = 8, ickValue = 9, ickSuffix = 11, ickShowText = 12, ickButtonClick = 13,
  ickButton = 14, ickVisible = 16
};

// Parts of a row for ItemRect.
enum : int {
  // The Part argument of ItemRect. The values are not consecutive (1 and 4 are absent), so do not
  // loop over them or use them to size an array.
  ipRow = 0, ipRight = 2, ipExpandButton = 3, ipPreview = 5, ipSplitter = 6, ipSuffix = 7, ipValueText = 8,
  ipValueColumn = 9
};

// Paints one row and takes the input of its value column.
class TNxItemDisplay : public TObject {
public:
  explicit TNxItemDisplay(TNxPropertyItem* AItem);
  ~TNxItemDisplay() override;

  void Init(TColor ACategoriesColor, TColor ASelectionColor, TColor AMarginColor, TColor AGridColor, bool AThemed);
  TBiDiMode BiDiMode = bdLeftToRight;
  // Starts null, as does Images. It has to be assigned before anything paints through it, and the
  // display holds a plain pointer, so it does not free the canvas.
  TCanvas* Canvas = nullptr;
  TColor CategoriesColor = clBtnFace;
  TRect Rect{0, 0, 0, 0};
  TColor GridColor = clBtnFace;
  TCustomImageList* Images = nullptr;
  TNxPropertyItem* Item() const { return FItem; }
  TColor MarginColor = clBtnFace;
  bool Selected = false;
  TColor SelectionColor = clHighlight;
  TPropertiesStyle Style = psDefault;
  bool Themed = false;

  virtual void PaintBackground();
  // The preview and input hooks do nothing here, so a kind overrides just those it reacts to and
  // need not call the base.
  virtual void PaintPreview(const TRect&) {}
  virtual void KeyDown(Word&, TShiftState) {}
  virtual void MouseDown(TMouseButton, TShiftState, Integer, Integer) {}
  virtual void MouseLeave() {}
  virtual void MouseMove(TShiftState, Integer, Integer) {}
  virtual void MouseUp(TMouseButton, TShiftState, Integer, Integer) {}
  virtual void PaintCaption();
  virtual void PaintExpandButton();
  virtual void PaintSuffix();
  virtual void PaintValue();

protected:
  Integer RowHeight() const;
  // Owned by the display and freed with it, unlike Canvas, Images and FItem, which are borrowed.
  std::unique_ptr<TBitmap> FScratch;
  // Back pointer to the item. The item holds its display in a unique_ptr, so this stays valid for
  // the display's life, but the display must not delete it.
  TNxPropertyItem* FItem;
};

// One row and, at the same time, one node of the tree. The base stores caption, fonts, flags and
// suffix but no value: a kind supplies that by overriding the GetAs and SetAs methods, which Value
// and SetValue reach through ReadValue and WriteValue.
class TNxPropertyItem : public TComponent {
  VC_DECLARE_CLASS(TNxPropertyItem, TComponent)
public:
  explicit TNxPropertyItem(TComponent* AOwner);
  ~TNxPropertyItem() override;

  using TDisplayClass = TNxItemDisplay* (*)(TNxPropertyItem*);
  using TEditorClass = TWinControl* (*)(TComponent*);

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  Integer ChildCount() const { return FChildCount; }
  const String& DefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(const String& Value);
  TNxItemDisplay* Display();
  // The in-place editor of the kind, or null when the kind edits nothing.
  TWinControl* Editor();
  const String& EmptyValue() const { return FEmptyValue; }
  void SetEmptyValue(const String& Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value);
  bool ExpandLock() const { return FExpandLock; }
  // Stores the flag and reports nothing, so the inspector does not learn of the change from this
  // call.
  void SetExpandLock(bool Value) { FExpandLock = Value; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  bool Hidden() const { return FHidden; }
  // Like ExpandLock, this just stores the flag with no notification. It is kept apart from
  // Visible, which has its own field and a setter of its own.
  void SetHidden(bool Value) { FHidden = Value; }
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  TNxPropertyItems* OwnerItems() const { return FOwnerItems; }
  // Bits of the one-byte FState, so a further flag must be a free power of two no higher than
  // 0x80.
  enum { isHot = 8, isLoadingMapped = 0x40 };
  Byte State() const { return FState; }
  bool Hot() const { return FState & isHot; }
  // Changes the hot bit and leaves the others as they were: 0x40 becomes 0x48 when set and 0x40
  // again when cleared. No repaint is asked for here.
  void SetHot(bool Value) { FState = Value ? (FState | isHot) : (FState & ~isHot); }
  bool Attached() const { return FAttached; }
  Integer Level() const { return FLevel; }
  const String& MapProperty() const { return FMapProperty; }
  void SetMapProperty(const String& Value);
  const String& MapXML() const { return FMapXML; }
  void SetMapXML(const String& Value) { FMapXML = Value; }
  TItemOptions Options() const { return FOptions; }
  void SetOptions(TItemOptions Value);
  Integer StreamedParentIndex() const { return FStreamedParentIndex; }
  TNxPropertyItem* ParentItem() const { return FParentItem; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value) { FShowHint = Value; }
  bool ShowPreview() const { return FShowPreview; }
  void SetShowPreview(bool Value);
  bool ShowSuffix() const { return FShowSuffix; }
  void SetShowSuffix(bool Value);
  TNxComboBox* SuffixEditor() const { return FSuffixEditor; }
  TStrings* Suffixes() const { return FSuffixes.get(); }
  // Copies the strings into the item's own list, so the caller keeps ownership of Value and later
  // edits to it do not reach the item.
  void SetSuffixes(TStrings* Value) { FSuffixes->Assign(Value); }
  TSuffixStyle SuffixStyle() const { return FSuffixStyle; }
  void SetSuffixStyle(TSuffixStyle Value) { FSuffixStyle = Value; }
  const String& SuffixValue() const { return FSuffixValue; }
  void SetSuffixValue(const String& Value);
  const String& TagString() const { return FTagString; }
  void SetTagString(const String& Value) { FTagString = Value; }
  TFont* ValueFont() const { return FValueFont.get(); }
  void SetValueFont(TFont* Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  Integer AbsoluteIndex() const;
  Integer SortedIndex() const;
  Integer NodeIndex() const;
  // Joins value and suffix with nothing between them: "12" and "px" give "12px". A wanted space
  // must be part of the suffix itself.
  String FullText() { return ReadValue() + FSuffixValue; }
  String Value() { return ReadValue(); }
  // Goes through the virtual WriteValue, which by default passes the text to SetAsString, so a
  // kind that parses text can hook in at either level.
  void SetValue(const String& V) { WriteValue(V); }

  // Neutral answers for a kind without that type of value: false, 0 or an empty string. A caller
  // cannot tell them from a real value that happens to be the same.
  virtual bool GetAsBoolean() { return false; }
  virtual TDateTime GetAsDateTime() { return 0; }
  virtual double GetAsFloat() { return 0; }
  virtual Integer GetAsInteger() { return 0; }
  virtual String GetAsString() { return String(); }
  virtual TDisplayClass DisplayClass() const;
  // A null factory goes with a kind that has no in-place editor. CanEdit is a separate answer and
  // is false by default, so an editable kind has to override both.
  virtual TEditorClass EditorClass() const { return nullptr; }
  virtual String ReadValue() { return GetAsString(); }
  virtual bool CanShowPreview() const { return false; }
  // The base setters drop the argument and just call Changed. An override has to store the value
  // itself, and must still call Changed or the base if the change is to be reported.
  virtual void SetAsBoolean(bool) { Changed(); }
  virtual void SetAsDateTime(TDateTime) { Changed(); }
  virtual void SetAsFloat(double) { Changed(); }
  virtual void SetAsInteger(Integer) { Changed(); }
  virtual void SetAsString(const String&) { Changed(); }
  virtual void WriteValue(const String& V) { SetAsString(V); }
  virtual bool CanEdit() const { return false; }
  virtual void PrepareEditor();
  virtual void PrepareSuffixEditor();
  virtual void HideEditor();
  virtual void HideSuffixEditor();

  // Kind is one of the ick constants. Index defaults to -1 for changes that have no position to
  // pass on.
  void NotifyChange(int Kind, Integer Index = -1);
  void Changed();
  // Levels 0 and 1 both start at the left edge, and each deeper level adds 14 pixels: level 2
  // gives 14 and level 3 gives 28.
  Integer Indent() const { return FLevel <= 1 ? 0 : (FLevel - 1) * 14; }
  TNxCustomInspector* Inspector() const;
  Integer RowTop() const;
  TRect ItemRect(int Part) const;
  bool AllParentsExpanded() const;
  void LoadFromAssociate();
  void SaveToAssociate();

  void Assign(TPersistent* Source) override;
  // True tells VCL streaming that another component files this item, which is why
  // GetParentComponent, SetParentComponent and GetChildren are overridden along with it.
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  // Streaming calls this to collect the components to write inside this one, so the order in which
  // Proc is called becomes the order in the stream.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void Loaded() override;

protected:
  friend class TNxPropertyItems;
  // What a kind finishes once the whole object exists: its AfterConstruction runs it for an item
  // made through its class; joining a list runs it for one made with plain new.
  virtual void FinishConstruction() {}
  void DefineProperties(TFiler& Filer) override;
  // The editor was made: kinds hook its events here.
  virtual void EditorCreated(TWinControl*) {}

private:
  void FontChanged(TObject* Sender);
  void ValueFontChanged(TObject* Sender);
  // The component and the property name a map path leads to, or null.
  TObject* ResolveMap(String& PropName) const;
  bool FontStored() const;
  bool ValueFontStored() const;

  String FCaption;
  TColor FColor = clWindow;
  Integer FChildCount = 0;
  String FDefaultValue;
  // Owned here, so a pointer got from Display must not be deleted and is dead once the item is
  // gone.
  std::unique_ptr<TNxItemDisplay> FDisplay;
  TWinControl* FEditor = nullptr;
  // Kept beside FEditor because a null pointer alone cannot tell an editor not made yet from a
  // kind that has none.
  bool FEditorMade = false;
  String FEmptyValue;
  bool FEnabled = true;
  bool FExpanded = true;
  bool FExpandLock = false;
  std::unique_ptr<TFont> FFont;
  Integer FHelpContext = 0;
  bool FHidden = false;
  String FHint;
  // -1 is the usual VCL index for no image, since 0 is the first image of a list.
  Integer FImageIndex = -1;
  TNxPropertyItems* FOwnerItems = nullptr;
  Byte FState = 0;
  bool FAttached = false;
  Integer FLevel = 0;
  String FMapProperty;
  String FMapXML;
  TItemOptions FOptions;
  Integer FStreamedParentIndex = 0;
  TNxPropertyItem* FParentItem = nullptr;
  bool FReadOnly = false, FShowHint = false, FShowPreview = false, FShowSuffix = false;
  TNxComboBox* FSuffixEditor = nullptr;
  std::unique_ptr<TStringList> FSuffixes;
  TSuffixStyle FSuffixStyle = ssDropDown;
  String FSuffixValue;
  String FTagString;
  std::unique_ptr<TFont> FValueFont;
  bool FVisible = true;
};

using TItemChangeEvent = Event<void(TObject* Sender, TNxPropertyItem* Item, int Kind, Integer Index)>;

// Keeps one tree in several flat orders. The vectors hold plain pointers, so erasing an entry
// frees no item, and an item being destroyed must first leave the lists or they keep a dangling
// pointer.
class TNxPropertyItems : public TComponent {
  VC_DECLARE_CLASS(TNxPropertyItems, TComponent)
public:
  explicit TNxPropertyItems(TComponent* AOwner);
  ~TNxPropertyItems() override;

  Integer Count() const { return static_cast<Integer>(FAbsoluteList.size()); }
  TNxPropertyItem* Items(Integer Index) const;
  Integer ViewCount() const { return static_cast<Integer>(FViewList->size()); }
  TNxPropertyItem* ViewItems(Integer Index) const;
  Integer SortedCount() const { return static_cast<Integer>(FSortedList.size()); }
  TNxPropertyItem* SortedItems(Integer Index) const;
  // This and the next two return the live vectors, not copies. Adding or removing items inside a
  // loop over them can invalidate its iterators.
  const std::vector<TNxPropertyItem*>& AbsoluteList() const { return FAbsoluteList; }
  const std::vector<TNxPropertyItem*>& ViewList() const { return *FViewList; }
  const std::vector<TNxPropertyItem*>& SortedList() const { return FSortedList; }
  TComponent* Inspector() const { return FInspector; }

  // Takes the list because the same item can have a different number of descendants in each. As a
  // subtree is contiguous, an item at index 4 with 3 descendants fills indexes 4 to 7.
  static Integer DescendantCount(const std::vector<TNxPropertyItem*>& List, TNxPropertyItem* Item);
  void AddItem(TNxPropertyItem* Parent, TNxPropertyItem* Item);
  void RemoveItem(TNxPropertyItem* Item);
  void DeleteDescendants(TNxPropertyItem* Item);
  void ApplyExpanded(TNxPropertyItem* Item);
  void ApplyVisible(TNxPropertyItem* Item);
  void SortByCaption(TNxPropertyItem* Item);
  void SetArrange(TItemsArrange Value);
  void Clear();
  // Takes the arguments of NotifyChange plus the item. The OnItemChange event has the same shape
  // with the sender in front.
  void ItemChange(TNxPropertyItem* Item, int Kind, Integer Index);

  const TNotifyEvent& OnListChange() const { return FOnListChange; }
  void SetOnListChange(const TNotifyEvent& Value) { FOnListChange = Value; }
  const TItemChangeEvent& OnItemChange() const { return FOnItemChange; }
  void SetOnItemChange(const TItemChangeEvent& Value) { FOnItemChange = Value; }

private:
  std::vector<TNxPropertyItem*> FAbsoluteList;
  // A pointer, unlike the other two lists, and without an initializer. ViewCount and ViewList
  // dereference it unchecked, so the constructor must set it before either is called.
  std::vector<TNxPropertyItem*>* FViewList;
  TComponent* FInspector;
  std::vector<TNxPropertyItem*> FSortedList;
  TNotifyEvent FOnListChange;
  TItemChangeEvent FOnItemChange;
};

void InitializeNxPropertyItems();
