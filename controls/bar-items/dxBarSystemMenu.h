// The window menu of a maximized MDI child in the main menu bar: a sub-item shown as the child's
// small icon, filled from the child's window menu each time it opens.
#pragma once

#include "dxBarSubItems.h"

class TSystemMenuSubItem : public TCustomdxBarSubItem {
  VC_DECLARE_CLASS(TSystemMenuSubItem, TCustomdxBarSubItem)
public:
  explicit TSystemMenuSubItem(TComponent* AOwner);
  ~TSystemMenuSubItem() override;
  HWND ChildWindow() const { return FChildWindow; }
  void SetChildWindow(HWND Value) { FChildWindow = Value; }
  // The items of the previous filling go, then the child's window menu is read again.
  void RebuildFromSystemMenu();
  void DirectClick() override;
  // Click handler of the generated buttons: their Tag goes to the child as a system command.
  void SendSystemCommand(TObject* Sender);
  // The buttons and sub-items the last filling made.
  TdxComponentList& GeneratedItems() { return FGenerated; }

private:
  HWND FChildWindow = nullptr;
  TdxComponentList FGenerated;
};

class TSystemMenuSubItemControl : public TdxBarSubItemControl {
public:
  using TdxBarSubItemControl::TdxBarSubItemControl;
  TSystemMenuSubItem* SystemMenuItem() const { return dynamic_cast<TSystemMenuSubItem*>(Item()); }
  bool CanSelect() const override;
  void DrawContent(const TRect& R) override;
  Integer ControlWidth() override;
  Integer ControlHeight() override;
  Integer WidthAlong() override { return ControlWidth(); }
  Integer HeightAcross() override { return ControlHeight(); }
  Integer MenuItemWidth() override { return ControlWidth(); }
  Integer MenuItemHeight() override { return ControlHeight(); }
  bool AcceptsDesignDoubleClick() const override { return true; }
  // The icon stands for the child's own menu: it is neither the manager's to customize nor an
  // entry that opens a menu of links, and its menu does not join it.
  bool BelongsToOwnManager() const override { return false; }
  bool OpensSubMenu() const override { return false; }
  bool UsesFlatSeparators() const override { return false; }
  // Closes the menus and sends the child its window menu's default command.
  void CustomizingDoubleClick() override;
};

// Fills SubItem with one link per entry of Menu: sub-menus become sub-items filled the same way,
// the other entries buttons sending their command to the child.
void FillSystemMenuSubItem(TSystemMenuSubItem* SubItem, TCustomdxBarSubItem* Target, HMENU Menu);
// A 16 x 16 copy of the child's small (else big) icon; the caller destroys it. Null without icon.
HICON GetMDIChildSmallIcon(TSystemMenuSubItem* SubItem);

void InitializeDxBarSystemMenu();
