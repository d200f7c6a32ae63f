// The toolbar window and moving bars with the pointer; the dock sites are in dxBarDockSites.cpp.
#include "dxBarAccessibility.h"
#include "dxBarControls.h"
#include "dxBarDesignController.h"
#include "dxBarFinally.h"
#include "dxBarPainters.h"
#include "dxBarRoutines.h"
#include "dxBarStrs.h"
#include "cxGraphics.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {
TWinControl* ManagerForm(TdxBarManager* M) { return M ? dynamic_cast<TWinControl*>(M->Owner()) : nullptr; }

bool IsHorizontalStyle(TdxBarDockingStyle S) { return S == dsTop || S == dsBottom; }
bool IsVerticalStyle(TdxBarDockingStyle S) { return S == dsLeft || S == dsRight; }

// The pending docking of a floating bar hovering over a docking zone.
UINT_PTR GDockingTimer = 0;
TdxBarControl* GDockingWindow = nullptr;
bool GInDockingTimer = false;

void KillDockingTimer() {
  if (GDockingTimer) KillTimer(nullptr, GDockingTimer);
  GDockingTimer = 0;
  GDockingWindow = nullptr;
}

// Without a painter the ring between the window's edge and its client area takes the button face.
void FillFrameRing(HDC DC, const RECT& Window, const RECT& Client) {
  HBRUSH face = CreateSolidBrush(ColorToRGB(clBtnFace));
  HRGN frame = CreateRectRgn(0, 0, Window.right, Window.bottom);
  HRGN inner = CreateRectRgn(Client.left, Client.top, Client.right, Client.bottom);
  CombineRgn(frame, frame, inner, RGN_DIFF);
  FillRgn(DC, frame, face);
  DeleteObject(inner);
  DeleteObject(frame);
  DeleteObject(face);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Toolbar window

VC_IMPLEMENT_CLASS(TdxBarControl) {}

namespace {
// The caption button a press holds and the one the mouse is over, for all toolbars.
struct TCaptionButtonPress {
  TdxBarControl* Bar = nullptr;
  Integer Held = -1, Hot = -1;
};
TCaptionButtonPress GCaptionPress;
}  // namespace

bool IsBarCaptionButtonHeld() { return GCaptionPress.Bar && GCaptionPress.Held >= 0; }

namespace {

void RedrawCaptionButtons(TdxBarControl* W) {
  if (!W->HandleAllocated()) return;
  for (Integer i = 0; i < 3; ++i) {
    RECT r = W->CaptionButtonRect(i);
    if (!IsRectEmpty(&r)) InvalidateRect(W->Handle(), &r, FALSE);
  }
}

// The system commands of the MDI child's minimize, restore and close buttons.
constexpr UINT kMDIButtonCommands[3] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
}  // namespace

const TdxBarControlClassRec TdxBarControlClassOf{
    "TdxBarControl", [](TdxBarManager* M, TdxBar* B) -> TdxBarControl* { return new TdxBarControl(M, B); }};

TdxBarControl::TdxBarControl(TdxBarManager* ABarManager, TdxBar* ABar)
    : TCustomdxBarControl(ABarManager), FBar(ABar) {
  SetControlStyle(ControlStyle() << csDoubleClicks);
  AssignItemLinks(ABar ? ABar->ItemLinks() : nullptr);
}

TdxBarControl::~TdxBarControl() {
  if (TdxBarControl* popup = FQuickPopup) {
    FQuickPopup = nullptr;
    delete popup;
  }
  if (FSourceBar) FreePopupCopy();
  DetachBarAccessibilityHelper(FMarkAccessibilityHelper);
  DeactivateIfFocused();
  ReleaseObjectLink(FPrevFocusedBar);
  FPrevFocusedBar = nullptr;
  if (GCaptionPress.Bar == this) GCaptionPress = TCaptionButtonPress{};
  if (GDockingWindow == this) KillDockingTimer();
  // Freed in the middle of a move: the window kept for the other state goes too.
  for (HWND h : {FDockedWindow, FFloatingWindow})
    if (h && h != FHandle && IsWindow(h)) DestroyWindow(h);
  TdxBars* bars = FBar ? FBar->GetBars() : nullptr;
  if (bars && bars->MovingBar() == FBar) bars->SetMovingBar(nullptr);
}

bool TdxBarControl::ItemUsesRestSpace(TdxBarItemControl* AControl) const {
  TdxBarItemLinks* links = ItemLinks();
  Integer n = links ? links->GetShowableLinkCount() : 0;
  return FBar && FBar->UseRestSpace() && AControl && n > 0 && links->GetShowableLink(n - 1) == AControl->ItemLink();
}

bool TdxBarControl::WrapsItems() const { return FDockingStyle == dsNone || (FBar && FBar->MultiLine()); }

void TdxBarControl::CreateParams(TCreateParams& Params) {
  TCustomdxBarControl::CreateParams(Params);
  if (FDockingStyle == dsNone) {
    Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    TWinControl* form = ManagerForm(BarManager());
    Params.WndParent = form && form->HandleAllocated() ? form->Handle() : nullptr;
  } else {
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    // A floating bar preparing its docked window while moving is in no site yet.
    if (!Params.WndParent && FDockControl) Params.WndParent = FDockControl->Handle();
  }
  Params.WindowClass.style |= CS_DBLCLKS;
}

void TdxBarControl::CreateWnd() {
  HWND kept = FDockingStyle == dsNone ? FFloatingWindow : FDockedWindow;
  if (!FMoving || !IsUpdating() || !kept || !IsWindow(kept)) {
    TCustomdxBarControl::CreateWnd();
  } else {
    TakeHandle(kept);
    CreateItemControls();
    CalculateViewInfo();
  }
  // A kept window may carry a caption renamed since it was made.
  if (FBar) SetWindowText(FHandle, FBar->Caption().c_str());
  SendMessage(FHandle, WM_NCACTIVATE, TRUE, 0);
}

TRect TdxBarControl::BorderSizes(TdxBarDockingStyle Style) const {
  TdxBarPainter* painter = Painter();
  if (!painter) return TRect{};
  // A borderless docked bar has no frame and no drag area; the status-bar form keeps the strip
  // above its links and the room of its size grip.
  TdxBarNonClientQuery q;
  q.Docking = Style;
  q.SingleBorder = !FBar || FBar->BorderStyle() != bbsNone;
  q.IsMainMenu = FBar && FBar->IsMainMenu();
  q.ShowsGrip = !q.IsMainMenu;
  q.StatusBarLike = FBar && Style == dsBottom && FBar->WholeRow();
  q.SizeGrip = Style == FDockingStyle && FSizeGripShown;
  q.ExtraBorders = HasFloatingExtraBorders();
  return painter->BarNonClientBorders(q);
}

TRect TdxBarControl::FloatingCaptionRect() const {
  TdxBarPainter* painter = Painter();
  return painter ? painter->FloatingCaptionRect(TRect{0, 0, Width(), Height()}) : TRect{};
}

TRect TdxBarControl::SizeGripRect() const {
  if (!FSizeGripShown || FDockingStyle == dsNone) return TRect{};
  TdxBarPainter* painter = Painter();
  if (!painter) return TRect{};
  TRect m = painter->StatusBarContentMargins();
  TSize g = painter->SizeGripSize();
  Integer right = Width() - m.right, bottom = Height() - m.bottom;
  return TRect{right - g.cx, bottom - g.cy, right, bottom};
}

TRect TdxBarControl::GetClientRect() const {
  if (HandleAllocated()) return TCustomdxBarControl::GetClientRect();
  TRect b = BorderSizes(FDockingStyle);
  return TRect{0, 0, std::max(0, Width() - b.left - b.right), std::max(0, Height() - b.top - b.bottom)};
}

Integer TdxBarControl::BorderWidth(TdxBarDockingStyle Style) const {
  TRect b = BorderSizes(Style);
  return b.left + b.right;
}

Integer TdxBarControl::BorderHeight(TdxBarDockingStyle Style) const {
  TRect b = BorderSizes(Style);
  return b.top + b.bottom;
}

TPoint TdxBarControl::GetDragOffsetForStyle(TdxBarDockingStyle Style) const {
  TdxBars* bars = FBar ? FBar->GetBars() : nullptr;
  if (FMoving && Style == FMoveStartStyle && bars) return TPoint{FDragOffset.x + bars->MoveOffset.x, FDragOffset.y + bars->MoveOffset.y};
  // In another shape the pointer keeps its relative place in the bar.
  if (FPressWidth <= 0 || FPressHeight <= 0) return TPoint{0, 0};
  TSize sz = const_cast<TdxBarControl*>(this)->CalcSizeForStyle(Style);
  return TPoint{MulDiv(sz.cx, FPressOffset.x, FPressWidth), MulDiv(sz.cy, FPressOffset.y, FPressHeight)};
}

// ---- sizes ----

namespace {
struct TLinkSize {
  TdxBarItemLink* Link;
  Integer Along, Across, Gap;
};
}  // namespace

// The shown (or showable) links with their controls' sizes along and across a style's rows.
static std::vector<TLinkSize> MeasureLinks(TdxBarControl* W, bool Vertical, bool Showable) {
  std::vector<TLinkSize> r;
  TdxBarItemLinks* links = W->ItemLinks();
  if (!links) return r;
  Integer n = Showable ? links->GetShowableLinkCount() : links->GetShownLinkCount();
  for (Integer i = 0; i < n; ++i) {
    TdxBarItemLink* l = Showable ? links->GetShowableLink(i) : links->GetShownLink(i);
    l->CreateItemControl();
    if (!l->Control()) continue;
    Integer w = l->Control()->MeasureWidth(), h = l->Control()->MeasureHeight();
    r.push_back({l, Vertical ? h : w, Vertical ? w : h, r.empty() ? 0 : W->GroupGapBefore(l)});
  }
  return r;
}

// Whether the bar's links are counted by recent use: a narrow single-line bar then shows the
// most recently used ones.
static bool UsesRecentLimit(TdxBarControl* W) {
  TdxBarItemLinks* links = W->ItemLinks();
  TdxBarManager* m = W->BarManager();
  return links && links->IsRecentModeActive() && !(m && m->IsDesigning());
}

// Puts the links' recent-use limit back when a measurement that changed it ends.
struct TShownLimitKeeper {
  TdxBarItemLinks* Links;
  Integer Saved;
  explicit TShownLimitKeeper(TdxBarItemLinks* L) : Links(L), Saved(L ? L->ShownLimit() : -1) {}
  ~TShownLimitKeeper() {
    if (Links && Links->ShownLimit() != Saved) Links->SetShownLimit(Saved);
  }
};

static bool IsWidthKind(Integer AKind) { return AKind == skMinWidth || AKind == skMaxWidth; }

// The first showable control alone (with recent use the most recently used one) for a minimum,
// all shown links with their group gaps for a maximum, along the size's axis.
Integer TdxBarControl::ItemsExtentForKind(Integer AKind) {
  const bool width = IsWidthKind(AKind);
  auto extent = [width](const TLinkSize& L) { return width ? L.Along : L.Across; };
  if (AKind == skMinWidth || AKind == skMinHeight) {
    if (UsesRecentLimit(this)) {
      TShownLimitKeeper keep(ItemLinks());
      ItemLinks()->SetShownLimit(1);
      std::vector<TLinkSize> ls = MeasureLinks(this, false, false);
      if (!ls.empty()) return extent(ls.front());
    }
    std::vector<TLinkSize> ls = MeasureLinks(this, false, true);
    return ls.empty() ? 0 : extent(ls.front());
  }
  // All links in one row, whatever recent-use limit is in force.
  TShownLimitKeeper keep(ItemLinks());
  if (ItemLinks()) ItemLinks()->SetShownLimit(-1);
  Integer n = 0;
  for (auto& l : MeasureLinks(this, false, false)) n += l.Gap + extent(l);
  return n;
}

// The widest (or tallest) showable control.
Integer TdxBarControl::RowHeightForKind(Integer AKind) {
  const bool width = IsWidthKind(AKind);
  Integer n = 0;
  for (auto& l : MeasureLinks(this, false, true)) n = std::max(n, width ? l.Along : l.Across);
  return n;
}

// The links' part of a size: a row's thickness where the size runs across the rows, the row's
// length where it runs along them; Empty without showable controls.
static Integer LinksExtent(TdxBarControl* W, Integer AKind, bool AcrossRows, Integer Empty) {
  if (MeasureLinks(W, false, true).empty()) return Empty;
  return AcrossRows ? W->RowHeightForKind(AKind) : W->ItemsExtentForKind(AKind);
}

// The shown links in one row (a column when Vertical): its length and thickness, and whether a
// link other than the first passes Limit.
static bool RowOverflows(TdxBarControl* W, bool Vertical, Integer Limit, Integer& Length, Integer& Thickness) {
  Length = Thickness = 0;
  bool overflows = false;
  bool first = true;
  for (auto& l : MeasureLinks(W, Vertical, false)) {
    Length += l.Gap + l.Along;
    Thickness = std::max(Thickness, l.Across);
    if (!first && Length > Limit) overflows = true;
    first = false;
  }
  return overflows;
}

// Lays the shown links out in one row within Limit: with recent use only the most recently used
// links that fit stay shown (the limit found stays in force), else all of them.
static void FitRow(TdxBarControl* W, bool Vertical, Integer Limit, Integer& Length, Integer& Thickness) {
  TdxBarItemLinks* links = W->ItemLinks();
  if (!UsesRecentLimit(W)) {
    RowOverflows(W, Vertical, Limit, Length, Thickness);
    return;
  }
  // A row with room for every link needs no counting.
  links->SetShownLimit(-1);
  if (!RowOverflows(W, Vertical, Limit, Length, Thickness)) return;
  Integer n = links->GetShowableLinkCount();
  Integer k = 1;
  for (; k <= n; ++k) {
    links->SetShownLimit(k);
    if (RowOverflows(W, Vertical, Limit, Length, Thickness)) break;
  }
  links->SetShownLimit(k > n ? -1 : k - 1);
  RowOverflows(W, Vertical, Limit, Length, Thickness);
}

// An empty bar's size along one axis: a button's for the manager's glyphs and the window's row
// text, as its look makes it; nothing for a floating one.
static Integer EmptyExtent(TdxBarControl* W, TdxBarDockingStyle Style, bool Width) {
  if (Style == dsNone) return 0;
  TdxBarPainter* painter = W->Painter();
  TdxBarManager* m = W->BarManager();
  Integer glyph = m ? m->GetGlyphExtent() : 16;
  if (!painter) return glyph + (Width ? 7 : 6);
  return Width ? painter->ButtonWidthForGlyph(glyph, W->TextSize()) : painter->ButtonHeightForGlyph(glyph, W->TextSize());
}

Integer TdxBarControl::MinimumWidth(TdxBarDockingStyle Style) {
  bool wraps = Style == dsNone || (FBar && FBar->MultiLine());
  Integer w = LinksExtent(this, skMinWidth, IsVerticalStyle(Style) || wraps, EmptyExtent(this, Style, true));
  // Caption buttons beside the first link, or at least as wide as the widest.
  w = IsVerticalStyle(Style) || wraps ? std::max(w, CaptionButtonsWidth()) : w + CaptionButtonsWidth();
  // A floating bar is never narrower than 51 pixels, nor than its caption's mark and close button.
  if (Style == dsNone) {
    TdxBarPainter* p = Painter();
    Integer caption = ShowsCaptionMark() && p ? p->ToolbarMarkSize() : 0;
    if (FBar && FBar->IsClosable()) caption += p ? p->CaptionButtonSize().cx : 0;
    return std::max({w, caption, Integer(51)});
  }
  return IsHorizontalStyle(Style) ? w + MarkAreaSize() : w;
}

Integer TdxBarControl::MinimumHeight(TdxBarDockingStyle Style) {
  bool wraps = Style == dsNone || (FBar && FBar->MultiLine());
  Integer h = LinksExtent(this, skMinHeight, IsHorizontalStyle(Style) || wraps, EmptyExtent(this, Style, false));
  h = IsHorizontalStyle(Style) || wraps ? std::max(h, CaptionButtonsHeight()) : h + CaptionButtonsHeight();
  return IsVerticalStyle(Style) ? h + MarkAreaSize() : h;
}

Integer TdxBarControl::MaximumWidth(TdxBarDockingStyle Style) {
  bool wraps = Style == dsNone || (FBar && FBar->MultiLine());
  Integer w = 0;
  if (!IsVerticalStyle(Style) || wraps) {
    w = ItemsExtentForKind(skMaxWidth) + CaptionButtonsWidth();
    if (IsHorizontalStyle(Style)) w += MarkAreaSize();
  } else {
    w = std::max(RowHeightForKind(skMaxWidth), CaptionButtonsWidth());
  }
  return std::max(w, MinimumWidth(Style));
}

Integer TdxBarControl::MaximumHeight(TdxBarDockingStyle Style) {
  bool wraps = Style == dsNone || (FBar && FBar->MultiLine());
  Integer h = 0;
  if (IsVerticalStyle(Style) || wraps) {
    h = ItemsExtentForKind(skMaxHeight) + CaptionButtonsHeight();
    if (IsVerticalStyle(Style)) h += MarkAreaSize();
  } else {
    h = std::max(RowHeightForKind(skMaxHeight), CaptionButtonsHeight());
  }
  return std::max(h, MinimumHeight(Style));
}

namespace {
// Where the rows of a wrapping bar break within Limit: marks the controls that open a row and
// gives the last row's length (b) and thickness (f), the finished rows' thickness (s) and the
// longest finished row (c).
struct TWrappedRows {
  Integer b = 0, f = 0, s = 0, c = 0;
};

TWrappedRows MarkRowStarts(const std::vector<TLinkSize>& ls, Integer Limit) {
  Integer b = 0, f = 0, s = 0, c = 0;
  Integer groupStart = -1, savedB = 0, savedF = 0;
  bool groupSwitch = true, retry = false;
  for (size_t i = 0; i < ls.size(); ++i) {
    TdxBarItemLink* l = ls[i].Link;
    Integer g = 0;
    if (l->BeginGroup() && b > 0) {
      g = ls[i].Gap;
      groupStart = static_cast<Integer>(i);
      savedB = b;
      savedF = f;
    }
    Integer m = b + g + ls[i].Along;
    if ((b > 0 && Limit < m) || retry || (g > 0 && !groupSwitch)) {
      l->Control()->RowStart = true;
      groupSwitch = false;
      if (groupStart >= 0) {
        if (!retry) {
          // The whole group moves to the next row.
          i = static_cast<size_t>(groupStart) - 1;
          b = savedB;
          f = savedF;
          groupSwitch = retry = true;
          groupStart = -1;
          continue;
        }
        groupSwitch = true;
        retry = false;
      }
      m = ls[i].Along;
      groupStart = -1;
      c = std::max(c, b);
      s += g + f;
      f = 0;
    } else {
      l->Control()->RowStart = false;
    }
    b = m;
    f = std::max(f, ls[i].Across);
  }
  return TWrappedRows{b, f, s, c};
}
}  // namespace

void TdxBarControl::CalcWrappedSize(TdxBarDockingStyle Style, Integer Limit, TSize& Size) {
  bool vertical = IsVerticalStyle(Style);
  Integer& along = vertical ? Size.cy : Size.cx;
  Integer& across = vertical ? Size.cx : Size.cy;
  Limit = std::max(Limit, along);
  // A docked bar's rows end before its mark.
  if (Style != dsNone) Limit -= MarkAreaSize();
  std::vector<TLinkSize> ls = MeasureLinks(this, vertical, false);
  auto [b, f, s, c] = MarkRowStarts(ls, Limit);
  if (!ls.empty()) across = s + f;
  // Caption buttons end the last row when they fit there, else take a row of their own.
  if (ShowsCaptionButtons()) {
    Integer len = vertical ? CaptionButtonsHeight() : CaptionButtonsWidth();
    if (Limit >= len + b)
      b += len;
    else
      across += vertical ? CaptionButtonsWidth() : CaptionButtonsHeight();
  }
  along = std::max({along, c, b});
  CalculateViewInfo();
}

TSize TdxBarControl::CalcSizeForWidth(TdxBarDockingStyle Style, Integer Width) {
  bool wraps = Style == dsNone || (FBar && FBar->MultiLine());
  if (wraps && IsVerticalStyle(Style)) {
    // Columns of a vertical bar: shorter while narrower than asked, until it shortens no more.
    TSize sz = CalcSizeForHeight(Style, MaximumHeight(Style));
    while (sz.cx < Width) {
      TSize next = CalcSizeForHeight(Style, sz.cy - 1);
      if (next.cy >= sz.cy) break;
      sz = next;
    }
    return sz;
  }
  if (wraps) {
    TSize sz{MinimumWidth(Style), MinimumHeight(Style)};
    CalcWrappedSize(Style, Width, sz);
    return sz;
  }
  if (IsVerticalStyle(Style)) return TSize{MinimumWidth(Style), MaximumHeight(Style)};
  if (Style == dsNone) return TSize{0, 0};
  TSize sz{MinimumWidth(Style), MinimumHeight(Style)};
  if (!ItemLinks() || ItemLinks()->GetShowableLinkCount() == 0) return sz;
  Integer row = 0, height = 0;
  FitRow(this, false, std::max(Width, sz.cx) - CaptionButtonsWidth() - MarkAreaSize(), row, height);
  sz.cx = std::max(sz.cx, row + CaptionButtonsWidth() + MarkAreaSize());
  if (height > 0) sz.cy = std::max(height, CaptionButtonsHeight());
  return sz;
}

TSize TdxBarControl::CalcSizeForHeight(TdxBarDockingStyle Style, Integer Height) {
  bool wraps = Style == dsNone || (FBar && FBar->MultiLine());
  if (wraps && IsVerticalStyle(Style)) {
    TSize sz{MinimumWidth(Style), MinimumHeight(Style)};
    CalcWrappedSize(Style, Height, sz);
    return sz;
  }
  if (wraps) {
    // Rows of a horizontal bar: narrower while lower than asked, until it narrows no more.
    TSize sz = CalcSizeForWidth(Style, MaximumWidth(Style));
    while (sz.cy < Height) {
      TSize next = CalcSizeForWidth(Style, sz.cx - 1);
      if (next.cx >= sz.cx) break;
      sz = next;
    }
    return sz;
  }
  if (IsHorizontalStyle(Style)) return TSize{MaximumWidth(Style), MinimumHeight(Style)};
  TSize sz{MinimumWidth(Style), MinimumHeight(Style)};
  if (!ItemLinks() || ItemLinks()->GetShowableLinkCount() == 0) return sz;
  Integer col = 0, width = 0;
  FitRow(this, true, std::max(Height, sz.cy) - CaptionButtonsHeight() - MarkAreaSize(), col, width);
  sz.cy = std::max(sz.cy, col + CaptionButtonsHeight() + MarkAreaSize());
  if (width > 0) sz.cx = std::max(width, CaptionButtonsWidth());
  return sz;
}

TSize TdxBarControl::CalcSizeForStyle(TdxBarDockingStyle Style) {
  // A window that sizes itself as a floating bar wherever it lies (behaviour bit 7).
  if (BehaviorOptions() & (1 << 7)) Style = dsNone;
  TShownLimitKeeper keep(ItemLinks());
  TSize sz{};
  if (Style == dsNone) {
    sz = CalcSizeForWidth(dsNone, FBar ? FBar->FloatClientWidth() : 0);
  } else {
    // A bar that takes a whole row of its site is as long as the site's client area.
    TdxDockControl* site = nullptr;
    if (FBar && FBar->WholeRow()) {
      site = FDockControl && FDockControl->GetDockingStyle() == Style ? FDockControl : nullptr;
      if (!site && FBar->GetBars()) site = FBar->GetBars()->GetDockControl(Style);
    }
    const bool vertical = IsVerticalStyle(Style);
    const Integer siteLength = site ? (vertical ? site->ClientHeight() : site->ClientWidth()) : 0;
    if (vertical)
      sz = CalcSizeForHeight(Style, site ? siteLength - BorderHeight(Style) : MaximumHeight(Style));
    else
      sz = CalcSizeForWidth(Style, site ? siteLength - BorderWidth(Style) : MaximumWidth(Style));
    sz.cx += BorderWidth(Style);
    sz.cy += BorderHeight(Style);
    if (site) (vertical ? sz.cy : sz.cx) = siteLength;
    return sz;
  }
  sz.cx += BorderWidth(Style);
  sz.cy += BorderHeight(Style);
  return sz;
}

void TdxBarControl::ArrangeItemsAsToolbar() {
  bool vertical = IsVertical();
  bool wraps = WrapsItems();
  TRect client = ClientRect();
  Integer clientAlong = vertical ? client.bottom : client.right;
  Integer clientAcross = vertical ? client.right : client.bottom;
  Integer L = clientAlong - (FDockingStyle != dsNone ? MarkAreaSize() : 0);
  Integer T = wraps ? 0 : clientAcross;
  // A single row leaves the caption buttons their place at its end.
  const Integer captionLength = CaptionButtonsLength();
  if (!wraps) L -= captionLength;
  // Controls made anew by a rebuild have lost their row starts: the rows break as the size
  // calculation breaks them for this length.
  if (wraps) MarkRowStarts(MeasureLinks(this, vertical, false), L);
  Integer acrossOffset = 0, pos = 0;
  FTruncated = false;
  std::vector<TdxBarItemLink*> row;
  auto finishRow = [&] {
    for (TdxBarItemLink* l : row) {
      TRect r = l->ItemRect();
      if (vertical)
        OffsetRect(&r, -((T - (r.right - r.left)) / 2), 0);
      else
        OffsetRect(&r, 0, (T - (r.bottom - r.top)) / 2);
      l->SetItemRect(r);
      l->SetRowHeight(T);
    }
    row.clear();
  };
  TdxBarItemLink* last = nullptr;
  for (Integer i = 0; i < ItemLinks()->GetShownLinkCount(); ++i) {
    TdxBarItemLink* l = ItemLinks()->GetShownLink(i);
    l->CreateItemControl();
    TdxBarItemControl* c = l->Control();
    if (!c) continue;
    c->RowEnd = false;
    Integer w = c->MeasureWidth(), h = c->MeasureHeight();
    Integer A = vertical ? h : w, C = vertical ? w : h;
    Integer g = pos > 0 ? GroupGapBefore(l) : 0;
    // A wrapping bar moves a group that fits a row but not the rest of this one as a whole.
    bool groupBreaks = false;
    if (wraps && pos > 0 && l->BeginGroup()) {
      Integer extent = A;
      for (Integer j = i + 1; j < ItemLinks()->GetShownLinkCount() && extent <= L; ++j) {
        TdxBarItemLink* n = ItemLinks()->GetShownLink(j);
        if (n->BeginGroup()) break;
        n->CreateItemControl();
        if (TdxBarItemControl* nc = n->Control()) extent += vertical ? nc->MeasureHeight() : nc->MeasureWidth();
      }
      groupBreaks = extent <= L && pos + g + extent > L;
    }
    const bool overflows = (pos > 0 || (!wraps && HidesFirstItemOverflow())) && L < pos + g + A;
    if (overflows || (wraps && c->RowStart && pos > 0) || groupBreaks) {
      if (!wraps) {
        FTruncated = true;
        break;
      }
      if (last) last->Control()->RowEnd = true;
      finishRow();
      acrossOffset += T + g;
      pos = g = T = 0;
    }
    TRect r;
    if (wraps && vertical)
      r = TRect{client.right - acrossOffset - C, pos + g, client.right - acrossOffset, pos + g + A};
    else if (wraps)
      r = TRect{pos + g, acrossOffset, pos + g + A, acrossOffset + C};
    else if (vertical)
      r = TRect{(T - C) / 2, pos + g, (T - C) / 2 + C, pos + g + A};
    else
      r = TRect{pos + g, (T - C) / 2, pos + g + A, (T - C) / 2 + C};
    // An aligned control moves to the row's middle or end, or fills the rest of it; the row ends there.
    // Only a control the window lets use the rest of its row is aligned.
    TdxBarItemAlign align = c->EffectiveAlign();
    if (align != iaLeft) {
      LONG& start = vertical ? r.top : r.left;
      LONG& end = vertical ? r.bottom : r.right;
      // In a wrapping bar the caption buttons keep their place beside an aligned link.
      Integer rowEnd = wraps && captionLength > 0 && L >= captionLength + end ? L - captionLength : L;
      Integer shift = align == iaCenter ? (rowEnd - end) / 2 : align == iaRight ? rowEnd - end : 0;
      start += shift;
      end += shift;
      if (align == iaClient) end = std::max<LONG>(rowEnd, start + A);
    }
    l->SetItemRect(r);
    l->SetRowHeight(T);
    if (wraps) row.push_back(l);
    if (align != iaLeft) {
      pos = L;
      if (i + 1 < ItemLinks()->GetShownLinkCount()) FTruncated = true;
    } else {
      pos += g + A;
    }
    if (wraps) T = std::max(T, C);
    last = l;
  }
  if (last) last->Control()->RowEnd = true;
  if (wraps) finishRow();
  // Links left out by the recent-use limit wait behind the mark.
  if (ItemLinks()->GetShownLinkCount() < ItemLinks()->GetShowableLinkCount()) FTruncated = true;
}

// ---- sizing a floating bar ----

void TdxBarControl::SizeFloatingBar(Integer Edge, RECT& R) {
  const Integer H = BorderWidth(dsNone), V = BorderHeight(dsNone);
  switch (Edge) {
    case WMSZ_LEFT:
    case WMSZ_RIGHT: {
      TSize s = CalcSizeForWidth(dsNone, R.right - R.left - H);
      if (Edge == WMSZ_LEFT)
        R.left = R.right - s.cx - H;
      else
        R.right = R.left + s.cx + H;
      R.bottom = R.top + s.cy + V;
      break;
    }
    case WMSZ_TOP:
    case WMSZ_BOTTOM: {
      TSize s = CalcSizeForHeight(dsNone, R.bottom - R.top - V);
      R.right = R.left + s.cx + H;
      if (Edge == WMSZ_TOP)
        R.top = R.bottom - s.cy - V;
      else
        R.bottom = R.top + s.cy + V;
      break;
    }
    default: {
      // Not by its corners.
      RECT now{};
      GetWindowRect(Handle(), &now);
      R = now;
      break;
    }
  }
  if (R.top < -15) OffsetRect(&R, 0, -15 - R.top);
}

// ---- keeping a floating bar reachable ----

void TdxBarControl::KeepReachable(WINDOWPOS& Pos) const {
  if ((Pos.flags & SWP_NOMOVE) && (Pos.flags & SWP_NOSIZE)) return;
  RECT now{};
  if (HandleAllocated()) GetWindowRect(const_cast<TdxBarControl*>(this)->Handle(), &now);
  Integer x = (Pos.flags & SWP_NOMOVE) ? now.left : Pos.x, y = (Pos.flags & SWP_NOMOVE) ? now.top : Pos.y;
  Integer w = (Pos.flags & SWP_NOSIZE) ? now.right - now.left : Pos.cx;
  Integer h = (Pos.flags & SWP_NOSIZE) ? now.bottom - now.top : Pos.cy;
  RECT r{x, y, x + w, y + h};
  if (HMONITOR mon = MonitorFromRect(&r, MONITOR_DEFAULTTONULL)) {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    RECT both{};
    if (GetMonitorInfo(mon, &mi) && IntersectRect(&both, &mi.rcWork, &r)) return;
  }
  POINT cursor{};
  GetCursorPos(&cursor);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  if (!GetMonitorInfo(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &mi)) return;
  const RECT& work = mi.rcWork;
  // Each rule corrects its own coordinate, so a bar off a corner comes back on both axes.
  if (work.left >= r.right) x = work.left;
  if (work.top >= r.bottom) y = work.top;
  if (r.left >= work.right) x = work.right - w;
  if (r.top >= work.bottom) y = work.bottom - h;
  Pos.x = x;
  Pos.y = y;
  Pos.flags &= ~SWP_NOMOVE;
}

// ---- the mark ----

bool TdxBarControl::IsMainMenuBar() const { return FBar && FBar->IsMainMenu(); }

bool TdxBarControl::IsRotated() const { return IsVertical() && FBar && FBar->RotateWhenVertical(); }

bool TdxBarControl::ShowsMark() const {
  if (!FBar || !FBar->ShowMark() || FDockingStyle == dsNone) return false;
  TdxBarPainter* p = Painter();
  return FTruncated || (p && p->OffersCustomizeMark() && FBar->AllowQuickCustomizing());
}

bool TdxBarControl::ShowsCaptionMark() const {
  TdxBarPainter* p = Painter();
  return ShowsFloatingCaption() && FBar && FBar->ShowMark() && FBar->AllowQuickCustomizing() && p &&
         p->OffersCustomizeMark();
}

TRect TdxBarControl::MarkRect() const {
  TdxBarPainter* p = Painter();
  if (!p || FDockingStyle == dsNone || MarkAreaSize() == 0) return TRect{};
  return p->ToolbarMarkRect(this);
}

HBRUSH TdxBarControl::BackgroundBrush() const {
  TdxBarPainter* p = Painter();
  if (!p) return GetSysColorBrush(COLOR_BTNFACE);
  return p->BarControlBrush(FBar && FBar->IsMainMenu(), FBar && FBar->IsStatusBarLike());
}

TFont* TdxBarControl::BarFont() const {
  if (FBar && FBar->UseOwnFont()) return FBar->Font();
  return TCustomdxBarControl::BarFont();
}

TFont* TdxBarControl::EditorFont() const {
  if (FBar && FBar->UseOwnFont()) return FBar->EditFont();
  return TCustomdxBarControl::EditorFont();
}

TBitmap* TdxBarControl::BackgroundBitmap() const {
  if (FBar && !FBar->BackgroundBitmap()->Empty()) return FBar->BackgroundBitmap();
  TBitmap* b = BarManager() ? BarManager()->Backgrounds()->Bar() : nullptr;
  return b && !b->Empty() ? b : nullptr;
}

bool TdxBarControl::PlainBorderForMark() const {
  TdxBarPainter* p = Painter();
  return !p || p->HasPlainBorder(this);
}

TRect TdxBarControl::CaptionMarkRect() const {
  TdxBarPainter* p = Painter();
  if (!p || !ShowsCaptionMark()) return TRect{};
  return p->ToolbarMarkRect(this);
}

void TdxBarControl::PaintCaptionMark(HDC DC) {
  TdxBarPainter* p = Painter();
  TRect mark = CaptionMarkRect();
  if (!p || IsRectEmpty(&mark)) return;
  HWND owner = GetParent(Handle());
  bool active = !owner || GetActiveWindow() == owner || GetActiveWindow() == Handle();
  p->PaintFloatingCaptionMark(DC, p->ToolbarBrush(), mark, active, CurrentMarkState(), HasCloseButton(), FQuickPopup);
}

void TdxBarControl::RepaintMark() {
  TdxBarPainter* p = Painter();
  if (!HandleAllocated() || !p) return TCustomdxBarControl::RepaintMark();
  p->RepaintToolbarMark(Handle(), FDockingStyle != dsNone, MarkRect(), [this](HDC DC) { PaintCaptionMark(DC); });
}

void TdxBarControl::Paint() {
  // While another manager customizes, this bar is shown dimmed: it cannot be customized now.
  TdxBarManager* other = BarManagerList()->FindCustomizingManager();
  if (other == BarManager()) other = nullptr;
  HDC dc = Canvas()->Handle();
  HRGN clip = other ? SaveDCClipRegion(dc) : nullptr;
  TdxBarFinally dim{[&] {
    if (!other) return;
    RestoreDCClipRegion(dc, clip);
    DimArea(dc, ClientRect());
  }};
  PaintBar();
}

void TdxBarControl::UpdateAlphaBlend() {
  // While moving, the floating window kept for the move shows through whichever state is shown.
  HWND target = FMoving ? FFloatingWindow : HandleAllocated() ? Handle() : nullptr;
  if (!target) return;
  bool blended = FBar && (FMoving || (FDockingStyle == dsNone && !IsTemporaryBar()));
  SetWindowAlpha(target, blended ? FBar->AlphaBlendValue() : 255);
}

void TdxBarControl::PaintBar() {
  if (ComponentState().Contains(csDestroying)) return;
  // the base's paint first takes windowed controls of links not shown now off the bar
  TCustomdxBarControl::Paint();
  if (TCustomdxBarControlViewInfo* v = ViewInfo(); v && !IsUpdateLocked())
    for (Integer i = 0; i < v->SeparatorCount(); ++i) {
      TRect r;
      Byte kind = v->GetSeparatorInfo(i, r);
      PaintSeparator(Canvas(), r, kind == 0);
    }
  DrawCaptionButtons(Canvas()->Handle());
  if (!ShowsMark()) return;
  if (TdxBarPainter* p = Painter()) {
    TdxBarWindowMetrics window;
    window.BackgroundBrush = BackgroundBrush();
    window.DrawBackground = [this](HDC DC, const TRect& R) { DrawBackground(DC, R); };
    window.MarkPopup = FQuickPopup;
    p->PaintToolbarMark(Canvas()->Handle(), window, MarkRect(), !IsVertical(), FTruncated, CurrentMarkState(),
                        PlainBorderForMark());
  }
}

void TdxBarControl::PaintSeparator(TCanvas* ACanvas, const TRect& R, bool Horizontal) {
  if (TdxBarPainter* p = Painter())
    p->PaintToolbarSeparator(ACanvas->Handle(), Horizontal, BackgroundBrush(), R,
                             [this](HDC DC, const TRect& Part) { DrawBackground(DC, Part); });
}

bool TdxBarControl::NeedsDockBackground() const {
  if (FBar && (FBar->Color() != clDefault || !FBar->BackgroundBitmap()->Empty())) return true;
  if (TdxBarManager* m = BarManager(); m && !m->Backgrounds()->Bar()->Empty()) return true;
  if (TCustomdxBarControl::NeedsDockBackground()) return true;
  TdxBarPainter* p = Painter();
  return p && p->IsSkinPainter();
}

void TdxBarControl::ItemMouseMove(TShiftState Shift, TdxBarItemControl* AControl, TPoint P) {
  // A held caption button only lights while the mouse is on it; otherwise the one under it lights.
  if (GCaptionPress.Bar == this && GCaptionPress.Held >= 0) {
    Integer hot = CaptionButtonAt(P) == GCaptionPress.Held ? GCaptionPress.Held : -1;
    if (hot != GCaptionPress.Hot) {
      GCaptionPress.Hot = hot;
      RedrawCaptionButtons(this);
    }
    return;
  }
  if (TdxBarItemControl* c = EditBeingResized()) c->ResizeTo(P);
  if (FDockingStyle == dsNone && FBar && !IsTemporaryBar() && FBar->CaptionButtons()->Count() > 0 && !IgnoresMouse(true)) {
    const TPoint s = ClientToScreen(P);
    RECT w{};
    GetWindowRect(Handle(), &w);
    PlaceFloatingCaptionButtons();
    FBar->CaptionButtons()->UpdateStates(TPoint{s.x - w.left, s.y - w.top}, false);
  }
  if (ShowsCaptionButtons() && !IgnoresMouse(true)) {
    Integer hot = CaptionButtonAt(P);
    if (hot >= 0 && !IsCaptionButtonEnabled(hot, MF_GRAYED)) hot = -1;
    if (GCaptionPress.Bar == this ? GCaptionPress.Hot != hot : hot >= 0) {
      if (GCaptionPress.Bar && GCaptionPress.Bar != this) RedrawCaptionButtons(GCaptionPress.Bar);
      GCaptionPress = TCaptionButtonPress{this, -1, hot};
      RedrawCaptionButtons(this);
    }
  }
  if (!GetActiveBarControl() && (ShowsMark() || ShowsCaptionMark()) && !IgnoresMouse(true)) {
    if (IsPointOnMark(P))
      ChangeMarkState(1);
    else if (FMarkState == 1)
      ChangeMarkState(0);
  }
  if (TdxBarPainter* p = Painter(); p && p->NonClassicStyleFlag() && FCloseButtonState != 2 && HandleAllocated()) {
    RECT w{};
    GetWindowRect(Handle(), &w);
    const TPoint s = ClientToScreen(P);
    const TRect close = CloseButtonRect();
    const POINT wp{s.x - w.left, s.y - w.top};
    SetCloseButtonState(PtInRect(&close, wp) ? 1 : 0);
  }
  TCustomdxBarControl::ItemMouseMove(Shift, AControl, P);
}

// Placed anew under a still pointer: no mouse move comes, so the lit mark and its hint go
// when the mark moved away, and leaving is watched over the bar's new area.
void TdxBarControl::RecheckMouseAfterPlacing() {
  // A dragged bar follows the pointer itself.
  if (!IsMouseTracked() || !HandleAllocated() || FMoving) return;
  TObjectLinkGuard self(this);
  if (IgnoresMouse(false)) {
    MouseLeave();
    return;
  }
  if (FMarkState == 1) {
    TPoint p{};
    GetCursorPos(&p);
    TRect mark = MarkScreenRect();
    if (!PtInRect(&mark, p)) ChangeMarkState(0);
    if (!self.Alive()) return;
  }
  if (TdxBarManager* m = BarManager(); m && m->IsMouseTrackingBar(this)) {
    UntrackMouseLeave(this);
    m->BeginMouseTrackingFor(this);
  }
}

void TdxBarControl::BarMouseLeave() {
  TObjectLinkGuard self(this);
  TCustomdxBarControl::BarMouseLeave();
  if (!self.Alive()) return;
  if (GCaptionPress.Bar == this && GCaptionPress.Held < 0 && GCaptionPress.Hot >= 0) {
    GCaptionPress.Hot = -1;
    RedrawCaptionButtons(this);
  }
  if (FMarkState == 1) ChangeMarkState(0);
  if (FDockingStyle == dsNone && FBar && !IsTemporaryBar())
    FBar->CaptionButtons()->UpdateStates(TPoint{-30000, -30000}, false);
  if (!self.Alive()) return;
  // An active bar (in menu mode) keeps its lit close button and shows its selected link again.
  if (!Active()) {
    if (FCloseButtonState == 1) SetCloseButtonState(0);
  } else if (TdxBarItemControl* c = SelectedControl()) {
    RepaintItemControl(c);
  }
}

// ---- placement ----

void TdxBarControl::ApplyDockingStyle(TdxBarDockingStyle Style, TdxDockControl* ADockControl) {
  if (!FBar || !FBar->GetBars() || ComponentState().Contains(csDestroying)) return;
  if (Style == dsNone) ADockControl = nullptr;
  if (FMoving && HandleAllocated()) {
    // Moving: the window kept for the new state takes over, moved into the new site when docked;
    // the docked window waits outside any site while the bar floats.
    BeginUpdate();
    TdxBarFinally end{[this] { EndUpdate(); }};
    ForgetHandle();
    SetDockControl(ADockControl);
    ChangeDockingStyle(Style);
    if (Parent() != ADockControl) SetParent(ADockControl);
    CreateHandle();
    // A window made anew (the kept one was gone) is kept in its place for the rest of the move.
    (ADockControl ? FDockedWindow : FFloatingWindow) = FHandle;
    if (ADockControl) {
      if (GetAncestor(Handle(), GA_PARENT) != ADockControl->Handle()) ::SetParent(Handle(), ADockControl->Handle());
    } else if (FDockedWindow && IsWindow(FDockedWindow) && GetAncestor(FDockedWindow, GA_PARENT) != GetDesktopWindow()) {
      ::SetParent(FDockedWindow, nullptr);
    }
    RebuildBar();
    return;
  }
  bool kindChanges = (Style == dsNone) != (FDockingStyle == dsNone) || (Style != dsNone && Parent() != ADockControl);
  // Docked, the caption and its buttons are gone.
  const bool wasFloating = FDockingStyle == dsNone;
  BeginUpdate();
  TdxBarFinally end{[this] { EndUpdate(); }};
  if (kindChanges) {
    SetVisible(false);
    if (HandleAllocated()) DestroyHandle();
    SetParent(static_cast<TWinControl*>(nullptr));
  }
  SetDockControl(Style == dsNone ? nullptr : ADockControl);
  ChangeDockingStyle(Style);
  if (kindChanges && Style != dsNone && ADockControl) SetParent(ADockControl);
  if (kindChanges && HandleAllocated()) RecreateWnd();
  if (wasFloating && Style != dsNone) PlaceFloatingCaptionButtons();
}

void TdxBarControl::ApplyDockPlacement(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (Left() != ALeft || Top() != ATop || Width() != AWidth || Height() != AHeight) {
    {
      BeginUpdate();
      TdxBarFinally end{[this] { EndUpdate(); }};
      SetBounds(ALeft, ATop, AWidth, AHeight);
    }
    // Moved by its site (the form narrowed, a bar before it grew): the bar keeps where it lies.
    StoreBarPosition();
  }
  CalculateViewInfo();
  Invalidate();
}

void TdxBarControl::StoreBarPosition() {
  // A move stores the place where it ends; a manager going down keeps what its bars had.
  TdxBarManager* m = BarManager();
  if (!FBar || !FBar->Visible() || FMoving || (m && m->IsDestroying())) return;
  BeginUpdate();
  if (m) m->LockDesignerNotification(true);
  TdxBarFinally end{[this, m] {
    if (m) m->LockDesignerNotification(false);
    EndUpdate();
  }};
  if (FDockingStyle != dsNone) {
    // The windows the site destroys, or those the form's new window brings back, keep the
    // places the bar has.
    if ((FDockControl && FDockControl->DestroyingBarWindows()) || (m && m->IsHandleCreating())) return;
    FBar->WindowDocked(FDockingStyle, FDockControl);
    FBar->SetDockedDockingStyle(FDockingStyle);
    FBar->SetDockedDockControl(FDockControl && !FDockControl->IsInternal()
                                   ? dynamic_cast<TdxBarDockControl*>(FDockControl)
                                   : nullptr);
    if (TdxDockRow* r = FBar->DockRow()) FBar->SetOneOnRow(r->GetColCount() == 1);
    FBar->SetDockedLeft(Left());
    FBar->SetDockedTop(Top());
  } else {
    FBar->WindowDocked(dsNone, nullptr);
    FBar->SetFloatLeft(Left());
    FBar->SetFloatTop(Top());
    FBar->SetFloatClientWidth(ClientWidth());
    FBar->SetFloatClientHeight(ClientHeight());
  }
}

void TdxBarControl::SetMoving(bool Value) {
  if (FMoving == Value || FChangingMoving) return;
  FChangingMoving = true;
  TdxBarFinally changed{[this] { FChangingMoving = false; }};
  FMoving = Value;
  TdxBars* bars = FBar ? FBar->GetBars() : nullptr;
  if (bars) bars->SetMovingBar(Value ? FBar : nullptr);
  if (TdxBarItemLinks* links = ItemLinks())
    for (Integer i = 0; i < links->GetShowableLinkCount(); ++i)
      if (TdxBarItemControl* c = links->GetShowableLink(i)->Control()) c->BarMovingChanged(Value);
  if (!Value) {
    HWND other = FDockingStyle == dsNone ? FDockedWindow : FFloatingWindow;
    FDockedWindow = FFloatingWindow = nullptr;
    // Forgotten windows answer their default procedure: destroying one tells the bar nothing.
    if (other && other != FHandle && IsWindow(other)) DestroyWindow(other);
    StoreBarPosition();
  } else if (HandleAllocated()) {
    const TdxBarDockingStyle style = FDockingStyle;
    TdxDockControl* const site = FDockControl;
    if (style != dsNone) {
      // The floating window is made now, hidden, while the bar stays in its docked one.
      FDockedWindow = Handle();
      FDockingStyle = dsNone;
      DestroyItemControls();
      ForgetHandle();
      CreateHandle();
      FFloatingWindow = ForgetHandle();
      FDockingStyle = style;
    } else {
      // A docked window is made in the left edge site and then waits outside every site.
      FFloatingWindow = Handle();
      FDockingStyle = dsLeft;
      FDockControl = bars ? bars->GetDockControl(dsLeft) : nullptr;
      DestroyItemControls();
      ForgetHandle();
      if (FDockControl) CreateHandle();
      FDockedWindow = HandleAllocated() ? ForgetHandle() : nullptr;
      FDockingStyle = style;
      FDockControl = site;
    }
    {
      BeginUpdate();
      TdxBarFinally end{[this] { EndUpdate(); }};
      CreateHandle();
    }
    if (style == dsNone && FDockedWindow) ::SetParent(FDockedWindow, nullptr);
    UpdateAlphaBlend();
  }
  SetCursor(Value ? crSizeAll : crDefault);
  if (HandleAllocated()) Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(ClientWidth(), ClientHeight()));
  RebuildBar();
}

