// The editor unit: the registry of editor kinds and the shared routines every editor uses, edit
// buttons, edit styles and their default controller, editor properties, the repository of shared
// properties, and the unit's start-up (the wheel cursor, the default controller).
#pragma once

#include "Controls.h"
#include "Graphics.h"
#include "StdCtrls.h"
#include "cxEditUtils.h"
#include "Menus.h"
#include "Variants.h"
#include "cxClasses.h"
#include "cxContainer.h"
#include "cxDataUtils.h"
#include "cxVariants.h"

#include <functional>
#include <optional>

// Runs the action, then the final step, also when the action raises.
template <class F>
void Finally(F&& AAction, const std::function<void()>& AFinally) {
  try {
    AAction();
  } catch (...) {
    AFinally();
    throw;
  }
  AFinally();
}

// The screen cursor index of the editors' wheel mark.
constexpr TCursor crcxEditMouseWheel = 4101;

// The editor kinds: (description "Name|Sentence", properties class), sorted by display name.
TcxRegisteredClasses* EditPropertiesRegistry();

// Same variant type and SameVariantValue: the integer 1 and the double 1.0 differ.
bool SameVariantTypeAndValue(const Variant& V1, const Variant& V2);
// The object itself when it is a component, else the first component up its owner chain.
TComponent* OwningComponentOf(TPersistent* AObject);
TShiftState MouseButtonToShift(TMouseButton Button);
// The container's button codes: 0 none, 1 left, 2 right, 3 middle.
TShiftState EditButtonToShift(Integer ACode);
void EnlargeSize(TSize& ASize, const TSize& AOther);
// Blank: 0, tab, line feed, form feed, carriage return and space (not the vertical tab).
bool IsBlankChar(char Ch);
bool RegionIsEmpty(HRGN ARegion);
void UniteRegion(HRGN ARegion, HRGN AOther);
void SendKeyDownMessage(TWinControl* AControl, Word Key);
void SendCharMessage(TWinControl* AControl, char Ch);
// Read by the check box and radio button layouts; nothing sets it.
bool EditLayoutSwitch();

// ---------------------------------------------------------------------------------------------
// Edit buttons

enum TcxEditButtonKind { bkEllipsis, bkDown, bkGlyph, bkText };
VC_ENUM_NAMES(TcxEditButtonKind, "bkEllipsis", "bkDown", "bkGlyph", "bkText")

class TcxEditButton : public TCollectionItem {
  VC_DECLARE_CLASS(TcxEditButton, TCollectionItem)
public:
  explicit TcxEditButton(TCollection* Collection);
  ~TcxEditButton() override;
  void Assign(TPersistent* Source) override;

  const TCaption& Caption() const { return FCaption; }
  void SetCaption(const TCaption& Value);
  // The caption without its accelerator marks.
  const String& VisibleCaption() const { return FVisibleCaption; }
  TAlignment ContentAlignment() const { return FContentAlignment; }
  void SetContentAlignment(TAlignment Value);
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // Created empty on first read.
  TBitmap* Glyph() const;
  bool HasGlyph() const { return FGlyph != nullptr; }
  void SetGlyph(TBitmap* Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  TcxEditButtonKind Kind() const { return FKind; }
  void SetKind(TcxEditButtonKind Value);
  bool LeftAlignment() const { return FLeftAlignment; }
  void SetLeftAlignment(bool Value);
  bool Stretchable() const { return FStretchable; }
  void SetStretchable(bool Value);
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value);
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);

private:
  void GlyphChanged(TObject* Sender);
  template <class T>
  void Store(T& AField, const T& AValue) {
    if (AField == AValue) return;
    AField = AValue;
    Changed(false);
  }

  TCaption FCaption;
  String FVisibleCaption;
  TAlignment FContentAlignment = taCenter;
  bool FDefault = false;
  bool FEnabled = true;
  mutable std::unique_ptr<TBitmap> FGlyph;
  String FHint;
  TcxEditButtonKind FKind = bkDown;
  bool FLeftAlignment = false;
  bool FStretchable = true;
  Integer FTag = 0;
  TColor FTextColor = clBtnText;
  bool FVisible = true;
  Integer FWidth = 0;
};

class TcxEditButtons : public TOwnedCollection {
  VC_DECLARE_CLASS(TcxEditButtons, TOwnedCollection)
public:
  TcxEditButtons(TPersistent* AOwner, TClass AButtonClass);
  // The change is told once the new button is complete.
  TcxEditButton* Add();
  TcxEditButton* Items(Integer Index) const { return static_cast<TcxEditButton*>(TCollection::Items(Index)); }
  Integer VisibleCount() const;
  TNotifyEvent OnChange;

protected:
  void Update(TCollectionItem* Item) override;
};

// What a visible button shows, copied from its settings and the editor's state at calculation.
struct TcxEditButtonViewInfoData {
  TColor BackgroundColor = clWindow;
  String Caption;
  TAlignment ContentAlignment = taCenter;
  bool Default = false;
  bool Gradient = false;
  bool IsInplace = false;
  TcxEditButtonKind Kind = bkDown;
  bool LeftAlignment = false;
  bool Leftmost = false;
  bool NativeStyle = false;
  bool Rightmost = false;
  Byte State = 1;  // 0 disabled, 1 normal, 2 pressed, 3 hot
  TcxEditButtonStyle Style = btsDefault;
  TColor TextColor = clBtnText;
  bool Transparent = false;
  String VisibleCaption;
  bool BackgroundPartiallyTransparent = false;
  bool ComboBoxStyle = false;
  Integer NativePart = 0;
  Integer NativeState = 0;
};

enum TcxEditButtonState : Byte { ebsDisabled = 0, ebsNormal = 1, ebsPressed = 2, ebsSelected = 3 };

class TcxEditButtonViewInfo : public TPersistent {
public:
  void Assign(TPersistent* Source) override;
  // Empty when nothing drawn changed against Old, else the button's bounds.
  HRGN UpdateRegionAgainst(const TcxEditButtonViewInfo* Old) const;
  // Invalidates the bounds moved by Origin on the control's window when something drawn changed.
  bool RepaintIfChanged(TWinControl* AControl, const TcxEditButtonViewInfo* Old, const TPoint& Origin) const;
  bool DrawsTheSameAs(const TcxEditButtonViewInfo* Old) const;

  TRect Bounds;
  TcxEditButtonViewInfoData Data;
  TBitmap* Glyph = nullptr;  // the button's, not owned
  bool HasBackground = false;
  Integer Index = -1;
  bool Stretchable = true;
  TRect VisibleBounds;
  Integer Width = 0;
};

// ---------------------------------------------------------------------------------------------
// Edit styles

enum TcxEditButtonTransparency { ebtNone, ebtInactive, ebtAlways, ebtHideInactive, ebtHideUnselected };
VC_ENUM_NAMES(TcxEditButtonTransparency, "ebtNone", "ebtInactive", "ebtAlways", "ebtHideInactive",
              "ebtHideUnselected")
using TcxEditGradientDirection = TcxDirection;  // dirLeft .. dirDown
enum TcxEditPopupBorderStyle { epbsDefault, epbsSingle, epbsFrame3D, epbsFlat };
VC_ENUM_NAMES(TcxEditPopupBorderStyle, "epbsDefault", "epbsSingle", "epbsFrame3D", "epbsFlat")
enum TcxEditBorderStyle : Byte { ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsUltraFlat, ebsOffice11 };
VC_ENUM_NAMES(TcxEditBorderStyle, "ebsNone", "ebsSingle", "ebsThick", "ebsFlat", "ebs3D", "ebsUltraFlat", "ebsOffice11")

constexpr TcxContainerStyleValue svButtonStyle = 10, svButtonTransparency = 11, svPopupBorderStyle = 12,
                                 svGradientButtons = 13, svGradient = 14, svGradientDirection = 15;

class TcxEditStyleController;

class TcxCustomEditStyle : public TcxContainerStyle {
  VC_DECLARE_CLASS(TcxCustomEditStyle, TcxContainerStyle)
public:
  TcxCustomEditStyle(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle, Byte AState);
  void Assign(TPersistent* Source) override;

