// Sub-items, containers and list items, and the controls that open their sub-menus.
#include "dxBarSubItems.h"
#include "dxBarControls.h"
#include "dxBarFinally.h"
#include "dxBarStrs.h"
#include "dxBarSystemMenu.h"
#include "dxOffice11.h"

#include <algorithm>

namespace {
// Tells, after a call that can run event handlers, whether the object handed to the constructor
// still exists. Link->Ref is tested instead of the object's own pointer, which can't be asked once
// the object is gone. Copying is deleted because the destructor releases the link, and a copy
// would release it a second time.
struct TLinkGuard {
  TcxObjectLink* Link;
  explicit TLinkGuard(TObject* AObject) : Link(CreateObjectLink(AObject)) {}
  ~TLinkGuard() { ReleaseObjectLink(Link); }
  TLinkGuard(const TLinkGuard&) = delete;
  TLinkGuard& operator=(const TLinkGuard&) = delete;
  bool Alive() const { return Link && Link->Ref; }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sub-items

VC_IMPLEMENT_CLASS(TCustomdxBarSubItem) {
  using T = TCustomdxBarSubItem;
  c.Property("BarSize", &T::BarSize, &T::SetBarSize).Default(0);
  c.Property("Detachable", &T::Detachable, &T::SetDetachable).Default(false);
  c.Property("DetachingBar", &T::DetachingBar, &T::SetDetachingBar).Default(-1);
  c.Property("OnDetaching", &T::OnDetaching, &T::SetOnDetaching);
  c.Property("OnPaintBar", &T::OnPaintBar, &T::SetOnPaintBar);
  c.Property("Glyph", &TdxBarItem::Glyph, &TdxBarItem::SetGlyph);
  c.Property("ImageIndex", &TdxBarItem::ImageIndex, &TdxBarItem::SetImageIndex).Default(-1);
  c.Property("LargeGlyph", &TdxBarItem::LargeGlyph, &TdxBarItem::SetLargeGlyph);
  c.Property("LargeImageIndex", &TdxBarItem::LargeImageIndex, &TdxBarItem::SetLargeImageIndex).Default(-1);
  c.Property("ShowCaption", &TdxBarItem::ShowCaption, &TdxBarItem::SetShowCaption).Default(true);
  c.Property("OnClick", &TdxBarItem::OnClick, &TdxBarItem::SetOnClick).Stored(&T::IsOnClickStored);
}

TCustomdxBarSubItem::TCustomdxBarSubItem(TComponent* AOwner) : TdxBarItem(AOwner) {
  FItemLinks = std::make_unique<TdxBarItemLinks>(BarManager(), this);
  // Has to agree with the Default(true) given for ShowCaption above: a value equal to the default
  // is left out when the component is streamed, so a new item must start with it.
  FShowCaption = true;
}

TCustomdxBarSubItem::~TCustomdxBarSubItem() {
  // Passing -1 gets past the loading branch of the setter, so a watched bar is told to forget this
  // item while the item still exists.
  SetDetachingBar(-1);
  FItemLinks.reset();
}

void TCustomdxBarSubItem::Loaded() {
  // Must come first: it ends the csLoading state. With that still set, SetDetachingBar would just
  // store the index again instead of looking up the bar.
  TdxBarItem::Loaded();
  FItemLinks->ResolveLoadedItems();
  if (FLoadedDetachingBar >= 0) SetDetachingBar(std::exchange(FLoadedDetachingBar, -1));
}

// The collection object stays the same for the item's whole life; assigning replaces what it
// holds, so pointers to it remain valid.
void TCustomdxBarSubItem::SetItemLinks(TdxBarItemLinks* Value) { FItemLinks->Assign(Value); }

// The links were created with the manager known at construction time, so they have to follow when
// the item is given another one.
void TCustomdxBarSubItem::BarManagerAssigned() { FItemLinks->SetBarManager(BarManager()); }

// A null item is accepted, and ErrorText is empty on success unless CanPlaceOn leaves something in
// it. The owner test keeps menus free of cycles: if A already holds B, adding A to B finds that
// A's links lead to B and refuses; adding A to itself is refused directly.
bool TCustomdxBarSubItem::CanAddItem(TdxBarItem* AItem, String& ErrorText) {
  ErrorText.clear();
  if (!AItem) return true;
  if (!AItem->CanPlaceOn(true, this, ErrorText)) return false;
  if (auto* owner = dynamic_cast<IdxBarLinksOwner*>(AItem))
    if (TdxBarItemLinks* links = owner->OwnedItemLinks();
        AItem == this || (links && links->LeadsToOwner(this))) {
      ErrorText = ResolveResString(dxSBAR_RECURSIVEMENUS);
      return false;
    }
  return true;
}

// The index is worked out from the bar pointer on each call, so it follows the bar when the
// manager's list changes order. During loading the stored index is returned, as the pointer has
// not been looked up yet.
Integer TCustomdxBarSubItem::DetachingBar() const {
  if (ComponentState().Contains(csLoading) && FLoadedDetachingBar >= 0) return FLoadedDetachingBar;
  TdxBarManager* m = BarManager();
  return m && FDetachingBar ? m->Bars()->IndexOf(FDetachingBar) : -1;
}

// While loading, an index of 0 or more is just remembered for Loaded(). Later it is turned into a
// bar; an index outside the list gives null and so clears the setting: with three bars, 2 picks
// the last, while 3 or -1 picks none. The old bar is unwatched before the new one is watched.
void TCustomdxBarSubItem::SetDetachingBar(Integer Value) {
  if (ComponentState().Contains(csLoading) && Value >= 0) {
    FLoadedDetachingBar = Value;
    return;
  }
  TdxBar* bar = nullptr;
  if (TdxBarManager* m = Value >= 0 ? BarManager() : nullptr; m && Value < m->Bars()->Count())
    bar = m->Bars()->GetBar(Value);
  if (bar == FDetachingBar) return;
  if (FDetachingBar) FDetachingBar->UnwatchSubItem(this);
  FDetachingBar = bar;
  if (bar) bar->WatchSubItem(this);
}

void TCustomdxBarSubItem::BarNotification(TOperation Operation, TdxBar* ABar) {
  TdxBarItem::BarNotification(Operation, ABar);
  // The pointer is dropped without UnwatchSubItem, since it is the bar itself that reports its
  // removal. Keeping it would leave DetachingBar() and the destructor with a dangling pointer.
  if (Operation == opRemove && ABar == FDetachingBar) FDetachingBar = nullptr;
}

// The flag is kept in two places that must agree: the item's own copy, which the control consults
// before opening a disabled item, and the internal state of the links.
void TCustomdxBarSubItem::SetLinksSilent(bool Value) {
  FLinksSilent = Value;
  FItemLinks->SetInternal(Value);
}

// The manager of the link being used takes precedence over the item's own. With neither there is
// no window, so callers must be ready for null.
TdxBarSubMenuControl* TCustomdxBarSubItem::CreateSubMenuBarControl() {
  TdxBarItemLink* active = ActiveLink();
  TdxBarManager* m = active && active->GetBarManager() ? active->GetBarManager() : BarManager();
  return m ? new TdxBarSubMenuControl(m) : nullptr;
}

void TCustomdxBarSubItem::DoPaintBar(TCanvas* ACanvas, const TRect& R) {
  if (FOnPaintBar.Assigned()) FOnPaintBar(this, ACanvas, R);
}

void TCustomdxBarSubItem::CloseUp() {
  if (FOnCloseUp.Assigned()) FOnCloseUp(this);
}

void TCustomdxBarSubItem::Detaching() {
  if (FOnDetaching.Assigned()) FOnDetaching(this);
}

void TCustomdxBarSubItem::Popup() {
  if (FOnPopup.Assigned()) FOnPopup(this);
}

// Opens the menu at the first link whose control stands in a visible window and passes over the
// rest; with no such link nothing happens. The bar is made active and the control selected before
// opening. It returns right after OpenDropDown, so neither c nor bar is touched once handlers may
// have destroyed them.
void TCustomdxBarSubItem::ShowSubMenu(bool ByMouse) {
  for (Integer i = 0; i < LinkCount(); ++i) {
    auto* c = dynamic_cast<TdxBarSubItemControl*>(Links(i)->Control());
    TCustomdxBarControl* bar = c ? c->Parent() : nullptr;
    if (!bar || !bar->HandleAllocated() || !IsWindowVisible(bar->Handle())) continue;
    if (ByMouse) bar->HotTrackItemControl(c);
    bar->SetActiveState(true);
    bar->SelectItemControl(c);
    c->OpenDropDown(ByMouse);
    return;
  }
}

void TCustomdxBarSubItem::ItemLinksChanged(TObject*) {}

void TCustomdxBarSubItem::WriteLayout(TCustomIniFile* Ini, const String& Base, Integer StoringKind) {
  // An item without a name is not stored; both link-reading steps below skip it in the same way.
  if (!Name().empty()) FItemLinks->WriteLayout(Ini, LayoutSectionName(Base), StoringKind);
}

void TCustomdxBarSubItem::ReadLayout(TCustomIniFile* Ini, const String& Base) {
  // A menu met again below itself is read once.
  if (FReadingLayout) return;
  FReadingLayout = true;
  // Resets the flag on an exception too; left set, it would make each later ReadLayout of this
  // menu return at once.
  TdxBarFinally done{[this] { FReadingLayout = false; }};
  // The order matters: the links are restored first, then their values, then the layouts of the
  // items they lead to, so the later steps work on the restored list.
  ReadLayoutLinks(Ini, Base, 0);
  ReadLayoutLinkValues(Ini, Base, 0);
  FItemLinks->ReadItemsLayout(Ini, Base);
}

void TCustomdxBarSubItem::ReadLayoutLinks(TCustomIniFile* Ini, const String& Base, Integer StoringKind) {
  if (Name().empty()) return;
  // A store that holds no section for the menu leaves its links as they are.
  String section = LayoutSectionName(Base);
  // The default of -1 tells a missing entry from a stored count of 0, which does go on to
  // ReadLayout.
  if (Ini->ReadInteger(section, "ItemLinkCount", -1) < 0) return;
  FItemLinks->ReadLayout(Ini, section, StoringKind);
}

void TCustomdxBarSubItem::ReadLayoutLinkValues(TCustomIniFile* Ini, const String& Base, Integer) {
  if (Name().empty()) return;
  FItemLinks->ReadLinkValues(Ini, LayoutSectionName(Base));
}

VC_IMPLEMENT_CLASS(TdxBarSubItem) {
  using T = TdxBarSubItem;
  c.Property("AllowCustomizing", &T::AllowCustomizing, &T::SetAllowCustomizing).Default(true);
  c.Property("ItemLinks", [](const T& S) { return S.ItemLinks(); }, &T::SetItemLinks);
  // The options are held by the links collection; the item merely passes them through in both
  // directions.
  c.Property(
      "ItemOptions", [](const T& S) { return S.ItemLinks()->ItemOptions(); },
      [](T& S, TdxBarItemOptions* Value) { S.ItemLinks()->AssignItemOptions(Value); });
  c.Property("OnCloseUp", &T::OnCloseUp, &T::SetOnCloseUp);
  c.Property("OnPopup", &T::OnPopup, &T::SetOnPopup);
}

String TdxBarSubItem::DefaultCaption() const { return ResolveResString(dxSBAR_NEWSUBITEM); }

// ---------------------------------------------------------------------------------------------
// Containers

VC_IMPLEMENT_CLASS(TCustomdxBarContainerItem) {
  c.Property("OnGetData", &TCustomdxBarContainerItem::OnGetData, &TCustomdxBarContainerItem::SetOnGetData);
}

TCustomdxBarContainerItem::~TCustomdxBarContainerItem() = default;

// Shared first step of a listing. A clearing left over from a closed window is done before the
// handler runs, so it can't wipe out what the handler adds. OnGetData is called just when Fill is
// set; derived classes call this first and then list whatever content the handler left.
void TCustomdxBarContainerItem::AddListedLinks(TdxBarItemLinks*, Integer, TdxBarItemLink*, bool Fill) {
  if (FClearPending) ClearItemList();
  if (!Fill || !FOnGetData.Assigned()) return;
  // While this is set ContentChanged ignores changes. Without it, a handler filling the content
  // would set off VisibilityChanged in the middle of the listing that called it.
  FInGetData = true;
  TdxBarFinally done{[this] { FInGetData = false; }};
  FOnGetData(this);
}

void TCustomdxBarContainerItem::ContentChanged(TObject*) {
  if (FInGetData || IsLoading()) return;
  VisibilityChanged();
}

VC_IMPLEMENT_CLASS(TdxBarContainerItem) {
  using T = TdxBarContainerItem;
  c.Property("ItemLinks", [](const T& S) { return S.ItemLinks(); }, &T::SetItemLinks);
}

TdxBarContainerItem::TdxBarContainerItem(TComponent* AOwner) : TCustomdxBarContainerItem(AOwner) {
  // Its links are its content: the bars that list them list them anew.
  ItemLinks()->OnChange = TNotifyEvent(this, &TdxBarContainerItem::ContentChanged);
}

bool TdxBarContainerItem::HasContent() const {
  // With a handler the content is known only once a listing asks for it, so the container counts
  // as filled even when it holds no links yet.
  if (OnGetData().Assigned()) return true;
  for (Integer i = 0; i < ItemLinks()->Count(); ++i)
    if (TdxBarItem* item = ItemLinks()->GetLink(i)->Item(); item && item->ActuallyVisible()) return true;
  return false;
}

// Copies the container's own links into Links, in order, from Index on. With Index 2 and three own
// links the copies land at 2, 3 and 4, and what stood at 2 moves down to 5. The inherited call
// comes first because its handler may change the links copied here.
void TdxBarContainerItem::AddListedLinks(TdxBarItemLinks* Links, Integer Index, TdxBarItemLink* Link, bool Fill) {
  TCustomdxBarContainerItem::AddListedLinks(Links, Index, Link, Fill);
  TdxBarItemLinks* own = ItemLinks();
  // When the container's own menu is being opened, Links is the very list to copy from. Going on
  // would add links to the list being walked, so its count would keep growing.
  if (!Links || Links == own) return;
  Links->BeginUpdate();
  TdxBarFinally end{[Links] { Links->EndUpdate(); }};
  for (Integer i = 0; i < own->Count(); ++i) {
    TdxBarItemLink* l = Links->AddLink();
    // Records the container's link as the source of the copy; Link may be null, which the usage
    // data below allows for.
    l->SetSourceLink(Link);
    l->Assign(own->GetLink(i));
    Links->MoveLink(Links->IndexOfLink(l), Index + i);
    if (i == 0 && ReplacesOwnLink()) l->SetBeginGroup(true);
    if (Link) l->AssignUsageData(Link);
  }
}

void TdxBarContainerItem::RemoveListedLinks(TdxBarItemLinks* Links, Integer Index) {
  if (!Links || Links == ItemLinks()) return;
  // Deletes at the same Index each time, because each deletion draws the next listed link into
  // that place.
  for (Integer i = 0; i < ItemLinks()->Count() && Index < Links->Count(); ++i) Links->Delete(Index);
}

// ---------------------------------------------------------------------------------------------
// List items

VC_IMPLEMENT_CLASS(TdxBarListItem) {
  using T = TdxBarListItem;
  c.Property("Items", [](const T& L) { return L.Items(); }, &T::SetItems);
  c.Property("ItemIndex", &T::ItemIndex, &T::SetItemIndex).Default(-1);
  c.Property("ShowCheck", &T::ShowCheck, &T::SetShowCheck).Default(false);
  c.Property("ShowNumbers", &T::ShowNumbers, &T::SetShowNumbers).Default(true);
  // Computed from ItemIndex: never stored.
  c.Property("DataIndex", &T::DataIndex, &T::SetDataIndex).Stored([](const T&) { return false; });
}

TdxBarListItem::TdxBarListItem(TComponent* AOwner) : TCustomdxBarContainerItem(AOwner) {
  FItems = std::make_unique<TStringList>();
  // Editing the strings reports through ContentChanged, the same way a container reports changed
  // links.
  FItems->SetOnChange(TNotifyEvent(this, &TdxBarListItem::ContentChanged));
}

TdxBarListItem::~TdxBarListItem() {
  // Detached first, so the strings can't call back into an item that is being taken apart.
  FItems->SetOnChange(TNotifyEvent());
  // While their owner goes it frees them itself.
  if (FGeneratedOwner && FGeneratedOwner->ComponentState().Contains(csDestroying)) {
    // Just the pointers are dropped here; deleting the buttons as well would free them twice.
    FItemList.clear();
    return;
  }
  FreeGenerated();
}

bool TdxBarListItem::HasContent() const { return OnGetData().Assigned() || FItems->Count() > 0; }

// Position of the chosen entry with the "-" separators left out. For the strings A, -, B an
// ItemIndex of 2 counts A and B and gives 1. An ItemIndex that stands on a separator gives the
// entry before it, or -1 if there is none.
Integer TdxBarListItem::DataIndex() const {
  if (FItemIndex < 0 || FItemIndex >= FItems->Count()) return -1;
  Integer n = 0;
  for (Integer i = 0; i <= FItemIndex; ++i)
    if (FItems->Strings(i) != "-") ++n;
  return n - 1;
}

// Inverse of DataIndex(). For A, -, B a Value of 1 skips the separator and sets ItemIndex to 2. A
// Value of 5 finds nothing and sets 3, the string count, which DataIndex() then reports as -1.
void TdxBarListItem::SetDataIndex(Integer Value) {
  Integer n = 0;
  for (Integer i = 0; i < FItems->Count(); ++i) {
    if (FItems->Strings(i) == "-") continue;
    if (n == Value) {
      FItemIndex = i;
      return;
    }
    ++n;
  }
  // Fewer entries than asked: the index past the strings; none at all, or no entry asked for: -1.
  FItemIndex = FItems->Count() == 0 || Value < 0 ? -1 : FItems->Count();
}

// Opening the list from one of its own links is no click of the list: neither the manager nor the
// list hears of it; only a chosen entry clicks it.
void TdxBarListItem::DirectClick() {
  if (ActiveLink()) return;
  TCustomdxBarContainerItem::DirectClick();
}

void TdxBarListItem::EntryClick(TObject* Sender) {
  auto* b = dynamic_cast<TdxBarButton*>(Sender);
  if (!b) return;
  // The button's Tag holds its index in the strings, set in AddListedLinks. It is stored before
  // the click is passed on, so that a click handler finds the chosen entry in ItemIndex.
  FItemIndex = static_cast<Integer>(b->Tag());
  DirectClick();
}

// A generated button may be freed by someone else, such as its owner. Its pointer is then taken
// out of the list, or FreeGenerated would delete it again.
void TdxBarListItem::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomdxBarContainerItem::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  auto it = std::find(FItemList.begin(), FItemList.end(), AComponent);
  if (it != FItemList.end()) FItemList.erase(it);
}

void TdxBarListItem::FreeGenerated() {
  std::vector<TdxBarButton*> items;
  // The list is emptied before the first delete, so nothing reached during the deletions finds a
  // half-freed button in it, and Notification can't disturb the loop.
  items.swap(FItemList);
  FGeneratedFrom.clear();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    (*it)->RemoveFreeNotification(this);
    delete *it;
  }
}

