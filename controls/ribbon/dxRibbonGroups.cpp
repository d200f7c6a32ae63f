/*
 * Puts the groups of a ribbon tab on screen: their bar controls, the dock control that holds them
 * and the site window behind it with its scroll buttons. A change in a group goes through
 * LayoutChanged and GroupChanged to the tab, which has the dock's view info calculate the groups
 * for a given width. That calculation lays out each group at full size, reduces from the last
 * group back until the row fits, and falls back on scrolling. RepositionGroups then moves the
 * windows. Guard flags keep changes made during a layout from starting another one.
 */
#include "dxRibbonGroups.h"

#include "dxBarDesignController.h"
#include "dxBarFinally.h"
#include "dxBarRoutines.h"
#include "dxRibbonPainter.h"
#include "dxRibbonPopups.h"
#include "dxBarAccessibility.h"
#include "dxRibbonAccessibility.h"

#include <algorithm>
#include <cmath>

namespace {

// The group part's content margins: left 2, top 2, right 3 and the caption band at the bottom.
TRect GroupMargins(TdxCustomRibbon* ARibbon) {
  TRect m{2, 2, 3, 17};
  if (ARibbon) ARibbon->PartMargins(1, m);
  return m;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Bar controls inside the ribbon

VC_IMPLEMENT_CLASS(TdxRibbonCustomBarControl) {}

TdxRibbonCustomBarControl::TdxRibbonCustomBarControl(TdxBarManager* ABarManager, TdxBar* ABar)
    : TdxBarControl(ABarManager, ABar) {
  // A quick second click on a group is another click, never a double click.
  SetControlStyle(ControlStyle() - (TControlStyle() << csDoubleClicks));
}

void TdxRibbonCustomBarControl::CreateParams(TCreateParams& Params) {
  TdxBarControl::CreateParams(Params);
  // Windows sends double-click messages to window classes with this style. Without it the second
  // click arrives as a plain button press.
  Params.WindowClass.style &= ~static_cast<UINT>(CS_DBLCLKS);
}

// Compares the cursor with the window's bottom border in screen coordinates. With a bottom margin
// of 17 and a window ending at 117, the rows 100 to 116 count as the band.
bool TdxRibbonCustomBarControl::IsMouseInCaptionBand() const {
  if (!HandleAllocated()) return false;
  POINT p{};
  GetCursorPos(&p);
  RECT w{};
  GetWindowRect(const_cast<TdxRibbonCustomBarControl*>(this)->Handle(), &w);
  const TRect b = BorderSizes(DockingStyle());
  return p.x >= w.left && p.x < w.right && p.y >= w.bottom - b.bottom && p.y < w.bottom;
}

// Starts from the ribbon's own set and takes entries away. Without a ribbon the set is empty.
TdxRibbonPopupMenuItems TdxRibbonCustomBarControl::AllowedMenuItems() const {
  TdxCustomRibbon* ribbon = Ribbon();
  if (!ribbon) return TdxRibbonPopupMenuItems();
  TdxRibbonPopupMenuItems items = ribbon->PopupMenuItems();
  items.Exclude(rpmiItems);
  if (!ribbon->QuickAccessToolbar()->Visible() || !ribbon->QuickAccessToolbar()->Toolbar())
    items.Exclude(rpmiQATAddRemoveItem);
  return items;
}

void TdxRibbonCustomBarControl::AfterDesignLinkMenu(TdxBarItemLinks* Links) {
  TdxBarDesignController* d = GetBarDesignController();
  AddRibbonPopupMenuItems(Ribbon(), AllowedMenuItems(), Links,
                          TNotifyEvent(this, &TdxRibbonCustomBarControl::ExecuteMenuItem),
                          d ? d->CustomizingLink() : nullptr, this);
}

void TdxRibbonCustomBarControl::ExecuteMenuItem(TObject* Sender) {
  if (TdxCustomRibbon* ribbon = Ribbon()) ribbon->ExecutePopupMenuItem(Sender);
}

// At design time, or without a manager, the inherited menu appears. At run time the ribbon's menu
// needs an item with a link or the mouse over the caption band; elsewhere nothing opens.
void TdxRibbonCustomBarControl::ShowDesignLinkMenu(TdxBarItemControl* AControl) {
  TdxBarManager* m = BarManager();
  if (!m || m->IsDesigning()) {
    TdxBarControl::ShowDesignLinkMenu(AControl);
    return;
  }
  if ((AControl && AControl->ItemLink()) || IsMouseInCaptionBand()) ShowRibbonLinkMenu(AControl);
}

void TdxRibbonCustomBarControl::ShowRibbonLinkMenu(TdxBarItemControl* AControl) {
  TdxBarDesignController* d = GetBarDesignController();
  TdxCustomRibbon* ribbon = Ribbon();
  if (!d || !ribbon) return;
  // The callback lets AfterDesignLinkMenu add the ribbon's entries to the menu's links. A click on
  // the caption band passes a null link.
  d->ShowCustomizationPopup(BarManager(), ribbon->BarPainter(), AControl ? AControl->ItemLink() : nullptr, this,
                            [this](TdxBarItemLinks* Links) { AfterDesignLinkMenu(Links); });
}

bool TdxRibbonCustomBarControl::IgnoresMouse(bool CheckUnmoved) const {
  return TdxBarControl::IgnoresMouse(CheckUnmoved) ||
         IsBarDropDownOpen(const_cast<TdxRibbonCustomBarControl*>(this), false);
}

// Answers null once the ribbon is being destroyed, so no new fade starts then. DiscardFades asks
// the ribbon directly because it still has to end running ones.
TdxFader* TdxRibbonCustomBarControl::ItemFader() const {
  TdxCustomRibbon* ribbon = Ribbon();
  return ribbon && !ribbon->IsDestroying() ? ribbon->Fader() : nullptr;
}

void TdxRibbonCustomBarControl::DestroyWnd() {
  // The item controls go with the window, their fades first.
  DiscardFades();
  TdxBarControl::DestroyWnd();
}

TFont* TdxRibbonCustomBarControl::BarFont() const {
  if (TdxCustomRibbon* ribbon = Ribbon()) return ribbon->Fonts()->Group();
  return TdxBarControl::BarFont();
}

TFont* TdxRibbonCustomBarControl::EditorFont() const {
  if (TdxCustomRibbon* ribbon = Ribbon()) return ribbon->Fonts()->Group();
  return TdxBarControl::EditorFont();
}

void TdxRibbonCustomBarControl::DiscardFades() {
  // The ribbon's own fader, also while the ribbon goes: a fade never outlives what it draws.
  TdxCustomRibbon* ribbon = Ribbon();
  TdxFader* f = ribbon ? ribbon->Fader() : nullptr;
  if (!f) return;
  // Ends the bar's own fade and then those of the item controls whose parent is this bar.
  f->EndFadeOf(this, true);
  if (TdxBarItemLinks* links = ItemLinks())
    for (Integer i = 0; i < links->Count(); ++i)
      if (TdxBarItemControl* c = links->GetLink(i)->Control(); c && c->Parent() == this) f->EndFadeOf(c, true);
}

void TdxRibbonCustomBarControl::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_FONTCHANGED && ItemLinks())
    // The items' captions are measured in the font: the widths measured before go.
    for (Integer i = 0; i < ItemLinks()->Count(); ++i)
      if (TdxBarItemControl* c = ItemLinks()->GetLink(i)->Control(); c && c->Parent() == this) c->DropCachedWidths();
  // Because the frame counts as client area, mouse messages over it arrive as client messages,
  // with coordinates that can be negative or lie beyond the client area. ClientToWindowPoint turns
  // them into window coordinates.
  if (Message.Msg == WM_NCHITTEST) {
    // The frame, caption band included, reacts like client area.
    Message.Result = HTCLIENT;
    return;
  }
  TdxBarControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// Group bar control view info

TdxRibbonGroupBarControlViewInfo::TdxRibbonGroupBarControlViewInfo(TdxRibbonGroupBarControl* ABarControl)
    : TCustomdxBarControlViewInfo(ABarControl) {}

TdxRibbonGroupBarControlViewInfo::~TdxRibbonGroupBarControlViewInfo() = default;

// The cast holds because the constructor accepts a group bar control and nothing else.
TdxRibbonGroupBarControl* TdxRibbonGroupBarControlViewInfo::BarControl() const {
  return static_cast<TdxRibbonGroupBarControl*>(TCustomdxBarControlViewInfo::BarControl());
}

void TdxRibbonGroupBarControlViewInfo::Recalculate() { BarControl()->LayoutChanged(); }

// Begins a layout from the full, uncollapsed state, so a group that was reduced before can grow
// again. The calculator made here lives until CalculateDone; the reduction methods do nothing
// outside that span.
void TdxRibbonGroupBarControlViewInfo::CalculateInit() {
  ResetContents();
  FCollapsed = false;
  TdxRibbonGroupBarControl* W = BarControl();
  TdxBarItemLinks* links = W->ItemLinks();
  if (links && links->GetShownLinkCount() > 0) {
    // The first shown link stands for all of them: if it has no control, the controls are created,
    // and if it still has none, the group is laid out without items.
    if (!links->GetShownLink(0)->Control()) W->CreateItemControls();
    if (links->GetShownLink(0)->Control())
      for (Integer i = 0, n = links->GetShownLinkCount(); i < n; ++i) {
        TdxBarItemLink* l = links->GetShownLink(i);
        if (TdxBarItemControl* c = l->Control()) {
          c->RowEnd = i == n - 1;
          AppendItemViewInfo(c->ViewInfo());
        }
      }
  }
  FLayoutCalculator.reset(CreateLayoutCalculator());
  // The calculator keeps a pointer to this adapter, which dies at the end of the method. For that
  // reason each call into the calculator passes a new adapter, and the calculator replaces its
  // pointer on entry.
  std::unique_ptr<IdxRibbonGroupViewInfo> adapter = CreateAdapter();
  FLayoutCalculator->PrepareItems(adapter.get());
}

// Hands a new object to the caller; CalculateInit stores it in FLayoutCalculator. Without a ribbon
// a row is 22 high. The row height is also kept for ApplyItemRects, which needs it after the
// calculator is gone.
TdxRibbonGroupLayoutCalculator* TdxRibbonGroupBarControlViewInfo::CreateLayoutCalculator() {
  TdxCustomRibbon* ribbon = BarControl()->Ribbon();
  FRowHeight = ribbon ? ribbon->RowHeight() : 22;
  return new TdxRibbonGroupLayoutCalculator(FRowHeight, 3);
}

TSize TdxRibbonGroupBarControlViewInfo::GetNonContentSize() {
  const TRect b = BarControl()->BorderSizes(BarControl()->DockingStyle());
  return TSize{b.left + b.right, b.top + b.bottom};
}

void TdxRibbonGroupBarControlViewInfo::Calculate() {
  // Read again on each call, because a collapsed group has no borders and Reduce can collapse a
  // group in the middle of a layout.
  FNonContentSize = GetNonContentSize();
  if (!FCollapsed) {
    // An expanded group can be calculated between CalculateInit and CalculateDone, while the
    // calculator exists. The collapsed branch does not need it.
    if (!FLayoutCalculator) return;
    std::unique_ptr<IdxRibbonGroupViewInfo> adapter = CreateAdapter();
    FLayoutCalculator->PlaceItems(adapter.get());
  } else {
    TdxCustomRibbon* ribbon = BarControl()->Ribbon();
    // A collapsed group takes the width its painter asks for and the full group height, 85 without
    // a ribbon. Its separators go and its items get empty bounds.
    FContentSize = TSize{BarControl()->CollapsedWidth(), ribbon ? ribbon->GroupHeight() : 85};
    ClearSeparators();
    for (Integer i = 0; i < GetItemViewInfoCount(); ++i) GetItemViewInfo(i)->SetBounds(TRect{});
  }
}

// Comes after the first Calculate of a layout and before ReduceRows, which works through the
// sequences prepared here.
void TdxRibbonGroupBarControlViewInfo::PrepareReduction() {
  if (!FLayoutCalculator || FCollapsed) return;
  std::unique_ptr<IdxRibbonGroupViewInfo> adapter = CreateAdapter();
  FLayoutCalculator->PrepareReduction(adapter.get());
}

// Collapses one multi-column item, the last one that can collapse. False means that this step has
// nothing more to give, and Reduce goes on to the next group.
bool TdxRibbonGroupBarControlViewInfo::ReduceItemViewLevels() {
  if (!FLayoutCalculator || FCollapsed) return false;
  std::unique_ptr<IdxRibbonGroupViewInfo> adapter = CreateAdapter();
  return FLayoutCalculator->CollapseMultiColumnItem(adapter.get());
}

// Takes a single column from a multi-column item per call, so Reduce can stop as soon as the
// groups fit.
bool TdxRibbonGroupBarControlViewInfo::ReduceItemLevel() {
  if (!FLayoutCalculator || FCollapsed) return false;
  std::unique_ptr<IdxRibbonGroupViewInfo> adapter = CreateAdapter();
  return FLayoutCalculator->ReduceMultiColumnItem(adapter.get());
}

// The stage number goes to the calculator unchanged; Reduce passes 1 to 3.
bool TdxRibbonGroupBarControlViewInfo::ReduceRows(Integer Stage) {
  if (!FLayoutCalculator || FCollapsed) return false;
  std::unique_ptr<IdxRibbonGroupViewInfo> adapter = CreateAdapter();
  return FLayoutCalculator->ReduceRows(adapter.get(), Stage);
}

// The key tip lines depend on the window's size, so they are marked stale and worked out again
// when next asked for. The results live on in the item view infos, so the calculator can go before
// the rectangles are applied.
void TdxRibbonGroupBarControlViewInfo::CalculateDone() {
  FKeyTipsBaseLinePositions.Calculated = false;
  FLayoutCalculator.reset();
  ApplyItemRects();
}

// Copies the calculated bounds to the links and repaints the bar if at least one rectangle
// changed.
void TdxRibbonGroupBarControlViewInfo::ApplyItemRects() {
  TdxRibbonGroupBarControl* W = BarControl();
  TdxBarItemLinks* links = W->ItemLinks();
  if (!links) return;
  bool changed = false;
  // Goes through the recent links instead of the laid-out items, so a link that has dropped out of
  // the layout gets an empty rectangle instead of keeping its old one.
  for (Integer i = 0; i < links->RecentCount(); ++i) {
    TdxBarItemLink* l = links->RecentLink(i);
    TdxBarItemControl* c = l->Control();
    TRect r{};
    if (c && !FCollapsed && HoldsItemControl(c)) r = c->ViewInfo()->GetBounds();
    if (l->ItemRect() != r) {
      l->SetItemRect(r);
      changed = true;
    }
    if (c) l->SetRowHeight(FRowHeight);
  }
  if (changed && W->HandleAllocated()) W->Invalidate();
}

std::unique_ptr<IdxRibbonGroupViewInfo> TdxRibbonGroupBarControlViewInfo::CreateAdapter() {
  return std::make_unique<TdxRibbonGroupBarControlViewInfoHelper>(this);
}

void TdxRibbonGroupBarControlViewInfo::CalculateKeyTipBaseLines() {
  TdxRibbonGroupBarControl* W = BarControl();
  // The lines are used as screen positions, so a group without a visible window has nothing to
  // offer and the call fails with an exception.
  if (!W->HandleAllocated() || !IsWindowVisible(W->Handle()))
    throw EdxRibbonException(Format("The group \"%s\" has no visible window to place key tips on",
                                    W->Caption().c_str()));
  const TRect b = W->BorderSizes(W->DockingStyle());
  auto& k = FKeyTipsBaseLinePositions;
  // Row 0 lies at the top border, row 2 at the top of the caption text and row 1 halfway between.
  // With a top margin of 2 and caption text at 82, row 1 lies at 42. The values count from the
  // window's top.
  k.RowBaseLines[0] = b.top;
  k.RowBaseLines[2] = W->CaptionTextRect().top;
  k.RowBaseLines[1] = (k.RowBaseLines[0] + k.RowBaseLines[2]) / 2;
  k.Bottom = W->Height() - 2;
  k.Calculated = true;
}

// Returns a screen coordinate for row 0, 1 or 2 and throws for other rows. The cached line is
// relative to the window, whose position is read on each call, so moving the window leaves the
// cache valid.
Integer TdxRibbonGroupBarControlViewInfo::GetRowKeyTipBaseLine(Integer Index) {
  if (Index < 0 || Index > 2)
    throw EdxRibbonException(Format("A group has key tip rows 0 to 2; row %d was asked for", Index));
  if (!FKeyTipsBaseLinePositions.Calculated) CalculateKeyTipBaseLines();
  RECT w{};
  GetWindowRect(BarControl()->Handle(), &w);
  return w.top + FKeyTipsBaseLinePositions.RowBaseLines[Index];
}

// Uses the same cache as the rows and adds the window's current top in the same way.
Integer TdxRibbonGroupBarControlViewInfo::GetBottomKeyTipBaseLine() {
  if (!FKeyTipsBaseLinePositions.Calculated) CalculateKeyTipBaseLines();
  RECT w{};
  GetWindowRect(BarControl()->Handle(), &w);
  return w.top + FKeyTipsBaseLinePositions.Bottom;
}

// ---------------------------------------------------------------------------------------------
// The calculator's view of a group

void TdxRibbonGroupBarControlViewInfoHelper::AddSeparator(const TdxRibbonGroupSeparatorInfo& Info) {
  FViewInfo->AppendSeparator(Info.Bounds, Info.Kind, nullptr);
}

void TdxRibbonGroupBarControlViewInfoHelper::ClearSeparators() { FViewInfo->ClearSeparators(); }

TSize TdxRibbonGroupBarControlViewInfoHelper::GetContentSize() const { return FViewInfo->ContentSize(); }

Integer TdxRibbonGroupBarControlViewInfoHelper::ItemViewInfoCount() const { return FViewInfo->GetItemViewInfoCount(); }

IdxBarItemControlViewInfo* TdxRibbonGroupBarControlViewInfoHelper::ItemViewInfoAt(Integer Index) const {
  if (Index < 0 || Index >= FViewInfo->GetItemViewInfoCount()) return nullptr;
  return FViewInfo->GetItemViewInfo(Index);
}

Integer TdxRibbonGroupBarControlViewInfoHelper::GetGroupCaptionWidth() const {
  return FViewInfo->BarControl()->CaptionWidth();
}

void TdxRibbonGroupBarControlViewInfoHelper::GetSeparatorMetrics(Integer& Width, Integer& LeftOffset,
                                                                 Integer& RightOffset) const {
  TdxCustomRibbon* ribbon = FViewInfo->BarControl()->Ribbon();
  // PaintClientArea draws its separator lines with the same metric and the same fallback of 3, so
  // the gap between button groups matches the line's width.
  Width = ribbon ? ribbon->PartMetric(460) : 3;
  LeftOffset = 2;
  RightOffset = 2;
}

Integer TdxRibbonGroupBarControlViewInfoHelper::CountSeparators() const { return FViewInfo->SeparatorCount(); }

bool TdxRibbonGroupBarControlViewInfoHelper::GetSeparatorInfo(Integer Index, TdxRibbonGroupSeparatorInfo& Info) const {
  // An index out of range leaves Info untouched, and ShiftItem then skips the separator.
  if (Index < 0 || Index >= FViewInfo->SeparatorCount()) return false;
  // The view info returns the kind as its result and the rectangle through the argument.
  Info.Kind = FViewInfo->GetSeparatorInfo(Index, Info.Bounds);
  return true;
}

void TdxRibbonGroupBarControlViewInfoHelper::SetContentSize(const TSize& Size) { FViewInfo->SetContentSize(Size); }

void TdxRibbonGroupBarControlViewInfoHelper::SetSeparatorInfo(Integer Index, const TdxRibbonGroupSeparatorInfo& Info) {
  if (Index >= 0 && Index < FViewInfo->SeparatorCount()) FViewInfo->UpdateSeparatorRecord(Index, Info.Bounds, Info.Kind);
}

// ---------------------------------------------------------------------------------------------
// Group bar control

VC_IMPLEMENT_CLASS(TdxRibbonGroupBarControl) {}

// Pairs the class name with a function that makes the control, so code holding this record can
// create group bars without naming the class.
const TdxBarControlClassRec TdxRibbonGroupBarControlClassOf{
    "TdxRibbonGroupBarControl",
    [](TdxBarManager* M, TdxBar* B) -> TdxBarControl* { return new TdxRibbonGroupBarControl(M, B); }};

TdxRibbonGroupBarControl::TdxRibbonGroupBarControl(TdxBarManager* ABarManager, TdxBar* ABar)
    : TdxRibbonCustomBarControl(ABarManager, ABar) {}

TdxRibbonGroupBarControlViewInfo* TdxRibbonGroupBarControl::GroupViewInfo() const {
  // A constructor reaches only this class's slot; a descendant's is asked here.
  auto* self = const_cast<TdxRibbonGroupBarControl*>(this);
  if (!self->FViewInfo) self->FViewInfo.reset(self->CreateViewInfo());
  return static_cast<TdxRibbonGroupBarControlViewInfo*>(self->FViewInfo.get());
}

// Asks for the view info without creating it, since BorderSizes and others may call this early. A
// group without one counts as expanded.
bool TdxRibbonGroupBarControl::Collapsed() const {
  auto* made = static_cast<TdxRibbonGroupBarControlViewInfo*>(ViewInfo());
  return made && made->Collapsed();
}

// The popup and the fades go in the destructor's body, while the object's members are still whole.
TdxRibbonGroupBarControl::~TdxRibbonGroupBarControl() {
  FreeCollapsedPopup();
  DiscardFades();
}

// The caption's width is a lower limit for the group's width, so a new caption can change the
// layout as well as the text.
void TdxRibbonGroupBarControl::UpdateCaption() {
  TdxRibbonCustomBarControl::UpdateCaption();
  UpdateDoubleBuffering();
  RebuildBar();
}

void TdxRibbonGroupBarControl::BarGlyphChanged() {
  TdxCustomRibbon* ribbon = Ribbon();
  if (ribbon && !ribbon->IsDestroying() && ribbon->QuickAccessToolbar())
    ribbon->QuickAccessToolbar()->ReleaseGroupButton(Bar(), false);
}

// True while the ribbon's groups popup is open and this window is a descendant of the popup's
// window.
bool TdxRibbonGroupBarControl::InTabGroupsPopup() const {
  TdxCustomRibbon* ribbon = Ribbon();
  if (!ribbon || !ribbon->IsTabGroupsPopupOpen() || !HandleAllocated()) return false;
  TdxRibbonTabGroupsPopupWindow* popup = ribbon->TabGroupsPopupWindow();
  return popup->HandleAllocated() && IsChild(popup->Handle(), const_cast<TdxRibbonGroupBarControl*>(this)->Handle());
}

void TdxRibbonGroupBarControl::DoCloseBar() {
  // The guard tells whether the inherited close has destroyed this control; if so, no member may
  // be touched after it.
  TObjectLinkGuard self(this);
  TdxRibbonCustomBarControl::DoCloseBar();
  if (self.Alive() && InTabGroupsPopup()) ClosePopup();
}

void TdxRibbonGroupBarControl::ClosePopup() {
  TdxCustomRibbon* ribbon = Ribbon();
  if (!InTabGroupsPopup()) {
    TdxRibbonCustomBarControl::ClosePopup();
    return;
  }
  // What is needed afterwards is read before the popup closes. The reference keeps the
  // accessibility helper in existence through the call, and OwnerObjectAlive is asked before the
  // helper is told how the popup was closed.
  const bool escape = ClosedByEscape();
  TdxRibbonTab* tab = ribbon->ActiveTab();
  auto* helper = tab ? dynamic_cast<TdxRibbonTabAccessibilityHelper*>(tab->AccessibilityHelper()) : nullptr;
  TdxBarAccessibilityHelperRef keep(helper);
  ribbon->CloseTabGroupsPopup();
  if (helper && helper->OwnerObjectAlive()) helper->GroupsPopupClosed(escape);
}

// A group selected by keyboard navigation reports mark state 1, the same value that GroupState and
// ViewStateChanged treat as hot.
Integer TdxRibbonGroupBarControl::CurrentMarkState() const {
  if (FAccessibilityHelper && FAccessibilityHelper->IsNavigationSelected()) return 1;
  return TCustomdxBarControl::CurrentMarkState();
}

// Translates to the ribbon's part states: view state 1 is drawn as 2, other states as 0. A forced
// state of 0 or more overrides both and also turns off the fade picture.
Integer TdxRibbonGroupBarControl::GroupState() const {
  if (FForcedState >= 0) return FForcedState;
  return ViewState() == 1 ? 2 : 0;
}

// Entering state 1 fades in; a change to another state fades out. With no fader available, just
// the inherited handling runs.
void TdxRibbonGroupBarControl::ViewStateChanged(Integer OldState) {
  if (TdxFader* f = ItemFader()) {
    if (ViewState() == 1)
      f->FadeIn(this);
    else
      f->FadeOut(this);
  }
  TdxRibbonCustomBarControl::ViewStateChanged(OldState);
}

// The size test matters because GetFadingParams makes bitmaps as large as the window. A collapsed
// group does not fade, as its look comes from the bar painter.
bool TdxRibbonGroupBarControl::CanFade() {
  TdxCustomRibbon* ribbon = Ribbon();
  return ribbon && HandleAllocated() && IsWindowVisible(Handle()) && !Collapsed() && !ribbon->InDesignMode() &&
         Width() > 0 && Height() > 0;
}

// Renders the whole frame twice, in states 0 and 2. The states are given explicitly so that
// DrawFrame draws them afresh instead of copying a fade picture that is still running.
void TdxRibbonGroupBarControl::GetFadingParams(TBitmap*& ANormal, TBitmap*& AHot, Integer&, Integer&, Integer&,
                                               Integer&) {
  auto render = [&](Integer AState) {
    auto picture = std::make_unique<TBitmap>();
    picture->SetPixelFormat(pf32bit);
    picture->SetSize(Width(), Height());
    DrawFrame(picture->Canvas()->Handle(), AState);
    return picture;
  };
  // The first picture stays in its smart pointer while the second is made, so an exception there
  // still frees it. Afterwards both leave as raw pointers.
  std::unique_ptr<TBitmap> normal = render(0);
  AHot = render(2).release();
  ANormal = normal.release();
  FFade.Start(ANormal, AHot);
}

void TdxRibbonGroupBarControl::DrawFadeImage(TBitmap* ABitmap) {
  FFade.Take(ABitmap);
  // The frame flag matters: most of the visible group body and its caption band are drawn in the
  // non-client area, which a plain invalidate would not repaint.
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
}

TBitmap* TdxRibbonGroupBarControl::FadeImage() const {
  // Null makes DrawFrame draw the part itself instead of copying a picture.
  if (FForcedState >= 0 || !FFade.Running()) return nullptr;
  // Before the first frame the group keeps the look it had.
  TdxFader* f = ItemFader();
  return FFade.Current(f ? f->Find(const_cast<TdxRibbonGroupBarControl*>(this)) : nullptr);
}

// A negative state means the look of the moment, with the fade picture if there is one. A state of
// 0 or more draws exactly that state. The coordinates are those of the whole window, border
// included.
void TdxRibbonGroupBarControl::DrawFrame(HDC DC, Integer AState) {
  TdxCustomRibbon* ribbon = Ribbon();
  if (!ribbon) return;
  if (TBitmap* fade = AState < 0 ? FadeImage() : nullptr) {
    BitBlt(DC, 0, 0, Width(), Height(), fade->Canvas()->Handle(), 0, 0, SRCCOPY);
    return;
  }
  const Integer state = AState < 0 ? GroupState() : AState;
  ribbon->DrawPart(DC, TRect{0, 0, Width(), Height()}, 1, state);
  if (Bar()) ribbon->DrawPartText(DC, Bar()->Caption(), CaptionTextRect(), 1, state);
}

// Does not lay out the group alone: a new width here can change how far the neighbouring groups
// have to shrink.
void TdxRibbonGroupBarControl::LayoutChanged() {
  if (TdxRibbonGroupsDockControl* d = GroupsDockControl()) d->GroupChanged();
}

// Looks first at the dock the control is in, then at the dock of its bar, so a control that is not
// docked itself can still find its tab and ribbon.
TdxRibbonGroupsDockControl* TdxRibbonGroupBarControl::GroupsDockControl() const {
  if (TdxRibbonGroupsDockControl* d = dynamic_cast<TdxRibbonGroupsDockControl*>(DockControl())) return d;
  return Bar() ? dynamic_cast<TdxRibbonGroupsDockControl*>(Bar()->DockControl()) : nullptr;
}

// Found by comparing toolbars, one group after another. Null without a tab or bar, or when no
// group of the tab shows this bar.
TdxRibbonTabGroup* TdxRibbonGroupBarControl::TabGroup() const {
  TdxRibbonGroupsDockControl* d = GroupsDockControl();
  TdxRibbonTab* tab = d ? d->Tab() : nullptr;
  if (!tab || !Bar()) return nullptr;
  for (Integer i = 0; i < tab->Groups()->Count(); ++i)
    if (tab->Groups()->Items(i)->ToolBar() == Bar()) return tab->Groups()->Items(i);
  return nullptr;
}

// The ribbon is reached through the dock control, so an undocked group has none. This is why the
// drawing and measuring methods test for null and carry default sizes.
TdxCustomRibbon* TdxRibbonGroupBarControl::Ribbon() const {
  TdxRibbonGroupsDockControl* d = GroupsDockControl();
  return d ? d->Ribbon() : nullptr;
}

TRect TdxRibbonGroupBarControl::BorderSizes(TdxBarDockingStyle) const {
  // A collapsed group is client area throughout and paints itself in PaintClientArea. The usual
  // margins would cut a frame out of its button.
  if (Collapsed()) return TRect{};
  return GroupMargins(Ribbon());
}

void TdxRibbonGroupBarControl::ItemControlSelected(TdxBarItemControl* AControl) {
  TdxRibbonGroupsDockControl* dock = GroupsDockControl();
  if (!AControl || !dock || !HandleAllocated() || !dock->HandleAllocated()) return;
  // The item's rectangle is in this window's coordinates and the dock expects its own, so both
  // corners are mapped before it scrolls.
  TRect r = GetItemRect(AControl);
  MapWindowPoints(Handle(), dock->Handle(), reinterpret_cast<POINT*>(&r), 2);
  dock->MakeRectVisible(r);
}

// A collapsed group has no bottom border for the inherited test to find, so the mouse counts as on
// the caption wherever it is.
bool TdxRibbonGroupBarControl::IsMouseInCaptionBand() const {
  return Collapsed() ? true : TdxRibbonCustomBarControl::IsMouseInCaptionBand();
}

// Uses the margins directly instead of BorderSizes, which would answer zero for a collapsed group.
// The result is in window coordinates.
TRect TdxRibbonGroupBarControl::CaptionBandRect() const {
  const TRect b = GroupMargins(Ribbon());
  return TRect{0, Height() - b.bottom, Width(), Height()};
}

// Counts up from the bottom of the band. For a window 98 high with a margin of 17 and a caption
// height of 13, the band runs from 81 to 98 and the text from 82 to 95.
TRect TdxRibbonGroupBarControl::CaptionTextRect() const {
  TRect r = CaptionBandRect();
  TdxCustomRibbon* ribbon = Ribbon();
  const Integer h = ribbon ? ribbon->GroupCaptionHeight() : 13;
  r.left += 2;
  r.right -= 3;
  r.bottom -= 3;
  r.top = r.bottom - h;
  return r;
}

// An answer of 0 leaves the layout with its own minimum width of 30.
Integer TdxRibbonGroupBarControl::CaptionWidth() const {
  TdxCustomRibbon* ribbon = Ribbon();
  if (!ribbon || !ribbon->BarPainter() || !Bar()) return 0;
  return ribbon->BarPainter()->GroupCaptionWidth(const_cast<TdxRibbonGroupBarControl*>(this));
}

Integer TdxRibbonGroupBarControl::CollapsedWidth() const {
  TdxCustomRibbon* ribbon = Ribbon();
  if (!ribbon || !ribbon->BarPainter() || !Bar()) return 0;
  return ribbon->BarPainter()->CollapsedGroupWidth(const_cast<TdxRibbonGroupBarControl*>(this));
}

// Lines the buttons up from right to left, so button 0 is the rightmost. In a group 100 wide with
// text 13 high, the right edge is 97, button 0 covers 83 to 97 and button 1 covers 69 to 83.
void TdxRibbonGroupBarControl::AfterResize(TdxBarCaptionButton* Button) {
  (void)Button;
  // Emptied before the early return: an empty rectangle is how ShownCaptionButtons and
  // PaintCaptionButtons know that there is nothing to show.
  FCaptionButtonsBounds = TRect{};
  TdxBarCaptionButtons* buttons = GetCaptionButtons();
  if (!buttons || buttons->Count() == 0) return;
  const TRect text = CaptionTextRect();
  const Integer h = text.bottom - text.top;
  Integer right = text.right;
  for (Integer i = 0; i < buttons->Count(); ++i) {
    const TRect r{right - (h + 1), text.top, right, text.bottom};
    buttons->GetButton(i)->SetRect(r);
    UnionRect(&FCaptionButtonsBounds, &FCaptionButtonsBounds, &r);
    right -= h + 1;
  }
  // A button's new look, glyph or place shows at once.
  if (HandleAllocated() && !Collapsed())
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
}

// Puts the popup below both the ribbon and the group. If the work area leaves less than the
// popup's height there, it goes above both. With the ribbon ending at 150 and the work area at
// 400, a popup 300 high has just 250 and moves up.
void TdxRibbonGroupBarControl::AdjustPopupPosition(TPoint& Pos, Integer AHeight) const {
  TdxCustomRibbon* ribbon = Ribbon();
  RECT group{};
  GetWindowRect(const_cast<TdxRibbonGroupBarControl*>(this)->Handle(), &group);
  RECT rib = group;
  if (ribbon && ribbon->HandleAllocated()) GetWindowRect(ribbon->Handle(), &rib);
  Pos.y = std::max<Integer>(rib.bottom, group.bottom + 2);
  TRect work;
  GetWorkAreaOfOwner(group, work);
  if (work.bottom - Pos.y < AHeight) Pos.y = std::min<Integer>(rib.top - AHeight - 2, group.top - AHeight - 4);
}

// Returns the buttons if the user can see them: the group is expanded and AfterResize has given
// them room.
TdxBarCaptionButtons* TdxRibbonGroupBarControl::ShownCaptionButtons() const {
  TdxBarCaptionButtons* buttons = GetCaptionButtons();
  if (!buttons || buttons->Count() == 0 || Collapsed() || IsRectEmpty(&FCaptionButtonsBounds)) return nullptr;
  return buttons;
}

// The buttons' rectangles are in window coordinates, so the left and top borders are added to a
// client point.
TPoint TdxRibbonGroupBarControl::ClientToWindowPoint(TPoint P) const {
  const TRect b = BorderSizes(DockingStyle());
  return TPoint{P.x + b.left, P.y + b.top};
}

// While a button is held, the real point is passed on only if it lies over that same button.
// Otherwise the point (-1, -1), which lies outside the window, turns the lights off.
void TdxRibbonGroupBarControl::UpdateCaptionButtonStates(TPoint AWindowPoint) {
  TdxBarCaptionButtons* buttons = ShownCaptionButtons();
  if (!buttons) return;
  const bool held = FCaptionButtonHeld >= 0 && buttons->ButtonIndexAt(AWindowPoint) == FCaptionButtonHeld;
  // While one is held, no other lights. A changed state repaints the buttons.
  buttons->UpdateStates(FCaptionButtonHeld < 0 || held ? AWindowPoint : TPoint{-1, -1}, held);
}

// True means that a button was held and the mouse-up is used up, even when it happened beside the
// button and caused no click.
bool TdxRibbonGroupBarControl::ReleaseCaptionButton(TPoint AClientPoint) {
  if (FCaptionButtonHeld < 0) return false;
  const Integer held = FCaptionButtonHeld;
  // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED at once, and
  // Dispatch must no longer find a held button then.
  FCaptionButtonHeld = -1;
  if (GetCapture() == Handle()) ReleaseCapture();
  TdxBarCaptionButtons* buttons = ShownCaptionButtons();
  if (!buttons) return true;
  const TPoint p = ClientToWindowPoint(AClientPoint);
  const bool on = buttons->ButtonIndexAt(p) == held;
  TObjectLinkGuard self(this);
  UpdateCaptionButtonStates(p);
  // The click comes last because its handler can do anything, even destroy this bar. The index is
  // checked once more in case the update changed the number of buttons.
  if (on && self.Alive() && held < buttons->Count()) buttons->GetButton(held)->Click();
  return true;
}

void TdxRibbonGroupBarControl::ItemMouseMove(TShiftState Shift, TdxBarItemControl* AControl, TPoint P) {
  // Mouse moves over the caption band arrive here too, because the frame answers the hit test as
  // client area.
  if (ShownCaptionButtons() && !IgnoresMouse(true)) UpdateCaptionButtonStates(ClientToWindowPoint(P));
  TdxRibbonCustomBarControl::ItemMouseMove(Shift, AControl, P);
}

void TdxRibbonGroupBarControl::BarMouseLeave() {
  TObjectLinkGuard self(this);
  TdxRibbonCustomBarControl::BarMouseLeave();
  // A held button keeps its state when the mouse leaves; the capture still brings later moves, and
  // the release decides about the click.
  if (self.Alive() && FCaptionButtonHeld < 0) UpdateCaptionButtonStates(TPoint{-1, -1});
}

void TdxRibbonGroupBarControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONUP:
      // A release that belongs to a caption button stops here, so the items do not see a mouse-up
      // without the press that went before it.
      if (ReleaseCaptionButton(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)})) return;
      break;
    case WM_CAPTURECHANGED:
      // Another window took the mouse: the held button lets go without a click.
      if (FCaptionButtonHeld >= 0 && reinterpret_cast<HWND>(Message.LParam) != Handle()) {
        FCaptionButtonHeld = -1;
        UpdateCaptionButtonStates(TPoint{-1, -1});
      }
      break;
    case WM_NCPAINT: {
      // A collapsed group has no frame to paint, so the message is answered without drawing.
      if (Collapsed() || !HandleAllocated()) {
        Message.Result = 0;
        return;
      }
      HDC dc = GetWindowDC(Handle());
      // The window's device context is released on both ways out, also when painting throws.
      try {
        PaintNonClientArea(dc);
      } catch (...) {
        ReleaseDC(Handle(), dc);
        throw;
      }
      ReleaseDC(Handle(), dc);
      Message.Result = 0;
      return;
    }
    case WM_SIZE:
      // The dock control lays the group out; a new size only moves the caption buttons.
      TCustomdxBarControl::Dispatch(Message);
      AfterResize(nullptr);
      return;
    default: break;
  }
  TdxRibbonCustomBarControl::Dispatch(Message);
}

