/*
 * Keeps the registries the bar library rests on: the item classes with their controls, the live
 * managers, and the members of groups and component lists. A list of bar components enters itself
 * among the recipients of a component it takes in, and through these the component later reports
 * its changes back. A group passes its enabled and visible state on to its members and turns names
 * read from a stream into members once loading has ended. The first manager registered installs
 * the hooks and the last to leave removes them. InitializeDxBar sets the shared state up and
 * FinalizeDxBar takes it down, after which it can be set up again.
 */
#include "dxBarAccessibility.h"
#include "dxBar.h"
#include "dxBarCanvas.h"
#include "dxBarControls.h"
#include "dxBarDesignController.h"
#include "dxBarItemControl.h"
#include "dxBarHints.h"
#include "dxBarPainters.h"

#include "dxBarStrs.h"

void InitializeDxBarApplicationMenu();
void InitializeDxBarCustomizingMenus();
void InitializeDxBarSystemMenu();
void InitializeDxBarExtItems();
void FinalizeBarDesignController();
void ReviveBarDesignController();
void ReviveBarPainters();

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Item class registry

namespace {
TdxBarItemList* GBarItemList = nullptr;
// Set while the library is shut down: GetBarItemList then returns null instead of making a new
// list.
bool GBarItemListFinalized = false;
TdxBarManagerList* GBarManagerList = nullptr;
}  // namespace

TdxBarItemList::~TdxBarItemList() {
  for (Integer i = Count() - 1; i >= 0; --i) UnregisterAt(i);
}

void TdxBarItemList::Add(TClass AItemClass, TdxBarItemControlClass AItemControlClass, bool AVisible) {
  auto r = std::make_unique<TRegItemRecord>();
  r->ItemClass = AItemClass;
  r->ItemControlClass = AItemControlClass;
  r->Visible = AVisible;
  // Also makes the class known to the streaming system, which creates components by class name;
  // UnregisterAt takes both entries back.
  RegisterClass(AItemClass);
  FItems.push_back(std::move(r));
}

void TdxBarItemList::Unregister(TClass AItemClass) {
  for (Integer i = 0; i < Count(); ++i)
    if (FItems[i]->ItemClass == AItemClass) {
      UnregisterAt(i);
      return;
    }
}

void TdxBarItemList::UnregisterAt(Integer Index) {
  if (Index < 0 || Index >= Count()) return;
  // Reads the class from the record, so it must come before the erase that frees the record.
  UnRegisterClass(FItems[Index]->ItemClass);
  FItems.erase(FItems.begin() + Index);
}

TRegItemRecord* TdxBarItemList::Items(Integer Index) const {
  return Index >= 0 && Index < Count() ? FItems[Index].get() : nullptr;
}

TClass TdxBarItemList::ItemClasses(Integer Index) const {
  TRegItemRecord* r = Items(Index);
  return r ? r->ItemClass : nullptr;
}

TRegItemRecord* TdxBarItemList::Find(TClass AItemClass) const {
  for (const auto& r : FItems)
    if (r->ItemClass == AItemClass) return r.get();
  return nullptr;
}

Integer TdxBarItemList::VisibleItemCount() const {
  return static_cast<Integer>(std::count_if(FItems.begin(), FItems.end(), [](const auto& r) { return r->Visible; }));
}

// Index counts visible records and goes down only on those. With visible, hidden, visible and
// Index 1, the first takes it to 0, the hidden one is passed over and the third is returned. Past
// the last the result is null.
TClass TdxBarItemList::VisibleItemClasses(Integer Index) const {
  if (Index < 0) return nullptr;
  for (const auto& r : FItems)
    if (r->Visible && Index-- == 0) return r->ItemClass;
  return nullptr;
}

TdxBarItemList* GetBarItemList() {
  if (!GBarItemList && !GBarItemListFinalized) GBarItemList = new TdxBarItemList;
  return GBarItemList;
}

void RegisterBarItemClass(TClass AItemClass, TdxBarItemControlClass AItemControlClass, bool AVisible) {
  if (TdxBarItemList* l = GetBarItemList()) l->Add(AItemClass, AItemControlClass, AVisible);
}

void UnregisterBarItemClass(TClass AItemClass) {
  // Uses the global directly, so that no list is made just to remove something from it.
  if (GBarItemList) GBarItemList->Unregister(AItemClass);
}

// ---------------------------------------------------------------------------------------------
// Lists

