// The size a wrapping toolbar takes for a length asked along its other axis: a floating bar whose
// top or bottom edge the pointer drags grows taller by narrowing into more rows, and a vertical
// multi-line bar asked for a width spreads its links into more columns.
#include "BarsTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

class BarWrappedSizeTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(20, 20, 640, 480);
    Manager = new TdxBarManager(Form);
    Bar = Manager->Bars()->Add();
    Bar->SetName("Tools");
    Bar->SetCaption("Tools");
    for (const char* name : {"Cut", "Copy", "Paste", "Undo", "Redo", "Find"}) {
      auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
      b->SetName(name);
      b->SetCaption(name);
      b->SetPaintStyle(psCaption);
      Bar->ItemLinks()->AddItemLink(b);
    }
  }
  void TearDown() override {
    delete Form;
    TBarsTest::TearDown();
  }
  void Show(TdxBarDockingStyle Style) {
    Bar->SetDockingStyle(Style);
    Bar->SetFloatLeft(200);
    Bar->SetFloatTop(300);
    Bar->SetVisible(true);
    Form->Show();
    Pump();
  }
  // The distinct tops (Vertical: lefts) of the link rectangles: the rows (columns) they stand in.
  std::set<Integer> Lines(bool Vertical) const {
    std::set<Integer> r;
    for (Integer i = 0; i < Bar->ItemLinks()->Count(); ++i) {
      TRect ir = Bar->ItemLinks()->GetLink(i)->ItemRect();
      r.insert(Vertical ? ir.left : ir.top);
    }
    return r;
  }

  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBar* Bar = nullptr;
};

TEST_F(BarWrappedSizeTest, DraggingAFloatingBarsBottomOrTopEdgeMakesItTaller) {
  Bar->SetFloatClientWidth(1000);  // room for every link in one row
  Show(dsNone);
  TdxBarControl* w = Bar->GetBarControl();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(Lines(false).size(), 1u);
  const Integer row = w->ClientHeight();
  for (Integer edge : {HTBOTTOM, HTTOP}) {
    SCOPED_TRACE(edge);
    RECT wr{};
    GetWindowRect(w->Handle(), &wr);
    const Integer width = wr.right - wr.left, height = wr.bottom - wr.top;
    Integer x = (wr.left + wr.right) / 2, y = edge == HTBOTTOM ? wr.bottom - 1 : wr.top;
    ASSERT_EQ(SendMessage(w->Handle(), WM_NCHITTEST, 0, MAKELPARAM(x, y)), edge);
    // Two rows' worth further out.
    Integer to = edge == HTBOTTOM ? y + 2 * row : y - 2 * row;
    FDisplay.MoveMouse(x, y);
    FDisplay.Press();
    FDisplay.MoveMouse(x, (y + to) / 2);
    FDisplay.MoveMouse(x, to);
    FDisplay.Release();
    Pump();
    RECT now{};
    GetWindowRect(w->Handle(), &now);
    EXPECT_GE(now.bottom - now.top, height + 2 * row);
    EXPECT_LT(now.right - now.left, width);
    EXPECT_GE(Lines(false).size(), 3u);
    // The edge held stays where it was.
    if (edge == HTBOTTOM)
      EXPECT_EQ(now.top, wr.top);
    else
      EXPECT_EQ(now.bottom, wr.bottom);
  }
}

// A floating bar is laid out for its float width: one never given one (0) stands at its
// narrowest, a link a row; a width with room for them all takes one row; one between wraps.
TEST_F(BarWrappedSizeTest, AFloatingBarTakesTheRowsOfItsFloatWidth) {
  const struct {
    Integer FloatWidth;
    size_t Rows;
  } cases[] = {{0, 6}, {1000, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.FloatWidth);
    Bar->SetFloatClientWidth(c.FloatWidth);
    Show(dsNone);
    TdxBarControl* w = Bar->GetBarControl();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Lines(false).size(), c.Rows);
    if (c.Rows == 6) EXPECT_EQ(w->ClientWidth(), w->MinimumWidth(dsNone));
    Bar->SetVisible(false);
    Pump();
  }
  // As wide as three of the links in one row: the six wrap into more rows than one.
  Bar->SetFloatClientWidth(1000);
  Show(dsNone);
  TRect third = Bar->ItemLinks()->GetLink(2)->ItemRect();
  Bar->SetVisible(false);
  Pump();
  Bar->SetFloatClientWidth(third.right);
  Show(dsNone);
  EXPECT_GT(Lines(false).size(), 1u);
  EXPECT_LT(Lines(false).size(), 6u);
}