  TcxEditBorderStyle BorderStyle() { return static_cast<TcxEditBorderStyle>(TcxContainerStyle::BorderStyle()); }
  void SetBorderStyle(TcxEditBorderStyle Value) {
    TcxContainerStyle::SetBorderStyle(static_cast<TcxContainerBorderStyle>(Value));
  }
  TcxEditButtonStyle ButtonStyle();
  void SetButtonStyle(TcxEditButtonStyle Value);
  TcxEditButtonTransparency ButtonTransparency();
  void SetButtonTransparency(TcxEditButtonTransparency Value);
  bool Gradient();
  void SetGradient(bool Value);
  bool GradientButtons();
  void SetGradientButtons(bool Value);
  TcxEditGradientDirection GradientDirection();
  void SetGradientDirection(TcxEditGradientDirection Value);
  TcxEditPopupBorderStyle PopupBorderStyle();
  void SetPopupBorderStyle(TcxEditPopupBorderStyle Value);
  bool PopupCloseButton() { return EditMain()->FPopupCloseButton; }
  void SetPopupCloseButton(bool Value);
  TcxEditStyleController* StyleController();
  void SetStyleController(TcxEditStyleController* Value);

  TcxStyleController* FallbackStyleController() override;
  TcxContainerStyleValues StateOnlyValues() override { return 0xFA78; }
  Integer StyleValueCount() override { return 16; }
  bool StyleValueName(TcxContainerStyleValue AIndex, String& AName) override;
  bool ValueAssigned(TcxContainerStyleValue AIndex) override;

  // The values found through the own mask or the controller chain.
  bool LookupButtonStyle(TcxEditButtonStyle& V);
  bool LookupButtonTransparency(TcxEditButtonTransparency& V);
  bool LookupGradient(bool& V);
  bool LookupGradientButtons(bool& V);
  bool LookupGradientDirection(TcxEditGradientDirection& V);
  bool LookupPopupBorderStyle(TcxEditPopupBorderStyle& V);

protected:
  virtual TcxEditButtonStyle DefaultButtonStyle();
  virtual TcxEditButtonTransparency DefaultButtonTransparency();
  virtual bool DefaultGradient();
  virtual bool DefaultGradientButtons();
  virtual TcxEditGradientDirection DefaultGradientDirection();
  virtual TcxEditPopupBorderStyle DefaultPopupBorderStyle();

private:
  TcxCustomEditStyle* EditMain() { return static_cast<TcxCustomEditStyle*>(MainStyle()); }
  TcxCustomEditStyle* EditParent() { return static_cast<TcxCustomEditStyle*>(ParentStyle()); }
  TcxCustomEditStyle* EditControllerStyle() { return dynamic_cast<TcxCustomEditStyle*>(ControllerStyle()); }
  template <class T>
  T Value(T TcxCustomEditStyle::*AField, TcxContainerStyleValue AIndex,
          bool (TcxCustomEditStyle::*ALookup)(T&), T (TcxCustomEditStyle::*ADefault)());
  template <class T>
  void StoreInMain(T TcxCustomEditStyle::*AField, TcxContainerStyleValue AIndex, T AValue);

  TcxEditButtonStyle FButtonStyle = btsDefault;
  TcxEditButtonTransparency FButtonTransparency = ebtNone;
  bool FGradient = false;
  bool FGradientButtons = false;
  TcxEditGradientDirection FGradientDirection = dirDown;
  TcxEditPopupBorderStyle FPopupBorderStyle = epbsDefault;
  bool FPopupCloseButton = true;
};

class TcxEditStyle : public TcxCustomEditStyle {
  VC_DECLARE_CLASS(TcxEditStyle, TcxCustomEditStyle)
public:
  using TcxCustomEditStyle::TcxCustomEditStyle;
};

TcxContainerStyleFactory EditStyleClass();

class TcxEditStyleController : public TcxStyleController {
  VC_DECLARE_CLASS(TcxEditStyleController, TcxStyleController)
public:
  explicit TcxEditStyleController(TComponent* AOwner);
  TcxContainerStyleFactory StyleClass() override { return EditStyleClass(); }
  TcxEditStyle* Style() { return static_cast<TcxEditStyle*>(StyleOf(csNormalIndex)); }
  void SetStyle(TcxEditStyle* Value) { Styles()->AssignNormalStyle(Value); }
  TcxEditStyle* StyleDisabled() { return static_cast<TcxEditStyle*>(StyleOf(csDisabledIndex)); }
  void SetStyleDisabled(TcxEditStyle* Value) { Styles()->AssignDisabledStyle(Value); }
  TcxEditStyle* StyleFocused() { return static_cast<TcxEditStyle*>(StyleOf(csFocusedIndex)); }
  void SetStyleFocused(TcxEditStyle* Value) { Styles()->AssignFocusedStyle(Value); }
  TcxEditStyle* StyleHot() { return static_cast<TcxEditStyle*>(StyleOf(csHotIndex)); }
  void SetStyleHot(TcxEditStyle* Value) { Styles()->AssignHotStyle(Value); }
};

// The process-wide default edit style controller, between the editor unit's start and end.
TcxEditStyleController* DefaultEditStyleController();
// The look-and-feel kind an editor's first button paints with: an in-place editor's style kind,
// else by the button's style; lfStandard without buttons.
class TcxCustomEdit;
TcxLookAndFeelKind FirstButtonLookAndFeelKind(TcxCustomEdit* AEdit);

// ---------------------------------------------------------------------------------------------
// Edit properties

class TcxCustomEditProperties;

// What a value source prescribes for settings the user did not assign.
class IcxEditDefaultValuesProvider {
public:
  virtual ~IcxEditDefaultValuesProvider() = default;
  virtual bool AllowsEditMode() = 0;
  virtual void ReleaseUsers() = 0;
  virtual TAlignment AlignmentDefault() = 0;
  virtual Integer BlobKindDefault() = 0;
  virtual bool ModifiableDefault() = 0;
  virtual String DisplayFormatDefault() = 0;
  virtual String EditFormatDefault() = 0;
  virtual String EditMaskDefault() = 0;
  virtual bool FloatValueDefault() = 0;
  virtual Integer MaxLengthDefault() = 0;
  virtual double MaxValueDefault() = 0;
  virtual double MinValueDefault() = 0;
  virtual Integer PrecisionDefault() = 0;
  virtual bool ReadOnlyDefault() = 0;
  virtual bool RequiredDefault() = 0;
  virtual TObject* ProviderObject() = 0;
  virtual bool HoldsDataStorage() = 0;
  virtual bool HoldsBlobData() = 0;
  virtual bool HoldsCurrencyData() = 0;
  virtual bool DataReady() = 0;
  virtual bool HasDisplayFormat(bool AFlag) = 0;
  virtual bool HasTextHandler() = 0;
  virtual bool AcceptsAnyChar() = 0;
  virtual bool AcceptsChar(char Ch) = 0;
};

enum TcxEditVertAlignment { taTopJustify, taBottomJustify, taVCenter };
VC_ENUM_NAMES(TcxEditVertAlignment, "taTopJustify", "taBottomJustify", "taVCenter")

class TcxEditAlignment : public TPersistent {
  VC_DECLARE_CLASS(TcxEditAlignment, TPersistent)
public:
  explicit TcxEditAlignment(TcxCustomEditProperties* AOwner) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  TAlignment Horz() const { return FHorz; }
  void SetHorz(TAlignment Value);
  TcxEditVertAlignment Vert() const { return FVert; }
  void SetVert(TcxEditVertAlignment Value);
  bool IsHorzAssigned() const { return FIsHorzAssigned; }
  void Reset();
  TcxCustomEditProperties* OwnerProperties() const { return FOwner; }
  TNotifyEvent OnChanged;

protected:
  TPersistent* GetOwner() const override;

private:
  friend class TcxCustomEditProperties;
  void DoChanged();
  TcxCustomEditProperties* FOwner;
  TAlignment FHorz = taLeftJustify;
  TcxEditVertAlignment FVert = taTopJustify;
  bool FIsHorzAssigned = false;
};

// Which of MaxValue, MinValue and ReadOnly were set explicitly.
class TcxCustomEditPropertiesValues : public TPersistent {
  VC_DECLARE_CLASS(TcxCustomEditPropertiesValues, TPersistent)
public:
  explicit TcxCustomEditPropertiesValues(TcxCustomEditProperties* AOwner) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  void BeginUpdate();
  void EndUpdate();
  virtual void RestoreDefaults();
  bool MaxValue() const { return FMaxValue; }
  void SetMaxValue(bool Value);
  bool MinValue() const { return FMinValue; }
  void SetMinValue(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  TcxCustomEditProperties* OwnerProperties() const { return FOwner; }

protected:
  TPersistent* GetOwner() const override;

private:
  void SetFlag(bool& AFlag, bool AValue);
  TcxCustomEditProperties* FOwner;
  bool FMaxValue = false, FMinValue = false, FReadOnly = false;
};

// The default text of a validation error.
extern const TResStringRec cxSEditValidateErrorText;

using TcxEditButtonClickEvent = Event<void(TObject* Sender, Integer AButtonIndex)>;
using TcxEditValidateEvent = Event<void(TObject* Sender, Variant& DisplayValue, String& ErrorText, bool& Error)>;
using TcxEditClosePopupReason = Integer;
using TcxEditClosePopupEvent = Event<void(TObject* Sender, TcxEditClosePopupReason AReason)>;

class TcxCustomEditViewData;
class TcxCustomEditViewInfo;
struct TcxEditSizeParams;

class TcxCustomEditProperties : public TcxInterfacedPersistent {
  VC_DECLARE_CLASS(TcxCustomEditProperties, TcxInterfacedPersistent)
public:
  // The editor class these properties belong to.
  virtual TClass EditClass();
  explicit TcxCustomEditProperties(TPersistent* AOwner);
  ~TcxCustomEditProperties() override;
  void Assign(TPersistent* Source) override;

