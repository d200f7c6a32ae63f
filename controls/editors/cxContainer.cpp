/*
 * Resolves the look of container editors and keeps a control, its inner control and its scroll
 * bars in step with that look. A style value is looked up in the style itself, then in the
 * same-state style of the linked controller, then in a computed default. A change travels from a
 * style through its change handler to the controller's listeners or to the container. The
 * container then recalculates its view info, places and colours the inner control, shapes the
 * window and repaints. Styles and view info must exist before any of this runs, so they are made
 * after construction or at window creation, whichever comes first. Counters and flags for locks,
 * internal settings and running refreshes keep these steps from re-entering one another.
 */
#include "cxContainer.h"
#include "StdCtl.h"

#include "Forms.h"
#include "Streaming.h"
#include "cxLookAndFeelPainters.h"
#include "dxOffice11.h"

#include <algorithm>
#include <typeinfo>
#include <cstdint>

// Controller used by styles that were given none. It may be null, and it is passed over while it
// is being freed; see FallbackStyleController.
TcxStyleController* DefaultStyleController = nullptr;

namespace {

// The position in this table is the style value's index, as StyleValueName reads it. The order
// must match the csv constants and the count must match the bound of 10 used there.
const char* const StyleValueNames[] = {"BorderColor", "BorderStyle", "Color",     "Edges",     "Font",
                                       "HotTrack",    "Shadow",      "TextColor", "TextStyle", "TransparentBorder"};

// The default border style of a state style: rows by state, columns by the normal style's border.
const TcxContainerBorderStyle StateBorderStyles[4][7] = {
    {cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11},
    {cbsFlat, cbsThick, cbsThick, cbs3D, cbs3D, cbsUltraFlat, cbsOffice11},
    {cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsUltraFlat, cbsOffice11},
    {cbsFlat, cbsThick, cbsThick, cbs3D, cbs3D, cbsUltraFlat, cbsOffice11},
};

// Works byte by byte. The cast to unsigned char is needed because toupper is undefined for
// negative values, which a signed char yields for bytes from 0x80 up.
String UpperText(const String& S) {
  String R = S;
  for (char& C : R) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return R;
}

}  // namespace

// =============================================================================================
// Style

// Getters that look values up are not const: the registry reads them through these.
#define VC_GET(Name) [](const T& S) { return const_cast<T&>(S).Name(); }
// Gives the registry a predicate that decides at write time whether the one value belongs in the
// stream.
#define VC_STORED(V) [](const T& S) { return const_cast<T&>(S).StoredValue(V); }

VC_IMPLEMENT_CLASS(TcxContainerStyle) {
  using T = TcxContainerStyle;
  c.Implements<IcxSkinSupport>();
  c.Property("AssignedValues", &T::AssignedValues, &T::SetAssignedValues).Default(0);
  c.Property("BorderColor", VC_GET(BorderColor), &T::SetBorderColor).TypeName("TColor").Stored(VC_STORED(csvBorderColor));
  c.Property("BorderStyle", VC_GET(BorderStyle), &T::SetBorderStyle).Stored(VC_STORED(csvBorderStyle));
  c.Property("Color", VC_GET(Color), &T::SetColor).TypeName("TColor").Stored(VC_STORED(csvColor));
  c.Property("Edges", VC_GET(Edges), &T::SetEdges).Stored(VC_STORED(csvEdges));
  c.Property("Font", VC_GET(Font), &T::SetFont).Stored(VC_STORED(csvFont));
  c.Property("HotTrack", VC_GET(HotTrack), &T::SetHotTrack).Stored(VC_STORED(csvHotTrack));
  // A state style answers with its parent's look and feel, so writing it there too would store the
  // same object several times.
  c.Property("LookAndFeel", VC_GET(LookAndFeel), &T::SetLookAndFeel).Stored([](const T& S) { return S.IsMainStyle(); });
  c.Property("Shadow", VC_GET(Shadow), &T::SetShadow).Stored(VC_STORED(csvShadow));
  // StyleController() answers null for the fallback, so a link to the default controller is not
  // written as if the program had chosen it.
  c.Property("StyleController", VC_GET(StyleController), &T::SetStyleController)
      .Stored([](const T& S) { return S.IsMainStyle() && const_cast<T&>(S).StyleController() != nullptr; });
  c.Property("TextColor", VC_GET(TextColor), &T::SetTextColor).TypeName("TColor").Stored(VC_STORED(csvTextColor));
  c.Property("TextStyle", VC_GET(TextStyle), &T::SetTextStyle).Stored(VC_STORED(csvTextStyle));
  c.Property("TransparentBorder", VC_GET(TransparentBorder), &T::SetTransparentBorder)
      .Stored(VC_STORED(csvTransparentBorder));
}

// The returned factory hands over a raw pointer. TcxContainerStyles, which calls it, deletes the
// styles in its destructor.
TcxContainerStyleFactory ContainerStyleClass() {
  return [](TPersistent* O, bool D, TcxContainerStyle* P, Byte S) { return new TcxContainerStyle(O, D, P, S); };
}

// A style without a parent style is the main one and owns the font and the look and feel. A state
// style owns neither and goes through its parent for both, so the parent must outlive it.
TcxContainerStyle::TcxContainerStyle(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle,
                                     Byte AState)
    : TcxInterfacedPersistent(AOwner),
      FDirectAccessMode(ADirectAccessMode),
      FOwner(AOwner),
      FParentStyle(AParentStyle),
      FState(AState) {
  // In direct access mode these four values count as assigned from the start, without a setter
  // having run.
  if (ADirectAccessMode) {
    FAssignedValues = StyleValueBit(csvColor) | StyleValueBit(csvFont) | StyleValueBit(csvTextColor) |
                      StyleValueBit(csvTextStyle);
  }
  if (IsMainStyle()) {
    // A direct access style gets no font of its own: FFont stays a borrowed pointer that SetFont
    // or Assign supplies.
    if (!ADirectAccessMode) {
      FOwnFont = std::make_unique<TFont>();
      FOwnFont->SetOnChange(TNotifyEvent(this, &TcxContainerStyle::HandleFontChange));
      FFont = FOwnFont.get();
    }
    FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
    FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent(this, &TcxContainerStyle::HandleLookAndFeelChange));
  }
  // Working copy that ActualFont fills with the resolved font, colour and style, so the source
  // font stays unchanged.
  FVisibleFont = std::make_unique<TFont>();
  // Links to the fallback controller. It has to come after the look and feel is made, because
  // attaching ties that look and feel to the controller's.
  if (IsMainStyle()) LinkController(nullptr);
}

TcxContainerStyle::~TcxContainerStyle() {
  // Set first, so that changes caused by the teardown below no longer reach the change handler;
  // FlushChanges checks it.
  FDestroying = true;
  // Detaching touches this style's look and feel, so it must happen before FLookAndFeel is
  // released.
  if (IsMainStyle() && FStyleController) FStyleController->DetachStyle(this);
  FStyleController = nullptr;
  if (FLookAndFeel) FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent());
  FLookAndFeel.reset();
  FVisibleFont.reset();
  if (FOwnFont) FOwnFont->SetOnChange(TNotifyEvent());
  FOwnFont.reset();
}

// Null when the owner is not a container, as with the styles of a style controller. Callers have
// to test the result.
TcxContainer* TcxContainerStyle::Container() const { return dynamic_cast<TcxContainer*>(FOwner); }

// Picks the controller's style for the same state, so a disabled style asks the controller's
// disabled style. A controller's own styles do not ask that controller again, which would make a
// lookup call itself.
TcxContainerStyle* TcxContainerStyle::ControllerStyle() {
  TcxStyleController* C = EffectiveStyleController();
  if (!C || C == FOwner) return nullptr;
  TcxContainerStyle* S = C->StyleOf(FState);
  return S == this ? nullptr : S;
}

// An assigned value of this style wins; otherwise the controller's style for the same state is
// asked, which may ask its own controller in turn. On false V is left unset, so callers must not
// read it. The recursion ends because LinkController refuses a controller chain that leads back to
// the style.
#define VC_LOOKUP(Name, Type, Index, Field)                     \
  bool TcxContainerStyle::Lookup##Name(Type& V) {               \
    if (Has(Index)) {                                           \
      V = Field;                                                \
      return true;                                              \
    }                                                           \
    TcxContainerStyle* S = ControllerStyle();                   \
    return S && S->Lookup##Name(V);                             \
  }
VC_LOOKUP(BorderColor, TColor, csvBorderColor, FBorderColor)
VC_LOOKUP(BorderStyle, TcxContainerBorderStyle, csvBorderStyle, FBorderStyle)
VC_LOOKUP(Color, TColor, csvColor, FColor)
VC_LOOKUP(Edges, TcxBorders, csvEdges, FEdges)
VC_LOOKUP(Font, TFont*, csvFont, FFont)
VC_LOOKUP(HotTrack, bool, csvHotTrack, FHotTrack)
VC_LOOKUP(Shadow, bool, csvShadow, FShadow)
VC_LOOKUP(TextColor, TColor, csvTextColor, FTextColor)
VC_LOOKUP(TextStyle, TFontStyles, csvTextStyle, FTextStyle)
VC_LOOKUP(TransparentBorder, bool, csvTransparentBorder, FTransparentBorder)
#undef VC_LOOKUP

TcxContainerStyleValues TcxContainerStyle::AssignedValues() const {
  // Ten bits, one for each entry of StyleValueNames: 1024 - 1 = 1023.
  if (FDirectAccessMode) return (1u << 10) - 1;
  return FAssignedValues;
}

// Changes only the bits. A value whose bit is cleared keeps its field, and setting the bit again
// brings the old value back into effect.
void TcxContainerStyle::SetAssignedValues(TcxContainerStyleValues Value) {
  if (FAssignedValues == Value) return;
  FAssignedValues = Value;
  // The font is a copy and not looked up on demand, so clearing its bit must fetch the
  // controller's or the container's font again.
  if (IsMainStyle()) RefreshFont();
  SignalChanged();
}

// The controller is not asked in direct access mode; the answer there is clDefault.
TColor TcxContainerStyle::BorderColor() {
  if (FDirectAccessMode) return clDefault;
  TColor V;
  if (LookupBorderColor(V)) return V;
  return StandardBorderColor();
}

TColor TcxContainerStyle::StandardBorderColor() {
  if (IsMainStyle()) return clWindowFrame;
  // The disabled state greys the border; the other states take what the normal style shows,
  // including a colour from its controller.
  return FState == csDisabledIndex ? clBtnShadow : FParentStyle->BorderColor();
}

// Direct access mode honours the style's own bit but skips the controller lookup.
TcxContainerBorderStyle TcxContainerStyle::BorderStyle() {
  TcxContainerBorderStyle V;
  if (FDirectAccessMode) return Has(csvBorderStyle) ? FBorderStyle : StandardBorderStyle();
  if (LookupBorderStyle(V)) return V;
  return StandardBorderStyle();
}

TcxContainerBorderStyle TcxContainerStyle::StandardBorderStyle() {
  if (IsMainStyle()) {
    // Without an assigned border the look and feel decides: flat, standard and Office 11 have
    // their own borders, and other kinds use the ultra flat one.
    switch (LookAndFeel()->Kind()) {
      case lfFlat: return cbsFlat;
      case lfStandard: return cbs3D;
      case lfOffice11: return cbsOffice11;
      default: return cbsUltraFlat;
    }
  }
  // With hot tracking off, states other than disabled use row 0 and so do not stand out. In column
  // 1, row 0 gives cbsSingle while row 1 gives cbsThick.
  const Byte Row = (FParentStyle->HotTrack() || FState == csDisabledIndex) ? FState : 0;
  return StateBorderStyles[Row][FParentStyle->BorderStyle()];
}

// For the main style the parent's colour comes before an assigned one while the container has
// ParentColor set. EffectiveColor asks in the opposite order.
TColor TcxContainerStyle::ColorGetter() {
  if (FDirectAccessMode) return FColor;
  if (IsMainStyle()) {
    TcxContainer* C = Container();
    if (C && C->ParentColor() && C->Parent()) return C->Parent()->Color();
  }
  TColor V;
  if (LookupColor(V)) return V;
  return StandardColor();
}

// The default depends on the kind of container. One that does not take its parent's colour starts
// as clWindow and turns clBtnFace when disabled. Others, and styles without a container, start as
// clBtnFace, and their state styles follow the parent style.
TColor TcxContainerStyle::StandardColor() {
  TcxContainer* C = MainStyle()->Container();
  const bool WindowColored = C && !C->DefaultParentColor();
  if (IsMainStyle()) return WindowColored ? clWindow : clBtnFace;
  if (FState == csDisabledIndex && WindowColored) return clBtnFace;
  return FParentStyle->Color();
}

// Colour the container itself should hold: an assigned or controller colour first, then the
// parent's, then the default. An in-place editor does not take the parent's colour here.
TColor TcxContainerStyle::EffectiveColor() {
  if (FDirectAccessMode) return FColor;
  TColor V;
  if (LookupColor(V)) return V;
  if (IsMainStyle()) {
    TcxContainer* C = Container();
    if (C && !C->IsInplaceEditor() && C->ParentColor() && C->Parent()) return C->Parent()->Color();
  }
  return StandardColor();
}

// State styles share the normal style's edges. SetEdges forwards to the parent for the same
// reason, so the border sides stay equal in all states.
TcxBorders TcxContainerStyle::Edges() {
  if (FDirectAccessMode) return TcxBorders();
  if (!IsMainStyle()) return FParentStyle->Edges();
  TcxBorders V;
  return LookupEdges(V) ? V : StandardEdges();
}

// One font serves all states. State differences in colour and style are added on a copy by
// ActualFont.
TFont* TcxContainerStyle::Font() { return IsMainStyle() ? FFont : FParentStyle->Font(); }

bool TcxContainerStyle::HotTrack() {
  if (!IsMainStyle()) return FParentStyle->HotTrack();
  if (FDirectAccessMode) return Has(csvHotTrack) ? FHotTrack : StandardHotTrack();
  bool V;
  return LookupHotTrack(V) ? V : StandardHotTrack();
}

TcxLookAndFeel* TcxContainerStyle::LookAndFeel() { return IsMainStyle() ? FLookAndFeel.get() : FParentStyle->LookAndFeel(); }

bool TcxContainerStyle::Shadow() {
  if (FDirectAccessMode) return false;
  if (!IsMainStyle()) return FParentStyle->Shadow();
  bool V;
  return LookupShadow(V) ? V : StandardShadow();
}

bool TcxContainerStyle::TransparentBorder() {
  if (FDirectAccessMode) return true;
  if (!IsMainStyle()) return FParentStyle->TransparentBorder();
  bool V;
  return LookupTransparentBorder(V) ? V : StandardTransparentBorder();
}

// Hides the fallback: a style linked to the default controller answers null. Streaming and Assign
// therefore treat it as unlinked, and the target of an Assign picks up the fallback by itself.
TcxStyleController* TcxContainerStyle::StyleController() {
  if (!IsMainStyle()) return FParentStyle->StyleController();
  return FStyleController == FallbackStyleController() ? nullptr : FStyleController;
}

