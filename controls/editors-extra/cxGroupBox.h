// The group box: a container that frames its child controls under a heading placed at one of 13
// positions (rotated on the left and right sides), or a flat panel with its caption inside.
#pragma once

#include "cxEdit.h"
#include "cxLookAndFeelPainters.h"
#include "cxTextEdit.h"

#include <memory>

enum TcxCaptionAlignment {
  alTopLeft, alTopCenter, alTopRight, alBottomLeft, alBottomCenter, alBottomRight,
  alLeftTop, alLeftCenter, alLeftBottom, alRightTop, alRightCenter, alRightBottom, alCenterCenter
};
VC_ENUM_NAMES(TcxCaptionAlignment, "alTopLeft", "alTopCenter", "alTopRight", "alBottomLeft", "alBottomCenter",
              "alBottomRight", "alLeftTop", "alLeftCenter", "alLeftBottom", "alRightTop", "alRightCenter",
              "alRightBottom", "alCenterCenter")
enum TcxPanelOffice11BackgroundKind { pobkGradient, pobkOffice11Color, pobkStyleColor };
VC_ENUM_NAMES(TcxPanelOffice11BackgroundKind, "pobkGradient", "pobkOffice11Color", "pobkStyleColor")

TcxGroupBoxCaptionPosition CaptionPositionOf(TcxCaptionAlignment A);
// The one colour of an Office 11 panel background, clDefault for the gradient.
TColor Office11PanelBackground(TcxPanelOffice11BackgroundKind AKind, TColor AStyleColor);
// The heading rectangle of a framed box of size W x H for a text of the given extent; s is the
// shadow width (0 or 3). Empty text gives an empty rectangle.
TRect GroupBoxHeadingRect(TcxCaptionAlignment A, TSize Text, Integer W, Integer H, Integer s);

class TcxCustomGroupBox;

class TcxPanelStyle : public TPersistent {
  VC_DECLARE_CLASS(TcxPanelStyle, TPersistent)
public:
  explicit TcxPanelStyle(TcxCustomGroupBox* AOwner = nullptr) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  Integer CaptionIndent() const { return FCaptionIndent; }
  void SetCaptionIndent(Integer Value);
  TcxPanelOffice11BackgroundKind OfficeBackgroundKind() const { return FOfficeBackgroundKind; }
  void SetOfficeBackgroundKind(TcxPanelOffice11BackgroundKind Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

private:
  void Changed();
  TcxCustomGroupBox* FOwner;
  bool FActive = false;
  Integer FCaptionIndent = 2;
  TcxPanelOffice11BackgroundKind FOfficeBackgroundKind = pobkOffice11Color;
  bool FWordWrap = false;
};

class TcxCustomGroupBoxProperties : public TcxCustomEditProperties {
  VC_DECLARE_CLASS(TcxCustomGroupBoxProperties, TcxCustomEditProperties)
public:
  TClass EditClass() override;
  // A copy of the same class is made without an owner.
  explicit TcxCustomGroupBoxProperties(TPersistent* AOwner = nullptr) : TcxCustomEditProperties(AOwner) {}
  TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace, bool AFlag = false) override;
  TcxCustomEditViewInfo* CreateViewInfo() override;
};

class TcxGroupBoxViewInfo : public TcxCustomTextEditViewInfo {
public:
  void DrawContent(TcxCanvas* ACanvas) override;
  void DrawHeading(TcxCanvas* ACanvas);
  void Translate(Integer DX, Integer DY) override;

  TAlignment ButtonAlignment = taLeftJustify;
  TRect HeadingRect{0, 0, 0, 0};
  bool Designing = false;
  TRect HeadingTextRect{0, 0, 0, 0};
  // The frame drawn by the last paint, for checking.
  TRect FrameRect{0, 0, 0, 0};

private:
  TcxCustomGroupBox* Box() const;
  void DrawBackground(TcxCanvas* ACanvas);
  void DrawNativeBackground(TcxCanvas* ACanvas);
  void DrawFrame(TcxCanvas* ACanvas);
};

