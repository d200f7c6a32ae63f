/*
 * Implements a date editor with a drop-down calendar: its settings, the conversion between dates
 * and text, the popup window, the calendar and the filter helper. The properties object picks an
 * input mask from Kind and InputKind, turns values into text and checks typed text; the edit
 * stores the result and keeps the time of day apart in a saved time when only a date is shown.
 * Opening the popup loads the calendar from the edit's current date, and a choice there comes back
 * through ApplyCalendarDate. NullDate stands for "no date" throughout and becomes a Null edit
 * value.
 */
#include "cxDateEdit.h"

#include "DateUtils.h"
#include "cxFormats.h"

#include <cmath>

const TResStringRec cxSDateEditConvertError{"cxSDateEditConvertError", "Could not convert to date"};
const TResStringRec cxSDateEditInvalidDate{"cxSDateEditInvalidDate", "Invalid Date"};

namespace {

// A date is a double with the day in the whole part and the time in the size of the fraction, so
// before day zero the time has to be subtracted. Day -2 at 06:00 is -2 + (-1 * 0.25) = -2.25,
// while day 2 at 06:00 is 2.25. Zero counts as positive.
double DateSignOf(double V) { return V < 0 ? -1 : 1; }

bool DateIn(const TRect& R, const TPoint& P) { return PtInRect(&R, P) != 0; }

// NullDate is ruled out first, so "no date" does not count as having a time, whatever its fraction
// is.
bool DateHasTime(TDateTime D) { return D != NullDate && TimePortion(D) != 0; }

// Without a format controller the answer is false. Callers pass the negated result to
// TryTextToDate, so they then parse as they do with a controller that does not use the platform's
// formats.
bool UsesPlatformFormats() {
  TcxFormatController* c = SharedFormatController();
  return c && c->UsesPlatformFormats();
}

}  // namespace

// ---- assigned values ----------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxDateEditPropertiesValues) {
  using T = TcxDateEditPropertiesValues;
  c.Property("DateButtons", &T::DateButtons, &T::SetDateButtons).Default(false);
  c.Property("InputKind", &T::InputKind, &T::SetInputKind).Default(false);
  // These two publish the base class's MaxValue and MinValue flags under date names. Assign and
  // RestoreDefaults below therefore leave them to the base class and handle just the two flags
  // declared here.
  c.Property("MaxDate", &T::MaxValue, &T::SetMaxValue).Default(false);
  c.Property("MinDate", &T::MinValue, &T::SetMinValue).Default(false);
}

void TcxDateEditPropertiesValues::SetDateButtons(bool Value) {
  if (FDateButtons == Value) return;
  FDateButtons = Value;
  if (OwnerProperties()) OwnerProperties()->Changed();
}

// InputKind() of the owner reads this flag to choose the mask, so a change has to reach the
// owner's Changed, which rebuilds the mask. Setting the same value again returns early and
// notifies nobody.
void TcxDateEditPropertiesValues::SetInputKind(bool Value) {
  if (FInputKind == Value) return;
  FInputKind = Value;
  if (OwnerProperties()) OwnerProperties()->Changed();
}

// A source of another class goes to the base method. Otherwise the flags are copied inside one
// update, so the owner does not react to each flag on its own.
void TcxDateEditPropertiesValues::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxDateEditPropertiesValues*>(Source);
  if (!s) return TcxTextEditPropertiesValues::Assign(Source);
  BeginUpdate();
  Finally([&] {
    TcxTextEditPropertiesValues::Assign(Source);
    SetDateButtons(s->DateButtons());
    SetInputKind(s->InputKind());
  }, [this] { EndUpdate(); });
}

// Only the flags are reset. The owner's stored buttons and input kind stay in their fields but are
// ignored from then on, because its getters fall back to the defaults for its Kind.
void TcxDateEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  Finally([&] {
    TcxTextEditPropertiesValues::RestoreDefaults();
    SetDateButtons(false);
    SetInputKind(false);
  }, [this] { EndUpdate(); });
}

// ---- properties ---------------------------------------------------------------------------------

#define VC_READ(fn) [](const T& o) { return const_cast<T&>(o).fn(); }

VC_IMPLEMENT_CLASS(TcxCustomDateEditProperties) {}

VC_IMPLEMENT_CLASS(TcxDateEditProperties) {
  using T = TcxDateEditProperties;
  // VC_READ wraps getters that are not const: it casts the const away and relies on the local
  // alias T, so each block that uses it must define T.
  c.Property("Alignment", VC_READ(Alignment), &T::SetAlignment);
  c.Property("ArrowsForYear", &T::ArrowsForYear, &T::SetArrowsForYear).Default(true);
  // Writing copies the flags into the existing object; the pointer held by the properties is not
  // replaced.
  c.Property("AssignedValues", &T::AssignedDateValues,
             [](T& p, TcxDateEditPropertiesValues* v) { p.AssignedValues()->Assign(v); });
  c.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  c.Property("ButtonGlyph", VC_READ(ButtonGlyph), &T::SetButtonGlyph);
  c.Property("ClearKey", &T::ClearKey, &T::SetClearKey).Default(0);
  // Stored only when set explicitly. Otherwise the default derived from Kind would be written out,
  // come back as an explicit choice and stop following Kind. InputKind below has the same rule.
  c.Property("DateButtons", VC_READ(DateButtons), &T::SetDateButtons).Stored([](const T& p) {
    return p.AssignedDateValues()->DateButtons();
  });
  c.Property("DateOnError", &T::DateOnError, &T::SetDateOnError).Default(deNoChange);
  c.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  c.Property("ImeName", &T::ImeName, &T::SetImeName);
  c.Property("ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  c.Property("InputKind", VC_READ(InputKind), &T::SetInputKind).Stored([](const T& p) {
    return p.AssignedDateValues()->InputKind();
  });
  c.Property("Kind", &T::Kind, &T::SetKind).Default(ckDate);
  c.Property("MaxDate", VC_READ(MaxDate), &T::SetMaxDate).Stored([](const T& p) {
    return p.AssignedValues()->MaxValue();
  });
  c.Property("MinDate", VC_READ(MinDate), &T::SetMinDate).Stored([](const T& p) {
    return p.AssignedValues()->MinValue();
  });
  c.Property("PostPopupValueOnTab", &T::PostPopupValueOnTab, &T::SetPostPopupValueOnTab).Default(false);
  c.Property("ReadOnly", VC_READ(ReadOnly), &T::SetReadOnly)
      .Stored([](const T& p) { return p.AssignedValues()->ReadOnly(); });
  c.Property("SaveTime", &T::SaveTime, &T::SetSaveTime).Default(true);
  c.Property("ShowTime", &T::ShowTime, &T::SetShowTime).Default(true);
  c.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing);
  c.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  c.Property("WeekNumbers", &T::WeekNumbers, &T::SetWeekNumbers).Default(false);
  c.Property("YearsInMonthList", &T::YearsInMonthList, &T::SetYearsInMonthList).Default(true);
  c.Property("OnChange", &T::OnChange, &T::OnChange);
  c.Property("OnCloseUp", &T::OnCloseUp, &T::OnCloseUp);
  c.Property("OnEditValueChanged", &T::OnEditValueChanged, &T::OnEditValueChanged);
  c.Property("OnInitPopup", &T::OnInitPopup, &T::OnInitPopup);
  c.Property("OnPopup", &T::OnPopup, &T::OnPopup);
  c.Property("OnValidate", &T::OnValidate, &T::OnValidate);
}

