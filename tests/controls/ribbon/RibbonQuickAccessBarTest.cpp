// The quick access toolbar's windows on the headless display: its row of links and its mark, the
// popup of the links that did not fit, and the customize menu the mark opens.
#include "controls/ribbon/RibbonTestUtil.h"
#include "dxBarExtItems.h"
#include "dxBarSubItems.h"
#include "dxBarAccessibility.h"
#include "dxBarDesignController.h"
#include "dxBarHints.h"
#include "dxRibbonKeyTips.h"
#include "dxRibbonQuickAccessBar.h"
#include "dxRibbonQuickAccessItems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace ribbon_quick_access_bar_test {

// The fixture builds a form whose ribbon has one tab with a visible Clipboard group, and a second
// bar, Quick, which starts without links and without a place on the ribbon. ShowQuick fills and
// attaches that bar and shows the form, so a test calls it before it asks for Bar(), the mark or
// any rectangle. Whatever must hold before the first showing is set between SetUp and ShowQuick.
class RibbonQuickAccessBar : public TRibbonTest {
public:
  void SetUp() override {
    TRibbonTest::SetUp();
    InitializeDxBarItems();
    InitializeDxBarExtItems();
    // The form owns the image list, so nothing here deletes it; the list takes its own copy of the
    // bitmap, which is a local.
    auto* images = new TImageList(Form);
    TBitmap b;
    b.SetSize(16, 16);
    // TColor keeps red in the low byte, so this is red 0xD8, green 0x7F, blue 0x2F, an orange. The
    // sum 216 + 127 + 47 = 390 lies above the 288 under which the fallback glyph test counts a
    // pixel as dark, so a darker colour here would upset that test.
    b.Canvas()->Brush()->SetColor(TColor(0x2F7FD8));
    b.Canvas()->FillRect(TRect{0, 0, 16, 16});
    images->Add(&b, nullptr);
    Manager->SetImages(images);
    Ribbon = NewRibbon();
    TdxRibbonTab* tab = Ribbon->Tabs()->Add();
    tab->SetCaption("Home");
    TdxBar* group = Toolbar("Clipboard");
    group->SetVisible(true);
    tab->Groups()->Add()->SetToolBar(group);
    // Quick is only created here. Its links, its visibility and its tie to the ribbon wait for
    // ShowQuick, since the tests differ in how many buttons they need.
    Quick = Toolbar("Quick");
  }
  // The toolbar with that many buttons, shown above the ribbon.
  void ShowQuick(Integer AButtons) {
    // Captions count from 1 and links from 0, so "Command 2" is link 1. With 0 buttons the loop
    // does nothing and the toolbar is shown with its mark alone.
    for (Integer i = 0; i < AButtons; ++i) {
      auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
      b->SetCaption("Command " + IntToStr(i + 1));
      b->SetImageIndex(0);
      Quick->ItemLinks()->AddItemLink(b);
    }
    // The links are in place before the bar is made visible and handed to the ribbon, and the form
    // is shown last, so the first layout already sees the whole toolbar.
    Quick->SetVisible(true);
    Ribbon->QuickAccessToolbar()->SetToolbar(Quick);
    Form->Show();
    Pump();
  }
  // The window is looked up afresh on each call. The result is null when the bar has no window or
  // one of another kind, which is why several tests assert it before going on.
  TdxRibbonQuickAccessBarControl* Bar() { return dynamic_cast<TdxRibbonQuickAccessBarControl*>(Quick->GetBarControl()); }
  // A link counts as placed when its item rectangle is not empty. Links that did not fit and links
  // the user hid have an empty one: of three links with one hidden, the result is 2.
  Integer PlacedLinks() {
    Integer n = 0;
    for (Integer i = 0; i < Quick->ItemLinks()->Count(); ++i) {
      TRect r = Quick->ItemLinks()->GetLink(i)->ItemRect();
      // The negated BOOL is 1 for a rectangle with an area and 0 for an empty one, so it can be
      // added straight to the count.
      n += !IsRectEmpty(&r);
    }
    return n;
  }
  // Presses the middle of the mark. The rectangle is in the bar's client coordinates, the same
  // ones ClickAt takes with the bar, and it is read at the moment of the click because the layout
  // may have changed since the last one.
  void ClickMark() {
    // The test clock moves on by a second first, so that this press stands well apart in time from
    // an earlier one.
    AdvanceClock(1000);
    const TRect m = Bar()->MarkRect();
    ClickAt(Bar(), (m.left + m.right) / 2, (m.top + m.bottom) / 2);
  }
  // Gets from the mark's popup to the menu behind its customize entry. The result is null when
  // that entry has no control, or a control that is not a sub item's; the popup itself must not be
  // null.
  static TdxBarSubMenuControl* CustomizeMenu(TdxRibbonQuickAccessPopupBarControl* APopup) {
    auto* c = dynamic_cast<TdxBarSubItemControl*>(APopup->CustomizeControl());
    return c ? c->SubMenuControl() : nullptr;
  }
  // Captions come back in link order and exactly as stored, with their "&" accelerator signs, so
  // expected lists must contain these too.
  static std::vector<String> Captions(TdxBarItemLinks* ALinks) {
    std::vector<String> r;
    for (Integer i = 0; i < ALinks->Count(); ++i) r.push_back(ALinks->GetLink(i)->Item()->Caption());
    return r;
  }

  TdxRibbon* Ribbon = nullptr;
  // Bar(), PlacedLinks() and the link lookups in the tests all go through this pointer. It is set
  // in SetUp and stays the same for the whole test.
  TdxBar* Quick = nullptr;
};

// Checks the plain case, in which everything fits: three placed links, no hidden ones, and the
// mark at the far right of the window.
TEST_F(RibbonQuickAccessBar, TheToolbarShowsItsLinksInOneRowBeforeTheMark) {
  ShowQuick(3);
  TdxRibbonQuickAccessBarControl* bar = Bar();
  ASSERT_NE(nullptr, bar) << "the dock makes the quick access kind of window";
  EXPECT_EQ(3, PlacedLinks());
  EXPECT_FALSE(bar->HasHiddenLinks());
  ASSERT_TRUE(bar->ShowsMark());
  const TRect mark = bar->MarkRect();
  // Link 2 is the last of the three, so its right edge is the end of the row; touching the mark is
  // allowed, overlapping it is not.
  const TRect last = Quick->ItemLinks()->GetLink(2)->ItemRect();
  EXPECT_LE(last.right, mark.left) << "the links end before the mark";
  // The mark ends exactly at the client edge, so no strip is left over to its right.
  EXPECT_EQ(bar->ClientWidth(), mark.right);
  const TRect cell = Ribbon->ViewInfo()->QuickAccessToolbarBounds();
  EXPECT_FALSE(IsRectEmpty(&cell));
  // The ribbon's layout and the real window must agree on the width, or the window would cover its
  // neighbours or leave a gap.
  EXPECT_EQ(bar->Width(), Ribbon->ViewInfo()->QuickAccessToolbarSize().cx);
}

