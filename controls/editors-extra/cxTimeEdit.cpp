/*
 * Edits a time of day on top of the spin edit. Stepping counts seconds since midnight, while the
 * edit value is a date-time. StoreEditValue keeps its whole days in FSavedDate, and SetTime and
 * DisplayToEditValue put them back, so changing the time keeps the day. A typed character goes
 * through CheckTypedChar, where TimeItemAt finds the field under the caret and CheckTimeItemChar
 * accepts, corrects or refuses the key. The masks come from one table shared by all editors, whose
 * 12-hour entries follow the locale; InitializecxTimeEdit fills them in by creating the format
 * listener.
 */
#include "cxTimeEdit.h"

#include "DateUtils.h"
#include "Utf8.h"
#include "cxFormats.h"

#include <cmath>

const TResStringRec cxSEditTimeConvertError{"cxSEditTimeConvertError", "Could not convert to time"};

namespace {

// The enum value picks the row and A24 the column, so the rows must keep the enum's order. The
// reference is writable because BuildTimeEditLocaleMasks replaces the 12-hour masks in place;
// other callers get the const view from TimeEditFormats.
TcxTimeEditFormat& FormatEntry(TcxTimeEditTimeFormat AFormat, bool A24) {
  static TcxTimeEditFormat table[3][2] = {
      {{"hh:nn:ss ampm", "00:00:00 LL;1;0"}, {"hh:nn:ss", "00:00:00;1;0"}},
      {{"hh:nn ampm", "00:00 LL;1;0"}, {"hh:nn", "00:00;1;0"}},
      {{"hh ampm", "00 LL;1;0"}, {"hh", "00;1;0"}},
  };
  return table[AFormat][A24 ? 1 : 0];
}

TcxTimeEditFormatListener* FormatListener = nullptr;

// Day fraction of a date-time, without its sign.
double TimeOfDay(double Value) { return std::fabs(Value - std::trunc(Value)); }

// Truncates toward zero, so that -1.25 splits into day -1 and time 0.25, which is 06:00. Rounding
// down would give day -2 and no longer match TimeOfDay.
double DaysOf(double Value) { return std::trunc(Value); }

// Ignores case for ASCII letters only; other characters must match exactly. The limit of 128 also
// keeps std::tolower within the range it is defined for.
bool SameTextNoCase(char32_t A, char32_t B) {
  auto lower = [](char32_t c) { return c < 128 ? static_cast<char32_t>(std::tolower(static_cast<int>(c))) : c; };
  return lower(A) == lower(B);
}

void DesignatorsOf(Byte AKind, std::u32string& AAm, std::u32string& APm) {
  switch (AKind) {
    case 0:
      AAm = U"A";
      APm = U"P";
      break;
    case 1:
      AAm = U"AM";
      APm = U"PM";
      break;
    default:
      AAm = Utf8ToCodePoints(FormatSettings.TimeAMString);
      APm = Utf8ToCodePoints(FormatSettings.TimePMString);
      break;
  }
}

}  // namespace

const TcxTimeEditFormat& TimeEditFormats(TcxTimeEditTimeFormat AFormat, bool AUse24HourFormat) {
  return FormatEntry(AFormat, AUse24HourFormat);
}

void BuildTimeEditLocaleMasks() {
  // One mask place per letter, however many bytes the locale's words take.
  const std::u32string shown = Utf8ToCodePoints(FormatDateTime("hh:mm:ss AMPM", 1.5));
  String pattern;
  // The value 1.5 is noon, so the text ends in the PM word, and index 8 is the first place after
  // "12:00:00". For " PM" the pattern becomes " cc" and the full mask "00:00:00 cc;1;0".
  for (size_t i = 8; i < shown.size(); ++i) pattern += shown[i] == U' ' ? ' ' : 'c';
  // In a locale without a PM word only the blank would be left, and it would stay in the mask as a
  // stray place at the end.
  pattern = TrimRight(pattern);
  static const char* const kDigits[] = {"00:00:00", "00:00", "00"};
  // Only the 12-hour column is rewritten, since the 24-hour masks hold no locale text.
  for (Integer f = tfHourMinSec; f <= tfHour; ++f)
    FormatEntry(static_cast<TcxTimeEditTimeFormat>(f), false).EditMask = String(kDigits[f]) + pattern + ";1;0";
}

