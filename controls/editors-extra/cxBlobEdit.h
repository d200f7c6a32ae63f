// The blob editor: a large value (memo text, a picture, OLE data or plain bytes) shown as an icon or
// a short text in a one-line drop-down editor; memo text and pictures are edited in its popup, a
// memo or an image editor with OK and Cancel (or Close) buttons in the popup's system panel.
#pragma once

#include "cxButtons.h"
#include "cxDropDownEdit.h"
#include "cxImage.h"
#include "cxMemo.h"

// The name list under each enum repeats the enumerators in the same order, so a kind added here
// needs its name at the same place there.
enum TcxBlobEditKind { bekAuto, bekMemo, bekPict, bekOle, bekBlob };
VC_ENUM_NAMES(TcxBlobEditKind, "bekAuto", "bekMemo", "bekPict", "bekOle", "bekBlob")
enum TcxBlobPaintStyle { bpsDefault, bpsIcon, bpsText };
VC_ENUM_NAMES(TcxBlobPaintStyle, "bpsDefault", "bpsIcon", "bpsText")

extern const TResStringRec cxSBlobMemo, cxSBlobMemoEmpty, cxSBlobPicture, cxSBlobPictureEmpty, cxSBlobButtonOK,
    cxSBlobButtonCancel, cxSBlobButtonClose;

// The eight value icons: BLOB, memo, picture and OLE, each empty (even index) and held (odd).
TCustomImageList* BlobEditImages();

class TcxCustomBlobEdit;

// Holds the settings of every kind side by side, so switching the kind loses none of them. The
// memo settings and AlwaysSaveData are plain stores that announce nothing; the paint style goes
// through SetAndChange.
class TcxCustomBlobEditProperties : public TcxCustomPopupEditProperties {
  VC_DECLARE_CLASS(TcxCustomBlobEditProperties, TcxCustomPopupEditProperties)
public:
  TClass EditClass() override;
  explicit TcxCustomBlobEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;

  bool AlwaysSaveData() const { return FAlwaysSaveData; }
  // Like the plain setters below, this stores the value without a change notice, so a popup
  // control that already exists hears nothing of it from here.
  void SetAlwaysSaveData(bool Value) { FAlwaysSaveData = Value; }
  TcxBlobEditKind BlobEditKind() const { return FBlobEditKind; }
  void SetBlobEditKind(TcxBlobEditKind Value);
  TcxBlobPaintStyle BlobPaintStyle() const { return FBlobPaintStyle; }
  // The style decides what the closed editor shows, icon or text, so it goes through SetAndChange
  // where the popup's settings are merely stored.
  void SetBlobPaintStyle(TcxBlobPaintStyle Value) { SetAndChange(FBlobPaintStyle, Value); }
  bool MemoAutoReplace() const { return FMemoAutoReplace; }
  void SetMemoAutoReplace(bool Value) { FMemoAutoReplace = Value; }
  TEditCharCase MemoCharCase() const { return FMemoCharCase; }
  void SetMemoCharCase(TEditCharCase Value) { FMemoCharCase = Value; }
  Integer MemoMaxLength() const { return FMemoMaxLength; }
  void SetMemoMaxLength(Integer Value) { FMemoMaxLength = Value; }
  bool MemoOEMConvert() const { return FMemoOEMConvert; }
  void SetMemoOEMConvert(bool Value) { FMemoOEMConvert = Value; }
  TScrollStyle MemoScrollBars() const { return FMemoScrollBars; }
  void SetMemoScrollBars(TScrollStyle Value) { FMemoScrollBars = Value; }
  bool MemoWantReturns() const { return FMemoWantReturns; }
  void SetMemoWantReturns(bool Value) { FMemoWantReturns = Value; }
  bool MemoWantTabs() const { return FMemoWantTabs; }
  void SetMemoWantTabs(bool Value) { FMemoWantTabs = Value; }
  bool MemoWordWrap() const { return FMemoWordWrap; }
  void SetMemoWordWrap(bool Value) { FMemoWordWrap = Value; }
  bool PictureAutoSize() const { return FPictureAutoSize; }
  void SetPictureAutoSize(bool Value) { FPictureAutoSize = Value; }
  const String& PictureFilter() const { return FPictureFilter; }
  void SetPictureFilter(const String& Value) { FPictureFilter = Value; }
  // The class set, or until one is set the class's initial one.
  TGraphicClass PictureGraphicClass() const;
  void SetPictureGraphicClass(TGraphicClass Value);
  // Reads through PictureGraphicClass, so before a class is set this names the initial one. A null
  // class gives an empty string.
  String PictureGraphicClassName() const {
    TGraphicClass c = PictureGraphicClass();
    return c ? String(c->ClassName) : String();
  }
  void SetPictureGraphicClassName(const String& Value);
  TcxImageTransparency PictureTransparency() const { return FPictureTransparency; }
  void SetPictureTransparency(TcxImageTransparency Value) { FPictureTransparency = Value; }
  bool ShowExPopupItems() const { return FShowExPopupItems; }
  void SetShowExPopupItems(bool Value) { FShowExPopupItems = Value; }
  bool ShowPicturePopup() const { return FShowPicturePopup; }
  void SetShowPicturePopup(bool Value) { FShowPicturePopup = Value; }