// The mark's hint is the toolbar's own, as its buttons' are: the hint text in the screen-tip
// window the ribbon's look makes, not a plain box.
TEST_F(RibbonQuickAccessBar, TheMarksHintIsInTheRibbonsScreenTipLook) {
  ShowQuick(1);
  TdxRibbonQuickAccessBarControl* bar = Bar();
  ASSERT_NE(nullptr, bar);
  ASSERT_TRUE(bar->ShowsMark());
  const TRect m = bar->MarkRect();
  // The display's mouse works in screen coordinates, so the middle of the mark is converted from
  // the bar's client coordinates.
  const TPoint on = bar->ClientToScreen(TPoint{(m.left + m.right) / 2, (m.top + m.bottom) / 2});
  FDisplay.MoveMouse(on.x, on.y);
  Pump();
  // In these tests MarkState is 0 at rest, 1 under the mouse and 2 while the popup is open.
  // Asserting 1 here makes sure the mouse really is on the mark before the wait for the hint
  // begins.
  ASSERT_EQ(1, bar->MarkState());
  // The hint comes after a delay, so the clock is moved on and the messages are pumped again
  // before the hint window is looked for.
  AdvanceClock(1000);
  Pump();
  TdxBarHintWindow* hint = BarHintWindow();
  ASSERT_NE(nullptr, hint);
  // HandleAllocated comes first because asking a VCL control for its Handle creates the window
  // when there is none; the short circuit keeps the check from making what it looks for.
  ASSERT_TRUE(hint->HandleAllocated() && IsWindowVisible(hint->Handle()));
  EXPECT_TRUE(hint->ScreenTipMode());
  // The cast fails for a plain hint's view info, so it checks the look, and the comparison after
  // it checks the text.
  auto* info = dynamic_cast<TdxBarLikeHintScreenTipViewInfo*>(hint->ViewInfo());
  ASSERT_NE(nullptr, info);
  EXPECT_EQ(bar->MarkHintText(), info->Text());
}

TEST_F(RibbonQuickAccessBar, TheMarkGlyphFollowsTheColourScheme) {
  ShowQuick(1);
  // Copies the pixels out row by row. Two results are equal only when the number of pixels and
  // each colour agree, and they stay comparable after the bitmap is drawn over.
  auto pixels = [](TBitmap* B) {
    std::vector<TColor> r;
    for (Integer y = 0; y < B->Height(); ++y)
      for (Integer x = 0; x < B->Width(); ++x) r.push_back(B->Canvas()->Pixels(x, y));
    return r;
  };
  // The start scheme is pinned, so that going to "Black" is a real change and the inequality below
  // means something.
  ASSERT_EQ(String("Blue"), Ribbon->ColorSchemeName());
  const std::vector<TColor> blue = pixels(Bar()->MarkGlyph());
  Ribbon->SetColorSchemeName("Black");
  Pump();
  const std::vector<TColor> black = pixels(Bar()->MarkGlyph());
  EXPECT_NE(blue, black);
  // The glyph a new window draws in the same scheme.
  TBitmap fresh;
  // Being different from the blue glyph is not enough, as a half renewed glyph would be too.
  // Drawing into a fresh bitmap gives what the black scheme should produce, and the window's kept
  // glyph must match it pixel by pixel.
  Bar()->DrawMarkGlyph(&fresh);
  EXPECT_EQ(pixels(&fresh), black);
}

// A command without an image shows the mark glyph (a dark bar over a dark arrow on the ribbon's
// light ground) in an icon's place.
TEST_F(RibbonQuickAccessBar, ACommandWithoutAnImageShowsTheMarkGlyph) {
  ShowQuick(2);
  // Only the second command loses its image; the first keeps it and serves as the comparison for
  // both the dark pixels and the width.
  Quick->ItemLinks()->GetLink(1)->Item()->SetImageIndex(-1);
  Pump();
  TdxRibbonQuickAccessBarControl* bar = Bar();
  ASSERT_NE(bar, nullptr);
  // An empty mark glyph would leave nothing to draw in the icon's place, so the pixel counts below
  // depend on this.
  ASSERT_FALSE(bar->MarkGlyph()->Empty());
  // The dark pixels of a link's cell and the box they take.
  auto darkIn = [&](Integer Link, TRect& Box) {
    const TRect cell = Quick->ItemLinks()->GetLink(Link)->ItemRect();
    Integer n = 0;
    // The box starts inside out, with its left at the cell's right and so on, so that the first
    // dark pixel sets all four sides. For a cell of 10,0 to 32,22 it starts as 32,22,10,0, and a
    // dark pixel at 15,8 makes it 15,8,16,9. Without any dark pixel it stays inside out.
    Box = TRect{cell.right, cell.bottom, cell.left, cell.top};
    for (Integer y = cell.top; y < cell.bottom; ++y)
      for (Integer x = cell.left; x < cell.right; ++x) {
        const COLORREF c = ScreenAt(bar, x, y);
        // A pixel is dark when its three channels add up to less than 288, an average below 0x60.
        // The test image's orange adds up to 390 and is skipped, as is the light ground.
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) >= 3 * 0x60) continue;
        ++n;
        // Right and bottom are exclusive, as in any TRect, hence the + 1; a single dark pixel
        // gives a box one by one.
        Box = TRect{std::min(Box.left, x), std::min(Box.top, y), std::max(Box.right, x + 1), std::max(Box.bottom, y + 1)};
      }
    return n;
  };
  TRect box{};
  // The count is checked before the box. With no dark pixel the box would have a negative width
  // and would pass the two size checks without proving anything.
  EXPECT_GE(darkIn(1, box), 8);
  EXPECT_LE(box.right - box.left, 16);
  EXPECT_LE(box.bottom - box.top, 16);
  // The box is filled again here, but only the count matters: the command with an image must not
  // show the dark glyph.
  EXPECT_EQ(darkIn(0, box), 0);  // the orange image of the first command
  TRect both = Quick->ItemLinks()->GetLink(0)->ItemRect();
  const TRect second = Quick->ItemLinks()->GetLink(1)->ItemRect();
  // The union of both cells is needed only for the saved picture. It is moved to screen
  // coordinates by its top left corner, and its width and height are added to that point.
  UnionRect(&both, &both, &second);
  const TPoint at = bar->ClientToScreen(TPoint{both.left, both.top});
  SaveScreen(TRect{at.x, at.y, at.x + both.right - both.left, at.y + both.bottom - both.top}, "quick-access-fallback-glyph");
  // Its size is the glyph's, as for the command with an image.
  EXPECT_EQ(Quick->ItemLinks()->GetLink(1)->Control()->MeasureWidth(),
            Quick->ItemLinks()->GetLink(0)->Control()->MeasureWidth());
}

TEST_F(RibbonQuickAccessBar, WithoutContextMenuEntriesThereIsNoMarkAndTheCellKeepsAnExtraMargin) {
  // The empty set is given before ShowQuick, so the toolbar is laid out without a mark from its
  // first showing.
  Ribbon->SetPopupMenuItems(TdxRibbonPopupMenuItems());
  ShowQuick(2);
  EXPECT_FALSE(Bar()->ShowsMark());
  EXPECT_EQ(0, Bar()->MarkAreaSize());
  // The rectangle is copied into a local because IsRectEmpty takes a pointer.
  TRect empty = Bar()->MarkRect();
  EXPECT_TRUE(IsRectEmpty(&empty));
  // With no mark at the end of the row, the cell itself must keep a margin on the right.
  EXPECT_GT(Ribbon->ViewInfo()->GetQuickAccessToolbarMargins().right, 0);
}

TEST_F(RibbonQuickAccessBar, AToolbarWithoutLinksIsTheMarkLessItsOffset) {
  // No buttons at all: the bar still gets its window, and the mark is what remains to be measured.
  ShowQuick(0);
  TdxRibbonQuickAccessBarControl* bar = Bar();
  ASSERT_NE(nullptr, bar);
  TdxRibbonQuickAccessPainter* p = bar->QuickAccessPainter();
  ASSERT_NE(nullptr, p);
  // A width of 1000 leaves ample room, so the size is the toolbar's natural one. The two checks
  // together say that the mark's area is its offset plus its button: with an offset of 3 and a
  // button of 12 the area would be 15 and the empty toolbar 12 wide.
  EXPECT_EQ(bar->MarkAreaSize() - p->MarkOffset(), bar->GetSizeForWidth(1000).cx);
  EXPECT_EQ(p->MarkButtonWidth(), bar->GetSizeForWidth(1000).cx);
}