TColor TcxContainerStyle::TextColor() {
  if (FDirectAccessMode) return FTextColor;
  TColor V;
  if (LookupTextColor(V)) return V;
  return StandardTextColor();
}

// Without an assigned text colour the main style uses its font's colour. FFont can be null in
// direct access mode until a font is set, hence the test.
TColor TcxContainerStyle::StandardTextColor() {
  if (IsMainStyle()) return FFont ? FFont->Color() : clWindowText;
  return FState == csDisabledIndex ? clBtnShadow : FParentStyle->TextColor();
}

TFontStyles TcxContainerStyle::TextStyle() {
  // In direct access mode the font's own style wins over FTextStyle as long as a font is present.
  if (FDirectAccessMode) return FFont ? FFont->Style() : FTextStyle;
  TFontStyles V;
  if (LookupTextStyle(V)) return V;
  return StandardTextStyle();
}

TFontStyles TcxContainerStyle::StandardTextStyle() {
  if (IsMainStyle()) return FFont ? FFont->Style() : TFontStyles();
  return FParentStyle->TextStyle();
}

// Setters: a value equal to an assigned one changes nothing.
void TcxContainerStyle::SetBorderColor(TColor Value) {
  // The bit is tested too: a field may already hold the same value without being assigned, and
  // then the bit still has to be set.
  if (Has(csvBorderColor) && FBorderColor == Value) return;
  FBorderColor = Value;
  Include(csvBorderColor);
  SignalChanged();
}

void TcxContainerStyle::SetBorderStyle(TcxContainerBorderStyle Value) {
  if (Has(csvBorderStyle) && FBorderStyle == Value) return;
  FBorderStyle = Value;
  Include(csvBorderStyle);
  SignalChanged();
}

void TcxContainerStyle::SetColor(TColor Value) {
  if (Has(csvColor) && FColor == Value) return;
  FColor = Value;
  Include(csvColor);
  SignalChanged();
}

void TcxContainerStyle::SetEdges(TcxBorders Value) {
  // The value is shared by all states, so setting it on a state style changes the normal style.
  if (!IsMainStyle()) return FParentStyle->SetEdges(Value);
  if (Has(csvEdges) && FEdges == Value) return;
  FEdges = Value;
  Include(csvEdges);
  SignalChanged();
}

void TcxContainerStyle::SetFont(TFont* Value) {
  if (!IsMainStyle()) return FParentStyle->SetFont(Value);
  // Only the pointer is kept and no change is signalled. The font given must outlive this style or
  // be replaced in time.
  if (FDirectAccessMode) {
    FFont = Value;
    return;
  }
  // The font's change handler adds the bit and signals.
  FOwnFont->Assign(Value);
  // If the handler did not add the bit during the assignment, it is added and signalled here, so
  // the font counts as assigned in either case.
  if (!Has(csvFont)) {
    Include(csvFont);
    SignalChanged();
  }
}

void TcxContainerStyle::SetHotTrack(bool Value) {
  if (!IsMainStyle()) return FParentStyle->SetHotTrack(Value);
  if (Has(csvHotTrack) && FHotTrack == Value) return;
  FHotTrack = Value;
  Include(csvHotTrack);
  SignalChanged();
}

void TcxContainerStyle::SetLookAndFeel(TcxLookAndFeel* Value) {
  if (!IsMainStyle()) return FParentStyle->SetLookAndFeel(Value);
  // No signal is sent here: the look and feel's own change event leads to HandleLookAndFeelChange,
  // which does it.
  FLookAndFeel->Assign(Value);
}

void TcxContainerStyle::SetShadow(bool Value) {
  if (!IsMainStyle()) return FParentStyle->SetShadow(Value);
  if (Has(csvShadow) && FShadow == Value) return;
  FShadow = Value;
  Include(csvShadow);
  SignalChanged();
}

void TcxContainerStyle::SetTextColor(TColor Value) {
  if (Has(csvTextColor) && TextColor() == Value) return;
  FTextColor = Value;
  Include(csvTextColor);
  SignalChanged();
}

void TcxContainerStyle::SetTextStyle(TFontStyles Value) {
  // Compared through the getter because in direct access mode the visible style comes from the
  // font and not from FTextStyle.
  if (Has(csvTextStyle) && TextStyle() == Value) return;
  FTextStyle = Value;
  Include(csvTextStyle);
  SignalChanged();
}

void TcxContainerStyle::SetTransparentBorder(bool Value) {
  if (!IsMainStyle()) return FParentStyle->SetTransparentBorder(Value);
  if (Has(csvTransparentBorder) && FTransparentBorder == Value) return;
  FTransparentBorder = Value;
  Include(csvTransparentBorder);
  SignalChanged();
}

// Marks the style as changed and tries to deliver at once. Under a lock the mark stays, so many
// changes end in one notification at the last unlock.
void TcxContainerStyle::SignalChanged() {
  FModified = true;
  FlushChanges();
}

// Closes one LockChanges. Locks nest, a surplus unlock does not push the counter below zero, and a
// pending change goes out when the counter reaches zero.
void TcxContainerStyle::UnlockChanges() {
  if (FChangeLockCount > 0) --FChangeLockCount;
  FlushChanges();
}

void TcxContainerStyle::FlushChanges() {
  if (!FModified || FChangeLockCount > 0) return;
  // Cleared before the handler runs, so a change made inside the handler is marked and delivered
  // as a new one.
  FModified = false;
  if (!FDestroying && !FDirectAccessMode && FOnChanged.Assigned()) FOnChanged(this);
}

// The lock counter tells the two sources of a font change apart. A direct edit such as
// Font()->SetSize(10) makes the font the style's own; a copy made by RefreshFont, ResetFont or
// Assign does not.
void TcxContainerStyle::HandleFontChange(TObject*) {
  if (FFontAssignLockCount == 0) Include(csvFont);
  SignalChanged();
}

void TcxContainerStyle::HandleLookAndFeelChange(TcxLookAndFeel*, TcxLookAndFeelValues) { SignalChanged(); }

// Most values are looked up when asked for, but the font is a copy and has to be fetched again.
void TcxContainerStyle::StyleControllerChanged(TcxStyleController*) {
  RefreshFont();
  SignalChanged();
}

// Called by the dying controller for each listener. It must end with the style removed from the
// controller's list, because the controller walks that list backwards.
void TcxContainerStyle::StyleControllerFreed(TcxStyleController* AController) {
  if (EffectiveStyleController() != AController) return;
  TcxContainerStyle* Main = MainStyle();
  // Detached first so the freed controller is not asked again (its look and feel stops being the
  // master too), then the fallback; without one the style stands alone. The values it took from
  // the freed controller change either way.
  AController->DetachStyle(Main);
  Main->FStyleController = nullptr;
  TcxStyleController* Fallback = Main->FallbackStyleController();
  // The fallback is refused when it is the controller being freed, when it owns this style, or
  // when linking would close a loop.
  if (Fallback && Fallback != AController && Main->FOwner != Fallback && Main->IsStyleControllerChainFree(Fallback)) {
    Main->FStyleController = Fallback;
    Fallback->AttachStyle(Main);
  }
  Main->StyleControllerChanged(Main->FStyleController);
}

// A default controller that is being freed counts as none, so no style links to it during its
// destruction.
TcxStyleController* TcxContainerStyle::FallbackStyleController() {
  return DefaultStyleController && !DefaultStyleController->IsFreeing() ? DefaultStyleController : nullptr;
}

// Follows the controllers from AController upwards and fails when this style's own controller
// turns up. If A is linked to B, giving B the controller A visits A and then B, finds B's normal
// style and returns false. Without this, a value lookup would circle between them forever.
bool TcxContainerStyle::IsStyleControllerChainFree(TcxStyleController* AController) {
  for (TcxStyleController* C = AController; C; C = C->NormalStyle()->FStyleController) {
    if (C->NormalStyle() == MainStyle()) return false;
    // A controller linked to itself would keep this loop running.
    if (C->NormalStyle()->FStyleController == C) break;
  }
  return true;
}

void TcxContainerStyle::SetStyleController(TcxStyleController* Value) { MainStyle()->LinkController(Value); }

// Called by TcxContainerStyles once all four styles exist. LinkController returns early when the
// result is the controller already linked, so running it twice does no harm.
void TcxContainerStyle::FinishConstruction() {
  // A controller the program gave stays; the fallback is asked again.
  if (!IsMainStyle() || (FStyleController && FStyleController != TcxContainerStyle::FallbackStyleController())) return;
  LinkController(nullptr);
}

// Null means the fallback. The call leaves the link as it is when the fallback controller owns
// this style, when the new link would form a loop, or when nothing changes; the caller gets no
// report of a refusal.
void TcxContainerStyle::LinkController(TcxStyleController* AController) {
  TcxStyleController* Fallback = FallbackStyleController();
  if (Fallback && FOwner == Fallback) return;
  if (!AController) AController = Fallback;
  if (AController && !IsStyleControllerChainFree(AController)) return;
  if (AController == FStyleController) return;
  // The old controller lets go before the new one attaches, because detaching also clears the look
  // and feel's master, which attaching then sets.
  if (FStyleController) FStyleController->DetachStyle(this);
  FStyleController = AController;
  if (FStyleController) FStyleController->AttachStyle(this);
  StyleControllerChanged(FStyleController);
}

// Valid indexes run from 0 to 9. Outside them AName is emptied, so no old text remains with the
// caller.
bool TcxContainerStyle::StyleValueName(TcxContainerStyleValue AIndex, String& AName) {
  if (AIndex < 0 || AIndex >= 10) {
    AName.clear();
    return false;
  }
  AName = StyleValueNames[AIndex];
  return true;
}

// Ignores the case of ASCII letters. AIndex is written only on success.
bool TcxContainerStyle::FindStyleValue(const String& AName, TcxContainerStyleValue& AIndex) {
  const String Wanted = UpperText(AName);
  for (Integer I = 0; I < StyleValueCount(); ++I) {
    String Name;
    if (StyleValueName(I, Name) && UpperText(Name) == Wanted) {
      AIndex = I;
      return true;
    }
  }
  return false;
}

// A name that is no style value is offered; a style value is held back when its bit is in
// StateOnlyValues(). LookAndFeel and StyleController belong to the normal style alone.
bool TcxContainerStyle::IsOfferedInStateStyle(const String& APropertyName) {
  if (APropertyName == "LookAndFeel" || APropertyName == "StyleController") return false;
  TcxContainerStyleValue V;
  if (!FindStyleValue(APropertyName, V)) return true;
  return (StateOnlyValues() & StyleValueBit(V)) == 0;
}

bool TcxContainerStyle::CanHaveBorder() { return IsMainStyle() ? true : FParentStyle->CanHaveBorder(); }

// Runs the lookup and drops the value, so it is also true when a controller supplies it.
// AssignedValues tells only about this style itself.
bool TcxContainerStyle::ValueAssigned(TcxContainerStyleValue AIndex) {
  switch (AIndex) {
    case csvBorderColor: { TColor V; return LookupBorderColor(V); }
    case csvBorderStyle: { TcxContainerBorderStyle V; return LookupBorderStyle(V); }
    case csvColor: { TColor V; return LookupColor(V); }
    case csvEdges: { TcxBorders V; return LookupEdges(V); }
    case csvFont: { TFont* V; return LookupFont(V); }
    case csvHotTrack: { bool V; return LookupHotTrack(V); }
    case csvShadow: { bool V; return LookupShadow(V); }
    case csvTextColor: { TColor V; return LookupTextColor(V); }
    case csvTextStyle: { TFontStyles V; return LookupTextStyle(V); }
    default: return false;
  }
}

// Decides whether a value goes into the stream. It must be assigned here and not merely found in a
// controller; for a style inside a container it must also be offered for that state and used by
// that kind of container.
bool TcxContainerStyle::IsStored(TcxContainerStyleValue V) {
  if (!Has(V)) return false;
  TcxContainer* C = MainStyle()->Container();
  if (!C) return true;
  String Name;
  StyleValueName(V, Name);
  if (!IsMainStyle() && !IsOfferedInStateStyle(Name)) return false;
  // A value the kind leaves unused is not its to write.
  return (C->HiddenStyleValues() & StyleValueBit(V)) == 0;
}

// Works under a lock, so the look and feel, colour and font changes reach the handler as one.
// FModified is set by hand because clearing the bits does not signal by itself.
void TcxContainerStyle::ClearAssignedValues() {
  LockChanges();
  FAssignedValues = 0;
  FModified = true;
  if (IsMainStyle()) {
    FLookAndFeel->ClearAssignedValues();
    if (TcxContainer* C = Container()) {
      C->SetParentColor(false);
      C->SetParentFont(true);
    } else if (!FDirectAccessMode) {
      ResetFont();
    }
    TcxContainer* C = Container();
    TcxStyleController* Ctl = EffectiveStyleController();
    // The parent's colour comes back only for a kind that uses it by default, and only if the
    // controller's normal style supplies no colour, since that one takes precedence.
    if (C && C->DefaultParentColor() && !(Ctl && Ctl->NormalStyle()->ValueAssigned(csvColor)))
      C->SetParentColor(true);
  }
  UnlockChanges();
}

// Refills the style's font when it has none of its own. The sources are, in order, the
// controller's font, a font given to the container, and the default font. With ParentFont set and
// no controller font, the present font stays.
void TcxContainerStyle::RefreshFont() {
  if (!IsMainStyle() || FDirectAccessMode || Has(csvFont) || !FOwnFont) return;
  TFont* Found = nullptr;
  TcxContainerStyle* S = ControllerStyle();
  // Keeps HandleFontChange from taking the copied font for an assigned one.
  ++FFontAssignLockCount;
  if (S && S->LookupFont(Found) && Found) {
    FOwnFont->Assign(Found);
  } else {
    TcxContainer* C = Container();
    // A font the control was given itself (by the program or its layout) stays what it shows.
    if (C && !C->ParentFont() && C->HoldsOwnFont())
      FOwnFont->Assign(C->Font());
    else if (!C || !C->ParentFont())
      ResetFont();
  }
  --FFontAssignLockCount;
}

// Copies the values of a newly made TFont, without marking the font as assigned.
void TcxContainerStyle::ResetFont() {
  if (!FOwnFont) return;
  ++FFontAssignLockCount;
  TFont Fresh;
  FOwnFont->Assign(&Fresh);
  --FFontAssignLockCount;
}

// Returns the style's own working font, which the next call overwrites. Callers should copy it, as
// ApplyStyleToInnerControl does, and must not free it.
TFont* TcxContainerStyle::ActualFont() {
  TFont* F = Font();
  if (F) FVisibleFont->Assign(F);
  // Set after the assignment, which would otherwise replace the resolved colour with the source
  // font's.
  FVisibleFont->SetColor(TextColor());
  FVisibleFont->SetStyle(TextStyle());
  return FVisibleFont.get();
}

