/*
 * Implements a drop-down editor that shows an edit value as a picture and a description, both
 * taken from a list of items. The properties object owns the items and tracks two image lists; it
 * finds the item for a value, falling back to a default text and image. While editing, the lookup
 * data holds the current row index: it is set from the edit value by SyncWithEditText and turned
 * back into a value by LookupKeyToEditValue. For painting, the view data resolves the item and
 * computes the rectangles, and the view info draws from those stored results. The list box
 * measures and draws the same items as rows, using widths that the editor sets before the popup is
 * sized.
 */
#include "cxImageComboBox.h"

#include "ImgList.h"
#include "Streaming.h"
#include "cxEditUtils.h"
#include "cxExtEditUtils.h"
#include "cxGraphics.h"
#include "cxVariants.h"

#include <algorithm>

// Wraps a getter that is not const so it can serve where a const object is passed in. The
// expansion names T, so the block using it must first declare that alias.
#define VC_READ(fn) [](const T& o) { return const_cast<T&>(o).fn(); }

const TResStringRec cxSImageComboBoxDescription{
    "scxSEditRepositoryImageComboBoxItem",
    "ImageComboBox|Represents an editor displaying the list of images and text strings within the dropdown window"};

// ---------------------------------------------------------------------------------------------
// Items

VC_IMPLEMENT_CLASS(TcxImageComboBoxItem) {
  using T = TcxImageComboBoxItem;
  c.Property("Description", &T::Description, &T::SetDescription);
  c.Property("ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1);
  c.Property("Tag", &T::Tag, &T::SetTag).Default(0);
}

// The image index is written straight to the field, so it raises no change notice of its own. With
// three images, the first three items get 0, 1 and 2; a fourth makes the count exceed the images
// and keeps its initial index.
TcxImageComboBoxItem::TcxImageComboBoxItem(TCollection* Collection) : TCollectionItem(Collection) {
  // A new item takes its own index as its image while the images cover every item.
  auto* properties = Collection ? dynamic_cast<TcxCustomImageComboBoxProperties*>(Collection->Owner()) : nullptr;
  if (properties && properties->Images() && properties->Images()->Count() >= Collection->Count()) FImageIndex = Index();
}

// The setters skip equal values, so copying an identical item raises no change from them. Tag goes
// directly to the field and never reports a change. A source of another class is left to the base
// method.
void TcxImageComboBoxItem::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxImageComboBoxItem*>(Source);
  if (!s) return TCollectionItem::Assign(Source);
  SetDescription(s->Description());
  SetImageIndex(s->ImageIndex());
  FTag = s->Tag();
  SetValue(s->Value());
}

void TcxImageComboBoxItem::SetDescription(const String& Value) {
  if (Value == FDescription) return;
  FDescription = Value;
  Changed(true);
}

void TcxImageComboBoxItem::SetImageIndex(Integer Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Changed(true);
}

// The comparison includes the variant's type, so replacing a number with its text form still
// counts as a change. ItemByValue uses the looser comparison that looks at the value alone.
void TcxImageComboBoxItem::SetValue(const Variant& Value) {
  if (SameVariantTypeAndValue(Value, FValue)) return;
  FValue = Value;
  Changed(true);
}

// A Null value is not written; other values by their type.
void TcxImageComboBoxItem::DefineProperties(TFiler& Filer) {
  TCollectionItem::DefineProperties(Filer);
  // The writer captures this copy, not the item, so what is written is the value as it was when
  // the property was defined. Reading goes through SetValue and so reports the change.
  const Variant v = FValue;
  Filer.DefineProperty(
      "Value", [this](TReader& R) { SetValue(ReadStreamedVariant(R)); }, [v](TWriter& W) { WriteStreamedVariant(W, v); },
      !VarIsNull(v));
}

VC_IMPLEMENT_CLASS(TcxImageComboBoxItems) {}

TcxImageComboBoxItems::TcxImageComboBoxItems(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TcxImageComboBoxItem::StaticClass()) {}

// Item setters end up here through the collection's Changed, which makes the properties announce
// the change in turn. An owner of another class is simply not notified.
void TcxImageComboBoxItems::Update(TCollectionItem*) {
  if (auto* p = dynamic_cast<TcxCustomImageComboBoxProperties*>(Owner())) p->Changed();
}

// ---------------------------------------------------------------------------------------------
// Properties

VC_IMPLEMENT_CLASS(TcxCustomImageComboBoxProperties) {}