Integer TdxObjectList::AddObjectOnce(TObject* AObject) {
  // Null is refused with -1, and an object already listed keeps its place, whose index is
  // returned.
  if (!AObject) return -1;
  Integer i = IndexOf(AObject);
  return i >= 0 ? i : Add(AObject);
}

TObject* TdxObjectList::Items(Integer Index) const {
  return Index >= 0 && Index < Count() ? TObjectList::Items(Index) : nullptr;
}

// Nulls and repeated entries of Source are dropped, so the result may be shorter than Source.
void TdxObjectList::CopyFrom(const TList& Source) {
  Clear();
  for (Integer i = 0; i < Source.Count(); ++i) AddObjectOnce(static_cast<TObject*>(Source.Items(i)));
}

TdxComponentList::TdxComponentList(TClass AItemClass) : TComponentList(false), FItemClass(AItemClass) {}

// A count above zero keeps OnChange from being called for whatever leaves the list from here on.
TdxComponentList::~TdxComponentList() { FUpdateCount = 1; }

// A call without a matching BeginUpdate does not take the count below zero. OnChange gets a null
// component here, since any number of changes may lie behind the lock.
void TdxComponentList::EndUpdate(bool Notify) {
  if (FUpdateCount > 0) --FUpdateCount;
  if (Notify && FUpdateCount == 0 && OnChange.Assigned()) OnChange(this, nullptr, claChanged);
}

void TdxComponentList::Notify(void* Ptr, TListNotification Action) {
  auto* c = static_cast<TComponent*>(Ptr);
  TClass cls = c ? c->ClassType() : nullptr;
  if (!cls || !cls->InheritsFrom(FItemClass)) {
    TComponentList::Notify(Ptr, Action);
    // A component of another class is put out again as soon as it is added. The Extract comes back
    // through this same branch, so neither OnNotify nor OnChange hears of it.
    if (Action == lnAdded) Extract(c);
    return;
  }
  TComponentList::Notify(Ptr, Action);
  ComponentNotify(c, Action);
  TdxComponentListAction a = Action == lnAdded ? claAdded : Action == lnExtracted ? claExtracted : claDeleted;
  // OnNotify is called even inside an update lock, while OnChange waits for the count to be zero.
  // ComponentNotify has run before both, so the recipients are already up to date for the
  // handlers.
  if (OnNotify.Assigned()) OnNotify(this, c, a);
  if (FUpdateCount == 0 && OnChange.Assigned()) OnChange(this, c, a);
}

TdxBarComponentList::TdxBarComponentList() : TdxComponentList(TdxBarComponent::StaticClass()) {}

TdxBarComponent* TdxBarComponentList::Component(Integer Index) const {
  return Index >= 0 && Index < Count() ? static_cast<TdxBarComponent*>(Items(Index)) : nullptr;
}

// Keeps the back reference NotifyLists goes by. A component being destroyed is left alone, as
// NotifyLists does nothing for it any more.
void TdxBarComponentList::ComponentNotify(TComponent* AComponent, TListNotification Action) {
  auto* c = static_cast<TdxBarComponent*>(AComponent);
  if (Action == lnAdded) {
    if (c->FRecipients.IndexOf(this) < 0) c->FRecipients.Add(this);
  } else if (!c->ComponentState().Contains(csDestroying)) {
    c->FRecipients.Remove(this);
  }
}

// ---------------------------------------------------------------------------------------------
// Bar components

VC_IMPLEMENT_CLASS(TdxBarComponent) {}

TdxBarComponent::TdxBarComponent(TComponent* AOwner) : TComponent(AOwner) {}

// Whoever holds a link to the component (a click under way on an item) learns that it went.
TdxBarComponent::~TdxBarComponent() { InvalidateObjectLinks(this); }

// Tells the lists holding the component that it changed, skipping those under an update lock. With
// Destroying they get null instead of the component.
void TdxBarComponent::NotifyLists(bool Destroying) {
  if (ComponentState().Contains(csDestroying)) return;
  for (Integer i = 0; i < FRecipients.Count(); ++i) {
    auto* l = static_cast<TdxComponentList*>(FRecipients.Items(i));
    if (l->UpdateCount() == 0 && l->OnChange.Assigned()) l->OnChange(l, Destroying ? nullptr : this, claChanged);
  }
}

// ---------------------------------------------------------------------------------------------
// Groups

VC_IMPLEMENT_CLASS(TdxBarGroup) {
  // A value equal to its default is not streamed, so the defaults must match what a new group
  // starts with.
  c.Property("Enabled", &TdxBarGroup::Enabled, &TdxBarGroup::SetEnabled).Default(true);
  c.Property("Visible", &TdxBarGroup::Visible, &TdxBarGroup::SetVisible).Default(ivAlways);
}

