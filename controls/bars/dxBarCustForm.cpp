// The customizing dialog: its layout, its lists kept in step with the manager, its selection and
// the toolbar, command and option handlers of run time.
#include "dxBarCustForm.h"

#include "ActnList.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "ComCtrlsPages.h"
#include "ExtCtrls.h"
#include "StdCtl.h"
#include "StdCtrls.h"
#include "dxBarAccessibility.h"
#include "dxBarControls.h"
#include "dxBarCustDialogs.h"
#include "dxBarCustParts.h"
#include "dxBarCustFormPainters.h"
#include "dxBarFinally.h"
#include "dxBarItem.h"
#include "dxBarRoutines.h"
#include "dxBarStrs.h"
#include "dxBarSubItems.h"

#include <algorithm>

const TResStringRec dxSBAR_CUSTOMIZE_CAPTION{"dxSBAR_CUSTOMIZE_CAPTION", "Customize"};
const TResStringRec dxSBAR_CLOSE{"dxSBAR_CLOSE", "Close"};
const TResStringRec dxSBAR_TABSHEET_TOOLBARS{"dxSBAR_TABSHEET_TOOLBARS", " Toolbars "};
const TResStringRec dxSBAR_TABSHEET_COMMANDS{"dxSBAR_TABSHEET_COMMANDS", " Commands "};
const TResStringRec dxSBAR_TABSHEET_OPTIONS{"dxSBAR_TABSHEET_OPTIONS", " Options "};
const TResStringRec dxSBAR_TABSHEET_KEYTIPS{"dxSBAR_TABSHEET_KEYTIPS", "Key Tips"};
const TResStringRec dxSBAR_TABSHEET_ALLCOMMANDS{"dxSBAR_TABSHEET_ALLCOMMANDS", " All commands "};
const TResStringRec dxSBAR_TABSHEET_GROUPS{"dxSBAR_TABSHEET_GROUPS", "Groups"};
const TResStringRec dxSBAR_TOOLBARS{"dxSBAR_TOOLBARS", "Toolb&ars:"};
const TResStringRec dxSBAR_CATEGORIES{"dxSBAR_CATEGORIES", "Cate&gories:"};
const TResStringRec dxSBAR_COMMANDS{"dxSBAR_COMMANDS", "Comman&ds:"};
const TResStringRec dxSBAR_DESCRIPTION{"dxSBAR_DESCRIPTION", "Description  "};
const TResStringRec dxSBAR_TOOLBARNEW{"dxSBAR_TOOLBARNEW", "&New..."};
const TResStringRec dxSBAR_TOOLBARRENAME{"dxSBAR_TOOLBARRENAME", "R&ename..."};
const TResStringRec dxSBAR_TOOLBARDELETE{"dxSBAR_TOOLBARDELETE", "&Delete"};
const TResStringRec dxSBAR_TOOLBARRESET{"dxSBAR_TOOLBARRESET", "&Reset..."};
const TResStringRec dxSBAR_LARGEICONS{"dxSBAR_LARGEICONS", "&Large icons"};
const TResStringRec dxSBAR_HINTOPT1{"dxSBAR_HINTOPT1", "Show Tool&Tips on toolbars"};
const TResStringRec dxSBAR_HINTOPT2{"dxSBAR_HINTOPT2", "Show s&hortcut keys in ToolTips"};
const TResStringRec dxSBAR_MENUANIMATIONS{"dxSBAR_MENUANIMATIONS", "&Menu animations:"};
const TResStringRec dxSBAR_MENUANIM1{"dxSBAR_MENUANIM1", "(None)"};
const TResStringRec dxSBAR_MENUANIM2{"dxSBAR_MENUANIM2", "Random"};
const TResStringRec dxSBAR_MENUANIM3{"dxSBAR_MENUANIM3", "Unfold"};
const TResStringRec dxSBAR_MENUANIM4{"dxSBAR_MENUANIM4", "Slide"};
const TResStringRec dxSBAR_MENUANIM5{"dxSBAR_MENUANIM5", "Fade"};
const TResStringRec dxSBAR_PERSMENUSANDTOOLBARS{"dxSBAR_PERSMENUSANDTOOLBARS", "Personalized Menus and Toolbars  "};
const TResStringRec dxSBAR_MENUSSHOWRECENTITEMS{"dxSBAR_MENUSSHOWRECENTITEMS", "Me&nus show recently used commands first"};
const TResStringRec dxSBAR_SHOWFULLMENUSAFTERDELAY{"dxSBAR_SHOWFULLMENUSAFTERDELAY",
                                                   "Show f&ull menus after a short delay"};
const TResStringRec dxSBAR_RESETUSAGEDATA{"dxSBAR_RESETUSAGEDATA", "&Reset my usage data"};
const TResStringRec dxSBAR_OTHEROPTIONS{"dxSBAR_OTHEROPTIONS", "Other  "};
const TResStringRec dxSBAR_DELETETOOLBAR{"dxSBAR_DELETETOOLBAR", "Are you sure you want to delete the '%s' toolbar?"};
const TResStringRec dxSBAR_DELETETOOLBARS{"dxSBAR_DELETETOOLBARS", "Are you sure you want to delete selected toolbars?"};
const TResStringRec dxSBAR_DELETECATEGORY{"dxSBAR_DELETECATEGORY", "Are you sure you want to delete the '%s' category?"};
const TResStringRec dxSBAR_CLEARCATEGORY{"dxSBAR_CLEARCATEGORY",
                                         "Are you sure you want to delete all commands in the '%s' category?"};
const TResStringRec dxSBAR_MODIFY{"dxSBAR_MODIFY", "... modify"};
const TResStringRec dxSBAR_CATEGORYADD{"dxSBAR_CATEGORYADD", "Add..."};
const TResStringRec dxSBAR_CATEGORYINSERT{"dxSBAR_CATEGORYINSERT", "Insert..."};
const TResStringRec dxSBAR_CATEGORYRENAME{"dxSBAR_CATEGORYRENAME", "Rename..."};
const TResStringRec dxSBAR_CATEGORYVISIBLE{"dxSBAR_CATEGORYVISIBLE", "Visible"};
const TResStringRec dxSBAR_CATEGORYDELETE{"dxSBAR_CATEGORYDELETE", "Delete"};
const TResStringRec dxSBAR_ADDCMD{"dxSBAR_ADDCMD", "Add..."};
const TResStringRec dxSBAR_DELETECMD{"dxSBAR_DELETECMD", "Delete"};
const TResStringRec dxSBAR_CLEARCMD{"dxSBAR_CLEARCMD", "Clear"};
const TResStringRec dxSBAR_MOVEUPCMD{"dxSBAR_MOVEUPCMD", "Move Up"};
const TResStringRec dxSBAR_MOVEDOWNCMD{"dxSBAR_MOVEDOWNCMD", "Move Down"};
const TResStringRec dxSBAR_SUBMENUEDITOR{"dxSBAR_SUBMENUEDITOR", "SubMenu Editor..."};

using namespace dxBarCustParts;

namespace dxbar_custform_detail {

TdxBarCustomizingForm* GCurrentForm = nullptr;
// Set while the dialog's destruction and the manager's leaving of customizing mode run into each
// other, so neither starts the other again.
bool GClosing = false;



TLabel* PlaceLabel(TComponent* Owner, TWinControl* Parent, Integer X, Integer Y, const String& Caption) {
  auto* l = Place<TLabel>(Owner, Parent, X, Y, 100, 13);
  l->SetAutoSize(true);
  l->SetCaption(Caption);
  return l;
}

TCheckBox* PlaceCheck(TComponent* Owner, TWinControl* Parent, Integer X, Integer Y, Integer W) {
  return Place<TCheckBox>(Owner, Parent, X, Y, W, 17);
}

TAction* NewAction(TActionList* List, const TNotifyEvent& Execute, Integer Tag = 0) {
  auto* a = new TAction(List->Owner());
  a->SetActionList(List);
  a->SetOnExecute(Execute);
  a->SetTag(Tag);
  return a;
}


// The form a manager's bars live on, as the dialog disables and re-enables it.
TCustomForm* FormOfCustomizedManager(TdxBarManager* M) {
  return M->IsDesigning() ? M->GetNearestForm() : M->GetFormUpToMDIChild();
}


}  // namespace dxbar_custform_detail

