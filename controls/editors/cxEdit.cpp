/*
 * Implements the base editor control and its helpers: buttons, styles, properties, shared
 * repository items and the view data that lays an editor out. Changed properties reach the control
 * through PropertiesChanged, which refreshes a view info filled by a newly made view data. Typed
 * text is marked as changed, checked by ValidateEdit and written by PostEditValue, usually when
 * the focus leaves. Counters and saved flags hold back change events, clicks and value changes
 * meanwhile, so each lock needs its unlock even when a handler raises. The parts made by virtual
 * methods are created once the object is complete.
 */
#include "cxEdit.h"
#include "Streaming.h"

#include "Forms.h"
#include "cxControls.h"
#include "cxEditPaintUtils.h"
#include "cxEditRects.h"
#include "dxOffice11.h"

#include <algorithm>
#include <memory>

using namespace cxEditRects;

namespace {

// Hands out the pointer itself by reference, so EditPropertiesRegistry can fill it and
// FinalizecxEdit can empty it. As a static inside a function it exists from its first use,
// whatever order the program's units start in.
std::unique_ptr<TcxRegisteredClasses>& Registry() {
  static std::unique_ptr<TcxRegisteredClasses> registry;
  return registry;
}

}  // namespace

// Makes the registry on first use and keeps ownership. The result is invalid after FinalizecxEdit,
// and a call made later still would create a new, empty registry.
TcxRegisteredClasses* EditPropertiesRegistry() {
  auto& registry = Registry();
  if (!registry) {
    registry = std::make_unique<TcxRegisteredClasses>(false);
    registry->SetSorted(true);
  }
  return registry.get();
}

// Stricter than SameVariantValue alone, because the types must match too. An integer 1 and a
// double 1.0 therefore count as different here.
bool SameVariantTypeAndValue(const Variant& V1, const Variant& V2) {
  return V1.VarType() == V2.VarType() && SameVariantValue(V1, V2);
}

// Climbs the chain of owners until it meets a component, which may be AObject itself. Starting
// from an alignment object it passes the properties and arrives at the editor that owns them.
// Null, or a chain that ends without a component, gives null.
TComponent* OwningComponentOf(TPersistent* AObject) {
  while (AObject) {
    if (auto* component = dynamic_cast<TComponent*>(AObject)) return component;
    AObject = OwnerOfPersistent(AObject);
  }
  return nullptr;
}

// The middle button shares the default branch, so a value other than left or right also becomes
// ssMiddle.
TShiftState MouseButtonToShift(TMouseButton Button) {
  switch (Button) {
    case mbLeft: return TShiftState{ssLeft};
    case mbRight: return TShiftState{ssRight};
    default: return TShiftState{ssMiddle};
  }
}

// Codes 1, 2 and 3 stand for left, right and middle. Any other code, 0 included, gives an empty
// set, which means that no button is involved.
TShiftState EditButtonToShift(Integer ACode) {
  switch (ACode) {
    case 1: return TShiftState{ssLeft};
    case 2: return TShiftState{ssRight};
    case 3: return TShiftState{ssMiddle};
    default: return TShiftState();
  }
}

// Width and height grow independently, so the result may match neither input: {10, 5} enlarged by
// {4, 8} becomes {10, 8}.
void EnlargeSize(TSize& ASize, const TSize& AOther) {
  if (AOther.cx > ASize.cx) ASize.cx = AOther.cx;
  if (AOther.cy > ASize.cy) ASize.cy = AOther.cy;
}

// Counts the zero character, tab, line feed, form feed, carriage return and space as blank.
// Character 11, the vertical tab, is not in the set.
bool IsBlankChar(char Ch) {
  switch (Ch) {
    case 0: case 9: case 10: case 12: case 13: case 32:
      return true;
    default:
      return false;
  }
}

// The kind of region returned by GetRgnBox is the answer; the box is required by the call and then
// ignored. An invalid handle makes the call return ERROR and not NULLREGION, so it is reported as
// not empty.
bool RegionIsEmpty(HRGN ARegion) {
  RECT box;
  return GetRgnBox(ARegion, &box) == NULLREGION;
}

// The result replaces the contents of ARegion. AOther is only read, so whoever created it still
// has to delete it.
void UniteRegion(HRGN ARegion, HRGN AOther) { CombineRgn(ARegion, ARegion, AOther, RGN_OR); }

void SendKeyDownMessage(TWinControl* AControl, Word Key) { SendMessage(AControl->Handle(), WM_KEYDOWN, Key, 0); }

// The character goes through unsigned char first. Where char is signed, a byte such as 0xE9 would
// otherwise be extended with its sign and arrive as a huge WPARAM and not as 233.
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
  // HasGlyph is asked before Glyph, since Glyph makes an empty bitmap on first use. In the other
  // order, merely saving a form would create a bitmap for each button.
  c.Property("Glyph", &T::Glyph, &T::SetGlyph).Stored([](const T& b) { return b.HasGlyph() && !b.Glyph()->Empty(); });
  c.Property("Hint", &T::Hint, &T::SetHint);
  c.Property("Kind", &T::Kind, &T::SetKind).Default(bkDown);
  c.Property("LeftAlignment", &T::LeftAlignment, &T::SetLeftAlignment).Default(false);
  c.Property("Stretchable", &T::Stretchable, &T::SetStretchable).Default(true);
  c.Property("Tag", &T::Tag, &T::SetTag).Default(0);
  c.Property("Visible", &T::Visible, &T::SetVisible).Default(true);
  c.Property("Width", &T::Width, &T::SetWidth).Default(0);
}

// Joins from here, not from the base: the collection hears of the button once it is whole.
TcxEditButton::TcxEditButton(TCollection* Collection) : TCollectionItem(nullptr) {
  if (!Collection) return;
  // Joining the collection raises change notices; the update lock holds them until the button is
  // in. The catch closes the lock as well, or the collection would stay silent after a failed
  // insertion.
  Collection->BeginUpdate();
  try {
    SetCollection(Collection);
  } catch (...) {
    Collection->EndUpdate();
    throw;
  }
  Collection->EndUpdate();
}

TcxEditButton::~TcxEditButton() = default;

// Most fields are copied directly and reported by one Changed at the end, under the collection's
// update lock. Default and Glyph use their setters because they do more than store: the first
// takes the flag from the other buttons of this collection, the second copies the bitmap's
// contents.
void TcxEditButton::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxEditButton*>(Source);
  if (!source) return TCollectionItem::Assign(Source);
  if (Collection()) Collection()->BeginUpdate();
  FCaption = source->FCaption;
  FVisibleCaption = source->FVisibleCaption;
  FContentAlignment = source->FContentAlignment;
  SetDefault(source->FDefault);
  FEnabled = source->FEnabled;
  // HasGlyph keeps a source without a glyph from getting an empty one made just by being asked.
  // Null then drops the glyph of this button as well.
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

// Keeps the caption in two forms. The full one, such as "&Open", is what HandleDialogChar searches
// for its accelerator; the one without prefixes, "Open", is what gets measured and drawn. Both
// must change together.
void TcxEditButton::SetCaption(const TCaption& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  FVisibleCaption = RemoveAccelPrefixes(Value);
  Changed(false);
}

void TcxEditButton::SetContentAlignment(TAlignment Value) { Store(FContentAlignment, Value); }

// Keeps at most one default button in a collection. Turning the flag on clears it in the others by
// writing their fields directly, so that they raise no notices of their own, and then reports a
// change of all items once. Turning it off leaves the collection with no default button. A button
// outside a collection changes only itself.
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

// The bitmap is made the first time it is asked for and hooked up so that drawing into it reports
// a change of the button. Use HasGlyph to find out whether there is one, because this call creates
// it.
TBitmap* TcxEditButton::Glyph() const {
  if (!FGlyph) {
    FGlyph = std::make_unique<TBitmap>();
    FGlyph->SetOnChange(TNotifyEvent(const_cast<TcxEditButton*>(this), &TcxEditButton::GlyphChanged));
  }
  return FGlyph.get();
}

// Null removes the bitmap, and passing the button's own bitmap does nothing. Anything else is
// copied, so the caller keeps Value. The copy reports itself through GlyphChanged, which is why
// that branch has no Changed call.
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

// A negative width is ignored and the old one stays. Zero is allowed and means no width of its
// own: CalculateButtonViewInfo then asks OnGetDefaultButtonWidth.
void TcxEditButton::SetWidth(Integer Value) {
  if (Value >= 0) Store(FWidth, Value);
}

VC_IMPLEMENT_CLASS(TcxEditButtons) {}

TcxEditButtons::TcxEditButtons(TPersistent* AOwner, TClass AButtonClass) : TOwnedCollection(AOwner, AButtonClass) {}

// The outer update lock merges the notices that creating and inserting the button raise. The count
// is brought back down on both ways out, so a failure while creating does not leave the collection
// locked.
TcxEditButton* TcxEditButtons::Add() {
  BeginUpdate();
  TcxEditButton* button;
  try {
    button = static_cast<TcxEditButton*>(TCollection::Add());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return button;
}

// Visible adds 1 or 0. The total is the number of button view infos an editor lays out, which is
// why indexes in the view info count visible buttons only.
Integer TcxEditButtons::VisibleCount() const {
  Integer n = 0;
  for (Integer i = 0; i < Count(); ++i) n += Items(i)->Visible();
  return n;
}

// The item is ignored: a change of one button and a change of the whole collection raise the same
// event, which the properties turn into their own Changed.
void TcxEditButtons::Update(TCollectionItem*) {
  if (OnChange.Assigned()) OnChange(this);
}

// Copies the fields that DrawsTheSameAs compares, and the bounds, not the complete view info. A
// field added to that comparison has to be copied here too, or a saved state would look different
// from the current one each time.
void TcxEditButtonViewInfo::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxEditButtonViewInfo*>(Source);
  if (!source) return TPersistent::Assign(Source);
  Data.NativeState = source->Data.NativeState;
  Data.BackgroundColor = source->Data.BackgroundColor;
  Bounds = source->Bounds;
  Data.Style = source->Data.Style;
  Data.State = source->Data.State;
}

// A missing old state counts as different, so a button that did not exist before gets painted.
bool TcxEditButtonViewInfo::DrawsTheSameAs(const TcxEditButtonViewInfo* Old) const {
  return Old && Data.Style == Old->Data.Style && Data.State == Old->Data.State &&
         Data.BackgroundColor == Old->Data.BackgroundColor && Data.NativeState == Old->Data.NativeState;
}

// Returns a region in each case, an empty one when nothing changed, so the caller can combine it
// without a test for null. The caller owns the region and must delete it.
HRGN TcxEditButtonViewInfo::UpdateRegionAgainst(const TcxEditButtonViewInfo* Old) const {
  if (DrawsTheSameAs(Old)) return CreateRectRgn(0, 0, 0, 0);
  return CreateRectRgnIndirect(&Bounds);
}

// Bounds are relative to the button's host, so Origin moves them to the control's client
// coordinates before they are invalidated. The result tells whether the look changed, also when
// the control has no window yet and nothing could be invalidated.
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

// Names of the style values 10 to 15 in index order; StyleValueName subtracts 10 to reach them.
// Index 12, for example, is "PopupBorderStyle". Adding a value means extending this table and the
// upper limit there.
const char* const kEditStyleValueNames[] = {"ButtonStyle",     "ButtonTransparency", "PopupBorderStyle",
                                            "GradientButtons", "Gradient",           "GradientDirection"};

TcxEditStyleController*& TheDefaultEditStyleController() {
  static TcxEditStyleController* controller = nullptr;
  return controller;
}

}  // namespace

TcxEditStyleController* DefaultEditStyleController() { return TheDefaultEditStyleController(); }

// The style getters are not const, because reading a value may walk through parent and controller
// styles, while the property table passes const objects. These two macros bridge that and exist
// only for the table below.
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
  // The container style linked the shared controller before this class could refuse it; a
  // descendant's own answer is asked once the style is whole (FinishConstruction).
  if (IsMainStyle() && !TcxCustomEditStyle::FallbackStyleController() && EffectiveStyleController() &&
      EffectiveStyleController() == DefaultEditStyleController())
    TcxContainerStyle::SetStyleController(nullptr);
}

// The fields are copied first, then the base does its part, all inside one change lock. Listeners
// therefore see the style once it is complete and not between two fields.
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

// Three cases have no shared controller: a style in direct access mode, the style of an in-place
// editor, whose host decides its look, and a controller that is being freed, so that no style
// links itself to an object about to vanish.
TcxStyleController* TcxCustomEditStyle::FallbackStyleController() {
  if (DirectAccessMode()) return nullptr;
  if (TcxContainer* container = MainStyle()->Container(); container && container->IsInplaceEditor()) return nullptr;
  TcxEditStyleController* controller = DefaultEditStyleController();
  return controller && !controller->IsFreeing() ? controller : nullptr;
}

// The indexes are split by class: below 10 the base answers, 10 to 15 come from the table above,
// and from 16 on there is no value. In that last case the name is cleared so that the caller does
// not keep an old one.
bool TcxCustomEditStyle::StyleValueName(TcxContainerStyleValue AIndex, String& AName) {
  if (AIndex < 10) return TcxContainerStyle::StyleValueName(AIndex, AName);
  if (AIndex >= 16) {
    AName.clear();
    return false;
  }
  AName = kEditStyleValueNames[AIndex - 10];
  return true;
}

// Uses the lookups for their result alone and throws the value away. A value counts as assigned
// when this style has it or when its controller supplies it, not only in the first case.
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

// Generates the lookups. Each tries the style's own assigned value and then asks the style of its
// controller, which repeats the same search, until a style has the value or no controller is left.
// When the result is False, V has not been written, so callers must not read it.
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
  // In direct access mode only the style's own field counts and controllers are skipped. Otherwise
  // the lookup may go through them. In both modes a miss ends in the default method, which for a
  // state style means the value of its parent.
  if (DirectAccessMode()) return Has(AIndex) ? this->*AField : (this->*ADefault)();
  T V;
  if ((this->*ALookup)(V)) return V;
  return (this->*ADefault)();
}

template <class T>
void TcxCustomEditStyle::StoreInMain(T TcxCustomEditStyle::*AField, TcxContainerStyleValue AIndex, T AValue) {
  // Values that all states share live in the main style, so a hot, focused or disabled style
  // passes them up to its parent until the main one is reached.
  if (!IsMainStyle()) return EditParent()->StoreInMain(AField, AIndex, AValue);
  // The assigned flag is tested along with the value. Setting Gradient to False for the first time
  // equals the default but must still be recorded, or a controller's True would go on winning.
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

// This flag lives in the main style alone and has no assigned mark, so comparing the values is
// enough, and state styles read and write the same field.
void TcxCustomEditStyle::SetPopupCloseButton(bool Value) {
  TcxCustomEditStyle* main = EditMain();
  if (main->FPopupCloseButton == Value) return;
  main->FPopupCloseButton = Value;
  main->SignalChanged();
}

// The base allows any kind of style controller. Null here means there is none, or that the one
// linked is not an edit style controller.
TcxEditStyleController* TcxCustomEditStyle::StyleController() {
  return dynamic_cast<TcxEditStyleController*>(TcxContainerStyle::StyleController());
}

void TcxCustomEditStyle::SetStyleController(TcxEditStyleController* Value) {
  TcxContainerStyle::SetStyleController(Value);
}

// The defaults differ by kind of style. The main style ends in a fixed value, while a state style
// asks its parent's getter, so whatever the parent finds, in itself or in its controller, carries
// over to the state.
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
  c.Property("OnStyleChanged", &T::OnStyleChanged, &T::SetOnStyleChanged);
}

TcxEditStyleController::TcxEditStyleController(TComponent* AOwner) : TcxStyleController(AOwner) {}

// ---------------------------------------------------------------------------------------------
// Edit properties

namespace {

// Holds all living properties objects: the constructor adds each and the destructor takes it out.
// ReleaseUsers goes through it to find who still points to a provider that is going away.
std::vector<TcxCustomEditProperties*>& PropertiesList() {
  static std::vector<TcxCustomEditProperties*> list;
  return list;
}

}  // namespace

const std::vector<TcxCustomEditProperties*>& EditPropertiesList() { return PropertiesList(); }

VC_IMPLEMENT_CLASS(TcxEditAlignment) {
  using T = TcxEditAlignment;
  // Stored only when set explicitly. Otherwise the alignment follows the provider, and writing it
  // to the form would freeze a value that should stay variable.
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

// Assigning the value already in effect still counts the first time, because it turns a default
// into an explicit choice that no longer follows the provider.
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

// Only the assigned mark is dropped. The last value stays in FHorz, and DefaultHorzAlignment falls
// back to it when there is no provider.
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

// These objects hold flags that say which properties were set explicitly; the values themselves
// are in the properties object. Copying the flags under the owner's update lock gives one change
// notice for the three.
void TcxCustomEditPropertiesValues::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomEditPropertiesValues*>(Source);
  if (!source) return TPersistent::Assign(Source);
  BeginUpdate();
  SetMaxValue(source->FMaxValue);
  SetMinValue(source->FMinValue);
  SetReadOnly(source->FReadOnly);
  EndUpdate();
}

// The lock belongs to the owning properties, so changes of flags and of values made in between are
// merged into the same notice.
void TcxCustomEditPropertiesValues::BeginUpdate() { FOwner->BeginUpdate(); }
void TcxCustomEditPropertiesValues::EndUpdate() { FOwner->EndUpdate(true); }

void TcxCustomEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  SetMaxValue(false);
  SetMinValue(false);
  SetReadOnly(false);
  EndUpdate();
}

// Notifies only on a real change. Setters of the properties rely on this: their own Changed call
// covers the case of a new value under a flag that was already set.
void TcxCustomEditPropertiesValues::SetFlag(bool& AFlag, bool AValue) {
  if (AFlag == AValue) return;
  AFlag = AValue;
  FOwner->Changed();
}