bool TdxBarControl::IsUpdateLocked() const {
  if (!TCustomdxBarControl::IsUpdateLocked()) return false;
  if (FBar) FBar->SetRepaintPending(true);
  return true;
}

void TdxBarControl::LinksChanged() {
  if (ComponentState().Contains(csDestroying) || IsUpdating()) return;
  RebuildBar();
  if (FDockControl)
    FDockControl->Rearrange();
  else if (FDockingStyle == dsNone && FBar && FBar->Visible()) {
    TSize sz = CalcSizeForStyle(dsNone);
    BeginUpdate();
    TdxBarFinally end{[this] { EndUpdate(); }};
    SetBounds(Left(), Top(), sz.cx, sz.cy);
  }
}

void TdxBarControl::ScheduleRebuild() {
  // Only the enhanced looks of docked bars change with the recent-use order.
  TdxBarManager* m = BarManager();
  if (HandleAllocated() && FDockingStyle != dsNone && m && m->IsEffectiveStyleEnhanced())
    PostMessage(Handle(), WM_DXBARREBUILD, 0, 0);
}

void TdxBarControl::RecalcNonClient() {
  UpdateDoubleBuffering();
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RebuildBar();
}

String TdxBarControl::GetCaption() const { return FBar ? FBar->Caption() : String(); }

