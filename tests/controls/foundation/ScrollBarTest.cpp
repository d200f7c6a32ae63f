/*
 * Drives a TcxScrollBar on a shown form with simulated mouse moves, presses and elapsed time, then
 * compares its part rectangles, position, part states and notices with worked-out values. Tests
 * normally get the bar from NewBar, act through PressAt, MoveTo and Tick, and read the result from
 * the bar and its view info. A press leaves the button down until the test releases it. Small
 * descendants of the bar replace its view info or its thumb minimum to show that such overrides
 * are honoured. The last test follows the 3-D look through setters, layouts, the parent and a
 * skin.
 */
#include "ControlTestControl.h"
#include "Streaming.h"
#include "TypInfo.h"

#include <gtest/gtest.h>

namespace {

class ScrollBarTest : public TcxControlsTest {
protected:
  // The form goes before the base class takes its own set-up down, and the bar it owns goes with
  // it.
  void TearDown() override {
    FForm.reset();
    TcxControlsTest::TearDown();
  }
  // A vertical bar with a 200-pixel track between its 17-pixel arrows, on a shown form.
  TcxScrollBar* NewBar(TScrollBarKind Kind = sbVertical) {
    // Assigning a new form destroys the one before it together with its bar, so a test that calls
    // NewBar in a loop must take the new pointer each time and drop the old one.
    FForm = std::make_unique<TForm>(nullptr);
    FForm->AfterConstruction();
    FForm->SetBounds(50, 50, 400, 400);
    auto* bar = new TcxScrollBar(FForm.get());
    bar->SetKind(Kind);
    bar->SetParent(FForm.get());
    if (Kind == sbVertical)
      bar->SetBounds(10, 10, 17, 234);
    else
      bar->SetBounds(10, 10, 234, 17);
    FForm->Show();
    Pump();
    return bar;
  }
  // The pointer is moved first because Press takes no place of its own. The button stays down on
  // return, so a test can drag or hold, and has to call FDisplay.Release itself.
  void PressAt(TControl* C, Integer X, Integer Y) {
    MoveTo(C, X, Y);
    FDisplay.Press();
    Pump();
  }
  std::unique_ptr<TForm> FForm;
};

TEST_F(ScrollBarTest, TheLookAndFeelIsReadAndWrittenWithTheLayout) {
  TcxScrollBar* bar = NewBar();
  ReadComponentFromText("object sbPreview: TcxScrollBar\n  LookAndFeel.Kind = lfFlat\n  Max = 50\nend\n", bar);
  EXPECT_EQ(bar->LookAndFeel()->Kind(), lfFlat);
  EXPECT_EQ(bar->Max(), 50);
  String text = WriteComponentToText(bar);
  EXPECT_NE(text.find("LookAndFeel.Kind = lfFlat"), String::npos) << text;
}

// Everything the bar offers a form can be named in its layout.
TEST_F(ScrollBarTest, ItsSettingsAndEventsAreNamedInLayouts) {
  for (const char* name :
       {"Align", "Anchors", "Constraints", "Ctl3D", "DragCursor", "DragKind", "DragMode", "Enabled", "Kind",
        "LargeChange", "LookAndFeel", "Max", "Min", "PageSize", "ParentCtl3D", "ParentShowHint", "PopupMenu",
        "Position", "ShowHint", "SmallChange", "UnlimitedTracking", "Visible", "OnContextPopup", "OnChange",
        "OnDragDrop", "OnDragOver", "OnEndDock", "OnEndDrag", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress",
        "OnKeyUp", "OnScroll", "OnStartDock", "OnStartDrag"})
    EXPECT_TRUE(IsPublishedProp(TcxScrollBar::StaticClass(), name)) << name;
}

// The 3-D look is kept in a layout only when the bar does not take its parent's.
TEST_F(ScrollBarTest, TheThreeDLookIsStoredOnlyWhenNotTakenFromTheParent) {
  // In each row the reader's parent has the look opposite to the bar's when written. A bar that
  // follows its parent must therefore change its look on reading, and one with its own look must
  // keep it, so a wrongly stored or missing value shows.
  struct {
    const char* Name;
    bool WrittenParent3D, ParentCtl3D, Ctl3D, ReadParent3D;
    bool WantParentCtl3D, Want3D;
  } cases[] = {
      {"follows a flat parent, read under a 3-D one", false, true, false, true, true, true},
      {"follows a 3-D parent, read under a flat one", true, true, true, false, true, false},
      {"its own 3-D look under a flat parent", false, false, true, false, false, true},
      {"its own flat look under a 3-D parent", true, false, false, true, false, false},
  };
  for (auto& c : cases) {
    TForm writer(nullptr), reader(nullptr);
    writer.AfterConstruction();
    reader.AfterConstruction();
    writer.SetCtl3D(c.WrittenParent3D);
    reader.SetCtl3D(c.ReadParent3D);
    auto* bar = new TcxScrollBar(&writer);
    bar->SetParent(&writer);
    // Setting the look also ends the following of the parent, which the check on ParentCtl3D below
    // confirms; the rows that follow a parent must not come here.
    if (!c.ParentCtl3D) bar->SetCtl3D(c.Ctl3D);
    ASSERT_EQ(bar->ParentCtl3D(), c.ParentCtl3D) << c.Name;
    ASSERT_EQ(bar->Ctl3D(), c.Ctl3D) << c.Name;
    String text = WriteComponentToText(bar);
    auto* read = new TcxScrollBar(&reader);
    read->SetParent(&reader);
    ReadComponentFromText(text, read);
    EXPECT_EQ(read->ParentCtl3D(), c.WantParentCtl3D) << c.Name << "\n" << text;
    EXPECT_EQ(read->Ctl3D(), c.Want3D) << c.Name << "\n" << text;
  }
}

// A view info without arrows: the whole bar is the track.
class TNoArrowsViewInfo : public TcxScrollBarViewInfo {
public:
  TNoArrowsViewInfo(TcxScrollBar* ABar) : TcxScrollBarViewInfo(ABar), FBar(ABar) {}
  void ComputePartRects() override {
    // Both arrows become empty rectangles at the very ends, at 0 and at 234 for a bar 234 pixels
    // long. They are set before ComputeThumb so that it does not work with arrows of an earlier
    // layout.
    TopLeftArrow = TRect{0, 0, FBar->Width(), 0};
    BottomRightArrow = TRect{0, FBar->Height(), FBar->Width(), FBar->Height()};
    ComputeThumb();
  }

private:
  TcxScrollBar* FBar;
};

class TWideThumbBar : public TcxScrollBar {
public:
  using TcxScrollBar::TcxScrollBar;

protected:
  // A lambda without captures serves as the factory, so the bar can make the view info whenever it
  // needs one.
  TcxScrollBarViewInfoClass ScrollViewInfoClass() const override {
    return [](TcxScrollBar* ABar) { return new TNoArrowsViewInfo(ABar); };
  }
  // Well above the 8 pixels a plain bar gets in ThumbGeometry, so the two cannot be confused.
  Integer MinimumThumbSize() override { return 30; }
};

// A descendant's view info and thumb minimum are the bar's from the start, however it is made.
TEST_F(ScrollBarTest, ADescendantsViewInfoAndThumbMinimumAreTakenAtOnce) {
  FForm = std::make_unique<TForm>(nullptr);
  FForm->AfterConstruction();
  FForm->SetBounds(50, 50, 400, 400);
  // C++ does not reach a descendant's overrides while the base constructor runs, so the bar has to
  // ask for them later. One row calls AfterConstruction and the other leaves it out, and both must
  // end with the descendant's view info and minimum.
  struct {
    const char* Name;
    bool ThroughAfterConstruction;
  } cases[] = {{"made and constructed whole", true}, {"made with new and parented", false}};
  for (auto& c : cases) {
    auto* bar = new TWideThumbBar(FForm.get());
    if (c.ThroughAfterConstruction) bar->AfterConstruction();
    bar->SetKind(sbVertical);
    bar->SetParent(FForm.get());
    bar->SetBounds(10, 10, 17, 234);
    EXPECT_NE(dynamic_cast<TNoArrowsViewInfo*>(bar->ViewInfo()), nullptr) << c.Name;
    EXPECT_EQ(bar->ViewInfo()->MinThumbSize, 30) << c.Name;
    bar->SetScrollParams(0, 99, 0, 10);
    // A page of 10 in a range of 100 would give 23 of the 234 pixels; the minimum raises that to
    // 30, and without arrows the thumb starts at 0.
    EXPECT_EQ(bar->ViewInfo()->Thumb, (TRect{0, 0, 17, 30})) << c.Name;
    // On a bar with arrows this point would be on the top one.
    EXPECT_EQ(bar->PartAtPoint(TPoint{8, 2}), sbpThumbnail) << c.Name;
    // Both rows share one form, so the bar is removed before the next is made.
    delete bar;
  }
}

TEST_F(ScrollBarTest, ThumbGeometry) {
  TcxScrollBar* bar = NewBar();
  ASSERT_EQ(bar->ViewInfo()->MinThumbSize, 8);
  // The page takes 10 of 100 values, so the thumb takes 20 of the 200 track pixels. The other 180
  // pixels serve positions 0 to 90, two pixels for each: position 45 puts the top at 17 + 90 =
  // 107.
  bar->SetScrollParams(0, 99, 0, 10);
  struct {
    // Position 99 is allowed but lies past 90, the last one with a whole page behind it, so the
    // thumb stays at 197.
    Integer Position, Top;
  } cases[] = {{0, 17}, {45, 107}, {90, 197}, {99, 197}};
  for (auto& c : cases) {
    bar->SetPosition(c.Position);
    const TRect& t = bar->ViewInfo()->Thumb;
    EXPECT_EQ(t.bottom - t.top, 20) << c.Position;
    EXPECT_EQ(t.top, c.Top) << c.Position;
    // The page areas fill what the thumb leaves between the arrows. At position 0 the upper one is
    // empty, from 17 to 17, and at 90 the lower one is, from 217 to 217.
    EXPECT_EQ(bar->ViewInfo()->PageUp, (TRect{0, 17, 17, c.Top})) << c.Position;
    EXPECT_EQ(bar->ViewInfo()->PageDown, (TRect{0, c.Top + 20, 17, 217})) << c.Position;
  }
  EXPECT_EQ(bar->ViewInfo()->Thumb.bottom, 217) << "Position 90 puts the thumb at the track's end";
  // a page of 1 still gets the minimum thumb
  bar->SetScrollParams(0, 999, 0, 1);
  // One value of 1000 would be a fifth of a pixel on this track.
  EXPECT_EQ(bar->ViewInfo()->Thumb.bottom - bar->ViewInfo()->Thumb.top, 8);
  // without a page the thumb has the system size
  bar->SetScrollParams(0, 100, 50, 0);
  EXPECT_EQ(bar->ViewInfo()->Thumb.bottom - bar->ViewInfo()->Thumb.top, GetSystemMetrics(SM_CYVTHUMB));
  // Reading the position back from the thumb's place must agree with the position set, here the
  // middle of the range.
  EXPECT_EQ(bar->PositionFromThumb(), 50);
}

TEST_F(ScrollBarTest, RangeAndPosition) {
  TcxScrollBar* bar = NewBar();
  int changes = 0;
  bar->SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
  bar->SetScrollParams(0, 99, 0, 10);
  // A range of 0 to 5 has six values and cannot hold the page of 10. The refused call must leave
  // Max as it was, which is checked further down together with Min.
  EXPECT_THROW(bar->SetMax(5), EInvalidOperation);
  // EXPECT_THROW does not hand the exception over, so the call is repeated to read its message.
  try {
    bar->SetMax(5);
  } catch (EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "Scrollbar property out of range");
  }
  EXPECT_THROW(bar->SetMin(100), EInvalidOperation);
  EXPECT_EQ(bar->Max(), 99);
  EXPECT_EQ(bar->Min(), 0);
  struct {
    // Changes is a running total over the rows. The second 50 adds nothing, and neither does -6,
    // which is limited to the 0 already reached by -5.
    Integer Set, Want, Changes;
  } cases[] = {{50, 50, 1}, {50, 50, 1}, {500, 99, 2}, {-5, 0, 3}, {-6, 0, 3}};
  for (auto& c : cases) {
    bar->SetPosition(c.Set);
    EXPECT_EQ(bar->Position(), c.Want) << c.Set;
    EXPECT_EQ(changes, c.Changes) << c.Set;
  }
}

