// The inspector on the headless display: rows in the three styles, selection and in-place editing
// by mouse and keyboard, the splitter, scrolling, and the settings dialog's configuration.
#include "InspectorFixture.h"
#include "NxEdit.h"
#include "NxSharedDraw.h"
#include "SettingsSample.h"

#include <functional>

class InspectorControl : public TInspectorTest {
public:
  void SetUp() override {
    TInspectorTest::SetUp();
    InitializeNxInspector();
  }
  TNxInspector* NewInspector(TForm* f, int w = 245, int h = 200) {
    auto* i = Add<TNxInspector>(f, 0, 0, w, h);
    return i;
  }
  template <class T = TNxTextItem>
  T* Item(TComponent* parent, const char* caption, TComponent* owner) {
    auto* i = new T(owner);
    i->SetParentComponent(parent);
    i->SetCaption(caption);
    return i;
  }
  // Centre of an item's value column in the inspector's client coordinates.
  TPoint ValuePoint(TNxCustomInspector* insp, TNxPropertyItem* i) {
    return TPoint{insp->SplitterPosition() + 40, i->RowTop() + insp->RowHeight() / 2};
  }
  int Ink(TControl* c, TRect r, COLORREF bg) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += ScreenAt(c, x, y) != bg;
    return n;
  }
  static COLORREF C(TColor c) { return ColorToRGB(c) & 0xFFFFFF; }
  // The darkest red level in a band: grey text never gets darker than its colour.
  int Darkest(TControl* c, TRect r) {
    int d = 255;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) d = std::min<int>(d, GetRValue(ScreenAt(c, x, y)));
    return d;
  }
};

TEST_F(InspectorControl, SettingsDialogRowsInTheirColours) {
  auto* f = NewForm(281, 275);
  TSettingsSample s = BuildSettingsSample(f);
  ShowAndPaint(f);
  auto* insp = s.Inspector;
  EXPECT_EQ(insp->Items()->Count(), 11);
  EXPECT_EQ(s.Combos.size(), 9u);
  EXPECT_EQ(insp->Step(), 19);
  EXPECT_EQ(s.VCodec->RowTop(), 19);
  EXPECT_EQ(s.Audio->RowTop(), 6 * 19);
  // margin, row and grid colours
  EXPECT_EQ(ScreenAt(insp, 5, 25), 0xFCFCFAu & 0xFFFFFF);
  EXPECT_EQ(ScreenAt(insp, 5, 18), 0xFCFCFAu & 0xFFFFFF);     // the line under a row over the margin
  EXPECT_EQ(ScreenAt(insp, 60, 18), RGB(128, 128, 128));      // and elsewhere
  EXPECT_EQ(ScreenAt(insp, 100, 25), RGB(128, 128, 128));     // the splitter line
  EXPECT_EQ(ScreenAt(insp, 230, 22), 0xFCFCFAu & 0xFFFFFF);   // a value column's background
  // a category in this style: a gradient from the button face to the window colour
  EXPECT_EQ(ScreenAt(insp, 200, 0), C(clBtnFace));
  EXPECT_EQ(ScreenAt(insp, 200, 17), C(TGraphicsProvider::BlendColor(clBtnFace, clWindow, 17.0 / 18)));
  EXPECT_EQ(s.Size->Value(), "1280x720");
  SaveSnap(insp, "inspector_settings");
}

TEST_F(InspectorControl, CaptionColoursPerStyle) {
  struct Case {
    TPropertiesStyle style;
    COLORREF selectedInside;   // inside the selected ordinary row's caption
    COLORREF categoryTop;      // the first line of a category
  } cases[] = {
      {psDefault, C(clHighlight), C(clBtnFace)},
      {psOffice2003, C(OfficeColor(0, false)), C(OfficeColor(10, false))},
      {psWhidbey, C(BlendByWeight(clHighlight, clWindow, 80)), C(clBtnFace)},
  };
  for (const auto& k : cases) {
    auto* f = NewForm();
    auto* insp = NewInspector(f);
    insp->SetStyle(k.style);
    auto* cat = Item(insp, "Category", f);
    auto* a = Item(cat, "Alpha", f);
    a->SetReadOnly(true);
    ShowAndPaint(f);
    insp->SelectItem(a);
    Pump();
    EXPECT_EQ(ScreenAt(insp, 80, a->RowTop() + 8), k.selectedInside) << k.style;
    EXPECT_EQ(ScreenAt(insp, 200, cat->RowTop()), k.categoryTop) << k.style;
    if (k.style == psWhidbey) {
      EXPECT_EQ(ScreenAt(insp, 50, a->RowTop()), C(clHighlight));  // the border
    }
    SaveSnap(insp, "inspector_style_" + std::to_string(k.style));
    delete f;
  }
}

