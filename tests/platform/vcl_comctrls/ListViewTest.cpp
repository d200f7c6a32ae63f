// The class library's list view over the platform's: columns, items with sub-items that the
// window asks for, selection and change events, label editing, read-only, owner data, a window
// recreated with its items, custom drawing and streaming of the columns and items; columns dragged
// to new places, items of a chosen kind, sub-item images, owner data finding items and hearing of
// runs, and an ItemIndex that waits for the window.
#include "ComCtrls.h"
#include "FormFixture.h"
#include "Streaming.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

class VclListViewTest : public TFormTest {
public:
  TListView* Report(TForm* f, int rows) {
    auto* lv = Add<TListView>(f, 5, 5, 300, 180);
    lv->SetViewStyle(vsReport);
    for (const char* c : {"Source", "Length", "Target"}) {
      TListColumn* col = lv->Columns()->Add();
      col->SetCaption(c);
      col->SetWidth(90);
    }
    for (int i = 0; i < rows; ++i) {
      TListItem* it = lv->Items()->Add();
      it->SetCaption("clip " + std::to_string(i));
      it->SubItems()->Add("0:0" + std::to_string(i));
      it->SubItems()->Add("out " + std::to_string(i));
    }
    return lv;
  }
  static std::string WindowText(TListView* lv, int i, int sub) {
    char buf[64] = {};
    LVITEM it{};
    it.iSubItem = sub;
    it.pszText = buf;
    it.cchTextMax = sizeof(buf);
    SendMessage(lv->Handle(), LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
    return buf;
  }
};

TEST_F(VclListViewTest, ItemsAndColumnsReachTheWindow) {
  TForm* f = NewForm(400, 300);
  TListView* lv = Report(f, 4);
  ShowAndPaint(f);
  EXPECT_EQ(lv->Items()->Count(), 4);
  EXPECT_EQ(WindowText(lv, 2, 0), "clip 2");
  EXPECT_EQ(WindowText(lv, 2, 2), "out 2");
  EXPECT_EQ(SendMessage(lv->Handle(), LVM_GETCOLUMNWIDTH, 1, 0), 90);
  // a column added while the window exists reaches it once it is made
  TListColumn* extra = lv->Columns()->Add();
  extra->SetCaption("Extra");
  extra->SetWidth(70);
  LVCOLUMN probe{LVCF_WIDTH, 0, 0, nullptr, 0, 0, 0, 0};
  ASSERT_TRUE(SendMessage(lv->Handle(), LVM_GETCOLUMN, 3, reinterpret_cast<LPARAM>(&probe)));
  EXPECT_EQ(probe.cx, 70);
  lv->Columns()->Delete(3);
  EXPECT_FALSE(SendMessage(lv->Handle(), LVM_GETCOLUMN, 3, reinterpret_cast<LPARAM>(&probe)));
  lv->Column(1)->SetWidth(120);
  lv->Column(2)->SetAlignment(taRightJustify);
  EXPECT_EQ(SendMessage(lv->Handle(), LVM_GETCOLUMNWIDTH, 1, 0), 120);
  LVCOLUMN lc{LVCF_FMT, 0, 0, nullptr, 0, 0, 0, 0};
  SendMessage(lv->Handle(), LVM_GETCOLUMN, 2, reinterpret_cast<LPARAM>(&lc));
  EXPECT_EQ(lc.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT);
  // changes of an item show in the window
  TListItem* it = lv->Items()->Item(1);
  it->SubItems()->SetStrings(0, "9:99");
  it->SetCaption("renamed");
  EXPECT_EQ(WindowText(lv, 1, 1), "9:99");
  EXPECT_EQ(WindowText(lv, 1, 0), "renamed");
  EXPECT_EQ(it->Index(), 1);
  // deleting frees the item and tells OnDeletion; later items move up
  std::vector<std::string> deleted;
  lv->SetOnDeletion([&](TObject*, TListItem* item) { deleted.push_back(item->Caption()); });
  lv->Items()->Delete(0);
  EXPECT_EQ(deleted, std::vector<std::string>{"clip 0"});
  EXPECT_EQ(lv->Items()->Item(0)->Caption(), "renamed");
  EXPECT_EQ(lv->Items()->Item(0)->Index(), 0);
  // an item's overlay is the image list's overlay one further on, as a tree node's is
  for (int overlay : {0, 1, -1}) {
    lv->Items()->Item(0)->SetOverlayIndex(overlay);
    EXPECT_EQ(SendMessage(lv->Handle(), LVM_GETITEMSTATE, 0, LVIS_OVERLAYMASK),
              overlay < 0 ? 0 : static_cast<LRESULT>(INDEXTOOVERLAYMASK(overlay + 1))) << overlay;
  }
  lv->Items()->Clear();
  EXPECT_EQ(lv->Items()->Count(), 0);
  EXPECT_EQ(deleted.size(), 4u);
}

TEST_F(VclListViewTest, SelectionEventsAndAWindowRecreatedWithItsItems) {
  TForm* f = NewForm(400, 300);
  TListView* lv = Report(f, 5);
  ShowAndPaint(f);
  std::vector<std::pair<std::string, bool>> selects;
  lv->SetOnSelectItem([&](TObject*, TListItem* item, bool sel) { selects.emplace_back(item->Caption(), sel); });
  lv->SetItemIndex(3);
  EXPECT_EQ(lv->Selected(), lv->Items()->Item(3));
  EXPECT_EQ(lv->ItemFocused(), lv->Items()->Item(3));
  lv->Items()->Item(1)->SetSelected(true);  // single selection: the old one goes
  EXPECT_EQ(lv->SelCount(), 1);
  EXPECT_EQ((selects), (std::vector<std::pair<std::string, bool>>{{"clip 3", true}, {"clip 3", false}, {"clip 1", true}}));
  // a parent that refuses a change keeps the state
  lv->SetOnChanging([](TObject*, TListItem*, TItemChange, bool& allow) { allow = false; });
  lv->Items()->Item(4)->SetSelected(true);
  EXPECT_FALSE(lv->Items()->Item(4)->Selected());
  lv->SetOnChanging(nullptr);
  TListItem* kept = lv->Items()->Item(1);
  lv->SetShowColumnHeaders(false);  // a new window
  EXPECT_EQ(SendMessage(lv->Handle(), LVM_GETHEADER, 0, 0), 0);
  EXPECT_EQ(lv->Items()->Count(), 5);
  EXPECT_EQ(lv->Items()->Item(1), kept);
  EXPECT_TRUE(kept->Selected());
  EXPECT_EQ(WindowText(lv, 4, 2), "out 4");
  EXPECT_EQ(lv->ItemIndex(), 1);
  // the item at a point of the window's client
  TRect r = lv->Items()->Item(2)->DisplayRect(drBounds);
  EXPECT_EQ(lv->GetItemAt(r.left + 5, r.top + 2), lv->Items()->Item(2));
  EXPECT_EQ(lv->GetItemAt(5, r.top + 100 * (r.bottom - r.top)), nullptr);
}

TEST_F(VclListViewTest, ReadOnlyAndEditingEvents) {
  TForm* f = NewForm(400, 300);
  TListView* lv = Report(f, 3);
  ShowAndPaint(f);
  int asked = 0;
  lv->SetOnEditing([&](TObject*, TListItem*, bool& allow) { allow = ++asked > 1; });
  lv->SetOnEdited([](TObject*, TListItem*, String& s) { s += "!"; });
  TListItem* it = lv->Items()->Item(0);
  EXPECT_FALSE(it->EditCaption());  // OnEditing said no
  ASSERT_TRUE(it->EditCaption());
  HWND edit = reinterpret_cast<HWND>(SendMessage(lv->Handle(), LVM_GETEDITCONTROL, 0, 0));
  SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("typed"));
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_EQ(it->Caption(), "typed!");
  EXPECT_EQ(WindowText(lv, 0, 0), "typed!");
  lv->SetReadOnly(true);
  EXPECT_FALSE(GetWindowLongPtr(lv->Handle(), GWL_STYLE) & LVS_EDITLABELS);
  lv->SetReadOnly(false);
  EXPECT_TRUE(GetWindowLongPtr(lv->Handle(), GWL_STYLE) & LVS_EDITLABELS);
}

