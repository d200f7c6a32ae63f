// Keyboard navigation across bars, menus and the ribbon, and its key tips.
#include "dxBarAccessibility.h"

#include "dxBarControls.h"
#include "dxBarDesignController.h"
#include "dxBarQuickControl.h"
#include "cxControls.h"
#include "SysUtils.h"
#include "Utf8.h"

namespace {
// GetKeyState sets the high bit of its SHORT while the key is down, which makes the value
// negative.
bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

// A letter has an upper and a lower case; digits are the ASCII ones.
bool IsLetterOrDigit(uint32_t Ch) {
  if ((Ch >= '0' && Ch <= '9') || (Ch >= 'A' && Ch <= 'Z') || (Ch >= 'a' && Ch <= 'z')) return true;
  // Beyond ASCII, nothing below 0xC0 counts, so a sign such as 0xA9 is refused without a case
  // test.
  if (Ch < 0xC0) return false;
  String s;
  AppendUtf8(s, Ch);
  // A character whose two cases are equal fails here, such as the multiplication sign 0xD7 or a
  // letter of a script without case.
  return AnsiUpperCase(s) != AnsiLowerCase(s);
}

// The arrow key codes are consecutive: left gives 0, up 1, right 2 and down 3. Callers check the
// range first.
Integer ArrowDirection(Word Key) { return Key - VK_LEFT; }

// Case counts here, so callers pass both strings upper-cased. An empty prefix matches any text.
bool StartsWithText(const String& S, const String& Prefix) {
  return S.size() >= Prefix.size() && S.compare(0, Prefix.size(), Prefix) == 0;
}
}  // namespace

TdxBarNavigationController::TdxBarNavigationController() = default;

TdxBarNavigationController::~TdxBarNavigationController() {
  // The timer goes first, so it cannot fire into an object that is being torn down.
  FKeyTipDelayTimer.reset();
  HideShownKeyTips();
}

TdxBarAccessibilityHelper* TdxBarNavigationController::NavObject() const {
  return FNavObject ? FNavObject->AsBarHelper() : nullptr;
}

TdxBarAccessibilityHelper* TdxBarNavigationController::NavObjectParent() const {
  return FNavObjectParent ? FNavObjectParent->AsBarHelper() : nullptr;
}

TdxBarAccessibilityHelper* TdxBarNavigationController::ShownKeyTipsOwner() const {
  return FShownKeyTipsOwner ? FShownKeyTipsOwner->AsBarHelper() : nullptr;
}

void TdxBarNavigationController::SetNavObject(TdxBarAccessibilityHelper* AObject, TdxBarAccessibilityHelper* AParent) {
  FNavObject = AObject;
  FNavObjectParent = AParent;
}

bool TdxBarNavigationController::IsArrowOrTab(Word Key) {
  // Tab with Ctrl held is not a navigation key here.
  return (Key >= VK_LEFT && Key <= VK_DOWN) || (Key == VK_TAB && GetKeyState(VK_CONTROL) >= 0);
}

String TdxBarNavigationController::KeyTipChar(Word Key) {
  BYTE state[256];
  GetKeyboardState(state);
  WORD ch = 0;
  // ToAscii works from the current keyboard state, so Shift and the layout count. Only a result of
  // exactly one character is used; a dead key, no character or two characters give an empty
  // string.
  if (ToAscii(Key, MapVirtualKey(Key, MAPVK_VK_TO_VSC), state, &ch, 0) != 1) return String();
  String s;
  AppendUtf8(s, ch);
  return AnsiUpperCase(s);
}

bool TdxBarNavigationController::IsKeyTipChar(Word Key) {
  // Unlike KeyTipChar this ignores Shift and the other modifiers: the mapping gives the unshifted
  // character. The top bit, which marks a dead key, is masked off.
  UINT ch = MapVirtualKey(Key, MAPVK_VK_TO_CHAR) & 0x7FFFFFFF;
  return ch != 0 && ch < 0x10000 && ch != ' ' && IsLetterOrDigit(ch);
}

