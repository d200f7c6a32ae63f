/*
 * Implements a text editor from its properties and lookup data down to the popup list, the inner
 * window edit and the painted picture. Keys and messages reach the inner edit first, which passes
 * them to its owning editor; the editor composes a new text, asks the properties whether it is
 * accepted and shows it through the data binding. In the other direction the properties format a
 * value into display text, which the inner edit shows or, in the modes where it does not, the view
 * info draws. Offsets into texts are mostly UTF-8 bytes, while length limits count characters.
 * Flags and locks are set and put back in pairs through Finally.
 */
#include "cxTextEdit.h"

#include "FloatText.h"

#include "DateUtils.h"
#include "StdCtl.h"
#include "Streaming.h"
#include "cxEditRects.h"
#include "cxEditUtils.h"
#include "cxFilterControlUtils.h"
#include "cxVariants.h"

#include <algorithm>
#include <cctype>

using namespace cxEditRects;

const TResStringRec cxSEditValueOutOfBounds{"cxSEditValueOutOfBounds", "Value out of bounds"};
const TResStringRec scxSEditNumericValueConvertError{"scxSEditNumericValueConvertError",
                                                     "Could not convert to numeric value"};
const TResStringRec cxSTextEditDescription{"scxSEditRepositoryTextItem", "TextEdit|Represents a single line text editor"};

namespace {

bool IsLeadByte(unsigned char c) { return c >= 0xC0; }
bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }
// Expects the first byte of a character: 0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4. ASCII gives 1,
// and so does a continuation byte, which tells nothing about its character.
Integer SequenceLength(unsigned char c) {
  if (c >= 0xF0) return 4;
  if (c >= 0xE0) return 3;
  if (c >= 0xC0) return 2;
  return 1;
}

// The byte position before the last character of a text.
size_t LastCharStart(const String& S) {
  // Without this test size() - 1 would wrap around for an empty text.
  if (S.empty()) return 0;
  // Steps back over continuation bytes to the first byte of the character. For "a" followed by a
  // two-byte letter the size is 3, the walk goes from 2 to 1, and erasing from 1 removes the
  // letter whole.
  size_t p = S.size() - 1;
  while (p > 0 && IsContinuationByte(static_cast<unsigned char>(S[p]))) --p;
  return p;
}


}  // namespace

// Counts the bytes that start a character, so a two-byte letter counts once.
Integer CodePointCount(const String& Text) {
  Integer n = 0;
  for (unsigned char c : Text) n += !IsContinuationByte(c);
  return n;
}

// Gives the offset at which the character with the index ACount starts, so that a cut there never
// splits a character. For a two-byte letter followed by "a", a count of 1 gives 2. A count at or
// past the end gives the whole size.
Integer BytesOfCodePoints(const String& Text, Integer ACount) {
  Integer seen = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (!IsContinuationByte(static_cast<unsigned char>(Text[i]))) {
      if (seen == ACount) return static_cast<Integer>(i);
      ++seen;
    }
  }
  return static_cast<Integer>(Text.size());
}

// Like BytesOfCodePoints, but the limit is in UTF-16 units. A character that would cross the limit
// is left out whole: for a text that starts with a four-byte character, a limit of 1 gives 0 and a
// limit of 2 gives 4.
Integer BytesOfWideChars(const String& Text, Integer ACount) {
  Integer units = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    const auto c = static_cast<unsigned char>(Text[i]);
    if (IsContinuationByte(c)) continue;
    units += c >= 0xF0 ? 2 : 1;  // a four-byte sequence is a surrogate pair
    if (units > ACount) return static_cast<Integer>(i);
  }
  return static_cast<Integer>(Text.size());
}

void RemoveThousandSeparators(String& Text) {
  Text.erase(std::remove(Text.begin(), Text.end(), ThousandSeparator), Text.end());
}

// Groups the integer digits in threes and keeps outer spaces, the fraction and the exponent as
// they are. A text of nothing but spaces, or an empty one, is left alone. Separators already there
// are taken out first, so a second call gives the same result.
void InsertThousandSeparators(String& Text) {
  const size_t first = Text.find_first_not_of(' ');
  if (first == String::npos) return;
  const size_t last = Text.find_last_not_of(' ');
  const String leading = Text.substr(0, first), trailing = Text.substr(last + 1);
  String body = Text.substr(first, last - first + 1);
  String exponent;
  // The exponent is split off before the grouping: in "12345e10" its digits must neither be
  // grouped nor shift the place where the count starts.
  const size_t e = body.find_first_of("Ee");
  if (e != String::npos) {
    exponent = body.substr(e);
    body.erase(e);
  }
  RemoveThousandSeparators(body);
  const size_t dec = body.find(DecimalSeparator);
  // The walk starts one digit left of the last integer digit, so a separator goes in only when a
  // further digit stands before the group. "1234" has P = 4 and meets '3', '2' and '1', the third
  // of which inserts at 1: "1,234". "-123" stops at the sign after two digits and stays as it is.
  Integer P = dec == String::npos ? static_cast<Integer>(body.size()) : static_cast<Integer>(dec);
  Integer C = 0;
  // Positions count from 1: the character at P - 1 is body[P - 2].
  while (P > 1 && std::isdigit(static_cast<unsigned char>(body[static_cast<size_t>(P - 2)]))) {
    if (++C == 3) {
      // Inserting at P - 1 moves only what has been passed already, so the positions still to come
      // on the left stay right.
      body.insert(static_cast<size_t>(P - 1), 1, ThousandSeparator);
      C = 0;
    }
    --P;
  }
  Text = leading + body + exponent + trailing;
}

// An empty text, or one of separators alone, is no number. Separators are ignored wherever they
// stand; their grouping is not checked.
bool IsFloatText(const String& Text) {
  String t = Text;
  RemoveThousandSeparators(t);
  double v;
  return !t.empty() && TryStrToFloat(t, v);
}

void ApplyLetterCase(String& Text, TEditCharCase ACharCase) {
  if (ACharCase == ecUpperCase) Text = AnsiUpperCase(Text);
  else if (ACharCase == ecLowerCase) Text = AnsiLowerCase(Text);
}

// ---------------------------------------------------------------------------------------------
// Assigned values

// A getter that is not const, read through the const object the class table hands over.
#define VC_READ(fn) [](const T& o) { return const_cast<T&>(o).fn(); }

VC_IMPLEMENT_CLASS(TcxTextEditPropertiesValues) {
  using T = TcxTextEditPropertiesValues;
  // A bound other than 0 is written by the kind itself and implies its flag; only an assigned 0, which
  // the stream leaves out, needs the flag, and only a kind that streams the bound has one.
  c.Property("MaxValue", &T::MaxValue, &T::SetMaxValue).Stored([](const T& v) {
    TcxCustomTextEditProperties* p = v.TextOwner();
    return v.MaxValue() && p->MaxValue() == 0 && p->ClassType()->FindProp("MaxValue");
  });
  c.Property("MinValue", &T::MinValue, &T::SetMinValue).Stored([](const T& v) {
    TcxCustomTextEditProperties* p = v.TextOwner();
    return v.MinValue() && p->MinValue() == 0 && p->ClassType()->FindProp("MinValue");
  });
  // The formats follow the rule of the bounds: a format that is not empty implies its flag when it
  // is written, so the flag itself is stored only for an assigned empty format.
  c.Property("DisplayFormat", &T::DisplayFormat, &T::SetDisplayFormat).Stored([](const T& v) {
    TcxCustomTextEditProperties* p = v.TextOwner();
    return v.DisplayFormat() && p->DisplayFormat().empty() && p->ClassType()->FindProp("DisplayFormat");
  });
  c.Property("EditFormat", &T::EditFormat, &T::SetEditFormat).Stored([](const T& v) {
    TcxCustomTextEditProperties* p = v.TextOwner();
    return v.EditFormat() && p->EditFormat().empty() && p->ClassType()->FindProp("EditFormat");
  });
  c.Property("MaxLength", &T::MaxLength, &T::SetMaxLength).Default(false);
}

// The cast is unchecked. It holds because the constructor of TcxCustomTextEditProperties makes
// these values with itself as the owner.
TcxCustomTextEditProperties* TcxTextEditPropertiesValues::TextOwner() const {
  return static_cast<TcxCustomTextEditProperties*>(OwnerProperties());
}

// Copies the flags alone; the values they speak of live in the owning properties and are copied by
// their own Assign. The update pair encloses the notices that the setters send to the owner.
void TcxTextEditPropertiesValues::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxTextEditPropertiesValues*>(Source);
  if (!source) return TcxCustomEditPropertiesValues::Assign(Source);
  BeginUpdate();
  Finally([&] {
    TcxCustomEditPropertiesValues::Assign(Source);
    SetDisplayFormat(source->FDisplayFormat);
    SetEditFormat(source->FEditFormat);
    SetMaxLength(source->FMaxLength);
  }, [this] { EndUpdate(); });
}

void TcxTextEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  Finally([&] {
    TcxCustomEditPropertiesValues::RestoreDefaults();
    SetDisplayFormat(false);
    SetEditFormat(false);
    SetMaxLength(false);
  }, [this] { EndUpdate(); });
}

// Notifies the owner only on a real change of the flag. The setters in the properties rely on this
// when they assign a new value under a flag that is already up: they send their own change notice
// afterwards.
void TcxTextEditPropertiesValues::SetDisplayFormat(bool Value) {
  if (FDisplayFormat == Value) return;
  FDisplayFormat = Value;
  TextOwner()->Changed();
}

void TcxTextEditPropertiesValues::SetEditFormat(bool Value) {
  if (FEditFormat == Value) return;
  FEditFormat = Value;
  TextOwner()->Changed();
}

void TcxTextEditPropertiesValues::SetMaxLength(bool Value) {
  if (FMaxLength == Value) return;
  FMaxLength = Value;
  TextOwner()->MaxLengthChanged();
}

// ---------------------------------------------------------------------------------------------
// Properties

VC_IMPLEMENT_CLASS(TcxCustomTextEditProperties) {}

VC_IMPLEMENT_CLASS(TcxTextEditProperties) {
  using T = TcxTextEditProperties;
  c.Property("Alignment", VC_READ(Alignment), &T::SetAlignment);
  // Writing copies the flags into the object the properties already own, so the passed object
  // stays with the caller.
  c.Property("AssignedValues", &T::AssignedTextValues,
             [](T& p, TcxTextEditPropertiesValues* v) { p.AssignedValues()->Assign(v); });
  c.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  c.Property("BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  c.Property("CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  c.Property("ClearKey", &T::ClearKey, &T::SetClearKey).Default(0);
  c.Property("EchoMode", &T::EchoMode, &T::SetEchoMode).Default(eemNormal);
  c.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  c.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  c.Property("ImeName", &T::ImeName, &T::SetImeName);
  c.Property("IncrementalSearch", &T::IncrementalSearch, &T::SetIncrementalSearch).Default(true);
  c.Property("LookupItems", [](const T& p) { return static_cast<TStrings*>(p.LookupItems()); }, &T::SetLookupItems);
  c.Property("LookupItemsSorted", &T::LookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  // Stored by the flag and not by the value: an assigned 0 is written too and then overrides the
  // limit of the value source.
  c.Property("MaxLength", VC_READ(MaxLength), &T::SetMaxLength).Stored([](const T& p) {
    return p.AssignedTextValues()->MaxLength();
  });
  c.Property("OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  c.Property("PasswordChar", &T::PasswordChar, &T::SetPasswordChar).Default(0);
  c.Property("ReadOnly", VC_READ(ReadOnly), &T::SetReadOnly)
      .Stored([](const T& p) { return p.AssignedValues()->ReadOnly(); });
  c.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing);
  c.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(false);
  c.Property("OnChange", &T::OnChange, &T::OnChange);
  c.Property("OnEditValueChanged", &T::OnEditValueChanged, &T::OnEditValueChanged);
  c.Property("OnNewLookupDisplayText", &T::OnNewLookupDisplayText, &T::OnNewLookupDisplayText);
  c.Property("OnValidate", &T::OnValidate, &T::OnValidate);
}

TcxCustomTextEditProperties::TcxCustomTextEditProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {
  // Takes the place of the flags made by the base class. AssignedTextValues and TextOwner count on
  // this kind, so it has to happen before a format or a length is touched.
  ReplaceAssignedValues(new TcxTextEditPropertiesValues(this));
  FLookupItems = std::make_unique<TStringList>();
  // A sorted string list drops equal strings by default; lookup items may repeat.
  FLookupItems->SetDuplicates(dupAccept);
  FLookupItems->SetOnChange(TNotifyEvent(this, &TcxCustomTextEditProperties::LookupItemsChanged));
  if (TcxFormatController* controller = SharedFormatController()) controller->AddListener(this);
}

// Undoes the two links made in the constructor. The list's change event is cleared while the list
// still exists, so that its own destruction cannot call back into half-destroyed properties.
TcxCustomTextEditProperties::~TcxCustomTextEditProperties() {
  if (TcxFormatController* controller = SharedFormatController()) controller->RemoveListener(this);
  FLookupItems->SetOnChange(TNotifyEvent());
}

// A source of another kind is left to the base class. Otherwise the settings go through their
// setters inside one update pair, so that the copy is not announced one property at a time.
void TcxCustomTextEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomTextEditProperties*>(Source);
  if (!source) return TcxCustomEditProperties::Assign(Source);
  BeginUpdate();
  Finally([&] {
    TcxCustomEditProperties::Assign(Source);
    SetCharCase(source->CharCase());
    SetEchoMode(source->EchoMode());
    FFixedListPrefixSearch = source->FFixedListPrefixSearch;
    SetHideCursor(source->HideCursor());
    SetHideSelection(source->HideSelection());
    FImmediateUpdateText = source->FImmediateUpdateText;
    SetIncrementalSearch(source->IncrementalSearch());
    SetExactMatchLookup(source->ExactMatchLookup());
    FAllowedChars = source->FAllowedChars;
    // Sorting is turned off first so that the items arrive in the source's order; a source that is
    // sorted has its sorting switched on again afterwards.
    FLookupItems->SetSorted(false);
    FLookupItems->Assign(source->LookupItems());
    FLookupItems->SetSorted(source->LookupItemsSorted());
    TcxTextEditPropertiesValues* mine = AssignedTextValues();
    TcxTextEditPropertiesValues* theirs = source->AssignedTextValues();
    // The setters below mark a value as assigned. Clearing the flags first and calling a setter
    // only for what the source has assigned lets the other values follow their defaults again
    // instead of freezing the source's present default.
    mine->SetDisplayFormat(false);
    mine->SetEditFormat(false);
    mine->SetMaxLength(false);
    if (theirs->DisplayFormat()) SetDisplayFormat(source->DisplayFormat());
    if (theirs->EditFormat()) SetEditFormat(source->EditFormat());
    if (theirs->MaxLength()) SetMaxLength(source->MaxLength());
    SetOEMConvert(source->OEMConvert());
    SetImeMode(source->ImeMode());
    SetImeName(source->ImeName());
    SetPasswordChar(source->PasswordChar());
    SetUseDisplayFormatWhenEditing(source->UseDisplayFormatWhenEditing());
    OnNewLookupDisplayText = source->OnNewLookupDisplayText;
  }, [this] { EndUpdate(); });
}

void TcxCustomTextEditProperties::DefineProperties(TFiler& Filer) {
  TcxCustomEditProperties::DefineProperties(Filer);
  // Read only: an assigned empty format is streamed through the assigned-values flags instead.
  Filer.DefineProperty(
      "IsDisplayFormatAssigned", [this](TReader& R) { AssignedTextValues()->SetDisplayFormat(R.ReadBoolean()); },
      nullptr, false);
}

// An assigned format wins even if it is empty, which is how a default can be switched off. Next
// comes the format of the value source, if it has one, and last the default of the class.
String TcxCustomTextEditProperties::DisplayFormat() {
  if (AssignedTextValues()->DisplayFormat()) return FDisplayFormat;
  if (IcxEditDefaultValuesProvider* provider = DefaultValuesProvider()) {
    const String format = provider->DisplayFormatDefault();
    if (!format.empty()) return format;
  }
  return DefaultDisplayFormatOfClass();
}

void TcxCustomTextEditProperties::SetDisplayFormat(const String& Value) {
  // Comparing the text alone is not enough: assigning an empty format to properties without one
  // still has to raise the flag.
  if (AssignedTextValues()->DisplayFormat() && Value == FDisplayFormat) return;
  FDisplayFormat = Value;
  // The flag's setter calls Changed on this object; the update pair holds that together with the
  // raising of the flag before DisplayFormatChanged announces the new format.
  BeginUpdate();
  Finally([&] { AssignedTextValues()->SetDisplayFormat(true); }, [this] { EndUpdate(); });
  DisplayFormatChanged();
}

// Asks without an editor, so the in-place test in GetEditFormatInfo counts as passed. A value
// source with its own text handler therefore gives an empty format here unless one has been
// assigned.
String TcxCustomTextEditProperties::EditFormat() {
  bool currency, providerText;
  String format;
  GetEditFormatInfo(currency, providerText, format, nullptr);
  return format;
}

void TcxCustomTextEditProperties::SetEditFormat(const String& Value) {
  if (AssignedTextValues()->EditFormat() && Value == FEditFormat) return;
  FEditFormat = Value;
  BeginUpdate();
  Finally([&] { AssignedTextValues()->SetEditFormat(true); }, [this] { EndUpdate(); });
  Changed();
}

Integer TcxCustomTextEditProperties::MaxLength() {
  return AssignedTextValues()->MaxLength() ? FMaxLength : MaxLengthDefault();
}

// A negative length becomes 0, and ComposeTextChange applies a limit only above 0, so 0 means no
// limit. As with the formats, setting the value already held still counts if it has not been
// assigned yet.
void TcxCustomTextEditProperties::SetMaxLength(Integer Value) {
  if (Value < 0) Value = 0;
  if (AssignedTextValues()->MaxLength() && Value == FMaxLength) return;
  FMaxLength = Value;
  BeginUpdate();
  Finally([&] { AssignedTextValues()->SetMaxLength(true); }, [this] { EndUpdate(); });
  MaxLengthChanged();
}

Integer TcxCustomTextEditProperties::MaxLengthDefault() {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return provider ? provider->MaxLengthDefault() : 0;
}

// The setting matters to the typing search of temListOnly, so the other modes store it without a
// change notice.
void TcxCustomTextEditProperties::SetFixedListPrefixSearch(bool Value) {
  if (FFixedListPrefixSearch == Value) return;
  FFixedListPrefixSearch = Value;
  if (TextEntryMode() == temListOnly) Changed();
}

// The style is not stored but read back from the button style and the cursor flag, with the button
// style first. SetViewStyle writes the same two, so they must stay in step.
TcxTextEditViewStyle TcxCustomTextEditProperties::ViewStyle() const {
  if (ButtonsViewStyle() == 1) return vsButtonsOnly;
  if (ButtonsViewStyle() == 2) return vsButtonsAutoWidth;
  return FHideCursor ? vsHideCursor : vsNormal;
}

void TcxCustomTextEditProperties::SetViewStyle(TcxTextEditViewStyle Value) {
  if (Value == ViewStyle()) return;
  BeginUpdate();
  Finally([&] {
    SetButtonsViewStyle(Value == vsButtonsOnly ? 1 : Value == vsButtonsAutoWidth ? 2 : 0);
    // The cursor is hidden for the button styles too, although ViewStyle then reports the button
    // style.
    SetHideCursor(Value != vsNormal);
  }, [this] { EndUpdate(); });
}

// FFormatChanging is up just while Changed runs, so whatever reacts to the change can tell a new
// number format from a changed property.
void TcxCustomTextEditProperties::FormatChanged() {
  FFormatChanging = true;
  Finally([this] { Changed(); }, [this] { FFormatChanging = false; });
}

void TcxCustomTextEditProperties::AlignmentChanged(TObject* Sender) {
  BeginUpdate();
  Finally([&] { TcxCustomEditProperties::AlignmentChanged(Sender); }, [this] { EndUpdate(); });
}

String TcxCustomTextEditProperties::ValidationErrorMessage() { return TcxCustomEditProperties::ValidationErrorMessage(); }

TcxCustomEditViewData* TcxCustomTextEditProperties::CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                                   bool AFlag) {
  auto* data = new TcxCustomTextEditViewData(this, AStyle, AIsInplace);
  // Set before InitFromProperties, so the flag is in place while the view data reads its settings.
  data->CreationFlag = AFlag;
  data->InitFromProperties();
  return data;
}

