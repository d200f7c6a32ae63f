/*
 * Puts a native list view inside a container that draws the frame, runs the scroll bars and
 * supplies the look and feel for a custom-painted column header. The inner list offers keys,
 * mouse, focus and drag events to the container as long as ForContainer() holds, and otherwise
 * acts as a plain list view. The header window is subclassed when the list is told of its
 * creation. Icon options and the item index live on the container during loading and reach the
 * list in Loaded. Container and list point at each other, so the container clears the back pointer
 * before it deletes the list.
 */
#include "cxListView.h"
#include "dxOffice11.h"

#include "Forms.h"
#include "cxExtEditUtils.h"

#include <cstring>

namespace cxlistview_detail {
// The window property under which a header window keeps its TcxListViewHeader. Setting, reading
// and removing it must all use this one name.
const char* const kHeaderOwnerProp = "cxListView.HeaderOwner";
}  // namespace cxlistview_detail

using namespace cxlistview_detail;

// ---- icon options -------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxIconOptions) {
  using T = TcxIconOptions;
  // These defaults match what the inner list's constructor sets. A property equal to its default
  // is left out when streaming, so a default that differs from the real starting value would lose
  // that value on reload.
  c.Property("Arrangement", &T::Arrangement, &T::SetArrangement).Default(TIconArrangement::iaTop);
  c.Property("AutoArrange", &T::AutoArrange, &T::SetAutoArrange).Default(false);
  c.Property("WrapText", &T::WrapText, &T::SetWrapText).Default(true);
}

void TcxIconOptions::Assign(TPersistent* Source) {
  if (auto* o = dynamic_cast<TcxIconOptions*>(Source)) {
    // all three are applied, also those already equal: the list may hold other values by now
    FArrangement = o->FArrangement;
    FAutoArrange = o->FAutoArrange;
    FWrapText = o->FWrapText;
    // The events come after all three fields are stored, so a handler that reads any of the
    // options sees the complete new set.
    if (OnArrangementChange.Assigned()) OnArrangementChange(this);
    if (OnAutoArrangeChange.Assigned()) OnAutoArrangeChange(this);
    if (OnWrapTextChange.Assigned()) OnWrapTextChange(this);
    return;
  }
  // Reached for any other source, null included. The inherited method raises the conversion error.
  TPersistent::Assign(Source);
}

void TcxIconOptions::SetArrangement(TIconArrangement Value) {
  if (Value == FArrangement) return;
  // Stored before the event, because the container's handler reads the value back from this
  // object. The two setters below keep the same order.
  FArrangement = Value;
  if (OnArrangementChange.Assigned()) OnArrangementChange(this);
}

void TcxIconOptions::SetAutoArrange(bool Value) {
  if (Value == FAutoArrange) return;
  FAutoArrange = Value;
  if (OnAutoArrangeChange.Assigned()) OnAutoArrangeChange(this);
}

void TcxIconOptions::SetWrapText(bool Value) {
  if (Value == FWrapText) return;
  FWrapText = Value;
  if (OnWrapTextChange.Assigned()) OnWrapTextChange(this);
}

// ---- inner list view ----------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxCustomInnerListView) {}

TcxCustomInnerListView::TcxCustomInnerListView(TComponent* AOwner)
    : TListView(AOwner), FcxCanvas(std::make_unique<TcxCanvas>(Canvas())) {
  // Without this style the second click of a pair would arrive as an ordinary click and DblClick
  // would not run.
  FControlStyle.Include(csDoubleClicks);
  IconOptions()->SetArrangement(TIconArrangement::iaTop);
  IconOptions()->SetAutoArrange(false);
  IconOptions()->SetWrapText(true);
  SetParentColor(false);
  SetParentFont(true);
  SetShowColumnHeaders(true);
}

// The header window can outlive this destructor body, since the base class takes the list's window
// down later. Its own window procedure must be back before the FHeader member is gone.
TcxCustomInnerListView::~TcxCustomInnerListView() { FHeader.Unsubclass(); }

TcxContainer* TcxCustomInnerListView::OwningContainer() { return FContainer; }

// The guard for calls into the container: false when there is none and also while it is being
// destroyed, when its handlers must no longer run.
bool TcxCustomInnerListView::ForContainer() const { return FContainer && !FContainer->IsBeingDestroyed(); }

bool TcxCustomInnerListView::CanFocus() { return ForContainer() ? FContainer->CanFocusNow() : TListView::CanFocus(); }

void TcxCustomInnerListView::Notification(TComponent* AComponent, TOperation Operation) {
  TListView::Notification(AComponent, Operation);
  // Drops the pointer when the container goes first, after which ForContainer() is false and the
  // list works alone.
  if (Operation == opRemove && AComponent == FContainer) FContainer = nullptr;
}

void TcxCustomInnerListView::Loaded() {
  TListView::Loaded();
  if (FContainer) FContainer->SetIconOptions(FContainer->IconOptions());
  // Remembers the list's own hint, because ShowItemHint overwrites Hint with the tip of an item.
  // MouseMove puts this one back.
  FSavedHint = Hint();
}

