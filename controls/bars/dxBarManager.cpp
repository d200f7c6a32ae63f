// The bar manager and its categories.
#include "dxBar.h"
#include "dxBarCustDialogs.h"
#include "dxBarCustForm.h"
#include "StdCtl.h"
#include "dxBarPainters.h"
#include "dxBarControls.h"
#include "dxBarDesignController.h"
#include "dxBarFinally.h"
#include "dxBarRoutines.h"
#include "dxBarStrs.h"

#include "ImgList.h"
#include "cxControls.h"
#include "cxLookAndFeels.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Categories

VC_IMPLEMENT_CLASS(TdxBarManagerCategories) {}

// A manager that is being loaded takes its category names from the stream, so the default one is
// added only when there is no manager or it is not loading.
TdxBarManagerCategories::TdxBarManagerCategories(TdxBarManager* ABarManager) : FBarManager(ABarManager) {
  if (!FBarManager || !FBarManager->IsComponentLoading()) Add(ResolveResString(dxSBAR_CATEGORYDEFAULT));
}

TdxBarManagerCategories::~TdxBarManagerCategories() { ClearObjects(); }

// The list's object slots hold the category data. Null means either a bad index or a category
// whose settings were never touched, and the manager's getters read the second case as visible
// with ivAlways.
TdxBarCategoryData* TdxBarManagerCategories::Data(Integer Index) const {
  return IsIndexValid(Index) ? static_cast<TdxBarCategoryData*>(GetObject(Index)) : nullptr;
}

// Creates the data on first need, so the list holds objects just for categories that were given a
// setting. The list owns them: ClearObject and the destructor delete them. The result is still
// null for a bad index.
TdxBarCategoryData* TdxBarManagerCategories::NeedData(Integer Index) {
  TdxBarCategoryData* d = Data(Index);
  if (!d && IsIndexValid(Index)) {
    d = new TdxBarCategoryData;
    PutObject(Index, d);
  }
  return d;
}

void TdxBarManagerCategories::ClearObject(Integer Index) {
  if (!IsIndexValid(Index)) return;
  delete Data(Index);
  // The slot is emptied along with the delete, so a later Data call creates fresh data instead of
  // returning a dangling pointer.
  PutObject(Index, nullptr);
}

void TdxBarManagerCategories::ClearObjects() {
  for (Integer i = 0; i < Count(); ++i) ClearObject(i);
}

// The data objects go first, because once the base class has dropped the entries their slots can
// no longer be reached.
void TdxBarManagerCategories::Clear() {
  ClearObjects();
  TStringList::Clear();
}

// Adds names alone; the category data of the source is not taken over. Adding a list of two names
// to itself gives four, the first two repeated.
void TdxBarManagerCategories::AddStrings(const TStrings* Strings) {
  if (!Strings) return;
  BeginUpdate();
  TdxBarFinally end{[this] { EndUpdate(); }};
  // Read the count once: a list added to itself grows meanwhile.
  const Integer n = Strings->Count();
  for (Integer i = 0; i < n; ++i) Add(Strings->Strings(i));
}

// Returns a snapshot, so callers may change the category of the items, or delete them, while
// walking it. It is empty for an invalid index or without a manager.
std::vector<TdxBarItem*> TdxBarManagerCategories::ItemsOf(Integer Index) const {
  std::vector<TdxBarItem*> r;
  if (FBarManager) FBarManager->GetCategoryItems(Index, r);
  return r;
}

// Writes the field directly instead of calling the item's setter: this is plain renumbering that
// keeps the items in step with the list.
void TdxBarManagerCategories::SetCategoryOf(const std::vector<TdxBarItem*>& AItems, Integer Index) {
  for (TdxBarItem* i : AItems) i->FCategory = Index;
}

// NewIndex is checked for being negative but not against the count, so the caller must make sure
// that the category exists.
void TdxBarManagerCategories::SetItemsCategory(Integer OldIndex, Integer NewIndex) {
  if (IsIndexValid(OldIndex) && NewIndex >= 0) SetCategoryOf(ItemsOf(OldIndex), NewIndex);
}

// Deleting a category deletes its items too, and the items of later categories move down by one.
// With categories 0 to 3, deleting 1 frees the items of 1, then turns 2 into 1 and 3 into 2.
// During Move it is a bare list operation, which also leaves the category's data object alive.
void TdxBarManagerCategories::Delete(Integer Index) {
  if (FMoving) {
    TStringList::Delete(Index);
    return;
  }
  if (IsIndexValid(Index)) {
    for (TdxBarItem* i : ItemsOf(Index)) delete i;
    // The shift runs upwards, so each target number has already been vacated, and it comes before
    // the entry is removed, because ItemsOf returns nothing for an index that is no longer valid.
    for (Integer j = Index + 1; j < Count(); ++j) SetCategoryOf(ItemsOf(j), j - 1);
    ClearObject(Index);
    TStringList::Delete(Index);
  }
  // The list is never left empty here: removing the last category puts the default one back.
  if (Count() == 0) Add(ResolveResString(dxSBAR_CATEGORYDEFAULT));
}

void TdxBarManagerCategories::Insert(Integer Index, const String& S) {
  // A place outside the list is ignored like every other bad index.
  if (Index < 0 || Index > Count()) return;
  // Items at or after the new place move up by one, from the last category down. Going upwards
  // would merge them: items moved from 1 to 2 would be picked up again with those of 2 and carried
  // on to 3. Inserting at the end shifts nothing.
  if (!FMoving && IsIndexValid(Index))
    for (Integer j = Count() - 1; j >= Index; --j) SetCategoryOf(ItemsOf(j), j + 1);
  TStringList::Insert(Index, S);
}

void TdxBarManagerCategories::Exchange(Integer Index1, Integer Index2) {
  if (!IsIndexValid(Index1) || !IsIndexValid(Index2)) return;
  // Both sets are gathered before either is changed; otherwise the items of the first category
  // would already count as members of the second and be sent back.
  std::vector<TdxBarItem*> a = ItemsOf(Index1), b = ItemsOf(Index2);
  SetCategoryOf(a, Index2);
  SetCategoryOf(b, Index1);
  TStringList::Exchange(Index1, Index2);
}

// The items are renumbered first and the list entry is moved afterwards. Moving 1 to 3 turns the
// items of 2 into 1 and those of 3 into 2, and gives the moved ones 3. Moving 3 to 1 shifts the
// ones between upwards instead.
void TdxBarManagerCategories::Move(Integer CurIndex, Integer NewIndex) {
  if (!IsIndexValid(CurIndex) || !IsIndexValid(NewIndex) || CurIndex == NewIndex) return;
  std::vector<TdxBarItem*> moved = ItemsOf(CurIndex);
  // Parked under a number no valid index can have, so that no ItemsOf call during the shift picks
  // these items up.
  SetCategoryOf(moved, -1000);
  if (CurIndex < NewIndex)
    for (Integer j = CurIndex; j < NewIndex; ++j) SetCategoryOf(ItemsOf(j + 1), j);
  else
    for (Integer j = CurIndex; j > NewIndex; --j) SetCategoryOf(ItemsOf(j - 1), j);
  SetCategoryOf(moved, NewIndex);
  // While this is set, Delete and Insert touch nothing but the list. The items are already
  // renumbered, and a normal Delete would destroy those of the category being moved. The flag is
  // cleared even if the base class raises.
  FMoving = true;
  TdxBarFinally restore{[this] { FMoving = false; }};
  TStringList::Move(CurIndex, NewIndex);
}

// The settings in the data objects are no part of the strings, so they are stored as two extra
// lists matched to the categories by position.
void TdxBarManagerCategories::DefineProperties(TFiler& Filer) {
  TStringList::DefineProperties(Filer);
  Filer.DefineProperty(
      "ItemsVisibles", [this](TReader& r) { ReadItemsVisibles(r); }, [this](TWriter& w) { WriteItemsVisibles(w); },
      true);
  Filer.DefineProperty(
      "Visibles", [this](TReader& r) { ReadVisibles(r); }, [this](TWriter& w) { WriteVisibles(w); }, true);
}

void TdxBarManagerCategories::ReadItemsVisibles(TReader& Reader) {
  BeginUpdate();
  TdxBarFinally end{[this] { EndUpdate(); }};
  Reader.ReadListBegin();
  for (Integer i = 0; !Reader.EndOfList(); ++i) {
    // The value is read before it is judged, so that a surplus or out-of-range entry is dropped
    // and the reader stays in step with the list.
    Integer v = Reader.ReadInteger();
    if (i < Count() && FBarManager && v >= ivNever && v <= ivAlways)
      FBarManager->SetCategoryItemsVisible(i, static_cast<TdxBarItemVisible>(v));
  }
  Reader.ReadListEnd();
}

void TdxBarManagerCategories::WriteItemsVisibles(TWriter& Writer) {
  Writer.WriteListBegin();
  // One value is written for each category, defaults included, because reading back matches by
  // position and a gap would shift the rest.
  for (Integer i = 0; i < Count(); ++i)
    Writer.WriteInteger(FBarManager ? FBarManager->GetCategoryItemsVisible(i) : ivAlways);
  Writer.WriteListEnd();
}

void TdxBarManagerCategories::ReadVisibles(TReader& Reader) {
  BeginUpdate();
  TdxBarFinally end{[this] { EndUpdate(); }};
  Reader.ReadListBegin();
  for (Integer i = 0; !Reader.EndOfList(); ++i) {
    bool v = Reader.ReadBoolean();
    // Entries beyond the number of categories are read and dropped. SetCategoryVisible creates no
    // data for a category that already has the value, so a list of true values leaves the slots
    // empty.
    if (i < Count() && FBarManager) FBarManager->SetCategoryVisible(i, v);
  }
  Reader.ReadListEnd();
}

void TdxBarManagerCategories::WriteVisibles(TWriter& Writer) {
  Writer.WriteListBegin();
  for (Integer i = 0; i < Count(); ++i) Writer.WriteBoolean(FBarManager ? FBarManager->IsCategoryVisible(i) : true);
  Writer.WriteListEnd();
}

// ---------------------------------------------------------------------------------------------
// Manager