TcxCustomEditViewInfo* TcxCustomTextEditProperties::CreateViewInfo() { return new TcxCustomTextEditViewInfo; }

bool TcxCustomTextEditProperties::IsLookupText(const String& AText) {
  for (Integer i = 0; i < FLookupItems->Count(); ++i)
    if (StringsMatch(FLookupItems->Strings(i), AText, false)) return true;
  return false;
}

TClass TcxCustomTextEditProperties::LookupDataClass() { return TcxCustomTextEditLookupData::StaticClass(); }

// The option IncrementalSearch governs free text alone. The two list modes search regardless of
// it, since a typed text there has to lead to an item, and temNoTyping does not search.
bool TcxCustomTextEditProperties::IncrementalSearchApplies() {
  const TcxTextEntryMode mode = TextEntryMode();
  return (mode == temFreeText && FIncrementalSearch) || mode == temListText || mode == temListOnly;
}

// AWhich is 0 for the lower bound, anything else for the upper. If just one of the two flags is
// assigned, that bound alone is active. If both or neither are, they count as a range only while
// the maximum exceeds the minimum: 0 and 100 limit the value, 0 and 0 do not.
bool TcxCustomTextEditProperties::IsValueBoundActive(Integer AWhich) {
  TcxCustomEditPropertiesValues* v = AssignedValues();
  if (v->MinValue() != v->MaxValue()) return AWhich == 0 ? v->MinValue() : v->MaxValue();
  return MaxValue() > MinValue();
}

void TcxCustomTextEditProperties::CheckValueBounds(const Variant& DisplayValue, String& ErrorText,
                                                   TcxCustomEdit* AEdit, bool& Error) {
  auto* edit = dynamic_cast<TcxCustomTextEdit*>(AEdit);
  // The editor is needed to turn the display value into an edit value; without one there is no
  // check and Error stays as it was.
  if (!edit) return;
  const Variant value = edit->EditValueOfDisplay(DisplayValue, edit->UsesFocusedDisplayText());
  // Texts and empty values have no place in a numeric range and pass here. Dates go on and are
  // compared as their numbers.
  if (!VarIsNumeric(value) && !VariantIsDateTime(value)) return;
  const double v = value.AsDouble();
  // The bounds themselves are allowed: with 1 and 10 active, 10 passes and 10.5 sets the error.
  if ((IsValueBoundActive(0) && v < MinValue()) || (IsValueBoundActive(1) && v > MaxValue())) {
    Error = true;
    ErrorText = ResolveResString(cxSEditValueOutOfBounds);
  }
}

void TcxCustomTextEditProperties::ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties* AItemProperties,
                                                       const String& ADisplayedText, Variant& DisplayValue,
                                                       String& ErrorText, bool& Error) {
  // The range is checked before the base validation, which therefore receives the error flag and
  // text already set for a value out of bounds.
  if (IsValueEditor() && HasValueRange())
    CheckValueBounds(DisplayValue, ErrorText, dynamic_cast<TcxCustomEdit*>(Sender), Error);
  TcxCustomEditProperties::ValidateDisplayValue(Sender, AItemProperties, ADisplayedText, DisplayValue, ErrorText,
                                                Error);
}

// Finds the format of the focused text. The sources are asked in a fixed order and the first that
// answers ends the search; the three results are reset first, so at most one of them is set on
// return. AEdit may be null.
void TcxCustomTextEditProperties::GetEditFormatInfo(bool& IsCurrency, bool& UsesProviderText, String& AFormat,
                                                    TcxCustomEdit* AEdit) {
  IsCurrency = false;
  UsesProviderText = false;
  AFormat.clear();
  // An assigned edit format ends the search even if it is empty, which asks for the plain number.
  if (AssignedTextValues()->EditFormat()) {
    AFormat = FEditFormat;
    return;
  }
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  // The value source's own text handler serves a stand-alone editor, or a question without an
  // editor; an in-place editor goes on to the formats.
  if ((!AEdit || !AEdit->IsInplaceEditor()) && provider && provider->HasTextHandler()) {
    UsesProviderText = true;
    return;
  }
  if (provider && !provider->EditFormatDefault().empty()) {
    AFormat = provider->EditFormatDefault();
    return;
  }
  // From here on the display formats stand in for a missing edit format, in the order used by
  // DisplayFormat. The currency flag is reached only if none of them exists.
  if (AssignedTextValues()->DisplayFormat())
    AFormat = FDisplayFormat;
  else if (provider && !provider->DisplayFormatDefault().empty())
    AFormat = provider->DisplayFormatDefault();
  else if (!DefaultDisplayFormatOfClass().empty())
    AFormat = DefaultDisplayFormatOfClass();
  else if (provider && !(DisplayFormatOptions() & 2))
    IsCurrency = provider->HoldsCurrencyData();
  // The display format is dropped again only here, after the chain has run. A display format thus
  // still keeps the currency form away, even when it is not used for editing, and the number then
  // shows in its plain form.
  if (!FUseDisplayFormatWhenEditing) AFormat.clear();
}

// Password masking goes before the letter case, since the case of a hidden text does not matter. A
// password character of 0 stands for '*'.
void TcxCustomTextEditProperties::DisplayTextTransform(String& Text) {
  if (FEchoMode == eemPassword)
    Text = String(Text.size(), FPasswordChar ? FPasswordChar : '*');
  else if (FCharCase != ecNormal)
    ApplyLetterCase(Text, FCharCase);
}

// Tells whether a text may be taken and rewrites Value to the form to show, but only on success.
// An empty text is accepted in each mode, so a list editor can be cleared. The other texts must
// name an item in the list modes, and the search uses the text before its letter case is changed.
bool TcxCustomTextEditProperties::AcceptText(Variant& Value, bool) {
  String text = VarToStr(Value);
  if (text.empty()) return true;
  const TcxTextEntryMode mode = TextEntryMode();
  if ((mode == temListText || mode == temListOnly) && UsesLookupItems() && !IsLookupText(text)) return false;
  ApplyLetterCase(text, FCharCase);
  Value = Variant(text);
  return true;
}

bool TcxCustomTextEditProperties::IsValidEditValue(const Variant& Value, bool AFocused) {
  if (VarIsNull(Value) || !VarIsStr(Value)) return true;
  // AcceptText rewrites what it is given; the copy keeps the caller's value as it was.
  Variant v = Value;
  return AcceptText(v, AFocused);
}

// Turns an edit value into the text to show: as it is for plain text kinds, through the display
// format when not focused and through the edit format when focused. A value that is neither blank,
// numeric nor text throws, so callers have to be ready for EConvertError.
void TcxCustomTextEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                      bool AFocused) {
  if (!IsValueEditor()) {
    // An array has no single text and shows as empty.
    DisplayValue = VarIsArray(AEditValue) ? Variant(String()) : Variant(VarToStr(AEditValue));
    return;
  }
  if (VariantIsBlank(AEditValue)) {
    DisplayValue = Variant(String());
    return;
  }
  if (!VarIsNumeric(AEditValue) && !VarIsStr(AEditValue))
    throw EConvertError(ResolveResString(scxSEditNumericValueConvertError));
  String text = VarToStr(AEditValue);
  // The value as a number; a text that is none shows as it is.
  auto number = [&](long double& AValue) {
    // A number is used directly; a text is parsed with the current decimal separator. When parsing
    // fails, the branches below keep the text unformatted.
    if (!VarIsStr(AEditValue)) {
      AValue = AEditValue.AsDouble();
      return true;
    }
    return TextToFloat(text, AValue, DecimalSeparator);
  };
  long double value = 0;
  if (!AFocused) {
    const String format = DisplayFormat();
    if (!format.empty() && number(value)) text = FormatFloat(format, value, DecimalSeparator, ThousandSeparator);
  } else {
    bool currency, providerText;
    String format;
    GetEditFormatInfo(currency, providerText, format, nullptr);
    IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
    // Without a value source 15 digits are used, about what a double holds exactly.
    const Integer precision = provider ? provider->PrecisionDefault() : 15;
    if (currency) {
      if (number(value)) text = FloatToStrF(value, ffFixed, precision, CurrencyDecimals, DecimalSeparator);
    } else if (!format.empty()) {
      if (number(value)) text = FormatFloat(format, value, DecimalSeparator, ThousandSeparator);
    } else {
      // Without a format the number shows in its shortest form: "1.50" edits as "1.5".
      if (number(value)) text = FloatToStrF(value, ffGeneral, precision, 0, DecimalSeparator);
      // The grouping comes after the formatting, because FloatToStrF with ffGeneral puts in no
      // separators. It also reaches a text that is no number, where it groups whatever digits end
      // the integer part.
      if (InsertsThousandSeparators(false)) InsertThousandSeparators(text);
    }
  }
  DisplayValue = Variant(text);
}

// A value the properties do not accept is still shown, in its plain form, instead of being
// formatted: dates as date and time text, the rest as text.
void TcxCustomTextEditProperties::EditValueToDisplayValue(const Variant& AEditValue, bool AFocused,
                                                          Variant& DisplayValue) {
  if (IsValidEditValue(AEditValue, AFocused))
    PrepareDisplayValue(AEditValue, DisplayValue, AFocused);
  else if (VariantIsDateTime(AEditValue))
    DisplayValue = Variant(DateTimeToStr(AEditValue.AsDate()));
  else
    DisplayValue = Variant(VarToStr(AEditValue));
}

// Gives the text of a value without an editor. AFullText asks for the unfocused form; otherwise
// the focused form is used unless the properties want the unfocused one throughout. A value that
// cannot be converted leaves the text empty, since the exception ends here.
String TcxCustomTextEditProperties::DisplayTextOfValue(const Variant& AEditValue, bool AFullText) {
  String text;
  try {
    if (UsesUnfocusedDataFormat()) {
      text = VarToStr(AEditValue);
    } else {
      Variant display;
      EditValueToDisplayValue(AEditValue, !AFullText && !UsesUnfocusedDisplayText(), display);
      text = VarToStr(display);
    }
  } catch (const Exception&) {
  }
  DisplayTextTransform(text);
  return text;
}

// Compares what the user would see. Under a display format "0.00" the values 1.001 and 1.004 both
// show as 1.00 and count as equal.
bool TcxCustomTextEditProperties::DisplayValuesEqual(const Variant& V1, const Variant& V2) {
  return DisplayTextOfValue(V1, true) == DisplayTextOfValue(V2, true);
}

// ---------------------------------------------------------------------------------------------
// Lookup data

VC_IMPLEMENT_CLASS(TcxCustomTextEditLookupData) {}

