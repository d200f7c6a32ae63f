// The page control: tabs drawn by the control itself along its top, one child area per page.
#include "ComCtrls.h"

#include <algorithm>

VC_IMPLEMENT_CLASS(TTabSheet) {
  c.Property("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible).Default(true);
}
VC_IMPLEMENT_CLASS(TPageControl) {}

namespace {
constexpr Integer kTabPadding = 6;  // on each side of a tab's text
constexpr Integer kFrame = 2;       // the raised frame around the pages
}  // namespace

// A sheet starts hidden; SetActivePage shows it when its turn comes. With alClient it fills the
// area that AdjustClientRect of the page control leaves below the tabs.
TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetAlign(alClient);
  SetColor(clBtnFace);
  SetVisible(false);
}

// Leaving through SetPageControl takes the sheet out of the page list and hands the active page on
// to a neighbour.
TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

// The sheet leaves its old control first. FPageControl must be set before InsertPage runs, because
// SetActivePage turns away a sheet whose FPageControl is another control.
void TTabSheet::SetPageControl(TPageControl* Value) {
  if (FPageControl == Value) return;
  if (FPageControl) FPageControl->RemovePage(this);
  FPageControl = Value;
  SetParent(Value);
  if (Value) Value->InsertPage(this);
}

void TTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  if (FPageControl) FPageControl->TabsChanged();
}

// Counts pages with hidden tabs too, unlike TabIndex. With pages A, B and C and the tab of B
// hidden, C has page index 2 and tab index 1.
Integer TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  auto& p = FPageControl->FPages;
  auto it = std::find(p.begin(), p.end(), this);
  return it == p.end() ? -1 : static_cast<Integer>(it - p.begin());
}

Integer TTabSheet::TabIndex() const {
  if (!FPageControl || !FTabVisible) return -1;
  Integer n = 0;
  for (TTabSheet* s : FPageControl->FPages) {
    if (s == this) return n;
    if (s->FTabVisible) ++n;
  }
  return -1;
}

void TTabSheet::Dispatch(TMessage& Message) {
  TWinControl::Dispatch(Message);
  // The width of a tab comes from its caption, so a new caption moves the tabs after it.
  if (Message.Msg == CM_TEXTCHANGED && FPageControl) FPageControl->TabsChanged();
}

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks};
  FWidth = 289;
  FHeight = 193;
  SetColor(clBtnFace);
  SetTabStop(true);
}

// Clearing the back pointers makes a later SetPageControl(nullptr) in the sheet's destructor
// return at once instead of calling into a destroyed control.
TPageControl::~TPageControl() {
  for (TTabSheet* s : FPages) s->FPageControl = nullptr;
}

TTabSheet* TPageControl::Pages(Integer Index) const {
  return Index >= 0 && Index < PageCount() ? FPages[static_cast<size_t>(Index)] : nullptr;
}

void TPageControl::InsertPage(TTabSheet* Page) {
  FPages.push_back(Page);
  if (!FActivePage) SetActivePage(Page);
  TabsChanged();
}

// The next page takes over the removed one's index. Of A, B, C, removing B activates C (index 1),
// removing C activates B (min(2, 1) = 1). Removing the last page left gives index -1, for which
// Pages returns null.
void TPageControl::RemovePage(TTabSheet* Page) {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it == FPages.end()) return;
  Integer index = static_cast<Integer>(it - FPages.begin());
  FPages.erase(it);
  if (FActivePage == Page) {
    // Cleared first, so that SetActivePage finds no old page and leaves the departing sheet's
    // visibility alone.
    FActivePage = nullptr;
    if (!ComponentState().Contains(csDestroying))
      SetActivePage(Pages(std::min(index, PageCount() - 1)));
  }
  TabsChanged();
}

// Null is accepted and leaves no active page; a sheet of another control is ignored. The new page
// is shown before the old one is hidden, and OnChange comes last, when FActivePage already holds
// the new page.
void TPageControl::SetActivePage(TTabSheet* Value) {
  if (Value && Value->FPageControl != this) return;
  if (FActivePage == Value) return;
  TTabSheet* old = FActivePage;
  FActivePage = Value;
  if (Value) {
    Value->BringToFront();
    Value->SetVisible(true);
  }
  if (old) old->SetVisible(false);
  Invalidate();
  if (!ComponentState().Contains(csDestroying) && FOnChange.Assigned()) FOnChange(this);
}