TdxBarGroup::TdxBarGroup(TComponent* AOwner) : TdxBarComponent(AOwner) {}

TdxBarGroup::~TdxBarGroup() {
  // Members no longer hear from this group's list.
  while (FItems.Count() > 0) FItems.Extract(FItems.Last());
}

// Looks through nested groups at any depth. The recursion ends because Add refuses cycles; the
// group itself does not count as contained, which is why Add tests for it separately.
bool TdxBarGroup::Contains(const TdxBarGroup* AGroup) const {
  for (Integer i = 0; i < FItems.Count(); ++i) {
    auto* g = dynamic_cast<TdxBarGroup*>(FItems.Items(i));
    if (g && (g == AGroup || g->Contains(AGroup))) return true;
  }
  return false;
}

void TdxBarGroup::Add(TdxBarComponent* AComponent) {
  if (!AComponent || FItems.IndexOf(AComponent) >= 0) return;
  // If A contains B, adding A to B finds B inside A and throws, before the list is touched.
  if (auto* g = dynamic_cast<TdxBarGroup*>(AComponent); g && (g == this || g->Contains(this)))
    throw Exception(ResolveResString(dxSBAR_RECURSIVEGROUPS));
  FItems.Add(AComponent);
}

Integer TdxBarGroup::IndexOf(TdxBarComponent* AComponent) const { return FItems.IndexOf(AComponent); }

void TdxBarGroup::Remove(TdxBarComponent* AComponent) { FItems.Remove(AComponent); }

// While loading, the names read so far are counted, though Items still gives null for members not
// yet resolved. Loops over real members therefore use FItems.Count().
Integer TdxBarGroup::Count() const {
  return FLoadedNames ? FLoadedNames->Count() : FItems.Count();
}

TdxBarComponent* TdxBarGroup::Items(Integer Index) const { return FItems.Component(Index); }

Integer TdxBarGroup::Index() const { return FBarManager ? FBarManager->FGroups.IndexOf(const_cast<TdxBarGroup*>(this)) : -1; }

void TdxBarGroup::SetIndex(Integer Value) {
  Integer i = Index();
  // Without a manager Index is -1 and the call does nothing.
  if (i >= 0 && Value != i) FBarManager->FGroups.Move(i, Value);
}

// Runs the step on every member, inside the manager's update lock when it may be taken (and
// releases only a lock it took).
template <class F>
static void ForEachMember(TdxBarGroup* G, TdxBarManager* M, Integer Count, bool MayLock, F Step) {
  bool lock = MayLock && M && !G->ComponentState().Contains(csLoading) && !G->ComponentState().Contains(csDestroying);
  if (lock) M->BeginUpdate();
  try {
    for (Integer i = 0; i < Count; ++i) Step(G->Items(i));
  } catch (...) {
    // A member's setter that throws must not leave the manager locked; the exception then goes on
    // to the caller.
    if (lock) M->EndUpdate();
    throw;
  }
  if (lock) M->EndUpdate();
}

void TdxBarGroup::SetEnabled(bool Value) {
  // There is no early exit for an unchanged value: setting it again brings members that were
  // changed one by one back in line.
  FEnabled = Value;
  // An open quick-customization menu is not rebuilt when the lock ends.
  TdxBarDesignController* d = GetBarDesignController();
  bool mayLock = !(d && d->QuickControl());
  ForEachMember(this, FBarManager, FItems.Count(), mayLock, [&](TdxBarComponent* c) { c->SetEnabled(Value); });
}

void TdxBarGroup::SetVisible(TdxBarItemVisible Value) {
  FVisible = Value;
  ForEachMember(this, FBarManager, FItems.Count(), true, [&](TdxBarComponent* c) { c->SetVisible(Value); });
}

bool TdxBarGroup::HasParent() const { return FBarManager || FindOwnedBarManager(Owner()); }

TComponent* TdxBarGroup::GetParentComponent() const { return FBarManager; }

void TdxBarGroup::SetParentComponent(TComponent* Value) {
  if (auto* m = dynamic_cast<TdxBarManager*>(Value)) {
    // Entered once, however often the parent is set; a parent that is not a manager is ignored.
    if (m->FGroups.IndexOf(this) < 0) m->FGroups.Add(this);
    FBarManager = m;
  }
}

