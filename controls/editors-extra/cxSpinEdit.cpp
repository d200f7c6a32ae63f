/*
 * Implements a numeric editor whose value is moved in steps by its buttons, the arrow and page
 * keys, the mouse wheel and a repeat timer. The properties decide the value type, the bounds and
 * how text is parsed; the view data places the buttons and the view info draws them. All stepping
 * meets in StepValue, which takes the result from NewStepValue, writes its text to the inner edit
 * and keeps the number in FInternalValue. FTyping marks a coming text change as typed and
 * FTextEdited records it, which tells Value whether to parse the text or use FInternalValue. A
 * button's index doubles as its step kind: 0 backward, 1 forward, 2 fast backward, 3 fast forward.
 */
#include "cxSpinEdit.h"

#include "DateUtils.h"
#include "FloatText.h"
#include "Streaming.h"
#include "cxControls.h"
#include "cxEditUtils.h"
#include "cxExtEditUtils.h"

#include <cmath>
#include <limits>

// The message used by TextToValue when the text cannot be parsed and no event handler supplied a
// text of its own.
const TResStringRec cxSEditInvalidNumericValue{"cxSEditInvalidNumericValue", "Invalid numeric value"};

namespace {

constexpr int64_t kIntMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int64_t>::max();
constexpr double kFloatLimit = 1.7e308;
// The limit as the extended parse of its own text gives it; double(1.7e308) lies a little below.
constexpr long double kFloatLimitExtended = 1.7e308L;

// Null, Empty and the empty string count as blank; a string of spaces does not.
bool IsBlankValue(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V) || (VarIsStr(V) && V.AsString().empty()); }

// a - b when it fits, else the limit on the side of a's sign.
int64_t SaturatedDiff(int64_t a, int64_t b) {
  int64_t r;
  // The builtin returns true on overflow. A difference can only overflow when the signs differ, so
  // the sign of a alone tells the side: kIntMax - (-5) gives kIntMax, and kIntMin - 5 gives
  // kIntMin.
  if (!__builtin_sub_overflow(a, b, &r)) return r;
  return a < 0 ? kIntMin : kIntMax;
}

// Rounded to an integer; a float beyond the 64-bit range stands for the nearer limit.
int64_t SaturatedInt64(const Variant& V) {
  // Only floats can lie beyond the 64-bit range in a way that needs testing before the conversion;
  // other types go straight to AsInt64.
  if (V.VarType() == varDouble || V.VarType() == varSingle) {
    const double d = V.AsDouble();
    // The literal is 2^63 as a double, one more than kIntMax, so equality already counts as too
    // large. The negative limit is exactly kIntMin and still fits, hence the strict comparison on
    // the next line.
    if (d >= 9.2233720368547758e18) return kIntMax;
    if (d < -9.2233720368547758e18) return kIntMin;
  }
  return V.AsInt64();
}

}  // namespace

// ---- buttons ------------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxSpinEditButtons) {
  using T = TcxSpinEditButtons;
  // A property equal to its Default is not written to the form, so these defaults have to agree
  // with the initial values of the fields.
  c.Property("Position", &T::Position, &T::SetPosition).Default(sbpVert);
  c.Property("ShowFastButtons", &T::ShowFastButtons, &T::SetShowFastButtons).Default(false);
  c.Property("Visible", &T::Visible, &T::SetVisible).Default(true);
}

TPersistent* TcxSpinEditButtons::GetOwner() const { return FOwner; }

// Passes the change on to the owning properties, whose Changed then adjusts the number of buttons.
// Without an owner nothing happens.
void TcxSpinEditButtons::Changed() {
  if (FOwner) FOwner->Changed();
}

void TcxSpinEditButtons::SetPosition(TcxSpinEditButtonsPosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  Changed();
}

void TcxSpinEditButtons::SetShowFastButtons(bool Value) {
  if (FShowFastButtons == Value) return;
  FShowFastButtons = Value;
  Changed();
}

void TcxSpinEditButtons::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed();
}

// The three setters run inside one update of the owner, so it is not told of each change
// separately. A source of another class goes to TPersistent::Assign, which by VCL convention
// raises a conversion error if the source cannot assign itself.
void TcxSpinEditButtons::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxSpinEditButtons*>(Source);
  if (!s) return TPersistent::Assign(Source);
  if (FOwner) FOwner->BeginUpdate();
  Finally([&] {
    SetPosition(s->Position());
    SetShowFastButtons(s->ShowFastButtons());
    SetVisible(s->Visible());
  }, [this] {
    if (FOwner) FOwner->EndUpdate();
  });
}

// ---- assigned values ----------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxSpinEditPropertiesValues) {
  using T = TcxSpinEditPropertiesValues;
  c.Property("ValueType", &T::ValueType, &T::SetValueType).Default(false);
}

// The flag says that ValueType was set explicitly. Turning it on or off can change the effective
// type by itself, since ValueType() falls back to a default without it, so the properties are
// told.
void TcxSpinEditPropertiesValues::SetValueType(bool Value) {
  if (FValueType == Value) return;
  FValueType = Value;
  if (OwnerProperties()) OwnerProperties()->Changed();
}

// The inherited flags are copied first and this class adds its own, all in one update.
void TcxSpinEditPropertiesValues::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxSpinEditPropertiesValues*>(Source);
  if (!s) return TcxTextEditPropertiesValues::Assign(Source);
  BeginUpdate();
  Finally([&] {
    TcxTextEditPropertiesValues::Assign(Source);
    SetValueType(s->ValueType());
  }, [this] { EndUpdate(); });
}

// Clearing the flag is enough to restore the type: ValueType() then asks the default values
// provider again, or answers vtFloat.
void TcxSpinEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  Finally([&] {
    TcxTextEditPropertiesValues::RestoreDefaults();
    SetValueType(false);
  }, [this] { EndUpdate(); });
}

// ---- properties ---------------------------------------------------------------------------------

#define VC_READ(fn) [](const T& o) { return const_cast<T&>(o).fn(); }

// Publishes nothing, so a descendant of the custom class can choose what to stream; the full list
// belongs to TcxSpinEditProperties below.
VC_IMPLEMENT_CLASS(TcxCustomSpinEditProperties) {}

VC_IMPLEMENT_CLASS(TcxSpinEditProperties) {
  using T = TcxSpinEditProperties;
  c.Property("Alignment", VC_READ(Alignment), &T::SetAlignment);
  // Assigning copies the flags into the existing object instead of replacing it, because the
  // properties own that object.
  c.Property("AssignedValues", &T::AssignedSpinValues,
             [](T& p, TcxSpinEditPropertiesValues* v) { p.AssignedValues()->Assign(v); });
  c.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  c.Property("BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  c.Property("CanEdit", &T::CanEdit, &T::SetCanEdit).Default(true);
  c.Property("Circular", &T::Circular, &T::SetCircular).Default(false);
  c.Property("ClearKey", &T::ClearKey, &T::SetClearKey).Default(0);
  c.Property("DisplayFormat", VC_READ(DisplayFormat), &T::SetDisplayFormat).Stored([](const T& p) {
    return const_cast<T&>(p).IsDisplayFormatStored();
  });
  c.Property("EditFormat", VC_READ(EditFormat), &T::SetEditFormat).Stored([](const T& p) {
    return const_cast<T&>(p).IsEditFormatStored();
  });
  c.Property("ExceptionOnInvalidInput", &T::ExceptionOnInvalidInput, &T::SetExceptionOnInvalidInput).Default(false);
  c.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  // Written only when it differs from 1. The special case of 0 is handled by DefineProperties, as
  // the form streaming leaves out a double of 0.
  c.Property("Increment", &T::Increment, &T::SetIncrement).Stored([](const T& p) { return p.Increment() != 1.0; });
  c.Property("LargeIncrement", &T::LargeIncrement, &T::SetLargeIncrement).Stored([](const T& p) {
    return p.LargeIncrement() != 10.0;
  });
  // The bounds are stored by their assigned flag and not by comparing the number, so an explicit
  // bound is told apart from one that was never set.
  c.Property("MaxValue", VC_READ(MaxValue), &T::SetMaxValue).Stored([](const T& p) {
    return p.AssignedValues()->MaxValue();
  });
  c.Property("MinValue", VC_READ(MinValue), &T::SetMinValue).Stored([](const T& p) {
    return p.AssignedValues()->MinValue();
  });
  c.Property("ReadOnly", VC_READ(ReadOnly), &T::SetReadOnly)
      .Stored([](const T& p) { return p.AssignedValues()->ReadOnly(); });
  c.Property("SpinButtons", &T::SpinButtons, &T::SetSpinButtons);
  c.Property("UseCtrlIncrement", &T::UseCtrlIncrement, &T::SetUseCtrlIncrement).Default(false);
  c.Property("UseDisplayFormatWhenEditing", &T::UseDisplayFormatWhenEditing, &T::SetUseDisplayFormatWhenEditing)
      .Default(false);
  c.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing);
  c.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  // Stored only when set explicitly; a type that comes from the provider must not be frozen into
  // the form.
  c.Property("ValueType", VC_READ(ValueType), &T::SetValueType).Stored([](const T& p) {
    return p.AssignedSpinValues()->ValueType();
  });
  c.Property("OnChange", &T::OnChange, &T::OnChange);
  c.Property("OnEditValueChanged", &T::OnEditValueChanged, &T::OnEditValueChanged);
  c.Property("OnGetValue", &T::OnGetValue, &T::OnGetValue);
  c.Property("OnValidate", &T::OnValidate, &T::OnValidate);
}