  void BeginUpdate();
  void EndUpdate(bool AInvalidate = true);
  void LockChanges(bool ALock) { FChangesLocked = ALock; }
  bool ChangesLocked() const { return FChangesLocked || FUpdateCount > 0; }
  bool IsNotifyingChange() const { return FChangeNestingCount > 0; }
  virtual void Changed();

  // Settings
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { SetAndChange(FAutoSelect, Value); }
  bool BeepOnError() const { return FBeepOnError; }
  void SetBeepOnError(bool Value) { FBeepOnError = Value; }
  TcxEditButtons* Buttons() const;
  void SetButtons(TcxEditButtons* Value) { Buttons()->Assign(Value); }
  Byte ButtonsViewStyle() const { return FButtonsViewStyle; }
  void SetButtonsViewStyle(Byte Value) { SetAndChange(FButtonsViewStyle, Value); }
  TShortCut ClearKey() const { return FClearKey; }
  void SetClearKey(TShortCut Value) { FClearKey = Value; }
  TShortCut ClickKey() const { return FClickKey; }
  void SetClickKey(TShortCut Value) { FClickKey = Value; }
  bool ImmediatePost() const { return FImmediatePost; }
  void SetImmediatePost(bool Value) { FImmediatePost = Value; }
  // A kind whose bounds mean something unset answers its own defaults.
  virtual double MaxValue();
  void SetMaxValue(double Value);
  virtual double MinValue();
  void SetMinValue(double Value);
  bool ReadOnly();
  void SetReadOnly(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { SetAndChange(FTransparent, Value); }
  // Until set, the kind's own default (a descendant's answer, which its constructor cannot ask).
  bool UseLeftAlignmentOnEditing() const {
    return FUseLeftAlignmentOnEditing.value_or(const_cast<TcxCustomEditProperties*>(this)->DefaultUseLeftAlignmentOnEditing());
  }
  void SetUseLeftAlignmentOnEditing(bool Value) {
    bool current = UseLeftAlignmentOnEditing();
    FUseLeftAlignmentOnEditing = current;
    SetAndChange(*FUseLeftAlignmentOnEditing, Value);
  }
  bool UseMouseWheel() const { return FUseMouseWheel; }
  void SetUseMouseWheel(bool Value) { FUseMouseWheel = Value; }
  bool ValidateOnEnter() const { return FValidateOnEnter; }
  void SetValidateOnEnter(bool Value) { FValidateOnEnter = Value; }
  TcxEditAlignment* Alignment();
  void SetAlignment(TcxEditAlignment* Value);
  TcxEditAlignment* EffectiveAlignment() const { return FEffectiveAlignment.get(); }
  TcxCustomEditPropertiesValues* AssignedValues() const { return FAssignedValues.get(); }
  void SetAssignedValues(TcxCustomEditPropertiesValues* Value) { FAssignedValues->Assign(Value); }
  IcxEditDefaultValuesProvider* DefaultValuesProvider() const { return FDefaultValuesProvider; }
  void SetDefaultValuesProvider(IcxEditDefaultValuesProvider* AProvider);
  TPersistent* Owner() const { return GetOwner(); }
  bool ChangeOccurred() const { return FChangeOccurred; }

  TcxEditButtonClickEvent OnButtonClick;
  TNotifyEvent OnChange;
  TcxEditClosePopupEvent OnPopupClosed;
  TNotifyEvent OnEditValueChanged;
  TcxEditValidateEvent OnValidate;
  TNotifyEvent OnPropertiesChanged;  // the change handler: the editor's or the repository item's

  // The editor pattern
  virtual void AlignmentChanged(TObject* Sender);
  virtual void ButtonsChanged(TObject* Sender);
  virtual bool CanValidate() { return false; }
  virtual bool DefaultUseLeftAlignmentOnEditing() { return true; }
  virtual void ClearDefaultValuesProvider() { FDefaultValuesProvider = nullptr; }
  virtual void ComponentFreed(TComponent*) {}
  virtual TcxCustomEditPropertiesValues* CreateAssignedValues() { return new TcxCustomEditPropertiesValues(this); }
  virtual TAlignment DefaultHorzAlignment();
  virtual Byte DisplayFormatOptions() { return 0; }
  virtual String ValidationErrorMessage();
  bool UsesDataDisplayFormat(bool AFocused);
  virtual bool InnerEditSignalsChange() { return false; }
  virtual bool KeepsTabKey() { return false; }
  virtual bool UsesUnfocusedDisplayText() { return true; }
  virtual bool TracksEditValueChanges() { return false; }
  virtual TcxEditButtons* CreateButtons() { return new TcxEditButtons(this, TcxEditButton::StaticClass()); }
  virtual TcxContainerStyleFactory EditStyleClass() { return ::EditStyleClass(); }
  virtual bool DisplayValuesEqual(const Variant& V1, const Variant& V2);
  virtual TcxCustomEditProperties* CreateOfSameClass();
  virtual String DisplayTextOfValue(const Variant& AEditValue, bool AFullText);
  virtual Byte SpecialFeatures() { return 0; }
  virtual Integer SupportedOperations() { return Buttons()->Count() > 0 ? 32 : 0; }
  virtual bool IsActivationChar(char) { return false; }
  virtual bool IsValidEditValue(const Variant&, bool) { return true; }
  virtual bool CanRevertValue() { return false; }
  virtual void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AFocused);
  virtual void ResetToDefaults();
  virtual void CopyItemsTo(TcxCustomEditProperties*) {}
  virtual bool IsValueFormattedFor(bool) { return false; }
  bool UsesUnfocusedDataFormat();
  // The view data and view info kinds of these properties; the caller frees what they make.
  virtual TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace, bool AFlag = false);
  virtual TcxCustomEditViewInfo* CreateViewInfo();
  // The size an editor of these properties needs for a value, without an editor.
  TSize EditSizeOf(TcxCanvas* ACanvas, TcxCustomEditStyle* AStyle, bool AIsInplace, const Variant& AValue,
                   const TcxEditSizeParams& AParams);
  // Fires OnValidate of these properties (an editor's own, when Sender is one) and then of
  // AItemProperties (a repository item's, or null); a raised error keeps DisplayValue when its text
  // changed, else the displayed text.
  void RunValidateEvents(TObject* Sender, TcxCustomEditProperties* AItemProperties, const String& ADisplayedText,
                         Variant& DisplayValue, String& ErrorText, bool& AChanged, bool& Error);
  virtual void ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties* AItemProperties,
                                    const String& ADisplayedText, Variant& DisplayValue, String& ErrorText,
                                    bool& Error);

protected:
  template <class T>
  void SetAndChange(T& AField, const T& AValue) {
    if (AField == AValue) return;
    AField = AValue;
    Changed();
  }
  // A descendant's constructor puts its own assigned-values object in place.
  void ReplaceAssignedValues(TcxCustomEditPropertiesValues* AValues) { FAssignedValues.reset(AValues); }

private:
  void FreeNotification(TComponent* AComponent) { ComponentFreed(AComponent); }
  bool OwnerIsDestroying() const;

  bool FAutoSelect = true;
  bool FBeepOnError = false;
  mutable std::unique_ptr<TcxEditButtons> FButtons;
  mutable const std::type_info* FButtonsKind = nullptr;  // the kind whose CreateButtons made FButtons
  Byte FButtonsViewStyle = 0;
  bool FChangeOccurred = false;
  TShortCut FClearKey = 0;
  TShortCut FClickKey = 16397;  // Ctrl+Enter
  std::unique_ptr<TcxFreeNotificator> FFreeNotificator;
  bool FImmediatePost = false;
  std::unique_ptr<TcxEditAlignment> FEffectiveAlignment;
  Integer FChangeNestingCount = 0;
  double FMaxValue = 0, FMinValue = 0;
  bool FReadOnly = false;
  bool FTransparent = false;
  Integer FUpdateCount = 0;
  std::optional<bool> FUseLeftAlignmentOnEditing;
  bool FUseMouseWheel = true;
  bool FValidateOnEnter = false;
  std::unique_ptr<TcxEditAlignment> FAlignment;
  std::unique_ptr<TcxCustomEditPropertiesValues> FAssignedValues;
  bool FChangesLocked = false;
  IcxEditDefaultValuesProvider* FDefaultValuesProvider = nullptr;
};

