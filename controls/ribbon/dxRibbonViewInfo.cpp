// The ribbon's layout: the rectangles of its areas, its height, hit tests and the order its own
// parts are painted in.
#include "dxRibbon.h"
#include "dxRibbonFormCaptionHelper.h"
#include "cxGeometry.h"
#include "dxBarRoutines.h"
#include "dxRibbonPainter.h"
#include "dxRibbonQuickAccessBar.h"

namespace {

// MulDiv rounds to the nearest pixel: 10 becomes 15 at 144 dots per inch and stays 10 at 96, which
// is also assumed without a screen.
Integer ScaleToScreen(Integer Value) { return MulDiv(Value, Screen ? Screen->PixelsPerInch() : 96, 96); }

}  // namespace

TdxRibbonViewInfo::TdxRibbonViewInfo(TdxCustomRibbon* ARibbon)
    : FRibbon(ARibbon), FTabsViewInfo(std::make_unique<TdxRibbonTabsViewInfo>(this)) {}

TdxRibbonViewInfo::~TdxRibbonViewInfo() = default;

// ---------------------------------------------------------------------------------------------
// Visibility

bool TdxRibbonViewInfo::IsRibbonUsable(bool IgnoreHidden) const {
  // IgnoreHidden asks what the ribbon would have if the form were large enough, leaving out the
  // hidden state that Calculate sets for small forms.
  return FRibbon->HasBarManager() && (IgnoreHidden || !FRibbon->Hidden());
}

bool TdxRibbonViewInfo::HasTabHeaders(bool IgnoreHidden) const {
  return (IgnoreHidden || !FRibbon->Hidden()) && FRibbon->ShowTabHeaders();
}

bool TdxRibbonViewInfo::HasQuickAccessToolbar(bool IgnoreHidden) const {
  TdxRibbonQuickAccessToolbar* toolbar = FRibbon->QuickAccessToolbar();
  return IsRibbonUsable(IgnoreHidden) && toolbar && toolbar->Visible() && toolbar->Toolbar() &&
         toolbar->Toolbar()->Visible();
}

bool TdxRibbonViewInfo::IsQuickAccessToolbarBelow() const {
  return FRibbon->QuickAccessToolbar() && FRibbon->QuickAccessToolbar()->Position() == qtpBelowRibbon;
}

bool TdxRibbonViewInfo::HasTabGroups(bool IgnoreHidden) const {
  // Counted from the tabs themselves: the headers are rebuilt only after the toolbar below the
  // ribbon has been placed under the groups.
  return IsRibbonUsable(IgnoreHidden) && (FRibbon->ShowTabGroups() || FRibbon->IsTabGroupsPopupOpen()) &&
         FRibbon->Tabs() && FRibbon->VisibleTabCount() > 0;
}

bool TdxRibbonViewInfo::HasApplicationButton(bool IgnoreHidden) const {
  // The button reaches above the tab row, so it needs a strip there: either the form caption or
  // the quick access toolbar placed above.
  return (IgnoreHidden || !FRibbon->Hidden()) && FRibbon->ApplicationButton()->Visible() &&
         HasTabHeaders(IgnoreHidden) &&
         (FHasCaption || (HasQuickAccessToolbar(IgnoreHidden) && !IsQuickAccessToolbarBelow()));
}

bool TdxRibbonViewInfo::IsQuickAccessToolbarInCaption(bool IgnoreHidden) const {
  return FHasCaption && !IsQuickAccessToolbarBelow() && HasQuickAccessToolbar(IgnoreHidden);
}

bool TdxRibbonViewInfo::IsQuickAccessToolbarOnGlass() const { return FUsesGlass && IsQuickAccessToolbarInCaption(); }

bool TdxRibbonViewInfo::HasHelpButton() const {
  return !FRibbon->Hidden() && HasTabHeaders() && FRibbon->OnHelpButtonClick().Assigned();
}

