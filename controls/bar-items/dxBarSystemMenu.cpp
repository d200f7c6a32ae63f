// The maximized MDI child's window menu in the main menu bar.
#include "dxBarSystemMenu.h"
#include "dxBarDesignController.h"
#include "dxBarPainters.h"
#include "dxBarControls.h"
#include "Menus.h"

#include <string>

VC_IMPLEMENT_CLASS(TSystemMenuSubItem) {}

// FGenerated keeps TdxBarItem descendants and does not own them, so the destructor and
// RebuildFromSystemMenu free them by hand.
TSystemMenuSubItem::TSystemMenuSubItem(TComponent* AOwner)
    : TCustomdxBarSubItem(AOwner), FGenerated(TdxBarItem::StaticClass()) {
  SetLinksSilent(true);
}

TSystemMenuSubItem::~TSystemMenuSubItem() {
  // the generated items take their links along
  while (FGenerated.Count() > 0) {
    auto* c = static_cast<TComponent*>(FGenerated.Items(FGenerated.Count() - 1));
    // Taken out before it is freed, so that the list never holds a dead pointer. Going from the
    // end frees a sub-menu's entries before the sub-item they stand in, as FillSystemMenuSubItem
    // registers the sub-item first.
    FGenerated.Extract(c);
    delete c;
  }
}

void TSystemMenuSubItem::RebuildFromSystemMenu() {
  while (FGenerated.Count() > 0) {
    auto* c = static_cast<TComponent*>(FGenerated.Items(FGenerated.Count() - 1));
    FGenerated.Extract(c);
    delete c;
  }
  ItemLinks()->Clear();
  if (!FChildWindow || !IsWindow(FChildWindow)) return;
  // FALSE gives the child's present menu; TRUE would reset it to the system's default.
  FillSystemMenuSubItem(this, this, GetSystemMenu(FChildWindow, FALSE));
}

void TSystemMenuSubItem::DirectClick() {
  // Captions, checks and enabled states are copies taken while filling, so they are read anew
  // before the inherited click goes on.
  RebuildFromSystemMenu();
  TCustomdxBarSubItem::DirectClick();
}

void TSystemMenuSubItem::SendSystemCommand(TObject* Sender) {
  auto* item = dynamic_cast<TdxBarItem*>(Sender);
  // The child may have gone while the menu stood open. SendMessage returns after the command is
  // handled, which may close the child, so nothing follows it here.
  if (item && FChildWindow && IsWindow(FChildWindow))
    SendMessage(FChildWindow, WM_SYSCOMMAND, static_cast<WPARAM>(item->Tag()), 0);
}

namespace {

// The picture of a window-menu entry: the bars' own for the system's button pictures, else the
// entry's check picture for its state, else the entry's own bitmap.
void TakeGlyph(TdxBarItem* AItem, const MENUITEMINFO& Info) {
  static const char* const kPictures[] = {"DXBARCLOSE", "DXBARRESTORE", "DXBARMAXIMIZE", "DXBARMINIMIZE"};
  auto bitmap = reinterpret_cast<uintptr_t>(Info.hbmpItem);
  // Values 8 to 11 are no bitmap handles but Windows' numbers for its own button pictures, so they
  // must not reach CopyImage. Less 8 they index kPictures: 9 gives entry 1, DXBARRESTORE.
  if (bitmap >= 8 && bitmap <= 11) {
    try {
      AItem->Glyph()->LoadFromResourceName(kPictures[bitmap - 8]);
    } catch (const Exception&) {
      // a program without the pictures shows the entry without one
    }
    return;
  }
  HBITMAP own = (Info.fState & MFS_CHECKED) ? Info.hbmpChecked : Info.hbmpUnchecked;
  if (!own && (Info.fType & MFT_BITMAP)) own = Info.hbmpItem;
  // The bitmap belongs to the menu, so the glyph gets a copy.
  if (own) AItem->Glyph()->SetHandle(static_cast<HBITMAP>(CopyImage(own, IMAGE_BITMAP, 0, 0, 0)));
}

}  // namespace