// Every live properties object, for the providers that must let go of them.
const std::vector<TcxCustomEditProperties*>& EditPropertiesList();

// ---------------------------------------------------------------------------------------------
// Repository

class TcxEditRepository;
class TcxEditRepositoryItem;

// An editor that uses a repository item's properties.
class IcxRepositoryItemObserver {
public:
  virtual ~IcxRepositoryItemObserver() = default;
  virtual void ObservedItemChanged(TcxEditRepositoryItem* AItem) = 0;
  virtual void ObservedItemFreed(TcxEditRepositoryItem* AItem) = 0;
};

class TcxEditRepositoryItem : public TComponent {
  VC_DECLARE_CLASS(TcxEditRepositoryItem, TComponent)
public:
  explicit TcxEditRepositoryItem(TComponent* AOwner);
  ~TcxEditRepositoryItem() override;

  // Made on first use, so that an item kind's own properties class takes part.
  TcxCustomEditProperties* Properties() const;
  void SetProperties(TcxCustomEditProperties* Value) { Properties()->Assign(Value); }
  TcxEditRepository* Repository() const { return FRepository; }
  void SetRepository(TcxEditRepository* Value);
  TNotifyEvent PropertiesEvents;

  virtual void PropertiesChanged(TObject* Sender);
  virtual void AddListener(IcxRepositoryItemObserver* AObserver);
  // An item kind for an editor answers that editor's properties.
  virtual TcxCustomEditProperties* CreateProperties() { return new TcxCustomEditProperties(this); }
  virtual String BaseName();
  virtual void RemoveListener(IcxRepositoryItemObserver* AObserver);
  Integer ListenerCount() const { return static_cast<Integer>(FListeners.size()); }

  TComponent* GetParentComponent() const override;
  bool HasParent() const override;
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader& Reader) override;

private:
  std::vector<IcxRepositoryItemObserver*> FListeners;
  mutable std::unique_ptr<TcxCustomEditProperties> FProperties;
  TcxEditRepository* FRepository = nullptr;
};

class TcxEditRepository : public TComponent {
  VC_DECLARE_CLASS(TcxEditRepository, TComponent)
public:
  explicit TcxEditRepository(TComponent* AOwner) : TComponent(AOwner) {}
  ~TcxEditRepository() override;
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TcxEditRepositoryItem* Items(Integer Index) const { return FItems.at(static_cast<size_t>(Index)); }
  // Creates an item of the class (owned by AOwner, the repository by default) in this repository.
  virtual TcxEditRepositoryItem* CreateItem(TClass AItemClass);
  virtual TcxEditRepositoryItem* CreateItemEx(TClass AItemClass, TComponent* AOwner);
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

private:
  friend class TcxEditRepositoryItem;
  std::vector<TcxEditRepositoryItem*> FItems;
};

// ---------------------------------------------------------------------------------------------
// View info: the picture of one editor at one moment

class TcxCustomEditViewInfo;
class IcxCustomInnerEdit;
using TcxEditDrawBackgroundEvent = Event<void(TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas, bool& Handled)>;
using TcxEditDrawButtonEvent =
    Event<void(TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas, Integer AIndex, bool& Handled)>;
using TcxEditDrawButtonBackgroundEvent =
    Event<void(TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas, Integer AIndex, const TRect& R, bool& Handled)>;
// A handler that draws the frame answers the content rect and the rect inside the frame lines.
using TcxEditDrawButtonBorderEvent = Event<void(TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas, Integer AIndex,
                                                bool& Handled, TRect& AContentRect, TRect& ABorderRect)>;
using TcxEditButtonStateQueryEvent = Event<void(TcxCustomEditViewInfo* Sender, Integer AIndex, Byte& AState)>;
using TcxEditPaintNotifyEvent = Event<void(TcxCustomEditViewInfo* Sender, TcxCanvas* ACanvas)>;

// The button width of a visible button: its Width when set, else from its glyph or caption.
Integer EditButtonWidth(TcxCanvas* ACanvas, const TcxEditButtonViewInfo& AButton);

// How an editor's background is painted.
enum TcxEditBackgroundKind : Byte {
  ebgCustom,                // an in-place editor's container paints it
  ebgPlain,                 // the full background with border and buttons
  ebgTransparentInplace,    // nothing: the container shows through
  ebgDefault,               // filled with the background colour
  ebgParentImage,           // the parent's picture under the editor
  ebgNativeParent           // the parent's themed background
};

class TcxCustomEditViewInfo : public TcxContainerViewInfo {
public:
  TcxCustomEditViewInfo() = default;
  ~TcxCustomEditViewInfo() override = default;

  TcxContainerBorderStyle ShapeBorderStyle() override { return static_cast<TcxContainerBorderStyle>(EditBorderStyle); }
  void DrawContent(TcxCanvas* ACanvas) override;
  void AssignFrom(TcxContainerViewInfo* AOther) override;
  TcxRegion* UpdateRegionFor(TcxContainerViewInfo* AOther) override;
  void Translate(Integer DX, Integer DY) override;
  void PaintOn(TcxCanvas* ACanvas) override;

  virtual bool StateAffectsContent() { return true; }
  virtual void RenderButton(TcxCanvas* ACanvas, Integer AIndex);
  virtual void PaintButton(TcxCanvas* ACanvas, Integer AIndex);
  virtual void DrawButtonBackground(TcxCanvas* ACanvas, Integer AIndex, const TRect& R, TColor AColor);
  virtual void DrawButtonFrame(TcxCanvas* ACanvas, Integer AIndex, TColor& ABackground, TColor& ATextColor,
                               TRect& AContentRect, TRect& AFrameRect);
  virtual void DrawButtonContent(TcxCanvas* ACanvas, Integer AIndex, bool AOffset, TColor ABackground,
                                 TColor ATextColor, const TRect& R);
  // The frames by button style: each paints into AFrameRect and leaves there the area inside its
  // lines; the ultra-flat one also gives the content rect.
  virtual void DrawButtonFrame3D(TcxCanvas* ACanvas, Integer AIndex, TColor& ABackground, TRect& AFrameRect);
  virtual void DrawButtonFrameFlat(TcxCanvas* ACanvas, Integer AIndex, TColor& ABackground, TRect& AFrameRect);
  virtual void DrawButtonFrameHotFlat(TcxCanvas* ACanvas, Integer AIndex, TColor& ABackground, TColor& ATextColor,
                                      TRect& AFrameRect);
  virtual void DrawButtonFrameSimple(TcxCanvas* ACanvas, Integer AIndex, TColor& ABackground, TRect& AFrameRect);
  virtual void DrawButtonFrameUltraFlat(TcxCanvas* ACanvas, Integer AIndex, bool AOffice11, TColor& ABackground,
                                        TRect& AContentRect, TRect& AFrameRect);
  // The class of the button pictures SetButtonCount makes.
  virtual TcxEditButtonViewInfo* CreateButtonViewInfo() { return new TcxEditButtonViewInfo; }
  virtual void AssignDrawBackgroundHandler(const TcxEditDrawBackgroundEvent& AHandler) { OnBackgroundDraw = AHandler; }
  virtual bool HasHotButton() const;
  // A button is held down; a kind whose whole face is a button answers True.
  virtual bool HasPressedButton() const { return PressedButton >= 0; }
  virtual bool IsPointOnButton(const TPoint& P) const;
  // The hint of the hot button; descendants add hints of their own areas. AHintArea limits the
  // area asked about (empty: no limit).
  virtual bool QueryHint(const TPoint& P, const TRect& AHintArea, TRect& ATextRect, bool& AIsMultiLine,
                         String& AText);
  virtual bool QueryHintText(const TPoint& P, String& AText);
  // Where the hint window for the text shows when the pointer is at P (screen coordinates).
  TRect HintRectFor(const TPoint& P, const String& AText);
  virtual void AdjustTextFont(TcxCanvas*) {}
  // Invalidates what changed against the old picture; True when anything was invalidated.
  bool RepaintControl(TWinControl* AControl, TcxCustomEditViewInfo* AOld);
  virtual bool RepaintControlPart(TWinControl* AControl, const TRect& AInnerRect, TcxCustomEditViewInfo* AOld);

