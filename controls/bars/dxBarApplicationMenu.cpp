// The application menu, its pane of recent documents and its row of buttons.
#include "dxBarApplicationMenu.h"

#include "dxBarDesignController.h"
#include "dxBarFinally.h"
#include "dxBarPainters.h"
#include "dxBarRoutines.h"
#include "dxBarStrs.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// Pane entries

VC_IMPLEMENT_CLASS(TdxBarExtraPaneItem) {
  using T = TdxBarExtraPaneItem;
  c.Property("DisplayText", &T::DisplayText, &T::SetDisplayText);
  // An index of -1 means the entry has no image. AddListedLinks tests for that value, and as the
  // default it need not be streamed.
  c.Property("ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1);
  c.Property("Text", &T::Text, &T::SetText);
}

// An unchanged text returns early, so setting the same value again does not send the collection a
// change notice.
void TdxBarExtraPaneItem::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  Changed(false);
}

void TdxBarExtraPaneItem::SetDisplayText(const String& Value) {
  if (FDisplayText == Value) return;
  FDisplayText = Value;
  Changed(false);
}

// The fields are written directly instead of through the setters, so a copy reports one change at
// the end rather than one per property. A source of another class is left to the base.
void TdxBarExtraPaneItem::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TdxBarExtraPaneItem*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  FData = src->FData;
  FDisplayText = src->FDisplayText;
  FImageIndex = src->FImageIndex;
  FText = src->FText;
  Changed(false);
}

VC_IMPLEMENT_CLASS(TdxBarExtraPaneItems) {}

// ---------------------------------------------------------------------------------------------
// The pane's list

VC_IMPLEMENT_CLASS(TdxBarExtraPaneListItem) {}

// The heading was registered for free notification, so deleting it calls Notification on this
// object. The field is cleared first, and the callback then finds nothing to match.
TdxBarExtraPaneListItem::~TdxBarExtraPaneListItem() {
  if (FHeading) {
    TdxBarItem* h = FHeading;
    FHeading = nullptr;
    delete h;
  }
}

// The heading is owned by the bar manager's owner when there is a manager, so it can be destroyed
// before this list. Dropping the pointer here keeps the destructor from deleting it twice and lets
// AddListedLinks make a new one.
void TdxBarExtraPaneListItem::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarListItem::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FHeading) FHeading = nullptr;
}

// The text is chosen in three steps: the entry's display text (or the plain string when no entry
// object is attached), then whatever the event makes of it, then the file name if the result is
// empty. A handler can therefore blank the text to get the file name.
String TdxBarExtraPaneListItem::DisplayTextOf(Integer Index) const {
  auto* entry = dynamic_cast<TdxBarExtraPaneItem*>(Items()->Objects(Index));
  String text = entry ? entry->DisplayText() : Items()->Strings(Index);
  if (OnGetDisplayText.Assigned()) OnGetDisplayText(const_cast<TdxBarExtraPaneListItem*>(this), Index, text);
  if (text.empty()) {
    // The file's name alone: no folder, no extension.
    String name = entry ? entry->Text() : Items()->Strings(Index);
    // With the text C:\Docs\Report.v2.txt this leaves Report.v2.txt, and the next step leaves
    // Report.v2. Both kinds of slash count, and a text that ends in a slash gives an empty name.
    if (size_t slash = name.find_last_of("/\\"); slash != String::npos) name.erase(0, slash + 1);
    // Only the last extension goes. A dot in first place is kept, so a name such as .profile is
    // not reduced to nothing.
    if (size_t dot = name.rfind('.'); dot != String::npos && dot > 0) name.erase(dot);
    text = name;
  }
  return text;
}

// The base class makes the buttons first; this override then styles them and puts the heading in
// front. The order matters because the image pass below walks FItemList, which has to hold the
// buttons for the current entries by then.
void TdxBarExtraPaneListItem::AddListedLinks(TdxBarItemLinks* Links, Integer Index, TdxBarItemLink* Link, bool Fill) {
  TdxBarListItem::AddListedLinks(Links, Index, Link, Fill);
  if (!Links) return;
  // A button's Tag is read as the index of its entry in Items(). A tag out of range, or a string
  // without an entry object, gives null, and such a button counts as one without an image.
  auto entryOf = [this](TdxBarButton* B) {
    Integer i = static_cast<Integer>(B->Tag());
    return i >= 0 && i < Items()->Count() ? dynamic_cast<TdxBarExtraPaneItem*>(Items()->Objects(i)) : nullptr;
  };
  // One entry with an image is enough to put the whole list into the caption-and-glyph style. That
  // has to be known before the first button is styled, hence two passes over the same buttons.
  bool images = false;
  for (TdxBarButton* b : FItemList)
    if (TdxBarExtraPaneItem* e = entryOf(b); e && e->ImageIndex() != -1) images = true;
  for (TdxBarButton* b : FItemList) {
    TdxBarExtraPaneItem* e = entryOf(b);
    if (images && e && e->ImageIndex() != -1) b->SetImageIndex(e->ImageIndex());
    b->SetPaintStyle(images ? psCaptionGlyph : psStandard);
  }
  // The heading stands before the entries.
  if (!FHeading) {
    // The label is made once and reused on later calls, where just its caption is refreshed. The
    // free notification is what lets Notification clear FHeading if the owner destroys the label.
    TComponent* owner = BarManager() ? BarManager()->Owner() : Owner();
    FHeading = new TdxBarLabel(owner);
    FHeading->FreeNotification(this);
  }
  FHeading->SetCaption(Caption());
  // AddLink appends, so the heading's link is moved to Index afterwards and the links from there
  // on shift down by one. FillPane passes 1, which puts the heading right behind the list's own
  // link at 0.
  TdxBarItemLink* l = Links->AddLink();
  l->SetSourceLink(Link);
  l->SetItem(FHeading);
  Links->MoveLink(Links->IndexOfLink(l), Index);
}

// This undoes AddListedLinks in reverse: the heading at Index goes first, so that the entries
// start at Index again when the base removes them. If another link stands there, nothing is
// deleted at this step.
void TdxBarExtraPaneListItem::RemoveListedLinks(TdxBarItemLinks* Links, Integer Index) {
  if (Links && Index < Links->Count() && FHeading && Links->GetLink(Index)->Item() == FHeading) Links->Delete(Index);
  TdxBarListItem::RemoveListedLinks(Links, Index);
}

// ---------------------------------------------------------------------------------------------
// The pane

VC_IMPLEMENT_CLASS(TdxBarApplicationMenuExtraPane) {
  using T = TdxBarApplicationMenuExtraPane;
  // A header equal to the resource text is not stored, so a menu that keeps the default takes the
  // text from the resources when it is loaded.
  c.Property("Header", &T::Header, &T::SetHeader)
      .Stored([](const T& p) { return p.Header() != ResolveResString(dxSBAR_EXTRAPANEHEADER); });
  c.Property("Items", &T::Items, &T::SetItems);
  c.Property("Size", &T::Size, &T::SetSize).Default(0);
  // 2.5 has an exact binary form, so comparing with != is reliable for a ratio that was set to
  // 2.5.
  c.Property("WidthRatio", &T::WidthRatio, &T::SetWidthRatio).Stored([](const T& p) { return p.WidthRatio() != 2.5; });
}

// Without a bar manager the pane gets no list item. Header, SetHeader, ListClick and the menu
// window's FillPane test for that null.
TdxBarApplicationMenuExtraPane::TdxBarApplicationMenuExtraPane(TdxBarCustomApplicationMenu* AMenu)
    : FMenu(AMenu), FItems(std::make_unique<TdxBarExtraPaneItems>(AMenu)) {
  TdxBarManager* m = AMenu ? AMenu->BarManager() : nullptr;
  if (!m) return;
  FItem = new TdxBarExtraPaneListItem(m);
  // The pane is not a component and cannot receive free notifications itself. The menu receives
  // them instead and hands them on through ItemFreed.
  FItem->FreeNotification(AMenu);
  // Neither offered in customizing lists nor stored.
  if (TdxBarDesignController* d = GetBarDesignController()) d->RegisterInternalItem(FItem, &AMenu->InternalItems());
  FItem->SetCaption(ResolveResString(dxSBAR_EXTRAPANEHEADER));
  FItem->SetOnClick(TNotifyEvent(this, &TdxBarApplicationMenuExtraPane::ListClick));
  // The pane's event is looked up when the list asks for a text, so a handler assigned after
  // construction still takes effect. The handler gets the menu as the sender, not the internal
  // list item.
  FItem->OnGetDisplayText = [this](TObject*, Integer AIndex, String& AText) {
    if (OnGetItemDisplayText.Assigned()) OnGetItemDisplayText(FMenu, AIndex, AText);
  };
}

