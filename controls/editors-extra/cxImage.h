// The image editor: a picture as the edit value (the picture's file data as a string), shown at its
// size with scroll bars, centred or stretched, with a caption when there is none, and a context menu
// to cut, copy, paste, delete, load and save it and to run one custom command.
#pragma once

#include "Clipbrd.h"
#include "Menus.h"
#include "cxEdit.h"

enum TcxImageTransparency { gtDefault, gtOpaque, gtTransparent };
VC_ENUM_NAMES(TcxImageTransparency, "gtDefault", "gtOpaque", "gtTransparent")
enum TcxPopupMenuItem { pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave, pmiCustom };
VC_ENUM_NAMES(TcxPopupMenuItem, "pmiCut", "pmiCopy", "pmiPaste", "pmiDelete", "pmiLoad", "pmiSave", "pmiCustom")
using TcxPopupMenuItems = Set<TcxPopupMenuItem>;

using TcxImageAssignPictureEvent = Event<void(TObject* Sender, TPicture* Picture)>;
using TcxImageGraphicClassEvent =
    Event<void(TObject* AItem, Integer ARecordIndex, bool APastingFromClipboard, TGraphicClass& AGraphicClass)>;
using TcxImageEditGraphicClassEvent =
    Event<void(TObject* Sender, bool APastingFromClipboard, TGraphicClass& AGraphicClass)>;

extern const TResStringRec cxSMenuItemCaptionCut, cxSMenuItemCaptionCopy, cxSMenuItemCaptionPaste,
    cxSMenuItemCaptionDelete, cxSMenuItemCaptionLoad, cxSMenuItemCaptionSave;

// The graphic classes a value can be read with: TBitmap, TIcon, the PNG image when its class is
// registered, and TJPEGImage. There is no metafile on this platform.
const std::vector<TGraphicClass>& GraphicClasses();
TGraphicClass FindGraphicClass(const String& AName);
// The class whose file signature the data starts with, or nil.
TGraphicClass GraphicClassOfData(const String& AData);
// Reads a value (the picture's file data, after an optional 8-byte header) into the picture. The
// data's own signature picks the class; AClass is for data of no known signature (nil: a bitmap).
// Unreadable data clears the picture.
void ReadPictureFromValue(TPicture* APicture, TGraphicClass AClass, const Variant& AValue);
void WritePictureToString(TPicture* APicture, String& AValue);
bool PictureHasNoGraphic(TPicture* APicture);
// The largest rectangle of the picture's proportions at R's top-left.
void ProportionalRect(const TRect& R, Integer AWidth, Integer AHeight, TRect& AResult);
// The shared image list of the context menu's six pictures.
TCustomImageList* ImageMenuImages();

class TcxCustomImage;

class TcxPopupMenuLayout : public TPersistent {
  VC_DECLARE_CLASS(TcxPopupMenuLayout, TPersistent)
public:
  explicit TcxPopupMenuLayout(TcxCustomImage* AImage) : FImage(AImage) {}
  void Assign(TPersistent* Source) override;
  const String& CustomMenuItemCaption() const { return FCustomMenuItemCaption; }
  void SetCustomMenuItemCaption(const String& Value) { FCustomMenuItemCaption = Value; }
  TBitmap* CustomMenuItemGlyph();
  void SetCustomMenuItemGlyph(TBitmap* Value);
  TcxPopupMenuItems MenuItems() const { return FMenuItems; }
  void SetMenuItems(TcxPopupMenuItems Value) { FMenuItems = Value; }
  TcxCustomImage* Image() const { return FImage; }

private:
  TcxCustomImage* FImage;
  String FCustomMenuItemCaption;
  std::unique_ptr<TBitmap> FCustomMenuItemGlyph;
  TcxPopupMenuItems FMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave};
};