// Builds the masks at once, so the table fits the current locale without waiting for a change
// notice. The controller may be null, both here and in the destructor.
TcxTimeEditFormatListener::TcxTimeEditFormatListener() : TcxInterfacedPersistent(nullptr) {
  if (TcxFormatController* controller = SharedFormatController()) controller->AddListener(this);
  BuildTimeEditLocaleMasks();
}

TcxTimeEditFormatListener::~TcxTimeEditFormatListener() {
  if (TcxFormatController* controller = SharedFormatController()) controller->RemoveListener(this);
}

// ---- typed characters ---------------------------------------------------------------------------

bool CheckTimeItemChar(TcxCustomMaskEdit* AEdit, char32_t& Key, Integer APosition, const TcxTimeItemInfo& AItem) {
  // A false result refuses the key. A true result with Key left non-zero leaves that character for
  // the mask to place, and Key set to 0 means the text has already been written here. Working in
  // code points keeps APosition a count of characters, even when the designators take several
  // bytes each.
  std::u32string text = Utf8ToCodePoints(AEdit->InnerText());
  const auto at = [&](Integer APos1) -> char32_t {
    return APos1 >= 1 && APos1 <= static_cast<Integer>(text.size()) ? text[static_cast<size_t>(APos1 - 1)] : U' ';
  };
  // Writes at 1-based positions and puts the caret (0-based) where asked.
  const auto write = [&](Integer APos1, const std::u32string& AChars, Integer ACaret) {
    for (size_t i = 0; i < AChars.size(); ++i) {
      const size_t index = static_cast<size_t>(APos1 - 1) + i;
      // Anything beyond the end is dropped, so this loop never makes the text longer. Only the
      // designator branch changes the length, before it calls write.
      if (index < text.size()) text[index] = AChars[i];
    }
    AEdit->PassValueToInnerEdit(Variant(CodePointsToUtf8(text)));
    AEdit->SetSelStartInternally(ACaret);
    // The caret was moved from code, so the mask mode is told of it and does not go on from the
    // old place.
    if (AEdit->Mode()) AEdit->Mode()->SelectionMoved();
  };
  if (AItem.Part == 3) {
    std::u32string am, pm;
    DesignatorsOf(AItem.DesignatorKind, am, pm);
    // Finds the first place where the two designators differ, since only there does a key choose
    // between them. For AM and PM that is place 0; for a pair sharing its first letter it is place
    // 1.
    size_t differ = 0;
    while (differ < am.size() && differ < pm.size() && SameTextNoCase(am[differ], pm[differ])) ++differ;
    const Integer d = AItem.Start + static_cast<Integer>(differ);
    // In the shared beginning only the expected letter is taken, and Key is changed to the
    // designator's own case.
    if (APosition < d) {
      const char32_t want = am[static_cast<size_t>(APosition - AItem.Start)];
      if (!SameTextNoCase(Key, want)) return false;
      Key = want;
      return true;
    }
    // Past the deciding place the letters follow from the choice already made, so the key may only
    // repeat what is shown.
    if (APosition > d) {
      const char32_t have = at(APosition);
      if (!SameTextNoCase(Key, have)) return false;
      Key = have;
      return true;
    }
    const std::u32string* chosen = nullptr;
    if (differ < am.size() && SameTextNoCase(Key, am[differ])) chosen = &am;
    else if (differ < pm.size() && SameTextNoCase(Key, pm[differ])) chosen = &pm;
    if (!chosen) return false;
    // The designator shown now goes whole, however long the new one is.
    const size_t from = static_cast<size_t>(AItem.Start - 1);
    const auto shows = [&](const std::u32string& ADesignator) {
      if (from + ADesignator.size() > text.size()) return false;
      for (size_t i = 0; i < ADesignator.size(); ++i)
        if (!SameTextNoCase(text[from + i], ADesignator[i])) return false;
      return true;
    };
    // The longer word is tried first because the shorter one may be its beginning; the other order
    // would leave the tail of the longer word behind. If neither is shown, as many characters as
    // the new word has are replaced.
    const std::u32string& longer = am.size() >= pm.size() ? am : pm;
    const std::u32string& shorter = am.size() >= pm.size() ? pm : am;
    size_t old = shows(longer) ? longer.size() : shows(shorter) ? shorter.size() : chosen->size();
    if (from <= text.size()) text.replace(from, std::min(old, text.size() - from), *chosen);
    // With no characters to write, this only passes on the text replaced above and moves the
    // caret.
    write(AItem.Start, std::u32string(), AItem.Start + AItem.Length);
    Key = 0;
    return true;
  }
  if (Key < U'0' || Key > U'9') return false;
  const Integer first = AItem.Start, caret = APosition;
  // Shows what the field would hold with the key in place: "19" with 2 typed on its first digit
  // gives "29". The caret must be on one of the field's two digits, because it indexes this pair.
  std::u32string digits{at(first), at(first + 1)};
  digits[static_cast<size_t>(caret - first)] = Key;
  const Integer number = (static_cast<Integer>(digits[0]) - '0') * 10 + (static_cast<Integer>(digits[1]) - '0');
  // A blank or missing neighbour makes the number above meaningless, so it counts only when both
  // places hold digits.
  const bool digitsOnly = digits[0] >= U'0' && digits[0] <= U'9' && digits[1] >= U'0' && digits[1] <= U'9';
  Integer low = 0, high = 59;
  if (AItem.Part == 0) {
    low = AItem.Use24Hour ? 0 : 1;
    high = AItem.Use24Hour ? 23 : 12;
  }
  if (digitsOnly && number >= low && number <= high) return true;
  // The highest first digit the field allows: 2 for hours up to 23, 1 for hours up to 12 and 5 for
  // minutes and seconds.
  const char32_t maxFirst = static_cast<char32_t>(U'0' + high / 10);
  if (caret == first) {
    // Typing 0 over "10" in 12-hour mode would give hour 0, so the old first digit moves right and
    // "01" results. The caret argument is 0-based, so passing the 1-based start puts it on the
    // second digit.
    if (Key == U'0') {
      write(first, std::u32string{U'0', at(first)}, first);
      Key = 0;
      return true;
    }
    // No valid number starts with this digit. Typing 7 over "12" in 24-hour mode writes the
    // leading 0 and moves the caret on, and the mask then places the 7, giving "07".
    if (Key > maxFirst) {
      write(first, U"0", first);  // the key goes into the second position
      return true;
    }
    // The digit is a valid start but the old second digit makes the number too large. Typing 2
    // over "19" in 24-hour mode gives "20".
    write(first, std::u32string{Key, U'0'}, first);
    Key = 0;
    return true;
  }
  // On the second digit a 0 fails the range test when it would make hour 0 in 12-hour mode, and no
  // change of the first digit is tried for it.
  if (Key == U'0') return false;
  // The first digit gives way to the new one: typing 5 as the second digit of "23" would make 25,
  // so the first becomes 0 and the result is "05". The caret stays on the second digit for the
  // mask to place the key.
  write(first, U"0", caret - 1);
  return true;
}

