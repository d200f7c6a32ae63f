// The quick access toolbar's group button.
#include "dxRibbonQuickAccessItems.h"

#include "dxBarPainters.h"
#include "dxRibbonGroups.h"

const char* const sdxRibbonGroupButtonOnlyOnQuickAccessToolbar =
    "You can place TdxRibbonQuickAccessGroupButton only on TdxRibbonQuickAccessToolbar";
const char* const sdxRibbonGroupButtonToolbarNotInRibbon = "Quick Access Group Button's Toolbar is not docked in the Ribbon";
const char* const sdxRibbonGroupButtonDuplicate =
    "The Quick Access Toolbar already contains GroupButton with the same toolbar";

VC_IMPLEMENT_CLASS(TdxRibbonQuickAccessGroupButton) {
  c.Property("Toolbar", &TdxRibbonQuickAccessGroupButton::Toolbar, &TdxRibbonQuickAccessGroupButton::SetToolbar);
}

const TdxBarItemControlClassRec TdxRibbonQuickAccessGroupButtonControlClass{
    "TdxRibbonQuickAccessGroupButtonControl",
    [](TdxBarItemLink* ALink) -> TdxBarItemControl* { return new TdxRibbonQuickAccessGroupButtonControl(ALink); }};

namespace {

// The bar that holds a link; nil for a sub-menu's links.
TdxBar* BarOfLink(TdxBarItemLink* ALink) {
  auto* links = ALink ? dynamic_cast<TdxBarItemLinks*>(ALink->Collection()) : nullptr;
  return links ? dynamic_cast<TdxBar*>(links->GetOwnerComponent()) : nullptr;
}

// The ribbon whose quick access toolbar is this bar; nil for any other bar.
TdxCustomRibbon* QuickAccessRibbonOf(TdxBar* ABar) {
  auto* dock = ABar ? dynamic_cast<TdxRibbonQuickAccessDockControl*>(ABar->DockControl()) : nullptr;
  return dock ? dock->Ribbon() : nullptr;
}

// The ribbon whose groups dock control holds the toolbar; nil when it is in no ribbon group.
TdxCustomRibbon* GroupsRibbonOf(TdxBar* ABar) {
  auto* dock = ABar ? dynamic_cast<TdxRibbonGroupsDockControl*>(ABar->DockControl()) : nullptr;
  return dock ? dock->Ribbon() : nullptr;
}

// Another group button for the toolbar on the bar.
bool HoldsOtherGroupButton(TdxBar* ABar, const TdxRibbonQuickAccessGroupButton* AButton, TdxBar* AToolbar) {
  TdxBarItemLinks* links = ABar->ItemLinks();
  for (Integer i = 0; i < links->Count(); ++i)
    if (auto* other = dynamic_cast<TdxRibbonQuickAccessGroupButton*>(links->GetLink(i)->Item()))
      if (other != AButton && other->Toolbar() == AToolbar) return true;
  return false;
}

}  // namespace

TdxRibbonQuickAccessGroupButton::TdxRibbonQuickAccessGroupButton(TComponent* AOwner) : TdxBarItem(AOwner) {}

TdxRibbonQuickAccessGroupButton::~TdxRibbonQuickAccessGroupButton() {
  if (FToolbar) FToolbar->RemoveFreeNotification(this);
}

const String& TdxRibbonQuickAccessGroupButton::Caption() const {
  static const String Default = "GroupButton";
  return FToolbar ? FToolbar->Caption() : Default;
}

TdxBarItemControlClass TdxRibbonQuickAccessGroupButton::ItemControlClass() const {
  return &TdxRibbonQuickAccessGroupButtonControlClass;
}

bool TdxRibbonQuickAccessGroupButton::CanUseToolbar(TdxBar* AToolbar) const {
  if ((BarManager() && BarManager()->ComponentState().Contains(csLoading)) || !AToolbar || LinkCount() == 0)
    return true;
  TdxBar* holder = BarOfLink(Links(0));
  TdxCustomRibbon* ribbon = QuickAccessRibbonOf(holder);
  return ribbon && GroupsRibbonOf(AToolbar) == ribbon && !HoldsOtherGroupButton(holder, this, AToolbar);
}

