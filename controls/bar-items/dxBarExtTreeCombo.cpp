// The tree-view combo: its drop-down tree with the size-grip panel, the edit area showing the
// chosen node's images, and the "Select item" dialog.
#include "dxBarExtItems.h"
#include "ImgList.h"
#include "cxGraphics.h"
#include "dxBarControls.h"
#include "dxBarFinally.h"
#include "dxBarPainters.h"
#include "dxBarStrs.h"

#include <algorithm>
#include <cctype>

namespace {

const TResStringRec sSelectItem{"dxSBAR_DIALOGCAPTION", "Select item"};

// Smallest width and height in pixels. The size setters, the WM_GETMINMAXINFO answer and the size
// taken back from the dialog all use it, so keep them on this one constant.
constexpr Integer kMinDropDownSize = 100;

// The sizes are compared first, so std::equal cannot run past the end of B. The casts matter
// because std::tolower is undefined for a negative char. Folding goes byte by byte, so it does not
// join cases of multi-byte characters.
bool SameTextNoCase(const String& A, const String& B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Turns the corner number kept in FCorner into a hit-test code. Answering WM_NCHITTEST with such a
// code lets Windows run the whole resize from that corner. Any number outside 0 to 2 counts as the
// bottom right.
UINT SizingCode(Integer Corner) {
  switch (Corner) {
    case 0: return HTTOPLEFT;
    case 1: return HTTOPRIGHT;
    case 2: return HTBOTTOMLEFT;
    default: return HTBOTTOMRIGHT;
  }
}

}  // namespace

void LoadItemGlyphResource(TdxBarItem* Item, const char* Name);
String SelectItemDialogCaption() { return ResolveResString(sSelectItem); }

// ---------------------------------------------------------------------------------------------
// The tree

TdxBarTreeView::TdxBarTreeView(TComponent* AOwner, TdxBarTreeViewCombo* ACombo, bool APopup)
    : TCustomTreeView(AOwner), FCombo(ACombo), FPopup(APopup) {
  SetVisible(false);
  SetReadOnly(true);
  SetWidth(150);
  SetHeight(200);
}

TdxBarTreeView::~TdxBarTreeView() {
  // Only the drop-down tree reports its end. The dialog's tree also has FCombo set, but the combo
  // must not forget its own tree when the dialog closes.
  if (FPopup && FCombo) FCombo->TreeViewGone();
}

// The active control's painter comes first, then the manager's. The result can be null, so callers
// need a branch for that.
TdxBarPainter* TdxBarTreeView::ActivePainter() const {
  TdxBarItemControl* c = FCombo ? FCombo->ActiveControl() : nullptr;
  if (c) return c->Painter();
  TdxBarManager* m = FCombo ? FCombo->BarManager() : nullptr;
  return m ? m->Painter() : nullptr;
}

bool TdxBarTreeView::HasPanel() const { return FCombo && FCombo->AllowResizing(); }

void TdxBarTreeView::CreateParams(TCreateParams& Params) {
  TCustomTreeView::CreateParams(Params);
  if (!FPopup) return;
  // The system borders go because the frame is measured in WM_NCCALCSIZE and drawn in WM_NCPAINT;
  // leaving them would add a second edge.
  Params.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
  Params.Style &= ~static_cast<DWORD>(WS_BORDER);
  Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
  TdxBarManager* m = FCombo ? FCombo->BarManager() : nullptr;
  // At design time the combo's constructor gives the tree no parent, and a WS_CHILD window cannot
  // be created without one, so it becomes a WS_POPUP window.
  if (m && m->IsDesigning()) Params.Style = (Params.Style & ~static_cast<DWORD>(WS_CHILD)) | WS_POPUP;
}

void TdxBarTreeView::CreateWnd() {
  TCustomTreeView::CreateWnd();
  if (!FPopup) return;
  // Must come after the inherited call, which brings the nodes back. The index saved by DestroyWnd
  // is used once and then reset, so a later creation without a saved choice leaves FSelectedNode
  // alone.
  if (FChosenIndex >= 0 && FCombo) FCombo->FSelectedNode = Items()->Item(FChosenIndex);
  FChosenIndex = -1;
  // A top-level window of its own that paints as focused without taking the focus.
  ::SetParent(Handle(), nullptr);
  TMessage focus{WM_SETFOCUS, 0, 0, 0};
  DefaultHandler(focus);
}

void TdxBarTreeView::DestroyWnd() {
  // The nodes come back in a new window as new nodes: the chosen one is found again by its place.
  FChosenIndex = -1;
  if (FPopup && FCombo && FCombo->FSelectedNode && HandleAllocated()) {
    // Read before the inherited call, while the node still exists. With the node at absolute index
    // 3 chosen, FChosenIndex becomes 3, the pointer is cleared so that it cannot dangle, and
    // CreateWnd picks up Items()->Item(3).
    FChosenIndex = FCombo->FSelectedNode->AbsoluteIndex();
    FCombo->FSelectedNode = nullptr;
  }
  TCustomTreeView::DestroyWnd();
}

// Lets the image events fill in the node's indexes before DrawInterior reads them. Storing an
// index sends TVM_SETITEM, which would normally report a changed node and repaint, which asks
// again; FAskingImages breaks that circle. The flag also stops nested calls, and the guard object
// resets it even if a handler throws.
void TdxBarTreeView::AskImages(TTreeNode* Node) {
  if (!Node || FAskingImages) return;
  FAskingImages = true;
  TdxBarFinally done{[this] { FAskingImages = false; }};
  GetImageIndex(Node);
  GetSelectedIndex(Node);
}

void TdxBarTreeView::RedrawFrame() {
  // Position, size, z-order and activation stay as they are. SWP_FRAMECHANGED alone makes Windows
  // send WM_NCCALCSIZE again and redraw the frame.
  if (HandleAllocated()) SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TdxBarTreeView::SetCloseHot(bool Value) {
  // Hit tests and mouse moves call this constantly, so an unchanged state must not redraw the
  // frame.
  if (FCloseHot == Value) return;
  FCloseHot = Value;
  RedrawFrame();
}

void TdxBarTreeView::Change(TTreeNode* Node) {
  TCustomTreeView::Change(Node);
  if (!FPopup || !FCombo || !Node) return;
  // An editing link's text follows the node highlighted in the drop-down.
  if (auto* e = dynamic_cast<TdxBarWinControl*>(FCombo->ActiveControl()); e && e->Editing() && e->EditWindowHandle())
    e->SetEditText(Node->Text());
}

void TdxBarTreeView::Delete(TTreeNode* Node) {
  // Told before the inherited call, so the combo drops its pointer while the node still exists.
  if (FPopup && FCombo) FCombo->NodeDeleted(Node);
  TCustomTreeView::Delete(Node);
}

// Works in two stages. The first switch serves both the drop-down and the dialog's tree: image
// changes, choosing by key or mouse, and tracking of the close button. The second is reached by
// the drop-down alone and handles its frame, sizing and window recreation. A case that breaks goes
// on to the inherited handling, while one that returns has finished the message.
void TdxBarTreeView::Dispatch(TMessage& Message) {
  if (!HandleAllocated()) {
    TCustomTreeView::Dispatch(Message);
    return;
  }
  switch (Message.Msg) {
    case TVM_SETIMAGELIST:
      TCustomTreeView::Dispatch(Message);
      // The edit area shows the new pictures, and the control may grow for them.
      if (FPopup && FCombo && !FCombo->IsLoading()) FCombo->RefreshBarsOfKinds(AllBarKinds);
      return;
    case TVM_SETITEM: {
      TCustomTreeView::Dispatch(Message);
      // The chosen node's text or images changed: the combo shows them.
      auto* item = reinterpret_cast<const TVITEM*>(Message.LParam);
      // The inherited call has already stored the change, so the combo reads the new text. Changes
      // to other nodes are ignored by comparing item handles, and changes made while AskImages
      // runs are ignored through its flag.
      if (FPopup && FCombo && !FAskingImages && item && FCombo->FSelectedNode &&
          item->hItem == FCombo->FSelectedNode->ItemId())
        FCombo->SelectedNodeChanged();
      return;
    }
    case WM_KEYDOWN:
      // Enter is consumed here even when ChooseNode finds no selection or the node is refused.
      if (Message.WParam == VK_RETURN && FCombo) {
        FCombo->ChooseNode(this);
        return;
      }
      break;
    case WM_LBUTTONDBLCLK: {
      TCustomTreeView::Dispatch(Message);
      UINT hit = GetHitTestInfoAt(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      // ChooseByDblClick splits the work with WM_LBUTTONUP: when set, a double click chooses,
      // otherwise a single release does. The hit test keeps clicks on empty space or on the expand
      // buttons from choosing.
      if (FCombo && FCombo->ChooseByDblClick() && OnItemPart(hit)) FCombo->ChooseNode(this);
      return;
    }
    case WM_LBUTTONUP: {
      if (FCloseTracking) {
        // Cleared before ReleaseCapture, because that call sends WM_CAPTURECHANGED at once and its
        // handler would treat a set flag as a cancelled press.
        FCloseTracking = false;
        ReleaseCapture();
        // FCloseRect is in client coordinates although the button lies in the frame, so the point
        // needs no conversion. The signed GET_X_LPARAM and GET_Y_LPARAM matter, as positions left
        // of or above the client area are negative.
        POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        if (PtInRect(&FCloseRect, p) && FCombo) {
          SetCloseHot(false);
          FCombo->CloseDropDown();
        } else {
          RedrawFrame();
        }
        return;
      }
      TCustomTreeView::Dispatch(Message);
      UINT hit = GetHitTestInfoAt(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      if (FCombo && !FCombo->ChooseByDblClick() && OnItemPart(hit)) FCombo->ChooseNode(this);
      return;
    }
    case WM_MOUSEMOVE:
      if (FCloseTracking) {
        POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        // While the button is held down the highlight follows the pointer, so the user sees
        // whether letting go would close the drop-down.
        SetCloseHot(PtInRect(&FCloseRect, p) != FALSE);
        return;
      }
      break;
    case WM_CAPTURECHANGED:
      TCustomTreeView::Dispatch(Message);
      // Capture taken away in mid-press cancels the press without closing anything.
      if (FCloseTracking) {
        FCloseTracking = false;
        SetCloseHot(false);
      }
      return;
    case WM_NCMOUSELEAVE:
    case WM_MOUSELEAVE:
      TCustomTreeView::Dispatch(Message);
      if (!FCloseTracking) SetCloseHot(false);
      return;
    default: break;
  }
  // The dialog's tree leaves here and keeps its ordinary system frame.
  if (!FPopup) {
    TCustomTreeView::Dispatch(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_NCCALCSIZE: {
      TdxBarPainter* p = ActivePainter();
      // LParam points at the proposed window rectangle in both forms of this message, since
      // NCCALCSIZE_PARAMS begins with it. It is replaced by the client rectangle. The painter also
      // returns the grip's corner, which painting and hit testing use later. Without a painter a
      // one-pixel frame is left: a 150 by 200 window gets a 148 by 198 client area.
      auto* r = reinterpret_cast<RECT*>(Message.LParam);
      // The control's rectangle stays empty when no control is active.
      TRect window = *r, control{};
      if (TdxBarItemControl* c = FCombo ? FCombo->ActiveControl() : nullptr; c && c->Parent())
        control = c->Parent()->GetItemScreenRect(c);
      TRect client = window;
      if (p)
        FCorner = p->DropDownWindowNCSize(client, HasPanel(), control, window);
      else
        InflateRect(&client, -1, -1);
      *r = client;
      Message.Result = 0;
      return;
    }
    case WM_NCPAINT: {
      TdxBarPainter* p = ActivePainter();
      if (!p) break;
      HDC dc = GetWindowDC(Handle());
      RECT wr{}, cr{};
      GetWindowRect(Handle(), &wr);
      ::GetClientRect(Handle(), &cr);
      POINT origin{0, 0};
      ::ClientToScreen(Handle(), &origin);
      TRect window{0, 0, wr.right - wr.left, wr.bottom - wr.top};
      // The client area in window coordinates, which is what the window DC draws in. With the
      // window's left edge at screen x 100 and the client origin at 104, client.left is 4.
      TRect client{origin.x - wr.left, origin.y - wr.top, origin.x - wr.left + cr.right, origin.y - wr.top + cr.bottom};
      Integer saved = SaveDC(dc);
      // Keeps the painter off the nodes. SaveDC and RestoreDC undo the clipping before the DC is
      // released.
      ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
      LONG style = static_cast<LONG>(GetWindowLongPtr(Handle(), GWL_STYLE));
      bool both = (style & WS_HSCROLL) && (style & WS_VSCROLL);
      p->PaintDropDownWindowNC(dc, window, client, HasPanel(), FCorner, both, FGripRect, FCloseRect, FCloseHot,
                               FCloseTracking);
      RestoreDC(dc, saved);
      ReleaseDC(Handle(), dc);
      Message.Result = 0;
      return;
    }
    case WM_NCHITTEST: {
      // The message carries screen coordinates, while both rectangles are tested in client
      // coordinates.
      POINT p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      ::ScreenToClient(Handle(), &p);
      if (HasPanel() && PtInRect(&FGripRect, p)) {
        Message.Result = SizingCode(FCorner);
        return;
      }
      if (HasPanel() && PtInRect(&FCloseRect, p)) {
        HWND capture = GetCapture();
        // The button does not light up while another window holds the mouse capture, for example
        // during a drag that started elsewhere.
        if (!FCloseHot && (!capture || capture == Handle())) {
          // Lit first: asking for the leave message tests the point again.
          SetCloseHot(true);
          TRACKMOUSEEVENT t{sizeof t, TME_LEAVE | TME_NONCLIENT, Handle(), 0};
          TrackMouseEvent(&t);
        }
        // A non-client answer makes a press here arrive as WM_NCLBUTTONDOWN, where tracking
        // begins, instead of as a click in the tree.
        Message.Result = HTBORDER;
        return;
      }
      if (!FCloseTracking) SetCloseHot(false);
      break;
    }
    case WM_NCLBUTTONDOWN:
      // FCloseHot was set by the hit test that comes before the press. Capture is needed so that
      // the release arrives as WM_LBUTTONUP even when the pointer has left the button.
      if (FCloseHot) {
        FCloseTracking = true;
        SetCapture(Handle());
        RedrawFrame();
        return;
      }
      break;
    case WM_GETMINMAXINFO: {
      TCustomTreeView::Dispatch(Message);
      auto* mm = reinterpret_cast<MINMAXINFO*>(Message.LParam);
      // Holds dragging by the grip to the same minimum that the setters enforce.
      mm->ptMinTrackSize = POINT{kMinDropDownSize, kMinDropDownSize};
      return;
    }
    case WM_SYSCOLORCHANGE:
      TCustomTreeView::Dispatch(Message);
      RecreateWnd();
      // The nodes live in the window: it is needed again at once, shown or not.
      HandleNeeded();
      return;
    case WM_SIZE: {
      TCustomTreeView::Dispatch(Message);
      // Sized by its grip while shown: the next opening keeps the size.
      if (FCombo && IsWindowVisible(Handle())) {
        // The whole window is measured, frame included, because DropDown passes the stored numbers
        // to SetWindowPos as a window size. Sizing while hidden is not recorded.
        RECT w{};
        GetWindowRect(Handle(), &w);
        FCombo->SetDropDownWidth(w.right - w.left);
        FCombo->SetDropDownHeight(w.bottom - w.top);
      }
      return;
    }
    default: break;
  }
  TCustomTreeView::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// The combo

VC_IMPLEMENT_CLASS(TdxBarTreeViewCombo) {
  using T = TdxBarTreeViewCombo;
  // Several defaults repeat values held elsewhere: 150 by 200 is also the size set in the tree's
  // constructor, and 19 is also the fallback in Indent. Change them together.
  c.Property("AllowResizing", &T::AllowResizing, &T::SetAllowResizing).Default(true);
  c.Property("ChooseByDblClick", &T::ChooseByDblClick, &T::SetChooseByDblClick).Default(true);
  c.Property("DropDownHeight", &T::DropDownHeight, &T::SetDropDownHeight).Default(200);
  c.Property("DropDownWidth", &T::DropDownWidth, &T::SetDropDownWidth).Default(150);
  c.Property("FullExpand", &T::FullExpand, &T::SetFullExpand).Default(false);
  c.Property("Images", &T::Images, &T::SetImages);
  c.Property("StateImages", &T::StateImages, &T::SetStateImages);
  c.Property("Indent", &T::Indent, &T::SetIndent).Default(19);
  c.Property("ShowButtons", &T::ShowButtons, &T::SetShowButtons).Default(true);
  c.Property("ShowLines", &T::ShowLines, &T::SetShowLines).Default(true);
  c.Property("ShowRoot", &T::ShowRoot, &T::SetShowRoot).Default(true);
  c.Property("SortType", &T::SortType, &T::SetSortType).Default(stNone);
  c.Property("Items", &T::Items);
  c.Property("ShowEditor", &TCustomdxBarCombo::ShowEditor, &TCustomdxBarCombo::SetShowEditor).Default(false);
  c.Property("ShowImageInEdit", &T::ShowImageInEdit, &T::SetShowImageInEdit).Default(true);
  c.Property("Text", [](const T& C) { return C.Text(); }, &T::SetText);
  c.Property("OnCanSelectNode", &T::OnCanSelectNode, &T::SetOnCanSelectNode);
  c.Property("OnExpanded", &T::OnExpanded, &T::SetOnExpanded);
  c.Property("OnExpanding", &T::OnExpanding, &T::SetOnExpanding);
  c.Property("OnChanging", &T::OnChanging, &T::SetOnChanging);
  c.Property("OnCollapsed", &T::OnCollapsed, &T::SetOnCollapsed);
  c.Property("OnCollapsing", &T::OnCollapsing, &T::SetOnCollapsing);
  c.Property("OnCompare", &T::OnCompare, &T::SetOnCompare);
  c.Property("OnGetImageIndex", &T::OnGetImageIndex, &T::SetOnGetImageIndex);
  c.Property("OnGetSelectedIndex", &T::OnGetSelectedIndex, &T::SetOnGetSelectedIndex);
  c.Property("OnTreeViewChange", &T::OnTreeViewChange, &T::SetOnTreeViewChange);
}

TdxBarTreeViewCombo::TdxBarTreeViewCombo(TComponent* AOwner) : TCustomdxBarCombo(AOwner) {
  // Items are made by their form (the manager's owner) before the manager takes them.
  TComponent* form = BarManager() ? BarManager()->Owner() : Owner();
  FTreeView = new TdxBarTreeView(this, this, true);
  // The nodes live in the tree's window: it is made under the form that owns the manager.
  if (auto* parent = dynamic_cast<TWinControl*>(form); parent && !(BarManager() && BarManager()->IsDesigning()))
    FTreeView->SetParent(parent);
  LoadItemGlyphResource(this, "DXBARTREEVIEWCOMBO");
  SetShowEditor(false);
}

TdxBarTreeViewCombo::~TdxBarTreeViewCombo() {
  if (FTreeView) {
    TdxBarTreeView* t = FTreeView;
    // Cleared before the delete because the tree's destructor calls back into TreeViewGone.
    // Deleting here, and not leaving it to the owner's clean-up, means that call still meets a
    // whole combo.
    FTreeView = nullptr;
    FSelectedNode = nullptr;
    delete t;
  }
}

// Reached from the tree's destructor and from Notification, possibly both for one tree, so it must
// stay harmless when repeated.
void TdxBarTreeViewCombo::TreeViewGone() {
  FTreeView = nullptr;
  FSelectedNode = nullptr;
}

void TdxBarTreeViewCombo::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomdxBarCombo::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FTreeView) TreeViewGone();
}

void TdxBarTreeViewCombo::Loaded() {
  TCustomdxBarCombo::Loaded();
  // The nodes read wait for the tree's window; the text read is matched against them.
  if (FTreeView && FTreeView->Parent()) FTreeView->HandleNeeded();
  if (FHasLoadedText) {
    // A separate flag marks that a text was read. SetText has to run after the inherited Loaded,
    // since while loading it would just store the value again.
    FHasLoadedText = false;
    String t = FLoadedText;
    FLoadedText.clear();
    SetText(t);
  }
}

// Smaller values are raised, not refused: 40 is stored as 100.
void TdxBarTreeViewCombo::SetDropDownHeight(Integer Value) { FDropDownHeight = std::max(Value, kMinDropDownSize); }
void TdxBarTreeViewCombo::SetDropDownWidth(Integer Value) { FDropDownWidth = std::max(Value, kMinDropDownSize); }

// Decides both whether DrawInterior paints images and whether ControlHeight makes room for them,
// so the two agree.
bool TdxBarTreeViewCombo::HasEditImages() const { return FShowImageInEdit && (Images() || StateImages()); }

void TdxBarTreeViewCombo::SetShowImageInEdit(bool Value) {
  if (FShowImageInEdit == Value) return;
  FShowImageInEdit = Value;
  if (Images() || StateImages()) RefreshBarsOfKinds(AllBarKinds);
}

TCustomImageList* TdxBarTreeViewCombo::Images() const { return FTreeView ? FTreeView->Images() : nullptr; }
TCustomImageList* TdxBarTreeViewCombo::StateImages() const { return FTreeView ? FTreeView->StateImages() : nullptr; }

// A tree with a window tells of its new images itself (also when given them directly).
void TdxBarTreeViewCombo::SetImages(TCustomImageList* Value) {
  if (!FTreeView) return;
  FTreeView->SetImages(Value);
  if (!IsLoading() && !FTreeView->HandleAllocated()) RefreshBarsOfKinds(AllBarKinds);
}

void TdxBarTreeViewCombo::SetStateImages(TCustomImageList* Value) {
  if (!FTreeView) return;
  FTreeView->SetStateImages(Value);
  if (!IsLoading() && !FTreeView->HandleAllocated()) RefreshBarsOfKinds(AllBarKinds);
}

// Once the tree is gone, the forwarding getters fall back to the registered defaults or to null,
// and the setters do nothing.
Integer TdxBarTreeViewCombo::Indent() const { return FTreeView ? FTreeView->Indent() : 19; }
void TdxBarTreeViewCombo::SetIndent(Integer Value) {
  if (FTreeView) FTreeView->SetIndent(Value);
}
TTreeNodes* TdxBarTreeViewCombo::Items() const { return FTreeView ? FTreeView->Items() : nullptr; }
bool TdxBarTreeViewCombo::ShowButtons() const { return !FTreeView || FTreeView->ShowButtons(); }
void TdxBarTreeViewCombo::SetShowButtons(bool Value) {
  if (FTreeView) FTreeView->SetShowButtons(Value);
}
bool TdxBarTreeViewCombo::ShowLines() const { return !FTreeView || FTreeView->ShowLines(); }
void TdxBarTreeViewCombo::SetShowLines(bool Value) {
  if (FTreeView) FTreeView->SetShowLines(Value);
}
bool TdxBarTreeViewCombo::ShowRoot() const { return !FTreeView || FTreeView->ShowRoot(); }
void TdxBarTreeViewCombo::SetShowRoot(bool Value) {
  if (FTreeView) FTreeView->SetShowRoot(Value);
}

TSortType TdxBarTreeViewCombo::SortType() const { return FTreeView ? FTreeView->SortType() : stNone; }
void TdxBarTreeViewCombo::SetSortType(TSortType Value) {
  if (FTreeView) FTreeView->SetSortType(Value);
}

// Walks the nodes in tree order, parents before children, and returns the first match, so of two
// nodes named "Blue" the upper one wins. Without a window it returns null instead of creating one.
TTreeNode* TdxBarTreeViewCombo::FindNodeByText(const String& Value) const {
  if (!FTreeView || !FTreeView->HandleAllocated()) return nullptr;
  for (TTreeNode* n = FTreeView->Items()->GetFirstNode(); n; n = n->GetNext())
    if (SameTextNoCase(n->Text(), Value)) return n;
  return nullptr;
}

void TdxBarTreeViewCombo::SetText(const String& Value) {
  // The comparison is exact, so setting the same text keeps the chosen node even when an earlier
  // node shares that text. A change of case alone goes through.
  if (Value == Text()) return;
  if (IsLoading()) {
    FLoadedText = Value;
    FHasLoadedText = true;
    return;
  }
  // Text that matches no node is still accepted and leaves no node chosen. While
  // SelectedNodeChanged runs the node is already known, and searching by text could switch to an
  // earlier node with the same text.
  if (!FApplyingNode) FSelectedNode = FindNodeByText(Value);
  TCustomdxBarCombo::SetText(Value);
}

void TdxBarTreeViewCombo::SetSelectedNode(TTreeNode* Value) {
  FSelectedNode = Value;
  SelectedNodeChanged();
}

void TdxBarTreeViewCombo::SelectedNodeChanged() {
  // Setting the text or calling Change can run handlers that destroy the combo, so its fields are
  // touched afterwards only if the guard says it still lives.
  TObjectLinkGuard self(this);
  {
    FApplyingNode = true;
    TdxBarFinally done{[this, &self] {
      if (self.Alive()) FApplyingNode = false;
    }};
    String t = FSelectedNode ? FSelectedNode->Text() : String();
    // A new node can carry the same text as the old one but other images. The text is then left
    // alone, yet Change still reports the new choice.
    if (t != Text())
      TCustomdxBarCombo::SetText(t);
    else
      Change();
  }
  if (self.Alive()) RepaintLinkControls();
}

void TdxBarTreeViewCombo::NodeDeleted(TTreeNode* Node) {
  // Only the pointer is dropped; the combo's text stays as it was.
  if (Node == FSelectedNode) FSelectedNode = nullptr;
}

// Shared by both trees. OnCanSelectNode may refuse the node, and without a handler the node is
// accepted. From the drop-down the node itself becomes the chosen one, after closing. From the
// dialog only its text is passed on.
void TdxBarTreeViewCombo::ChooseNode(TdxBarTreeView* Sender) {
  TTreeNode* node = Sender ? Sender->Selected() : nullptr;
  if (!node) return;
  bool can = true;
  if (FOnCanSelectNode.Assigned()) FOnCanSelectNode(this, node, can);
  if (!can) return;
  // The dialog's nodes are copies that die with the form, so SetText has to find the matching node
  // in the drop-down. FDialogChosen tells DoClick that the choice has already been asked about and
  // applied.
  if (Sender == FDialogTree) {
    FDialogChosen = true;
    SetText(node->Text());
    if (FDialogForm) FDialogForm->SetModalResult(mrOk);
    return;
  }
  TObjectLinkGuard self(this);
  if (TdxBarItemControl* c = ActiveControl())
    // A copy shown in a mark's popup goes with the popup: the use is the toolbar link's.
    if (TdxBarItemLink* l = c->ItemLink()) l->GetSourceLink()->UpdateRecentUsage(true);
  CloseDropDown();
  if (self.Alive()) SetSelectedNode(node);
}

void TdxBarTreeViewCombo::CloseDropDown() {
  TdxBarItemControl* c = ActiveControl();
  if (!c) return;
  TObjectLinkGuard self(this), control(c);
  // Read now, because closing the menus may destroy the control. The bar has no guard of its own,
  // hence the IsBarControlAlive test further down.
  TCustomdxBarControl* bar = c->Parent();
  CloseActiveBarMenus();
  if (self.Alive() && control.Alive())
    if (auto* combo = dynamic_cast<TCustomdxBarComboControl*>(c); combo && combo->IsDroppedDown())
      combo->SetDroppedDown(false);
  // A toolbar holding the combo in keyboard mode ends it too, as after a pick from a list.
  if (self.Alive() && bar && IsBarControlAlive(bar) && bar->Active()) bar->CloseBar();
}

bool TdxBarTreeViewCombo::CheckKeyForDropDownWindow(Word Key, TShiftState Shift) {
  // Enter counts as a key for the drop-down, whose WM_KEYDOWN handling chooses the node.
  return TCustomdxBarCombo::CheckKeyForDropDownWindow(Key, Shift) || Key == VK_RETURN;
}

HWND TdxBarTreeViewCombo::DropDownWindow() {
  HWND w = TCustomdxBarCombo::DropDownWindow();
  if (w || !FTreeView) return w;
  return FTreeView->Handle();
}

void TdxBarTreeViewCombo::DropDown(Integer X, Integer Y) {
  if (!FTreeView) return;
  TdxBarItemControl* c = ActiveControl();
  ApplyEditLook(FTreeView);
  // Asking for the handle creates the window if needed. This has to come before the searches
  // below, since FindNodeByText finds nothing without a window.
  HWND w = FTreeView->Handle();
  SetWindowPos(w, nullptr, 0, 0, FDropDownWidth, FDropDownHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (FFullExpand)
    for (TTreeNode* n = FTreeView->Items()->GetFirstNode(); n; n = n->GetNext()) n->Expand(false);
  auto* e = dynamic_cast<TdxBarWinControl*>(c);
  String edited = e && e->Editing() && e->EditWindowHandle() ? e->GetEditText() : Text();
  if (edited != Text())
    if (TTreeNode* n = FindNodeByText(edited)) FTreeView->SetSelected(n);
  if (!FTreeView->Selected()) {
    if (TTreeNode* show = FSelectedNode ? FSelectedNode : FindNodeByText(Text())) {
      FTreeView->SetSelected(show);
      show->MakeVisible();
    } else if (TTreeNode* first = FTreeView->Items()->GetFirstNode()) {
      // Nothing to choose yet: the keys start from the first node, which stays unchosen.
      first->SetFocused(true);
      first->MakeVisible();
    }
  } else {
    FTreeView->Selected()->MakeVisible();
  }
  if (c) SetClickItemLink(c->ItemLink());
  TCustomdxBarCombo::DropDown(X, Y);
  // The drop-down shows the chosen node.
  if (TTreeNode* n = FSelectedNode ? FSelectedNode : FindNodeByText(Text())) {
    FTreeView->SetSelected(n);
    n->MakeVisible();
  }
}

void TdxBarTreeViewCombo::CloseUp() {
  // A drop-down closed while a mouse button is down would otherwise keep the capture while hidden.
  // Releasing it also resets the close button through WM_CAPTURECHANGED. HandleAllocated is tested
  // first so that closing does not create a window.
  if (FTreeView && FTreeView->HandleAllocated() && GetCapture() == FTreeView->Handle()) ReleaseCapture();
  TCustomdxBarCombo::CloseUp();
}

void TdxBarTreeViewCombo::DrawInterior(TdxBarItemControl* AItemControl, TCanvas* ACanvas, TdxBarItemLink* ALink,
                                       const TRect& R) {
  if (!HasEditImages() || !ACanvas) {
    TCustomdxBarCombo::DrawInterior(AItemControl, ACanvas, ALink, R);
    return;
  }
  auto* e = dynamic_cast<TdxBarWinControl*>(AItemControl);
  // An item can have several links. Only the one being edited shows the tree's highlighted node
  // and the typed text; the others show the chosen node and Text().
  bool editing = e && e->Editing() && e->EditWindowHandle() && e->ItemLink() == ALink;
  TTreeNode* node = editing && FTreeView ? FTreeView->Selected() : FSelectedNode;
  if (FTreeView) FTreeView->AskImages(node);
  ACanvas->FillRect(R);
  // Running left edge of the contents. With R.left 0 and both lists 16 wide, the state image is
  // drawn at 1, the node image at 17, left then becomes 36 and the text starts at 38.
  Integer left = R.left + 1;
  TCustomImageList* states = StateImages();
  TCustomImageList* images = Images();
  if (states && node && node->StateIndex() >= 0 && node->StateIndex() < states->Count()) {
    states->Draw(ACanvas, left, R.top + (R.bottom - R.top - states->Height()) / 2, node->StateIndex(), true);
    left += states->Width();
  }
  if (images) {
    // The selected image is preferred, then the normal one, each only if its index exists in the
    // list. With neither, nothing is drawn, but the room is still taken so that the text does not
    // shift. A missing state image takes no room.
    Integer index = -1;
    if (node && node->SelectedIndex() >= 0 && node->SelectedIndex() < images->Count())
      index = node->SelectedIndex();
    else if (node && node->ImageIndex() >= 0 && node->ImageIndex() < images->Count())
      index = node->ImageIndex();
    if (index >= 0) images->Draw(ACanvas, left, R.top + (R.bottom - R.top - images->Height()) / 2, index, true);
    left += images->Width() + 3;
  }
  String text = editing ? e->GetEditText() : Text();
  TRect tr{left + 2, R.top, R.right - 2, R.bottom};
  SetBkMode(ACanvas->Handle(), TRANSPARENT);
  DrawText(ACanvas->Handle(), text.c_str(), static_cast<int>(text.size()), &tr,
           DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
}

void TdxBarTreeViewCombo::DoClick() {
  TCustomdxBarCombo::DoClick();
  // An assigned OnClick handler replaces the built-in dialog.
  if (OnClick().Assigned() || ReadOnly() || !FTreeView) return;
  std::unique_ptr<TForm> form(CreateForm<TForm>(nullptr));
  form->SetCaption(SelectItemDialogCaption());
  form->SetPosition(poScreenCenter);
  if (FAllowResizing) {
    form->SetBorderStyle(bsSizeable);
    form->SetBorderIcons(TBorderIcons{});
  } else {
    form->SetBorderStyle(bsDialog);
  }
  if (BarManager() && BarManager()->Font()) form->Font()->Assign(BarManager()->Font());
  TSize zero = MeasureTextInFont(form->Font(), "0");
  // Button width, button height and margin all scale with the font. A digit of 6 by 13 gives w =
  // 72, h = 22 (65 / 3, rounded by MulDiv) and m = 5.
  Integer w = 12 * zero.cx, h = MulDiv(zero.cy, 5, 3), m = h / 4;
  auto* tree = new TdxBarTreeView(form.get(), this, false);
  tree->SetParent(form.get());
  tree->SetReadOnly(true);
  tree->SetImages(Images());
  tree->SetStateImages(StateImages());
  tree->SetIndent(Indent());
  tree->SetShowButtons(ShowButtons());
  tree->SetShowLines(ShowLines());
  tree->SetShowRoot(ShowRoot());
  tree->SetVisible(true);
  // The nodes, level by level as they stand in the drop-down.
  std::vector<TTreeNode*> parents;
  for (TTreeNode* n = FTreeView->Items()->GetFirstNode(); n; n = n->GetNext()) {
    // Cuts the path back to the node's ancestors. For a node at level 2 two entries stay, the last
    // being its parent's copy; at level 0 the list is empty and the copy becomes a root. This
    // relies on GetNext visiting parents before their children.
    parents.resize(static_cast<size_t>(n->Level()));
    TTreeNode* copy = tree->Items()->AddChildObject(parents.empty() ? nullptr : parents.back(), n->Text(), n->Data());
    if (!copy) break;
    copy->SetImageIndex(n->ImageIndex());
    copy->SetSelectedIndex(n->SelectedIndex());
    copy->SetStateIndex(n->StateIndex());
    copy->SetOverlayIndex(n->OverlayIndex());
    parents.push_back(copy);
  }
  tree->SetSortType(SortType());
  RECT client{};
  if (FTreeView->HandleAllocated()) {
    // The drop-down takes its stored size only when it opens: give it that size first, so that a
    // size set before any opening is the one the list shows and the one kept afterwards.
    HWND drop = FTreeView->Handle();
    RECT now{};
    GetWindowRect(drop, &now);
    if (!IsWindowVisible(drop) && (now.right - now.left != FDropDownWidth || now.bottom - now.top != FDropDownHeight))
      SetWindowPos(drop, nullptr, 0, 0, FDropDownWidth, FDropDownHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::GetClientRect(drop, &client);
  }
  // Falls back to the stored size when the drop-down has no window or an empty client area.
  Integer lw = client.right > 0 ? client.right : FDropDownWidth, lh = client.bottom > 0 ? client.bottom : FDropDownHeight;
  // The list shows as much as the drop-down does: its frame comes around that.
  tree->SetClientWidth(lw);
  tree->SetClientHeight(lh);
  // Mirrors the layout function below. With a tree 150 wide, w = 72 and m = 5 the client width is
  // 237, from which layout gets 237 - 72 - 15 = 150 back.
  form->SetClientWidth(tree->Width() + w + 3 * m);
  form->SetClientHeight(tree->Height() + 2 * m);
  auto* ok = new TButton(form.get());
  ok->SetParent(form.get());
  ok->SetCaption(DialogOKText());
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  auto* cancel = new TButton(form.get());
  cancel->SetParent(form.get());
  cancel->SetCaption(DialogCancelText());
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  // The controls are captured as plain pointers, which holds because the form owns them and also
  // runs this handler. The lower limit of 0 prevents negative sizes when the form is made very
  // small.
  auto layout = [=, f = form.get()](TObject*) {
    Integer cw = f->ClientWidth(), ch = f->ClientHeight();
    tree->SetBounds(m, m, std::max(cw - w - 3 * m, 0), std::max(ch - 2 * m, 0));
    ok->SetBounds(cw - m - w, m, w, h);
    cancel->SetBounds(cw - m - w, 2 * m + h, w, h);
  };
  layout(nullptr);
  form->SetOnResize(layout);
  if (FFullExpand)
    for (TTreeNode* n = tree->Items()->GetFirstNode(); n; n = n->GetNext()) n->Expand(false);
  // Searched among the copies, because FSelectedNode and FindNodeByText belong to the drop-down's
  // tree.
  TTreeNode* match = nullptr;
  for (TTreeNode* n = tree->Items()->GetFirstNode(); n && !match; n = n->GetNext())
    if (SameTextNoCase(n->Text(), Text())) match = n;
  if (match) {
    tree->SetSelected(match);
    match->MakeVisible();
  } else if (TTreeNode* first = tree->Items()->GetFirstNode()) {
    first->SetFocused(true);
    first->MakeVisible();
  }
  FDialogForm = form.get();
  FDialogTree = tree;
  FDialogChosen = false;
  TObjectLinkGuard self(this);
  // Runs on every way out, before the form and its tree are freed, so ChooseNode cannot compare
  // against a dead dialog tree. It is skipped if the combo was destroyed during the modal loop.
  TdxBarFinally forget{[this, &self] {
    if (!self.Alive()) return;
    FDialogForm = nullptr;
    FDialogTree = nullptr;
  }};
  TModalResult result = form->ShowModal();
  if (!self.Alive()) return;
  // Covers the OK button, which closes the form without passing through ChooseNode, so
  // OnCanSelectNode is asked here. A refusal leaves the text unchanged, but the dialog is already
  // closed.
  if (result == mrOk && !FDialogChosen && tree->Selected()) {
    TTreeNode* chosen = tree->Selected();
    bool can = true;
    if (FOnCanSelectNode.Assigned()) FOnCanSelectNode(this, chosen, can);
    if (can && self.Alive() && chosen->Text() != Text()) SetText(chosen->Text());
  }
  if (!self.Alive() || !FTreeView) return;
  RECT dc{};
  ::GetClientRect(tree->Handle(), &dc);
  if (FTreeView->HandleAllocated() && dc.right > 0 && dc.bottom > 0) {
    RECT wr{}, cr{};
    GetWindowRect(FTreeView->Handle(), &wr);
    ::GetClientRect(FTreeView->Handle(), &cr);
    // Gives the drop-down the client size the dialog's list ended with, whichever button closed
    // it. The drop-down's own frame is added: a list 200 wide and a drop-down window of 152 with a
    // client width of 148 give 200 + 4 = 204.
    SetWindowPos(FTreeView->Handle(), nullptr, 0, 0, dc.right + (wr.right - wr.left - cr.right),
                 dc.bottom + (wr.bottom - wr.top - cr.bottom), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    FDropDownWidth = std::max<Integer>(dc.right + (wr.right - wr.left - cr.right), kMinDropDownSize);
    FDropDownHeight = std::max<Integer>(dc.bottom + (wr.bottom - wr.top - cr.bottom), kMinDropDownSize);
  }
}

// ---------------------------------------------------------------------------------------------
// The combo's control

TdxBarTreeViewCombo* TdxBarTreeViewComboControl::TreeCombo() const {
  return dynamic_cast<TdxBarTreeViewCombo*>(Item());
}

Integer TdxBarTreeViewComboControl::ControlHeight() {
  Integer h = TCustomdxBarComboControl::ControlHeight();
  TdxBarTreeViewCombo* c = TreeCombo();
  // A rotated control or one without edit images keeps the inherited height.
  if (IsRotated() || !c || !c->HasEditImages()) return h;
  Integer images = c->Images() ? c->Images()->Height() : 0;
  Integer states = c->StateImages() ? c->StateImages()->Height() : 0;
  // The taller list decides, plus 6 pixels: 16-pixel images ask for 22, which counts only if the
  // inherited height is less.
  return std::max(h, std::max(images, states) + 6);
}
