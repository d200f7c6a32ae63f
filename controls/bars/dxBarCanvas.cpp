#include "dxBarCanvas.h"

namespace {
TdxBarCanvas* GBarCanvas = nullptr;
bool GBarCanvasFinalized = false;
}  // namespace

TdxBarCanvas::TdxBarCanvas() : TcxCanvas(nullptr), FOwnCanvas(std::make_unique<TCanvas>()) { SetCanvas(FOwnCanvas.get()); }

TdxBarCanvas::~TdxBarCanvas() {
  while (!FStates.empty()) PopState();
}

void TdxBarCanvas::PushDC(HDC DC) {
  TState s;
  s.DC = DC;
  if (Canvas()->HandleAllocated()) {
    // What the canvas drew with before comes back with its DC.
    PushCanvasState();
    s.PrevHandle = Canvas()->Handle();
  }
  s.SavedDC = SaveDC(DC);
  FStates.push_back(s);
  Canvas()->SetHandle(DC);
  Canvas()->Handle();  // selects the canvas's objects into the DC
}

void TdxBarCanvas::PushCanvas(TCanvas* ACanvas) {
  TState s;
  s.PrevCanvas = Canvas();
  FStates.push_back(s);
  SetCanvas(ACanvas);
  PushClipRegion();
  PushCanvasState();
}

void TdxBarCanvas::PopState() {
  if (FStates.empty()) return;
  TState s = FStates.back();
  FStates.pop_back();
  if (s.PrevCanvas) {
    PopCanvasState();
    PopClipRegion();
    SetCanvas(s.PrevCanvas);
    return;
  }
  // Handing the DC back deselects the canvas's objects; RestoreDC gives the DC its own again.
  Canvas()->SetHandle(s.PrevHandle);
  RestoreDC(s.DC, s.SavedDC);
  if (Canvas()->HandleAllocated()) PopCanvasState();
}

TdxBarCanvas* GetBarCanvas() {
  if (!GBarCanvas && !GBarCanvasFinalized) GBarCanvas = new TdxBarCanvas;
  return GBarCanvas;
}

void FreeBarCanvas(bool Finalizing) {
  delete GBarCanvas;
  GBarCanvas = nullptr;
  GBarCanvasFinalized = Finalizing;
}
