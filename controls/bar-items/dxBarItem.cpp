// The item base, buttons, labels, separators, the window-item base, the action link and the
// item styles data.
#include "dxBar.h"
#include "dxBarAccessibility.h"
#include "dxBarControls.h"
#include "dxBarCustFormPainters.h"
#include "dxBarFinally.h"
#include "dxBarEditItems.h"
#include "dxBarHints.h"
#include "dxBarItemControl.h"
#include "dxBarStrs.h"
#include "dxBarSubItems.h"
#include "dxOffice11.h"

#include "ImgList.h"

#include <algorithm>
#include <utility>

namespace {

// Whether the list, or a list its items drop down, holds Target.
bool LinksLeadTo(TdxBarItemLinks* Links, const TdxBarItem* Target, Integer Depth = 0) {
  // The depth limit ends the walk when menus already lead back to themselves, where the recursion
  // would otherwise not stop. Depth starts at 0, so the first list and 32 levels below it are
  // searched; anything deeper counts as not holding Target. A null list is an ordinary input here,
  // since items without a drop-down list pass one in from the recursive call.
  if (!Links || Depth > 32) return false;
  for (Integer i = 0; i < Links->Count(); ++i) {
    TdxBarItem* it = Links->GetLink(i)->Item();
    if (!it) continue;
    if (it == Target || LinksLeadTo(it->ItemLinks(), Target, Depth + 1)) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Item base

VC_IMPLEMENT_CLASS(TdxBarItem) {
  c.Property("Action", &TdxBarItem::Action, &TdxBarItem::SetAction);
  c.Property("Align", &TdxBarItem::Align, &TdxBarItem::SetAlign).Default(iaLeft);
  // The Stored callbacks here keep a value out of the stored form while it merely follows the
  // linked action. An item whose value differs from its action's writes its own.
  c.Property("Caption", &TdxBarItem::Caption, &TdxBarItem::SetCaption).Stored(&TdxBarItem::IsCaptionStored);
  c.Property("Category", &TdxBarItem::Category, &TdxBarItem::SetCategory).NoDefault();
  c.Property("Description", &TdxBarItem::Description, &TdxBarItem::SetDescription);
  c.Property("Enabled", &TdxBarItem::Enabled, &TdxBarItem::SetEnabled)
      .Default(true)
      .Stored(&TdxBarItem::IsEnabledStored);
  c.Property("HelpContext", &TdxBarItem::HelpContext, &TdxBarItem::SetHelpContext)
      .Default(0)
      .Stored(&TdxBarItem::IsHelpContextStored);
  c.Property("Hint", &TdxBarItem::Hint, &TdxBarItem::SetHint).Stored(&TdxBarItem::IsHintStored);
  c.Property("KeyTip", &TdxBarItem::KeyTip, &TdxBarItem::SetKeyTip);
  c.Property("MergeKind", &TdxBarItem::MergeKind, &TdxBarItem::SetMergeKind).Default(mkAdd);
  c.Property("MergeOrder", &TdxBarItem::MergeOrder, &TdxBarItem::SetMergeOrder).Default(0);
  c.Property("Style", &TdxBarItem::Style, &TdxBarItem::SetStyle);
  c.Property("ScreenTip", &TdxBarItem::ScreenTip, &TdxBarItem::SetScreenTip);
  c.Property("Visible", &TdxBarItem::Visible, &TdxBarItem::SetVisible)
      .NoDefault()
      .Stored(&TdxBarItem::IsVisibleStored);
  c.Property("OnDestroy", &TdxBarItem::OnDestroy, &TdxBarItem::SetOnDestroy);
}

TdxBarItem::TdxBarItem(TComponent* AOwner) : TdxBarComponent(AOwner) {
  // The owner's manager comes first, then the first manager in the global list. With neither,
  // FBarManager stays null, which is why so many methods below test it before use.
  TdxBarManager* m = FindOwnedBarManager(AOwner);
  if (!m) m = BarManagerList()->GetBarManager(0);
  if (m) {
    FBarManager = m;
    m->FItems.Add(this);
  }
  // The call is qualified because a constructor cannot reach a derived kind's slot count anyway.
  // StylesData() adds the further slots on first use.
  FStylesData = std::make_unique<TdxBarItemStylesData>(TdxBarItem::StyleSlotCount());
  FStylesData->OnChange = [this](Integer Kind) { StyleChanged(Kind); };
  FGlyph = std::make_unique<TBitmap>();
  // The bitmap reports changes made to it in place, so drawing into the glyph reaches the item as
  // well as assigning a new one.
  FGlyph->SetOnChange(TNotifyEvent(this, &TdxBarItem::GlyphBitmapChanged));
  FLargeGlyph = std::make_unique<TBitmap>();
  FLargeGlyph->SetOnChange(TNotifyEvent(this, &TdxBarItem::LargeGlyphBitmapChanged));
}

// This can run twice, from BeforeDestruction and again from the destructor. The exchange empties
// FOnDestroy before the call, so the handler fires at most once, even if it causes a second pass
// itself, and ClearLinks returns at once when no links are left.
void TdxBarItem::Dismantle() {
  if (TNotifyEvent handler = std::exchange(FOnDestroy, TNotifyEvent()); handler.Assigned()) {
    // An exception from the handler is swallowed, because the links below must still be freed and
    // the destruction must go on.
    try {
      handler(this);
    } catch (...) {
    }
  }
  ClearLinks();
}

void TdxBarItem::BeforeDestruction() {
  // At this point the derived part of the item still exists, so the handler and the links being
  // freed get the kind's own overrides. From the destructor of this class only the base versions
  // would answer.
  TdxBarComponent::BeforeDestruction();
  Dismantle();
}

TdxBarItem::~TdxBarItem() {
  Dismantle();
  // The styles go after the links. The data's destructor empties its slots and leaves each style's
  // listener list without raising OnChange, so StyleChanged is not called on a half-destroyed
  // item.
  FStylesData.reset();
  FActionLink.reset();
}

void TdxBarItem::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TdxBarItem*>(Source);
  if (!src) {
    TdxBarComponent::Assign(Source);
    return;
  }
  // The action must come first: SetAction copies the action's values over the item's, and the
  // setters that follow then put the source's own values back. Assigned last, it would overwrite
  // them.
  SetAction(src->Action());
  SetAlign(src->Align());
  // The caption precedes the hint for the same kind of reason: SetCaption may derive a hint from
  // the caption, and SetHint below replaces that with the source's real one.
  SetCaption(src->Caption());
  SetCategory(src->Category());
  SetDescription(src->Description());
  SetEnabled(src->Enabled());
  SetHelpContext(src->HelpContext());
  SetHint(src->Hint());
  SetKeyTip(src->KeyTip());
  SetMergeKind(src->MergeKind());
  SetMergeOrder(src->MergeOrder());
  SetStyle(src->Style());
  SetScreenTip(src->ScreenTip());
  SetVisible(src->Visible());
  SetData(src->Data());
  SetGlyph(src->Glyph());
  SetImageIndex(src->ImageIndex());
  SetLargeGlyph(src->LargeGlyph());
  SetLargeImageIndex(src->LargeImageIndex());
  SetShortCut(src->ShortCut());
  SetOnClick(src->OnClick());
}

void TdxBarItem::Loaded() {
  TdxBarComponent::Loaded();
  // The visibility read waited for the end of loading.
  SetVisible(FLoadedVisible);
  // The action fills in only what is still at its default. This follows SetVisible so that the
  // check in ActionChange looks at the real visibility and not at the value from before loading.
  if (TBasicAction* a = Action()) ActionChange(a, true);
  if (FOnAfterLoad.Assigned()) FOnAfterLoad(this);
}

void TdxBarItem::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The free notifications asked for in SetAction and SetScreenTip arrive here. Without these two
  // lines the item would keep pointers to freed components.
  if (FActionLink && AComponent == FActionLink->Action()) FActionLink.reset();
  if (AComponent == FScreenTip) FScreenTip = nullptr;
}

void TdxBarItem::SetScreenTip(TdxBarScreenTip* Value) {
  if (FScreenTip == Value) return;
  if (FScreenTip) FScreenTip->RemoveFreeNotification(this);
  FScreenTip = Value;
  if (Value) Value->FreeNotification(this);
}

void TdxBarItem::SetName(const String& NewName) {
  TdxBarComponent::SetName(NewName);
  NotifyLists(false);
}

void TdxBarItem::ReadState(TReader& Reader) {
  TdxBarComponent::ReadState(Reader);
  // The manager that wrote the item takes it, with what it read already in place.
  if (auto* m = dynamic_cast<TdxBarManager*>(Reader.Parent())) {
    MoveToManager(m);
    BarManagerAssigned();
  }
}

// A negative category means the item reports no parent component, even while a manager holds it.
TComponent* TdxBarItem::GetParentComponent() const { return FCategory >= 0 ? FBarManager : nullptr; }

void TdxBarItem::SetParentComponent(TComponent* Value) {
  // A stored item is handed to its manager once it is read (ReadState).
  if (IsLoading()) return;
  auto* m = dynamic_cast<TdxBarManager*>(Value);
  // A component that is not a manager is refused with an exception, while null is ignored:
  // clearing the parent does not take the item out of its manager.
  if (Value && !m) throw EInvalidCast("Invalid class typecast");
  if (!m) return;
  MoveToManager(m);
  BarManagerAssigned();
}

void TdxBarItem::MoveToManager(TdxBarManager* AManager) {
  // An item sits in one manager's list at a time. Leaving early for the same manager keeps its
  // position, which removing and adding again would lose. AManager must not be null.
  if (AManager == FBarManager) return;
  if (FBarManager) FBarManager->FItems.Remove(this);
  FBarManager = AManager;
  AManager->FItems.Add(this);
}

// Links

TdxBarItemLink* TdxBarItem::LinkByIndex(Integer Index) const {
  return Index >= 0 && Index < LinkCount() ? FLinks[Index] : nullptr;
}

// The result is the first link whose control is selected now, or null when none is.
TdxBarItemLink* TdxBarItem::ActiveLink() const {
  for (TdxBarItemLink* l : FLinks)
    if (l->Control() && l->Control()->IsSelectedNow()) return l;
  return nullptr;
}

TdxBarItemLink* TdxBarItem::CurrentLink() const {
  // The link being clicked wins over the selected one, and the first link is the fallback. The
  // result is null only when the item has no links.
  if (FClickItemLink) return FClickItemLink;
  if (TdxBarItemLink* l = ActiveLink()) return l;
  return LinkByIndex(0);
}

bool TdxBarItem::SelectParentComponent() {
  TdxBarItemLink* l = CurrentLink();
  return l && l->SelectParentComponent();
}

Integer TdxBarItem::ManagerIndex() const { return FBarManager ? FBarManager->FItems.IndexOf(const_cast<TdxBarItem*>(this)) : -1; }

void TdxBarItem::ClearLinks() {
  if (FLinks.empty()) return;
  TdxBarManager* m = FBarManager;
  bool lock = false;
  // The update lock is taken only when a link is shown on a bar of kind 0 and the manager is
  // neither going away nor locked already. The bars then settle once, not after every deleted
  // link.
  if (m && !m->IsDestroying() && !m->IsUpdateLocked())
    for (TdxBarItemLink* l : FLinks)
      if (l->Control() && l->Control()->BarControlKind() == 0) lock = true;
  if (lock) m->BeginUpdate();
  // The loop after this guard relies on each link taking itself out of FLinks as it is deleted;
  // otherwise it would delete the same pointer again. The guard ends the update once the list is
  // empty.
  TdxBarFinally end{[&] {
    if (lock) m->EndUpdate();
  }};
  while (!FLinks.empty()) delete FLinks.back();
}

bool TdxBarItem::ActuallyVisible() const {
  // An ivAlways item without content shows only while customizing or designing, and an
  // ivInCustomizing item shows only then as well. Any other value hides the item in both modes.
  bool mode = FBarManager && FBarManager->IsCustomizingOrDesigning();
  return (FVisible == ivAlways && (HasContent() || mode)) || (FVisible == ivInCustomizing && mode);
}

void TdxBarItem::RefreshLinkLists() {
  for (TdxBarItemLink* l : FLinks)
    if (l->GetItemLinks()) l->GetItemLinks()->RefreshLinks();
}

void TdxBarItem::ForEachControl(const std::function<void(TdxBarItemControl*)>& f, const TdxBarUserDefines& Skip) const {
  // A handler may free links; walk a copy and skip the ones gone.
  std::vector<TdxBarItemLink*> links = FLinks;
  for (TdxBarItemLink* l : links) {
    // The search compares pointers and does not read through l, so a link freed by an earlier
    // callback is skipped without being touched.
    if (std::find(FLinks.begin(), FLinks.end(), l) == FLinks.end()) continue;
    // Skip names the properties a link may override for itself. With Skip holding udCaption, a
    // link that has its own caption is not told that the item's caption changed, while the item's
    // other links are.
    if (!l->Control() || !(l->UserDefine() * Skip).Empty()) continue;
    f(l->Control());
  }
}

// Properties

TBasicAction* TdxBarItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

void TdxBarItem::SetAction(TBasicAction* Value) {
  if (Value == Action()) return;
  if (!Value) {
    // Removing the action leaves the values copied from it in the item; only the connection ends.
    FActionLink.reset();
    return;
  }
  // An action that is still loading is applied with CheckDefaults set, so it cannot replace values
  // the item already has. The manager's designer notification is locked while those values are
  // copied in, and the guard unlocks it even if a setter throws.
  bool loading = Value->ComponentState().Contains(csLoading);
  if (loading && FBarManager) FBarManager->LockDesignerNotification(true);
  TdxBarFinally unlock{[&] {
    if (loading && FBarManager) FBarManager->LockDesignerNotification(false);
  }};
  // An existing link is reused for the new action. ActionLinkClass lets a kind of item supply its
  // own link type.
  if (!FActionLink) FActionLink.reset(ActionLinkClass()->Create(this));
  FActionLink->SetAction(Value);
  FActionLink->SetOnChange(TNotifyEvent(this, &TdxBarItem::ActionLinkChanged));
  ActionChange(Value, loading);
  // This asks for the opRemove call in Notification that drops the link when the action is freed.
  Value->FreeNotification(this);
}

const TdxBarItemActionLinkClassRec* TdxBarItem::ActionLinkClass() const { return &TdxBarItemActionLinkClass; }

// The action's setters reach the item through the link, each only while still linked.
void TdxBarItem::ActionLinkChanged(TObject*) { RepaintLinkControls(); }

void TdxBarItem::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  // The flag stops SetCaption from deriving a hint. Otherwise the caption taken from the action
  // would fill FHint, and the empty-hint test further down would keep the action's own hint out.
  FCheckDefaultsInProgress = CheckDefaults;
  TdxBarFinally done{[this] { FCheckDefaultsInProgress = false; }};
  // With CheckDefaults, each line takes the action's value only where the item's is still the
  // default. An item with caption "Open" and no hint keeps "Open" and takes the action's hint.
  // Without CheckDefaults, every value is taken.
  if (!CheckDefaults || Caption().empty()) SetCaption(a->Caption());
  if (auto* b = dynamic_cast<TdxBarButton*>(this); b && (!CheckDefaults || !b->Down())) b->SetDown(a->Checked());
  // The field is read here, not Enabled(), because the getter can answer true during customizing
  // whatever was set.
  if (!CheckDefaults || FEnabled) SetEnabled(a->Enabled());
  if (!CheckDefaults || FHelpContext == 0) SetHelpContext(a->HelpContext());
  if (!CheckDefaults || FHint.empty()) SetHint(a->Hint());
  if (!CheckDefaults || DisplayImageIndex() == -1) AssignDisplayImageIndex(a->ImageIndex());
  if (!CheckDefaults || FShortCut == 0) SetShortCut(a->ShortCut());
  // While loading, the visibility read waits in the loaded value; an action linked then must not
  // overwrite what was stored.
  const TdxBarItemVisible visible = IsLoading() ? FLoadedVisible : FVisible;
  if (!CheckDefaults || visible == ivAlways) SetVisible(BoolToBarItemVisible(a->Visible()));
  // The item's OnClick becomes the action's own OnExecute. DoClick compares the two to tell a
  // copied handler from one set on the item itself.
  if (!CheckDefaults || !FOnClick.Assigned()) SetOnClick(a->OnExecute());
}