void TcxCustomEditPropertiesValues::SetMaxValue(bool Value) { SetFlag(FMaxValue, Value); }
void TcxCustomEditPropertiesValues::SetMinValue(bool Value) { SetFlag(FMinValue, Value); }
void TcxCustomEditPropertiesValues::SetReadOnly(bool Value) { SetFlag(FReadOnly, Value); }

VC_IMPLEMENT_CLASS(TcxCustomEditProperties) {}

// Registers the object and wires its helpers. Virtual calls made in a constructor stop at this
// class, so CreateAssignedValues and CreateButtons give the base kinds here. FButtonsKind records
// that, and Buttons uses it later to put the proper collection in place.
TcxCustomEditProperties::TcxCustomEditProperties(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {
  PropertiesList().push_back(this);
  FFreeNotificator = std::make_unique<TcxFreeNotificator>(nullptr);
  FFreeNotificator->SetOnFreeNotification(TcxFreeNotificationEvent(this, &TcxCustomEditProperties::FreeNotification));
  FAlignment = std::make_unique<TcxEditAlignment>(this);
  FAlignment->OnChanged = TNotifyEvent(this, &TcxCustomEditProperties::AlignmentChanged);
  FAssignedValues.reset(CreateAssignedValues());
  FButtons.reset(CreateButtons());
  FButtons->OnChange = TNotifyEvent(this, &TcxCustomEditProperties::ButtonsChanged);
  FButtonsKind = &typeid(TcxCustomEditProperties);
  FEffectiveAlignment = std::make_unique<TcxEditAlignment>(this);
}

// The constructor reaches only the base CreateButtons; the first use by a kind that answers another
// collection or button class puts that kind's buttons in place, keeping the buttons made so far.
TcxEditButtons* TcxCustomEditProperties::Buttons() const {
  if (*FButtonsKind != typeid(*this)) {
    // Recorded before CreateButtons runs, so that an override which asks for Buttons gets the
    // present collection and does not enter this branch again.
    FButtonsKind = &typeid(*this);
    auto* self = const_cast<TcxCustomEditProperties*>(this);
    std::unique_ptr<TcxEditButtons> own(self->CreateButtons());
    // typeid gets raw pointers: through a smart pointer its operand would make a call.
    const TcxEditButtons *made = own.get(), *kept = FButtons.get();
    if (typeid(*made) != typeid(*kept) || own->ItemClass() != FButtons->ItemClass()) {
      // The buttons are copied before the change handler is attached, so replacing the collection
      // does not look like a change made by the user. Only then does the old collection go.
      own->Assign(FButtons.get());
      own->OnChange = TNotifyEvent(self, &TcxCustomEditProperties::ButtonsChanged);
      FButtons = std::move(own);
    }
  }
  return FButtons.get();
}

// The helpers are released by hand, and finally the object leaves the list of living properties.
// If it stayed there, a provider freed later would go through the list and touch freed memory.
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

// Copies everything inside one update, so listeners get a single notice at the end. A source of
// another class is passed to the base, which has its own answer for it.
void TcxCustomEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomEditProperties*>(Source);
  if (!source) return TcxInterfacedPersistent::Assign(Source);
  BeginUpdate();
  SetAutoSelect(source->AutoSelect());
  Buttons()->Assign(source->Buttons());
  SetButtonsViewStyle(source->ButtonsViewStyle());
  FBeepOnError = source->FBeepOnError;
  FClearKey = source->FClearKey;
  FClickKey = source->FClickKey;
  FUseLeftAlignmentOnEditing = source->UseLeftAlignmentOnEditing();
  FDefaultValuesProvider = source->FDefaultValuesProvider;
  SetAlignment(source->Alignment());
  // The flag is cleared first and set again only if the source has an explicit value. If the
  // source merely shows its provider's maximum, this object ends up without a value of its own as
  // well and follows its own provider, rather than freezing that number. MinValue and ReadOnly
  // work alike.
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

// Only the outermost call forgets earlier changes. An inner one must not, or a change already
// noted in the outer block would be lost.
void TcxCustomEditProperties::BeginUpdate() {
  if (FUpdateCount == 0) FChangeOccurred = false;
  ++FUpdateCount;
}

// A surplus call is ignored. The notice goes out when the outermost block closes, something
// changed and AInvalidate is True; with False the noted change is dropped, which
// DefaultValuesChanged uses to keep shared properties quiet.
void TcxCustomEditProperties::EndUpdate(bool AInvalidate) {
  if (FUpdateCount == 0) return;
  --FUpdateCount;
  if (FUpdateCount == 0 && AInvalidate && FChangeOccurred) Changed();
}

bool TcxCustomEditProperties::OwnerIsDestroying() const {
  auto* component = dynamic_cast<TComponent*>(GetOwner());
  return component && component->ComponentState().Contains(csDestroying);
}

// While locked, or while the owner is being destroyed, a change is only noted for EndUpdate. The
// nesting count marks that a notice is under way, and the small guard object lowers it again even
// when the handler raises.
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

// Answers in three steps: the explicit value, then the provider's default, then 0. MinValue
// follows the same steps, and ReadOnly ends in False.
double TcxCustomEditProperties::MaxValue() {
  if (FAssignedValues->MaxValue()) return FMaxValue;
  return FDefaultValuesProvider ? FDefaultValuesProvider->MaxValueDefault() : 0.0;
}

// Setting the flag raises a Changed of its own the first time, and the explicit call covers a new
// value under an old flag. The update around them turns the two into one notice.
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

// Two alignment objects are at work: FEffectiveAlignment holds the setting, and FAlignment is the
// copy handed out. The copy is refreshed at each call, and what a caller changes in it comes back
// through AlignmentChanged. When Horz is not assigned the copy shows the default while the
// effective object stays unassigned.
TcxEditAlignment* TcxCustomEditProperties::Alignment() {
  // Refreshed from the effective alignment without notification.
  FAlignment->FVert = FEffectiveAlignment->FVert;
  FAlignment->FIsHorzAssigned = FEffectiveAlignment->FIsHorzAssigned;
  FAlignment->FHorz = FEffectiveAlignment->FIsHorzAssigned ? FEffectiveAlignment->FHorz : DefaultHorzAlignment();
  return FAlignment.get();
}

// The effective alignment has no change handler of its own, so the notice has to be given here.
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

const TResStringRec cxSEditValidateErrorText{"cxSEditValidateErrorText",
                                              "Invalid input value. Use escape key to abandon changes"};

String TcxCustomEditProperties::ValidationErrorMessage() { return ResolveResString(cxSEditValidateErrorText); }

// Applies to unfocused text only and needs bit 1 of the options. Bit 2 is handed on inverted: with
// options 1 the provider is asked with True, with options 3 it is asked with False.
bool TcxCustomEditProperties::UsesDataDisplayFormat(bool AFocused) {
  const Byte options = DisplayFormatOptions();
  return !AFocused && (options & 1) && FDefaultValuesProvider &&
         FDefaultValuesProvider->HasDisplayFormat(!(options & 2));
}

// True when the focused value is shown as it is, the unfocused one is formatted, and the provider
// has a format for it. It describes a difference between the two states and not the state the
// editor is in now.
bool TcxCustomEditProperties::UsesUnfocusedDataFormat() {
  const Byte options = DisplayFormatOptions();
  return (options & 1) && !IsValueFormattedFor(true) && IsValueFormattedFor(false) && FDefaultValuesProvider &&
         FDefaultValuesProvider->HasDisplayFormat(!(options & 2));
}

// Only properties owned by a container report the new provider. ActiveProperties sets the provider
// of shared properties at each call; a notice from there would reach PropertiesChanged, which asks
// for ActiveProperties again.
void TcxCustomEditProperties::SetDefaultValuesProvider(IcxEditDefaultValuesProvider* AProvider) {
  FDefaultValuesProvider = AProvider;
  if (dynamic_cast<TcxContainer*>(GetOwner())) Changed();
}

// Compares what the user would see and not the stored values, so two different values that are
// prepared to the same display value count as equal.
bool TcxCustomEditProperties::DisplayValuesEqual(const Variant& V1, const Variant& V2) {
  Variant d1, d2;
  PrepareDisplayValue(V1, d1, false);
  PrepareDisplayValue(V2, d2, false);
  return VariantsEqual(d1, d2);
}

// Uses the class's registered factory to make an object of the run-time kind without knowing it
// here. If the class has no factory, or it makes something else, that is deleted and plain base
// properties come back. The caller owns the result.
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

// The alignment mark is cleared on the effective object directly, which raises nothing. The flags
// go through one update, so at most one notice follows.
void TcxCustomEditProperties::ResetToDefaults() {
  FEffectiveAlignment->FIsHorzAssigned = false;
  BeginUpdate();
  FAssignedValues->RestoreDefaults();
  EndUpdate(true);
}

void TcxCustomEditProperties::RunValidateEvents(TObject* Sender, TcxCustomEditProperties* AItemProperties,
                                                const String& ADisplayedText, Variant& DisplayValue,
                                                String& ErrorText, bool& AChanged, bool& Error) {
  // Handlers see the error an editor found before them and may settle it.
  AChanged = false;
  // An editor's own handler comes first, whichever properties check its text.
  TcxCustomEditProperties* own = this;
  // When the sender is an editor, its own properties speak first. If this method was called on
  // another set, such as that of a repository item, that set becomes the second one. A set that
  // would appear twice is dropped, so that no handler runs twice.
  if (auto* edit = dynamic_cast<TcxCustomEdit*>(Sender)) {
    own = edit->Properties();
    if (!AItemProperties && this != own) AItemProperties = this;
    if (AItemProperties == own) AItemProperties = nullptr;
  }
  const bool hasHandler =
      own->OnValidate.Assigned() || (AItemProperties && AItemProperties->OnValidate.Assigned());
  if (!hasHandler) return;
  // Remembered to find out afterwards whether a handler supplied another value.
  const Variant before = DisplayValue;
  if (own->OnValidate.Assigned()) own->OnValidate(Sender, DisplayValue, ErrorText, Error);
  if (AItemProperties && AItemProperties->OnValidate.Assigned())
    AItemProperties->OnValidate(Sender, DisplayValue, ErrorText, Error);
  // AChanged matters only together with an error. If the handlers settled the error, whatever they
  // left in DisplayValue is taken and AChanged stays False. If the error stands and no handler
  // changed the text, the displayed text is put back as it was typed.
  if (!Error) return;
  AChanged = VarToStr(DisplayValue) != VarToStr(before);
  if (!AChanged) DisplayValue = Variant(ADisplayedText);
}

void TcxCustomEditProperties::ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties* AItemProperties,
                                                   const String& ADisplayedText, Variant& DisplayValue,
                                                   String& ErrorText, bool& Error) {
  // The base checks nothing itself: it supplies the standard message and lets the handlers decide.
  // An error found by a descendant comes in through Error and is passed to them unchanged.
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
  c.Property("PropertiesEvents", &T::PropertiesEvents, &T::PropertiesEvents);
}

TcxEditRepositoryItem::TcxEditRepositoryItem(TComponent* AOwner) : TComponent(AOwner) {}

// Made on first use, because CreateProperties is virtual and a constructor would not reach the
// descendant's method. The handler is attached after creation, so setting up the properties tells
// no observer.
TcxCustomEditProperties* TcxEditRepositoryItem::Properties() const {
  if (!FProperties) {
    auto* self = const_cast<TcxEditRepositoryItem*>(this);
    FProperties.reset(self->CreateProperties());
    FProperties->OnPropertiesChanged = TNotifyEvent(self, &TcxEditRepositoryItem::PropertiesChanged);
  }
  return FProperties.get();
}

// Observers are told first, while the properties still exist. The loop runs backwards by index and
// checks the size again: if telling the third of three observers makes two of them leave, index 2
// is skipped and index 1 is still told.
TcxEditRepositoryItem::~TcxEditRepositoryItem() {
  for (size_t i = FListeners.size(); i > 0; --i) {
    if (i > FListeners.size()) continue;  // an observer may leave while told
    FListeners[i - 1]->ObservedItemFreed(this);
  }
  SetRepository(nullptr);
  FProperties.reset();
}

// Works on a copy, since an observer may add or remove itself while it handles the change, which
// would invalidate the iterators of the live list. The last observer to join is told first.
void TcxEditRepositoryItem::PropertiesChanged(TObject*) {
  const std::vector<IcxRepositoryItemObserver*> listeners = FListeners;
  for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) (*it)->ObservedItemChanged(this);
}

// An observer already in the list is not added again, so it is told once per change and one
// RemoveListener is enough to take it out.
void TcxEditRepositoryItem::AddListener(IcxRepositoryItemObserver* AObserver) {
  if (std::find(FListeners.begin(), FListeners.end(), AObserver) == FListeners.end()) FListeners.push_back(AObserver);
}

void TcxEditRepositoryItem::RemoveListener(IcxRepositoryItemObserver* AObserver) {
  FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), AObserver), FListeners.end());
}

// Builds a name from the repository's name and the part of the class name after the prefix: class
// TcxEditRepositoryTextItem in a repository called Repo1 gives Repo1TextItem. A class name without
// the prefix gives the repository's name alone, and an item without a repository gives an empty
// one.
String TcxEditRepositoryItem::BaseName() {
  if (!FRepository) return String();
  const String prefix = "TcxEditRepository";
  const String name = ClassName();
  const size_t at = name.find(prefix);
  return FRepository->Name() + (at == String::npos ? String() : name.substr(at + prefix.size()));
}

// Keeps both ends of the link in step: the item leaves the old list before it enters the new one,
// and it is never listed twice. Null just takes it out. The repository deletes the items in its
// list when it goes.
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

// While a form is loading the call is ignored, because ReadState has linked the item to the
// reader's parent already. Otherwise null removes the item from its repository, and a parent of
// another kind is refused with an exception.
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

// The owner and the repository are separate, so a form can own an item that lives in a repository.
// If the class makes no repository item, whatever was made is deleted before the exception.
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

// Passes on only the items that Root owns. Items created in code with another owner stay out of
// Root's stream.
void TcxEditRepository::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TcxEditRepositoryItem* item : FItems)
    if (item->Owner() == Root) Proc(item);
}

// ---------------------------------------------------------------------------------------------
// View data

namespace {

// These four tables are indexed directly by an enumerator, the border style or the look and feel
// kind. Their order and length have to follow those enumerations; nothing checks the index.
constexpr TcxEditButtonStyle kButtonStyleByBorder[] = {btsSimple, btsHotFlat, bts3D, btsFlat, bts3D, btsUltraFlat,
                                                       btsOffice11};
constexpr TcxEditButtonStyle kButtonStyleByKind[] = {btsFlat, bts3D, btsUltraFlat, btsOffice11};
constexpr TcxEditPopupBorderStyle kPopupByBorder[] = {epbsFlat, epbsSingle, epbsSingle, epbsFlat,
                                                      epbsSingle, epbsSingle, epbsSingle};
constexpr TcxEditPopupBorderStyle kPopupByKind[] = {epbsFlat, epbsFrame3D, epbsSingle, epbsSingle};

// Goes from a button style back to the look and feel that draws alike. Several styles share
// lfFlat, and what is not listed, bts3D among it, becomes lfStandard, so the mapping cannot be
// reversed.
TcxLookAndFeelKind KindOfButtonStyle(TcxEditButtonStyle AStyle) {
  switch (AStyle) {
    case btsFlat: case btsSimple: case btsHotFlat: return lfFlat;
    case btsUltraFlat: return lfUltraFlat;
    case btsOffice11: return lfOffice11;
    default: return lfStandard;
  }
}

}  // namespace

// An in-place editor answers from its style, a standalone one from its first button as last laid
// out. With no view info or no visible button the answer is lfStandard, so it can change once the
// editor has been calculated.
TcxLookAndFeelKind FirstButtonLookAndFeelKind(TcxCustomEdit* AEdit) {
  if (AEdit->IsInplaceEditor()) return AEdit->Style()->LookAndFeel()->Kind();
  TcxCustomEditViewInfo* info = AEdit->ViewInfo();
  if (!info || info->ButtonCount() == 0) return lfStandard;
  return KindOfButtonStyle(info->Button(0)->Data.Style);
}

// InitFromProperties runs after construction and not inside it, so the calls it makes reach a
// descendant's methods. The caller owns the result.
TcxCustomEditViewData* TcxCustomEditProperties::CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace, bool AFlag) {
  auto* data = new TcxCustomEditViewData(this, AStyle, AIsInplace);
  data->CreationFlag = AFlag;
  data->InitFromProperties();
  return data;
}

TcxCustomEditViewInfo* TcxCustomEditProperties::CreateViewInfo() { return new TcxCustomEditViewInfo; }

// Measures without an editor: a temporary view data does the work and is thrown away. Grids and
// similar hosts can ask for a size this way.
TSize TcxCustomEditProperties::EditSizeOf(TcxCanvas* ACanvas, TcxCustomEditStyle* AStyle, bool AIsInplace,
                                          const Variant& AValue, const TcxEditSizeParams& AParams) {
  std::unique_ptr<TcxCustomEditViewData> data(CreateViewData(AStyle, AIsInplace));
  return data->EditSize(ACanvas, AValue, AParams);
}

TcxCustomEditViewData::TcxCustomEditViewData(TcxCustomEditProperties* AProperties, TcxCustomEditStyle* AStyle,
                                             bool AIsInplace)
    : Style(AStyle), IsInplace(AIsInplace), FProperties(AProperties) {
  ButtonVisibleCount = AProperties->Buttons()->VisibleCount();
}