// The date flags object must be in place first, since UpdateEditMask asks InputKind(), which reads
// a flag through AssignedDateValues(). The last call builds the mask for the initial Kind, so a
// new object has one before any setter runs.
TcxCustomDateEditProperties::TcxCustomDateEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner) {
  ReplaceAssignedValues(new TcxDateEditPropertiesValues(this));
  BeginUpdate();
  SetCaseInsensitive(true);
  SetImmediateDropDown(false);
  SetPopupSizeable(false);
  EndUpdate(false);
  UpdateEditMask();
}

void TcxCustomDateEditProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TcxCustomDateEditProperties*>(Source);
  if (!s) return TcxCustomPopupEditProperties::Assign(Source);
  BeginUpdate();
  Finally([&] {
    TcxCustomPopupEditProperties::Assign(Source);
    SetArrowsForYear(s->ArrowsForYear());
    // The target's own flag is cleared first and set again only if the source had an explicit
    // choice. Without this the target would keep its old buttons, or would freeze the source's
    // derived default as an explicit value. InputKind is copied the same way.
    AssignedDateValues()->SetDateButtons(false);
    if (s->AssignedDateValues()->DateButtons()) SetDateButtons(s->DateButtons());
    SetDateOnError(s->DateOnError());
    AssignedDateValues()->SetInputKind(false);
    if (s->AssignedDateValues()->InputKind()) SetInputKind(s->InputKind());
    SetKind(s->Kind());
    SetSaveTime(s->SaveTime());
    SetShowTime(s->ShowTime());
    SetWeekNumbers(s->WeekNumbers());
    SetYearsInMonthList(s->YearsInMonthList());
  }, [this] { EndUpdate(); });
}

// Explicit buttons win. Otherwise a pure date offers Clear and Today, and any other kind offers
// Clear and Now.
TDateButtons TcxCustomDateEditProperties::DateButtons() {
  if (AssignedDateValues()->DateButtons()) return FDateButtons;
  return FKind == ckDate ? TDateButtons{btnClear, btnToday} : TDateButtons{btnClear, btnNow};
}

void TcxCustomDateEditProperties::SetDateButtons(TDateButtons Value) {
  // Equal buttons are no reason to return while the flag is off: the call must still turn a
  // derived default into an explicit choice.
  if (AssignedDateValues()->DateButtons() && FDateButtons == Value) return;
  FDateButtons = Value;
  BeginUpdate();
  Finally([&] {
    AssignedDateValues()->SetDateButtons(true);
    // Needed besides the flag, because the flag's setter stays silent when it is already true and
    // only the button set has changed.
    Changed();
  }, [this] { EndUpdate(); });
}

// The order matters: a calendar that is not Gregorian forces ikStandard even over an explicit
// choice, then the explicit choice counts, then Kind decides, with ikRegExpr for a date and ikMask
// for a date with time.
TcxInputKind TcxCustomDateEditProperties::InputKind() {
  if (!IsGregorianCalendar(nullptr)) return ikStandard;
  if (AssignedDateValues()->InputKind()) return FInputKind;
  return FKind == ckDate ? ikRegExpr : ikMask;
}

void TcxCustomDateEditProperties::SetInputKind(TcxInputKind Value) {
  if (AssignedDateValues()->InputKind() && FInputKind == Value) return;
  FInputKind = Value;
  BeginUpdate();
  Finally([&] {
    AssignedDateValues()->SetInputKind(true);
    Changed();
  }, [this] { EndUpdate(); });
}

void TcxCustomDateEditProperties::UpdateEditMask() {
  // Setting the mask can lead back here through Changed, so the flag cuts off the nested call.
  if (FUpdatingMask) return;
  FUpdatingMask = true;
  const bool locked = ChangesLocked();
  LockChanges(true);
  Finally([&] {
    TcxFormatController* c = SharedFormatController();
    const bool dateTime = FKind == ckDateTime;
    switch (InputKind()) {
      case ikMask:
        SetMaskKind(emkStandard);
        SetEditMask(c ? (dateTime ? c->StandardDateTimeMask() : c->StandardDateMask()) : String());
        break;
      case ikRegExpr:
        SetMaskKind(emkRegExprEx);
        SetEditMask(c ? (dateTime ? c->RegExprDateTimeMask() : c->RegExprDateMask()) : String());
        break;
      default:
        // Free text entry has no mask. The mask kind is left as it was, and an empty mask is also
        // what the two cases above set when there is no format controller.
        SetEditMask(String());
        break;
    }
  }, [&] {
    LockChanges(locked && false);
    FUpdatingMask = false;
  });
}

// The mask is rebuilt before the base class passes the change on, so whoever reacts to it already
// finds the mask that fits the new settings. While changes are locked the rebuild is skipped.
void TcxCustomDateEditProperties::Changed() {
  if (!ChangesLocked()) UpdateEditMask();
  TcxCustomPopupEditProperties::Changed();
}

