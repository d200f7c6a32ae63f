// The ribbon's accessibility helpers: what each part shows as children, its bounds and state, the
// keys it takes and its key tips.
#include "dxRibbonAccessibility.h"

#include "cxGeometry.h"
#include "dxRibbonGroups.h"
#include "dxRibbonKeyTips.h"
#include "dxRibbonQuickAccessBar.h"

namespace {

// A null argument or a helper outside the bar family gives null either way, so callers need only
// one test on the result.
TdxBarAccessibilityHelper* ToBarHelper(TcxAccessibilityHelper* AHelper) {
  return dynamic_cast<TdxBarAccessibilityHelper*>(AHelper);
}

// Shifts a rectangle from the control's client coordinates to the screen by the screen position of
// the client origin. With the origin at (100, 50), the rectangle (10, 5, 60, 25) becomes (110, 55,
// 160, 75). A missing control or one without a window gives the empty rectangle; the handle is
// tested before ClientToScreen needs one.
TRect ToScreen(TWinControl* AControl, const TRect& R) {
  if (!AControl || !AControl->HandleAllocated()) return TRect{};
  const TPoint o = AControl->ClientToScreen(TPoint{0, 0});
  return ShiftRect(R, o.x, o.y);
}

// IsWindowVisible also looks at the parent windows, so a control on a hidden form counts as not
// shown even when its own visible flag is set.
bool IsShown(TWinControl* AControl) {
  return AControl && AControl->HandleAllocated() && IsWindowVisible(AControl->Handle());
}

// Null covers three cases alike: no tab, a tab without a dock control, and a dock control of some
// other class.
TdxRibbonGroupsDockControl* GroupsDockOf(TdxRibbonTab* ATab) {
  return ATab ? dynamic_cast<TdxRibbonGroupsDockControl*>(ATab->DockControl()) : nullptr;
}

// The active tab's groups while the ribbon shows them without its row of tabs: with no tab to
// choose, the keyboard goes to them at once.
TdxBarAccessibilityHelper* GroupsWithoutTabRow(TdxCustomRibbon* ARibbon) {
  // Both conditions are needed: with tab headers the normal route through the active tab applies,
  // and with the groups hidden there is nothing to go to.
  if (!ARibbon || !ARibbon->AreGroupsShown() || ARibbon->ViewInfo()->HasTabHeaders()) return nullptr;
  TdxRibbonGroupsDockControl* dock = GroupsDockOf(ARibbon->ActiveTab());
  TdxBarAccessibilityHelper* groups = dock ? dock->AccessibilityHelper() : nullptr;
  return groups && groups->IsVisibleByState() ? groups : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The owners' side: each part makes its helper on first use and lets it go when it goes.

TdxRibbonAccessibilityHelperClass TdxCustomRibbon::AccessibilityHelperClass() const {
  // Hands back a factory rather than a helper. The lambda captures nothing, so the helper it makes
  // depends only on the ribbon passed in by AccessibilityHelper().
  return [](TdxCustomRibbon* ARibbon) -> TdxBarAccessibilityHelper* { return new TdxRibbonAccessibilityHelper(ARibbon); };
}

// The pointer returned is borrowed. A caller that runs code able to destroy the ribbon has to take
// its own reference first, as the key handlers below do with TdxBarAccessibilityHelperRef.
TdxBarAccessibilityHelper* TdxCustomRibbon::AccessibilityHelper() {
  if (!FAccessibilityHelper) {
    FAccessibilityHelper = AccessibilityHelperClass()(this);
    // This is the owner's own reference. Without it, the first outside user to take and release a
    // reference would bring the count to zero and leave the field dangling.
    FAccessibilityHelper->_AddRef();
  }
  return FAccessibilityHelper;
}

TdxBarAccessibilityHelper* TdxRibbonTabCollection::AccessibilityHelper() {
  if (!FAccessibilityHelper) {
    FAccessibilityHelper = new TdxRibbonTabCollectionAccessibilityHelper(this);
    FAccessibilityHelper->_AddRef();
  }
  return FAccessibilityHelper;
}

TdxRibbonTabAccessibilityHelperClass TdxRibbonTab::AccessibilityHelperClass() const {
  return [](TdxRibbonTab* ATab) -> TdxBarAccessibilityHelper* { return new TdxRibbonTabAccessibilityHelper(ATab); };
}

TdxBarAccessibilityHelper* TdxRibbonTab::AccessibilityHelper() {
  if (!FAccessibilityHelper) {
    FAccessibilityHelper = AccessibilityHelperClass()(this);
    FAccessibilityHelper->_AddRef();
  }
  return FAccessibilityHelper;
}

TdxRibbonApplicationButtonAccessibilityHelperClass TdxRibbonApplicationButton::AccessibilityHelperClass() const {
  return [](TdxRibbonApplicationButton* AButton) -> TdxBarAccessibilityHelper* {
    return new TdxRibbonApplicationButtonAccessibilityHelper(AButton);
  };
}

TdxBarAccessibilityHelper* TdxRibbonApplicationButton::AccessibilityHelper() {
  if (!FAccessibilityHelper) {
    FAccessibilityHelper = AccessibilityHelperClass()(this);
    FAccessibilityHelper->_AddRef();
  }
  return FAccessibilityHelper;
}

// Reads the field instead of calling AccessibilityHelper(), so the question alone never creates a
// helper. A button without a helper cannot have been selected, hence false.
bool TdxRibbonApplicationButton::IsKeyboardSelected() const {
  return FAccessibilityHelper && FAccessibilityHelper->IsNavigationSelected();
}

// Unlike the getters above, the Create methods from here on neither store the helper nor add a
// reference: each call makes a new object, and keeping it is the caller's business.
TdxBarAccessibilityHelper* TdxRibbonGroupsDockControl::CreateAccessibilityHelper() {
  return new TdxRibbonGroupsDockControlAccessibilityHelper(this);
}

TdxBarAccessibilityHelper* TdxRibbonGroupBarControl::CreateAccessibilityHelper() {
  return new TdxRibbonGroupBarControlAccessibilityHelper(this);
}

TdxBarAccessibilityHelper* TdxRibbonQuickAccessBarControl::CreateMarkAccessibilityHelper() {
  return new TdxRibbonQuickAccessBarControlMarkAccessibilityHelper(this);
}

TdxBarAccessibilityHelper* TdxRibbonQuickAccessBarControl::CreateAccessibilityHelper() {
  return new TdxRibbonQuickAccessBarControlAccessibilityHelper(this);
}

// ---------------------------------------------------------------------------------------------
// Ribbon

TdxRibbonAccessibilityHelper::TdxRibbonAccessibilityHelper(TdxCustomRibbon* ARibbon)
    : TdxBarAccessibilityHelper(ARibbon) {}

TdxRibbonAccessibilityHelper::~TdxRibbonAccessibilityHelper() = default;

// The helper is reference counted and can outlive its ribbon, so the owner is checked before each
// cast. The result may turn null between two calls, and the methods below test it every time. The
// static_cast holds because the constructor accepts only a ribbon.
TdxCustomRibbon* TdxRibbonAccessibilityHelper::Ribbon() {
  return OwnerObjectAlive() ? static_cast<TdxCustomRibbon*>(OwnerObject()) : nullptr;
}

// Created at the first request and owned by this helper. Once the ribbon is gone no new object is
// made, but one that already exists is still returned.
TdxRibbonKeyTipWindows* TdxRibbonAccessibilityHelper::KeyTipWindows() {
  if (!FKeyTipWindows && Ribbon()) FKeyTipWindows = std::make_unique<TdxRibbonKeyTipWindows>(Ribbon());
  return FKeyTipWindows.get();
}

// The result is true even if KeyTipWindows() had no ribbon to work with, so the caller must look
// at AManager too and not at the result alone.
bool TdxRibbonAccessibilityHelper::KeyTipWindowsManager(IdxBarKeyTipWindowsManager*& AManager) {
  AManager = KeyTipWindows();
  return true;
}

TdxBarManager* TdxRibbonAccessibilityHelper::OwnerBarManager() { return Ribbon() ? Ribbon()->BarManager() : nullptr; }

// Any link of the chain from toolbar to bar to bar control may be missing, and each gives null.
// Index 0 of ChildAccessibility therefore can be null although it is counted.
TdxBarAccessibilityHelper* TdxRibbonAccessibilityHelper::QuickAccessHelper() {
  TdxCustomRibbon* r = Ribbon();
  TdxBar* toolbar = r ? r->QuickAccessToolbar()->Toolbar() : nullptr;
  TdxBarControl* bar = toolbar ? toolbar->GetBarControl() : nullptr;
  return bar ? bar->AccessibilityHelper() : nullptr;
}

// Tries three starting points in order: the first selectable object in groups shown without a tab
// row, the active tab while groups are shown, then the quick access toolbar. Groups with nothing
// selectable fall through to the tab. When the groups are not shown the first two are skipped, and
// the result is the toolbar or, if that is not visible, null.
TdxBarAccessibilityHelper* TdxRibbonAccessibilityHelper::DefaultNavigationObject() {
  TdxCustomRibbon* r = Ribbon();
  if (!r) return nullptr;
  if (TdxBarAccessibilityHelper* groups = GroupsWithoutTabRow(r))
    if (TdxBarAccessibilityHelper* first = groups->FindFirstSelectable()) return first;
  if (r->AreGroupsShown() && r->ActiveTab()) return r->ActiveTab()->AccessibilityHelper();
  TdxBarAccessibilityHelper* quick = QuickAccessHelper();
  return quick && quick->IsVisibleByState() ? quick : nullptr;
}

// The indexes are fixed and used elsewhere: the order table in NavChild and the tab helper's
// ChildAccessibility(0) both rely on them. Renumbering here means changing those as well.
TcxAccessibilityHelper* TdxRibbonAccessibilityHelper::ChildAccessibility(Integer AIndex) {
  TdxCustomRibbon* r = Ribbon();
  if (!r) return nullptr;
  switch (AIndex) {
    case 0: return QuickAccessHelper();
    case 1: return r->Tabs()->AccessibilityHelper();
    case 2: return ChildObjectCount() > 2 ? r->ApplicationButton()->AccessibilityHelper() : nullptr;
    default: return nullptr;
  }
}

// The application button has the last index, so its absence shortens the count without moving the
// other two children.
Integer TdxRibbonAccessibilityHelper::ChildObjectCount() {
  TdxCustomRibbon* r = Ribbon();
  if (!r) return 0;
  return r->ViewInfo()->HasApplicationButton() ? 3 : 2;
}

TdxBarAccessibilityHelper* TdxRibbonAccessibilityHelper::NavChild(Integer AIndex) {
  // Keyboard order: the tabs, the quick access toolbar, the application button.
  static const Integer order[] = {1, 0, 2};
  // The range test keeps the index inside the three-entry table, so a fourth child would need a
  // fourth entry. For example, index 0 reads order[0] = 1 and gives the tabs, while index 2 is
  // refused when there is no application button.
  return AIndex >= 0 && AIndex < ChildObjectCount() ? ToBarHelper(ChildAccessibility(order[AIndex])) : nullptr;
}

// The null test on AHelper matters because NavChild can itself return null, for instance when
// there is no quick access bar; a null argument would otherwise match that slot.
Integer TdxRibbonAccessibilityHelper::NavIndexOf(TdxBarAccessibilityHelper* AHelper) {
  for (Integer i = 0; i < NavChildCount(); ++i)
    if (AHelper && NavChild(i) == AHelper) return i;
  return -1;
}

HWND TdxRibbonAccessibilityHelper::OwnerWindowHandle() {
  TdxCustomRibbon* r = Ribbon();
  return r && r->HandleAllocated() ? r->Handle() : nullptr;
}

// The ribbon answers with its whole window for any index. R is cleared first, so a missing or
// hidden window leaves an empty rectangle and no stale value from the caller.
void TdxRibbonAccessibilityHelper::ScreenBounds(Integer AIndex, TRect& R) {
  (void)AIndex;
  R = TRect{};
  if (HWND w = OwnerWindowHandle(); w && IsWindowVisible(w)) {
    RECT r{};
    GetWindowRect(w, &r);
    R = r;
  }
}

// Zero means that no state flag is set, which stands for visible here. A ribbon whose window does
// not exist yet is reported as invisible.
Integer TdxRibbonAccessibilityHelper::StateFlags(Integer AIndex) {
  (void)AIndex;
  HWND w = OwnerWindowHandle();
  return w && IsWindowVisible(w) ? 0 : STATE_SYSTEM_INVISIBLE;
}

// ---------------------------------------------------------------------------------------------
// Tab collection

TdxRibbonTabCollectionAccessibilityHelper::TdxRibbonTabCollectionAccessibilityHelper(TdxRibbonTabCollection* ATabs)
    : TdxBarAccessibilityHelper(ATabs) {}

TdxRibbonTabCollection* TdxRibbonTabCollectionAccessibilityHelper::Tabs() {
  return OwnerObjectAlive() ? static_cast<TdxRibbonTabCollection*>(OwnerObject()) : nullptr;
}

TdxBarManager* TdxRibbonTabCollectionAccessibilityHelper::OwnerBarManager() {
  return Tabs() ? Tabs()->Ribbon()->BarManager() : nullptr;
}

// Covers every tab of the collection, hidden ones included, so an index here equals the tab's
// index. Whether a tab can be chosen is left to its own StateFlags and IsSelectableChild.
TcxAccessibilityHelper* TdxRibbonTabCollectionAccessibilityHelper::ChildAccessibility(Integer AIndex) {
  TdxRibbonTabCollection* t = Tabs();
  return t && AIndex >= 0 && AIndex < t->Count() ? t->Items(AIndex)->AccessibilityHelper() : nullptr;
}

Integer TdxRibbonTabCollectionAccessibilityHelper::ChildObjectCount() { return Tabs() ? Tabs()->Count() : 0; }

// To the keyboard the whole row is a single stop. While the groups are shown that stop is the
// active tab; otherwise it is the first selectable tab, so with tab 0 hidden it is tab 1. Movement
// between tabs goes through AdjacentTab instead.
TdxBarAccessibilityHelper* TdxRibbonTabCollectionAccessibilityHelper::NavChild(Integer AIndex) {
  TdxRibbonTabCollection* t = Tabs();
  if (!t || AIndex != 0) return nullptr;
  TdxCustomRibbon* r = t->Ribbon();
  if (r->AreGroupsShown()) return r->ActiveTab() ? r->ActiveTab()->AccessibilityHelper() : nullptr;
  for (Integer i = 0; i < t->Count(); ++i)
    if (TdxBarAccessibilityHelper* h = t->Items(i)->AccessibilityHelper(); h->IsSelectableChild()) return h;
  return nullptr;
}

// Derived from NavChild(0), so the count and the child cannot disagree: it is 0 when no tab is
// active or none can be selected.
Integer TdxRibbonTabCollectionAccessibilityHelper::NavChildCount() { return NavChild(0) ? 1 : 0; }

// Only the one tab that NavChild offers has an index. Other tabs get -1, although they are real
// children in ChildAccessibility.
Integer TdxRibbonTabCollectionAccessibilityHelper::NavIndexOf(TdxBarAccessibilityHelper* AHelper) {
  return AHelper && AHelper == NavChild(0) ? 0 : -1;
}

void TdxRibbonTabCollectionAccessibilityHelper::CollectChildKeyTips(TdxBarKeyTipDataList& AList) {
  // Every tab shows its key tip, not only the one navigation goes to; without the row of tabs
  // the active tab's groups show theirs.
  if (!IsVisibleByState()) {
    // GroupsWithoutTabRow gives null when the ribbon does have tab headers, so a row that is
    // invisible for another reason, such as a hidden ribbon, adds no key tips.
    if (TdxBarAccessibilityHelper* groups = GroupsWithoutTabRow(Tabs() ? Tabs()->Ribbon() : nullptr))
      groups->CollectChildKeyTips(AList);
    return;
  }
  for (Integer i = 0; i < ChildObjectCount(); ++i)
    if (TdxBarAccessibilityHelper* h = ToBarHelper(ChildAccessibility(i)); h && h->IsSelectableChild())
      h->AddOwnKeyTip(AList);
}

// Walks from ATab in one direction, skips tabs that cannot be selected and does not wrap. Going
// forward from tab 0 with tab 1 hidden, i = 1 is passed over and tab 2 is returned; going back
// from tab 0 starts at -1 and gives null.
TdxBarAccessibilityHelper* TdxRibbonTabCollectionAccessibilityHelper::AdjacentTab(TdxRibbonTab* ATab, bool AForward) {
  TdxRibbonTabCollection* t = Tabs();
  if (!t) return nullptr;
  Integer index = 0;
  while (index < t->Count() && t->Items(index) != ATab) ++index;
  // For a tab that is not in the collection, index equals Count(): forward then finds nothing, and
  // backward starts at the last tab.
  for (Integer i = index + (AForward ? 1 : -1); i >= 0 && i < t->Count(); i += AForward ? 1 : -1)
    if (TdxBarAccessibilityHelper* h = t->Items(i)->AccessibilityHelper(); h->IsSelectableChild()) return h;
  return nullptr;
}

TcxAccessibilityHelper* TdxRibbonTabCollectionAccessibilityHelper::ParentAccessibility() {
  return Tabs() ? Tabs()->Ribbon()->AccessibilityHelper() : nullptr;
}

// The tabs have no window of their own. The request climbs from tab to collection to ribbon, whose
// handle serves them all.
HWND TdxRibbonTabCollectionAccessibilityHelper::OwnerWindowHandle() {
  TcxAccessibilityHelper* p = ParentAccessibility();
  return p ? p->OwnerWindowHandle() : nullptr;
}

// The bounds from the view info are in the ribbon's client coordinates, so the ribbon is the
// control used for the conversion.
void TdxRibbonTabCollectionAccessibilityHelper::ScreenBounds(Integer AIndex, TRect& R) {
  (void)AIndex;
  TdxCustomRibbon* r = Tabs() ? Tabs()->Ribbon() : nullptr;
  R = r && IsVisibleByState() ? ToScreen(r, r->ViewInfo()->GetTabsBounds()) : TRect{};
}

// Each tab starts from this state in its own StateFlags, so a change here changes the visibility
// of all tabs at once.
Integer TdxRibbonTabCollectionAccessibilityHelper::StateFlags(Integer AIndex) {
  (void)AIndex;
  TdxCustomRibbon* r = Tabs() ? Tabs()->Ribbon() : nullptr;
  return r && IsShown(r) && r->ViewInfo()->HasTabHeaders() ? 0 : STATE_SYSTEM_INVISIBLE;
}

// ---------------------------------------------------------------------------------------------
// Tab

TdxRibbonTabAccessibilityHelper::TdxRibbonTabAccessibilityHelper(TdxRibbonTab* ATab) : TdxBarAccessibilityHelper(ATab) {}

TdxRibbonTab* TdxRibbonTabAccessibilityHelper::Tab() {
  return OwnerObjectAlive() ? static_cast<TdxRibbonTab*>(OwnerObject()) : nullptr;
}

TdxBarManager* TdxRibbonTabAccessibilityHelper::OwnerBarManager() {
  return Tab() && Tab()->Ribbon() ? Tab()->Ribbon()->BarManager() : nullptr;
}

// Everything that leads from a tab into its groups goes through here: the child list, Down, Enter
// and the key tip. Null means the tab has no groups dock control, and each of those callers allows
// for it.
TdxBarAccessibilityHelper* TdxRibbonTabAccessibilityHelper::GroupsHelper() {
  TdxRibbonGroupsDockControl* dock = GroupsDockOf(Tab());
  return dock ? dock->AccessibilityHelper() : nullptr;
}

TcxAccessibilityHelper* TdxRibbonTabAccessibilityHelper::ChildAccessibility(Integer AIndex) {
  return AIndex == 0 ? GroupsHelper() : nullptr;
}

Integer TdxRibbonTabAccessibilityHelper::ChildObjectCount() { return GroupsHelper() ? 1 : 0; }

TcxAccessibilityHelper* TdxRibbonTabAccessibilityHelper::ParentAccessibility() {
  TdxRibbonTab* t = Tab();
  return t && t->Ribbon() ? t->Ribbon()->Tabs()->AccessibilityHelper() : nullptr;
}

HWND TdxRibbonTabAccessibilityHelper::OwnerWindowHandle() {
  TcxAccessibilityHelper* p = ParentAccessibility();
  return p ? p->OwnerWindowHandle() : nullptr;
}

void TdxRibbonTabAccessibilityHelper::ScreenBounds(Integer AIndex, TRect& R) {
  (void)AIndex;
  R = TRect{};
  TdxRibbonTab* t = Tab();
  TdxCustomRibbon* r = t ? t->Ribbon() : nullptr;
  if (!r || !IsVisibleByState()) return;
  // A tab the view info has no item for keeps the empty rectangle set above.
  if (TdxRibbonTabViewInfo* v = r->ViewInfo()->TabsViewInfo()->FindItem(t)) R = ToScreen(r, v->Bounds());
}

// Adds the tab's own visibility to the row's state. In a shown row (0), a tab with Visible() false
// becomes STATE_SYSTEM_INVISIBLE; in a hidden row the flag is already there and a visible tab
// cannot clear it. Without a parent the tab counts as invisible.
Integer TdxRibbonTabAccessibilityHelper::StateFlags(Integer AIndex) {
  (void)AIndex;
  TcxAccessibilityHelper* p = ParentAccessibility();
  Integer state = p ? p->StateFlags(0) : STATE_SYSTEM_INVISIBLE;
  if (!Tab() || !Tab()->Visible()) state |= STATE_SYSTEM_INVISIBLE;
  return state;
}

// Left and Right walk the tabs and then leave for the quick access toolbar, Up goes towards the
// application button, and Down enters the groups. Null means that there is no neighbour.
TdxBarAccessibilityHelper* TdxRibbonTabAccessibilityHelper::GetNeighbourInDirection(Integer ADirection) {
  TdxRibbonTab* t = Tab();
  TdxCustomRibbon* r = t ? t->Ribbon() : nullptr;
  if (!r) return nullptr;
  // The cast relies on TdxRibbonTabCollection::AccessibilityHelper() creating exactly this class.
  auto* tabs = static_cast<TdxRibbonTabCollectionAccessibilityHelper*>(r->Tabs()->AccessibilityHelper());
  // Here the class comes from the ribbon's AccessibilityHelperClass(), so any factory it returns
  // must make a TdxRibbonAccessibilityHelper or a descendant.
  auto* root = static_cast<TdxRibbonAccessibilityHelper*>(r->AccessibilityHelper());
  switch (ADirection) {
    case navLeft:
    case navRight: {
      if (TdxBarAccessibilityHelper* next = tabs->AdjacentTab(t, ADirection == navRight)) return next;
      // Past either end: the quick access toolbar, when it can take the selection.
      TdxBarAccessibilityHelper* quick = ToBarHelper(root->ChildAccessibility(0));
      // Both ends lead to the same place: Left from the first tab and Right from the last one each
      // land on the toolbar's first selectable object.
      return quick ? quick->FindFirstSelectable() : nullptr;
    }
    case navUp:
      // Without an application button the tab names itself as the neighbour, which keeps the
      // selection where it is.
      if (!r->ViewInfo()->HasApplicationButton()) return this;
      return TdxBarAccessibilityHelper::GetNeighbourInDirection(ADirection);
    default: {
      TdxBarAccessibilityHelper* groups = GroupsHelper();
      // Groups that are not visible, as on a minimized ribbon with no popup open, give null, so
      // Down does not open them; Enter or Space does.
      return groups && groups->IsVisibleByState() ? groups->FindFirstSelectable() : nullptr;
    }
  }
}

// Return and Space count only while the groups are not shown, since otherwise MakeSelected has
// already made the tab active. Escape is claimed too, but ProcessNavigationKey returns false for
// it and so leaves the action to its caller.
bool TdxRibbonTabAccessibilityHelper::WantsNavigationKey(Word Key) {
  TdxRibbonTab* t = Tab();
  if (Key == VK_ESCAPE) return true;
  return (Key == VK_RETURN || Key == VK_SPACE) && t && t->Ribbon() && !t->Ribbon()->AreGroupsShown();
}

// The popup call names no tab, so this one has to be active before the popup is shown.
void TdxRibbonTabAccessibilityHelper::OpenGroups() {
  TdxRibbonTab* t = Tab();
  TdxCustomRibbon* r = t ? t->Ribbon() : nullptr;
  if (!r) return;
  t->SetActive(true);
  r->ShowTabGroupsPopup();
}

bool TdxRibbonTabAccessibilityHelper::ProcessNavigationKey(Word& Key) {
  if (!WantsNavigationKey(Key) || Key == VK_ESCAPE) return false;
  // Opening the groups changes the active tab and shows a window, and code run on the way may drop
  // the tab or its helper. The reference keeps this object valid for the OwnerObjectAlive() test
  // that follows.
  TdxBarAccessibilityHelperRef self(this);
  OpenGroups();
  TdxBarAccessibilityHelper* groups = OwnerObjectAlive() ? GroupsHelper() : nullptr;
  TdxBarAccessibilityHelper* first = groups ? groups->FindFirstSelectable() : nullptr;
  // The selection moves only if the opened groups have something selectable. The key counts as
  // handled in either case, because the groups were asked to open.
  if (TdxBarNavigationController* c = GetBarNavigationController(); c && first) c->ChangeSelectedObject(true, first, this);
  return true;
}

void TdxRibbonTabAccessibilityHelper::MakeSelected(bool AFocus) {
  TdxBarAccessibilityHelper::MakeSelected(AFocus);
  TdxRibbonTab* t = Tab();
  if (!t || !t->Ribbon()) return;
  // With the groups shown in place, moving along the tabs switches the page at once. On a
  // minimized ribbon, with or without its popup, only the selection moves and the active tab
  // stays.
  if (t->Ribbon()->AreGroupsShown() && !t->Ribbon()->IsTabGroupsPopupOpen()) t->SetActive(true);
  t->InvalidateHeader();
}

void TdxRibbonTabAccessibilityHelper::DropSelection(TdxBarAccessibilityHelper* ANewObject) {
  TdxBarAccessibilityHelper::DropSelection(ANewObject);
  // The header was drawn as selected, so it needs repainting when the selection leaves. The tab
  // may be gone by now, hence the test.
  if (TdxRibbonTab* t = Tab()) t->InvalidateHeader();
}

String TdxRibbonTabAccessibilityHelper::OwnKeyTip() { return Tab() ? dxRibbonTabKeyTip(Tab()) : String(); }

// The base fills the whole record first, then the ribbon's layout replaces the position and the
// enabled state field by field, leaving the rest as the base set it. Visible is combined instead:
// a tip the base hides stays hidden even if its place is visible.
void TdxRibbonTabAccessibilityHelper::GetKeyTipInfo(TdxBarKeyTipInfo& AInfo) {
  TdxBarAccessibilityHelper::GetKeyTipInfo(AInfo);
  if (!Tab()) return;
  TdxBarKeyTipInfo place;
  dxRibbonTabKeyTipInfo(Tab(), place);
  AInfo.BasePoint = place.BasePoint;
  AInfo.HorzAlign = place.HorzAlign;
  AInfo.VertAlign = place.VertAlign;
  AInfo.Enabled = place.Enabled;
  AInfo.Visible = AInfo.Visible && place.Visible;
}

// Makes the tab's groups the next key tip level. If the groups are not shown, the selection is
// cleared and the popup opened first; otherwise activating the tab is enough.
void TdxRibbonTabAccessibilityHelper::KeyTipAction() {
  TdxRibbonTab* t = Tab();
  TdxCustomRibbon* r = t ? t->Ribbon() : nullptr;
  TdxBarNavigationController* c = GetBarNavigationController();
  if (!r || !c) return;
  TdxBarAccessibilityHelperRef self(this);
  if (!r->AreGroupsShown()) {
    c->ChangeSelectedObject(true, nullptr, this);
    OpenGroups();
  } else {
    t->SetActive(true);
  }
  // Activating the tab or opening the popup may have ended its life. The self reference keeps only
  // the helper, so the owner is checked again before its groups are used.
  if (OwnerObjectAlive())
    if (TdxBarAccessibilityHelper* groups = GroupsHelper()) c->SetKeyTipContainer(groups, String());
}

// The tab level has nothing above it to return to, so Escape leaves keyboard navigation
// altogether, unlike in the groups, where it goes back one level.
void TdxRibbonTabAccessibilityHelper::EscapeKeyTipLevel() {
  if (TdxBarNavigationController* c = GetBarNavigationController()) c->LeaveKeyboardNavigation();
}

// A popup closed in any other way than by Escape leaves the selection alone, and so does a tab
// that can no longer be selected.
void TdxRibbonTabAccessibilityHelper::GroupsPopupClosed(bool AByEscape) {
  // However the keyboard came into the groups (Enter here, or an arrow after a click on the tab),
  // Escape gives it back to the tab.
  if (TdxBarNavigationController* c = GetBarNavigationController(); AByEscape && c && Tab() && IsSelectableChild())
    c->ChangeSelectedObject(true, this);
}

// ---------------------------------------------------------------------------------------------
// Application button

TdxRibbonApplicationButtonAccessibilityHelper::TdxRibbonApplicationButtonAccessibilityHelper(
    TdxRibbonApplicationButton* AButton)
    : TdxBarAccessibilityHelper(AButton) {}

TdxRibbonApplicationButton* TdxRibbonApplicationButtonAccessibilityHelper::Button() {
  return OwnerObjectAlive() ? static_cast<TdxRibbonApplicationButton*>(OwnerObject()) : nullptr;
}

TdxCustomRibbon* TdxRibbonApplicationButtonAccessibilityHelper::Ribbon() { return Button() ? Button()->Ribbon() : nullptr; }

TdxBarManager* TdxRibbonApplicationButtonAccessibilityHelper::OwnerBarManager() {
  return Ribbon() ? Ribbon()->BarManager() : nullptr;
}

TcxAccessibilityHelper* TdxRibbonApplicationButtonAccessibilityHelper::ParentAccessibility() {
  return Ribbon() ? Ribbon()->AccessibilityHelper() : nullptr;
}

HWND TdxRibbonApplicationButtonAccessibilityHelper::OwnerWindowHandle() {
  return Ribbon() && Ribbon()->HandleAllocated() ? Ribbon()->Handle() : nullptr;
}

void TdxRibbonApplicationButtonAccessibilityHelper::ScreenBounds(Integer AIndex, TRect& R) {
  (void)AIndex;
  TdxCustomRibbon* r = Ribbon();
  // An invisible button reports an empty rectangle, so bounds left in the view info are not used
  // for it.
  R = r && IsVisibleByState() ? ToScreen(r, r->ViewInfo()->ApplicationButtonBounds()) : TRect{};
}

Integer TdxRibbonApplicationButtonAccessibilityHelper::StateFlags(Integer AIndex) {
  (void)AIndex;
  TdxCustomRibbon* r = Ribbon();
  return r && IsShown(r) && r->ViewInfo()->HasApplicationButton() ? 0 : STATE_SYSTEM_INVISIBLE;
}

// Left and Right lead into the tabs from opposite ends, and Up stays on the button. Down, as any
// other direction, is left to the base class.
TdxBarAccessibilityHelper* TdxRibbonApplicationButtonAccessibilityHelper::GetNeighbourInDirection(Integer ADirection) {
  TdxCustomRibbon* r = Ribbon();
  if (!r) return nullptr;
  if (ADirection == navUp) return this;
  if (ADirection == navLeft || ADirection == navRight) {
    TdxRibbonTabCollection* tabs = r->Tabs();
    const bool last = ADirection == navLeft;
    for (Integer k = 0; k < tabs->Count(); ++k) {
      // Left counts from the end and Right from the start. With four tabs, k = 0 means index 3 for
      // Left and index 0 for Right, and k = 1 means 2 and 1; the first selectable tab met is
      // taken.
      TdxBarAccessibilityHelper* h = tabs->Items(last ? tabs->Count() - 1 - k : k)->AccessibilityHelper();
      if (h->IsSelectableChild()) return h;
    }
    return nullptr;
  }
  return TdxBarAccessibilityHelper::GetNeighbourInDirection(ADirection);
}

// Either key needs a menu to open. Return is not among them, so ProcessNavigationKey answers false
// for it, as it does for all keys when the button has no menu.
bool TdxRibbonApplicationButtonAccessibilityHelper::WantsNavigationKey(Word Key) {
  return (Key == VK_SPACE || Key == VK_DOWN) && Button() && Button()->Menu();
}

bool TdxRibbonApplicationButtonAccessibilityHelper::ProcessNavigationKey(Word& Key) {
  if (!WantsNavigationKey(Key)) return false;
  TdxCustomRibbon* r = Ribbon();
  TdxBarAccessibilityHelperRef self(this);
  // The selection is given up before the message is posted, so the button is no longer the
  // selected object when the menu appears. The self reference covers the case where clearing the
  // selection releases the last other holder.
  if (TdxBarNavigationController* c = GetBarNavigationController()) c->ChangeSelectedObject(true, nullptr, this);
  // The menu opens from the ribbon's own queue, after this key is done.
  if (r && r->HandleAllocated()) PostMessage(r->Handle(), 0x807D, 0, 0);
  return true;
}

// Repaints just the button's rectangle and only if the ribbon has a window; DropSelection does the
// same, since the selected look has to be drawn and removed.
void TdxRibbonApplicationButtonAccessibilityHelper::MakeSelected(bool AFocus) {
  TdxBarAccessibilityHelper::MakeSelected(AFocus);
  if (TdxCustomRibbon* r = Ribbon()) r->InvalidateRectIfHandle(r->ViewInfo()->ApplicationButtonBounds(), false);
}

void TdxRibbonApplicationButtonAccessibilityHelper::DropSelection(TdxBarAccessibilityHelper* ANewObject) {
  TdxBarAccessibilityHelper::DropSelection(ANewObject);
  if (TdxCustomRibbon* r = Ribbon()) r->InvalidateRectIfHandle(r->ViewInfo()->ApplicationButtonBounds(), false);
}

String TdxRibbonApplicationButtonAccessibilityHelper::OwnKeyTip() {
  return Button() ? dxRibbonApplicationButtonKeyTip(Button()) : String();
}

// Built as for a tab: the base record first, then place and enabled state from the ribbon's
// layout. The tip shows only if both sources call it visible.
void TdxRibbonApplicationButtonAccessibilityHelper::GetKeyTipInfo(TdxBarKeyTipInfo& AInfo) {
  TdxBarAccessibilityHelper::GetKeyTipInfo(AInfo);
  if (!Ribbon()) return;
  TdxBarKeyTipInfo place;
  dxRibbonApplicationButtonKeyTipInfo(Ribbon(), place);
  AInfo.BasePoint = place.BasePoint;
  AInfo.HorzAlign = place.HorzAlign;
  AInfo.VertAlign = place.VertAlign;
  AInfo.Enabled = place.Enabled;
  AInfo.Visible = AInfo.Visible && place.Visible;
}

// Posting returns at once, so the work is done after the key tip has been handled. The message
// number differs from the one ProcessNavigationKey posts, which lets the ribbon tell the two
// requests apart.
void TdxRibbonApplicationButtonAccessibilityHelper::KeyTipAction() {
  TdxCustomRibbon* r = Ribbon();
  if (r && r->HandleAllocated()) PostMessage(r->Handle(), 0x807E, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Groups dock control

TdxRibbonGroupsDockControlAccessibilityHelper::TdxRibbonGroupsDockControlAccessibilityHelper(
    TdxRibbonGroupsDockControl* AOwner)
    : TdxDockControlAccessibilityHelper(AOwner) {}

TdxRibbonGroupsDockControl* TdxRibbonGroupsDockControlAccessibilityHelper::GroupsDockControl() {
  return static_cast<TdxRibbonGroupsDockControl*>(DockControl());
}

// The children are the groups in the order the view info holds them, the same source
// ChildObjectCount uses, so that index and count match.
TcxAccessibilityHelper* TdxRibbonGroupsDockControlAccessibilityHelper::ChildAccessibility(Integer AIndex) {
  TdxRibbonGroupsDockControl* d = GroupsDockControl();
  TdxRibbonGroupBarControl* g = d ? d->GroupsViewInfo()->GroupBarControl(AIndex) : nullptr;
  return g ? g->AccessibilityHelper() : nullptr;
}

Integer TdxRibbonGroupsDockControlAccessibilityHelper::ChildObjectCount() {
  TdxRibbonGroupsDockControl* d = GroupsDockControl();
  return d ? d->GroupsViewInfo()->GroupCount() : 0;
}

// Searches by comparing helpers through ChildAccessibility, so it agrees with that numbering. Null
// is never found, even if some group has no control.
Integer TdxRibbonGroupsDockControlAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* AChild) {
  for (Integer i = 0; i < ChildObjectCount(); ++i)
    if (AChild && ChildAccessibility(i) == AChild) return i;
  return -1;
}

// The tab is the parent even though the dock control is a window of its own. Up from the groups
// and the key tip chain both depend on this link.
TcxAccessibilityHelper* TdxRibbonGroupsDockControlAccessibilityHelper::ParentAccessibility() {
  TdxRibbonGroupsDockControl* d = GroupsDockControl();
  return d && d->Tab() ? d->Tab()->AccessibilityHelper() : nullptr;
}

Integer TdxRibbonGroupsDockControlAccessibilityHelper::StateFlags(Integer AIndex) {
  TdxRibbonGroupsDockControl* d = GroupsDockControl();
  TdxCustomRibbon* r = d ? d->Ribbon() : nullptr;
  // The ribbon's answer comes before the base class: groups it does not show are invisible
  // whatever the dock control's own window says.
  if (!r || !r->AreGroupsShown()) return STATE_SYSTEM_INVISIBLE;
  return TdxDockControlAccessibilityHelper::StateFlags(AIndex);
}

TdxBarAccessibilityHelper* TdxRibbonGroupsDockControlAccessibilityHelper::KeyTipParentHelper() {
  return ToBarHelper(ParentAccessibility());
}

// Passes the question on to the ribbon, so tabs and groups share one set of key tip windows.
// AManager is cleared first, so that it is null whenever the result is false.
bool TdxRibbonGroupsDockControlAccessibilityHelper::KeyTipWindowsManager(IdxBarKeyTipWindowsManager*& AManager) {
  TdxRibbonGroupsDockControl* d = GroupsDockControl();
  TdxCustomRibbon* r = d ? d->Ribbon() : nullptr;
  AManager = nullptr;
  return r && r->AccessibilityHelper()->KeyTipWindowsManager(AManager);
}

void TdxRibbonGroupsDockControlAccessibilityHelper::EscapeKeyTipLevel() {
  TdxRibbonGroupsDockControl* d = GroupsDockControl();
  TdxCustomRibbon* r = d ? d->Ribbon() : nullptr;
  TdxBarNavigationController* c = GetBarNavigationController();
  if (!r || !c) return;
  // Back to the ribbon's own key tips; a minimized ribbon's groups close.
  r->CloseTabGroupsPopup();
  // Goes straight to the ribbon and not to the parent tab, so that one Escape brings back all the
  // tabs' key tips. The popup is closed before this, so the tips are gathered for the ribbon
  // without it.
  c->SetKeyTipContainer(r->AccessibilityHelper(), String());
}

// ---------------------------------------------------------------------------------------------
// Group

TdxRibbonGroupBarControlAccessibilityHelper::TdxRibbonGroupBarControlAccessibilityHelper(TdxRibbonGroupBarControl* AOwner)
    : TdxBarControlAccessibilityHelper(AOwner) {}

TdxRibbonGroupBarControl* TdxRibbonGroupBarControlAccessibilityHelper::Group() {
  return static_cast<TdxRibbonGroupBarControl*>(BarControl());
}

// A popup-like group refuses Escape here. Other keys, and Escape in an ordinary group, get the
// base class's answer.
bool TdxRibbonGroupBarControlAccessibilityHelper::AllowsChildNavigation(Word Key) {
  TdxRibbonGroupBarControl* g = Group();
  if (Key == VK_ESCAPE && g && g->IsPopupLike()) return false;
  return TdxBarControlAccessibilityHelper::AllowsChildNavigation(Key);
}

void TdxRibbonGroupBarControlAccessibilityHelper::EscapeKeyTipLevel() {
  TdxRibbonGroupBarControl* g = Group();
  if (!g || !g->IsPopupLike()) return TdxBarControlAccessibilityHelper::EscapeKeyTipLevel();
  TdxBarNavigationController* c = GetBarNavigationController();
  // The container is looked up before the popup closes, while the chain of parents still exists,
  // and is held by a counted reference because closing may release helpers. After CloseByEscape()
  // only local variables are used, since this helper may be gone too.
  TdxBarAccessibilityHelperRef container(FindKeyTipContainerParent(this));
  g->CloseByEscape();
  if (c && container) c->SetKeyTipContainer(container->AsBarHelper(), String());
}

// An ordinary group hangs under its dock control. The temporary case is tested first, so a popup's
// Escape and key tip chain lead back to the group it came from.
TcxAccessibilityHelper* TdxRibbonGroupBarControlAccessibilityHelper::ParentAccessibility() {
  TdxRibbonGroupBarControl* g = Group();
  if (!g) return nullptr;
  // A group's popup belongs to the bar it opened from.
  if (g->IsTemporaryBar()) return g->ParentBar() ? g->ParentBar()->AccessibilityHelper() : nullptr;
  TdxRibbonGroupsDockControl* d = g->GroupsDockControl();
  return d ? d->AccessibilityHelper() : nullptr;
}

// The group is a stop of its own only while collapsed. Expanded, its items are selected instead.
bool TdxRibbonGroupBarControlAccessibilityHelper::IsSelectableChild() {
  return Group() && Group()->Collapsed() && IsVisibleByState();
}

// Finds the next object over all groups of the dock, so an arrow can cross from one group to
// another. AFound tells whether this search applies at all: true with a null result means that
// there is nowhere to go, while false (a temporary bar, no dock or no current object) tells the
// caller to use the base class.
TdxBarAccessibilityHelper* TdxRibbonGroupBarControlAccessibilityHelper::NeighbourInGroups(TdxBarAccessibilityHelper* ACurrent,
                                                                                         Integer ADirection,
                                                                                         bool& AFound) {
  AFound = false;
  TdxRibbonGroupBarControl* g = Group();
  TdxRibbonGroupsDockControl* dock = g && !g->IsTemporaryBar() ? g->GroupsDockControl() : nullptr;
  TdxBarAccessibilityHelper* groups = dock ? dock->AccessibilityHelper() : nullptr;
  if (!groups || !ACurrent) return nullptr;
  AFound = true;
  std::vector<TdxBarAccessibilityHelper*> candidates;
  // Candidates are collected from the dock's helper and not from this group, which is what lets
  // the neighbouring groups take part.
  CollectDirectionCandidates(ACurrent, groups, candidates, true, ADirection, ACurrent->Bounds());
  // A collapsed group lays its items out nowhere: the group stands for them.
  std::erase_if(candidates, [](TdxBarAccessibilityHelper* h) {
    // Zero width or height is enough to count as empty: (10, 10, 10, 30) is removed, as its left
    // and right are equal.
    const TRect r = h->Bounds();
    return IsRectEmpty(&r);
  });
  if (TdxBarAccessibilityHelper* next = FindNearestHelperInDirection(ACurrent, candidates, ADirection, true))
    return next;
  // Above the groups is their tab, the way Down came in; the groups a minimized ribbon drops
  // down keep the keyboard.
  TdxBarAccessibilityHelper* tab = groups->GetBarParent();
  if (ADirection == navUp && tab && tab->IsSelectableChild() && dock->Ribbon() && !dock->Ribbon()->IsTabGroupsPopupOpen())
    return tab;
  return nullptr;
}

TdxBarAccessibilityHelper* TdxRibbonGroupBarControlAccessibilityHelper::GetNeighbourInDirection(Integer ADirection) {
  bool found = false;
  TdxBarAccessibilityHelper* next = NeighbourInGroups(this, ADirection, found);
  // The test is on found and not on next. At the edge of the groups next is null, and falling back
  // to the base then would give a second answer to a question already settled.
  return found ? next : TdxBarControlAccessibilityHelper::GetNeighbourInDirection(ADirection);
}

// The same search as for a collapsed group, but starting from the item's bounds. Without a control
// there is no starting point, so found stays false and the base class decides.
TdxBarAccessibilityHelper* TdxRibbonGroupBarControlAccessibilityHelper::ItemNeighbour(TdxBarItemControl* AControl,
                                                                                     Integer ADirection) {
  bool found = false;
  TdxBarAccessibilityHelper* next =
      NeighbourInGroups(AControl ? AControl->AccessibilityHelper() : nullptr, ADirection, found);
  return found ? next : TdxBarControlAccessibilityHelper::ItemNeighbour(AControl, ADirection);
}

bool TdxRibbonGroupBarControlAccessibilityHelper::WantsNavigationKey(Word Key) {
  return (Key == VK_RETURN || Key == VK_SPACE) && Group() && Group()->Collapsed();
}

bool TdxRibbonGroupBarControlAccessibilityHelper::ProcessNavigationKey(Word& Key) {
  if (WantsNavigationKey(Key)) {
    // Group() needs no test here, because WantsNavigationKey is true only for an existing,
    // collapsed group.
    Group()->ShowCollapsedPopup(false);
    return true;
  }
  return TdxBarControlAccessibilityHelper::ProcessNavigationKey(Key);
}

void TdxRibbonGroupBarControlAccessibilityHelper::MakeSelected(bool AFocus) {
  TdxRibbonGroupBarControl* g = Group();
  // A collapsed group is itself the selected object, so the bar control's version is bypassed for
  // the general one and the group is repainted to show it.
  if (g && g->Collapsed()) {
    TdxBarAccessibilityHelper::MakeSelected(AFocus);
    g->Invalidate();
    return;
  }
  TdxBarControlAccessibilityHelper::MakeSelected(AFocus);
}

String TdxRibbonGroupBarControlAccessibilityHelper::OwnKeyTip() {
  TdxRibbonGroupBarControl* g = Group();
  return g && g->Bar() ? g->Bar()->KeyTip() : String();
}

// Used for a text worked out from the bar rather than the one set on it, which OwnKeyTip returns.
// Without a bar there is nothing to work from and the fixed "Z" is given.
String TdxRibbonGroupBarControlAccessibilityHelper::DefaultKeyTip() {
  TdxRibbonGroupBarControl* g = Group();
  return g && g->Bar() ? dxRibbonGroupKeyTip(g->Bar()) : String("Z");
}

// Starts from the general helper and not from the bar control's version. Unlike the tab's, the
// place's Visible replaces the base value, so a tip the base hides can still show. Without a bar
// the base record stands unchanged.
void TdxRibbonGroupBarControlAccessibilityHelper::GetKeyTipInfo(TdxBarKeyTipInfo& AInfo) {
  TdxBarAccessibilityHelper::GetKeyTipInfo(AInfo);
  TdxRibbonGroupBarControl* g = Group();
  if (!g || !g->Bar()) return;
  TdxBarKeyTipInfo place;
  dxRibbonGroupKeyTipInfo(g, place);
  AInfo.BasePoint = place.BasePoint;
  AInfo.HorzAlign = place.HorzAlign;
  AInfo.VertAlign = place.VertAlign;
  AInfo.Enabled = place.Enabled;
  AInfo.Visible = place.Visible;
}

// Only a collapsed group reacts. The tip of an expanded group does nothing in this method.
void TdxRibbonGroupBarControlAccessibilityHelper::KeyTipAction() {
  if (TdxRibbonGroupBarControl* g = Group(); g && g->Collapsed()) g->ShowCollapsedPopup(false);
}

void TdxRibbonGroupBarControlAccessibilityHelper::CollectChildKeyTips(TdxBarKeyTipDataList& AList) {
  TdxRibbonGroupBarControl* g = Group();
  // A group without a window has no base lines to place key tips on.
  if (!g || !IsShown(g)) return;
  AddOwnKeyTip(AList);
  // While the group is collapsed its items are not laid out, so only its own tip is listed; theirs
  // can be collected once the popup shows them.
  if (!g->Collapsed()) TdxBarControlAccessibilityHelper::CollectChildKeyTips(AList);
}

// Only the height is changed here; the horizontal place and both alignments stay as the bar
// computed them. If the group is not shown, the bar's height stays too. AControl must not be null.
void TdxRibbonGroupBarControlAccessibilityHelper::ItemKeyTipPosition(TdxBarItemControl* AControl, TPoint& ABasePoint,
                                                                     Byte& AVertAlign, Byte& AHorzAlign) {
  // The bar's place, centred on the item; the group only moves it onto one of its base lines.
  TCustomdxBarControlAccessibilityHelper::ItemKeyTipPosition(AControl, ABasePoint, AVertAlign, AHorzAlign);
  TdxRibbonGroupBarControl* g = Group();
  if (!g || !IsShown(g)) return;
  TdxRibbonGroupBarControlViewInfo* vi = g->GroupViewInfo();
  TdxBarItemControlViewInfo* item = AControl->ViewInfo();
  const Integer rows = item->GetRowCount();
  Integer line = -1;
  // A column of one row is the middle line's, a large item's column as much as a small item's
  // alone in its column: the group's bottom line is its own key tip's.
  if (rows == 1 && item->GetRowIndex() == 0)
    line = 1;
  else if (rows == 2)
    line = item->GetRowIndex() == 1 ? 2 : 0;
  else if (rows == 3)
    line = item->GetRowIndex();
  // Any other layout, such as four rows or a row index outside the range, leaves line at -1 or out
  // of bounds and falls back to the bottom line, so GetRowKeyTipBaseLine gets only 0, 1 or 2.
  ABasePoint.y = line >= 0 && line <= 2 ? vi->GetRowKeyTipBaseLine(line) : vi->GetBottomKeyTipBaseLine();
}

void TdxRibbonGroupBarControlAccessibilityHelper::CaptionButtonKeyTipPosition(TdxBarCaptionButton* AButton, Integer& Y,
                                                                              Byte& AVertAlign) {
  (void)AButton;
  TdxRibbonGroupBarControl* g = Group();
  // Y keeps the caller's value when the group is not shown, while the alignment below is set in
  // every case.
  if (g && IsShown(g)) Y = g->GroupViewInfo()->GetBottomKeyTipBaseLine();
  AVertAlign = 1;
}

// ---------------------------------------------------------------------------------------------
// Quick access toolbar

TdxRibbonQuickAccessBarControlAccessibilityHelper::TdxRibbonQuickAccessBarControlAccessibilityHelper(
    TdxRibbonQuickAccessBarControl* AOwner)
    : TdxBarControlAccessibilityHelper(AOwner) {}

TdxRibbonQuickAccessBarControl* TdxRibbonQuickAccessBarControlAccessibilityHelper::QuickAccessBar() {
  return static_cast<TdxRibbonQuickAccessBarControl*>(BarControl());
}

TcxAccessibilityHelper* TdxRibbonQuickAccessBarControlAccessibilityHelper::ChildAccessibility(Integer AIndex) {
  TdxRibbonQuickAccessBarControl* b = QuickAccessBar();
  // The mark follows the last item: with four items, indexes 0 to 3 are items and 4 is the mark.
  // ChildObjectCount and IndexOfChild use the same rule, and the three have to change together.
  if (b && AIndex == ItemCount() && b->ShowsMark()) return b->MarkAccessibilityHelper();
  return TCustomdxBarControlAccessibilityHelper::ChildAccessibility(AIndex);
}

Integer TdxRibbonQuickAccessBarControlAccessibilityHelper::ChildObjectCount() {
  TdxRibbonQuickAccessBarControl* b = QuickAccessBar();
  return ItemCount() + (b && b->ShowsMark() ? 1 : 0);
}

Integer TdxRibbonQuickAccessBarControlAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* AChild) {
  TdxRibbonQuickAccessBarControl* b = QuickAccessBar();
  // The mark has to be recognized before the base search, which numbers only the bar's items. Its
  // index is ItemCount(), the reverse of ChildAccessibility.
  if (AChild && b && b->ShowsMark() && AChild == b->MarkAccessibilityHelper()) return ItemCount();
  return TCustomdxBarControlAccessibilityHelper::IndexOfChild(AChild);
}

TcxAccessibilityHelper* TdxRibbonQuickAccessBarControlAccessibilityHelper::ParentAccessibility() {
  TdxRibbonQuickAccessBarControl* b = QuickAccessBar();
  if (!b) return nullptr;
  // The popup is also a quick access bar, so it is singled out first; otherwise its parent would
  // be the ribbon, and Escape would skip the toolbar it opened from.
  if (auto* popup = dynamic_cast<TdxRibbonQuickAccessPopupBarControl*>(b))
    return popup->ParentToolbar()->AccessibilityHelper();
  return b->Ribbon() ? b->Ribbon()->AccessibilityHelper() : nullptr;
}

void TdxRibbonQuickAccessBarControlAccessibilityHelper::CollectChildKeyTips(TdxBarKeyTipDataList& AList) {
  TdxRibbonQuickAccessBarControl* b = QuickAccessBar();
  if (!b || !IsVisibleByState()) return;
  // Numbered by position over the toolbar's links; past the last number there is none. The
  // overflow popup's copies keep the numbers of the toolbar's links they stand for.
  auto* popup = dynamic_cast<TdxRibbonQuickAccessPopupBarControl*>(b);
  TdxBarItemLinks* toolbarLinks = popup && popup->ParentToolbar() ? popup->ParentToolbar()->ItemLinks() : nullptr;
  Integer position = 0;
  for (Integer i = 0; i < ChildObjectCount(); ++i) {
    auto* item = dynamic_cast<TdxBarItemControlAccessibilityHelper*>(ToBarHelper(ChildAccessibility(i)));
    // Skipped before the counter moves, so an item that cannot be selected uses up no number.
    if (!item || !item->IsSelectableChild()) continue;
    TdxBarItemLink* link = item->ItemControl() ? item->ItemControl()->ItemLink() : nullptr;
    TdxBarItemLink* source = link ? link->GetSourceLink() : nullptr;
    // True only for a popup's copy of a toolbar link. If the copy stands for the link with
    // showable index 5, position becomes 6, the number that link has by its place on the toolbar.
    // Any other item takes the next number after the previous one.
    if (toolbarLinks && source && source != link && source->GetItemLinks() == toolbarLinks)
      position = source->GetShowableIndex() + 1;
    else
      ++position;
    const String text = dxRibbonQuickAccessKeyTip(position);
    // Only this item is passed over and the loop goes on, because positions taken from source
    // links need not follow the counter.
    if (text.empty()) continue;
    std::unique_ptr<TdxBarKeyTipData> data = item->CreateKeyTipData();
    // The number replaces whatever text the item's own data came with, so on this toolbar the
    // position decides.
    data->SetKeyTipText(text);
    AList.push_back(std::move(data));
  }
  // The mark is added after the numbered items, with its own text, and only on the toolbar itself;
  // in the popup its key tip is empty.
  if (!popup && b->ShowsMark())
    if (TdxBarAccessibilityHelper* mark = b->MarkAccessibilityHelper(); mark && !mark->KeyTipText().empty())
      AList.push_back(mark->CreateKeyTipData());
}

void TdxRibbonQuickAccessBarControlAccessibilityHelper::EscapeKeyTipLevel() {
  auto* popup = dynamic_cast<TdxRibbonQuickAccessPopupBarControl*>(QuickAccessBar());
  if (!popup) return TdxBarControlAccessibilityHelper::EscapeKeyTipLevel();
  TdxBarNavigationController* c = GetBarNavigationController();
  // As with a group's popup, the container is found and held before closing, since the popup's
  // parent chain may not survive CloseByEscape().
  TdxBarAccessibilityHelperRef container(FindKeyTipContainerParent(this));
  popup->CloseByEscape();
  if (c && container) c->SetKeyTipContainer(container->AsBarHelper(), String());
}

String TdxRibbonQuickAccessBarControlMarkAccessibilityHelper::OwnKeyTip() {
  return dynamic_cast<TdxRibbonQuickAccessPopupBarControl*>(Toolbar()) ? String() : String("00");
}

// Places the tip at the centre of the mark: with left 100 and right 121, x is 221 / 2 = 110 in
// integer division. The tip is enabled whatever the base says, but Visible stays as the base set
// it.
void TdxRibbonQuickAccessBarControlMarkAccessibilityHelper::GetKeyTipInfo(TdxBarKeyTipInfo& AInfo) {
  TdxBarControlMarkAccessibilityHelper::GetKeyTipInfo(AInfo);
  const TRect r = Bounds();
  AInfo.BasePoint = TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  AInfo.HorzAlign = 2;
  AInfo.VertAlign = 1;
  AInfo.Enabled = true;
}

bool TdxRibbonQuickAccessBarControlMarkAccessibilityHelper::ProcessNavigationKey(Word& Key) {
  auto* b = dynamic_cast<TdxRibbonQuickAccessBarControl*>(Toolbar());
  if (!b || (Key != VK_RETURN && Key != VK_SPACE)) return TdxBarControlMarkAccessibilityHelper::ProcessNavigationKey(Key);
  // The open popup or menu takes the keyboard from the mark.
  if (TdxBarNavigationController* c = GetBarNavigationController()) c->ChangeSelectedObject(false, nullptr, this);
  DropSelection(nullptr);
  b->ShowMarkPopup(false);
  return true;
}

void TdxRibbonQuickAccessBarControlMarkAccessibilityHelper::KeyTipAction() {
  auto* b = dynamic_cast<TdxRibbonQuickAccessBarControl*>(Toolbar());
  if (!b) return;
  // Showing the popup or menu may run a command that destroys the bar. The guard tells whether b
  // still exists, and neither b nor this helper's toolbar is used until it has been asked.
  TObjectLinkGuard alive(b);
  b->ShowMarkPopup(false);
  if (!alive.Alive()) return;
  // With links in it, the popup's key tips are the next level.
  TdxRibbonQuickAccessPopupBarControl* popup = b->MarkPopup();
  // The next level is entered only if the popup is really open and holds hidden links. In other
  // cases, as when the mark brings up just a menu, the key tip container is left as it is.
  if (popup && popup->Visible() && b->HasHiddenLinks())
    if (TdxBarNavigationController* nav = GetBarNavigationController())
      nav->SetKeyTipContainer(popup->AccessibilityHelper(), String());
}