// The reader consumes the stored boolean and ignores its value: the entry being there is what
// marks the font as assigned. The writer runs only when the font is to be stored.
void TcxContainerStyle::DefineProperties(TFiler& Filer) {
  TcxInterfacedPersistent::DefineProperties(Filer);
  if (!IsMainStyle()) return;
  // A stored font stays the container's own after loading, whatever a controller says.
  Filer.DefineProperty(
      "IsFontAssigned", [this](TReader& R) { R.ReadBoolean(); Include(csvFont); },
      [](TWriter& W) { W.WriteBoolean(true); }, IsStored(csvFont));
}

void TcxContainerStyle::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxContainerStyle*>(Source);
  if (!S) {
    TcxInterfacedPersistent::Assign(Source);
    return;
  }
  // The lock lets the steps below end in a single notification.
  LockChanges();
  // Controller and look and feel come first. Linking refreshes the font from the controller, and
  // the copy of the source's font further down has to win over that.
  if (IsMainStyle()) {
    SetStyleController(S->StyleController());
    if (S->LookAndFeel()) FLookAndFeel->Assign(S->LookAndFeel());
  }
  FBorderColor = S->FBorderColor;
  FBorderStyle = S->FBorderStyle;
  FEdges = S->FEdges;
  FHotTrack = S->FHotTrack;
  FShadow = S->FShadow;
  FTransparentBorder = S->FTransparentBorder;
  FColor = S->FColor;
  // A direct access target borrows the source's font pointer, so the source must live at least as
  // long as the target uses it.
  if (FDirectAccessMode) {
    FFont = S->Font();
    FTextColor = S->TextColor();
  } else {
    if (FOwnFont && S->Font()) {
      ++FFontAssignLockCount;
      FOwnFont->Assign(S->Font());
      // A direct access source keeps its text colour apart from the font, so the copied font has
      // to be given it.
      if (S->FDirectAccessMode) FOwnFont->SetColor(S->TextColor());
      --FFontAssignLockCount;
    }
    // Taken through the getters, so the fields hold what the source shows, even where a controller
    // or default supplied it.
    FTextColor = S->TextColor();
    FTextStyle = S->TextStyle();
  }
  // Copied last, so the bits match the source whatever the steps above did to them. A direct
  // access source counts as having all ten values assigned.
  FAssignedValues = S->FDirectAccessMode ? S->AssignedValues() : S->FAssignedValues;
  SignalChanged();
  UnlockChanges();
}

// =============================================================================================
// Styles set and controller

TcxContainerStyles::TcxContainerStyles(TPersistent* AOwner, const TcxContainerStyleFactory& AStyleClass) {
  // Index 0 is the normal style and must be made first, since the other three receive it as their
  // parent.
  for (Byte I = 0; I < 4; ++I) FStyles[I] = AStyleClass(AOwner, false, I == 0 ? nullptr : FStyles[0], I);
  FStyles[0]->FinishConstruction();
}

TcxContainerStyles::~TcxContainerStyles() {
  // Deleted in reverse, so the normal style goes last: the others hold it as their parent.
  for (Integer I = 3; I >= 0; --I) delete FStyles[I];
}

// One handler serves the four styles. It receives the changed style as its argument, and an empty
// handler turns notification off.
void TcxContainerStyles::SetChangeHandler(const TNotifyEvent& AHandler) {
  for (TcxContainerStyle* S : FStyles) S->SetOnChanged(AHandler);
}

VC_IMPLEMENT_CLASS(TcxStyleController) {
  using T = TcxStyleController;
  c.Property("FakeStyleController", VC_GET(FakeStyleController), &T::SetFakeStyleController).Stored(false);
}

TcxStyleController::TcxStyleController(TComponent* AOwner) : TComponent(AOwner) {}

// Null while the controller is being destroyed if the styles were never made, so late callers do
// not create them again.
TcxContainerStyles* TcxStyleController::Styles() {
  // Made on first use, so a descendant's style class takes part.
  if (!FStyles && !FDestroying) {
    FStyles.reset(CreateStyles());
    FStyles->SetChangeHandler(TNotifyEvent(this, &TcxStyleController::StylesChanged));
  }
  return FStyles.get();
}

TcxStyleController::~TcxStyleController() {
  FDestroying = true;
  // Counts down because each listener removes itself from the list while it is told. The test
  // inside covers listeners that took others off the list with them.
  for (size_t I = FListeners.size(); I > 0; --I) {
    if (I > FListeners.size()) continue;
    FListeners[I - 1]->StyleControllerFreed(this);
  }
  FListeners.clear();
  // The styles go last: the listeners' look and feels have the normal style's as master until they
  // are detached above.
  FStyles.reset();
}

void TcxStyleController::AttachStyle(TcxContainerStyle* AStyle) {
  // A style attached twice is listed once, so it gets one notification per change.
  if (std::find(FListeners.begin(), FListeners.end(), AStyle) == FListeners.end()) FListeners.push_back(AStyle);
  // Makes the style's look and feel follow that of the controller's normal style.
  if (AStyle->LookAndFeel()) AStyle->LookAndFeel()->AttachToMaster(NormalStyle()->LookAndFeel());
}

// Also fine for a style not on the list: the erase is skipped and the master is still cleared.
void TcxStyleController::DetachStyle(TcxContainerStyle* AStyle) {
  auto I = std::find(FListeners.begin(), FListeners.end(), AStyle);
  if (I != FListeners.end()) FListeners.erase(I);
  if (AStyle->LookAndFeel()) AStyle->LookAndFeel()->AttachToMaster(nullptr);
}

void TcxStyleController::BroadcastChange() {
  if (FOnStyleChanged.Assigned()) FOnStyleChanged(this);
  if (FDestroying) return;
  // A copy is walked because a listener may attach or detach styles while it reacts, which would
  // invalidate iterators into FListeners.
  const std::vector<TcxContainerStyle*> Listeners = FListeners;
  for (TcxContainerStyle* S : Listeners) S->StyleControllerChanged(this);
}

void TcxStyleController::StylesChanged(TObject*) { BroadcastChange(); }

// Tells the linked styles again once the controller's own values have been read.
void TcxStyleController::Loaded() {
  TComponent::Loaded();
  BroadcastChange();
}

// Several containers can share one controller, and each asks for scaling while loading;
// FScaledOnce lets the first request through. With a size of 8, M = 120 and D = 96, the new size
// is 8 * 120 / 96 = 10.
void TcxStyleController::ScaleFontOnce(Integer M, Integer D) {
  TcxContainerStyle* S = NormalStyle();
  if ((S->AssignedValues() & StyleValueBit(csvFont)) != 0) {
    if (FScaledOnce) return;
    FScaledOnce = true;
    S->Font()->SetSize(MulDiv(S->Font()->Size(), M, D));
  } else if (TcxStyleController* C = S->EffectiveStyleController(); C && C != this) {
    C->ScaleFontOnce(M, D);
  }
}

// =============================================================================================
// Unit routines

Integer ContainerBorderWidth(TcxContainerBorderStyle AStyle) {
  // Indexed by border style, so its order has to follow the enumeration. Thick, flat and 3D
  // borders take two pixels, and values past cbsOffice11 give 0.
  static const Integer Widths[] = {0, 1, 2, 2, 2, 1, 1};
  return AStyle <= cbsOffice11 ? Widths[AStyle] : 0;
}

// Moves the named sides outwards. With a width of 2 and the left and top edges, {10, 10, 50, 30}
// becomes {8, 8, 50, 30}.
void ExtendRectByEdges(TRect& R, Integer AWidth, TcxBorders AEdges) {
  if (AEdges.Contains(bLeft)) R.left -= AWidth;
  if (AEdges.Contains(bTop)) R.top -= AWidth;
  if (AEdges.Contains(bRight)) R.right += AWidth;
  if (AEdges.Contains(bBottom)) R.bottom += AWidth;
}

// Pulls in the sides that have no edge. With a width of 2 and every edge but the right, {0, 0,
// 100, 20} becomes {0, 0, 98, 20}. Together with a growth on all four sides this leaves the growth
// only where a border is shown.
void ShrinkRectOutsideEdges(TRect& R, Integer AWidth, TcxBorders AEdges) {
  if (!AEdges.Contains(bLeft)) R.left += AWidth;
  if (!AEdges.Contains(bTop)) R.top += AWidth;
  if (!AEdges.Contains(bRight)) R.right -= AWidth;
  if (!AEdges.Contains(bBottom)) R.bottom -= AWidth;
}

namespace {

// Reversed rectangles count as empty too.
bool RectEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

// The strips of Outer around Inner: left, top, right, bottom; the whole of Outer when Inner is empty.
std::vector<TRect> RingStrips(const TRect& AOuter, const TRect& AInner) {
  if (RectEmpty(AOuter) || AOuter == AInner) return {};
  if (RectEmpty(AInner)) return {AOuter};
  // The left and right strips take the full height and the other two fit between them, so no pixel
  // is covered twice. Outer {0, 0, 100, 20} and inner {2, 2, 98, 18} give {0, 0, 2, 20}, {2, 0,
  // 98, 2}, {98, 0, 100, 20} and {2, 18, 98, 20}.
  return {TRect{AOuter.left, AOuter.top, AInner.left, AOuter.bottom},
          TRect{AInner.left, AOuter.top, AInner.right, AInner.top},
          TRect{AInner.right, AOuter.top, AOuter.right, AOuter.bottom},
          TRect{AInner.left, AInner.bottom, AInner.right, AOuter.bottom}};
}

}  // namespace

// A side where both rectangles meet gives a strip without area, which is skipped.
void FillRing(TcxCanvas* ACanvas, const TRect& AOuter, const TRect& AInner, TColor AColor) {
  for (const TRect& R : RingStrips(AOuter, AInner))
    if (!RectEmpty(R)) ACanvas->FillRectWithColor(R, AColor);
}

void InvalidateRing(HWND AWnd, const TRect& AOuter, const TRect& AInner, bool AErase) {
  for (const TRect& R : RingStrips(AOuter, AInner))
    if (!RectEmpty(R)) InvalidateRect(AWnd, &R, AErase ? TRUE : FALSE);
}

// Without a window there is nothing on screen to mark, so the call does nothing.
void InvalidateControlRect(TWinControl* AControl, const TRect& R, bool AErase) {
  if (AControl && AControl->HandleAllocated()) InvalidateRect(AControl->Handle(), &R, AErase ? TRUE : FALSE);
}

// Builds the wanted region, compares it with the present one and sets it only on a difference,
// because setting a region repaints the window. ANone asks for no region at all. The result tells
// whether the window was changed.
bool SetWindowShapeIfChanged(HWND AWnd, const TRect& R, bool ANone, const TRect& AExclusion, bool AShadow) {
  HRGN New = nullptr;
  if (!ANone) {
    New = CreateRectRgnIndirect(&R);
    if (AShadow) {
      // The shape is the rectangle joined with a copy moved 3 pixels right and down. The corners
      // at the top right and bottom left stay outside it.
      HRGN Copy = CreateRectRgn(R.left + 3, R.top + 3, R.right + 3, R.bottom + 3);
      CombineRgn(New, New, Copy, RGN_OR);
      DeleteObject(Copy);
    }
    if (!RectEmpty(AExclusion)) {
      HRGN Ex = CreateRectRgnIndirect(&AExclusion);
      CombineRgn(New, New, Ex, RGN_DIFF);
      DeleteObject(Ex);
    }
  }
  HRGN Current = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn answers ERROR for a window without a region, which matches a request for none.
  const bool HasCurrent = GetWindowRgn(AWnd, Current) != ERROR;
  bool Same;
  if (!New)
    Same = !HasCurrent;
  else
    Same = HasCurrent && EqualRgn(New, Current);
  DeleteObject(Current);
  if (Same) {
    // The new region was not handed to the window, so it still has to be deleted here.
    if (New) DeleteObject(New);
    return false;
  }
  SetWindowRgn(AWnd, New, TRUE);  // the window owns the region now
  return true;
}

// Gives the numbers RecalculateAndRedraw takes; the callers in this code pass 0 when no button is
// involved.
Integer TranslateMouseButton(TMouseButton AButton) {
  switch (AButton) {
    case mbLeft: return 1;
    case mbRight: return 2;
    default: return 3;
  }
}

TShiftState CurrentShiftState() {
  TShiftState S;
  // A negative result means the high bit is set, which is how GetKeyState reports a key or button
  // held down.
  if (GetKeyState(VK_SHIFT) < 0) S.Include(ssShift);
  if (GetKeyState(VK_MENU) < 0) S.Include(ssAlt);
  if (GetKeyState(VK_CONTROL) < 0) S.Include(ssCtrl);
  if (GetKeyState(VK_LBUTTON) < 0) S.Include(ssLeft);
  if (GetKeyState(VK_RBUTTON) < 0) S.Include(ssRight);
  if (GetKeyState(VK_MBUTTON) < 0) S.Include(ssMiddle);
  return S;
}

TPoint CursorScreenPos() {
  // Zeroed, so a failing GetCursorPos yields {0, 0} and not random coordinates.
  POINT P{};
  GetCursorPos(&P);
  return P;
}

TRect ControlSizeRect(TControl* AControl) { return TRect{0, 0, AControl->Width(), AControl->Height()}; }

bool StringsMatch(const String& S1, const String& S2, bool ACaseSensitive) {
  // Typed text and list items may hold any letter, not only ASCII ones.
  return ACaseSensitive ? S1 == S2 : AnsiUpperCase(S1) == AnsiUpperCase(S2);
}

// For {0, 0, 100, 20} the strips are {3, 20, 100, 23} below and {100, 3, 103, 23} at the right.
// They start 3 pixels in and do not overlap.
void PaintContainerShadow(TcxCanvas* ACanvas, const TRect& R) {
  const TRect Bottom{R.left + 3, R.bottom, R.right, R.bottom + 3};
  const TRect Right{R.right, R.top + 3, R.right + 3, R.bottom + 3};
  for (const TRect& S : {Bottom, Right}) {
    ACanvas->FillRectWithColor(S, clBtnShadow);
    // Nothing painted later covers the shadow.
    ACanvas->ClipOutRect(S);
  }
}

// A container answers for itself, an inner control for the container that owns it. Null for any
// other control and for null.
TcxContainer* ContainerOfControl(TControl* AControl) {
  if (auto* C = dynamic_cast<TcxContainer*>(AControl)) return C;
  if (auto* I = dynamic_cast<IcxContainerInnerControl*>(AControl)) return I->OwningContainer();
  return nullptr;
}

bool UseThemedPainting(bool ANativeStyle, Byte AThemedObject) {
  // No theme class opens here: a native style never paints through a theme.
  (void)AThemedObject;
  return ANativeStyle && false;
}

bool QueryScrollBarInfo(HWND AWnd, LONG AObject, SCROLLBARINFO& AInfo) {
  AInfo = SCROLLBARINFO{};
  // GetScrollBarInfo needs the size of the structure filled in beforehand; its members take 4 + 16
  // + 16 + 24 = 60 bytes.
  AInfo.cbSize = 60;
  return GetScrollBarInfo(AWnd, AObject, &AInfo);
}

