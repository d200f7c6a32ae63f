// Further item kinds: static texts and large buttons, with the routines their relatives use.
#pragma once

#include "Forms.h"
#include "StdCtrls.h"
#include "dxBarItemControl.h"

enum TdxBarStaticBorderStyle { sbsNone, sbsLowered, sbsRaised, sbsEtched, sbsBump };
VC_ENUM_NAMES(TdxBarStaticBorderStyle, "sbsNone", "sbsLowered", "sbsRaised", "sbsEtched", "sbsBump")

// A text with an optional image that shows information and reacts to clicks only when asked.
class TdxBarStatic : public TdxBarItem {
  VC_DECLARE_CLASS(TdxBarStatic, TdxBarItem)
public:
  explicit TdxBarStatic(TComponent* AOwner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AllowClick() const { return FAllowClick; }
  void SetAllowClick(bool Value) { FAllowClick = Value; }
  TdxBarStaticBorderStyle BorderStyle() const { return FBorderStyle; }
  // Repaints when both sizes are fixed; otherwise the bars lay out again.
  void SetBorderStyle(TdxBarStaticBorderStyle Value);
  // Indexes 1 LeftIndent, 2 RightIndent, 3 Width, 4 Height; negative values become 0.
  Integer IndentOrSize(Integer Index) const;
  void SetIndentOrSize(Integer Index, Integer Value);
  Integer LeftIndent() const { return FLeftIndent; }
  void SetLeftIndent(Integer Value) { SetIndentOrSize(1, Value); }
  Integer RightIndent() const { return FRightIndent; }
  void SetRightIndent(Integer Value) { SetIndentOrSize(2, Value); }
  Integer StaticWidth() const { return FStaticWidth; }
  void SetStaticWidth(Integer Value) { SetIndentOrSize(3, Value); }
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value) { SetIndentOrSize(4, Value); }

  bool IsClickable() const override { return FAllowClick; }
  bool IsEnabledFor(TdxBarItemLink*) const override { return false; }
  bool UsesStyleBackground() const override { return true; }

private:
  TAlignment FAlignment = taCenter;
  bool FAllowClick = false;
  TdxBarStaticBorderStyle FBorderStyle = sbsNone;
  Integer FLeftIndent = 0, FRightIndent = 0, FStaticWidth = 0, FHeight = 0;
};

// A button whose normal look is a large glyph with its caption below; the small image index
// follows the large one while SyncImageIndex holds.
class TdxBarLargeButton : public TdxBarButton {
  VC_DECLARE_CLASS(TdxBarLargeButton, TdxBarButton)
public:
  explicit TdxBarLargeButton(TComponent* AOwner);
  void Loaded() override;
  // The link menu offers no paint style for a large button.
  Word SupportedActions() const override;

  bool AutoGrayScale() const { return FAutoGrayScale; }
  void SetAutoGrayScale(bool Value);
  Integer Height() const { return FHeight; }
  // A negative height is ignored.
  void SetHeight(Integer Value);
  TBitmap* HotGlyph() const { return FHotGlyph.get(); }
  void SetHotGlyph(TBitmap* Value) { FHotGlyph->Assign(Value); }
  Integer HotImageIndex() const { return FHotImageIndex; }
  void SetHotImageIndex(Integer Value);
  bool SyncImageIndex() const { return FSyncImageIndex; }
  void SetSyncImageIndex(bool Value);
  void SetImageIndex(Integer Value) override;
  void SetLargeImageIndex(Integer Value) override;

  Integer DisplayImageIndex() const override { return LargeImageIndex(); }
  void AssignDisplayImageIndex(Integer Value) override { SetLargeImageIndex(Value); }
  bool IsEnabledFor(TdxBarItemLink* ALink) const override;
  bool HasHotImage() const override { return FHotImageIndex >= 0; }
  bool HasImage() const override { return LargeImageIndex() >= 0; }

protected:
  void DefineProperties(TFiler& Filer) override;
  void HotGlyphChanged() override;
  void LargeGlyphChanged() override;
  void WidthChanged() override;

private:
  void HotGlyphBitmapChanged(TObject*) { HotGlyphChanged(); }
  // Runs an assignment inside the synchronisation guard, which is reset even when it raises.
  template <class F>
  void Guarded(F f);