void TdxBarGroup::ChangeName(const String& NewName) {
  TdxBarComponent::ChangeName(NewName);
  // Comes after the inherited call, so that handlers already read the new name.
  NotifyLists(false);
}

void TdxBarGroup::DefineProperties(TFiler& Filer) {
  TdxBarComponent::DefineProperties(Filer);
  // Against its counterpart in an inherited layout the names are written only where they differ:
  // a group emptied there must say so, or the counterpart's members come back on loading.
  bool write = FItems.Count() > 0;
  if (auto* ancestor = dynamic_cast<TdxBarGroup*>(Filer.Ancestor())) {
    write = ancestor->FItems.Count() != FItems.Count();
    // Names are compared place by place, so the same members in another order count as a
    // difference.
    for (Integer i = 0; !write && i < FItems.Count(); ++i)
      write = ancestor->FItems.Items(i)->Name() != FItems.Items(i)->Name();
  }
  Filer.DefineProperty(
      "Items", [this](TReader& r) { ReadItems(r); }, [this](TWriter& w) { WriteItems(w); }, write);
}

// While loading, members may not exist yet, so names are only collected and Loaded looks them up.
// Otherwise the present members go and the names are resolved at once. Either way the new list
// replaces the old one.
void TdxBarGroup::ReadItems(TReader& Reader) {
  bool loading = ComponentState().Contains(csLoading);
  if (loading) {
    if (!FLoadedNames) FLoadedNames = std::make_unique<TStringList>();
    FLoadedNames->Clear();
  } else {
    while (FItems.Count() > 0) FItems.Extract(FItems.Last());
  }
  TComponent* root = FBarManager ? FBarManager->Owner() : Owner();
  Reader.ReadListBegin();
  while (!Reader.EndOfList()) {
    String name = Reader.ReadString();
    if (loading) {
      FLoadedNames->Add(name);
    } else if (root) {
      // A name that finds no bar component is skipped. The string has been read by then, so the
      // reader stays in step.
      if (auto* c = dynamic_cast<TdxBarComponent*>(root->FindComponent(name))) Add(c);
    }
  }
  Reader.ReadListEnd();
}

void TdxBarGroup::WriteItems(TWriter& Writer) {
  Writer.WriteListBegin();
  for (Integer i = 0; i < FItems.Count(); ++i) Writer.WriteString(FItems.Items(i)->Name());
  Writer.WriteListEnd();
}

void TdxBarGroup::Loaded() {
  TdxBarComponent::Loaded();
  if (!FLoadedNames) return;
  // Moved out of the field first: from here on Count reports the real members, and a second Loaded
  // has nothing to do.
  std::unique_ptr<TStringList> names = std::move(FLoadedNames);
  TComponent* root = FBarManager ? FBarManager->Owner() : Owner();
  for (Integer i = 0; root && i < names->Count(); ++i)
    if (auto* c = dynamic_cast<TdxBarComponent*>(root->FindComponent(names->Strings(i)))) Add(c);
}

// ---------------------------------------------------------------------------------------------
// Manager list

TdxBarManager* TdxBarManagerList::GetBarManager(Integer Index) const {
  return static_cast<TdxBarManager*>(Items(Index));
}

TdxBarManager* TdxBarManagerList::FindCustomizingManager() const {
  for (Integer i = 0; i < Count(); ++i)
    if (GetBarManager(i)->IsCustomizing()) return GetBarManager(i);
  return nullptr;
}

// Walks the list as a ring until an active manager turns up, and gives AManager back when it comes
// round to it or does not know it. With three managers, going back from 0 gives (0 + 3 - 1) % 3 =
// 2; adding Count() keeps the index from going negative.
TdxBarManager* TdxBarManagerList::NextManager(TdxBarManager* AManager, bool Forward) const {
  Integer start = IndexOf(AManager);
  if (start < 0 || Count() == 0) return AManager;
  TCustomForm* form = AManager->GetTopForm();
  for (Integer i = start;;) {
    i = Forward ? (i + 1) % Count() : (i + Count() - 1) % Count();
    if (i == start) return AManager;
    if (IsActiveChildManager(GetBarManager(i), form)) return GetBarManager(i);
  }
}

