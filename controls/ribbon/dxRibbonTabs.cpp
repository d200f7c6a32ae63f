// Tabs and their groups: which toolbar a group may hold, how the binding is streamed and what
// happens when a toolbar goes.
#include "dxRibbon.h"
#include "dxBarFinally.h"

#include "Streaming.h"
#include "dxBarAccessibility.h"

// Binds toolbars to the groups of a ribbon's tabs and keeps each bound toolbar docked where it can
// be shown. A tab owns one dock control and a collection of groups, and a group holds at most one
// toolbar, which several tabs may share although it lies in one dock control at a time. Setting a
// group's toolbar releases the old one, registers the tab for the new one's removal and docks it;
// activating a tab fetches the toolbars that lie elsewhere. When streamed, a binding is only a
// name until the tab's Loaded looks it up in the bar manager. Tabs and groups report their changes
// to the ribbon, which lays itself out again.
VC_IMPLEMENT_CLASS(TdxRibbonTabGroup) {
  c.Property("CanCollapse", &TdxRibbonTabGroup::CanCollapse, &TdxRibbonTabGroup::SetCanCollapse).Default(true);
  // Not stored as a property: DefineProperties streams the binding as the toolbar's name instead.
  c.Property("ToolBar", &TdxRibbonTabGroup::ToolBar, &TdxRibbonTabGroup::SetToolBar).Stored(false);
}

VC_IMPLEMENT_CLASS(TdxRibbonTabGroups) {}

VC_IMPLEMENT_CLASS(TdxRibbonTab) {
  c.Property("Active", &TdxRibbonTab::Active, &TdxRibbonTab::SetActive).Default(false);
  c.Property("Caption", &TdxRibbonTab::Caption, &TdxRibbonTab::SetCaption);
  c.Property("Groups", &TdxRibbonTab::Groups, &TdxRibbonTab::SetGroups);
  c.Property("KeyTip", &TdxRibbonTab::KeyTip, &TdxRibbonTab::SetKeyTip);
  c.Property("Visible", &TdxRibbonTab::Visible, &TdxRibbonTab::SetVisible).Default(true);
  // Has a getter only, as the value is worked out from the visible tabs before this one.
  c.Property("VisibleIndex", &TdxRibbonTab::VisibleIndex);
}

VC_IMPLEMENT_CLASS(TdxRibbonTabCollection) {}

// ---------------------------------------------------------------------------------------------
// Group

TdxRibbonTabGroup::TdxRibbonTabGroup(TCollection* Collection) : TCollectionItem(Collection) {
  // The base constructor has already put the group into the collection, and Notify marked it as
  // under construction. Clearing the mark here lets ToolBar() answer again and sends the change
  // report that Notify held back.
  if (auto* groups = dynamic_cast<TdxRibbonTabGroups*>(Collection); groups && groups->IsConstructing(this)) {
    groups->FConstructing = nullptr;
    if (groups->Tab()->Ribbon()) groups->Tab()->Ribbon()->Changed();
  }
}

TdxRibbonTabGroup::~TdxRibbonTabGroup() {
  // Runs while the group still has its collection, because the tab and the ribbon are found
  // through it. The pointer is cleared next so that the relayout below finds an empty group.
  ReleaseToolbar();
  FToolBar = nullptr;
  // Leave the collection while still whole: the relayout its removal causes walks the groups.
  SetCollection(nullptr);
}

TdxRibbonTab* TdxRibbonTabGroup::Tab() const {
  auto* groups = dynamic_cast<TdxRibbonTabGroups*>(Collection());
  return groups ? groups->Tab() : nullptr;
}

TdxCustomRibbon* TdxRibbonTabGroup::Ribbon() const {
  TdxRibbonTab* tab = Tab();
  return tab ? tab->Ribbon() : nullptr;
}

// A group is listed in its collection before its own fields are initialised, so a walk over the
// groups at that moment must get null instead of reading FToolBar.
TdxBar* TdxRibbonTabGroup::ToolBar() const {
  auto* groups = dynamic_cast<TdxRibbonTabGroups*>(Collection());
  return groups && groups->IsConstructing(this) ? nullptr : FToolBar;
}

