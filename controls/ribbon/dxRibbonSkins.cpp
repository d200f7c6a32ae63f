#include "dxRibbonSkins.h"

#include "WinUser.h"
#include "dxGDIPlusAPI.h"
#include "dxRibbonSkinElements.h"

#include <algorithm>
#include <memory>
#include <cstring>

namespace {

TdxCustomRibbonSkin::TStateTable EmptyTable() {
  TdxCustomRibbonSkin::TStateTable t;
  t.fill(dxRibbonNoPart);
  return t;
}

}  // namespace

void TdxCustomRibbonSkin::AddElementStates(GpImage* Sheet, TStateTable& Table, Integer Interpolation,
                                           bool Downward, const std::vector<Integer>& States,
                                           const std::vector<Integer>& Positions, const TRect& Margins,
                                           Integer Base, const TRect& FirstRect) {
  const Integer dx = Downward ? 0 : GetRectWidth(FirstRect), dy = Downward ? GetRectHeight(FirstRect) : 0;
  const bool noMargins = Margins.left == 0 && Margins.top == 0 && Margins.right == 0 && Margins.bottom == 0;
  size_t loaded = 0;
  for (Integer s = 0; s <= 8; ++s) {
    if (!States.empty() && std::find(States.begin(), States.end(), s) == States.end()) continue;
    const Integer p = Positions.empty() ? Integer(loaded) : (loaded < Positions.size() ? Positions[loaded] : 0);
    const TRect r = ShiftRect(FirstRect, dx * p, dy * p);
    Table[s] = noMargins ? AddImagePart(Sheet, r, Interpolation, "", Base + s)
                         : AddImagePartMargins(Sheet, r, Margins, Interpolation, "", Base + s);
    ++loaded;
  }
}

void TdxCustomRibbonSkin::CutSheet(GpBitmap* Sheet, char Kind) {
  for (const auto& e : dxRibbonSheets::Elements) {
    if (e.Sheet != Kind) continue;
    // Pinned positions are passed as such; running ones follow from the loaded states.
    std::vector<Integer> states, positions;
    const bool pinned = std::strchr(e.States, ':') != nullptr;
    for (const auto& sp : dxRibbonSheets::StatePositions(e.States)) {
      states.push_back(sp.State);
      if (pinned) positions.push_back(sp.Position);
    }
    auto it = FStateParts.try_emplace(e.Base, EmptyTable()).first;
    AddElementStates(Sheet, it->second, e.Interpolation, e.Down, states, positions,
                     TRect{e.L, e.T, e.R, e.B}, e.Base, RectFromBounds(e.X, e.Y, e.W, e.H));
  }
}

void TdxCustomRibbonSkin::Build() {
  struct TSheetStep {
    GpBitmap* (TdxCustomRibbonSkin::*Load)();
    char Kind;
  } steps[] = {{&TdxCustomRibbonSkin::LoadFormSheet, dxRibbonSheets::Form},
               {&TdxCustomRibbonSkin::LoadCommonSheet, dxRibbonSheets::Common},
               {&TdxCustomRibbonSkin::LoadRibbonSheet, dxRibbonSheets::Ribbon}};
  for (const TSheetStep& step : steps) {
    std::unique_ptr<GpBitmap, GpStatus (*)(GpImage*)> sheet((this->*step.Load)(), &GdipDisposeImage);
    CutSheet(sheet.get(), step.Kind);
  }
  HDC screen = GetDC(nullptr);
  FLowColor = GetDeviceCaps(screen, BITSPIXEL) < 9;
  ReleaseDC(nullptr, screen);
}

Integer TdxCustomRibbonSkin::StatePart(Integer Element, Integer State) const {
  if (State < 0 || State > 8) return dxRibbonNoPart;
  auto it = FStateParts.find(Element);
  return it == FStateParts.end() ? dxRibbonNoPart : it->second[State];
}

TdxCustomRibbonSkin::TStateTable TdxCustomRibbonSkin::StateTable(Integer Element) const {
  auto it = FStateParts.find(Element);
  return it == FStateParts.end() ? EmptyTable() : it->second;
}

GpBitmap* TdxCustomRibbonSkin::LoadSheet(const String& ResourceName) {
  TResourceStream stream(nullptr, ResourceName, "RCDATA");
  return LoadGdipImageFromStream(&stream);
}

GpBitmap* TdxCustomRibbonSkin::LoadCommonSheet() { return LoadSheet("RIBBONCOMMON"); }

namespace {
template <class TScheme>
void AddScheme() {
  auto scheme = std::make_unique<TScheme>();
  scheme->Build();
  if (BarSkinManager()->AddSkin(scheme.get()) >= 0) scheme.release();
}
}  // namespace

void RegisterRibbonSchemes() {
  if (!GdiPlusLoaded()) return;
  AddScheme<TdxBlueRibbonSkin>();
  AddScheme<TdxBlackRibbonSkin>();
  AddScheme<TdxSilverRibbonSkin>();
}

void UnregisterRibbonSchemes() {
  TdxBarSkinManager* manager = BarSkinManager();
  for (Integer i = manager->Count() - 1; i >= 0; --i)
    if (dynamic_cast<TdxCustomRibbonSkin*>(manager->Skins(i))) manager->RemoveSkin(manager->Skins(i));
}

void InitializeRibbonSchemes() { SharedUnitsLoader()->RegisterUnit(&RegisterRibbonSchemes, &UnregisterRibbonSchemes); }
