// Tab headers: optimal widths when they fit, squeezed with fading separators when they almost
// fit, then down to their minimum widths with scroll buttons.
#include "dxRibbon.h"
#include "dxRibbonPainter.h"

#include <cmath>

namespace {

// Headers lose this much of their optimal width before they go below text + 10.
constexpr Integer SqueezeStep = 17;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Header painter

void TdxRibbonTabPainter::PaintTab(TcxCanvas* ACanvas, const TRect& R, Integer AState) {
  if (FColorScheme) FColorScheme->DrawTabHeader(ACanvas->Handle(), R, AState);
}

void TdxRibbonTabPainter::PaintTabSeparator(TcxCanvas* ACanvas, const TRect& R, Byte Alpha) {
  if (FColorScheme) FColorScheme->DrawSeparatorLine(ACanvas->Handle(), R, Alpha);
}

void TdxRibbonTabPainter::PaintTabCaption(TcxCanvas* ACanvas, const TRect& R, bool LeftAligned, const String& AText) {
  ACanvas->Brush()->SetStyle(bsClear);
  TRect r = R;
  // DT_BOTTOM takes effect only together with DT_SINGLELINE. Centring a caption wider than its
  // rectangle would cut both ends, so squeezed headers ask for left alignment and keep their first
  // letters.
  UINT flags = DT_SINGLELINE | DT_BOTTOM | (LeftAligned ? DT_LEFT : DT_CENTER);
  DrawText(ACanvas->Handle(), AText.c_str(), -1, &r, flags);
  ACanvas->Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------------------------
// One header

TdxRibbonTabViewInfo::TdxRibbonTabViewInfo(TdxRibbonTab* ATab) : FTab(ATab) {}

TdxRibbonTabViewInfo::~TdxRibbonTabViewInfo() = default;

TdxRibbonTabPainterClass TdxRibbonTabViewInfo::PainterClass() const {
  return [](TdxCustomRibbonSkin* AColorScheme) { return new TdxRibbonTabPainter(AColorScheme); };
}

// Built on first use and kept, so the painter holds the colour scheme of that moment; Rebuild
// brings in a new one by replacing the view infos. A tab without a ribbon gets a painter that
// draws no background or separator.
TdxRibbonTabPainter* TdxRibbonTabViewInfo::Painter() {
  if (!FPainter) FPainter.reset(PainterClass()(FTab->Ribbon() ? FTab->Ribbon()->ColorScheme() : nullptr));
  return FPainter.get();
}

// The font must be assigned before measuring, since all three widths come from it. A 40 pixel
// caption gives an optimal width of 67; taking off SqueezeStep leaves 50, which is the text plus
// 10.
void TdxRibbonTabViewInfo::CalculateWidths(TcxCanvas* ACanvas) {
  ACanvas->Font()->Assign(FTab->Ribbon()->Fonts()->TabHeader());
  const String& caption = FTab->Caption();
  FTextWidth = ACanvas->WidthOfText(caption);
  FOptimalWidth = FTextWidth + 27;
  // The first three characters, whole UTF-8 sequences.
  size_t n = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 sequence, so they are taken along with their lead
  // byte and no character is split. A shorter caption is used whole.
  for (Integer chars = 0; n < caption.size() && chars < 3; ++chars) {
    ++n;
    while (n < caption.size() && (static_cast<unsigned char>(caption[n]) & 0xC0) == 0x80) ++n;
  }
  // An empty or very short caption still gets 27 pixels, which can be more than its text width
  // plus 10.
  FMinimumWidth = std::max(ACanvas->WidthOfText(caption.substr(0, n)) + 10, 27);
}

void TdxRibbonTabViewInfo::Calculate(const TRect& ABounds, Byte ASeparatorAlpha) {
  FBounds = ABounds;
  FSeparatorAlpha = ASeparatorAlpha;
  FSeparatorBounds = HasSeparator() ? GetSeparatorBounds() : TRect{};
  FTextBounds = GetTextBounds();
}

// The 5 pixels on each side add up to the 10 that LayoutReduced leaves around the text, so a
// header at text + 10 still shows its whole caption.
TRect TdxRibbonTabViewInfo::GetTextBounds() const {
  return TRect{FBounds.left + 5, FBounds.top + 4, FBounds.right - 5, FBounds.bottom - 4};
}

TRect TdxRibbonTabViewInfo::GetSeparatorBounds() const {
  return TRect{FBounds.right - 1, FBounds.top, FBounds.right, FBounds.bottom - 1};
}

// Results are 0 plain, 1 hot, 2 active, 3 active and hot, 4 keyboard selected. With the groups
// hidden the active tab looks like the others, and 4 falls back to 1.
Integer TdxRibbonTabViewInfo::GetState() const {
  TdxCustomRibbon* ribbon = FTab->Ribbon();
  const bool groupsShown = ribbon->AreGroupsShown();
  if (FTab->IsKeyboardSelected()) return groupsShown ? 4 : 1;
  const bool hot = FTab->IsHot();
  if (!hot && !FTab->Active()) return 0;
  if (!groupsShown || !FTab->Active()) return hot ? 1 : 0;
  return !hot || ribbon->IsTabGroupsPopupOpen() ? 2 : 3;
}

// The active tab with groups shown uses font 3 even when hot or keyboard selected; other headers
// use 2 in a nonzero state and 0 otherwise.
TFont* TdxRibbonTabViewInfo::GetFont() const {
  const Integer state = FTab->Active() && FTab->Ribbon()->AreGroupsShown() ? 3 : GetState() != 0 ? 2 : 0;
  return FTab->Ribbon()->Fonts()->GetTabHeaderFont(state);
}

void TdxRibbonTabViewInfo::Paint(TcxCanvas* ACanvas) {
  // The fade bitmap replaces the whole header, separator included, and is copied unscaled from its
  // top left corner.
  if (TBitmap* fade = FTab->FadeImage()) {
    BitBlt(ACanvas->Handle(), FBounds.left, FBounds.top, FBounds.right - FBounds.left, FBounds.bottom - FBounds.top,
           fade->Canvas()->Handle(), 0, 0, SRCCOPY);
    return;
  }
  TdxRibbonTabPainter* painter = Painter();
  painter->PaintTab(ACanvas, FBounds, GetState());
  ACanvas->Font()->Assign(GetFont());
  painter->PaintTabCaption(ACanvas, FTextBounds, FSeparatorAlpha == 255, FTab->Caption());
  if (HasSeparator()) painter->PaintTabSeparator(ACanvas, FSeparatorBounds, FSeparatorAlpha);
}

// ---------------------------------------------------------------------------------------------
// The row

void TdxRibbonTabsViewInfo::Clear() { FItems.clear(); }

// Hidden tabs get no item, so an index here need not match the index in the tab collection.
// Clearing destroys the old items, so pointers from FindItem don't outlive this call.
void TdxRibbonTabsViewInfo::Rebuild() {
  Clear();
  TdxRibbonTabCollection* tabs = FOwner->Ribbon()->Tabs();
  const TdxRibbonTabViewInfoClass make = FOwner->TabViewInfoClass();
  for (Integer i = 0; i < tabs->Count(); ++i)
    if (tabs->Items(i)->Visible()) FItems.emplace_back(make(tabs->Items(i)));
}

TdxRibbonTabViewInfo* TdxRibbonTabsViewInfo::FindItem(const TdxRibbonTab* ATab) const {
  for (const auto& item : FItems)
    if (item->Tab() == ATab) return item.get();
  return nullptr;
}

// FScrollOffset is deliberately absent from this reset: LayoutScrolled clamps the old value so the
// row keeps its place across recalculations, while the other two layouts set it to zero.
void TdxRibbonTabsViewInfo::Calculate(const TRect& ABounds) {
  FBounds = ABounds;
  FSqueezed = false;
  FScrollLeft = FScrollRight = false;
  FScrollButtonBounds[0] = FScrollButtonBounds[1] = TRect{};
  FSeparatorAlpha = 0;
  FTotalMinimumWidth = FTotalOptimalWidth = 0;
  FTrailingButtons = FOwner->HasMDIButtons() || FOwner->HasHelpButton();
  TcxScreenCanvas canvas;
  for (size_t i = 0; i < FItems.size(); ++i) {
    FItems[i]->CalculateWidths(&canvas);
    FTotalOptimalWidth += FItems[i]->OptimalWidth();
    FTotalMinimumWidth += FItems[i]->MinimumWidth();
    // The last header needs a separator slot only when MDI or help buttons follow it.
    FItems[i]->SetSeparatorSlot(i + 1 < FItems.size() || FTrailingButtons);
  }
  const Integer available = FBounds.right - FBounds.left;
  // With three headers of 67 optimal and 37 minimum, 201 pixels or more give the optimal layout,
  // 111 to 200 the reduced one and 110 or less the scrolled one. An empty row has both totals at
  // zero and so never reaches LayoutReduced, which divides by the count.
  if (available >= FTotalOptimalWidth)
    LayoutOptimal();
  else if (available < FTotalMinimumWidth)
    LayoutScrolled();
  else
    LayoutReduced();
}

// Widths and FSeparatorAlpha must be final before this runs, because each header stores its
// rectangles and alpha here.
void TdxRibbonTabsViewInfo::PlaceTabs(Integer ALeft) {
  Integer x = ALeft;
  for (const auto& item : FItems) {
    item->Calculate(TRect{x, FBounds.top, x + item->Width(), FBounds.bottom}, FSeparatorAlpha);
    x += item->Width();
  }
}

void TdxRibbonTabsViewInfo::LayoutOptimal() {
  FScrollOffset = 0;
  for (const auto& item : FItems) item->SetWidth(item->OptimalWidth());
  FSeparatorAlpha = 0;
  PlaceTabs(FBounds.left);
}

void TdxRibbonTabsViewInfo::LayoutReduced() {
  FScrollOffset = 0;
  const Integer count = Count();
  const Integer available = FBounds.right - FBounds.left;
  const Integer deficit = FTotalOptimalWidth - available;
  // Up to this point every header can stay at text + 10 or wider. A deficit of 10 over three
  // headers gives alpha 10 * 255 / 51 = 50 and cuts of 3, 3 and 4.
  if (deficit <= count * SqueezeStep) {
    // Everyone gives up the same, the last ones a pixel more; the separators fade in.
    FSeparatorAlpha = Byte(std::nearbyint(double(deficit) * 255 / (count * SqueezeStep)));
    const Integer share = deficit / count, rest = deficit % count;
    for (Integer i = 0; i < count; ++i)
      FItems[i]->SetWidth(FItems[i]->OptimalWidth() - share - (i >= count - rest ? 1 : 0));
  } else {
    FSeparatorAlpha = 255;
    // What is left after all headers have dropped to text + 10 is taken from the widest first.
    // Widths 60, 50 and 40 with 13 to lose end as 48, 49 and 40, as long as their floors are
    // lower.
    Integer rest = deficit - count * SqueezeStep;
    Integer level = 0;
    for (const auto& item : FItems) {
      item->SetWidth(item->TextWidth() + 10);
      level = std::max(level, item->Width());
    }
    --level;
    // All but the last header keep one pixel above their minimum for the separator, as in
    // LayoutScrolled.
    auto floorOf = [&](Integer i) { return FItems[i]->MinimumWidth() + (i + 1 < count ? 1 : 0); };
    // The widest header may sit at its floor already (a short caption): the narrower ones below
    // it still give their pixels, or the row would end past its right edge with no way to scroll.
    auto canShrink = [&] {
      for (Integer i = 0; i < count; ++i)
        if (FItems[i]->Width() > floorOf(i)) return true;
      return false;
    };
    bool shrank = false;
    // The level drops by one each pass, so headers join in as it reaches their width. Without
    // canShrink the loop would never end once every header is at its floor with pixels still to
    // lose.
    while (rest != 0 && canShrink()) {
      shrank = false;
      for (Integer i = 0; i < count && rest != 0; ++i) {
        TdxRibbonTabViewInfo* item = FItems[i].get();
        if (item->Width() > level && item->Width() > floorOf(i)) {
          item->SetWidth(item->Width() - 1);
          --rest;
          shrank = true;
        }
      }
      --level;
    }
    FSqueezed = shrank;
  }
  PlaceTabs(FBounds.left);
}

// The minimum widths add up to more than the space here, so the largest offset is above zero and
// at least one scroll button shows. With 300 pixels of headers in 260, offset 0 shows the right
// button, 15 both, and 40 the left one.
void TdxRibbonTabsViewInfo::LayoutScrolled() {
  FSeparatorAlpha = 255;
  const Integer count = Count();
  Integer total = 0;
  for (Integer i = 0; i < count; ++i) {
    FItems[i]->SetWidth(FItems[i]->MinimumWidth() + (i + 1 < count ? 1 : 0));
    total += FItems[i]->Width();
  }
  const Integer available = FBounds.right - FBounds.left;
  FMaxScrollOffset = total - available;
  FScrollOffset = std::clamp(FScrollOffset, 0, FMaxScrollOffset);
  PlaceTabs(FBounds.left - FScrollOffset);
  FScrollLeft = FScrollOffset > 0;
  FScrollRight = FScrollOffset < FMaxScrollOffset;
  const Integer w = FOwner->GetScrollButtonWidth();
  if (FScrollLeft) FScrollButtonBounds[0] = TRect{FBounds.left, FBounds.top, FBounds.left + w, FBounds.bottom};
  if (FScrollRight) FScrollButtonBounds[1] = TRect{FBounds.right - w, FBounds.top, FBounds.right, FBounds.bottom};
  FSqueezed = true;
}

TRect TdxRibbonTabsViewInfo::GetVisibleTabsBounds() const {
  TRect r = FBounds;
  if (FScrollLeft) r.left = FScrollButtonBounds[0].right;
  if (FScrollRight) r.right = FScrollButtonBounds[1].left;
  return r;
}

bool TdxRibbonTabsViewInfo::HitTest(Integer X, Integer Y, TdxRibbonHitInfo& AHitInfo) const {
  // The buttons lie over the row, so they are tested before the headers that run on beneath them.
  if (FScrollLeft && IsXYInRect(FScrollButtonBounds[0], X, Y)) {
    AHitInfo.Kind = dxRibbonHit::TabScrollLeft;
    return true;
  }
  if (FScrollRight && IsXYInRect(FScrollButtonBounds[1], X, Y)) {
    AHitInfo.Kind = dxRibbonHit::TabScrollRight;
    return true;
  }
  // The part of a header behind a scroll button must not count as a hit. AHitInfo stays untouched
  // when this returns false.
  if (!IsXYInRect(GetVisibleTabsBounds(), X, Y)) return false;
  for (const auto& item : FItems)
    if (IsXYInRect(item->Bounds(), X, Y)) {
      AHitInfo.Kind = dxRibbonHit::Tab;
      AHitInfo.Tab = item->Tab();
      return true;
    }
  return false;
}

// Works on the rectangles of the last calculation. With a left edge of 100, buttons 15 wide and a
// header at 70, offset 50 becomes 50 - 30 - 15 = 5, which puts the header at 115, just past the
// button.
void TdxRibbonTabsViewInfo::MakeTabVisible(TdxRibbonTab* ATab) {
  if (!FScrollLeft && !FScrollRight) return;
  TdxRibbonTabViewInfo* item = FindItem(ATab);
  if (!item) return;
  const Integer w = FOwner->GetScrollButtonWidth();
  Integer offset = FScrollOffset;
  if (item->Bounds().left < FBounds.left) {
    offset -= FBounds.left - item->Bounds().left;
    // The first header needs no extra room, because at offset 0 the left button is gone; the same
    // holds for the last header and the right button.
    if (item != FItems.front().get()) offset -= w;
  } else if (item->Bounds().right > FBounds.right) {
    offset += item->Bounds().right - FBounds.right;
    if (item != FItems.back().get()) offset += w;
  }
  SetScrollOffset(offset);
}

// Only the offset changes here; the header rectangles follow at the next Calculate. An unchanged
// value returns early and sends no notification.
void TdxRibbonTabsViewInfo::SetScrollOffset(Integer Value) {
  Value = std::clamp(Value, 0, std::max(FMaxScrollOffset, 0));
  if (Value == FScrollOffset) return;
  FScrollOffset = Value;
  FOwner->Ribbon()->Changed();
}

void TdxRibbonTabsViewInfo::UpdateTabGroups() {
  TdxRibbonTabCollection* tabs = FOwner->Ribbon()->Tabs();
  for (Integer i = 0; i < tabs->Count(); ++i) tabs->Items(i)->UpdateDockControl();
}

void TdxRibbonTabsViewInfo::Invalidate() { FOwner->Ribbon()->InvalidateRectIfHandle(FBounds, false); }

void TdxRibbonTabsViewInfo::Paint(TcxCanvas* ACanvas) {
  TdxCustomRibbon* ribbon = FOwner->Ribbon();
  if (TdxRibbonPainter* painter = ribbon->Painter()) {
    // The painter leaves each scroll button out of the clip once drawn.
    TdxRibbonController* controller = ribbon->Controller();
    const bool buttons[2] = {FScrollLeft, FScrollRight};
    for (Integer i = 0; i < 2; ++i) {
      if (!buttons[i]) continue;
      // Relies on TabScrollRight being the value right after TabScrollLeft.
      const Byte kind = Byte(dxRibbonHit::TabScrollLeft + i);
      painter->PaintTabScrollButton(ACanvas, FScrollButtonBounds[i], controller->HotKind() == kind,
                                    controller->ScrollKind() == kind, i == 0);
    }
  }
  ACanvas->PushClipRegion();
  ACanvas->ClipToRect(GetVisibleTabsBounds());
  for (const auto& item : FItems) item->Paint(ACanvas);
  ACanvas->PopClipRegion();
  // Must come after PopClipRegion, which would undo it. The groups area overlaps the row by one
  // pixel and is painted later, so leaving the headers out of the clip keeps their bottom line
  // intact.
  for (const auto& item : FItems) {
    TRect r{};
    if (IntersectRect(&r, &item->Bounds(), &FBounds)) ACanvas->ClipOutRect(r);
  }
}
