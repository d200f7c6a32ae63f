// The image combo box: a combo box with a fixed list of items, each pairing an edit value with a
// description and an image. The closed editor shows the image and description of the item holding
// the edit value; the drop-down lists every item with its image, in several text lines if asked.
#pragma once

#include "cxDropDownEdit.h"

class TChangeLink;
class TcxCustomImageComboBox;
class TcxCustomImageComboBoxProperties;

// Scoped: the list view's icon arrangement has an iaLeft of its own.
enum class TcxImageAlign { iaLeft, iaRight };
VC_ENUM_NAMES(TcxImageAlign, "iaLeft", "iaRight")

extern const TResStringRec cxSImageComboBoxDescription;

// One row of the list. The defaults give a fresh item an empty description, no picture, tag 0 and
// a null value.
class TcxImageComboBoxItem : public TCollectionItem {
  VC_DECLARE_CLASS(TcxImageComboBoxItem, TCollectionItem)
public:
  explicit TcxImageComboBoxItem(TCollection* Collection);
  void Assign(TPersistent* Source) override;
  const String& Description() const { return FDescription; }
  void SetDescription(const String& Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  Integer Tag() const { return FTag; }
  // Only the field is written, so a new tag sends no change notice through the collection.
  void SetTag(Integer Value) { FTag = Value; }
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& Value);

protected:
  void DefineProperties(TFiler& Filer) override;

private:
  String FDescription;
  // By VCL convention -1 stands for no image; 0 would already name the first picture of a list.
  Integer FImageIndex = -1;
  Integer FTag = 0;
  Variant FValue = Null();
};

class TcxImageComboBoxItems : public TOwnedCollection {
  VC_DECLARE_CLASS(TcxImageComboBoxItems, TOwnedCollection)
public:
  explicit TcxImageComboBoxItems(TPersistent* AOwner);
  // The cast is unchecked: it relies on the collection creating items of class
  // TcxImageComboBoxItem or a descendant.
  TcxImageComboBoxItem* Add() { return static_cast<TcxImageComboBoxItem*>(TCollection::Add()); }
  TcxImageComboBoxItem* Items(Integer Index) const {
    return static_cast<TcxImageComboBoxItem*>(TCollection::Items(Index));
  }

protected:
  // TCollection calls this with the changed item, or with nil when the change concerns the
  // collection as a whole, so Item must be tested before use.
  void Update(TCollectionItem* Item) override;
};

// Holds the settings that the editor, its list and its drawing code share. It owns the items but
// only points at the two image lists, which belong to other components and can be destroyed first.
// Setters for plain values go through SetAndChange; those for the image lists and the items have
// bodies of their own.
class TcxCustomImageComboBoxProperties : public TcxCustomComboBoxProperties {
  VC_DECLARE_CLASS(TcxCustomImageComboBoxProperties, TcxCustomComboBoxProperties)
public:
  TClass EditClass() override;
  explicit TcxCustomImageComboBoxProperties(TPersistent* AOwner);
  // Defined out of line because TChangeLink is only forward declared in this header, and
  // unique_ptr needs the complete type where it deletes the object.
  ~TcxCustomImageComboBoxProperties() override;
  void Assign(TPersistent* Source) override;

  const String& DefaultDescription() const { return FDefaultDescription; }
  void SetDefaultDescription(const String& Value) { SetAndChange(FDefaultDescription, Value); }
  Integer DefaultImageIndex() const { return FDefaultImageIndex; }
  void SetDefaultImageIndex(Integer Value) { SetAndChange(FDefaultImageIndex, Value); }
  TcxImageAlign ImageAlign() const { return FImageAlign; }
  void SetImageAlign(TcxImageAlign Value) { SetAndChange(FImageAlign, Value); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TcxImageComboBoxItems* ComboItems() const { return FItems.get(); }
  void SetComboItems(TcxImageComboBoxItems* Value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);
  bool MultiLineText() const { return FMultiLineText; }
  void SetMultiLineText(bool Value) { SetAndChange(FMultiLineText, Value); }
  bool ShowDescriptions() const { return FShowDescriptions; }
  void SetShowDescriptions(bool Value) { SetAndChange(FShowDescriptions, Value); }

  // The item holding the value, or the one with the description (ignoring case; only while
  // descriptions show); nil for none.
  TcxImageComboBoxItem* ItemByValue(const Variant& AValue) const;
  TcxImageComboBoxItem* ItemByDescription(const String& AText) const;
  // Text and image index come back through the reference parameters. Being virtual, it lets a
  // descendant change what an item shows.
  virtual void ItemDisplay(TcxImageComboBoxItem* AItem, String& AText, bool AForceDescription, Integer& AImageIndex);
  // The images the drop-down uses: the large ones when set.
  TCustomImageList* ListImages() const { return FLargeImages ? FLargeImages : FImages; }

  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AFocused) override;
  String DisplayTextOfValue(const Variant& AEditValue, bool AFullText) override;
  bool DisplayValuesEqual(const Variant& V1, const Variant& V2) override;
  // Accepts every value, null included, so a value that no item holds is not refused at this
  // point.
  bool IsValidEditValue(const Variant&, bool) override { return true; }
  bool IsLookupText(const String& AText) override;
  bool IsValueFormattedFor(bool) override { return false; }
  Byte DisplayFormatOptions() override { return 0; }
  bool InnerEditSignalsChange() override { return false; }
  Integer SupportedOperations() override;
  TClass LookupDataClass() override;
  TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace, bool AFlag = false) override;
  TcxCustomEditViewInfo* CreateViewInfo() override;
  void ComponentFreed(TComponent* AComponent) override;