// The field is cleared before the delete, because destroying the item notifies the menu, which may
// call back into ItemFreed.
TdxBarApplicationMenuExtraPane::~TdxBarApplicationMenuExtraPane() {
  if (TdxBarExtraPaneListItem* item = FItem) {
    FItem = nullptr;
    delete item;
  }
}

TPersistent* TdxBarApplicationMenuExtraPane::GetOwner() const { return FMenu; }

const String& TdxBarApplicationMenuExtraPane::Header() const {
  static const String none;
  return FItem ? FItem->Caption() : none;
}

void TdxBarApplicationMenuExtraPane::SetHeader(const String& Value) {
  if (FItem) FItem->SetCaption(Value);
}

// The menu calls this for any component that goes away, so the comparison picks out the pane's own
// item.
void TdxBarApplicationMenuExtraPane::ItemFreed(TComponent* AComponent) {
  if (AComponent == FItem) FItem = nullptr;
}

// The click arrives from the internal list item and is passed on with the menu as sender and the
// index of the chosen entry.
void TdxBarApplicationMenuExtraPane::ListClick(TObject*) {
  if (OnItemClick.Assigned() && FItem) OnItemClick(FMenu, FItem->ItemIndex());
}

void TdxBarApplicationMenuExtraPane::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TdxBarApplicationMenuExtraPane*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  FWidthRatio = src->FWidthRatio;
  FSize = src->FSize;
  FItems->Assign(src->FItems.get());
  SetHeader(src->Header());
  OnItemClick = src->OnItemClick;
}

// ---------------------------------------------------------------------------------------------
// Buttons

VC_IMPLEMENT_CLASS(TdxBarApplicationMenuButtonItem) {}

// A width of 0 means none was set, and the button is then measured by the base class from its
// content.
Integer TdxBarApplicationMenuButtonControl::WidthAlong() {
  Integer w = Item() ? Item()->Width() : 0;
  return w ? w : TdxBarButtonLikeControl::WidthAlong();
}

void TdxBarApplicationMenuButtonControl::DrawContent(const TRect& R) {
  if (TdxBarPainter* p = Painter()) p->PaintApplicationMenuButton(ButtonParams(), R);
}

Byte TdxBarApplicationMenuButtonControl::CustomLevelViewStructure() { return Item() && Item()->HasImage() ? 3 : 2; }

namespace {
const TdxBarItemControlClassRec TdxBarApplicationMenuButtonControlClass{
    "TdxBarApplicationMenuButtonControl",
    [](TdxBarItemLink* L) -> TdxBarItemControl* { return new TdxBarApplicationMenuButtonControl(L); }};
}  // namespace

VC_IMPLEMENT_CLASS(TdxBarApplicationMenuButton) {
  using T = TdxBarApplicationMenuButton;
  c.Property("Item", &T::Item, &T::SetItem);
  c.Property("Width", &T::Width, &T::SetWidth).Default(0);
}

// Each entry owns an internal item that is shown in the menu's row and mirrors the button the
// application assigned. FWatch reports changes of that button, and Refresh copies them over. If
// the collection has no menu, or the menu no manager, there is no internal item and the entry just
// holds its settings.
TdxBarApplicationMenuButton::TdxBarApplicationMenuButton(TCollection* Collection)
    : TCollectionItem(Collection), FWatch(std::make_unique<TdxBarComponentList>()) {
  FWatch->OnChange = [this](TObject* S, TComponent* C, TdxComponentListAction A) { WatchedChanged(S, C, A); };
  auto* buttons = dynamic_cast<TdxBarApplicationMenuButtons*>(Collection);
  TdxBarManager* m = buttons && buttons->Menu() ? buttons->Menu()->BarManager() : nullptr;
  if (m) {
    FInternalItem = new TdxBarApplicationMenuButtonItem(m);
    // A collection item is no component, so the menu is registered for the notification. Its
    // Notification finds the entry by its internal item and calls InternalItemFreed.
    FInternalItem->FreeNotification(buttons->Menu());
    FInternalItem->SetOnClick(TNotifyEvent(this, &TdxBarApplicationMenuButton::InternalClick));
    if (TdxBarDesignController* d = GetBarDesignController())
      d->RegisterInternalItem(FInternalItem, &buttons->Menu()->InternalItems());
  }
  // No button is assigned yet, so this first call hides the internal item until SetItem provides
  // one.
  Refresh();
}

// The callback is removed before the list is cleared. Otherwise clearing could report the button
// as extracted and run WatchedChanged, and with it Refresh, on an entry that is being destroyed.
TdxBarApplicationMenuButton::~TdxBarApplicationMenuButton() {
  FWatch->OnChange = nullptr;
  FWatch->Clear();
  if (TdxBarApplicationMenuButtonItem* item = FInternalItem) {
    FInternalItem = nullptr;
    delete item;
  }
}

// The old button leaves the watch list while FItem still points to it, and the field is changed
// afterwards. A report of that removal can then clear just the old pointer, not the new one. The
// final Refresh copies the new button, or hides the internal item for null.
void TdxBarApplicationMenuButton::SetItem(TdxBarButton* Value) {
  if (FItem == Value) return;
  if (FItem) FWatch->Remove(FItem);
  FItem = Value;
  if (Value) FWatch->Add(Value);
  Refresh();
}

void TdxBarApplicationMenuButton::SetWidth(Integer Value) {
  if (FWidth == Value) return;
  FWidth = Value;
  if (FInternalItem) FInternalItem->SetWidth(Value);
}

// When the watched button is extracted or deleted, FItem is cleared before Refresh runs, because
// Refresh would otherwise read properties of an object that is going away. Any other change copies
// the whole set of properties again.
void TdxBarApplicationMenuButton::WatchedChanged(TObject*, TComponent* AComponent, TdxComponentListAction Action) {
  if (Action == claExtracted || Action == claDeleted) {
    if (AComponent == FItem) {
      FItem = nullptr;
      Refresh();
    }
    return;
  }
  Refresh();
}

// Copies the assigned button's properties to the internal item in one go, whichever of them
// changed. The width is the exception: it comes from this entry, not from the button.
void TdxBarApplicationMenuButton::Refresh() {
  TdxBarApplicationMenuButtonItem* i = FInternalItem;
  if (!i) return;
  TBitmap empty;
  i->SetCaption(FItem ? FItem->Caption() : String());
  i->SetEnabled(FItem ? FItem->Enabled() : true);
  i->SetGlyph(FItem ? FItem->Glyph() : &empty);
  i->SetHint(FItem ? FItem->Hint() : String());
  i->SetImageIndex(FItem ? FItem->ImageIndex() : -1);
  i->SetScreenTip(FItem ? FItem->ScreenTip() : nullptr);
  // Without a button the internal item is set to ivNever, so an entry whose Item is empty shows no
  // blank button in the row.
  i->SetVisible(FItem ? FItem->Visible() : ivNever);
  i->SetWidth(FWidth);
}

// The application's own handler is called with its own button as the sender, so code that inspects
// the sender does not meet the internal item.
void TdxBarApplicationMenuButton::InternalClick(TObject*) {
  if (FItem && FItem->OnClick().Assigned()) FItem->OnClick()(FItem);
}

void TdxBarApplicationMenuButton::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TdxBarApplicationMenuButton*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  SetWidth(src->Width());
  SetItem(src->Item());
}

VC_IMPLEMENT_CLASS(TdxBarApplicationMenuButtons) {}

TPersistent* TdxBarApplicationMenuButtons::GetOwner() const { return FMenu; }

// ---------------------------------------------------------------------------------------------
// Link lists

Integer TdxBarApplicationMenuItemLinks::DefaultItemOptionValue(TdxBarItemOptionValue Option) const {
  switch (Option) {
    case ioShowDescriptions: return 1;
    case ioShowShortCuts: return 0;
    case ioSize: return misLarge;
  }
  return 0;
}

// The comparison below becomes the option's value: 0 when the menu's own list is asked about, 1
// for another list. It applies to descriptions alone, and only for a list without parent links and
// without an assigned value; other cases follow the base class.
Integer TdxBarApplicationMenuItemLinks::ItemOptionValue(TdxBarItemOptionValue Option,
                                                        const TdxBarItemLinks* ALinks) const {
  // Without a value of its own the menu shows its entries plain, the menus below it with their
  // descriptions.
  if (Option == ioShowDescriptions && !ItemOptions()->AssignedValues().Contains(Option) && !GetParentLinks())
    return ALinks != this;
  return TdxBarItemLinks::ItemOptionValue(Option, ALinks);
}