class TcxCustomImageProperties : public TcxCustomEditProperties {
  VC_DECLARE_CLASS(TcxCustomImageProperties, TcxCustomEditProperties)
public:
  TClass EditClass() override;
  explicit TcxCustomImageProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value) { SetAndChange(FCaption, Value); }
  bool Center() const { return FCenter; }
  void SetCenter(bool Value) { SetAndChange(FCenter, Value); }
  const String& CustomFilter() const { return FCustomFilter; }
  void SetCustomFilter(const String& Value) { FCustomFilter = Value; }
  Integer DefaultHeight() const { return FDefaultHeight; }
  // The class set, or until one is set the class's initial one.
  TGraphicClass GraphicClass() const;
  void SetGraphicClass(TGraphicClass Value);
  String GraphicClassName() const {
    TGraphicClass c = GraphicClass();
    return c ? String(c->ClassName) : String();
  }
  void SetGraphicClassName(const String& Value);
  TcxImageTransparency GraphicTransparency() const { return FGraphicTransparency; }
  void SetGraphicTransparency(TcxImageTransparency Value) { SetAndChange(FGraphicTransparency, Value); }
  TcxPopupMenuLayout* PopupMenuLayout() const { return FPopupMenuLayout.get(); }
  void SetPopupMenuLayout(TcxPopupMenuLayout* Value) { FPopupMenuLayout->Assign(Value); }
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value) { SetAndChange(FProportional, Value); }
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value) { SetAndChange(FShowFocusRect, Value); }
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value) { SetAndChange(FStretch, Value); }

  virtual TGraphicClass InitialGraphicClass();
  virtual TGraphicClass GraphicClassFor(TObject* AItem, Integer ARecordIndex, bool APastingFromClipboard);

  bool CanValidate() override { return true; }
  TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace, bool AFlag = false) override;
  TcxCustomEditViewInfo* CreateViewInfo() override;
  String DisplayTextOfValue(const Variant& AEditValue, bool AFullText) override;
  bool IsValueFormattedFor(bool) override { return false; }
  Byte SpecialFeatures() override { return TcxCustomEditProperties::SpecialFeatures() | 1; }
  Integer SupportedOperations() override { return TcxCustomEditProperties::SupportedOperations() | 4 | 16; }
  bool CanRevertValue() override { return true; }
  void ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties* AItemProperties, const String& ADisplayedText,
                            Variant& ADisplayValue, String& AErrorText, bool& AError) override;

  TcxImageAssignPictureEvent OnAssignPicture;
  TNotifyEvent OnCustomClick;
  TcxImageGraphicClassEvent OnGetGraphicClass;

protected:
  void DefineProperties(TFiler& Filer) override;

private:
  String FCaption;
  bool FCenter = true;
  String FCustomFilter;
  Integer FDefaultHeight = 15;
  TGraphicClass FGraphicClass = nullptr;
  bool FGraphicClassSet = false;
  TcxImageTransparency FGraphicTransparency = gtDefault;
  std::unique_ptr<TcxPopupMenuLayout> FPopupMenuLayout;
  bool FProportional = true;
  bool FShowFocusRect = true;
  bool FStretch = false;
};

class TcxImageProperties : public TcxCustomImageProperties {
  VC_DECLARE_CLASS(TcxImageProperties, TcxCustomImageProperties)
public:
  using TcxCustomImageProperties::TcxCustomImageProperties;
};

class TcxImageViewInfo : public TcxCustomEditViewInfo {
public:
  TcxImageViewInfo() = default;
  void DrawContent(TcxCanvas* ACanvas) override;
  bool StateAffectsContent() override { return PictureHasNoGraphic(Picture) && !Caption.empty(); }
  // The picture drawn (the editor's, or one of the view info's own).
  TPicture* Picture = nullptr;
  std::unique_ptr<TPicture> OwnPicture;
  std::unique_ptr<TBitmap> TempBitmap;
  String Caption;
  bool Center = true;
  bool ShowFocusRect = false;
  bool Stretch = false;
  bool Proportional = true;
  TPoint ScrollOffset{0, 0};
  // Where the picture went the last time it was drawn (client coordinates).
  TRect PictureRect{0, 0, 0, 0};
};