TcxContainerState TcxCustomEditViewData::ContainerStateAt(const TRect& ABounds, const TPoint& P,
                                                          TcxMouseButtonCode, TShiftState AShift, bool) {
  // Disabled excludes every other state. Otherwise focus gives the active state, except while
  // designing, and the pointer adds hot tracking to either. The pointer is compared with the
  // content area, which the control may narrow.
  if (!Enabled) return csDisabled;
  TcxContainerState state = IsDesigning ? csNormal : (Focused ? csActive : csNormal);
  TRect content = Shrunk(ABounds, InplaceEditMargins);
  if (Edit) Edit->ContentBounds(content);
  // A held mouse button blocks hot tracking unless this editor has the capture. Dragging something
  // from elsewhere across the editor therefore does not light it up, while a press that began here
  // goes on tracking.
  const bool noButtonHeld = !(AShift.Contains(ssLeft) || AShift.Contains(ssRight) || AShift.Contains(ssMiddle));
  const bool capturing = Edit && Edit->HandleAllocated() && GetCapture() == Edit->Handle();
  if (Contains(content, P) && (noButtonHeld || capturing)) state |= csHotTrack;
  return state;
}

// The ultra flat and Office 11 borders are laid out as a single line; what sets them apart is the
// colour chosen in EffectiveBorderColor. In place the host draws the frame, so there is none.
TcxEditBorderStyle TcxCustomEditViewData::EffectiveBorderStyle() {
  if (IsInplace) return ebsNone;
  const TcxEditBorderStyle s = Style->BorderStyle();
  return (s == ebsUltraFlat || s == ebsOffice11) ? ebsSingle : s;
}

// A skin decides first. Border styles with a colour setting of their own use it unchanged; only
// ultra flat and Office 11 switch between a highlight and a shadow colour by state. While
// designing, an enabled editor shows the highlighted one so that its outline can be seen.
TColor TcxCustomEditViewData::EffectiveBorderColor() {
  const bool highlighted = (ContainerState & csActive) || ((ContainerState & csHotTrack) && Style->HotTrack());
  if (TcxCustomLookAndFeelPainterClass skin = Style->LookAndFeel()->SkinPainter())
    return skin->ContainerFrameColor(highlighted);
  const TcxEditBorderStyle s = Style->BorderStyle();
  if (s != ebsUltraFlat && s != ebsOffice11) return Style->BorderColor();
  if (highlighted || (IsDesigning && Enabled)) return HighlightBorderColor(s == ebsOffice11);
  return clBtnShadow;
}

// Gives the space each side loses to the border, with an edge that is switched off taking none.
// The shadow adds 3 at the right and bottom: a skinned border with all its edges and a shadow
// gives {1, 1, 4, 4}.
TRect TcxCustomEditViewData::BorderExtent() {
  if (IsInplace) return InplaceEditMargins;
  const bool skin = Style->LookAndFeel()->SkinPainter() != nullptr;
  TRect r{0, 0, 0, 0};
  if (Style->TransparentBorder() && !skin) {
    r = TRect{2, 2, 2, 2};
  } else if (!Style->CanHaveBorder()) {
    r = TRect{0, 0, 0, 0};
  } else {
    const Integer w = skin ? 1 : ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(EffectiveBorderStyle()));
    const TcxBorders e = Style->Edges();
    r = TRect{e.Contains(bLeft) ? w : 0, e.Contains(bTop) ? w : 0, e.Contains(bRight) ? w : 0,
              e.Contains(bBottom) ? w : 0};
  }
  if (HasShadow()) {
    r.right += 3;
    r.bottom += 3;
  }
  return r;
}

TRect TcxCustomEditViewData::NativeContentExtent() {
  if (IsInplace) return InplaceEditMargins;
  return BorderExtent();  // nothing is native-styled here
}

// Starts from the border, adds the scroll bars, then widens each side as far as the buttons reach.
// A maximum is used and not a sum, because button positions are measured from the outer bounds and
// already include the border. With bounds 0 to 100 and a button from 83 to 99, the right side
// becomes 17.
TRect TcxCustomEditViewData::ClientExtent(TcxCustomEditViewInfo* AViewInfo) {
  TRect e = BorderExtent();
  if (Properties()->ButtonsViewStyle() != 0 && AViewInfo->ButtonCount() > 0) {
    const TRect n = NativeContentExtent();
    e.left = n.left;
    e.right = n.right;
  }
  if (HScrollBar) e.bottom += HScrollBar->Height();
  if (VScrollBar) e.right += VScrollBar->Width();
  for (const auto& b : AViewInfo->Buttons) {
    if (b->Data.LeftAlignment)
      e.left = std::max<Integer>(e.left, b->VisibleBounds.right - AViewInfo->Bounds.left);
    else
      e.right = std::max<Integer>(e.right, AViewInfo->Bounds.right - b->VisibleBounds.left);
  }
  return e;
}

// An explicit style wins. A standalone editor that has a border or is hot tracked takes its
// buttons from the border style; any other takes them from the look and feel.
TcxEditButtonStyle TcxCustomEditViewData::EffectiveButtonStyle() {
  const TcxEditButtonStyle own = Style->ButtonStyle();
  if (own != btsDefault) return own;
  if (!IsInplace && (Style->BorderStyle() != ebsNone || Style->HotTrack()))
    return kButtonStyleByBorder[Style->BorderStyle()];
  return kButtonStyleByKind[Style->LookAndFeel()->Kind()];
}

// Colours are settled in order: the skin may supply them, and clDefault means it did not. The
// style fills the gaps. An editor that uses its parent's colour takes the background from its
// style even when a skin offered one.
void TcxCustomEditViewData::CalculateBorderAndColors(TcxCustomEditViewInfo* AViewInfo) {
  AViewInfo->NativeStyle = NativeStyle;
  AViewInfo->NativeState = 0;
  const TRect extent = BorderExtent();
  AViewInfo->BorderExtent = extent;
  AViewInfo->BorderRect = Shrunk(AViewInfo->Bounds, extent);
  AViewInfo->ShadowRect = AViewInfo->BorderRect;
  AViewInfo->HasContentOffsets = !(InplaceEditMargins == TRect{0, 0, 0, 0});
  AViewInfo->BorderWidth = AViewInfo->SkinPainter ? 1 : ContainerBorderWidth(AViewInfo->BorderStyle);
  if (!IsInplace) AViewInfo->BorderColor = EffectiveBorderColor();
  TColor background = clDefault, text = clDefault;
  if (AViewInfo->SkinPainter) AViewInfo->SkinColors(background, text);
  if (text == clDefault) text = Style->TextColor();
  if ((Edit && Edit->DefaultParentColor()) || background == clDefault) background = Style->Color();
  AViewInfo->AssignBackgroundColor(background);
  AViewInfo->TextColor = text;
}

void TcxCustomEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                      TcxMouseButtonCode AButton, TShiftState AShift,
                                      TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // Read before the new style is set, to compare with the width found below.
  const Integer oldBorderWidth = ContainerBorderWidth(AViewInfo->BorderStyle);
  // Finds the state for the pointer position and then the style that belongs to it. The view info
  // gets the new state first, since CurrentStyle reads it there; with the old state the editor
  // would be laid out one step behind. HotState is 0 without tracking, 1 when cold and 2 when
  // focused or hot.
  auto state = [&] {
    ContainerState = ContainerStateAt(ABounds, P, AButton, AShift, AIsMouseEvent);
    IsFocusedOrHot = (ContainerState & (csActive | csHotTrack)) != 0;
    AViewInfo->HotState = (IsDesigning || IsInplace || !Style->HotTrack()) ? 0 : IsFocusedOrHot ? 2 : 1;
    if (Edit) {
      // the control picks its style by the state in its view info: give it the state being entered
      if (Edit->ViewInfo() == AViewInfo) AViewInfo->ContainerState = ContainerState;
      if (auto* current = dynamic_cast<TcxCustomEditStyle*>(Edit->CurrentStyle())) Style = current;
    }
    AViewInfo->EditBorderStyle = EffectiveBorderStyle();
  };
  state();
  // A border thinner than the last one can move the content area against which the pointer was
  // tested, so the state is found a second time with the new style in place.
  if (!IsInplace && !NativeStyle &&
      ContainerBorderWidth(static_cast<TcxContainerBorderStyle>(AViewInfo->EditBorderStyle)) < oldBorderWidth)
    state();
  AViewInfo->BorderStyle = static_cast<TcxContainerBorderStyle>(AViewInfo->EditBorderStyle);
  AViewInfo->ContainerState = ContainerState;
  AViewInfo->Properties = Properties();
  AViewInfo->Bounds = ABounds;
  Bounds = ABounds;
  // In place the buttons fill the width only when there is a real one. CalculateEditSize lays out
  // with INT32_MAX as the right edge just to measure, and stretching to that would be meaningless.
  ButtonsFillWidth = IsInplace ? (ABounds.right != INT32_MAX && Properties()->ButtonsViewStyle() != 0)
                               : Properties()->ButtonsViewStyle() == 1;
  AViewInfo->SkinPainter = Style->LookAndFeel()->SkinPainter();
  AViewInfo->Style = Style;
  AViewInfo->Enabled = Enabled;
  AViewInfo->Focused = Focused;
  // Repaints erase first when the editor erases its background itself.
  AViewInfo->HasBackground = Edit && Edit->ErasesBackground();
  TWinControl* inner = InnerEdit ? InnerEdit->InnerWinControl() : nullptr;
  AViewInfo->HasInnerEdit = inner && inner->Visible();
  AViewInfo->Edit = Edit;
  auto* edit = dynamic_cast<TcxCustomEdit*>(Edit);
  AViewInfo->PaintsCopy = edit && edit->IsPaintCopy();
  AViewInfo->IsDesigning = IsDesigning;
  AViewInfo->IsInplace = IsInplace;
  AViewInfo->IsSelected = IsSelected;
  AViewInfo->PaintOptions = PaintOptions | (IsRectEmpty(&ContentMetrics.ExternalRect) ? 0 : 4) |
                            ((ContentMetrics.Layout & 1) ? 16 : 0);
  AViewInfo->Edges = Style->Edges();
  AViewInfo->Font = Style->ActualFont();
  AViewInfo->Shadow = !IsInplace && HasShadow();
  AViewInfo->Transparent = Properties()->Transparent();
  AViewInfo->WindowHandle = Edit && Edit->HandleAllocated() ? Edit->Handle() : nullptr;
  // The order matters: the buttons take the background colour from this step, and the client area
  // is what the buttons leave, so it comes last.
  CalculateBorderAndColors(AViewInfo);
  CalculateButtonsViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  AViewInfo->ClientRect = Shrunk(ABounds, ClientExtent(AViewInfo));
  AViewInfo->InnerEditRect = inner ? inner->BoundsRect() : AViewInfo->ClientRect;
  // An explicit popup border wins. Otherwise an in-place editor follows its look and feel and a
  // standalone one its border; a borderless editor with buttons follows the style of its first
  // button, so that the popup matches what is seen.
  TcxEditPopupBorderStyle popup = Style->PopupBorderStyle();
  if (popup == epbsDefault && Edit) {
    if (IsInplace)
      popup = kPopupByKind[Style->LookAndFeel()->Kind()];
    else if (AViewInfo->EditBorderStyle != ebsNone || AViewInfo->ButtonCount() == 0)
      popup = kPopupByBorder[AViewInfo->EditBorderStyle];
    else
      popup = kPopupByKind[KindOfButtonStyle(AViewInfo->Button(0)->Data.Style)];
  }
  AViewInfo->PopupBorderStyle = popup;
}

// ---- content metrics and edit size ----

TRect TcxCustomEditViewData::ButtonAreaMargins() { return IsInplace ? TRect{1, 1, 1, 1} : TRect{1, 1, 1, 3}; }

void TcxCustomEditViewData::InitFromProperties() {
  ButtonVisibleCount = Properties()->Buttons()->VisibleCount();
  HorzAlignment = Properties()->Alignment()->Horz();
  ValueNotFormatted = !Properties()->IsValueFormattedFor(false);
  NativeStyle = false;  // no theme class opens here
  InitEditContentParams(ContentMetrics);
}

// TextIndent makes up what the side margins lack to a total of 3: with margins of 1 and 1 it is 1.
// The height has no such rule, so ContentOffsetSize gives 2 in place and 4 standalone, from
// margins 1 and 1 or 1 and 3.
void TcxCustomEditViewData::InitEditContentParams(TcxEditContentMetrics& AMetrics) {
  const TRect m = ButtonAreaMargins();
  AMetrics.Left = m.left;
  AMetrics.Top = m.top;
  AMetrics.Right = m.right;
  AMetrics.Bottom = m.bottom;
  AMetrics.TextIndent = 3 - m.left - m.right;
  AMetrics.NativeCorrection = NativeStyle && IsInplace && ButtonVisibleCount > 0 ? 1 : 0;
  AMetrics.ExternalRect = TRect{0, 0, 0, 0};
  AMetrics.Layout = 2;
}

// The handler of OnDisplayText may replace the text, so callers get what is really shown and not
// just the converted value.
String TcxCustomEditViewData::EditValueToDisplayText(const Variant& AValue) {
  String text = EditValueToText(AValue);
  if (OnDisplayText.Assigned()) OnDisplayText(this, text);
  return text;
}

bool TcxCustomEditViewData::UsesFocusedDisplayText() {
  if (auto* edit = dynamic_cast<TcxCustomEdit*>(Edit)) return edit->UsesFocusedDisplayText();
  return Focused;
}

// The border size is what Bounds has more than BorderRect. The smallest content height comes from
// the buttons that need room for themselves: usable glyphs, and captions when in place.
void TcxCustomEditViewData::InternalEditSize(TcxCanvas* ACanvas, TSize& ABorderSize, TcxCustomEditViewInfo* AViewInfo,
                                             TSize& AMinContentSize, const TcxEditSizeParams&) {
  ABorderSize = TSize{(AViewInfo->Bounds.right - AViewInfo->Bounds.left) -
                          (AViewInfo->BorderRect.right - AViewInfo->BorderRect.left),
                      (AViewInfo->Bounds.bottom - AViewInfo->Bounds.top) -
                          (AViewInfo->BorderRect.bottom - AViewInfo->BorderRect.top)};
  AMinContentSize = TSize{0, 0};
  Integer tallest = -1;
  for (const auto& b : AViewInfo->Buttons) {
    if (b->Data.Kind == bkGlyph && GlyphIsUsable(b->Glyph)) tallest = std::max<Integer>(tallest, b->Glyph->Height());
    if (IsInplace && b->Data.Kind == bkText) {
      ACanvas->Font()->Assign(AViewInfo->Font ? AViewInfo->Font : Style->ActualFont());
      AViewInfo->AdjustTextFont(ACanvas);
      tallest = std::max<Integer>(tallest, ACanvas->HeightOfText(b->Data.VisibleCaption));
    }
  }
  // The start value -1 tells that no such button was found, which is not the same as one of height
  // 0. Without one the buttons set no minimum.
  if (tallest < 0) return;
  if (!AViewInfo->SkinPainter) {
    const TRect n = NativeContentExtent();
    tallest += n.top + n.bottom;
  }
  tallest += EditButtonVerticalMargins(ACanvas, EffectiveButtonStyle(), false);
  // The caller adds the border to the content again, so it is taken off here. Buttons that need 20
  // with a border of 4 ask for 16, and the editor ends up 20 high.
  AMinContentSize.cy = std::max<Integer>(0, tallest - ABorderSize.cy);
}

void TcxCustomEditViewData::CalculateEditSize(TcxCanvas* ACanvas, const Variant&, TSize& ABorderSize,
                                              const TcxEditSizeParams& AParams, TcxCustomEditViewInfo* AViewInfo,
                                              TSize& AMinContentSize) {
  // Without a view info from the caller one is made and laid out in a practically unlimited
  // rectangle, so nothing is clipped. The point -1, -1 lies outside it, which keeps hot states out
  // of the measurement.
  std::unique_ptr<TcxCustomEditViewInfo> own;
  if (!AViewInfo) {
    own.reset(Properties()->CreateViewInfo());
    AViewInfo = own.get();
    Calculate(ACanvas, TRect{0, 0, INT32_MAX, INT32_MAX}, TPoint{-1, -1}, 0, TShiftState{}, AViewInfo, false);
  }
  InternalEditSize(ACanvas, ABorderSize, AViewInfo, AMinContentSize, AParams);
}

TSize TcxCustomEditViewData::ContentOffsetSize() {
  return TSize{ContentMetrics.Left + ContentMetrics.Right + ContentMetrics.TextIndent,
               ContentMetrics.Top + ContentMetrics.Bottom + ContentMetrics.NativeCorrection};
}

TSize TcxCustomEditViewData::EditContentSize(TcxCanvas* ACanvas, const Variant& AValue,
                                             const TcxEditSizeParams& AParams) {
  // Editors that show text measure their value. Those that consist of buttons need no width for
  // content and take their height from a sample with a capital and a descender.
  if (Properties()->ButtonsViewStyle() == 0) return DefaultContentSize(ACanvas, AValue, AParams);
  ACanvas->Font()->Assign(Style->ActualFont());
  return TSize{0, ContentOffsetSize().cy + ACanvas->HeightOfText("Zg")};
}

