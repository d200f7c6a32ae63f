// Text editors in their states (normal, hot, focused, disabled, read-only, list text painted by
// the editor itself) in the built-in looks and a skin: written to $VC_REVIEW_DIR/text-<look>.png for
// review; the standard look is kept as a golden picture.
#include "EditorsTestUtil.h"
#include "Golden.h"
#include "cxDropDownEdit.h"
#include "cxFilterControlUtils.h"
#include "cxMemo.h"
#include "cxTextEdit.h"
#include "dxSkinsUnits.h"

namespace {

// Drives text, memo, combo box and mask editors into their states once per look, saves a picture
// of each form and then checks what the editors report. The fixture starts the skin and editor
// units before a test and shuts them down after it. Each test loops over a table of looks: it
// makes a form, creates editors whose look and content are set up front, then changes focus, mouse
// or drop-down state. Those changes take effect through Pump, so a Pump has to stand between a
// change and the picture or check that depends on it.
class TListOnlyProperties : public TcxTextEditProperties {
public:
  using TcxTextEditProperties::TcxTextEditProperties;
  // In this mode the editor draws its text itself instead of leaving it to the inner edit, which
  // StatesInEveryLook checks through InnerEditPaints.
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
    // Any controller present after the base set-up is dropped, and the pointer cleared so that the
    // units started below cannot pick up a freed object.
    delete DefaultStyleController;
    DefaultStyleController = nullptr;
    // TearDown finalizes these units in exactly the reverse order, so a unit added here needs its
    // mirrored place there.
    InitializeSkinUnits();
    InitializecxEdit();
    InitializecxFilterControlUtils();
    InitializecxTextEdit();
    InitializecxMemo();
    InitializecxMaskEdit();
    InitializecxDropDownEdit();
  }
  void TearDown() override {
    // Forms go before the units are finalized, because deleting a form also frees the editors it
    // owns. The list is then cleared so that the base TearDown, run last, finds no dead pointers
    // in it.
    for (TForm* F : FForms) delete F;
    FForms.clear();
    FinalizecxDropDownEdit();
    FinalizecxMaskEdit();
    FinalizecxMemo();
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
    // Rows lie 26 pixels apart for editors 21 high: the first spans 8 to 29, the next starts at
    // 34, and the last ends at 159 within the form's 190.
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
    // Replaces the text Make gave with the "Listed item" it put in the lookup list; the
    // DisplayedText check below relies on this.
    List->SetItemIndex(0);
    Pump();
    Focused->SetFocus();
    Pump();
    // The hot state needs the mouse over the editor when the picture is taken, so this move comes
    // last, after the focus has settled.
    MoveTo(Hot, 80, 10);
    Pump();
    Review(F, (String("text-") + L.Name).c_str());
    EXPECT_TRUE(Focused->ViewInfo()->ContainerState & csActive);
    EXPECT_FALSE(List->ViewInfo()->InnerEditPaints);
    EXPECT_EQ(List->ViewInfo()->DisplayedText, "Listed item");
    // Only this look is compared with a stored picture; the others are checked by the expectations
    // above alone.
    if (String(L.Name) == "standard") ExpectGolden(Picture(F), "text-edit-states");
  }
}