// The inherited flags object is replaced first by the variant that also knows ValueType. Two
// buttons match the default of visible spin buttons without fast ones. FSpinButtons comes last, so
// a Changed call caused by adding the buttons finds it null, which Changed checks for.
TcxCustomSpinEditProperties::TcxCustomSpinEditProperties(TPersistent* AOwner) : TcxCustomMaskEditProperties(AOwner) {
  ReplaceAssignedValues(new TcxSpinEditPropertiesValues(this));
  Buttons()->Add();
  Buttons()->Add();
  FSpinButtons = std::make_unique<TcxSpinEditButtons>(this);
}

TcxCustomSpinEditProperties::~TcxCustomSpinEditProperties() { FSpinButtons.reset(); }

void TcxCustomSpinEditProperties::DefineProperties(TFiler& Filer) {
  TcxCustomMaskEditProperties::DefineProperties(Filer);
  // A double of 0 is not written by the form streaming: these entries say so.
  auto* ancestor = dynamic_cast<TcxCustomSpinEditProperties*>(Filer.Ancestor());
  // Written only if the increment is 0 and the ancestor form does not already have 0. With an
  // ancestor at 1 the entry is written; with an ancestor at 0 it is inherited and left out. A
  // false read from the stream keeps the current increment.
  Filer.DefineProperty(
      "ZeroIncrement", [this](TReader& R) { FIncrement = R.ReadBoolean() ? 0.0 : FIncrement; },
      [](TWriter& W) { W.WriteBoolean(true); },
      FIncrement == 0 && (!ancestor || ancestor->Increment() != FIncrement));
  // The same rule for the large increment, under an entry of its own, so either can be 0 without
  // the other.
  Filer.DefineProperty(
      "ZeroLargeIncrement", [this](TReader& R) { FLargeIncrement = R.ReadBoolean() ? 0.0 : FLargeIncrement; },
      [](TWriter& W) { W.WriteBoolean(true); },
      FLargeIncrement == 0 && (!ancestor || ancestor->LargeIncrement() != FLargeIncrement));
}

void TcxCustomSpinEditProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomSpinEditProperties*>(Source);
  if (!s) return TcxCustomMaskEditProperties::Assign(Source);
  BeginUpdate();
  Finally([&] {
    // The provider comes before the type, because ValueType() falls back to it when no type is
    // assigned.
    SetDefaultValuesProvider(s->DefaultValuesProvider());
    // The flag is cleared first and set again only if the source had it, so a type the source
    // merely inherits does not become an explicit one here.
    AssignedSpinValues()->SetValueType(false);
    if (s->AssignedSpinValues()->ValueType()) SetValueType(s->ValueType());
    TcxCustomMaskEditProperties::Assign(Source);
    // This and the other plain field writes below notify nobody by themselves; the surrounding
    // BeginUpdate and EndUpdate frame them together with the setters.
    FCanEdit = s->CanEdit();
    SetCircular(s->Circular());
    FExceptionOnInvalidInput = s->ExceptionOnInvalidInput();
    FIncrement = s->Increment();
    FLargeIncrement = s->LargeIncrement();
    FSpinButtons->Assign(s->SpinButtons());
    FUseCtrlIncrement = s->UseCtrlIncrement();
    OnGetValue = s->OnGetValue;
  }, [this] { EndUpdate(); });
}

// Three sources in order: the explicitly assigned type, the default of the provider (for example a
// bound field), and vtFloat when there is neither.
TcxSpinEditValueType TcxCustomSpinEditProperties::ValueType() {
  if (AssignedSpinValues()->ValueType()) return FValueType;
  if (IcxEditDefaultValuesProvider* provider = DefaultValuesProvider())
    return provider->FloatValueDefault() ? vtFloat : vtInt;
  return vtFloat;
}

// Setting the value FValueType already holds still has an effect if the flag is off, since it
// makes the type explicit. That is why the early return tests both.
void TcxCustomSpinEditProperties::SetValueType(TcxSpinEditValueType Value) {
  if (AssignedSpinValues()->ValueType() && FValueType == Value) return;
  // Stored before the flag is set: setting the flag notifies the properties, and ValueType() must
  // already give the new type then.
  FValueType = Value;
  BeginUpdate();
  Finally([&] {
    AssignedSpinValues()->SetValueType(true);
    // Needed when the flag was already on, because SetValueType(true) then returns without
    // notifying. The enclosing update covers the case where both notify.
    Changed();
  }, [this] { EndUpdate(); });
}

void TcxCustomSpinEditProperties::Changed() {
  if (FSpinButtons) {
    // 0, 2 or 4 buttons: new ones at the end, surplus ones from the front.
    const Integer want = !FSpinButtons->Visible() ? 0 : FSpinButtons->ShowFastButtons() ? 4 : 2;
    // What a button does depends on its index, not on the object. Going from 4 to 2 deletes the
    // first two, and the remaining ones move down to indexes 0 and 1, which makes them the
    // backward and forward buttons.
    if (Buttons()->Count() != want) {
      // Adding or deleting a button can itself report a change; the lock keeps that from running
      // this method again while the count is still wrong.
      LockChanges(true);
      Buttons()->BeginUpdate();
      Finally([&] {
        while (Buttons()->Count() < want) Buttons()->Add();
        while (Buttons()->Count() > want) Buttons()->Delete(0);
      }, [this] {
        Buttons()->EndUpdate();
        LockChanges(false);
      });
    }
  }
  TcxCustomMaskEditProperties::Changed();
}

// Tells NewStepValue what to do with a step past a bound: 2 wraps round to the other end, 1 stops
// at the bound, 0 refuses the step. Circular wins over clamping.
Integer TcxCustomSpinEditProperties::StepBoundMode() { return FCircular ? 2 : ClampsSteps() ? 1 : 0; }

// Brings any number to the type in force. An integer type rounds and saturates, so 1e30 becomes
// kIntMax. A value that cannot be converted may raise, which CheckEditValue catches.
Variant TcxCustomSpinEditProperties::ToValueType(const Variant& Value) {
  if (ValueType() == vtInt) return Variant(SaturatedInt64(Value));
  return Variant(Value.AsDouble());
}

// The result has the editor's value type, so it can be compared directly with values from
// ToValueType. Without an active maximum it is the limit of the type, so callers get a usable
// bound in either case.
void TcxCustomSpinEditProperties::UpperBound(Variant& Value) {
  const bool vint = ValueType() == vtInt;
  if (IsValueBoundActive(1))
    Value = vint ? Variant(SaturatedInt64(Variant(MaxValue()))) : Variant(MaxValue());
  else
    Value = vint ? Variant(kIntMax) : Variant(kFloatLimit);
}

// Mirrors UpperBound with the minimum: index 0 asks for the lower bound, and the fallback is the
// negative limit of the type.
void TcxCustomSpinEditProperties::LowerBound(Variant& Value) {
  const bool vint = ValueType() == vtInt;
  if (IsValueBoundActive(0))
    Value = vint ? Variant(SaturatedInt64(Variant(MinValue()))) : Variant(MinValue());
  else
    Value = vint ? Variant(kIntMin) : Variant(-kFloatLimit);
}