TEST_F(ScrollBarTest, HoldingAnArrowRepeats) {
  TcxScrollBar* bar = NewBar();
  bar->SetScrollParams(0, 1000, 0, 10);
  // The press steps once by itself; the Tick calls that follow approach each repeat from one
  // millisecond below, so a delay that is too short fails as well as one that is too long.
  PressAt(bar, 8, 225);  // the bottom arrow
  EXPECT_EQ(bar->Position(), 1) << "one step at once";
  Tick(399);
  EXPECT_EQ(bar->Position(), 1);
  Tick(1);
  EXPECT_EQ(bar->Position(), 2) << "the next after 400 ms";
  Tick(59);
  EXPECT_EQ(bar->Position(), 2);
  Tick(1);
  EXPECT_EQ(bar->Position(), 3) << "then every 60 ms";
  Tick(60);
  EXPECT_EQ(bar->Position(), 4);
  // This point is in the page area below the thumb, so the held button must neither step nor start
  // paging there.
  MoveTo(bar, 8, 100);  // off the arrow
  Tick(60);
  Tick(60);
  EXPECT_EQ(bar->Position(), 4) << "paused off the arrow";
  MoveTo(bar, 8, 225);
  Tick(60);
  EXPECT_EQ(bar->Position(), 5) << "resumed back on it";
  FDisplay.Release();
  Pump();
  // A repeat left running after the release would step to 6 here.
  Tick(60);
  EXPECT_EQ(bar->Position(), 5);
  EXPECT_EQ(bar->PressedPart(), sbpNone);
}

