// The design controller, and how bars, links and items answer as selectable objects.
#include "dxBarDesignController.h"

#include "StdCtl.h"
#include "dxBarApplicationMenu.h"
#include "dxBarControls.h"
#include "dxBarFinally.h"
#include "dxBarItem.h"
#include "dxBarItemControl.h"
#include "dxBarStrs.h"

#include <algorithm>

namespace {
// Owned by hand: GetBarDesignController creates it and FinalizeBarDesignController deletes it. It
// can be null even in normal running, so callers in this code test the getter's result before
// using it.
TdxBarDesignController* GController = nullptr;
// None before the bar library starts, nor after it ended.
bool GControllerFinalized = true;

// Compares the objects behind the entries rather than the entry pointers, because masters are
// handed over as plain TPersistent pointers and not through the selectable interface.
bool ContainsInstance(const std::vector<IdxBarSelectableItem*>& L, TPersistent* O) {
  return std::any_of(L.begin(), L.end(), [O](IdxBarSelectableItem* I) { return I->InstanceObject() == O; });
}
// The object behind the selectable side, for liveness links.
TObject* ObjectOf(IdxBarSelectableItem* I) { return I ? dynamic_cast<TObject*>(I) : nullptr; }
}  // namespace

// Casts across from the object to its selectable side. The result is null for a null object and
// for one without that interface, which is how callers tell bar objects from other selected
// components.
IdxBarSelectableItem* QuerySelectableItem(TObject* AObject) { return dynamic_cast<IdxBarSelectableItem*>(AObject); }

TdxBarDesignController* GetBarDesignController() {
  // GController stays null until the constructor has returned, so nothing the constructor runs may
  // call this function: a nested call would build a second controller.
  if (!GController && !GControllerFinalized) GController = new TdxBarDesignController();
  return GController;
}

void FinalizeBarDesignController() {
  // The pointer is cleared and the flag raised only after the destructor has run, so objects freed
  // by that destructor still reach the controller through GetBarDesignController. A second call
  // does no harm, as deleting null does nothing.
  delete GController;
  GController = nullptr;
  GControllerFinalized = true;
}

// Only lifts the block; the controller itself is made by the next GetBarDesignController call.
void ReviveBarDesignController() { GControllerFinalized = false; }

// ---------------------------------------------------------------------------------------------
// The controller

TdxBarDesignController::TdxBarDesignController()
    : FNotificator(std::make_unique<TcxFreeNotificator>(nullptr)),
      FInternalItems(std::make_unique<TdxComponentList>(TdxBarItem::StaticClass())) {
  // The handler captures this, so it must be taken off before the controller goes; the destructor
  // does that.
  FNotificator->SetOnFreeNotification([this](TComponent* C) { ComponentFreed(C); });
  RegisterControlEditor("TdxAddSubItemEditor");
  RegisterControlEditor("TdxAddButtonEditor");
  RegisterControlEditor("TdxItemsEditorEx");
  // A helper class is a plain function pointer, so these lambdas can't capture anything. Each call
  // makes a new helper, which the caller then owns.
  RegisterControlDesignHelper(TdxBarControl::StaticClass(),
                              []() -> TCustomdxBarControlDesignHelper* { return new TdxBarControlDesignHelper; });
  RegisterControlDesignHelper(TdxBarSubMenuControl::StaticClass(),
                              []() -> TCustomdxBarControlDesignHelper* { return new TdxBarSubMenuControlDesignHelper; });
  RegisterControlDesignHelper(TdxBarApplicationMenuControl::StaticClass(), []() -> TCustomdxBarControlDesignHelper* {
    return new TdxBarApplicationMenuControlDesignHelper;
  });
}

TdxBarDesignController::~TdxBarDesignController() {
  // Popups close first, while the internal items and the customizing context still exist. The
  // notification handler is cut next, so that components freed by ClearInternalItems don't call
  // back into a half-destroyed controller.
  ClosePopups();
  FNotificator->SetOnFreeNotification(nullptr);
  ClearInternalItems();
  ReleaseObjectLink(FLastSelectedLink);
  ReleaseObjectLink(FCustomizingBarControl);
  ReleaseObjectLink(FCustomizingLink);
}

void TdxBarDesignController::RegisterControlDesignHelper(TClass ABarControlClass,
                                                         TdxBarControlDesignHelperClass AHelperClass) {
  // Duplicates are kept. DesignHelperFor searches from the end, so a later registration for the
  // same class overrides an earlier one without removing it.
  FHelpers.emplace_back(ABarControlClass, AHelperClass);
}