// Calls itself for a sub-menu with a new Target but the same SubItem, whose list collects the
// items of every level and whose handler serves all the buttons.
void FillSystemMenuSubItem(TSystemMenuSubItem* SubItem, TCustomdxBarSubItem* Target, HMENU Menu) {
  if (!SubItem || !Target || !Menu) return;
  TdxBarDesignController* d = GetBarDesignController();
  // A separator makes no item but marks the next entry as the start of a group. Two in a row
  // therefore count as one, and one at the end of the menu shows nothing.
  bool beginGroup = false;
  for (int i = 0; i < GetMenuItemCount(Menu); ++i) {
    MENUITEMINFO mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE;
    mi.hbmpItem = nullptr;
    std::string buffer(1024, '\0');
    mi.dwTypeData = buffer.data();
    // The call replaces cch, the room in the buffer, with the length of the text, so it is set
    // again for each entry.
    mi.cch = static_cast<UINT>(buffer.size());
    if (!GetMenuItemInfo(Menu, static_cast<UINT>(i), TRUE, &mi)) continue;
    if (mi.fType & MFT_SEPARATOR) {
      beginGroup = true;
      continue;
    }
    if (mi.fType & MFT_BITMAP) GetMenuString(Menu, static_cast<UINT>(i), buffer.data(), 1024, MF_BYPOSITION);
    String text = buffer.c_str(), shortcut;
    // "Close\tAlt+F4" gives the caption "Close" and the shortcut "Alt+F4"; without a tab the whole
    // text is the caption.
    if (size_t tab = text.find('\t'); tab != String::npos) {
      shortcut = text.substr(tab + 1);
      text.resize(tab);
    }
    TdxBarItem* item = nullptr;
    if (mi.hSubMenu) {
      auto* sub = new TdxBarSubItem(SubItem->Owner());
      item = sub;
      if (d) d->RegisterInternalItem(sub, &SubItem->GeneratedItems());
      sub->SetLinksSilent(true);
      FillSystemMenuSubItem(SubItem, sub, mi.hSubMenu);
    } else {
      auto* button = new TdxBarButton(SubItem->Owner());
      item = button;
      if (d) d->RegisterInternalItem(button, &SubItem->GeneratedItems());
      button->SetTag(static_cast<Integer>(mi.wID));
      button->SetOnClick(TNotifyEvent(SubItem, &TSystemMenuSubItem::SendSystemCommand));
      if (mi.fState & MFS_CHECKED) {
        button->SetButtonStyle(bsChecked);
        button->SetDown(true);
      }
    }
    item->SetCaption(text);
    item->SetEnabled(!(mi.fState & (MFS_GRAYED | MFS_DISABLED)));
    TakeGlyph(item, mi);
    item->SetShortCut(TextToShortCut(shortcut));
    TdxBarItemLink* link = Target->ItemLinks()->AddItemLink(item);
    if (link) link->SetBeginGroup(beginGroup);
    beginGroup = false;
  }
}

HICON GetMDIChildSmallIcon(TSystemMenuSubItem* SubItem) {
  HWND child = SubItem ? SubItem->ChildWindow() : nullptr;
  if (!child || !IsWindow(child)) return nullptr;
  auto icon = reinterpret_cast<HICON>(SendMessage(child, WM_GETICON, ICON_SMALL, 0));
  if (!icon) icon = reinterpret_cast<HICON>(SendMessage(child, WM_GETICON, ICON_BIG, 0));
  if (!icon) return nullptr;
  // WM_GETICON hands out an icon the window still owns, so the caller gets a copy it can destroy
  // without harming the child.
  return static_cast<HICON>(CopyImage(icon, IMAGE_ICON, 16, 16, LR_COPYFROMRESOURCE));
}

// ---------------------------------------------------------------------------------------------

bool TSystemMenuSubItemControl::CanSelect() const {
  TdxBarManager* m = BarManager();
  return !(m && m->IsCustomizingOrDesigning());
}

void TSystemMenuSubItemControl::DrawContent(const TRect& R) {
  HDC dc = DrawParams()->DC;
  if (!dc) return;
  if (Parent()) Parent()->DrawBackground(dc, R);
  HICON icon = GetMDIChildSmallIcon(SystemMenuItem());
  if (!icon) return;
  DrawIconEx(dc, R.left, R.top, icon, R.right - R.left, R.bottom - R.top, 0, nullptr, DI_NORMAL);
  DestroyIcon(icon);
}

Integer TSystemMenuSubItemControl::ControlWidth() { return GetSystemMetrics(SM_CXSMICON); }
Integer TSystemMenuSubItemControl::ControlHeight() { return GetSystemMetrics(SM_CYSMICON); }

void TSystemMenuSubItemControl::CustomizingDoubleClick() {
  TSystemMenuSubItem* item = SystemMenuItem();
  HWND child = item ? item->ChildWindow() : nullptr;
  // The child's handle was read above: once the bar closes, neither the item nor the control is
  // used again.
  if (Parent()) Parent()->CloseBar();
  if (!child || !IsWindow(child)) return;
  UINT command = GetMenuDefaultItem(GetSystemMenu(child, FALSE), FALSE, 0);
  // GetMenuDefaultItem returns -1 for a menu without a default entry; then nothing is sent.
  if (command != static_cast<UINT>(-1)) SendMessage(child, WM_SYSCOMMAND, command, 0);
}

const TdxBarItemControlClassRec TSystemMenuSubItemControlClass{"TSystemMenuSubItemControl",
                                                               &CreateBarItemControl<TSystemMenuSubItemControl>};

void InitializeDxBarSystemMenu() {
  // an item kind of the manager's own: users never add it
  RegisterBarItemClass(TSystemMenuSubItem::StaticClass(), &TSystemMenuSubItemControlClass, false);
}
