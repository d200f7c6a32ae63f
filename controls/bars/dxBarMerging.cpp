// Merging around customizing and for MDI children: the main menu of the active child's manager
// merges into the main form's main menu, and a maximized child shows its window menu there.
#include "dxBar.h"
#include "dxBarControls.h"
#include "dxBarFinally.h"
#include "dxBarRoutines.h"
#include "dxBarSystemMenu.h"
#include "dxBarDesignController.h"

#include <algorithm>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Merge data

TdxBarMergeData::TdxBarMergeData() : FNotificator(std::make_unique<TcxFreeNotificator>(nullptr)) {
  // std::erase takes out each entry equal to the freed bar, so a bar saved twice leaves no stale
  // pointer behind. The cast result is only compared, not dereferenced, which matters as the bar
  // is already on its way out.
  FNotificator->SetOnFreeNotification([this](TComponent* C) { std::erase(FSaved, static_cast<TdxBar*>(C)); });
}

// The watches end while FSaved still names the watched bars. The handler is then detached because
// it captures this.
TdxBarMergeData::~TdxBarMergeData() {
  ClearSavedMergedBars();
  FNotificator->SetOnFreeNotification(nullptr);
}

// Appends to what is already there. Bars put into a caller's List are not watched, so the caller
// must keep track of their lifetime; without a List they go to FSaved and are watched.
void TdxBarMergeData::SaveMergedBars(const std::vector<TdxBar*>& Merged, std::vector<TdxBar*>* List) {
  std::vector<TdxBar*>& to = List ? *List : FSaved;
  to.insert(to.end(), Merged.begin(), Merged.end());
  if (!List) WatchSavedMergedBars();
}

void TdxBarMergeData::ClearSavedMergedBars() {
  for (TdxBar* b : FSaved) FNotificator->UnwatchComponent(b);
  FSaved.clear();
}

void TdxBarMergeData::WatchSavedMergedBars() {
  for (TdxBar* b : FSaved) FNotificator->WatchComponent(b);
}

// ---------------------------------------------------------------------------------------------
// The manager's merging

void TdxBarManager::UnmergeBars(TdxBarManager* AManager, bool ForCustomizing) {
  // This path hands AManager to every bar and returns without saving merges. The customizing path
  // below ignores AManager and saves each bar's merges before cancelling them.
  if (!ForCustomizing) {
    for (Integer i = 0; i < FBars->Count(); ++i) FBars->GetBar(i)->CancelMergeAll(AManager, true);
    return;
  }
  // bars of this manager merged into one of its bars show again as they were before merging
  std::vector<TcxObjectLink*> own;
  // Collected before the loop below cancels the merges, since MergedWith is what singles these
  // bars out. Links are used instead of pointers because a bar may be gone by the time it is shown
  // again.
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TdxBar* b = FBars->GetBar(i); b->MergedWith() && b->MergedWith()->GetBarManager() == this)
      own.push_back(CreateObjectLink(b));
  TdxBarFinally release{[&own] {
    for (TcxObjectLink* l : own) ReleaseObjectLink(l);
  }};
  // Cancelling may shorten the bar list, so the index is checked again on each pass. If three of
  // five bars vanish while i is 4, Count is 2, and 3 and 2 are skipped before bar 1 is handled.
  for (Integer i = FBars->Count() - 1; i >= 0; --i) {
    if (i >= FBars->Count()) continue;
    TdxBar* b = FBars->GetBar(i);
    TcxObjectLink* link = CreateObjectLink(b);
    TdxBarFinally releaseBar{[link] { ReleaseObjectLink(link); }};
    // Saving has to come first, as cancelling undoes what is to be saved. The link then tells
    // whether the bar survived the saving.
    b->SaveMerges();
    if (link->Ref) b->CancelMergeAll(nullptr, false);
  }
  for (TcxObjectLink* l : own)
    if (auto* b = static_cast<TdxBar*>(l->Ref)) b->SetVisibleKeepingFormBounds(b->VisibleBeforeMerging());
}

// Counterpart of the customizing path of UnmergeBars, which calls SaveMerges on the bars.
void TdxBarManager::RestoreMergedBars() {
  for (Integer i = 0; i < FBars->Count(); ++i) FBars->GetBar(i)->RestoreMerges();
}