bool TdxRibbonViewInfo::HasMDIButtons() const {
  if (FRibbon->Hidden() || !HasTabHeaders() || !IsRibbonUsable()) return false;
  TdxBarManager* m = FRibbon->BarManager();
  if (!m || !m->IsMDIMaximized()) return false;
  HWND child = GetActiveMDIChildWindow();
  // A child window without a system menu has no handle to return here, and then the ribbon shows
  // no buttons for it.
  return child && GetSystemMenu(child, FALSE) != nullptr;
}

// Decides whether Calculate hides the ribbon. It must not depend on the hidden state itself, or
// the second pass in Calculate could flip it back. A form 299 wide is too small at any height; one
// of 300 by 250 is not.
bool TdxRibbonViewInfo::IsFormTooSmall() const {
  if (FRibbon->InDesignMode()) return false;
  TCustomForm* form = FRibbon->ParentForm();
  if (!form) return false;
  if (form->HandleAllocated() && IsIconic(form->Handle())) return true;
  return form->Width() < 300 || form->Height() < 250;
}

// ---------------------------------------------------------------------------------------------
// Calculation

void TdxRibbonViewInfo::Calculate(const TRect& ABounds) {
  FBounds = ABounds;
  // Only a ribbon form draws a caption (the program itself has none).
  TCustomForm* form = FRibbon->ParentForm();
  // These two flags come first because the toolbar, caption and offset calculations below all read
  // them.
  FHasCaption = FRibbon->SupportNonClientDrawing() && FRibbon->FormCaptionHelper() &&
                dynamic_cast<IdxRibbonForm*>(form) && !form->ComponentState().Contains(csDestroying);
  FUsesGlass = FHasCaption && FRibbon->FormCaptionHelper()->UsesGlass();
  // The row height and scroll button width come from the tab header font, so the fonts must be
  // current before any rectangle is computed.
  FRibbon->Fonts()->UpdateFonts();
  // The order matters: the toolbar starts at the application button's right edge, and the caption
  // text starts after the toolbar.
  CalculateApplicationButton();
  CalculateQuickAccessToolbar();
  CalculateCaption();
  const bool hide = IsFormTooSmall();
  // Groups come before the height, which reads their bottom edge. MDI buttons come before the help
  // button, which sits to their left, and both before the tabs, which end where the buttons begin.
  if (hide == FRibbon->Hidden()) {
    FTabsViewInfo->Rebuild();
    CalculateGroupsArea();
    CalculateMDIButtons();
    CalculateHelpButton();
    CalculateTabs();
    UpdateRibbonHeight();
    return;
  }
  // When the hidden state changes, everything is computed again with the new value. The recursion
  // stops there because the second pass finds both values equal.
  FRibbon->SetHidden(hide);
  Calculate(ABounds);
  // CalculateGroupsArea skips the dock controls of a hidden ribbon, so the active tab's is updated
  // here.
  if (FRibbon->Hidden() && FRibbon->ActiveTab()) FRibbon->ActiveTab()->UpdateDockControl();
}

void TdxRibbonViewInfo::CalculateApplicationButton() {
  if (HasApplicationButton()) {
    FApplicationButtonBounds = GetApplicationButtonBounds();
    FApplicationButtonFace = GetApplicationButtonFaceRect();
  } else {
    FApplicationButtonBounds = FApplicationButtonFace = TRect{};
  }
}

TSize TdxRibbonViewInfo::GetApplicationButtonSize() const {
  const TSize base = GetApplicationButtonBaseSize();
  return TSize{ScaleToScreen(base.cx), ScaleToScreen(base.cy)};
}

TRect TdxRibbonViewInfo::GetApplicationButtonMargins() const {
  return TRect{ScaleToScreen(4), ScaleToScreen(10), ScaleToScreen(4), ScaleToScreen(0)};
}

TRect TdxRibbonViewInfo::GetApplicationButtonBounds() const {
  const TSize size = GetApplicationButtonSize();
  const TRect m = GetApplicationButtonMargins();
  return TRect{0, 0, size.cx + m.left + m.right, size.cy + m.top + m.bottom};
}