void TdxBarDesignController::UnregisterControlDesignHelper(TClass ABarControlClass,
                                                           TdxBarControlDesignHelperClass AHelperClass) {
  // Both class and helper must match, so another helper registered for the same class stays and
  // takes effect again if this one had been hiding it.
  std::erase_if(FHelpers, [&](const auto& P) { return P.first == ABarControlClass && P.second == AHelperClass; });
}

// The class chain is the outer loop and the registrations, newest first, the inner one. A helper
// for the exact class therefore wins over a newer one for an ancestor.
TdxBarControlDesignHelperClass TdxBarDesignController::DesignHelperFor(TClass ABarControlClass) const {
  // The nearest registered ancestor.
  for (TClass c = ABarControlClass; c; c = c->Parent)
    for (auto it = FHelpers.rbegin(); it != FHelpers.rend(); ++it)
      if (it->first == c) return it->second;
  return nullptr;
}

TdxBarControlDesignHelperClass TdxBarDesignController::DesignHelperOfCustomizingBar() const {
  TCustomdxBarControl* w = CustomizingBarControl();
  // Null means either that no customizing window is alive or that its class has no registered
  // helper.
  return w ? DesignHelperFor(w->ClassType()) : nullptr;
}

void TdxBarDesignController::RegisterControlEditor(const String& AEditorClassName) { FEditors.push_back(AEditorClassName); }

void TdxBarDesignController::RegisterLinkEditorEntry(const String& AEditorClassName,
                                                     TdxBarLinkEditorAddToMenu AAddToMenu) {
  // Removing the old entry first keeps one entry per editor name. Registering a name again
  // replaces its function and moves it to the end.
  UnregisterLinkEditorEntry(AEditorClassName);
  FEditorEntries.emplace_back(AEditorClassName, AAddToMenu);
}

void TdxBarDesignController::UnregisterLinkEditorEntry(const String& AEditorClassName) {
  std::erase_if(FEditorEntries, [&](const auto& P) { return P.first == AEditorClassName; });
}

void TdxBarDesignController::RegisterInternalItem(TdxBarItem* AItem, TdxComponentList* AList) {
  if (!AItem) return;
  (AList ? AList : FInternalItems.get())->Add(AItem);
  // The item leaves the manager's own list, so code that walks that list no longer meets it. From
  // here on the list it was added to is what leads to its release.
  if (TdxBarManager* m = AItem->BarManager()) m->ItemList().Extract(AItem);
}

void TdxBarDesignController::ClearInternalItems() {
  // Each item takes its links along.
  while (FInternalItems->Count() > 0) {
    TComponent* c = static_cast<TComponent*>(FInternalItems->Items(FInternalItems->Count() - 1));
    // The item is taken out before it is deleted, so the list never holds a dead pointer. Count is
    // read again on each pass because one delete may take other items along.
    FInternalItems->Extract(c);
    delete c;
  }
}

void TdxBarDesignController::FreeInternalItemsOf(TdxBarManager* AManager) {
  // Freeing one item may free others of the list (a menu's entries): look again after each.
  for (bool found = true; found;) {
    found = false;
    // The scan stops at the first hit because the index may be stale after a delete. With three
    // items, deleting a menu at index 2 that takes its entry at index 1 along leaves one item, and
    // going on at index 1 would read past the end.
    for (Integer i = FInternalItems->Count() - 1; i >= 0 && !found; --i)
      if (auto* item = static_cast<TdxBarItem*>(FInternalItems->Items(i)); item->BarManager() == AManager) {
        FInternalItems->Extract(item);
        delete item;
        found = true;
      }
  }
}

TdxBarItemLink* TdxBarDesignController::AddCommandLink(TdxBarItemLinks* Links, TClass AItemClass, bool ABeginGroup,
                                                       Integer ATag, const TNotifyEvent& AOnClick,
                                                       const String& ACaption) {
  if (!Links) return nullptr;
  TdxBarItemLink* l = Links->AddLinkToCreatedItem(AItemClass, Links->BarManager());
  TdxBarItem* item = l ? l->Item() : nullptr;
  // The link can come back without an item, or be null, so callers must test both before they
  // touch the item.
  if (!item) return l;
  // Registered before anything else is set, so the new command spends as little time as possible
  // among the manager's ordinary items.
  RegisterInternalItem(item);
  item->SetCaption(ACaption);
  item->SetOnClick(AOnClick);
  item->SetTag(ATag);
  l->SetBeginGroup(ABeginGroup);
  return l;
}

