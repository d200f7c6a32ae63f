// The push button in its states, kinds and glyph layouts, in the four built-in looks: written to
// $VC_REVIEW_DIR/buttons-<look>.png for review, and checked for faces that differ by state.
#include "cxButtons.h"

#include "EditorsTestUtil.h"

namespace {

// Two 16 x 16 play triangles on a magenta key: green, then grey.
std::unique_ptr<TBitmap> PlayGlyph() {
  auto B = std::make_unique<TBitmap>();
  B->SetPixelFormat(pf24bit);
  B->SetSize(32, 16);
  const TColor Key = static_cast<TColor>(RGB(255, 0, 255));
  for (int X = 0; X < 32; ++X)
    for (int Y = 0; Y < 16; ++Y) {
      const int LX = X % 16;
      const bool In = LX >= 4 && LX <= 12 && std::abs(Y - 8) <= (12 - LX) * 3 / 4;
      const TColor Fill = X < 16 ? static_cast<TColor>(RGB(0, 150, 0)) : static_cast<TColor>(RGB(150, 150, 150));
      B->Canvas()->SetPixels(X, Y, In ? Fill : Key);
    }
  B->SetTransparentColor(Key);
  return B;
}

class ButtonSheetTest : public TEditorsTest {};

TEST_F(ButtonSheetTest, StatesKindsAndLayoutsInEveryLook) {
  struct Look {
    const char* Name;
    TcxLookAndFeelKind Kind;
    bool HotTracked;
  } Looks[] = {{"flat", lfFlat, false}, {"standard", lfStandard, false}, {"ultraflat", lfUltraFlat, true},
               {"office11", lfOffice11, false}};  // Office 11 buttons draw with the standard painter
  auto Glyph = PlayGlyph();
  for (const Look& L : Looks) {
    SCOPED_TRACE(L.Name);
    TForm* F = NewForm(520, 130);
    F->SetColor(clBtnFace);
    auto Make = [&](int X, int Y, const String& Caption, int W = 80, int H = 25) {
      auto* B = Add<TcxButton>(F, X, Y, W, H, Caption);
      B->LookAndFeel()->SetKind(L.Kind);
      return B;
    };
    TcxButton* Normal = Make(8, 8, "Normal");
    TcxButton* Def = Make(96, 8, "OK");
    Def->SetDefault(true);
    TcxButton* Hot = Make(184, 8, "Hot");
    TcxButton* Down = Make(272, 8, "Down");
    Down->SetGroupIndex(1);
    Down->SetDown(true);
    TcxButton* Disabled = Make(360, 8, "Disabled");
    Disabled->SetEnabled(false);
    TcxButton* Drop = Make(8, 40, "Convert", 100);
    Drop->SetKind(cxbkDropDown);
    TcxButton* Split = Make(116, 40, "Save", 100);
    Split->SetKind(cxbkDropDownButton);
    const TButtonLayout Layouts[] = {blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom};
    for (int I = 0; I < 4; ++I) {
      TcxButton* G = Make(224 + I * 72, 40, "Play", 68, I < 2 ? 25 : 44);
      G->SetGlyph(Glyph.get());
      G->SetLayout(Layouts[I]);
      if (I == 3) G->SetEnabled(false);
    }
    Pump();
    Def->SetFocus();
    MoveTo(Hot, 40, 12);
    Pump();
    Review(F, (String("buttons-") + L.Name).c_str());
    // The face without its caption: the frame rows and columns.
    auto Face = [&](TControl* C) {
      std::vector<COLORREF> P;
      for (int X = 0; X < 80; ++X)
        for (int Y : {0, 1, 2, 22, 23, 24}) P.push_back(ScreenAt(C, X, Y));
      return P;
    };
    auto Dark = [&](TControl* C) {
      int N = 0;
      for (int Y = 0; Y < C->Height(); ++Y)
        for (int X = 3; X < C->Width() - 3; ++X) {
          const COLORREF P = ScreenAt(C, X, Y);
          N += GetRValue(P) + GetGValue(P) + GetBValue(P) < 200;
        }
      return N;
    };
    EXPECT_EQ(Face(Hot) != Face(Normal), L.HotTracked);
    EXPECT_NE(Face(Down), Face(Normal));
    // A disabled caption is drawn in highlight and shadow colours, never dark.
    EXPECT_EQ(Dark(Disabled), 0);
    EXPECT_GT(Dark(Normal), 20);
  }
}

}  // namespace
