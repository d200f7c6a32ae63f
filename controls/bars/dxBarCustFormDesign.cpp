// The customizing dialog's parts that only a manager in design mode offers: editing categories and
// the commands of a category, all commands with their shortcuts, and the item groups.
#include "dxBarCustForm.h"

#include "ActnList.h"
#include "ComCtrlsPages.h"
#include "ExtCtrls.h"
#include "Menus.h"
#include "StdCtl.h"
#include "StdCtrls.h"
#include "dxBarCustDialogs.h"
#include "dxBarControls.h"
#include "dxBarCustParts.h"
#include "dxBarEditItems.h"
#include "dxBarFinally.h"
#include "dxBarItem.h"
#include "dxBarRoutines.h"
#include "dxBarSubItems.h"

#include <algorithm>

namespace dxbar_custform_design_detail {



// Gives the action the list's own owner, so it is freed together with the component that owns the
// list. Tag carries the step of a move action, -1 for up and 1 for down, which the move handlers
// read back from their sender.
TAction* NewAction(TActionList* List, const TNotifyEvent& Execute, const String& Caption, Integer Tag = 0) {
  auto* a = new TAction(List->Owner());
  a->SetActionList(List);
  a->SetOnExecute(Execute);
  a->SetCaption(Caption);
  a->SetTag(Tag);
  return a;
}


// Measures with whatever font is selected into DC at the moment, so the caller has to select the
// right one first. If the call fails, sz keeps its zeros and the width is 0.
Integer TextWidthOn(HDC DC, const String& S) {
  SIZE sz{};
  GetTextExtentPoint32(DC, S.c_str(), static_cast<int>(S.size()), &sz);
  return sz.cx;
}

// Whether the item's class publishes a shortcut (the only commands a user could give one).
bool PublishesShortCut(TPersistent* AItem) { return AItem && AItem->ClassType()->FindProp("ShortCut") != nullptr; }

// A flat tool button of the groups page: a drawn picture rather than its action's caption, and a
// hint of its own.
class TGroupToolButton : public TGraphicControl {
public:
  enum TPicture { gpAdd, gpDelete, gpUp, gpDown };
  // The hint is kept twice: as the control's hint, and in FOwnHint so that ActionChange can put it
  // back.
  TGroupToolButton(TComponent* AOwner, TPicture APicture, const String& AHint)
      : TGraphicControl(AOwner), FPicture(APicture), FOwnHint(AHint) {
    SetHint(AHint);
    SetShowHint(true);
  }

protected:
  // The base class may take over the action's hint here, so the button's own one is set again
  // afterwards. The repaint shows a changed enabled state, which Paint draws embossed.
  void ActionChange(TObject* Sender, bool CheckDefaults) override {
    TGraphicControl::ActionChange(Sender, CheckDefaults);
    SetHint(FOwnHint);
    Invalidate();
  }
  void MouseEnter() override {
    FHot = true;
    Invalidate();
    TGraphicControl::MouseEnter();
  }
  void MouseLeave() override {
    FHot = false;
    Invalidate();
    TGraphicControl::MouseLeave();
  }
  // The base handler runs for all buttons, but the pressed look needs the left button and an
  // enabled control.
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    if (Button == mbLeft && Enabled()) {
      FPressed = true;
      Invalidate();
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    if (Button == mbLeft && FPressed) {
      FPressed = false;
      Invalidate();
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
  }
  // The frame depends on both flags. Hot alone gives a raised edge, hot and pressed a sunken one,
  // and pressed with the pointer outside goes back to raised. The one-pixel shift goes with the
  // sunken state, so the picture seems to move down with the button.
  void Paint() override {
    HDC dc = Canvas()->Handle();
    TRect c = ClientRect();
    RECT r{c.left, c.top, c.right, c.bottom};
    if (Enabled() && (FPressed || FHot)) DrawEdge(dc, &r, FPressed && FHot ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    Integer shift = FPressed && FHot ? 1 : 0;
    Integer cx = (c.left + c.right) / 2 + shift, cy = (c.top + c.bottom) / 2 + shift;
    if (Enabled()) {
      DrawPicture(dc, cx, cy, FPicture == gpAdd ? RGB(0, 128, 0) : FPicture == gpDelete ? RGB(192, 0, 0)
                                                                                       : ColorToRGB(clBtnText));
    } else {
      // Disabled: embossed in the button's own colours.
      DrawPicture(dc, cx + 1, cy + 1, ColorToRGB(clBtnHighlight));
      // Drawn second, so the shadow colour covers the highlight where both copies overlap and
      // leaves a light rim at the lower right.
      DrawPicture(dc, cx, cy, ColorToRGB(clBtnShadow));
    }
  }

private:
  // Builds the picture from filled rectangles around the centre X, Y. FillRect leaves out the
  // right and bottom edges, so fill(X - 4, ..., X + 5, ...) covers the nine columns X - 4 to X +
  // 4. The brush belongs to this call and is deleted at its end, so a new case must leave the
  // switch with break, not return.
  void DrawPicture(HDC DC, Integer X, Integer Y, COLORREF Color) const {
    HBRUSH b = CreateSolidBrush(Color);
    auto fill = [DC, b](Integer L, Integer T, Integer R, Integer B) {
      RECT r{L, T, R, B};
      FillRect(DC, &r, b);
    };
    switch (FPicture) {
      case gpAdd:
        // A plus of two bars, each nine pixels long and three thick, crossing at the centre.
        fill(X - 4, Y - 1, X + 5, Y + 2);
        fill(X - 1, Y - 4, X + 2, Y + 5);
        break;
      case gpDelete:
        // Eight steps of 2 by 2 squares along each diagonal. The first runs from X - 4, Y - 4 to X
        // + 4, Y + 4; the second is its mirror image, starting at columns X + 3 and X + 4 for i =
        // -4 and ending at X - 4 and X - 3 for i = 3.
        for (Integer i = -4; i <= 3; ++i) {
          fill(X + i, Y + i, X + i + 2, Y + i + 2);
          fill(X - i - 1, Y + i, X - i + 1, Y + i + 2);
        }
        break;
      case gpUp:
      case gpDown: {
        // A head of four rows and a stem of three behind it.
        Integer dir = FPicture == gpUp ? 1 : -1;
        // The row i steps from the tip is 2 * i + 1 pixels wide. For gpUp the rows run from Y - 3,
        // one pixel wide, to Y, seven wide; for gpDown dir is -1 and they run from Y + 3 back up
        // to Y.
        for (Integer i = 0; i < 4; ++i) {
          Integer row = Y - 3 * dir + i * dir;
          fill(X - i, row, X + i + 1, row + 1);
        }
        // The stem goes on where the head ends: rows Y + 1 to Y + 3 for gpUp, Y - 1 to Y - 3 for
        // gpDown, three pixels wide.
        for (Integer i = 1; i <= 3; ++i) fill(X - 1, Y + i * dir, X + 2, Y + i * dir + 1);
        break;
      }
    }
    DeleteObject(b);
  }
  TPicture FPicture;
  String FOwnHint;
  // FHot follows the pointer and FPressed the left button; Paint combines them, so a change of
  // either has to invalidate the control.
  bool FHot = false, FPressed = false;
};

}  // namespace dxbar_custform_design_detail

using namespace dxbar_custform_design_detail;
using namespace dxBarCustParts;

const TResStringRec dxSBAR_SHOWCOMMANDSWITHSHORTCUT{"dxSBAR_SHOWCOMMANDSWITHSHORTCUT",
                                                    "Show commands that may have a shortcut"};
const TResStringRec dxSBAR_ADDGROUP{"dxSBAR_ADDGROUP", "Add Group"};
const TResStringRec dxSBAR_DELETEGROUP{"dxSBAR_DELETEGROUP", "Delete Group"};
const TResStringRec dxSBAR_MOVEUPGROUP{"dxSBAR_MOVEUPGROUP", "Move Up Group"};
const TResStringRec dxSBAR_MOVEDOWNGROUP{"dxSBAR_MOVEDOWNGROUP", "Move Down Group"};
// The item buttons use these texts as hints. The add and delete actions behind them have shorter
// captions of their own.
const TResStringRec dxSBAR_ADDGROUPITEM{"dxSBAR_ADDGROUPITEM", "Add Item... (Ins)"};
const TResStringRec dxSBAR_DELETEGROUPITEM{"dxSBAR_DELETEGROUPITEM", "Delete Item (Del)"};
const TResStringRec dxSBAR_MOVEUPGROUPITEM{"dxSBAR_MOVEUPGROUPITEM", "Move Up Item"};
const TResStringRec dxSBAR_MOVEDOWNGROUPITEM{"dxSBAR_MOVEDOWNGROUPITEM", "Move Down Item"};
const TResStringRec dxSBAR_GROUPSBOX{"dxSBAR_GROUPSBOX", " Groups "};
const TResStringRec dxSBAR_ITEMSBOX{"dxSBAR_ITEMSBOX", " Items "};
const TResStringRec dxSBAR_CATEGORIESITEMSVISIBLE{"dxSBAR_CATEGORIESITEMSVISIBLE", "Items Visible:"};
// The three texts from here on fill a combo box whose row number is converted to and from
// TdxBarItemVisible, so their order there has to follow that type's values.
const TResStringRec dxSBAR_ITEMSVISIBLENEVER{"dxSBAR_ITEMSVISIBLENEVER", "Never"};
const TResStringRec dxSBAR_ITEMSVISIBLEINCUSTOMIZING{"dxSBAR_ITEMSVISIBLEINCUSTOMIZING", "InCustomizing"};
const TResStringRec dxSBAR_ITEMSVISIBLEALWAYS{"dxSBAR_ITEMSVISIBLEALWAYS", "Always"};

// Binds the command actions for any manager, then returns unless the manager is designing. The
// menus, the list of all commands, the group lists and their actions are created after that
// return, which is why SelectedGroup, MeasureCommandColumns and others test for null before they
// use them.
void TdxBarCustomizingForm::BuildDesignPages() {
  // The commands' actions: their handlers check design mode through their lists.
  aAddItem->SetOnExecute([this](TObject* s) { aAddItemExecute(s); });
  aAddItem->SetCaption("Add Item");
  aDeleteItem->SetOnExecute([this](TObject* s) { aDeleteItemExecute(s); });
  aDeleteItem->SetCaption("Delete Item");
  aClearItemList->SetOnExecute([this](TObject* s) { aClearItemListExecute(s); });
  aClearItemList->SetCaption(R(dxSBAR_CLEARCMD));
  // One handler serves both directions and takes the step from the Tag of the action that sent the
  // call.
  for (TAction* a : {aMoveUpItem, aMoveDownItem}) a->SetOnExecute([this](TObject* s) { aMoveItemExecute(s); });
  aMoveUpItem->SetCaption(R(dxSBAR_MOVEUPCMD));
  aMoveDownItem->SetCaption(R(dxSBAR_MOVEDOWNCMD));
  aSubMenuEditor->SetCaption(R(dxSBAR_SUBMENUEDITOR));
  // Opens the editor when exactly one command is selected and it is a sub item; with none, several
  // or another kind of item the call does nothing.
  aSubMenuEditor->SetOnExecute([this](TObject*) {
    std::vector<TObject*> sel = SelectedObjects(lbItems);
    if (auto* sub = sel.size() == 1 ? dynamic_cast<TCustomdxBarSubItem*>(sel[0]) : nullptr)
      OpenSubMenuEditor(sub->ItemLinks());
  });
  if (!FBarManager->IsDesigning()) return;

  // Has to come before the mouse handler below can run, because that handler uses
  // CommandsPopupMenu without a test.
  BuildDesignMenus();
  lbItems->SetOnMouseUp([this](TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
    if (Button != mbRight) return;
    // The mouse position is relative to the list, while the menu is placed in screen coordinates.
    TPoint p = lbItems->ClientToScreen(TPoint{X, Y});
    CommandsPopupMenu->Popup(p.x, p.y);
  });
  lbItems->SetOnDblClick([this](TObject*) { lbItemsDblClick(); });
  lbItems->SetOnKeyDown([this](TObject*, Word& k, TShiftState s) { DesignListKeyDown(lbItems, k, s); });
  lbCategories->SetOnKeyDown([this](TObject*, Word& k, TShiftState s) { DesignListKeyDown(lbCategories, k, s); });
  // A category drag is under way while FDraggedCategory is 0 or more. The test for the left button
  // keeps a drag from going on when its release was not seen by the list.
  lbCategories->SetOnMouseMove([this](TObject*, TShiftState Shift, Integer X, Integer Y) {
    if (FDraggedCategory >= 0 && Shift.Contains(ssLeft)) CategoryDraggedOver(X, Y);
  });
  // The release of any mouse button ends the drag; -1 means that nothing is dragged. The move
  // itself has already been made row by row in CategoryDraggedOver.
  lbCategories->SetOnMouseUp([this](TObject*, TMouseButton, TShiftState, Integer, Integer) { FDraggedCategory = -1; });

  LAllCommands = new TdxBarCustomizingList(this);
  LAllCommands->SetParent(tsCommands);
  LAllCommands->SetBounds(6, 6, 334, 230);
  LAllCommands->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  // The rows hold no text of their own; LAllCommandsDrawItem paints three columns from the command
  // attached to each row.
  LAllCommands->SetStyle(lbOwnerDrawFixed);
  LAllCommands->SetItemHeight(16);
  LAllCommands->SetMultiSelect(true);
  LAllCommands->SetOnDrawItem([this](TWinControl* c, Integer i, TRect r, TOwnerDrawState s) { LAllCommandsDrawItem(c, i, r, s); });
  LAllCommands->SetOnClick([this](TObject*) { PushListSelection(LAllCommands); });
  CBShowCommandsWithShortCut = Place<TCheckBox>(this, tsCommands, 6, 242, 334, 17);
  CBShowCommandsWithShortCut->SetAnchors(TAnchors{akLeft, akBottom});
  CBShowCommandsWithShortCut->SetCaption(R(dxSBAR_SHOWCOMMANDSWITHSHORTCUT));
  CBShowCommandsWithShortCut->SetChecked(true);
  // Set after the initial SetChecked, so that checking the box here cannot start a refresh while
  // the pages are still being built.
  CBShowCommandsWithShortCut->SetOnClick([this](TObject*) { RefreshList(LAllCommands, nullptr, 0); });

  auto* groupsBox = Place<TGroupBox>(this, tsGroups, 6, 4, 164, 256);
  groupsBox->SetCaption(R(dxSBAR_GROUPSBOX));
  auto* itemsBox = Place<TGroupBox>(this, tsGroups, 176, 4, 164, 256);
  itemsBox->SetCaption(R(dxSBAR_ITEMSBOX));
  lbGroups = new TdxBarCustomizingList(this);
  lbGroups->SetParent(groupsBox);
  lbGroupItems = new TdxBarCustomizingList(this);
  lbGroupItems->SetParent(itemsBox);
  // Both lists share look and handlers. The lambdas capture l by value, since the loop variable
  // changes with the next round and is gone once the events arrive.
  for (TListBox* l : {lbGroups, lbGroupItems}) {
    l->SetBounds(8, 46, 148, 202);
    l->SetStyle(lbOwnerDrawVariable);
    l->SetMultiSelect(true);
    // The row height follows the list's font, measured on letters with ascender and descender,
    // plus one pixel above and below.
    l->SetOnMeasureItem([l](TWinControl*, Integer, Integer& Height) { Height = TextHeightIn(l->Font(), "Qq") + 2; });
    l->SetOnDrawItem([this, l](TWinControl*, Integer i, TRect r, TOwnerDrawState s) { GroupListDrawItem(l, i, r, s); });
    l->SetOnKeyDown([this, l](TObject*, Word& k, TShiftState s) { DesignListKeyDown(l, k, s); });
  }
  lbGroups->SetOnClick([this](TObject*) { PushListSelection(lbGroups); });
  // Unlike a click in the group list, this one does not push the selection but stores it in
  // FGroupItemsSelection. The item actions are then brought in line with the new selection.
  lbGroupItems->SetOnClick([this](TObject*) {
    FGroupItemsSelection = SelectedObjects(lbGroupItems);
    UpdateDesignListActions(lbGroupItems);
  });

  // The group actions are created before the tool buttons further down, which take their actions,
  // and in part their hints, from them.
  aAddGroup = NewAction(alCustomize, [this](TObject* s) { aAddGroupExecute(s); }, R(dxSBAR_ADDGROUP));
  aAddGroup->SetHint("Add Group (Ins)");
  aDeleteGroup = NewAction(alCustomize, [this](TObject* s) { aDeleteGroupExecute(s); }, R(dxSBAR_DELETEGROUP));
  aDeleteGroup->SetHint("Delete Group (Del)");
  // The Tag of -1 or 1 is the step that aMoveGroupExecute hands to MoveSelectedObjects.
  aMoveUpGroup = NewAction(alCustomize, [this](TObject* s) { aMoveGroupExecute(s); }, R(dxSBAR_MOVEUPGROUP), -1);
  aMoveDownGroup = NewAction(alCustomize, [this](TObject* s) { aMoveGroupExecute(s); }, R(dxSBAR_MOVEDOWNGROUP), 1);
  aAddGroupItem = NewAction(alCustomize, [this](TObject* s) { aAddGroupItemExecute(s); }, "&Add...");
  aDeleteGroupItem = NewAction(alCustomize, [this](TObject* s) { aDeleteGroupItemExecute(s); }, "Delete");
  aMoveUpGroupItem =
      NewAction(alCustomize, [this](TObject* s) { aMoveGroupItemExecute(s); }, R(dxSBAR_MOVEUPGROUPITEM), -1);
  aMoveDownGroupItem =
      NewAction(alCustomize, [this](TObject* s) { aMoveGroupItemExecute(s); }, R(dxSBAR_MOVEDOWNGROUPITEM), 1);
  using P = TGroupToolButton;
  // Lines the buttons up in a group box, 23 pixels wide at a pitch of 24, so index 0 starts at 8
  // and index 3 at 80. Hint is passed separately because the button keeps it even when the
  // action's hint differs.
  auto tool = [this](TGroupBox* Box, Integer Index, TAction* Action, P::TPicture Picture, const String& Hint) {
    auto* b = new TGroupToolButton(this, Picture, Hint);
    b->SetParent(Box);
    b->SetBounds(8 + Index * 24, 18, 23, 22);
    b->SetAction(Action);
    return b;
  };
  btnAddGroup = tool(groupsBox, 0, aAddGroup, P::gpAdd, aAddGroup->Hint());
  btnDeleteGroup = tool(groupsBox, 1, aDeleteGroup, P::gpDelete, aDeleteGroup->Hint());
  btnMoveUpGroup = tool(groupsBox, 2, aMoveUpGroup, P::gpUp, aMoveUpGroup->Caption());
  btnMoveDownGroup = tool(groupsBox, 3, aMoveDownGroup, P::gpDown, aMoveDownGroup->Caption());
  btnAddGroupItem = tool(itemsBox, 0, aAddGroupItem, P::gpAdd, R(dxSBAR_ADDGROUPITEM));
  btnDeleteGroupItem = tool(itemsBox, 1, aDeleteGroupItem, P::gpDelete, R(dxSBAR_DELETEGROUPITEM));
  btnMoveUpGroupItem = tool(itemsBox, 2, aMoveUpGroupItem, P::gpUp, R(dxSBAR_MOVEUPGROUPITEM));
  btnMoveDownGroupItem = tool(itemsBox, 3, aMoveDownGroupItem, P::gpDown, R(dxSBAR_MOVEDOWNGROUPITEM));
}

// ---------------------------------------------------------------------------------------------
// Lists

void TdxBarCustomizingForm::FillDesignList(TListBox* AList) {
  // Adds rows for the three lists of the design pages and leaves any other list alone. Nothing is
  // cleared here, so the list has to be empty when the call comes. Each row carries its object,
  // which the selection and drawing code reads back.
  TdxBarManager* m = FBarManager;
  TStrings* s = AList->Items();
  if (AList == LAllCommands) {
    // The check box is created after the list, so it is tested for null; without it no filter
    // applies.
    bool onlyShortCuts = CBShowCommandsWithShortCut && CBShowCommandsWithShortCut->Checked();
    for (Integer i = 0; i < m->GetItemCount(); ++i) {
      TdxBarItem* item = m->GetItem(i);
      // Commands with a negative category are left out. The row text stays empty because the
      // drawing code takes name, caption and shortcut from the object.
      if (item->Category() >= 0 && (!onlyShortCuts || PublishesShortCut(item))) s->AddObject("", item);
    }
    // The widths come from the rows just added, so this has to follow the loop.
    MeasureCommandColumns();
  } else if (AList == lbGroups) {
    for (Integer i = 0; i < m->GetGroupCount(); ++i) s->AddObject(m->GetGroup(i)->Name(), m->GetGroup(i));
  } else if (AList == lbGroupItems) {
    // With no group or several groups selected there is no single owner of items to show, and the
    // list gets no rows.
    if (TdxBarGroup* g = SelectedGroup())
      for (Integer i = 0; i < g->Count(); ++i) s->AddObject(g->Items(i)->Name(), g->Items(i));
  }
}

// Returns the group when exactly one row is selected. No selection, a multiple selection or a list
// that was not created all give null, so callers have to test the result.
TdxBarGroup* TdxBarCustomizingForm::SelectedGroup() {
  if (!lbGroups) return nullptr;
  std::vector<TObject*> sel = SelectedObjects(lbGroups);
  return sel.size() == 1 ? dynamic_cast<TdxBarGroup*>(sel[0]) : nullptr;
}

void TdxBarCustomizingForm::UpdateDesignListActions(TListBox* AList) {
  if (AList == lbGroups) {
    // The item list shows the content of the selected group, so a changed group selection refills
    // it before the group actions are updated.
    RefreshList(lbGroupItems, nullptr, 0);
    UpdateListActions(AList, aAddGroup, nullptr, aMoveDownGroup, aMoveUpGroup, aDeleteGroup);
  } else if (AList == lbGroupItems) {
    // Adding needs one definite group to add to, but no selected item, so this action is enabled
    // apart from the others.
    if (aAddGroupItem) aAddGroupItem->SetEnabled(SelectedGroup() != nullptr);
    UpdateListActions(AList, nullptr, nullptr, aMoveDownGroupItem, aMoveUpGroupItem, aDeleteGroupItem);
  }
}

// Finds the widest name, caption and shortcut among the rows and stores them in FCommandColumns,
// which LAllCommandsDrawItem uses to place its columns. The widths hold for the current rows and
// font, so they have to be measured again when either changes.
void TdxBarCustomizingForm::MeasureCommandColumns() {
  if (!LAllCommands) return;
  // A screen DC is enough for measuring, provided the list's font is selected into it.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, LAllCommands->Font()->Handle());
  std::fill(std::begin(FCommandColumns), std::end(FCommandColumns), 0);
  for (Integer i = 0; i < LAllCommands->Count(); ++i)
    if (auto* item = dynamic_cast<TdxBarItem*>(LAllCommands->Items()->Objects(i))) {
      FCommandColumns[0] = std::max(FCommandColumns[0], TextWidthOn(dc, item->Name()));
      FCommandColumns[1] = std::max(FCommandColumns[1], TextWidthOn(dc, item->Caption()));
      FCommandColumns[2] = std::max(FCommandColumns[2], TextWidthOn(dc, ShortCutToText(item->ShortCut())));
    }
  // The previous font goes back before the DC is released, so the list's font is not left selected
  // in it.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // Each column takes its text width plus 5 pixels on either side, which makes 30 for three.
  // Widths of 80, 120 and 40 give a scroll width of 270.
  LAllCommands->SetScrollWidth(FCommandColumns[0] + FCommandColumns[1] + FCommandColumns[2] + 30);
}

void TdxBarCustomizingForm::LAllCommandsDrawItem(TWinControl*, Integer Index, TRect Rect, TOwnerDrawState) {
  auto* item = dynamic_cast<TdxBarItem*>(LAllCommands->Items()->Objects(Index));
  if (!item) return;
  TCanvas* c = LAllCommands->Canvas();
  c->FillRect(Rect);
  // x1 and x2 are the dividers between the columns. With widths of 80 and 120 and Rect.left at 0
  // they stand at 90 and 220, and the texts start at 5, 95 and 225. The padding has to agree with
  // the 30 added in MeasureCommandColumns.
  Integer x1 = Rect.left + FCommandColumns[0] + 10, x2 = x1 + FCommandColumns[1] + 10;
  c->TextOut(Rect.left + 5, Rect.top + 1, item->Name());
  c->TextOut(x1 + 5, Rect.top + 1, item->Caption());
  c->TextOut(x2 + 5, Rect.top + 1, ShortCutToText(item->ShortCut()));
  c->Pen()->SetColor(clWindowText);
  for (Integer x : {x1, x2}) {
    c->MoveTo(x, Rect.top);
    // The last row draws its dividers down to the bottom of the list, so that they go on through
    // the empty area below the rows.
    c->LineTo(x, Index == LAllCommands->Count() - 1 ? LAllCommands->ClientHeight() : Rect.bottom);
  }
}

void TdxBarCustomizingForm::GroupListDrawItem(TListBox* AList, Integer Index, TRect Rect, TOwnerDrawState) {
  TCanvas* c = AList->Canvas();
  TObject* o = AList->Items()->Objects(Index);
  TFontStyles style;
  // All rows of the group list are bold; in the item list bold marks the entries that are groups
  // themselves, as a group can hold other groups.
  if (AList == lbGroups || dynamic_cast<TdxBarGroup*>(o)) style.Include(fsBold);
  // Set for plain rows too, because the canvas is shared and would otherwise keep the bold style
  // of a row drawn before.
  c->Font()->SetStyle(style);
  RECT r{Rect.left, Rect.top, Rect.right, Rect.bottom};
  String s = AList->Items()->Strings(Index);
  // ETO_OPAQUE fills the whole row with the background colour in the same call that writes the
  // text, so no separate fill is needed; ETO_CLIPPED keeps long names inside the row.
  ExtTextOut(c->Handle(), Rect.left + 2, Rect.top + 1, ETO_OPAQUE | ETO_CLIPPED, &r, s.c_str(),
             static_cast<UINT>(s.size()), nullptr);
}

void TdxBarCustomizingForm::DesignListKeyDown(TListBox* AList, Word& Key, TShiftState Shift) {
  // The move keys ask just for Ctrl, so further modifiers do not stop them. Insert and Delete need
  // a press with no modifier at all, which leaves combinations such as Shift+Delete alone.
  bool ctrl = Shift.Contains(ssCtrl), none = Shift.Empty();
  // Clearing Key stops the list box from handling the arrow as well, which would move its own
  // focus row on top of the move made by the action.
  auto consume = [&Key](TAction* A) {
    RunAction(A);
    Key = 0;
  };
  if (AList == lbItems) {
    if (ctrl && Key == VK_UP) consume(aMoveUpItem);
    else if (ctrl && Key == VK_DOWN) consume(aMoveDownItem);
    else if (none && Key == VK_INSERT) RunAction(aAddItem);
    else if (none && Key == VK_DELETE) RunAction(aDeleteItem);
  } else if (AList == lbCategories) {
    // Categories have no actions, so the keys call the same methods as the menu entries. Those
    // methods test the current category themselves, since no disabled action stands in between.
    if (none && Key == VK_INSERT) CategoriesInsertClick();
    else if (none && Key == VK_DELETE) CategoriesDeleteClick();
  } else if (AList == lbGroups) {
    if (ctrl && Key == VK_UP) consume(aMoveUpGroup);
    else if (ctrl && Key == VK_DOWN) consume(aMoveDownGroup);
    else if (none && Key == VK_INSERT) RunAction(aAddGroup);
    else if (none && Key == VK_DELETE) RunAction(aDeleteGroup);
  } else if (AList == lbGroupItems) {
    if (ctrl && Key == VK_UP) consume(aMoveUpGroupItem);
    else if (ctrl && Key == VK_DOWN) consume(aMoveDownGroupItem);
    else if (none && Key == VK_INSERT) RunAction(aAddGroupItem);
    else if (none && Key == VK_DELETE) RunAction(aDeleteGroupItem);
  }
}

// ---------------------------------------------------------------------------------------------
// Commands

void TdxBarCustomizingForm::aAddItemExecute(TObject*) {
  TdxBarItem* item = nullptr;
  // The item list stays in an update while the dialog is open. The guard in the inner block ends
  // the update even if the dialog throws, and does so before the new item is selected below.
  FBarManager->ItemList().BeginUpdate();
  {
    TdxBarFinally end{[this] { FBarManager->ItemList().EndUpdate(); }};
    item = ExecuteAddItemDialog(FBarManager, CurrentCategory());
  }
  // Null means that the dialog produced no item; selection and focus then stay as they are.
  if (!item) return;
  SelectExclusively(item);
  if (lbItems->CanFocus()) lbItems->SetFocus();
}

void TdxBarCustomizingForm::aDeleteItemExecute(TObject*) {
  DeleteSelectedObjects(lbItems, true);
  if (lbItems->CanFocus()) lbItems->SetFocus();
}

void TdxBarCustomizingForm::aClearItemListExecute(TObject*) {
  // The command acts on the current category; a negative index means that there is none, and no
  // question is asked.
  Integer cat = CurrentCategory();
  if (cat < 0) return;
  if (ShowBarMessageBox(FormatText(dxSBAR_CLEARCATEGORY, FBarManager->Categories()->Strings(cat)),
                        MB_OKCANCEL | MB_ICONWARNING) != IDOK)
    return;
  if (lbItems->MultiSelect())
    lbItems->SelectAll();
  else if (lbItems->Count() > 0)
    lbItems->SetItemIndex(0);
  // Clearing is done by marking the rows first and then taking the same path as Delete Item, so
  // both follow the same deletion rules.
  DeleteSelectedObjects(lbItems, true);
}

void TdxBarCustomizingForm::aMoveItemExecute(TObject* Sender) {
  // Sender has to be a TAction, as the cast is not checked; its Tag is the step passed on.
  MoveSelectedObjects(lbItems, FBarManager->ItemList(), static_cast<TAction*>(Sender)->Tag());
  if (lbItems->CanFocus()) lbItems->SetFocus();
}

// ---------------------------------------------------------------------------------------------
// Categories

void TdxBarCustomizingForm::CategoriesMouseDownInDesign(TMouseButton Button, Integer X, Integer Y) {
  if (!FBarManager->IsDesigning()) return;
  if (Button == mbRight && CategoriesPopupMenu) {
    TPoint p = lbCategories->ClientToScreen(TPoint{X, Y});
    CategoriesPopupMenu->Popup(p.x, p.y);
    return;
  }
  // With true as its second argument ItemAtPos returns a negative value for a point below the last
  // row, so a press on the empty area starts no drag. The dragged index is read from ItemIndex, so
  // the list must already have selected the pressed row.
  if (Button == mbLeft && lbCategories->ItemAtPos(TPoint{X, Y}, true) >= 0)
    FDraggedCategory = lbCategories->ItemIndex();
}

void TdxBarCustomizingForm::CategoryDraggedOver(Integer X, Integer Y) {
  Integer to = lbCategories->ItemAtPos(TPoint{X, Y}, true);
  // Called for each mouse move of a drag, so most calls end here, with the pointer outside the
  // rows or still over the dragged one.
  if (to < 0 || FDraggedCategory < 0 || to == FDraggedCategory) return;
  // The manager's categories and the list's rows are moved alike, because a row number is used as
  // the category index throughout the dialog.
  FBarManager->Categories()->Move(FDraggedCategory, to);
  lbCategories->Items()->Move(FDraggedCategory, to);
  lbCategories->SetItemIndex(to);
  // The category now lives at the new index, and the next move has to start from there. Dragging
  // row 1 over row 3 calls Move(1, 3); further movement over row 3 then finds both indexes equal
  // and does nothing.
  FDraggedCategory = to;
}

bool TdxBarCustomizingForm::CategoryDeletable() {
  // At least one category has to remain, so the last one cannot be deleted.
  if (FBarManager->Categories()->Count() < 2 || CurrentCategory() < 0) return false;
  // One command that may not be deleted is enough to keep the category. The test reads the rows of
  // lbItems and so relies on that list showing the current category.
  for (Integer i = 0; i < lbItems->Count(); ++i)
    if (!FBarManager->AllowsComponentDeletion(dynamic_cast<TPersistent*>(lbItems->Items()->Objects(i)))) return false;
  return true;
}

void TdxBarCustomizingForm::CategoriesAddClick() {
  String name;
  // The name comes back through the first argument, and false means that nothing is to be changed.
  // The third argument differs by use: 0 for adding, 1 for inserting, 2 for renaming.
  if (!ExecuteBarNameDialog(name, 1, 0, nullptr, FBarManager)) return;
  FBarManager->Categories()->Add(name);
  lbCategories->Items()->Add(name);
  // The new category is at the end, so it is selected there before the command list is refilled
  // for it.
  lbCategories->SetItemIndex(lbCategories->Count() - 1);
  RefreshList(lbItems, nullptr, 0);
  if (lbCategories->CanFocus()) lbCategories->SetFocus();
}

void TdxBarCustomizingForm::CategoriesInsertClick() {
  Integer i = CurrentCategory();
  if (i < 0) return;
  String name;
  if (!ExecuteBarNameDialog(name, 1, 1, nullptr, FBarManager)) return;
  // The new category takes the index of the current one, which moves down by one: inserting at 2
  // puts the old category 2 at 3. The same index is then selected, so the new category becomes
  // current.
  FBarManager->Categories()->Insert(i, name);
  lbCategories->Items()->Insert(i, name);
  lbCategories->SetItemIndex(i);
  RefreshList(lbItems, nullptr, 0);
}

void TdxBarCustomizingForm::CategoriesRenameClick() {
  Integer i = CurrentCategory();
  if (i < 0) return;
  // The present name goes in as the starting value and is replaced by the one entered.
  String name = FBarManager->Categories()->Strings(i);
  if (!ExecuteBarNameDialog(name, 1, 2, nullptr, FBarManager)) return;
  FBarManager->Categories()->SetStrings(i, name);
  lbCategories->Items()->SetStrings(i, name);
  // Puts the selection back on the row whose text was replaced. The category keeps its index and
  // commands, so the command list needs no refresh.
  lbCategories->SetItemIndex(i);
}

void TdxBarCustomizingForm::CategoriesDeleteClick() {
  // Tested here as well as in the menu, because the Delete key calls this method directly,
  // whatever the state of the menu entry.
  if (!CategoryDeletable()) return;
  Integer i = CurrentCategory();
  if (ShowBarMessageBox(FormatText(dxSBAR_DELETECATEGORY, FBarManager->Categories()->Strings(i)),
                        MB_OKCANCEL | MB_ICONWARNING) != IDOK)
    return;
  // The selection goes to the manager first, so that no command of the category is still selected
  // when the category is deleted.
  SelectManager();
  FBarManager->Categories()->Delete(i);
  lbCategories->Items()->Delete(i);
  // Selects the category that followed the deleted one, or the new last one. Deleting row 1 of 4
  // selects row 1 again; deleting row 3 of 4 leaves three rows, and min(3, 2) selects row 2.
  lbCategories->SetItemIndex(std::min(i, lbCategories->Count() - 1));
  RefreshList(lbItems, nullptr, 0);
}

// ---------------------------------------------------------------------------------------------
// Groups

void TdxBarCustomizingForm::aAddGroupExecute(TObject*) {
  TdxBarGroup* g = nullptr;
  // Creating and naming the group form one update of the group list, which the guard ends even
  // after an exception. The group is selected after that, when the list is up to date.
  FBarManager->GroupList().BeginUpdate();
  {
    TdxBarFinally end{[this] { FBarManager->GroupList().EndUpdate(); }};
    g = FBarManager->AddGroup();
    // The name is needed for a group that lives in a designer; without one it is left as AddGroup
    // made it.
    if (FBarManager->Designer()) g->SetName(FBarManager->UniqueComponentName("dxBarGroup"));
  }
  SelectExclusively(g);
  FBarManager->MarkModified();
}

void TdxBarCustomizingForm::aDeleteGroupExecute(TObject*) { DeleteSelectedObjects(lbGroups, true); }

void TdxBarCustomizingForm::aMoveGroupExecute(TObject* Sender) {
  // Groups are reordered in the manager's own group list, by the step in the sender's Tag.
  MoveSelectedObjects(lbGroups, FBarManager->GroupList(), static_cast<TAction*>(Sender)->Tag());
}

void TdxBarCustomizingForm::aAddGroupItemExecute(TObject*) {
  TdxBarGroup* g = SelectedGroup();
  if (!g) return;
  std::vector<TObject*> picked;
  // False leaves the group untouched; otherwise picked holds the chosen objects.
  if (!ExecuteAddGroupItemsDialog(g, picked)) return;
  g->ItemList().BeginUpdate();
  {
    // Ends the update when the inner block is left, so the additions count as one change and the
    // list below is refilled after it.
    TdxBarFinally end{[g] { g->ItemList().EndUpdate(); }};
    for (TObject* o : picked)
      if (auto* c = dynamic_cast<TdxBarComponent*>(o)) g->Add(c);
  }
  // The added objects become the remembered item selection before the list is refilled.
  FGroupItemsSelection = picked;
  RefreshList(lbGroupItems, nullptr, 0);
  FBarManager->MarkModified();
}

void TdxBarCustomizingForm::aDeleteGroupItemExecute(TObject*) {
  TdxBarGroup* g = SelectedGroup();
  if (!g) return;
  // The callback takes an object out of the group. Its cast is unchecked and relies on the rows
  // carrying the group's own components, as FillDesignList attached them.
  DeleteSelectedObjects(lbGroupItems, false, [g](TObject* o) { g->Remove(static_cast<TdxBarComponent*>(o)); });
  FGroupItemsSelection = SelectedObjects(lbGroupItems);
  RefreshList(lbGroupItems, nullptr, 0);
}

void TdxBarCustomizingForm::aMoveGroupItemExecute(TObject* Sender) {
  TdxBarGroup* g = SelectedGroup();
  if (!g) return;
  // The order of items belongs to the group, so its own list is changed here and not one of the
  // manager's lists.
  MoveSelectedObjects(lbGroupItems, g->ItemList(), static_cast<TAction*>(Sender)->Tag());
  // The selection is read back after the move and stored before the refresh.
  FGroupItemsSelection = SelectedObjects(lbGroupItems);
  RefreshList(lbGroupItems, nullptr, 0);
}

// ---------------------------------------------------------------------------------------------
// The menus of the "... modify" buttons

void TdxBarCustomizingForm::BuildDesignMenus() {
  // The dialog's own manager holds the entries; its menus take no keys of the dialog.
  BarManager1 = new TdxBarManager(this);
  BarManager1->SetFont(FBarManager->Font());
  // The new manager's categories are replaced by these two, so that index 0 stands for the
  // category entries and index 1 for the command entries, as the calls of button below expect.
  BarManager1->Categories()->Clear();
  BarManager1->Categories()->Add("Categories");
  BarManager1->Categories()->Add("Commands");
  // Makes one menu entry of the dialog's own manager. The cast fits because AddItem is asked for
  // the very class it casts to. Click takes no sender, so the entries can call the form's methods
  // directly.
  auto button = [this](const char* Name, Integer Category, const TResStringRec& Caption, TShortCut Key,
                       std::function<void()> Click) {
    auto* b = static_cast<TdxBarButton*>(BarManager1->AddItem(TdxBarButton::StaticClass()));
    b->SetName(Name);
    b->SetCategory(Category);
    b->SetCaption(R(Caption));
    b->SetShortCut(Key);
    b->SetOnClick([Click](TObject*) { Click(); });
    return b;
  };
  CategoriesAdd = button("CategoriesAdd", 0, dxSBAR_CATEGORYADD, 0, [this] { CategoriesAddClick(); });
  // Insert and Delete appear as shortcuts both here and among the commands. Which one a key press
  // means is decided in DesignListKeyDown, by the list that received it.
  CategoriesInsert = button("CategoriesInsert", 0, dxSBAR_CATEGORYINSERT, VK_INSERT, [this] { CategoriesInsertClick(); });
  CategoriesRename = button("CategoriesRename", 0, dxSBAR_CATEGORYRENAME, 0, [this] { CategoriesRenameClick(); });
  CategoriesVisible = button("CategoriesVisible", 0, dxSBAR_CATEGORYVISIBLE, 0, [this] { CategoriesVisibleClick(); });
  // As a checked button it holds its state in Down, which CategoriesPopupMenuPopup sets and
  // CategoriesVisibleClick reads.
  CategoriesVisible->SetButtonStyle(bsChecked);
  CategoriesDelete = button("CategoriesDelete", 0, dxSBAR_CATEGORYDELETE, VK_DELETE, [this] { CategoriesDeleteClick(); });
  CategoriesItemsVisible = static_cast<TdxBarCombo*>(BarManager1->AddItem(TdxBarCombo::StaticClass()));
  CategoriesItemsVisible->SetName("CategoriesItemsVisible");
  CategoriesItemsVisible->SetCategory(0);
  CategoriesItemsVisible->SetCaption(R(dxSBAR_CATEGORIESITEMSVISIBLE));
  CategoriesItemsVisible->SetShowCaption(true);
  // A row's position is its TdxBarItemVisible value, so reordering these texts would store the
  // wrong setting.
  for (const TResStringRec* t : {&dxSBAR_ITEMSVISIBLENEVER, &dxSBAR_ITEMSVISIBLEINCUSTOMIZING, &dxSBAR_ITEMSVISIBLEALWAYS})
    CategoriesItemsVisible->Items()->Add(R(*t));
  CategoriesItemsVisible->SetOnChange([this](TObject*) { CategoriesItemsVisibleChange(); });

  // The command entries run the dialog's actions, so a menu entry and the key in the list end in
  // the same handler.
  CommandsAdd = button("CommandsAdd", 1, dxSBAR_ADDCMD, VK_INSERT, [this] { RunAction(aAddItem); });
  CommandsDelete = button("CommandsDelete", 1, dxSBAR_DELETECMD, VK_DELETE, [this] { RunAction(aDeleteItem); });
  CommandsClear = button("CommandsClear", 1, dxSBAR_CLEARCMD, 0, [this] { RunAction(aClearItemList); });
  CommandsMoveUp = button("CommandsMoveUp", 1, dxSBAR_MOVEUPCMD, scCtrl | VK_UP, [this] { RunAction(aMoveUpItem); });
  CommandsMoveDown =
      button("CommandsMoveDown", 1, dxSBAR_MOVEDOWNCMD, scCtrl | VK_DOWN, [this] { RunAction(aMoveDownItem); });
  CommandsSubMenuEditor =
      button("CommandsSubMenuEditor", 1, dxSBAR_SUBMENUEDITOR, 0, [this] { RunAction(aSubMenuEditor); });

  // Builds a popup menu from Items in their order; an item that is also in GroupStarts begins a
  // new group, set off from the entries before it. The category menu thus falls into three parts,
  // starting at CategoriesAdd, CategoriesVisible and CategoriesDelete.
  auto menu = [this](std::initializer_list<TdxBarItem*> Items, std::initializer_list<TdxBarItem*> GroupStarts) {
    auto* m = new TdxBarPopupMenu(this);
    m->SetBarManager(BarManager1);
    for (TdxBarItem* i : Items) {
      TdxBarItemLink* l = m->ItemLinks()->AddItemLink(i);
      if (std::find(GroupStarts.begin(), GroupStarts.end(), i) != GroupStarts.end()) l->SetBeginGroup(true);
    }
    return m;
  };
  CategoriesPopupMenu = menu({CategoriesAdd, CategoriesInsert, CategoriesRename, CategoriesVisible,
                              CategoriesItemsVisible, CategoriesDelete},
                             {CategoriesVisible, CategoriesDelete});
  // The entries are not kept up to date while the menu is closed; their state is set each time it
  // pops up.
  CategoriesPopupMenu->OnPopup = [this](TObject*) { CategoriesPopupMenuPopup(); };
  CommandsPopupMenu = menu({CommandsAdd, CommandsDelete, CommandsClear, CommandsMoveUp, CommandsMoveDown,
                            CommandsSubMenuEditor},
                           {CommandsMoveUp, CommandsSubMenuEditor});
  CommandsPopupMenu->OnPopup = [this](TObject*) { CommandsPopupMenuPopup(); };

  // Each button starts 5 pixels right of its label, at the height of the label's line.
  auto modify = [this](TLabel* Label, TdxBarCustomPopupMenu* Menu) {
    auto* b = new TCheckableButton(this);
    b->SetParent(tsItems);
    b->SetCaption(R(dxSBAR_MODIFY));
    // The button reaches 3 pixels above the label and 2 below: a label at top 8 with a height of
    // 13 gives a button from 5 to 23. The label needs its final place and width before this call,
    // as the button does not follow it later.
    b->SetBounds(Label->Left() + Label->Width() + 5, Label->Top() - 3, TextWidthIn(Font(), R(dxSBAR_MODIFY)) + 10,
                 Label->Height() + 5);
    b->SetPopupMenu(Menu);
    return b;
  };
  CategoriesPopupButton = modify(LabelCategories, CategoriesPopupMenu);
  CommandsPopupButton = modify(LabelCommands, CommandsPopupMenu);
}

void TdxBarCustomizingForm::RefreshDesignManager() {
  // The flag keeps the method from entering itself again should setting the style or the look lead
  // back here. The guard below clears it on any way out, including an exception.
  if (!BarManager1 || FSettingDesignManager) return;
  FSettingDesignManager = true;
  TdxBarFinally clear{[this] { FSettingDesignManager = false; }};
  BarManager1->SetStyle(FBarManager->Style());
  BarManager1->LookAndFeel()->Assign(FBarManager->LookAndFeel());
}

void TdxBarCustomizingForm::CategoriesPopupMenuPopup() {
  Integer cat = CurrentCategory();
  bool current = cat >= 0;
  // These entries act on the current category and are disabled without one. CategoriesAdd is
  // missing on purpose, as adding needs no current category.
  for (TdxBarItem* i : std::initializer_list<TdxBarItem*>{CategoriesInsert, CategoriesRename, CategoriesVisible,
                                                          CategoriesItemsVisible})
    i->SetEnabled(current);
  CategoriesVisible->SetDown(current && FBarManager->IsCategoryVisible(cat));
  // Showing the category's value is no user's choice.
  TNotifyEvent change = CategoriesItemsVisible->OnChange();
  // With the handler in place, setting the index could run CategoriesItemsVisibleChange and write
  // the value straight back to the manager. The guard restores the handler even if the assignment
  // throws.
  CategoriesItemsVisible->SetOnChange(nullptr);
  {
    TdxBarFinally restore{[this, change] { CategoriesItemsVisible->SetOnChange(change); }};
    // An index of -1 leaves the combo box without a value when no category is current.
    CategoriesItemsVisible->SetItemIndex(current ? static_cast<Integer>(FBarManager->GetCategoryItemsVisible(cat)) : -1);
  }
  CategoriesDelete->SetEnabled(CategoryDeletable());
}

void TdxBarCustomizingForm::CommandsPopupMenuPopup() {
  std::pair<TdxBarButton*, TAction*> pairs[] = {{CommandsAdd, aAddItem},           {CommandsDelete, aDeleteItem},
                                                {CommandsClear, aClearItemList},   {CommandsMoveUp, aMoveUpItem},
                                                {CommandsMoveDown, aMoveDownItem}, {CommandsSubMenuEditor, aSubMenuEditor}};
  // The actions decide what is possible at the moment, and the menu entries copy their enabled
  // state.
  for (auto [button, action] : pairs) button->SetEnabled(action->Enabled());
}

void TdxBarCustomizingForm::CategoriesVisibleClick() {
  Integer cat = CurrentCategory();
  // Takes over the state of the checked entry, which was set from the manager when the menu
  // opened, so the click has to arrive after the entry has toggled.
  if (cat >= 0) FBarManager->SetCategoryVisible(cat, CategoriesVisible->Down());
}

void TdxBarCustomizingForm::CategoriesItemsVisibleChange() {
  Integer cat = CurrentCategory(), value = CategoriesItemsVisible->ItemIndex();
  // Text that matches no row gives an index of -1, which the range test drops. It also makes sure
  // that the cast yields a value from ivNever to ivAlways.
  if (cat >= 0 && value >= ivNever && value <= ivAlways)
    FBarManager->SetCategoryItemsVisible(cat, static_cast<TdxBarItemVisible>(value));
}

void TdxBarCustomizingForm::lbItemsDblClick() {
  if (!FBarManager->IsDesigning()) return;
  std::vector<TObject*> sel = SelectedObjects(lbItems);
  // A double click leads to one event handler, so a multiple selection is ignored.
  if (sel.size() != 1) return;
  if (auto* item = dynamic_cast<TdxBarItem*>(sel[0])) FBarManager->OpenDefaultEventHandler(item);
}

// ---------------------------------------------------------------------------------------------
// TCheckableButton

TCheckableButton::TCheckableButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  TControlStyle s = ControlStyle();
  // The press opens a menu from within MouseDown, so the button must not capture the mouse, which
  // the menu needs for itself.
  s.Exclude(csCaptureMouse);
  SetControlStyle(s);
}

// Detaches from the menu, whose OnCloseUp would otherwise still call into the destroyed button.
TCheckableButton::~TCheckableButton() { SetPopupMenu(nullptr); }

// Keeps the links to the menu in pairs: the close-up handler and the free notification are removed
// from the old menu and set on the new one. A menu has a single OnCloseUp, so it can serve one
// button at a time. The button does not own the menu.
void TCheckableButton::SetPopupMenu(TdxBarCustomPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  if (FPopupMenu) {
    FPopupMenu->OnCloseUp = nullptr;
    FPopupMenu->RemoveFreeNotification(this);
  }
  FPopupMenu = Value;
  if (Value) {
    Value->FreeNotification(this);
    Value->OnCloseUp = [this](TObject* s) { PopupMenuCloseUp(s); };
  }
}

void TCheckableButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // The menu is being freed, so the pointer is just dropped; SetPopupMenu would still write to the
  // menu.
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

// Going down shows the menu, going up merely repaints. A button without a menu simply stays down
// until it is set up again.
void TCheckableButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  Invalidate();
  if (!FDown || !FPopupMenu) return;
  // Code run while the menu is open may destroy the button, so its fields may be read afterwards
  // only if the guard still finds it alive.
  TObjectLinkGuard self(this);
  // The lower left corner of the button in screen coordinates, so that the menu opens below it.
  TPoint p = ClientToScreen(TPoint{0, Height()});
  FPopupMenu->PopupForOwner(p.x, p.y, 0, Height(), true, nullptr, true, nullptr);
  // A menu that did not show has no close-up to let the button up.
  if (self.Alive() && FDown && !(FPopupMenu && FPopupMenu->IsShown())) {
    // Sets the field directly, as there is no menu left to handle and a repaint is enough.
    FDown = false;
    Invalidate();
  }
}