  // Virtual, so a derived properties class can offer another fallback for the time before a class
  // is set.
  virtual TGraphicClass InitialGraphicClass();
  // The kind an automatic kind stands for, from the data binding's provider.
  void ResolveAutoKind();
  TGraphicClass PictureGraphicClassFor(TObject* AItem, Integer ARecordIndex, bool APastingFromClipboard);
  void BlobDisplayText(const Variant& AValue, bool AFullText, String& AText);

  // Compares with bekMemo alone: while the kind is still bekAuto the answer is false, even where
  // the data would turn out to be a memo.
  bool CanValidate() override { return FBlobEditKind == bekMemo; }
  Byte DisplayFormatOptions() override { return 0; }
  bool OpensOnTextClick() override { return true; }
  TcxCustomEditPopupWindow* CreatePopupWindow(TcxCustomDropDownEdit* AEdit) override;
  TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace, bool AFlag = false) override;
  TcxCustomEditViewInfo* CreateViewInfo() override;
  // Goes with InnerEditShowsText in the editor, which is false too: the inner edit does not hold
  // the value, so a change in it says nothing about the value.
  bool InnerEditSignalsChange() override { return false; }
  bool DisplayValuesEqual(const Variant& V1, const Variant& V2) override;
  String DisplayTextOfValue(const Variant& AEditValue, bool AFullText) override;
  bool IsValueFormattedFor(bool) override;
  Byte SpecialFeatures() override;
  // With at least one button the result is 36, which is 32 + 4; without buttons it is 4. The bit
  // worth 32 therefore depends on there being a button, and the bit worth 4 is set either way.
  Integer SupportedOperations() override { return Buttons()->Count() > 0 ? 36 : 4; }
  // Accepts a variant of whatever type, since a blob may arrive as text, bytes or null. Code that
  // reads the value must cope with each of these itself.
  bool IsValidEditValue(const Variant&, bool) override { return true; }
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AFocused) override;

  TcxImageAssignPictureEvent OnAssignPicture;
  TcxImageGraphicClassEvent OnGetGraphicClass;

protected:
  void DefineProperties(TFiler& Filer) override;

private:
  bool FAlwaysSaveData = true;
  TcxBlobEditKind FBlobEditKind = bekAuto;
  TcxBlobPaintStyle FBlobPaintStyle = bpsIcon;
  bool FMemoAutoReplace = false;
  TEditCharCase FMemoCharCase = ecNormal;
  Integer FMemoMaxLength = 0;
  bool FMemoOEMConvert = false;
  TScrollStyle FMemoScrollBars = ssNone;
  bool FMemoWantReturns = true, FMemoWantTabs = true, FMemoWordWrap = true;
  bool FPictureAutoSize = true;
  String FPictureFilter;
  TGraphicClass FPictureGraphicClass = nullptr;
  // Tells a class that was set, possibly to null, from no class set yet. A null
  // FPictureGraphicClass alone could not say which of the two holds.
  bool FPictureGraphicClassSet = false;
  TcxImageTransparency FPictureTransparency = gtDefault;
  bool FShowExPopupItems = true, FShowPicturePopup = true;
};