// Result is relative to the top left of the inner control's window, frame included, as painting
// through a window DC needs it. It is empty unless both bars exist and are visible.
TRect ScrollBarsCornerRect(IcxContainerInnerControl* AInner) {
  TcxContainer* C = AInner ? AInner->OwningContainer() : nullptr;
  TWinControl* W = AInner ? AInner->InnerWinControl() : nullptr;
  if (!C || !W || !W->HandleAllocated() || !C->HScrollBar() || !C->VScrollBar() || !C->HScrollBar()->Visible() ||
      !C->VScrollBar()->Visible())
    return TRect{0, 0, 0, 0};
  RECT Wnd{};
  GetWindowRect(W->Handle(), &Wnd);
  const TPoint VP = C->VScrollBar()->ClientToScreen(TPoint{0, 0});
  const TPoint HP = C->HScrollBar()->ClientToScreen(TPoint{0, 0});
  // The left side comes from the vertical bar, the top from the horizontal one. With the window at
  // {100, 100}, the vertical bar at x 283 and the horizontal bar at y 183, the corner starts at
  // {183, 83}.
  const Integer L = VP.x - Wnd.left, T = HP.y - Wnd.top;
  return TRect{L, T, L + C->VScrollBar()->Width(), T + C->HScrollBar()->Height()};
}

// =============================================================================================
// View info

void TcxContainerViewInfo::PaintBorder(TcxCanvas* ACanvas, const TRect& R) {
  // A skinned container gets a plain frame in the colour CalculateViewInfo took from the painter;
  // the border style plays no part.
  if (SkinPainter) {
    ACanvas->PaintBordersSolid(R, BorderColor, BorderWidth);
    return;
  }
  // Flat and 3D borders are two lines, the second drawn one pixel further in. Ultra flat and
  // Office 11 have no case because CalculateViewInfo turns them into cbsSingle when the style is
  // not native.
  switch (BorderStyle) {
    case cbsSingle:
    case cbsThick: ACanvas->PaintBordersSolid(R, BorderColor, BorderWidth); break;
    case cbsFlat: {
      ACanvas->PaintBorderStrips(R, clBtnShadow, clBtnHighlight, Edges, 1);
      const TRect In{R.left + 1, R.top + 1, R.right - 1, R.bottom - 1};
      ACanvas->PaintBordersSolid(In, clBtnFace, 1);
      break;
    }
    case cbs3D: {
      ACanvas->PaintBorderStrips(R, clBtnShadow, clBtnHighlight, Edges, 1);
      const TRect In{R.left + 1, R.top + 1, R.right - 1, R.bottom - 1};
      ACanvas->PaintBorderStrips(In, cl3DDkShadow, cl3DLight, Edges, 1);
      break;
    }
    default: break;
  }
}

void TcxContainerViewInfo::DrawContent(TcxCanvas* ACanvas) {
  // The native branch never runs: no theme class opens on this platform.
  TRect F = BorderRect;
  // Rebuilds the outer frame from the inner rectangle. For the shadow, the right and bottom grow
  // only where an edge exists, so the shadow touches what is visible.
  F.left -= BorderWidth;
  F.top -= BorderWidth;
  if (Edges.Contains(bRight)) F.right += BorderWidth;
  if (Edges.Contains(bBottom)) F.bottom += BorderWidth;
  if (Shadow) PaintContainerShadow(ACanvas, F);
  // For the border the frame is then complete. On a side without an edge the border line falls
  // where the window's edge or its region cuts it off.
  if (!Edges.Contains(bRight)) F.right += BorderWidth;
  if (!Edges.Contains(bBottom)) F.bottom += BorderWidth;
  PaintBorder(ACanvas, F);
  ACanvas->FillRectWithColor(BorderRect, FBackgroundColor);
}

// Takes over only the client rectangle; a null source is ignored.
void TcxContainerViewInfo::AssignFrom(TcxContainerViewInfo* AOther) {
  if (AOther) ClientRect = AOther->ClientRect;
}

TcxRegion* TcxContainerViewInfo::UpdateRegionFor(TcxContainerViewInfo*) { return TcxRegion::CreateEmpty(); }

TRect cxRectMovedWithinRange(TRect R, Integer DX, Integer DY) {
  auto add = [](Integer A, Integer B) {
    // Added in 64 bits and then clamped, since overflow of a signed 32-bit sum is undefined.
    // INT32_MAX - 5 moved by 10 stops at INT32_MAX.
    const Int64 r = static_cast<Int64>(A) + B;
    return static_cast<Integer>(std::clamp<Int64>(r, INT32_MIN, INT32_MAX));
  };
  return TRect{add(R.left, DX), add(R.top, DY), add(R.right, DX), add(R.bottom, DY)};
}

// Moves the three rectangles together, so they keep their position to one another unless a side
// reaches the integer limit.
void TcxContainerViewInfo::Translate(Integer DX, Integer DY) {
  for (TRect* R : {&BorderRect, &Bounds, &ClientRect}) *R = cxRectMovedWithinRange(*R, DX, DY);
}

// =============================================================================================
// Container

VC_IMPLEMENT_CLASS(TcxContainer) {
  using T = TcxContainer;
  c.Implements<IcxSkinSupport>();
  c.Property("Style", &T::Style, &T::SetStyle);
  c.Property("StyleDisabled", &T::StyleDisabled, &T::SetStyleDisabled);
  c.Property("StyleFocused", &T::StyleFocused, &T::SetStyleFocused);
  c.Property("StyleHot", &T::StyleHot, &T::SetStyleHot);
  // Stands in for the style's controller at design time only in name; it is not written to the
  // stream.
  c.Property("FakeStyleController", &T::FakeStyleController, &T::SetFakeStyleController).Stored(false);
  // A container starts as a tab stop: only a cleared TabStop is written.
  c.Property("TabStop", &T::TabStop, &T::SetTabStop).Default(true);
}
#undef VC_GET
#undef VC_STORED

// Virtual calls made here do not reach a descendant's overrides, so styles and view info wait for
// AfterConstruction. FCreating keeps early messages and resizes from using them.
TcxContainer::TcxContainer(TComponent* AOwner) : TcxControl(AOwner) {
  FCreating = true;
  FCachedState = csNormal;
  TControlStyle S = ControlStyle();
  S.Include(csCaptureMouse);
  S.Include(csSetCaption);
  SetControlStyle(S);
  SetTabStop(true);
  // The base answers no parent colour; the whole object is asked once it is finished.
  FInternalSetting = true;
  SetParentColor(false);
  // AfterConstruction looks for this very colour to see whether the program has set another one in
  // the meantime.
  SetColor(clWindow);
  FInternalSetting = false;
  FCreating = false;
}

void TcxContainer::AfterConstruction() {
  TcxControl::AfterConstruction();
  // The saved inner region starts cleared; a descendant's reset may do more once it is whole.
  ResetInnerControlBounds();
  // The object is complete now, so the Create methods called from here reach a descendant's
  // overrides.
  MakeStylesAndViewInfo();
  // The constructor could only give the base's colour; a kind that takes its parent's says so
  // now, unless the program gave the container a colour of its own meanwhile.
  if (DefaultParentColor() && !ParentColor() && Color() == clWindow &&
      !(Style()->AssignedValues() & StyleValueBit(csvColor)))
    TakeDefaultParentColor();
}

// Sets the starting colour by the rules of the finished object: the parent's when the kind wants
// it, else clWindow. FInternalSetting keeps the colour message from writing the result into the
// style as an assigned colour.
void TcxContainer::TakeDefaultParentColor() {
  // A colour the style finds (a controller's) wins over the parent's.
  TColor Found;
  const bool Parent = DefaultParentColor() && !IsInplaceEditor() && !Style()->LookupColor(Found);
  FInternalSetting = true;
  SetParentColor(Parent);
  if (!Parent) SetColor(clWindow);
  FInternalSetting = false;
}

// Can be called repeatedly; AfterConstruction and CreateWnd both do, and the first one makes the
// objects. FStyles is set after the view info exists, so a non-null FStyles means that both are
// there.
void TcxContainer::MakeStylesAndViewInfo() {
  if (FStyles) return;
  PrepareStylesAndViewInfo();
  if (FStyles) return;  // the preparation asked for them
  std::unique_ptr<TcxContainerStyles> styles(CreateStyles());
  FViewInfo.reset(CreateViewInfo());
  FStyles = std::move(styles);
  FStyles->SetChangeHandler(TNotifyEvent(this, &TcxContainer::ContainerStyleChanged));
  FCachedState = csNormal;
  FCachedStyle = FStyles->NormalStyle();
  FViewInfoCalculated = false;
  // The container's look and feel follows the normal style's, which may in turn follow the
  // controller's.
  LookAndFeel()->AttachToMaster(Style()->LookAndFeel());
}

// Calls the inner control's window procedure directly, without going through the system. Nothing
// happens when there is no inner control or procedure.
void TcxContainer::CallInnerControlWndProc(TMessage& Message) {
  if (FInnerControl && FInnerControl->WindowProc().Assigned()) FInnerControl->WindowProc()(Message);
}

// The change handler is removed and the look and feel detached before the styles go, since the
// latter's master lives in the normal style. Mouse tracking ends first, because it refers to
// FTracker in this object.
TcxContainer::~TcxContainer() {
  UntrackMouseLeave(&FTracker);
  FDestroyingFlag = true;
  FViewInfo.reset();
  if (FStyles) FStyles->SetChangeHandler(TNotifyEvent());
  LookAndFeel()->AttachToMaster(nullptr);
  FStyles.reset();
}

void TcxContainer::Loaded() {
  TcxControl::Loaded();
  // ContainerStyleChanged ignores changes while loading, so their combined result is applied here.
  ContainerStyleChanged(Style());
}

void TcxContainer::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  // Without these class styles Windows does not repaint the whole window on each size change.
  // Resize recalculates and marks what has to be redrawn.
  Params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

void TcxContainer::CreateWindowHandle(const TCreateParams& Params) {
  TCreateParams params = Params;
  params.Caption = String();
  TcxControl::CreateWindowHandle(params);
  // The text goes straight to the default procedure, so no text-change handling runs for it.
  if (HandleAllocated())
    CallWindowProc(FDefWndProc, Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Params.Caption.c_str()));
}

void TcxContainer::CreateWnd() {
  // Window creation sends messages whose handling needs the styles and the view info.
  MakeStylesAndViewInfo();
  TcxControl::CreateWnd();
  // Posted, not sent, so the refresh runs from the message loop after the window has been set up.
  PostMessage(Handle(), CM_CONTAINERREFRESH, 0, 0);
}

void TcxContainer::Notification(TComponent* AComponent, TOperation Operation) {
  TcxControl::Notification(AComponent, Operation);
  // Clears the pointer when the inner control is freed elsewhere. It depends on the
  // FreeNotification made in AttachInnerControl.
  if (Operation == opRemove && AComponent == FInnerControl) FInnerControl = nullptr;
}

void TcxContainer::AttachInnerControl(TWinControl* AControl) {
  FInnerControl = AControl;
  if (AControl) AControl->FreeNotification(this);
}

// Leaves the inner control out, so whoever walks the children does not take it for one placed by
// the user.
void TcxContainer::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  TcxControl::GetChildren([&](TComponent* C) {
    if (C != FInnerControl) Proc(C);
  }, Root);
}

bool TcxContainer::IsContainerFocused() { return Focused(); }

// Container and inner control count as one: focus in either window gives true. Window handles are
// compared, so the answer follows the system's focus and not the form's record of it.
bool TcxContainer::Focused() {
  if (!HandleAllocated() || IsBeingDestroyed()) return false;
  HWND F = GetFocus();
  return F && (F == Handle() || (FInnerControl && FInnerControl->HandleAllocated() && F == FInnerControl->Handle()));
}

void TcxContainer::SetFocus() {
  // Focus may already be in the inner control; taking it back to the container first would cause
  // needless leave and enter handling.
  if (IsContainerFocused()) return;
  TcxControl::SetFocus();
  if (HandleAllocated() && GetFocus() == Handle() && FInnerControl && FInnerControl->HandleAllocated()) {
    FocusInnerControl();
    // The form is told as well, so its active control is the inner control that really has the
    // focus.
    if (TCustomForm* Form = ::GetParentForm(this)) Form->FocusControl(FInnerControl);
  }
}

void TcxContainer::FocusInnerControl() {
  if (FInnerControl && FInnerControl->CanFocus()) FInnerControl->SetFocus();
}

bool TcxContainer::CanFocusOnClick() {
  // While the inner control forwards its own mouse press, or already has the focus, the container
  // must not pull the focus to itself.
  if (FInnerControl && (FInnerControlMouseDown || FInnerControl->Focused())) return false;
  return TcxControl::CanFocusOnClick();
}

// Runs with every recalculation, so the inner control follows the state: a disabled or hot
// container passes that style's colour and font on.
void TcxContainer::ApplyStyleToInnerControl() {
  if (!FInnerControl) return;
  FInnerControl->SetColor(ViewInfo()->BackgroundColor());
  FInnerControl->Font()->Assign(CurrentStyle()->ActualFont());
}

// The order gives the priority: disabled beats active, active beats hot. Hot counts only if the
// normal style has hot tracking.
TcxContainerStyle* TcxContainer::SelectStateStyle() {
  const TcxContainerState S = ViewInfo()->ContainerState;
  if (S & csDisabled) return StyleDisabled();
  if (S & csActive) return StyleFocused();
  if ((S & csHotTrack) && Style()->HotTrack()) return StyleHot();
  return Style();
}

// Selects a style again only when the state differs from the one last used. Before a view info
// exists the normal style is the answer.
TcxContainerStyle* TcxContainer::CurrentStyle() {
  if (!ViewInfo()) return Style();
  if (ViewInfo()->ContainerState != FCachedState || !FCachedStyle) {
    FCachedState = ViewInfo()->ContainerState;
    FCachedStyle = SelectStateStyle();
  }
  return FCachedStyle;
}

bool TcxContainer::HasShadow() { return CurrentStyle()->Shadow() && !ViewInfo()->NativeStyle; }

bool TcxContainer::NeedsWindowRegion() { return !(ViewInfo()->NativeStyle && ViewInfo()->BorderStyle != cbsNone); }

// Fills R with the widths taken from each side, not with a rectangle. A one-pixel border on four
// edges with a shadow, without a transparent border, gives 1, 1, 4, 4.
void TcxContainer::CalculateBorderExtent(TRect& R) {
  TcxContainerStyle* S = CurrentStyle();
  if (S->TransparentBorder() && !ViewInfo()->SkinPainter) {
    R = TRect{2, 2, 2, 2};
  } else if (!S->CanHaveBorder() || (ViewInfo()->NativeStyle && Style()->BorderStyle() == cbsNone)) {
    R = TRect{0, 0, 0, 0};
  } else if (ViewInfo()->NativeStyle) {
    R = TRect{2, 2, 2, 2};
  } else {
    const Integer W = ViewInfo()->BorderWidth;
    const TcxBorders E = S->Edges();
    R = TRect{E.Contains(bLeft) ? W : 0, E.Contains(bTop) ? W : 0, E.Contains(bRight) ? W : 0,
              E.Contains(bBottom) ? W : 0};
  }
  if (HasShadow()) {
    R.right += 3;
    R.bottom += 3;
  }
}

