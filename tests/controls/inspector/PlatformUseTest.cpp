// What the inspector family needs of the window layer: window bars shown disabled, the thumb's
// track position, the roll marker's region and cursors, the drop-down as a top-level top-most
// window that closes when the application is deactivated, edits re-created with their text, and
// the row hints after the hint pause.
#include "InspectorFixture.h"
#include "NxEdit.h"
#include "NxFlyoutControl.h"
#include "NxInspector.h"
#include "NxPropertyItemClasses.h"
#include "StdCtl.h"

class InspectorPlatform : public TInspectorTest {
public:
  void SetUp() override {
    TInspectorTest::SetUp();
    InitializeNxInspector();
  }
};

TEST_F(InspectorPlatform, WindowBarDisabledRatherThanHidden) {
  auto* f = NewForm();
  auto* s = Add<TNxScrollControl>(f, 0, 0, 100, 100);
  ShowAndPaint(f);
  auto* bar = s->VertScrollBar();
  bar->SetMax(10);
  bar->SetAutoHide(false);
  bar->SetMax(0);
  SCROLLBARINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetScrollBarInfo(s->Handle(), OBJID_VSCROLL, &info));
  EXPECT_FALSE(info.rgstate[0] & STATE_SYSTEM_INVISIBLE);
  EXPECT_TRUE(info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE);
  bar->SetAutoHide(true);
  bar->SetMax(0);
  bar->SetMax(-1);
  ASSERT_TRUE(GetScrollBarInfo(s->Handle(), OBJID_VSCROLL, &info));
  EXPECT_TRUE(info.rgstate[0] & STATE_SYSTEM_INVISIBLE);
}

TEST_F(InspectorPlatform, ThumbTrackFollowsTheWindowBar) {
  auto* f = NewForm();
  auto* s = Add<TNxScrollControl>(f, 0, 0, 100, 100);
  ShowAndPaint(f);
  s->VertScrollBar()->SetMax(50);
  s->VertScrollBar()->SetPageSize(10);
  // drag the window bar's thumb down and watch the position follow while tracking
  SCROLLBARINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetScrollBarInfo(s->Handle(), OBJID_VSCROLL, &info));
  POINT from{(info.rcScrollBar.left + info.rcScrollBar.right) / 2, info.rcScrollBar.top + info.xyThumbTop + 2};
  POINT to{from.x, from.y + 30};
  FDisplay.Drag(from, to);
  Pump();
  EXPECT_GT(s->VertScrollBar()->Position(), 5);
}

TEST_F(InspectorPlatform, RollMarkerRegionAndCursors) {
  auto* f = NewForm();
  auto* s = Add<TNxScrollControl>(f, 0, 0, 100, 100);
  ShowAndPaint(f);
  for (Integer id : {Integer(crRoll), Integer(crRollUp), Integer(crRollDown), Integer(crReversedArrow)}) {
    if (id == crReversedArrow) delete new TNxEdit(f);  // an edit loads its cursor
    EXPECT_NE(Screen->Cursors(id), Screen->Cursors(crDefault)) << id;
  }
  s->RollShadow()->ShowAt(TPoint{200, 200});
  HWND h = s->RollShadow()->Handle();
  EXPECT_TRUE(GetWindowLong(h, GWL_EXSTYLE) & WS_EX_TOPMOST);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(h, rgn), ERROR);
  EXPECT_TRUE(PtInRegion(rgn, 7, 3));    // the up arrow
  EXPECT_TRUE(PtInRegion(rgn, 7, 11));   // the dot
  EXPECT_TRUE(PtInRegion(rgn, 6, 18));   // the down arrow
  EXPECT_FALSE(PtInRegion(rgn, 13, 11)); // beside the dot
  EXPECT_FALSE(PtInRegion(rgn, 20, 20));
  DeleteObject(rgn);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 193);
  EXPECT_EQ(r.top, 189);
}