void TdxRibbonTabGroup::SetCanCollapse(bool Value) {
  if (FCanCollapse == Value) return;
  FCanCollapse = Value;
  if (FToolBar)
    if (TdxBarControl* control = FToolBar->GetBarControl()) control->RebuildBar();
}

void TdxRibbonTabGroup::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxRibbonTabGroup*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  SetCanCollapse(source->CanCollapse());
  SetToolBar(source->ToolBar());
}

// Takes the toolbar out of this tab: into the first other tab that also has a group for it, else
// undocked. FToolBar itself stays set, since callers still need it for the quick access toolbar;
// clearing or replacing it is up to them.
void TdxRibbonTabGroup::ReleaseToolbar() {
  if (!FToolBar) return;
  TdxBar* bar = FToolBar;
  TdxRibbonTab* tab = Tab();
  TdxCustomRibbon* ribbon = Ribbon();
  if (ribbon && ribbon->Tabs() && !ribbon->IsDestroying()) {
    TdxRibbonTabCollection* tabs = ribbon->Tabs();
    for (Integer i = 0; i < tabs->Count(); ++i) {
      TdxRibbonTab* other = tabs->Items(i);
      // This tab is skipped because SetToolBar allows a toolbar only once per tab, and a tab being
      // destroyed because its dock control is about to go.
      if (other == tab || other->IsDestroying()) continue;
      for (Integer j = 0; j < other->Groups()->Count(); ++j)
        if (other->Groups()->Items(j)->ToolBar() == bar) {
          // Straight into that tab: the group's own docking would leave it where it still lies.
          MoveBarToDockControl(bar, other->DockControl());
          return;
        }
    }
  }
  // While the whole ribbon is being destroyed the toolbar is left where it lies. A group without a
  // ribbon still undocks it.
  if (!ribbon || !ribbon->IsDestroying()) UndockBar(bar);
}

// Binds, replaces or removes the toolbar. Null on a bound group deletes the group itself, so a
// caller must not touch the group afterwards; null on an empty group returns early and deletes
// nothing.
void TdxRibbonTabGroup::SetToolBar(TdxBar* Value) {
  TdxCustomRibbon* ribbon = Ribbon();
  // A toolbar of another bar manager, or any toolbar while the group has no ribbon, is ignored
  // without an exception. Past this line a non-null Value implies a ribbon, which is why the code
  // below the null branch uses it untested.
  if (Value && (!ribbon || Value->GetBarManager() != ribbon->BarManager())) return;
  if (Value == FToolBar) return;
  if (!Value) {
    ReleaseToolbar();
    if (ribbon && ribbon->QuickAccessToolbar()) ribbon->QuickAccessToolbar()->ReleaseGroupButton(FToolBar, true);
    FToolBar = nullptr;
    delete this;
    return;
  }
  // Checked before the old toolbar is let go, so a refused value leaves the group as it was.
  if (ribbon->QuickAccessToolbar() && ribbon->QuickAccessToolbar()->Toolbar() == Value)
    throw EdxRibbonException("This toolbar is already used as the QuickAccessToolbar");
  // Only this tab's groups are searched: the same toolbar in a group of another tab is allowed.
  for (Integer i = 0; i < Collection()->Count(); ++i) {
    auto* other = static_cast<TdxRibbonTabGroup*>(Collection()->Items(i));
    if (other != this && other->ToolBar() == Value)
      throw EdxRibbonException("At least one group in this tab already contains this toolbar");
  }
  ReleaseToolbar();
  if (FToolBar && ribbon->QuickAccessToolbar()) ribbon->QuickAccessToolbar()->ReleaseGroupButton(FToolBar, true);
  FToolBar = Value;
  // A group is no component and cannot be notified itself, so its tab is registered and clears the
  // binding in TdxRibbonTab::Notification.
  if (TdxRibbonTab* tab = Tab()) Value->FreeNotification(tab);
  DockToolbar(Value);
  if (auto* groups = dynamic_cast<TdxRibbonTabGroups*>(Collection())) groups->Tab()->Ribbon()->Changed();
}

