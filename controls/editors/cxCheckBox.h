// The check box editor: a value shown as one of three states, changed by clicks on the editor,
// Space and the caption's accelerator; its box drawn from a glyph strip, by a skin, flat or classic.
#pragma once

#include "ActnList.h"
#include "cxEdit.h"
#include "cxTextEdit.h"
#include "cxDropDownEdit.h"

enum TcxCheckBoxNullValueShowingStyle { nssUnchecked, nssInactive, nssGrayedChecked };
VC_ENUM_NAMES(TcxCheckBoxNullValueShowingStyle, "nssUnchecked", "nssInactive", "nssGrayedChecked")
enum TcxCheckBoxMouseState { cmsNormal, cmsHot, cmsPressed, cmsDisabled };

extern const TResStringRec cxSEditCheckBoxChecked;
extern const TResStringRec cxSEditCheckBoxGrayed;
extern const TResStringRec cxSEditCheckBoxUnchecked;

class TcxCustomCheckBoxProperties : public TcxCustomEditProperties {
  VC_DECLARE_CLASS(TcxCustomCheckBoxProperties, TcxCustomEditProperties)
public:
  TClass EditClass() override;
  explicit TcxCustomCheckBoxProperties(TPersistent* AOwner);
  ~TcxCustomCheckBoxProperties() override;
  void Assign(TPersistent* Source) override;

  bool CanValidate() override { return true; }
  bool InnerEditSignalsChange() override { return true; }
  bool TracksEditValueChanges() override { return true; }
  bool CanRevertValue() override { return true; }
  TcxContainerStyleFactory EditStyleClass() override;
  TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace, bool AFlag = false) override;
  TcxCustomEditViewInfo* CreateViewInfo() override;
  Byte SpecialFeatures() override { return static_cast<Byte>(TcxCustomEditProperties::SpecialFeatures() | 4); }
  Integer SupportedOperations() override { return 0x05AD; }
  bool IsActivationChar(char Ch) override { return Ch == ' '; }
  bool IsValidEditValue(const Variant& Value, bool AFocused) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AFocused) override;
  bool DisplayValuesEqual(const Variant& V1, const Variant& V2) override;
  String DisplayTextOfValue(const Variant& AEditValue, bool AFullText) override;

  // The glyph strip, made empty on first request.
  virtual TBitmap* GlyphBitmap();
  TcxCheckBoxState StateOfValue(const Variant& AEditValue);
  // True when the value equals none of the three state values exactly.
  bool IsUnusedValue(const Variant& Value);
  bool IsOwnerLoading();

  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  TAlignment CheckAlignment() { return Alignment()->Horz(); }
  void SetCheckAlignment(TAlignment Value) { Alignment()->SetHorz(Value); }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool CaptionPending() const { return FCaptionPending; }
  void SetCaptionPending(bool Value) { FCaptionPending = Value; }
  String DisplayChecked() const { return FDisplayChecked; }
  void SetDisplayChecked(const String& Value) { FDisplayChecked = Value; }
  String DisplayGrayed() const { return FDisplayGrayed; }
  void SetDisplayGrayed(const String& Value) { FDisplayGrayed = Value; }
  String DisplayUnchecked() const { return FDisplayUnchecked; }
  void SetDisplayUnchecked(const String& Value) { FDisplayUnchecked = Value; }
  bool FullFocusRect() const { return FFullFocusRect; }
  void SetFullFocusRect(bool Value) { SetAndChange(FFullFocusRect, Value); }
  TBitmap* Glyph() { return GlyphBitmap(); }
  void SetGlyph(TBitmap* Value);
  bool HasGlyph() const { return FGlyph != nullptr; }
  Integer GlyphCount() const { return FGlyphCount; }
  void SetGlyphCount(Integer Value);
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value) { SetAndChange(FMultiLine, Value); }
  TcxCheckBoxNullValueShowingStyle NullStyle() const { return FNullStyle; }
  void SetNullStyle(TcxCheckBoxNullValueShowingStyle Value) { SetAndChange(FNullStyle, Value); }
  bool UseAlignmentWhenInplace() const { return FUseAlignmentWhenInplace; }
  void SetUseAlignmentWhenInplace(bool Value) { SetAndChange(FUseAlignmentWhenInplace, Value); }
  Variant ValueChecked() const { return FValueChecked; }
  void SetValueChecked(const Variant& Value);
  Variant ValueGrayed() const { return FValueGrayed; }
  void SetValueGrayed(const Variant& Value);
  Variant ValueUnchecked() const { return FValueUnchecked; }
  void SetValueUnchecked(const Variant& Value);
  // Copies the three values together, only when they stay distinct and checked and unchecked
  // are not Null.
  void AssignCheckValues(const Variant& AChecked, const Variant& AGrayed, const Variant& AUnchecked);

protected:
  void DefineProperties(TFiler& Filer) override;