TdxBarItemLink* TdxBarDesignController::AddCustomizeCommand(TdxBarItemLinks* Links, TClass AItemClass,
                                                            bool ABeginGroup) {
  TdxBarManager* m = Links ? Links->BarManager() : nullptr;
  if (!m || !m->CanCustomize()) return nullptr;
  // The click handler keeps the manager as a plain pointer, so the command must not outlive it. As
  // an internal item it is among those FreeInternalItemsOf removes for that manager.
  TdxBarItemLink* l = AddCommandLink(Links, AItemClass, ABeginGroup, 0,
                                     [m](TObject*) { m->SwitchCustomizing(true); }, ResolveResString(dxSBAR_CUSTOMIZE));
  // The state is taken once, when the menu is built; it does not follow later changes of the
  // customizing mode.
  if (l && l->Item()) l->Item()->SetEnabled(!m->IsCustomizing());
  return l;
}

void TdxBarDesignController::FreeLinkItems(TdxBarItemLinks* Links) {
  // Takes link 0 again and again until the list is empty. This ends only because deleting an item
  // also removes its links, including the one just read; a link without an item is deleted
  // directly.
  while (Links && Links->Count() > 0) {
    TdxBarItemLink* l = Links->GetLink(0);
    if (TdxBarItem* item = l->Item()) {
      FInternalItems->Extract(item);
      delete item;
    } else {
      delete l;
    }
  }
}

TCustomdxBarControl* TdxBarDesignController::CustomizingBarControl() const {
  // The object link's Ref turns null when the window is freed, so a window that closed during
  // customizing reads as null here instead of as a stale pointer.
  return FCustomizingBarControl ? static_cast<TCustomdxBarControl*>(FCustomizingBarControl->Ref) : nullptr;
}

TdxBarItemLink* TdxBarDesignController::CustomizingLink() const {
  return FCustomizingLink ? static_cast<TdxBarItemLink*>(FCustomizingLink->Ref) : nullptr;
}

void TdxBarDesignController::SetCustomizingContext(TdxBarManager* AManager, TCustomdxBarControl* ABarControl,
                                                   TdxBarItemLink* ALink, TdxBarItemLinks* ALinks) {
  // The window and the link are held through object links and read as null once freed. The manager
  // and the list of links are plain pointers, so the context has to be cleared or replaced before
  // they go.
  FCustomizingManager = AManager;
  ReleaseObjectLink(FCustomizingBarControl);
  FCustomizingBarControl = ABarControl ? CreateObjectLink(ABarControl) : nullptr;
  ReleaseObjectLink(FCustomizingLink);
  FCustomizingLink = ALink ? CreateObjectLink(ALink) : nullptr;
  FCustomizingLinks = ALinks;
}

void TdxBarDesignController::FreeCustomizingItem() {
  TdxBarItemLink* l = CustomizingLink();
  // The item is fetched before the object link is released, since afterwards CustomizingLink gives
  // null. The customizing link itself goes with the item, and deleting a null item does nothing.
  TdxBarItem* item = l ? l->Item() : nullptr;
  ReleaseObjectLink(FCustomizingLink);
  FCustomizingLink = nullptr;
  delete item;
}

void TdxBarDesignController::FreeCustomizingLink() {
  TdxBarItemLink* l = CustomizingLink();
  // The context lets go of the link before the delete, so nothing that runs during it finds a
  // dying link through CustomizingLink.
  ReleaseObjectLink(FCustomizingLink);
  FCustomizingLink = nullptr;
  delete l;
}

// ---- selection ----

IdxBarSelectableItem* TdxBarDesignController::LastSelected() const {
  // FLastSelected is an interface pointer that nobody clears at the moment its object dies. The
  // object link's Ref vouches for it, so other methods should read the last selected object
  // through here.
  return FLastSelectedLink && FLastSelectedLink->Ref ? FLastSelected : nullptr;
}

void TdxBarDesignController::SelectSelectableItem(IdxBarSelectableItem* AItem, Integer Operation) {
  if (AItem) AItem->ApplySelection(Operation);
  // Operations 0 and 2 make AItem the last selected object, and a null AItem then clears it.
  // Operation 1 only drops the current one if it has left the selection. Other values leave it as
  // it was.
  if (Operation == 1)
    ValidateLastSelected();
  else if (Operation == 0 || Operation == 2)
    RememberLastSelected(AItem);
}

void TdxBarDesignController::SelectPersistent(TPersistent* AObject, Integer Operation) {
  if (IdxBarSelectableItem* s = QuerySelectableItem(AObject)) {
    SelectSelectableItem(s, Operation);
    return;
  }
  // Objects without a selectable side, such as a form, and null go straight to the manager now
  // being customized; without one the call does nothing.
  if (TdxBarManager* m = FindCustomizingManager()) m->ChangeDesignSelection(AObject, Operation);
}