// Event handlers run in here and may destroy this manager, so self->Ref is tested after them
// before members are touched again.
void TdxBarManager::MDIStateChanged(Integer Kind, HWND ChildWindow) {
  TcxObjectLink* self = CreateObjectLink(this);
  TdxBarFinally releaseSelf{[self] { ReleaseObjectLink(self); }};
  bool locked = false;
  // Locks on the first real change and at most once. An update already locked from outside is left
  // alone, and locked stays false so that no unmatched EndUpdate follows.
  auto lock = [&] {
    if (!locked && !IsUpdateLocked()) {
      BeginUpdate();
      locked = true;
    }
  };
  {
    TdxBarFinally unlock{[&] {
      if (locked && self->Ref) EndUpdate(true);
    }};
    // The handle may belong to a window already destroyed, hence IsWindow before IsZoomed.
    bool maximized = ChildWindow && IsWindow(ChildWindow) && IsZoomed(ChildWindow);
    if (FMainMenuBar) {
      if (Kind != 1 && maximized) {
        lock();
        AddSystemMenuSubItem(ChildWindow);
      } else if ((Kind == 1 || (Kind == 2 && !maximized)) && HasInternalItems()) {
        lock();
        ClearInternalItems();
      }
    }
    TdxBarManager* child = ChildWindow ? FindOwnedBarManager(FindControl(ChildWindow)) : nullptr;
    // A child window can lead back to this very manager, which must not merge with itself.
    if (child == this) child = nullptr;
    // Kind 0 merges for a maximized child or under FAlwaysMerge, and Kind 1 unmerges. Kind 2
    // follows the maximized state, but does nothing under FAlwaysMerge. So Kind 0 with a child
    // that is not maximized and FAlwaysMerge off stays at none.
    enum { none, merge, unmerge } decision = none;
    if (Kind == 2 && FAlwaysMerge)
      decision = none;
    else if ((Kind == 0 || Kind == 2) && (FAlwaysMerge || maximized))
      decision = merge;
    else if (Kind == 1 || (Kind == 2 && !maximized))
      decision = unmerge;
    TdxBar* childMenu = child ? child->FMainMenuBar : nullptr;
    if (FMainMenuBar && childMenu && decision != none) {
      lock();
      if (decision == merge) {
        if (OnMenuMerge.Assigned()) {
          OnMenuMerge(this, child, true);
          // the handler moves the links; the bars only note the merge
          if (self->Ref && FMainMenuBar && !childMenu->MergedWith()) {
            childMenu->FMergedWith = FMainMenuBar;
            FMainMenuBar->FMergedBars.push_back(childMenu);
            // Noted before the bar is hidden; the unmerge branch reads it back to decide whether
            // the bar shows again.
            childMenu->FVisibleBeforeMerging = childMenu->Visible();
            childMenu->SetVisibleKeepingFormBounds(false);
          }
        } else if (childMenu->MergedWith() != FMainMenuBar) {
          FMainMenuBar->Merge(childMenu);
        }
      } else {
        // A copy, because cancelling the merge changes FMergedBars, and the bars are still needed
        // for the last loop.
        std::vector<TdxBar*> merged = FMainMenuBar->FMergedBars;
        std::vector<TcxObjectLink*> links;
        for (TdxBar* b : merged) links.push_back(CreateObjectLink(b));
        TdxBarFinally release{[&links] {
          for (TcxObjectLink* l : links) ReleaseObjectLink(l);
        }};
        FMainMenuBar->CancelMergeOf(nullptr, false);
        if (OnMenuMerge.Assigned() && self->Ref) OnMenuMerge(this, child, false);
        for (TcxObjectLink* l : links)
          if (auto* b = static_cast<TdxBar*>(l->Ref)) b->SetVisibleKeepingFormBounds(b->VisibleBeforeMerging());
      }
    }
    if (self->Ref && OnMerge.Assigned() && child && decision != none) OnMerge(this, child, decision == merge);
  }
  // The block above has closed, so the update lock is released before the handlers run. The data
  // lives on the stack and is valid only during the call.
  if (!self->Ref) return;
  TdxBarMDIStateChangeEventData data{Kind, ChildWindow};
  FMDIStateHandlers.InvokeHandlers(this, &data);
}

void TdxBarManager::AddSystemMenuSubItem(HWND ChildWindow) {
  // With FALSE, GetSystemMenu returns the window's menu handle, or null for a window without one;
  // then no item is made.
  if (!FMainMenuBar || !GetSystemMenu(ChildWindow, FALSE)) return;
  auto* item = new TSystemMenuSubItem(Owner());
  // Both ways put the item under FInternalItems, from where ClearInternalItems deletes it.
  if (TdxBarDesignController* d = GetBarDesignController())
    d->RegisterInternalItem(item, &FInternalItems);
  else
    FInternalItems.Add(item);
  item->SetChildWindow(ChildWindow);
  // Index 0 puts the window menu in front of the other items.
  if (TdxBarItemLink* l = FMainMenuBar->ItemLinks()->AddItemLink(item)) l->SetIndex(0);
}

void TdxBarManager::ClearInternalItems() {
  // each item takes its links along
  while (FInternalItems.Count() > 0) {
    // Taken out of the list before it is deleted, so the list holds no dead item. Count is read
    // anew on each pass.
    auto* c = static_cast<TComponent*>(FInternalItems.Items(FInternalItems.Count() - 1));
    FInternalItems.Extract(c);
    delete c;
  }
}