VC_IMPLEMENT_CLASS(TcxImageComboBoxProperties) {
  using T = TcxImageComboBoxProperties;
  // The combo box's own names (its text list aside: Items is the image items here), then this editor's.
  c.Property("Alignment", VC_READ(Alignment), &T::SetAlignment);
  // The setter copies into the existing AssignedValues object and does not replace it.
  c.Property("AssignedValues", &T::AssignedTextValues,
             [](T& p, TcxTextEditPropertiesValues* v) { p.AssignedValues()->Assign(v); });
  c.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  c.Property("BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  c.Property("ButtonGlyph", VC_READ(ButtonGlyph), &T::SetButtonGlyph);
  c.Property("CaseInsensitive", &T::CaseInsensitive, &T::SetCaseInsensitive).Default(true);
  c.Property("CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  c.Property("ClearKey", &T::ClearKey, &T::SetClearKey).Default(0);
  c.Property("DropDownAutoWidth", &T::DropDownAutoWidth, &T::SetDropDownAutoWidth).Default(true);
  // This default has to agree with the style set in the TcxCustomImageComboBoxProperties
  // constructor. A value equal to its declared default is left out when streaming, so a mismatch
  // would load back as a different style.
  c.Property("DropDownListStyle", &T::DropDownListStyle, &T::SetDropDownListStyle).Default(lsFixedList);
  c.Property("DropDownRows", &T::DropDownRows, &T::SetDropDownRows).Default(8);
  c.Property("DropDownSizeable", &T::DropDownSizeable, &T::SetDropDownSizeable).Default(false);
  c.Property("DropDownWidth", &T::DropDownWidth, &T::SetDropDownWidth).Default(0);
  c.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  c.Property("IgnoreMaskBlank", &T::IgnoreMaskBlank, &T::SetIgnoreMaskBlank).Default(false);
  c.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  c.Property("ImeName", &T::ImeName, &T::SetImeName);
  c.Property("ImmediateDropDown", &T::ImmediateDropDown, &T::SetImmediateDropDown).Default(true);
  c.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  c.Property("ImmediateUpdateText", &T::ImmediateUpdateText, &T::SetImmediateUpdateText).Default(false);
  c.Property("IncrementalSearch", &T::IncrementalSearch, &T::SetIncrementalSearch).Default(true);
  c.Property("ItemHeight", &T::ItemHeight, &T::SetItemHeight).Default(0);
  c.Property("MaskKind", &T::MaskKind, &T::SetMaskKind).Default(emkStandard);
  c.Property("EditMask", VC_READ(EditMask), &T::SetEditMask);
  // Stored depends on the assigned flag, not on a fixed default, so a length that was set
  // explicitly is kept whatever its value. ReadOnly below follows the same rule.
  c.Property("MaxLength", VC_READ(MaxLength), &T::SetMaxLength).Stored([](const T& p) {
    return p.AssignedTextValues()->MaxLength();
  });
  c.Property("OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  c.Property("PopupAlignment", &T::PopupAlignment, &T::SetPopupAlignment).Default(taLeftJustify);
  c.Property("PostPopupValueOnTab", &T::PostPopupValueOnTab, &T::SetPostPopupValueOnTab).Default(false);
  c.Property("ReadOnly", VC_READ(ReadOnly), &T::SetReadOnly)
      .Stored([](const T& p) { return p.AssignedValues()->ReadOnly(); });
  c.Property("Revertable", &T::Revertable, &T::SetRevertable).Default(false);
  c.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing);
  c.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  c.Property("DefaultDescription", &T::DefaultDescription, &T::SetDefaultDescription);
  c.Property("DefaultImageIndex", &T::DefaultImageIndex, &T::SetDefaultImageIndex).Default(-1);
  c.Property("ImageAlign", &T::ImageAlign, &T::SetImageAlign).Default(TcxImageAlign::iaLeft);
  c.Property("Images", &T::Images, &T::SetImages);
  c.Property("Items", &T::ComboItems, &T::SetComboItems);
  c.Property("LargeImages", &T::LargeImages, &T::SetLargeImages);
  c.Property("MultiLineText", &T::MultiLineText, &T::SetMultiLineText).Default(false);
  c.Property("ShowDescriptions", &T::ShowDescriptions, &T::SetShowDescriptions).Default(true);
  // Each event passes the same member name for reading and for writing.
  c.Property("OnChange", &T::OnChange, &T::OnChange);
  c.Property("OnCloseUp", &T::OnCloseUp, &T::OnCloseUp);
  c.Property("OnDrawItem", &T::OnDrawItem, &T::OnDrawItem);
  c.Property("OnEditValueChanged", &T::OnEditValueChanged, &T::OnEditValueChanged);
  c.Property("OnInitPopup", &T::OnInitPopup, &T::OnInitPopup);
  c.Property("OnMeasureItem", &T::OnMeasureItem, &T::OnMeasureItem);
  c.Property("OnNewLookupDisplayText", &T::OnNewLookupDisplayText, &T::OnNewLookupDisplayText);
  c.Property("OnPopup", &T::OnPopup, &T::OnPopup);
  c.Property("OnValidate", &T::OnValidate, &T::OnValidate);
}

TcxCustomImageComboBoxProperties::TcxCustomImageComboBoxProperties(TPersistent* AOwner)
    : TcxCustomComboBoxProperties(AOwner),
      FImagesLink(std::make_unique<TChangeLink>()),
      FItems(std::make_unique<TcxImageComboBoxItems>(this)),
      FLargeImagesLink(std::make_unique<TChangeLink>()),
      FWatch(std::make_unique<TcxFreeNotificator>(nullptr)) {
  // Both links report to one handler, so a change inside either list is treated alike.
  FImagesLink->SetOnChange(TNotifyEvent(this, &TcxCustomImageComboBoxProperties::ImagesChanged));
  FLargeImagesLink->SetOnChange(TNotifyEvent(this, &TcxCustomImageComboBoxProperties::ImagesChanged));
  // One notificator watches both image lists; the handler therefore has to work out which list
  // went away.
  FWatch->SetOnFreeNotification(TcxFreeNotificationEvent(this, &TcxCustomImageComboBoxProperties::Freed));
  SetDropDownListStyle(lsFixedList);
}

// Detaches both lists while the links and the notificator still exist, since members are destroyed
// only after this body. Otherwise the lists could keep references to freed links.
TcxCustomImageComboBoxProperties::~TcxCustomImageComboBoxProperties() {
  AssignImageListLinked(nullptr, FImages, FImagesLink.get(), FWatch.get());
  AssignImageListLinked(nullptr, FLargeImages, FLargeImagesLink.get(), FWatch.get());
}

// The field, its change link and the shared notificator are handed over together so they stay
// matched. Detaching uses the same path with null, so do not assign FImages directly.
void TcxCustomImageComboBoxProperties::SetImages(TCustomImageList* Value) {
  AssignImageListLinked(Value, FImages, FImagesLink.get(), FWatch.get());
}

void TcxCustomImageComboBoxProperties::SetLargeImages(TCustomImageList* Value) {
  AssignImageListLinked(Value, FLargeImages, FLargeImagesLink.get(), FWatch.get());
}

// Copies the items into the owned collection; the caller's collection is not adopted.
void TcxCustomImageComboBoxProperties::SetComboItems(TcxImageComboBoxItems* Value) {
  FItems->Assign(Value);
  Changed();
}

// Two separate tests, because the same list may serve as both the normal and the large images, and
// then both references must be cleared.
void TcxCustomImageComboBoxProperties::ComponentFreed(TComponent* AComponent) {
  TcxCustomComboBoxProperties::ComponentFreed(AComponent);
  if (AComponent == FImages) SetImages(nullptr);
  if (AComponent == FLargeImages) SetLargeImages(nullptr);
}

void TcxCustomImageComboBoxProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomImageComboBoxProperties*>(Source);
  if (!s) return TcxCustomComboBoxProperties::Assign(Source);
  // The update bracket groups the many setter calls, and EndUpdate sits in the cleanup step so
  // that a failing assignment does not leave the properties locked.
  BeginUpdate();
  Finally([&] {
    TcxCustomComboBoxProperties::Assign(Source);
    SetDefaultDescription(s->DefaultDescription());
    SetDefaultImageIndex(s->DefaultImageIndex());
    SetImageAlign(s->ImageAlign());
    // Copying the items after the images is harmless to their indexes: a newly created item may
    // first take its own position as image, but its Assign then sets the source's index.
    SetImages(s->Images());
    FItems->Assign(s->ComboItems());
    SetLargeImages(s->LargeImages());
    SetMultiLineText(s->MultiLineText());
    SetShowDescriptions(s->ShowDescriptions());
  }, [this] { EndUpdate(); });
}

// Scans in list order, so with duplicate values the first item wins and later ones cannot be found
// this way. Returns null when nothing matches, which callers pass on to ItemDisplay as "use the
// defaults".
TcxImageComboBoxItem* TcxCustomImageComboBoxProperties::ItemByValue(const Variant& AValue) const {
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (SameVariantValue(FItems->Items(i)->Value(), AValue)) return FItems->Items(i);
  return nullptr;
}

// With descriptions hidden there is no text to match, so the result is null even if an item has
// this description. The match ignores case and the first hit wins.
TcxImageComboBoxItem* TcxCustomImageComboBoxProperties::ItemByDescription(const String& AText) const {
  if (!FShowDescriptions) return nullptr;
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (SameText(FItems->Items(i)->Description(), AText)) return FItems->Items(i);
  return nullptr;
}

// The one place that decides what a value looks like. A null item gives the default description
// and default image. When descriptions are hidden the text is empty unless AForceDescription is
// set; the image index is returned in either case.
void TcxCustomImageComboBoxProperties::ItemDisplay(TcxImageComboBoxItem* AItem, String& AText, bool AForceDescription,
                                                   Integer& AImageIndex) {
  AText = AForceDescription || FShowDescriptions ? (AItem ? AItem->Description() : FDefaultDescription) : String();
  AImageIndex = AItem ? AItem->ImageIndex() : FDefaultImageIndex;
}

// Forces the description, so the display value carries the text even when the editor shows only
// pictures. The view data passes false instead and gets empty text in that case.
void TcxCustomImageComboBoxProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool) {
  String text;
  Integer image;
  ItemDisplay(ItemByValue(AEditValue), text, true, image);
  DisplayValue = Variant(text);
}