TEST_F(InspectorControl, DisabledCategoryKeepsItsColourButGreysTheCaption) {
  auto* f = NewForm();
  auto* insp = NewInspector(f);
  insp->SetCategoriesColor(TColor(RGB(200, 220, 240)));
  auto* cat = Item(insp, "WWWWWW", f);
  cat->SetEnabled(false);
  ShowAndPaint(f);
  EXPECT_EQ(ScreenAt(insp, 200, 5), RGB(200, 220, 240));
  EXPECT_EQ(Darkest(insp, TRect{14, 0, 120, 16}), GetRValue(C(clGrayText)));
}

TEST_F(InspectorControl, ValueTextEmptyGreyAndBoldWhenNotDefault) {
  auto* f = NewForm();
  auto* insp = NewInspector(f);
  auto* cat = Item(insp, "cat", f);
  auto* empty = Item(cat, "empty", f);
  empty->SetEmptyValue("(none)");
  auto* same = Item(cat, "same", f);
  same->SetOptions(TItemOptions{itoBoldNonDefault});
  same->SetValue("ABC");
  same->SetDefaultValue("abc");
  auto* other = Item(cat, "other", f);
  other->SetOptions(TItemOptions{itoBoldNonDefault});
  other->SetValue("ABC");
  other->SetDefaultValue("xyz");
  auto* nothing = Item(cat, "nothing", f);
  ShowAndPaint(f);
  auto valueBand = [&](TNxPropertyItem* i) { return TRect{104, i->RowTop(), 200, i->RowTop() + 16}; };
  EXPECT_EQ(Darkest(insp, valueBand(empty)), GetRValue(C(clGrayText)));
  EXPECT_EQ(Darkest(insp, valueBand(other)), 0);
  EXPECT_EQ(Ink(insp, valueBand(nothing), C(clWindow)), 0);
  EXPECT_GT(Ink(insp, valueBand(other), C(clWindow)), Ink(insp, valueBand(same), C(clWindow)));
}

TEST_F(InspectorControl, CustomGlyphIsCentredInTheMargin) {
  auto* f = NewForm();
  auto* insp = NewInspector(f);
  TBitmap g;
  g.SetSize(5, 5);
  g.Canvas()->Brush()->SetColor(clRed);
  g.Canvas()->FillRect(TRect{0, 0, 5, 5});
  g.Canvas()->SetPixels(0, 4, clLime);  // the bottom-left pixel is the transparent colour
  insp->SetButtonsStyle(btCustom);
  insp->SetCollapseGlyph(&g);
  auto* cat = Item(insp, "cat", f);
  auto* l1 = Item(cat, "l1", f);
  auto* l2 = Item(l1, "l2", f);
  auto* l3 = Item(l2, "l3", f);
  Item(l3, "l4", f);
  ShowAndPaint(f);
  Integer mid = l3->RowTop() + 8;
  SaveSnap(insp, "inspector_custom_glyph");
  EXPECT_EQ(ScreenAt(insp, 5, mid), RGB(255, 0, 0));
  EXPECT_EQ(ScreenAt(insp, 9, mid), RGB(255, 0, 0));
  EXPECT_NE(ScreenAt(insp, 10, mid), RGB(255, 0, 0));
  EXPECT_NE(ScreenAt(insp, 4, mid), RGB(255, 0, 0));
}

TEST_F(InspectorControl, ClickShowsTheComboEditorAndEscapeKeepsTheIndex) {
  auto* f = NewForm(300, 300);
  TSettingsSample s = BuildSettingsSample(f, psDefault);
  Integer changes = 0, edits = 0;
  s.Inspector->SetOnChange(TChangeEvent([&](TObject*, TNxPropertyItem*, const String&) { ++changes; }));
  s.Inspector->SetOnEdit(TEditEvent([&](TObject*, TNxPropertyItem*, const String&, bool&) { ++edits; }));
  ShowAndPaint(f);
  auto* insp = s.Inspector;
  TPoint p = ValuePoint(insp, s.Fps);
  ClickAt(insp, p.x, p.y);
  ASSERT_EQ(insp->EditingItem(), s.Fps);
  auto* editor = static_cast<TNxComboBox*>(s.Fps->Editor());
  EXPECT_TRUE(editor->Visible());
  EXPECT_EQ(editor->Left(), insp->SplitterPosition() + 1);
  EXPECT_EQ(editor->Top(), s.Fps->RowTop());
  EXPECT_EQ(GetFocus(), editor->Handle());
  EXPECT_EQ(editor->ItemIndex(), 1);
  EXPECT_EQ(editor->Text(), "25");
  // Enter without a change: no edit event, no change; the next row is selected
  changes = 0, edits = 0;
  Key(VK_RETURN);
  EXPECT_EQ(edits, 0);
  EXPECT_EQ(insp->SelectedItem(), s.Aspect);
  // the previous row's editor was hidden, which sets its index again
  EXPECT_EQ(changes, 1);
  // a choice in the drop-down survives Escape
  editor = static_cast<TNxComboBox*>(s.Aspect->Editor());
  editor->SetItemIndex(2);
  Key(VK_ESCAPE);
  EXPECT_EQ(insp->EditingItem(), nullptr);
  EXPECT_EQ(s.Aspect->ItemIndex(), 2);
  EXPECT_EQ(s.Aspect->Value(), "16:9");
}

