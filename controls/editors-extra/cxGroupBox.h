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
  explicit TcxCustomGroupBoxProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
  TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace, bool AFlag = false) override;
  TcxCustomEditViewInfo* CreateViewInfo() override;
};

class TcxGroupBoxViewInfo : public TcxCustomTextEditViewInfo {
public:
  void DrawContent(TcxCanvas* ACanvas) override;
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
  void DrawHeading(TcxCanvas* ACanvas);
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
  explicit TcxCustomGroupBox(TComponent* AOwner) : TcxCustomEdit(AOwner) {}
  TcxCustomGroupBox(TComponent* AOwner, bool AIsInplace) : TcxCustomEdit(AOwner, AIsInplace) {}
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
  virtual bool HasNonClientCaption() { return false; }
  virtual bool AllowsNonClientCaption() { return true; }
  virtual void PanelStyleChanged();
  void UpdateHeadingText();
  bool IsVerticalCaption() const;
  void AdjustHeadingFont();
  UINT HeadingDrawTextFlags() const;
  // The colour the heading is drawn in.
  TColor HeadingColor();

  bool CanAutoHeight() override { return false; }
  bool CanFocusOnClick() override { return false; }
  bool NeedsWindowRegion() override { return !FPanelStyle->Active() && TcxCustomEdit::NeedsWindowRegion(); }
  bool DefaultParentColor() override { return true; }
  bool HasOwnChildControls() override { return true; }
  TcxContainerStyleValues HiddenStyleValues() override { return TcxCustomEdit::HiddenStyleValues() | 0x20; }
  TcxContainerStyle* SelectStateStyle() override;
  bool HasShadow() override;
  void BoundsWithBorder(TRect& R) override;
  void ContainerStyleChanged(TObject* Sender) override;

protected:
  void DoTextChanged() override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;

private:
  TcxCaptionAlignment FAlignment = alTopLeft;
  std::unique_ptr<TFont> FHeadingFont;
  bool FSelectingFirstChild = false;
  std::unique_ptr<TcxPanelStyle> FPanelStyle;
  String FHeadingText;
};