TSize TcxCustomEditViewData::EditSize(TcxCanvas* ACanvas, const Variant& AValue, const TcxEditSizeParams& AParams) {
  TSize border{0, 0}, minContent{0, 0};
  CalculateEditSize(ACanvas, AValue, border, AParams, nullptr, minContent);
  TcxEditSizeParams params = AParams;
  bool tooNarrow = false;
  // A negative width means no limit. Otherwise the content gets what the border leaves. If that is
  // less than nothing, the content is measured for 0 and the caller's width is returned as it is:
  // a width of 3 with a border of 6 gives 3.
  if (params.Width >= 0) {
    params.Width -= border.cx;
    if (params.Width < 0) {
      tooNarrow = true;
      params.Width = 0;
    }
  }
  TSize content = EditContentSize(ACanvas, AValue, params);
  content.cx = std::max(content.cx, minContent.cx);
  content.cy = std::max(content.cy, minContent.cy);
  TSize size{border.cx + content.cx, border.cy + content.cy};
  if (tooNarrow) size.cx = AParams.Width;
  TControl* control = Edit;
  // Constraints count for standalone editors only, as an in-place one takes its size from the
  // host. The maximum is applied before the minimum, so the minimum wins if the two conflict, and
  // 0 stands for no constraint.
  if (control && !IsInplace) {
    TSizeConstraints* c = control->Constraints();
    if (c->MaxHeight() > 0 && size.cy > c->MaxHeight()) size.cy = c->MaxHeight();
    if (c->MinHeight() > 0 && size.cy < c->MinHeight()) size.cy = c->MinHeight();
    if (c->MaxWidth() > 0 && size.cx > c->MaxWidth()) size.cx = c->MaxWidth();
    if (c->MinWidth() > 0 && size.cx < c->MinWidth()) size.cx = c->MinWidth();
  }
  return size;
}

void TcxCustomEditViewData::CalculateButtonsViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                     TcxMouseButtonCode AButton, TShiftState AShift,
                                                     TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  const TcxEditButtonTransparency transparency = Style->ButtonTransparency();
  const bool focused = (ContainerState & csActive) != 0;
  // The buttons disappear altogether when none is visible or when the style hides them:
  // ebtHideInactive without the focus, ebtHideUnselected when the editor is neither focused nor
  // hot. The indexes are reset too, so that they do not point to buttons that are gone.
  if (ButtonVisibleCount == 0 || (!focused && transparency == ebtHideInactive) ||
      (!IsFocusedOrHot && transparency == ebtHideUnselected)) {
    AViewInfo->SetButtonCount(0);
    AViewInfo->PressedButton = AViewInfo->HotButton = -1;
    return;
  }
  // The old states are saved before the list is resized and refilled, because
  // CalculateButtonStates needs them to tell a button that is still pressed from a new press.
  // Buttons that are new start as normal.
  std::vector<Byte> previousStates;
  for (const auto& b : AViewInfo->Buttons) previousStates.push_back(b->Data.State);
  AViewInfo->SetButtonCount(ButtonVisibleCount);
  previousStates.resize(static_cast<size_t>(ButtonVisibleCount), ebsNormal);
  AViewInfo->IsButtonReallyPressed = false;
  // Only a mouse event may carry a press on. A recalculation for another reason starts with no
  // pressed button on record.
  const Integer previousPressed = AIsMouseEvent ? AViewInfo->PressedButton : -1;
  AViewInfo->PressedButton = AViewInfo->HotButton = -1;
  LeftSideLeftmost = LeftSideRightmost = RightSideLeftmost = RightSideRightmost = -1;
  TRect r = Shrunk(ABounds, NativeContentExtent());
  const Integer fullWidth = r.right - r.left;
  const TcxEditButtonStyle buttonStyle = EffectiveButtonStyle();
  Integer visible = ButtonVisibleCount;
  bool fontSelected = false;
  // Goes backwards through the collection while counting down the visible buttons. With A, a
  // hidden B and C, C becomes view button 1 and A view button 0. The last right-hand button is
  // placed first, at the outer edge, so the buttons read in their own order. Each one takes its
  // width from r, and what remains is for stretching.
  for (Integer i = Properties()->Buttons()->Count() - 1; i >= 0; --i) {
    TcxEditButton* button = Properties()->Buttons()->Items(i);
    if (!button->Visible()) continue;
    --visible;
    if (button->Kind() == bkText && !fontSelected && ACanvas) {
      ACanvas->SetFont(Style->ActualFont());
      AViewInfo->AdjustTextFont(ACanvas);
      fontSelected = true;
    }
    TcxEditButtonViewInfo* b = AViewInfo->Button(visible);
    b->Index = i;
    b->Data.Style = buttonStyle;
    CalculateButtonViewInfo(ACanvas, AViewInfo, r, visible);
  }
  StretchButtons(AViewInfo, fullWidth, r.right - r.left);
  CalculateButtonStates(AViewInfo, P, AButton, AShift, previousPressed, previousStates);
  // Marks the ends of each group, since end buttons may be drawn differently. When the buttons
  // fill the width and stand on both sides, the two groups touch and form one row, so the inner
  // ends are not marked.
  const bool leftHas = LeftSideLeftmost >= 0, rightHas = RightSideLeftmost >= 0;
  if (leftHas) AViewInfo->Button(LeftSideLeftmost)->Data.Leftmost = true;
  if (leftHas && !(ButtonsFillWidth && rightHas)) AViewInfo->Button(LeftSideRightmost)->Data.Rightmost = true;
  if (rightHas && !(ButtonsFillWidth && leftHas)) AViewInfo->Button(RightSideLeftmost)->Data.Leftmost = true;
  if (rightHas) AViewInfo->Button(RightSideRightmost)->Data.Rightmost = true;
  // Cleared last, because placing and stretching still needed the sides. Afterwards the row is
  // treated as one piece.
  if (ButtonsFillWidth)
    for (auto& b : AViewInfo->Buttons) b->Data.LeftAlignment = false;
}

void TcxCustomEditViewData::CalculateButtonViewInfo(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TRect& R,
                                                    Integer AIndex) {
  TcxEditButtonViewInfo* b = AViewInfo->Button(AIndex);
  TcxEditButton* button = Properties()->Buttons()->Items(b->Index);
  b->Data.ComboBoxStyle = ButtonVisibleCount == 1 && button->Kind() == bkDown;
  b->Data.Kind = button->Kind();
  if (button->Kind() == bkText) {
    b->Data.Caption = button->Caption();
    b->Data.TextColor = AViewInfo->SkinPainter ? AViewInfo->SkinPainter->EditButtonCaptionColor() : button->TextColor();
    b->Data.VisibleCaption = button->VisibleCaption();
  }
  b->Data.ContentAlignment = button->ContentAlignment();
  b->Data.Default = button->Default();
  b->Glyph = button->HasGlyph() ? button->Glyph() : nullptr;
  b->HasBackground = AViewInfo->HasBackground;
  b->Data.Gradient = Style->GradientButtons();
  b->Data.IsInplace = IsInplace;
  b->Data.LeftAlignment = button->LeftAlignment();
  b->Data.Leftmost = b->Data.Rightmost = false;
  b->Data.NativeStyle = AViewInfo->NativeStyle;
  b->Stretchable = button->Stretchable();
  Integer width = button->Width();
  // Zero means the button has no width of its own, and the handler may supply one. If it stays 0,
  // EditButtonWidth still gets to decide when the bounds are set.
  if (width == 0 && OnGetDefaultButtonWidth.Assigned()) OnGetDefaultButtonWidth(this, b->Index, width);
  b->Width = width;
  const TcxEditButtonTransparency t = Style->ButtonTransparency();
  b->Data.Transparent = t == ebtAlways || (t == ebtInactive && !IsFocusedOrHot);
  b->Data.BackgroundColor = AViewInfo->BackgroundColor();
  // Has to come last, as the width depends on the kind, caption, glyph and style set above.
  CalculateButtonBounds(ACanvas, AViewInfo, R, AIndex);
}

void TcxCustomEditViewData::CalculateButtonBounds(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, TRect& R,
                                                  Integer AIndex) {
  TcxEditButtonViewInfo* b = AViewInfo->Button(AIndex);
  // No room is left: the button gets empty rectangles, so it cannot be hit, and does not count as
  // an end of its group.
  if (Empty(R)) {
    b->Bounds = b->VisibleBounds = TRect{0, 0, 0, 0};
    return;
  }
  const Integer w = EditButtonWidth(ACanvas, *b);
  // Bounds keeps the full width and VisibleBounds the part that fits. With 10 left and a button of
  // 16, 10 are visible and Bounds runs 6 past the free space, so the button is drawn cut off and
  // not squeezed.
  const Integer v = std::min(w, R.right - R.left);
  b->Width = w;
  if (b->Data.LeftAlignment) {
    b->Bounds = TRect{R.left, R.top, R.left + w, R.bottom};
    b->VisibleBounds = TRect{R.left, R.top, R.left + v, R.bottom};
    R.left += v;
    // The buttons arrive from the highest index down, so the first one on the left side is its
    // left end and each later one becomes the right end. On the right side it is the other way
    // round.
    if (LeftSideLeftmost < 0) LeftSideLeftmost = AIndex;
    LeftSideRightmost = AIndex;
  } else {
    b->Bounds = TRect{R.right - w, R.top, R.right, R.bottom};
    b->VisibleBounds = TRect{R.right - v, R.top, R.right, R.bottom};
    R.right -= v;
    if (RightSideRightmost < 0) RightSideRightmost = AIndex;
    RightSideLeftmost = AIndex;
  }
}

void TcxCustomEditViewData::StretchButtons(TcxCustomEditViewInfo* AViewInfo, Integer AFullWidth,
                                           Integer ARemainingWidth) {
  // Shares the width left over among the stretchable buttons in proportion to their widths. With
  // 10 to share and widths of 20 and 10, the second button gets 10 * 10 / 30 = 3 and the first,
  // handled last, gets the remaining 7, so rounding loses nothing.
  if (!ButtonsFillWidth || ARemainingWidth <= 0) return;
  std::vector<Integer> candidates;
  Integer sum = 0;
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i)
    if (AViewInfo->Button(i)->Stretchable && !IsButtonWidthFixed(i)) {
      candidates.push_back(i);
      sum += AViewInfo->Button(i)->Width;
    }
  // If no button may stretch, all of them do, since the row has to be filled in any case. Their
  // total width is what they have taken from the full width so far.
  if (candidates.empty()) {
    for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) candidates.push_back(i);
    sum = AFullWidth - ARemainingWidth;
  }
  // Avoids dividing by zero when the candidates have no width at all.
  if (sum <= 0) return;
  Integer left = ARemainingWidth;
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    TcxEditButtonViewInfo* b = AViewInfo->Button(*it);
    const bool last = std::next(it) == candidates.rend();
    // The product is formed in 64 bits, because a large width times a button width may not fit in
    // 32.
    const Integer extra = last ? left : static_cast<Integer>(static_cast<Int64>(ARemainingWidth) * b->Width / sum);
    left -= extra;
    if (b->Data.LeftAlignment) {
      // The buttons further inside on the same side move along by the added width, or the grown
      // button would cover them. For left-hand buttons inside means to the right, for the others
      // to the left.
      for (auto& o : AViewInfo->Buttons)
        if (o.get() != b && o->Data.LeftAlignment && o->Bounds.left >= b->Bounds.right) {
          o->Bounds = Moved(o->Bounds, TPoint{extra, 0});
          o->VisibleBounds = Moved(o->VisibleBounds, TPoint{extra, 0});
        }
      b->Bounds.right += extra;
      b->VisibleBounds.right += extra;
    } else {
      for (auto& o : AViewInfo->Buttons)
        if (o.get() != b && !o->Data.LeftAlignment && o->Bounds.right <= b->Bounds.left) {
          o->Bounds = Moved(o->Bounds, TPoint{-extra, 0});
          o->VisibleBounds = Moved(o->VisibleBounds, TPoint{-extra, 0});
        }
      b->Bounds.left -= extra;
      b->VisibleBounds.left -= extra;
    }
    b->Width += extra;
  }
}

void TcxCustomEditViewData::CalculateButtonStates(TcxCustomEditViewInfo* AViewInfo, const TPoint& P,
                                                  TcxMouseButtonCode AButton, TShiftState AShift,
                                                  Integer APreviousPressed, const std::vector<Byte>& APreviousStates) {
  const bool leftHeld = AShift.Contains(ssLeft);
  const bool anyHeld = leftHeld || AShift.Contains(ssRight) || AShift.Contains(ssMiddle);
  const bool onlyLeft = leftHeld && !AShift.Contains(ssRight) && !AShift.Contains(ssMiddle);
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* b = AViewInfo->Button(i);
    TcxEditButton* button = Properties()->Buttons()->Items(b->Index);
    const bool held = IsButtonHeldDown(AViewInfo, i);
    const Byte previous = APreviousStates[static_cast<size_t>(i)];
    Byte state;
    // A disabled editor or button takes no other state. After that a button the pointer is not on
    // is normal, unless IsButtonHeldDown keeps it down, which a descendant may do while its popup
    // is open.
    if (!Enabled || !button->Enabled()) {
      state = ebsDisabled;
    } else if (!held && (IsDesigning || !Contains(b->VisibleBounds, P))) {
      state = ebsNormal;
    } else {
      // Recognises a press that comes back. The user pressed this button, dragged off it, which
      // made it normal, and returns with the left button still down: no new press arrives, but the
      // index remembered in CaptureButtonIndex matches and the button goes down again.
      const bool captureReturn = AButton == 0 && leftHeld && previous == ebsNormal && i == CaptureButtonIndex;
      const bool click = AButton == 1 && onlyLeft;
      const bool stillPressed = previous == ebsPressed && leftHeld;
      if (held || click || stillPressed || captureReturn) AViewInfo->IsButtonReallyPressed = true;
      // With no mouse button down the pointer just makes the button hot. Pressed needs a fresh
      // click with the left button alone, a press that continues, or one of the cases above.
      // Arriving with a button held that was pressed elsewhere leaves it normal.
      if (!held && !anyHeld && !captureReturn) {
        if (CanButtonBeHot(AViewInfo, i)) {
          state = ebsSelected;
          AViewInfo->HotButton = i;
        } else {
          state = ebsNormal;
        }
      } else if (held || (captureReturn && CanButtonBeHot(AViewInfo, i)) ||
                 (onlyLeft && ((AButton == 1 && CanButtonBeHot(AViewInfo, i)) || i == APreviousPressed)) ||
                 stillPressed) {
        state = ebsPressed;
        AViewInfo->PressedButton = i;
      } else {
        state = ebsNormal;
      }
    }
    // The handler may change the state that is drawn. HotButton and PressedButton are already set
    // by then and do not follow it.
    if (AViewInfo->OnButtonStateQuery.Assigned()) AViewInfo->OnButtonStateQuery(AViewInfo, i, state);
    b->Data.State = state;
    b->Data.NativePart = 0;
    b->Data.NativeState = 0;
    b->Data.BackgroundPartiallyTransparent = false;
  }
}

// ---------------------------------------------------------------------------------------------
// Default values of a value source

VC_IMPLEMENT_CLASS(TcxCustomEditDefaultValuesProvider) {}

TcxCustomEditDefaultValuesProvider::~TcxCustomEditDefaultValuesProvider() { ReleaseUsers(); }

// Goes through a copy of the list and clears this provider wherever it is in use, since the
// properties keep a plain pointer. The comparison uses ProviderObject because they know the
// provider by its interface.
void TcxCustomEditDefaultValuesProvider::ReleaseUsers() {
  const std::vector<TcxCustomEditProperties*> users = EditPropertiesList();
  for (TcxCustomEditProperties* properties : users)
    if (properties->DefaultValuesProvider() && properties->DefaultValuesProvider()->ProviderObject() == this)
      properties->ClearDefaultValuesProvider();
}

// ---------------------------------------------------------------------------------------------
// Change events

void TcxEditChangeEventsCatcher::Lock(bool ALock, bool AFireOnUnlock) {
  // The outermost lock forgets what was pending, and inner ones only count. When the last unlock
  // asks for it, the events noted meanwhile fire once each, OnChange before OnEditValueChanged.
  // The flag of inner unlocks has no effect, and a surplus unlock is ignored.
  if (ALock) {
    if (FLockCount == 0) OnChangePending = OnEditValueChangedPending = false;
    ++FLockCount;
    return;
  }
  if (FLockCount == 0) return;
  if (--FLockCount > 0 || !AFireOnUnlock) return;
  // Events held back are dropped when the editor is loading or being destroyed, as handlers would
  // meet an incomplete object.
  if (FEdit->ComponentState().Contains(csLoading) || FEdit->IsBeingDestroyed()) return;
  TcxCustomEditProperties* own = FEdit->Properties();
  TcxCustomEditProperties* active = FEdit->ActiveProperties();
  if (OnChangePending && (own->OnChange.Assigned() || active->OnChange.Assigned())) FEdit->DoOnChange();
  if (OnEditValueChangedPending && (own->OnEditValueChanged.Assigned() || active->OnEditValueChanged.Assigned()))
    FEdit->DoOnEditValueChanged();
}

// ---------------------------------------------------------------------------------------------
// Data binding

TcxEditDataBinding::TcxEditDataBinding(TcxCustomEdit* AEdit)
    : TcxEditDataBinding(AEdit, std::make_unique<TcxCustomEditDefaultValuesProvider>(nullptr)) {}

TcxEditDataBinding::TcxEditDataBinding(TcxCustomEdit* AEdit,
                                       std::unique_ptr<TcxCustomEditDefaultValuesProvider> AProvider)
    : FEdit(AEdit), FProvider(std::move(AProvider)) {}

TcxEditDataBinding::~TcxEditDataBinding() = default;

TPersistent* TcxEditDataBinding::GetOwner() const { return FEdit; }

void TcxEditDataBinding::DefaultValuesChanged() {
  TcxEditRepositoryItem* item = FEdit->RepositoryItem();
  if (!item) return FEdit->Properties()->Changed();
  // Only this editor hears of it.
  TcxCustomEditProperties* shared = item->Properties();
  // Under the lock Changed is only noted, and EndUpdate with False drops the note, so the other
  // editors that share the item hear nothing. The call after it tells this editor directly.
  shared->BeginUpdate();
  shared->Changed();
  shared->EndUpdate(false);
  FEdit->PropertiesChanged(shared);
}

