// Text editors in their states (normal, hot, focused, disabled, read-only, list text painted by
// the editor itself) in the built-in looks and a skin: written to $VC_REVIEW_DIR/text-<look>.png for
// review; the standard look is kept as a golden picture.
#include "EditorsTestUtil.h"
#include "Golden.h"
#include "cxFilterControlUtils.h"
#include "cxTextEdit.h"
#include "dxSkinsUnits.h"

namespace {

class TListOnlyProperties : public TcxTextEditProperties {
public:
  using TcxTextEditProperties::TcxTextEditProperties;
  TcxTextEntryMode TextEntryMode() override { return temListOnly; }
};

class TListOnlyEdit : public TcxTextEdit {
public:
  using TcxTextEdit::TcxTextEdit;
  TcxCustomEditProperties* CreateProperties() override { return new TListOnlyProperties(this); }
};

class TextEditSheetTest : public TEditorsTest {
public:
  void SetUp() override {
    TEditorsTest::SetUp();
    delete DefaultStyleController;
    DefaultStyleController = nullptr;
    InitializeSkinUnits();
    InitializecxEdit();
    InitializecxFilterControlUtils();
    InitializecxTextEdit();
  }
  void TearDown() override {
    for (TForm* F : FForms) delete F;
    FForms.clear();
    FinalizecxTextEdit();
    FinalizecxFilterControlUtils();
    FinalizecxEdit();
    FinalizeSkinUnits();
    TEditorsTest::TearDown();
  }
};

TEST_F(TextEditSheetTest, StatesInEveryLook) {
  struct Look {
    const char* Name;
    TcxLookAndFeelKind Kind;
    const char* Skin;
  } Looks[] = {{"flat", lfFlat, ""},
               {"standard", lfStandard, ""},
               {"ultraflat", lfUltraFlat, ""},
               {"office11", lfOffice11, ""},
               {"office2007blue", lfOffice11, "Office2007Blue"}};
  for (const Look& L : Looks) {
    SCOPED_TRACE(L.Name);
    TForm* F = NewForm(180, 190);
    F->SetColor(clBtnFace);
    auto Make = [&](int Y, TcxTextEdit* E) {
      E->AfterConstruction();
      E->SetParent(F);
      E->SetBounds(8, Y, 160, 21);
      E->Style()->LookAndFeel()->SetKind(L.Kind);
      if (*L.Skin) E->Style()->LookAndFeel()->SetSkinName(L.Skin);
      E->Properties()->LookupItems()->Add("Listed item");
      E->SetText(E->Name().empty() ? "Output folder" : E->Name());
      return E;
    };
    Make(8, new TcxTextEdit(F));
    TcxTextEdit* Hot = Make(34, new TcxTextEdit(F));
    Hot->Style()->SetHotTrack(true);
    TcxTextEdit* Focused = Make(60, new TcxTextEdit(F));
    TcxTextEdit* Disabled = Make(86, new TcxTextEdit(F));
    Disabled->SetEnabled(false);
    TcxTextEdit* ReadOnly = Make(112, new TcxTextEdit(F));
    ReadOnly->Properties()->SetReadOnly(true);
    ReadOnly->Style()->SetColor(static_cast<TColor>(0xFCFCFA));
    TcxTextEdit* List = Make(138, new TListOnlyEdit(F));
    List->SetItemIndex(0);
    Pump();
    Focused->SetFocus();
    Pump();
    MoveTo(Hot, 80, 10);
    Pump();
    Review(F, (String("text-") + L.Name).c_str());
    EXPECT_TRUE(Focused->ViewInfo()->ContainerState & csActive);
    EXPECT_FALSE(List->ViewInfo()->InnerEditPaints);
    EXPECT_EQ(List->ViewInfo()->DisplayedText, "Listed item");
    if (String(L.Name) == "standard") ExpectGolden(Picture(F), "text-edit-states");
  }
}

}  // namespace
