// The time edit: stepping the part under the caret with and without wrapping, the designator swap,
// typed digits corrected part by part for 24 and 12 hours, the date kept under a changed time, a
// text that is no time, the locale's designators of other lengths, a layout read back, and the unit's registration.
#include "cxTimeEdit.h"

#include "DateUtils.h"
#include "Streaming.h"
#include "controls/editors/EditorsTestUtil.h"
#include "controls/foundation/TestLocale.h"
#include "cxEdit.h"
#include "cxFilterControlUtils.h"
#include "cxFormats.h"
#include "cxTextEdit.h"

#include <cmath>
#include <functional>

namespace {

class CxTimeEditTest : public TEditorsTest {
public:
  void SetUp() override {
    TEditorsTest::SetUp();
    delete DefaultStyleController;
    DefaultStyleController = nullptr;
    InitializecxEdit();
    InitializecxTextEdit();
    InitializecxMaskEdit();
    InitializecxSpinEdit();
    InitializecxTimeEdit();
    Form = NewForm(400, 200);
  }
  void TearDown() override {
    for (TForm* F : FForms) delete F;
    FForms.clear();
    FinalizecxTimeEdit();
    FinalizecxSpinEdit();
    FinalizecxMaskEdit();
    FinalizecxTextEdit();
    FinalizecxEdit();
    TEditorsTest::TearDown();
  }
  TcxTimeEdit* Edit(bool A24 = true, int y = 10) {
    auto* e = new TcxTimeEdit(Form);
    e->AfterConstruction();
    e->SetParent(Form);
    e->SetBounds(10, y, 120, 21);
    e->Properties()->SetUse24HourFormat(A24);
    Pump();
    return e;
  }
  // Focused, showing the time, the caret on a one-character selection at a 0-based position.
  void Place(TcxTimeEdit* e, const char* time, Integer caret) {
    e->SetTime(StrToTime(time));
    e->SetFocus();
    Pump();
    e->SelectRange(caret, 1);
    Pump();
  }
  TTestLocaleProvider* Locale = nullptr;
  TLocaleScope Scope{Locale};
  TForm* Form = nullptr;
};

TEST_F(CxTimeEditTest, StepsThePartUnderTheCaret) {
  struct Case {
    const char* name;
    bool circular;
    const char* time;
    Integer caret;
    TcxSpinStepKind kind;
    const char* text;
  } cases[] = {
      {"hours at the end of the day stay", false, "23:15:00", 0, sskForward, "23:15:00"},
      {"hours wrap when circular", true, "23:15:00", 0, sskForward, "00:15:00"},
      {"a minute past midnight wraps", true, "23:59:30", 4, sskForward, "00:00:30"},
      {"a minute past midnight is refused", false, "23:59:30", 4, sskForward, "23:59:30"},
      {"fast minutes add ten", false, "10:20:30", 3, sskFastForward, "10:30:30"},
      {"fast hours add one", false, "10:20:30", 1, sskFastForward, "11:20:30"},
      {"fast seconds add ten", false, "10:20:30", 7, sskFastBackward, "10:20:20"},
      {"seconds carry into minutes", false, "10:20:59", 6, sskForward, "10:21:00"},
      {"before midnight backward is refused", false, "00:00:00", 7, sskBackward, "00:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TcxTimeEdit* e = Edit();
    e->Properties()->SetCircular(c.circular);
    Place(e, c.time, c.caret);
    e->StepValue(c.kind);
    EXPECT_EQ(e->Text(), c.text);
    delete e;
  }
}

// 12-hour clock: the designator steps to the other half of the day whichever the direction, and
// the whole designator is selected after.
TEST_F(CxTimeEditTest, DesignatorSwapsHalvesOfTheDay) {
  for (TcxSpinStepKind kind : {sskForward, sskBackward}) {
    TcxTimeEdit* e = Edit(false);
    Place(e, "15:00:00", 9);
    EXPECT_EQ(e->Text(), "03:00:00 PM");
    e->StepValue(kind);
    EXPECT_EQ(e->Text(), "03:00:00 AM");
    EXPECT_EQ(e->SelStart(), 9);
    EXPECT_EQ(e->SelLength(), 2);
    EXPECT_DOUBLE_EQ(e->Value().AsDouble(), 3 * 3600);
    delete e;
  }
}

TEST_F(CxTimeEditTest, TypedDigitsAreCorrectedPartByPart) {
  struct Case {
    const char* name;
    bool h24;
    const char* time;
    Integer caret;
    const char* key;
    const char* text;
    int beeps;  // with BeepOnError: a key the editor wrote itself beeps, a refused one is dropped silently
  } cases[] = {
      {"7 on the first hour digit", true, "12:00:00", 0, "7", "07:00:00", 0},
      {"2 on the first digit of 09", true, "09:00:00", 0, "2", "20:00:00", 1},
      {"in range as typed", true, "09:00:00", 0, "1", "19:00:00", 0},
      {"5 on the second digit of 23", true, "23:00:00", 1, "5", "05:00:00", 0},
      {"7 on the first minute digit", true, "10:00:00", 3, "7", "10:07:00", 0},
      {"0 on the first digit of 10, 12 hours", false, "10:00:00", 0, "0", "01:00:00 AM", 1},
      {"0 on the second digit after 0, 12 hours", false, "01:00:00", 1, "0", "01:00:00 AM", 0},
      {"p on the designator", false, "03:00:00", 9, "p", "03:00:00 PM", 1},
      {"a on the designator", false, "15:00:00", 9, "a", "03:00:00 AM", 1},
      {"x on the designator", false, "03:00:00", 9, "x", "03:00:00 AM", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TcxTimeEdit* e = Edit(c.h24);
    e->Properties()->SetBeepOnError(true);
    Place(e, c.time, c.caret);
    const int beeps = FDisplay.Beeps();
    FDisplay.Type(c.key);
    Pump();
    EXPECT_EQ(e->Text(), c.text);
    EXPECT_EQ(FDisplay.Beeps() - beeps, c.beeps);
    delete e;
  }
}

// Delete puts zeros into the hour, minute and second and leaves the designator as it was.
TEST_F(CxTimeEditTest, DeleteLeavesZerosAndTheDesignator) {
  struct Case {
    const char* name;
    Integer start, length;
    const char* text;
  } cases[] = {
      {"designator", 9, 2, "06:30:45 AM"},
      {"seconds and designator", 6, 5, "06:30:00 AM"},
      {"minutes", 3, 2, "06:00:45 AM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TcxTimeEdit* e = Edit(false);
    Place(e, "06:30:45", 0);
    ASSERT_EQ(e->Text(), "06:30:45 AM");
    e->SelectRange(c.start, c.length);
    FDisplay.Key(VK_DELETE);
    Pump();
    EXPECT_EQ(e->Text(), c.text);
    delete e;
  }
}

TEST_F(CxTimeEditTest, TheDateIsKeptWhenTheTimeChanges) {
  TcxTimeEdit* e = Edit();
  const TDateTime given = EncodeDate(2024, 5, 17) + EncodeTime(14, 30, 0, 0);
  e->SetEditValue(Variant::FromDate(given));
  EXPECT_DOUBLE_EQ(e->SavedDate(), EncodeDate(2024, 5, 17));
  e->SetFocus();
  Pump();
  e->SelectRange(0, 1);
  e->StepValue(sskForward);
  EXPECT_EQ(e->Text(), "15:30:00");
  TcxTimeEdit* other = Edit(true, 40);
  other->SetFocus();  // leaving posts the value
  Pump();
  EXPECT_DOUBLE_EQ(e->EditValue().AsDouble(), EncodeDate(2024, 5, 17) + EncodeTime(15, 30, 0, 0));
  e->SetTime(EncodeTime(1, 0, 0, 0));
  EXPECT_DOUBLE_EQ(e->EditValue().AsDouble(), EncodeDate(2024, 5, 17) + EncodeTime(1, 0, 0, 0));
  EXPECT_NEAR(e->Time(), EncodeTime(1, 0, 0, 0), 1e-9);  // the day's fraction of a dated value
}

TEST_F(CxTimeEditTest, DisplayOfValues) {
  TcxTimeEditProperties p(nullptr);
  struct Case {
    const char* name;
    Variant value;
    bool focused;
    bool showDate;
    const char* text;
  } cases[] = {
      {"null focused", Null(), true, false, "00:00:00"},
      {"null unfocused", Null(), false, false, ""},
      {"a time", Variant::FromDate(EncodeTime(7, 8, 9, 0)), false, false, "07:08:09"},
      {"a time text", Variant("13:14:15"), false, false, "13:14:15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    p.SetShowDate(c.showDate);
    Variant display;
    p.PrepareDisplayValue(c.value, display, c.focused);
    EXPECT_EQ(VarToStr(display), c.text);
  }
  // A date is shown unfocused only with ShowDate and the platform's own text.
  const TDateTime dated = EncodeDate(2024, 5, 17) + EncodeTime(14, 30, 0, 0);
  p.SetShowDate(true);
  Variant display;
  p.PrepareDisplayValue(Variant::FromDate(dated), display, false);
  EXPECT_EQ(VarToStr(display), DateTimeToStr(dated));
  p.PrepareDisplayValue(Variant::FromDate(dated), display, true);
  EXPECT_EQ(VarToStr(display), "14:30:00");
  EXPECT_THROW(p.PrepareDisplayValue(VarArrayOf({Variant(1)}), display, false), EConvertError);
}

// A text that is no time shows the present moment, in whichever form the editor shows a time.
TEST_F(CxTimeEditTest, ATextThatIsNoTimeShowsThePresentMoment) {
  struct Case {
    const char* name;
    bool focused;
    bool h24;
    bool showDate;
    bool timeFormatUnfocused;
  } cases[] = {
      {"focused", true, true, false, true},
      {"unfocused, 12 hours", false, false, false, true},
      {"unfocused with the date", false, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TcxTimeEditProperties p(nullptr);
    p.SetUse24HourFormat(c.h24);
    p.SetShowDate(c.showDate);
    p.SetUseTimeFormatWhenUnfocused(c.timeFormatUnfocused);
    Variant display;
    const TDateTime before = Now();
    p.PrepareDisplayValue(Variant("lunch"), display, c.focused);
    const TDateTime after = Now();
    TDateTime shown = 0;
    ASSERT_TRUE(TryStrToDateTime(VarToStr(display), shown)) << VarToStr(display);
    // The text keeps whole seconds only.
    const double second = 1.0 / 86400, slack = second / 1000;
    if (c.showDate) {
      EXPECT_GE(shown, std::floor(before / second) * second - slack);
      EXPECT_LE(shown, after + slack);
    } else {
      const double from = std::floor((before - std::trunc(before)) / second) * second;
      const double to = after - std::trunc(after);
      if (from <= to) {  // else midnight passed in between
        EXPECT_GE(shown, from - slack);
        EXPECT_LE(shown, to + slack);
      }
    }
  }
}

// A value source that formats unfocused values itself: its value is shown as it comes, where the
// editor would format it as a time.
TEST_F(CxTimeEditTest, TheViewShowsTheTextOfASourceThatFormatsIt) {
  class TFormattingSource : public TcxCustomEditDefaultValuesProvider {
  public:
    explicit TFormattingSource(bool AFormats) : TcxCustomEditDefaultValuesProvider(nullptr), Formats(AFormats) {}
    bool HasDisplayFormat(bool) override { return Formats; }
    bool Formats;
  };
  TcxTimeEdit* e = Edit();
  struct Case {
    const char* name;
    int source;  // -1 none, 0 without a display format, 1 with one
    Variant value;
    const char* text;
  } cases[] = {
      {"no source", -1, Variant("7:08"), "07:08:00"},
      {"a source without a format", 0, Variant("7:08"), "07:08:00"},
      {"a source with a format", 1, Variant("7:08"), "7:08"},
      {"a source with a format, a number", 1, Variant(0.5), "0.5"},
      {"no source, a number", -1, Variant(0.5), "12:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFormattingSource source(c.source == 1);
    e->Properties()->SetDefaultValuesProvider(c.source >= 0 ? &source : nullptr);
    std::unique_ptr<TcxCustomEditViewData> data(e->Properties()->CreateViewData(e->Style(), true));
    EXPECT_EQ(data->EditValueToDisplayText(c.value), c.text);
    e->Properties()->SetDefaultValuesProvider(nullptr);
  }
}

// The locale's designators decide the 12-hour masks, and a change of locale reaches them.
TEST_F(CxTimeEditTest, DesignatorsOfOtherLengthsFollowTheLocale) {
  TcxTimeEdit* e = Edit(false);
  EXPECT_EQ(e->Properties()->EditMask(), "00:00:00 cc;1;0");
  Locale->Set(LOCALE_S1159, "vor");
  Locale->Set(LOCALE_S2359, "nach");
  char intl[] = "intl";
  SendMessage(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(intl));
  Pump();
  EXPECT_EQ(TimeEditFormats(tfHourMinSec, false).EditMask, "00:00:00 cccc;1;0");
  EXPECT_EQ(TimeEditFormats(tfHourMin, false).EditMask, "00:00 cccc;1;0");
  EXPECT_EQ(TimeEditFormats(tfHour, false).EditMask, "00 cccc;1;0");
  EXPECT_EQ(TimeEditFormats(tfHourMinSec, true).EditMask, "00:00:00;1;0");
  EXPECT_EQ(e->Properties()->EditMask(), "00:00:00 cccc;1;0");
  Place(e, "15:00:00", 9);
  EXPECT_EQ(e->Text(), "03:00:00 nach");
  e->StepValue(sskForward);
  EXPECT_EQ(e->Text(), "03:00:00 vor");
  EXPECT_EQ(e->SelLength(), 3);
}

// With designators of different lengths, the one typed at the first differing letter replaces the
// other whole, and the time follows it.
TEST_F(CxTimeEditTest, ATypedDesignatorReplacesOneOfAnotherLength) {
  Locale->Set(LOCALE_S1159, "vor");
  Locale->Set(LOCALE_S2359, "nach");
  char intl[] = "intl";
  SendMessage(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(intl));
  Pump();
  const struct {
    const char* Time;
    const char* Key;
    const char* Text;
    double Seconds;
  } Cases[] = {
      {"03:00:00", "n", "03:00:00 nach", 15 * 3600},
      {"15:00:00", "v", "03:00:00 vor", 3 * 3600},
      {"15:00:00", "n", "03:00:00 nach", 15 * 3600},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Time) + " " + C.Key);
    TcxTimeEdit* e = Edit(false);
    Place(e, C.Time, 9);
    FDisplay.Type(C.Key);
    Pump();
    EXPECT_EQ(e->Text(), C.Text);
    EXPECT_DOUBLE_EQ(e->Value().AsDouble(), C.Seconds);
    // the caret goes past the item's two places, whatever the designator's length
    EXPECT_EQ(e->SelStart(), 12);
    delete e;
  }
}

// Designators of letters written in more than one byte take one mask place per letter.
TEST_F(CxTimeEditTest, DesignatorMasksCountLettersNotBytes) {
  Locale->Set(LOCALE_S1159, "\xCE\xA0\xCE\x9C");
  Locale->Set(LOCALE_S2359, "\xCE\x9C\xCE\x9C");
  char intl[] = "intl";
  SendMessage(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(intl));
  Pump();
  EXPECT_EQ(TimeEditFormats(tfHourMinSec, false).EditMask, "00:00:00 cc;1;0");
  EXPECT_EQ(TimeEditFormats(tfHour, false).EditMask, "00 cc;1;0");
}

// A time edit's layout, read into another time edit, is written again the same: the value reads
// back of the kind it was written as.
TEST_F(CxTimeEditTest, ALayoutReadBackIsWrittenTheSame) {
  RegisterClass(TcxTimeEdit::StaticClass());
  const struct {
    const char* Name;
    std::function<void(TcxTimeEdit*)> Give;
  } Cases[] = {
      {"new", [](TcxTimeEdit*) {}},
      {"a time of day", [](TcxTimeEdit* e) { e->SetTime(0.5); }},
      {"a date and time",
       [](TcxTimeEdit* e) { e->SetEditValue(Variant::FromDate(EncodeDate(2024, 5, 17) + EncodeTime(15, 30, 0, 0))); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // each on a form of its own, so the tab orders are alike
    Form = NewForm(400, 200);
    TcxTimeEdit* e = Edit();
    C.Give(e);
    const String Text = WriteComponentToText(e);
    Form = NewForm(400, 200);
    TcxTimeEdit* copy = Edit();
    ReadComponentFromText(Text, copy);
    EXPECT_EQ(WriteComponentToText(copy), Text);
  }
}

TEST_F(CxTimeEditTest, RegistrationAndTheFilterHelper) {
  ASSERT_GE(EditPropertiesRegistry()->IndexOfClass(TcxTimeEditProperties::StaticClass()), 0);
  TcxCustomFilterEditHelper* helper = FilterEditsController()->FindHelper(TcxTimeEditProperties::StaticClass());
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->FilterEditClass(), TcxTimeEdit::StaticClass());
  TcxTimeEdit* e = Edit();
  e->SetTime(0.5);
  TcxTimeEditProperties source(nullptr);
  helper->PrepareFilterEdit(e, &source);
  EXPECT_EQ(e->Time(), 0.0);
  EXPECT_TRUE(e->Properties()->CanEdit());
  FinalizecxTimeEdit();
  EXPECT_LT(EditPropertiesRegistry()->IndexOfClass(TcxTimeEditProperties::StaticClass()), 0);
  EXPECT_EQ(dynamic_cast<TcxFilterTimeEditHelper*>(FilterEditsController()->FindHelper(TcxTimeEditProperties::StaticClass())),
            nullptr);
}

}  // namespace