String TcxCustomImageComboBoxProperties::DisplayTextOfValue(const Variant& AEditValue, bool) {
  Variant display;
  PrepareDisplayValue(AEditValue, display, false);
  return display.AsString();
}

// Compares what the user would see, not the values. Two values without an item both show the
// defaults and so count as equal. Image indexes matter only while an image list is assigned;
// without one, two items with the same description are equal whatever their indexes.
bool TcxCustomImageComboBoxProperties::DisplayValuesEqual(const Variant& V1, const Variant& V2) {
  String t1, t2;
  Integer i1, i2;
  ItemDisplay(ItemByValue(V1), t1, true, i1);
  ItemDisplay(ItemByValue(V2), t2, true, i2);
  return t1 == t2 && (!FImages || i1 == i2);
}

// Exact, case-sensitive comparison, unlike ItemByDescription, and independent of ShowDescriptions.
bool TcxCustomImageComboBoxProperties::IsLookupText(const String& AText) {
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (FItems->Items(i)->Description() == AText) return true;
  return false;
}

// Two bits depend on the current state, so the result can change as properties change. With
// buttons present and descriptions shown it is 0x31C | 0x20 | 0x40 = 0x37C; with neither it stays
// 0x31C.
Integer TcxCustomImageComboBoxProperties::SupportedOperations() {
  return 0x31C | (Buttons()->Count() > 0 ? 0x20 : 0) | (FShowDescriptions ? 0x40 : 0);
}

