// The quick access toolbar's dock control.
#include "dxRibbon.h"

#include "dxRibbonPainter.h"

VC_IMPLEMENT_CLASS(TdxRibbonQuickAccessDockControl) {}

TdxRibbonQuickAccessDockControl::TdxRibbonQuickAccessDockControl(TdxCustomRibbon* ARibbon)
    : TdxBarDockControl(ARibbon), FRibbon(ARibbon) {
  SetAllowDocking(false);
  SetDockAlign(dalNone);
  SetVisible(false);
  SetParent(ARibbon);
}

void TdxRibbonQuickAccessDockControl::ArrangeRows() {
  FRibbon->Changed();
  TdxBarDockControl::ArrangeRows();
}

TdxBarPainter* TdxRibbonQuickAccessDockControl::Painter() const {
  TdxRibbonBarPainter* painter = FRibbon->BarPainter();
  return painter ? painter : TdxBarDockControl::Painter();
}

void TdxRibbonQuickAccessDockControl::VisibilityChanged() {
  if (!FRibbon->IsDestroying() && FRibbon->HasBarManager()) FRibbon->Changed();
}

void TdxRibbonQuickAccessDockControl::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_VISIBLECHANGED) {
    // Hidden at once, so no stale toolbar stays on the screen until the next paint.
    if (HandleAllocated() && !Visible()) ShowWindow(Handle(), SW_HIDE);
    VisibilityChanged();
  }
  TdxBarDockControl::Dispatch(Message);
}

TdxBarDockControl* TdxRibbonQuickAccessToolbar::CreateDockControl() { return new TdxRibbonQuickAccessDockControl(FRibbon); }