// A blank value becomes zero, without regard to the bounds; a caller that needs zero moved into
// the range uses ClampToBounds as well.
void TcxCustomSpinEditProperties::NormalizeValue(const Variant& Value, Variant& Result) {
  Result = IsBlankValue(Value) ? ToValueType(Variant(0)) : ToValueType(Value);
}

// Strict parsing: Value is Null whenever false is returned. With an integer type the text "1.5" is
// refused and not rounded. A float has to use the current DecimalSeparator and stay within the
// limit, so "1.75e308" is refused although a double could hold it.
bool TcxCustomSpinEditProperties::ParseValueText(const String& Text, Variant& Value) {
  Value = Null();
  if (ValueType() == vtInt) {
    Int64 i;
    if (!TryStrToInt64(Text, i)) return false;
    Value = Variant(static_cast<int64_t>(i));
    return true;
  }
  long double d;
  if (!TextToFloat(Text, d, DecimalSeparator)) return false;
  // Written as a negated "inside the range" test, so a NaN, for which both comparisons are false,
  // is refused too.
  if (!(d >= -kFloatLimitExtended && d <= kFloatLimitExtended)) return false;
  Value = Variant(static_cast<double>(d));
  return true;
}

// Value must already have the value type. The lower bound is tested first; a value inside the
// range, or equal to a bound, comes back unchanged.
Variant TcxCustomSpinEditProperties::ClampToBounds(const Variant& Value) {
  Variant lower, upper;
  LowerBound(lower);
  UpperBound(upper);
  if (Value < lower) return lower;
  if (Value > upper) return upper;
  return Value;
}

// Checks and converts Value in place but does not apply the bounds. Numbers also go through their
// text and the parser, so 2.5 is refused for an integer type instead of being rounded. Null and
// Empty skip the parser and come out as zero; dates skip it and are converted to their number.
bool TcxCustomSpinEditProperties::CheckEditValue(Variant& Value, bool) {
  if (VarIsStr(Value) || VarIsNumeric(Value)) {
    Variant parsed;
    if (!ParseValueText(VarToStr(Value), parsed)) return false;
    Value = parsed;
  } else if (!IsBlankValue(Value) && !VariantIsDateTime(Value)) {
    return false;
  }
  // The conversions can raise for a value that does not fit the type; that counts as an invalid
  // value and does not reach the caller.
  try {
    Variant normal;
    NormalizeValue(Value, normal);
    Value = ToValueType(normal);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

bool TcxCustomSpinEditProperties::IsValidEditValue(const Variant& Value, bool AFocused) {
  // CheckEditValue rewrites its argument, so the test works on a copy.
  Variant v = Value;
  return CheckEditValue(v, AFocused);
}

// Typed text that parses is accepted even outside the bounds; it is only replaced by the plain
// form of the number. With a maximum of 100, "0250" becomes "250", while "0050" stays as typed.
// Moving the value into the range is left to ValidateDisplayValue. Blank text is accepted at once.
bool TcxCustomSpinEditProperties::AcceptText(Variant& Value, bool AFocused) {
  if (!TcxCustomMaskEditProperties::AcceptText(Value, AFocused)) return false;
  if (!RechecksTypedText()) return true;
  const String text = Trim(VarToStr(Value));
  if (text.empty()) return true;
  Variant parsed;
  try {
    if (!ParseValueText(text, parsed)) return false;
  } catch (const Exception&) {
    return false;
  }
  Variant lower, upper;
  LowerBound(lower);
  UpperBound(upper);
  if (parsed < lower || parsed > upper) Value = Variant(VarToStr(parsed));
  return true;
}

void TcxCustomSpinEditProperties::ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties* AItemProperties,
                                                       const String& ADisplayedText, Variant& DisplayValue,
                                                       String& ErrorText, bool& Error) {
  auto* edit = dynamic_cast<TcxCustomSpinEdit*>(Sender);
  Variant value;
  // Only typed text is parsed. After a step or a value set by code the number in FInternalValue is
  // used, because the shown text may have lost digits to the display format.
  if (edit && edit->TextEdited())
    Error = !edit->TextToValue(VarToStr(DisplayValue), false, ErrorText, value);
  else if (edit)
    value = edit->InternalValue();
  if (!Error && edit) {
    // Empty text gives Null from TextToValue and stands for zero here, moved to the nearest bound
    // if zero is outside the range.
    if (VarIsNull(value)) value = ClampToBounds(ToValueType(Variant(0)));
    Variant lower, upper;
    LowerBound(lower);
    UpperBound(upper);
    // Has to be taken before the clamping below, which would hide that the value was outside. With
    // a maximum of 100 and a text of "250", the result is "100" without an error, or "250" with
    // the out-of-bounds error if ExceptionOnInvalidInput is set.
    const bool outside = value < lower || value > upper;
    if (!FExceptionOnInvalidInput) value = ClampToBounds(value);
    DisplayValue = Variant(VarToStr(value));
    if (FExceptionOnInvalidInput && outside) {
      Error = true;
      ErrorText = ResolveResString(cxSEditValueOutOfBounds);
    }
  }
  // The bounds are settled above; only the validation events remain. (The text editor's own bound
  // check would read unparsable text again, raising.)
  TcxCustomEditProperties::ValidateDisplayValue(Sender, AItemProperties, ADisplayedText, DisplayValue, ErrorText, Error);
}

// The text for an editor without a value is zero clamped to the bounds, so a minimum of 5 gives
// the text of 5, in the format used without focus.
String TcxCustomSpinEditProperties::DefaultDisplayValue() {
  Variant display;
  PrepareDisplayValue(ClampToBounds(ToValueType(Variant(0))), display, false);
  return VarToStr(display);
}

// Returns a new object to the caller. If these properties belong to a spin editor, its
// KeyPressedButton is passed along, so a button worked by a key is shown as pressed.
TcxCustomEditViewData* TcxCustomSpinEditProperties::CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                                   bool AFlag) {
  auto* data = new TcxSpinEditViewData(this, AStyle, AIsInplace);
  data->CreationFlag = AFlag;
  data->InitFromProperties();
  if (auto* edit = dynamic_cast<TcxCustomSpinEdit*>(OwningComponentOf(this)))
    data->KeyPressedButton = edit->KeyPressedButton();
  return data;
}

TcxCustomEditViewInfo* TcxCustomSpinEditProperties::CreateViewInfo() { return new TcxSpinEditViewInfo; }

// ---- view data and view info --------------------------------------------------------------------

namespace {

// Properties of another kind fall back to the vertical layout instead of failing.
TcxSpinEditButtonsPosition PositionOf(TcxCustomEditProperties* P) {
  auto* spin = dynamic_cast<TcxCustomSpinEditProperties*>(P);
  return spin ? spin->SpinButtons()->Position() : sbpVert;
}

}  // namespace

// Only the vertical pair has a fixed width; the widths of horizontal buttons follow from the
// height and the skin.
bool TcxSpinEditViewData::IsButtonWidthFixed(Integer) { return PositionOf(Properties()) == sbpVert; }

