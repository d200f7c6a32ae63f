#include "SysUtils.h"

#include <gtest/gtest.h>

namespace {

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = Set<TFontStyle>;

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
  EXPECT_EQ(a.ToBits(), (1u << fsItalic) | (1u << fsStrikeOut));
  EXPECT_TRUE(TFontStyles().Empty());
}

TEST(SetTest, WideSetsKeepHighMembers) {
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