void TdxBarListItem::ClearItemList() {
  // The buttons are kept while the first one still has links, since deleting them would pull
  // entries out of a menu that uses them.
  if (!FItemList.empty() && FItemList.front()->LinkCount() == 0) FreeGenerated();
  TCustomdxBarContainerItem::ClearItemList();
}

// Links one button per string other than "-" into Links from Index on. The buttons are kept
// between listings and made again only when the strings, the numbering or the check has changed.
// Positions go by n, which skips separators, while Tag holds i, the index in the strings.
void TdxBarListItem::AddListedLinks(TdxBarItemLinks* Links, Integer Index, TdxBarItemLink* Link, bool Fill) {
  TCustomdxBarContainerItem::AddListedLinks(Links, Index, Link, Fill);
  if (!Links) return;
  // Buttons made for other strings (or another numbering) are made anew: they would keep stale
  // captions and indexes.
  std::vector<String> from;
  // Collects everything a button's look depends on, to compare with what the present buttons were
  // made from. Strings A and B with numbers, checks and ItemIndex 1 give A, B, 1, 1. Without
  // checks the last value is -2, so a new ItemIndex causes no rebuild, and it differs from the -1
  // of a checked list with no choice.
  for (Integer i = 0; i < FItems->Count(); ++i) from.push_back(FItems->Strings(i));
  from.push_back(FShowNumbers ? "1" : "0");
  from.push_back(std::to_string(FShowCheck ? FItemIndex : -2));
  if (!FItemList.empty() && from != FGeneratedFrom) {
    bool linked = false;
    for (TdxBarButton* b : FItemList) linked = linked || b->LinkCount() > 0;
    // If even one button is linked somewhere, the whole old set stays in use, because freeing it
    // would take entries from that other menu.
    if (!linked) FreeGenerated();
  }
  bool make = FItemList.empty();
  TComponent* owner = BarManager() ? BarManager()->Owner() : Owner();
  // Remembered for the destructor, which has to know whether this owner is already freeing the
  // buttons. It is set just when buttons are made, so it names the owner of the existing ones.
  if (make) FGeneratedOwner = owner;
  Integer n = 0;
  bool group = false;
  Links->BeginUpdate();
  TdxBarFinally end{[Links] { Links->EndUpdate(); }};
  for (Integer i = 0; i < FItems->Count(); ++i) {
    if (FItems->Strings(i) == "-") {
      // A separator gets no button; it makes the next entry begin a group. Several in a row act as
      // one, and one at the end has no effect.
      group = true;
      continue;
    }
    if (make) {
      auto* b = new TdxBarButton(owner);
      FItemList.push_back(b);
      // Makes Notification hear of the button's end, whoever frees it.
      b->FreeNotification(this);
      b->SetAction(Action());
      if (FShowCheck && i == FItemIndex) {
        b->SetButtonStyle(bsChecked);
        b->SetDown(true);
      }
      String caption;
      if (FShowNumbers) {
        // The first nine entries get the digits 1 to 9 and the following ones letters: the tenth
        // has n = 9 and gets character 65, "A"; the thirty-fifth has n = 34 and gets 90, "Z". The
        // "&" in front makes the character the entry's access key.
        String number = n < 9 ? std::to_string(n + 1) : String(1, static_cast<char>(n + 56));
        caption = "&" + number + " ";
      }
      b->SetCaption(caption + DisplayTextOf(i));
      b->SetHint(GetItemHint(FItems->Strings(i)));
      // i and not n: in A, -, B the entry B is the second button (n = 1) but carries Tag 2, which
      // EntryClick takes over as ItemIndex.
      b->SetTag(i);
      b->SetOnClick(TNotifyEvent(this, &TdxBarListItem::EntryClick));
      b->SetEnabled(Enabled());
    }
    // An old set that was kept because it is linked may hold fewer buttons than there are strings
    // now; the listing ends with the last button.
    if (n >= GeneratedCount()) break;
    TdxBarItemLink* l = Links->AddLink();
    l->SetSourceLink(Link);
    l->SetItem(Generated(n));
    Links->MoveLink(Links->IndexOfLink(l), Index + n);
    // The first entry begins a group too, which sets the list off from whatever stands before it.
    l->SetBeginGroup(n == 0 || group);
    if (Link) l->AssignUsageData(Link);
    group = false;
    ++n;
  }
  // Recorded just for newly made buttons. A kept old set keeps its old record, so the next listing
  // sees the difference and tries again to replace it.
  if (make) FGeneratedFrom = from;
  // Notes how many links went into this list, for RemoveListedLinks. The strings may have changed
  // by then, so they can't be counted again.
  FInserted.emplace_back(Links, n);
}