TEST_F(VclListViewTest, OwnerDataItemsComeFromOnData) {
  TForm* f = NewForm(400, 300);
  auto* lv = Add<TListView>(f, 5, 5, 300, 180);
  lv->SetViewStyle(vsReport);
  lv->Columns()->Add()->SetWidth(100);
  lv->Columns()->Add()->SetWidth(100);
  lv->SetOwnerData(true);
  int fetched = 0;
  lv->SetOnData([&](TObject*, TListItem* item) {
    ++fetched;
    item->SetCaption("row " + std::to_string(item->Index()));
    item->SubItems()->Add("sub " + std::to_string(item->Index()));
  });
  lv->Items()->SetCount(50000);
  ShowAndPaint(f);
  EXPECT_EQ(lv->Items()->Count(), 50000);
  EXPECT_GT(fetched, 0);
  EXPECT_LT(fetched, 100);  // only the rows in view were asked for
  EXPECT_EQ(WindowText(lv, 43210, 1), "sub 43210");
  EXPECT_EQ(lv->Items()->Item(7)->Caption(), "row 7");
  EXPECT_EQ(lv->Items()->Add(), nullptr);
}

// Clicks on the header name their column: the left button through OnColumnClick, the right one
// through OnColumnRightClick with the point in the list's client coordinates.
// One tip at a time: where the application shows the list's hint, the list's own tip for the row
// under the mouse stays away and OnInfoTip is not asked; without hints the list's tip shows the
// handler's text.
TEST_F(VclListViewTest, TheRowsOwnTipGivesWayToTheApplicationsHint) {
  for (bool showHint : {true, false}) {
    SCOPED_TRACE(showHint ? "with the application's hint" : "without hints");
    TForm* f = NewForm(400, 300);
    TListView* lv = Report(f, 4);
    lv->SetHint("Files to convert");
    lv->SetShowHint(showHint);
    int asked = 0;
    lv->SetOnInfoTip([&](TObject*, TListItem* Item, String& Tip) {
      ++asked;
      Tip = "tip " + Item->Caption();
    });
    ShowAndPaint(f);
    const TRect row = lv->Items()->Item(1)->DisplayRect(drBounds);
    MoveTo(lv, row.left + 10, row.top + 3);
    MoveTo(lv, row.left + 11, row.top + 3);
    AdvanceClock(std::max<UINT>(Application->HintPause(), 1000));
    Pump();
    std::vector<HWND> tips;  // the tool tips on the screen
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
      if (IsWindowVisible(h) && GetWindowDesktopType(h) == WDT_TOOLTIP) tips.push_back(h);
    ASSERT_EQ(tips.size(), 1u);
    THintWindow* hint = Application->HintWindow();
    const bool application = hint && hint->HandleAllocated() && tips[0] == hint->Handle();
    EXPECT_EQ(application, showHint);
    if (application) EXPECT_EQ(hint->Caption(), "Files to convert");
    EXPECT_EQ(asked, showHint ? 0 : 1);
    Application->CancelHint();
    delete f;
    Pump();
  }
}