// The face is centred in the cell, not offset by the margins. At 96 dots per inch the margins of
// 10 above and 0 below therefore leave 5 on each side.
TRect TdxRibbonViewInfo::GetApplicationButtonFaceRect() const {
  const TSize size = GetApplicationButtonSize();
  const TRect cell = GetApplicationButtonBounds();
  const Integer dx = (GetRectWidth(cell) - size.cx) / 2;
  const Integer dy = (GetRectHeight(cell) - size.cy) / 2;
  return TRect{cell.left + dx, cell.top + dy, cell.left + dx + size.cx, cell.top + dy + size.cy};
}

// Covers the whole cell, margins included. Each call creates a new GDI region that is not kept
// here, so the caller has to release it or pass it on; null means there is no button.
HRGN TdxRibbonViewInfo::CreateApplicationButtonRegion() const {
  if (!HasApplicationButton()) return nullptr;
  const TRect& r = FApplicationButtonBounds;
  return CreateRectRgn(r.left, r.top, r.right, r.bottom);
}

// The margins read FToolbarSize, which still holds the previous result while this runs. Without a
// bar control of the expected type the size is zero.
TSize TdxRibbonViewInfo::GetQuickAccessToolbarSize() {
  TdxBar* toolbar = FRibbon->QuickAccessToolbar()->Toolbar();
  auto* bar = toolbar ? dynamic_cast<TdxRibbonQuickAccessBarControl*>(toolbar->GetBarControl()) : nullptr;
  if (!bar) return TSize{0, 0};
  const TRect m = GetQuickAccessToolbarMargins();
  return bar->GetSizeForWidth(GetQuickAccessToolbarMaxWidth() - m.left - m.right);
}

// The toolbar's rectangle reaches 14 pixels back over the button's cell, and the left margin adds
// them again plus one. With the cell ending at 50, the toolbar starts at 36 and its content at 51.
Integer TdxRibbonViewInfo::GetQuickAccessToolbarOverlap() const { return HasApplicationButton() ? 14 : 0; }

TRect TdxRibbonViewInfo::GetQuickAccessToolbarMargins() const {
  if (IsQuickAccessToolbarBelow()) return TRect{2, 2, 2, 2};
  TRect m{GetQuickAccessToolbarOverlap() + 1, 0, 0, 0};
  // With no popup menu items set, a toolbar 22 high gets (24 / 2) | 1 = 13, plus 12, so 25 pixels
  // on the right. The bit operation keeps the first part odd.
  if (FToolbarSize.cx != 0 && FRibbon->PopupMenuItems() == TdxRibbonPopupMenuItems())
    m.right = (((FToolbarSize.cy + 2) / 2) | 1) + 12;
  if (FHasCaption) {
    // Centres the toolbar in the caption and makes its full height equal the caption's. A height
    // of 30 and a toolbar of 23 leave 7: 3 below and 4 above.
    const Integer d = GetCaptionHeight() - FToolbarSize.cy;
    m.bottom = d / 2;
    m.top = d - m.bottom;
  } else {
    m.top = 4;
    m.bottom = 5;
  }
  return m;
}

Integer TdxRibbonViewInfo::GetQuickAccessToolbarMaxWidth() const {
  Integer right = FBounds.right, left = 0;
  if (!IsQuickAccessToolbarBelow()) {
    if (HasApplicationButton()) left = FApplicationButtonBounds.right - GetQuickAccessToolbarOverlap();
    // In the caption the toolbar keeps clear of the end of the caption text.
    if (TdxRibbonFormCaptionHelper* helper = FHasCaption ? FRibbon->FormCaptionHelper() : nullptr) {
      const TRect text = helper->TextRect();
      left = std::max<Integer>(text.left, left);
      // Text from 60 to 500 without glass gives a right limit of 450, and so at most 390 pixels if
      // the application button ends further left.
      right = text.right + (helper->UsesGlass() ? 0 : 20) - 70;
    }
  }
  return std::max(right - left, 0);
}