class TcxImageViewData : public TcxCustomEditViewData {
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButtonCode AButton,
                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void DisplayValueIntoViewInfo(TcxCanvas* ACanvas, const Variant& AValue, TcxCustomEditViewInfo* AViewInfo) override;
  TSize EditContentSize(TcxCanvas* ACanvas, const Variant& AValue, const TcxEditSizeParams& AParams) override;
  TcxCustomImageProperties* ImageProperties() const { return static_cast<TcxCustomImageProperties*>(Properties()); }
};

class TcxCustomImage : public TcxCustomEdit {
  VC_DECLARE_CLASS(TcxCustomImage, TcxCustomEdit)
public:
  explicit TcxCustomImage(TComponent* AOwner) : TcxCustomEdit(AOwner) {}
  TcxCustomImage(TComponent* AOwner, bool AIsInplace) : TcxCustomEdit(AOwner, AIsInplace) {}
  ~TcxCustomImage() override;
  void AfterConstruction() override;

  TcxCustomEditProperties* CreateProperties() override { return new TcxCustomImageProperties(this); }
  TcxCustomImageProperties* ActiveProperties() {
    return static_cast<TcxCustomImageProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxImageViewInfo* ViewInfo() const { return static_cast<TcxImageViewInfo*>(TcxCustomEdit::ViewInfo()); }
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  TPopupMenu* ImagePopupMenu() const { return FPopupMenu.get(); }
  UINT ClipboardFormat() const { return FClipboardFormat; }

  virtual bool CanPasteFromClipboard();
  virtual void DoOnCustomClick();
  virtual TGraphicClass GraphicClassFor(bool APastingFromClipboard);
  void DeletePicture();
  void ExecuteMenuCommand(Integer ACommand);
  void UpdatePopupMenu();
  void ResetScrollPositions();
  void UpdateViewOffsets();
  void DoOnAssignPicture();
  void LoadFromFileDialog();
  void SaveToFileDialog();

  bool CanAutoHeight() override { return TcxCustomEdit::CanAutoHeight() && !PictureHasNoGraphic(FPicture.get()); }
  bool CanAutoWidth() override { return true; }
  void ComputeScrollBarParams() override;
  bool HasOwnScrollBars() override { return true; }
  void HandleScrollBarScroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) override;
  void RecalculateScrollBars() override;
  bool NeedsKeyFollowUp(Word Key, TShiftState Shift) override;
  void StoreEditValue(const Variant& Value, bool AIsUserAction) override;
  Variant EditValueFromDisplay() override { return PictureValue(); }
  Variant CurrentEditValue() override { return PictureValue(); }
  void PropertiesChanged(TObject* Sender) override;
  void CopyToClipboard() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char& Key) override;
  bool Focused() override;
  // The edit value as the getter gives it: Null for an empty picture, else its data.
  Variant PictureValue();

  TcxImageEditGraphicClassEvent OnGetGraphicClass;

protected:
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void PictureChanged(TObject* Sender);
  void MenuItemClick(TObject* Sender);

private:
  std::unique_ptr<TPopupMenu> FPopupMenu;
  UINT FClipboardFormat = 0;
  std::unique_ptr<TPicture> FPicture;
  bool FSettingEditValue = false;
  bool FDialogOpen = false;
};

class TcxImage : public TcxCustomImage {
  VC_DECLARE_CLASS(TcxImage, TcxCustomImage)
public:
  using TcxCustomImage::TcxCustomImage;
  TcxCustomEditProperties* CreateProperties() override { return new TcxImageProperties(this); }
  TcxImageProperties* Properties() { return static_cast<TcxImageProperties*>(TcxCustomEdit::Properties()); }
  void SetProperties(TcxImageProperties* Value) { Properties()->Assign(Value); }
};

void InitializecxImage();
void FinalizecxImage();
