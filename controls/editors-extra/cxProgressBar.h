// The progress bar editor: a numeric value shown as a bar between a minimum and a maximum, with a
// caption, an overload zone, a peak mark, LED segments, a bitmap fill, a moving highlight or a
// marquee block. It paints into a bitmap of its own and copies it to the screen in one block.
#pragma once

#include "cxEdit.h"
#include "cxExtEditUtils.h"
#include "cxSpinEdit.h"

#include <algorithm>
#include <memory>

// The order of the styles carries meaning. Each plain style is followed at once by its LED
// version, so the LED styles have the odd values 1, 3, 5 and 7, and IsLEDStyle needs to test just
// the lowest bit. For example cxbsGradient is 2 and gives false, cxbsGradientLEDs is 3 and gives
// true. A new style has to be added as such a pair, with the plain one on an even value.
enum TcxProgressBarBarStyle {
  cxbsSolid, cxbsLEDs, cxbsGradient, cxbsGradientLEDs, cxbsBitmap, cxbsBitmapLEDs, cxbsAnimation, cxbsAnimationLEDs
};
// The names stand in the same order as the enumerators above; a change to one list has to be made
// in the other too. The same goes for the name lists below.
VC_ENUM_NAMES(TcxProgressBarBarStyle, "cxbsSolid", "cxbsLEDs", "cxbsGradient", "cxbsGradientLEDs", "cxbsBitmap",
              "cxbsBitmapLEDs", "cxbsAnimation", "cxbsAnimationLEDs")
enum TcxProgressBarTextStyle { cxtsPercent, cxtsPosition, cxtsText };
VC_ENUM_NAMES(TcxProgressBarTextStyle, "cxtsPercent", "cxtsPosition", "cxtsText")
enum TcxProgressBarOrientation { cxorHorizontal, cxorVertical };
VC_ENUM_NAMES(TcxProgressBarOrientation, "cxorHorizontal", "cxorVertical")
enum TcxProgressBarBevelOuter { cxbvNone, cxbvLowered, cxbvRaised };
VC_ENUM_NAMES(TcxProgressBarBevelOuter, "cxbvNone", "cxbvLowered", "cxbvRaised")
enum TcxProgressBarAnimationPath { cxapCycle, cxapPingPong };
VC_ENUM_NAMES(TcxProgressBarAnimationPath, "cxapCycle", "cxapPingPong")

inline bool IsLEDStyle(TcxProgressBarBarStyle S) { return (S & 1) != 0; }
// Unlike the LED test, this compares with both styles by name, so a further animated style has to
// be added here by hand.
inline bool IsAnimationStyle(TcxProgressBarBarStyle S) { return S == cxbsAnimation || S == cxbsAnimationLEDs; }

// Declared ahead because ClampPosition takes a pointer to the view info, whose class needs the
// enums and follows further down.
class TcxCustomProgressBarViewInfo;

// Which bounds were set. A bound set to 0 is kept in a layout by its flag; any other bound by its
// value, which sets the flag when read.
class TcxProgressBarPropertiesValues : public TcxCustomEditPropertiesValues {
  VC_DECLARE_CLASS(TcxProgressBarPropertiesValues, TcxCustomEditPropertiesValues)
public:
  using TcxCustomEditPropertiesValues::TcxCustomEditPropertiesValues;
  // Tells whether the upper bound was assigned; it is not the bound itself, which
  // TcxCustomProgressBarProperties::Max returns. The four short names pass straight on to the base
  // class, so Max and MaxValue are two names for one flag.
  bool Max() const { return MaxValue(); }
  void SetMax(bool Value) { SetMaxValue(Value); }
  bool Min() const { return MinValue(); }
  void SetMin(bool Value) { SetMinValue(Value); }
};

// The settings of a bar. The setters with a body here hand the field and the new value to
// SetAndChange, some after limiting the value. The view info works on copies of these settings, so
// a new one also has to be carried over in CopyPropertiesToViewInfo.
class TcxCustomProgressBarProperties : public TcxCustomEditProperties {
  VC_DECLARE_CLASS(TcxCustomProgressBarProperties, TcxCustomEditProperties)
public:
  TClass EditClass() override;
  explicit TcxCustomProgressBarProperties(TPersistent* AOwner);
  ~TcxCustomProgressBarProperties() override;
  void Assign(TPersistent* Source) override;