  bool FAutoGrayScale = true;
  Integer FHeight = 0;
  std::unique_ptr<TBitmap> FHotGlyph;
  Integer FHotImageIndex = -1;
  bool FSyncImageIndex = true;
  bool FSyncGuard = false;
  bool FImageIndexLoaded = false, FLargeImageIndexLoaded = false, FSyncImageIndexLoaded = false;
};

class TdxBarStaticControl : public TdxBarCustomStaticControl {
public:
  using TdxBarCustomStaticControl::TdxBarCustomStaticControl;
  TdxBarStatic* StaticItem() const;
  // A clickable static fires and closes like a button.
  bool ClickFiresItem() const override;
  bool ClickClosesBar() const override;
  // A static follows the mouse (for its hint) even where it cannot be selected.
  bool CanHotTrack() const override;
  void CaptionChanged() override;
  void CalcDrawParams(bool Full = true) override;
  void DrawContent(const TRect& R) override;
  virtual bool HasOwnContent() const { return false; }
  virtual TAlignment TextAlignment() const { return StaticItem() ? StaticItem()->Alignment() : taCenter; }
  // Automatic sizes from the content and text, with the indents and the border.
  Integer StaticHeight(Integer ContentHeight);
  Integer StaticWidth(Integer ContentWidth);
  Integer HeightAcross() override;
  Integer WidthAlong() override;
  Integer ControlWidth() override;
  Integer ControlHeight() override;
};

class TdxBarLargeButtonControl : public TdxBarButtonControl {
public:
  using TdxBarButtonControl::TdxBarButtonControl;
  TdxBarLargeButton* LargeButton() const;
  TdxBarItemViewLevels GetPossibleViewLevels() const override;
  Byte CustomLevelViewStructure() override;
  Byte DefaultViewSize() const override;
  bool UsesGrayScaleGlyph() const override;
  // At large size: the hot picture first when asked (else the large one first), each a glyph or
  // an image of its list.
  bool ImageSource(Byte AViewSize, bool PreferHot, Integer& Index, TCustomImageList*& List,
                   TBitmap*& Glyph) const override;
  Integer HeightAcross() override;
  Integer WidthAlong() override;
  bool IsRotated() const override;
  Integer DropDownArrowWidth() const override;
  void AdjustToolbarPaintStyle(TdxBarPaintStyle& PaintStyle) const override;
  // A new hot glyph counts as a new large glyph.
  void HotGlyphChanged() override { LargeGlyphChanged(); }
  // Only the large view shows it: a repaint when its size cannot change (both sizes fixed, or in a
  // menu), else the bar is rebuilt.
  void LargeGlyphChanged() override;
};

// The borderless form a bar's control container places its hosted control on; it erases itself
// with the bar's background under the item it serves, so the hosted control sits on the bar.
class TPlaceForm : public TCustomForm {
public:
  explicit TPlaceForm(TComponent* AOwner);
  // The item control served now (not owned); null when none.
  TdxBarItemControl* ItemControl() const { return FItemControl; }
  void SetItemControl(TdxBarItemControl* Value) { FItemControl = Value; }

protected:
  void Dispatch(TMessage& Message) override;

private:
  void WMEraseBkgnd(TMessage& Message);
  TdxBarItemControl* FItemControl = nullptr;
};

extern const TdxBarItemControlClassRec TdxBarStaticControlClass;
extern const TdxBarItemControlClassRec TdxBarLargeButtonControlClass;

// A path shortened with an ellipsis in its middle to fit 300 by 100 pixels of the screen's font.
String ShortenPathForDisplay(const String& Text);
String DateTodayText();
String DateClearText();

void InitializeDxBarExtItems();
