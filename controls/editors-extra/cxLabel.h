// The label editor: its caption as static text with rotation, depth effects, raised, lowered and
// outlined lettering, letters filled with a tiled bitmap, word wrapping and an accelerator that
// moves the focus to an associated control. Rendered into a bitmap of its own.
#pragma once

#include "cxEdit.h"
#include "cxExtEditUtils.h"
#include "cxTextEdit.h"

#include <memory>

enum TcxLabelEffect { cxleNormal, cxleFun, cxleExtrude, cxleCool };
// The strings stand in the same order as the enumerators, so a value added or moved in one list
// has to be added or moved in the other. The same holds for the two name lists below.
VC_ENUM_NAMES(TcxLabelEffect, "cxleNormal", "cxleFun", "cxleExtrude", "cxleCool")
enum TcxLabelStyle { cxlsNormal, cxlsRaised, cxlsLowered, cxlsOutLine };
VC_ENUM_NAMES(TcxLabelStyle, "cxlsNormal", "cxlsRaised", "cxlsLowered", "cxlsOutLine")
enum TcxLabelOrientation { cxoLeft, cxoRight, cxoTop, cxoBottom, cxoLeftTop, cxoLeftBottom, cxoRightTop, cxoRightBottom };
VC_ENUM_NAMES(TcxLabelOrientation, "cxoLeft", "cxoRight", "cxoTop", "cxoBottom", "cxoLeftTop", "cxoLeftBottom",
              "cxoRightTop", "cxoRightBottom")

// The angle within 0..359.
inline Integer NormalizedLabelAngle(Integer Angle) { return ((Angle % 360) + 360) % 360; }

// A label's style: no border and no hot tracking unless set, so a style controller's border reaches
// it and a label streams neither value.
class TcxLabelEditStyle : public TcxEditStyle {
  VC_DECLARE_CLASS(TcxLabelEditStyle, TcxEditStyle)
public:
  using TcxEditStyle::TcxEditStyle;
  // Only the main style answers "no border". A style for another state falls back on the inherited
  // answer.
  TcxContainerBorderStyle StandardBorderStyle() override {
    return IsMainStyle() ? cbsNone : TcxEditStyle::StandardBorderStyle();
  }
  bool StandardHotTrack() override { return false; }
};

// Holds the label's settings. The setters built on SetAndChange hand it both the field and the new
// value, so storing and reporting a change stay together; the bitmap reports its own changes
// through GlyphChanged.
class TcxCustomLabelProperties : public TcxCustomEditProperties {
  VC_DECLARE_CLASS(TcxCustomLabelProperties, TcxCustomEditProperties)
public:
  TClass EditClass() override;
  explicit TcxCustomLabelProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
  void Assign(TPersistent* Source) override;

  TcxLabelEffect LabelEffect() const { return FLabelEffect; }
  void SetLabelEffect(TcxLabelEffect Value) { SetAndChange(FLabelEffect, Value); }
  TcxLabelStyle LabelStyle() const { return FLabelStyle; }
  void SetLabelStyle(TcxLabelStyle Value) { SetAndChange(FLabelStyle, Value); }
  TcxLabelOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TcxLabelOrientation Value) { SetAndChange(FOrientation, Value); }
  Word Depth() const { return FDepth; }
  void SetDepth(Word Value) { SetAndChange(FDepth, Value); }
  TColor ShadowedColor() const { return FShadowedColor; }
  void SetShadowedColor(TColor Value) { SetAndChange(FShadowedColor, Value); }
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value) { SetAndChange(FShowAccelChar, Value); }
  bool ShowEndEllipsis() const { return FShowEndEllipsis; }
  void SetShowEndEllipsis(bool Value) { FShowEndEllipsis = Value; }
  Integer Angle() const { return FAngle; }
  // Stores the angle as given, so negative values and values over 359 are kept.
  // NormalizedLabelAngle is what brings them into range: -90 gives 270 and 450 gives 90.
  void SetAngle(Integer Value) { SetAndChange(FAngle, Value); }
  Integer PenWidth() const { return FPenWidth; }
  void SetPenWidth(Integer Value) { SetAndChange(FPenWidth, Value); }
  TBitmap* Glyph() const;
  void SetGlyph(TBitmap* Value);
  // A bitmap that was never created and one that is empty both count as no glyph. The test reads
  // the field and not Glyph(), so asking changes nothing.
  bool HasGlyph() const { return FGlyph && !FGlyph->Empty(); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value) { SetAndChange(FWordWrap, Value); }
  // How far the depth effect reaches across and down.
  virtual TPoint DepthDeltas() const;

  TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace, bool AFlag = false) override;
  TcxCustomEditViewInfo* CreateViewInfo() override;
  TcxContainerStyleFactory EditStyleClass() override;
  bool InnerEditSignalsChange() override { return true; }
  bool TracksEditValueChanges() override { return true; }
  Integer SupportedOperations() override { return 0x58A; }
  bool IsValueFormattedFor(bool) override { return true; }
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AFocused) override;
  String DisplayTextOfValue(const Variant& AEditValue, bool AFullText) override;

