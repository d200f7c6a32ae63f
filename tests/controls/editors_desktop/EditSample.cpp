// Editors of a test kind on a desktop through the Qt back end, in the look EDIT_SAMPLE_LOOK names
// (flat, standard, ultraflat, office11 or a skin name): one column per button style, with an
// ellipsis, a down, a glyph and a text button with an accelerator; rows: normal, focused, hot,
// disabled and with transparent buttons; below them containers around list boxes and push buttons in
// the same look. Prints the screen points a screenshot should show, then runs the loop;
// `edit_sample --seconds N` ends after N seconds.
#include "DesktopSample.h"
#include "cxButtons.h"
#include "cxEdit.h"
#include "cxEditPaintUtils.h"
#include "cxFoundationUnits.h"
#include "dxSkinsUnits.h"

#include <cstring>

namespace {

// An editor with a platform edit inside, as the text editors have.
class TSampleInnerEdit : public TCustomEdit, public IcxCustomInnerEdit {
public:
  explicit TSampleInnerEdit(TcxContainer* AOwner) : TCustomEdit(AOwner), FOwnerEdit(AOwner) { SetBorderStyle(bsNone); }
  TWinControl* InnerWinControl() override { return this; }
  TcxContainer* OwningContainer() override { return FOwnerEdit; }
  LRESULT CallDefaultWndProc(UINT, WPARAM, LPARAM) override { return 0; }
  Variant ReadInnerValue() override { return Variant(Text()); }
  TNotifyEvent ReadChangeHandler() override { return OnChange(); }
  bool ReadReadOnly() override { return ReadOnly(); }
  void LockBoundsChanges(bool) override {}
  void FocusKeepingSelection() override { SetFocus(); }
  void WriteInnerValue(const Variant& Value) override { SetText(VarToStr(Value)); }
  void WriteParent(TWinControl* AParent) override { SetParent(AParent); }
  void WriteChangeHandler(const TNotifyEvent& AHandler) override { SetOnChange(AHandler); }
  void WriteReadOnly(bool Value) override { SetReadOnly(Value); }
  void EraseSelection() override { SetSelText(String()); }

private:
  TcxContainer* FOwnerEdit;
};

class TSampleEdit : public TcxCustomEdit {
public:
  using TcxCustomEdit::TcxCustomEdit;
  IcxCustomInnerEdit* CreateInnerEdit() override { return new TSampleInnerEdit(this); }
};

}  // namespace

int main(int argc, char** argv) {
  const int Seconds = SampleSeconds(argc, argv);
  const char* Look = std::getenv("EDIT_SAMPLE_LOOK");
  if (!Look) Look = "office11";
  TSampleDesktop Desktop;
  InitializeFoundationUnits();
  InitializeSkinUnits();
  InitializecxEditPaintUtils();
  InitializecxContainer();
  InitializecxEdit();
  Application->Initialize();
  Application->SetTitle("Editors");
  TForm* Form = nullptr;
  Application->CreateForm(Form);
  Form->SetPosition(poDesigned);
  Form->SetBounds(0, 0, 636, 420);
  Form->SetCaption(Look);
  TBitmap Glyph(12, 12);
  Glyph.Canvas()->Brush()->SetColor(clFuchsia);
  Glyph.Canvas()->FillRect(TRect{0, 0, 12, 12});
  Glyph.Canvas()->Brush()->SetColor(clGreen);
  Glyph.Canvas()->FillRect(TRect{3, 3, 9, 9});
  Glyph.SetTransparentColor(clFuchsia);
  struct Kind {
    const char* Name;
    TcxLookAndFeelKind Value;
  } Kinds[] = {{"flat", lfFlat}, {"standard", lfStandard}, {"ultraflat", lfUltraFlat}, {"office11", lfOffice11}};
  const TcxEditButtonStyle Styles[] = {btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat, btsOffice11};
  auto Styled = [&](TcxLookAndFeel* L) {
    for (const Kind& K : Kinds)
      if (std::strcmp(K.Name, Look) == 0) return L->SetKind(K.Value);
    L->SetSkinName(Look);
  };
  auto Make = [&](int X, int Y, TcxEditButtonStyle S) {
    auto* E = new TSampleEdit(Form);
    E->AfterConstruction();
    E->SetParent(Form);
    E->SetAutoSize(false);
    E->SetBounds(X, Y, 200, 21);
    Styled(E->Style()->LookAndFeel());
    E->Style()->SetButtonStyle(S);
    TcxEditButtons* B = E->Properties()->Buttons();
    B->Add()->SetKind(bkEllipsis);
    B->Add()->SetKind(bkDown);
    TcxEditButton* G = B->Add();
    G->SetKind(bkGlyph);
    G->SetGlyph(&Glyph);
    TcxEditButton* T = B->Add();
    T->SetKind(bkText);
    T->SetCaption("&Open");
    return E;
  };
  // One column per button style; rows: normal, focused, hot, disabled, transparent buttons.
  TSampleEdit* First = nullptr;
  TSampleEdit* Focused = nullptr;
  TSampleEdit* Hot = nullptr;
  for (int I = 0; I < 7; ++I) {
    const int X = 8 + (I % 3) * 210, Y = 8 + (I / 3) * 106;
    TSampleEdit* N = Make(X, Y, Styles[I]);
    if (I == 0) First = N;
    TSampleEdit* H = Make(X, Y + 26, Styles[I]);
    if (I == 6) Focused = H;
    if (I == 4) Hot = H;
    Make(X, Y + 52, Styles[I])->SetEnabled(false);
    Make(X, Y + 78, Styles[I])->Style()->SetButtonTransparency(ebtAlways);
  }
  // Containers around list boxes (normal, disabled) and push buttons (default with a glyph, drop-down,
  // disabled) in the same look.
  for (int I = 0; I < 2; ++I) {
    auto* C = new TcxContainer(Form);
    C->SetParent(Form);
    C->SetBounds(428 + I * 100, 220, 92, 64);
    Styled(C->Style()->LookAndFeel());
    auto* L = new TcxCustomInnerListBox(C);
    L->SetParent(C);
    L->SetContainer(C);
    C->AttachInnerControl(L);
    for (const char* Item : {"clip01.avi", "holiday.mp4", "intro.mkv", "talk.wmv", "song.mp3"}) L->Items()->Add(Item);
    if (I == 1) C->SetEnabled(false);
  }
  const char* Captions[] = {"&Convert", "Browse", "Cancel"};
  for (int I = 0; I < 3; ++I) {
    auto* B = new TcxButton(Form);
    B->SetParent(Form);
    B->SetBounds(8 + I * 104, 330, 96, 25);
    B->SetCaption(Captions[I]);
    Styled(B->LookAndFeel());
    if (I == 0) {
      B->SetGlyph(&Glyph);
      B->SetDefault(true);
    }
    if (I == 1) B->SetKind(cxbkDropDown);
    if (I == 2) B->SetEnabled(false);
  }
  Form->Show();
  Application->ProcessMessages();
  Focused->SetFocus();
  const TPoint HotPoint = Hot->ClientToScreen(TPoint{100, 10});
  SetCursorPos(HotPoint.x, HotPoint.y);
  Application->ProcessMessages();
  // The window-coloured text area of the first editor.
  PrintPixel(First, 10, 10, ColorToRGB(First->ViewInfo()->BackgroundColor()));
  RunSample(Seconds);
  FinalizecxEdit();
  FinalizecxContainer();
  FinalizecxEditPaintUtils();
  FinalizeSkinUnits();
  FinalizeFoundationUnits();
  return 0;
}