// The standard mask gets a mode of its own so that blanked time digits are filled through
// BlankCharAt; other mask kinds use the inherited modes.
std::unique_ptr<TcxMaskEditCustomMode> TcxCustomDateEditProperties::ModeFor(TcxEditMaskKind AKind,
                                                                           TcxCustomMaskEdit* AEdit) {
  if (AKind == emkStandard) return std::make_unique<TcxDateEditMaskStandardMode>(AEdit, this);
  return TcxCustomPopupEditProperties::ModeFor(AKind, AEdit);
}

TcxCustomEditPopupWindow* TcxCustomDateEditProperties::CreatePopupWindow(TcxCustomDropDownEdit* AEdit) {
  return new TcxDateEditPopupWindow(AEdit);
}

// AWhich 0 asks for the lower bound, any other value for the upper one. A bound of 0 means "not
// set". When both are set they count only if the maximum is greater: 100 to 200 gives two active
// bounds, 200 to 100 or 100 to 100 gives none, and 100 with 0 gives just the lower one.
bool TcxCustomDateEditProperties::IsValueBoundActive(Integer AWhich) {
  const double lo = MinValue(), hi = MaxValue();
  if (lo != 0 && hi != 0) return hi > lo;
  return AWhich == 0 ? lo != 0 : hi != 0;
}

// True when at least one bound is active under the rule of IsValueBoundActive; change the two
// methods together.
bool TcxCustomDateEditProperties::HasValueRange() {
  const double lo = MinValue(), hi = MaxValue();
  if (lo != 0 && hi != 0) return hi > lo;
  return lo != 0 || hi != 0;
}

// Compares the mask text itself, because the positions used by TimeItemAt and EditingEmptyText fit
// only the controller's own layout. Once another mask is set, the special handling of time items
// switches itself off.
bool TcxCustomDateEditProperties::UsesStandardDateTimeMask() {
  TcxFormatController* c = SharedFormatController();
  return c && FKind == ckDateTime && InputKind() == ikMask && EditMask() == c->StandardDateTimeMask();
}

// The text an edit shows for "no date". It is empty without a mask; with one it is the mask's
// blank text, and for editing under the standard date-time mask the time part shows midnight.
// Callers compare against it to recognise an empty entry.
String TcxCustomDateEditProperties::EditingEmptyText(bool AForEditing) {
  if (!IsMasked()) return String();
  std::unique_ptr<TcxMaskEditCustomMode> mode = CreateModeForMask(EditMask());
  if (!mode) return String();
  String text = mode->EmptyText();
  if (!AForEditing || !UsesStandardDateTimeMask()) return text;
  // Blanks for the date and midnight for the time: the time's digits are never blank.
  String midnight;
  DateTimeToEditText(true, true, false, midnight, 0.0);
  // Lengths are counted in code points, not bytes, since a locale's separators or day markers may
  // take several bytes in UTF-8.
  std::u32string empty = Utf8ToCodePoints(text);
  const std::u32string zero = Utf8ToCodePoints(midnight);
  const size_t n = static_cast<size_t>(SharedFormatController()->FormatTextWidth(SharedFormatController()->TimeItems()));
  // Keeps the unsigned subtractions below from wrapping round when either text is shorter than the
  // time part.
  if (n > empty.size() || n > zero.size()) return text;
  // Relies on the time standing at the end of both texts. With a blank text of 19 characters and a
  // time of 8, the characters from index 11 on are replaced by the last 8 of the midnight text.
  empty.replace(empty.size() - n, n, zero, zero.size() - n, n);
  return CodePointsToUtf8(empty);
}

// Null is returned both for an empty entry and for text that cannot be read, so a caller that has
// to tell them apart must check for itself. With deToday unreadable text gives the current date
// instead, without the time unless Kind is ckDateTime.
Variant TcxCustomDateEditProperties::TextToDateValue(const String& AText) {
  // Both empty forms are tested because they differ under the standard date-time mask: one has
  // blanks in the time part, the other midnight.
  if (AText.empty() || AText == EditingEmptyText(false) || AText == EditingEmptyText(true)) return Null();
  TDateTime d = NullDate;
  if (TryTextToDate(AText, !UsesPlatformFormats(), d) && d != NullDate) return Variant::FromDate(d);
  if (FDateOnError == deToday) {
    const TDateTime now = DateClockNow();
    return Variant::FromDate(FKind == ckDateTime ? now : std::trunc(now));
  }
  return Null();
}

// While editing, a date with time shows its time if it has one, and under ikMask even at midnight,
// since the mask has places for it. A pure date shows it only in free text entry with ShowTime on.
// For display just a pure date with ShowTime off leaves the time out, so midnight counts as a time
// to show there.
bool TcxCustomDateEditProperties::NeedsTimeInText(bool AForEditing, TDateTime ADate) {
  if (AForEditing) {
    if (FKind == ckDateTime) return DateHasTime(ADate) || InputKind() == ikMask;
    return FShowTime && DateHasTime(ADate) && InputKind() == ikStandard;
  }
  return !(FKind == ckDate && !FShowTime);
}

// Blank values and NullDate give the empty text; a value that is neither text, date nor number
// raises EConvertError. So does unreadable text, unless DateOnError is deToday, where
// TextToDateValue supplies today's date and that is shown.
String TcxCustomDateEditProperties::ValueToText(const Variant& AValue, bool AForEditing) {
  if (VariantIsBlank(AValue) || VarIsEmpty(AValue)) return EditingEmptyText(AForEditing);
  if (!VarIsStr(AValue) && !VariantIsDateTime(AValue) && !VarIsNumeric(AValue))
    throw EConvertError(ResolveResString(cxSDateEditConvertError));
  TDateTime d;
  if (VarIsStr(AValue)) {
    const Variant v = TextToDateValue(AValue.AsString());
    if (VarIsNull(v) || v.AsDouble() == NullDate) throw EConvertError(ResolveResString(cxSDateEditConvertError));
    d = v.AsDouble();
  } else {
    d = AValue.AsDouble();
  }
  if (d == NullDate) return EditingEmptyText(AForEditing);
  // Cutting off the fraction is how the time is suppressed: the formatting calls below receive no
  // flag for it.
  if (!NeedsTimeInText(AForEditing, d)) d = DatePortion(d);
  String text;
  if (AForEditing) DateTimeToEditText(InputKind() == ikMask, FKind == ckDateTime, false, text, d);
  else DateTimeToEditText(false, false, false, text, d);
  return TrimRight(text);
}