// Moves the toolbar into this tab's dock control unless the tab is inactive and the active tab has
// the toolbar now. With tabs A (active) and B sharing a toolbar, binding it in B leaves it showing
// in A; B fetches it in DockToolbars once activated.
void TdxRibbonTabGroup::DockToolbar(TdxBar* ABar) {
  TdxRibbonTab* tab = Tab();
  if (!tab || !ABar) return;
  if (!tab->Active())
    for (Integer i = 0; tab->Ribbon() && i < tab->Ribbon()->Tabs()->Count(); ++i) {
      TdxRibbonTab* other = tab->Ribbon()->Tabs()->Items(i);
      if (other != tab && other->Active() && other->DockControl() && ABar->DockControl() == other->DockControl()) return;
    }
  MoveBarToDockControl(ABar, tab->DockControl());
}

void TdxRibbonTabGroup::ResolveLoadedToolbar() {
  if (FLoadedToolbarName.empty()) return;
  // The name is taken and cleared before the lookup, so each streamed name is resolved once and a
  // repeated call does nothing.
  const String name = FLoadedToolbarName;
  FLoadedToolbarName.clear();
  TdxCustomRibbon* ribbon = Ribbon();
  // A name no toolbar has leaves the group empty.
  TdxBarManager* manager = ribbon ? ribbon->BarManager() : nullptr;
  if (TdxBar* bar = manager ? manager->FindBarByName(name) : nullptr) SetToolBar(bar);
}

void TdxRibbonTabGroup::DefineProperties(TFiler& Filer) {
  TCollectionItem::DefineProperties(Filer);
  // Against an inherited layout only a binding that differs from the ancestor group's is written,
  // an empty name for one the ancestor has and this group lost.
  bool hasData = FToolBar != nullptr;
  if (auto* ancestor = dynamic_cast<TdxRibbonTabGroup*>(Filer.Ancestor())) {
    const TdxBar* inherited = ancestor->ToolBar();
    // Names are compared, not pointers. With "Bar1" in the ancestor, "Bar1" here writes nothing,
    // "Bar2" writes "Bar2", and no toolbar here writes an empty name.
    hasData = (FToolBar != nullptr) != (inherited != nullptr) ||
              (FToolBar && inherited && FToolBar->Name() != inherited->Name());
  }
  Filer.DefineProperty(
      "ToolbarName", [this](TReader& r) { ReadToolbarName(r); }, [this](TWriter& w) { WriteToolbarName(w); },
      hasData);
}

// Only remembers the name, because the toolbar it refers to may not have been read yet.
void TdxRibbonTabGroup::ReadToolbarName(TReader& Reader) { FLoadedToolbarName = Reader.ReadString(); }

void TdxRibbonTabGroup::WriteToolbarName(TWriter& Writer) { Writer.WriteString(FToolBar ? FToolBar->Name() : String()); }

// ---------------------------------------------------------------------------------------------
// Group collection

namespace {
// A null or unrelated class is replaced by TdxRibbonTabGroup, since the items are cast to that
// type without a further check.
TClass CheckedGroupClass(const TdxRibbonTab* ATab) {
  const TClass cls = ATab->GroupClass();
  return cls && cls->InheritsFrom(TdxRibbonTabGroup::StaticClass()) ? cls : TdxRibbonTabGroup::StaticClass();
}
}  // namespace

TdxRibbonTabGroups::TdxRibbonTabGroups(TdxRibbonTab* ATab) : TCollection(CheckedGroupClass(ATab)), FTab(ATab) {}

TPersistent* TdxRibbonTabGroups::GetOwner() const { return FTab; }

void TdxRibbonTabGroups::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TCollection::Notify(Item, Action);
  // A group is announced from inside its own construction, before it is whole; the group
  // reports itself once it is.
  if (Action == cnAdded) {
    FConstructing = Item;
    return;
  }
  if (FTab->Ribbon()) FTab->Ribbon()->Changed();
}

void TdxRibbonTabGroups::Update(TCollectionItem* Item) {
  (void)Item;
  // While a group is under construction a relayout would reach it half built, so nothing happens
  // until its constructor reports the change.
  if (FConstructing || !FTab->Ribbon()) return;
  FTab->Ribbon()->Changed();
  if (FTab->Active() && FTab->DockControl()) FTab->DockControl()->Rearrange();
}

void TdxRibbonTabGroups::ResolveLoadedToolbars() {
  // Backwards, with the index tested again, so a group that disappears while another is resolved
  // neither shifts an unvisited one nor leaves a stale index.
  for (Integer i = Count() - 1; i >= 0; --i)
    if (i < Count()) Items(i)->ResolveLoadedToolbar();
}