// The list box belongs to the component it was created for and can be freed by it. The watcher
// reports that through Notification, which clears FList before it could dangle.
TcxCustomTextEditLookupData::TcxCustomTextEditLookupData(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {
  FListWatch = std::make_unique<TcxFreeNotificator>(nullptr);
  FListWatch->SetOnFreeNotification(
      TcxFreeNotificationEvent(this, &TcxCustomTextEditLookupData::Notification));
}

TcxCustomTextEditLookupData::~TcxCustomTextEditLookupData() {
  // Ends the watch alone; freeing the list is left to its owner.
  if (FList) FListWatch->UnwatchComponent(FList);
}

// The cast is unchecked: lookup data has to be created with a text editor as its owner.
TcxCustomTextEdit* TcxCustomTextEditLookupData::Edit() const { return static_cast<TcxCustomTextEdit*>(GetOwner()); }

String TcxCustomTextEditLookupData::LookupItemText(Integer AIndex) {
  return Edit()->ActiveProperties()->LookupItems()->Strings(AIndex);
}

Integer TcxCustomTextEditLookupData::LookupItemCount() { return Edit()->ActiveProperties()->LookupItems()->Count(); }

// A key is an item index here. A value that is no number, or an index outside the list, gives an
// empty text, so -1 reads as "no item".
String TcxCustomTextEditLookupData::DisplayTextOfKey(const Variant& AKey) {
  if (!VarIsNumeric(AKey)) return String();
  const Integer key = AKey.AsInteger();
  return key >= 0 && key < LookupItemCount() ? LookupItemText(key) : String();
}

// Compares whole texts and returns the first match, so of equal items the later ones are not found
// by text.
Integer TcxCustomTextEditLookupData::FindItemIndex(const String& AText) {
  for (Integer i = 0, n = LookupItemCount(); i < n; ++i)
    if (StringsMatch(LookupItemText(i), AText, false)) return i;
  return -1;
}

// Two indexes are kept: FCurrentKey is the item the value stands for, FListIndex the highlighted
// row, which may run ahead while the user browses the popup. Setting the key brings both together.
// An index out of range changes neither; -1 is allowed and clears them.
void TcxCustomTextEditLookupData::SetCurrentKeyIndex(Integer AIndex) {
  if (AIndex < -1 || AIndex >= LookupItemCount()) return;
  FCurrentKey = AIndex;
  SelectListIndex(AIndex);
}

void TcxCustomTextEditLookupData::SelectListIndex(Integer AIndex) {
  const Integer count = LookupItemCount();
  if (AIndex < -1 || AIndex >= count) return;
  // The same row is not selected again, but -1 goes on, so that the list is cleared and scrolled
  // to the top again.
  if (AIndex == FListIndex && AIndex != -1) return;
  if (FList && count > 0) {
    if (AIndex == -1) {
      // Selecting the first item scrolls the list to the top before nothing is selected.
      FList->SetItemIndex(0);
      FList->SetItemIndex(-1);
    } else {
      FList->SetItemIndex(AIndex);
    }
  }
  // Assigned last, since the list's change notice writes FListIndex through ListSelectionChanged
  // while the list is being set. Without a list this is the sole record of the highlight.
  FListIndex = AIndex;
}

// Sets the key and tells the editor. A key that is no number counts as -1. Lookup syncing is
// locked during the notice, so that the text the handler writes does not start a search that moves
// the key again.
void TcxCustomTextEditLookupData::WriteCurrentKey(const Variant& AKey) {
  const Integer previous = FCurrentKey;
  const Integer key = VarIsNumeric(AKey) ? AKey.AsInteger() : -1;
  SetCurrentKeyIndex(key);
  TcxCustomTextEdit* edit = Edit();
  edit->LockItemLookupSync();
  Finally([&] {
    const bool unchanged = FCurrentKey == previous;
    // An unchanged key is reported as well if the editor shows something else: after typing over
    // an item, choosing that same item has to bring its text back.
    const bool textDiffers =
        unchanged && key >= 0 && key < LookupItemCount() && edit->Text() != LookupItemText(key);
    if ((textDiffers || !unchanged) && FOnKeyChanged.Assigned()) FOnKeyChanged(this);
  }, [edit] { edit->UnlockItemLookupSync(); });
}

// Makes the highlighted row the value. Editing has to start only if the row differs from the
// current key, so picking the current item works even when the editor refuses changes.
void TcxCustomTextEditLookupData::CommitListSelection() {
  if (FListIndex == -1) return;
  if (FCurrentKey == FListIndex || Edit()->StartEditing()) {
    const Integer previous = FCurrentKey;
    WriteCurrentKey(Variant(FListIndex));
    // Choosing the item that is current already is still reported; the editor's handler then
    // selects its text again.
    if (FCurrentKey == previous && FOnKeyChanged.Assigned()) FOnKeyChanged(this);
  }
}

// Looks for an item by whole text or by prefix and makes it current. On a prefix match AText gets
// the matched part in the item's own spelling and ATail the rest: "Ap" against "Apple" leaves "Ap"
// and "ple". AExactMatch compares whole texts only if the properties ask for exact lookup;
// otherwise it influences just what a failed search clears.
bool TcxCustomTextEditLookupData::LocateText(String& AText, String& ATail, bool AExactMatch, bool AFromCurrent) {
  const Integer count = LookupItemCount();
  auto notFound = [&] {
    const TcxTextEntryMode mode = Edit()->ActiveProperties()->TextEntryMode();
    // A failed search drops the current item where the text may stand without one. In temListText
    // that takes an exact or an empty search and in temListOnly an exact one, so a mistyped
    // character leaves the selected item in place.
    const bool clear = mode == temFreeText || mode == temNoTyping || (mode == temListText && (AExactMatch || AText.empty())) ||
                       (mode == temListOnly && AExactMatch);
    if (clear) SetCurrentKeyIndex(-1);
    return false;
  };
  if (count == 0) return notFound();
  if (AExactMatch && Edit()->ActiveProperties()->ExactMatchLookup()) {
    const Integer i = FindItemIndex(AText);
    if (i == -1) {
      SetCurrentKeyIndex(-1);
      return false;
    }
    ATail.clear();
    SetCurrentKeyIndex(i);
    return true;
  }
  // Continuing from the current row looks only at the rows below it; the search does not wrap
  // around to the top.
  const Integer start = AFromCurrent ? FListIndex : -1;
  const Integer length = CodePointCount(AText);
  if (length > 0)
    for (Integer i = start + 1; i < count; ++i) {
      const String item = LookupItemText(i);
      // The prefix is cut by characters and not by the byte length of AText, since two spellings
      // of the same letter may differ in their number of bytes.
      const size_t bytes = static_cast<size_t>(BytesOfCodePoints(item, length));
      const String prefix = item.substr(0, bytes);
      if (StringsMatch(prefix, AText, false)) {
        AText = prefix;
        ATail = item.substr(bytes);
        SetCurrentKeyIndex(i);
        return true;
      }
    }
  return notFound();
}

// Moves by one item, a page or to an end. The start is the highlighted row, or the current key if
// none is highlighted; it may be -1, from which ldNext goes to item 0 and ldPrevious stays at -1
// unless ACycle is set.
void TcxCustomTextEditLookupData::Navigate(TcxLookupDirection ADirection, bool ACycle) {
  const Integer N = LookupItemCount();
  if (N == 0) return;
  Integer I = FListIndex == -1 ? FCurrentKey : FListIndex;
  const Integer P = Edit()->ActiveProperties()->NavigationPageSize();
  Integer target = I;
  switch (ADirection) {
    case ldFirst: target = 0; break;
    case ldLast: target = N - 1; break;
    case ldNext: target = I == N - 1 ? (ACycle ? 0 : I) : I + 1; break;
    case ldPrevious: target = I - 1 < 0 ? (ACycle ? N - 1 : I) : I - 1; break;
    case ldPageUp:
      if (I == -1)
        target = ACycle ? N - 1 : -1;
      else {
        // A page moves by P - 1 rows, so that one row stays in view. With P = 8, row 10 goes to 3
        // going up and to 17 going down; a target past an end stops there. Cycling to the other
        // end happens only from the end row itself.
        target = I - P + 1;
        if (target < 0) target = (ACycle && I == 0) ? N - 1 : 0;
      }
      break;
    case ldPageDown:
      target = I == -1 ? P - 1 : I + P - 1;
      if (target >= N) target = (ACycle && I == N - 1) ? 0 : N - 1;
      break;
  }
  TcxCustomTextEdit* edit = Edit();
  const bool shown = FList && FList->HandleAllocated() && IsWindowVisible(FList->Handle());
  // While the list is on the screen only the highlight moves, and the value waits for the choice.
  // It follows at once only if the properties ask for immediate updates and editing may start.
  if (shown) {
    if (!edit->ActiveProperties()->ImmediateUpdateText() || !edit->StartEditing()) {
      SelectListIndex(target);
      return;
    }
  } else if (target != FCurrentKey && !edit->StartEditing()) {
    // The value follows the key only when editing may start: a key moved without it would leave
    // the item apart from the shown text.
    return;
  }
  WriteCurrentKey(Variant(target));
}

// Finds the item that belongs to the editor's text. It stops early if the highlighted row already
// shows that text; an empty text with nothing highlighted matches too, because the key -1 reads as
// empty. A text without an item clears or keeps the key by the rules in LocateText.
void TcxCustomTextEditLookupData::SyncWithEditText() {
  if (Edit()->IsSwitchingEditMode()) return;
  const String text = Edit()->Text();
  if (FListIndex < LookupItemCount() && StringsMatch(DisplayTextOfKey(Variant(FListIndex)), text, false)) return;
  // LocateText rewrites its arguments; the copies keep the editor's text out of it.
  String copy = text, tail;
  LocateText(copy, tail, true, false);
}

// Takes back a highlight that was moved but not chosen.
void TcxCustomTextEditLookupData::RestoreListSelection() {
  if (!Edit()->IsSwitchingEditMode()) SelectListIndex(FCurrentKey);
}

TWinControl* TcxCustomTextEditLookupData::ListControl() { return FList; }

// Carries the list's own selection over to FListIndex. The current key stays untouched until
// CommitListSelection.
void TcxCustomTextEditLookupData::ListSelectionChanged(TObject*) {
  if (FList) FListIndex = FList->ItemIndex();
}

void TcxCustomTextEditLookupData::SyncListItemCount() {
  if (FList) FList->SetItemCount(LookupItemCount());
}

TcxCustomEditListBox* TcxCustomTextEditLookupData::CreateList(TComponent* AOwner) {
  return ListClass() ? new TcxCustomEditListBox(AOwner) : nullptr;
}

// Makes the list once and on later calls just dresses it again, so a changed style or editor is
// picked up each time the popup opens. If the kind has no list class, nothing is set up and the
// callers go on without a list.
void TcxCustomTextEditLookupData::PrepareList(TWinControl* AParent) {
  if (!FList) {
    FList = CreateList(AParent);
    if (!FList) return;
    FList->AfterConstruction();
    FListWatch->WatchComponent(FList);
  }
  TcxCustomTextEdit* edit = Edit();
  FList->SetPopupOwnerEdit(edit);
  TcxCustomEditStyle* style = edit->CurrentEditStyle() ? edit->CurrentEditStyle() : edit->Style();
  FList->SetColor(style->Color());
  // The list's own font and the canvas font are both set, because the drawing and the measuring
  // read from either one.
  FList->Font()->Assign(style->ActualFont());
  FList->Canvas()->Font()->Assign(style->ActualFont());
  FList->SetParent(AParent);
  FList->OnSelectionChanged = TNotifyEvent(this, &TcxCustomTextEditLookupData::ListSelectionChanged);
  // The rows must exist before a row can be selected, so the count goes first. SyncWithEditText
  // comes last and moves the selection to the text typed meanwhile.
  FList->SetItemCount(LookupItemCount());
  FList->SetItemIndex(FListIndex);
  FList->ListPrepared();
  SyncWithEditText();
}

void TcxCustomTextEditLookupData::PlaceList(const TRect& R) {
  if (!FList) return;
  FList->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
  if (FList->HandleAllocated()) {
    const Integer width = FList->ScrollWidth();
    // Going through 0 makes the second call a real change, so the horizontal scroll bar is worked
    // out again for the new size.
    FList->SetScrollWidth(0);
    FList->SetScrollWidth(width);
    // Sized now: the highlighted item scrolls into view.
    if (FListIndex >= 0) FList->SetItemIndex(FListIndex);
  }
}

// The point and the list's bounds are compared on the screen.
bool TcxCustomTextEditLookupData::IsPointInList(const TPoint& AScreenPoint) {
  TWinControl* list = ListControl();
  if (!list || !list->HandleAllocated()) return false;
  RECT r;
  GetWindowRect(list->Handle(), &r);
  return AScreenPoint.x >= r.left && AScreenPoint.x < r.right && AScreenPoint.y >= r.top && AScreenPoint.y < r.bottom;
}

// Called when the watched list goes away; from then on the tests of FList skip the list, and
// PrepareList makes a new one.
void TcxCustomTextEditLookupData::Notification(TComponent* AComponent) {
  if (FList == AComponent) FList = nullptr;
}

// ---------------------------------------------------------------------------------------------
// List box of the popups

VC_IMPLEMENT_CLASS(TcxCustomEditListBox) {}

TcxCustomEditListBox::TcxCustomEditListBox(TComponent* AOwner) : TcxCustomInnerListBox(AOwner) {
  SetStyle(lbOwnerDrawFixed);
}

String TcxCustomEditListBox::ItemTextAt(Integer AIndex) { return Items()->Strings(AIndex); }

Integer TcxCustomEditListBox::ItemHeightOf(Integer) { return TextHeightInFont(Font(), "Wg"); }

Integer TcxCustomEditListBox::ItemWidthOf(Integer AIndex) { return TextWidthInFont(Font(), ItemTextAt(AIndex)); }

// Brings the number of rows to N by adding empty strings or deleting from the end. Rows that stay
// keep their place, and the update pair spares a repaint per row.
void TcxCustomEditListBox::SetItemCount(Integer N) {
  if (Items()->Count() == N) return;
  Items()->BeginUpdate();
  Finally([&] {
    while (Items()->Count() < N) Items()->Add(String());
    while (Items()->Count() > N) Items()->Delete(Items()->Count() - 1);
  }, [this] { Items()->EndUpdate(); });
}

bool TcxCustomEditListBox::IsShownOnScreen() { return HandleAllocated() && IsWindowVisible(Handle()); }

// A list window reports a row chosen by the user but not one set by code. Calling SelectionChanged
// here, and in Click for the mouse, lets the lookup data hear of both.
void TcxCustomEditListBox::SetItemIndex(Integer Value) {
  TcxCustomInnerListBox::SetItemIndex(Value);
  SelectionChanged();
}

void TcxCustomEditListBox::SelectionChanged() {
  UpdateScrollBars();
  if (OnSelectionChanged.Assigned()) OnSelectionChanged(this);
}

void TcxCustomEditListBox::Click() {
  TcxCustomInnerListBox::Click();
  SelectionChanged();
}

// These are the modes in which the inner edit does not show the text, so the list carries the
// focus look. Without an editor there is no frame.
bool TcxCustomEditListBox::DrawsFocusRect() {
  if (!FEdit) return false;
  const TcxTextEntryMode mode = FEdit->ActiveProperties()->TextEntryMode();
  return mode == temListOnly || mode == temNoTyping;
}

void TcxCustomEditListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  // A handler that draws the item itself replaces the drawing below.
  if (DrawItemByOwner(Index, Rect, State)) return;
  TCanvas* canvas = Canvas();
  canvas->FillRect(Rect);
  // The background has been filled by now, but an index outside the list has no text to draw; an
  // empty list asks for such an item.
  if (Index >= 0 && Index < Items()->Count()) {
    const String text = ItemTextAt(Index);
    TRect r = Rect;
    if (UseRightToLeftAlignment())
      r.right -= 2;
    else
      r.left += 2;
    // DT_NOPREFIX keeps an ampersand in an item visible instead of turning it into an underline.
    const UINT flags = static_cast<UINT>(DrawTextBiDiModeFlags(DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX));
    SetBkMode(canvas->Handle(), TRANSPARENT);
    DrawText(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &r, flags);
  }
  // The focus frame is the list's item drawing's: a second one here would undo it.
}

void TcxCustomEditListBox::MeasureItem(Integer, Integer& Height) { Height = ItemHeightOf(-1); }

void TcxCustomEditListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomInnerListBox::MouseMove(Shift, X, Y);
  // While the list holds the mouse capture a press is in progress, and the list's own tracking
  // selects the rows.
  if (!HotTrack || (HandleAllocated() && GetCapture() == Handle())) return;
  const Integer index = ItemAtPos(TPoint{X, Y}, true);
  // Selecting just on a change of row avoids a selection notice for each mouse move inside one
  // row.
  if (index != -1 && index != ItemIndex()) SelectItem(index);
}

bool TcxCustomEditListBox::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (TcxCustomInnerListBox::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Stays at 3 if the system setting cannot be read.
  UINT lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // WM_VSCROLL answers 0 when it has been handled. Starting at 1 makes the method report the wheel
  // as unused if no line was scrolled.
  LRESULT result = 1;
  for (UINT i = 0; i < lines; ++i)
    result = SendMessage(Handle(), WM_VSCROLL, WheelDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
  return result == 0;
}

void TcxCustomEditListBox::Dispatch(TMessage& Message) {
  TcxCustomInnerListBox::Dispatch(Message);
  // Drawn as focused without taking the focus.
  // Its popup is not on the screen yet when the list starts showing: the list's own state counts.
  if (Message.Msg == CM_SHOWINGCHANGED && HandleAllocated() && Showing())
    CallWindowProc(FDefWndProc, Handle(), WM_SETFOCUS, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Inner edit helper

VC_IMPLEMENT_CLASS(TcxCustomInnerTextEditHelper) {}

TcxCustomInnerTextEditHelper::TcxCustomInnerTextEditHelper(TcxCustomInnerTextEdit* AEdit)
    : TcxInterfacedPersistent(nullptr), FEdit(AEdit) {}

TWinControl* TcxCustomInnerTextEditHelper::InnerWinControl() { return FEdit; }
TcxContainer* TcxCustomInnerTextEditHelper::OwningContainer() { return FEdit->OwningContainer(); }

// Answers 0 instead of creating a window merely to receive the message.
LRESULT TcxCustomInnerTextEditHelper::CallDefaultWndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  return FEdit->HandleAllocated() ? FEdit->CallDefault(Msg, WParam, LParam) : 0;
}

Variant TcxCustomInnerTextEditHelper::ReadInnerValue() { return Variant(FEdit->Text()); }
TNotifyEvent TcxCustomInnerTextEditHelper::ReadChangeHandler() { return FEdit->OnChange(); }
bool TcxCustomInnerTextEditHelper::ReadReadOnly() { return FEdit->ReadOnly(); }

// The lock is a counter, so nested locks release only with the outermost one, and a surplus
// release cannot push it below 0. TcxCustomInnerTextEdit::SetBounds reads it.
void TcxCustomInnerTextEditHelper::LockBoundsChanges(bool ALock) {
  if (ALock) ++FEdit->BoundsLockCount;
  else if (FEdit->BoundsLockCount > 0) --FEdit->BoundsLockCount;
}

// An edit with AutoSelect selects its whole text on receiving the focus; switching that off for
// the moment keeps the caret and selection where they are.
void TcxCustomInnerTextEditHelper::FocusKeepingSelection() {
  const bool autoSelect = FEdit->AutoSelect();
  FEdit->SetAutoSelect(false);
  Finally([this] { FEdit->SetFocus(); }, [&] { FEdit->SetAutoSelect(autoSelect); });
}

void TcxCustomInnerTextEditHelper::WriteInnerValue(const Variant& Value) { FEdit->SetText(VarToStr(Value)); }
void TcxCustomInnerTextEditHelper::WriteParent(TWinControl* AParent) { FEdit->SetParent(AParent); }
void TcxCustomInnerTextEditHelper::WriteChangeHandler(const TNotifyEvent& AHandler) { FEdit->SetOnChange(AHandler); }
void TcxCustomInnerTextEditHelper::WriteReadOnly(bool Value) { FEdit->SetReadOnly(Value); }
void TcxCustomInnerTextEditHelper::EraseSelection() { FEdit->ClearSelection(); }
void TcxCustomInnerTextEditHelper::CopySelectedText() { FEdit->CopyToClipboard(); }
TAlignment TcxCustomInnerTextEditHelper::ReadAlignment() { return FEdit->InnerAlignment(); }

void TcxCustomInnerTextEditHelper::WriteAlignment(TAlignment Value) {
  // Setting the alignment makes the window anew, and the focus messages of that come back here
  // through UpdateFocusAlignment. The flag ends the circle.
  if (FAlignmentLock) return;
  FAlignmentLock = true;
  Finally([&] { FEdit->SetInnerAlignment(Value); }, [this] { FAlignmentLock = false; });
}

bool TcxCustomInnerTextEditHelper::ReadAutoSelect() { return FEdit->AutoSelect(); }
void TcxCustomInnerTextEditHelper::WriteAutoSelect(bool Value) { FEdit->SetAutoSelect(Value); }
TEditCharCase TcxCustomInnerTextEditHelper::ReadCharCase() { return FEdit->CharCase(); }
void TcxCustomInnerTextEditHelper::WriteCharCase(TEditCharCase Value) { FEdit->SetCharCase(Value); }
TcxEditEchoMode TcxCustomInnerTextEditHelper::ReadEchoMode() { return FEdit->EchoMode(); }
void TcxCustomInnerTextEditHelper::WriteEchoMode(TcxEditEchoMode Value) { FEdit->SetEchoMode(Value); }
bool TcxCustomInnerTextEditHelper::ReadHideSelection() { return FEdit->HideSelection(); }
void TcxCustomInnerTextEditHelper::WriteHideSelection(bool Value) { FEdit->SetHideSelection(Value); }
// Gives the bytes of a character that is still arriving, without the byte being handled now:
// HandleChar stores a byte only after it has been processed.
String TcxCustomInnerTextEditHelper::ReadPendingImeChar() { return FEdit->PendingCount > 0 ? FEdit->PendingBytes : String(); }
// For the editor that inserts the completed character itself. With the count at 0 HandleChar
// neither waits for more bytes nor puts back the held selection.
void TcxCustomInnerTextEditHelper::DropPendingImeChar() {
  FEdit->PendingBytes.clear();
  FEdit->PendingCount = 0;
}
TImeMode TcxCustomInnerTextEditHelper::ReadImeMode() { return FImeMode; }
void TcxCustomInnerTextEditHelper::WriteImeMode(TImeMode Value) { FImeMode = Value; }
String TcxCustomInnerTextEditHelper::ReadImeName() { return FImeName; }
void TcxCustomInnerTextEditHelper::WriteImeName(const String& Value) { FImeName = Value; }
bool TcxCustomInnerTextEditHelper::ReadKeyConsumed() { return FEdit->KeyConsumed; }
void TcxCustomInnerTextEditHelper::WriteKeyConsumed(bool Value) { FEdit->KeyConsumed = Value; }
Integer TcxCustomInnerTextEditHelper::ReadMaxLength() { return FEdit->MaxLength(); }
void TcxCustomInnerTextEditHelper::WriteMaxLength(Integer Value) { FEdit->SetMaxLength(Value); }
bool TcxCustomInnerTextEditHelper::ReadOEMConvert() { return FOEMConvert; }
void TcxCustomInnerTextEditHelper::WriteOEMConvert(bool Value) { FOEMConvert = Value; }
TNotifyEvent TcxCustomInnerTextEditHelper::ReadSelectionHandler() { return FEdit->OnSelectionChanged; }
void TcxCustomInnerTextEditHelper::WriteSelectionHandler(const TNotifyEvent& Value) { FEdit->OnSelectionChanged = Value; }
char TcxCustomInnerTextEditHelper::ReadPasswordChar() { return FEdit->ConfiguredPasswordChar(); }
void TcxCustomInnerTextEditHelper::WritePasswordChar(char Value) { FEdit->SetConfiguredPasswordChar(Value); }

Integer TcxCustomInnerTextEditHelper::ReadSelLength() {
  // While a character is arriving, the window's caret may already stand behind its first bytes.
  // The selection saved at the first byte is answered instead, so the editor sees positions
  // between whole characters. ReadSelStart does the same.
  return FEdit->PendingCount > 0 ? SavedSelLength : FEdit->SelLength();
}

Integer TcxCustomInnerTextEditHelper::ReadSelStart() {
  return FEdit->PendingCount > 0 ? SavedSelStart : FEdit->SelStart();
}

String TcxCustomInnerTextEditHelper::ReadSelText() { return FEdit->SelText(); }
void TcxCustomInnerTextEditHelper::WriteSelText(const String& Value) { FEdit->SetSelText(Value); }

void TcxCustomInnerTextEditHelper::SelectAllText() {
  if (FEdit->HandleAllocated()) FEdit->SelectAll();
}

void TcxCustomInnerTextEditHelper::WriteSelLength(Integer Value) {
  if (!FEdit->HandleAllocated()) return;
  // During a pending character the new value is only noted; HandleChar passes it to the window
  // after the last byte if a completion is selected.
  if (FEdit->PendingCount > 0) SavedSelLength = Value;
  else FEdit->SetSelLength(Value);
}

void TcxCustomInnerTextEditHelper::WriteSelStart(Integer Value) {
  if (!FEdit->HandleAllocated()) return;
  if (FEdit->PendingCount > 0) SavedSelStart = Value;
  else FEdit->SetSelStart(Value);
}

bool TcxCustomInnerTextEditHelper::UseLeftAlignmentOnEditing() {
  TcxCustomTextEdit* edit = FEdit->OwnerEdit();
  return edit && edit->ActiveProperties()->UseLeftAlignmentOnEditing();
}

// Takes a snapshot to tell later whether a key did anything. It reads the selection through the
// helper, so a selection held during a multi-byte character is compared with the same held one.
void SaveInnerEditState(TcxCustomInnerTextEdit* AEdit, bool ASaveText, TcxCustomInnerTextEditPrevState& AState) {
  AState.HasText = ASaveText;
  if (ASaveText) AState.Text = AEdit->Text();
  AState.SelStart = AEdit->Helper()->ReadSelStart();
  AState.SelLength = AEdit->Helper()->ReadSelLength();
}

bool InnerEditStateChanged(TcxCustomInnerTextEdit* AEdit, const TcxCustomInnerTextEditPrevState& AState) {
  // Without a window the states cannot be compared, and the key counts as having had an effect.
  if (!AEdit->HandleAllocated()) return true;
  if (AEdit->Helper()->ReadSelStart() != AState.SelStart || AEdit->Helper()->ReadSelLength() != AState.SelLength)
    return true;
  return AState.HasText && !StringsMatch(AEdit->Text(), AState.Text, false);
}

// ---------------------------------------------------------------------------------------------
// Inner edit

VC_IMPLEMENT_CLASS(TcxCustomInnerTextEdit) {}

// FCreating stays set until the last line, so bounds set while the base class and this constructor
// run are ignored by SetBounds; the editor places the window later.
TcxCustomInnerTextEdit::TcxCustomInnerTextEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  FDblClickTimer = std::make_unique<TcxTimer>(nullptr);
  FDblClickTimer->SetEnabled(false);
  // The timer covers the time in which a second click counts as a double click. It is needed
  // because a click that changes the alignment makes the window anew, after which the system no
  // longer pairs the two clicks.
  FDblClickTimer->SetInterval(GetDoubleClickTime());
  FDblClickTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomInnerTextEdit::StopTimer));
  FControlStyle.Include(csDoubleClicks);
  SetBorderStyle(bsNone);
  SetParentColor(true);
  SetParentFont(false);
  ApplyEffectivePasswordChar();
  FCreating = false;
}

