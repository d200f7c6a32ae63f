// Skinned forms on a desktop through the Qt back end: three forms side by side, each given its own
// generated skin, with buttons in their states, a clBtnFace and a black panel, a frame, window
// scroll bars with the size grip, a menu bar, and a paint box drawn by the skin painter. Prints the
// screen points a screenshot should show ("pixel X Y R,G,B"), then runs the loop; `skins_sample
// --seconds N` ends after N seconds, `--plain` shows the same forms without skins.
#include "../../DesktopSample.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "ImgList.h"
#include "Menus.h"
#include "QtDisplay.h"
#include "StdCtrls.h"
#include "cxFoundationUnits.h"
#include "cxGraphics.h"
#include "dxSkinsForm.h"
#include "dxSkinsUnits.h"

namespace {

// Builds three forms in a loop and shows them, with the painted parts drawn later from each paint
// box's paint event. The skin controller is made before the forms and asks a handler for each
// form's skin, which it finds by the form's place in a list filled during the loop. The display
// has to be set and the units initialized before the application creates windows, and the units
// are finalized only after the message loop ends.
template <class T>
T* Put(TWinControl* AParent, int X, int Y, int W, int H, const char* ACaption = nullptr) {
  // The parent is also the owner, so a control is freed along with the form or frame it sits on.
  auto* C = new T(AParent);
  C->SetParent(AParent);
  C->SetBounds(X, Y, W, H);
  if (ACaption) C->SetCaption(ACaption);
  return C;
}

// The skin painter's parts, in the states they have.
void PaintParts(TPaintBox* ABox, TForm* AForm) {
  TdxSkinWinController* Controller = FindWinControllerByControl(AForm);
  TdxSkinLookAndFeelPainter* P = Controller ? Controller->SkinPainter() : nullptr;
  // Without a skin controller, as under --plain, there is no painter and the box is left undrawn.
  if (!P) return;
  TcxCanvas C(ABox->Canvas());
  // The form's background goes first, since everything after it is painted on top.
  P->PaintFormContent(&C, TRect{0, 0, ABox->Width(), ABox->Height()});
  for (int I = 0; I < 3; ++I) P->PaintCheckbox(&C, TRect{4 + I * 20, 4, 17 + I * 20, 17}, cxbsNormal, TcxCheckBoxState(I));
  P->PaintRadioButtonGlyph(&C, 70, 4, cxbsNormal, false, false, clDefault, false);
  P->PaintRadioButtonGlyph(&C, 90, 4, cxbsNormal, true, false, clDefault, false);
  const TcxButtonState States[] = {cxbsNormal, cxbsHot, cxbsPressed};
  for (int I = 0; I < 3; ++I) {
    // The cells are 50 wide and touch: the second runs from 54 to 104, where the third begins.
    TRect R{4 + I * 50, 24, 54 + I * 50, 42};
    P->PaintHeaderCell(&C, R, R, TcxNeighbors{}, cxBordersAll, States[I], taCenter, vaCenter, false, false,
                       I == 0 ? "Name" : I == 1 ? "Size" : "Type", ABox->Font(), P->HeaderTextColor(), clDefault,
                       nullptr, false, false);
  }
  TRect Bar{4, 48, 154, 62};
  P->PaintProgressFrame(&C, Bar, false);
  TRect Sizes;
  P->ProgressFrameSizes(false, Sizes);
  // The chunk is inset by the skin's own frame widths and stops at 100 of a bar ending at 154, so
  // it shows as partly done.
  P->PaintProgressChunk(&C, TRect{Bar.left + Sizes.left, Bar.top + Sizes.top, 100, Bar.bottom - Sizes.bottom}, false);
  const TcxEditBtnKind Kinds[] = {cxbkComboBtn, cxbkEllipsisBtn, cxbkSpinUpBtn, cxbkCloseBtn};
  for (int I = 0; I < 4; ++I) P->PaintEditButtonFace(&C, TRect{160 + I * 20, 48, 177 + I * 20, 66}, Kinds[I], cxbsNormal);
  P->PaintGroupBoxFrame(&C, TRect{4, 70, 150, 110}, cxgpTop);
  P->PaintGroupBoxHeading(&C, TRect{4, 70, 150, 86}, cxgpTop);
  TRect Track{160, 86, 290, 90};
  // The second rectangle is the selected part, 160 to 210 of a track reaching 290.
  P->PaintTrackBarTrack(&C, Track, TRect{160, 86, 210, 90}, true, true, true);
  TSize Thumb;
  // The thumb's size comes from the skin, so only its corner is fixed, near the end of the
  // selection.
  P->TrackBarSliderExtent(true, Thumb);
  P->PaintTrackBarSlider(&C, TRect{205, 78, 205 + Thumb.cx, 78 + Thumb.cy}, cxbsNormal, true, tbtaDown);
}

}  // namespace