TEST_F(TextEditSheetTest, MemoAndDroppedDownComboInEveryLook) {
  struct Look {
    const char* Name;
    TcxLookAndFeelKind Kind;
    const char* Skin;
  } Looks[] = {{"standard", lfStandard, ""}, {"ultraflat", lfUltraFlat, ""}, {"office2007blue", lfOffice11, "Office2007Blue"}};
  for (const Look& L : Looks) {
    SCOPED_TRACE(L.Name);
    TForm* F = NewForm(360, 240);
    F->SetColor(clBtnFace);
    auto* M = new TcxMemo(F);
    M->AfterConstruction();
    M->SetParent(F);
    M->SetBounds(8, 8, 160, 120);
    M->Style()->LookAndFeel()->SetKind(L.Kind);
    if (*L.Skin) M->Style()->LookAndFeel()->SetSkinName(L.Skin);
    M->Properties()->SetReadOnly(true);
    M->Properties()->SetScrollBars(ssBoth);
    // Unwrapped lines can run past the memo's 160 pixels, which is what calls for the horizontal
    // scroll bar checked at the end.
    M->Properties()->SetWordWrap(false);
    for (int I = 0; I < 20; ++I) M->Lines()->Add("12:00:" + std::to_string(10 + I) + " converted clip " + std::to_string(I) + ".mp4 to AVI");
    auto* C = new TcxComboBox(F);
    C->AfterConstruction();
    C->SetParent(F);
    C->SetBounds(180, 8, 160, 21);
    C->Style()->LookAndFeel()->SetKind(L.Kind);
    if (*L.Skin) C->Style()->LookAndFeel()->SetSkinName(L.Skin);
    for (const char* P : {"MP4 (H.264)", "AVI (Xvid)", "WebM (VP9)", "MKV (HEVC)", "MP3 audio", "FLAC audio"})
      C->Properties()->Items()->Add(P);
    // Four rows for six items, so the open list cannot show all its items at once.
    C->Properties()->SetDropDownRows(4);
    C->SetItemIndex(1);
    Pump();
    M->UpdateScrollBarsAndSizeGrip(false);
    C->SetFocus();
    Pump();
    C->SetPopupOpened(true);
    Pump();
    // Fatal on purpose: the code below reads the popup window's bounds, so the test stops here if
    // no list is open.
    ASSERT_TRUE(C->IsPopupOpen());
    Review(F, (String("memo-combo-") + L.Name).c_str());
    if (const char* Dir = std::getenv("VC_REVIEW_DIR")) {
      TRasterImage Image;
      const TRect R = C->PopupWindow()->BoundsRect();
      Image.Width = R.right - R.left;
      Image.Height = R.bottom - R.top;
      // Pixels are appended row by row from the top, so pixel (X, Y) lands at index Y * Width + X.
      // The OR sets the top byte to 255, making each pixel opaque.
      for (int Y = 0; Y < Image.Height; ++Y)
        for (int X = 0; X < Image.Width; ++X) Image.Pixels.push_back(FDisplay.ScreenPixel(R.left + X, R.top + Y) | 0xFF000000u);
      std::vector<uint8_t> Data;
      if (EncodePNG(Image, Data))
        std::ofstream(String(Dir) + "/combo-list-" + L.Name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
    }
    EXPECT_TRUE(M->HScrollBar()->Visible());
    C->CloseUp(ccrNone);
  }
}

// Mask editors with regular-expression masks: a value shown unfocused, the extended kind focused
// with the literals it typed itself, disabled, read-only, characters beyond ASCII and a password.
TEST_F(TextEditSheetTest, RegularExpressionMasksInTheirStates) {
  struct Look {
    const char* Name;
    TcxLookAndFeelKind Kind;
    const char* Skin;
  } Looks[] = {{"standard", lfStandard, ""}, {"office2007blue", lfOffice11, "Office2007Blue"}};
  for (const Look& L : Looks) {
    SCOPED_TRACE(L.Name);
    TForm* F = NewForm(200, 190);
    F->SetColor(clBtnFace);
    auto Make = [&](int Y, TcxEditMaskKind Kind, const char* Mask, const char* Value) {
      auto* E = new TcxMaskEdit(F);
      E->AfterConstruction();
      E->SetParent(F);
      E->SetBounds(8, Y, 184, 21);
      E->Style()->LookAndFeel()->SetKind(L.Kind);
      if (*L.Skin) E->Style()->LookAndFeel()->SetSkinName(L.Skin);
      // Kind and mask change as one update; otherwise the new kind would be applied to the old
      // mask in between.
      E->Properties()->BeginUpdate();
      E->Properties()->SetMaskKind(Kind);
      E->Properties()->SetEditMask(Mask);
      E->Properties()->EndUpdate();
      E->SetEditValue(Variant(Value));
      return E;
    };
    // The escaped parentheses and the quoted space are literals, so a complete value looks like
    // "(555) 123-4567".
    const char* phone = "\\(\\d\\d\\d\\)' '\\d\\d\\d-\\d\\d\\d\\d";
    TcxMaskEdit* Plain = Make(8, emkRegExpr, "\\d\\d\\d-\\d\\d\\d\\d", "555-0199x");
    TcxMaskEdit* Typed = Make(34, emkRegExprEx, phone, "");
    TcxMaskEdit* Disabled = Make(60, emkRegExprEx, phone, "(555) 123-4567");
    Disabled->SetEnabled(false);
    TcxMaskEdit* ReadOnly = Make(86, emkRegExpr, "[A-Z]+", "READONLY");
    ReadOnly->Properties()->SetReadOnly(true);
    TcxMaskEdit* Wide = Make(112, emkRegExpr, "[äöüß' ']+", "äöü ß");
    TcxMaskEdit* Secret = Make(138, emkRegExpr, "\\d+", "1234");
    // Password echo affects only what is painted: Text() must still return "1234".
    Secret->Properties()->SetEchoMode(eemPassword);
    Pump();
    Typed->SetFocus();
    Pump();
    FDisplay.Key(VK_END);
    // Six digits are typed into the empty editor: "555" becomes "(555) " and "123" brings the
    // hyphen after it, giving "(555) 123-" with the last four digits still open.
    FDisplay.Type("555123");
    Pump();
    Review(F, (String("mask-regexpr-") + L.Name).c_str());
    EXPECT_EQ(Plain->Text(), "555-0199") << "what the expression refuses is not shown";
    EXPECT_EQ(Typed->Text(), "(555) 123-") << "the literals come with the digits";
    EXPECT_EQ(Disabled->Text(), "(555) 123-4567");
    EXPECT_EQ(Wide->Text(), "äöü ß");
    EXPECT_EQ(Secret->Text(), "1234");
  }
}

}  // namespace