TClass TcxCustomImageComboBoxProperties::LookupDataClass() { return TcxImageComboBoxLookupData::StaticClass(); }

TcxCustomEditViewData* TcxCustomImageComboBoxProperties::CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                                        bool AFlag) {
  auto* data = new TcxImageComboBoxViewData(this, AStyle, AIsInplace);
  data->CreationFlag = AFlag;
  data->InitFromProperties();
  return data;
}

TcxCustomEditViewInfo* TcxCustomImageComboBoxProperties::CreateViewInfo() { return new TcxImageComboBoxViewInfo(); }

// ---------------------------------------------------------------------------------------------
// Lookup data and list

VC_IMPLEMENT_CLASS(TcxImageComboBoxLookupData) {}

namespace {
// Null when there is no editor or its active properties are of another class. Callers have to
// handle that; the list then acts as empty or falls back to the base behaviour.
TcxCustomImageComboBoxProperties* ImagePropertiesOf(TcxCustomTextEdit* AEdit) {
  return AEdit ? dynamic_cast<TcxCustomImageComboBoxProperties*>(AEdit->ActiveProperties()) : nullptr;
}
}  // namespace

Integer TcxImageComboBoxLookupData::LookupItemCount() {
  TcxCustomImageComboBoxProperties* p = ImagePropertiesOf(Edit());
  return p ? p->ComboItems()->Count() : 0;
}

// Rows and items share the same numbering, so the row index addresses the item directly. An index
// outside the list yields empty text.
String TcxImageComboBoxLookupData::LookupItemText(Integer AIndex) {
  TcxCustomImageComboBoxProperties* p = ImagePropertiesOf(Edit());
  if (!p || AIndex < 0 || AIndex >= p->ComboItems()->Count()) return String();
  return p->ComboItems()->Items(AIndex)->Description();
}

// The current item follows the edit value, not the text: two items may share a description.
void TcxImageComboBoxLookupData::SyncWithEditText() {
  // While the editor is switching modes the current row is left as it is.
  if (Edit()->IsSwitchingEditMode()) return;
  TcxCustomImageComboBoxProperties* p = ImagePropertiesOf(Edit());
  TcxImageComboBoxItem* item = p ? p->ItemByValue(Edit()->EditValue()) : nullptr;
  // Set without the key-changed report: that report would write the item's value back.
  SetCurrentKeyIndex(item ? item->Index() : -1);
}

// The base method runs first because it has to supply the list that is used below. The list then
// follows the look of the popup window that hosts it, if that window already exists.
void TcxImageComboBoxLookupData::PrepareList(TWinControl* AParent) {
  TcxComboBoxLookupData::PrepareList(AParent);
  TcxComboBoxListBox* list = ComboList();
  if (!list) return;
  if (auto* combo = dynamic_cast<TcxCustomDropDownEdit*>(Edit()))
    if (combo->PopupWindow()) list->LookAndFeel()->AttachToMaster(combo->PopupWindow()->Style()->LookAndFeel());
}

// Every row is measured anew in a new window; the combo box list's fixed rows do not apply.
void TcxImageComboBoxListBox::ListPrepared() {
  // The style is part of how the window is created, so an existing window has to be rebuilt to
  // pick it up. Without a handle nothing more is needed, as the later window starts with this
  // style.
  SetStyle(lbOwnerDrawVariable);
  if (HandleAllocated()) RecreateWnd();
}

VC_IMPLEMENT_CLASS(TcxImageComboBoxListBox) {}

TcxCustomImageComboBoxProperties* TcxImageComboBoxListBox::ImageProperties() const {
  return ImagePropertiesOf(PopupOwnerEdit());
}