// A text typed into a combo row that is no line of it leaves the row on the line it had when
// the editor hides, however it hides; a typed line is chosen.
TEST_F(InspectorControl, TypedTextThatIsNoLineLeavesTheRowOnItsLine) {
  auto* f = NewForm(300, 300);
  TSettingsSample s = BuildSettingsSample(f, psDefault);
  ShowAndPaint(f);
  auto* insp = s.Inspector;
  struct Case {
    const char* typed;
    UINT key;  // that ends the editing
    Integer index;
  } cases[] = {{"320x240", VK_ESCAPE, 1}, {"320x240", VK_RETURN, 1}, {"30", VK_RETURN, 3}};
  for (const Case& k : cases) {
    s.Fps->SetItemIndex(1);
    insp->SelectItem(s.Aspect);
    TPoint p = ValuePoint(insp, s.Fps);
    ClickAt(insp, p.x, p.y);
    ASSERT_EQ(insp->EditingItem(), s.Fps);
    auto* editor = static_cast<TNxComboBox*>(s.Fps->Editor());
    editor->SelectAll();
    FDisplay.Type(k.typed);
    Pump();
    Key(k.key);
    insp->SelectItem(s.Aspect);
    EXPECT_NE(insp->EditingItem(), s.Fps) << k.typed;
    EXPECT_EQ(s.Fps->ItemIndex(), k.index) << k.typed << " " << k.key;
  }
}

// A typed value that is no line, once committed, is what the row shows the next time it is edited,
// and leaving that edit untouched, however it is left, keeps it.
TEST_F(InspectorControl, ACommittedTypedValueSurvivesTheNextEdit) {
  auto* f = NewForm(300, 300);
  TSettingsSample s = BuildSettingsSample(f, psDefault);
  ShowAndPaint(f);
  auto* insp = s.Inspector;
  auto* editor = static_cast<TNxComboBox*>(s.Fps->Editor());
  struct Case {
    const char* how;
    std::function<void()> leave;
  } cases[] = {
      {"another row selected", [&] { insp->SelectItem(s.Aspect); }},
      {"Escape", [&] { Key(VK_ESCAPE); }},
      {"Enter", [&] { Key(VK_RETURN); }},
      {"a click on another row", [&] {
         TPoint q = ValuePoint(insp, s.Size);
         ClickAt(insp, q.x, q.y);
       }},
  };
  for (const Case& k : cases) {
    s.Fps->SetItemIndex(1);
    insp->SelectItem(s.Aspect);
    TPoint p = ValuePoint(insp, s.Fps);
    ClickAt(insp, p.x, p.y);
    ASSERT_EQ(insp->EditingItem(), s.Fps) << k.how;
    editor->SelectAll();
    FDisplay.Type("27.5");
    Pump();
    Key(VK_RETURN);
    ASSERT_EQ(s.Fps->Value(), "27.5") << k.how;
    ClickAt(insp, p.x, p.y);
    ASSERT_EQ(insp->EditingItem(), s.Fps) << k.how;
    EXPECT_EQ(editor->Text(), "27.5") << k.how;
    k.leave();
    EXPECT_NE(insp->EditingItem(), s.Fps) << k.how;
    EXPECT_EQ(s.Fps->Value(), "27.5") << k.how;
    EXPECT_EQ(s.Fps->ItemIndex(), 1) << k.how;
  }
}

