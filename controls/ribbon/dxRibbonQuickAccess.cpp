// The quick access toolbar's dock control, bar control, painters, overflow popup and customize
// menu.
#include "dxRibbon.h"

#include "dxBarAccessibility.h"
#include "dxBarDesignController.h"
#include "dxBarFinally.h"
#include "dxRibbonFormCaptionHelper.h"
#include "dxRibbonGroupLayoutCalculator.h"
#include "dxRibbonPainter.h"
#include "dxRibbonQuickAccessBar.h"
#include "dxRibbonQuickAccessItems.h"

#include <algorithm>
#include <climits>
#include <vector>

// Lays out and paints a one-row icon toolbar on the ribbon, and shows the links that don't fit in
// a popup opened from a mark at the row's right end. CalculateLayout gives each link that fits a
// rectangle and leaves the others empty; the popup's constructor copies just the empty ones, so
// the layout has to be current before the popup is made. The popup ends with a customize entry,
// whose menu the parent toolbar fills on each opening. When nothing is hidden, the popup is an
// invisible carrier for that menu. Closing the popup resets the mark on the toolbar.
const char* const sdxRibbonQuickAccessCustomizeMenuCaption = "Customize Quick Access Toolbar";

// ---------------------------------------------------------------------------------------------
// Dock control

VC_IMPLEMENT_CLASS(TdxRibbonQuickAccessDockControl) {}

// Alignment and visibility are set before the parent, so the dock is already hidden and unaligned
// when it joins the ribbon.
TdxRibbonQuickAccessDockControl::TdxRibbonQuickAccessDockControl(TdxCustomRibbon* ARibbon)
    : TdxCustomRibbonDockControl(ARibbon), FRibbon(ARibbon) {
  SetDockAlign(dalNone);
  SetVisible(false);
  SetParent(ARibbon);
}

TdxRibbonQuickAccessDockControl::~TdxRibbonQuickAccessDockControl() = default;

// The ribbon is told before the base arranges the rows, and ArrangeRow then fills whatever client
// size the dock has at that moment.
void TdxRibbonQuickAccessDockControl::ArrangeRows() {
  FRibbon->Changed();
  TdxCustomRibbonDockControl::ArrangeRows();
}

void TdxRibbonQuickAccessDockControl::ArrangeRow(Integer RowIndex, Integer) {
  // The ribbon's view info sized the dock to the toolbar: the toolbar fills it.
  TdxDockRow* row = GetRow(RowIndex);
  const TRect c = ClientRect();
  // The loop condition also covers a missing row. Each bar control gets the whole client area, so
  // the layout counts on one toolbar in the row.
  for (Integer i = 0; row && i < row->GetColCount(); ++i)
    if (TdxBarControl* w = row->GetCol(i)->BarControl()) w->ApplyDockPlacement(0, 0, c.right, c.bottom);
}

// Until the ribbon has a bar painter the base's painter serves, and QuickAccessPainter() on the
// toolbar may then be null. The quick access painter is made at the first call after that and kept
// for later calls.
TdxBarPainter* TdxRibbonQuickAccessDockControl::Painter() const {
  if (!FRibbon->BarPainter()) return TdxCustomRibbonDockControl::Painter();
  if (!FPainter) FPainter = std::make_unique<TdxRibbonQuickAccessPainter>(FRibbon);
  return FPainter.get();
}

TdxBarControlClass TdxRibbonQuickAccessDockControl::BarControlClass() const {
  return &TdxRibbonQuickAccessBarControlClassOf;
}

// Visibility can also change during teardown, when the ribbon must not be asked to lay itself out
// again.
void TdxRibbonQuickAccessDockControl::VisibilityChanged() {
  if (!FRibbon->IsDestroying() && FRibbon->HasBarManager()) FRibbon->Changed();
}

TdxBarDockControl* TdxRibbonQuickAccessToolbar::CreateDockControl() { return new TdxRibbonQuickAccessDockControl(FRibbon); }

// Choices made in these entries go to the ribbon's ExecutePopupMenuItem, not to the toolbar.
void TdxRibbonQuickAccessToolbar::BuildPopupMenu(TdxBarItemLinks* ALinks) {
  AddRibbonPopupMenuItems(FRibbon, PopupMenuItems(), ALinks,
                          TNotifyEvent(FRibbon, &TdxCustomRibbon::ExecutePopupMenuItem));
}

// ---------------------------------------------------------------------------------------------
// Painters

namespace {

TdxCustomRibbon* RibbonOfPainter(const TdxRibbonBarPainter* APainter) { return APainter->Ribbon(); }

}  // namespace