TCustomdxBarControl* TdxBarNavigationController::NavigationBar() {
  TCustomdxBarControl* b = GetActiveBarControl();
  if (b) {
    TdxBarManager* m = b->BarManager();
    bool showing = b->HandleAllocated() && IsWindowVisible(b->Handle());
    // An active bar that is hidden or being customized yields null; the search does not go on to
    // the popup.
    return showing && !(m && m->IsCustomizing()) ? b : nullptr;
  }
  // Without an active bar window the open quick customization popup is the bar.
  TdxBarDesignController* d = GetBarDesignController();
  TCustomdxBarControl* q = d ? d->QuickControl() : nullptr;
  // The alive test comes before any call on the control, whose pointer may outlast it.
  return q && IsBarControlAlive(q) && q->HandleAllocated() && IsWindowVisible(q->Handle()) ? q : nullptr;
}

bool TdxBarNavigationController::IsKeyboardNavigationBar(TCustomdxBarControl* ABarControl) {
  return FKeyboardNavigating && ABarControl && ABarControl == NavigationBar();
}

// While there is a navigation bar, its selected control is the only answer. With nothing selected
// there the result is null, even if FNavObject is set.
TdxBarAccessibilityHelper* TdxBarNavigationController::CurrentObject() {
  if (TCustomdxBarControl* b = NavigationBar()) {
    if (TdxBarItemControl* c = b->SelectedControl()) return c->AccessibilityHelper();
    return nullptr;
  }
  return NavObject();
}

TdxBarAccessibilityHelper* TdxBarNavigationController::CurrentParent() {
  if (TCustomdxBarControl* b = NavigationBar()) return b->AccessibilityHelper();
  return NavObjectParent();
}

bool TdxBarNavigationController::IsMenuKey(Word Key) {
  bool result;
  if (IsArrowOrTab(Key)) {
    result = true;
  } else if (GetActiveBarControl() || NavigationBar()) {
    // An open menu or quick customization popup keeps Alt and F10 from the form.
    result = false;
  } else if (Key == VK_MENU) {
    result = true;
  } else if (Key == VK_F10) {
    TdxBarAccessibilityHelper* p = CurrentParent();
    TdxBarManager* m = p ? p->OwnerBarManager() : nullptr;
    result = m && m->UseF10ForMenu();
  } else {
    result = false;
  }
  // A key refused so far can still be claimed by the current object. The parent is asked only when
  // there is no object, so an object's refusal is final.
  if (!result) {
    if (TdxBarAccessibilityHelper* o = CurrentObject())
      result = o->WantsNavigationKey(Key);
    else if (TdxBarAccessibilityHelper* p = CurrentParent())
      result = p->WantsNavigationKey(Key);
  }
  return result;
}

// A menu key also needs the parent's consent. Without it the key can still be taken as a key-tip
// character.
bool TdxBarNavigationController::WantsKey(Word Key) {
  if (IsMenuKey(Key))
    if (TdxBarAccessibilityHelper* p = CurrentParent(); p && p->AllowsChildNavigation(Key)) return true;
  if (KeyTipDelayRunning() || KeyTipsShown()) {
    bool any = false;
    TdxBarKeyTipData* exact = nullptr;
    bool saved = FInKeyHandling;
    FInKeyHandling = false;  // asking beeps at nothing
    bool taken = MatchKeyTips(Key, any, exact);
    FInKeyHandling = saved;
    // Matching may have gathered tips for the pending root just for this question. They are freed
    // here, so exact must not be used afterwards.
    FMatchKeyTips.clear();
    return taken;
  }
  return false;
}

void TdxBarNavigationController::EnterKeyboardNavigation(TdxBarAccessibilityHelper* ARoot) {
  TdxBarAccessibilityHelper* object = ARoot ? ARoot->DefaultNavigationObject() : nullptr;
  // A root with nothing to select changes nothing, not even FKeyboardNavigating.
  if (!object) return;
  // Set before the selection, so IsKeyboardNavigationBar can already answer true while
  // MakeSelected runs.
  FKeyboardNavigating = true;
  object->MakeSelected(false);
}

