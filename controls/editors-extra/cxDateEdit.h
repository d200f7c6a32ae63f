// The date editor: a drop-down editor for a date or a date and time, typed as free text, through a
// picture mask or a regular-expression mask, or picked in the popup calendar.
#pragma once

#include "cxCalendar.h"
#include "cxDropDownEdit.h"

extern const TResStringRec cxSDateEditConvertError;
extern const TResStringRec cxSDateEditInvalidDate;

// The name list after each of these enumerations follows the order of its enumerators, so a new
// enumerator needs its name at the same position.
enum TDateOnError : Byte { deNoChange, deToday, deNull };
VC_ENUM_NAMES(TDateOnError, "deNoChange", "deToday", "deNull")
enum TcxInputKind : Byte { ikStandard, ikMask, ikRegExpr };
VC_ENUM_NAMES(TcxInputKind, "ikStandard", "ikMask", "ikRegExpr")

class TcxDateEditPropertiesValues : public TcxTextEditPropertiesValues {
  // Keeps one flag for the date buttons and one for the input kind, not the settings themselves;
  // those are fields of TcxCustomDateEditProperties, which creates this object in
  // CreateAssignedValues.
  VC_DECLARE_CLASS(TcxDateEditPropertiesValues, TcxTextEditPropertiesValues)
public:
  using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool DateButtons() const { return FDateButtons; }
  void SetDateButtons(bool Value);
  bool InputKind() const { return FInputKind; }
  void SetInputKind(bool Value);

private:
  bool FDateButtons = false, FInputKind = false;
};

class TcxCustomDateEditProperties : public TcxCustomPopupEditProperties {
  VC_DECLARE_CLASS(TcxCustomDateEditProperties, TcxCustomPopupEditProperties)
public:
  TClass EditClass() override;
  explicit TcxCustomDateEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;

  bool ArrowsForYear() const { return FArrowsForYear; }
  void SetArrowsForYear(bool Value) { SetAndChange(FArrowsForYear, Value); }
  TDateButtons DateButtons();
  void SetDateButtons(TDateButtons Value);
  TDateOnError DateOnError() const { return FDateOnError; }
  void SetDateOnError(TDateOnError Value) { SetAndChange(FDateOnError, Value); }
  TcxInputKind InputKind();
  void SetInputKind(TcxInputKind Value);
  TcxCalendarKind Kind() const { return FKind; }
  void SetKind(TcxCalendarKind Value) { SetAndChange(FKind, Value); }
  bool SaveTime() const { return FSaveTime; }
  void SetSaveTime(bool Value) { SetAndChange(FSaveTime, Value); }
  bool ShowTime() const { return FShowTime; }
  void SetShowTime(bool Value) { SetAndChange(FShowTime, Value); }
  bool WeekNumbers() const { return FWeekNumbers; }
  void SetWeekNumbers(bool Value) { SetAndChange(FWeekNumbers, Value); }
  bool YearsInMonthList() const { return FYearsInMonthList; }
  void SetYearsInMonthList(bool Value) { SetAndChange(FYearsInMonthList, Value); }
  // MaxDate and MinDate have no fields of their own: they are the inherited MaxValue and MinValue
  // under date types, so setting either name changes the same limit.
  TDateTime MaxDate() { return MaxValue(); }
  void SetMaxDate(TDateTime Value) { SetMaxValue(Value); }
  TDateTime MinDate() { return MinValue(); }
  void SetMinDate(TDateTime Value) { SetMinValue(Value); }
  // The cast is unchecked and relies on CreateAssignedValues returning a
  // TcxDateEditPropertiesValues; a descendant that overrides that method must return this class or
  // one derived from it.
  TcxDateEditPropertiesValues* AssignedDateValues() const {
    return static_cast<TcxDateEditPropertiesValues*>(AssignedValues());
  }

