// The spin, button, time and date editors on a desktop through the Qt back end, in the look
// EDITORS_SAMPLE_LOOK names (flat, standard, ultraflat, office11 or a skin name): spin edits with
// each button placement and the fast buttons, time edits in 24 and 12 hours, a button edit, date editors of the
// date and the date-time kind, a date-time calendar and a week-numbered calendar standing on the
// form, a calc edit, a currency edit, an MRU editor and a calculator, and one date editor with its calendar popup open (or the calc
// edit's calculator with EDITORS_SAMPLE_POPUP=calc, the MRU list with =mru). Prints the screen points a screenshot
// should show, then runs the loop; `further_editors_sample --seconds N` ends after N seconds.
#include "DateUtils.h"
#include "DesktopSample.h"
#include "ImageEditorsSample.h"
#include "cxButtonEdit.h"
#include "cxCalc.h"
#include "cxCurrencyEdit.h"
#include "cxMRUEdit.h"
#include "cxDateEdit.h"
#include "cxEditPaintUtils.h"
#include "cxFoundationUnits.h"
#include "cxSpinEdit.h"
#include "cxTimeEdit.h"
#include "dxSkinsUnits.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
TDateTime SampleNow() { return EncodeDate(2024, 5, 17) + EncodeTime(14, 30, 0, 0); }
}  // namespace