// Draws the ribbon's own picture through a shifted origin, so the toolbar shows the piece of it
// that lies under its window. Both windows need handles, since the shift comes from mapping one to
// the other.
void TdxRibbonQuickAccessPainter::DrawToolbarBackground(TdxRibbonQuickAccessBarControl* ABarControl, HDC DC) {
  TdxCustomRibbon* ribbon = RibbonOfPainter(this);
  if (!ribbon || !ribbon->Painter() || !ABarControl->HandleAllocated() || !ribbon->HandleAllocated()) return;
  // Painted in ribbon coordinates, so the band lines up with what the ribbon draws around it.
  POINT origin{0, 0};
  MapWindowPoints(ABarControl->Handle(), ribbon->Handle(), &origin, 1);
  TdxRibbonViewInfo* vi = ribbon->ViewInfo();
  // The saved state undoes the origin shift below; without the restore, the items painted next on
  // this DC would be displaced.
  const Integer saved = SaveDC(DC);
  // Black written by GDI carries zero alpha, which the desktop composition shows as glass. The
  // fill uses the toolbar's own client coordinates, so it has to come before the origin moves.
  if (vi->IsQuickAccessToolbarOnGlass()) {
    const RECT client = ABarControl->ClientRect();
    FillRect(DC, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  POINT old{};
  // With the toolbar at (40, 5) in the ribbon, the window origin moves by (40, 5), and what is
  // drawn at ribbon point (40, 5) lands on the toolbar's pixel (0, 0).
  OffsetWindowOrgEx(DC, origin.x, origin.y, &old);
  TCanvas plain;
  plain.SetHandle(DC);
  {
    TcxCanvas canvas(&plain);
    // In the caption the band lies on the caption's own picture, drawn in the form's activation.
    TdxRibbonFormCaptionHelper* helper = vi->IsQuickAccessToolbarInCaption() ? ribbon->FormCaptionHelper() : nullptr;
    // The helper is null outside the caption and may be null inside it too; in both cases the
    // ribbon's painter draws the band.
    if (helper)
      helper->PaintCaption(&canvas);
    else
      ribbon->Painter()->PaintQuickAccessToolbar(&canvas, vi->QuickAccessToolbarBounds(), true);
  }
  // The inner block has already ended the TcxCanvas. Detaching the handle here means that neither
  // canvas still holds the caller's DC when its state is restored.
  plain.SetHandle(nullptr);
  RestoreDC(DC, saved);
}

// State 0 draws no background. State 2, which ShowMarkPopup sets while the popup is open, becomes
// part state 4, and any other state becomes 3.
void TdxRibbonQuickAccessPainter::DrawQuickAccessMarkBackground(HDC DC, const TRect& R, Integer AMarkState) {
  TdxCustomRibbon* ribbon = RibbonOfPainter(this);
  if (!ribbon || AMarkState == 0) return;
  ribbon->DrawPart(DC, R, 3, AMarkState == 2 ? 4 : 3);
}

// The mark is narrower than the area reserved for it: its width is the mark size less the offset.
// With a size of 25 and an offset of 12 it starts 13 pixels from the right edge, which leaves a
// 12-pixel gap after the space open to links.
TRect TdxRibbonQuickAccessPainter::QuickAccessMarkRect(const TdxRibbonQuickAccessBarControl* ABarControl) const {
  TRect r = ABarControl->ClientRect();
  r.left = r.right + MarkOffset() - QuickAccessMarkSize();
  return r;
}

// Half of the row height plus two, with the lowest bit set so that the width is odd. A row of 22
// gives 24 / 2 = 12, then 13; a row of 26 gives 14, then 15.
Integer TdxRibbonQuickAccessPainter::MarkButtonWidth() const {
  TdxCustomRibbon* ribbon = RibbonOfPainter(this);
  const Integer row = ribbon ? ribbon->RowHeight() : 22;
  return ((row + 2) / 2) | 1;
}

// The offset depends on the color scheme, on whether there is an application button and on whether
// the toolbar is below the ribbon. Without a ribbon or a scheme it is 12.
Integer TdxRibbonQuickAccessPainter::MarkOffset() const {
  TdxCustomRibbon* ribbon = RibbonOfPainter(this);
  if (!ribbon || !ribbon->ColorScheme()) return 12;
  return ribbon->ColorScheme()->QuickAccessToolbarMarkOffset(ribbon->ViewInfo()->HasApplicationButton(),
                                                             ribbon->ViewInfo()->IsQuickAccessToolbarBelow());
}

// The glyph is inset by 3 pixels on each side, so a 22 by 22 button leaves it 16 by 16. Without a
// color scheme just the button's background appears.
void TdxRibbonQuickAccessPainter::PaintGroupButton(HDC DC, const TRect& R, Integer AState) {
  TdxCustomRibbon* ribbon = RibbonOfPainter(this);
  if (!ribbon) return;
  ribbon->DrawPart(DC, R, 520, AState);
  TRect glyph{R.left + 3, R.top + 3, R.right - 3, R.bottom - 3};
  if (ribbon->ColorScheme()) ribbon->ColorScheme()->DrawQuickAccessGroupButtonGlyph(DC, glyph);
}

// The popup has a background of its own, so unlike the toolbar it draws in its own client
// coordinates and needs no mapping to the ribbon.
void TdxRibbonQuickAccessPopupPainter::DrawToolbarBackground(TdxRibbonQuickAccessBarControl* ABarControl, HDC DC) {
  TdxCustomRibbon* ribbon = RibbonOfPainter(this);
  if (ribbon && ribbon->ColorScheme()) ribbon->ColorScheme()->DrawQuickAccessPopupBackground(DC, ABarControl->ClientRect());
}

// Takes the states of CustomizeButtonState: 0 draws the glyph without a background, 3 turns into
// glyph state 2, and 4 is used for both background and glyph.
void TdxRibbonQuickAccessPopupPainter::PaintCustomizeButton(HDC DC, const TRect& R, Integer AState) {
  TdxCustomRibbon* ribbon = RibbonOfPainter(this);
  if (!ribbon) return;
  if (AState != 0) ribbon->DrawPart(DC, R, 3, AState);
  ribbon->DrawPart(DC, R, 336, AState == 3 ? 2 : AState);
}

// ---------------------------------------------------------------------------------------------
// Bar control

VC_IMPLEMENT_CLASS(TdxRibbonQuickAccessBarControl) {}

// The dock hands out this record through BarControlClass, which is how a toolbar docked there gets
// this kind of bar control.
const TdxBarControlClassRec TdxRibbonQuickAccessBarControlClassOf{
    "TdxRibbonQuickAccessBarControl",
    [](TdxBarManager* M, TdxBar* B) -> TdxBarControl* { return new TdxRibbonQuickAccessBarControl(M, B); }};

TdxRibbonQuickAccessBarControl::TdxRibbonQuickAccessBarControl(TdxBarManager* ABarManager, TdxBar* ABar)
    : TdxRibbonCustomBarControl(ABarManager, ABar),
      FMarkGlyph(std::make_unique<TBitmap>()),
      FMenuItems(std::make_unique<TComponentList>()) {}

// The popup goes before the menu items, because the customize menu opened from it links to entries
// kept in this toolbar's FMenuItems.
TdxRibbonQuickAccessBarControl::~TdxRibbonQuickAccessBarControl() {
  DiscardFades();
  FreeMarkPopup();
  FMenuItems.reset();
}

// Looks at the control's own dock first and then at the dock its toolbar names. The result is null
// when neither is a quick access dock, so callers have to check it.
TdxCustomRibbon* TdxRibbonQuickAccessBarControl::Ribbon() const {
  auto* dock = dynamic_cast<TdxRibbonQuickAccessDockControl*>(DockControl());
  if (!dock && Bar()) dock = dynamic_cast<TdxRibbonQuickAccessDockControl*>(Bar()->DockControl());
  return dock ? dock->Ribbon() : nullptr;
}

// Null when the current painter is of another kind, such as the base painter the dock returns
// while the ribbon has no bar painter.
TdxRibbonQuickAccessPainter* TdxRibbonQuickAccessBarControl::QuickAccessPainter() const {
  return dynamic_cast<TdxRibbonQuickAccessPainter*>(Painter());
}

// The mark exists only if the ribbon offers at least one popup menu item and a quick access
// painter is in use. MarkAreaSize and MarkRect go through this test, so without a mark no width is
// reserved and the rectangle is empty.
bool TdxRibbonQuickAccessBarControl::ShowsMark() const {
  TdxCustomRibbon* ribbon = Ribbon();
  return ribbon && ribbon->PopupMenuItems() != TdxRibbonPopupMenuItems() && QuickAccessPainter();
}

Integer TdxRibbonQuickAccessBarControl::MarkAreaSize() const {
  return ShowsMark() ? QuickAccessPainter()->QuickAccessMarkSize() : 0;
}

TRect TdxRibbonQuickAccessBarControl::MarkRect() const {
  return ShowsMark() ? QuickAccessPainter()->QuickAccessMarkRect(this) : TRect{};
}

// UpdateWindow paints at once instead of waiting for the message queue, so a state change shows
// even if the caller goes on working.
void TdxRibbonQuickAccessBarControl::RepaintMark() {
  if (!HandleAllocated()) return;
  const RECT r = MarkRect();
  InvalidateRect(Handle(), &r, FALSE);
  UpdateWindow(Handle());
}

Integer TdxRibbonQuickAccessBarControl::ItemViewLevel(TdxBarItemControl* AControl) const {
  (void)AControl;
  // Icons only, as the ribbon's one-row layout gives them.
  return ivlSmallIcon;
}

// Before the window is showing, the ribbon's row height is the answer and the base isn't asked.
// Once it shows, the base can raise the height but not bring it below the ribbon's row.
Integer TdxRibbonQuickAccessBarControl::RowHeightForKind(Integer AKind) {
  TdxCustomRibbon* ribbon = Ribbon();
  const Integer row = ribbon ? ribbon->RowHeight() : 22;
  return IsWindowShowing() ? std::max(row, TdxRibbonCustomBarControl::RowHeightForKind(AKind)) : row;
}

// Creates the item controls and sets their button group positions. CalculateLayout and
// GetSizeForWidth both call it before measuring, so that they work from the same positions. A link
// may end up without a control, and both callers skip such links.
void TdxRibbonQuickAccessBarControl::PrepareItemControls() {
  TdxBarItemLinks* links = ItemLinks();
  if (!links) return;
  std::vector<IdxBarItemControlViewInfo*> items;
  for (Integer i = 0; i < links->GetShownLinkCount(); ++i) {
    TdxBarItemLink* l = links->GetShownLink(i);
    l->CreateItemControl();
    if (TdxBarItemControl* c = l->Control()) items.push_back(c->ViewInfo());
  }
  PrepareButtonGroupPositions(items);
}

// Places links from left to right until one would run into the mark area. With a client width of
// 100, a mark area of 25, a left margin of 2 and items 22 wide, three links end at 68; the fourth
// would end at 90, beyond 75, and is hidden.
void TdxRibbonQuickAccessBarControl::CalculateLayout() {
  const TRect m = GetMargins();
  FHiddenLinks = false;
  TdxBarItemLinks* links = ItemLinks();
  if (!links) return;
  const TRect client = ClientRect();
  // Rectangles from an earlier layout are wiped first. An empty rectangle is how the popup
  // recognizes a hidden link, so a stale one would keep that link out of both places.
  for (Integer i = 0; i < links->RecentCount(); ++i) links->RecentLink(i)->SetItemRect(TRect{});
  PrepareItemControls();
  Integer x = m.left;
  TdxBarItemControl* last = nullptr;
  for (Integer i = 0; i < links->GetShownLinkCount(); ++i) {
    TdxBarItemLink* l = links->GetShownLink(i);
    TdxBarItemControl* c = l->Control();
    if (!c) continue;
    // Cleared on each control visited and set again after the loop on the last one placed, so an
    // earlier row end doesn't survive a change of width.
    c->RowEnd = false;
    const Integer w = c->MeasureWidth();
    // Stops at the first link that doesn't fit, even if a later one is narrower. The hidden links
    // are therefore the tail of the row, and the toolbar and popup together keep the order.
    if (client.right - MarkAreaSize() < x + w) {
      FHiddenLinks = true;
      break;
    }
    l->SetItemRect(TRect{x, m.top, x + w, client.bottom - m.bottom});
    l->SetRowHeight(client.bottom);
    x += w;
    last = c;
  }
  if (last) last->RowEnd = true;
}

// Measures the row that fits a limit without placing anything. The result is zero while the
// toolbar isn't shown, has no links or is still creating its window; a temporary bar such as the
// popup counts as shown.
TSize TdxRibbonQuickAccessBarControl::GetSizeForWidth(Integer ALimit) {
  const bool shown = IsTemporaryBar() || (Bar() && Bar()->Visible());
  if (!shown || FCreatingWindow || !ItemLinks()) return TSize{0, 0};
  TSize size{MarkAreaSize(), RowHeightForKind(skMaxWidth)};
  bool added = false;
  TdxBarItemLinks* links = ItemLinks();
  PrepareItemControls();
  for (Integer i = 0; i < links->GetShownLinkCount(); ++i) {
    TdxBarItemLink* l = links->GetShownLink(i);
    TdxBarItemControl* c = l->Control();
    if (!c) continue;
    const Integer w = c->MeasureWidth();
    // The mark area is already in the width, but the margins are added after the loop. With a mark
    // area of 25, items 22 wide and a limit of 80, the width goes 25, 47, 69 and stops, since 91
    // is too much.
    if (ALimit < size.cx + w) break;
    size.cx += w;
    size.cy = std::max(size.cy, c->MeasureHeight());
    added = true;
  }
  // With no link beside it the mark needs no gap. Taking off the offset leaves the width MarkRect
  // gives the mark, for example 25 - 12 = 13.
  if (ShowsMark() && !added) size.cx -= QuickAccessPainter()->MarkOffset();
  const TRect m = GetMargins();
  size.cx += m.left + m.right;
  size.cy += m.top + m.bottom;
  return size;
}

// Redraws the given bitmap as a 16 by 16 glyph on black. Without a ribbon the bitmap is left as it
// was.
void TdxRibbonQuickAccessBarControl::DrawMarkGlyph(TBitmap* ABitmap) {
  TdxCustomRibbon* ribbon = Ribbon();
  if (!ribbon || !ABitmap) return;
  ABitmap->SetPixelFormat(pf32bit);
  ABitmap->SetSize(16, 16);
  const TRect r{0, 0, 16, 16};
  ABitmap->Canvas()->Brush()->SetColor(clBlack);
  ABitmap->Canvas()->FillRect(r);
  ribbon->DrawPart(ABitmap->Canvas()->Handle(), r, 336, 0);
}

void TdxRibbonQuickAccessBarControl::CreateWnd() {
  // While the flag is set GetSizeForWidth answers zero, so size requests made during creation
  // don't measure items. The guard clears the flag even when the base throws.
  FCreatingWindow = true;
  {
    TdxBarFinally done{[this] { FCreatingWindow = false; }};
    TdxRibbonCustomBarControl::CreateWnd();
  }
  DrawMarkGlyph(FMarkGlyph.get());
}

void TdxRibbonQuickAccessBarControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCPAINT:
      // No frame: the band is all client area.
      Message.Result = 0;
      return;
    case WM_ERASEBKGND:
      // Reports the background as erased. Paint covers the whole client area itself, and a
      // separate erase would only flicker.
      Message.Result = 1;
      return;
    default: break;
  }
  TdxRibbonCustomBarControl::Dispatch(Message);
}