TEST_F(InspectorControl, PickingALineByMouseAndByKeyboard) {
  auto* f = NewForm(300, 300);
  TSettingsSample s = BuildSettingsSample(f);
  std::vector<std::pair<TNxPropertyItem*, String>> changes;
  s.Inspector->SetOnChange(
      TChangeEvent([&](TObject*, TNxPropertyItem* i, const String& v) { changes.push_back({i, v}); }));
  ShowAndPaint(f);
  auto* insp = s.Inspector;
  // by mouse: the row, its drop-down button, a line
  TPoint p = ValuePoint(insp, s.Sample);
  ClickAt(insp, p.x, p.y);
  auto* editor = static_cast<TNxComboBox*>(s.Sample->Editor());
  ASSERT_TRUE(editor->Visible());
  ClickAt(editor->Button(), 5, 5);
  ASSERT_TRUE(editor->DroppedDown());
  SaveSnap(f, "inspector_dropdown_form");
  auto* list = editor->List();
  ClickAt(list, 20, 2 + 3 * 16 + 8);  // "48000"
  EXPECT_FALSE(editor->DroppedDown());
  EXPECT_EQ(s.Sample->ItemIndex(), 3);
  changes.clear();
  p = ValuePoint(insp, s.Channels);
  ClickAt(insp, p.x, p.y);  // leaving the row applies the choice
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.front().first, s.Sample);
  EXPECT_EQ(changes.front().second, "48000");
  EXPECT_EQ(s.Sample->Value(), "48000");

  // by keyboard: open, step down, close, commit
  ASSERT_EQ(insp->EditingItem(), s.Channels);
  changes.clear();
  AltKey(VK_DOWN);
  editor = static_cast<TNxComboBox*>(s.Channels->Editor());
  ASSERT_TRUE(editor->DroppedDown());
  Key(VK_UP);
  EXPECT_EQ(editor->ItemIndex(), 0);
  Key(VK_RETURN);
  EXPECT_FALSE(editor->DroppedDown());
  EXPECT_EQ(s.Channels->ItemIndex(), 0);
  Key(VK_RETURN);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.front().first, s.Channels);
  EXPECT_EQ(s.Channels->Value(), "Mono");
}

TEST_F(InspectorControl, DisabledRowsKeepTheirLinesAndTakeNoEditor) {
  auto* f = NewForm(300, 300);
  TSettingsSample s = BuildSettingsSample(f);
  ShowAndPaint(f);
  for (auto* i : {s.Aspect, s.Fps, s.Size, s.VBitRate, s.VCodec}) i->SetEnabled(false);
  EXPECT_EQ(s.Size->Lines()->Count(), 4);
  EXPECT_EQ(s.Size->Value(), "1280x720");
  TPoint p = ValuePoint(s.Inspector, s.Size);
  ClickAt(s.Inspector, p.x, p.y);
  EXPECT_EQ(s.Inspector->EditingItem(), nullptr);
  EXPECT_NE(s.Inspector->SelectedItem(), s.Size);
}

TEST_F(InspectorControl, DisablingARowEndsEditing) {
  auto* f = NewForm(300, 300);
  TSettingsSample s = BuildSettingsSample(f);
  ShowAndPaint(f);
  s.Inspector->SelectItem(s.Fps);
  ASSERT_EQ(s.Inspector->EditingItem(), s.Fps);
  s.Size->SetEnabled(false);
  EXPECT_EQ(s.Inspector->EditingItem(), nullptr);
  EXPECT_FALSE(s.Fps->Editor()->Visible());
}

// A press with any button commits the typed text and selects the row under it; the middle button
// starts the roll as well.
TEST_F(InspectorControl, APressWithAnyButtonCommitsAndSelectsTheRow) {
  for (UINT button : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) {
    auto* f = NewForm();
    auto* insp = NewInspector(f);
    auto* cat = Item(insp, "cat", f);
    auto* a = Item(cat, "a", f);
    auto* b = Item(cat, "b", f);
    ShowAndPaint(f);
    TPoint p = ValuePoint(insp, a);
    ClickAt(insp, p.x, p.y);
    ASSERT_EQ(insp->EditingItem(), a) << button;
    FDisplay.Type("typed");
    Pump();
    p = ValuePoint(insp, b);
    PressAt(insp, p.x, p.y, button);
    EXPECT_EQ(a->Value(), "typed") << button;
    EXPECT_EQ(insp->SelectedItem(), b) << button;
    EXPECT_EQ(insp->EditingItem(), b) << button;
    EXPECT_EQ(insp->Rolling(), button == VK_MBUTTON) << button;
    ReleaseAt(insp, p.x, p.y, button);
    EXPECT_FALSE(insp->Rolling()) << button;
    delete f;
  }
}

TEST_F(InspectorControl, SplitterClampsAndFollowsTheMouse) {
  auto* f = NewForm();
  auto* insp = NewInspector(f);
  auto* cat = Item(insp, "cat", f);
  Item(cat, "a", f);
  ShowAndPaint(f);
  insp->SetSplitterPosition(5);
  EXPECT_EQ(insp->SplitterPosition(), 14);
  insp->SetSplitterPosition(100);
  FDisplay.Drag(insp->ClientToScreen(TPoint{100, 25}), insp->ClientToScreen(TPoint{150, 25}));
  Pump();
  EXPECT_EQ(insp->SplitterPosition(), 150);
}

TEST_F(InspectorControl, ScrollRangeFromShownRows) {
  auto* f = NewForm(300, 300);
  auto* insp = NewInspector(f);
  auto* cat = Item(insp, "cat", f);
  for (int i = 0; i < 10; ++i) Item(cat, "row", f);
  ShowAndPaint(f);
  insp->SetClientHeight(100);
  Pump();
  ASSERT_EQ(insp->ClientHeight(), 100);
  EXPECT_EQ(insp->Step(), 17);
  EXPECT_EQ(insp->ShownRowCount(), 11);
  EXPECT_EQ(insp->VertScrollBar()->Max(), 6);
  EXPECT_TRUE(insp->VertScrollBar()->Visible());
  cat->SetExpanded(false);
  Pump();
  EXPECT_EQ(insp->VertScrollBar()->Max(), 0);
}