Integer TdxRibbonViewInfo::GetQuickAccessToolbarLeft() const {
  if (IsQuickAccessToolbarBelow()) return FBounds.left;
  if (HasApplicationButton()) return FApplicationButtonBounds.right - GetQuickAccessToolbarOverlap();
  if (TdxRibbonFormCaptionHelper* helper = FHasCaption ? FRibbon->FormCaptionHelper() : nullptr)
    return helper->TextRect().left + 4;
  return FBounds.left + 2;
}

// Adds up the heights instead of reading FGroupsAreaBounds, because the toolbar is placed before
// the groups are calculated. Caption 30, row 24 and groups 93 give 146; the pixel taken off is the
// overlap between row and groups.
Integer TdxRibbonViewInfo::GetQuickAccessToolbarTop() const {
  if (!IsQuickAccessToolbarBelow()) return 0;
  return GetCaptionHeight() + GetTabRowHeight() + GetGroupsAreaHeight(false) - (GetTabRowHeight() > 0 ? 1 : 0);
}

Integer TdxRibbonViewInfo::GetQuickAccessToolbarWidth() const {
  if (IsQuickAccessToolbarBelow()) return FBounds.right;
  const TRect m = GetQuickAccessToolbarMargins();
  return FToolbarSize.cx + m.left + m.right;
}

Integer TdxRibbonViewInfo::GetQuickAccessToolbarHeight() const {
  if (!HasQuickAccessToolbar()) return 0;
  const TRect m = GetQuickAccessToolbarMargins();
  return FToolbarSize.cy + m.top + m.bottom;
}

TRect TdxRibbonViewInfo::GetQuickAccessToolbarBounds() const {
  const Integer left = GetQuickAccessToolbarLeft();
  const Integer top = GetQuickAccessToolbarTop();
  return TRect{left, top, left + GetQuickAccessToolbarWidth(), top + GetQuickAccessToolbarHeight()};
}

// The right margin is left out: the dock control is exactly as wide as the bar, even when the
// toolbar's own strip below the ribbon spans the full width.
TRect TdxRibbonViewInfo::GetQuickAccessToolbarDockBounds() const {
  const TRect m = GetQuickAccessToolbarMargins();
  TRect r{FToolbarBounds.left + m.left, FToolbarBounds.top + m.top, 0, FToolbarBounds.bottom - m.bottom};
  r.right = r.left + FToolbarSize.cx;
  return r;
}

// FToolbarBounds has to be set before the dock control is placed, since the dock rectangle is cut
// out of it. A hidden toolbar clears its bounds but keeps its last size.
void TdxRibbonViewInfo::CalculateQuickAccessToolbar() {
  if (HasQuickAccessToolbar()) {
    FToolbarSize = GetQuickAccessToolbarSize();
    FToolbarBounds = GetQuickAccessToolbarBounds();
  } else {
    FToolbarBounds = TRect{};
  }
  if (TdxBarDockControl* dock = FRibbon->QuickAccessToolbar()->DockControl()) {
    dock->SetVisible(HasQuickAccessToolbar());
    if (dock->Visible()) dock->SetBoundsRect(GetQuickAccessToolbarDockBounds());
  }
}

// Paint starts the ribbon background at the bottom of this rectangle, so it must be empty, with
// bottom 0, when there is no caption.
void TdxRibbonViewInfo::CalculateCaption() { FCaptionTextBounds = FHasCaption ? GetCaptionTextBounds() : TRect{}; }