void TdxRibbonQuickAccessGroupButton::SetToolbar(TdxBar* Value) {
  if (Value == FToolbar || !CanUseToolbar(Value)) return;
  if (FToolbar) FToolbar->RemoveFreeNotification(this);
  FToolbar = Value;
  if (FToolbar) FToolbar->FreeNotification(this);
  RepaintLinkControls();
}

bool TdxRibbonQuickAccessGroupButton::CanPlaceOn(bool InSubMenu, TComponent* Target, String& ErrorText) const {
  if (BarManager() && BarManager()->ComponentState().Contains(csLoading)) return true;
  auto* bar = dynamic_cast<TdxBar*>(Target);
  if (InSubMenu || !QuickAccessRibbonOf(bar)) {
    ErrorText = sdxRibbonGroupButtonOnlyOnQuickAccessToolbar;
    return false;
  }
  if (FToolbar) {
    auto* dock = dynamic_cast<TdxRibbonGroupsDockControl*>(FToolbar->DockControl());
    if (!dock || dock->BarManager() != BarManager()) {
      ErrorText = sdxRibbonGroupButtonToolbarNotInRibbon;
      return false;
    }
    if (HoldsOtherGroupButton(bar, this, FToolbar)) {
      ErrorText = sdxRibbonGroupButtonDuplicate;
      return false;
    }
  }
  return true;
}

void TdxRibbonQuickAccessGroupButton::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarItem::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FToolbar) {
    FToolbar = nullptr;
    RepaintLinkControls();
  }
}

// ---------------------------------------------------------------------------------------------
// Control

TdxRibbonQuickAccessGroupButton* TdxRibbonQuickAccessGroupButtonControl::Item() const {
  return static_cast<TdxRibbonQuickAccessGroupButton*>(ItemLink()->Item());
}

void TdxRibbonQuickAccessGroupButtonControl::CalcDrawParams(bool Full) {
  TdxBarButtonLikeControl::CalcDrawParams(Full);
  TdxBarItemControlDrawParams* p = DrawParams();
  p->DroppedDown = IsDroppedDown();
  p->Enabled = p->Enabled && Item()->Toolbar();
}

bool TdxRibbonQuickAccessGroupButtonControl::CanOpenDropDown() const {
  return !(BarManager() && BarManager()->IsDesigning()) && TdxBarButtonLikeControl::CanOpenDropDown();
}

void TdxRibbonQuickAccessGroupButtonControl::DrawContent(const TRect& R) {
  TdxBarItemControlDrawParams* p = DrawParams();
  TdxCustomRibbon* ribbon = QuickAccessRibbonOf(BarOfLink(ItemLink()));
  if (!ribbon || !p->DC) return TdxBarButtonLikeControl::DrawContent(R);
  Integer state = 0;
  if (!p->Enabled)
    state = 0;
  else if (p->DroppedDown || p->Pressed)
    state = 4;
  else if (p->DrawSelected)
    state = 2;
  ribbon->DrawPart(p->DC, R, 520, state);
  if (TdxCustomRibbonSkin* scheme = ribbon->ColorScheme())
    scheme->DrawQuickAccessGroupButtonGlyph(p->DC, TRect{R.left + 3, R.top + 3, R.right - 3, R.bottom - 3});
}

bool TdxRibbonQuickAccessGroupButtonControl::ImageSource(Byte AViewSize, bool PreferHot, Integer& Index,
                                                         TCustomImageList*& List, TBitmap*& Glyph) const {
  (void)AViewSize, (void)PreferHot;
  TdxBar* toolbar = const_cast<TdxRibbonQuickAccessGroupButtonControl*>(this)->Item()->Toolbar();
  List = nullptr;
  Index = -1;
  Glyph = nullptr;
  if (!toolbar || !toolbar->Glyph() || toolbar->Glyph()->Empty()) return false;
  Glyph = toolbar->Glyph();
  Index = 0;
  return true;
}

String TdxRibbonQuickAccessGroupButtonControl::HintText() const { return ItemLink()->GetEffectiveCaption(); }