TEST_F(ScrollBarTest, PagesAndScrollCodes) {
  TcxScrollBar* bar = NewBar();
  bar->SetScrollParams(0, 99, 50, 10);
  bar->SetLargeChange(10);
  std::vector<TScrollCode> codes;
  bar->SetOnScroll(TScrollEvent([&](TObject*, TScrollCode C, Integer&) { codes.push_back(C); }));
  // At position 50 the thumb's top is at 17 + 100 = 117, so 30 is in the area above it and one
  // page leads from 50 to 40. No time passes before the release, hence a single page code and then
  // the end code.
  PressAt(bar, 8, 30);  // page up area
  EXPECT_EQ(bar->Position(), 40);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(codes, (std::vector<TScrollCode>{scPageUp, scEndScroll}));
}

TEST_F(ScrollBarTest, ThumbDragSnapsBackFarAcrossTheBar) {
  for (bool unlimited : {false, true}) {
    TcxScrollBar* bar = NewBar();
    bar->SetUnlimitedTracking(unlimited);
    bar->SetScrollParams(0, 99, 0, 10);
    // The thumb covers 17 to 37, so this takes it at its middle. The drag is measured from here,
    // at two pixels for each position.
    PressAt(bar, 8, 27);  // on the thumb at the top
    ASSERT_EQ(bar->PressedPart(), sbpThumbnail);
    MoveTo(bar, 8, 117);  // 90 px down: halfway
    EXPECT_EQ(bar->Position(), 45);
    EXPECT_EQ(bar->ViewInfo()->Thumb.top, 107);
    // The band reaches 136 pixels past the bar's edge at 17, to 153. At 158 the thumb returns to
    // position 0, where the drag began, unless tracking is unlimited.
    MoveTo(bar, 8 + 150, 117);  // beyond the 136-pixel band
    EXPECT_EQ(bar->Position(), unlimited ? 45 : 0) << unlimited;
    MoveTo(bar, 8 + 150, 207);
    EXPECT_EQ(bar->Position(), unlimited ? 90 : 0) << unlimited;
    // At 138 the drag goes on as if it had never left the band: 207 is 180 pixels below the press,
    // which gives 90 in both passes.
    MoveTo(bar, 8 + 130, 207);  // back inside the band
    EXPECT_EQ(bar->Position(), 90);
    FDisplay.Release();
    Pump();
    EXPECT_EQ(bar->Position(), 90);
    EXPECT_EQ(bar->PressedPart(), sbpNone);
  }
}

