/*
 * Checks the free helper functions of the editor unit one by one, then the start and end of its
 * shared state: the class registry, which lives until FinalizecxEdit, and the mouse wheel cursor,
 * which InitializecxEdit loads into Screen.
 */
#include "cxEdit.h"

#include "Forms.h"
#include "UserDisplay.h"
#include "platform/vcl/VclTestUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(EditRoutinesTest, BlankCharacters) {
  struct Case {
    char ch;
    bool blank;
  };
  // Vertical tab (11) and the no-break space (0xA0) are the two that look blank but do not count.
  const Case cases[] = {{0, true},  {9, true},   {10, true}, {11, false}, {12, true},
                        {13, true}, {32, true},  {'a', false}, {'\xA0', false}};
  for (const Case& c : cases) EXPECT_EQ(IsBlankChar(c.ch), c.blank) << int(static_cast<unsigned char>(c.ch));
}

TEST(EditRoutinesTest, VariantTypeAndValue) {
  // Equal values of different types do not match: the integer 1 is not the floating-point 1.0.
  EXPECT_FALSE(SameVariantTypeAndValue(Variant(int32_t(1)), Variant(1.0)));
  EXPECT_TRUE(SameVariantTypeAndValue(Variant("a"), Variant("a")));
  EXPECT_FALSE(SameVariantTypeAndValue(Variant("a"), Variant::FromOleStr("a")));
  EXPECT_TRUE(SameVariantTypeAndValue(Null(), Null()));
}

TEST(EditRoutinesTest, ShiftsAndSizes) {
  EXPECT_EQ(MouseButtonToShift(mbLeft), TShiftState{ssLeft});
  EXPECT_EQ(MouseButtonToShift(mbRight), TShiftState{ssRight});
  EXPECT_EQ(MouseButtonToShift(mbMiddle), TShiftState{ssMiddle});
  EXPECT_EQ(EditButtonToShift(0), TShiftState());
  EXPECT_EQ(EditButtonToShift(3), TShiftState{ssMiddle});
  TSize size{10, 20};
  // Each side grows on its own: 10 against 15 gives 15, while 20 against 5 stays 20.
  EnlargeSize(size, TSize{15, 5});
  EXPECT_EQ(size.cx, 15);
  EXPECT_EQ(size.cy, 20);
}

TEST(EditRoutinesTest, Regions) {
  HRGN a = CreateRectRgn(0, 0, 0, 0), b = CreateRectRgn(5, 5, 10, 10);
  EXPECT_TRUE(RegionIsEmpty(a));
  UniteRegion(a, b);
  EXPECT_FALSE(RegionIsEmpty(a));
  EXPECT_TRUE(PtInRegion(a, 7, 7));
  DeleteObject(a);
  DeleteObject(b);
}

TEST(EditRoutinesTest, OwningComponentWalksUp) {
  TComponent owner(nullptr);
  EXPECT_EQ(OwningComponentOf(&owner), &owner);
  TPersistent loose;
  EXPECT_EQ(OwningComponentOf(&loose), nullptr);
  EXPECT_EQ(OwningComponentOf(nullptr), nullptr);
}

TEST(EditRoutinesTest, RegistryIsSortedAndSharedUntilShutdown) {
  TcxRegisteredClasses* registry = EditPropertiesRegistry();
  EXPECT_EQ(registry->Count(), 0);
  EXPECT_TRUE(registry->Sorted());
  EXPECT_FALSE(registry->RegisterClasses());
  EXPECT_EQ(EditPropertiesRegistry(), registry);
  registry->AddClass(TComponent::StaticClass(), "TextEdit|Represents a single line text editor");
  registry->AddClass(TPersistent::StaticClass(), "CheckBox|Represents a check box");
  // CheckBox was added second but sorts before TextEdit, so it sits at index 0.
  EXPECT_EQ(registry->DisplayNameOf(0), "CheckBox");
  FinalizecxEdit();
  // Asking again after the shutdown makes a new, empty registry, which needs a FinalizecxEdit of
  // its own.
  EXPECT_EQ(EditPropertiesRegistry()->Count(), 0);
  FinalizecxEdit();
}

class EditStartUpTest : public TVclTest {};

TEST_F(EditStartUpTest, WheelCursorLoadsAt4101) {
  InitializecxEdit();
  EXPECT_EQ(CursorName(Screen->Cursors(crcxEditMouseWheel)), "CXEDIT_MOUSEWHEEL");
  FinalizecxEdit();
}

}  // namespace
