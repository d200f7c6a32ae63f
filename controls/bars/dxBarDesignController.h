// The one object that keeps what is being customized: the last selected object, the manager,
// window and link whose customizing menu is open, the command items those menus are built from,
// and the registries of window design helpers and link editors.
#pragma once

#include "cxClasses.h"
#include "cxControls.h"
#include "dxBar.h"
#include "dxBarItem.h"

#include <functional>
#include <memory>
#include <vector>

class TdxBarItemControl;
class TdxBarPainter;
class TdxBarControl;
class TdxBarQuickControl;
class TdxBarCustomPopupMenu;

// Per bar window kind, what customizing menus offer for that window (the ribbon registers its own).
class TCustomdxBarControlDesignHelper : public TObject {
public:
  virtual ~TCustomdxBarControlDesignHelper() = default;
  // Takes the actions this window kind never offers out of the set.
  virtual void FilterActions(Word& Actions) const { Actions &= static_cast<Word>(~UnsupportedActions()); }
  // The link editors whose entries add items: the registered ones, in registration order.
  virtual void GetEditors(std::vector<String>& List) const;
  // Reset, delete, caption, begin group and visibility only: no paint style, position, view
  // levels, button group nor recent use.
  virtual Word UnsupportedActions() const;
};
class TdxBarControlDesignHelper : public TCustomdxBarControlDesignHelper {
public:
  // Toolbars also take paint styles.
  Word UnsupportedActions() const override;
};
class TdxBarSubMenuControlDesignHelper : public TCustomdxBarControlDesignHelper {
public:
  // Menus also take separators.
  void GetEditors(std::vector<String>& List) const override;
  // Menus also take recent use.
  Word UnsupportedActions() const override;
};
class TdxBarApplicationMenuControlDesignHelper : public TdxBarSubMenuControlDesignHelper {};
using TdxBarControlDesignHelperClass = TCustomdxBarControlDesignHelper* (*)();

class TdxBarDesignController : public TcxDesignController {
public:
  TdxBarDesignController();
  ~TdxBarDesignController() override;

  // Registries. A window kind finds the helper of its own class or its nearest registered
  // ancestor.
  void RegisterControlDesignHelper(TClass ABarControlClass, TdxBarControlDesignHelperClass AHelperClass);
  void UnregisterControlDesignHelper(TClass ABarControlClass, TdxBarControlDesignHelperClass AHelperClass);
  TdxBarControlDesignHelperClass DesignHelperFor(TClass ABarControlClass) const;
  TdxBarControlDesignHelperClass DesignHelperOfCustomizingBar() const;
  // A helper of the window's kind (the base one for a kind none was registered for).
  std::unique_ptr<TCustomdxBarControlDesignHelper> DesignHelperOf(TCustomdxBarControl* ABarControl) const;
  void RegisterControlEditor(const String& AEditorClassName);
  // How a link editor named by another library puts its entry into a link menu.
  using TdxBarLinkEditorAddToMenu = TdxBarItemLink* (*)(TdxBarItemLinks* Links);
  void RegisterLinkEditorEntry(const String& AEditorClassName, TdxBarLinkEditorAddToMenu AAddToMenu);
  void UnregisterLinkEditorEntry(const String& AEditorClassName);
  const std::vector<String>& ControlEditors() const { return FEditors; }

  // Internal items: command items of customizing menus, never offered in customizing lists nor
  // stored, freed together.
  void RegisterInternalItem(TdxBarItem* AItem, TdxComponentList* AList = nullptr);
  void ClearInternalItems();
  // Frees the internal items of a manager that goes: they could not outlive it.
  void FreeInternalItemsOf(TdxBarManager* AManager);
  Integer InternalItemCount() const { return FInternalItems->Count(); }
  // A link in Links to a new internal item of the class with its caption, click handler, tag
  // and group start.
  TdxBarItemLink* AddCommandLink(TdxBarItemLinks* Links, TClass AItemClass, bool ABeginGroup, Integer ATag,
                                 const TNotifyEvent& AOnClick, const String& ACaption);
  // "&Customize..." when the list's manager may be customized; enabled while no customizing is on.
  TdxBarItemLink* AddCustomizeCommand(TdxBarItemLinks* Links, TClass AItemClass, bool ABeginGroup);
  // Frees the items of the list's links, and with them the links.
  void FreeLinkItems(TdxBarItemLinks* Links);