// Releasing the thumb takes the position the thumb reads; a release that changes the stored
// position is a change like any other and is announced.
TEST_F(ScrollBarTest, ReleasingTheThumbStoresThePositionItReadsAsAChange) {
  struct {
    Integer Position;
    // The 1000 steps share fewer than 200 pixels of travel, so one pixel stands for more than five
    // positions. Position 3 falls between two pixels and is read back as another value, while the
    // ends 0 and 1000 read back exactly.
    bool ReadsOther;  // the thumb's place rounds to another position
  } cases[] = {{0, false}, {3, true}, {1000, false}};
  for (auto& c : cases) {
    TcxScrollBar* bar = NewBar();
    bar->SetScrollParams(0, 1000, c.Position, 0);
    Integer reads = bar->PositionFromThumb();
    ASSERT_EQ(reads != c.Position, c.ReadsOther) << c.Position;
    int changes = 0;
    // Attached after the range is set, so the count covers the press and the release alone.
    bar->SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
    const TRect thumb = bar->ViewInfo()->Thumb;
    // The mouse does not move between press and release, so a change can only come from storing
    // what the thumb reads.
    PressAt(bar, 8, (thumb.top + thumb.bottom) / 2);
    ASSERT_EQ(bar->PressedPart(), sbpThumbnail) << c.Position;
    FDisplay.Release();
    Pump();
    EXPECT_EQ(bar->Position(), reads) << c.Position;
    EXPECT_EQ(changes, c.ReadsOther ? 1 : 0) << c.Position;
  }
}

