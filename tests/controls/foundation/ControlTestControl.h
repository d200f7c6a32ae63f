// A control of the library whose overridable answers a test sets, and a form to put it on.
#pragma once

#include "ControlsTestUtil.h"

#include <functional>
#include <tuple>

class TTestControl : public TcxControl {
public:
  explicit TTestControl(TComponent* AOwner) : TcxControl(AOwner) {}

  // Runs at each ComputeScrollBarParams call and gets the control itself, so one function can
  // serve several controls.
  std::function<void(TTestControl*)> Compute;
  std::vector<std::tuple<TScrollBarKind, TScrollCode, Integer>> Scrolls;
  std::function<void()> OnScrolled;
  bool NoFocus = false;
  bool CanCollapse = false;
  bool StartsDnD = false;
  std::function<void(TcxCanvas*)> PaintContent;

  // The inherited version is not called: with Compute empty, no bar data is set here.
  void ComputeScrollBarParams() override {
    if (Compute) Compute(this);
  }
  // The entry is added before OnScrolled runs, so the callback can already read it in Scrolls. P
  // is recorded as it came in and left unchanged.
  void HandleScrollBarScroll(TScrollBarKind K, TScrollCode C, Integer& P) override {
    Scrolls.emplace_back(K, C, P);
    if (OnScrolled) OnScrolled();
  }
  bool ScrollBarCanCollapse(TScrollBarKind) override { return CanCollapse; }
  // NoFocus can only take the focus away; while it is false the inherited answer still counts.
  bool HasFocus() override { return !NoFocus && TcxControl::HasFocus(); }
  bool StartsDragAndDropAt(const TPoint&) override { return StartsDnD; }
  // Shows both bars with room to scroll.
  void ShowBothBars() {
    // Replaces a Compute set earlier and stays in place, so later recalculations give the same two
    // bars.
    Compute = [](TTestControl* c) {
      c->UpdateScrollBarData(sbHorizontal, 0, 999, 1, 100, 0, true, true);
      c->UpdateScrollBarData(sbVertical, 0, 999, 1, 100, 0, true, true);
    };
    RecalculateScrollBars();
  }

protected:
  void Paint() override {
    TcxControl::Paint();
    if (PaintContent) PaintContent(Canvas());
  }
};

class TControlForm : public TForm {
public:
  TControlForm() : TForm(nullptr) {
    AfterConstruction();
    SetBounds(100, 100, 400, 300);
    Control = new TTestControl(this);
    Control->SetParent(this);
    Control->SetBounds(10, 10, 200, 150);
    Other = new TTrackedBox(this);
    Other->SetParent(this);
    Other->SetTabStop(true);
    Other->SetBounds(250, 10, 50, 50);
    Show();
    // Handles the messages that showing the form has queued, before the test starts.
    Application->ProcessMessages();
  }
  TTestControl* Control;
  TTrackedBox* Other;
};
