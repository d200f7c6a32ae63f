#include "cxEdit.h"

#include "Forms.h"
#include "cxControls.h"

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<TcxRegisteredClasses>& Registry() {
  static std::unique_ptr<TcxRegisteredClasses> registry;
  return registry;
}

}  // namespace

TcxRegisteredClasses* EditPropertiesRegistry() {
  auto& registry = Registry();
  if (!registry) {
    registry = std::make_unique<TcxRegisteredClasses>(false);
    registry->SetSorted(true);
  }
  return registry.get();
}

bool SameVariantTypeAndValue(const Variant& V1, const Variant& V2) {
  return V1.VarType() == V2.VarType() && SameVariantValue(V1, V2);
}

TComponent* OwningComponentOf(TPersistent* AObject) {
  while (AObject) {
    if (auto* component = dynamic_cast<TComponent*>(AObject)) return component;
    AObject = OwnerOfPersistent(AObject);
  }
  return nullptr;
}

TShiftState MouseButtonToShift(TMouseButton Button) {
  switch (Button) {
    case mbLeft: return TShiftState{ssLeft};
    case mbRight: return TShiftState{ssRight};
    default: return TShiftState{ssMiddle};
  }
}

TShiftState EditButtonToShift(Integer ACode) {
  switch (ACode) {
    case 1: return TShiftState{ssLeft};
    case 2: return TShiftState{ssRight};
    case 3: return TShiftState{ssMiddle};
    default: return TShiftState();
  }
}

void EnlargeSize(TSize& ASize, const TSize& AOther) {
  if (AOther.cx > ASize.cx) ASize.cx = AOther.cx;
  if (AOther.cy > ASize.cy) ASize.cy = AOther.cy;
}

bool IsBlankChar(char Ch) {
  switch (Ch) {
    case 0: case 9: case 10: case 12: case 13: case 32:
      return true;
    default:
      return false;
  }
}

bool RegionIsEmpty(HRGN ARegion) {
  RECT box;
  return GetRgnBox(ARegion, &box) == NULLREGION;
}

void UniteRegion(HRGN ARegion, HRGN AOther) { CombineRgn(ARegion, ARegion, AOther, RGN_OR); }

void SendKeyDownMessage(TWinControl* AControl, Word Key) { SendMessage(AControl->Handle(), WM_KEYDOWN, Key, 0); }

void SendCharMessage(TWinControl* AControl, char Ch) {
  SendMessage(AControl->Handle(), WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(Ch)), 0);
}

bool EditLayoutSwitch() { return false; }

// ---------------------------------------------------------------------------------------------
// Edit buttons

VC_IMPLEMENT_CLASS(TcxEditButton) {
  using T = TcxEditButton;
  c.Property("Caption", &T::Caption, &T::SetCaption);
  c.Property("ContentAlignment", &T::ContentAlignment, &T::SetContentAlignment).Default(taCenter);
  c.Property("Default", &T::Default, &T::SetDefault).Default(false);
  c.Property("Enabled", &T::Enabled, &T::SetEnabled).Default(true);
  c.Property("Glyph", &T::Glyph, &T::SetGlyph).Stored([](const T& b) { return b.HasGlyph() && !b.Glyph()->Empty(); });
  c.Property("Hint", &T::Hint, &T::SetHint);
  c.Property("Kind", &T::Kind, &T::SetKind).Default(bkDown);
  c.Property("LeftAlignment", &T::LeftAlignment, &T::SetLeftAlignment).Default(false);
  c.Property("Stretchable", &T::Stretchable, &T::SetStretchable).Default(true);
  c.Property("Tag", &T::Tag, &T::SetTag).Default(0);
  c.Property("Visible", &T::Visible, &T::SetVisible).Default(true);
  c.Property("Width", &T::Width, &T::SetWidth).Default(0);
}

TcxEditButton::TcxEditButton(TCollection* Collection) : TCollectionItem(Collection) {}

TcxEditButton::~TcxEditButton() = default;

void TcxEditButton::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxEditButton*>(Source);
  if (!source) return TCollectionItem::Assign(Source);
  if (Collection()) Collection()->BeginUpdate();
  FCaption = source->FCaption;
  FVisibleCaption = source->FVisibleCaption;
  FContentAlignment = source->FContentAlignment;
  SetDefault(source->FDefault);
  FEnabled = source->FEnabled;
  SetGlyph(source->HasGlyph() ? source->Glyph() : nullptr);
  FKind = source->FKind;
  FLeftAlignment = source->FLeftAlignment;
  FStretchable = source->FStretchable;
  FTag = source->FTag;
  FTextColor = source->FTextColor;
  FVisible = source->FVisible;
  FWidth = source->FWidth;
  FHint = source->FHint;
  Changed(false);
  if (Collection()) Collection()->EndUpdate();
}

void TcxEditButton::SetCaption(const TCaption& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  FVisibleCaption = RemoveAccelPrefixes(Value);
  Changed(false);
}

