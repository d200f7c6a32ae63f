// The look-and-feel list view over the platform's: read-only, headers painted through the painter
// with hot, pressed, disabled and filler sections, scrolling by the container's bars, keys and hints
// passed on with a tip of its own for each row, the main window's file list as its frame builds it,
// columns dragged to new places with sub-item images, the owner-data and item-kind events raised
// through the container, rows and the selected row read from layouts, the focused look following
// the inner list, icon options applied whole, and the context-popup handler asked before the menu.
#include "cxListView.h"

#include "StdCtl.h"
#include "Streaming.h"

#include "controls/editors/EditorsTestUtil.h"
#include "cxEdit.h"
#include "dxSkinsUnits.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <new>

namespace {

class CxListViewTest : public TEditorsTest {
public:
  void SetUp() override {
    TEditorsTest::SetUp();
    delete DefaultStyleController;
    DefaultStyleController = nullptr;
    InitializeSkinUnits();
    InitializecxEdit();
    InitializecxListView();
    Form = NewForm(500, 400);
  }
  void TearDown() override {
    for (TForm* F : FForms) delete F;
    FForms.clear();
    FinalizecxListView();
    FinalizecxEdit();
    FinalizeSkinUnits();
    TEditorsTest::TearDown();
  }
  TcxListView* View(TWinControl* parent, int x, int y, int w, int h) {
    auto* v = new TcxListView(parent);
    v->AfterConstruction();
    v->SetParent(parent);
    v->SetBounds(x, y, w, h);
    return v;
  }
  // The main window's file list as its frame makes it.
  TcxListView* FileList(int rows) {
    TcxListView* v = View(Form, 10, 10, 470, 300);
    v->SetReadOnly(true);
    v->SetViewStyle(vsReport);
    v->Style()->SetColor(static_cast<TColor>(16579834));
    const std::pair<const char*, int> cols[] = {
        {"Source video", 150}, {"Original Length", 100}, {"Trimmed Length", 100}, {"Destination File", 110}};
    for (auto& c : cols) {
      TListColumn* col = v->Columns()->Add();
      col->SetCaption(c.first);
      col->SetWidth(c.second);
    }
    Pump();
    v->SetGridLines(true);
    v->SetRowSelect(true);
    v->Clear();
    for (int i = 0; i < rows; ++i) {
      TListItem* it = v->Items()->Add();
      it->SetCaption("clip" + std::to_string(i) + ".avi");
      it->SubItems()->Add("00:01:0" + std::to_string(i % 10) + ".000");
      it->SubItems()->Add("00:00:3" + std::to_string(i % 10) + ".000");
      it->SubItems()->Add("clip" + std::to_string(i) + ".mp4");
    }
    if (rows > 0) v->Items()->Item(rows - 1)->SetSelected(true);
    Pump();
    return v;
  }
  TForm* Form = nullptr;
};

TEST_F(CxListViewTest, FileListAsItsFrameBuildsIt) {
  TcxListView* v = FileList(20);
  TcxCustomInnerListView* inner = v->InnerListView();
  EXPECT_TRUE(inner->GridLines());
  EXPECT_TRUE(inner->RowSelect());
  EXPECT_EQ(v->Items()->Count(), 20);
  ASSERT_TRUE(v->Selected());
  EXPECT_EQ(v->Selected()->Caption(), "clip19.avi");
  const int widths[] = {150, 100, 100, 110};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(v->Column(i)->Width(), widths[i]);
  // the cell editor goes over the fourth column of the selected row: the item's rectangle and
  // ItemAtPos's point are the inner control's
  TListItem* sel = v->Selected();
  sel->MakeVisible(false);
  TRect r = sel->DisplayRect(drBounds);
  int x4 = widths[0] + widths[1] + widths[2] + 5;
  EXPECT_EQ(v->ItemAtPos(x4, r.top + 1), sel);
  // the inner control's first pixel finds the first visible row
  TListItem* top = inner->TopItem();
  TRect tr = top->DisplayRect(drBounds);
  EXPECT_EQ(v->ItemAtPos(0, tr.top), top);
  // pressed in the fourth column through the mouse: the container's event gives container
  // coordinates, which ItemAtPos takes as they are: inside the row they still find it
  TListItem* found = nullptr;
  v->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, Integer X, Integer Y) { found = v->ItemAtPos(X, Y); });
  TListItem* row5 = v->Items()->Item(v->Items()->IndexOf(top) + 5);
  TRect r5 = row5->DisplayRect(drBounds);
  ClickAt(inner, x4, r5.top + 2);
  EXPECT_EQ(found, row5);
  // below the last row there is none
  v->Clear();
  for (int i = 0; i < 3; ++i) v->Items()->Add()->SetCaption("short");
  Pump();
  TRect last = v->Items()->Item(2)->DisplayRect(drBounds);
  ClickAt(inner, x4, last.bottom + 30);
  EXPECT_EQ(found, nullptr);
  // the double click reaches the container
  int dbl = 0;
  v->SetOnDblClick([&](TObject* Sender) { dbl += Sender == v; });
  TPoint p = inner->ClientToScreen(TPoint{20, last.top + 3});
  FDisplay.Click(p.x, p.y);
  FDisplay.Click(p.x, p.y);
  Pump();
  EXPECT_EQ(dbl, 1);
  Review(Form, "listview-filelist");
}

// A list view that may not take the focus keeps its inner list from taking it too.
class TNoFocusListView : public TcxListView {
public:
  using TcxListView::TcxListView;
  bool CanFocus() override { return false; }
};

TEST_F(CxListViewTest, TheInnerListTakesTheFocusOnlyWhenItsContainerCan) {
  TcxListView* plain = View(Form, 10, 10, 200, 100);
  auto* refusing = new TNoFocusListView(Form);
  refusing->AfterConstruction();
  refusing->SetParent(Form);
  refusing->SetBounds(10, 120, 200, 100);
  Pump();
  EXPECT_TRUE(plain->InnerListView()->CanFocus());
  EXPECT_FALSE(refusing->InnerListView()->CanFocus());
}

