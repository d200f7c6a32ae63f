/*
 * Implements an editor for BLOB values that paints an icon or short text in its box and edits memo
 * text or a picture in a popup. The properties settle which kind of data is shown, and the view
 * data turns that kind and the value into an icon index or a text. On opening, the editor creates
 * or reuses a memo or image control, loads it with the edit value and adds the buttons. On
 * closing, the modal result and the modified flags decide whether the content is written back. The
 * icon list is shared by all editors and lives between the counted initialize and finalize calls.
 */
#include "cxBlobEdit.h"

#include "ImgList.h"
#include "Streaming.h"
#include "cxEditUtils.h"
#include "cxExtEditUtils.h"

#include <algorithm>

// Wraps a getter that is not const in a lambda taking a const object, which is the form the
// property table is given here.
#define VC_READ(fn) [](const T& o) { return const_cast<T&>(o).fn(); }

const TResStringRec cxSBlobMemo{"cxSBlobMemo", "(MEMO)"};
const TResStringRec cxSBlobMemoEmpty{"cxSBlobMemoEmpty", "(memo)"};
const TResStringRec cxSBlobPicture{"cxSBlobPicture", "(PICTURE)"};
const TResStringRec cxSBlobPictureEmpty{"cxSBlobPictureEmpty", "(picture)"};
const TResStringRec cxSBlobButtonOK{"cxSBlobButtonOK", "&OK"};
const TResStringRec cxSBlobButtonCancel{"cxSBlobButtonCancel", "&Cancel"};
const TResStringRec cxSBlobButtonClose{"cxSBlobButtonClose", "&Close"};

namespace {
// StartCount is the number of initialize calls not yet matched by a finalize call; the images
// exist only while it is above zero.
struct TBlobUnit {
  std::unique_ptr<TCustomImageList> Images;
  Integer StartCount = 0;
};
TBlobUnit& BlobUnit() {
  static TBlobUnit u;
  return u;
}
}  // namespace

// Returns null before initialization and after the last finalize call, so the painting and sizing
// code tests the result.
TCustomImageList* BlobEditImages() { return BlobUnit().Images.get(); }

// ---------------------------------------------------------------------------------------------
// Properties

VC_IMPLEMENT_CLASS(TcxCustomBlobEditProperties) {}

VC_IMPLEMENT_CLASS(TcxBlobEditProperties) {
  using T = TcxBlobEditProperties;
  c.Property("AlwaysSaveData", &T::AlwaysSaveData, &T::SetAlwaysSaveData).Default(true);
  c.Property("AssignedValues", VC_READ(AssignedValues), &T::SetAssignedValues);
  c.Property("BlobEditKind", &T::BlobEditKind, &T::SetBlobEditKind).Default(bekAuto);
  c.Property("BlobPaintStyle", &T::BlobPaintStyle, &T::SetBlobPaintStyle).Default(bpsIcon);
  c.Property("ClearKey", &T::ClearKey, &T::SetClearKey).Default(0);
  c.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  c.Property("ImeName", &T::ImeName, &T::SetImeName);
  c.Property("ImmediatePopup", &T::ImmediatePopup, &T::SetImmediatePopup).Default(true);
  c.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  c.Property("MemoAutoReplace", &T::MemoAutoReplace, &T::SetMemoAutoReplace).Default(false);
  c.Property("MemoCharCase", &T::MemoCharCase, &T::SetMemoCharCase).Default(ecNormal);
  c.Property("MemoMaxLength", &T::MemoMaxLength, &T::SetMemoMaxLength).Default(0);
  c.Property("MemoOEMConvert", &T::MemoOEMConvert, &T::SetMemoOEMConvert).Default(false);
  c.Property("MemoScrollBars", &T::MemoScrollBars, &T::SetMemoScrollBars).Default(ssNone);
  c.Property("MemoWantReturns", &T::MemoWantReturns, &T::SetMemoWantReturns).Default(true);
  c.Property("MemoWantTabs", &T::MemoWantTabs, &T::SetMemoWantTabs).Default(true);
  c.Property("MemoWordWrap", &T::MemoWordWrap, &T::SetMemoWordWrap).Default(true);
  c.Property("PictureAutoSize", &T::PictureAutoSize, &T::SetPictureAutoSize).Default(true);
  c.Property("PictureFilter", &T::PictureFilter, &T::SetPictureFilter);
  // The name is stored only if the class differs from the initial one, which a descendant may
  // define differently.
  c.Property("PictureGraphicClassName", &T::PictureGraphicClassName, &T::SetPictureGraphicClassName)
      .Stored([](const T& p) { return p.PictureGraphicClass() != const_cast<T&>(p).InitialGraphicClass(); });
  c.Property("PictureTransparency", &T::PictureTransparency, &T::SetPictureTransparency).Default(gtDefault);
  c.Property("PopupHeight", &T::PopupHeight, &T::SetPopupHeight).Default(200);
  c.Property("PopupWidth", &T::PopupWidth, &T::SetPopupWidth).Default(250);
  c.Property("ReadOnly", VC_READ(ReadOnly), &T::SetReadOnly)
      .Stored([](const T& p) { return p.AssignedValues()->ReadOnly(); });
  c.Property("ShowExPopupItems", &T::ShowExPopupItems, &T::SetShowExPopupItems).Default(true);
  c.Property("ShowPicturePopup", &T::ShowPicturePopup, &T::SetShowPicturePopup).Default(true);
  // The events are public members, so the same member pointer serves for both reading and writing.
  c.Property("OnAssignPicture", &T::OnAssignPicture, &T::OnAssignPicture);
  c.Property("OnButtonClick", &T::OnButtonClick, &T::OnButtonClick);
  c.Property("OnChange", &T::OnChange, &T::OnChange);
  c.Property("OnCloseQuery", &T::OnCloseQuery, &T::OnCloseQuery);
  c.Property("OnCloseUp", &T::OnCloseUp, &T::OnCloseUp);
  c.Property("OnEditValueChanged", &T::OnEditValueChanged, &T::OnEditValueChanged);
  c.Property("OnGetGraphicClass", &T::OnGetGraphicClass, &T::OnGetGraphicClass);
  c.Property("OnInitPopup", &T::OnInitPopup, &T::OnInitPopup);
  c.Property("OnPopup", &T::OnPopup, &T::OnPopup);
  c.Property("OnValidate", &T::OnValidate, &T::OnValidate);
}