TRect TdxRibbonViewInfo::GetCaptionAreaBounds() const {
  TdxRibbonFormCaptionHelper* helper = FHasCaption ? FRibbon->FormCaptionHelper() : nullptr;
  if (!helper) return TRect{};
  // The caption strip the helper leaves free, past the toolbar or the application button.
  TRect area = helper->TextRect();
  // A hidden ribbon shows neither toolbar nor button, so the text may then use the whole strip.
  if (!FRibbon->Hidden()) {
    if (IsQuickAccessToolbarInCaption())
      area.left = std::max<Integer>(area.left, FToolbarBounds.right);
    else if (HasApplicationButton())
      area.left = std::max<Integer>(area.left, FApplicationButtonBounds.right);
  }
  area.bottom = GetCaptionHeight();
  return area;
}

// Centres the text over the full ribbon width and falls back to the free area if that would run
// into the toolbar or the window buttons. With bounds 0 to 800 and text 200 wide, the result is
// 300 to 501; a toolbar ending at 320 forces the fallback.
TRect TdxRibbonViewInfo::GetCaptionTextBounds() const {
  TRect area = GetCaptionAreaBounds();
  area.left += 4;
  area.right -= 4;
  TcxScreenCanvas canvas;
  // Measured with the active font only, so the position doesn't shift when the form loses the
  // focus.
  canvas.SetFont(GetCaptionFont(true));
  const Integer w = canvas.WidthOfText(GetCaptionText()) + (FUsesGlass ? 20 : 0);
  TRect centred{FBounds.left + 4, area.top, FBounds.right - 4, area.bottom};
  const Integer free = GetRectWidth(centred) - w;
  if (free >= 0) {
    centred.left += free / 2;
    centred.right -= free / 2 - 1;
    if (RectContainsRect(area, centred)) return centred;
  }
  return area;
}

Integer TdxRibbonViewInfo::GetCaptionHeight() const { return FHasCaption ? FRibbon->CaptionAreaHeight() : 0; }

// Reads FToolbarBounds, so it is valid only after CalculateQuickAccessToolbar. A toolbar below the
// ribbon adds nothing here.
Integer TdxRibbonViewInfo::GetTopOffset() const {
  if (FHasCaption) return GetCaptionHeight();
  if (HasQuickAccessToolbar() && !IsQuickAccessToolbarBelow()) return FToolbarBounds.bottom;
  return 0;
}

// A font height of -11 gives 24. Callers take zero to mean that there is no tab row.
Integer TdxRibbonViewInfo::GetTabRowHeight() const {
  if (!HasTabHeaders()) return 0;
  return std::abs(FRibbon->Fonts()->TabHeader()->Height()) * 2 + 2;
}

Integer TdxRibbonViewInfo::GetScrollButtonWidth() const { return std::abs(FRibbon->Fonts()->TabHeader()->Height()) + 2; }

TRect TdxRibbonViewInfo::GetTabsBounds() const {
  TRect r = FBounds;
  r.left = std::max<Integer>(FApplicationButtonBounds.right, 8);
  // When both kinds of buttons show, the help button is the leftmost, so it is checked first. This
  // relies on the button rectangles being emptied when unused.
  if (!IsEmptyRect(FHelpButtonBounds))
    r.right = FHelpButtonBounds.left - 1;
  else if (!IsEmptyRect(FMDIButtonBounds[0]))
    r.right = FMDIButtonBounds[0].left - 1;
  else
    r.right = FBounds.right - 6;
  r.bottom = r.top + GetTabRowHeight();
  const Integer offset = GetTopOffset();
  r.top += offset;
  r.bottom += offset;
  return r;
}

void TdxRibbonViewInfo::CalculateTabs() {
  if (GetTabRowHeight() > 0 && FTabsViewInfo->Count() > 0) FTabsViewInfo->Calculate(GetTabsBounds());
}

// A square at the right end of the tab row, two pixels lower than the row: a row of 24 gives 22 by
// 22.
TRect TdxRibbonViewInfo::ButtonStrip() const {
  TRect r = FBounds;
  r.bottom = r.top + GetTabRowHeight() - 2;
  const Integer offset = GetTopOffset();
  r.top += offset;
  r.bottom += offset;
  r.left = r.right - (r.bottom - r.top);
  return r;
}