Variant TcxEditDataBinding::DisplayValue() { return Variant(FEdit->GetDisplayText()); }
bool TcxEditDataBinding::Modified() { return FEdit->ChangedSinceEnterFlag(); }
bool TcxEditDataBinding::IsEditing() { return FEdit->ChangedSinceEnterFlag(); }
// The plain binding has no data store of its own: the value it holds is the editor's, and editing
// means that the user changed the text. Bindings to a data source are expected to override these
// answers.
Variant TcxEditDataBinding::StoredValue() { return FEdit->EditValue(); }
void TcxEditDataBinding::Reset() { FEdit->RevertToPreviousValue(); }
void TcxEditDataBinding::ShowDisplayValue(const Variant& Value) { FEdit->PassValueToInnerEdit(Value); }

bool TcxEditDataBinding::EnterEditMode() {
  FEdit->MarkChangedSinceEnter(true);
  return true;
}

bool TcxEditDataBinding::AllowsValueCheck() { return !FEdit->ChangedSinceEnterFlag(); }

// Without the focus the change comes from code, which must not count as typed.
void TcxEditDataBinding::NotifyModified() {
  if (FEdit->Focused()) FEdit->MarkChangedSinceEnter(true);
}

void TcxEditDataBinding::SynchronizeDisplay() { FEdit->SynchronizeDisplayValue(); }

// ---------------------------------------------------------------------------------------------
// Edit control

VC_IMPLEMENT_CLASS(TcxCustomEdit) {
  using T = TcxCustomEdit;
  c.Property("AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true);
  c.Property("RepositoryItem", &T::RepositoryItem, &T::SetRepositoryItem);
  c.Property("Style", &T::Style, &T::SetStyle);
  c.Property("StyleDisabled", &T::StyleDisabled, &T::SetStyleDisabled);
  c.Property("StyleFocused", &T::StyleFocused, &T::SetStyleFocused);
  c.Property("StyleHot", &T::StyleHot, &T::SetStyleHot);
  c.Property("Transparent", &T::Transparent, &T::SetTransparent).Default(false);
  c.Property("PropertiesEvents", &T::PropertiesEvents, &T::PropertiesEvents);
  c.Property("OnEditing", &T::OnEditing, &T::OnEditing);
  c.Property("OnEndDock", &TControl::OnEndDock, &TControl::SetOnEndDock);
  c.Property("OnFocusChanged", &TcxControl::OnFocusChanged, &TcxControl::SetOnFocusChanged);
  c.Property("OnStartDock", &TControl::OnStartDock, &TControl::SetOnStartDock);
  // The size goes through defined properties, so that an automatic size is not stored.
  c.Property("Height", &TControl::Height, &TControl::SetHeight).Stored(false);
  c.Property("Width", &TControl::Width, &TControl::SetWidth).Stored(false);
}

// Clear is virtual, but from this constructor only the base's part runs. Activate clears new data
// once more for that reason.
TcxCustomEditData::TcxCustomEditData(TcxCustomEdit* AEdit) : FEdit(AEdit) { Clear(); }

// The host may free the data before the editor. The editor then forgets it, but only if it still
// uses this very object.
TcxCustomEditData::~TcxCustomEditData() {
  if (FEdit && FEdit->EditData() == this) FEdit->ForgetEditData();
}

TcxCustomEdit::TcxCustomEdit(TComponent* AOwner, bool AIsInplace) : TcxContainer(AOwner), FIsInplace(AIsInplace) {
  FAutoSize = !AIsInplace;
}

// Takes the editor apart in dependency order. The data and the repository item are told first. The
// change handler goes before the provider, since a new provider reports a change to the editor.
// Only when the properties no longer point to the provider is the binding that owns it released.
// FInnerEdit is just cleared, not deleted here.
TcxCustomEdit::~TcxCustomEdit() {
  if (FEditData) FEditData->EditFreed();
  FDblClickTimer.reset();
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FInnerEdit = nullptr;
  if (FProperties) {
    FProperties->OnPropertiesChanged = nullptr;
    if (!FIsInplace) FProperties->SetDefaultValuesProvider(nullptr);
  }
  FDataBinding.reset();
  FProperties.reset();
  FChangeEvents.reset();
}

void TcxCustomEdit::AfterConstruction() {
  TcxContainer::AfterConstruction();
  EnsureEditInitialized();
}

// The editor's own classes (properties, styles, view info) are virtual, so they are made once
// the object is complete: after construction or on first use.
void TcxCustomEdit::EnsureEditInitialized() {
  if (FInitialized) return;
  // Set before the work starts, because InitializeEdit uses methods such as ActiveProperties that
  // call back here. Set afterwards, it would let them start a second round without end.
  FInitialized = true;
  InitializeEdit();
}

void TcxCustomEdit::InitializeEdit() {
  FChangeEvents = std::make_unique<TcxEditChangeEventsCatcher>(this);
  // The properties come before the styles, since StyleClass asks them which kind of style to make.
  // Their change handler is attached only after the binding exists, so that no notice reaches a
  // half-made editor.
  FProperties.reset(CreateProperties());
  MakeStylesAndViewInfo();
  FDataBinding.reset(CreateDataBinding());
  FCaptureButtonIndex = -1;
  FProperties->OnPropertiesChanged = TNotifyEvent(this, &TcxCustomEdit::PropertiesChanged);
  FDblClickTimer = std::make_unique<TcxTimer>(nullptr);
  FDblClickTimer->SetEnabled(false);
  FDblClickTimer->SetInterval(GetDoubleClickTime());
  FDblClickTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomEdit::StopDblClickTimer));
  {
    std::unique_ptr<TcxCustomEditViewData> data(CreateViewData());
    // Records the content metrics once. CreateViewData then gives them to each view data of an
    // in-place editor in place of freshly computed ones.
    data->InitEditContentParams(FContentParams);
    FContentParamsInitialized = true;
  }
  ViewInfo()->Edit = this;
  // A kind without an inner edit returns null and takes keys itself. The change handler is
  // attached only when the kind wants its changes reported that way; StoreEditValue reports them
  // otherwise.
  if ((FInnerEdit = CreateInnerEdit())) {
    FInnerEdit->WriteParent(this);
    if (FProperties->InnerEditSignalsChange())
      FInnerEdit->WriteChangeHandler(TNotifyEvent(this, &TcxCustomEdit::InnerEditChanged));
    FInnerEdit->InnerWinControl()->SetParentShowHint(false);
    AttachInnerControl(FInnerEdit->InnerWinControl());
  }
  // Lets CreateViewData name the editor in view data from now on. Until this point
  // InnerEditUnavailable answers True even for an editor that will have no inner edit.
  FInnerEditMade = true;
  // Tab stays with an in-place editor only when no inner edit takes the keys.
  if (FIsInplace) {
    TcxKeys keys = WantedKeys();
    keys.Include(kAll);
    keys.Include(kArrows);
    if (!FInnerEdit) keys.Include(kTab);
    SetWantedKeys(keys);
  }
  // The provider's change notice reaches an editor whose inner edit is in place.
  if (!FIsInplace) FProperties->SetDefaultValuesProvider(FDataBinding->DefaultValuesProvider());
  MakeReplicatable(this);
  FJustCreated = true;
}

// Every control of the editor can be painted as a copy.
void TcxCustomEdit::MakeReplicatable(TControl* AControl) {
  TControlStyle style = AControl->ControlStyle();
  style.Include(csReplicatable);
  AControl->SetControlStyle(style);
  if (auto* w = dynamic_cast<TWinControl*>(AControl))
    for (Integer i = 0; i < w->ControlCount(); ++i) MakeReplicatable(w->Controls(i));
}

void TcxCustomEdit::SetParent(TWinControl* AParent) {
  // Made with plain new, the editor is made whole before its first parent sees it; a value the
  // program gave it meanwhile outlives the kind's own starting value.
  if (AParent && !ConstructionFinished()) {
    // Finishing the construction may store the kind's starting value. A value the program set
    // before is therefore kept aside and put back with change events locked and dropped, so that
    // no handler sees it as a change.
    const bool given = FInitialized && !VarIsNull(FEditValue);
    const Variant value = FEditValue;
    FinishConstruction();
    if (given) {
      LockChangeEvents(true);
      InternalAssignEditValue(value);
      LockChangeEvents(false, false);
    }
  }
  // Runs once, at the first parent. Before that the editor had no place to appear in, so binding,
  // properties and text are brought up to date just before it is shown.
  if (FJustCreated && AParent && !Parent()) {
    FJustCreated = false;
    FDataBinding->UpdateBindingState();
    PropertiesChanged(Properties());
    FDataBinding->SynchronizeDisplay();
  }
  TcxContainer::SetParent(AParent);
}

void TcxCustomEdit::StopDblClickTimer(TObject*) { FDblClickTimer->SetEnabled(false); }

TcxCustomEditProperties* TcxCustomEdit::Properties() {
  EnsureEditInitialized();
  return FProperties.get();
}

// During InitializeEdit the styles may be asked for before the properties exist; the general edit
// style serves then.
TcxContainerStyleFactory TcxCustomEdit::StyleClass() {
  return FProperties ? ActiveProperties()->EditStyleClass() : ::EditStyleClass();
}

TcxCustomEditProperties* TcxCustomEdit::ActiveProperties() {
  EnsureEditInitialized();
  if (!FRepositoryItem) return FProperties.get();
  // A repository item can serve many editors while its properties hold one provider, so the asking
  // editor's provider is set at each call. Defaults read from the result belong to the editor that
  // asked last; fetch the properties anew after working with another editor.
  FRepositoryItem->Properties()->SetDefaultValuesProvider(FDataBinding->DefaultValuesProvider());
  return FRepositoryItem->Properties();
}

// Properties read from the stream do not reach the editor until it is loaded.
void TcxCustomEdit::ReadState(TReader& Reader) {
  if (FProperties) FProperties->OnPropertiesChanged = nullptr;
  TcxContainer::ReadState(Reader);
}

void TcxCustomEdit::Loaded() {
  TcxContainer::Loaded();
  // Events and clicks are locked while the loaded settings are applied. The clicks are let go
  // first and the events with False, so that opening a form does not look like input from the
  // user.
  LockChangeEvents(true);
  LockClick(true);
  FDataBinding->UpdateBindingState();
  RefreshAtCursor(false);
  if (!FRepositoryItem) FProperties->OnPropertiesChanged = TNotifyEvent(this, &TcxCustomEdit::PropertiesChanged);
  PropertiesChanged(ActiveProperties());
  // The view was laid out while the style was still being read; lay it out again from scratch.
  ViewInfo()->Shadow = false;
  ContainerStyleChanged(Style());
  LockClick(false);
  LockChangeEvents(false, false);  // what was raised while loading is dropped
}

bool TcxCustomEdit::ExecuteAction(TBasicAction* Action) {
  return TcxContainer::ExecuteAction(Action) || (FDataBinding && FDataBinding->ExecutesAction(Action));
}

bool TcxCustomEdit::UpdateAction(TBasicAction* Action) {
  return TcxContainer::UpdateAction(Action) || (FDataBinding && FDataBinding->UpdatesAction(Action));
}

// Aligning may move the editor under the cursor or away from it.
void TcxCustomEdit::RequestAlign() {
  TcxContainer::RequestAlign();
  RefreshAtCursor(false);
}

bool TcxCustomEdit::CanAcceptRepositoryItem(TcxEditRepositoryItem* AItem) {
  if (!AItem) return true;
  // Properties are made on first use, so take both before comparing their kinds.
  TcxCustomEditProperties* theirs = AItem->Properties();
  TcxCustomEditProperties* mine = Properties();
  if (typeid(*theirs) == typeid(*mine)) return true;
  // A kind derived from ours serves too; the class registry is asked only when it knows our exact kind.
  const TClass own = mine->ClassType();
  return own->Type && *own->Type == typeid(*mine) && theirs->ClassType()->InheritsFrom(own);
}

// Moves the editor between its own properties and shared ones. The item is checked before anything
// changes, so a refusal leaves the old link whole. With an item the own properties lose handler
// and provider; without one they get the handler first, so that the provider's notice then
// refreshes the editor. While loading or being destroyed nothing is refreshed.
void TcxCustomEdit::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  EnsureEditInitialized();
  if (Value == FRepositoryItem) return;
  if (!CanAcceptRepositoryItem(Value)) throw EcxEditError("The repository item is not acceptable");
  RepositoryItemChanging();
  if (FRepositoryItem) {
    FRepositoryItem->RemoveListener(this);
    FRepositoryItem->RemoveFreeNotification(this);
  }
  FRepositoryItem = Value;
  const bool quiet = ComponentState().Contains(csLoading) || IsBeingDestroyed();
  if (FRepositoryItem) {
    FRepositoryItem->AddListener(this);
    FRepositoryItem->FreeNotification(this);
    FProperties->SetDefaultValuesProvider(nullptr);
    FProperties->OnPropertiesChanged = nullptr;
    if (!quiet) PropertiesChanged(ActiveProperties());
  } else {
    if (!quiet) FProperties->OnPropertiesChanged = TNotifyEvent(this, &TcxCustomEdit::PropertiesChanged);
    FProperties->SetDefaultValuesProvider(FDataBinding->DefaultValuesProvider());
  }
  RepositoryItemChanged();
}

void TcxCustomEdit::ObservedItemChanged(TcxEditRepositoryItem* AItem) {
  if (ComponentState().Contains(csLoading) || IsBeingDestroyed()) return;
  PropertiesChanged(AItem->Properties());
}

// The item is on its way out and drops its observers itself, so the pointer is cleared without
// taking leave of it. A notice about an item no longer in use is ignored.
void TcxCustomEdit::ObservedItemFreed(TcxEditRepositoryItem* AItem) {
  if (AItem != FRepositoryItem) return;
  FRepositoryItem = nullptr;
  ReturnToOwnProperties();
}

// The usual component notice is a second way to learn that the item goes. An editor being
// destroyed just clears the pointer; otherwise the full change back to its own properties runs.
void TcxCustomEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TcxContainer::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent != FRepositoryItem) return;
  if (IsBeingDestroyed()) FRepositoryItem = nullptr;
  else SetRepositoryItem(nullptr);
}

// Without an item the editor listens to its own properties and gives them the binding's provider,
// which tells them they changed: the editor shows them again.
void TcxCustomEdit::ReturnToOwnProperties() {
  if (!FProperties || IsBeingDestroyed()) return;
  if (!ComponentState().Contains(csLoading))
    FProperties->OnPropertiesChanged = TNotifyEvent(this, &TcxCustomEdit::PropertiesChanged);
  FProperties->SetDefaultValuesProvider(FDataBinding->DefaultValuesProvider());
}

// New properties may judge the text differently, so it counts as not validated. The inner edit
// follows the read-only state, and typed text is set aside or taken up again accordingly.
// Transparent only goes from the properties to the editor when it is True; False leaves the
// editor's setting alone.
void TcxCustomEdit::PropertiesChanged(TObject*) {
  FValidated = false;
  if (FInnerEdit) FInnerEdit->WriteReadOnly(IsValueReadOnly());
  if (IsValueReadOnly()) {
    // A read-only editor takes nothing from its text; what the user typed stays in sight and is
    // taken again should the editor become writable before the focus leaves.
    if (FChangedSinceEnter && Focused()) {
      FHoldsTypedText = true;
      FHeldTypedText = GetDisplayText();
    }
    FChangedSinceEnter = false;
  } else {
    ResumeChangeHeldWhileReadOnly();
  }
  if (ActiveProperties()->Transparent()) SetTransparent(true);
  RefreshAtCursor(false);
}

// Makes a view data filled with the editor's present state, to be used once and deleted by the
// caller. Edit stays null until it is known whether there is an inner edit, so layout done during
// initialization does not call into an unfinished editor.
TcxCustomEditViewData* TcxCustomEdit::CreateViewData() {
  auto* style = CurrentEditStyle();
  if (!style) style = Style();
  TcxCustomEditViewData* data = ActiveProperties()->CreateViewData(style, FIsInplace);
  if (FIsInplace && FContentParamsInitialized) data->ContentMetrics = FContentParams;
  data->Edit = InnerEditUnavailable() ? nullptr : this;
  data->WindowHandle = HandleAllocated() ? Handle() : nullptr;
  data->CaptureButtonIndex = FCaptureButtonIndex;
  CompleteViewData(data);
  return data;
}

void TcxCustomEdit::CompleteViewData(TcxCustomEditViewData* AViewData) {
  AViewData->Enabled = Enabled();
  AViewData->Focused = Focused();
  AViewData->HScrollBar = IsHScrollBarShown() ? HScrollBar() : nullptr;
  AViewData->VScrollBar = IsVScrollBarShown() ? VScrollBar() : nullptr;
  AViewData->InnerEdit = FInnerEdit;
  AViewData->IsDesigning = false;
}

void TcxCustomEdit::CalculateBorderExtent(TRect& R) {
  const TcxCustomEditViewInfo* v = ViewInfo();
  R = TRect{v->BorderRect.left - v->Bounds.left, v->BorderRect.top - v->Bounds.top, v->Bounds.right - v->BorderRect.right,
            v->Bounds.bottom - v->BorderRect.bottom};
}

// Uses the true cursor position but is marked as no mouse event, so hot states are right while no
// press is carried on. Without a window there are no client coordinates and nothing is done.
void TcxCustomEdit::CalculateViewInfoAtCursor() {
  if (!HandleAllocated()) return;
  CalculateViewInfoAt(ScreenToClient(CursorScreenPos()), 0, CurrentShiftState(), false);
}

void TcxCustomEdit::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  RefreshAtCursor(false);
  Invalidate();
}

bool TcxCustomEdit::OwnsWindow(HWND AWnd) {
  // The editor's window, its children and the popups open from it.
  return ControlOwnsWindow(this, AWnd, true);
}

// Both conditions are needed: the control is being painted as a copy for another place, and there
// is a data store whose value differs from the editor's own.
bool TcxCustomEdit::IsPaintCopy() {
  return FDataBinding->DefaultValuesProvider()->HoldsDataStorage() && ControlState().Contains(csPaintCopy);
}