TcxCustomBlobEditProperties::TcxCustomBlobEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner) {
  SetImmediatePopup(true);
  SetPopupMinWidth(160);
  SetPopupMinHeight(140);
}

// Asked when first needed, so a descendant's initial class counts.
TGraphicClass TcxCustomBlobEditProperties::PictureGraphicClass() const {
  // A flag and not a null test tells whether a class was chosen, because null is itself a valid
  // choice.
  return FPictureGraphicClassSet ? FPictureGraphicClass
                                 : const_cast<TcxCustomBlobEditProperties*>(this)->InitialGraphicClass();
}

void TcxCustomBlobEditProperties::SetPictureGraphicClass(TGraphicClass Value) {
  // Compared with the effective class before the fields change. Choosing the initial class
  // explicitly therefore sets the flag but reports no change.
  const bool changed = Value != PictureGraphicClass();
  FPictureGraphicClass = Value;
  FPictureGraphicClassSet = true;
  if (changed) Changed();
}

// Takes the first entry of the graphic class list, or null when the list is empty.
TGraphicClass TcxCustomBlobEditProperties::InitialGraphicClass() {
  const auto& list = GraphicClasses();
  return list.empty() ? nullptr : list.front();
}

void TcxCustomBlobEditProperties::SetBlobEditKind(TcxBlobEditKind Value) {
  if (Value == FBlobEditKind) return;
  FBlobEditKind = Value;
  // Memo and picture open a popup and get a drop-down arrow; the other kinds, automatic included,
  // get an ellipsis. The button list may be empty, hence the test.
  if (Buttons()->Count() > 0)
    Buttons()->Items(0)->SetKind(Value == bekMemo || Value == bekPict ? bkDown : bkEllipsis);
  Changed();
}

void TcxCustomBlobEditProperties::SetPictureGraphicClassName(const String& Value) {
  // An empty name selects no class at all, while a name that cannot be found leaves the present
  // class as it is.
  if (Value.empty()) return SetPictureGraphicClass(nullptr);
  if (TGraphicClass c = FindGraphicClass(Value)) SetPictureGraphicClass(c);
}

void TcxCustomBlobEditProperties::DefineProperties(TFiler& Filer) {
  TcxCustomPopupEditProperties::DefineProperties(Filer);
  // The marker is written only when the effective class is null. Reading it back sets null
  // explicitly, so the choice does not fall back to the initial class.
  Filer.DefineProperty(
      "IsPictureGraphicClassNameEmpty", [this](TReader& R) { if (R.ReadBoolean()) SetPictureGraphicClass(nullptr); },
      [](TWriter& W) { W.WriteBoolean(true); }, PictureGraphicClass() == nullptr);
}

// Copies inside one update block, and EndUpdate is called on the failing path too, so the update
// count stays balanced. A source of another type is left to the base class.
void TcxCustomBlobEditProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomBlobEditProperties*>(Source);
  if (!s) return TcxCustomPopupEditProperties::Assign(Source);
  BeginUpdate();
  try {
    TcxCustomPopupEditProperties::Assign(Source);
    FAlwaysSaveData = s->FAlwaysSaveData;
    SetBlobEditKind(s->BlobEditKind());
    SetBlobPaintStyle(s->BlobPaintStyle());
    FMemoAutoReplace = s->FMemoAutoReplace;
    FMemoCharCase = s->FMemoCharCase;
    FMemoMaxLength = s->FMemoMaxLength;
    FMemoOEMConvert = s->FMemoOEMConvert;
    FMemoScrollBars = s->FMemoScrollBars;
    FMemoWantReturns = s->FMemoWantReturns;
    FMemoWantTabs = s->FMemoWantTabs;
    FMemoWordWrap = s->FMemoWordWrap;
    FPictureAutoSize = s->FPictureAutoSize;
    FPictureFilter = s->FPictureFilter;
    // Passes the effective class, so the target counts as explicitly set afterwards even if the
    // source was still using its initial class.
    SetPictureGraphicClass(s->PictureGraphicClass());
    FPictureTransparency = s->FPictureTransparency;
    FShowExPopupItems = s->FShowExPopupItems;
    FShowPicturePopup = s->FShowPicturePopup;
    OnAssignPicture = s->OnAssignPicture;
    OnGetGraphicClass = s->OnGetGraphicClass;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Replaces an automatic kind by a definite one, taken from the data provider or BLOB if there is
// none. While the provider has no data ready the kind stays automatic and the next call tries
// again. Once resolved, later calls return at once, so callers can invoke this freely before
// reading the kind.
void TcxCustomBlobEditProperties::ResolveAutoKind() {
  if (FBlobEditKind != bekAuto) return;
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  if (provider && !provider->DataReady()) return;
  // Indexed by the provider's number: 2 gives a picture and 3 a memo. A number outside 0 to 4,
  // such as 5, falls back to BLOB.
  static const TcxBlobEditKind byProvider[] = {bekBlob, bekBlob, bekPict, bekMemo, bekOle};
  TcxBlobEditKind kind = bekBlob;
  if (provider) {
    const Integer k = provider->BlobKindDefault();
    kind = k >= 0 && k <= 4 ? byProvider[k] : bekBlob;
  }
  // The previous lock state is kept and put back, so a caller that had already locked changes
  // stays locked. Resolving can happen in the middle of painting, where the setter's change report
  // would be out of place.
  const bool locked = ChangesLocked();
  LockChanges(true);
  SetBlobEditKind(kind);
  LockChanges(locked);
}

TGraphicClass TcxCustomBlobEditProperties::PictureGraphicClassFor(TObject* AItem, Integer ARecordIndex,
                                                                  bool APastingFromClipboard) {
  TGraphicClass result = PictureGraphicClass();
  // A paste needs some class to create, so a bitmap stands in for a missing one. The event comes
  // last and can override either result, also with null.
  if (!result && APastingFromClipboard) result = TBitmap::StaticClass();
  if (OnGetGraphicClass.Assigned()) OnGetGraphicClass(AItem, ARecordIndex, APastingFromClipboard, result);
  return result;
}

// Builds the text for the box. Full text of a string memo ignores the paint style; otherwise the
// icon style gives an empty text, and so do the BLOB and OLE kinds in every style.
void TcxCustomBlobEditProperties::BlobDisplayText(const Variant& AValue, bool AFullText, String& AText) {
  AText.clear();
  const bool isString = VarIsStr(AValue);
  if (AFullText && FBlobEditKind == bekMemo && isString) {
    AText = AValue.AsString();
    return;
  }
  // An empty memo is still a value: only a missing one reads in lower case.
  const bool none = VarIsNull(AValue) || VarIsEmpty(AValue);
  switch (FBlobPaintStyle) {
    case bpsDefault:
      if (FBlobEditKind == bekMemo) AText = ResolveResString(none ? cxSBlobMemoEmpty : cxSBlobMemo);
      if (FBlobEditKind == bekPict) AText = ResolveResString(none ? cxSBlobPictureEmpty : cxSBlobPicture);
      break;
    case bpsText:
      if (FBlobEditKind == bekMemo && isString) {
        AText = AValue.AsString();
        // A single-line box shows just the first line, cut at either line break character:
        // "ab\r\ncd" becomes "ab", and a text that starts with a break becomes empty.
        const size_t cut = AText.find_first_of("\r\n");
        if (cut != String::npos) AText.resize(cut);
      }
      break;
    case bpsIcon:
      break;
  }
}

String TcxCustomBlobEditProperties::DisplayTextOfValue(const Variant& AEditValue, bool AFullText) {
  ResolveAutoKind();
  // A missing value gives an empty text here, unlike BlobDisplayText, which can return a caption
  // for it.
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue)) return String();
  String text;
  switch (FBlobEditKind) {
    case bekMemo: BlobDisplayText(AEditValue, AFullText, text); return text;
    case bekPict: return ResolveResString(cxSBlobPicture);
    case bekOle: return "OLE";
    default: return "BLOB";
  }
}

void TcxCustomBlobEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool) {
  ResolveAutoKind();
  String text;
  BlobDisplayText(AEditValue, false, text);
  DisplayValue = Variant(text);
}

bool TcxCustomBlobEditProperties::DisplayValuesEqual(const Variant& V1, const Variant& V2) {
  ResolveAutoKind();
  // Equality is reported only where the memo's own text is what gets displayed. In the other
  // styles and kinds two values count as different, even if they are identical.
  return FBlobPaintStyle == bpsText && FBlobEditKind == bekMemo && VarIsStr(V1) && VarIsStr(V2) &&
         V1.AsString() == V2.AsString();
}

bool TcxCustomBlobEditProperties::IsValueFormattedFor(bool) {
  ResolveAutoKind();
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  // Only memo text can be shown as it stands, and not when the provider says it holds BLOB data.
  return FBlobEditKind == bekMemo && (!provider || !provider->HoldsBlobData());
}

Byte TcxCustomBlobEditProperties::SpecialFeatures() {
  // Adds the lowest bit to the inherited features when the kind is a picture.
  return TcxCustomPopupEditProperties::SpecialFeatures() | (FBlobEditKind == bekPict ? 1 : 0);
}

TcxCustomEditPopupWindow* TcxCustomBlobEditProperties::CreatePopupWindow(TcxCustomDropDownEdit* AEdit) {
  return new TcxBlobEditPopupWindow(AEdit);
}

TcxCustomEditViewData* TcxCustomBlobEditProperties::CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                                   bool AFlag) {
  auto* data = new TcxBlobEditViewData(this, AStyle, AIsInplace);
  data->CreationFlag = AFlag;
  data->InitFromProperties();
  return data;
}

TcxCustomEditViewInfo* TcxCustomBlobEditProperties::CreateViewInfo() { return new TcxBlobEditViewInfo(); }

// ---------------------------------------------------------------------------------------------
// View

void TcxBlobEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                    TcxMouseButtonCode AButton, TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                    bool AIsMouseEvent) {
  TcxCustomDropDownEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* V = static_cast<TcxBlobEditViewInfo*>(AViewInfo);
  if (TCustomImageList* images = BlobEditImages()) {
    const TRect& C = V->ClientRect;
    // Centres the icon: a client area from 0 to 100 and an image 16 wide give a left edge of 42.
    // In an area just 10 wide the edge is -3, and DrawContent clips what sticks out.
    const Integer left = C.left + ((C.right - C.left) - images->Width()) / 2;
    const Integer top = C.top + ((C.bottom - C.top) - images->Height()) / 2;
    V->IconRect = TRect{left, top, left + images->Width(), top + images->Height()};
  }
  // With a live editor the value comes from CurrentEditValue, so the icon also reflects a memo or
  // picture still being edited in the open popup.
  if (auto* edit = dynamic_cast<TcxCustomBlobEdit*>(Edit)) DisplayValueIntoViewInfo(ACanvas, edit->CurrentEditValue(), V);
  PrepareDrawTextFlags(ACanvas, V);
}

void TcxBlobEditViewData::DisplayValueIntoViewInfo(TcxCanvas* ACanvas, const Variant& AValue,
                                                   TcxCustomEditViewInfo* AViewInfo) {
  auto* V = static_cast<TcxBlobEditViewInfo*>(AViewInfo);
  TcxCustomBlobEditProperties* p = BlobProperties();
  p->ResolveAutoKind();
  if (p->BlobPaintStyle() == bpsIcon) {
    V->DisplayedText.clear();
    V->LayoutValid = false;
    // A kind still automatic (its provider has no data) shows the BLOB icons.
    Integer index = 0;
    switch (p->BlobEditKind()) {
      case bekMemo: index = 2; break;
      case bekPict: index = 4; break;
      case bekOle: index = 6; break;
      default: index = 0; break;
    }
    // Each kind owns a pair of images, the blank one first. A memo starts at 2, so a memo with
    // content uses 3. The pairs must keep the order in which InitializecxBlobEdit loads them.
    V->IconIndex = index + (VariantIsBlank(AValue) ? 0 : 1);
  } else {
    // The text is set here only when no editor is attached; otherwise it is left alone.
    if (!Edit) TcxCustomDropDownEditViewData::DisplayValueIntoViewInfo(ACanvas, Variant(EditValueToText(AValue)), V);
    // A negative index makes DrawContent paint text instead of an icon.
    V->IconIndex = -1;
  }
}

