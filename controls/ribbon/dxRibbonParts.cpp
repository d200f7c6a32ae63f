// Where the ribbon meets the parts the painting and groups sides build: the creation slots of
// the painters, the groups site and the dock controls, and the few calls into them. Until a
// part exists its slot makes nothing and the calls do nothing, so the model works without it.
#include "dxRibbon.h"

TdxRibbonPainter* TdxCustomRibbon::CreatePainter() { return nullptr; }
TdxRibbonBarPainter* TdxCustomRibbon::CreateBarPainter() { return nullptr; }
TcxControl* TdxCustomRibbon::CreateGroupsDockControlSite() { return nullptr; }

void TdxCustomRibbon::FreePainters() {
  FPainter = nullptr;
  FBarPainter = nullptr;
}

void TdxCustomRibbon::GroupsSiteHitTest(Integer X, Integer Y, TdxRibbonHitInfo& AHitInfo) {
  (void)X, (void)Y, (void)AHitInfo;
}

void TdxCustomRibbon::InvalidateGroupsSite() {
  if (FGroupsDockControlSite) FGroupsDockControlSite->Invalidate();
}

Integer TdxCustomRibbon::GroupCaptionHeight() const {
  // The bar painter measures "Qq" in the group header font, at no less than 8 points.
  TFont* font = FFonts->GetGroupHeaderFont();
  std::unique_ptr<TFont> measured = std::make_unique<TFont>();
  measured->Assign(font);
  if (measured->Size() < 8) measured->SetSize(8);
  TcxScreenCanvas canvas;
  canvas.Font()->Assign(measured.get());
  return canvas.HeightOfText("Qq") + 1;
}

Integer TdxCustomRibbon::RowHeight() const {
  // A skinned button around the larger of a 16-pixel glyph and the text plus 3, padded by the
  // button part's top and bottom margins, one more when the two differ in parity.
  TcxScreenCanvas canvas;
  canvas.Font()->Assign(FFonts->GetGroupFont());
  const Integer size = std::max(16, canvas.HeightOfText("Wg") + 3);
  TRect m{};
  const_cast<TdxCustomRibbon*>(this)->PartMargins(3, m);
  const Integer padding = m.top + m.bottom;
  return size + padding + ((size - padding) % 2 != 0 ? 1 : 0);
}

TdxBarDockControl* TdxRibbonTab::CreateDockControl() { return nullptr; }

void TdxRibbonTab::CalculateDockControl(const TRect& R) { (void)R; }

void TdxRibbonTab::RecalculateGroups() {}

TdxBarDockControl* TdxRibbonQuickAccessToolbar::CreateDockControl() { return nullptr; }