private:
  // Passes a change inside the bitmap on as a change of the properties. The sender is not needed,
  // as there is only one bitmap.
  void GlyphChanged(TObject*) { Changed(); }
  TcxLabelEffect FLabelEffect = cxleNormal;
  TcxLabelStyle FLabelStyle = cxlsNormal;
  TcxLabelOrientation FOrientation = cxoRightBottom;
  Word FDepth = 0;
  TColor FShadowedColor = clGrayText;
  bool FShowAccelChar = true, FShowEndEllipsis = false, FWordWrap = false;
  Integer FAngle = 0, FPenWidth = 1;
  // Owned here and null at first. It is mutable so that a const method may fill it in.
  mutable std::unique_ptr<TBitmap> FGlyph;
};

class TcxLabelProperties : public TcxCustomLabelProperties {
  VC_DECLARE_CLASS(TcxLabelProperties, TcxCustomLabelProperties)
public:
  using TcxCustomLabelProperties::TcxCustomLabelProperties;
};

// Carries its own copies of the label settings, with the same defaults as the properties, so that
// painting can work from this object alone. The bitmap and the last origin are kept between
// paints.
class TcxCustomLabelViewInfo : public TcxCustomTextEditViewInfo {
public:
  TcxCustomLabelViewInfo();
  void DrawContent(TcxCanvas* ACanvas) override;
  void Translate(Integer DX, Integer DY) override;
  void AssignBackgroundColor(TColor AColor) override;
  virtual void PaintLabel(TcxCanvas* ACanvas);

  TAlignment HorzAlignment = taLeftJustify;
  TcxEditVertAlignment VertAlignment = taTopJustify;
  Integer Angle = 0;
  Word Depth = 0;
  TPoint DepthOffset{0, 0};
  std::unique_ptr<TBitmap> LabelBitmap;
  // A plain pointer that this class does not free, unlike LabelBitmap. The bitmap it points to has
  // to live at least as long as it is used here.
  TBitmap* Glyph = nullptr;
  // Starts true because there is no finished bitmap to reuse yet.
  bool NeedsRedraw = true;
  // Starts at the largest 32-bit signed value in both directions, a place no real drawing origin
  // has, so a first comparison with an actual origin finds a difference.
  TPoint LastOrigin{2147483647, 2147483647};
  TcxLabelEffect LabelEffect = cxleNormal;
  TcxLabelStyle LabelStyle = cxlsNormal;
  TRect LabelRect{};
  TcxLabelOrientation Orientation = cxoRightBottom;
  Integer PenWidth = 1;
  TColor ShadowedColor = clGrayText;
  bool WordWrap = false;
  TRect LabelMargins{};
  TPoint EditOrigin{0, 0};
  bool ShowAccelChar = true;
  bool EndEllipsis = false;
  // Where the last copies and the main text were drawn (drawing area coordinates), for checking.
  std::vector<TPoint> CopyPoints;
  std::vector<TColor> CopyColors;
  TPoint MainPoint{0, 0};

private:
  // ATarget is the canvas the label ends up on, whose pixels a transparent label in a host's cell
  // takes for its background.
  void DrawLabel(TcxCanvas* ACanvas, const TRect& R, const TRect& T, const TRect& C, TcxCanvas* ATarget);
  void OutputText(TcxCanvas* ACanvas, const TPoint& Q, const TRect& T, Integer A);
  void MainText(TcxCanvas* ACanvas, const TPoint& Q, const TRect& R, const TRect& T, Integer A, bool TrueType);
};

