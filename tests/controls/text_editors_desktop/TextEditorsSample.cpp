// Text editors on a desktop through the Qt back end, one row per built-in look (flat, standard,
// ultra-flat, Office 11) and one in the skin the main window uses: a text edit, a masked edit with a
// time mask, a popup edit, a memo with scroll bars, a combo box and check boxes unchecked, checked
// and greyed; the last row's combo box has its list open. Prints the screen
// points a screenshot should show ("pixel X Y R,G,B"), then runs the loop; `text_editors_sample
// --seconds N` ends after N seconds.
#include "DesktopSample.h"
#include "ExtCtrls.h"
#include "cxCheckBox.h"
#include "cxDropDownEdit.h"
#include "cxEditPaintUtils.h"
#include "cxFilterControlUtils.h"
#include "cxFoundationUnits.h"
#include "cxMemo.h"
#include "cxTextEdit.h"
#include "dxSkinsUnits.h"

namespace {

template <class T>
T* Put(TWinControl* Parent, int X, int Y, int W, int H, TcxLookAndFeelKind Kind, const char* Skin) {
  auto* C = new T(Parent);
  C->AfterConstruction();
  C->SetParent(Parent);
  C->SetBounds(X, Y, W, H);
  C->Style()->LookAndFeel()->SetKind(Kind);
  if (*Skin) C->Style()->LookAndFeel()->SetSkinName(Skin);
  return C;
}

}  // namespace

int main(int argc, char** argv) {
  const int Seconds = SampleSeconds(argc, argv);
  TSampleDesktop Desktop;
  InitializeFoundationUnits();
  InitializeSkinUnits();
  InitializecxEditPaintUtils();
  InitializecxEdit();
  InitializecxFilterControlUtils();
  InitializecxTextEdit();
  InitializecxMaskEdit();
  InitializecxMemo();
  InitializecxDropDownEdit();
  InitializecxCheckBox();
  Application->Initialize();
  Application->SetTitle("Text editors");
  TForm* Form = nullptr;
  Application->CreateForm(Form);
  Form->SetPosition(poDesigned);
  Form->SetBounds(0, 0, 636, 470);
  Form->SetColor(clBtnFace);
  Form->SetCaption("Text editors");
  struct Look {
    TcxLookAndFeelKind Kind;
    const char* Skin;
  } Looks[] = {{lfFlat, ""}, {lfStandard, ""}, {lfUltraFlat, ""}, {lfOffice11, ""}, {lfOffice11, "Office2007Blue"}};
  TcxComboBox* Last = nullptr;
  TcxTextEdit* FirstText = nullptr;
  for (int Row = 0; Row < 5; ++Row) {
    const Look& L = Looks[Row];
    const int Y = 8 + Row * 86;
    auto* T = Put<TcxTextEdit>(Form, 8, Y, 150, 21, L.Kind, L.Skin);
    T->SetText("C:\\Videos\\Converted");
    if (!FirstText) FirstText = T;
    auto* M = Put<TcxMaskEdit>(Form, 8, Y + 28, 150, 21, L.Kind, L.Skin);
    M->Properties()->SetEditMask("!00:00:00.000;1;_");
    M->SetEditValue(Variant("00:01:30.500"));
    // The popup edit borrows a hidden panel of the form while it is open.
    auto* Panel = new TPanel(Form);
    Panel->AfterConstruction();
    Panel->SetParent(Form);
    Panel->SetVisible(false);
    Panel->SetBounds(0, 0, 160, 90);
    auto* P = Put<TcxPopupEdit>(Form, 8, Y + 56, 150, 21, L.Kind, L.Skin);
    P->Properties()->SetPopupControl(Panel);
    P->SetText("Trim 00:00 - 01:30");
    const char* Captions[] = {"Audio", "Video", "Subs"};
    const TcxCheckBoxState States[] = {cbsUnchecked, cbsChecked, cbsGrayed};
    for (int I = 0; I < 3; ++I) {
      auto* B = Put<TcxCheckBox>(Form, 418 + I * 68, Y + 30, 66, 21, L.Kind, L.Skin);
      B->Properties()->SetAllowGrayed(true);
      B->Properties()->SetCaption(Captions[I]);
      B->SetState(States[I]);
    }
    auto* Memo = Put<TcxMemo>(Form, 168, Y, 240, 78, L.Kind, L.Skin);
    Memo->Properties()->SetScrollBars(ssBoth);
    Memo->Properties()->SetWordWrap(false);
    Memo->Properties()->SetReadOnly(true);
    for (int I = 0; I < 12; ++I)
      Memo->Lines()->Add("12:00:" + std::to_string(10 + I) + " converted holiday_" + std::to_string(I) + ".mp4 to AVI (Xvid)");
    auto* C = Put<TcxComboBox>(Form, 418, Y, 200, 21, L.Kind, L.Skin);
    for (const char* P : {"MP4 (H.264)", "AVI (Xvid)", "WebM (VP9)", "MKV (HEVC)", "MP3 audio", "FLAC audio"})
      C->Properties()->Items()->Add(P);
    C->Properties()->SetDropDownRows(4);
    C->SetItemIndex(Row % 6);
    Last = C;
  }
  Form->Show();
  Application->ProcessMessages();
  Last->SetFocus();
  Last->SetPopupOpened(true);
  Application->ProcessMessages();
  // The first text editor's window background right of its text, and the open list's selected row.
  TWinControl* Inner = FirstText->InnerControl();
  PrintPixel(Inner, Inner->Width() - 4, Inner->Height() / 2, RGB(255, 255, 255));
  auto* List = static_cast<TCustomListBox*>(Last->ItemLookup()->ListControl());
  const TRect Row = List->ItemRect(List->ItemIndex());
  PrintPixel(List, Row.right - 6, (Row.top + Row.bottom) / 2, ColorToRGB(clHighlight));
  RunSample(Seconds);
  delete Form;
  FinalizecxCheckBox();
  FinalizecxDropDownEdit();
  FinalizecxMemo();
  FinalizecxMaskEdit();
  FinalizecxTextEdit();
  FinalizecxFilterControlUtils();
  FinalizecxEdit();
  FinalizecxEditPaintUtils();
  FinalizeSkinUnits();
  FinalizeFoundationUnits();
  return 0;
}