// Cuts the client area out of the clip before drawing the frame, so the items are not painted
// over. The buttons follow after the clip is restored and set a clip of their own.
void TdxRibbonGroupBarControl::PaintNonClientArea(HDC DC) {
  TdxCustomRibbon* ribbon = Ribbon();
  if (!ribbon) return;
  const TRect all{0, 0, Width(), Height()};
  const TRect b = BorderSizes(DockingStyle());
  const Integer saved = SaveDC(DC);
  ExcludeClipRect(DC, b.left, b.top, all.right - b.right, all.bottom - b.bottom);
  DrawFrame(DC, -1);
  RestoreDC(DC, saved);
  PaintCaptionButtons(DC);
}

void TdxRibbonGroupBarControl::PaintCaptionButtons(HDC DC) {
  TdxCustomRibbon* ribbon = Ribbon();
  TdxBarCaptionButtons* buttons = GetCaptionButtons();
  if (!ribbon || !buttons || buttons->Count() == 0 || IsRectEmpty(&FCaptionButtonsBounds)) return;
  const Integer saved = SaveDC(DC);
  IntersectClipRect(DC, FCaptionButtonsBounds.left, FCaptionButtonsBounds.top, FCaptionButtonsBounds.right,
                    FCaptionButtonsBounds.bottom);
  for (Integer i = 0; i < buttons->Count(); ++i) {
    TdxBarCaptionButton* button = buttons->GetButton(i);
    const TRect r = button->Rect();
    ribbon->DrawPart(DC, r, 515, button->State());
    // Scales the glyph in whole steps of 12 pixels, at least one. A button 14 by 13 gives 9 / 12,
    // rounded to 1, and a side of 12; one 28 by 27 gives 23 / 12, rounded to 2, and a side of 22.
    const Integer n = std::max<Integer>(std::lround((std::min(r.right - r.left, r.bottom - r.top) - 4) / 12.0), 1);
    const Integer side = n == 1 ? 12 : 11 * n;
    TRect g{r.left + (r.right - r.left - side) / 2, r.top + (r.bottom - r.top - side) / 2, 0, 0};
    g.right = g.left + side;
    g.bottom = g.top + side;
    // A button without a picture of its own shows the ribbon's standard mark, one pixel right and
    // down from the centre.
    if (!button->Glyph() || button->Glyph()->Empty()) {
      OffsetRect(&g, 1, 1);
      ribbon->DrawPart(DC, g, 510, button->State());
    } else {
      DrawStatefulGlyph(DC, g, g, button->Glyph(), nullptr, -1, button->Enabled() ? gdsNormal : gdsDisabled);
    }
  }
  RestoreDC(DC, saved);
}