// The toolbar's links take no length in its bar sizes; its row is the ribbon's item row, or a
// taller link's while the toolbar shows, and so is the height it asks for.
TEST_F(RibbonQuickAccessBar, TheToolbarsSizesTakeTheRibbonsRowAndNoLengthOfItsLinks) {
  ShowQuick(3);
  TdxRibbonQuickAccessBarControl* bar = Bar();
  ASSERT_NE(nullptr, bar);
  // The row height depends on whether the window shows, so this must hold for the first group of
  // checks.
  ASSERT_TRUE(bar->IsWindowShowing());
  // Minimum and maximum are both just the mark's area although three links are placed; a sum of
  // link widths in either would break this.
  EXPECT_EQ(bar->MinimumWidth(dsTop), bar->MarkAreaSize());
  EXPECT_EQ(bar->MaximumWidth(dsTop), bar->MarkAreaSize());
  Integer tallest = 0;
  for (Integer i = 0; i < Quick->ItemLinks()->Count(); ++i)
    tallest = std::max(tallest, Quick->ItemLinks()->GetLink(i)->Control()->MeasureHeight());
  const Integer row = Ribbon->RowHeight();
  // With a ribbon row of 22 and a tallest link of 24 the answer is 24; with a tallest link of 20
  // it is 22. The minimum height and the size for a width must follow the same rule.
  EXPECT_EQ(bar->RowHeightForKind(skMaxWidth), std::max(row, tallest));
  EXPECT_EQ(bar->MinimumHeight(dsTop), std::max(row, tallest));
  EXPECT_EQ(bar->GetSizeForWidth(1000).cy, std::max(row, tallest));
  // Hides the window directly while the links stay in the bar, so that only the showing state
  // changes. The links' heights must then drop out and leave the ribbon's row alone.
  ShowWindow(bar->Handle(), SW_HIDE);
  EXPECT_EQ(bar->RowHeightForKind(skMaxWidth), row);
  // Brings the window back without activating it.
  ShowWindow(bar->Handle(), SW_SHOWNA);
}

// Links the user joins into button groups are drawn as one strip on the toolbar too: each knows
// its place in its group.
TEST_F(RibbonQuickAccessBar, ButtonGroupsOnTheToolbarKnowWhereEachLinkStands) {
  struct Case {
    const char* Name;
    std::vector<TdxBarButtonGroupPosition> Groups;
    // The expected codes, as the cases bear out: 0 for a link in no group, 1 for the first of a
    // group, 2 for one in the middle, 3 for the last and 4 for a start that stands alone. A member
    // counts only when a start comes before it in an unbroken run.
    std::vector<Integer> Places;
  };
  const Case cases[] = {
      {"start and two members", {bgpStart, bgpMember, bgpMember}, {1, 2, 3}},
      {"start and one member, then none", {bgpStart, bgpMember, bgpNone}, {1, 3, 0}},
      {"two starts alone", {bgpStart, bgpNone, bgpStart}, {4, 0, 4}},
      {"members without a start", {bgpNone, bgpMember, bgpMember}, {0, 0, 0}},
  };
  // One toolbar serves all the cases. That works because each case sets the group value of all
  // three links, so nothing is left from the case before.
  ShowQuick(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    for (Integer i = 0; i < 3; ++i) Quick->ItemLinks()->GetLink(i)->SetButtonGroup(c.Groups[i]);
    // The places are read after the change has been handled, from the view info of each link's
    // control.
    Pump();
    std::vector<Integer> places;
    for (Integer i = 0; i < 3; ++i) {
      TdxBarItemControl* control = Quick->ItemLinks()->GetLink(i)->Control();
      ASSERT_NE(nullptr, control);
      places.push_back(control->ViewInfo()->GetButtonGroupPosition());
    }
    EXPECT_EQ(c.Places, places);
    // Joining links into groups must not push any of them off the toolbar.
    EXPECT_EQ(3, PlacedLinks());
  }
}

TEST_F(RibbonQuickAccessBar, LinksThatDoNotFitShowInAPopupWithAShadow) {
  // Forty buttons are more than the form's width can take; the two asserts below make sure that
  // some links fit and some do not, since the rest of the test needs both kinds.
  ShowQuick(40);
  TdxRibbonQuickAccessBarControl* bar = Bar();
  const Integer placed = PlacedLinks();
  ASSERT_GT(placed, 0);
  ASSERT_LT(placed, 40);
  EXPECT_TRUE(bar->HasHiddenLinks());
  ClickMark();
  TdxRibbonQuickAccessPopupBarControl* popup = bar->MarkPopup();
  ASSERT_NE(nullptr, popup);
  EXPECT_TRUE(popup->Visible());
  EXPECT_EQ(2, bar->MarkState()) << "the mark stays pressed while its popup is open";
  // If 25 links were placed, the popup would hold the other 15 and the customize entry, 16 in all.
  EXPECT_EQ(40 - placed + 1, popup->ItemLinks()->Count()) << "the rest, then the customize entry";
  // The popup holds copies, and the source of its first one is the toolbar's link at index placed,
  // the first that did not fit. Nothing is skipped or shown twice at the seam.
  EXPECT_EQ(Quick->ItemLinks()->GetLink(placed), popup->ItemLinks()->GetLink(0)->GetSourceLink());
  // The copy is not in the toolbar's own list, yet the toolbar must own up to it.
  EXPECT_TRUE(Ribbon->QuickAccessToolbar()->ContainsLink(popup->ItemLinks()->GetLink(0)));
  ASSERT_NE(nullptr, popup->Shadow());
  EXPECT_TRUE(popup->Shadow()->Visible());
  // It draws and measures with its own painter, which has no mark; the toolbar keeps its own.
  ASSERT_NE(nullptr, popup->QuickAccessPainter());
  // Both sides are cast to the base painter so that pointers of one type are compared.
  EXPECT_EQ(static_cast<TdxBarPainter*>(popup->QuickAccessPainter()), popup->Painter());
  auto* painter = dynamic_cast<TdxRibbonQuickAccessPainter*>(popup->Painter());
  ASSERT_NE(nullptr, painter);
  EXPECT_EQ(0, painter->QuickAccessMarkSize());
  EXPECT_EQ(static_cast<TdxBarPainter*>(bar->QuickAccessPainter()), bar->Painter());
  RECT r{};
  GetWindowRect(popup->Handle(), &r);
  // The mark's lower left corner is converted to the screen, where GetWindowRect gives the popup's
  // place.
  const TPoint markBottom = bar->ClientToScreen(TPoint{bar->MarkRect().left, bar->MarkRect().bottom});
  EXPECT_EQ(markBottom.y, r.top) << "the popup hangs under the mark";
  // Compares a point just inside the popup with one 30 pixels above its top; if the popup had not
  // been painted the two could show the same ground.
  EXPECT_NE(ScreenAt(r.left + 5, r.top + 5), ScreenAt(r.left + 5, r.top - 30)) << "the popup is painted";
  // A press elsewhere on the form closes it and lets the mark go.
  AdvanceClock(1000);
  ClickAt(Form, 300, 300);
  // The popup is still read after it closes, so this test relies on the toolbar hiding it and
  // keeping the object. The group button's popup further down behaves differently: it is freed on
  // closing.
  EXPECT_FALSE(popup->Visible());
  EXPECT_FALSE(popup->Shadow()->Visible());
  EXPECT_EQ(0, bar->MarkState());
}