// Gives the row height in pixels. Single-line rows take the larger of the text height and the
// image height, each plus 2: text of 13 and an image of 16 give max(15, 18) = 18. A negative or
// too large index also takes this path, even in multi-line mode.
Integer TcxImageComboBoxListBox::ItemHeightAt(Integer AIndex) {
  TcxCustomImageComboBoxProperties* p = ImageProperties();
  if (!p) return TcxComboBoxListBox::ItemHeightAt(AIndex);
  TCustomImageList* images = p->ListImages();
  // MeasureWidth is set by PopupContentSize, before the list has its final size. When it is 0 the
  // actual client width is used, or the control's width if no window exists yet.
  const Integer clientWidth = MeasureWidth > 0 ? MeasureWidth : (HandleAllocated() ? ClientWidth() : Width());
  // Must stay in step with DrawItemByOwner, which reserves the image width plus 4. A row 120 wide
  // with 16-pixel images leaves 120 - 2 - 20 = 98 for text; measuring wider than the drawn area
  // would cut off wrapped lines.
  const Integer textWidth = clientWidth - 2 - (images ? images->Width() + 4 : 0);
  const Integer minimum = images ? images->Height() + 2 : 0;
  Integer height;
  if (p->MultiLineText() && textWidth > 0 && AIndex >= 0 && AIndex < p->ComboItems()->Count()) {
    TRect r{0, 0, textWidth, 0};
    const String text = p->ComboItems()->Items(AIndex)->Description();
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font()->Handle());
    // Only measures: DT_CALCRECT extends the bottom of r to fit the wrapped text and draws
    // nothing. The wrapping flags match those used for drawing, so lines break at the same places.
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    // The previous font goes back before the screen DC is released, so the list's font is not left
    // selected in it.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    height = std::max(minimum, static_cast<Integer>(r.bottom - r.top) + 2);
  } else {
    height = std::max(TextHeightInFont(Font(), "Wg") + 2, minimum);
  }
  TcxCustomComboBox* combo = ComboBox();
  // The handler comes last and receives the computed height, so it has the final say. It is
  // skipped for negative indexes, which name no item.
  if (combo && AIndex >= 0 && combo->HasItemMeasurer()) combo->MeasureItem(AIndex, nullptr, height);
  return height;
}

// Wrapped rows adapt to whatever width the list has, so they ask for none.
Integer TcxImageComboBoxListBox::ItemWidthOf(Integer AIndex) {
  TcxCustomImageComboBoxProperties* p = ImageProperties();
  if (p && p->MultiLineText()) return 0;
  return TcxComboBoxListBox::ItemWidthOf(AIndex);
}

// The widest description plus 4 pixels, or plus the image width and 8 when there are images: a
// text of 90 with 16-pixel images gives 114. A scroll bar's width is added when there are more
// items than visible rows, so the bar does not cover text.
Integer TcxImageComboBoxListBox::PreferredWidth() {
  TcxCustomImageComboBoxProperties* p = ImageProperties();
  if (!p) return 0;
  TCustomImageList* images = p->ListImages();
  Integer widest = 0;
  for (Integer i = 0; i < p->ComboItems()->Count(); ++i)
    widest = std::max(widest, TextWidthInFont(Font(), p->ComboItems()->Items(i)->Description()));
  Integer width = (images ? images->Width() + 8 : 4) + widest;
  if (p->DropDownRows() < p->ComboItems()->Count()) width += GetSystemMetrics(SM_CXVSCROLL);
  return width;
}

bool TcxImageComboBoxListBox::DrawItemByOwner(Integer AIndex, const TRect& R, TOwnerDrawState AState) {
  // The base method goes first, and a true result means the row is already drawn. The code below
  // is the default drawing.
  if (TcxComboBoxListBox::DrawItemByOwner(AIndex, R, AState)) return true;
  TcxCustomImageComboBoxProperties* p = ImageProperties();
  if (!p) return false;
  TCanvas* canvas = Canvas();
  // The background is filled before the index is checked, so a row without an item is still
  // cleared and can still get its focus rectangle.
  canvas->FillRect(R);
  if (AIndex >= 0 && AIndex < p->ComboItems()->Count()) {
    TcxImageComboBoxItem* item = p->ComboItems()->Items(AIndex);
    TCustomImageList* images = p->ListImages();
    const UINT format = static_cast<UINT>(DrawTextBiDiModeFlags(
        p->MultiLineText() ? DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX : DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX));
    // The description starts 2 pixels in from the edge it is read from.
    TRect text = R;
    if (UseRightToLeftAlignment())
      text.right -= 2;
    else
      text.left += 2;
    if (images) {
      // The image column is reserved for every row as soon as there is a list, even if this item
      // has no valid image. That keeps the descriptions lined up.
      const Integer partWidth = images->Width() + 4;
      TRect part = R;
      if (p->ImageAlign() == TcxImageAlign::iaRight) {
        part.left = R.right - partWidth;
        text.right = part.left;
      } else {
        part.right = R.left + partWidth;
        text.left = part.right;
      }
      // An index outside the list just leaves the column blank. The image is centred vertically:
      // 16 pixels in a 20-pixel row start 2 pixels down.
      if (item->ImageIndex() >= 0 && item->ImageIndex() < images->Count())
        images->Draw(canvas, part.left + 1, part.top + ((part.bottom - part.top) - images->Height()) / 2,
                     item->ImageIndex(), Enabled());
    }
    SetBkMode(canvas->Handle(), TRANSPARENT);
    const String& description = item->Description();
    // The 1-pixel top offset in multi-line mode splits the 2 extra pixels that ItemHeightAt adds.
    // Single lines are centred by DT_VCENTER instead.
    RECT r{text.left, text.top + (p->MultiLineText() ? 1 : 0), text.right, text.bottom};
    DrawText(canvas->Handle(), description.c_str(), static_cast<int>(description.size()), &r, format);
  }
  if (AState.Contains(odFocused) && DrawsFocusRect()) canvas->DrawFocusRect(R);
  return true;
}