void TdxRibbonGroupBarControl::Paint() {
  if (ComponentState().Contains(csDestroying)) return;
  PaintClientArea(Canvas());
}

void TdxRibbonGroupBarControl::DrawShownBody(HDC DC) {
  // The body continues under the client area as one picture with the frame.
  const TRect b = BorderSizes(DockingStyle());
  POINT origin{};
  // Moves the origin by the borders, so that the frame, drawn in window coordinates, falls under
  // the client area exactly where the non-client painting left off.
  OffsetWindowOrgEx(DC, b.left, b.top, &origin);
  DrawFrame(DC, -1);
  SetWindowOrgEx(DC, origin.x, origin.y, nullptr);
}

void TdxRibbonGroupBarControl::PaintClientArea(TCanvas* ACanvas) {
  TdxCustomRibbon* ribbon = Ribbon();
  HDC dc = ACanvas->Handle();
  if (TdxBarManager* m = BarManager()) ACanvas->Font()->Assign(m->Font());
  // Replaces the manager's font set just before, which remains in use for a bar without a ribbon.
  if (ribbon) ACanvas->Font()->Assign(ribbon->Fonts()->GetGroupFont());
  if (ribbon) {
    // The body, or collapsed the button and caption alone: the bar painter's layer.
    TdxRibbonBarPainter* layer = ribbon->BarPainter();
    // A collapsed group ends here: its separators are cleared and its items have empty rectangles,
    // so there is nothing more to draw.
    if (layer && Collapsed() && Bar()) {
      layer->DrawBarBackgroundLayer(this, dc, ClientRect());
      return;
    }
    if (layer && !Collapsed())
      layer->DrawBarBackgroundLayer(this, dc, ClientRect());
    else
      DrawShownBody(dc);
  } else {
    FillBackground(ACanvas, ClientRect());
  }
  if (TdxBarPainter* painter = Painter())
    for (Integer i = 0; i < GroupViewInfo()->SeparatorCount(); ++i) {
      TRect r;
      if (GroupViewInfo()->GetSeparatorInfo(i, r) == 1) {
        // The line stands in the middle of the separator's room.
        const Integer w = ribbon ? ribbon->PartMetric(460) : 3;
        const Integer x = r.left + (r.right - r.left - w) / 2;
        painter->PaintToolbarSeparator(dc, false, nullptr, TRect{x, r.top, x + w, r.bottom});
      }
    }
  DrawItemControls(ACanvas);
}

