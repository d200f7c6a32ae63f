#include "dxRibbonSkins.h"

#include "WinUser.h"
#include "dxRibbonSkinElements.h"

#include <algorithm>
#include <memory>
#include <sstream>

namespace {

struct TStateSet {
  std::vector<Integer> States, Positions;
};

// "a-b" loads a range at running positions; "s:p" pins state s to position p; "s" loads state s.
TStateSet ParseStates(const char* Text) {
  TStateSet set;
  std::istringstream in(Text);
  std::string token;
  while (in >> token) {
    const auto dash = token.find('-'), colon = token.find(':');
    if (dash != std::string::npos) {
      for (Integer s = std::stoi(token.substr(0, dash)); s <= std::stoi(token.substr(dash + 1)); ++s)
        set.States.push_back(s);
    } else {
      set.States.push_back(std::stoi(token.substr(0, colon)));
      if (colon != std::string::npos) set.Positions.push_back(std::stoi(token.substr(colon + 1)));
    }
  }
  return set;
}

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
    const TStateSet set = ParseStates(e.States);
    auto it = FStateParts.try_emplace(e.Base, EmptyTable()).first;
    AddElementStates(Sheet, it->second, e.Interpolation, e.Down, set.States, set.Positions,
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