void TCheckableButton::PopupMenuCloseUp(TObject*) {
  // The press that closed the menu is handed back to the window under it after the menu's loop.
  DWORD pos = GetMessagePos();
  // The position is packed into two 16-bit words. The casts to short keep the sign, since points
  // on a monitor left of or above the main one have negative coordinates.
  TPoint at = ScreenToClient(TPoint{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))});
  TRect r = ClientRect();
  // True when the left button is down over this button, which means that the press which closed
  // the menu will arrive here next. Without the flag MouseDown would open the menu again at once,
  // and a second click could never close it.
  FSkipNextPress = GetKeyState(VK_LBUTTON) < 0 && at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom;
  FDown = false;
  Invalidate();
}

void TCheckableButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // The flag swallows one press and is cleared at once, so the following press opens the menu
  // again.
  if (FSkipNextPress) {
    FSkipNextPress = false;
    return;
  }
  SetDown(true);
}

void TCheckableButton::MouseEnter() {
  FMouseInside = true;
  Invalidate();
  TGraphicControl::MouseEnter();
}

void TCheckableButton::MouseLeave() {
  FMouseInside = false;
  Invalidate();
  TGraphicControl::MouseLeave();
}

void TCheckableButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  RECT box{r.left, r.top, r.right, r.bottom};
  TCustomForm* form = ::GetParentForm(this);
  // The sunken frame shows as long as the menu is open. The raised one needs the pointer inside
  // and an active form, so the button does not light up in a window in the background.
  if (FDown || (FMouseInside && form && form->Active()))
    DrawEdge(c->Handle(), &box, FDown ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  c->Font()->Assign(Font());
  c->Font()->SetColor(clBtnText);
  // A clear brush lets the text be drawn without painting over the background behind it.
  c->Brush()->SetStyle(bsClear);
  // Done after the frame is drawn, so the caption moves by one pixel while the frame stays in
  // place.
  if (FDown) OffsetRect(&box, 1, 1);
  String s = Caption();
  DrawText(c->Handle(), s.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
