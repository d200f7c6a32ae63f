// The drop-down list and the in-place edits on the headless display.
#include "InspectorFixture.h"
#include "NxEdit.h"
#include "Streaming.h"

#include <functional>

// Drives combo boxes, their drop-down lists and plain edits with simulated mouse, wheel and
// keyboard input, then checks index, text, geometry and events. Input tests show the form first,
// open the list by property, press or Alt+Down, and send later mouse input to the list, which
// hands its choice back to the combo as an index and a text. The first release after opening only
// arms the list, so a choosing click needs another release before it. Click heights assume rows of
// 16 pixels below a 2 pixel edge: the middle of row n is 2 + 16n + 8.
class InspectorPopupEdit : public TInspectorTest {
public:
  // Adds the lines in the order given, so a line's place in the braces is its item index. The
  // fixed place at 10,10 means a second combo on the same form needs a place of its own.
  TNxComboBox* Combo(TForm* f, std::initializer_list<const char*> lines) {
    auto* c = Add<TNxComboBox>(f, 10, 10, 150, 20);
    for (const char* l : lines) c->Items()->Add(l);
    return c;
  }
  static RECT WorkArea() {
    POINT p{0, 0};
    MONITORINFO mi{};
    // GetMonitorInfo fails unless the size is filled in beforehand, and the zeroed structure would
    // then give an empty work area.
    mi.cbSize = sizeof(mi);
    GetMonitorInfo(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &mi);
    return mi.rcWork;
  }
};

TEST_F(InspectorPopupEdit, PopupStaysInsideTheWorkArea) {
  auto* f = NewForm();
  auto* c = Combo(f, {"a", "b"});
  ShowAndPaint(f);
  auto* list = c->List();
  // The expected positions below depend on this width.
  list->SetWidth(100);
  RECT work = WorkArea();
  struct Case {
    int x;
    // At right - 40 a list 100 wide would run 60 pixels past the edge, so it moves back to right -
    // 100. At -30 it moves to 0, and 200 already fits and stays.
    int want;
  } cases[] = {{work.right - 40, work.right - 100}, {-30, 0}, {200, 200}};
  for (const auto& k : cases) {
    list->ShowAt(k.x, 100);
    EXPECT_EQ(list->Left(), k.want) << k.x;
    // Closing here makes the next ShowAt a fresh opening instead of a move of an open list.
    list->Close();
  }
}

TEST_F(InspectorPopupEdit, ScrollBarOnlyForMoreLinesThanFit) {
  auto* f = NewForm();
  auto* few = Combo(f, {"a", "b", "c"});
  auto* many = Add<TNxComboBox>(f, 10, 40, 150, 20);
  for (int i = 0; i < 20; ++i) many->Items()->Add("line " + IntToStr(i));
  ShowAndPaint(f);
  few->SetDroppedDown(true);
  EXPECT_FALSE(few->List()->VertBar()->Visible());
  few->SetDroppedDown(false);
  many->SetDroppedDown(true);
  // Eight rows of 16 pixels plus 2 pixels above and below: 8 * 16 + 4 = 132.
  EXPECT_EQ(many->List()->ClientHeight(), 132);
  EXPECT_TRUE(many->List()->VertBar()->Visible());
  // The maximum is the highest top line that still fills the view: 20 lines less 8 rows gives 12.
  EXPECT_EQ(many->List()->VertBar()->Max(), 12);
  many->SetDroppedDown(false);
}