void TdxRibbonViewInfo::CalculateMDIButtons() {
  for (TRect& r : FMDIButtonBounds) r = TRect{};
  if (!HasMDIButtons()) return;
  TRect r = ButtonStrip();
  // Filled from the right: with the edge at 800 and squares of 22, index 2 starts at 778, index 1
  // at 756 and index 0 at 734. HitTest and Paint use the same indexes.
  for (Integer i = 2; i >= 0; --i) {
    FMDIButtonBounds[i] = r;
    const Integer w = r.right - r.left;
    r.left -= w;
    r.right -= w;
  }
}

void TdxRibbonViewInfo::CalculateHelpButton() {
  FHelpButtonBounds = TRect{};
  if (!HasHelpButton()) return;
  TRect r = ButtonStrip();
  // Moves next to the leftmost MDI button, so CalculateMDIButtons must have run before this.
  if (HasMDIButtons()) r.right = FMDIButtonBounds[0].left;
  r.left = r.right - (r.bottom - r.top);
  FHelpButtonBounds = r;
}

Integer TdxRibbonViewInfo::GetGroupsAreaHeight(bool IgnoreVisibility) const {
  if (!IgnoreVisibility && !HasTabGroups()) return 0;
  const TRect m = GetGroupsAreaMargins();
  return FRibbon->GroupHeight() + m.top + m.bottom;
}

TRect TdxRibbonViewInfo::GetGroupsAreaBounds() const {
  TRect r = FBounds;
  // The area starts one pixel higher when there is a tab row, so both share the row's bottom line:
  // offset 30 and row 24 give 53.
  r.top = FBounds.top + GetTopOffset() + GetTabRowHeight() - (GetTabRowHeight() > 0 ? 1 : 0);
  r.bottom = r.top + GetGroupsAreaHeight(false);
  return r;
}

// Relative to the groups area's own corner, not to the ribbon, and derived from FGroupsAreaBounds,
// which must be set first.
TRect TdxRibbonViewInfo::GetGroupsAreaContentBounds() const {
  const TRect m = GetGroupsAreaMargins();
  return TRect{m.left, m.top, (FGroupsAreaBounds.right - FGroupsAreaBounds.left) - m.right,
               (FGroupsAreaBounds.bottom - FGroupsAreaBounds.top) - m.bottom};
}

void TdxRibbonViewInfo::CalculateGroupsArea() {
  if (HasTabGroups() && !FRibbon->IsTabGroupsPopupOpen()) {
    FGroupsAreaBounds = GetGroupsAreaBounds();
    FGroupsAreaContentBounds = GetGroupsAreaContentBounds();
  } else {
    FGroupsAreaBounds = FGroupsAreaContentBounds = TRect{};
  }
  // While the popup is open only the rectangles are cleared; the site and the tabs' dock controls
  // stay as they are.
  if (FRibbon->IsTabGroupsPopupOpen()) return;
  if (TcxControl* site = FRibbon->GroupsDockControlSite()) site->SetBoundsRect(FGroupsAreaBounds);
  // Hidden groups keep no scroll buttons; shown ones get theirs again as their dock control is placed.
  FRibbon->CalculateGroupsSite();
  if (HasTabGroups())
    for (Integer i = 0; i < FRibbon->Tabs()->Count(); ++i) FRibbon->Tabs()->Items(i)->UpdateDockControl();
}

// An open groups popup leaves just the top offset, the tab row and one more pixel, even with the
// toolbar below: 30 + 24 + 1 = 55.
Integer TdxRibbonViewInfo::CalculateRibbonHeight() {
  Integer h;
  if (HasQuickAccessToolbar() && IsQuickAccessToolbarBelow() && !FRibbon->IsTabGroupsPopupOpen())
    h = FToolbarBounds.bottom;
  else if (!HasTabGroups() || FRibbon->IsTabGroupsPopupOpen())
    h = GetTopOffset() + GetTabRowHeight() + 1;
  else
    h = FGroupsAreaBounds.bottom;
  // At design time a ribbon with nothing to show would be one pixel high, so it gets 24 instead,
  // and Paint draws the placeholder when this flag is set.
  FDesignPlaceholder = h < 8 && FRibbon->InDesignMode();
  return FDesignPlaceholder ? 24 : h;
}