TEST_F(VclListViewTest, HeaderClicksNameTheirColumn) {
  TForm* f = NewForm(400, 300);
  TListView* lv = Report(f, 3);
  ShowAndPaint(f);
  std::vector<std::string> clicks;
  TPoint at{-1, -1};
  lv->SetOnColumnClick([&](TObject*, TListColumn* c) { clicks.push_back("left " + c->Caption()); });
  lv->SetOnColumnRightClick([&](TObject* Sender, TListColumn* c, TPoint p) {
    clicks.push_back(std::string(Sender == lv ? "right " : "right from elsewhere ") + c->Caption());
    at = p;
  });
  HWND header = reinterpret_cast<HWND>(SendMessage(lv->Handle(), LVM_GETHEADER, 0, 0));
  ASSERT_TRUE(header);
  auto click = [&](int x, UINT button) {
    POINT p{x, 6};
    ClientToScreen(header, &p);
    FDisplay.Click(p.x, p.y, button);
    Pump();
    return p;
  };
  click(100, VK_LBUTTON);
  click(200, VK_RBUTTON);
  const POINT last = click(20, VK_RBUTTON);
  EXPECT_EQ(clicks, (std::vector<std::string>{"left Length", "right Target", "right Source"}));
  EXPECT_EQ(at, lv->ScreenToClient(TPoint{last.x, last.y}));
}

// An owner-drawn report list leaves each row to OnDrawItem: its rectangle, its state, and a canvas
// set up with the row's colours.
TEST_F(VclListViewTest, OwnerDrawnRowsAreDrawnByTheHandler) {
  TForm* f = NewForm(400, 300);
  TListView* lv = Report(f, 4);
  lv->SetOwnerDraw(true);
  lv->Items()->Item(2)->SetSelected(true);
  std::vector<std::pair<Integer, bool>> drawn;
  lv->SetOnDrawItem([&](TCustomListView* Sender, TListItem* Item, TRect R, TOwnerDrawState State) {
    drawn.emplace_back(Item->Index(), State.Contains(odSelected));
    EXPECT_EQ(R, Item->DisplayRect(drBounds));
    TCanvas* c = Sender->Canvas();
    if (!State.Contains(odSelected)) c->Brush()->SetColor(Item->Index() % 2 ? clYellow : clAqua);
    c->FillRect(R);
  });
  ShowAndPaint(f);
  ASSERT_GE(drawn.size(), 4u);
  for (Integer i = 0; i < 4; ++i) {
    const TRect r = lv->Items()->Item(i)->DisplayRect(drBounds);
    const COLORREF want = ColorToRGB(i == 2 ? clHighlight : i % 2 ? clYellow : clAqua);
    EXPECT_EQ(ScreenAt(lv, r.left + 3, r.top + 3), want) << i;
    EXPECT_EQ(ScreenAt(lv, r.left + 40, (r.top + r.bottom) / 2), want) << i << ": no caption of the list's own";
  }
  EXPECT_TRUE(std::count(drawn.begin(), drawn.end(), std::pair<Integer, bool>{2, true}) > 0);
  EXPECT_TRUE(std::count(drawn.begin(), drawn.end(), std::pair<Integer, bool>{1, false}) > 0);
}