VC_IMPLEMENT_CLASS(TdxBarManager) {
  c.Property("AllowReset", &TdxBarManager::AllowReset, &TdxBarManager::SetAllowReset).Default(true);
  c.Property("AutoHideEmptyBars", &TdxBarManager::AutoHideEmptyBars, &TdxBarManager::SetAutoHideEmptyBars)
      .Default(false);
  // These defaults have to agree with the values a new manager starts with, since a value equal to
  // its default is one that streaming may leave out.
  c.Property("ButtonArrowWidth", &TdxBarManager::ButtonArrowWidth, &TdxBarManager::SetButtonArrowWidth).Default(11);
  c.Property("CanCustomize", &TdxBarManager::CanCustomize, &TdxBarManager::SetCanCustomize).Default(true);
  c.Property("Categories", &TdxBarManager::Categories, &TdxBarManager::SetCategories).TypeName("TStrings");
  c.Property("IniFileName", &TdxBarManager::IniFileName, &TdxBarManager::SetIniFileName);
  c.Property("LargeButtonArrowWidth", &TdxBarManager::LargeButtonArrowWidth,
             &TdxBarManager::SetLargeButtonArrowWidth)
      .Default(13);
  c.Property("MenuAnimations", &TdxBarManager::MenuAnimations, &TdxBarManager::SetMenuAnimations).Default(maNone);
  c.Property("MenusShowRecentItemsFirst", &TdxBarManager::MenusShowRecentItemsFirst,
             &TdxBarManager::SetMenusShowRecentItemsFirst)
      .Default(true);
  c.Property("MostRecentItemsPercents", &TdxBarManager::MostRecentItemsPercents,
             &TdxBarManager::SetMostRecentItemsPercents)
      .Default(95);
  c.Property("NotDocking", &TdxBarManager::NotDocking, &TdxBarManager::SetNotDocking).Default(TdxBarDockingStyles());
  c.Property("RegistryPath", &TdxBarManager::RegistryPath, &TdxBarManager::SetRegistryPath);
  c.Property("ShowFullMenusAfterDelay", &TdxBarManager::ShowFullMenusAfterDelay,
             &TdxBarManager::SetShowFullMenusAfterDelay)
      .Default(true);
  c.Property("ShowHint", &TdxBarManager::ShowHint, &TdxBarManager::SetShowHint).Default(true);
  c.Property("ShowHintForDisabledItems", &TdxBarManager::ShowHintForDisabledItems,
             &TdxBarManager::SetShowHintForDisabledItems)
      .Default(true);
  c.Property("ShowShortCutInHint", &TdxBarManager::ShowShortCutInHint, &TdxBarManager::SetShowShortCutInHint)
      .Default(false);
  c.Property("StoreInIniFile", &TdxBarManager::StoreInIniFile, &TdxBarManager::SetStoreInIniFile).Default(false);
  c.Property("StoreInRegistry", &TdxBarManager::StoreInRegistry, &TdxBarManager::SetStoreInRegistry).Default(false);
  c.Property("Style", &TdxBarManager::Style, &TdxBarManager::SetStyle).Default(bmsEnhanced);
  c.Property("SunkenBorder", &TdxBarManager::SunkenBorder, &TdxBarManager::SetSunkenBorder).Default(false);
  c.Property("AutoDockColor", &TdxBarManager::AutoDockColor, &TdxBarManager::SetAutoDockColor).Default(true);
  // The colour is stored just when it was chosen by hand; with AutoDockColor on it is derived and
  // would only freeze one look into the form.
  c.Property("DockColor", &TdxBarManager::DockColor, &TdxBarManager::SetDockColor)
      .TypeName("TColor")
      .Stored([](const TdxBarManager& m) { return !m.AutoDockColor(); });
  c.Property("ImageOptions", &TdxBarManager::ImageOptions, &TdxBarManager::SetImageOptions);
  c.Property("PopupMenuLinks", &TdxBarManager::PopupMenuLinks, &TdxBarManager::SetPopupMenuLinks)
      .Stored([](const TdxBarManager& m) { return m.PopupMenuLinks()->Count() > 0; });
  // Older streams hold the image options on the manager itself: read, never written.
  c.Property("Images", &TdxBarManager::Images, &TdxBarManager::SetImages).Stored(false);
  c.Property("LargeImages", &TdxBarManager::LargeImages, &TdxBarManager::SetLargeImages).Stored(false);
  c.Property("HotImages", &TdxBarManager::HotImages, &TdxBarManager::SetHotImages).Stored(false);
  c.Property("DisabledImages", &TdxBarManager::DisabledImages, &TdxBarManager::SetDisabledImages).Stored(false);
  c.Property("DisabledLargeImages", &TdxBarManager::DisabledLargeImages, &TdxBarManager::SetDisabledLargeImages)
      .Stored(false);
  c.Property("ImageListBkColor", &TdxBarManager::ImageListBkColor, &TdxBarManager::SetImageListBkColor)
      .Stored(false).TypeName("TColor");
  c.Property("LargeIcons", &TdxBarManager::LargeIcons, &TdxBarManager::SetLargeIcons).Stored(false);
  c.Property("MakeDisabledImagesFaded", &TdxBarManager::MakeDisabledImagesFaded,
             &TdxBarManager::SetMakeDisabledImagesFaded)
      .Stored(false);
  c.Property("StretchGlyphs", &TdxBarManager::StretchGlyphs, &TdxBarManager::SetStretchGlyphs).Stored(false);
  c.Property("UseLargeImagesForLargeIcons", &TdxBarManager::UseLargeImagesForLargeIcons,
             &TdxBarManager::SetUseLargeImagesForLargeIcons)
      .Stored(false);
  c.Property("UseF10ForMenu", &TdxBarManager::UseF10ForMenu, &TdxBarManager::SetUseF10ForMenu).Default(true);
  c.Property("HideFloatingBarsWhenInactive", &TdxBarManager::HideFloatingBarsWhenInactive,
             &TdxBarManager::SetHideFloatingBarsWhenInactive)
      .Default(true);
  c.Property("UseFullReset", &TdxBarManager::UseFullReset, &TdxBarManager::SetUseFullReset).Default(false);
  c.Property("WaitForDockingTime", &TdxBarManager::WaitForDockingTime, &TdxBarManager::SetWaitForDockingTime)
      .Default(21);
  c.Property("Backgrounds", &TdxBarManager::Backgrounds, &TdxBarManager::SetBackgrounds);
  c.Property("Font", &TdxBarManager::Font, &TdxBarManager::SetFont);
  c.Property("LookAndFeel", &TdxBarManager::LookAndFeel, &TdxBarManager::SetLookAndFeel);
  c.Property("Scaled", &TdxBarManager::Scaled, &TdxBarManager::SetScaled).Default(true);
  c.Property("UseSystemFont", &TdxBarManager::UseSystemFont, &TdxBarManager::SetUseSystemFont).NoDefault();
  c.Property("OnClickItem", &TdxBarManager::OnClickItem, &TdxBarManager::SetOnClickItem);
  c.Property("AllowCallFromAnotherForm", &TdxBarManager::AllowCallFromAnotherForm,
             &TdxBarManager::SetAllowCallFromAnotherForm)
      .Default(false);
  c.Property("AlwaysMerge", &TdxBarManager::AlwaysMerge, &TdxBarManager::SetAlwaysMerge).Default(false);
  c.Property("AlwaysSaveText", &TdxBarManager::AlwaysSaveText, &TdxBarManager::SetAlwaysSaveText).Default(false);
  c.Property("AutoAlignBars", &TdxBarManager::AutoAlignBars, &TdxBarManager::SetAutoAlignBars).Default(false);
  c.Property("FlatCloseButton", &TdxBarManager::FlatCloseButton, &TdxBarManager::SetFlatCloseButton).Default(false);
  c.Property("HelpButtonGlyph", &TdxBarManager::HelpButtonGlyph, &TdxBarManager::SetHelpButtonGlyph);
  c.Property("HelpContext", &TdxBarManager::HelpContext, &TdxBarManager::SetHelpContext).Default(0);
  c.Property("ShowCloseButton", &TdxBarManager::ShowCloseButton, &TdxBarManager::SetShowCloseButton).Default(false);
  c.Property("ShowHelpButton", &TdxBarManager::ShowHelpButton, &TdxBarManager::SetShowHelpButton).Default(false);
  using M = TdxBarManager;
  c.Property("OnBarAdd", &M::OnBarAdd, &M::SetOnBarAdd);
  c.Property("OnBarAfterReset", &M::OnBarAfterReset, &M::SetOnBarAfterReset);
  c.Property("OnBarBeforeReset", &M::OnBarBeforeReset, &M::SetOnBarBeforeReset);
  c.Property("OnBarClose", &M::OnBarClose, &M::OnBarClose);
  c.Property("OnBarDelete", &M::OnBarDelete, &M::SetOnBarDelete);
  c.Property("OnBarDockingStyleChange", &M::OnBarDockingStyleChange, &M::OnBarDockingStyleChange);
  c.Property("OnBarVisibleChange", &M::OnBarVisibleChange, &M::SetOnBarVisibleChange);
  c.Property("OnCloseButtonClick", &M::OnCloseButtonClick, &M::OnCloseButtonClick);
  c.Property("OnDocking", &M::OnDocking, &M::OnDocking);
  c.Property("OnHelpButtonClick", &M::OnHelpButtonClick, &M::OnHelpButtonClick);
  c.Property("OnHideCustomizingForm", &M::OnHideCustomizingForm, &M::OnHideCustomizingForm);
  c.Property("OnItemLinkAdd", &M::OnItemLinkAdd, &M::SetOnItemLinkAdd);
  c.Property("OnItemLinkChange", &M::OnItemLinkChange, &M::SetOnItemLinkChange);
  c.Property("OnItemLinkDelete", &M::OnItemLinkDelete, &M::SetOnItemLinkDelete);
  c.Property("OnMenuMerge", &M::OnMenuMerge, &M::OnMenuMerge);
  c.Property("OnMerge", &M::OnMerge, &M::OnMerge);
  c.Property("OnMergeItemLink", &M::OnMergeItemLink, &M::OnMergeItemLink);
  c.Property("OnShowCustomizingForm", &M::OnShowCustomizingForm, &M::OnShowCustomizingForm);
  c.Property("OnShowCustomizingPopup", &M::OnShowCustomizingPopup, &M::OnShowCustomizingPopup);
  c.Property("OnShowToolbarsPopup", &M::OnShowToolbarsPopup, &M::OnShowToolbarsPopup);
}

