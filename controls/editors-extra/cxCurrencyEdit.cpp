/*
 * Implements a text editor for money amounts, its properties, and its filter and registry support.
 * Typed characters pass through DoEditKeyPress and CanInsertChar, which try each one against the
 * properties' text rules; the finished text becomes a number or null in DisplayToEditValue, and
 * PrepareDisplayValue turns a stored value back into text. IsCurrencyText is the shared test of
 * what counts as an amount, used while typing, validating and converting, so a change there
 * affects all three. The number of decimals comes from the regional settings until a flag in the
 * assigned-values object says that it was set explicitly.
 */
#include "cxCurrencyEdit.h"

#include "DateUtils.h"
#include "FloatText.h"
#include "cxControls.h"
#include "cxEditUtils.h"
#include "cxFormats.h"

#include <cmath>

namespace {

// Drops the separator wherever it stands, without checking the grouping: with a comma as
// separator, "1,2,34" becomes "1234".
String WithoutThousands(String Text) {
  Text.erase(std::remove(Text.begin(), Text.end(), ThousandSeparator), Text.end());
  return Text;
}

// A stored text counts only when it reads as a nonzero money amount (four decimals, within the
// money range); then its own number is the value.
double StringAmount(const String& AText) {
  long double d;
  if (!TextToFloat(AText, d, DecimalSeparator)) return 0;
  try {
    // Currency serves only as a test here. 0.00001 rounds to zero at four decimals and gives 0,
    // and a number beyond the money range raises EVariantError and gives 0 as well.
    if (Currency(static_cast<double>(d)).Raw() == 0) return 0;
  } catch (const EVariantError&) {
    return 0;
  }
  // The parsed number is returned unrounded, so "1.23456" stays 1.23456 although the test above
  // used four decimals.
  return static_cast<double>(d);
}

}  // namespace

// ---- assigned values ----------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxCurrencyEditPropertiesValues) {
  using T = TcxCurrencyEditPropertiesValues;
  c.Property("DecimalPlaces", &T::DecimalPlaces, &T::SetDecimalPlaces).Default(false);
}

void TcxCurrencyEditPropertiesValues::SetDecimalPlaces(bool Value) {
  if (FDecimalPlaces == Value) return;
  FDecimalPlaces = Value;
  // The object can exist without an owner, in which case there is nobody to notify.
  if (OwnerProperties()) OwnerProperties()->Changed();
}

// Copies only the flag that decimals were set; the number itself lives in the properties object
// and is copied by its own Assign. Finally ends the update even if a step throws, since an
// unmatched BeginUpdate would hold back later notifications.
void TcxCurrencyEditPropertiesValues::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCurrencyEditPropertiesValues*>(Source);
  if (!s) return TcxTextEditPropertiesValues::Assign(Source);
  BeginUpdate();
  Finally([&] {
    TcxTextEditPropertiesValues::Assign(Source);
    SetDecimalPlaces(s->DecimalPlaces());
  }, [this] { EndUpdate(); });
}

void TcxCurrencyEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  Finally([&] {
    TcxTextEditPropertiesValues::RestoreDefaults();
    // Clearing the flag is enough: DecimalPlaces() then ignores whatever number FDecimalPlaces
    // still holds.
    SetDecimalPlaces(false);
  }, [this] { EndUpdate(); });
}

// ---- properties ---------------------------------------------------------------------------------

#define VC_READ(fn) [](const T& o) { return const_cast<T&>(o).fn(); }

VC_IMPLEMENT_CLASS(TcxCustomCurrencyEditProperties) {}