// ---------------------------------------------------------------------------------------------
// View

void TcxImageComboBoxViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                         TcxMouseButtonCode AButton, TShiftState AShift,
                                         TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // Must run first: it fills in the client and text rectangles that the rest of this method reads
  // and narrows.
  TcxCustomDropDownEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* V = static_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  TcxCustomImageComboBoxProperties* p = ImageProperties();
  // These copies let the view info paint without going back to the properties.
  V->ImageAlign = p->ImageAlign();
  V->Images = p->Images();
  V->ShowDescriptions = p->ShowDescriptions();
  // An empty rectangle means "no image"; DrawContent tests for it. It stays empty when there is no
  // list or the image does not fit.
  V->ImageRect = TRect{0, 0, 0, 0};
  if (TCustomImageList* images = p->Images()) {
    TRect area = V->ClientRect;
    InflateRect(&area, -2, 0);
    // When the image is as wide as the area or wider, no image is placed and the text area is
    // reduced to zero width.
    if (images->Width() >= area.right - area.left) {
      V->TextBounds.left = V->TextBounds.right;
    } else {
      TRect image = area;
      // Take a client area from 0 to 100 and 16-pixel images, so the area runs from 2 to 98.
      // Without descriptions the image is centred at 2 + (96 - 16) / 2 = 42. On the right it
      // starts at 82 and text ends at 80; on the left it starts at 2 and text begins at 20.
      if (!p->ShowDescriptions()) {
        image.left = area.left + ((area.right - area.left) - images->Width()) / 2;
      } else if (p->ImageAlign() == TcxImageAlign::iaRight) {
        image.left = area.right - images->Width();
        V->TextBounds.right = image.left - 2;
      } else {
        V->TextBounds.left = area.left + images->Width() + 2;
      }
      image.right = image.left + images->Width();
      // A lower image is centred vertically. One at least as high as the area keeps the area's top
      // and bottom, so the rectangle never extends beyond them.
      if (images->Height() < area.bottom - area.top) {
        image.top = area.top + ((area.bottom - area.top) - images->Height()) / 2;
        image.bottom = image.top + images->Height();
      }
      V->ImageRect = image;
    }
  }
  // Outside in-place use the client area shrinks to the text part, leaving the image out. This has
  // to come before the inset on the next line, which applies to the text only.
  if (!IsInplace) V->ClientRect = V->TextBounds;
  InflateRect(&V->TextBounds, -2, -1);
  // The text is cleared after the base calculation, and the layout is marked invalid because it
  // was made for the old text.
  if (!p->ShowDescriptions()) {
    V->DisplayedText.clear();
    V->LayoutValid = false;
  }
  if (!IsInplace) V->FullSelectionBar = false;
}

void TcxImageComboBoxViewData::DisplayValueIntoViewInfo(TcxCanvas* ACanvas, const Variant& AValue,
                                                        TcxCustomEditViewInfo* AViewInfo) {
  auto* V = static_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  String text;
  Integer image;
  // Unforced, so the text is empty when descriptions are hidden. The base method then receives
  // this text in place of the raw edit value, while the image index is stored separately.
  ImageProperties()->ItemDisplay(ImageProperties()->ItemByValue(AValue), text, false, image);
  V->ImageIndex = image;
  TcxCustomDropDownEditViewData::DisplayValueIntoViewInfo(ACanvas, Variant(text), V);
}

String TcxImageComboBoxViewData::EditValueToText(const Variant& AValue) {
  String text;
  Integer image;
  ImageProperties()->ItemDisplay(ImageProperties()->ItemByValue(AValue), text, false, image);
  return text;
}

// The value passed in is ignored. With an editor attached, the lookup's current row decides, so a
// row just selected is shown even if the edit value still matches another item. Only when that row
// index is not valid is the item looked up by edit value. Without an image combo box the defaults
// are shown.
void TcxImageComboBoxViewData::EditValueToDrawValue(const Variant&, TcxCustomTextEditViewInfo* AViewInfo) {
  auto* V = static_cast<TcxImageComboBoxViewInfo*>(AViewInfo);
  TcxCustomImageComboBoxProperties* p = ImageProperties();
  TcxImageComboBoxItem* item = nullptr;
  if (auto* combo = dynamic_cast<TcxCustomImageComboBox*>(Edit)) {
    // The key is a row index. No lookup data gives -1, which leads to the search by value.
    const Variant key = combo->LookupData() ? combo->LookupData()->ReadCurrentKey() : Variant(-1);
    const Integer index = VarIsNumeric(key) ? key.AsInteger() : -1;
    item = index >= 0 && index < p->ComboItems()->Count() ? p->ComboItems()->Items(index)
                                                            : p->ItemByValue(combo->EditValue());
  }
  String text;
  Integer image;
  p->ItemDisplay(item, text, false, image);
  V->DisplayedText = text;
  V->LayoutValid = false;
  V->ImageIndex = image;
}