// ---------------------------------------------------------------------------------------------
// Tab

TdxRibbonTab::TdxRibbonTab(TComponent* AOwner) : TcxComponentCollectionItem(AOwner) {}

void TdxRibbonTab::AfterConstruction() {
  TcxComponentCollectionItem::AfterConstruction();
  MakeDockControl();
}

void TdxRibbonTab::MakeDockControl() {
  // A constructor reaches only this class's slot; a descendant's is asked once the tab is whole.
  if (FDockControlMade || IsDestroying()) return;
  // Set before the creation, so a nested call makes no second control and a null result is not
  // asked for again. AfterConstruction and SetRibbon both come here, and the first to arrive does
  // the work.
  FDockControlMade = true;
  FDockControl = CreateDockControl();
  if (FDockControl) {
    // Stays hidden until Activate or UpdateDockControl shows it.
    FDockControl->SetVisible(false);
    FDockControl->SetAllowDocking(false);
  }
}

TdxRibbonTab::~TdxRibbonTab() {
  // Does nothing if BeforeDestruction has already torn the tab down; otherwise it is done here,
  // before the tab leaves its collection.
  TearDown();
  if (Collection()) Collection()->RemoveItem(this);
}

void TdxRibbonTab::BeforeDestruction() {
  // TComponent's step comes first so that the tab already counts as being destroyed while its
  // groups release their toolbars.
  TComponent::BeforeDestruction();
  TearDown();
  TcxComponentCollectionItem::BeforeDestruction();
}

// Runs once, whichever of BeforeDestruction and the destructor comes first. The groups go before
// the dock control because their destructors move the toolbars out of it.
void TdxRibbonTab::TearDown() {
  if (std::exchange(FTornDown, true)) return;
  if (FRibbon) {
    // A tab that goes neither fades nor stays the hot object.
    if (FRibbon->Fader()) FRibbon->Fader()->EndFadeOf(this, true);
    FRibbon->ForgetHotObject(this);
  }
  DetachBarAccessibilityHelper(FAccessibilityHelper);
  // Must be read while the tab is still in the collection; -1 stands for a tab in none.
  FSavedIndex = Collection() ? Collection()->IndexOf(this) : -1;
  FGroups.reset();
  delete FDockControl;
  FDockControl = nullptr;
}

// The collection is made on first request. Methods that test FGroups directly treat null as no
// groups and so avoid creating one.
TdxRibbonTabGroups* TdxRibbonTab::Groups() const {
  if (!FGroups) FGroups = std::make_unique<TdxRibbonTabGroups>(const_cast<TdxRibbonTab*>(this));
  return FGroups.get();
}

TClass TdxRibbonTab::GroupClass() const { return TdxRibbonTabGroup::StaticClass(); }

TcxComponentCollection* TdxRibbonTab::CollectionOfParent(TComponent* AParent) {
  auto* ribbon = dynamic_cast<TdxCustomRibbon*>(AParent);
  return ribbon ? ribbon->Tabs() : nullptr;
}

String TdxRibbonTab::ItemDisplayName() const { return Format("%s - '%s'", {Name(), FCaption}); }

bool TdxRibbonTab::Active() const { return FRibbon && FRibbon->ActiveTab() == this; }

// False is ignored: being active is not stored here but follows from the ribbon's ActiveTab.
void TdxRibbonTab::SetActive(bool Value) {
  if (Value && FRibbon) FRibbon->SetActiveTab(this);
}

void TdxRibbonTab::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  if (FRibbon) FRibbon->Changed();
}

void TdxRibbonTab::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  if (FRibbon) {
    // An active tab that gets hidden first passes the activity on, then the ribbon is told of the
    // change.
    if (!Value && Active()) FRibbon->ActivateNearestTab(this);
    FRibbon->Changed();
  }
}

// Position among the visible tabs, -1 for a hidden tab or one without a ribbon. With A visible, B
// hidden and C visible, A gives 0, B gives -1 and C gives 1.
Integer TdxRibbonTab::VisibleIndex() const {
  if (!FVisible || !FRibbon) return -1;
  Integer index = 0;
  for (Integer i = 0; i < FRibbon->Tabs()->Count(); ++i) {
    TdxRibbonTab* t = FRibbon->Tabs()->Items(i);
    if (t == this) return index;
    if (t->Visible()) ++index;
  }
  return -1;
}