TcxCustomInnerTextEdit::~TcxCustomInnerTextEdit() {
  // The helper goes first, while the edit it points to is still whole.
  FHelper.reset();
  FDblClickTimer.reset();
}

// Made on first use: a descendant's own helper kind takes part.
TcxCustomInnerTextEditHelper* TcxCustomInnerTextEdit::Helper() {
  if (!FHelper) FHelper.reset(CreateHelper());
  return FHelper.get();
}

TcxContainer* TcxCustomInnerTextEdit::OwningContainer() { return dynamic_cast<TcxContainer*>(Owner()); }
TcxCustomTextEdit* TcxCustomInnerTextEdit::OwnerEdit() const { return dynamic_cast<TcxCustomTextEdit*>(Owner()); }

// The focused text part is offered actions first; those aimed at the editor's data are its editor's.
bool TcxCustomInnerTextEdit::ExecuteAction(TBasicAction* Action) {
  if (TCustomEdit::ExecuteAction(Action)) return true;
  TcxCustomTextEdit* edit = OwnerEdit();
  return edit && edit->DataBinding() && edit->DataBinding()->ExecutesAction(Action);
}

bool TcxCustomInnerTextEdit::UpdateAction(TBasicAction* Action) {
  if (TCustomEdit::UpdateAction(Action)) return true;
  TcxCustomTextEdit* edit = OwnerEdit();
  return edit && edit->DataBinding() && edit->DataBinding()->UpdatesAction(Action);
}

void TcxCustomInnerTextEdit::StopTimer(TObject*) { FDblClickTimer->SetEnabled(false); }
bool TcxCustomInnerTextEdit::DblClickTimerRunning() const { return FDblClickTimer->Enabled(); }

void TcxCustomInnerTextEdit::SetInnerAlignment(TAlignment Value) {
  // The test for equality saves more than a repaint here, since a new alignment costs a new
  // window.
  if (FAlignment == Value) return;
  FAlignment = Value;
  SetAlignment(Value);  // the platform edit re-creates its window
}

void TcxCustomInnerTextEdit::SetEchoMode(TcxEditEchoMode Value) {
  if (FEchoMode == Value) return;
  FEchoMode = Value;
  ApplyEffectivePasswordChar();
}

void TcxCustomInnerTextEdit::SetConfiguredPasswordChar(char Value) {
  if (FConfiguredPasswordChar == Value) return;
  FConfiguredPasswordChar = Value;
  // In the other echo modes the new character is only remembered; SetEchoMode applies it when the
  // mode changes.
  if (FEchoMode == eemPassword) ApplyEffectivePasswordChar();
}

void TcxCustomInnerTextEdit::ApplyEffectivePasswordChar() {
  // A 0 gives the platform edit plain text, which only eemNormal may do. The other modes take the
  // configured character, or '*' if none is set.
  SetPasswordChar(FEchoMode == eemNormal ? 0 : FConfiguredPasswordChar ? FConfiguredPasswordChar : '*');
}

void TcxCustomInnerTextEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // The platform's alignment bits are removed first, since they would otherwise be combined with
  // the ones chosen here from FAlignment. The frame styles go as well: the editor around this
  // window paints the frame.
  Params.Style &= ~static_cast<DWORD>(ES_RIGHT | ES_CENTER);
  Params.Style |= ES_AUTOHSCROLL | (FAlignment == taRightJustify ? ES_RIGHT : FAlignment == taCenter ? ES_CENTER : ES_LEFT);
  Params.Style &= ~static_cast<DWORD>(WS_BORDER | WS_DLGFRAME | WS_THICKFRAME);
  Params.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
}

void TcxCustomInnerTextEdit::CreateWindowHandle(const TCreateParams& Params) {
  TCreateParams params = Params;
  // Read before the window exists, when the control still holds the text itself. The window is
  // then made with an empty caption and gets the text in a separate step, where the change notice
  // can be suppressed.
  const String text = Text();
  params.Caption = String();
  TCustomEdit::CreateWindowHandle(params);
  if (!HandleAllocated() || text.empty()) return;
  // The text goes straight to the window and the window's change notice is ignored: a window made
  // (or made again) for the same text is no edit of it.
  const bool wasCreating = FControlState.Contains(csCreating);
  FControlState.Include(csCreating);
  Finally([&] { CallDefault(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())); },
          [&] {
            if (!wasCreating) FControlState.Exclude(csCreating);
          });
}

void TcxCustomInnerTextEdit::CreateHandle() {
  if (TcxContainer* owner = OwningContainer()) owner->ResetInnerControlBounds();
  TCustomEdit::CreateHandle();
}

void TcxCustomInnerTextEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  ApplyMargins();
}

// The editor's content offsets keep the text off its frame: no left margin, one pixel on the right.
void TcxCustomInnerTextEdit::ApplyMargins() {
  if (HandleAllocated()) SendMessage(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(0, 1));
}

void TcxCustomInnerTextEdit::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Placement is refused during construction and while the editor holds the bounds lock, as it
  // does when it gives the edit a new font that would make the edit resize itself.
  if (FCreating || BoundsLockCount > 0) return;
  TCustomEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
}

bool TcxCustomInnerTextEdit::CanFocus() {
  TcxCustomTextEdit* edit = OwnerEdit();
  // The editor decides for its inner edit; only an edit without an owning editor uses the
  // platform's own rule.
  return edit ? edit->CanFocusNow() : TCustomEdit::CanFocus();
}

// True if the text is aligned to the left just while it is being edited. A text that is
// left-aligned anyway needs no switch and no new window.
bool TcxCustomInnerTextEdit::SwitchesAlignmentOnFocus() {
  TcxCustomTextEdit* edit = OwnerEdit();
  return edit && Helper()->UseLeftAlignmentOnEditing() &&
         edit->ActiveProperties()->Alignment()->Horz() != taLeftJustify;
}

// Called on both focus changes: left alignment while this window has the focus, the configured one
// otherwise. The owner is redrawn in either case, also if no switch is needed. During destruction
// nothing is done, since the switch would make a new window.
void TcxCustomInnerTextEdit::UpdateFocusAlignment() {
  TcxCustomTextEdit* edit = OwnerEdit();
  if (!edit || ComponentState().Contains(csDestroying)) return;
  if (SwitchesAlignmentOnFocus())
    Helper()->WriteAlignment(HandleAllocated() && GetFocus() == Handle()
                                ? taLeftJustify
                                : edit->ActiveProperties()->Alignment()->Horz());
  edit->RefreshAtCursor(false);
}

// Finds out whether a key had an effect by comparing text and selection before and after. A key
// that was not consumed and changed nothing is reported to the editor, which can then pass it on,
// for example an arrow key at the end of the text.
void TcxCustomInnerTextEdit::HandleKeyDownMessage(TMessage& Message) {
  TcxCustomInnerTextEditPrevState state;
  SaveInnerEditState(this, true, state);
  KeyConsumed = false;
  TCustomEdit::WndProc(Message);
  Word key = static_cast<Word>(Message.WParam);
  if (key != 0 && !KeyConsumed && NotifiesUnchangedKey(key) && !InnerEditStateChanged(this, state))
    if (TcxCustomTextEdit* edit = OwnerEdit()) edit->NotifyKeyHandled(key, KeyDataToShiftState(Message.LParam));
}

// Handles one byte of typed text. A two-byte letter arrives as 0xC3 and 0xA9: the first sets
// PendingCount to 2 - 1 = 1 and saves the selection, the second brings the count to 0 and ends the
// pending state. Between the two the helper answers the saved selection.
void TcxCustomInnerTextEdit::HandleChar(TMessage& Message) {
  const auto byte = static_cast<unsigned char>(Message.WParam);
  // Any byte but the next one of a pending character ends that character unfinished: the
  // selection is the window's again.
  if (PendingCount > 0 && !IsContinuationByte(byte)) {
    PendingBytes.clear();
    PendingCount = 0;
  }
  TcxCustomInnerTextEditPrevState state;
  // Taken after an unfinished character has been dropped and before the byte is processed, so that
  // the comparison at the end measures this byte alone.
  SaveInnerEditState(this, true, state);
  KeyConsumed = false;
  // A character of several UTF-8 bytes arrives one WM_CHAR per byte: the selection is held
  // until its last byte.
  const bool lead = IsLeadByte(byte);
  if (lead) {
    Helper()->SavedSelStart = SelStart();
    Helper()->SavedSelLength = SelLength();
  }
  TCustomEdit::WndProc(Message);
  if (lead) {
    // Stored only after WndProc has run. The key handler called from there must find the earlier
    // bytes alone, as it adds the current one itself.
    PendingBytes = String(1, static_cast<char>(byte));
    PendingCount = SequenceLength(byte) - 1;
  } else if (PendingCount > 0 && IsContinuationByte(byte)) {
    PendingBytes.push_back(static_cast<char>(byte));
    if (--PendingCount == 0) {
      PendingBytes.clear();
      TcxCustomTextEdit* edit = OwnerEdit();
      // If the character led to a completed item, the selection set by the search was held back in
      // the helper; now that the character is whole it goes to the window.
      if (edit && edit->AutoCompleteSelected()) {
        SetSelStart(Helper()->SavedSelStart);
        SetSelLength(Helper()->SavedSelLength);
      }
    }
  }
  TcxCustomTextEdit* edit = OwnerEdit();
  if (!edit) return;
  // Releases the lookup lock that the editor's key handler takes for its search; the text has
  // settled by now.
  edit->UnlockItemLookupSync();
  // The window changed the text or the selection by itself, so the selected tail is no longer the
  // result of a search.
  if (!KeyConsumed && InnerEditStateChanged(this, state)) edit->SetAutoCompleteSelected(false);
}

void TcxCustomInnerTextEdit::WndProc(TMessage& Message) {
  TcxCustomTextEdit* edit = OwnerEdit();
  // The editor sees each message first and may take it over completely.
  if (edit && edit->InnerControlKeyMessage(Message)) return;
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
      // The focus switches the alignment and makes the window anew. It is therefore set before the
      // click is processed, so that the click lands in the new window with the text at its new
      // place. The timer starts to catch the second click of a double click.
      if (SwitchesAlignmentOnFocus() && FAlignment != taLeftJustify) {
        SetFocus();
        TCustomEdit::WndProc(Message);
        FDblClickTimer->SetEnabled(false);
        FDblClickTimer->SetEnabled(true);
        FFocusClick = true;
        return;
      }
      if (edit && edit->DragMode() == dmAutomatic && !edit->ComponentState().Contains(csDesigning)) {
        edit->BeginAutoDrag();
        return;
      }
      // A click while the timer runs is the second of a pair the system could not recognise, so it
      // continues as a double click. Restarting the timer opens a new span for the clicks after
      // it.
      if (FDblClickTimer->Enabled()) {
        Message.Msg = WM_LBUTTONDBLCLK;
        FDblClickTimer->SetEnabled(false);
        FDblClickTimer->SetEnabled(true);
      }
      FFocusClick = false;
      break;
    case WM_LBUTTONDBLCLK:
      if (edit && edit->DragMode() == dmAutomatic && !edit->ComponentState().Contains(csDesigning)) {
        edit->BeginAutoDrag();
        return;
      }
      // Within the span of the timer the pairing is done above, so a double click from the system
      // itself is not processed a second time.
      if (FDblClickTimer->Enabled()) return;
      break;
    case WM_KEYDOWN:
      // With the popup open, the navigation keys go to the list's window and not to the edit. The
      // key is used up even if there is no list window.
      if (edit && edit->IsPopupOpen() && edit->ActiveProperties()->IsListNavigationKey(
                                             static_cast<Word>(Message.WParam), KeyDataToShiftState(Message.LParam))) {
        if (TWinControl* list = edit->ItemLookup() ? edit->ItemLookup()->ListControl() : nullptr)
          if (list->HandleAllocated()) SendMessage(list->Handle(), WM_KEYDOWN, Message.WParam, Message.LParam);
        return;
      }
      return HandleKeyDownMessage(Message);
    case WM_CHAR:
      return HandleChar(Message);
    case WM_GETDLGCODE:
      TCustomEdit::WndProc(Message);
      Message.Result |= DLGC_WANTCHARS;
      // Tab is claimed only without Ctrl, as GetKeyState is negative for a pressed key; Ctrl+Tab
      // stays free for moving on.
      if (edit && edit->WantsTabKey() && GetKeyState(VK_CONTROL) >= 0)
        Message.Result |= DLGC_WANTTAB;
      // In place or with an open popup, Enter and Escape have to arrive here as well instead of
      // going to the dialog's buttons.
      if (edit && (edit->IsInplaceEditor() || edit->IsPopupOpen())) Message.Result |= DLGC_WANTALLKEYS;
      return;
    case WM_SETFOCUS:
      // The alignment is switched before the base class handles the focus, so caret and selection
      // are set up on the final layout.
      if (!ComponentState().Contains(csDestroying)) UpdateFocusAlignment();
      TCustomEdit::WndProc(Message);
      // WParam is the window that lost the focus. If it is the editor itself, the focus has merely
      // been handed on inside the editor, and no change is reported.
      if (edit && reinterpret_cast<HWND>(Message.WParam) != (edit->HandleAllocated() ? edit->Handle() : nullptr))
        edit->InnerFocusChanged();
      return;
    case WM_KILLFOCUS:
      // The reverse order of gaining the focus: the platform finishes first, and then the
      // alignment goes back and the editor hears of it.
      TCustomEdit::WndProc(Message);
      if (!ComponentState().Contains(csDestroying)) {
        FDblClickTimer->SetEnabled(false);
        UpdateFocusAlignment();
        if (edit) edit->InnerFocusChanged();
      }
      return;
    case WM_SIZE:
      TCustomEdit::WndProc(Message);
      // Sizing can put the window's own margins back, so they are set again each time.
      ApplyMargins();
      return;
    default:
      break;
  }
  TCustomEdit::WndProc(Message);
}

void TcxCustomInnerTextEdit::Dispatch(TMessage& Message) {
  TcxCustomTextEdit* edit = OwnerEdit();
  switch (Message.Msg) {
    // The clipboard messages go to the editor, which asks its properties before it changes the
    // text. The keyboard flag marks the change as the user's, which brings in the length limit,
    // the mode checks and the start of editing.
    case WM_CUT:
      if (!edit) break;
      edit->SetKeyboardAction(true);
      Finally([&] {
        // Cutting from a read-only edit still copies.
        if (ReadOnly()) edit->CopyToClipboard();
        else edit->CutToClipboard();
      }, [edit] { edit->SetKeyboardAction(false); });
      return;
    case WM_PASTE:
      // Swallowed without an owner too: the platform's own paste would get round the checks.
      if (!edit || ReadOnly()) return;
      edit->SetKeyboardAction(true);
      Finally([&] { edit->PasteFromClipboard(); }, [edit] { edit->SetKeyboardAction(false); });
      return;
    case WM_CLEAR:
      if (!edit || ReadOnly()) return;
      edit->SetKeyboardAction(true);
      Finally([&] { edit->ClearSelection(); }, [edit] { edit->SetKeyboardAction(false); });
      return;
    case WM_UNDO:
      TCustomEdit::Dispatch(Message);
      // Undo restores the text inside the window, behind the editor's back, so the formatting is
      // brought up to date afterwards.
      if (edit) edit->RefreshTextFormatting();
      return;
    case WM_ERASEBKGND:
      // Reports the erasing as done. The edit paints its background along with its text, and a
      // separate erase would flicker.
      Message.Result = 1;
      return;
    case WM_NCPAINT:
      Message.Result = 0;
      return;
    case EM_SETSEL:
      TCustomEdit::Dispatch(Message);
      // Covers selections set by message; the handler runs after the window has taken the new
      // selection.
      if (OnSelectionChanged.Assigned()) OnSelectionChanged(this);
      return;
    case CM_MOUSELEAVE:
      TCustomEdit::Dispatch(Message);
      if (edit) edit->RefreshAtCursor(true);
      return;
    case CM_FONTCHANGED:
      // The platform puts the font's own margins back; the text keeps its place.
      TCustomEdit::Dispatch(Message);
      ApplyMargins();
      return;
    default:
      break;
  }
  TCustomEdit::Dispatch(Message);
}

void TcxCustomInnerTextEdit::DefaultHandler(TMessage& Message) {
  TcxCustomTextEdit* edit = OwnerEdit();
  // The editor has a second chance here, for messages that no handler took before they reach the
  // window procedure of the platform.
  if (edit && edit->InnerControlDefaultMessage(Message)) return;
  TCustomEdit::DefaultHandler(Message);
}

void TcxCustomInnerTextEdit::KeyDown(Word& Key, TShiftState Shift) {
  // A key between two clicks means they are no double click.
  FDblClickTimer->SetEnabled(false);
  KeyConsumed = false;
  if (TcxCustomTextEdit* edit = OwnerEdit()) {
    edit->InnerKeyDown(Key, Shift);
    // The editor sets the key to 0 when it has used it. HandleKeyDownMessage then does not report
    // it as a key without effect.
    if (Key == 0) KeyConsumed = true;
  }
  if (Key != 0) TCustomEdit::KeyDown(Key, Shift);
}

void TcxCustomInnerTextEdit::KeyPress(char& Key) {
  KeyConsumed = false;
  // A Tab never reaches the platform edit, but the owner still hears of the key.
  if (Key == '\t') Key = 0;
  TcxCustomTextEdit* edit = OwnerEdit();
  if (edit) {
    edit->InnerKeyPress(Key);
    // A single-line platform edit beeps on Enter and Escape. They are dropped after the editor has
    // seen them: in place, after a popup that was closed by the key, and for Enter if beeping is
    // switched off.
    if (Key == '\r' || Key == 27) {
      const bool drop = edit->IsInplaceEditor() || edit->SwallowNextEnterOrEscape || (Key == '\r' && !edit->BeepOnEnter());
      if (drop) {
        // The request holds for one key, so the next Enter or Escape is treated normally again.
        edit->SwallowNextEnterOrEscape = false;
        Key = 0;
      }
    }
  }
  if (Key == 0) {
    KeyConsumed = true;
    return;
  }
  TCustomEdit::KeyPress(Key);
}

