// The skin engine on the headless display, one core:
// - SkinnedFormRepaint: a full repaint (frame, caption with buttons, client background, window scroll
//   bars, 20 skinned TButtons) of a maximized 1920 x 1080 form with "Office2007Blue", caches warm;
//   target under 6 ms.
// - SkinnedFormResize: the first repaint after a size change, caches rendered again; under 12 ms.
// - PaintElementButton: "Common"/"Button" into 75 x 23 through PaintElement; under 30 us.
// - CacheDrawCaption: TdxSkinElementCache.Draw of an opaque 1920 x 30 caption; under 0.1 ms.
// - StartUp: reading, binding and registering the 21 skins (pictures are decoded when first drawn);
//   under 100 ms.
// Each iteration is one such operation; the repaints go through RedrawWindow with RDW_UPDATENOW, so
// they include the window layer's own work for the form.
#include "ExtCtrls.h"
#include "HeadlessDisplay.h"
#include "ImgList.h"
#include "StdCtrls.h"
#include "cxFoundationUnits.h"
#include "dxSkinsDefaultPainters.h"
#include "dxSkinsForm.h"
#include "dxSkinsUnits.h"

#include <benchmark/benchmark.h>

namespace {

struct TEnvironment {
  THeadlessDisplay Display{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1080}};
  TEnvironment() {
    SetDisplay(&Display);
    UseDrivenClock(true);
    InitializeForms();
    InitializeImgList();
    InitializeExtCtrls();
    InitializeFoundationUnits();
    InitializeSkinUnits();
  }
};

TEnvironment& Environment() {
  static TEnvironment Instance;
  return Instance;
}

void Pump() {
  for (int I = 0; I < 3; ++I) Application->ProcessMessages();
}

struct TSkinnedForm {
  TdxSkinController* Controller;
  TForm* Form;
  TSkinnedForm() {
    Environment();
    Controller = new TdxSkinController(nullptr);
    Controller->SetSkinName("Office2007Blue");
    Form = CreateForm<TForm>(nullptr);
    Form->SetPosition(poDesigned);
    Form->SetBounds(0, 0, 1920, 1080);
    for (int I = 0; I < 20; ++I) {
      auto* B = new TButton(Form);
      B->SetParent(Form);
      B->SetBounds(20 + (I % 10) * 120, 20 + (I / 10) * 40, 100, 28);
      B->SetCaption("Button");
    }
    Form->Show();
    Pump();
    Form->SetWindowState(wsMaximized);
    Pump();
    SCROLLINFO SI{sizeof(SI), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 1000, 100, 10, 0};
    SetScrollInfo(Form->Handle(), SB_VERT, &SI, TRUE);
    SetScrollInfo(Form->Handle(), SB_HORZ, &SI, TRUE);
    ShowScrollBar(Form->Handle(), SB_BOTH, TRUE);
    Pump();
  }
  ~TSkinnedForm() {
    delete Form;
    delete Controller;
    Pump();
  }
  void Repaint() {
    RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
};

void SkinnedFormRepaint(benchmark::State& State) {
  TSkinnedForm F;
  F.Repaint();
  for (auto _ : State) F.Repaint();
}
BENCHMARK(SkinnedFormRepaint)->Unit(benchmark::kMillisecond);

void SkinnedFormResize(benchmark::State& State) {
  TSkinnedForm F;
  F.Form->SetWindowState(wsNormal);
  Pump();
  int Step = 0;
  for (auto _ : State) {
    // A new size each time, so every frame and caption cache renders again.
    ++Step;
    SetWindowPos(F.Form->Handle(), nullptr, 0, 0, 1900 + (Step % 20), 1060 + (Step % 20), SWP_NOZORDER | SWP_NOMOVE);
    F.Repaint();
  }
}
BENCHMARK(SkinnedFormResize)->Unit(benchmark::kMillisecond);

void PaintElementButton(benchmark::State& State) {
  Environment();
  TdxSkinElement* Button = TdxOffice2007BluePainter::Instance()->PainterSkinInfo()->Element(sbeButton);
  TBitmap B;
  B.SetPixelFormat(pf32bit);
  B.SetSize(75, 23);
  Button->PaintElement(B.Canvas()->Handle(), TRect{0, 0, 75, 23});
  for (auto _ : State) Button->PaintElement(B.Canvas()->Handle(), TRect{0, 0, 75, 23}, 0, esHot);
}
BENCHMARK(PaintElementButton)->Unit(benchmark::kMicrosecond);

void CacheDrawCaption(benchmark::State& State) {
  Environment();
  TdxSkinElement* Caption = TdxOffice2007BluePainter::Instance()->PainterSkinInfo()->FormFrames[1][1];
  TBitmap B;
  B.SetPixelFormat(pf32bit);
  B.SetSize(1920, 30);
  TdxSkinElementCache Cache;
  Cache.CheckCacheState(Caption, TRect{0, 0, 1920, 30}, esActive);
  for (auto _ : State) Cache.Draw(B.Canvas()->Handle(), TRect{0, 0, 1920, 30});
}
BENCHMARK(CacheDrawCaption)->Unit(benchmark::kMicrosecond);

void StartUp(benchmark::State& State) {
  Environment();
  for (auto _ : State) {
    UnregisterBuiltInSkins();
    UnregisterUserSkin();
    RegisterUserSkin();
    RegisterBuiltInSkins();
  }
}
BENCHMARK(StartUp)->Unit(benchmark::kMillisecond);

}  // namespace
