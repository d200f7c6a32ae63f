// The items of the quick access toolbar: the group button, which stands for a whole ribbon group
// (toolbar) on the quick access toolbar.
#pragma once

#include "dxBarItem.h"
#include "dxBarItemControl.h"
#include "dxRibbon.h"

class TdxRibbonQuickAccessGroupButton : public TdxBarItem {
  VC_DECLARE_CLASS(TdxRibbonQuickAccessGroupButton, TdxBarItem)
public:
  explicit TdxRibbonQuickAccessGroupButton(TComponent* AOwner);
  ~TdxRibbonQuickAccessGroupButton() override;

  // The toolbar's caption; "GroupButton" without one. Written captions are ignored.
  const String& Caption() const override;
  void SetCaption(const String& Value) override { (void)Value; }
  TdxBar* Toolbar() const { return FToolbar; }
  // Ignored for a toolbar the button may not stand for.
  void SetToolbar(TdxBar* Value);
  // While loading, for nil or without links: yes; else only a toolbar docked in a groups dock
  // control of the ribbon whose quick access toolbar holds the first link, and for which that
  // toolbar has no other group button.
  bool CanUseToolbar(TdxBar* AToolbar) const;
  bool CanPlaceOn(bool InSubMenu, TComponent* Target, String& ErrorText) const override;
  TdxBarItemControlClass ItemControlClass() const override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TdxBar* FToolbar = nullptr;
};

class TdxRibbonQuickAccessGroupButtonControl : public TdxBarButtonLikeControl {
public:
  using TdxBarButtonLikeControl::TdxBarButtonLikeControl;
  TdxRibbonQuickAccessGroupButton* Item() const;
  void CalcDrawParams(bool Full = true) override;
  bool CanOpenDropDown() const override;
  void DrawContent(const TRect& R) override;
  bool ImageSource(Byte AViewSize, bool PreferHot, Integer& Index, TCustomImageList*& List,
                   TBitmap*& Glyph) const override;
  String HintText() const override;
  bool ClickClosesBar() const override { return false; }
  bool IsDropDown() const override { return true; }
  Byte CalcViewStructure() override { return 1; }
};

extern const TdxBarItemControlClassRec TdxRibbonQuickAccessGroupButtonControlClass;

// The texts of refused placements of a group button.
extern const char* const sdxRibbonGroupButtonOnlyOnQuickAccessToolbar;
extern const char* const sdxRibbonGroupButtonToolbarNotInRibbon;
extern const char* const sdxRibbonGroupButtonDuplicate;