VC_IMPLEMENT_CLASS(TcxCurrencyEditProperties) {
  using T = TcxCurrencyEditProperties;
  // The getter is not const while the property table passes a const object, hence the cast inside
  // VC_READ.
  c.Property("Alignment", VC_READ(Alignment), &T::SetAlignment);
  // Writing copies into the existing object and does not adopt the pointer, so the caller keeps
  // its own.
  c.Property("AssignedValues", &T::AssignedCurrencyValues,
             [](T& p, TcxCurrencyEditPropertiesValues* v) { p.AssignedValues()->Assign(v); });
  c.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  c.Property("ClearKey", &T::ClearKey, &T::SetClearKey).Default(0);
  // Whether this is saved depends on the flag and not on the number, so an explicit 2 is kept even
  // where the regional default is also 2.
  c.Property("DecimalPlaces", VC_READ(DecimalPlaces), &T::SetDecimalPlaces).Stored([](const T& p) {
    return p.AssignedCurrencyValues()->DecimalPlaces();
  });
  c.Property("DisplayFormat", VC_READ(DisplayFormat), &T::SetDisplayFormat).Stored([](const T& p) {
    return const_cast<T&>(p).IsDisplayFormatStored();
  });
  c.Property("EchoMode", &T::EchoMode, &T::SetEchoMode).Default(eemNormal);
  c.Property("EditFormat", VC_READ(EditFormat), &T::SetEditFormat).Stored([](const T& p) {
    return const_cast<T&>(p).IsEditFormatStored();
  });
  c.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  c.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  c.Property("ImeName", &T::ImeName, &T::SetImeName);
  c.Property("MaxLength", VC_READ(MaxLength), &T::SetMaxLength).Stored([](const T& p) {
    return p.AssignedTextValues()->MaxLength();
  });
  c.Property("MaxValue", VC_READ(MaxValue), &T::SetMaxValue).Stored([](const T& p) {
    return p.AssignedValues()->MaxValue();
  });
  c.Property("MinValue", VC_READ(MinValue), &T::SetMinValue).Stored([](const T& p) {
    return p.AssignedValues()->MinValue();
  });
  // A value equal to the stated default is not saved, so this must agree with what the constructor
  // sets; the same holds for ValidateOnEnter below.
  c.Property("Nullable", &T::Nullable, &T::SetNullable).Default(true);
  c.Property("NullString", &T::NullString, &T::SetNullString);
  c.Property("PasswordChar", &T::PasswordChar, &T::SetPasswordChar).Default(0);
  c.Property("ReadOnly", VC_READ(ReadOnly), &T::SetReadOnly)
      .Stored([](const T& p) { return p.AssignedValues()->ReadOnly(); });
  c.Property("UseDisplayFormatWhenEditing", &T::UseDisplayFormatWhenEditing, &T::SetUseDisplayFormatWhenEditing)
      .Default(false);
  c.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing);
  c.Property("UseThousandSeparator", &T::UseThousandSeparator, &T::SetUseThousandSeparator).Default(false);
  c.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  c.Property("OnChange", &T::OnChange, &T::OnChange);
  c.Property("OnEditValueChanged", &T::OnEditValueChanged, &T::OnEditValueChanged);
  c.Property("OnValidate", &T::OnValidate, &T::OnValidate);
}

TcxCustomCurrencyEditProperties::TcxCustomCurrencyEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner) {
  // Puts the currency version, which has the DecimalPlaces flag, in place of the assigned-values
  // object made by the base class. DecimalPlaces() and its setter depend on it.
  ReplaceAssignedValues(new TcxCurrencyEditPropertiesValues(this));
  FNullable = true;
  SetValidateOnEnter(true);
}

void TcxCustomCurrencyEditProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomCurrencyEditProperties*>(Source);
  if (!s) return TcxCustomTextEditProperties::Assign(Source);
  BeginUpdate();
  Finally([&] {
    TcxCustomTextEditProperties::Assign(Source);
    // The flag is cleared first so that a source without explicit decimals leaves the target on
    // the regional default. A target set to 4 then reports CurrencyDecimals, while a source set to
    // 3 gives 3.
    AssignedCurrencyValues()->SetDecimalPlaces(false);
    if (s->AssignedCurrencyValues()->DecimalPlaces()) SetDecimalPlaces(s->DecimalPlaces());
    SetNullable(s->Nullable());
    SetNullString(s->NullString());
    SetUseThousandSeparator(s->UseThousandSeparator());
  }, [this] { EndUpdate(); });
}

Integer TcxCustomCurrencyEditProperties::DecimalPlaces() {
  // CurrencyDecimals is read on each call, so an unassigned property follows a later change of the
  // regional settings.
  return AssignedCurrencyValues()->DecimalPlaces() ? FDecimalPlaces : CurrencyDecimals;
}

void TcxCustomCurrencyEditProperties::SetDecimalPlaces(Integer Value) {
  // Both conditions are needed: with the flag off, an equal number left in the field must still be
  // marked as assigned.
  if (AssignedCurrencyValues()->DecimalPlaces() && FDecimalPlaces == Value) return;
  // Stored before the flag is raised, because raising it notifies the owner, and a listener must
  // already read the new number.
  FDecimalPlaces = Value;
  BeginUpdate();
  Finally([&] {
    AssignedCurrencyValues()->SetDecimalPlaces(true);
    // Needed when the flag was already on: its setter then returns without notifying. The
    // surrounding update joins the two calls when both happen.
    Changed();
  }, [this] { EndUpdate(); });
}