class TcxGroupBoxViewData : public TcxCustomEditViewData {
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButtonCode AButton,
                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  TColor EffectiveBorderColor() override;
  TRect BorderExtent() override;
  TRect ClientExtent(TcxCustomEditViewInfo* AViewInfo) override;
  bool HasShadow() override;
  void InitFromProperties() override;
  // Native or Office 11 look with an open theme class, and no skin.
  bool IsNativeStyleFor(TcxLookAndFeel* ALookAndFeel);

private:
  TcxCustomGroupBox* Box() const;
  // True when the heading side of the frame moves to the middle of the heading.
  bool FramesHeading() const;
  void CalculatePanelHeading(TcxCanvas* ACanvas, TcxGroupBoxViewInfo* V);
  void CalculateSkinnedHeading(TcxGroupBoxViewInfo* V, TcxCustomLookAndFeelPainterClass Skin);
};

class TcxCustomGroupBox : public TcxCustomEdit {
  VC_DECLARE_CLASS(TcxCustomGroupBox, TcxCustomEdit)
public:
  // Tab passes a box by; a program may turn that before the box has a parent.
  explicit TcxCustomGroupBox(TComponent* AOwner) : TcxCustomEdit(AOwner) { SetTabStop(false); }
  TcxCustomGroupBox(TComponent* AOwner, bool AIsInplace) : TcxCustomEdit(AOwner, AIsInplace) { SetTabStop(false); }
  ~TcxCustomGroupBox() override;
  void AfterConstruction() override;
  TcxCustomEditProperties* CreateProperties() override { return new TcxCustomGroupBoxProperties(this); }
  TcxGroupBoxViewInfo* ViewInfo() const { return static_cast<TcxGroupBoxViewInfo*>(TcxCustomEdit::ViewInfo()); }

  TcxCaptionAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TcxCaptionAlignment Value);
  TcxPanelStyle* PanelStyle() const { return FPanelStyle.get(); }
  void SetPanelStyle(TcxPanelStyle* Value) { FPanelStyle->Assign(Value); }
  TFont* HeadingFont() const { return FHeadingFont.get(); }
  const String& HeadingText() const { return FHeadingText; }
  bool SelectingFirstChild() const { return FSelectingFirstChild; }
  Event<void(TObject* Sender, bool& Done)> CustomPaintHandler;

  virtual TcxPanelStyle* CreatePanelStyle() { return new TcxPanelStyle(this); }
  virtual bool HasNonClientCaption();
  virtual bool AllowsNonClientCaption() { return true; }
  virtual void PanelStyleChanged();
  void UpdateHeadingText();
  bool IsVerticalCaption() const;
  void AdjustHeadingFont();
  UINT HeadingDrawTextFlags() const;
  // The colour the heading is drawn in.
  TColor HeadingColor();
  // The skin's caption band, on the heading side only; empty without a skin.
  TRect NonClientCaptionBand();
  // Frames and redraws the window again after the non-client heading came or went.
  void RefreshNonClientArea();
  void PaintNonClientCaption();
  void HandleLookAndFeelChange(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;

  bool CanAutoHeight() override { return false; }
  bool CanFocusOnClick() override { return false; }
  // With the heading in a band outside the client, a region made from the box's own rectangle
  // would cut the frame's far side by the band's width.
  bool NeedsWindowRegion() override {
    return !FPanelStyle->Active() && !HasNonClientCaption() && TcxCustomEdit::NeedsWindowRegion();
  }
  bool DefaultParentColor() override { return true; }
  bool HasOwnChildControls() override { return true; }
  TcxContainerStyleValues HiddenStyleValues() override { return TcxCustomEdit::HiddenStyleValues() | 0x20; }
  TcxContainerStyle* SelectStateStyle() override;
  bool HasShadow() override;
  void BoundsWithBorder(TRect& R) override;
  void ContainerStyleChanged(TObject* Sender) override;

protected:
  // The children sit inside the frame as the style now gives it, not as it was at the last layout.
  void AdjustClientRect(TRect& R) override;
  void DoTextChanged() override;
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;

private:
  TcxCaptionAlignment FAlignment = alTopLeft;
  std::unique_ptr<TFont> FHeadingFont;
  bool FSelectingFirstChild = false;
  std::unique_ptr<TcxPanelStyle> FPanelStyle;
  String FHeadingText;
};

