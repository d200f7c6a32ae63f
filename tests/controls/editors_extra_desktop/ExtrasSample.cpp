// The further editors on a desktop through the Qt back end, in the look EXTRAS_SAMPLE_LOOK names
// (flat, standard, ultraflat, office11 or a skin name): a report list view of 20 rows with a pressed
// and a hot header section, progress bars in the eight bar styles with captions, labels turned, deep, raised
// and outlined, group boxes with their heading on several sides and as a panel, a radio group and a
// hyperlink edit. Prints the screen points a screenshot should show, then runs the loop;
// `extras_sample --seconds N` ends after N seconds.
#include "DesktopSample.h"
#include "cxEdit.h"
#include "cxEditPaintUtils.h"
#include "cxFoundationUnits.h"
#include "cxGroupBox.h"
#include "cxHyperLinkEdit.h"
#include "cxLabel.h"
#include "cxListView.h"
#include "cxProgressBar.h"
#include "cxRadioGroup.h"
#include "cxTextEdit.h"
#include "dxSkinsUnits.h"

#include <string>

int main(int argc, char** argv) {
  const int Seconds = SampleSeconds(argc, argv);
  const char* Look = std::getenv("EXTRAS_SAMPLE_LOOK");
  if (!Look) Look = "standard";
  TSampleDesktop Desktop;
  InitializeFoundationUnits();
  InitializeSkinUnits();
  InitializecxEditPaintUtils();
  InitializecxContainer();
  InitializecxEdit();
  InitializecxTextEdit();
  InitializecxLabel();
  InitializecxHyperLinkEdit();
  InitializecxProgressBar();
  InitializecxListView();
  InitializecxRadioGroup();
  Application->Initialize();
  Application->SetTitle("Further editors");
  TForm* Form = nullptr;
  Application->CreateForm(Form);
  Form->SetPosition(poDesigned);
  Form->SetBounds(0, 0, 796, 516);
  Form->SetCaption(Look);
  struct Kind {
    const char* Name;
    TcxLookAndFeelKind Value;
  } Kinds[] = {{"flat", lfFlat}, {"standard", lfStandard}, {"ultraflat", lfUltraFlat}, {"office11", lfOffice11}};
  auto Styled = [&](TcxLookAndFeel* L) {
    for (const Kind& K : Kinds)
      if (std::strcmp(K.Name, Look) == 0) return L->SetKind(K.Value);
    L->SetSkinName(Look);
  };
  auto Place = [&](auto* C, int X, int Y, int W, int H) {
    C->AfterConstruction();
    C->SetParent(Form);
    C->SetBounds(X, Y, W, H);
    Styled(C->Style()->LookAndFeel());
    return C;
  };

  // The file list: four columns, 20 rows, grid lines, the row select.
  auto* List = Place(new TcxListView(Form), 8, 8, 370, 200);
  List->SetViewStyle(vsReport);
  const char* Heads[] = {"File", "Duration", "Start", "Destination"};
  const int Widths[] = {110, 80, 80, 120};
  for (int I = 0; I < 4; ++I) {
    TListColumn* C = List->Columns()->Add();
    C->SetCaption(Heads[I]);
    C->SetWidth(Widths[I]);
  }
  for (int I = 0; I < 20; ++I) {
    TListItem* It = List->Items()->Add();
    It->SetCaption("clip" + std::to_string(I) + ".avi");
    It->SubItems()->Add("00:01:" + std::to_string(10 + I) + ".000");
    It->SubItems()->Add("00:00:00.000");
    It->SubItems()->Add("clip" + std::to_string(I) + ".mp4");
  }
  List->SetGridLines(true);
  List->SetRowSelect(true);
  // the destination dragged to the second place, a green mark beside every third one
  auto* Marks = new TImageList(Form);
  Marks->SetWidth(16);
  Marks->SetHeight(16);
  TBitmap Mark;
  Mark.SetSize(16, 16);
  Mark.Canvas()->Brush()->SetColor(clWhite);
  Mark.Canvas()->FillRect(TRect{0, 0, 16, 16});
  Mark.Canvas()->Brush()->SetColor(TColor(RGB(40, 160, 60)));
  Mark.Canvas()->Pen()->SetColor(TColor(RGB(20, 110, 40)));
  Mark.Canvas()->Ellipse(2, 2, 14, 14);
  Marks->AddMasked(&Mark, clWhite);
  List->SetSmallImages(Marks);
  for (int I = 0; I < 20; I += 3) List->Items()->Item(I)->SetSubItemImages(2, 0);
  int Order[] = {0, 3, 1, 2};
  SendMessage(List->InnerListView()->Handle(), LVM_SETCOLUMNORDERARRAY, 4, reinterpret_cast<LPARAM>(Order));

  // Progress bars: the eight bar styles, each with its caption.
  TcxProgressBar* Solid = nullptr;
  for (int I = 0; I < 8; ++I) {
    auto* B = Place(new TcxProgressBar(Form), 390 + (I % 2) * 200, 8 + (I / 2) * 28, 190, 22);
    B->SetAutoSize(false);
    B->SetBounds(390 + (I % 2) * 200, 8 + (I / 2) * 28, 190, 22);
    B->Properties()->SetBarStyle(static_cast<TcxProgressBarBarStyle>(I));
    B->Properties()->SetShowText(true);
    B->SetPosition(20 + I * 10);
    if (I == 0) Solid = B;
  }

  // Labels: turned, deep, raised and outlined.
  struct LabelKind {
    const char* Caption;
    int Angle;
    TcxLabelEffect Effect;
    TcxLabelStyle Style;
    int Depth;
  } Labels[] = {{"Turned", 30, cxleNormal, cxlsNormal, 0},
                {"Deep", 0, cxleExtrude, cxlsNormal, 4},
                {"Raised", 0, cxleNormal, cxlsRaised, 0},
                {"Outline", 0, cxleNormal, cxlsOutLine, 0}};
  for (int I = 0; I < 4; ++I) {
    auto* L = Place(new TcxLabel(Form), 390 + I * 100, 124, 96, 60);
    L->SetCaption(Labels[I].Caption);
    L->Properties()->SetAngle(Labels[I].Angle);
    L->Properties()->SetLabelEffect(Labels[I].Effect);
    L->Properties()->SetLabelStyle(Labels[I].Style);
    L->Properties()->SetDepth(static_cast<Word>(Labels[I].Depth));
    L->Style()->Font()->SetSize(14);
    L->Style()->Font()->SetStyle(TFontStyles{fsBold});
  }

  // Group boxes with their heading on several sides, and one as a panel.
  const TcxCaptionAlignment Sides[] = {alTopLeft, alBottomCenter, alLeftCenter, alRightTop};
  for (int I = 0; I < 4; ++I) {
    auto* G = Place(new TcxCustomGroupBox(Form), 8 + I * 130, 216, 122, 100);
    G->SetCaption("Audio track");
    G->SetAlignment(Sides[I]);
  }
  auto* Panel = Place(new TcxCustomGroupBox(Form), 528, 216, 122, 100);
  Panel->SetCaption("Panel");
  Panel->SetAlignment(alBottomRight);
  Panel->PanelStyle()->SetActive(true);

  // A radio group in two columns with the second item checked, and a hyperlink edit.
  auto* Radio = Place(new TcxRadioGroup(Form), 8, 324, 300, 100);
  Radio->SetCaption("Output");
  Radio->Properties()->SetColumns(2);
  for (const char* C : {"Video and audio", "Video only", "Audio only", "Frames"}) Radio->Properties()->Items()->Add()->SetCaption(C);
  Radio->SetItemIndex(1);
  auto* Link = Place(new TcxHyperLinkEdit(Form), 320, 330, 240, 21);
  Link->SetText("www.example.org/help");

  Form->Show();
  Application->ProcessMessages();
  // the mouse over the second header section makes it hot
  const TPoint HotPoint = List->ClientToScreen(TPoint{150, 8});
  SetCursorPos(HotPoint.x, HotPoint.y);
  Application->ProcessMessages();
  // a press held on the first section shows it pressed beside the hot one
  SendMessage(List->InnerListView()->HeaderHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 8));
  Application->ProcessMessages();
  // the form's face between the controls
  PrintPixel(Form, 700, 460, ColorToRGB(Form->Color()));
  // the hyperlink edit's own background right of its text
  PrintPixel(Link, Link->Width() - 10, Link->Height() / 2, ColorToRGB(Link->ViewInfo()->BackgroundColor()));
  // the solid bar filled in its colour near its start (a skin draws its own chunk)
  if (!Solid->Style()->LookAndFeel()->SkinPainter())
    PrintPixel(Solid, 8, Solid->Height() / 2, ColorToRGB(Solid->Properties()->BeginColor()));
  RunSample(Seconds);
  delete Form;
  FinalizecxRadioGroup();
  FinalizecxListView();
  FinalizecxProgressBar();
  FinalizecxHyperLinkEdit();
  FinalizecxLabel();
  FinalizecxTextEdit();
  FinalizecxEdit();
  FinalizecxContainer();
  FinalizecxEditPaintUtils();
  FinalizeSkinUnits();
  FinalizeFoundationUnits();
  return 0;
}