void TcxCustomInnerTextEdit::KeyUp(Word& Key, TShiftState Shift) {
  KeyConsumed = false;
  if (Key == VK_TAB) Key = 0;
  if (TcxCustomTextEdit* edit = OwnerEdit()) edit->InnerKeyUp(Key, Shift);
  if (Key == 0) {
    KeyConsumed = true;
    return;
  }
  TCustomEdit::KeyUp(Key, Shift);
}

void TcxCustomInnerTextEdit::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  // The editor appears as the drop target. The point is moved from this window into the editor:
  // with the edit at (3, 2), the point (10, 5) becomes (13, 7). The mouse methods below shift
  // their points in the same way.
  if (TcxCustomTextEdit* edit = OwnerEdit())
    static_cast<TControl*>(edit)->DragOver(Source, X + Left(), Y + Top(), State, Accept);
  else
    TCustomEdit::DragOver(Source, X, Y, State, Accept);
}

void TcxCustomInnerTextEdit::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (TcxCustomTextEdit* edit = OwnerEdit())
    static_cast<TControl*>(edit)->DragDrop(Source, X + Left(), Y + Top());
  else
    TCustomEdit::DragDrop(Source, X, Y);
}

void TcxCustomInnerTextEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomEdit::MouseDown(Button, Shift, X, Y);
  if (TcxCustomTextEdit* edit = OwnerEdit()) {
    // The flag is up only while the editor handles the press, so that it can tell a press on its
    // inner edit from one on itself.
    edit->SetInnerMouseDown(true);
    Finally([&] { edit->InnerMouseDown(Button, Shift, X + Left(), Y + Top()); },
            [edit] { edit->SetInnerMouseDown(false); });
  }
}

void TcxCustomInnerTextEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomEdit::MouseMove(Shift, X, Y);
  if (TcxCustomTextEdit* edit = OwnerEdit()) edit->InnerMouseMove(Shift, X + Left(), Y + Top());
}

void TcxCustomInnerTextEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomEdit::MouseUp(Button, Shift, X, Y);
  if (TcxCustomTextEdit* edit = OwnerEdit()) edit->InnerMouseUp(Button, Shift, X + Left(), Y + Top());
}

void TcxCustomInnerTextEdit::Click() {
  TCustomEdit::Click();
  if (TcxCustomTextEdit* edit = OwnerEdit()) edit->InnerClick();
}

void TcxCustomInnerTextEdit::DblClick() {
  TCustomEdit::DblClick();
  if (TcxCustomTextEdit* edit = OwnerEdit()) edit->InnerDblClick();
}

// ---------------------------------------------------------------------------------------------
// Text editor

VC_IMPLEMENT_CLASS(TcxCustomTextEdit) {
  using T = TcxCustomTextEdit;
  c.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  c.Property("ImeName", &T::ImeName, &T::SetImeName);
  // A new editor keeps its own colour: only a parent's colour is stored (TabStop's default is the
  // container's).
  c.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false);
}

TcxCustomTextEdit::TcxCustomTextEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomEdit(AOwner, AIsInplace) {}

TcxCustomTextEdit::~TcxCustomTextEdit() {
  // Read while the inner edit can still answer. Once FDestroying is set, Dispatch serves text
  // requests from this copy.
  FTextAtDestruction = GetText();
  FDestroying = true;
  // The window outlives this part of the editor: once the base classes alone handle its
  // messages, its own text answers what the editor showed.
  if (HandleAllocated())
    DefWindowProc(Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(FTextAtDestruction.c_str()));
  // An editor that never got as far as InitializeTextEdit is not registered and must not be
  // removed.
  if (FListenerRegistered)
    if (TcxFormatController* controller = SharedFormatController()) controller->RemoveListener(this);
  FItemLookup.reset();
}

void TcxCustomTextEdit::AfterConstruction() {
  TcxCustomEdit::AfterConstruction();
  InitializeTextEdit();
}

// Completes the editor once: it wires the inner edit, makes the lookup data, joins the format
// controller and finally runs PropertiesChanged, which needs all three. The flag is set at the
// start because PropertiesChanged passes over its text part as long as it is down.
void TcxCustomTextEdit::InitializeTextEdit() {
  if (FTextInitialized) return;
  FTextInitialized = true;
  FAutoCompleteSelected = false;
  if (IcxInnerTextEdit* inner = InnerTextEdit()) {
    inner->InnerWinControl()->SetColor(clWindow);
    inner->WriteSelectionHandler(TNotifyEvent(this, &TcxCustomTextEdit::InnerEditSelectionChanged));
  }
  SetBounds(Left(), Top(), 121, 21);
  // A kind without a lookup class has no lookup data. FItemLookup is then null, which is why the
  // methods below test it.
  if (ActiveProperties()->LookupDataClass()) {
    FItemLookup.reset(CreateLookupData());
    FItemLookup->WriteKeyChangedHandler(TNotifyEvent(this, &TcxCustomTextEdit::LookupCurrentKeyChanged));
  }
  if (TcxFormatController* controller = SharedFormatController()) {
    controller->AddListener(this);
    FListenerRegistered = true;
  }
  PropertiesChanged(ActiveProperties());
}

void TcxCustomTextEdit::Loaded() {
  TcxCustomEdit::Loaded();
  RefreshAtCursor(false);
}

IcxCustomInnerEdit* TcxCustomTextEdit::CreateInnerEdit() {
  TcxCustomInnerTextEdit* edit = CreateInnerTextEdit();
  // The rest of the editor works with the helper's interface; the edit itself owns the helper and
  // frees it.
  return edit->Helper();
}

String TcxCustomTextEdit::GetText() const {
  IcxCustomInnerEdit* inner = InnerEdit();
  return inner ? VarToStr(inner->ReadInnerValue()) : String();
}

void TcxCustomTextEdit::SetTextInternal(const String& Value) {
  // SetTextFromMessage can lead to WM_SETTEXT, which would arrive here again. The flag is shared
  // with that message in Dispatch.
  if (FSettingTextByMessage) return;
  FSettingTextByMessage = true;
  Finally([&] { SetTextFromMessage(Value); }, [this] { FSettingTextByMessage = false; });
}

String TcxCustomTextEdit::GetDisplayText() { return GetText(); }

// ---- selection ----

Integer TcxCustomTextEdit::SelStart() {
  const TcxTextEntryMode mode = ActiveProperties()->TextEntryMode();
  IcxInnerTextEdit* inner = InnerTextEdit();
  // The inner edit's selection means something only where the user sees it. In temListOnly that is
  // the case just while a found item is marked; otherwise the position is 0. SelLength follows the
  // same rule.
  if (!inner || mode == temNoTyping || (mode == temListOnly && !FAutoCompleteSelected)) return 0;
  return inner->ReadSelStart();
}

void TcxCustomTextEdit::SetSelStart(Integer Value) {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (inner && ActiveProperties()->TextEntryMode() != temNoTyping) inner->WriteSelStart(Value);
}

Integer TcxCustomTextEdit::SelLength() {
  const TcxTextEntryMode mode = ActiveProperties()->TextEntryMode();
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner || mode == temNoTyping || (mode == temListOnly && !FAutoCompleteSelected)) return 0;
  return inner->ReadSelLength();
}

void TcxCustomTextEdit::SetSelLength(Integer Value) {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (inner && ActiveProperties()->TextEntryMode() != temNoTyping) inner->WriteSelLength(Value);
}

String TcxCustomTextEdit::SelText() {
  IcxInnerTextEdit* inner = InnerTextEdit();
  return inner ? inner->ReadSelText() : String();
}

void TcxCustomTextEdit::SetSelText(const String& Value) { ReplaceSelection(Value); }

void TcxCustomTextEdit::SelectRange(Integer ASelStart, Integer ASelLength) {
  // The start goes first, since setting it collapses the selection and would undo a length set
  // before.
  SetSelStart(ASelStart);
  SetSelLength(ASelLength);
}

// Finds the character at the caret by halving the range between the first and last character and
// comparing their x positions with the caret's. Works only with a window, and gives 0 without one
// or for an empty text.
Integer TcxCustomTextEdit::CaretCharIndex() {
  auto* inner = dynamic_cast<TcxCustomInnerTextEdit*>(InnerControl());
  if (!inner || !inner->HandleAllocated()) return 0;
  POINT caret{};
  GetCaretPos(&caret);
  auto xOf = [&](Integer I) {
    // The position is a signed 16-bit value: characters scrolled out on the left have a negative
    // x, which would look like a large positive one without the cast.
    return static_cast<Integer>(static_cast<int16_t>(LOWORD(SendMessage(inner->Handle(), EM_POSFROMCHAR, I, 0))));
  };
  Integer L = 0, H = static_cast<Integer>(inner->Text().size()) - 1;
  if (H < 0) return 0;
  // The loop stops when L and H are neighbours or equal. Both are then compared exactly; if
  // neither matches, the caret stands behind H, as it does after the last character.
  do {
    const Integer M = (L + H) / 2;
    if (xOf(M) < caret.x) L = M;
    else H = M;
  } while (H - L >= 2);
  if (xOf(L) == caret.x) return L;
  if (xOf(H) == caret.x) return H;
  return H + 1;
}

void TcxCustomTextEdit::SetAutoCompleteSelected(bool Value) {
  // Marks whether the selected part of the text comes from a lookup search. Without a window the
  // request is dropped, and an unchanged flag causes no repaint.
  if (!HandleAllocated() || FAutoCompleteSelected == Value) return;
  FAutoCompleteSelected = Value;
  CalculateViewInfoAtCursor();
  RefreshDisplayedText();
}

void TcxCustomTextEdit::SelectAllContent() {
  if (IcxInnerTextEdit* inner = InnerTextEdit()) inner->SelectAllText();
}

// ---- lookup items ----

Integer TcxCustomTextEdit::GetItemIndex() {
  return FItemLookup ? LookupKeyToItemIndex(FItemLookup->ReadCurrentKey()) : -1;
}

// Sets the item by code. Clicks are locked while key and value change, and one Click follows if
// the index has really moved, so a handler sees the finished state.
void TcxCustomTextEdit::DoSetItemIndex(Integer Value) {
  if (!FItemLookup) return;
  const Integer old = GetItemIndex();
  LockClick(true);
  Finally([&] {
    FItemLookup->WriteCurrentKey(ItemIndexToLookupKey(Value));
    const Variant value = LookupKeyToEditValue(FItemLookup->ReadCurrentKey());
    // The key's change notice may have set the value already; it is assigned here only if it still
    // differs.
    if (!SameVariantValue(value, EditValue())) SetEditValue(value);
  }, [this] { LockClick(false); });
  if (GetItemIndex() != old) {
    MarkModified(false);
    Click();
  }
}

Integer TcxCustomTextEdit::LookupKeyToItemIndex(const Variant& AKey) {
  return VarIsNumeric(AKey) ? AKey.AsInteger() : -1;
}

TObject* TcxCustomTextEdit::SelectedItemObject() {
  const Integer index = GetItemIndex();
  return index == -1 ? nullptr : ActiveProperties()->LookupItems()->Objects(index);
}

Variant TcxCustomTextEdit::LookupKeyToEditValue(const Variant& AKey) {
  // The route from key to value goes through the item's text. A missing lookup or a key without an
  // item gives the value of an empty text.
  return EditValueOfDisplay(Variant(FItemLookup ? FItemLookup->DisplayTextOfKey(AKey) : String()), false);
}

void TcxCustomTextEdit::DoOnNewLookupDisplayText(const String& AText) {
  // The editor's own properties and those in force differ when a repository item supplies the
  // settings; both handlers are told.
  if (TextProperties()->OnNewLookupDisplayText.Assigned()) TextProperties()->OnNewLookupDisplayText(this, AText);
  if (RepositoryItem() && ActiveProperties()->OnNewLookupDisplayText.Assigned())
    ActiveProperties()->OnNewLookupDisplayText(this, AText);
}

void TcxCustomTextEdit::ReplaceTextByUser(const String& AText) {
  // Asked before the text is touched, so a refused edit leaves everything as it was.
  if (!StartEditing()) return;
  SetText(AText);
  MarkChangedSinceEnter(true);
}

// In place the container holds the data, so just a stand-alone editor whose binding has no storage
// counts.
bool TcxCustomTextEdit::HasNoDataStorage() {
  return !IsInplaceEditor() && !DataBinding()->DefaultValuesProvider()->HoldsDataStorage();
}

void TcxCustomTextEdit::SynchronizeLookupData() {
  if (ActiveProperties()->UsesLookupItems()) SetAutoCompleteSelected(false);
}

// Takes over the value of a newly chosen item. The value is assigned under pushed flags and a
// locked lookup, so that the assignment itself neither counts as a modification nor starts a new
// search; the change is marked afterwards, once.
void TcxCustomTextEdit::LookupCurrentKeyChanged(TObject*) {
  const Variant value = LookupKeyToEditValue(FItemLookup->ReadCurrentKey());
  const bool changed = !SameVariantValue(value, EditValue());
  // An unchanged value goes on without starting an edit: the text is then merely shown and
  // selected again.
  if (changed && !StartEditing()) return;
  PushModifiedFlags();
  LockItemLookupSync();
  Finally([&] { InternalAssignEditValue(value); }, [this] {
    UnlockItemLookupSync();
    PopModifiedFlags();
  });
  if (changed) MarkChangedSinceEnter(true);
  SelectAllContent();
  RefreshAtCursor(false);
}

// Brings text and items back together after the items or the properties have changed. Free text
// and temNoTyping just show the value again, unless the user has changed the text since entering.
void TcxCustomTextEdit::SynchronizeWithLookupItems() {
  if (!InnerEdit()) return;
  TcxCustomTextEditProperties* p = ActiveProperties();
  const TcxTextEntryMode mode = p->TextEntryMode();
  if (mode == temFreeText || mode == temNoTyping) {
    if (!ChangedSinceEnterFlag()) DataBinding()->SynchronizeDisplay();
    return;
  }
  // Text that is typed but not yet validated, or that has no data behind it, exists only in the
  // editor, so it is checked against the items itself. If it no longer fits, the default text
  // takes its place. In the other cases the stored value is shown anew.
  if ((ChangedSinceEnterFlag() && !Validated()) || HasNoDataStorage()) {
    Variant text(GetDisplayText());
    if (!p->AcceptText(text, true)) {
      PushModifiedFlags();
      Finally([&] { DataBinding()->ShowDisplayValue(Variant(p->DefaultDisplayValue())); },
              [this] { PopModifiedFlags(); });
      if (!ChangedSinceEnterFlag()) TakeEditValueFromText();
    }
  } else {
    SynchronizeDisplayValue();
  }
}

// ---- value, display text and inner edit ----

void TcxCustomTextEdit::DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  AEditValue = ADisplayValue;
}

void TcxCustomTextEdit::SynchronizeDisplayValue() {
  TcxCustomTextEditProperties* p = ActiveProperties();
  const bool focusedText = UsesFocusedDisplayText();
  Variant display;
  const Variant value = EditValue();
  if (p->CanValidate()) {
    const bool valid = p->IsValidEditValue(value, focusedText);
    // A value that is not valid shows the default text while the editor is focused, so that
    // editing starts from an acceptable text. Unfocused it shows as it is, so the user can see
    // what is stored.
    if (valid || Focused()) {
      if (valid) p->PrepareDisplayValue(value, display, focusedText);
      else display = Variant(p->DefaultDisplayValue());
    } else if (VariantIsDateTime(value)) {
      display = Variant(DateTimeToStr(value.AsDate()));
    } else {
      try {
        // A value without a text form throws here and shows as empty.
        display = Variant(VarToStr(value));
      } catch (const EVariantError&) {
        display = Variant(String());
      }
    }
  } else {
    p->PrepareDisplayValue(value, display, focusedText);
  }
  PushModifiedFlags();
  // Lets InnerEditChanged know that the text comes from the value and not from typing, which
  // matters for the thousand separators.
  FSyncingDisplayValue = true;
  Finally([&] { DataBinding()->ShowDisplayValue(display); }, [this] {
    FSyncingDisplayValue = false;
    PopModifiedFlags();
    SynchronizeLookupData();
    RefreshDisplayedText();
  });
}

void TcxCustomTextEdit::PassValueToInnerEdit(const Variant& Value) {
  if (IcxCustomInnerEdit* inner = InnerEdit()) inner->WriteInnerValue(Value);
}

// The step from text to value. It stores the value without writing the text back, so the caret
// stays while the user types, and then marks the editor as changed by the user or, for a change by
// code, as not modified.
void TcxCustomTextEdit::TakeEditValueFromText() {
  TcxCustomTextEditProperties* p = ActiveProperties();
  const bool tracks = p->TracksEditValueChanges();
  const Variant old = EditValue();
  const Variant value = EditValueOfDisplay(Variant(GetDisplayText()), UsesFocusedDisplayText());
  AssignEditValueField(value);
  // Compares the type as well: a text "5" turned into the number 5 counts as a new value.
  const bool changed = tracks && !SameVariantTypeAndValue(old, value);
  if (KeyboardAction()) MarkChangedSinceEnter(true);
  else MarkModified(false);
  if (changed) {
    NotifyEditValueChanged();
    // An inner edit that reports its changes by itself has done so already; a second notice would
    // be one too many.
    if (!p->InnerEditSignalsChange()) NotifyChanged();
  }
}

// Shows an accepted text. During a keyboard action it ends there, as the user is still typing; a
// change by code is turned into the value at once.
void TcxCustomTextEdit::ApplyDisplayValue(const Variant& Value) {
  DataBinding()->ShowDisplayValue(Value);
  if (KeyboardAction()) return;
  SynchronizeLookupData();
  TakeEditValueFromText();
  MarkModified(false);
}

void TcxCustomTextEdit::ApplyDisplayValueLocked(const Variant& Value) {
  // In free text a text that no item has is announced before it is applied, so the handler can
  // still add it to the items.
  if (ActiveProperties()->TextEntryMode() == temFreeText && FItemLookup && !FItemLookup->ContainsText(VarToStr(Value)))
    DoOnNewLookupDisplayText(VarToStr(Value));
  TcxCustomEdit::ApplyDisplayValueLocked(Value);
}

bool TcxCustomTextEdit::TryApplyDisplayText(const String& AText) {
  Variant value(AText);
  bool accepted = ActiveProperties()->AcceptText(value, UsesFocusedDisplayText());
  // Only a change by the user has to ask for the start of editing; text set by code does not.
  if (accepted && KeyboardAction()) accepted = StartEditing();
  if (accepted) ApplyDisplayValue(value);
  return accepted;
}

void TcxCustomTextEdit::RefreshDisplayedText() {
  {
    // The view data lives just for this block. The drawn text is brought up to date even without a
    // window, so that the view info is right when it is painted elsewhere.
    std::unique_ptr<TcxCustomEditViewData> data(CreateViewData());
    static_cast<TcxCustomTextEditViewData*>(data.get())->EditValueToDrawValue(Variant(GetDisplayText()), ViewInfo());
  }
  if (!HandleAllocated()) return;
  CalculateViewInfoAtCursor();
  // Has to follow the calculation, which resets the selection bar and so decides how the found
  // part is marked.
  ApplyFoundSelection();
  const RECT r{0, 0, Width(), Height()};
  InvalidateRect(Handle(), &r, FALSE);
}