// ---- button groups ------------------------------------------------------------------------------
// A group box whose content is one button per item of its properties' Items, laid out in columns
// that fill top to bottom. A standalone group owns a child window per item; the view info also
// holds each button's bounds and state, so the group can paint them itself.

class TcxButtonGroupItems;

class TcxButtonGroupItem : public TCollectionItem {
  VC_DECLARE_CLASS(TcxButtonGroupItem, TCollectionItem)
public:
  explicit TcxButtonGroupItem(TCollection* ACollection);
  ~TcxButtonGroupItem() override;
  void Assign(TPersistent* Source) override;
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }

protected:
  // Tells the collection that this item changed.
  void NotifyChanged();
  TcxButtonGroupItems* Items() const;

private:
  String FCaption;
  bool FEnabled = true;
  Integer FTag = 0;
};

enum TcxButtonGroupNotifyAction : Byte { bgnaAdded, bgnaDeleted, bgnaChanged };

class TcxCustomButtonGroupProperties;

class TcxButtonGroupItems : public TOwnedCollection {
  VC_DECLARE_CLASS(TcxButtonGroupItems, TOwnedCollection)
public:
  TcxButtonGroupItems(TPersistent* AOwner, TClass AItemClass) : TOwnedCollection(AOwner, AItemClass) {}
  ~TcxButtonGroupItems() override;
  TcxButtonGroupItem* Items(Integer Index) const { return static_cast<TcxButtonGroupItem*>(TCollection::Items(Index)); }
  // An added, deleted or changed item; nothing while the owner's changes are locked or the
  // collection is being destroyed.
  void NotifyItem(Integer AIndex, TcxButtonGroupNotifyAction AAction);
  // The caption of the item at an index (the collection's caption list).
  String CaptionOf(Integer Index) const { return Items(Index)->Caption(); }

  Integer NotifyIndex = -1;
  TcxButtonGroupNotifyAction NotifyAction = bgnaChanged;
  bool Destroying = false;
  bool Notifying = false;
  // An item is being built: the owner hears of it once it is whole (Added), never from its
  // constructor, where a derived item's own part does not exist yet.
  bool Constructing = false;

protected:
  void Update(TCollectionItem* Item) override;
  void Added(TCollectionItem*& Item) override;

private:
  TcxCustomButtonGroupProperties* OwnerProperties() const;
};

class TcxCustomButtonGroupProperties : public TcxCustomGroupBoxProperties {
  VC_DECLARE_CLASS(TcxCustomButtonGroupProperties, TcxCustomGroupBoxProperties)
public:
  TClass EditClass() override;
  explicit TcxCustomButtonGroupProperties(TPersistent* AOwner = nullptr);
  ~TcxCustomButtonGroupProperties() override;
  void Assign(TPersistent* Source) override;
  TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace, bool AFlag = false) override;
  TcxCustomEditViewInfo* CreateViewInfo() override;
  TcxCustomEditProperties* CreateOfSameClass() override;
  Byte SpecialFeatures() override { return static_cast<Byte>(TcxCustomGroupBoxProperties::SpecialFeatures() | 2); }
  Integer SupportedOperations() override { return Items()->Count() > 0 ? 0x05AF : 0x058F; }

  // The collection of the properties' kind; asked once the object is whole (on the first use of
  // the items), so a descendant's own collection is the one made.
  virtual TcxButtonGroupItems* CreateItems();
  // The columns in use: empty columns are dropped, so 4 items in 3 columns give 2 of 2.
  virtual Integer ColumnCount();
  // Rows of the fullest column; asked only with at least one item.
  Integer RowsNeeded();

  Integer Columns() const { return FColumns; }
  void SetColumns(Integer Value);
  TcxButtonGroupItems* Items() const {
    if (!FItems) const_cast<TcxCustomButtonGroupProperties*>(this)->MakeItems();
    return FItems.get();
  }
  void SetItems(TcxButtonGroupItems* Value) { Items()->Assign(Value); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

private:
  void MakeItems() { FItems.reset(CreateItems()); }
  Integer FColumns = 1;
  std::unique_ptr<TcxButtonGroupItems> FItems;
  bool FWordWrap = false;
};