// A cleared digit place is filled with the character 0, so the text still reads as a time. Places
// past the designator position in 12-hour mode return the code 0 instead, since a digit has no
// place in the AM or PM word.
char32_t TcxTimeEditMaskMode::BlankCharAt(Integer APosition) {
  auto* p = dynamic_cast<TcxCustomTimeEditProperties*>(Properties());
  if (p && !p->Use24HourFormat() && APosition > p->DesignatorPosition()) return 0;
  return U'0';
}

// ---- properties ---------------------------------------------------------------------------------

#define VC_READ(fn) [](const T& o) { return const_cast<T&>(o).fn(); }

VC_IMPLEMENT_CLASS(TcxCustomTimeEditProperties) {}

VC_IMPLEMENT_CLASS(TcxTimeEditProperties) {
  using T = TcxTimeEditProperties;
  c.Property("Alignment", VC_READ(Alignment), &T::SetAlignment);
  c.Property("AssignedValues", &T::AssignedSpinValues,
             [](T& p, TcxSpinEditPropertiesValues* v) { p.AssignedValues()->Assign(v); });
  // The defaults listed here must match what the constructor sets. A property at its default is
  // left out of the stream, so a mismatch would bring it back with another value.
  c.Property("AutoCorrectHours", &T::AutoCorrectHours, &T::SetAutoCorrectHours).Default(true);
  c.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  c.Property("BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  c.Property("Circular", &T::Circular, &T::SetCircular).Default(false);
  c.Property("ClearKey", &T::ClearKey, &T::SetClearKey).Default(0);
  c.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  c.Property("ReadOnly", VC_READ(ReadOnly), &T::SetReadOnly)
      .Stored([](const T& p) { return p.AssignedValues()->ReadOnly(); });
  c.Property("ShowDate", &T::ShowDate, &T::SetShowDate).Default(false);
  c.Property("TimeFormat", &T::TimeFormat, &T::SetTimeFormat).Default(tfHourMinSec);
  c.Property("Use24HourFormat", &T::Use24HourFormat, &T::SetUse24HourFormat).Default(true);
  c.Property("UseCtrlIncrement", &T::UseCtrlIncrement, &T::SetUseCtrlIncrement).Default(false);
  c.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing);
  c.Property("UseTimeFormatWhenUnfocused", &T::UseTimeFormatWhenUnfocused, &T::SetUseTimeFormatWhenUnfocused)
      .Default(true);
  c.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  c.Property("OnChange", &T::OnChange, &T::OnChange);
  c.Property("OnEditValueChanged", &T::OnEditValueChanged, &T::OnEditValueChanged);
  c.Property("OnValidate", &T::OnValidate, &T::OnValidate);
}