// For this and the similar methods below, a value is stored when there is no action link or when
// the value no longer matches the action's. For example, a caption changed from the action's
// "Save" to "Save now" is stored; a caption left at "Save" is not.
bool TdxBarItem::IsCaptionStored() const { return !FActionLink || !FActionLink->IsCaptionLinked(); }
bool TdxBarItem::IsEnabledStored() const { return !FActionLink || !FActionLink->IsEnabledLinked(); }
bool TdxBarItem::IsHelpContextStored() const { return !FActionLink || !FActionLink->IsHelpContextLinked(); }
bool TdxBarItem::IsHintStored() const { return !FActionLink || !FActionLink->IsHintLinked(); }
bool TdxBarItem::IsVisibleStored() const { return !FActionLink || !FActionLink->IsVisibleLinked(); }
bool TdxBarItem::IsImageIndexStored() const { return !FActionLink || !FActionLink->IsImageIndexLinked(); }
bool TdxBarItem::IsShortCutStored() const { return !FActionLink || !FActionLink->IsShortCutLinked(); }
bool TdxBarItem::IsOnClickStored() const { return !FActionLink || !FActionLink->IsOnExecuteLinked(); }

void TdxBarItem::SetAlign(TdxBarItemAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  RefreshBarsOfKinds(AllBarKinds);
}

