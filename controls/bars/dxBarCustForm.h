// The customizing dialog of a bar manager: toolbars shown, hidden, made, renamed, reset and
// deleted; commands dragged from their categories onto the bars; menu and hint options. While it is
// open its manager is customizing and the dialog answers the manager's selection.
#pragma once

#include "Forms.h"
#include "StdCtrls.h"
#include "dxBar.h"

#include <functional>
#include <memory>
#include <vector>

class TdxBarCustomizingFormPainter;

class TPageControl;
class TTabSheet;
class TListBox;
class TLabel;
class TButton;
class TCheckBox;
class TComboBox;
class TBevel;
class TPanel;
class TAction;
class TActionList;
class TCheckableButton;
class TBitBtn;
class TTreeView;
class TdxBarButton;
class TdxBarCombo;

extern const TResStringRec dxSBAR_CUSTOMIZE_CAPTION;      // the dialog's caption
extern const TResStringRec dxSBAR_CLOSE;                  // its close button
extern const TResStringRec dxSBAR_TABSHEET_TOOLBARS;      // tab texts
extern const TResStringRec dxSBAR_TABSHEET_COMMANDS;
extern const TResStringRec dxSBAR_TABSHEET_OPTIONS;
extern const TResStringRec dxSBAR_TABSHEET_KEYTIPS;
extern const TResStringRec dxSBAR_TABSHEET_ALLCOMMANDS;
extern const TResStringRec dxSBAR_TABSHEET_GROUPS;
extern const TResStringRec dxSBAR_TOOLBARS;               // labels
extern const TResStringRec dxSBAR_CATEGORIES;
extern const TResStringRec dxSBAR_COMMANDS;
extern const TResStringRec dxSBAR_DESCRIPTION;
extern const TResStringRec dxSBAR_TOOLBARNEW;             // toolbar actions
extern const TResStringRec dxSBAR_TOOLBARRENAME;
extern const TResStringRec dxSBAR_TOOLBARDELETE;
extern const TResStringRec dxSBAR_TOOLBARRESET;
extern const TResStringRec dxSBAR_LARGEICONS;             // options
extern const TResStringRec dxSBAR_HINTOPT1;
extern const TResStringRec dxSBAR_HINTOPT2;
extern const TResStringRec dxSBAR_MENUANIMATIONS;
extern const TResStringRec dxSBAR_MENUANIM1;
extern const TResStringRec dxSBAR_MENUANIM2;
extern const TResStringRec dxSBAR_MENUANIM3;
extern const TResStringRec dxSBAR_MENUANIM4;
extern const TResStringRec dxSBAR_MENUANIM5;
extern const TResStringRec dxSBAR_PERSMENUSANDTOOLBARS;
extern const TResStringRec dxSBAR_MENUSSHOWRECENTITEMS;
extern const TResStringRec dxSBAR_SHOWFULLMENUSAFTERDELAY;
extern const TResStringRec dxSBAR_RESETUSAGEDATA;
extern const TResStringRec dxSBAR_OTHEROPTIONS;
extern const TResStringRec dxSBAR_DELETETOOLBAR;          // confirmations
extern const TResStringRec dxSBAR_DELETETOOLBARS;
extern const TResStringRec dxSBAR_DELETECATEGORY;
extern const TResStringRec dxSBAR_CLEARCATEGORY;
extern const TResStringRec dxSBAR_MODIFY;                 // design-mode popup buttons
extern const TResStringRec dxSBAR_CATEGORYADD;            // category popup
extern const TResStringRec dxSBAR_CATEGORYINSERT;
extern const TResStringRec dxSBAR_CATEGORYRENAME;
extern const TResStringRec dxSBAR_CATEGORYVISIBLE;
extern const TResStringRec dxSBAR_CATEGORYDELETE;
extern const TResStringRec dxSBAR_ADDCMD;                 // commands popup
extern const TResStringRec dxSBAR_DELETECMD;
extern const TResStringRec dxSBAR_CLEARCMD;
extern const TResStringRec dxSBAR_MOVEUPCMD;
extern const TResStringRec dxSBAR_MOVEDOWNCMD;
extern const TResStringRec dxSBAR_SUBMENUEDITOR;

// The private notices of the dialog's lists: refill (WParam null: everything, else the text of the
// entry LParam for that object), pull the selection in, enable the list's actions.
constexpr UINT WM_CUSTLIST_REFILL = 0x8065;
constexpr UINT WM_CUSTLIST_SYNCSELECTION = 0x8066;
constexpr UINT WM_CUSTLIST_UPDATEACTIONS = 0x8067;