void TcxBlobEditViewData::InternalEditSize(TcxCanvas* ACanvas, TSize& ABorderSize, TcxCustomEditViewInfo* AViewInfo,
                                           TSize& AMinContentSize, const TcxEditSizeParams& AParams) {
  TcxCustomDropDownEditViewData::InternalEditSize(ACanvas, ABorderSize, AViewInfo, AMinContentSize, AParams);
  // The icon needs room beyond the inherited minimum; when the images are not loaded, nothing is
  // added.
  if (BlobProperties()->BlobPaintStyle() == bpsIcon && BlobEditImages()) AMinContentSize.cx += BlobEditImages()->Width();
}

String TcxBlobEditViewData::EditValueToText(const Variant& AValue) {
  String text;
  BlobProperties()->BlobDisplayText(AValue, false, text);
  return text;
}

void TcxBlobEditViewData::PrepareDrawTextFlags(TcxCanvas*, TcxCustomTextEditViewInfo* AViewInfo) {
  AViewInfo->TextFlags = tofVCenter | tofSingleLine;
  // A standalone editor ends a text that does not fit with an ellipsis. An in-place one does so
  // only if the value 8 is set in PaintOptions.
  if (!IsInplace || (AViewInfo->PaintOptions & 8)) AViewInfo->TextFlags |= tofEndEllipsis;
  AViewInfo->ComboBoxLook = PaintsAsComboBox();
}

void TcxBlobEditViewInfo::AssignFrom(TcxContainerViewInfo* AOther) {
  TcxCustomTextEditViewInfo::AssignFrom(AOther);
  if (auto* other = dynamic_cast<TcxBlobEditViewInfo*>(AOther)) {
    IconRect = other->IconRect;
    IconIndex = other->IconIndex;
  }
}

void TcxBlobEditViewInfo::Translate(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::Translate(DX, DY);
  // IconRect is in the same coordinates as the inherited rectangles, so it has to move with them
  // or the icon would stay behind.
  OffsetRect(&IconRect, DX, DY);
}

// Paints in two clipped passes: the background with the icon's area cut out, then the icon limited
// to the part inside the client area. Each pass restores the clip region it pushed. Without images
// or with a negative index the inherited text drawing takes over.
void TcxBlobEditViewInfo::DrawContent(TcxCanvas* ACanvas) {
  if (!ACanvas->IsRectVisible(Bounds)) return;
  TCustomImageList* images = BlobEditImages();
  if (IconIndex < 0 || !images) return TcxCustomTextEditViewInfo::DrawContent(ACanvas);
  TRect icon;
  IntersectRect(&icon, &IconRect, &ClientRect);
  ACanvas->PushClipRegion();
  ACanvas->ClipOutRect(icon);
  // Calls the base edit class directly, passing over the text edit's own drawing, since there is
  // no text in this mode.
  TcxCustomEditViewInfo::DrawContent(ACanvas);
  ACanvas->PopClipRegion();
  ACanvas->PushClipRegion();
  ACanvas->ClipToRect(icon);
  if (Transparent)
    ACanvas->DrawImageFromList(images, IconRect.left, IconRect.top, IconIndex, Enabled);
  else
    DrawImageListImage(ACanvas, images, IconIndex, nullptr, BackgroundColor(), Enabled, IconRect);
  ACanvas->PopClipRegion();
  // The focus frame belongs to a standalone editor with a closed popup. The system draws it by
  // XOR, so the colours are set to black and white first.
  if (Focused && !IsInplace && !PopupOpen) {
    TRect R = ClientRect;
    InflateRect(&R, -1, -1);
    ACanvas->Font()->SetColor(clWhite);
    ACanvas->SetBrushColor(clBlack);
    ::DrawFocusRect(ACanvas->Handle(), &R);
  }
}

// ---------------------------------------------------------------------------------------------
// Popup window and controls

VC_IMPLEMENT_CLASS(TcxBlobEditPopupWindow) {}

// Delivers the character that opened the popup. With automatic replacement it takes the place of
// the whole memo text: typing "x" over "abc" leaves "x" with the caret behind it. A read-only memo
// ignores the character.
void TcxBlobEditPopupWindow::ForwardCharToFocus(char Ch) {
  auto* edit = dynamic_cast<TcxCustomBlobEdit*>(OwnerEdit());
  TcxPopupMemo* memo = edit ? edit->PopupMemo() : nullptr;
  if (!memo || memo->ActiveProperties()->ReadOnly()) return;
  if (!edit->ActiveProperties()->MemoAutoReplace()) return TcxPopupEditPopupWindow::ForwardCharToFocus(Ch);
  if (IcxCustomInnerEdit* inner = memo->InnerEdit()) inner->WriteInnerValue(Variant(String(1, Ch)));
  memo->SelectRange(1, 0);
  // Text written straight into the inner edit has to be flagged as a change, because
  // SavePopupValue skips content that is not marked.
  memo->MarkChangedSinceEnter(true);
}

// Translates a key into the modal result that closes the popup, or 0 if the key does not close it.
// F4 and Alt+Up or Alt+Down give OK when data is always saved and Cancel otherwise, while Esc
// gives Cancel in both cases. A recognised key is set to 0 so that it is not handled again.
Integer PopupControlKey(Word& Key, TShiftState Shift, bool AEnterCloses, bool AAlwaysSaveData) {
  Integer result = 0;
  const bool alt = Shift.Contains(ssAlt);
  if ((Key == VK_F4 && !alt) || Key == VK_ESCAPE || ((Key == VK_UP || Key == VK_DOWN) && alt))
    result = AAlwaysSaveData && Key != VK_ESCAPE ? mrOk : mrCancel;
  else if (Key == VK_RETURN && (AEnterCloses || Shift.Contains(ssCtrl)))
    result = mrOk;
  if (result) Key = 0;
  return result;
}