void TcxEditButton::SetContentAlignment(TAlignment Value) { Store(FContentAlignment, Value); }

void TcxEditButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  if (Value && Collection()) {
    Collection()->BeginUpdate();
    for (Integer i = 0; i < Collection()->Count(); ++i)
      if (auto* other = dynamic_cast<TcxEditButton*>(Collection()->Items(i)); other && other != this)
        other->FDefault = false;
    FDefault = true;
    Changed(true);
    Collection()->EndUpdate();
    return;
  }
  FDefault = Value;
  Changed(false);
}

void TcxEditButton::SetEnabled(bool Value) { Store(FEnabled, Value); }

TBitmap* TcxEditButton::Glyph() const {
  if (!FGlyph) {
    FGlyph = std::make_unique<TBitmap>();
    FGlyph->SetOnChange(TNotifyEvent(const_cast<TcxEditButton*>(this), &TcxEditButton::GlyphChanged));
  }
  return FGlyph.get();
}

void TcxEditButton::SetGlyph(TBitmap* Value) {
  if (!Value) {
    if (!FGlyph) return;
    FGlyph.reset();
    Changed(false);
  } else if (Value != FGlyph.get()) {
    Glyph()->Assign(Value);  // the glyph's own change signals
  }
}

void TcxEditButton::GlyphChanged(TObject*) { Changed(false); }

void TcxEditButton::SetHint(const String& Value) { Store(FHint, Value); }
void TcxEditButton::SetKind(TcxEditButtonKind Value) { Store(FKind, Value); }
void TcxEditButton::SetLeftAlignment(bool Value) { Store(FLeftAlignment, Value); }
void TcxEditButton::SetStretchable(bool Value) { Store(FStretchable, Value); }
void TcxEditButton::SetTag(Integer Value) { Store(FTag, Value); }
void TcxEditButton::SetTextColor(TColor Value) { Store(FTextColor, Value); }
void TcxEditButton::SetVisible(bool Value) { Store(FVisible, Value); }

void TcxEditButton::SetWidth(Integer Value) {
  if (Value >= 0) Store(FWidth, Value);
}

VC_IMPLEMENT_CLASS(TcxEditButtons) {}

TcxEditButtons::TcxEditButtons(TPersistent* AOwner, TClass AButtonClass) : TOwnedCollection(AOwner, AButtonClass) {}

Integer TcxEditButtons::VisibleCount() const {
  Integer n = 0;
  for (Integer i = 0; i < Count(); ++i) n += Items(i)->Visible();
  return n;
}

void TcxEditButtons::Update(TCollectionItem*) {
  if (OnChange.Assigned()) OnChange(this);
}

void TcxEditButtonViewInfo::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxEditButtonViewInfo*>(Source);
  if (!source) return TPersistent::Assign(Source);
  Data.NativeState = source->Data.NativeState;
  Data.BackgroundColor = source->Data.BackgroundColor;
  Bounds = source->Bounds;
  Data.Style = source->Data.Style;
  Data.State = source->Data.State;
}

bool TcxEditButtonViewInfo::DrawsTheSameAs(const TcxEditButtonViewInfo* Old) const {
  return Old && Data.Style == Old->Data.Style && Data.State == Old->Data.State &&
         Data.BackgroundColor == Old->Data.BackgroundColor && Data.NativeState == Old->Data.NativeState;
}

HRGN TcxEditButtonViewInfo::UpdateRegionAgainst(const TcxEditButtonViewInfo* Old) const {
  if (DrawsTheSameAs(Old)) return CreateRectRgn(0, 0, 0, 0);
  return CreateRectRgnIndirect(&Bounds);
}