// The container's state and look follow the inner list's focus however it comes and goes: by code,
// by Tab or by a click, the list shows its focused style while it has the focus and its normal
// style once the focus has left.
TEST_F(CxListViewTest, TheFocusedLookFollowsTheInnerListsFocus) {
  TcxListView* v = FileList(5);
  TcxCustomInnerListView* inner = v->InnerListView();
  v->Style()->SetColor(clWhite);
  v->StyleFocused()->SetColor(clYellow);
  auto* box = new TEdit(Form);
  box->SetParent(Form);
  box->SetBounds(10, 350, 60, 20);
  box->SetTabOrder(0);
  Pump();
  const TPoint empty{400, 250};  // below the rows, where the list shows its own colour
  struct Way {
    const char* Name;
    std::function<void()> In, Out;
  };
  const Way ways[] = {
      {"by code", [&] { inner->SetFocus(); }, [&] { box->SetFocus(); }},
      {"by Tab", [&] { FDisplay.Key(VK_TAB, "\t"); }, [&] { FDisplay.Key(VK_TAB, "\t"); }},
      {"by a click", [&] { ClickAt(inner, empty.x, empty.y); }, [&] { ClickAt(box, 5, 5); }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.Name);
    box->SetFocus();
    MoveTo(Form, 480, 390);  // the mouse away from the list
    ASSERT_FALSE(v->ViewInfo()->ContainerState & csActive);
    w.In();
    Pump();
    ASSERT_TRUE(inner->Focused());
    EXPECT_TRUE(v->ViewInfo()->ContainerState & csActive);
    EXPECT_EQ(ScreenAt(inner, empty.x, empty.y), ColorToRGB(clYellow) & 0xFFFFFF);
    MoveTo(Form, 480, 390);
    w.Out();
    Pump();
    ASSERT_TRUE(box->Focused());
    EXPECT_FALSE(v->ViewInfo()->ContainerState & csActive);
    EXPECT_EQ(ScreenAt(inner, empty.x, empty.y), ColorToRGB(clWhite) & 0xFFFFFF);
  }
}

TEST_F(CxListViewTest, ReadOnlyBlocksEditingAndDeleting) {
  TcxListView* v = FileList(4);
  TcxCustomInnerListView* inner = v->InnerListView();
  int refreshedBefore = v->RecalculationCount();
  EXPECT_FALSE(v->Items()->Item(1)->EditCaption());
  v->Items()->Item(1)->SetSelected(true);
  inner->DeleteSelected();
  EXPECT_EQ(v->Items()->Count(), 4);
  v->SetReadOnly(false);  // switched at run time: the container's state is refreshed
  EXPECT_GT(v->RecalculationCount(), refreshedBefore);
  int cancelled = 0;
  v->OnCancelEdit = [&](TObject* Sender) { cancelled += Sender == v; };
  ASSERT_TRUE(v->Items()->Item(1)->EditCaption());
  FDisplay.Key(VK_ESCAPE);
  Pump();
  EXPECT_EQ(cancelled, 1);
  inner->DeleteSelected();
  EXPECT_EQ(v->Items()->Count(), 3);
}

TEST_F(CxListViewTest, HeadersScrollingKeysAndHints) {
  TcxListView* v = FileList(60);
  TcxCustomInnerListView* inner = v->InnerListView();
  ASSERT_TRUE(inner->HeaderHandle());
  // the vertical thumb-track moves by whole rows
  Integer pos = 7;
  v->HandleScrollBarScroll(sbVertical, scTrack, pos);
  EXPECT_EQ(SendMessage(inner->Handle(), LVM_GETTOPINDEX, 0, 0), 7);
  pos = 2;
  v->HandleScrollBarScroll(sbVertical, scTrack, pos);
  EXPECT_EQ(SendMessage(inner->Handle(), LVM_GETTOPINDEX, 0, 0), 2);
  // Enter and Tab never reach the platform's key press; other keys do
  std::string platform, container;
  inner->SetOnKeyPress([&](TObject*, char& k) { platform += k; });
  v->SetOnKeyPress([&](TObject*, char& k) { container += k; });
  inner->SetFocus();
  for (char k : {'\r', '\t', 'a'}) SendMessage(inner->Handle(), WM_CHAR, static_cast<WPARAM>(k), 0);
  EXPECT_EQ(platform, "a");
  EXPECT_EQ(container, std::string("\r\0a", 3));  // Tab reaches the container as 0
  // the info tip names the item under the cursor
  inner->SetOnInfoTip([](TObject*, TListItem* item, String& tip) { tip = "tip: " + item->Caption(); });
  TListItem* top = inner->TopItem();
  TRect b = top->DisplayRect(drBounds);
  THintInfo info;
  info.CursorPos = TPoint{b.left + 5, b.top + 2};
  EXPECT_EQ(inner->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(info.HintStr, "tip: " + top->Caption());
  EXPECT_EQ(info.CursorRect, b);
  EXPECT_EQ(info.HintPos.x, inner->ClientToScreen(TPoint{b.left, 0}).x + GetSystemMetrics(SM_CXCURSOR));
}

// With ShowHint, each row the mouse rests on shows one tip, the application's hint with the text
// of OnInfoTip, which is asked once for the row: whether or not the list has a hint text of its own.
TEST_F(CxListViewTest, EachRowShowsOneTipFromOnInfoTip) {
  for (const char* own : {"", "Files"}) {
    SCOPED_TRACE(*own ? "with a hint text" : "without a hint text");
    TcxListView* v = FileList(5);
    TcxCustomInnerListView* inner = v->InnerListView();
    v->SetShowHint(true);
    inner->SetHint(own);
    std::vector<String> asked;
    v->SetOnInfoTip([&](TObject*, TListItem* Item, String& Tip) {
      asked.push_back(Item->Caption());
      Tip = "tip " + Item->Caption();
    });
    Pump();
    auto restOn = [&](Integer Row) {
      const TRect b = v->Items()->Item(Row)->DisplayRect(drBounds);
      MoveTo(inner, b.left + 10, b.top + 3);
      MoveTo(inner, b.left + 11, b.top + 3);
      AdvanceClock(std::max<UINT>(Application->HintPause(), 1000));
      Pump();
      std::vector<HWND> tips;
      for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        if (IsWindowVisible(h) && GetWindowDesktopType(h) == WDT_TOOLTIP) tips.push_back(h);
      THintWindow* hint = Application->HintWindow();
      EXPECT_EQ(tips.size(), 1u);
      return hint && hint->HandleAllocated() && IsWindowVisible(hint->Handle()) ? hint->Caption() : String("(none)");
    };
    EXPECT_EQ(restOn(2), "tip clip2.avi");
    EXPECT_EQ(restOn(1), "tip clip1.avi");
    EXPECT_EQ(asked, (std::vector<String>{"clip2.avi", "clip1.avi"}));
    Application->CancelHint();
    delete v;
    Pump();
  }
}

TEST_F(CxListViewTest, HeaderSectionStates) {
  TcxListView* v = FileList(5);
  TcxCustomInnerListView* inner = v->InnerListView();
  HWND header = inner->HeaderHandle();
  ASSERT_TRUE(GetWindowLongPtr(header, GWL_STYLE) & HDS_HOTTRACK);
  auto state = [&](int i) {
    THeaderItemInfo info;
    SendMessage(header, CM_HEADERITEMINFO, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info));
    return info;
  };
  RECT r1{};
  SendMessage(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r1));
  POINT hot{r1.left + 20, 5};
  ClientToScreen(header, &hot);
  FDisplay.MoveMouse(hot.x, hot.y);
  Pump();
  EXPECT_EQ(state(1).State, cxbsHot);
  EXPECT_EQ(state(0).State, cxbsNormal);
  EXPECT_EQ(state(1).Text, "Original Length");
  // the filler right of the last column: normal, no caption, from the last column's right edge
  THeaderItemInfo filler = state(4);
  EXPECT_EQ(filler.State, cxbsNormal);
  EXPECT_EQ(filler.ImageIndex, -1);
  EXPECT_TRUE(filler.Text.empty());
  EXPECT_EQ(filler.Rect.left, 460);
  // a column with an image: no hot sections, but a pressed one still shows
  v->Column(2)->SetImageIndex(0);
  FDisplay.MoveMouse(hot.x + 1, hot.y);
  Pump();
  EXPECT_EQ(state(1).State, cxbsNormal);
  FDisplay.Press();
  Pump();
  EXPECT_EQ(inner->PressedHeaderItem(), 1);
  EXPECT_EQ(state(1).State, cxbsPressed);
  Review(v, "listview-header-pressed");
  FDisplay.Release();
  Pump();
  EXPECT_EQ(inner->PressedHeaderItem(), -1);
  // disabled: every section
  v->SetEnabled(false);
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(state(i).State, cxbsDisabled) << i;
}