void TdxBarNavigationController::DeselectCurrentObject() {
  if (TdxBarAccessibilityHelper* o = CurrentObject()) o->DropSelection(nullptr);
}

void TdxBarNavigationController::LeaveKeyboardNavigation() {
  ResetBarMenuKeyAlone();
  FKeyboardNavigating = false;
  if (TdxBarAccessibilityHelper* o = CurrentObject()) {
    // Dropping the selection may release the navigation's own reference, so this one keeps the
    // helper alive through the calls below.
    TdxBarAccessibilityHelperRef keep(o);
    if (TdxBarManager* m = o->OwnerObjectAlive() ? o->OwnerBarManager() : nullptr) m->HideHint();
    DeselectCurrentObject();
    // A bar window's selected item may have been the selection: it lets go too.
    if (TdxBarAccessibilityHelper* again = CurrentObject()) again->DropSelection(nullptr);
  }
  CancelKeyTips();
}

// Drops the old selection before making the new one. A null or unchanged new object does nothing,
// so an arrow with no neighbour leaves the selection where it is.
void TdxBarNavigationController::ChangeSelectedObject(bool AFocus, TdxBarAccessibilityHelper* ANewObject,
                                                      TdxBarAccessibilityHelper* AOldObject) {
  if (!AOldObject) AOldObject = CurrentObject();
  if (!ANewObject || ANewObject == AOldObject) return;
  // Both helpers must outlive the drop, which can run code that releases them. The new one's owner
  // may still die meanwhile, hence the check before MakeSelected.
  TdxBarAccessibilityHelperRef keepNew(ANewObject), keepOld(AOldObject);
  if (AOldObject) AOldObject->DropSelection(ANewObject);
  if (ANewObject->OwnerObjectAlive()) ANewObject->MakeSelected(AFocus);
}

// The flag falls on every press, while the fuller cleanup runs only if an object is held or key
// tips are pending or shown.
void TdxBarNavigationController::MousePressed() {
  FKeyboardNavigating = false;
  if (NavObject() || KeyTipDelayRunning() || KeyTipsShown()) LeaveKeyboardNavigation();
}

// The first living helper with a window handle decides, looked for from the key tips to the
// current parent. If none has a window, the keys are taken.
bool TdxBarNavigationController::WindowTakesKeys() {
  HWND wnd = nullptr;
  for (TdxBarAccessibilityHelper* h : {ShownKeyTipsOwner(), FPendingKeyTipRoot ? FPendingKeyTipRoot->AsBarHelper() : nullptr,
                                       CurrentObject(), CurrentParent()})
    if (h && h->OwnerObjectAlive() && (wnd = h->OwnerWindowHandle())) break;
  // A menu open over the form closes as a modal window disables the form.
  return !wnd || IsWindowEnabledInChain(wnd);
}

// Clears AObject from each role it may hold. Losing the parent also drops the selected object,
// whereas losing the object leaves the parent in place.
void TdxBarNavigationController::ForgetObject(TdxBarAccessibilityHelper* AObject) {
  if (!AObject) return;
  if (NavObject() == AObject) FNavObject.Reset();
  if (NavObjectParent() == AObject) {
    FNavObject.Reset();
    FNavObjectParent.Reset();
  }
  if (FPendingKeyTipRoot && FPendingKeyTipRoot->AsBarHelper() == AObject) {
    StopKeyTipDelayTimer();
    FPendingKeyTipRoot.Reset();
  }
  if (ShownKeyTipsOwner() == AObject) SetKeyTipContainer(nullptr, String());
}

// ---------------------------------------------------------------------------------------------
// Keys