// However the list was left, it opens with a line in every row it shows, the chosen line among them,
// and its last row chooses a line.
TEST_F(InspectorPopupEdit, ListOpensWithALineInEveryRow) {
  auto* f = NewForm(300, 300);
  auto lines = [](TNxComboBox* c, int n, const char* stem) {
    c->Items()->Clear();
    for (int i = 0; i < n; ++i) c->Items()->Add(stem + IntToStr(i));
  };
  struct Case {
    const char* how;
    // Runs on the shown combo while its list is closed, to leave the state that the next opening
    // has to cope with.
    std::function<void(TNxComboBox*)> before;
    Integer chosen;
  } cases[] = {
      {"the last line chosen before opening", [&](TNxComboBox* c) { c->SetItemIndex(19); }, 19},
      {"a line far down chosen before opening", [&](TNxComboBox* c) { c->SetItemIndex(15); }, 15},
      {"fewer lines than when last open",
       [&](TNxComboBox* c) {
         c->SetItemIndex(19);
         c->SetDroppedDown(true);
         c->SetDroppedDown(false);
         lines(c, 10, "new ");
         // With no line chosen, bringing the chosen line into view cannot correct the old position
         // by itself.
         c->SetItemIndex(-1);
       },
       -1},
  };
  for (const Case& k : cases) {
    auto* c = Add<TNxComboBox>(f, 10, 10, 150, 20);
    lines(c, 20, "line ");
    ShowAndPaint(f);
    k.before(c);
    c->SetDroppedDown(true);
    auto* list = c->List();
    // Both are read before the clicks, because the choosing click closes the list and the expected
    // index is worked out from them.
    Integer top = list->VertBar()->Position(), rows = list->RowsInView();
    EXPECT_LE(top, list->VertBar()->Max()) << k.how;
    // The row after the last one shown may at most equal the line count; anything greater means a
    // blank row at the bottom.
    EXPECT_LE(top + rows, c->Items()->Count()) << k.how;
    EXPECT_EQ(list->HotIndex(), k.chosen) << k.how;
    if (k.chosen >= 0) {
      EXPECT_GE(k.chosen, top) << k.how;
      EXPECT_LT(k.chosen, top + rows) << k.how;
    }
    ClickAt(list, 20, 10);  // the first release only arms the list
    // The middle of the last row: with 8 rows this is 2 + 7 * 16 + 8 = 122, inside the height of
    // 132.
    ClickAt(list, 20, 2 + (rows - 1) * 16 + 8);
    EXPECT_FALSE(c->DroppedDown()) << k.how;
    EXPECT_EQ(c->ItemIndex(), top + rows - 1) << k.how;
    EXPECT_EQ(c->Text(), c->Items()->Strings(top + rows - 1)) << k.how;
    // The next case puts a new combo at the same place, so this one has to go first.
    delete c;
  }
}

TEST_F(InspectorPopupEdit, OpeningClickChoosesNothingAndMovingOnlyHighlights) {
  auto* f = NewForm(300, 300);
  auto* c = Combo(f, {"red", "green", "blue"});
  c->SetStyle(dsDropDownList);
  Integer selects = 0;
  c->SetOnSelect(TNotifyEvent([&](TObject*) { ++selects; }));
  ShowAndPaint(f);
  // press on the edit opens the list; releasing over the first row chooses nothing
  PressAt(c, 20, 10);
  ASSERT_TRUE(c->DroppedDown());
  auto* list = c->List();
  // The release goes to the list, not to the combo that was pressed. It lands on row 0, so a list
  // that chose on this release would set index 0.
  ReleaseAt(list, 20, 2 + 8);
  EXPECT_TRUE(c->DroppedDown());
  EXPECT_EQ(c->ItemIndex(), -1);
  EXPECT_EQ(selects, 0);
  // Height 26 is the middle of row 1: the highlight moves there while the combo's own index stays
  // at -1.
  MoveTo(list, 20, 2 + 16 + 8);
  EXPECT_EQ(list->HotIndex(), 1);
  EXPECT_EQ(c->ItemIndex(), -1);
  // The release above has already armed the list, so this single click on row 2 chooses.
  ClickAt(list, 20, 2 + 32 + 8);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->ItemIndex(), 2);
  EXPECT_EQ(c->Text(), "blue");
  EXPECT_EQ(selects, 1);
}

TEST_F(InspectorPopupEdit, ClickOutsideCloses) {
  auto* f = NewForm(300, 300);
  auto* c = Combo(f, {"a", "b"});
  Integer closeUps = 0;
  c->SetOnCloseUp(TNotifyEvent([&](TObject*) { ++closeUps; }));
  ShowAndPaint(f);
  c->SetDroppedDown(true);
  ClickAt(c->List(), 10, 10);  // the first release only arms the list
  ClickAt(f, 250, 250);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(closeUps, 1);
  EXPECT_EQ(c->ItemIndex(), -1);
}