  void SetButtonCount(Integer ACount);
  Integer ButtonCount() const { return static_cast<Integer>(Buttons.size()); }
  TcxEditButtonViewInfo* Button(Integer AIndex) const { return Buttons[static_cast<size_t>(AIndex)].get(); }
  void PaintButtons(TcxCanvas* ACanvas);
  // The background drawn by an in-place editor's container; asked without a canvas it tells
  // whether the container will paint.
  bool CustomDrawBackground(TcxCanvas* ACanvas);
  // The same with the canvas origin moved by AOrigin for the call.
  bool CustomDrawBackgroundAt(TcxCanvas* ACanvas, const TPoint& AOrigin);
  bool HasCustomBackground();
  bool HasExternalBackground();
  bool IsButtonCustomDrawn(Integer AIndex);
  virtual TcxEditBackgroundKind BackgroundKind();
  // Paints the background of ARect by its kind; unless ANoClip, inside AClipRect only.
  void DrawBackground(TcxCanvas* ACanvas, const TRect& ARect, bool ANoClip, const TRect& AClipRect);
  // The collection index of the hot button; -1 inside the border, -2 elsewhere.
  Integer HintAreaAt(const TPoint& P) const;
  TRect HintAreaRect(Integer AArea) const;
  String ButtonHintOf(Integer AIndex) const;
  void SkinColors(TColor& ABackground, TColor& AText) const;
  // The face of an ultra-flat or Office 11 button in its current state.
  TColor UltraFlatButtonBackground(const TcxEditButtonViewInfo& B, bool AOffice11) const;

  TcxEditDrawBackgroundEvent OnBackgroundDraw;
  TcxEditDrawButtonEvent OnButtonDraw;
  TcxEditDrawButtonBackgroundEvent OnButtonBackgroundDraw;
  TcxEditDrawButtonBorderEvent OnButtonBorderDraw;
  TcxEditButtonStateQueryEvent OnButtonStateQuery;
  TcxEditPaintNotifyEvent OnPaintNotify;

  TcxContainer* Edit = nullptr;
  bool PaintingButtons = false;
  TRect BorderExtent{0, 0, 0, 0};
  TcxEditBorderStyle EditBorderStyle = ebsNone;
  std::vector<std::unique_ptr<TcxEditButtonViewInfo>> Buttons;
  TcxCustomEditProperties* Properties = nullptr;
  bool Enabled = true;
  bool Focused = false;
  TFont* Font = nullptr;
  bool HasBackground = false;
  bool HasContentOffsets = false;
  bool HasInnerEdit = false;
  bool PaintsCopy = false;  // drawn into a copy of the editor, without its inner edit's window
  TRect InnerEditRect{0, 0, 0, 0};
  bool IsButtonReallyPressed = false;
  bool IsDesigning = false;
  bool IsInplace = false;
  bool IsSelected = false;
  TPoint Origin{0, 0};
  Integer PaintOptions = 0;
  TcxEditPopupBorderStyle PopupBorderStyle = epbsDefault;
  Integer PressedButton = -1;
  Integer HotButton = -1;
  TRect ShadowRect{0, 0, 0, 0};
  TColor TextColor = clDefault;
  bool Transparent = false;
  HWND WindowHandle = nullptr;
  TcxCustomEditStyle* Style = nullptr;  // the style it was calculated with

private:
  friend void DrawEditBackgroundAndButtons(TcxCanvas*, TcxCustomEditViewInfo*, bool);
  bool HasBorder() const;
  void PaintPlainBackground(TcxCanvas* ACanvas, bool AFillAll);
  void PaintButtonBackground(TcxCanvas* ACanvas, Integer AIndex, TColor AColor, const TRect& R);
};

// The editor's frame and background with its buttons left out, then the buttons. Without AFillAll
// the inside stays for the caller to paint; an in-place editor then fills only its margins.
void DrawEditBackgroundAndButtons(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, bool AFillAll);

// ---------------------------------------------------------------------------------------------
// View data: turns properties, style and state into a view info

// Mouse buttons as the container codes them: 0 none, 1 left, 2 right, 3 middle.
using TcxMouseButtonCode = Integer;

// Content offsets and text layout values; an editor computes them once and in-place view data
// take them over.
struct TcxEditContentMetrics {
  TRect ExternalRect{0, 0, 0, 0};
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;
  Byte Layout = 2;
  Integer TextIndent = 0;
  Integer NativeCorrection = 0;
  bool operator==(const TcxEditContentMetrics&) const = default;
};

// What the size calculation may use: a first limit (-1 none), a second value (editors pass 1) and
// the available width (-1 unlimited).
struct TcxEditSizeParams {
  Integer Limit = -1;
  Integer Second = 1;
  Integer Width = -1;
};

using TcxEditDisplayTextEvent = Event<void(TObject* Sender, String& Text)>;

class TcxCustomEditViewData : public TPersistent {
public:
  TcxCustomEditViewData(TcxCustomEditProperties* AProperties, TcxCustomEditStyle* AStyle, bool AIsInplace);

  virtual void Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TcxMouseButtonCode AButton,
                         TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent);
  virtual TcxContainerState ContainerStateAt(const TRect& ABounds, const TPoint& P, TcxMouseButtonCode AButton,
                                             TShiftState AShift, bool AIsMouseEvent);
  virtual void CalculateButtonsViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                        TcxMouseButtonCode AButton, TShiftState AShift,
                                        TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent);
  virtual void CalculateButtonViewInfo(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TRect& R,
                                       Integer AIndex);
  virtual void CalculateButtonBounds(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TRect& R, Integer AIndex);
  virtual void StretchButtons(TcxCustomEditViewInfo* AViewInfo, Integer AFullWidth, Integer ARemainingWidth);
  virtual bool CanButtonBeHot(TcxCustomEditViewInfo*, Integer) { return true; }
  virtual bool IsButtonHeldDown(TcxCustomEditViewInfo*, Integer) { return false; }
  virtual bool IsButtonWidthFixed(Integer) { return false; }
  virtual TColor EffectiveBorderColor();
  virtual TRect BorderExtent();
  virtual TcxEditBorderStyle EffectiveBorderStyle();
  virtual TRect NativeContentExtent();
  virtual TRect ClientExtent(TcxCustomEditViewInfo* AViewInfo);
  virtual bool HasShadow() { return Style->Shadow() && !NativeStyle; }
  void CalculateBorderAndColors(TcxCustomEditViewInfo* AViewInfo);
  TcxEditButtonStyle EffectiveButtonStyle();

  // Content metrics and the size an editor needs
  virtual TRect ButtonAreaMargins();
  virtual void InitFromProperties();
  virtual void InitEditContentParams(TcxEditContentMetrics& AMetrics);
  virtual String EditValueToText(const Variant&) { return String(); }
  String EditValueToDisplayText(const Variant& AValue);
  virtual void DisplayValueIntoViewInfo(TcxCanvas*, const Variant&, TcxCustomEditViewInfo*) {}
  virtual TSize DefaultContentSize(TcxCanvas*, const Variant&, const TcxEditSizeParams&) { return TSize{0, 0}; }
  virtual void InternalEditSize(TcxCanvas* ACanvas, TSize& ABorderSize, TcxCustomEditViewInfo* AViewInfo,
                                TSize& AMinContentSize, const TcxEditSizeParams& AParams);
  virtual void CalculateEditSize(TcxCanvas* ACanvas, const Variant& AValue, TSize& ABorderSize,
                                 const TcxEditSizeParams& AParams, TcxCustomEditViewInfo* AViewInfo,
                                 TSize& AMinContentSize);
  virtual TSize EditContentSize(TcxCanvas* ACanvas, const Variant& AValue, const TcxEditSizeParams& AParams);
  virtual TSize ContentOffsetSize();
  TSize EditSize(TcxCanvas* ACanvas, const Variant& AValue, const TcxEditSizeParams& AParams);
  bool UsesFocusedDisplayText();

  TcxCustomEditProperties* Properties() const { return FProperties; }
  TcxCustomEditStyle* Style = nullptr;
  TcxContainer* Edit = nullptr;  // the control, null when painting without one
  Integer CaptureButtonIndex = -1;
  bool IsInplace;
  bool Enabled = true;
  bool Focused = false;
  bool IsDesigning = false;
  bool IsSelected = false;
  bool NativeStyle = false;
  TRect InplaceEditMargins{0, 0, 0, 0};
  TRect Bounds{0, 0, 0, 0};
  bool ButtonsFillWidth = false;
  Integer ButtonVisibleCount = 0;
  TcxContainerState ContainerState = csNormal;
  bool IsFocusedOrHot = false;
  Integer PaintOptions = 0;
  Integer LeftSideLeftmost = -1, LeftSideRightmost = -1, RightSideLeftmost = -1, RightSideRightmost = -1;
  Event<void(TObject* Sender, Integer AIndex, Integer& AWidth)> OnGetDefaultButtonWidth;
  TcxEditDisplayTextEvent OnDisplayText;
  TcxEditContentMetrics ContentMetrics;
  TAlignment HorzAlignment = taLeftJustify;
  bool ValueNotFormatted = true;
  bool CreationFlag = false;
  IcxCustomInnerEdit* InnerEdit = nullptr;
  // The editor's visible scroll bars; the client extent leaves room for them.
  TcxScrollBar* HScrollBar = nullptr;
  TcxScrollBar* VScrollBar = nullptr;
  TColor SelectionTextColor = clDefault, SelectionBackgroundColor = clDefault;
  HWND WindowHandle = nullptr;
  void* Data = nullptr;