int main(int argc, char** argv) {
  int Seconds = SampleSeconds(argc, argv);
  TQtDisplay Display;
  SetDisplay(&Display);
  InitializeForms();
  InitializeImgList();
  InitializeExtCtrls();
  InitializeFoundationUnits();
  InitializeSkinUnits();
  Application->Initialize();
  Application->SetTitle("Skins");
  bool Plain = false;
  for (int I = 1; I < argc; ++I) Plain |= std::string(argv[I]) == "--plain";
  const char* Skins[] = {"Office2007Blue", "Black", "Valentine"};
  std::vector<TForm*> Forms;
  if (!Plain) {
    auto* Controller = new TdxSkinController(Application);
    Controller->SetSkinName("Office2007Blue");
    // The handler refers to Forms and Skins in main, which outlive the message loop. A form not in
    // the list keeps the name passed in, and the plain run never installs the handler.
    Controller->SetOnSkinForm([&](TObject*, TCustomForm* AForm, String& AName, bool&) {
      for (size_t I = 0; I < Forms.size(); ++I)
        if (Forms[I] == AForm) AName = Skins[I];
    });
  }
  for (int I = 0; I < 3; ++I) {
    TForm* F = nullptr;
    Application->CreateForm(F);
    // The form is listed before it is shown, so the handler can find it by the time its window
    // appears.
    Forms.push_back(F);
    F->SetPosition(poDesigned);
    // A step of 338 for a width of 334 leaves gaps of 4: the forms start at 4, 342 and 680.
    F->SetBounds(4 + I * 338, 4, 334, 430);
    F->SetCaption(Skins[I]);
    auto* Bar = new TMainMenu(F);
    for (const char* Top : {"&File", "&Edit", "&Help"}) {
      auto* Item = new TMenuItem(F);
      Item->SetCaption(Top);
      Bar->Items()->Add(Item);
      // A caption of "-" makes a separator line.
      for (const char* Sub : {"&Open", "&Save", "-", "E&xit"}) {
        auto* Entry = new TMenuItem(F);
        Entry->SetCaption(Sub);
        Item->Add(Entry);
      }
    }
    F->SetMenu(Bar);
    auto* Default = Put<TButton>(F, 8, 8, 90, 26, "&Convert");
    Default->SetDefault(true);
    Put<TButton>(F, 104, 8, 90, 26, "Cancel");
    Put<TButton>(F, 200, 8, 90, 26, "Disabled")->SetEnabled(false);
    auto* Face = Put<TPanel>(F, 8, 42, 140, 50, "Panel");
    // With the parent's background off, the panel fills itself with its own colour and not the
    // form's skin.
    Face->SetParentBackground(false);
    auto* Black = Put<TPanel>(F, 156, 42, 140, 50);
    Black->SetParentBackground(false);
    Black->SetColor(clBlack);
    auto* Frame = Put<TFrame>(F, 8, 100, 288, 30);
    Frame->SetParentBackground(false);
    Put<TLabel>(Frame, 6, 8, 200, 16, "A frame on the form");
    auto* Box = Put<TPaintBox>(F, 8, 136, 300, 116);
    // Box and F are captured by value because painting goes on after this pass of the loop has
    // ended.
    Box->SetOnPaint([Box, F](TObject*) { PaintParts(Box, F); });
    F->Show();
    // The positions are 0, 20 and 40, all below 71, the highest a range of 0 to 100 with a page of
    // 30 allows.
    SCROLLINFO SI{sizeof(SI), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 30, 20 * I, 0};
    SetScrollInfo(F->Handle(), SB_VERT, &SI, TRUE);
    SetScrollInfo(F->Handle(), SB_HORZ, &SI, TRUE);
    ShowScrollBar(F->Handle(), SB_BOTH, TRUE);
    // The point is the middle of the 140 by 50 black panel, which is black whatever the skin.
    PrintPixel(Black, 70, 25, RGB(0, 0, 0));
  }
  // Piped output is usually buffered, so without the flush a reader might not get the points until
  // the program ends.
  std::fflush(stdout);
  // With no positive number of seconds there is no timer, and the loop runs until the application
  // is closed.
  if (Seconds > 0) {
    auto* Timer = new TTimer(Application);
    Timer->SetInterval(Seconds * 1000);
    Timer->SetOnTimer([](TObject*) { Application->Terminate(); });
  }
  Application->Run();
  // The units are finalized in the reverse of their initialization order, skins before the
  // foundation.
  FinalizeSkinUnits();
  FinalizeFoundationUnits();
  return 0;
}
