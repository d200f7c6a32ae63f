/*
 * Draws a scrolling two-column list of captions and values and edits the selected row in place.
 * Painting, hit testing and the up and down keys walk the ViewList and skip rows that IsShown
 * refuses, so they agree on which row is where. Mouse and keys meet in SelectItem, which scrolls
 * the row into view, raises the event and brings up the editors. ApplyEdit writes pending text to
 * the item; EndEditing closes the editors without writing, so a caller that wants the text kept
 * calls ApplyEdit first. Items report back through ItemChange, which repaints, passes events on
 * and drops pointers to dying rows.
 */
#include "NxInspector.h"

#include "Forms.h"
#include "NxEdit.h"
#include "NxFlyoutControl.h"
#include "NxInspectorCommon.h"
#include "NxPropertyItemClasses.h"
#include "NxPropertyItemDisplay.h"
#include "NxThemesSupport.h"

VC_IMPLEMENT_CLASS(TItemHintWindow) {}
VC_IMPLEMENT_CLASS(TNxCustomInspector) {}
// As in VCL, Default sets nothing: it names the value that need not be saved with a form. Each one
// must therefore equal the value its field starts with, or a saved form loads differently.
VC_IMPLEMENT_CLASS(TNxInspector) {
  using T = TNxInspector;
  c.Property("Associate", &T::Associate, &T::SetAssociate);
  c.Property("BorderStyle", &T::BorderStyle, &T::SetBorderStyle).Default(bsSingle);
  c.Property("ButtonsStyle", &T::ButtonsStyle, &T::SetButtonsStyle).Default(btAuto);
  c.Property("CategoriesColor", &T::CategoriesColor, &T::SetCategoriesColor).Default(clBtnFace).TypeName("TColor");
  c.Property("CollapseGlyph", &T::CollapseGlyph, &T::SetCollapseGlyph);
  c.Property("EnableVisualStyles", &T::EnableVisualStyles, &T::SetEnableVisualStyles).Default(false);
  c.Property("ExpandGlyph", &T::ExpandGlyph, &T::SetExpandGlyph);
  c.Property("GridColor", &T::GridColor, &T::SetGridColor).Default(clBtnFace).TypeName("TColor");
  c.Property("HideTopLevel", &T::HideTopLevel, &T::SetHideTopLevel).Default(false);
  c.Property("Images", &T::Images, &T::SetImages);
  c.Property("Items", &T::Items);
  c.Property("ItemsArrange", &T::ItemsArrange, &T::SetItemsArrange).Default(taCatagory);
  c.Property("MarginColor", &T::MarginColor, &T::SetMarginColor).Default(clBtnFace).TypeName("TColor");
  c.Property("Options", &T::Options, &T::SetOptions);
  c.Property("RowHeight", &T::RowHeight, &T::SetRowHeight).Default(16);
  c.Property("SelectionColor", &T::SelectionColor, &T::SetSelectionColor).Default(clHighlight).TypeName("TColor");
  c.Property("SplitterPosition", &T::SplitterPosition, &T::SetSplitterPosition).Default(100);
  c.Property("Style", &T::Style, &T::SetStyle).Default(psDefault);
  c.Property("SuffixWidth", &T::SuffixWidth, &T::SetSuffixWidth).Default(60);
  c.Property("OnChange", &T::OnChange, &T::SetOnChange);
  c.Property("OnEdit", &T::OnEdit, &T::SetOnEdit);
  c.Property("OnExecute", &T::OnExecute, &T::SetOnExecute);
  c.Property("OnExpand", &T::OnExpand, &T::SetOnExpand);
  c.Property("OnSelectItem", &T::OnSelectItem, &T::SetOnSelectItem);
  c.Property("OnSuffixEdit", &T::OnSuffixEdit, &T::SetOnSuffixEdit);
  c.Property("OnToolbarClick", &T::OnToolbarClick, &T::SetOnToolbarClick);
  c.Property("OnVerticalScroll", &T::OnVerticalScroll, &T::SetOnVerticalScroll);
}

TNxCustomInspector::TNxCustomInspector(TComponent* AOwner)
    : TNxScrollControl(AOwner),
      FCollapseGlyph(std::make_unique<TBitmap>()),
      FExpandGlyph(std::make_unique<TBitmap>()) {
  FItems = new TNxPropertyItems(this);
  // ItemChange hears about one row at a time, ListChange about the list as a whole. Both stay
  // hooked until the destructor takes them off.
  FItems->SetOnItemChange(TItemChangeEvent(this, &TNxCustomInspector::ItemChange));
  FItems->SetOnListChange(TNotifyEvent(this, &TNxCustomInspector::ListChange));
  FHintShowTimer = new TTimer(this);
  // Both timers start switched off. MouseMove starts this one when the pointer reaches a row with
  // a hint, and HintShow starts the hiding one.
  FHintShowTimer->SetEnabled(false);
  FHintShowTimer->SetInterval(Application->HintPause());
  FHintShowTimer->SetOnTimer(TNotifyEvent(this, &TNxCustomInspector::HintShow));
  FHintHideTimer = new TTimer(this);
  FHintHideTimer->SetEnabled(false);
  FHintHideTimer->SetInterval(Application->HintHidePause());
  FHintHideTimer->SetOnTimer(TNotifyEvent(this, &TNxCustomInspector::HintHide));
  FHintWindow = new TItemHintWindow(this);
  FHintWindow->SetColor(clInfoBk);
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(false);
  SetBounds(Left(), Top(), 245, 200);
}

TNxCustomInspector::~TNxCustomInspector() {
  // The handlers come off before Clear, so that emptying the list sends no notices into a control
  // that is being torn down.
  FItems->SetOnItemChange(TItemChangeEvent());
  FItems->SetOnListChange(TNotifyEvent());
  FEditingItem = FSelectedItem = FHotItem = FSuffixItem = nullptr;
  FItems->Clear();
}

