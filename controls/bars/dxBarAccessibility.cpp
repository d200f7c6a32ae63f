/*
 * Gives toolbars, menus, dock areas, caption buttons and bar items a tree of helper objects, used
 * for accessibility state, arrow-key navigation and key tips. A helper finds its place through
 * ParentAccessibility and its children through ChildAccessibility, and the base class walks that
 * tree to find neighbours, choose the next part or gather key tips. The selected part is kept
 * partly in one shared navigation controller and partly in the bar's own selected control, so
 * selecting and dropping go through virtual methods. Owners create their helper on first use and
 * hold one counted reference; a helper can outlive its owner, so methods check that the owner is
 * alive before using it.
 */
#include "dxBarAccessibility.h"

#include "dxBarControls.h"
#include "dxBarItem.h"
#include "dxBarItemControl.h"
#include "dxBarSubItems.h"
#include "SysUtils.h"
#include "dxBarFinally.h"
#include "Utf8.h"

#include <algorithm>

namespace {
// Empty until SetBarRootAccessibilityProvider fills it, so it is tested before it is called.
TdxBarRootAccessibilityProvider GRootProvider;

// The one controller shared by all helpers here. It is null before creation and after destruction,
// so the helpers fetch it through GetBarNavigationController and test it.
TdxBarNavigationController* GNavigationController = nullptr;

// A null window gives the zero rectangle, which callers treat as having no place on the screen.
TRect ScreenRectOf(HWND Wnd) {
  RECT r{};
  if (Wnd) GetWindowRect(Wnd, &r);
  return TRect{r.left, r.top, r.right, r.bottom};
}

// Null both for a null helper and for a helper that is not a bar one, so walks up or down the tree
// end where the bar helpers end.
TdxBarAccessibilityHelper* AsBar(TcxAccessibilityHelper* H) { return dynamic_cast<TdxBarAccessibilityHelper*>(H); }

// At most Count characters of a UTF-8 text.
String FirstChars(const String& S, size_t Count) {
  // i counts bytes and n counts characters. For a two-byte "é" followed by "ab" and a Count of 2,
  // the first round moves i to 2, the second to 3, and the result is the three bytes of "éa".
  size_t i = 0, n = 0;
  while (i < S.size() && n < Count) {
    // The lead byte is taken first, then the continuation bytes of the form 10xxxxxx, so the cut
    // never falls inside a character.
    ++i;
    while (i < S.size() && (static_cast<unsigned char>(S[i]) & 0xC0) == 0x80) ++i;
    ++n;
  }
  return S.substr(0, i);
}

// Equal strings count as a prefix too, which is why MakeKeyTipsUnique also compares the lengths.
bool StartsWith(const String& S, const String& Prefix) {
  return S.size() >= Prefix.size() && S.compare(0, Prefix.size(), Prefix) == 0;
}
}  // namespace

TdxBarNavigationController* GetBarNavigationController() { return GNavigationController; }

// A second call keeps the existing controller, together with the selection it holds.
void CreateBarNavigationController() {
  if (!GNavigationController) GNavigationController = new TdxBarNavigationController;
}

