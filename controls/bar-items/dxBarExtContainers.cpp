// The control container that puts an application control into a bar, the list of recently used
// file names, and the sub-item listing the manager's toolbars.
#include "dxBarExtItems.h"
#include "dxBarAccessibility.h"
#include "dxBarControls.h"
#include "dxBarFinally.h"
#include "dxBarPainters.h"
#include "dxBarStrs.h"

#include <algorithm>

namespace {
const TResStringRec sControlUsedElsewhere{
    "dxSBAR_CANTASSIGNCONTROL", "You cannot assign the same control to more than one TdxBarControlContainerItem"};
// The trailing space matters, because DrawContent appends the control's or item's name directly to
// this text.
const TResStringRec sPlaceForControl{"dxSBAR_PLACEFORCONTROL", "The place for the "};
}  // namespace

// ---------------------------------------------------------------------------------------------
// Control container

VC_IMPLEMENT_CLASS(TdxBarControlContainerItem) {
  c.Property("Control", &TdxBarControlContainerItem::Control, &TdxBarControlContainerItem::SetControl);
}

// The item owns a single place form for its whole life. All of its links share that form, so the
// hosted control can stand in one bar at a time.
TdxBarControlContainerItem::TdxBarControlContainerItem(TComponent* AOwner) : TdxBarItem(AOwner) {
  FPlaceForm = new TPlaceForm(nullptr);
}

TdxBarControlContainerItem::~TdxBarControlContainerItem() {
  // Goes through SetControl so that the control gets its own window procedure back before this
  // item, the target of the replacement, is gone.
  SetControl(nullptr);
  delete FPlaceForm;
  FPlaceForm = nullptr;
}

// Looks for another container item of the same manager that already holds the control. Without a
// manager there is no list to search, and the answer is false.
bool TdxBarControlContainerItem::IsControlUsedElsewhere(TControl* Value) const {
  TdxBarManager* m = BarManager();
  if (!m) return false;
  // The manager's own list: its items need not share an owner.
  for (Integer i = 0; i < m->GetItemCount(); ++i)
    if (auto* other = dynamic_cast<TdxBarControlContainerItem*>(m->GetItem(i));
        other && other != this && other->Control() == Value)
      return true;
  return false;
}

// Unhooks the old control completely before hooking the new one. The check for use elsewhere comes
// first, so a refused control raises the exception while the current one is still in place.
void TdxBarControlContainerItem::SetControl(TControl* Value) {
  if (Value && IsControlUsedElsewhere(Value)) throw Exception(ResolveResString(sControlUsedElsewhere));
  if (Value == FControl) return;
  if (FControl) {
    FControl->SetWindowProc(FPrevWindowProc);
    FControl->RemoveFreeNotification(this);
    // The old control loses its parent, which is the place form if it was placed. A control being
    // destroyed is left alone, and at design time it keeps the parent it has.
    bool designing = BarManager() && BarManager()->IsDesigning();
    if (!FControl->ComponentState().Contains(csDestroying) && !designing)
      FControl->SetParent(static_cast<TWinControl*>(nullptr));
  }
  FControl = Value;
  if (FControl) {
    FControl->FreeNotification(this);
    // The procedure must be saved before the replacement is set. Otherwise ControlWindowProc would
    // forward messages to itself without end.
    FPrevWindowProc = FControl->WindowProc();
    FControl->SetWindowProc(TWndMethod(this, &TdxBarControlContainerItem::ControlWindowProc));
    // The starting size is what ControlWindowProc compares with later to tell a real resize from a
    // WM_SIZE that changes nothing.
    FControlSize = TSize{FControl->Width(), FControl->Height()};
  }
  if (!IsLoading() && !ComponentState().Contains(csDestroying)) RefreshBarsOfKinds(AllBarKinds);
}

bool TdxBarControlContainerItem::AnyControlPlacing() const {
  for (Integer i = 0; i < LinkCount(); ++i)
    if (auto* c = dynamic_cast<TdxBarControlContainerControl*>(Links(i)->Control()); c && c->Placing()) return true;
  return false;
}