// Paints the stored value with a view info of its own, because the editor's view info must go on
// describing the live control. The point -1, -1 keeps hot states out. Clipping the area out
// afterwards protects the finished copy from later painting on the same canvas.
void TcxCustomEdit::PaintCopy() {
  TcxCanvas* canvas = Canvas();
  ClipCanvasToShape(canvas);
  std::unique_ptr<TcxCustomEditViewInfo> info(ActiveProperties()->CreateViewInfo());
  info->Edit = this;
  std::unique_ptr<TcxCustomEditViewData> data(CreateViewData());
  const TRect bounds{0, 0, TControl::Width(), TControl::Height()};
  data->DisplayValueIntoViewInfo(canvas, FDataBinding->StoredValue(), info.get());
  data->Calculate(canvas, bounds, TPoint{-1, -1}, 0, TShiftState{}, info.get(), false);
  info->PaintOn(canvas);
  canvas->ClipOutRect(bounds);
}

void TcxCustomEdit::CalculateViewInfoAt(const TPoint& P, Integer AButton, TShiftState AShift, bool AIsMouseEvent) {
  std::unique_ptr<TcxCustomEditViewData> data(CreateViewData());
  data->Calculate(Canvas(), TRect{0, 0, Width(), Height()}, P, AButton, AShift, ViewInfo(), AIsMouseEvent);
}

bool TcxCustomEdit::RecalculateAndRedraw(const TPoint& P, Integer AButton, TShiftState AShift, bool AIsMouseEvent) {
  if (!HandleAllocated() || ControlState().Contains(csDestroyingHandle) || IsBeingDestroyed() || !FInitialized)
    return false;
  // Another window may have taken the capture without a button release arriving here. The
  // remembered press is then over and must not come back to life when the pointer returns.
  if (FCaptureButtonIndex >= 0 && GetCapture() != Handle()) FCaptureButtonIndex = -1;
  std::unique_ptr<TcxCustomEditViewInfo> old;
  // A copy of the old layout is needed for mouse events only: to repaint just what differs and to
  // find out which button went up or down.
  if (AIsMouseEvent) {
    old.reset(CreateViewInfo());
    old->AssignFrom(ViewInfo());
  }
  // On the very first layout there is nothing to compare with, so the old copy, which is empty
  // too, is not used.
  const bool first = ViewInfo()->Properties == nullptr;
  CalculateViewInfoAt(P, AButton, AShift, AIsMouseEvent);
  ViewInfoCalculated();
  TRect inner{0, 0, 0, 0};
  if (FInnerEdit && InnerEditShowsText()) {
    TWinControl* c = FInnerEdit->InnerWinControl();
    inner = TRect{c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()};
  }
  const bool changed = ViewInfo()->RepaintControlPart(this, inner, first ? nullptr : old.get());
  // Mouse moves are frequent and mostly change nothing, so the inner edit and the window region
  // are left alone then. Other causes go on in any case.
  if (AIsMouseEvent && !changed) return false;
  PlaceInnerControl();
  ApplyStyleToInnerControl();
  if (HandleAllocated()) {
    // While the flag is up WndProc answers WM_NCCALCSIZE itself, as setting a region makes Windows
    // ask for the frame again. The guard lowers it even if setting the region raises.
    FSettingWindowRegion = true;
    struct Finally {
      bool& Flag;
      ~Finally() { Flag = false; }
    } done{FSettingWindowRegion};
    UpdateWindowRegion();
  }
  // Comes last, since its handlers may open a popup or change the editor and should find the new
  // layout finished.
  if (AIsMouseEvent) UpdateButtonStates(old.get());
  return true;
}

void TcxCustomEdit::WndProc(TMessage& Message) {
  // a new shape is no new frame: the client area stays whole while the shape is set
  if (FSettingWindowRegion && Message.Msg == WM_NCCALCSIZE) {
    Message.Result = 0;
    return;
  }
  TcxContainer::WndProc(Message);
}

// Turns two layouts into button events. Let go over the same button, it is now hot, so up and
// click follow; dragged off it, there is an up without a click. A down is reported only when no
// button was pressed before, so sliding from one button to the next does not press the second.
void TcxCustomEdit::UpdateButtonStates(TcxCustomEditViewInfo* AOld) {
  if (!AOld) return;
  TcxCustomEditViewInfo* now = ViewInfo();
  if (now->PressedButton == AOld->PressedButton && now->HotButton == AOld->HotButton) return;
  if (AOld->PressedButton >= 0) {
    DoButtonUp(AOld->PressedButton);
    if (now->HotButton == AOld->PressedButton) DoButtonClick(AOld->PressedButton);
  }
  if (now->PressedButton >= 0 && AOld->PressedButton < 0) DoButtonDown(now->PressedButton);
}

void TcxCustomEdit::CreateWnd() {
  EnsureEditInitialized();
  TcxContainer::CreateWnd();
  // A window that is made again while the editor has the focus needs the focus put back into its
  // inner edit, with the selection unchanged.
  if (FInnerEdit && IsContainerFocused()) FInnerEdit->FocusKeepingSelection();
}

void TcxCustomEdit::Paint() {
  EnsureEditInitialized();
  if (IsPaintCopy()) return PaintCopy();
  // No properties in the view info means that it has not been calculated yet; painting from it
  // would use an empty layout.
  if (!ViewInfo()->Properties) RefreshAtCursor(false);
  TcxContainer::Paint();
}

void TcxCustomEdit::FocusInnerControl() {
  if (FInnerEdit) FInnerEdit->FocusKeepingSelection();
  else TcxContainer::FocusInnerControl();
}

// ---- value ----

bool TcxCustomEdit::ValueEqualsStored(const Variant& Value) const {
  // Numbers are compared across numeric types, so an integer 5 equals a double 5.0. Other values
  // must have the same type first: the text "5" is not equal to the number 5.
  const bool comparable = (VarIsNumeric(Value) && VarIsNumeric(FEditValue)) || Value.VarType() == FEditValue.VarType();
  return comparable && SameVariantValue(Value, FEditValue);
}

// Ignored while the value is locked, which keeps OnEditing handlers in StartEditing from changing
// the value they are asked about. Clicks are locked during the change, so setting a value in code
// does not count as a click.
void TcxCustomEdit::SetEditValue(const Variant& Value) {
  EnsureEditInitialized();
  if (FEditValueChangingLockCount > 0) return;
  LockClick(true);
  try {
    if (!FKeyboardAction || StartEditing()) StoreEditValue(Value, true);
  } catch (...) {
    LockClick(false);
    throw;
  }
  LockClick(false);
}

// The same as SetEditValue without the click lock, for use inside the editor where the caller has
// decided about clicks.
void TcxCustomEdit::InternalAssignEditValue(const Variant& Value) {
  if (FEditValueChangingLockCount > 0) return;
  if (!FKeyboardAction || StartEditing()) StoreEditValue(Value, true);
}

void TcxCustomEdit::StoreEditValue(const Variant& Value, bool) {
  if (FKeyboardAction && !StartEditing()) return;
  TcxCustomEditProperties* properties = ActiveProperties();
  // Has to be found out before the new value is stored, since the comparison is made with the old
  // one. Kinds that do not track value changes report none here.
  const bool changed = properties->TracksEditValueChanges() && !ValueEqualsStored(Value);
  FEditValue = Value;
  SynchronizeDisplayValue();
  // Typed changes are marked as changed and still to be validated. A value set by code clears both
  // marks, because nothing the user entered is left over.
  if (FKeyboardAction)
    MarkChangedSinceEnter(true);
  else
    MarkModified(false);
  if (changed) {
    NotifyEditValueChanged();
    // An inner edit that signals changes has already led to NotifyChanged when its text was
    // replaced; calling it here as well would fire OnChange twice.
    if (!properties->InnerEditSignalsChange()) NotifyChanged();
  }
}

// Applying a checked value may store it and thereby clear the modified marks. They are put back,
// since validating alone does not mean that the value was posted.
void TcxCustomEdit::ApplyDisplayValueLocked(const Variant& Value) {
  PushModifiedFlags();
  try {
    ApplyDisplayValue(Value);
  } catch (...) {
    PopModifiedFlags();
    throw;
  }
  PopModifiedFlags();
}

void TcxCustomEdit::LockClick(bool ALock) {
  if (ALock) ++FClickLockCount;
  else if (FClickLockCount > 0) --FClickLockCount;
}

// Locks are counted, so nested users do not open each other's lock. Surplus unlocks are ignored
// and the count does not go below zero.
void TcxCustomEdit::LockEditValueChanging(bool ALock) {
  if (ALock) ++FEditValueChangingLockCount;
  else if (FEditValueChangingLockCount > 0) --FEditValueChangingLockCount;
}

namespace {

// An in-place editor reports itself modified while its handlers run.
template <class Fire>
void WithInplaceFlags(TcxCustomEdit* AEdit, bool AInplace, Fire AFire) {
  // A standalone editor just fires. In place, the marks are raised for the handler and put back
  // afterwards, also when it raises, so they hold only as long as it runs.
  if (!AInplace) return AFire();
  AEdit->PushModifiedFlags();
  AEdit->MarkModified(true);
  AEdit->SetChangedSinceEnterFlag(true);
  try {
    AFire();
  } catch (...) {
    AEdit->PopModifiedFlags();
    throw;
  }
  AEdit->PopModifiedFlags();
}

}  // namespace

void TcxCustomEdit::NotifyChanged() {
  if (ComponentState().Contains(csLoading) || IsBeingDestroyed()) return;
  TcxCustomEditProperties* active = ActiveProperties();
  if (Properties()->OnChange.Assigned() || active->OnChange.Assigned()) {
    // Locked events are only remembered and fired once by the last unlock, however many changes
    // were made.
    if (ChangeEventsLocked())
      FChangeEvents->OnChangePending = true;
    else
      WithInplaceFlags(this, FIsInplace, [this] { DoOnChange(); });
  }
  // For kinds that neither signal through an inner edit nor track value changes, this is the one
  // place that reports a changed value.
  if (!active->InnerEditSignalsChange() && !active->TracksEditValueChanges()) NotifyEditValueChanged();
}

void TcxCustomEdit::NotifyEditValueChanged() {
  if (ComponentState().Contains(csLoading) || IsBeingDestroyed()) return;
  if (!Properties()->OnEditValueChanged.Assigned() && !ActiveProperties()->OnEditValueChanged.Assigned()) return;
  if (ChangeEventsLocked()) {
    FChangeEvents->OnEditValueChangedPending = true;
    return;
  }
  WithInplaceFlags(this, FIsInplace, [this] { DoOnEditValueChanged(); });
}

// The editor's own handler comes first, then the one of the repository item. The item is read
// again after the first handler, which may have removed it.
void TcxCustomEdit::DoOnChange() {
  if (Properties()->OnChange.Assigned()) Properties()->OnChange(this);
  if (FRepositoryItem && FRepositoryItem->Properties()->OnChange.Assigned()) FRepositoryItem->Properties()->OnChange(this);
}

void TcxCustomEdit::DoOnEditValueChanged() {
  if (Properties()->OnEditValueChanged.Assigned()) Properties()->OnEditValueChanged(this);
  if (FRepositoryItem && FRepositoryItem->Properties()->OnEditValueChanged.Assigned())
    FRepositoryItem->Properties()->OnEditValueChanged(this);
}

// With the focus the change was made by the user. Without it the binding is told, unless the text
// moved only because the properties are reporting a change just now.
void TcxCustomEdit::InnerEditChanged(TObject*) {
  if (Focused())
    MarkChangedSinceEnter(true);
  else if (!ActiveProperties()->IsNotifyingChange())
    FDataBinding->NotifyModified();
  NotifyChanged();
}

// The two marks are linked one way: clearing Modified also clears the mark for changes since
// entering, while setting it leaves that one alone. MarkChangedSinceEnter does the opposite and
// sets both.
void TcxCustomEdit::MarkModified(bool Value) {
  FModified = Value;
  if (!Value) FChangedSinceEnter = false;
}

// The held text counts as typed again only if the editor still has the focus and still shows
// exactly this text. Anything else means it was replaced in the meantime.
void TcxCustomEdit::ResumeChangeHeldWhileReadOnly() {
  if (!FHoldsTypedText) return;
  FHoldsTypedText = false;
  if (!FChangedSinceEnter && Focused() && GetDisplayText() == FHeldTypedText) MarkChangedSinceEnter(true);
  FHeldTypedText.clear();
}

void TcxCustomEdit::MarkChangedSinceEnter(bool Value) {
  FChangedSinceEnter = Value;
  if (Value) {
    FValidated = false;
    FModified = true;
  }
}

bool TcxCustomEdit::IsChangedSinceEnter() { return FDataBinding->IsChangedSinceEnter(); }

// The marks are kept on a stack, so saves can nest. Each push needs one pop on every way out, or a
// later pop would bring back the marks of another operation.
void TcxCustomEdit::PushModifiedFlags() { FModifiedFlags.emplace_back(FModified, FChangedSinceEnter); }

void TcxCustomEdit::PopModifiedFlags() {
  if (FModifiedFlags.empty()) return;
  std::tie(FModified, FChangedSinceEnter) = FModifiedFlags.back();
  FModifiedFlags.pop_back();
}

// Tells the value as if editing ended now: text typed and not yet validated is converted on the
// fly, without being stored. Otherwise the stored value stands.
Variant TcxCustomEdit::CurrentEditValue() {
  if (Focused() && !FValidated && IsChangedSinceEnter()) return EditValueFromDisplay();
  return FEditValue;
}

// Also True when the form is not the active window but would give the focus to this editor or its
// inner edit on returning.
bool TcxCustomEdit::IsActiveOnForm() {
  if (Focused()) return true;
  TCustomForm* form = ::GetParentForm(this);
  if (!form) return false;
  TWinControl* active = form->ActiveControl();
  return active && (active == this || (FInnerEdit && active == FInnerEdit->InnerWinControl()));
}

bool TcxCustomEdit::UsesFocusedDisplayText() {
  return Focused() || !ActiveProperties()->UsesUnfocusedDisplayText();
}

bool TcxCustomEdit::InnerEditUnavailable() {
  // Until the kind's CreateInnerEdit has run, no one knows whether an inner edit comes.
  return IsBeingDestroyed() || !FInnerEditMade;
}

void TcxCustomEdit::MarkChangedAndClick() {
  // Sets the one mark directly and not through MarkChangedSinceEnter, so FModified and FValidated
  // keep their state.
  FChangedSinceEnter = true;
  if (FClickLockCount == 0) Click();
}

void TcxCustomEdit::ReportPopupClosed(TcxEditClosePopupReason AReason) {
  if (Properties()->OnPopupClosed.Assigned()) Properties()->OnPopupClosed(this, AReason);
  if (FRepositoryItem && FRepositoryItem->Properties()->OnPopupClosed.Assigned())
    FRepositoryItem->Properties()->OnPopupClosed(this, AReason);
}

bool TcxCustomEdit::HasOnValidateHandler() {
  return Properties()->OnValidate.Assigned() || ActiveProperties()->OnValidate.Assigned();
}

// ---- read-only rules, editing, validation and posting ----

bool TcxCustomEdit::CanModifyValue() {
  TcxCustomEditProperties* p = ActiveProperties();
  // In place, ReadOnly set to False explicitly wins over the provider. Otherwise a True from
  // either side forbids changes, and then the provider has to allow both modifying and editing.
  // Without a provider the value may be changed.
  if (FIsInplace) {
    if (p->AssignedValues()->ReadOnly() && !p->ReadOnly()) return true;
    if (p->ReadOnly()) return false;
    IcxEditDefaultValuesProvider* provider = p->DefaultValuesProvider();
    return !provider || (provider->ModifiableDefault() && provider->AllowsEditMode());
  }
  // A standalone editor with an explicit setting obeys it alone; only an unset one asks the
  // provider.
  if (p->AssignedValues()->ReadOnly()) return !p->ReadOnly();
  IcxEditDefaultValuesProvider* provider = p->DefaultValuesProvider();
  return !provider || (provider->ModifiableDefault() && provider->AllowsEditMode());
}

bool TcxCustomEdit::IsValueReadOnly() { return ActiveProperties()->ReadOnly() || !FDataBinding->DataAvailable(); }

// The gate that each typed change passes. An edit already under way is let through at once.
// Otherwise the read-only rules are asked, then OnEditing, which can refuse, and finally the
// binding, which may have to switch its data source to editing.
bool TcxCustomEdit::StartEditing() {
  if (!AllowsTextEditing()) return false;
  if (FDataBinding->IsEditing()) return true;
  if (!CanModifyValue()) return false;
  FEditModeSetting = true;
  bool canEdit = true;
  try {
    // A handler or the binding that raises must not leave the value locked against every later change.
    const auto withValueLocked = [this](const std::function<void()>& AAction) {
      LockEditValueChanging(true);
      Finally(AAction, [this] { LockEditValueChanging(false); });
    };
    if (FIsInplace) {
      withValueLocked([&] {
        if (OnEditing.Assigned()) OnEditing(this, canEdit);
      });
    } else {
      // Noted before the handler runs. A binding that was modified already needs only a notice,
      // not another request to enter edit mode.
      const bool wasModified = FDataBinding->Modified();
      if (OnEditing.Assigned()) OnEditing(this, canEdit);
      if (wasModified && canEdit) {
        FDataBinding->NotifyModified();
      } else if (canEdit) {
        withValueLocked([&] { canEdit = FDataBinding->EnterEditMode(); });
      }
    }
  } catch (...) {
    FEditModeSetting = false;
    throw;
  }
  FEditModeSetting = false;
  return canEdit;
}

