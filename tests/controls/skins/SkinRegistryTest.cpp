// The 21 built-in skins registered at start-up, each with a painter of its own.
#include "SkinDrawingUtil.h"
#include "dxGDIPlusAPI.h"
#include "dxSkinsDefaultPainters.h"
#include "dxSkinsUnits.h"

#include <algorithm>
#include <memory>
#include <strings.h>

namespace {

GpStatus FailingStartup(ULONG_PTR*, const GdiplusStartupInput*, GdiplusStartupOutput*) { return GenericError; }

std::vector<String> RegisteredNames() {
  std::vector<String> Names;
  TcxExtendedStylePainters* Registry = ExtendedStylePainterRegistry();
  for (int I = 0; I < Registry->Count(); ++I) Names.push_back(Registry->Names(I));
  return Names;
}

using TBuiltInSkinsTest = TSkinUnitsTest;

// A skin as its stream writes it: every colour, group, element, picture and property in order.
String SkinBytes(TdxSkin* ASkin) {
  TMemoryStream Stream;
  ASkin->WriteToStream(Stream);
  return String(static_cast<const char*>(Stream.Memory()), static_cast<size_t>(Stream.Size()));
}

// Table entry I read on this thread and bound as its registration binds it.
std::unique_ptr<TdxSkinLookAndFeelPainterInfo> ReadOnItsOwn(int I) {
  return BindBuiltInSkin(I, new TdxSkin(I == 0 ? "DefaultUserSkinData" : dxBuiltInSkins[I].SkinName, nullptr, true));
}

class TLookAndFeelListener : public IcxLookAndFeelChangeListener {
public:
  TObject* GetObject() override { return nullptr; }
  void MasterChanged(TcxLookAndFeel*, TcxLookAndFeelValues) override { ++Count; }
  void MasterDestroying(TcxLookAndFeel*) override {}
  int Count = 0;
};

}  // namespace

TEST_F(TBuiltInSkinsTest, RegistryHoldsTheTwentyOneNamesSorted) {
  std::vector<String> Names = RegisteredNames();
  ASSERT_EQ(Names.size(), 21u);
  EXPECT_TRUE(std::is_sorted(Names.begin(), Names.end(),
                             [](const String& A, const String& B) { return strcasecmp(A.c_str(), B.c_str()) < 0; }));
  for (const TdxBuiltInSkin& Skin : dxBuiltInSkins)
    EXPECT_NE(std::find(Names.begin(), Names.end(), Skin.SkinName), Names.end()) << Skin.SkinName;
  TcxCustomLookAndFeelPainterClass Painter = nullptr;
  ASSERT_TRUE(ExtendedStylePainterRegistry()->PainterByName("Office2007Blue", Painter));
  EXPECT_EQ(Painter, TdxOffice2007BluePainter::Instance());
  EXPECT_EQ(TdxOffice2007BluePainter::Instance()->SourceUnitName(), "dxSkinOffice2007Blue");
  EXPECT_EQ(TdxSkinsUserSkinPainter::Instance()->SourceUnitName(), "dxSkinsDefaultPainters");
  ASSERT_NE(TdxOffice2007BluePainter::Instance()->PainterSkinInfo(), nullptr);
  EXPECT_EQ(TdxOffice2007BluePainter::Instance()->PainterSkinInfo()->Skin()->Name(), "Office2007Blue");
  EXPECT_EQ(TdxSkinsUserSkinPainter::Instance()->PainterSkinInfo()->Skin()->Name(), "DefaultUserSkinData");
}

