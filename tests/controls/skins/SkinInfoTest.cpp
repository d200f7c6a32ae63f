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

// A program's info that binds an element of its own, counting its passes.
class TBadgeInfo : public TdxSkinLookAndFeelPainterInfo {
public:
  using TdxSkinLookAndFeelPainterInfo::TdxSkinLookAndFeelPainterInfo;
  void BindSkinElements() override {
    TdxSkinLookAndFeelPainterInfo::BindSkinElements();
    ++OwnPasses;
    Badge = BindElement(BindGroup("Bars"), "Badge", true);
  }
  TdxSkinElement* Badge = nullptr;
  int OwnPasses = 0;
};

// A program's info that lets go of what it bound in its own release, counting them.
class TReleasingInfo : public TBadgeInfo {
public:
  TReleasingInfo(TdxSkin* ASkin, int* AReleases) : TBadgeInfo(ASkin), FReleases(AReleases) {}
  void ReleaseSkinBindings() override {
    TBadgeInfo::ReleaseSkinBindings();
    Badge = nullptr;
    ++*FReleases;
  }

private:
  int* FReleases;
};

}  // namespace

// However a program's info is made, its own elements are bound once it is whole, before a
// painter or the program reads it, in one pass that does not repeat the info's own.
TEST_F(TSkinTest, AProgramsInfoBindsItsOwnElementsOnceWhole) {
  const std::pair<const char*, std::function<TBadgeInfo*(std::unique_ptr<TBadgeInfo>&)>> Ways[] = {
      {"finished by its maker",
       [](std::unique_ptr<TBadgeInfo>& Own) {
         Own = std::make_unique<TBadgeInfo>(new TdxSkin("Bare"));
         Own->FinishConstruction();
         return Own.get();
       }},
      {"with new, its own field read straight after",
       [](std::unique_ptr<TBadgeInfo>& Own) {
         auto* Info = new TBadgeInfo(new TdxSkin("Bare"));
         Own.reset(Info);
         return Info;
       }},
      {"with new, read through its lookups",
       [](std::unique_ptr<TBadgeInfo>& Own) {
         Own = std::make_unique<TBadgeInfo>(new TdxSkin("Bare"));
         EXPECT_NE(Own->Element(sbeButton), nullptr);
         return Own.get();
       }},
      {"with new, found by its painter",
       [this](std::unique_ptr<TBadgeInfo>&) {
         auto* Info = new TBadgeInfo(new TdxSkin("Bare"));
         std::unique_ptr<TObject> Owned(Info);
         TcxExtendedStylePainters* Registry = ExtendedStylePainterRegistry();
         EXPECT_TRUE(Registry->RegisterPainter("TestSkin", TTestSkinPainter::Instance(), std::move(Owned)));
         FRegistered = true;
         EXPECT_EQ(TTestSkinPainter::Instance()->PainterSkinInfo(), Info);
         return Info;
       }},
  };
  for (const auto& [Way, Make] : Ways) {
    SCOPED_TRACE(Way);
    std::unique_ptr<TBadgeInfo> Own;
    TBadgeInfo* Info = Make(Own);
    ASSERT_NE(Info->Badge, nullptr);
    EXPECT_EQ(Info->Badge, Info->Skin()->GetGroupByName("Bars")->GetElementByName("Badge"));
    EXPECT_EQ(Info->Badge->Image()->Picture().Width(), 32);
    // Its pass, and the one rebind that picks up the placeholder it added; neither nested.
    EXPECT_EQ(Info->OwnPasses, 2);
    EXPECT_EQ(Info->MaxBindDepth(), 1);
    int Passes = Info->BindCount();
    Info->Element(sbeButton);
    Info->FinishConstruction();
    EXPECT_EQ(Info->OwnPasses, 2);
    EXPECT_EQ(Info->BindCount(), Passes);
    if (FRegistered) {
      ExtendedStylePainterRegistry()->UnregisterPainter("TestSkin");
      FRegistered = false;
    }
  }
}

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

// However a program's info is freed, its own release runs once, while it is whole.
TEST_F(TSkinTest, AProgramsInfoReleasesItsOwnBindingsWhenFreed) {
  const std::pair<const char*, std::function<void(TReleasingInfo*)>> Ways[] = {
      {"delete", [](TReleasingInfo* Info) { delete Info; }},
      {"its owner as an object", [](TReleasingInfo* Info) { std::unique_ptr<TObject> Owner(Info); }},
      {"its painter unregistered",
       [](TReleasingInfo* Info) {
         TcxExtendedStylePainters* Registry = ExtendedStylePainterRegistry();
         ASSERT_TRUE(Registry->RegisterPainter("TestSkin", TTestSkinPainter::Instance(), std::unique_ptr<TObject>(Info)));
         EXPECT_TRUE(Registry->UnregisterPainter("TestSkin"));
       }},
  };
  for (const auto& [Way, Free] : Ways) {
    SCOPED_TRACE(Way);
    int Releases = 0;
    auto* Info = new TReleasingInfo(new TdxSkin("Bare"), &Releases);
    ASSERT_NE(Info->Skin(), nullptr);
    ASSERT_NE(Info->Badge, nullptr);
    Releases = 0;
    Free(Info);
    EXPECT_EQ(Releases, 1);
  }
}