// Both checks run before anything is allocated or registered, so a refused manager leaves nothing.
TComponent* TdxBarManager::CheckedOwner(TComponent* AOwner) {
  // Without an owner the application's main form is used. If that is missing too, the cast below
  // gives null and the same error is raised as for an owner that is not a windowed control.
  if (!AOwner && Application) AOwner = Application->MainForm();
  if (!dynamic_cast<TWinControl*>(AOwner)) throw Exception(ResolveResString(dxSBAR_WRONGOWNER));
  if (FindOwnedBarManager(AOwner)) throw Exception(ResolveResString(dxSBAR_ONEMANAGERONLY));
  return AOwner;
}

// The order of construction matters: a helper has to exist before a setter or handler works with
// it. The look and feel precedes ApplyStyle, and FFont with its handler precedes SetUseSystemFont.
TdxBarManager::TdxBarManager(TComponent* AOwner) : TComponent(CheckedOwner(AOwner)) {
  RegisterBarManager(this);
  FBackgrounds = std::make_unique<TdxBarBackgrounds>(this);
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->SetOnChanged([this](TcxLookAndFeel*, TcxLookAndFeelValues) {
    // The look and feel can still report changes while the manager is going down, when there is no
    // style left to apply.
    if (!IsDestroying()) ApplyStyle();
  });
  ApplyStyle();
  FBarCaptionFont = std::make_unique<TFont>();
  FEditFont = std::make_unique<TFont>();
  FFont = std::make_unique<TFont>();
  FFont->SetOnChange([this](TObject* s) { FontChanged(s); });
  FHelpButtonGlyph = std::make_unique<TBitmap>();
  FHelpButtonGlyph->SetOnChange([this](TObject*) {
    MarkModified();
    RefreshCustomizingFormHelpButton();
  });
  SetUseSystemFont(true);
  CreateColors();
  FCategories = std::make_unique<TdxBarManagerCategories>(this);
  // Set after the list is built, so the default category added by its constructor does not mark
  // the manager as modified.
  FCategories->SetOnChange([this](TObject*) { MarkModified(); });
  FDragInfo = std::make_unique<TdxBarDragInfo>(this);
  FImageOptions = std::make_unique<TdxBarImageOptions>(this);
  using O = TdxBarImageOptions;
  FImageOptions->ChangeLink(O::ilImages)->SetOnChange([this](TObject* s) { ImagesChanged(s); });
  FImageOptions->ChangeLink(O::ilLargeImages)->SetOnChange([this](TObject* s) { LargeImagesChanged(s); });
  FImageOptions->ChangeLink(O::ilHotImages)->SetOnChange([this](TObject* s) { HotImagesChanged(s); });
  FImageOptions->ChangeLink(O::ilDisabledImages)->SetOnChange([this](TObject* s) { DisabledImagesChanged(s); });
  FImageOptions->ChangeLink(O::ilDisabledLargeImages)->SetOnChange([this](TObject* s) {
    DisabledLargeImagesChanged(s);
  });
  FImageOptions->OnChange = [this](TObject* s) { ImageOptionsChanged(s); };
  FImageOptions->OnLargeIconsChange = [this](TObject* s) { LargeIconsChanged(s); };
  FPopupMenuLinks = std::make_unique<TdxBarPopupMenuLinks>(this);
  FBars = std::make_unique<TdxBars>(this);
  // Derives the use count from the initial percentage, which did not pass through
  // SetMostRecentItemsPercents.
  UpdateMostRecentUseCount();
}

// Tears down from the outside in: first whatever could call back into the manager, then menus,
// groups and items while the manager can still answer them, and last the helpers. Keep this order,
// as items ask the manager about their windows while they are destroyed.
TdxBarManager::~TdxBarManager() {
  CloseCustomizingFormOf(this);
  // The window goes early, so a hide message still waiting in its queue cannot arrive at a
  // half-destroyed manager.
  DeallocateHWnd(FQueueWnd);
  FQueueWnd = nullptr;
  ForgetBarHintManager(this);
  UnregisterBarManager(this);
  // The flag is cleared directly; SwitchCustomizing would close and rebuild every bar that is
  // about to go anyway.
  FIsCustomizing = false;
  ReleaseObjectLink(FSelectedItem);
  FSelectedItem = nullptr;
  ReleaseObjectLink(FMouseTrackingBar);
  FMouseTrackingBar = nullptr;
  ReleaseObjectLink(FFocusedBarControl);
  FFocusedBarControl = nullptr;
  // Popup menus still using the manager go with it: their links could not outlive it.
  while (FPopupMenus.Count() > 0) delete FPopupMenus.Last();
  FHelpButtonGlyph->SetOnChange(nullptr);
  while (FGroups.Count() > 0) delete FGroups.Last();
  FBars->FreeAllItems();
  // The items made for the manager's menus and the window menu of a maximized child point at it
  // without being listed: they go now, while it is still a manager.
  if (TdxBarDesignController* d = GetBarDesignController()) d->FreeInternalItemsOf(this);
  ClearInternalItems();
  while (FItems.Count() > 0) delete FItems.Last();
  // Items the manager owns itself (those the library makes for its own menus) go while it is
  // still a manager: their links ask it about their windows as they go.
  for (bool found = true; found;) {
    // The scan restarts after each deletion, because an item may take other components with it and
    // the index would no longer fit the list.
    found = false;
    for (Integer i = ComponentCount() - 1; i >= 0 && !found; --i)
      if (auto* item = dynamic_cast<TdxBarItem*>(Components(i))) {
        delete item;
        found = true;
      }
  }
  // These objects live on until the members are destroyed, so their handlers, which capture this,
  // are detached first.
  FCategories->SetOnChange(nullptr);
  FFont->SetOnChange(nullptr);
  FLookAndFeel->SetOnChanged(nullptr);
  // Notification tests this pointer, so removals reported during the rest of the teardown find
  // null and leave the links alone.
  FPopupMenuLinks.reset();
  FImageOptions.reset();
  FDragInfo.reset();
  ReleaseColors();
}

// Calls nest: the first one stops the drawing of the dock sites, and the matching last EndUpdate
// resumes it. Each call needs its EndUpdate also on an error path, which is why callers in this
// code put it into a TdxBarFinally.
void TdxBarManager::BeginUpdate() {
  if (++FLockUpdate == 1) SetUpdateState(true, false);
}

void TdxBarManager::EndUpdate(bool KeepLayout) {
  // A surplus EndUpdate is ignored, so the count cannot fall below zero and upset the next pair.
  if (FLockUpdate == 0) return;
  if (--FLockUpdate == 0 && !IsDestroying()) SetUpdateState(false, KeepLayout);
}

void TdxBarManager::RememberLockedSubMenu(TdxBarSubMenuControl* AMenu) {
  // Keeps the outermost menu that asked: a later one replaces the remembered menu just when it is
  // an ancestor of it. SetUpdateState rebuilds that single menu on unlock.
  if (!FLockedSubMenu || (AMenu && AMenu->IsAncestorBarOf(FLockedSubMenu))) FLockedSubMenu = AMenu;
}