bool TcxEditButtonViewInfo::RepaintIfChanged(TWinControl* AControl, const TcxEditButtonViewInfo* Old,
                                             const TPoint& Origin) const {
  if (DrawsTheSameAs(Old)) return false;
  TRect r = Bounds;
  OffsetRect(&r, Origin.x, Origin.y);
  if (AControl->HandleAllocated()) InvalidateRect(AControl->Handle(), &r, HasBackground);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Edit styles

namespace {

const char* const kEditStyleValueNames[] = {"ButtonStyle",     "ButtonTransparency", "PopupBorderStyle",
                                            "GradientButtons", "Gradient",           "GradientDirection"};

TcxEditStyleController*& TheDefaultEditStyleController() {
  static TcxEditStyleController* controller = nullptr;
  return controller;
}

}  // namespace

TcxEditStyleController* DefaultEditStyleController() { return TheDefaultEditStyleController(); }

#define VC_GET(Name) [](const T& S) { return const_cast<T&>(S).Name(); }
#define VC_STORED(V) [](const T& S) { return const_cast<T&>(S).StoredValue(V); }

VC_IMPLEMENT_CLASS(TcxCustomEditStyle) {}

VC_IMPLEMENT_CLASS(TcxEditStyle) {
  using T = TcxEditStyle;
  c.Property("BorderStyle", VC_GET(BorderStyle), &T::SetBorderStyle).Stored(VC_STORED(csvBorderStyle));
  c.Property("ButtonStyle", VC_GET(ButtonStyle), &T::SetButtonStyle).Stored(VC_STORED(svButtonStyle));
  c.Property("ButtonTransparency", VC_GET(ButtonTransparency), &T::SetButtonTransparency)
      .Stored(VC_STORED(svButtonTransparency));
  c.Property("Gradient", VC_GET(Gradient), &T::SetGradient).Stored(VC_STORED(svGradient));
  c.Property("GradientDirection", VC_GET(GradientDirection), &T::SetGradientDirection)
      .Stored(VC_STORED(svGradientDirection));
  c.Property("PopupBorderStyle", VC_GET(PopupBorderStyle), &T::SetPopupBorderStyle)
      .Stored(VC_STORED(svPopupBorderStyle));
  c.Property("StyleController", VC_GET(StyleController), &T::SetStyleController)
      .Stored([](const T& S) { return S.IsMainStyle() && const_cast<T&>(S).StyleController() != nullptr; });
}

#undef VC_GET
#undef VC_STORED

TcxContainerStyleFactory EditStyleClass() {
  return [](TPersistent* O, bool D, TcxContainerStyle* P, Byte S) { return new TcxEditStyle(O, D, P, S); };
}

TcxCustomEditStyle::TcxCustomEditStyle(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle,
                                       Byte AState)
    : TcxContainerStyle(AOwner, ADirectAccessMode, AParentStyle, AState) {
  FPopupCloseButton = true;
  // The container style linked the shared controller before this class could refuse it.
  if (IsMainStyle() && !FallbackStyleController() && EffectiveStyleController() &&
      EffectiveStyleController() == DefaultEditStyleController())
    TcxContainerStyle::SetStyleController(nullptr);
}

void TcxCustomEditStyle::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomEditStyle*>(Source);
  if (!source) return TcxContainerStyle::Assign(Source);
  LockChanges();
  FButtonStyle = source->FButtonStyle;
  FButtonTransparency = source->FButtonTransparency;
  FGradient = source->FGradient;
  FGradientButtons = source->FGradientButtons;
  FGradientDirection = source->FGradientDirection;
  FPopupBorderStyle = source->FPopupBorderStyle;
  FPopupCloseButton = source->FPopupCloseButton;
  TcxContainerStyle::Assign(Source);
  SignalChanged();
  UnlockChanges();
}

TcxStyleController* TcxCustomEditStyle::FallbackStyleController() {
  if (DirectAccessMode()) return nullptr;
  if (TcxContainer* container = MainStyle()->Container(); container && container->IsInplaceEditor()) return nullptr;
  TcxEditStyleController* controller = DefaultEditStyleController();
  return controller && !controller->IsFreeing() ? controller : nullptr;
}

bool TcxCustomEditStyle::StyleValueName(TcxContainerStyleValue AIndex, String& AName) {
  if (AIndex < 10) return TcxContainerStyle::StyleValueName(AIndex, AName);
  if (AIndex >= 16) {
    AName.clear();
    return false;
  }
  AName = kEditStyleValueNames[AIndex - 10];
  return true;
}

bool TcxCustomEditStyle::ValueAssigned(TcxContainerStyleValue AIndex) {
  switch (AIndex) {
    case svButtonStyle: { TcxEditButtonStyle V; return LookupButtonStyle(V); }
    case svButtonTransparency: { TcxEditButtonTransparency V; return LookupButtonTransparency(V); }
    case svPopupBorderStyle: { TcxEditPopupBorderStyle V; return LookupPopupBorderStyle(V); }
    case svGradientButtons: { bool V; return LookupGradientButtons(V); }
    case svGradient: { bool V; return LookupGradient(V); }
    case svGradientDirection: { TcxEditGradientDirection V; return LookupGradientDirection(V); }
    default: return TcxContainerStyle::ValueAssigned(AIndex);
  }
}

#define VC_EDIT_LOOKUP(Name, Type, Index, Field)             \
  bool TcxCustomEditStyle::Lookup##Name(Type& V) {           \
    if (Has(Index)) {                                        \
      V = Field;                                             \
      return true;                                           \
    }                                                        \
    TcxCustomEditStyle* S = EditControllerStyle();           \
    return S && S->Lookup##Name(V);                          \
  }
VC_EDIT_LOOKUP(ButtonStyle, TcxEditButtonStyle, svButtonStyle, FButtonStyle)
VC_EDIT_LOOKUP(ButtonTransparency, TcxEditButtonTransparency, svButtonTransparency, FButtonTransparency)
VC_EDIT_LOOKUP(Gradient, bool, svGradient, FGradient)
VC_EDIT_LOOKUP(GradientButtons, bool, svGradientButtons, FGradientButtons)
VC_EDIT_LOOKUP(GradientDirection, TcxEditGradientDirection, svGradientDirection, FGradientDirection)
VC_EDIT_LOOKUP(PopupBorderStyle, TcxEditPopupBorderStyle, svPopupBorderStyle, FPopupBorderStyle)
#undef VC_EDIT_LOOKUP