// Stands in for the hosted control's window procedure: messages are passed on first, and the bars
// are refreshed when the control has changed its size by itself.
void TdxBarControlContainerItem::ControlWindowProc(TMessage& Message) {
  if (Message.Msg == CM_RECREATEWND) {
    // The window is made anew: the replacement steps aside meanwhile.
    TWndMethod self = FControl->WindowProc();
    FControl->SetWindowProc(FPrevWindowProc);
    // The replacement is put back when the block is left, also by an exception. FControl is tested
    // again because handling the message may have cleared it.
    TdxBarFinally back{[&] {
      if (FControl) FControl->SetWindowProc(self);
    }};
    FPrevWindowProc(Message);
    return;
  }
  // The control's own handling can run code that frees this item, so no field may be read
  // afterwards until the guard has been asked.
  TObjectLinkGuard alive(this);
  FPrevWindowProc(Message);
  // A resize made by PlaceHostedControl must not count as the control's own wish, or placing would
  // refresh the bars, which would place again.
  if (!alive.Alive() || Message.Msg != WM_SIZE || !FControl || AnyControlPlacing()) return;
  TSize s{FControl->Width(), FControl->Height()};
  // With a recorded size of 100 by 21, a WM_SIZE that leaves 100 by 21 ends here, while 120 by 21
  // is recorded and refreshes the bars.
  if (s.cx == FControlSize.cx && s.cy == FControlSize.cy) return;
  FControlSize = s;
  RefreshBarsOfKinds(AllBarKinds);
}

void TdxBarControlContainerItem::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarItem::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FControl) {
    // The field is cleared directly and not through SetControl, so nothing is written back into a
    // control that is being removed.
    FControl = nullptr;
    if (!ComponentState().Contains(csDestroying)) RefreshBarsOfKinds(AllBarKinds);
  }
}

void TdxBarControlContainerItem::SetName(const String& NewName) {
  TdxBarItem::SetName(NewName);
  // Without a control the placeholder shows the item's name and takes its width from it, so a new
  // name changes the layout.
  if (!FControl && !IsLoading()) RefreshBarsOfKinds(AllBarKinds);
}

bool TdxBarControlContainerItem::IsEnabledFor(TdxBarItemLink* ALink) const {
  TdxBarItemControl* c = ALink ? ALink->Control() : nullptr;
  return c && c->BarControlKind() == 1 && TdxBarItem::IsEnabledFor(ALink);
}

// Hides the form only if the given control is the one it was last placed for, so hiding one link
// does not take the form from another link that now shows it.
void TdxBarControlContainerItem::HideHostedControl(TdxBarItemControl* AControl) {
  auto* c = dynamic_cast<TdxBarControlContainerControl*>(AControl);
  if (c && c->OwnsPlaceForm()) ReleasePlaceForm(false);
}

// Hides the form and makes it a top-level window again. With Forget the form also drops its item
// control, which is needed when that control is being destroyed; without it the control remains
// the owner and can show the form again.
void TdxBarControlContainerItem::ReleasePlaceForm(bool Forget) {
  if (!FPlaceForm) return;
  if (FPlaceForm->HandleAllocated()) {
    HWND h = FPlaceForm->Handle();
    // Hiding comes before the change of parent, so the form does not appear on the desktop for a
    // moment.
    ShowWindow(h, SW_HIDE);
    // A window of its own again, as the form was made, until a bar window takes it next.
    LONG_PTR style = GetWindowLongPtr(h, GWL_STYLE);
    if (style & WS_CHILD) {
      ::SetParent(h, nullptr);
      // SetParent does not change the style bits itself. Windows wants WS_CHILD replaced by
      // WS_POPUP after the parent has been set to null, the reverse of the order in
      // PlaceHostedControl.
      SetWindowLongPtr(h, GWL_STYLE, (style & ~LONG_PTR(WS_CHILD)) | WS_POPUP);
    }
  }
  if (Forget) FPlaceForm->SetItemControl(nullptr);
}

TdxBarControlContainerControl::~TdxBarControlContainerControl() {
  if (OwnsPlaceForm()) Container()->ReleasePlaceForm(true);
}

// Several links may show the item, but the form remembers just the control that placed it last.
// Code that hides or releases the form asks here first.
bool TdxBarControlContainerControl::OwnsPlaceForm() const {
  TdxBarControlContainerItem* item = Container();
  return item && item->PlaceForm() && item->PlaceForm()->ItemControl() == this;
}

void TdxBarControlContainerControl::DetachHostedControl() {
  TdxBarControlContainerItem* item = Container();
  TCustomdxBarControl* bar = Parent();
  if (!item || !bar || !bar->HandleAllocated() || !item->PlaceForm()->HandleAllocated()) return;
  // Another bar may have taken the form since, and then its window is not this bar's to release.
  if (::GetParent(item->PlaceForm()->Handle()) != bar->Handle()) return;
  auto* control = dynamic_cast<TWinControl*>(HostedControl());
  if (!control) return;
  // The window goes before the bar window takes it along; it is made again where it shows next.
  if (control->HandleAllocated()) control->DestroyHandle();
  item->ReleasePlaceForm(false);
}

// Lets the form follow the visibility of the hosted control, so no empty form is left in the bar.
// Before the first placement, or once another control owns the form, nothing happens.
void TdxBarControlContainerControl::HostedVisibilityChanged(bool Value) {
  TdxBarControlContainerItem* item = Container();
  if (!FShown || !OwnsPlaceForm() || !item->PlaceForm()->HandleAllocated()) return;
  ShowWindow(item->PlaceForm()->Handle(), Value ? SW_SHOWNOACTIVATE : SW_HIDE);
}

