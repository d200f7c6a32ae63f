// Binding a skin to its painter info: placeholders, optional names, values and their defaults,
// the adjustments binding makes, and the rule that binding passes never nest.
#include "SkinDrawingUtil.h"

namespace {

class TCountingListener : public IdxSkinChangeListener {
public:
  void SkinChanged(TdxSkin*) override { ++Count; }
  int Count = 0;
};

// A skin with the Form group's caption carrying a "FontDelta" (when given) and a coloured content.
TdxSkin* FormSkin(const int* AFontDelta) {
  auto* Skin = new TdxSkin("Hand");
  TdxSkinControlGroup* Form = Skin->AddGroup("Form");
  TdxSkinElement* Caption = Form->AddElement("FormCaption");
  if (AFontDelta)
    static_cast<TdxSkinIntegerProperty*>(Caption->AddProperty("FontDelta", TdxSkinIntegerProperty::ClassInfo()))
        ->SetValue(*AFontDelta);
  Form->AddElement("FormContent")->SetColor(TColor(RGB(1, 2, 3)));
  TdxSkinElement* Left = Form->AddElement("FormFrameLeft");
  Left->Image()->SetStates(TdxSkinElementStates{esNormal});
  Left->Image()->SetImageLayout(ilVertical);
  Left->Image()->SetPictureData(MakePng(8, 30, [](int, int) { return Opaque(RGB(9, 9, 9)); }));
  return Skin;
}

}  // namespace

TEST_F(TSkinTest, MissingButtonGetsRedCrossForNormalStateOnly) {
  TdxSkinInfo Info(new TdxSkin("Bare"));
  TdxSkinElement* Button = Info.Element(sbeButton);
  ASSERT_NE(Button, nullptr);
  EXPECT_EQ(Button, Info.Skin()->GetGroupByName("Common")->GetElementByName("Button"));
  EXPECT_EQ(Button->Image()->States(), TdxSkinElementStates{esNormal});
  EXPECT_EQ(Button->Image()->Picture().Width(), 32);
  TSheet Sheet(32, 32, clBlack);
  Button->PaintElement(Sheet.Canvas()->Handle(), TRect{0, 0, 32, 32});
  EXPECT_EQ(Sheet.At(16, 16), RGB(255, 0, 0));
  EXPECT_EQ(Sheet.At(8, 8), RGB(255, 0, 0));
  EXPECT_TRUE(Sheet.At(24, 8) == RGB(255, 0, 0) || Sheet.At(24, 7) == RGB(255, 0, 0));
  EXPECT_NE(Sheet.At(16, 4), RGB(255, 0, 0));
  EXPECT_NE(Sheet.At(4, 16), RGB(255, 0, 0));
  // Optional names stay nil and nothing is added for them.
  for (TdxSkinBoundElement Id : {sbeMainMenuCustomize, sbeMainMenuDrag, sbeTimeGridCurrentTimeIndicator})
    EXPECT_EQ(Info.Element(Id), nullptr) << dxSkinBoundElementNames[Id].Name;
  EXPECT_EQ(Info.Skin()->GetGroupByName("Bars")->GetElementByName("MainMenuDrag"), nullptr);
  // A missing Ribbon group is added empty of values.
  EXPECT_NE(Info.Group(sbgRibbon), nullptr);
  EXPECT_EQ(Info.RibbonApplicationButtonRightIndent, 0);
  EXPECT_EQ(Info.RibbonQATOffset, 0);
  EXPECT_EQ(Info.RibbonTabHeaderDownGrow, 0);
  // Many placeholders were added, and yet binding never nested: one pass, one rebind after it.
  EXPECT_EQ(Info.MaxBindDepth(), 1);
  EXPECT_EQ(Info.BindCount(), 2);
  EXPECT_NE(Info.ScrollBarElements(0, 1), nullptr);
}

TEST_F(TSkinTest, FontDeltaIsAtLeastOne) {
  struct Case {
    bool Present;
    int Value, Want;
  } Cases[] = {{false, 0, 1}, {true, 0, 1}, {true, -3, 1}, {true, 1, 1}, {true, 4, 4}};
  for (const Case& C : Cases) {
    TdxSkinInfo Info(FormSkin(C.Present ? &C.Value : nullptr));
    EXPECT_EQ(Info.FormCaptionFontDelta, C.Want) << C.Present << " " << C.Value;
  }
}