using namespace dxbar_custform_detail;

// ---------------------------------------------------------------------------------------------
// Run-time selection

void TdxBarRunTimeSelectionController::CollectSelection(std::vector<TPersistent*>& AList) {
  for (TPersistent* p : FSelection) AList.push_back(p);
}

bool TdxBarRunTimeSelectionController::HoldsInSelection(TPersistent* AObject) {
  return AObject && std::find(FSelection.begin(), FSelection.end(), AObject) != FSelection.end();
}

void TdxBarRunTimeSelectionController::ChangeSelection(TPersistent* AObject, Integer Operation) {
  if (Operation == 0 || Operation == 2) SelectOne(AObject);
}

void TdxBarRunTimeSelectionController::ReplaceSelection(const std::vector<TPersistent*>& AList) {
  ++FLockCount;
  {
    TdxBarFinally unlock{[this] { --FLockCount; }};
    for (TPersistent* p : AList) SelectOne(p);
  }
  Changed();
}

void TdxBarRunTimeSelectionController::SelectOne(TPersistent* AObject) {
  if (HoldsInSelection(AObject)) return;
  ++FLockCount;
  {
    TdxBarFinally unlock{[this] { --FLockCount; }};
    bool bar = dynamic_cast<TdxBar*>(AObject) != nullptr;
    std::vector<TPersistent*> drop;
    for (TPersistent* p : FSelection)
      if (bar ? dynamic_cast<TdxBar*>(p) != nullptr : dynamic_cast<TdxBarItem*>(p) != nullptr) drop.push_back(p);
    for (TPersistent* p : drop) Remove(p);
    if (AObject) Add(AObject);
  }
  Changed();
}

void TdxBarRunTimeSelectionController::Forget(TPersistent* AObject) {
  auto it = std::find(FSelection.begin(), FSelection.end(), AObject);
  if (it != FSelection.end()) FSelection.erase(it);
}

void TdxBarRunTimeSelectionController::Add(TPersistent* AObject) {
  FSelection.push_back(AObject);
  if (IdxBarSelectableItem* s = QuerySelectableItem(AObject)) s->InvalidateObject();
}

void TdxBarRunTimeSelectionController::Remove(TPersistent* AObject) {
  Forget(AObject);
  if (IdxBarSelectableItem* s = QuerySelectableItem(AObject)) s->InvalidateObject();
}

void TdxBarRunTimeSelectionController::Changed() {
  if (FLockCount == 0 && OnSelectionChanged) OnSelectionChanged();
}

// ---------------------------------------------------------------------------------------------
// Routines

TdxBarCustomizingForm* CurrentCustomizingForm() { return GCurrentForm; }

void CopyManagerFont(TCustomForm* AForm, TdxBarManager* ABarManager) {
  if (!AForm || !ABarManager) return;
  AForm->Font()->SetName(ABarManager->Font()->Name());
  AForm->Font()->SetCharset(ABarManager->Font()->Charset());
}

void ShowCustomizingForm(TdxBarManager* ABarManager, bool Show) {
  if (Show) {
    if (GCurrentForm) return;
    // merges are undone while customizing and made again after
    ABarManager->UnmergeBars(nullptr, true);
    if (ABarManager->OnShowCustomizingForm.Assigned()) ABarManager->OnShowCustomizingForm(ABarManager);
    RepaintOtherManagersBars(ABarManager);
    auto* f = new TdxBarCustomizingForm(ABarManager);
    try {
      f->AfterConstruction();
    } catch (...) {
      delete f;
      throw;
    }
    GCurrentForm = f;
    f->Show();
    return;
  }
  if (!GClosing && GCurrentForm) delete GCurrentForm;
  FreeSubMenuEditor();
  if (ABarManager->OnHideCustomizingForm.Assigned()) ABarManager->OnHideCustomizingForm(ABarManager);
  RepaintOtherManagersBars(ABarManager);
  ABarManager->RestoreMergedBars();
}

void CloseCustomizingFormOf(TdxBarManager* ABarManager) {
  if (!GCurrentForm || GCurrentForm->BarManager() != ABarManager) return;
  GClosing = true;
  TdxBarFinally clear{[] { GClosing = false; }};
  delete GCurrentForm;
}

void RefreshCustomizingForm() {
  if (GCurrentForm) GCurrentForm->RefreshFromManager();
}

void RefreshCustomizingFormHelpButton() {
  if (GCurrentForm) GCurrentForm->RefreshHelpButton();
}

void RefreshCustomizingFormOptions() {
  if (GCurrentForm) GCurrentForm->RefreshOptions();
}

// ---------------------------------------------------------------------------------------------
// Construction

TdxBarCustomizingForm::TdxBarCustomizingForm(TdxBarManager* ABarManager)
    : TForm(nullptr), FBarManager(ABarManager) {
  SetBorderStyle(bsSizeToolWin);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  SetClientWidth(372);
  SetClientHeight(344);
  CopyManagerFont(this, ABarManager);
  ABarManager->CollectDesignSelection(FSavedSelection);
  BuildLayout();
  SetOnClose([this](TObject* s, TCloseAction& a) { FormClose(s, a); });

  if (!ABarManager->IsDesigning()) {
    FSelectionController = std::make_unique<TdxBarRunTimeSelectionController>();
    FSelectionController->OnSelectionChanged = [this] { SelectionChanged(); };
    ABarManager->SetDesigner(FSelectionController.get());
    if (ABarManager->Bars()->Count() > 0) FSelectionController->SelectOne(ABarManager->Bars()->GetBar(0));
  }
  SetCaption(R(dxSBAR_CUSTOMIZE_CAPTION));

  FSavedBarsChange = ABarManager->Bars()->OnChange();
  ABarManager->Bars()->SetOnChange(
      [this](TObject* s, TcxComponentCollectionItem* i, TcxComponentCollectionNotification a) { BarsChanged(s, i, a); });
  FSavedItemsChange = ABarManager->ItemList().OnChange;
  ABarManager->ItemList().OnChange = [this](TObject* s, TComponent* c, TdxComponentListAction a) {
    ItemsChanged(s, c, a);
  };
  FSavedGroupsChange = ABarManager->GroupList().OnChange;
  ABarManager->GroupList().OnChange = [this](TObject* s, TComponent* c, TdxComponentListAction a) {
    GroupsChanged(s, c, a);
  };

  FillKeyTips();
  RefreshFromManager();
  for (auto [bevel, label] : {std::pair{Bevel1, LabelDescription}, {Bevel3, Label3}, {Bevel2, Label2}}) {
    Integer right = bevel->Left() + bevel->Width();
    Integer left = label->Left() + label->Width();
    bevel->SetBounds(left, bevel->Top(), std::max<Integer>(right - left, 0), bevel->Height());
  }
  Constraints()->SetMinHeight(Height());
}

TdxBarCustomizingForm::~TdxBarCustomizingForm() { FormDestroyed(); }

void TdxBarCustomizingForm::FormDestroyed() {
  if (FDestroyedDone) return;
  FDestroyedDone = true;
  if (GCurrentForm == this) GCurrentForm = nullptr;
  TdxBarManager* m = FBarManager;
  m->Bars()->SetOnChange(FSavedBarsChange);
  m->ItemList().OnChange = FSavedItemsChange;
  m->GroupList().OnChange = FSavedGroupsChange;
  if (!GClosing) {
    GClosing = true;
    TdxBarFinally clear{[] { GClosing = false; }};
    m->SwitchCustomizing(false);
  }
  if (!m->IsDestroying()) m->ReplaceDesignSelection(FSavedSelection);
  if (FSelectionController && m->Designer() == FSelectionController.get()) m->SetDesigner(nullptr);
  SetManagerWindowsEnabled(true);
}

void TdxBarCustomizingForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  Params.ExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  Params.WindowClass.style = CS_OWNDC | CS_SAVEBITS;
  Params.WndParent = FBarManager->GetCustomizingOwnerWindow();
}

void TdxBarCustomizingForm::BuildLayout() {
  alCustomize = new TActionList(this);
  Panel3 = Place<TPanel>(this, this, 0, 304, 372, 40);
  Panel3->SetAlign(alBottom);
  Panel3->SetBevelOuter(bvNone);
  PageControl = Place<TPageControl>(this, this, 6, 6, 360, 298);
  PageControl->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  // The pages come first in the tab order; the help and close buttons after them.
  PageControl->SetTabOrder(0);
  auto sheet = [this](const TResStringRec& Caption, bool Shown) {
    auto* s = new TTabSheet(this);
    s->SetPageControl(PageControl);
    s->SetCaption(R(Caption));
    s->SetTabVisible(Shown);
    return s;
  };
  bool designing = FBarManager->IsDesigning();
  tsToolbars = sheet(dxSBAR_TABSHEET_TOOLBARS, true);
  tsItems = sheet(dxSBAR_TABSHEET_COMMANDS, true);
  tsCommands = sheet(dxSBAR_TABSHEET_ALLCOMMANDS, designing);
  tsGroups = sheet(dxSBAR_TABSHEET_GROUPS, designing);
  tsOptions = sheet(dxSBAR_TABSHEET_OPTIONS, true);
  TabSheet1 = sheet(dxSBAR_TABSHEET_KEYTIPS, false);
  PageControl->SetActivePage(tsToolbars);
  tvKeyTips = Place<TTreeView>(this, TabSheet1, 6, 6, 334, 254);
  tvKeyTips->SetAlign(alClient);

  BHelp = Place<TBitBtn>(this, Panel3, 6, 9, 23, 23);
  BHelp->SetOnClick([this](TObject* s) { BHelpClick(s); });
  BClose = Place<TButton>(this, Panel3, 0, 9, 75, 23);
  BClose->SetCaption(R(dxSBAR_CLOSE));
  BClose->SetDefault(true);
  BClose->SetCancel(true);
  BClose->SetOnClick([this](TObject*) { Close(); });
  Integer w = TextWidthIn(Font(), StripAccelPrefixes(R(dxSBAR_CLOSE))) + 49;
  BClose->SetBounds(Panel3->Width() - 6 - w, 9, w, 23);
  BClose->SetAnchors(TAnchors{akRight, akTop});

  BuildToolbarsPage();
  BuildCommandsPage();
  BuildOptionsPage();
  BuildDesignPages();
  RefreshHelpButton();
}

void TdxBarCustomizingForm::BuildToolbarsPage() {
  bool designing = FBarManager->IsDesigning();
  LabelToobars = PlaceLabel(this, tsToolbars, 6, 6, R(dxSBAR_TOOLBARS));
  lbBarsList = Place<TdxBarCustomizingList>(this, tsToolbars, 6, 22, 226, 240);
  lbBarsList->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  lbBarsList->SetStyle(lbOwnerDrawFixed);
  lbBarsList->Canvas()->Font()->Assign(Font());
  lbBarsList->SetItemHeight(TextHeightIn(Font(), "Zg") + 2);
  lbBarsList->SetMultiSelect(designing);
  lbBarsList->SetOnDrawItem([this](TWinControl* c, Integer i, TRect r, TOwnerDrawState s) { lbBarsListDrawItem(c, i, r, s); });
  lbBarsList->SetOnClick([this](TObject*) { PushListSelection(lbBarsList); });
  lbBarsList->SetOnMouseDown([this](TObject* s, TMouseButton b, TShiftState sh, Integer x, Integer y) {
    lbBarsListMouseDown(s, b, sh, x, y);
  });
  lbBarsList->SetOnDblClick([this](TObject*) { ToggleBarVisible(lbBarsList->ItemIndex()); });
  lbBarsList->SetOnKeyDown([this](TObject* s, Word& k, TShiftState sh) { lbBarsListKeyDown(s, k, sh); });
  LabelToobars->SetFocusControl(lbBarsList);

  aNewToolBar = NewAction(alCustomize, [this](TObject* s) { aNewToolBarExecute(s); });
  aRenameToolBar = NewAction(alCustomize, [this](TObject* s) { aRenameToolBarExecute(s); });
  aDeleteToolBar = NewAction(alCustomize, [this](TObject* s) { aDeleteToolBarExecute(s); });
  aResetToolBar = NewAction(alCustomize, [this](TObject* s) { aResetToolBarExecute(s); });
  aNewToolBar->SetCaption(R(dxSBAR_TOOLBARNEW));
  aRenameToolBar->SetCaption(R(dxSBAR_TOOLBARRENAME));
  aDeleteToolBar->SetCaption(R(dxSBAR_TOOLBARDELETE));
  aResetToolBar->SetCaption(R(dxSBAR_TOOLBARRESET));
  TButton** buttons[] = {&BBarNew, &BBarRename, &BBarDelete, &BBarReset};
  TAction* actions[] = {aNewToolBar, aRenameToolBar, aDeleteToolBar, aResetToolBar};
  for (Integer i = 0; i < 4; ++i) {
    TButton* b = Place<TButton>(this, tsToolbars, 240, 22 + i * 30, 100, 23);
    b->SetAnchors(TAnchors{akRight, akTop});
    b->SetAction(actions[i]);
    *buttons[i] = b;
  }
  // The action hides the button: every change of the action's state shows its buttons as the
  // action says.
  aResetToolBar->SetVisible(!designing && FBarManager->CanReset());
}

void TdxBarCustomizingForm::BuildCommandsPage() {
  bool designing = FBarManager->IsDesigning();
  LabelCategories = PlaceLabel(this, tsItems, 6, 6, R(dxSBAR_CATEGORIES));
  LabelCommands = PlaceLabel(this, tsItems, 134, 6, R(dxSBAR_COMMANDS));
  lbCategories = Place<TdxBarCustomizingList>(this, tsItems, 6, 22, 122, 172);
  lbCategories->SetAnchors(TAnchors{akLeft, akTop, akBottom});
  lbCategories->SetOnClick([this](TObject*) { RefreshList(lbItems, nullptr, 0); });
  lbCategories->SetOnMouseDown([this](TObject* s, TMouseButton b, TShiftState sh, Integer x, Integer y) {
    lbCategoriesMouseDown(s, b, sh, x, y);
  });
  LabelCategories->SetFocusControl(lbCategories);
  lbItems = Place<TdxBarCustomizingList>(this, tsItems, 134, 22, 206, 172);
  lbItems->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  lbItems->SetStyle(lbOwnerDrawFixed);
  lbItems->SetItemHeight(22);
  lbItems->SetMultiSelect(designing);
  lbItems->SetOnDrawItem([this](TWinControl* c, Integer i, TRect r, TOwnerDrawState s) { lbItemsDrawItem(c, i, r, s); });
  lbItems->SetOnClick([this](TObject*) { PushListSelection(lbItems); });
  lbItems->SetOnMouseDown([this](TObject* s, TMouseButton b, TShiftState sh, Integer x, Integer y) {
    lbItemsMouseDown(s, b, sh, x, y);
  });
  LabelCommands->SetFocusControl(lbItems);
  LabelDescription = PlaceLabel(this, tsItems, 6, 202, R(dxSBAR_DESCRIPTION));
  LabelDescription->SetAnchors(TAnchors{akLeft, akBottom});
  Bevel1 = Place<TBevel>(this, tsItems, 6, 209, 334, 2);
  Bevel1->SetShape(bsTopLine);
  Bevel1->SetAnchors(TAnchors{akLeft, akRight, akBottom});
  DescriptionLabel = Place<TLabel>(this, tsItems, 12, 220, 328, 40);
  DescriptionLabel->SetWordWrap(true);
  DescriptionLabel->SetAnchors(TAnchors{akLeft, akRight, akBottom});

  aAddItem = NewAction(alCustomize, nullptr);
  aDeleteItem = NewAction(alCustomize, nullptr);
  aMoveUpItem = NewAction(alCustomize, nullptr, -1);
  aMoveDownItem = NewAction(alCustomize, nullptr, 1);
  aSubMenuEditor = NewAction(alCustomize, nullptr);
  aClearItemList = NewAction(alCustomize, nullptr);
}