// The order matters: the background covers the whole client area, then come the items, and the
// mark is drawn last on top. Nothing is painted once the toolbar or its ribbon is being destroyed.
void TdxRibbonQuickAccessBarControl::Paint() {
  if (ComponentState().Contains(csDestroying)) return;
  TdxCustomRibbon* ribbon = Ribbon();
  if (ribbon && ribbon->IsDestroying()) return;
  TdxRibbonQuickAccessPainter* painter = QuickAccessPainter();
  HDC dc = Canvas()->Handle();
  if (painter)
    painter->DrawToolbarBackground(this, dc);
  else
    FillBackground(Canvas(), ClientRect());
  DrawItemControls(Canvas());
  if (ShowsMark() && painter) {
    const TRect r = MarkRect();
    painter->DrawQuickAccessMarkBackground(dc, r, CurrentMarkState());
    // The glyph has its own state numbers: mark state 2 is drawn as 4, mark state 1 as 2, and the
    // rest as 0.
    if (ribbon) ribbon->DrawPart(dc, r, 336, CurrentMarkState() == 2 ? 4 : CurrentMarkState() == 1 ? 2 : 0);
  }
}

void TdxRibbonQuickAccessBarControl::ItemMouseDown(TMouseButton Button, TShiftState Shift, TdxBarItemControl* AControl,
                                                   TPoint P) {
  const TRect mark = MarkRect();
  TdxBarManager* m = BarManager();
  // The mark isn't an item control, so its press is caught here before the base looks for items.
  // During customizing the press goes on to the base and no popup opens.
  if (Button == mbLeft && ShowsMark() && PtInRect(&mark, P) && !(m && m->IsCustomizing())) {
    ShowMarkPopup(true);
    return;
  }
  TdxRibbonCustomBarControl::ItemMouseDown(Button, Shift, AControl, P);
}

