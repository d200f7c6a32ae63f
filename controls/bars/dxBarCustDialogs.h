// The small dialogs of customizing: the toolbar and category name dialog, the dialog that adds an
// item of a registered kind, the picker of an item group's members, and the sub-menu editor under
// whose caption the links of a sub-item are edited on screen.
#pragma once

#include "Forms.h"
#include "dxBar.h"

#include <vector>

class TLabel;
class TEdit;
class TButton;
class TComboBox;
class TListBox;
class TdxBarSubMenuControl;

extern const TResStringRec dxSBAR_ADDTOOLBAR;         // name dialog captions
extern const TResStringRec dxSBAR_RENAMETOOLBAR;
extern const TResStringRec dxSBAR_ADDCATEGORY;
extern const TResStringRec dxSBAR_INSERTCATEGORY;
extern const TResStringRec dxSBAR_RENAMECATEGORY;
extern const TResStringRec dxSBAR_TOOLBARNAME;        // its labels
extern const TResStringRec dxSBAR_CATEGORYNAME;
extern const TResStringRec dxSBAR_TOOLBAREXISTS;      // a name taken by another toolbar
extern const TResStringRec dxSBAR_OK;
extern const TResStringRec dxSBAR_CANCEL;
extern const TResStringRec dxSBAR_ADDITEM_TYPE;       // add-item dialog labels
extern const TResStringRec dxSBAR_ADDITEM_CATEGORY;
extern const TResStringRec dxSBAR_ADDITEM_NAME;
extern const TResStringRec dxSBAR_ADDITEM_CAPTION;
extern const TResStringRec dxSBAR_ADDGROUPITEMS;      // group picker caption
extern const TResStringRec dxSBAR_SUBMENUEDITORCAPTION;

// The name of a new or renamed toolbar (kind 0: mode 0 add, 1 rename) or category (kind 1: mode 0
// add, 1 insert, 2 rename).
class TdxBarNameEd : public TForm {
public:
  TdxBarNameEd(Integer AKind, Integer AMode, TdxBar* AToolbar, TdxBarManager* ABarManager);
  // Whether the typed name may close the dialog with OK; shows why not when it may not.
  bool NameAccepted();
  // The window the dialog belongs to: the one active when it was asked for.
  void SetOwnerWindow(HWND Value) { FOwnerWindow = Value; }
  TLabel* LName = nullptr;
  TEdit* EName = nullptr;
  TButton *BOK = nullptr, *BCancel = nullptr;

protected:
  void CreateParams(TCreateParams& Params) override;

private:
  HWND FOwnerWindow = nullptr;
  Integer FKind;
  TdxBar* FToolbar;
  TdxBarManager* FBarManager;
};

bool ExecuteBarNameDialog(String& AText, Integer AKind, Integer AMode, TdxBar* AToolbar, TdxBarManager* ABarManager);

// A new item of a registered kind, named, captioned and placed in a category.
class TdxBarItemAddEditor : public TForm {
public:
  TdxBarItemAddEditor(TdxBarManager* ABarManager, Integer ACategory);
  ~TdxBarItemAddEditor() override;
  // Makes the item from what is typed; on failure shows why, frees what was made and keeps the
  // dialog open with the typed texts.
  bool CreateItem();
  void ComboBox1Click();
  TdxBarItem* CreatedItem() const { return FItem; }
  void ReleaseItem() { FItem = nullptr; }
  TComboBox *ComboBox1 = nullptr, *ComboBox2 = nullptr;
  TEdit *Edit1 = nullptr, *Edit2 = nullptr;
  TButton *BOk = nullptr, *BCancel = nullptr;

private:
  TdxBarManager* FBarManager;
  TdxBarItem* FItem = nullptr;
};

TdxBarItem* ExecuteAddItemDialog(TdxBarManager* ABarManager, Integer ACategory);

// The members a user may add to a group: the other groups, then the commands of each category.
class TfrmAddGroupItems : public TForm {
public:
  TfrmAddGroupItems();
  ~TfrmAddGroupItems() override;
  void FillForGroup(TdxBarGroup* AGroup);
  // The objects of the selected entries in list order (null for headers).
  void CollectSelected(std::vector<TObject*>& AResult);
  TListBox* lbGroupItems = nullptr;
  TButton *btnOk = nullptr, *btnCancel = nullptr;

private:
  void DrawEntry(Integer Index, TRect Rect, bool Selected);
  TdxBarGroup* FGroup = nullptr;
};

bool ExecuteAddGroupItemsDialog(TdxBarGroup* AGroup, std::vector<TObject*>& AResult);

// The caption bar under which the edited links hang as an open sub-menu; at most one.
class TdxBarSubMenuEditor : public TForm {
public:
  TdxBarSubMenuEditor();
  ~TdxBarSubMenuEditor() override;
  TdxBarItemLinks* ItemLinks() const { return FItemLinks; }
  void SetItemLinks(TdxBarItemLinks* Value);
  void CloseEditor();
  // Opens the links' sub-menu under the caption, unless the item being dragged may not go there.
  void FormActivate();
  TdxBarSubMenuControl* SubMenu() const { return FSubMenu; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void PlaceSubMenu();
  void FreeSubMenu();
  TdxBarItemLinks* FItemLinks = nullptr;
  TComponent* FLinksOwner = nullptr;
  TdxBarSubMenuControl* FSubMenu = nullptr;
  Integer FSubMenuWidth = 0;
  bool FDestroying = false;
};

// The open editor, null when none.
TdxBarSubMenuEditor* CurrentSubMenuEditor();
// Opens the editor (or points the open one) at the links; their manager starts customizing.
void OpenSubMenuEditor(TdxBarItemLinks* AItemLinks);
void FreeSubMenuEditor();
