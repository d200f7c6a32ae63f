// Bars and the bar collection.
#include "dxBar.h"
#include "dxBarControls.h"
#include "dxBarFinally.h"
#include "dxBarPainters.h"
#include "dxBarStrs.h"

namespace {
// Holds dsNone beside the four edges, so a bar "refuses all" in CanMove only when floating is
// refused as well.
const TdxBarDockingStyles AllDockingStyles =
    TdxBarDockingStyles() << dsNone << dsLeft << dsTop << dsRight << dsBottom;
}  // namespace

// Some values are derived from others, and the Stored conditions keep the two from competing. A
// docking style is stored only while no dock site is named, because with a site the getter takes
// the style from it; the font is stored only when it is the bar's own, and pictures only when they
// are not empty.
VC_IMPLEMENT_CLASS(TdxBar) {
  c.Property("AllowClose", &TdxBar::AllowClose, &TdxBar::SetAllowClose).Default(true);
  c.Property("AllowCustomizing", &TdxBar::AllowCustomizing, &TdxBar::SetAllowCustomizing).Default(true);
  c.Property("AllowQuickCustomizing", &TdxBar::AllowQuickCustomizing, &TdxBar::SetAllowQuickCustomizing)
      .Default(true);
  c.Property("AllowReset", &TdxBar::AllowReset, &TdxBar::SetAllowReset).Default(true);
  c.Property("BorderStyle", &TdxBar::BorderStyle, &TdxBar::SetBorderStyle).Default(bbsSingle);
  c.Property("Caption", &TdxBar::Caption, &TdxBar::SetCaption);
  c.Property("CaptionButtons", &TdxBar::CaptionButtons, &TdxBar::SetCaptionButtons);
  c.Property("Color", &TdxBar::Color, &TdxBar::SetColor).Default(clDefault).TypeName("TColor");
  c.Property("DockedDockingStyle", &TdxBar::DockedDockingStyle, &TdxBar::SetDockedDockingStyle)
      .NoDefault()
      .Stored([](const TdxBar& b) { return !b.DockedDockControl(); });
  c.Property("DockedLeft", &TdxBar::DockedLeft, &TdxBar::SetDockedLeft).NoDefault();
  c.Property("DockedTop", &TdxBar::DockedTop, &TdxBar::SetDockedTop).NoDefault();
  // A bar in a dock site of the form names the site; its edge follows from the site.
  c.Property("DockControl", [](const TdxBar& B) { return dynamic_cast<TdxBarDockControl*>(B.DockControl()); },
             [](TdxBar& B, TdxBarDockControl* V) { B.SetDockControl(V); });
  c.Property("DockedDockControl", &TdxBar::DockedDockControl, &TdxBar::SetDockedDockControl);
  c.Property("DockingStyle", &TdxBar::DockingStyle, &TdxBar::SetDockingStyle)
      .NoDefault()
      .Stored([](const TdxBar& b) { return !b.DockControl(); });
  c.Property("FloatLeft", &TdxBar::FloatLeft, &TdxBar::SetFloatLeft).NoDefault();
  c.Property("FloatTop", &TdxBar::FloatTop, &TdxBar::SetFloatTop).NoDefault();
  c.Property("FloatClientWidth", &TdxBar::FloatClientWidth, &TdxBar::SetFloatClientWidth).NoDefault();
  c.Property("FloatClientHeight", &TdxBar::FloatClientHeight, &TdxBar::SetFloatClientHeight).NoDefault();
  c.Property("Hidden", &TdxBar::Hidden, &TdxBar::SetHidden).Default(false);
  c.Property("IsMainMenu", &TdxBar::IsMainMenu, &TdxBar::SetIsMainMenu).Default(false);
  c.Property("ItemLinks", &TdxBar::ItemLinks, &TdxBar::SetItemLinks);
  c.Property("KeyTip", &TdxBar::KeyTip, &TdxBar::SetKeyTip);
  c.Property("MultiLine", &TdxBar::MultiLine, &TdxBar::SetMultiLine).Default(false);
  c.Property("NotDocking", &TdxBar::NotDocking, &TdxBar::SetNotDocking).Default(TdxBarDockingStyles());
  c.Property("OldName", &TdxBar::OldName, &TdxBar::SetOldName);
  c.Property("OneOnRow", &TdxBar::OneOnRow, &TdxBar::SetOneOnRow).NoDefault();
  c.Property("RotateWhenVertical", &TdxBar::RotateWhenVertical, &TdxBar::SetRotateWhenVertical).Default(true);
  c.Property("Row", &TdxBar::Row, &TdxBar::SetRow).NoDefault();
  c.Property("ShowMark", &TdxBar::ShowMark, &TdxBar::SetShowMark).Default(true);
  c.Property("SizeGrip", &TdxBar::SizeGrip, &TdxBar::SetSizeGrip).Default(true);
  c.Property("UseOwnFont", &TdxBar::UseOwnFont, &TdxBar::SetUseOwnFont).NoDefault();
  // Written after UseOwnFont, so a read font is the bar's own.
  c.Property("Font", &TdxBar::Font, &TdxBar::SetFont).Stored([](const TdxBar& b) { return b.UseOwnFont(); });
  c.Property("BackgroundBitmap", &TdxBar::BackgroundBitmap, &TdxBar::SetBackgroundBitmap)
      .Stored([](const TdxBar& b) { return !b.BackgroundBitmap()->Empty(); });
  c.Property("Glyph", &TdxBar::Glyph, &TdxBar::SetGlyph).Stored([](const TdxBar& b) { return !b.Glyph()->Empty(); });
  c.Property("UseRecentItems", &TdxBar::UseRecentItems, &TdxBar::SetUseRecentItems).Default(true);
  c.Property("UseRestSpace", &TdxBar::UseRestSpace, &TdxBar::SetUseRestSpace).Default(false);
  c.Property("Visible", &TdxBar::Visible, &TdxBar::SetVisible).NoDefault();
  c.Property("WholeRow", &TdxBar::WholeRow, &TdxBar::SetWholeRow).NoDefault();
  c.Property("AlphaBlendValue", &TdxBar::AlphaBlendValue, &TdxBar::SetAlphaBlendValue).Default(255);
}