  // The customizing context of an open customizing menu.
  TdxBarManager* CustomizingManager() const { return FCustomizingManager; }
  TCustomdxBarControl* CustomizingBarControl() const;
  TdxBarItemLink* CustomizingLink() const;
  TdxBarItemLinks* CustomizingLinks() const { return FCustomizingLinks; }
  void SetCustomizingContext(TdxBarManager* AManager, TCustomdxBarControl* ABarControl, TdxBarItemLink* ALink,
                             TdxBarItemLinks* ALinks);
  void ClearCustomizingContext() { SetCustomizingContext(nullptr, nullptr, nullptr, nullptr); }
  // The customizing popup (a menu of the customizing link) and the quick customization popup,
  // while open.
  TComponent* CustomizingPopup() const { return FCustomizingPopup; }
  void SetCustomizingPopup(TComponent* Value) { FCustomizingPopup = Value; }
  TdxBarQuickControl* QuickControl() const { return FQuickControl; }
  void FreeCustomizingItem();
  void FreeCustomizingLink();

  // Dragging: raised while a modal drag loop runs; the manager's keys are ignored meanwhile.
  bool IsDragging() const { return FDragging; }
  void SetDragging(bool Value) { FDragging = Value; }

  // Selection
  void SelectSelectableItem(IdxBarSelectableItem* AItem, Integer Operation);
  void SelectPersistent(TPersistent* AObject, Integer Operation);
  void RememberLastSelected(IdxBarSelectableItem* AItem);
  void ValidateLastSelected();
  void ForgetSelectable(IdxBarSelectableItem* AItem);
  IdxBarSelectableItem* LastSelected() const;
  bool IsLastSelectedObject(IdxBarSelectableItem* AItem) const { return AItem && LastSelected() == AItem; }
  bool IsPopupTarget(IdxBarSelectableItem* AItem) const;
  bool HasCustomizingLink() const { return FCustomizingPopup && CustomizingLink(); }
  bool SelectionHasOneObject(TdxBarManager* AManager) const;
  bool SelectionHasComplexObject(TdxBarManager* AManager) const;
  bool ShouldSelectOnClick(IdxBarSelectableItem* AItem) const;
  TdxBarManager* FindCustomizingManager() const;
  static bool IsManagerUsable(TdxBarManager* AManager, bool NeedWindow);

  // Deletion
  void GetDeletableSelection(std::vector<IdxBarSelectableItem*>& AList, Integer Destruction) const;
  bool CanDeleteSelection() const;
  bool DeleteSelectedObjects(Integer Destruction, bool NeedWindow);
  bool MastersAllowDeletion(IdxBarSelectableItem* AObject, const std::vector<IdxBarSelectableItem*>& AList) const;
  IdxBarSelectableItem* FindFollowingSelection(const std::vector<IdxBarSelectableItem*>& AList) const;

  bool SelectParentOfSelection();
  void MarkCustomizingModified();
  void ApplyActionToSelection(Integer Action);