// The wheel over an inspector whose text row is being edited ends the editing and scrolls the rows,
// one line or, with Ctrl, a page; a combo row's drop-down keeps the wheel for stepping its lines.
TEST_F(InspectorControl, WheelWhileEditingScrollsTheRows) {
  struct Case {
    bool combo, ctrl;
    Integer position;  // after one turn down
    bool editing;      // still editing afterwards
  } cases[] = {{false, false, 1, false}, {false, true, 4, false}, {true, false, 0, true}};
  for (const Case& k : cases) {
    auto* f = NewForm(300, 300);
    auto* insp = NewInspector(f, 245, 100);
    auto* cat = Item(insp, "cat", f);
    TNxPropertyItem* first = nullptr;
    for (int i = 0; i < 12; ++i) {
      TNxPropertyItem* row = k.combo ? static_cast<TNxPropertyItem*>(Item<TNxComboBoxItem>(cat, "row", f))
                                     : Item(cat, "row", f);
      if (auto* c = dynamic_cast<TNxComboBoxItem*>(row)) {
        c->Lines()->Add("one");
        c->Lines()->Add("two");
        c->SetItemIndex(0);
      }
      if (!first) first = row;
    }
    ShowAndPaint(f);
    TPoint p = ValuePoint(insp, first);
    ClickAt(insp, p.x, p.y);
    ASSERT_EQ(insp->EditingItem(), first);
    ASSERT_EQ(GetFocus(), first->Editor()->Handle());
    if (k.ctrl) FDisplay.KeyDown(VK_CONTROL);
    FDisplay.Wheel(-WHEEL_DELTA);
    if (k.ctrl) FDisplay.KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(insp->VertScrollBar()->Position(), k.position) << k.combo << k.ctrl;
    EXPECT_EQ(insp->EditingItem() == first, k.editing) << k.combo << k.ctrl;
    if (k.combo) {
      EXPECT_EQ(static_cast<TNxComboBoxItem*>(first)->Editor()->Text(), "two");
    }
    delete f;
  }
}

// A new window (the border style changed) shows the vertical bar again exactly when the rows do
// not fit, and never the horizontal one.
TEST_F(InspectorControl, ANewWindowShowsTheVerticalBarWhenTheRowsDoNotFit) {
  auto shown = [](TWinControl* c, LONG bar) {
    SCROLLBARINFO info{};
    info.cbSize = sizeof(info);
    GetScrollBarInfo(c->Handle(), bar, &info);
    return !(info.rgstate[0] & STATE_SYSTEM_INVISIBLE);
  };
  struct Case {
    int rows;
    bool bar;
  } cases[] = {{20, true}, {3, false}};
  for (const Case& k : cases) {
    auto* f = NewForm(300, 300);
    auto* insp = NewInspector(f, 200, 100);
    auto* cat = Item(insp, "cat", f);
    for (int i = 0; i < k.rows; ++i) Item(cat, "row", f);
    ShowAndPaint(f);
    for (TBorderStyle style : {bsNone, bsSingle}) {
      insp->SetBorderStyle(style);
      insp->Repaint();
      Pump();
      EXPECT_EQ(shown(insp, OBJID_VSCROLL), k.bar) << k.rows << " " << style;
      EXPECT_FALSE(shown(insp, OBJID_HSCROLL)) << k.rows << " " << style;
    }
    delete f;
  }
}

// The selected row's suffix drop-down stays over its suffix column when the inspector is resized
// and when a row above it goes.
TEST_F(InspectorControl, TheSuffixDropDownStaysOnTheSuffixColumn) {
  auto* f = NewForm(300, 300);
  auto* insp = NewInspector(f, 250, 200);
  auto* cat = Item(insp, "cat", f);
  auto* above = Item(cat, "above", f);
  auto* a = Item(cat, "a", f);
  a->SetShowSuffix(true);
  a->Suffixes()->Add("px");
  a->SetSuffixValue("px");
  ShowAndPaint(f);
  insp->SelectItem(a);
  Pump();
  TNxComboBox* s = a->SuffixEditor();
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"wider", [&] { insp->SetWidth(insp->Width() + 40); }},
      {"narrower", [&] { insp->SetWidth(insp->Width() - 70); }},
      {"row above hidden", [&] { above->SetVisible(false); }},
  };
  for (const auto& c : changes) {
    c.change();
    Pump();
    ASSERT_EQ(insp->SuffixItem(), a) << c.what;
    EXPECT_EQ(s->Left(), insp->ClientWidth() - insp->SuffixWidth() + 1) << c.what;
    EXPECT_EQ(s->Width(), insp->SuffixWidth() - 1) << c.what;
    EXPECT_EQ(s->Top(), a->RowTop()) << c.what;
  }
}