void TdxBarNavigationController::HandleKey(Word Key, TdxBarAccessibilityHelper* AParentObject,
                                           TdxBarAccessibilityHelper* ASelectedObject) {
  // Set while a key is handled, which lets MatchKeyTips beep. The destructor puts back the saved
  // value, so a nested call does not clear the flag for the outer one, and every early return is
  // covered.
  struct TFlag {
    bool& F;
    bool Saved;
    explicit TFlag(bool& AF) : F(AF), Saved(AF) { F = true; }
    ~TFlag() { F = Saved; }
  } handling(FInKeyHandling);
  // 1. While the key tips wait for their delay, a key-tip character runs or narrows them.
  if (KeyTipDelayRunning()) {
    ResetBarMenuKeyAlone();
    bool any = false;
    TdxBarKeyTipData* exact = nullptr;
    bool taken = MatchKeyTips(Key, any, exact);
    // TypeKeyTipChar gathers and matches again by itself, so the tips from this trial are not
    // needed. exact may point into them and is not read here.
    FMatchKeyTips.clear();
    if (taken) {
      if (any) {
        // Has to run before the root is reset, since it gathers its tips from FPendingKeyTipRoot.
        // A key-tip character that matches nothing is swallowed and leaves the delay as it is.
        TypeKeyTipChar(Key);
        StopKeyTipDelayTimer();
        FPendingKeyTipRoot.Reset();
      }
      return;
    }
  }
  // 2. Key tips on screen take their characters; any other key but Escape ends them.
  if (KeyTipsShown() && Key != VK_ESCAPE) {
    if (IsKeyTipChar(Key)) {
      bool any = false;
      TdxBarKeyTipData* exact = nullptr;
      MatchKeyTips(Key, any, exact);
      // Without a match the tips stay as they are and the key is still used up.
      if (any) TypeKeyTipChar(Key);
      return;
    }
    CancelKeyTips();
  }
  // 3.
  TdxBarAccessibilityHelperRef parent(AParentObject ? AParentObject : CurrentParent());
  TdxBarAccessibilityHelperRef selected(ASelectedObject ? ASelectedObject : CurrentObject());
  TdxBarAccessibilityHelperRef target(selected ? selected : parent);
  // 4. Escape climbs one key-tip level.
  if (Key == VK_ESCAPE && KeyTipsShown()) {
    EscapeKeyTips();
    return;
  }
  if (!target) return;
  // 5. Alt, Escape and F10 end navigation on the part.
  if (Key == VK_MENU || Key == VK_ESCAPE || Key == VK_F10) {
    Word k = Key;
    // Only Escape is offered to the part first; Alt and F10 drop the selection at once.
    if (Key == VK_ESCAPE && target->ProcessNavigationKey(k)) return;
    if (target->AsHelper()->OwnerObjectAlive()) target->DropSelection(nullptr);
    return;
  }
  // 6. The part itself, else the navigation moves.
  Word k = Key;
  // ProcessNavigationKey may rewrite k, even when it returns false. The moves below therefore look
  // at both k and the key as pressed.
  if (target->ProcessNavigationKey(k)) return;
  TdxBarAccessibilityHelper* next = nullptr;
  if (!selected) {
    next = parent ? parent->AsBarHelper()->FindFirstSelectable() : nullptr;
  } else if (k == VK_TAB) {
    // Tested on k, so a key the part has turned into Tab moves in order as well. Shift reverses
    // the direction.
    next = selected->NextInOrder(!ShiftDown());
  } else if (const Word arrow = Key >= VK_LEFT && Key <= VK_DOWN ? Key : k; arrow >= VK_LEFT && arrow <= VK_DOWN) {
    // An arrow moves as pressed: a side bar turns it only to find its drop-down key, and its items
    // look along the bar for Up and Down themselves. A key a part turns into an arrow moves as that.
    next = selected->GetNeighbourInDirection(ArrowDirection(arrow));
  }
  // Only a Tab move asks for focus; arrows select without it.
  ChangeSelectedObject(k == VK_TAB, next, selected ? selected->AsBarHelper() : nullptr);
}