// The link list is not made here: it needs a manager, so SetParentComponent creates it, and a bar
// without a parent has FItemLinks null. That is why many methods test it first. The three change
// handlers capture this and stay attached until TearDown removes them.
TdxBar::TdxBar(TComponent* AOwner)
    : TcxComponentCollectionItem(AOwner),
      FCaptionButtons(std::make_unique<TdxBarCaptionButtons>(this)),
      FFont(std::make_unique<TFont>()),
      FEditFont(std::make_unique<TFont>()),
      FBackgroundBitmap(std::make_unique<TBitmap>()),
      FGlyph(std::make_unique<TBitmap>()),
      FMergeData(std::make_unique<TdxBarMergeData>()) {
  FFont->SetOnChange([this](TObject* s) { FontChanged(s); });
  FBackgroundBitmap->SetOnChange([this](TObject* s) { BackgroundChanged(s); });
  FGlyph->SetOnChange([this](TObject* s) { GlyphChanged(s); });
}

// Runs for each change of FFont. A change made from outside turns UseOwnFont on by itself; changes
// made under FInternalFontChange leave the flag alone. The edit font follows only a font of the
// bar's own.
void TdxBar::FontChanged(TObject*) {
  if (!FInternalFontChange) FUseOwnFont = true;
  if (FUseOwnFont) FEditFont->Assign(FFont.get());
  if (TdxBarControl* w = GetBarControl()) w->RefreshFont();
}

// Turning the flag on keeps the current font and just makes the edit font from it. Turning it off
// fetches the manager's font; the flag is already false by then, so ManagerFontChanged takes its
// copying branch.
void TdxBar::SetUseOwnFont(bool Value) {
  if (FUseOwnFont == Value) return;
  FUseOwnFont = Value;
  if (!Value) {
    ManagerFontChanged();
  } else {
    FInternalFontChange = true;
    TdxBarFinally done{[this] { FInternalFontChange = false; }};
    FontChanged(nullptr);
  }
}

void TdxBar::ManagerFontChanged() {
  TdxBarManager* m = GetBarManager();
  if (!m) return;
  // Assigning to FFont fires its change handler. Without this guard FontChanged would take the
  // manager's font for the bar's own and later changes of the manager's font would no longer reach
  // the bar.
  FInternalFontChange = true;
  TdxBarFinally done{[this] { FInternalFontChange = false; }};
  // A font of its own stays, and so does the edit font made from it.
  if (FUseOwnFont)
    FontChanged(nullptr);
  else
    FFont->Assign(m->Font());
}

void TdxBar::SetBackgroundBitmap(TBitmap* Value) {
  if (!Value && FBackgroundBitmap->Empty()) return;
  FBackgroundBitmap->Assign(Value);
}

void TdxBar::BackgroundChanged(TObject*) {
  // The picture also fills the frame round the links.
  WindowRecalc();
}

void TdxBar::GlyphChanged(TObject*) {
  if (TdxBarControl* w = GetBarControl()) w->BarGlyphChanged();
}

TdxBar::~TdxBar() { TearDown(); }

// Runs the teardown while the object is still whole, so virtual calls from events and from the
// manager reach the real class. The destructor calls it again for a bar that did not come this
// way; FTornDown makes the second call return at once.
void TdxBar::BeforeDestruction() {
  TComponent::BeforeDestruction();
  TearDown();
  TcxComponentCollectionItem::BeforeDestruction();
}

// The order matters. Change handlers go first so that nothing calls back later, and the delete
// event fires while the bar still has its links and window. The window goes before the dock row is
// left, and the link list goes near the end because the window is found and freed through it.
void TdxBar::TearDown() {
  if (std::exchange(FTornDown, true)) return;
  FFont->SetOnChange(nullptr);
  FBackgroundBitmap->SetOnChange(nullptr);
  FGlyph->SetOnChange(nullptr);
  TdxBarManager* m = GetBarManager();
  if (m && !m->IsDestroying() && m->FOnBarDelete.Assigned()) m->FOnBarDelete(m, this);
  if (m && m->FMainMenuBar == this) m->FMainMenuBar = nullptr;
  if (m) m->RemoveRestoringBar(this);
  FCaptionButtons.reset();
  // Merges end both ways; bars merged here get back their visibility.
  if (FMergedWith) FMergedWith->CancelMergeOf(this, false);
  // With a living manager the merged bars lose their links here and become visible again if they
  // were before. While the manager is being destroyed, only their back pointers are cut, so that
  // none keeps pointing at this bar.
  if (!FMergedBars.empty() && !(m && m->IsDestroying())) {
    CancelMergeOf(nullptr, true);
  } else {
    for (TdxBar* b : FMergedBars) b->FMergedWith = nullptr;
    FMergedBars.clear();
  }
  FMergeData.reset();
  // A shown bar freed while its manager lives hides as any bar does: the manager hears of it.
  if (FVisible && m && !m->IsDestroying() && !m->IsComponentLoading()) SetVisible(false);
  // Finds no window after the SetVisible call above. It does the work when that call was skipped,
  // because the manager is loading or being destroyed.
  DestroyBarControl();
  FVisible = false;
  LeaveDockRow();
  // The list is emptied before the loop, so an item that answers by calling UnwatchSubItem does
  // not change the vector being walked.
  for (TdxBarItem* item : std::exchange(FFreeNotificationItems, {})) item->BarNotification(opRemove, this);
  FItemLinks.reset();
  InvalidateObjectLinks(this);
}

// Registers an item to be told once, with opRemove, when this bar goes. Null and an item already
// listed are ignored, so a single UnwatchSubItem call undoes any number of calls for the same
// item.
void TdxBar::WatchSubItem(TdxBarItem* AItem) {
  if (AItem && std::find(FFreeNotificationItems.begin(), FFreeNotificationItems.end(), AItem) == FFreeNotificationItems.end())
    FFreeNotificationItems.push_back(AItem);
}

void TdxBar::UnwatchSubItem(TdxBarItem* AItem) {
  std::erase(FFreeNotificationItems, AItem);
}