// Area that counts as the control for hot tracking: the window without the shadow and without the
// transparent margin.
void TcxContainer::ContentBounds(TRect& R) {
  R = TRect{0, 0, Width(), Height()};
  if (IsInplaceEditor()) return;
  if (ViewInfo()->Shadow) {
    R.right -= 3;
    R.bottom -= 3;
  }
  TcxContainerStyle* S = Style();
  if (S->CanHaveBorder()) {
    if (ViewInfo()->NativeStyle && S->TransparentBorder() && S->BorderStyle() == cbsNone) {
      R = TRect{R.left + 2, R.top + 2, R.right - 2, R.bottom - 2};
    } else if (!ViewInfo()->NativeStyle && S->TransparentBorder()) {
      // With a transparent border, W - 2 is zero or negative: a one-pixel border moves each side
      // in by 1, a two-pixel border leaves it. Sides without an edge then move in by the border
      // width.
      const Integer W = ViewInfo()->BorderWidth;
      R = TRect{R.left - (W - 2), R.top - (W - 2), R.right + (W - 2), R.bottom + (W - 2)};
      ShrinkRectOutsideEdges(R, W, ViewInfo()->Edges);
    }
  } else if (S->TransparentBorder()) {
    R = TRect{R.left + 2, R.top + 2, R.right - 2, R.bottom - 2};
  }
  // A window too low for its margins gives an area of no height, not a reversed one.
  if (R.bottom < R.top) R.top = R.bottom = 0;
}

void TcxContainer::CalculateViewInfo(const TPoint& P, bool AHotAllowed) {
  TcxContainerViewInfo* V = ViewInfo();
  V->NativeStyle = UsesNativeStyle();
  V->SkinPainter = Style()->LookAndFeel()->SkinPainter();
  // Read before the loop overwrites it; it tells whether the border becomes thinner.
  const Integer OldWidth = ContainerBorderWidth(V->BorderStyle);
  // State and border depend on each other: the hot test uses the border width and the state
  // chooses the border. If the border got thinner, a second pass tests the pointer against the new
  // width. There are at most two passes, so a border that flips between states cannot keep the
  // loop going.
  for (int Pass = 0; Pass < 2; ++Pass) {
    TcxContainerState State;
    if (!Enabled())
      State = csDisabled;
    else
      State = IsContainerFocused() ? csActive : csNormal;
    V->ContainerState = State;
    V->Bounds = TRect{0, 0, Width(), Height()};
    TRect Content;
    ContentBounds(Content);
    // A point of {-1, -1}, used when the pointer is elsewhere, lies outside the content and gives
    // no hot state.
    if (AHotAllowed && !(State & csDisabled) && PtInRect(&Content, P)) V->ContainerState |= csHotTrack;
    TcxContainerStyle* S = CurrentStyle();
    // 0 means no hot tracking, 1 tracking without highlight, 2 highlighted by focus or pointer.
    if (!S->HotTrack())
      V->HotState = 0;
    else
      V->HotState = (V->ContainerState & (csActive | csHotTrack)) ? 2 : 1;
    TcxContainerBorderStyle B = V->NativeStyle ? Style()->BorderStyle() : S->BorderStyle();
    // These two are painted as a single line. What sets them apart is the colour, chosen further
    // down from the style's own border.
    if (!V->NativeStyle && (B == cbsUltraFlat || B == cbsOffice11)) B = cbsSingle;
    V->BorderStyle = B;
    V->BorderWidth = V->SkinPainter ? 1 : ContainerBorderWidth(B);
    if (V->NativeStyle || Pass == 1 || ContainerBorderWidth(B) >= OldWidth) break;
  }
  TcxContainerStyle* S = CurrentStyle();
  V->Edges = S->Edges();
  V->Shadow = HasShadow();
  V->Bounds = TRect{0, 0, Width(), Height()};
  TRect Extent;
  CalculateBorderExtent(Extent);
  V->BorderRect = TRect{Extent.left, Extent.top, Width() - Extent.right, Height() - Extent.bottom};
  V->ClientRect = V->BorderRect;
  const bool Highlighted = (V->ContainerState & csActive) || ((V->ContainerState & csHotTrack) && S->HotTrack());
  // Read from the style once more, since V->BorderStyle may already have been changed to
  // cbsSingle.
  const TcxContainerBorderStyle SB = S->BorderStyle();
  if (V->SkinPainter)
    V->BorderColor = V->SkinPainter->ContainerFrameColor(Highlighted);
  else if (SB != cbsUltraFlat && SB != cbsOffice11)
    V->BorderColor = S->BorderColor();
  else if (!Highlighted)
    V->BorderColor = clBtnShadow;
  else
    V->BorderColor = SB == cbsOffice11 ? Office11Color(21) : clHighlight;
  V->AssignBackgroundColor(S->Color());
}

// One recalculation from state to screen. The order matters: the view info gives the client
// rectangle that places the inner control, and the extents that shape the window. It does nothing
// while PlaceInnerControl moves the inner control or during destruction, but still returns true.
bool TcxContainer::RecalculateAndRedraw(const TPoint& P, Integer, TShiftState AShift, bool) {
  if (FRefreshLocked || IsBeingDestroyed()) return true;
  FViewInfoCalculated = true;
  ++FRecalculationCount;
  const TRect ClientBefore = ViewInfo()->ClientRect;
  // With a key or button held, the pointer makes nothing hot. The style of the previous state
  // answers here, as the new one is not known yet.
  CalculateViewInfo(P, AShift.Empty() && CurrentStyle()->HotTrack());
  PlaceInnerControl();
  // A resize aligns the children before the new client rectangle exists: align them again in it.
  if (!(ViewInfo()->ClientRect == ClientBefore)) Realign();
  ApplyStyleToInnerControl();
  UpdateWindowRegion();
  // What the container paints may depend on more than its own view info (a descendant's text
  // colour): every recalculation repaints the border ring, or the whole control without an inner one.
  if (!HandleAllocated()) {
  } else if (FInnerControl) {
    // The inner control covers the rest and repaints itself.
    InvalidateRing(Handle(), TRect{0, 0, Width(), Height()}, ViewInfo()->BorderRect, false);
  } else {
    InvalidateRect(Handle(), nullptr, FALSE);
  }
  // Leaving the area has to be noticed later, or the control would stay hot.
  if (ViewInfo()->ContainerState & csHotTrack) StartTracking();
  return true;
}

void TcxContainer::ChangeScale(Integer M, Integer D) {
  TFont* Found = nullptr;
  const bool Loading = ComponentState().Contains(csLoading);
  // True when the style or a controller in its chain has a font; equal M and D leave the size as
  // it is.
  const bool ScaleFont = M != D && Style()->LookupFont(Found) && Found;
  // The control's own font scales without the style following it.
  const bool Saved = FInternalSetting;
  // Makes CM_FONTCHANGED treat the scaling as internal when the font is the control's own, so the
  // style does not take it over and then get scaled again below. The old value is restored on an
  // exception too.
  FInternalSetting = !ParentFont();
  try {
    TcxControl::ChangeScale(M, D);
  } catch (...) {
    FInternalSetting = Saved;
    throw;
  }
  FInternalSetting = Saved;
  if (!ScaleFont) return;
  if (Style()->AssignedValues() & StyleValueBit(csvFont)) {
    TFont* F = Style()->Font();
    F->SetSize(MulDiv(F->Size(), M, D));
  } else if (Loading) {
    // A controller's font is shared, so it is scaled through ScaleFontOnce and only while loading.
    if (TcxStyleController* C = Style()->EffectiveStyleController()) C->ScaleFontOnce(M, D);
  }
}

void TcxContainer::DoContextPopup(TPoint MousePos, bool& Handled) {
  // The keyboard's menu always shows; a click shows it only where the container allows.
  if ((MousePos.x == -1 && MousePos.y == -1) || CanShowPopupMenuAt(MousePos))
    TcxControl::DoContextPopup(MousePos, Handled);
  else
    Handled = true;
}

void TcxContainer::Invalidate() {
  TcxControl::Invalidate();
  // The inner control is a window of its own and has to be marked separately.
  if (FInnerControl && !IsBeingDestroyed()) FInnerControl->Invalidate();
}

void TcxContainer::Update() {
  TcxControl::Update();
  if (FInnerControl && !IsBeingDestroyed()) FInnerControl->Update();
}

TDragImageList* TcxContainer::GetDragImages() {
  return FInnerControl ? FInnerControl->GetDragImages() : TcxControl::GetDragImages();
}

void TcxContainer::DragCanceled() {
  TcxControl::DragCanceled();
  if (FInnerControl) FInnerControl->DragCanceled();
}

void TcxContainer::SetDragMode(TDragMode Value) {
  TcxControl::SetDragMode(Value);
  // Mouse presses land on the inner control, so it needs the same drag mode to recognise an
  // automatic drag; the inner list box tests its own DragMode.
  if (FInnerControl) FInnerControl->SetDragMode(Value);
}

void TcxContainer::SetDragKind(TDragKind Value) {
  TcxControl::SetDragKind(Value);
  if (FInnerControl) FInnerControl->SetDragKind(Value);
}

void TcxContainer::FocusChanged() {
  DoFocusChanged();
  RefreshAtCursor(false);
}

// WParam of WM_SETFOCUS is the window that lost the focus. If that is the container, the focus
// stayed within the pair and nothing changes for the editor as a whole.
void TcxContainer::InnerFocusChanged(TWinControl* AInner, const TMessage& Message) {
  if (Message.Msg == WM_SETFOCUS && (AInner->ComponentState().Contains(csDestroying) ||
                                     reinterpret_cast<HWND>(Message.WParam) == Handle()))
    return;
  FocusChanged();
}

// Recalculates with the pointer's present position. Returns false when skipped: without a window,
// during destruction, or when a refresh is already running, as the steps below can send messages
// that lead back here.
bool TcxContainer::RefreshAtCursor(bool AIsMouseEvent) {
  if (!HandleAllocated() || IsBeingDestroyed() || FRefreshGuard) return false;
  FRefreshGuard = true;
  bool Result = false;
  try {
    TPoint P{-1, -1};
    const TPoint Screen = CursorScreenPos();
    HWND Under = WindowFromPoint(Screen);
    // The pointer counts only over this window or one of its children. Over another window lying
    // on top, P stays at {-1, -1}.
    if (Under && (Under == Handle() || IsChild(Handle(), Under))) P = ScreenToClient(Screen);
    Result = RecalculateAndRedraw(P, 0, CurrentShiftState(), AIsMouseEvent);
  } catch (...) {
    FRefreshGuard = false;
    throw;
  }
  FRefreshGuard = false;
  return Result;
}

void TcxContainer::EnsureViewInfo() {
  if (!FViewInfoCalculated) RefreshAtCursor(false);
}

void TcxContainer::StartTracking() {
  // Tracks the content area and not the window, so moving onto the shadow or the transparent
  // margin counts as leaving.
  TRect R;
  ContentBounds(R);
  TrackMouseLeave(this, R, &FTracker);
}

void TcxContainer::TrackedMouseLeft() {
  // The pointer may leave the tracked area without leaving the window (over the shadow or a
  // transparent border): the leave handling runs all the same.
  DoMouseLeave(this);
  UntrackMouseLeave(&FTracker);
}

// Gives the visible shape: bounds less the extents, grown by the border width on sides that have
// an edge. In 100 by 20 with a one-pixel border on four edges, a transparent border gives {1, 1,
// 99, 19}; without it the result is the whole window.
void TcxContainer::BoundsWithBorder(TRect& R) {
  TRect Extent;
  CalculateBorderExtent(Extent);
  const TRect& B = ViewInfo()->Bounds;
  R = TRect{B.left + Extent.left, B.top + Extent.top, B.right - Extent.right, B.bottom - Extent.bottom};
  const Integer W = ContainerBorderWidth(ViewInfo()->ShapeBorderStyle());
  R = TRect{R.left - W, R.top - W, R.right + W, R.bottom + W};
  ShrinkRectOutsideEdges(R, W, CurrentStyle()->Edges());
}

void TcxContainer::UpdateWindowRegion() {
  if (!HandleAllocated()) return;
  TRect R;
  BoundsWithBorder(R);
  // With a shadow, the extents have already kept 3 pixels free at the right and bottom, so the
  // shape's moved copy still fits in the window.
  SetWindowShapeIfChanged(Handle(), R, !NeedsWindowRegion(), TRect{0, 0, 0, 0}, ViewInfo()->Shadow);
}

// Uses the same shape as the window region, shadow included, so a painted copy looks like the
// window.
void TcxContainer::ClipCanvasToShape(TcxCanvas* ACanvas) {
  TRect R;
  BoundsWithBorder(R);
  auto* Shape = TcxRegion::CreateFromRect(R);
  if (ViewInfo()->Shadow)
    Shape->CombineWith(TcxRegion::CreateFromRect(TRect{R.left + 3, R.top + 3, R.right + 3, R.bottom + 3}), roAdd);
  ACanvas->ApplyClipRegion(Shape, roIntersect);
}

void TcxContainer::PlaceInnerControl() {
  if (!FInnerControl) return;
  const TRect& C = ViewInfo()->ClientRect;
  // Unchanged bounds are left alone, which spares the inner control a size message on each mouse
  // move.
  if (FInnerControl->Left() == C.left && FInnerControl->Top() == C.top &&
      FInnerControl->Width() == C.right - C.left && FInnerControl->Height() == C.bottom - C.top)
    return;
  // Moving the inner control can send messages that ask for a recalculation; RecalculateAndRedraw
  // returns at once while this is set.
  FRefreshLocked = true;
  try {
    FInnerControl->SetBounds(C.left, C.top, C.right - C.left, C.bottom - C.top);
  } catch (...) {
    FRefreshLocked = false;
    throw;
  }
  FRefreshLocked = false;
}

// Children are aligned inside the border. Before the view info exists R stays as it came.
void TcxContainer::AdjustClientRect(TRect& R) { R = FViewInfo ? FViewInfo->ClientRect : R; }

// Computes the part of a child that lies inside R, relative to the child's own corner as window
// regions are. With R {2, 2, 98, 18} and a child {2, 2, 98, 30}, the region is {0, 0, 96, 16}.
// ANoRegion tells that the child fits whole.
void TcxContainer::CheckChildBounds(const TRect& R, TControl* AControl, bool& ANoRegion, TRect& ARegionRect) {
  const TRect B{AControl->Left(), AControl->Top(), AControl->Left() + AControl->Width(),
                AControl->Top() + AControl->Height()};
  TRect Visible{std::max(B.left, R.left), std::max(B.top, R.top), std::min(B.right, R.right),
                std::min(B.bottom, R.bottom)};
  // A child fully outside gets an empty region, not one with reversed sides.
  if (Visible.right < Visible.left) Visible.right = Visible.left;
  if (Visible.bottom < Visible.top) Visible.bottom = Visible.top;
  ANoRegion = Visible == B;
  ARegionRect = TRect{Visible.left - B.left, Visible.top - B.top, Visible.right - B.left, Visible.bottom - B.top};
}