void TdxBarListItem::RemoveListedLinks(TdxBarItemLinks* Links, Integer Index) {
  // Exactly the links the listing put there.
  Integer count = 0;
  // Each listing's record is used up by one removal. For a list without a record the count stays 0
  // and nothing is deleted.
  for (auto it = FInserted.begin(); it != FInserted.end(); ++it)
    if (it->first == Links) {
      count = it->second;
      FInserted.erase(it);
      break;
    }
  for (Integer i = 0; i < count && Index < Links->Count(); ++i) Links->Delete(Index);
}

// ---------------------------------------------------------------------------------------------
// Sub-item controls

TdxBarSubItemControl::~TdxBarSubItemControl() {
  // The menu is closed while the control is still whole; then its window is freed, since the
  // window's close callback holds a pointer to this control.
  ControlInactivate(true);
  FreeSubMenu();
}

TCustomdxBarSubItem* TdxBarSubItemControl::SubItem() const { return dynamic_cast<TCustomdxBarSubItem*>(Item()); }

// The window can be destroyed without this control being told, so FSubMenu is checked for life
// before use. Code that needs the window asks here instead of reading the field.
TdxBarSubMenuControl* TdxBarSubItemControl::SubMenuControl() const {
  return FSubMenu && IsBarControlAlive(FSubMenu) ? FSubMenu : nullptr;
}