void TdxBarCustomizingForm::BuildOptionsPage() {
  StandardOptionsPanel = Place<TPanel>(this, tsOptions, 0, 0, 340, 260);
  EnhancedOptionsPanel = Place<TPanel>(this, tsOptions, 0, 0, 340, 260);
  for (TPanel* p : {StandardOptionsPanel, EnhancedOptionsPanel}) {
    p->SetAlign(alClient);
    p->SetBevelOuter(bvNone);
  }
  auto animations = [this](TComboBox* Combo, TLabel* Label) {
    Label->SetCaption(R(dxSBAR_MENUANIMATIONS));
    Combo->SetLeft(std::max(Combo->Left(), Label->Left() + Label->Width() + 10));
    Integer widest = 0;
    for (const TResStringRec* s : {&dxSBAR_MENUANIM1, &dxSBAR_MENUANIM2, &dxSBAR_MENUANIM3, &dxSBAR_MENUANIM4,
                                   &dxSBAR_MENUANIM5}) {
      Combo->Items()->Add(R(*s));
      widest = std::max(widest, TextWidthIn(Font(), R(*s)));
    }
    Combo->SetWidth(widest + 54);
    Combo->SetOnChange([this](TObject* s) { ComboBoxMenuAnimationsClick(s); });
  };
  auto checked = [](TCheckBox* Box, const TResStringRec& Caption, const TNotifyEvent& Click) {
    Box->SetCaption(R(Caption));
    Box->SetOnClick(Click);
  };

  TPanel* s = StandardOptionsPanel;
  CBLargeIcons = PlaceCheck(this, s, 10, 12, 320);
  CBHint1 = PlaceCheck(this, s, 10, 36, 320);
  CBHint2 = PlaceCheck(this, s, 28, 60, 300);
  LabelMenuAnimations = PlaceLabel(this, s, 10, 96, "");
  ComboBoxMenuAnimations = Place<TComboBox>(this, s, 110, 92, 100, 21);
  checked(CBLargeIcons, dxSBAR_LARGEICONS, [this](TObject*) { FBarManager->SetLargeIcons(CBLargeIcons->Checked()); });
  checked(CBHint1, dxSBAR_HINTOPT1, [this](TObject*) { FBarManager->SetShowHint(CBHint1->Checked()); });
  checked(CBHint2, dxSBAR_HINTOPT2, [this](TObject*) { FBarManager->SetShowShortCutInHint(CBHint2->Checked()); });

  TPanel* e = EnhancedOptionsPanel;
  Label3 = PlaceLabel(this, e, 6, 6, R(dxSBAR_PERSMENUSANDTOOLBARS));
  Bevel3 = Place<TBevel>(this, e, 6, 13, 334, 2);
  CBMenusShowRecentItemsFirst = PlaceCheck(this, e, 14, 26, 320);
  CBShowFullMenusAfterDelay = PlaceCheck(this, e, 30, 48, 304);
  BResetUsageData = Place<TButton>(this, e, 14, 72, 140, 23);
  Label2 = PlaceLabel(this, e, 6, 110, R(dxSBAR_OTHEROPTIONS));
  Bevel2 = Place<TBevel>(this, e, 6, 117, 334, 2);
  CBLargeIconsEx = PlaceCheck(this, e, 14, 130, 320);
  CBHint1Ex = PlaceCheck(this, e, 14, 152, 320);
  CBHint2Ex = PlaceCheck(this, e, 30, 174, 304);
  Label1 = PlaceLabel(this, e, 14, 206, "");
  ComboBoxMenuAnimationsEx = Place<TComboBox>(this, e, 110, 202, 100, 21);
  for (TBevel* b : {Bevel3, Bevel2}) {
    b->SetShape(bsTopLine);
    b->SetAnchors(TAnchors{akLeft, akTop, akRight});
  }
  checked(CBMenusShowRecentItemsFirst, dxSBAR_MENUSSHOWRECENTITEMS, [this](TObject*) {
    CBShowFullMenusAfterDelay->SetEnabled(CBMenusShowRecentItemsFirst->Checked());
    FBarManager->SetMenusShowRecentItemsFirst(CBMenusShowRecentItemsFirst->Checked());
  });
  checked(CBShowFullMenusAfterDelay, dxSBAR_SHOWFULLMENUSAFTERDELAY,
          [this](TObject*) { FBarManager->SetShowFullMenusAfterDelay(CBShowFullMenusAfterDelay->Checked()); });
  checked(CBLargeIconsEx, dxSBAR_LARGEICONS, [this](TObject*) { FBarManager->SetLargeIcons(CBLargeIconsEx->Checked()); });
  checked(CBHint1Ex, dxSBAR_HINTOPT1, [this](TObject*) {
    CBHint2Ex->SetEnabled(CBHint1Ex->Checked());
    FBarManager->SetShowHint(CBHint1Ex->Checked());
  });
  checked(CBHint2Ex, dxSBAR_HINTOPT2, [this](TObject*) { FBarManager->SetShowShortCutInHint(CBHint2Ex->Checked()); });
  BResetUsageData->SetCaption(R(dxSBAR_RESETUSAGEDATA));
  BResetUsageData->SetWidth(TextWidthIn(Font(), StripAccelPrefixes(R(dxSBAR_RESETUSAGEDATA))) + 17);
  BResetUsageData->SetEnabled(!FBarManager->IsDesigning());
  BResetUsageData->SetOnClick([this](TObject*) { FBarManager->ResetUsageDataWithConfirmation(); });

  // Both panels get their animation texts and entries: a style changed while the dialog is open
  // shows the other panel.
  animations(ComboBoxMenuAnimations, LabelMenuAnimations);
  animations(ComboBoxMenuAnimationsEx, Label1);
}

// ---------------------------------------------------------------------------------------------
// Refreshing from the manager

void TdxBarCustomizingForm::RefreshFromManager() {
  RefreshAllLists();
  RefreshOptions();
  RefreshDesignManager();
  lbItems->SetColor(FBarManager->GetEffectiveStyle() == bmsFlat ? clWindow : clBtnFace);
}

void TdxBarCustomizingForm::RefreshAllLists() {
  for (TListBox* l : {lbBarsList, lbCategories, lbItems, LAllCommands, lbGroups})
    if (l) RefreshList(l, nullptr, 0);
}

void TdxBarCustomizingForm::RefreshOptions() {
  TdxBarManager* m = FBarManager;
  bool standard = m->GetEffectiveStyle() == bmsStandard;
  StandardOptionsPanel->SetVisible(standard);
  EnhancedOptionsPanel->SetVisible(!standard);
  // The boxes show the manager's values; setting them here is no user's click.
  auto show = [](TCheckBox* Box, bool Value) {
    TNotifyEvent click = Box->OnClick();
    Box->SetOnClick(nullptr);
    TdxBarFinally restore{[Box, click] { Box->SetOnClick(click); }};
    Box->SetChecked(Value);
  };
  show(CBMenusShowRecentItemsFirst, m->MenusShowRecentItemsFirst());
  show(CBShowFullMenusAfterDelay, m->ShowFullMenusAfterDelay());
  CBShowFullMenusAfterDelay->SetEnabled(CBMenusShowRecentItemsFirst->Checked());
  show(CBLargeIcons, m->LargeIcons());
  show(CBLargeIconsEx, m->LargeIcons());
  show(CBHint1, m->ShowHint());
  show(CBHint1Ex, m->ShowHint());
  show(CBHint2, m->ShowShortCutInHint());
  show(CBHint2Ex, m->ShowShortCutInHint());
  CBHint2Ex->SetEnabled(CBHint1Ex->Checked());
  Integer anim = static_cast<Integer>(m->MenuAnimations());
  for (TComboBox* c : {ComboBoxMenuAnimations, ComboBoxMenuAnimationsEx})
    if (c->Items()->Count() > 0) c->SetItemIndex(anim);
}

