// Item links and link lists.
#include "dxBar.h"
#include "dxBarSubItems.h"
#include "dxBarSystemMenu.h"
#include "dxBarControls.h"
#include "dxBarFinally.h"
#include "dxBarItemControl.h"
#include "cxClasses.h"

#include <algorithm>
#include <cctype>

namespace {

// Linear search by pointer. A link that is not in the vector, a null one included, gives -1, and
// the showable, shown and recent index methods pass that on as "not in this list".
Integer IndexIn(const std::vector<TdxBarItemLink*>& L, const TdxBarItemLink* ALink) {
  auto it = std::find(L.begin(), L.end(), ALink);
  return it == L.end() ? -1 : static_cast<Integer>(it - L.begin());
}

// Shared by the constructor and the ViewLevels property default. The two must agree, or a link
// saved without the property would load with other levels than it had.
const TdxBarItemViewLevels AllViewLevels =
    TdxBarItemViewLevels() << ivlLargeIconWithText << ivlSmallIconWithText << ivlSmallIcon << ivlControlOnly;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Links

VC_IMPLEMENT_CLASS(TdxBarItemLink) {
  // Reads the raw flag, not BeginGroup(), which also answers true for a start taken over from
  // hidden links. Streaming the computed answer would turn a passing state into a stored one.
  c.Property("BeginGroup", &TdxBarItemLink::BeginGroupField, &TdxBarItemLink::SetBeginGroup).Default(false);
  c.Property("ButtonGroup", &TdxBarItemLink::ButtonGroup, &TdxBarItemLink::SetButtonGroup).Default(bgpNone);
  // Named, never written: the link stores its item's name instead.
  c.Property("Item", &TdxBarItemLink::Item, &TdxBarItemLink::SetItem).Stored(false);
  c.Property("MostRecentlyUsed", &TdxBarItemLink::MostRecentlyUsed, &TdxBarItemLink::SetMostRecentlyUsed)
      .Default(true);
  c.Property("Position", &TdxBarItemLink::Position, &TdxBarItemLink::SetPosition).Default(ipBeginsNewRow);
  c.Property("UserCaption", &TdxBarItemLink::UserCaption, &TdxBarItemLink::SetUserCaption);
  c.Property("UserDefine", &TdxBarItemLink::UserDefine, &TdxBarItemLink::SetUserDefine).Default(TdxBarUserDefines());
  c.Property("UserGlyph", &TdxBarItemLink::UserGlyph, &TdxBarItemLink::SetUserGlyph)
      .Stored([](const TdxBarItemLink& l) { return !l.UserGlyph()->Empty(); });
  c.Property("UserPaintStyle", &TdxBarItemLink::UserPaintStyle, &TdxBarItemLink::SetUserPaintStyle)
      .Default(psStandard);
  c.Property("UserWidth", &TdxBarItemLink::UserWidth, &TdxBarItemLink::SetUserWidth).Default(0);
  c.Property("ViewLevels", &TdxBarItemLink::ViewLevels, &TdxBarItemLink::SetViewLevels).Default(AllViewLevels);
  // Without a default to compare with, both true and false are written. On loading, SetVisible
  // only parks the value in LoadedVisible and RestoreUsage applies it.
  c.Property("Visible", &TdxBarItemLink::Visible, &TdxBarItemLink::SetVisible).NoDefault();
}

// The base constructor puts the link into its collection first, so the list and manager can
// already be reached here. A link may also be built without a list, hence the null tests.
TdxBarItemLink::TdxBarItemLink(TCollection* Collection) : TCollectionItem(Collection) {
  FViewLevels = AllViewLevels;
  FUserGlyph = std::make_unique<TBitmap>();
  FUserGlyph->SetOnChange([this](TObject*) { LinkGlyphChanged(); });
  TdxBarItemLinks* links = GetItemLinks();
  TdxBarManager* m = GetBarManager();
  FUseCount = m ? m->MostRecentUseCount() : 0;
  // Joining the recent order is the sign for RefreshLinks that this object is a complete link.
  // Until then the list skips it, so this stays behind the field setup above.
  if (links) links->FRecentOrder.push_back(this);
  if (m && !m->IsLoading() && m->FOnItemLinkAdd.Assigned()) m->FOnItemLinkAdd(m, this);
}

// The order matters: the event runs while everything is intact, then the window and control let
// go, then the manager, the item and the list drop their pointers. The collection itself is left
// only in the base destructor, so GetItemLinks still works throughout.
TdxBarItemLink::~TdxBarItemLink() {
  TdxBarManager* m = GetBarManager();
  // The handler still finds the link as it was shown: its control and place in the window.
  if (m && !m->IsDestroying() && m->FOnItemLinkDelete.Assigned()) m->FOnItemLinkDelete(m, this);
  if (TCustomdxBarControl* w = BarControl()) w->LinkRemoved(this);
  FreeItemControl();
  if (m) {
    // The manager keeps bare pointers to links for the design selection and for a running drag.
    // Both must forget this link before its memory goes.
    if (m->FDesignSelectedLink == this) m->FDesignSelectedLink = nullptr;
    if (m->FDragInfo) m->FDragInfo->LinkDestroying(this);
  }
  if (FItem) std::erase(FItem->FLinks, this);
  FUserGlyph->SetOnChange(nullptr);
  // Once out of FRecentOrder the link is skipped by RefreshLinks, which may still run when the
  // base class takes the half destroyed object out of the collection.
  if (TdxBarItemLinks* links = GetItemLinks()) {
    for (auto* l : {&links->FAvailable, &links->FShowable, &links->FShown, &links->FRecentOrder}) std::erase(*l, this);
  }
  // Copies of this link fall back to themselves.
  InvalidateObjectLinks(this);
  ReleaseObjectLink(FSourceLink);
}

// While the owner is loading an inherited form but not reading at this moment, FItem may not be
// resolved yet. The item is then looked up by the stored name and returned without being assigned.
TdxBarItem* TdxBarItemLink::ItemWhileInheriting() const {
  TdxBarItemLinks* links = GetItemLinks();
  TComponent* owner = links ? links->GetOwnerComponent() : nullptr;
  TdxBarManager* m = links ? links->BarManager() : nullptr;
  if (owner && m) {
    TComponentState s = owner->ComponentState();
    if (s.Contains(csLoading) && s.Contains(csAncestor) && !s.Contains(csReading)) return m->GetItemByName(LoadedItemName);
  }
  return FItem;
}

// Follows one step, from a copy to the link it was made from. A link with no source, or whose
// source has been destroyed, answers with itself, so callers never get null.
TdxBarItemLink* TdxBarItemLink::GetSourceLink() const {
  auto* source = FSourceLink ? static_cast<TdxBarItemLink*>(FSourceLink->Ref) : nullptr;
  return source ? source : const_cast<TdxBarItemLink*>(this);
}

// The old reference is released before a new one is made. Null and the link itself both leave no
// reference, which GetSourceLink reads as "its own source".
void TdxBarItemLink::SetSourceLink(TdxBarItemLink* Value) {
  ReleaseObjectLink(FSourceLink);
  FSourceLink = Value && Value != this ? CreateObjectLink(Value) : nullptr;
}

void TdxBarItemLink::ChangeCollection(TdxBarItemLinks* Links) { SetCollection(Links); }

void TdxBarItemLink::SetCollection(TCollection* Value) {
  TdxBarItemLinks* from = GetItemLinks();
  if (Value == from) return;
  auto* to = dynamic_cast<TdxBarItemLinks*>(Value);
  String error;
  // The new list is asked before anything is touched, so a refusal leaves the link complete in its
  // old list.
  if (to && FItem && !to->CanContainItem(FItem, error)) throw Exception(error);
  // The old window's control and place go; the link starts the new list's recent order at its
  // end, keeping its use count.
  if (from && from->BarControl()) from->BarControl()->LinkRemoved(this);
  FreeItemControl();
  FItemRect = TRect{};
  FRowHeight = 0;
  if (from)
    for (auto* l : {&from->FAvailable, &from->FShowable, &from->FShown, &from->FRecentOrder}) std::erase(*l, this);
  // The link must be in the new list's recent order before the base call inserts it, because a
  // RefreshLinks set off by the insertion passes over links it does not find there.
  if (to) to->FRecentOrder.push_back(this);
  TCollectionItem::SetCollection(Value);
}

// Does nothing when a control exists already or when there is no item, list or window, so it can
// be called repeatedly. The item chooses the control class by whether the window is rotated, and
// may choose none.
void TdxBarItemLink::CreateItemControl() {
  TdxBarItemLinks* links = GetItemLinks();
  if (FControl || !FItem || !links || !links->BarControl()) return;
  if (TdxBarItemControlClass cls = FItem->ItemControlClass(links->BarControl()->IsRotated())) cls->Create(this);
  // Only a finished control measures with its own kind's font and paint type.
  if (FControl) FControl->TakeItemStyle();
}

// Goes through Item() and tolerates a link without an item or an item without an action.
void TdxBarItemLink::UpdateItemAction() {
  if (TdxBarItem* item = Item(); item && item->ActionLink()) item->ActionLink()->Update();
}

void TdxBarItemLink::FreeItemControl() {
  if (!FControl) return;
  // The window hears of it while the control is still a whole object, so it can drop its own
  // pointers. A window that is itself no longer alive is not called.
  if (TCustomdxBarControl* w = BarControl(); w && IsBarControlAlive(w)) w->ItemControlDestroying(FControl);
  delete FControl;
}

// Under an update lock the old control stays as it is, since freeing it without making a new one
// would leave the link without a control.
void TdxBarItemLink::RecreateItemControl() {
  TdxBarManager* m = GetBarManager();
  if (m && m->IsUpdateLocked()) return;
  FreeItemControl();
  CreateItemControl();
}

// The cast is unchecked: links may only ever live in a TdxBarItemLinks. A link without a
// collection gives null, which callers have to test.
TdxBarItemLinks* TdxBarItemLink::GetItemLinks() const { return static_cast<TdxBarItemLinks*>(Collection()); }

TdxBarManager* TdxBarItemLink::GetBarManager() const {
  TdxBarItemLinks* links = GetItemLinks();
  return links ? links->BarManager() : nullptr;
}

// Swaps the item inside one list update. Setting null on a link that has an item deletes the link,
// so the caller must not touch it afterwards; setting null on a link without an item returns at
// the first test.
void TdxBarItemLink::SetItem(TdxBarItem* Value) {
  if (FItem == Value) return;
  TdxBarItemLinks* links = GetItemLinks();
  if (!links) return;
  links->BeginUpdate();
  // The control belongs to the old item's kind; the window makes one for the new item.
  FreeItemControl();
  // The old item is let go before the new one is checked. When the list refuses the new item, the
  // link is therefore left with no item, and AddItemLink deletes such a link.
  if (FItem) std::erase(FItem->FLinks, this);
  FItem = nullptr;
  if (!Value) {
    // The list outlives the link: its update ends after the link is gone.
    delete this;
    links->EndUpdate();
    return;
  }
  TdxBarManager* m = links->BarManager();
  auto fireChange = [&] {
    // A count of 1 means only this method's own BeginUpdate is open. Within AddItemLink the count
    // is 2, so the event stays silent there.
    if (links->UpdateCount() == 1 && m) m->DoItemLinkChange(this);
  };
  String error;
  if (!links->CanContainItem(Value, error)) {
    fireChange();
    links->EndUpdate();
    throw Exception(error);
  }
  FItem = Value;
  // Both directions are kept in step: the link points to the item, and the item lists the link.
  // The destructor and the next SetItem undo the second half.
  Value->FLinks.push_back(this);
  // The lists must know the link with its new item before ResetUsage looks up its place in them.
  links->RefreshLinks();
  TComponent* owner = links->GetOwnerComponent();
  // While the owner loads, usage is left alone, as RestoreUsage sets the counts and places once
  // all the items are resolved.
  if (owner && !owner->ComponentState().Contains(csLoading)) ResetUsage();
  fireChange();
  links->EndUpdate();
}

// Gives the group start in effect. The link's own flag counts unless it is the first shown link.
// Otherwise a shown link takes over a start from hidden links between it and the shown link
// before. With A, a hidden B that starts a group, and C, the answer for C is true, so hiding B
// does not join the groups.
bool TdxBarItemLink::BeginGroup() const {
  TdxBarItemLinks* links = GetItemLinks();
  Integer s = links ? links->GetShownIndex(this) : -1;
  if (FBeginGroup && s != 0) return true;
  if (s <= 0) return false;
  // A control pushed to the middle or the end of its row takes no group start from hidden links.
  if (FControl && FControl->BarControl() && FControl->BarControl()->BehaviorOptions() & (1 << 4)) {
    TdxBarItemAlign align = FControl->EffectiveAlign();
    if (align == iaCenter || align == iaRight) return false;
  }
  // The links strictly between two neighbours in the shown list are not shown, so for them the
  // call below sees index -1 and answers with the plain flag. The recursion goes one level deep.
  Integer prev = links->GetShownLink(s - 1)->Index();
  for (Integer i = prev + 1; i < Index(); ++i)
    if (links->GetLink(i)->BeginGroup()) return true;
  return false;
}

void TdxBarItemLink::SetBeginGroup(bool Value) {
  if (FBeginGroup == Value) return;
  FBeginGroup = Value;
  // The bar is rebuilt here because Changed(false) reports a single link, and the list's Update
  // lays nothing out for that.
  if (TdxBarItemControl* c = Control()) c->RebuildOwnerBar();
  Changed(false);
}

void TdxBarItemLink::SetButtonGroup(TdxBarButtonGroupPosition Value) {
  if (FButtonGroup == Value) return;
  FButtonGroup = Value;
  // With true, the list's Update gets no single item. It then refreshes its lists and has the
  // window lay out its links again.
  Changed(true);
}

void TdxBarItemLink::SetMostRecentlyUsed(bool Value) {
  if (FMostRecentlyUsed == Value) return;
  FMostRecentlyUsed = Value;
  // A link set to most recently used goes to the front with the manager's starting count. One that
  // is not goes to the end with a count of zero.
  ResetUsage();
  if (TdxBarItemLinks* links = GetItemLinks(); links && links->BarControl()) links->BarControl()->RebuildBar();
  Changed(false);
}

void TdxBarItemLink::SetPosition(TdxBarItemPosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  Changed(true);
}

void TdxBarItemLink::SetUserCaption(const String& Value) {
  if (FUserCaption == Value) return;
  FUserCaption = Value;
  // SetUserDefine ignores an unchanged set, so the flag is taken out first. From caption and
  // width, the set becomes width alone; adding caption again differs from that, and the control
  // hears of the new text even though the caption was overridden before.
  FUserDefine.Exclude(udCaption);
  SetUserDefine(FUserDefine + TdxBarUserDefines{udCaption});
}

// Dropping a flag also throws away the link's value behind it, so setting the flag again later
// starts from an empty caption or glyph, the standard paint style or width 0. Adding a flag leaves
// the value as it is.
void TdxBarItemLink::SetUserDefine(TdxBarUserDefines Value) {
  if (FUserDefine == Value) return;
  TdxBarUserDefines old = FUserDefine;
  if (old.Contains(udCaption) && !Value.Contains(udCaption)) FUserCaption.clear();
  if (old.Contains(udGlyph) && !Value.Contains(udGlyph)) {
    FUserGlyph->SetOnChange(nullptr);
    FUserGlyph->SetSize(0, 0);
    FUserGlyph->SetOnChange([this](TObject*) {
      if (FControl) FControl->GlyphChanged();
    });
  }
  if (old.Contains(udPaintStyle) && !Value.Contains(udPaintStyle)) FUserPaintStyle = psStandard;
  if (old.Contains(udWidth) && !Value.Contains(udWidth)) FUserWidth = 0;
  // Stored before the control is told, because the control's handlers ask for the effective values
  // and must get them from the new source.
  FUserDefine = Value;
  // The control hears of each value whose source changed (a rebuild may replace it meanwhile).
  for (TdxBarUserDefine d : {udCaption, udGlyph, udPaintStyle, udWidth}) {
    // Only flags present in exactly one of the two sets are reported. FControl is tested in each
    // round, since an earlier call may have taken the control away.
    if (old.Contains(d) == Value.Contains(d) || !FControl) continue;
    switch (d) {
      case udCaption: FControl->CaptionChanged(); break;
      case udGlyph: LinkGlyphChanged(); break;
      case udPaintStyle: FControl->PaintStyleChanged(); break;
      case udWidth: FControl->WidthChanged(); break;
    }
  }
  Changed(false);
}

void TdxBarItemLink::SetUserGlyph(TBitmap* Value) {
  if (Value == FUserGlyph.get()) return;
  // The handler is off while the picture is replaced, so the control is not told of a half
  // finished glyph. SetUserDefine at the end reports the change once.
  FUserGlyph->SetOnChange(nullptr);
  // Null empties the picture but still sets the override below: the link then has no picture,
  // rather than going back to its item's glyph.
  if (Value)
    FUserGlyph->Assign(Value);
  else
    FUserGlyph->SetSize(0, 0);
  FUserGlyph->SetOnChange([this](TObject*) { LinkGlyphChanged(); });
  FUserDefine.Exclude(udGlyph);
  SetUserDefine(FUserDefine + TdxBarUserDefines{udGlyph});
}

void TdxBarItemLink::SetUserPaintStyle(TdxBarPaintStyle Value) {
  // The style in effect already (the item's own without an override) changes nothing.
  if (Value == GetEffectivePaintStyle()) return;
  FUserPaintStyle = Value;
  FUserDefine.Exclude(udPaintStyle);
  SetUserDefine(FUserDefine + TdxBarUserDefines{udPaintStyle});
}

// Setting 100 on an edit link whose item is 100 wide creates no override, so the link goes on
// following the item's width. For items without a width of their own the value in effect is 0.
void TdxBarItemLink::SetUserWidth(Integer Value) {
  // The width in effect already (an edit item's own width without an override) changes nothing.
  if (Value == GetEffectiveWidth()) return;
  FUserWidth = Value;
  FUserDefine.Exclude(udWidth);
  SetUserDefine(FUserDefine + TdxBarUserDefines{udWidth});
}

void TdxBarItemLink::SetViewLevels(TdxBarItemViewLevels Value) {
  if (FViewLevels == Value) return;
  FViewLevels = Value;
  Changed(true);
}

void TdxBarItemLink::SetVisible(bool Value) {
  TdxBarItemLinks* links = GetItemLinks();
  TdxBarManager* m = GetBarManager();
  // During loading or while a layout is read the value only waits in LoadedVisible, as items and
  // places may not be known yet. RestoreUsage calls this method again with it.
  if ((m && m->IsComponentLoading()) || (links && links->IsLayoutReading())) {
    LoadedVisible = Value;
    return;
  }
  if (FVisible == Value) return;
  FVisible = Value;
  // In design mode links are listed whether visible or not, so only the flag changes and there is
  // nothing to lay out.
  if (links && !links->IsDesigning()) {
    // Has to come before the index tests below, which would otherwise answer for the old
    // visibility.
    links->RefreshLinks();
    // The window lays its links out again, a toolbar at the size of what it shows now.
    auto relayout = [links] {
      if (TCustomdxBarControl* w = links->BarControl(); w && IsBarControlAlive(w)) w->LinksChanged();
    };
    if (Value) {
      // Showing a link again brings it to the front of the recent order but is no use of it, so
      // the count stays.
      UpdateRecentUsage(false);
      // With a limited recent list the link may be visible and still not be among the shown ones.
      // It then gets no control here.
      if (links->BarControl() && links->GetShownIndex(this) >= 0) {
        CreateItemControl();
        if (FControl) FControl->VisibilityChanged();
        relayout();
      }
    } else {
      MoveToRecentEnd();
      if (FControl) {
        // The control is told before it is freed, and the layout comes last, so the window
        // measures only what remains.
        FControl->VisibilityChanged();
        FreeItemControl();
        relayout();
      }
    }
  }
  Changed(false);
}

// Without an item the link's own caption is all there is, flag or not. Glyph and paint style
// follow the same rule.
String TdxBarItemLink::GetEffectiveCaption() const {
  return FUserDefine.Contains(udCaption) || !FItem ? FUserCaption : FItem->Caption();
}

void TdxBarItemLink::LinkGlyphChanged() {
  if (!FControl) return;
  // The cached image and widths belong to the old picture. They go before GlyphChanged, so that
  // whatever the control does there starts from the new one.
  FControl->DropCachedImage();
  FControl->DropCachedWidths();
  FControl->GlyphChanged();
}

TBitmap* TdxBarItemLink::GetEffectiveGlyph() const {
  return FUserDefine.Contains(udGlyph) || !FItem ? FUserGlyph.get() : FItem->Glyph();
}

TdxBarPaintStyle TdxBarItemLink::GetEffectivePaintStyle() const {
  return FUserDefine.Contains(udPaintStyle) || !FItem ? FUserPaintStyle : FItem->PaintStyle();
}

Integer TdxBarItemLink::GetEffectiveWidth() const {
  if (FUserDefine.Contains(udWidth)) return FUserWidth;
  // Edit items are the only kind with a width of their own.
  return FItem && FItem->HostsWindowedControl() ? FItem->Width() : 0;
}

// Asks the item and the link only, not the lists. In design mode RefreshLinks also lists hidden
// links, so a link can have a place in the showable list while this answers false.
bool TdxBarItemLink::IsShowable() const {
  return FItem && FItem->ActuallyVisible() && FVisible && !FReplacedByContents;
}

Integer TdxBarItemLink::GetShowableIndex() const {
  TdxBarItemLinks* links = GetItemLinks();
  return links ? links->GetShowableIndex(this) : -1;
}

Integer TdxBarItemLink::GetShownIndex() const {
  TdxBarItemLinks* links = GetItemLinks();
  return links ? links->GetShownIndex(this) : -1;
}

// The raw values are copied first and the setters run afterwards, so a control told by
// SetUserDefine already finds the new caption, glyph, style and width.
void TdxBarItemLink::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TdxBarItemLink*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  FData = src->FData;
  FUserCaption = src->FUserCaption;
  FUserGlyph->SetOnChange(nullptr);
  FUserGlyph->Assign(src->FUserGlyph.get());
  FUserGlyph->SetOnChange([this](TObject*) { LinkGlyphChanged(); });
  FUserPaintStyle = src->FUserPaintStyle;
  FUserWidth = src->FUserWidth;
  TdxBarManager* m = GetBarManager();
  // A copy made while a bar is reset, or while its manager or list owner is being updated (an
  // inherited form read over its ancestor), takes the item of that name in its own form.
  TdxBarItem* item = src->FItem;
  TdxBarItemLinks* links = GetItemLinks();
  TComponent* owner = links ? links->GetOwnerComponent() : nullptr;
  bool ownerUpdating = owner && (dynamic_cast<TdxBar*>(owner) || dynamic_cast<TdxBarCustomPopupMenu*>(owner) ||
                                 dynamic_cast<TdxBarItem*>(owner)) &&
                       owner->ComponentState().Contains(csUpdating);
  // While a bar is being reset, the counterpart is sought by name among the components of the
  // manager's owner. When none is found the item becomes null and the link keeps the one it has.
  if (item && m && TdxBar::IsResetting()) {
    item = m->Owner() ? dynamic_cast<TdxBarItem*>(m->Owner()->FindComponent(item->Name())) : nullptr;
  } else if (item && m && (m->ComponentState().Contains(csUpdating) || ownerUpdating)) {
    item = m->GetItemByName(item->Name());
  }
  // SetItem with null would delete this very link, so a source without an item leaves the present
  // item in place.
  if (item) SetItem(item);
  SetUserDefine(src->FUserDefine);
  // Takes the start in effect rather than the raw flag: a copy of a link that owes its start to
  // hidden neighbours gets a flag of its own.
  SetBeginGroup(src->BeginGroup());
  SetButtonGroup(src->FButtonGroup);
  SetPosition(src->FPosition);
  SetViewLevels(src->FViewLevels);
  SetVisible(src->FVisible);
}

