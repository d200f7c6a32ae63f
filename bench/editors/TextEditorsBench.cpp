// The text editors against their budgets, on the headless display:
//   the log window's memo (read-only, 425 x 481) loading a 100,000-line log (about 8 MB) with
//   Lines.LoadFromFile, until its first paint is on the display: 300 ms;
//   one page down through the memo's own vertical scroll bar, painted: 8 ms;
//   F4 on a focused combo box until its list's popup is painted, with 24 and with 1,000 items: 16 ms;
//   one character typed into a focused mask editor with a regular-expression mask, making a
//   200-character text, from the key's messages through the mask step to the repainted editor: 1 ms
//   (at the end, in the middle with the rest of the text checked again, and the extended kind
//   typing a forced literal after the character).
// "ms" is the mean wall time of one run (setup outside the timing); "budget" is that time over its
// budget (< 1 is within).
#include "BudgetTiming.h"
#include "Forms.h"
#include "HeadlessDisplay.h"
#include "cxDropDownEdit.h"
#include "cxEditPaintUtils.h"
#include "cxFilterControlUtils.h"
#include "cxFoundationUnits.h"
#include "cxMemo.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

struct TScene {
  THeadlessDisplay Display{RECT{0, 0, 1200, 900}, RECT{0, 0, 1200, 860}};
  TForm* Form = nullptr;

  TScene() {
    SetDisplay(&Display);
    UseDrivenClock(true);
    InitializeForms();
    InitializeFoundationUnits();
    InitializecxEditPaintUtils();
    InitializecxEdit();
    InitializecxFilterControlUtils();
    InitializecxTextEdit();
    InitializecxMaskEdit();
    InitializecxMemo();
    InitializecxDropDownEdit();
    Form = CreateForm<TForm>(Application);
    Form->SetPosition(poDesigned);
    Form->SetBounds(0, 0, 800, 600);
    Form->Show();
    Application->ProcessMessages();
  }
  ~TScene() {
    delete Form;
    FinalizecxDropDownEdit();
    FinalizecxMemo();
    FinalizecxMaskEdit();
    FinalizecxTextEdit();
    FinalizecxFilterControlUtils();
    FinalizecxEdit();
    FinalizecxEditPaintUtils();
    FinalizeFoundationUnits();
    FinalizeForms();
    SetDisplay(nullptr);
  }
  TcxMemo* NewLogMemo() {
    auto* M = new TcxMemo(Form);
    M->AfterConstruction();
    M->SetParent(Form);
    M->SetBounds(8, 8, 425, 481);
    M->Properties()->SetReadOnly(true);
    M->Properties()->SetScrollBars(ssVertical);
    Application->ProcessMessages();
    return M;
  }
};

// A log of 100,000 lines of about 80 bytes in a file of its own, removed afterwards.
struct TLogFile {
  std::string Path;
  TLogFile() {
    Path = (std::filesystem::temp_directory_path() / ("vc-log-bench-" + std::to_string(getpid()) + ".log")).string();
    std::ofstream F(Path, std::ios::binary);
    for (int I = 0; I < 100000; ++I)
      F << "2026-12-12 11:" << (I / 60) % 60 << ":" << I % 60 << " converted holiday_clip_" << I
        << ".mp4 to AVI (Xvid), 1280x720, 25 fps\r\n";
  }
  ~TLogFile() { std::remove(Path.c_str()); }
};

void LogMemoLoadAndPaint(benchmark::State& state) {
  TScene S;
  TLogFile Log;
  double Seconds = 0;
  for (auto _ : state) {
    TcxMemo* M = S.NewLogMemo();
    Seconds += Timed([&] {
      M->Lines()->LoadFromFile(Log.Path);
      M->Repaint();
      Application->ProcessMessages();
    });
    delete M;
  }
  ReportBudget(state, Seconds, 300.0);
}
BENCHMARK(LogMemoLoadAndPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

void LogMemoPageScroll(benchmark::State& state) {
  TScene S;
  TLogFile Log;
  TcxMemo* M = S.NewLogMemo();
  M->Lines()->LoadFromFile(Log.Path);
  Application->ProcessMessages();
  M->UpdateScrollBarsAndSizeGrip(false);
  double Seconds = 0;
  for (auto _ : state) {
    Integer Pos = 0;
    Seconds += Timed([&] {
      M->HandleScrollBarScroll(sbVertical, scPageDown, Pos);
      Application->ProcessMessages();
    });
  }
  ReportBudget(state, Seconds, 8.0);
}
BENCHMARK(LogMemoPageScroll)->Unit(benchmark::kMillisecond)->Iterations(50);

void ComboOpen(benchmark::State& state) {
  TScene S;
  auto* C = new TcxComboBox(S.Form);
  C->AfterConstruction();
  C->SetParent(S.Form);
  C->SetBounds(460, 8, 200, 21);
  for (int I = 0; I < state.range(0); ++I) C->Properties()->Items()->Add("Profile " + std::to_string(I) + " (H.264, AAC)");
  C->SetItemIndex(0);
  Application->ProcessMessages();
  C->SetFocus();
  Application->ProcessMessages();
  double Seconds = 0;
  for (auto _ : state) {
    Seconds += Timed([&] {
      SendMessage(C->InnerControl()->Handle(), WM_KEYDOWN, VK_F4, 0);
      Application->ProcessMessages();
      C->PopupWindow()->Update();
    });
    if (!C->IsPopupOpen()) state.SkipWithError("the list did not open");
    C->CloseUp(ccrNone);
    Application->ProcessMessages();
  }
  ReportBudget(state, Seconds, 16.0);
}
BENCHMARK(ComboOpen)->Arg(24)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(20);

// The typed character is taken back by Backspace outside the timing, so every run types onto the
// same 199 characters.
void MaskedTyping(benchmark::State& state) {
  TScene S;
  auto* E = new TcxMaskEdit(S.Form);
  E->AfterConstruction();
  E->SetParent(S.Form);
  E->SetBounds(8, 500, 600, 21);
  String text;
  for (int I = 0; I < 49; ++I) text += "123-";
  const char* typed = "4";
  Integer caret = 199;
  switch (state.range(0)) {
    case 0:  // at the end
      E->Properties()->SetMaskKind(emkRegExpr);
      E->Properties()->SetEditMask("(\\d\\d\\d-)*\\d*");
      text += "123";
      break;
    case 1:  // in the middle: the 99 characters after the caret are fed again
      E->Properties()->SetMaskKind(emkRegExpr);
      E->Properties()->SetEditMask("[\\w\\- ]*");
      text += "123";
      typed = "x";
      caret = 100;
      break;
    default:  // extended: the dash after the third digit comes by itself
      E->Properties()->SetMaskKind(emkRegExprEx);
      E->Properties()->SetEditMask("(\\d\\d\\d-){50}");
      text += "12";
      typed = "3";
      caret = 198;
      break;
  }
  E->SetEditValue(Variant(text));
  Application->ProcessMessages();
  E->SetFocus();
  Application->ProcessMessages();
  E->SetSelStart(caret);
  E->SetSelLength(0);
  Application->ProcessMessages();
  double Seconds = 0;
  for (auto _ : state) {
    Seconds += Timed([&] {
      S.Display.Type(typed);
      Application->ProcessMessages();
      E->Update();
      E->InnerControl()->Update();
    });
    if (Utf8ToCodePoints(E->Text()).size() != 200) state.SkipWithError("the character was not typed");
    S.Display.Key(VK_BACK);
    Application->ProcessMessages();
  }
  ReportBudget(state, Seconds, 1.0);
}
BENCHMARK(MaskedTyping)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