// Unlike ValueToText this applies no NeedsTimeInText rule. A caller that wants no time must pass
// DatePortion of the date.
String TcxCustomDateEditProperties::EditingTextOf(TDateTime ADate) {
  String text;
  DateTimeToEditText(InputKind() == ikMask, FKind == ckDateTime, false, text, ADate);
  return TrimRight(text);
}

void TcxCustomDateEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AFocused) {
  DisplayValue = Variant(ValueToText(AEditValue, AFocused));
  if (AFocused && IsMasked()) {
    // The base method reads its first argument while writing DisplayValue, so it gets a copy
    // instead of the same variant for both.
    const Variant text = DisplayValue;
    TcxCustomMaskEditProperties::PrepareDisplayValue(text, DisplayValue, true);
  }
}

bool TcxCustomDateEditProperties::AcceptText(Variant& Value, bool AFocused) {
  // Free text has no mask to judge it, so it must read as a real date. Under a mask the inherited
  // check decides.
  if (InputKind() == ikStandard) {
    TDateTime d = NullDate;
    return TryTextToDate(VarToStr(Value), !UsesPlatformFormats(), d) && d != NullDate;
  }
  return TcxCustomPopupEditProperties::AcceptText(Value, AFocused);
}

bool TcxCustomDateEditProperties::IsValidEditValue(const Variant& Value, bool) {
  try {
    // Null is no date and valid; a string, the empty one too, is valid only when it reads as a date.
    if (!VarIsStr(Value)) return VariantIsBlank(Value) || VarIsEmpty(Value) || VariantIsDateTime(Value) || VarIsNumeric(Value);
    // With DateOnError at deToday unreadable text passes as valid too, because TextToDateValue
    // returns today's date for it.
    const Variant v = TextToDateValue(Value.AsString());
    return !VarIsNull(v) && v.AsDouble() != NullDate;
  } catch (const Exception&) {
    return false;
  }
}

// Works in three steps: read the text into d, let the OnValidate handlers or DateOnError settle a
// failure, then check the range and rebuild the text from d. On an error the edit's current text
// is put back, unless a handler changed the value. For a sender that is not a date edit it stops
// after the second step.
void TcxCustomDateEditProperties::ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties* AItemProperties,
                                                       const String& ADisplayedText, Variant& DisplayValue,
                                                       String& ErrorText, bool& Error) {
  auto* edit = dynamic_cast<TcxCustomDateEdit*>(Sender);
  const String empty = EditingEmptyText(true);
  TDateTime d = NullDate;
  bool handlerChanged = false;
  ErrorText = ResolveResString(cxSDateEditInvalidDate);
  Error = false;
  try {
    // An empty entry is not an error: d stays NullDate and the last part of the method clears the
    // value.
    if (VarToStr(DisplayValue) != empty && !VarToStr(DisplayValue).empty())
      Error = !SmartTextToDate(VarToStr(DisplayValue), d);
    const bool hasHandler = OnValidate.Assigned() || (AItemProperties && AItemProperties->OnValidate.Assigned());
    if (hasHandler) {
      // Handlers see the date written out in the editing format, not the short form the user may
      // have typed.
      if (VarToStr(DisplayValue) != empty && !Error) DisplayValue = Variant(EditingTextOf(d));
      RunValidateEvents(Sender, AItemProperties, ADisplayedText, DisplayValue, ErrorText, handlerChanged, Error);
      // A handler may have put in other text, so it is read again; otherwise d would still hold
      // the date typed before.
      if (!Error && VarToStr(DisplayValue) != empty && !VarToStr(DisplayValue).empty())
        Error = !SmartTextToDate(VarToStr(DisplayValue), d);
    } else if (Error) {
      // DateOnError applies only without handlers; with them, their verdict stands. Any setting
      // other than deToday or deNull leaves the error in place.
      if (FDateOnError == deToday) {
        const TDateTime now = DateClockNow();
        d = FKind == ckDateTime ? now : std::trunc(now);
        Error = false;
      } else if (FDateOnError == deNull) {
        d = NullDate;
        Error = false;
      }
    }
  } catch (const Exception&) {
    Error = true;
  }
  if (Error) {
    if (!handlerChanged && edit) DisplayValue = Variant(edit->GetDisplayText());
    return;
  }
  if (!edit) return;
  const String shown = VarToStr(DisplayValue);
  // After deToday the text may still be the unreadable entry. That is harmless to the result,
  // because it is tested only for being non-empty and the final text is built from d.
  if (d != NullDate && shown != empty && !shown.empty()) {
    try {
      if (HasValueRange()) {
        // The range check sees the date as read, before a saved time is added below.
        CheckValueBounds(Variant::FromDate(d), ErrorText, edit, Error);
        if (Error) {
          DisplayValue = Variant(edit->GetDisplayText());
          return;
        }
      }
      // For a pure date, a typed time replaces the saved one. With no time typed, SaveTime puts
      // the saved one back, so day 45000 with a saved 0.75 becomes 45000.75, or 18:00; without
      // SaveTime it is forgotten. As d is local, SavedTime is what carries the time on to
      // DisplayToEditValue.
      if (FKind == ckDate) {
        if (DateHasTime(d)) edit->SetSavedTime(TimePortion(d));
        else if (FSaveTime) d = d + DateSignOf(d) * edit->SavedTime();
        else edit->SetSavedTime(0);
      }
      DisplayValue = Variant(EditingTextOf(FKind == ckDate && !NeedsTimeInText(true, d) ? DatePortion(d) : d));
    } catch (const Exception&) {
      Error = true;
      DisplayValue = Variant(edit->GetDisplayText());
    }
    return;
  }
  const Variant old = edit->EditValue();
  // Here d still holds a date only if a handler blanked the text after it had been read. In that
  // case a saved time is kept as the whole value; otherwise the value becomes Null and the saved
  // time is dropped.
  if (d != NullDate && FKind == ckDate && FSaveTime && edit->SavedTime() != 0) {
    edit->AssignEditValueField(Variant::FromDate(edit->SavedTime()));
    DisplayValue = Variant(EditingTextOf(edit->SavedTime()));
  } else {
    edit->AssignEditValueField(Null());
    edit->SetSavedTime(0);
    DisplayValue = Variant(empty);
  }
  // The value was set through AssignEditValueField, so the notification is raised here, and only
  // if the type or the value really differs from before.
  if (!SameVariantTypeAndValue(old, edit->EditValue())) edit->NotifyEditValueChanged();
}