// ---- properties -------------------------------------------------------------------------------

void TNxCustomInspector::SetAssociate(TComponent* Value) {
  FAssociate = Value;
  if (!Value) return;
  // Asks the component to announce its own destruction; Notification then clears FAssociate, which
  // would otherwise be left dangling.
  Value->FreeNotification(this);
  // A new associate fills the rows at once, but just those that are enabled and name a mapped
  // property; the others keep their values.
  for (TNxPropertyItem* i : FItems->AbsoluteList())
    if (!i->MapProperty().empty() && i->Enabled()) i->LoadFromAssociate();
}

void TNxCustomInspector::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

void TNxCustomInspector::Notification(TComponent* AComponent, TOperation Operation) {
  TNxScrollControl::Notification(AComponent, Operation);
  // Insertions need no action here. On a removal both fields are tested separately, as the dying
  // component can be the associate, the image list or neither.
  if (Operation != opRemove) return;
  if (AComponent == FAssociate) FAssociate = nullptr;
  if (AComponent == FImages) FImages = nullptr;
}

void TNxCustomInspector::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  // The border is an extended window style that is read in CreateParams, so an existing window has
  // to be made again. Without a handle the later creation picks the new value up.
  if (HandleAllocated()) RecreateWnd();
}

void TNxCustomInspector::SetButtonsStyle(TButtonsStyle Value) {
  FButtonsStyle = Value;
  Invalidate();
}

void TNxCustomInspector::SetCategoriesColor(TColor Value) {
  FCategoriesColor = Value;
  Invalidate();
}

namespace {
// The bottom-left pixel gives the colour that is not drawn.
void KeyGlyph(TBitmap* Glyph) {
  // An empty bitmap has no bottom row: Height() - 1 would be -1.
  if (Glyph->Empty()) return;
  Glyph->SetTransparentColor(Glyph->Canvas()->Pixels(0, Glyph->Height() - 1));
  Glyph->SetTransparent(true);
}

void TakeGlyph(TBitmap* Mine, TBitmap* Value) {
  // Assign copies the picture into the bitmap this control owns, so Value stays with the caller.
  // The transparent colour is set afterwards because it is read from the new pixels.
  Mine->Assign(Value);
  KeyGlyph(Mine);
}
}  // namespace

void TNxCustomInspector::Loaded() {
  TNxScrollControl::Loaded();
  // A layout fills the glyphs in place, past their setters.
  KeyGlyph(FCollapseGlyph.get());
  KeyGlyph(FExpandGlyph.get());
  Invalidate();
}

void TNxCustomInspector::SetCollapseGlyph(TBitmap* Value) {
  TakeGlyph(FCollapseGlyph.get(), Value);
  Invalidate();
}

void TNxCustomInspector::SetExpandGlyph(TBitmap* Value) {
  TakeGlyph(FExpandGlyph.get(), Value);
  Invalidate();
}

void TNxCustomInspector::SetEnableVisualStyles(bool Value) {
  FEnableVisualStyles = Value;
  Invalidate();
}

void TNxCustomInspector::SetGridColor(TColor Value) {
  FGridColor = Value;
  Invalidate();
}

void TNxCustomInspector::SetHideTopLevel(bool Value) {
  FHideTopLevel = Value;
  Invalidate();
}

void TNxCustomInspector::SetItemsArrange(TItemsArrange Value) {
  FItemsArrange = Value;
  // The list does the ordering; the copy in FItemsArrange is what ItemChange looks at to tell
  // whether a renamed row may have moved.
  FItems->SetArrange(Value);
  Invalidate();
}

void TNxCustomInspector::SetMarginColor(TColor Value) {
  FMarginColor = Value;
  Invalidate();
}

void TNxCustomInspector::SetOptions(TInspectorPropertyOptions Value) {
  FOptions = Value;
  // poGrid adds a pixel under each row, so switching it shifts the row tops and an open editor
  // would no longer lie on its row.
  EndEditing();
  Invalidate();
}

void TNxCustomInspector::SetRowHeight(Integer Value) {
  FRowHeight = Value;
  EndEditing();
  Invalidate();
}

void TNxCustomInspector::SetSelectionColor(TColor Value) {
  FSelectionColor = Value;
  Invalidate();
}

void TNxCustomInspector::SetSplitterPosition(Integer Value) {
  // Anything below 15 becomes 14, the right edge of the margin strip, so the splitter line cannot
  // enter the margin: 3 gives 14, while 15 stays 15.
  if (Value < 15) Value = 14;
  bool changed = Value != FSplitterPosition;
  FSplitterPosition = Value;
  // An open editor follows the splitter, which is why dragging it does not have to end the edit.
  MoveEditor();
  if (changed) Invalidate();
}

void TNxCustomInspector::SetStyle(TPropertiesStyle Value) {
  FStyle = Value;
  Invalidate();
}

void TNxCustomInspector::SetSuffixWidth(Integer Value) {
  FSuffixWidth = Value;
  // The suffix width sets both the drop-down's place and the right end of the value editor, so
  // both are closed and get their new bounds when they are next shown.
  EndEditing();
  Invalidate();
}

// ---- rows ------------------------------------------------------------------------------------

bool TNxCustomInspector::IsShown(TNxPropertyItem* Item) const {
  // The test looks at this one item. With FHideTopLevel a level 0 row takes no place, while the
  // rows below it are still judged on their own.
  return Item && !Item->Hidden() && Item->Visible() && !(Item->Level() == 0 && FHideTopLevel);
}

Integer TNxCustomInspector::ShownRowCount() const {
  Integer n = 0;
  for (TNxPropertyItem* i : FItems->ViewList()) n += IsShown(i);
  return n;
}