void TcxCustomInnerListView::CreateParams(TCreateParams& Params) {
  TListView::CreateParams(Params);
  Params.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);  // the container draws the frame
  Params.Style &= ~static_cast<DWORD>(WS_BORDER);
  // Arranging is a window style here, so it is worked out again for every window created, and
  // cleared explicitly when the option is off.
  if (FContainer && FContainer->IconOptions()->AutoArrange())
    Params.Style |= LVS_AUTOARRANGE;
  else
    Params.Style &= ~static_cast<DWORD>(LVS_AUTOARRANGE);
  if (!ShowColumnHeaders()) Params.Style |= LVS_NOCOLUMNHEADER;
}

void TcxCustomInnerListView::CreateWnd() {
  TListView::CreateWnd();
  // A new window knows nothing of the container's scroll bars or style, so both are applied again
  // each time one is created.
  if (ForContainer()) {
    FContainer->UpdateScrollBarsAndSizeGrip(false);
    FContainer->ApplyStyleToInnerControl();
  }
}

// -- the header

LRESULT TcxListViewHeader::Proc(HWND hwnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // The static procedure finds its object through the window property. Once that is removed, late
  // messages get the system's default handling.
  auto* header = static_cast<TcxListViewHeader*>(GetProp(hwnd, kHeaderOwnerProp));
  if (!header) return DefWindowProc(hwnd, Msg, WParam, LParam);
  return header->WndProc(Msg, WParam, LParam);
}

void TcxListViewHeader::Subclass(HWND AHeader) {
  // The same window again needs no work. A different one first releases the old, since the object
  // holds only one handle and one previous procedure.
  if (FHandle == AHeader) return;
  Unsubclass();
  FHandle = AHeader;
  // The property goes in before the procedure is swapped, so Proc can find its object from the
  // first message on.
  SetProp(AHeader, kHeaderOwnerProp, this);
  FPrevProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(AHeader, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  // Changing the style sends messages to the header, which already run through Proc. This
  // therefore has to come after FPrevProc is stored.
  SetWindowLongPtr(AHeader, GWL_STYLE, GetWindowLongPtr(AHeader, GWL_STYLE) | HDS_HOTTRACK);
}

void TcxListViewHeader::Unsubclass() {
  if (!FHandle) return;
  // The window may already be gone; then only the fields are cleared. Otherwise the old procedure
  // returns before the property is removed, so Proc never runs on this window without its object.
  if (IsWindow(FHandle)) {
    SetWindowLongPtr(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FPrevProc));
    RemoveProp(FHandle, kHeaderOwnerProp);
  }
  FHandle = nullptr;
  FPrevProc = nullptr;
}

void TcxListViewHeader::Invalidate() const {
  if (FHandle) InvalidateRect(FHandle, nullptr, FALSE);
}

LRESULT TcxListViewHeader::WndProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Local copies, because handling a message can clear the fields, as WM_NCDESTROY does below.
  HWND header = FHandle;
  WNDPROC prev = FPrevProc;
  switch (Msg) {
    case WM_PAINT:
    case WM_PRINTCLIENT: {
      // A device context in WParam means the caller wants the header drawn there, so BeginPaint is
      // not used. Without one this is a normal paint, and BeginPaint and EndPaint must pair up
      // even when painting throws.
      if (WParam) {
        FPaint(reinterpret_cast<HDC>(WParam));
      } else {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(header, &ps);
        try {
          FPaint(dc);
        } catch (...) {
          EndPaint(header, &ps);
          throw;
        }
        EndPaint(header, &ps);
      }
      return 0;
    }
    // Claims the background is erased. Painting covers the sections and the rest of the header, so
    // erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: {
      // The header's own procedure goes first, because the test below relies on the mouse capture
      // it takes on a press.
      LRESULT r = CallWindowProc(prev, header, Msg, WParam, LParam);
      if (FList->ColumnClick() && GetCapture() == header) {
        HDHITTESTINFO ht{{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)}, 0, 0};
        int i = static_cast<int>(SendMessage(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)));
        // A press on a divider resizes a column, so no section counts as pressed. Otherwise this
        // is the header's item index, not the position on screen, and ItemInfo compares it with
        // the same kind of index.
        FPressed = (ht.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) ? -1 : i;
        Invalidate();
      }
      return r;
    }
    case WM_CAPTURECHANGED:
      // Losing the capture ends the press. The section's rectangle is fetched while FPressed still
      // names it; the repaint comes later and finds -1.
      if (FPressed >= 0) {
        RECT r{};
        SendMessage(header, HDM_GETITEMRECT, static_cast<WPARAM>(FPressed), reinterpret_cast<LPARAM>(&r));
        InvalidateRect(header, &r, FALSE);
      }
      FPressed = -1;
      return CallWindowProc(prev, header, Msg, WParam, LParam);
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE: {
      // the hot section follows the mouse
      LRESULT r = CallWindowProc(prev, header, Msg, WParam, LParam);
      // The hot section is not stored anywhere. ItemInfo works it out from the cursor at paint
      // time, so the header only needs to be painted again.
      Invalidate();
      return r;
    }
    // The header is asked what one section shows, but the list answers, through HeaderItemInfo.
    case CM_HEADERITEMINFO: return FList->Perform(Msg, WParam, LParam);
    // The last message a window gets. It is passed on first, then the property and the fields are
    // cleared, so a later Unsubclass does nothing and the next header window can be taken.
    case WM_NCDESTROY: {
      LRESULT r = CallWindowProc(prev, header, Msg, WParam, LParam);
      RemoveProp(header, kHeaderOwnerProp);
      FHandle = nullptr;
      FPrevProc = nullptr;
      return r;
    }
    default: return CallWindowProc(prev, header, Msg, WParam, LParam);
  }
}