// Merging stays one level deep: a bar that is merged itself cannot take others, and a bar that
// holds merged bars cannot be merged. A bar merged elsewhere is first released there and then
// taken over. The checks throw before anything is changed.
void TdxBar::MergeBar(TdxBar* ABar, bool Restore) {
  if (FMergedWith) throw Exception(ResolveResString(dxSBAR_CANTMERGEBAR));
  if (!ABar || ABar == this) throw Exception(ResolveResString(dxSBAR_CANTMERGETOOLBAR));
  if (ABar->FMergedWith == this)
    throw Exception(Format(ResolveResString(dxSBAR_TOOLBARALREADYMERGED), ABar->FCaption, FCaption));
  if (!ABar->FMergedBars.empty())
    throw Exception(Format(ResolveResString(dxSBAR_TOOLBARHASMERGEDTOOLBARS), ABar->FCaption));
  bool wasMerged = ABar->FMergedWith != nullptr;
  if (wasMerged) ABar->FMergedWith->CancelMergeOf(ABar, false);
  ABar->FMergedWith = this;
  FMergedBars.push_back(ABar);
  TdxBarManager* m = GetBarManager();
  {
    if (m) m->BeginUpdate();
    TdxBarFinally end{[m] {
      if (m) m->EndUpdate();
    }};
    // The links are merged under the manager's update lock, and the guard releases the lock even
    // when merging throws.
    FItemLinks->MergeFrom(ABar->FItemLinks.get(), ABar);
  }
  // The visibility is recorded only on the first merge. A visible bar merged into A is saved as
  // true and hidden; when it moves on to B it is already hidden, and saving again would store
  // false, so cancelling the merge would leave it hidden.
  if (!wasMerged && Restore) ABar->FVisibleBeforeMerging = ABar->Visible();
  ABar->SetVisibleKeepingFormBounds(false);
}

// Null releases all merged bars. A bar merged nowhere is ignored, while this bar itself or one
// merged into another bar throws. Restore gives each released bar the visibility saved by
// MergeBar; without it the bar stays as it is, which MergeBar uses when it moves a bar between
// hosts.
void TdxBar::CancelMergeOf(TdxBar* ABar, bool Restore) {
  if (ABar == this) throw Exception(ResolveResString(dxSBAR_CANTUNMERGETOOLBAR));
  if (ABar && ABar->FMergedWith && ABar->FMergedWith != this)
    throw Exception(Format(ResolveResString(dxSBAR_TOOLBARSARENOTMERGED), ABar->FCaption, FCaption));
  if (ABar && !ABar->FMergedWith) return;
  if (FMergedBars.empty()) return;
  // A separate list is needed because the loop below erases from FMergedBars, and showing a bar
  // can run event handlers.
  std::vector<TdxBar*> going;
  for (TdxBar* b : FMergedBars)
    if (!ABar || b == ABar) going.push_back(b);
  TdxBarManager* m = GetBarManager();
  {
    if (m) m->BeginUpdate();
    TdxBarFinally end{[m] {
      if (m) m->EndUpdate();
    }};
    FItemLinks->RemoveMergedLinks(ABar);
  }
  for (TdxBar* b : going) {
    // The ties are cut before the visibility changes, so a handler called from there sees the bar
    // as no longer merged.
    b->FMergedWith = nullptr;
    std::erase(FMergedBars, b);
    if (Restore) b->SetVisibleKeepingFormBounds(b->FVisibleBeforeMerging);
  }
}

void TdxBar::CancelMergeAll(TdxBarManager* AManager, bool Restore) {
  // Goes from the end, since each cancel erases its own entry and the lower indices stay valid.
  // Restoring a bar can run handlers that shorten the list further, so the index is checked again
  // on each pass.
  for (size_t i = FMergedBars.size(); i-- > 0;) {
    if (i >= FMergedBars.size()) continue;
    TdxBar* b = FMergedBars[i];
    if (!AManager || b->GetBarManager() == AManager) CancelMergeOf(b, Restore);
  }
}

// The saved list is copied and cleared before merging starts. Visibility is recorded only for bars
// of the same manager, because MergeBar gets false as Restore for the others.
void TdxBar::RestoreMerges() {
  std::vector<TdxBar*> saved;
  for (Integer i = 0; i < FMergeData->GetSavedMergedBarCount(); ++i) saved.push_back(FMergeData->GetSavedMergedBar(i));
  FMergeData->ClearSavedMergedBars();
  for (TdxBar* b : saved) MergeBar(b, b->GetBarManager() == GetBarManager());
}

// Showing or hiding a bar can change the size of the form. On a form that shows at run time the
// old bounds are put back afterwards; at design time and on a hidden form the change is left as it
// comes.
void TdxBar::SetVisibleKeepingFormBounds(bool Value) {
  if (Visible() == Value) return;
  TdxBarManager* m = GetBarManager();
  auto* form = m ? dynamic_cast<TCustomForm*>(m->Owner()) : nullptr;
  if (!form || !form->Showing() || m->IsDesigning()) {
    SetVisible(Value);
    return;
  }
  TRect bounds = form->BoundsRect();
  SetVisible(Value);
  if (form->BoundsRect() != bounds) form->SetBoundsRect(bounds);
}

// Looked up through the parent on each call, so the result is null before a parent is set or when
// the parent is not a manager. Callers have to check it.
TdxBarManager* TdxBar::GetBarManager() const { return dynamic_cast<TdxBarManager*>(GetParentComponent()); }

TdxBars* TdxBar::GetBars() const { return static_cast<TdxBars*>(Collection()); }

TcxComponentCollection* TdxBar::CollectionOfParent(TComponent* AParent) {
  auto* m = dynamic_cast<TdxBarManager*>(AParent);
  return m ? m->Bars() : nullptr;
}

// The link list is made on the first manager and kept when the parent changes later. The add event
// and the change notice are left out while the manager loads.
void TdxBar::SetParentComponent(TComponent* Value) {
  TcxComponentCollectionItem::SetParentComponent(Value);
  TdxBarManager* m = GetBarManager();
  if (!m) return;
  if (!FItemLinks) {
    FItemLinks = std::make_unique<TdxBarItemLinks>(m, this);
    FItemLinks->SetUseRecentItems(true);
  }
  ManagerFontChanged();
  if (!m->IsLoading()) {
    if (m->FOnBarAdd.Assigned()) m->FOnBarAdd(m, this);
    NotifyChanged();
  }
}

void TdxBar::SetItemLinks(TdxBarItemLinks* Value) {
  if (Value && FItemLinks) FItemLinks->Assign(Value);
}