private:
  void CalculateButtonStates(TcxCustomEditViewInfo* AViewInfo, const TPoint& P, TcxMouseButtonCode AButton,
                             TShiftState AShift, Integer APreviousPressed,
                             const std::vector<Byte>& APreviousStates);
  TcxCustomEditProperties* FProperties;
};

// ---------------------------------------------------------------------------------------------
// Default values of a value source

// The provider of an editor without a value source: neutral answers. Its binding frees it.
class TcxCustomEditDefaultValuesProvider : public TcxInterfacedPersistent, public IcxEditDefaultValuesProvider {
  VC_DECLARE_CLASS(TcxCustomEditDefaultValuesProvider, TcxInterfacedPersistent)
public:
  explicit TcxCustomEditDefaultValuesProvider(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {}
  ~TcxCustomEditDefaultValuesProvider() override;

  bool AllowsEditMode() override { return true; }
  // Every properties object that uses this provider lets go of it.
  void ReleaseUsers() override;
  TAlignment AlignmentDefault() override { return taLeftJustify; }
  Integer BlobKindDefault() override { return 3; }
  bool ModifiableDefault() override { return true; }
  String DisplayFormatDefault() override { return String(); }
  String EditFormatDefault() override { return String(); }
  String EditMaskDefault() override { return String(); }
  bool FloatValueDefault() override { return false; }
  Integer MaxLengthDefault() override { return 0; }
  double MaxValueDefault() override { return 0.0; }
  double MinValueDefault() override { return 0.0; }
  Integer PrecisionDefault() override { return 15; }
  bool ReadOnlyDefault() override { return false; }
  bool RequiredDefault() override { return false; }
  TObject* ProviderObject() override { return this; }
  bool HoldsDataStorage() override { return false; }
  bool HoldsBlobData() override { return false; }
  bool HoldsCurrencyData() override { return false; }
  bool DataReady() override { return true; }
  bool HasDisplayFormat(bool) override { return false; }
  bool HasTextHandler() override { return false; }
  bool AcceptsAnyChar() override { return false; }
  bool AcceptsChar(char) override { return true; }
};

// The binding base as the shell views use it.
class TcxDataBinding : public TcxCustomDataBinding {
public:
  using TcxCustomDataBinding::TcxCustomDataBinding;
};

// ---------------------------------------------------------------------------------------------
// The edit control

class EcxEditError : public Exception {
public:
  using Exception::Exception;
};
class EcxEditValidationError : public EcxEditError {
public:
  using EcxEditError::EcxEditError;
};

class TcxCustomEdit;

// The platform edit inside the text editors, as the editor base uses it.
class IcxCustomInnerEdit : public IcxContainerInnerControl {
public:
  virtual LRESULT CallDefaultWndProc(UINT Msg, WPARAM WParam, LPARAM LParam) = 0;
  virtual Variant ReadInnerValue() = 0;
  virtual TNotifyEvent ReadChangeHandler() = 0;
  virtual bool ReadReadOnly() = 0;
  virtual void LockBoundsChanges(bool ALock) = 0;
  // Focuses the control without selecting its text.
  virtual void FocusKeepingSelection() = 0;
  virtual void WriteInnerValue(const Variant& Value) = 0;
  virtual void WriteParent(TWinControl* AParent) = 0;
  virtual void WriteChangeHandler(const TNotifyEvent& AHandler) = 0;
  virtual void WriteReadOnly(bool Value) = 0;
  virtual void EraseSelection() = 0;
};

// Implemented by inner edit controls: the helper that speaks for them.
class IcxInnerEditHelperAccess {
public:
  virtual ~IcxInnerEditHelperAccess() = default;
  virtual IcxCustomInnerEdit* InnerEditHelper() = 0;
};

// Data a container keeps for an in-place editor between activations.
class TcxCustomEditData : public TObject {
public:
  explicit TcxCustomEditData(TcxCustomEdit* AEdit);
  ~TcxCustomEditData() override;
  virtual void Clear() { Cleared = true; }
  void EditFreed() { FEdit = nullptr; }
  TcxCustomEdit* Edit() const { return FEdit; }
  bool Cleared = false;

private:
  TcxCustomEdit* FEdit;
};

// Lock count and the change notifications recorded while locked.
class TcxEditChangeEventsCatcher : public TObject {
public:
  explicit TcxEditChangeEventsCatcher(TcxCustomEdit* AEdit) : FEdit(AEdit) {}
  void Lock(bool ALock, bool AFireOnUnlock);
  bool IsLocked() const { return FLockCount > 0; }
  bool OnChangePending = false;
  bool OnEditValueChangedPending = false;

private:
  TcxCustomEdit* FEdit;
  Integer FLockCount = 0;
};

// The link between an editor and the source of its value; the base has no source.
class TcxEditDataBinding : public TPersistent {
public:
  explicit TcxEditDataBinding(TcxCustomEdit* AEdit);
  // Bindings to a value source bring a provider of their own.
  TcxEditDataBinding(TcxCustomEdit* AEdit, std::unique_ptr<TcxCustomEditDefaultValuesProvider> AProvider);
  ~TcxEditDataBinding() override;
  virtual void DefaultValuesChanged();
  virtual Variant DisplayValue();
  virtual bool Modified();
  virtual bool IsEditing();
  virtual Variant StoredValue();
  virtual void Reset();
  virtual void ShowDisplayValue(const Variant& Value);
  virtual bool EnterEditMode();
  virtual void WriteStoredValue(const Variant&) {}
  virtual bool AllowsValueCheck();
  virtual bool IsChangedSinceEnter() { return IsEditing(); }
  virtual void NotifyModified();
  virtual void SynchronizeDisplay();
  virtual void UpdateBindingState() {}
  // Data-aware bindings run or update actions aimed at their data; the plain one none.
  virtual bool ExecutesAction(TBasicAction*) { return false; }
  virtual bool UpdatesAction(TBasicAction*) { return false; }
  IcxEditDefaultValuesProvider* DefaultValuesProvider() const { return FProvider.get(); }
  bool DataAvailable() const { return FProvider->DataReady(); }
  TcxCustomEdit* Edit() const { return FEdit; }

protected:
  TPersistent* GetOwner() const override;

private:
  TcxCustomEdit* FEdit;
  std::unique_ptr<TcxCustomEditDefaultValuesProvider> FProvider;
};

using TcxEditEditingEvent = Event<void(TObject* Sender, bool& CanEdit)>;
using TcxEditKeyEvent = Event<void(TObject* Sender, Word& Key, TShiftState Shift)>;

class TcxCustomEdit : public TcxContainer, public IcxRepositoryItemObserver {
  VC_DECLARE_CLASS(TcxCustomEdit, TcxContainer)
public:
  explicit TcxCustomEdit(TComponent* AOwner) : TcxCustomEdit(AOwner, false) {}
  // In-place editors are made with the flag set.
  TcxCustomEdit(TComponent* AOwner, bool AIsInplace);
  ~TcxCustomEdit() override;
  void AfterConstruction() override;
  void ReadState(TReader& Reader) override;
  void Loaded() override;