// ---------------------------------------------------------------------------------------------
// Key tips

void TdxBarNavigationController::BeginKeyTipDelay(TdxBarAccessibilityHelper* ARoot) {
  if (!ARoot) throw Exception("");
  // A second root may not replace one that is waiting, while asking again for the same root is
  // harmless.
  if (FPendingKeyTipRoot && FPendingKeyTipRoot->AsBarHelper() != ARoot) throw Exception("");
  if (KeyTipsShown() || KeyTipDelayRunning()) return;
  FPendingKeyTipRoot = ARoot;
  if (!FKeyTipDelayTimer) {
    // Created once and used again for later delays. It is set up disabled, and enabling it below
    // starts the 500 ms.
    FKeyTipDelayTimer = std::make_unique<TcxTimer>(nullptr);
    FKeyTipDelayTimer->SetEnabled(false);
    FKeyTipDelayTimer->SetInterval(500);
    FKeyTipDelayTimer->SetOnTimer(TNotifyEvent(this, &TdxBarNavigationController::KeyTipDelayTimerFired));
  }
  FKeyTipDelayTimer->SetEnabled(true);
}

void TdxBarNavigationController::StopKeyTipDelayTimer() {
  if (FKeyTipDelayTimer) FKeyTipDelayTimer->SetEnabled(false);
}

void TdxBarNavigationController::KeyTipDelayTimerFired(TObject* Sender) {
  (void)Sender;
  StopKeyTipDelayTimer();
  // Alt still held shows the key tips; otherwise the root waits for the key to come up.
  if (IsBarMenuKeyAlone()) EndKeyTipDelay(true);
}

void TdxBarNavigationController::EndKeyTipDelay(bool AShowKeyTips) {
  // Done even if no delay is running, so any call ends the state of the menu key being pressed
  // alone.
  ResetBarMenuKeyAlone();
  if (!KeyTipDelayRunning()) return;
  StopKeyTipDelayTimer();
  // The root is copied because the member is cleared before the key tips are shown.
  TdxBarAccessibilityHelperRef root = FPendingKeyTipRoot;
  FPendingKeyTipRoot.Reset();
  if (AShowKeyTips && root) SetKeyTipContainer(root->AsBarHelper(), String());
}

// Covers both phases: a delay still waiting and key tips already on screen.
void TdxBarNavigationController::CancelKeyTips() {
  EndKeyTipDelay(false);
  SetKeyTipContainer(nullptr, String());
}

// Needs the manager that showed the windows, so it must run before FShownKeyTipsManager changes.
void TdxBarNavigationController::HideShownKeyTips() {
  for (auto& k : FShownKeyTips)
    if (k->Window() && FShownKeyTipsManager) k->HideKeyTipWindow(FShownKeyTipsManager);
  FShownKeyTips.clear();
}

// A new container has its tips gathered afresh, while the same container with another filter only
// has them filtered again. The same container with an equal filter does nothing. A null container
// hides everything and leaves an empty filter.
void TdxBarNavigationController::SetKeyTipContainer(TdxBarAccessibilityHelper* AContainer, const String& AFilter) {
  if (AContainer != ShownKeyTipsOwner()) {
    HideShownKeyTips();
    FShownKeyTipsManager = nullptr;
    FShownKeyTipsOwner = AContainer;
    FKeyTipFilter.clear();
    if (!AContainer) return;
    IdxBarKeyTipWindowsManager* manager = nullptr;
    AContainer->KeyTipWindowsManager(manager);
    FShownKeyTipsManager = manager;
    FKeyTipFilter = AnsiUpperCase(AFilter);
    AContainer->GatherKeyTips(FShownKeyTips);
    FilterShownKeyTips();
  } else if (AContainer && AnsiUpperCase(AFilter) != FKeyTipFilter) {
    FKeyTipFilter = AnsiUpperCase(AFilter);
    FilterShownKeyTips();
  }
}