TEST_F(CxListViewTest, NoHeaderWhenColumnHeadersAreOff) {
  TcxListView* v = View(Form, 10, 10, 300, 200);
  v->SetViewStyle(vsReport);
  v->Columns()->Add()->SetCaption("One");
  v->SetShowColumnHeaders(false);
  Pump();
  EXPECT_EQ(SendMessage(v->InnerListView()->Handle(), LVM_GETHEADER, 0, 0), 0);
  EXPECT_FALSE(v->InnerListView()->HeaderHandle());
  EXPECT_TRUE(GetWindowLongPtr(v->InnerListView()->Handle(), GWL_STYLE) & LVS_NOCOLUMNHEADER);
  v->IconOptions()->SetAutoArrange(true);
  v->InnerListView()->Perform(CM_RECREATEWND);
  Pump();
  EXPECT_TRUE(GetWindowLongPtr(v->InnerListView()->Handle(), GWL_STYLE) & LVS_AUTOARRANGE);
}

// Assigning icon options, and the inner list's loading step, apply all three values to the inner
// list, also values equal to the list view's own: the inner list's may have been changed directly.
TEST_F(CxListViewTest, IconOptionsAreAppliedWholeEvenWhenEqual) {
  TcxListView* v = View(Form, 10, 10, 300, 200);
  Pump();
  TcxCustomInnerListView* inner = v->InnerListView();
  TcxIconOptions same;  // the list view's own values: top, no auto-arrange, wrapped text
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"assigned", [&] { v->SetIconOptions(&same); }},
      {"assigned itself", [&] { v->SetIconOptions(v->IconOptions()); }},
      {"the inner list loaded", [&] { inner->Loaded(); }},
  };
  for (const auto& [name, apply] : ways) {
    SCOPED_TRACE(name);
    inner->IconOptions()->SetArrangement(TIconArrangement::iaLeft);
    inner->IconOptions()->SetAutoArrange(true);
    inner->IconOptions()->SetWrapText(false);
    apply();
    EXPECT_EQ(inner->IconOptions()->Arrangement(), TIconArrangement::iaTop);
    EXPECT_FALSE(inner->IconOptions()->AutoArrange());
    EXPECT_TRUE(inner->IconOptions()->WrapText());
  }
}

// A right click on a row asks the list view's OnContextPopup once, before its menu: a handler
// that takes the request keeps the menu closed; otherwise the menu opens once.
TEST_F(CxListViewTest, ContextPopupComesBeforeTheMenuAndMayKeepItClosed) {
  TcxListView* v = FileList(5);
  auto* menu = new TPopupMenu(Form);
  auto* item = new TMenuItem(menu);
  item->SetCaption("Remove");
  menu->Items()->Add(item);
  int popups = 0, asked = 0;
  menu->SetOnPopup([&](TObject*) {
    ++popups;
    FDisplay.Key(VK_ESCAPE);
  });
  v->SetPopupMenu(menu);
  const TRect row = v->Items()->Item(1)->DisplayRect(drBounds);
  const TPoint at{row.left + 10, row.top + 3};
  for (bool handled : {true, false}) {
    SCOPED_TRACE(handled ? "handled" : "not handled");
    popups = asked = 0;
    v->SetOnContextPopup([&](TObject* Sender, TPoint, bool& Handled) {
      asked += Sender == v;
      Handled = handled;
    });
    AdvanceClock(GetDoubleClickTime() + 1);  // a click of its own, not the second of a double click
    const TPoint p = v->InnerListView()->ClientToScreen(at);
    FDisplay.Click(p.x, p.y, VK_RBUTTON);
    Pump();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(popups, handled ? 0 : 1);
  }
}

// ---- a list view read from a layout, its events bound to the form's handlers ------------------