void TdxBarSubItemControl::FreeSubMenu() {
  TdxBarSubMenuControl* w = SubMenuControl();
  // The field is cleared and both callbacks are removed before the delete, so that destroying the
  // window can't call back into this control or be started twice.
  FSubMenu = nullptr;
  if (!w) return;
  w->OnCloseUpNotification = nullptr;
  w->OnDestroying = nullptr;
  delete w;
}

bool TdxBarSubItemControl::IsDroppedDown() const {
  TdxBarSubMenuControl* w = SubMenuControl();
  return w && Active() && w->Visible();
}

bool TdxBarSubItemControl::CanOpenDropDown() const {
  TCustomdxBarSubItem* s = SubItem();
  // Silent links hold back just a disabled item; an enabled one is left to the inherited rule.
  if (!IsItemEnabled() && s && s->LinksSilent()) return false;
  return TdxBarButtonLikeControl::CanOpenDropDown();
}

void TdxBarSubItemControl::ControlActivate(bool AtOnce) {
  // If activation is not meant to toggle the menu, the button-like level is passed over and the
  // plain item behaviour is called directly. ControlInactivate makes the same choice, so the two
  // stay a pair.
  if (ActivationTogglesSubMenu())
    TdxBarButtonLikeControl::ControlActivate(AtOnce);
  else
    TdxBarItemControl::ControlActivate(AtOnce);
}