// Chooses what a deleted character turns into: a space outside the time, a digit inside it. For a
// two-digit hour starting at position 12 on a 12-hour clock, position 12 gives '1' and position 13
// gives '2'; on a 24-hour clock both give '0'.
char32_t TcxCustomDateEditProperties::BlankCharAt(Integer APosition) {
  TcxTimeItemInfo item;
  if (!TimeItemAt(APosition, item)) return U' ';
  if (item.Part == 3) return 0;
  // A 12-hour clock has no hour 00: a blanked hour reads as midnight's 12, as the empty text shows it.
  if (item.Part == 0 && !item.Use24Hour && item.Length == 2) return APosition == item.Start ? U'1' : U'2';
  return U'0';
}

// Finds the time item under a mask position. It returns false for date items and for any mask but
// the standard date-time one, and AItem is then left unfilled, so callers must test the result
// first.
bool TcxCustomDateEditProperties::TimeItemAt(Integer APosition, TcxTimeItemInfo& AItem) {
  if (!UsesStandardDateTimeMask()) return false;
  TcxFormatController* c = SharedFormatController();
  TcxFormatItemPlace place;
  if (!c->FindItemAtPosition(c->DateTimeItems(), APosition, place)) return false;
  Byte part;
  switch (place.Kind) {
    case 4: part = 0; break;
    case 5: part = 1; break;
    case 6: part = 2; break;
    case 8: part = 3; break;
    default: return false;
  }
  AItem.Part = part;
  AItem.Start = place.Start;
  AItem.Length = place.Length;
  AItem.DesignatorKind = static_cast<Byte>(place.MarkerKind);
  AItem.Use24Hour = c->DateTimeItems().HasTwentyFourHourClock();
  return true;
}

char32_t TcxDateEditMaskStandardMode::BlankCharAt(Integer APosition) {
  // The mode knows its properties only by their base type. If they are not date properties, the
  // standard blank character is used.
  auto* p = dynamic_cast<TcxCustomDateEditProperties*>(Properties());
  return p ? p->BlankCharAt(APosition) : TcxMaskEditStandardMode::BlankCharAt(APosition);
}

// ---- popup window -------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxDateEditPopupWindow) {}

// Key preview lets the window see keys before the focused child does. KeyDown below needs that to
// pass calendar keys on while a button or the time editor has the focus.
TcxDateEditPopupWindow::TcxDateEditPopupWindow(TControl* AOwnerControl) : TcxPopupEditPopupWindow(AOwnerControl) {
  SetKeyPreview(true);
}

bool TcxDateEditPopupWindow::IsCalendarKey(Word Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) {
    // Once clicked into, the time editor's inner edit is the active control: it speaks for its editor.
    TWinControl* active = ActiveControl();
    if (TcxContainer* container = ContainerOfControl(active)) active = container;
    // On a button Escape goes to the calendar at once. In the time editor it does so only if the
    // time is unchanged, so a user who has edited the time does not lose the popup with that key
    // press.
    if (dynamic_cast<TcxButton*>(active)) return true;
    if (auto* time = dynamic_cast<TcxTimeEdit*>(active)) return !time->IsChangedSinceEnter();
    return false;
  }
  if ((Key == VK_UP || Key == VK_DOWN) && Shift.Contains(ssAlt)) return true;
  // Alt+F4 is left out, since it is the system's key for closing a window.
  return Key == VK_F4 && !Shift.Contains(ssAlt);
}

void TcxDateEditPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  TcxPopupEditPopupWindow::KeyDown(Key, Shift);
  // The base class can consume the key by setting it to 0; the calendar must not act on it a
  // second time.
  if (Key == 0 || !IsCalendarKey(Key, Shift)) return;
  auto* edit = dynamic_cast<TcxCustomDateEdit*>(OwnerControl());
  if (edit && edit->Calendar()) edit->Calendar()->KeyDown(Key, Shift);
}

// ---- popup calendar -----------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxPopupCalendar) {}

// A caption is highlighted only while the popup is open. The edit calls this from PopupShowing and
// PopupClosed, so a highlight does not survive into the next opening.
void TcxPopupCalendar::UpdateHotCaption() {
  if (OwnerEdit && OwnerEdit->IsPopupOpen()) TcxCustomCalendar::UpdateHotCaption();
  else SetHotCaption(0);
}

// Passes the reason on to OnHidePopup, which CreateCalendar connects to the edit's PostCloseUp.
// The edit closes the popup; the calendar just asks for it.
void TcxPopupCalendar::HidePopup(TObject* Sender, Byte AReason) {
  TcxCustomCalendar::HidePopup(Sender, AReason);
  if (OnHidePopup.Assigned()) OnHidePopup(this, AReason);
}

void TcxPopupCalendar::KeyDown(Word& Key, TShiftState Shift) {
  // The key is remembered because the base method takes it by reference and may clear it, while
  // the cases below must still run.
  const Word key = Key;
  TcxCustomCalendar::KeyDown(Key, Shift);
  const TShiftState alt{ssAlt};
  switch (key) {
    case VK_TAB:
      if (OwnerEdit && OwnerEdit->Properties()) {
        auto* own = dynamic_cast<TcxCustomDateEditProperties*>(OwnerEdit->Properties());
        // With a time to edit as well, Tab is not passed to the edit. For a pure date it first
        // commits the chosen day if PostPopupValueOnTab is on, then acts as a Tab typed in the
        // edit.
        if (own && own->Kind() == ckDateTime) break;
        if (OwnerEdit->ActiveProperties()->PostPopupValueOnTab()) FireDateTimeChanged();
        Word k = key;
        OwnerEdit->DoEditKeyDown(k, Shift);
      }
      break;
    case VK_RETURN:
      // While the month list is open Enter belongs to it, and the popup neither closes nor
      // commits.
      if (!MonthList()->Visible()) {
        HidePopup(this, 4);
        FireDateTimeChanged();
      }
      break;
    case VK_ESCAPE:
      // Escape backs out one level at a time: an open month list closes first, and the popup only
      // on the next press. A list in years style does not hold it back.
      if (MonthList()->Visible() && !MonthList()->IsYearsStyle()) MonthList()->ClosePopup();
      else HidePopup(this, 3);
      break;
    case VK_UP:
    case VK_DOWN:
      // Alt must be the only modifier. Alt+Shift+Down gets through IsCalendarKey but does not
      // close the popup here.
      if (Shift == alt) HidePopup(this, 2);
      break;
    case VK_F4:
      if (!Shift.Contains(ssAlt)) HidePopup(this, 2);
      break;
    default: break;
  }
}