void TcxListViewHeader::Paint(HDC DC, TcxCanvas* ACanvas, TcxLookAndFeel* ALookAndFeel) {
  TCanvas* canvas = FList->Canvas();
  // Borrows the list's own canvas for the header's device context. The handle is taken off again
  // on both ways out, as the context belongs to the caller.
  canvas->SetHandle(DC);
  try {
    canvas->Brush()->SetColor(clBtnFace);
    // The font is copied before its colour is set, since the copy brings the list's text colour
    // along.
    canvas->Font()->Assign(FList->Font());
    canvas->Font()->SetColor(clBtnText);
    const Integer n = FList->Columns()->Count();
    // One section more than there are columns: index n is the empty rest to the right. Three
    // columns give indexes 0 to 3. Without a look and feel nothing is drawn.
    if (ALookAndFeel)
      for (Integer i = 0; i <= n; ++i) DrawHeaderSection(FHandle, i, ACanvas, FList->SmallImages(), ALookAndFeel);
  } catch (...) {
    canvas->SetHandle(nullptr);
    throw;
  }
  canvas->SetHandle(nullptr);
}

// Hot sections need clickable columns, none of which has an image. A single column with an image
// index other than -1 turns the effect off for the whole header.
bool TcxListViewHeader::HotSectionsAllowed() const {
  if (!FList->ColumnClick()) return false;
  for (Integer i = 0; i < FList->Columns()->Count(); ++i)
    if (FList->Columns()->Items(i)->ImageIndex() != -1) return false;
  return true;
}

// AIndex is a place on screen counted from the left, with the column count standing for the rest
// of the header.
void TcxListViewHeader::ItemInfo(Integer AIndex, THeaderItemInfo& AInfo, bool AEnabled) const {
  AInfo = THeaderItemInfo{};
  const Integer n = FList->Columns()->Count();
  // Turns a place into the header's item index and its rectangle. With columns A, B, C and C
  // dragged to the front, place 0 gives index 2, so the first section shows the caption of C.
  auto rectAt = [&](Integer pos) {
    Integer h = static_cast<Integer>(SendMessage(FHandle, HDM_ORDERTOINDEX, static_cast<WPARAM>(pos), 0));
    RECT r{};
    SendMessage(FHandle, HDM_GETITEMRECT, static_cast<WPARAM>(h), reinterpret_cast<LPARAM>(&r));
    return std::pair<Integer, TRect>{h, TRect{r.left, r.top, r.right, r.bottom}};
  };
  Integer h = -1;
  if (AIndex < n) {
    auto [hi, r] = rectAt(AIndex);
    h = hi;
    AInfo.Rect = r;
    // a column dragged elsewhere keeps its collection index: the place shows the column standing there
    TListColumn* col = FList->Columns()->Items(h >= 0 && h < n ? h : AIndex);
    AInfo.ImageIndex = col->ImageIndex();
    AInfo.Alignment = col->Alignment();
    AInfo.Text = col->Caption();
    AInfo.SortMark = 0;
  } else {
    AInfo.ImageIndex = -1;
    RECT c{};
    ::GetClientRect(FHandle, &c);
    AInfo.Rect = TRect{c.left, c.top, c.right, c.bottom};
    // The rest starts where the last column on screen ends. Columns 100 and 80 wide in a header
    // 300 wide leave 180 to 300. Without columns it is the whole header.
    if (n > 0) AInfo.Rect.left = rectAt(n - 1).second.right;
  }
  // Disabled wins over pressed, and pressed over hot. The rest of the header keeps h at -1, so it
  // can be neither pressed nor hot.
  if (!AEnabled) {
    AInfo.State = cxbsDisabled;
  } else if (h >= 0 && h == FPressed) {
    AInfo.State = cxbsPressed;
  } else {
    bool hot = false;
    POINT p{};
    GetCursorPos(&p);
    // The cursor may be over another window that covers the header, so the window under it is
    // checked before the point is tested against the sections.
    if (h >= 0 && HotSectionsAllowed() && WindowFromPoint(p) == FHandle) {
      ::ScreenToClient(FHandle, &p);
      HDHITTESTINFO ht{p, 0, 0};
      hot = SendMessage(FHandle, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)) == h;
    }
    AInfo.State = hot ? cxbsHot : cxbsNormal;
  }
}

void TcxCustomInnerListView::InvalidateHeader() { FHeader.Invalidate(); }

void TcxCustomInnerListView::PaintHeader(HDC DC) {
  // Without a container there is no look and feel, and Paint then draws no sections.
  FHeader.Paint(DC, FcxCanvas.get(), FContainer ? FContainer->Style()->LookAndFeel() : nullptr);
}

void TcxCustomInnerListView::HeaderItemInfo(Integer AIndex, THeaderItemInfo& AInfo) {
  // A list without a container counts as enabled here.
  FHeader.ItemInfo(AIndex, AInfo, !FContainer || FContainer->Enabled());
}