  TcxProgressBarAnimationPath AnimationPath() const { return FAnimationPath; }
  void SetAnimationPath(TcxProgressBarAnimationPath Value) { SetAndChange(FAnimationPath, Value); }
  Cardinal AnimationRestartDelay() const { return FAnimationRestartDelay; }
  void SetAnimationRestartDelay(Cardinal Value) { SetAndChange(FAnimationRestartDelay, Value); }
  Integer AnimationSpeed() const { return FAnimationSpeed; }
  void SetAnimationSpeed(Integer Value);
  TcxProgressBarBevelOuter BarBevelOuter() const { return FBarBevelOuter; }
  void SetBarBevelOuter(TcxProgressBarBevelOuter Value) { SetAndChange(FBarBevelOuter, Value); }
  TcxProgressBarBarStyle BarStyle() const { return FBarStyle; }
  void SetBarStyle(TcxProgressBarBarStyle Value);
  TColor BeginColor() const { return FBeginColor; }
  void SetBeginColor(TColor Value) { SetAndChange(FBeginColor, Value); }
  Integer BorderWidth() const { return FBorderWidth; }
  // The width is limited before it is handed on: -3 becomes 0 and 70000 becomes 65535.
  void SetBorderWidth(Integer Value) { SetAndChange(FBorderWidth, std::clamp<Integer>(Value, 0, 65535)); }
  TColor EndColor() const { return FEndColor; }
  void SetEndColor(TColor Value) { SetAndChange(FEndColor, Value); }
  // Made on first use; owned by the properties.
  TBitmap* ForegroundImage() const;
  void SetForegroundImage(TBitmap* Value);
  // Looks at the field rather than calling ForegroundImage, which would make a bitmap just to find
  // it empty. No bitmap and an empty bitmap both count as no image.
  bool HasForegroundImage() const { return FForegroundImage && !FForegroundImage->Empty(); }
  bool Marquee() const { return FMarquee; }
  void SetMarquee(bool Value);
  double Max() const;
  void SetMax(double Value);
  double Min() const;
  void SetMin(double Value);
  TcxProgressBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TcxProgressBarOrientation Value) { SetAndChange(FOrientation, Value); }
  TColor OverloadBeginColor() const { return FOverloadBeginColor; }
  void SetOverloadBeginColor(TColor Value) { SetAndChange(FOverloadBeginColor, Value); }
  TColor OverloadEndColor() const { return FOverloadEndColor; }
  void SetOverloadEndColor(TColor Value) { SetAndChange(FOverloadEndColor, Value); }
  double OverloadValue() const { return FOverloadValue; }
  void SetOverloadValue(double Value);
  TColor PeakColor() const { return FPeakColor; }
  void SetPeakColor(TColor Value) { SetAndChange(FPeakColor, Value); }
  Integer PeakSize() const { return FPeakSize; }
  // A peak mark is at least 1 wide, so 0 and negative sizes become 1. There is no upper limit
  // here.
  void SetPeakSize(Integer Value) { SetAndChange(FPeakSize, std::max<Integer>(1, Value)); }
  double PeakValue() const { return FPeakValue; }
  void SetPeakValue(double Value);
  bool ShowOverload() const { return FShowOverload; }
  void SetShowOverload(bool Value) { SetAndChange(FShowOverload, Value); }
  bool ShowPeak() const { return FShowPeak; }
  void SetShowPeak(bool Value) { SetAndChange(FShowPeak, Value); }
  bool ShowText() const { return FShowText; }
  void SetShowText(bool Value) { SetAndChange(FShowText, Value); }
  TcxProgressBarTextStyle ShowTextStyle() const { return FShowTextStyle; }
  void SetShowTextStyle(TcxProgressBarTextStyle Value);
  bool SolidTextColor() const { return FSolidTextColor; }
  void SetSolidTextColor(bool Value) { SetAndChange(FSolidTextColor, Value); }
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  TcxProgressBarOrientation TextOrientation() const { return FTextOrientation; }
  void SetTextOrientation(TcxProgressBarOrientation Value) { SetAndChange(FTextOrientation, Value); }
  bool TransparentImage() const { return FTransparentImage; }
  void SetTransparentImage(bool Value) { SetAndChange(FTransparentImage, Value); }
  // The cast is unchecked and relies on CreateAssignedValues below. A descendant that overrides
  // that method must still return a TcxProgressBarPropertiesValues or a class derived from it.
  TcxProgressBarPropertiesValues* AssignedProgressValues() const {
    return static_cast<TcxProgressBarPropertiesValues*>(AssignedValues());
  }
  // The framework's operations
  TcxCustomEditPropertiesValues* CreateAssignedValues() override { return new TcxProgressBarPropertiesValues(this); }
  TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace, bool AFlag = false) override;
  // The result must be a TcxCustomProgressBarViewInfo or a descendant, since
  // TcxCustomProgressBar::ViewInfo casts to that type without a check.
  TcxCustomEditViewInfo* CreateViewInfo() override;
  bool InnerEditSignalsChange() override { return true; }
  bool TracksEditValueChanges() override { return true; }
  Integer SupportedOperations() override { return 0x109; }
  // The range of a bar whose bounds were never set.
  double MaxValue() override { return AssignedValues()->MaxValue() ? TcxCustomEditProperties::MaxValue() : 100.0; }
  double MinValue() override { return AssignedValues()->MinValue() ? TcxCustomEditProperties::MinValue() : 0.0; }
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AFocused) override;
  String DisplayTextOfValue(const Variant& AEditValue, bool AFullText) override;
  // Limits the view info's position to Min..Max when Max > Min.
  virtual void ClampPosition(TcxCustomProgressBarViewInfo* AViewInfo);

  // Set by ForegroundImage's setter until a layout takes the image over; set by Position's
  // setter until the next layout.
  bool ForegroundImageChanged = false;
  bool PositionChanged = false;