void TcxPopupCalendar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomCalendar::MouseMove(Shift, X, Y);
  // Dragging out of the calendar with the left button down returns the selection to the edit's own
  // date, so letting go outside picks nothing new.
  if (Shift.Contains(ssLeft) && !DateIn(ClientRect(), TPoint{X, Y}) && OwnerEdit) {
    ChangeSelectDate(false, OwnerEdit->Date());
    Invalidate();
  }
}

// ---- the editor ---------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxCustomDateEdit) {}

VC_IMPLEMENT_CLASS(TcxDateEdit) {
  using T = TcxDateEdit;
  c.Property("BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  c.Property("Properties", VC_READ(Properties), &T::SetProperties);
  // Stored only when there is a date, so an empty editor writes nothing.
  c.Property("Date", VC_READ(Date), &T::SetDate).Stored([](const T& e) { return const_cast<T&>(e).Date() != NullDate; });
}

// FCalendar is cleared before the deletion so that methods testing it during teardown skip the
// dying calendar. The popup properties must let go of it as well, or they would keep a pointer to
// a deleted control.
TcxCustomDateEdit::~TcxCustomDateEdit() {
  TcxPopupCalendar* calendar = FCalendar;
  FCalendar = nullptr;
  if (calendar) {
    if (PopupProperties()->PopupControl() == calendar) PopupProperties()->SetPopupControl(nullptr);
    delete calendar;
  }
}

void TcxCustomDateEdit::AfterConstruction() {
  TcxCustomPopupEdit::AfterConstruction();
  // The editor's name is no date: naming it leaves its text alone.
  TControlStyle style = ControlStyle();
  style.Exclude(csSetCaption);
  SetControlStyle(style);
  FPopupDate = NullDate;
}

// Text values go through TextToDate, so DateOnError and the saved time apply to them, while
// numbers and dates are returned as they are. A value of any other type counts as no date.
TDateTime TcxCustomDateEdit::Date() {
  const Variant v = EditValue();
  if (VarIsNull(v) || VarIsEmpty(v)) return NullDate;
  if (VarIsNumeric(v) || VariantIsDateTime(v)) return v.AsDouble();
  if (VarIsStr(v)) return TextToDate(v.AsString());
  return NullDate;
}

// A pure date given without a time takes over the saved one if SaveTime is on: 45000 with a saved
// 0.5 is stored as 45000.5. A value that brings its own time keeps it, and NullDate clears the
// edit.
void TcxCustomDateEdit::SetDate(TDateTime Value) {
  if (Value == NullDate) return InternalAssignEditValue(Null());
  TcxCustomDateEditProperties* p = ActiveProperties();
  if (p->Kind() == ckDate && !DateHasTime(Value))
    Value = p->SaveTime() ? std::trunc(Value) + DateSignOf(Value) * FSavedTime : std::trunc(Value);
  InternalAssignEditValue(Variant::FromDate(Value));
}

TDateTime TcxCustomDateEdit::TextToDate(const String& AText) {
  Variant v;
  DisplayToEditValue(Variant(AText), v, Focused());
  return VarIsNull(v) ? NullDate : v.AsDouble();
}

void TcxCustomDateEdit::DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  TcxCustomDateEditProperties* p = ActiveProperties();
  AEditValue = p->TextToDateValue(VarToStr(ADisplayValue));
  // The time read from the text is replaced by the saved one, so a typed time survives only if
  // ValidateDisplayValue has moved it into the saved time. The sign keeps early dates right: -2
  // with 0.25 gives -2.25.
  if (!VarIsNull(AEditValue) && AEditValue.AsDouble() != NullDate && p->Kind() == ckDate && p->SaveTime()) {
    const double v = AEditValue.AsDouble();
    AEditValue = Variant::FromDate(std::trunc(v) + DateSignOf(v) * FSavedTime);
  }
  if (!VarIsNull(AEditValue) && !UsesPlatformFormats()) {
    try {
      AEditValue = Variant::FromDate(AEditValue.AsDouble());
    } catch (const EVariantError&) {
    }
  }
}

Variant TcxCustomDateEdit::EditValueFromDisplay() {
  Variant v;
  DisplayToEditValue(Variant(GetDisplayText()), v, true);
  return v;
}

void TcxCustomDateEdit::StoreEditValue(const Variant& Value, bool AIsUserAction) {
  if (IsBeingDestroyed()) return;
  TcxCustomDateEditProperties* p = ActiveProperties();
  if (p->Kind() == ckDate) {
    // The saved time follows each stored value of a pure date. It is reset first, so Null,
    // unreadable text or SaveTime being off leaves no old time behind to be added to a later date.
    // This happens before the base call, so code run by that call already sees the new time.
    FSavedTime = 0;
    if (p->SaveTime()) {
      if (VarIsStr(Value)) {
        TDateTime d = NullDate;
        if (TryTextToDate(Value.AsString(), !UsesPlatformFormats(), d) && d != NullDate) FSavedTime = TimePortion(d);
      } else if (VarIsNumeric(Value) || VariantIsDateTime(Value)) {
        FSavedTime = TimePortion(Value.AsDouble());
      }
    }
  }
  TcxCustomPopupEdit::StoreEditValue(Value, AIsUserAction);
}

// Text takes the inherited path. Any other value is assigned as an edit value, with the modified
// flags saved around it so that the assignment does not mark the edit as changed by the user.
void TcxCustomDateEdit::ApplyDisplayValueLocked(const Variant& Value) {
  if (VarIsStr(Value)) return TcxCustomPopupEdit::ApplyDisplayValueLocked(Value);
  PushModifiedFlags();
  Finally([&] { InternalAssignEditValue(Value); }, [this] { PopModifiedFlags(); });
}

