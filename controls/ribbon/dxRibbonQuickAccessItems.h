// The items of the quick access toolbar: the group button, which stands for a whole ribbon group
// (toolbar) on the quick access toolbar.
#pragma once

#include "dxBarDesignController.h"
#include "dxBarItem.h"
#include "dxBarItemControl.h"
#include "dxRibbon.h"
#include "dxRibbonPopups.h"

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

class TdxRibbonQuickAccessGroupButtonPopupBarControl;

// The group button on the quick access toolbar: a press drops its group down at full size.
class TdxRibbonQuickAccessGroupButtonControl : public TdxBarButtonLikeControl {
public:
  using TdxBarButtonLikeControl::TdxBarButtonLikeControl;
  ~TdxRibbonQuickAccessGroupButtonControl() override;
  TdxRibbonQuickAccessGroupButton* Item() const;
  // The open popup; nil when closed.
  TdxRibbonQuickAccessGroupButtonPopupBarControl* Popup() const;
  bool IsDroppedDown() const override;
  void OpenDropDown(bool ByMouse) override;
  void DoDropDown(bool ByMouse) override;
  void DropDownClosed(bool Flag) override;
  // A press opens the popup through OpenDropDown (one click), or closes it when it is open.
  void ControlEnter(bool ByMouse, Word Key) override;
  // The popup closed itself (a click in it, Escape, a press elsewhere): it is freed.
  void PopupClosed();
  // Closes and frees the popup, open or not.
  void ClosePopup();
  TdxBarItemControlAccessibilityHelper* CreateAccessibilityHelper() override;
  void CalcDrawParams(bool Full = true) override;
  bool CanOpenDropDown() const override;
  void DrawContent(const TRect& R) override;
  bool ImageSource(Byte AViewSize, bool PreferHot, Integer& Index, TCustomImageList*& List,
                   TBitmap*& Glyph) const override;
  String HintText() const override;
  bool ClickClosesBar() const override { return false; }
  bool IsDropDown() const override { return true; }
  Byte CalcViewStructure() override { return 1; }

private:
  void FreePopup();
  TdxRibbonQuickAccessGroupButtonPopupBarControl* FPopup = nullptr;
  // Set while OpenDropDown's click enters the control.
  bool FOpeningByClick = false;
};

// The group button's drop-down: its toolbar's links at full size under the button.
class TdxRibbonQuickAccessGroupButtonPopupBarControl : public TdxRibbonCollapsedGroupPopupBarControl {
  VC_DECLARE_CLASS(TdxRibbonQuickAccessGroupButtonPopupBarControl, TdxRibbonCollapsedGroupPopupBarControl)
public:
  explicit TdxRibbonQuickAccessGroupButtonPopupBarControl(TdxRibbonQuickAccessGroupButtonControl* AControl);
  TdxRibbonQuickAccessGroupButtonControl* GroupButtonControl() const { return FGroupButtonControl; }
  bool CanBeActive() const override { return !FActivatingItem; }
  void ActivateItemControl(TdxBarItemControl* AControl) override;
  Word BehaviorOptions() const override { return TdxRibbonCollapsedGroupPopupBarControl::BehaviorOptions() | 0x20; }
  // A press on the toolbar it hangs from closes it (the one on its button opens nothing).
  void HookedMessage(UINT Msg, HWND Wnd, TPoint ScreenPoint) override;

protected:
  void DoCloseBar() override;

private:
  TdxRibbonQuickAccessGroupButtonControl* FGroupButtonControl;
  bool FActivatingItem = false;
};

extern const TdxBarItemControlClassRec TdxRibbonQuickAccessGroupButtonControlClass;

// The design-time entry of a link's customize menu that adds a group button after the link.
class TdxAddGroupButtonEditor {
public:
  static TClass ItemClassFor(const String& Caption);
  static String MenuCaption();
  static TClass CommandItemClass();
  // The entry in Links: its click adds the group button; enabled unless the manager's form may
  // not be edited.
  static TdxBarItemLink* AddToMenu(TdxBarItemLinks* Links);
  // A new group button linked after the customizing link; a refused placement raises its text.
  static TdxBarItemLink* CreateItemFromCommand(TObject* Sender);
};

extern const char* const sdxRibbonAddGroupButton;

// Design support of the quick access toolbar's window: its link menus also offer the group button,
// and never begin a group.
class TdxRibbonQuickAccessBarControlDesignHelper : public TCustomdxBarControlDesignHelper {
public:
  void GetEditors(std::vector<String>& List) const override;
  Word UnsupportedActions() const override;
};

// Design support of a ribbon group's window: its links take positions, view levels and button
// groups, not paint styles nor recent use.
class TdxRibbonGroupBarControlDesignHelper : public TCustomdxBarControlDesignHelper {
public:
  Word UnsupportedActions() const override;
};

// The texts of refused placements of a group button.
extern const char* const sdxRibbonGroupButtonOnlyOnQuickAccessToolbar;
extern const char* const sdxRibbonGroupButtonToolbarNotInRibbon;
extern const char* const sdxRibbonGroupButtonDuplicate;