private:
  // A picture changed in place is taken over by the next layout, as one given to the setter.
  void ImageChanged(TObject*) {
    // The flag goes up before Changed, so that a layout started by that call already finds it and
    // takes the new picture.
    ForegroundImageChanged = true;
    Changed();
  }
  TcxProgressBarAnimationPath FAnimationPath = cxapCycle;
  Cardinal FAnimationRestartDelay = 0;
  Integer FAnimationSpeed = 10;
  TcxProgressBarBevelOuter FBarBevelOuter = cxbvNone;
  TcxProgressBarBarStyle FBarStyle = cxbsSolid;
  // A TColor holds blue in the highest of its three bytes and red in the lowest, so 0x800000 is a
  // dark blue and 0x0000FF, the peak colour below, is pure red.
  TColor FBeginColor = static_cast<TColor>(0x800000);
  Integer FBorderWidth = 0;
  TColor FEndColor = static_cast<TColor>(0xFFFFFF);
  // Mutable because the const getter ForegroundImage makes the bitmap on its first call. Null
  // until then, which is why HasForegroundImage tests the pointer first.
  mutable std::unique_ptr<TBitmap> FForegroundImage;
  bool FMarquee = false;
  TcxProgressBarOrientation FOrientation = cxorHorizontal;
  TColor FOverloadBeginColor = static_cast<TColor>(0x8080FF);
  TColor FOverloadEndColor = static_cast<TColor>(0xFF00FF);
  double FOverloadValue = 80;
  TColor FPeakColor = static_cast<TColor>(0x0000FF);
  Integer FPeakSize = 2;
  double FPeakValue = 0;
  bool FShowOverload = false, FShowPeak = false, FShowText = true, FSolidTextColor = false;
  TcxProgressBarTextStyle FShowTextStyle = cxtsPercent;
  String FText;
  TcxProgressBarOrientation FTextOrientation = cxorHorizontal;
  bool FTransparentImage = true;
};

// Adds no members of its own. TcxProgressBar creates its properties as this type, and its
// Properties method casts to it.
class TcxProgressBarProperties : public TcxCustomProgressBarProperties {
  VC_DECLARE_CLASS(TcxProgressBarProperties, TcxCustomProgressBarProperties)
public:
  using TcxCustomProgressBarProperties::TcxCustomProgressBarProperties;
};

// ---- layout and painting ------------------------------------------------------------------------

class TcxCustomProgressBarViewInfo : public TcxCustomTextEditViewInfo {
public:
  TcxCustomProgressBarViewInfo();
  ~TcxCustomProgressBarViewInfo() override;
  void DrawContent(TcxCanvas* ACanvas) override;
  void Translate(Integer DX, Integer DY) override;
  // The caption, centred on the area the painting in progress gives it.
  void DrawTextContent(TcxCanvas* ACanvas) override;
  // The bar shows no hint.
  bool QueryHintText(const TPoint&, String& AText) override {
    // The text is cleared as well, so a caller that looks at it despite the false result finds no
    // hint left over from before.
    AText.clear();
    return false;
  }

  // Virtual, like the step below, so that a descendant can change the width and the step of the
  // animation without replacing the painting.
  virtual Integer AnimationWidth() { return 50; }
  virtual Integer AnimationUnitStep() { return 1; }
  virtual void PaintOffscreen(TcxCanvas* ACanvas);