// A container without child controls of its own does not align a single child; it clips it to the
// client rectangle with a window region. A null AControl means a general alignment and goes to the
// base.
void TcxContainer::AlignControls(TControl* AControl, TRect& R) {
  if (HasOwnChildControls()) return TcxControl::AlignControls(AControl, R);
  if (FAlignControlsLockCount > 0 || (AControl && IsOwnScrollBarControl(AControl))) return;
  if (!AControl) return TcxControl::AlignControls(AControl, R);
  auto* W = dynamic_cast<TWinControl*>(AControl);
  if (FCreating || !W || !W->HandleAllocated() || !FViewInfo) return;
  bool NoRegion;
  TRect Part;
  CheckChildBounds(ViewInfo()->ClientRect, W, NoRegion, Part);
  const bool IsInner = W == FInnerControl;
  // The last region set on the inner control is remembered, so an equal one is not set again and
  // causes no repaint.
  if (IsInner && NoRegion == FInnerNoRegion && (NoRegion || Part == FInnerRegionRect)) return;
  // The region belongs to the window after this call and must not be deleted here.
  SetWindowRgn(W->Handle(), NoRegion ? nullptr : CreateRectRgnIndirect(&Part), TRUE);
  if (IsInner) {
    FInnerNoRegion = NoRegion;
    FInnerRegionRect = Part;
  }
}

void TcxContainer::GetTabOrderList(std::vector<TWinControl*>& List) {
  if (HasOwnChildControls()) return TcxControl::GetTabOrderList(List);
  // No children of its own; while the inner control is active it stands in the container's place.
  TCustomForm* Form = ::GetParentForm(this);
  // The list ends with the container when it has just been added; only then is the entry replaced.
  if (FInnerControl && Form && Form->ActiveControl() == FInnerControl && !List.empty() && List.back() == this)
    List.back() = FInnerControl;
}

namespace {

// Compares the attributes the style passes on. An equal answer lets ContainerStyleChanged skip the
// assignment and its font message.
bool SameFont(TFont* A, TFont* B) {
  return A->Name() == B->Name() && A->Height() == B->Height() && A->Style() == B->Style() &&
         A->Color() == B->Color() && A->Charset() == B->Charset();
}

}  // namespace

// Locks are counted, so calls may nest; an unlock without a lock is ignored.
void TcxContainer::LockAlignControls(bool ALock) {
  if (ALock)
    ++FAlignControlsLockCount;
  else if (FAlignControlsLockCount > 0)
    --FAlignControlsLockCount;
}

// A name that is no style value is offered. A style value must pass the state style's rule and
// must not be among those this kind of container hides.
bool TcxContainer::OffersStyleValue(const String& APropertyName, bool AIsStateStyle) {
  TcxContainerStyleValue V;
  if (!Style()->FindStyleValue(APropertyName, V)) return true;
  if (AIsStateStyle && !Style()->IsOfferedInStateStyle(APropertyName)) return false;
  return (HiddenStyleValues() & StyleValueBit(V)) == 0;
}

// Carries the style over to the control: first the recalculation, then the control's own Color and
// Font. FInternalSetting marks these as coming from the style, so the resulting messages do not
// write them back into it.
void TcxContainer::ContainerStyleChanged(TObject*) {
  if (FCreating || ComponentState().Contains(csLoading) || IsBeingDestroyed()) return;
  RefreshAtCursor(false);
  FInternalSetting = true;
  try {
    // A container using its parent's colour keeps it, unless the style itself has one assigned.
    if (!ParentColor() || (Style()->AssignedValues() & StyleValueBit(csvColor))) SetColor(Style()->EffectiveColor());
    // An equal font is left alone, so a font taken from the parent stays the parent's.
    if (!SameFont(Font(), Style()->Font())) {
      Font()->Assign(Style()->Font());
      // The control now shows the style's font, so RefreshFont must not take it for one given to
      // the control.
      FHoldsOwnFont = false;
    }
    // A font from the style or its controllers ends following the parent's font.
    if (Style()->ValueAssigned(csvFont)) SetParentFont(false);
  } catch (...) {
    FInternalSetting = false;
    throw;
  }
  FInternalSetting = false;
}

bool TcxContainer::InnerControlDefaultMessage(TMessage& Message) {
  if (Message.Msg != WM_CONTEXTMENU) return false;
  // The container's handlers, its menu and its own default handling (which hands the request on to
  // its parent) have all had their turn here; the inner control's platform default would only send
  // the request up to the container once more.
  Message.Result = Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
  return true;
}

bool TcxContainer::InnerControlKeyMessage(TMessage& Message) {
  // Only the key's notification counts: the key messages that follow it (and its release) would
  // run the shortcut's command again.
  if (Message.Msg != CN_KEYDOWN && Message.Msg != CN_SYSKEYDOWN) return false;
  if (TryPopupMenuShortCut(Message)) {
    Message.Result = 1;
    return true;
  }
  return false;
}

void TcxContainer::Paint() {
  if (!ViewInfo()) return;
  // A paint can arrive before the posted first refresh, when the rectangles are not yet
  // calculated.
  EnsureViewInfo();
  // A copy has no window region to cut the transparent margin and the shadow's corners away.
  if (ControlState().Contains(csPaintCopy)) ClipCanvasToShape(Canvas());
  // Shows the parent's picture behind a skin's frame. The inner rectangle is clipped out
  // meanwhile, and the saved clip is restored before the container paints.
  if (ViewInfo()->SkinPainter) {
    Canvas()->PushClipRegion();
    Canvas()->ClipOutRect(ViewInfo()->BorderRect);
    CopyParentImage(this, Canvas(), ViewInfo()->Bounds);
    Canvas()->PopClipRegion();
  }
  ViewInfo()->PaintOn(Canvas());
}

void TcxContainer::Resize() {
  TcxControl::Resize();
  if (FCreating) return;
  // A resize that happens inside a running refresh would be skipped by the guard, leaving the
  // rectangles at the old size.
  FRefreshGuard = false;
  RefreshAtCursor(false);
}

void TcxContainer::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  // Tested after the base call, since a program's handler run there may have started the
  // destruction.
  if (!IsBeingDestroyed()) RecalculateAndRedraw(TPoint{X, Y}, TranslateMouseButton(Button), Shift, true);
}

void TcxContainer::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (!IsBeingDestroyed()) RecalculateAndRedraw(TPoint{X, Y}, TranslateMouseButton(Button), Shift, true);
}

void TcxContainer::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  if (IsBeingDestroyed()) return;
  RecalculateAndRedraw(TPoint{X, Y}, 0, Shift, true);
  // Started even when the container is not hot, so that leaving is noticed in each case.
  StartTracking();
}

void TcxContainer::DoMouseEnter(TControl* AControl) {
  TcxControl::DoMouseEnter(AControl);
  if (AControl != this || IsBeingDestroyed()) return;
  RefreshAtCursor(true);
  StartTracking();
}

void TcxContainer::DoMouseLeave(TControl* AControl) {
  TcxControl::DoMouseLeave(AControl);
  if (AControl != this || IsBeingDestroyed()) return;
  RefreshAtCursor(true);
  // Last, because the refresh before it can start tracking again.
  UntrackMouseLeave(&FTracker);
}

void TcxContainer::KeyDown(Word& Key, TShiftState Shift) {
  // Tab is handled here only while the editor has the focus, without Ctrl or Alt, and if the kind
  // wants it. Clearing the key stops its further handling.
  if (Key == VK_TAB && HandlesTabNavigation() && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt) && Focused()) {
    Key = 0;
    if (TCustomForm* Form = ::GetParentForm(this)) {
      // The controls inside the container (its inner control) follow it in the tab order: the
      // next control is the first one outside it.
      const bool forward = !Shift.Contains(ssShift);
      TWinControl* next = Form->FindNextControl(this, forward, true, false);
      // Skips controls inside the container, or Tab would step from the container into its own
      // inner control. The search ends on coming back to the container, and after 64 steps at the
      // latest.
      for (int guard = 0; next && next != this && ContainsControl(next) && guard < 64; ++guard)
        next = Form->FindNextControl(next, forward, true, false);
      if (next && next != this && !ContainsControl(next)) next->SetFocus();
      // If the focus ended up on the container itself, it goes on to the inner control.
      if (HandleAllocated() && GetFocus() == Handle() && FInnerControl) FocusInnerControl();
    }
    return;
  }
  TcxControl::KeyDown(Key, Shift);
}

void TcxContainer::ColorChangedOutside() {
  // The control's own Color set from outside becomes the style's colour.
  Style()->SetColor(Color());
}

void TcxContainer::FontChangedOutside() {
  // The style shows the control's font, but only a font that was the style's own stays marked as
  // its own: the control keeps (and stores) a font given to it, a parent's font is not the style's.
  TcxContainerStyle* S = Style();
  const bool HadFont = (S->AssignedValues() & StyleValueBit(csvFont)) != 0;
  // SetFont sets the bit and, if it was not there before, it is removed again. Under the lock the
  // handler sees just the final state.
  S->LockChanges();
  S->SetFont(Font());
  if (!HadFont) S->ForgetAssigned(csvFont);
  S->UnlockChanges();
}

void TcxContainer::WndProc(TMessage& Message) {
  // An automatic drag starts on the press itself, which goes no further.
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && DragMode() == dmAutomatic &&
      !Dragging()) {
    BeginDrag(Mouse ? Mouse->DragImmediate() : true);
    return;
  }
  if (FInnerControl && FInnerControl->HandleAllocated() && !IsBeingDestroyed()) {
    switch (Message.Msg) {
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_CHAR:
      case CN_KEYDOWN:
      case CN_KEYUP:
      case CN_CHAR:
        // Keys that reach the container itself belong to its inner control.
        Message.Result = SendMessage(FInnerControl->Handle(), Message.Msg, Message.WParam, Message.LParam);
        return;
      case WM_SETFOCUS:
        // The focus comes back from the inner control. Handing it on again would trap it there.
        if (reinterpret_cast<HWND>(Message.WParam) == FInnerControl->Handle()) return;
        TcxControl::WndProc(Message);
        // A plain hand-over: the inner control enters as if tabbed to, so an edit's AutoSelect applies.
        if (FInnerControl && FInnerControl->CanFocus()) FInnerControl->SetFocus();
        RefreshAtCursor(false);
        return;
      case WM_KILLFOCUS:
        // Focus moving into the inner control does not leave the editor, so no leave handling
        // runs.
        if (reinterpret_cast<HWND>(Message.WParam) == FInnerControl->Handle()) return;
        break;
      default: break;
    }
  }
  TcxControl::WndProc(Message);
}

void TcxContainer::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Posted by CreateWnd for the first calculation of a new window.
    case CM_CONTAINERREFRESH:
      RefreshAtCursor(false);
      return;
    case CM_UPDATESCROLLBARS:
      UpdateScrollBarsAndSizeGrip(false);
      return;
    // The border is painted in the client area, so there is no system frame to draw.
    case WM_NCPAINT:
      Message.Result = 0;
      return;
    case WM_WINDOWPOSCHANGING:
      // Moving a container that holds the focus itself hands it on to the inner control.
      if (HandleAllocated() && GetFocus() == Handle() && FInnerControl && FInnerControl->CanFocus())
        if (TCustomForm* F = ::GetParentForm(this)) F->FocusControl(FInnerControl);
      break;
    case WM_WINDOWPOSCHANGED:
      // Base first, so the position is already the new one when a parent's background has to be
      // shown again.
      TcxControl::Dispatch(Message);
      if (DependsOnParentBackground()) RefreshAtCursor(false);
      return;
    case WM_SETCURSOR:
      if (FInnerControl && reinterpret_cast<HWND>(Message.WParam) == Handle() && LOWORD(Message.LParam) == HTCLIENT) {
        const TPoint P = ScreenToClient(CursorScreenPos());
        // The cursor is over the border and not over the inner control, so the plain arrow is
        // shown there.
        if (!PtInRect(&ViewInfo()->ClientRect, P)) {
          ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
          Message.Result = 1;
          return;
        }
      }
      break;
    case WM_SETFOCUS:
      if (!Visible()) return;
      TcxControl::Dispatch(Message);
      RefreshAtCursor(false);
      return;
    case WM_KILLFOCUS:
    case CM_ENABLEDCHANGED:
    case CM_CTL3DCHANGED:
    case CM_SYSCOLORCHANGE:
      TcxControl::Dispatch(Message);
      // The bars are controls of their own and have to follow the container's enabled state.
      if (Message.Msg == CM_ENABLEDCHANGED)
        for (Integer I = 0; I < ControlCount(); ++I)
          if (auto* B = dynamic_cast<TcxScrollBar*>(Controls(I))) B->SetEnabled(Enabled());
      RefreshAtCursor(false);
      return;
    case CM_COLORCHANGED:
      // The style takes a colour set from outside; the control already holds it, so the style's change
      // sets nothing again and the control's own handling (brush, children with the parent's colour)
      // runs here.
      if (!FInternalSetting && !IsBeingDestroyed() && !FCreating) ColorChangedOutside();
      TcxControl::Dispatch(Message);
      RefreshAtCursor(false);
      return;
    case CM_FONTCHANGED:
      if (!FInternalSetting && !IsBeingDestroyed() && !FCreating) {
        // While loading, a font the style has (stored with it, or its controller's) stands; any
        // other font the control gets (its own from the layout, or its parent's) is what the
        // style shows once loaded.
        if (!ComponentState().Contains(csLoading) || !Style()->ValueAssigned(csvFont)) FontChangedOutside();
        TcxControl::Dispatch(Message);
        // Remembers whether the font was given to this control or taken from the parent.
        // RefreshFont keeps a given font when no controller supplies one.
        FHoldsOwnFont = !ParentFont();
        return;
      }
      TcxControl::Dispatch(Message);
      // A font that came from the style can change the inner control's size and scroll range, so
      // both are brought up to date.
      PlaceInnerControl();
      UpdateScrollBarsAndSizeGrip(false);
      RefreshAtCursor(false);
      return;
    case CM_CURSORCHANGED:
      TcxControl::Dispatch(Message);
      if (FInnerControl) FInnerControl->SetCursor(Cursor());
      return;
    case CM_PARENTCOLORCHANGED: {
      // Read before the base handling, which may change Color and so lead to ColorChangedOutside
      // setting the bit.
      const bool HadColor = (Style()->AssignedValues() & StyleValueBit(csvColor)) != 0;
      TcxControl::Dispatch(Message);
      // The parent's colour passes through the style as if set from outside: it is never the
      // style's own. While loading, only a colour the layout gave the style stands.
      if (!HadColor || (ParentColor() && !ComponentState().Contains(csLoading)))
        Style()->SetAssignedValues(Style()->AssignedValues() & ~StyleValueBit(csvColor));
      if (Style()->EffectiveColor() != Color()) ContainerStyleChanged(Style());
      if (DependsOnParentBackground() && !ParentColor()) Invalidate();
      return;
    }
    case CM_PARENTFONTCHANGED: {
      const bool HadFont = (Style()->AssignedValues() & StyleValueBit(csvFont)) != 0;
      TcxControl::Dispatch(Message);
      // Once the parent's font no longer applies, the style looks for its font again: controller,
      // control, default.
      if (!ParentFont()) Style()->RefreshFont();
      // While loading, the stored style values stand: the parent is set after they were read.
      if ((!HadFont || ParentFont()) && !ComponentState().Contains(csLoading))
        Style()->SetAssignedValues(Style()->AssignedValues() & ~StyleValueBit(csvFont));
      return;
    }
    default: break;
  }
  TcxControl::Dispatch(Message);
}

