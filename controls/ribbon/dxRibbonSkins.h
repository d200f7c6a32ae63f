// Ribbon colour schemes: bar skins cut from a form sheet, a sheet shared by every scheme and a
// sheet of the scheme's own, with a table of parts per element and state.
#pragma once

#include "dxBarSkin.h"

#include <array>
#include <map>
#include <vector>

constexpr Integer dxRibbonNoPart = -1;

class TdxCustomRibbonSkin : public TdxCustomBarSkin {
public:
  using TStateTable = std::array<Integer, 9>;

  explicit TdxCustomRibbonSkin(const String& Name) : TdxCustomBarSkin(Name) {}
  // Cuts the form sheet, then the common sheet, then the scheme's sheet; each sheet is freed
  // once cut. Called once, right after construction.
  void Build();

  // The part index drawn for an element in a state; dxRibbonNoPart when the state has none.
  Integer StatePart(Integer Element, Integer State) const;
  // The nine entries of an element (all dxRibbonNoPart for an unknown element).
  TStateTable StateTable(Integer Element) const;
  bool LowColor() const { return FLowColor; }

  // Cuts the images of one element: state s takes the first rect moved by its position's steps
  // (down or right) and gets ID Base + s. No States loads all nine; with no Positions each loaded
  // state takes the next position.
  void AddElementStates(GpImage* Sheet, TStateTable& Table, Integer Interpolation, bool Downward,
                        const std::vector<Integer>& States, const std::vector<Integer>& Positions,
                        const TRect& Margins, Integer Base, const TRect& FirstRect);

protected:
  virtual GpBitmap* LoadCommonSheet();
  virtual GpBitmap* LoadRibbonSheet() = 0;
  virtual GpBitmap* LoadFormSheet() = 0;
  // Reads a sheet embedded under that name.
  GpBitmap* LoadSheet(const String& ResourceName);

private:
  void CutSheet(GpBitmap* Sheet, char Kind);
  std::map<Integer, TStateTable> FStateParts;
  bool FLowColor = false;
};

class TdxBlueRibbonSkin : public TdxCustomRibbonSkin {
public:
  TdxBlueRibbonSkin() : TdxCustomRibbonSkin("Blue") {}

protected:
  GpBitmap* LoadRibbonSheet() override { return LoadSheet("RIBBONBLUE"); }
  GpBitmap* LoadFormSheet() override { return LoadSheet("FORMBLUE"); }
};

class TdxBlackRibbonSkin : public TdxCustomRibbonSkin {
public:
  TdxBlackRibbonSkin() : TdxCustomRibbonSkin("Black") {}

protected:
  explicit TdxBlackRibbonSkin(const String& Name) : TdxCustomRibbonSkin(Name) {}
  GpBitmap* LoadRibbonSheet() override { return LoadSheet("RIBBONBLACK"); }
  GpBitmap* LoadFormSheet() override { return LoadSheet("FORMBLACK"); }
};

class TdxSilverRibbonSkin : public TdxBlackRibbonSkin {
public:
  TdxSilverRibbonSkin() : TdxBlackRibbonSkin("Silver") {}

protected:
  GpBitmap* LoadRibbonSheet() override { return LoadSheet("RIBBONSILVER"); }
  GpBitmap* LoadFormSheet() override { return LoadSheet("FORMSILVER"); }
};

// Builds Blue, Black and Silver and adds them to the bar skin manager (nothing without the image
// module); a scheme the manager refuses is freed.
void RegisterRibbonSchemes();
// Removes every ribbon scheme from the manager, last first; other skins stay.
void UnregisterRibbonSchemes();
// Hands the two routines to the units loader, which runs the first at once.
void InitializeRibbonSchemes();