// -- messages

void TcxCustomInnerListView::WndProc(TMessage& Message) {
  if (ForContainer()) {
    switch (Message.Msg) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case CN_KEYDOWN:
      case CN_SYSKEYDOWN:
      case WM_CHAR:
      case CN_CHAR:
        // The container sees keys before the list does. When it returns true the key is used up
        // and the list never gets it.
        if (FContainer->InnerControlKeyMessage(Message)) return;
        break;
      default: break;
    }
  }
  TListView::WndProc(Message);
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
      // An automatic drag that started on the list moves the container instead, once the mouse
      // has gone past the threshold.
      if (Dragging() && ForContainer()) {
        CancelDrag();
        FContainer->BeginDrag(false);
      }
      break;
    case WM_PAINT:
      // Asked for after each paint, since a repaint often follows scrolling or a change of items
      // that moves the scroll range.
      if (ForContainer() && FContainer->HandleAllocated()) FContainer->PostScrollBarsUpdate();
      break;
    case WM_PARENTNOTIFY:
      // The low word tells which event of the child is reported, and for WM_CREATE LParam is the
      // child's handle. The list creates other children too, such as the caption editor, so the
      // class name decides whether it is the header.
      if (LOWORD(Message.WParam) == WM_CREATE) {
        HWND child = reinterpret_cast<HWND>(Message.LParam);
        char cls[81] = {};
        GetClassName(child, cls, 80);
        if (std::strcmp(cls, WC_HEADER) == 0) FHeader.Subclass(child);
      }
      break;
    default: break;
  }
}

void TcxCustomInnerListView::DefaultHandler(TMessage& Message) {
  // The container may answer the message itself; only what it leaves goes on to the native list.
  if (ForContainer() && FContainer->InnerControlDefaultMessage(Message)) return;
  TListView::DefaultHandler(Message);
}

void TcxCustomInnerListView::PaintScrollCorner() {
  if (ForContainer()) PaintInnerScrollCorner(this, FContainer);
}

void TcxCustomInnerListView::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      TListView::Dispatch(Message);
      if (FContainer) {
        Message.Result |= DLGC_WANTCHARS;
        // GetKeyState is negative while a key is down. Tab is therefore wanted only without Ctrl,
        // and Ctrl+Tab stays with the dialog's navigation.
        if (GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
      }
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TListView::Dispatch(Message);
      if (ForContainer()) FContainer->InnerFocusChanged(this, Message);
      return;
    case WM_NCCALCSIZE:
      TListView::Dispatch(Message);
      if (ForContainer()) FContainer->UpdateScrollBarsAndSizeGrip(false);
      return;
    case WM_NCPAINT: PaintScrollCorner(); return;  // the platform's frame is not drawn
    case WM_WINDOWPOSCHANGED:
      if (ForContainer() && !ComponentState().Contains(csDestroying)) FContainer->UpdateScrollBarsAndSizeGrip(false);
      TListView::Dispatch(Message);
      PaintScrollCorner();
      return;
    case WM_NOTIFY: {
      TListView::Dispatch(Message);
      auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
      // A column that changed, for example in width, alters how far the list scrolls sideways, so
      // the bars are updated once the list has dealt with it.
      if (hdr && hdr->code == HDN_ITEMCHANGED && ForContainer()) FContainer->UpdateScrollBarsAndSizeGrip(true);
      return;
    }
    case CN_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
      // The end of caption editing is settled here and not passed on. Item -1 is ignored, a null
      // text means the edit was cancelled, and a text is applied through Edit if the item exists
      // and CanChange agrees. Result 0 keeps the native list from storing the text itself.
      if (hdr->code == LVN_ENDLABELEDIT) {
        auto* di = reinterpret_cast<NMLVDISPINFO*>(hdr);
        if (di->item.iItem != -1) {
          TListItem* item = Items()->Item(di->item.iItem);
          if (di->item.pszText) {
            if (item && CanChange(item, LVIF_TEXT)) Edit(di->item);
          } else {
            DoCancelEdit();
          }
        }
        Message.Result = 0;
        return;
      }
      if (hdr->code == NM_CUSTOMDRAW) {
        // the canvas's change handlers are kept across the platform's custom drawing
        TNotifyEvent brush = Canvas()->Brush()->OnChange(), font = Canvas()->Font()->OnChange();
        TListView::Dispatch(Message);
        Canvas()->Brush()->SetOnChange(brush);
        Canvas()->Font()->SetOnChange(font);
        return;
      }
      TListView::Dispatch(Message);
      return;
    }
    case CM_HEADERITEMINFO:
      HeaderItemInfo(static_cast<Integer>(Message.WParam), *reinterpret_cast<THeaderItemInfo*>(Message.LParam));
      // Tells the sender that the structure was filled in.
      Message.Result = 1;
      return;
    case CM_HINTSHOW: ShowItemHint(Message); return;
    case CM_MOUSELEAVE:
      TListView::Dispatch(Message);
      if (ForContainer()) FContainer->RefreshAtCursor(true);
      return;
    default: TListView::Dispatch(Message);
  }
}