void TdxBarDesignController::RememberLastSelected(IdxBarSelectableItem* AItem) {
  // Read through LastSelected, so an old object that has already died counts as none and is
  // neither repainted nor unwatched.
  IdxBarSelectableItem* old = LastSelected();
  if (old == AItem) return;
  if (old) {
    old->InvalidateObject();
    if (auto* c = dynamic_cast<TComponent*>(old->InstanceObject())) FNotificator->UnwatchComponent(c);
  }
  ReleaseObjectLink(FLastSelectedLink);
  FLastSelectedLink = nullptr;
  FLastSelected = AItem;
  if (!AItem) return;
  // The link is made before the repaint, because LastSelected, and so IsLastSelectedObject, gives
  // the new object only once the link exists.
  FLastSelectedLink = CreateObjectLink(ObjectOf(AItem));
  AItem->InvalidateObject();
  if (auto* c = dynamic_cast<TComponent*>(AItem->InstanceObject())) FNotificator->WatchComponent(c);
}

void TdxBarDesignController::ValidateLastSelected() {
  IdxBarSelectableItem* last = LastSelected();
  if (!last) return;
  // Losing the active application also ends the last selection, even when the object is still
  // selected in its manager.
  if (!last->IsInSelection() || !IsBarApplicationActive()) RememberLastSelected(nullptr);
}

void TdxBarDesignController::ForgetSelectable(IdxBarSelectableItem* AItem) {
  // Compares bare pointers and calls nothing on the object, so it also works for one about to be
  // deleted. Neither a repaint nor another selection follows.
  if (AItem && FLastSelected == AItem) {
    ReleaseObjectLink(FLastSelectedLink);
    FLastSelectedLink = nullptr;
    FLastSelected = nullptr;
  }
}

void TdxBarDesignController::ComponentFreed(TComponent* AComponent) {
  // Ref is tested before InstanceObject is called, as that call is only valid on a living object.
  if (FLastSelected && FLastSelectedLink && FLastSelectedLink->Ref && FLastSelected->InstanceObject() == AComponent)
    ForgetSelectable(FLastSelected);
  if (AComponent == FCustomizingManager) ClearCustomizingContext();
  if (AComponent == FCustomizingPopup) FCustomizingPopup = nullptr;
  // The popup is already being destroyed, so the unique_ptr gives up ownership without deleting; a
  // reset here would destroy it twice.
  if (FPopup && AComponent == FPopup.get()) {
    (void)FPopup.release();
    FCustomizingPopup = nullptr;
  }
}

bool TdxBarDesignController::IsPopupTarget(IdxBarSelectableItem* AItem) const {
  // The object must be the customizing link itself. The item behind that link does not count as
  // the target.
  return FCustomizingPopup && AItem && CustomizingLink() && AItem->InstanceObject() == CustomizingLink();
}

std::vector<IdxBarSelectableItem*> TdxBarDesignController::CleanSelection(TdxBarManager* AManager) {
  std::vector<IdxBarSelectableItem*> r;
  if (!AManager) return r;
  std::vector<TPersistent*> all;
  // The selection is copied first, so callers such as ApplyActionToSelection walk a list of their
  // own even if an action changes the manager's selection.
  AManager->CollectDesignSelection(all);
  for (TPersistent* o : all)
    if (IdxBarSelectableItem* s = QuerySelectableItem(o)) r.push_back(s);
  return r;
}

bool TdxBarDesignController::SelectionHasOneObject(TdxBarManager* AManager) const {
  // Counts selectable objects only: one link selected together with one component that has no
  // selectable side still gives 1 and so true.
  return CleanSelection(AManager).size() == 1;
}

bool TdxBarDesignController::SelectionHasComplexObject(TdxBarManager* AManager) const {
  auto l = CleanSelection(AManager);
  return std::any_of(l.begin(), l.end(), [](IdxBarSelectableItem* I) { return I->IsComplex(); });
}

bool TdxBarDesignController::ShouldSelectOnClick(IdxBarSelectableItem* AItem) const {
  TdxBarManager* m = AItem ? AItem->SelectableBarManager() : nullptr;
  // Outside design mode the answer is simply whether this is the last selected object; a null
  // AItem ends here with false.
  if (!(m && m->IsDesigning())) return IsLastSelectedObject(AItem);
  if (!SelectionHasOneObject(m)) return false;
  // A single complex object gives false, unless AItem is the link whose customizing popup is open.
  return !SelectionHasComplexObject(m) || IsPopupTarget(AItem);
}