Integer TNxCustomInspector::ShownIndex(TNxPropertyItem* Item) const {
  Integer n = 0;
  for (TNxPropertyItem* i : FItems->ViewList()) {
    // The result is the number of shown rows above the item. A row that is in the list but not
    // shown gives -1, as does one that is not in the list, so callers must test for it before
    // using it as a position.
    if (i == Item) return IsShown(i) ? n : -1;
    n += IsShown(i);
  }
  return -1;
}

TNxPropertyItem* TNxCustomInspector::ItemAt(TPoint P) const {
  // The walk starts above the window by the rows scrolled away. At position 3 with a step of 17, y
  // starts at -51, so the fourth shown row covers 0 to 16 and a click at 20 hits the fifth.
  Integer step = Step(), y = -(VertScrollBar()->Position() * step);
  for (TNxPropertyItem* i : FItems->ViewList()) {
    if (!IsShown(i)) continue;
    if (P.y >= y && P.y < y + step) return i;
    y += step;
  }
  return nullptr;
}

TNxPropertyItem* TNxCustomInspector::NextShownItem(TNxPropertyItem* Item) const {
  auto& l = FItems->ViewList();
  auto it = std::find(l.begin(), l.end(), Item);
  // An item outside the view list has no neighbours, and the search does not wrap: past the last
  // shown row the answer is null, which callers take as staying where they are.
  if (it == l.end()) return nullptr;
  for (++it; it != l.end(); ++it)
    if (IsShown(*it)) return *it;
  return nullptr;
}

TNxPropertyItem* TNxCustomInspector::PreviousShownItem(TNxPropertyItem* Item) const {
  auto& l = FItems->ViewList();
  auto it = std::find(l.begin(), l.end(), Item);
  if (it == l.end()) return nullptr;
  while (it != l.begin()) {
    --it;
    if (IsShown(*it)) return *it;
  }
  return nullptr;
}

void TNxCustomInspector::InvalidateItem(TNxPropertyItem* Item, int Area) {
  if (!Item || !Item->Visible() || !HandleAllocated()) return;
  Integer top = Item->RowTop(), w = ClientWidth();
  RECT r{0, top, w, top + FRowHeight};
  // Area picks the part to repaint: 0 is the whole row, 2 the caption between margin and splitter,
  // 9 everything right of the splitter line. Another number repaints nothing.
  switch (Area) {
    case 0: break;
    case 2: r.left = 14, r.right = FSplitterPosition; break;
    case 9: r.left = FSplitterPosition + 1; break;
    default: return;
  }
  InvalidateRect(Handle(), &r, FALSE);
}

void TNxCustomInspector::UpdateVertScroll() {
  // The range counts rows, not pixels: 25 shown rows with 10 in view give a maximum of 15, and 6
  // rows give 0. Paint calls this as well, so a change that merely invalidates still gets its
  // range updated.
  Integer max = ShownRowCount() - RowsInView();
  TNxScrollBar* bar = VertScrollBar();
  bar->SetMax(max < 0 ? 0 : max);
  // Rows that went (collapsed, hidden) can leave the position past the new end; the window's bar
  // keeps it at the end, so the two would disagree on every paint. Take the end without moving
  // pixels and paint everything again from there.
  if (bar->Position() > bar->Max()) {
    bar->BeginUpdate();
    bar->SetPosition(bar->Max());
    bar->EndUpdate();
    Invalidate();
  }
}

// ---- painting ----------------------------------------------------------------------------------

void TNxCustomInspector::Paint() {
  if (ComponentState().Contains(csReading)) return;
  TCanvas* cv = Canvas();
  cv->Font()->Assign(Font());
  // This has to come before the position is read below, because it can pull the position back to
  // the new end.
  UpdateVertScroll();
  TRect clip = cv->ClipRect();
  Integer y = -(VertScrollBar()->Position() * Step()), w = ClientWidth();
  bool grid = FOptions.Contains(poGrid);
  for (TNxPropertyItem* i : FItems->ViewList()) {
    if (!IsShown(i)) continue;
    // Rows run downwards, so once one starts below the clip the rest do too. Rows above the clip
    // are not painted but still have to advance y.
    if (y >= clip.bottom) break;
    if (y + Step() > clip.top) PaintRow(i);
    // With a row height of 16 and the grid on, rows start at 0, 17 and 34 and the lines lie at 16
    // and 33. This advance has to agree with Step(), which ItemAt uses, or clicks would land on
    // the wrong row.
    y += FRowHeight;
    if (grid && y >= clip.top && y < clip.bottom) {
      cv->Brush()->SetStyle(bsSolid);
      cv->Brush()->SetColor(FMarginColor);
      cv->FillRect(TRect{0, y, 14, y + 1});
      cv->Brush()->SetColor(FGridColor);
      cv->FillRect(TRect{14, y, w, y + 1});
    }
    if (grid) y += 1;
  }
  // WM_ERASEBKGND aside, the area under the last row belongs to no item, so it is filled here from
  // the y the loop ended on.
  if (y < ClientHeight()) {
    cv->Brush()->SetStyle(bsSolid);
    cv->Brush()->SetColor(Color());
    cv->FillRect(TRect{0, y, w, ClientHeight()});
  }
  // With the keyboard but no row chosen yet, the first row, where the arrows start, shows the
  // focus mark.
  if (!FSelectedItem && Focused())
    for (TNxPropertyItem* i : FItems->ViewList())
      if (IsShown(i)) {
        RECT r{0, i->RowTop(), w, i->RowTop() + FRowHeight};
        cv->Font()->SetColor(clWindowText);
        cv->Brush()->SetColor(Color());
        DrawFocusRect(cv->Handle(), &r);
        break;
      }
}