// ---------------------------------------------------------------------------------------------
// The component

VC_IMPLEMENT_CLASS(TdxBarCustomApplicationMenu) {
  using T = TdxBarCustomApplicationMenu;
  c.Property("Buttons", &T::Buttons, &T::SetButtons);
  c.Property("ExtraPane", &T::ExtraPane, &T::SetExtraPane);
}

TdxBarCustomApplicationMenu::TdxBarCustomApplicationMenu(TComponent* AOwner) : TdxBarCustomPopupMenu(AOwner) {
  // The base constructor has already made a link list. It is exchanged here for one with this
  // menu's option defaults, such as large items.
  ReplaceItemLinks(std::make_unique<TdxBarApplicationMenuItemLinks>(BarManager(), this));
  FExtraPane = std::make_unique<TdxBarApplicationMenuExtraPane>(this);
  FButtons = std::make_unique<TdxBarApplicationMenuButtons>(this);
}

// The window closes first, since it holds links to the internal items that the next two lines
// destroy. The resets are done here rather than left to the member destructors because deleting
// those items can still call this class's Notification. A reset pointer is null by then, which is
// why Notification tests both.
TdxBarCustomApplicationMenu::~TdxBarCustomApplicationMenu() {
  ClosePopup();
  FButtons.reset();
  FExtraPane.reset();
}

TdxBarSubMenuControl* TdxBarCustomApplicationMenu::CreateMenuControl() {
  return new TdxBarApplicationMenuControl(BarManager());
}

TdxBarApplicationMenuControl* TdxBarCustomApplicationMenu::MenuControl() const {
  return dynamic_cast<TdxBarApplicationMenuControl*>(SubMenuControl());
}

// The pane's list item and the buttons' internal items belong to the bar manager and can be freed
// without the menu. Each holder drops its pointer here, so that its destructor does not delete the
// item a second time.
void TdxBarCustomApplicationMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarCustomPopupMenu::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (FExtraPane) FExtraPane->ItemFreed(AComponent);
  for (Integer i = 0; FButtons && i < FButtons->Count(); ++i)
    if (FButtons->GetButton(i)->InternalItem() == AComponent) FButtons->GetButton(i)->InternalItemFreed();
}

// ---------------------------------------------------------------------------------------------
// Layout of the button row

std::vector<TRect> ArrangeApplicationMenuButtons(const TRect& R, const std::vector<Integer>& Widths, Integer Gap) {
  // Buttons are placed from the left and then moved together to the right edge. With R from 0 to
  // 200, a gap of 5 and widths 60, 70 and 90, the first two get 0-60 and 65-135. The third would
  // end at 230 and stays empty. The shift is 200 - 135 = 65, giving 65-125 and 130-200.
  std::vector<TRect> r(Widths.size(), TRect{});
  Integer left = R.left;
  size_t placed = 0;
  for (; placed < Widths.size(); ++placed) {
    // A button that ends exactly at R.right still fits, as the gap after it is not counted. The
    // first one that does not fit ends the row, even if a later one is narrower. Those left out
    // keep an empty rectangle, which the view info and Paint take as not shown.
    if (left + Widths[placed] > R.right) break;
    r[placed] = TRect{left, R.top, left + Widths[placed], R.bottom};
    left += Widths[placed] + Gap;
  }
  // placed is unsigned, so placed - 1 below would wrap round and index far outside the vector if
  // no button fitted.
  if (placed == 0) return r;
  Integer shift = R.right - r[placed - 1].right;
  for (size_t i = 0; i < placed; ++i) OffsetRect(&r[i], shift, 0);
  return r;
}

// ---------------------------------------------------------------------------------------------
// The pane's site and window

VC_IMPLEMENT_CLASS(TdxBarExtraPaneDockControl) {
  c.Property("AllowDocking", &TdxBarExtraPaneDockControl::AllowDocking, &TdxBarExtraPaneDockControl::SetAllowDocking)
      .Default(false);
}

namespace {
const TdxBarControlClassRec TdxBarExtraPaneControlClassOf{
    "TdxBarExtraPaneControl",
    [](TdxBarManager* M, TdxBar* B) -> TdxBarControl* { return new TdxBarExtraPaneControl(M, B); }};
}  // namespace

TdxBarExtraPaneDockControl::TdxBarExtraPaneDockControl(TComponent* AOwner) : TdxBarDockControl(AOwner) {
  SetAllowDocking(false);
}

TdxBarControlClass TdxBarExtraPaneDockControl::BarControlClass() const { return &TdxBarExtraPaneControlClassOf; }

TdxBarAccessibilityHelper* TdxBarExtraPaneDockControl::CreateAccessibilityHelper() {
  return new TdxBarExtraPaneDockControlAccessibilityHelper(this);
}

// Returns the first extra-pane window among the docked columns. It is null until the pane's bar
// has been docked here and has a window.
TdxBarExtraPaneControl* TdxBarExtraPaneDockControl::PaneControl() const {
  for (Integer i = 0; i < GetRowCount(); ++i)
    for (Integer j = 0; j < GetRow(i)->GetColCount(); ++j)
      if (auto* w = dynamic_cast<TdxBarExtraPaneControl*>(GetRow(i)->GetCol(j)->BarControl())) return w;
  return nullptr;
}

// The usual row layout is replaced: the pane's window simply fills the client area of the site.
// The menu window sizes the site, so this has to run again after the site's bounds change.
void TdxBarExtraPaneDockControl::ArrangeRows() {
  TdxBarExtraPaneControl* w = PaneControl();
  if (!w) return;
  TRect c = ClientRect();
  if (w->HandleAllocated()) {
    SetWindowPos(w->Handle(), nullptr, c.left, c.top, c.right - c.left, c.bottom - c.top, SWP_NOACTIVATE | SWP_NOZORDER);
    w->Perform(WM_NCPAINT, 0, 0);
  } else {
    w->SetBounds(c.left, c.top, c.right - c.left, c.bottom - c.top);
  }
}

VC_IMPLEMENT_CLASS(TdxBarExtraPaneControl) {}

namespace {
// Separators lie above each link that begins a group, as high as the window's group gap.
class TdxBarExtraPaneControlViewInfo : public TdxBarControlViewInfo {
public:
  using TdxBarControlViewInfo::TdxBarControlViewInfo;
  bool UsesSeparators() const override { return true; }
  // The separator fills the gap directly above the link's rectangle. With a top of 60 and a group
  // gap of 6 it covers 54 to 60.
  void AddSeparator(TdxBarItemLink* ALink, const TRect& B) override {
    Integer g = BarControl()->GroupGapBefore(ALink);
    AppendSeparator(TRect{B.left, B.top - g, B.right, B.top}, 0, ALink->Control());
  }
};
}  // namespace

TdxBarExtraPaneControl::TdxBarExtraPaneControl(TdxBarManager* ABarManager, TdxBar* ABar)
    : TdxBarControl(ABarManager, ABar) {}

// The menu is reached through the dock site. When the bar is not docked in an extra-pane site this
// is null, and the painter, behaviour, selection and mouse overrides below act like those of a
// plain toolbar.
TdxBarApplicationMenuControl* TdxBarExtraPaneControl::MenuControl() const {
  auto* d = dynamic_cast<TdxBarExtraPaneDockControl*>(DockControl());
  return d ? d->MenuControl() : nullptr;
}

// No border is reserved; the WM_NCCALCSIZE answer in Dispatch likewise leaves no non-client area.
TRect TdxBarExtraPaneControl::BorderSizes(TdxBarDockingStyle) const { return TRect{}; }

void TdxBarExtraPaneControl::CalculateItemsRect() {
  TRect r = ClientRect();
  OffsetRect(&r, 2, 0);
  SetItemsRect(r);
}

TCustomdxBarControlViewInfo* TdxBarExtraPaneControl::CreateViewInfo() { return new TdxBarExtraPaneControlViewInfo(this); }

TdxBarAccessibilityHelper* TdxBarExtraPaneControl::CreateAccessibilityHelper() {
  return new TdxBarExtraPaneControlAccessibilityHelper(this);
}

Word TdxBarExtraPaneControl::BehaviorOptions() const {
  TdxBarApplicationMenuControl* m = MenuControl();
  return m ? m->BehaviorOptions() : TdxBarControl::BehaviorOptions();
}