TdxBarControlContainerItem* TdxBarControlContainerControl::Container() const {
  return dynamic_cast<TdxBarControlContainerItem*>(Item());
}

TControl* TdxBarControlContainerControl::HostedControl() const { return Container() ? Container()->Control() : nullptr; }

// Decides between the real control and the placeholder: bars of kind 1 and bars in design mode get
// the placeholder even when a control is assigned.
bool TdxBarControlContainerControl::HostsControl() const {
  TdxBarManager* m = BarManager();
  return BarControlKind() != 1 && HostedControl() && !(m && m->IsDesigning());
}

// Moves the place form into the bar's window at this control's bounds, then puts the hosted
// control into the form. On success this control becomes the form's owner, replacing whichever
// link had it before.
void TdxBarControlContainerControl::PlaceHostedControl() {
  TdxBarControlContainerItem* item = Container();
  // Setting parents and bounds sends messages that can lead back to drawing. The test covers the
  // item's other links too, since they share the one form.
  if (!HostsControl() || FPlacing || item->AnyControlPlacing()) return;
  FPlacing = true;
  TdxBarFinally done{[this] { FPlacing = false; }};
  TPlaceForm* host = item->PlaceForm();
  TControl* control = HostedControl();
  TCustomdxBarControl* bar = Parent();
  if (!bar || !bar->HandleAllocated()) return;
  TRect r = Bounds();
  bool empty = IsRectEmpty(&r);
  HWND barWnd = bar->Handle();
  // With empty bounds the form is taken over only if the item has a single link. With more links,
  // a cell without room would pull the form out of the bar that really shows it.
  if (!empty || item->LinkCount() == 1) {
    host->HandleNeeded();
    // The form becomes a child window of the bar window, placed in its client coordinates.
    HWND h = host->Handle();
    LONG_PTR style = GetWindowLongPtr(h, GWL_STYLE);
    // WS_CHILD must be set before SetParent is called with a real parent window. WS_CLIPSIBLINGS
    // keeps the form from painting over neighbouring child windows.
    if (!(style & WS_CHILD)) SetWindowLongPtr(h, GWL_STYLE, (style & ~LONG_PTR(WS_POPUP)) | WS_CHILD | WS_CLIPSIBLINGS);
    if (::GetParent(h) != barWnd) ::SetParent(h, barWnd);
  }
  bool inThisBar = host->HandleAllocated() && ::GetParent(host->Handle()) == barWnd;
  // Bounds of {10, 2, 110, 24} put the form at 10, 2 with a size of 100 by 22. The control then
  // fills it from 0, 0 with the same size.
  if (!empty || inThisBar)
    SetWindowPos(host->Handle(), HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
  control->SetParent(host);
  if (!empty) {
    control->SetBounds(0, 0, r.right - r.left, r.bottom - r.top);
    control->SetVisible(true);
    // The form is shown by its window only: its child's window is made here.
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
      w->HandleNeeded();
      ShowWindow(w->Handle(), SW_SHOWNOACTIVATE);
    }
  }
  // The form takes the colour of the bar's brush, so whatever the control leaves uncovered matches
  // the bar.
  LOGBRUSH lb{};
  GetObject(bar->Brush()->Handle(), sizeof lb, &lb);
  host->Brush()->SetColor(TColor(lb.lbColor));
  // Ownership is recorded before the form is shown, because OwnsPlaceForm and the hiding code
  // depend on it.
  host->SetItemControl(this);
  ShowWindow(host->Handle(), SW_SHOWNOACTIVATE);
  FShown = true;
}

void TdxBarControlContainerControl::CalcPartRects(const TRect& R) {
  TdxBarItemControl::CalcPartRects(R);
  TdxBarControlContainerItem* item = Container();
  if (IsRectEmpty(&R) && item && item->PlaceForm()->HandleAllocated() && item->PlaceForm()->ItemControl() == this)
    ShowWindow(item->PlaceForm()->Handle(), SW_HIDE);
}