void TdxBarItemLink::DefineProperties(TFiler& Filer) {
  TCollectionItem::DefineProperties(Filer);
  // Against its counterpart in an inherited layout the name is written only where it differs.
  bool write = FItem != nullptr;
  if (auto* ancestor = dynamic_cast<TdxBarItemLink*>(Filer.Ancestor()))
    write = (ancestor->FItem != nullptr) != (FItem != nullptr) ||
            (FItem && ancestor->FItem && ancestor->FItem->Name() != FItem->Name());
  // Reading only notes the name, since the item may not have been read yet. ResolveLoadedItems
  // turns names into items once they can be found.
  Filer.DefineProperty(
      "ItemName", [this](TReader& r) { LoadedItemName = r.ReadString(); },
      [this](TWriter& w) { w.WriteString(FItem ? FItem->Name() : String()); }, write);
}

Integer TdxBarItemLink::GetRecentIndex() const {
  TdxBarItemLinks* links = GetItemLinks();
  return links ? IndexIn(links->FRecentOrder, this) : -1;
}

void TdxBarItemLink::SetRecentIndex(Integer Value) {
  TdxBarItemLinks* links = GetItemLinks();
  // Without a list there is no order to move in, so the place is only remembered.
  if (!links) {
    FSavedRecentIndex = Value;
    return;
  }
  links->MoveInRecentOrder(this, Value);
  // With a limit, the first links of the recent order decide which ones are shown, so the lists
  // have to be built again after a move.
  links->RefreshLinks();
}