TdxBarPainter* TdxBarExtraPaneControl::ActivePainter() const {
  TdxBarApplicationMenuControl* m = MenuControl();
  return m ? m->Painter() : TdxBarControl::ActivePainter();
}

bool TdxBarExtraPaneControl::IsInActiveChain() const {
  TdxBarApplicationMenuControl* m = MenuControl();
  return m ? m->IsInActiveChain() : TdxBarControl::IsInActiveChain();
}

// The menu and its pane are two windows with one selection between them. The request goes to the
// menu, which knows both and can clear the selection in one before setting it in the other.
void TdxBarExtraPaneControl::SelectAndExecute(TdxBarItemControl* AControl, bool SelectOnly) {
  if (TdxBarApplicationMenuControl* m = MenuControl())
    m->SelectAndExecute(AControl, SelectOnly);
  else
    TdxBarControl::SelectAndExecute(AControl, SelectOnly);
}

// The menu searches its entries, the pane and the button row together, so an accelerator typed
// while the pane has the keyboard reaches any of the three.
TdxBarItemLink* TdxBarExtraPaneControl::LinkByAccelerator(Word Key, TShiftState Shift, bool& Ambiguous,
                                                          TdxBarItemLink* StartLink) const {
  if (TdxBarApplicationMenuControl* m = MenuControl()) return m->LinkByAccelerator(Key, Shift, Ambiguous, StartLink);
  return TdxBarControl::LinkByAccelerator(Key, Shift, Ambiguous, StartLink);
}

void TdxBarExtraPaneControl::FillBackground(TCanvas* ACanvas, const TRect& R) {
  TdxBarPainter* p = Painter();
  if (!p) {
    TdxBarControl::FillBackground(ACanvas, R);
    return;
  }
  HDC dc = ACanvas->Handle();
  p->PaintExtraPaneBackground(dc, R, p->SubMenuBackgroundBrush(), BackgroundBitmap());
  for (Integer i = 0; ViewInfo() && i < ViewInfo()->SeparatorCount(); ++i) {
    TRect s{};
    ViewInfo()->GetSeparatorInfo(i, s);
    p->PaintExtraPaneSeparator(dc, true, p->SubMenuBackgroundBrush(), s);
  }
}

void TdxBarExtraPaneControl::DoCloseBar() {
  // The pane closes with its menu.
  if (TdxBarApplicationMenuControl* m = MenuControl()) m->CloseBar();
}

// Keys go to the menu window, which handles them for both windows. Escape closes the menu, and the
// pane's window may go with it, so nothing of this object is touched after that call.
void TdxBarExtraPaneControl::HandleKeyDown(Word& Key, TShiftState Shift) {
  TdxBarApplicationMenuControl* m = MenuControl();
  if (m && Key == VK_ESCAPE) {
    m->CloseByEscape();
    return;
  }
  if (m) {
    m->Perform(WM_KEYDOWN, Key, 0);
    (void)Shift;
    return;
  }
  TdxBarControl::HandleKeyDown(Key, Shift);
}

void TdxBarExtraPaneControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (TdxBarApplicationMenuControl* m = MenuControl()) m->StopOpeningAnimation();
  TdxBarControl::MouseDown(Button, Shift, X, Y);
}

void TdxBarExtraPaneControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // A move that the window is set to ignore must not cut the opening animation short, so that is
  // tested before the animation is stopped.
  if (TdxBarApplicationMenuControl* m = MenuControl(); m && !IgnoresMouse(true)) m->StopOpeningAnimation();
  TdxBarControl::MouseMove(Shift, X, Y);
}

void TdxBarExtraPaneControl::ItemMouseDown(TMouseButton Button, TShiftState Shift, TdxBarItemControl* AControl,
                                           TPoint P) {
  TdxBarApplicationMenuControl* m = MenuControl();
  TdxBarManager* bm = BarManager();
  if (!m || (bm && bm->IsCustomizing())) {
    TdxBarControl::ItemMouseDown(Button, Shift, AControl, P);
    return;
  }
  // A press selects and remembers the control; the click itself follows in WMLButtonUp. The field
  // is cleared before the checks, so a press on a disabled item or on empty space leaves nothing
  // for the release to match.
  FPressed = nullptr;
  if (Button != mbLeft || !AControl || !AControl->CanSelect() || !AControl->IsItemEnabled()) return;
  TObjectLinkGuard self(this);
  m->SelectAnyControl(AControl);
  // Changing the selection may destroy this window, so the guard is asked before any member is
  // written.
  if (!self.Alive()) return;
  FPressed = AControl;
  // With the capture the release is delivered here even if the pointer has left the pane by then.
  SetCapture(Handle());
}

// Hovering moves the shared selection through the menu, which also clears a selection in the
// menu's own window. Moving onto empty space or an item that cannot be selected leaves the current
// selection as it is.
void TdxBarExtraPaneControl::ItemMouseMove(TShiftState Shift, TdxBarItemControl* AControl, TPoint P) {
  TdxBarApplicationMenuControl* m = MenuControl();
  TdxBarManager* bm = BarManager();
  if (!m || (bm && bm->IsCustomizing())) {
    TdxBarControl::ItemMouseMove(Shift, AControl, P);
    return;
  }
  if (AControl && AControl->CanSelect() && AControl != SelectedControl()) m->SelectAnyControl(AControl);
}

void TdxBarExtraPaneControl::WMLButtonUp(TMessage& Message) {
  TdxBarApplicationMenuControl* m = MenuControl();
  TdxBarManager* bm = BarManager();
  if (!m || (bm && bm->IsCustomizing())) {
    TdxBarControl::WMLButtonUp(Message);
    return;
  }
  // The pressed control counts as clicked if the button comes up over the same control. The old
  // pointer is merely compared with the one found under the pointer and is not dereferenced. Field
  // and capture are released before the click, because the window may not exist after it.
  TdxBarItemControl* held = FPressed;
  FPressed = nullptr;
  if (GetCapture() == Handle()) ReleaseCapture();
  // The signed macros matter: while the mouse is captured, a release left of or above the pane has
  // negative coordinates.
  TdxBarItemControl* c = ItemControlAt(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
  // The click may close the menu and this window with it.
  if (c && c == held) c->ControlClick(true);
}

void TdxBarExtraPaneControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Answering 0 and leaving the proposed rectangle unchanged makes the client area as large as
    // the window.
    case WM_NCCALCSIZE:
      Message.Result = 0;
      return;
    case WM_NCPAINT: Message.Result = 0; return;
    default: break;
  }
  TdxBarControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// The menu window

namespace {
// The menu's view info holds the button row's controls after its links'.
class TdxBarApplicationMenuControlViewInfo : public TdxBarControlViewInfo {
public:
  using TdxBarControlViewInfo::TdxBarControlViewInfo;
  void Recalculate() override {
    // The base pass rebuilds the part for the menu's links, and the button row is appended to it.
    // It relies on the rectangles that CalculateLayout stored in the links; an empty one marks a
    // button that did not fit and gets no view info.
    TdxBarControlViewInfo::Recalculate();
    auto* m = static_cast<TdxBarApplicationMenuControl*>(BarControl());
    TdxBarItemLinks* buttons = m->ButtonLinks();
    for (Integer i = 0; buttons && i < buttons->GetShownLinkCount(); ++i) {
      TdxBarItemLink* l = buttons->GetShownLink(i);
      TRect r = l->ItemRect();
      if (!l->Control() || IsRectEmpty(&r)) continue;
      AppendItemViewInfo(l->Control()->ViewInfo());
      l->Control()->ViewInfo()->SetBounds(r);
    }
  }
};

bool IsCustomizingManager(TdxBarManager* M) { return M && M->IsCustomizing(); }
}  // namespace

VC_IMPLEMENT_CLASS(TdxBarApplicationMenuControl) {}

TdxBarApplicationMenuControl::TdxBarApplicationMenuControl(TdxBarManager* ABarManager)
    : TdxBarSubMenuControl(ABarManager) {}