void TdxBarControl::UpdateCaption() {
  if (FBar) SetCaption(GetCaption());
  if (HandleAllocated() && FDockingStyle == dsNone) SendMessage(Handle(), WM_NCPAINT, 1, 0);
}

// ---- input ----

void TdxBarControl::ShowDesignLinkMenu(TdxBarItemControl* AControl) {
  TdxBarManager* m = BarManager();
  // Outside customizing a toolbar offers the list of toolbars.
  if (m && !m->IsCustomizingOrDesigning()) {
    if (TdxBarDesignController* d = GetBarDesignController()) d->ShowToolbarsPopup(m);
    return;
  }
  TCustomdxBarControl::ShowDesignLinkMenu(AControl);
}

void TdxDockControl::ShowToolbarsPopup() {
  if (TdxBarDesignController* d = GetBarDesignController()) d->ShowToolbarsPopup(FBarManager, Painter());
}

void TdxBarControl::ItemMouseDown(TMouseButton Button, TShiftState Shift, TdxBarItemControl* AControl, TPoint P) {
  // A press on a floating toolbar makes its program's form the active one.
  if (Button == mbLeft && FDockingStyle == dsNone && !IsTemporaryBar()) {
    TObjectLinkGuard self(this);
    ActivateManagerForm();
    if (!self.Alive()) return;
  }
  if (TdxBarManager* m = BarManager(); m && m->IsCustomizing()) {
    // The press chooses the bar first; its grip then moves it as outside customizing.
    TObjectLinkGuard self(this);
    TCustomdxBarControl::ItemMouseDown(Button, Shift, AControl, P);
    if (self.Alive() && Button == mbLeft && FHitCode == HTCAPTION) PressOnDragArea(Shift, P);
    return;
  }
  // A press on one of the bar's buttons in the floating caption holds it until the release.
  if (Button == mbLeft && FDockingStyle == dsNone) {
    const TPoint s = ClientToScreen(P);
    RECT w{};
    GetWindowRect(Handle(), &w);
    if (Integer i = FloatingCaptionButtonAt(TPoint{s.x - w.left, s.y - w.top}); i >= 0) {
      PressFloatingCaptionButton(i);
      return;
    }
  }
  // A press on a caption button holds it until the release.
  if (Button == mbLeft && CaptionButtonAt(P) >= 0) {
    if (!IsCaptionButtonEnabled(CaptionButtonAt(P), MF_GRAYED | MF_DISABLED)) return;
    if (GCaptionPress.Bar && GCaptionPress.Bar != this) RedrawCaptionButtons(GCaptionPress.Bar);
    GCaptionPress = TCaptionButtonPress{this, CaptionButtonAt(P), CaptionButtonAt(P)};
    RedrawCaptionButtons(this);
    SetCapture(Handle());
    return;
  }
  // A press on the mark opens the quick customization popup, or closes the open one.
  if (Button == mbLeft && (ShowsMark() || ShowsCaptionMark()) && IsPointOnMark(P)) {
    // The press that just closed the popup from here does not open it again.
    if (!FIgnoreNextClick) ChangeMarkState(FMarkState == 2 ? 1 : 2);
    return;
  }
  if (Button == mbLeft && FHitCode == HTCAPTION) {
    PressOnDragArea(Shift, P);
    return;
  }
  // A press on the frame outside the client area goes to the frame's own handling (the close
  // button, the size grip).
  TRect client = ClientRect();
  if (Button == mbLeft && FHitCode != 0 && FHitCode != HTCLIENT && !PtInRect(&client, P)) {
    TPoint s = ClientToScreen(P);
    SendMessage(Handle(), WM_NCLBUTTONDOWN, static_cast<WPARAM>(FHitCode), MAKELPARAM(s.x, s.y));
    return;
  }
  if (Button == mbLeft && AControl && AControl->IsItemEnabled() && AControl->CanBeActivated()) {
    // An active bar lets the control decide, unless its behaviour (bit 5) leaves that to the bar
    // the keyboard holds.
    TObjectLinkGuard self(this);
    bool handled = false;
    if (FActive && (!(BehaviorOptions() & (1 << 5)) || IsFocusedBarControl())) {
      AControl->SelectInOwner(AControl == SelectedControl(), handled);
    } else {
      SelectItemControl(AControl);
      SetActiveState(true);
    }
    if (!self.Alive() || !ContainsItemControl(AControl) || handled) return;
    FDowned = FActive;
  } else if (Button == mbLeft && AControl && !SelectedButtonDroppedDown()) {
    SetActiveState(false);
  }
  TCustomdxBarControl::ItemMouseDown(Button, Shift, AControl, P);
}