void TdxBarCustomizingForm::RefreshHelpButton() {
  BHelp->SetGlyph(FBarManager->HelpButtonGlyph());
  BHelp->SetVisible(FBarManager->ShowHelpButton());
}

void TdxBarCustomizingForm::BHelpClick(TObject*) {
  if (FBarManager->IsDesigning()) return;
  FBarManager->DoHelpButtonClick();
  if (FBarManager->HelpContext() != 0 && Application) Application->HelpContext(FBarManager->HelpContext());
}

void TdxBarCustomizingForm::ComboBoxMenuAnimationsClick(TObject* Sender) {
  auto* c = static_cast<TComboBox*>(Sender);
  if (c->ItemIndex() >= 0) FBarManager->SetMenuAnimations(static_cast<TdxBarMenuAnimations>(c->ItemIndex()));
}

// ---------------------------------------------------------------------------------------------
// Lists

bool TdxBarCustomizingForm::ListMessage(TListBox* AList, TMessage& Message) {
  switch (Message.Msg) {
    case WM_CUSTLIST_REFILL:
      if (!Message.WParam) {
        FillList(AList);
      } else {
        auto index = static_cast<Integer>(Message.LParam);
        auto* o = reinterpret_cast<TObject*>(Message.WParam);
        String text;
        if (auto* b = dynamic_cast<TdxBar*>(o)) text = b->Caption();
        else if (auto* i = dynamic_cast<TdxBarItem*>(o)) text = AList == lbGroupItems ? i->Name() : i->Caption();
        else if (auto* c = dynamic_cast<TComponent*>(o)) text = c->Name();
        if (AList == LAllCommands) text = "";
        AList->Items()->SetStrings(index, text);
        AList->Items()->SetObjects(index, o);
        if (AList == LAllCommands) MeasureCommandColumns();
      }
      return true;
    case WM_CUSTLIST_SYNCSELECTION:
      // The category list keeps its own current entry.
      if (AList != lbCategories) PullListSelection(AList);
      return true;
    case WM_CUSTLIST_UPDATEACTIONS:
      UpdateActionsOf(AList);
      return true;
    case WM_ERASEBKGND:
      // Below the last command the painter's background shows; the entries paint themselves.
      if (AList == lbItems) {
        HDC dc = reinterpret_cast<HDC>(Message.WParam);
        TRect r = AList->ClientRect();
        Integer bottom = (AList->Count() - AList->TopIndex()) * AList->ItemHeight();
        if (bottom < r.bottom) {
          r.top = std::max<Integer>(bottom, 0);
          HBRUSH b = CreateSolidBrush(ColorToRGB(PainterClass()->EntryBackgroundColor(false, nullptr)));
          FillRect(dc, &r, b);
          DeleteObject(b);
        }
        Message.Result = 1;
        return true;
      }
      return false;
    case WM_MOUSEACTIVATE:
      // A press that activates the dialog starts on the command under the mouse, so a drag begun
      // with it takes that command.
      if (AList == lbItems) {
        TPoint p;
        GetCursorPos(&p);
        Integer index = AList->ItemAtPos(AList->ScreenToClient(p), true);
        if (index >= 0) AList->SetItemIndex(index);
      }
      return false;
    case CN_DRAWITEM:
      // A toolbar's entry starts right of its check box strip, its focus frame too.
      if (AList == lbBarsList) {
        if (auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam)) dis->rcItem.left += AList->ItemHeight();
      }
      return false;
    case WM_LBUTTONDBLCLK:
      // A double click on a check box is two presses of it.
      if (AList == lbBarsList && static_cast<short>(LOWORD(Message.LParam)) < AList->ItemHeight()) {
        Message.Msg = WM_LBUTTONDOWN;
        return false;
      }
      return false;
    default: return false;
  }
}

void TdxBarCustomizingForm::FillList(TListBox* AList) {
  TdxBarManager* m = FBarManager;
  bool designing = m->IsDesigning();
  TStrings* s = AList->Items();
  if (AList == lbBarsList) {
    for (Integer i = 0; i < m->Bars()->Count(); ++i) {
      TdxBar* b = m->Bars()->GetBar(i);
      if (designing || !b->Hidden()) s->AddObject(b->Caption(), b);
    }
  } else if (AList == lbCategories) {
    for (Integer i = 0; i < m->Categories()->Count(); ++i)
      if (designing || m->IsCategoryVisible(i)) s->Add(m->Categories()->Strings(i));
    if (s->Count() > 0) AList->SetItemIndex(0);
  } else if (AList == lbItems) {
    Integer cat = CurrentCategory();
    if (cat >= 0) {
      std::vector<TdxBarItem*> items;
      m->GetCategoryItemsForCustomizing(cat, items);
      for (TdxBarItem* i : items) s->AddObject(i->Caption(), i);
    }
  } else {
    FillDesignList(AList);
  }
}

Integer TdxBarCustomizingForm::CurrentCategory() {
  Integer i = lbCategories->ItemIndex();
  if (i < 0) return -1;
  return FBarManager->IsDesigning() ? i : FBarManager->VisibleCategoryIndexToIndex(i);
}

void TdxBarCustomizingForm::RefreshList(TListBox* AList, TObject* AObject, Integer Kind) {
  if (!AList || FBarManager->IsDestroying() || FDestroyedDone) return;
  TStrings* s = AList->Items();
  Integer top = AList->TopIndex();
  s->BeginUpdate();
  {
    TdxBarFinally end{[s] { s->EndUpdate(); }};
    Integer found = Kind == 1 && AObject ? s->IndexOfObject(AObject) : -1;
    if (Kind == 1 && AObject) {
      if (found >= 0) {
        bool selected = AList->MultiSelect() && AList->Selected(found);
        Integer current = AList->ItemIndex();
        SendMessage(AList->Handle(), WM_CUSTLIST_REFILL, reinterpret_cast<WPARAM>(AObject), found);
        if (AList->MultiSelect()) AList->SetSelected(found, selected);
        else if (current == found) AList->SetItemIndex(found);
      }
      SendMessage(AList->Handle(), WM_CUSTLIST_UPDATEACTIONS, 0, 0);
    } else {
      s->Clear();
      SendMessage(AList->Handle(), WM_CUSTLIST_REFILL, 0, 0);
      SendMessage(AList->Handle(), WM_CUSTLIST_SYNCSELECTION, 0, 0);
    }
  }
  if (top < AList->Count()) AList->SetTopIndex(top);
  ScrollSelectionIntoView(AList);
  AList->Invalidate();
}

void TdxBarCustomizingForm::ScrollSelectionIntoView(TListBox* AList) {
  Integer first = -1;
  for (Integer i = 0; i < AList->Count() && first < 0; ++i)
    if (AList->Selected(i)) first = i;
  if (first < 0 || AList->ItemHeight() <= 0) return;
  Integer visible = std::max<Integer>(AList->ClientHeight() / AList->ItemHeight(), 1);
  if (first < AList->TopIndex()) AList->SetTopIndex(first);
  else if (first >= AList->TopIndex() + visible) AList->SetTopIndex(first + 1 - visible);
}