// An item outside the view order (a category when the rows are sorted by name) has no row before
// or after it: Up and Down from it leave the selection where Home put it.
TEST_F(InspectorControl, NoRowBeforeOrAfterARowOutsideTheSortedView) {
  for (WORD key : {VK_UP, VK_DOWN}) {
    auto* f = NewForm();
    auto* insp = NewInspector(f);
    auto* cat = Item(insp, "cat", f);
    Item(cat, "b", f);
    Item(cat, "a", f);
    insp->SetItemsArrange(taName);
    ShowAndPaint(f);
    insp->SetFocus();
    Key(VK_HOME);
    ASSERT_EQ(insp->SelectedItem(), cat);
    Key(key);
    EXPECT_EQ(insp->SelectedItem(), cat) << key;
    delete f;
  }
}

// Renaming a row of the name order moves it with its subtree: every row shows its new place at
// once, and the editor of a moved row goes with it.
TEST_F(InspectorControl, ARenamedRowOfTheNameOrderMovesOnScreenWithItsEditor) {
  auto* f = NewForm(300, 300);
  auto* insp = NewInspector(f);
  auto* cat = Item(insp, "cat", f);
  Item(cat, "Alpha", f);
  Item(cat, "Beta", f);
  auto* gamma = Item(cat, "Gamma", f);
  Item(gamma, "child", f);
  insp->SetItemsArrange(taName);
  ShowAndPaint(f);
  insp->SelectItem(gamma);
  ASSERT_EQ(insp->EditingItem(), gamma);
  gamma->SetCaption("Aardvark");
  Pump();
  EXPECT_EQ(gamma->RowTop(), 0);
  EXPECT_EQ(gamma->Editor()->Top(), gamma->RowTop());
  auto shown = Snap(insp);
  insp->Invalidate();
  f->Update();
  auto fresh = Snap(insp);
  int stale = 0;
  for (int y = 0; y < insp->Height(); ++y)
    for (int x = 0; x < insp->Width(); ++x) stale += shown->Canvas()->Pixels(x, y) != fresh->Canvas()->Pixels(x, y);
  EXPECT_EQ(stale, 0);
  delete f;
}