void TdxBarItem::SetGlyphLayout(TdxBarGlyphLayout Value) {
  if (FGlyphLayout == Value) return;
  FGlyphLayout = Value;
  if (!IsLoading()) RefreshBarsOfKinds(AllBarKinds);
}

void TdxBarItem::SetShowCaption(bool Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  if (!IsLoading()) RefreshBarsOfKinds(AllBarKinds);
}

String TdxBarItem::PlainCaption() const {
  String s = Caption();
  // Only the first ampersand and the first run of three dots are removed: "&Save As..." gives
  // "Save As", and "R&&D" gives "R&D".
  if (auto p = s.find('&'); p != String::npos) s.erase(p, 1);
  if (auto p = s.find("..."); p != String::npos) s.erase(p, 3);
  return s;
}

void TdxBarItem::AssignTo(TPersistent* Dest) {
  auto* a = dynamic_cast<TCustomAction*>(Dest);
  if (!a) {
    TdxBarComponent::AssignTo(Dest);
    return;
  }
  a->SetCaption(Caption());
  if (auto* b = dynamic_cast<TdxBarButton*>(this)) a->SetChecked(b->Down());
  a->SetEnabled(Enabled());
  a->SetHelpContext(HelpContext());
  a->SetHint(Hint());
  a->SetImageIndex(ImageIndex());
  a->SetShortCut(ShortCut());
  // An action knows only visible or not visible, so ivInCustomizing has no counterpart and the
  // action's Visible is left as it was.
  if (Visible() != ivInCustomizing) a->SetVisible(Visible() == ivAlways);
  a->SetOnExecute(OnClick());
}

// GetShortHint takes the part before the bar character, so "Save|Writes the file" still counts as
// derived from the caption "&Save".
bool TdxBarItem::IsHintFromCaption() const { return !FHint.empty() && GetShortHint(FHint) == PlainCaption(); }

void TdxBarItem::SetCaption(const String& Value) {
  if (Caption() == Value) return;
  // A sub-item's caption names its menu, not a command: it makes no hint.
  bool autoHint = !FCheckDefaultsInProgress && !dynamic_cast<const TCustomdxBarSubItem*>(this) &&
                  (FHint.empty() || IsHintFromCaption());
  // autoHint had to be worked out before this assignment, since IsHintFromCaption compares the
  // hint with the old caption. Afterwards a hint made from the old caption would look like one
  // written by hand.
  FCaption = Value;
  if (IsLoading()) return;
  if (autoHint) {
    String t = PlainCaption();
    // Only the short part is replaced. When the caption goes from "&Save" to "Save &As...", the
    // hint "Save|Writes the file" becomes "Save As|Writes the file". A hint such as "Keep your
    // work" does not match the old caption and stays.
    FHint = FHint.find('|') != String::npos ? t + "|" + GetLongHint(FHint) : t;
  }
  CaptionChanged();
}

void TdxBarItem::SetCategory(Integer Value) {
  if (FCategory == Value) return;
  // While loading, or without a manager, the category is taken as it is, with no range check and
  // no move within the manager's list.
  if (IsLoading() || !FBarManager) {
    FCategory = Value;
    return;
  }
  if (!FBarManager->Categories()->IsIndexValid(Value)) return;
  // The item is placed right behind the last other item of its new category. If the category has
  // no other item, last stays -1 and the item keeps its position.
  Integer last = -1;
  for (Integer i = 0; i < FBarManager->GetItemCount(); ++i)
    if (FBarManager->GetItem(i) != this && FBarManager->GetItem(i)->FCategory == Value) last = i;
  if (last >= 0) {
    Integer cur = ManagerIndex();
    // The target index is counted with the item already taken out. From 2 with last at 5, the
    // removal shifts that last item to 4 and this one lands at 5, behind it. From 7 with last at 3
    // nothing before it shifts, so it lands at 4.
    FBarManager->MoveItem(cur, cur < last ? last : last + 1);
  }
  FCategory = Value;
  // Without the item named: lists by category fill afresh, the item leaves its old one.
  NotifyLists(true);
  FBarManager->MarkModified();
}

void TdxBarItem::SetDescription(const String& Value) {
  if (FDescription == Value) return;
  FDescription = Value;
  NotifyLists(false);
}

bool TdxBarItem::GetEnabled() const {
  // During customizing at run time, an item with a category answers enabled whatever FEnabled
  // says. Code that needs the value actually set must read the field.
  if (FBarManager && !FBarManager->IsDesigning() && FBarManager->IsCustomizing() && FCategory >= 0) return true;
  return FEnabled;
}

void TdxBarItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  if (!IsLoading()) EnabledChanged();
}

void TdxBarItem::SetVisible(TdxBarItemVisible Value) {
  // While loading, the value is only remembered. Loaded passes it through here again, and
  // ApplyLoadedVisible can apply it without waiting for the loading state to end.
  if (IsLoading()) {
    FLoadedVisible = Value;
    return;
  }
  if (FVisible == Value) return;
  FVisible = Value;
  VisibilityChanged();
}

void TdxBarItem::ApplyLoadedVisible() {
  if (FVisible == FLoadedVisible) return;
  FVisible = FLoadedVisible;
  VisibilityChanged();
}

void TdxBarItem::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  GlyphChanged();
}

void TdxBarItem::SetLargeImageIndex(Integer Value) {
  if (FLargeImageIndex == Value) return;
  FLargeImageIndex = Value;
  LargeGlyphChanged();
}

void TdxBarItem::SetPaintStyle(TdxBarPaintStyle Value) {
  if (FPaintStyle == Value) return;
  FPaintStyle = Value;
  if (!IsLoading()) PaintStyleChanged();
}

void TdxBarItem::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  if (!IsLoading()) ShortCutChanged();
}

void TdxBarItem::SetWidth(Integer Value) {
  // A negative width is ignored and the old one stays; zero is accepted.
  if (Value < 0 || FWidth == Value) return;
  FWidth = Value;
  WidthChanged();
}

TdxBarItemStylesData* TdxBarItem::StylesData() const {
  // A constructor reaches only the base's count; the kind's own count is known once it is made.
  // Never fewer: while the item goes, only the base answers.
  if (FStylesData && FStylesData->StyleCount() < StyleSlotCount())
    FStylesData->AddSlots(StyleSlotCount() - FStylesData->StyleCount());
  return FStylesData.get();
}

// The test lets this getter answer null once the destructor has released the styles. Slot 0 is the
// one published as Style.
TcxStyle* TdxBarItem::Style() const { return FStylesData ? StylesData()->GetStyle(0) : nullptr; }
void TdxBarItem::SetStyle(TcxStyle* Value) { StylesData()->SetStyle(0, Value); }