// R goes in as the area left for text and buttons and comes out reduced to the text. Button 0 must
// be laid out last: each call first clears the bounds of its own button, so a later call for
// another index would wipe out a place already given.
void TcxSpinEditViewData::CalculateButtonBounds(TcxCanvas*, TcxCustomEditViewInfo* AViewInfo, TRect& R,
                                                Integer AIndex) {
  auto* info = static_cast<TcxSpinEditViewInfo*>(AViewInfo);
  TcxEditButtonViewInfo* self = AViewInfo->Button(AIndex);
  self->Bounds = self->VisibleBounds = TRect{0, 0, 0, 0};
  // Every button is placed at once, when the last one is laid out.
  if (AIndex != 0) return;
  const Integer count = AViewInfo->ButtonCount();
  const TcxSpinEditButtonsPosition position = PositionOf(Properties());
  info->ButtonsPosition = position;
  const Integer standard = GetSystemMetrics(SM_CYHSCROLL);
  const Integer height = R.bottom - R.top;
  // Takes half the height because the vertical buttons are stacked. With a scroll bar size of 17
  // and a height of 21, m is min(19, 12) = 12, a is 5, the arrow size is 3 and the plain button
  // width is 4 * 3 - 3 = 9.
  const Integer m = std::min(standard + 2, height / 2 + 2);
  Integer a = (m - 1) / 2;
  // Keeps a odd, so that a / 2 + 1 counts the middle row of the arrow exactly once.
  if (a % 2 == 0) ++a;
  info->ArrowSize = a / 2 + 1;
  Integer w;
  if (AViewInfo->SkinPainter) {
    TSize s{0, 0};
    AViewInfo->SkinPainter->EditButtonMinSize(s);
    w = s.cy / 2 + info->ArrowSize;
  } else {
    w = 4 * info->ArrowSize - 3;
  }
  // Fast buttons are half as wide again; MulDiv rounds to the nearest, so 9 gives 14. A skin
  // replaces this with its own formula below.
  Integer fast = MulDiv(w, 3, 2);
  if (AViewInfo->SkinPainter) {
    TSize s{0, 0};
    AViewInfo->SkinPainter->EditButtonMinSize(s);
    fast = 3 * w / 2 + (s.cy % 2);
  }
  // Sets one button and skips an index the editor does not have. VisibleBounds is the part of the
  // button inside the bounds of the whole view data, so a button that does not fit is clipped and
  // not moved.
  auto place = [&](Integer AIdx, const TRect& B, bool ALeft) {
    if (AIdx >= count) return;
    TcxEditButtonViewInfo* b = AViewInfo->Button(AIdx);
    b->Bounds = B;
    IntersectRect(&b->VisibleBounds, &B, &Bounds);
    b->Width = B.right - B.left;
    b->Data.LeftAlignment = ALeft;
  };
  const bool fastButtons = count == 4;
  // The fast forward button takes the right edge in every layout, so it goes first. Each placement
  // then takes its width off R, and the next button is placed against what remains.
  if (fastButtons) {
    place(3, TRect{R.right - fast, R.top, R.right, R.bottom}, false);
    R.right -= fast;
  }
  if (position == sbpVert) {
    // The lower button gets the odd row: a height of 21 gives 10 rows to forward above and 11 to
    // backward below.
    const Integer half = height / 2;
    place(1, TRect{R.right - standard, R.top, R.right, R.top + half}, false);
    place(0, TRect{R.right - standard, R.top + half, R.right, R.bottom}, false);
    R.right -= standard;
    if (fastButtons) {
      place(2, TRect{R.right - fast, R.top, R.right, R.bottom}, false);
      R.right -= fast;
    }
  } else if (position == sbpHorzRight) {
    // Placing from the right edge inwards gives, read from left to right, fast backward, backward,
    // forward, fast forward.
    place(1, TRect{R.right - w, R.top, R.right, R.bottom}, false);
    R.right -= w;
    place(0, TRect{R.right - w, R.top, R.right, R.bottom}, false);
    R.right -= w;
    if (fastButtons) {
      place(2, TRect{R.right - fast, R.top, R.right, R.bottom}, false);
      R.right -= fast;
    }
  } else {
    // Here the buttons stand on both sides of the text: fast backward and backward on the left,
    // forward and fast forward on the right.
    place(1, TRect{R.right - w, R.top, R.right, R.bottom}, false);
    R.right -= w;
    if (fastButtons) {
      place(2, TRect{R.left, R.top, R.left + fast, R.bottom}, true);
      R.left += fast;
    }
    place(0, TRect{R.left, R.top, R.left + w, R.bottom}, true);
    R.left += w;
  }
  // If the buttons need more than the whole width, the text area becomes empty instead of turning
  // inside out.
  if (R.right < R.left) R.right = R.left;
  // The outermost and innermost buttons of each side, for the frames that share edges.
  LeftSideLeftmost = LeftSideRightmost = RightSideLeftmost = RightSideRightmost = -1;
  // Found by comparing positions, as the index order is not the screen order. With four buttons on
  // both sides, the left side runs from button 2 to button 0 and the right side from 1 to 3. A
  // side without buttons keeps -1.
  for (Integer i = 0; i < count; ++i) {
    TcxEditButtonViewInfo* b = AViewInfo->Button(i);
    if (b->Data.LeftAlignment) {
      if (LeftSideLeftmost < 0 || b->Bounds.left < AViewInfo->Button(LeftSideLeftmost)->Bounds.left)
        LeftSideLeftmost = i;
      if (LeftSideRightmost < 0 || b->Bounds.right > AViewInfo->Button(LeftSideRightmost)->Bounds.right)
        LeftSideRightmost = i;
    } else {
      if (RightSideRightmost < 0 || b->Bounds.right > AViewInfo->Button(RightSideRightmost)->Bounds.right)
        RightSideRightmost = i;
      if (RightSideLeftmost < 0 || b->Bounds.left < AViewInfo->Button(RightSideLeftmost)->Bounds.left)
        RightSideLeftmost = i;
    }
  }
}

void TcxSpinEditViewInfo::AssignFrom(TcxContainerViewInfo* AOther) {
  TcxCustomTextEditViewInfo::AssignFrom(AOther);
  // The spin fields are copied only from another spin view info; any other source supplies just
  // the inherited part.
  if (auto* o = dynamic_cast<TcxSpinEditViewInfo*>(AOther)) {
    ArrowSize = o->ArrowSize;
    ButtonsPosition = o->ButtonsPosition;
    DelimiterLine[0] = o->DelimiterLine[0];
    DelimiterLine[1] = o->DelimiterLine[1];
  }
}

// Two buttons touch if their edges have the same coordinate and they overlap along that edge. The
// overlap tests are strict, so buttons that meet only at a corner do not count, and empty
// rectangles of unplaced buttons are passed over.
TcxBorders TcxSpinEditViewInfo::TouchingSides(Integer AIndex) {
  const TRect& b = Button(AIndex)->Bounds;
  TcxBorders sides;
  for (Integer i = 0; i < ButtonCount(); ++i) {
    const TRect& o = Button(i)->Bounds;
    if (i == AIndex || IsRectEmpty(&o)) continue;
    const bool rowsMeet = o.top < b.bottom && b.top < o.bottom, columnsMeet = o.left < b.right && b.left < o.right;
    if (rowsMeet && o.right == b.left) sides.Include(bLeft);
    if (rowsMeet && o.left == b.right) sides.Include(bRight);
    if (columnsMeet && o.bottom == b.top) sides.Include(bTop);
    if (columnsMeet && o.top == b.bottom) sides.Include(bBottom);
  }
  return sides;
}

TcxBorders TcxSpinEditViewInfo::OuterSides(Integer AIndex) {
  // The button farther from the text gives way: on the right, the one to the right; on the left,
  // the one to the left; in a vertical pair, the lower one.
  const TcxBorders touching = TouchingSides(AIndex);
  TcxBorders outer;
  if (touching.Contains(Button(AIndex)->Data.LeftAlignment ? bRight : bLeft))
    outer.Include(Button(AIndex)->Data.LeftAlignment ? bRight : bLeft);
  // In a vertical pair the upper button touches at its bottom and is not affected; the lower one
  // touches at its top and gives up that side, so the line between them is drawn once.
  if (touching.Contains(bTop)) outer.Include(bTop);
  return outer;
}

// Picks the sides on which a highlighted button draws a line when the editor's border already
// closes the others. The choice follows the button's step kind and the layout, and a button whose
// left edge lies on the border needs no left line.
TcxBorders TcxSpinEditViewInfo::SharedEdgeLines(Integer AIndex) {
  const Integer kind = Button(AIndex)->Index, count = ButtonCount();
  const bool touchesBorder = Button(AIndex)->Bounds.left == BorderRect.left;
  const TcxBorders both = touchesBorder ? TcxBorders{bRight} : TcxBorders{bLeft, bRight};
  if (ButtonsPosition == sbpVert && kind < 2) {
    // With four buttons the vertical pair stands between the two fast ones, so both its sides need
    // a line as well as the edge between the halves.
    if (count == 4) return kind == 1 ? TcxBorders{bLeft, bRight, bBottom} : TcxBorders{bLeft, bTop, bRight};
    TcxBorders lines{kind == 1 ? bBottom : bTop};
    if (!touchesBorder) lines.Include(bLeft);
    return lines;
  }
  if (kind == 3) return TcxBorders{bLeft};
  if (ButtonsPosition == sbpHorzLeftRight) {
    if (kind == 2 || (kind == 0 && count == 2)) return TcxBorders{bRight};
    if (kind == 1 && count == 2) return TcxBorders{bLeft};
    return both;
  }
  if (kind == 1) return count == 2 ? TcxBorders{bLeft} : both;
  return both;  // backward beside the text, fast backward
}