// The selection while a user customizes: at most one bar and one item, and any number of links and
// the manager. Objects that can show their selection are told of every change.
class TdxBarRunTimeSelectionController : public IdxBarDesigner {
public:
  using TSelectionChangedEvent = std::function<void()>;
  bool AllowsDeletion(TPersistent*) override { return true; }
  void CollectSelection(std::vector<TPersistent*>& AList) override;
  Integer SelectionStateOf(TPersistent* AObject) override { return HoldsInSelection(AObject) ? 1 : 0; }
  // Adding and making the only selection pick one object; removing is left to SelectOne.
  void ChangeSelection(TPersistent* AObject, Integer Operation) override;
  void ReplaceSelection(const std::vector<TPersistent*>& AList) override;
  bool HoldsInSelection(TPersistent* AObject) override;
  void SelectOne(TPersistent* AObject);
  // Forgets an object that goes (its destruction must not leave it selected).
  void Forget(TPersistent* AObject);
  TSelectionChangedEvent OnSelectionChanged;

private:
  void Add(TPersistent* AObject);
  void Remove(TPersistent* AObject);
  void Changed();
  std::vector<TPersistent*> FSelection;
  Integer FLockCount = 0;
};

class TdxBarCustomizingForm;

class TdxBarCustomizingForm : public TForm {
public:
  explicit TdxBarCustomizingForm(TdxBarManager* ABarManager);
  ~TdxBarCustomizingForm() override;

  TdxBarManager* BarManager() const { return FBarManager; }
  void RefreshFromManager();
  void RefreshAllLists();
  void RefreshOptions();
  void RefreshHelpButton();
  // The MDI main form (or the manager's form) was shown or hidden: the dialog follows.
  void FollowMainFormVisibility(const WINDOWPOS& Pos);
  // The dialog's list under the customizing drag of an item: the category list.
  TListBox* CategoryListForDrag() const;
  // Brings the dialog to its commands page.
  void ShowCommandsPage();

  // The dialog's parts, named as its layout names them.
  TPageControl* PageControl = nullptr;
  TTabSheet *tsToolbars = nullptr, *tsItems = nullptr, *tsOptions = nullptr, *TabSheet1 = nullptr,
            *tsCommands = nullptr, *tsGroups = nullptr;
  TLabel* LabelToobars = nullptr;
  TListBox* lbBarsList = nullptr;
  TButton *BBarNew = nullptr, *BBarRename = nullptr, *BBarDelete = nullptr, *BBarReset = nullptr;
  TLabel *LabelCategories = nullptr, *LabelCommands = nullptr, *LabelDescription = nullptr,
         *DescriptionLabel = nullptr;
  TListBox *lbCategories = nullptr, *lbItems = nullptr;
  TBevel *Bevel1 = nullptr, *Bevel2 = nullptr, *Bevel3 = nullptr;
  TPanel *StandardOptionsPanel = nullptr, *EnhancedOptionsPanel = nullptr, *Panel3 = nullptr;
  TCheckBox *CBLargeIcons = nullptr, *CBHint1 = nullptr, *CBHint2 = nullptr;
  TLabel *LabelMenuAnimations = nullptr, *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
  TComboBox *ComboBoxMenuAnimations = nullptr, *ComboBoxMenuAnimationsEx = nullptr;
  TCheckBox *CBMenusShowRecentItemsFirst = nullptr, *CBShowFullMenusAfterDelay = nullptr,
            *CBLargeIconsEx = nullptr, *CBHint1Ex = nullptr, *CBHint2Ex = nullptr;
  TButton* BResetUsageData = nullptr;
  TBitBtn* BHelp = nullptr;
  TButton* BClose = nullptr;
  // The key tips of the bars on the manager's form, by the classes of their parts (never shown).
  TTreeView* tvKeyTips = nullptr;
  TActionList* alCustomize = nullptr;
  TAction *aNewToolBar = nullptr, *aRenameToolBar = nullptr, *aDeleteToolBar = nullptr,
          *aResetToolBar = nullptr;
  TAction *aAddItem = nullptr, *aDeleteItem = nullptr, *aMoveUpItem = nullptr, *aMoveDownItem = nullptr,
          *aSubMenuEditor = nullptr, *aClearItemList = nullptr;
  // Design mode: all commands and the item groups.
  TListBox *LAllCommands = nullptr, *lbGroups = nullptr, *lbGroupItems = nullptr;
  TCheckBox* CBShowCommandsWithShortCut = nullptr;
  TAction *aAddGroup = nullptr, *aDeleteGroup = nullptr, *aMoveUpGroup = nullptr, *aMoveDownGroup = nullptr,
          *aAddGroupItem = nullptr, *aDeleteGroupItem = nullptr, *aMoveUpGroupItem = nullptr,
          *aMoveDownGroupItem = nullptr;
  TGraphicControl *btnAddGroup = nullptr, *btnDeleteGroup = nullptr, *btnMoveUpGroup = nullptr,
                  *btnMoveDownGroup = nullptr, *btnAddGroupItem = nullptr, *btnDeleteGroupItem = nullptr,
                  *btnMoveUpGroupItem = nullptr, *btnMoveDownGroupItem = nullptr;
  TCheckableButton *CategoriesPopupButton = nullptr, *CommandsPopupButton = nullptr;
  // Design mode: the dialog's own manager with the menus of the two "... modify" buttons.
  TdxBarManager* BarManager1 = nullptr;
  TdxBarCustomPopupMenu *CategoriesPopupMenu = nullptr, *CommandsPopupMenu = nullptr;
  TdxBarButton *CategoriesAdd = nullptr, *CategoriesInsert = nullptr, *CategoriesRename = nullptr,
               *CategoriesVisible = nullptr, *CategoriesDelete = nullptr;
  TdxBarCombo* CategoriesItemsVisible = nullptr;
  TdxBarButton *CommandsAdd = nullptr, *CommandsDelete = nullptr, *CommandsClear = nullptr,
               *CommandsMoveUp = nullptr, *CommandsMoveDown = nullptr, *CommandsSubMenuEditor = nullptr;