TEST_F(BarWrappedSizeTest, AVerticalMultiLineBarAskedForAWidthTakesMoreColumns) {
  Bar->SetMultiLine(true);
  Show(dsLeft);
  TdxBarControl* w = Bar->GetBarControl();
  ASSERT_NE(w, nullptr);
  TSize one = w->CalcSizeForHeight(dsLeft, w->MaximumHeight(dsLeft));
  for (Integer columns : {2, 3}) {
    TSize s = w->CalcSizeForWidth(dsLeft, columns * one.cx);
    EXPECT_GE(s.cx, columns * one.cx) << columns;
    EXPECT_LT(s.cy, one.cy) << columns;
  }
  // Asked for no more than one column: one column.
  EXPECT_EQ(w->CalcSizeForWidth(dsLeft, one.cx).cx, one.cx);
}

}  // namespace

namespace {

// A docked multi-line bar keeps its mark's room at the end of every row: the rows it asks the dock
// for are the rows its links are laid out in, and no link falls below the bar.
TEST_F(BarWrappedSizeTest, ADockedMultiLineBarCountsItsRowsWithoutTheMarksRoom) {
  Bar->SetMultiLine(true);
  Show(dsTop);
  TdxBarControl* w = Bar->GetBarControl();
  ASSERT_NE(w, nullptr);
  ASSERT_GT(w->MarkAreaSize(), 0);
  const Integer full = w->MaximumWidth(dsTop);
  Integer checked = 0;
  for (Integer width = full - 3 * w->MarkAreaSize(); width <= full; ++width) {
    SCOPED_TRACE(width);
    Form->SetClientWidth(width);
    Pump();
    ASSERT_EQ(w->ClientWidth(), width - w->BorderWidth(dsTop));
    for (Integer i = 0; i < Bar->ItemLinks()->Count(); ++i) {
      TRect r = Bar->ItemLinks()->GetLink(i)->ItemRect();
      EXPECT_LE(r.bottom, w->ClientHeight()) << i;
      EXPECT_LE(r.right, w->ClientWidth() - w->MarkAreaSize()) << i;
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace

namespace {

// A group wider than any row of a floating bar first opens a row of its own and then breaks inside
// on the second try, in the window as in the size it asked for: the rows fill the window exactly.
TEST_F(BarWrappedSizeTest, AGroupWiderThanARowOpensARowInTheWindowAsInItsSize) {
  TdxBarItemLinks* links = Bar->ItemLinks();
  links->GetLink(1)->SetBeginGroup(true);  // Copy to Find: one group
  Show(dsNone);
  TdxBarControl* w = Bar->GetBarControl();
  ASSERT_NE(w, nullptr);
  auto width = [&](Integer i) { return links->GetLink(i)->Control()->MeasureWidth(); };
  const Integer gap = w->GroupGapBefore(links->GetLink(1));
  ASSERT_GT(gap, 0);
  // Room for Cut and Copy, and for Copy and Paste, but not for the whole group.
  const Integer room = std::max(width(0) + gap + width(1), width(1) + width(2));
  Integer group = 0;
  for (Integer i = 1; i < links->Count(); ++i) group += width(i);
  ASSERT_LT(room, group);
  ASSERT_GT(width(0) + gap + width(1) + width(2), room);  // Paste does not follow Cut and Copy
  Bar->SetFloatClientWidth(room);
  Pump();
  const TRect cut = links->GetLink(0)->ItemRect(), copy = links->GetLink(1)->ItemRect(),
              paste = links->GetLink(2)->ItemRect();
  EXPECT_EQ(copy.left, 0);
  EXPECT_GT(copy.top, cut.top);
  EXPECT_EQ(paste.top, copy.top);
  EXPECT_EQ(paste.left, copy.right);
  Integer bottom = 0;
  for (Integer i = 0; i < links->Count(); ++i) bottom = std::max<Integer>(bottom, links->GetLink(i)->ItemRect().bottom);
  EXPECT_EQ(bottom, w->ClientHeight());
  RECT wr{};
  GetWindowRect(w->Handle(), &wr);
  SaveScreen(TRect{wr.left, wr.top, wr.right, wr.bottom}, "bar-wide-group-rows");
}

}  // namespace