bool TcxCustomEdit::ValidateEdit(bool ARaiseOnError) {
  // Without typed changes, or when this text has passed already, there is nothing to check. That
  // is what keeps OnValidate from firing again on each further call for the same text.
  if (!FChangedSinceEnter || FValidated) return true;
  FValidating = true;
  const String shown = GetDisplayText();
  Variant display(shown);
  String errorText;
  bool error = false;
  bool result = true;
  // Shows the text as the handlers left it, and only if it differs from what was shown, so that
  // the caret and selection stay put in the usual case.
  auto update = [&] {
    if (VarToStr(display) != shown) {
      PassValueToInnerEdit(display);
      if (Visible()) {
        SelectAllContent();
        // Text the editor paints itself shows the corrected text selected only once repainted.
        if (!InnerEditShowsText()) RefreshDisplayedText();
      }
    }
  };
  try {
    TcxCustomEditProperties* active = ActiveProperties();
    if (active->CanValidate()) {
      // The properties in use check the text (bounds, formats); the events of both sets fire.
      TcxCustomEditProperties* item = FRepositoryItem ? FRepositoryItem->Properties() : nullptr;
      active->ValidateDisplayValue(this, item == Properties() ? nullptr : item, shown, display, errorText, error);
    }
    result = !error;
    if (error) {
      // When asked to raise, the corrected text is shown before the exception travels on. Without
      // that the user would read the message next to the old text. When not asked, the method just
      // answers False.
      if (ARaiseOnError) {
        try {
          HandleValidationError(errorText, true);
        } catch (...) {
          update();
          throw;
        }
      }
      update();
    } else {
      // A valid value is stored without disturbing the modified marks, which posting still needs.
      // For a typed change StartEditing may refuse; then nothing is stored and the text does not
      // count as validated, although the result is True.
      if (!FKeyboardAction || StartEditing()) {
        ApplyDisplayValueLocked(display);
        if (!FIsInplace && !Focused()) FChangedSinceEnter = false;
        FValidated = true;
      }
    }
  } catch (...) {
    FValidating = false;
    throw;
  }
  FValidating = false;
  return result;
}

void TcxCustomEdit::HandleValidationError(const String& AMsg, bool AAbort) {
  // The focus cannot come back to correct the text: the value is let pass as it is.
  if (!CanFocus()) {
    FValidated = true;
    return;
  }
  if (Visible()) {
    // Brings the focus back with a flag raised, so that DoEnter and HandleFocusLeave treat the
    // move as part of the error. Otherwise entering would replace the faulty text by the stored
    // value.
    if (!Focused()) {
      FValidationErrorProcessing = true;
      try {
        if (FInnerEdit) FInnerEdit->InnerWinControl()->SetFocus();
        else SetFocus();
      } catch (...) {
        FValidationErrorProcessing = false;
        throw;
      }
      FValidationErrorProcessing = false;
    }
    SelectAllContent();
  }
  if (ActiveProperties()->BeepOnError()) MessageBeep(0);
  // With a message an exception that shows it is raised. Without one EAbort ends the operation
  // silently, and if AAbort is False the method returns to its caller.
  if (!AMsg.empty()) throw EcxEditValidationError(AMsg);
  if (AAbort) throw EAbort("");
}

void TcxCustomEdit::PostEditValue(bool AValidateFirst) {
  if (AValidateFirst) {
    // The keyboard flag is off while validating, so the value can be stored without asking
    // StartEditing again, and is then restored on each way out.
    const bool keyboard = FKeyboardAction;
    FKeyboardAction = false;
    bool valid;
    try {
      valid = ValidateEdit(true);
    } catch (...) {
      FKeyboardAction = keyboard;
      throw;
    }
    FKeyboardAction = keyboard;
    if (!valid) return;
  }
  BeginPostingValue();
  try {
    // In place, posting belongs to the host: the event is fired and the marks are cleared. A
    // standalone editor writes to its binding, and only if that is in edit mode.
    if (FIsInplace) {
      if (OnPostValue.Assigned()) OnPostValue(this);
      MarkModified(false);
    } else if (FDataBinding->IsEditing()) {
      FDataBinding->WriteStoredValue(FEditValue);
    }
  } catch (...) {
    EndPostingValue();
    if (FIsInplace) return;  // the container keeps the exception from its caller
    // The empty message and False mean that this call raises nothing itself. It only returns the
    // focus and selects the text, and then the original exception goes on.
    HandleValidationError(String(), false);
    throw;
  }
  EndPostingValue();
}

// Undoes what was typed since the editor was entered, if the kind allows it. Change events are
// collected meanwhile and fire once at the end, also when posting raises.
void TcxCustomEdit::RevertToPreviousValue() {
  if (!FChangedSinceEnter || !ActiveProperties()->CanRevertValue()) return;
  LockChangeEvents(true);
  // A post that raises must not leave the change events locked for good.
  Finally([this] {
    FChangedSinceEnter = false;
    // A value kept apart from the editor is the one to go back to.
    InternalAssignEditValue(HasDataStorage() ? FDataBinding->StoredValue() : FPreviousEditValue);
    MarkModified(true);
    SelectAllContent();
    if (ActiveProperties()->ImmediatePost() && IsChangedSinceEnter()) PostEditValue(false);
  }, [this] { LockChangeEvents(false, true); });
}

void TcxCustomEdit::DoEnter() {
  if (IsBeingDestroyed()) return;
  // When the focus comes back because of a validation error, nothing is loaded again, so the
  // faulty text stays for correction. On a normal entry the display is synchronized, the value to
  // revert to is remembered, and typing starts with a clean mark.
  if (!FValidationErrorProcessing) {
    PushModifiedFlags();
    TcxContainer::DoEnter();
    if (UsesDataBindingOnEnter()) FDataBinding->SynchronizeDisplay();
    if (ActiveProperties()->CanRevertValue()) FPreviousEditValue = FEditValue;
    if (UsesDataBindingOnEnter()) SynchronizeDisplayValue();
    PopModifiedFlags();
    FChangedSinceEnter = false;
  }
  RefreshAtCursor(false);
}

void TcxCustomEdit::DoExit() {
  // Leaving may be caused by a key. The validation on the way out must not count as typing, so the
  // flag is lowered here and put back afterwards.
  const bool keyboard = FKeyboardAction;
  FKeyboardAction = false;
  try {
    HandleFocusLeave(true);
  } catch (...) {
    FKeyboardAction = keyboard;
    throw;
  }
  FKeyboardAction = keyboard;
}

void TcxCustomEdit::HandleFocusLeave(bool ACallExit) {
  if (IsBeingDestroyed() || FValidationErrorProcessing) return;
  // Validating, posting and refreshing all touch the modified marks, so these are saved first.
  // Change events wait until the value is settled.
  PushModifiedFlags();
  LockChangeEvents(true);
  bool valid;
  try {
    valid = ValidateEdit(true);
  } catch (...) {
    LockChangeEvents(false, true);
    PopModifiedFlags();
    throw;  // the focus stays and OnExit is not fired
  }
  if (!valid) {
    LockChangeEvents(false, true);
    PopModifiedFlags();
    return;
  }
  // Only a standalone editor posts by itself; in place the host does. This has to come after
  // validation and before the display is synchronized, or the display would go back to the old
  // stored value.
  if (!FIsInplace && FChangedSinceEnter) PostEditValue(false);
  LockChangeEvents(false, true);
  if (UsesDataBindingOnEnter()) FDataBinding->SynchronizeDisplay();
  RefreshDisplayedText();
  RefreshAtCursor(false);
  PopModifiedFlags();
  try {
    // The marks are back in place here, so an OnExit handler can still see that something was
    // changed. They are cleared after it, also when it raises.
    if (ACallExit) TcxContainer::DoExit();
  } catch (...) {
    FChangedSinceEnter = false;
    FHoldsTypedText = false;
    throw;
  }
  FChangedSinceEnter = false;
  FHoldsTypedText = false;
}

// ---- buttons, keys and mouse ----

void TcxCustomEdit::DoButtonClick(Integer AButtonIndex) {
  if (Properties()->OnButtonClick.Assigned()) Properties()->OnButtonClick(this, AButtonIndex);
  if (FRepositoryItem && FRepositoryItem->Properties()->OnButtonClick.Assigned())
    FRepositoryItem->Properties()->OnButtonClick(this, AButtonIndex);
}

// The right and bottom edges are excluded, so neighbours never both match: with buttons from 80 to
// 97 and 97 to 114, x = 97 belongs to the second. The result counts visible buttons, and -1 means
// none.
Integer TcxCustomEdit::ButtonIndexAt(const TPoint& P) const {
  for (Integer i = 0; i < ViewInfo()->ButtonCount(); ++i) {
    const TRect& b = ViewInfo()->Button(i)->Bounds;
    if (P.x >= b.left && P.x < b.right && P.y >= b.top && P.y < b.bottom) return i;
  }
  return -1;
}

// Looks through the laid-out buttons, so a default button that is hidden is not found and its
// click key does nothing.
Integer TcxCustomEdit::DefaultButtonIndex() const {
  for (Integer i = 0; i < ViewInfo()->ButtonCount(); ++i)
    if (ViewInfo()->Button(i)->Data.Default) return i;
  return -1;
}

void TcxCustomEdit::ClickDefaultButton() {
  const Integer index = DefaultButtonIndex();
  if (index >= 0) DoButtonClick(index);
}

bool TcxCustomEdit::IsClickKey(Word Key, TShiftState Shift) {
  return DefaultButtonIndex() >= 0 && ShortCut(Key, Shift) == ActiveProperties()->ClickKey();
}

// A clear key of 0 means none is set, and without that test a shortcut of 0 would match it.
bool TcxCustomEdit::IsClearOrClickKey(Word Key, TShiftState Shift) {
  const TShortCut shortcut = ShortCut(Key, Shift);
  TcxCustomEditProperties* p = ActiveProperties();
  return (p->ClearKey() != 0 && shortcut == p->ClearKey()) || (DefaultButtonIndex() >= 0 && shortcut == p->ClickKey());
}

bool TcxCustomEdit::AcceptsMouseWheel(TShiftState Shift) {
  return !FIsInplace || ActiveProperties()->UseMouseWheel() || Shift.Contains(ssCtrl);
}

// Either answer of the provider is enough: that it takes this character or that it takes any.
// Without a provider all characters are welcome.
bool TcxCustomEdit::CanInsertChar(char Ch) {
  IcxEditDefaultValuesProvider* provider = ActiveProperties()->DefaultValuesProvider();
  return !provider || provider->AcceptsChar(Ch) || provider->AcceptsAnyChar();
}

// Keys that change nothing pass at once; an editing key has to get through StartEditing first,
// unless editing is already under way.
bool TcxCustomEdit::AcceptsKeyDown(Word& Key, TShiftState Shift) {
  return FDataBinding->IsEditing() || !IsEditingKey(Key, Shift) || StartEditing();
}

// Characters below 32 are control characters and skip the test of the provider. A refused
// character beeps and is set to 0, which stops all further handling; one refused because editing
// cannot start disappears without a sound.
bool TcxCustomEdit::AcceptsKeyPress(char& Key) {
  if (static_cast<unsigned char>(Key) >= 32 && !CanInsertChar(Key)) {
    Key = 0;
    MessageBeep(0);
  } else if (!FDataBinding->IsEditing() && IsEditingChar(Key) && !StartEditing()) {
    Key = 0;
  }
  return Key != 0;
}

void TcxCustomEdit::FireKeyFollowUp(Word& Key, TShiftState Shift) {
  if (OnKeyFollowUp.Assigned()) OnKeyFollowUp(this, Key, Shift);
}

void TcxCustomEdit::KeyDown(Word& Key, TShiftState Shift) { HandleKeyDown(Key, Shift); }

// A key set to 0 counts as used up, so each step tests it before going on. The click key skips the
// container's handling and goes straight to DoEditKeyDown.
void TcxCustomEdit::HandleKeyDown(Word& Key, TShiftState Shift) {
  FValueResetting = false;
  if (!IsClickKey(Key, Shift)) TcxContainer::KeyDown(Key, Shift);
  if (Key != 0) DoEditKeyDown(Key, Shift);
  if (Key != 0 && NeedsKeyFollowUp(Key, Shift)) FireKeyFollowUp(Key, Shift);
}

void TcxCustomEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomEditProperties* p = ActiveProperties();
  const TShortCut shortcut = ShortCut(Key, Shift);
  if (p->ClearKey() != 0 && shortcut == p->ClearKey()) {
    LockChangeEvents(true);
    // Clearing by key is a user's change, so it has to pass StartEditing and is marked as changed.
    // Storing it takes the validated mark away, which is why the mark is set after the assignment:
    // an empty value chosen this way needs no check.
    FKeyboardAction = true;
    try {
      InternalAssignEditValue(EmptyEditValue());
      FValidated = true;
    } catch (...) {
      FKeyboardAction = false;
      LockChangeEvents(false, true);
      throw;
    }
    FKeyboardAction = false;
    LockChangeEvents(false, true);
    Key = 0;
    return;
  }
  if (DefaultButtonIndex() >= 0 && shortcut == p->ClickKey()) {
    // The character of the key is queued for the window that has the focus: take it from there.
    MSG m;
    HWND focused = GetFocus();
    PeekMessage(&m, focused ? focused : Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
    ClickDefaultButton();
    Key = 0;
    return;
  }
  // The host still hears of a refused key through the follow-up event, so that it can move on, for
  // example, before the key is dropped.
  if (!AcceptsKeyDown(Key, Shift)) {
    FireKeyFollowUp(Key, Shift);
    Key = 0;
    return;
  }
  switch (Key) {
    case VK_TAB:
      // Tab is handled here only without Alt and Ctrl and when the kind does not keep it. The host
      // gets the first chance and can use the key up. If it does not, the focus moves on,
      // backwards with Shift. If it found nowhere to go and sits on the outer window, it returns
      // to the inner edit.
      if (Focused() && !Shift.Contains(ssAlt) && !Shift.Contains(ssCtrl) && !p->KeepsTabKey()) {
        BeforeTabExit(Shift);
        FireKeyFollowUp(Key, Shift);
        if (Key != 0) {
          Key = 0;
          if (TCustomForm* form = ::GetParentForm(this)) form->SelectNext(form->ActiveControl(), !Shift.Contains(ssShift), true);
          if (HandleAllocated() && GetFocus() == Handle() && FInnerEdit) FInnerEdit->FocusKeepingSelection();
        }
      }
      return;
    case VK_RETURN:
      // Enter takes the text as leaving would, but the focus stays. Change events wait until
      // posting is over, so a handler sees the final value.
      if (p->ValidateOnEnter()) {
        Key = 0;
        LockChangeEvents(true);
        try {
          if (ValidateEdit(true) && IsChangedSinceEnter()) PostEditValue(false);
        } catch (...) {
          LockChangeEvents(false, true);
          throw;
        }
        LockChangeEvents(false, true);
      }
      return;
    case VK_ESCAPE:
      // Escape is taken only when there is something to undo and a way to do it. Otherwise the key
      // is left alone, so that a form can close on it.
      if (FChangedSinceEnter && (FDataBinding->DefaultValuesProvider()->HoldsDataStorage() || p->CanRevertValue())) {
        LockChangeEvents(true);
        Finally([this] {
          FDataBinding->Reset();
          MarkModified(true);
        }, [this] { LockChangeEvents(false, true); });
        // The same key press will also arrive as character 27. This flag lets HandleKeyPress
        // swallow it, so one Escape does not also act on the form.
        FValueResetting = true;
        Key = 0;
      }
      return;
    default:
      break;
  }
  // The range runs from Page Up to Down and takes in End, Home and the arrows. An editor that has
  // no use for them offers them to the host and drops them.
  if (!UsesCursorKeys() && Key >= VK_PRIOR && Key <= VK_DOWN) {
    FireKeyFollowUp(Key, Shift);
    Key = 0;
  }
}

void TcxCustomEdit::KeyPress(char& Key) { HandleKeyPress(Key); }

void TcxCustomEdit::HandleKeyPress(char& Key) {
  // Swallows the character that belongs to the Escape already used in DoEditKeyDown. The flag is
  // dropped at once, so the next Escape works normally.
  if (Key == 27 && FValueResetting) {
    FValueResetting = false;
    Key = 0;
    return;
  }
  TcxContainer::KeyPress(Key);
  if (Key != 0) DoEditKeyPress(Key);
}

void TcxCustomEdit::KeyUp(Word& Key, TShiftState Shift) { HandleKeyUp(Key, Shift); }

void TcxCustomEdit::HandleKeyUp(Word& Key, TShiftState Shift) {
  TcxContainer::KeyUp(Key, Shift);
  if (Key != 0) DoEditKeyUp(Key, Shift);
}

void TcxCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // ActivateByMouse starts the timer. The first click went to the host and created this editor,
  // the second arrives here as a single one; if it comes in time, the two make a double click,
  // except over a button.
  if (Button == mbLeft && FDblClickTimer && FDblClickTimer->Enabled()) {
    FDblClickTimer->SetEnabled(false);
    if (ButtonIndexAt(TPoint{X, Y}) < 0) DblClick();
  }
  TcxContainer::MouseDown(Button, Shift, X, Y);
  // Remembers which button was pressed while the editor has the capture. CalculateButtonStates
  // uses it to press the same button again when the pointer comes back to it.
  if (Button == mbLeft && HandleAllocated() && GetCapture() == Handle()) {
    const Integer index = ButtonIndexAt(TPoint{X, Y});
    if (index >= 0 && ViewInfo()->Button(index)->Data.State == ebsPressed) FCaptureButtonIndex = index;
  }
}

void TcxCustomEdit::Click() {
  if (IsBeingDestroyed() || FClickLockCount > 0 || (ComponentState().Contains(csLoading) && !AllowsClickWhileLoading()))
    return;
  TcxContainer::Click();
}

