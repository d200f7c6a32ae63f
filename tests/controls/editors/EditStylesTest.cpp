/*
 * Checks where an edit style gets a value from: its own assigned value, the normal style behind a
 * focused or hot one, a controller set on it, or the default controller that InitializecxEdit
 * creates. Values are read through getters such as ButtonStyle, while AssignedValues shows whether
 * the style holds the value itself. The fixture starts and stops the editor unit around each test,
 * so the default controller is shared within a test.
 */
#include "cxEdit.h"

#include "platform/vcl/VclTestUtil.h"

#include <gtest/gtest.h>

namespace {

// The editor unit started: the default edit style controller exists.
class EditStyleTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    InitializecxEdit();
  }
  void TearDown() override {
    // Runs in reverse of SetUp: the editor unit stops while the display it was started on still
    // exists.
    FinalizecxEdit();
    TVclTest::TearDown();
  }
};

// The normal style must stay the first member, because the other two are given its address when
// they are constructed.
struct StyleSet {
  explicit StyleSet(TPersistent* owner = nullptr)
      : normal(owner, false, nullptr, csNormalIndex),
        focused(owner, false, &normal, csFocusedIndex),
        hot(owner, false, &normal, csHotIndex) {}
  TcxEditStyle normal, focused, hot;
};

TEST_F(EditStyleTest, StartUpSharesOneDefaultController) {
  ASSERT_NE(DefaultEditStyleController(), nullptr);
  EXPECT_EQ(DefaultStyleController, DefaultEditStyleController());
  StyleSet set;
  EXPECT_EQ(set.normal.EffectiveStyleController(), DefaultEditStyleController());
  EXPECT_EQ(set.normal.StyleController(), nullptr) << "the fallback is not the style's own controller";
  DefaultEditStyleController()->Style()->SetButtonStyle(btsFlat);
  EXPECT_EQ(set.normal.ButtonStyle(), btsFlat) << "the default controller's value applies";
  EXPECT_FALSE(set.normal.AssignedValues() & StyleValueBit(svButtonStyle));
  // Drops the value from the shared controller, so that styles falling back to it no longer see
  // btsFlat.
  DefaultEditStyleController()->Style()->SetAssignedValues(0);
}

TEST_F(EditStyleTest, NormalOnlyValuesLandOnTheNormalStyle) {
  StyleSet set;
  // Set through the focused style but stored in the normal one, so the hot style reads it too.
  set.focused.SetButtonTransparency(ebtHideInactive);
  EXPECT_EQ(set.normal.ButtonTransparency(), ebtHideInactive);
  EXPECT_TRUE(set.normal.AssignedValues() & StyleValueBit(svButtonTransparency));
  EXPECT_FALSE(set.focused.AssignedValues() & StyleValueBit(svButtonTransparency));
  EXPECT_EQ(set.hot.ButtonTransparency(), ebtHideInactive);
  set.hot.SetGradientDirection(dirLeft);
  set.hot.SetPopupBorderStyle(epbsFlat);
  set.hot.SetGradient(true);
  EXPECT_EQ(set.normal.GradientDirection(), dirLeft);
  EXPECT_EQ(set.normal.PopupBorderStyle(), epbsFlat);
  EXPECT_TRUE(set.normal.Gradient());
}

TEST_F(EditStyleTest, StateStylesKeepTheirOwnButtonStyle) {
  StyleSet set;
  set.normal.SetButtonStyle(bts3D);
  EXPECT_EQ(set.hot.ButtonStyle(), bts3D) << "without its own value the hot style reports the normal one";
  set.hot.SetButtonStyle(btsFlat);
  EXPECT_EQ(set.hot.ButtonStyle(), btsFlat);
  EXPECT_EQ(set.normal.ButtonStyle(), bts3D);
  EXPECT_EQ(set.focused.ButtonStyle(), bts3D);
}