// At run time a hidden ribbon shrinks to the caption; in the designer it keeps its calculated
// height.
Integer TdxRibbonViewInfo::RequiredHeight() {
  return FRibbon->Hidden() && !FRibbon->InDesignMode() ? GetCaptionHeight() : CalculateRibbonHeight();
}

void TdxRibbonViewInfo::UpdateRibbonHeight() {
  const Integer h = RequiredHeight();
  if (FRibbon->Height() != h) FRibbon->SetHeight(h);
}

// ---------------------------------------------------------------------------------------------
// Hit tests and states

void TdxRibbonViewInfo::HitTest(Integer X, Integer Y, TdxRibbonHitInfo& AHitInfo) {
  // The first match wins, and the application button comes last, tested by its face and not by its
  // wider cell.
  AHitInfo = TdxRibbonHitInfo{};
  if (HasMDIButtons())
    for (Integer i = 0; i < 3; ++i)
      if (IsXYInRect(FMDIButtonBounds[i], X, Y)) {
        // The kinds of the three buttons must be consecutive, starting at MDIMinimize, in the
        // order of FMDIButtonBounds.
        AHitInfo.Kind = Byte(dxRibbonHit::MDIMinimize + i);
        return;
      }
  if (HasHelpButton() && IsXYInRect(FHelpButtonBounds, X, Y)) {
    AHitInfo.Kind = dxRibbonHit::HelpButton;
    return;
  }
  if (GetTabRowHeight() > 0 && FTabsViewInfo->HitTest(X, Y, AHitInfo)) return;
  FRibbon->GroupsSiteHitTest(X, Y, AHitInfo);
  if (AHitInfo.Kind != dxRibbonHit::None) return;
  if (HasApplicationButton() && IsXYInRect(FApplicationButtonFace, X, Y)) AHitInfo.Kind = dxRibbonHit::ApplicationButton;
}

// Unlike the row's own HitTest, this also finds headers that lie behind a scroll button.
TdxRibbonTab* TdxRibbonViewInfo::TabAt(Integer X, Integer Y) {
  for (Integer i = 0; i < FTabsViewInfo->Count(); ++i)
    if (IsXYInRect(FTabsViewInfo->Items(i)->Bounds(), X, Y)) return FTabsViewInfo->Items(i)->Tab();
  return nullptr;
}

// Returns 0 plain, 1 hot, 2 pressed. A part under the mouse doesn't light up while another part
// with a kind of 2 or more is held down.
Byte TdxRibbonViewInfo::GetPartState(Byte APart) const {
  TdxRibbonController* controller = FRibbon->Controller();
  if (!controller || controller->HotKind() != APart) return 0;
  if (controller->PressedKind() == APart) return 2;
  return controller->PressedKind() >= 2 ? 0 : 1;
}

Byte TdxRibbonViewInfo::GetApplicationButtonState() const {
  if (FRibbon->ApplicationButton()->IsKeyboardSelected()) return 1;
  return FRibbon->ApplicationButtonState();
}

TColor TdxRibbonViewInfo::GetDocumentNameColor(bool AActive) const {
  const TColor c = FRibbon->Fonts()->DocumentNameColor();
  // A colour set explicitly wins over the scheme; without a scheme clDefault is passed on to the
  // caller.
  if (c != clDefault || !FRibbon->ColorScheme()) return c;
  return FRibbon->ColorScheme()->GetPartColor(10131, AActive ? 0 : 1);
}

TFont* TdxRibbonViewInfo::GetCaptionFont(bool AActive) const {
  return FRibbon->Fonts()->GetCaptionFont(AActive ? 1 : 0);
}