// ---------------------------------------------------------------------------------------------
// Dock controls inside the ribbon

VC_IMPLEMENT_CLASS(TdxCustomRibbonDockControl) {}

TdxCustomRibbonDockControl::TdxCustomRibbonDockControl(TComponent* AOwner) : TdxBarDockControl(AOwner) {
  SetAllowDocking(false);
}

void TdxCustomRibbonDockControl::RefreshBars() {
  RefreshBarControls();
  Invalidate();
}

// Handles a few messages itself and sends the rest to TdxDockControl, past the direct base class.
void TdxCustomRibbonDockControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_VISIBLECHANGED:
      // The window is hidden at once, before the bars are told and the inherited handling runs.
      if (HandleAllocated() && !Visible()) ShowWindow(Handle(), SW_HIDE);
      VisibilityChanged();
      TdxDockControl::Dispatch(Message);
      return;
    case WM_LBUTTONDBLCLK: Message.Result = 0; return;
    // Reports the background as erased. Paint covers the area, and erasing it first would make it
    // flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    default: break;
  }
  // The bar dock's own sizing to its rows does not apply: the ribbon sets the size.
  TdxDockControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// Groups dock control view info

TdxRibbonGroupsDockControlViewInfo::TdxRibbonGroupsDockControlViewInfo(TdxRibbonGroupsDockControl* ADockControl)
    : FDockControl(ADockControl) {}