template <class T>
T TcxCustomEditStyle::Value(T TcxCustomEditStyle::*AField, TcxContainerStyleValue AIndex,
                            bool (TcxCustomEditStyle::*ALookup)(T&), T (TcxCustomEditStyle::*ADefault)()) {
  if (DirectAccessMode()) return Has(AIndex) ? this->*AField : (this->*ADefault)();
  T V;
  if ((this->*ALookup)(V)) return V;
  return (this->*ADefault)();
}

template <class T>
void TcxCustomEditStyle::StoreInMain(T TcxCustomEditStyle::*AField, TcxContainerStyleValue AIndex, T AValue) {
  if (!IsMainStyle()) return EditParent()->StoreInMain(AField, AIndex, AValue);
  if (Has(AIndex) && this->*AField == AValue) return;
  this->*AField = AValue;
  Include(AIndex);
  SignalChanged();
}

TcxEditButtonStyle TcxCustomEditStyle::ButtonStyle() {
  return Value(&TcxCustomEditStyle::FButtonStyle, svButtonStyle, &TcxCustomEditStyle::LookupButtonStyle,
               &TcxCustomEditStyle::DefaultButtonStyle);
}

void TcxCustomEditStyle::SetButtonStyle(TcxEditButtonStyle Value) {
  // Each state style may have a button style of its own.
  if (Has(svButtonStyle) && FButtonStyle == Value) return;
  FButtonStyle = Value;
  Include(svButtonStyle);
  SignalChanged();
}

TcxEditButtonTransparency TcxCustomEditStyle::ButtonTransparency() {
  return Value(&TcxCustomEditStyle::FButtonTransparency, svButtonTransparency,
               &TcxCustomEditStyle::LookupButtonTransparency, &TcxCustomEditStyle::DefaultButtonTransparency);
}
void TcxCustomEditStyle::SetButtonTransparency(TcxEditButtonTransparency Value) {
  StoreInMain(&TcxCustomEditStyle::FButtonTransparency, svButtonTransparency, Value);
}

bool TcxCustomEditStyle::Gradient() {
  return Value(&TcxCustomEditStyle::FGradient, svGradient, &TcxCustomEditStyle::LookupGradient,
               &TcxCustomEditStyle::DefaultGradient);
}
void TcxCustomEditStyle::SetGradient(bool Value) { StoreInMain(&TcxCustomEditStyle::FGradient, svGradient, Value); }

bool TcxCustomEditStyle::GradientButtons() {
  return Value(&TcxCustomEditStyle::FGradientButtons, svGradientButtons, &TcxCustomEditStyle::LookupGradientButtons,
               &TcxCustomEditStyle::DefaultGradientButtons);
}
void TcxCustomEditStyle::SetGradientButtons(bool Value) {
  StoreInMain(&TcxCustomEditStyle::FGradientButtons, svGradientButtons, Value);
}

TcxEditGradientDirection TcxCustomEditStyle::GradientDirection() {
  return Value(&TcxCustomEditStyle::FGradientDirection, svGradientDirection,
               &TcxCustomEditStyle::LookupGradientDirection, &TcxCustomEditStyle::DefaultGradientDirection);
}
void TcxCustomEditStyle::SetGradientDirection(TcxEditGradientDirection Value) {
  StoreInMain(&TcxCustomEditStyle::FGradientDirection, svGradientDirection, Value);
}

TcxEditPopupBorderStyle TcxCustomEditStyle::PopupBorderStyle() {
  return Value(&TcxCustomEditStyle::FPopupBorderStyle, svPopupBorderStyle,
               &TcxCustomEditStyle::LookupPopupBorderStyle, &TcxCustomEditStyle::DefaultPopupBorderStyle);
}
void TcxCustomEditStyle::SetPopupBorderStyle(TcxEditPopupBorderStyle Value) {
  StoreInMain(&TcxCustomEditStyle::FPopupBorderStyle, svPopupBorderStyle, Value);
}

void TcxCustomEditStyle::SetPopupCloseButton(bool Value) {
  TcxCustomEditStyle* main = EditMain();
  if (main->FPopupCloseButton == Value) return;
  main->FPopupCloseButton = Value;
  main->SignalChanged();
}

TcxEditStyleController* TcxCustomEditStyle::StyleController() {
  return dynamic_cast<TcxEditStyleController*>(TcxContainerStyle::StyleController());
}

void TcxCustomEditStyle::SetStyleController(TcxEditStyleController* Value) {
  TcxContainerStyle::SetStyleController(Value);
}