// Locking does nothing but switch off redrawing in the visible sites. Unlocking switches it on
// again and then works in a fixed order: note which bars asked, rebuild the locked menu, refresh
// floating and asking bars, rearrange the sites, and finally repaint the windows that were not
// rebuilt.
void TdxBarManager::SetUpdateState(bool Lock, bool KeepLayout) {
  // Sites draw nothing while locked; unlocking lays them out and paints them once.
  for (TdxDockControl* d : std::vector<TdxDockControl*>(FDockControls))
    if (d->Visible() && d->HandleAllocated()) SendMessage(d->Handle(), WM_SETREDRAW, Lock ? 0 : 1, 0);
  // During loading the redraw state is restored but nothing is laid out; Loaded arranges the sites
  // itself.
  if (Lock || !FBars || IsLoading()) return;
  // Rebuilding one window can destroy others, so they are held through weak links, whose Ref is
  // tested again before each use. The finalizer below releases the links even if a rebuild raises.
  std::vector<TcxObjectLink*> windows;
  TdxBarFinally release{[&windows] {
    for (TcxObjectLink* l : windows) ReleaseObjectLink(l);
  }};
  // Each bar answers once for what it asked while locked, also when a rebuild below raises.
  std::vector<bool> pending;
  // This loop finishes before any rebuild starts. The pending marks are all cleared at once, and
  // windows and pending stay parallel: a bar without a window handle appears in neither.
  for (Integer i = 0; i < FBars->Count(); ++i) {
    TdxBar* bar = FBars->GetBar(i);
    bool asked = bar->RepaintPending();
    bar->SetRepaintPending(false);
    if (TdxBarControl* w = bar->GetBarControl(); w && w->HandleAllocated()) {
      windows.push_back(CreateObjectLink(w));
      pending.push_back(asked);
    }
  }
  auto alive = [](TcxObjectLink* l) {
    return l->Ref && !static_cast<TdxBarControl*>(l->Ref)->ComponentState().Contains(csDestroying);
  };
  // The outermost menu that asked while locked takes its links afresh (its rebuild rebuilds
  // nothing of the menus it opened, which close with it or follow their own links).
  if (TdxBarSubMenuControl* menu = FLockedSubMenu) {
    // Cleared before the rebuild, so a request made by the rebuild itself is remembered afresh
    // instead of being overwritten.
    FLockedSubMenu = nullptr;
    if (menu->HandleAllocated()) menu->RebuildBar();
  }
  // Floating bars, and every bar that asked while locked, take their links afresh. A docked bar
  // that asked rebuilds whatever KeepLayout says: its site's layout below only moves windows,
  // so skipping it would leave it showing links it no longer has.
  (void)KeepLayout;
  std::vector<bool> rebuilt(windows.size(), false);
  for (size_t i = 0; i < windows.size(); ++i) {
    if (!alive(windows[i])) continue;
    auto* w = static_cast<TdxBarControl*>(windows[i]->Ref);
    // A docked bar that did not ask is left to the last loop, which just repaints it. Floating
    // bars get no help from a site's layout and so are refreshed in any case.
    if (!pending[i] && w->DockingStyle() != dsNone) continue;
    w->LinksChanged();
    rebuilt[i] = true;
  }
  // Rows the lock left empty go (a row set beyond the last one appends empty rows while locked).
  for (TdxDockControl* d : std::vector<TdxDockControl*>(FDockControls)) {
    // Runs for hidden sites too, since they can also hold rows left empty by the lock; layout and
    // painting below need a visible site with a handle.
    d->DeleteEmptyRows();
    if (!d->Visible() || !d->HandleAllocated()) continue;
    d->Rearrange();
    // A wParam of 1 asks for the whole frame to be painted, which Invalidate does not cover
    // because it concerns the client area.
    SendMessage(d->Handle(), WM_NCPAINT, 1, 0);
    d->Invalidate();
  }
  // The rest keep their layout: a new frame and a repaint.
  for (size_t i = 0; i < windows.size(); ++i) {
    if (rebuilt[i] || !alive(windows[i])) continue;
    auto* w = static_cast<TdxBarControl*>(windows[i]->Ref);
    if (!w->HandleAllocated()) continue;
    // Moves and resizes nothing; SWP_FRAMECHANGED makes Windows recalculate and redraw the frame.
    SetWindowPos(w->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    w->Invalidate();
  }
}

TdxBarItem* TdxBarManager::GetItem(Integer Index) const { return static_cast<TdxBarItem*>(FItems.Component(Index)); }

// Ignores case, as component names do. MakeUniqueItemName relies on that to avoid names differing
// merely in case.
TdxBarItem* TdxBarManager::GetItemByName(const String& AName) const {
  for (Integer i = 0; i < FItems.Count(); ++i)
    if (SameText(FItems.Items(i)->Name(), AName)) return GetItem(i);
  return nullptr;
}

// Returns null for a class that cannot create components or whose instance is no bar item.
TdxBarItem* TdxBarManager::AddItem(TClass AItemClass) {
  if (!AItemClass || !AItemClass->NewComponent) return nullptr;
  // Owned by the manager: its name is the manager's to keep unique, not the form's.
  auto* item = dynamic_cast<TdxBarItem*>(AItemClass->NewComponent(this));
  if (!item) return nullptr;
  if (item->BarManager() != this) item->SetParentComponent(this);
  // The default category is looked up by its text; if it was renamed or removed, the item goes to
  // the first category.
  Integer c = FCategories->IndexOf(ResolveResString(dxSBAR_CATEGORYDEFAULT));
  item->SetCategory(c < 0 ? 0 : c);
  return item;
}

void TdxBarManager::MoveItem(Integer CurIndex, Integer NewIndex) {
  // Bad positions are ignored, which SetChildOrder depends on when IndexOf gives -1 or the order
  // lies outside the items.
  if (CurIndex < 0 || CurIndex >= FItems.Count() || NewIndex < 0 || NewIndex >= FItems.Count()) return;
  FItems.Move(CurIndex, NewIndex);
}

String TdxBarManager::MakeUniqueItemName(TClass AItemClass) const {
  // Drops the leading letter of the class name, so a class TdxBarButton gives dxBarButton1, then
  // dxBarButton2 if the first is taken.
  String base = AItemClass->ClassName.substr(1);
  for (Integer n = 1;; ++n) {
    String name = base + IntToStr(n);
    if (!GetItemByName(name)) return name;
  }
}

// Membership is held by the items and not by the category, so this scans the whole item list and
// keeps its order. AList is replaced, and an invalid category gives an empty list.
Integer TdxBarManager::GetCategoryItems(Integer ACategory, std::vector<TdxBarItem*>& AList) const {
  AList.clear();
  if (FCategories->IsIndexValid(ACategory))
    for (Integer i = 0; i < FItems.Count(); ++i)
      if (GetItem(i)->FCategory == ACategory) AList.push_back(GetItem(i));
  return static_cast<Integer>(AList.size());
}

void TdxBarManager::ForEachItem(const std::function<void(TdxBarItem*)>& Proc) const {
  // Walks the live list and reads the count at each step. Proc must not remove items, or the one
  // that follows a removed item is skipped.
  for (Integer i = 0; i < FItems.Count(); ++i) Proc(GetItem(i));
}

void TdxBarManager::SetCategories(TStrings* Value) {
  if (Value) FCategories->Assign(Value);
}

TdxBarItemVisible TdxBarManager::GetCategoryItemsVisible(Integer Index) const {
  if (!FCategories->IsIndexValid(Index)) return ivNever;
  TdxBarCategoryData* d = FCategories->Data(Index);
  // A category without data counts as ivAlways, while an index outside the list reports ivNever.
  return d ? d->ItemsVisible : ivAlways;
}

// Passes a new visibility on to the items of the category. While loading it merely records the
// value, at design time it changes the category's data alone, and at run time it also updates the
// items and, with AutoHideEmptyBars, hides or shows bars.
void TdxBarManager::SetCategoryItemsVisible(Integer Index, TdxBarItemVisible Value) {
  if (!FCategories->IsIndexValid(Index)) return;
  TdxBarItemVisible old = GetCategoryItemsVisible(Index);
  TdxBarCategoryData* d = FCategories->NeedData(Index);
  if (IsComponentLoading()) {
    // The items of the category may not have been read yet, so the value waits here until Loaded
    // calls this method again.
    d->LoadedItemsVisible = Value;
    d->HasLoadedItemsVisible = true;
    return;
  }
  d->ItemsVisible = Value;
  if (!IsDesigning()) {
    // With AutoHideEmptyBars, bars that lose their last shown link hide, and come back with it.
    std::vector<bool> wasEmpty;
    if (FAutoHideEmptyBars)
      for (Integer i = 0; i < FBars->Count(); ++i)
        wasEmpty.push_back(FBars->GetBar(i)->ItemLinks()->GetShowableLinkCount() == 0);
    // Makes hideOrShowBars run at most once: normally after the items are updated, or from the
    // finalizer if one of them raised. With the option off it starts as done, and so does nothing.
    bool barsDone = !FAutoHideEmptyBars;
    auto hideOrShowBars = [&] {
      if (barsDone) return;
      barsDone = true;
      for (Integer i = 0; i < FBars->Count() && i < static_cast<Integer>(wasEmpty.size()); ++i) {
        TdxBar* bar = FBars->GetBar(i);
        bool empty = bar->ItemLinks()->GetShowableLinkCount() == 0;
        // Just bars whose state this change flipped are touched. If ivNever takes a bar from two
        // showable links to none, it is hidden and marked; a later ivAlways finds links and the
        // mark, shows it and clears the mark. A bar that was empty before, or hidden by the user,
        // stays as it is.
        if ((Value == ivNever && empty && !wasEmpty[i]) || (Value == ivAlways && !empty && bar->HiddenAsEmpty())) {
          bar->SetVisible(Value == ivAlways);
          bar->SetHiddenAsEmpty(Value == ivNever);
        }
      }
    };
    BeginUpdate();
    TdxBarFinally end{[&] {
      hideOrShowBars();
      EndUpdate();
    }};
    std::vector<TdxBarItem*> items;
    GetCategoryItems(Index, items);
    auto apply = [&](TdxBarItem* i) {
      // Items follow the category as long as they still have its old value. One that was set
      // differently on its own keeps its setting.
      if (i->Visible() != old) return;
      i->SetVisible(Value);
      // An item of a form still being read only records the value: it takes it now, so that the
      // bars it empties hide below.
      if (i->IsLoading()) i->ApplyLoadedVisible();
    };
    if (Value == ivAlways)
      for (auto it = items.rbegin(); it != items.rend(); ++it) apply(*it);
    else
      for (TdxBarItem* i : items) apply(i);
    // Done before the update lock ends, so the sites are laid out once with the final set of bars.
    hideOrShowBars();
  }
  if (Value != old) MarkModified();
}

bool TdxBarManager::IsCategoryVisible(Integer Index) const {
  if (!FCategories->IsIndexValid(Index)) return false;
  TdxBarCategoryData* d = FCategories->Data(Index);
  // No data means that the category was never hidden.
  return !d || d->Visible;
}

void TdxBarManager::SetCategoryVisible(Integer Index, bool Value) {
  // Leaving early for an unchanged value also avoids creating data for a category that needs none.
  if (!FCategories->IsIndexValid(Index) || IsCategoryVisible(Index) == Value) return;
  FCategories->NeedData(Index)->Visible = Value;
  MarkModified();
}

// Turns a position among the visible categories into a list index. With categories 0 and 2 visible
// and 1 hidden, position 1 gives 2. At design time all categories are listed, so the position
// already is the index and is returned unchecked; otherwise -1 means there is no such position.
Integer TdxBarManager::VisibleCategoryIndexToIndex(Integer N) const {
  if (IsDesigning()) return N;
  for (Integer i = 0; i < FCategories->Count(); ++i)
    if (IsCategoryVisible(i) && N-- == 0) return i;
  return -1;
}

TdxBarGroup* TdxBarManager::GetGroup(Integer Index) const { return static_cast<TdxBarGroup*>(FGroups.Component(Index)); }

TdxBarGroup* TdxBarManager::AddGroup() {
  // Owned by the manager's owner, so that GetChildren can report the group when that owner is the
  // root being saved. AddItem differs: its items belong to the manager.
  auto* g = new TdxBarGroup(Owner());
  g->SetParentComponent(this);
  return g;
}

// While designer notification is locked, the change is merely noted as pending, and the last
// unlock passes it on. Nothing is recorded during loading or destruction.
void TdxBarManager::MarkModified() {
  if (IsLoading() || IsDestroying()) return;
  if (IsDesignerNotificationUnlocked())
    FModified = true;
  else
    FDesignerNotifyPending = true;
}

// Locks nest. The first one forgets any older pending change, and the last unlock reports one
// change for everything that happened in between, unless ANotify is false. An unlock without a
// lock is ignored.
void TdxBarManager::LockDesignerNotification(bool ALock, bool ANotify) {
  if (ALock) {
    if (++FDesignerLockCount == 1) FDesignerNotifyPending = false;
    return;
  }
  if (FDesignerLockCount == 0) return;
  if (--FDesignerLockCount == 0 && ANotify && FDesignerNotifyPending) MarkModified();
}

void TdxBarManager::DoClickItem(TdxBarItem* AItem) {
  if (FOnClickItem.Assigned()) FOnClickItem(this, AItem);
}

// The bar's own exclusions come first and do not apply to floating. A site that is not internal
// then decides by itself, without regard to the manager's NotDocking, which covers internal sites
// and the cases without a site.
bool TdxBarManager::CanDock(TdxBar* ABar, TdxBarDockingStyle Style, TdxDockControl* ADockControl) {
  bool result = true;
  if (Style != dsNone && ABar->NotDocking().Contains(Style))
    result = false;
  else if (ADockControl && !ADockControl->IsInternal())
    result = ADockControl->CanDockBar(ABar);
  else
    result = !FNotDocking.Contains(Style);
  // The handler is called last and receives the answer reached by the rules above, also when that
  // is a refusal.
  if (OnDocking.Assigned()) OnDocking(ABar, Style, ADockControl, result);
  return result;
}

void TdxBarManager::DoBarAfterReset(TdxBar* ABar) {
  if (FOnBarAfterReset.Assigned()) FOnBarAfterReset(this, ABar);
}

void TdxBarManager::DoBarBeforeReset(TdxBar* ABar) {
  if (FOnBarBeforeReset.Assigned()) FOnBarBeforeReset(this, ABar);
}

void TdxBarManager::DoBarClose(TdxBar* ABar) {
  if (OnBarClose.Assigned()) OnBarClose(this, ABar);
}

void TdxBarManager::DoBarDockingStyleChange(TdxBar* ABar) {
  // Bars leaving their sites while the form goes change nothing anybody could hear of.
  if (IsBarsLoading() || IsDestroying() || (Owner() && Owner()->ComponentState().Contains(csDestroying))) return;
  if (OnBarDockingStyleChange.Assigned()) OnBarDockingStyleChange(this, ABar);
  // A bar at another edge moves its neighbours too: the whole collection changed.
  if (ABar) ABar->NotifyChanged(true);
  MarkModified();
}

void TdxBarManager::DoCloseButtonClick() {
  if (OnCloseButtonClick.Assigned()) OnCloseButtonClick(this);
}

void TdxBarManager::DoHelpButtonClick() {
  if (OnHelpButtonClick.Assigned()) OnHelpButtonClick(this);
}

void TdxBarManager::DoShowCustomizingPopup(TdxBarItemLinks* PopupItemLinks) {
  if (OnShowCustomizingPopup.Assigned()) OnShowCustomizingPopup(this, PopupItemLinks);
}

void TdxBarManager::DoShowToolbarsPopup(TdxBarItemLinks* PopupItemLinks) {
  if (OnShowToolbarsPopup.Assigned()) OnShowToolbarsPopup(this, PopupItemLinks);
}

void TdxBarManager::AddPopupMenu(TdxBarComponent* AMenu) {
  // Each menu is listed once. The destructor deletes whatever is still in this list, so a menu
  // that goes earlier has to be taken out through RemovePopupMenu.
  if (AMenu && FPopupMenus.IndexOf(AMenu) < 0) FPopupMenus.Add(AMenu);
}

void TdxBarManager::RemovePopupMenu(TdxBarComponent* AMenu) { FPopupMenus.Remove(AMenu); }

namespace {
// Points the weak link at the object (none for null).
void SetWeak(TcxObjectLink*& ALink, TObject* AObject) {
  // A link whose object has gone has a null Ref, so a request for null then changes nothing. The
  // same object keeps its link.
  if ((ALink ? ALink->Ref : nullptr) == AObject) return;
  ReleaseObjectLink(ALink);
  ALink = AObject ? CreateObjectLink(AObject) : nullptr;
}
}  // namespace

// The control is held weakly: once it is destroyed this gives null, even though the link itself is
// still there.
TdxBarItemControl* TdxBarManager::SelectedItem() const {
  return FSelectedItem ? static_cast<TdxBarItemControl*>(FSelectedItem->Ref) : nullptr;
}

// Changes the stored selection without telling the window that held the old one; SetSelectedItem
// adds that step.
void TdxBarManager::StoreSelectedItem(TdxBarItemControl* AControl) { SetWeak(FSelectedItem, AControl); }

// Outside customizing and design the old window is not told anything here. While customizing it
// drops its selection, except when the new control is in the same window or in a menu opened from
// it.
void TdxBarManager::SetSelectedItem(TdxBarItemControl* AControl) {
  TdxBarItemControl* old = SelectedItem();
  if (old == AControl) return;
  // While customizing one control is selected across all windows: the old window lets go, unless
  // the new control lies in a menu the old window opened (its opener stays selected and open).
  if (IsCustomizingOrDesigning() && old && (!AControl || AControl->Parent() != old->Parent()) &&
      !(AControl && old->Parent() && old->Parent()->IsAncestorBarOf(AControl->Parent()))) {
    TCustomdxBarControl* bar = old->Parent();
    TdxBarSubMenuEditor* editor = CurrentSubMenuEditor();
    // The menu hanging under the sub-menu editor keeps its selection; its links are brought up to date.
    if (bar && !bar->ParentBar() && editor && editor->SubMenu() == bar && editor->ItemLinks())
      editor->ItemLinks()->RefreshLinks();
    else if (bar)
      bar->HotTrackItemControl(nullptr);
  }
  // Stored after the old window has let go, since HotTrackItemControl(nullptr) may itself change
  // the selection and must not wipe out the new one.
  StoreSelectedItem(AControl);
}

// Judges by the window of the selected control and not by FFocusedBarControl: the control must
// have a parent with a handle, and that handle must hold the keyboard focus.
bool TdxBarManager::HasFocusedBarControl() const {
  TdxBarItemControl* c = SelectedItem();
  return c && c->Parent() && c->Parent()->HandleAllocated() && GetFocus() == c->Parent()->Handle();
}

TCustomdxBarControl* TdxBarManager::FocusedBarControl() const {
  return FFocusedBarControl ? static_cast<TCustomdxBarControl*>(FFocusedBarControl->Ref) : nullptr;
}

void TdxBarManager::SetFocusedBarControl(TCustomdxBarControl* ABarControl) { SetWeak(FFocusedBarControl, ABarControl); }

bool TdxBarManager::IsMouseTrackingBar(const TCustomdxBarControl* ABarControl) const {
  return ABarControl && FMouseTrackingBar && FMouseTrackingBar->Ref == ABarControl;
}

// One window at a time is tracked per manager. Null ends the tracking of the previous window and
// starts none.
void TdxBarManager::BeginMouseTrackingFor(TCustomdxBarControl* ABarControl) {
  auto* old = FMouseTrackingBar ? static_cast<TCustomdxBarControl*>(FMouseTrackingBar->Ref) : nullptr;
  if (old && old != ABarControl) {
    // The window the pointer came from hears of leaving before the new one is tracked.
    SetWeak(FMouseTrackingBar, nullptr);
    old->MouseLeave();
  }
  SetWeak(FMouseTrackingBar, ABarControl);
  if (!ABarControl) return;
  // The window's mouse area, frame included, in its client coordinates.
  TRect area = ABarControl->MouseAreaRect();
  // MouseAreaRect is in screen coordinates here, so the client origin is subtracted. A frame
  // starting at 100 with its client area at 103 gives a left edge of -3; negative values are how
  // the frame is covered.
  TPoint origin = ABarControl->ClientToScreen(TPoint{0, 0});
  OffsetRect(&area, -origin.x, -origin.y);
  TrackMouseLeave(ABarControl, area, ABarControl);
}

void TdxBarManager::EndMouseTrackingFor(TCustomdxBarControl* ABarControl) {
  // If another window has taken over meanwhile, its tracking is left alone and just the request of
  // this window is withdrawn.
  if (IsMouseTrackingBar(ABarControl)) SetWeak(FMouseTrackingBar, nullptr);
  if (ABarControl) UntrackMouseLeave(ABarControl);
}

bool TdxBarManager::ResetUsageDataWithConfirmation() {
  if (ShowBarMessageBox(ResolveResString(dxSBAR_RECENTITEMSRESETCONFIRMATION),
                        MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
    return false;
  ResetUsageData();
  return true;
}

TdxBar* TdxBarManager::GetMainMenuBar() const {
  if (!FMainMenuBar) return nullptr;
  TdxBarControl* w = FMainMenuBar->GetBarControl();
  // A bar without a window still counts as the main menu. Once it has one, the window itself has
  // to agree.
  return w && !w->IsMainMenuBar() ? nullptr : FMainMenuBar;
}

TdxBarControl* TdxBarManager::GetMainMenuControl() const {
  TdxBar* bar = GetMainMenuBar();
  return bar ? bar->GetBarControl() : nullptr;
}

void TdxBarManager::AddDockControl(TdxDockControl* ADockControl) {
  if (!ADockControl || std::find(FDockControls.begin(), FDockControls.end(), ADockControl) != FDockControls.end())
    return;
  FDockControls.push_back(ADockControl);
  // Asks to be told when the site is destroyed, so that Notification can take its pointer out of
  // the list.
  ADockControl->FreeNotification(this);
}

// Detaches a site in stages: bars drop their references to it, bars still shown in it are hidden,
// and then it leaves the list. A site that is not listed is ignored.
void TdxBarManager::RemoveDockControl(TdxDockControl* ADockControl) {
  auto it = std::find(FDockControls.begin(), FDockControls.end(), ADockControl);
  if (it == FDockControls.end()) return;
  if (FBars) {
    for (Integer i = 0; i < FBars->Count(); ++i) {
      TdxBar* bar = FBars->GetBar(i);
      // All references are cleared before any bar is hidden, so that hiding one bar does not lead
      // another back to this site.
      if (bar->DockControl() == ADockControl) bar->SetDockControl(nullptr);
      if (static_cast<TdxDockControl*>(bar->DockedDockControl()) == ADockControl) bar->SetDockedDockControl(nullptr);
    }
    // A bar still shown in the site has nowhere to go.
    for (Integer i = 0; i < FBars->Count(); ++i)
      if (TdxBar* bar = FBars->GetBar(i); bar->GetBarControl() && bar->GetBarControl()->DockControl() == ADockControl)
        bar->SetVisible(false);
  }
  FDockControls.erase(std::find(FDockControls.begin(), FDockControls.end(), ADockControl));
  if (FBars && ADockControl->IsInternal()) FBars->DockControlDestroyed(ADockControl);
  // A site that lives on goes back to the colour of its parent; one being destroyed is left
  // untouched.
  if (!ADockControl->ComponentState().Contains(csDestroying)) ADockControl->SetParentColor(true);
}

TdxDockControl* TdxBarManager::GetDockControl(Integer Index) const {
  return Index >= 0 && Index < GetDockControlCount() ? FDockControls[Index] : nullptr;
}

void TdxBarManager::BeginBarRestoring() {
  // The existence of the list is the signal that bars are being restored. AddRestoringBar does
  // nothing without it, and OwnerHandleCreated drops it once it is empty.
  if (!FRestoringBars) FRestoringBars = std::make_unique<std::vector<TdxBar*>>();
}

void TdxBarManager::AddRestoringBar(TdxBar* ABar) {
  if (FRestoringBars && ABar && IndexOfRestoringBar(ABar) < 0) FRestoringBars->push_back(ABar);
}

// Also takes the bar out of the queue of lost windows. Both lists hold plain pointers, so a bar
// that is going away must be removed from both.
void TdxBarManager::RemoveRestoringBar(TdxBar* ABar) {
  if (FRestoringBars) std::erase(*FRestoringBars, ABar);
  std::erase(FLostWindowBars, ABar);
}

namespace {
constexpr UINT WM_DXBARHIDELOST = WM_USER + 0x0B01;
}

// Bars whose window was lost are hidden later, from a posted message, and not in the middle of the
// destruction that caused it. The hidden window that receives the message is created on first use.
void TdxBarManager::QueueLostBarWindow(TdxBar* ABar) {
  if (!ABar || std::find(FLostWindowBars.begin(), FLostWindowBars.end(), ABar) != FLostWindowBars.end()) return;
  // When the owner is going too, its bars go with it and there is nothing left to hide.
  if (Owner() && Owner()->ComponentState().Contains(csDestroying)) return;
  if (!FQueueWnd) FQueueWnd = AllocateHWnd(TWndMethod(this, &TdxBarManager::QueueWndProc));
  if (!FQueueWnd) return;
  FLostWindowBars.push_back(ABar);
  // One message serves the whole queue, so it is posted when the first bar enters and not again
  // until the queue has been emptied.
  if (FLostWindowBars.size() == 1) PostMessage(FQueueWnd, WM_DXBARHIDELOST, 0, 0);
}

void TdxBarManager::QueueWndProc(TMessage& Message) {
  if (Message.Msg != WM_DXBARHIDELOST) {
    Message.Result = DefWindowProc(FQueueWnd, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  // Hiding one bar may free others (a handler): take them one at a time off the live list.
  while (!FLostWindowBars.empty()) {
    TdxBar* bar = FLostWindowBars.front();
    FLostWindowBars.erase(FLostWindowBars.begin());
    TdxBarControl* w = bar->GetBarControl();
    // Things may have changed since the bar was queued. It is left alone if it was hidden
    // meanwhile, has no window object, or has a window handle again.
    if (!bar->Visible() || !w || w->HandleAllocated()) continue;
    try {
      bar->SetVisible(false);
    } catch (...) {
      // Reported here, so that an error from one bar neither stops the rest of the queue nor
      // leaves the window procedure.
      if (Application) Application->HandleException(this);
    }
  }
}

Integer TdxBarManager::IndexOfRestoringBar(TdxBar* ABar) const {
  if (!FRestoringBars) return -1;
  auto it = std::find(FRestoringBars->begin(), FRestoringBars->end(), ABar);
  return it == FRestoringBars->end() ? -1 : static_cast<Integer>(it - FRestoringBars->begin());
}

TdxBar* TdxBarManager::GetRestoringBar(Integer Index) const {
  return Index >= 0 && Index < GetRestoringBarCount() ? (*FRestoringBars)[Index] : nullptr;
}

// Shows the waiting bars whose site is ready. With a site given, these are the bars docked in it;
// without one, they are the bars that have no site or whose site already has a handle. The others
// stay in the list.
void TdxBarManager::ShowRestoringBars(TdxDockControl* ADockControl) {
  for (Integer i = GetRestoringBarCount() - 1; i >= 0; --i) {
    // Showing a bar can take several bars out of the list, so the index is checked again. Walking
    // backwards keeps a plain removal from shifting bars not yet visited.
    if (i >= GetRestoringBarCount()) continue;
    TdxBar* bar = (*FRestoringBars)[i];
    bool show;
    if (ADockControl) {
      show = bar->DockControl() == ADockControl && bar->DockingStyle() != dsNone;
    } else {
      TdxDockControl* site = bar->GetEffectiveDockControl();
      show = !site || site->HandleAllocated();
    }
    if (!show) continue;
    // Taken out before it is shown, so that showing it cannot find it waiting and start over.
    RemoveRestoringBar(bar);
    // The window object left behind by the destroyed window makes way for a new one.
    if (TdxBarControl* w = bar->GetBarControl(); w && !w->HandleAllocated()) bar->SetVisible(false);
    bar->SetVisible(true);
  }
}

// Called when the owner's window exists again. The site handles are created first, because
// ShowRestoringBars passes over bars whose site has none.
void TdxBarManager::OwnerHandleCreated() {
  if (!FRestoringBars) return;
  FHandleCreating = true;
  TdxBarFinally done{[this] { FHandleCreating = false; }};
  for (TdxDockControl* d : std::vector<TdxDockControl*>(FDockControls))
    if (CanGetWindowHandle(d)) d->HandleNeeded();
  ShowRestoringBars(nullptr);
  // The list is kept if bars are left over; they wait for a later call that finds their site
  // ready.
  if (FRestoringBars && FRestoringBars->empty()) FRestoringBars.reset();
}

bool TdxBarManager::IsCustomizingByOther() const {
  TdxBarManager* m = BarManagerList()->FindCustomizingManager();
  return m && m != this;
}

HWND TdxBarManager::GetCustomizingOwnerWindow() const {
  // The customizing form comes first, then the application's window if it is visible, then the
  // owner's window. The result is null if none of them qualifies.
  if (TdxBarCustomizingForm* f = CurrentCustomizingForm(); f && f->HandleAllocated()) return f->Handle();
  if (Application && Application->Handle() && IsWindowVisible(Application->Handle())) return Application->Handle();
  auto* owner = dynamic_cast<TWinControl*>(Owner());
  return owner && owner->HandleAllocated() ? owner->Handle() : nullptr;
}

// False in one case: at design time, when the owner is an inline instance, that is, a frame placed
// on another form. Its contents belong to the frame's own definition.
bool TdxBarManager::IsOwnerEditable() const {
  TComponent* owner = Owner();
  bool designed = IsDesigning() || (owner && owner->ComponentState().Contains(csDesigning));
  return !(designed && owner && owner->ComponentState().Contains(csInline));
}

void TdxBarManager::DisableFloatingBars() {
  for (Integer i = 0; i < FBars->Count(); ++i) {
    TdxBarControl* w = FBars->GetBar(i)->GetBarControl();
    // Windows that are already disabled are skipped and not remembered, so EnableFloatingBars
    // gives back just what was taken here. It also makes a second call harmless.
    if (!w || !w->HandleAllocated() || w->DockingStyle() != dsNone || !IsWindowEnabled(w->Handle())) continue;
    FDisabledFloatingBars.push_back(w->Handle());
    EnableWindow(w->Handle(), FALSE);
  }
}

void TdxBarManager::EnableFloatingBars() {
  // A bar window may have been destroyed while it was disabled, so each handle is tested before
  // use.
  for (HWND h : FDisabledFloatingBars)
    if (IsWindow(h)) EnableWindow(h, TRUE);
  FDisabledFloatingBars.clear();
}

// Compares the active child with the last known one. A change sends 1 for the child that was left
// and then 0 for the new one; if the child is the same but its maximized state changed, 2 is sent
// instead.
void TdxBarManager::UpdateMDIState() {
  HWND active = GetActiveMDIChildWindow();
  bool was = FMDIMaximized;
  FMDIMaximized = active && IsZoomed(active);
  // The notifications may run code that frees the manager, so it has to be seen alive before its
  // fields are used again.
  TObjectLinkGuard self(this);
  if (active != FPrevActiveMDIChild) {
    MDIStateChanged(1, FPrevActiveMDIChild);
    if (!self.Alive()) return;
    MDIStateChanged(0, active);
  } else if (was != FMDIMaximized) {
    MDIStateChanged(2, active);
  }
  if (!self.Alive()) return;
  // the main menu bar gains or loses the child's buttons
  if (was != FMDIMaximized)
    if (TdxBarControl* w = FMainMenuBar ? FMainMenuBar->GetBarControl() : nullptr; w && w->HandleAllocated()) w->RebuildBar();
  FPrevActiveMDIChild = active;
}

void TdxBarManager::RebuildMainMenuBar() {
  // Uses the field and not GetMainMenuBar, so the window is rebuilt even if it does not currently
  // count as a main menu.
  TdxBarControl* w = FMainMenuBar ? FMainMenuBar->GetBarControl() : nullptr;
  if (!w) return;
  if (TdxBarItemControl* c = SelectedItem(); c && c->Parent() == w) w->HotTrackItemControl(nullptr);
  w->RebuildBar();
}

void TdxBarManager::SetShowCloseButton(bool Value) {
  if (FShowCloseButton == Value) return;
  FShowCloseButton = Value;
  RebuildMainMenuBar();
}

void TdxBarManager::SetFlatCloseButton(bool Value) {
  if (FFlatCloseButton == Value) return;
  FFlatCloseButton = Value;
  RebuildMainMenuBar();
}

// The manager keeps its own bitmap and copies into it. Null empties it; the pointer itself is
// never replaced, so the change handler set in the constructor stays in force.
void TdxBarManager::SetHelpButtonGlyph(TBitmap* Value) {
  if (Value)
    FHelpButtonGlyph->Assign(Value);
  else
    FHelpButtonGlyph->SetSize(0, 0);
}

void TdxBarManager::SetShowHelpButton(bool Value) {
  FShowHelpButton = Value;
  MarkModified();
  RefreshCustomizingFormHelpButton();
}

void TdxBarManager::SetAutoAlignBars(bool Value) {
  if (FAutoAlignBars == Value) return;
  FAutoAlignBars = Value;
  // The sites are arranged at the end of Loaded, so during loading it is enough to store the
  // value.
  if (IsLoading()) return;
  // First the four edge sites, then the sites the bars name themselves. A site named by several
  // bars is arranged once for each.
  for (TdxBarDockingStyle s : {dsLeft, dsTop, dsRight, dsBottom})
    if (TdxDockControl* d = FBars->GetDockControl(s)) d->Rearrange();
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TdxDockControl* d = FBars->GetBar(i)->DockControl()) d->Rearrange();
}

// The arrow widths size the buttons: every bar window lays its links out anew and takes the size
// they need, in its dock site or floating.
static void RebuildBarWindows(TdxBars* Bars) {
  for (Integer i = 0; Bars && i < Bars->Count(); ++i)
    if (TdxBarControl* w = Bars->GetBar(i)->GetBarControl(); w && w->HandleAllocated()) w->LinksChanged();
}

void TdxBarManager::SetButtonArrowWidth(Integer Value) {
  // Widths below 2 are ignored and the old value stays.
  if (Value <= 1) return;
  FButtonArrowWidth = Value;
  RebuildBarWindows(FBars.get());
}

void TdxBarManager::SetLargeButtonArrowWidth(Integer Value) {
  if (Value < 2) return;
  FLargeButtonArrowWidth = Value;
  RebuildBarWindows(FBars.get());
}

void TdxBarManager::SetMenuAnimations(TdxBarMenuAnimations Value) {
  FMenuAnimations = Value;
  MarkModified();
  RefreshCustomizingFormOptions();
}

void TdxBarManager::SetMenusShowRecentItemsFirst(bool Value) {
  FMenusShowRecentItemsFirst = Value;
  MarkModified();
  RefreshCustomizingFormOptions();
}

void TdxBarManager::SetMostRecentItemsPercents(Byte Value) {
  // Capped at 100, which UpdateMostRecentUseCount treats as a case of its own.
  FMostRecentItemsPercents = Value > 100 ? 100 : Value;
  UpdateMostRecentUseCount();
}

// Finds the smallest number of uses whose share beyond the percentage comes to at least one whole
// use in integer division. For 95, 19 * 5 / 100 is 0 and 20 * 5 / 100 is 1, so the count is 20;
// for 90 it is 10, and for 0 it is 1.
void TdxBarManager::UpdateMostRecentUseCount() {
  Integer p = FMostRecentItemsPercents;
  // At 100 percent the factor is zero and the search below would never end, so the count is set to
  // 0.
  if (p >= 100) {
    FMostRecentUseCount = 0;
    return;
  }
  Integer n = 1;
  while (n * (100 - p) / 100 <= 0) ++n;
  FMostRecentUseCount = n;
}

void TdxBarManager::SetShowHint(bool Value) {
  FShowHint = Value;
  MarkModified();
  RefreshCustomizingFormOptions();
}

void TdxBarManager::SetShowFullMenusAfterDelay(bool Value) {
  FShowFullMenusAfterDelay = Value;
  MarkModified();
  RefreshCustomizingFormOptions();
}

void TdxBarManager::SetShowShortCutInHint(bool Value) {
  FShowShortCutInHint = Value;
  MarkModified();
  RefreshCustomizingFormOptions();
}

void TdxBarManager::SetWaitForDockingTime(Integer Value) {
  if (Value >= 0) FWaitForDockingTime = Value;
}

void TdxBarManager::SetRegistryPath(const String& Value) { FRegistryPath = NormalizedRegistryPath(Value); }

// Reports the components to be saved: bars, then items, then groups. SetChildOrder counts on this
// order. Items with a negative category and components not owned by Root are left out.
void TdxBarManager::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (FBars->GetBar(i)->Owner() == Root) Proc(FBars->GetBar(i));
  for (Integer i = 0; i < FItems.Count(); ++i)
    if (GetItem(i)->Owner() == Root && GetItem(i)->Category() >= 0) Proc(GetItem(i));
  for (Integer i = 0; i < FGroups.Count(); ++i)
    if (GetGroup(i)->Owner() == Root) Proc(GetGroup(i));
}

// Order counts over all children, so the kinds listed earlier are subtracted. With 3 bars and 10
// items, order 5 is item 2 and order 14 is group 1. Bars are not reordered here.
void TdxBarManager::SetChildOrder(TComponent* Child, Integer Order) {
  TComponent::SetChildOrder(Child, Order);
  if (dynamic_cast<TdxBarItem*>(Child))
    MoveItem(FItems.IndexOf(Child), Order - FBars->Count());
  else if (dynamic_cast<TdxBarGroup*>(Child)) {
    Integer cur = FGroups.IndexOf(Child), to = Order - FBars->Count() - FItems.Count();
    if (cur >= 0 && to >= 0 && to < FGroups.Count()) FGroups.Move(cur, to);
  }
}

void TdxBarManager::ReadState(TReader& Reader) {
  ++FReadStateCount;
  TComponent::ReadState(Reader);
}

// Swaps neighbours until none are out of order. Equal categories are not swapped, so items keep
// their order within a category.
void TdxBarManager::SortItemsByCategory() {
  bool moved = true;
  while (moved) {
    moved = false;
    for (Integer i = 0; i + 1 < FItems.Count(); ++i)
      if (GetItem(i)->Category() > GetItem(i + 1)->Category()) {
        MoveItem(i + 1, i);
        moved = true;
      }
  }
}

// Finishes what reading could only record. Item names are resolved first, then item visibility and
// bar states are applied, the initial state is saved, the user's stored layout is read, and at
// last the category values and the site layout follow.
void TdxBarManager::Loaded() {
  TComponent::Loaded();
  if (IsUpdateLocked()) return;
  FAfterLoading = true;
  // Both flags are cleared even if one of the steps raises; FBarsLoading left on would keep
  // docking changes silent for good.
  TdxBarFinally after{[this] {
    FAfterLoading = false;
    FBarsLoading = false;
  }};
  ResolveLoadedItemNames();
  if (IsDesigning()) SortItemsByCategory();
  FBarsLoading = true;
  // Items read with this manager still load; a category's value applied below compares with theirs.
  for (Integer i = 0; i < FItems.Count(); ++i)
    if (GetItem(i)->IsLoading()) GetItem(i)->ApplyLoadedVisible();
  for (Integer i = 0; i < FBars->Count(); ++i) FBars->GetBar(i)->ApplyLoadedState();
  // Taken before the user's layout is read, so the initial state is that of the form itself.
  SaveInitialState();
  if (!IsDesigning()) {
    if (FStoreInRegistry) LoadFromRegistry(FRegistryPath);
    // If both stores are in use, the file is read after the registry and so has the last word.
    if (FStoreInIniFile) LoadFromIniFile(FIniFileName);
  }
  FBarsLoading = false;
  // The categories' values first: bars they empty may hide before the sites lay out.
  for (Integer i = 0; i < FCategories->Count(); ++i)
    if (TdxBarCategoryData* d = FCategories->Data(i); d && d->HasLoadedItemsVisible) {
      // The base class has ended the loading state by now, so the call below applies the value
      // instead of recording it again.
      d->HasLoadedItemsVisible = false;
      SetCategoryItemsVisible(i, d->LoadedItemsVisible);
    }
  for (TdxBarDockingStyle s : {dsLeft, dsTop, dsRight, dsBottom})
    if (TdxDockControl* d = FBars->GetDockControl(s)) d->Rearrange();
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TdxDockControl* d = FBars->GetBar(i)->DockControl()) d->Rearrange();
}

void TdxBarManager::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Removes the pointer and nothing more; the work on the bars is done by RemoveDockControl, which
  // needs a site that can still be used.
  if (Operation == opRemove) std::erase(FDockControls, AComponent);
  // The links are created late in the constructor and released early in the destructor, so
  // notifications can arrive while there are none.
  if (Operation == opRemove && FPopupMenuLinks)
    for (Integer i = 0; i < FPopupMenuLinks->Count(); ++i) FPopupMenuLinks->Items(i)->ComponentRemoved(AComponent);
}

void TdxBarManager::ResolveLoadedItemNames() {
  // Menus first take their items too: the form's layout saved next must hold their links.
  for (Integer i = 0; i < FItems.Count(); ++i)
    if (auto* owner = dynamic_cast<IdxBarLinksOwner*>(GetItem(i)))
      if (TdxBarItemLinks* links = owner->OwnedItemLinks()) links->ResolveLoadedItems();
  for (Integer i = 0; i < FBars->Count(); ++i) FBars->GetBar(i)->ItemLinks()->ResolveLoadedItems();
}

TdxBar* TdxBarManager::GetBarByName(const String& AName) const {
  // Compares with == and not with SameText, unlike the search for item names.
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (FBars->GetBar(i)->Name() == AName) return FBars->GetBar(i);
  return nullptr;
}

TdxBar* TdxBarManager::FindBarByCaption(const String& ACaption) const {
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (FBars->GetBar(i)->Caption() == ACaption) return FBars->GetBar(i);
  return nullptr;
}

// Numbering starts at 1 and takes the first gap: with Bar1 and Bar3 present, the base Bar gives
// Bar2.
String TdxBarManager::MakeUniqueBarName(const String& ABase) const {
  for (Integer n = 1;; ++n)
    if (!GetBarByName(ABase + IntToStr(n))) return ABase + IntToStr(n);
}

String TdxBarManager::MakeUniqueBarCaption(const String& ABase) const {
  for (Integer n = 1;; ++n)
    if (!FindBarByCaption(ABase + IntToStr(n))) return ABase + IntToStr(n);
}

void TdxBarManager::DoItemLinkChange(TdxBarItemLink* ALink) {
  if (!IsLoading() && FOnItemLinkChange.Assigned()) FOnItemLinkChange(this, ALink);
}

// Which links are shown depends on the mode, so the bars are taken down under the old mode and
// built up under the new one. Windows close and drop their controls, the flag changes, links are
// refreshed and controls created, and then windows and sites are laid out.
void TdxBarManager::SwitchCustomizing(bool On) {
  if (FIsCustomizing == On) return;
  // A customizing form that is already open, possibly for another manager, blocks switching on.
  if (On && CurrentCustomizingForm()) return;
  // The design selection is dropped while the mode is still on, before the links it refers to are
  // refreshed.
  if (!On) SetDesignSelectedLink(nullptr);
  // Open bar windows close and lose their controls: which links show changes with the mode.
  Integer count = FBars->Count();
  // Closing a window may remove bars, so the loop goes backwards and checks each index against the
  // current count.
  for (Integer i = count - 1; i >= 0; --i)
    if (i < FBars->Count())
      if (TdxBarControl* w = FBars->GetBar(i)->GetBarControl()) w->CloseBar();
  if (FBars->Count() == count)
    for (Integer i = 0; i < count; ++i)
      if (TdxBarControl* w = FBars->GetBar(i)->GetBarControl()) w->DestroyItemControls();
  // The flag changes between destroying the old controls and creating the new ones, because
  // RefreshLinks and CreateItemControls below have to see the new mode.
  FIsCustomizing = On;
  for (Integer i = 0; i < FBars->Count(); ++i) {
    TdxBar* bar = FBars->GetBar(i);
    bar->ItemLinks()->RefreshLinks();
    if (TdxBarControl* w = bar->GetBarControl()) w->CreateItemControls();
  }
  // Menus of items show what the mode shows as well.
  for (Integer i = 0; i < FItems.Count(); ++i)
    if (auto* owner = dynamic_cast<IdxBarLinksOwner*>(GetItem(i)))
      if (TdxBarItemLinks* links = owner->OwnedItemLinks()) links->RefreshLinks();
  for (Integer i = 0; i < FPopupMenus.Count(); ++i)
    if (auto* menu = dynamic_cast<TdxBarCustomPopupMenu*>(FPopupMenus.Component(i)))
      if (menu->ItemLinks()) menu->ItemLinks()->RefreshLinks();
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TdxBarControl* w = FBars->GetBar(i)->GetBarControl()) w->RebuildBar();
  for (TdxBarDockingStyle s : {dsLeft, dsTop, dsRight, dsBottom})
    if (TdxDockControl* d = FBars->GetDockControl(s)) d->Rearrange();
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TdxDockControl* d = FBars->GetBar(i)->DockControl()) d->Rearrange();
  // The form is shown or closed last, when the bars already match the mode.
  ShowCustomizingForm(this, On);
}