// Draws one of three things: a checkable row on the quick customization bar, the hosted control,
// or the placeholder. Hosting is done from here, so the form follows the bounds whenever the bar
// paints.
void TdxBarControlContainerControl::DrawContent(const TRect& R) {
  TdxBarControlContainerItem* item = Container();
  TdxBarItemControlDrawParams& p = *DrawParams();
  if (IsOnQuickCustomizationBar()) return DrawCheckableEntry(R);
  if (HostsControl()) {
    PlaceHostedControl();
    // The control is read again after placing and asked to repaint, since its window has just been
    // moved or shown.
    if (item->Control()) item->Control()->Invalidate();
    return;
  }
  // The placeholder: a hatched frame naming what goes there.
  HBRUSH frame = GetSysColorBrush(COLOR_BTNSHADOW);
  FrameRect(p.DC, &R, frame);
  TRect inside = R;
  InflateRect(&inside, -1, -1);
  // This brush is created here and must be deleted below, unlike the system brush used for the
  // frame, which belongs to Windows.
  HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, GetSysColor(COLOR_BTNSHADOW));
  TCustomdxBarControl* bar = Parent();
  COLORREF back = GetSysColor(COLOR_BTNFACE);
  if (bar) {
    LOGBRUSH lb{};
    GetObject(bar->Brush()->Handle(), sizeof lb, &lb);
    back = lb.lbColor;
  }
  // In OPAQUE mode the gaps between the hatch lines are filled with the background colour, here
  // the bar's own. Mode and colour are restored afterwards, as the device context is shared with
  // the rest of the drawing.
  int oldMode = SetBkMode(p.DC, OPAQUE);
  COLORREF oldBk = SetBkColor(p.DC, back);
  FillRect(p.DC, &inside, hatch);
  SetBkColor(p.DC, oldBk);
  SetBkMode(p.DC, oldMode);
  DeleteObject(hatch);
  // An assigned control's name comes first, then the item's own name. Without an item the text
  // ends after the prefix.
  String name = item && item->Control() ? item->Control()->Name() : item ? item->Name() : String();
  Painter()->DrawItemText(p, p.DC, DT_SINGLELINE | DT_VCENTER | DT_CENTER, true, true, false, false, true, 1,
                          inside, ResolveResString(sPlaceForControl) + name);
}

// The square takes the row height, followed by the painter's left caption offset. A row of 22 with
// an offset of 5 gives 27, and ControlWidth reserves the same amount that DrawCheckableEntry
// skips.
Integer TdxBarControlContainerControl::CheckColumnWidth(Integer RowHeight) const {
  return RowHeight + Painter()->CaptionTextOffsets().left;
}

// A check square at the row's left, checked while the link shows, then the link's caption.
void TdxBarControlContainerControl::DrawCheckableEntry(const TRect& R) {
  TdxBarPainter* painter = Painter();
  TdxBarItemControlDrawParams& p = *DrawParams();
  const bool selected = IsSelected();
  TRect check = R;
  painter->QuickCustomizationCheckRect(this, p.DC, selected, check);
  TRect rest{check.right, R.top, R.right, R.bottom};
  painter->FillItemBackground(p, p.DC, false, nullptr, rest);
  TdxBarButtonLikeControlDrawParams mark;
  // Copies the common part of the parameters into the button parameters, so the mark is drawn with
  // the same context and state as the row.
  static_cast<TdxBarItemControlDrawParams&>(mark) = p;
  mark.Down = ItemLink() && ItemLink()->Visible();
  mark.CheckMarkMode = true;
  mark.DrawSelected = selected;
  painter->DrawControlGlyph(mark, p.DC, check);
  painter->FrameQuickCustomizationCheck(this, p.DC, selected, check, R);
  painter->DrawItemText(p, p.DC, DT_SINGLELINE | DT_VCENTER | DT_LEFT, true, true, false, selected, p.Enabled, 0,
                        TRect{R.left + CheckColumnWidth(R.bottom - R.top), R.top, R.right, R.bottom}, CaptionText());
}

Integer TdxBarControlContainerControl::PlaceholderWidth() {
  TdxBarControlContainerItem* item = Container();
  // The placeholder is as wide as the name it stands for asks.
  Integer w = TextWidthOf(StripAccelPrefixes(item ? item->Name() : String()));
  // A text of 60 with a TextSize of 10 and an extra width of 4 gives 60 + 20 + 4 + 6 = 90.
  if (PaintType() == 1) return w + 2 * WindowMetrics().TextSize + Painter()->ContainerExtraWidth() + 6;
  TFont* f = Parent() ? Parent()->Font() : nullptr;
  return w + (f ? f->Size() : 8);
}

// Measures with the screen's device context, so it works before the bar has a window. Without a
// parent the context's default font is used.
Integer TdxBarControlContainerControl::TextWidthOf(const String& S) {
  HDC dc = GetDC(nullptr);
  TdxBarFinally release{[dc] { ReleaseDC(nullptr, dc); }};
  HGDIOBJ old = Parent() ? SelectObject(dc, Parent()->Font()->Handle()) : nullptr;
  SIZE s{};
  GetTextExtentPoint32(dc, S.c_str(), static_cast<int>(S.size()), &s);
  // The font must be deselected before the context is released, which happens on leaving the
  // method.
  if (old) SelectObject(dc, old);
  return s.cx;
}

