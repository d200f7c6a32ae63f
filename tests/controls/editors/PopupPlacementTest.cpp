// Where popups, hints, size frames and the editors' drop-downs really are once shown: read from
// the live window, not from the form's own Left and Top, so a move made while showing shows up.
#include "TextEditTestUtil.h"
#include "cxControls.h"
#include "cxDropDownEdit.h"

#include <functional>

namespace {

// A drop-down whose popup holds nothing: the content size is the test's.
class TPlacedDropDown : public TcxCustomDropDownEdit {
public:
  using TcxCustomDropDownEdit::TcxCustomDropDownEdit;
  TcxCustomEditProperties* CreateProperties() override { return new TcxCustomDropDownEditProperties(this); }
  // Answers true in any state, so a popup with nothing in it may still drop down.
  bool CanDropDown() override { return true; }
  // Fixed, so the room the popup needs does not hang on any content. The checks below compare
  // edges and never this size.
  TSize PopupContentSize() override { return TSize{120, 80}; }
};

// Asks the system for the outer rectangle in screen coordinates, the same space OnScreen returns,
// so the two can be compared directly. Right and bottom lie one past the last pixel.
TRect LiveRect(TWinControl* W) {
  RECT r{};
  GetWindowRect(W->Handle(), &r);
  return TRect{r.left, r.top, r.right, r.bottom};
}

// The work area is the one found for screen point 0,0, so the cases hold only while their forms
// stay on that screen.
TRect WorkArea() {
  TRect work;
  GetWorkAreaAtPoint(TPoint{0, 0}, work);
  return work;
}

class PopupPlacementTest : public TTextEditTest {
public:
  void SetUp() override {
    TTextEditTest::SetUp();
    InitializecxMaskEdit();
    InitializecxDropDownEdit();
  }
  // Undoes SetUp in reverse: the drop-down unit goes before the mask unit set up ahead of it, and
  // the base fixture last.
  void TearDown() override {
    FinalizecxDropDownEdit();
    FinalizecxMaskEdit();
    TTextEditTest::TearDown();
  }
  // Converts both corners of a client rectangle. With the client origin at 53,80, {20,20,120,42}
  // becomes {73,100,173,122}.
  TRect OnScreen(TControl* C, const TRect& R) {
    const TPoint tl = C->ClientToScreen(TPoint{R.left, R.top});
    const TPoint br = C->ClientToScreen(TPoint{R.right, R.bottom});
    return TRect{tl.x, tl.y, br.x, br.y};
  }
};

// The anchor is a 100 x 22 rectangle on the form; the popup is 150 wide unless the case says.
TEST_F(PopupPlacementTest, APopupWindowOpensWhereItsAnchorAndTheWorkAreaPutIt) {
  using TCheck = std::function<void(const TRect& live, const TRect& anchor, const TRect& work, int w, int h)>;
  struct TCase {
    const char* name;
    TcxPopupDirection direction;
    TcxPopupAlignHorz horz;
    TcxPopupAlignVert vert;
    // The form's outer corner. The anchor lies further in by the frame and its own 20 pixels, so
    // the checks are handed its measured place, not constants.
    TPoint formAt;
    int width, height;
    TCheck check;
  };
  const TCase cases[] = {
      {"below, left edges lined up", pdVertical, pahLeft, pavBottom, {50, 50}, 150, 90,
       [](const TRect& l, const TRect& a, const TRect&, int, int) {
         EXPECT_EQ(l.left, a.left);
         EXPECT_EQ(l.top, a.bottom);
       }},
      {"below, right edges lined up", pdVertical, pahRight, pavBottom, {50, 50}, 150, 90,
       [](const TRect& l, const TRect& a, const TRect&, int, int) {
         EXPECT_EQ(l.right, a.right);
         EXPECT_EQ(l.top, a.bottom);
       }},
      {"centred on the anchor", pdVertical, pahCenter, pavCenter, {50, 50}, 150, 90,
       [](const TRect& l, const TRect& a, const TRect&, int w, int h) {
         // An anchor from 70 to 170 and a width of 150 give (70 + 170 - 150) / 2 = 45, so the
         // popup sticks out 25 pixels on both sides.
         EXPECT_EQ(l.left, (a.left + a.right - w) / 2);
         EXPECT_EQ(l.top, (a.top + a.bottom - h) / 2);
       }},
      {"flipped above near the bottom", pdVertical, pahLeft, pavBottom, {50, 600}, 150, 200,
       [](const TRect& l, const TRect& a, const TRect&, int, int) { EXPECT_EQ(l.bottom, a.top); }},
      {"stays below, partly off the work area, when there is less room above", pdVertical, pahLeft, pavBottom,
       {50, 150}, 150, 700,
       [](const TRect& l, const TRect& a, const TRect& work, int, int) {
         // The anchor's bottom is at 192 or lower (150 + 42), so 700 more pixels end at 892 or
         // beyond. The popup must neither flip nor be pushed up.
         EXPECT_EQ(l.top, a.bottom);
         EXPECT_GT(l.bottom, work.bottom);
       }},
      {"pushed left to end at the work area's right edge", pdVertical, pahLeft, pavBottom, {900, 50}, 300, 90,
       [](const TRect& l, const TRect& a, const TRect& work, int, int) {
         // The anchor starts at 920 or further right, so a width of 300 would reach 1220. Only the
         // horizontal place gives way.
         EXPECT_EQ(l.right, work.right);
         EXPECT_EQ(l.top, a.bottom);
       }},
      {"beside the anchor, flipped to its right", pdHorizontal, pahLeft, pavTop, {0, 50}, 150, 90,
       [](const TRect& l, const TRect& a, const TRect&, int, int) {
         // The left side was asked for, but with the form at 0 the few pixels left of the anchor
         // cannot hold a width of 150.
         EXPECT_EQ(l.left, a.right);
         EXPECT_EQ(l.top, a.top);
       }},
      {"beside the anchor, bottom edges lined up", pdHorizontal, pahRight, pavBottom, {50, 300}, 150, 90,
       [](const TRect& l, const TRect& a, const TRect&, int, int) {
         EXPECT_EQ(l.left, a.right);
         EXPECT_EQ(l.bottom, a.bottom);
       }},
  };
  // One form serves all cases and is moved for each; without an owner it has to be deleted by
  // hand.
  TForm* anchorForm = new TForm(nullptr);
  anchorForm->AfterConstruction();
  anchorForm->Show();
  for (const TCase& c : cases) {
    anchorForm->SetBounds(c.formAt.x, c.formAt.y, 400, 300);
    Pump();
    auto* popup = new TcxPopupWindow(nullptr);
    popup->AfterConstruction();
    popup->SetPopupDirection(c.direction);
    popup->SetHorizontalAlignment(c.horz);
    popup->SetVerticalAlignment(c.vert);
    // Turned off before the bounds are set, so that the case's width and height stand although the
    // popup has no children.
    popup->SetAutoSizeToChildren(false);
    popup->SetAnchorParent(anchorForm);
    // In client coordinates of the anchor parent; the same rectangle goes to OnScreen below and
    // must change with it.
    popup->SetAnchorBounds(TRect{20, 20, 120, 42});
    popup->SetBounds(0, 0, c.width, c.height);
    popup->OpenPopup();
    Pump();
    const TRect live = LiveRect(popup);
    // These two checks come before the trace is set, so they add the case's name themselves.
    EXPECT_EQ(live.right - live.left, c.width) << c.name;
    EXPECT_EQ(live.bottom - live.top, c.height) << c.name;
    SCOPED_TRACE(c.name);
    c.check(live, OnScreen(anchorForm, TRect{20, 20, 120, 42}), WorkArea(), c.width, c.height);
    delete popup;
  }
  delete anchorForm;
}

TEST_F(PopupPlacementTest, HintsAndSizeFramesLieWhereTheyWereAsked) {
  const TRect work = WorkArea();
  auto* hint = new TcxBaseHintWindow(nullptr);
  hint->AfterConstruction();
  // A 100 x 40 rectangle hanging over by 50 and 20 pixels; it should be shifted by just that much,
  // its size kept.
  hint->ShowHintAt(TRect{work.right - 50, work.bottom - 20, work.right + 50, work.bottom + 20}, "hint");
  Pump();
  const TRect h = LiveRect(hint);
  EXPECT_EQ(h, (TRect{work.right - 100, work.bottom - 40, work.right, work.bottom})) << "kept inside the work area";
  hint->ShowHintAt(TRect{200, 150, 260, 170}, "hint");
  Pump();
  EXPECT_EQ(LiveRect(hint), (TRect{200, 150, 260, 170}));
  delete hint;

  auto* frame = new TcxSizeFrame(nullptr, 3);
  frame->AfterConstruction();
  frame->MoveFrameTo(TRect{100, 100, 300, 200});
  frame->ShowWithoutActivation();
  Pump();
  EXPECT_EQ(LiveRect(frame), (TRect{100, 100, 300, 200}));
  // Changes place and size at once, on a frame already visible.
  frame->MoveFrameTo(TRect{120, 90, 180, 400});
  Pump();
  EXPECT_EQ(LiveRect(frame), (TRect{120, 90, 180, 400}));
  delete frame;
}

// The drop-down of an editor, shown through its posted show message: the window lies against the
// editor's content as the axis, the alignments, the work area and the shadow ask.
TEST_F(PopupPlacementTest, AnEditorsDropDownOpensWhereItsEditorAndTheWorkAreaPutIt) {
  using TCheck = std::function<void(const TRect& live, const TRect& content, const TRect& work)>;
  struct TCase {
    const char* name;
    // As the cases use them: axis 1 opens above or below, 0 beside; horz 0 is left and 2 right;
    // vert 0 is top and 2 bottom.
    Byte axis, horz, vert;
    TPoint formAt;
    bool shadow;
    TCheck check;
  };
  const TCase cases[] = {
      {"below", 1, 0, 2, {20, 20}, false,
       [](const TRect& l, const TRect& c, const TRect&) {
         EXPECT_EQ(l.left, c.left);
         EXPECT_EQ(l.top, c.bottom);
       }},
      {"below, right edges lined up", 1, 2, 2, {20, 20}, false,
       [](const TRect& l, const TRect& c, const TRect&) {
         EXPECT_EQ(l.right, c.right);
         EXPECT_EQ(l.top, c.bottom);
       }},
      {"above", 1, 0, 0, {20, 300}, false, [](const TRect& l, const TRect& c, const TRect&) { EXPECT_EQ(l.bottom, c.top); }},
      {"flipped above at the bottom", 1, 0, 2, {20, 650}, false,
       [](const TRect& l, const TRect& c, const TRect&) { EXPECT_EQ(l.bottom, c.top); }},
      {"flipped above at the bottom, its shadow over the editor", 1, 0, 2, {20, 650}, true,
       [](const TRect& l, const TRect& c, const TRect&) { EXPECT_EQ(l.bottom, c.top + 3); }},
      {"beside, on the left", 0, 0, 0, {300, 20}, false,
       [](const TRect& l, const TRect& c, const TRect&) {
         EXPECT_EQ(l.right, c.left);
         EXPECT_EQ(l.top, c.top);
       }},
      {"beside, flipped left at the right edge and kept on the work area", 0, 2, 2, {880, 20}, false,
       [](const TRect& l, const TRect& c, const TRect& work) {
         // The editor ends at 1040 or further right, so the popup flips left. Lining up the bottom
         // edges would put its top above the work area, so it stops at the edge.
         EXPECT_EQ(l.right, c.left);
         EXPECT_EQ(l.top, work.top);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* e = Add<TPlacedDropDown>(10, 10, 150);
    auto* p = e->DropDownProperties();
    p->SetPopupAxis(c.axis);
    p->SetPopupHorzAlign(c.horz);
    p->SetPopupVertAlign(c.vert);
    e->Style()->SetShadow(c.shadow);
    form->SetBounds(c.formAt.x, c.formAt.y, 320, 70);
    Pump();
    // Opening only posts the show message, so the popup counts as open after the pump, not before.
    e->SetPopupOpened(true);
    Pump();
    ASSERT_TRUE(e->IsPopupOpen());
    TRect content;
    // The content rectangle, not the whole editor, is what the popup lies against.
    e->ContentBounds(content);
    c.check(LiveRect(e->PopupWindow()), OnScreen(e, content), WorkArea());
    // Closed and pumped before the delete, so that messages still queued arrive while the editor
    // exists.
    e->CloseUp(ccrNone);
    Pump();
    delete e;
  }
}

}  // namespace
