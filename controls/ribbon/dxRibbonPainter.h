// The ribbon's two painters: the ribbon painter draws the ribbon's own areas through its colour
// scheme; the ribbon bar painter draws the bar windows inside the ribbon through the skinned bar
// painter and adds the group metrics and the collapsed group.
#pragma once

#include "cxGraphics.h"
#include "dxBarControls.h"
#include "dxBarPainters.h"
#include "dxRibbonSkins.h"

class TdxCustomRibbon;
class TdxRibbonViewInfo;

class TdxRibbonPainter : public TObject {
public:
  explicit TdxRibbonPainter(TdxCustomRibbon* ARibbon) : FRibbon(ARibbon) {}

  // A ribbon form's caption area; this program has no such form, so these draw only what the
  // scheme offers for a plain caption.
  virtual void PaintCaption(TcxCanvas* ACanvas, const TRect& R, const TdxRibbonFormData& AData);
  virtual void PaintCaptionButton(TcxCanvas* ACanvas, const TRect& R, Integer AKind, Integer AState);
  virtual void PaintFormFrame(TcxCanvas* ACanvas, const TRect& R, const TdxRibbonFormData& AData);
  virtual void PaintApplicationButton(TcxCanvas* ACanvas, const TRect& R, Integer AState);
  virtual void PaintApplicationButtonGlyph(TcxCanvas* ACanvas, const TRect& R, bool AStretch, TBitmap* ABitmap);
  virtual void PaintBackground(TcxCanvas* ACanvas, const TRect& R);
  virtual void PaintGroupsArea(TcxCanvas* ACanvas, const TRect& R);
  // Direction 0 points right, 1 left.
  virtual void PaintGroupsScrollButton(TcxCanvas* ACanvas, const TRect& R, bool AHot, bool APressed,
                                       Integer ADirection);
  virtual void PaintCaptionText(TcxCanvas* ACanvas, const TRect& R, const TdxRibbonFormData& AData,
                                const String& ADocumentName, const String& ACaption);
  virtual void PaintQuickAccessToolbar(TcxCanvas* ACanvas, const TRect& R, bool AActive);
  virtual void PaintTabScrollButton(TcxCanvas* ACanvas, const TRect& R, bool AHot, bool APressed, bool AIsLeft);
  // Index 0 minimize, 1 restore, 2 close.
  virtual void PaintMDIButton(TcxCanvas* ACanvas, const TRect& R, Integer AIndex, Integer AState);

  void PaintBottomEdge(TcxCanvas* ACanvas);
  void PaintHelpButton(TcxCanvas* ACanvas, const TRect& R, Integer AState);
  void PaintFormIcon(TcxCanvas* ACanvas, const TRect& R);
  void PaintDesignPlaceholder(TcxCanvas* ACanvas);
  // The parent form's icon, else the application's; null when neither has one.
  HICON FormIcon() const;

  TdxCustomRibbon* Ribbon() const { return FRibbon; }
  TdxCustomRibbonSkin* ColorScheme() const;
  TdxRibbonViewInfo* ViewInfo() const;

private:
  TdxCustomRibbon* FRibbon;
};

class TdxRibbonBarPainter : public TdxBarSkinnedPainter {
public:
  explicit TdxRibbonBarPainter(TdxCustomRibbon* ARibbon);
  ~TdxRibbonBarPainter() override;
  TdxBarPainter* CreatePainter(TObject* AOwner) const override;
  // The scheme's menu separator size, for lines and for the room between menu groups alike.
  Integer MenuSeparatorThickness() const override;
  Integer MenuGroupSeparatorHeight() const override { return MenuSeparatorThickness(); }
  // Under a group's items lies the group's body as the group shows it, mid-fade too.
  void PaintBarControlBackground(TdxBarControl* BarControl, HDC DC, const TRect& R) const override;
  // A group's body (a collapsed group's button and caption); other bars the skin's layer.
  void DrawBarBackgroundLayer(TdxBarControl* BarControl, HDC DC, const TRect& R) const override;
  using TdxBarSkinnedPainter::DrawBarBackgroundLayer;

  // Height of an item row: the skinned button around max(16, text height + 3).
  Integer ItemRowHeight(Integer AGlyphSize, TFont* AFont) const;
  // Text height of "Qq" + 1, measured at no less than 8 points.
  Integer GroupCaptionHeight(TFont* AFont) const;
  // What the group's caption needs: its text in the group header font, plus the caption buttons.
  virtual Integer GroupCaptionWidth(TdxBarControl* ABarControl) const;

  // Collapsed groups: a button box over a caption with a drop-down arrow.
  virtual Integer CollapsedGroupWidth(TdxBarControl* ABarControl) const;
  virtual TRect CollapsedGroupCaptionRect(const TRect& R) const;
  Integer CollapsedGlyphBoxSize(TdxBarControl* ABarControl) const { return CollapsedGlyphBoxSide(ABarControl->Height()); }
  // The side of the square button box of a collapsed group that high.
  Integer CollapsedGlyphBoxSide(Integer AGroupHeight) const;
  // The bar's own glyph; none when it has none (no bar of this program has one).
  virtual TBitmap* CollapsedGroupGlyph(TdxBarControl* ABarControl) const;
  TSize CollapsedGlyphSize(TdxBarControl* ABarControl) const { return GlyphSizeInBox(CollapsedGroupGlyph(ABarControl)); }
  // A glyph's size, its longer side brought down to 16 in proportion; 16 x 16 without glyph.
  static TSize GlyphSizeInBox(TBitmap* AGlyph);
  // 3 while the keyboard has the group, else 0 normal, 2 hot, 4 pressed from the mark state.
  Integer CollapsedGroupState(TdxBarControl* ABarControl) const;
  // The whole collapsed group into its client rectangle.
  virtual void DrawCollapsedGroup(TdxBarControl* ABarControl, HDC DC, const TRect& AClientRect) const;

  Integer ReferenceGroupHeight() const { return FReferenceGroupHeight; }
  Integer CollapsedGlyphBand() const { return FCollapsedGlyphBand; }
  TdxCustomRibbon* Ribbon() const { return FRibbon; }

private:
  Integer FReferenceGroupHeight;
  Integer FCollapsedGlyphBand;
  std::unique_ptr<TdxBarButtonLikeControlDrawParams> FDrawParams;
  TdxCustomRibbon* FRibbon;
};