class TListHost : public TForm {
  VC_DECLARE_CLASS(TListHost, TForm)
public:
  explicit TListHost(TComponent* AOwner) : TForm(AOwner) {}
  TcxListView* Files = nullptr;
  std::vector<std::string> Log;
  TPoint Down{-1, -1};
  TObject* DownSender = nullptr;
  void FilesMouseDown(TObject* S, TMouseButton, TShiftState, Integer X, Integer Y) {
    DownSender = S;
    Down = TPoint{X, Y};
  }
  void FilesDblClick(TObject* S) { Log.push_back(S == Files ? "dbl" : "dbl from another sender"); }
  void FilesKeyDown(TObject* S, Word& Key, TShiftState) {
    if (Key == VK_DOWN) Log.push_back(S == Files ? "down key" : "key from another sender");
  }
  void FilesSelectItem(TObject* S, TListItem* Item, bool Selected) {
    if (Selected) Log.push_back("select " + Item->Caption() + (S == Files->InnerListView() ? "" : " (sender?)"));
  }
  void FilesColumnClick(TObject*, TListColumn* Column) { Log.push_back("column " + Column->Caption()); }
};

VC_IMPLEMENT_CLASS(TListHost) {
  c.Field("Files", &TListHost::Files);
  c.Method("FilesMouseDown", &TListHost::FilesMouseDown);
  c.Method("FilesDblClick", &TListHost::FilesDblClick);
  c.Method("FilesKeyDown", &TListHost::FilesKeyDown);
  c.Method("FilesSelectItem", &TListHost::FilesSelectItem);
  c.Method("FilesColumnClick", &TListHost::FilesColumnClick);
}

const char* const kListHostLayout = R"(object Host: TListHost
  Left = 50
  Top = 50
  Width = 500
  Height = 400
  object Files: TcxListView
    Left = 10
    Top = 10
    Width = 470
    Height = 300
    Columns = <
      item
        Caption = 'Source video'
        Width = 150
      end
      item
        Caption = 'Original Length'
        Width = 100
      end>
    ReadOnly = True
    ViewStyle = vsReport
    OnColumnClick = FilesColumnClick
    OnDblClick = FilesDblClick
    OnKeyDown = FilesKeyDown
    OnMouseDown = FilesMouseDown
    OnSelectItem = FilesSelectItem
  end
end
)";

TEST_F(CxListViewTest, EventsStreamedFromALayoutReachTheirHandlers) {
  RegisterClasses({TListHost::StaticClass()});
  auto* host = new TListHost(nullptr);
  FForms.push_back(host);
  ReadComponentFromText(kListHostLayout, host);
  host->AfterConstruction();
  host->Show();
  Pump();
  TcxListView* v = host->Files;
  ASSERT_TRUE(v);
  TcxCustomInnerListView* inner = v->InnerListView();
  for (int i = 0; i < 8; ++i) v->Items()->Add()->SetCaption("clip" + std::to_string(i));
  Pump();
  ASSERT_GT(inner->Left() + inner->Top(), 0) << "the border puts the inner control off the origin";
  // a press on a row: the container's handler gets container coordinates
  TRect r3 = v->Items()->Item(3)->DisplayRect(drBounds);
  ClickAt(inner, 30, r3.top + 2);
  EXPECT_EQ(host->DownSender, v);
  EXPECT_EQ(host->Down, (TPoint{30 + inner->Left(), r3.top + 2 + inner->Top()}));
  EXPECT_EQ(v->ItemAtPos(host->Down.x, host->Down.y), v->Items()->Item(3));
  // ItemAtPos reads the inner control's coordinates: the container's point of the row's last line
  // lies by the border's width in the next row
  EXPECT_EQ(v->ItemAtPos(30, r3.bottom - 1), v->Items()->Item(3));
  EXPECT_EQ(v->ItemAtPos(30, r3.bottom - 1 + inner->Top()), v->Items()->Item(4));
  // a double click on the row reaches the container's handler once
  TPoint p = inner->ClientToScreen(TPoint{30, r3.top + 2});
  FDisplay.Click(p.x, p.y);
  Pump();
  // keys go to the container's handler, then move the selection
  FDisplay.Key(VK_DOWN);
  Pump();
  // a click on the second header section raises the column event
  RECT h1{};
  SendMessage(inner->HeaderHandle(), HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&h1));
  POINT hp{h1.left + 20, 5};
  ClientToScreen(inner->HeaderHandle(), &hp);
  FDisplay.Click(hp.x, hp.y);
  Pump();
  const std::vector<std::string> want = {"select clip3", "dbl", "down key", "select clip4", "column Original Length"};
  EXPECT_EQ(host->Log, want);
  // written back under the same names
  const String text = WriteComponentToText(host);
  for (const char* line : {"OnSelectItem = FilesSelectItem", "OnColumnClick = FilesColumnClick",
                           "OnDblClick = FilesDblClick", "OnMouseDown = FilesMouseDown"})
    EXPECT_NE(text.find(line), String::npos) << line << "\n" << text;
}

// ---- rows and the selected row kept in a layout ------------------------------------------------

// A host's file list of five rows with sub-items and images, the third selected, as its layout.
String FilesLayoutWithRows(std::vector<TForm*>& forms) {
  auto* host = new TListHost(nullptr);
  forms.push_back(host);
  host->AfterConstruction();
  host->SetName("Host");
  host->SetBounds(50, 50, 500, 300);
  auto* v = new TcxListView(host);
  v->AfterConstruction();
  v->SetName("Files");
  v->SetParent(host);
  v->SetBounds(10, 10, 470, 250);
  host->Files = v;
  v->SetViewStyle(vsReport);
  v->SetRowSelect(true);
  for (auto [caption, width] : {std::pair{"Source video", 150}, {"Original Length", 100}, {"Destination File", 150}}) {
    TListColumn* col = v->Columns()->Add();
    col->SetCaption(caption);
    col->SetWidth(width);
  }
  for (int i = 0; i < 5; ++i) {
    TListItem* it = v->Items()->Add();
    it->SetCaption("clip" + std::to_string(i) + ".avi");
    it->SubItems()->Add("00:01:0" + std::to_string(i) + ".000");
    it->SubItems()->Add("clip" + std::to_string(i) + ".mp4");
    it->SetImageIndex(i);
  }
  v->SetOnSelectItem(TLVSelectItemEvent(host, &TListHost::FilesSelectItem));
  host->Show();
  v->SetItemIndex(2);
  return WriteComponentToText(host);
}