struct TcxButtonGroupMetrics {
  Integer GlyphCaptionGap = 0, WidthAdjust = 0, CaptionSpace = 0, SizeMargin = 0, FirstColumnOffset = 0,
          ColumnWidthAdjust = 0, ColumnGap = 0, GlyphWidth = 0, GlyphHeight = 0;
};

class TcxGroupBoxButtonViewInfo : public TcxEditButtonViewInfo {
public:
  void Assign(TPersistent* Source) override;
  // The mark's rectangle: vertically centred, at the left edge when ALeft, else at the right.
  virtual void GlyphRectFor(TcxCanvas* ACanvas, TSize AGlyphSize, TRect& R, bool ACopying, bool ALeft);
  String Caption;
  Integer Column = 0, Row = 0;
};

class TcxButtonGroupViewInfo : public TcxGroupBoxViewInfo {
public:
  void RenderButton(TcxCanvas* ACanvas, Integer AIndex) override;
  virtual void PaintButtonCaption(TcxCanvas*, TcxGroupBoxButtonViewInfo*, const TRect&) {}
  virtual void PaintButtonGlyph(TcxCanvas*, TcxGroupBoxButtonViewInfo*, const TRect&) {}
  virtual TSize ButtonGlyphSize() { return GlyphSize; }
  virtual bool IsButtonGlyphSeeThrough(TcxGroupBoxButtonViewInfo*) { return false; }
  // The group's buttons are pictures of the group's own kind.
  TcxGroupBoxButtonViewInfo* CreateButtonViewInfo() override { return new TcxGroupBoxButtonViewInfo; }
  TcxGroupBoxButtonViewInfo* GroupButton(Integer AIndex) const {
    return static_cast<TcxGroupBoxButtonViewInfo*>(Button(AIndex));
  }
  void AssignFrom(TcxContainerViewInfo* AOther) override;

  TSize GlyphSize{0, 0};
  // The canvas text flags of the captions.
  Integer TextFlags = 0;
  // The view info paints a copy of the group (no windows of its own).
  bool PaintsCopy = false;
};

class TcxButtonGroupViewData : public TcxGroupBoxViewData {
public:
  using TcxGroupBoxViewData::TcxGroupBoxViewData;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButtonCode AButton,
                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void CalculateButtonsViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButtonCode AButton,
                                TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  virtual void PlaceButtonRects(TcxCanvas* ACanvas, TcxButtonGroupViewInfo* AViewInfo);
  virtual void ArrangeButtons(TcxButtonGroupViewInfo* AViewInfo);
  virtual Integer ButtonCaptionFlags();
  virtual void ButtonMetrics(bool AWidthGiven, TcxCanvas* ACanvas, TcxButtonGroupMetrics& AMetrics) {
    (void)AWidthGiven, (void)ACanvas, (void)AMetrics;
  }
  virtual void ButtonNativeInfo(TcxButtonGroupViewInfo*, TcxGroupBoxButtonViewInfo*) {}
  virtual bool IsButtonNativeStyle(TcxLookAndFeel* ALookAndFeel);
  // The size the group asks for: AWidth < 0 leaves the width free.
  TSize NaturalSize(TcxCanvas* ACanvas, Integer AWidth);
  void CalculateEditSize(TcxCanvas* ACanvas, const Variant& AValue, TSize& ABorderSize,
                         const TcxEditSizeParams& AParams, TcxCustomEditViewInfo* AViewInfo,
                         TSize& AMinContentSize) override;
  TcxCustomButtonGroupProperties* GroupProperties() const {
    return static_cast<TcxCustomButtonGroupProperties*>(Properties());
  }

private:
  TcxEditButtonStyle GroupButtonStyle(TcxButtonGroupViewInfo* AViewInfo);
};