// The index counts only groups whose bar control exists and is docked here, so it can differ from
// the group's index in the tab. Null past the last one, which is how GroupCount finds the end.
TdxRibbonGroupBarControl* TdxRibbonGroupsDockControlViewInfo::GroupBarControl(Integer Index) const {
  TdxRibbonTab* tab = FDockControl->Tab();
  if (!tab) return nullptr;
  Integer k = 0;
  for (Integer i = 0; i < tab->Groups()->Count(); ++i) {
    TdxBar* bar = tab->Groups()->Items(i)->ToolBar();
    auto* w = bar ? dynamic_cast<TdxRibbonGroupBarControl*>(bar->GetBarControl()) : nullptr;
    if (!w || w->DockControl() != FDockControl) continue;
    if (k++ == Index) return w;
  }
  return nullptr;
}

Integer TdxRibbonGroupsDockControlViewInfo::GroupCount() const {
  Integer n = 0;
  while (GroupBarControl(n)) ++n;
  return n;
}

// Creates the view info if the group has none yet, so the result is null only for an index past
// the last group.
TdxRibbonGroupBarControlViewInfo* TdxRibbonGroupsDockControlViewInfo::GroupViewInfo(Integer Index) const {
  TdxRibbonGroupBarControl* w = GroupBarControl(Index);
  return w ? w->GroupViewInfo() : nullptr;
}