Integer TdxBarControlContainerControl::ControlWidth() {
  TdxBarControlContainerItem* item = Container();
  if (IsOnQuickCustomizationBar()) return TextWidth() + CheckColumnWidth(ControlHeight());
  if (item && item->Control()) return item->Control()->Width();
  return PlaceholderWidth();
}

Integer TdxBarControlContainerControl::ControlHeight() {
  TdxBarControlContainerItem* item = Container();
  // On the quick customization bar a row as high as a placeholder's, whatever it hosts.
  if (item && item->Control() && !IsOnQuickCustomizationBar()) return item->Control()->Height();
  // Rows never get lower than 22: a text height of 13 gives 19 and is raised to 22, while 18 gives
  // 24.
  return std::max<Integer>(RowTextHeight() + 6, 22);
}

// On a rotated bar width and height change places: an entry of 100 by 22 takes 22 along the bar
// and 100 across it.
Integer TdxBarControlContainerControl::WidthAlong() { return IsRotated() ? ControlHeight() : ControlWidth(); }
Integer TdxBarControlContainerControl::HeightAcross() { return IsRotated() ? ControlWidth() : ControlHeight(); }
Integer TdxBarControlContainerControl::MenuItemWidth() { return ControlWidth(); }
Integer TdxBarControlContainerControl::MenuItemHeight() { return ControlHeight(); }

// Outside design mode a hosted control is not selected as a bar item; only on bars of kind 1,
// where it is not hosted, can the entry be selected.
bool TdxBarControlContainerControl::CanSelect() const {
  TdxBarManager* m = BarManager();
  return BarControlKind() == 1 || (m && m->IsDesigning());
}

// ---------------------------------------------------------------------------------------------
// MRU list

VC_IMPLEMENT_CLASS(TdxBarMRUListItem) {
  c.Property("MaxItemCount", &TdxBarMRUListItem::MaxItemCount, &TdxBarMRUListItem::SetMaxItemCount).Default(5);
  c.Property("RemoveItemOnClick", &TdxBarMRUListItem::RemoveItemOnClick, &TdxBarMRUListItem::SetRemoveItemOnClick)
      .Default(false);
}

void TdxBarMRUListItem::SetMaxItemCount(Integer Value) {
  // Negative values become 0, and 0 means no limit, because TrimToMaxItemCount then returns at
  // once.
  Value = std::max<Integer>(Value, 0);
  if (FMaxItemCount == Value) return;
  FMaxItemCount = Value;
  TrimToMaxItemCount();
}

// Deletes from the end, so the entries at the front survive. With 7 entries and a limit of 5,
// index 6 goes first and then index 5.
void TdxBarMRUListItem::TrimToMaxItemCount() {
  if (FMaxItemCount == 0) return;
  Items()->BeginUpdate();
  while (Items()->Count() > FMaxItemCount) Items()->Delete(Items()->Count() - 1);
  Items()->EndUpdate();
}

// Shortens the shown text only. The stored strings keep the full path, and RemoveItem searches by
// those.
String TdxBarMRUListItem::GetDisplayText(const String& Text) const {
  return ShortenPathForDisplay(TdxBarListItem::GetDisplayText(Text));
}

// Runs the ordinary click and then, if RemoveItemOnClick is set, removes the chosen entry. A click
// while one of the item's own links is selected removes nothing.
void TdxBarMRUListItem::DoClick() {
  // This is found out before the inherited click, since its handlers may change the selection or
  // free the controls.
  bool throughOwnLink = false;
  for (Integer i = 0; i < LinkCount(); ++i)
    if (Links(i)->Control() && Links(i)->Control()->IsSelected()) throughOwnLink = true;
  TObjectLinkGuard self(this);
  TdxBarListItem::DoClick();
  if (!self.Alive() || throughOwnLink || !FRemoveItemOnClick) return;
  TdxBarManager* m = BarManager();
  if (m && m->IsCustomizingOrDesigning()) return;
  Integer i = ItemIndex();
  // The click handlers may have changed the list, so the index is checked against the present
  // count.
  if (i < 0 || i >= Items()->Count()) return;
  RemoveItem(Items()->Strings(i), Items()->Objects(i));
  // After the removal the old index would point at the following entry or past the end.
  SetItemIndex(-1);
}

// Searches by text if there is one, and by object only when the text is empty. The first match is
// deleted, and without a match the list stays as it is.
void TdxBarMRUListItem::RemoveItem(const String& Text, TObject* AObject) {
  Integer i = -1;
  if (!Text.empty()) {
    i = Items()->IndexOf(Text);
  } else {
    for (Integer k = 0; k < Items()->Count() && i < 0; ++k)
      if (Items()->Objects(k) == AObject) i = k;
  }
  if (i >= 0) Items()->Delete(i);
}