// A bar made too short for a thumb while its thumb is dragged has no thumb to read a position
// from; it keeps the position the drag reached.
TEST_F(ScrollBarTest, ADragEndingWithoutAThumbKeepsThePositionReached) {
  TcxScrollBar* bar = NewBar();
  bar->SetScrollParams(0, 99, 0, 10);
  PressAt(bar, 8, 27);
  MoveTo(bar, 8, 117);
  ASSERT_EQ(bar->Position(), 45);
  // Two full arrows need 34 pixels and the bar now has 30, so nothing is left for a track. The
  // button is still down, and the release below ends the drag in this state.
  bar->SetBounds(10, 10, 17, 30);
  ASSERT_TRUE(bar->ViewInfo()->Thumb.bottom <= bar->ViewInfo()->Thumb.top);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(bar->PressedPart(), sbpNone);
  EXPECT_EQ(bar->Position(), 45);
}

TEST_F(ScrollBarTest, AShortBarSplitsItsLengthBetweenTheArrows) {
  TcxScrollBar* bar = NewBar();
  bar->SetScrollParams(0, 99, 0, 10);
  bar->SetBounds(10, 10, 17, 21);
  // Half of 21 rounds down to 10 for each arrow, which leaves one pixel row, y = 10, that belongs
  // to no part. The bottom arrow starts at 11 and includes it.
  EXPECT_EQ(bar->ViewInfo()->TopLeftArrow, (TRect{0, 0, 17, 10}));
  EXPECT_EQ(bar->ViewInfo()->BottomRightArrow, (TRect{0, 11, 17, 21}));
  EXPECT_TRUE(bar->ViewInfo()->Thumb.right <= bar->ViewInfo()->Thumb.left || bar->ViewInfo()->Thumb.bottom <= bar->ViewInfo()->Thumb.top);
  EXPECT_EQ(bar->PartAtPoint(TPoint{8, 10}), sbpNone);
  EXPECT_EQ(bar->PartAtPoint(TPoint{8, 11}), sbpLineDown);
}

// A painter may want a longer thumb along one axis than the other.
class TAxisThumbBar : public TcxScrollBar {
public:
  using TcxScrollBar::TcxScrollBar;

protected:
  // The answer depends on Kind, so a minimum kept from before a turn would be wrong after it.
  Integer MinimumThumbSize() override { return Kind() == sbVertical ? 30 : 12; }
};