void TcxSpinEditViewInfo::DrawHotFlatFrame(TcxCanvas* ACanvas, Integer AIndex, TColor& ABackground,
                                           TColor& ATextColor) {
  TcxEditButtonViewInfo& b = *Button(AIndex);
  const Byte state = b.Data.State;
  // Indexed by the button state, as is kStates in DrawButtonContent, so both tables must keep the
  // order of the ebs constants.
  static constexpr TColor kFaces[] = {clBtnFace, clBtnFace, clBtnText, clBtnShadow};
  ABackground = b.Data.Transparent ? b.Data.BackgroundColor : kFaces[state];
  ATextColor = state == ebsDisabled || state == ebsNormal         ? clBtnText
               : state == ebsSelected && b.Data.Transparent ? clBtnShadow
                                                               : clBtnHighlight;
  const TcxBorders outer = OuterSides(AIndex);
  // Paints the shadow frame without the side given up to the neighbour, then fills that side with
  // the background, so no stale line stays there next to the neighbour's.
  ACanvas->PaintBordersSolid(b.Bounds, clBtnShadow, 1, cxBordersAll - outer);
  if (!outer.Empty()) ACanvas->PaintBordersSolid(b.Bounds, ABackground, 1, outer);
}

void TcxSpinEditViewInfo::DrawUltraFlatFrame(TcxCanvas* ACanvas, Integer AIndex, bool AOffice11, TColor& ABackground,
                                             TRect& AFrameRect) {
  TcxEditButtonViewInfo& b = *Button(AIndex);
  const Byte state = b.Data.State;
  const bool lit = state == ebsPressed || state == ebsSelected;
  ABackground = UltraFlatButtonBackground(b, AOffice11);
  const TColor lineColor = HighlightBorderColor(AOffice11);
  // In a grid cell the paint options decide whether the buttons share the edges of the cell; a
  // stand-alone editor shares them whenever it has a border.
  const bool sharesEdges = IsInplace ? (PaintOptions & 4) != 0 : EditBorderStyle != ebsNone;
  AFrameRect = b.Bounds;
  if (lit && sharesEdges) {
    const TcxBorders lines = SharedEdgeLines(AIndex);
    ACanvas->PaintBordersSolid(b.Bounds, lineColor, 1, lines);
    // The face shrinks only on the sides that got a line and reaches the button's edge on the
    // others, where the editor's border closes it.
    if (lines.Contains(bLeft)) AFrameRect.left += 1;
    if (lines.Contains(bTop)) AFrameRect.top += 1;
    if (lines.Contains(bRight)) AFrameRect.right -= 1;
    if (lines.Contains(bBottom)) AFrameRect.bottom -= 1;
    return;
  }
  // A resting button keeps a ring of the editor's own colour around its face.
  if (lit)
    ACanvas->PaintBordersSolid(b.Bounds, lineColor, 1);
  else if (!b.Data.Transparent)
    ACanvas->PaintBordersSolid(b.Bounds, BackgroundColor(), 1);
  // The one-pixel ring is left out of the face in every remaining case, including a transparent
  // resting button, for which no ring is painted.
  InflateRect(&AFrameRect, -1, -1);
}

void TcxSpinEditViewInfo::DrawButtonFrame(TcxCanvas* ACanvas, Integer AIndex, TColor& ABackground,
                                          TColor& ATextColor, TRect& AContentRect, TRect& AFrameRect) {
  TcxEditButtonViewInfo& b = *Button(AIndex);
  const TcxEditButtonStyle style = b.Data.Style;
  // Skins and the other button styles are left to the text editor's drawing; only the three flat
  // styles need to know which edges neighbouring buttons share.
  if (SkinPainter || (style != btsHotFlat && style != btsUltraFlat && style != btsOffice11)) {
    TcxCustomTextEditViewInfo::DrawButtonFrame(ACanvas, AIndex, ABackground, ATextColor, AContentRect, AFrameRect);
    return;
  }
  // A default for the flat styles: the ultra flat drawing keeps it, the hot flat drawing replaces
  // it according to the state.
  ATextColor = clBtnText;
  if (style == btsHotFlat) {
    DrawHotFlatFrame(ACanvas, AIndex, ABackground, ATextColor);
    AFrameRect = b.Bounds;
    InflateRect(&AFrameRect, -1, -1);
  } else {
    DrawUltraFlatFrame(ACanvas, AIndex, style == btsOffice11, ABackground, AFrameRect);
  }
  AContentRect = b.Bounds;
  InflateRect(&AContentRect, -1, -1);
}

void TcxSpinEditViewInfo::DrawButtonContent(TcxCanvas* ACanvas, Integer AIndex, bool AOffset, TColor,
                                            TColor ATextColor, const TRect& R) {
  TcxEditButtonViewInfo& b = *Button(AIndex);
  const Integer kind = b.Index;  // the step kind of the button
  TcxEditArrowDirection direction;
  // The fast buttons point left or right in each layout. The plain pair points up and down when
  // stacked, otherwise right for forward and left for backward.
  if (kind >= 2)
    direction = kind == 2 ? eadLeft : eadRight;
  else if (ButtonsPosition == sbpVert)
    direction = kind == 1 ? eadUp : eadDown;
  else
    direction = kind == 1 ? eadRight : eadLeft;
  if (SkinPainter) {
    // The skin's button with its own arrow glyph for the direction.
    static constexpr TcxButtonState kStates[] = {cxbsDisabled, cxbsNormal, cxbsPressed, cxbsHot};
    const TcxEditBtnKind glyph = direction == eadUp     ? cxbkSpinUpBtn
                                 : direction == eadDown ? cxbkSpinDownBtn
                                 : direction == eadLeft ? cxbkSpinLeftBtn
                                                        : cxbkSpinRightBtn;
    SkinPainter->PaintEditButtonFace(ACanvas, R, glyph, kStates[b.Data.State]);
    return;
  }
  TRect area = R;
  // An offset content, as for a button pushed in, moves the arrow one pixel right and down.
  if (AOffset) area = Moved(area, 1, 1);
  const bool enabled = b.Data.State != ebsDisabled;
  // At least 2, so an arrow can still be drawn if the layout left a smaller size.
  const Integer size = std::max<Integer>(ArrowSize, 2);
  // The offset and the embossing move the arrow beyond its place, so drawing is limited to R; the
  // clip region is restored at the end.
  ACanvas->PushClipRegion();
  ACanvas->ClipToRect(R);
  auto draw = [&](Integer d, TColor c) {
    DrawSolidArrows(ACanvas, size, Moved(area, d, d), direction, kind >= 2 ? 1 : 0, false, c);
  };
  if (enabled) {
    draw(0, ATextColor);
  } else {
    // Embossed: the highlight one pixel down and right, then the shadow.
    draw(1, clBtnHighlight);
    draw(0, clBtnShadow);
  }
  ACanvas->PopClipRegion();
}

// ---- the editor ---------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxCustomSpinEdit) {}