VC_IMPLEMENT_CLASS(TcxPopupMemo) {}

void TcxPopupMemo::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (BlobEdit) {
    // If the memo accepts returns, plain Enter stays in the text and Ctrl+Enter closes the popup.
    const Integer r = PopupControlKey(Key, Shift, !MemoProperties()->WantReturns(),
                                      BlobEdit->ActiveProperties()->AlwaysSaveData());
    if (r) {
      // The key's WM_CHAR is already queued when the key-down arrives. It is removed before the
      // popup closes, or it could still reach a memo that has finished editing.
      if (InnerControl() && InnerControl()->HandleAllocated())
        DiscardPendingMessages(InnerControl()->Handle(), WM_CHAR, WM_CHAR, true);
      BlobEdit->ClosePopupWith(r);
      return;
    }
  }
  TcxMemo::DoEditKeyDown(Key, Shift);
}

VC_IMPLEMENT_CLASS(TcxPopupImage) {}

void TcxPopupImage::DoEditKeyDown(Word& Key, TShiftState Shift) {
  if (BlobEdit) {
    // A picture has no use for Enter, so here the plain key closes the popup with OK.
    const Integer r = PopupControlKey(Key, Shift, true, BlobEdit->ActiveProperties()->AlwaysSaveData());
    if (r) return BlobEdit->ClosePopupWith(r);
  }
  TcxImage::DoEditKeyDown(Key, Shift);
}

// ---------------------------------------------------------------------------------------------
// Editor

VC_IMPLEMENT_CLASS(TcxCustomBlobEdit) {}

VC_IMPLEMENT_CLASS(TcxBlobEdit) {
  using T = TcxBlobEdit;
  c.Property("BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  c.Property("Properties", VC_READ(Properties), &T::SetProperties);
  c.Property("Text", &T::Text, [](T& e, const String& v) { e.SetText(v); });
}

// The popup control and buttons are created without an owner, so the editor has to delete them
// itself.
TcxCustomBlobEdit::~TcxCustomBlobEdit() { DestroyPopupControls(); }

void TcxCustomBlobEdit::AfterConstruction() {
  TcxCustomPopupEdit::AfterConstruction();
  if (PopupWindow()) PopupWindow()->SetRunsOwnLoop(false);
}

void TcxCustomBlobEdit::ClosePopupWith(TModalResult AResult) {
  if (!PopupWindow() || !IsPopupOpen()) return;
  // The result must be in place before the window closes, because SavePopupValue reads it to
  // decide between saving and discarding.
  PopupWindow()->SetModalResult(AResult);
  PopupWindow()->CloseByModalResult();
}

TWinControl* TcxCustomBlobEdit::PopupFocusedControl() {
  return FPopupControl ? static_cast<TWinControl*>(FPopupControl) : TcxCustomPopupEdit::PopupFocusedControl();
}

// While the popup is open, its unsaved memo text or picture counts as the current value.
// Otherwise, and for kinds without a popup control, it is the stored edit value.
Variant TcxCustomBlobEdit::CurrentEditValue() {
  if (IsPopupOpen()) {
    if (ActiveProperties()->BlobEditKind() == bekMemo && PopupMemo()) return Variant(PopupMemo()->Text());
    if (ActiveProperties()->BlobEditKind() == bekPict && PopupImage()) return PopupImage()->PictureValue();
  }
  return EditValue();
}

String TcxCustomBlobEdit::GetDisplayText() {
  if (ActiveProperties()->BlobEditKind() == bekMemo && PopupMemo() && IsPopupOpen()) return PopupMemo()->Text();
  return TcxCustomPopupEdit::GetDisplayText();
}

void TcxCustomBlobEdit::ApplyDisplayValueLocked(const Variant& Value) {
  // The memo is updated even when the popup is closed, so a control kept from an earlier opening
  // does not hold older text.
  if (ActiveProperties()->BlobEditKind() == bekMemo && PopupMemo()) PopupMemo()->SetText(VarToStr(Value));
  TcxCustomPopupEdit::ApplyDisplayValueLocked(Value);
}

// Only a memo's text is a value; a picture or other data never comes from text.
void TcxCustomBlobEdit::TakeEditValueFromText() {
  if (ActiveProperties()->BlobEditKind() == bekMemo && PopupMemo()) TcxCustomPopupEdit::TakeEditValueFromText();
}

String TcxCustomBlobEdit::GetTextForMessage() {
  if (ActiveProperties()->BlobEditKind() != bekMemo) return String();
  if (IsPopupOpen() && PopupMemo()) return PopupMemo()->Text();
  return VarIsStr(EditValue()) ? EditValue().AsString() : String();
}

// Only a memo accepts text, and false tells the caller that nothing was set. With the popup open
// the text enters the memo as a user's edit; otherwise it replaces the edit value.
bool TcxCustomBlobEdit::SetTextFromMessage(const String& AText) {
  if (ActiveProperties()->BlobEditKind() != bekMemo) return false;
  if (IsPopupOpen() && PopupMemo())
    PopupMemo()->ReplaceTextByUser(AText);
  else
    SetEditValue(Variant(AText));
  return true;
}

void TcxCustomBlobEdit::ReplaceTextByUser(const String& AText) {
  if (ActiveProperties()->BlobEditKind() != bekMemo) return;
  if (IsPopupOpen() && PopupMemo())
    PopupMemo()->SetText(AText);
  else
    TcxCustomPopupEdit::ReplaceTextByUser(AText);
}

TSize TcxCustomBlobEdit::PopupContentSize() {
  // An automatically sized popup follows the picture with 4 pixels added each way: a picture of
  // 100 by 60 asks for 104 by 64.
  if (ActiveProperties()->BlobEditKind() == bekPict && ActiveProperties()->PictureAutoSize() && PopupImage())
    return TSize{PopupImage()->Picture()->Width() + 4, PopupImage()->Picture()->Height() + 4};
  return TcxCustomPopupEdit::PopupContentSize();
}

void TcxCustomBlobEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomPopupEdit::PropertiesChanged(Sender);
  if (IsBeingDestroyed()) return;
  RefreshAtCursor(false);
  // Only these few settings are passed on to an open popup. The others are copied by
  // CreatePopupControl the next time it opens.
  if (!IsPopupOpen()) return;
  if (PopupImage()) PopupImage()->Properties()->SetGraphicClass(ActiveProperties()->PictureGraphicClass());
  if (TcxPopupMemo* memo = PopupMemo()) {
    memo->MemoProperties()->SetImeMode(ActiveProperties()->ImeMode());
    memo->MemoProperties()->SetImeName(ActiveProperties()->ImeName());
  }
}