bool TdxBar::CanMove() const {
  TdxBarManager* m = GetBarManager();
  // Either list refusing every style alone pins the bar; the two together do not.
  const auto refusesAll = [](TdxBarDockingStyles S) { return (S * AllDockingStyles) == AllDockingStyles; };
  // Each list is tested by itself. A bar refusing left and top under a manager refusing right,
  // bottom and floating can still be moved, although no style is left to it.
  return !refusesAll(FNotDocking) && !(m && refusesAll(m->NotDocking()));
}

TdxBar* TdxBar::GetNextBar() const {
  TdxBars* bars = GetBars();
  if (!bars || bars->Count() < 2) return nullptr;
  // Wraps round: of three bars, the one at index 2 gives (2 + 1) % 3 = 0. The check above keeps a
  // lone bar from getting itself as the next one.
  return bars->GetBar((IndexInCollection() + 1) % bars->Count());
}

// While the name is locked the component name stays as it is and the new one is kept as the old
// name only.
void TdxBar::SetName(const String& NewName) {
  if (FNameLocked)
    FOldName = NewName;
  else
    TcxComponentCollectionItem::SetName(NewName);
}

// What a changed option asks of the bar's window, when it has one.
void TdxBar::WindowRebuild(bool DockedOnly) {
  TdxBarControl* w = GetBarControl();
  if (!w || (DockedOnly && w->DockingStyle() == dsNone)) return;
  w->RebuildBar();
  // A docked bar's new size takes its place in the row.
  if (TdxDockControl* d = w->DockingStyle() != dsNone ? GetEffectiveDockControl() : nullptr) d->Rearrange();
}

// The lighter counterpart of WindowRebuild, for changes that touch the frame and not the links.
// The site is still rearranged, since a thicker or thinner frame changes the room a docked bar
// takes.
void TdxBar::WindowRecalc() {
  TdxBarControl* w = GetBarControl();
  if (!w) return;
  w->RecalcNonClient();
  if (TdxDockControl* d = w->DockingStyle() != dsNone ? GetEffectiveDockControl() : nullptr) d->Rearrange();
}

// Only remembers a place to dock; the window does not move. A site of another manager is ignored
// without an error.
void TdxBar::SetDockedDockControl(TdxBarDockControl* Value) {
  if (Value && Value->BarManager() != GetBarManager()) return;
  if (FDockedDockControl == Value) return;
  FDockedDockControl = Value;
  NotifyChanged();
}

TdxBarDockingStyle TdxBar::DockedDockingStyle() const {
  return FDockedDockControl ? FDockedDockControl->GetDockingStyle() : FDockedDockingStyle;
}

void TdxBar::SetAllowClose(bool Value) {
  if (FAllowClose == Value) return;
  FAllowClose = Value;
  if (TdxBarControl* w = GetBarControl(); w && w->DockingStyle() == dsNone) w->UpdateCaption();
  NotifyChanged();
}

void TdxBar::SetAllowQuickCustomizing(bool Value) {
  if (FAllowQuickCustomizing == Value) return;
  FAllowQuickCustomizing = Value;
  TdxBarControl* w = GetBarControl();
  TdxBarManager* m = GetBarManager();
  if (!w) return;
  // The window's caption is updated while the bar floats. A docked bar is rebuilt only when the
  // manager's effective style is not the standard one.
  if (w->DockingStyle() == dsNone)
    w->UpdateCaption();
  else if (m && m->GetEffectiveStyle() != bmsStandard)
    w->RebuildBar();
}

void TdxBar::SetBorderStyle(TdxBarBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  WindowRecalc();
}

void TdxBar::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  WindowRecalc();
}

void TdxBar::SetNotDocking(TdxBarDockingStyles Value) {
  if (FNotDocking == Value) return;
  FNotDocking = Value;
  WindowRebuild(false);
}

void TdxBar::SetRotateWhenVertical(bool Value) {
  if (FRotateWhenVertical == Value) return;
  FRotateWhenVertical = Value;
  if (TdxBarControl* w = GetBarControl()) {
    // Sent for a horizontal bar too; only the rotation itself and the new place in the site depend
    // on the bar being vertical.
    w->Perform(CM_FONTCHANGED);
    if (w->IsVertical()) {
      w->RotationChanged();
      // Turned or not, the links take another length: the bar's place in its site follows.
      if (TdxDockControl* d = GetEffectiveDockControl()) d->Rearrange();
    }
  }
}

void TdxBar::SetShowMark(bool Value) {
  if (FShowMark == Value) return;
  FShowMark = Value;
  WindowRebuild(false);
}

void TdxBar::SetSizeGrip(bool Value) {
  if (FSizeGrip == Value) return;
  FSizeGrip = Value;
  if (IsStatusBarLike()) WindowRecalc();
}

void TdxBar::SetUseRestSpace(bool Value) {
  if (FUseRestSpace == Value) return;
  FUseRestSpace = Value;
  WindowRebuild(false);
}

void TdxBar::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  // Captions identify bars within a manager, so one that another bar already has is dropped
  // silently and the old caption stays. A caller that must know has to read the caption back.
  if (TdxBarManager* m = GetBarManager())
    if (TdxBar* other = m->FindBarByCaption(Value); other && other != this) return;
  FCaption = Value;
  if (TdxBarControl* w = GetBarControl()) w->UpdateCaption();
  NotifyChanged();
}

void TdxBar::SetDockedLeft(Integer Value) { SetPositionValue(FDockedLeft, Value < 0 ? 0 : Value); }
void TdxBar::SetDockedTop(Integer Value) { SetPositionValue(FDockedTop, Value < 0 ? 0 : Value); }

// Between Updating and Updated the window is not touched and only a flag is set. Setting
// DockedLeft and DockedTop in one update therefore moves the window once, in Updated, with both
// values in place.
void TdxBar::SetPositionValue(Integer& Field, Integer Value) {
  if (Field == Value) return;
  Field = Value;
  if (ComponentState().Contains(csUpdating))
    FPositionUpdatePending = true;
  else
    UpdateBarControlPosition();
  NotifyChanged();
}

void TdxBar::Updating() {
  TcxComponentCollectionItem::Updating();
  FPositionUpdatePending = false;
}

void TdxBar::Updated() {
  TcxComponentCollectionItem::Updated();
  if (std::exchange(FPositionUpdatePending, false)) UpdateBarControlPosition();
}

