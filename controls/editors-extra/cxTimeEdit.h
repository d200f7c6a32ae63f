// The time edit: a spin edit whose text is a time of day under a picture mask, stepped part by part
// under the caret. Value is whole seconds since midnight, Time a fraction of a day; the edit value
// keeps the date it was given.
#pragma once

#include "cxSpinEdit.h"

extern const TResStringRec cxSEditTimeConvertError;

enum TcxTimeEditTimeFormat : Byte { tfHourMinSec, tfHourMin, tfHour };
VC_ENUM_NAMES(TcxTimeEditTimeFormat, "tfHourMinSec", "tfHourMin", "tfHour")

// A display format (for FormatDateTime) and an edit mask, by time format and by 24-hour clock.
struct TcxTimeEditFormat {
  String DisplayFormat;
  String EditMask;
};
const TcxTimeEditFormat& TimeEditFormats(TcxTimeEditTimeFormat AFormat, bool AUse24HourFormat);
// Rebuilds the 12-hour masks from the locale's designators.
void BuildTimeEditLocaleMasks();

// Time parts: 0 hours, 1 minutes, 2 seconds, 3 the designator.
struct TcxTimeItemInfo {
  Byte Part = 0;
  Integer Start = 1;  // 1-based character position
  Integer Length = 2;
  Byte DesignatorKind = 2;  // 0 "A"/"P", 1 "AM"/"PM", 2 the locale's designators
  bool Use24Hour = true;
};

class TcxCustomMaskEdit;
// Checks and corrects a key typed at Position (1-based) into a time part. True lets the mask put
// Key (which may have been replaced); a key handled here comes back as 0.
bool CheckTimeItemChar(TcxCustomMaskEdit* AEdit, char32_t& Key, Integer APosition, const TcxTimeItemInfo& AItem);

class TcxTimeEditMaskMode : public TcxMaskEditStandardMode {
public:
  using TcxMaskEditStandardMode::TcxMaskEditStandardMode;
  char32_t BlankCharAt(Integer APosition) override;
};

class TcxCustomTimeEditProperties : public TcxCustomSpinEditProperties {
  VC_DECLARE_CLASS(TcxCustomTimeEditProperties, TcxCustomSpinEditProperties)
public:
  TClass EditClass() override;
  explicit TcxCustomTimeEditProperties(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;

  bool AutoCorrectHours() const { return FAutoCorrectHours; }
  void SetAutoCorrectHours(bool Value) { FAutoCorrectHours = Value; }
  bool ShowDate() const { return FShowDate; }
  void SetShowDate(bool Value) { SetAndChange(FShowDate, Value); }
  TcxTimeEditTimeFormat TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(TcxTimeEditTimeFormat Value);
  bool Use24HourFormat() const { return FUse24HourFormat; }
  void SetUse24HourFormat(bool Value);
  bool UseTimeFormatWhenUnfocused() const { return FUseTimeFormatWhenUnfocused; }
  void SetUseTimeFormatWhenUnfocused(bool Value) { SetAndChange(FUseTimeFormatWhenUnfocused, Value); }
  const String& TimeDisplayFormat() const { return TimeEditFormats(FTimeFormat, FUse24HourFormat).DisplayFormat; }
  // The designator's first position (0-based) in a display text.
  Integer DesignatorPosition() const { return 9 - 3 * static_cast<Integer>(FTimeFormat); }

  virtual void TimeItemAt(Integer APosition, TcxTimeItemInfo& AItem);
  virtual Integer TimeItemLength(Byte) { return 2; }
  virtual Integer TimeItemStart(Byte APart);
  virtual Byte DesignatorKind() { return 2; }
  void ResetEditMask();

  bool ClampsSteps() override { return false; }
  bool RechecksTypedText() override { return false; }
  void NormalizeValue(const Variant&, Variant& Result) override { Result = Variant(0.0); }
  bool KeepsStepSelection() override { return true; }
  bool CheckEditValue(Variant& Value, bool AFocused) override;
  std::unique_ptr<TcxMaskEditCustomMode> ModeFor(TcxEditMaskKind, TcxCustomMaskEdit* AEdit) override {
    return std::make_unique<TcxTimeEditMaskMode>(AEdit, this);
  }
  Byte DisplayFormatOptions() override { return 3; }
  bool IsValueFormattedFor(bool AFocused) override { return UsesDataDisplayFormat(AFocused); }
  bool AcceptText(Variant& Value, bool AFocused) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool AFocused) override;
  void ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties* AItemProperties, const String& ADisplayedText,
                            Variant& DisplayValue, String& ErrorText, bool& Error) override;
  String DefaultDisplayValue() override;
  bool IsValueEditor() override { return false; }
  void FormatChanged() override;