TdxBarItemStyleValues TdxBarItem::GetStyleValues(Integer StyleSlot) const {
  TdxBarItemStyleValues v;
  TcxStyle* s = FStylesData ? StylesData()->GetStyle(StyleSlot) : nullptr;
  if (!s) return v;
  TcxStyleValues a = s->AssignedValues();
  // Only values the style really assigns are copied. The others stay as a fresh
  // TdxBarItemStyleValues has them, so a caller can tell what the style leaves open.
  if (a.Contains(svBitmap)) v.Bitmap = s->Bitmap();
  if (a.Contains(svColor)) v.Color = s->Color();
  if (a.Contains(svFont)) v.Font = s->Font();
  if (a.Contains(svTextColor)) v.TextColor = s->TextColor();
  return v;
}

TCustomImageList* TdxBarItem::ManagerImages() const { return FBarManager ? FBarManager->Images() : nullptr; }

bool TdxBarItem::HasListImage() const {
  return ImageIndexValid(ManagerImages(), FImageIndex);
}

// Kinds' answers

TdxBarItemControlClass TdxBarItem::ItemControlClass() const {
  TdxBarItemList* l = GetBarItemList();
  // The control class is looked up by the item's exact class in the item list. An unregistered
  // class, or no list at all, gives null.
  TRegItemRecord* r = l ? l->Find(ClassType()) : nullptr;
  return r ? r->ItemControlClass : nullptr;
}

TdxBarItemControlClass TdxBarItem::ItemControlClass(bool Rotated) const {
  // On a rotated bar, a kind that asks for it is shown through the plain button control and its
  // registered control class is not used.
  return Rotated && ShowsAsButtonWhenRotated() ? &TdxBarButtonControlClass : ItemControlClass();
}

bool TdxBarItem::CanPlaceOn(bool, TComponent*, String& ErrorText) const {
  // The text is cleared on success too, so a message from an earlier check does not survive in the
  // caller's string.
  ErrorText.clear();
  return true;
}

bool TdxBarItem::IsEnabledFor(TdxBarItemLink*) const { return Enabled(); }

bool TdxBarItem::AreMutuallyMergeable(TdxBarItem* AItem) const {
  // Both items must agree, because each kind has its own CanMergeWith and one may accept a partner
  // that refuses it.
  return AItem && CanMergeWith(AItem) && AItem->CanMergeWith(const_cast<TdxBarItem*>(this));
}

bool TdxBarItem::HandleShortCut(TShortCut AShortCut) {
  // A disabled item handles neither its own shortcut nor those of the items in its drop-down list.
  if (!Enabled()) return false;
  // The item's own shortcut is tried before its list. Zero means no shortcut and must not match,
  // or an item without one would be clicked by an empty key.
  if (IsClickable() && AShortCut != 0 && AShortCut == FShortCut) {
    Click();
    return true;
  }
  TdxBarItemLinks* links = ItemLinks();
  if (!links || AShortCut == 0) return false;
  // The list is brought up to date first, so that the search covers its present links, even if the
  // menu has not been opened since they changed.
  links->RefreshLinks();
  return links->HandleShortCut(AShortCut);
}

void TdxBarItem::DrawCustomizingItem(TCanvas* ACanvas, const TRect& ARect, bool Selected) {
  CustomizingPainterFor(FBarManager)->DrawCommandEntry(ACanvas, ARect, Selected, StripAccelPrefixes(Caption()), this);
}

void TdxBarItem::DrawCustomizingImage(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState) {
  FillRectSolid(ACanvas->Handle(), ARect, clWindow);
}

String TdxBarItem::DefaultCaption() const { return ResolveResString(dxSBAR_NEWITEM); }

String DefaultItemCaption(const TdxBarItem* AItem) { return AItem ? AItem->DefaultCaption() : String(); }

// Telling the link controls

void TdxBarItem::DropCachedImages(bool AndWidths) {
  ForEachControl([&](TdxBarItemControl* c) {
    c->DropCachedImage();
    if (AndWidths) c->DropCachedWidths();
  });
}

void TdxBarItem::CaptionChanged() {
  ForEachControl([](TdxBarItemControl* c) { c->CaptionChanged(); }, TdxBarUserDefines() << udCaption);
  NotifyLists(false);
}

void TdxBarItem::EnabledChanged() {
  ForEachControl([](TdxBarItemControl* c) {
    c->DropCachedImage();
    c->EnabledChanged();
  });
}

void TdxBarItem::GlyphChanged() {
  TdxBarUserDefines skip = TdxBarUserDefines() << udGlyph;
  // All caches are dropped in a pass of their own before any control reacts. While one control
  // handles GlyphChanged, none of the others being told still holds an image or width from the old
  // glyph.
  ForEachControl(
      [](TdxBarItemControl* c) {
        c->DropCachedImage();
        c->DropCachedWidths();
      },
      skip);
  ForEachControl([](TdxBarItemControl* c) { c->GlyphChanged(); }, skip);
  NotifyLists(false);
}

void TdxBarItem::HotGlyphChanged() {
  ForEachControl([](TdxBarItemControl* c) {
    c->DropCachedImage();
    c->HotGlyphChanged();
  });
}

void TdxBarItem::LargeGlyphChanged() {
  DropCachedImages(true);
  ForEachControl([](TdxBarItemControl* c) { c->LargeGlyphChanged(); });
  NotifyLists(false);
}

void TdxBarItem::ShortCutChanged() {
  // Of the bars showing the item, only those of kind 2 are rebuilt; the others keep their layout
  // when the shortcut changes.
  RefreshBarsOfKinds(TdxBarControlKinds() << 2);
  NotifyLists(false);
}

void TdxBarItem::WidthChanged() {
  ForEachControl([](TdxBarItemControl* c) { c->WidthChanged(); }, TdxBarUserDefines() << udWidth);
}

void TdxBarItem::RefreshLinkControls() {
  ForEachControl([](TdxBarItemControl* c) { c->ItemChanged(); });
}

void TdxBarItem::RepaintLinkControls() {
  ForEachControl([](TdxBarItemControl* c) {
    // A control that is selected on an active bar is left alone, so a change does not repaint the
    // control the user is working with.
    if (!(c->IsSelectedNow() && c->IsBarActive())) c->RepaintControl();
  });
}

void TdxBarItem::RefreshBarsOfKinds(TdxBarControlKinds Kinds) {
  ForEachControl([&](TdxBarItemControl* c) {
    Integer k = c->BarControlKind();
    // A negative kind never matches. RebuildOwnerBar may free this and other controls, which is
    // why the walk goes through ForEachControl with its copied list.
    if (k < 0 || !Kinds.Contains(k)) return;
    if (c->IsSelectedNow() && c->IsBarActive()) return;
    c->RebuildOwnerBar();
  });
}

void TdxBarItem::StyleChanged(Integer Kind) {
  if (ComponentState().Contains(csDestroying)) return;
  // Kind comes from the styles data: 1 means the font changed, 0 that only colours did. A font
  // changes measurements, so the controls are recreated and their bars rebuilt; colours need only
  // the new style and a repaint.
  bool font = Kind == 1;
  std::vector<TdxBarItemLink*> links = FLinks;
  for (TdxBarItemLink* l : links) {
    if (!l->Control()) continue;
    if (font)
      l->RecreateItemControl();
    else
      l->Control()->TakeItemStyle();
  }
  if (font)
    RefreshBarsOfKinds(AllBarKinds);
  else
    RepaintLinkControls();
}