int main(int argc, char** argv) {
  const int Seconds = SampleSeconds(argc, argv);
  const char* Look = std::getenv("EDITORS_SAMPLE_LOOK");
  if (!Look) Look = "standard";
  TSampleDesktop Desktop;
  SetDateClock(&SampleNow);
  InitializeFoundationUnits();
  InitializeSkinUnits();
  InitializecxEditPaintUtils();
  InitializecxContainer();
  InitializecxEdit();
  InitializecxTextEdit();
  InitializecxMaskEdit();
  InitializecxDropDownEdit();
  InitializecxSpinEdit();
  InitializecxButtonEdit();
  InitializecxTimeEdit();
  InitializecxDateEdit();
  InitializecxCalc();
  InitializecxCurrencyEdit();
  InitializecxMRUEdit();
  InitializeImageEditorsSample();
  Application->Initialize();
  Application->SetTitle("Spin, time and date editors");
  TForm* Form = nullptr;
  Application->CreateForm(Form);
  Form->SetPosition(poDesigned);
  Form->SetBounds(0, 0, 796, 556);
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

  // Spin edits: vertical, horizontal at the right and at both sides, with and without fast buttons.
  for (int I = 0; I < 6; ++I) {
    auto* S = Place(new TcxSpinEdit(Form), 8, 8 + I * 28, 180, 21);
    S->Properties()->SetValueType(I % 2 ? vtFloat : vtInt);
    S->Properties()->SpinButtons()->SetPosition(static_cast<TcxSpinEditButtonsPosition>(2 - I / 2));
    S->Properties()->SpinButtons()->SetShowFastButtons(I % 2 == 1);
    S->SetValue(I % 2 ? Variant(12.5 * I) : Variant(int64_t{25 * I}));
  }
  // Time edits: 24 and 12 hours, each format.
  for (int I = 0; I < 6; ++I) {
    auto* T = Place(new TcxTimeEdit(Form), 200, 8 + I * 28, 130, 21);
    T->Properties()->SetUse24HourFormat(I < 3);
    T->Properties()->SetTimeFormat(static_cast<TcxTimeEditTimeFormat>(I % 3));
    T->SetTime(EncodeTime(14, 30, 15, 0));
  }
  // Date editors: the date kind and the date-time kind.
  auto* DateOnly = Place(new TcxDateEdit(Form), 344, 8, 150, 21);
  DateOnly->SetDate(EncodeDate(2024, 5, 17));
  auto* DateTime = Place(new TcxDateEdit(Form), 344, 36, 180, 21);
  DateTime->Properties()->SetKind(ckDateTime);
  DateTime->SetDate(EncodeDate(2024, 5, 17) + EncodeTime(14, 30, 0, 0));

  // A button edit with its ellipsis button.
  auto* Browse = Place(new TcxButtonEdit(Form), 560, 8, 200, 21);
  Browse->SetText("C:/Videos/holiday.avi");

  // A date-time calendar and a calendar with week numbers and no buttons, on the form.
  auto* Calendar = new TcxCustomCalendar(Form);
  Calendar->SetParent(Form);
  Calendar->SetLeft(8);
  Calendar->SetTop(184);
  Styled(Calendar->OKButton()->LookAndFeel());
  Styled(Calendar->LookAndFeel());
  for (TcxButton* B : {Calendar->TodayButton(), Calendar->ClearButton(), Calendar->NowButton()})
    B->LookAndFeel()->AttachToMaster(Calendar->OKButton()->LookAndFeel());
  Calendar->TimeEdit()->Style()->LookAndFeel()->AttachToMaster(Calendar->OKButton()->LookAndFeel());
  Calendar->HandleNeeded();
  Calendar->SetKind(ckDateTime);
  Calendar->SetButtons(TDateButtons{btnClear, btnNow, btnToday});
  Calendar->TimeEdit()->SetTime(EncodeTime(14, 30, 0, 0));
  Calendar->Recalculate();
  auto* Weeks = new TcxCustomCalendar(Form);
  Weeks->SetParent(Form);
  Weeks->SetLeft(560);
  Weeks->SetTop(300);
  Styled(Weeks->OKButton()->LookAndFeel());
  for (TcxButton* B : {Weeks->TodayButton(), Weeks->ClearButton()})
    B->LookAndFeel()->AttachToMaster(Weeks->OKButton()->LookAndFeel());
  Weeks->HandleNeeded();
  Weeks->SetWeekNumbers(true);
  Weeks->SetButtons(TDateButtons{});
  Weeks->SetArrowsForYear(false);
  Weeks->SetSelectDate(NullDate);
  Weeks->Recalculate();

  // A calc edit, and a calculator standing on the form with its "=" hot.
  auto* Calc = Place(new TcxCalcEdit(Form), 344, 64, 150, 21);
  Calc->SetValue(1234.5);
  // A currency edit in the locale's currency format, and an MRU editor with recent files.
  auto* Money = Place(new TcxCurrencyEdit(Form), 344, 92, 150, 21);
  Money->Properties()->SetUseThousandSeparator(true);
  Money->SetValue(-1234.5);
  auto* Recent = Place(new TcxMRUEdit(Form), 344, 120, 180, 21);
  for (const char* F : {"holiday.avi", "garden.mp4", "concert.mkv"}) Recent->Properties()->LookupItems()->Add(F);
  Recent->SetText("holiday.avi");
  auto* Calculator = new TcxCustomCalculator(Form);
  Calculator->SetParent(Form);
  Calculator->SetBounds(560, 36, 198, 131);
  Styled(Calculator->LookAndFeel());
  // The picture and blob editors.
  TImageEditorsSample Pictures;
  Pictures.Place(Form, Styled);

  Form->Show();
  Application->ProcessMessages();
  // The date editor's popup open under it, or the calc edit's (EDITORS_SAMPLE_POPUP=calc).
  const char* Popup = std::getenv("EDITORS_SAMPLE_POPUP");
  TcxCustomDropDownEdit* Dropped = DateOnly;
  if (Popup && std::strcmp(Popup, "calc") == 0) Dropped = Calc;
  if (Popup && std::strcmp(Popup, "mru") == 0) Dropped = Recent;
  Dropped->SetFocus();
  Application->ProcessMessages();
  Dropped->DropDown();
  for (int I = 0; I < 5; ++I) Application->ProcessMessages();
  Pictures.Open(Popup);
  // the form's face between the controls
  PrintPixel(Form, 780, 8, ColorToRGB(Form->Color()));
  if (Dropped == DateOnly && !Popup) {
    // The popup calendar: 17 May, today and the editor's date, framed in maroon and selected.
    TcxPopupCalendar* C = DateOnly->Calendar();
    TRect Cell{C->Width(), C->Height(), -1, -1};
    for (int Y = 0; Y < C->Height(); ++Y)
      for (int X = 0; X < C->Width(); ++X)
        if (C->DateAtPoint(TPoint{X, Y}) == EncodeDate(2024, 5, 17)) {
          Cell.left = std::min<Integer>(Cell.left, X), Cell.top = std::min<Integer>(Cell.top, Y);
          Cell.right = std::max<Integer>(Cell.right, X + 1), Cell.bottom = std::max<Integer>(Cell.bottom, Y + 1);
        }
    PrintPixel(C, Cell.left, Cell.top, RGB(128, 0, 0));
    PrintPixel(C, Cell.right - 1, (Cell.top + Cell.bottom) / 2, RGB(128, 0, 0));
    PrintPixel(C, Cell.left + 1, Cell.bottom - 2, ColorToRGB(C->CalendarPainter()->CalendarSelectionColor()));
    // The editor shows the date on its own background, right of the text.
    PrintPixel(DateOnly, DateOnly->Width() - 30, DateOnly->Height() / 2,
               ColorToRGB(DateOnly->ViewInfo()->BackgroundColor()));
  } else if (Dropped == Calc) {
    // The popup calculator: its face between the memory column and the digits, and "=" framed
    // in the default button's black frame.
    TcxPopupCalculator* C = Calc->Calculator();
    const TRect MC = C->Button(cbMC).Bounds;
    PrintPixel(C, MC.right + 2, MC.top + 4, ColorToRGB(clBtnFace));
  }
  if (Popup && std::strcmp(Popup, "imagecombo") == 0) {
    // The list: the editor's item (the second) highlighted at its right end.
    if (TcxCustomEditListBox* L = Pictures.Combo->ComboLookup()->ComboList(); L && L->HandleAllocated()) {
      const TRect R = L->ItemRect(1);
      PrintPixel(L, R.right - 3, (R.top + R.bottom) / 2, ColorToRGB(clHighlight));
    }
  }
  if (Popup && std::strcmp(Popup, "imagemenu") == 0) {
    // The context menu opens at the press, over the picture's sky: its face just inside its corner.
    const TPoint P = Pictures.Image->ClientToScreen(TPoint{40, 20});
    std::printf("pixel %d %d %d,%d,%d\n", static_cast<int>(P.x) + 4, static_cast<int>(P.y) + 4,
                GetRValue(ColorToRGB(clMenu)), GetGValue(ColorToRGB(clMenu)), GetBValue(ColorToRGB(clMenu)));
  }
  RunSample(Seconds);
  delete Form;
  FinalizecxMRUEdit();
  FinalizecxCurrencyEdit();
  FinalizecxCalc();
  FinalizeImageEditorsSample();
  FinalizecxDateEdit();
  FinalizecxTimeEdit();
  FinalizecxButtonEdit();
  FinalizecxSpinEdit();
  FinalizecxDropDownEdit();
  FinalizecxMaskEdit();
  FinalizecxTextEdit();
  FinalizecxEdit();
  FinalizecxContainer();
  FinalizecxEditPaintUtils();
  FinalizeSkinUnits();
  FinalizeFoundationUnits();
  return 0;
}