void TcxCustomInnerListView::ShowItemHint(TMessage& Message) {
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  TListItem* item = info ? GetItemAt(info->CursorPos.x, info->CursorPos.y) : nullptr;
  const Integer index = item ? item->Index() : -1;
  // The same item at the same index keeps the tip already prepared, and 0 lets it show. The index
  // is compared as well because sorting or inserting can move an item. FHintPrepared tells
  // "prepared for no item" from "nothing prepared yet", as FHintItem is null in both cases.
  if (FHintPrepared && item == FHintItem && index == FHintIndex) {
    Message.Result = 0;
    return;
  }
  if (!OnInfoTip().Assigned()) {
    FSavedHint = Hint();
    TListView::Dispatch(Message);
  } else if (item && info) {
    String text = item->Caption();
    // The handler gets the caption as a starting text and may replace it.
    OnInfoTip()(this, item, text);
    TRect b = item->DisplayRect(drBounds);
    // the hint's cursor rectangle is in the list's client coordinates, as the application reads it
    TPoint tl = ClientToScreen(TPoint{b.left, b.top});
    info->CursorRect = b;
    info->HintStr = text;
    // Places the tip one cursor size away from the item's corner. For a corner at 200, 150 on
    // screen and a 32 by 32 cursor it appears at 232, 182.
    info->HintPos = TPoint{tl.x + GetSystemMetrics(SM_CXCURSOR), tl.y + GetSystemMetrics(SM_CYCURSOR)};
    info->HintMaxWidth = ClientWidth();
    SetHint(text);
    Message.Result = 0;
  }
  FHintItem = item;
  FHintIndex = index;
  FHintPrepared = true;
}

// FHintItem is only ever compared, never followed, but an old address could match a new item. This
// resets it together with the index and the flag.
void TcxCustomInnerListView::ForgetHintItem() {
  FHintItem = nullptr;
  FHintIndex = -1;
  FHintPrepared = false;
}

void TcxCustomInnerListView::Delete(TListItem* Item) {
  // a new row may take the freed one's place and must get its own tip
  if (Item == FHintItem) ForgetHintItem();
  TListView::Delete(Item);
}

void TcxCustomInnerListView::DestroyWnd() {
  // rows freed while there is no window are not announced one by one
  ForgetHintItem();
  TListView::DestroyWnd();
}

bool TcxCustomInnerListView::CanEdit(TListItem* Item) {
  // A read-only container refuses before the list is asked.
  if (FContainer && FContainer->ReadOnly()) return false;
  return TListView::CanEdit(Item);
}

void TcxCustomInnerListView::DeleteSelected() {
  // Without a container nothing is deleted, just as with a read-only one.
  if (!FContainer || FContainer->ReadOnly()) return;
  TListView::DeleteSelected();
}

void TcxCustomInnerListView::DoCancelEdit() {
  // Raised only while an edit is running, with the container as sender, so the application does
  // not see the inner list.
  if (IsEditing() && ForContainer() && FContainer->OnCancelEdit.Assigned()) FContainer->OnCancelEdit(FContainer);
}

// -- input raised on the container

void TcxCustomInnerListView::KeyDown(Word& Key, TShiftState Shift) {
  // The container goes first and can change Key through the reference. Setting it to 0 uses the
  // key up, and the list's own handling is skipped.
  if (ForContainer()) FContainer->InnerKeyDown(Key, Shift);
  if (Key != 0) TListView::KeyDown(Key, Shift);
}

void TcxCustomInnerListView::KeyUp(Word& Key, TShiftState Shift) {
  // Tab is cleared before the container is called, so the container's handler still runs but sees
  // 0.
  if (Key == VK_TAB) Key = 0;
  if (ForContainer()) FContainer->InnerKeyUp(Key, Shift);
  if (Key != 0) TListView::KeyUp(Key, Shift);
}

void TcxCustomInnerListView::KeyPress(char& Key) {
  if (Key == '\t') Key = 0;
  if (ForContainer()) FContainer->InnerKeyPress(Key);
  // Return is cleared only after the container has seen it, unlike Tab above, which neither of
  // them gets.
  if (Key == '\r') Key = 0;
  if (Key != 0) TListView::KeyPress(Key);
}

void TcxCustomInnerListView::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TListView::MouseDown(Button, Shift, X, Y);
  // The list's coordinates are shifted by its place in the container. With the list at 2, 2 the
  // point 10, 5 is reported as 12, 7. The other mouse and drag methods do the same.
  if (ForContainer()) FContainer->InnerMouseDown(Button, Shift, X + Left(), Y + Top());
}

void TcxCustomInnerListView::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TListView::MouseMove(Shift, X, Y);
  // Off the items, the tip that ShowItemHint left in Hint gives way to the list's own hint.
  if (!GetItemAt(X, Y)) SetHint(FSavedHint);
  if (ForContainer()) FContainer->InnerMouseMove(Shift, X + Left(), Y + Top());
}

void TcxCustomInnerListView::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TListView::MouseUp(Button, Shift, X, Y);
  if (ForContainer()) FContainer->InnerMouseUp(Button, Shift, X + Left(), Y + Top());
}

bool TcxCustomInnerListView::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  // The container may use the wheel itself; the list scrolls only when it declines.
  if (ForContainer() && FContainer->InnerMouseWheel(Shift, WheelDelta, MousePos)) return true;
  return TListView::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TcxCustomInnerListView::Click() {
  TListView::Click();
  if (ForContainer()) FContainer->InnerClick();
}