void TcxCustomEdit::DblClick() {
  if (!HandleAllocated()) return TcxContainer::DblClick();
  const TPoint p = ScreenToClient(CursorScreenPos());
  // Windows reports the second of two quick clicks as a double click, so a button would miss each
  // second press. It is passed on as an ordinary press with the left button included.
  if (ButtonIndexAt(p) < 0) return TcxContainer::DblClick();
  // A double click over a button is a second press of it.
  TShiftState shift = CurrentShiftState();
  shift.Include(ssLeft);
  MouseDown(mbLeft, shift, p.x, p.y);
  Click();
}

// ---- focus changes ----

void TcxCustomEdit::DoFocusChanged() {
  TcxContainer::DoFocusChanged();
  HandleFocusChanged();
}

void TcxCustomEdit::HandleFocusChanged() {
  if (IsBeingDestroyed() || FValidationErrorProcessing || !FInitialized) return;
  // Losing the focus to another program counts as losing it here too. Since several messages can
  // report one change, the stored state filters out the repeats.
  const bool focused = Focused() && (!Application || Application->Active());
  if (focused == FFocused) return;
  FFocused = focused;
  RefreshAtCursor(false);
  EditFocusChanged();
}

void TcxCustomEdit::EditFocusChanged() {
  RefreshDisplayedText();
  if (ShouldValidateOnFocusChange()) ValidateEdit(false);
}

// Two cases in which the usual leaving does not check the text. First, a modal form that has been
// hidden with a result other than cancel, whose input must still be checked.
bool TcxCustomEdit::ShouldValidateOnFocusChange() {
  TCustomForm* form = ::GetParentForm(this);
  if (form && !form->Visible() && form->Modal() && form->ModalResult() != 0 && form->ModalResult() != mrCancel)
    return true;
  // Second, an editor that is the only control on its form while the focus went to another part of
  // the same top-level window. The helper climbs from child window to parent to find that window
  // for both sides.
  if (FFocused || !HandleAllocated() || !form || Parent() != form || form->ControlCount() != 1) return false;
  auto topOf = [](HWND w) {
    while (w && (GetWindowLong(w, GWL_STYLE) & WS_CHILD)) w = GetParent(w);
    return w;
  };
  HWND focus = GetFocus();
  return focus && topOf(Handle()) == topOf(focus);
}

namespace {
// Raises the keyboard-action flag for a clipboard operation and gives it back its value however the
// operation ends, so that a handler raising an exception leaves no later change marked as typed.
struct TKeyboardActionScope {
  explicit TKeyboardActionScope(bool& AFlag) : Flag(AFlag), Saved(AFlag) { Flag = true; }
  ~TKeyboardActionScope() { Flag = Saved; }
  bool& Flag;
  const bool Saved;
};
}  // namespace

void TcxCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_COPY:
      // Copying changes nothing and so needs neither the keyboard flag nor a check for read-only,
      // unlike cutting and pasting.
      CopyToClipboard();
      return;
    case WM_CUT: {
      const TKeyboardActionScope scope(FKeyboardAction);
      // A read-only editor copies instead of cutting.
      if (ActiveProperties()->ReadOnly() || !FDataBinding->DataAvailable())
        CopyToClipboard();
      else
        CutToClipboard();
      return;
    }
    case WM_PASTE:
      if (!ActiveProperties()->ReadOnly() && FDataBinding->DataAvailable()) {
        const TKeyboardActionScope scope(FKeyboardAction);
        PasteFromClipboard();
      }
      return;
    case CM_HINTSHOW:
      HandleHintShow(Message);
      return;
    case CM_DIALOGCHAR:
      HandleDialogChar(Message);
      return;
    case CM_FOCUSCHANGED:
      TcxContainer::Dispatch(Message);
      HandleFocusChanged();
      return;
    case CM_SHOWINGCHANGED:
      TcxContainer::Dispatch(Message);
      // The inner control cannot be placed properly while the editor is hidden, so it is done when
      // the editor appears.
      if (Showing()) PlaceInnerControl();
      return;
    default:
      TcxContainer::Dispatch(Message);
  }
}

void TcxCustomEdit::DefaultHandler(TMessage& Message) {
  // A hosted editor's menu request goes no further than its own handlers: the host shows its menu.
  if (Message.Msg == WM_CONTEXTMENU && FIsInplace) return;
  TcxContainer::DefaultHandler(Message);
}

void TcxCustomEdit::HandleHintShow(TMessage& Message) {
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  // The area is -2 where the editor has no hint, 0 or more over a button, and any other value
  // leaves the hint already in the message. A button without a hint borrows the editor's, and
  // GetShortHint takes the part before the bar: "Open|Opens a file" shows Open.
  const Integer area = ViewInfo()->HintAreaAt(info->CursorPos);
  if (area == -2) {
    Message.Result = -1;  // no hint outside the editor's areas
    return;
  }
  if (area >= 0) {
    String hint = ViewInfo()->ButtonHintOf(area);
    if (hint.empty() && ShowHint()) hint = Hint();
    info->HintStr = GetShortHint(hint);
  }
  info->CursorRect = ViewInfo()->HintAreaRect(area);
  Message.Result = 0;
}

// The index passed on counts visible buttons, as the rest of the button code does. A hidden button
// is not counted and a disabled one is, though it cannot be clicked: with a hidden, a disabled and
// a matching button, the third is clicked as 1.
void TcxCustomEdit::HandleDialogChar(TMessage& Message) {
  TcxEditButtons* buttons = ActiveProperties()->Buttons();
  Integer visible = 0;
  for (Integer i = 0; i < buttons->Count(); ++i) {
    TcxEditButton* b = buttons->Items(i);
    if (!b->Visible()) continue;
    if (b->Enabled() && IsAccel(static_cast<Word>(Message.WParam), b->Caption())) {
      DoButtonClick(visible);
      Message.Result = 1;
      return;
    }
    ++visible;
  }
  TcxContainer::Dispatch(Message);
}

void TcxCustomEdit::GetTabOrderList(std::vector<TWinControl*>& List) {
  TcxContainer::GetTabOrderList(List);
  // In place, the editor stands for its parent in the tab order, so the parent is taken out and
  // the focus does not stop twice at the same spot.
  if (FIsInplace && Visible()) std::erase(List, Parent());
}

void TcxCustomEdit::SetName(const String& NewName) {
  TcxContainer::SetName(NewName);
  // The name is also set early, before the binding exists, which is why the pointer is tested.
  if (FDataBinding) FDataBinding->UpdateBindingState();
}

// ---- in place ----

bool TcxCustomEdit::Activate(TcxCustomEditData*& AEditData) {
  EnsureEditInitialized();
  // The first activation creates the data and returns it through the reference. The host keeps it
  // between activations and passes it in again, so what the editor remembers there survives
  // although the editor is reused elsewhere.
  if (!AEditData) {
    AEditData = CreateEditData();
    // The constructor's Clear reached only the base: the data's own kind clears it now that it is whole.
    if (AEditData) AEditData->Clear();
  }
  FEditData = AEditData;
  // Fresh or cleared data gets its starting contents once; data that was filled before is left as
  // the last use ended.
  if (FEditData && FEditData->Cleared) {
    InitializeEditData();
    FEditData->Cleared = false;
  }
  SetVisible(true);
  if (HandleAllocated() && CanFocus()) {
    SetFocus();
    if (ActiveProperties()->AutoSelect()) SelectAllContent();
  }
  // Comes after focusing and selecting, which can touch the marks. The editor starts out
  // unmodified whatever happened on the way.
  SynchronizeDisplayValue();
  MarkModified(false);
  FInplaceActivated = true;
  return true;
}

// Replaces the inner edit's window procedure and remembers the old one. The flag keeps a second
// call from saving the hook as the old procedure, which would then call itself without end.
void TcxCustomEdit::HookInnerEditWindow() {
  if (!FInnerEdit || FInnerEditHooked) return;
  TWinControl* control = FInnerEdit->InnerWinControl();
  FSavedInnerEditWindowProc = control->WindowProc();
  control->SetWindowProc(TWndMethod(this, &TcxCustomEdit::HookedInnerEditWndProc));
  FInnerEditHooked = true;
}

void TcxCustomEdit::UnhookInnerEditWindow() {
  if (!FInnerEditHooked) return;
  FInnerEditHooked = false;
  if (FInnerEdit) FInnerEdit->InnerWinControl()->SetWindowProc(FSavedInnerEditWindowProc);
}

void TcxCustomEdit::HookedInnerEditWndProc(TMessage& Message) { FSavedInnerEditWindowProc(Message); }

bool TcxCustomEdit::ActivateByKey(char Key, TcxCustomEditData*& AEditData) {
  HookInnerEditWindow();
  try {
    Activate(AEditData);
    // The key that opened the editor went to the host, so it is sent on as a character; otherwise
    // the first letter typed would be lost. The hook is removed on both ways out.
    if (SendsActivationKey(Key) && HandleAllocated())
      SendMessage(Handle(), WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(Key)), 0);
  } catch (...) {
    UnhookInnerEditWindow();
    throw;
  }
  UnhookInnerEditWindow();
  return true;
}

bool TcxCustomEdit::ActivateByMouse(TShiftState Shift, Integer X, Integer Y, TcxCustomEditData*& AEditData) {
  Activate(AEditData);
  if (!HandleAllocated()) return true;
  // The host gives the point in its own coordinates, and the messages need it relative to the
  // editor: with the editor at 50, 20 a click at 60, 25 becomes 10, 5.
  const TPoint p{X - Left(), Y - Top()};
  const LPARAM at = MAKELPARAM(p.x, p.y);
  if (Shift.Contains(ssLeft)) {
    SendMessage(Handle(), WM_LBUTTONDOWN, ShiftStateToMKFlags(Shift) & 0xFFFF, at);
    // The high bit of GetKeyState tells whether the button is still down. If it is not, its
    // release went elsewhere, and the editor would hold the capture and a pressed button until the
    // next click.
    if (GetCapture() == Handle() && !(GetKeyState(VK_LBUTTON) & 0x8000)) {
      // The press was let go before the editor came: a button it pressed goes back up.
      ReleaseCapture();
      RefreshAtCursor(false);
    }
  } else {
    SendMessage(Handle(), WM_LBUTTONUP, 0, at);
  }
  FDblClickTimer->SetInterval(GetDoubleClickTime());
  FDblClickTimer->SetEnabled(true);
  return true;
}

// The check raises on an error, so the host learns of it by the exception and the editor stays
// open. A True result means that the value is stored and shown and that the text will not be
// checked again.
bool TcxCustomEdit::Deactivate() {
  if (FDblClickTimer) FDblClickTimer->SetEnabled(false);
  FKeyboardAction = false;
  const bool valid = ValidateEdit(true);
  if (valid) {
    SynchronizeDisplayValue();
    FValidated = true;
  }
  return valid;
}

// ---- size and streaming ----

void TcxCustomEdit::SetAutoSize(bool Value) {
  // An in-place editor gets its size from the host and ignores this setting. Turning it on needs a
  // window at once, since measuring text depends on it; turning it off leaves the present size.
  if (Value == FAutoSize || FIsInplace) return;
  FAutoSize = Value;
  if (!Value) return;
  EnsureHandle();
  PlaceInnerControl();
  RefreshAtCursor(false);
}

TcxEditSizeParams TcxCustomEdit::AutoSizeParams() {
  TcxEditSizeParams params;
  params.Second = 1;
  params.Width = TControl::Width();
  return params;
}

// Changes only the sides that alignment leaves free. The width is set for alNone, alLeft and
// alRight. The height is left alone for alLeft, alRight, alClient and alCustom, so an editor
// aligned to the top still gets its own height while its width follows the parent.
void TcxCustomEdit::CalculateAutoSize(Integer& AWidth, Integer& AHeight) {
  if (!CanAutoHeight()) return;
  const TcxEditSizeParams params = AutoSizeParams();
  std::unique_ptr<TcxCustomEditViewData> data(CreateViewData());
  const TSize size = data->EditSize(SharedScreenCanvas(), FEditValue, params);
  const TAlign align = Align();
  if (CanAutoWidth() && (align == alNone || align == alLeft || align == alRight)) AWidth = size.cx;
  if (align != alLeft && align != alRight && align != alClient && align != alCustom) AHeight = size.cy;
}

void TcxCustomEdit::PlaceInnerControl() {
  if (!HandleAllocated() || IsBeingDestroyed()) return;
  const Integer oldWidth = TControl::Width();
  Integer width = oldWidth, height = TControl::Height();
  CalculateAutoSize(width, height);
  if (width != oldWidth || height != TControl::Height()) {
    // An editor that keeps its right edge moves left by what it gains in width: from left 30 and
    // width 80 to width 100 it moves to 10, so the right edge stays at 110.
    const Integer left = AutoSizeKeepsRightEdge() ? Left() + oldWidth - width : Left();
    SetBounds(left, Top(), width, height);
  }
  if (FInnerEdit) AdjustInnerEditPosition();
}

void TcxCustomEdit::AdjustInnerEditPosition() {
  if (!FInnerEdit) return;
  TcxContainer::PlaceInnerControl();
  FInnerEdit->InnerWinControl()->Realign();
}

bool TcxCustomEdit::CanResize(Integer& NewWidth, Integer& NewHeight) {
  const bool result = TcxContainer::CanResize(NewWidth, NewHeight);
  // Corrects a requested size before it is applied, so the editor does not first jump to the wrong
  // size. While loading, the sizes from the stream are taken as they are.
  if (result && !ComponentState().Contains(csLoading) && FInitialized) CalculateAutoSize(NewWidth, NewHeight);
  return result;
}

// The automatic height is known only once there is a window. Asking for the height therefore
// creates the window if it can, and may change the size before answering.
Integer TcxCustomEdit::Height() {
  EnsureHandle();
  return TControl::Height();
}

void TcxCustomEdit::EnsureHandle() {
  if (HandleAllocated() || FHandleAllocating || IsBeingDestroyed()) return;
  // A handle can be made only when the parent chain ends in a window.
  TWinControl* top = this;
  while (top->Parent()) top = top->Parent();
  if (top == this || !(dynamic_cast<TCustomForm*>(top) || top->ParentWindow())) return;
  // Creating the window can ask for the height again, which would come back here; the flag stops
  // that round. It is lowered on failure too, so a later attempt is possible.
  FHandleAllocating = true;
  try {
    HandleNeeded();
  } catch (...) {
    FHandleAllocating = false;
    throw;
  }
  FHandleAllocating = false;
  // The new window's own refresh is only posted; a caller reading the size needs it now.
  if (HandleAllocated()) RefreshAtCursor(false);
}

// The stored token decides the type of the value. Small integers, 64-bit integers, floating-point
// values and booleans have their own branches; whatever is left is read as text.
Variant ReadStreamedVariant(TReader& R) {
  switch (R.NextValue()) {
    case vaInt8: case vaInt16: case vaInt32: return Variant(R.ReadInteger());
    case vaInt64: return Variant(R.ReadInt64());
    case vaExtended: case vaSingle: case vaDouble: case vaCurrency: case vaDate:
      return Variant(static_cast<double>(R.ReadFloat()));
    case vaFalse: case vaTrue: return Variant(R.ReadBoolean());
    default: return Variant(R.ReadString());
  }
}

// The counterpart of ReadStreamedVariant: integers go out as integers, dates and currency as
// floating-point numbers, and what is not listed as text. A type added here needs a matching
// branch there.
void WriteStreamedVariant(TWriter& W, const Variant& V) {
  switch (V.VarType()) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
      return W.WriteInteger(V.RawInt());
    case varSingle: case varDouble: case varCurrency: case varDate:
      return W.WriteFloat(V.AsDouble());
    case varBoolean: return W.WriteBoolean(V.RawInt() != 0);
    default: return W.WriteString(VarToStr(V));
  }
}


// Writes the value under its own name and the size only when the editor does not set it
// automatically. With an ancestor, as in an inherited form, a size is written only if it differs.
// The plain size fields are compared, so that saving does not create a window just to decide.
void TcxCustomEdit::DefineProperties(TFiler& Filer) {
  TcxContainer::DefineProperties(Filer);
  Filer.DefineProperty(
      "EditValue", [this](TReader& R) { SetEditValue(ReadStreamedVariant(R)); },
      [this](TWriter& W) { WriteStreamedVariant(W, FEditValue); }, IsEditValueStored());
  auto* ancestor = dynamic_cast<TControl*>(Filer.Ancestor());
  Filer.DefineProperty(
      "Height", [this](TReader& R) { SetHeight(R.ReadInteger()); }, [this](TWriter& W) { W.WriteInteger(Height()); },
      !CanAutoHeight() && (!ancestor || ancestor->Height() != TControl::Height()));
  Filer.DefineProperty(
      "Width", [this](TReader& R) { SetWidth(R.ReadInteger()); },
      [this](TWriter& W) { W.WriteInteger(TControl::Width()); },
      !(CanAutoHeight() && CanAutoWidth()) && (!ancestor || ancestor->Width() != TControl::Width()));
}

// Makes the shared style controller and publishes it under both globals, the one for edits and the
// general one for containers. Styles created from then on find it as their fallback.
void InitializecxEdit() {
  if (Screen) Screen->SetCursors(crcxEditMouseWheel, LoadCursor(nullptr, "CXEDIT_MOUSEWHEEL"));
  auto* controller = new TcxEditStyleController(nullptr);
  TheDefaultEditStyleController() = controller;
  DefaultStyleController = controller;
  RegisterClasses({TcxEditRepository::StaticClass(), TcxEditStyleController::StaticClass()});
}

void FinalizecxEdit() {
  Registry().reset();
  // Both globals are cleared before the controller is deleted. Styles that let go of it during its
  // destruction then look for a default and find none, not the object that is just going away.
  DefaultStyleController = nullptr;
  TcxEditStyleController* controller = TheDefaultEditStyleController();
  TheDefaultEditStyleController() = nullptr;
  delete controller;
}

TClass TcxCustomEditProperties::EditClass() { return TcxCustomEdit::StaticClass(); }