TdxBarDockingStyle TdxBar::DockingStyle() const {
  return FDockControl ? FDockControl->GetDockingStyle() : FDockingStyle;
}

// While the manager loads, the style is only kept for ApplyLoadedState. Later calls also drop the
// named dock site, so the bar goes to the manager's own site for that edge, or floats for dsNone.
void TdxBar::SetDockingStyle(TdxBarDockingStyle Value) {
  TdxBarManager* m = GetBarManager();
  if (m && m->IsComponentLoading()) {
    FLoadedDockingStyle = Value;
    return;
  }
  if (FDockingStyle == Value) return;
  bool fromDockControl = FChangingDockingStyle;
  // The window goes and comes back in the new place.
  bool rehide = !FChangingDockingStyle && GetBarControl() && GetBarControl()->DockingStyle() != Value;
  // Must come before the style changes: DestroyBarControl rearranges the site that is in effect at
  // that moment, which has to be the one the window leaves.
  if (rehide) DestroyBarControl();
  FDockingStyle = Value;
  if (!FChangingDockingStyle) {
    FChangingDockingStyle = true;
    TdxBarFinally done{[this] { FChangingDockingStyle = false; }};
    FDockControl = nullptr;
  }
  if (FItemLinks) FItemLinks->SetShownLimit(-1);
  if (rehide) ShowBarControl();
  NotifyChanged();
  if (!fromDockControl && m) m->DoBarDockingStyleChange(this);
}

// Records where a window already is. Unlike SetDockingStyle and SetDockControl it neither destroys
// nor creates the window. An internal site is kept as null and found again by its style; the
// docking event fires only for a new style, not for a move between two sites of the same edge.
void TdxBar::WindowDocked(TdxBarDockingStyle Style, TdxDockControl* Site) {
  if (FDockingStyle == Style && FDockControl == (Site && !Site->IsInternal() ? Site : nullptr)) return;
  bool styleChanged = FDockingStyle != Style;
  FDockingStyle = Style;
  FDockControl = Style != dsNone && Site && !Site->IsInternal() ? Site : nullptr;
  NotifyChanged();
  if (TdxBarManager* m = GetBarManager(); m && styleChanged) m->DoBarDockingStyleChange(this);
}

void TdxBar::SetDockControl(TdxDockControl* Value) {
  TdxBarManager* m = GetBarManager();
  // A site read after the manager names its manager only later: the loaded state checks it then.
  if (Value && Value->BarManager() != m && !(m && m->IsComponentLoading())) return;
  if (FDockControl == Value) return;
  // Read before the site is replaced, because DockingStyle takes the style from the site. When a
  // bar in a top site is given null, this keeps dsTop and the bar moves to the manager's own top
  // edge.
  TdxBarDockingStyle previous = DockingStyle();
  bool rehide = GetBarControl() != nullptr;
  if (rehide) DestroyBarControl();
  FDockControl = Value && !Value->IsInternal() ? Value : nullptr;
  if (FItemLinks) FItemLinks->SetShownLimit(-1);
  bool fromDockingStyle = FChangingDockingStyle;
  if (!FChangingDockingStyle) {
    FChangingDockingStyle = true;
    TdxBarFinally done{[this] { FChangingDockingStyle = false; }};
    FDockingStyle = Value ? Value->GetDockingStyle() : previous;
  }
  if (rehide) ShowBarControl();
  NotifyChanged();
  if (!fromDockingStyle && m) m->DoBarDockingStyleChange(this);
}

// A site other than the present one decides by itself, even against Style. For a bar in its own
// top site S, dsTop with null leaves S for the manager's top edge, while dsLeft with S goes by the
// style and leaves S for the left edge.
void TdxBar::SetDockingStyleAndControl(TdxBarDockingStyle Style, TdxDockControl* ADockControl) {
  if (ADockControl && ADockControl->IsInternal()) ADockControl = nullptr;
  if (Style == DockingStyle() || (ADockControl && ADockControl != FDockControl))
    SetDockControl(ADockControl);
  else
    SetDockingStyle(Style);
}

bool TdxBar::IsClosable() const {
  TdxBarControl* w = GetBarControl();
  // A bar without a window is judged by its options alone.
  return FAllowClose && !FIsMainMenu && (!w || w->HasFloatingExtraBorders());
}

void TdxBar::SetAlphaBlendValue(Byte Value) {
  if (FAlphaBlendValue == Value) return;
  FAlphaBlendValue = Value;
  if (IsFloatingWithWindow()) GetBarControl()->UpdateAlphaBlend();
}

// A named site comes first, then the manager's site for the stored style. Null means that the bar
// floats or has no collection.
TdxDockControl* TdxBar::GetEffectiveDockControl() const {
  if (FDockControl) return FDockControl;
  TdxBars* bars = GetBars();
  return bars ? bars->GetDockControl(FDockingStyle) : nullptr;
}

TdxBarControl* TdxBar::GetBarControl() const {
  // The links may be shown for a while by a window of another kind (a menu of them).
  return FItemLinks ? dynamic_cast<TdxBarControl*>(FItemLinks->BarControl()) : nullptr;
}

bool TdxBar::HasSizeGrip() const {
  if (!IsStatusBarLike() || !FSizeGrip) return false;
  TdxBarManager* m = GetBarManager();
  if (auto* form = m ? dynamic_cast<TCustomForm*>(m->Owner()) : nullptr; form && form->WindowState() == wsMaximized)
    return false;
  // Only the bottom edges count: a grip above other controls would size nothing it touches.
  for (TControl* c = GetBarControl(); c && c->Parent(); c = c->Parent()) {
    // Each level up to the form must end exactly at its parent's bottom. A bar at top 380 and 20
    // high passes in a client height of 400 and fails in one of 410.
    if (c->Top() + c->Height() != c->Parent()->ClientHeight()) return false;
    if (dynamic_cast<TCustomForm*>(c->Parent())) break;
  }
  return true;
}

bool TdxBar::IsFloatingWithWindow() const { return GetBarControl() && GetBarControl()->DockingStyle() == dsNone; }

bool TdxBar::HandleShortCut(TShortCut ShortCut) { return FItemLinks && FItemLinks->HandleShortCut(ShortCut); }