Integer TdxRibbonGroupsDockControlViewInfo::GroupSpacing() const {
  TdxBarPainter* painter = FDockControl ? FDockControl->Painter() : nullptr;
  return painter ? painter->SkinMetric9() : 0;
}

// Spacing stands between groups, not after the last. Three groups of 100 with a spacing of 2 give
// 304.
Integer TdxRibbonGroupsDockControlViewInfo::GetTotalGroupsWidth() const {
  const Integer n = GroupCount();
  Integer total = 0;
  for (Integer i = 0; i < n; ++i) total += GroupViewInfo(i)->GetSize().cx;
  return total + (n > 1 ? GroupSpacing() * (n - 1) : 0);
}

// Adds up like GetTotalGroupsWidth but stops at the first group that goes over. A sum equal to the
// width fits, and so does a tab with no groups.
bool TdxRibbonGroupsDockControlViewInfo::GroupsFit(Integer AWidth) const {
  Integer sum = 0;
  const Integer spacing = GroupSpacing();
  for (Integer i = 0, n = GroupCount(); i < n; ++i) {
    const Integer w = GroupViewInfo(i)->GetSize().cx;
    if (sum + w > AWidth) return false;
    sum += w + spacing;
  }
  return true;
}

// The x of the first group inside the dock. When the left button shows, SetBounds has moved the
// dock to the right, and the difference is taken off again. With the area at 5 and the dock at 17,
// the offset drops by 12, so the groups do not jump.
Integer TdxRibbonGroupsDockControlViewInfo::GetGroupsOffset() const {
  Integer offset = FScrollPosition;
  if (FScrollButtons.Contains(sbLeft)) {
    TRect area{};
    if (FDockControl->Tab()) FDockControl->Tab()->GroupsAreaBounds(area);
    offset += area.left - FDockControl->Left();
  }
  return offset;
}

// Has to run before CalculateInit, which expands all groups again. Otherwise a group that stays
// collapsed would be reported as newly collapsed after every layout.
void TdxRibbonGroupsDockControlViewInfo::SaveCollapsedStates() {
  const Integer n = GroupCount();
  FPrevCollapsedStates.assign(n, false);
  for (Integer i = 0; i < n; ++i) FPrevCollapsedStates[i] = GroupViewInfo(i)->Collapsed();
}

// Compares the final states with the saved ones, so a group that was expanded and collapsed again
// within one layout raises no event.
void TdxRibbonGroupsDockControlViewInfo::NotifyCollapsedChanges() {
  TdxCustomRibbon* ribbon = FDockControl->Ribbon();
  TdxRibbonTab* tab = FDockControl->Tab();
  if (!ribbon) return;
  // The shorter count is used and each control is looked up again, because an event handler may
  // change the groups in between.
  const Integer n = std::min<Integer>(GroupCount(), static_cast<Integer>(FPrevCollapsedStates.size()));
  for (Integer i = 0; i < n; ++i) {
    TdxRibbonGroupBarControl* w = GroupBarControl(i);
    if (!w) continue;
    const bool now = w->GroupViewInfo()->Collapsed();
    if (now == FPrevCollapsedStates[i]) continue;
    if (now)
      ribbon->DoTabGroupCollapsed(tab, w->TabGroup());
    else
      ribbon->DoTabGroupExpanded(tab, w->TabGroup());
  }
}

// Shrinks the groups stage by stage, the last group first, until they fit.
void TdxRibbonGroupsDockControlViewInfo::Reduce(Integer AWidth) {
  // The sequences are built from the full layout that Calculate has just made, before a step
  // changes it.
  const Integer n = GroupCount();
  for (Integer i = 0; i < n; ++i) GroupViewInfo(i)->PrepareReduction();
  // Runs one step over the groups from last to first. A group repeats the step until everything
  // fits or the step returns false, and only then does the group before it have to give way.
  auto runStage = [&](auto&& step) {
    for (Integer i = n - 1; i >= 0; --i) {
      TdxRibbonGroupBarControlViewInfo* g = GroupViewInfo(i);
      while (!GroupsFit(AWidth) && step(g)) {
      }
      if (GroupsFit(AWidth)) return true;
    }
    return GroupsFit(AWidth);
  };
  // The order goes from mild to severe: collapse multi-column items, take columns from them, then
  // shrink item levels in three stages. A stage goes over all groups before the next one begins.
  if (runStage([](TdxRibbonGroupBarControlViewInfo* g) { return g->ReduceItemViewLevels(); })) return;
  if (runStage([](TdxRibbonGroupBarControlViewInfo* g) { return g->ReduceItemLevel(); })) return;
  for (Integer stage = 1; stage <= 3; ++stage)
    if (runStage([stage](TdxRibbonGroupBarControlViewInfo* g) { return g->ReduceRows(stage); })) return;
  // The last resort turns whole groups into buttons, skipping those that may not collapse. The row
  // can still be too wide after this, and UpdateScrollButtons then offers scrolling.
  for (Integer i = n - 1; i >= 0; --i) {
    TdxRibbonGroupBarControl* w = GroupBarControl(i);
    TdxRibbonTabGroup* group = w->TabGroup();
    if (!group || !group->CanCollapse()) continue;
    w->GroupViewInfo()->SetCollapsed(true);
    // Calculated again at once, so that GroupsFit measures the collapsed width.
    w->GroupViewInfo()->Calculate();
    if (GroupsFit(AWidth)) return;
  }
}

void TdxRibbonGroupsDockControlViewInfo::Calculate(const TRect& ABounds) {
  // Before the ribbon has laid its groups area out there is nothing to fit the groups into.
  if (FCalculating || ABounds.right <= ABounds.left) return;
  // Creating item controls or setting bounds can report a change back to the dock. GroupChanged
  // checks this flag and stays out while a calculation runs.
  FCalculating = true;
  TdxBarFinally done{[this] { FCalculating = false; }};
  const Integer width = ABounds.right - ABounds.left;
  SaveCollapsedStates();
  const Integer n = GroupCount();
  {
    // Runs when the block ends, also after an exception, so that no group keeps its calculator.
    // The items have their rectangles before the scroll buttons are worked out and the events are
    // raised.
    TdxBarFinally finish{[this, n] {
      for (Integer i = 0; i < n; ++i)
        if (TdxRibbonGroupBarControlViewInfo* g = GroupViewInfo(i)) g->CalculateDone();
    }};
    for (Integer i = 0; i < n; ++i) {
      // Each group is first laid out at full size; the reduction starts from there and not from
      // the previous result.
      GroupViewInfo(i)->CalculateInit();
      GroupViewInfo(i)->Calculate();
    }
    if (!GroupsFit(width)) Reduce(width);
  }
  UpdateScrollButtons(width);
  NotifyCollapsedChanges();
}

// FScrollPosition is 0 or negative: the distance by which the groups are moved to the left. If
// everything fits, the buttons go and the position returns to 0.
void TdxRibbonGroupsDockControlViewInfo::UpdateScrollButtons(Integer AWidth) {
  const Integer total = GetTotalGroupsWidth();
  if (AWidth >= total) {
    FScrollButtons = TScrollButtons();
    FScrollPosition = 0;
    return;
  }
  const bool left = FScrollButtons.Contains(sbLeft), right = FScrollButtons.Contains(sbRight);
  if (!left && !right) {
    // The groups have just become too wide: they stay at the start, so there is more to see on the
    // right side only.
    FScrollButtons = TScrollButtons{sbRight};
  } else if (left && !right) {
    // Scrolled to the end: stay aligned to the right end.
    FScrollPosition = AWidth - total;
  } else if (left && right && AWidth >= total + FScrollPosition) {
    // The area has grown past the last group. With a width of 350, a total of 400 and a position
    // of -60, the groups would end at 340, so the position becomes -50 and the right button goes.
    FScrollButtons = TScrollButtons{sbLeft};
    FScrollPosition = AWidth - total;
  }
}

void TdxRibbonGroupsDockControlViewInfo::Scroll(Integer ADelta, Integer AWidth) {
  const Integer total = GetTotalGroupsWidth();
  // Keeps the position between the right end and 0. With a width of 300, a total of 400 and a
  // position of -50, a step of -300 stops at -100. If everything fits, the outer limit gives 0.
  FScrollPosition = std::min(0, std::max(FScrollPosition + ADelta, AWidth - total));
  FScrollButtons = TScrollButtons();
  // A button shows when something is hidden on its side, judged by the new position.
  if (FScrollPosition < 0) FScrollButtons << sbLeft;
  if (AWidth < total + FScrollPosition) FScrollButtons << sbRight;
  // Showing or hiding a button changes the room for the dock, so its bounds are set again, which
  // also moves the groups.
  if (FDockControl->Tab()) FDockControl->Tab()->UpdateDockControlBounds();
}