// The edge sites in the order their sizes are stored.
static constexpr TdxBarDockingStyle StoredEdgeSites[4] = {dsLeft, dsRight, dsTop, dsBottom};

void TdxBarManager::DefineProperties(TFiler& Filer) {
  TComponent::DefineProperties(Filer);
  // Older layouts kept the bars as a list of their properties; read, never written.
  Filer.DefineProperty(
      "Bars",
      [this](TReader& r) {
        // The bar being read has its name locked until the next one starts. The last bar has no
        // successor, and reading may raise, so the finalizer unlocks whichever is left.
        TdxBar* locked = nullptr;
        TdxBarFinally unlock{[&locked] {
          if (locked) locked->SetNameLocked(false);
        }};
        r.ReadCollectionItems([&](Integer i) -> TPersistent* {
          if (locked) locked->SetNameLocked(false);
          // Entries are matched to existing bars by position, and new bars are added just for
          // those beyond the count.
          locked = i < FBars->Count() ? FBars->GetBar(i) : FBars->Add();
          locked->SetNameLocked(true);
          return locked;
        });
      },
      nullptr, false);
  // Four sizes are stored in the order of StoredEdgeSites: left, right, top, bottom. The loops
  // elsewhere go left, top, right, bottom; changing the stored order would give saved sizes to the
  // wrong edges.
  Filer.DefineProperty(
      "DockControlHeights",
      [this](TReader& r) {
        r.ReadListBegin();
        for (Integer i = 0; !r.EndOfList(); ++i) {
          Integer v = r.ReadInteger();
          // Entries after the fourth are read and dropped, so the reader still reaches the end of
          // the list.
          if (i < 4) SetDockControlHeight(StoredEdgeSites[i], v);
        }
        r.ReadListEnd();
      },
      [this](TWriter& w) {
        w.WriteListBegin();
        for (TdxBarDockingStyle s : StoredEdgeSites) w.WriteInteger(DockControlHeight(s));
        w.WriteListEnd();
      },
      true);
}

