// Built with the address sanitizer over the skin engine's own sources: binding a skin that lacks
// many elements adds placeholders and rebinds without touching freed part infos, and leaks nothing.
#include "SkinDrawingUtil.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

using TSanitizedSkinTest = TSkinTest;

TEST_F(TSanitizedSkinTest, BareSkinBindsOnceWithoutNesting) {
  auto* Skin = new TdxSkin("Bare");
  Skin->AddGroup("Common")->AddElement("Header");
  TdxSkinInfo Info(Skin);
  EXPECT_EQ(Info.MaxBindDepth(), 1);
  for (int O = 0; O < 2; ++O)
    for (int P = 1; P < 6; ++P) {
      ASSERT_NE(Info.ScrollBarElements(O, P), nullptr);
      EXPECT_NE(Info.ScrollBarElements(O, P)->Element, nullptr);
    }
  // A change of the skin rebinds; the part infos are replaced whole and still point into the skin.
  Skin->GetGroupByName("Common")->GetElementByName("Header")->SetColor(clRed);
  EXPECT_EQ(Info.ScrollBarElements(1, 3)->Element, Info.Element(sbeScrollThumbHorz));
  TSheet Sheet(20, 20);
  Info.ScrollBarElements(1, 3)->Element->PaintElement(Sheet.Canvas()->Handle(), TRect{0, 0, 20, 20});
  EXPECT_EQ(Sheet.At(10, 10), RGB(255, 0, 0));
}