// Returns whether the text is an acceptable amount and puts the number in AValue, which is 0 on
// failure. Empty text is accepted with 0, so a caller that must tell empty from zero has to test
// the text itself.
bool TcxCustomCurrencyEditProperties::IsCurrencyText(const String& AText, double& AValue) {
  AValue = 0;
  const String text = WithoutThousands(AText);
  long double v;
  // The text is read as long double and then held to the range of double. Where long double is
  // wider, "1e400" would overflow and "1e-400" would collapse to zero, so both are refused; NaN
  // fails every comparison and is refused too.
  if (TextToFloat(text, v, DecimalSeparator) &&
      (v == 0 || (std::fabs(v) >= 5e-324L && std::fabs(v) <= 1.7e308L))) {
    AValue = static_cast<double>(v);
    return true;
  }
  return text.empty();
}

bool TcxCustomCurrencyEditProperties::IsDecimalText(const String& AText) {
  const size_t point = AText.find(DecimalSeparator);
  if (point != String::npos) {
    // Digits of an exponent are not decimals. In "1.25e3" the point is at 1 and the e at 4, giving
    // 4 - 1 - 1 = 2; in "12.345" the count is 6 - 2 - 1 = 3, too many when two are allowed.
    const size_t e = AText.find_first_of("Ee", point);
    const size_t decimals = (e == String::npos ? AText.size() : e) - point - 1;
    if (static_cast<Integer>(decimals) > DecimalPlaces()) return false;
  }
  double v;
  return IsCurrencyText(AText, v);
}

String TcxCustomCurrencyEditProperties::DefaultDisplayFormatOfClass() {
  TcxFormatController* c = SharedFormatController();
  // With no shared format controller the result is an empty format.
  return c ? c->CurrencyDisplayFormat() : String();
}

bool TcxCustomCurrencyEditProperties::IsValueFormattedFor(bool AFocused) {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  // A provider's own text handler counts only while the editor is not focused; during editing the
  // answer is false.
  return !AFocused && provider && provider->HasTextHandler();
}

bool TcxCustomCurrencyEditProperties::HasEditFormat(TcxCustomEdit* AEdit) {
  bool currency, providerText;
  String format;
  // Fills all three variables, of which the currency flag is not used here: a format string or a
  // text supplied by the provider is enough.
  GetEditFormatInfo(currency, providerText, format, AEdit);
  return !format.empty() || providerText;
}

bool TcxCustomCurrencyEditProperties::AcceptText(Variant& Value, bool AFocused) {
  // Outside editing, or with an edit format, the text may hold currency signs or other decoration,
  // so it is accepted unchanged.
  if (!AFocused || HasEditFormat(nullptr)) return true;
  const String text = Trim(VarToStr(Value));
  double v;
  if (!IsCurrencyText(text, v)) return false;
  // Hands back the trimmed text, so surrounding blanks do not reach later steps. Empty text also
  // gets here, because IsCurrencyText accepts it.
  Value = Variant(text);
  return true;
}

void TcxCustomCurrencyEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                          bool AFocused) {
  // Null, unassigned and empty string are all treated as no value. Focused, that shows as blank;
  // otherwise it shows NullString, or a formatted zero when nulls are not allowed.
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue) || (VarIsStr(AEditValue) && AEditValue.AsString().empty())) {
    if (AFocused) DisplayValue = Variant(String());
    else if (FNullable) DisplayValue = Variant(FNullString);
    else TcxCustomTextEditProperties::PrepareDisplayValue(Variant(0.0), DisplayValue, false);
    return;
  }
  // A value that cannot be converted must not stop the editor from painting: its raw text is
  // shown, or a blank while focused, so that the user starts from a clean field.
  try {
    TcxCustomTextEditProperties::PrepareDisplayValue(AEditValue, DisplayValue, AFocused);
  } catch (const EConvertError&) {
    DisplayValue = AFocused ? Variant(String()) : Variant(VarToStr(AEditValue));
  } catch (const EVariantError&) {
    DisplayValue = AFocused ? Variant(String()) : Variant(VarToStr(AEditValue));
  }
}

void TcxCustomCurrencyEditProperties::ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties* AItemProperties,
                                                           const String& ADisplayedText, Variant& DisplayValue,
                                                           String& ErrorText, bool& Error) {
  double v;
  // Error is only ever raised here, never cleared, so one set by the caller survives. The
  // inherited method runs afterwards and receives the result.
  if (!IsCurrencyText(VarToStr(DisplayValue), v)) Error = true;
  TcxCustomTextEditProperties::ValidateDisplayValue(Sender, AItemProperties, ADisplayedText, DisplayValue, ErrorText,
                                                    Error);
}