// ---------------------------------------------------------------------------------------------
// Toolbars list

VC_IMPLEMENT_CLASS(TdxBarToolbarsListItem) {}

// The buttons are the item's own components and go with it.
TdxBarToolbarsListItem::~TdxBarToolbarsListItem() = default;

// The list is emptied by the swap before the buttons are deleted. Each deletion calls
// Notification, which erases from FButtons and would otherwise upset the loop over it. The links
// go first, so none refers to a deleted button.
void TdxBarToolbarsListItem::ClearToolbarButtons() {
  std::vector<TdxBarButton*> buttons;
  buttons.swap(FButtons);
  ItemLinks()->Clear();
  for (TdxBarButton* b : buttons) delete b;
}

void TdxBarToolbarsListItem::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomdxBarSubItem::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A button freed with the form leaves the list.
  auto it = std::find(FButtons.begin(), FButtons.end(), AComponent);
  if (it != FButtons.end()) FButtons.erase(it);
}

// Builds the listing from scratch: one checked button for each bar that is closable, not hidden
// and not merged into another. Without a manager the listing stays empty.
void TdxBarToolbarsListItem::RefillToolbarButtons() {
  SetLinksSilent(true);
  ClearToolbarButtons();
  TdxBarManager* m = BarManager();
  if (!m) return;
  for (Integer i = 0; i < m->Bars()->Count(); ++i) {
    TdxBar* bar = m->Bars()->GetBar(i);
    if (!bar->IsClosable() || bar->Hidden() || bar->MergedWith()) continue;
    auto* b = new TdxBarButton(this);
    b->SetParentComponent(m);
    b->SetButtonStyle(bsChecked);
    b->SetCaption(bar->Caption());
    // The state is set before the click handler is attached, so filling the list cannot show or
    // hide a bar.
    b->SetDown(bar->Visible());
    // The tag is the bar's index in the manager, not the button's position. If bar 0 is skipped,
    // the first button carries 1.
    b->SetTag(i);
    b->SetOnClick([m](TObject* Sender) {
      auto* button = static_cast<TdxBarButton*>(Sender);
      Integer index = static_cast<Integer>(button->Tag());
      // The number of bars may have dropped since the list was filled, so the index is checked
      // before use.
      if (index < m->Bars()->Count()) m->Bars()->GetBar(index)->SetVisible(button->Down());
    });
    FButtons.push_back(b);
    ItemLinks()->AddItemLink(b);
  }
}

TdxBarToolbarsListItem* TdxBarToolbarsListItemControl::ToolbarsList() const {
  return dynamic_cast<TdxBarToolbarsListItem*>(Item());
}

// Refills the listing before each new submenu is created, so captions and check marks match the
// bars at that moment. An existing submenu is kept, and none is made while customizing or
// designing.
void TdxBarToolbarsListItemControl::CreateSubMenuControl() {
  TdxBarManager* m = BarManager();
  TdxBarToolbarsListItem* item = ToolbarsList();
  if (!m || !item || m->IsCustomizingOrDesigning() || SubMenuControl()) return;
  item->RefillToolbarButtons();
  FSubMenu = new TdxBarSubMenuControl(m);
  FSubMenu->AssignItemLinks(item->ItemLinks());
}

// ---------------------------------------------------------------------------------------------
// In-place sub-item

VC_IMPLEMENT_CLASS(TdxBarInPlaceSubItem) {
  using T = TdxBarInPlaceSubItem;
  c.Property("Expanded", &T::Expanded, &T::SetExpanded).Default(false);
  c.Property("KeepBeginGroupWhileExpanded", &T::KeepBeginGroupWhileExpanded, &T::SetKeepBeginGroupWhileExpanded)
      .Default(false);
  c.Property("OnAfterExpand", &T::OnAfterExpand, &T::SetOnAfterExpand);
  c.Property("OnBeforeCollapse", &T::OnBeforeCollapse, &T::SetOnBeforeCollapse);
}

void TdxBarInPlaceSubItem::AddListedLinks(TdxBarItemLinks* Links, Integer Index, TdxBarItemLink* Link, bool Fill) {
  // SetExpanded therefore has to change FExpanded before it calls this method to unfold the links.
  if (!FExpanded) return;
  // Listed already below that row.
  if (Links && Index < Links->Count() && Links->GetLink(Index)->GetSourceLink() == Link &&
      Links->GetLink(Index) != Link)
    return;
  TdxBarContainerItem::AddListedLinks(Links, Index, Link, Fill);
}