void TcxCustomInnerListView::DblClick() {
  TListView::DblClick();
  if (ForContainer()) FContainer->InnerDblClick();
}

void TcxCustomInnerListView::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  // The container answers in place of the list, not in addition to it, so the application sees a
  // drag over one control. Docking and dropping below work the same way.
  if (ForContainer())
    static_cast<TControl*>(FContainer)->DragOver(Source, X + Left(), Y + Top(), State, Accept);
  else
    TListView::DragOver(Source, X, Y, State, Accept);
}

void TcxCustomInnerListView::DoStartDock(TDragDockObject*& DragObject) {
  if (ForContainer())
    static_cast<TControl*>(FContainer)->DoStartDock(DragObject);
  else
    TListView::DoStartDock(DragObject);
}

void TcxCustomInnerListView::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (ForContainer())
    static_cast<TControl*>(FContainer)->DragDrop(Source, X + Left(), Y + Top());
  else
    TListView::DragDrop(Source, X, Y);
}

// ---- the container ------------------------------------------------------------------------------

VC_IMPLEMENT_CLASS(TcxCustomListView) {}

VC_IMPLEMENT_CLASS(TcxListView) {
  using T = TcxListView;
  c.Property("AllocBy", &T::AllocBy, &T::SetAllocBy).Default(0);
  c.Property("Checkboxes", &T::Checkboxes, &T::SetCheckboxes).Default(false);
  c.Property("ColumnClick", &T::ColumnClick, &T::SetColumnClick).Default(true);
  c.Property("Columns", &T::Columns, &T::SetColumns);
  c.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  c.Property("HotTrack", &T::HotTrack, &T::SetHotTrack).Default(false);
  c.Property("HoverTime", &T::HoverTime, &T::SetHoverTime).Default(-1);
  c.Property("IconOptions", &T::IconOptions, &T::SetIconOptions);
  // Comes ahead of Items, so during loading its value arrives before the rows it refers to.
  // SetItemIndex holds it back until Loaded.
  c.Property("ItemIndex", &T::ItemIndex, &T::SetItemIndex).Default(-1);
  c.Property("Items", &T::Items, &T::SetItems);
  c.Property("LargeImages", &T::LargeImages, &T::SetLargeImages);
  c.Property("MultiSelect", &T::MultiSelect, &T::SetMultiSelect).Default(false);
  c.Property("OwnerData", &T::OwnerData, &T::SetOwnerData).Default(false);
  c.Property("OwnerDraw", &T::OwnerDraw, &T::SetOwnerDraw).Default(false);
  c.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
  c.Property("RowSelect", &T::RowSelect, &T::SetRowSelect).Default(false);
  c.Property("ShowColumnHeaders", &T::ShowColumnHeaders, &T::SetShowColumnHeaders).Default(true);
  c.Property("ShowWorkAreas", &T::ShowWorkAreas, &T::SetShowWorkAreas).Default(false);
  c.Property("SmallImages", &T::SmallImages, &T::SetSmallImages);
  c.Property("SortType", &T::SortType, &T::SetSortType).Default(stNone);
  c.Property("StateImages", &T::StateImages, &T::SetStateImages);
  c.Property("ViewStyle", &T::ViewStyle, &T::SetViewStyle).Default(vsIcon);
  c.Property("Style", &T::Style, &T::SetStyle);
  c.Property("StyleDisabled", &T::StyleDisabled, &T::SetStyleDisabled);
  c.Property("StyleFocused", &T::StyleFocused, &T::SetStyleFocused);
  c.Property("StyleHot", &T::StyleHot, &T::SetStyleHot);
  // A plain member serves for both reading and writing. The events below go through a getter and a
  // setter.
  c.Property("OnCancelEdit", &T::OnCancelEdit, &T::OnCancelEdit);
// Builds the property name, getter and setter from one word: Change becomes "OnChange", read by
// OnChange and written by SetOnChange. Both accessors must exist under exactly these names.
#define VC_CXLV_EVENT(Name) c.Property("On" #Name, &T::On##Name, &T::SetOn##Name);
  VC_CXLV_EVENT(AdvancedCustomDraw)
  VC_CXLV_EVENT(AdvancedCustomDrawItem)
  VC_CXLV_EVENT(AdvancedCustomDrawSubItem)
  VC_CXLV_EVENT(Change)
  VC_CXLV_EVENT(Changing)
  VC_CXLV_EVENT(ColumnClick)
  VC_CXLV_EVENT(ColumnDragged)
  VC_CXLV_EVENT(ColumnRightClick)
  VC_CXLV_EVENT(Compare)
  VC_CXLV_EVENT(CreateItemClass)
  VC_CXLV_EVENT(CustomDraw)
  VC_CXLV_EVENT(CustomDrawItem)
  VC_CXLV_EVENT(CustomDrawSubItem)
  VC_CXLV_EVENT(Data)
  VC_CXLV_EVENT(DataFind)
  VC_CXLV_EVENT(DataHint)
  VC_CXLV_EVENT(DataStateChange)
  VC_CXLV_EVENT(Deletion)
  VC_CXLV_EVENT(DrawItem)
  VC_CXLV_EVENT(Edited)
  VC_CXLV_EVENT(Editing)
  VC_CXLV_EVENT(EndDock)
  VC_CXLV_EVENT(GetImageIndex)
  VC_CXLV_EVENT(GetSubItemImage)
  VC_CXLV_EVENT(InfoTip)
  VC_CXLV_EVENT(Insert)
  VC_CXLV_EVENT(SelectItem)
  VC_CXLV_EVENT(StartDock)
#undef VC_CXLV_EVENT
}