private:
  // Has the signature of a notify event. A change inside an image list, such as a replaced
  // picture, leaves the pointer held here the same, so Changed() is what tells the editors about
  // it.
  void ImagesChanged(TObject*) { Changed(); }
  void Freed(TComponent* AComponent) { ComponentFreed(AComponent); }
  String FDefaultDescription;
  Integer FDefaultImageIndex = -1;
  TcxImageAlign FImageAlign = TcxImageAlign::iaLeft;
  // Not owned. The pointer must not outlive the image list, or the next paint would follow a
  // dangling pointer.
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImagesLink;
  std::unique_ptr<TcxImageComboBoxItems> FItems;
  TCustomImageList* FLargeImages = nullptr;
  std::unique_ptr<TChangeLink> FLargeImagesLink;
  bool FMultiLineText = false;
  bool FShowDescriptions = true;
  // Declared last and therefore destroyed before the links and items above it, since C++ destroys
  // members in reverse order.
  std::unique_ptr<TcxFreeNotificator> FWatch;
};

// Adds no behaviour of its own; it is the concrete class that TcxImageComboBox creates for itself.
class TcxImageComboBoxProperties : public TcxCustomImageComboBoxProperties {
  VC_DECLARE_CLASS(TcxImageComboBoxProperties, TcxCustomImageComboBoxProperties)
public:
  using TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties;
};

// The drop-down list, whose rows can differ in height. The height of a wrapped description depends
// on the width available, so MeasureWidth has to be set before measuring when the width wanted is
// not the list's current one.
class TcxImageComboBoxListBox : public TcxComboBoxListBox {
  VC_DECLARE_CLASS(TcxImageComboBoxListBox, TcxComboBoxListBox)
public:
  using TcxComboBoxListBox::TcxComboBoxListBox;
  TcxCustomImageComboBoxProperties* ImageProperties() const;
  virtual Integer PreferredWidth();
  Integer ItemHeightAt(Integer AIndex) override;
  Integer ItemWidthOf(Integer AIndex) override;
  bool DrawItemByOwner(Integer AIndex, const TRect& R, TOwnerDrawState AState) override;
  void ListPrepared() override;
  // The width the rows are measured at (0: the list's own client width).
  Integer MeasureWidth = 0;

protected:
  // Hands the owner-draw measuring request to ItemHeightAt, so the height reserved for a row and
  // the one other code asks for come from the same calculation.
  void MeasureItem(Integer Index, Integer& Height) override { Height = ItemHeightAt(Index); }
};

class TcxImageComboBoxLookupData : public TcxComboBoxLookupData {
  VC_DECLARE_CLASS(TcxImageComboBoxLookupData, TcxComboBoxLookupData)
public:
  using TcxComboBoxLookupData::TcxComboBoxLookupData;
  // Must name the same class that CreateList instantiates; a descendant with another list has to
  // override both.
  TClass ListClass() override { return TcxImageComboBoxListBox::StaticClass(); }
  TcxCustomEditListBox* CreateList(TComponent* AOwner) override { return new TcxImageComboBoxListBox(AOwner); }
  Integer LookupItemCount() override;
  String LookupItemText(Integer AIndex) override;
  void SyncWithEditText() override;
  void PrepareList(TWinControl* AParent) override;
};