// Owner data hears of the rows a paint is about to ask for: the whole page at first, then after a
// one-row scroll only the rows that came into view.
TEST_F(VclListViewTest, OwnerDataHintNamesTheRowsAboutToBePainted) {
  TForm* f = NewForm(400, 300);
  auto* lv = Add<TListView>(f, 5, 5, 300, 180);
  lv->SetViewStyle(vsReport);
  lv->Columns()->Add()->SetWidth(100);
  lv->SetOwnerData(true);
  std::vector<std::pair<Integer, Integer>> hints;
  std::set<Integer> asked;
  lv->SetOnDataHint([&](TObject* Sender, Integer From, Integer To) {
    if (Sender == lv) hints.emplace_back(From, To);
  });
  lv->SetOnData([&](TObject*, TListItem* item) {
    asked.insert(item->Index());
    item->SetCaption("row " + std::to_string(item->Index()));
  });
  lv->Items()->SetCount(1000);
  ShowAndPaint(f);
  ASSERT_FALSE(hints.empty());
  const Integer last = hints.back().second;
  EXPECT_EQ(hints.back().first, 0);
  EXPECT_GE(last, lv->VisibleRowCount() - 1);
  for (Integer i = 0; i <= last; ++i) EXPECT_TRUE(asked.count(i)) << i;
  hints.clear();
  UpdateWindow(lv->Handle());
  TRect row = lv->Items()->Item(0)->DisplayRect(drBounds);
  lv->Scroll(0, row.bottom - row.top);
  UpdateWindow(lv->Handle());
  ASSERT_EQ(hints.size(), 1u);
  // the new row, with the part row above it when the page does not end on a row's edge
  EXPECT_EQ(hints[0].second, last + 1);
  EXPECT_GE(hints[0].first, last);
}

// Filling the lent item while the list measures its columns (list view) or lays out its icons must
// not make the list ask for the item again.
TEST_F(VclListViewTest, OwnerDataFillingDoesNotAskAgainInEveryView) {
  for (TViewStyle style : {vsList, vsSmallIcon, vsIcon, vsReport}) {
    TForm* f = NewForm(400, 300);
    auto* lv = Add<TListView>(f, 5, 5, 300, 180);
    lv->SetViewStyle(style);
    lv->SetOwnerData(true);
    int fetched = 0;
    lv->SetOnData([&](TObject*, TListItem* item) {
      ++fetched;
      item->SetCaption("entry " + std::to_string(item->Index()));
      item->SetImageIndex(item->Index() % 3);
    });
    lv->Items()->SetCount(20);
    ShowAndPaint(f);
    EXPECT_GT(fetched, 0) << style;
    EXPECT_EQ(lv->Items()->Item(12)->Caption(), "entry 12") << style;
    EXPECT_EQ(lv->Items()->Item(5)->ImageIndex(), 2) << style;
  }
}

TEST_F(VclListViewTest, CustomDrawColoursAnItem) {
  TForm* f = NewForm(400, 300);
  TListView* lv = Report(f, 3);
  lv->SetColor(clWhite);
  lv->SetRowSelect(true);
  lv->SetOnCustomDrawItem([](TCustomListView* sender, TListItem* item, TCustomDrawState, bool&) {
    if (item->Index() == 1) sender->Canvas()->Brush()->SetColor(clLime);
  });
  ShowAndPaint(f);
  TRect r1 = lv->Items()->Item(1)->DisplayRect(drBounds), r0 = lv->Items()->Item(0)->DisplayRect(drBounds);
  EXPECT_EQ(ScreenAt(lv, r1.right - 3, r1.top + 2), ColorToRGB(clLime));
  EXPECT_EQ(ScreenAt(lv, r0.right - 3, r0.top + 2), ColorToRGB(clWhite));
  SaveSnap(lv, "vcl_listview");
}

TEST_F(VclListViewTest, ColumnsAndViewStyleStreamWithTheLayout) {
  TForm* f = NewForm(400, 300);
  auto* lv = new TListView(f);
  ReadComponentFromText(R"(object Files: TListView
  Columns = <
    item
      Caption = 'Source video'
      Width = 150
    end
    item
      Alignment = taRightJustify
      Caption = 'Original Length'
      Width = 100
    end>
  ReadOnly = True
  ViewStyle = vsReport
end)",
                        lv);
  lv->SetParent(f);
  ShowAndPaint(f);
  EXPECT_EQ(lv->ViewStyle(), vsReport);
  EXPECT_TRUE(lv->ReadOnly());
  EXPECT_FALSE(GetWindowLongPtr(lv->Handle(), GWL_STYLE) & LVS_EDITLABELS);
  ASSERT_EQ(lv->Columns()->Count(), 2);
  EXPECT_EQ(lv->Column(1)->Caption(), "Original Length");
  EXPECT_EQ(SendMessage(lv->Handle(), LVM_GETCOLUMNWIDTH, 0, 0), 150);
  EXPECT_EQ(lv->Column(1)->Alignment(), taRightJustify);
  String text = WriteComponentToText(lv);
  EXPECT_NE(text.find("ViewStyle = vsReport"), String::npos);
  EXPECT_NE(text.find("Caption = 'Original Length'"), String::npos);
}

}  // namespace