VC_IMPLEMENT_CLASS(TcxSpinEdit) {
  using T = TcxSpinEdit;
  c.Property("BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  c.Property("Properties", VC_READ(Properties), &T::SetProperties);
  // Leaves a value of zero out of the form. Value() replaces a blank by zero clamped to the
  // bounds, so with a minimum of 5 even a blank editor writes 5.
  c.Property("Value", VC_READ(Value), &T::SetValue).Stored([](const T& e) {
    const Variant v = const_cast<T&>(e).Value();
    return !(VarIsNumeric(v) && v.AsDouble() == 0);
  });
}

// The timer calls back into this object, so it is removed before the inherited destructors start
// taking the editor apart.
TcxCustomSpinEdit::~TcxCustomSpinEdit() { FTimer.reset(); }

// The first value is assigned here and not in a constructor: the object is complete by now, so
// virtual calls reach the final class.
void TcxCustomSpinEdit::AfterConstruction() {
  TcxCustomMaskEdit::AfterConstruction();
  FKeyPressedButton = 0;
  InternalAssignEditValue(InitialEditValue());
}

void TcxCustomSpinEdit::CompleteViewData(TcxCustomEditViewData* AViewData) {
  TcxCustomMaskEdit::CompleteViewData(AViewData);
  // Keeps the view data in step with the key that is down, also for view data that was not created
  // through this editor's own properties.
  if (auto* data = dynamic_cast<TcxSpinEditViewData*>(AViewData)) data->KeyPressedButton = FKeyPressedButton;
}

// The replacement for a missing or unusable value: zero, or the bound nearest to it. A range of 5
// to 10 gives 5, and -10 to -3 gives -3.
Variant TcxCustomSpinEdit::BoundedZero() {
  TcxCustomSpinEditProperties* p = ActiveProperties();
  return p->ClampToBounds(p->ToValueType(Variant(0)));
}

// Returns the signed distance of a step, negative for the two backward kinds. An integer type
// rounds first, so an increment of 2.5 steps by 2 and 3.5 by 4, and one below 0.5 leaves the value
// where it is.
double TcxCustomSpinEdit::StepIncrement(TcxSpinStepKind AKind) {
  TcxCustomSpinEditProperties* p = ActiveProperties();
  double r = AKind == sskFastBackward || AKind == sskFastForward ? p->LargeIncrement() : p->Increment();
  if (p->ValueType() == vtInt) r = std::nearbyint(r);  // ties to even
  if (AKind == sskBackward || AKind == sskFastBackward) r = -r;
  return r;
}

bool TcxCustomSpinEdit::TextToValue(const String& ADisplayText, bool ARaiseOnError, String& ErrorText,
                                    Variant& AValue) {
  TcxCustomSpinEditProperties* p = ActiveProperties();
  // Empty text is a success with Null and not an error; the callers decide what it stands for.
  if (ADisplayText.empty()) {
    AValue = Null();
    return true;
  }
  bool error = !p->ParseValueText(ADisplayText, AValue);
  if (error) {
    // OnGetValue may exist on the editor's own properties and on the active ones. Both run, the
    // own one first, and each sees the value and error flag left by the one before. The comparison
    // with Properties() prevents a second call when they are the same object.
    std::vector<TcxCustomSpinEditProperties*> handlers;
    if (auto* own = dynamic_cast<TcxCustomSpinEditProperties*>(Properties()); own && own->OnGetValue.Assigned())
      handlers.push_back(own);
    if (p != Properties() && p->OnGetValue.Assigned()) handlers.push_back(p);
    if (!handlers.empty()) {
      ErrorText.clear();
      try {
        for (TcxCustomSpinEditProperties* h : handlers) h->OnGetValue(this, ADisplayText, AValue, ErrorText, error);
      } catch (const Exception& E) {
        // An exception from a handler passes through if the caller wants errors raised; otherwise
        // its message is returned with false.
        if (ARaiseOnError) throw;
        ErrorText = E.Message();
        return false;
      }
    }
  }
  if (error) {
    if (ErrorText.empty()) ErrorText = ResolveResString(cxSEditInvalidNumericValue);
    // Raising needs both the caller's wish and the ExceptionOnInvalidInput property. With the
    // property alone, the method returns false together with the message and the last accepted
    // value.
    if (ARaiseOnError && p->ExceptionOnInvalidInput()) throw EcxEditError(ErrorText);
    AValue = FInternalValue;
    // Without the exception the last accepted value simply stays.
    if (!p->ExceptionOnInvalidInput()) {
      ErrorText.clear();
      error = false;
    }
  }
  // A handler may have supplied another type, for example a float for an integer editor. Null is
  // left alone, as it means empty text.
  if (!VarIsNull(AValue)) AValue = p->ToValueType(AValue);
  return !error;
}

// Always ends with a number of the value type. With focus it is the typed text or the stored
// number, without focus the edit value; anything blank or unreadable becomes the bounded zero. As
// typed text goes through DisplayToEditValue, reading the value can raise if
// ExceptionOnInvalidInput is set.
Variant TcxCustomSpinEdit::Value() {
  TcxCustomSpinEditProperties* p = ActiveProperties();
  Variant v;
  if (Focused()) {
    if (FTextEdited)
      DisplayToEditValue(Variant(GetDisplayText()), v, true);
    else
      v = FInternalValue;
  } else {
    const Variant edit = EditValue();
    if (VarIsNumeric(edit))
      v = edit;
    else if (VarIsStr(edit) && !edit.AsString().empty())
      p->ParseValueText(edit.AsString(), v);
  }
  if (VarIsNull(v) || VarIsEmpty(v) || !VarIsNumeric(v)) v = BoundedZero();
  return p->ToValueType(v);
}

// A value that is not numeric or does not suit the type is ignored without a message, for example
// 2.5 in an integer editor. The bounds are not applied here.
void TcxCustomSpinEdit::SetValue(const Variant& Value) {
  if (!VarIsNumeric(Value)) return;
  Variant checked = Value;
  if (!ActiveProperties()->CheckEditValue(checked, UsesFocusedDisplayText())) return;
  SetEditValue(checked);
}

// Formats the number as the editor shows it at the moment, since the format with focus can differ
// from the one without.
void TcxCustomSpinEdit::ValueToText(const Variant& AValue, String& AText) {
  Variant display;
  ActiveProperties()->PrepareDisplayValue(AValue, display, UsesFocusedDisplayText());
  AText = VarToStr(display);
}

// Asks TextToValue to raise, so invalid text ends in an exception only if the properties want one;
// otherwise the last accepted value is returned.
void TcxCustomSpinEdit::DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  String error;
  TextToValue(VarToStr(ADisplayValue), true, error, AEditValue);
}

// Works out the value a step leads to without changing the editor. It returns false if the step is
// not possible, and ANewValue must not be used then.
bool TcxCustomSpinEdit::NewStepValue(TcxSpinStepKind AKind, Variant& ANewValue) {
  TcxCustomSpinEditProperties* p = ActiveProperties();
  const Variant value = Value();
  const Integer mode = p->StepBoundMode();
  Variant lower, upper;
  p->LowerBound(lower);
  p->UpperBound(upper);
  const bool forward = AKind == sskForward || AKind == sskFastForward;
  // A value already below the range goes to the lower bound on any forward step, whatever the
  // increment: with a range of 1 to 10, a step up from -50 gives 1. Stepping further away works
  // only in circular mode, where it lands on the upper bound.
  if (value < lower) {
    if (forward) ANewValue = lower;
    else if (mode == 2) ANewValue = upper;
    else return false;
    return true;
  }
  // The mirror case above the range: a backward step enters at the upper bound, a forward step
  // wraps to the lower one or fails.
  if (value > upper) {
    if (!forward) ANewValue = upper;
    else if (mode == 2) ANewValue = lower;
    else return false;
    return true;
  }
  const double increment = StepIncrement(AKind);
  if (p->ValueType() == vtInt) {
    const int64_t v = value.AsInt64(), lo = lower.AsInt64(), hi = upper.AsInt64();
    // Converting a double outside the 64-bit range to an integer is undefined in C++, so the
    // increment is limited first to a value that fits.
    const int64_t inc = static_cast<int64_t>(std::clamp(increment, -9.2e18, 9.2e18));
    // Distances from the value to the two bounds, the first zero or negative, the second zero or
    // positive. Comparing the increment with them shows whether the step fits without computing v
    // + inc, which could overflow.
    const int64_t below = SaturatedDiff(lo, v), above = SaturatedDiff(hi, v);
    // In circular mode moving from one end to the other counts as one unit. With a range of 1 to
    // 10, 9 plus 3 has above = 1 and gives 1 + (3 - 1) - 1 = 2, passing 10 and 1. Backwards, 2
    // minus 3 has below = -1 and gives 10 + (-3 + 1) + 1 = 9.
    int64_t r;
    if (below <= inc && inc <= above) r = v + inc;
    else if (mode == 0) return false;
    else if (mode == 1) r = inc < below ? lo : hi;
    else if (inc < below) r = hi + (inc - below) + 1;
    else r = lo + (inc - above) - 1;
    ANewValue = Variant(r);
  } else {
    const double v = value.AsDouble(), lo = lower.AsDouble(), hi = upper.AsDouble();
    double below = lo - v, above = hi - v;
    // Without bounds the distance can exceed a double and become infinite, for example -1.7e308
    // minus 1e308. The largest finite number takes its place, so the comparisons and sums below
    // stay finite.
    if (!std::isfinite(below)) below = -std::numeric_limits<double>::max();
    if (!std::isfinite(above)) above = std::numeric_limits<double>::max();
    double r;
    if (below <= increment && increment <= above) r = v + increment;
    else if (mode == 0) return false;
    else if (mode == 1) r = increment < below ? lo : hi;
    else if (increment < below) r = hi + increment + 1 - below;
    else r = lo + increment - 1 - above;
    ANewValue = Variant(r);
  }
  ANewValue = p->ToValueType(ANewValue);
  return true;
}

