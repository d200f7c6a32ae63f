// The shared canvas bar windows, item controls and painters draw through: attached to a DC or
// to another canvas for one drawing and detached afterwards, nesting like a stack.
#pragma once

#include "cxGraphics.h"

#include <memory>
#include <vector>

class TdxBarCanvas : public TcxCanvas {
public:
  TdxBarCanvas();
  ~TdxBarCanvas() override;
  // Draws on the DC until the matching PopState; the DC gets its objects and state back then.
  void PushDC(HDC DC);
  // Draws through the canvas until the matching PopState; its clip region and objects come back then.
  void PushCanvas(TCanvas* ACanvas);
  // Undoes the last push; nothing when none is left.
  void PopState();
  Integer StateCount() const { return static_cast<Integer>(FStates.size()); }

private:
  struct TState {
    TCanvas* PrevCanvas = nullptr;  // null for a DC push
    HDC PrevHandle = nullptr;
    HDC DC = nullptr;
    int SavedDC = 0;
  };
  std::unique_ptr<TCanvas> FOwnCanvas;
  std::vector<TState> FStates;
};

// The process's bar canvas, made on first use; null once the bar library shut down.
TdxBarCanvas* GetBarCanvas();
void FreeBarCanvas(bool Finalizing);