void TdxBarSubItemControl::ControlInactivate(bool AtOnce) {
  if (ActivationTogglesSubMenu())
    TdxBarButtonLikeControl::ControlInactivate(AtOnce);
  else
    TdxBarItemControl::ControlInactivate(AtOnce);
}

void TdxBarSubItemControl::ControlEnter(bool ByMouse, Word Key) {
  TdxBarManager* m = BarManager();
  if (IsDroppedDown()) {
    // A second press closes the menu only in the standard style, and in a window that customizes
    // (a menu that runs its links while the manager customizes does not).
    bool closes = (Parent() && Parent()->IsCustomizing()) || (m && m->GetEffectiveStyle() == bmsStandard);
    if (closes) ControlInactivate(true);
    return;
  }
  // Activating opens the menu and so runs the item's handlers, which may destroy this control; its
  // members are not touched again before the guard is asked.
  TLinkGuard self(this);
  if (Parent()) Parent()->SetDowned(true);
  ControlActivate(true);
  if (!self.Alive() || ByMouse) return;
  // Opened from the keyboard, the menu starts with its first item selected, so the arrow keys have
  // a place to start from.
  if (TdxBarSubMenuControl* w = SubMenuControl(); w && IsDroppedDown()) w->SelectFirstItem();
  (void)Key;
}