bool TNxCustomInspector::PaintRow(TNxPropertyItem* Item) {
  TCanvas* cv = Canvas();
  Integer top = Item->RowTop(), bottom = top + FRowHeight, w = ClientWidth();
  TRect clip = cv->ClipRect();
  if (bottom <= clip.top || top >= clip.bottom) return false;
  HDC dc = cv->Handle();
  // The clip set for this row must not outlast it, or the next row would be cut away; RestoreDC at
  // the end brings the old clip back.
  int saved = SaveDC(dc);
  ClipToRect(cv, TRect{0, top, w, bottom});
  cv->Brush()->SetStyle(bsSolid);
  cv->Brush()->SetColor(FGridColor);
  cv->FillRect(TRect{FSplitterPosition, top, FSplitterPosition + 1, bottom});
  cv->Brush()->SetColor(FMarginColor);
  cv->FillRect(TRect{0, top, 14, bottom});

  TNxItemDisplay* d = Item->Display();
  // The display gets all its colours, state and canvas afresh before each painting, so a changed
  // property needs no more than an Invalidate to show.
  d->Init(FCategoriesColor, FSelectionColor, FMarginColor, FGridColor, ThemesAvailable() && FEnableVisualStyles);
  d->BiDiMode = BiDiMode();
  d->Selected = Item == FSelectedItem;
  d->Canvas = cv;
  d->Images = FImages;
  d->Style = FStyle;
  // A level 0 caption may run across the whole width; deeper rows stop at the splitter.
  d->Rect = TRect{14, top, Item->Level() == 0 ? w : FSplitterPosition, bottom};
  d->PaintCaption();
  if (Item->ChildCount() > 0) d->PaintExpandButton();
  TRect value{FSplitterPosition + 1, top, w, bottom};
  if (Item->ShowSuffix()) {
    // The suffix takes its width from the value. In a client 245 wide with the splitter at 100 and
    // a suffix of 60, the value covers 101 to 185 and the suffix 185 to 245.
    value.right = w - FSuffixWidth;
    d->Rect = TRect{w - FSuffixWidth, top, w, bottom};
    d->PaintSuffix();
  }
  // The row being edited has its editor window over the value area, so the value is not painted
  // there.
  if (Item != FEditingItem) {
    d->Rect = value;
    d->PaintValue();
  }
  if (FOnRowPainted.Assigned()) FOnRowPainted(this, Item, d->Rect);
  RestoreDC(dc, saved);
  return true;
}

// ---- selection and editing ----------------------------------------------------------------------

void TNxCustomInspector::SelectItem(TNxPropertyItem* Item) {
  TNxPropertyItem* old = FSelectedItem;
  FSelectedItem = Item;
  if (old != Item) InvalidateItem(old, 0);
  // the first row's focus mark goes with the first choice
  if (!old && Item) Invalidate();
  // bring it into view by its place among the shown rows (collapsed rows above take no place)
  Integer a = ShownIndex(Item), v = RowsInView(), p = VertScrollBar()->Position();
  if (a >= 0) {
    if (a >= v + p)
      VertScrollBar()->MoveBy(a - v - p + 1);
    else if (a < p)
      VertScrollBar()->MoveBy(a - p);
    // If the foot of the row still lies below the client area after that, one more step brings it
    // in.
    if (Item->RowTop() + FRowHeight + (Step() - FRowHeight) > ClientHeight()) VertScrollBar()->MoveBy(1);
  }
  // The event is raised for a real change only, and before the editor opens. The two calls after
  // it run every time, so choosing the same row again reopens an editor that was closed.
  if (old != Item) {
    InvalidateItem(Item, 0);
    if (FOnSelectItem.Assigned()) FOnSelectItem(this, Item);
  }
  ShowEditor(Item);
  ShowSuffixEditor(Item);
}

void TNxCustomInspector::HookEditor(TWinControl* Editor, bool Hook) {
  auto* e = dynamic_cast<TCustomEdit*>(Editor);
  // Editors not derived from TCustomEdit are left unhooked, so neither their keys nor their
  // changes come here.
  if (!e) return;
  e->SetOnKeyDown(Hook ? TKeyEvent(this, &TNxCustomInspector::EditorKeyDown) : TKeyEvent());
  e->SetOnChange(Hook ? TNotifyEvent(this, &TNxCustomInspector::EditorChange) : TNotifyEvent());
}

void TNxCustomInspector::ShowEditor(TNxPropertyItem* Item) {
  if (Item && Item == FEditingItem) return;
  if (TNxPropertyItem* old = FEditingItem) {
    // The field is cleared before the row is invalidated because PaintRow leaves out the value of
    // the row that FEditingItem names. The hooks go before hiding, so the closing editor makes no
    // more calls here.
    FEditingItem = nullptr;
    HookEditor(old->Editor(), false);
    old->HideEditor();
    InvalidateItem(old, 9);
  }
  TWinControl* e = Item ? Item->Editor() : nullptr;
  // An editor opens only when all of these hold; a row under a collapsed parent, for one, has no
  // place to put it.
  if (e && Item->Enabled() && Item->Visible() && !Item->ReadOnly() && Item->CanEdit() && Item->AllParentsExpanded()) {
    FEditingItem = Item;
    CancelHints();
    e->SetParent(this);
    Item->PrepareEditor();
    // The width is what the splitter line and the suffix leave over: 245 - 100 - 1 - 60 gives 84.
    // MoveEditor repeats this sum, so the two must change together.
    Integer w = ClientWidth() - FSplitterPosition - 1 - (Item->ShowSuffix() ? FSuffixWidth : 0);
    e->SetBounds(FSplitterPosition + 1, Item->RowTop(), w, FRowHeight);
    e->Show();
    // Hooked after PrepareEditor, so that filling in the starting text is not taken for typing by
    // EditorChange.
    HookEditor(e, true);
    if (e->CanFocus()) e->SetFocus();
  } else if (CanFocus() && !Focused()) {
    // With no editor to take it, the focus comes to the inspector, so the arrow keys still reach
    // KeyDown.
    SetFocus();
  }
}