TEST_F(CxListViewTest, RowsAndTheSelectedRowLoadWithTheLayoutInEitherOrder) {
  RegisterClasses({TListHost::StaticClass()});
  const String text = FilesLayoutWithRows(FForms);
  const size_t indexAt = text.find("    ItemIndex = 2\n"), itemsAt = text.find("    Items.ItemData = {");
  ASSERT_NE(indexAt, String::npos) << text;
  ASSERT_NE(itemsAt, String::npos) << text;
  ASSERT_LT(indexAt, itemsAt) << "written before the rows, the index must wait for them";
  // the same layout with the index after the rows, or with another value
  auto variant = [&](bool indexFirst, const String& value) {
    String t = text;
    t.erase(indexAt, std::strlen("    ItemIndex = 2\n"));
    const String line = value.empty() ? String() : "    ItemIndex = " + value + "\n";
    size_t at = t.find("    Items.ItemData = {");
    if (!indexFirst) at = t.find("}\n", at) + 2;
    return t.insert(at, line);
  };
  struct Case {
    bool IndexFirst;
    const char* Value;
    int Want;
  } cases[] = {{true, "2", 2},  {false, "2", 2},    {true, "4", 4},   {false, "0", 0},
               {true, "-1", -1}, {true, "5", -1}, {false, "-5", -1}, {true, "", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.IndexFirst ? "index first, " : "rows first, ") + c.Value);
    auto* host = new TListHost(nullptr);
    FForms.push_back(host);
    ReadComponentFromText(variant(c.IndexFirst, c.Value), host);
    host->AfterConstruction();
    TcxListView* v = host->Files;
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->InnerListView()->HandleAllocated()) << "loading made the list's window";
    EXPECT_FALSE(host->HandleAllocated()) << "loading made the form's window";
    ASSERT_EQ(v->Items()->Count(), 5);
    EXPECT_EQ(v->Items()->Item(3)->Caption(), "clip3.avi");
    EXPECT_EQ(v->Items()->Item(3)->SubItems()->Strings(1), "clip3.mp4");
    EXPECT_EQ(v->Items()->Item(3)->ImageIndex(), 3);
    EXPECT_EQ(v->ItemIndex(), c.Want);
    host->Show();
    Pump();
    EXPECT_EQ(v->ItemIndex(), c.Want);
    EXPECT_EQ(v->Selected(), c.Want >= 0 ? v->Items()->Item(c.Want) : nullptr);
    EXPECT_EQ(v->InnerListView()->SelCount(), c.Want >= 0 ? 1 : 0);
    // the selection was made once, by the window's first showing
    const std::vector<std::string> once = {"select clip" + std::to_string(c.Want) + ".avi"};
    EXPECT_EQ(host->Log, c.Want >= 0 ? once : std::vector<std::string>{});
    if (c.IndexFirst && c.Want == 2) {
      v->InnerListView()->Update();
      Review(v, "listview-loaded-rows");
      // written again: the same rows and index
      EXPECT_EQ(WriteComponentToText(host), text);
    }
  }
  // read again into a form shown, the list has its window while it loads: the index still waits
  // for the rows that replace the old ones
  for (bool indexFirst : {true, false}) {
    auto* host = new TListHost(nullptr);
    FForms.push_back(host);
    ReadComponentFromText(variant(indexFirst, "1"), host);
    host->AfterConstruction();
    host->Show();
    Pump();
    ASSERT_TRUE(host->Files->InnerListView()->HandleAllocated());
    ReadComponentFromText(variant(indexFirst, "3"), host);
    Pump();
    EXPECT_EQ(host->Files->Items()->Count(), 5);
    EXPECT_EQ(host->Files->Selected(), host->Files->Items()->Item(3)) << indexFirst;
  }
  // at run time -1 clears the selection
  TcxListView* v = static_cast<TListHost*>(FForms.back())->Files;
  v->SetItemIndex(1);
  v->SetItemIndex(-1);
  EXPECT_EQ(v->Selected(), nullptr);
  EXPECT_EQ(v->ItemIndex(), -1);
}

TEST_F(CxListViewTest, DragsStartOnTheContainerAndArriveInItsCoordinates) {
  TcxListView* source = FileList(6);
  TcxCustomInnerListView* inner = source->InnerListView();
  source->SetDragMode(dmAutomatic);
  EXPECT_EQ(inner->DragMode(), dmAutomatic);
  std::vector<TObject*> started;
  source->SetOnStartDrag([&](TObject* S, TDragObject*&) { started.push_back(S); });
  // a second list takes the drop
  TcxListView* target = View(Form, 10, 320, 470, 70);
  TcxCustomInnerListView* targetInner = target->InnerListView();
  Pump();
  std::vector<TPoint> over;
  TPoint dropped{-1, -1};
  TControl* droppedSource = nullptr;
  target->SetOnDragOver([&](TObject*, TObject*, Integer X, Integer Y, TDragState, bool& Accept) {
    over.push_back(TPoint{X, Y});
    Accept = true;
  });
  target->SetOnDragDrop([&](TObject*, TObject* Src, Integer X, Integer Y) {
    dropped = TPoint{X, Y};
    if (auto* obj = dynamic_cast<TBaseDragControlObject*>(Src)) droppedSource = obj->Control();
  });
  TRect r = source->Items()->Item(2)->DisplayRect(drBounds);
  TPoint from = inner->ClientToScreen(TPoint{40, r.top + 3});
  TPoint to = targetInner->ClientToScreen(TPoint{25, 15});
  FDisplay.MoveMouse(from.x, from.y);
  FDisplay.Press();
  Pump();
  // handed over at once: the container drags, the list does not
  EXPECT_TRUE(source->Dragging());
  EXPECT_FALSE(inner->Dragging());
  EXPECT_EQ(started, std::vector<TObject*>{source});
  FDisplay.MoveMouse(from.x + 20, from.y + 20);
  FDisplay.MoveMouse(to.x, to.y);
  FDisplay.Release();
  Pump();
  EXPECT_FALSE(source->Dragging());
  ASSERT_FALSE(over.empty());
  const TPoint inTarget{25 + targetInner->Left(), 15 + targetInner->Top()};
  EXPECT_EQ(over.back(), inTarget);
  EXPECT_EQ(dropped, inTarget);
  EXPECT_EQ(droppedSource, source);
}

// Owner drawing set on the container: the inner list's rows come to the container's handler, the
// drawing request passing through the container on its way to the list.
TEST_F(CxListViewTest, OwnerDrawnRowsReachTheContainersHandler) {
  TcxListView* v = FileList(3);
  std::vector<Integer> drawn;
  v->SetOnDrawItem([&](TCustomListView* Sender, TListItem* Item, TRect R, TOwnerDrawState) {
    if (Sender == v->InnerListView()) drawn.push_back(Item->Index());
    Sender->Canvas()->Brush()->SetColor(clRed);
    Sender->Canvas()->FillRect(R);
  });
  v->SetOwnerDraw(true);
  Pump();
  EXPECT_TRUE(v->OwnerDraw());
  ASSERT_FALSE(drawn.empty());
  const TRect r = v->Items()->Item(1)->DisplayRect(drBounds);
  EXPECT_EQ(ScreenAt(v->InnerListView(), r.left + 30, r.top + 3), ColorToRGB(clRed));
}