// The entry that adds or removes an item needs a link to act on, so it is left out unless the
// design controller has one being customized.
TdxRibbonPopupMenuItems TdxRibbonQuickAccessBarControl::AllowedMenuItems() const {
  TdxRibbonPopupMenuItems items = TdxRibbonCustomBarControl::AllowedMenuItems();
  TdxBarDesignController* d = GetBarDesignController();
  if (!d || !d->CustomizingLink()) items.Exclude(rpmiQATAddRemoveItem);
  return items;
}

// At design time, or without a manager, the base's menu appears; at run time the ribbon's link
// menu takes its place.
void TdxRibbonQuickAccessBarControl::ShowDesignLinkMenu(TdxBarItemControl* AControl) {
  TdxBarManager* m = BarManager();
  if (!m || m->IsDesigning()) {
    TdxRibbonCustomBarControl::ShowDesignLinkMenu(AControl);
    return;
  }
  ShowRibbonLinkMenu(AControl);
}

// The popup can be destroyed by others while the pointer stays set, so its life is checked on each
// access. Use this instead of FMarkPopup wherever the popup may already be gone.
TdxRibbonQuickAccessPopupBarControl* TdxRibbonQuickAccessBarControl::MarkPopup() const {
  return FMarkPopup && IsBarControlAlive(FMarkPopup) ? FMarkPopup : nullptr;
}