void TNxCustomInspector::ShowSuffixEditor(TNxPropertyItem* Item) {
  if (Item && Item == FSuffixItem) return;
  if (FSuffixItem) {
    // The handler comes off before the old drop-down is hidden, so that closing it cannot write a
    // suffix value.
    FSuffixItem->SuffixEditor()->SetOnChange(TNotifyEvent());
    FSuffixItem->HideSuffixEditor();
  }
  FSuffixItem = nullptr;
  if (!Item || !Item->ShowSuffix()) return;
  FSuffixItem = Item;
  TNxComboBox* s = Item->SuffixEditor();
  s->SetParent(this);
  s->SetInPlace(true);
  s->SetHideFocus(true);
  s->SetStyle(Item->SuffixStyle() == ssDropDown ? dsDropDown : dsDropDownList);
  Integer left = ClientWidth() - FSuffixWidth;
  s->SetBounds(left + 1, Item->RowTop(), ClientWidth() - left - 1, FRowHeight);
  s->SetText(Item->SuffixValue());
  // Set after SetText, so that loading the item's suffix is not written back to it by
  // SuffixChange.
  s->SetOnChange(TNotifyEvent(this, &TNxCustomInspector::SuffixChange));
  Item->PrepareSuffixEditor();
}

void TNxCustomInspector::SuffixChange(TObject*) {
  if (FSuffixItem) FSuffixItem->SetSuffixValue(FSuffixItem->SuffixEditor()->Text());
}

void TNxCustomInspector::EndEditing() {
  if (TNxPropertyItem* e = FEditingItem) {
    FEditingItem = nullptr;
    // The focus has to be looked up while the editor is still showing, since hiding it can move
    // the focus. It is taken back only if the editor had it, so an edit ended from elsewhere does
    // not steal it.
    bool hadFocus = e->Editor() && e->Editor()->HandleAllocated() && GetFocus() == e->Editor()->Handle();
    HookEditor(e->Editor(), false);
    e->HideEditor();
    InvalidateItem(e, 9);
    if (hadFocus && CanFocus()) SetFocus();
  }
  if (TNxPropertyItem* s = FSuffixItem) {
    FSuffixItem = nullptr;
    s->SuffixEditor()->SetOnChange(TNotifyEvent());
    s->HideSuffixEditor();
  }
}

void TNxCustomInspector::ApplyEdit(bool HideOnReject) {
  if (FSuffixItem) FSuffixItem->SetSuffixValue(FSuffixItem->SuffixEditor()->Text());
  TNxPropertyItem* item = FEditingItem;
  if (!item) return;
  TWinControl* e = item->Editor();
  String text = e->Text();
  // Unchanged text raises no event and sets no value, so passing through rows with the arrows
  // leaves them as they were.
  if (item->GetAsString() != text) {
    bool accept = true;
    if (FOnEdit.Assigned()) FOnEdit(this, item, text, accept);
    if (accept) {
      item->SetValue(text);
    } else {
      // A refusal also stops the drag selection in MouseMove, which would otherwise go on choosing
      // rows. The editor then goes back to the item's own value.
      FMouseIsDown = false;
      e->SetText(item->Value());
      // With HideOnReject the refused edit closes, for callers about to leave the row; without it
      // the editor stays open with its text selected for another try.
      if (HideOnReject) {
        EndEditing();
        return;
      }
    }
  }
  // FEditingItem is read again because the OnEdit handler or the notices from SetValue may have
  // ended the edit meanwhile.
  if (!HideOnReject && FEditingItem)
    if (auto* ce = dynamic_cast<TCustomEdit*>(e)) ce->SelectAll();
}

void TNxCustomInspector::EditorChange(TObject* Sender) {
  TNxPropertyItem* item = FEditingItem;
  if (!item) return;
  String text = static_cast<TControl*>(Sender)->Text();
  // Only rows with itoAutoApply take the text at each change; the others wait for ApplyEdit. The
  // event below reports the typing, and a refusal counts in ApplyEdit.
  if (item->Options().Contains(itoAutoApply)) item->SetValue(text);
  bool accept = false;
  if (FOnEdit.Assigned()) FOnEdit(this, item, text, accept);
}

void TNxCustomInspector::MoveEditor() {
  if (FEditingItem && FEditingItem->Editor()) {
    Integer w = ClientWidth() - FSplitterPosition - 1 - (FEditingItem->ShowSuffix() ? FSuffixWidth : 0);
    FEditingItem->Editor()->SetBounds(FSplitterPosition + 1, FEditingItem->RowTop(), w, FRowHeight);
  }
  // the suffix drop-down stays on the suffix column, which follows the right edge and the row
  if (FSuffixItem) {
    Integer left = ClientWidth() - FSuffixWidth;
    FSuffixItem->SuffixEditor()->SetBounds(left + 1, FSuffixItem->RowTop(), ClientWidth() - left - 1, FRowHeight);
  }
}

// ---- item notices -------------------------------------------------------------------------------