  // The editor pattern
  virtual TcxCustomEditProperties* CreateProperties() { return new TcxCustomEditProperties(this); }
  virtual TcxCustomEditViewData* CreateViewData();
  TcxCustomEditViewInfo* CreateViewInfo() override { return ActiveProperties()->CreateViewInfo(); }
  // A kind with an inner edit makes it here; nil for none.
  virtual IcxCustomInnerEdit* CreateInnerEdit() { return nullptr; }
  virtual TcxEditDataBinding* CreateDataBinding() { return new TcxEditDataBinding(this); }
  void SetParent(TWinControl* AParent) override;
  virtual void CompleteViewData(TcxCustomEditViewData* AViewData);
  TcxCustomEditProperties* Properties();
  TcxCustomEditProperties* ActiveProperties();
  TcxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TcxEditRepositoryItem* Value);
  virtual bool CanAcceptRepositoryItem(TcxEditRepositoryItem* AItem);
  virtual void PropertiesChanged(TObject* Sender);
  TcxEditDataBinding* DataBinding() { return FDataBinding.get(); }
  TcxCustomEditViewInfo* ViewInfo() const { return static_cast<TcxCustomEditViewInfo*>(MadeWhole()->TcxContainer::ViewInfo()); }
  TcxCustomEditStyle* CurrentEditStyle() { return dynamic_cast<TcxCustomEditStyle*>(CurrentStyle()); }
  TcxEditStyle* Style() const { return static_cast<TcxEditStyle*>(MadeWhole()->TcxContainer::Style()); }
  void SetStyle(TcxEditStyle* Value) { TcxContainer::SetStyle(Value); }
  TcxEditStyle* StyleDisabled() const { return static_cast<TcxEditStyle*>(MadeWhole()->TcxContainer::StyleDisabled()); }
  void SetStyleDisabled(TcxEditStyle* Value) { TcxContainer::SetStyleDisabled(Value); }
  TcxEditStyle* StyleFocused() const { return static_cast<TcxEditStyle*>(MadeWhole()->TcxContainer::StyleFocused()); }
  void SetStyleFocused(TcxEditStyle* Value) { TcxContainer::SetStyleFocused(Value); }
  TcxEditStyle* StyleHot() const { return static_cast<TcxEditStyle*>(MadeWhole()->TcxContainer::StyleHot()); }
  void SetStyleHot(TcxEditStyle* Value) { TcxContainer::SetStyleHot(Value); }
  IcxCustomInnerEdit* InnerEdit() const { return FInnerEdit; }
  bool HasInnerEdit() const { return FInnerEdit != nullptr; }

  // Overrides of the container
  bool IsInplaceEditor() override { return FIsInplace; }
  bool HandlesTabNavigation() override { return false; }
  // The style and view info classes are the active properties': those come first.
  void PrepareStylesAndViewInfo() override { EnsureEditInitialized(); }
  // The active properties' style class (a check box's, a label's, a hyperlink's own).
  TcxContainerStyleFactory StyleClass() override;
  TcxContainerStyleValues HiddenStyleValues() override { return 0xFC00; }
  bool RecalculateAndRedraw(const TPoint& P, Integer AButton, TShiftState AShift, bool AIsMouseEvent) override;
  void FocusInnerControl() override;
  void CalculateBorderExtent(TRect& R) override;
  bool DependsOnParentBackground() override { return DrawsNativeParentBackground() || IsTransparentBackground(); }
  void PlaceInnerControl() override;
  void GetTabOrderList(std::vector<TWinControl*>& List) override;
  void SetName(const String& NewName) override;
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  void CalculateViewInfoAtCursor();
  const TcxEditContentMetrics& ContentParams() const { return FContentParams; }
  // An in-place host gives its cell's content rectangle (ExternalRect, in the editor's client
  // coordinates; empty for none) and tells whether its rows hold several lines.
  void SetContentParams(const TcxEditContentMetrics& Value) {
    FContentParams = Value;
    FContentParamsInitialized = true;
  }
  bool InMultiRowHost() const { return FInMultiRowHost; }
  void SetInMultiRowHost(bool Value) { FInMultiRowHost = Value; }

  // Background
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  virtual bool IsTransparentBackground() { return FTransparent && !FIsInplace; }
  virtual bool DrawsNativeParentBackground() { return false; }
  // True when the window is the editor, one of its child windows or one of its popups.
  virtual bool OwnsWindow(HWND AWnd);
  virtual bool IsOwnPaintDC(HDC) { return false; }
  virtual bool IsPaintCopy();
  // Paints the binding's stored value through a view info of its own.
  virtual void PaintCopy();

  // Value
  Variant EditValue() const { return FEditValue; }
  void SetEditValue(const Variant& Value);
  // Stores the value alone: the display text is left as it is.
  void AssignEditValueField(const Variant& Value) { FEditValue = Value; }
  virtual void InternalAssignEditValue(const Variant& Value);
  virtual void StoreEditValue(const Variant& Value, bool AIsUserAction);
  virtual Variant EmptyEditValue() { return Null(); }
  virtual void ClearValue() { SetEditValue(EmptyEditValue()); }
  bool IsEditValueStored() const { return !VarIsNull(FEditValue); }
  virtual String GetDisplayText() { return String(); }
  virtual void SynchronizeDisplayValue() {}
  virtual void PassValueToInnerEdit(const Variant&) {}
  virtual void RefreshDisplayedText() {}
  virtual void ApplyDisplayValue(const Variant&) {}
  virtual void ApplyDisplayValueLocked(const Variant& Value);
  virtual Variant EditValueFromDisplay() { return FEditValue; }
  virtual void DisplayToEditValue(const Variant&, Variant&, bool) {}
  virtual bool TryApplyDisplayText(const String&) { return false; }
  // The edit value taken from the shown text; an editor without text keeps its value.
  virtual void TakeEditValueFromText() {}
  virtual bool InnerEditShowsText() { return false; }
  // What a container reads while the editor is edited: the parsed display when changed.
  virtual Variant CurrentEditValue();
  virtual bool UsesDataBindingOnEnter() { return true; }
  // Run around assigning a repository item: before the old one is let go and after the new one is in.
  virtual void RepositoryItemChanging() {}
  virtual void RepositoryItemChanged() {}
  virtual bool IsActiveOnForm();
  bool UsesFocusedDisplayText();
  bool InnerEditUnavailable();
  bool HasDataStorage() { return FDataBinding->DefaultValuesProvider()->HoldsDataStorage(); }
  void ResetValue() { FDataBinding->Reset(); }
  void MarkChangedAndClick();
  void ReportPopupClosed(TcxEditClosePopupReason AReason);
  virtual void BeginPostingValue() { FPosting = true; }
  virtual void EndPostingValue() { FPosting = false; }
  bool Posting() const { return FPosting; }
  virtual void SelectAllContent() {}
  virtual bool AllowsTextEditing() { return true; }
  virtual void CopyToClipboard() {}
  virtual void CutToClipboard() {}
  virtual void PasteFromClipboard() {}
  virtual bool CanModifyValue();
  bool IsValueReadOnly();
  bool StartEditing();
  bool ValidateEdit(bool ARaiseOnError);
  void PostEditValue(bool AValidateFirst);
  virtual void RevertToPreviousValue();
  virtual void HandleValidationError(const String& AMsg, bool AAbort);
  void LockChangeEvents(bool ALock, bool AFireOnUnlock = true) { FChangeEvents->Lock(ALock, AFireOnUnlock); }
  bool ChangeEventsLocked() const { return FChangeEvents->IsLocked(); }
  void LockClick(bool ALock);
  void LockEditValueChanging(bool ALock);
  void NotifyChanged();
  void NotifyEditValueChanged();
  void MarkModified(bool Value);
  void MarkChangedSinceEnter(bool Value);
  void SetChangedSinceEnterFlag(bool Value) { FChangedSinceEnter = Value; }
  bool ChangedSinceEnterFlag() const { return FChangedSinceEnter; }
  // Made writable again while focused, the editor takes back the change it dropped on becoming
  // read-only, as long as the text typed is still the one shown.
  void ResumeChangeHeldWhileReadOnly();
  bool ModifiedFlag() const { return FModified; }
  bool Validated() const { return FValidated; }
  // True while the edit is being started (OnEditing and the binding's edit mode).
  bool EditModeSetting() const { return FEditModeSetting; }
  // True right after Escape reverted the value: the Escape character that follows is swallowed.
  bool ValueResetting() const { return FValueResetting; }
  // True while ValidateEdit runs.
  bool IsValidating() const { return FValidating; }
  bool IsChangedSinceEnter();
  void PushModifiedFlags();
  void PopModifiedFlags();
  virtual void DoOnChange();
  virtual void DoOnEditValueChanged();
  // Fires an event of the editor's own properties, then the same event of its repository item's
  // properties, each when assigned.
  template <class TProps, class TEvent, class... TArgs>
  void FirePropertiesEvent(TEvent TProps::*AEvent, TArgs&&... Args) {
    auto* own = dynamic_cast<TProps*>(Properties());
    if (own && (own->*AEvent).Assigned()) (own->*AEvent)(Args...);
    auto* item = FRepositoryItem ? dynamic_cast<TProps*>(FRepositoryItem->Properties()) : nullptr;
    if (item && item != own && (item->*AEvent).Assigned()) (item->*AEvent)(Args...);
  }
  virtual void InnerEditChanged(TObject* Sender);
  bool HasOnValidateHandler();
  bool KeyboardAction() const { return FKeyboardAction; }
  void SetKeyboardAction(bool Value) { FKeyboardAction = Value; }