TcxEditButtonStyle TcxCustomEditStyle::DefaultButtonStyle() {
  return IsMainStyle() ? btsDefault : EditParent()->ButtonStyle();
}
TcxEditButtonTransparency TcxCustomEditStyle::DefaultButtonTransparency() {
  return IsMainStyle() ? ebtNone : EditParent()->ButtonTransparency();
}
bool TcxCustomEditStyle::DefaultGradient() { return IsMainStyle() ? false : EditParent()->Gradient(); }
bool TcxCustomEditStyle::DefaultGradientButtons() { return IsMainStyle() ? false : EditParent()->GradientButtons(); }
TcxEditGradientDirection TcxCustomEditStyle::DefaultGradientDirection() {
  return IsMainStyle() ? dirDown : EditParent()->GradientDirection();
}
TcxEditPopupBorderStyle TcxCustomEditStyle::DefaultPopupBorderStyle() {
  return IsMainStyle() ? epbsDefault : EditParent()->PopupBorderStyle();
}

VC_IMPLEMENT_CLASS(TcxEditStyleController) {
  using T = TcxEditStyleController;
  c.Property("Style", [](const T& S) { return const_cast<T&>(S).Style(); }, &T::SetStyle);
  c.Property("StyleDisabled", [](const T& S) { return const_cast<T&>(S).StyleDisabled(); }, &T::SetStyleDisabled);
  c.Property("StyleFocused", [](const T& S) { return const_cast<T&>(S).StyleFocused(); }, &T::SetStyleFocused);
  c.Property("StyleHot", [](const T& S) { return const_cast<T&>(S).StyleHot(); }, &T::SetStyleHot);
}

TcxEditStyleController::TcxEditStyleController(TComponent* AOwner) : TcxStyleController(AOwner) {}

// ---------------------------------------------------------------------------------------------
// Edit properties

namespace {

std::vector<TcxCustomEditProperties*>& PropertiesList() {
  static std::vector<TcxCustomEditProperties*> list;
  return list;
}

}  // namespace

const std::vector<TcxCustomEditProperties*>& EditPropertiesList() { return PropertiesList(); }

VC_IMPLEMENT_CLASS(TcxEditAlignment) {
  using T = TcxEditAlignment;
  c.Property("Horz", &T::Horz, &T::SetHorz).Stored([](const T& a) { return a.IsHorzAssigned(); });
  c.Property("Vert", &T::Vert, &T::SetVert).Default(taTopJustify);
}

TPersistent* TcxEditAlignment::GetOwner() const { return FOwner; }

void TcxEditAlignment::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxEditAlignment*>(Source);
  if (!source) return TPersistent::Assign(Source);
  FVert = source->FVert;
  FHorz = source->FHorz;
  FIsHorzAssigned = source->FIsHorzAssigned;
  DoChanged();
}

void TcxEditAlignment::SetHorz(TAlignment Value) {
  if (FIsHorzAssigned && FHorz == Value) return;
  FHorz = Value;
  FIsHorzAssigned = true;
  DoChanged();
}

void TcxEditAlignment::SetVert(TcxEditVertAlignment Value) {
  if (FVert == Value) return;
  FVert = Value;
  DoChanged();
}

void TcxEditAlignment::Reset() {
  FIsHorzAssigned = false;
  DoChanged();
}

void TcxEditAlignment::DoChanged() {
  if (OnChanged.Assigned()) OnChanged(this);
}

VC_IMPLEMENT_CLASS(TcxCustomEditPropertiesValues) {
  using T = TcxCustomEditPropertiesValues;
  c.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
}

TPersistent* TcxCustomEditPropertiesValues::GetOwner() const { return FOwner; }

void TcxCustomEditPropertiesValues::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomEditPropertiesValues*>(Source);
  if (!source) return TPersistent::Assign(Source);
  BeginUpdate();
  SetMaxValue(source->FMaxValue);
  SetMinValue(source->FMinValue);
  SetReadOnly(source->FReadOnly);
  EndUpdate();
}

void TcxCustomEditPropertiesValues::BeginUpdate() { FOwner->BeginUpdate(); }
void TcxCustomEditPropertiesValues::EndUpdate() { FOwner->EndUpdate(true); }

void TcxCustomEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  SetMaxValue(false);
  SetMinValue(false);
  SetReadOnly(false);
  EndUpdate();
}

void TcxCustomEditPropertiesValues::SetFlag(bool& AFlag, bool AValue) {
  if (AFlag == AValue) return;
  AFlag = AValue;
  FOwner->Changed();
}

void TcxCustomEditPropertiesValues::SetMaxValue(bool Value) { SetFlag(FMaxValue, Value); }
void TcxCustomEditPropertiesValues::SetMinValue(bool Value) { SetFlag(FMinValue, Value); }
void TcxCustomEditPropertiesValues::SetReadOnly(bool Value) { SetFlag(FReadOnly, Value); }

VC_IMPLEMENT_CLASS(TcxCustomEditProperties) {}