// =============================================================================================
// Inner list box

#include "cxScrollBar.h"

VC_IMPLEMENT_CLASS(TcxCustomInnerListBox) {
  using T = TcxCustomInnerListBox;
  // In milliseconds, as it is compared with differences of GetTickCount.
  c.Property("AutoCompleteDelay", &T::AutoCompleteDelay, &T::SetAutoCompleteDelay).Default(500);
}

// The two scroll bars are owned by the list box but get the list box's parent as theirs in
// UpdateBar. They stay hidden until the native bars they mirror are found visible.
TcxCustomInnerListBox::TcxCustomInnerListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent(this, &TcxCustomInnerListBox::HandleLookAndFeelChange));
  for (TScrollBarKind K : {sbHorizontal, sbVertical}) {
    auto* Bar = new TcxScrollBar(this);
    Bar->FreeNotification(this);
    Bar->SetKind(K);
    Bar->SetSmallChange(1);
    Bar->SetVisible(false);
    Bar->LookAndFeel()->AttachToMaster(FLookAndFeel.get());
    if (K == sbHorizontal) {
      Bar->SetOnScroll(TScrollEvent(this, &TcxCustomInnerListBox::HScrolled));
      FHScrollBar = Bar;
    } else {
      Bar->SetOnScroll(TScrollEvent(this, &TcxCustomInnerListBox::VScrolled));
      FVScrollBar = Bar;
    }
  }
  TControlStyle S = ControlStyle();
  S.Exclude(csOpaque);
  S.Include(csDoubleClicks);
  SetControlStyle(S);
  SetParentColor(false);
  SetParentFont(true);
}

// FLookAndFeel is a member and goes before the base destructor runs, while the bars may live on
// until then. They are detached so that they do not keep a master that no longer exists.
TcxCustomInnerListBox::~TcxCustomInnerListBox() {
  for (TcxScrollBar* B : {FHScrollBar, FVScrollBar})
    if (B) B->LookAndFeel()->AttachToMaster(nullptr);
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent());
}

void TcxCustomInnerListBox::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  // The container draws the frame.
  Params.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
  Params.Style &= ~static_cast<DWORD>(WS_BORDER);
}

void TcxCustomInnerListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomListBox::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // These pointers are tested before use elsewhere, so clearing them is enough when a bar or the
  // container goes first.
  if (AComponent == FHScrollBar) FHScrollBar = nullptr;
  if (AComponent == FVScrollBar) FVScrollBar = nullptr;
  if (AComponent == FContainer) FContainer = nullptr;
}

void TcxCustomInnerListBox::HandleLookAndFeelChange(TcxLookAndFeel*, TcxLookAndFeelValues) {
  if (HandleAllocated()) Invalidate();
}

void TcxCustomInnerListBox::KeyDown(Word& Key, TShiftState Shift) {
  // The container sees the key first and can consume it by setting it to 0, as
  // TcxContainer::KeyDown does with Tab.
  if (ForContainer()) FContainer->KeyDown(Key, Shift);
  if (Key != 0) TCustomListBox::KeyDown(Key, Shift);
}

void TcxCustomInnerListBox::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_TAB) Key = 0;
  if (ForContainer()) FContainer->KeyUp(Key, Shift);
  if (Key != 0) TCustomListBox::KeyUp(Key, Shift);
}

void TcxCustomInnerListBox::KeyPress(char& Key) {
  // Tab is cleared before the container sees it, while Enter is shown to the container and then
  // dropped. What remains goes to the list box and to the incremental search.
  if (Key == '\t') Key = 0;
  if (ForContainer()) FContainer->KeyPress(Key);
  if (Key == '\r') Key = 0;
  if (Key == 0) return;
  TCustomListBox::KeyPress(Key);
  if (Key != 0) ApplyAutoComplete(Key);
}

// Collects typed characters in FFilter and selects the first item that starts with them. A pause
// of at least FAutoCompleteDelay starts a new word. Clearing Key tells the caller that the
// character has been used.
void TcxCustomInnerListBox::ApplyAutoComplete(char& Key) {
  if (!FAutoComplete) return;
  const DWORD Now = GetTickCount();
  // The unsigned difference stays right when GetTickCount wraps around to zero.
  if (Now - FLastKeyTime >= FAutoCompleteDelay) FFilter.clear();
  FLastKeyTime = Now;
  const unsigned char K = static_cast<unsigned char>(Key);
  if (Key == VK_BACK) {
    // A whole UTF-8 character goes.
    size_t N = FFilter.size();
    while (N > 0 && (static_cast<unsigned char>(FFilter[N - 1]) & 0xC0) == 0x80) --N;
    FFilter.resize(N > 0 ? N - 1 : 0);
  } else if (K < 0x80) {
    FFilter += Key;
  } else if (K >= 0xC0) {
    // A lead byte: only the continuation bytes actually queued are taken; a cut sequence is dropped.
    const Integer Need = K < 0xE0 ? 1 : K < 0xF0 ? 2 : 3;
    String Seq(1, Key);
    MSG M;
    while (static_cast<Integer>(Seq.size()) <= Need && HandleAllocated() &&
           PeekMessage(&M, Handle(), WM_CHAR, WM_CHAR, PM_NOREMOVE) &&
           (static_cast<unsigned char>(M.wParam) & 0xC0) == 0x80) {
      // The message is removed only after the look ahead has shown a continuation byte, so other
      // characters stay in the queue.
      PeekMessage(&M, Handle(), WM_CHAR, WM_CHAR, PM_REMOVE);
      Seq += static_cast<char>(M.wParam);
    }
    if (static_cast<Integer>(Seq.size()) == Need + 1) FFilter += Seq;
    Key = 0;
  } else {
    // A stray continuation byte belongs to no character.
    Key = 0;
    return;
  }
  // Nothing is left after a backspace, so the selection returns to the first item.
  if (FFilter.empty()) {
    if (Count() > 0) {
      SetItemIndex(0);
      Click();
    }
  } else {
    // LB_FINDSTRING with -1 searches the whole list for items beginning with the text, ignoring
    // case.
    const LRESULT Found =
        HandleAllocated() ? SendMessage(Handle(), LB_FINDSTRING, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(FFilter.c_str()))
                          : LB_ERR;
    if (Found != LB_ERR) {
      // In a multi-select list the old selection is cleared first, so only the found item stays
      // selected.
      if (MultiSelect()) {
        SendMessage(Handle(), LB_SELITEMRANGE, FALSE, MAKELPARAM(0, static_cast<WORD>(Count() - 1)));
        SendMessage(Handle(), LB_SELITEMRANGE, TRUE, MAKELPARAM(static_cast<WORD>(Found), static_cast<WORD>(Found)));
      }
      SetItemIndex(static_cast<Integer>(Found));
      // Reports the new selection as a click, which also reaches the container and the vertical
      // scroll bar.
      Click();
    }
  }
  if (Key != VK_BACK && Key != VK_RETURN && Key != VK_ESCAPE) Key = 0;
}

void TcxCustomInnerListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomListBox::MouseDown(Button, Shift, X, Y);
  if (!ForContainer()) return;
  // Tells CanFocusOnClick that the press came from the inner control. The position is moved into
  // the container's coordinates by the list box's own offset.
  FContainer->FInnerControlMouseDown = true;
  FContainer->MouseDown(Button, Shift, X + Left(), Y + Top());
  // Tested again because a handler may have freed the container; Notification has then cleared the
  // pointer.
  if (FContainer) FContainer->FInnerControlMouseDown = false;
}

void TcxCustomInnerListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomListBox::MouseMove(Shift, X, Y);
  if (ForContainer()) FContainer->MouseMove(Shift, X + Left(), Y + Top());
}

void TcxCustomInnerListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomListBox::MouseUp(Button, Shift, X, Y);
  if (ForContainer()) FContainer->MouseUp(Button, Shift, X + Left(), Y + Top());
}

bool TcxCustomInnerListBox::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  // The container is asked first; when it handles the wheel the list does not scroll.
  if (ForContainer() && FContainer->DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  return TCustomListBox::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TcxCustomInnerListBox::Click() {
  TCustomListBox::Click();
  // Selecting an item can scroll the list, so the bar's position is brought in line.
  if (FVScrollBar && FVScrollBar->Visible()) FVScrollBar->SetPosition(TopIndex());
  if (ForContainer()) FContainer->Click();
}

void TcxCustomInnerListBox::DblClick() {
  TCustomListBox::DblClick();
  if (ForContainer()) FContainer->DblClick();
}

void TcxCustomInnerListBox::DefaultHandler(TMessage& Message) {
  // The container takes over the context menu request; other messages reach the list box's default
  // handling.
  if (ForContainer() && FContainer->InnerControlDefaultMessage(Message)) return;
  TCustomListBox::DefaultHandler(Message);
}

TRect TcxCustomInnerListBox::CornerRect() {
  if (!FHScrollBar || !FVScrollBar || !FHScrollBar->Visible() || !FVScrollBar->Visible()) return TRect{0, 0, 0, 0};
  // The bars lie on the parent: their corner in the list box's window coordinates.
  const TPoint Origin = ClientToScreen(TPoint{0, 0});
  RECT W{};
  GetWindowRect(Handle(), &W);
  // Distance from the window's corner to its client area. Adding it turns client positions into
  // window positions, which the window DC uses.
  const Integer DX = Origin.x - W.left, DY = Origin.y - W.top;
  const TPoint VP = FVScrollBar->ClientToScreen(TPoint{0, 0});
  const TPoint HP = FHScrollBar->ClientToScreen(TPoint{0, 0});
  const Integer L = VP.x - Origin.x + DX, T = HP.y - Origin.y + DY;
  return TRect{L, T, L + FVScrollBar->Width(), T + FHScrollBar->Height()};
}

// Fills the square between the two bars. With a DC given, as for WM_PRINT, it paints there;
// otherwise it takes a window DC, since the square lies outside the client area.
void TcxCustomInnerListBox::PaintCorner(HDC ADC) {
  const TRect R = CornerRect();
  if (R.right <= R.left || !HandleAllocated()) return;
  TColor C = clBtnFace;
  if (FContainer) C = FContainer->Style()->LookAndFeel()->ActivePainter()->FormContentColor();
  HDC DC = ADC ? ADC : GetWindowDC(Handle());
  HBRUSH B = CreateSolidBrush(ColorToRGB(C));
  FillRect(DC, &R, B);
  DeleteObject(B);
  // A DC passed in belongs to the caller and is not released.
  if (!ADC) ReleaseDC(Handle(), DC);
}

// Inside a container the container decides about the drag, in its own coordinates, and the list
// box's own handling does not run.
void TcxCustomInnerListBox::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  if (ForContainer())
    FContainer->DragOver(Source, X + Left(), Y + Top(), State, Accept);
  else
    TCustomListBox::DragOver(Source, X, Y, State, Accept);
}

void TcxCustomInnerListBox::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (ForContainer())
    FContainer->DragDrop(Source, X + Left(), Y + Top());
  else
    TCustomListBox::DragDrop(Source, X, Y);
}

// Lends the item's DC to the canvas for this one item and starts from the list's font and brush,
// so colours of a selected item do not stay for the next one.
void TcxCustomInnerListBox::DrawListItem(const DRAWITEMSTRUCT& AItem) {
  TOwnerDrawState State;
  if (AItem.itemState & ODS_SELECTED) State.Include(odSelected);
  if (AItem.itemState & ODS_FOCUS) State.Include(odFocused);
  if (AItem.itemState & ODS_DISABLED) State.Include(odDisabled);
  TCanvas* C = Canvas();
  C->SetHandle(AItem.hDC);
  C->Font()->Assign(Font());
  C->Brush()->Assign(Brush());
  if (State.Contains(odSelected)) {
    C->Brush()->SetColor(clHighlight);
    C->Font()->SetColor(clHighlightText);
  }
  const TRect R{AItem.rcItem.left, AItem.rcItem.top, AItem.rcItem.right, AItem.rcItem.bottom};
  // No item (an empty list with the focus): the rectangle is only filled.
  if (static_cast<int>(AItem.itemID) < 0)
    C->FillRect(R);
  else
    DrawItem(static_cast<Integer>(AItem.itemID), R, State);
  if (State.Contains(odFocused) && DrawsFocusRect()) DrawFocusRect(AItem.hDC, &AItem.rcItem);
  // The DC belongs to the system and ends with the message, so the canvas must not keep it.
  C->SetHandle(nullptr);
}

// Copies one native bar onto its replacement: visibility, enabled state, place, then range and
// position. ABarKind is the SB_ constant and AObject the OBJID_ constant of the same bar.
void TcxCustomInnerListBox::UpdateBar(TcxScrollBar* ABar, LONG AObject, int ABarKind) {
  if (!ABar) return;
  bool Show = false;
  TRect Bounds{0, 0, 0, 0};
  if (Parent()) {
    SCROLLBARINFO Info{};
    Info.cbSize = 60;
    if (GetScrollBarInfo(Handle(), AObject, &Info) &&
        !(Info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN))) {
      Show = true;
      ABar->SetEnabled(!(Info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) && Parent()->Enabled());
      const TPoint TL = Parent()->ScreenToClient(TPoint{Info.rcScrollBar.left, Info.rcScrollBar.top});
      // The last two members hold width and height here, not the right and bottom sides, as
      // SetBounds below takes them.
      Bounds = TRect{TL.x, TL.y, Info.rcScrollBar.right - Info.rcScrollBar.left,
                     Info.rcScrollBar.bottom - Info.rcScrollBar.top};
      if (TL.x < 0 || TL.y < 0 || Bounds.right > Width() || Bounds.bottom > Height()) Show = false;
    }
  }
  if (Show) {
    // Giving the bar a parent can cause messages that call UpdateScrollBars; the counter makes
    // those calls return at once.
    ++FScrollBarsLockCount;
    ABar->SetParent(Parent());
    --FScrollBarsLockCount;
    ABar->SetCtl3D(false);
    ABar->SetBounds(Bounds.left, Bounds.top, Bounds.right, Bounds.bottom);
    ABar->BringToFront();
  } else {
    ABar->SetBounds(0, 0, 0, 0);
  }
  ABar->SetVisible(Show);
  if (!Show) return;
  SCROLLINFO SI{};
  SI.cbSize = sizeof(SI);
  SI.fMask = SIF_ALL;
  GetScrollInfo(Handle(), ABarKind, &SI);
  // The page is held within the range: a page of 12 with a maximum of 9 becomes 9.
  const Integer Page = std::min<Integer>(static_cast<Integer>(SI.nPage), SI.nMax);
  ABar->SetScrollParams(SI.nMin, std::max(SI.nMax, SI.nMin), SI.nPos, std::max(Page, 0), true);
}