Integer TdxBarManager::DockControlHeight(TdxBarDockingStyle Style) const {
  TdxDockControl* d = FBars ? FBars->GetDockControl(Style) : nullptr;
  if (!d) return 0;
  // The size stored is the thickness of the site: its width at the left and right edges, its
  // height at the top and bottom.
  return Style == dsLeft || Style == dsRight ? d->Width() : d->Height();
}

void TdxBarManager::SetDockControlHeight(TdxBarDockingStyle Style, Integer Value) {
  TdxDockControl* d = FBars ? FBars->GetDockControl(Style) : nullptr;
  if (!d) return;
  if (Style == dsLeft || Style == dsRight)
    d->SetWidth(Value);
  else
    d->SetHeight(Value);
}

Integer TdxBarManager::GetCategoryItemsForCustomizing(Integer ACategory, std::vector<TdxBarItem*>& AList) const {
  GetCategoryItems(ACategory, AList);
  // At run time only the commands a user can place: shown now and not kept out of the lists.
  if (!IsDesigning())
    std::erase_if(AList, [](TdxBarItem* i) { return !i->ActuallyVisible() || i->IsExcludedFromCategoryList(); });
  return static_cast<Integer>(AList.size());
}

TCustomForm* TdxBarManager::GetTopForm() const { return BarManagerForm(const_cast<TdxBarManager*>(this), 0); }
TCustomForm* TdxBarManager::GetFormUpToMDIChild() const { return BarManagerForm(const_cast<TdxBarManager*>(this), 1); }
TCustomForm* TdxBarManager::GetNearestForm() const { return BarManagerForm(const_cast<TdxBarManager*>(this), 2); }