void TdxRibbonTab::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxRibbonTab*>(Source);
  if (!source) {
    TcxComponentCollectionItem::Assign(Source);
    return;
  }
  // Holds the ribbon's updates until all properties are copied. Copying the groups can throw, for
  // instance when SetToolBar refuses a toolbar, so the catch block balances BeginUpdate before
  // passing the exception on.
  if (FRibbon) FRibbon->BeginUpdate();
  try {
    SetActive(source->Active());
    SetCaption(source->Caption());
    Groups()->Assign(source->Groups());
    SetKeyTip(source->KeyTip());
    SetVisible(source->Visible());
  } catch (...) {
    if (FRibbon) FRibbon->EndUpdate();
    throw;
  }
  if (FRibbon) FRibbon->EndUpdate();
}

void TdxRibbonTab::SetName(const String& NewName) {
  // The caption follows the name while they are the same.
  const bool follow = !ComponentState().Contains(csLoading) && Name() == FCaption &&
                      !(Owner() && Owner()->ComponentState().Contains(csLoading));
  TcxComponentCollectionItem::SetName(NewName);
  if (follow) SetCaption(NewName);
}

void TdxRibbonTab::Loaded() {
  TcxComponentCollectionItem::Loaded();
  // Resolved only now because the toolbars' names have to be known to the bar manager first.
  if (FGroups) FGroups->ResolveLoadedToolbars();
}

void TdxRibbonTab::SetRibbon(TdxCustomRibbon* Value) {
  if (FRibbon == Value) return;
  // A tab a program made with new is whole once it joins a ribbon's tabs.
  if (Value) MakeDockControl();
  FRibbon = Value;
  if (FRibbon && FDockControl) {
    FDockControl->SetBarManager(FRibbon->BarManager());
    FDockControl->SetParent(FRibbon->GroupsDockControlSite());
  }
}

// Gives the dock control the manager, then docks the bound toolbars again; DockToolbar still
// leaves a shared one with the active tab.
void TdxRibbonTab::BindBarManager(TdxBarManager* AManager) {
  if (FDockControl) FDockControl->SetBarManager(AManager);
  for (Integer i = 0; FGroups && i < FGroups->Count(); ++i)
    if (TdxBar* bar = FGroups->Items(i)->ToolBar()) FGroups->Items(i)->DockToolbar(bar);
}

void TdxRibbonTab::MakeVisible() {
  SetVisible(true);
  if (FRibbon) FRibbon->ViewInfo()->TabsViewInfo()->MakeTabVisible(this);
}

void TdxRibbonTab::Activate() {
  MakeVisible();
  if (FRibbon && FRibbon->ShowTabGroups()) {
    UpdateDockControl();
    DockToolbars();
    // Needed besides UpdateDockControl, which returns without doing anything while the ribbon's
    // layout is locked.
    if (FDockControl) FDockControl->SetVisible(true);
  } else {
    // Without shown groups the toolbars wait docked for the groups popup to show them.
    DockToolbars();
  }
}

void TdxRibbonTab::Deactivate() {
  // The toolbars stay docked in the hidden control; another tab that shares one takes it over when
  // activated.
  if (!IsDestroying() && FDockControl) FDockControl->SetVisible(false);
}

void TdxRibbonTab::GroupsAreaBounds(TRect& R) {
  TcxControl* site = FRibbon ? FRibbon->GroupsDockControlSite() : nullptr;
  R = site ? TRect{0, 0, site->Width(), site->Height()} : TRect{};
  if (!FRibbon) return;
  const TRect m = FRibbon->ViewInfo()->GetGroupsAreaMargins();
  // The margins are four widths, not a rectangle: a site of 800 by 100 with margins 3, 2, 3, 4
  // gives the area 3, 2, 797, 96.
  R.left += m.left;
  R.top += m.top;
  R.right -= m.right;
  R.bottom -= m.bottom;
}

// Fetches toolbars that a sharing tab holds at the moment; those already here are not moved again.
void TdxRibbonTab::DockToolbars() {
  for (Integer i = 0; FGroups && i < FGroups->Count(); ++i) {
    TdxBar* bar = FGroups->Items(i)->ToolBar();
    if (bar && bar->DockControl() != FDockControl) MoveBarToDockControl(bar, FDockControl);
  }
}