void TNxCustomInspector::ItemChange(TObject*, TNxPropertyItem* Item, int Kind, Integer Index) {
  // A dying row is dealt with first and returns at once, so nothing below repaints it or hands it
  // to an event. Any new field that holds a row needs its own line here.
  if (Kind == ickDestroying) {
    FEditingItem = Forget(FEditingItem, Item);
    FSuffixItem = Forget(FSuffixItem, Item);
    FSelectedItem = Forget(FSelectedItem, Item);
    FHotItem = Forget(FHotItem, Item);
    FPressedItem = Forget(FPressedItem, Item);
    if (FHintWindow->Item == Item) CancelHints();
    return;
  }
  // This first switch brings the picture up to date and the second passes the news on, so handlers
  // run after the repaint has been asked for.
  switch (Kind) {
    case ickOptions:
    case ickValueColumn:
    case ickValue:
    case ickShowText: InvalidateItem(Item, 9); break;
    case ickButtonClick:
    case ickButton:
      if (auto* t = dynamic_cast<TNxToolbarItem*>(Item); t && HandleAllocated()) {
        Integer bw = t->ButtonWidth(), top = Item->RowTop();
        // Only the button named by Index is repainted. With the splitter at 100 and buttons 20
        // wide, left-aligned button 2 starts at 141; with three right-aligned ones in a client 245
        // wide, button 0 starts at 185.
        Integer left = t->Alignment() == baLeftJustify ? FSplitterPosition + 1 + Index * bw
                                                       : ClientWidth() - (t->ButtonCount() - Index) * bw;
        RECT r{left, top, left + bw, top + FRowHeight};
        InvalidateRect(Handle(), &r, FALSE);
      }
      break;
    case ickRow:
      // A Level-1 caption orders the rows by name: the row may have moved, with its subtree.
      if (FItemsArrange == taName && Item->Level() == 1) {
        MoveEditor();
        Invalidate();
      } else {
        InvalidateItem(Item, 0);
      }
      break;
    case ickEnabled:
      InvalidateItem(Item, 0);
      EndEditing();
      break;
    case ickCollapsed:
    case ickExpanded:
      // Opening or closing a branch moves the rows below it, so the editors are closed before the
      // event and ItemExpandChanged run.
      EndEditing();
      if (FOnExpand.Assigned()) FOnExpand(this, Item);
      ItemExpandChanged(Item, Kind == ickCollapsed);
      break;
    case ickVisible:
      if (Item == FEditingItem) EndEditing();
      MoveEditor();
      Invalidate();
      break;
  }
  switch (Kind) {
    case ickValue: {
      String v = Item->Value();
      if (FOnChange.Assigned()) FOnChange(this, Item, v);
      // The text is set only where it differs. A value that came from typing already matches,
      // which keeps EditorChange and this notice from calling each other in a loop.
      if (Item == FEditingItem && Item->Editor() && Item->Editor()->Text() != v) Item->Editor()->SetText(v);
      ItemValueChanged(Item, v);
      break;
    }
    case ickButtonClick:
      if (auto* t = dynamic_cast<TNxToolbarItem*>(Item); t && t->ShowText() && HandleAllocated()) {
        Integer top = Item->RowTop();
        RECT r{t->ButtonCount() * (FRowHeight + 1) + 2, top, ClientWidth(), top + FRowHeight};
        InvalidateRect(Handle(), &r, FALSE);
      }
      if (FOnToolbarClick.Assigned()) FOnToolbarClick(this, Item, Index);
      break;
    case ickSuffix:
      if (FOnSuffixEdit.Assigned()) FOnSuffixEdit(this, Item, Item->SuffixValue());
      break;
    case ickAdded:
      if (HandleAllocated() && IsShown(Item)) {
        // The rows from the new one down are shifted by a step instead of being drawn again. For a
        // row at 34 and a step of 17, the pixels from 34 move to 51 and the strip between is left
        // to paint.
        RECT r{0, Item->RowTop(), ClientWidth(), ClientHeight()};
        if (r.top < r.bottom) ScrollWindowEx(Handle(), 0, Step(), &r, &r, nullptr, nullptr, SW_INVALIDATE);
      }
      break;
  }
}

void TNxCustomInspector::ListChange(TObject*) { Invalidate(); }

// ---- keyboard --------------------------------------------------------------------------------

void TNxCustomInspector::KeyDown(Word& Key, TShiftState Shift) {
  TNxScrollControl::KeyDown(Key, Shift);
  KeyStep(Key, Shift);
}

// KeyDown and EditorKeyDown both come here, so the arrows change rows whether the inspector or an
// editor has the focus.
void TNxCustomInspector::KeyStep(Word& Key, TShiftState Shift) {
  bool grid = FOptions.Contains(poGrid);
  // with no row selected yet (the focus came by Tab or with the window), either arrow starts at
  // the first row shown
  auto firstShown = [this]() -> TNxPropertyItem* {
    for (TNxPropertyItem* i : FItems->ViewList())
      if (IsShown(i)) return i;
    return nullptr;
  };
  switch (Key) {
    case VK_RETURN:
      ApplyEdit(true);
      if (FOptions.Contains(poEnterSelectNext) && FSelectedItem)
        if (TNxPropertyItem* next = NextShownItem(FSelectedItem)) SelectItem(next);
      break;
    case VK_UP: {
      TNxPropertyItem* prev = FSelectedItem ? PreviousShownItem(FSelectedItem) : firstShown();
      if (!prev) return;
      if (prev->RowTop() < 0) VertScrollBar()->MoveBy(-1);
      // The text must be applied while the old row is still the editing one, because SelectItem
      // closes its editor without saving.
      ApplyEdit(true);
      SelectItem(prev);
      // Zero marks the key as used, so the editor that passed it on does not also move its caret.
      // With no row to go to, the method returns before this and the key stays unused.
      Key = 0;
      break;
    }
    case VK_DOWN: {
      TNxPropertyItem* next = FSelectedItem ? NextShownItem(FSelectedItem) : firstShown();
      if (!next) return;
      if (next->RowTop() + FRowHeight + (grid ? 1 : 0) > ClientHeight()) VertScrollBar()->MoveBy(1);
      ApplyEdit(true);
      SelectItem(next);
      Key = 0;
      break;
    }
    case VK_HOME:
      if (FItems->Count() > 0) SelectItem(FItems->Items(0));
      break;
    case VK_END:
      if (FItems->Count() > 0) SelectItem(FItems->Items(FItems->Count() - 1));
      break;
    case 187:
      if (FSelectedItem) FSelectedItem->SetExpanded(true);
      break;
    case 189:
      if (FSelectedItem) FSelectedItem->SetExpanded(false);
      break;
    default:
      if (FSelectedItem && FSelectedItem->Enabled() && !FSelectedItem->ReadOnly())
        FSelectedItem->Display()->KeyDown(Key, Shift);
  }
}