TEST_F(TSkinTest, FormBindingsAndAdjustments) {
  TdxSkin* Skin = FormSkin(nullptr);
  TCountingListener Listener;
  Skin->AddListener(&Listener);
  TdxSkinInfo Info(Skin);
  // Tool windows take the small caption and the normal side frames.
  EXPECT_EQ(Info.FormFrames[0][1]->Name(), "SmallFormCaption");
  EXPECT_EQ(Info.FormFrames[1][1]->Name(), "FormCaption");
  for (int Side : {0, 2, 3}) EXPECT_EQ(Info.FormFrames[0][Side], Info.FormFrames[1][Side]) << Side;
  EXPECT_EQ(Info.FormCaptionButtons[0][5]->Name(), "SmallFormButtonClose");
  EXPECT_EQ(Info.FormCaptionButtons[0][1], nullptr);
  // The frame adjustments: left frame margins 1/0, its width is the frame size's Left.
  TdxSkinElement* Left = Info.FormFrames[1][0];
  EXPECT_EQ(Left->Image()->Margins()->Rect(), (TRect{1, 0, 0, 0}));
  EXPECT_EQ(Info.FormFrameSizes[1].left, 8);
  EXPECT_EQ(Info.FormFrameSizes[1].top, 0);
  EXPECT_TRUE(Left->Image()->States().Contains(esActive));
  EXPECT_TRUE(Left->Image()->States().Contains(esActiveDisabled));
  EXPECT_FALSE(Left->Image()->States().Contains(esNormal));
  TdxSkinImage* Close = Info.FormCaptionButtons[1][5]->Image();
  EXPECT_TRUE(Close->States().Contains(esActiveDisabled));
  // "FormContent"'s colour reaches the scroll button and the tab buttons.
  for (TdxSkinBoundElement Id : {sbeScrollButton, sbePageTabButtonHorz, sbePageTabButtonVert})
    EXPECT_EQ(Info.Element(Id)->Color(), TColor(RGB(1, 2, 3))) << dxSkinBoundElementNames[Id].Name;
  // Scroll-bar parts.
  EXPECT_EQ(Info.ScrollBarElements(0, 0), nullptr);
  EXPECT_EQ(Info.ScrollBarElements(0, 2)->Element, Info.Element(sbeScrollButton));
  EXPECT_EQ(Info.ScrollBarElements(0, 2)->ImageIndex, 1);
  EXPECT_EQ(Info.ScrollBarElements(1, 1)->ImageIndex, 2);
  EXPECT_EQ(Info.ScrollBarElements(1, 3)->Element, Info.Element(sbeScrollThumbHorz));

  // Rebinding adjusts nothing more and so announces nothing.
  int Before = Listener.Count;
  Info.RebindSkinElements();
  EXPECT_EQ(Listener.Count, Before);
  Skin->RemoveListener(&Listener);
}

TEST_F(TSkinTest, SkinChangeRebindsAndReplacesPartInfos) {
  TdxSkinInfo Info(new TdxSkin("Bare"));
  int Passes = Info.BindCount();
  Info.Skin()->GetGroupByName("Common")->AddElement("Extra");
  EXPECT_EQ(Info.BindCount(), Passes + 1);
  EXPECT_NE(Info.ScrollBarElements(0, 3), nullptr);
  EXPECT_EQ(Info.MaxBindDepth(), 1);
}

// The info is one of the library's uncounted interface objects: asked through that base it answers
// with the skin it binds, and counting references never frees it.
TEST_F(TSkinTest, InfoAnswersAsUncountedInterfaceObject) {
  auto* Skin = new TdxSkin("Bare");
  TdxSkinInfo Info(Skin);
  auto* Base = dynamic_cast<TcxIUnknownObject*>(static_cast<TObject*>(&Info));
  ASSERT_NE(Base, nullptr);
  IdxSkinInfo* SkinInfo = nullptr;
  ASSERT_EQ(Base->QueryInterface(SkinInfo), S_OK);
  EXPECT_EQ(SkinInfo->GetSkin(), Skin);
  IdxSkinChangeListener* Listener = nullptr;
  EXPECT_EQ(Base->QueryInterface(Listener), S_OK);
  EXPECT_EQ(Base->_AddRef(), -1);
  EXPECT_EQ(Base->_Release(), -1);
  EXPECT_EQ(Info.Skin(), Skin);
}