bool TdxRibbonTab::IsDockControlVisible() const { return FDockControl && FDockControl->Visible(); }

void TdxRibbonTab::UpdateDockControl() {
  if (!FRibbon || FRibbon->IsLayoutLocked() || !FDockControl) return;
  // The groups popup of a minimized ribbon shows them too.
  const bool show = FVisible && FRibbon->AreGroupsShown() && Active();
  FDockControl->SetVisible(show);
  if (show) {
    TRect r;
    GroupsAreaBounds(r);
    // The rows are calculated for the area before the control is given its bounds, which
    // UpdateDockControlBounds works out afresh.
    CalculateDockControl(r);
    UpdateDockControlBounds();
  }
}

void TdxRibbonTab::UpdateDockControlBounds() {
  if (!FRibbon || FRibbon->IsLayoutLocked() || !FDockControl) return;
  TRect r;
  GroupsAreaBounds(r);
  FDockControl->SetBoundsRect(r);
}

// Walks the dock control by row and column and passes over bars without a window.
void TdxRibbonTab::RefreshBarFonts() {
  if (!FDockControl) return;
  for (Integer i = 0; i < FDockControl->GetRowCount(); ++i) {
    TdxDockRow* row = FDockControl->GetRow(i);
    for (Integer j = 0; j < row->GetColCount(); ++j)
      if (TdxBarControl* control = row->GetCol(j)->BarControl())
        if (control->HandleAllocated()) {
          // The window's own font is what its hosted controls and copies read.
          if (TFont* font = control->BarFont()) control->Font()->Assign(font);
          control->Perform(CM_FONTCHANGED, 0, 0);
        }
  }
}

void TdxRibbonTab::InvalidateHeader() {
  if (!FRibbon) return;
  if (TdxRibbonTabViewInfo* info = FRibbon->ViewInfo()->TabsViewInfo()->FindItem(this))
    FRibbon->InvalidateRectIfHandle(info->Bounds(), false);
  if (FRibbon->GroupsDockControlSite()) FRibbon->GroupsDockControlSite()->Invalidate();
}

bool TdxRibbonTab::IsHot() const {
  // -1 means the real hot state applies; 0 and 1 force the normal or hot look while
  // GetFadingParams renders its pictures.
  if (FForcedHot >= 0) return FForcedHot == 1;
  return FRibbon && FRibbon->HotObject() == this;
}

// Also establishes what GetFadingParams relies on untested: a ribbon and a view item for this tab,
// here with bounds that are not empty.
bool TdxRibbonTab::CanFade() {
  if (!FRibbon || !FRibbon->HandleAllocated() || FRibbon->IsDestroying() || FRibbon->InDesignMode()) return false;
  TdxRibbonTabViewInfo* info = FRibbon->ViewInfo()->TabsViewInfo()->FindItem(this);
  return info && !IsRectEmpty(&info->Bounds()) && FRibbon->ViewInfo()->HasTabHeaders();
}

// Both pictures are handed over to the caller as raw pointers. The normal one stays in its
// unique_ptr until the hot one is finished, so it is freed if that rendering throws. The four
// integers are left as the caller set them.
void TdxRibbonTab::GetFadingParams(TBitmap*& ANormal, TBitmap*& AHot, Integer&, Integer&, Integer&, Integer&) {
  const TRect r = FRibbon->ViewInfo()->TabsViewInfo()->FindItem(this)->Bounds();
  // The ribbon paints itself into a picture of the header's place, the header in the asked state.
  auto render = [&](bool Hot) {
    auto picture = std::make_unique<TBitmap>();
    picture->SetPixelFormat(pf32bit);
    picture->SetSize(r.right - r.left, r.bottom - r.top);
    HDC dc = picture->Canvas()->Handle();
    // Shifts the origin so that the header lands in the picture's corner: a header at 120, 5 is
    // drawn at 0, 0, and the rest of the ribbon falls outside.
    SetWindowOrgEx(dc, r.left, r.top, nullptr);
    FForcedHot = Hot ? 1 : 0;
    // Ends the forced state even when the painting throws; otherwise the tab would keep one look
    // and show no fade.
    TdxBarFinally restore{[this] { FForcedHot = -1; }};
    {
      TcxCanvas canvas(picture->Canvas());
      FRibbon->ViewInfo()->Paint(&canvas);
    }
    SetWindowOrgEx(dc, 0, 0, nullptr);
    return picture;
  };
  std::unique_ptr<TBitmap> normal = render(false);
  AHot = render(true).release();
  ANormal = normal.release();
  FFade.Start(ANormal, AHot);
}