void TdxBarItem::VisibilityChanged() {
  if (!FBarManager) {
    // Without a manager there is no update lock and no control work to do, so only the lists
    // holding the links are refreshed.
    RefreshLinkLists();
    return;
  }
  if (FBarManager->IsDesigning()) return;
  // The loop may create, free and rebuild on several bars. The update lock holds that together,
  // and the guard releases it even if a handler throws.
  FBarManager->BeginUpdate();
  {
    TdxBarFinally end{[this] { FBarManager->EndUpdate(); }};
    bool visible = ActuallyVisible();
    std::vector<TdxBarItemLink*> links = FLinks;
    // Lists where the link came or went: a list whose owner follows its links (a container shows
    // only while one of them shows) hears of it.
    std::vector<TdxBarItemLinks*> changed;
    auto available = [](TdxBarItemLinks* L, TdxBarItemLink* Link) {
      for (Integer i = 0; i < L->GetAvailableLinkCount(); ++i)
        if (L->GetAvailableLink(i) == Link) return true;
      return false;
    };
    for (TdxBarItemLink* l : links) {
      TdxBarItemLinks* list = l->GetItemLinks();
      // Both answers must be taken before RefreshLinks below, which recomputes the list;
      // afterwards the former state could not be told from the new one.
      bool wasShown = list && list->GetShownIndex(l) >= 0;
      bool wasAvailable = list && available(list, l);
      if (list) list->RefreshLinks();
      // A list is noted only if it has a listener and the link's availability really changed, and
      // only once even when it holds several links to this item.
      if (list && list->OnChange.Assigned() && available(list, l) != wasAvailable &&
          std::find(changed.begin(), changed.end(), list) == changed.end())
        changed.push_back(list);
      if (visible) {
        l->UpdateRecentUsage(false);
        if (!l->Control())
          l->CreateItemControl();
        else
          l->Control()->VisibilityChanged();
      } else {
        l->MoveToRecentEnd();
        if (TdxBarItemControl* c = l->Control()) {
          // The bar is reached through the control, so the rebuild has to come before
          // FreeItemControl. A link that was not shown left no gap, and its bar needs no rebuild.
          if (wasShown) c->RebuildOwnerBar();
          c->VisibilityChanged();
          l->FreeItemControl();
        }
      }
    }
    // The listeners are called after all links are settled, so a container that asks whether any
    // of its links show does not see half of the change.
    for (TdxBarItemLinks* list : changed) list->OnChange(list);
  }
  NotifyLists(false);
  FBarManager->MarkModified();
}

// Clicks

void TdxBarItem::Click() {
  // Click asks whether the item is clickable at all; DirectClick skips that question and checks
  // only that the item is enabled.
  if (IsClickable()) DirectClick();
}

void TdxBarItem::DirectClick() {
  if (!Enabled()) return;
  // The key tips end before the command runs, however it was started: a dialog it opens must not
  // have them over it, nor their letters run commands behind it.
  if (TdxBarNavigationController* nav = GetBarNavigationController();
      nav && (nav->KeyTipsShown() || nav->KeyTipDelayRunning()))
    nav->CancelKeyTips();
  try {
    // The manager hears of the click before the item's own handler or action runs. An exception
    // from either goes to the application's handler, so the caller returns normally; only without
    // an application object is it thrown on.
    if (FBarManager) FBarManager->DoClickItem(this);
    DoClick();
  } catch (...) {
    if (Application)
      Application->HandleException(this);
    else
      throw;
  }
}

void TdxBarItem::DoClick() {
  TBasicAction* a = Action();
  // A handler set on the item replaces the action. When OnClick is just the copy of the action's
  // OnExecute, the click goes through the action link, so the action executes in the usual way and
  // the handler is not called directly. While designing, the link is not executed.
  if (FOnClick.Assigned() && (!a || !(a->OnExecute() == FOnClick))) {
    FOnClick(this);
  } else if (FActionLink && a && !(FBarManager && FBarManager->IsDesigning())) {
    FActionLink->Execute(this);
  }
}

// ---------------------------------------------------------------------------------------------
// Buttons

VC_IMPLEMENT_CLASS(TdxBarButton) {
  c.Property("AllowAllUp", &TdxBarButton::AllowAllUp, &TdxBarButton::SetAllowAllUp).Default(false);
  c.Property("ButtonStyle", &TdxBarButton::ButtonStyle, &TdxBarButton::SetButtonStyle).Default(bsDefault);
  c.Property("CloseSubMenuOnClick", &TdxBarButton::CloseSubMenuOnClick, &TdxBarButton::SetCloseSubMenuOnClick)
      .Default(true);
  // Down is left out of the stored form while it simply mirrors the action's Checked.
  c.Property("Down", &TdxBarButton::Down, &TdxBarButton::SetDown)
      .Default(false)
      .Stored([](const TdxBarButton& b) { return !b.ActionLink() || !b.ActionLink()->IsCheckedLinked(); });
  c.Property("DropDownEnabled", &TdxBarButton::DropDownEnabled, &TdxBarButton::SetDropDownEnabled).Default(true);
  c.Property("DropDownMenu", &TdxBarButton::DropDownMenu, &TdxBarButton::SetDropDownMenu);
  c.Property("GroupIndex", &TdxBarButton::GroupIndex, &TdxBarButton::SetGroupIndex).Default(0);
  c.Property("Lowered", &TdxBarButton::Lowered, &TdxBarButton::SetLowered).Default(false);
  c.Property("Glyph", &TdxBarItem::Glyph, &TdxBarItem::SetGlyph);
  c.Property("ImageIndex", &TdxBarItem::ImageIndex, &TdxBarItem::SetImageIndex)
      .Default(-1)
      .Stored([](const TdxBarButton& b) { return !b.ActionLink() || !b.ActionLink()->IsImageIndexLinked(); });
  c.Property("LargeGlyph", &TdxBarItem::LargeGlyph, &TdxBarItem::SetLargeGlyph);
  c.Property("LargeImageIndex", &TdxBarItem::LargeImageIndex, &TdxBarItem::SetLargeImageIndex).Default(-1);
  c.Property("PaintStyle", &TdxBarItem::PaintStyle, &TdxBarItem::SetPaintStyle).Default(psStandard);
  c.Property("ShortCut", &TdxBarItem::ShortCut, &TdxBarItem::SetShortCut)
      .Default(0)
      .Stored([](const TdxBarButton& b) { return !b.ActionLink() || !b.ActionLink()->IsShortCutLinked(); });
  c.Property("UnclickAfterDoing", &TdxBarItem::UnclickAfterDoing, &TdxBarItem::SetUnclickAfterDoing).Default(true);
  c.Property("OnClick", &TdxBarItem::OnClick, &TdxBarItem::SetOnClick).Stored(&TdxBarButton::IsOnClickStored);
}

TdxBarButton::TdxBarButton(TComponent* AOwner) : TdxBarItem(AOwner) { SetUnclickAfterDoing(true); }

template <class F>
void TdxBarButton::ForGroup(F f) const {
  // The walk covers the other buttons of the same manager with the same group index, until f
  // returns true. Index 0 is not excluded here, so a caller that treats 0 as "no group" has to
  // test for it first, as SetAllowAllUp and SetDown do.
  if (!BarManager()) return;
  for (Integer i = 0; i < BarManager()->GetItemCount(); ++i)
    if (auto* b = dynamic_cast<TdxBarButton*>(BarManager()->GetItem(i)); b && b != this && b->FGroupIndex == FGroupIndex)
      if (f(b)) return;
}

TdxBarButton* TdxBarButton::FindDownButton() const {
  TdxBarButton* r = nullptr;
  ForGroup([&](TdxBarButton* b) {
    if (b->IsCheckable() && b->FDown) r = b;
    return r != nullptr;
  });
  return r;
}

bool TdxBarButton::HasOtherDownButton() const { return FindDownButton() != nullptr; }

void TdxBarButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  // The setting belongs to the whole group, so it is copied to the other buttons. The field is
  // written directly because the setter would walk the group again for each of them.
  if (FGroupIndex != 0) ForGroup([&](TdxBarButton* b) {
      b->FAllowAllUp = Value;
      return false;
    });
}

void TdxBarButton::SetButtonStyle(TdxBarButtonStyle Value) {
  if (FButtonStyle == Value) return;
  FButtonStyle = Value;
  // Changing the style always releases the button, because a Down left over from a checkable style
  // could otherwise stay on a button that cannot be down.
  FDown = false;
  if (!IsLoading()) RefreshBarsOfKinds(AllBarKinds);
  NotifyLists(false);
}