  // The rules the dialog follows, open to the design-mode pages.
  void PushListSelection(TListBox* AList);
  void PullListSelection(TListBox* AList);
  // Marks the list's entries whose objects are among these: every one in a multi-select list, the
  // last one (-1 when none) in a single-select list.
  void SelectListObjects(TListBox* AList, const std::vector<TPersistent*>& AObjects);
  // The painter the commands list draws its entries with, by the class of the manager's look.
  TdxBarCustomizingFormPainter* PainterClass() const;
  void SelectManager();
  void SelectExclusively(TPersistent* AObject);
  void RefreshList(TListBox* AList, TObject* AObject, Integer Kind);
  void UpdateListActions(TListBox* AList, TAction* AddAction, const std::function<bool(TObject*)>& DeleteCheck,
                         TAction* MoveDown, TAction* MoveUp, TAction* DeleteAction);
  void DeleteSelectedObjects(TListBox* AList, bool SelectNext,
                             const std::function<void(TObject*)>& Removal = nullptr);
  void MoveSelectedObjects(TListBox* AList, TdxComponentList& AOwner, Integer Direction);
  void ToggleBarVisible(Integer Index);
  // The category of the manager the current entry of the category list stands for; -1 when none.
  Integer CurrentCategory();
  static void ScrollSelectionIntoView(TListBox* AList);
  static std::vector<TObject*> SelectedObjects(TListBox* AList);

