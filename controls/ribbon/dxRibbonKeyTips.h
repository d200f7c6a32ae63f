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
  // Shows the placed window, rounded and inactive, above its owner.
  void ShowPlaced();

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
class TdxRibbonKeyTipWindows : public TObject, public IdxBarKeyTipWindowsManager {
public:
  explicit TdxRibbonKeyTipWindows(TdxCustomRibbon* ARibbon);
  ~TdxRibbonKeyTipWindows() override;

  void AddKeyTipWindow(const String& AText, TPoint ABasePoint, TObject*& AWindow, bool AEnabled, Byte AVertAlign,
                       Byte AHorzAlign) override;
  // Raises an exception with an empty message for a window the manager does not hold.
  void RemoveKeyTipWindow(TObject* AWindow) override;
  void ShowKeyTipWindows() override;

  Integer Count() const { return static_cast<Integer>(FWindows.size()); }
  TdxRibbonKeyTipWindow* Windows(Integer Index) const { return FWindows[Index].get(); }
  TdxCustomRibbon* Ribbon() const { return FRibbon; }

private:
  TdxCustomRibbon* FRibbon;
  std::vector<std::unique_ptr<TdxRibbonKeyTipWindow>> FWindows;
};

class TdxRibbonGroupBarControl;

// The key tips the ribbon's parts show, at most 3 characters: a quick access toolbar item by its
// position from 1 ("1".."9", then "09".."01", then "0A".."0Z"; none past that); a tab its own
// KeyTip unless that starts with a digit, else "Y"; a group its toolbar's KeyTip, else "Z" and the
// first character of its caption; the application button its own, else "F".
String dxRibbonQuickAccessKeyTip(Integer APosition);
String dxRibbonTabKeyTip(const TdxRibbonTab* ATab);
String dxRibbonGroupKeyTip(const TdxBar* AToolbar);
String dxRibbonApplicationButtonKeyTip(const TdxRibbonApplicationButton* AButton);
// The key-tip records of a tab header, a group and the application button, with their base points
// on the screen: a tab's under its text, centred; a group's on its bottom key-tip line, centred;
// the application button's centred on the button.
void dxRibbonTabKeyTipInfo(TdxRibbonTab* ATab, TdxBarKeyTipInfo& AInfo);
void dxRibbonGroupKeyTipInfo(TdxRibbonGroupBarControl* AGroup, TdxBarKeyTipInfo& AInfo);
void dxRibbonApplicationButtonKeyTipInfo(TdxCustomRibbon* ARibbon, TdxBarKeyTipInfo& AInfo);
// The key tips of the visible tabs, the application button and the active tab's groups, in that
// order.
std::vector<TdxBarKeyTipInfo> dxRibbonKeyTips(TdxCustomRibbon* ARibbon);

// Where a window of that size goes for the base point and alignment codes.
TPoint KeyTipWindowOrigin(const TPoint& ABasePoint, const TSize& ASize, Byte AHorzAlign, Byte AVertAlign);