TcxCustomEditProperties::TcxCustomEditProperties(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {
  PropertiesList().push_back(this);
  FFreeNotificator = std::make_unique<TcxFreeNotificator>(nullptr);
  FFreeNotificator->SetOnFreeNotification(TcxFreeNotificationEvent(this, &TcxCustomEditProperties::FreeNotification));
  FAlignment = std::make_unique<TcxEditAlignment>(this);
  FAlignment->OnChanged = TNotifyEvent(this, &TcxCustomEditProperties::AlignmentChanged);
  FAssignedValues.reset(CreateAssignedValues());
  FButtons.reset(CreateButtons());
  FButtons->OnChange = TNotifyEvent(this, &TcxCustomEditProperties::ButtonsChanged);
  FUseLeftAlignmentOnEditing = DefaultUseLeftAlignmentOnEditing();
  FEffectiveAlignment = std::make_unique<TcxEditAlignment>(this);
}

TcxCustomEditProperties::~TcxCustomEditProperties() {
  FDefaultValuesProvider = nullptr;
  FButtons.reset();
  FEffectiveAlignment.reset();
  FAssignedValues.reset();
  FAlignment.reset();
  FFreeNotificator.reset();
  auto& list = PropertiesList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TcxCustomEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomEditProperties*>(Source);
  if (!source) return TcxInterfacedPersistent::Assign(Source);
  BeginUpdate();
  SetAutoSelect(source->AutoSelect());
  FButtons->Assign(source->Buttons());
  SetButtonsViewStyle(source->ButtonsViewStyle());
  FBeepOnError = source->FBeepOnError;
  FClearKey = source->FClearKey;
  FClickKey = source->FClickKey;
  FUseLeftAlignmentOnEditing = source->FUseLeftAlignmentOnEditing;
  FDefaultValuesProvider = source->FDefaultValuesProvider;
  SetAlignment(source->Alignment());
  FAssignedValues->SetMaxValue(false);
  if (source->AssignedValues()->MaxValue()) SetMaxValue(source->MaxValue());
  FAssignedValues->SetMinValue(false);
  if (source->AssignedValues()->MinValue()) SetMinValue(source->MinValue());
  FAssignedValues->SetReadOnly(false);
  if (source->AssignedValues()->ReadOnly()) SetReadOnly(source->ReadOnly());
  FImmediatePost = source->FImmediatePost;
  SetTransparent(source->Transparent());
  FUseMouseWheel = source->FUseMouseWheel;
  FValidateOnEnter = source->FValidateOnEnter;
  OnButtonClick = source->OnButtonClick;
  OnChange = source->OnChange;
  OnEditValueChanged = source->OnEditValueChanged;
  OnValidate = source->OnValidate;
  EndUpdate(true);
}

void TcxCustomEditProperties::BeginUpdate() {
  if (FUpdateCount == 0) FChangeOccurred = false;
  ++FUpdateCount;
}

void TcxCustomEditProperties::EndUpdate(bool AInvalidate) {
  if (FUpdateCount == 0) return;
  --FUpdateCount;
  if (FUpdateCount == 0 && AInvalidate && FChangeOccurred) Changed();
}

bool TcxCustomEditProperties::OwnerIsDestroying() const {
  auto* component = dynamic_cast<TComponent*>(GetOwner());
  return component && component->ComponentState().Contains(csDestroying);
}

void TcxCustomEditProperties::Changed() {
  if (ChangesLocked() || OwnerIsDestroying()) {
    FChangeOccurred = true;
    return;
  }
  if (!OnPropertiesChanged.Assigned()) return;
  ++FChangeNestingCount;
  struct Leave {
    Integer& count;
    ~Leave() { --count; }
  } leave{FChangeNestingCount};
  OnPropertiesChanged(this);
}

double TcxCustomEditProperties::MaxValue() {
  if (FAssignedValues->MaxValue()) return FMaxValue;
  return FDefaultValuesProvider ? FDefaultValuesProvider->MaxValueDefault() : 0.0;
}

void TcxCustomEditProperties::SetMaxValue(double Value) {
  if (FAssignedValues->MaxValue() && FMaxValue == Value) return;
  FMaxValue = Value;
  BeginUpdate();
  FAssignedValues->SetMaxValue(true);
  Changed();
  EndUpdate(true);
}

double TcxCustomEditProperties::MinValue() {
  if (FAssignedValues->MinValue()) return FMinValue;
  return FDefaultValuesProvider ? FDefaultValuesProvider->MinValueDefault() : 0.0;
}

void TcxCustomEditProperties::SetMinValue(double Value) {
  if (FAssignedValues->MinValue() && FMinValue == Value) return;
  FMinValue = Value;
  BeginUpdate();
  FAssignedValues->SetMinValue(true);
  Changed();
  EndUpdate(true);
}

bool TcxCustomEditProperties::ReadOnly() {
  if (FAssignedValues->ReadOnly()) return FReadOnly;
  return FDefaultValuesProvider ? FDefaultValuesProvider->ReadOnlyDefault() : false;
}

void TcxCustomEditProperties::SetReadOnly(bool Value) {
  if (FAssignedValues->ReadOnly() && FReadOnly == Value) return;
  FReadOnly = Value;
  BeginUpdate();
  FAssignedValues->SetReadOnly(true);
  Changed();
  EndUpdate(true);
}

TcxEditAlignment* TcxCustomEditProperties::Alignment() {
  // Refreshed from the effective alignment without notification.
  FAlignment->FVert = FEffectiveAlignment->FVert;
  FAlignment->FIsHorzAssigned = FEffectiveAlignment->FIsHorzAssigned;
  FAlignment->FHorz = FEffectiveAlignment->FIsHorzAssigned ? FEffectiveAlignment->FHorz : DefaultHorzAlignment();
  return FAlignment.get();
}

void TcxCustomEditProperties::SetAlignment(TcxEditAlignment* Value) {
  FEffectiveAlignment->Assign(Value);
  Changed();
}

void TcxCustomEditProperties::AlignmentChanged(TObject*) {
  FEffectiveAlignment->FVert = FAlignment->FVert;
  FEffectiveAlignment->FHorz = FAlignment->FHorz;
  FEffectiveAlignment->FIsHorzAssigned = FAlignment->FIsHorzAssigned;
  Changed();
}

void TcxCustomEditProperties::ButtonsChanged(TObject*) { Changed(); }

TAlignment TcxCustomEditProperties::DefaultHorzAlignment() {
  return FDefaultValuesProvider ? FDefaultValuesProvider->AlignmentDefault() : FAlignment->FHorz;
}

String TcxCustomEditProperties::ValidationErrorMessage() {
  return "Invalid input value. Use escape key to abandon changes";
}

bool TcxCustomEditProperties::UsesDataDisplayFormat(bool AFocused) {
  const Byte options = DisplayFormatOptions();
  return !AFocused && (options & 1) && FDefaultValuesProvider &&
         FDefaultValuesProvider->HasDisplayFormat(!(options & 2));
}

bool TcxCustomEditProperties::UsesUnfocusedDataFormat() {
  const Byte options = DisplayFormatOptions();
  return (options & 1) && !IsValueFormattedFor(true) && IsValueFormattedFor(false) && FDefaultValuesProvider &&
         FDefaultValuesProvider->HasDisplayFormat(!(options & 2));
}

void TcxCustomEditProperties::SetDefaultValuesProvider(IcxEditDefaultValuesProvider* AProvider) {
  FDefaultValuesProvider = AProvider;
  if (dynamic_cast<TcxContainer*>(GetOwner())) Changed();
}

bool TcxCustomEditProperties::DisplayValuesEqual(const Variant& V1, const Variant& V2) {
  Variant d1, d2;
  PrepareDisplayValue(V1, d1, false);
  PrepareDisplayValue(V2, d2, false);
  return VariantsEqual(d1, d2);
}

TcxCustomEditProperties* TcxCustomEditProperties::CreateOfSameClass() {
  TClass cls = ClassType();
  TPersistent* made = cls->NewPersistent ? cls->NewPersistent() : nullptr;
  if (auto* properties = dynamic_cast<TcxCustomEditProperties*>(made)) return properties;
  delete made;
  return new TcxCustomEditProperties(nullptr);
}

String TcxCustomEditProperties::DisplayTextOfValue(const Variant&, bool) { return String(); }

void TcxCustomEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool) {
  DisplayValue = AEditValue;
}