TcxCustomTimeEditProperties::TcxCustomTimeEditProperties(TPersistent* AOwner)
    : TcxCustomSpinEditProperties(AOwner) {
  BeginUpdate();
  FTimeFormat = tfHourMinSec;
  SetValueType(vtFloat);
  FAutoCorrectHours = true;
  FUse24HourFormat = true;
  FUseTimeFormatWhenUnfocused = true;
  // Reads the two format fields, so it has to follow them. They are set directly rather than
  // through their setters, which would reset the mask and call Changed for each one.
  SetEditMask(TimeEditFormats(FTimeFormat, FUse24HourFormat).EditMask);
  SetIgnoreMaskBlank(true);
  SetIncrement(1);
  SetMinValue(0);
  // The bounds are in seconds, like Value(): 24 * 3600 - 1 = 86399 is 23:59:59, the last second of
  // the day.
  SetMaxValue(86399);
  SetAlwaysShowBlanksAndLiterals(true);
  EndUpdate(false);
}

void TcxCustomTimeEditProperties::ResetEditMask() { SetEditMask(TimeEditFormats(FTimeFormat, FUse24HourFormat).EditMask); }

void TcxCustomTimeEditProperties::SetTimeFormat(TcxTimeEditTimeFormat Value) {
  if (FTimeFormat == Value) return;
  FTimeFormat = Value;
  // The mask is replaced before Changed, so whoever reacts to the change already finds the mask of
  // the new format.
  ResetEditMask();
  Changed();
}

void TcxCustomTimeEditProperties::SetUse24HourFormat(bool Value) {
  if (FUse24HourFormat == Value) return;
  FUse24HourFormat = Value;
  ResetEditMask();
  Changed();
}

void TcxCustomTimeEditProperties::FormatChanged() {
  TcxCustomSpinEditProperties::FormatChanged();
  BeginUpdate();
  // The 12-hour entry of the table may have changed with the locale, and these properties go on
  // using their earlier mask until it is set again.
  Finally([this] { ResetEditMask(); }, [this] { EndUpdate(); });
}

void TcxCustomTimeEditProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomTimeEditProperties*>(Source);
  if (!s) return TcxCustomSpinEditProperties::Assign(Source);
  BeginUpdate();
  Finally([&] {
    TcxCustomSpinEditProperties::Assign(Source);
    SetAutoCorrectHours(s->AutoCorrectHours());
    SetShowDate(s->ShowDate());
    SetTimeFormat(s->TimeFormat());
    SetUse24HourFormat(s->Use24HourFormat());
    SetUseTimeFormatWhenUnfocused(s->UseTimeFormatWhenUnfocused());
  }, [this] { EndUpdate(); });
}

// Positions are 1-based. Hours, minutes and seconds start at 1, 4 and 7; the designator starts at
// 10 after hh:nn:ss, at 7 after hh:nn and at 4 after hh.
Integer TcxCustomTimeEditProperties::TimeItemStart(Byte APart) {
  return APart == 3 ? 10 - 3 * static_cast<Integer>(FTimeFormat) : 3 * APart + 1;
}

void TcxCustomTimeEditProperties::TimeItemAt(Integer APosition, TcxTimeItemInfo& AItem) {
  const Integer maxLength = MaxLength();
  // A caret behind the last character asks for one position too many and is counted as being on
  // the last one.
  if (maxLength > 0 && APosition > maxLength) APosition = maxLength;
  Byte part;
  // The digits end at 8, 5 or 2, depending on the format. Everything after them, the blank
  // included, belongs to the designator.
  if (!FUse24HourFormat && APosition > 8 - 3 * static_cast<Integer>(FTimeFormat)) {
    part = 3;
  } else {
    String format = UpperCase(TimeDisplayFormat());
    const Integer size = static_cast<Integer>(format.size());
    const auto partOf = [](char c) -> Integer { return c == 'H' ? 0 : c == 'N' ? 1 : c == 'S' ? 2 : -1; };
    Integer p = std::clamp(APosition, 1, std::max(size, 1));
    Integer found = size > 0 ? partOf(format[static_cast<size_t>(p - 1)]) : -1;
    // A separator belongs to the field after it: position 3 of hh:nn:ss is the colon, so the next
    // letter is looked at and the minutes are found.
    if (found < 0) found = p < size ? partOf(format[static_cast<size_t>(p)]) : -1;
    part = static_cast<Byte>(found < 0 ? 2 : found);
  }
  AItem.Part = part;
  AItem.Start = TimeItemStart(part);
  AItem.Length = TimeItemLength(part);
  AItem.DesignatorKind = DesignatorKind();
  AItem.Use24Hour = FUse24HourFormat;
}

// On success the text in Value is replaced by its form in the time format, which drops a date
// typed with it. On failure Value stays as it was.
bool TcxCustomTimeEditProperties::AcceptText(Variant& Value, bool) {
  TDateTime t;
  if (!TryStrToDateTime(VarToStr(Value), t)) return false;
  Value = Variant(TrimRight(FormatDateTime(TimeDisplayFormat(), t)));
  return true;
}

// Text has to parse and comes back reformatted. Null, empty, date-time and numeric values pass
// unchanged, and any other kind is refused.
bool TcxCustomTimeEditProperties::CheckEditValue(Variant& Value, bool AFocused) {
  if (VarIsStr(Value)) return AcceptText(Value, AFocused);
  return VarIsNull(Value) || VarIsEmpty(Value) || VariantIsDateTime(Value) || VarIsNumeric(Value);
}

void TcxCustomTimeEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                      bool AFocused) {
  // With focus a null value shows midnight, because the mask needs digits to edit; without focus
  // it shows nothing.
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue)) {
    DisplayValue = Variant(AFocused ? TrimRight(FormatDateTime(TimeDisplayFormat(), 0)) : String());
    return;
  }
  if (!VariantIsDateTime(AEditValue) && !VarIsNumeric(AEditValue) && !VarIsStr(AEditValue))
    throw EConvertError(ResolveResString(cxSEditTimeConvertError));
  const auto show = [&](TDateTime AValue) {
    // The date appears only without focus, when ShowDate is on and the value has whole days. The
    // focused text must fit the mask, which has no room for a date.
    const bool showsDate = AValue != 0 && FShowDate && DaysOf(AValue) != 0;
    if (AFocused || (FUseTimeFormatWhenUnfocused && !showsDate))
      return TrimRight(FormatDateTime(TimeDisplayFormat(), AValue));
    return TrimRight(showsDate ? DateTimeToStr(AValue) : TimeToStr(AValue));
  };
  if (!VarIsStr(AEditValue)) {
    DisplayValue = Variant(show(AEditValue.AsDouble()));
    return;
  }
  // A text that is no time shows the present moment rather than nothing.
  TDateTime value;
  String text;
  bool shown = TryStrToDateTime(AEditValue.AsString(), value);
  if (shown) {
    // Formatting a parsed value can still throw. That case is treated like text that did not parse
    // and ends in the present time too.
    try {
      text = show(value);
    } catch (const Exception&) {
      shown = false;
    }
  }
  DisplayValue = Variant(shown ? text : show(Now()));
}