// The drag area (the grip, a floating caption, an empty spot) moves the bar; a double click
// docks or floats it.
void TdxBarControl::PressOnDragArea(TShiftState Shift, TPoint P) {
  if (!CanDragBar()) return;
  if (Shift.Contains(ssDouble))
    ToggleDocking();
  else
    MoveLoop(ClientToScreen(P));
}

TdxBarItemControl* TdxBarControl::FirstSelectableControl() const {
  for (Integer i = 0; ItemLinks() && i < ItemLinks()->GetShownLinkCount(); ++i)
    if (TdxBarItemControl* c = ItemLinks()->GetShownLink(i)->Control(); c && c->CanSelect()) return c;
  return nullptr;
}

bool TdxBarControl::CanDragBar() const { return FBar && FBar->CanMove(); }

bool TdxBarControl::IsWindowShowing() const {
  return HandleAllocated() && ::IsWindowVisible(const_cast<TdxBarControl*>(this)->Handle());
}

void TdxBarControl::ToggleDocking() {
  if (!CanDragBar()) return;
  TdxBar* bar = FBar;
  TdxBarManager* m = BarManager();
  TdxBars* bars = bar ? bar->GetBars() : nullptr;
  if (!bar || !m || !bars) return;
  TdxBarDockingStyle target = dsNone;
  TdxDockControl* site = nullptr;
  bool newLastRow = false;
  if (FDockingStyle == dsNone) {
    // Back to the site the bar last lay in, else to its edge of the form; a bar that never lay
    // in one takes a new last row at the top.
    if (TdxBarDockControl* last = bar->DockedDockControl()) {
      site = last;
      target = last->GetDockingStyle();
    } else {
      newLastRow = bar->DockedDockingStyle() == dsNone;
      target = newLastRow ? dsTop : bar->DockedDockingStyle();
      site = bars->GetDockControl(target);
    }
  }
  if (!m->CanDock(bar, target, site)) return;
  // Hiding frees this window: only the bar is touched from here on.
  bar->SetVisible(false);
  if (newLastRow && site) {
    bar->SetOneOnRow(true);
    bar->SetRow(site->GetRowCount());
  }
  if (site && !site->IsInternal())
    bar->SetDockControl(site);
  else
    bar->SetDockingStyle(target);
  bar->SetVisible(true);
}