// Adds no member to its base. It is a class of its own so that TcxBlobEdit can create it, cast to
// it and have it streamed under its own name.
class TcxBlobEditProperties : public TcxCustomBlobEditProperties {
  VC_DECLARE_CLASS(TcxBlobEditProperties, TcxCustomBlobEditProperties)
public:
  using TcxCustomBlobEditProperties::TcxCustomBlobEditProperties;
};

// Adds the icon's place and index to what a text editor's view info holds. Copying or moving a
// view info has to take the icon along, hence the overrides of AssignFrom and Translate; a new
// field that depends on position belongs in both.
class TcxBlobEditViewInfo : public TcxCustomTextEditViewInfo {
public:
  TcxBlobEditViewInfo() = default;
  void DrawContent(TcxCanvas* ACanvas) override;
  void Translate(Integer DX, Integer DY) override;
  void AssignFrom(TcxContainerViewInfo* AOther) override;
  // The value is shown whole in the popup: a cut-off first line offers no hint.
  bool QueryHintText(const TPoint&, String& AText) override {
    // The text is emptied as well as refused, so a caller that looks at the text and not at the
    // result has nothing to show either.
    AText.clear();
    return false;
  }
  TRect IconRect{0, 0, 0, 0};
  // Starts at -1, which matches none of the eight images (0 to 7) in BlobEditImages.
  Integer IconIndex = -1;
};

class TcxBlobEditViewData : public TcxCustomDropDownEditViewData {
public:
  using TcxCustomDropDownEditViewData::TcxCustomDropDownEditViewData;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButtonCode AButton,
                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void DisplayValueIntoViewInfo(TcxCanvas* ACanvas, const Variant& AValue, TcxCustomEditViewInfo* AViewInfo) override;
  void InternalEditSize(TcxCanvas* ACanvas, TSize& ABorderSize, TcxCustomEditViewInfo* AViewInfo,
                        TSize& AMinContentSize, const TcxEditSizeParams& AParams) override;
  String EditValueToText(const Variant& AValue) override;
  void PrepareDrawTextFlags(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) override;
  // The cast is unchecked: this view data must be paired with blob properties, or the blob
  // settings would be read from an object that lacks them.
  TcxCustomBlobEditProperties* BlobProperties() const {
    return static_cast<TcxCustomBlobEditProperties*>(Properties());
  }
};

class TcxBlobEditPopupWindow : public TcxPopupEditPopupWindow {
  VC_DECLARE_CLASS(TcxBlobEditPopupWindow, TcxPopupEditPopupWindow)
public:
  using TcxPopupEditPopupWindow::TcxPopupEditPopupWindow;
  void ForwardCharToFocus(char Ch) override;
};

// The keys that close a blob editor's popup: the modal result they close it with, 0 for none.
Integer PopupControlKey(Word& Key, TShiftState Shift, bool AEnterCloses, bool AAlwaysSaveData);

class TcxPopupMemo : public TcxMemo {
  VC_DECLARE_CLASS(TcxPopupMemo, TcxMemo)
public:
  using TcxMemo::TcxMemo;
  // Link back to the editor whose popup holds this memo, so that the key handler can reach it. It
  // is null until set and does not own the editor, so the memo must not use it once the editor is
  // gone.
  TcxCustomBlobEdit* BlobEdit = nullptr;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
};

class TcxPopupImage : public TcxImage {
  VC_DECLARE_CLASS(TcxPopupImage, TcxImage)
public:
  using TcxImage::TcxImage;
  // Same role and same lifetime rule as BlobEdit in the popup memo.
  TcxCustomBlobEdit* BlobEdit = nullptr;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
};

// One pointer, FPopupControl, stands for whichever editor the popup holds, memo or image, and the
// buttons beside it close the popup with a modal result. PopupMemo and PopupImage find out by type
// which editor it is, so at most one of them is non-null at a time.
class TcxCustomBlobEdit : public TcxCustomPopupEdit {
  VC_DECLARE_CLASS(TcxCustomBlobEdit, TcxCustomPopupEdit)
public:
  explicit TcxCustomBlobEdit(TComponent* AOwner) : TcxCustomPopupEdit(AOwner) {}
  ~TcxCustomBlobEdit() override;
  void AfterConstruction() override;

