// Item controls: the view of one link inside its bar window. The window owns no child window for
// it; the control lives as long as its link keeps it.
#pragma once

#include "dxBar.h"

class TCustomdxBarControl;

class TdxBarItemControl : public TObject {
public:
  explicit TdxBarItemControl(TdxBarItemLink* ALink);
  ~TdxBarItemControl() override;

  TdxBarItemLink* ItemLink() const { return FItemLink; }
  TdxBarItem* Item() const;
  TdxBarManager* BarManager() const;

  // What the item tells its controls.
  virtual void CaptionChanged() { RebuildOwnerBar(); }
  virtual void EnabledChanged() { RepaintControl(); }
  virtual void GlyphChanged() { RebuildOwnerBar(); }
  virtual void HotGlyphChanged() { RepaintControl(); }
  virtual void LargeGlyphChanged() { RebuildOwnerBar(); }
  virtual void PaintStyleChanged() { RebuildOwnerBar(); }
  virtual void WidthChanged() { RebuildOwnerBar(); }
  virtual void ItemChanged() { RebuildOwnerBar(); }
  virtual void VisibilityChanged() {}
  virtual void ApplyItemStyle() { RepaintControl(); }
  virtual void RepaintControl();

  // The bar window's side: its kind (0 toolbar, 1 quick customization bar, 2 sub-menu; -1
  // while the link is shown in no window), whether this control is its selected one and the
  // window is active, and its rebuilding.
  virtual Integer BarControlKind() const;
  virtual bool IsSelectedNow() const { return IsSelected(); }
  virtual bool IsBarActive() const;
  virtual void RebuildOwnerBar();

  // The bar window showing the control (the link's list's window when the control was made).
  TCustomdxBarControl* Parent() const { return FParent; }
  // Sizes in the window; until the painters measure, from the caption in the manager's font.
  virtual Integer MeasureWidth();
  virtual Integer MeasureHeight();
  // Draws the control for paint type 0 (horizontal toolbar), 1 (menu) or 2 (vertical toolbar);
  // until the painters draw, the caption in a plain frame.
  virtual void Draw(TCanvas* ACanvas, const TRect& ARect, Integer APaintType);
  virtual String CaptionText() const;
  virtual bool IsItemEnabled() const;
  virtual bool CanSelect() const { return true; }
  virtual bool CanHotTrack() const { return CanSelect(); }
  virtual bool ClickFiresItem() const { return true; }
  virtual bool ClickClosesBar() const { return true; }
  bool CanBeActivated() const { return CanSelect() || ClickFiresItem(); }
  virtual void ControlActivate(bool) { FActive = true; }
  virtual void ControlInactivate(bool) { FActive = false; }
  virtual void ControlEnter(bool, Word) {}
  // Counts the use, closes the bar's chain when the click closes it, then clicks the item; a
  // handler that frees the control or the item ends the step silently.
  virtual void ControlClick(bool ByMouse);
  void PerformClick(bool ByMouse, Word Key);
  virtual void MouseDown(TMouseButton, TShiftState, Integer, Integer) {}
  virtual void MouseUp(TMouseButton, TShiftState, Integer, Integer) {}
  virtual void MouseEnter(TShiftState, Integer X, Integer Y) { UpdateHotPart(TPoint{X, Y}); }
  virtual void MouseMove(TShiftState, Integer X, Integer Y) { UpdateHotPart(TPoint{X, Y}); }
  virtual void MouseLeave() { UpdateHotPart(TPoint{-1, -1}); }
  bool Active() const { return FActive; }
  bool Pressed() const { return FPressed; }
  void SetPressed(bool Value);
  bool HotByMouse() const { return FHotByMouse; }
  void SetHotByMouse(bool Value) { FHotByMouse = Value; }
  // -1 outside (or disabled), 100 inside the control.
  Integer HotPartIndex() const { return FHotPartIndex; }
  bool IsSelected() const;
  // Set by a wrapping toolbar's layout for the first and last control of each row.
  bool RowStart = false;
  bool RowEnd = false;
  // The link's rectangle in the window.
  TRect Bounds() const;

  // Caches the painter fills: the drawn image and the widths per view level.
  virtual void DropCachedImage() {}
  virtual void DropCachedWidths() {}

protected:
  void UpdateHotPart(TPoint P);

private:
  TdxBarItemLink* FItemLink;
  TCustomdxBarControl* FParent = nullptr;
  bool FActive = false;
  bool FPressed = false;
  bool FHotByMouse = false;
  Integer FHotPartIndex = -1;
};

// The control classes of the item kinds, each a registry record that makes one for a link.
template <class TControl>
TdxBarItemControl* CreateBarItemControl(TdxBarItemLink* ALink) {
  return new TControl(ALink);
}

// A button's view; its full drawing and input come with the button-like controls.
class TdxBarButtonControl : public TdxBarItemControl {
public:
  using TdxBarItemControl::TdxBarItemControl;
  // The paint style the control shows with: the link's own when it defines one, else the item's;
  // a standard button without an image shows its caption.
  virtual TdxBarPaintStyle EffectivePaintStyle() const;
};

class TdxBarCustomStaticControl : public TdxBarItemControl {
public:
  using TdxBarItemControl::TdxBarItemControl;
};

class TdxBarSeparatorControl : public TdxBarCustomStaticControl {
public:
  using TdxBarCustomStaticControl::TdxBarCustomStaticControl;
};

extern const TdxBarItemControlClassRec TdxBarButtonControlClass;
extern const TdxBarItemControlClassRec TdxBarCustomStaticControlClass;
extern const TdxBarItemControlClassRec TdxBarSeparatorControlClass;

// Registers the item kinds of the bar unit with their control kinds.
void InitializeDxBarItems();