void TdxBarControl::HandleKeyDown(Word& Key, TShiftState Shift) {
  // Moving along the bar while one of its menus is open opens the menu of the button reached.
  TdxBarItemControl* was = SelectedControl();
  bool dropped = was && was->IsDroppedDown();
  TObjectLinkGuard self(this);
  TCustomdxBarControl::HandleKeyDown(Key, Shift);
  if (!self.Alive()) return;
  if (dropped && SelectedControl() != was) {
    // The open menus close from the deepest up, each leaving its parent open.
    std::vector<TCustomdxBarControl*> chain;
    for (TCustomdxBarControl* b = FChildBar; b && chain.size() < 64; b = b->ChildBar()) chain.push_back(b);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      if (IsBarControlAlive(*it)) (*it)->CloseByEscape();
      if (!self.Alive()) return;
    }
    if (TdxBarItemControl* now = SelectedControl(); now && FActive) {
      if (now->IsDropDownKey(VK_DOWN)) SendDropDownKey(VK_DOWN);
    }
    return;
  }
  if (!FActive || SendDropDownKey(Key)) return;
  if (Key == VK_RETURN) {
    if (TdxBarItemControl* c = SelectedControl()) c->PerformClick(false, 0);
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    CloseByEscape();
  }
}

TRect TdxBarControl::DragAreaRect() const {
  if (FDockingStyle == dsNone || !FBar || FBar->BorderStyle() == bbsNone) return TRect{};
  return IsVerticalStyle(FDockingStyle) ? TRect{-100, -100, 100, 0} : TRect{-100, -100, 0, 100};
}

void TdxBarControl::ViewStateChanged(Integer) {
  TdxBarPainter* painter = Painter();
  if (!painter || !painter->IsSkinPainter() || !HandleAllocated()) return;
  Invalidate();
  SendMessage(Handle(), WM_NCPAINT, 1, 0);
}

void TdxBarControl::SetCloseButtonState(Integer Value) {
  if (FCloseButtonState == Value) return;
  FCloseButtonState = Value;
  if (HandleAllocated()) SendMessage(Handle(), WM_NCPAINT, 1, 0);
}

bool TdxBarControl::HasCloseButton() const { return FDockingStyle == dsNone && FBar && FBar->IsClosable(); }

bool TdxBarControl::IsNotInPopupWindow() { return !FindHostPopupWindow(this, true); }

void TdxBarControl::ActivateManagerForm() {
  TdxBarManager* m = BarManager();
  if (!m || m->HideFloatingBarsWhenInactive()) return;
  if (TCustomForm* form = m->GetTopForm(); form && form->HandleAllocated() && GetActiveWindow() != form->Handle())
    SetActiveWindow(form->Handle());
}

namespace {
// Holds a button down under the capture until the release: Show hears whether the pointer is on
// it at each move; true when released on it.
bool TrackHeldButton(HWND Own, const std::function<bool()>& Alive, const std::function<bool(TPoint)>& OnButton,
                     const std::function<void(bool)>& Show) {
  bool clicked = false;
  SetCapture(Own);
  TdxBarFinally done{[&] {
    if (GetCapture() == Own) ReleaseCapture();
  }};
  while (Alive() && GetCapture() == Own) {
    MSG msg;
    if (!GetModalMessage(&msg)) break;
    if (msg.message == WM_MOUSEMOVE) {
      Show(OnButton(msg.pt));
      continue;
    }
    if (msg.message == WM_LBUTTONUP) {
      clicked = OnButton(msg.pt);
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return clicked;
}
}  // namespace

bool TdxBarControl::PressCloseButton(TPoint ScreenPoint) {
  // Closing the active chain would also close a popup window the bar lies in.
  if (IsNotInPopupWindow()) CloseBar();
  TObjectLinkGuard self(this);
  if (!self.Alive() || !HandleAllocated()) return false;
  ActivateManagerForm();
  if (!self.Alive() || !HandleAllocated()) return false;
  auto onButton = [this](TPoint ScreenPoint) {
    RECT w{};
    GetWindowRect(Handle(), &w);
    TRect r = CloseButtonRect();
    TPoint p{ScreenPoint.x - w.left, ScreenPoint.y - w.top};
    return PtInRect(&r, p) != 0;
  };
  SetCloseButtonState(onButton(ScreenPoint) ? 2 : 1);
  // The button shows pressed while the mouse stays on it; the release decides.
  bool clicked = false;
  {
    TdxBarFinally done{[&] {
      if (self.Alive()) SetCloseButtonState(0);
    }};
    clicked = TrackHeldButton(
        Handle(), [&] { return self.Alive(); }, onButton, [this](bool On) { SetCloseButtonState(On ? 2 : 1); });
  }
  return clicked && self.Alive();
}

// ---- the bar's own caption buttons on a floating caption ----

void TdxBarControl::PlaceFloatingCaptionButtons() {
  // A popup copy shows no caption; the buttons it reads are its source bar's.
  TdxBarCaptionButtons* buttons = IsTemporaryBar() || !FBar ? nullptr : FBar->CaptionButtons();
  if (!buttons) return;
  TRect caption = HandleAllocated() && ShowsFloatingCaption() ? FloatingCaptionRect() : TRect{};
  Integer h = caption.bottom - caption.top;
  Integer left = caption.left, right = caption.right - (HasCloseButton() ? h : 0);
  TRect mark = CaptionMarkRect();
  if (!IsRectEmpty(&mark)) {
    if (mark.left > caption.left)
      right = std::min(right, mark.left);
    else
      left = std::max(left, mark.right);
  }
  for (Integer i = 0; i < buttons->Count(); ++i) {
    TRect r{};
    if (h > 0 && right - h >= left) {
      r = TRect{right - h, caption.top, right, caption.bottom};
      right -= h;
    }
    buttons->GetButton(i)->SetRect(r);
  }
}

Integer TdxBarControl::FloatingCaptionButtonAt(TPoint WindowPoint) {
  if (FDockingStyle != dsNone || IsTemporaryBar() || !FBar || FBar->CaptionButtons()->Count() == 0) return -1;
  PlaceFloatingCaptionButtons();
  return FBar->CaptionButtons()->ButtonIndexAt(WindowPoint);
}

void TdxBarControl::AfterResize(TdxBarCaptionButton*) {
  if (FDockingStyle != dsNone || !HandleAllocated() || IsTemporaryBar()) return;
  PlaceFloatingCaptionButtons();
  // A button's new state, glyph or place shows at once.
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
}

void TdxBarControl::PaintFloatingCaptionButtons(HDC DC) {
  TdxBarPainter* painter = Painter();
  TdxBarCaptionButtons* buttons = IsTemporaryBar() || !FBar ? nullptr : FBar->CaptionButtons();
  if (!painter || !buttons) return;
  for (Integer i = 0; i < buttons->Count(); ++i) {
    TdxBarCaptionButton* b = buttons->GetButton(i);
    const TRect r = b->Rect();
    if (IsRectEmpty(&r)) continue;
    // On the caption itself; the look's button face only while hot or pressed.
    if (b->State() == cbsHot || b->State() == cbsPressed)
      painter->PaintFlatCaptionButtonFace(DC, b->State() == cbsHot ? 1 : 2, r);
    TBitmap* glyph = b->Glyph();
    if (!glyph || glyph->Empty()) continue;
    const Integer gw = std::min<Integer>(glyph->Width(), r.right - r.left), gh = std::min<Integer>(glyph->Height(), r.bottom - r.top);
    TRect g{r.left + (r.right - r.left - gw) / 2, r.top + (r.bottom - r.top - gh) / 2, 0, 0};
    g.right = g.left + gw;
    g.bottom = g.top + gh;
    DrawStatefulGlyph(DC, g, g, glyph, nullptr, -1, b->Enabled() ? gdsNormal : gdsDisabled);
  }
}

void TdxBarControl::PressFloatingCaptionButton(Integer Index) {
  // Closing the active chain would also close a popup window the bar lies in.
  if (IsNotInPopupWindow()) CloseBar();
  TObjectLinkGuard self(this);
  if (!self.Alive() || !HandleAllocated() || !FBar) return;
  TdxBarCaptionButtons* buttons = FBar->CaptionButtons();
  if (Index < 0 || Index >= buttons->Count()) return;
  TObjectLinkGuard button(buttons->GetButton(Index));
  auto onButton = [this, buttons, Index](TPoint ScreenPoint) {
    RECT w{};
    GetWindowRect(Handle(), &w);
    return buttons->ButtonIndexAt(TPoint{ScreenPoint.x - w.left, ScreenPoint.y - w.top}) == Index;
  };
  // Only the held button shows pressed, and only while the mouse is on it.
  auto show = [buttons, Index](bool Pressed) {
    buttons->GetButton(Index)->ChangeState(Pressed ? cbsPressed : cbsNormal);
  };
  show(true);
  bool clicked = false;
  {
    TdxBarFinally done{[&] {
      if (self.Alive() && button.Alive()) show(false);
    }};
    clicked = TrackHeldButton(Handle(), [&] { return self.Alive() && button.Alive(); }, onButton, show);
  }
  if (clicked && self.Alive() && button.Alive()) CaptionButtonClicked(Index);
}

void TdxBarControl::CaptionButtonClicked(Integer Index) {
  TdxBarCaptionButtons* buttons = GetCaptionButtons();
  if (!buttons || Index < 0 || Index >= buttons->Count()) return;
  TdxBarCaptionButton* b = buttons->GetButton(Index);
  TObjectLinkGuard button(b);
  if (!IsNotInPopupWindow()) ClosePopup();
  if (button.Alive()) b->Click();
}

TRect TdxBarControl::CloseButtonRect() const {
  if (!HasCloseButton()) return TRect{};
  TRect caption = FloatingCaptionRect();
  Integer side = caption.bottom - caption.top;
  return TRect{caption.right - side, caption.top, caption.right, caption.bottom};
}

// ---- caption buttons of a main menu bar ----


bool TdxBarControl::ShowsMDIButtons() const {
  TdxBarManager* m = BarManager();
  if (!IsMainMenuBar() || !m || !m->IsMDIMaximized()) return false;
  HWND child = GetActiveMDIChildWindow();
  return child && GetSystemMenu(child, FALSE);
}

bool TdxBarControl::ShowsCaptionButtons() const {
  TdxBarManager* m = BarManager();
  return IsMainMenuBar() && (ShowsMDIButtons() || (m && m->ShowCloseButton()));
}

bool TdxBarControl::IsCaptionButtonEnabled(Integer Index, UINT Flags) const {
  if (Index == 1 || !ShowsMDIButtons()) return true;
  HWND child = GetActiveMDIChildWindow();
  HMENU menu = child ? GetSystemMenu(child, FALSE) : nullptr;
  if (!menu) return true;
  UINT state = GetMenuState(menu, kMDIButtonCommands[Index], MF_BYCOMMAND);
  return state == static_cast<UINT>(-1) || (state & Flags) == 0;
}

Integer TdxBarControl::CaptionButtonWidth() const { return GetSystemMetrics(SM_CXMENUSIZE) - 2; }
Integer TdxBarControl::CaptionButtonHeight() const { return GetSystemMetrics(SM_CYMENUSIZE) - 4; }
Integer TdxBarControl::CaptionButtonsWidth() const {
  if (!ShowsCaptionButtons()) return 0;
  return ShowsMDIButtons() && !IsVertical() ? 3 * CaptionButtonWidth() + 2 : CaptionButtonWidth();
}
Integer TdxBarControl::CaptionButtonsHeight() const {
  if (!ShowsCaptionButtons()) return 0;
  return ShowsMDIButtons() && IsVertical() ? 3 * CaptionButtonHeight() + 2 : CaptionButtonHeight();
}
Integer TdxBarControl::CaptionButtonsLength() const { return IsVertical() ? CaptionButtonsHeight() : CaptionButtonsWidth(); }

TRect TdxBarControl::CaptionButtonRect(Integer Index) const {
  if (Index < 0 || Index > 2 || !ShowsCaptionButtons()) return TRect{};
  const bool mdi = ShowsMDIButtons();
  if (!mdi && Index != 2) return TRect{};
  // Worked out along and across the rows; a vertical bar's rows are stacked from its right edge.
  const bool vertical = IsVertical();
  TRect client = ClientRect();
  Integer length = (vertical ? client.bottom : client.right) - (FDockingStyle != dsNone ? MarkAreaSize() : 0);
  Integer thickness = vertical ? client.right : client.bottom;
  Integer along = vertical ? CaptionButtonHeight() : CaptionButtonWidth();
  Integer across = vertical ? CaptionButtonWidth() : CaptionButtonHeight();
  Integer at = (thickness - across) / 2;
  TdxBarItemLinks* links = ItemLinks();
  if (WrapsItems() && links) {
    // The links of the last row: back from the last placed one to the end of the row before.
    std::vector<TdxBarItemLink*> row;
    for (Integer i = links->GetShownLinkCount() - 1; i >= 0; --i) {
      TdxBarItemLink* l = links->GetShownLink(i);
      TRect r = l->ItemRect();
      if (IsRectEmpty(&r) || !l->Control()) continue;
      if (!row.empty() && l->Control()->RowEnd) break;
      row.push_back(l);
    }
    if (!row.empty()) {
      bool reaches = false;
      for (TdxBarItemLink* l : row) {
        TRect r = l->ItemRect();
        Integer end = vertical ? thickness - r.left : r.bottom;
        reaches |= end > thickness - across;
      }
      at = reaches ? thickness - (row.front()->RowHeight() - across) / 2 - across : thickness - across;
    }
  }
  // the child's three buttons in a row, the close button set 2 pixels apart
  Integer start = mdi ? length + Index * along - CaptionButtonsLength() + (Index == 2 ? 2 : 0) : length - along;
  if (!vertical) return TRect{start, at, start + along, at + across};
  return TRect{thickness - (at + across), start, thickness - at, start + along};
}

Integer TdxBarControl::CaptionButtonAt(TPoint P) const {
  for (Integer i = 0; i < 3; ++i) {
    TRect r = CaptionButtonRect(i);
    if (PtInRect(&r, P)) return i;
  }
  return -1;
}

Integer TdxBarControl::CaptionButtonState(Integer Index) const {
  if (!IsCaptionButtonEnabled(Index, MF_GRAYED)) return 1;
  if (GCaptionPress.Bar != this) return 0;
  bool held = GCaptionPress.Held == Index, hot = GCaptionPress.Hot == Index;
  return held ? (hot ? 4 : 3) : hot ? 2 : 0;
}

void TdxBarControl::DrawCaptionButtons(HDC DC) {
  TdxBarPainter* p = Painter();
  if (!p) return;
  TdxBarWindowMetrics window;
  window.BackgroundBrush = BackgroundBrush();
  window.DrawBackground = [this](HDC ADC, const TRect& R) { DrawBackground(ADC, R); };
  TdxBarManager* m = BarManager();
  for (Integer i = 0; i < 3; ++i) {
    TRect r = CaptionButtonRect(i);
    if (!IsRectEmpty(&r)) p->PaintMDIChildCaptionButton(DC, r, i, CaptionButtonState(i), m && m->FlatCloseButton(), window);
  }
}

void TdxBarControl::WMLButtonUp(TMessage& Message) {
  if (FEditResizing && !FIgnoreNextClick) {
    // The release sets the edit's new width.
    TdxBarItemControl* c = EditBeingResized();
    FEditResizing = false;
    if (GetCapture() == Handle()) ReleaseCapture();
    TObjectLinkGuard self(this);
    if (c) c->EndResize(true);
    if (!self.Alive()) return;
  } else if (GCaptionPress.Bar == this && GCaptionPress.Held >= 0) {
    Integer held = GCaptionPress.Held;
    bool on = CaptionButtonAt(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)}) == held;
    GCaptionPress.Held = -1;
    GCaptionPress.Hot = on ? held : -1;
    if (GetCapture() == Handle()) ReleaseCapture();
    RedrawCaptionButtons(this);
    TObjectLinkGuard self(this);
    // Released on the button it pressed: the child's button acts on the active child, else the
    // manager's close button was clicked.
    if (on && ShowsMDIButtons()) {
      if (HWND child = GetActiveMDIChildWindow()) SendMessage(child, WM_SYSCOMMAND, kMDIButtonCommands[held], 0);
    } else if (on && held == 2) {
      if (TdxBarManager* m = BarManager()) m->DoCloseButtonClick();
    }
    if (!self.Alive()) return;
  }
  TCustomdxBarControl::WMLButtonUp(Message);
}