namespace {

TEST_F(VclListViewTest, ColumnsDraggedToNewPlacesAreHeardOfAndKeptAcrossWindows) {
  auto order = [](TListView* lv) {
    std::vector<int> o(3, -1);
    SendMessage(lv->Handle(), LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(o.data()));
    return o;
  };
  for (bool fullDrag : {false, true}) {
    TForm* f = NewForm(400, 300);
    TListView* lv = Report(f, 3);
    lv->SetFullDrag(fullDrag);
    ShowAndPaint(f);
    std::vector<std::vector<int>> heard;  // the order in force when the event came
    lv->SetOnColumnDragged([&](TObject* Sender) {
      EXPECT_EQ(Sender, lv);
      heard.push_back(order(lv));
    });
    HWND header = reinterpret_cast<HWND>(SendMessage(lv->Handle(), LVM_GETHEADER, 0, 0));
    POINT from{40, 6}, to{220, 6};  // "Source" dropped on "Target"
    ClientToScreen(header, &from);
    ClientToScreen(header, &to);
    AdvanceClock(1000);  // the press is no double click with the last case's
    FDisplay.Drag(from, to, 4);
    Pump();
    std::vector<int> expected = fullDrag ? std::vector<int>{1, 2, 0} : std::vector<int>{0, 1, 2};
    EXPECT_EQ(order(lv), expected);
    EXPECT_EQ(heard, fullDrag ? std::vector<std::vector<int>>{expected} : std::vector<std::vector<int>>{});
    // a window made anew keeps the places, also through one without a header
    lv->SetShowColumnHeaders(false);
    lv->SetShowColumnHeaders(true);
    f->Update();
    EXPECT_EQ(order(lv), expected);
    EXPECT_EQ(WindowText(lv, 1, 0), "clip 1");  // the columns still show their own texts
    EXPECT_EQ(WindowText(lv, 1, 2), "out 1");
    delete f;
  }
}

class TTaggedItem : public TListItem {
public:
  using TListItem::TListItem;
  int Tag = 42;
};

TEST_F(VclListViewTest, ItemsAreOfTheKindOnCreateItemClassChooses) {
  TForm* f = NewForm(400, 300);
  TListView* plain = Report(f, 1);
  TListView* tagged = Add<TListView>(f, 5, 190, 300, 80);
  int asked = 0;
  tagged->SetOnCreateItemClass([&](TCustomListView* Sender, TListItemClass& ItemClass) {
    EXPECT_EQ(Sender, tagged);
    EXPECT_EQ(ItemClass, ListItemClassOf<TListItem>());
    ++asked;
    ItemClass = ListItemClassOf<TTaggedItem>();
  });
  TListItem* item = tagged->Items()->Add();
  item->SetCaption("tagged");
  auto* t = dynamic_cast<TTaggedItem*>(tagged->Items()->Item(0));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Tag, 42);
  EXPECT_EQ(t->Caption(), "tagged");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(dynamic_cast<TTaggedItem*>(plain->Items()->Item(0)), nullptr);
  // the item an owner-data list lends out is of the chosen kind too
  tagged->SetOwnerData(true);
  tagged->SetOnData([](TObject*, TListItem* i) { i->SetCaption("lent " + std::to_string(i->Index())); });
  tagged->Items()->SetCount(10);
  ShowAndPaint(f);
  auto* lent = dynamic_cast<TTaggedItem*>(tagged->Items()->Item(3));
  ASSERT_NE(lent, nullptr);
  EXPECT_EQ(lent->Caption(), "lent 3");
}