String TdxRibbonViewInfo::GetDocumentName() const { return FRibbon->DocumentName(); }

// The dash is added only when a document name goes before it: "Report" and "Editor" join to
// "Report - Editor". Without a ribbon caption the result is empty.
String TdxRibbonViewInfo::GetFormCaption() const {
  TCustomForm* form = FHasCaption ? FRibbon->ParentForm() : nullptr;
  const String caption = form ? form->Caption() : String();
  if (!form || GetDocumentName().empty()) return caption;
  return " - " + caption;
}

String TdxRibbonViewInfo::GetCaptionText() const { return GetDocumentName() + GetFormCaption(); }

// Rebuild takes ownership of the object this function creates. An override can supply another
// header class without touching the row's layout.
TdxRibbonTabViewInfoClass TdxRibbonViewInfo::TabViewInfoClass() const {
  return [](TdxRibbonTab* ATab) { return new TdxRibbonTabViewInfo(ATab); };
}

TdxRibbonPainterClass TdxRibbonViewInfo::PainterClass() const {
  return [](TdxCustomRibbon* ARibbon) { return new TdxRibbonPainter(ARibbon); };
}

void TdxRibbonViewInfo::InvalidateHelpButton() { FRibbon->InvalidateRectIfHandle(FHelpButtonBounds, false); }

// The three buttons stand side by side, so one rectangle from the first to the last covers them.
void TdxRibbonViewInfo::InvalidateMDIButtons() {
  FRibbon->InvalidateRectIfHandle(TRect{FMDIButtonBounds[0].left, FMDIButtonBounds[0].top, FMDIButtonBounds[2].right,
                                        FMDIButtonBounds[2].bottom},
                                  false);
}

// ---------------------------------------------------------------------------------------------
// Painting: the painter draws each part through the colour scheme once the painting side is in.

void TdxRibbonViewInfo::Paint(TcxCanvas* ACanvas) {
  TdxRibbonPainter* painter = FRibbon->Painter();
  if (!painter) return;
  if (FDesignPlaceholder) return painter->PaintDesignPlaceholder(ACanvas);
  HDC dc = ACanvas->Handle();
  {
    // The background below the caption strip.
    const Integer saved = SaveDC(dc);
    IntersectClipRect(dc, FBounds.left, FCaptionTextBounds.bottom, FBounds.right, FBounds.bottom);
    painter->PaintBackground(ACanvas, FBounds);
    RestoreDC(dc, saved);
  }
  if (HasMDIButtons())
    for (Integer i = 0; i < 3; ++i) painter->PaintMDIButton(ACanvas, FMDIButtonBounds[i], i, GetMDIButtonState(i));
  if (HasHelpButton()) painter->PaintHelpButton(ACanvas, FHelpButtonBounds, GetPartState(dxRibbonHit::HelpButton));
  if (HasQuickAccessToolbar() && !IsQuickAccessToolbarInCaption())
    painter->PaintQuickAccessToolbar(ACanvas, FToolbarBounds, true);
  const bool tabRow = GetTabRowHeight() > 0;
  const bool groupsShown = HasTabGroups() && !FRibbon->IsTabGroupsPopupOpen();
  // The edge closes the tab row only when neither the groups nor a toolbar lies directly beneath
  // it.
  if (tabRow && !groupsShown && !(HasQuickAccessToolbar() && IsQuickAccessToolbarBelow()))
    painter->PaintBottomEdge(ACanvas);
  // Headers go before the groups area, because their Paint takes them out of the clip and so
  // protects the shared pixel line.
  if (tabRow && FTabsViewInfo->Count() > 0) FTabsViewInfo->Paint(ACanvas);
  if (groupsShown) painter->PaintGroupsArea(ACanvas, FGroupsAreaBounds);
  if (HasApplicationButton()) painter->PaintApplicationButton(ACanvas, FApplicationButtonFace, GetApplicationButtonState());
}