void TdxBarButton::SetGroupIndex(Integer Value) {
  if (FGroupIndex == Value) return;
  // A button that is not checkable always ends up in group 0, so ButtonStyle must be set before
  // GroupIndex.
  FGroupIndex = IsCheckable() ? Value : 0;
  // A layout stores Down before GroupIndex: a button read back down stays down.
  if (!IsLoading()) FDown = false;
}

void TdxBarButton::SetDown(bool Value) {
  // Only a checkable button can be pressed down, while releasing is allowed for any style.
  if (FDown == Value || (Value && !IsCheckable())) return;
  TdxBarButton* release = nullptr;
  // In a group, pressing looks up the button to release, and releasing the last one down is
  // refused unless AllowAllUp is set. While loading, neither rule applies, since the group may be
  // only partly read.
  if (!IsLoading() && IsCheckable() && FGroupIndex != 0) {
    if (Value)
      release = FindDownButton();
    else if (!FAllowAllUp && !HasOtherDownButton())
      return;
  }
  FDown = Value;
  if (IsLoading()) return;
  RepaintLinkControls();
  // The other button is released only after this one is down. Say A is down, B is pressed and
  // AllowAllUp is false: A's release finds B down and goes through. In the opposite order A would
  // be the last one down and would refuse.
  if (release) release->SetDown(false);
}

void TdxBarButton::SetDropDownEnabled(bool Value) {
  FDropDownEnabled = Value;
  if (!IsLoading()) RepaintLinkControls();
}

void TdxBarButton::SetLowered(bool Value) {
  FLowered = Value;
  if (!IsLoading()) RefreshBarsOfKinds(AllBarKinds);
}

TdxBarSubMenuControl* TdxBarButton::DropDownSubMenuControl() const {
  auto* menu = dynamic_cast<TdxBarCustomPopupMenu*>(FDropDownMenu);
  return menu ? menu->SubMenuControl() : nullptr;
}

void TdxBarButton::DropDown(TdxBarItemControl* ItemControl, Integer X, bool ByMouse, Integer Y) {
  auto* menu = dynamic_cast<TdxBarCustomPopupMenu*>(FDropDownMenu);
  if (!menu || !ItemControl) return;
  TCustomdxBarControl* bar = ItemControl->Parent();
  TRect owner = bar ? bar->GetItemScreenRect(ItemControl) : ItemControl->Bounds();
  // On a bar of kind 2 or a vertical bar the menu opens beside the button, otherwise below or
  // above it.
  bool beside = bar && (bar->BarControlKind() == 2 || bar->IsVertical());
  // The button's span lets the menu flip to the other side of it when the screen ends; in the
  // flat looks the menu joins the button, whose screen bounds it takes.
  Integer spanX = beside ? owner.right - owner.left : 0, spanY = beside ? 0 : owner.bottom - owner.top;
  bool flat = bar && ItemControl->UsesFlatSeparators();
  // An OnPopup handler may free the menu; the menu's window, once shown, is found again.
  TcxObjectLink* alive = CreateObjectLink(menu);
  TdxBarFinally release{[alive] { ReleaseObjectLink(alive); }};
  menu->SetOwnerItemControl(ItemControl);
  {
    // The owner control is set only while the popup call runs. The guard also clears it after an
    // exception, but only if the menu still exists. The inner block ends first, so the object link
    // is still valid here.
    TdxBarFinally clear{[alive, menu] {
      if (alive->Ref) menu->SetOwnerItemControl(nullptr);
    }};
    auto* like = dynamic_cast<TdxBarButtonLikeControl*>(ItemControl);
    // The animation setting is read and switched off before the menu opens, so it counts for this
    // opening alone.
    const bool animate = like && like->MenuAnimation();
    if (like) like->SetMenuAnimation(false);
    menu->PopupForOwner(X, Y, spanX, spanY, animate, flat ? &owner : nullptr, false, bar);
  }
  // When the menu was opened from the keyboard, its first item is selected so that the arrow keys
  // have a starting point.
  if (!ByMouse && alive->Ref)
    if (TdxBarSubMenuControl* w = menu->SubMenuControl()) w->SelectFirstItem();
}

bool TdxBarButton::DropDownMenuAccepts(TdxBarItem* AItem, String& ErrorText) const {
  auto* menu = dynamic_cast<TdxBarCustomPopupMenu*>(FDropDownMenu);
  return menu && menu->CanContainItem(AItem, ErrorText);
}

void TdxBarButton::SetDropDownMenu(TComponent* Value) {
  if (FDropDownMenu == Value) return;
  // A menu whose items lead back to this button would open itself without end. The check comes
  // before any field changes, so after the exception the old menu is still in place. For example,
  // a button inside menu M cannot take M as its own drop-down menu.
  if (auto* owner = dynamic_cast<IdxBarLinksOwner*>(Value); owner && LinksLeadTo(owner->OwnedItemLinks(), this))
    throw Exception(ResolveResString(dxSBAR_RECURSIVEMENUS));
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TdxBarButton::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarItem::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDropDownMenu) FDropDownMenu = nullptr;
}

TdxBarItemLinks* TdxBarButton::ItemLinks() const {
  // Through this list the base HandleShortCut reaches the commands in the drop-down menu, and
  // LinksLeadTo follows a button into its menu.
  auto* owner = dynamic_cast<IdxBarLinksOwner*>(FDropDownMenu);
  return owner ? owner->OwnedItemLinks() : nullptr;
}

bool TdxBarButton::IsEnabledFor(TdxBarItemLink* ALink) const {
  if (!Enabled()) return false;
  // Links that are not on a TdxBar follow Enabled() alone.
  if (!ALink || !dynamic_cast<TdxBar*>(ALink->GetItemLinks() ? ALink->GetItemLinks()->GetOwnerComponent() : nullptr))
    return true;
  // On a bar the paint style also counts, and it must include the caption. The link's own style
  // replaces the item's if it has one. If that style has no caption, the style the control really
  // uses decides, and without a button control the answer is no.
  TdxBarPaintStyle ps = ALink->UserDefine().Contains(udPaintStyle) ? ALink->UserPaintStyle() : PaintStyle();
  if (ps == psCaption || ps == psCaptionGlyph) return true;
  auto* c = dynamic_cast<TdxBarButtonControl*>(ALink->Control());
  if (!c) return false;
  TdxBarPaintStyle e = c->EffectivePaintStyle();
  return e == psCaption || e == psCaptionGlyph;
}

String TdxBarButton::DefaultCaption() const { return ResolveResString(dxSBAR_NEWBUTTON); }

void TdxBarButton::Click() {
  // The state flips before the click runs, so the handler sees the new Down. In a group that may
  // not be all up, clicking the button that is down leaves it down, yet the click still goes
  // through. DirectClick does not flip the state.
  if (Enabled() && IsCheckable()) SetDown(!FDown);
  TdxBarItem::Click();
}

void TdxBarButton::PaintStyleChanged() {
  ForEachControl([](TdxBarItemControl* c) { c->PaintStyleChanged(); }, TdxBarUserDefines() << udPaintStyle);
}

// ---------------------------------------------------------------------------------------------
// Labels, separators and window items

VC_IMPLEMENT_CLASS(TdxBarLabel) {}

TdxBarLabel::TdxBarLabel(TComponent* AOwner) : TdxBarItem(AOwner) { FShowCaption = true; }

VC_IMPLEMENT_CLASS(TdxBarSeparator) {
  c.Property("ShowCaption", &TdxBarItem::ShowCaption, &TdxBarItem::SetShowCaption).Default(true);
}

bool TdxBarSeparator::CanPlaceOn(bool InSubMenu, TComponent*, String& ErrorText) const {
  ErrorText.clear();
  // A separator may be placed only in a submenu; elsewhere the caller gets the reason in
  // ErrorText.
  if (InSubMenu) return true;
  ErrorText = ResolveResString(dxSBAR_CANTPLACESEPARATOR);
  return false;
}

String TdxBarSeparator::DefaultCaption() const { return ResolveResString(dxSBAR_NEWSEPARATOR); }