TcxCustomListView::TcxCustomListView(TComponent* AOwner)
    : TcxContainer(AOwner), FIconOptions(std::make_unique<TcxIconOptions>()) {
  // The options exist before the inner list does, which is why the three handlers test
  // FInnerListView before they pass a value on.
  FIconOptions->OnArrangementChange = TNotifyEvent(this, &TcxCustomListView::IconArrangementChanged);
  FIconOptions->OnAutoArrangeChange = TNotifyEvent(this, &TcxCustomListView::IconAutoArrangeChanged);
  FIconOptions->OnWrapTextChange = TNotifyEvent(this, &TcxCustomListView::IconWrapTextChanged);
}

void TcxCustomListView::AfterConstruction() {
  TcxContainer::AfterConstruction();
  TClass cls = InnerListViewClass();
  // A different class is created through its factory, when it has one. If that gives no usable
  // list, the standard one below takes its place, so FInnerListView is set in any case.
  FInnerListView = cls && cls != TcxCustomInnerListView::StaticClass() && cls->NewComponent
                       ? dynamic_cast<TcxCustomInnerListView*>(cls->NewComponent(this))
                       : nullptr;
  if (!FInnerListView) FInnerListView = new TcxCustomInnerListView(this);
  // Set before the parent, because creating the window reads the container's options in
  // CreateParams.
  FInnerListView->SetContainer(this);
  FInnerListView->SetAutoSize(false);
  FInnerListView->SetAlign(alClient);
  FInnerListView->SetParent(this);
  FInnerListView->SetOwnerDraw(false);
  AttachInnerControl(FInnerListView);
  SetBounds(Left(), Top(), 121, 97);
}

TcxCustomInnerListView* TcxCustomListView::Inner() const {
  // A property may be used before AfterConstruction has run. Construction is then completed here,
  // so that callers can use the result without a null test.
  if (!FInnerListView) const_cast<TcxCustomListView*>(this)->FinishConstruction();
  return FInnerListView;
}

TcxCustomListView::~TcxCustomListView() {
  // The back pointer goes first, so nothing the list does while it is destroyed reaches a
  // container that is half gone. The field is cleared afterwards because later code tests it.
  if (FInnerListView) FInnerListView->SetContainer(nullptr);
  delete FInnerListView;
  FInnerListView = nullptr;
  FIconOptions.reset();
}

void TcxCustomListView::Loaded() {
  TcxContainer::Loaded();
  // Groups the three option changes, so the items are not laid out again after each one.
  FInnerListView->Items()->BeginUpdate();
  IconArrangementChanged(nullptr);
  IconAutoArrangeChanged(nullptr);
  IconWrapTextChanged(nullptr);
  FInnerListView->Items()->EndUpdate();
  FInnerListView->SetOwnerDraw(FOwnerDraw);
  if (FItemIndexLoaded) {
    // now that the items are there; the inner list keeps it for its window when it has none yet
    FItemIndexLoaded = false;
    FInnerListView->SetItemIndex(FLoadedItemIndex);
  }
}

void TcxCustomListView::WriteState(TWriter& Writer) {
  // columns and items are read from the live list when it can have a window
  TWinControl* top = this;
  while (top->Parent()) top = top->Parent();
  // A window can only be created when the topmost parent has one, is hosted in a foreign window,
  // or is a form. Otherwise the list is written without forcing a window.
  if (top->HandleAllocated() || top->ParentWindow() || dynamic_cast<TCustomForm*>(top))
    FInnerListView->HandleNeeded();
  TcxContainer::WriteState(Writer);
}

Integer TcxCustomListView::ItemIndex() const {
  // While loading, the value read from the stream is reported, as the inner list does not have it
  // yet.
  if (FItemIndexLoaded) return FLoadedItemIndex;
  return Inner()->ItemIndex();
}

void TcxCustomListView::SetItemIndex(Integer Value) {
  // the inner list is not loading with its container: the items it is about to read come later
  if (ComponentState().Contains(csLoading)) {
    FLoadedItemIndex = Value;
    FItemIndexLoaded = true;
    return;
  }
  // A direct assignment replaces a value still waiting from loading, which would otherwise
  // overwrite it later.
  FItemIndexLoaded = false;
  Inner()->SetItemIndex(Value);
}

void TcxCustomListView::IconArrangementChanged(TObject*) {
  if (FInnerListView) FInnerListView->IconOptions()->SetArrangement(FIconOptions->Arrangement());
}
void TcxCustomListView::IconAutoArrangeChanged(TObject*) {
  if (FInnerListView) FInnerListView->IconOptions()->SetAutoArrange(FIconOptions->AutoArrange());
}
void TcxCustomListView::IconWrapTextChanged(TObject*) {
  if (FInnerListView) FInnerListView->IconOptions()->SetWrapText(FIconOptions->WrapText());
}