void TcxCustomBlobEdit::ContainerStyleChanged(TObject* Sender) {
  TcxCustomPopupEdit::ContainerStyleChanged(Sender);
  DoColorChanged();
  DoFontChanged();
}

void TcxCustomBlobEdit::DoColorChanged() {
  if (IsPopupOpen() && PopupMemo()) PopupMemo()->Style()->SetColor(Style()->Color());
}

void TcxCustomBlobEdit::DoFontChanged() {
  // With the popup closed nothing is updated, since each opening assigns the fonts again. OK is
  // absent in a popup that can only be closed, so each button is tested.
  if (!IsPopupOpen()) return;
  if (PopupMemo()) PopupMemo()->Style()->SetFont(Style()->ActualFont());
  if (FOKButton) FOKButton->Font()->Assign(Style()->ActualFont());
  if (FCancelButton) FCancelButton->Font()->Assign(Style()->ActualFont());
}

// An in-place editor asks through its properties, with no item and record index -1. A standalone
// editor applies the same bitmap fallback and then asks its own event.
TGraphicClass TcxCustomBlobEdit::GraphicClassFor(bool APastingFromClipboard) {
  if (IsInplaceEditor()) return ActiveProperties()->PictureGraphicClassFor(nullptr, -1, APastingFromClipboard);
  TGraphicClass result = ActiveProperties()->PictureGraphicClass();
  if (!result && APastingFromClipboard) result = TBitmap::StaticClass();
  if (OnGetGraphicClass.Assigned()) OnGetGraphicClass(this, APastingFromClipboard, result);
  return result;
}

void TcxCustomBlobEdit::InitializePopup() {
  TcxCustomPopupEdit::InitializePopup();
  CreatePopupControl();
}

// Keeps one control between openings and replaces it, together with the buttons, only when the
// kind needs another class. Handlers and border are set once at creation; the read-only state and
// the parent are renewed on every call.
void TcxCustomBlobEdit::EnsurePopupControl(TClass AClass) {
  if (FPopupControl && FPopupControl->ClassType() != AClass) DestroyPopupControls();
  if (!FPopupControl) {
    if (AClass == TcxPopupMemo::StaticClass())
      FPopupControl = new TcxPopupMemo(static_cast<TComponent*>(nullptr));
    else
      FPopupControl = new TcxPopupImage(static_cast<TComponent*>(nullptr));
    FPopupControl->AfterConstruction();
    FPopupControl->OnEditing = TcxEditEditingEvent(this, &TcxCustomBlobEdit::CanEditPopupControl);
    FPopupControl->Style()->SetBorderStyle(ebsNone);
    FPopupControl->ActiveProperties()->OnChange = TNotifyEvent(this, &TcxCustomBlobEdit::PopupControlChanged);
  }
  FPopupControl->ActiveProperties()->SetReadOnly(!CanModifyValue());
  PopupProperties()->SetPopupControl(FPopupControl);
  PopupProperties()->BeginUpdate();
  PopupProperties()->SetPopupSysPanelStyle(true);
  PopupProperties()->EndUpdate(false);
  FPopupControl->SetParent(PopupWindow());
}

// Prepares the popup on each opening, copying settings and value again because both may have
// changed since the control was last shown.
void TcxCustomBlobEdit::CreatePopupControl() {
  TcxCustomBlobEditProperties* p = ActiveProperties();
  p->ResolveAutoKind();
  if (p->BlobEditKind() == bekMemo) {
    EnsurePopupControl(TcxPopupMemo::StaticClass());
    TcxPopupMemo* memo = PopupMemo();
    memo->BlobEdit = this;
    TcxCustomMemoProperties* mp = memo->MemoProperties();
    mp->SetCharCase(p->MemoCharCase());
    mp->SetImeMode(p->ImeMode());
    mp->SetImeName(p->ImeName());
    mp->SetMaxLength(p->MemoMaxLength());
    mp->SetOEMConvert(p->MemoOEMConvert());
    mp->SetScrollBars(p->MemoScrollBars());
    mp->SetWantReturns(p->MemoWantReturns());
    mp->SetWantTabs(p->MemoWantTabs());
    mp->SetWordWrap(p->MemoWordWrap());
    p->SetPopupAutoSize(false);
    memo->SetEditValue(EditValue());
    memo->Style()->LookAndFeel()->AttachToMaster(PopupLookAndFeel());
    memo->Style()->SetFont(Style()->ActualFont());
    memo->Style()->SetColor(Style()->Color());
    CreatePopupButtons();
  } else if (p->BlobEditKind() == bekPict) {
    EnsurePopupControl(TcxPopupImage::StaticClass());
    TcxPopupImage* image = PopupImage();
    image->BlobEdit = this;
    TcxImageProperties* ip = image->Properties();
    ip->SetShowFocusRect(false);
    ip->SetStretch(true);
    ip->SetCustomFilter(p->PictureFilter());
    ip->SetGraphicTransparency(p->PictureTransparency());
    ip->OnPopupClosed = TcxEditClosePopupEvent(this, &TcxCustomBlobEdit::PopupControlClosed);
    // From the image's full menu each time: the image outlives an opening, and items hidden once
    // come back when the settings allow them again.
    TcxPopupMenuItems items{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave};
    if (!p->ShowPicturePopup())
      items = TcxPopupMenuItems{};
    else if (!p->ShowExPopupItems())
      items = items - TcxPopupMenuItems{pmiLoad, pmiSave};
    ip->PopupMenuLayout()->SetMenuItems(items);
    ip->SetGraphicClass(p->PictureGraphicClass());
    // Both the image's own event and the one in its properties lead to GraphicClassFor, so a paste
    // or load resolves its class the same way whichever is fired.
    image->OnGetGraphicClass = TcxImageEditGraphicClassEvent(
        [this](TObject*, bool APasting, TGraphicClass& AClass) { AClass = GraphicClassFor(APasting); });
    ip->OnGetGraphicClass = TcxImageGraphicClassEvent(
        [this](TObject*, Integer, bool APasting, TGraphicClass& AClass) { AClass = GraphicClassFor(APasting); });
    ReadPictureFromValue(image->Picture(), GraphicClassFor(false), EditValue());
    // Loading the value is not an edit. The flag must be cleared before CreatePopupButtons, which
    // enables OK according to it.
    image->MarkModified(false);
    image->Style()->LookAndFeel()->AttachToMaster(PopupLookAndFeel());
    p->SetPopupAutoSize(p->PictureAutoSize());
    CreatePopupButtons();
  } else {
    // A kind changed to one without a popup must not open the old memo or picture and save it.
    DestroyPopupControls();
  }
}