bool TcxCustomSpinEdit::StepValue(TcxSpinStepKind AKind) {
  bool result = false;
  // Setting the text, the selection and possibly posting all belong to one step, so change events
  // are locked until it is finished.
  LockChangeEvents(true, true);
  Finally([&] {
    // A return here leaves only the lambda: result stays false and the second lambda still unlocks
    // the events.
    if (!StartEditing()) return;
    Variant value;
    if (!NewStepValue(AKind, value)) return;
    // Taken before the new text goes in, because that replaces both the text and the selection.
    const String oldText = GetDisplayText();
    const Integer selStart = SelStart(), selLength = SelLength();
    String text;
    ValueToText(value, text);
    FInternalValue = value;
    SetKeyboardAction(true);
    Finally([&] { PassValueToInnerEdit(Variant(text)); }, [this] { SetKeyboardAction(false); });
    // Passing the text ran InnerEditChanged, which sets this flag from FTyping. It is cleared
    // afterwards so that Value() uses the exact number: a value of 0.125 shown with two decimals
    // must not continue from the rounded text.
    FTextEdited = false;
    // Success is judged by the shown text, so a step that is too small for the display format
    // changes the value but returns false.
    result = GetDisplayText() != oldText;
    MarkChangedSinceEnter(true);
    if (ActiveProperties()->KeepsStepSelection()) {
      SetSelStart(selStart);
      SetSelLength(selLength);
    } else {
      SetSelStart(static_cast<Integer>(GetDisplayText().size()));
    }
    // Posts at once only if the value passes validation; the display is then rebuilt from the edit
    // value that was actually stored.
    if (ActiveProperties()->ImmediatePost() && IsChangedSinceEnter() && ValidateEdit(false)) {
      PostEditValue(false);
      SynchronizeDisplayValue();
    }
  }, [this] { LockChangeEvents(false, true); });
  return result;
}

// FInternalValue is renewed before the inherited code writes the text, so it agrees with the edit
// value when the inner edit reports the change. An edit value that fails the check is replaced by
// the bounded zero in FInternalValue only; EditValue itself is not changed here.
void TcxCustomSpinEdit::SynchronizeDisplayValue() {
  TcxCustomSpinEditProperties* p = ActiveProperties();
  Variant value = EditValue();
  if (p->CheckEditValue(value, UsesFocusedDisplayText())) {
    Variant normal;
    p->NormalizeValue(value, normal);
    FInternalValue = normal;
  } else {
    FInternalValue = BoundedZero();
  }
  TcxCustomMaskEdit::SynchronizeDisplayValue();
}

void TcxCustomSpinEdit::TakeEditValueFromText() {
  TcxCustomMaskEdit::TakeEditValueFromText();
  // Must follow the inherited call, which is what turns the text into the edit value.
  FInternalValue = EditValue();
}

// Sets a value only if the current one is outside: with the maximum lowered to 50, an 80 becomes
// 50 and a 30 is not touched. The keyboard flag follows the modified state during the change and
// is put back afterwards.
void TcxCustomSpinEdit::ClampValueToRange() {
  TcxCustomSpinEditProperties* p = ActiveProperties();
  const bool saved = KeyboardAction();
  SetKeyboardAction(ModifiedFlag());
  Finally([&] {
    const Variant value = Value();
    Variant lower, upper;
    p->LowerBound(lower);
    p->UpperBound(upper);
    if (value < lower) SetValue(lower);
    else if (value > upper) SetValue(upper);
  }, [&] { SetKeyboardAction(saved); });
}

void TcxCustomSpinEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomMaskEdit::PropertiesChanged(Sender);
  // An editor the user has not modified keeps its value even outside a new range, so changing the
  // properties alone does not alter loaded data.
  if (InnerEdit() && ModifiedFlag() && ActiveProperties()->HasValueRange()) ClampValueToRange();
}

void TcxCustomSpinEdit::InnerEditChanged(TObject* Sender) {
  // Uses up the mark left by the typing paths, so a later change made by code counts as not typed.
  // This comes before the inherited call, since change handlers may read Value().
  FTextEdited = FTyping;
  FTyping = false;
  TcxCustomMaskEdit::InnerEditChanged(Sender);
}

// Runs an action whose text change counts as typed. The mark is cleared afterwards as well,
// because an action that changes nothing would otherwise leave it set for the next change by code.
template <class F>
void TcxCustomSpinEdit::Typing(F&& AAction) {
  FTyping = true;
  Finally(AAction, [this] { FTyping = false; });
}

void TcxCustomSpinEdit::ClearSelection() {
  // CanEdit restricts the user, who works with the focus; a call on an unfocused editor still goes
  // through. The two clipboard methods follow the same rule.
  if (Focused() && !ActiveProperties()->CanEdit()) return;
  Typing([this] { TcxCustomMaskEdit::ClearSelection(); });
}

void TcxCustomSpinEdit::CutToClipboard() {
  if (Focused() && !ActiveProperties()->CanEdit()) return;
  Typing([this] { TcxCustomMaskEdit::CutToClipboard(); });
}

void TcxCustomSpinEdit::PasteFromClipboard() {
  if (Focused() && !ActiveProperties()->CanEdit()) return;
  Typing([this] { TcxCustomMaskEdit::PasteFromClipboard(); });
}

// ---- spinning -----------------------------------------------------------------------------------

void TcxCustomSpinEdit::DoButtonDown(Integer AButtonIndex) {
  TcxCustomMaskEdit::DoButtonDown(AButtonIndex);
  // The button was pressed by a key in this case, and DoEditKeyDown already makes the step.
  if (FKeyPressedButton != 0) return;
  // The step kind is taken from the button itself; its position in the list only stands in when
  // there is no view info for it.
  const Integer kind = ViewInfo() && AButtonIndex < ViewInfo()->ButtonCount() ? ViewInfo()->Button(AButtonIndex)->Index
                                                                               : AButtonIndex;
  StepValue(static_cast<TcxSpinStepKind>(kind));
  // The first step is tried in any case, but repeating makes no sense while the editor cannot take
  // a new value.
  if (ActiveProperties()->ReadOnly() || !DataBinding()->DataAvailable()) return;
  FTimer = std::make_unique<TcxTimer>(nullptr);
  // A longer first wait of 400 ms, so a short click makes a single step; TimerTick shortens it to
  // 100 ms afterwards.
  FTimer->SetInterval(400);
  FTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomSpinEdit::TimerTick));
  FTimer->SetEnabled(true);
}

void TcxCustomSpinEdit::TimerTick(TObject*) {
  if (FTimer && FTimer->Interval() == 400) FTimer->SetInterval(100);
  TcxCustomEditViewInfo* info = ViewInfo();
  // A tick without a pressed button makes no step but leaves the timer running, so stepping can go
  // on when a button is pressed again.
  if (info && info->PressedButton >= 0)
    StepValue(static_cast<TcxSpinStepKind>(info->Button(info->PressedButton)->Index));
}

// Ends stepping by key, mouse or timer, and can be called when nothing is running: MouseUp does so
// after every release.
void TcxCustomSpinEdit::StopSpinning() {
  const Byte keyPressed = FKeyPressedButton;
  // Cleared before the view info is recalculated below, because CompleteViewData copies it and the
  // button would stay pressed.
  FKeyPressedButton = 0;
  ClearCaptureButtonIndex();
  FTimer.reset();
  // Without a window there is nothing to redraw and no capture to release.
  if (!HandleAllocated()) return;
  if (keyPressed != 0) CalculateViewInfoAtCursor();
  // A button held with the mouse is let go even while the mouse button stays down.
  TcxCustomEditViewInfo* info = ViewInfo();
  if (info && info->PressedButton >= 0 && info->PressedButton < info->ButtonCount()) {
    TcxEditButtonViewInfo* b = info->Button(info->PressedButton);
    if (b->Data.State == ebsPressed) b->Data.State = ebsNormal;
    info->PressedButton = -1;
    // Only the visible part of that button needs repainting; after a key step without a pressed
    // button the whole editor is repainted instead.
    const TRect r = b->VisibleBounds;
    InvalidateRect(Handle(), &r, false);
  } else if (keyPressed != 0) {
    Invalidate();
  }
  if (GetCapture() == Handle()) ReleaseCapture();
}