TdxBarApplicationMenuControl::~TdxBarApplicationMenuControl() {
  if (FButtonLinks) {
    TObjectLinkGuard self(this);
    // The list is moved out of the field before its controls are freed, so code that runs
    // meanwhile and looks at FButtonLinks finds no row. The list is then detached from this window
    // before it is destroyed.
    std::unique_ptr<TdxBarItemLinks> links = std::move(FButtonLinks);
    for (Integer i = 0; i < links->RecentCount(); ++i) links->RecentLink(i)->FreeItemControl();
    links->SetBarControl(nullptr);
  }
  FCombinedLinks.reset();
  // The bar is deleted before the site it is docked in. Both fields are cleared first, since both
  // objects notify this window when they are freed.
  if (TdxBar* bar = FPaneBar) {
    FPaneBar = nullptr;
    delete bar;
  }
  if (TdxBarExtraPaneDockControl* d = FDockControl) {
    FDockControl = nullptr;
    delete d;
  }
}

TdxBarCustomApplicationMenu* TdxBarApplicationMenuControl::ApplicationMenu() const {
  return dynamic_cast<TdxBarCustomApplicationMenu*>(PopupMenu());
}

TdxBarExtraPaneControl* TdxBarApplicationMenuControl::ExtraPaneControl() const {
  return FDockControl ? FDockControl->PaneControl() : nullptr;
}

// Widens the menu by the extra pane and keeps the pane's width for CalculateItemsRect, which cuts
// it off again. The width starts at 0, so while customizing the menu is measured without a pane.
TSize TdxBarApplicationMenuControl::ContentExtent() {
  TSize s = TdxBarSubMenuControl::ContentExtent();
  TdxBarCustomApplicationMenu* menu = ApplicationMenu();
  FExtraPaneWidth = 0;
  if (menu && !IsCustomizingManager(BarManager())) {
    TdxBarApplicationMenuExtraPane* pane = menu->ExtraPane();
    TdxBarPainter* p = Painter();
    Integer base = p ? p->BaseTextHeight() : 19;
    // A fixed size is scaled by the text height: 300 with a text size of 24 and a base of 16 gives
    // 450, and an unknown text size leaves it at 300. A size of 0 uses the ratio instead: at 2.5,
    // entries 200 wide get a pane of 500, so the total is 700.
    if (pane->Size() != 0)
      FExtraPaneWidth = MulDiv(pane->Size(), TextSize() > 0 ? TextSize() : base, base);
    else
      FExtraPaneWidth = static_cast<Integer>(std::lround(pane->WidthRatio() * s.cx));
    s.cx += FExtraPaneWidth;
  }
  return s;
}

// The painter's application-menu margins are added to those of an ordinary submenu. Each is scaled
// and rounded by itself, so a margin of 4 at a ratio of 1.5 adds 6.
TRect TdxBarApplicationMenuControl::ItemsMargins() const {
  TRect m = TdxBarSubMenuControl::ItemsMargins();
  TdxBarPainter* p = Painter();
  if (!p) return m;
  TRect a = p->ApplicationMenuMargins();
  double ratio = SizeRatio();
  auto scaled = [ratio](Integer V) { return static_cast<Integer>(std::lround(V * ratio)); };
  return TRect{m.left + scaled(a.left), m.top + scaled(a.top), m.right + scaled(a.right), m.bottom + scaled(a.bottom)};
}

void TdxBarApplicationMenuControl::CalculateItemsRect() {
  TdxBarSubMenuControl::CalculateItemsRect();
  TRect items = ItemsRect();
  TRect content = ContentRect();
  // The button row is taken from the item rectangle before the pane is cut off, so it runs below
  // both the entries and the pane.
  FButtonsRect = TRect{items.left, items.bottom + 4, items.right + 1, content.bottom - 1};
  FExtraPaneRect = TRect{};
  if (!IsCustomizingManager(BarManager()) && FExtraPaneWidth > 0) {
    // The pane takes the right part of the item area: with items from 0 to 700 and a pane width of
    // 500 it lies at 200 to 700, and the entries keep 0 to 200. If the width is 0, the pane's
    // rectangle stays empty, which other methods read as no pane.
    FExtraPaneRect = TRect{items.right - FExtraPaneWidth, items.top, items.right, items.bottom};
    items.right = FExtraPaneRect.left;
    SetItemsRect(items);
  }
}

void TdxBarApplicationMenuControl::CalculateLayout() {
  TdxBarSubMenuControl::CalculateLayout();
  if (!FButtonLinks) return;
  std::vector<Integer> widths;
  std::vector<TdxBarItemLink*> shown;
  // The rectangles of the whole row are emptied first, so a button that is no longer shown does
  // not keep its old place.
  for (Integer i = 0; i < FButtonLinks->RecentCount(); ++i) FButtonLinks->RecentLink(i)->SetItemRect(TRect{});
  for (Integer i = 0; i < FButtonLinks->GetShownLinkCount(); ++i) {
    TdxBarItemLink* l = FButtonLinks->GetShownLink(i);
    l->CreateItemControl();
    if (!l->Control()) continue;
    // Both vectors grow together and skip links without a control, so rects[i] below belongs to
    // shown[i].
    shown.push_back(l);
    widths.push_back(l->Control()->MeasureWidth());
  }
  std::vector<TRect> rects = ArrangeApplicationMenuButtons(FButtonsRect, widths);
  for (size_t i = 0; i < shown.size(); ++i) shown[i]->SetItemRect(rects[i]);
}

TCustomdxBarControlViewInfo* TdxBarApplicationMenuControl::CreateViewInfo() {
  return new TdxBarApplicationMenuControlViewInfo(this);
}

TdxBarAccessibilityHelper* TdxBarApplicationMenuControl::CreateAccessibilityHelper() {
  return new TdxBarApplicationMenuControlAccessibilityHelper(this);
}

// Gives the pane's rectangle in screen coordinates. While customizing, without a pane or before
// the window has a handle, it returns false and leaves R empty.
bool TdxBarApplicationMenuControl::ExtraPaneScreenRect(TRect& R) const {
  R = TRect{};
  if (IsCustomizingManager(BarManager()) || IsRectEmpty(&FExtraPaneRect) || !HandleAllocated()) return false;
  R = FExtraPaneRect;
  TPoint o = const_cast<TdxBarApplicationMenuControl*>(this)->ClientToScreen(TPoint{0, 0});
  OffsetRect(&R, o.x, o.y);
  return true;
}

// Runs at each showing outside customizing. The link list, the site and the bar are made once and
// kept, while their contents are cleared and filled again, so changes to the menu's entries show
// at the next opening.
void TdxBarApplicationMenuControl::FillPane() {
  TdxBarCustomApplicationMenu* menu = ApplicationMenu();
  TdxBarManager* m = BarManager();
  if (!menu || !m) return;
  // The buttons shown for the entries.
  if (!FButtonLinks) {
    FButtonLinks = std::make_unique<TdxBarApplicationMenuButtonItemLinks>(m, menu);
    FButtonLinks->SetInternal(true);
    FButtonLinks->SetUseRecentItems(false);
    FButtonLinks->SetBarControl(this);
  }
  // The row links to the internal items, not to the application's buttons. An entry whose internal
  // item was never made or is already freed is left out.
  FButtonLinks->Clear();
  for (Integer i = 0; i < menu->Buttons()->Count(); ++i)
    if (TdxBarItem* item = menu->Buttons()->GetButton(i)->InternalItem()) FButtonLinks->AddItemLink(item);
  // The pane: a site of its own holding one hidden bar, which lists the recent documents.
  TdxBarExtraPaneListItem* list = menu->ExtraPane()->InternalItem();
  if (!list) return;
  // The site starts hidden and without a position, because the layout that yields the pane's
  // rectangle has not run yet. ShowWithAnimation places and shows it. The window asks to be
  // notified when the site or the bar is freed.
  if (!FDockControl) {
    FDockControl = CreateExtraPaneDockControl();
    FDockControl->SetMenuControl(this);
    FDockControl->SetDockAlign(dalNone);
    FDockControl->SetBarManager(m);
    FDockControl->SetVisible(false);
    FDockControl->SetParent(this);
    FDockControl->FreeNotification(this);
    FPaneBar = m->Bars()->Add();
    FPaneBar->SetAllowQuickCustomizing(false);
    FPaneBar->SetAllowCustomizing(false);
    FPaneBar->SetNotDocking(TdxBarDockingStyles() << dsNone);
    FPaneBar->SetHidden(true);
    FPaneBar->SetFont(Font());
    FPaneBar->SetUseOwnFont(false);
    FPaneBar->FreeNotification(this);
  }
  TStrings* strings = list->Items();
  strings->BeginUpdate();
  {
    // The update is closed when this block ends, also when an exception leaves it, and before the
    // links are built from the strings below.
    TdxBarFinally end{[strings] { strings->EndUpdate(); }};
    strings->Clear();
    TdxBarExtraPaneItems* entries = menu->ExtraPane()->Items();
    // The entry itself travels as the string's object. DisplayTextOf and AddListedLinks get it
    // back from there to read its display text and image.
    for (Integer i = 0; i < entries->Count(); ++i) strings->AddObject(entries->GetItem(i)->Text(), entries->GetItem(i));
  }
  TdxBarItemLinks* links = FPaneBar->ItemLinks();
  links->Clear();
  TdxBarItemLink* own = links->AddItemLink(list);
  // The list stands in its link's place: its entries under their heading.
  list->AddListedLinks(links, 1, own, true);
  // The list's own link stays at index 0 but hidden. What is shown is the heading plus the
  // entries, so a count of 1 means a pane without documents; AdjacentLink and ItemNeighbour rely
  // on that.
  own->SetVisible(false);
}