TEST_F(TBuiltInSkinsTest, TheUserSkinAndTheOthersStartAndEndApart) {
  struct TCase {
    void (*Start)();
    void (*Finish)();
    size_t Left;           // names registered while the unit is finished
    const char* Gone;      // a name the finished unit took away
    const char* Kept;      // a name that stayed
  };
  const TCase Cases[] = {
      {&RegisterUserSkin, &UnregisterUserSkin, 20, "UserSkin", "Office2007Blue"},
      {&RegisterBuiltInSkins, &UnregisterBuiltInSkins, 1, "Office2007Blue", "UserSkin"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Gone);
    SharedUnitsLoader()->UnregisterUnit(Case.Finish);
    std::vector<String> Names = RegisteredNames();
    EXPECT_EQ(Names.size(), Case.Left);
    EXPECT_EQ(std::find(Names.begin(), Names.end(), Case.Gone), Names.end());
    EXPECT_NE(std::find(Names.begin(), Names.end(), Case.Kept), Names.end());
    SharedUnitsLoader()->RegisterUnit(Case.Start, Case.Finish);
    EXPECT_EQ(RegisteredNames().size(), 21u);
  }
  EXPECT_EQ(TdxSkinsUserSkinPainter::Instance()->PainterSkinInfo()->Skin()->Name(), "DefaultUserSkinData");
}

// Someone else may unregister a skin's name (the registry frees the info with its entry) and take
// the name for a painter of their own: the skin's painter must not answer the freed info, and the
// skin's unit must leave the new owner's entry when it finishes.
TEST_F(TBuiltInSkinsTest, ANameTakenAwayIsNoLongerTheUnits) {
  struct TCase {
    const char* Name;
    TdxSkinLookAndFeelPainter* Painter;
    void (*Start)();
    void (*Finish)();
    size_t Left;  // names registered once the unit finished: the taken one stays
  };
  const TCase Cases[] = {
      {"Black", TdxBlackPainter::Instance(), &RegisterBuiltInSkins, &UnregisterBuiltInSkins, 2},
      {"UserSkin", TdxSkinsUserSkinPainter::Instance(), &RegisterUserSkin, &UnregisterUserSkin, 21},
  };
  TcxExtendedStylePainters* Registry = ExtendedStylePainterRegistry();
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ASSERT_NE(Case.Painter->PainterSkinInfo(), nullptr);
    ASSERT_TRUE(Registry->UnregisterPainter(Case.Name));
    EXPECT_EQ(Case.Painter->PainterSkinInfo(), nullptr);
    // The new owner registers the same painter with an info of its own.
    auto Info = std::make_unique<TdxSkinLookAndFeelPainterInfo>(new TdxSkin("Blue", nullptr, true));
    TdxSkinLookAndFeelPainterInfo* Theirs = Info.get();
    std::unique_ptr<TObject> Owned(Info.release());
    ASSERT_TRUE(Registry->RegisterPainter(Case.Name, Case.Painter, std::move(Owned)));
    EXPECT_EQ(Case.Painter->PainterSkinInfo(), nullptr);
    SharedUnitsLoader()->UnregisterUnit(Case.Finish);
    TObject* Held = nullptr;
    ASSERT_TRUE(Registry->LookupPainterInfo(Case.Painter, Held));
    EXPECT_EQ(Held, Theirs);
    EXPECT_EQ(RegisteredNames().size(), Case.Left);
    Registry->UnregisterPainter(Case.Name);
    SharedUnitsLoader()->RegisterUnit(Case.Start, Case.Finish);
    EXPECT_EQ(RegisteredNames().size(), 21u);
    ASSERT_NE(Case.Painter->PainterSkinInfo(), nullptr);
    EXPECT_EQ(Registry->LookupPainterInfo(Case.Painter, Held) ? Held : nullptr, Case.Painter->PainterSkinInfo());
  }
}

TEST_F(TBuiltInSkinsTest, EveryGeneratedSkinBindsWithoutAPlaceholder) {
  for (const TdxBuiltInSkin& Entry : dxBuiltInSkins) {
    TdxSkinLookAndFeelPainterInfo* Info = Entry.Painter()->PainterSkinInfo();
    ASSERT_NE(Info, nullptr) << Entry.SkinName;
    // The bound skin has exactly the elements of its stream: no placeholder was added.
    TdxSkin Stream(Info->Skin()->Name(), nullptr, true);
    ASSERT_EQ(Info->Skin()->GroupCount(), Stream.GroupCount()) << Entry.SkinName;
    for (int G = 0; G < Stream.GroupCount(); ++G)
      EXPECT_EQ(Info->Skin()->Groups(G)->ElementCount(), Stream.Groups(G)->ElementCount())
          << Entry.SkinName << " " << Stream.Groups(G)->Name();
    EXPECT_EQ(Info->MaxBindDepth(), 1);
    for (int I = 0; I < sbeCount; ++I)
      if (dxSkinBoundElementNames[I].Placeholder) {
        EXPECT_NE(Info->Element(TdxSkinBoundElement(I)), nullptr);
      }
  }
}