// The file list with columns the user may drag: the header paints each place with the column standing
// there, the rows follow, sub-item images show where their column went, and the container's
// OnColumnDragged hears of it with the inner list as Sender.
TEST_F(CxListViewTest, ColumnsDraggedToNewPlacesCarryTheirCaptionsRowsAndSubItemImages) {
  TcxListView* v = FileList(20);
  TcxCustomInnerListView* inner = v->InnerListView();
  auto* images = new TImageList(Form);
  images->SetWidth(16);
  images->SetHeight(16);
  for (TColor c : {clBlue, TColor(RGB(255, 128, 0))}) {
    TBitmap b;
    b.SetSize(16, 16);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(TRect{0, 0, 16, 16});
    images->AddMasked(&b, clNone);
  }
  v->SetSmallImages(images);
  inner->SetFullDrag(true);
  // the destination of even rows carries a blue mark; row 1's original length an orange one
  v->SetOnGetSubItemImage([](TObject*, TListItem* Item, Integer SubItem, Integer& ImageIndex) {
    if (SubItem == 2 && Item->Index() % 2 == 0) ImageIndex = 0;
  });
  v->Items()->Item(1)->SetSubItemImages(0, 1);
  std::vector<TObject*> dragged;
  v->SetOnColumnDragged([&](TObject* Sender) { dragged.push_back(Sender); });
  Pump();
  HWND header = inner->HeaderHandle();
  auto info = [&](int i) {
    THeaderItemInfo r;
    SendMessage(header, CM_HEADERITEMINFO, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  };
  auto colour = [&](int row, int x) {
    TRect b = v->Items()->Item(row)->DisplayRect(drBounds);
    return ScreenAt(inner, x, (b.top + b.bottom) / 2);
  };
  EXPECT_EQ(colour(0, 350 + 10), RGB(0, 0, 255));
  EXPECT_EQ(colour(1, 150 + 10), RGB(255, 128, 0));
  // "Destination File" (the fourth place) dropped on the first
  POINT from{400, 6}, to{20, 6};
  ClientToScreen(header, &from);
  ClientToScreen(header, &to);
  FDisplay.Drag(from, to, 5);
  Pump();
  inner->Update();
  Pump();
  EXPECT_EQ(dragged, std::vector<TObject*>{inner});
  const char* places[] = {"Destination File", "Source video", "Original Length", "Trimmed Length"};
  const int lefts[] = {0, 110, 260, 360};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(info(i).Text, places[i]) << i;
    EXPECT_EQ(info(i).Rect.left, lefts[i]) << i;
  }
  EXPECT_EQ(info(4).Rect.left, 460);  // the filler still starts after the last place
  EXPECT_EQ(colour(0, 10), RGB(0, 0, 255));
  EXPECT_NE(colour(1, 10), RGB(0, 0, 255));
  EXPECT_NE(colour(0, 350 + 10), RGB(0, 0, 255));
  EXPECT_EQ(colour(1, 260 + 10), RGB(255, 128, 0));
  // the cell editor's column is found by the column, wherever it stands
  TRect cell = v->Items()->Item(2)->DisplayRect(drBounds);
  RECT sub{LVIR_BOUNDS, 3, 0, 0};
  SendMessage(inner->Handle(), LVM_GETSUBITEMRECT, 2, reinterpret_cast<LPARAM>(&sub));
  EXPECT_EQ(sub.left, 0);
  EXPECT_EQ(sub.right, 110);
  EXPECT_EQ(sub.top, cell.top);
  Review(v, "listview-columns-dragged");
}

class TTaggedItem : public TListItem {
public:
  using TListItem::TListItem;
  String Path;
};

// Owner data through the container: typing finds through OnDataFind, a Shift range is heard of
// through OnDataStateChange, and the item lent out is of the kind OnCreateItemClass chose.
TEST_F(CxListViewTest, OwnerDataAndItemKindEventsThroughTheContainer) {
  const std::vector<std::string> names{"apple.avi", "bunny.mp4", "clip.mkv", "bear.avi", "cat.mov"};
  TcxListView* v = View(Form, 10, 10, 300, 200);
  TcxCustomInnerListView* inner = v->InnerListView();
  v->SetViewStyle(vsReport);
  v->SetMultiSelect(true);
  v->Columns()->Add()->SetWidth(120);
  v->SetOnCreateItemClass([](TCustomListView*, TListItemClass& ItemClass) { ItemClass = ListItemClassOf<TTaggedItem>(); });
  v->SetOwnerData(true);
  v->SetOnData([&](TObject*, TListItem* Item) {
    Item->SetCaption(names[static_cast<size_t>(Item->Index())]);
    if (auto* t = dynamic_cast<TTaggedItem*>(Item)) t->Path = "/clips/" + Item->Caption();
  });
  std::vector<std::string> heard;
  v->SetOnDataFind([&](TObject* Sender, TItemFind Find, const String& S, const TPoint&, void*, Integer Start,
                       TSearchDirection, bool, Integer& Index) {
    heard.push_back(std::string(Sender == inner ? "" : "(sender?) ") + (Find == ifPartialString ? "prefix " : "text ") +
                    S + " from " + std::to_string(Start));
    for (size_t k = 0; k < names.size() && Index < 0; ++k) {
      size_t i = (static_cast<size_t>(Start) + k) % names.size();
      if (names[i].rfind(S, 0) == 0) Index = static_cast<Integer>(i);
    }
  });
  v->SetOnDataStateChange([&](TObject*, Integer From, Integer To, TItemStates, TItemStates New) {
    heard.push_back("run " + std::to_string(From) + ".." + std::to_string(To) + (New.Contains(isSelected) ? " selected" : ""));
  });
  v->Items()->SetCount(static_cast<Integer>(names.size()));
  Pump();
  inner->SetFocus();
  FDisplay.Type("b");
  Pump();
  FDisplay.Type("b");
  Pump();
  EXPECT_EQ(v->ItemIndex(), 3);  // "bunny", then on to "bear"
  TRect r = v->Items()->Item(0)->DisplayRect(drLabel);
  POINT p{r.left + 5, (r.top + r.bottom) / 2};
  ClientToScreen(inner->Handle(), &p);
  FDisplay.KeyDown(VK_SHIFT);
  FDisplay.Click(p.x, p.y);
  FDisplay.KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(inner->SelCount(), 4);
  EXPECT_EQ(heard, (std::vector<std::string>{"prefix b from 0", "prefix b from 2", "run 0..2 selected"}));
  auto* t = dynamic_cast<TTaggedItem*>(v->Items()->Item(2));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Path, "/clips/clip.mkv");
}