  // Customizing menus. The link menu of a link while customizing: the actions the last selected
  // object supports, less those the window kind never offers.
  void ShowLinkMenu(TCustomdxBarControl* ABarControl, TdxBarItemLink* ALink);
  // The customizing popup at the cursor for the window and link (either may be null), drawn by
  // APainter (the manager's when null) and filled by AFill; nothing opens when AFill adds no link.
  void ShowCustomizationPopup(TdxBarManager* AManager, TdxBarPainter* APainter, TdxBarItemLink* ALink,
                              TCustomdxBarControl* ABarControl, const std::function<void(TdxBarItemLinks*)>& AFill);
  void FillLinkMenu(TdxBarItemLinks* Links);
  Word LinkMenuActions() const;
  // A command of the link menu: the action in the high word of the sender's Tag, a value in the
  // low word.
  void ExecuteLinkMenuCommand(TObject* Sender);
  void ApplyCaptionEdit(TObject* Sender);
  // Design mode: the link editors' entries that add items (the registered editors, on a sub-menu
  // also the separator's), each a command link; the command adds a link to a new item of its
  // class after the customizing link and selects it.
  std::vector<String> EditorsOf(TCustomdxBarControl* ABarControl) const;
  TdxBarItemLink* AddEditorToMenu(TdxBarItemLinks* Links, const String& AEditor);
  void CreateItemFromCommand(TObject* Sender);
  // A link to a new item of the class (category "Default" when there is one, a unique name, the
  // class's default caption), placed just after the customizing link when that is in the list.
  TdxBarItemLink* AddNewItemLink(TClass AItemClass);
  // An item control opening a drop-down of its own while the popup is open: the popup goes on top
  // and the customizing window chain under it, or everything back off the top.
  void SetPopupZOrder(bool OnTop);
  // A checked entry per closable bar that is neither hidden nor merged, then "&Customize...";
  // drawn by APainter (the manager's when null).
  void ShowToolbarsPopup(TdxBarManager* AManager, TdxBarPainter* APainter = nullptr);
  void FillToolbarsList(TdxBarItemLinks* Links);
  // The popup of a toolbar's mark (AMarkRect on the screen), of the window's own kind: the links
  // the toolbar could not show and "&Add or Remove Buttons"; null when the window opens none.
  TdxBarControl* ShowQuickCustomizationPopup(TdxBarControl* ABarControl, const TRect& AMarkRect);
  // The open customizing menu (link menu or toolbars popup), null when none.
  TdxBarCustomPopupMenu* OpenPopup() const { return FPopup.get(); }
  void ClosePopups();

private:
  TdxBarItemLink* AddLinkMenuCommand(TdxBarItemLinks* Links, Integer Action, Integer Value, const String& Caption,
                                     bool BeginGroup, TdxBarButtonStyle Style = bsDefault, bool Down = false,
                                     bool Enabled = true, Integer GroupIndex = 0);
  void ApplyButtonGroup(Integer Value);
  void TakePopup(TdxBarCustomPopupMenu* APopup);
  std::unique_ptr<TdxBarCustomPopupMenu> FPopup;
  // The manager's design selection, only objects that can be selected.
  static std::vector<IdxBarSelectableItem*> CleanSelection(TdxBarManager* AManager);
  void ComponentFreed(TComponent* AComponent);
  std::vector<std::pair<TClass, TdxBarControlDesignHelperClass>> FHelpers;
  std::vector<String> FEditors;
  std::vector<std::pair<String, TdxBarLinkEditorAddToMenu>> FEditorEntries;
  std::unique_ptr<TcxFreeNotificator> FNotificator;
  std::unique_ptr<TdxComponentList> FInternalItems;
  // The last selected object and a link that tells when its object goes.
  IdxBarSelectableItem* FLastSelected = nullptr;
  TcxObjectLink* FLastSelectedLink = nullptr;
  TdxBarManager* FCustomizingManager = nullptr;
  TcxObjectLink* FCustomizingBarControl = nullptr;
  TcxObjectLink* FCustomizingLink = nullptr;
  TdxBarItemLinks* FCustomizingLinks = nullptr;
  TComponent* FCustomizingPopup = nullptr;
  TdxBarQuickControl* FQuickControl = nullptr;
  bool FDragging = false;
};

// The process's controller, made on first use; none once the bar library shut down.
TdxBarDesignController* GetBarDesignController();
void FinalizeBarDesignController();