void TdxBarInPlaceSubItem::RemoveListedLinks(TdxBarItemLinks* Links, Integer Index) {
  if (!ContentPresent() || !Links || Links == ItemLinks()) return;
  // Only the copies unfolded from a link go; the menu's own links stay.
  for (Integer i = 0; i < ItemLinks()->Count() && Index < Links->Count(); ++i) {
    // Index does not advance, because each deletion moves the next copy into its place. A link
    // that is its own source belongs to the menu and ends the loop.
    TdxBarItemLink* l = Links->GetLink(Index);
    if (l->GetSourceLink() == l) break;
    Links->Delete(Index);
  }
}

// Sets or clears the group separator on the link after the unfolded ones. Links that belong to an
// ordinary bar are left alone.
void TdxBarInPlaceSubItem::UpdateFollowingBeginGroup(TdxBarItemLink* Link, bool Value) {
  TdxBarItemLinks* links = Link ? Link->GetItemLinks() : nullptr;
  if (!FKeepBeginGroupWhileExpanded || !links || dynamic_cast<TdxBarControl*>(links->BarControl())) return;
  TdxBarManager* m = BarManager();
  // With the link at 2 and three links of its own, the next row is 2 + 3 + 1 = 6. At design time
  // the own links are not counted, which gives 3.
  Integer next = links->IndexOfLink(Link) + ((m && m->IsDesigning()) ? 0 : ItemLinks()->Count()) + 1;
  if (next < links->Count()) links->GetLink(next)->SetBeginGroup(Value);
}

// Unfolds or folds the item's links in the menus that show it. Event handlers can free the item at
// several points, so the guard is asked after each one before any field is used.
void TdxBarInPlaceSubItem::SetExpanded(bool Value) {
  if (FExpanded == Value) return;
  TObjectLinkGuard self(this);
  // The links shown in menus, taken before anything changes them.
  std::vector<TdxBarItemLink*> shown;
  for (Integer i = 0; i < LinkCount(); ++i) shown.push_back(Links(i));
  // Collapsing clears the separators while the copies are still listed, since
  // UpdateFollowingBeginGroup counts past them. For the same reason expanding sets them only after
  // the copies have been added.
  if (!Value)
    for (TdxBarItemLink* l : shown) {
      if (FOnBeforeCollapse.Assigned()) FOnBeforeCollapse(this, l);
      if (!self.Alive()) return;
      UpdateFollowingBeginGroup(l, false);
    }
  FExpanded = Value;
  if (!IsLoading()) {
    FChanging = true;
    TdxBarFinally done{[this, &self] {
      if (self.Alive()) FChanging = false;
    }};
    std::vector<TCustomdxBarControl*> menus;
    for (TdxBarItemLink* l : shown) {
      auto* menu = dynamic_cast<TdxBarSubMenuControl*>(l->BarControl());
      TdxBarItemLinks* links = l->GetItemLinks();
      if (!menu || !links) continue;
      // The copies start in the row right after the link itself.
      Integer at = links->IndexOfLink(l) + 1;
      if (Value)
        AddListedLinks(links, at, l, true);
      else
        RemoveListedLinks(links, at);
      // A menu that shows the item through several links is noted once, so it is rebuilt once,
      // after all its links have been changed.
      if (std::find(menus.begin(), menus.end(), menu) == menus.end()) menus.push_back(menu);
    }
    for (TCustomdxBarControl* menu : menus)
      if (IsBarControlAlive(menu) && menu->HandleAllocated()) menu->RebuildBar();
  }
  if (!Value || !self.Alive()) return;
  for (Integer i = 0; i < LinkCount(); ++i) {
    TdxBarItemLink* l = Links(i);
    if (FOnAfterExpand.Assigned()) FOnAfterExpand(this, l);
    if (!self.Alive()) return;
    UpdateFollowingBeginGroup(l, true);
  }
}

TdxBarInPlaceSubItem* TdxBarInPlaceSubItemControl::InPlaceSubItem() const {
  return dynamic_cast<TdxBarInPlaceSubItem*>(Item());
}