class TcxCustomButtonGroup : public TcxCustomGroupBox {
  VC_DECLARE_CLASS(TcxCustomButtonGroup, TcxCustomGroupBox)
public:
  explicit TcxCustomButtonGroup(TComponent* AOwner) : TcxCustomGroupBox(AOwner) { SetTabStop(true); }
  TcxCustomButtonGroup(TComponent* AOwner, bool AIsInplace) : TcxCustomGroupBox(AOwner, AIsInplace) { SetTabStop(true); }
  ~TcxCustomButtonGroup() override;
  void AfterConstruction() override;
  TcxCustomEditProperties* CreateProperties() override { return new TcxCustomButtonGroupProperties(this); }
  TcxCustomButtonGroupProperties* GroupProperties() {
    return static_cast<TcxCustomButtonGroupProperties*>(ActiveProperties());
  }
  TcxButtonGroupViewInfo* GroupViewInfo() const { return static_cast<TcxButtonGroupViewInfo*>(ViewInfo()); }
  const std::vector<TWinControl*>& Buttons() const { return FButtons; }
  Integer ButtonCount() const { return static_cast<Integer>(FButtons.size()); }
  // A button freed by someone else leaves the list, so nothing reaches it afterwards.
  void ButtonDestroyed(TWinControl* AButton) { std::erase(FButtons, AButton); }

  virtual void PlaceButtons();
  virtual HDC ButtonCanvasHandle(Integer) { return nullptr; }
  virtual TWinControl* CreateButton() { return nullptr; }
  virtual void InitButton(TWinControl* AButton);
  virtual void SetButtonCount(Integer ACount);
  virtual void UpdateButtonStyles();
  virtual void UpdateButtons();
  // The first button whose view-info bounds hold the point (client coordinates), or -1.
  Integer ButtonAtPoint(const TPoint& P);
  Integer FocusedButtonIndex();

  void PropertiesChanged(TObject* Sender) override;
  bool CanAutoHeight() override { return FConstructed && !IsInplaceEditor() && AutoSize(); }
  void ContainerStyleChanged(TObject* Sender) override;
  bool RecalculateAndRedraw(const TPoint& P, Integer AButton, TShiftState AShift, bool AIsMouseEvent) override;
  bool IsOwnPaintDC(HDC DC) override;
  bool HasOwnChildControls() override { return SelectingFirstChild(); }
  bool AllowsNonClientCaption() override { return false; }
  bool Focused() override;
  void GetTabOrderList(std::vector<TWinControl*>& List) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void ReadState(TReader& Reader) override;
  // Presses or releases the button under an in-place click, given in the parent's coordinates.
  void ActivateButtonByMouse(TShiftState Shift, Integer X, Integer Y);
  using TcxCustomGroupBox::ActivateByMouse;
  bool ActivateByMouse(TShiftState Shift, Integer X, Integer Y, TcxCustomEditData*& AEditData) override;

protected:
  void CreateHandle() override;
  void Dispatch(TMessage& Message) override;
  bool Constructed() const { return FConstructed; }

private:
  std::vector<TWinControl*> FButtons;
  bool FConstructed = false;
};