  // Layout results
  TRect ContentRect{}, BarRect{}, OverloadRect{}, PeakRect{}, AnimationRect{};
  // LayoutChanged and BitmapSizeChanged start as true because a new view info has no earlier
  // layout and no offscreen bitmap that could be reused.
  bool OverloadVisible = false, PeakVisible = false, LayoutChanged = true, BitmapSizeChanged = true;
  // Min and Max start as 0 and 100, the same range that the properties report while no bound is
  // assigned. A view info that has not been filled yet therefore describes a default bar.
  double Position = 0, Min = 0, Max = 100, PeakValue = 0, OverloadValue = 80;
  // Copies of the properties (colours as RGB)
  TcxProgressBarAnimationPath AnimationPath = cxapCycle;
  Cardinal AnimationRestartDelay = 0;
  Integer AnimationSpeed = 10;
  TColor BeginColor = static_cast<TColor>(0x800000), EndColor = static_cast<TColor>(0xFFFFFF);
  TcxProgressBarBevelOuter BarBevelOuter = cxbvNone;
  bool Marquee = false;
  TcxProgressBarOrientation Orientation = cxorHorizontal, TextOrientation = cxorHorizontal;
  bool ShowText = true, SolidTextColor = false, ShowOverload = false, ShowPeak = false;
  TcxProgressBarTextStyle ShowTextStyle = cxtsPercent;
  String Text;
  TcxProgressBarBarStyle BarStyle = cxbsSolid;
  TColor OverloadBeginColor = static_cast<TColor>(0x8080FF), OverloadEndColor = static_cast<TColor>(0xFF00FF);
  TColor PeakColor = static_cast<TColor>(0x0000FF);
  Integer PeakSize = 2;
  bool ProgressTransparent = false;

  // Painting state
  std::unique_ptr<TcxBitmap> OffscreenBitmap;
  std::unique_ptr<TBitmap> ForegroundBitmap;
  std::unique_ptr<TcxBitmap> SkinBitmap;
  // Both timers belong to the view info and are destroyed with it; their handlers, AnimationTick
  // and RestartTick, are its own methods.
  std::unique_ptr<TcxTimer> AnimationTimer, RestartTimer;
  // Kept in the view info from one painting to the next. Each view info has its own pair, so two
  // bars with the same properties still move independently.
  Integer AnimationOffset = 0, AnimationDirection = 1;

  // The caption as shown, the percentage among the settings it follows.
  String CaptionText() const;
  // The result is a whole number, so on a wide range, say 0 to 1000, positions that lie close
  // together can share one percentage and with it one caption.
  Integer Percent() const;
  // Amount shown and the range (1 when empty); the amount is the whole range with Marquee.
  double Amount() const;
  // The 1 for an empty range lets a caller divide by the result. With Min and Max both at 5 the
  // difference would be 0 and the division would fail to give a usable share.
  double Range() const;
  bool AnimationActive() const;
  // A restart delay is running: the highlight or block stands still.
  bool Waiting() const;
  void RestartAnimation();
  void SetAnimationSpeed(Integer Value);
  Integer LEDSize() const;
  // The rectangle the caption takes in the control.
  TRect CaptionRect(TcxCanvas* ACanvas);

private:
  Integer Margin() const;
  void ResetAnimationPosition();
  void AnimationStart(Integer& AStart, Integer& AEnd) const;
  void AdvanceAnimation();
  void StartRestartDelay();
  void AnimationTick(TObject*);
  void RestartTick(TObject*);
  void PaintBackground(TcxCanvas* C, TcxCanvas* AVisible, const TRect& Area);
  void GlassFill(TcxCanvas* C, TRect R, TColor Color, bool AsBar);
  void PaintHighlight(TcxCanvas* C, const TRect& Anim, const TRect& Fill);
  void PaintBevel(TcxCanvas* C, const TRect& R);
  void CutLEDGaps(TcxCanvas* C, const TRect& Fill);
  void DrawCaption(TcxCanvas* C, const TRect& Area, Integer M);
  // Where the caption goes in the bitmap being painted, and its margin there.
  TRect FCaptionArea{};
  // The area and the margin are members because DrawTextContent has its signature from the base
  // class and receives nothing but a canvas. The painting has to set both before the caption is
  // drawn, or the caption lands where an earlier painting had it.
  Integer FCaptionMargin = 0;
  void PaintSkin(TcxCanvas* ACanvas);
};

