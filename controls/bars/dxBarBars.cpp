// Bars and the bar collection.
#include "dxBar.h"

namespace {
const TdxBarDockingStyles AllDockingStyles =
    TdxBarDockingStyles() << dsNone << dsLeft << dsTop << dsRight << dsBottom;
}  // namespace

VC_IMPLEMENT_CLASS(TdxBar) {
  c.Property("AllowClose", &TdxBar::AllowClose, &TdxBar::SetAllowClose).Default(true);
  c.Property("AllowCustomizing", &TdxBar::AllowCustomizing, &TdxBar::SetAllowCustomizing).Default(true);
  c.Property("AllowQuickCustomizing", &TdxBar::AllowQuickCustomizing, &TdxBar::SetAllowQuickCustomizing)
      .Default(true);
  c.Property("AllowReset", &TdxBar::AllowReset, &TdxBar::SetAllowReset).Default(true);
  c.Property("BorderStyle", &TdxBar::BorderStyle, &TdxBar::SetBorderStyle).Default(bbsSingle);
  c.Property("Caption", &TdxBar::Caption, &TdxBar::SetCaption);
  c.Property("Color", &TdxBar::Color, &TdxBar::SetColor).Default(clDefault).TypeName("TColor");
  c.Property("DockedDockingStyle", &TdxBar::DockedDockingStyle, &TdxBar::SetDockedDockingStyle).NoDefault();
  c.Property("DockedLeft", &TdxBar::DockedLeft, &TdxBar::SetDockedLeft).NoDefault();
  c.Property("DockedTop", &TdxBar::DockedTop, &TdxBar::SetDockedTop).NoDefault();
  c.Property("DockingStyle", &TdxBar::DockingStyle, &TdxBar::SetDockingStyle).NoDefault();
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
  c.Property("UseRecentItems", &TdxBar::UseRecentItems, &TdxBar::SetUseRecentItems).Default(true);
  c.Property("UseRestSpace", &TdxBar::UseRestSpace, &TdxBar::SetUseRestSpace).Default(false);
  c.Property("Visible", &TdxBar::Visible, &TdxBar::SetVisible).NoDefault();
  c.Property("WholeRow", &TdxBar::WholeRow, &TdxBar::SetWholeRow).NoDefault();
  c.Property("AlphaBlendValue", &TdxBar::AlphaBlendValue, &TdxBar::SetAlphaBlendValue).Default(255);
}

TdxBar::TdxBar(TComponent* AOwner) : TcxComponentCollectionItem(AOwner) {}

TdxBar::~TdxBar() {
  TdxBarManager* m = GetBarManager();
  if (m && !m->IsDestroying() && m->FOnBarDelete.Assigned()) m->FOnBarDelete(m, this);
  if (m && m->FMainMenuBar == this) m->FMainMenuBar = nullptr;
  FItemLinks.reset();
  InvalidateObjectLinks(this);
}

TdxBarManager* TdxBar::GetBarManager() const { return dynamic_cast<TdxBarManager*>(GetParentComponent()); }

TdxBars* TdxBar::GetBars() const { return static_cast<TdxBars*>(Collection()); }

TcxComponentCollection* TdxBar::CollectionOfParent(TComponent* AParent) {
  auto* m = dynamic_cast<TdxBarManager*>(AParent);
  return m ? m->Bars() : nullptr;
}

void TdxBar::SetParentComponent(TComponent* Value) {
  TcxComponentCollectionItem::SetParentComponent(Value);
  TdxBarManager* m = GetBarManager();
  if (!m) return;
  if (!FItemLinks) {
    FItemLinks = std::make_unique<TdxBarItemLinks>(m, this);
    FItemLinks->SetUseRecentItems(true);
  }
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
  TdxBarDockingStyles all = FNotDocking + (m ? m->NotDocking() : TdxBarDockingStyles());
  return (all * AllDockingStyles) != AllDockingStyles;
}

TdxBar* TdxBar::GetNextBar() const {
  TdxBars* bars = GetBars();
  if (!bars || bars->Count() < 2) return nullptr;
  return bars->GetBar((IndexInCollection() + 1) % bars->Count());
}