TEST_F(RibbonQuickAccessBar, TheOverflowPopupsKeyTipsGoOnFromTheToolbarsNumbers) {
  ShowQuick(14);
  // The form is narrowed to 300 so that not all 14 links fit; as above, the asserts on the placed
  // count confirm it.
  Form->SetBounds(0, 0, 300, 400);
  Pump();
  TdxRibbonQuickAccessBarControl* bar = Bar();
  const Integer placed = PlacedLinks();
  ASSERT_GT(placed, 0);
  ASSERT_LT(placed, 14);
  // Collects the key tips of a helper's children and returns just their texts, so the list of key
  // tip data ends with the call.
  auto texts = [](TdxBarAccessibilityHelper* H) {
    TdxBarKeyTipDataList tips;
    H->CollectChildKeyTips(tips);
    std::vector<String> r;
    for (const auto& k : tips) r.push_back(k->KeyTipText());
    return r;
  };
  std::vector<String> shown;
  // Key tip numbers start at 1, so the link at index 0 has the text for 1 and the last placed link
  // the text for placed.
  for (Integer i = 1; i <= placed; ++i) shown.push_back(dxRibbonQuickAccessKeyTip(i));
  shown.push_back("00");
  EXPECT_EQ(shown, texts(bar->AccessibilityHelper())) << "the mark last, with \"00\"";
  // The mark's key tip opens the popup, whose numbers go on from the toolbar's.
  TdxBarKeyTipDataList tips;
  bar->AccessibilityHelper()->CollectChildKeyTips(tips);
  ASSERT_EQ("00", tips.back()->KeyTipText());
  const TRect mark = bar->MarkRect();
  // The key tip sits on the middle of the mark, in screen coordinates.
  EXPECT_EQ(bar->ClientToScreen(TPoint{(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2}),
            tips.back()->Info().BasePoint);
  tips.clear();
  TdxBarNavigationController* nav = GetBarNavigationController();
  // Keyboard navigation is begun before the key tip's action, so that the controller can take the
  // popup as the next level.
  nav->EnterKeyboardNavigation(Ribbon->AccessibilityHelper());
  // Runs the mark's key tip action directly, without typing its text; the Escape test after this
  // one types the keys.
  bar->MarkAccessibilityHelper()->KeyTipAction();
  Pump();
  TdxRibbonQuickAccessPopupBarControl* popup = bar->MarkPopup();
  ASSERT_NE(nullptr, popup);
  ASSERT_TRUE(popup->Visible());
  EXPECT_EQ(popup->AccessibilityHelper(), nav->ShownKeyTipsOwner()) << "the popup's key tips are the next level";
  nav->LeaveKeyboardNavigation();
  const std::vector<String> inPopup = texts(popup->AccessibilityHelper());
  // The list may be longer than the links left over, as other entries can have key tips too, so
  // only a lower bound is asserted. It also guards the indexing in the loop.
  ASSERT_GE(inPopup.size(), size_t(14 - placed));
  // The popup's first entry follows the toolbar's last number. With 8 links placed, link 9 is at
  // index 0 and link 14 at index 5.
  for (Integer i = placed + 1; i <= 14; ++i)
    EXPECT_EQ(dxRibbonQuickAccessKeyTip(i), inPopup[i - placed - 1]) << "link " << i;
  EXPECT_EQ(inPopup.end(), std::find(inPopup.begin(), inPopup.end(), String("00"))) << "no mark key tip in the popup";
  popup->CloseBar();
}

// Escape on the overflow popup's key tips closes the popup and brings the toolbar's key tips back.
TEST_F(RibbonQuickAccessBar, EscapeLeavesTheOverflowPopupsKeyTipsForTheToolbars) {
  ShowQuick(14);
  Form->SetBounds(0, 0, 300, 400);
  Pump();
  TdxRibbonQuickAccessBarControl* bar = Bar();
  ASSERT_TRUE(bar->HasHiddenLinks());
  TdxBarNavigationController* nav = GetBarNavigationController();
  nav->EnterKeyboardNavigation(Ribbon->AccessibilityHelper());
  // Puts the ribbon's key tips up. Without them the keys below would not be read as key tip text.
  nav->SetKeyTipContainer(Ribbon->AccessibilityHelper(), String());
  ASSERT_EQ(Ribbon->AccessibilityHelper(), nav->ShownKeyTipsOwner());
  // The two keys together are the mark's key tip "00".
  FDisplay.Key('0');
  FDisplay.Key('0');
  Pump();
  TdxRibbonQuickAccessPopupBarControl* popup = bar->MarkPopup();
  ASSERT_NE(nullptr, popup);
  ASSERT_TRUE(popup->Visible());
  ASSERT_EQ(popup->AccessibilityHelper(), nav->ShownKeyTipsOwner());
  EXPECT_EQ(2, bar->MarkState());
  FDisplay.Key(VK_ESCAPE);
  Pump();
  // The popup is asked for again and may be null or hidden; either counts as closed, so the
  // earlier pointer is not used.
  EXPECT_TRUE(bar->MarkPopup() == nullptr || !bar->MarkPopup()->Visible()) << "the popup closes";
  EXPECT_EQ(0, bar->MarkState());
  EXPECT_EQ(Ribbon->AccessibilityHelper(), nav->ShownKeyTipsOwner()) << "the toolbar's key tips are up again";
  // Escape goes back one level only: the keyboard is still navigating and the key tips belong to
  // the ribbon again.
  EXPECT_TRUE(nav->KeyboardNavigating());
  nav->LeaveKeyboardNavigation();
}

// Escape on the overflow popup opened from the keyboard gives the keyboard back to the mark;
// a popup closed otherwise leaves nothing selected.
TEST_F(RibbonQuickAccessBar, EscapeInTheOverflowPopupGivesTheKeyboardBackToTheMark) {
  ShowQuick(14);
  Form->SetBounds(0, 0, 300, 400);
  Pump();
  TdxRibbonQuickAccessBarControl* bar = Bar();
  ASSERT_TRUE(bar->HasHiddenLinks());
  TdxBarNavigationController* nav = GetBarNavigationController();
  TdxBarAccessibilityHelper* mark = bar->MarkAccessibilityHelper();
  // Both ways of closing run on the same toolbar. Each pass enters navigation and leaves it at the
  // end, so the second does not start from the first one's selection.
  for (const bool escape : {true, false}) {
    nav->EnterKeyboardNavigation(Ribbon->AccessibilityHelper());
    nav->ChangeSelectedObject(true, mark);
    ASSERT_EQ(mark, nav->CurrentObject());
    // Enter on the selected mark opens its popup, as a press of the mouse would.
    FDisplay.Key(VK_RETURN);
    Pump();
    TdxRibbonQuickAccessPopupBarControl* popup = bar->MarkPopup();
    ASSERT_NE(nullptr, popup);
    ASSERT_TRUE(popup->Visible());
    // The mark gives up its selection while the popup is open, so its selection after Escape is
    // something regained and not something left over.
    EXPECT_FALSE(mark->IsNavigationSelected()) << "the open popup has the keyboard";
    if (escape)
      FDisplay.Key(VK_ESCAPE);
    else
      popup->CloseBar();
    Pump();
    EXPECT_FALSE(bar->MarkPopup() && bar->MarkPopup()->Visible()) << escape;
    EXPECT_TRUE(nav->KeyboardNavigating()) << escape;
    // After Escape the mark is selected again. After CloseBar navigation goes on but has no
    // current object.
    EXPECT_EQ(escape ? mark : nullptr, nav->CurrentObject()) << escape;
    EXPECT_EQ(escape ? 1 : 0, bar->CurrentMarkState()) << escape;
    nav->LeaveKeyboardNavigation();
  }
}

TEST_F(RibbonQuickAccessBar, EscapeInTheCustomizeMenuGivesTheKeyboardBackToTheMark) {
  // Three links fit, so the mark leads to the customize menu and not to a popup of links.
  ShowQuick(3);
  TdxRibbonQuickAccessBarControl* bar = Bar();
  TdxBarNavigationController* nav = GetBarNavigationController();
  nav->EnterKeyboardNavigation(Ribbon->AccessibilityHelper());
  TdxBarAccessibilityHelper* mark = bar->MarkAccessibilityHelper();
  nav->ChangeSelectedObject(true, mark);
  ASSERT_EQ(mark, nav->CurrentObject());
  FDisplay.Key(VK_RETURN);
  Pump();
  TdxRibbonQuickAccessPopupBarControl* popup = bar->MarkPopup();
  ASSERT_NE(nullptr, popup);
  TdxBarSubMenuControl* menu = CustomizeMenu(popup);
  ASSERT_NE(nullptr, menu);
  ASSERT_TRUE(menu->Visible());
  EXPECT_FALSE(mark->IsNavigationSelected()) << "the open menu has the keyboard";
  FDisplay.Key(VK_ESCAPE);
  Pump();
  // Escape closes the menu, and the popup that carries it must not stay behind.
  EXPECT_FALSE(bar->MarkPopup() && bar->MarkPopup()->Visible());
  EXPECT_EQ(0, bar->MarkState());
  EXPECT_EQ(mark, nav->CurrentObject()) << "the mark is the keyboard's selection again";
  // CurrentMarkState takes the keyboard's selection into account: it is 1 while the mark is
  // selected, although MarkState, checked above, is already 0.
  EXPECT_EQ(1, bar->CurrentMarkState());
  nav->LeaveKeyboardNavigation();
}

// The ribbon's own items are registered with their own item controls and kept out of the lists
// offered to users; the customize menu's entries are made of those controls.
TEST_F(RibbonQuickAccessBar, TheRibbonsInternalItemsHaveTheirOwnControls) {
  // Each row pairs an item class with the name of the control class it must be registered with.
  // The order of the rows matters, since the loop also checks the order of registration.
  const struct {
    TClass Item;
    const char* Control;
  } items[] = {
      {TdxRibbonQuickAccessPopupSubItem::StaticClass(), "TdxRibbonQuickAccessPopupSubItemControl"},
      {TdxRibbonQuickAccessPopupSubItemButton::StaticClass(), "TdxRibbonQuickAccessPopupSubItemButtonControl"},
      {TdxRibbonQuickAccessGroupButton::StaticClass(), "TdxRibbonQuickAccessGroupButtonControl"},
  };
  // Starts below any index, so that a first item registered at position 0 passes.
  Integer previous = -1;
  for (const auto& i : items) {
    TRegItemRecord* r = GetBarItemList()->Find(i.Item);
    ASSERT_NE(nullptr, r) << i.Item->ClassName;
    EXPECT_EQ(String(i.Control), r->ItemControlClass->ClassName) << i.Item->ClassName;
    // A record that is not visible is what keeps the item out of the lists offered to users.
    EXPECT_FALSE(r->Visible) << i.Item->ClassName;
    // Registered in the order of the table.
    Integer at = 0;
    while (GetBarItemList()->Items(at) != r) ++at;
    EXPECT_LT(previous, at) << i.Item->ClassName;
    previous = at;
  }
  ShowQuick(2);
  ClickMark();
  TdxBarSubMenuControl* menu = CustomizeMenu(Bar()->MarkPopup());
  ASSERT_NE(nullptr, menu);
  // Entry 0 is the menu's heading, so entry 1 is the one for the toolbar's first link.
  TdxBarItemLink* entry = menu->ItemLinks()->GetLink(1);
  ASSERT_NE(nullptr, dynamic_cast<TdxRibbonQuickAccessPopupSubItemButton*>(entry->Item()));
  EXPECT_NE(nullptr, dynamic_cast<TdxRibbonQuickAccessPopupSubItemButtonControl*>(entry->Control()));
  menu->CloseBar();
}

TEST_F(RibbonQuickAccessBar, WhenEverythingFitsTheMarkOpensTheCustomizeMenuDirectly) {
  ShowQuick(3);
  ClickMark();
  TdxRibbonQuickAccessPopupBarControl* popup = Bar()->MarkPopup();
  ASSERT_NE(nullptr, popup);
  // GetWindowRgn copies into a region that must already exist, so an empty one is made here; it
  // belongs to the test and is deleted below.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  // ERROR would mean that the window has no region at all and so shows in full.
  EXPECT_NE(ERROR, GetWindowRgn(popup->Handle(), rgn));
  RECT box{};
  // The region exists but covers nothing, so the popup is an open window without a visible pixel
  // that only carries the menu.
  EXPECT_EQ(NULLREGION, GetRgnBox(rgn, &box)) << "the popup itself stays invisible";
  DeleteObject(rgn);
  TdxBarSubMenuControl* menu = CustomizeMenu(popup);
  ASSERT_NE(nullptr, menu);
  ASSERT_TRUE(menu->Visible());
  // The heading comes first, then one entry for each toolbar link, then the fixed commands. The
  // other tests' entry numbers follow from this order.
  const std::vector<String> expected{"Customize Quick Access Toolbar", "Command 1", "Command 2", "Command 3",
                                     "&More Commands...", "&Show Quick Access Toolbar Below the Ribbon",
                                     "Mi&nimize the Ribbon"};
  EXPECT_EQ(expected, Captions(menu->ItemLinks()));
  RECT r{};
  GetWindowRect(menu->Handle(), &r);
  const TPoint markBottom = Bar()->ClientToScreen(TPoint{Bar()->MarkRect().left, Bar()->MarkRect().bottom});
  EXPECT_EQ(markBottom.x, r.left);
  EXPECT_EQ(markBottom.y, r.top) << "the menu hangs from the mark";
  // The entries stand for the toolbar's links: checked while shown; a click hides the link.
  auto* second = dynamic_cast<TdxRibbonQuickAccessPopupSubItemButton*>(menu->ItemLinks()->GetLink(2)->Item());
  ASSERT_NE(nullptr, second);
  EXPECT_TRUE(second->Down());
  EXPECT_EQ(Quick->ItemLinks()->GetLink(1), second->ToolbarLink());
  const TRect entry = menu->ItemLinks()->GetLink(2)->ItemRect();
  AdvanceClock(1000);
  ClickAt(menu, (entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2);
  // The link is hidden and not removed, so it keeps its index and can be shown again from the same
  // entry.
  EXPECT_FALSE(Quick->ItemLinks()->GetLink(1)->Visible());
  EXPECT_FALSE(menu->Visible()) << "the click closes the menu";
  EXPECT_EQ(2, PlacedLinks());
  // Opened again, the menu shows the link unchecked.
  ClickMark();
  // The menu is fetched anew, since the earlier pointer belongs to the menu that the click closed.
  menu = CustomizeMenu(Bar()->MarkPopup());
  ASSERT_NE(nullptr, menu);
  // The hidden link still has its entry at the same place; only its check is gone.
  EXPECT_FALSE(static_cast<TdxBarButton*>(menu->ItemLinks()->GetLink(2)->Item())->Down());
}

TEST_F(RibbonQuickAccessBar, TheCustomizeMenuMovesTheToolbarAndMinimizesTheRibbon) {
  ShowQuick(2);
  // With two links the heading is entry 0, the commands 1 and 2, "More Commands" 3, the toolbar's
  // position 4 and minimizing 5. Each case gives the state expected after its click.
  struct Case {
    Integer Entry;
    bool Below;
    bool GroupsShown;
  } cases[] = {{4, true, true}, {4, false, true}, {5, false, false}, {5, false, true}};
  // The cases build on each other and must run in this order: each entry is clicked twice, first
  // to switch and then to switch back, so the last case ends in the state the ribbon began with.
  for (const Case& c : cases) {
    // A click on an entry closes the menu, so the mark is pressed again for each case.
    ClickMark();
    TdxBarSubMenuControl* menu = CustomizeMenu(Bar()->MarkPopup());
    ASSERT_NE(nullptr, menu);
    const TRect entry = menu->ItemLinks()->GetLink(c.Entry)->ItemRect();
    AdvanceClock(1000);
    ClickAt(menu, (entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2);
    EXPECT_EQ(c.Below, Ribbon->QuickAccessToolbar()->Position() == qtpBelowRibbon) << c.Entry;
    EXPECT_EQ(c.GroupsShown, Ribbon->ShowTabGroups()) << c.Entry;
  }
}

// The toolbar's dock is a ribbon dock as a tab's groups dock is: a double click on either starts no
// customizing and a right click lists no toolbars, since the ribbon's bars are not the user's to
// hide.
TEST_F(RibbonQuickAccessBar, TheToolbarsDockTakesNoCustomizingClicksAsTheGroupsDock) {
  ShowQuick(2);
  // Counts how often the manager is about to show its list of toolbars; the event needs a method
  // of an object, hence the small class.
  struct TCounter : TObject {
    Integer Lists = 0;
    void Listed(TObject*, TdxBarItemLinks*) { ++Lists; }
  } counter;
  Manager->OnShowToolbarsPopup = TdxBarShowPopupEvent(&counter, &TCounter::Listed);
  // The manager itself allows customizing, so when nothing starts below, it is the dock that
  // declined.
  ASSERT_TRUE(Manager->CanCustomize());
  struct TCase {
    const char* Dock;
    TdxBarDockControl* Control;
  } cases[] = {
      {"quick access", Ribbon->QuickAccessToolbar()->DockControl()},
      {"groups", Ribbon->Tabs()->Items(0)->DockControl()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Dock);
    TdxBarDockControl* dock = c.Control;
    EXPECT_NE(nullptr, dynamic_cast<TdxCustomRibbonDockControl*>(dock));
    ASSERT_TRUE(dock->HandleAllocated());
    // The message goes straight to the dock's window at client point 2,2, so no bar lying on the
    // dock can take the click.
    SendMessage(dock->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
    Pump();
    EXPECT_FALSE(Manager->IsCustomizing());
    // Ends customizing whatever the check above found, because EXPECT carries on after a failure
    // and the second dock must start from the same state.
    Manager->SwitchCustomizing(false);
    SendMessage(dock->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 2));
    SendMessage(dock->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(2, 2));
    Pump();
    EXPECT_EQ(0, counter.Lists);
    // The counter is set back so that a list shown for one dock is not charged to the next.
    counter.Lists = 0;
  }
}

// The quick access toolbar with a group button for the Clipboard group after two commands.
class RibbonQuickAccessGroupButton : public RibbonQuickAccessBar {
public:
  // Adds three large buttons to the group made by the base fixture, then shows the toolbar with
  // two commands and appends the group button.
  void SetUp() override {
    RibbonQuickAccessBar::SetUp();
    Clipboard = Manager->GetBarByName("Clipboard");
    for (const char* caption : {"Paste", "Cut", "Copy"}) {
      auto* b = static_cast<TdxBarLargeButton*>(Manager->AddItem(TdxBarLargeButton::StaticClass()));
      b->SetCaption(caption);
      b->SetImageIndex(0);
      Clipboard->ItemLinks()->AddItemLink(b);
    }
    ShowQuick(2);
    // The two commands hold indexes 0 and 1, so the button becomes link 2. Control() and
    // PressButton() rely on that index; adding a link before it would send both to the wrong item.
    Button = static_cast<TdxRibbonQuickAccessGroupButton*>(Manager->AddItem(TdxRibbonQuickAccessGroupButton::StaticClass()));
    Quick->ItemLinks()->AddItemLink(Button);
    Button->SetToolbar(Clipboard);
    Pump();
  }
  // Asked for each time, like Bar(); null when link 2 has no control of the group button's kind.
  TdxRibbonQuickAccessGroupButtonControl* Control() {
    return dynamic_cast<TdxRibbonQuickAccessGroupButtonControl*>(Quick->ItemLinks()->GetLink(2)->Control());
  }
  // The same press opens a closed popup and closes an open one, so which of the two happens
  // depends on the state the test is in.
  void PressButton() {
    AdvanceClock(1000);
    const TRect r = Quick->ItemLinks()->GetLink(2)->ItemRect();
    ClickAt(Bar(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }

  // The test that deletes the bar sets this to null afterwards; the other tests take it as valid.
  TdxBar* Clipboard = nullptr;
  TdxRibbonQuickAccessGroupButton* Button = nullptr;
};

TEST_F(RibbonQuickAccessGroupButton, APressDropsTheGroupDownUnderTheButtonAndASecondPressClosesIt) {
  ASSERT_NE(nullptr, Control());
  PressButton();
  TdxRibbonQuickAccessGroupButtonPopupBarControl* popup = Control()->Popup();
  ASSERT_NE(nullptr, popup);
  EXPECT_TRUE(Control()->IsDroppedDown());
  // The three links are those SetUp added. They are copies with the group's links as their source,
  // and the group's own list must stay whole while the popup shows them.
  ASSERT_EQ(3, popup->ItemLinks()->Count()) << "copies of the group's links";
  EXPECT_EQ(Clipboard->ItemLinks()->GetLink(0), popup->ItemLinks()->GetLink(0)->GetSourceLink());
  EXPECT_EQ(Clipboard->ItemLinks(), Clipboard->ItemLinks()->GetLink(0)->Collection()) << "the group keeps its links";
  RECT r{};
  GetWindowRect(popup->Handle(), &r);
  // The popup hangs from the button's own cell, not from the mark or the bar, so the cell's screen
  // rectangle gives its left and top.
  const TRect item = Bar()->GetItemScreenRect(Control());
  EXPECT_EQ(item.left, r.left);
  EXPECT_EQ(item.bottom, r.top) << "the group hangs under the button";
  // The width comes from the group's own view info, so the popup is not squeezed to the button's
  // width.
  const TSize full = popup->GroupViewInfo()->GetSize();
  EXPECT_EQ(full.cx, r.right - r.left) << "laid out at full size";
  EXPECT_NE(ScreenAt(r.left + 4, r.bottom - 4), ScreenAt(r.left + 4, r.bottom + 30)) << "the popup is painted";
  PressButton();
  // The press that closes the popup also lands on the button. If it were handled as an ordinary
  // press as well, the popup would come straight back.
  EXPECT_EQ(nullptr, Control()->Popup()) << "the second press closes it and does not open it again";
  EXPECT_FALSE(Control()->IsDroppedDown());
  PressButton();
  ASSERT_NE(nullptr, Control()->Popup());
  // A press elsewhere on the form closes it too.
  AdvanceClock(1000);
  ClickAt(Form, 300, 300);
  EXPECT_EQ(nullptr, Control()->Popup());
}

// However it closes, the popup and its window are gone afterwards and the button shows closed.
TEST_F(RibbonQuickAccessGroupButton, EveryWayOfClosingFreesThePopup) {
  // The lambdas capture by reference and ask for the popup only when they run, so each works on
  // the popup opened for its own case.
  struct TCase {
    const char* Way;
    std::function<void()> Close;
  } cases[] = {
      {"Escape", [&] { FDisplay.Key(VK_ESCAPE); }},
      {"a second press", [&] { PressButton(); }},
      {"a press on the form", [&] {
         AdvanceClock(1000);
         ClickAt(Form, 300, 300);
       }},
      {"a click on an entry", [&] {
         TdxRibbonQuickAccessGroupButtonPopupBarControl* popup = Control()->Popup();
         const TRect entry = popup->ItemLinks()->GetLink(1)->ItemRect();
         AdvanceClock(1000);
         ClickAt(popup, (entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Way);
    PressButton();
    TdxRibbonQuickAccessGroupButtonPopupBarControl* popup = Control()->Popup();
    ASSERT_NE(nullptr, popup);
    // The window handle is kept before closing, because afterwards there may be no popup left to
    // ask.
    const HWND window = popup->Handle();
    // The guard tells whether the object still lives, without the test reading through a pointer
    // that may be dangling.
    TObjectLinkGuard alive(popup);
    c.Close();
    Pump();
    EXPECT_FALSE(Control()->IsDroppedDown());
    EXPECT_FALSE(alive.Alive()) << "the closed popup is kept";
    EXPECT_FALSE(IsWindow(window));
    // The draw parameters are worked out again, so that the check sees the button as its next
    // paint would and not the values kept from the open state.
    Control()->CalcDrawParams(true);
    EXPECT_FALSE(Control()->DrawParams()->DroppedDown);
  }
}

// The group's toolbar may go after its popup was used, or while it is open: the popup goes with it,
// the button stands for no group, and the form goes cleanly afterwards.
class RibbonQuickAccessGroupButtonToolbarFreed : public RibbonQuickAccessGroupButton,
                                                 public testing::WithParamInterface<bool> {};

TEST_P(RibbonQuickAccessGroupButtonToolbarFreed, ThePopupGoesWithIt) {
  // True deletes the group's bar with the popup open; false closes the popup with Escape first, so
  // the bar goes after it has been used.
  const bool open = GetParam();
  PressButton();
  ASSERT_NE(nullptr, Control()->Popup());
  // Taken before either path closes the popup, so it covers both.
  TObjectLinkGuard alive(Control()->Popup());
  if (!open) {
    FDisplay.Key(VK_ESCAPE);
    Pump();
  }
  // The bar is deleted directly. Its pointer is cleared at once, and the button must notice by
  // itself that its toolbar is gone.
  delete Clipboard;
  Clipboard = nullptr;
  Pump();
  EXPECT_EQ(nullptr, Button->Toolbar());
  EXPECT_FALSE(alive.Alive()) << "the popup outlives its group's toolbar";
  EXPECT_FALSE(Control()->IsDroppedDown());
  // The button is still on the toolbar and can be pressed; with no group it must neither open a
  // popup nor reach for the deleted bar.
  PressButton();
  EXPECT_EQ(nullptr, Control()->Popup()) << "a button without a group opens nothing";
}

// Bool() runs the test with false and then true, and the lambda turns these into the readable
// names AfterUse and WhileOpen.
INSTANTIATE_TEST_SUITE_P(AfterUseOrWhileOpen, RibbonQuickAccessGroupButtonToolbarFreed, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& I) { return I.param ? "WhileOpen" : "AfterUse"; });

// Each way of dropping the group down is one click of the button: its OnClick runs once.
TEST_F(RibbonQuickAccessGroupButton, EveryWayOfOpeningClicksTheButtonOnce) {
  struct TCounter : TObject {
    Integer Clicks = 0;
    void Clicked(TObject*) { ++Clicks; }
  } counter;
  // The handler sits on the button item itself, so a click is counted by whichever way it comes.
  Button->SetOnClick(TNotifyEvent(&counter, &TCounter::Clicked));
  TdxBarNavigationController* nav = GetBarNavigationController();
  struct TCase {
    const char* Way;
    std::function<void()> Open;
  } cases[] = {
      {"a press", [&] { PressButton(); }},
      {"Enter on the selected button", [&] {
         nav->EnterKeyboardNavigation(Ribbon->AccessibilityHelper());
         // Selects the button directly instead of walking to it with the arrow keys.
         nav->ChangeSelectedObject(true, Control()->AccessibilityHelper());
         FDisplay.Key(VK_RETURN);
       }},
      {"the drop-down key", [&] {
         nav->EnterKeyboardNavigation(Ribbon->AccessibilityHelper());
         nav->ChangeSelectedObject(true, Control()->AccessibilityHelper());
         FDisplay.Key(VK_DOWN);
       }},
      {"its key tip", [&] {
         nav->EnterKeyboardNavigation(Ribbon->AccessibilityHelper());
         Control()->AccessibilityHelper()->KeyTipAction();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Way);
    // Each case counts from zero, after whatever the case before it did.
    counter.Clicks = 0;
    c.Open();
    Pump();
    ASSERT_NE(nullptr, Control()->Popup());
    EXPECT_EQ(1, counter.Clicks);
    FDisplay.Key(VK_ESCAPE);
    Pump();
    ASSERT_EQ(nullptr, Control()->Popup());
    // Read again after Escape, as a close that went through the click path would raise the count
    // to 2.
    EXPECT_EQ(1, counter.Clicks) << "closing is no click";
    // Leaves navigation so that the next case begins without a selection; the mouse case never
    // entered it, and the call is made all the same.
    nav->LeaveKeyboardNavigation();
    Pump();
  }
}

TEST_F(RibbonQuickAccessGroupButton, AClickOnAnEntryRunsItAndClosesThePopup) {
  Integer clicks = 0;
  struct THandler : TObject {
    Integer* Clicks;
    void Click(TObject*) { ++*Clicks; }
  } h;
  h.Clicks = &clicks;
  // The handler is put on the group's own item, while the click goes to the popup's copy of the
  // link. A count of 1 shows that the copy runs the same item, and only once.
  Clipboard->ItemLinks()->GetLink(1)->Item()->SetOnClick(TNotifyEvent(&h, &THandler::Click));
  PressButton();
  TdxRibbonQuickAccessGroupButtonPopupBarControl* popup = Control()->Popup();
  ASSERT_NE(nullptr, popup);
  const TRect entry = popup->ItemLinks()->GetLink(1)->ItemRect();
  AdvanceClock(1000);
  ClickAt(popup, (entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2);
  EXPECT_EQ(1, clicks);
  EXPECT_EQ(nullptr, Control()->Popup());
  // Without a toolbar the button is disabled and opens nothing.
  Button->SetToolbar(nullptr);
  Pump();
  PressButton();
  EXPECT_EQ(nullptr, Control()->Popup());
}

TEST_F(RibbonQuickAccessGroupButton, ItsKeyTipDropsTheGroupDownOnItsFirstEntryAndEscapeSelectsTheButtonAgain) {
  TdxBarNavigationController* nav = GetBarNavigationController();
  nav->EnterKeyboardNavigation(Ribbon->AccessibilityHelper());
  TdxBarItemControlAccessibilityHelper* button = Control()->AccessibilityHelper();
  // The button handles its key tip itself, and the call below depends on that.
  ASSERT_TRUE(button->DelegatesKeyTipAction());
  button->KeyTipAction();
  Pump();
  TdxRibbonQuickAccessGroupButtonPopupBarControl* popup = Control()->Popup();
  ASSERT_NE(nullptr, popup);
  ASSERT_NE(nullptr, popup->SelectedControl());
  // Key tips were not put up here, so the keyboard needs a selected entry to go on from.
  EXPECT_EQ(popup->ItemLinks()->GetLink(0), popup->SelectedControl()->ItemLink()) << "the keyboard starts on the first entry";
  FDisplay.Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(nullptr, Control()->Popup());
  // Escape must restore both things: the button as the selected object and the ribbon's helper as
  // the owner of the key tips.
  EXPECT_EQ(button, nav->CurrentObject()) << "the keyboard goes on from the button";
  EXPECT_EQ(Ribbon->AccessibilityHelper(), nav->ShownKeyTipsOwner()) << "the ribbon's key tips, the toolbar's among them, come back";
  nav->LeaveKeyboardNavigation();
}

// The button stands for its group's bar: a new glyph of the bar repaints it.
TEST_F(RibbonQuickAccessGroupButton, AGroupsNewGlyphRepaintsItsButton) {
  ASSERT_NE(nullptr, Control());
  Pump();
  RECT pending{};
  // Nothing may be waiting for paint at the start, or the update rectangle read below could come
  // from something other than the glyph.
  ASSERT_FALSE(GetUpdateRect(Bar()->Handle(), &pending, FALSE));
  TBitmap glyph;
  glyph.SetSize(16, 16);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
  Clipboard->SetGlyph(&glyph);
  // Read before pumping, since painting empties the update region and would hide the effect.
  ASSERT_TRUE(GetUpdateRect(Bar()->Handle(), &pending, FALSE));
  const TRect button = Bar()->GetItemRect(Control());
  RECT both{};
  // The pending area may be larger than the button, so the two are intersected: the result equals
  // the button only when the area covers all of it.
  IntersectRect(&both, &pending, &button);
  EXPECT_EQ(button, TRect(both)) << "the whole button waits for its paint";
  Pump();
  EXPECT_FALSE(GetUpdateRect(Bar()->Handle(), &pending, FALSE));
}

// Only Escape gives the keyboard back to the button, not an entry run from the keyboard.
TEST_F(RibbonQuickAccessGroupButton, AnEntryRunFromTheKeyboardDoesNotSelectTheButtonAgain) {
  Integer clicks = 0;
  struct THandler : TObject {
    Integer* Clicks;
    void Click(TObject*) { ++*Clicks; }
  } h;
  h.Clicks = &clicks;
  // Link 0, because opening by key tip puts the keyboard on the first entry, and Enter then runs
  // that one.
  Clipboard->ItemLinks()->GetLink(0)->Item()->SetOnClick(TNotifyEvent(&h, &THandler::Click));
  TdxBarNavigationController* nav = GetBarNavigationController();
  nav->EnterKeyboardNavigation(Ribbon->AccessibilityHelper());
  TdxBarItemControlAccessibilityHelper* button = Control()->AccessibilityHelper();
  button->KeyTipAction();
  Pump();
  ASSERT_NE(nullptr, Control()->Popup());
  ASSERT_NE(nullptr, Control()->Popup()->SelectedControl());
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_EQ(1, clicks);
  EXPECT_EQ(nullptr, Control()->Popup());
  // The popup is closed as after Escape, but here the selection must not go back to the button.
  EXPECT_NE(button, nav->CurrentObject());
  nav->LeaveKeyboardNavigation();
}

// With key tips up the popup shows its own key tips: no entry is the keyboard's yet.
TEST_F(RibbonQuickAccessGroupButton, WithKeyTipsUpTheDropDownStartsOnNoEntry) {
  TdxBarNavigationController* nav = GetBarNavigationController();
  nav->EnterKeyboardNavigation(Ribbon->AccessibilityHelper());
  // This is the one difference from the test in which the drop down starts on its first entry: the
  // ribbon's key tips are shown before the action runs.
  nav->SetKeyTipContainer(Ribbon->AccessibilityHelper(), String());
  ASSERT_TRUE(nav->KeyTipsShown());
  Control()->AccessibilityHelper()->KeyTipAction();
  Pump();
  TdxRibbonQuickAccessGroupButtonPopupBarControl* popup = Control()->Popup();
  ASSERT_NE(nullptr, popup);
  EXPECT_EQ(nullptr, popup->SelectedControl());
  nav->LeaveKeyboardNavigation();
}

// The quick access toolbar's link menus offer the group button entry; a group's toolbar does not.
TEST_F(RibbonQuickAccessGroupButton, OnlyTheQuickAccessToolbarsLinkMenusOfferTheGroupButtonEntry) {
  TdxBarDesignController* d = GetBarDesignController();
  // Tells whether the design controller lists the group button editor for a window; a window is
  // offered editors by its kind.
  auto offers = [&](TCustomdxBarControl* Window) {
    std::vector<String> editors = d->EditorsOf(Window);
    return std::find(editors.begin(), editors.end(), "TdxAddGroupButtonEditor") != editors.end();
  };
  EXPECT_TRUE(offers(Bar()));
  EXPECT_FALSE(offers(Clipboard->GetBarControl()));
  TdxBarItemLinks menu(Manager, nullptr);
  TdxBarItemLink* entry = d->AddEditorToMenu(&menu, "TdxAddGroupButtonEditor");
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ("Add Gro&upButton", entry->Item()->Caption());
  // The entry's item was made for this menu, so it is freed with the list and does not stay with
  // the manager.
  d->FreeLinkItems(&menu);
}

// While customizing, a link's menu offers what the window kind takes: a group's window no paint
// styles, the quick access toolbar no group start, a plain toolbar both.
TEST_F(RibbonQuickAccessGroupButton, LinkMenusOfferWhatTheirWindowKindTakes) {
  using namespace dxBarAction;
  TdxBarDesignController* d = GetBarDesignController();
  auto* small = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
  small->SetCaption("Format");
  // A bar docked at the top by itself, outside the ribbon, as the plain kind to compare with.
  TdxBar* plain = Manager->Bars()->Add();
  plain->SetDockingStyle(dsTop);
  plain->SetVisible(true);
  // One item is linked to all three bars, so the differences in the menus come from the windows
  // and not from the item.
  for (TdxBar* b : {Clipboard, Quick, plain}) b->ItemLinks()->AddItemLink(small);
  Pump();
  // What each of the three kinds offers; the cases add only what sets their window apart.
  const Word common = Bit(baReset) | Bit(baDeleteLink) | Bit(baCaption);
  struct TCase {
    const char* Window;
    TdxBar* Bar;
    Word Want;
  } cases[] = {
      {"group", Clipboard, static_cast<Word>(common | Bit(baBeginGroup))},
      {"quick access", Quick, common},
      {"toolbar", plain, static_cast<Word>(common | Bit(baPaintStyle) | Bit(baBeginGroup))},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Window);
    TdxBarItemLinks* links = c.Bar->ItemLinks();
    ASSERT_NE(nullptr, c.Bar->GetBarControl());
    // The shared button was added last to each bar, so it is the link at Count() - 1, whatever the
    // bar held before.
    d->SetCustomizingContext(Manager, c.Bar->GetBarControl(), links->GetLink(links->Count() - 1), links);
    EXPECT_EQ(c.Want, d->LinkMenuActions());
  }
  d->ClearCustomizingContext();
}

TEST_F(RibbonQuickAccessGroupButton, TheDesignEntryAddsAGroupButtonAfterTheCustomizedLinkOnlyOnTheQuickAccessToolbar) {
  TdxBarDesignController* d = GetBarDesignController();
  TdxBarItemLinks menu(Manager, nullptr);
  TdxBarItemLink* entry = TdxAddGroupButtonEditor::AddToMenu(&menu);
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ("Add Gro&upButton", entry->Item()->Caption());
  EXPECT_TRUE(entry->Item()->Enabled());
  EXPECT_EQ(TdxRibbonQuickAccessGroupButton::StaticClass(), TdxAddGroupButtonEditor::ItemClassFor("x"));
  // The new button goes where the customizing context points, so the context names the window, the
  // link and the list before the command is run.
  d->SetCustomizingContext(Manager, Bar(), Quick->ItemLinks()->GetLink(0), Quick->ItemLinks());
  TdxBarItemLink* added = TdxAddGroupButtonEditor::CreateItemFromCommand(entry->Item());
  ASSERT_NE(nullptr, added);
  // Link 0 was customized, so the new button takes index 1 and "Command 2" moves on to 2.
  EXPECT_EQ(1, added->Index()) << "right after the customized link";
  EXPECT_NE(nullptr, dynamic_cast<TdxRibbonQuickAccessGroupButton*>(added->Item()));
  EXPECT_EQ("GroupButton", added->Item()->Caption());
  // On a group's toolbar the placement is refused with its text and nothing is added.
  const Integer items = Manager->GetItemCount();
  d->SetCustomizingContext(Manager, Clipboard->GetBarControl(), Clipboard->ItemLinks()->GetLink(0),
                           Clipboard->ItemLinks());
  try {
    TdxAddGroupButtonEditor::CreateItemFromCommand(entry->Item());
    // Reached only when no exception came; without it a placement that was wrongly accepted would
    // go unnoticed here.
    ADD_FAILURE() << "the placement was not refused";
  } catch (const Exception& e) {
    EXPECT_EQ("You can place TdxRibbonQuickAccessGroupButton only on TdxRibbonQuickAccessToolbar", e.Message());
  }
  EXPECT_EQ(items, Manager->GetItemCount());
  // Clipboard still has just the three links from SetUp, so the refusal left no link there either.
  EXPECT_EQ(3, Clipboard->ItemLinks()->Count());
  d->ClearCustomizingContext();
}

}  // namespace ribbon_quick_access_bar_test