private:
  void SetCheckValue(Variant& AField, const Variant& Value, bool AAcceptsNull);
  void GlyphChanged(TObject*) { Changed(); }

  bool FAllowGrayed = false;
  String FCaption;
  String FDisplayChecked, FDisplayGrayed, FDisplayUnchecked;
  bool FFullFocusRect = false;
  std::unique_ptr<TBitmap> FGlyph;
  // A glyph let go is kept, emptied, until a glyph is wanted again: editors not yet told of the
  // change still paint from it.
  std::unique_ptr<TBitmap> FSpareGlyph;
  Integer FGlyphCount = 6;
  bool FCaptionPending = false;
  bool FMultiLine = false;
  TcxCheckBoxNullValueShowingStyle FNullStyle = nssGrayedChecked;
  bool FUseAlignmentWhenInplace = false;
  Variant FValueChecked, FValueGrayed, FValueUnchecked;
};

class TcxCheckBoxProperties : public TcxCustomCheckBoxProperties {
  VC_DECLARE_CLASS(TcxCheckBoxProperties, TcxCustomCheckBoxProperties)
public:
  using TcxCustomCheckBoxProperties::TcxCustomCheckBoxProperties;
};

// The box is styled by the style's border; the control itself has no container border.
class TcxCheckBoxStyle : public TcxEditStyle {
  VC_DECLARE_CLASS(TcxCheckBoxStyle, TcxEditStyle)
public:
  using TcxEditStyle::TcxEditStyle;
  bool CanHaveBorder() override { return false; }
};

TcxContainerStyleFactory CheckBoxStyleClass();

// The caption is the text: DisplayedText laid out in TextBounds with TextFlags.
class TcxCustomCheckBoxViewInfo : public TcxCustomTextEditViewInfo {
public:
  void DrawContent(TcxCanvas* ACanvas) override;
  void DrawTextContent(TcxCanvas* ACanvas) override;
  void AssignFrom(TcxContainerViewInfo* AOther) override;
  TcxRegion* UpdateRegionFor(TcxContainerViewInfo* AOther) override;
  void Translate(Integer DX, Integer DY) override;
  // The whole editor is one button: clicks never start text editing.
  bool HasPressedButton() const override { return true; }
  bool IsPointOnButton(const TPoint&) const override { return true; }
  // A cut caption offers no hint: the caption is a label of the box, not a value.
  bool QueryHintText(const TPoint&, String& AText) override {
    AText.clear();
    return false;
  }
  bool RepaintControlPart(TWinControl* AControl, const TRect& AInnerRect, TcxCustomEditViewInfo* AOld) override;
  bool StateAffectsContent() override { return false; }
  // Whether the background behind the box shows through it.
  bool BoxSeeThrough();

  TAlignment EffectiveAlignment = taLeftJustify;
  Integer BoxBorderOffset = 0;
  TcxEditBorderStyle BoxBorderStyle = ebsNone;
  TBitmap* BoxGlyph = nullptr;
  Integer BoxGlyphCount = 0;
  TRect BoxRect{0, 0, 0, 0};
  TcxCheckBoxMouseState BoxMouseState = cmsNormal;
  TRect FocusFrameRect{0, 0, 0, 0};
  bool UsesGlyph = false;
  bool TextColorFixed = false;
  TcxCheckBoxNullValueShowingStyle NullShowStyle = nssGrayedChecked;
  TcxCheckBoxState DisplayState = cbsUnchecked;
};

class TcxCustomCheckBoxViewData : public TcxCustomEditViewData {
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButtonCode AButton,
                 TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void DisplayValueIntoViewInfo(TcxCanvas* ACanvas, const Variant& AValue, TcxCustomEditViewInfo* AViewInfo) override;
  void InternalEditSize(TcxCanvas* ACanvas, TSize& ABorderSize, TcxCustomEditViewInfo* AViewInfo,
                        TSize& AMinContentSize, const TcxEditSizeParams& AParams) override;
  TcxEditBorderStyle EffectiveBorderStyle() override { return ebsNone; }
  virtual Integer CaptionTextFlags(TAlignment AAlignment);
  TcxCustomCheckBoxProperties* CheckProperties() const {
    return static_cast<TcxCustomCheckBoxProperties*>(Properties());
  }

private:
  void CalculateFocusFrame(TcxCanvas* ACanvas, TcxCustomCheckBoxViewInfo* AViewInfo);
  TSize BoxSize(TcxCustomCheckBoxViewInfo* AViewInfo);
};

class TcxCustomCheckBox : public TcxCustomEdit {
  VC_DECLARE_CLASS(TcxCustomCheckBox, TcxCustomEdit)
public:
  explicit TcxCustomCheckBox(TComponent* AOwner) : TcxCustomCheckBox(AOwner, false) {}
  TcxCustomCheckBox(TComponent* AOwner, bool AIsInplace);