TdxBarPainter* TdxBar::EffectivePainter() const {
  if (TdxDockControl* d = GetEffectiveDockControl()) return d->Painter();
  TdxBarManager* m = GetBarManager();
  return m ? m->Painter() : nullptr;
}

// Without a window the painter is asked as the window would ask it, a size grip aside.
static TRect BarBordersOf(const TdxBar* B, TdxBarDockingStyle Style) {
  TdxBarPainter* painter = B->EffectivePainter();
  if (!painter) return TRect{};
  TdxBarNonClientQuery q;
  q.Docking = Style;
  q.SingleBorder = B->BorderStyle() != bbsNone;
  q.IsMainMenu = B->IsMainMenu();
  q.ShowsGrip = !q.IsMainMenu;
  q.StatusBarLike = Style == dsBottom && B->WholeRow();
  q.SizeGrip = false;
  q.ExtraBorders = true;
  return painter->BarNonClientBorders(q);
}

Integer TdxBar::GetBorderWidth(TdxBarDockingStyle Style) const {
  if (TdxBarControl* w = GetBarControl()) return w->BorderWidth(Style);
  const TRect b = BarBordersOf(this, Style);
  return b.left + b.right;
}

Integer TdxBar::GetBorderHeight(TdxBarDockingStyle Style) const {
  if (TdxBarControl* w = GetBarControl()) return w->BorderHeight(Style);
  const TRect b = BarBordersOf(this, Style);
  return b.top + b.bottom;
}

// Does nothing when a window exists, so it may be called again freely. FVisible has to be true
// beforehand, which is why SetVisible stores it before calling here.
void TdxBar::ShowBarControl() {
  TdxBarManager* m = GetBarManager();
  if (!m || GetBarControl() || !FVisible || m->IsDestroying()) return;
  // The second test covers links that are shown by a window of another kind, which GetBarControl
  // reports as null.
  if (!FItemLinks->CreateBarControl() || !GetBarControl()) return;
  try {
    PlaceBarControl();
  } catch (...) {
    // The error may rise while the dock arranges this window: the dock lets it go before it is
    // freed, or freeing it would arrange the row through the half-destroyed window.
    TdxBarControl* w = GetBarControl();
    // The error may come before the window has taken its site; then the site it was meant for is
    // used.
    TdxDockControl* d = w ? (w->DockControl() ? w->DockControl() : GetEffectiveDockControl()) : nullptr;
    if (d) {
      const bool was = d->DestroyingBarWindows();
      d->SetDestroyingBarWindows(true);
      TdxBarFinally restore{[d, was] { d->SetDestroyingBarWindows(was); }};
      d->UndockBar(w, nullptr, false);
    }
    FItemLinks->FreeBarControl();
    if (d) d->Rearrange();
    throw;
  }
  if (IsFloatingWithWindow()) GetBarControl()->UpdateAlphaBlend();
}

TCustomdxBarControl* TdxBar::CreateBarControl() { return CreateBarControlOfClass(); }

// The dock site chooses the window class, so a special site gets its own kind of bar window. A
// floating bar, or one without a site, gets the standard class.
TdxBarControl* TdxBar::CreateBarControlOfClass() {
  TdxDockControl* d = GetEffectiveDockControl();
  TdxBarControlClass cls = d && DockingStyle() != dsNone ? d->BarControlClass() : &TdxBarControlClassOf;
  return cls && cls->Create ? cls->Create(GetBarManager(), this) : nullptr;
}

void TdxBar::DestroyBarControl() {
  TdxBarControl* w = GetBarControl();
  if (!w) return;
  // The position is stored while the window is still docked; after UndockBar its place in the site
  // could no longer be read.
  w->StoreBarPosition();
  if (TdxDockControl* d = w->DockControl()) {
    // While a docked window goes, the bars left in its row keep whether they were alone in it.
    const bool was = d->DestroyingBarWindows();
    d->SetDestroyingBarWindows(true);
    TdxBarFinally restore{[d, was] { d->SetDestroyingBarWindows(was); }};
    d->UndockBar(w, nullptr, false);
    FItemLinks->FreeBarControl();
  } else {
    FItemLinks->FreeBarControl();
  }
  // The site is looked up only now, from the bar's current style and site. Callers that move the
  // bar must therefore change those after this call, or the site being left keeps a gap. The flag
  // set above has been restored by this point.
  if (TdxDockControl* d = GetEffectiveDockControl()) d->Rearrange();
}