  // Design mode: the commands of a category, the categories, the item groups.
  void aAddItemExecute(TObject* Sender);
  void aDeleteItemExecute(TObject* Sender);
  void aClearItemListExecute(TObject* Sender);
  void aMoveItemExecute(TObject* Sender);
  void aAddGroupExecute(TObject* Sender);
  void aDeleteGroupExecute(TObject* Sender);
  void aMoveGroupExecute(TObject* Sender);
  void aAddGroupItemExecute(TObject* Sender);
  void aDeleteGroupItemExecute(TObject* Sender);
  void aMoveGroupItemExecute(TObject* Sender);
  void CategoriesAddClick();
  void CategoriesInsertClick();
  void CategoriesRenameClick();
  void CategoriesDeleteClick();
  void CategoriesVisibleClick();
  void CategoriesItemsVisibleChange();
  // Before the menus show, their entries take the state of the current category and commands.
  void CategoriesPopupMenuPopup();
  void CommandsPopupMenuPopup();
  // A double click on a command opens its default handler in the designer.
  void lbItemsDblClick();
  // Whether the current category may go: two or more exist and its listed items may be deleted.
  bool CategoryDeletable();
  // Over an entry of the category list the dragged category moves there at once.
  void CategoryDraggedOver(Integer X, Integer Y);
  void MeasureCommandColumns();
  const Integer* CommandColumns() const { return FCommandColumns; }
  TdxBarGroup* SelectedGroup();

protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void DoShow() override;
  void DoHide() override;

private:
  friend class TdxBarCustomizingList;
  void BuildLayout();
  void BuildToolbarsPage();
  void BuildCommandsPage();
  void BuildOptionsPage();
  void BuildDesignPages();
  void BuildDesignMenus();
  void RefreshDesignManager();
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroyed();
  bool ListMessage(TListBox* AList, TMessage& Message);
  void FillList(TListBox* AList);
  void FillDesignList(TListBox* AList);
  void UpdateActionsOf(TListBox* AList);
  void UpdateDesignListActions(TListBox* AList);
  void CategoriesMouseDownInDesign(TMouseButton Button, Integer X, Integer Y);
  void DesignListKeyDown(TListBox* AList, Word& Key, TShiftState Shift);
  void LAllCommandsDrawItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State);
  void GroupListDrawItem(TListBox* AList, Integer Index, TRect Rect, TOwnerDrawState State);
  void SelectionChanged();
  void SetManagerWindowsEnabled(bool Value);
  void BarsChanged(TObject* Sender, TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction);
  void ItemsChanged(TObject* Sender, TComponent* AComponent, TdxComponentListAction AAction);
  void GroupsChanged(TObject* Sender, TComponent* AComponent, TdxComponentListAction AAction);
  void lbBarsListDrawItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State);
  void lbItemsDrawItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State);
  void lbBarsListMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void lbBarsListKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void lbCategoriesMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void lbItemsMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void aNewToolBarExecute(TObject* Sender);
  void aRenameToolBarExecute(TObject* Sender);
  void aDeleteToolBarExecute(TObject* Sender);
  void aResetToolBarExecute(TObject* Sender);
  void BHelpClick(TObject* Sender);
  void FillKeyTips();
  // The wheel over a list the focus is not in scrolls that list.
  bool WheelOverList(const TMessage& Message);
  void RelayActivation(const TMessage& Message);
  void ComboBoxMenuAnimationsClick(TObject* Sender);

  TdxBarManager* FBarManager;
  TcxComponentCollectionChangeEvent FSavedBarsChange;
  TdxComponentListChangeEvent FSavedItemsChange, FSavedGroupsChange;
  std::unique_ptr<TdxBarRunTimeSelectionController> FSelectionController;
  std::vector<TPersistent*> FSavedSelection;
  TListBox* FPushingList = nullptr;
  std::vector<HWND> FDisabledWindows;
  bool FDestroyedDone = false;
  // Design mode: the category being dragged in its list, the group members the user chose, the
  // widths of the all-commands columns (name, caption, shortcut).
  Integer FDraggedCategory = -1;
  std::vector<TObject*> FGroupItemsSelection;
  Integer FCommandColumns[3] = {};
  // Set while the dialog's own manager takes the look: its style change refreshes this dialog.
  bool FSettingDesignManager = false;
};

// The open dialog, null when none (one per process).
TdxBarCustomizingForm* CurrentCustomizingForm();
// With Show, opens the dialog for the manager (nothing when one is open); without, closes it and
// tells the manager's handlers.
void ShowCustomizingForm(TdxBarManager* ABarManager, bool Show);
// A list of the dialog: its private notices, and the other messages some lists treat specially,
// go to the dialog first.
class TdxBarCustomizingList : public TListBox {
public:
  explicit TdxBarCustomizingList(TdxBarCustomizingForm* AForm) : TListBox(AForm), FForm(AForm) {}

protected:
  void Dispatch(TMessage& Message) override {
    if (FForm->ListMessage(this, Message)) return;
    TListBox::Dispatch(Message);
  }

private:
  TdxBarCustomizingForm* FForm;
};

// The manager goes: its open dialog goes first, without telling the manager.
void CloseCustomizingFormOf(TdxBarManager* ABarManager);
void RefreshCustomizingForm();
void RefreshCustomizingFormHelpButton();
void RefreshCustomizingFormOptions();
// A form of the dialogs takes the manager's font name and character set (size and style stay).
void CopyManagerFont(TCustomForm* AForm, TdxBarManager* ABarManager);

// The "... modify" button of a manager in design mode: going down drops its menu below it, and the
// menu closing lets it up again. A click on it while its menu shows only closes the menu.
class TCheckableButton : public TGraphicControl {
public:
  explicit TCheckableButton(TComponent* AOwner);
  ~TCheckableButton() override;
  TdxBarCustomPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TdxBarCustomPopupMenu* Value);
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool MouseInside() const { return FMouseInside; }

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void PopupMenuCloseUp(TObject* Sender);
  TdxBarCustomPopupMenu* FPopupMenu = nullptr;
  bool FDown = false, FMouseInside = false;
  // The press that closed the menu came down on the button: it must not open the menu again.
  bool FSkipNextPress = false;
};