String TcxCustomTimeEditProperties::DefaultDisplayValue() { return TrimRight(FormatDateTime(TimeDisplayFormat(), 0)); }

void TcxCustomTimeEditProperties::ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties* AItemProperties,
                                                       const String& ADisplayedText, Variant& DisplayValue,
                                                       String& ErrorText, bool& Error) {
  if (ErrorText.empty()) ErrorText = ResolveResString(cxSEditTimeConvertError);
  // Calls the general edit class directly and passes over the spin edit's own override, as the
  // text here is a time and not a plain number.
  TcxCustomEditProperties::ValidateDisplayValue(Sender, AItemProperties, ADisplayedText, DisplayValue, ErrorText,
                                                Error);
}

// ---- the editor ---------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxCustomTimeEdit) {}

VC_IMPLEMENT_CLASS(TcxTimeEdit) {
  using T = TcxTimeEdit;
  c.Property("BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  c.Property("Properties", VC_READ(Properties), &T::SetProperties);
  c.Property("Time", VC_READ(Time), &T::SetTime).Stored([](const T& e) { return const_cast<T&>(e).Time() != 0; });
}

// With focus the time is read from the displayed text, so it includes typing not yet stored.
// Otherwise it comes from the edit value: null gives 0, and text that is no date-time makes
// StrToDateTime raise. The result is a day fraction from 0 up to but not including 1.
TDateTime TcxCustomTimeEdit::Time() {
  double value;
  if (Focused()) {
    Variant v;
    DisplayToEditValue(Variant(GetDisplayText()), v, true);
    value = v.AsDouble();
  } else {
    const Variant edit = EditValue();
    if (VarIsNull(edit) || VarIsEmpty(edit)) value = 0;
    else if (VarIsStr(edit)) value = StrToDateTime(edit.AsString());
    else value = edit.AsDouble();
  }
  return TimeOfDay(value);
}

void TcxCustomTimeEdit::SetTime(TDateTime Value) {
  // Before day zero the time of day is subtracted: day -2 at 06:00 is -2.25. Adding it would give
  // -1.75, which is day -1 at 18:00.
  const double sign = FSavedDate >= 0 ? 1 : -1;
  SetEditValue(Variant::FromDate(FSavedDate + sign * TimeOfDay(Value)));
}

Variant TcxCustomTimeEdit::Value() {
  TcxCustomTimeEditProperties* p = ActiveProperties();
  const String text = GetDisplayText();
  const auto number = [&](size_t AFrom) { return StrToInt(text.substr(std::min(AFrom, text.size()), 2)); };
  const bool h12 = !p->Use24HourFormat();
  Integer seconds = number(0);
  // Hour 12 counts as 0, and the afternoon then adds 43200. So "12:30:00 AM" gives 1800 and
  // "01:00:05 PM" gives 3600 + 5 + 43200 = 46805.
  if (h12) seconds %= 12;
  seconds *= 3600;
  if (p->TimeFormat() != tfHour) seconds += 60 * number(3);
  if (p->TimeFormat() == tfHourMinSec) seconds += number(6);
  const String pm = FormatSettings.TimePMString;
  // An empty PM word has to be ruled out first, since every text ends with the empty string and
  // each time would gain twelve hours.
  if (h12 && !pm.empty() && text.size() >= pm.size() && text.compare(text.size() - pm.size(), pm.size(), pm) == 0)
    seconds += 43200;
  return Variant(static_cast<double>(seconds));
}

void TcxCustomTimeEdit::SetValue(const Variant& Value) { SetTime(Value.AsDouble() / 86400); }

void TcxCustomTimeEdit::ValueToText(const Variant& AValue, String& AText) {
  TcxCustomSpinEdit::ValueToText(Variant::FromDate(AValue.AsDouble() / 86400), AText);
}

// The field under the caret sets the size of the step, and a fast step multiplies minutes and
// seconds by ten but leaves hours alone. On the designator the direction is ignored: the value
// moves to the other half of the day, 46800 to 3600 or back, and so never crosses a bound.
double TcxCustomTimeEdit::StepIncrement(TcxSpinStepKind AKind) {
  TcxTimeItemInfo item;
  ActiveProperties()->TimeItemAt(SelStart() + 1, item);
  const bool fast = AKind == sskFastBackward || AKind == sskFastForward;
  double r;
  switch (item.Part) {
    case 0: r = 3600; break;
    case 1: r = fast ? 600 : 60; break;
    case 2: r = fast ? 10 : 1; break;
    default: return Value().AsDouble() >= 43200 ? -43200 : 43200;
  }
  return AKind == sskBackward || AKind == sskFastBackward ? -r : r;
}

bool TcxCustomTimeEdit::StepValue(TcxSpinStepKind AKind) {
  // Without a window handle there is no caret to name a field and no selection to restore.
  if (!HandleAllocated()) return TcxCustomSpinEdit::StepValue(AKind);
  TcxCustomTimeEditProperties* p = ActiveProperties();
  const Integer caret = SelStart();
  TcxTimeItemInfo item;
  p->TimeItemAt(caret + 1, item);
  Integer start, length = 1;
  if (item.Part == 3) {
    const String text = GetDisplayText();
    start = p->DesignatorPosition();
    while (start < static_cast<Integer>(text.size()) && text[static_cast<size_t>(start)] == ' ') ++start;
    // Read before the step, which will swap the designator. An afternoon value therefore needs the
    // length of the AM word, which is the one shown when the selection is made.
    const bool afternoon = Value().AsDouble() >= 43200;
    length = static_cast<Integer>(Utf8ToCodePoints(afternoon ? FormatSettings.TimeAMString
                                                             : FormatSettings.TimePMString)
                                      .size());
  } else {
    // These are 0-based places of each field's second digit. Selecting that digit after the step
    // keeps the caret in the same field, so a repeated step changes the same part of the time.
    start = caret < 2 ? 1 : caret < 5 ? 4 : 7;
  }
  const bool result = TcxCustomSpinEdit::StepValue(AKind);
  SelectRange(start, length);
  return result;
}

void TcxCustomTimeEdit::DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  TcxCustomTimeEditProperties* p = ActiveProperties();
  const String text = VarToStr(ADisplayValue);
  const bool h12 = !p->Use24HourFormat();
  String time = h12 ? text.substr(0, std::min<size_t>(text.size(), static_cast<size_t>(p->DesignatorPosition())))
                    : text;
  // An hour alone is completed to hh:00 so that it is read as a time of day.
  if (time.size() == 2) time += ":00";
  if (h12) {
    const String rest = text.size() > static_cast<size_t>(p->DesignatorPosition())
                            ? text.substr(static_cast<size_t>(p->DesignatorPosition()))
                            : String();
    const String am = FormatSettings.TimeAMString;
    // Whatever does not contain the AM word is taken as PM, so a missing or damaged designator
    // means afternoon.
    time += !am.empty() && rest.find(am) != String::npos ? am : FormatSettings.TimePMString;
  }
  TDateTime t = 0;
  // Text that is no time counts as midnight and raises no error. The saved day is still added
  // below.
  if (Trim(time).empty() || !TryStrToTime(time, t)) t = 0;
  const double value = FSavedDate + (FSavedDate >= 0 ? 1 : -1) * t;
  AEditValue = value != 0 ? Variant::FromDate(value) : Variant(value);
}

