// The further editors against their budgets, on the headless display:
//   a full repaint of a 1920 x 1080 form holding 12 spin edits (vertical, horizontal and fast
//   buttons), 12 time edits (24- and 12-hour), 12 date editors, and 12 each of currency edits,
//   calc edits and MRU editors, in the Office 11 look: 8 ms;
//   buttons), 12 time edits (24- and 12-hour) and 12 date editors, 6 image combo boxes, 6 blob
//   editors and 6 stretched image editors, in the Office 11 look: 8 ms;
//   opening the date editor's calendar popup, the window shown and painted, then closing it (the
//   close is timed too, so the figure is an upper bound): 16 ms;
//   one key typed into a focused spin, time, currency or date editor, the editor's repaint
//   included: 1 ms.
// "ms" is the mean wall time per repaint, per popup or per key (through the window layer's painting
// and the display's composition); "budget" is that time over its budget (< 1 is within).
#include "BudgetTiming.h"
#include "DateUtils.h"
#include "Forms.h"
#include "HeadlessDisplay.h"
#include "cxCalc.h"
#include "cxCurrencyEdit.h"
#include "cxBlobEdit.h"
#include "cxDateEdit.h"
#include "cxMRUEdit.h"
#include "cxEditPaintUtils.h"
#include "cxFoundationUnits.h"
#include "cxImageComboBox.h"
#include "cxSpinEdit.h"
#include "cxTimeEdit.h"
#include "dxSkinsUnits.h"

#include <benchmark/benchmark.h>

namespace {

struct TScene {
  THeadlessDisplay Display{RECT{0, 0, 2000, 1200}, RECT{0, 0, 2000, 1160}};
  TForm* Form = nullptr;
  std::vector<TcxSpinEdit*> Spins;
  std::vector<TcxTimeEdit*> Times;
  std::vector<TcxDateEdit*> Dates;
  std::vector<TcxCurrencyEdit*> Currencies;
  std::unique_ptr<TCustomImageList> Images;

  TScene() {
    SetDisplay(&Display);
    UseDrivenClock(true);
    InitializeForms();
    InitializeFoundationUnits();
    InitializeSkinUnits();
    InitializecxEditPaintUtils();
    InitializecxContainer();
    InitializecxEdit();
    InitializecxTextEdit();
    InitializecxMaskEdit();
    InitializecxDropDownEdit();
    InitializecxSpinEdit();
    InitializecxTimeEdit();
    InitializecxDateEdit();
    InitializecxCalc();
    InitializecxCurrencyEdit();
    InitializecxMRUEdit();
    InitializecxMemo();
    InitializecxImage();
    InitializecxBlobEdit();
    InitializecxImageComboBox();
    Form = CreateForm<TForm>(Application);
    Form->SetPosition(poDesigned);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 1920, 1080);
    auto place = [&](auto* E, int I, int Column) {
      E->AfterConstruction();
      E->SetParent(Form);
      E->SetBounds(20 + Column * 600 + (I % 2) * 280, 20 + (I / 2) * 120, 240, 21);
      E->Style()->LookAndFeel()->SetKind(lfOffice11);
      return E;
    };
    for (int I = 0; I < 12; ++I) {
      auto* S = place(new TcxSpinEdit(Form), I, 0);
      S->Properties()->SetValueType(vtInt);
      S->Properties()->SpinButtons()->SetPosition(static_cast<TcxSpinEditButtonsPosition>(I % 3));
      S->Properties()->SpinButtons()->SetShowFastButtons(I % 2 == 1);
      S->SetValue(Variant(int64_t{1000 + I}));
      Spins.push_back(S);
      auto* T = place(new TcxTimeEdit(Form), I, 1);
      T->Properties()->SetUse24HourFormat(I % 2 == 0);
      T->SetTime(EncodeTime(9 + I, 30, 15, 0) - (I >= 12 ? 0.5 : 0));
      Times.push_back(T);
      auto* D = place(new TcxDateEdit(Form), I, 2);
      D->SetDate(EncodeDate(2024, 5, 1 + I));
      Dates.push_back(D);
      // Between those rows: the currency, calc and MRU editors.
      auto* C = place(new TcxCurrencyEdit(Form), I, 0);
      C->SetTop(C->Top() + 60);
      C->SetValue(1234.5 + I);
      Currencies.push_back(C);
      auto* K = place(new TcxCalcEdit(Form), I, 1);
      K->SetTop(K->Top() + 60);
      K->SetValue(0.5 * I);
      auto* M = place(new TcxMRUEdit(Form), I, 2);
      M->SetTop(M->Top() + 60);
      M->Properties()->LookupItems()->Add("recent.avi");
      M->SetText("recent.avi");
    }
    // Below them: image combo boxes, blob editors (icons and memo text) and stretched image editors.
    Images = std::make_unique<TCustomImageList>(16, 16);
    TBitmap Square(16, 16);
    Square.Canvas()->Brush()->SetColor(clTeal);
    Square.Canvas()->FillRect(TRect{0, 0, 16, 16});
    Images->AddMasked(&Square, clNone);
    TBitmap Picture(120, 80);
    Picture.Canvas()->Brush()->SetColor(clSkyBlue);
    Picture.Canvas()->FillRect(TRect{0, 0, 120, 80});
    Picture.Canvas()->Ellipse(20, 10, 100, 70);
    TMemoryStream Data;
    Picture.SaveToStream(&Data);
    const Variant PictureValue(String(static_cast<const char*>(Data.Memory()), static_cast<size_t>(Data.Size())));
    for (int I = 12; I < 18; ++I) {
      auto* C = place(new TcxImageComboBox(Form), I, 0);
      C->Properties()->SetImages(Images.get());
      TcxImageComboBoxItem* Item = C->Properties()->ComboItems()->Add();
      Item->SetDescription("Teal square");
      Item->SetImageIndex(0);
      Item->SetValue(Variant(I));
      C->SetEditValue(Variant(I));
      auto* B = place(new TcxBlobEdit(Form), I, 1);
      B->Properties()->SetBlobEditKind(bekMemo);
      B->Properties()->SetBlobPaintStyle(I % 2 ? bpsText : bpsIcon);
      B->SetEditValue(Variant(String("Notes on the clip\r\nsecond line")));
      auto* P = place(new TcxImage(Form), I, 2);
      P->SetHeight(100);
      P->Properties()->SetStretch(true);
      P->SetEditValue(PictureValue);
    }
    Form->Show();
    Application->ProcessMessages();
  }
  ~TScene() {
    delete Form;
    FinalizecxImageComboBox();
    FinalizecxBlobEdit();
    FinalizecxImage();
    FinalizecxMemo();
    FinalizecxMRUEdit();
    FinalizecxCurrencyEdit();
    FinalizecxCalc();
    FinalizecxDateEdit();
    FinalizecxTimeEdit();
    FinalizecxSpinEdit();
    FinalizecxDropDownEdit();
    FinalizecxMaskEdit();
    FinalizecxTextEdit();
    FinalizecxEdit();
    FinalizecxContainer();
    FinalizecxEditPaintUtils();
    FinalizeSkinUnits();
    FinalizeFoundationUnits();
    FinalizeForms();
    SetDisplay(nullptr);
  }
  static void Pump() {
    for (int I = 0; I < 3; ++I) Application->ProcessMessages();
  }
};