TEST_F(InspectorPopupEdit, IndentListOffsets) {
  auto* f = NewForm();
  auto* c = Combo(f, {"0=Root", "1=Child", "2=Leaf", "x=Odd"});
  c->SetDisplayMode(dmIndentList);
  ShowAndPaint(f);
  c->SetDroppedDown(true);
  auto* list = c->List();
  EXPECT_EQ(list->TextOffset(0), 2);
  EXPECT_EQ(list->TextOffset(1), 12);
  // The number before the equals sign is the indent level, at 10 pixels a level after the first 2:
  // level 2 gives 2 + 2 * 10 = 22.
  EXPECT_EQ(list->TextOffset(2), 22);
  EXPECT_EQ(list->TextOffset(3), 2);  // a name that is no number paints at indent 0
  // Painting goes over the line with the odd name too, so the drawing has to cope with it as well
  // as TextOffset.
  list->Repaint();
  Pump();
  c->SetDroppedDown(false);
}

TEST_F(InspectorPopupEdit, TextRectangle) {
  auto* f = NewForm();
  auto* e = Add<TNxEdit>(f, 10, 10, 121, 20);
  e->Font()->SetHeight(-13);
  ShowAndPaint(f);
  Integer h = e->TextHeight();
  TRect r = e->EditRect();
  // The two halves are rounded down separately. For a client height of 19 and a text height of 13
  // that is 9 - 6 = 3, while a single division, (18 - 13) / 2, would give 2.
  EXPECT_EQ(r.top, (e->ClientHeight() - 1) / 2 - h / 2);
  EXPECT_EQ(r.bottom, r.top + h);
  e->SetVerticalAlignment(vaBottom);
  e->InnerMargins()->SetBottom(2);
  EXPECT_EQ(e->EditRect().bottom, e->ClientHeight() - 2);

  TBitmap glyph;
  glyph.SetSize(16, 16);
  e->SetGlyph(&glyph);
  e->SetShowPreview(true);
  e->InnerMargins()->SetLeft(3);
  // The left margin is 3, the preview takes 27, and the glyph takes its width of 16 plus a gap of
  // 4.
  EXPECT_EQ(e->EditRect().left, 3 + 27 + 20);
  EXPECT_EQ(e->Text(), "");  // re-creating the window keeps the text
}

TEST_F(InspectorPopupEdit, ArrowsAndWheelStepThroughLines) {
  auto* f = NewForm();
  auto* c = Combo(f, {"a", "b", "c"});
  ShowAndPaint(f);
  c->SetFocus();
  c->SetItemIndex(2);
  Key(VK_DOWN);
  // Down on the last line stays there and does not wrap round to the first.
  EXPECT_EQ(c->ItemIndex(), 2);
  Key(VK_UP);
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(c->Text(), "b");
  c->SetItemIndex(2);
  MoveTo(c, 20, 10);
  // A positive delta of 120 is one notch away from the user, which steps towards the first line,
  // from 2 to 1.
  FDisplay.Wheel(120);
  Pump();
  EXPECT_EQ(c->ItemIndex(), 1);
}

// The wheel over the open list scrolls it, three lines a notch, lighting the line under the mouse,
// and chooses nothing, not even when Escape closes the list after it.
TEST_F(InspectorPopupEdit, TheWheelScrollsTheOpenListAndChoosesNothing) {
  auto* f = NewForm(300, 300);
  auto* c = Combo(f, {});
  for (int i = 0; i < 20; ++i) c->Items()->Add("line " + IntToStr(i));
  ShowAndPaint(f);
  c->SetItemIndex(1);
  c->SetFocus();
  AltKey(VK_DOWN);
  ASSERT_TRUE(c->DroppedDown());
  TNxPopupList* list = c->List();
  // The tops in the table below hold only for this range and a start at 0, so the test stops here
  // if either differs.
  ASSERT_EQ(list->VertBar()->Max(), 12);
  ASSERT_EQ(list->VertBar()->Position(), 0);
  MoveTo(list, 20, 20);
  struct Step {
    int Delta, Top;
  } steps[] = {{-120, 3}, {-240, 9}, {-120, 12}, {-120, 12}, {120, 9}, {360, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Delta);
    FDisplay.Wheel(s.Delta);
    Pump();
    EXPECT_EQ(list->VertBar()->Position(), s.Top);
    // The mouse stays at height 20, which is row 1 for 16 pixel rows, so after scrolling to 3 the
    // lit line is 4.
    EXPECT_EQ(list->HotIndex(), 20 / list->ItemHeight() + s.Top) << "the line under the mouse is lit";
    EXPECT_TRUE(c->DroppedDown());
    EXPECT_EQ(c->ItemIndex(), 1);
    EXPECT_EQ(c->Text(), "line 1");
  }
  Key(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->ItemIndex(), 1);
}