void TdxRibbonTab::DrawFadeImage(TBitmap* ABitmap) {
  FFade.Take(ABitmap);
  InvalidateHeader();
}

TBitmap* TdxRibbonTab::FadeImage() const {
  // A forced state means an end picture is being rendered, and that must not contain a frame of a
  // running fade.
  if (FForcedHot >= 0 || !FFade.Running()) return nullptr;
  // Before the first frame the header keeps the look it had.
  TdxFadingElement* e = FRibbon && FRibbon->Fader() ? FRibbon->Fader()->Find(const_cast<TdxRibbonTab*>(this)) : nullptr;
  return FFade.Current(e);
}

bool TdxRibbonTab::IsKeyboardSelected() const {
  return FAccessibilityHelper && FAccessibilityHelper->IsNavigationSelected();
}

void TdxRibbonTab::Notification(TComponent* AComponent, TOperation Operation) {
  TcxComponentCollectionItem::Notification(AComponent, Operation);
  if (Operation != opRemove || IsDestroying() || !FGroups || (FRibbon && FRibbon->IsDestroying())) return;
  // SetToolBar(nullptr) deletes the group, hence the backward walk and the repeated range check.
  for (Integer i = FGroups->Count() - 1; i >= 0; --i)
    if (i < FGroups->Count() && FGroups->Items(i)->ToolBar() == AComponent) FGroups->Items(i)->SetToolBar(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Tab collection

TdxRibbonTabCollection::TdxRibbonTabCollection(TdxCustomRibbon* ARibbon)
    : TcxComponentCollection(ARibbon, TdxRibbonTab::StaticClass()), FRibbon(ARibbon) {}

TdxRibbonTabCollection::~TdxRibbonTabCollection() {
  DetachBarAccessibilityHelper(FAccessibilityHelper);
  // Each tab removes itself from the collection in its destructor, so deleting from the end keeps
  // the remaining indexes valid.
  for (Integer i = Count() - 1; i >= 0; --i) delete Items(i);
}

TdxRibbonTab* TdxRibbonTabCollection::Add() { return static_cast<TdxRibbonTab*>(AddNewItem()); }

// The ribbon chooses the class, which has to be TdxRibbonTab or a descendant because Add and the
// other methods cast to it unchecked.
TClass TdxRibbonTabCollection::NewItemClass() const { return FRibbon->TabClass(); }

void TdxRibbonTabCollection::BindBarManager(TdxBarManager* AManager) {
  for (Integer i = 0; i < Count(); ++i) Items(i)->BindBarManager(AManager);
}

void TdxRibbonTabCollection::NotifyItemAction(TcxComponentCollectionItem* AItem,
                                              TcxComponentCollectionNotification AAction) {
  auto* tab = static_cast<TdxRibbonTab*>(AItem);
  // The ribbon takes the tab in or lets it go before the base class handles the notification.
  if (AAction == caItemAdded) FRibbon->TabAdded(tab);
  if (AAction == caItemExtracted) FRibbon->TabRemoving(tab);
  TcxComponentCollection::NotifyItemAction(AItem, AAction);
}

void TdxRibbonTabCollection::ApplyChange(TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction) {
  TcxComponentCollection::ApplyChange(AItem, AAction);
  // Reports only calls that name no item, and only while the layout is not locked; added and
  // extracted tabs reach the ribbon through NotifyItemAction.
  if (!AItem && !FRibbon->IsLayoutLocked()) FRibbon->Changed();
}

void TdxRibbonTabCollection::NameNewItem(TcxComponentCollectionItem* AItem) {
  // The ribbon's name, the tab's class name less "TdxRibbon" ("Tab") and the first free number.
  String name;
  MakeUniqueComponentName(AItem->Owner(), FRibbon, AItem, name, String(), "TdxRibbon");
  // On a new tab, whose name and caption are both empty, this also sets the caption unless loading
  // is under way.
  AItem->SetName(name);
}