// ---------------------------------------------------------------------------------------------
// Groups dock control

VC_IMPLEMENT_CLASS(TdxRibbonGroupsDockControl) {}

TdxRibbonGroupsDockControl::TdxRibbonGroupsDockControl(TdxRibbonTab* ATab)
    : TdxCustomRibbonDockControl(nullptr), FTab(ATab) {
  // Starts unaligned and hidden; its place comes from the tab and not from the parent's alignment.
  SetAlign(alNone);
  SetVisible(false);
  if (TdxCustomRibbon* ribbon = Ribbon()) SetBarManager(ribbon->BarManager());
}

TdxRibbonGroupsDockControl::~TdxRibbonGroupsDockControl() = default;

TdxRibbonGroupsDockControlViewInfo* TdxRibbonGroupsDockControl::GroupsViewInfo() const {
  // A constructor reaches only this class's slot; a descendant's is asked here.
  if (!FViewInfo) FViewInfo.reset(const_cast<TdxRibbonGroupsDockControl*>(this)->CreateViewInfo());
  return FViewInfo.get();
}

TdxBarPainter* TdxRibbonGroupsDockControl::Painter() const {
  TdxCustomRibbon* ribbon = Ribbon();
  if (!ribbon || !ribbon->BarPainter()) return TdxCustomRibbonDockControl::Painter();
  return ribbon->BarPainter();
}

// The entry for a new layout after a change. Calls are dropped during a running layout or
// calculation, while the ribbon's layout is locked and while the dock or its tab is being
// destroyed; these tests keep UpdateDockControl from calling itself through the changes it causes.
void TdxRibbonGroupsDockControl::GroupChanged() {
  TdxCustomRibbon* ribbon = Ribbon();
  if (FRelayouting || (FViewInfo && FViewInfo->Calculating()) || !FTab || !ribbon || ribbon->IsLayoutLocked() ||
      ComponentState().Contains(csDestroying) || FTab->IsDestroying())
    return;
  FRelayouting = true;
  TdxBarFinally done{[this] { FRelayouting = false; }};
  FTab->UpdateDockControl();
}

void TdxRibbonGroupsDockControl::ArrangeRows() {
  if (Visible()) GroupChanged();
}

void TdxRibbonGroupsDockControl::VisibilityChanged() {
  if (!HandleAllocated() || !Visible()) return;
  // The refreshed windows make their item controls anew; one layout follows for all of them.
  {
    // The earlier value is put back, not simply false, since this can run inside a layout. The
    // block has to end before GroupChanged below, which would otherwise ignore the call.
    const bool was = FRelayouting;
    FRelayouting = true;
    TdxBarFinally done{[this, was] { FRelayouting = was; }};
    RefreshBars();
  }
  GroupChanged();
}

// Does nothing on purpose: RepositionGroups places the group windows, and the inherited alignment
// would move them elsewhere.
void TdxRibbonGroupsDockControl::AlignControls(TControl*, TRect&) {}

// The caller passes the full area. When scroll buttons show, the dock gives up room for them on
// their side, and then the groups are placed inside the final bounds.
void TdxRibbonGroupsDockControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TdxCustomRibbon* ribbon = Ribbon();
  auto* site = ribbon ? dynamic_cast<TdxRibbonGroupsDockControlSite*>(ribbon->GroupsDockControlSite()) : nullptr;
  if (!ribbon || !site || ribbon->IsLayoutLocked()) {
    TdxCustomRibbonDockControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  // Refreshes the rectangles of the scroll buttons, so that the site draws them for the same set
  // of buttons as is used here.
  site->ViewInfo()->Calculate();
  TRect area{};
  FTab->GroupsAreaBounds(area);
  // The area's left margin already covers part of a button. With a button 12 wide and an area
  // starting at 4, the dock has to move by 8 more.
  const Integer shift = ribbon->ViewInfo()->GetScrollButtonWidth() - area.left;
  const auto buttons = GroupsViewInfo()->ScrollButtons();
  if (buttons.Contains(TdxRibbonGroupsDockControlViewInfo::sbLeft)) {
    ALeft += shift;
    AWidth -= shift;
  }
  if (buttons.Contains(TdxRibbonGroupsDockControlViewInfo::sbRight)) AWidth -= shift;
  TdxCustomRibbonDockControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  RepositionGroups();
  site->Invalidate();
}