// Turning a bar turns its arrows and thumb, even when its bounds stay (a square bar), and takes
// the thumb minimum of the new direction.
TEST_F(ScrollBarTest, TurningTheBarTurnsItsPartsAndItsThumbMinimum) {
  FForm = std::make_unique<TForm>(nullptr);
  FForm->AfterConstruction();
  FForm->SetBounds(50, 50, 400, 400);
  // The kind is the one before the turn and the wanted values hold after it. A square bar keeps
  // its bounds, so nothing but the turn can renew its parts. A long bar swaps its sides: 234 x 17
  // becomes 17 x 234, with an arrow of 17 x 17.
  struct {
    const char* Name;
    TScrollBarKind From;
    Integer Width, Height;
    TRect WantTopLeft;
    Integer WantThumb;
    TPoint OnTopLeftArrow;
  } cases[] = {
      {"square, turned upright", sbHorizontal, 100, 100, {0, 0, 100, 17}, 30, {50, 5}},
      {"square, laid down", sbVertical, 100, 100, {0, 0, 17, 100}, 12, {5, 50}},
      {"long, turned upright", sbHorizontal, 234, 17, {0, 0, 17, 17}, 30, {8, 5}},
      {"long, laid down", sbVertical, 17, 234, {0, 0, 17, 17}, 12, {5, 8}},
  };
  for (auto& c : cases) {
    auto* bar = new TAxisThumbBar(FForm.get());
    bar->AfterConstruction();
    bar->SetKind(c.From);
    bar->SetParent(FForm.get());
    bar->SetBounds(10, 10, c.Width, c.Height);
    // One value of 1000 is less than a pixel, so the thumb's length is exactly the minimum, 30
    // upright and 12 lying.
    bar->SetScrollParams(0, 999, 0, 1);
    bar->SetKind(c.From == sbVertical ? sbHorizontal : sbVertical);
    EXPECT_EQ(bar->ViewInfo()->TopLeftArrow, c.WantTopLeft) << c.Name;
    EXPECT_EQ(bar->PartAtPoint(c.OnTopLeftArrow), sbpLineUp) << c.Name;
    const TRect& t = bar->ViewInfo()->Thumb;
    EXPECT_EQ(bar->Kind() == sbVertical ? t.bottom - t.top : t.right - t.left, c.WantThumb) << c.Name;
    delete bar;
  }
}

// A thumb as long as its track cannot move; pressing it, nudging it and letting it go leave the
// position where it was.
TEST_F(ScrollBarTest, AThumbFillingItsTrackKeepsThePosition) {
  struct {
    const char* Name;
    Integer PageSize, Track;
    Integer Nudge;
  } cases[] = {
      {"a page, the track as long as the thumb minimum", 10, 8, 0},
      {"a page, nudged", 10, 8, 3},
      {"no page, the track as long as the system thumb", 0, GetSystemMetrics(SM_CYVTHUMB), 0},
      {"no page, nudged", 0, GetSystemMetrics(SM_CYVTHUMB), -2},
  };
  for (auto& c : cases) {
    TcxScrollBar* bar = NewBar();
    // The two arrows take 34 pixels and the rest is the track, so a track of 8 needs a bar of 42
    // and leaves the thumb no travel at all.
    bar->SetBounds(10, 10, 17, 34 + c.Track);
    bar->SetScrollParams(0, 99, 50, c.PageSize);
    const TRect thumb = bar->ViewInfo()->Thumb;
    ASSERT_EQ(thumb.bottom - thumb.top, c.Track) << c.Name;
    int changes = 0;
    bar->SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
    std::vector<Integer> reported;
    bar->SetOnScroll(TScrollEvent([&](TObject*, TScrollCode, Integer& P) { reported.push_back(P); }));
    Integer y = (thumb.top + thumb.bottom) / 2;
    PressAt(bar, 8, y);
    ASSERT_EQ(bar->PressedPart(), sbpThumbnail) << c.Name;
    MoveTo(bar, 8, y + c.Nudge);
    FDisplay.Release();
    Pump();
    EXPECT_EQ(bar->Position(), 50) << c.Name;
    EXPECT_EQ(changes, 0) << c.Name;
    // The expected list takes its length from the reported one: the number of scroll events is
    // left open, but each must carry 50.
    EXPECT_EQ(reported, std::vector<Integer>(reported.size(), 50)) << c.Name;
  }
}