// A row kind that always lives in the same place in memory, as a refilled list's new row often
// takes the place of the row freed just before it; only one is alive at a time.
class TOneSlotItem : public TListItem {
public:
  using TListItem::TListItem;
  static void* operator new(size_t Size) {
    alignas(std::max_align_t) static unsigned char Slot[1024];
    static_assert(sizeof(TOneSlotItem) <= sizeof(Slot));
    return Size <= sizeof(Slot) ? Slot : throw std::bad_alloc();
  }
  static void operator delete(void*) {}
};

// Each row gets its own info tip: a row that took the place of a freed one, whether it was freed
// with the window there or while the list had none, and the rows of an owner-data list, which lends
// one item for every row.
TEST_F(CxListViewTest, EachRowGetsItsOwnTip) {
  const std::vector<std::string> names{"first.avi", "second.avi"};
  auto list = [&](int y) {
    TcxListView* v = View(Form, 10, y, 300, 120);
    v->SetViewStyle(vsReport);
    v->Columns()->Add()->SetWidth(200);
    v->SetOnInfoTip([](TObject*, TListItem* Item, String& Tip) { Tip = "tip " + Item->Caption(); });
    return v;
  };
  auto tipAt = [](TcxListView* v, Integer Row) {
    TRect b = v->Items()->Item(Row)->DisplayRect(drBounds);
    THintInfo info;
    info.CursorPos = TPoint{b.left + 5, b.top + 2};
    v->InnerListView()->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return info.HintStr;
  };
  for (bool withoutWindow : {false, true}) {
    SCOPED_TRACE(withoutWindow ? "freed without a window" : "freed with the window");
    TcxListView* v = list(10);
    v->SetOnCreateItemClass([](TCustomListView*, TListItemClass& ItemClass) { ItemClass = ListItemClassOf<TOneSlotItem>(); });
    v->Items()->Add()->SetCaption(names[0]);
    Pump();
    EXPECT_EQ(tipAt(v, 0), "tip first.avi");
    TListItem* freed = v->Items()->Item(0);
    if (withoutWindow) v->InnerListView()->DestroyHandle();
    v->Clear();
    v->Items()->Add()->SetCaption(names[1]);
    Pump();
    ASSERT_EQ(v->Items()->Item(0), freed);
    EXPECT_EQ(tipAt(v, 0), "tip second.avi");
    delete v;
  }
  TcxListView* lent = list(140);
  lent->SetOwnerData(true);
  lent->SetOnData([&](TObject*, TListItem* Item) { Item->SetCaption(names[static_cast<size_t>(Item->Index())]); });
  lent->Items()->SetCount(2);
  Pump();
  EXPECT_EQ(tipAt(lent, 0), "tip first.avi");
  EXPECT_EQ(tipAt(lent, 1), "tip second.avi");
}

// The docking events are the container's: dragged into a dock site, the list view's OnStartDock and
// OnEndDock fire once each with the site as the target; a dock drag begun on the inner list starts
// on the container, and Escape ends it with no target.
TEST_F(CxListViewTest, StartAndEndDockFireOnTheContainer) {
  auto* site = new TPanel(Form);
  site->SetParent(Form);
  site->SetBounds(0, 0, 200, 400);
  site->SetDockSite(true);
  site->SetUseDockManager(true);
  TcxListView* v = View(Form, 260, 40, 200, 160);
  v->SetDragKind(dkDock);
  std::vector<std::string> events;
  v->SetOnStartDock([&](TObject* s, TDragDockObject*&) { events.push_back(s == v ? "start" : "start elsewhere"); });
  v->SetOnEndDock([&](TObject* s, TObject* t, Integer, Integer) {
    events.push_back(std::string(s == v ? "" : "elsewhere ") + (t == site ? "end in site" : t ? "end" : "end nowhere"));
  });
  Form->Show();
  Pump();
  TPoint from = v->ClientToScreen(TPoint{100, 80}), to = site->ClientToScreen(TPoint{100, 100});
  FDisplay.MoveMouse(from.x, from.y);
  for (int i = 1; i <= 5; ++i) {
    FDisplay.MoveMouse(from.x + (to.x - from.x) * i / 5, from.y + (to.y - from.y) * i / 5);
    FDisplay.Wheel(0);  // keeps the moves apart
  }
  FDisplay.Release();
  v->BeginDrag(true);
  Pump();
  EXPECT_EQ(events, (std::vector<std::string>{"start", "end in site"}));
  EXPECT_EQ(v->HostDockSite(), site);
  EXPECT_EQ(v->Parent(), site);
  // begun on the inner list: the container's start; Escape gives it up
  events.clear();
  TControl* inner = v->InnerListView();
  inner->SetDragKind(dkDock);
  FDisplay.MoveMouse(to.x + 40, to.y);
  FDisplay.Key(VK_ESCAPE);
  inner->BeginDrag(true);
  Pump();
  EXPECT_EQ(events, (std::vector<std::string>{"start"}));
  EXPECT_EQ(v->HostDockSite(), site);
}

// ---- DrawHeaderSection on a header whose owner answers from a table --------------------------

struct TFakeSection {
  THeaderItemInfo Info;
};

