/*
 * Checks the basic language types and routines that SysUtils.h brings in: sets, events, class
 * names, rounding and the reported system version. The set and event tests work on small local
 * types and follow how operators, copies and calls affect them. The version test changes a setting
 * shared by the process and sets it back to 6.1 at its end.
 */
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = Set<TFontStyle>;

// Target for the events below. Click and Other share a signature, so events bound to them can
// differ by method alone.
struct Receiver : TObject {
  int clicks = 0;
  void Click(TObject*) { ++clicks; }
  void Other(TObject*) {}
};

TEST(SetTest, MembershipAndAlgebra) {
  TFontStyles a{fsBold, fsItalic};
  TFontStyles b{fsItalic, fsUnderline};
  EXPECT_TRUE(a.Contains(fsBold));
  EXPECT_FALSE(a.Contains(fsUnderline));
  EXPECT_EQ(a + b, (TFontStyles{fsBold, fsItalic, fsUnderline}));
  EXPECT_EQ(a - b, TFontStyles{fsBold});
  EXPECT_EQ(a * b, TFontStyles{fsItalic});
  EXPECT_TRUE(TFontStyles{fsItalic} <= a);
  EXPECT_FALSE(b <= a);
  a << fsStrikeOut;
  a.Exclude(fsBold);
  // Each member is the bit at its enum position. After the two changes a holds fsItalic (1) and
  // fsStrikeOut (3), so the bits are 2 + 8 = 10.
  EXPECT_EQ(a.ToBits(), (1u << fsItalic) | (1u << fsStrikeOut));
  EXPECT_TRUE(TFontStyles().Empty());
}

TEST(SetTest, WideSetsKeepHighMembers) {
  // 63 and 64 lie on either side of a 64-bit boundary, and 255 is the last valid member.
  Set<int, 256> s{0, 63, 64, 255};
  EXPECT_TRUE(s.Contains(255));
  EXPECT_TRUE(s.Contains(64));
  EXPECT_FALSE(s.Contains(65));
  s.Include(300);  // outside the range: ignored
  EXPECT_FALSE(s.Contains(300));
}

TEST(EventTest, BoundMethodsCompareByTarget) {
  Receiver r1, r2;
  using TNotifyEvent = Event<void(TObject*)>;
  TNotifyEvent e1(&r1, &Receiver::Click), e2(&r1, &Receiver::Click), e3(&r2, &Receiver::Click),
      e4(&r1, &Receiver::Other), none;
  EXPECT_TRUE(e1.Assigned());
  EXPECT_FALSE(none.Assigned());
  EXPECT_EQ(e1, e2);
  EXPECT_NE(e1, e3);
  EXPECT_NE(e1, e4);
  EXPECT_NE(e1, none);
  EXPECT_EQ(none, TNotifyEvent(nullptr));
  EXPECT_EQ(e1.Data(), &r1);
  e1(nullptr);
  e2(nullptr);
  EXPECT_EQ(r1.clicks, 2);
}

TEST(EventTest, CallablesEqualOnlyTheirCopies) {
  int n = 0;
  Event<int(int)> a([&n](int x) { return n += x; });
  Event<int(int)> b = a;
  // The same body as a, but built separately. Equality of plain callables follows copying, not
  // what the code does, so c differs from a.
  Event<int(int)> c([&n](int x) { return n += x; });
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(a(2) + b(3), 2 + 5);
}

TEST(ObjectTest, ClassNameIsTheDesignName) {
  Receiver r;
  EXPECT_EQ(r.ClassName(), "(anonymous namespace)::Receiver");
  EConvertError e("bad");
  EXPECT_EQ(e.ClassName(), "EConvertError");
  EXPECT_STREQ(e.what(), "bad");
}

}  // namespace

namespace {

TEST(SystemRounding, RoundGoesToTheEvenNeighbourAndTruncDropsTheFraction) {
  struct TCase {
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The last row is odd and so
    // large that adding 0.5 in a double would already round up to the next number, which rules out
    // rounding by adding a half and cutting.
    double X;
    Int64 Round, Trunc;
  } cases[] = {
      {0.5, 0, 0},       {1.5, 2, 1},     {2.5, 2, 2},     {3.5, 4, 3},          {-0.5, 0, 0},
      {-1.5, -2, -1},    {-2.5, -2, -2},  {2.4999, 2, 2},  {2.5001, 3, 2},       {-2.5001, -3, -2},
      {7.0, 7, 7},       {-0.2, 0, 0},    {1e15 + 0.5, 1000000000000000, 1000000000000000},
      {4503599627370497.0, 4503599627370497, 4503599627370497},
  };
  for (auto& k : cases) {
    EXPECT_EQ(Round(k.X), k.Round) << k.X;
    EXPECT_EQ(Trunc(k.X), k.Trunc) << k.X;
  }
  // Int64 ends near 9.22e18, so 1e19 does not fit; NaN and infinity have no integer value either.
  // All of them raise instead of returning some number.
  for (double bad : {1e19, -1e19, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(Round(bad), EInvalidOp) << bad;
    EXPECT_THROW(Trunc(bad), EInvalidOp) << bad;
  }
}

TEST(SystemVersion, ReportsNt61UnlessATestAsksForAnother) {
  OSVERSIONINFO vi{};
  EXPECT_FALSE(GetVersionEx(&vi));  // the size field must be set
  vi.dwOSVersionInfoSize = 148;
  ASSERT_TRUE(GetVersionEx(&vi));
  EXPECT_EQ(vi.dwMajorVersion, 6u);
  EXPECT_EQ(vi.dwMinorVersion, 1u);
  EXPECT_EQ(vi.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(Win32MajorVersion(), 6);
  EXPECT_EQ(Win32MinorVersion(), 1);

  // One setting feeds both GetVersionEx and the Win32 version functions, so both must follow the
  // change.
  SetReportedVersion(5, 0);
  ASSERT_TRUE(GetVersionEx(&vi));
  EXPECT_EQ(vi.dwMajorVersion, 5u);
  EXPECT_EQ(vi.dwMinorVersion, 0u);
  EXPECT_EQ(Win32MajorVersion(), 5);
  EXPECT_EQ(Win32MinorVersion(), 0);
  SetReportedVersion(6, 1);
  EXPECT_EQ(Win32MajorVersion(), 6);
}

}  // namespace