// Works only while the recent mode is active; otherwise neither the place nor the count changes.
// The shown list is not rebuilt here, which is why UpdateRecentUsage schedules that itself.
void TdxBarItemLink::MoveToRecentFront(bool CountUse) {
  TdxBarItemLinks* links = GetItemLinks();
  if (!links || !links->IsRecentModeActive()) return;
  links->MoveInRecentOrder(this, 0);
  if (CountUse) ++FUseCount;
}

void TdxBarItemLink::MoveToRecentEnd() {
  TdxBarItemLinks* links = GetItemLinks();
  if (!links) return;
  // Asked before the move, since it is the place held until now that decides whether the window
  // has to fill a gap.
  bool shown = links->GetShownIndex(this) >= 0;
  links->MoveInRecentOrder(this, links->RecentCount() - 1);
  // A window keeping only its most recent links may show another one in its place.
  if (shown && links->BarControl()) links->BarControl()->ScheduleRebuild();
}

// The count is copied directly and the place through SetRecentIndex, which brings a place beyond
// this list's end back to its last one.
void TdxBarItemLink::AssignUsageData(TdxBarItemLink* Source) {
  if (!Source) return;
  FUseCount = Source->FUseCount;
  SetRecentIndex(Source->GetRecentIndex());
}

// Puts the link back to its starting usage, as if it had just been added. For a most recently used
// link this also passes up to the links that open its list, without counting a use.
void TdxBarItemLink::ResetUsage() {
  if (FMostRecentlyUsed) {
    TdxBarManager* m = GetBarManager();
    FUseCount = m ? m->MostRecentUseCount() : 0;
    UpdateRecentUsage(false);
  } else {
    FUseCount = 0;
    MoveToRecentEnd();
  }
}