// Collapsing rows while the list is scrolled to its end brings the position back to the new end,
// and the rows are painted from there once.
TEST_F(InspectorControl, CollapsingAtTheEndKeepsThePositionInTheNewRange) {
  auto* f = NewForm(300, 300);
  auto* insp = NewInspector(f, 200, 100);
  auto* first = Item(insp, "first", f);
  for (int i = 0; i < 5; ++i) Item(first, "row", f);
  auto* last = Item(insp, "last", f);
  for (int i = 0; i < 15; ++i) Item(last, "row", f);
  ShowAndPaint(f);
  SendMessage(insp->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
  ASSERT_GT(insp->VertScrollBar()->Position(), 5);
  last->SetExpanded(false);
  UpdateWindow(insp->Handle());
  UpdateWindow(insp->Handle());
  // checked before pumping: a position past the end would repaint for ever
  ASSERT_EQ(insp->VertScrollBar()->Position(), insp->VertScrollBar()->Max());
  Pump();
  EXPECT_EQ(insp->VertScrollBar()->Max(), 7 - insp->RowsInView());
  EXPECT_EQ(GetScrollPos(insp->Handle(), SB_VERT), insp->VertScrollBar()->Position());
  EXPECT_EQ(last->RowTop(), (6 - insp->VertScrollBar()->Position()) * insp->Step());
  // the last row is painted at its place: its caption has ink on the category colour
  const int top = last->RowTop();
  int ink = 0;
  for (int x = 20; x < 90; ++x)
    for (int y = top + 2; y < top + insp->RowHeight() - 2; ++y) ink += ScreenAt(insp, x, y) != ScreenAt(insp, 150, top + 2);
  EXPECT_GT(ink, 0);
}

// Without rows no key selects anything; with rows but none selected (the focus came by Tab), Enter
// does nothing and either arrow starts at the first row shown.
TEST_F(InspectorControl, KeysWithoutItemsDoNothingAndArrowsWithoutSelectionStartAtTheTop) {
  auto* f = NewForm();
  auto* insp = NewInspector(f);
  insp->SetTabStop(true);
  ShowAndPaint(f);
  insp->SetFocus();
  for (WORD k : {VK_HOME, VK_END, VK_UP, VK_DOWN, VK_RETURN}) {
    Key(k);
    EXPECT_EQ(insp->SelectedItem(), nullptr) << k;
  }
  auto* cat = Item(insp, "cat", f);
  auto* a = Item(cat, "a", f);
  Pump();
  Key(VK_RETURN);
  EXPECT_EQ(insp->SelectedItem(), nullptr);
  for (WORD k : {VK_UP, VK_DOWN}) {
    insp->SelectItem(nullptr);
    Key(k);
    EXPECT_EQ(insp->SelectedItem(), cat) << k;
  }
  Key(VK_DOWN);
  EXPECT_EQ(insp->SelectedItem(), a);
  Key(VK_END);
  EXPECT_EQ(insp->SelectedItem(), a);
  Key(VK_UP);
  EXPECT_EQ(insp->SelectedItem(), cat);
}

// With the keyboard and no row chosen, the first row, where the arrows start, shows the focus
// mark; the mark goes with the first choice and with the keyboard.
TEST_F(InspectorControl, WithTheKeyboardAndNoRowChosenTheFirstRowShowsTheFocusMark) {
  auto* f = NewForm();
  auto* other = Add<TEdit>(f, 10, 200, 80, 20);
  auto* insp = NewInspector(f);
  insp->SetTabStop(true);
  auto* cat = Item(insp, "cat", f);
  auto* a = Item(cat, "a", f);
  ShowAndPaint(f);
  other->SetFocus();
  Pump();
  // the first row's top and bottom lines, where a mark around the row shows
  auto lines = [&] {
    std::vector<COLORREF> px;
    for (int y : {cat->RowTop(), cat->RowTop() + insp->RowHeight() - 1})
      for (int x = 20; x < insp->ClientWidth() - 20; ++x) px.push_back(ScreenAt(insp, x, y));
    return px;
  };
  const std::vector<COLORREF> plain = lines();
  insp->SetFocus();
  Pump();
  const std::vector<COLORREF> focused = lines();
  size_t marked = 0;
  for (size_t i = 0; i < plain.size(); ++i) marked += plain[i] != focused[i];
  EXPECT_GT(marked, plain.size() / 4) << "a dotted mark around the first row";
  other->SetFocus();
  Pump();
  EXPECT_EQ(lines(), plain) << "the mark goes with the keyboard";
  insp->SetFocus();
  insp->SelectItem(a);
  Pump();
  EXPECT_EQ(lines(), plain) << "the mark goes with the first choice";
}

TEST_F(InspectorControl, SelectingScrollsByShownPlaceNotByListPlace) {
  auto* f = NewForm(300, 300);
  auto* insp = NewInspector(f);
  auto* closed = Item(insp, "closed", f);
  for (int i = 0; i < 12; ++i) Item(closed, "hidden", f);
  closed->SetExpanded(false);
  auto* open = Item(insp, "open", f);
  Item(open, "x", f);
  auto* y = Item(open, "y", f);
  auto* z = Item(open, "z", f);
  ShowAndPaint(f);
  insp->SetClientHeight(5 * 17);
  Pump();
  ASSERT_EQ(insp->ClientHeight(), 85);
  ASSERT_EQ(insp->VertScrollBar()->Position(), 0);
  insp->SelectItem(y);  // shown row 3 of 5: no scrolling
  EXPECT_EQ(insp->VertScrollBar()->Position(), 0);
  EXPECT_EQ(y->RowTop(), 3 * 17);
  for (int i = 0; i < 3; ++i) Item(open, "more", f);
  Pump();
  insp->SelectItem(z);
  EXPECT_EQ(insp->VertScrollBar()->Position(), 0);
  insp->SelectItem(insp->Items()->Items(insp->Items()->Count() - 1));  // shown row 7
  EXPECT_EQ(insp->VertScrollBar()->Position(), 3);
}

TEST_F(InspectorControl, PopupRowsHookOnlyADropDown) {
  auto* f = NewForm();
  auto* insp = NewInspector(f);
  auto* cat = Item(insp, "cat", f);
  auto* popup = Item<TNxPopupItem>(cat, "popup", f);
  EXPECT_NE(dynamic_cast<TNxEdit*>(popup->Editor()), nullptr);
  EXPECT_EQ(dynamic_cast<TNxPopupEdit*>(popup->Editor()), nullptr);
  auto* combo = Item<TNxComboBoxItem>(cat, "combo", f);
  combo->Lines()->Add("a");
  combo->Lines()->Add("b");
  Integer closeUps = 0;
  combo->SetOnCloseUp(TNxItemNotifyEvent([&](TObject*) { ++closeUps; }));
  ShowAndPaint(f);
  insp->SelectItem(combo);
  auto* e = static_cast<TNxComboBox*>(combo->Editor());
  e->SetDroppedDown(true);
  e->SetItemIndex(1);
  e->SetDroppedDown(false);
  EXPECT_EQ(closeUps, 1);
  EXPECT_EQ(combo->ItemIndex(), 1);  // the field follows the drop-down at once
}

// A form whose method a layout binds the inspector's scroll event to.
class TInspectorLayoutForm : public TForm {
  VC_DECLARE_CLASS(TInspectorLayoutForm, TForm)
public:
  explicit TInspectorLayoutForm(TComponent* AOwner) : TForm(AOwner) {}
  void Scrolled(TObject*, Integer Position) { Positions.push_back(Position); }
  std::vector<Integer> Positions;
};
VC_IMPLEMENT_CLASS(TInspectorLayoutForm) { c.Method("Scrolled", &TInspectorLayoutForm::Scrolled); }

// A layout form holding one inspector named "Rows"; Setup gives the inspector what is stored. The
// form is written to layout text and read into a new form, which the caller frees.
template <class TSetup>
TInspectorLayoutForm* ReadBackThroughALayout(TSetup Setup) {
  RegisterClasses({TInspectorLayoutForm::StaticClass()});
  auto* source = new TInspectorLayoutForm(nullptr);
  source->AfterConstruction();
  source->SetName("Layout");
  auto* insp = new TNxInspector(source);
  insp->SetName("Rows");
  insp->SetParent(source);
  Setup(source, insp);
  const String text = WriteComponentToText(source);
  delete source;
  auto* f = new TInspectorLayoutForm(nullptr);
  f->AfterConstruction();
  ReadComponentFromText(text, f);
  return f;
}

// The scroll event is stored in a layout and bound again when it is read; the item list is found
// by name.
TEST_F(InspectorControl, ScrollEventGoesThroughALayoutAndTheItemListIsFoundByName) {
  auto* f = ReadBackThroughALayout([](TInspectorLayoutForm* source, TNxInspector* insp) {
    insp->SetOnVerticalScroll(TNxScrollEvent(source, &TInspectorLayoutForm::Scrolled));
    EXPECT_EQ(GetObjectProp(insp, "Items"), insp->Items());
    const String text = WriteComponentToText(source);
    EXPECT_NE(text.find("OnVerticalScroll = Scrolled"), String::npos) << text;
  });
  auto* back = static_cast<TNxInspector*>(f->FindComponent("Rows"));
  ASSERT_NE(back, nullptr);
  back->SetBounds(0, 0, 200, 5 * 17);
  auto* cat = Item(back, "cat", f);
  for (int i = 0; i < 10; ++i) Item(cat, "row", f);
  ShowAndPaint(f);
  ASSERT_GT(back->VertScrollBar()->Max(), 0);
  SendMessage(back->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(f->Positions, std::vector<Integer>{1});
  delete f;
}

// Custom glyphs read from a layout leave out their bottom-left colour, as the setters make them do.
TEST_F(InspectorControl, CustomGlyphsReadFromALayoutStayTransparent) {
  struct Case {
    const char* name;
    TColor ink, key;
    bool expanded;  // an expanded row draws the collapse glyph
  };
  const Case cases[] = {
      {"collapse", clRed, clLime, true},
      {"expand", clBlue, clYellow, false},
  };
  auto picture = [](const Case& c) {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(5, 5);
    b->Canvas()->Brush()->SetColor(c.ink);
    b->Canvas()->FillRect(TRect{0, 0, 5, 5});
    b->Canvas()->SetPixels(0, 4, c.key);
    return b;
  };
  auto* f = ReadBackThroughALayout([&](TInspectorLayoutForm*, TNxInspector* insp) {
    insp->SetButtonsStyle(btCustom);
    insp->SetCollapseGlyph(picture(cases[0]).get());
    insp->SetExpandGlyph(picture(cases[1]).get());
  });
  auto* back = static_cast<TNxInspector*>(f->FindComponent("Rows"));
  ASSERT_NE(back, nullptr);
  back->SetBounds(0, 0, 200, 150);
  auto* cat = Item(back, "cat", f);
  std::vector<TNxPropertyItem*> rows;
  for (const Case& c : cases) {
    auto* row = Item(cat, c.name, f);
    Item(row, "child", f);
    row->SetExpanded(c.expanded);
    rows.push_back(row);
  }
  ShowAndPaint(f);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    TBitmap* g = c.expanded ? back->CollapseGlyph() : back->ExpandGlyph();
    ASSERT_EQ(g->Width(), 5);
    EXPECT_TRUE(g->Transparent());
    EXPECT_EQ(C(g->TransparentColor()), C(c.key));
    // The glyph's bottom row: the key pixel shows the margin beside it, the rest the ink.
    Integer bottom = rows[i]->RowTop() + back->RowHeight() / 2 + 2;
    EXPECT_EQ(ScreenAt(back, 5, bottom), ScreenAt(back, 4, bottom));
    EXPECT_EQ(ScreenAt(back, 6, bottom), C(c.ink));
  }
  delete f;
}