void TdxRibbonQuickAccessBarControl::FreeMarkPopup() {
  TdxRibbonQuickAccessPopupBarControl* popup = MarkPopup();
  // The field is cleared before the delete, so code that calls back into the toolbar while the
  // popup is destroyed finds no popup.
  FMarkPopup = nullptr;
  delete popup;
}

void TdxRibbonQuickAccessBarControl::ShowMarkPopup(bool AByMouse) {
  if (TdxRibbonQuickAccessPopupBarControl* open = MarkPopup(); open && open->Visible()) {
    // A second press on the mark closes what the first opened.
    open->CloseBar();
    return;
  }
  // Closing only hides the popup, so the previous one may still exist. It is replaced and not
  // reused, because its links were copied from an older layout.
  FreeMarkPopup();
  if (!HandleAllocated()) return;
  // The mark takes its open state before the popup shows; MarkPopupClosed takes it back.
  ChangeMarkState(2);
  FMarkPopup = new TdxRibbonQuickAccessPopupBarControl(this);
  TObjectLinkGuard self(this);
  FMarkPopup->ShowAsPopup(AByMouse);
  (void)self;
}

void TdxRibbonQuickAccessBarControl::MarkPopupClosed() {
  ChangeMarkState(0);
  RepaintMark();
}

// Adds the customize entry at the end of the given links, where CustomizeControl expects to find
// it. The entry itself is kept in this object's own FMenuItems.
void TdxRibbonQuickAccessBarControl::AddQuickCustomizeLink(TdxBarItemLinks* ALinks) {
  FMenuItems->Clear();
  TdxBarManager* m = BarManager();
  if (!m) return;
  auto* item = new TdxRibbonQuickAccessPopupSubItem(m->Owner());
  item->SetParentComponent(m);
  item->SetLinksSilent(true);
  FMenuItems->Add(item);
  // The popup calls this from its constructor's body, where the cast already sees the derived
  // type. The entry must point to the parent toolbar, since the popup has no toolbar links of its
  // own to list.
  auto* owner = dynamic_cast<TdxRibbonQuickAccessPopupBarControl*>(this);
  item->SetToolbar(owner ? owner->ParentToolbar() : this);
  ALinks->AddItemLink(item);
}

// Builds a heading, one check button for each of the toolbar's links, and then the ribbon's own
// commands. An empty toolbar gets just the commands. The new items live in FMenuItems, so the
// caller must have cleared both the old links and that list.
void TdxRibbonQuickAccessBarControl::FillQuickCustomizeLinks(TdxBarItemLinks* ALinks) {
  TdxBarManager* m = BarManager();
  TdxCustomRibbon* ribbon = Ribbon();
  TdxBarItemLinks* own = Bar() ? Bar()->ItemLinks() : nullptr;
  if (!m || !ribbon) return;
  if (own && own->Count() > 0) {
    auto* heading = new TdxBarSeparator(m->Owner());
    heading->SetParentComponent(m);
    heading->SetCaption(sdxRibbonQuickAccessCustomizeMenuCaption);
    FMenuItems->Add(heading);
    ALinks->AddItemLink(heading);
    // Goes through all the toolbar's links and not just the shown ones: a link that was switched
    // off must still be listed, unchecked, so that it can be switched on again.
    for (Integer i = 0; i < own->Count(); ++i) {
      TdxBarItemLink* link = own->GetLink(i);
      auto* button = new TdxRibbonQuickAccessPopupSubItemButton(m->Owner());
      button->SetParentComponent(m);
      button->SetToolbarLink(link);
      button->SetButtonStyle(bsChecked);
      button->SetDown(link->Visible());
      button->SetCaption(link->GetEffectiveCaption());
      FMenuItems->Add(button);
      ALinks->AddItemLink(button);
    }
  }
  ribbon->QuickAccessToolbar()->BuildPopupMenu(ALinks);
}

// ---------------------------------------------------------------------------------------------
// Overflow popup

VC_IMPLEMENT_CLASS(TdxRibbonQuickAccessPopupBarControl) {}