// In a submenu, entering the item clicks it, toggles its expansion and then selects the same entry
// again in the rebuilt menu. Elsewhere the inherited behaviour applies.
void TdxBarInPlaceSubItemControl::ControlEnter(bool ByMouse, Word Key) {
  if (!IsInSubMenu()) {
    TdxBarContainerItemControl::ControlEnter(ByMouse, Key);
    return;
  }
  TdxBarInPlaceSubItem* item = InPlaceSubItem();
  TCustomdxBarControl* bar = Parent();
  if (!item || !bar) return;
  TObjectLinkGuard self(this), guardItem(item), guardBar(bar);
  TdxBarContainerItemControl::ControlEnter(ByMouse, Key);
  if (!self.Alive()) return;
  TdxBarItemLinks* links = bar->ItemLinks();
  // The position is kept because the control will not survive the rebuild. It stays -1 if the
  // entry was not selected, and then nothing is selected afterwards.
  Integer index = IsSelected() && links ? links->IndexOfLink(ItemLink()) : -1;
  TdxBarItemLink* source = ItemLink() ? ItemLink()->GetSourceLink() : nullptr;
  // The source link is guarded separately, as it is compared after the rebuild and may have been
  // freed by then.
  TcxObjectLink* sourceGuard = source ? CreateObjectLink(source) : nullptr;
  TdxBarFinally release{[sourceGuard] { ReleaseObjectLink(sourceGuard); }};
  item->DirectClick();
  if (!guardItem.Alive()) return;
  // The menu is built anew: this control goes with it.
  item->SetExpanded(!item->Expanded());
  if (!guardBar.Alive() || index < 0 || !sourceGuard || !sourceGuard->Ref) return;
  links = bar->ItemLinks();
  // The row must still come from the same source link. If handlers have moved or removed the
  // entry, no other one is selected in its place.
  if (links && index < links->Count() && links->GetLink(index)->GetSourceLink() == source)
    if (TdxBarItemControl* c = links->GetLink(index)->Control()) bar->SelectItemControl(c);
}

// In a submenu the arrow keys act by state: Left counts while the item is expanded, Right while it
// is collapsed.
bool TdxBarInPlaceSubItemControl::IsDropDownKey(Word Key) const {
  if (!IsInSubMenu()) return TdxBarContainerItemControl::IsDropDownKey(Key);
  TdxBarInPlaceSubItem* item = InPlaceSubItem();
  bool expanded = item && item->Expanded();
  return (Key == VK_LEFT && expanded) || (Key == VK_RIGHT && !expanded);
}

void TdxBarInPlaceSubItemControl::KeyDown(Word& Key) {
  if (IsInSubMenu() && (Key == VK_LEFT || Key == VK_RIGHT)) {
    ControlEnter(false, Key);
    return;
  }
  TdxBarContainerItemControl::KeyDown(Key);
}

// InPlaceParams casts to this type without a check, so the two have to be changed together.
std::unique_ptr<TdxBarItemControlDrawParams> TdxBarInPlaceSubItemControl::CreateDrawParams() const {
  return std::make_unique<TdxBarInPlaceSubItemControlDrawParams>();
}

TdxBarInPlaceSubItemControlDrawParams& TdxBarInPlaceSubItemControl::InPlaceParams() {
  return static_cast<TdxBarInPlaceSubItemControlDrawParams&>(*DrawParams());
}

void TdxBarInPlaceSubItemControl::CalcDrawParams(bool Full) {
  TdxBarContainerItemControl::CalcDrawParams(Full);
  TdxBarInPlaceSubItemControlDrawParams& p = InPlaceParams();
  TdxBarInPlaceSubItem* item = InPlaceSubItem();
  p.Expanded = item && item->Expanded();
  // Expanded is filled in first because the painter gets the same parameters when it measures the
  // arrow. Outside a submenu the arrow has no width.
  p.ArrowWidth = IsInSubMenu() && Painter() ? Painter()->InPlaceSubItemArrowWidth(p) : 0;
}

TdxBarItemControlAccessibilityHelper* TdxBarInPlaceSubItemControl::CreateAccessibilityHelper() {
  return new TdxBarInPlaceSubItemControlAccessibilityHelper(this);
}

// In a submenu the key tip counts as opening a drop-down, even where the inherited test says no.
bool TdxBarInPlaceSubItemControlAccessibilityHelper::OpensDropDownFromKeyTip() {
  auto* c = dynamic_cast<TdxBarInPlaceSubItemControl*>(ItemControl());
  return TdxBarSubItemControlAccessibilityHelper::OpensDropDownFromKeyTip() || (c && c->IsInSubMenu());
}

void TdxBarInPlaceSubItemControl::DrawContent(const TRect& R) {
  if (!IsInSubMenu() || !InPlaceSubItem()) {
    TdxBarContainerItemControl::DrawContent(R);
    return;
  }
  Painter()->PaintInPlaceSubItem(InPlaceParams(), R);
}

Integer TdxBarInPlaceSubItemControl::MenuItemWidth() {
  if (!IsInSubMenu()) return TdxBarContainerItemControl::MenuItemWidth();
  // Brings ArrowWidth up to date before it is added to the indent and the text width.
  CalcDrawParams(false);
  return TdxBarPainter::InPlaceSubItemTextIndent + TextWidth() + InPlaceParams().ArrowWidth;
}

// In a submenu the row is one pixel higher than the inherited height, so 22 becomes 23.
Integer TdxBarInPlaceSubItemControl::MenuItemHeight() {
  Integer h = TdxBarContainerItemControl::MenuItemHeight();
  return IsInSubMenu() ? h + 1 : h;
}