void TcxCustomListView::SetOwnerDraw(bool Value) {
  // Kept here as well as in the list, because Loaded applies the field again once reading is
  // finished.
  FOwnerDraw = Value;
  Inner()->SetOwnerDraw(Value);
}

void TcxCustomListView::SetReadOnly(bool Value) {
  if (Value == ReadOnly()) return;
  Inner()->SetReadOnly(Value);
  RefreshContainerState();
}

void TcxCustomListView::ChangeViewStyle(TViewStyle Value) {
  Inner()->SetViewStyle(Value);
  // Each view style scrolls in its own way and over its own range, so the bars are worked out
  // anew.
  UpdateScrollBarsAndSizeGrip(false);
}

// The point is the inner list's own: the container's mouse coordinates are not converted.
TListItem* TcxCustomListView::ItemAtPos(Integer X, Integer Y) const { return Inner()->GetItemAt(X, Y); }

// Goes through the items in index order and returns the first one selected. With several selected
// that is the lowest index, not necessarily the focused item. Returns null when none is.
TListItem* TcxCustomListView::Selected() const {
  for (Integer i = 0; i < Inner()->Items()->Count(); ++i) {
    TListItem* item = Inner()->Items()->Item(i);
    if (item && item->Selected()) return item;
  }
  return nullptr;
}

void TcxCustomListView::InnerMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // True only while MouseDown runs for a press that came from the inner list. An exception must
  // clear it too, or later presses would be taken for inner ones.
  FInnerControlMouseDown = true;
  try {
    MouseDown(Button, Shift, X, Y);
  } catch (...) {
    FInnerControlMouseDown = false;
    throw;
  }
  FInnerControlMouseDown = false;
}

void TcxCustomListView::HandleScrollBarScroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) {
  TcxContainer::HandleScrollBarScroll(AKind, ACode, APosition);
  // Without a window there is nothing to scroll and no position to read back.
  if (!FInnerListView->HandleAllocated()) return;
  HWND h = FInnerListView->Handle();
  const bool horizontal = AKind == sbHorizontal;
  TcxControlScrollBar* bar = horizontal ? HScrollBar() : VScrollBar();
  if (ACode == scTrack) {
    if (horizontal) {
      // LVM_SCROLL takes a distance and not a position. Dragging to 120 while the list stands at
      // 80 scrolls by 40.
      SendMessage(h, LVM_SCROLL, static_cast<WPARAM>(APosition - GetScrollPos(h, SB_HORZ)), 0);
    } else {
      switch (ViewStyle()) {
        case vsIcon:
        case vsSmallIcon: {
          POINT o{};
          SendMessage(h, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&o));
          // In the icon views the distance is measured from the view's current origin: position
          // 300 with the origin at 250 scrolls 50 pixels down.
          SendMessage(h, LVM_SCROLL, 0, APosition - o.y);
          break;
        }
        case vsReport: {
          TListItem* top = FInnerListView->TopItem();
          if (top) {
            TRect b = top->DisplayRect(drBounds);
            // In report view the bar counts rows but the message wants pixels. Position 12 with
            // row 10 on top and rows 17 pixels high gives 2 rows, or 34 pixels.
            const Integer rows = APosition - static_cast<Integer>(SendMessage(h, LVM_GETTOPINDEX, 0, 0));
            SendMessage(h, LVM_SCROLL, 0, rows * (b.bottom - b.top));  // whole rows
          }
          break;
        }
        // List view runs its columns sideways, so there is nothing to track vertically.
        case vsList: break;
      }
    }
  } else {
    const LPARAM barWnd = bar && bar->HandleAllocated() ? reinterpret_cast<LPARAM>(bar->Handle()) : 0;
    // Arrows, pages and the end of a drag go to the native procedure, which knows its own step
    // sizes.
    FInnerListView->CallDefaultWndProc(horizontal ? WM_HSCROLL : WM_VSCROLL,
                                       MAKEWPARAM(static_cast<WORD>(ACode), static_cast<WORD>(APosition)), barWnd);
    // The list may stop short of the position asked for, so the place it really reached is
    // returned to the bar through the reference.
    APosition = GetScrollPos(h, horizontal ? SB_HORZ : SB_VERT);
  }
  UpdateScrollBarsAndSizeGrip(false);
}

void TcxCustomListView::HandleLookAndFeelChange(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  TcxContainer::HandleLookAndFeelChange(Sender, AChangedValues);
  // The header is painted with the container's look and feel and has to be drawn again. The null
  // test covers a change that arrives before the inner list exists.
  if (!IsBeingDestroyed() && FInnerListView) FInnerListView->InvalidateHeader();
}

void TcxCustomListView::DoFontChanged() {
  TcxContainer::DoFontChanged();
  // Runs after the inherited handling, so the list is placed with the new font already in effect.
  PlaceInnerControl();
}

void TcxCustomListView::DoExit() {
  // Focus lost because the control is being destroyed is not reported as an ordinary exit.
  if (!IsBeingDestroyed()) TcxContainer::DoExit();
}

// ---- registration -------------------------------------------------------------------------------

void InitializecxListView() { RegisterClasses({TcxListView::StaticClass()}); }
// Does nothing: the class registered by InitializecxListView stays registered.
void FinalizecxListView() {}