bool TcxCustomSpinEdit::RecalculateAndRedraw(const TPoint& P, Integer AButton, TShiftState AShift,
                                             bool AIsMouseEvent) {
  const bool result = TcxCustomMaskEdit::RecalculateAndRedraw(P, AButton, AShift, AIsMouseEvent);
  // Tested after the inherited call has updated the pressed button. Stepping stops once the mouse
  // neither presses a button nor holds one captured.
  if (AIsMouseEvent && FTimer && ViewInfo()->PressedButton < 0 && CaptureButtonIndex() < 0) StopSpinning();
  return result;
}

void TcxCustomSpinEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomMaskEdit::MouseUp(Button, Shift, X, Y);
  StopSpinning();
}

void TcxCustomSpinEdit::DblClick() {
  // A quick second click on a button arrives as a double click and must go on stepping, so only a
  // double click elsewhere stops it.
  if (HandleAllocated() && ButtonIndexAt(ScreenToClient(CursorScreenPos())) < 0) StopSpinning();
  TcxCustomMaskEdit::DblClick();
}

void TcxCustomSpinEdit::DoFocusChanged() {
  // Comes before the inherited handling, so no timer step changes the value while the editor is
  // gaining or losing the focus.
  if (Spinning()) StopSpinning();
  TcxCustomMaskEdit::DoFocusChanged();
}

bool TcxCustomSpinEdit::IsStepKey(Word Key) const {
  return Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT;
}

void TcxCustomSpinEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomSpinEditProperties* p = ActiveProperties();
  // With UseCtrlIncrement the step keys work only together with Ctrl; without Ctrl they go on as
  // ordinary keys.
  if (IsStepKey(Key) && !(p->UseCtrlIncrement() && !Shift.Contains(ssCtrl))) {
    if (!IsChangedSinceEnter() && !StartEditing()) return;
    const TcxSpinStepKind kind = Key == VK_PRIOR ? sskFastForward
                                 : Key == VK_UP  ? sskForward
                                 : Key == VK_DOWN ? sskBackward
                                                  : sskFastBackward;
    // Stored plus one, because 0 means that no key is down: backward, kind 0, becomes 1.
    FKeyPressedButton = static_cast<Byte>(kind + 1);
    // Rebuilds the view info so the matching button is drawn as pressed while the key is held.
    CalculateViewInfoAtCursor();
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    StepValue(kind);
    // The key is used up, so the inner edit does not move its caret as well.
    Key = 0;
    return;
  }
  if (Spinning()) StopSpinning();
  // Escape brings back an earlier text, which must not count as typed. Any other key that changes
  // the text is marked before the inner edit sees it.
  if (Key != VK_ESCAPE) FTyping = true;
  // The key-down event has already had the key (HandleKeyDown); it is only kept from the text.
  if (!p->CanEdit() && IsEditingKey(Key, Shift)) {
    Key = 0;
    return;
  }
  TcxCustomMaskEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomSpinEdit::DoEditKeyUp(Word& Key, TShiftState Shift) {
  // A key that changed no text would leave the mark set, so releasing it clears the mark.
  FTyping = false;
  // Tested before the inherited call, which receives Key by reference and may change it.
  const bool step = IsStepKey(Key);
  TcxCustomMaskEdit::DoEditKeyUp(Key, Shift);
  if (step) StopSpinning();
}

bool TcxCustomSpinEdit::CanInsertChar(char Ch) {
  TcxCustomSpinEditProperties* p = ActiveProperties();
  // With editing switched off, backspace and printable characters are refused, but other control
  // characters such as Enter still pass.
  if (!p->CanEdit()) return !(Ch == 8 || static_cast<unsigned char>(Ch) >= 32);
  // A handler may give a meaning to any text, for example units or expressions, so nothing is
  // filtered in its presence.
  if (p->OnGetValue.Assigned()) return true;
  const auto c = static_cast<unsigned char>(Ch);
  if (c < 32) return true;
  if (IsNumberChar(Ch, p->ValueType() == vtFloat ? 2 : 0)) return true;
  if (p->ValueType() == vtInt && (Ch == 'e' || Ch == 'E')) return true;
  return p->AllowedChars().test(c);
}

void TcxCustomSpinEdit::DoEditKeyPress(char& Key) {
  // Either the point or the comma works as the decimal separator, whatever the locale, since
  // ParseValueText accepts only DecimalSeparator.
  if (Key == '.' || Key == ',') Key = DecimalSeparator;
  const auto c = static_cast<unsigned char>(Key);
  // Control characters other than backspace pass without a check and do not count as typing.
  if (c >= 32 || Key == 8 || Key == DecimalSeparator) {
    if (!CanInsertChar(Key)) {
      Key = 0;
      MessageBeep(0);
      return;
    }
    FTyping = true;
  }
  TcxCustomMaskEdit::DoEditKeyPress(Key);
}

bool TcxCustomSpinEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (!AcceptsMouseWheel(Shift)) return TcxCustomMaskEdit::DoMouseWheel(Shift, WheelDelta, MousePos);
  // One message makes one step whatever the size of WheelDelta, and the large increment is not
  // used.
  StepValue(WheelDelta < 0 ? sskBackward : sskForward);
  // Reports the wheel as handled even if the value could not move, so a control around the editor
  // does not scroll when a bound is reached.
  return true;
}

// ---- filter helper and registration -------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxFilterSpinEditHelper) {}

TClass TcxFilterSpinEditHelper::FilterEditClass() { return TcxSpinEdit::StaticClass(); }

void TcxFilterSpinEditHelper::FilterOperators(TcxCustomEditProperties*, TcxValueTypeClass,
                                              TcxFilterOperators& Operators, bool AExtended) {
  // Starts from an empty set, so whatever the caller passed in does not remain; the extended ones
  // are added only on request.
  Operators.reset();
  for (Integer i : {1, 2, 3, 4, 5, 6, 9, 10}) Operators.set(static_cast<size_t>(i));
  if (AExtended)
    for (Integer i = 11; i <= 14; ++i) Operators.set(static_cast<size_t>(i));
}

void TcxFilterSpinEditHelper::InitializeFilterProperties(TcxCustomEditProperties* AProperties,
                                                         TcxCustomEditProperties* ASourceProperties,
                                                         bool AKeepButtons) {
  TcxFilterMaskEditHelper::InitializeFilterProperties(AProperties, ASourceProperties, AKeepButtons);
  // A filter value has to be typed even if the source editor only allows stepping, so editing is
  // switched on after the inherited set-up has run.
  if (auto* spin = dynamic_cast<TcxCustomSpinEditProperties*>(AProperties)) spin->SetCanEdit(true);
}

void InitializecxSpinEdit() {
  // Makes a repeated call harmless: the entry in the registry shows that all the steps below have
  // been done.
  if (EditPropertiesRegistry()->IndexOfClass(TcxSpinEditProperties::StaticClass()) >= 0) return;
  EditPropertiesRegistry()->AddClass(TcxSpinEditProperties::StaticClass(), "SpinEdit|Represents a spin editor");
  FilterEditsController()->AddAssociation(TcxSpinEditProperties::StaticClass(),
                                          TcxFilterSpinEditHelper::StaticClass());
  RegisterClasses({TcxSpinEdit::StaticClass(), TcxSpinEditProperties::StaticClass()});
}

void FinalizecxSpinEdit() {
  if (EditPropertiesRegistry()->IndexOfClass(TcxSpinEditProperties::StaticClass()) < 0) return;
  // The association is removed before the class it refers to leaves the registry, the reverse of
  // the order in InitializecxSpinEdit.
  FilterEditsController()->RemoveAssociation(TcxSpinEditProperties::StaticClass(),
                                             TcxFilterSpinEditHelper::StaticClass());
  EditPropertiesRegistry()->RemoveClass(TcxSpinEditProperties::StaticClass());
}

TClass TcxCustomSpinEditProperties::EditClass() { return TcxSpinEdit::StaticClass(); }