VC_IMPLEMENT_CLASS(TdxBarWindowItem) {
  c.Property("OnChange", &TdxBarWindowItem::OnChange, &TdxBarWindowItem::SetOnChange);
  c.Property("OnCurChange", &TdxBarWindowItem::OnCurChange, &TdxBarWindowItem::SetOnCurChange);
  c.Property("OnEnter", &TdxBarWindowItem::OnEnter, &TdxBarWindowItem::SetOnEnter);
  c.Property("OnExit", &TdxBarWindowItem::OnExit, &TdxBarWindowItem::SetOnExit);
  c.Property("OnKeyDown", &TdxBarWindowItem::OnKeyDown, &TdxBarWindowItem::SetOnKeyDown);
  c.Property("OnKeyPress", &TdxBarWindowItem::OnKeyPress, &TdxBarWindowItem::SetOnKeyPress);
  c.Property("OnKeyUp", &TdxBarWindowItem::OnKeyUp, &TdxBarWindowItem::SetOnKeyUp);
}

void TdxBarWindowItem::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  // The first repaint shows the new text while the OnChange handler runs, and the second picks up
  // whatever the handler changed.
  RepaintLinkControls();
  Change();
  RepaintLinkControls();
}

TdxBarItemLink* TdxBarWindowItem::EditingLink() const {
  TdxBarItemLink* l = ActiveLink();
  auto* c = l ? dynamic_cast<TdxBarWinControl*>(l->Control()) : nullptr;
  // The selected link counts as editing only when its control is in editing mode and its edit
  // window exists. Callers may therefore cast its control to TdxBarWinControl without another
  // test.
  return c && c->Editing() && c->EditWindowHandle() ? l : nullptr;
}

String TdxBarWindowItem::CurrentText() const {
  TdxBarItemLink* l = EditingLink();
  // During editing this is what has been typed so far, which may differ from the item's stored
  // Text.
  return l ? static_cast<TdxBarWinControl*>(l->Control())->GetEditText() : Text();
}

void TdxBarWindowItem::SetCurrentText(const String& Value) {
  if (TdxBarItemLink* l = EditingLink()) {
    // During editing the value goes into the edit window only; neither FText nor OnChange is
    // touched here.
    static_cast<TdxBarWinControl*>(l->Control())->SetEditText(Value);
    return;
  }
  TdxBarItemLink* active = ActiveLink();
  // If the selected link is shown by another kind of control, the value is dropped and Text stays
  // unchanged.
  if (active && !dynamic_cast<TdxBarWinControl*>(active->Control())) return;
  SetText(Value);
}

void TdxBarWindowItem::FocusEditor(bool OnlyShownBar) {
  for (Integer i = 0; i < LinkCount(); ++i) {
    auto* c = dynamic_cast<TdxBarWinControl*>(LinkByIndex(i)->Control());
    auto* bar = c ? dynamic_cast<TdxBarControl*>(c->Parent()) : nullptr;
    if (!bar) continue;
    if (OnlyShownBar && !(bar->HandleAllocated() && IsWindowVisible(bar->Handle()))) continue;
    // Activating the bar can run code that frees the control, so the guard decides whether the
    // click may follow. The first suitable link ends the search either way.
    TObjectLinkGuard alive(c);
    bar->ActivateWithControl(c);
    if (alive.Alive()) c->PerformClick(false, 0);
    return;
  }
}

void TdxBarWindowItem::Change() {
  // Text read while loading raises no OnChange.
  if (!IsLoading() && FOnChange.Assigned()) FOnChange(this);
}
void TdxBarWindowItem::CurChange() {
  if (FOnCurChange.Assigned()) FOnCurChange(this);
}
void TdxBarWindowItem::DoEnter() {
  if (FOnEnter.Assigned()) FOnEnter(this);
}
void TdxBarWindowItem::DoExit() {
  if (FOnExit.Assigned()) FOnExit(this);
}
void TdxBarWindowItem::KeyDown(Word& Key, TShiftState Shift) {
  if (FOnKeyDown.Assigned()) FOnKeyDown(this, Key, Shift);
}
void TdxBarWindowItem::KeyPress(char& Key) {
  if (FOnKeyPress.Assigned()) FOnKeyPress(this, Key);
}
void TdxBarWindowItem::KeyUp(Word& Key, TShiftState Shift) {
  if (FOnKeyUp.Assigned()) FOnKeyUp(this, Key, Shift);
}

// ---------------------------------------------------------------------------------------------
// Action link

const TdxBarItemActionLinkClassRec TdxBarItemActionLinkClass{
    "TdxBarItemActionLink", [](TdxBarItem* AClient) { return new TdxBarItemActionLink(AClient); }};

TdxBarItemActionLink::TdxBarItemActionLink(TObject* AClient) : TActionLink(AClient) {
  FItem = dynamic_cast<TdxBarItem*>(AClient);
  // After this check FItem is never null, so the methods below use it without testing.
  if (!FItem) throw EInvalidCast("Invalid class typecast");
}

bool TdxBarItemActionLink::IsCaptionLinked() const {
  // A value counts as linked while the action is linked and the item still holds the action's
  // value. Once the item's caption is changed by itself, later changes to the action's caption
  // pass it by. The inherited test must come first, because it guards the use of CustomAction().
  return TActionLink::IsCaptionLinked() && FItem->Caption() == CustomAction()->Caption();
}
bool TdxBarItemActionLink::IsCheckedLinked() const {
  auto* b = dynamic_cast<TdxBarButton*>(FItem);
  return TActionLink::IsCheckedLinked() && b && b->Down() == CustomAction()->Checked();
}
bool TdxBarItemActionLink::IsEnabledLinked() const {
  return TActionLink::IsEnabledLinked() && FItem->Enabled() == CustomAction()->Enabled();
}
bool TdxBarItemActionLink::IsHelpContextLinked() const {
  return TActionLink::IsHelpContextLinked() && FItem->HelpContext() == CustomAction()->HelpContext();
}
bool TdxBarItemActionLink::IsHintLinked() const {
  // A hint made from the caption counts as linked too; otherwise the automatic hint from
  // SetCaption would cut the item off from the action's hint.
  return TActionLink::IsHintLinked() && (FItem->Hint() == CustomAction()->Hint() || FItem->IsHintFromCaption());
}
bool TdxBarItemActionLink::IsImageIndexLinked() const {
  return TActionLink::IsImageIndexLinked() && FItem->DisplayImageIndex() == CustomAction()->ImageIndex();
}
bool TdxBarItemActionLink::IsShortCutLinked() const {
  return TActionLink::IsShortCutLinked() && FItem->ShortCut() == CustomAction()->ShortCut();
}
bool TdxBarItemActionLink::IsVisibleLinked() const {
  // While the item loads, its stored visibility is only in LoadedVisible, so that is the value to
  // compare.
  TdxBarItemVisible v = FItem->ComponentState().Contains(csLoading) ? FItem->LoadedVisible() : FItem->Visible();
  return TActionLink::IsVisibleLinked() && v == BoolToBarItemVisible(CustomAction()->Visible());
}
bool TdxBarItemActionLink::IsOnExecuteLinked() const {
  return TActionLink::IsOnExecuteLinked() && FItem->OnClick() == FAction->OnExecute();
}
void TdxBarItemActionLink::SetCaption(const String& Value) {
  // This and the setters below work only if the action still holds its old value when it calls
  // them. If it stored the new one first, the item's old value would no longer match and the
  // change would be refused.
  if (IsCaptionLinked()) FItem->SetCaption(Value);
}
void TdxBarItemActionLink::SetChecked(bool Value) {
  if (auto* b = dynamic_cast<TdxBarButton*>(FItem); b && IsCheckedLinked()) b->SetDown(Value);
}
void TdxBarItemActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FItem->SetEnabled(Value);
}
void TdxBarItemActionLink::SetHelpContext(Integer Value) {
  if (IsHelpContextLinked()) FItem->FHelpContext = Value;
}
void TdxBarItemActionLink::SetHint(const String& Value) {
  if (IsHintLinked()) FItem->FHint = Value;
}
void TdxBarItemActionLink::SetImageIndex(Integer Value) {
  if (IsImageIndexLinked()) FItem->AssignDisplayImageIndex(Value);
}
void TdxBarItemActionLink::SetShortCut(TShortCut Value) {
  if (IsShortCutLinked()) FItem->SetShortCut(Value);
}
void TdxBarItemActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FItem->SetVisible(BoolToBarItemVisible(Value));
}
void TdxBarItemActionLink::SetOnExecute(const TNotifyEvent& Value) {
  if (IsOnExecuteLinked()) FItem->SetOnClick(Value);
}