class HeaderPaintTest : public CxListViewTest {
public:
  void SetUp() override {
    CxListViewTest::SetUp();
    Canvas = std::make_unique<TcxBitmap>(300, 24, pf32bit);
    Canvas->cxCanvas()->FillRectWithColor(TRect{0, 0, 300, 24}, clWhite);
    Look = std::make_unique<TcxLookAndFeel>(nullptr);
    Look->SetKind(lfStandard);
    Look->SetNativeStyle(false);
    RegisterStdControls();
    Header = CreateWindowEx(0, WC_HEADER, "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 24, Form->Handle(), nullptr, nullptr,
                            nullptr);
    ASSERT_TRUE(Header);
    Prev = reinterpret_cast<WNDPROC>(SetWindowLongPtr(Header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    Self() = this;
  }
  void TearDown() override {
    DestroyWindow(Header);
    Self() = nullptr;
    Look.reset();
    Canvas.reset();
    CxListViewTest::TearDown();
  }
  static HeaderPaintTest*& Self() {
    static HeaderPaintTest* s = nullptr;
    return s;
  }
  static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    HeaderPaintTest* t = Self();
    if (m == CM_HEADERITEMINFO && t) {
      ++t->Requests;
      *reinterpret_cast<THeaderItemInfo*>(l) = t->Sections.at(w);
      return 1;
    }
    return CallWindowProc(t->Prev, h, m, w, l);
  }
  void AddColumns(int n, int width) {
    for (int i = 0; i < n; ++i) {
      HDITEM hdi{};
      hdi.mask = HDI_WIDTH;
      hdi.cxy = width;
      SendMessage(Header, HDM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&hdi));
    }
  }
  COLORREF At(int x, int y) { return ColorToRGB(Canvas->Canvas()->Pixels(x, y)) & 0xFFFFFF; }
  std::unique_ptr<TcxBitmap> Canvas;
  std::unique_ptr<TcxLookAndFeel> Look;
  HWND Header = nullptr;
  WNDPROC Prev = nullptr;
  std::vector<THeaderItemInfo> Sections;
  int Requests = 0;
};

TEST_F(HeaderPaintTest, EmptyHeaderIsOneFillWithoutRequest) {
  Canvas->cxCanvas()->Brush()->SetColor(clTeal);
  DrawHeaderSection(Header, 0, Canvas->cxCanvas(), nullptr, Look.get());
  EXPECT_EQ(Requests, 0);
  for (int x : {0, 150, 299}) EXPECT_EQ(At(x, 12), ColorToRGB(clTeal) & 0xFFFFFF);
}

TEST_F(HeaderPaintTest, FillerSortMarkImagesAndRestoredCanvas) {
  AddColumns(1, 200);
  THeaderItemInfo col;
  col.Rect = TRect{0, 0, 200, 24};
  col.State = cxbsNormal;
  col.Text = "Name";
  col.SortMark = 1;
  THeaderItemInfo filler;
  filler.Rect = TRect{200, 0, 300, 24};
  filler.State = cxbsNormal;
  Sections = {col, filler};
  TcxCanvas* c = Canvas->cxCanvas();
  c->Brush()->SetColor(clBtnFace);
  c->Font()->SetColor(clBtnText);
  DrawHeaderSection(Header, 0, c, nullptr, Look.get());
  DrawHeaderSection(Header, 1, c, nullptr, Look.get());
  EXPECT_EQ(Requests, 2);
  // the filler's right edge lies beyond the header: its last column is face, not frame
  const COLORREF face = ColorToRGB(clBtnFace) & 0xFFFFFF;
  EXPECT_EQ(At(299, 12), face);
  EXPECT_NE(At(200, 12), face);  // its left edge is drawn
  // the sort mark: 7 pixels ending 4 before the section's right edge
  int markLeft = 300, markRight = -1;
  for (int x = 150; x < 200; ++x)
    for (int y = 2; y < 22; ++y)
      if (At(x, y) != face && x < 198) {
        markLeft = std::min(markLeft, x);
        markRight = std::max(markRight, x);
      }
  EXPECT_GE(markLeft, 200 - 12);  // the standard arrow is 8 wide, centred in the 7-pixel room
  EXPECT_LE(markRight, 200 - 4 - 1);
  // the clip region and the brush colour are the same afterwards
  std::unique_ptr<TcxRegion> before(c->CopyClipRegion());
  c->Brush()->SetColor(clYellow);
  DrawHeaderSection(Header, 0, c, nullptr, Look.get());
  EXPECT_EQ(c->Brush()->Color(), clYellow);
  std::unique_ptr<TcxRegion> after(c->CopyClipRegion());
  EXPECT_TRUE(before->EqualsRegion(after.get()));
}

// An image list whose drawing fails, to show the canvas is restored when painting raises.
class TFailingImages : public TCustomImageList {
public:
  explicit TFailingImages(TComponent* AOwner) : TCustomImageList(AOwner) {}
  void DoDraw(Integer, TCanvas*, Integer, Integer, UINT, bool) override { throw Exception("draw failed"); }
};

TEST_F(HeaderPaintTest, ImagePlacementAndRestoreOnFailure) {
  AddColumns(1, 120);
  TCustomImageList images(nullptr);
  images.SetWidth(16);
  images.SetHeight(16);
  TBitmap red(16, 16);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect{0, 0, 16, 16});
  images.Add(&red, nullptr);
  THeaderItemInfo col;
  col.Rect = TRect{0, 0, 120, 24};
  col.State = cxbsNormal;
  col.ImageIndex = 0;
  col.Alignment = taRightJustify;
  col.Text = "A caption much too long for its section";
  Sections = {col, THeaderItemInfo{}};
  TcxCanvas* c = Canvas->cxCanvas();
  c->Brush()->SetColor(clBtnFace);
  DrawHeaderSection(Header, 0, c, &images, Look.get());
  // the image does not fit before the right-aligned text: it goes to the left, after the border
  TRect inner{};
  Look->ActivePainter()->HeaderSectionInnerRect(col.Rect, cxbsNormal, inner);
  EXPECT_EQ(At(inner.left + 4, 12), ColorToRGB(clRed) & 0xFFFFFF);
  EXPECT_NE(At(inner.left + 2, 12), ColorToRGB(clRed) & 0xFFFFFF);
  // a failing image list: the exception passes, the clip and brush are back
  TFailingImages failing(nullptr);
  failing.SetWidth(16);
  failing.SetHeight(16);
  failing.Add(&red, nullptr);
  std::unique_ptr<TcxRegion> before(c->CopyClipRegion());
  c->Brush()->SetColor(clLime);
  EXPECT_THROW(DrawHeaderSection(Header, 0, c, &failing, Look.get()), Exception);
  EXPECT_EQ(c->Brush()->Color(), clLime);
  std::unique_ptr<TcxRegion> after(c->CopyClipRegion());
  EXPECT_TRUE(before->EqualsRegion(after.get()));
}

}  // namespace
