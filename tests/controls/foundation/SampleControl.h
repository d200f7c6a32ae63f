// A control of the library that paints a header row, buttons and check boxes through its painter
// over a 500 x 500 content, with both own scroll bars and the size grip.
#pragma once

#include "cxControls.h"

#include <algorithm>

class TSampleControl : public TcxControl {
public:
  explicit TSampleControl(TComponent* AOwner) : TcxControl(AOwner) {}

  Integer LeftPos() const { return FLeftPos; }
  Integer TopPos() const { return FTopPos; }

protected:
  // Each range runs from 0 to 499 with the visible extent as its page, so the last useful position
  // is 500 minus the page: with 200 visible pixels that is 300, which shows pixels 300 to 499.
  void ComputeScrollBarParams() override {
    TRect r;
    ContentAreaRect(r);
    UpdateScrollBarData(sbHorizontal, 0, kContent - 1, 8, r.right - r.left, FLeftPos, true, false);
    UpdateScrollBarData(sbVertical, 0, kContent - 1, 8, r.bottom - r.top, FTopPos, true, false);
  }

  void HandleScrollBarScroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) override {
    // A reference, so the assignment further down moves the field that Paint reads.
    Integer& pos = AKind == sbHorizontal ? FLeftPos : FTopPos;
    TcxControlScrollBar* bar = AKind == sbHorizontal ? HScrollBar() : VScrollBar();
    switch (ACode) {
      case scLineUp: APosition = pos - bar->SmallChange(); break;
      case scLineDown: APosition = pos + bar->SmallChange(); break;
      case scPageUp: APosition = pos - bar->PageSize(); break;
      case scPageDown: APosition = pos + bar->PageSize(); break;
      // Other codes keep the position the bar passed in; the clamp still applies to it.
      default: break;
    }
    // A page longer than the content would make the upper limit negative, and std::clamp needs its
    // limits in order; a page of 600 gives -100, raised to 0.
    APosition = std::clamp<Integer>(APosition, 0, std::max(0, kContent - bar->PageSize()));
    // A step against either end lands here and costs no repaint.
    if (APosition == pos) return;
    pos = APosition;
    RecalculateScrollBars();
    Invalidate();
  }

  void Paint() override {
    TcxControl::Paint();
    TcxCustomLookAndFeelPainter* p = ControlPainter();
    TRect area;
    ContentAreaRect(area);
    Canvas()->FillRectWithColor(area, clWindow);
    // Everything below hangs on this origin, so a scroll to 100 draws it all 100 pixels further
    // left.
    Integer x0 = area.left - FLeftPos, y0 = area.top - FTopPos;
    const char* titles[] = {"Name", "Format", "Size", "Length"};
    for (Integer i = 0; i < 4; ++i) {
      TRect cell{x0 + i * 90, y0, x0 + (i + 1) * 90, y0 + 19};
      TRect text{cell.left + 3, cell.top, cell.right - 3, cell.bottom};
      p->PaintHeaderCell(Canvas(), cell, text, TcxNeighbors{}, cxBordersAll, i == 1 ? cxbsHot : cxbsNormal,
                         taLeftJustify, vaCenter, false, true, titles[i], Font(), clBtnText, clBtnFace,
                         TcxDrawBackgroundEvent(), i == 3, false);
    }
    const TcxButtonState states[] = {cxbsNormal, cxbsHot, cxbsPressed, cxbsDisabled};
    for (Integer i = 0; i < 4; ++i) {
      // Buttons are 80 pixels wide at a pitch of 86, which leaves gaps of 6; the check boxes share
      // the pitch.
      TRect button{x0 + 8 + i * 86, y0 + 30, x0 + 88 + i * 86, y0 + 54};
      p->PaintButtonFace(Canvas(), button, "Button", states[i], true, clBtnFace, clBtnText, false);
      TRect check{x0 + 8 + i * 86, y0 + 64, x0 + 21 + i * 86, y0 + 77};
      p->PaintCheckbox(Canvas(), check, states[i], i % 2 == 0 ? cbsChecked : cbsUnchecked);
    }
  }

private:
  static constexpr Integer kContent = 500;
  Integer FLeftPos = 0, FTopPos = 0;
};