void TNxCustomInspector::EditorKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  // an open drop-down keeps its keys
  if (auto* p = dynamic_cast<TNxPopupEdit*>(Sender); p && p->DroppedDown()) return;
  switch (Key) {
    case VK_RETURN: {
      // With poEnterSelectNext the edit is applied and the next shown row chosen. Without it the
      // row stays, its editor open and the text selected.
      bool next = FOptions.Contains(poEnterSelectNext);
      ApplyEdit(next);
      if (next && FSelectedItem)
        if (TNxPropertyItem* n = NextShownItem(FSelectedItem)) SelectItem(n);
      break;
    }
    // Closes without applying, so text not yet written to the item is dropped.
    case VK_ESCAPE: EndEditing(); break;
    // Home and End stay with the caret in the text; KeyStep would jump to another row.
    case VK_HOME:
    case VK_END: break;
    default:
      if (Shift.Contains(ssAlt)) break;
      KeyStep(Key, Shift);
  }
}

// ---- mouse -----------------------------------------------------------------------------------

void TNxCustomInspector::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TNxScrollControl::MouseDown(Button, Shift, X, Y);
  FMouseIsDown = Button != mbMiddle;
  CancelHints();
  // The grip is wider than the line: with the splitter at 100, X from 98 to 103 starts a drag.
  // Returning here leaves an open edit alone, and MoveEditor carries it along.
  if (FOptions.Contains(poSplitterMoving) && X >= FSplitterPosition - 2 && X <= FSplitterPosition + 3) {
    FSplitterDragging = true;
    return;
  }
  // Pending text goes to the old row before anything else. The row under the pointer is looked up
  // afterwards, as handlers may have changed the list by then.
  ApplyEdit(true);
  TNxPropertyItem* item = ItemAt(TPoint{X, Y});
  if (!item) return;
  // The button zone is 14 wide from the indent: with an indent of 14, X from 15 to 27 toggles.
  // This precedes the Enabled test, so disabled rows can still be opened and closed.
  if (item->ChildCount() > 0 && Button == mbLeft && X > item->Indent() && X < item->Indent() + 14)
    item->SetExpanded(!item->Expanded());
  if (!item->Enabled()) return;
  SelectItem(item);
  if (item->ReadOnly()) return;
  // The display gets coordinates inside its own value area: with the splitter at 100, X 121
  // becomes 20, and Y counts from the top of the row.
  if (X > FSplitterPosition) item->Display()->MouseDown(Button, Shift, X - FSplitterPosition - 1, Y - item->RowTop());
}

void TNxCustomInspector::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TNxScrollControl::MouseMove(Shift, X, Y);
  if (FItems->Count() == 0 || Rolling()) return;
  bool onSplitter = FOptions.Contains(poSplitterMoving) && X >= FSplitterPosition - 2 && X <= FSplitterPosition + 3;
  SetCursor(onSplitter || FSplitterDragging ? crHSplit : crDefault);
  if (FSplitterDragging) {
    SetSplitterPosition(X);
    return;
  }
  TNxPropertyItem* item = ItemAt(TPoint{X, Y});
  // The old row's display is told the mouse left not only on a change of row but also when the
  // pointer goes over to the caption side, where values get no mouse moves.
  if (item != FHotItem || (item && X <= FSplitterPosition)) {
    if (FHotItem) {
      FHotItem->SetHot(false);
      FHotItem->Display()->MouseLeave();
    }
  }
  if (item != FHotItem) {
    FHotItem = item;
    if (item) item->SetHot(true);
    if (!item || !item->ShowHint() || item->Hint().empty())
      CancelHints();
    else if (FHintWindow->HandleAllocated() && IsWindowVisible(FHintWindow->Handle()))
      HintShow(nullptr);
    else
      FHintShowTimer->SetEnabled(true);
  }
  // Moving with the button held selects the rows passed over, unless poUniformSelect is set.
  // MouseDown does not set the flag for the middle button.
  if (FMouseIsDown && !FOptions.Contains(poUniformSelect) && item && item != FSelectedItem && item->Enabled())
    SelectItem(item);
  if (item && item->Enabled() && !item->ReadOnly() && X > FSplitterPosition)
    item->Display()->MouseMove(Shift, X - FSplitterPosition - 1, Y - item->RowTop());
}

void TNxCustomInspector::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TNxScrollControl::MouseUp(Button, Shift, X, Y);
  FSplitterDragging = false;
  FMouseIsDown = false;
  TNxPropertyItem* item = ItemAt(TPoint{X, Y});
  if (item && item->Enabled() && !item->ReadOnly() && X > FSplitterPosition)
    item->Display()->MouseUp(Button, Shift, X - FSplitterPosition - 1, Y - item->RowTop());
}

void TNxCustomInspector::DblClick() {
  TNxScrollControl::DblClick();
  TPoint p = ScreenToClient(Mouse->CursorPos());
  TNxPropertyItem* item = ItemAt(p);
  // The button zone and what lies left of it are left out, because MouseDown already toggles the
  // row on its button.
  if (item && p.x > item->Indent() + 14) item->SetExpanded(!item->Expanded());
}