void TdxBar::PlaceBarControl() {
  TdxBarControl* w = GetBarControl();
  TdxBarManager* m = GetBarManager();
  if (!w || !m) return;
  w->BeginUpdate();
  TdxBarFinally end{[w] { w->EndUpdate(); }};
  if (TdxDockControl* d = GetEffectiveDockControl(); d && DockingStyle() != dsNone) {
    w->ApplyDockingStyle(DockingStyle(), d);
    // DockedLeft and DockedTop count from the site's client area, while DockBarAt takes a screen
    // point.
    TPoint p = d->ClientToScreen(TPoint{FDockedLeft, FDockedTop});
    // A window already in this site leaves its column first, so that docking it again does not
    // give it two places.
    if (TdxDockCol* c = d->FindCol(w)) d->UndockBar(w, c, false);
    d->DockBarAt(w, p, true);
  } else {
    w->ApplyDockingStyle(dsNone, nullptr);
    PlaceFloatingWindow(w);
    // A floating bar shows with its form, and only while it may: a form that hides its floating
    // bars when inactive shows them again on its next activation.
    auto* form = dynamic_cast<TWinControl*>(m->Owner());
    bool showing = form && form->HandleAllocated() && IsWindowVisible(form->Handle());
    // Walks up while the windows are child windows and ends at the first top-level one. A form
    // embedded in another thus counts as not showing when any window above it is minimised.
    for (HWND h = showing ? form->Handle() : nullptr; h; h = (GetWindowLong(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr)
      if (IsIconic(h)) showing = false;
    w->SetVisible(showing && (!m->HideFloatingBarsWhenInactive() || m->IsCustomizing() || m->MainFormActive()));
    return;
  }
  w->SetVisible(true);
}

void TdxBar::PlaceFloatingWindow(TdxBarControl* W) {
  TSize sz = W->CalcSizeForStyle(dsNone);
  W->SetBounds(FFloatLeft, FFloatTop, sz.cx, sz.cy);
  W->RebuildBar();
}

// Left alone while the window is updating or moving, or while the bar is the one being moved,
// since placing it then would interfere with the movement that wrote the new position.
void TdxBar::UpdateBarControlPosition() {
  TdxBarControl* w = GetBarControl();
  if (!w || w->IsUpdating() || w->Moving()) return;
  TdxBars* bars = GetBars();
  if (bars && bars->MovingBar() == this) return;
  // A floating window only moves and sizes: whether it shows is its form's activation's matter.
  if (w->DockingStyle() == dsNone && FDockingStyle == dsNone)
    PlaceFloatingWindow(w);
  else
    PlaceBarControl();
}

// The live index wins over the stored one, because rows added or deleted above shift it. FRow
// answers only when the bar is in no row or its row is no longer listed.
Integer TdxBar::Row() const {
  if (FDockRow) {
    Integer i = FDockRow->DockControl()->IndexOfRow(FDockRow);
    if (i >= 0) return i;
  }
  return FRow;
}

void TdxBar::SetDockRow(TdxDockRow* ARow) {
  if (FDockRow == ARow) return;
  LeaveDockRow();
  FDockRow = ARow;
  if (ARow) ARow->AddBar(this);
}

void TdxBar::LeaveDockRow(bool FreeEmptyRow) {
  TdxDockRow* r = FDockRow;
  if (!r) return;
  // Cleared before the row is told, so a nested call finds nothing to leave. The row may be
  // deleted below and must not be used after that.
  FDockRow = nullptr;
  r->RemoveBar(this);
  if (FreeEmptyRow && r->Bars().empty() && r->GetColCount() == 0) {
    TdxDockControl* d = r->DockControl();
    d->DeleteRow(d->IndexOfRow(r));
  }
}

void TdxBar::SetHidden(bool Value) {
  if (FHidden == Value) return;
  FHidden = Value;
  NotifyChanged();
}

void TdxBar::SetIsMainMenu(bool Value) {
  if (FIsMainMenu == Value) return;
  TdxBarManager* m = GetBarManager();
  if (m) m->BeginUpdate();
  try {
    // A manager has one main menu at most. The old one is demoted through this same method, which
    // also clears FMainMenuBar before the new bar is entered there.
    if (Value && m && m->FMainMenuBar && m->FMainMenuBar != this) m->FMainMenuBar->SetIsMainMenu(false);
    FIsMainMenu = Value;
    if (Value) {
      if (m) m->FMainMenuBar = this;
      // Written straight to the fields, without SetWholeRow and SetMultiLine. Demoting sets both
      // to false whatever they were before the bar became the main menu.
      FWholeRow = true;
      FMultiLine = true;
    } else {
      if (m && m->FMainMenuBar == this) m->FMainMenuBar = nullptr;
      FMultiLine = false;
      FWholeRow = false;
    }
  } catch (...) {
    if (m) m->EndUpdate();
    throw;
  }
  if (m) m->EndUpdate();
  if (!m || !m->IsLoading()) NotifyChanged();
}

// The window is destroyed and made again directly instead of through SetVisible, so the bar counts
// as visible throughout and no visibility event fires.
void TdxBar::SetWholeRow(bool Value) {
  if (FWholeRow == Value) return;
  FWholeRow = Value;
  // A docked bar docks again to take or leave its row.
  if (TdxBarControl* w = GetBarControl(); w && w->DockingStyle() != dsNone) {
    DestroyBarControl();
    ShowBarControl();
  }
}

void TdxBar::SetMultiLine(bool Value) {
  // A main menu stays multi-line: switching it off is ignored until it is demoted.
  if (FMultiLine == Value || (!Value && FIsMainMenu)) return;
  FMultiLine = Value;
  WindowRebuild(true);
}

void TdxBar::SetRow(Integer Value) {
  if (Value < 0) Value = 0;
  if (FDockRow && Row() == Value) return;
  FRow = Value;
  TdxBarManager* m = GetBarManager();
  TdxDockControl* d = GetEffectiveDockControl();
  if (d && m && !m->IsDestroying() && FDockingStyle != dsNone) {
    // Outside an update lock one row is appended at most; inside, rows until the value exists.
    bool many = m->IsUpdateLocked() || m->IsBarsLoading();
    if (Value >= d->GetRowCount()) {
      if (many)
        while (d->GetRowCount() <= Value) d->AddRow();
      else
        d->AddRow();
    }
    // With two rows and a value of 5, one row is appended outside an update lock and the bar lands
    // in min(5, 2) = 2. Under a lock or while bars load, rows are added until there are six and
    // the bar gets index 5.
    TdxDockRow* row = d->GetRow(std::min(Value, d->GetRowCount() - 1));
    SetDockRow(row);
    // A docked window goes with its bar, or its bar's row index would not say where it lies.
    if (TdxBarControl* w = GetBarControl(); w && w->DockControl() == d)
      if (TdxDockCol* col = d->FindCol(w); col && col->Row() != row) {
        TdxDockRow* old = col->Row();
        old->RemoveColOfWindow(w);
        row->AddCol(w);
        // Deleting the emptied row shifts those below it. A bar alone in row 0 that moves to row 1
        // leaves row 0 empty, and Row then answers 0.
        if (old->GetColCount() == 0 && old->Bars().empty()) d->DeleteRow(d->IndexOfRow(old));
      }
  }
  NotifyChanged();
  if (d) d->Rearrange();
}

bool TdxBar::UseRecentItems() const { return FItemLinks ? FItemLinks->UseRecentItems() : true; }

void TdxBar::SetUseRecentItems(bool Value) {
  if (!FItemLinks || FItemLinks->UseRecentItems() == Value) return;
  FItemLinks->SetUseRecentItems(Value);
  WindowRebuild(false);
}

// While the manager loads, the value is only kept for ApplyLoadedState. Otherwise the window goes
// before the flag is cleared and comes after it is set, and the event fires last, when flag and
// window agree. During loading of the form no window is made here.
void TdxBar::SetVisible(bool Value) {
  TdxBarManager* m = GetBarManager();
  if (Value && m && m->IsDestroying()) return;
  // Hiding a bar that waits for its site's window drops it from the waiting list.
  if (!Value && m) m->RemoveRestoringBar(this);
  if (m && m->IsComponentLoading()) {
    if (Value != FVisible) FHiddenAsEmpty = false;
    FLoadedVisible = Value;
    return;
  }
  if (FVisible == Value) return;
  // Shown or hidden on purpose: the manager no longer brings it back with its links.
  FHiddenAsEmpty = false;
  const bool hadWindow = !Value && GetBarControl();
  if (!Value) DestroyBarControl();
  FVisible = Value;
  // The site laid itself out while the window went and the bar still counted as shown: once
  // more, so what is placed beside it (a ribbon's quick access band) no longer keeps its room.
  if (hadWindow)
    if (TdxDockControl* d = GetEffectiveDockControl()) d->Rearrange();
  if (Value && m && !m->IsLoading()) ShowBarControl();
  NotifyChanged();
  if (m && !m->IsDestroying() && m->FOnBarVisibleChange.Assigned()) m->FOnBarVisibleChange(m, this);
}

// Carries out what the setters put aside during loading. It has to run after the manager's
// component loading has ended, or SetDockingStyle and SetVisible would merely store the values
// again.
void TdxBar::ApplyLoadedState() {
  FPredefined = true;
  if (FDockControl && FDockControl->BarManager() != GetBarManager()) FDockControl = nullptr;
  // A bar that a dock site took while the form was read (a ribbon group) stays in that site.
  if (!FDockControl) SetDockingStyle(FLoadedDockingStyle);
  SetVisible(FLoadedVisible);
  // SetVisible returns early when the flag already has this value, and makes no window while the
  // manager still loads. This call makes up for both and does nothing if the window exists.
  if (FVisible) ShowBarControl();
}

// The order carries meaning: SetIsMainMenu overwrites the whole-row flag, so SetWholeRow follows
// it, and positions are set before the docking place that uses them.
void TdxBar::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TdxBar*>(Source);
  if (!src) {
    TcxComponentCollectionItem::Assign(Source);
    return;
  }
  SetAllowClose(src->FAllowClose);
  SetAllowCustomizing(src->FAllowCustomizing);
  SetAllowQuickCustomizing(src->FAllowQuickCustomizing);
  SetAllowReset(src->FAllowReset);
  SetBorderStyle(src->FBorderStyle);
  SetCaption(src->FCaption);
  SetCaptionButtons(src->CaptionButtons());
  SetDockedDockControl(src->FDockedDockControl);
  SetDockedDockingStyle(src->DockedDockingStyle());
  SetDockedLeft(src->FDockedLeft);
  SetDockedTop(src->FDockedTop);
  SetFloatLeft(src->FFloatLeft);
  SetFloatTop(src->FFloatTop);
  SetFloatClientWidth(src->FFloatClientWidth);
  SetFloatClientHeight(src->FFloatClientHeight);
  SetHidden(src->FHidden);
  SetIsMainMenu(src->FIsMainMenu);
  SetItemLinks(src->ItemLinks());
  SetNotDocking(src->FNotDocking);
  SetOldName(src->FOldName);
  SetOneOnRow(src->FOneOnRow);
  SetRotateWhenVertical(src->FRotateWhenVertical);
  SetRow(src->Row());
  SetShowMark(src->FShowMark);
  SetSizeGrip(src->FSizeGrip);
  SetWholeRow(src->FWholeRow);
  SetDockingStyleAndControl(src->DockingStyle(), src->FDockControl);
  SetUseRecentItems(src->UseRecentItems());
  SetUseRestSpace(src->FUseRestSpace);
  SetColor(src->FColor);
  SetFont(src->Font());
  // Setting the font has just marked it as the bar's own. This puts the source's flag back, and
  // when that is false the manager's font is taken again.
  SetUseOwnFont(src->FUseOwnFont);
  // Last, so that a bar that becomes visible here gets its window with all the other settings in
  // place.
  SetVisible(src->FVisible);
}

// ---------------------------------------------------------------------------------------------
// Bar collection

VC_IMPLEMENT_CLASS(TdxBars) {}

TdxBars::TdxBars(TdxBarManager* ABarManager)
    : TcxComponentCollection(ABarManager, TdxBar::StaticClass()), FBarManager(ABarManager) {
  // One site per edge; a floating bar has none. The slot is the distance from dsLeft, so the four
  // edge styles must follow one another in the enumeration, starting with dsLeft.
  for (TdxBarDockingStyle s : {dsLeft, dsTop, dsRight, dsBottom})
    FDockControls[s - dsLeft] = new TdxDockControl(ABarManager, s);
}

TdxBars::~TdxBars() {
  for (TdxDockControl*& d : FDockControls) {
    TdxDockControl* gone = d;
    // The slot is emptied before the site is deleted, so code that asks for the edge's site during
    // its destruction gets null and not a half-destroyed object.
    d = nullptr;
    delete gone;
  }
}

TdxDockControl* TdxBars::GetDockControl(TdxBarDockingStyle Style) const {
  // dsNone has no slot and must be answered before the index is formed.
  return Style == dsNone ? nullptr : FDockControls[Style - dsLeft];
}

// Forgets a site that goes on its own, so the destructor does not delete it a second time. A site
// not among the four changes nothing.
void TdxBars::DockControlDestroyed(TdxDockControl* ADockControl) {
  for (TdxDockControl*& d : FDockControls)
    if (d == ADockControl) d = nullptr;
}

void TdxBars::RebuildAllBars() {
  for (Integer i = 0; i < Count(); ++i)
    if (TdxBarControl* w = GetBar(i)->GetBarControl()) w->LinksChanged();
}

TdxBar* TdxBars::Add() { return static_cast<TdxBar*>(AddNewItem()); }

String TdxBars::MakeUniqueName(const String& ABase) const { return FBarManager->MakeUniqueBarName(ABase); }

void TdxBars::NameNewItem(TcxComponentCollectionItem* AItem) {
  // Only a nameless bar is named, so a name it already has stays. A manager called Manager1 gives
  // Manager1Bar as the base that is then made unique.
  if (AItem->Name().empty()) AItem->SetName(MakeUniqueName(FBarManager->Name() + "Bar"));
}

void TdxBars::ApplyChange(TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction) {
  TcxComponentCollection::ApplyChange(AItem, AAction);
  // Of the collection's notifications only a changed item marks the manager as modified here; the
  // others just go through the base class.
  if (AAction == caItemChanged) FBarManager->MarkModified();
}