bool IsActiveChildManager(TdxBarManager* AManager, TCustomForm* AForm) {
  auto* owner = AManager ? dynamic_cast<TWinControl*>(AManager->Owner()) : nullptr;
  // Both handles must exist already, since asking for Handle would create the window.
  if (!owner || !AForm || !owner->HandleAllocated() || !AForm->HandleAllocated()) return false;
  HWND formWnd = AForm->Handle(), ownerWnd = owner->Handle();
  if (ownerWnd != formWnd && !IsChild(formWnd, ownerWnd)) return false;
  // a manager on an MDI child counts only while that child is the active one
  TCustomForm* child = AManager->GetFormUpToMDIChild();
  return !IsMDIChildForm(child) || !child->HandleAllocated() || GetActiveMDIChildWindow() == child->Handle();
}

TdxBarManagerList* BarManagerList() {
  if (!GBarManagerList) GBarManagerList = new TdxBarManagerList;
  return GBarManagerList;
}

void RegisterBarManager(TdxBarManager* AManager) {
  TdxBarManagerList* l = BarManagerList();
  if (l->IndexOf(AManager) >= 0) return;
  if (l->Count() == 0) InstallBarHooks();
  l->Add(AManager);
  // One hint window serves every manager; it lives until the last manager goes.
  if (!AManager->IsDesigning()) BarHintWindow();
}

void UnregisterBarManager(TdxBarManager* AManager) {
  // A manager that is not listed must not reach the teardown below, which would take the hooks
  // from under the others.
  if (!GBarManagerList || GBarManagerList->IndexOf(AManager) < 0) return;
  // Extract hands the manager back without freeing it.
  GBarManagerList->Extract(AManager);
  if (GBarManagerList->Count() > 0) return;
  RemoveBarHooks();
  FreeBarHintWindow();
}

// Tries AControl as a manager itself, then the managers AControl owns directly; owners further up
// are not searched. A redirect that gives null leaves the form as the one to look for.
TdxBarManager* FindOwnedBarManager(TComponent* AControl) {
  if (auto* m = dynamic_cast<TdxBarManager*>(AControl)) return m;
  // A parentless form may be served by the manager of another component.
  if (auto* form = dynamic_cast<TCustomForm*>(AControl); form && !form->Parent() && BarFormRedirectHook())
    if (TComponent* target = BarFormRedirectHook()(form)) AControl = target;
  if (!AControl || !GBarManagerList) return nullptr;
  for (Integer i = 0; i < GBarManagerList->Count(); ++i)
    if (GBarManagerList->GetBarManager(i)->Owner() == AControl) return GBarManagerList->GetBarManager(i);
  return nullptr;
}

void InitializeDxBar() {
  // Must come before the item kinds register below: while the flag is set, RegisterBarItemClass
  // does nothing.
  GBarItemListFinalized = false;
  ReviveBarDesignController();
  ReviveBarPainters();
  FreeBarCanvas(false);
  RegisterClasses({TdxBarGroup::StaticClass(), TdxBarManager::StaticClass(), TdxBar::StaticClass()});
  BarManagerList();
  ReadScreenColorDepth();
  FreeCheckerBrush(false);
  CreateCheckerBrush();
  CreateBarNavigationController();
  // The cursors of dragging bar items and of sizing edits on bars.
  if (Screen) {
    Screen->SetCursors(crdxBarDrag, LoadCursor(nullptr, "DXBARDRAGCURSOR"));
    Screen->SetCursors(crdxBarDragCopy, LoadCursor(nullptr, "DXBARDRAGCOPYCURSOR"));
    Screen->SetCursors(crdxBarDragNoDrop, LoadCursor(nullptr, "DXBARDRAGNODROPCURSOR"));
    Screen->SetCursors(crdxBarEditSizing, LoadCursor(nullptr, "DXBAREDITSIZINGCURSOR"));
  }
  InitializeDxBarItems();
  InitializeDxBarControls();
  InitializeDxBarApplicationMenu();
  InitializeDxBarCustomizingMenus();
  InitializeDxBarSystemMenu();
  // The extended kinds follow the bar unit's own.
  InitializeDxBarExtItems();
}

void FinalizeDxBar() {
  FinalizeDxBarExtItems();
  FinalizeBarDesignController();
  FinalizeDxBarControls();
  DestroyBarNavigationController();
  FreeBarHintWindow();
  FinalizeBarPainters();
  FreeBarCanvas(true);
  FreeCheckerBrush(true);
  // Set before the list goes, so that a late registration cannot make a new one that would never
  // be freed.
  GBarItemListFinalized = true;
  delete GBarItemList;
  GBarItemList = nullptr;
  // Normally done as the last manager unregisters; this covers managers still listed now. With the
  // list pointer null afterwards, a later UnregisterBarManager returns at once.
  RemoveBarHooks();
  delete GBarManagerList;
  GBarManagerList = nullptr;
}