  // Buttons and keys
  virtual void DoButtonClick(Integer AButtonIndex);
  virtual void DoButtonDown(Integer) {}
  virtual void DoButtonUp(Integer) {}
  void ClickDefaultButton();
  Integer ButtonIndexAt(const TPoint& P) const;
  Integer DefaultButtonIndex() const;
  virtual bool IsClickKey(Word Key, TShiftState Shift);
  bool IsClearOrClickKey(Word Key, TShiftState Shift);
  bool AcceptsMouseWheel(TShiftState Shift);
  virtual bool WantsTabKey() { return FIsInplace; }
  virtual bool AllowsClickWhileLoading() { return false; }
  // The editor's key handling; inner edits hand their keys here.
  void HandleKeyDown(Word& Key, TShiftState Shift);
  void HandleKeyPress(char& Key);
  void HandleKeyUp(Word& Key, TShiftState Shift);
  virtual void DoEditKeyDown(Word& Key, TShiftState Shift);
  virtual void DoEditKeyPress(char& Key) { AcceptsKeyPress(Key); }
  virtual void DoEditKeyUp(Word&, TShiftState) {}
  virtual bool AcceptsKeyDown(Word& Key, TShiftState Shift);
  virtual bool AcceptsKeyPress(char& Key);
  virtual bool IsEditingKey(Word, TShiftState) { return false; }
  virtual bool IsEditingChar(char) { return false; }
  virtual bool CanInsertChar(char Ch);
  virtual bool UsesCursorKeys() { return false; }
  virtual bool NeedsKeyFollowUp(Word, TShiftState) { return false; }
  virtual void BeforeTabExit(TShiftState) {}
  void FireKeyFollowUp(Word& Key, TShiftState Shift);
  virtual void UpdateButtonStates(TcxCustomEditViewInfo* AOld);
  Integer CaptureButtonIndex() const { return FCaptureButtonIndex; }
  void ClearCaptureButtonIndex() { FCaptureButtonIndex = -1; }

  // In place
  // While the activation key is replayed the inner edit's messages pass through this hook.
  virtual void HookedInnerEditWndProc(TMessage& Message);
  virtual void HookInnerEditWindow();
  virtual void UnhookInnerEditWindow();
  virtual bool SendsActivationKey(char) { return true; }
  // The container keeps AEditData between activations; one is made when the kind has data.
  virtual bool Activate(TcxCustomEditData*& AEditData);
  virtual bool ActivateByKey(char Key, TcxCustomEditData*& AEditData);
  virtual bool ActivateByMouse(TShiftState Shift, Integer X, Integer Y, TcxCustomEditData*& AEditData);
  // Without a host to keep the edit data, the data an editor made for this activation goes with it.
  bool Activate() {
    TcxCustomEditData* data = nullptr;
    const bool result = Activate(data);
    delete data;
    return result;
  }
  bool ActivateByKey(char Key) {
    TcxCustomEditData* data = nullptr;
    const bool result = ActivateByKey(Key, data);
    delete data;
    return result;
  }
  bool ActivateByMouse(TShiftState Shift, Integer X, Integer Y) {
    TcxCustomEditData* data = nullptr;
    const bool result = ActivateByMouse(Shift, X, Y, data);
    delete data;
    return result;
  }
  virtual bool Deactivate();
  virtual TcxCustomEditData* CreateEditData() { return nullptr; }
  virtual void InitializeEditData() {}
  TcxCustomEditData* EditData() const { return FEditData; }
  void ForgetEditData() { FEditData = nullptr; }
  bool InplaceActivated() const { return FInplaceActivated; }
  // The shown text becomes the edit value: the same step as TakeEditValueFromText.
  void SynchronizeEditValue() { TakeEditValueFromText(); }

  // Size
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) override;
  virtual bool CanAutoHeight() { return FAutoSize && !FIsInplace; }
  virtual bool CanAutoWidth() { return ActiveProperties()->ButtonsViewStyle() == 2; }
  virtual bool AutoSizeKeepsRightEdge() { return false; }
  virtual TcxEditSizeParams AutoSizeParams();
  // Applies the automatic size to the given bounds size.
  virtual void CalculateAutoSize(Integer& AWidth, Integer& AHeight);
  virtual void AdjustInnerEditPosition();
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  // The automatic height is applied before the height is read.
  Integer Height();
  void EnsureHandle();

  // Focus
  virtual void EditFocusChanged();
  bool ShouldValidateOnFocusChange();
  void HandleFocusChanged();

  TNotifyEvent PropertiesEvents;
  TcxEditEditingEvent OnEditing;
  TcxEditKeyEvent OnKeyFollowUp;
  TNotifyEvent OnPostValue;

  void ObservedItemChanged(TcxEditRepositoryItem* AItem) override;
  void ObservedItemFreed(TcxEditRepositoryItem* AItem) override;

protected:
  void CreateWnd() override;
  void RequestAlign() override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Click() override;
  void DblClick() override;
  void DoFocusChanged() override;
  void DoEnter() override;
  void DoExit() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  void DefineProperties(TFiler& Filer) override;

private:
  void EnsureEditInitialized();
  // The editor's own view info and styles exist only once it is whole: an accessor used before
  // (by a program that made it with new) makes it whole first.
  const TcxCustomEdit* MadeWhole() const {
    const_cast<TcxCustomEdit*>(this)->EnsureEditInitialized();
    return this;
  }
  void ReturnToOwnProperties();
  static void MakeReplicatable(TControl* AControl);
  void InitializeEdit();
  void CalculateViewInfoAt(const TPoint& P, Integer AButton, TShiftState AShift, bool AIsMouseEvent);
  bool ValueEqualsStored(const Variant& Value) const;
  void HandleFocusLeave(bool ACallExit);
  void StopDblClickTimer(TObject*);

  bool FIsInplace;
  bool FInitialized = false;
  bool FSettingWindowRegion = false;
  bool FAutoSize = true;
  Integer FCaptureButtonIndex = -1;
  std::unique_ptr<TcxEditChangeEventsCatcher> FChangeEvents;
  Integer FClickLockCount = 0;
  Integer FEditValueChangingLockCount = 0;
  IcxCustomInnerEdit* FInnerEdit = nullptr;
  bool FInnerEditMade = false;
  bool FValidated = false;
  bool FValidating = false;
  bool FValueResetting = false;
  bool FPosting = false;
  bool FKeyboardAction = false;
  bool FModified = false;
  bool FChangedSinceEnter = false;
  bool FHoldsTypedText = false;  // the change dropped on becoming read-only, with the text then shown
  String FHeldTypedText;
  bool FValidationErrorProcessing = false;
  bool FEditModeSetting = false;
  Variant FPreviousEditValue;
  std::vector<std::pair<bool, bool>> FModifiedFlags;
  TcxEditRepositoryItem* FRepositoryItem = nullptr;
  std::unique_ptr<TcxEditDataBinding> FDataBinding;
  Variant FEditValue = Null();
  std::unique_ptr<TcxCustomEditProperties> FProperties;
  std::unique_ptr<TcxTimer> FDblClickTimer;
  TWndMethod FSavedInnerEditWindowProc;
  bool FInnerEditHooked = false;
  bool FTransparent = false;
  bool FFocused = false;
  bool FHandleAllocating = false;
  bool FInplaceActivated = false;
  bool FJustCreated = false;
  TcxEditContentMetrics FContentParams;
  bool FContentParamsInitialized = false;
  bool FInMultiRowHost = false;
  TcxCustomEditData* FEditData = nullptr;

  void HandleHintShow(TMessage& Message);
  void HandleDialogChar(TMessage& Message);
};

// A value streamed by a defined property: numbers, booleans and texts.
Variant ReadStreamedVariant(TReader& R);
void WriteStreamedVariant(TWriter& W, const Variant& V);

void InitializecxEdit();
void FinalizecxEdit();