  TcxCustomEditProperties* CreateProperties() override { return new TcxCustomBlobEditProperties(this); }
  // The unchecked cast relies on a blob editor being given blob properties, as both
  // CreateProperties overrides here do. An override in a derived editor must keep to that.
  TcxCustomBlobEditProperties* ActiveProperties() {
    return static_cast<TcxCustomBlobEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxBlobEditViewInfo* ViewInfo() const { return static_cast<TcxBlobEditViewInfo*>(TcxCustomEdit::ViewInfo()); }
  TcxCustomEdit* PopupControl() const { return FPopupControl; }
  // Null when the popup holds an image and also when it holds nothing yet, because dynamic_cast of
  // a null pointer gives null. One test covers both cases.
  TcxPopupMemo* PopupMemo() const { return dynamic_cast<TcxPopupMemo*>(FPopupControl); }
  TcxPopupImage* PopupImage() const { return dynamic_cast<TcxPopupImage*>(FPopupControl); }
  TcxButton* OKButton() const { return FOKButton; }
  TcxButton* CancelButton() const { return FCancelButton; }
  TGraphicClass LastSavedGraphicClass() const { return FLastSavedGraphicClass; }

  virtual void CreatePopupControl();
  virtual void DestroyPopupControls();
  // Overwrites whatever Allow held: the control in the popup may be edited exactly when the
  // editor's own value may be modified.
  virtual void CanEditPopupControl(TObject* Sender, bool& Allow) { (void)Sender, Allow = CanModifyValue(); }
  void SavePopupValue();
  void FirePictureAssigned();
  void PopupControlClosed(TObject* Sender, TcxEditClosePopupReason Reason);
  void PopupControlChanged(TObject* Sender);
  TGraphicClass GraphicClassFor(bool APastingFromClipboard);
  void EnsurePopupControl(TClass AClass);
  void CreatePopupButtons();
  // Closes the popup with a modal result of its buttons or keys.
  void ClosePopupWith(TModalResult AResult);

  Variant CurrentEditValue() override;
  TWinControl* PopupFocusedControl() override;
  TSize PopupContentSize() override;
  void ApplyDisplayValueLocked(const Variant& Value) override;
  void InitializePopup() override;
  String GetTextForMessage() override;
  bool SetTextFromMessage(const String& AText) override;
  void PropertiesChanged(TObject* Sender) override;
  void ReplaceTextByUser(const String& AText) override;
  void PositionPopupWindow() override;
  void TakeEditValueFromText() override;
  bool InnerEditShowsText() override { return false; }
  void PopupClosed(TObject* Sender) override;
  String GetDisplayText() override;

  TcxImageEditGraphicClassEvent OnGetGraphicClass;

protected:
  // The open popup's memo and buttons follow the editor's colour and font.
  void ContainerStyleChanged(TObject* Sender) override;
  void DoColorChanged() override;
  void DoFontChanged() override;

private:
  // OK and Cancel both end in ClosePopupWith, as the closing keys do, so the modal result is what
  // tells keeping from discarding.
  void OKClick(TObject*) { ClosePopupWith(mrOk); }
  void CancelClick(TObject*) { ClosePopupWith(mrCancel); }
  Integer FButtonWidth = 0;
  TcxButton* FCancelButton = nullptr;
  TcxButton* FOKButton = nullptr;
  TGraphicClass FLastSavedGraphicClass = nullptr;
  // This pointer and the two button pointers are null until the popup's parts are made, so code
  // that may run earlier has to test them.
  TcxCustomEdit* FPopupControl = nullptr;
};

class TcxBlobEdit : public TcxCustomBlobEdit {
  VC_DECLARE_CLASS(TcxBlobEdit, TcxCustomBlobEdit)
public:
  using TcxCustomBlobEdit::TcxCustomBlobEdit;
  TcxCustomEditProperties* CreateProperties() override { return new TcxBlobEditProperties(this); }
  // Narrows the result to the published class, which holds because CreateProperties just above
  // makes that class.
  TcxBlobEditProperties* Properties() { return static_cast<TcxBlobEditProperties*>(TcxCustomEdit::Properties()); }
  // Copies the settings into the editor's own object; the caller keeps the object it passed.
  void SetProperties(TcxBlobEditProperties* Value) { Properties()->Assign(Value); }
};

void InitializecxBlobEdit();
void FinalizecxBlobEdit();
