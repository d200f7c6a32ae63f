/*
 * Checks the value kinds that store, compare, convert and stream the cells of a data storage. A
 * kind is a class reference working on raw memory it is handed, so the tests supply zeroed buffers
 * or plain variables as cells and pass their addresses. Values go in through VariantToStored, are
 * judged by CompareStored or StoredToVariant, and must be given back through ReleaseStored of the
 * same kind. Display text lives in separate cells with their own store, stream and release calls.
 */
#include "cxDataStorage.h"

#include "DateUtils.h"
#include "FMTBcd.h"
#include "Nls.h"
#include "SqlTimSt.h"

#include <gtest/gtest.h>

#include <array>

namespace {

class ValueTypeTest : public ::testing::Test {
protected:
  // Number parsing and texts such as "True" depend on the locale, so English is fixed for each
  // test. The provider has to be in place before the format settings are refreshed from it;
  // TearDown keeps the same order.
  void SetUp() override {
    SetLocaleProvider(std::make_unique<TEnglishLocaleProvider>());
    UpdateFormatSettings();
  }
  void TearDown() override {
    SetLocaleProvider(nullptr);
    UpdateFormatSettings();
  }
};

// A cell large enough for every kind, released through its kind.
struct Cell {
  explicit Cell(TcxValueTypeClass k) : kind(k) {}
  // Runs for cells that were never written too, so a kind must accept a zeroed cell here.
  ~Cell() { kind->ReleaseStored(bytes.data()); }
  TcxValueTypeClass kind;
  // Zero bytes are the starting state; for a string kind that is the missing value, which reads
  // back as null.
  alignas(8) std::array<Byte, 40> bytes{};
  void* at() { return bytes.data(); }
};

TEST_F(ValueTypeTest, DisplayNamesAndRegistration) {
  EXPECT_EQ(TcxSQLTimeStampValueType::Class()->TypeDisplayName(), "SQLTimeStamp");
  EXPECT_EQ(TcxDateTimeValueType::Class()->TypeDisplayName(), "DateTime");
  EXPECT_EQ(TcxValueType::Class()->TypeDisplayName(), "");

  // Registration is global state: the count of 14 holds only between this call and the finalize
  // below, which empties the list again.
  InitializecxDataStorage();
  TcxValueTypeClassList* list = ValueTypeClassList();
  ASSERT_EQ(list->Count(), 14);
  EXPECT_EQ(list->Items(0), TcxStringValueType::Class());
  EXPECT_EQ(list->Items(13), TcxObjectValueType::Class());
  list->RegisterType(TcxIntegerValueType::Class());
  EXPECT_EQ(list->Count(), 14);  // no duplicates
  FinalizecxDataStorage();
  EXPECT_EQ(ValueTypeClassList()->Count(), 0);
}

TEST_F(ValueTypeTest, MissingStringsComeFirst) {
  Cell missing(TcxStringValueType::Class()), missing2(TcxStringValueType::Class()), empty(TcxStringValueType::Class()),
      b(TcxStringValueType::Class());
  auto kind = TcxStringValueType::Class();
  kind->VariantToStored(empty.at(), Variant(""));
  kind->VariantToStored(b.at(), Variant("b"));
  // A missing string and an empty one are different values: missing sorts before empty, and empty
  // before "b".
  EXPECT_EQ(kind->CompareStored(missing.at(), empty.at()), -1);
  EXPECT_EQ(kind->CompareStored(empty.at(), missing.at()), 1);
  EXPECT_EQ(kind->CompareStored(missing.at(), missing2.at()), 0);
  EXPECT_EQ(kind->CompareStored(empty.at(), b.at()), -1);
  EXPECT_TRUE(VarIsNull(kind->StoredToVariant(missing.at())));
  EXPECT_TRUE(kind->IsTextType());
  // a null value releases the string again
  kind->VariantToStored(b.at(), Null());
  // Equality with a never-written cell shows that storing null brings back the missing state, not
  // an empty string.
  EXPECT_EQ(kind->CompareStored(b.at(), missing.at()), 0);
}

// The two string kinds disagree on the same pair. As 16-bit units the emoji starts with D83D,
// below FF21, so the fullwidth letter is greater; as UTF-8 bytes it starts with F0, above EF, so
// the letter is smaller.
TEST_F(ValueTypeTest, WideStringsOrderByTheirUnits) {
  struct Case {
    TcxValueTypeClass kind;
    const char *a, *b;
    int order;
  };
  const char* fullwidthA = "\xEF\xBC\xA1";  // U+FF21, one unit
  const char* grinning = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair from D83D
  const Case cases[] = {
      {TcxWideStringValueType::Class(), fullwidthA, grinning, 1},
      {TcxWideStringValueType::Class(), grinning, fullwidthA, -1},
      {TcxWideStringValueType::Class(), grinning, grinning, 0},
      {TcxWideStringValueType::Class(), "a", "ab", -1},
      {TcxWideStringValueType::Class(), "\xD7\x90", grinning, -1},  // U+05D0 is below the pairs
      {TcxStringValueType::Class(), fullwidthA, grinning, -1},         // bytes order by code point
  };
  for (const Case& c : cases) {
    Cell a(c.kind), b(c.kind);
    c.kind->VariantToStored(a.at(), Variant::FromOleStr(c.a));
    c.kind->VariantToStored(b.at(), Variant::FromOleStr(c.b));
    EXPECT_EQ(c.kind->CompareStored(a.at(), b.at()), c.order) << c.kind->TypeDisplayName() << " case " << &c - cases;
  }
}

// Comparing by subtraction would fail here: INT32_MAX minus INT32_MIN is 4294967295, which does
// not fit in 32 bits and would wrap to -1, the wrong sign.
TEST_F(ValueTypeTest, IntegersCompareByOrderAtTheRangeEnds) {
  Cell lo(TcxIntegerValueType::Class()), hi(TcxIntegerValueType::Class());
  auto kind = TcxIntegerValueType::Class();
  kind->VariantToStored(lo.at(), Variant(INT32_MIN));
  kind->VariantToStored(hi.at(), Variant(INT32_MAX));
  EXPECT_EQ(kind->CompareStored(hi.at(), lo.at()), 1);
  EXPECT_EQ(kind->CompareStored(lo.at(), hi.at()), -1);
  EXPECT_EQ(kind->CompareStored(lo.at(), lo.at()), 0);
}

// Conversion happens in place: "12" becomes an integer variant holding 12. A refusal returns false
// and leaves type and text as they were, null is accepted and stays null, and the variant kind
// takes a string without converting it.
TEST_F(ValueTypeTest, CoerceVariantConvertsOrRefuses) {
  Variant v("12");
  EXPECT_TRUE(TcxIntegerValueType::Class()->CoerceVariant(v));
  EXPECT_EQ(v.VarType(), varInteger);
  EXPECT_EQ(v.RawInt(), 12);
  Variant bad("abc");
  EXPECT_FALSE(TcxIntegerValueType::Class()->CoerceVariant(bad));
  EXPECT_EQ(bad.VarType(), varString);
  EXPECT_EQ(bad.RawString(), "abc");
  Variant null = Null();
  EXPECT_TRUE(TcxIntegerValueType::Class()->CoerceVariant(null));
  EXPECT_TRUE(VarIsNull(null));
  Variant anything("x");
  EXPECT_TRUE(TcxVariantValueType::Class()->CoerceVariant(anything));
  EXPECT_EQ(anything.VarType(), varString);
}

TEST_F(ValueTypeTest, CoerceVariantRefusesWhatAKindCannotHold) {
  struct Case {
    TcxValueTypeClass kind;
    const char* text;
  };
  const Case cases[] = {
      {TcxSmallintValueType::Class(), "abc"},     {TcxIntegerValueType::Class(), "abc"},
      {TcxFloatValueType::Class(), "abc"},        {TcxCurrencyValueType::Class(), "1,2,3"},
      {TcxFMTBcdValueType::Class(), "abc"},       {TcxFMTBcdValueType::Class(), "12..5"},
      {TcxSQLTimeStampValueType::Class(), "abc"},
  };
  for (const Case& c : cases) {
    Variant v(c.text);
    // Starts as true so that a throwing call, which never assigns it, also fails the check for a
    // refusal.
    bool taken = true;
    EXPECT_NO_THROW(taken = c.kind->CoerceVariant(v)) << c.kind->TypeDisplayName() << " / " << c.text;
    EXPECT_FALSE(taken) << c.kind->TypeDisplayName() << " / " << c.text;
    EXPECT_EQ(v.VarType(), varString);
    EXPECT_EQ(v.RawString(), c.text);
  }
  Variant decimal("-12.5");
  EXPECT_TRUE(TcxFMTBcdValueType::Class()->CoerceVariant(decimal));
  EXPECT_EQ(decimal.VarType(), VarFMTBcd());
  // Compared as decimals, so the check covers the value and not its text form.
  EXPECT_EQ(BcdCompare(VarToBcd(decimal), StrToBcd("-12.5")), 0);
}

// Each value goes variant, cell, stream, second cell, and must come back equal. The byte counts
// pin the stream layout: "text" takes 4 bytes ahead of its 4 characters, while the three wide
// characters take 4 plus 3 times 2, which is 10.
TEST_F(ValueTypeTest, EveryKindRoundTripsThroughAStream) {
  TSQLTimeStamp stamp;
  stamp.Year = 1999;
  stamp.Month = 12;
  stamp.Day = 31;
  stamp.Hour = 23;
  stamp.Minute = 59;
  stamp.Second = 58;
  stamp.Fractions = 7;
  struct Case {
    TcxValueTypeClass kind;
    Variant value;
    Integer streamBytes;
  };
  const Case cases[] = {
      {TcxStringValueType::Class(), Variant("text"), 4 + 4},
      {TcxWideStringValueType::Class(), Variant::FromOleStr("\xC3\xA9t\xC3\xA9"), 4 + 6},
      {TcxSmallintValueType::Class(), Variant(int16_t(-300)), 2},
      {TcxIntegerValueType::Class(), Variant(int32_t(-70000)), 4},
      {TcxWordValueType::Class(), Variant(uint16_t(65000)), 2},
      {TcxBooleanValueType::Class(), Variant(true), 1},
      {TcxFloatValueType::Class(), Variant(0.1), 10},
      {TcxCurrencyValueType::Class(), Variant(Currency::FromRaw(123456)), 8},
      {TcxDateTimeValueType::Class(), Variant::FromDate(36000.5), 8},
      {TcxLargeIntValueType::Class(), Variant(int64_t(-5000000000)), 8},
      {TcxFMTBcdValueType::Class(), VarFMTBcdCreate(StrToBcd("-1234.5678")), 1 + 1 + 10},
      {TcxSQLTimeStampValueType::Class(), VarSQLTimeStampCreate(stamp), 1 + 8},
      {TcxVariantValueType::Class(), Variant("any"), 1 + 1 + 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind->TypeDisplayName());
    Cell cell(c.kind), back(c.kind);
    c.kind->VariantToStored(cell.at(), c.value);
    TMemoryStream s;
    c.kind->WriteStored(cell.at(), &s);
    EXPECT_EQ(s.Size(), c.streamBytes);
    // Writing leaves the position at the end, so it is rewound before the second cell is read.
    s.SetPosition(0);
    c.kind->ReadStored(back.at(), &s);
    EXPECT_EQ(c.kind->CompareStored(cell.at(), back.at()), 0);
    // The variant kind gives back whatever type was put in; the other kinds give their own type
    // code.
    EXPECT_EQ(c.kind->StoredToVariant(back.at()).VarType(), c.kind->VariantTypeCode() == varVariant
                                                               ? c.value.VarType()
                                                               : c.kind->VariantTypeCode());
    EXPECT_EQ(c.kind->DefaultDisplayText(back.at()), c.kind == TcxBooleanValueType::Class() ? "True" : VarToStr(c.value));
  }
}

// An earlier field outweighs the later ones: February 1 is above January 28 although its day is
// smaller. With year, month and day level, a single unit in Fractions decides. The stamps
// themselves serve as cells.
TEST_F(ValueTypeTest, TimeStampsCompareFieldByField) {
  TSQLTimeStamp a, b;
  a.Year = b.Year = 2001;
  a.Month = 2;
  b.Month = 1;
  a.Day = 1;
  b.Day = 28;
  auto kind = TcxSQLTimeStampValueType::Class();
  EXPECT_EQ(kind->CompareStored(&a, &b), 1);
  b.Month = 2;
  b.Day = 1;
  b.Fractions = 1;
  EXPECT_EQ(kind->CompareStored(&a, &b), -1);
}

// An object cell is a pointer the kind owns. Writing it adds nothing to the stream, and releasing
// it destroys the object and clears the pointer.
TEST_F(ValueTypeTest, ObjectsAreOwnedAndNotStreamed) {
  struct Counted : TObject {
    explicit Counted(int& n) : count(n) {}
    ~Counted() override { ++count; }
    // Refers to a counter outside the object, so the count can still be read once the object is
    // gone.
    int& count;
  };
  int freed = 0;
  TObject* cell = new Counted(freed);
  auto kind = TcxObjectValueType::Class();
  TMemoryStream s;
  kind->WriteStored(&cell, &s);
  EXPECT_EQ(s.Size(), 0);
  kind->ReleaseStored(&cell);
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(cell, nullptr);
}

// A text cell is a pointer to a string, and a null one reads as empty text. Releasing sets it back
// to null, so the text seen after ReadText can only have come from the stream.
TEST_F(ValueTypeTest, TextCellsHoldTheirText) {
  String* textCell = nullptr;
  auto kind = TcxValueType::Class();
  EXPECT_EQ(kind->TextOfTextBuffer(&textCell), "");
  kind->StoreText(&textCell, "shown");
  TMemoryStream s;
  kind->WriteText(&textCell, &s);
  kind->ReleaseText(&textCell);
  EXPECT_EQ(textCell, nullptr);
  s.SetPosition(0);
  kind->ReadText(&textCell, &s);
  EXPECT_EQ(kind->TextOfTextBuffer(&textCell), "shown");
  kind->ReleaseText(&textCell);
}

}  // namespace