void TcxImageComboBoxViewData::InternalEditSize(TcxCanvas* ACanvas, TSize& ABorderSize,
                                                TcxCustomEditViewInfo* AViewInfo, TSize& AMinContentSize,
                                                const TcxEditSizeParams& AParams) {
  // The image needs are added to the text size from the base method. A minimum of 40 by 13 with 16
  // by 16 images becomes 61 by 16: the width grows by 16 + 5, the height takes the larger of the
  // two.
  TcxCustomDropDownEditViewData::InternalEditSize(ACanvas, ABorderSize, AViewInfo, AMinContentSize, AParams);
  if (TCustomImageList* images = ImageProperties()->Images()) {
    AMinContentSize.cy = std::max<Integer>(AMinContentSize.cy, images->Height());
    AMinContentSize.cx += images->Width() + 5;
  } else {
    AMinContentSize.cx += 1;
  }
}

void TcxImageComboBoxViewInfo::AssignFrom(TcxContainerViewInfo* AOther) {
  TcxCustomTextEditViewInfo::AssignFrom(AOther);
  if (auto* other = dynamic_cast<TcxImageComboBoxViewInfo*>(AOther)) {
    ImageRect = other->ImageRect;
    ImageIndex = other->ImageIndex;
  }
}

// The image rectangle shares coordinates with the other rectangles, so it has to move with them or
// the picture would stay behind.
void TcxImageComboBoxViewInfo::Translate(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::Translate(DX, DY);
  OffsetRect(&ImageRect, DX, DY);
}

void TcxImageComboBoxViewInfo::DrawContent(TcxCanvas* ACanvas) {
  if (!ACanvas->IsRectVisible(Bounds)) return;
  TcxCustomTextEditViewInfo::DrawContent(ACanvas);
  // All conditions that leave nothing to draw are tested before the clip region is pushed, so this
  // early return needs no matching pop.
  if (!Images || ImageIndex < 0 || ImageIndex >= Images->Count() || IsRectEmpty(&ImageRect)) return;
  TRect clip;
  // Clipping to the border rectangle keeps an oversized image from painting over the surroundings.
  IntersectRect(&clip, &ImageRect, &BorderRect);
  ACanvas->PushClipRegion();
  ACanvas->ClipToRect(clip);
  if (Transparent)
    ACanvas->DrawImageFromList(Images, ImageRect.left, ImageRect.top, ImageIndex, Enabled);
  else
    DrawImageListImage(ACanvas, Images, ImageIndex, nullptr, BackgroundColor(), Enabled, ImageRect);
  ACanvas->PopClipRegion();
}

// ---------------------------------------------------------------------------------------------
// Editor

VC_IMPLEMENT_CLASS(TcxCustomImageComboBox) {}