TEST_F(InspectorPopupEdit, TypedTextThatIsNoLineKeepsTheText) {
  auto* f = NewForm();
  auto* c = Combo(f, {"alpha", "beta"});
  ShowAndPaint(f);
  c->SetItemIndex(1);
  c->SetFocus();
  // Selecting everything makes the first typed letter replace "beta" instead of adding to it.
  c->SelectAll();
  FDisplay.Type("gam");
  Pump();
  EXPECT_EQ(c->ItemIndex(), -1);
  EXPECT_EQ(c->Text(), "gam");
}

// On a shown combo an index outside the lines empties the text and stays (the emptied text is
// no line, and no typing); typed text that spells a line chooses it.
TEST_F(InspectorPopupEdit, AnIndexOutsideTheLinesEmptiesTheTextAndStays) {
  auto* f = NewForm();
  auto* c = Combo(f, {"alpha", "beta"});
  ShowAndPaint(f);
  struct Case {
    Integer index;
    const char* text;
  } cases[] = {{1, "beta"}, {7, ""}, {0, "alpha"}, {-3, ""}, {2, ""}};
  for (const Case& k : cases) {
    c->SetItemIndex(k.index);
    // Lets any messages still waiting after the text change run before the index is checked, since
    // they could reset it.
    Pump();
    EXPECT_EQ(c->Text(), k.text) << k.index;
    EXPECT_EQ(c->ItemIndex(), k.index);
  }
  c->SetFocus();
  c->SelectAll();
  FDisplay.Type("beta");
  Pump();
  EXPECT_EQ(c->ItemIndex(), 1) << "the typed text is the second line";
}

TEST_F(InspectorPopupEdit, AltDownOpensAndClosesWithOneCloseUp) {
  auto* f = NewForm();
  auto* c = Combo(f, {"a", "b"});
  Integer closeUps = 0;
  c->SetOnCloseUp(TNotifyEvent([&](TObject*) { ++closeUps; }));
  ShowAndPaint(f);
  c->SetFocus();
  AltKey(VK_DOWN);
  EXPECT_TRUE(c->DroppedDown());
  EXPECT_TRUE(c->List()->Visible());
  AltKey(VK_DOWN);
  EXPECT_FALSE(c->DroppedDown());
  // Asks the window itself, since the combo's flag could be cleared while the list is still on the
  // screen.
  EXPECT_FALSE(IsWindowVisible(c->List()->Handle()));
  EXPECT_EQ(closeUps, 1);
}

TEST_F(InspectorPopupEdit, ItemIndexTextByDisplayMode) {
  auto* f = NewForm();
  auto* c = Combo(f, {"x=1", "y=2", "abc"});
  Integer changes = 0;
  c->SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
  struct Case {
    TItemsDisplayMode mode;
    Integer index;
    const char* text;
  } cases[] = {{dmNameList, 1, "y"}, {dmValueList, 0, "1"}, {dmValueList, 2, "bc"}, {dmDefault, 1, "y=2"},
               {dmDefault, 7, ""}};
  for (const auto& k : cases) {
    // Clearing the index first makes the later SetItemIndex a real change that builds the text in
    // the new mode.
    c->SetItemIndex(-1);
    c->SetDisplayMode(k.mode);
    c->SetItemIndex(k.index);
    EXPECT_EQ(c->Text(), k.text);
    EXPECT_EQ(c->ItemIndex(), k.index);
  }
  // with a window, the text change raises the change event, once per different index
  ShowAndPaint(f);
  c->SetDisplayMode(dmDefault);
  // Drops whatever was counted in the loop and while showing the form. The index is still 7 here,
  // so the first 0 is a change and the second is not.
  changes = 0;
  c->SetItemIndex(0);
  c->SetItemIndex(0);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(c->Text(), "x=1");
}