class TcxCustomLabelViewData : public TcxCustomEditViewData {
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButtonCode AButton,
                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  TSize EditContentSize(TcxCanvas* ACanvas, const Variant& AValue, const TcxEditSizeParams& AParams) override;
  // A plain conversion of the value. Accelerator marks are not treated here.
  String EditValueToText(const Variant& AValue) override { return VarToStr(AValue); }
  void DisplayValueIntoViewInfo(TcxCanvas* ACanvas, const Variant& AValue, TcxCustomEditViewInfo* AViewInfo) override;
  virtual Integer LabelTextFlags();
  // The cast is unchecked: this view data may only be used with properties that descend from
  // TcxCustomLabelProperties.
  TcxCustomLabelProperties* LabelProperties() const { return static_cast<TcxCustomLabelProperties*>(Properties()); }
};

// The lettering style's offset: raised and lowered text takes 1 more pixel below 12 points, 2 from 12.
Integer LabelStyleOffset(TcxLabelStyle AStyle, Integer AFontSize);

class TcxCustomLabel : public TcxCustomEdit {
  VC_DECLARE_CLASS(TcxCustomLabel, TcxCustomEdit)
public:
  explicit TcxCustomLabel(TComponent* AOwner) : TcxCustomEdit(AOwner) {}
  TcxCustomLabel(TComponent* AOwner, bool AIsInplace) : TcxCustomEdit(AOwner, AIsInplace) {}
  ~TcxCustomLabel() override;
  void AfterConstruction() override;

  // A descendant that overrides this must still return a TcxCustomLabelProperties or a class
  // derived from it, because ActiveProperties casts the result without a check.
  TcxCustomEditProperties* CreateProperties() override { return new TcxCustomLabelProperties(this); }
  TcxCustomLabelProperties* ActiveProperties() {
    return static_cast<TcxCustomLabelProperties*>(TcxCustomEdit::ActiveProperties());
  }
  // Also an unchecked cast. It holds as long as the CreateViewInfo of the label's properties
  // returns a TcxCustomLabelViewInfo or a descendant.
  TcxCustomLabelViewInfo* ViewInfo() const { return static_cast<TcxCustomLabelViewInfo*>(TcxCustomEdit::ViewInfo()); }
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);

  void StoreEditValue(const Variant& Value, bool AIsUserAction) override;
  void PassValueToInnerEdit(const Variant& Value) override;
  // Sends the current edit value through the same path as a new one, so both end up displayed in
  // the same way.
  void SynchronizeDisplayValue() override { PassValueToInnerEdit(EditValue()); }
  bool AutoSizeKeepsRightEdge() override;
  // Wrapped text needs a given width to break its lines against, so the width follows the text
  // only while wrapping is off.
  bool CanAutoWidth() override { return !ActiveProperties()->WordWrap(); }
  // A label sized to its text is measured without a width limit.
  TcxEditSizeParams AutoSizeParams() override;
  // Only a label serving as an in-place editor takes the focus itself. A label standing on a form
  // never does, whether by keyboard or, through CanFocusOnClick, by mouse.
  bool CanFocus() override { return IsInplaceEditor(); }
  bool CanFocusOnClick() override { return TcxCustomEdit::CanFocusOnClick() && IsInplaceEditor(); }
  bool DefaultParentColor() override { return true; }
  void ReadState(TReader& Reader) override;

protected:
  void DoTextChanged() override;
  // The place where the label hears that another component is being removed, which matters because
  // FFocusControl is a plain pointer to a control that can be destroyed before the label.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;

private:
  bool FUpdatingFromCaption = false;
  bool FStateJustRead = false;
  TWinControl* FFocusControl = nullptr;
};

class TcxLabel : public TcxCustomLabel {
  VC_DECLARE_CLASS(TcxLabel, TcxCustomLabel)
public:
  using TcxCustomLabel::TcxCustomLabel;
  // Narrows the type that the base class creates. The cast in Properties() below depends on it.
  TcxCustomEditProperties* CreateProperties() override { return new TcxLabelProperties(this); }
  // The inherited getter is not const, hence the const_cast. The cast to TcxLabelProperties relies
  // on CreateProperties above.
  TcxLabelProperties* Properties() const {
    return static_cast<TcxLabelProperties*>(const_cast<TcxLabel*>(this)->TcxCustomEdit::Properties());
  }
  // Copies the settings into the label's own properties object. The label does not keep Value,
  // which stays with the caller.
  void SetProperties(TcxLabelProperties* Value) { Properties()->Assign(Value); }
};

void InitializecxLabel();
void FinalizecxLabel();