void TcxCustomEditProperties::ResetToDefaults() {
  FEffectiveAlignment->FIsHorzAssigned = false;
  BeginUpdate();
  FAssignedValues->RestoreDefaults();
  EndUpdate(true);
}

void TcxCustomEditProperties::RunValidateEvents(TObject* Sender, TcxCustomEditProperties* AItemProperties,
                                                const String& ADisplayedText, Variant& DisplayValue,
                                                String& ErrorText, bool& AChanged, bool& Error) {
  Error = false;
  AChanged = false;
  const bool hasHandler = OnValidate.Assigned() || (AItemProperties && AItemProperties->OnValidate.Assigned());
  if (!hasHandler) return;
  const Variant before = DisplayValue;
  if (OnValidate.Assigned()) OnValidate(Sender, DisplayValue, ErrorText, Error);
  if (AItemProperties && AItemProperties->OnValidate.Assigned())
    AItemProperties->OnValidate(Sender, DisplayValue, ErrorText, Error);
  if (!Error) return;
  AChanged = VarToStr(DisplayValue) != VarToStr(before);
  if (!AChanged) DisplayValue = Variant(ADisplayedText);
}

void TcxCustomEditProperties::ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties* AItemProperties,
                                                   const String& ADisplayedText, Variant& DisplayValue,
                                                   String& ErrorText, bool& Error) {
  if (!CanValidate()) return;
  if (ErrorText.empty()) ErrorText = ValidationErrorMessage();
  bool changed;
  RunValidateEvents(Sender, AItemProperties, ADisplayedText, DisplayValue, ErrorText, changed, Error);
}

// ---------------------------------------------------------------------------------------------
// Repository