VC_IMPLEMENT_CLASS(TcxImageComboBox) {
  using T = TcxImageComboBox;
  c.Property("BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  // -1 stands for no selected item, the same value the lookup uses when no item matches.
  c.Property("ItemIndex", VC_READ(ItemIndex), &T::SetItemIndex).Default(-1);
  c.Property("Properties", VC_READ(Properties), &T::SetProperties);
}

// Prepares the list's measuring width before asking the base class for the size, because the row
// heights depend on it in multi-line mode.
TSize TcxCustomImageComboBox::PopupContentSize() {
  TcxCustomImageComboBoxProperties* p = ActiveProperties();
  auto* list = ComboLookup() ? dynamic_cast<TcxImageComboBoxListBox*>(ComboLookup()->ComboList()) : nullptr;
  if (list && p->MultiLineText()) {
    // The rows wrap at the popup's own width, less a scroll bar when not every row shows.
    const TRect E = PopupWindow()->PopupViewInfo()->BorderExtents();
    // Set before RowsHeight is called below, so that wrapped rows are measured at this width. An
    // owner 150 wide with 1-pixel borders gives 148; if a 17-pixel scroll bar is needed, 131
    // remain.
    list->MeasureWidth = (PopupOwnerBounds().right - PopupOwnerBounds().left) - E.left - E.right;
    const Integer count = p->ComboItems()->Count();
    const TSize M = PopupWindow()->MaximalSize();
    if (p->DropDownRows() < count || list->RowsHeight(count) > M.cy) list->MeasureWidth -= GetSystemMetrics(SM_CXVSCROLL);
  } else if (list) {
    list->MeasureWidth = 0;
  }
  TSize size = TcxCustomComboBox::PopupContentSize();
  // A multi-line list reports no width of its own, as its text wraps. Otherwise the popup is at
  // least as wide as the widest row with its image.
  if (p->MultiLineText())
    size.cx = 0;
  else if (list)
    size.cx = std::max(size.cx, list->PreferredWidth());
  return size;
}

// The key is the row index, not the value itself. A key that is not numeric or lies outside the
// list, such as -1 for no selection, gives Null.
Variant TcxCustomImageComboBox::LookupKeyToEditValue(const Variant& AKey) {
  const Integer index = VarIsNumeric(AKey) ? AKey.AsInteger() : -1;
  TcxCustomImageComboBoxProperties* p = ActiveProperties();
  if (index < 0 || index >= p->ComboItems()->Count()) return Null();
  return p->ComboItems()->Items(index)->Value();
}

// The display text is not used, because several items may share a description. The value comes
// from the lookup's current row, and without lookup data it is Null.
void TcxCustomImageComboBox::DisplayToEditValue(const Variant&, Variant& AEditValue, bool) {
  AEditValue = LookupData() ? LookupKeyToEditValue(LookupData()->ReadCurrentKey()) : Variant(Null());
}

// Null is enough as the display value, since DisplayToEditValue ignores that argument.
Variant TcxCustomImageComboBox::EditValueFromDisplay() {
  Variant value;
  DisplayToEditValue(Null(), value, true);
  return value;
}

// Moves the current row to match the edit value. The modified flags are saved around the whole
// step, so following a value does not itself count as an edit by the user, and the cleanup
// restores them on failure too.
void TcxCustomImageComboBox::SynchronizeDisplayValue() {
  PushModifiedFlags();
  Finally([&] {
    if (TcxCustomTextEditLookupData* lookup = LookupData()) {
      const Variant before = lookup->ReadCurrentKey();
      // Clicks are held back while the row moves; afterwards one change is reported, and only if
      // the key really differs from before.
      LockClick(true);
      Finally([&] { lookup->SyncWithEditText(); }, [this] { LockClick(false); });
      if (!SameVariantValue(before, lookup->ReadCurrentKey())) MarkChangedAndClick();
    }
  }, [this] { PopModifiedFlags(); });
  TcxCustomComboBox::SynchronizeDisplayValue();
}

void TcxCustomImageComboBox::RefreshDisplayedText() {
  TcxCustomComboBox::RefreshDisplayedText();
  if (IcxCustomInnerEdit* inner = InnerEdit()) {
    // Read after the base call, so it reflects whatever that call put there. The inner editor is
    // written only when its text differs, which avoids needless writes into a control the user may
    // be typing in.
    const String shown = ViewInfo()->DisplayedText;
    if (VarToStr(inner->ReadInnerValue()) != shown) inner->WriteInnerValue(Variant(shown));
  }
}

// ---------------------------------------------------------------------------------------------
// Filter helper and registration

VC_IMPLEMENT_CLASS(TcxFilterImageComboBoxHelper) {}

TClass TcxFilterImageComboBoxHelper::FilterEditClass() { return TcxImageComboBox::StaticClass(); }

void TcxFilterImageComboBoxHelper::FilterOperators(TcxCustomEditProperties*, TcxValueTypeClass,
                                                   TcxFilterOperators& Operators, bool AExtended) {
  // Starts from an empty set, so the operators offered are exactly those listed here; 13 and 14
  // join only when the extended set is requested.
  Operators.reset();
  for (Integer i : {1, 2, 9, 10}) Operators.set(static_cast<size_t>(i));
  if (AExtended) Operators.set(13).set(14);
}

void TcxFilterImageComboBoxHelper::InitializeFilterProperties(TcxCustomEditProperties* AProperties,
                                                              TcxCustomEditProperties* ASourceProperties,
                                                              bool AKeepButtons) {
  TcxFilterComboBoxHelper::InitializeFilterProperties(AProperties, ASourceProperties, AKeepButtons);
  // Applied after the base call so that these settings override what it set up. Descriptions are
  // switched on even if the source editor shows only pictures.
  if (auto* p = dynamic_cast<TcxCustomImageComboBoxProperties*>(AProperties)) {
    p->SetDropDownListStyle(lsFixedList);
    p->SetImmediateDropDown(true);
    p->SetShowDescriptions(true);
  }
}

void InitializecxImageComboBox() {
  // The registry entry doubles as the "already done" mark, so repeated calls do not register
  // anything twice.
  if (EditPropertiesRegistry()->IndexOfClass(TcxImageComboBoxProperties::StaticClass()) >= 0) return;
  EditPropertiesRegistry()->AddClass(TcxImageComboBoxProperties::StaticClass(),
                                     ResolveResString(cxSImageComboBoxDescription));
  FilterEditsController()->AddAssociation(TcxImageComboBoxProperties::StaticClass(),
                                          TcxFilterImageComboBoxHelper::StaticClass());
  RegisterClasses({TcxImageComboBox::StaticClass(), TcxImageComboBoxProperties::StaticClass()});
}

void FinalizecxImageComboBox() {
  // Does nothing unless the class is registered, so it can be called more than once. The filter
  // association is removed before the class it refers to, the reverse of the order in
  // InitializecxImageComboBox.
  if (EditPropertiesRegistry()->IndexOfClass(TcxImageComboBoxProperties::StaticClass()) < 0) return;
  FilterEditsController()->RemoveAssociation(TcxImageComboBoxProperties::StaticClass(),
                                             TcxFilterImageComboBoxHelper::StaticClass());
  EditPropertiesRegistry()->RemoveClass(TcxImageComboBoxProperties::StaticClass());
}

TClass TcxCustomImageComboBoxProperties::EditClass() { return TcxImageComboBox::StaticClass(); }
