/*
 * Checks the cache of solid brushes, both the shared one behind SolidBrushForColor and separate
 * TcxSolidBrushCache objects with their own capacity. Colours go in through a request for a brush,
 * and the tests then read the entries back by index: colour, brush and use count. Entries stay in
 * ascending colour order, and a full cache gives up its least used entry, the lowest index on a
 * tie. The fixture creates the shared cache before each test and removes it afterwards.
 */
#include "cxEditPaintUtils.h"

#include "DrawingTestUtil.h"
#include "cxLookAndFeels.h"

class BrushCacheTest : public TDrawingTest {
public:
  void SetUp() override {
    TDrawingTest::SetUp();
    InitializecxEditPaintUtils();
  }
  // Undoes SetUp in reverse order, so the shared cache goes before the base fixture is torn down.
  void TearDown() override {
    FinalizecxEditPaintUtils();
    TDrawingTest::TearDown();
  }
  static COLORREF BrushColor(HBRUSH B) {
    LOGBRUSH LB{};
    GetObject(B, sizeof(LB), &LB);
    return LB.lbColor;
  }
  // Compares as unsigned, so values with the top byte set rank above plain RGB colours. The strict
  // comparison also rules out duplicates.
  static void ExpectSorted(const TcxSolidBrushCache& C) {
    for (Integer I = 1; I < C.Depth(); ++I)
      EXPECT_LT(static_cast<uint32_t>(C.ColorAt(I - 1)), static_cast<uint32_t>(C.ColorAt(I))) << I;
  }
};

TEST_F(BrushCacheTest, SystemColoursGiveThePlatformBrushesAndNoEntry) {
  ASSERT_NE(SolidBrushCache(), nullptr);
  EXPECT_EQ(SolidBrushForColor(clBtnFace), GetSysColorBrush(COLOR_BTNFACE));
  // The low byte is the system colour index: 0x1E is 30, the last one treated as a system colour.
  EXPECT_EQ(SolidBrushForColor(static_cast<TColor>(0xFF00001E)), GetSysColorBrush(30));
  EXPECT_EQ(SolidBrushCache()->Depth(), 0);
  // Beyond the last system colour is an ordinary colour value.
  SolidBrushForColor(static_cast<TColor>(0xFF00001F));
  EXPECT_EQ(SolidBrushCache()->Depth(), 1);
}

TEST_F(BrushCacheTest, ARepeatedColourSharesOneBrush) {
  HBRUSH A = SolidBrushForColor(static_cast<TColor>(RGB(10, 20, 30)));
  HBRUSH B = SolidBrushForColor(static_cast<TColor>(RGB(10, 20, 30)));
  EXPECT_EQ(A, B);
  ASSERT_EQ(SolidBrushCache()->Depth(), 1);
  // The request that creates an entry leaves its count at 0; only the repeat adds one.
  EXPECT_EQ(SolidBrushCache()->UseCountAt(0), 1u);
  EXPECT_EQ(BrushColor(A), RGB(10, 20, 30));
}

TEST_F(BrushCacheTest, AFullCacheEvictsTheLeastUsedLowestFirstAndStaysSorted) {
  TcxSolidBrushCache C(4);
  // Colours asked in mixed order; use counts 0..: 40 -> 2, 10 -> 0, 30 -> 1, 20 -> 0.
  for (COLORREF V : {40u, 10u, 30u, 20u, 40u, 30u, 40u}) C.BrushFor(static_cast<TColor>(V));
  // Seven requests name four distinct colours, so the cache is exactly full and nothing has been
  // evicted yet.
  ASSERT_EQ(C.Depth(), 4);
  ExpectSorted(C);
  // 10 and 20 tie at 0: the lower index (10) goes; 25 lands between 20 and 30.
  HBRUSH New = C.BrushFor(static_cast<TColor>(25));
  ASSERT_EQ(C.Depth(), 4);
  ExpectSorted(C);
  const std::vector<uint32_t> Expected{20, 25, 30, 40};
  for (Integer I = 0; I < 4; ++I) EXPECT_EQ(static_cast<uint32_t>(C.ColorAt(I)), Expected[I]);
  EXPECT_EQ(C.BrushAt(1), New);
  EXPECT_EQ(BrushColor(New), 25u);
  // An insertion before the evicted entry keeps its place: 20 and 25 tie at 0, 20 goes, 5 goes first.
  C.BrushFor(static_cast<TColor>(5));
  const std::vector<uint32_t> After{5, 25, 30, 40};
  for (Integer I = 0; I < 4; ++I) EXPECT_EQ(static_cast<uint32_t>(C.ColorAt(I)), After[I]);
}

TEST_F(BrushCacheTest, TheDefaultCacheHolds128AndEvictsOnTheNext) {
  TcxSolidBrushCache C;
  for (uint32_t V = 0; V < 128; ++V) C.BrushFor(static_cast<TColor>(V * 3));
  ASSERT_EQ(C.Depth(), 128);
  for (uint32_t V = 0; V < 128; ++V)
    if (V != 7) C.BrushFor(static_cast<TColor>(V * 3));  // all used once but colour 21
  // Colour 21 sits at index 7 and is the only entry with count 0, so it must go although lower
  // indices exist.
  C.BrushFor(static_cast<TColor>(1000));
  EXPECT_EQ(C.Depth(), 128);
  ExpectSorted(C);
  for (Integer I = 0; I < C.Depth(); ++I) EXPECT_NE(static_cast<uint32_t>(C.ColorAt(I)), 21u);
}

TEST_F(BrushCacheTest, APaletteChangeEmptiesTheCache) {
  const TColor Colour = static_cast<TColor>(RGB(1, 2, 3));
  SolidBrushForColor(Colour);
  ASSERT_EQ(SolidBrushCache()->Depth(), 1);
  // The system's colour-change notice reaches the cache through its notifier.
  SendMessage(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(SolidBrushCache()->Depth(), 0);
  HBRUSH B = SolidBrushForColor(Colour);
  EXPECT_EQ(SolidBrushCache()->Depth(), 1);
  // Compares colours rather than handles, since a new brush may be given the old handle value.
  EXPECT_EQ(BrushColor(B), RGB(1, 2, 3));
}

TEST_F(BrushCacheTest, NoCacheAfterShutdown) {
  FinalizecxEditPaintUtils();
  EXPECT_EQ(SolidBrushForColor(clRed), nullptr);
  // Sets the cache up again so that TearDown has something to finalize.
  InitializecxEditPaintUtils();
}