// ---- the editor ---------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxCustomCurrencyEdit) {}

VC_IMPLEMENT_CLASS(TcxCurrencyEdit) {
  using T = TcxCurrencyEdit;
  c.Property("BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  c.Property("Properties", VC_READ(Properties), &T::SetProperties);
  c.Property("Value", VC_READ(Value), &T::SetValue).Default(0.0);
}

void TcxCustomCurrencyEdit::AfterConstruction() {
  TcxCustomTextEdit::AfterConstruction();
  // An amount is no caption: naming the editor leaves its text alone.
  TControlStyle style = ControlStyle();
  style.Exclude(csSetCaption);
  SetControlStyle(style);
}

// Null, unassigned and unreadable content all give 0, so use EditValue to tell a missing amount
// from a zero one.
double TcxCustomCurrencyEdit::Value() {
  // During typing the stored value lags behind the text, so the amount is worked out from what is
  // displayed. Null from that conversion is not numeric and gives 0.
  if (Focused() && !Validated() && IsChangedSinceEnter()) {
    const Variant v = EditValueFromDisplay();
    return VarIsNumeric(v) ? v.AsDouble() : 0;
  }
  const Variant v = EditValue();
  if (VarIsNull(v) || VarIsEmpty(v)) return 0;
  if (VarIsStr(v)) return StringAmount(v.AsString());
  return v.AsDouble();
}

void TcxCustomCurrencyEdit::SetValue(double AValue) {
  TcxCustomCurrencyEditProperties* p = ActiveProperties();
  // Bounds 0 and 1 are the lower and upper limit. With limits 0 and 100, -5 becomes 0 and 150
  // becomes 100. The upper test is written as a negation so that NaN, which is not <= anything,
  // also ends at the maximum.
  if (p->IsValueBoundActive(0) && p->MinValue() > AValue) AValue = p->MinValue();
  else if (p->IsValueBoundActive(1) && !(AValue <= p->MaxValue())) AValue = p->MaxValue();
  InternalAssignEditValue(Variant(AValue));
}

void TcxCustomCurrencyEdit::DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  TcxCustomCurrencyEditProperties* p = ActiveProperties();
  const String text = VarToStr(ADisplayValue);
  double v;
  // NullString is compared before parsing, so it means null even if it looks like a number. The
  // Trim test keeps text of blanks alone from counting as an amount. Whatever fails becomes null,
  // or 0 when nulls are not allowed.
  if (!text.empty() && text != p->NullString() && p->IsCurrencyText(text, v) && !Trim(text).empty())
    AEditValue = Variant(v);
  else
    AEditValue = p->Nullable() ? Null() : Variant(0.0);
}

Variant TcxCustomCurrencyEdit::EditValueFromDisplay() {
  Variant v;
  DisplayToEditValue(Variant(GetDisplayText()), v, true);
  return v;
}

// Decides on a typed character by building the text that would result and testing that, so it must
// not change the editor.
bool TcxCustomCurrencyEdit::CanInsertChar(char Ch) {
  // Control characters such as Backspace pass. The cast matters where char is signed: codes above
  // 127 would otherwise be negative and pass too.
  if (static_cast<unsigned char>(Ch) < 32) return true;
  TcxCustomCurrencyEditProperties* p = ActiveProperties();
  const bool qualifies = IsNumberChar(Ch, 2) || (p->UseThousandSeparator() && Ch == ThousandSeparator);
  if (!qualifies) return false;
  const String text = Text();
  // With an edit format the current text may already fail the plain number test, and then no trial
  // could succeed, so the character is let through.
  if (p->HasEditFormat(this) && !p->IsDecimalText(text)) return true;
  String rest = text;
  // The selection goes first because typing replaces it. With "12.34" and the 3 selected, typing 9
  // tests "12.94", which passes at two decimals; typing 5 at the end tests "12.345", which does
  // not.
  rest.erase(static_cast<size_t>(SelStart()), static_cast<size_t>(SelLength()));
  // A lone minus is not yet a number and would fail the test below, yet a negative amount has to
  // start with it.
  if (Ch == '-' && rest.empty()) return true;
  rest.insert(static_cast<size_t>(SelStart()), 1, Ch);
  return p->IsDecimalText(rest);
}

void TcxCustomCurrencyEdit::DoEditKeyPress(char& Key) {
  const bool thousands = ActiveProperties()->UseThousandSeparator() && Key == ThousandSeparator;
  // Either key types the decimal separator, whichever the regional settings use, unless that key
  // is the thousands separator in use. This comes before the inherited call so that later handling
  // sees the converted character.
  if (!thousands && (Key == '.' || Key == ',')) Key = DecimalSeparator;
  TcxCustomTextEdit::DoEditKeyPress(Key);
}