TRect TdxBarControl::MouseAreaRect() const {
  TRect r = TCustomdxBarControl::MouseAreaRect();
  if (FDockingStyle == dsNone || !FDockControl || !FDockControl->HandleAllocated()) return r;
  TPoint o = FDockControl->ClientToScreen(TPoint{0, 0});
  TRect site{o.x, o.y, o.x + FDockControl->ClientWidth(), o.y + FDockControl->ClientHeight()};
  TRect shown{};
  IntersectRect(&shown, &r, &site);
  return shown;
}

HDC TdxBarControl::AcquireWindowDC() {
  TdxBarManager* m = BarManager();
  if (!m || !m->IsCustomizingByOther()) return TCustomdxBarControl::AcquireWindowDC();
  FNonClientBitmap = std::make_unique<TBitmap>();
  FNonClientBitmap->SetPixelFormat(pf32bit);
  FNonClientBitmap->SetSize(Width(), Height());
  return FNonClientBitmap->Canvas()->Handle();
}

void TdxBarControl::ReleaseWindowDC(HDC DC) {
  if (!FNonClientBitmap || DC != FNonClientBitmap->Canvas()->Handle()) return TCustomdxBarControl::ReleaseWindowDC(DC);
  std::unique_ptr<TBitmap> frame = std::move(FNonClientBitmap);
  DimArea(DC, TRect{0, 0, Width(), Height()});
  // Only the frame goes to the window: the ring round the client area.
  TRect b = BorderSizes(FDockingStyle);
  HDC wdc = GetWindowDC(Handle());
  ClipCanvasToFrameBand(wdc, TRect{0, 0, Width(), Height()}, TRect{b.left, b.top, Width() - b.right, Height() - b.bottom});
  BitBlt(wdc, 0, 0, Width(), Height(), DC, 0, 0, SRCCOPY);
  ReleaseDC(Handle(), wdc);
}

Integer TdxBarControl::HitTest(Integer PlatformResult, TPoint ScreenPoint) {
  RECT w{};
  GetWindowRect(Handle(), &w);
  const TPoint wp{ScreenPoint.x - w.left, ScreenPoint.y - w.top};
  const TPoint cp = ScreenToClient(ScreenPoint);
  TdxBarManager* m = BarManager();
  const bool customizing = m && m->IsCustomizing();
  auto controlAt = [&]() -> TdxBarItemControl* {
    TdxBarItemControl* c = ItemControlAt(cp);
    return c && (customizing || c->CanBeActivated()) ? c : nullptr;
  };
  if (FDockingStyle != dsNone) {
    FHitCode = 0;
    if ((PlatformResult == HTCLIENT && !controlAt()) || PlatformResult == HTNOWHERE) {
      bool notBefore = IsVerticalStyle(FDockingStyle) ? cp.y >= 0 : cp.x >= 0;
      TRect mark = ShowsMark() ? MarkRect() : TRect{};
      if (notBefore && (PtInRect(&mark, cp) || CaptionButtonAt(cp) >= 0)) return PlatformResult;
      if (TRect g = SizeGripRect(); PtInRect(&g, wp)) return FHitCode = HTBOTTOMRIGHT;
      FHitCode = HTCAPTION;
      return HTCLIENT;
    }
    if (PlatformResult != HTCLIENT) FHitCode = PlatformResult;
    return HTCLIENT;
  }
  if (PlatformResult == HTNOWHERE) {
    // The frame bands size the bar: top, right, bottom, left in that order.
    TdxBarPainter* painter = Painter();
    Integer fw = painter ? painter->FloatingFrameWidth() : 0, fh = painter ? painter->FloatingFrameHeight() : 0;
    Integer width = w.right - w.left, height = w.bottom - w.top;
    if (wp.y < fh) return FHitCode = HTTOP;
    if (wp.x >= width - fw) return FHitCode = HTRIGHT;
    if (wp.y >= height - fh) return FHitCode = HTBOTTOM;
    if (wp.x < fw) return FHitCode = HTLEFT;
    TRect mark = CaptionMarkRect(), close = CloseButtonRect();
    if (!customizing && PtInRect(&mark, wp))
      FHitCode = HTCLIENT;
    else if (!customizing && FloatingCaptionButtonAt(wp) >= 0)
      FHitCode = HTCLIENT;
    else if (PtInRect(&close, wp)) {
      // Some looks leave the close button to the platform; the others hot-track it themselves.
      if (painter && painter->UsesSystemCloseHitTest()) {
        FHitCode = HTCLIENT;
        return HTCLOSE;
      }
      FHitCode = HTCLOSE;
    } else
      FHitCode = HTCAPTION;
    return HTCLIENT;
  }
  if (PlatformResult == HTCLIENT) {
    FHitCode = controlAt() || CaptionButtonAt(cp) >= 0 ? 0 : HTCAPTION;
    return HTCLIENT;
  }
  return FHitCode = PlatformResult;
}