void BM_RepaintFormWithFurtherEditors(benchmark::State& state) {
  TScene S;
  double Seconds = 0;
  for (auto _ : state)
    Seconds += Timed([&] {
      RedrawWindow(S.Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    });
  ReportBudget(state, Seconds, 8.0);
}

void BM_OpenCalendarPopup(benchmark::State& state) {
  TScene S;
  TcxDateEdit* D = S.Dates[0];
  D->SetFocus();
  TScene::Pump();
  double Seconds = 0;
  for (auto _ : state) {
    Seconds += Timed([&] {
      D->DropDown();
      TScene::Pump();
      if (D->PopupWindow()->HandleAllocated()) UpdateWindow(D->PopupWindow()->Handle());
    });
    if (!D->IsPopupOpen()) state.SkipWithError("the popup did not open");
    D->CloseUp(ccrCancel);
    TScene::Pump();
  }
  ReportBudget(state, Seconds, 16.0);
}

// Types one key into the editor of the kind, alternating two keys so the text keeps changing.
template <class E>
void TypeInto(benchmark::State& state, E* AEdit, UINT AKey1, UINT AKey2, const char* AText1, const char* AText2) {
  AEdit->SetFocus();
  TScene::Pump();
  double Seconds = 0;
  bool Toggle = false;
  for (auto _ : state) {
    Toggle = !Toggle;
    Seconds += Timed([&] {
      AEdit->SelectRange(0, 1);
      SendMessage(GetFocus(), WM_KEYDOWN, Toggle ? AKey1 : AKey2, 0);
      SendMessage(GetFocus(), WM_CHAR, static_cast<WPARAM>((Toggle ? AText1 : AText2)[0]), 0);
      SendMessage(GetFocus(), WM_KEYUP, Toggle ? AKey1 : AKey2, 0);
      UpdateWindow(AEdit->Handle());
      if (AEdit->InnerControl()) UpdateWindow(AEdit->InnerControl()->Handle());
    });
  }
  ReportBudget(state, Seconds, 1.0);
}

void BM_KeyIntoSpinEdit(benchmark::State& state) {
  TScene S;
  TypeInto(state, S.Spins[0], '1', '2', "1", "2");
}

void BM_KeyIntoTimeEdit(benchmark::State& state) {
  TScene S;
  TypeInto(state, S.Times[0], '1', '0', "1", "0");
}

void BM_KeyIntoCurrencyEdit(benchmark::State& state) {
  TScene S;
  TypeInto(state, S.Currencies[0], '1', '2', "1", "2");
}

void BM_KeyIntoDateEdit(benchmark::State& state) {
  TScene S;
  TypeInto(state, S.Dates[0], '1', '2', "1", "2");
}

}  // namespace

BENCHMARK(BM_RepaintFormWithFurtherEditors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCalendarPopup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyIntoSpinEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyIntoTimeEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyIntoCurrencyEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyIntoDateEdit)->Unit(benchmark::kMicrosecond);