TdxBarManager* TdxBarDesignController::FindCustomizingManager() const {
  // The last selected object decides first. Failing that, the first manager in list order holding
  // an object with selection status 1 is taken, so the order of the manager list matters when
  // several have a selection.
  if (IdxBarSelectableItem* last = LastSelected())
    if (TdxBarManager* m = last->SelectableBarManager()) return m;
  for (Integer i = 0; i < BarManagerList()->Count(); ++i) {
    TdxBarManager* m = BarManagerList()->GetBarManager(i);
    for (IdxBarSelectableItem* s : CleanSelection(m))
      if (s->SelectionStatus() == 1) return m;
  }
  return nullptr;
}

bool TdxBarDesignController::IsManagerUsable(TdxBarManager* AManager, bool NeedWindow) {
  if (!AManager) return false;
  if (!NeedWindow) return true;
  TCustomForm* f = AManager->GetTopForm();
  if (!f || !f->HandleAllocated()) return false;
  // The form's window belongs to the chain of the active window.
  HWND active = GetActiveWindow();
  // Climbs from the active window through its owners, so a dialog owned by the form still counts
  // as the form being in use. With no active window the loop does not run and the result is false.
  for (HWND w = active; w; w = GetWindow(w, GW_OWNER))
    if (w == f->Handle()) return true;
  return active && (active == f->Handle() || IsChild(f->Handle(), active));
}

// ---- deletion ----

bool TdxBarDesignController::MastersAllowDeletion(IdxBarSelectableItem* AObject,
                                                  const std::vector<IdxBarSelectableItem*>& AList) const {
  // Every master must pass: one being deleted takes this object along anyway.
  std::vector<TPersistent*> masters;
  AObject->GetMasterObjects(masters);
  // For a link the masters are the bar, menu or item that shows it and its own item. If that item
  // is in the list too, the link is refused, since it goes with the item. The climb ends at
  // masters without a selectable side; apart from an object naming itself, a ring of masters would
  // never end.
  for (TPersistent* m : masters) {
    if (ContainsInstance(AList, m)) return false;
    IdxBarSelectableItem* s = QuerySelectableItem(m);
    if (s && s != AObject && !MastersAllowDeletion(s, AList)) return false;
  }
  return true;
}

void TdxBarDesignController::GetDeletableSelection(std::vector<IdxBarSelectableItem*>& AList,
                                                   Integer Destruction) const {
  AList = CleanSelection(FindCustomizingManager());
  // Runs backwards so that an erase does not shift the entries still to be tested. The list
  // shrinks meanwhile, so a master already dropped no longer holds back objects before it.
  for (Integer i = static_cast<Integer>(AList.size()) - 1; i >= 0; --i) {
    IdxBarSelectableItem* o = AList[i];
    // With Destruction 0 masters are not consulted, and each object answers for itself through
    // MayDelete.
    bool keep = o->MayDelete(Destruction) && (Destruction == 0 || MastersAllowDeletion(o, AList));
    if (!keep) AList.erase(AList.begin() + i);
  }
}

bool TdxBarDesignController::CanDeleteSelection() const {
  std::vector<IdxBarSelectableItem*> l;
  GetDeletableSelection(l, 0);
  return !l.empty();
}

IdxBarSelectableItem* TdxBarDesignController::FindFollowingSelection(const std::vector<IdxBarSelectableItem*>& AList) const {
  if (AList.empty()) return nullptr;
  IdxBarSelectableItem* last = AList.back();
  auto qualifies = [&](IdxBarSelectableItem* S) {
    return S && !ContainsInstance(AList, S->InstanceObject()) && MastersAllowDeletion(S, AList);
  };
  IdxBarSelectableItem* next = last->NextSelectable();
  // Walks on from the last entry until something survives the deletion. With links 2 and 3 of four
  // being deleted, link 3 leads to (3 + 1) % 4 = 0, so link 0 is tried first. The guard ends
  // chains that circle without coming back to the start.
  for (Integer guard = 0; next && next != last && guard < 100000; ++guard) {
    if (qualifies(next)) return next;
    next = next->NextSelectable();
  }
  // Reached when no neighbour survives or the chain ends, as it does after the last bar. The
  // parent must pass the same test, or nothing is selected afterwards.
  IdxBarSelectableItem* parent = QuerySelectableItem(last->SelectableParent());
  return qualifies(parent) ? parent : nullptr;
}