void TdxBarControl::PaintNonClient(HDC DC) {
  RECT r{0, 0, Width(), Height()};
  TRect b = BorderSizes(FDockingStyle);
  TRect client{b.left, b.top, r.right - b.right, r.bottom - b.bottom};
  TdxBarPainter* painter = Painter();
  bool mainMenu = FBar && FBar->IsMainMenu();
  // The bar's background in the part of the frame between Outer and the links.
  auto fillRing = [&](const TRect& Outer) {
    if (IsRectEmpty(&Outer)) return;
    HRGN ring = CreateRectRgn(Outer.left, Outer.top, Outer.right, Outer.bottom);
    HRGN inner = CreateRectRgn(client.left, client.top, client.right, client.bottom);
    CombineRgn(ring, ring, inner, RGN_DIFF);
    Integer saved = SaveDC(DC);
    ExtSelectClipRgn(DC, ring, RGN_AND);
    if (painter->ShowsDockBackground(this)) {
      // The dock shows through the frame as through the client area, in client coordinates.
      POINT origin{};
      OffsetViewportOrgEx(DC, client.left, client.top, &origin);
      DrawDockBackground(DC, TRect{r.left - client.left, r.top - client.top, r.right - client.left, r.bottom - client.top});
      SetViewportOrgEx(DC, origin.x, origin.y, nullptr);
    } else if (TBitmap* bitmap = BackgroundBitmap(); bitmap && !bitmap->Empty()) {
      TileBitmap(DC, TRect{r.left, r.top, r.right, r.bottom}, bitmap);
    } else {
      painter->DrawBarBackgroundLayer(DC, TRect{r.left, r.top, r.right, r.bottom}, FDockingStyle, mainMenu,
                                       ViewState());
    }
    RestoreDC(DC, saved);
    DeleteObject(inner);
    DeleteObject(ring);
  };
  if (FDockingStyle == dsNone && painter) {
    // The look's frame first; only the look's extra room inside it takes the bar's background.
    HBRUSH brush = painter->ToolbarBrush();
    painter->PaintFloatingBarFrame(DC, TRect{r.left, r.top, r.right, r.bottom}, brush, this);
    if (HasFloatingExtraBorders()) {
      Integer side = painter->FloatingBarExtraSideWidth();
      fillRing(TRect{client.left - side, client.top - painter->FloatingBarExtraTopHeight(), client.right + side,
                     client.bottom + painter->FloatingBarExtraBottomHeight()});
    }
    if (!ShowsFloatingCaption()) return;
    TFont capFont;
    if (TdxBarManager* m = BarManager()) capFont.Assign(m->BarCaptionFont());
    HWND owner = GetParent(Handle());
    bool active = !owner || GetActiveWindow() == owner || GetActiveWindow() == Handle();
    TRect caption = painter->FloatingCaptionRect(TRect{r.left, r.top, r.right, r.bottom});
    bool close = HasCloseButton();
    TRect mark = CaptionMarkRect();
    // A skin draws the caption itself, its text kept left of the caption buttons.
    Integer h = caption.bottom - caption.top;
    TRect closeRect = close ? TRect{caption.right - h, caption.top, caption.right, caption.bottom} : TRect{};
    TRect buttons{};
    UnionRect(&buttons, &closeRect, &mark);
    String text = FBar ? FBar->Caption() : String();
    if (painter->DrawFloatingBarSkinCaption(DC, TRect{r.left, r.top, r.right, r.bottom}, client, buttons, text,
                                            capFont.Handle(), ViewState())) {
      if (close) painter->PaintFloatingCloseButton(DC, closeRect, FCloseButtonState, active);
    } else {
      // The caption's text stops before the mark.
      Integer saved = SaveDC(DC);
      if (!IsRectEmpty(&mark)) ExcludeClipRect(DC, mark.left, mark.top, mark.right, mark.bottom);
      painter->PaintFloatingBarCaption(DC, brush, caption, text, capFont.Handle(), active, close, FCloseButtonState,
                                       mark);
      RestoreDC(DC, saved);
    }
    if (!IsRectEmpty(&mark)) painter->PaintFloatingCaptionMark(DC, brush, mark, active, CurrentMarkState(), close, FQuickPopup);
    PlaceFloatingCaptionButtons();
    PaintFloatingCaptionButtons(DC);
    return;
  }
  if (FDockingStyle == dsNone) {
    FillFrameRing(DC, r, client);
    HBRUSH border = CreateSolidBrush(ColorToRGB(clBtnShadow));
    FrameRect(DC, &r, border);
    DeleteObject(border);
    if (!ShowsFloatingCaption()) return;
    RECT cap{3, 3, r.right - 3, 3 + 15};
    HBRUSH capBrush = CreateSolidBrush(ColorToRGB(clActiveCaption));
    FillRect(DC, &cap, capBrush);
    DeleteObject(capBrush);
    TFont capFont;
    if (TdxBarManager* m = BarManager()) capFont.Assign(m->BarCaptionFont());
    HGDIOBJ old = SelectObject(DC, capFont.Handle());
    SetBkMode(DC, TRANSPARENT);
    SetTextColor(DC, ColorToRGB(clCaptionText));
    RECT text = cap;
    text.left += 3;
    text.right -= cap.bottom - cap.top;
    String caption = FBar ? FBar->Caption() : String();
    DrawText(DC, caption.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    if (HasCloseButton()) {
      // The close button: a cross in the caption's right end.
      HPEN pen = CreatePen(PS_SOLID, 2, ColorToRGB(clCaptionText));
      HGDIOBJ oldPen = SelectObject(DC, pen);
      Integer cx = cap.right - (cap.bottom - cap.top) / 2 - 1, cy = (cap.top + cap.bottom) / 2;
      MoveToEx(DC, cx - 3, cy - 3, nullptr);
      LineTo(DC, cx + 4, cy + 4);
      MoveToEx(DC, cx + 3, cy - 3, nullptr);
      LineTo(DC, cx - 4, cy + 4);
      SelectObject(DC, oldPen);
      DeleteObject(pen);
    }
    SelectObject(DC, old);
    return;
  }
  if (FBar && FBar->BorderStyle() == bbsNone) {
    if (!painter || !FBar->IsStatusBarLike()) return;
    // The strip above the links and the grip continue the window's own background.
    TRect all{r.left, r.top, r.right, r.bottom};
    TdxBarWindowMetrics window;
    window.DrawBackground = [this, painter, all](HDC ADC, const TRect& R) {
      Integer saved = SaveDC(ADC);
      IntersectClipRect(ADC, R.left, R.top, R.right, R.bottom);
      if (TBitmap* bitmap = BackgroundBitmap(); bitmap && !bitmap->Empty())
        TileBitmap(ADC, R, bitmap);
      else
        painter->PaintDockBackground(ADC, all, dsBottom);
      RestoreDC(ADC, saved);
    };
    // The whole frame takes the background first: the grip's column above the grip belongs to
    // neither part.
    HRGN ring = CreateRectRgn(0, 0, r.right, r.bottom);
    HRGN inner = CreateRectRgn(client.left, client.top, client.right, client.bottom);
    CombineRgn(ring, ring, inner, RGN_DIFF);
    Integer saved = SaveDC(DC);
    ExtSelectClipRgn(DC, ring, RGN_AND);
    window.DrawBackground(DC, all);
    RestoreDC(DC, saved);
    DeleteObject(inner);
    DeleteObject(ring);
    painter->PaintStatusBarTopStrip(DC, all, window);
    if (FSizeGripShown) painter->PaintStatusBarSizeGrip(DC, all, window);
    return;
  }
  if (painter) {
    // The look's border ring is its frame's own; inside it the frame continues the bar's
    // background. A skin's bar part covers the whole window.
    TRect inner{r.left, r.top, r.right, r.bottom};
    if (!painter->IsSkinPainter()) {
      TRect border = painter->DockedBarBorderRect(mainMenu, FDockingStyle);
      inner = TRect{r.left + border.left, r.top + border.top, r.right - border.right, r.bottom - border.bottom};
    }
    fillRing(inner);
    // The dock's own rectangle gives the corners their dock colour.
    TRect dock = r;
    if (TWinControl* site = Parent()) dock = TRect{-Left(), -Top(), site->ClientWidth() - Left(), site->ClientHeight() - Top()};
    HRGN frameRgn = CreateRectRgn(0, 0, r.right, r.bottom);
    HRGN clientRgn = CreateRectRgn(client.left, client.top, client.right, client.bottom);
    CombineRgn(frameRgn, frameRgn, clientRgn, RGN_DIFF);
    Integer saved = SaveDC(DC);
    ExtSelectClipRgn(DC, frameRgn, RGN_AND);
    painter->PaintDockedBarFrame(DC, BackgroundBrush(), r, dock, FDockingStyle, mainMenu, !mainMenu);
    // A look's mark may reach into the frame: its part there is drawn over the frame (whose colour it
    // rounds its corner into), in client coordinates as the links draw it; the frame then outlines it.
    if (TRect mark = ShowsMark() ? MarkRect() : TRect{};
        !IsRectEmpty(&mark) && (mark.left < 0 || mark.top < 0 || mark.right > client.right - client.left ||
                                mark.bottom > client.bottom - client.top)) {
      POINT origin{};
      SetViewportOrgEx(DC, client.left, client.top, &origin);
      TdxBarWindowMetrics window;
      window.BackgroundBrush = BackgroundBrush();
      window.DrawBackground = [this](HDC ADC, const TRect& R) { DrawBackground(ADC, R); };
      window.MarkPopup = FQuickPopup;
      painter->PaintToolbarMark(DC, window, mark, !IsVertical(), FTruncated, CurrentMarkState(), PlainBorderForMark());
      SetViewportOrgEx(DC, origin.x, origin.y, nullptr);
      TRect markInFrame = mark;
      OffsetRect(&markInFrame, client.left, client.top);
      painter->PaintDockedBarFrame(DC, BackgroundBrush(), r, dock, FDockingStyle, mainMenu, !mainMenu, markInFrame,
                                   CurrentMarkState());
    }
    RestoreDC(DC, saved);
    DeleteObject(clientRgn);
    DeleteObject(frameRgn);
    return;
  }
  FillFrameRing(DC, r, client);
  DrawEdge(DC, &r, BDR_RAISEDINNER, BF_RECT);
  // The grip: two raised lines across the drag area.
  bool vertical = IsVerticalStyle(FDockingStyle);
  for (Integer k = 0; k < 2; ++k) {
    RECT g = vertical ? RECT{3, 3 + k * 3, r.right - 3, 5 + k * 3} : RECT{3 + k * 3, 3, 5 + k * 3, r.bottom - 3};
    DrawEdge(DC, &g, BDR_RAISEDINNER, BF_RECT);
  }
}

void TdxBarControl::Dispatch(TMessage& Message) {
  // Whoever cancels the mode takes the mouse from a held or lit caption button.
  if (Message.Msg == WM_CANCELMODE && GCaptionPress.Bar == this) {
    if (GCaptionPress.Held >= 0 && GetCapture() == Handle()) ReleaseCapture();
    GCaptionPress = TCaptionButtonPress{};
    RedrawCaptionButtons(this);
  }
  switch (Message.Msg) {
    case WM_TIMER:
      if (Message.WParam == kMarkTimerId && FMarkTimer) {
        MarkTimerTick();
        return;
      }
      break;
    case WM_DESTROY:
      FMarkTimer = false;
      // A window destroyed from outside (with the owner's window) waits for the owner's next one.
      if (FBar && FBar->Visible() && !IsUpdating() && !IsTemporaryBar() && !ControlState().Contains(csDestroyingHandle) &&
          !ComponentState().Contains(csDestroying) && BarManager() && !BarManager()->IsDestroying()) {
        // Without a site going down nothing brings the window back: the bar hides.
        if (BarManager()->IsBarRestoring())
          BarManager()->AddRestoringBar(FBar);
        else
          BarManager()->QueueLostBarWindow(FBar);
      }
      break;
    case WM_NCCALCSIZE: {
      RECT* r = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                               : reinterpret_cast<RECT*>(Message.LParam);
      if (!FMoving && !FChangingMoving) FSizeGripShown = FBar && FBar->HasSizeGrip();
      TRect b = BorderSizes(FDockingStyle);
      r->left += b.left;
      r->top += b.top;
      r->right = std::max(r->left, r->right - b.right);
      r->bottom = std::max(r->top, r->bottom - b.bottom);
      Message.Result = 0;
      return;
    }
    case WM_NCPAINT: {
      HDC dc = AcquireWindowDC();
      try {
        PaintNonClient(dc);
      } catch (...) {
        ReleaseWindowDC(dc);
        throw;
      }
      ReleaseWindowDC(dc);
      Message.Result = 0;
      return;
    }
    case WM_NCHITTEST:
      TCustomdxBarControl::Dispatch(Message);
      Message.Result =
          HitTest(static_cast<Integer>(Message.Result), TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
      return;
    case WM_SETCURSOR: {
      TPoint p{};
      GetCursorPos(&p);
      TPoint cp = ScreenToClient(p);
      // The edges of the chosen edit size it while customizing.
      if (FEditResizing || ResizeHandleControlAt(cp)) {
        ::SetCursor(CursorToHandle(crdxBarEditSizing));
        Message.Result = 1;
        return;
      }
      // The grip shows the move cursor; the rest of the bar, and all of a bar that cannot move,
      // the ordinary one (the move cursor a grip left behind must not outlast a lock).
      if (!FMoving) {
        TRect drag = CanDragBar() ? DragAreaRect() : TRect{};
        SetCursor(PtInRect(&drag, cp) ? crSizeAll : crDefault);
      }
      break;
    }
    case WM_CAPTURECHANGED:
      // The mouse taken elsewhere gives the sizing up: the edit keeps its width.
      if (FEditResizing && reinterpret_cast<HWND>(Message.LParam) != Handle()) {
        TdxBarItemControl* c = EditBeingResized();
        FEditResizing = false;
        if (c) c->EndResize(false);
      }
      break;
    case WM_NCLBUTTONDBLCLK:
      if (Message.WParam == HTCAPTION) {
        ToggleDocking();
        return;
      }
      // A quick second click on a close button the platform hit-tests is still a press on it.
      if (Message.WParam == HTCLOSE) {
        Message.Result = SendMessage(Handle(), WM_NCLBUTTONDOWN, Message.WParam, Message.LParam);
        return;
      }
      break;
    case WM_NCLBUTTONDOWN: {
      TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      if (Message.WParam == HTCAPTION && FBar && FBar->CanMove()) {
        MoveLoop(p);
        return;
      }
      if (Message.WParam == HTBOTTOMRIGHT && FDockingStyle != dsNone) {
        // The status bar's grip sizes the form it lies in.
        if (TCustomForm* form = ::GetParentForm(this); form && form->HandleAllocated())
          SendMessage(form->Handle(), WM_SYSCOMMAND, SC_SIZE + WMSZ_BOTTOMRIGHT, Message.LParam);
        return;
      }
      if (Message.WParam == HTCLOSE) {
        if (!FBar || !PressCloseButton(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)})) return;
        // The window goes with the bar's visibility: nothing of it is touched afterwards.
        TdxBar* bar = FBar;
        TdxBarManager* m = bar->GetBarManager();
        bar->SetVisible(false);
        if (m) {
          m->MarkModified();
          m->DoBarClose(bar);
        }
        return;
      }
      // A floating bar's edges size it through the platform's size loop.
      if (FDockingStyle == dsNone && (Message.WParam == HTLEFT || Message.WParam == HTRIGHT ||
                                      Message.WParam == HTTOP || Message.WParam == HTBOTTOM)) {
        TCustomdxBarControl::Dispatch(Message);
        return;
      }
      Message.Result = 0;
      return;
    }
    case WM_GETMINMAXINFO: {
      TCustomdxBarControl::Dispatch(Message);
      // WM_SIZING fits the bar to its links; the tracking sizes only keep the window from vanishing.
      auto* mmi = reinterpret_cast<MINMAXINFO*>(Message.LParam);
      mmi->ptMinTrackSize = POINT{10, 10};
      mmi->ptMaxTrackSize = mmi->ptMaxSize = mmi->ptMaxPosition = POINT{30000, 30000};
      return;
    }
    case WM_SIZING:
      TCustomdxBarControl::Dispatch(Message);
      if (FDockingStyle == dsNone) {
        SizeFloatingBar(static_cast<Integer>(Message.WParam), *reinterpret_cast<RECT*>(Message.LParam));
        Message.Result = 1;
      }
      return;
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS; return;
    case WM_MOUSEACTIVATE:
      TCustomdxBarControl::Dispatch(Message);
      // A pressed floating bar comes to the front, still without taking the activation.
      if (FDockingStyle == dsNone && !FActive && HandleAllocated())
        SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return;
    case WM_WINDOWPOSCHANGING:
      TCustomdxBarControl::Dispatch(Message);
      if (FDockingStyle == dsNone) KeepReachable(*reinterpret_cast<WINDOWPOS*>(Message.LParam));
      return;
    case WM_WINDOWPOSCHANGED: {
      TCustomdxBarControl::Dispatch(Message);
      if (ComponentState().Contains(csDestroying)) return;
      // The open quick popup stays joined to the mark where it now lies, also when the dock
      // places the bar (its shadow would stay over the old place).
      if (const auto* moved = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
          FQuickPopup && (!(moved->flags & SWP_NOMOVE) || !(moved->flags & SWP_NOSIZE))) {
        FQuickPopup->SetOwnerBounds(MarkScreenRect());
        FQuickPopup->UpdateShadow();
        if (FQuickPopup->HandleAllocated()) SendMessage(FQuickPopup->Handle(), WM_NCPAINT, 1, 0);
      }
      if (const auto* moved = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
          !(moved->flags & SWP_NOMOVE) || !(moved->flags & SWP_NOSIZE))
        RecheckMouseAfterPlacing();
      if (IsUpdating()) return;
      // A docked bar's place is stored by its site when it places the bar.
      if (FDockingStyle == dsNone) StoreBarPosition();
      // Sized in place (the form grew, was maximized or restored): the grip may come or go.
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
      if (FBar && !(pos->flags & SWP_NOSIZE) && (pos->flags & SWP_NOMOVE) && FBar->HasSizeGrip() != FSizeGripShown)
        RecalcNonClient();
      // A popup copy hidden from outside closes.
      if ((pos->flags & SWP_HIDEWINDOW) && IsTemporaryBar()) ClosePopup();
      return;
    }
    case WM_SIZE:
      TCustomdxBarControl::Dispatch(Message);
      if (!ComponentState().Contains(csDestroying)) {
        CalculateViewInfo();
        Invalidate();
        // A window kind with caption buttons places them for the new size.
        AfterResize(nullptr);
      }
      return;
    case WM_DXBARREBUILD:
      RebuildBar();
      if (FDockControl && !IsUpdating()) FDockControl->Rearrange();
      return;
    default: break;
  }
  TCustomdxBarControl::Dispatch(Message);
}