// Records a use and hands it on, link by link, to whatever opened the list it happened in. A link
// that cannot be shown stops it at once, so nothing reaches its opener either.
void TdxBarItemLink::UpdateRecentUsage(bool CountUse) {
  if (!IsShowable()) return;
  TdxBarItemLinks* links = GetItemLinks();
  // Has to be read before the move to the front, because only a link that was out of view calls
  // for a rebuild.
  bool shown = links && links->GetShownIndex(this) >= 0;
  MoveToRecentFront(CountUse);
  // A link now among the most recent ones of a window keeping only those comes into view.
  if (links && !shown && links->GetShowableIndex(this) >= 0 && links->BarControl())
    links->BarControl()->ScheduleRebuild();
  // A use inside a sub-menu is a use of the sub-item that opens it, and one inside a button's
  // drop-down menu a use of the button, up to the top menu, so often used openers stay among the
  // recent links too.
  TComponent* owner = links ? links->GetOwnerComponent() : nullptr;
  TdxBarItemLink* opener = nullptr;
  if (auto* subItem = dynamic_cast<TCustomdxBarSubItem*>(owner)) {
    opener = subItem->ActiveLink();
  } else if (auto* popup = dynamic_cast<TdxBarCustomPopupMenu*>(owner)) {
    TdxBarSubMenuControl* w = popup->SubMenuControl();
    TdxBarItemControl* c = w ? w->OpeningDropDownControl() : nullptr;
    opener = c && c->Item() ? c->Item()->ActiveLink() : nullptr;
  }
  // The active link may be a copy, and usage belongs to the link it was copied from. Comparing
  // with this link stops the recursion when an item is its own opener.
  if (opener && (opener = opener->GetSourceLink()) != this) opener->UpdateRecentUsage(CountUse);
}

// ---------------------------------------------------------------------------------------------
// Link lists

VC_IMPLEMENT_CLASS(TdxBarItemLinks) {}

TdxBarItemLinks::TdxBarItemLinks(TdxBarManager* ABarManager, IdxBarLinksOwner* AOwner)
    : TCollection(TdxBarItemLink::StaticClass()), FBarManager(ABarManager), FOwner(AOwner) {}

// Created on first request, also from const callers. All later calls return the same object, which
// the list owns.
TdxBarItemOptions* TdxBarItemLinks::ItemOptions() const {
  if (!FItemOptions) FItemOptions = std::make_unique<TdxBarItemOptions>(const_cast<TdxBarItemLinks*>(this));
  return FItemOptions.get();
}

// The window goes first, then the links from last to first. The update opened before that loop is
// never closed, so removing links does not make a dying list refresh itself or notify anyone.
TdxBarItemLinks::~TdxBarItemLinks() {
  // The window showing the list goes with it, before the links its item controls stand for; one
  // already going finishes on its own, without the list.
  if (TCustomdxBarControl* w = FBarControl; w && IsBarControlAlive(w)) {
    // Cleared before the window is deleted, so nothing that runs meanwhile finds the window
    // through this list.
    FBarControl = nullptr;
    if (w->ComponentState().Contains(csDestroying))
      w->AssignItemLinks(nullptr);
    else
      delete w;
  }
  FBarControl = nullptr;
  // Links leave while the whole list is still there to take them off its orders.
  BeginUpdate();
  while (Count() > 0) delete GetLink(Count() - 1);
}

// An index out of range gives null instead of an exception, unlike Items().
TdxBarItemLink* TdxBarItemLinks::GetLink(Integer Index) const {
  return Index >= 0 && Index < Count() ? static_cast<TdxBarItemLink*>(Items(Index)) : nullptr;
}

Integer TdxBarItemLinks::GetShowableIndex(const TdxBarItemLink* ALink) const { return IndexIn(FShowable, ALink); }
Integer TdxBarItemLinks::GetShownIndex(const TdxBarItemLink* ALink) const { return IndexIn(FShown, ALink); }

// The test of the collection keeps a link of another list from being answered with its index
// there.
Integer TdxBarItemLinks::IndexOfLink(const TdxBarItemLink* ALink) const {
  return ALink && ALink->Collection() == this ? ALink->Index() : -1;
}

Integer TdxBarItemLinks::IndexOfItemName(const String& AName) const {
  for (Integer i = 0; i < Count(); ++i)
    if (GetLink(i)->Item() && GetLink(i)->Item()->Name() == AName) return i;
  return -1;
}

TdxBarItemLink* TdxBarItemLinks::AddLink() { return static_cast<TdxBarItemLink*>(Add()); }

TdxBarItemLink* TdxBarItemLinks::AddLinkToNewItem(TClass AItemClass) {
  TdxBarItem* item = FBarManager ? FBarManager->AddItem(AItemClass) : nullptr;
  return item ? AddItemLink(item) : nullptr;
}

TdxBarItemLink* TdxBarItemLinks::AddLinkToCreatedItem(TClass AItemClass, TdxBarManager* AManager) {
  // A manager passed in takes precedence over the list's own, so a list without a manager can be
  // filled too.
  TdxBarManager* m = AManager ? AManager : FBarManager;
  if (!m || !AItemClass || !AItemClass->NewComponent) return nullptr;
  TdxBarItemLink* link = AddLink();
  TdxBarItem* item = nullptr;
  try {
    item = dynamic_cast<TdxBarItem*>(AItemClass->NewComponent(m->Owner()));
    // An item that did not attach itself to the right manager while being built is put there now,
    // before the link takes it.
    if (item && item->BarManager() != m) item->SetParentComponent(m);
    link->SetItem(item);
  } catch (...) {
    delete item;
    if (link->Item()) link->SetItem(nullptr); else delete link;
    throw;
  }
  return link;
}