  TcxCustomEditProperties* CreateProperties() override { return new TcxCustomCheckBoxProperties(this); }
  TcxCustomCheckBoxProperties* CheckProperties() {
    return static_cast<TcxCustomCheckBoxProperties*>(TcxCustomEdit::Properties());
  }
  TcxCustomCheckBoxProperties* ActiveCheckProperties() {
    return static_cast<TcxCustomCheckBoxProperties*>(ActiveProperties());
  }
  TcxCustomCheckBoxViewInfo* CheckViewInfo() const { return static_cast<TcxCustomCheckBoxViewInfo*>(ViewInfo()); }

  bool Checked() { return State() == cbsChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbsChecked : cbsUnchecked); }
  TcxCheckBoxState State();
  void SetState(TcxCheckBoxState Value);
  bool IsStateStored();
  // The state a layout leaves out: the action's check, else unchecked.
  TcxCheckBoxState UnstoredState();
  // One user step through the states.
  virtual void AdvanceCheckState();
  void InvalidateBox();
  bool SpaceHeld() const { return FSpaceHeld; }

  void DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AFocused) override;
  void StoreEditValue(const Variant& Value, bool AIsUserAction) override;
  void PropertiesChanged(TObject* Sender) override;
  void UpdateButtonStates(TcxCustomEditViewInfo* AOld) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char& Key) override;
  void DoEditKeyUp(Word& Key, TShiftState Shift) override;
  bool AllowsClickWhileLoading() override { return HasDataStorage(); }
  bool DrawsNativeParentBackground() override;
  bool NeedsWindowRegion() override;
  bool DefaultParentColor() override { return true; }
  void BoundsWithBorder(TRect& R) override;
  TcxContainerStyleValues HiddenStyleValues() override { return TcxCustomEdit::HiddenStyleValues() | (1 << 3); }
  void ClearValue() override { SetChecked(false); }
  void Loaded() override;

  void AfterConstruction() override;

protected:
  void InitializeCheckBox();
  void DoExit() override;
  void Dispatch(TMessage& Message) override;
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  TControlActionLink* CreateActionLink() override;

private:
  bool FSpaceHeld = false;
  bool FInLoaded = false;
  bool FStatePending = false;
  TcxCheckBoxState FPendingState = cbsUnchecked;
};

class TcxCheckBox : public TcxCustomCheckBox {
  VC_DECLARE_CLASS(TcxCheckBox, TcxCustomCheckBox)
public:
  using TcxCustomCheckBox::TcxCustomCheckBox;
  TcxCustomEditProperties* CreateProperties() override { return new TcxCheckBoxProperties(this); }
  TcxCheckBoxProperties* Properties() const;
  void SetProperties(TcxCheckBoxProperties* Value) { Properties()->Assign(Value); }
};

// Keeps the client's checked state with its action's.
class TcxCheckBoxActionLink : public TControlActionLink {
public:
  explicit TcxCheckBoxActionLink(TcxCustomCheckBox* AClient) : TControlActionLink(AClient), FCheckBox(AClient) {}
  bool IsCheckedLinked() const override;
  void SetChecked(bool Value) override;

private:
  TcxCustomCheckBox* FCheckBox;
};

// The image of a glyph strip for a state: pressed images follow the three normal ones; a strip too
// short for the index shows its last image.
Integer GlyphImageIndex(TcxCheckBoxState AState, TcxCheckBoxMouseState AMouseState, Integer AGlyphCount);
void PaintCheckBoxImage(TcxCanvas* ACanvas, const TRect& ABoxRect, TcxCheckBoxState AState,
                        TcxCheckBoxNullValueShowingStyle ANullStyle, TcxCustomLookAndFeelPainter* ASkinPainter,
                        bool AFocused, bool ADesigning, TColor ABackgroundColor, TColor ABorderColor, bool ANative,
                        TcxEditBorderStyle ABoxBorderStyle, TBitmap* AGlyph, Integer AGlyphCount,
                        TcxCheckBoxMouseState AMouseState, Integer ABoxBorderOffset);
// Black where the system check box's tick is, white elsewhere; exists while the unit is started.
TBitmap* CheckMarkMask();
void BuildCheckMarkMask();

// A filter row picks a check box value from a list of its two display texts.
class TcxFilterCheckBoxHelper : public TcxFilterComboBoxHelper {
  VC_DECLARE_CLASS(TcxFilterCheckBoxHelper, TcxFilterComboBoxHelper)
public:
  void InitializeFilterProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASourceProperties,
                                  bool AKeepButtons) override;
  void ReadFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties, String& DisplayText,
                       Variant& Value) override;
  void WriteFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties, const Variant& Value) override;
  void FilterOperators(TcxCustomEditProperties* AProperties, TcxValueTypeClass AValueTypeClass,
                       TcxFilterOperators& Operators, bool AExtended) override;
  bool FiltersOnDisplayText() override { return true; }
};

void InitializecxCheckBox();
void FinalizecxCheckBox();