  virtual char32_t BlankCharAt(Integer APosition);
  virtual bool TimeItemAt(Integer APosition, TcxTimeItemInfo& AItem);
  void UpdateEditMask();
  String EditingEmptyText(bool AForEditing);
  // The date-time kind typed through the locale's own date-time mask (the time items are known).
  bool UsesStandardDateTimeMask();
  // The result is a Variant rather than a TDateTime, which leaves room for text that yields
  // something other than a date; callers must not assume a date.
  Variant TextToDateValue(const String& AText);
  String ValueToText(const Variant& AValue, bool AForEditing);
  bool NeedsTimeInText(bool AForEditing, TDateTime ADate);
  // The editing text of a date, as validation writes it.
  String EditingTextOf(TDateTime ADate);

  void Changed() override;
  TcxCustomEditPropertiesValues* CreateAssignedValues() override { return new TcxDateEditPropertiesValues(this); }
  Byte DisplayFormatOptions() override { return 3; }
  std::unique_ptr<TcxMaskEditCustomMode> ModeFor(TcxEditMaskKind AKind, TcxCustomMaskEdit* AEdit) override;
  bool PostsValueOnClosed() override { return true; }
  TcxCustomEditPopupWindow* CreatePopupWindow(TcxCustomDropDownEdit* AEdit) override;
  bool IsValueEditor() override { return true; }
  bool IsValueBoundActive(Integer AWhich) override;
  bool HasValueRange() override;
  bool PopupClipsToWorkArea() override { return false; }
  bool IsValueFormattedFor(bool AFocused) override { return UsesDataDisplayFormat(AFocused); }
  bool AcceptText(Variant& Value, bool AFocused) override;
  bool IsValidEditValue(const Variant& Value, bool AFocused) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AFocused) override;
  // DisplayValue, ErrorText and Error are references because validation answers through them: the
  // text of a date goes back in the form EditingTextOf produces.
  void ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties* AItemProperties, const String& ADisplayedText,
                            Variant& DisplayValue, String& ErrorText, bool& Error) override;

private:
  bool FArrowsForYear = true;
  TDateButtons FDateButtons;
  TDateOnError FDateOnError = deNoChange;
  TcxInputKind FInputKind = ikRegExpr;
  TcxCalendarKind FKind = ckDate;
  bool FSaveTime = true;
  bool FShowTime = true;
  bool FWeekNumbers = false;
  bool FYearsInMonthList = true;
  bool FUpdatingMask = false;
};

// Adds no behaviour; it is the concrete class that TcxCustomDateEdit::CreateProperties makes and
// TcxDateEdit::Properties casts to.
class TcxDateEditProperties : public TcxCustomDateEditProperties {
  VC_DECLARE_CLASS(TcxDateEditProperties, TcxCustomDateEditProperties)
public:
  using TcxCustomDateEditProperties::TcxCustomDateEditProperties;
};

class TcxDateEditPopupWindow : public TcxPopupEditPopupWindow {
  VC_DECLARE_CLASS(TcxDateEditPopupWindow, TcxPopupEditPopupWindow)
public:
  explicit TcxDateEditPopupWindow(TControl* AOwnerControl);
  // Tests a copy of the key, whereas KeyDown takes it by reference: in the VCL a handler consumes
  // a key by setting it to 0.
  virtual bool IsCalendarKey(Word Key, TShiftState Shift);

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
};

class TcxDateEditMaskStandardMode : public TcxMaskEditStandardMode {
public:
  using TcxMaskEditStandardMode::TcxMaskEditStandardMode;
  char32_t BlankCharAt(Integer APosition) override;
};

// Makes the calendar a date editor drops down; a descendant answers its own calendar kind.
using TcxPopupCalendarClass = std::function<TcxPopupCalendar*(TcxCustomDateEdit* AOwner)>;