TEST_F(VclListViewTest, SubItemImagesComeFromTheItemOrOnGetSubItemImage) {
  TForm* f = NewForm(400, 300);
  TListView* lv = Report(f, 3);
  auto* images = new TImageList(f);
  images->SetWidth(16);
  images->SetHeight(16);
  TBitmap blue;
  blue.SetSize(16, 16);
  blue.Canvas()->Brush()->SetColor(clBlue);
  blue.Canvas()->FillRect(TRect{0, 0, 16, 16});
  images->AddMasked(&blue, clNone);
  lv->SetSmallImages(images);
  ShowAndPaint(f);
  auto image = [&](int row, int sub) {
    LVITEM it{};
    it.mask = LVIF_IMAGE;
    it.iItem = row;
    it.iSubItem = sub;
    it.iImage = -7;
    SendMessage(lv->Handle(), LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
    return it.iImage;
  };
  auto blueIn = [&](int row, int column) {
    TRect b = lv->Items()->Item(row)->DisplayRect(drBounds);
    f->Update();
    return ScreenAt(lv, 2 + column * 90 + 8, (b.top + b.bottom) / 2) == RGB(0, 0, 255);
  };
  EXPECT_EQ(SendMessage(lv->Handle(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_SUBITEMIMAGES, 0);
  lv->Items()->Item(0)->SetSubItemImages(1, 0);  // beside "out 0"
  EXPECT_NE(SendMessage(lv->Handle(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_SUBITEMIMAGES, 0);
  EXPECT_EQ(image(0, 2), 0);
  EXPECT_EQ(image(0, 1), -1);
  EXPECT_TRUE(blueIn(0, 2));
  EXPECT_FALSE(blueIn(0, 1));
  std::vector<std::pair<std::string, int>> asked;
  lv->SetOnGetSubItemImage([&](TObject*, TListItem* Item, Integer SubItem, Integer& ImageIndex) {
    asked.emplace_back(Item->Caption(), SubItem);
    if (Item->Index() == 1 && SubItem == 0) ImageIndex = 0;
  });
  EXPECT_EQ(image(1, 1), 0);
  EXPECT_EQ(image(0, 2), 0);  // the item's own, which the handler left
  EXPECT_EQ(asked.front(), (std::pair<std::string, int>{"clip 1", 0}));
  lv->Invalidate();
  EXPECT_TRUE(blueIn(1, 1));
  EXPECT_FALSE(blueIn(2, 1));
}

TEST_F(VclListViewTest, OwnerDataFindsThroughOnDataFindAndHearsOfRunsThroughOnDataStateChange) {
  const std::vector<std::string> names{"apple", "banana", "blueberry", "cherry", "blackberry", "bean", "cress"};
  TForm* f = NewForm(400, 300);
  auto* lv = Add<TListView>(f, 5, 5, 300, 180);
  lv->SetViewStyle(vsReport);
  lv->SetMultiSelect(true);
  lv->Columns()->Add()->SetWidth(100);
  lv->SetOwnerData(true);
  lv->SetOnData([&](TObject*, TListItem* item) { item->SetCaption(names[static_cast<size_t>(item->Index())]); });
  struct TFind {
    TItemFind Find;
    std::string Text;
    Integer Start;
    bool Wrap;
  };
  std::vector<TFind> finds;
  lv->SetOnDataFind([&](TObject* Sender, TItemFind Find, const String& S, const TPoint&, void*, Integer Start,
                        TSearchDirection, bool Wrap, Integer& Index) {
    EXPECT_EQ(Sender, lv);
    finds.push_back({Find, S, Start, Wrap});
    for (size_t k = 0; k < names.size() && Index < 0; ++k) {
      size_t i = (static_cast<size_t>(Start) + k) % names.size();
      bool hit = Find == ifPartialString ? names[i].rfind(S, 0) == 0 : names[i] == S;
      if (hit) Index = static_cast<Integer>(i);
      if (!Wrap && i + 1 == names.size()) break;
    }
  });
  std::vector<std::string> runs;
  lv->SetOnDataStateChange([&](TObject*, Integer From, Integer To, TItemStates Old, TItemStates New) {
    runs.push_back(std::to_string(From) + ".." + std::to_string(To) + (Old.Contains(isSelected) ? " was" : "") +
                   (New.Contains(isSelected) ? " selected" : ""));
  });
  lv->Items()->SetCount(static_cast<Integer>(names.size()));
  ShowAndPaint(f);
  lv->SetFocus();
  FDisplay.Type("bl");
  Pump();
  EXPECT_EQ(lv->ItemIndex(), 2);  // "blueberry"
  ASSERT_EQ(finds.size(), 2u);
  EXPECT_EQ(finds[0].Find, ifPartialString);
  EXPECT_EQ(finds[1].Text, "bl");
  EXPECT_TRUE(finds[1].Wrap);
  TListItem* found = lv->FindCaption(0, "cress", false, true, false);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Index(), 6);
  EXPECT_EQ(finds.back().Find, ifExactString);
  EXPECT_EQ(finds.back().Start, 0);
  EXPECT_EQ(lv->FindCaption(0, "kiwi", false, true, true), nullptr);
  // a range chosen with Shift is one notice for the rows it added
  TRect r = lv->Items()->Item(5)->DisplayRect(drLabel);
  POINT p{r.left + 5, (r.top + r.bottom) / 2};
  ClientToScreen(lv->Handle(), &p);
  FDisplay.KeyDown(VK_SHIFT);
  FDisplay.Click(p.x, p.y);
  FDisplay.KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(lv->SelCount(), 4);
  EXPECT_EQ(runs, std::vector<std::string>{"3..5 selected"});
}

}  // namespace

// ---- items and the selected row in layouts -----------------------------------------------------

namespace {

// ItemData as a layout holds it: little-endian 32-bit numbers and counted texts.
struct TItemBytes {
  std::vector<Byte> B;
  TItemBytes& Int(int32_t v) {
    for (int k = 0; k < 4; ++k) B.push_back(static_cast<Byte>(static_cast<uint32_t>(v) >> (8 * k)));
    return *this;
  }
  TItemBytes& Text(const std::string& s) {
    Int(static_cast<int32_t>(s.size()));
    B.insert(B.end(), s.begin(), s.end());
    return *this;
  }
  std::string Hex() const {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (Byte b : B) out += {hex[b >> 4], hex[b & 15]};
    return out;
  }
};

std::string ListLayout(const std::string& itemDataHex) {
  return "object Files: TListView\n  ViewStyle = vsReport\n  Items.ItemData = {" + itemDataHex + "}\nend";
}

TEST_F(VclListViewTest, ItemsRoundTripThroughALayoutWithoutMakingTheWindowEarly) {
  TForm* f = NewForm(400, 300);
  TListView* src = Report(f, 3);
  ShowAndPaint(f);
  TListItem* a = src->Items()->Item(0);
  a->SetImageIndex(4);
  a->SetStateIndex(1);
  a->SetOverlayIndex(0);
  a->SetIndent(2);
  a->SetSubItemImages(1, 7);
  a->SetCaption("caf\xC3\xA9 'quoted' clip");  // UTF-8 and quotes survive
  src->Items()->Item(2)->SubItems()->Clear();  // an item without sub-items
  const String text = WriteComponentToText(src);
  ASSERT_NE(text.find("Items.ItemData = {"), String::npos) << text;

  auto* lv = new TListView(f);
  ReadComponentFromText(text, lv);
  EXPECT_FALSE(lv->HandleAllocated()) << "reading the items made the window";
  ASSERT_EQ(lv->Items()->Count(), 3);
  TListItem* b = lv->Items()->Item(0);
  EXPECT_EQ(b->Caption(), a->Caption());
  EXPECT_EQ(b->SubItems()->Text(), a->SubItems()->Text());
  EXPECT_EQ(lv->Items()->Item(2)->SubItems()->Count(), 0);
  EXPECT_EQ(lv->Items()->Item(1)->SubItems()->Strings(1), "out 1");
  // the window, once made, shows them with their images, state image, overlay and indent
  lv->SetParent(f);
  lv->SetBounds(5, 190, 300, 100);
  ShowAndPaint(f);
  EXPECT_EQ(WindowText(lv, 0, 0), a->Caption());
  EXPECT_EQ(WindowText(lv, 1, 2), "out 1");
  b = lv->Items()->Item(0);
  EXPECT_EQ((std::tuple{b->ImageIndex(), b->StateIndex(), b->OverlayIndex(), b->Indent(), b->SubItemImages(1)}),
            (std::tuple{4, 1, 0, 2, 7}));
  const UINT state = static_cast<UINT>(SendMessage(lv->Handle(), LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK | LVIS_OVERLAYMASK));
  EXPECT_EQ(state & LVIS_STATEIMAGEMASK, 2u << 12);
  EXPECT_EQ(state & LVIS_OVERLAYMASK, INDEXTOOVERLAYMASK(1));
  LVITEM it{};
  it.mask = LVIF_INDENT;
  ASSERT_TRUE(SendMessage(lv->Handle(), LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(it.iIndent, 2);
  // written again, the same
  auto items = [](const String& t) { return t.substr(t.find("Items.ItemData")); };
  EXPECT_EQ(items(WriteComponentToText(lv)), items(text));
  // read into a list that has its window, the items replace the ones there
  ReadComponentFromText(text, lv);
  ASSERT_EQ(lv->Items()->Count(), 3);
  EXPECT_EQ(WindowText(lv, 0, 0), a->Caption());
  EXPECT_EQ(lv->Items()->Item(0)->StateIndex(), 1);
  EXPECT_EQ(SendMessage(lv->Handle(), LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK), 2 << 12);
  // no items, no ItemData; owner data keeps none
  lv->Items()->Clear();
  EXPECT_EQ(WriteComponentToText(lv).find("ItemData"), String::npos);
  lv->SetOwnerData(true);
  ReadComponentFromText(text, lv);
  EXPECT_EQ(lv->Items()->Count(), 0) << "an owner-data list took items of its own";
}

TEST_F(VclListViewTest, DamagedItemDataIsRefusedAndTheItemsStay) {
  const std::vector<Byte> one = TItemBytes().Int(1).Int(-1).Int(-1).Int(-1).Int(0).Int(1).Text("a").Text("b").Int(-1).B;
  struct Case {
    const char* Name;
    std::vector<Byte> Data;
  } cases[] = {
      {"cut short in a text", {one.begin(), one.end() - 6}},
      {"cut short in a number", {one.begin(), one.begin() + 10}},
      {"trailing bytes", [&] { auto v = one; v.push_back(0); return v; }()},
      {"negative count", TItemBytes().Int(-1).B},
      {"count beyond the data", TItemBytes().Int(0x7FFFFFFF).B},
      {"negative sub-item count", TItemBytes().Int(1).Int(-1).Int(-1).Int(-1).Int(0).Int(-3).Text("a").B},
      {"sub-item count beyond the data", TItemBytes().Int(1).Int(-1).Int(-1).Int(-1).Int(0).Int(1 << 28).Text("a").B},
      {"text longer than the data", TItemBytes().Int(1).Int(-1).Int(-1).Int(-1).Int(0).Int(0).Int(1000).B},
      {"negative text length", TItemBytes().Int(1).Int(-1).Int(-1).Int(-1).Int(0).Int(0).Int(-2).B},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = NewForm(400, 300);
    TListView* lv = Report(f, 2);
    TItemBytes bytes;
    bytes.B = c.Data;
    try {
      ReadComponentFromText(ListLayout(bytes.Hex()), lv);
      ADD_FAILURE() << "read without complaint";
    } catch (const EReadError& e) {
      EXPECT_NE(e.Message().find("Invalid list item data"), String::npos) << e.Message();
    }
    ASSERT_EQ(lv->Items()->Count(), 2);
    EXPECT_EQ(lv->Items()->Item(1)->Caption(), "clip 1");
  }
  // the sound data of those cases reads
  TForm* f = NewForm(400, 300);
  TListView* lv = Report(f, 2);
  ReadComponentFromText(ListLayout(TItemBytes{one}.Hex()), lv);
  ASSERT_EQ(lv->Items()->Count(), 1);
  EXPECT_EQ(lv->Items()->Item(0)->Caption(), "a");
  EXPECT_EQ(lv->Items()->Item(0)->SubItems()->Strings(0), "b");
}

// Setting no focused item takes the focus from the one that has it, in a list of its own items and
// in one whose items come from OnData, and leaves the selection alone.
TEST_F(VclListViewTest, NoFocusedItemTakesTheFocusAway) {
  for (bool ownerData : {false, true}) {
    TForm* f = NewForm(400, 300);
    TListView* lv = Report(f, ownerData ? 0 : 4);
    if (ownerData) {
      lv->SetOwnerData(true);
      lv->SetOnData([](TObject*, TListItem* item) { item->SetCaption("row " + std::to_string(item->Index())); });
      lv->Items()->SetCount(4);
    }
    ShowAndPaint(f);
    lv->SetItemIndex(2);
    ASSERT_NE(lv->ItemFocused(), nullptr) << ownerData;
    lv->SetItemFocused(nullptr);
    EXPECT_EQ(lv->ItemFocused(), nullptr) << ownerData;
    EXPECT_EQ(lv->ItemIndex(), 2) << ownerData;
    lv->SetItemFocused(lv->Items()->Item(1));
    EXPECT_EQ(lv->ItemFocused(), lv->Items()->Item(1)) << ownerData;
  }
}

TEST_F(VclListViewTest, ItemIndexWaitsForTheWindowAndClearsOutOfRange) {
  TForm* f = NewForm(400, 300);
  TListView* lv = Report(f, 4);  // Report's items make the window: start over without it
  lv->DestroyHandle();
  ASSERT_FALSE(lv->HandleAllocated());
  lv->SetItemIndex(2);
  EXPECT_FALSE(lv->HandleAllocated()) << "setting the index made the window";
  EXPECT_EQ(lv->ItemIndex(), 2);
  ShowAndPaint(f);
  EXPECT_EQ(lv->Selected(), lv->Items()->Item(2));
  EXPECT_EQ(lv->ItemFocused(), lv->Items()->Item(2));
  struct Case {
    int Set, Want;
  } cases[] = {{1, 1}, {-1, -1}, {3, 3}, {4, -1}, {-5, -1}, {0, 0}, {1000, -1}};
  for (const Case& c : cases) {
    lv->SetItemIndex(c.Set);
    EXPECT_EQ(lv->ItemIndex(), c.Want) << c.Set;
    EXPECT_EQ(lv->SelCount(), c.Want < 0 ? 0 : 1) << c.Set;
  }
  // without a window, out of range answers -1 at once, and the window made later selects nothing
  lv->SetItemIndex(1);
  lv->DestroyHandle();
  EXPECT_EQ(lv->ItemIndex(), 1) << "the selection kept for the next window";
  lv->SetItemIndex(9);
  EXPECT_EQ(lv->ItemIndex(), -1);
  lv->HandleNeeded();
  EXPECT_EQ(lv->SelCount(), 0);
}

}  // namespace