void TdxBarApplicationMenuControl::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarSubMenuControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FDockControl) FDockControl = nullptr;
  if (AComponent == FPaneBar) FPaneBar = nullptr;
}

TdxBarExtraPaneDockControl* TdxBarApplicationMenuControl::CreateExtraPaneDockControl() {
  return new TdxBarExtraPaneDockControl(BarManager());
}

// The links must be filled before the base call, which measures and shows the menu with them. The
// pane's site can be placed only afterwards, when the layout has set the pane's rectangle. The
// base call may also end with the menu closed or destroyed, hence the checks behind it.
void TdxBarApplicationMenuControl::ShowWithAnimation(TPoint ScreenPoint) {
  TObjectLinkGuard self(this);
  if (!IsCustomizingManager(BarManager())) FillPane();
  TdxBarSubMenuControl::ShowWithAnimation(ScreenPoint);
  if (!self.Alive() || !FDockControl || !FPaneBar || !Visible()) return;
  // The pane's bar goes into its site, which stands over the pane's rectangle.
  const TRect& r = FExtraPaneRect;
  FDockControl->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  FPaneBar->SetDockControl(FDockControl);
  FPaneBar->SetBorderStyle(bbsNone);
  FPaneBar->SetVisible(true);
  // The window must exist before SetWindowPos can show it. SWP_NOACTIVATE here and SW_SHOWNA below
  // make the pane appear without taking the activation from the menu.
  FDockControl->HandleNeeded();
  SetWindowPos(FDockControl->Handle(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
  FDockControl->SetVisible(true);
  if (TdxBarExtraPaneControl* w = ExtraPaneControl()) {
    if (w->Parent() != FDockControl) w->SetParent(FDockControl);
    w->HandleNeeded();
    // The site gives the pane its final size first, so that RebuildBar lays out the entries for
    // that size.
    FDockControl->ArrangeRows();
    w->RebuildBar();
    ShowWindow(w->Handle(), SW_SHOWNA);
  }
}

// The button row's controls are drawn in this window but are not among its item links, so the base
// class does not find them. Controls in the pane belong to another window and are not counted
// here.
bool TdxBarApplicationMenuControl::ContainsItemControl(TdxBarItemControl* AControl) const {
  if (TdxBarSubMenuControl::ContainsItemControl(AControl)) return true;
  if (!AControl || !FButtonLinks) return false;
  for (Integer i = 0; i < FButtonLinks->RecentCount(); ++i)
    if (FButtonLinks->RecentLink(i)->Control() == AControl) return true;
  return false;
}

// The selection can be in this window, on an entry or a row button, or in the pane.
// SelectAnyControl clears one window before it selects in the other, so the order of the two
// checks normally makes no difference.
TdxBarItemControl* TdxBarApplicationMenuControl::KeyboardSelectedControl() const {
  if (TdxBarItemControl* c = SelectedControl()) return c;
  TdxBarExtraPaneControl* pane = ExtraPaneControl();
  return pane ? pane->SelectedControl() : nullptr;
}

// Moves the one selection of the menu to a control in either window; null clears it in both.
// Clearing the other window comes first, and since a change of selection may destroy this window,
// the guard is asked after each such step.
void TdxBarApplicationMenuControl::SelectAnyControl(TdxBarItemControl* AControl) {
  TdxBarExtraPaneControl* pane = ExtraPaneControl();
  TObjectLinkGuard self(this);
  if (AControl && pane && AControl->Parent() == pane) {
    SelectItemControl(nullptr);
    if (!self.Alive()) return;
    pane->SelectItemControl(AControl);
    return;
  }
  if (pane) pane->SelectItemControl(nullptr);
  if (!self.Alive()) return;
  SelectItemControl(AControl);
  // Scrolling into view applies to the menu's own entries. Row buttons have fixed places, and
  // GetShownIndex does not find their links in this list.
  if (self.Alive() && AControl && FItemLinks && FItemLinks->GetShownIndex(AControl->ItemLink()) >= 0)
    MakeItemVisible(AControl);
}

void TdxBarApplicationMenuControl::SelectAndExecute(TdxBarItemControl* AControl, bool SelectOnly) {
  if (!AControl) return;
  TdxBarItemControl* old = KeyboardSelectedControl();
  TdxBarAccessibilityHelper* helper = AControl->AccessibilityHelper();
  // The old control gives up its selection before the new one takes it, and is told which helper
  // follows.
  if (old && old != AControl) old->AccessibilityHelper()->DropSelection(helper);
  TObjectLinkGuard self(this);
  SelectAnyControl(AControl);
  if (!self.Alive() || SelectOnly) return;
  // The command runs through a Return key sent to the window that shows the control. If that is
  // the pane, its HandleKeyDown forwards the key to this menu, where the VK_RETURN case finds no
  // selection of its own and clicks the pane's control.
  if (TCustomdxBarControl* w = AControl->Parent(); w && w->HandleAllocated()) w->Perform(WM_KEYDOWN, VK_RETURN, 0);
}

namespace {
// The menu's links, the pane's and the buttons', as one list of copies pointing back to their
// sources, for accelerators that reach every part of the menu.
void CopyLinksInto(TdxBarItemLinks* Target, TdxBarItemLinks* Source) {
  for (Integer i = 0; Source && i < Source->GetShownLinkCount(); ++i) {
    TdxBarItemLink* src = Source->GetShownLink(i);
    if (!src->Item()) continue;
    TdxBarItemLink* copy = Target->AddItemLink(src->Item());
    copy->SetSourceLink(src);
  }
}
}  // namespace

TdxBarItemLink* TdxBarApplicationMenuControl::LinkByAccelerator(Word Key, TShiftState Shift, bool& Ambiguous,
                                                                TdxBarItemLink* StartLink) const {
  // The copies are made afresh for each search, because items and shown links can change between
  // two keystrokes. The list object itself is kept for FindAccelLink.
  if (!FCombinedLinks) {
    FCombinedLinks = std::make_unique<TdxBarItemLinks>(BarManager(), nullptr);
    FCombinedLinks->SetInternal(true);
    FCombinedLinks->SetUseRecentItems(false);
  }
  FCombinedLinks->Clear();
  CopyLinksInto(FCombinedLinks.get(), FItemLinks);
  if (FPaneBar) CopyLinksInto(FCombinedLinks.get(), FPaneBar->ItemLinks());
  CopyLinksInto(FCombinedLinks.get(), FButtonLinks.get());
  // The search runs over the copies, so the caller's start link is translated to its copy by the
  // source pointer. A start link that is not in the list leaves null here.
  TdxBarItemLink* start = nullptr;
  for (Integer i = 0; StartLink && i < FCombinedLinks->Count(); ++i)
    if (FCombinedLinks->GetLink(i)->GetSourceLink() == StartLink) start = FCombinedLinks->GetLink(i);
  TdxBarItemLink* found = FCombinedLinks->FindLinkByAccel(Key, Shift, start);
  Ambiguous = false;
  if (found) {
    // A second search continues from the first hit. If two entries share a letter it finds the
    // other one and the key is ambiguous; if it comes back to the same link or finds none, the
    // match is unique. The caller gets the source link, as the copies belong to this search.
    TdxBarItemLink* again = FCombinedLinks->FindLinkByAccel(Key, Shift, found);
    Ambiguous = again && again != found;
  }
  return found ? found->GetSourceLink() : nullptr;
}

// Searches the list that LinkByAccelerator built last and does not rebuild it. Before the first
// such call there is no list, and the menu's own links are searched by the base class.
TdxBarItemLink* TdxBarApplicationMenuControl::FindAccelLink(Word Key, TShiftState Shift, TdxBarItemLink* StartLink) const {
  if (!FCombinedLinks) return TdxBarSubMenuControl::FindAccelLink(Key, Shift, StartLink);
  TdxBarItemLink* start = nullptr;
  for (Integer i = 0; StartLink && i < FCombinedLinks->Count(); ++i)
    if (FCombinedLinks->GetLink(i)->GetSourceLink() == StartLink) start = FCombinedLinks->GetLink(i);
  TdxBarItemLink* found = FCombinedLinks->FindLinkByAccel(Key, Shift, start);
  return found ? found->GetSourceLink() : nullptr;
}

void TdxBarApplicationMenuControl::PaintMenuBackground(HDC DC) {
  TdxBarPainter* p = Painter();
  if (!p) return;
  TRect content = ContentRect();
  TRect items = ItemsRect();
  // UnionRect yields the bounding box, so this grows to one rectangle around the entries, the pane
  // and the strip at the left. The painter receives it together with the whole content area.
  TRect keep = items;
  if (!IsRectEmpty(&FExtraPaneRect)) UnionRect(&keep, &keep, &FExtraPaneRect);
  if (Integer strip = OwnerBarSize(); strip > 0) {
    TRect s{content.left, content.top, content.left + strip, content.bottom};
    UnionRect(&keep, &keep, &s);
  }
  Integer saved = SaveDC(DC);
  IntersectClipRect(DC, content.left, content.top, content.right, content.bottom);
  p->PaintApplicationMenuBackground(DC, keep, content, p->SubMenuBackgroundBrush());
  RestoreDC(DC, saved);
}

void TdxBarApplicationMenuControl::Paint() {
  TdxBarSubMenuControl::Paint();
  // During the opening animation neither the background nor the button row is drawn here.
  // Otherwise the background has to come before the buttons, which lie on it.
  if (IsAnimating()) return;
  HDC dc = Canvas()->Handle();
  PaintMenuBackground(dc);
  if (!FButtonLinks) return;
  for (Integer i = 0; i < FButtonLinks->GetShownLinkCount(); ++i) {
    TdxBarItemLink* l = FButtonLinks->GetShownLink(i);
    TRect r = l->ItemRect();
    if (!l->Control() || IsRectEmpty(&r)) continue;
    // Each button is clipped to its own rectangle; restoring the state removes the clip before the
    // next one is drawn.
    Integer saved = SaveDC(dc);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    l->Control()->Draw(Canvas(), r, 0);
    RestoreDC(dc, saved);
  }
}

void TdxBarApplicationMenuControl::DrawNonClientArea(HDC DC) {
  TdxBarPainter* p = Painter();
  if (!p) {
    TdxBarSubMenuControl::DrawNonClientArea(DC);
    return;
  }
  Integer saved = SaveDC(DC);
  Integer b = FrameWidth();
  // The interior is cut out of the clip region, so the frame is drawn without touching the
  // content. For a window of 300 by 200 and a frame of 3, the area from 3,3 to 297,197 is left
  // alone.
  ExcludeClipRect(DC, b, b, Width() - b, Height() - b);
  p->PaintApplicationMenuFrame(DC, TRect{0, 0, Width(), Height()});
  RestoreDC(DC, saved);
}

void TdxBarApplicationMenuControl::HandleKeyDown(Word& Key, TShiftState Shift) {
  bool ctrl = Shift.Contains(ssCtrl);
  // The cast holds because CreateAccessibilityHelper of this class returns that type; a derived
  // window has to return a helper derived from it.
  auto* helper = static_cast<TdxBarApplicationMenuControlAccessibilityHelper*>(AccessibilityHelper());
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
      // With Ctrl held the key goes to the base class. Otherwise Key is set to 0 after the move,
      // which marks it as used.
      if (ctrl) break;
      helper->MoveVertically(Key == VK_UP, false);
      Key = 0;
      return;
    case VK_TAB:
      if (ctrl) break;
      helper->MoveVertically(Shift.Contains(ssShift) || Shift.Contains(ssAlt), true);
      Key = 0;
      return;
    case VK_RETURN:
      // No selection in this window while the keyboard has one means that it lies in the pane,
      // which the base class does not know about. The click may close the menu, so the method
      // returns at once.
      if (!SelectedControl()) {
        if (TdxBarItemControl* c = KeyboardSelectedControl()) {
          c->PerformClick(false, VK_RETURN);
          return;
        }
      }
      break;
    default: break;
  }
  TdxBarSubMenuControl::HandleKeyDown(Key, Shift);
}

// ---------------------------------------------------------------------------------------------
// Navigation

TdxBarApplicationMenuControlAccessibilityHelper::TdxBarApplicationMenuControlAccessibilityHelper(
    TdxBarApplicationMenuControl* AOwner)
    : TdxBarSubMenuControlAccessibilityHelper(AOwner) {}

TdxBarApplicationMenuControl* TdxBarApplicationMenuControlAccessibilityHelper::MenuControl() {
  return dynamic_cast<TdxBarApplicationMenuControl*>(BarControl());
}

// The pane's site counts as one more child behind those of the base class, at the index equal to
// the base count. ChildAccessibility and IndexOfChild use the same rule and must change together
// with this one.
Integer TdxBarApplicationMenuControlAccessibilityHelper::ChildObjectCount() {
  TdxBarApplicationMenuControl* m = MenuControl();
  return TdxBarSubMenuControlAccessibilityHelper::ChildObjectCount() + (m && m->ExtraPaneDockControl() ? 1 : 0);
}

TcxAccessibilityHelper* TdxBarApplicationMenuControlAccessibilityHelper::ChildAccessibility(Integer AIndex) {
  Integer n = TdxBarSubMenuControlAccessibilityHelper::ChildObjectCount();
  if (AIndex < n) return TdxBarSubMenuControlAccessibilityHelper::ChildAccessibility(AIndex);
  TdxBarApplicationMenuControl* m = MenuControl();
  return AIndex == n && m && m->ExtraPaneDockControl() ? m->ExtraPaneDockControl()->AccessibilityHelper() : nullptr;
}

Integer TdxBarApplicationMenuControlAccessibilityHelper::IndexOfChild(TcxAccessibilityHelper* AChild) {
  Integer i = TdxBarSubMenuControlAccessibilityHelper::IndexOfChild(AChild);
  if (i >= 0) return i;
  TdxBarApplicationMenuControl* m = MenuControl();
  if (AChild && m && m->ExtraPaneDockControl() && AChild == m->ExtraPaneDockControl()->AccessibilityHelper())
    return TdxBarSubMenuControlAccessibilityHelper::ChildObjectCount();
  return -1;
}

void TdxBarApplicationMenuControlAccessibilityHelper::ItemKeyTipPosition(TdxBarItemControl* AControl,
                                                                          TPoint& ABasePoint, Byte& AVertAlign,
                                                                          Byte& AHorzAlign) {
  TdxBarApplicationMenuControl* m = MenuControl();
  // The key tip of a row button is anchored at the middle of the button; the menu's entries keep
  // the position an ordinary submenu gives them.
  if (m && m->ButtonLinks() && AControl && m->ButtonLinks()->IndexOfLink(AControl->ItemLink()) >= 0) {
    TRect r = ItemControlScreenRect(AControl);
    ABasePoint = TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    AHorzAlign = 2;
    AVertAlign = 1;
    return;
  }
  TdxBarSubMenuControlAccessibilityHelper::ItemKeyTipPosition(AControl, ABasePoint, AVertAlign, AHorzAlign);
}

// The level above is known to the control that opened the menu, if it implements the owner
// interface. Otherwise there is no parent and the result is null.
TdxBarAccessibilityHelper* TdxBarApplicationMenuControlAccessibilityHelper::KeyTipParentHelper() {
  TdxBarApplicationMenuControl* m = MenuControl();
  auto* owner = m ? dynamic_cast<IdxBarApplicationMenuOwner*>(m->OwnerControl()) : nullptr;
  return owner ? owner->ApplicationMenuKeyTipParent() : nullptr;
}

// Walks the menu as up to three groups in a fixed order: entries, pane, button row. Empty groups
// are left out, so moving from one group to the next cannot stop at an empty one.
TdxBarItemLink* TdxBarApplicationMenuControlAccessibilityHelper::AdjacentLink(TdxBarItemLink* ALink, bool AForward) {
  TdxBarApplicationMenuControl* m = MenuControl();
  if (!m) return nullptr;
  auto shown = [](TdxBarItemLinks* L) {
    std::vector<TdxBarItemLink*> r;
    for (Integer i = 0; L && i < L->GetShownLinkCount(); ++i) r.push_back(L->GetShownLink(i));
    return r;
  };
  std::vector<std::vector<TdxBarItemLink*>> groups;
  if (auto g = shown(m->ItemLinks()); !g.empty()) groups.push_back(g);
  // One shown link is the heading alone, so the pane joins the walk only from two links on.
  if (auto g = shown(m->ExtraPaneBar() ? m->ExtraPaneBar()->ItemLinks() : nullptr); g.size() > 1) groups.push_back(g);
  if (auto g = shown(m->ButtonLinks()); !g.empty()) groups.push_back(g);
  auto selectable = [](TdxBarItemLink* l) { return l->Control() && l->Control()->CanSelect(); };
  auto firstIn = [&](const std::vector<TdxBarItemLink*>& g, bool Forward) -> TdxBarItemLink* {
    for (size_t k = 0; k < g.size(); ++k) {
      TdxBarItemLink* l = g[Forward ? k : g.size() - 1 - k];
      if (selectable(l)) return l;
    }
    return nullptr;
  };
  if (groups.empty()) return nullptr;
  Integer gi = -1, li = -1;
  for (size_t g = 0; ALink && g < groups.size() && gi < 0; ++g)
    for (size_t k = 0; k < groups[g].size(); ++k)
      if (groups[g][k] == ALink) {
        gi = static_cast<Integer>(g);
        li = static_cast<Integer>(k);
        break;
      }
  // Without a known starting link the walk begins at the first selectable link from the top, also
  // when the movement is upwards.
  if (gi < 0) {
    for (const auto& g : groups)
      if (TdxBarItemLink* l = firstIn(g, true)) return l;
    return nullptr;
  }
  // Inside the group first, then on to the next groups, round to this one again.
  const auto& own = groups[gi];
  for (Integer k = li + (AForward ? 1 : -1); k >= 0 && k < static_cast<Integer>(own.size()); k += AForward ? 1 : -1)
    if (selectable(own[k])) return own[k];
  Integer n = static_cast<Integer>(groups.size());
  for (Integer step = 1; step <= n; ++step) {
    // The + n keeps the index from going negative, since % keeps the sign in C++. With three
    // groups, going back from group 0 gives (-1 % 3 + 3) % 3 = 2, the last group, which is then
    // searched from its end. The last step returns to the starting group, so a lone selectable
    // link is its own neighbour.
    Integer g = ((gi + (AForward ? step : -step)) % n + n) % n;
    if (TdxBarItemLink* l = firstIn(groups[g], AForward)) return l;
  }
  return nullptr;
}

TdxBarAccessibilityHelper* TdxBarApplicationMenuControlAccessibilityHelper::ItemNeighbour(TdxBarItemControl* AControl,
                                                                                       Integer ADirection) {
  TdxBarApplicationMenuControl* m = MenuControl();
  TdxBarAccessibilityHelper* current = AControl ? AControl->AccessibilityHelper() : nullptr;
  if (!m || !current || (ADirection != navLeft && ADirection != navRight))
    return TdxBarSubMenuControlAccessibilityHelper::ItemNeighbour(AControl, ADirection);
  TRect reference = current->Bounds();
  // Candidates must overlap the reference vertically, and a pane entry or row button may have
  // nothing level with it. Its reference is therefore stretched to the height of the menu's
  // column: an entry at 140 to 160 beside items at 100 to 400 looks across 100 to 400.
  if (AControl->Parent() != m || (m->ButtonLinks() && m->ButtonLinks()->IndexOfLink(AControl->ItemLink()) >= 0)) {
    // A column from the entry's own extent across the menu column's height.
    TRect items = m->ItemsRect();
    TdxBarItemLinks* pane = m->ExtraPaneBar() ? m->ExtraPaneBar()->ItemLinks() : nullptr;
    // In a pane without documents there is nothing to move to, so the range is extended down to
    // the button row.
    if (!pane || pane->GetShownLinkCount() < 2) items.bottom = m->ContentRect().bottom;
    TPoint top = m->ClientToScreen(TPoint{items.left, items.top}), bottom = m->ClientToScreen(TPoint{items.right, items.bottom});
    reference.top = top.y;
    reference.bottom = bottom.y;
  }
  std::vector<TdxBarAccessibilityHelper*> candidates;
  for (Integer i = 0; i < NavChildCount(); ++i)
    CollectDirectionCandidates(current, NavChild(i), candidates, true, ADirection, reference);
  std::vector<TRect> rects;
  // The rectangles keep the order of the candidates, so the index found below is valid for both
  // vectors.
  for (TdxBarAccessibilityHelper* c : candidates) rects.push_back(c->Bounds());
  Integer i = FindNearestRectInDirection(reference, rects, ADirection, true);
  return i >= 0 ? candidates[i] : nullptr;
}

void TdxBarApplicationMenuControlAccessibilityHelper::MoveVertically(bool AUp, bool AFocus) {
  (void)AFocus;
  TdxBarApplicationMenuControl* m = MenuControl();
  if (!m) return;
  m->StopOpeningAnimation();
  // The starting point may lie in the pane, so that moving past its last entry goes on to the
  // button row. AdjacentLink takes a forward flag, hence the negated direction.
  TdxBarItemControl* old = m->KeyboardSelectedControl();
  TdxBarItemLink* next = AdjacentLink(old ? old->ItemLink() : nullptr, !AUp);
  if (!next || !next->Control()) return;
  m->SelectAnyControl(next->Control());
}

// Hangs the site below the menu in the accessibility tree, the counterpart of the extra child that
// the menu's helper reports.
TcxAccessibilityHelper* TdxBarExtraPaneDockControlAccessibilityHelper::ParentAccessibility() {
  auto* d = dynamic_cast<TdxBarExtraPaneDockControl*>(DockControl());
  return d && d->MenuControl() ? d->MenuControl()->AccessibilityHelper() : nullptr;
}

// Tab is turned into Down, or into Up when Shift, Ctrl or Alt is held; GetKeyState is negative
// while a key is down. Key is a reference, so the caller sees what the base method leaves in it,
// and the answer for Tab is false whatever the base returned.
bool TdxBarExtraPaneControlAccessibilityHelper::ProcessNavigationKey(Word& Key) {
  if (Key == VK_TAB) {
    bool modified = GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
    Key = modified ? VK_UP : VK_DOWN;
    TdxBarControlAccessibilityHelper::ProcessNavigationKey(Key);
    return false;
  }
  return TdxBarControlAccessibilityHelper::ProcessNavigationKey(Key);
}

TdxBarAccessibilityHelper* TdxBarExtraPaneControlAccessibilityHelper::ItemNeighbour(TdxBarItemControl* AControl,
                                                                                    Integer ADirection) {
  auto* pane = dynamic_cast<TdxBarExtraPaneControl*>(BarControl());
  TdxBarApplicationMenuControl* m = pane ? pane->MenuControl() : nullptr;
  if (!m) return TdxBarControlAccessibilityHelper::ItemNeighbour(AControl, ADirection);
  auto* h = static_cast<TdxBarApplicationMenuControlAccessibilityHelper*>(m->AccessibilityHelper());
  // Up and down use the menu's own order, so leaving the pane at its end leads to the button row
  // and at its top back to the entries. Left and right are measured by the menu's helper, which
  // sees the candidates in both windows.
  if (ADirection == navUp || ADirection == navDown) {
    TdxBarItemLink* l = h->AdjacentLink(AControl ? AControl->ItemLink() : nullptr, ADirection == navDown);
    return l && l->Control() ? l->Control()->AccessibilityHelper() : nullptr;
  }
  return h->ItemNeighbour(AControl, ADirection);
}

// ---------------------------------------------------------------------------------------------
// Start-up

void InitializeDxBarExtraPaneItems() {
  // Ties the list item to the control class that its links create; without the registration a link
  // to it would have no control class of its own.
  RegisterBarItemClass(TdxBarExtraPaneListItem::StaticClass(), &TdxBarContainerItemControlClass, false);
}

void InitializeDxBarApplicationMenu() {
  RegisterBarItemClass(TdxBarApplicationMenuButtonItem::StaticClass(), &TdxBarApplicationMenuButtonControlClass, false);
  // Registered classes can be created by name when a form is loaded from its stream.
  RegisterClasses({TdxBarCustomApplicationMenu::StaticClass(), TdxBarExtraPaneDockControl::StaticClass(),
                   TdxBarApplicationMenuButtons::StaticClass(), TdxBarApplicationMenuButton::StaticClass()});
}