bool TdxBarDesignController::DeleteSelectedObjects(Integer Destruction, bool NeedWindow) {
  TdxBarManager* m = FindCustomizingManager();
  if (!IsManagerUsable(m, NeedWindow)) return false;
  // Outside design mode only the link marked in the manager is deleted; the selection list and
  // Destruction play no part.
  if (!m->IsDesigning()) {
    TdxBarItemLink* l = m->GetDesignSelectedLink();
    if (!l) return false;
    delete l;
    return true;
  }
  std::vector<IdxBarSelectableItem*> list;
  GetDeletableSelection(list, Destruction);
  if (list.empty()) return false;
  if (Destruction == 0) {
    bool several = std::any_of(list.begin(), list.end(), [](IdxBarSelectableItem* I) {
      auto* item = dynamic_cast<TdxBarItem*>(I->InstanceObject());
      return item && item->LinkCount() > 1;
    });
    // Any answer but Yes still returns true: the command was dealt with, although nothing was
    // deleted. False is kept for cases with nothing to act on.
    if (several && ShowBarMessageBox(ResolveResString(dxSBAR_DELETEITEMWITHLINKS), MB_YESNO | MB_ICONQUESTION) != IDYES)
      return true;
  }
  m->BeginUpdate();
  TdxBarFinally end{[m] { m->EndUpdate(); }};
  // Must be found before the loop, because the search asks the listed objects for their neighbours
  // and parents, and they are gone afterwards.
  IdxBarSelectableItem* following = FindFollowingSelection(list);
  // Deleting the listed objects may take the chosen one along, so its life is checked again before
  // it is selected.
  TObjectLinkGuard followingAlive(ObjectOf(following));
  for (Integer i = static_cast<Integer>(list.size()) - 1; i >= 0; --i) {
    // Forgotten first, because deleting may end in delete this, and the controller must not keep
    // the pointer.
    ForgetSelectable(list[i]);
    list[i]->DeleteSelectableObject(Destruction);
  }
  if (following && followingAlive.Alive()) SelectSelectableItem(following, 2);
  m->MarkModified();
  return true;
}

bool TdxBarDesignController::SelectParentOfSelection() {
  TdxBarManager* m = FindCustomizingManager();
  if (!IsManagerUsable(m, true)) return false;
  IdxBarSelectableItem* last = nullptr;
  // There is no early exit, so with several objects of status 1 the last one in selection order
  // gives the parent.
  for (IdxBarSelectableItem* s : CleanSelection(m))
    if (s->SelectionStatus() == 1) last = s;
  return last && last->SelectParentComponent();
}

void TdxBarDesignController::MarkCustomizingModified() {
  if (TdxBarManager* m = FindCustomizingManager()) m->MarkModified();
}

void TdxBarDesignController::ApplyActionToSelection(Integer Action) {
  for (IdxBarSelectableItem* s : CleanSelection(FindCustomizingManager())) s->ExecuteCustomizationAction(Action);
}

// ---------------------------------------------------------------------------------------------
// Components as selectable objects

bool TdxBarComponent::MayDelete(Integer) {
  TdxBarManager* m = GetBarManager();
  return !m || m->AllowsComponentDeletion(this);
}

// The object is gone after this call, so callers must drop every pointer to it beforehand, as
// DeleteSelectedObjects does.
void TdxBarComponent::DeleteSelectableObject(Integer) { delete this; }

Integer TdxBarComponent::SelectionStatus() {
  TdxBarManager* m = GetBarManager();
  return m ? m->DesignSelectionStateOf(this) : 0;
}

void TdxBarComponent::ApplySelection(Integer Operation) {
  if (TdxBarManager* m = GetBarManager()) m->ChangeDesignSelection(this, Operation);
}

bool TdxBarItem::CanDeleteInDesigner(bool Force) {
  // While links remain, an unforced delete removes only those links, so the manager is not asked.
  // This has to match the choice in DeleteSelectableObject.
  if (LinkCount() > 0 && !Force) return true;
  return TdxBarComponent::MayDelete(Force ? 1 : 0);
}

void TdxBarItem::DeleteSelectableObject(Integer Destruction) {
  // An item with three links loses the links on a first delete with Destruction 0 and stays; a
  // second one finds no links and frees it. A nonzero Destruction frees it at once.
  if (Destruction != 0 || LinkCount() == 0)
    TdxBarComponent::DeleteSelectableObject(Destruction);
  else
    ClearLinks();
}

void TdxBarItem::ExecuteCustomizationAction(Integer Action) {
  // With no links or several, no single link can stand for the item, so nothing is applied.
  if (LinkCount() != 1) return;
  TdxBarItemLink* l = LinkByIndex(0);
  TdxBarDesignController* d = GetBarDesignController();
  if (d && d->IsLastSelectedObject(l)) return;
  l->ExecuteCustomizationAction(Action);
}