void TcxCustomDateEdit::ClampValueToRange() {
  const TDateTime d = Date();
  if (d == NullDate) return;
  TcxCustomDateEditProperties* p = ActiveProperties();
  const bool saved = KeyboardAction();
  // The correction counts as a keyboard action only if the user has changed the value since
  // entering the edit; the earlier state is put back afterwards.
  SetKeyboardAction(IsChangedSinceEnter());
  Finally([&] {
    if (p->IsValueBoundActive(0) && p->MinDate() > d) SetDate(p->MinDate());
    else if (p->IsValueBoundActive(1) && p->MaxDate() < d) SetDate(p->MaxDate());
  }, [&] { SetKeyboardAction(saved); });
}

bool TcxCustomDateEdit::ModeFollowsText() { return Focused() || IsValidating(); }

bool TcxCustomDateEdit::CheckTypedChar(char32_t& Key, Integer APosition) {
  TcxTimeItemInfo item;
  // Positions outside the time need no extra check. Inside it, Key goes by reference to
  // CheckTimeItemChar, which sees the whole item and not just one character.
  if (!ActiveProperties()->TimeItemAt(APosition, item)) return true;
  return CheckTimeItemChar(this, Key, APosition, item);
}

TDateTime TcxCustomDateEdit::CurrentDate() {
  // Text typed but not yet validated wins over the stored value, so the popup opens on the date
  // the user sees.
  if (Focused() && !Validated() && IsChangedSinceEnter()) return TextToDate(GetDisplayText());
  return Date();
}

// In free text entry the text is read back to see whether it still means the same day. A format
// with a two-digit year may bring 1925 back as 2025; the text is then formatted again with the
// third argument on. Times are not compared, because reading back may swap in the saved time.
void TcxCustomDateEdit::DateToDisplayValue(Variant& AValue, TDateTime ADate) {
  TcxCustomDateEditProperties* p = ActiveProperties();
  if (p->InputKind() == ikStandard && ADate != NullDate) {
    Variant shown, back;
    p->PrepareDisplayValue(Variant::FromDate(ADate), shown, true);
    DisplayToEditValue(shown, back, true);
    const bool same = !VarIsNull(back) && DatePortion(back.AsDouble()) == DatePortion(ADate);
    if (!same) {
      String text;
      DateTimeToEditText(false, p->Kind() == ckDateTime, true, text,
                         p->NeedsTimeInText(true, ADate) ? ADate : DatePortion(ADate));
      AValue = Variant(TrimRight(text));
      return;
    }
  }
  p->PrepareDisplayValue(ADate == NullDate ? Null() : Variant::FromDate(ADate), AValue, true);
}

TcxPopupCalendarClass TcxCustomDateEdit::PopupCalendarClass() const {
  return [](TcxCustomDateEdit* AOwner) { return new TcxPopupCalendar(AOwner); };
}

// The calendar is a child of the popup window and reports back through OnHidePopup. Its buttons
// and time editor are attached to the popup's look and feel instead of copying it, so they follow
// later changes.
void TcxCustomDateEdit::CreateCalendar() {
  FCalendar = PopupCalendarClass()(this);
  FCalendar->OwnerEdit = this;
  FCalendar->SetParent(PopupWindow());
  FCalendar->OnHidePopup = Event<void(TObject*, Byte)>(
      [this](TObject*, Byte AReason) { PostCloseUp(AReason); });
  TcxLookAndFeel* popupLook = PopupLookAndFeel();
  for (TcxButton* b : {FCalendar->ClearButton(), FCalendar->OKButton(), FCalendar->NowButton(), FCalendar->TodayButton()})
    b->LookAndFeel()->AttachToMaster(popupLook);
  FCalendar->TimeEdit()->Style()->LookAndFeel()->AttachToMaster(popupLook);
}

void TcxCustomDateEdit::DropDown() {
  // The calendar is built on the first opening, reused after that and deleted in the destructor.
  // It must exist and be set as the popup control before the base method opens the window, since
  // SetupPopupWindow uses it without a null test.
  if (!FCalendar) CreateCalendar();
  PopupProperties()->SetPopupControl(FCalendar);
  TcxCustomPopupEdit::DropDown();
}

void TcxCustomDateEdit::CreatePopupWindow() {
  TcxCustomPopupEdit::CreatePopupWindow();
  // The calendar runs under the application's loop.
  PopupWindow()->SetRunsOwnLoop(false);
}

void TcxCustomDateEdit::SetupPopupWindow() {
  TcxCustomPopupEdit::SetupPopupWindow();
  TcxCustomDateEditProperties* p = ActiveProperties();
  TcxPopupCalendar* c = FCalendar;
  c->HandleNeeded();
  c->SetColor(CurrentEditStyle() ? CurrentEditStyle()->Color() : Style()->Color());
  c->SetFlat(PopupLookAndFeel()->Kind() != lfStandard);
  c->SetButtons(p->DateButtons());
  // The handler is taken off while the fields are filled and attached again in the last line.
  // Otherwise setting the date or time here could run ApplyCalendarDate and write to the edit
  // before the user has chosen anything.
  c->OnDateTimeChanged = TNotifyEvent();
  // Remembers the value the popup opened with, so that ApplyCalendarDate can give its time to a
  // newly picked day. For an empty edit it stays NullDate and only the calendar falls back to
  // today.
  FPopupDate = CurrentDate();
  const TDateTime d = FPopupDate == NullDate ? std::trunc(DateClockNow()) : FPopupDate;
  if (p->Kind() == ckDateTime) c->TimeEdit()->SetTime(TimePortion(d));
  c->SetFirstDate(DatePortion(d));
  c->SetSelectDate(DatePortion(d));
  c->Font()->Assign(Style()->ActualFont());
  c->Font()->SetColor(clBtnText);
  c->SetArrowsForYear(p->ArrowsForYear());
  c->SetKind(p->Kind());
  // The time editor follows the locale's time format.
  if (TcxFormatController* fc = SharedFormatController()) {
    const TcxDateTimeFormatInfo& info = fc->DateTimeItems();
    const bool seconds = info.KindPresent[cxdfSecond], minutes = info.KindPresent[cxdfMinute],
               hours = info.KindPresent[cxdfHour];
    // The finest unit in the locale's format decides: hours and minutes without seconds give
    // tfHourMin. A format with no time unit at all gets the full hour, minute and second editor.
    c->SetTimeFormat(seconds ? tfHourMinSec : minutes ? tfHourMin : hours ? tfHour : tfHourMinSec);
    c->SetUse24HourFormat(info.HasTwentyFourHourClock());
  }
  c->SetWeekNumbers(p->WeekNumbers());
  c->SetYearsInMonthList(p->YearsInMonthList());
  // Comes after the font, kind, time format and week numbers, which the size has to take into
  // account.
  c->UpdateSize();
  c->OnDateTimeChanged = TNotifyEvent(this, &TcxCustomDateEdit::ApplyCalendarDate);
}