void TdxBarNavigationController::FilterShownKeyTips() {
  // A container without a key-tip windows manager shows no key tips.
  if (!FShownKeyTipsManager) return;
  for (auto& k : FShownKeyTips) {
    if (!k->Info().Visible) continue;
    // With the filter F, a tip FA stays on screen and B is hidden. An empty filter shows every tip
    // whose Info is visible.
    if (!FKeyTipFilter.empty() && !StartsWithText(AnsiUpperCase(k->KeyTipText()), FKeyTipFilter))
      k->HideKeyTipWindow(FShownKeyTipsManager);
    else
      k->ShowKeyTipWindow(FShownKeyTipsManager);
  }
  // Called once after the loop, when each tip has been marked as shown or hidden.
  FShownKeyTipsManager->ShowKeyTipWindows();
}

// The result says whether the key is taken, not whether it matched: a key-tip character that fits
// no tip still returns true, with AAnyMatch false. AExactTip points into the list searched and
// lives only as long as that list.
bool TdxBarNavigationController::MatchKeyTips(Word Key, bool& AAnyMatch, TdxBarKeyTipData*& AExactTip) {
  AAnyMatch = false;
  AExactTip = nullptr;
  if (Key == VK_ESCAPE && KeyTipsShown()) return true;
  if (!IsKeyTipChar(Key)) return false;
  const TdxBarKeyTipDataList* candidates = &FShownKeyTips;
  String typed = FKeyTipFilter;
  // Before the tips are on screen, those of the pending root are gathered into FMatchKeyTips and
  // compared with the first character alone.
  if (!KeyTipsShown()) {
    FMatchKeyTips.clear();
    if (FPendingKeyTipRoot) FPendingKeyTipRoot->AsBarHelper()->GatherKeyTips(FMatchKeyTips);
    candidates = &FMatchKeyTips;
    typed.clear();
  }
  typed += KeyTipChar(Key);
  for (auto& k : *candidates) {
    String text = AnsiUpperCase(k->KeyTipText());
    if (!StartsWithText(text, typed)) continue;
    AAnyMatch = true;
    // With F typed before and A now, the text FA is exact, while FAB only counts as a match. The
    // search stops at the first tip that begins with the typed text.
    if (text == typed) AExactTip = k.get();
    break;
  }
  if (!AAnyMatch && FInKeyHandling) MessageBeep(0);
  return true;
}

void TdxBarNavigationController::TypeKeyTipChar(Word Key) {
  bool any = false;
  TdxBarKeyTipData* exact = nullptr;
  MatchKeyTips(Key, any, exact);
  // Tips gathered for a pending root live until their action is done.
  TdxBarKeyTipDataList gathered = std::move(FMatchKeyTips);
  FMatchKeyTips.clear();
  if (exact) {
    FPendingKeyTipRoot.Reset();
    // A copy, because the action may close the key tips and destroy the one exact points to. A
    // disabled tip does nothing, and the key is still used up.
    TdxBarKeyTipInfo info = exact->Info();
    if (info.Enabled && info.Action.Assigned()) info.Action();
    return;
  }
  if (!any) return;
  TdxBarAccessibilityHelperRef container = FShownKeyTipsOwner;
  if (!container) {
    // With no tips on screen yet, the pending root becomes the container, and its tips appear
    // already narrowed without waiting for the delay.
    container = FPendingKeyTipRoot;
    FPendingKeyTipRoot.Reset();
  }
  // The same typed, upper-cased character narrows the tips that matching compared.
  if (container) SetKeyTipContainer(container->AsBarHelper(), FKeyTipFilter + KeyTipChar(Key));
}

void TdxBarNavigationController::EscapeKeyTips() {
  if (TdxBarAccessibilityHelper* owner = ShownKeyTipsOwner()) {
    // The helper decides what one level up means, and may change the shown container meanwhile;
    // the reference keeps it alive until it returns.
    TdxBarAccessibilityHelperRef keep(owner);
    owner->EscapeKeyTipLevel();
  }
}