TEST_F(ScrollBarTest, PartStatesFollowThePainter) {
  struct {
    TcxLookAndFeelKind Kind;
    // Under lfStandard the thumb looks the same with the mouse over it while an arrow turns hot;
    // under lfUltraFlat both do.
    TcxButtonState HotThumb, HotArrow;
  } cases[] = {{lfStandard, cxbsNormal, cxbsHot}, {lfUltraFlat, cxbsHot, cxbsHot}};
  for (auto& c : cases) {
    TcxScrollBar* bar = NewBar();
    bar->LookAndFeel()->SetKind(c.Kind);
    bar->SetScrollParams(0, 99, 0, 10);
    MoveTo(bar, 8, 27);
    EXPECT_EQ(bar->HotPart(), sbpThumbnail);
    EXPECT_EQ(bar->PartState(sbpThumbnail), c.HotThumb) << c.Kind;
    MoveTo(bar, 8, 5);
    EXPECT_EQ(bar->PartState(sbpLineUp), c.HotArrow) << c.Kind;
    EXPECT_EQ(bar->PartState(sbpLineDown), cxbsNormal);
    FDisplay.Press();
    Pump();
    EXPECT_EQ(bar->PartState(sbpLineUp), cxbsPressed);
    // The button is still held, so the arrow remains the pressed part, but it is drawn pressed
    // only while the mouse is over it.
    MoveTo(bar, 8, 100);
    EXPECT_EQ(bar->PartState(sbpLineUp), cxbsNormal) << "pressed but the mouse is elsewhere";
    FDisplay.Release();
    Pump();
    bar->SetEnabled(false);
    EXPECT_EQ(bar->PartState(sbpLineUp), cxbsDisabled);
  }
}

// Adds nothing to its base; the test needs a painter object of its own to hand over as the skin.
class TSkinPainter : public TcxOffice11LookAndFeelPainter {};

// The 3-D look reaches the bar by its own setter, the class library's setter (a layout), a
// layout's text and the parent; a skin switches the look off but keeps what was asked for.
TEST_F(ScrollBarTest, TheThreeDLookFollowsEveryWayItIsSetAndSurvivesASkin) {
  // Each entry takes the bar and the wanted look, so the same steps run for every way. The cast to
  // TControl makes the call as code that knows only the base class would.
  const std::vector<std::pair<const char*, std::function<void(TcxScrollBar*, bool)>>> ways = {
      {"own setter", [](TcxScrollBar* b, bool v) { b->SetCtl3D(v); }},
      {"class library setter", [](TcxScrollBar* b, bool v) { static_cast<TControl*>(b)->SetCtl3D(v); }},
      {"layout text", [](TcxScrollBar* b, bool v) {
         ReadComponentFromText(String("object sb: TcxScrollBar\n  Ctl3D = ") + (v ? "True" : "False") + "\nend\n", b);
       }},
      {"parent", [](TcxScrollBar* b, bool v) {
         // The bar has to follow its parent before the form's look can reach it.
         b->SetParentCtl3D(true);
         b->Parent()->SetCtl3D(v);
       }},
  };
  TSkinPainter skin;
  for (const auto& [name, set] : ways) {
    TcxScrollBar* bar = NewBar();
    set(bar, false);
    // Ctl3D is what was asked for and Applied3D what is in effect; they agree until a skin is set.
    EXPECT_FALSE(bar->Ctl3D()) << name;
    EXPECT_FALSE(bar->Applied3D()) << name;
    set(bar, true);
    EXPECT_TRUE(bar->Ctl3D()) << name;
    EXPECT_TRUE(bar->Applied3D()) << name;

    bar->LookAndFeel()->SetSkinPainter(&skin);
    EXPECT_FALSE(bar->Applied3D()) << name << ": a skin has no 3-D frame";
    EXPECT_TRUE(bar->Ctl3D()) << name << ": the request is kept";
    set(bar, false);
    set(bar, true);
    // The look was switched off and on again under the skin; that may change the request but must
    // not bring the frame back.
    EXPECT_FALSE(bar->Applied3D()) << name;
    EXPECT_TRUE(bar->Ctl3D()) << name;
    // The last bar lives until TearDown, after the local skin is gone, so the skin must also be
    // taken off for the sake of its lifetime.
    bar->LookAndFeel()->SetSkinPainter(nullptr);
    EXPECT_TRUE(bar->Applied3D()) << name << ": the request comes back with the skin gone";
  }
}

}  // namespace