class TcxCustomProgressBarViewData : public TcxCustomEditViewData {
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButtonCode AButton,
                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  // The body is empty, so no edit buttons are laid out for a bar.
  void CalculateButtonsViewInfo(TcxCanvas*, const TRect&, const TPoint&, TcxMouseButtonCode, TShiftState,
                                TcxCustomEditViewInfo*, bool) override {}
  void DisplayValueIntoViewInfo(TcxCanvas* ACanvas, const Variant& AValue, TcxCustomEditViewInfo* AViewInfo) override;
  void InternalEditSize(TcxCanvas* ACanvas, TSize& ABorderSize, TcxCustomEditViewInfo* AViewInfo,
                        TSize& AMinContentSize, const TcxEditSizeParams& AParams) override;
  // The view info paints from its own copies. A property that affects the painting but is left out
  // here would have no effect on the screen. Virtual so that a descendant can copy further
  // settings.
  virtual void CopyPropertiesToViewInfo(TcxCustomProgressBarViewInfo* AViewInfo);
  virtual Integer ProgressTextFlags() { return 0; }
  // The cast is unchecked, so this view data may be created just for progress bar properties, as
  // CreateViewData of those properties does.
  TcxCustomProgressBarProperties* ProgressProperties() const {
    return static_cast<TcxCustomProgressBarProperties*>(Properties());
  }
};

// ---- the control --------------------------------------------------------------------------------

class TcxCustomProgressBar : public TcxCustomEdit {
  VC_DECLARE_CLASS(TcxCustomProgressBar, TcxCustomEdit)
public:
  explicit TcxCustomProgressBar(TComponent* AOwner) : TcxCustomEdit(AOwner) {}
  TcxCustomProgressBar(TComponent* AOwner, bool AIsInplace) : TcxCustomEdit(AOwner, AIsInplace) {}
  void AfterConstruction() override;

  TcxCustomEditProperties* CreateProperties() override { return new TcxCustomProgressBarProperties(this); }
  // Unchecked cast: whichever properties are active for the control, they must derive from
  // TcxCustomProgressBarProperties. CreateProperties provides that for the control's own ones.
  TcxCustomProgressBarProperties* ActiveProperties() {
    return static_cast<TcxCustomProgressBarProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxCustomProgressBarViewInfo* ViewInfo() const {
    return static_cast<TcxCustomProgressBarViewInfo*>(TcxCustomEdit::ViewInfo());
  }
  double Position() const;
  void SetPosition(double Value);
  virtual void ClampEditValue();
  virtual void ValidateEditValue();

  void SynchronizeDisplayValue() override;
  void PropertiesChanged(TObject* Sender) override;
  bool RecalculateAndRedraw(const TPoint& P, Integer AButton, TShiftState AShift, bool AIsMouseEvent) override;
  bool DefaultParentColor() override { return true; }
  // Adds one value to those the base class hides instead of replacing them.
  TcxContainerStyleValues HiddenStyleValues() override { return TcxCustomEdit::HiddenStyleValues() | 0x20; }
  TcxEditSizeParams AutoSizeParams() override;
  // A bar that stands alone on a form refuses the focus, both here and on a click. As an in-place
  // editor it can take the focus, here subject to the rules of the base class.
  bool CanFocus() override { return IsInplaceEditor() && TcxCustomEdit::CanFocus(); }
  bool CanFocusOnClick() override { return IsInplaceEditor(); }

private:
  String FShownCaption;  // the caption of the last layout, and where it stood
  TRect FShownCaptionRect{};
};

class TcxProgressBar : public TcxCustomProgressBar {
  VC_DECLARE_CLASS(TcxProgressBar, TcxCustomProgressBar)
public:
  using TcxCustomProgressBar::TcxCustomProgressBar;
  // Has to return a TcxProgressBarProperties, because Properties below casts to that type without
  // a check.
  TcxCustomEditProperties* CreateProperties() override { return new TcxProgressBarProperties(this); }
  TcxProgressBarProperties* Properties() const {
    // The const is cast away because the getter of the base class is not a const method.
    return static_cast<TcxProgressBarProperties*>(const_cast<TcxProgressBar*>(this)->TcxCustomEdit::Properties());
  }
  // The settings are copied with Assign. The control keeps its own properties object, and Value
  // stays with the caller.
  void SetProperties(TcxProgressBarProperties* Value) { Properties()->Assign(Value); }
};

// The filter editor of a progress bar is a spin edit over the bar's range.
class TcxFilterProgressBarHelper : public TcxFilterSpinEditHelper {
  VC_DECLARE_CLASS(TcxFilterProgressBarHelper, TcxFilterSpinEditHelper)
public:
  void InitializeFilterProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASourceProperties,
                                  bool AKeepButtons) override;
};

void InitializecxProgressBar();
void FinalizecxProgressBar();
