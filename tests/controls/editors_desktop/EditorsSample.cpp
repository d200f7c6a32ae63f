// Containers and push buttons on a desktop through the Qt back end, one row per built-in look (flat,
// standard, ultra-flat, Office 11): containers around list boxes with both scroll bars (normal,
// disabled, with a shadow), buttons of the three kinds with glyphs in the four layouts and a toggle
// pair, and a drop-down window open below the first row's "Browse", which has the focus while the
// form's caption stays active.
// Prints the screen points a screenshot should show ("pixel X Y R,G,B"), then runs the loop;
// `editors_sample --seconds N` ends after N seconds.
#include "DesktopSample.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "QtDisplay.h"
#include "cxButtons.h"
#include "cxContainer.h"
#include "cxEditPaintUtils.h"
#include "cxFoundationUnits.h"

namespace {

template <class T>
T* Put(TWinControl* Parent, int X, int Y, int W, int H, const char* Caption = nullptr) {
  auto* C = new T(Parent);
  C->SetParent(Parent);
  C->SetBounds(X, Y, W, H);
  if (Caption) C->SetCaption(Caption);
  return C;
}

// Two 16 x 16 play triangles on a magenta key: green, then grey.
void PlayGlyph(TBitmap* B) {
  B->SetPixelFormat(pf24bit);
  B->SetSize(32, 16);
  const TColor Key = static_cast<TColor>(RGB(255, 0, 255));
  for (int X = 0; X < 32; ++X)
    for (int Y = 0; Y < 16; ++Y) {
      const int LX = X % 16;
      const bool In = LX >= 4 && LX <= 12 && std::abs(Y - 8) <= (12 - LX) * 3 / 4;
      B->Canvas()->SetPixels(X, Y, In ? (X < 16 ? static_cast<TColor>(RGB(0, 150, 0)) : clGray) : Key);
    }
  B->SetTransparentColor(Key);
}

}  // namespace

int main(int argc, char** argv) {
  const int Seconds = SampleSeconds(argc, argv);
  TQtDisplay Display;
  SetDisplay(&Display);
  InitializeForms();
  InitializeExtCtrls();
  InitializeFoundationUnits();
  InitializecxEditPaintUtils();
  InitializecxContainer();
  DefaultStyleController = new TcxStyleController(nullptr);
  Application->Initialize();
  Application->SetTitle("Editors");
  TForm* Form = nullptr;
  Application->CreateForm(Form);
  Form->SetPosition(poDesigned);
  Form->SetBounds(0, 0, 744, 470);
  Form->SetCaption("Containers and push buttons");
  TBitmap Glyph;
  PlayGlyph(&Glyph);
  const TcxLookAndFeelKind Kinds[] = {lfFlat, lfStandard, lfUltraFlat, lfOffice11};
  TcxContainer* Shadowed = nullptr;
  TcxButton* Browse = nullptr;
  for (int Row = 0; Row < 4; ++Row) {
    const int Y = 8 + Row * 110;
    for (int I = 0; I < 3; ++I) {
      auto* C = Put<TcxContainer>(Form, 8 + I * 104, Y, 96, 64);
      C->Style()->LookAndFeel()->SetKind(Kinds[Row]);
      auto* L = new TcxCustomInnerListBox(C);
      L->SetParent(C);
      L->SetContainer(C);
      C->AttachInnerControl(L);
      for (const char* Item : {"clip01.avi", "holiday.mp4", "intro.mkv", "talk.wmv", "song.mp3"}) L->Items()->Add(Item);
      // Wider than the box: both scroll bars show.
      L->SetScrollWidth(160);
      if (I == 1) C->SetEnabled(false);
      if (I == 2) {
        C->Style()->SetBorderStyle(cbsSingle);
        C->Style()->SetShadow(true);
        if (Row == 0) Shadowed = C;
      }
    }
    auto Button = [&](int X, int YY, int W, const char* Caption) {
      auto* B = Put<TcxButton>(Form, X, YY, W, 25, Caption);
      B->LookAndFeel()->SetKind(Kinds[Row]);
      return B;
    };
    auto* Convert = Button(324, Y, 96, "Convert");
    Convert->SetGlyph(&Glyph);
    Convert->SetDefault(true);
    auto* Open = Button(428, Y, 96, "Browse");
    Open->SetKind(cxbkDropDown);
    if (Row == 0) Browse = Open;
    Button(532, Y, 96, "Save")->SetKind(cxbkDropDownButton);
    auto* Pause = Button(324, Y + 32, 96, "Pause");
    Pause->SetGlyph(&Glyph);
    Pause->SetLayout(blGlyphRight);
    for (int K = 0; K < 2; ++K) {
      auto* T = Button(428 + K * 100, Y + 32, 96, K == 0 ? "Video" : "Audio");
      T->SetGroupIndex(Row + 1);
      if (K == 0) T->SetDown(true);
    }
    Button(324, Y + 64, 96, "Cancel")->SetEnabled(false);
    const TButtonLayout Layouts[] = {blGlyphTop, blGlyphBottom};
    for (int K = 0; K < 2; ++K) {
      auto* G = Put<TcxButton>(Form, 636, Y + K * 50, 96, 44, K == 0 ? "Open" : "Stop");
      G->LookAndFeel()->SetKind(Kinds[Row]);
      G->SetGlyph(&Glyph);
      G->SetLayout(Layouts[K]);
    }
  }
  Form->Show();
  Application->ProcessMessages();
  // A drop-down window with a list, open below "Browse"; it runs no loop of its own here.
  auto* Popup = new TcxCustomPopupWindow(Browse);
  Popup->AfterConstruction();
  Popup->SetRunsOwnLoop(false);
  Popup->SetFrameStyle(pfsFlat);
  Popup->SetAnchorBounds(Browse->BoundsRect());
  Popup->SetAnchorParent(Form);
  auto* Choices = new TcxCustomInnerListBox(Popup);
  Choices->SetParent(Popup);
  Choices->SetBounds(0, 0, 150, 80);
  for (const char* Item : {"Add files...", "Add folder...", "Recent clips"}) Choices->Items()->Add(Item);
  Choices->SetItemIndex(1);
  Popup->ShowPopup(nullptr);
  Application->ProcessMessages();
  // The popup's frame, its selected row and the form's caption, still active.
  PrintPixel(Popup, 0, 40, ColorToRGB(clWindowText));
  const TPoint Caption = Form->ScreenToClient(TPoint{Form->Left() + 300, Form->Top() + 12});
  PrintPixel(Form, Caption.x, Caption.y, GetSysColor(COLOR_ACTIVECAPTION));
  const TRect Row1 = Choices->ItemRect(1);
  PrintPixel(Choices, Row1.right - 4, (Row1.top + Row1.bottom) / 2, ColorToRGB(clHighlight));
  // The shadow strip right of the first row's shadowed container.
  PrintPixel(Shadowed, Shadowed->Width() - 2, 30, ColorToRGB(clBtnShadow));
  std::fflush(stdout);
  TTimer Quit(nullptr);
  Quit.SetEnabled(false);
  if (Seconds > 0) {
    Quit.SetInterval(static_cast<Cardinal>(Seconds) * 1000);
    Quit.SetOnTimer([](TObject*) { Application->Terminate(); });
    Quit.SetEnabled(true);
  }
  Application->Run();
  delete Popup;
  delete DefaultStyleController;
  DefaultStyleController = nullptr;
  FinalizecxContainer();
  FinalizecxEditPaintUtils();
  FinalizeFoundationUnits();
  FinalizeForms();
  SetDisplay(nullptr);
  return 0;
}