// The base gets no toolbar, so the links, the painter and the ribbon all have to come from
// elsewhere: a link list of its own and the parent toolbar.
TdxRibbonQuickAccessPopupBarControl::TdxRibbonQuickAccessPopupBarControl(TdxRibbonQuickAccessBarControl* AParentToolbar)
    : TdxRibbonQuickAccessBarControl(AParentToolbar->BarManager(), nullptr), FParentToolbar(AParentToolbar) {
  if (TdxCustomRibbon* ribbon = AParentToolbar->Ribbon()) FPainter = std::make_unique<TdxRibbonQuickAccessPopupPainter>(ribbon);
  FPopupLinks = std::make_unique<TdxBarItemLinks>(AParentToolbar->BarManager(), nullptr);
  FPopupLinks->SetInternal(true);
  // The links the toolbar could not show, each standing for the toolbar's own.
  if (TdxBarItemLinks* links = AParentToolbar->ItemLinks())
    for (Integer i = 0; i < links->GetShownLinkCount(); ++i) {
      TdxBarItemLink* l = links->GetShownLink(i);
      TRect r = l->ItemRect();
      // Links with a rectangle are on the toolbar already, so just those that CalculateLayout left
      // empty are copied.
      if (!IsRectEmpty(&r) || !l->Item()) continue;
      TdxBarItemLink* copy = FPopupLinks->AddItemLink(l->Item());
      copy->SetSourceLink(l);
    }
  // Has to follow the copies, because CustomizeControl takes the last link for the customize
  // entry.
  AddQuickCustomizeLink(FPopupLinks.get());
  AssignItemLinks(FPopupLinks.get());
  SetParentBar(AParentToolbar);
}

// The item controls go before the links they stand for, and the base is detached from the link
// list before the list is freed. Changing this order would leave controls or the base with
// pointers to freed links.
TdxRibbonQuickAccessPopupBarControl::~TdxRibbonQuickAccessPopupBarControl() {
  SetActiveState(false);
  if (FShadow) FShadow->UpdateVisible(false);
  DestroyItemControls();
  AssignItemLinks(nullptr);
  MenuItems()->Clear();
  FPopupLinks.reset();
  SetParentBar(nullptr);
}

// The popup's own painter is missing when the parent had no ribbon at construction; the base's
// choice is used then.
TdxBarPainter* TdxRibbonQuickAccessPopupBarControl::ActivePainter() const {
  return FPainter ? FPainter.get() : TdxRibbonQuickAccessBarControl::ActivePainter();
}

// The popup has no toolbar through which to find a dock, so the base's search wouldn't lead to the
// ribbon.
TdxCustomRibbon* TdxRibbonQuickAccessPopupBarControl::Ribbon() const { return FParentToolbar->Ribbon(); }

bool TdxRibbonQuickAccessPopupBarControl::IsOwnerWindow(HWND Wnd) const {
  // The toolbar's own window handles a press on its mark: the popup closes there.
  return FParentToolbar->HandleAllocated() && Wnd == FParentToolbar->Handle();
}

void TdxRibbonQuickAccessPopupBarControl::CreateParams(TCreateParams& Params) {
  TdxRibbonQuickAccessBarControl::CreateParams(Params);
  // The style is replaced, not extended, which drops any border or child style the base asked for.
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  // The window is owned by the manager's owner window when that has a handle, which keeps the
  // popup above it. Otherwise it has no owner.
  Params.WndParent = nullptr;
  if (TdxBarManager* m = BarManager())
    if (auto* owner = dynamic_cast<TWinControl*>(m->Owner()); owner && owner->HandleAllocated())
      Params.WndParent = owner->Handle();
  Params.DesktopType = WDT_DROPDOWNMENU;
}

// Relies on the customize entry being the last link. The result is null when the list is empty or
// the entry has no control yet.
TdxBarItemControl* TdxRibbonQuickAccessPopupBarControl::CustomizeControl() const {
  const Integer n = FPopupLinks->Count();
  return n > 0 ? FPopupLinks->GetLink(n - 1)->Control() : nullptr;
}

// Measures, places and shows the popup below the mark. If no link is hidden, it goes straight on
// to open the customize menu, so that the user sees only the menu.
void TdxRibbonQuickAccessPopupBarControl::ShowAsPopup(bool AByMouse) {
  TObjectLinkGuard self(this);
  CreateItemControls();
  // The limit is far beyond any real row, so no link is cut off and the popup is as wide as all
  // its items need.
  const TSize size = GetSizeForWidth(INT_MAX / 2);
  TRect mark = FParentToolbar->MarkRect();
  const TPoint topLeft = FParentToolbar->ClientToScreen(TPoint{mark.left, mark.top});
  // Moves the mark to screen coordinates with its size unchanged. With the toolbar's client origin
  // at (500, 300), a mark of (100, 2, 113, 24) becomes (600, 302, 613, 324).
  OffsetRect(&mark, topLeft.x - mark.left, topLeft.y - mark.top);
  SetOwnerBounds(mark);
  TPoint p{mark.left, mark.bottom};
  TRect work;
  GetWorkAreaOfOwner(mark, work);
  work = WorkAreaAcrossSeams(work, TRect{p.x, p.y, p.x + size.cx, p.y + size.cy});
  // Keeps the right edge within the work area, then the left. In a work area from 0 to 1920, a
  // popup 200 wide wanted at 1800 moves to 1720. One wider than the work area starts at its left
  // edge, because the outer max wins.
  p.x = std::max<Integer>(work.left, std::min<Integer>(p.x, work.right - size.cx));
  AdjustPopupPosition(p, mark, size.cy);
  SetBounds(p.x, p.y, size.cx, size.cy);
  HandleNeeded();
  const bool overflow = FParentToolbar->HasHiddenLinks();
  if (!overflow) {
    // Nothing to show but the customize entry: the window stays see-through and the entry,
    // laid over the mark, opens its menu where the mark is.
    SetWindowRgn(Handle(), CreateRectRgn(0, 0, 0, 0), FALSE);
    SetBounds(mark.left, mark.top, mark.right - mark.left, mark.bottom - mark.top);
  }
  CalculateViewInfo();
  SetActiveState(true);
  SetVisible(true);
  // Showing a window runs other code that may destroy this popup, so no member is touched before
  // this check.
  if (!self.Alive()) return;
  if (!overflow) {
    TdxBarItemControl* c = CustomizeControl();
    if (!c) return;
    TdxBarItemLink* l = c->ItemLink();
    // Both the link's rectangle and the control's view info are stretched over the whole window,
    // which now has the mark's size; otherwise the entry would keep the place it had in the normal
    // row.
    l->SetItemRect(ClientRect());
    c->ViewInfo()->SetBounds(ClientRect());
    auto* button = dynamic_cast<TdxBarButtonLikeControl*>(c);
    TdxBarNavigationController* nav = GetBarNavigationController();
    if (button) {
      SelectItemControl(c);
      // During keyboard navigation the menu opens as if by keyboard, even when the caller says the
      // mouse was used.
      button->OpenDropDown(AByMouse && !(nav && nav->KeyboardNavigating()));
    }
  }
}