void TcxCustomTextEdit::ApplyFoundSelection() {
  const TcxTextEntryMode mode = ActiveProperties()->TextEntryMode();
  if (mode != temListOnly && mode != temNoTyping) return;
  TcxCustomTextEditViewInfo* info = ViewInfo();
  // Without a prefix search there is no found part to mark, and a selection left over from before
  // is removed.
  if (mode == temNoTyping || !FAutoCompleteSelected || !ActiveProperties()->FixedListPrefixSearch()) {
    info->SelectionLength = 0;
    return;
  }
  // On a full bar the typed part is marked in swapped colours and the completion stays in the bar:
  // for "Apple" with "ple" selected the marked length is 5 - 3 = 2. Without a bar the selection is
  // marked as usual.
  if (info->FullSelectionBar) {
    info->SelectionStart = 0;
    info->SelectionLength = static_cast<Integer>(info->DisplayedText.size()) - SelLength();
    info->SelectionTextColor = clHighlight;
    info->SelectionBackColor = clHighlightText;
  } else {
    info->SelectionStart = SelStart();
    info->SelectionLength = SelLength();
    info->SelectionTextColor = clHighlightText;
    info->SelectionBackColor = clHighlight;
  }
}

void TcxCustomTextEdit::InnerEditChanged(TObject* Sender) {
  // Change events are gathered until the separators are in place, so that a handler does not see
  // the text between the two steps.
  LockChangeEvents(true, true);
  Finally([&] {
    TcxCustomEdit::InnerEditChanged(Sender);
    if (!ViewInfo()->InnerEditPaints) RefreshDisplayedText();
    TcxCustomTextEditProperties* p = ActiveProperties();
    // Separators are put in only under the user's eyes, in a focused number editor. The properties
    // are told whether the text comes from the value.
    if (Focused() && p->IsValueEditor() && p->InsertsThousandSeparators(FSyncingDisplayValue))
      ApplyThousandSeparatorsWhileTyping();
  }, [this] { LockChangeEvents(false, true); });
}

// Regroups the number and keeps the caret behind the same digit. With "1234" and the caret at 4
// there are four characters before it that are no separators; in "1,234" the fourth such character
// has the index 4, so the caret goes to 5.
void TcxCustomTextEdit::ApplyThousandSeparatorsWhileTyping() {
  String text = GetText();
  InsertThousandSeparators(text);
  // A text that is not a number yet is left as typed, so the user can finish it.
  if (!IsFloatText(text)) return;
  const String old = GetText();
  const Integer caret = std::min<Integer>(SelStart(), static_cast<Integer>(old.size()));
  const Integer before = static_cast<Integer>(
      std::count_if(old.begin(), old.begin() + caret, [](char c) { return c != ThousandSeparator; }));
  PassValueToInnerEdit(Variant(text));
  if (before == 0) return;
  Integer counted = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ThousandSeparator && ++counted == before) {
      SetSelStart(static_cast<Integer>(i + 1));
      return;
    }
  }
}

Integer TcxCustomTextEdit::InnerEditFontHeight() {
  return InnerControl() ? TextHeightInFont(InnerControl()->Font(), "Wg") : 0;
}

void TcxCustomTextEdit::AdjustInnerEditPosition() {
  TWinControl* inner = InnerControl();
  // Setting the bounds can lead back here through the window's size messages; the flag stops that.
  if (!inner || FPlacingInnerEdit || !ViewInfo()) return;
  FPlacingInnerEdit = true;
  Finally([&] {
    const Integer H = InnerEditFontHeight();
    const TRect R = ViewInfo()->ClientRect;
    const TcxEditContentMetrics& M = ContentParams();
    const TRect O{M.Left, M.Top, M.Right, M.Bottom};
    Integer Y;
    switch (ActiveProperties()->Alignment()->Vert()) {
      case taTopJustify: Y = R.top + O.top; break;
      case taBottomJustify: Y = R.bottom - H - O.bottom; break;
      // Centres the line in what the offsets leave. With a height of 21, a line of 13 and offsets
      // of 2 and 2, Y = 2 + (21 - 13 - 4) / 2 = 4.
      default: Y = R.top + O.top + (R.bottom - R.top - H - O.top - O.bottom) / 2; break;
    }
    // If the line is taller than the space, the other alignments would start above the top edge;
    // the text's upper part is kept visible instead.
    Y = std::max(Y, R.top + O.top);
    const Integer X = R.left + O.left;
    const Integer W = R.right - R.left + 1 - O.left - O.right;
    // Unchanged bounds are not set again, which spares the window a resize and a repaint.
    if (inner->Left() != X || inner->Top() != Y || inner->Width() != W || inner->Height() != H)
      inner->SetBounds(X, Y, W, H);
    TRect align = R;
    if (IsInplaceEditor()) {
      ++align.top;
      --align.bottom;
    }
    AlignControls(inner, align);
  }, [this] { FPlacingInnerEdit = false; });
}

// Every style change and recalculation of the editor reaches the inner edit through the one
// operation its descendants may extend.
void TcxCustomTextEdit::ApplyStyleToInnerControl() { UpdateInnerEditLook(); }

// Gives the inner edit the colour and font of the current style. The bounds are locked meanwhile,
// because the edit would answer a new font by resizing itself, and AdjustInnerEditPosition is
// responsible for its size.
void TcxCustomTextEdit::UpdateInnerEditLook() {
  IcxCustomInnerEdit* inner = InnerEdit();
  if (!inner || !FTextInitialized) return;
  inner->LockBoundsChanges(true);
  Finally([&] {
    TWinControl* control = inner->InnerWinControl();
    // Compared first, so that a call for each recalculation does not repaint an edit whose colour
    // is right.
    if (control->Color() != ViewInfo()->BackgroundColor()) control->SetColor(ViewInfo()->BackgroundColor());
    TFont wanted;
    wanted.Assign(CurrentStyle()->ActualFont());
    // clDefault means the view info has no colour of its own, and the style font's colour stays.
    if (ViewInfo()->TextColor != clDefault) wanted.SetColor(ViewInfo()->TextColor);
    // An unchanged font is not given again: the window would lay its whole text out anew.
    TFont* font = control->Font();
    if (font->Name() != wanted.Name() || font->Height() != wanted.Height() || font->Style() != wanted.Style() ||
        font->Color() != wanted.Color() || font->Pitch() != wanted.Pitch() || font->Charset() != wanted.Charset() ||
        font->Orientation() != wanted.Orientation())
      font->Assign(&wanted);
  }, [inner] { inner->LockBoundsChanges(false); });
}

// An inner edit that does not show the text gets an empty visible area: it keeps its window for
// keys and focus while the view info paints the text.
void TcxCustomTextEdit::CheckChildBounds(const TRect& R, TControl* AControl, bool& ANoRegion, TRect& ARegionRect) {
  if (InnerEditShowsText()) return TcxCustomEdit::CheckChildBounds(R, AControl, ANoRegion, ARegionRect);
  ANoRegion = false;
  ARegionRect = TRect{0, 0, 0, 0};
}

bool TcxCustomTextEdit::RecalculateAndRedraw(const TPoint& P, Integer AButton, TShiftState AShift,
                                             bool AIsMouseEvent) {
  // After the window is gone, or during destruction, there is nothing left to draw on.
  if (!HandleAllocated() || IsBeingDestroyed()) return false;
  return TcxCustomEdit::RecalculateAndRedraw(P, AButton, AShift, AIsMouseEvent);
}

bool TcxCustomTextEdit::InnerEditShowsText() {
  // The overrides go before the mode, and hiding beats showing if both are set.
  if (InnerEditHiddenOverride || InnerEditShownOverride) return InnerEditShownOverride && !InnerEditHiddenOverride;
  const TcxTextEntryMode mode = ActiveProperties()->TextEntryMode();
  return (mode == temFreeText || mode == temListText) && InnerEdit();
}

void TcxCustomTextEdit::RefreshFromProperties() {
  ActiveProperties()->Changed();
  SynchronizeDisplayValue();
}

void TcxCustomTextEdit::SetImeMode(TImeMode Value) {
  FImeMode = Value;
  TextProperties()->SetImeMode(Value);
}

void TcxCustomTextEdit::SetImeName(const String& Value) {
  FImeName = Value;
  TextProperties()->SetImeName(Value);
}

// Copies the settings in force to the inner edit. The editor's own IME fields are refreshed even
// without an inner edit.
void TcxCustomTextEdit::UpdateInnerSettings() {
  TcxCustomTextEditProperties* p = ActiveProperties();
  FImeMode = p->ImeMode();
  FImeName = p->ImeName();
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (!inner) return;
  inner->WriteAlignment(p->Alignment()->Horz());
  // In place the selection on entry is made by Activate, so the edit itself must not select a
  // second time on receiving the focus.
  inner->WriteAutoSelect(p->AutoSelect() && !IsInplaceEditor());
  inner->WriteCharCase(p->CharCase());
  inner->WriteEchoMode(p->EchoMode());
  inner->WriteHideSelection(p->HideSelection());
  inner->WriteImeMode(p->ImeMode());
  inner->WriteImeName(p->ImeName());
  inner->WriteMaxLength(p->MaxLength());
  inner->WriteOEMConvert(p->OEMConvert());
  inner->WritePasswordChar(p->PasswordChar());
}

// Brings the whole editor in line with changed properties. Before InitializeTextEdit has run, and
// during destruction, only the base part is done. The order matters: lookup data, then settings
// and range, then the text against the items, and the base class last, when text and view agree.
void TcxCustomTextEdit::PropertiesChanged(TObject* Sender) {
  if (!FTextInitialized || IsBeingDestroyed()) return TcxCustomEdit::PropertiesChanged(Sender);
  TcxCustomTextEditProperties* p = ActiveProperties();
  // Before the text is measured against the value: a text typed before a read-only spell stays.
  if (!IsValueReadOnly()) ResumeChangeHeldWhileReadOnly();
  if (IcxInnerTextEdit* inner = InnerTextEdit()) inner->WriteAlignment(p->Alignment()->Horz());
  if (p->UsesLookupItems() && FItemLookup) {
    // The items are refreshed before the text is looked up in them, otherwise the search would run
    // over the old ones.
    FItemLookup->ItemsChanged();
    if (!FItemLookupSyncSuppressed) FItemLookup->SyncWithEditText();
  }
  if (InnerEdit() && !InnerEditShowsText()) RefreshDisplayedText();
  UpdateInnerSettings();
  CheckValueRange();
  // A value being posted is not measured against the items again halfway.
  if (!Posting()) SynchronizeWithLookupItems();
  RefreshDisplayedText();
  TcxCustomEdit::PropertiesChanged(Sender);
  if (InnerControl()) InnerControl()->Invalidate();
}

void TcxCustomTextEdit::CheckValueRange() {
  TcxCustomTextEditProperties* p = ActiveProperties();
  if (DataBinding()->AllowsValueCheck() && p->IsValueEditor() && p->HasValueRange() && InnerEdit())
    ClampValueToRange();
}

// Works out the text that results from putting AInsertText in place of the selection, without
// showing it. It returns false if the mode, the length limit, the properties or the start of
// editing refuses the change; the output texts then must not be used. ARawText, if given, receives
// the text before the properties reshape it.
bool TcxCustomTextEdit::ComposeTextChange(const String& AInsertText, String& ANewText, Integer& ANewSelStart,
                                          String* ARawText) {
  TcxCustomTextEditProperties* p = ActiveProperties();
  const TcxTextEntryMode mode = p->TextEntryMode();
  if (KeyboardAction() && mode == temNoTyping) return false;
  if (mode == temListOnly || mode == temNoTyping) SelectAllContent();
  const String text = GetDisplayText();
  // Start and end are held inside the text, since the selection comes from the window and may not
  // match the displayed text.
  const size_t start = std::min<size_t>(static_cast<size_t>(std::max(SelStart(), 0)), text.size());
  const size_t end = std::min<size_t>(start + static_cast<size_t>(std::max(SelLength(), 0)), text.size());
  const String before = text.substr(0, start), after = text.substr(end);
  const Integer maxLength = p->MaxLength();
  if (KeyboardAction() && mode == temFreeText && maxLength > 0) {
    // The limit counts characters. With a limit of 5, "XY" typed after "abc" in "abcde" gives
    // "abcXYde", cut to "abcXY", and the caret goes to 5: what is pushed past the end is lost, not
    // what was inserted.
    const String P = before + AInsertText;
    ANewSelStart = BytesOfCodePoints(P, maxLength);
    // The cut falls before the insertion point, so nothing of the new text would fit and the
    // change is refused.
    if (ANewSelStart < static_cast<Integer>(start)) return false;
    const String whole = P + after;
    ANewText = whole.substr(0, static_cast<size_t>(BytesOfCodePoints(whole, maxLength)));
  } else {
    // A list-only editor has no free text to insert into, so the new text replaces the old one
    // whole. Changes by code arrive here as well, without a length limit.
    ANewText = mode == temListOnly ? AInsertText : before + AInsertText + after;
    ANewSelStart = static_cast<Integer>(start + AInsertText.size());
  }
  if (ARawText) *ARawText = ANewText;
  Variant value(ANewText);
  bool accepted = p->AcceptText(value, UsesFocusedDisplayText());
  if (accepted && KeyboardAction()) accepted = StartEditing();
  if (accepted) ANewText = VarToStr(value);
  return accepted;
}

void TcxCustomTextEdit::CopyToClipboard() {
  const TcxTextEntryMode mode = ActiveProperties()->TextEntryMode();
  if (mode == temListOnly || mode == temNoTyping) SelectAllContent();
  if (SelLength() > 0)
    if (IcxInnerTextEdit* inner = InnerTextEdit()) inner->CopySelectedText();
}

void TcxCustomTextEdit::CutToClipboard() {
  if (SelLength() == 0) return;
  if (Focused()) {
    // The former state is kept and put back, because the call may come from a keyboard action that
    // is already running.
    const bool keyboard = KeyboardAction();
    SetKeyboardAction(true);
    Finally([&] {
      String text;
      Integer start;
      // The composed text is not used here; the call asks whether the change is allowed and starts
      // the editing. The window then does the cut itself, which keeps its undo.
      if (ComposeTextChange(String(), text, start)) InnerEdit()->CallDefaultWndProc(WM_CUT, 0, 0);
    }, [&] { SetKeyboardAction(keyboard); });
  } else {
    // Copied before ReplaceSelection removes it.
    if (IcxInnerTextEdit* inner = InnerTextEdit()) inner->CopySelectedText();
    ReplaceSelection(String());
  }
}

void TcxCustomTextEdit::PasteFromClipboard() {
  // Nothing happens if the clipboard holds no text.
  if (!IsClipboardFormatAvailable(CF_TEXT)) return;
  const String text = GetClipboardText();
  if (Focused()) {
    const bool keyboard = KeyboardAction();
    SetKeyboardAction(true);
    Finally([&] {
      String composed, raw;
      Integer start;
      if (!ComposeTextChange(text, composed, start, &raw)) return;
      // An unchanged composition can be left to the window, which keeps its undo.
      if (composed == raw) {
        // The window cuts the pasted text to its limit, counted in characters.
        InnerEdit()->CallDefaultWndProc(WM_PASTE, 0, 0);
        return;
      }
      // The properties gave the text another form: that form is what the editor shows.
      ApplyDisplayValue(Variant(composed));
      // The caret position was worked out before the text was reshaped, so it is limited to the
      // new length.
      SetSelStart(std::min<Integer>(start, static_cast<Integer>(composed.size())));
    }, [&] { SetKeyboardAction(keyboard); });
  } else {
    ReplaceSelection(text);
  }
}

void TcxCustomTextEdit::ClearSelection() {
  if (SelLength() == 0) return;
  const bool keyboard = KeyboardAction();
  // Only a focused editor treats the deletion as the user's; otherwise it counts as a change by
  // code and the value is taken at once.
  SetKeyboardAction(Focused());
  Finally([&] {
    const Integer start = SelStart();
    String text = GetDisplayText();
    text.erase(static_cast<size_t>(start), static_cast<size_t>(SelLength()));
    // The caret is put back only if the text was taken; a refused deletion leaves text and
    // selection as they were.
    if (TryApplyDisplayText(text)) SetSelStart(start);
  }, [&] { SetKeyboardAction(keyboard); });
}

// The way for texts inserted by code and for pasting without the focus. As in ClearSelection the
// focus decides whether it counts as typing, and with it whether the length limit applies.
void TcxCustomTextEdit::ReplaceSelection(const String& AText) {
  const bool keyboard = KeyboardAction();
  SetKeyboardAction(Focused());
  Finally([&] {
    String text;
    Integer start;
    if (ComposeTextChange(AText, text, start)) {
      ApplyDisplayValue(Variant(text));
      SetSelStart(start);
    }
  }, [&] { SetKeyboardAction(keyboard); });
}

bool TcxCustomTextEdit::Activate(TcxCustomEditData*& AEditData) {
  const bool result = TcxCustomEdit::Activate(AEditData);
  if (HandleAllocated()) {
    // The caret goes to the start first, so an editor without AutoSelect does not keep the
    // position from its last use.
    SetSelStart(0);
    if (ActiveProperties()->AutoSelect()) SelectAllContent();
  }
  return result;
}

void TcxCustomTextEdit::UnhookInnerEditWindow() {
  TcxCustomEdit::UnhookInnerEditWindow();
  IcxInnerTextEdit* inner = InnerTextEdit();
  TWinControl* control = InnerControl();
  // Needed only if the inner edit's window has the focus now; otherwise no focus message was held
  // back.
  if (!inner || !control || !control->HandleAllocated() || GetFocus() != control->Handle()) return;
  // The focus message swallowed while hooked is delivered now, without selecting the text.
  const bool autoSelect = inner->ReadAutoSelect();
  inner->WriteAutoSelect(false);
  Finally([&] { SendMessage(control->Handle(), WM_SETFOCUS, 0, 0); }, [&] { inner->WriteAutoSelect(autoSelect); });
}

void TcxCustomTextEdit::HookedInnerEditWndProc(TMessage& Message) {
  if (Message.Msg == WM_SETFOCUS) {
    // While hooked, the focus message stops here and just the selecting is done;
    // UnhookInnerEditWindow delivers the rest later.
    if (IcxInnerTextEdit* inner = InnerTextEdit(); inner && inner->ReadAutoSelect()) SelectAllContent();
    return;
  }
  TcxCustomEdit::HookedInnerEditWndProc(Message);
}

void TcxCustomTextEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT: {
      Message.Result = 0;
      // WParam is the buffer size with the closing zero, so a size of 0 leaves no room to write
      // anything.
      if (Message.WParam < 1) return;
      const String text = FDestroying ? FTextAtDestruction : GetTextForMessage();
      // "hello" into a buffer of 4 copies 3 bytes and the closing zero, and the answer is 3.
      const size_t n = std::min<size_t>(text.size(), Message.WParam - 1);
      if (auto* buffer = reinterpret_cast<char*>(Message.LParam)) {
        std::memcpy(buffer, text.data(), n);
        buffer[n] = 0;
        Message.Result = static_cast<LRESULT>(n);
      }
      return;
    }
    case WM_GETTEXTLENGTH:
      Message.Result = static_cast<LRESULT>((FDestroying ? FTextAtDestruction : GetTextForMessage()).size());
      return;
    case WM_SETTEXT:
      // The message comes from a text setting that is under way, so it goes to the base class
      // instead of starting another one.
      if (FSettingTextByMessage) return TcxCustomEdit::Dispatch(Message);
      Message.Result = 0;
      FSettingTextByMessage = true;
      Finally([&] {
        const char* text = reinterpret_cast<const char*>(Message.LParam);
        // The sender gets 1 only if the text was accepted.
        if (SetTextFromMessage(text ? String(text) : String())) Message.Result = 1;
      }, [this] { FSettingTextByMessage = false; });
      return;
    case WM_CLEAR:
      // Deleting is refused for read-only properties and without data, as it is for the inner
      // edit's own message.
      if (!ActiveProperties()->ReadOnly() && DataBinding()->DataAvailable()) {
        const bool keyboard = KeyboardAction();
        SetKeyboardAction(true);
        Finally([this] { ClearSelection(); }, [&] { SetKeyboardAction(keyboard); });
      }
      return;
    default:
      TcxCustomEdit::Dispatch(Message);
  }
}

// ---- keys, characters and the wheel ----

bool TcxCustomTextEdit::IsEditingKey(Word Key, TShiftState Shift) {
  if (Key == VK_DELETE) return true;
  // With items to step through, the page and arrow keys change the value and count as editing.
  // They do not while the popup is open, where they move the highlight, nor for arrows with Alt.
  if (ActiveProperties()->UsesLookupItems() && FItemLookup && !FItemLookup->HasNoItems() && CanNavigateItems(false)) {
    if (Key == VK_PRIOR || Key == VK_NEXT) return !IsPopupOpen();
    if (Key == VK_UP || Key == VK_DOWN) return !Shift.Contains(ssAlt) && !IsPopupOpen();
  }
  return TcxCustomEdit::IsEditingKey(Key, Shift);
}

bool TcxCustomTextEdit::IsEditingChar(char Ch) {
  // The unsigned value matters: the bytes of characters beyond ASCII are negative as char and
  // would fall below 32.
  const auto c = static_cast<unsigned char>(Ch);
  return c == 8 || c == 22 || c == 24 || c >= 32;
}

bool TcxCustomTextEdit::CanInsertChar(char Ch) {
  return TcxCustomEdit::CanInsertChar(Ch) || ActiveProperties()->AllowedChars().test(static_cast<unsigned char>(Ch));
}

// Moves through the items by key or wheel. Change events are held until the step is complete and
// clicks are locked during the move, so that one click is reported afterwards and only if the key
// has changed.
void TcxCustomTextEdit::StepItems(TcxLookupDirection ADirection) {
  const Variant previous = FItemLookup->ReadCurrentKey();
  LockChangeEvents(true, true);
  FScrollingThroughItems = true;
  Finally([&] {
    LockClick(true);
    Finally([&] { FItemLookup->Navigate(ADirection, false); }, [this] { LockClick(false); });
    if (!SameVariantValue(FItemLookup->ReadCurrentKey(), previous)) {
      MarkChangedAndClick();
      // Posted at once only if the properties ask for it, the step changed the value and the value
      // passes validation.
      if (IsChangedSinceEnter() && ActiveProperties()->ImmediatePost() && ValidateEdit(true)) PostEditValue(false);
    }
  }, [this] {
    FScrollingThroughItems = false;
    LockChangeEvents(false, true);
  });
}

void TcxCustomTextEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomTextEditProperties* p = ActiveProperties();
  const TcxTextEntryMode mode = p->TextEntryMode();
  // A list-only text has no caret to move and no single character to delete. The keys end the
  // marking of the found part and are offered as unused.
  if (mode == temListOnly && !IsClearOrClickKey(Key, Shift) && (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_DELETE)) {
    SetAutoCompleteSelected(false);
    NotifyKeyHandled(Key, Shift);
    Key = 0;
    return;
  }
  IcxInnerTextEdit* inner = InnerTextEdit();
  // Marks the key as used while the handlers run; the last line takes that back if the key is
  // still there. A key that leaves early or is set to 0 thus counts as used.
  if (inner) inner->WriteKeyConsumed(true);
  const bool wasCompleted = FAutoCompleteSelected;
  // The base class may set Key to 0, and Enter has to be recognised after that: it selects the
  // whole text once a completion is accepted.
  const Word original = Key;
  TcxCustomEdit::DoEditKeyDown(Key, Shift);
  if (original == VK_RETURN && wasCompleted) SelectAllContent();
  if (Key != 0) {
    switch (Key) {
      case VK_LEFT:
      case VK_RIGHT:
        // An arrow without Shift first collapses the selection to the side it points to and does
        // not move further. With start 2 and length 3, Right goes to 5 and Left to 2.
        if (!Shift.Contains(ssShift) && SelLength() > 0) {
          if (Key == VK_RIGHT) SetSelStart(SelStart() + SelLength());
          else SetSelStart(SelStart());
          SetSelLength(0);
          Key = 0;
        }
        SetAutoCompleteSelected(false);
        break;
      case VK_DELETE:
        // In temListText deleting could leave a text that no item has, so the key is dropped and
        // reported as unused.
        if (mode == temListText) {
          NotifyKeyHandled(Key, Shift);
          Key = 0;
        } else {
          SetAutoCompleteSelected(false);
        }
        break;
      case VK_PRIOR:
      case VK_NEXT:
      case VK_END:
      case VK_HOME:
      case VK_UP:
      case VK_DOWN: {
        const bool homeEnd = Key == VK_HOME || Key == VK_END;
        // Home and End belong to the caret wherever the user can edit the text; they step to the
        // first and last item only in temListOnly.
        if ((!homeEnd || mode == temListOnly) && p->UsesLookupItems() && CanNavigateItems(false) && FItemLookup &&
            !FItemLookup->HasNoItems()) {
          TcxLookupDirection direction = ldNext;
          switch (Key) {
            // Ctrl turns a page step into a jump to the end of the list.
            case VK_PRIOR: direction = Shift.Contains(ssCtrl) ? ldFirst : ldPageUp; break;
            case VK_NEXT: direction = Shift.Contains(ssCtrl) ? ldLast : ldPageDown; break;
            case VK_END: direction = ldLast; break;
            case VK_HOME: direction = ldFirst; break;
            case VK_UP: direction = ldPrevious; break;
            default: direction = ldNext; break;
          }
          StepItems(direction);
          Key = 0;
        }
        if (!homeEnd) {
          // A single-line edit has nothing to do with these keys.
          if (Key != 0 && !(inner && inner->ReadMultiLine())) NotifyKeyHandled(Key, Shift);
          // Dropped in a single-line edit even if no item was reached; a multi-line one needs the
          // key for its caret.
          if (!(inner && inner->ReadMultiLine())) Key = 0;
        }
        break;
      }
      default:
        break;
    }
  }
  // End with nothing selected puts the caret behind the text, which accepts the completion as
  // typed.
  if (Key == VK_END && SelLength() == 0 && mode != temListOnly) SetAutoCompleteSelected(false);
  if (Key != 0 && inner) inner->WriteKeyConsumed(false);
}

// In free text a search makes sense only where the typed character ends the text: at the very end,
// or over a selection such as the tail of an earlier completion. Typing in the middle must not
// replace what follows. The list modes search anywhere.
bool TcxCustomTextEdit::CanSearchWhileTyping() {
  const TcxTextEntryMode mode = ActiveProperties()->TextEntryMode();
  if (mode == temListText || mode == temListOnly) return true;
  const Integer length = static_cast<Integer>(GetDisplayText().size());
  return (SelStart() == length && SelLength() == 0) || FAutoCompleteSelected || SelLength() > 0;
}

// Searches for an item that starts with the prefix and shows it with the completed part selected,
// so that further typing replaces it. "App" finding "Apple" shows "Apple" with start 3 and length
// 2. The prefix comes back in the item's spelling. The result tells the caller whether the key is
// used up.
bool TcxCustomTextEdit::FindAndComplete(String& APrefix) {
  String S = APrefix;
  const String pending = InnerTextEdit() ? InnerTextEdit()->ReadPendingImeChar() : String();
  // The bytes of a character still arriving complete the typed text first.
  S += pending;
  String tail;
  const bool found = FItemLookup && FItemLookup->LocatePrefix(S, tail, false);
  if (found) {
    APrefix = S;
    if (!pending.empty()) {
      // The unfinished character is needed for the search but is not complete in the edit yet. It
      // is moved from the prefix into the selected tail, so that the caret stays in front of it.
      const size_t last = LastCharStart(APrefix);
      tail = APrefix.substr(last) + tail;
      APrefix.erase(last);
    }
  }
  FAutoCompleteSelected = found;
  // An empty prefix is no completion, whatever the search said. The shown text is cleared, except
  // in temListOnly, where the current item stays until another one is chosen.
  if (APrefix.empty()) {
    if (ActiveProperties()->TextEntryMode() != temListOnly) ApplyDisplayValue(Variant(String()));
    FAutoCompleteSelected = false;
  }
  if (found) {
    // Shown directly through the binding: the text is an item's own, so it does not have to pass
    // AcceptText again.
    DataBinding()->ShowDisplayValue(Variant(APrefix + tail));
    SetSelStart(static_cast<Integer>(APrefix.size()));
    SetSelLength(static_cast<Integer>(tail.size()));
  }
  RefreshDisplayedText();
  return found;
}

// Handles typed characters where lookup items are in use: Backspace shortens the searched prefix,
// other characters extend it. A search that succeeds has put its text in place and uses up the
// key; without one the character goes on to the edit, unless a list mode drops it.
void TcxCustomTextEdit::DoEditKeyPress(char& Key) {
  IcxInnerTextEdit* inner = InnerTextEdit();
  if (inner) inner->WriteKeyConsumed(true);
  TcxCustomEdit::DoEditKeyPress(Key);
  if (Key == 0) return;
  TcxCustomTextEditProperties* p = ActiveProperties();
  const TcxTextEntryMode mode = p->TextEntryMode();
  // A lock left from the previous character's search is released before a new one may be taken.
  UnlockItemLookupSync();
  SetKeyboardAction(true);
  // Without prefix search a list-only editor has no typed part that Backspace could shorten.
  if (mode == temListOnly && Key == 8 && !p->FixedListPrefixSearch()) {
    Key = 0;
    SetAutoCompleteSelected(false);
  }
  // Kept for the comparison at the end, which reports a click if the search led to another item.
  const Variant previous = FItemLookup ? FItemLookup->ReadCurrentKey() : Variant(-1);
  const bool wasCompleted = FAutoCompleteSelected;
  bool found = false;
  LockClick(true);
  // A character of several bytes arrives one byte at a time: it is searched for, and dropped,
  // whole when its last byte comes; the bytes before pass to the inner edit, which holds them.
  const auto byte = static_cast<unsigned char>(Key);
  String typed(1, Key);
  if (IsContinuationByte(byte) && inner && FItemLookup && !FItemLookup->HasNoItems()) {
    const String pending = inner->ReadPendingImeChar();
    // Complete if the bytes held and this one together make up the length told by the first byte:
    // two held bytes after 0xE2 plus one give 3.
    if (!pending.empty() && Integer(pending.size()) + 1 == SequenceLength(static_cast<unsigned char>(pending[0])))
      typed = pending + Key;
  }
  // An ASCII character is whole by itself, a longer one when its last byte has been joined above.
  // Until then the search is skipped.
  const bool whole = byte < 0x80 || typed.size() > 1;
  Finally([&] {
    if (Key == 8 && p->UsesLookupItems() && p->IncrementalSearchApplies()) {
      // Without a marked completion everything from the caret to the end is treated as one.
      // Backspace then shortens the part in front of it, and the text never stops matching an
      // item.
      if (mode == temListText && !GetDisplayText().empty() && !FAutoCompleteSelected) {
        SetSelLength(static_cast<Integer>(GetDisplayText().size()) - SelStart());
        SetAutoCompleteSelected(true);
      }
      if (FAutoCompleteSelected) {
        const String text = GetDisplayText();
        String prefix = text.substr(0, text.size() - static_cast<size_t>(std::max(SelLength(), 0)));
        // Removes the last typed character whole. For "Apple" with "ple" selected the prefix "Ap"
        // becomes "A", and the search shows "Apple" again with "pple" selected.
        prefix.erase(LastCharStart(prefix));
        LockItemLookupSync();
        found = FindAndComplete(prefix);
      }
      // The window must not delete from a text that belongs to an item.
      if (mode == temListOnly) Key = 0;
    } else if (byte >= 32 && p->UsesLookupItems() && whole) {
      // The character is handled here as a whole, so the bytes held for it are forgotten;
      // otherwise FindAndComplete would add them a second time.
      if (typed.size() > 1) inner->DropPendingImeChar();
      if (p->IncrementalSearchApplies() && CanSearchWhileTyping()) {
        LockItemLookupSync();
        String T = GetDisplayText();
        const size_t start = std::min<size_t>(static_cast<size_t>(std::max(SelStart(), 0)), T.size());
        if (SelLength() >= 1) {
          // Typing over a selection replaces it and also leaves out what stands behind it, since
          // the search needs a prefix.
          T = T.substr(0, start) + typed;
        } else if (mode != temListOnly) {
          T.insert(start, typed);
        } else if (FAutoCompleteSelected) {
          // In a list-only editor the character first tries to extend the found text; if no item
          // fits, it starts a new search on its own.
          String attempt = T + typed;
          found = FindAndComplete(attempt);
          if (!found) T = typed;
        } else {
          T = typed;
        }
        // Skipped if the attempt above has found an item already.
        if (!found) found = FindAndComplete(T);
        // Without prefix search a list-only editor falls back to the items that start with the
        // typed character alone.
        if (mode == temListOnly && !p->FixedListPrefixSearch() && !found) {
          T = typed;
          found = FindAndComplete(T);
        }
      }
      if ((mode == temListText || mode == temListOnly) && !found) {
        // In the list modes a character that leads to no item is dropped, so the text keeps naming
        // an item. The earlier completion stays marked.
        Key = 0;
        if (mode == temListText && !GetDisplayText().empty()) SetAutoCompleteSelected(true);
        if (mode == temListOnly && p->FixedListPrefixSearch() && wasCompleted) SetAutoCompleteSelected(true);
      }
    }
  }, [&] {
    LockClick(false);
    SetKeyboardAction(false);
    if (p->UsesLookupItems() && FItemLookup && !SameVariantValue(FItemLookup->ReadCurrentKey(), previous))
      MarkChangedAndClick();
  });
  // The completed text is shown already; letting the key through would insert the character again.
  if (found) Key = 0;
  if (Key != 0 && inner) inner->WriteKeyConsumed(false);
}

bool TcxCustomTextEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (TcxCustomEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // The wheel is left to others if there are no items to step through, or while the popup is open
  // and scrolls its own list.
  if (!CanNavigateItems(true) || IsPopupOpen() || !ActiveProperties()->UsesLookupItems() || !FItemLookup ||
      FItemLookup->HasNoItems() || !AcceptsMouseWheel(Shift))
    return false;
  // The wheel counts as used even if the editing could not start, so that the surroundings do not
  // scroll instead. Turning it up goes to the previous item.
  if (StartEditing()) StepItems(WheelDelta > 0 ? ldPrevious : ldNext);
  return true;
}

void TcxCustomTextEdit::DoExit() {
  // The base class finishes leaving the editor first; after that a completion no longer needs its
  // mark.
  TcxCustomEdit::DoExit();
  SetAutoCompleteSelected(false);
}

void TcxCustomTextEdit::KeyPress(char& Key) {
  // An Escape that reverted the value must not also use up the swallow meant for the popup's key.
  if (Key == 27 && ValueResetting() && SwallowNextEnterOrEscape && !IsPopupOpen()) SwallowNextEnterOrEscape = false;
  TcxCustomEdit::KeyPress(Key);
}

// ---------------------------------------------------------------------------------------------
// View data

namespace {

// So large that no row is cut by the rectangle; it serves as the unlimited width as well.
constexpr Integer kUnlimitedHeight = 0x3FFFFFFF;

// Breaks the text into rows of the width, from the top with no limit on the height (at most
// AMaxRows rows when above 0); ACut tells whether text was left over.
Integer BreakIntoRows(TcxCanvas* ACanvas, const String& AText, TcxTextOutFlags AFlags, Integer AWidth,
                      Integer AMaxRows, TcxTextRows& ARows, bool* ACut = nullptr) {
  TcxTextParams params;
  // Spreading the rows over the height is switched off, as it would have no meaning in a rectangle
  // without a real height.
  InitTextParamsOnCanvas(ACanvas->Canvas(), (AFlags & ~tofVDistribute) | tofRowCount, params);
  Integer count = 0;
  // The width is at least 1, so a caller's empty or negative width does not make an inverted
  // rectangle.
  const bool complete = BreakTextIntoRowsOnCanvas(ACanvas->Canvas(), AText.c_str(),
                                                  TRect{0, 0, std::max<Integer>(AWidth, 1), kUnlimitedHeight}, params,
                                                  ARows, count, AMaxRows);
  if (ACut) *ACut = !complete;
  return count;
}

// Several rows with word breaking in place of a single row.
TcxTextOutFlags MultiRowFlags(TcxTextOutFlags AFlags) { return (AFlags & ~tofSingleLine) | tofWordBreak | tofWholeRows; }

}  // namespace

TcxTextEntryMode TcxCustomTextEditViewData::EntryMode() { return TextProperties()->TextEntryMode(); }

void TcxCustomTextEditViewData::InitFromProperties() {
  TcxCustomEditViewData::InitFromProperties();
  // A value source that formats the unfocused value hands over its own text.
  ProviderFormatting = Properties()->UsesUnfocusedDataFormat();
}

bool TcxCustomTextEditViewData::InnerEditPaintsText() {
  auto* edit = dynamic_cast<TcxCustomTextEdit*>(Edit);
  return edit && edit->InnerEditShowsText();
}

Integer TcxCustomTextEditViewData::DrawTextFlagsBase() {
  TcxEditAlignment* a = Properties()->Alignment();
  Integer flags = a->Horz() == taRightJustify ? tofRight : a->Horz() == taCenter ? tofCenter : tofLeft;
  flags |= a->Vert() == taBottomJustify ? tofBottom : a->Vert() == taVCenter ? tofVCenter : tofTop;
  return flags | 0x2C0;
}

TRect TcxCustomTextEditViewData::TextAreaOffsets() {
  TRect r = BaseTextAreaOffsets;
  const TcxTextEntryMode mode = EntryMode();
  // In these modes the view info draws the text in place of the inner edit. The offsets move it by
  // a pixel, on the side it is aligned to and at the top.
  if (!IsInplace && (mode == temListOnly || mode == temNoTyping)) {
    if (Properties()->Alignment()->Vert() == taTopJustify) {
      ++r.top;
      --r.bottom;
    }
    if (Properties()->Alignment()->Horz() == taRightJustify) ++r.right;
    else ++r.left;
  }
  return r;
}