void TdxBarItem::GetMasterObjects(std::vector<TPersistent*>& List) {
  TComponent* owner = FBarManager ? FBarManager->Owner() : nullptr;
  // The list may already hold masters from elsewhere, so the owner is added only once.
  if (owner && std::find(List.begin(), List.end(), owner) == List.end()) List.push_back(owner);
}

IdxBarSelectableItem* TdxBarItem::NextSelectable() {
  TdxBarItemLink* start = CurrentLink();
  if (!start) return nullptr;
  IdxBarSelectableItem* s = start->NextSelectable();
  // The links' chain comes round again; stop where it started.
  for (Integer guard = 0; s && s != start && guard < 100000; ++guard) {
    // Steps over links to this same item: for links to A, A and B, starting at the first, the
    // result is B. An object in the chain that is not a link ends the search.
    auto* l = dynamic_cast<TdxBarItemLink*>(s->InstanceObject());
    if (!l) return nullptr;
    if (l->Item() && l->Item() != this) return l->Item();
    s = l->NextSelectable();
  }
  return nullptr;
}

TPersistent* TdxBarItem::SelectableParent() {
  TdxBarItemLink* l = CurrentLink();
  return l ? l->SelectableParent() : nullptr;
}

void TdxBarItem::SelectionChanged() {
  // Validated before the repaint, so the controls are drawn with the last selected object already
  // up to date.
  if (TdxBarDesignController* d = GetBarDesignController()) d->ValidateLastSelected();
  ForEachControl([](TdxBarItemControl* c) { c->RepaintControl(); });
}

// ---------------------------------------------------------------------------------------------
// Bars as selectable objects

bool TdxBar::MayDelete(Integer) {
  TdxBarManager* m = GetBarManager();
  // In design mode every bar passes this test; otherwise it must be both closable and not
  // predefined. The manager, when there is one, can still refuse.
  bool may = (m && m->IsDesigning()) || (!IsPredefined() && IsClosable());
  return may && (!m || m->AllowsComponentDeletion(this));
}

void TdxBar::DeleteSelectableObject(Integer Destruction) {
  // Asks again, so a bar that may no longer go survives the call; callers can't take it for
  // granted that the object is gone.
  if (MayDelete(Destruction)) delete this;
}

void TdxBar::GetMasterObjects(std::vector<TPersistent*>& List) {
  TdxBarManager* m = GetBarManager();
  if (m && m->Owner() && std::find(List.begin(), List.end(), m->Owner()) == List.end()) List.push_back(m->Owner());
}

IdxBarSelectableItem* TdxBar::NextSelectable() {
  TdxBars* bars = GetBars();
  if (!bars) return nullptr;
  // Unlike links, bars do not come round again: the last of three bars has no next one, and
  // FindFollowingSelection then falls back to the parent.
  for (Integer i = 0; i + 1 < bars->Count(); ++i)
    if (bars->GetBar(i) == this) return bars->GetBar(i + 1);
  return nullptr;
}

TPersistent* TdxBar::SelectableParent() {
  // Takes the nearest control from the dock upwards whose class is registered by name, skipping
  // the others. An undocked bar, or one with no such control above it, gets the manager's owner.
  for (TControl* c = DockControl(); c; c = c->Parent())
    if (GetClass(c->ClassName())) return c;
  TdxBarManager* m = GetBarManager();
  return m ? m->Owner() : nullptr;
}

Integer TdxBar::SelectionStatus() {
  TdxBarManager* m = GetBarManager();
  return m ? m->DesignSelectionStateOf(this) : 0;
}

void TdxBar::InvalidateObject() {
  if (TdxBarControl* w = GetBarControl()) w->Invalidate();
}

void TdxBar::ApplySelection(Integer Operation) {
  if (TdxBarManager* m = GetBarManager()) m->ChangeDesignSelection(this, Operation);
}

bool TdxBar::SelectParentComponent() {
  // Returns true even when nothing could be selected, so the result says only that the request was
  // handled.
  if (TdxBarDesignController* d = GetBarDesignController()) d->SelectPersistent(SelectableParent(), 2);
  return true;
}

void TdxBar::SelectionChanged() {
  if (TdxBarDesignController* d = GetBarDesignController()) d->ValidateLastSelected();
  InvalidateObject();
}

// ---------------------------------------------------------------------------------------------
// Links as selectable objects

void TdxBarItemLink::DeleteSelectableObject(Integer) { delete this; }

