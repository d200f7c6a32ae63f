// The ribbon's three fonts: each follows the bar manager's font until the user assigns it.
#include "dxRibbon.h"

// Keeps three fonts, for tab headers, groups and group headers, plus a copy of the system's
// caption font. UpdateFonts refreshes the fonts that are not marked as assigned, with FLocked set
// so that its own writes do not count as assignments. A change from elsewhere arrives in
// FontChanged, which marks the font, refreshes the bar fonts of the tabs and has the layout
// recalculated. The getters used for painting copy into one shared scratch font, so a returned
// font holds until the next such call. A font is stored with the form when it is marked as
// assigned.
VC_IMPLEMENT_CLASS(TdxRibbonFonts) {
  c.Property("AssignedFonts", &TdxRibbonFonts::AssignedFonts, &TdxRibbonFonts::SetAssignedFonts)
      .Default(TdxRibbonAssignedFonts());
  c.Property("DocumentNameColor", &TdxRibbonFonts::DocumentNameColor, &TdxRibbonFonts::SetDocumentNameColor)
      .Default(clDefault)
      .TypeName("TColor");
  c.Property("Group", &TdxRibbonFonts::Group, &TdxRibbonFonts::SetGroup)
      .Stored([](const TdxRibbonFonts& f) { return f.AssignedFonts().Contains(afGroup); });
  c.Property("GroupHeader", &TdxRibbonFonts::GroupHeader, &TdxRibbonFonts::SetGroupHeader)
      .Stored([](const TdxRibbonFonts& f) { return f.AssignedFonts().Contains(afGroupHeader); });
  c.Property("TabHeader", &TdxRibbonFonts::TabHeader, &TdxRibbonFonts::SetTabHeader)
      .Stored([](const TdxRibbonFonts& f) { return f.AssignedFonts().Contains(afTabHeader); });
}

TdxRibbonFonts::TdxRibbonFonts(TdxCustomRibbon* ARibbon)
    : FCaptionFont(std::make_unique<TFont>()), FFont(std::make_unique<TFont>()), FRibbon(ARibbon) {
  for (auto& f : FFonts) {
    f = std::make_unique<TFont>();
    f->SetOnChange(TNotifyEvent(this, &TdxRibbonFonts::FontChanged));
  }
  UpdateFonts();
}

TdxRibbonFonts::~TdxRibbonFonts() {
  for (auto& f : FFonts) f->SetOnChange(TNotifyEvent());
}

TPersistent* TdxRibbonFonts::GetOwner() const { return FRibbon; }

void TdxRibbonFonts::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxRibbonFonts*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  FRibbon->BeginUpdate();
  try {
    SetDocumentNameColor(source->FDocumentNameColor);
    for (Integer i = 0; i < 3; ++i) FFonts[i]->Assign(source->FFonts[i].get());
    // Copying the fonts can fire FontChanged, which marks them as assigned, so the source's set is
    // written last to undo that.
    FAssignedFonts = source->FAssignedFonts;
  } catch (...) {
    FRibbon->EndUpdate();
    throw;
  }
  FRibbon->EndUpdate();
}

TColor TdxRibbonFonts::SchemeColor(Integer AColorID, Integer AState) const {
  TdxCustomRibbonSkin* scheme = FRibbon->ColorScheme();
  return scheme ? scheme->GetPartColor(AColorID, AState) : clBtnText;
}

TFont* TdxRibbonFonts::GetCaptionFont(Integer AState) {
  FFont->Assign(FCaptionFont.get());
  FFont->SetColor(CaptionTextColor(AState));
  return FFont.get();
}

TFont* TdxRibbonFonts::GetGroupFont() {
  FFont->Assign(Group());
  return FFont.get();
}

TFont* TdxRibbonFonts::GetGroupHeaderFont() {
  FFont->Assign(GroupHeader());
  // The scheme's colour replaces even that of an assigned font, whereas GetGroupFont keeps the
  // font's own.
  FFont->SetColor(SchemeColor(10134, 0));
  return FFont.get();
}

TFont* TdxRibbonFonts::GetTabHeaderFont(Integer AState) {
  FFont->Assign(TabHeader());
  FFont->SetColor(SchemeColor(10132, AState));
  return FFont.get();
}

TColor TdxRibbonFonts::CaptionTextColor(Integer AState) { return SchemeColor(10130, AState == 1 ? 0 : 1); }

void TdxRibbonFonts::SetAssignedFonts(TdxRibbonAssignedFonts Value) {
  if (FAssignedFonts == Value) return;
  FAssignedFonts = Value;
  UpdateFonts();
  // UpdateFonts works under the lock and reports nothing, so the refresh is started here; a null
  // sender matches no font and marks none as assigned.
  FontChanged(nullptr);
}

void TdxRibbonFonts::SetDocumentNameColor(TColor Value) {
  if (FDocumentNameColor == Value) return;
  FDocumentNameColor = Value;
  FRibbon->RedrawFormFrame();
}

void TdxRibbonFonts::UpdateFonts() {
  NONCLIENTMETRICS metrics{};
  metrics.cbSize = 340;
  if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
    FCaptionFont->SetHandle(CreateFontIndirect(&metrics.lfCaptionFont));
  FLocked = true;
  try {
    static const TdxRibbonAssignedFont kinds[3] = {afTabHeader, afGroup, afGroupHeader};
    for (Integer i = 0; i < 3; ++i)
      if (!FAssignedFonts.Contains(kinds[i])) {
        FFonts[i]->Assign(FRibbon->Font());
        // The bar manager's font replaces the ribbon's font just copied, which thus stands only
        // when there is no manager.
        UpdateFont(i);
      }
  } catch (...) {
    FLocked = false;
    throw;
  }
  FLocked = false;
}

void TdxRibbonFonts::UpdateFont(Integer Index) {
  if (FRibbon->HasBarManager()) FFonts[Index]->Assign(FRibbon->BarManager()->Font());
  if (Index == 1) FFonts[Index]->SetColor(SchemeColor(10133, 0));
  if (Index == 2) FFonts[Index]->SetColor(SchemeColor(10134, 0));
}

void TdxRibbonFonts::FontChanged(TObject* Sender) {
  if (FLocked || FRibbon->IsLoading()) return;
  FRibbon->BeginUpdate();
  try {
    // The index is cast to the set's enumeration, so FFonts and the enumeration must keep one
    // order.
    for (Integer i = 0; i < 3; ++i)
      if (Sender == FFonts[i].get()) FAssignedFonts.Include(static_cast<TdxRibbonAssignedFont>(i));
    if (TdxRibbonTabCollection* tabs = FRibbon->Tabs())
      for (Integer i = 0; i < tabs->Count(); ++i) tabs->Items(i)->RefreshBarFonts();
  } catch (...) {
    FRibbon->EndUpdate();
    // Both paths recalculate after EndUpdate, when this method's own update lock is off.
    FontsChanged();
    throw;
  }
  FRibbon->EndUpdate();
  FontsChanged();
}

void TdxRibbonFonts::FontsChanged() {
  if (FRibbon->Visible() && FRibbon->ActiveTab()) FRibbon->ActiveTab()->RecalculateGroups();
  FRibbon->RedrawFormFrame();
}