void TdxRibbonQuickAccessPopupBarControl::Resize() {
  TdxRibbonQuickAccessBarControl::Resize();
  // Without overflow the window stays see-through whatever shape its look gives it.
  if (!FParentToolbar->HasHiddenLinks() && HandleAllocated()) SetWindowRgn(Handle(), CreateRectRgn(0, 0, 0, 0), TRUE);
}

// Hides the popup and resets the mark, but doesn't free the object; the toolbar does that in
// FreeMarkPopup. The parent and the Escape flag are read first, because the base's close may
// destroy this popup.
void TdxRibbonQuickAccessPopupBarControl::DoCloseBar() {
  TObjectLinkGuard self(this);
  TdxRibbonQuickAccessBarControl* parent = FParentToolbar;
  const bool escape = ClosedByEscape();
  TdxRibbonQuickAccessBarControl::DoCloseBar();
  if (!self.Alive()) return;
  SetVisible(false);
  if (FShadow) FShadow->UpdateVisible(false);
  // Closing may also have destroyed the toolbar, so the saved pointer is checked before it is
  // used.
  if (!IsBarControlAlive(parent)) return;
  parent->MarkPopupClosed();
  // Escape hands the keyboard back to the mark that opened the popup.
  if (TdxBarNavigationController* nav = GetBarNavigationController(); escape && nav && nav->KeyboardNavigating())
    if (TdxBarAccessibilityHelper* mark = parent->MarkAccessibilityHelper()) nav->ChangeSelectedObject(true, mark);
}

// ---------------------------------------------------------------------------------------------
// Customize menu items

VC_IMPLEMENT_CLASS(TdxRibbonQuickAccessPopupSubItem) {}
VC_IMPLEMENT_CLASS(TdxRibbonQuickAccessPopupSubMenuControl) {}
VC_IMPLEMENT_CLASS(TdxRibbonQuickAccessPopupSubItemButton) {}

namespace {
const TdxBarItemControlClassRec TdxRibbonQuickAccessPopupSubItemControlClass{
    "TdxRibbonQuickAccessPopupSubItemControl",
    [](TdxBarItemLink* ALink) -> TdxBarItemControl* { return new TdxRibbonQuickAccessPopupSubItemControl(ALink); }};
}  // namespace

TdxBarItemControlClass TdxRibbonQuickAccessPopupSubItem::ItemControlClass() const {
  return &TdxRibbonQuickAccessPopupSubItemControlClass;
}

TdxBarSubMenuControl* TdxRibbonQuickAccessPopupSubItem::CreateSubMenuBarControl() {
  return new TdxRibbonQuickAccessPopupSubMenuControl(BarManager());
}

void TdxRibbonQuickAccessPopupSubItem::Popup() {
  // The menu is made anew each time it opens: the toolbar's links may have changed. The toolbar
  // keeps the entries it makes until the next menu or its own end.
  ItemLinks()->Clear();
  if (FToolbar && IsBarControlAlive(FToolbar)) {
    // The menu's links were cleared just above, so none of them still points to an entry dropped
    // here.
    FToolbar->MenuItems()->Clear();
    FToolbar->FillQuickCustomizeLinks(ItemLinks());
  }
  // The base's part comes last, so it finds the menu already filled.
  TdxBarSubItem::Popup();
}

// The fallback of 13 is what MarkButtonWidth gives for the default row height of 22.
Integer TdxRibbonQuickAccessPopupSubItemControl::MeasureWidth() {
  auto* bar = dynamic_cast<TdxRibbonQuickAccessBarControl*>(Parent());
  TdxRibbonQuickAccessPainter* painter = bar ? bar->QuickAccessPainter() : nullptr;
  return painter ? painter->MarkButtonWidth() : 13;
}

Integer TdxRibbonQuickAccessPopupSubItemControl::MeasureHeight() {
  // The ribbon's row: the window's own row height would measure this control again.
  auto* bar = dynamic_cast<TdxRibbonQuickAccessBarControl*>(Parent());
  TdxCustomRibbon* ribbon = bar ? bar->Ribbon() : nullptr;
  return ribbon ? ribbon->RowHeight() : 22;
}

// Being dropped down wins over being selected: an open menu gives 4 even while the entry is also
// selected.
Integer TdxRibbonQuickAccessPopupSubItemControl::CustomizeButtonState() const {
  if (IsDroppedDown()) return 4;
  return IsSelected() ? 3 : 0;
}

// Draws nothing unless the popup has its own painter, which is missing if the toolbar had no
// ribbon when the popup was made.
void TdxRibbonQuickAccessPopupSubItemControl::Draw(TCanvas* ACanvas, const TRect& ARect, Integer APaintType) {
  (void)APaintType;
  auto* bar = dynamic_cast<TdxRibbonQuickAccessBarControl*>(Parent());
  auto* painter = bar ? dynamic_cast<TdxRibbonQuickAccessPopupPainter*>(bar->QuickAccessPainter()) : nullptr;
  if (painter) painter->PaintCustomizeButton(ACanvas->Handle(), ARect, CustomizeButtonState());
}