void TPageControl::TabsChanged() {
  Realign();
  Invalidate();
}

Integer TPageControl::TabHeight() {
  Canvas()->Font()->Assign(Font());
  return Canvas()->TextHeight("Zg") + 6;
}

// Walks the visible tabs from the left. With texts 30 and 40 pixels wide the tabs are 42 and 52
// wide, so tab 1 runs from 2 + 42 = 44 to 96. An index without a tab gives an empty rectangle.
TRect TPageControl::TabRect(Integer TabIndex) {
  Canvas()->Font()->Assign(Font());
  Integer x = kFrame, n = 0, h = TabHeight();
  for (TTabSheet* s : FPages) {
    if (!s->TabVisible()) continue;
    Integer w = Canvas()->TextWidth(s->Caption()) + 2 * kTabPadding;
    if (n == TabIndex) return TRect{x, kFrame, x + w, kFrame + h};
    x += w;
    ++n;
  }
  return TRect{0, 0, 0, 0};
}

TTabSheet* TPageControl::PageAt(Integer X, Integer Y) {
  for (TTabSheet* s : FPages) {
    Integer t = s->TabIndex();
    if (t < 0) continue;
    TRect r = TabRect(t);
    // Right and bottom are exclusive, so neighbouring tabs do not share a column.
    if (X >= r.left && X < r.right && Y >= r.top && Y < r.bottom) return s;
  }
  return nullptr;
}

// With tabs 19 pixels high the pages start at 2 + 19 + 4 = 25 and keep 4 pixels from the other
// sides; with no visible tab it is 4 all round.
void TPageControl::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  bool anyTab = std::any_of(FPages.begin(), FPages.end(), [](TTabSheet* s) { return s->TabVisible(); });
  Rect.top += anyTab ? kFrame + TabHeight() : 0;
  InflateRect(&Rect, -kFrame - 2, -kFrame - 2);
}

void TPageControl::Paint() {
  TCanvas* c = Canvas();
  TRect client = ClientRect();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(client);
  TRect body = client;
  bool anyTab = std::any_of(FPages.begin(), FPages.end(), [](TTabSheet* s) { return s->TabVisible(); });
  // The frame starts one pixel above the lower edge of the tabs. It is drawn before them, so that
  // the active tab, one pixel longer, can cover the line beneath it.
  if (anyTab) body.top += kFrame + TabHeight() - 1;
  RECT b{body.left, body.top, body.right, body.bottom};
  DrawEdge(c->Handle(), &b, EDGE_RAISED, BF_RECT);
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  for (TTabSheet* s : FPages) {
    Integer t = s->TabIndex();
    if (t < 0) continue;
    TRect r = TabRect(t);
    bool active = s == FActivePage;
    // The active tab stands 2 pixels higher and wider and joins its page without a line.
    RECT e{r.left, r.top + (active ? -2 : 0), r.right, r.bottom + (active ? 1 : 0)};
    if (active) InflateRect(&e, 2, 0);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(TRect{e.left, std::max<Integer>(e.top, 0), e.right, e.bottom});
    DrawEdge(c->Handle(), &e, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | BF_SOFT);
    c->Brush()->SetStyle(bsClear);
    RECT tr{r.left, r.top + (active ? -1 : 1), r.right, r.bottom};
    DrawText(c->Handle(), s->Caption().c_str(), -1, &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (active && Focused()) {
      RECT f{r.left + 3, r.top + 1, r.right - 3, r.bottom - 2};
      ::DrawFocusRect(c->Handle(), &f);
    }
  }
  c->Brush()->SetStyle(bsSolid);
}

void TPageControl::Dispatch(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  // The focus rectangle on the active tab comes and goes with the focus.
  if (Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) Invalidate();
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (TTabSheet* s = PageAt(X, Y)) SetActivePage(s);
}