// A list led by a system menu sub-item keeps that entry: the item is remembered, the list is
// replaced by the source's links, and a new link to the item is put in front.
void TdxBarItemLinks::Assign(TPersistent* Source) {
  TdxBarItem* keep = Count() > 0 ? GetLink(0)->Item() : nullptr;
  if (!dynamic_cast<TSystemMenuSubItem*>(keep)) {
    TCollection::Assign(Source);
    return;
  }
  // Runs when the scope is left, so the leading entry comes back even if the copying throws.
  TdxBarFinally lead{[this, keep] {
    if (TdxBarItemLink* l = AddItemLink(keep)) l->SetIndex(0);
  }};
  TCollection::Assign(Source);
}

// Goes through the source links and either joins each with one of this list's own or inserts a
// copy. Joining merges the two items' sub-lists by the same rules, so whole menu trees combine.
// Source links without an item are passed over.
void TdxBarItemLinks::MergeFrom(TdxBarItemLinks* Source, TdxBar* ABar) {
  if (!Source || Source == this) return;
  for (Integer j = 0; j < Source->Count(); ++j) {
    TdxBarItemLink* src = Source->GetLink(j);
    TdxBarItem* item = src->Item();
    if (!item) continue;
    TdxBarItemMergeKind kind = item->MergeKind();
    Integer at = -1;
    if (kind == mkMergeByCaption) {
      // The search does not stop at a match, so of several fitting links the last one is taken.
      // Captions are compared as in effect, with the links' own overrides.
      for (Integer i = 0; i < Count(); ++i) {
        TdxBarItem* mine = GetLink(i)->Item();
        if (mine && mine->MergeKind() == mkMergeByCaption &&
            GetLink(i)->GetEffectiveCaption() == src->GetEffectiveCaption() && mine->AreMutuallyMergeable(item))
          at = i;
      }
      // With no partner of the same caption, the link is added like any other.
      if (at < 0) kind = mkAdd;
    }
    if (kind == mkAdd) {
      // After the last link whose item's merge order is not above the source item's.
      at = 0;
      Integer best = -1;
      for (Integer i = 0; i < Count(); ++i) {
        TdxBarItem* mine = GetLink(i)->Item();
        // For own orders 0, 10, 20 and a source order of 10, the place goes to 1, then 2, and 20
        // is too high: the copy lands at index 2, behind its equal. If all own orders are higher
        // the place stays 0.
        if (mine && mine->MergeOrder() <= item->MergeOrder() && mine->MergeOrder() >= best) {
          best = mine->MergeOrder();
          at = i + 1;
        }
      }
    }
    // The handler runs before the kind and place are put to use. The tests for range and for
    // mergeable items come after it for that reason.
    if (FBarManager && FBarManager->OnMergeItemLink.Assigned())
      FBarManager->OnMergeItemLink(FBarManager, this, Source, src, kind, at);
    if (kind == mkNone || at < 0) continue;
    if (kind == mkMergeByCaption) {
      TdxBarItem* mine = at < Count() ? GetLink(at)->Item() : nullptr;
      if (!mine || !mine->AreMutuallyMergeable(item)) continue;
      auto* dst = dynamic_cast<IdxBarLinksOwner*>(mine);
      auto* from = dynamic_cast<IdxBarLinksOwner*>(item);
      // Only two items that both hold lists can be joined. With any other pair nothing is added,
      // since this list already shows that entry.
      if (dst && from && dst->OwnedItemLinks() && from->OwnedItemLinks())
        dst->OwnedItemLinks()->MergeFrom(from->OwnedItemLinks(), ABar);
      continue;
    }
    if (at > Count()) continue;
    TdxBarItemLink* copy = InsertLink(at);
    try {
      copy->Assign(src);
    } catch (...) {
      // Removes the unfinished copy, which carries no bar mark yet and would not be found by
      // RemoveMergedLinks.
      delete copy;
      throw;
    }
    // This mark is what tells a merged link from the list's own, and RemoveMergedLinks goes by it.
    copy->SetMergedWithBar(ABar);
  }
}

// Undoes MergeFrom for one bar, or for all bars when ABar is null. Links that stay are followed
// into their own sub-lists, because merging by caption put copies there as well.
void TdxBarItemLinks::RemoveMergedLinks(TdxBar* ABar) {
  BeginUpdate();
  TdxBarFinally end{[this] { EndUpdate(); }};
  // Counts down, as deleting a link moves the later ones forward.
  for (Integer i = Count() - 1; i >= 0; --i) {
    TdxBarItemLink* l = GetLink(i);
    if (l->MergedWithBar() && (!ABar || l->MergedWithBar() == ABar)) {
      delete l;
    } else if (auto* owner = dynamic_cast<IdxBarLinksOwner*>(l->Item()); owner && owner->OwnedItemLinks()) {
      owner->OwnedItemLinks()->RemoveMergedLinks(ABar);
    }
  }
}

bool TdxBarItemLinks::OwnsItemControl(const TdxBarItemControl* AControl) const {
  if (!AControl) return false;
  for (Integer i = 0; i < Count(); ++i)
    if (GetLink(i)->Control() == AControl) return true;
  return false;
}

void TdxBarItemLinks::ClearItemRects() {
  for (Integer i = 0; i < Count(); ++i) GetLink(i)->SetItemRect(TRect{});
}

// Together with the link's method of the same name this searches the tree of sub-lists depth
// first. It answers true for the owner's own list and for any list from which it can be reached.
bool TdxBarItemLinks::LeadsToOwner(IdxBarLinksOwner* AOwner) const {
  if (!AOwner) return false;
  if (AOwner->OwnedItemLinks() == this) return true;
  for (Integer i = 0; i < Count(); ++i)
    if (GetLink(i)->LeadsToOwner(AOwner)) return true;
  return false;
}

bool TdxBarItemLink::LeadsToOwner(IdxBarLinksOwner* AOwner) const {
  auto* owner = AOwner ? dynamic_cast<IdxBarLinksOwner*>(Item()) : nullptr;
  if (!owner) return false;
  if (owner == AOwner) return true;
  // An item holding the very list this link is in would lead round forever.
  TdxBarItemLinks* below = owner->OwnedItemLinks();
  return below && below != GetItemLinks() && below->LeadsToOwner(AOwner);
}

TdxBarItemLink* TdxBarItemLink::GetNextLink() const {
  TdxBarItemLinks* links = GetItemLinks();
  // The search runs in a circle and takes any link, selectable or not. A lone shown link would
  // find itself, which is turned into null.
  TdxBarItemLink* next = links ? links->GetNextLink(const_cast<TdxBarItemLink*>(this), true) : nullptr;
  return next == this ? nullptr : next;
}

void TdxBarItemLinks::ReadItemsLayout(TCustomIniFile* Ini, const String& BaseName) {
  for (Integer i = 0; i < Count(); ++i)
    if (TdxBarItem* item = GetLink(i)->Item()) item->ReadLayout(Ini, BaseName);
}

// A list without an owner counts as no toolbar too, since the cast of null gives null.
bool TdxBarItemLinks::IsNotToolbarLinks() const { return !dynamic_cast<TdxBar*>(GetOwnerComponent()); }

// For a toolbar, counts the shown links from the front up to the first whose rectangle is empty or
// sticks out of the window. With five links and the third cut off, the answer is 2, even if a
// later one would fit. The rectangles are those of the last layout. Other lists count all shown
// links.
Integer TdxBarItemLinks::GetFittingLinkCount() const {
  Integer n = GetShownLinkCount();
  if (IsNotToolbarLinks()) return n;
  if (!FBarControl) return 0;
  TRect client = FBarControl->ClientRect();
  Integer fitting = 0;
  for (; fitting < n; ++fitting) {
    const TRect& r = GetShownLink(fitting)->ItemRect();
    if (r.right <= r.left || r.bottom <= r.top || r.left < client.left || r.top < client.top ||
        r.right > client.right || r.bottom > client.bottom)
      break;
  }
  return fitting;
}