void TdxBar::SetName(const String& NewName) {
  if (FNameLocked)
    FOldName = NewName;
  else
    TcxComponentCollectionItem::SetName(NewName);
}

void TdxBar::SetAllowClose(bool Value) {
  if (FAllowClose == Value) return;
  FAllowClose = Value;
  NotifyChanged();
}

void TdxBar::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  if (TdxBarManager* m = GetBarManager())
    if (TdxBar* other = m->FindBarByCaption(Value); other && other != this) return;
  FCaption = Value;
  NotifyChanged();
}

void TdxBar::SetDockedLeft(Integer Value) { SetPositionValue(FDockedLeft, Value < 0 ? 0 : Value); }
void TdxBar::SetDockedTop(Integer Value) { SetPositionValue(FDockedTop, Value < 0 ? 0 : Value); }

void TdxBar::SetPositionValue(Integer& Field, Integer Value) {
  if (Field == Value) return;
  Field = Value;
  NotifyChanged();
}

void TdxBar::SetDockingStyle(TdxBarDockingStyle Value) {
  TdxBarManager* m = GetBarManager();
  if (m && m->IsComponentLoading()) {
    FLoadedDockingStyle = Value;
    return;
  }
  if (FDockingStyle == Value) return;
  FDockingStyle = Value;
  NotifyChanged();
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
    if (Value && m && m->FMainMenuBar && m->FMainMenuBar != this) m->FMainMenuBar->SetIsMainMenu(false);
    FIsMainMenu = Value;
    if (Value) {
      if (m) m->FMainMenuBar = this;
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

void TdxBar::SetMultiLine(bool Value) {
  if (FMultiLine == Value || (!Value && FIsMainMenu)) return;
  FMultiLine = Value;
}

void TdxBar::SetRow(Integer Value) {
  if (Value < 0) Value = 0;
  if (FRow == Value) return;
  FRow = Value;
  NotifyChanged();
}

bool TdxBar::UseRecentItems() const { return FItemLinks ? FItemLinks->UseRecentItems() : true; }

void TdxBar::SetUseRecentItems(bool Value) {
  if (FItemLinks) FItemLinks->SetUseRecentItems(Value);
}

void TdxBar::SetVisible(bool Value) {
  TdxBarManager* m = GetBarManager();
  if (Value && m && m->IsDestroying()) return;
  if (m && m->IsComponentLoading()) {
    FLoadedVisible = Value;
    return;
  }
  if (FVisible == Value) return;
  FVisible = Value;
  NotifyChanged();
  if (m && !m->IsDestroying() && m->FOnBarVisibleChange.Assigned()) m->FOnBarVisibleChange(m, this);
}

void TdxBar::ApplyLoadedState() {
  FPredefined = true;
  SetDockingStyle(FLoadedDockingStyle);
  SetVisible(FLoadedVisible);
}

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
  SetDockedDockingStyle(src->FDockedDockingStyle);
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
  SetRow(src->FRow);
  SetShowMark(src->FShowMark);
  SetSizeGrip(src->FSizeGrip);
  SetWholeRow(src->FWholeRow);
  SetDockingStyle(src->FDockingStyle);
  SetUseRecentItems(src->UseRecentItems());
  SetUseRestSpace(src->FUseRestSpace);
  SetColor(src->FColor);
  SetUseOwnFont(src->FUseOwnFont);
  SetVisible(src->FVisible);
}

// ---------------------------------------------------------------------------------------------
// Bar collection

VC_IMPLEMENT_CLASS(TdxBars) {}

TdxBars::TdxBars(TdxBarManager* ABarManager)
    : TcxComponentCollection(ABarManager, TdxBar::StaticClass()), FBarManager(ABarManager) {}

TdxBar* TdxBars::Add() { return static_cast<TdxBar*>(AddNewItem()); }

void TdxBars::NameNewItem(TcxComponentCollectionItem* AItem) {
  if (AItem->Name().empty()) AItem->SetName(FBarManager->MakeUniqueBarName(FBarManager->Name() + "Bar"));
}

void TdxBars::ApplyChange(TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction) {
  TcxComponentCollection::ApplyChange(AItem, AAction);
  if (AAction == caItemChanged) FBarManager->MarkModified();
}