std::vector<TObject*> TdxBarCustomizingForm::SelectedObjects(TListBox* AList) {
  std::vector<TObject*> r;
  for (Integer i = 0; i < AList->Count(); ++i)
    if (AList->Selected(i)) r.push_back(AList->Items()->Objects(i));
  return r;
}

void TdxBarCustomizingForm::UpdateActionsOf(TListBox* AList) {
  TdxBarManager* m = FBarManager;
  bool designing = m->IsDesigning();
  std::vector<TObject*> sel = SelectedObjects(AList);
  if (AList == lbBarsList) {
    auto* bar = sel.size() == 1 ? dynamic_cast<TdxBar*>(sel[0]) : nullptr;
    aRenameToolBar->SetEnabled(bar && (designing || !bar->IsPredefined()));
    aResetToolBar->SetEnabled(bar && bar->IsPredefined() && bar->AllowReset());
    UpdateListActions(AList, aNewToolBar,
                      [](TObject* o) {
                        IdxBarSelectableItem* s = QuerySelectableItem(o);
                        return s && s->MayDelete(1);
                      },
                      nullptr, nullptr, aDeleteToolBar);
  } else if (AList == lbItems) {
    TObject* one = sel.size() == 1 ? sel[0] : nullptr;
    aSubMenuEditor->SetEnabled(dynamic_cast<TdxBarSubItem*>(one) || dynamic_cast<TdxBarContainerItem*>(one));
    bool all = AList->Count() > 0;
    for (Integer i = 0; i < AList->Count() && all; ++i)
      all = m->AllowsComponentDeletion(dynamic_cast<TPersistent*>(AList->Items()->Objects(i)));
    aClearItemList->SetEnabled(all);
    UpdateListActions(AList, aAddItem, nullptr, aMoveDownItem, aMoveUpItem, aDeleteItem);
    auto* item = dynamic_cast<TdxBarItem*>(one);
    DescriptionLabel->SetCaption(item ? item->Description() : "");
  } else {
    UpdateDesignListActions(AList);
  }
}

void TdxBarCustomizingForm::UpdateListActions(TListBox* AList, TAction* AddAction,
                                              const std::function<bool(TObject*)>& DeleteCheck, TAction* MoveDown,
                                              TAction* MoveUp, TAction* DeleteAction) {
  // Nothing is added to a frame placed inline on a designed form: it belongs to the frame's own design.
  if (AddAction) AddAction->SetEnabled(FBarManager->IsOwnerEditable());
  std::vector<Integer> sel;
  for (Integer i = 0; i < AList->Count(); ++i)
    if (AList->Selected(i)) sel.push_back(i);
  if (DeleteAction) {
    bool ok = !sel.empty();
    for (Integer i : sel) {
      if (!ok) break;
      TObject* o = AList->Items()->Objects(i);
      ok = DeleteCheck ? DeleteCheck(o) : FBarManager->AllowsComponentDeletion(dynamic_cast<TPersistent*>(o));
    }
    DeleteAction->SetEnabled(ok);
  }
  Integer n = static_cast<Integer>(sel.size());
  if (MoveUp) MoveUp->SetEnabled(n > 0 && sel.back() != n - 1);
  if (MoveDown) MoveDown->SetEnabled(n > 0 && sel.front() != AList->Count() - n);
}

// ---------------------------------------------------------------------------------------------
// Selection

void TdxBarCustomizingForm::PushListSelection(TListBox* AList) {
  // The choice moves into the dialog: a link chosen on the bars before is no longer the one the
  // keys work on.
  if (TdxBarItemLink* l = FBarManager->GetDesignSelectedLink()) {
    FBarManager->SetDesignSelectedLink(nullptr);
    if (TCustomdxBarControl* w = l->BarControl(); w && l->Control()) w->SelectItemControl(nullptr);
  }
  FPushingList = AList;
  TdxBarFinally clear{[this] { FPushingList = nullptr; }};
  std::vector<TPersistent*> sel;
  for (TObject* o : SelectedObjects(AList))
    if (auto* p = dynamic_cast<TPersistent*>(o)) sel.push_back(p);
  if (sel.empty())
    SelectManager();
  else
    FBarManager->ReplaceDesignSelection(sel);
  SendMessage(AList->Handle(), WM_CUSTLIST_UPDATEACTIONS, 0, 0);
}

void TdxBarCustomizingForm::SelectManager() {
  if (!FBarManager->IsDestroying()) FBarManager->ChangeDesignSelection(FBarManager, 2);
}

void TdxBarCustomizingForm::SelectExclusively(TPersistent* AObject) {
  if (IdxBarSelectableItem* s = QuerySelectableItem(AObject))
    s->ApplySelection(2);
  else
    SelectManager();
}

void TdxBarCustomizingForm::SelectionChanged() {
  if (FDestroyedDone || !Application || Application->ComponentState().Contains(csDestroying)) return;
  for (TListBox* l : {lbBarsList, lbItems, LAllCommands, lbGroups})
    if (l) PullListSelection(l);
}

void TdxBarCustomizingForm::PullListSelection(TListBox* AList) {
  if (AList != FPushingList) {
    std::vector<TPersistent*> sel;
    if (AList == lbGroupItems) {
      // The group members keep a selection of their own.
      for (TObject* o : FGroupItemsSelection)
        if (auto* p = dynamic_cast<TPersistent*>(o)) sel.push_back(p);
    } else {
      FBarManager->CollectDesignSelection(sel);
    }
    SelectListObjects(AList, sel);
    ScrollSelectionIntoView(AList);
  }
  if (AList->HandleAllocated()) SendMessage(AList->Handle(), WM_CUSTLIST_UPDATEACTIONS, 0, 0);
}

void TdxBarCustomizingForm::SelectListObjects(TListBox* AList, const std::vector<TPersistent*>& AObjects) {
  auto held = [&](TObject* o) { return std::find(AObjects.begin(), AObjects.end(), o) != AObjects.end(); };
  if (AList->MultiSelect()) {
    for (Integer i = 0; i < AList->Count(); ++i) AList->SetSelected(i, held(AList->Items()->Objects(i)));
    return;
  }
  Integer last = -1;
  for (Integer i = 0; i < AList->Count(); ++i)
    if (held(AList->Items()->Objects(i))) last = i;
  AList->SetItemIndex(last);
  if (AList->HandleAllocated()) SendMessage(AList->Handle(), WM_NCPAINT, 1, 0);
}

TdxBarCustomizingFormPainter* TdxBarCustomizingForm::PainterClass() const { return CustomizingPainterFor(FBarManager); }

// ---------------------------------------------------------------------------------------------
// Deleting and moving

void TdxBarCustomizingForm::DeleteSelectedObjects(TListBox* AList, bool SelectNext,
                                                  const std::function<void(TObject*)>& Removal) {
  Integer current = std::max<Integer>(AList->ItemIndex(), 0);
  TObject* next = nullptr;
  for (Integer i = current + 1; i < AList->Count() && !next; ++i)
    if (!AList->Selected(i)) next = AList->Items()->Objects(i);
  for (Integer i = std::min(current, AList->Count() - 1); i >= 0 && !next; --i)
    if (!AList->Selected(i)) next = AList->Items()->Objects(i);
  std::vector<TObject*> sel = SelectedObjects(AList);
  AList->Items()->BeginUpdate();
  {
    TdxBarFinally end{[AList] { AList->Items()->EndUpdate(); }};
    for (auto it = sel.rbegin(); it != sel.rend(); ++it) {
      if (Removal)
        Removal(*it);
      else
        delete *it;
    }
  }
  Integer index = next ? AList->Items()->IndexOfObject(next) : -1;
  if (AList->MultiSelect()) {
    AList->ClearSelection();
    if (index >= 0) AList->SetSelected(index, true);
  } else {
    AList->SetItemIndex(index);
  }
  if (SelectNext) PushListSelection(AList);
  FBarManager->MarkModified();
}