VC_IMPLEMENT_CLASS(TcxEditRepositoryItem) {
  using T = TcxEditRepositoryItem;
  c.Property("Properties", &T::Properties, &T::SetProperties);
}

TcxEditRepositoryItem::TcxEditRepositoryItem(TComponent* AOwner) : TComponent(AOwner) {
  FProperties.reset(CreateProperties());
  FProperties->OnPropertiesChanged = TNotifyEvent(this, &TcxEditRepositoryItem::PropertiesChanged);
}

TcxEditRepositoryItem::~TcxEditRepositoryItem() {
  for (size_t i = FListeners.size(); i > 0; --i) {
    if (i > FListeners.size()) continue;  // an observer may leave while told
    FListeners[i - 1]->ObservedItemFreed(this);
  }
  SetRepository(nullptr);
  FProperties.reset();
}

void TcxEditRepositoryItem::PropertiesChanged(TObject*) {
  const std::vector<IcxRepositoryItemObserver*> listeners = FListeners;
  for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) (*it)->ObservedItemChanged(this);
}

void TcxEditRepositoryItem::AddListener(IcxRepositoryItemObserver* AObserver) {
  if (std::find(FListeners.begin(), FListeners.end(), AObserver) == FListeners.end()) FListeners.push_back(AObserver);
}

void TcxEditRepositoryItem::RemoveListener(IcxRepositoryItemObserver* AObserver) {
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), AObserver), FListeners.end());
}

String TcxEditRepositoryItem::BaseName() {
  if (!FRepository) return String();
  const String prefix = "TcxEditRepository";
  const String name = ClassName();
  const size_t at = name.find(prefix);
  return FRepository->Name() + (at == String::npos ? String() : name.substr(at + prefix.size()));
}

void TcxEditRepositoryItem::SetRepository(TcxEditRepository* Value) {
  if (FRepository == Value) return;
  if (FRepository) {
    auto& items = FRepository->FItems;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
  }
  FRepository = Value;
  if (FRepository && std::find(FRepository->FItems.begin(), FRepository->FItems.end(), this) == FRepository->FItems.end())
    FRepository->FItems.push_back(this);
}

TComponent* TcxEditRepositoryItem::GetParentComponent() const { return FRepository; }

bool TcxEditRepositoryItem::HasParent() const { return FRepository != nullptr; }

void TcxEditRepositoryItem::SetParentComponent(TComponent* Value) {
  if (ComponentState().Contains(csLoading)) return;
  auto* repository = dynamic_cast<TcxEditRepository*>(Value);
  if (Value && !repository) throw EInvalidCast("Invalid class typecast");
  SetRepository(repository);
}

void TcxEditRepositoryItem::ReadState(TReader& Reader) {
  TComponent::ReadState(Reader);
  SetRepository(dynamic_cast<TcxEditRepository*>(Reader.Parent()));
}

VC_IMPLEMENT_CLASS(TcxEditRepository) {}

TcxEditRepository::~TcxEditRepository() {
  while (!FItems.empty()) delete FItems.back();  // each leaves the list as it goes
}

TcxEditRepositoryItem* TcxEditRepository::CreateItem(TClass AItemClass) { return CreateItemEx(AItemClass, this); }

TcxEditRepositoryItem* TcxEditRepository::CreateItemEx(TClass AItemClass, TComponent* AOwner) {
  TComponent* made = AItemClass && AItemClass->NewComponent ? AItemClass->NewComponent(AOwner) : nullptr;
  auto* item = dynamic_cast<TcxEditRepositoryItem*>(made);
  if (!item) {
    delete made;
    throw EInvalidCast("Invalid class typecast");
  }
  item->SetRepository(this);
  return item;
}

void TcxEditRepository::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TcxEditRepositoryItem* item : FItems)
    if (item->Owner() == Root) Proc(item);
}

// ---------------------------------------------------------------------------------------------
// Default values of a value source

VC_IMPLEMENT_CLASS(TcxCustomEditDefaultValuesProvider) {}

TcxCustomEditDefaultValuesProvider::~TcxCustomEditDefaultValuesProvider() { ReleaseUsers(); }

void TcxCustomEditDefaultValuesProvider::ReleaseUsers() {
  const std::vector<TcxCustomEditProperties*> users = EditPropertiesList();
  for (TcxCustomEditProperties* properties : users)
    if (properties->DefaultValuesProvider() && properties->DefaultValuesProvider()->ProviderObject() == this)
      properties->ClearDefaultValuesProvider();
}

void InitializecxEdit() {
  if (Screen) Screen->SetCursors(crcxEditMouseWheel, LoadCursor(nullptr, "CXEDIT_MOUSEWHEEL"));
  auto* controller = new TcxEditStyleController(nullptr);
  TheDefaultEditStyleController() = controller;
  DefaultStyleController = controller;
}

void FinalizecxEdit() {
  Registry().reset();
  DefaultStyleController = nullptr;
  TcxEditStyleController* controller = TheDefaultEditStyleController();
  TheDefaultEditStyleController() = nullptr;
  delete controller;
}