Variant TcxCustomTimeEdit::EditValueFromDisplay() {
  Variant v;
  DisplayToEditValue(Variant(GetDisplayText()), v, true);
  return v;
}

void TcxCustomTimeEdit::StoreEditValue(const Variant& Value, bool AIsUserAction) {
  // Cleared first, so a null or invalid value also forgets the day of the one before it.
  FSavedDate = 0;
  if (!VarIsNull(Value) && !VarIsEmpty(Value) && ActiveProperties()->IsValidEditValue(Value, false)) {
    TDateTime d = 0;
    if (VarIsStr(Value)) TryStrToDateTime(Value.AsString(), d);
    else d = Value.AsDouble();
    FSavedDate = DaysOf(d);
  }
  TcxCustomSpinEdit::StoreEditValue(Value, AIsUserAction);
}

bool TcxCustomTimeEdit::CheckTypedChar(char32_t& Key, Integer APosition) {
  TcxTimeItemInfo item;
  ActiveProperties()->TimeItemAt(APosition, item);
  return CheckTimeItemChar(this, Key, APosition, item);
}

void TcxCustomTimeEdit::PropertiesChanged(TObject* Sender) {
  // While the editor has focus its text may hold unfinished typing, which a refresh from the
  // stored value would overwrite.
  if (InnerEdit() && !Focused()) {
    SynchronizeDisplayValue();
    SetSelStart(static_cast<Integer>(GetDisplayText().size()));
  }
  TcxCustomSpinEdit::PropertiesChanged(Sender);
}