bool TNxCustomInspector::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  TNxScrollControl::DoMouseWheel(Shift, WheelDelta, MousePos);
  EndEditing();
  // Only the sign of WheelDelta counts: a turn moves one line, or one page with Ctrl. Sending
  // WM_VSCROLL lets the wheel take the same path as the scroll bar.
  WPARAM code = Shift.Contains(ssCtrl) ? (WheelDelta < 0 ? SB_PAGEDOWN : SB_PAGEUP)
                                       : (WheelDelta < 0 ? SB_LINEDOWN : SB_LINEUP);
  SendMessage(Handle(), WM_VSCROLL, code, 0);
  return true;
}

// ---- hints -----------------------------------------------------------------------------------

void TNxCustomInspector::HintShow(TObject*) {
  // Switched off first so that it fires once per hint. MouseMove also calls this directly when a
  // hint is already up.
  FHintShowTimer->SetEnabled(false);
  // The window remembers its row so that ItemChange can take the hint down if that row is
  // destroyed.
  FHintWindow->Item = FHotItem;
  if (!FHotItem) return;
  TRect r = FHintWindow->CalcHintRect(ClientWidth(), FHotItem->Hint(), nullptr);
  TPoint p = Mouse->CursorPos();
  OffsetRect(&r, p.x, p.y);
  FHintWindow->ActivateHint(r, FHotItem->Hint());
  FHintHideTimer->SetEnabled(true);
}

void TNxCustomInspector::HintHide(TObject*) {
  FHintHideTimer->SetEnabled(false);
  if (FHintWindow->HandleAllocated()) ShowWindow(FHintWindow->Handle(), SW_HIDE);
}

void TNxCustomInspector::CancelHints() {
  FHintShowTimer->SetEnabled(false);
  FHintHideTimer->SetEnabled(false);
  // Unlike HintHide, which runs when the time is up, this also stops a hint still waiting and lets
  // go of the row.
  FHintWindow->Item = nullptr;
  if (FHintWindow->HandleAllocated()) ShowWindow(FHintWindow->Handle(), SW_HIDE);
}

// ---- window ----------------------------------------------------------------------------------

void TNxCustomInspector::CreateParams(TCreateParams& Params) {
  TNxScrollControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_STATICEDGE;
  Params.WindowClass.style &= ~CS_VREDRAW;
}

void TNxCustomInspector::CreateWnd() {
  TNxScrollControl::CreateWnd();
  ShowScrollBar(Handle(), SB_BOTH, FALSE);
  // the vertical bar object learns that the new window's bar is hidden, so the range below shows
  // it again when the rows do not fit
  VertScrollBar()->SetVisible(false);
  SetVertClipRect(ClientRect());
  VertScrollBar()->SetLargeChange(4);
  UpdateVertScroll();
}

void TNxCustomInspector::DoScroll(TNxScrollBar* Bar, WORD Code) {
  // The editors are windows placed for the old position, so they close before the rows move.
  // SB_ENDSCROLL only reports the end of scrolling and leaves them alone.
  if (Code != SB_ENDSCROLL) EndEditing();
  TNxScrollControl::DoScroll(Bar, Code);
}

void TNxCustomInspector::Resize() {
  TNxScrollControl::Resize();
  if (HandleAllocated()) {
    RECT bottom{0, FLastClientHeight, ClientWidth(), ClientHeight()};
    RECT right{FLastClientWidth, 0, ClientWidth(), ClientHeight()};
    InvalidateRect(Handle(), &bottom, FALSE);
    InvalidateRect(Handle(), &right, FALSE);
    // rows span the width: their right ends move
    Invalidate();
  }
  FLastClientWidth = ClientWidth();
  FLastClientHeight = ClientHeight();
  // The value width and the suffix column both depend on the client width, so open editors are
  // placed again.
  MoveEditor();
  UpdateVertScroll();
  SetVertClipRect(ClientRect());
}

void TNxCustomInspector::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSELEAVE:
      // A nonzero LParam names a child control that the mouse left, such as the editor; the hot
      // row is dropped only when the inspector itself is left.
      if (Message.LParam == 0) {
        if (FHotItem) {
          FHotItem->SetHot(false);
          FHotItem->Display()->MouseLeave();
        }
        FHotItem = nullptr;
        CancelHints();
      }
      break;
    case CM_ENTER:
      // The caption is repainted when focus comes or goes. With no row selected the whole control
      // is, because Paint then puts the focus mark on the first shown row.
      InvalidateItem(FSelectedItem, 2);
      if (!FSelectedItem) Invalidate();
      break;
    case CM_EXIT:
      // Leaving the control keeps what was typed: ApplyEdit has to come first, since EndEditing
      // discards it.
      ApplyEdit(true);
      EndEditing();
      InvalidateItem(FSelectedItem, 2);
      break;
    case WM_KILLFOCUS:
      CancelHints();
      InvalidateItem(FSelectedItem, 2);
      if (!FSelectedItem) Invalidate();
      break;
  }
  TNxScrollControl::Dispatch(Message);
}

void TNxCustomInspector::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Controls owned by the form are handed on, while those owned by an item are left out of what
    // is saved.
    if (c->Owner() == Root && !dynamic_cast<TNxPropertyItem*>(c->Owner())) Proc(c);
  }
  // The level 0 items are gathered first, so Proc does not run while the item list is being
  // walked. Deeper items are not passed from here.
  std::vector<TNxPropertyItem*> top;
  for (TNxPropertyItem* i : FItems->AbsoluteList())
    if (i->Level() == 0) top.push_back(i);
  for (auto* i : top) Proc(i);
}

void InitializeNxInspector() {
  InitializeNxThemesSupport();
  InitializeNxSharedCommon();
  InitializeNxEdit();
  InitializeNxPropertyItems();
  InitializeNxPropertyItemClasses();
  // Registration makes the class known by name, which loading a form needs; it comes after the
  // set-up of the units the inspector builds on.
  RegisterClass(TNxInspector::StaticClass());
}