// Can be called repeatedly, as each pointer is cleared after its delete. The properties are
// detached first so they do not keep a pointer to a deleted control; a different popup control set
// there is left alone.
void TcxCustomBlobEdit::DestroyPopupControls() {
  if (PopupProperties() && FPopupControl && PopupProperties()->PopupControl() == FPopupControl)
    PopupProperties()->SetPopupControl(nullptr);
  delete FOKButton;
  FOKButton = nullptr;
  delete FCancelButton;
  FCancelButton = nullptr;
  delete FPopupControl;
  FPopupControl = nullptr;
}

void TcxCustomBlobEdit::CreatePopupButtons() {
  // Without the right or the data to edit there is nothing to confirm, so a single button
  // captioned as Close remains.
  const bool closeOnly = ActiveProperties()->ReadOnly() || !DataBinding()->DataAvailable();
  const String okCaption = ResolveResString(cxSBlobButtonOK);
  const String cancelCaption = ResolveResString(closeOnly ? cxSBlobButtonClose : cxSBlobButtonCancel);
  TFont* font = Style()->ActualFont();
  TcxCanvas* canvas = Canvas();
  TFontKeeper keep(canvas->Canvas());
  canvas->SetFont(font);
  // Both buttons share the width of the wider caption, with two digits' width added as padding.
  FButtonWidth = std::max(canvas->WidthOfText(okCaption + "00"), canvas->WidthOfText(cancelCaption + "00"));
  // The button height scales with the font: text 13 high gives 20, and text 16 high gives 25 after
  // rounding.
  const Integer h = MulDiv(canvas->HeightOfText("Wg"), 20, 13);
  auto make = [&](TcxButton*& AButton, const String& ACaption, TModalResult AResult) {
    if (!AButton) AButton = new TcxButton(static_cast<TComponent*>(nullptr));
    AButton->SetUseSystemPaint(false);
    AButton->SetCaption(ACaption);
    AButton->Font()->Assign(font);
    AButton->LookAndFeel()->AttachToMaster(PopupLookAndFeel());
    AButton->SetBounds(0, 0, FButtonWidth, h);
    AButton->SetParent(PopupWindow());
    AButton->SetModalResult(AResult);
    AButton->SetOnClick(TNotifyEvent(this, AResult == mrOk ? &TcxCustomBlobEdit::OKClick : &TcxCustomBlobEdit::CancelClick));
  };
  make(FCancelButton, cancelCaption, mrCancel);
  FCancelButton->SetCancel(true);
  // The setting can change between openings, so an OK button left from an earlier one has to go.
  if (closeOnly) {
    delete FOKButton;
    FOKButton = nullptr;
  } else {
    make(FOKButton, okCaption, mrOk);
    FOKButton->SetEnabled(FPopupControl && FPopupControl->ModifiedFlag());
  }
  // Leaves a third of a button height spare in the panel: buttons 20 high need at least 26.
  PopupWindow()->PopupViewInfo()->MinSysPanelHeight = h + h / 3;
  // The popup may not become narrower than its buttons. With a height of 20, a width of 60 and a
  // scroll bar of 17, two buttons need 17 + (6 + 60) * 2 + 10 = 159, and one needs 93.
  ActiveProperties()->SetPopupMinWidth(GetSystemMetrics(SM_CXVSCROLL) + (h / 3 + FButtonWidth) * (FOKButton ? 2 : 1) +
                                       h / 2);
}

// Lets the base class place the window, then lines the buttons up from the right edge of the
// panel. Without buttons the inherited placement is enough.
void TcxCustomBlobEdit::PositionPopupWindow() {
  if (!FCancelButton) return TcxCustomPopupEdit::PositionPopupWindow();
  Style()->SetPopupCloseButton(false);
  TcxCustomPopupEdit::PositionPopupWindow();
  TcxCustomEditPopupWindow* w = PopupWindow();
  TcxCustomEditPopupWindowViewInfo* info = w->PopupViewInfo();
  // The rectangles read below must match the window as just placed, so they are calculated again
  // first.
  w->CalculatePopupViewInfo();
  const Integer h = FCancelButton->Height();
  const Integer g = h / 6;
  const bool gripRight = info->GripCorner == 1 || info->GripCorner == 3;
  // A size grip on the right takes space from the buttons, so they end just before it; otherwise
  // they end at the inner edge, with twice the gap.
  const Integer right = gripRight && info->Sizeable ? info->GripRect.left - g : info->InnerRect.right - 2 * g;
  const bool top = info->GripOnTop();
  const Integer panelTop = top ? info->InnerRect.top : info->InnerRect.bottom - info->SysPanelHeight;
  // Centres the buttons in the panel and shifts them by 2 pixels, up for a panel at the top and
  // down for one at the bottom.
  const Integer y = panelTop + (info->SysPanelHeight - h) / 2 + (top ? -2 : 2);
  const TAnchors anchors = top ? TAnchors{akRight, akTop} : TAnchors{akRight, akBottom};
  FCancelButton->SetBounds(right - FButtonWidth, y, FButtonWidth, h);
  // Anchored to the panel's corner, the buttons keep their place while the user resizes the popup.
  FCancelButton->SetAnchors(anchors);
  if (FOKButton) {
    // OK stands left of Cancel with a third of the height between them. With right at 300, a width
    // of 60 and a height of 24, Cancel starts at 240 and OK runs from 172 to 232.
    FOKButton->SetBounds(right - 2 * FButtonWidth - h / 3, y, FButtonWidth, h);
    FOKButton->SetAnchors(anchors);
  }
}