void TdxBarSubItemControl::OpenDropDown(bool ByMouse) {
  if (Parent()) Parent()->SetDowned(true);
  PerformClick(ByMouse, 0);
}

bool TdxBarSubItemControl::IsDropDownKey(Word Key) const {
  return TdxBarButtonLikeControl::IsDropDownKey(Key) || Key == VK_RETURN;
}

void TdxBarSubItemControl::CalcDrawParams(bool Full) {
  TdxBarButtonLikeControl::CalcDrawParams(Full);
  if (!Full) return;
  TdxBarButtonLikeControlDrawParams& p = ButtonParams();
  bool dropped = IsDroppedDown();
  // Pressed needs the mouse held on a part of the item, whereas ShownPressed follows the open menu
  // wherever the mouse is.
  p.Pressed = dropped && HotPartIndex() != -1 && IsPressedByMouse();
  p.ShownPressed = dropped;
  p.DroppedDown = dropped;
  p.FlatDropped = Painter()->IsFlatStyle() && dropped;
  p.OnMainMenu = IsOnMainMenu();
  p.FlatTextColors = UsesFlatTextColors();
}

TCustomdxBarControl* TdxBarSubItemControl::DropDownMenuControl() const { return SubMenuControl(); }

// Flat caption colours belong to the flat looks only: elsewhere a disabled caption stays engraved.
bool TdxBarSubItemControl::UsesFlatTextColors() {
  return Painter()->IsFlatStyle() && (!IsButtonFaceWhite() || Painter()->UsesItemStyleColors());
}

bool TdxBarSubItemControl::UsesSelectedTextColors() {
  const TdxBarItemControlDrawParams& p = *DrawParams();
  if (!p.DrawSelected) return false;
  // On a white face in the flat looks the selected colours apply just while the menu is closed.
  if (Painter()->IsFlatStyle() && IsButtonFaceWhite()) return !IsDroppedDown();
  return Painter()->UsesThemedGlyphFrame(p) || TdxBarButtonLikeControl::UsesSelectedTextColors();
}

// The caption keeps the look's text shift on both sides (the main menu's own in the flat looks).
Integer TdxBarSubItemControl::TextSpacing() const {
  // Works on a copy, so the font filled in for measuring does not end up in the control's own
  // drawing parameters.
  TdxBarItemControlDrawParams p = *const_cast<TdxBarSubItemControl*>(this)->DrawParams();
  if (!p.Font) p.Font = ItemControlFont(this);
  return p.Font ? Painter()->TextVerticalShift(p) : TdxBarButtonLikeControl::TextSpacing();
}

Integer TdxBarSubItemControl::TextPartWidth() {
  Integer w = TdxBarButtonLikeControl::TextPartWidth();
  TdxBarButtonLikeControlDrawParams& p = ButtonParams();
  // Set here as well, so the painter's width correction has the right value even if no full
  // CalcDrawParams has run yet.
  p.OnMainMenu = IsOnMainMenu();
  Painter()->AdjustItemWidth(p, w);
  return w;
}