void TdxBarCustomizingForm::MoveSelectedObjects(TListBox* AList, TdxComponentList& AOwner, Integer Direction) {
  std::vector<TComponent*> sel;
  for (TObject* o : SelectedObjects(AList))
    if (auto* c = dynamic_cast<TComponent*>(o)) sel.push_back(c);
  Integer n = static_cast<Integer>(sel.size());
  if (n == 0) return;
  AOwner.BeginUpdate();
  {
    TdxBarFinally end{[&AOwner] { AOwner.EndUpdate(); }};
    if (Direction < 0) {
      Integer p = std::max<Integer>(AOwner.IndexOf(sel[0]) - 1, 0);
      for (Integer k = 0; k < n; ++k) AOwner.Move(AOwner.IndexOf(sel[static_cast<size_t>(k)]), p + k);
    } else {
      Integer q = std::min<Integer>(AOwner.IndexOf(sel[static_cast<size_t>(n - 1)]) + 1, AOwner.Count() - 1);
      for (Integer k = n - 1; k >= 0; --k)
        AOwner.Move(AOwner.IndexOf(sel[static_cast<size_t>(k)]), q + 1 - n + k);
    }
  }
  FBarManager->MarkModified();
  // The refill after the move lost the list's own selection: the moved objects take it again.
  if (AList->MultiSelect()) {
    AList->ClearSelection();
    for (TComponent* c : sel)
      if (Integer i = AList->Items()->IndexOfObject(c); i >= 0) AList->SetSelected(i, true);
  }
  SendMessage(AList->Handle(), WM_CUSTLIST_UPDATEACTIONS, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Change notices of the manager

void TdxBarCustomizingForm::BarsChanged(TObject* Sender, TcxComponentCollectionItem* AItem,
                                        TcxComponentCollectionNotification AAction) {
  if (FSavedBarsChange.Assigned()) FSavedBarsChange(Sender, AItem, AAction);
  if (AAction == caItemExtracting || AAction == caItemExtracted)
    if (FSelectionController) FSelectionController->Forget(AItem);
  RefreshList(lbBarsList, AItem, AAction == caItemChanged ? 1 : 0);
}

void TdxBarCustomizingForm::ItemsChanged(TObject* Sender, TComponent* AComponent, TdxComponentListAction AAction) {
  if (FSavedItemsChange.Assigned()) FSavedItemsChange(Sender, AComponent, AAction);
  if ((AAction == claDeleted || AAction == claExtracted) && FSelectionController)
    FSelectionController->Forget(AComponent);
  Integer kind = AAction == claChanged ? 1 : 0;
  for (TListBox* l : {lbItems, LAllCommands, lbGroupItems})
    if (l) RefreshList(l, AComponent, kind);
}

void TdxBarCustomizingForm::GroupsChanged(TObject* Sender, TComponent* AComponent, TdxComponentListAction AAction) {
  if (FSavedGroupsChange.Assigned()) FSavedGroupsChange(Sender, AComponent, AAction);
  if (lbGroups) RefreshList(lbGroups, AComponent, AAction == claChanged ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Toolbars page

void TdxBarCustomizingForm::ToggleBarVisible(Integer Index) {
  TdxBar* bar = Index >= 0 && Index < lbBarsList->Count() ? dynamic_cast<TdxBar*>(lbBarsList->Items()->Objects(Index))
                                                          : nullptr;
  if (bar && bar->IsClosable())
    bar->SetVisible(!bar->Visible());
  else
    MessageBeep(0);
}

void TdxBarCustomizingForm::lbBarsListDrawItem(TWinControl*, Integer Index, TRect Rect, TOwnerDrawState) {
  TCanvas* c = lbBarsList->Canvas();
  auto* bar = dynamic_cast<TdxBar*>(lbBarsList->Items()->Objects(Index));
  Integer h = lbBarsList->ItemHeight();
  // The entry comes without its check box strip, which lies left of it.
  TRect box{Rect.left - h, Rect.top, Rect.left, Rect.top + h};
  HBRUSH face = CreateSolidBrush(ColorToRGB(lbBarsList->Color()));
  RECT b{box.left, box.top, box.right, box.bottom};
  FillRect(c->Handle(), &b, face);
  DeleteObject(face);
  InflateRect(&b, -1, -1);
  UINT state = DFCS_BUTTONCHECK;
  if (bar && bar->Visible()) state |= DFCS_CHECKED;
  if (bar && !bar->IsClosable()) state |= DFCS_INACTIVE;
  DrawFrameControl(c->Handle(), &b, DFC_BUTTON, state);
  c->FillRect(Rect);
  // Two pixels in from the side the text starts on.
  bool rtl = lbBarsList->UseRightToLeftAlignment();
  RECT t{Rect.left + (rtl ? 0 : 2), Rect.top, Rect.right - (rtl ? 2 : 0), Rect.bottom};
  c->Brush()->SetStyle(bsClear);
  String s = lbBarsList->Items()->Strings(Index);
  DrawText(c->Handle(), s.c_str(), -1, &t,
           DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (rtl ? DT_RIGHT | DT_RTLREADING : DT_LEFT));
  c->Brush()->SetStyle(bsSolid);
}

void TdxBarCustomizingForm::lbBarsListMouseDown(TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
  if (Button != mbLeft) return;
  Integer i = lbBarsList->ItemAtPos(TPoint{X, Y}, true);
  if (i < 0) return;
  TRect r = lbBarsList->ItemRect(i);
  if (X - r.left < lbBarsList->ItemHeight()) ToggleBarVisible(i);
}

void TdxBarCustomizingForm::lbBarsListKeyDown(TObject*, Word& Key, TShiftState) {
  switch (Key) {
    case VK_SPACE: ToggleBarVisible(lbBarsList->ItemIndex()); break;
    case VK_INSERT: RunAction(aNewToolBar); break;
    case VK_DELETE: RunAction(aDeleteToolBar); break;
    default: return;
  }
}

void TdxBarCustomizingForm::aNewToolBarExecute(TObject*) {
  if (TdxBar* bar = FBarManager->AddToolbar(false, true)) SelectExclusively(bar);
}

void TdxBarCustomizingForm::aRenameToolBarExecute(TObject*) {
  std::vector<TObject*> sel = SelectedObjects(lbBarsList);
  if (sel.size() == 1) FBarManager->RenameToolbar(dynamic_cast<TdxBar*>(sel[0]));
}

void TdxBarCustomizingForm::aDeleteToolBarExecute(TObject*) {
  std::vector<TObject*> sel = SelectedObjects(lbBarsList);
  if (sel.empty()) return;
  String text = sel.size() == 1 ? FormatText(dxSBAR_DELETETOOLBAR, static_cast<TdxBar*>(sel[0])->Caption())
                                : R(dxSBAR_DELETETOOLBARS);
  if (ShowBarMessageBox(text, MB_OKCANCEL | MB_ICONWARNING) == IDOK) DeleteSelectedObjects(lbBarsList, true);
  if (HandleAllocated()) BringWindowToTop(Handle());
}

void TdxBarCustomizingForm::aResetToolBarExecute(TObject*) {
  std::vector<TObject*> sel = SelectedObjects(lbBarsList);
  if (sel.size() == 1) FBarManager->ResetToolbar(dynamic_cast<TdxBar*>(sel[0]));
  if (HandleAllocated()) BringWindowToTop(Handle());
}

// ---------------------------------------------------------------------------------------------
// Commands page

void TdxBarCustomizingForm::lbCategoriesMouseDown(TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
  if (Button == mbRight) {
    if (lbCategories->CanFocus()) lbCategories->SetFocus();
    Integer i = lbCategories->ItemAtPos(TPoint{X, Y}, true);
    if (i >= 0 && i != lbCategories->ItemIndex()) {
      lbCategories->SetItemIndex(i);
      RefreshList(lbItems, nullptr, 0);
    }
  }
  CategoriesMouseDownInDesign(Button, X, Y);
}

void TdxBarCustomizingForm::lbItemsMouseDown(TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
  bool dragged = false;
  if (Button == mbLeft) {
    dragged = DragDetect(lbItems->Handle(), POINT{X, Y});
  } else if (Button == mbRight) {
    if (lbItems->CanFocus()) lbItems->SetFocus();
    Integer i = lbItems->ItemAtPos(TPoint{X, Y}, true);
    if (i >= 0) {
      if (lbItems->MultiSelect()) lbItems->ClearSelection();
      lbItems->SetSelected(i, true);
      lbItems->SetItemIndex(i);
    }
  } else {
    return;
  }
  PushListSelection(lbItems);
  std::vector<TObject*> sel = SelectedObjects(lbItems);
  if (dragged && sel.size() == 1)
    if (auto* item = dynamic_cast<TdxBarItem*>(sel[0])) FBarManager->DragItem(item, nullptr);
}

void TdxBarCustomizingForm::lbItemsDrawItem(TWinControl*, Integer Index, TRect Rect, TOwnerDrawState State) {
  auto* item = dynamic_cast<TdxBarItem*>(lbItems->Items()->Objects(Index));
  if (!item) return;
  TCanvas* c = lbItems->Canvas();
  TdxBarCustomizingFormPainter* p = PainterClass();
  item->DrawCustomizingItem(c, Rect, State.Contains(odSelected));
  // Below the last command the list shows the painter's entry background.
  if (Index == lbItems->Count() - 1) {
    TRect rest{Rect.left, Rect.bottom, Rect.right, lbItems->ClientHeight()};
    if (rest.bottom > rest.top) {
      HBRUSH b = CreateSolidBrush(ColorToRGB(p->EntryBackgroundColor(false, nullptr)));
      FillRect(c->Handle(), &rest, b);
      DeleteObject(b);
    }
  }
  if (State.Contains(odFocused)) {
    p->DrawFocusFrame(c, Rect, item);
    // The list frames the focused entry itself afterwards: a second frame takes it away.
    RECT r{Rect.left, Rect.top, Rect.right, Rect.bottom};
    DrawFocusRect(c->Handle(), &r);
  }
}

TListBox* TdxBarCustomizingForm::CategoryListForDrag() const { return lbCategories; }

void TdxBarCustomizingForm::ShowCommandsPage() { PageControl->SetActivePage(tsItems); }

// ---------------------------------------------------------------------------------------------
// Window behaviour

void TdxBarCustomizingForm::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TdxBarCustomizingForm::DoShow() {
  TForm::DoShow();
  SetManagerWindowsEnabled(false);
}

void TdxBarCustomizingForm::DoHide() {
  SetManagerWindowsEnabled(true);
  TForm::DoHide();
}

void TdxBarCustomizingForm::SetManagerWindowsEnabled(bool Value) {
  TdxBarManagerList* list = BarManagerList();
  if (!Value) {
    // Every manager's form waits while the user customizes, the customized one's too: the bar hook
    // still hands the mouse over a disabled form to its bars. The customized manager's floating
    // bars stay free to take drags.
    for (Integer i = 0; i < list->Count(); ++i) {
      TdxBarManager* m = list->GetBarManager(i);
      TCustomForm* f = FormOfCustomizedManager(m);
      if (!f || f == this || !f->HandleAllocated()) continue;
      if (m != FBarManager) m->DisableFloatingBars();
      HWND h = f->Handle();
      if (IsWindowEnabled(h) && std::find(FDisabledWindows.begin(), FDisabledWindows.end(), h) == FDisabledWindows.end()) {
        EnableWindow(h, FALSE);
        FDisabledWindows.push_back(h);
      }
    }
    return;
  }
  for (Integer i = 0; i < list->Count(); ++i)
    if (TdxBarManager* m = list->GetBarManager(i); m != FBarManager) m->EnableFloatingBars();
  for (HWND h : FDisabledWindows)
    if (IsWindow(h)) EnableWindow(h, TRUE);
  FDisabledWindows.clear();
}

void TdxBarCustomizingForm::FollowMainFormVisibility(const WINDOWPOS& Pos) {
  if (!HandleAllocated()) return;
  // Shown or hidden with the form, the dialog holds the other forms back exactly while it shows.
  if (Pos.flags & SWP_SHOWWINDOW) {
    ShowWindow(Handle(), SW_SHOW);
    SetManagerWindowsEnabled(false);
  } else if (Pos.flags & SWP_HIDEWINDOW) {
    ShowWindow(Handle(), SW_HIDE);
    SetManagerWindowsEnabled(true);
  }
}

void TdxBarCustomizingForm::FillKeyTips() {
  // The parts of the form's bars that take key tips, nested as the bars nest them.
  auto* owner = dynamic_cast<TWinControl*>(FBarManager->Owner());
  TcxAccessibilityHelper* root =
      owner && owner->HandleAllocated() ? GetRootBarAccessibilityHelper(owner->Handle()) : nullptr;
  TTreeNodes* nodes = tvKeyTips->Items();
  nodes->BeginUpdate();
  TdxBarFinally end{[nodes] { nodes->EndUpdate(); }};
  nodes->Clear();
  std::function<void(TcxAccessibilityHelper*, TTreeNode*)> copy = [&](TcxAccessibilityHelper* AHelper,
                                                                        TTreeNode* AParent) {
    TTreeNode* node = AParent;
    if (AHelper->IsSelectableChild()) {
      TObject* o = AHelper->OwnerObject();
      node = nodes->AddChild(AParent, o ? o->ClassName() : String());
    }
    for (Integer i = 0; i < AHelper->ChildObjectCount(); ++i)
      if (TcxAccessibilityHelper* child = AHelper->ChildAccessibility(i)) copy(child, node);
  };
  if (root) copy(root, nullptr);
}

bool TdxBarCustomizingForm::WheelOverList(const TMessage& Message) {
  POINT pt{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  auto* list = dynamic_cast<TListBox*>(FindControl(WindowFromPoint(pt)));
  if (!list || list->Owner() != this || !list->HandleAllocated()) return false;
  RECT r{};
  GetWindowRect(list->Handle(), &r);
  if (!PtInRect(&r, pt) || dynamic_cast<TListBox*>(ActiveControl())) return false;
  WPARAM code = GET_WHEEL_DELTA_WPARAM(Message.WParam) > 0 ? SB_LINEUP : SB_LINEDOWN;
  for (Integer i = 0; i < Mouse->WheelScrollLines(); ++i) SendMessage(list->Handle(), WM_VSCROLL, code, 0);
  return true;
}

void TdxBarCustomizingForm::RelayActivation(const TMessage& Message) {
  // The manager's form keeps the look of an active form while its dialog is the active window.
  if (FDestroyedDone || ComponentState().Contains(csDestroying) || FBarManager->IsFormActivating()) return;
  TCustomForm* f = FormOfCustomizedManager(FBarManager);
  if (!f || !f->HandleAllocated() || f->Handle() == reinterpret_cast<HWND>(Message.LParam)) return;
  SendMessage(f->Handle(), WM_ACTIVATE, Message.WParam, Message.LParam);
}

void TdxBarCustomizingForm::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ACTIVATE) {
    TForm::Dispatch(Message);
    RelayActivation(Message);
    return;
  }
  if (Message.Msg == WM_MOUSEWHEEL && WheelOverList(Message)) {
    Message.Result = 1;
    return;
  }
  if (Message.Msg == WM_NCHITTEST) {
    TForm::Dispatch(Message);
    // Only the height changes: the side borders are client and the corners size vertically.
    switch (Message.Result) {
      case HTLEFT: case HTRIGHT: Message.Result = HTCLIENT; break;
      case HTTOPLEFT: case HTTOPRIGHT: Message.Result = HTTOP; break;
      case HTBOTTOMLEFT: case HTBOTTOMRIGHT: Message.Result = HTBOTTOM; break;
      default: break;
    }
    return;
  }
  TForm::Dispatch(Message);
}