void TcxCustomBlobEdit::PopupControlChanged(TObject*) {
  if (!FOKButton || !FPopupControl) return;
  // The first change makes saving possible, so OK becomes available and turns into the default
  // button.
  FOKButton->SetEnabled(true);
  FOKButton->SetDefault(true);
}

void TcxCustomBlobEdit::PopupControlClosed(TObject*, TcxEditClosePopupReason Reason) {
  // A picture loaded in the open popup is saved when the popup closes.
  if (IsPopupOpen()) return;
  if (Reason == ccrAccept) SavePopupValue();
  ReportPopupClosed(Reason);
}

// Writes the popup's content back if it was modified and the close allows it. OK saves and Cancel
// discards; any other result, such as a close without a button, saves only with AlwaysSaveData.
void TcxCustomBlobEdit::SavePopupValue() {
  if (!FPopupControl || !PopupWindow()) return;
  // A popup closed by Esc through the window's own keys is cancelled as well.
  const TModalResult r = LastCloseReason() == ccrCancel ? mrCancel : PopupWindow()->ModalResult();
  const bool modified = FPopupControl->ModifiedFlag() || FPopupControl->IsChangedSinceEnter();
  // StartEditing stands last because it can have effects of its own: it is called only once there
  // is something to save, and its refusal leaves the value untouched.
  if (!modified || !(r == mrOk || (r != mrCancel && ActiveProperties()->AlwaysSaveData())) || !StartEditing()) return;
  if (TcxPopupMemo* memo = PopupMemo()) {
    InternalAssignEditValue(Variant(memo->Text()));
  } else if (TcxPopupImage* image = PopupImage()) {
    // Remembers the class of the saved graphic, or null when the picture was emptied.
    FLastSavedGraphicClass = image->Picture()->Graphic() ? image->Picture()->Graphic()->ClassType() : nullptr;
    InternalAssignEditValue(image->PictureValue());
  }
  MarkChangedSinceEnter(true);
  FirePictureAssigned();
  // Posting at once still requires a successful validation; otherwise the value stays in the
  // editor unposted.
  if (ActiveProperties()->ImmediatePost() && IsChangedSinceEnter() && ValidateEdit(true)) PostEditValue(false);
}

// Gives the handler the picture just saved; a memo raises nothing. Changes to the edit value are
// locked during the call, and the lock is released even if the handler throws.
void TcxCustomBlobEdit::FirePictureAssigned() {
  TcxPopupImage* image = PopupImage();
  if (!image) return;
  LockEditValueChanging(true);
  try {
    FirePropertiesEvent(&TcxCustomBlobEditProperties::OnAssignPicture, this, image->Picture());
  } catch (...) {
    LockEditValueChanging(false);
    throw;
  }
  LockEditValueChanging(false);
  // StartEditing runs with the modified mark cleared, and the saved flags are put back afterwards,
  // so the change recorded by SavePopupValue survives.
  PushModifiedFlags();
  MarkModified(false);
  StartEditing();
  PopModifiedFlags();
}

void TcxCustomBlobEdit::PopupClosed(TObject* Sender) {
  // Change events are held back while the value is saved and the base class finishes closing. The
  // lock is undone on both paths, since a throwing handler would otherwise leave the editor
  // silent.
  LockChangeEvents(true, true);
  try {
    SavePopupValue();
    TcxCustomPopupEdit::PopupClosed(Sender);
  } catch (...) {
    LockChangeEvents(false, true);
    throw;
  }
  LockChangeEvents(false, true);
  // Done after unlocking, so the box shows the stored value and no longer the content of the
  // popup.
  SynchronizeDisplayValue();
  RefreshAtCursor(false);
}

// ---------------------------------------------------------------------------------------------
// Unit

void InitializecxBlobEdit() {
  TBlobUnit& u = BlobUnit();
  if (u.StartCount++ > 0) return;
  // The order is fixed by the index arithmetic in DisplayValueIntoViewInfo: blank before filled,
  // for BLOB, memo, picture and OLE in turn.
  const char* names[] = {"CXBMBLOB_BLOB_NULL", "CXBMBLOB_BLOB", "CXBMBLOB_MEMO_NULL", "CXBMBLOB_MEMO",
                         "CXBMBLOB_PICT_NULL", "CXBMBLOB_PICT", "CXBMBLOB_OLE_NULL",  "CXBMBLOB_OLE"};
  for (const char* name : names) {
    TBitmap bitmap;
    bitmap.LoadFromResourceName(name);
    // The first bitmap sets the image size for the whole list, so the others are expected to have
    // the same dimensions.
    if (!u.Images) u.Images = std::make_unique<TCustomImageList>(bitmap.Width(), bitmap.Height());
    u.Images->AddMasked(&bitmap, static_cast<TColor>(0x008080));
  }
  EditPropertiesRegistry()->AddClass(TcxBlobEditProperties::StaticClass(), "BlobEdit|Represents the BLOB editor");
  RegisterClasses({TcxBlobEdit::StaticClass(), TcxBlobEditProperties::StaticClass()});
}

void FinalizecxBlobEdit() {
  TBlobUnit& u = BlobUnit();
  // A call without a matching initialize does nothing, which keeps the count from dropping below
  // zero.
  if (u.StartCount == 0 || --u.StartCount > 0) return;
  EditPropertiesRegistry()->RemoveClass(TcxBlobEditProperties::StaticClass());
  u.Images.reset();
}

TClass TcxCustomBlobEditProperties::EditClass() { return TcxBlobEdit::StaticClass(); }