void TcxCustomDateEdit::PositionPopupWindow() {
  TcxCustomPopupEdit::PositionPopupWindow();
  // The calendar's buttons and time editor draw with the editor's own skin (or none), whatever
  // the popup's look and feel says.
  TcxCustomLookAndFeelPainterClass skin = ViewInfo() ? ViewInfo()->SkinPainter : nullptr;
  for (TcxButton* b : {FCalendar->ClearButton(), FCalendar->OKButton(), FCalendar->NowButton(), FCalendar->TodayButton()})
    b->LookAndFeel()->SetSkinPainter(skin);
  FCalendar->TimeEdit()->Style()->LookAndFeel()->SetSkinPainter(skin);
}

// Writes the calendar's choice into the edit. A date with time combines the picked day with the
// time editor, so day 45000 and 06:00 give 45000.25. A pure date with SaveTime reuses the time the
// popup opened with. A cleared date stays NullDate and gets no time.
void TcxCustomDateEdit::ApplyCalendarDate(TObject*) {
  TcxCustomDateEditProperties* p = ActiveProperties();
  TDateTime d = FCalendar->SelectDate();
  if (p->Kind() == ckDateTime && d != NullDate)
    d = DatePortion(d) + DateSignOf(d) * TimePortion(FCalendar->TimeEdit()->Time());
  else if (p->SaveTime() && d != NullDate && FPopupDate != NullDate)
    d = d + DateSignOf(d) * TimePortion(FPopupDate);
  Variant shown;
  DateToDisplayValue(shown, d);
  // The text is compared as well as the value, because typed text can differ from the date's
  // proper form even when both mean the same date.
  if (Date() == d && GetDisplayText() == VarToStr(shown)) return;
  if (!StartEditing()) return;
  // Change events are held back until the value, the changed mark and the text agree, so a handler
  // does not meet a half-updated edit.
  LockChangeEvents(true);
  Finally([&] {
    SetDate(d);
    MarkChangedSinceEnter(true);
    // Comes after SetDate so that the text from DateToDisplayValue, which may be the longer form,
    // is the one left in the inner edit.
    PassValueToInnerEdit(shown);
    SelectAllContent();
  }, [this] { LockChangeEvents(false, true); });
}

void TcxCustomDateEdit::PopupClosed(TObject* Sender) {
  TcxCustomPopupEdit::PopupClosed(Sender);
  if (FCalendar) FCalendar->UpdateHotCaption();
}

void TcxCustomDateEdit::PopupShowing(TObject* Sender) {
  TcxCustomPopupEdit::PopupShowing(Sender);
  if (FCalendar) {
    // The layout is brought up to date first, because the highlighted caption depends on where the
    // captions now lie.
    FCalendar->Recalculate();
    FCalendar->UpdateHotCaption();
  }
}

// ---- filter helper and registration -------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxFilterDateEditHelper) {}

TClass TcxFilterDateEditHelper::FilterEditClass() { return TcxDateEdit::StaticClass(); }

void TcxFilterDateEditHelper::FilterOperators(TcxCustomEditProperties*, TcxValueTypeClass,
                                              TcxFilterOperators& Operators, bool AExtended) {
  // The mask gives the basic set of operators; an extended filter adds numbers 11 to 36. The size
  // test keeps set() within the range of the operator set.
  Operators = TcxFilterOperators(0x67E);
  if (AExtended)
    for (size_t i = 11; i <= 36 && i < Operators.size(); ++i) Operators.set(i);
}

void TcxFilterDateEditHelper::InitializeFilterProperties(TcxCustomEditProperties* AProperties,
                                                         TcxCustomEditProperties* ASourceProperties,
                                                         bool AKeepButtons) {
  TcxFilterDropDownEditHelper::InitializeFilterProperties(AProperties, ASourceProperties, AKeepButtons);
  auto* p = dynamic_cast<TcxCustomDateEditProperties*>(AProperties);
  if (!p) return;
  // These settings follow the base call so that they override what it set up. The filter offers
  // Clear and Today even where the source would offer Now, treats unreadable text as no date
  // instead of an error, and uses the regular expression mask.
  p->SetDateButtons(TDateButtons{btnClear, btnToday});
  p->SetDateOnError(deNull);
  p->SetInputKind(ikRegExpr);
  p->SetSaveTime(true);
}

void InitializecxDateEdit() {
  // The registry lookup makes a second call do nothing, so the class and its filter helper are not
  // registered twice.
  if (EditPropertiesRegistry()->IndexOfClass(TcxDateEditProperties::StaticClass()) >= 0) return;
  EditPropertiesRegistry()->AddClass(TcxDateEditProperties::StaticClass(),
                                     "DateEdit|Represents an edit control with a dropdown calendar");
  FilterEditsController()->AddAssociation(TcxDateEditProperties::StaticClass(),
                                          TcxFilterDateEditHelper::StaticClass());
  RegisterClasses({TcxDateEdit::StaticClass(), TcxDateEditProperties::StaticClass()});
}

// Undoes the filter association and the registry entry, in the reverse order of registration. If
// the class is not registered it does nothing, so it can be called without a matching
// initialization.
void FinalizecxDateEdit() {
  if (EditPropertiesRegistry()->IndexOfClass(TcxDateEditProperties::StaticClass()) < 0) return;
  FilterEditsController()->RemoveAssociation(TcxDateEditProperties::StaticClass(),
                                             TcxFilterDateEditHelper::StaticClass());
  EditPropertiesRegistry()->RemoveClass(TcxDateEditProperties::StaticClass());
}

TClass TcxCustomDateEditProperties::EditClass() { return TcxDateEdit::StaticClass(); }