// Opened by its button, the list holds the mouse, so the button sees no release; however the list
// closes, the button stands up again.
TEST_F(InspectorPopupEdit, EveryCloseReleasesTheDropDownButton) {
  auto* f = NewForm(300, 300);
  auto* c = Combo(f, {"a", "b"});
  ShowAndPaint(f);
  struct Case {
    const char* how;
    std::function<void()> close;
  } cases[] = {{"Enter", [&] { Key(VK_RETURN); }},
               {"Alt+Up", [&] { AltKey(VK_UP); }},
               {"Escape", [&] { Key(VK_ESCAPE); }},
               {"hiding the edit", [&] {
                  c->SetVisible(false);
                  Pump();
                }}};
  for (const Case& k : cases) {
    // Undoes the hiding case, so the cases do not depend on their order.
    c->SetVisible(true);
    c->SetFocus();
    Pump();
    TNxSmallButton* b = c->Button();
    // The point is in the combo's coordinates, which is why the button's left edge is added to
    // half its width.
    TPoint at{b->Left() + b->Width() / 2, b->Height() / 2};
    PressAt(c, at.x, at.y);
    ReleaseAt(c, at.x, at.y);
    ASSERT_TRUE(c->DroppedDown()) << k.how;
    // The button must still be down after the release, or the check after closing would prove
    // nothing.
    ASSERT_TRUE(b->Down()) << k.how;
    k.close();
    EXPECT_FALSE(c->DroppedDown()) << k.how;
    EXPECT_FALSE(b->Down()) << k.how;
  }
}

// An edit and a combo box stored in a layout come back with what was set on them.
TEST_F(InspectorPopupEdit, StoredEditsComeBackWithTheirSettings) {
  InitializeNxEdit();
  auto* f = new TForm(Application);
  auto* images = new TImageList(f);
  // The names let FindComponent pick out the components that were read back.
  images->SetName("Pictures");
  auto* e = Add<TNxEdit>(f, 10, 10, 121, 20);
  e->SetName("Plain");
  TBitmap glyph;
  glyph.SetSize(6, 6);
  e->SetGlyph(&glyph);
  e->InnerMargins()->SetLeft(3);
  e->SetPreviewBorder(true);
  e->SetShowPreview(true);
  e->SetVerticalAlignment(vaBottom);
  e->SetWantTabs(true);
  auto* c = Combo(f, {"x=1", "y=2"});
  c->SetName("Choice");
  c->SetStyle(dsDropDownList);
  c->SetHideFocus(true);
  c->SetDisplayMode(dmValueList);
  c->SetDropDownColor(clYellow);
  c->SetHighlightTextColor(clRed);
  c->SetSelectionColor(clGreen);
  c->SetImages(images);
  c->SetItemIndex(1);
  String text = WriteComponentToText(f);
  // The first form goes before the text is read, so the settings checked below can come only from
  // the text.
  delete f;

  auto* g = new TForm(Application);
  ReadComponentFromText(text, g);
  auto* e2 = static_cast<TNxEdit*>(g->FindComponent("Plain"));
  auto* c2 = static_cast<TNxComboBox*>(g->FindComponent("Choice"));
  // The casts check no types and pass a null through, so a missing component has to stop the test
  // before it is used.
  ASSERT_NE(e2, nullptr) << text;
  ASSERT_NE(c2, nullptr) << text;
  EXPECT_EQ(e2->Glyph()->Width(), 6);
  EXPECT_EQ(e2->InnerMargins()->Left(), 3);
  EXPECT_TRUE(e2->PreviewBorder());
  EXPECT_TRUE(e2->ShowPreview());
  EXPECT_EQ(e2->VerticalAlignment(), vaBottom);
  EXPECT_TRUE(e2->WantTabs());
  EXPECT_EQ(c2->Style(), dsDropDownList);
  EXPECT_TRUE(c2->HideFocus());
  EXPECT_EQ(c2->DisplayMode(), dmValueList);
  EXPECT_EQ(c2->DropDownColor(), clYellow);
  EXPECT_EQ(c2->HighlightTextColor(), clRed);
  EXPECT_EQ(c2->SelectionColor(), clGreen);
  // The reference has to lead to the new form's image list, as the old one was deleted with its
  // form.
  EXPECT_EQ(c2->Images(), g->FindComponent("Pictures"));
  ASSERT_EQ(c2->Items()->Count(), 2);
  EXPECT_EQ(c2->Items()->Strings(1), "y=2");
  EXPECT_EQ(c2->ItemIndex(), 1);
  delete g;
}