TdxBarItemViewLevels TdxBarSubItemControl::GetPossibleViewLevels() const {
  return TdxBarButtonLikeControl::GetPossibleViewLevels() << ivlLargeIconWithText;
}

// Bit 2 stands for the caption and bit 1 for the image. The image bit is also set when there is no
// caption, so the result can't be 0: no caption and no image gives 1, caption and image give 3.
Byte TdxBarSubItemControl::CustomLevelViewStructure() {
  Byte s = 0;
  if ((Item() && Item()->ShowCaption()) || PaintType() == 1) s |= 2;
  if (HasImageFor(ViewSize()) || !(s & 2)) s |= 1;
  return s;
}

void TdxBarSubItemControl::CreateSubMenuControl() {
  TCustomdxBarSubItem* s = SubItem();
  if (!s || SubMenuControl()) return;
  // The cast relies on the links of a sub-item creating a sub-menu window.
  FSubMenu = static_cast<TdxBarSubMenuControl*>(s->ItemLinks()->CreateBarControl());
}

// Gives the screen point where the menu opens and the span of the item along one axis; the other
// span stays 0. An item at left 10, top 0, right 60, bottom 20 on a horizontal bar gives the point
// (10, 20) and a height of 20; on a vertical bar it gives (60, 0) and a width of 50. Without a
// window handle the point stays in the bar's own coordinates.
void TdxBarSubItemControl::SubMenuPosition(TPoint& Point, Integer& OwnerWidth, Integer& OwnerHeight) {
  OwnerWidth = OwnerHeight = 0;
  TCustomdxBarControl* bar = Parent();
  TRect r = Bounds();
  if (bar && bar->BarControlKind() == 2) {
    Point = TPoint{r.right, r.top - bar->MenuArrowIndent()};
    OwnerWidth = r.right - r.left;
  } else if (bar && bar->IsVertical()) {
    Point = TPoint{r.right, r.top};
    OwnerWidth = r.right - r.left;
  } else {
    Point = TPoint{r.left, r.bottom};
    OwnerHeight = r.bottom - r.top;
  }
  if (bar && bar->HandleAllocated()) Point = bar->ClientToScreen(Point);
}

void TdxBarSubItemControl::DoDropDown(bool ByMouse) {
  TCustomdxBarSubItem* s = SubItem();
  if (!s || IsDroppedDown()) return;
  TLinkGuard self(this), item(s);
  // Popup and the click run before the window is made, so their handlers can still change the
  // links it will show. Either may destroy the control or the item, hence the check after each.
  s->Popup();
  if (!self.Alive() || !item.Alive()) return;
  s->DirectClick();
  if (!self.Alive() || !item.Alive()) return;
  TCustomdxBarControl* bar = Parent();
  // A window left from an earlier opening goes first.
  if (TdxBarSubMenuControl* old = SubMenuControl(); old && !old->Visible()) FreeSubMenu();
  CreateSubMenuControl();
  TdxBarSubMenuControl* w = SubMenuControl();
  if (!w || !bar) return;
  SetDroppedDown(true);
  TPoint p{};
  Integer ow = 0, oh = 0;
  SubMenuPosition(p, ow, oh);
  w->SetOwnerSpanX(ow);
  w->SetOwnerSpanY(oh);
  if (UsesFlatSeparators()) {
    w->SetOwnerBounds(bar->GetItemScreenRect(this));
    w->SetOwnerControl(bar);
  }
  w->SetParentBar(bar);
  w->SetBounds(p.x, p.y, w->Width(), w->Height());
  w->OnCloseUpNotification = [this, w](TObject*) {
    // A menu made again with every link has not closed: it stays dropped down with its links.
    if (w->ReopeningExpanded()) return;
    // A container takes the links it listed out again first.
    if (auto* cw = dynamic_cast<TContainerItemSubMenuControl*>(w); cw && cw->Container())
      cw->Container()->RemoveListedLinks(cw->Container()->ItemLinks(), 0);
    // The CloseUp handler may destroy this control, so its state is changed only if it survived.
    // The item is looked up anew, as the one that opened the menu may have gone.
    TLinkGuard control(this);
    if (TCustomdxBarSubItem* si = SubItem()) si->CloseUp();
    if (control.Alive()) {
      SetDroppedDown(false);
      RepaintControl();
    }
  };
  if (bar->BarControlKind() != 2) RepaintControl();
  w->SetAnimateOnShow(MenuAnimation());
  // The animation setting is good for one opening; it is read and then reset before showing, while
  // the control is sure to exist.
  SetMenuAnimation(false);
  w->ShowWithAnimation(p);
  if (!self.Alive()) return;
  // The window is asked for again instead of using w, which may have been closed and freed while
  // it was being shown.
  if (!ByMouse && SubMenuControl()) SubMenuControl()->SelectFirstItem();
  if (Painter()->RepaintsItemAfterDropDown()) RepaintControl();
}

void TdxBarSubItemControl::DropDownClosed(bool Flag) {
  TdxBarSubMenuControl* w = SubMenuControl();
  TdxBarButtonLikeControl::DropDownClosed(Flag);
  if (w && w->Visible()) w->CloseByEscape();
}

// ---------------------------------------------------------------------------------------------
// Container controls