// With hidden links the popup is a visible row, and the base's position beside the entry stands.
// The owner rectangle used otherwise is the mark in screen coordinates, as ShowAsPopup stored it.
void TdxRibbonQuickAccessPopupSubItemControl::SubMenuPosition(TPoint& Point, Integer& OwnerWidth,
                                                              Integer& OwnerHeight) {
  TdxBarSubItemControl::SubMenuPosition(Point, OwnerWidth, OwnerHeight);
  auto* popup = dynamic_cast<TdxRibbonQuickAccessPopupBarControl*>(Parent());
  if (popup && !popup->ParentToolbar()->HasHiddenLinks()) {
    // Opened straight from the mark: the menu hangs from the mark's bottom left.
    const TRect mark = popup->OwnerBounds();
    Point = TPoint{mark.left, mark.bottom};
    OwnerHeight = mark.bottom - mark.top;
  }
}

// When the menu stands alone, the see-through popup behind it would stay open after Escape. A
// temporary close handler therefore closes the popup as well and returns the keyboard to the mark.
// With hidden links the popup is visible and stays as it is.
void TdxRibbonQuickAccessPopupSubItemControl::DoDropDown(bool ByMouse) {
  TdxBarSubItemControl::DoDropDown(ByMouse);
  auto* popup = dynamic_cast<TdxRibbonQuickAccessPopupBarControl*>(Parent());
  TdxBarSubMenuControl* w = SubMenuControl();
  if (!popup || !w || !w->Visible() || popup->ParentToolbar()->HasHiddenLinks()) return;
  TNotifyEvent closedUp = w->OnCloseUpNotification;
  // The handler may run after the popup is gone, so it holds a link, whose Ref is tested, instead
  // of a plain pointer.
  TcxObjectLink* link = CreateObjectLink(popup);
  w->OnCloseUpNotification = [closedUp, w, link](TObject* Sender) {
    // Made again with every link, the menu is still open.
    if (w->ReopeningExpanded()) return;
    // Restoring the handler frees this one: only copies are used from here on.
    const TNotifyEvent previous = closedUp;
    TdxBarSubMenuControl* const menu = w;
    TcxObjectLink* const popupLink = link;
    // Read before the previous handler runs, since that handler may change the menu or destroy it.
    const bool escape = menu->ClosedByEscape();
    menu->OnCloseUpNotification = previous;
    if (previous.Assigned()) previous(Sender);
    auto* p = static_cast<TdxRibbonQuickAccessPopupBarControl*>(popupLink->Ref);
    ReleaseObjectLink(popupLink);
    if (!escape || !p) return;
    TdxRibbonQuickAccessBarControl* toolbar = p->ParentToolbar();
    TObjectLinkGuard alive(toolbar);
    // Closing runs the popup's DoCloseBar, which resets the mark. The toolbar may go during that,
    // hence the guard taken just before.
    p->CloseBar();
    if (!alive.Alive()) return;
    if (TdxBarNavigationController* nav = GetBarNavigationController(); nav && nav->KeyboardNavigating())
      nav->ChangeSelectedObject(true, toolbar->MarkAccessibilityHelper());
  };
}

namespace {
const TdxBarItemControlClassRec TdxRibbonQuickAccessPopupSubItemButtonControlClass{
    "TdxRibbonQuickAccessPopupSubItemButtonControl",
    [](TdxBarItemLink* ALink) -> TdxBarItemControl* { return new TdxRibbonQuickAccessPopupSubItemButtonControl(ALink); }};
}  // namespace

TdxBarItemControlClass TdxRibbonQuickAccessPopupSubItemButton::ItemControlClass() const {
  return &TdxRibbonQuickAccessPopupSubItemButtonControlClass;
}

// The check state decides whether the toolbar's link is visible. The link is copied to a local
// first, and Down() is read only after the base's click, so the link takes the state the click
// leaves. If the click destroyed this button, nothing more is done.
void TdxRibbonQuickAccessPopupSubItemButton::DoClick() {
  TdxBarItemLink* link = FToolbarLink;
  TObjectLinkGuard self(this);
  TdxBarButton::DoClick();
  if (self.Alive() && link) link->SetVisible(Down());
}

// The classes are registered for streaming, and each item class is paired with the control that
// draws it.
void InitializedxRibbonQuickAccessBar() {
  RegisterClasses({TdxRibbonQuickAccessPopupSubItem::StaticClass(), TdxRibbonQuickAccessPopupSubItemButton::StaticClass()});
  RegisterBarItemClass(TdxRibbonQuickAccessPopupSubItem::StaticClass(), &TdxRibbonQuickAccessPopupSubItemControlClass,
                       false);
  RegisterBarItemClass(TdxRibbonQuickAccessPopupSubItemButton::StaticClass(),
                       &TdxRibbonQuickAccessPopupSubItemButtonControlClass, false);
}

// Undoes the registration in reverse order. The bar item list may already be gone at shutdown, in
// which case only the class registration is left to undo.
void FinalizedxRibbonQuickAccessBar() {
  if (GetBarItemList()) {
    UnregisterBarItemClass(TdxRibbonQuickAccessPopupSubItemButton::StaticClass());
    UnregisterBarItemClass(TdxRibbonQuickAccessPopupSubItem::StaticClass());
  }
  UnRegisterClasses({TdxRibbonQuickAccessPopupSubItemButton::StaticClass(), TdxRibbonQuickAccessPopupSubItem::StaticClass()});
}