TEST_F(TBuiltInSkinsTest, UserSkinRebindNotifiesTheRootLookAndFeel) {
  TLookAndFeelListener Listener;
  CurrentRootLookAndFeel()->RegisterChangeListener(&Listener);
  TdxSkinLookAndFeelPainterInfo* Info = TdxSkinsUserSkinPainter::Instance()->PainterSkinInfo();
  Info->Skin()->GetGroupByName("Common")->GetElementByName("Button")->SetColor(clRed);
  EXPECT_GE(Listener.Count, 1);
  int UserCount = Listener.Count;
  TdxOffice2007BluePainter::Instance()->PainterSkinInfo()->Skin()->GetGroupByName("Common")->GetElementByName("Button")->SetColor(clRed);
  EXPECT_EQ(Listener.Count, UserCount);
  CurrentRootLookAndFeel()->UnregisterChangeListener(&Listener);
}

// The skins are read on worker threads, ahead of the units or by their start; each registers as the
// skin its table entry names, read one by one, under the same painter.
TEST_F(TPainterTest, SkinsReadOnWorkersAreTheSkinsReadOneByOne) {
  struct TCase {
    const char* What;
    bool Ahead;
  };
  for (const TCase& Case : {TCase{"read by the units' start", false}, TCase{"read ahead of the units", true}}) {
    if (Case.Ahead) BeginReadingBuiltInSkins();
    InitializeSkinUnits();
    ASSERT_EQ(RegisteredNames().size(), 21u) << Case.What;
    for (int I = 0; I < dxBuiltInSkinCount; ++I) {
      TdxSkinLookAndFeelPainterInfo* Info = dxBuiltInSkins[I].Painter()->PainterSkinInfo();
      ASSERT_NE(Info, nullptr) << Case.What << ": " << dxBuiltInSkins[I].SkinName;
      TcxCustomLookAndFeelPainterClass Painter = nullptr;
      ASSERT_TRUE(ExtendedStylePainterRegistry()->PainterByName(dxBuiltInSkins[I].SkinName, Painter));
      EXPECT_EQ(Painter, dxBuiltInSkins[I].Painter()) << Case.What << ": " << dxBuiltInSkins[I].SkinName;
      std::unique_ptr<TdxSkinLookAndFeelPainterInfo> Own = ReadOnItsOwn(I);
      EXPECT_EQ(Info->Skin()->Name(), Own->Skin()->Name()) << Case.What;
      EXPECT_EQ(Info->Skin()->GroupCount(), Own->Skin()->GroupCount()) << Case.What << ": " << Own->Skin()->Name();
      EXPECT_TRUE(SkinBytes(Info->Skin()) == SkinBytes(Own->Skin())) << Case.What << ": " << Own->Skin()->Name();
    }
    FinalizeSkinUnits();
  }
}

TEST_F(TPainterTest, NoSkinsWithoutTheImageModule) {
  UnloadGdiPlus();
  GdiplusStartupEntry = &FailingStartup;
  InitializeSkinUnits();
  EXPECT_TRUE(RegisteredNames().empty());
  TcxCustomLookAndFeelPainterClass Painter = nullptr;
  EXPECT_FALSE(ExtendedStylePainterRegistry()->PainterByName("Office2007Blue", Painter));
  FinalizeSkinUnits();
  GdiplusStartupEntry = &GdiplusStartup;
  EXPECT_TRUE(GdiPlusLoaded());
}