namespace {
// A link without a control cannot be selected, so keyboard movement passes over it.
bool CanSelectLink(const TdxBarItemLink* L) { return L && L->Control() && L->Control()->CanSelect(); }
}  // namespace

TdxBarItemLink* TdxBarItemLinks::GetFirstSelectableLink() const {
  Integer n = GetFittingLinkCount();
  for (Integer i = 0; i < n; ++i)
    if (CanSelectLink(GetShownLink(i))) return GetShownLink(i);
  return nullptr;
}

TdxBarItemLink* TdxBarItemLinks::GetLastSelectableLink() const {
  for (Integer i = GetFittingLinkCount() - 1; i >= 0; --i)
    if (CanSelectLink(GetShownLink(i))) return GetShownLink(i);
  return nullptr;
}

// Starts behind ALink and goes once round the fitting links, ALink itself coming last. With three
// links and ALink at index 2, the first one tried is (2 + 1) % 3 = 0. Null starts from the
// beginning and always looks for a selectable link, whatever Any says.
TdxBarItemLink* TdxBarItemLinks::GetNextLink(TdxBarItemLink* ALink, bool Any) const {
  if (!ALink) return GetFirstSelectableLink();
  Integer n = GetFittingLinkCount(), start = GetShownIndex(ALink);
  if (n == 0) return nullptr;
  // A link that is not shown, or lies beyond the fitting ones, is treated as the last, so the
  // search begins with index 0.
  if (start < 0 || start >= n) start = n - 1;
  for (Integer k = 1; k <= n; ++k) {
    TdxBarItemLink* l = GetShownLink((start + k) % n);
    if (Any || CanSelectLink(l)) return l;
  }
  return nullptr;
}

TdxBarItemLink* TdxBarItemLinks::GetPrevLink(TdxBarItemLink* ALink, bool Any) const {
  if (!ALink) return GetLastSelectableLink();
  Integer n = GetFittingLinkCount(), start = GetShownIndex(ALink);
  if (n == 0) return nullptr;
  // The mirror of GetNextLink: an unknown start counts as the first link, so the search begins
  // with the last.
  if (start < 0 || start >= n) start = 0;
  for (Integer k = 1; k <= n; ++k) {
    // Adding n keeps the dividend from going negative: from index 0 of three, (0 - 1 + 3) % 3 = 2.
    TdxBarItemLink* l = GetShownLink((start - k + n) % n);
    if (Any || CanSelectLink(l)) return l;
  }
  return nullptr;
}

TdxBarItemLink* TdxBarItemLinks::FindLinkByAccel(Word Key, TShiftState Shift, TdxBarItemLink* StartLink) const {
  auto fits = [&](TdxBarItemLink* L) {
    return L && L->Item() && L->Item()->IsEnabledFor(L) && L->MatchesAccel(Key, Shift);
  };
  if (!IsNotToolbarLinks()) {
    // A toolbar's links count only while its window shows them.
    if (!FBarControl || !FBarControl->HandleAllocated() || !IsWindowVisible(FBarControl->Handle())) return nullptr;
    TdxBarItemLink* first = GetNextLink(StartLink, false);
    for (TdxBarItemLink* l = first; l;) {
      if (fits(l)) return l;
      l = GetNextLink(l, false);
      // GetNextLink goes in a circle, so coming back to the first link means that all of them have
      // been tried.
      if (l == first) break;
    }
    return nullptr;
  }
  // Lists other than toolbars search the showable links, so an accelerator also finds a link that
  // the recent limit keeps out of view.
  Integer n = GetShowableLinkCount();
  if (n == 0) return nullptr;
  Integer start = StartLink ? GetShowableIndex(StartLink) : 0;
  if (start < 0) start = 0;
  // From the link after StartLink round to StartLink itself, tested last.
  for (Integer k = 1; k <= n; ++k)
    if (TdxBarItemLink* l = GetShowableLink((start + k) % n); fits(l)) return l;
  return nullptr;
}

// The outer update joins adding the link and setting its item into one change for the window.
TdxBarItemLink* TdxBarItemLinks::AddItemLink(TdxBarItem* AItem) {
  BeginUpdate();
  TdxBarFinally end{[this] { EndUpdate(); }};
  TdxBarItemLink* link = AddLink();
  try {
    link->SetItem(AItem);
  } catch (...) {
    // SetItem leaves the link without an item when the list refuses it, so the empty link is
    // removed before the error goes on.
    delete link;
    throw;
  }
  return link;
}

TdxBarItemLink* TdxBarItemLinks::InsertLink(Integer Index) { return static_cast<TdxBarItemLink*>(Insert(Index)); }

void TdxBarItemLinks::MoveLink(Integer From, Integer To) {
  // the window rebuilds even when nothing moves
  BeginUpdate();
  TdxBarFinally end{[this] { EndUpdate(); }};
  if (From >= 0 && From < Count() && To >= 0 && To < Count() && From != To) GetLink(From)->SetIndex(To);
}

// A list without an owner takes every item. The text is emptied first, so a message left from an
// earlier call is not mistaken for a new one.
bool TdxBarItemLinks::CanContainItem(TdxBarItem* AItem, String& ErrorText) const {
  ErrorText.clear();
  return !FOwner || FOwner->CanContainItem(AItem, ErrorText);
}

bool TdxBarItemLinks::IsDesigning() const { return FBarManager && FBarManager->IsDesigning(); }

void TdxBarItemLinks::UpdateItemActions() {
  for (Integer i = 0; i < Count(); ++i) GetLink(i)->UpdateItemAction();
}

bool TdxBarItemLinks::HandleShortCut(TShortCut ShortCut) {
  // Zero stands for "no shortcut" and would otherwise match items that have none.
  if (ShortCut == 0) return false;
  // The actions are updated first so that the items decide on their current state, not on that of
  // the last idle update.
  UpdateItemActions();
  // Goes through the available links, so a shortcut also works when its link is hidden but its
  // item is visible. An item holding this very list is skipped, as asking it would come back here
  // without end.
  for (Integer i = 0; i < GetAvailableLinkCount(); ++i)
    if (TdxBarItem* item = GetAvailableLink(i)->Item(); item && item->ItemLinks() != this && item->HandleShortCut(ShortCut))
      return true;
  return false;
}

// Rebuilds three lists, each a part of the one before: available links have a visible item,
// showable ones are visible themselves, and shown ones also pass the recent limit. Design mode
// lets hidden items and links through. All three keep the order of the collection.
void TdxBarItemLinks::RefreshLinks() {
  FAvailable.clear();
  FShowable.clear();
  FShown.clear();
  bool d = IsDesigning();
  for (Integer i = 0; i < Count(); ++i) {
    // A link joins the recent order when its construction ends and leaves it when its destruction
    // starts; an item being built or torn down is not yet (or no longer) a link and is not read.
    TCollectionItem* item = Items(i);
    auto constructed = std::find_if(FRecentOrder.begin(), FRecentOrder.end(),
                                    [item](TdxBarItemLink* link) { return static_cast<TCollectionItem*>(link) == item; });
    if (constructed == FRecentOrder.end()) continue;
    TdxBarItemLink* l = *constructed;
    if (!l->Item() || !(d || l->Item()->ActuallyVisible())) continue;
    FAvailable.push_back(l);
    if (!(d || l->Visible()) || l->ReplacedByContents()) continue;
    FShowable.push_back(l);
    // A limit of -1 means none. With a limit of 0 neither this line nor the block below adds
    // anything, so nothing is shown.
    if (d || FShownLimit == -1) FShown.push_back(l);
  }
  // The recent order chooses the links and the collection order arranges them. For showable A, B,
  // C, D, recent order D, A, C, B and a limit of 2, D and A are taken and then shown as A, D.
  if (!d && FShownLimit > 0) {
    for (TdxBarItemLink* l : FRecentOrder) {
      if (static_cast<Integer>(FShown.size()) >= FShownLimit) break;
      if (IndexIn(FShowable, l) >= 0) FShown.push_back(l);
    }
    std::sort(FShown.begin(), FShown.end(),
              [this](TdxBarItemLink* a, TdxBarItemLink* b) { return IndexIn(FShowable, a) < IndexIn(FShowable, b); });
  }
  // Separators stay as they are while the user customizes. During an update the clearing waits for
  // the refresh that its end brings.
  if ((FBarManager && FBarManager->IsCustomizingOrDesigning()) || UpdateCount() > 0) return;
  // Of a run of separators only the last stays; trailing ones go; a leading one stays.
  std::vector<TdxBarItemLink*> before = FShown;
  for (Integer i = static_cast<Integer>(before.size()) - 1; i >= 0; --i) {
    if (!dynamic_cast<TdxBarSeparator*>(before[i]->Item())) continue;
    bool last = i == static_cast<Integer>(before.size()) - 1;
    if (last || dynamic_cast<TdxBarSeparator*>(before[i + 1]->Item())) {
      std::erase(FShown, before[i]);
      std::erase(FShowable, before[i]);
    }
  }
}