void TdxBarItemLink::ExecuteCustomizationAction(Integer Action) {
  TdxBarDesignController* d = GetBarDesignController();
  TdxBarItemLink* from = d ? d->CustomizingLink() : nullptr;
  // Settings are copied from the link whose menu is open to this one, which is how a menu command
  // reaches the rest of the selection. The source link already has them and is skipped.
  if (!from || from == this) return;
  switch (Action) {
    case 0: SetUserDefine(TdxBarUserDefines()); break;
    case 4:
      // The caption goes to the item, not to this link, and it is the effective one the source
      // link shows.
      if (Item()) Item()->SetCaption(from->GetEffectiveCaption());
      break;
    case 5: SetUserPaintStyle(from->UserPaintStyle()); break;
    case 6: SetPosition(from->Position()); break;
    case 7: SetViewLevels(from->ViewLevels()); break;
    case 8: SetButtonGroup(from->ButtonGroup()); break;
    case 9: SetBeginGroup(from->BeginGroup()); break;
    case 10: SetVisible(from->Visible()); break;
    case 11: SetMostRecentlyUsed(from->MostRecentlyUsed()); break;
    default: break;
  }
}

TdxBarManager* TdxBarItemLink::SelectableBarManager() {
  auto* links = dynamic_cast<TdxBarItemLinks*>(Collection());
  return links ? links->BarManager() : nullptr;
}

namespace {
// The object a bar window stands for when selected: the bar, menu or item whose links it shows.
TPersistent* WindowSelectableOwner(TdxBarItemLink* ALink) {
  auto* links = dynamic_cast<TdxBarItemLinks*>(ALink->Collection());
  return links ? links->GetOwnerComponent() : nullptr;
}
}  // namespace

void TdxBarItemLink::GetMasterObjects(std::vector<TPersistent*>& List) {
  // Both go in, so that the link is not deleted on its own when either its item or the object
  // showing it is being deleted.
  for (TPersistent* o : {WindowSelectableOwner(this), static_cast<TPersistent*>(Item())})
    if (o && std::find(List.begin(), List.end(), o) == List.end()) List.push_back(o);
}

IdxBarSelectableItem* TdxBarItemLink::NextSelectable() {
  auto* links = dynamic_cast<TdxBarItemLinks*>(Collection());
  if (!links || links->Count() == 0) return nullptr;
  // Wraps round: with four links, index 3 gives (3 + 1) % 4 = 0. A lone link gives itself, so
  // anyone walking the chain must compare with the starting link.
  return links->GetLink((Index() + 1) % links->Count());
}

// A link not shown in any bar window has no parent to select.
TPersistent* TdxBarItemLink::SelectableParent() { return BarControl() ? WindowSelectableOwner(this) : nullptr; }

Integer TdxBarItemLink::SelectionStatus() {
  TdxBarManager* m = SelectableBarManager();
  return m ? m->DesignSelectionStateOf(this) : 0;
}

Word TdxBarItemLink::SupportedActions() const { return Item() ? Item()->SupportedActions() : 0; }

void TdxBarItemLink::InvalidateObject() {
  if (TdxBarItemControl* c = Control(); c && c->Parent()) c->Parent()->RepaintItemControl(c);
}

bool TdxBarItemLink::IsInSelection() {
  TdxBarManager* m = SelectableBarManager();
  if (!m) return false;
  if (m->GetDesignSelectedLink() == this) return true;
  // The item's state counts as well, because ApplySelection usually puts the item and not the link
  // into the manager's selection. Without it, ValidateLastSelected would drop a link that was just
  // selected.
  return m->DesignSelectionStateOf(this) != 0 || (Item() && m->DesignSelectionStateOf(Item()) != 0);
}

void TdxBarItemLink::ApplySelection(Integer Operation) {
  TdxBarManager* m = SelectableBarManager();
  if (!m) return;
  // Only operation 1 touches the link's own entry; the others act on the item alone, so a link
  // without an item then changes nothing.
  if (Operation == 1) m->ChangeDesignSelection(this, 1);
  if (Item()) m->ChangeDesignSelection(Item(), Operation);
}

bool TdxBarItemLink::SelectParentComponent() {
  TdxBarManager* m = SelectableBarManager();
  // The manager's selected item, its marked link and the window's selected control are cleared
  // before the parent is selected, so no trace of this link stays beside the new selection.
  if (m) m->SetSelectedItem(nullptr);
  // The link is no longer the one a Delete would remove.
  if (m && m->GetDesignSelectedLink() == this) m->SetDesignSelectedLink(nullptr);
  if (TCustomdxBarControl* w = BarControl()) w->SelectItemControl(nullptr);
  if (TdxBarDesignController* d = GetBarDesignController()) d->SelectPersistent(SelectableParent(), 2);
  return true;
}