void TcxCustomTimeEdit::ApplyDisplayValue(const Variant& Value) {
  // An empty text in 12-hour mode goes straight to the text edit's version, passing over the
  // overrides between it and this class.
  if (!ActiveProperties()->Use24HourFormat() && VarToStr(Value).empty())
    return TcxCustomTextEdit::ApplyDisplayValue(Value);
  TcxCustomSpinEdit::ApplyDisplayValue(Value);
}

// ---- filter helper and registration -------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxFilterTimeEditHelper) {}

TClass TcxFilterTimeEditHelper::FilterEditClass() { return TcxTimeEdit::StaticClass(); }

void TcxFilterTimeEditHelper::PrepareFilterEdit(TcxCustomEdit* AEdit, TcxCustomEditProperties* ASourceProperties) {
  TcxFilterSpinEditHelper::PrepareFilterEdit(AEdit, ASourceProperties);
  // Starts the filter's editor at midnight, so it holds a time from the beginning.
  if (auto* edit = dynamic_cast<TcxCustomTimeEdit*>(AEdit)) edit->SetTime(0);
}

void InitializecxTimeEdit() {
  // The registry entry serves as the mark that this has run. A second pass would create another
  // listener and lose the pointer to the first.
  if (EditPropertiesRegistry()->IndexOfClass(TcxTimeEditProperties::StaticClass()) >= 0) return;
  FormatListener = new TcxTimeEditFormatListener;
  EditPropertiesRegistry()->AddClass(TcxTimeEditProperties::StaticClass(),
                                     "TimeEdit|Represents an editor displaying time values");
  FilterEditsController()->AddAssociation(TcxTimeEditProperties::StaticClass(),
                                          TcxFilterTimeEditHelper::StaticClass());
  RegisterClasses({TcxTimeEdit::StaticClass(), TcxTimeEditProperties::StaticClass()});
}

// Undoes the registration, and does nothing if it never took place. Deleting the listener also
// takes it off the format controller, and the cleared pointer allows a later initialisation.
void FinalizecxTimeEdit() {
  if (EditPropertiesRegistry()->IndexOfClass(TcxTimeEditProperties::StaticClass()) < 0) return;
  FilterEditsController()->RemoveAssociation(TcxTimeEditProperties::StaticClass(),
                                             TcxFilterTimeEditHelper::StaticClass());
  EditPropertiesRegistry()->RemoveClass(TcxTimeEditProperties::StaticClass());
  delete FormatListener;
  FormatListener = nullptr;
}

TClass TcxCustomTimeEditProperties::EditClass() { return TcxTimeEdit::StaticClass(); }