class TcxCustomDateEdit : public TcxCustomPopupEdit {
  VC_DECLARE_CLASS(TcxCustomDateEdit, TcxCustomPopupEdit)
public:
  using TcxCustomPopupEdit::TcxCustomPopupEdit;
  ~TcxCustomDateEdit() override;
  void AfterConstruction() override;
  void CreatePopupWindow() override;
  TcxCustomEditProperties* CreateProperties() override { return new TcxDateEditProperties(this); }
  // The cast is unchecked, so a properties object that becomes active for this editor must derive
  // from TcxCustomDateEditProperties; the one made by CreateProperties does.
  TcxCustomDateEditProperties* ActiveProperties() {
    return static_cast<TcxCustomDateEditProperties*>(TcxCustomEdit::ActiveProperties());
  }
  TcxPopupCalendar* Calendar() const { return FCalendar; }
  TDateTime PopupDate() const { return FPopupDate; }
  double SavedTime() const { return FSavedTime; }
  // On the TDateTime scale a time of day is a fraction of a day, so 0.75 is 18:00 and the initial
  // 0 is midnight. The value is stored as given, with no range check.
  void SetSavedTime(double Value) { FSavedTime = Value; }

  virtual void CreateCalendar();
  // Returns a factory function, since a C++ constructor can't be virtual; an override lets a
  // descendant supply another calendar type.
  virtual TcxPopupCalendarClass PopupCalendarClass() const;
  virtual TDateTime Date();
  virtual void SetDate(TDateTime Value);
  void ApplyCalendarDate(TObject* Sender);
  TDateTime CurrentDate();
  void DateToDisplayValue(Variant& AValue, TDateTime ADate);
  TDateTime TextToDate(const String& AText);

  // Clearing takes the same virtual SetDate as a real date, with NullDate as the marker for no
  // date; an override of SetDate must therefore handle NullDate and not treat it as a day.
  void ClearValue() override { SetDate(NullDate); }
  void ClampValueToRange() override;
  void DropDown() override;
  void SetupPopupWindow() override;
  void PositionPopupWindow() override;
  Variant EditValueFromDisplay() override;
  void StoreEditValue(const Variant& Value, bool AIsUserAction) override;
  void ApplyDisplayValueLocked(const Variant& Value) override;
  String GetTextForMessage() override { return GetDisplayText(); }
  bool SetTextFromMessage(const String& AText) override { return TryApplyDisplayText(AText); }
  void DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) override;
  bool ModeFollowsText() override;
  bool CheckTypedChar(char32_t& Key, Integer APosition) override;
  // The empty body cancels the inherited step: a call to ReapplyText leaves the text of this
  // editor as it is.
  void ReapplyText() override {}
  void PopupClosed(TObject* Sender) override;
  void PopupShowing(TObject* Sender) override;

private:
  // The properties class can reach the three private fields directly, so a change to their meaning
  // has to be checked against its methods too.
  friend class TcxCustomDateEditProperties;
  TDateTime FPopupDate = NullDate;
  double FSavedTime = 0;
  // Null until a calendar has been stored, and Calendar() returns it as is, so callers must allow
  // for null before that.
  TcxPopupCalendar* FCalendar = nullptr;
};

class TcxDateEdit : public TcxCustomDateEdit {
  VC_DECLARE_CLASS(TcxDateEdit, TcxCustomDateEdit)
public:
  using TcxCustomDateEdit::TcxCustomDateEdit;
  TcxDateEditProperties* Properties() { return static_cast<TcxDateEditProperties*>(TcxCustomEdit::Properties()); }
  // Copies the settings into the editor's own properties object; the pointer itself isn't stored
  // here, so the caller keeps ownership of Value.
  void SetProperties(TcxDateEditProperties* Value) { Properties()->Assign(Value); }
};

class TcxFilterDateEditHelper : public TcxFilterDropDownEditHelper {
  VC_DECLARE_CLASS(TcxFilterDateEditHelper, TcxFilterDropDownEditHelper)
public:
  TClass FilterEditClass() override;
  void FilterOperators(TcxCustomEditProperties* AProperties, TcxValueTypeClass AValueTypeClass,
                       TcxFilterOperators& Operators, bool AExtended) override;
  // Both properties objects arrive as the general base type, so an implementation that needs the
  // date settings has to cast them down first.
  void InitializeFilterProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASourceProperties,
                                  bool AKeepButtons) override;
};

void InitializecxDateEdit();
void FinalizecxDateEdit();