TEST_F(InspectorPlatform, DropDownIsATopLevelTopMostWindowClosedByDeactivation) {
  auto* f = NewForm();
  auto* c = Add<TNxComboBox>(f, 10, 10, 120, 20);
  c->Items()->Add("a");
  c->Items()->Add("b");
  Integer closeUps = 0;
  c->SetOnCloseUp(TNotifyEvent([&](TObject*) { ++closeUps; }));
  ShowAndPaint(f);
  c->SetDroppedDown(true);
  HWND h = c->List()->Handle();
  EXPECT_EQ(GetParent(h), GetDesktopWindow());  // a top-level window: no control is its parent
  EXPECT_TRUE(GetWindowLong(h, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetCapture(), h);
  SetActiveWindow(nullptr);  // the application loses activation
  Pump();
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(closeUps, 1);
  EXPECT_NE(GetCapture(), h);
}

TEST_F(InspectorPlatform, RecreatedEditKeepsTextMarginsAndAlignment) {
  auto* f = NewForm();
  auto* e = Add<TNxEdit>(f, 10, 10, 121, 20);
  ShowAndPaint(f);
  e->SetText("keep me");
  HWND before = e->Handle();
  e->InnerMargins()->SetLeft(5);  // re-creates the window
  e->SetAlignment(taRightJustify);
  TBitmap glyph;
  glyph.SetSize(8, 8);
  e->SetGlyph(&glyph);
  Pump();
  EXPECT_NE(e->Handle(), before);
  EXPECT_EQ(e->Text(), "keep me");
  EXPECT_EQ(e->EditRect().left, 5 + 8 + 4);
  EXPECT_TRUE(GetWindowLong(e->Handle(), GWL_STYLE) & ES_RIGHT);
  RECT r{};
  SendMessage(e->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, e->EditRect().left);
  // every change raises the change event, and undo brings the text back
  Integer changes = 0;
  e->SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
  e->SetFocus();
  e->SelectAll();
  FDisplay.Type("x");
  Pump();
  EXPECT_EQ(e->Text(), "x");
  EXPECT_EQ(changes, 1);
  e->Undo();
  EXPECT_EQ(e->Text(), "keep me");
  EXPECT_EQ(changes, 2);
}

TEST_F(InspectorPlatform, AnEditFramesItsBorderWidthAndRepaintsWhenMoved) {
  auto* f = NewForm();
  auto* e = Add<TNxEdit>(f, 10, 10, 121, 24);
  e->SetColor(clYellow);
  e->SetBorderWidth(3);
  ShowAndPaint(f);
  // Stale pixels over the whole edit; a paint with nothing to update frames only the rings.
  auto stain = [&] {
    HDC dc = GetDC(e->Handle());
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r = e->ClientRect();
    FillRect(dc, &r, red);
    DeleteObject(red);
    ReleaseDC(e->Handle(), dc);
  };
  stain();
  e->Perform(WM_PAINT, 0, 0);
  SaveSnap(e, "nxedit-rings");
  for (int x : {0, 1, 2}) EXPECT_EQ(ScreenAt(e, x, 12), RGB(255, 255, 0)) << x;
  EXPECT_EQ(ScreenAt(e, 3, 12), RGB(255, 0, 0)) << "three rings, no more";
  e->SetBorderWidth(0);
  Pump();
  stain();
  e->Perform(WM_PAINT, 0, 0);
  EXPECT_EQ(ScreenAt(e, 0, 12), RGB(255, 0, 0)) << "no border width, no rings";

  // Moved without a redraw by the window layer, as a host moving its editor does.
  stain();
  SetWindowPos(e->Handle(), nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  Pump();
  SaveSnap(e, "nxedit-moved");
  EXPECT_EQ(ScreenAt(e, 60, 12), RGB(255, 255, 0)) << "moved, the edit is painted again";
}

TEST_F(InspectorPlatform, RowHintAfterThePause) {
  auto* f = NewForm(300, 300);
  auto* insp = Add<TNxInspector>(f, 0, 0, 245, 200);
  auto* cat = new TNxTextItem(f);
  cat->SetParentComponent(insp);
  cat->SetCaption("cat");
  auto* a = new TNxTextItem(f);
  a->SetParentComponent(cat);
  a->SetCaption("hinted");
  a->SetHint("What this row sets");
  a->SetShowHint(true);
  ShowAndPaint(f);
  MoveTo(insp, 40, a->RowTop() + 5);
  EXPECT_TRUE(insp->HintShowTimer()->Enabled());
  EXPECT_FALSE(insp->HintWindow()->HandleAllocated() && IsWindowVisible(insp->HintWindow()->Handle()));
  Advance(Application->HintPause());
  ASSERT_TRUE(insp->HintWindow()->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(insp->HintWindow()->Handle()));
  EXPECT_EQ(insp->HintWindow()->Item, a);
  // placed at the cursor, no wider than the inspector's client area
  RECT r{};
  GetWindowRect(insp->HintWindow()->Handle(), &r);
  const TPoint cursor = insp->ClientToScreen(TPoint{40, a->RowTop() + 5});
  EXPECT_EQ(r.left, cursor.x);
  EXPECT_EQ(r.top, cursor.y);
  EXPECT_LE(r.right - r.left, insp->ClientWidth());
  Advance(Application->HintHidePause());
  EXPECT_FALSE(IsWindowVisible(insp->HintWindow()->Handle()));
  // a hint longer than the client area wraps inside its width
  a->SetHint("What this row sets, told at such length that the words go on well past the inspector's width");
  MoveTo(insp, 40, cat->RowTop() + 5);
  MoveTo(insp, 41, a->RowTop() + 5);
  Advance(Application->HintPause());
  ASSERT_TRUE(IsWindowVisible(insp->HintWindow()->Handle()));
  GetWindowRect(insp->HintWindow()->Handle(), &r);
  EXPECT_LE(r.right - r.left, insp->ClientWidth());
  EXPECT_GT(r.bottom - r.top, 2 * insp->Canvas()->TextHeight("Wg"));
  Advance(Application->HintHidePause());
  MoveTo(insp, 40, cat->RowTop() + 5);  // a row without a hint cancels
  EXPECT_FALSE(insp->HintShowTimer()->Enabled());
}

// A drop-down list shows the arrow over its text, and keeps it as the mouse moves; the select-all
// edge shows the reversed arrow in either style.
TEST_F(InspectorPlatform, ADropDownListKeepsItsArrowCursor) {
  auto* f = NewForm();
  auto* e = Add<TNxPopupEdit>(f, 10, 10, 121, 20);
  ShowAndPaint(f);
  for (TDropDownStyle style : {dsDropDownList, dsDropDown}) {
    e->SetStyle(style);
    const TCursor text = style == dsDropDownList ? crArrow : crDefault;
    EXPECT_EQ(e->Cursor(), text);
    for (int x : {30, 1, 40}) {
      MoveTo(e, x, 8);
      EXPECT_EQ(e->Cursor(), x <= 2 ? crReversedArrow : text) << style << " at " << x;
    }
  }
}

// Losing the focus cancels the row hint, shown or waiting to show.
TEST_F(InspectorPlatform, FocusLossCancelsTheRowHint) {
  auto* f = NewForm(300, 300);
  auto* insp = Add<TNxInspector>(f, 0, 0, 245, 200);
  auto* other = Add<TEdit>(f, 0, 240, 100, 20);
  auto* cat = new TNxTextItem(f);
  cat->SetParentComponent(insp);
  cat->SetCaption("cat");
  auto* a = new TNxTextItem(f);
  a->SetParentComponent(cat);
  a->SetCaption("hinted");
  a->SetHint("What this row sets");
  a->SetShowHint(true);
  ShowAndPaint(f);
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "shown" : "waiting");
    insp->SetFocus();
    Pump();
    MoveTo(insp, 40, cat->RowTop() + 5);
    MoveTo(insp, 40, a->RowTop() + 5);
    ASSERT_TRUE(insp->HintShowTimer()->Enabled());
    if (shown) {
      Advance(Application->HintPause());
      ASSERT_TRUE(IsWindowVisible(insp->HintWindow()->Handle()));
    }
    other->SetFocus();
    Pump();
    EXPECT_FALSE(insp->HintShowTimer()->Enabled());
    EXPECT_FALSE(insp->HintHideTimer()->Enabled());
    EXPECT_EQ(insp->HintWindow()->Item, nullptr);
    EXPECT_FALSE(insp->HintWindow()->HandleAllocated() && IsWindowVisible(insp->HintWindow()->Handle()));
  }
}