// Deleting null is harmless, so this may run without a controller. Clearing the pointer lets a
// later create call make a new one.
void DestroyBarNavigationController() {
  delete GNavigationController;
  GNavigationController = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Routines

IdxBarAccessibilityHelper* QueryBarAccessibilityHelper(TObject* AObject) {
  // A cross cast: it succeeds only when the object's real class also implements the interface.
  return AObject ? dynamic_cast<IdxBarAccessibilityHelper*>(AObject) : nullptr;
}

// Called with the owner's own field. The field is cleared before anything else, so code that runs
// during the detach finds no helper there. The helper is told that its owner is gone before the
// owner's reference is dropped, because others, such as a key tip action, may still hold it.
void DetachBarAccessibilityHelper(TdxBarAccessibilityHelper*& AHelper) {
  TdxBarAccessibilityHelper* h = AHelper;
  AHelper = nullptr;
  if (!h) return;
  h->OwnerObjectDestroyed();
  h->_Release();
}

void SetBarRootAccessibilityProvider(TdxBarRootAccessibilityProvider AProvider) { GRootProvider = std::move(AProvider); }

// The installed provider is asked first, and a null answer from it falls through to the default:
// the main menu bar of the manager found for the window's control. A missing manager, bar or bar
// window gives null.
TdxBarAccessibilityHelper* GetRootBarAccessibilityHelper(HWND Wnd) {
  if (GRootProvider)
    if (TdxBarAccessibilityHelper* h = GRootProvider(Wnd)) return h;
  TdxBarManager* m = FindOwnedBarManager(FindControl(Wnd));
  TdxBar* main = m ? m->GetMainMenuBar() : nullptr;
  TdxBarControl* w = main ? main->GetBarControl() : nullptr;
  return w ? w->AccessibilityHelper() : nullptr;
}

// The search starts at the parent, so AHelper itself is never the answer, even when it shows key
// tips.
TdxBarAccessibilityHelper* FindKeyTipContainerParent(TdxBarAccessibilityHelper* AHelper) {
  for (TdxBarAccessibilityHelper* h = AHelper ? AHelper->KeyTipParentHelper() : nullptr; h; h = h->KeyTipParentHelper())
    if (h->ShowsKeyTip()) return h;
  return nullptr;
}

void EscapeKeyTipContainer(TdxBarAccessibilityHelper* AHelper) {
  if (AHelper) AHelper->EscapeKeyTipLevel();
}

String dxBarFirstChars(const String& S, size_t Count) { return FirstChars(S, Count); }

// The rectangles are built in the order of the candidates, so the index found among them also
// picks the helper. A negative index means that nothing lies that way. Candidates must not hold
// null, since each one is asked for its bounds.
TdxBarAccessibilityHelper* FindNearestHelperInDirection(TdxBarAccessibilityHelper* ACurrent,
                                                        const std::vector<TdxBarAccessibilityHelper*>& ACandidates,
                                                        Integer ADirection, bool AWrap) {
  if (!ACurrent) return nullptr;
  std::vector<TRect> rects;
  for (TdxBarAccessibilityHelper* c : ACandidates) rects.push_back(c->Bounds());
  Integer i = FindNearestRectInDirection(ACurrent->Bounds(), rects, ADirection, AWrap);
  return i >= 0 ? ACandidates[i] : nullptr;
}

// Repeats whole passes until one changes nothing, because a new text can clash with another tip.
// With "F", "F" and "F1", the pair becomes "F1" and "F2"; the two "F1" tips then become "F11" and
// "F12", and the next pass finds no clash.
void MakeKeyTipsUnique(TdxBarKeyTipDataList& AList) {
  bool changed = true;
  while (changed) {
    changed = false;
    for (size_t i = 0; i < AList.size(); ++i) {
      const String text = AList[i]->KeyTipText();
      std::vector<size_t> group;
      for (size_t j = 0; j < AList.size(); ++j)
        if (AList[j]->KeyTipText() == text) group.push_back(j);
      if (group.size() >= 2) {
        // Numbers are padded to the width of the group's size, so that none is the start of
        // another. Ten tips "Y" become "Y01" to "Y10"; without the zero, "Y1" would be the start
        // of "Y10".
        size_t digits = std::to_string(group.size()).size();
        for (size_t k = 0; k < group.size(); ++k) {
          String n = std::to_string(k + 1);
          AList[group[k]]->SetKeyTipText(text + String(digits - n.size(), '0') + n);
        }
        changed = true;
        // The local text is out of date once the group is renamed, so the prefix test below must
        // not run with it. The next pass looks at the new texts.
        continue;
      }
      // A tip that is the start of a longer one could not be told apart from its first keystrokes.
      // With "F" and "FA" in the list, "F" becomes "F1" and both can be typed in full.
      for (size_t j = 0; j < AList.size(); ++j)
        if (j != i && AList[j]->KeyTipText().size() > text.size() && StartsWith(AList[j]->KeyTipText(), text)) {
          AList[i]->SetKeyTipText(text + "1");
          changed = true;
          break;
        }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// TdxBarAccessibilityHelper

void TdxBarAccessibilityHelper::OwnerObjectGone() {
  // The controller is told to forget this helper so that it does not keep a part without an owner
  // as its current or remembered object.
  TcxAccessibilityHelper::OwnerObjectGone();
  if (TdxBarNavigationController* c = GetBarNavigationController()) c->ForgetObject(this);
}

// The base has no manager of its own and asks up the key tip chain. The result is cleared first,
// so a chain that ends without an answer leaves null and returns false.
bool TdxBarAccessibilityHelper::KeyTipWindowsManager(IdxBarKeyTipWindowsManager*& AManager) {
  AManager = nullptr;
  TdxBarAccessibilityHelper* p = KeyTipParentHelper();
  return p && p->KeyTipWindowsManager(AManager);
}

TdxBarManager* TdxBarAccessibilityHelper::OwnerBarManager() { throw Exception(""); }

TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::DefaultNavigationObject() { throw Exception(""); }

TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::GetNeighbourInDirection(Integer ADirection) {
  // Candidates come from the whole tree, so the neighbour may lie in another bar of the same dock
  // area.
  TdxBarAccessibilityHelper* root = NavigationRoot();
  std::vector<TdxBarAccessibilityHelper*> candidates;
  CollectDirectionCandidates(this, root, candidates, true, ADirection, Bounds());
  TdxBarNavigationController* c = GetBarNavigationController();
  // Candidates are filtered against this part's bounds, but the distance is measured from the
  // controller's current object when there is one.
  TdxBarAccessibilityHelper* current = c && c->CurrentObject() ? c->CurrentObject() : this;
  return FindNearestHelperInDirection(current, candidates, ADirection, true);
}

// Climbs until there is no bar helper above. The result is never null: a part without a parent is
// its own root.
TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::NavigationRoot() {
  TdxBarAccessibilityHelper* h = this;
  while (TdxBarAccessibilityHelper* p = h->GetBarParent()) h = p;
  return h;
}

bool TdxBarAccessibilityHelper::IsNavigationSelected() {
  TdxBarNavigationController* c = GetBarNavigationController();
  return c && c->CurrentObject() == this;
}

// Looks through the later (or earlier) siblings, then those of the parent, and so on upwards.
// Where a level has nothing left, the search climbs, and at the root it starts again from the
// other end, so the answer can be this part itself when nothing else is selectable.
TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::NextInOrder(bool AForward) {
  // The first (or last) selectable part of a subtree, searched depth-first.
  std::function<TdxBarAccessibilityHelper*(TdxBarAccessibilityHelper*)> edge = [&](TdxBarAccessibilityHelper* n)
      -> TdxBarAccessibilityHelper* {
    if (!n->IsVisibleByState()) return nullptr;
    // A selectable part ends the descent, so parts nested inside it are not reached by this order.
    // A hidden part cuts off its whole subtree.
    if (n->IsSelectableChild()) return n;
    Integer count = n->NavChildCount();
    for (Integer k = 0; k < count; ++k)
      if (TdxBarAccessibilityHelper* ch = n->NavChild(AForward ? k : count - 1 - k))
        if (TdxBarAccessibilityHelper* r = edge(ch)) return r;
    return nullptr;
  };
  TdxBarAccessibilityHelper* node = this;
  TdxBarAccessibilityHelper* parent = GetBarParent();
  while (parent) {
    Integer count = parent->NavChildCount();
    Integer i = parent->NavIndexOf(node);
    // The walk starts beside the node it came from, so that subtree is not searched again. For
    // child 2 of 5, forward tries 3 and 4, backward tries 1 and 0.
    for (Integer k = i + (AForward ? 1 : -1); k >= 0 && k < count; k += AForward ? 1 : -1)
      if (TdxBarAccessibilityHelper* ch = parent->NavChild(k))
        if (TdxBarAccessibilityHelper* r = edge(ch)) return r;
    node = parent;
    parent = parent->GetBarParent();
  }
  // Past the end of the tree: round to its other end.
  return edge(node);
}

// The base records the part and its parent in the controller. Item controls and toolbars override
// this and use the bar's own selection instead.
void TdxBarAccessibilityHelper::MakeSelected(bool AFocus) {
  (void)AFocus;
  if (TdxBarNavigationController* c = GetBarNavigationController()) c->SetNavObject(this, GetBarParent());
}

void TdxBarAccessibilityHelper::DropSelection(TdxBarAccessibilityHelper* ANewObject) {
  (void)ANewObject;
  // Clears the controller's object whatever replaces it; the new part is selected by a separate
  // MakeSelected call.
  if (TdxBarNavigationController* c = GetBarNavigationController()) c->SetNavObject(nullptr, nullptr);
}

String TdxBarAccessibilityHelper::OwnKeyTip() { throw Exception(""); }

String TdxBarAccessibilityHelper::DefaultKeyTip() { throw Exception(""); }

// A tip set on the part wins over the derived one. The cut to three counts UTF-8 characters, not
// bytes, and is made before MakeKeyTipsUnique adds its digits.
String TdxBarAccessibilityHelper::KeyTipText() {
  String s = OwnKeyTip();
  if (s.empty()) s = DefaultKeyTip();
  return FirstChars(s, 3);
}

std::unique_ptr<TdxBarKeyTipData> TdxBarAccessibilityHelper::CreateKeyTipData() {
  TdxBarKeyTipInfo info;
  GetKeyTipInfo(info);
  return std::make_unique<TdxBarKeyTipData>(info);
}

// Starts from a blank record, so overrides call this first and then add the position, the
// alignment and the enabled state. An override that set them earlier would lose them.
void TdxBarAccessibilityHelper::GetKeyTipInfo(TdxBarKeyTipInfo& AInfo) {
  AInfo = TdxBarKeyTipInfo{};
  AInfo.KeyTip = KeyTipText();
  AInfo.Visible = IsVisibleByState();
  // The tip keeps its part alive; a part whose owner went runs nothing.
  TdxBarAccessibilityHelperRef self(this);
  AInfo.Action = [self] {
    TdxBarAccessibilityHelper* h = self->AsBarHelper();
    if (h->OwnerObjectAlive()) h->KeyTipAction();
  };
}

void TdxBarAccessibilityHelper::AddOwnKeyTip(TdxBarKeyTipDataList& AList) { AList.push_back(CreateKeyTipData()); }

// A selectable child adds its own tip and is not searched further. Other children are only passed
// through, so a group such as the caption buttons can bring in its members. A hidden node adds
// nothing from below it.
void TdxBarAccessibilityHelper::CollectChildKeyTips(TdxBarKeyTipDataList& AList) {
  if (!IsVisibleByState()) return;
  for (Integer i = 0; i < NavChildCount(); ++i) {
    TdxBarAccessibilityHelper* ch = NavChild(i);
    if (!ch) continue;
    if (ch->IsSelectableChild())
      ch->AddOwnKeyTip(AList);
    else
      ch->CollectChildKeyTips(AList);
  }
}

TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::KeyTipParentHelper() { return GetBarParent(); }

void TdxBarAccessibilityHelper::EscapeKeyTipLevel() {
  TdxBarNavigationController* c = GetBarNavigationController();
  if (!c) return;
  // With a key tip container above, that container shows its tips again and this part is selected.
  // Without one this was the outermost level, so keyboard navigation ends.
  if (TdxBarAccessibilityHelper* container = FindKeyTipContainerParent(this)) {
    c->SetKeyTipContainer(container, String());
    c->ChangeSelectedObject(true, this);
  } else {
    c->LeaveKeyboardNavigation();
  }
}

// Depth-first, the part itself before its children, and a hidden part hides everything below it.
// Null means the subtree has nothing to select.
TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::FindFirstSelectable() {
  if (!IsVisibleByState()) return nullptr;
  if (IsSelectableChild()) return this;
  for (Integer i = 0; i < NavChildCount(); ++i)
    if (TdxBarAccessibilityHelper* ch = NavChild(i))
      if (TdxBarAccessibilityHelper* r = ch->FindFirstSelectable()) return r;
  return nullptr;
}

TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::GetBarChild(Integer AIndex) {
  return AsBar(ChildAccessibility(AIndex));
}

TdxBarAccessibilityHelper* TdxBarAccessibilityHelper::GetBarParent() { return AsBar(ParentAccessibility()); }

// Adds the visible, selectable parts below ANode that could be reached from AReference in the
// given direction. ACurrent is left out with its whole subtree, so a part is not its own
// neighbour. The null test on ANode is needed because NavChild may return null for a child without
// a bar helper.
void TdxBarAccessibilityHelper::CollectDirectionCandidates(TdxBarAccessibilityHelper* ACurrent,
                                                           TdxBarAccessibilityHelper* ANode,
                                                           std::vector<TdxBarAccessibilityHelper*>& AList,
                                                           bool ARequireOverlap, Integer ADirection,
                                                           const TRect& AReference) {
  if (!ANode || ANode == ACurrent || !ANode->IsVisibleByState()) return;
  if (ANode->IsSelectableChild()) {
    TRect b = ANode->Bounds();
    const TRect& r = AReference;
    bool vertical = ADirection == navUp || ADirection == navDown;
    // The overlap is measured across the direction of travel. Going up or down from a part
    // spanning x 10 to 30, one at 25 to 50 qualifies, but one at 30 to 50 only touches the edge
    // and does not.
    bool overlap = vertical ? (b.left < r.right && r.left < b.right) : (b.top < r.bottom && r.top < b.bottom);
    // Up and down admit only parts wholly beyond the edge. Left and right admit parts on both
    // sides, as long as their horizontal span differs, and leave the choice of side to the
    // nearest-rectangle search.
    bool inDirection = ADirection == navUp     ? b.bottom <= r.top
                       : ADirection == navDown ? b.top >= r.bottom
                                               : (b.left != r.left || b.right != r.right);
    if ((!ARequireOverlap || overlap) && inDirection) AList.push_back(ANode);
  }
  for (Integer i = 0; i < ANode->NavChildCount(); ++i)
    CollectDirectionCandidates(ACurrent, ANode->NavChild(i), AList, ARequireOverlap, ADirection, AReference);
}

// Tips are made unique only after the whole tree is gathered, because two parts under different
// parents can clash as well.
void TdxBarAccessibilityHelper::GatherKeyTips(TdxBarKeyTipDataList& AList) {
  CollectChildKeyTips(AList);
  MakeKeyTipsUnique(AList);
}

// ---------------------------------------------------------------------------------------------
// Window-backed parts

HWND TdxBarWindowAccessibilityHelper::OwnerWindowHandle() {
  // The handle is asked for only when the window already has one, so a query about a bar that was
  // never shown gives null.
  TWinControl* w = OwnerObjectAlive() ? OwnerWinControl() : nullptr;
  return w && w->HandleAllocated() ? w->Handle() : nullptr;
}

void TdxBarWindowAccessibilityHelper::ScreenBounds(Integer AIndex, TRect& R) {
  (void)AIndex;
  // A hidden window reports an empty rectangle rather than its last place.
  R = IsVisibleByState() ? ScreenRectOf(OwnerWindowHandle()) : TRect{};
}

Integer TdxBarWindowAccessibilityHelper::StateFlags(Integer AIndex) {
  (void)AIndex;
  // A missing window counts as invisible, so a helper whose owner is gone drops out of navigation
  // and key tips.
  HWND w = OwnerWindowHandle();
  return w && IsWindowVisible(w) ? 0 : STATE_SYSTEM_INVISIBLE;
}

TdxDockControlAccessibilityHelper::TdxDockControlAccessibilityHelper(TdxDockControl* AOwner)
    : TdxBarWindowAccessibilityHelper(AOwner) {}

TdxDockControl* TdxDockControlAccessibilityHelper::DockControl() {
  return OwnerObjectAlive() ? static_cast<TdxDockControl*>(OwnerObject()) : nullptr;
}

TWinControl* TdxDockControlAccessibilityHelper::OwnerWinControl() { return DockControl(); }

TdxBarManager* TdxDockControlAccessibilityHelper::OwnerBarManager() {
  return DockControl() ? DockControl()->BarManager() : nullptr;
}

namespace {
// Flattens rows and columns into one list, row by row, leaving out columns without a bar window.
// With two bars in the first row and one in the second, the last has index 2. The child methods
// below all use this list, which keeps their indexes in step; it is rebuilt on each call, so an
// index does not survive a change of docking.
std::vector<TdxBarControl*> DockBarWindows(TdxDockControl* D) {
  std::vector<TdxBarControl*> r;
  for (Integer i = 0; D && i < D->GetRowCount(); ++i)
    for (Integer j = 0; j < D->GetRow(i)->GetColCount(); ++j)
      if (TdxBarControl* w = D->GetRow(i)->GetCol(j)->BarControl()) r.push_back(w);
  return r;
}
}  // namespace

TcxAccessibilityHelper* TdxDockControlAccessibilityHelper::ChildAccessibility(Integer AIndex) {
  auto w = DockBarWindows(DockControl());
  return AIndex >= 0 && AIndex < static_cast<Integer>(w.size()) ? w[AIndex]->AccessibilityHelper() : nullptr;
}

Integer TdxDockControlAccessibilityHelper::ChildObjectCount() {
  return static_cast<Integer>(DockBarWindows(DockControl()).size());
}

Integer TdxDockControlAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* AChild) {
  auto w = DockBarWindows(DockControl());
  for (size_t i = 0; i < w.size(); ++i)
    if (w[i]->AccessibilityHelper() == AChild) return static_cast<Integer>(i);
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Bar windows

TCustomdxBarControlAccessibilityHelper::TCustomdxBarControlAccessibilityHelper(TCustomdxBarControl* AOwner)
    : TdxBarWindowAccessibilityHelper(AOwner) {}

// Null once the owner is gone, so callers test the result, and test it again after calls that can
// destroy the bar.
TCustomdxBarControl* TCustomdxBarControlAccessibilityHelper::BarControl() {
  return OwnerObjectAlive() ? static_cast<TCustomdxBarControl*>(OwnerObject()) : nullptr;
}

TWinControl* TCustomdxBarControlAccessibilityHelper::OwnerWinControl() { return BarControl(); }

bool TCustomdxBarControlAccessibilityHelper::AllowsChildNavigation(Word Key) {
  (void)Key;
  TCustomdxBarControl* b = BarControl();
  TdxBarItemControl* c = b ? b->SelectedControl() : nullptr;
  // An item editing in place keeps the keys.
  return !(c && c->IsWindowedControl() && c->IsEditingNow());
}

Integer TCustomdxBarControlAccessibilityHelper::ItemCount() {
  TCustomdxBarControl* b = BarControl();
  // Zero without a bar or view info. ItemHelper relies on this: an index that passes its range
  // check proves that both exist.
  return b && b->ViewInfo() ? b->ViewInfo()->GetItemViewInfoCount() : 0;
}

TdxBarItemControlAccessibilityHelper* TCustomdxBarControlAccessibilityHelper::ItemHelper(Integer AIndex) {
  if (AIndex < 0 || AIndex >= ItemCount()) return nullptr;
  TdxBarItemControl* c = BarControl()->ViewInfo()->GetItemViewInfo(AIndex)->Control();
  // An item view info may have no control, so a valid index can still give null.
  return c ? c->AccessibilityHelper() : nullptr;
}

TcxAccessibilityHelper* TCustomdxBarControlAccessibilityHelper::ChildAccessibility(Integer AIndex) {
  return ItemHelper(AIndex);
}

Integer TCustomdxBarControlAccessibilityHelper::ChildObjectCount() { return ItemCount(); }

Integer TCustomdxBarControlAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* AChild) {
  auto* item = dynamic_cast<TdxBarItemControlAccessibilityHelper*>(AChild);
  // An item helper whose control is gone has no place in the bar and gives -1, like a helper of
  // another kind.
  if (!item || !item->ItemControl() || !BarControl() || !BarControl()->ViewInfo()) return -1;
  return BarControl()->ViewInfo()->IndexOfItemViewInfo(item->ItemControl());
}

TCustomdxBarControlAccessibilityHelper* TCustomdxBarControlAccessibilityHelper::KeyTipActionHelper() {
  throw Exception("");
}

void TCustomdxBarControlAccessibilityHelper::ItemKeyTipPosition(TdxBarItemControl* AControl, TPoint& ABasePoint,
                                                                Byte& AVertAlign, Byte& AHorzAlign) {
  TRect r = ItemControlScreenRect(AControl);
  // The centre of the item: a rectangle from 100 to 140 across and 20 to 44 down gives the point
  // (120, 32).
  ABasePoint = TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  AVertAlign = 2;
  AHorzAlign = 2;
}

TdxBarAccessibilityHelper* TCustomdxBarControlAccessibilityHelper::ItemNeighbour(TdxBarItemControl* AControl,
                                                                                 Integer ADirection) {
  TdxBarAccessibilityHelper* current = AControl ? AControl->AccessibilityHelper() : nullptr;
  if (!current) return nullptr;
  std::vector<TdxBarAccessibilityHelper*> candidates;
  // The search stays inside this bar and does not wrap, unlike the base GetNeighbourInDirection.
  // At the edge it gives null, which lets callers try something else.
  for (Integer i = 0; i < NavChildCount(); ++i)
    CollectDirectionCandidates(current, NavChild(i), candidates, true, ADirection, current->Bounds());
  return FindNearestHelperInDirection(current, candidates, ADirection, false);
}

void TCustomdxBarControlAccessibilityHelper::ReleaseItemSelection() {
  TCustomdxBarControl* b = BarControl();
  if (!b) return;
  // A toolbar the keyboard made active is the manager's focused bar: it lets go of the keyboard.
  if (dynamic_cast<TdxBarControl*>(b) && b->Active())
    b->DeactivateBar();
  else
    b->SelectItemControl(nullptr);
}

TdxBarControlAccessibilityHelper::TdxBarControlAccessibilityHelper(TdxBarControl* AOwner)
    : TCustomdxBarControlAccessibilityHelper(AOwner) {}

TdxBarControl* TdxBarControlAccessibilityHelper::Toolbar() { return static_cast<TdxBarControl*>(BarControl()); }

TdxBarManager* TdxBarControlAccessibilityHelper::OwnerBarManager() {
  return Toolbar() ? Toolbar()->BarManager() : nullptr;
}

bool TdxBarControlAccessibilityHelper::ProcessNavigationKey(Word& Key) {
  TdxBarControl* b = Toolbar();
  if (!b) return false;
  // A vertical bar turns the arrow keys before its drop-down sees them: Left becomes Up and Right
  // becomes Down, and the other way round. Key is a reference, so the turned key also reaches the
  // caller when this returns false.
  if (b->IsVertical()) {
    switch (Key) {
      case VK_LEFT: Key = VK_UP; break;
      case VK_UP: Key = VK_LEFT; break;
      case VK_RIGHT: Key = VK_DOWN; break;
      case VK_DOWN: Key = VK_RIGHT; break;
    }
  }
  return b->SendDropDownKey(Key);
}

void TdxBarControlAccessibilityHelper::MakeSelected(bool AFocus) {
  (void)AFocus;
  // The active bar window is the selection now, not the part the controller keeps.
  if (TdxBarControl* b = Toolbar()) {
    // Clearing the selected item can run code that destroys the bar, so the bar is activated only
    // if it is still there.
    TObjectLinkGuard alive(b);
    b->SelectItemControl(nullptr);
    if (alive.Alive()) b->SetActiveState(true);
  }
}

void TdxBarControlAccessibilityHelper::DropSelection(TdxBarAccessibilityHelper* ANewObject) {
  TCustomdxBarControlAccessibilityHelper::DropSelection(ANewObject);
  if (TdxBarControl* b = Toolbar()) b->CloseBar();
}

TcxAccessibilityHelper* TdxBarControlAccessibilityHelper::ChildAccessibility(Integer AIndex) {
  // The caption buttons follow the items as one extra child. A bar with five items has them at
  // index 5 and counts six children. ChildObjectCount and IndexOfChild use the same rule, and the
  // three must change together.
  if (AIndex == ItemCount()) {
    TdxBar* bar = Toolbar() ? Toolbar()->Bar() : nullptr;
    return bar && bar->CaptionButtons() ? bar->CaptionButtons()->AccessibilityHelper() : nullptr;
  }
  return TCustomdxBarControlAccessibilityHelper::ChildAccessibility(AIndex);
}

Integer TdxBarControlAccessibilityHelper::ChildObjectCount() {
  TdxBar* bar = Toolbar() ? Toolbar()->Bar() : nullptr;
  return ItemCount() + (bar && bar->CaptionButtons() ? 1 : 0);
}

Integer TdxBarControlAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* AChild) {
  TdxBar* bar = Toolbar() ? Toolbar()->Bar() : nullptr;
  if (AChild && bar && bar->CaptionButtons() && AChild == bar->CaptionButtons()->AccessibilityHelper())
    return ItemCount();
  return TCustomdxBarControlAccessibilityHelper::IndexOfChild(AChild);
}

TcxAccessibilityHelper* TdxBarControlAccessibilityHelper::ParentAccessibility() {
  TdxBarControl* b = Toolbar();
  // A bar with style dsNone has no parent, so it is the root of its own tree and navigation from
  // it does not reach the docked bars.
  return b && b->DockingStyle() != dsNone && b->DockControl() ? b->DockControl()->AccessibilityHelper() : nullptr;
}

TdxBarAccessibilityHelper* TdxBarControlAccessibilityHelper::ItemNeighbour(TdxBarItemControl* AControl,
                                                                           Integer ADirection) {
  TdxBarControl* b = Toolbar();
  // True when the direction follows the bar's length: left and right on a horizontal bar, up and
  // down on a vertical one. It also implies that b is not null, which the code below the across
  // branch depends on.
  bool along = b && (b->IsVertical() ? (ADirection == navUp || ADirection == navDown)
                                     : (ADirection == navLeft || ADirection == navRight));
  if (!AControl) return nullptr;
  if (!along) {
    // Across the bar: its own parts first, else the nearest part of a bar beside it.
    TdxBarAccessibilityHelper* r = TCustomdxBarControlAccessibilityHelper::ItemNeighbour(AControl, ADirection);
    // The base method is named explicitly. A plain virtual call would run the item's override,
    // which asks this method again and would never end.
    return r ? r : AControl->AccessibilityHelper()->TdxBarAccessibilityHelper::GetNeighbourInDirection(ADirection);
  }
  // Along the bar: the previous or next selectable shown link, round the bar.
  bool forward = ADirection == navRight || ADirection == navDown;
  TdxBarItemLinks* links = b->ItemLinks();
  Integer n = links ? links->GetShownLinkCount() : 0;
  Integer start = -1;
  for (Integer i = 0; i < n; ++i)
    if (links->GetShownLink(i) == AControl->ItemLink()) start = i;
  // An item whose link is not among the shown ones has no position to start from.
  if (start < 0) return nullptr;
  // Stops one step short of a full round, so the starting item is never returned as its own
  // neighbour.
  for (Integer step = 1; step < n; ++step) {
    // Adding n keeps a negative remainder in range. Going back from link 0 of 5, -1 % 5 is -1,
    // plus 5 is 4, which is the last link.
    Integer i = ((start + (forward ? step : -step)) % n + n) % n;
    TdxBarItemControl* c = links->GetShownLink(i)->Control();
    if (!c) continue;
    TdxBarItemControlAccessibilityHelper* h = c->AccessibilityHelper();
    if (h->IsVisibleByState() && h->IsSelectableChild()) return h;
  }
  return nullptr;
}

void TdxBarControlAccessibilityHelper::CaptionButtonKeyTipPosition(TdxBarCaptionButton* AButton, Integer& Y,
                                                                   Byte& AVertAlign) {
  (void)AButton, (void)Y, (void)AVertAlign;
  throw Exception("");
}

// ---------------------------------------------------------------------------------------------
// The toolbar's mark

TdxBarControlMarkAccessibilityHelper::TdxBarControlMarkAccessibilityHelper(TdxBarControl* AOwner)
    : TdxBarAccessibilityHelper(AOwner) {}

TdxBarControl* TdxBarControlMarkAccessibilityHelper::Toolbar() {
  return OwnerObjectAlive() ? static_cast<TdxBarControl*>(OwnerObject()) : nullptr;
}

TdxBarManager* TdxBarControlMarkAccessibilityHelper::OwnerBarManager() {
  return Toolbar() ? Toolbar()->BarManager() : nullptr;
}

bool TdxBarControlMarkAccessibilityHelper::ProcessNavigationKey(Word& Key) {
  if (Key != VK_RETURN && Key != VK_SPACE) return false;
  TdxBarControl* b = Toolbar();
  if (!b) return false;
  // The selection is dropped before the mark's state changes, so the mark is no longer the
  // navigation object when the bar acts on the new state.
  if (TdxBarNavigationController* c = GetBarNavigationController()) c->ChangeSelectedObject(false, nullptr, this);
  DropSelection(nullptr);
  b->ChangeMarkState(2);
  return true;
}

bool TdxBarControlMarkAccessibilityHelper::WantsNavigationKey(Word Key) {
  return Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_SPACE;
}

void TdxBarControlMarkAccessibilityHelper::MakeSelected(bool AFocus) {
  // The selection is recorded before the repaint, because TdxBarControl::CurrentMarkState asks
  // whether this helper is selected. Painting first would show the old state; DropSelection keeps
  // the same order.
  TdxBarAccessibilityHelper::MakeSelected(AFocus);
  if (TdxBarControl* b = Toolbar()) b->RepaintMark();
}

void TdxBarControlMarkAccessibilityHelper::DropSelection(TdxBarAccessibilityHelper* ANewObject) {
  TdxBarAccessibilityHelper::DropSelection(ANewObject);
  if (TdxBarControl* b = Toolbar()) b->RepaintMark();
}

HWND TdxBarControlMarkAccessibilityHelper::OwnerWindowHandle() {
  TcxAccessibilityHelper* p = ParentAccessibility();
  // The mark has no window of its own and reports the toolbar's.
  return p ? p->OwnerWindowHandle() : nullptr;
}

TcxAccessibilityHelper* TdxBarControlMarkAccessibilityHelper::ParentAccessibility() {
  return Toolbar() ? Toolbar()->AccessibilityHelper() : nullptr;
}

void TdxBarControlMarkAccessibilityHelper::ScreenBounds(Integer AIndex, TRect& R) {
  (void)AIndex;
  R = TRect{};
  TdxBarControl* b = Toolbar();
  if (!b || !b->HandleAllocated()) return;
  R = b->MarkRect();
  TRect w = ScreenRectOf(b->Handle());
  // The mark's rectangle is relative to the window's corner, not to the client area. A mark at 180
  // to 190 in a window whose left edge is at 400 lies at 580 to 590 on the screen.
  OffsetRect(&R, w.left, w.top);
}

Integer TdxBarControlMarkAccessibilityHelper::StateFlags(Integer AIndex) {
  TcxAccessibilityHelper* p = ParentAccessibility();
  // Starts from the toolbar's flags, so a hidden bar hides its mark. A mark that is not shown or
  // has an empty rectangle is hidden even in a visible bar.
  Integer s = p ? p->StateFlags(AIndex) : STATE_SYSTEM_INVISIBLE;
  TdxBarControl* b = Toolbar();
  TRect mark = b ? b->MarkRect() : TRect{};
  if (!b || !b->ShowsMark() || IsRectEmpty(&mark)) s |= STATE_SYSTEM_INVISIBLE;
  return s;
}

// ---------------------------------------------------------------------------------------------
// Caption buttons

TdxBarCaptionButtonsAccessibilityHelper::TdxBarCaptionButtonsAccessibilityHelper(TdxBarCaptionButtons* AOwner)
    : TdxBarAccessibilityHelper(AOwner) {}

TdxBarCaptionButtons* TdxBarCaptionButtonsAccessibilityHelper::Buttons() {
  return OwnerObjectAlive() ? static_cast<TdxBarCaptionButtons*>(OwnerObject()) : nullptr;
}

namespace {
// Null at whichever link is missing: the buttons, their bar or the bar's window.
TdxBarControl* ButtonsBarControl(TdxBarCaptionButtons* B) { return B && B->Bar() ? B->Bar()->GetBarControl() : nullptr; }
}  // namespace

TdxBarManager* TdxBarCaptionButtonsAccessibilityHelper::OwnerBarManager() {
  return Buttons() && Buttons()->Bar() ? Buttons()->Bar()->GetBarManager() : nullptr;
}

TcxAccessibilityHelper* TdxBarCaptionButtonsAccessibilityHelper::ChildAccessibility(Integer AIndex) {
  TdxBarCaptionButtons* b = Buttons();
  if (!b || AIndex < 0 || AIndex >= b->Count()) return nullptr;
  // Children run opposite to the collection: with three buttons, child 0 is button 2 and child 2
  // is button 0. IndexOfChild searches through this method, so it follows the same order.
  return b->GetButton(b->Count() - 1 - AIndex)->AccessibilityHelper();
}

Integer TdxBarCaptionButtonsAccessibilityHelper::ChildObjectCount() { return Buttons() ? Buttons()->Count() : 0; }

Integer TdxBarCaptionButtonsAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* AChild) {
  for (Integer i = 0; i < ChildObjectCount(); ++i)
    if (ChildAccessibility(i) == AChild) return i;
  return -1;
}

// Works out the button states again from the mouse position, turned into window coordinates. It is
// called after the selection has changed, so the states are computed with the new selection in
// place.
void TdxBarCaptionButtonsAccessibilityHelper::RefreshButtonStates() {
  TdxBarCaptionButtons* b = Buttons();
  TdxBarControl* w = ButtonsBarControl(b);
  if (!b || !w || !w->HandleAllocated()) return;
  POINT p{};
  GetCursorPos(&p);
  RECT r{};
  GetWindowRect(w->Handle(), &r);
  b->UpdateStates(TPoint{p.x - r.left, p.y - r.top}, false);
}

void TdxBarCaptionButtonsAccessibilityHelper::DropSelection(TdxBarAccessibilityHelper* ANewObject) {
  TdxBarAccessibilityHelper::DropSelection(ANewObject);
  RefreshButtonStates();
}

HWND TdxBarCaptionButtonsAccessibilityHelper::OwnerWindowHandle() {
  TcxAccessibilityHelper* p = ParentAccessibility();
  return p ? p->OwnerWindowHandle() : nullptr;
}

TcxAccessibilityHelper* TdxBarCaptionButtonsAccessibilityHelper::ParentAccessibility() {
  TdxBarControl* w = ButtonsBarControl(Buttons());
  return w ? w->AccessibilityHelper() : nullptr;
}

void TdxBarCaptionButtonsAccessibilityHelper::ScreenBounds(Integer AIndex, TRect& R) {
  (void)AIndex;
  R = TRect{};
  TdxBarCaptionButtons* b = Buttons();
  TdxBarControl* w = ButtonsBarControl(b);
  if (!b || !w || !w->HandleAllocated()) return;
  R = b->GetButtonsBounds();
  TRect s = ScreenRectOf(w->Handle());
  // An empty rectangle is left unmoved, so a bar without visible buttons does not report a place
  // on the screen.
  if (!IsRectEmpty(&R)) OffsetRect(&R, s.left, s.top);
}

Integer TdxBarCaptionButtonsAccessibilityHelper::StateFlags(Integer AIndex) {
  auto* p = dynamic_cast<TCustomdxBarControlAccessibilityHelper*>(ParentAccessibility());
  Integer s = p ? p->StateFlags(AIndex) : STATE_SYSTEM_INVISIBLE;
  TdxBarCaptionButtons* b = Buttons();
  TRect u = b ? b->GetButtonsBounds() : TRect{};
  // The group is hidden with its bar, when it takes up no room, or when the bar hides its
  // children. The buttons take over these flags from their parent.
  if (IsRectEmpty(&u) || (p && p->ChildrenHidden())) s |= STATE_SYSTEM_INVISIBLE;
  return s;
}

TdxBarCaptionButtonAccessibilityHelper::TdxBarCaptionButtonAccessibilityHelper(TdxBarCaptionButton* AOwner)
    : TdxBarAccessibilityHelper(AOwner) {}

TdxBarCaptionButton* TdxBarCaptionButtonAccessibilityHelper::Button() {
  return OwnerObjectAlive() ? static_cast<TdxBarCaptionButton*>(OwnerObject()) : nullptr;
}

namespace {
TdxBarCaptionButtons* ButtonsOf(TdxBarCaptionButton* B) {
  // The cast gives null when the button's collection is of another kind, and the button then has
  // no accessible parent.
  return B ? dynamic_cast<TdxBarCaptionButtons*>(B->Collection()) : nullptr;
}
}  // namespace

TdxBarManager* TdxBarCaptionButtonAccessibilityHelper::OwnerBarManager() {
  auto* p = AsBar(ParentAccessibility());
  return p ? p->OwnerBarManager() : nullptr;
}

bool TdxBarCaptionButtonAccessibilityHelper::ProcessNavigationKey(Word& Key) {
  TdxBarCaptionButton* b = Button();
  if (!b) return false;
  TdxBarNavigationController* c = GetBarNavigationController();
  if (Key == VK_RETURN || Key == VK_SPACE) {
    // The selection is let go before the click, and nothing of the button is used after it, since
    // a click may run code that changes or removes the button.
    if (c) c->ChangeSelectedObject(false, nullptr, this);
    DropSelection(nullptr);
    b->Click();
    return true;
  }
  if (Key == VK_ESCAPE) {
    DropSelection(nullptr);
    // Escape drops the selection and then closes the bar window the button belongs to, if there is
    // one.
    if (TdxBarControl* w = b->GetBarControl()) w->CloseByEscape();
    return true;
  }
  return false;
}

bool TdxBarCaptionButtonAccessibilityHelper::WantsNavigationKey(Word Key) {
  return Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_SPACE;
}

void TdxBarCaptionButtonAccessibilityHelper::MakeSelected(bool AFocus) {
  TdxBarAccessibilityHelper::MakeSelected(AFocus);
  // The base call comes first so that the refreshed button states already reflect this selection.
  // DropSelection does the same.
  if (auto* p = dynamic_cast<TdxBarCaptionButtonsAccessibilityHelper*>(ParentAccessibility())) p->RefreshButtonStates();
}

void TdxBarCaptionButtonAccessibilityHelper::DropSelection(TdxBarAccessibilityHelper* ANewObject) {
  TdxBarAccessibilityHelper::DropSelection(ANewObject);
  if (auto* p = dynamic_cast<TdxBarCaptionButtonsAccessibilityHelper*>(ParentAccessibility())) p->RefreshButtonStates();
}

HWND TdxBarCaptionButtonAccessibilityHelper::OwnerWindowHandle() {
  TcxAccessibilityHelper* p = ParentAccessibility();
  return p ? p->OwnerWindowHandle() : nullptr;
}

TcxAccessibilityHelper* TdxBarCaptionButtonAccessibilityHelper::ParentAccessibility() {
  TdxBarCaptionButtons* b = ButtonsOf(Button());
  return b ? b->AccessibilityHelper() : nullptr;
}

void TdxBarCaptionButtonAccessibilityHelper::ScreenBounds(Integer AIndex, TRect& R) {
  (void)AIndex;
  R = TRect{};
  TdxBarCaptionButton* b = Button();
  TdxBarControl* w = b ? b->GetBarControl() : nullptr;
  // A null button also ends here, since w is then null and the test stops before it reads the
  // button's rectangle.
  if (!w || !w->HandleAllocated() || IsRectEmpty(&b->Rect())) return;
  R = b->Rect();
  TRect s = ScreenRectOf(w->Handle());
  OffsetRect(&R, s.left, s.top);
}

Integer TdxBarCaptionButtonAccessibilityHelper::StateFlags(Integer AIndex) {
  TcxAccessibilityHelper* p = ParentAccessibility();
  Integer s = p ? p->StateFlags(AIndex) : STATE_SYSTEM_INVISIBLE;
  if (!Button() || IsRectEmpty(&Button()->Rect())) s |= STATE_SYSTEM_INVISIBLE;
  return s;
}

String TdxBarCaptionButtonAccessibilityHelper::OwnKeyTip() { return Button() ? Button()->KeyTip() : String(); }

void TdxBarCaptionButtonAccessibilityHelper::GetKeyTipInfo(TdxBarKeyTipInfo& AInfo) {
  TdxBarAccessibilityHelper::GetKeyTipInfo(AInfo);
  TdxBarCaptionButton* b = Button();
  TRect r = Bounds();
  // The tip is centred across the button: edges at 100 and 120 give 110. The vertical place is
  // left to the toolbar's helper.
  AInfo.BasePoint.x = (r.left + r.right) / 2;
  TdxBarControl* w = b ? b->GetBarControl() : nullptr;
  if (auto* bar = w ? dynamic_cast<TdxBarControlAccessibilityHelper*>(w->AccessibilityHelper()) : nullptr) {
    Integer y = 0;
    Byte v = 0;
    bar->CaptionButtonKeyTipPosition(b, y, v);
    AInfo.BasePoint.y = y;
    AInfo.VertAlign = v;
  }
  AInfo.HorzAlign = 2;
  AInfo.Enabled = b && b->Enabled();
}

void TdxBarCaptionButtonAccessibilityHelper::KeyTipAction() {
  // Keyboard navigation ends before the click, so the command does not run with key tips still in
  // force. The button is asked for only afterwards, in case leaving destroyed it.
  if (TdxBarNavigationController* c = GetBarNavigationController()) c->LeaveKeyboardNavigation();
  if (TdxBarCaptionButton* b = Button()) b->Click();
}

// ---------------------------------------------------------------------------------------------
// Menus

TdxBarSubMenuControlAccessibilityHelper::TdxBarSubMenuControlAccessibilityHelper(TdxBarSubMenuControl* AOwner)
    : TCustomdxBarControlAccessibilityHelper(AOwner) {}

TdxBarSubMenuControl* TdxBarSubMenuControlAccessibilityHelper::SubMenu() {
  return static_cast<TdxBarSubMenuControl*>(BarControl());
}

TdxBarManager* TdxBarSubMenuControlAccessibilityHelper::OwnerBarManager() {
  return SubMenu() ? SubMenu()->BarManager() : nullptr;
}

// Returns true on every path, so a menu takes each key it is given, used or not. The order
// matters: first the mark that expands a shortened menu, then Tab, then an open drop-down, and
// last the arrows.
bool TdxBarSubMenuControlAccessibilityHelper::ProcessNavigationKey(Word& Key) {
  TdxBarSubMenuControl* m = SubMenu();
  if (!m) return true;
  m->StopOpeningAnimation();
  // GetKeyState sets the top bit of its result while a key is down, which makes the value
  // negative.
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
  TdxBarItemLinks* links = m->ItemLinks();
  TdxBarItemControl* selected = m->SelectedControl();
  if (m->ShowsMark()) {
    if (Key == VK_DOWN && ctrl) {
      m->ExpandToFullMenu();
      return true;
    }
    Integer n = links ? links->GetShownLinkCount() : 0;
    // Moving down from the last shown link of a shortened menu opens the full menu instead of
    // wrapping to the top.
    bool onLast = selected && n > 0 && links->GetShownLink(n - 1) == selected->ItemLink();
    if (onLast && (Key == VK_DOWN || (Key == VK_TAB && !shift && !ctrl && !alt))) {
      TObjectLinkGuard alive(m);
      m->ExpandToFullMenu();
      if (!alive.Alive()) return true;
      // The key is handled afresh as Down, so links and selection are read again from the expanded
      // menu. Plain Tab goes this way as well.
      Key = VK_DOWN;
      return ProcessNavigationKey(Key);
    }
  }
  if (Key == VK_TAB) {
    // Tab moves down, and with Shift, Ctrl or Alt held it moves up. Unlike the arrows it asks for
    // focus, so an item with its own window becomes active.
    MoveVertically(shift || ctrl || alt, true);
    return true;
  }
  if (m->SendDropDownKey(Key)) return true;
  switch (Key) {
    case VK_LEFT: MoveHorizontally(true); break;
    case VK_RIGHT: MoveHorizontally(false); break;
    case VK_UP: MoveVertically(true, false); break;
    case VK_DOWN: MoveVertically(false, false); break;
  }
  return true;
}

// A menu's parent for key tips is the item that opened it, taken as the selected control of the
// parent bar. Null if the menu has no parent bar or nothing is selected there.
TdxBarAccessibilityHelper* TdxBarSubMenuControlAccessibilityHelper::KeyTipParentHelper() {
  TdxBarSubMenuControl* m = SubMenu();
  TCustomdxBarControl* parent = m ? m->ParentBar() : nullptr;
  TdxBarItemControl* opener = parent ? parent->SelectedControl() : nullptr;
  return opener ? opener->AccessibilityHelper() : nullptr;
}

void TdxBarSubMenuControlAccessibilityHelper::EscapeKeyTipLevel() {
  TdxBarNavigationController* c = GetBarNavigationController();
  TdxBarAccessibilityHelper* opener = KeyTipParentHelper();
  TdxBarAccessibilityHelper* container = opener ? FindKeyTipContainerParent(opener) : nullptr;
  // With no container above the opener, the opener itself is used.
  if (!container) container = opener;
  // The container is found before the menu closes, since the way to it goes through the open menu.
  // SendMessage runs the whole closing before it returns, and this reference keeps the container's
  // helper alive until it is handed to the controller.
  TdxBarAccessibilityHelperRef keep(container);
  if (TdxBarSubMenuControl* m = SubMenu(); m && m->HandleAllocated()) {
    SendMessage(m->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  }
  if (c) c->SetKeyTipContainer(container, String());
}

void TdxBarSubMenuControlAccessibilityHelper::ItemKeyTipPosition(TdxBarItemControl* AControl, TPoint& ABasePoint,
                                                                 Byte& AVertAlign, Byte& AHorzAlign) {
  TdxBarSubMenuControl* m = SubMenu();
  TRect r = ItemControlScreenRect(AControl);
  POINT origin{0, 0};
  if (m && m->HandleAllocated()) ClientToScreen(m->Handle(), &origin);
  Integer strip = m ? m->OwnerBarSize() : 0;
  // Tips stand in the middle of the icon column, past the strip at the side, and in the middle of
  // the item's height. With the client origin at 200, a strip of 20 and an icon column of 24, x is
  // 200 + 20 + 12 = 232.
  ABasePoint = TPoint{origin.x + strip + (m ? m->IconColumnWidth() : 0) / 2, (r.top + r.bottom) / 2};
  AVertAlign = 1;
  AHorzAlign = 1;
}

void TdxBarSubMenuControlAccessibilityHelper::ReleaseItemSelection() {
  if (TdxBarSubMenuControl* m = SubMenu()) m->SelectItemControl(nullptr);
}

TdxBarItemLink* TdxBarSubMenuControlAccessibilityHelper::AdjacentLink(TdxBarItemLink* ALink, bool AForward) {
  TdxBarSubMenuControl* m = SubMenu();
  TdxBarItemLinks* links = m ? m->ItemLinks() : nullptr;
  Integer n = links ? links->GetShownLinkCount() : 0;
  auto selectable = [](TdxBarItemLink* l) { return l->Control() && l->Control()->CanSelect(); };
  // Without a starting link, the first selectable one is taken whatever the direction, so Up in a
  // menu with nothing selected goes to the top as well. A link that is no longer shown is treated
  // the same way.
  if (!ALink) {
    for (Integer i = 0; i < n; ++i)
      if (selectable(links->GetShownLink(i))) return links->GetShownLink(i);
    return nullptr;
  }
  Integer start = -1;
  for (Integer i = 0; i < n; ++i)
    if (links->GetShownLink(i) == ALink) start = i;
  if (start < 0) return AdjacentLink(nullptr, AForward);
  // Unlike the toolbar's search, this one goes the full round, so a menu with a single selectable
  // item returns that item rather than null.
  for (Integer step = 1; step <= n; ++step) {
    TdxBarItemLink* l = links->GetShownLink(((start + (AForward ? step : -step)) % n + n) % n);
    if (selectable(l)) return l;
  }
  return nullptr;
}

void TdxBarSubMenuControlAccessibilityHelper::MoveVertically(bool AUp, bool AFocus) {
  TdxBarSubMenuControl* m = SubMenu();
  if (!m) return;
  TdxBarItemControl* old = m->SelectedControl();
  TdxBarItemLink* next = AdjacentLink(old ? old->ItemLink() : nullptr, !AUp);
  if (!next || !next->Control()) return;
  TdxBarAccessibilityHelper* nh = next->Control()->AccessibilityHelper();
  // The old item is told what replaces it. It sees that both are in the same bar and leaves the
  // bar's selection alone, so the menu does not pass through a state with nothing selected.
  if (old) old->AccessibilityHelper()->DropSelection(nh);
  nh->MakeSelected(AFocus);
}

void TdxBarSubMenuControlAccessibilityHelper::MoveHorizontally(bool ALeft) {
  TdxBarSubMenuControl* m = SubMenu();
  if (!m) return;
  if (TdxBarItemControl* selected = m->SelectedControl()) {
    TdxBarItemControlAccessibilityHelper* h = selected->AccessibilityHelper();
    // A part to the side within the same menu is tried first. Only when there is none does the key
    // affect the chain of menus.
    TdxBarAccessibilityHelper* n = h->GetNeighbourInDirection(ALeft ? navLeft : navRight);
    if (n && n != h) {
      if (TdxBarNavigationController* c = GetBarNavigationController()) c->ChangeSelectedObject(false, n, h);
      return;
    }
  }
  // Otherwise the root toolbar of the chain moves on to its next menu, or this level closes.
  TCustomdxBarControl* root = GetChainRootToolbar(m);
  // Right with nothing beside it goes to the root toolbar, unless that bar's option bit 6 is set.
  // Without a root toolbar nothing happens.
  if (!ALeft) {
    if (root && !(root->BehaviorOptions() & (1 << 6))) root->Perform(WM_KEYDOWN, VK_RIGHT, 0);
    return;
  }
  // Left closes just this menu when the parent bar is of kind 2. Otherwise the root decides: a
  // vertical toolbar has this menu handle Escape, and a horizontal one gets the Left key itself.
  if (m->ParentBar() && m->ParentBar()->BarControlKind() == 2)
    m->CloseByEscape();
  else if (root && root->IsVertical())
    m->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  else if (root)
    root->Perform(WM_KEYDOWN, VK_LEFT, 0);
}

// ---------------------------------------------------------------------------------------------
// Item controls

TdxBarItemControlAccessibilityHelper::TdxBarItemControlAccessibilityHelper(TdxBarItemControl* AOwner)
    : TdxBarAccessibilityHelper(AOwner) {}

TdxBarItemControl* TdxBarItemControlAccessibilityHelper::ItemControl() {
  return OwnerObjectAlive() ? static_cast<TdxBarItemControl*>(OwnerObject()) : nullptr;
}

TCustomdxBarControlAccessibilityHelper* TdxBarItemControlAccessibilityHelper::ParentBarHelper() {
  return dynamic_cast<TCustomdxBarControlAccessibilityHelper*>(ParentAccessibility());
}

TdxBarManager* TdxBarItemControlAccessibilityHelper::OwnerBarManager() {
  return ItemControl() ? ItemControl()->BarManager() : nullptr;
}

TdxBarAccessibilityHelper* TdxBarItemControlAccessibilityHelper::GetNeighbourInDirection(Integer ADirection) {
  TCustomdxBarControlAccessibilityHelper* p = ParentBarHelper();
  // The bar decides, because a toolbar steps along its links while other bars compare rectangles.
  return p ? p->ItemNeighbour(ItemControl(), ADirection) : nullptr;
}

bool TdxBarItemControlAccessibilityHelper::ProcessNavigationKey(Word& Key) {
  // The item's own handling comes first, then the bar's. Key is passed on by reference, so a
  // change made by either is seen by the caller.
  if (TdxBarAccessibilityHelper::ProcessNavigationKey(Key)) return true;
  TdxBarAccessibilityHelper* p = GetBarParent();
  return p && p->ProcessNavigationKey(Key);
}

// Selects through the bar and does not record the item in the controller, unlike the base. An
// inactive bar is activated with this item already chosen, so it does not first become active
// without a selection.
void TdxBarItemControlAccessibilityHelper::MakeSelected(bool AFocus) {
  TdxBarItemControl* c = ItemControl();
  TCustomdxBarControl* b = c ? c->Parent() : nullptr;
  if (!b) return;
  TObjectLinkGuard alive(b);
  if (b->Active())
    b->SelectItemControl(c);
  else
    b->ActivateWithControl(c);
  // Activation can destroy the bar or the item. The guard covers the bar, and ItemControl returns
  // null if the item went, so c is used below only while it still exists.
  if (!alive.Alive() || !ItemControl()) return;
  // An item with its own window is activated when focus was asked for, or when the bar's option
  // value 2 is not set.
  if (c->IsWindowedControl() && (AFocus || !(b->BehaviorOptions() & 2))) b->ActivateItemControl(c);
}

void TdxBarItemControlAccessibilityHelper::DropSelection(TdxBarAccessibilityHelper* ANewObject) {
  TdxBarAccessibilityHelper::DropSelection(ANewObject);
  auto* other = dynamic_cast<TdxBarItemControlAccessibilityHelper*>(ANewObject);
  bool sameBar = other && other->ItemControl() && ItemControl() && other->ItemControl()->Parent() == ItemControl()->Parent();
  // The bar's selection is released only when it moves out of this bar or to nothing. Within one
  // bar the new item's MakeSelected replaces it.
  if (!sameBar)
    if (TCustomdxBarControlAccessibilityHelper* p = ParentBarHelper()) p->ReleaseItemSelection();
}

HWND TdxBarItemControlAccessibilityHelper::OwnerWindowHandle() {
  TdxBarItemControl* c = ItemControl();
  return c && c->Parent() && c->Parent()->HandleAllocated() ? c->Parent()->Handle() : nullptr;
}

TcxAccessibilityHelper* TdxBarItemControlAccessibilityHelper::ParentAccessibility() {
  TdxBarItemControl* c = ItemControl();
  return c && c->Parent() ? c->Parent()->AccessibilityHelper() : nullptr;
}

void TdxBarItemControlAccessibilityHelper::ScreenBounds(Integer AIndex, TRect& R) {
  (void)AIndex;
  R = ItemControl() ? ItemControlScreenRect(ItemControl()) : TRect{};
}

bool TdxBarItemControlAccessibilityHelper::IsSelectableChild() {
  return IsVisibleByState() && ItemControl() && ItemControl()->CanSelect();
}

Integer TdxBarItemControlAccessibilityHelper::StateFlags(Integer AIndex) {
  (void)AIndex;
  TdxBarItemControl* c = ItemControl();
  TCustomdxBarControl* b = c ? c->Parent() : nullptr;
  TCustomdxBarControlAccessibilityHelper* p = ParentBarHelper();
  // A part is shown only if its bar's window exists, is visible and does not hide its children.
  // Whether the item can be selected is a separate question for IsSelectableChild.
  bool shown = b && b->HandleAllocated() && IsWindowVisible(b->Handle()) && !(p && p->ChildrenHidden());
  return shown ? 0 : STATE_SYSTEM_INVISIBLE;
}

String TdxBarItemControlAccessibilityHelper::OwnKeyTip() {
  TdxBarItem* item = ItemControl() ? ItemControl()->Item() : nullptr;
  return item ? item->KeyTip() : String();
}

String TdxBarItemControlAccessibilityHelper::DefaultKeyTip() {
  TdxBarItem* item = ItemControl() ? ItemControl()->Item() : nullptr;
  if (!item) return "Y";
  // Ctrl and a letter: that letter.
  TShortCut sc = item->ShortCut();
  Word key = sc & 0xFF;
  // The bits above the low byte must be exactly Ctrl: Ctrl+C gives "C", while Ctrl+Shift+C goes on
  // to the caption.
  if ((sc & ~0xFF) == scCtrl && key >= 'A' && key <= 'Z') return String(1, static_cast<char>(key));
  String caption = ItemControl()->ItemLink() ? ItemControl()->ItemLink()->GetEffectiveCaption() : item->Caption();
  Integer pos = AccelCharPosition(caption, true);
  if (pos > 0) {
    // Positions count from 1 and string indexes from 0, so position 3 starts at byte 2. The loop
    // then adds the continuation bytes, so an accented letter is taken whole.
    size_t i = static_cast<size_t>(pos - 1), e = i + 1;
    while (e < caption.size() && (static_cast<unsigned char>(caption[e]) & 0xC0) == 0x80) ++e;
    return AnsiUpperCase(caption.substr(i, e - i));
  }
  // Items with neither a shortcut letter nor an accelerator share this tip, and MakeKeyTipsUnique
  // then numbers them: two become "Y1" and "Y2".
  return "Y";
}

void TdxBarItemControlAccessibilityHelper::GetKeyTipInfo(TdxBarKeyTipInfo& AInfo) {
  TdxBarAccessibilityHelper::GetKeyTipInfo(AInfo);
  TdxBarItemControl* c = ItemControl();
  TCustomdxBarControlAccessibilityHelper* p = ParentBarHelper();
  if (AInfo.Visible) {
    if (p) p->ItemKeyTipPosition(c, AInfo.BasePoint, AInfo.VertAlign, AInfo.HorzAlign);
  } else if (DelegatesKeyTipAction() && p && c) {
    // A hidden part runs the same item in the bar that shows it.
    AInfo.Action = [p = TdxBarAccessibilityHelperRef(p), item = c->Item()] {
      auto* parent = static_cast<TCustomdxBarControlAccessibilityHelper*>(p->AsBarHelper());
      if (!parent->OwnerObjectAlive()) return;
      TCustomdxBarControlAccessibilityHelper* shown = parent->KeyTipActionHelper();
      TCustomdxBarControl* b = shown ? shown->BarControl() : nullptr;
      TdxBarItemLinks* links = b ? b->ItemLinks() : nullptr;
      for (Integer i = 0; links && i < links->GetShownLinkCount(); ++i) {
        TdxBarItemLink* l = links->GetShownLink(i);
        if (l->Item() == item && l->Control()) {
          l->Control()->AccessibilityHelper()->KeyTipAction();
          return;
        }
      }
    };
  }
  AInfo.Enabled = c && c->IsItemEnabled();
}

void TdxBarButtonLikeControlAccessibilityHelper::KeyTipAction() {
  if (OpensDropDownFromKeyTip()) {
    // Selecting the part can destroy its owner, and perhaps drop the last other reference to this
    // helper. The reference keeps the helper valid for the owner check that follows.
    TdxBarAccessibilityHelperRef self(this);
    if (TdxBarNavigationController* c = GetBarNavigationController()) c->ChangeSelectedObject(true, this);
    if (!OwnerObjectAlive()) return;
    // Once the drop-down is open it is expected to be the active bar, and it becomes the container
    // for the next level of tips. If nothing opened, the tips stay as they are.
    if (DropDownFromKeyTip())
      if (TdxBarNavigationController* c = GetBarNavigationController())
        if (TCustomdxBarControl* active = GetActiveBarControl()) c->SetKeyTipContainer(active->AccessibilityHelper(), String());
    return;
  }
  ExecuteFromKeyTip();
}

void TdxBarButtonLikeControlAccessibilityHelper::ExecuteFromKeyTip() {
  if (TdxBarNavigationController* nav = GetBarNavigationController()) {
    // The bar is read before leaving, since leaving ends the state it comes from. It is a plain
    // pointer, so IsBarControlAlive must confirm it before it is used.
    TCustomdxBarControl* bar = nav->NavigationBar();
    nav->LeaveKeyboardNavigation();
    // A bar the menu key made active, with nothing chosen in it, lets the keyboard go as well: the
    // command runs for the form, not for that bar.
    TdxBarItemControl* own = ItemControl();
    if (bar && IsBarControlAlive(bar) && bar->Active() && !bar->SelectedControl() && !(own && own->Parent() == bar))
      bar->DeactivateBar();
  }
  // Asked for again, because leaving navigation or deactivating the bar may have destroyed the
  // control.
  TdxBarItemControl* c = ItemControl();
  if (!c) return;
  auto* button = dynamic_cast<TdxBarButton*>(c->Item());
  // The button's unclick setting is switched off during the click and put back afterwards. The
  // click can delete the button, so the guard decides whether there is still one to restore.
  bool unclick = button && button->UnclickAfterDoing();
  if (button) button->SetUnclickAfterDoing(false);
  TObjectLinkGuard guard(button);
  c->ControlClick(false);
  if (button && guard.Alive()) button->SetUnclickAfterDoing(unclick);
}

// Only the two drop-down styles open a list from a key tip; other buttons run their command.
bool TdxBarButtonControlAccessibilityHelper::OpensDropDownFromKeyTip() {
  auto* button = ItemControl() ? dynamic_cast<TdxBarButton*>(ItemControl()->Item()) : nullptr;
  return button && (button->ButtonStyle() == bsDropDown || button->ButtonStyle() == bsCheckedDropDown);
}

bool TdxBarButtonControlAccessibilityHelper::DropDownFromKeyTip() {
  auto* c = dynamic_cast<TdxBarButtonLikeControl*>(ItemControl());
  if (!c) return false;
  c->OpenDropDown(false);
  // The order of the test matters: ItemControl is null if opening destroyed the control, and c is
  // then not touched.
  return ItemControl() && c->IsDroppedDown();
}

bool TdxBarSubItemControlAccessibilityHelper::DropDownFromKeyTip() {
  auto* c = dynamic_cast<TdxBarButtonLikeControl*>(ItemControl());
  if (!c) return false;
  c->OpenDropDown(true);
  // As for buttons, the owner is checked before c is used again.
  return ItemControl() && c->IsDroppedDown();
}

// An item with its own window is selected rather than run. Key tips are left first, and the item
// is selected as the last step.
void TdxBarWinControlAccessibilityHelper::KeyTipAction() {
  if (TdxBarNavigationController* c = GetBarNavigationController()) {
    c->LeaveKeyboardNavigation();
    c->ChangeSelectedObject(true, this);
  }
}

// ---------------------------------------------------------------------------------------------
// The owners' helpers: made on first use, one counted reference held by the owner.

namespace {
template <class H, class O>
H* TakeHelper(H*& AField, O* AOwner, H* (O::*ACreate)()) {
  // The field doubles as the test for first use. The reference added here is the owner's own and
  // is given back by DetachBarAccessibilityHelper. That call also clears the field, so asking
  // again after it makes a new helper.
  if (!AField) {
    // A call through a member pointer still follows virtual overrides, so a derived owner gets its
    // own kind of helper.
    AField = (AOwner->*ACreate)();
    AField->_AddRef();
  }
  return AField;
}
}  // namespace

TdxBarAccessibilityHelper* TCustomdxBarControl::AccessibilityHelper() {
  return TakeHelper(FAccessibilityHelper, this, &TCustomdxBarControl::CreateAccessibilityHelper);
}

TdxBarAccessibilityHelper* TCustomdxBarControl::CreateAccessibilityHelper() {
  return new TCustomdxBarControlAccessibilityHelper(this);
}

TdxBarAccessibilityHelper* TdxBarControl::CreateAccessibilityHelper() { return new TdxBarControlAccessibilityHelper(this); }

TdxBarAccessibilityHelper* TdxBarControl::MarkAccessibilityHelper() {
  // The mark has a field of its own, because the toolbar already holds a helper for the bar
  // itself.
  return TakeHelper(FMarkAccessibilityHelper, this, &TdxBarControl::CreateMarkAccessibilityHelper);
}

TdxBarAccessibilityHelper* TdxBarControl::CreateMarkAccessibilityHelper() {
  return new TdxBarControlMarkAccessibilityHelper(this);
}

Integer TdxBarControl::CurrentMarkState() const {
  // Reads the field directly, so asking for the mark's state does not create a helper. A mark
  // whose helper was never made cannot be the selected part.
  if (FMarkAccessibilityHelper && FMarkAccessibilityHelper->IsNavigationSelected()) return 1;
  return TCustomdxBarControl::CurrentMarkState();
}

TdxBarAccessibilityHelper* TdxBarSubMenuControl::CreateAccessibilityHelper() {
  return new TdxBarSubMenuControlAccessibilityHelper(this);
}

TdxBarAccessibilityHelper* TdxDockControl::AccessibilityHelper() {
  return TakeHelper(FAccessibilityHelper, this, &TdxDockControl::CreateAccessibilityHelper);
}

TdxBarAccessibilityHelper* TdxDockControl::CreateAccessibilityHelper() {
  return new TdxDockControlAccessibilityHelper(this);
}

TdxBarAccessibilityHelper* TdxBarCaptionButton::AccessibilityHelper() {
  return TakeHelper(FAccessibilityHelper, this, &TdxBarCaptionButton::CreateAccessibilityHelper);
}

TdxBarAccessibilityHelper* TdxBarCaptionButton::CreateAccessibilityHelper() {
  return new TdxBarCaptionButtonAccessibilityHelper(this);
}

TdxBarAccessibilityHelper* TdxBarCaptionButtons::AccessibilityHelper() {
  return TakeHelper(FAccessibilityHelper, this, &TdxBarCaptionButtons::CreateAccessibilityHelper);
}

TdxBarAccessibilityHelper* TdxBarCaptionButtons::CreateAccessibilityHelper() {
  return new TdxBarCaptionButtonsAccessibilityHelper(this);
}

TdxBarItemControlAccessibilityHelper* TdxBarItemControl::AccessibilityHelper() {
  return TakeHelper(FAccessibilityHelper, this, &TdxBarItemControl::CreateAccessibilityHelper);
}

TdxBarItemControlAccessibilityHelper* TdxBarItemControl::CreateAccessibilityHelper() {
  return new TdxBarItemControlAccessibilityHelper(this);
}

TdxBarItemControlAccessibilityHelper* TdxBarButtonLikeControl::CreateAccessibilityHelper() {
  return new TdxBarButtonLikeControlAccessibilityHelper(this);
}

TdxBarItemControlAccessibilityHelper* TdxBarSubItemControl::CreateAccessibilityHelper() {
  return new TdxBarSubItemControlAccessibilityHelper(this);
}

TdxBarItemControlAccessibilityHelper* TdxBarButtonControl::CreateAccessibilityHelper() {
  return new TdxBarButtonControlAccessibilityHelper(this);
}