// Places the groups side by side from the scroll offset on, moving only windows whose bounds
// differ.
void TdxRibbonGroupsDockControl::RepositionGroups() {
  const Integer n = GroupsViewInfo()->GroupCount();
  // The moves are collected and carried out together, so the groups do not shift one after another
  // on screen. A group without a window handle is placed through SetBounds instead.
  HDWP dwp = n > 0 ? BeginDeferWindowPos(n) : nullptr;
  Integer x = GroupsViewInfo()->GetGroupsOffset();
  const Integer spacing = GroupsViewInfo()->GroupSpacing();
  for (Integer i = 0; i < n; ++i) {
    TdxRibbonGroupBarControl* w = GroupsViewInfo()->GroupBarControl(i);
    const TSize size = w->GroupViewInfo()->GetSize();
    const TRect r{x, 0, x + size.cx, size.cy};
    if (w->BoundsRect() != r) {
      if (w->HandleAllocated() && dwp)
        dwp = DeferWindowPos(dwp, w->Handle(), nullptr, r.left, r.top, size.cx, size.cy,
                             SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
      else {
        w->BeginUpdate();
        TdxBarFinally end{[w] { w->EndUpdate(); }};
        w->SetBounds(r.left, r.top, size.cx, size.cy);
      }
    }
    x = r.right + spacing;
  }
  if (dwp) EndDeferWindowPos(dwp);
}

void TdxRibbonGroupsDockControl::MakeRectVisible(const TRect& R) {
  const Integer width = ClientWidth();
  // A rectangle that is fully visible needs no scrolling.
  if (R.left >= 0 && R.right <= width) return;
  // Something cut off on the left, or wider than the view, is brought to the left edge; otherwise
  // its right edge goes to the right end. In a view of 300, a rectangle from 280 to 340 gets the
  // target 240, a scroll of -40.
  const Integer target = (R.left < 0 || R.right - R.left > width) ? 0 : width - (R.right - R.left);
  if (target == R.left || !FTab) return;
  TRect area{};
  FTab->GroupsAreaBounds(area);
  GroupsViewInfo()->Scroll(target - R.left, area.right - area.left);
}

void TdxRibbonGroupsDockControl::Paint() {
  TdxCustomRibbon* ribbon = Ribbon();
  if (!ribbon) {
    TdxCustomRibbonDockControl::Paint();
    return;
  }
  // Continues the site's groups area under the groups.
  auto* site = dynamic_cast<TdxRibbonGroupsDockControlSite*>(ribbon->GroupsDockControlSite());
  if (!site) return;
  HDC dc = Canvas()->Handle();
  POINT old{};
  // Moves the origin by the dock's own position, so the site's background continues without a seam
  // beneath the groups. The old origin is restored afterwards.
  OffsetWindowOrgEx(dc, Left(), Top(), &old);
  site->ViewInfo()->PaintBackground(dc);
  SetWindowOrgEx(dc, old.x, old.y, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Groups dock control site

void TdxRibbonGroupsDockControlSiteViewInfo::Calculate() {
  // Cleared first, so that the early returns below leave no buttons to draw or hit.
  FLeftScrollButtonBounds = FRightScrollButtonBounds = TRect{};
  FShownButtons = 0;
  TdxCustomRibbon* ribbon = FSite->Ribbon();
  TdxRibbonTab* tab = ribbon->ActiveTab();
  if (!ribbon->ViewInfo()->HasTabGroups() || !tab) return;
  auto* dock = dynamic_cast<TdxRibbonGroupsDockControl*>(tab->DockControl());
  if (!dock) return;
  // The dock decides which buttons exist; this method just turns them into rectangles at the two
  // ends of the site. Bit 1 of FShownButtons stands for the left one and bit 2 for the right one.
  const auto buttons = dock->GroupsViewInfo()->ScrollButtons();
  const Integer w = ribbon->ViewInfo()->GetScrollButtonWidth();
  const TRect client{0, 0, FSite->Width(), FSite->Height()};
  if (buttons.Contains(TdxRibbonGroupsDockControlViewInfo::sbLeft)) {
    FShownButtons |= 1;
    FLeftScrollButtonBounds = TRect{client.left, client.top, client.left + w, client.bottom};
  }
  if (buttons.Contains(TdxRibbonGroupsDockControlViewInfo::sbRight)) {
    FShownButtons |= 2;
    FRightScrollButtonBounds = TRect{client.right - w, client.top, client.right, client.bottom};
  }
}

bool TdxRibbonGroupsDockControlSiteViewInfo::HitTest(const TPoint& P, TdxRibbonHitInfo& AHitInfo) const {
  // Through the screen: lent to the groups popup, the site is no longer the ribbon's child.
  const TPoint p = FSite->ScreenToClient(FSite->Ribbon()->ClientToScreen(P));
  if ((FShownButtons & 1) && PtInRect(&FLeftScrollButtonBounds, p)) {
    AHitInfo.Kind = dxRibbonHit::GroupsScrollLeft;
    return true;
  }
  if ((FShownButtons & 2) && PtInRect(&FRightScrollButtonBounds, p)) {
    AHitInfo.Kind = dxRibbonHit::GroupsScrollRight;
    return true;
  }
  // Without a hit the caller's hit info stays as it was.
  return false;
}

void TdxRibbonGroupsDockControlSiteViewInfo::Invalidate() { FSite->Invalidate(); }

void TdxRibbonGroupsDockControlSiteViewInfo::Paint(TcxCanvas* ACanvas) {
  HDC dc = ACanvas->Handle();
  PaintBackground(dc);
  TdxCustomRibbon* ribbon = FSite->Ribbon();
  TdxRibbonPainter* painter = ribbon->Painter();
  if (!painter) return;
  // Drawn over the background and under the scroll buttons, which must stay visible on top.
  PaintActiveTabHeader(ACanvas);
  TdxRibbonController* controller = ribbon->Controller();
  for (Integer k = 0; k < 2; ++k) {
    // The bit for k = 0 is the left button, for k = 1 the right one, as set in Calculate.
    if (!(FShownButtons & (1 << k))) continue;
    const Byte kind = k == 0 ? dxRibbonHit::GroupsScrollLeft : dxRibbonHit::GroupsScrollRight;
    const bool hot = controller && controller->HotKind() == kind;
    const bool pressed = controller && controller->ScrollKind() == kind;
    painter->PaintGroupsScrollButton(ACanvas, k == 0 ? FLeftScrollButtonBounds : FRightScrollButtonBounds, hot,
                                     pressed, k == 0 ? 1 : 0);
  }
}

void TdxRibbonGroupsDockControlSiteViewInfo::PaintActiveTabHeader(TcxCanvas* ACanvas) {
  TdxCustomRibbon* ribbon = FSite->Ribbon();
  TdxRibbonTab* tab = ribbon->ActiveTab();
  TdxRibbonTabsViewInfo* tabs = ribbon->ViewInfo()->TabsViewInfo();
  TdxRibbonTabViewInfo* header = tab && tabs ? tabs->FindItem(tab) : nullptr;
  // Lent to the groups popup, the site lies elsewhere than under the tab row.
  if (!header || IsRectEmpty(&header->Bounds()) || FSite->Parent() != ribbon) return;
  // The active tab's header reaches into the groups area: that part is drawn here, in ribbon
  // coordinates, within the visible headers.
  HDC dc = ACanvas->Handle();
  POINT old{};
  OffsetWindowOrgEx(dc, FSite->Left(), FSite->Top(), &old);
  ACanvas->PushClipRegion();
  ACanvas->ClipToRect(tabs->GetVisibleTabsBounds());
  header->Paint(ACanvas);
  ACanvas->PopClipRegion();
  SetWindowOrgEx(dc, old.x, old.y, nullptr);
}

void TdxRibbonGroupsDockControlSiteViewInfo::PaintBackground(HDC DC) {
  TdxCustomRibbon* ribbon = FSite->Ribbon();
  TdxRibbonPainter* painter = ribbon->Painter();
  if (!painter) return;
  // Drawn in ribbon coordinates so that the gradient lines up with the ribbon's own; lent to the
  // groups popup, the site is the whole area.
  const bool lent = FSite->Parent() != ribbon;
  POINT old{};
  OffsetWindowOrgEx(DC, lent ? 0 : FSite->Left(), lent ? 0 : FSite->Top(), &old);
  // This canvas borrows the caller's device context. The inner block ends the wrapper before the
  // handle is detached, so the context goes back to the caller intact.
  TCanvas plain;
  plain.SetHandle(DC);
  {
    TcxCanvas canvas(&plain);
    painter->PaintGroupsArea(&canvas, lent ? FSite->ClientRect() : ribbon->ViewInfo()->GroupsAreaBounds());
  }
  plain.SetHandle(nullptr);
  SetWindowOrgEx(DC, old.x, old.y, nullptr);
}

VC_IMPLEMENT_CLASS(TdxRibbonGroupsDockControlSite) {}

TdxRibbonGroupsDockControlSite::TdxRibbonGroupsDockControlSite(TdxCustomRibbon* ARibbon)
    : TcxControl(ARibbon), FRibbon(ARibbon) {
  FViewInfo = std::make_unique<TdxRibbonGroupsDockControlSiteViewInfo>(this);
  SetDoubleBuffered(true);
  SetParent(ARibbon);
}

TdxRibbonGroupsDockControlSite::~TdxRibbonGroupsDockControlSite() = default;

void TdxRibbonGroupsDockControlSite::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  // With these styles Windows would repaint the whole site on each change of size.
  Params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

// Goes through screen coordinates, so the result also holds while the site has a parent other than
// the ribbon.
TPoint TdxRibbonGroupsDockControlSite::SiteToRibbon(Integer X, Integer Y) {
  const TPoint screen = ClientToScreen(TPoint{X, Y});
  return FRibbon->ScreenToClient(screen);
}

// The site passes mouse events on in ribbon coordinates, because the ribbon's controller does the
// hit testing for both windows. The moves and releases below do the same.
void TdxRibbonGroupsDockControlSite::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  const TPoint p = SiteToRibbon(X, Y);
  if (TdxRibbonController* c = FRibbon->Controller()) c->MouseDown(Button, Shift, p.x, p.y);
}

void TdxRibbonGroupsDockControlSite::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  const TPoint p = SiteToRibbon(X, Y);
  if (TdxRibbonController* c = FRibbon->Controller()) c->MouseMove(Shift, p.x, p.y);
}

void TdxRibbonGroupsDockControlSite::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  const TPoint p = SiteToRibbon(X, Y);
  if (TdxRibbonController* c = FRibbon->Controller()) c->MouseUp(Button, Shift, p.x, p.y);
}

void TdxRibbonGroupsDockControlSite::DoMouseLeave(TControl* AControl) {
  TcxControl::DoMouseLeave(AControl);
  // Into the ribbon's own area the ribbon tracks the mouse itself; its hot part stays.
  POINT p{};
  GetCursorPos(&p);
  if (FRibbon->HandleAllocated() && WindowFromPoint(p) == FRibbon->Handle()) return;
  if (TdxRibbonController* c = FRibbon->Controller()) c->MouseLeave();
}

// The controller must drop its pressed state too, or a scroll button could stay down after the
// mouse is lost.
void TdxRibbonGroupsDockControlSite::ResetMouseState() {
  TcxControl::ResetMouseState();
  if (TdxRibbonController* c = FRibbon->Controller()) c->CancelMode();
}

bool TdxRibbonGroupsDockControlSite::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  // If the inherited handling uses the wheel, the controller does not see it. A negative delta
  // means the wheel was turned down, towards the user.
  if (TcxControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  TdxRibbonController* c = FRibbon->Controller();
  if (!c) return false;
  return WheelDelta < 0 ? c->MouseWheelDown(Shift, MousePos) : c->MouseWheelUp(Shift, MousePos);
}

void TdxRibbonGroupsDockControlSite::Paint() { FViewInfo->Paint(Canvas()); }

// ---------------------------------------------------------------------------------------------
// Where the ribbon and its tabs meet the groups

TcxControl* TdxCustomRibbon::CreateGroupsDockControlSite() { return new TdxRibbonGroupsDockControlSite(this); }

void TdxCustomRibbon::GroupsSiteHitTest(Integer X, Integer Y, TdxRibbonHitInfo& AHitInfo) {
  // If the site is of another class or does not exist, the hit info is left alone.
  if (auto* site = dynamic_cast<TdxRibbonGroupsDockControlSite*>(FGroupsDockControlSite))
    site->ViewInfo()->HitTest(TPoint{X, Y}, AHitInfo);
}

void TdxCustomRibbon::CalculateGroupsSite() {
  if (auto* site = dynamic_cast<TdxRibbonGroupsDockControlSite*>(FGroupsDockControlSite)) site->ViewInfo()->Calculate();
}

TdxBarDockControl* TdxRibbonTab::CreateDockControl() { return new TdxRibbonGroupsDockControl(this); }

void TdxRibbonTab::CalculateDockControl(const TRect& R) {
  // The rectangle's width is what the groups must fit into; an empty one leaves the present layout
  // as it is.
  if (auto* d = dynamic_cast<TdxRibbonGroupsDockControl*>(FDockControl)) d->GroupsViewInfo()->Calculate(R);
}

void TdxRibbonTab::RecalculateGroups() {
  if (auto* d = dynamic_cast<TdxRibbonGroupsDockControl*>(FDockControl)) d->GroupChanged();
}

// Scrolls by the width of the whole groups area. Forward is a negative step because the groups
// move to the left, and Scroll stops it at either end.
void TdxRibbonTab::ScrollGroups(bool Forward) {
  auto* d = dynamic_cast<TdxRibbonGroupsDockControl*>(FDockControl);
  if (!d || !FRibbon) return;
  TRect area{};
  GroupsAreaBounds(area);
  const Integer page = area.right - area.left;
  d->GroupsViewInfo()->Scroll(Forward ? -page : page, page);
}