// ---- moving with the pointer ----

namespace {
bool DockingAllowed(TdxBar* ABar, TdxBarDockingStyle Style, TdxDockControl* ASite) {
  if (TdxBarManager* m = ABar->GetBarManager()) return m->CanDock(ABar, Style, ASite);
  if (ABar->NotDocking().Contains(Style)) return false;
  return !ASite || ASite->IsInternal() || ASite->CanDockBar(ABar);
}

// A site inside a child window (a panel) takes a bar only where that window is the topmost
// visible child of its own parent at the pointer: a site covered there, or the margin of the
// docking zone outside that window, takes none.
bool IsSiteCoveredAt(TdxDockControl* ASite, TPoint P) {
  if (!ASite->HandleAllocated()) return false;
  HWND parent = GetParent(ASite->Handle());
  if (!parent || !(GetWindowLong(parent, GWL_STYLE) & WS_CHILD)) return false;
  HWND grand = GetParent(parent);
  if (!grand) return false;
  POINT cp{P.x, P.y};
  ScreenToClient(grand, &cp);
  return ChildWindowFromPointEx(grand, cp, CWP_SKIPINVISIBLE) != parent;
}

void DockingTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  TdxBarControl* w = GDockingWindow;
  if (GDockingTimer) KillTimer(nullptr, GDockingTimer);
  GDockingTimer = 0;
  GDockingWindow = nullptr;
  if (!w || !IsBarControlAlive(w) || !w->Moving()) return;
  TdxBars* bars = w->Bar() ? w->Bar()->GetBars() : nullptr;
  if (!bars) return;
  TPoint p{};
  GetCursorPos(&p);
  p.x += bars->MoveOffset.x;
  p.y += bars->MoveOffset.y;
  GInDockingTimer = true;
  TdxBarFinally done{[] { GInDockingTimer = false; }};
  bars->MoveBarTo(w, p);
}
}  // namespace

TdxBarDockingStyle TdxBars::FindDockTarget(TdxBar* ABar, TPoint P, TdxDockControl*& ASite) const {
  ASite = nullptr;
  if (!ABar || (FMovingBar == ABar && GetAsyncKeyState(VK_CONTROL) < 0)) return dsNone;
  TdxBarManager* m = FBarManager;
  for (int pass = 0; pass < 2; ++pass) {
    for (TdxBarDockingStyle s : {dsLeft, dsRight, dsTop, dsBottom})
      for (Integer i = 0; m && i < m->GetDockControlCount(); ++i) {
        TdxDockControl* d = m->GetDockControl(i);
        if (d->GetDockingStyle() != s) continue;
        // A site the user cannot reach (hidden, disabled, or on a hidden or disabled form) takes
        // no bar, and is not offered to OnDocking.
        if (!d->Parent() || !d->Parent()->Showing() || !d->Visible()) continue;
        if (!m->IsDesigning() && !d->CanFocus()) continue;
        if (!DockingAllowed(ABar, s, d)) continue;
        TRect z = d->DockingZoneRect();
        if (!PtInRect(&z, P) || IsSiteCoveredAt(d, P)) continue;
        ASite = d;
        return s;
      }
    if (FMovingBar != ABar) break;
    P.x -= MoveOffset.x;
    P.y -= MoveOffset.y;
  }
  return dsNone;
}

void TdxBars::DockBarAt(TdxBarDockingStyle Style, TdxDockControl* ADockControl, TPoint P, TdxBarControl* W) {
  TdxDockControl* d = ADockControl ? ADockControl : GetDockControl(Style);
  if (d && W) d->DockBarAt(W, P, true);
}

void TdxBars::UndockBar(TdxBarDockingStyle Style, TdxDockControl* ADockControl, TdxBarControl* W) {
  TdxDockControl* d = ADockControl ? ADockControl : GetDockControl(Style);
  if (d && W) d->UndockBar(W, nullptr, true);
}

void TdxBars::MoveBar(TdxBarControl* W) {
  if (!W || !W->Bar() || W->Bar()->GetBars() != this || !W->CanDragBar()) return;
  TPoint p{};
  GetCursorPos(&p);
  W->MoveLoop(p);
}

void TdxBars::MoveBarTo(TdxBarControl* W, TPoint P) {
  TdxBar* bar = W ? W->Bar() : nullptr;
  if (!bar) return;
  TdxDockControl* site = nullptr;
  TdxBarDockingStyle style = FindDockTarget(bar, P, site);
  // A place the manager refuses (floating, for a bar that may not float) is not taken.
  if (!DockingAllowed(bar, style, site)) return;
  if (!GInDockingTimer && W->DockingStyle() == dsNone && style != dsNone) {
    // A floating bar docks only after resting over the zone for the manager's waiting time.
    if (GDockingTimer) KillTimer(nullptr, GDockingTimer);
    GDockingTimer = SetTimer(nullptr, 0, FBarManager ? FBarManager->WaitForDockingTime() : 21, DockingTimerProc);
    GDockingWindow = W;
    style = dsNone;
    site = nullptr;
  }
  if (style == dsNone) {
    P.x -= MoveOffset.x;
    P.y -= MoveOffset.y;
  }
  if (style == W->DockingStyle() && site == W->DockControl()) {
    if (style != dsNone) {
      site->MoveBarInDock(W, P);
    } else {
      TPoint o = W->GetDragOffsetForStyle(dsNone);
      SetWindowPos(W->Handle(), nullptr, P.x - o.x, P.y - o.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return;
  }
  W->HideBarWindow();
  if (W->DockingStyle() != dsNone) UndockBar(W->DockingStyle(), W->DockControl(), W);
  if (bar->ItemLinks()) bar->ItemLinks()->SetShownLimit(-1);
  MoveOffset = TPoint{0, 0};
  W->BeginUpdate();
  {
    TdxBarFinally end{[W] { W->EndUpdate(); }};
    W->ApplyDockingStyle(style, site);
  }
  if (style != dsNone) {
    DockBarAt(style, site, P, W);
  } else {
    TSize sz = W->CalcSizeForStyle(dsNone);
    TPoint o = W->GetDragOffsetForStyle(dsNone);
    W->SetBounds(P.x - o.x, P.y - o.y, sz.cx, sz.cy);
    W->RebuildBar();
  }
  W->SetVisible(true);
}

void TdxBarControl::MoveLoop(TPoint ScreenPoint) {
  TdxBars* bars = FBar ? FBar->GetBars() : nullptr;
  if (!bars || !HandleAllocated()) return;
  TcxObjectLink* self = CreateObjectLink(this);
  TdxBarFinally release{[self] { ReleaseObjectLink(self); }};
  RECT w{};
  GetWindowRect(Handle(), &w);
  bars->MoveOffset = TPoint{0, 0};
  FDragOffset = TPoint{ScreenPoint.x - w.left, ScreenPoint.y - w.top};
  FPressOffset = FDragOffset;
  FPressWidth = w.right - w.left;
  FPressHeight = w.bottom - w.top;
  FMoveStartStyle = FDockingStyle;
  SetMoving(true);
  if (TdxDockControl* site = FDockingStyle != dsNone ? FDockControl : nullptr; site && site->FindCol(this)) {
    // The pointer counts from the split point of the bar's row, wherever the grip was taken: a
    // small move keeps the bar in its row. The column stays where it was meanwhile.
    TdxDockCol* col = site->FindCol(this);
    col->Pos = site->IsVertical() ? TPoint{col->Pos.x, FBar->DockedTop()} : TPoint{FBar->DockedLeft(), col->Pos.y};
    TPoint colScreen = site->ClientToScreen(col->Pos);
    Integer row = FBar->Row();
    bool oneOnRow = col->Row()->GetColCount() == 1;
    site->UndockBar(this, col, false);
    TPoint split = ScreenPoint;
    site->RowSplitPoint(row, oneOnRow, split);
    if (site->IsVertical())
      bars->MoveOffset.x = split.x - ScreenPoint.x;
    else
      bars->MoveOffset.y = split.y - ScreenPoint.y;
    BeginUpdate();
    TdxBarFinally end{[this] { EndUpdate(); }};
    site->DockBarAt(this, colScreen, false);
  }
  TPoint last = ScreenPoint;
  // The mouse is held by a window that lives through the move (the application's window when it
  // shows, else the form's): the bar's own window changes when it docks or floats. It is taken
  // before the pending paints run, so no input read meanwhile goes elsewhere.
  HWND captureWnd = nullptr;
  if (TdxBarManager* m = BarManager()) captureWnd = m->GetCustomizingOwnerWindow();
  if (!captureWnd) captureWnd = Handle();
  SetCapture(captureWnd);
  DispatchPendingPaints();
  // The move reads its own keys: the manager's key handling stands aside until it ends.
  TdxBarDesignController* design = GetBarDesignController();
  if (design) design->SetDragging(true);
  TdxBarFinally lower{[design] {
    if (design) design->SetDragging(false);
  }};
  for (;;) {
    if (!self->Ref) break;
    HWND cap = GetCapture();
    if (!cap || cap != captureWnd) break;
    MSG msg;
    if (!GetModalMessage(&msg)) break;
    if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) {
      if (msg.wParam == VK_ESCAPE) break;
      if (msg.wParam == VK_CONTROL) {
        TPoint p{};
        GetCursorPos(&p);
        bars->MoveBarTo(this, TPoint{p.x + bars->MoveOffset.x, p.y + bars->MoveOffset.y});
        last = p;
      }
      continue;
    }
    if (msg.message == WM_MOUSEMOVE) {
      TPoint p{};
      GetCursorPos(&p);
      if (p.x != last.x || p.y != last.y) {
        last = p;
        bars->MoveBarTo(this, TPoint{p.x + bars->MoveOffset.x, p.y + bars->MoveOffset.y});
      }
      continue;
    }
    if (msg.message == WM_LBUTTONUP) break;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  KillDockingTimer();
  if (GetCapture() == captureWnd) ReleaseCapture();
  if (!self->Ref) {
    bars->SetMovingBar(nullptr);
    return;
  }
  SetMoving(false);
  bars->MoveOffset = TPoint{0, 0};
  if (FDockControl) {
    FDockControl->UpdateColPositions();
    StoreBarPosition();
  }
}