// Measures the space the text wants. The cases in order: a fixed number of rows, a given width,
// rows that end at line breaks, and a single line. AParams.Width below 0 means that the width is
// open. The value is formatted first, so the size is that of the shown text.
TSize TcxCustomTextEditViewData::DefaultContentSize(TcxCanvas* ACanvas, const Variant& AValue,
                                                  const TcxEditSizeParams& AParams) {
  ACanvas->Font()->Assign(Style->ActualFont());
  const Integer line = ACanvas->HeightOfText("Zg");
  const String text = EditValueToDisplayText(AValue);
  const TcxTextOutFlags flags = DrawTextFlagsBase();
  // With the first paint option set an empty text takes no height; otherwise it keeps the height
  // of one line.
  const Integer emptyHeight = (PaintOptions & 1) ? 0 : line;
  const Integer fixedRows = AParams.Limit, rowLimit = AParams.Second;
  const TcxTextEntryMode mode = EntryMode();
  const bool correction = !IsInplace && (mode == temListOnly || mode == temNoTyping);
  TcxTextRows rows;
  TSize size{0, line};
  if (fixedRows > 0) {
    size = TSize{std::max<Integer>(AParams.Width, 0), fixedRows * line};
  } else if (AParams.Width >= 0) {
    // The width left for the text after the edges. For a width of 50 in a stand-alone editor with
    // free text it is 50 - 3 + 2 + 1 = 50, in place it is 50 - 3 + 0 + 1 = 48.
    const Integer available = AParams.Width - 3 + (IsInplace ? 0 : 2) + (correction ? 0 : 1);
    if (available > 0) {
      // The rows the text needs at the given width.
      size.cx = AParams.Width;
      size.cy = text.empty() ? emptyHeight
                             : BreakIntoRows(ACanvas, text, MultiRowFlags(flags), available, rowLimit, rows) * line;
    } else {
      // Nothing can be broken into rows without any width, so the height of one line is reported.
      size = TSize{0, text.empty() ? emptyHeight : line};
    }
  } else if (!(flags & tofSingleLine) ||
             ((PaintOptions & 2) && (Properties()->SupportedOperations() & 2))) {
    // Rows end only at line breaks: the widest of them.
    const Integer count = BreakIntoRows(ACanvas, text, (flags & ~tofSingleLine) | tofCalcRect, kUnlimitedHeight,
                                        rowLimit, rows);
    size = TSize{MaxRowWidth(rows, count), line};
  } else {
    size = TSize{ACanvas->WidthOfText(text), line};
  }
  if (correction) ++size.cx;
  const TSize offsets = ContentOffsetSize();
  // A given width already includes the edges, and only a measured one gets them added. A height of
  // 0 stays 0, so an empty text can take no room at all.
  if (AParams.Width < 0) size.cx += offsets.cx;
  if (size.cy > 0) size.cy += offsets.cy;
  return size;
}

TRect TcxCustomTextEditViewData::ClientExtent(TcxCustomEditViewInfo* AViewInfo) {
  return TcxCustomEditViewData::ClientExtent(AViewInfo);
}

// Here the value is a finished display text. Only the password masking or the letter case is
// applied, not the format.
void TcxCustomTextEditViewData::EditValueToDrawValue(const Variant& Value, TcxCustomTextEditViewInfo* AViewInfo) {
  AViewInfo->DisplayedText = VarToStr(Value);
  TextProperties()->DisplayTextTransform(AViewInfo->DisplayedText);
}

String TcxCustomTextEditViewData::EditValueToText(const Variant& Value) {
  String text;
  try {
    // A source that formats by itself has delivered the final text; formatting it again would
    // spoil it. In the other case a value that cannot be converted gives an empty text instead of
    // stopping the painting.
    if (ProviderFormatting) {
      text = VarToStr(Value);
    } else {
      Variant display;
      TextProperties()->EditValueToDisplayValue(Value, Focused, display);
      text = VarToStr(display);
    }
  } catch (const Exception&) {
  }
  TextProperties()->DisplayTextTransform(text);
  return text;
}

void TcxCustomTextEditViewData::DisplayValueIntoViewInfo(TcxCanvas*, const Variant& DisplayValue,
                                                         TcxCustomEditViewInfo* AInfo) {
  auto* AViewInfo = static_cast<TcxCustomTextEditViewInfo*>(AInfo);
  // The selection below is passed on even if the text is hidden; with an empty text the drawing
  // ends before it is used.
  AViewInfo->DisplayedText = HideText ? String() : VarToStr(DisplayValue);
  AViewInfo->SelectionStart = SelStart;
  AViewInfo->SelectionLength = SelLength;
  if (SelLength == 0) return;
  if (SelBackgroundColor == clDefault) {
    if (SelTextColor != clDefault) {
      AViewInfo->SelectionTextColor = SelTextColor;
      // With one colour given, the other is its complement: the text colour 0x0000FF gets the
      // background 0xFFFF00.
      AViewInfo->SelectionBackColor = static_cast<TColor>(ColorToRGB(SelTextColor) ^ 0xFFFFFF);
    } else if (Style->Color() == clHighlight) {
      // On a background that has the highlight colour itself, the usual selection would not show.
      AViewInfo->SelectionBackColor = clBlack;
      AViewInfo->SelectionTextColor = clWhite;
    } else {
      AViewInfo->SelectionBackColor = clHighlight;
      AViewInfo->SelectionTextColor = clHighlightText;
    }
  } else {
    AViewInfo->SelectionBackColor = SelBackgroundColor;
    AViewInfo->SelectionTextColor = SelTextColor != clDefault
                                        ? SelTextColor
                                        : static_cast<TColor>(ColorToRGB(SelBackgroundColor) ^ 0xFFFFFF);
  }
}

void TcxCustomTextEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                          TcxMouseButtonCode AButton, TShiftState AShift,
                                          TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // The base class sets ClientRect and the font used below, so it has to run first.
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* info = static_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  info->FullSelectionBar = false;
  info->EntryMode = EntryMode();
  info->InnerEditPaints = InnerEditPaintsText();
  info->PopupOpen = Edit && Edit->IsPopupOpen();
  const TRect offsets = TextAreaOffsets();
  info->TextBounds = TRect{info->ClientRect.left + offsets.left, info->ClientRect.top + offsets.top,
                           info->ClientRect.right - offsets.right, info->ClientRect.bottom - offsets.bottom};
  if (!IsInplace && ACanvas) {
    if (info->Font) ACanvas->Font()->Assign(info->Font);
    const Integer line = ACanvas->HeightOfText("Zg");
    // A line that does not fit the text area may use the room down to the client edge, but no
    // more.
    if (info->TextBounds.bottom - info->TextBounds.top < line)
      info->TextBounds.bottom = std::min(info->TextBounds.top + line, info->ClientRect.bottom);
  }
  info->RowLimit = LineCountLimit();
  // Bounds, flags and text may have changed, so the rows are laid out again at the next drawing.
  info->LayoutValid = false;
  PrepareDrawTextFlags(ACanvas, info);
}

// Chooses between one line and several rows for the drawing. The text is broken for trial only if
// the kind and the paint options allow rows and there is a font to measure with; it stays on one
// line if a single row is enough.
void TcxCustomTextEditViewData::PrepareDrawTextFlags(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  AViewInfo->TextFlags = DrawTextFlagsBase();
  if (!TextProperties()->IsMultiLineEditor() && (Properties()->SupportedOperations() & 2) && (PaintOptions & 2) &&
      ACanvas && AViewInfo->Font && !AViewInfo->DisplayedText.empty()) {
    // A single-line text too wide for its rect is shown in rows; rows that do not all fit the
    // height start at the top.
    const TRect offsets = TextAreaOffsets();
    const TRect& t = AViewInfo->TextBounds;
    Integer width = t.right - t.left + offsets.left + offsets.right - ContentMetrics.Left - ContentMetrics.Right -
                    AViewInfo->BorderExtent.left - AViewInfo->BorderExtent.right;
    if (HorzAlignment == taRightJustify) ++width;
    ACanvas->Font()->Assign(AViewInfo->Font);
    const TcxTextOutFlags multi = MultiRowFlags(AViewInfo->TextFlags);
    TcxTextRows rows;
    const Integer count = BreakIntoRows(ACanvas, AViewInfo->DisplayedText, multi, width, 0, rows);
    if (count > 1) {
      AViewInfo->TextFlags = multi;
      TcxTextParams params;
      InitTextParamsOnCanvas(ACanvas->Canvas(), multi, params);
      // With rows of 13 in a height of 30, three rows need 39 and must start at the top; two rows
      // need 26 and may be spread.
      if (count * params.RowHeight > t.bottom - t.top) AViewInfo->TextFlags &= ~tofVDistribute;
    }
  }
  if (AViewInfo->PaintOptions & 8) AViewInfo->TextFlags |= tofEndEllipsis;
  AViewInfo->ComboBoxLook = PaintsAsComboBox();
}

// ---------------------------------------------------------------------------------------------
// View info

void TcxCustomTextEditViewInfo::AssignFrom(TcxContainerViewInfo* AOther) {
  TcxCustomEditViewInfo::AssignFrom(AOther);
  // The laid out rows are not copied, only what they are made from. A source of another kind adds
  // nothing to the base part.
  if (auto* other = dynamic_cast<TcxCustomTextEditViewInfo*>(AOther)) {
    DisplayedText = other->DisplayedText;
    SelectionStart = other->SelectionStart;
    SelectionLength = other->SelectionLength;
    FullSelectionBar = other->FullSelectionBar;
    PopupOpen = other->PopupOpen;
  }
}

void TcxCustomTextEditViewInfo::Translate(Integer DX, Integer DY) {
  TcxCustomEditViewInfo::Translate(DX, DY);
  const TPoint d{DX, DY};
  TextBounds = Moved(TextBounds, d);
  // Rows that are not laid out yet will be placed from TextBounds, which has moved already; moving
  // them too would shift them twice.
  if (LayoutValid) {
    TextRect = Moved(TextRect, d);
    for (auto& row : Rows) {
      row.X += DX;
      row.Y += DY;
    }
  }
}

// Breaks the displayed text into rows and places them, once per calculation. The canvas must
// already have the final font, since the breaking measures with it.
void TcxCustomTextEditViewInfo::PrepareLayout(TcxCanvas* ACanvas) {
  LayoutValid = true;
  RowCount = 0;
  Rows.clear();
  LastRowCut = false;
  if (DisplayedText.empty()) return;
  InitTextParamsOnCanvas(ACanvas->Canvas(), static_cast<TcxTextOutFlags>(TextFlags), TextParams);
  TextRect = TextBounds;
  // No room for text: RowCount stays 0, and DrawTextContent draws nothing.
  if (TextRect.right <= TextRect.left || TextRect.bottom <= TextRect.top) return;
  const bool cut = !BreakTextIntoRowsOnCanvas(ACanvas->Canvas(), DisplayedText.c_str(), TextRect, TextParams, Rows,
                                             RowCount, RowLimit);
  if (RowLimit > 0 && RowCount >= RowLimit) {
    RowCount = RowLimit;
    // Tells the drawing to end the last row with an ellipsis. It applies only if rows were really
    // left out and the flags ask for an ellipsis in a text of several whole rows.
    LastRowCut = cut && (TextFlags & tofEndEllipsis) && (TextFlags & tofWholeRows) && !(TextFlags & tofSingleLine);
  }
  LayoutRows(ACanvas->Handle(), TextRect, TextParams, Rows, RowCount);
  const Integer length = static_cast<Integer>(DisplayedText.size());
  LayoutSelStart = SelectionStart;
  LayoutSelLength = SelectionLength;
  // The selection is cut to the text: for 5 bytes, a start of 3 with a length of 4 leaves 2, and a
  // start outside the text selects nothing.
  if (LayoutSelStart < 0 || LayoutSelStart >= length) LayoutSelLength = 0;
  else if (LayoutSelStart + LayoutSelLength > length) LayoutSelLength = length - LayoutSelStart;
}

void TcxCustomTextEditViewInfo::DrawTextContent(TcxCanvas* ACanvas) {
  if (DisplayedText.empty()) return;
  if (Font) ACanvas->Font()->Assign(Font);
  // On a full bar the text takes the highlight's text colour. Otherwise clDefault falls back to
  // the window text colour.
  ACanvas->Font()->SetColor(FullSelectionBar ? clHighlightText : TextColor == clDefault ? clWindowText : TextColor);
  AdjustTextFont(ACanvas);
  // Laid out only after the font has been set and adjusted, and then kept for later paintings
  // until Calculate discards it.
  if (!LayoutValid) PrepareLayout(ACanvas);
  if (RowCount == 0) return;
  SetBkMode(ACanvas->Handle(), TRANSPARENT);
  SetTextColor(ACanvas->Handle(), ColorToRGB(ACanvas->Font()->Color()));
  DrawTextRows(ACanvas->Handle(), TextRect, TextParams, Rows, RowCount, LayoutSelStart, LayoutSelLength,
               SelectionBackColor, SelectionTextColor, LastRowCut);
}

// Paints from back to front: background and buttons, inner border, bar, text and focus frame. The
// text is left to the inner edit where that shows it, except in a copy made without the window.
void TcxCustomTextEditViewInfo::DrawContent(TcxCanvas* ACanvas) {
  // A transparent editor shows its parent where it fills nothing itself.
  if (BackgroundKind() == ebgParentImage) DrawBackground(ACanvas, Bounds, true, Bounds);
  // A full selection bar paints the inside itself.
  DrawEditBackgroundAndButtons(ACanvas, this, !FullSelectionBar);
  TRect R = ClientRect;
  if (!IsInplace) {
    if ((!NativeStyle || FullSelectionBar) && !Transparent && EntryMode != temNoTyping)
      ACanvas->PaintBordersSolid(R, BackgroundColor(), 1);
    Inflate(R, 1);  // shrinks
  }
  // The handler gets the inner rectangle, already without the border pixel, and takes the place of
  // bar and text.
  if (PaintsByHandler && PaintTextHandler.Assigned()) {
    PaintTextHandler(Edit, ACanvas, R);
  } else {
    if (FullSelectionBar) ACanvas->FillRectWithColor(R, clHighlight);
    if (PaintsCopy || !InnerEditPaints) DrawTextContent(ACanvas);
  }
  if (Focused && !IsInplace && !PopupOpen && (PaintsCopy || !InnerEditPaints)) {
    // The frame is drawn by inverting and depends on the colours set in the canvas, so they are
    // set right before it.
    ACanvas->Font()->SetColor(FullSelectionBar ? clHighlightText : clBtnText);
    ACanvas->SetBrushColor(FullSelectionBar ? clHighlight : BackgroundColor());
    ::DrawFocusRect(ACanvas->Handle(), &R);
  }
}

// Offers the whole text as a hint if it is not fully visible at P. It returns false outside the
// text, for an empty text and if the text fits; the output parameters are set only on true.
bool TcxCustomTextEditViewInfo::QueryHint(const TPoint& P, const TRect& AHintArea, TRect& R, bool& IsMultiLine,
                                          String& Text) {
  TRect area = TextBounds;
  // AHintArea limits the visible part, for example of an editor that is partly scrolled away. It
  // is brought into the coordinates of TextBounds and intersected with them; an empty one means no
  // limit.
  if (!(AHintArea.right <= AHintArea.left || AHintArea.bottom <= AHintArea.top)) {
    const TRect moved = Moved(AHintArea, TPoint{-Origin.x, -Origin.y});
    area = TRect{std::max(moved.left, TextBounds.left), std::max(moved.top, TextBounds.top),
                 std::min(moved.right, TextBounds.right), std::min(moved.bottom, TextBounds.bottom)};
  }
  // TextBounds already lies where the picture was calculated; only the origin in the control moves it.
  const TPoint at{P.x - Origin.x, P.y - Origin.y};
  if (at.x < area.left || at.x >= area.right || at.y < area.top || at.y >= area.bottom) return false;
  if (DisplayedText.empty()) return false;
  // Laid out from the top with no limit on the height (nor on the width of a single row): the
  // text fits when nothing is cut and no row reaches past the area.
  TcxCanvas* canvas = SharedScreenCanvas();
  if (Font) canvas->Font()->Assign(Font);
  AdjustTextFont(canvas);
  // The rows have to be broken as they are drawn: at the width of the text area for several rows,
  // without a limit for a single one, whose real width is then compared below.
  const bool multi = (TextFlags & tofWordBreak) && !(TextFlags & tofSingleLine);
  TcxTextRows rows;
  bool cut = false;
  const Integer count = BreakIntoRows(canvas, DisplayedText, TextFlags, multi ? TextBounds.right - TextBounds.left
                                                                            : kUnlimitedHeight,
                                      RowLimit, rows, &cut);
  bool fits = !cut;
  for (Integer i = 0; fits && i < count; ++i) {
    // Spaces at the end of a row are not seen, so they must not make a text count as too wide.
    String row(rows[static_cast<size_t>(i)].Text, static_cast<size_t>(rows[static_cast<size_t>(i)].TextLength));
    while (!row.empty() && row.back() == ' ') row.pop_back();
    const Integer width = canvas->WidthOfText(row);
    // Two tests: the row must fit the text area, and it must not run past the visible part of it.
    fits = width <= TextBounds.right - TextBounds.left && TextBounds.left + width <= area.right;
  }
  if (fits) {
    TcxTextParams params;
    InitTextParamsOnCanvas(canvas->Canvas(), TextFlags, params);
    // The height is checked last, since it needs the number of rows; each of them has the same
    // height.
    fits = TextBounds.top + count * params.RowHeight <= area.bottom;
  }
  if (fits) return false;
  IsMultiLine = multi;
  Text = DisplayedText;
  // Back in the control's coordinates, the opposite of the shift applied to P above.
  R = Moved(TextBounds, Origin);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Registration

VC_IMPLEMENT_CLASS(TcxTextEdit) {
  using T = TcxTextEdit;
  c.Property("BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  c.Property("Properties", VC_READ(Properties), &T::SetProperties);
  c.Property("Text", &T::Text, [](T& e, const String& v) { e.SetText(v); });
}

namespace {
Integer& TextEditUnitCount() {
  // A static inside a function is made on first use, so the count is ready whatever the order in
  // which the program's units start.
  static Integer count = 0;
  return count;
}
}  // namespace

void InitializecxTextEdit() {
  // Calls are counted and only the first registers, so several users can initialize the unit
  // without registering it twice.
  if (TextEditUnitCount()++ > 0) return;
  EditPropertiesRegistry()->AddClass(TcxTextEditProperties::StaticClass(), ResolveResString(cxSTextEditDescription));
  FilterEditsController()->AddAssociation(TcxTextEditProperties::StaticClass(), TcxFilterTextEditHelper::StaticClass());
}

void FinalizecxTextEdit() {
  // The last matching call removes the registrations, in the reverse order. A call without a
  // matching start finds 0 and leaves the count alone instead of making it negative.
  if (TextEditUnitCount() == 0 || --TextEditUnitCount() > 0) return;
  FilterEditsController()->RemoveAssociation(TcxTextEditProperties::StaticClass(),
                                             TcxFilterTextEditHelper::StaticClass());
  EditPropertiesRegistry()->RemoveClass(TcxTextEditProperties::StaticClass());
}

TClass TcxCustomTextEditProperties::EditClass() { return TcxTextEdit::StaticClass(); }