void TcxCustomCurrencyEdit::ClampValueToRange() {
  TcxCustomCurrencyEditProperties* p = ActiveProperties();
  const Variant value = EditValue();
  // Null and text values have nothing to compare with the limits and stay as they are.
  if (!VarIsNumeric(value)) return;
  const double v = value.AsDouble();
  const bool saved = KeyboardAction();
  // While the value is corrected, the keyboard flag says whether the user had changed the content
  // since entering. The earlier state is put back even if SetValue throws.
  SetKeyboardAction(IsChangedSinceEnter());
  Finally([&] {
    if (p->IsValueBoundActive(0) && v < p->MinValue()) SetValue(p->MinValue());
    else if (p->IsValueBoundActive(1) && v > p->MaxValue()) SetValue(p->MaxValue());
  }, [&] { SetKeyboardAction(saved); });
}

void TcxCustomCurrencyEdit::PasteFromClipboard() {
  if (CanModifyValue()) TcxCustomTextEdit::PasteFromClipboard();
}

void TcxCustomCurrencyEdit::PropertiesChanged(TObject* Sender) {
  // Skipped while focused, since rebuilding the display would overwrite what the user is typing.
  if (!Focused()) SynchronizeDisplayValue();
  TcxCustomTextEdit::PropertiesChanged(Sender);
}

// ---- filter helper and registration -------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxFilterCurrencyEditHelper) {}

TClass TcxFilterCurrencyEditHelper::FilterEditClass() { return TcxCurrencyEdit::StaticClass(); }

void TcxFilterCurrencyEditHelper::FilterOperators(TcxCustomEditProperties*, TcxValueTypeClass,
                                                  TcxFilterOperators& Operators, bool AExtended) {
  // Cleared first, so the result does not depend on what the caller passed in. Operators 7 and 8
  // stay off in both modes, and 11 to 14 are added only for the extended one.
  Operators.reset();
  for (Integer i : {1, 2, 3, 4, 5, 6, 9, 10}) Operators.set(static_cast<size_t>(i));
  if (AExtended)
    for (Integer i = 11; i <= 14; ++i) Operators.set(static_cast<size_t>(i));
}

void TcxFilterCurrencyEditHelper::InitializeFilterProperties(TcxCustomEditProperties* AProperties,
                                                             TcxCustomEditProperties* ASourceProperties,
                                                             bool AKeepButtons) {
  TcxFilterTextEditHelper::InitializeFilterProperties(AProperties, ASourceProperties, AKeepButtons);
  auto* p = dynamic_cast<TcxCustomCurrencyEditProperties*>(AProperties);
  if (!p) return;
  // Runs after the inherited setup so that these settings win over whatever it applied. Being
  // nullable with an empty NullString, a blank filter field converts to null and not to an amount
  // of 0.
  p->SetMinValue(0);
  p->SetMaxValue(0);
  p->SetNullable(true);
  p->SetNullString(String());
}

void InitializecxCurrencyEdit() {
  // Makes a repeated call harmless: the class, its filter association and the streaming
  // registration are added once.
  if (EditPropertiesRegistry()->IndexOfClass(TcxCurrencyEditProperties::StaticClass()) >= 0) return;
  EditPropertiesRegistry()->AddClass(TcxCurrencyEditProperties::StaticClass(),
                                     "CurrencyEdit|Represents an editor enabling editing currency data");
  FilterEditsController()->AddAssociation(TcxCurrencyEditProperties::StaticClass(),
                                          TcxFilterCurrencyEditHelper::StaticClass());
  RegisterClasses({TcxCurrencyEdit::StaticClass(), TcxCurrencyEditProperties::StaticClass()});
}

void FinalizecxCurrencyEdit() {
  // Does nothing unless the class is registered, so it can be called twice or without
  // initialization. The filter association is removed before the class it refers to.
  if (EditPropertiesRegistry()->IndexOfClass(TcxCurrencyEditProperties::StaticClass()) < 0) return;
  FilterEditsController()->RemoveAssociation(TcxCurrencyEditProperties::StaticClass(),
                                             TcxFilterCurrencyEditHelper::StaticClass());
  EditPropertiesRegistry()->RemoveClass(TcxCurrencyEditProperties::StaticClass());
}

// Defined for the custom properties class, so descendants get TcxCurrencyEdit as their editor
// unless they override this.
TClass TcxCustomCurrencyEditProperties::EditClass() { return TcxCurrencyEdit::StaticClass(); }