// Climbs the chain of parent windows from the owner's and returns the first manager met, so the
// nearest one wins. Until the owner has a handle there is no chain to climb and the result is
// null.
TdxBarManager* TdxBarManager::GetParentBarManager() const {
  auto* owner = dynamic_cast<TWinControl*>(Owner());
  if (!owner || !owner->HandleAllocated()) return nullptr;
  for (HWND h = GetParent(owner->Handle()); h; h = GetParent(h))
    if (TdxBarManager* m = FindOwnedBarManager(FindControl(h))) return m;
  return nullptr;
}

TdxBar* TdxBarManager::AddToolbar(bool AsMainMenu, bool AskName) {
  String caption = MakeUniqueBarCaption(ResolveResString(dxSBAR_CUSTOMTOOLBARNAME));
  // Asked before the update lock and before the bar exists, so cancelling leaves nothing to undo.
  if (AskName && !ExecuteBarNameDialog(caption, 0, 0, nullptr, this)) return nullptr;
  BeginUpdate();
  TdxBarFinally end{[this] { EndUpdate(); }};
  // Finalizers run in reverse order: the held change reports go out first and then the update lock
  // ends, so listeners are told before the sites are laid out.
  FBars->HoldChanges();
  // The collection's listeners hear of the new bar once it is set up.
  TdxBarFinally release{[this] { FBars->ReleaseChanges(true); }};
  TdxBar* bar = FBars->Add();
  bar->SetCaption(caption);
  if (auto* owner = dynamic_cast<TControl*>(Owner())) {
    // A child control's position is relative to its parent and is converted to the screen; without
    // a parent it is a screen position already.
    TPoint origin = owner->Parent() ? owner->Parent()->ClientToScreen(TPoint{owner->Left(), owner->Top()})
                                    : TPoint{owner->Left(), owner->Top()};
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfo(MonitorFromPoint(origin, MONITOR_DEFAULTTONEAREST), &mi);
    Integer left = origin.x - 50;
    // The floating place is 50 pixels left of the owner, or to its right if that leaves the work
    // area. An owner at 200 gives 150. An owner at 30 with a width of 400 and a work area starting
    // at 0 gives -20, so 440 is used.
    bar->SetFloatLeft(left < mi.rcWork.left ? origin.x + owner->Width() + 10 : left);
    bar->SetFloatTop(origin.y < mi.rcWork.top ? mi.rcWork.top + 10 : origin.y);
  }
  bar->SetDockingStyle(dsTop);
  if (AsMainMenu) {
    bar->SetRow(0);
    bar->SetIsMainMenu(true);
    bar->SetVisible(true);
  } else {
    // A new toolbar opens a row of its own below the rows there are, the main menu's included.
    if (TdxDockControl* d = bar->GetEffectiveDockControl()) bar->SetRow(d->GetRowCount());
    // Set just while the bar is first shown, which secures it a row of its own; cleared right
    // afterwards, so that other bars may join the row later.
    bar->SetOneOnRow(true);
    bar->SetVisible(true);
    bar->SetOneOnRow(false);
  }
  // The new bar is what is selected now.
  if (TdxBarDesignController* d = GetBarDesignController()) d->SelectSelectableItem(bar, 2);
  return bar;
}

bool TdxBarManager::RenameToolbar(TdxBar* ABar) {
  if (!ABar) return false;
  // The dialog edits this copy, so the bar's caption is unchanged if the user cancels.
  String caption = ABar->Caption();
  if (!ExecuteBarNameDialog(caption, 0, 1, ABar, this)) return false;
  ABar->SetCaption(caption);
  return true;
}

bool TdxBarManager::ResetToolbar(TdxBar* ABar) { return ABar && ABar->ResetWithConfirmation(); }

// Switching the option off forgets which bars were hidden for being empty but does not show them
// again. Such bars then count as hidden by the user, and a later ivAlways will not bring them
// back.
void TdxBarManager::SetAutoHideEmptyBars(bool Value) {
  FAutoHideEmptyBars = Value;
  if (!Value)
    for (Integer i = 0; i < FBars->Count(); ++i) FBars->GetBar(i)->SetHiddenAsEmpty(false);
}