// The owner decides on the kind of window; without an owner, or when it makes none, the answer is
// null. A window the list already has is not freed here, that is the work of FreeBarControl.
TCustomdxBarControl* TdxBarItemLinks::CreateBarControl() {
  TCustomdxBarControl* w = FOwner ? FOwner->CreateBarControl() : nullptr;
  if (!w) return nullptr;
  FBarControl = w;
  w->AssignItemLinks(this);
  return w;
}

void TdxBarItemLinks::FreeBarControl() {
  TCustomdxBarControl* w = FBarControl;
  // A window its manager's end has already marked as going is freed here all the same: it must
  // not outlive the bar it shows.
  if (!w) return;
  delete w;
  // Only the pointer values are compared. The field may have been cleared or changed while the
  // window was going, and then it is left alone.
  if (FBarControl == w) FBarControl = nullptr;
}

void TdxBarItemLinks::NotifyModified() {
  if (FBarManager) FBarManager->MarkModified();
}

// A null item stands for a change of the whole list and is the only case that refreshes the lists,
// calls the window and fires OnChange. While FInternal is set the manager is not marked as
// modified.
void TdxBarItemLinks::Update(TCollectionItem* Item) {
  if (!Item) RefreshLinks();
  TComponent* owner = GetOwnerComponent();
  // The lists above are still brought up to date for an owner being destroyed, but no window,
  // manager or handler hears of it any more.
  if (owner && owner->ComponentState().Contains(csDestroying)) return;
  if (!FInternal) NotifyModified();
  // One link's change rebuilds nothing here: what changes a link's size rebuilds its bar itself.
  if (Item) {
    if (FBarManager) FBarManager->DoItemLinkChange(static_cast<TdxBarItemLink*>(Item));
    return;
  }
  if (FBarControl && FBarControl->Enabled()) FBarControl->LinksChanged();
  if (OnChange.Assigned()) OnChange(this);
}

void TdxBarItemLinks::ResolveLoadedItems() {
  // The manager resolves the lists of its items before their own Loaded asks again; a second
  // pass would restart the use counts a stored layout gave them meanwhile.
  bool pending = false;
  for (Integer i = 0; i < Count() && !pending; ++i)
    pending = !GetLink(i)->Item() || !GetLink(i)->LoadedItemName.empty();
  if (!pending) return;
  BeginUpdate();
  TdxBarFinally end{[this] { EndUpdate(); }};
  // Runs backwards because links without a findable item are deleted on the way.
  for (Integer i = Count() - 1; i >= 0; --i) {
    TdxBarItemLink* l = GetLink(i);
    if (!l->Item() && l->LoadedItemName.empty()) {
      // A link naming no item (a damaged store) would stay without one: it goes at once.
      delete l;
      continue;
    }
    if (l->LoadedItemName.empty()) continue;
    String name = l->LoadedItemName;
    // An empty name marks the link as resolved, which is what the test for pending links looks at.
    // It is cleared before SetItem, with the copy used for the lookup.
    l->LoadedItemName.clear();
    TdxBarItem* item = FBarManager ? FBarManager->GetItemByName(name) : nullptr;
    if (item)
      l->SetItem(item);
    else
      delete l;
  }
  // Comes after the loop, since the stored places only make sense once all the links have their
  // items or are gone.
  RestoreUsage(true);
}

void TdxBarItemLinks::RestoreUsage(bool RestoreVisible) {
  // From last to first, as each most recently used link goes to the front in turn: C, then B, then
  // A leaves the order A, B, C, the order of the list itself.
  for (Integer i = Count() - 1; i >= 0; --i)
    if (GetLink(i)->Item()) GetLink(i)->ResetUsage();
  if (RestoreVisible)
    for (Integer i = Count() - 1; i >= 0; --i) {
      TdxBarItemLink* l = GetLink(i);
      bool reading = FLayoutReading;
      // SetVisible would only park the value again while this flag is set, so it is lowered for
      // the call and put back after it.
      FLayoutReading = false;
      l->SetVisible(l->LoadedVisible);
      FLayoutReading = reading;
    }
  // Stored places in rising order. A store counts places of links it never keeps (merged ones,
  // links to unnamed items), so a place may lie beyond this list: that link goes last with its
  // stored use count rather than losing both.
  std::vector<TdxBarItemLink*> loaded;
  for (Integer i = 0; i < Count(); ++i)
    if (GetLink(i)->LoadedRecentIndex >= 0) loaded.push_back(GetLink(i));
  // Rising order matters, because each insertion shifts what lies behind it. From A, B, C with C
  // stored at 0 and A at 1, moving C and then A gives C, A, B. The other way round A would be
  // pushed on to place 2.
  std::stable_sort(loaded.begin(), loaded.end(), [](const TdxBarItemLink* a, const TdxBarItemLink* b) {
    return a->LoadedRecentIndex < b->LoadedRecentIndex;
  });
  for (TdxBarItemLink* l : loaded) {
    l->FUseCount = l->LoadedUseCount;
    MoveInRecentOrder(l, l->LoadedRecentIndex);
    // Back to -1, so a later call does not apply the same stored place again over newer usage.
    l->LoadedRecentIndex = -1;
  }
  RefreshLinks();
  // Links shown again have their controls at once, also while a lock defers the window's rebuild.
  if (FBarControl && IsBarControlAlive(FBarControl)) FBarControl->CreateItemControls();
}

// The mode needs the manager's enhanced style and this list's own switch, and the same from each
// list above it. A list that is its own parent ends the climb.
bool TdxBarItemLinks::IsRecentModeActive() const {
  TdxBarItemLinks* parent = GetParentLinks();
  return FBarManager && FBarManager->IsEffectiveStyleEnhanced() && FUseRecentItems &&
         (!parent || parent == this || parent->IsRecentModeActive());
}

// Finds how many links from the front of the recent order are to be shown, or -1 for all of them.
// The first places are taken to be the showable links, which is what PackRecentOrder arranges.
Integer TdxBarItemLinks::ComputeRecentLimit() const {
  if (!IsRecentModeActive()) return -1;
  Integer n = GetShowableLinkCount();
  if (n == 0) return -1;
  Integer lo = FShowable[0]->UseCount(), hi = lo;
  for (TdxBarItemLink* l : FShowable) {
    lo = std::min(lo, l->UseCount());
    hi = std::max(hi, l->UseCount());
  }
  Integer p = FBarManager->MostRecentItemsPercents();
  // The threshold lies between the lowest and highest use counts. With counts 12, 5, 3, 2 in
  // recent order and 80 percent, it is 2 + 10 * 20 / 100 = 4. The last link reaching it is the
  // second, so the limit is 2.
  Integer t = lo + MulDiv(hi - lo, 100 - p, 100);
  Integer limit = 0;
  for (Integer pos = std::min(n, RecentCount()) - 1; pos >= 0; --pos)
    if (FRecentOrder[pos]->UseCount() >= t) {
      limit = pos + 1;
      break;
    }
  // A limit that would show everything is the same as none.
  return limit == n ? -1 : limit;
}

// Keeps one earlier limit for RestoreShownLimit, so a second call before the restore replaces it.
// Outside the recent mode any value becomes -1.
void TdxBarItemLinks::SetShownLimit(Integer Value) {
  FSavedShownLimit = FShownLimit;
  FShownLimit = IsRecentModeActive() ? Value : -1;
  RefreshLinks();
}