// Holds the layout results that drawing needs, apart from the properties. Translate and AssignFrom
// are overridden beside the fields, so a field added here that holds a position or must survive
// copying has to be handled there too.
class TcxImageComboBoxViewInfo : public TcxCustomTextEditViewInfo {
public:
  TcxImageComboBoxViewInfo() = default;
  void DrawContent(TcxCanvas* ACanvas) override;
  void Translate(Integer DX, Integer DY) override;
  void AssignFrom(TcxContainerViewInfo* AOther) override;
  TcxImageAlign ImageAlign = TcxImageAlign::iaLeft;
  TCustomImageList* Images = nullptr;
  Integer ImageIndex = -1;
  TRect ImageRect{0, 0, 0, 0};
  bool ShowDescriptions = true;
};

class TcxImageComboBoxViewData : public TcxCustomDropDownEditViewData {
public:
  using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButtonCode AButton,
                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void DisplayValueIntoViewInfo(TcxCanvas* ACanvas, const Variant& AValue, TcxCustomEditViewInfo* AViewInfo) override;
  String EditValueToText(const Variant& AValue) override;
  void EditValueToDrawValue(const Variant& Value, TcxCustomTextEditViewInfo* AViewInfo) override;
  void InternalEditSize(TcxCanvas* ACanvas, TSize& ABorderSize, TcxCustomEditViewInfo* AViewInfo,
                        TSize& AMinContentSize, const TcxEditSizeParams& AParams) override;
  bool PaintsAsComboBox() override { return false; }
  // Unchecked cast: this view data may be created only for properties that descend from
  // TcxCustomImageComboBoxProperties.
  TcxCustomImageComboBoxProperties* ImageProperties() const {
    return static_cast<TcxCustomImageComboBoxProperties*>(Properties());
  }
};

class TcxCustomImageComboBox : public TcxCustomComboBox {
  VC_DECLARE_CLASS(TcxCustomImageComboBox, TcxCustomComboBox)
public:
  using TcxCustomComboBox::TcxCustomComboBox;
  // The cast in ActiveProperties() relies on this choice of class, so an override must return a
  // descendant of TcxCustomImageComboBoxProperties.
  TcxCustomEditProperties* CreateProperties() override { return new TcxCustomImageComboBoxProperties(this); }
  TcxCustomTextEditLookupData* CreateLookupData() override { return new TcxImageComboBoxLookupData(this); }
  TcxCustomImageComboBoxProperties* ActiveProperties() {
    return static_cast<TcxCustomImageComboBoxProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxImageComboBoxViewInfo* ViewInfo() const {
    return static_cast<TcxImageComboBoxViewInfo*>(TcxCustomEdit::ViewInfo());
  }

  // The cast to unsigned char matters where char is signed: a byte of 0xE9 would be -23 and fail
  // the test, but as 233 it passes. Backspace (8), Tab (9) and Enter (13) are below 32 and are
  // refused.
  bool CanInsertChar(char Ch) override { return static_cast<unsigned char>(Ch) >= 32; }
  TObject* SelectedItemObject() override { return nullptr; }
  TSize PopupContentSize() override;
  Variant EditValueFromDisplay() override;
  Variant LookupKeyToEditValue(const Variant& AKey) override;
  void DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) override;
  void SynchronizeDisplayValue() override;
  void RefreshDisplayedText() override;
};

class TcxImageComboBox : public TcxCustomImageComboBox {
  VC_DECLARE_CLASS(TcxImageComboBox, TcxCustomImageComboBox)
public:
  using TcxCustomImageComboBox::TcxCustomImageComboBox;
  TcxCustomEditProperties* CreateProperties() override { return new TcxImageComboBoxProperties(this); }
  TcxImageComboBoxProperties* Properties() {
    return static_cast<TcxImageComboBoxProperties*>(TcxCustomEdit::Properties());
  }
  // Copies the settings into the control's own properties object; the caller keeps Value.
  void SetProperties(TcxImageComboBoxProperties* Value) { Properties()->Assign(Value); }
};

class TcxFilterImageComboBoxHelper : public TcxFilterComboBoxHelper {
  VC_DECLARE_CLASS(TcxFilterImageComboBoxHelper, TcxFilterComboBoxHelper)
public:
  TClass FilterEditClass() override;
  void FilterOperators(TcxCustomEditProperties* AProperties, TcxValueTypeClass AValueTypeClass,
                       TcxFilterOperators& Operators, bool AExtended) override;
  void InitializeFilterProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASourceProperties,
                                  bool AKeepButtons) override;
};

void InitializecxImageComboBox();
void FinalizecxImageComboBox();