private:
  bool FAutoCorrectHours = true;
  bool FShowDate = false;
  TcxTimeEditTimeFormat FTimeFormat = tfHourMinSec;
  bool FUse24HourFormat = true;
  bool FUseTimeFormatWhenUnfocused = true;
};

class TcxTimeEditProperties : public TcxCustomTimeEditProperties {
  VC_DECLARE_CLASS(TcxTimeEditProperties, TcxCustomTimeEditProperties)
public:
  using TcxCustomTimeEditProperties::TcxCustomTimeEditProperties;
};

class TcxCustomTimeEdit : public TcxCustomSpinEdit {
  VC_DECLARE_CLASS(TcxCustomTimeEdit, TcxCustomSpinEdit)
public:
  using TcxCustomSpinEdit::TcxCustomSpinEdit;
  TcxCustomEditProperties* CreateProperties() override { return new TcxTimeEditProperties(this); }
  TcxCustomTimeEditProperties* ActiveProperties() {
    return static_cast<TcxCustomTimeEditProperties*>(TcxCustomEdit::ActiveProperties());
  }

  TDateTime Time();
  void SetTime(TDateTime Value);
  double SavedDate() const { return FSavedDate; }

  Variant Value() override;
  void SetValue(const Variant& Value) override;
  double StepIncrement(TcxSpinStepKind AKind) override;
  void ValueToText(const Variant& AValue, String& AText) override;
  bool StepValue(TcxSpinStepKind AKind) override;
  void DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) override;
  Variant EditValueFromDisplay() override;
  void StoreEditValue(const Variant& Value, bool AIsUserAction) override;
  // A zero time, as the display gives it back: an integer would come back from a layout as a time.
  Variant InitialEditValue() override { return Variant(0.0); }
  void ClearValue() override { SetTime(0); }
  bool CheckTypedChar(char32_t& Key, Integer APosition) override;
  String GetTextForMessage() override { return GetDisplayText(); }
  bool SetTextFromMessage(const String& AText) override { return TryApplyDisplayText(AText); }
  bool CanInsertChar(char) override { return true; }
  void PropertiesChanged(TObject* Sender) override;
  void ApplyDisplayValue(const Variant& Value) override;

private:
  double FSavedDate = 0;
};

class TcxTimeEdit : public TcxCustomTimeEdit {
  VC_DECLARE_CLASS(TcxTimeEdit, TcxCustomTimeEdit)
public:
  using TcxCustomTimeEdit::TcxCustomTimeEdit;
  TcxTimeEditProperties* Properties() { return static_cast<TcxTimeEditProperties*>(TcxCustomEdit::Properties()); }
  void SetProperties(TcxTimeEditProperties* Value) { Properties()->Assign(Value); }
};

// Keeps the 12-hour masks in step with the locale.
class TcxTimeEditFormatListener : public TcxInterfacedPersistent, public IcxFormatChangeListener {
public:
  TcxTimeEditFormatListener();
  ~TcxTimeEditFormatListener() override;
  void FormatChanged() override { BuildTimeEditLocaleMasks(); }
};

class TcxFilterTimeEditHelper : public TcxFilterSpinEditHelper {
  VC_DECLARE_CLASS(TcxFilterTimeEditHelper, TcxFilterSpinEditHelper)
public:
  TClass FilterEditClass() override;
  void PrepareFilterEdit(TcxCustomEdit* AEdit, TcxCustomEditProperties* ASourceProperties) override;
};

void InitializecxTimeEdit();
void FinalizecxTimeEdit();