TEST_F(EditStyleTest, ControllerValuesAndOwnValues) {
  TcxEditStyleController controller(nullptr);
  controller.Style()->SetButtonStyle(btsOffice11);
  StyleSet set;
  set.normal.SetStyleController(&controller);
  EXPECT_EQ(set.normal.ButtonStyle(), btsOffice11);
  // ValueAssigned counts a value from the controller, while AssignedValues has bits just for the
  // style's own.
  EXPECT_TRUE(set.normal.ValueAssigned(svButtonStyle));
  EXPECT_FALSE(set.normal.AssignedValues() & StyleValueBit(svButtonStyle));
  set.normal.SetButtonStyle(btsSimple);
  EXPECT_EQ(set.normal.ButtonStyle(), btsSimple);
  set.normal.SetStyleController(nullptr);
}

TEST_F(EditStyleTest, ValueNamesAndStateOnlyValues) {
  StyleSet set;
  struct Name {
    Integer index;
    const char* name;
  };
  const Name names[] = {{9, "TransparentBorder"}, {10, "ButtonStyle"},     {11, "ButtonTransparency"},
                        {12, "PopupBorderStyle"}, {13, "GradientButtons"}, {14, "Gradient"},
                        {15, "GradientDirection"}};
  for (const Name& n : names) {
    String name;
    EXPECT_TRUE(set.normal.StyleValueName(n.index, name));
    EXPECT_EQ(name, n.name);
  }
  String none;
  // The count is 16, so index 16 is the first past the end.
  EXPECT_FALSE(set.normal.StyleValueName(16, none));
  EXPECT_EQ(set.normal.StyleValueCount(), 16);
  // Bit n stands for value n: 0xFA78 has bit 11 (ButtonTransparency) set and bit 10 (ButtonStyle)
  // clear, in line with the two answers below.
  EXPECT_EQ(set.normal.StateOnlyValues(), 0xFA78u);
  EXPECT_FALSE(set.hot.IsOfferedInStateStyle("ButtonTransparency"));
  EXPECT_TRUE(set.hot.IsOfferedInStateStyle("ButtonStyle"));
}

TEST_F(EditStyleTest, AssignCopiesTheEditValues) {
  StyleSet a, b;
  a.normal.SetButtonStyle(btsUltraFlat);
  a.normal.SetGradientButtons(true);
  a.normal.SetPopupCloseButton(false);
  int changes = 0;
  b.normal.SetOnChanged([&](TObject*) { ++changes; });
  b.normal.Assign(&a.normal);
  EXPECT_EQ(b.normal.ButtonStyle(), btsUltraFlat);
  EXPECT_TRUE(b.normal.GradientButtons());
  EXPECT_FALSE(b.normal.PopupCloseButton());
  // Three values were copied, yet the handler runs once for the whole Assign.
  EXPECT_EQ(changes, 1);
}

class InplaceContainer : public TcxContainer {
public:
  using TcxContainer::TcxContainer;
  // This answer is what cuts a style owned by the container off from the default controller.
  bool IsInplaceEditor() override { return true; }
};

TEST_F(EditStyleTest, InplaceAndDirectStylesHaveNoFallback) {
  InplaceContainer container(nullptr);
  TcxEditStyle inplace(&container, false, nullptr, csNormalIndex);
  EXPECT_EQ(inplace.FallbackStyleController(), nullptr);
  EXPECT_EQ(inplace.EffectiveStyleController(), nullptr);
  DefaultEditStyleController()->Style()->SetButtonStyle(btsHotFlat);
  EXPECT_EQ(inplace.ButtonStyle(), btsDefault) << "the default controller's values do not apply in place";
  // The second argument marks the style as direct, which removes the fallback without a container.
  TcxEditStyle direct(nullptr, true, nullptr, csNormalIndex);
  EXPECT_EQ(direct.FallbackStyleController(), nullptr);
  EXPECT_EQ(direct.EffectiveStyleController(), nullptr);
  DefaultEditStyleController()->Style()->SetAssignedValues(0);
}

}  // namespace