// ---------------------------------------------------------------------------------------------
// Styles data

VC_IMPLEMENT_CLASS(TdxBarItemStylesData) {}

TdxBarItemStylesData::TdxBarItemStylesData(Integer AStyleCount)
    : TcxInterfacedPersistent(nullptr), FSlots(static_cast<size_t>(std::max(AStyleCount, 0))) {}

TdxBarItemStylesData::~TdxBarItemStylesData() {
  // With this flag set, RefreshSlot returns at once, so emptying the slots only removes the
  // listener registrations and raises no OnChange.
  FDestroying = true;
  for (Integer i = 0; i < StyleCount(); ++i) SetStyle(i, nullptr);
}

TcxStyle* TdxBarItemStylesData::GetStyle(Integer Slot) const {
  return Slot >= 0 && Slot < StyleCount() ? FSlots[Slot].Style : nullptr;
}

Integer TdxBarItemStylesData::StyleUseCount(TcxStyle* AStyle) const {
  return static_cast<Integer>(std::count_if(FSlots.begin(), FSlots.end(), [&](const TSlot& s) { return s.Style == AStyle; }));
}

void TdxBarItemStylesData::SetStyle(Integer Slot, TcxStyle* Value) {
  if (Slot < 0 || Slot >= StyleCount() || FSlots[Slot].Style == Value) return;
  TcxStyle* old = FSlots[Slot].Style;
  FSlots[Slot].Style = Value;
  if (old && StyleUseCount(old) == 0) old->UnregisterListener(this);
  // The counts are taken after the slot is written, so this object listens once to a style however
  // many slots use it. With one style in slots 0 and 1, the second assignment counts 2 and does
  // not register again; clearing slot 0 leaves 1, and the listener stays until slot 1 is cleared.
  if (Value && StyleUseCount(Value) == 1) Value->RegisterListener(this);
  RefreshSlot(Slot);
}

Byte TdxBarItemStylesData::StyleFlags(TcxStyle* AStyle) {
  if (!AStyle) return 0;
  TcxStyleValues a = AStyle->AssignedValues();
  // Each flag is a separate bit: colour 2, font 4, text colour 8. A style with colour and text
  // colour gives 10. RefreshSlot tests the same bits, so the two must change together.
  return static_cast<Byte>((a.Contains(svColor) ? 2 : 0) | (a.Contains(svFont) ? 4 : 0) | (a.Contains(svTextColor) ? 8 : 0));
}

void TdxBarItemStylesData::RefreshSlot(Integer Slot) {
  if (FDestroying) return;
  TSlot& s = FSlots[Slot];
  TcxStyle* st = s.Style;
  // The slot keeps a copy of the values last seen, and a change is reported only where the style
  // now differs from it. A null style gives flags of 0, and the tests on newF below then keep st
  // from being used.
  Byte oldF = s.AssignedValues, newF = StyleFlags(st);
  // A value that was gained or lost always counts as changed; one present before and after counts
  // only if it differs. Going from flags 2 to 6 with the same colour reports the font alone.
  auto changed = [&](Byte flag, bool differs) {
    bool inOld = oldF & flag, inNew = newF & flag;
    if (inOld && inNew) return differs;
    return inOld || inNew;
  };
  auto fontDiffers = [&] {
    TFont* f = st->Font();
    // The name is cut to 31 characters here and where it is saved below. Cut in only one place, a
    // longer font name would look changed on every refresh.
    return f->Height() != s.Font.Height || static_cast<Byte>(f->Pitch()) != s.Font.Pitch || f->Style() != s.Font.Style ||
           static_cast<Byte>(f->Charset()) != s.Font.Charset || f->Name().substr(0, 31) != s.Font.Name;
  };
  // Colours are compared after ColorToRGB, so a system colour and a plain one that come out the
  // same are no change.
  bool colour = changed(2, (newF & 2) && ColorToRGB(st->Color()) != ColorToRGB(s.Color));
  bool font = changed(4, (newF & 4) && fontDiffers());
  bool text = changed(8, (newF & 8) && ColorToRGB(st->TextColor()) != ColorToRGB(s.TextColor));
  // The copy is brought up to date before the notification, so a handler that leads back here
  // compares against the new values.
  s.AssignedValues = newF;
  if (newF & 2) s.Color = st->Color();
  if (newF & 4) {
    TFont* f = st->Font();
    s.Font = {f->Height(), static_cast<Byte>(f->Pitch()), static_cast<Byte>(f->Charset()), f->Style(), f->Name().substr(0, 31)};
  }
  if (newF & 8) s.TextColor = st->TextColor();
  // The font is reported alone even when colours changed as well, because the item answers kind 1
  // by recreating its controls.
  if (font)
    NotifyChange(1);
  else if (colour || text)
    NotifyChange(0);
}

void TdxBarItemStylesData::NotifyChange(Integer Kind) {
  if (FLockCount > 0) {
    // While locked, one kind is kept: 2 stands for nothing yet, 0 for colours, 1 for the font. The
    // font is not replaced by colours, so 0 then 1 and 1 then 0 both end as 1.
    if (Kind != FPendingKind && (FPendingKind == 2 || FPendingKind == 0)) FPendingKind = Kind;
    return;
  }
  if (OnChange.Assigned()) OnChange(Kind);
}

void TdxBarItemStylesData::BeginUpdate(bool Lock) {
  if (Lock) {
    // Calls with true and false must pair and may nest; only the outermost lock resets the pending
    // kind. A false without a matching true is ignored.
    if (FLockCount++ == 0) FPendingKind = 2;
    return;
  }
  if (FLockCount == 0 || --FLockCount > 0) return;
  // The count is already zero here, so NotifyChange calls OnChange directly, once for everything
  // collected.
  if (FPendingKind != 2) NotifyChange(FPendingKind);
}

void TdxBarItemStylesData::StyleValueChanged(TcxCustomStyle* AStyle) { StyleChanged(AStyle); }

void TdxBarItemStylesData::StyleGone(TcxCustomStyle* AStyle) { StyleRemoved(AStyle); }

void TdxBarItemStylesData::StyleChanged(TcxCustomStyle* AStyle) {
  // The lock turns changes in several slots that share the style into one OnChange.
  BeginUpdate(true);
  TdxBarFinally end{[this] { BeginUpdate(false); }};
  for (Integer i = 0; i < StyleCount(); ++i)
    if (FSlots[i].Style == AStyle) RefreshSlot(i);
}

void TdxBarItemStylesData::StyleRemoved(TcxCustomStyle* AStyle) {
  BeginUpdate(true);
  TdxBarFinally end{[this] { BeginUpdate(false); }};
  // Every slot holding the style is emptied, so no slot keeps a pointer to a style that is going
  // away. SetStyle drops the listener with the last of them.
  for (Integer i = 0; i < StyleCount(); ++i)
    if (FSlots[i].Style == AStyle) SetStyle(i, nullptr);
}

Word TdxBarItem::DesignerFlags() const {
  using namespace dxBarAction;
  // The design controller's customizing link comes with the designer; without it a designed
  // item offers deletion alone.
  if (ComponentState().Contains(csDesigning)) return Bit(baDelete);
  return Bit(baReset) | Bit(baDeleteLink) | Bit(baCaption) | Bit(baBeginGroup);
}

Word TdxBarButton::DesignerFlags() const {
  using namespace dxBarAction;
  // The base answer is only added to, so a designed button still offers deletion, along with the
  // paint style and the button group.
  Word a = TdxBarItem::DesignerFlags() | Bit(baPaintStyle);
  if (ComponentState().Contains(csDesigning)) a |= Bit(baButtonGroup);
  return a;
}

Word TdxBarSeparator::DesignerFlags() const {
  // A separator offers what a label does, with the most-recently-used bit taken out.
  return TdxBarLabel::DesignerFlags() & ~dxBarAction::Bit(dxBarAction::baMostRecentlyUsed);
}