TCustomdxBarContainerItem* TdxBarContainerItemControl::Container() const {
  return dynamic_cast<TCustomdxBarContainerItem*>(Item());
}

// While customizing a container stands as itself and opens nothing.
bool TdxBarContainerItemControl::OpensSubMenu() const {
  TdxBarManager* m = BarManager();
  return !(m && m->IsCustomizingOrDesigning());
}

bool TdxBarContainerItemControl::CanOpenDropDown() const {
  TdxBarManager* m = BarManager();
  if (m && m->IsCustomizingOrDesigning()) return false;
  return TdxBarSubItemControl::CanOpenDropDown();
}

void TdxBarContainerItemControl::CreateSubMenuControl() {
  TdxBarManager* m = BarManager();
  TCustomdxBarContainerItem* c = Container();
  if (!m || !c || m->IsCustomizingOrDesigning() || SubMenuControl()) return;
  auto* w = new TContainerItemSubMenuControl(ItemLink()->GetBarManager() ? ItemLink()->GetBarManager() : m, c);
  FSubMenu = w;
  w->AssignItemLinks(c->ItemLinks());
  // Fill is true, so OnGetData runs each time a window is made. A list item puts its buttons into
  // its own links here, and the close callback in DoDropDown takes them out again; a plain
  // container already has its links there and copies nothing.
  c->AddListedLinks(c->ItemLinks(), 0, ItemLink(), true);
}

// Asked of the window: a menu that runs its links while the manager customizes selects as usual.
bool TdxBarContainerItemControl::IsSelected() const {
  return TdxBarSubItemControl::IsSelected() && !(Parent() && Parent()->IsCustomizing());
}

String TdxBarContainerItemControl::CaptionText() const {
  String caption = TdxBarSubItemControl::CaptionText();
  TCustomdxBarContainerItem* c = Container();
  // In a menu the parentheses mark a container whose listed links take the place of its own link:
  // "Files" is shown as "(Files)".
  if (PaintType() == 1 && c && c->ReplacesOwnLink()) return "(" + caption + ")";
  return caption;
}

// Drawn outside its bar window (PaintTo's kind 1) the container is a plain menu entry: its picture in
// the icon column, its caption beside it, no arrow; anywhere else it draws as its window shows it.
void TdxBarContainerItemControl::DrawContent(const TRect& R) {
  if (PaintKind() != 1) {
    TdxBarSubItemControl::DrawContent(R);
    return;
  }
  TdxBarPainter* painter = Painter();
  if (!painter) return;
  // A copy, so the changes below serve this one drawing and leave the control's state alone.
  TdxBarButtonLikeControlDrawParams p = ButtonParams();
  if (p.PaintType != 1) {
    // A toolbar's metrics: the icon column is the one a menu makes of the same row.
    p.Window.MenuRowTextSize = p.Window.IconAreaSize;
    // The old IconAreaSize has just been saved in MenuRowTextSize; in the other order the original
    // size would be lost.
    p.Window.IconAreaSize = painter->SubMenuIconColumnWidth(p.Window.IconAreaSize, false, true, p.Window.ScaleFactor);
    p.PaintType = 1;
  }
  p.ViewStructure = 2 | ((p.Glyph || ImageIndexValid(p.Images, p.ImageIndex)) ? 1 : 0);
  p.IsDropDown = p.DroppedDown = p.FlatDropped = false;
  p.Pressed = p.ShownPressed = p.OnMainMenu = false;
  painter->PaintButtonItem(p, R);
}

TContainerItemSubMenuControl::TContainerItemSubMenuControl(TdxBarManager* AManager,
                                                           TCustomdxBarContainerItem* AContainer)
    : TdxBarSubMenuControl(AManager), FContainer(AContainer) {}

TContainerItemSubMenuControl::~TContainerItemSubMenuControl() {
  // The items are marked here and cleared at the next listing, because links to them may still
  // exist while the window is being destroyed.
  if (FContainer) FContainer->MarkItemListForClear();
}

// ---------------------------------------------------------------------------------------------

const TdxBarItemControlClassRec TdxBarSubItemControlClass{"TdxBarSubItemControl",
                                                          &CreateBarItemControl<TdxBarSubItemControl>};
const TdxBarItemControlClassRec TdxBarContainerItemControlClass{"TdxBarContainerItemControl",
                                                                &CreateBarItemControl<TdxBarContainerItemControl>};

void InitializeDxBarSubItems() {
  RegisterBarItemClass(TdxBarSubItem::StaticClass(), &TdxBarSubItemControlClass, true);
  // List items and containers share one control class; what differs between them lies in the
  // items' AddListedLinks and RemoveListedLinks.
  RegisterBarItemClass(TdxBarListItem::StaticClass(), &TdxBarContainerItemControlClass, true);
  RegisterBarItemClass(TdxBarContainerItem::StaticClass(), &TdxBarContainerItemControlClass, true);
  // Registers the classes for streaming, so that a stored form can create them by name. The two
  // TCustom base classes are left out, as they are not meant to be created themselves.
  RegisterClasses({TdxBarSubItem::StaticClass(), TdxBarContainerItem::StaticClass(), TdxBarListItem::StaticClass()});
}

bool TdxBarSubItemControl::IsOnMainMenu() const { return Parent() && Parent()->IsMainMenuBar(); }
