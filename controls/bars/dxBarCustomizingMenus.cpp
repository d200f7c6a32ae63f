// The customizing menus: the link menu of a right-clicked link while customizing, the toolbars
// popup of a dock site or toolbar, and the quick customization popup of a toolbar's mark.
#include "dxBarCustomizingMenus.h"

#include "StdCtl.h"
#include "dxBarDesignController.h"
#include "dxBarEditItems.h"
#include "dxBarFinally.h"
#include "dxBarItem.h"
#include "dxBarQuickControl.h"
#include "dxBarStrs.h"
#include "dxBarSubItems.h"

#include <algorithm>

namespace {
using namespace dxBarAction;

// Packs a menu entry's action and its value into one tag: the action in the high 16 bits, the
// value in the low 16. Action 3 with value 2 gives 0x30002, and TagAction and TagValue take it
// apart into 3 and 2 again. A value outside 0 to 65535 loses its upper bits here.
Integer MakeTag(Integer Action, Integer Value) { return (Action << 16) | (Value & 0xFFFF); }
Integer TagAction(Integer Tag) { return (Tag >> 16) & 0xFFFF; }
Integer TagValue(Integer Tag) { return Tag & 0xFFFF; }

TPoint CursorPoint() {
  // Zero-initialised, so a failed GetCursorPos gives the point 0, 0 and not garbage. The position
  // is in screen coordinates, as the popups expect.
  POINT p{};
  GetCursorPos(&p);
  return TPoint{p.x, p.y};
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Popups

VC_IMPLEMENT_CLASS(TdxBarCustomizingPopup) {}
VC_IMPLEMENT_CLASS(TdxBarCustomizingPopupControl) {}

// The popup's own painter is used only by the root window, the one with no parent bar, and only if
// one was set. In all other cases the inherited choice stands.
TdxBarPainter* TdxBarCustomizingPopupControl::ActivePainter() const {
  auto* popup = dynamic_cast<TdxBarCustomizingPopup*>(PopupMenu());
  if (!ParentBar() && popup && popup->Painter()) return popup->Painter();
  return TdxBarSubMenuControl::ActivePainter();
}

// The animation has to be turned off before the inherited call, which does the showing. A popup
// whose OpensAnimated returns true is left with its setting untouched.
void TdxBarCustomizingPopupControl::ShowWithAnimation(TPoint ScreenPoint) {
  if (auto* popup = dynamic_cast<TdxBarCustomizingPopup*>(PopupMenu()); popup && !popup->OpensAnimated())
    SetAnimateOnShow(false);
  TdxBarSubMenuControl::ShowWithAnimation(ScreenPoint);
}

// TdxBarToolbarsPopup inherits this, so both kinds of popup get the same window class and differ
// only through Painter and OpensAnimated.
TdxBarSubMenuControl* TdxBarCustomizingPopup::CreateSubMenuControl() {
  return new TdxBarCustomizingPopupControl(BarManager());
}
VC_IMPLEMENT_CLASS(TdxBarToolbarsPopup) {}
VC_IMPLEMENT_CLASS(TdxBarQuickAccessSubControl) {}
VC_IMPLEMENT_CLASS(TdxBarQuickAccessItem) {}

TdxBarQuickAccessItem::TdxBarQuickAccessItem(TComponent* AOwner) : TdxBarSubItem(AOwner) { SetLinksSilent(true); }

TdxBarSubMenuControl* TdxBarQuickAccessItem::CreateSubMenuBarControl() {
  // The manager of the active link goes before the item's own. With neither there is no menu
  // window, and the caller gets null.
  TdxBarItemLink* active = ActiveLink();
  TdxBarManager* m = active && active->GetBarManager() ? active->GetBarManager() : BarManager();
  return m ? new TdxBarQuickAccessSubControl(m) : nullptr;
}

TdxBarQuickAccessItem::~TdxBarQuickAccessItem() { ReleaseObjectLink(FFillWindow); }

void TdxBarQuickAccessItem::SetFillHandler(TdxBarControl* AWindow, TFillHandler AHandler) {
  // The link to the former window is released before a new one is stored, so the item holds at
  // most one. Passing a null window leaves the item with nothing to fill from.
  ReleaseObjectLink(FFillWindow);
  FFillWindow = AWindow ? CreateObjectLink(AWindow) : nullptr;
  FFillHandler = AHandler;
}

void TdxBarQuickAccessItem::Popup() {
  // The window is reached through the object link and not by a plain pointer, because it may be
  // gone by now. A null Ref or handler skips the filling and the item opens with the links it has.
  // Filling comes before the inherited step so that the menu opens on the current list.
  if (auto* w = FFillWindow ? static_cast<TdxBarControl*>(FFillWindow->Ref) : nullptr; w && FFillHandler)
    (w->*FFillHandler)(ItemLinks());
  TdxBarSubItem::Popup();
}
VC_IMPLEMENT_CLASS(TdxBarQuickCustItem) {}
VC_IMPLEMENT_CLASS(TdxBarQuickCustExtButton) {}

void TdxBarQuickCustItem::DoClick() {
  // The clicked link is read before the inherited click runs, so nothing done by that click can
  // change which entry is acted on.
  TdxBarItemLink* clicked = ClickItemLink();
  TdxBarButton::DoClick();
  // The entry stands for a link of the toolbar: its place in the toolbar's list.
  if (!clicked || !FToolbarLinks) return;
  // Data holds a position, not a pointer: an entry with Data 3 toggles the link at index 3 of the
  // toolbar's list. If there is no link at that position, nothing is toggled.
  if (TdxBarItemLink* l = FToolbarLinks->GetLink(clicked->Data())) l->SetVisible(!l->Visible());
  // The check mark reflects the toolbar link's visibility and not a state of the shared item, so
  // the entry's control is repainted here explicitly.
  if (TdxBarItemControl* c = clicked->Control(); c && c->Parent()) c->Parent()->RepaintItemControl(c);
}

bool TdxBarQuickCustItemControl::ClickClosesBar() const { return false; }

// Draws the row in three steps: the button face to the right of the check column, the check glyph,
// then the frame around it. The face and the mark each get a copy of the parameters, so switching
// states for one step does not leak into the other or into the control's own parameters.
void TdxCustomQuickCustItemControl::DrawContent(const TRect& R) {
  TdxBarPainter* painter = Painter();
  TdxBarButtonLikeControlDrawParams& p = ButtonParams();
  bool selected = IsSelectedNow();
  TRect check = R;
  // The painter decides both the square and the width it takes. With a row from 0 to 200 and a
  // returned width of 22, the button face is painted from 22 to 200.
  Integer w = painter->QuickCustomizationCheckRect(this, p.DC, selected, check);
  // The checked state shows in the square only: the rest is the plain button.
  TdxBarButtonLikeControlDrawParams face = p;
  face.Down = false;
  face.CheckMarkMode = false;
  face.DrawSelected = selected;
  painter->PaintButtonItem(face, TRect{R.left + w, R.top, R.right, R.bottom});
  TdxBarButtonLikeControlDrawParams mark = p;
  mark.Down = IsDownNow();
  mark.CheckMarkMode = true;
  mark.DrawSelected = selected;
  mark.Pressed = false;
  painter->DrawControlGlyph(mark, p.DC, check);
  painter->FrameQuickCustomizationCheck(this, p.DC, selected, check, R);
}

// Makes room for the check column, taken to be as wide as the row is high: a button of width 150
// in a row 22 high asks for 172. Without the extra width the caption would lose that space.
Integer TdxCustomQuickCustItemControl::ControlWidth() { return TdxBarButtonControl::ControlWidth() + ControlHeight(); }

// Turns the entry's own link into the toolbar link by using its Data as an index into the item's
// ToolbarLinks. The result is null if the item is of another class, has no list or the control has
// no link, so each caller tests it and falls back. Since it is looked up anew on each call, the
// index must still match the toolbar's order.
TdxBarItemLink* TdxBarQuickCustItemControl::Represented() const {
  auto* item = dynamic_cast<TdxBarQuickCustItem*>(Item());
  TdxBarItemLink* own = ItemLink();
  return item && item->ToolbarLinks() && own ? item->ToolbarLinks()->GetLink(own->Data()) : nullptr;
}

bool TdxBarQuickCustItemControl::IsDownNow() const {
  TdxBarItemLink* l = Represented();
  return l && l->Visible();
}

void TdxBarQuickCustItemControl::CalcDrawParams(bool Full) {
  // The inherited calculation comes first; Down is overwritten afterwards, or the shared item's
  // state would win.
  TdxCustomQuickCustItemControl::CalcDrawParams(Full);
  TdxBarButtonLikeControlDrawParams& p = ButtonParams();
  // The entries share one item: each shows its own link's state.
  p.Down = IsDownNow();
}

TShortCut TdxBarQuickCustItemControl::ItemShortCut() const {
  TdxBarItemLink* l = Represented();
  return l && l->Item() ? l->Item()->ShortCut() : TdxCustomQuickCustItemControl::ItemShortCut();
}

// The caption is the link's effective one, so a caption changed for this link alone is shown. The
// hint and the shortcut are taken from the link's item instead.
String TdxBarQuickCustItemControl::CaptionText() const {
  TdxBarItemLink* l = Represented();
  return l ? l->GetEffectiveCaption() : TdxBarButtonControl::CaptionText();
}

String TdxBarQuickCustItemControl::HintText() const {
  TdxBarItemLink* l = Represented();
  return l && l->Item() ? l->Item()->Hint() : TdxBarButtonControl::HintText();
}

TBitmap* TdxBarQuickCustItemControl::LinkGlyph() const {
  TdxBarItemLink* l = Represented();
  return l ? l->GetEffectiveGlyph() : TdxCustomQuickCustItemControl::LinkGlyph();
}

// The picture of the link it stands for, from that item's manager.
bool TdxBarQuickCustItemControl::ImageSource(Byte AViewSize, bool PreferHot, Integer& Index,
                                             TCustomImageList*& List, TBitmap*& Glyph) const {
  // The sources are tried in order: the item's large glyph, the manager's large image list, the
  // link's effective glyph, then the normal or disabled image list. The first two count only when
  // large images are in use. A true result means that either Glyph is set or List and Index name
  // an existing image.
  TdxBarItemLink* l = Represented();
  TdxBarItem* item = l ? l->Item() : nullptr;
  if (!item) return TdxCustomQuickCustItemControl::ImageSource(AViewSize, PreferHot, Index, List, Glyph);
  TdxBarManager* m = item->BarManager();
  // The outputs are cleared first because the branches below set only the ones they use, and the
  // later test on Glyph relies on it starting as null.
  Index = -1;
  List = nullptr;
  Glyph = nullptr;
  bool large = UsesLargeImages(AViewSize);
  TCustomImageList* largeList = m ? m->LargeImages() : nullptr;
  if (large && !item->LargeGlyph()->Empty()) {
    Glyph = item->LargeGlyph();
  } else if (large && largeList && item->LargeImageIndex() >= 0 && item->LargeImageIndex() < largeList->Count()) {
    List = largeList;
    Index = item->LargeImageIndex();
    return true;
  } else if (TBitmap* own = LinkGlyph(); own && !own->Empty()) {
    Glyph = own;
  }
  // A glyph ends the search here; otherwise the small image lists are the last resort, even when
  // large images were asked for.
  if (Glyph) return true;
  // The disabled list is used only for a disabled item and only if the manager has one; otherwise
  // a disabled item takes its picture from the normal list.
  List = m ? (item->Enabled() || !m->DisabledImages() ? m->Images() : m->DisabledImages()) : nullptr;
  Index = item->ImageIndex();
  // The index is checked against the chosen list: index 5 in a list of 5 images gives false,
  // though List and Index stay filled in. Callers must go by the result.
  return List && Index >= 0 && Index < List->Count();
}

namespace {
// Pairs a class name with a function that creates the control for a link. The registration at the
// end passes the address of this record, so it has static lifetime.
const TdxBarItemControlClassRec TdxBarQuickCustItemControlClass{
    "TdxBarQuickCustItemControl", [](TdxBarItemLink* L) -> TdxBarItemControl* { return new TdxBarQuickCustItemControl(L); }};
const TdxBarItemControlClassRec TdxBarQuickCustExtButtonControlClass{
    "TdxBarQuickCustExtButtonControl",
    [](TdxBarItemLink* L) -> TdxBarItemControl* { return new TdxBarQuickCustExtButtonControl(L); }};
}  // namespace

// ---------------------------------------------------------------------------------------------
// The link menu

void TdxBarDesignController::ShowCustomizationPopup(TdxBarManager* AManager, TdxBarPainter* APainter,
                                                    TdxBarItemLink* ALink, TCustomdxBarControl* ABarControl,
                                                    const std::function<void(TdxBarItemLinks*)>& AFill) {
  if (!AManager) return;
  // Any menu still open is closed before the internal items are cleared and the context is
  // replaced, so the old menu is not left open over the new state.
  ClosePopups();
  ClearInternalItems();
  // The context must be set before AFill runs: FillLinkMenu takes no link or manager as arguments
  // but reads them from the controller.
  SetCustomizingContext(AManager, ABarControl, ALink, ABarControl ? ABarControl->ItemLinks() : nullptr);
  auto* popup = new TdxBarCustomizingPopup(nullptr);
  // Ownership passes to the controller at once, so an exception while filling does not leak the
  // popup. FCustomizingPopup below is a second, non-owning pointer to it.
  TakePopup(popup);
  popup->SetBarManager(AManager);
  popup->SetPainter(APainter);
  FCustomizingPopup = popup;
  AFill(popup->ItemLinks());
  // ClosePopups destroys the popup, so it must not be touched afterwards. An empty menu is dropped
  // before the manager's event, which therefore runs only for a menu that has entries.
  if (popup->ItemLinks()->Count() == 0) {
    ClosePopups();
    return;
  }
  if (TdxBarItemControl* c = ABarControl ? ABarControl->SelectedControl() : nullptr) c->ControlInactivate(false);
  AManager->DoShowCustomizingPopup(popup->ItemLinks());
  TPoint p = CursorPoint();
  popup->PopupNoWait(p.x, p.y);
}

void TdxBarDesignController::ShowLinkMenu(TCustomdxBarControl* ABarControl, TdxBarItemLink* ALink) {
  // The manager comes from the window, so a null window or one without a manager opens nothing.
  // The fill function passed below is called before ShowCustomizationPopup returns, and so may
  // capture this.
  TdxBarManager* m = ABarControl ? ABarControl->BarManager() : nullptr;
  if (!m) return;
  // Drawn like the window it opens from (a ribbon's menu in the ribbon's scheme).
  ShowCustomizationPopup(m, ABarControl->Painter(), ALink, ABarControl,
                         [this](TdxBarItemLinks* Links) { FillLinkMenu(Links); });
}

TdxBarItemLink* TdxBarDesignController::AddLinkMenuCommand(TdxBarItemLinks* Links, Integer Action, Integer Value,
                                                           const String& Caption, bool BeginGroup,
                                                           TdxBarButtonStyle Style, bool Down, bool Enabled,
                                                           Integer GroupIndex) {
  // The tag is all that ExecuteLinkMenuCommand gets to know about the entry, so Action and Value
  // must follow the meanings used in its switch.
  TdxBarItemLink* l = AddCommandLink(Links, TdxBarButton::StaticClass(), BeginGroup, MakeTag(Action, Value),
                                     TNotifyEvent(this, &TdxBarDesignController::ExecuteLinkMenuCommand), Caption);
  auto* b = l ? dynamic_cast<TdxBarButton*>(l->Item()) : nullptr;
  if (!b) return l;
  b->SetButtonStyle(Style);
  // Zero means no group and leaves the button's group index alone. The group is set before Down,
  // so the state is applied to a button already in its group.
  if (GroupIndex) b->SetGroupIndex(GroupIndex);
  b->SetDown(Down);
  b->SetEnabled(Enabled);
  return l;
}

Word TdxBarDesignController::LinkMenuActions() const {
  TdxBarItemLink* link = CustomizingLink();
  IdxBarSelectableItem* last = LastSelected();
  // The last selected object decides; the customized link is asked only if nothing is selected.
  // With neither, the mask is empty and no command is offered.
  Word actions = last ? last->SupportedActions() : (link ? link->SupportedActions() : 0);
  TdxBarManager* m = FCustomizingManager;
  // At design time an action must be supported by every selected object: masks 0111 and 0101 leave
  // 0101. Outside design mode only the mask chosen above counts.
  if (m && m->IsDesigning())
    for (IdxBarSelectableItem* s : CleanSelection(m)) actions &= s->SupportedActions();
  // DesignHelperOf gives a default helper even without a window, so it is used without a null
  // test. The helper is a temporary that lives until the end of this statement.
  DesignHelperOf(CustomizingBarControl())->FilterActions(actions);
  return actions;
}

void TdxBarDesignController::FillLinkMenu(TdxBarItemLinks* Links) {
  TdxBarItemLink* link = CustomizingLink();
  TdxBarManager* m = FCustomizingManager;
  if (!link || !m) return;
  Links->BeginUpdate();
  // Ends the update on every way out, exceptions included, so that BeginUpdate is always matched.
  TdxBarFinally end{[Links] { Links->EndUpdate(); }};
  bool designing = m->IsDesigning();
  // the editors adding items come first, for one selected object in design mode
  if (designing && SelectionHasOneObject(m)) {
    m->ItemList().BeginUpdate();
    TdxBarFinally endItems{[m] { m->ItemList().EndUpdate(); }};
    for (const String& editor : EditorsOf(CustomizingBarControl())) AddEditorToMenu(Links, editor);
  }
  Word actions = LinkMenuActions();
  // Each action is a bit number in the mask: action 3 is offered if bit 3, value 8, is set.
  auto has = [actions](Integer A) { return (actions & (1u << A)) != 0; };
  TdxBarItem* item = link->Item();
  if (has(baReset)) AddLinkMenuCommand(Links, baReset, 0, ResolveResString(dxSBAR_RESET), true);
  // An entry that is supported but not possible now is shown disabled rather than left out, so the
  // actions mask decides presence and the Enabled argument decides use.
  if (has(baDelete)) {
    TdxBarItemLink* l = AddLinkMenuCommand(Links, baDelete, 0, ResolveResString(dxSBAR_DELETE), true, bsDefault,
                                           false, CanDeleteSelection());
    if (l) l->Item()->SetShortCut(VK_DELETE);
  }
  if (has(baDeleteItem)) {
    TdxBarItemLink* l = AddLinkMenuCommand(Links, baDeleteItem, 0, ResolveResString(dxSBAR_DELETEITEM), false,
                                           bsDefault, false, item && item->MayDelete(1));
    if (l) l->Item()->SetShortCut(scCtrl | VK_DELETE);
  }
  if (has(baDeleteLink))
    AddLinkMenuCommand(Links, baDeleteLink, 0,
                       ResolveResString(designing ? dxSBAR_DELETELINK : dxSBAR_DELETE), false);
  if (has(baCaption)) {
    // This entry is an edit field and has no click handler; its text is applied through OnChange.
    TdxBarItemLink* l = AddCommandLink(Links, TdxBarEdit::StaticClass(), true, MakeTag(baCaption, 0), TNotifyEvent(),
                                       ResolveResString(designing ? dxSBAR_CAPTION : dxSBAR_NAME));
    if (auto* edit = l ? dynamic_cast<TdxBarEdit*>(l->Item()) : nullptr) {
      // The text is set before the handler is attached, so filling in the present caption does not
      // count as a change and run ApplyCaptionEdit.
      edit->SetText(link->GetEffectiveCaption());
      edit->SetOnChange(TNotifyEvent(this, &TdxBarDesignController::ApplyCaptionEdit));
    }
  }
  if (has(baPaintStyle)) {
    // The order must match TdxBarPaintStyle, because the position in this array is cast to that
    // type both here and when the command runs.
    static const TResStringRec* const styles[] = {&dxSBAR_DEFAULTSTYLE, &dxSBAR_TEXTONLYALWAYS, &dxSBAR_TEXTONLYINMENUS,
                                                  &dxSBAR_IMAGEANDTEXT};
    // The group index -1000 ties these four together as alternatives. The position and button
    // group choices use -1001 and -1002, which keeps the sets independent of each other.
    for (Integer v = 0; v < 4; ++v)
      AddLinkMenuCommand(Links, baPaintStyle, v, ResolveResString(*styles[v]), v == 0, bsChecked,
                         link->GetEffectivePaintStyle() == static_cast<TdxBarPaintStyle>(v), item && item->HasPaintStyles(),
                         -1000);
  }
  // Adds an entry with a menu of its own and returns that menu's links for filling. It returns
  // null if the entry could not be made, and the callers then skip the whole sub-menu.
  auto subMenu = [&](Integer Action, const TResStringRec& Caption, bool BeginGroup) -> TdxBarItemLinks* {
    TdxBarItemLink* l = AddCommandLink(Links, TdxBarSubItem::StaticClass(), BeginGroup, MakeTag(Action, 0),
                                       TNotifyEvent(), ResolveResString(Caption));
    auto* sub = l ? dynamic_cast<TdxBarSubItem*>(l->Item()) : nullptr;
    return sub ? sub->ItemLinks() : nullptr;
  };
  if (has(baPosition))
    if (TdxBarItemLinks* sub = subMenu(baPosition, dxSBAR_POSITION, true))
      for (Integer v = 0; v < 3; ++v)
        AddLinkMenuCommand(sub, baPosition, v, GetEnumName(TypeInfo<TdxBarItemPosition>(), v), false, bsChecked,
                           link->Position() == static_cast<TdxBarItemPosition>(v), true, -1001);
  if (has(baViewLevels))
    if (TdxBarItemLinks* sub = subMenu(baViewLevels, dxSBAR_VIEWLEVELS, false)) {
      // Values 0 to 3 toggle one level, 4 selects all levels and 5 to 8 select a single one. No
      // group index is given, since several levels can be checked together.
      for (Integer v = 0; v < 4; ++v)
        AddLinkMenuCommand(sub, baViewLevels, v, GetEnumName(TypeInfo<TdxBarItemViewLevel>(), v), false, bsChecked,
                           link->ViewLevels().Contains(static_cast<TdxBarItemViewLevel>(v)));
      AddLinkMenuCommand(sub, baViewLevels, 4, ResolveResString(dxSBAR_ALLVIEWLEVELS), true);
      for (Integer v = 0; v < 4; ++v)
        AddLinkMenuCommand(sub, baViewLevels, 5 + v,
                           GetEnumName(TypeInfo<TdxBarItemViewLevel>(), v) + ResolveResString(dxSBAR_ONLY), v == 0);
      // Goes over all entries just added, so that several levels can be changed in one visit.
      // Because the menu is not rebuilt in between, ExecuteLinkMenuCommand has to refresh the
      // check marks itself.
      for (Integer i = 0; i < sub->Count(); ++i)
        if (auto* b = dynamic_cast<TdxBarButton*>(sub->GetLink(i)->Item())) b->SetCloseSubMenuOnClick(false);
    }
  if (has(baButtonGroup))
    if (TdxBarItemLinks* sub = subMenu(baButtonGroup, dxSBAR_BUTTONGROUP, false)) {
      // Values 0 to 2 are positions for the link, while 3 and 4 act on the selection as a whole;
      // ApplyButtonGroup tells them apart by number.
      for (Integer v = 0; v < 3; ++v)
        AddLinkMenuCommand(sub, baButtonGroup, v, GetEnumName(TypeInfo<TdxBarButtonGroupPosition>(), v), false,
                           bsChecked, link->ButtonGroup() == static_cast<TdxBarButtonGroupPosition>(v), true, -1002);
      AddLinkMenuCommand(sub, baButtonGroup, 3, ResolveResString(dxSBAR_GROUP), true);
      AddLinkMenuCommand(sub, baButtonGroup, 4, ResolveResString(dxSBAR_UNGROUP), false);
    }
  if (has(baBeginGroup)) {
    // A separator needs something before it, so the entry is enabled only from index 1 on. For the
    // first link, or one outside a link list, it is disabled.
    auto* links = dynamic_cast<TdxBarItemLinks*>(link->Collection());
    AddLinkMenuCommand(Links, baBeginGroup, 0, ResolveResString(dxSBAR_BEGINAGROUP), true, bsChecked,
                       link->BeginGroup(), links && links->IndexOfLink(link) > 0);
  }
  // This entry starts a new group only if the begin-group entry above, which otherwise does so, is
  // absent.
  if (has(baVisible))
    AddLinkMenuCommand(Links, baVisible, 0, ResolveResString(dxSBAR_VISIBLE), !has(baBeginGroup), bsChecked,
                       link->Visible());
  if (has(baMostRecentlyUsed))
    AddLinkMenuCommand(Links, baMostRecentlyUsed, 0, ResolveResString(dxSBAR_MOSTRECENTLYUSED), false, bsChecked,
                       link->MostRecentlyUsed());
  // The window comes last, so it sees the finished list and can still add to it within the same
  // update.
  if (TCustomdxBarControl* w = CustomizingBarControl()) w->AfterDesignLinkMenu(Links);
}

// ---------------------------------------------------------------------------------------------
// The link editors of design mode

namespace {

// Caption has two uses: it is the text of the entry, and CreateItemFromCommand compares it to find
// the class again. Two entries with an ItemClass must therefore not share a caption.
struct TLinkEditor {
  const char* Name;
  const TResStringRec* Caption;
  TClass (*ItemClass)();  // null: the class named by the entry's caption
};

const TLinkEditor kLinkEditors[] = {
    {"TdxAddSubItemEditor", &dxSBAR_ADDSUBITEM, [] { return TdxBarSubItem::StaticClass(); }},
    {"TdxAddButtonEditor", &dxSBAR_ADDBUTTON, [] { return TdxBarButton::StaticClass(); }},
    {"TdxAddSeparatorEditor", &dxSBAR_ADDSEPARATOR, [] { return TdxBarSeparator::StaticClass(); }},
    {"TdxItemsEditorEx", &dxSBAR_ADDITEM, nullptr},
};

// The name must match exactly. The result points into the static table and needs no freeing; null
// sends AddEditorToMenu on to the registered entries.
const TLinkEditor* FindLinkEditor(const String& Name) {
  for (const TLinkEditor& e : kLinkEditors)
    if (Name == e.Name) return &e;
  return nullptr;
}

}  // namespace

// This assigns the whole list and does not append, so an override must call it before adding names
// of its own. Without a controller the list stays as it was.
void TCustomdxBarControlDesignHelper::GetEditors(std::vector<String>& List) const {
  if (TdxBarDesignController* d = GetBarDesignController()) List = d->ControlEditors();
}

Word TCustomdxBarControlDesignHelper::UnsupportedActions() const {
  return Bit(baPaintStyle) | Bit(baPosition) | Bit(baViewLevels) | Bit(baButtonGroup) | Bit(baMostRecentlyUsed);
}

// Unlike the base set, this one omits baPaintStyle.
Word TdxBarControlDesignHelper::UnsupportedActions() const {
  return Bit(baPosition) | Bit(baViewLevels) | Bit(baButtonGroup) | Bit(baMostRecentlyUsed);
}

void TdxBarSubMenuControlDesignHelper::GetEditors(std::vector<String>& List) const {
  TCustomdxBarControlDesignHelper::GetEditors(List);
  List.push_back("TdxAddSeparatorEditor");
}

// Unlike the base set, this one omits baMostRecentlyUsed.
Word TdxBarSubMenuControlDesignHelper::UnsupportedActions() const {
  return Bit(baPaintStyle) | Bit(baPosition) | Bit(baViewLevels) | Bit(baButtonGroup);
}

// The helper is chosen by the window's class. A null window, or a class with no helper registered,
// gets the base one, which lets callers use the result without testing it. The caller owns it.
std::unique_ptr<TCustomdxBarControlDesignHelper> TdxBarDesignController::DesignHelperOf(
    TCustomdxBarControl* ABarControl) const {
  TdxBarControlDesignHelperClass helperClass = ABarControl ? DesignHelperFor(ABarControl->ClassType()) : nullptr;
  return std::unique_ptr<TCustomdxBarControlDesignHelper>(helperClass ? helperClass()
                                                                      : new TCustomdxBarControlDesignHelper);
}

std::vector<String> TdxBarDesignController::EditorsOf(TCustomdxBarControl* ABarControl) const {
  std::vector<String> list;
  DesignHelperOf(ABarControl)->GetEditors(list);
  return list;
}

// The built-in table is searched first, so a registered entry with the same name is not reached. A
// name found in neither place adds nothing and returns null.
TdxBarItemLink* TdxBarDesignController::AddEditorToMenu(TdxBarItemLinks* Links, const String& AEditor) {
  const TLinkEditor* e = FindLinkEditor(AEditor);
  if (!e) {
    for (const auto& [name, addToMenu] : FEditorEntries)
      if (name == AEditor) return addToMenu(Links);
    return nullptr;
  }
  TdxBarManager* m = FCustomizingManager;
  bool enabled = m && m->IsOwnerEditable();
  TNotifyEvent create(this, &TdxBarDesignController::CreateItemFromCommand);
  if (e->ItemClass) {
    // The tag stays 0 because the handler recognises the command by its caption and not by a tag.
    TdxBarItemLink* l = AddCommandLink(Links, TdxBarButton::StaticClass(), false, 0, create, ResolveResString(*e->Caption));
    if (l && l->Item()) l->Item()->SetEnabled(enabled);
    return l;
  }
  // a sub-menu of every item kind users may add
  TdxBarItemLink* l = AddCommandLink(Links, TdxBarSubItem::StaticClass(), false, 0, TNotifyEvent(),
                                     ResolveResString(*e->Caption));
  auto* sub = l ? dynamic_cast<TdxBarSubItem*>(l->Item()) : nullptr;
  if (!sub) return l;
  sub->SetEnabled(enabled);
  sub->SetLinksSilent(true);
  // A disabled sub-menu cannot be opened, so its list is not filled.
  if (!enabled) return l;
  sub->ItemLinks()->BeginUpdate();
  TdxBarFinally end{[sub] { sub->ItemLinks()->EndUpdate(); }};
  // The captions are class names, which is what lets CreateItemFromCommand pass them to GetClass.
  // A missing list leaves the sub-menu empty.
  TdxBarItemList* kinds = GetBarItemList();
  for (Integer i = 0; kinds && i < kinds->VisibleItemCount(); ++i)
    AddCommandLink(sub->ItemLinks(), TdxBarButton::StaticClass(), false, 0, create,
                   kinds->VisibleItemClasses(i)->ClassName);
  return l;
}

void TdxBarDesignController::CreateItemFromCommand(TObject* Sender) {
  auto* command = dynamic_cast<TdxBarItem*>(Sender);
  if (!command) return;
  // Captions from the editor table are tried first, then the caption is taken as a class name. An
  // entry captioned TdxBarButton, for instance, matches no table caption and is resolved by
  // GetClass. If that fails too, nothing is created.
  TClass kind = nullptr;
  for (const TLinkEditor& e : kLinkEditors)
    if (e.ItemClass && command->Caption() == ResolveResString(*e.Caption)) kind = e.ItemClass();
  if (!kind) kind = GetClass(command->Caption());
  if (!kind) return;
  TdxBarItemLink* link = AddNewItemLink(kind);
  // The new link's window selects its control as a right click would: the only one selected.
  if (!link) return;
  if (TCustomdxBarControl* w = link->BarControl(); w && link->Control())
    w->SelectInDesigner(link->Control(), 1, TShiftState());
  else
    SelectSelectableItem(link, 2);
}

TdxBarItemLink* TdxBarDesignController::AddNewItemLink(TClass AItemClass) {
  TdxBarManager* m = FCustomizingManager;
  TdxBarItemLinks* links = FCustomizingLinks;
  if (!m || !links || !AItemClass) return nullptr;
  m->ItemList().BeginUpdate();
  links->BeginUpdate();
  // The updates end in the reverse of the order they began, also on the early return for a failed
  // AddItem.
  TdxBarFinally end{[m, links] {
    links->EndUpdate();
    m->ItemList().EndUpdate();
  }};
  TdxBarItem* item = m->AddItem(AItemClass);
  if (!item) return nullptr;
  item->SetName(m->MakeUniqueItemName(AItemClass));
  item->SetCaption(item->DefaultCaption());
  TdxBarItemLink* link = links->AddItemLink(item);
  // The new link goes right behind the customized one if both are in the same list: with that one
  // at index 2 the new link moves to 3. Otherwise it stays where AddItemLink put it.
  TdxBarItemLink* after = CustomizingLink();
  if (link && after && after->Collection() == links) link->SetIndex(after->Index() + 1);
  return link;
}

void TdxBarDesignController::SetPopupZOrder(bool OnTop) {
  TdxBarSubMenuControl* popup = FPopup ? FPopup->SubMenuControl() : nullptr;
  if (!popup || !popup->HandleAllocated()) return;
  // With these flags the zero coordinates and sizes are ignored and only the stacking order
  // changes. No window is activated, so the open menu keeps its place in the input order.
  const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  TCustomdxBarControl* w = CustomizingBarControl();
  if (OnTop) {
    SetWindowPos(popup->Handle(), HWND_TOPMOST, 0, 0, 0, 0, flags);
    TdxBarItemLink* link = CustomizingLink();
    if (!link || !link->Control()) return;
    // Each window is placed directly behind the one handled before it. For a sub-menu S opened
    // from bar B, the order from the top becomes popup, S, B. Windows without a handle are skipped
    // and leave the chain intact.
    HWND above = popup->Handle();
    for (TCustomdxBarControl* b = w; b; b = b->ParentBar())
      if (b->HandleAllocated()) {
        SetWindowPos(b->Handle(), above, 0, 0, 0, 0, flags);
        above = b->Handle();
      }
    return;
  }
  // The way back runs from the outermost bar inwards. A window leaving the topmost layer lands
  // above all ordinary windows, so the last one handled ends on top: B, then S, then the popup,
  // which gives the same order as before.
  std::vector<TCustomdxBarControl*> chain;
  for (TCustomdxBarControl* b = w; b; b = b->ParentBar()) chain.insert(chain.begin(), b);
  for (TCustomdxBarControl* b : chain)
    if (b->HandleAllocated()) SetWindowPos(b->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, flags);
  SetWindowPos(popup->Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, flags);
}

void TdxBarDesignController::ExecuteLinkMenuCommand(TObject* Sender) {
  auto* c = dynamic_cast<TComponent*>(Sender);
  TdxBarItemLink* link = CustomizingLink();
  if (!c || !link) return;
  Integer action = TagAction(c->Tag()), v = TagValue(c->Tag());
  // A case that ends in break has changed the customized link and goes on to
  // ApplyActionToSelection, which carries the action to the selection. The cases that return deal
  // with the selection themselves or may have removed the link, so it must not be used after them.
  switch (action) {
    case baReset: link->SetUserDefine(TdxBarUserDefines()); break;
    case baDelete: DeleteSelectedObjects(0, false); return;
    case baDeleteItem: DeleteSelectedObjects(1, false); return;
    case baDeleteLink: FreeCustomizingLink(); return;
    case baPaintStyle: link->SetUserPaintStyle(static_cast<TdxBarPaintStyle>(v)); break;
    case baPosition: link->SetPosition(static_cast<TdxBarItemPosition>(v)); break;
    case baViewLevels: {
      TdxBarItemViewLevels levels = link->ViewLevels();
      if (v < 4) {
        auto l = static_cast<TdxBarItemViewLevel>(v);
        if (levels.Contains(l))
          levels.Exclude(l);
        else
          levels.Include(l);
      } else if (v == 4) {
        levels = TdxBarItemViewLevels() << ivlLargeIconWithText << ivlSmallIconWithText << ivlSmallIcon << ivlControlOnly;
      } else if (v <= 8) {
        // Value 7 gives 7 - 5 = 2, so the third level becomes the only one.
        levels = TdxBarItemViewLevels() << static_cast<TdxBarItemViewLevel>(v - 5);
      } else {
        break;
      }
      // The refresh below works from this local copy. It finds the neighbouring entries through
      // the lists that hold the clicked command's links, and passes over values 4 to 8, which are
      // plain commands without a check mark.
      link->SetViewLevels(levels);
      // The sub-menu stays open: its check entries show the link's levels again.
      if (auto* command = dynamic_cast<TdxBarItem*>(Sender))
        for (Integer i = 0; i < command->LinkCount(); ++i)
          if (auto* entries = dynamic_cast<TdxBarItemLinks*>(command->Links(i)->Collection()))
            for (Integer j = 0; j < entries->Count(); ++j)
              if (auto* b = dynamic_cast<TdxBarButton*>(entries->GetLink(j)->Item());
                  b && TagAction(b->Tag()) == baViewLevels && TagValue(b->Tag()) < 4)
                b->SetDown(levels.Contains(static_cast<TdxBarItemViewLevel>(TagValue(b->Tag()))));
      break;
    }
    case baButtonGroup: ApplyButtonGroup(v); return;
    case baBeginGroup: link->SetBeginGroup(!link->BeginGroup()); break;
    case baVisible: link->SetVisible(!link->Visible()); break;
    case baMostRecentlyUsed: link->SetMostRecentlyUsed(!link->MostRecentlyUsed()); break;
    default: return;
  }
  ApplyActionToSelection(action);
}

void TdxBarDesignController::ApplyButtonGroup(Integer Value) {
  TdxBarItemLink* link = CustomizingLink();
  if (!link) return;
  // A position sets the customized link first and then goes to the selection like any other
  // action. Only values 3 and 4 need the link list and the loop below.
  if (Value <= 2) {
    link->SetButtonGroup(static_cast<TdxBarButtonGroupPosition>(Value));
    ApplyActionToSelection(baButtonGroup);
    return;
  }
  auto* links = dynamic_cast<TdxBarItemLinks*>(link->Collection());
  if (!links || Value > 4) return;
  links->BeginUpdate();
  TdxBarFinally end{[links] { links->EndUpdate(); }};
  TdxBarItemLink* first = nullptr;
  // Going backwards leaves the selected link with the lowest index in first. With 2, 3 and 5
  // selected and Value 3, all three become members and then link 2 becomes the start.
  for (Integer i = links->Count() - 1; i >= 0; --i) {
    TdxBarItemLink* l = links->GetLink(i);
    if (!l->IsInSelection()) continue;
    l->SetButtonGroup(Value == 3 ? bgpMember : bgpNone);
    first = l;
  }
  // With nothing selected, the customized link alone becomes the start of a group. This must come
  // after the loop, which would otherwise turn the start back into a member.
  if (Value == 3) (first ? first : link)->SetButtonGroup(bgpStart);
}

void TdxBarDesignController::ApplyCaptionEdit(TObject* Sender) {
  auto* edit = dynamic_cast<TdxBarEdit*>(Sender);
  TdxBarItemLink* link = CustomizingLink();
  if (!edit || !link) return;
  if (edit->Text().empty()) {
    // The menu hides; it goes when the next one opens (the edit that asked lives in it).
    if (TdxBarSubMenuControl* w = FPopup ? FPopup->SubMenuControl() : nullptr; w && w->HandleAllocated())
      ShowWindow(w->Handle(), SW_HIDE);
    ShowBarMessageBox(ResolveResString(dxSBAR_COMMANDNAMECANNOTBEBLANK), MB_OK | MB_ICONERROR);
    return;
  }
  TdxBarManager* m = FCustomizingManager;
  // At design time the caption belongs to the item, so other links that show the item's caption
  // follow it, and the manager is marked as modified. While a user customizes, only this link gets
  // a caption of its own and the item is left alone.
  if (m && m->IsDesigning()) {
    if (link->Item()) link->Item()->SetCaption(edit->Text());
    ApplyActionToSelection(baCaption);
    m->MarkModified();
  } else {
    link->SetUserCaption(edit->Text());
  }
}

// ---------------------------------------------------------------------------------------------
// The toolbars popup

void TdxBarDesignController::FillToolbarsList(TdxBarItemLinks* Links) {
  // The former entries go first, so filling the same list again does not double them.
  FreeLinkItems(Links);
  TdxBarManager* m = Links ? Links->BarManager() : nullptr;
  if (!m) return;
  for (Integer i = 0; i < m->Bars()->Count(); ++i) {
    TdxBar* bar = m->Bars()->GetBar(i);
    if (!bar->IsClosable() || bar->Hidden() || bar->MergedWith()) continue;
    // The tag is the index in the manager's collection and not the row in the menu. If toolbar 1
    // of 0 to 2 is skipped, the rows carry 0 and 2.
    TdxBarItemLink* l = AddCommandLink(Links, TdxBarButton::StaticClass(), false, i, TNotifyEvent(), bar->Caption());
    auto* b = l ? dynamic_cast<TdxBarButton*>(l->Item()) : nullptr;
    if (!b) continue;
    b->SetButtonStyle(bsChecked);
    b->SetDown(bar->Visible());
    b->SetOnClick([m](TObject* S) {
      // The toolbar is looked up again at the click instead of being captured, so no pointer to a
      // toolbar is kept. An index past the end of a list that has since become shorter does
      // nothing.
      Integer index = static_cast<TComponent*>(S)->Tag();
      if (index >= 0 && index < m->Bars()->Count()) {
        TdxBar* target = m->Bars()->GetBar(index);
        target->SetVisible(!target->Visible());
      }
    });
  }
  AddCustomizeCommand(Links, TdxBarButton::StaticClass(), true);
}

void TdxBarDesignController::ShowToolbarsPopup(TdxBarManager* AManager, TdxBarPainter* APainter) {
  if (!AManager) return;
  ClosePopups();
  ClearInternalItems();
  // Only the manager is set, since FillToolbarsList works from the manager of the links and needs
  // no customized link.
  FCustomizingManager = AManager;
  auto* popup = new TdxBarToolbarsPopup(nullptr);
  TakePopup(popup);
  popup->SetBarManager(AManager);
  popup->SetPainter(APainter);
  FillToolbarsList(popup->ItemLinks());
  // The event comes before the test for an empty list, so a handler can add entries to an empty
  // menu or prevent the popup by removing them all. The link menu does this in the opposite order.
  AManager->DoShowToolbarsPopup(popup->ItemLinks());
  if (popup->ItemLinks()->Count() == 0) {
    ClosePopups();
    return;
  }
  CloseActiveBarMenus();
  TPoint p = CursorPoint();
  popup->PopupNoWait(p.x, p.y);
}

// ---------------------------------------------------------------------------------------------
// Quick customization

TdxBarControl* TdxBarDesignController::ShowQuickCustomizationPopup(TdxBarControl* ABarControl, const TRect& AMarkRect) {
  TdxBarManager* m = ABarControl ? ABarControl->BarManager() : nullptr;
  TdxBar* bar = ABarControl ? ABarControl->Bar() : nullptr;
  const TdxBarQuickControlClassRec* kind = ABarControl ? ABarControl->QuickControlClass() : nullptr;
  // A toolbar whose window names no quick control class has no such popup. All three checks come
  // before ClosePopups, so a refused call leaves an open menu alone.
  if (!m || !bar || !kind) return nullptr;
  ClosePopups();
  ClearInternalItems();
  FCustomizingManager = m;
  auto* popup = dynamic_cast<TdxBarQuickControl*>(kind->Create(ABarControl, bar));
  if (!popup) return nullptr;
  // This popup is not held by FPopup; the controller keeps a plain pointer that OnClosed resets.
  // The comparison there keeps a popup that closes late from wiping out the pointer to a newer
  // one.
  FQuickControl = popup;
  popup->OnClosed = [this, popup] {
    if (FQuickControl == popup) FQuickControl = nullptr;
  };
  // The guard tells whether the popup still exists after calls that may destroy it. It is asked
  // before the delete in the catch block and again before the pointer is returned.
  TObjectLinkGuard alive(popup);
  try {
    ABarControl->MarkPopupLinks(popup->ItemLinks());
  } catch (...) {
    if (alive.Alive()) delete popup;
    throw;
  }
  if (popup->ItemLinks()->Count() == 0) {
    delete popup;
    return nullptr;
  }
  popup->ShowAsPopup(AMarkRect);
  PlayBarSound(0);
  // The popup may already have closed and been destroyed while it was shown, in which case the
  // caller gets null and not a dangling pointer.
  return alive.Alive() ? popup : nullptr;
}

void TdxBarDesignController::TakePopup(TdxBarPopupMenu* APopup) {
  // Taking a new popup destroys the one held before, so callers run ClosePopups first to have it
  // closed properly.
  FPopup.reset(APopup);
  FNotificator->WatchComponent(APopup);
}

void TdxBarDesignController::ClosePopups() {
  FCustomizingPopup = nullptr;
  // The popup is moved into a local before it is closed, so a call that comes back here during the
  // closing finds FPopup empty and does not close it twice. It is destroyed at the end of this
  // statement.
  if (std::unique_ptr<TdxBarPopupMenu> p = std::move(FPopup)) p->ClosePopup();
  // The pointer is copied first because OnClosed sets FQuickControl to null while the popup
  // closes. That callback is also the only thing here that resets the field.
  if (TdxBarQuickControl* q = FQuickControl) q->ClosePopup();
}

// Ties each item class to the record that creates its control. The quick access item uses the
// ordinary sub-item control, since what sets it apart is the menu window it creates and not the
// way its entry is drawn.
void InitializeDxBarCustomizingMenus() {
  RegisterBarItemClass(TdxBarQuickCustExtButton::StaticClass(), &TdxBarQuickCustExtButtonControlClass, false);
  RegisterBarItemClass(TdxBarQuickCustItem::StaticClass(), &TdxBarQuickCustItemControlClass, false);
  RegisterBarItemClass(TdxBarQuickAccessItem::StaticClass(), &TdxBarSubItemControlClass, false);
}
