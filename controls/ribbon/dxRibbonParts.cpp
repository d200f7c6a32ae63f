// Where the ribbon meets the parts the painting and groups sides build: the creation slots of
// the painters, the groups site and the dock controls, and the few calls into them. Until a
// part exists its slot makes nothing and the calls do nothing, so the model works without it.
#include "dxRibbon.h"
#include "dxRibbonPainter.h"

TdxRibbonPainter* TdxCustomRibbon::CreatePainter() {
  return FViewInfo ? FViewInfo->PainterClass()(this) : new TdxRibbonPainter(this);
}
TdxRibbonBarPainter* TdxCustomRibbon::CreateBarPainter() { return new TdxRibbonBarPainter(this); }

void TdxCustomRibbon::FreePainters() {
  delete FPainter;
  FPainter = nullptr;
  delete FBarPainter;
  FBarPainter = nullptr;
}

void TdxCustomRibbon::InvalidateGroupsSite() {
  if (FGroupsDockControlSite) FGroupsDockControlSite->Invalidate();
}

Integer TdxCustomRibbon::GroupCaptionHeight() const {
  return FBarPainter->GroupCaptionHeight(FFonts->GetGroupHeaderFont());
}

Integer TdxCustomRibbon::RowHeight() const { return FBarPainter->ItemRowHeight(16, FFonts->GetGroupFont()); }
