// Key tips: the small labels with letters shown over the ribbon's parts during keyboard
// navigation, and the ribbon's manager that makes, places, shows and frees them.
#pragma once

#include "dxRibbon.h"

#include <memory>
#include <vector>

// A label over a part of the ribbon: on top of everything, never active, never hit by the mouse.
class TdxRibbonKeyTipWindow : public TCustomControl {
  VC_DECLARE_CLASS(TdxRibbonKeyTipWindow, TCustomControl)
public:
  explicit TdxRibbonKeyTipWindow(TdxCustomRibbonSkin* AColorScheme);
  // Sizes the window to its text: at least 16 wide, the text's height + 2 high.
  void CalculateBounds();
  TdxCustomRibbonSkin* ColorScheme() const { return FColorScheme; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;

private:
  TdxCustomRibbonSkin* FColorScheme;
};

// Alignment codes of a key tip against its base point: 0 the window ends there, 1 it starts there,
// 2 it is centred on it.
class TdxRibbonKeyTipWindows : public TObject {
public:
  explicit TdxRibbonKeyTipWindows(TdxCustomRibbon* ARibbon);
  ~TdxRibbonKeyTipWindows() override;

  void AddKeyTipWindow(const String& AText, const TPoint& ABasePoint, TObject*& AWindow, bool AEnabled,
                       Byte AVertAlign, Byte AHorzAlign);
  // Raises for a window the manager does not hold.
  void RemoveKeyTipWindow(TObject* AWindow);
  void ShowKeyTipWindows();

  Integer Count() const { return static_cast<Integer>(FWindows.size()); }
  TdxRibbonKeyTipWindow* Windows(Integer Index) const { return FWindows[Index].get(); }
  TdxCustomRibbon* Ribbon() const { return FRibbon; }

private:
  TdxCustomRibbon* FRibbon;
  std::vector<std::unique_ptr<TdxRibbonKeyTipWindow>> FWindows;
};

// Where a window of that size goes for the base point and alignment codes.
TPoint KeyTipWindowOrigin(const TPoint& ABasePoint, const TSize& ASize, Byte AHorzAlign, Byte AVertAlign);