// Skipped during destruction, without a window, while redraw is off and while an update is
// running. The last test matters because moving the bars can send messages that lead back here.
void TcxCustomInnerListBox::UpdateScrollBars() {
  if (ComponentState().Contains(csDestroying) || FScrollBarsLockCount > 0 || FRedrawLocked || !HandleAllocated() ||
      FScrollBarsCalculating)
    return;
  FScrollBarsCalculating = true;
  try {
    UpdateBar(FHScrollBar, OBJID_HSCROLL, SB_HORZ);
    UpdateBar(FVScrollBar, OBJID_VSCROLL, SB_VERT);
  } catch (...) {
    FScrollBarsCalculating = false;
    throw;
  }
  FScrollBarsCalculating = false;
}

// Passes the bar's movement to the native list box and then reads the position it settled on, so
// the bar shows what the list really did.
void TcxCustomInnerListBox::HScrolled(TObject*, TScrollCode Code, Integer& Pos) {
  if (!HandleAllocated()) return;
  TMessage M{WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(Code), static_cast<WORD>(Pos)),
             reinterpret_cast<LPARAM>(FHScrollBar->Handle()), 0};
  TCustomListBox::DefaultHandler(M);
  Pos = GetScrollPos(Handle(), SB_HORZ);
}

void TcxCustomInnerListBox::VScrolled(TObject*, TScrollCode Code, Integer& Pos) {
  if (!HandleAllocated()) return;
  // Lines and thumb moves set the top item directly. The message used for the other codes carries
  // only 16 bits of the position.
  switch (Code) {
    case scLineUp:
    case scLineDown:
    case scPosition:
    case scTrack: SetTopIndex(Pos); break;
    default:
    {
      TMessage M{WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(Code), static_cast<WORD>(Pos)), 0, 0};
      TCustomListBox::DefaultHandler(M);
    }
  }
  // For single lines Pos stays what the bar worked out; otherwise the list's actual position is
  // taken over.
  if (Code != scLineUp && Code != scLineDown) Pos = GetScrollPos(Handle(), SB_VERT);
}

void TcxCustomInnerListBox::WndProc(TMessage& Message) {
  if (ForContainer()) {
    switch (Message.Msg) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case CN_KEYDOWN:
      case CN_SYSKEYDOWN:
        // The container's popup shortcut is tried before the list box sees the key.
        if (FContainer->InnerControlKeyMessage(Message)) return;
        break;
      case WM_LBUTTONDOWN:
        if (DragMode() == dmAutomatic) {
          StartContainerDrag(Message);
          return;
        }
        break;
      case WM_GETDLGCODE:
        // Base first, then bits are added to its answer. Characters are wanted in each case, arrow
        // keys only while Ctrl is up.
        TCustomListBox::WndProc(Message);
        Message.Result |= DLGC_WANTCHARS;
        if (GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTARROWS;
        return;
      default: break;
    }
  }
  TCustomListBox::WndProc(Message);
}

// DragMode is set to manual for the time of the press, and dmAutomatic is restored at the end and
// on an exception. FContainer must be set, which the caller has checked.
void TcxCustomInnerListBox::StartContainerDrag(TMessage& Message) {
  // The list box handles the press as a plain click; the container is what gets dragged.
  SetDragMode(dmManual);
  try {
    const TShiftState Shift = KeysToShiftState(static_cast<Word>(Message.WParam));
    const bool ShiftOnly = Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
    const Integer Item = ItemAtPos(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)}, true);
    TcxContainer* Container = FContainer;
    if (MultiSelect() && !ShiftOnly && Item >= 0 && Selected(Item)) {
      // Pressing a selected item of a multi-select list drags the whole selection: the list never
      // sees the press, so the selection stays.
      Container->BeginDrag(false);
    } else {
      TCustomListBox::WndProc(Message);
      // In a multi-select list a press with Ctrl or Shift changes the selection, so it starts no
      // drag.
      if (!(MultiSelect() && (Shift.Contains(ssCtrl) || Shift.Contains(ssShift)))) Container->BeginDrag(false);
    }
  } catch (...) {
    SetDragMode(dmAutomatic);
    throw;
  }
  SetDragMode(dmAutomatic);
}

void TcxCustomInnerListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETREDRAW:
      // While redraw is off the bars are not updated; a single update follows when it is switched
      // on again.
      FRedrawLocked = Message.WParam == 0;
      TCustomListBox::Dispatch(Message);
      if (!FRedrawLocked) UpdateScrollBars();
      return;
    case WM_WINDOWPOSCHANGED:
      TCustomListBox::Dispatch(Message);
      // The bars lie on the parent and do not move along with the list box.
      UpdateScrollBars();
      PaintCorner();
      return;
    // These can change the scroll range or position, so the bars are compared with the native ones
    // after the list box has handled them.
    case WM_HSCROLL:
    case WM_VSCROLL:
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETCURSEL:
    case LB_SETHORIZONTALEXTENT:
    case LB_SETTOPINDEX:
    case LB_SETCARETINDEX:
    case WM_MOUSEWHEEL:
    case 0xB025:
      TCustomListBox::Dispatch(Message);
      UpdateScrollBars();
      return;
    case WM_NCCALCSIZE:
      TCustomListBox::Dispatch(Message);
      // An update of the bars may itself cause this message; the flag breaks that circle.
      if (!FScrollBarsCalculating) UpdateScrollBars();
      return;
    case WM_NCPAINT:
      TCustomListBox::Dispatch(Message);
      PaintCorner();
      return;
    case WM_PRINT:
      // The look-and-feel bars draw themselves: the picture gets the corner, not the native frame.
      if (Message.LParam & PRF_NONCLIENT) {
        PaintCorner(reinterpret_cast<HDC>(Message.WParam));
        Message.LParam &= ~PRF_NONCLIENT;
      }
      break;
    case WM_PRINTCLIENT: TCustomListBox::DefaultHandler(Message); return;
    case CN_DRAWITEM:
      DrawListItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam));
      Message.Result = 1;
      return;
    case WM_SETFOCUS:
      TCustomListBox::Dispatch(Message);
      // Focus handed over by the container is no change for the editor, so the container is told
      // only when it comes from elsewhere.
      if (ForContainer() && !ComponentState().Contains(csDestroying) &&
          reinterpret_cast<HWND>(Message.WParam) != FContainer->Handle())
        FContainer->FocusChanged();
      return;
    case WM_KILLFOCUS:
      TCustomListBox::Dispatch(Message);
      if (ForContainer()) FContainer->FocusChanged();
      return;
    case CM_MOUSELEAVE:
      TCustomListBox::Dispatch(Message);
      // Leaving the list may mean leaving the editor, so the hot state is worked out again from
      // the pointer.
      if (ForContainer()) FContainer->RefreshAtCursor(true);
      return;
    default: break;
  }
  TCustomListBox::Dispatch(Message);
}

// =============================================================================================
// Container scroll bars mirroring the inner control's native ones

void TcxContainer::PostScrollBarsUpdate() {
  if (HandleAllocated() && FInnerControl && !IsBeingDestroyed()) PostMessage(Handle(), CM_UPDATESCROLLBARS, 0, 0);
}

void TcxContainer::RecalculateScrollBars() {
  if (HasOwnScrollBars()) UpdateScrollBarsAndSizeGrip(false);
}

// False when the container has no parent or either window is missing; AInfo then stays untouched.
bool TcxContainer::QueryInnerScrollBarInfo(SCROLLBARINFO& AInfo, TScrollBarKind AKind) {
  if (!Parent() || !HandleAllocated() || !FInnerControl || !FInnerControl->HandleAllocated()) return false;
  AInfo = SCROLLBARINFO{};
  AInfo.cbSize = 60;
  return GetScrollBarInfo(FInnerControl->Handle(), AKind == sbHorizontal ? OBJID_HSCROLL : OBJID_VSCROLL, &AInfo);
}

void TcxContainer::UpdateScrollBar(TcxScrollBar* ABar) {
  SCROLLBARINFO Info;
  if (!QueryInnerScrollBarInfo(Info, ABar->Kind()) || !IsScrollBarInfoVisible(Info)) {
    ABar->SetVisible(false);
    return;
  }
  ABar->SetEnabled(ScrollBarEnabled(ABar, Info));
  TRect R;
  ScrollBarRectFromScreen(TRect{Info.rcScrollBar.left, Info.rcScrollBar.top, Info.rcScrollBar.right,
                                Info.rcScrollBar.bottom},
                          R);
  const Integer W = R.right - R.left, H = R.bottom - R.top;
  ABar->SetBounds(R.left, R.top, W, H);
  // An empty rectangle is how ScrollBarRectFromScreen reports a bar that does not fit, and it
  // hides the bar here.
  ShowScrollBar(ABar, W > 0 && H > 0);
}

// A bar starting left of or above the container, or larger than it, gives a rectangle without
// area: a corner at {-5, 0} yields {-5, 0, -5, 0}.
void TcxContainer::ScrollBarRectFromScreen(const TRect& AScreenRect, TRect& R) {
  const TPoint TL = ScreenToClient(TPoint{AScreenRect.left, AScreenRect.top});
  const Integer W = AScreenRect.right - AScreenRect.left, H = AScreenRect.bottom - AScreenRect.top;
  if (TL.x < 0 || TL.y < 0 || W > Width() || H > Height())
    R = TRect{TL.x, TL.y, TL.x, TL.y};
  else
    R = TRect{TL.x, TL.y, TL.x + W, TL.y + H};
}

// Enabled when the native bar is usable and the control the bar lies on is enabled; without a
// parent the container itself is asked.
bool TcxContainer::ScrollBarEnabled(TcxScrollBar* ABar, const SCROLLBARINFO& AInfo) {
  TWinControl* Parent = ABar && ABar->Parent() ? ABar->Parent() : this;
  return Parent->Enabled() && !(AInfo.rgstate[0] & STATE_SYSTEM_UNAVAILABLE);
}

void TcxContainer::ShowScrollBar(TcxScrollBar* ABar, bool AVisible) {
  ABar->SetVisible(AVisible);
  if (AVisible) {
    ABar->SetCtl3D(false);
    ABar->BringToFront();
  }
}

// With AKeepBars the bars keep their place and visibility, and only their range, position and the
// grip are updated. The flag stops calls that come back while bars and grip are being moved.
void TcxContainer::UpdateScrollBarsAndSizeGrip(bool AKeepBars) {
  if (!FInnerControl || !HasOwnScrollBars() || IsBeingDestroyed() || FScrollBarsCalculating) return;
  EnsureScrollBars();
  if (!HScrollBar() || !VScrollBar()) return;
  FScrollBarsCalculating = true;
  try {
    for (TcxScrollBar* Bar : {static_cast<TcxScrollBar*>(HScrollBar()), static_cast<TcxScrollBar*>(VScrollBar())}) {
      if (!AKeepBars) UpdateScrollBar(Bar);
      if (!Bar->Visible()) continue;
      SCROLLINFO SI{};
      SI.cbSize = sizeof(SI);
      SI.fMask = SIF_ALL;
      GetScrollInfo(FInnerControl->Handle(), Bar->Kind() == sbHorizontal ? SB_HORZ : SB_VERT, &SI);
      // Keeps the range valid when the native bar reports a maximum below its minimum.
      const Integer Max = std::max(SI.nMax, SI.nMin);
      const Integer Page = std::min<Integer>(static_cast<Integer>(SI.nPage), Max);
      Bar->SetSmallChange(1);
      Bar->SetScrollParams(SI.nMin, Max, SI.nPos, std::max(Page, 0), true);
    }
    // The grip fills the square between the two bars, in the container's coordinates.
    const bool Visible = HScrollBar()->Visible() && VScrollBar()->Visible() && FInnerControl->HandleAllocated() &&
                         dynamic_cast<IcxContainerInnerControl*>(FInnerControl) != nullptr;
    TRect R{0, 0, 0, 0};
    if (Visible)
      R = TRect{VScrollBar()->Left(), HScrollBar()->Top(), VScrollBar()->Left() + VScrollBar()->Width(),
                HScrollBar()->Top() + HScrollBar()->Height()};
    // The corner is repainted only when it has just appeared or has moved, not at each scroll
    // step.
    if (Visible && (!FSizeGripVisible || !(R == FSizeGripRect))) {
      ++FSizeGripRepaints;
      // The inner control paints the square between the bars in its frame.
      const TRect Corner = ScrollBarsCornerRect(dynamic_cast<IcxContainerInnerControl*>(FInnerControl));
      RECT W{};
      GetWindowRect(FInnerControl->Handle(), &W);
      // WM_NCPAINT expects its region in screen coordinates, so the window's position is added to
      // the corner's window coordinates.
      HRGN Rgn = CreateRectRgn(W.left + Corner.left, W.top + Corner.top, W.left + Corner.right, W.top + Corner.bottom);
      SendMessage(FInnerControl->Handle(), WM_NCPAINT, reinterpret_cast<WPARAM>(Rgn), 0);
      // SendMessage returns after the message has been handled, so the region is no longer needed
      // and can go.
      DeleteObject(Rgn);
      if (TcxSizeGrip* Grip = SizeGrip()) {
        Grip->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
        Grip->SetVisible(true);
        Grip->BringToFront();
      }
    } else if (!Visible && SizeGrip()) {
      SizeGrip()->SetVisible(false);
    }
    // Remembered for the next call, which compares the grip's new state and place with these.
    FSizeGripVisible = Visible;
    FSizeGripRect = R;
  } catch (...) {
    FScrollBarsCalculating = false;
    throw;
  }
  FScrollBarsCalculating = false;
}

// Bars and inner control are both placed in the container's coordinates, so the differences give
// the corner in the inner control's window. A window DC is used because the corner lies in its
// frame.
void PaintInnerScrollCorner(TWinControl* AInner, TcxContainer* AContainer) {
  if (!AContainer->IsHScrollBarShown() || !AContainer->IsVScrollBarShown()) return;
  TcxControlScrollBar* h = AContainer->HScrollBar();
  TcxControlScrollBar* v = AContainer->VScrollBar();
  const Integer x = v->Left() - AInner->Left(), y = h->Top() - AInner->Top();
  TRect r{x, y, x + v->Width(), y + h->Height()};
  HDC dc = GetWindowDC(AInner->Handle());
  FillRectSolid(dc, r, AContainer->Style()->LookAndFeel()->ActivePainter()->FormContentColor());
  ReleaseDC(AInner->Handle(), dc);
}
