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
  virtual void RepaintControl() {}

  // The bar window's side: its kind (0 toolbar, 1 quick customization bar, 2 sub-menu; -1
  // while the link is shown in no window), whether this control is its selected one and the
  // window is active, and its rebuilding.
  virtual Integer BarControlKind() const { return -1; }
  virtual bool IsSelectedNow() const { return false; }
  virtual bool IsBarActive() const { return false; }
  virtual void RebuildOwnerBar() {}

  // Caches the painter fills: the drawn image and the widths per view level.
  virtual void DropCachedImage() {}
  virtual void DropCachedWidths() {}

private:
  TdxBarItemLink* FItemLink;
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