void TdxBarItemLinks::RestoreShownLimit() {
  FShownLimit = FSavedShownLimit;
  RefreshLinks();
}

// Brings the showable links to the front and keeps the order within both groups, so no link gains
// or loses rank against its own kind.
void TdxBarItemLinks::PackRecentOrder() {
  std::stable_partition(FRecentOrder.begin(), FRecentOrder.end(),
                        [this](TdxBarItemLink* l) { return IndexIn(FShowable, l) >= 0; });
}

void TdxBarItemLinks::MoveInRecentOrder(TdxBarItemLink* ALink, Integer Index) {
  Integer cur = IndexIn(FRecentOrder, ALink);
  if (cur < 0) return;
  FRecentOrder.erase(FRecentOrder.begin() + cur);
  // The link is already taken out, so the size itself is a valid place and means the end. Anything
  // beyond is brought back to it, and negative places to the front.
  Index = std::clamp<Integer>(Index, 0, static_cast<Integer>(FRecentOrder.size()));
  FRecentOrder.insert(FRecentOrder.begin() + Index, ALink);
}

// Shortcuts are shown by default, while descriptions are off and the size is the enumeration's
// zero value.
Integer TdxBarItemLinks::DefaultItemOptionValue(TdxBarItemOptionValue Option) const {
  return Option == ioShowShortCuts ? 1 : 0;
}

// An option set on this list wins; otherwise the parent list is asked, and so on upwards. The
// topmost list answers with its own value or default. ALinks is handed on unchanged.
Integer TdxBarItemLinks::ItemOptionValue(TdxBarItemOptionValue Option, const TdxBarItemLinks* ALinks) const {
  TdxBarItemLinks* parent = GetParentLinks();
  if (ItemOptions()->AssignedValues().Contains(Option) || !parent || parent == this) {
    switch (Option) {
      case ioShowDescriptions: return ItemOptions()->ShowDescriptions();
      case ioShowShortCuts: return ItemOptions()->ShowShortCuts();
      case ioSize: return ItemOptions()->Size();
    }
  }
  return parent->ItemOptionValue(Option, ALinks);
}

TdxBarItemLinks* TdxBarItemLinks::GetParentLinks() const {
  // A parent set explicitly comes before the one found through the windows, and it also works
  // while the list has no window.
  if (FParentLinks) return FParentLinks;
  TCustomdxBarControl* parentBar = FBarControl && IsBarControlAlive(FBarControl) ? FBarControl->ParentBar() : nullptr;
  return parentBar && IsBarControlAlive(parentBar) ? parentBar->ItemLinks() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Menu options

VC_IMPLEMENT_CLASS(TdxBarItemOptions) {
  // Never written: reading a written value back assigns it again.
  c.Property("AssignedValues", &TdxBarItemOptions::AssignedValues, &TdxBarItemOptions::SetAssignedValues)
      .Stored(false);
  // Written whenever assigned, even if equal to the default, because an assigned value no longer
  // follows the parent list.
  c.Property("ShowDescriptions", &TdxBarItemOptions::ShowDescriptions, &TdxBarItemOptions::SetShowDescriptions)
      .Stored([](const TdxBarItemOptions& o) { return o.AssignedValues().Contains(ioShowDescriptions); });
  c.Property("ShowShortCuts", &TdxBarItemOptions::ShowShortCuts, &TdxBarItemOptions::SetShowShortCuts)
      .Stored([](const TdxBarItemOptions& o) { return o.AssignedValues().Contains(ioShowShortCuts); });
  c.Property("Size", &TdxBarItemOptions::Size, &TdxBarItemOptions::SetSize)
      .Stored([](const TdxBarItemOptions& o) { return o.AssignedValues().Contains(ioSize); });
}

// The fields are set directly rather than through the setters, which would mark each option as
// assigned and cut it off from the parent list. The default lookup must not ask for ItemOptions(),
// which is still being created at this point.
TdxBarItemOptions::TdxBarItemOptions(TdxBarItemLinks* ALinks) : FLinks(ALinks) {
  FShowDescriptions = DefaultValue(ioShowDescriptions) != 0;
  FShowShortCuts = DefaultValue(ioShowShortCuts) != 0;
  FSize = static_cast<TdxBarMenuItemSize>(DefaultValue(ioSize));
}

Integer TdxBarItemOptions::DefaultValue(TdxBarItemOptionValue Option) const {
  return FLinks ? FLinks->DefaultItemOptionValue(Option) : (Option == ioShowShortCuts ? 1 : 0);
}

bool TdxBarItemOptions::ShowDescriptions() const {
  return FAssignedValues.Contains(ioShowDescriptions) ? FShowDescriptions : DefaultValue(ioShowDescriptions) != 0;
}

// There is no test for an equal value: assigning the default also marks the option as assigned,
// and from then on the parent list is not asked.
void TdxBarItemOptions::SetShowDescriptions(bool Value) {
  FShowDescriptions = Value;
  FAssignedValues.Include(ioShowDescriptions);
}

bool TdxBarItemOptions::ShowShortCuts() const {
  return FAssignedValues.Contains(ioShowShortCuts) ? FShowShortCuts : DefaultValue(ioShowShortCuts) != 0;
}

void TdxBarItemOptions::SetShowShortCuts(bool Value) {
  FShowShortCuts = Value;
  FAssignedValues.Include(ioShowShortCuts);
}

TdxBarMenuItemSize TdxBarItemOptions::Size() const {
  return FAssignedValues.Contains(ioSize) ? FSize : static_cast<TdxBarMenuItemSize>(DefaultValue(ioSize));
}

void TdxBarItemOptions::SetSize(TdxBarMenuItemSize Value) {
  FSize = Value;
  FAssignedValues.Include(ioSize);
}

void TdxBarItemOptions::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TdxBarItemOptions*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  // The set of assigned options is copied with the values, so options the source inherits are
  // inherited here as well.
  FAssignedValues = src->FAssignedValues;
  FShowDescriptions = src->FShowDescriptions;
  FShowShortCuts = src->FShowShortCuts;
  FSize = src->FSize;
}

// ---------------------------------------------------------------------------------------------
// Accelerators and group starts

bool TdxBarItemLink::MatchesAccel(Word Key, TShiftState Shift) const {
  String caption = GetEffectiveCaption();
  // The position counts from 1, and 0 means that the caption has no accelerator.
  Integer pos = AccelCharPosition(caption, true);
  if (pos == 0) return false;
  char ch = caption[pos - 1];
  char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (lower != ch) Shift.Exclude(ssShift);  // an upper-case accelerator matches with or without Shift
  // Digits are compared directly, as their key codes equal their characters. VkKeyScan would ask
  // for Shift on keyboard layouts that have the digits on the shifted level.
  if (lower >= '0' && lower <= '9') return Key == static_cast<Word>(lower) && Shift.Empty();
  // The low byte is the key and the high byte the modifiers needed to type the character, bit 0
  // for Shift and bit 1 for Ctrl; -1 means the layout has no such key. For an accelerator S, the
  // lower-case s gives key 0x53 with no modifiers, and Shift was dropped above.
  SHORT scan = VkKeyScan(lower);
  if (scan == -1) return false;
  TShiftState want;
  if (scan & 0x100) want.Include(ssShift);
  if (scan & 0x200) want.Include(ssCtrl);
  return Key == static_cast<Word>(scan & 0xFF) && Shift == want;
}

// Hands this link's group start to the next showable link, so that the groups stay apart without
// it. For A, B, C with a start at B, C gets the flag. Nothing happens when this link is not
// showable or is the last.
void TdxBarItemLink::PassGroupToNext() {
  TdxBarItemLinks* links = GetItemLinks();
  if (!links || !FItem) return;
  Integer s = links->GetShowableIndex(this);
  if (s < 0 || s + 1 >= links->GetShowableLinkCount()) return;
  TdxBarItemLink* next = links->GetShowableLink(s + 1);
  if (s > 0) {
    // The start in effect is asked here, so one taken over from hidden links is passed on too. The
    // raw flag of the next link is tested, because that is what would be written.
    if (BeginGroup() && !next->BeginGroupField()) next->SetBeginGroup(true);
  } else if (next->BeginGroupField()) {
    next->SetBeginGroup(false);
  }
}
