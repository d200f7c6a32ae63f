// The list view and its header by messages, mouse and keyboard: items and sub-items, selection,
// geometry in report view, scrolling, owner data, label editing, divider drags and state images,
// columns moved by their header sections, sub-item images and type-ahead search.
#include "CommCtrl.h"
#include "StdCtl.h"
#include "platform/user/UserTestUtil.h"

#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

struct TNote {
  UINT Code;
  int Item;
  int Sub;
  UINT NewState, OldState, Changed;
};

class ListViewTest : public TUserTest {
public:
  void SetUp() override {
    TUserTest::SetUp();
    RegisterStdControls();
    FParent = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 500, 400, nullptr, 0,
                     [this](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT& r) { return Parent(msg, lp, r); });
  }

  bool Parent(UINT msg, LPARAM lp, LRESULT& r) {
    if (msg == WM_PARENTNOTIFY) FParentNotify.push_back(lp);
    if (msg != WM_NOTIFY) return false;
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr->code == LVN_GETDISPINFO) {
      auto* di = reinterpret_cast<NMLVDISPINFO*>(lp);
      FAsked.insert(di->item.iItem);
      if (di->item.mask & LVIF_TEXT) {
        std::string s = "row " + std::to_string(di->item.iItem) + "." + std::to_string(di->item.iSubItem);
        if (di->item.iSubItem == 0 && di->item.iItem < static_cast<int>(FNames.size()))
          s = FNames[static_cast<size_t>(di->item.iItem)];
        snprintf(di->item.pszText, static_cast<size_t>(di->item.cchTextMax), "%s", s.c_str());
      }
      if (di->item.mask & LVIF_IMAGE) {
        auto found = FImages.find({di->item.iItem, di->item.iSubItem});
        if (found != FImages.end()) di->item.iImage = found->second;
        if (FOnImageAsked) FOnImageAsked(hdr->hwndFrom, di->item.iItem);
      }
      return false;
    }
    if (hdr->code == LVN_ODFINDITEM) {
      // the parent of an owner-data list finds by its own names
      auto* fi = reinterpret_cast<NMLVFINDITEM*>(lp);
      FFinds.push_back({fi->iStart, fi->lvfi.psz ? fi->lvfi.psz : "", fi->lvfi.flags});
      int n = static_cast<int>(FNames.size());
      r = -1;
      for (int k = 0; k < n && r < 0; ++k) {
        int i = fi->iStart + k;
        if (i >= n) {
          if (!(fi->lvfi.flags & LVFI_WRAP)) break;
          i -= n;
        }
        if (FNames[static_cast<size_t>(i)].rfind(fi->lvfi.psz, 0) == 0) r = i;
      }
      return true;
    }
    if (hdr->code == LVN_ODSTATECHANGED) {
      auto* sc = reinterpret_cast<NMLVODSTATECHANGE*>(lp);
      FNotes.push_back(TNote{hdr->code, sc->iFrom, sc->iTo, sc->uNewState, sc->uOldState, 0});
      return false;
    }
    if (hdr->code == HDN_BEGINDRAG || hdr->code == HDN_ENDDRAG) {
      auto* h = reinterpret_cast<NMHEADER*>(lp);
      FNotes.push_back(TNote{hdr->code, h->iItem, h->pitem ? h->pitem->iOrder : -2, 0, 0, 0});
      r = hdr->code == HDN_ENDDRAG ? FRefuseDrop : FALSE;
      return true;
    }
    if (hdr->code == NM_CUSTOMDRAW) return false;
    if (hdr->code == LVN_GETINFOTIP) {
      auto* tip = reinterpret_cast<NMLVGETINFOTIP*>(lp);
      FTipsAsked.push_back(tip->iItem);
      FTipsOffered.push_back(std::string(tip->pszText) + (tip->dwFlags & LVGIT_UNFOLDED ? " (whole)" : ""));
      if (tip->iItem != FNoTipItem) snprintf(tip->pszText, static_cast<size_t>(tip->cchTextMax), "tip of %d", tip->iItem);
      return false;
    }
    TNote n{hdr->code, -1, 0, 0, 0, 0};
    if (hdr->code == HDN_ITEMCHANGED || hdr->code == HDN_ITEMCHANGING) {
      auto* h = reinterpret_cast<NMHEADER*>(lp);
      n.Item = h->iItem;
      n.Sub = h->pitem ? h->pitem->cxy : -1;
    } else if (hdr->code == LVN_ENDLABELEDIT || hdr->code == LVN_BEGINLABELEDIT) {
      auto* di = reinterpret_cast<NMLVDISPINFO*>(lp);
      n.Item = di->item.iItem;
      FEditedText = di->item.pszText ? std::string(di->item.pszText) : std::string("<cancelled>");
      r = hdr->code == LVN_ENDLABELEDIT ? FAcceptEdit : FALSE;
      FNotes.push_back(n);
      return true;
    } else if (hdr->code == LVN_KEYDOWN || hdr->code == LVN_ODCACHEHINT || hdr->code == LVN_GETDISPINFO ||
               hdr->code == LVN_SETDISPINFO || hdr->code == LVN_GETINFOTIP) {
      // records of their own, not list view records: only the code is kept
    } else if (hdr->code <= LVN_ITEMCHANGING && hdr->code >= LVN_GETINFOTIP) {
      auto* nm = reinterpret_cast<NMLISTVIEW*>(lp);
      n = TNote{hdr->code, nm->iItem, nm->iSubItem, nm->uNewState, nm->uOldState, nm->uChanged};
    } else if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK) {
      n.Item = reinterpret_cast<NMLISTVIEW*>(lp)->iItem;
    }
    FNotes.push_back(n);
    return false;
  }

  HWND View(DWORD style, int rows, int columns = 3, int x = 10, int y = 10, int w = 300, int h = 200) {
    HWND l = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, FParent,
                            reinterpret_cast<HMENU>(7), nullptr, nullptr);
    for (int c = 0; c < columns; ++c) {
      std::string t = "Col " + std::to_string(c);
      LVCOLUMN lc{LVCF_TEXT | LVCF_WIDTH, 0, 80, t.data(), 0, 0, 0, 0};
      SendMessage(l, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&lc));
    }
    for (int i = 0; i < rows; ++i) Add(l, i, "item " + std::to_string(i), 100 + i);
    Pump();
    FNotes.clear();
    return l;
  }
  static int Add(HWND l, int at, std::string text, LPARAM param) {
    LVITEM it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = at;
    it.pszText = text.data();
    it.lParam = param;
    return static_cast<int>(SendMessage(l, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&it)));
  }
  static std::string Text(HWND l, int i, int sub = 0) {
    char buf[64] = {};
    LVITEM it{};
    it.iSubItem = sub;
    it.pszText = buf;
    it.cchTextMax = sizeof(buf);
    SendMessage(l, LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
    return buf;
  }
  static RECT ItemRect(HWND l, int i, int code) {
    RECT r{code, 0, 0, 0};
    SendMessage(l, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  static std::vector<int> Selected(HWND l) {
    std::vector<int> out;
    for (int i = -1; (i = static_cast<int>(SendMessage(l, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;)
      out.push_back(i);
    return out;
  }
  static int Focused(HWND l) {
    return static_cast<int>(SendMessage(l, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  }
  void ClickAt(HWND w, POINT p, UINT keys = 0) {
    ClientToScreen(w, &p);
    if (keys) FDisplay.KeyDown(keys);
    FDisplay.Click(p.x, p.y);
    if (keys) FDisplay.KeyUp(keys);
    Pump();
    AdvanceClock(1000);
    Pump();
  }
  int CountOf(UINT code) const {
    return static_cast<int>(std::count_if(FNotes.begin(), FNotes.end(), [&](const TNote& n) { return n.Code == code; }));
  }
  uint32_t Pixel(HWND w, int x, int y) {
    UpdateWindow(FParent);
    Pump();
    POINT p{x, y};
    ClientToScreen(w, &p);
    return FDisplay.ScreenPixel(p.x, p.y);
  }

  HWND FParent = nullptr;
  std::vector<TNote> FNotes;
  std::vector<LPARAM> FParentNotify;
  std::set<int> FAsked;
  std::string FEditedText;
  LRESULT FAcceptEdit = TRUE;
  LRESULT FRefuseDrop = FALSE;
  std::vector<std::string> FNames;
  std::vector<int> FTipsAsked;
  std::vector<std::string> FTipsOffered;  // the tip texts the list offered, " (whole)" when unfolded
  std::function<void(HWND, int)> FOnImageAsked;
  int FNoTipItem = -1;
  std::map<std::pair<int, int>, int> FImages;  // (item, sub-item) -> image the parent gives
  struct TFind {
    int Start;
    std::string Text;
    UINT Flags;
  };
  std::vector<TFind> FFinds;
};

std::vector<int> ColumnOrder(HWND l, int n) {
  std::vector<int> order(static_cast<size_t>(n), -1);
  SendMessage(l, LVM_GETCOLUMNORDERARRAY, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(order.data()));
  return order;
}

// A 16 x 16 image list whose image 0 is a solid square of the colour.
HIMAGELIST SolidImages(COLORREF c) {
  HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR32, 1, 0);
  BITMAPINFO bi{};
  bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, 0, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP b = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* px = static_cast<uint32_t*>(bits);
  for (int k = 0; k < 256; ++k) px[k] = 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  ImageList_Add(il, b, nullptr);
  DeleteObject(b);
  return il;
}

TEST_F(ListViewTest, ItemsAndSubItemsAreAddedChangedAndDeleted) {
  HWND l = View(LVS_REPORT, 3);
  // an insert keeps the place asked for and moves later items down
  EXPECT_EQ(Add(l, 1, "middle", 7), 1);
  EXPECT_EQ(SendMessage(l, LVM_GETITEMCOUNT, 0, 0), 4);
  struct {
    int item, sub;
    const char* text;
  } subs[] = {{0, 1, "a1"}, {0, 2, "a2"}, {1, 2, "m2"}, {3, 1, "z1"}};
  for (auto& c : subs) {
    LVITEM it{};
    it.iSubItem = c.sub;
    it.pszText = const_cast<char*>(c.text);
    EXPECT_TRUE(SendMessage(l, LVM_SETITEMTEXT, static_cast<WPARAM>(c.item), reinterpret_cast<LPARAM>(&it)));
  }
  EXPECT_EQ(Text(l, 0), "item 0");
  EXPECT_EQ(Text(l, 1), "middle");
  EXPECT_EQ(Text(l, 2), "item 1");
  for (auto& c : subs) EXPECT_EQ(Text(l, c.item, c.sub), c.text);
  EXPECT_EQ(Text(l, 2, 1), "");  // never set
  // a changed caption is asked for and reported; a sub-item changes quietly
  LVITEM it{};
  it.mask = LVIF_TEXT;
  it.iItem = 2;
  it.pszText = const_cast<char*>("renamed");
  SendMessage(l, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
  ASSERT_EQ(CountOf(LVN_ITEMCHANGED), 1);
  EXPECT_EQ(FNotes.back().Changed, LVIF_TEXT);
  EXPECT_EQ(Text(l, 2), "renamed");
  // the data stays with its item when an earlier one goes
  EXPECT_TRUE(SendMessage(l, LVM_DELETEITEM, 0, 0));
  LVITEM get{};
  get.mask = LVIF_PARAM;
  get.iItem = 0;
  SendMessage(l, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&get));
  EXPECT_EQ(get.lParam, 7);
  EXPECT_EQ(Text(l, 0, 2), "m2");
  EXPECT_EQ(CountOf(LVN_DELETEITEM), 1);
  EXPECT_FALSE(SendMessage(l, LVM_DELETEITEM, 9, 0));
  LVFINDINFO fi{LVFI_PARAM, nullptr, 102, {}, 0};
  EXPECT_EQ(SendMessage(l, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&fi)), 2);
  fi = LVFINDINFO{LVFI_STRING, "RENAMED", 0, {}, 0};
  EXPECT_EQ(SendMessage(l, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&fi)), 1);
  // a start outside the list is before the first item or after the last one
  EXPECT_EQ(SendMessage(l, LVM_FINDITEM, static_cast<WPARAM>(-5), reinterpret_cast<LPARAM>(&fi)), 1);
  EXPECT_EQ(SendMessage(l, LVM_FINDITEM, 99, reinterpret_cast<LPARAM>(&fi)), -1);
  fi.flags |= LVFI_WRAP;
  EXPECT_EQ(SendMessage(l, LVM_FINDITEM, 99, reinterpret_cast<LPARAM>(&fi)), 1);
  SendMessage(l, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(SendMessage(l, LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(CountOf(LVN_DELETEALLITEMS), 1);
  EXPECT_EQ(CountOf(LVN_DELETEITEM), 1 + 3);  // the parent did not ask for quiet
}

TEST_F(ListViewTest, SortedStyleAndCallbackTextAndColumnsKeepSubItems) {
  HWND l = View(LVS_REPORT | LVS_SORTASCENDING, 0);
  for (const char* s : {"pear", "Apple", "fig"}) Add(l, 0, s, 0);
  EXPECT_EQ(Text(l, 0), "Apple");
  EXPECT_EQ(Text(l, 2), "pear");
  LVITEM it{};
  it.mask = LVIF_TEXT;
  it.iItem = 1;
  it.iSubItem = 2;
  it.pszText = LPSTR_TEXTCALLBACK;
  SendMessage(l, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(Text(l, 1, 2), "row 1.2");  // asked of the parent
  // a column inserted before the second one shifts the sub-items with it
  LVCOLUMN lc{LVCF_TEXT | LVCF_WIDTH, 0, 40, const_cast<char*>("new"), 0, 0, 0, 0};
  SendMessage(l, LVM_INSERTCOLUMN, 1, reinterpret_cast<LPARAM>(&lc));
  EXPECT_EQ(Text(l, 1, 3), "row 1.3");
  EXPECT_EQ(Text(l, 1, 1), "");
  HWND header = reinterpret_cast<HWND>(SendMessage(l, LVM_GETHEADER, 0, 0));
  EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 4);
  RECT r{};
  SendMessage(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.right, 200);
}

TEST_F(ListViewTest, SelectionFollowsMouseAndKeys) {
  HWND l = View(LVS_REPORT | LVS_SHOWSELALWAYS, 8);
  SendMessage(l, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  auto mid = [&](int i) {
    RECT r = ItemRect(l, i, LVIR_BOUNDS);
    return POINT{r.left + 100, (r.top + r.bottom) / 2};
  };
  ClickAt(l, mid(2));
  EXPECT_EQ(Selected(l), (std::vector<int>{2}));
  EXPECT_EQ(Focused(l), 2);
  EXPECT_EQ(CountOf(NM_CLICK), 1);
  ClickAt(l, mid(5), VK_SHIFT);
  EXPECT_EQ(Selected(l), (std::vector<int>{2, 3, 4, 5}));
  ClickAt(l, mid(3), VK_CONTROL);
  EXPECT_EQ(Selected(l), (std::vector<int>{2, 4, 5}));
  FDisplay.Key(VK_DOWN);
  Pump();
  EXPECT_EQ(Selected(l), (std::vector<int>{4}));
  FDisplay.KeyDown(VK_SHIFT);
  FDisplay.Key(VK_DOWN);
  FDisplay.Key(VK_DOWN);
  FDisplay.KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(Selected(l), (std::vector<int>{4, 5, 6}));
  FDisplay.Key(VK_END);
  Pump();
  EXPECT_EQ(Selected(l), (std::vector<int>{7}));
  FDisplay.Key(VK_HOME);
  Pump();
  EXPECT_EQ(Focused(l), 0);
  // a click below the last row clears the selection; a parent may refuse a change
  ClickAt(l, POINT{50, 190});
  EXPECT_TRUE(Selected(l).empty());
  EXPECT_EQ(SendMessage(l, LVM_GETSELECTEDCOUNT, 0, 0), 0);
  // single selection: a new choice drops the old one
  SetWindowLongPtr(l, GWL_STYLE, GetWindowLongPtr(l, GWL_STYLE) | LVS_SINGLESEL);
  LVITEM st{};
  st.state = st.stateMask = LVIS_SELECTED;
  SendMessage(l, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&st));
  SendMessage(l, LVM_SETITEMSTATE, 6, reinterpret_cast<LPARAM>(&st));
  EXPECT_EQ(Selected(l), (std::vector<int>{6}));
}

// A press on a selected item keeps the whole selection, so that a drag from it takes every selected
// item; let go without a drag, the selection drops to that item.
TEST_F(ListViewTest, APressOnTheSelectionKeepsItForADragAndAClickSelectsTheItemAlone) {
  HWND l = View(LVS_REPORT | LVS_SHOWSELALWAYS, 8);
  SendMessage(l, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  auto mid = [&](int i) {
    RECT r = ItemRect(l, i, LVIR_BOUNDS);
    return POINT{r.left + 100, (r.top + r.bottom) / 2};
  };
  const std::vector<int> chosen{2, 3, 4};
  const auto choose = [&] {
    ClickAt(l, POINT{50, 190});  // below the rows: nothing
    ClickAt(l, mid(2));
    ClickAt(l, mid(4), VK_SHIFT);
    ASSERT_EQ(Selected(l), chosen);
  };
  POINT p = mid(3);
  ClientToScreen(l, &p);
  // pressed and dragged
  choose();
  FNotes.clear();
  FDisplay.MoveMouse(p.x, p.y);
  FDisplay.Press();
  Pump();
  EXPECT_EQ(Selected(l), chosen) << "the press keeps the selection";
  EXPECT_EQ(Focused(l), 3);
  FDisplay.MoveMouse(p.x + 20, p.y + 20);
  Pump();
  FDisplay.Release();
  Pump();
  AdvanceClock(1000);
  ASSERT_EQ(CountOf(LVN_BEGINDRAG), 1);
  EXPECT_EQ(Selected(l), chosen) << "the drag took the whole selection";
  // pressed and let go
  choose();
  FDisplay.MoveMouse(p.x, p.y);
  FDisplay.Press();
  Pump();
  EXPECT_EQ(Selected(l), chosen);
  FDisplay.Release();
  Pump();
  AdvanceClock(1000);
  EXPECT_EQ(Selected(l), std::vector<int>{3});
  EXPECT_EQ(Focused(l), 3);
  // with Ctrl the press still takes the item out at once
  choose();
  ClickAt(l, mid(3), VK_CONTROL);
  EXPECT_EQ(Selected(l), (std::vector<int>{2, 4}));
}

TEST_F(ListViewTest, ReportGeometryAndHitTests) {
  HWND l = View(LVS_REPORT, 20);
  HWND header = reinterpret_cast<HWND>(SendMessage(l, LVM_GETHEADER, 0, 0));
  RECT hr{};
  GetWindowRect(header, &hr);
  int headerH = hr.bottom - hr.top;
  ASSERT_GT(headerH, 10);
  RECT b0 = ItemRect(l, 0, LVIR_BOUNDS), b1 = ItemRect(l, 1, LVIR_BOUNDS);
  int rowH = b0.bottom - b0.top;
  EXPECT_EQ(b0.top, headerH);
  EXPECT_EQ(b1.top, b0.bottom);
  EXPECT_EQ(b0.left, 0);
  EXPECT_EQ(b0.right, 240);  // three columns of 80
  RECT label = ItemRect(l, 0, LVIR_LABEL), sel = ItemRect(l, 0, LVIR_SELECTBOUNDS);
  EXPECT_EQ(label.right, 80);  // the caption ends with the first column
  EXPECT_EQ(sel.right, 80);
  SendMessage(l, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  sel = ItemRect(l, 0, LVIR_SELECTBOUNDS);
  EXPECT_EQ(sel.right, 240);
  RECT sub{LVIR_BOUNDS, 2, 0, 0};
  SendMessage(l, LVM_GETSUBITEMRECT, 3, reinterpret_cast<LPARAM>(&sub));
  EXPECT_EQ(sub.left, 160);
  EXPECT_EQ(sub.right, 240);
  EXPECT_EQ(sub.top, headerH + 3 * rowH);
  struct {
    POINT pt;
    int item, sub;
    UINT flags;
  } cases[] = {
      {{10, headerH + 1}, 0, 0, LVHT_ONITEMLABEL},
      {{170, headerH + 2 * rowH + rowH - 1}, 2, 2, LVHT_ONITEMLABEL},
      {{10, headerH + 9 * rowH}, 9, 0, LVHT_ONITEMLABEL},
      {{250, headerH + 1}, -1, 0, LVHT_NOWHERE},  // right of the last column
      {{10, -3}, -1, 0, LVHT_ABOVE},
      {{400, 20}, -1, 0, LVHT_TORIGHT},
  };
  for (auto& c : cases) {
    LVHITTESTINFO ht{c.pt, 0, 0, 0};
    EXPECT_EQ(SendMessage(l, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&ht)), c.item) << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(ht.iSubItem, c.sub);
    EXPECT_EQ(ht.flags & c.flags, c.flags);
  }
  RECT client{};
  GetClientRect(l, &client);
  EXPECT_EQ(SendMessage(l, LVM_GETCOUNTPERPAGE, 0, 0), (client.bottom - headerH) / rowH);
}

TEST_F(ListViewTest, ScrollMovesWholeRows) {
  HWND l = View(LVS_REPORT, 40);
  int rowH = ItemRect(l, 0, LVIR_BOUNDS).bottom - ItemRect(l, 0, LVIR_BOUNDS).top;
  int per = static_cast<int>(SendMessage(l, LVM_GETCOUNTPERPAGE, 0, 0));
  struct {
    int dy, top;
  } steps[] = {{3 * rowH, 3}, {1, 4}, {-1, 3}, {-rowH * 10, 0}, {rowH * 100, 40 - per}};
  for (auto& s : steps) {
    SendMessage(l, LVM_SCROLL, 0, s.dy);
    EXPECT_EQ(SendMessage(l, LVM_GETTOPINDEX, 0, 0), s.top) << s.dy;
  }
  Pump();
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(l, SB_VERT, &si);
  EXPECT_EQ(si.nPos, 40 - per);
  EXPECT_EQ(si.nMax, 39);
  EXPECT_EQ(static_cast<int>(si.nPage), per);
  SendMessage(l, LVM_ENSUREVISIBLE, 2, FALSE);
  EXPECT_EQ(SendMessage(l, LVM_GETTOPINDEX, 0, 0), 2);
  // the row under a point follows the scroll
  RECT r = ItemRect(l, 5, LVIR_BOUNDS);
  EXPECT_EQ(r.top, ItemRect(l, 2, LVIR_BOUNDS).top + 3 * rowH);
}

// A scroll by rows moves the rows' pixels and paints only the rows it brings into view; the picture
// is the one a full repaint gives.
TEST_F(ListViewTest, ScrollPaintsOnlyTheRowsItBringsIntoView) {
  HWND l = View(LVS_REPORT, 60);
  SendMessage(l, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT,
              LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  LVITEM sel{};
  sel.stateMask = sel.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessage(l, LVM_SETITEMSTATE, 6, reinterpret_cast<LPARAM>(&sel));
  const int rowH = ItemRect(l, 0, LVIR_BOUNDS).bottom - ItemRect(l, 0, LVIR_BOUNDS).top;
  const int headerBottom = ItemRect(l, 0, LVIR_BOUNDS).top;
  RECT c{};
  GetClientRect(l, &c);
  auto picture = [&] {
    std::vector<uint32_t> px;
    for (int y = 0; y < c.bottom; ++y)
      for (int x = 0; x < c.right; ++x) {
        POINT p{x, y};
        ClientToScreen(l, &p);
        px.push_back(FDisplay.ScreenPixel(p.x, p.y));
      }
    return px;
  };
  const int steps[] = {1, 3, -2, -1, 4};
  for (int rows : steps) {
    UpdateWindow(l);
    SendMessage(l, LVM_SCROLL, 0, rows * rowH);
    RECT u{};
    ASSERT_TRUE(GetUpdateRect(l, &u, FALSE)) << rows;
    EXPECT_EQ(u.bottom - u.top, std::abs(rows) * rowH) << rows;
    EXPECT_EQ(rows > 0 ? u.bottom : u.top, rows > 0 ? c.bottom : headerBottom) << rows;
    UpdateWindow(l);
    const std::vector<uint32_t> scrolled = picture();
    RedrawWindow(l, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_TRUE(scrolled == picture()) << "scrolled by " << rows << " rows";
  }
  EXPECT_EQ(SendMessage(l, LVM_GETTOPINDEX, 0, 0), 5);
}

// The focused row of a focused list shows its focus rectangle whole, all four sides, also where
// grid lines run along the row's bottom and the columns' ends.
TEST_F(ListViewTest, TheFocusRectangleShowsWholeOverGridLines) {
  for (DWORD grid : {DWORD(0), DWORD(LVS_EX_GRIDLINES)}) {
    HWND l = View(LVS_REPORT, 4);
    SendMessage(l, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT, grid | LVS_EX_FULLROWSELECT);
    LVITEM sel{};
    sel.stateMask = sel.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(l, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&sel));
    SetFocus(l);
    UpdateWindow(l);
    const RECT r = ItemRect(l, 1, LVIR_SELECTBOUNDS);
    const uint32_t highlight = GetSysColor(COLOR_HIGHLIGHT);
    const uint32_t face = (GetRValue(highlight) << 16) | (GetGValue(highlight) << 8) | GetBValue(highlight);
    auto at = [&](int x, int y) {
      POINT p{x, y};
      ClientToScreen(l, &p);
      return FDisplay.ScreenPixel(p.x, p.y) & 0xFFFFFF;
    };
    // the rectangle's dots on a side: the highlight inverted, every other pixel
    auto dots = [&](bool horizontal, int fixed, int from, int to) {
      int n = 0;
      for (int v = from; v < to; ++v) n += (horizontal ? at(v, fixed) : at(fixed, v)) == (face ^ 0xFFFFFFu);
      return n;
    };
    // the sides lie on the rectangle's edges or, with grid lines, one pixel inside the bottom and right
    const int inset = grid ? 1 : 0;
    const int bottom = r.bottom - 1 - inset, right = r.right - 1 - inset;
    const char* name = grid ? "with grid lines" : "without";
    EXPECT_GE(dots(true, r.top, r.left + 10, r.left + 60), 25) << name << ": top";
    EXPECT_GE(dots(true, bottom, r.left + 10, r.left + 60), 25) << name << ": bottom";
    EXPECT_GE(dots(false, r.left, r.top + 2, r.bottom - 2), 4) << name << ": left";
    EXPECT_GE(dots(false, right, r.top + 2, r.bottom - 2), 4) << name << ": right";
    DestroyWindow(l);
  }
}

// A change repaints its row only while the row is in view, also after scrolling brings it there.
TEST_F(ListViewTest, ChangesRepaintOnlyRowsInView) {
  HWND l = View(LVS_REPORT, 100);
  int per = static_cast<int>(SendMessage(l, LVM_GETCOUNTPERPAGE, 0, 0));
  auto dirty = [&] {
    RECT u{};
    return GetUpdateRect(l, &u, FALSE) != 0;
  };
  struct {
    const char* what;
    int row;
    bool repaints;
  } cases[] = {{"below the view", 80, false}, {"first row", 0, true}, {"last visible row", per - 1, true}};
  for (auto& c : cases) {
    ValidateRect(l, nullptr);
    LVITEM it{};
    it.iSubItem = 1;
    std::string t = "changed";
    it.pszText = t.data();
    SendMessage(l, LVM_SETITEMTEXT, static_cast<WPARAM>(c.row), reinterpret_cast<LPARAM>(&it));
    SendMessage(l, LVM_UPDATE, static_cast<WPARAM>(c.row), 0);
    EXPECT_EQ(dirty(), c.repaints) << c.what;
  }
  ValidateRect(l, nullptr);
  Add(l, 100, "appended", 1);
  LVITEM sel{};
  sel.stateMask = sel.state = LVIS_SELECTED;
  SendMessage(l, LVM_SETITEMSTATE, 100, reinterpret_cast<LPARAM>(&sel));
  EXPECT_FALSE(dirty()) << "appended below the view";
  // scrolled to the end, the same row is in view and repaints
  SendMessage(l, LVM_ENSUREVISIBLE, 100, FALSE);
  ValidateRect(l, nullptr);
  SendMessage(l, LVM_UPDATE, 100, 0);
  EXPECT_TRUE(dirty());
}

TEST_F(ListViewTest, OwnerDataAsksOnlyForVisibleRows) {
  HWND l = View(LVS_REPORT | LVS_OWNERDATA, 0, 2);
  SendMessage(l, LVM_SETITEMCOUNT, 100000, 0);
  FAsked.clear();
  InvalidateRect(l, nullptr, TRUE);
  UpdateWindow(l);
  int per = static_cast<int>(SendMessage(l, LVM_GETCOUNTPERPAGE, 0, 0));
  ASSERT_FALSE(FAsked.empty());
  EXPECT_EQ(*FAsked.begin(), 0);
  EXPECT_LE(*FAsked.rbegin(), per);  // at most the part row below the page
  SendMessage(l, LVM_SCROLL, 0, 5000 * (ItemRect(l, 0, LVIR_BOUNDS).bottom - ItemRect(l, 0, LVIR_BOUNDS).top));
  FAsked.clear();
  UpdateWindow(l);
  ASSERT_FALSE(FAsked.empty());
  EXPECT_EQ(*FAsked.begin(), 5000);
  EXPECT_LE(*FAsked.rbegin(), 5000 + per);
  EXPECT_EQ(Text(l, 77777, 1), "row 77777.1");
  LVITEM st{};
  st.state = st.stateMask = LVIS_SELECTED;
  SendMessage(l, LVM_SETITEMSTATE, 99999, reinterpret_cast<LPARAM>(&st));
  EXPECT_EQ(Selected(l), (std::vector<int>{99999}));
}

TEST_F(ListViewTest, LabelEditingEndsOrIsCancelled) {
  HWND l = View(LVS_REPORT | LVS_EDITLABELS, 3);
  struct {
    UINT key;
    LRESULT accept;
    const char* notified;
    const char* after;
  } cases[] = {
      {VK_RETURN, TRUE, "new name", "new name"},
      {VK_RETURN, FALSE, "new name", "item 1"},  // the parent refused the text
      {VK_ESCAPE, TRUE, "<cancelled>", "item 1"},
  };
  for (auto& c : cases) {
    FAcceptEdit = c.accept;
    int i = c.key == VK_RETURN && c.accept ? 0 : 1;
    HWND edit = reinterpret_cast<HWND>(SendMessage(l, LVM_EDITLABEL, static_cast<WPARAM>(i), 0));
    ASSERT_TRUE(edit);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(l, LVM_GETEDITCONTROL, 0, 0)), edit);
    EXPECT_EQ(GetFocus(), edit);
    SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("new name"));
    FDisplay.Key(c.key);
    Pump();
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(SendMessage(l, LVM_GETEDITCONTROL, 0, 0), 0);
    EXPECT_EQ(FEditedText, c.notified);
    EXPECT_EQ(Text(l, i), c.after);
    EXPECT_EQ(GetFocus(), l);
  }
  EXPECT_EQ(CountOf(LVN_BEGINLABELEDIT), 3);
  EXPECT_EQ(CountOf(LVN_ENDLABELEDIT), 3);
  // a second click on the focused, selected item edits it once the double-click time has passed
  RECT r = ItemRect(l, 2, LVIR_LABEL);
  POINT p{r.left + 5, (r.top + r.bottom) / 2};
  ClickAt(l, p);
  EXPECT_EQ(SendMessage(l, LVM_GETEDITCONTROL, 0, 0), 0);
  ClickAt(l, p);
  AdvanceClock(GetDoubleClickTime() + 10);
  Pump();
  HWND edit = reinterpret_cast<HWND>(SendMessage(l, LVM_GETEDITCONTROL, 0, 0));
  ASSERT_TRUE(edit);
  SetFocus(l);  // losing the focus ends editing with the text
  Pump();
  EXPECT_EQ(FEditedText, "item 2");
  EXPECT_FALSE(IsWindow(edit));
}

TEST_F(ListViewTest, HeaderIsAChildTheParentHearsOfAndItsDividerDragChangesTheWidth) {
  FParentNotify.clear();
  HWND l = View(LVS_REPORT, 2);
  HWND header = reinterpret_cast<HWND>(SendMessage(l, LVM_GETHEADER, 0, 0));
  ASSERT_TRUE(header);
  EXPECT_EQ(GetParent(header), l);
  char cls[32] = {};
  GetClassName(header, cls, sizeof(cls));
  EXPECT_STREQ(cls, "SysHeader32");
  // the list view hears of its header's creation: a class over the list view's procedure records it
  static std::vector<std::pair<WPARAM, LPARAM>>* notes = nullptr;
  static WNDPROC prev = nullptr;
  std::vector<std::pair<WPARAM, LPARAM>> got;
  notes = &got;
  WNDCLASSEX wc{};
  wc.cbSize = sizeof(wc);
  ASSERT_TRUE(GetClassInfoEx(nullptr, WC_LISTVIEW, &wc));
  prev = wc.lpfnWndProc;
  wc.lpszClassName = "RecordingListView";
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM lp) -> LRESULT {
    if (m == WM_PARENTNOTIFY && notes) notes->emplace_back(w, lp);
    return CallWindowProc(prev, h, m, w, lp);
  };
  RegisterClassEx(&wc);
  HWND l3 = CreateWindowEx(0, "RecordingListView", "", WS_CHILD | LVS_REPORT, 0, 0, 100, 100, FParent, nullptr, nullptr, nullptr);
  HWND h3 = reinterpret_cast<HWND>(SendMessage(l3, LVM_GETHEADER, 0, 0));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(LOWORD(got[0].first), WM_CREATE);
  EXPECT_EQ(reinterpret_cast<HWND>(got[0].second), h3);
  HWND l4 = CreateWindowEx(0, "RecordingListView", "", WS_CHILD | LVS_REPORT | LVS_NOCOLUMNHEADER, 0, 0, 100, 100,
                           FParent, nullptr, nullptr, nullptr);
  EXPECT_EQ(SendMessage(l4, LVM_GETHEADER, 0, 0), 0);
  EXPECT_EQ(got.size(), 1u);
  notes = nullptr;

  // drag the first divider 30 pixels to the right
  RECT r{};
  SendMessage(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  HDHITTESTINFO ht{{r.right - 1, 5}, 0, 0};
  EXPECT_EQ(SendMessage(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)), 0);
  EXPECT_EQ(ht.flags, HHT_ONDIVIDER);
  POINT from{r.right - 1, 5}, to{r.right + 29, 5};
  ClientToScreen(header, &from);
  ClientToScreen(header, &to);
  FDisplay.Drag(from, to, 3);
  Pump();
  ASSERT_GE(CountOf(HDN_ITEMCHANGED), 1);
  auto last = std::find_if(FNotes.rbegin(), FNotes.rend(), [](const TNote& n) { return n.Code == HDN_ITEMCHANGED; });
  EXPECT_EQ(last->Item, 0);
  EXPECT_EQ(last->Sub, 110);
  EXPECT_EQ(SendMessage(l, LVM_GETCOLUMNWIDTH, 0, 0), 110);
  EXPECT_EQ(ItemRect(l, 0, LVIR_BOUNDS).right, 270);
  // a zero-width section right of a divider opens from it; a plain click names a column
  HDITEM hdi{};
  hdi.mask = HDI_WIDTH;
  hdi.cxy = 0;
  SendMessage(header, HDM_SETITEM, 1, reinterpret_cast<LPARAM>(&hdi));
  ht = HDHITTESTINFO{{109, 5}, 0, 0};
  EXPECT_EQ(SendMessage(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&ht)), 1);
  EXPECT_EQ(ht.flags, HHT_ONDIVOPEN);
  EXPECT_EQ(SendMessage(header, HDM_ORDERTOINDEX, 2, 0), 2);
  ClickAt(header, POINT{130, 5});
  ASSERT_EQ(CountOf(LVN_COLUMNCLICK), 1);
  auto click = std::find_if(FNotes.begin(), FNotes.end(), [](const TNote& n) { return n.Code == LVN_COLUMNCLICK; });
  EXPECT_EQ(click->Sub, 2);
}

TEST_F(ListViewTest, OverlayAndCutStatesAreDrawn) {
  HWND l = View(LVS_REPORT, 3, 1);
  HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR32, 2, 0);
  // image 0: a solid blue square; image 1: a red dot in the lower left corner (the overlay)
  auto strip = [](COLORREF c, bool corner) {
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, 0, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<uint32_t*>(bits);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        px[y * 16 + x] = (!corner || (x < 6 && y >= 10))
                             ? 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)
                             : 0;
    return b;
  };
  HBITMAP blue = strip(RGB(0, 0, 255), false), red = strip(RGB(255, 0, 0), true);
  ImageList_Add(il, blue, nullptr);
  ImageList_Add(il, red, nullptr);
  ASSERT_TRUE(ImageList_SetOverlayImage(il, 1, 1));
  SendMessage(l, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(il));
  for (int i = 0; i < 3; ++i) {
    LVITEM it{};
    it.mask = LVIF_IMAGE | LVIF_STATE;
    it.iItem = i;
    it.iImage = 0;
    it.stateMask = LVIS_OVERLAYMASK | LVIS_CUT;
    it.state = i == 1 ? INDEXTOOVERLAYMASK(1) : i == 2 ? LVIS_CUT : 0;
    SendMessage(l, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
  }
  auto iconPx = [&](int i, int dx, int dy) {
    RECT r = ItemRect(l, i, LVIR_ICON);
    int top = (r.top + r.bottom - 16) / 2;
    return Pixel(l, r.left + dx, top + dy) & 0xFFFFFF;
  };
  EXPECT_EQ(iconPx(0, 2, 13), 0x0000FFu);  // plain
  EXPECT_EQ(iconPx(1, 2, 13), 0xFF0000u);  // the overlay's corner over it
  EXPECT_EQ(iconPx(1, 12, 2), 0x0000FFu);  // the rest of the image
  uint32_t cut = iconPx(2, 8, 8);           // half way to the white background
  EXPECT_NEAR(static_cast<int>((cut >> 16) & 0xFF), 128, 8);
  EXPECT_NEAR(static_cast<int>(cut & 0xFF), 255, 8);
  DestroyWindow(l);
  // an owner-data parent that sets the overlay while answering for the image gets it drawn at once
  l = View(LVS_REPORT | LVS_OWNERDATA, 0, 1);
  SendMessage(l, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(il));
  for (int i = 0; i < 3; ++i) FImages[{i, 0}] = 0;
  FOnImageAsked = [](HWND w, int i) {
    LVITEM st{};
    st.stateMask = LVIS_OVERLAYMASK;
    st.state = i == 1 ? INDEXTOOVERLAYMASK(1) : 0;
    SendMessage(w, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&st));
  };
  SendMessage(l, LVM_SETITEMCOUNT, 3, 0);
  Pump();
  EXPECT_EQ(iconPx(0, 2, 13), 0x0000FFu);
  EXPECT_EQ(iconPx(1, 2, 13), 0xFF0000u);
  FOnImageAsked = nullptr;
  DestroyWindow(l);
  ImageList_Destroy(il);
  DeleteObject(blue);
  DeleteObject(red);
}

}  // namespace

namespace {

TEST_F(ListViewTest, HeaderSectionsDragToNewPlacesAndTheRowsFollow) {
  struct {
    bool dragDrop;
    LRESULT refuse;
    std::vector<int> order;
  } cases[] = {
      {true, FALSE, {1, 2, 0}},  // the first column dropped on the third
      {true, TRUE, {0, 1, 2}},   // the parent refused the drop
      {false, FALSE, {0, 1, 2}},  // columns of this list do not move
  };
  for (auto& c : cases) {
    FRefuseDrop = c.refuse;
    HWND l = View(LVS_REPORT, 3);
    // switched on after the header exists: the header learns of it
    SendMessage(l, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_HEADERDRAGDROP, c.dragDrop ? LVS_EX_HEADERDRAGDROP : 0);
    HWND header = reinterpret_cast<HWND>(SendMessage(l, LVM_GETHEADER, 0, 0));
    EXPECT_EQ((GetWindowLongPtr(header, GWL_STYLE) & HDS_DRAGDROP) != 0, c.dragDrop);
    POINT from{40, 5}, to{200, 5};
    ClientToScreen(header, &from);
    ClientToScreen(header, &to);
    FDisplay.Drag(from, to, 4);
    Pump();
    EXPECT_EQ(ColumnOrder(l, 3), c.order);
    EXPECT_EQ(CountOf(HDN_BEGINDRAG), c.dragDrop ? 1 : 0);
    ASSERT_EQ(CountOf(HDN_ENDDRAG), c.dragDrop ? 1 : 0);
    if (c.dragDrop) {
      EXPECT_EQ(FNotes.back().Code, HDN_ENDDRAG);
      EXPECT_EQ(FNotes.back().Item, 0);
      EXPECT_EQ(FNotes.back().Sub, 2);  // the place it would take
    }
    EXPECT_EQ(CountOf(LVN_COLUMNCLICK), 0);  // a moved section is no click
    // geometry follows the order: the first column now spans the third place
    RECT sub{LVIR_BOUNDS, 0, 0, 0};
    SendMessage(l, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&sub));
    RECT label = ItemRect(l, 0, LVIR_LABEL);
    EXPECT_EQ(label.right, c.order[0] == 0 ? 80 : 240);
    LVHITTESTINFO ht{{10, ItemRect(l, 0, LVIR_BOUNDS).top + 2}, 0, 0, 0};
    SendMessage(l, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&ht));
    EXPECT_EQ(ht.iSubItem, c.order[0]);
    DestroyWindow(l);
    FNotes.clear();
  }
  // a move given up when another window takes the mouse ends with no place and changes nothing
  FRefuseDrop = FALSE;
  HWND l = View(LVS_REPORT, 1);
  SendMessage(l, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_HEADERDRAGDROP, LVS_EX_HEADERDRAGDROP);
  HWND header = reinterpret_cast<HWND>(SendMessage(l, LVM_GETHEADER, 0, 0));
  POINT from{40, 5}, to{200, 5};
  ClientToScreen(header, &from);
  ClientToScreen(header, &to);
  FDisplay.MoveMouse(from.x, from.y);
  FDisplay.Press();
  FDisplay.MoveMouse(to.x, to.y);
  Pump();
  ASSERT_EQ(CountOf(HDN_BEGINDRAG), 1);
  // meanwhile a mark in the highlight colour stands at the edge the section would land on, the
  // right edge of the third place, above the header's own painting
  COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
  const uint32_t mark = (GetRValue(hl) << 16) | (GetGValue(hl) << 8) | GetBValue(hl);
  POINT edge{239, 8};
  ClientToScreen(header, &edge);
  UpdateWindow(FParent);
  Pump();
  EXPECT_EQ(FDisplay.ScreenPixel(edge.x, edge.y), mark);
  SetCapture(FParent);
  ReleaseCapture();
  FDisplay.Release();
  Pump();
  EXPECT_NE(FDisplay.ScreenPixel(edge.x, edge.y), mark);  // gone with the move
  ASSERT_EQ(CountOf(HDN_ENDDRAG), 1);
  EXPECT_EQ(FNotes.back().Sub, -1);
  EXPECT_EQ(ColumnOrder(l, 3), (std::vector<int>{0, 1, 2}));
  // set by message: only a whole permutation is taken
  int bad[] = {0, 0, 1}, good[] = {2, 0, 1};
  EXPECT_FALSE(SendMessage(l, LVM_SETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(bad)));
  EXPECT_FALSE(SendMessage(l, LVM_SETCOLUMNORDERARRAY, 2, reinterpret_cast<LPARAM>(good)));
  EXPECT_TRUE(SendMessage(l, LVM_SETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(good)));
  EXPECT_EQ(ColumnOrder(l, 3), (std::vector<int>{2, 0, 1}));
  LVCOLUMN lc{LVCF_ORDER, 0, 0, nullptr, 0, 0, 0, 0};
  SendMessage(l, LVM_GETCOLUMN, 0, reinterpret_cast<LPARAM>(&lc));
  EXPECT_EQ(lc.iOrder, 1);
}

TEST_F(ListViewTest, SubItemImagesAreDrawnInTheirColumnsWhereverTheColumnsStand) {
  HWND l = View(LVS_REPORT, 2);
  HIMAGELIST il = SolidImages(RGB(0, 0, 255));
  SendMessage(l, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(il));
  // row 0 keeps its sub-item image; row 1 leaves its images to the parent
  LVITEM it{};
  it.mask = LVIF_IMAGE | LVIF_TEXT;
  it.iItem = 0;
  it.iSubItem = 2;
  it.iImage = 0;
  it.pszText = const_cast<char*>("x");
  SendMessage(l, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it));
  FImages[{1, 1}] = 0;
  auto blueAt = [&](int row, int x) {
    RECT b = ItemRect(l, row, LVIR_BOUNDS);
    return (Pixel(l, x, (b.top + b.bottom) / 2) & 0xFFFFFF) == 0x0000FFu;
  };
  struct {
    DWORD ex;
    int order[3];
    bool row0[3], row1[3];  // a blue square near the left of each column place
  } cases[] = {
      {0, {0, 1, 2}, {false, false, false}, {false, false, false}},
      {LVS_EX_SUBITEMIMAGES, {0, 1, 2}, {false, false, true}, {false, true, false}},
      {LVS_EX_SUBITEMIMAGES, {2, 0, 1}, {true, false, false}, {false, false, true}},
  };
  for (auto& c : cases) {
    SendMessage(l, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_SUBITEMIMAGES, c.ex);
    SendMessage(l, LVM_SETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(c.order));
    for (int place = 0; place < 3; ++place) {
      EXPECT_EQ(blueAt(0, place * 80 + 10), c.row0[place]) << "row 0, place " << place;
      EXPECT_EQ(blueAt(1, place * 80 + 10), c.row1[place]) << "row 1, place " << place;
    }
  }
  RECT icon{LVIR_ICON, 2, 0, 0};
  SendMessage(l, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&icon));
  EXPECT_EQ(icon.left, 0);  // the third column stands first
  EXPECT_EQ(icon.right, 16);
  DestroyWindow(l);
  ImageList_Destroy(il);
}

TEST_F(ListViewTest, TypeAheadChoosesTheNextItemStartingWithWhatWasTyped) {
  FNames = {"apple", "banana", "blueberry", "cherry", "blackberry", "bean"};
  struct {
    const char* typed;
    DWORD pause;  // before it, in milliseconds
    int chosen;
  } steps[] = {
      {"b", 0, 1},       // the first item starting with it
      {"l", 0, 2},       // a longer prefix
      {"b", 2000, 4},    // a new search starts after the chosen item
      {"b", 0, 5},       // the same letter again steps on
      {"b", 0, 1},       // and wraps round
      {"x", 2000, 1},    // nothing found: the choice stays
      {"c", 2000, 3},
  };
  for (bool ownerData : {false, true}) {
    HWND l = View(LVS_REPORT | (ownerData ? LVS_OWNERDATA : 0), 0, 1);
    if (ownerData) {
      SendMessage(l, LVM_SETITEMCOUNT, FNames.size(), 0);
    } else {
      for (size_t i = 0; i < FNames.size(); ++i) Add(l, static_cast<int>(i), FNames[i], 0);
    }
    SetFocus(l);
    FFinds.clear();
    for (auto& s : steps) {
      AdvanceClock(s.pause);
      FDisplay.Type(s.typed);
      Pump();
      EXPECT_EQ(Selected(l), (std::vector<int>{s.chosen})) << s.typed << (ownerData ? " (owner data)" : "");
      EXPECT_EQ(Focused(l), s.chosen);
    }
    if (ownerData) {
      // the parent was asked, from the item after the chosen one, for a partial text, wrapping
      ASSERT_GE(FFinds.size(), std::size(steps));
      EXPECT_EQ(FFinds[0].Start, 0);
      EXPECT_EQ(FFinds[0].Text, "b");
      EXPECT_EQ(FFinds[0].Flags, LVFI_STRING | LVFI_PARTIAL | LVFI_WRAP);
      EXPECT_EQ(FFinds[1].Text, "bl");
      EXPECT_EQ(FFinds[1].Start, 1);
      EXPECT_EQ(FFinds[2].Start, 3);
      LVFINDINFO fi{LVFI_STRING, "cherry", 0, {}, 0};
      EXPECT_EQ(SendMessage(l, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&fi)), 3);
      EXPECT_EQ(FFinds.back().Start, 0);
    } else {
      EXPECT_TRUE(FFinds.empty());
    }
    DestroyWindow(l);
  }
}

TEST_F(ListViewTest, OwnerDataHearsOfARunOfRowsSelectedAtOnce) {
  HWND l = View(LVS_REPORT | LVS_OWNERDATA, 0, 1);
  SendMessage(l, LVM_SETITEMCOUNT, 50, 0);
  auto mid = [&](int i) {
    RECT r = ItemRect(l, i, LVIR_LABEL);
    return POINT{r.left + 10, (r.top + r.bottom) / 2};
  };
  ClickAt(l, mid(2));
  FNotes.clear();
  ClickAt(l, mid(6), VK_SHIFT);
  EXPECT_EQ(Selected(l), (std::vector<int>{2, 3, 4, 5, 6}));
  ASSERT_EQ(CountOf(LVN_ODSTATECHANGED), 1);
  auto run = std::find_if(FNotes.begin(), FNotes.end(), [](const TNote& n) { return n.Code == LVN_ODSTATECHANGED; });
  EXPECT_EQ(run->Item, 3);  // the rows that changed: the second through the last
  EXPECT_EQ(run->Sub, 6);
  EXPECT_EQ(run->NewState, LVIS_SELECTED);
  EXPECT_EQ(run->OldState, 0u);
  for (const TNote& n : FNotes)  // no notice per row of the run, only the focus moving
    if (n.Code == LVN_ITEMCHANGED) {
      EXPECT_TRUE(n.Item == 2 || n.Item == 6) << n.Item;
    }
  FNotes.clear();
  FDisplay.KeyDown(VK_SHIFT);
  FDisplay.Key(VK_DOWN);
  FDisplay.KeyUp(VK_SHIFT);
  Pump();
  ASSERT_EQ(CountOf(LVN_ODSTATECHANGED), 1);
  run = std::find_if(FNotes.begin(), FNotes.end(), [](const TNote& n) { return n.Code == LVN_ODSTATECHANGED; });
  EXPECT_EQ(run->Item, 7);
  EXPECT_EQ(run->Sub, 7);
  EXPECT_EQ(Selected(l).size(), 6u);
  // the whole list at once is one notice naming no row
  SendMessage(l, LVM_SETITEMCOUNT, 100000, 0);
  FNotes.clear();
  LVITEM all{};
  all.state = all.stateMask = LVIS_SELECTED;
  SendMessage(l, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&all));
  EXPECT_EQ(SendMessage(l, LVM_GETSELECTEDCOUNT, 0, 0), 100000);
  ASSERT_EQ(CountOf(LVN_ITEMCHANGED), 1);
  EXPECT_EQ(FNotes.back().Item, -1);
  EXPECT_EQ(FNotes.back().NewState, LVIS_SELECTED);
  all.state = 0;
  SendMessage(l, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&all));
  EXPECT_EQ(SendMessage(l, LVM_GETSELECTEDCOUNT, 0, 0), 0);
  EXPECT_EQ(CountOf(LVN_ITEMCHANGED), 2);
  EXPECT_EQ(Focused(l), 7);  // the focus stays on its row
}

// On a second monitor the info tip shows by the pointer there, kept on that monitor's screen.
TEST_F(ListViewTest, AnInfoTipShowsOnTheMonitorOfThePointer) {
  FDisplay.AddScreen(RECT{1024, 0, 2048, 768}, RECT{1024, 0, 2048, 740});
  SetWindowPos(FParent, nullptr, 1300, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  HWND l = View(LVS_REPORT, 6);
  SendMessage(l, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_INFOTIP, LVS_EX_INFOTIP);
  RECT r = ItemRect(l, 2, LVIR_LABEL);
  POINT p{r.left + 5, (r.top + r.bottom) / 2};
  ClientToScreen(l, &p);
  ASSERT_GT(p.x, 1024);
  FDisplay.MoveMouse(p.x, p.y);
  Pump();
  AdvanceClock(1000);
  Pump();
  HWND tip = FindWindow("tooltips_class32", nullptr);
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(IsWindowVisible(tip));
  RECT tr{};
  GetWindowRect(tip, &tr);
  EXPECT_EQ(tr.left, p.x);
  EXPECT_LE(tr.right, 2048);
}

// A cell its column shows cut offers its whole text as the tip, which shows when the parent keeps
// it; a cell shown whole offers none. Each cell of a row is a tip of its own.
TEST_F(ListViewTest, ACellShownCutOffersItsWholeTextAsItsTip) {
  HWND l = View(LVS_REPORT, 3);
  SendMessage(l, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_INFOTIP, LVS_EX_INFOTIP);
  const std::string name = "a clip with a rather long name.avi", dest = "a clip with a rather long name_avi";
  auto setText = [&](int i, int sub, std::string text) {
    LVITEM it{};
    it.iSubItem = sub;
    it.pszText = text.data();
    SendMessage(l, LVM_SETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
  };
  setText(1, 0, name);
  setText(1, 2, dest);
  setText(2, 2, "b.avi");
  Pump();
  auto cell = [&](int i, int column) {
    RECT r = ItemRect(l, i, LVIR_BOUNDS);
    POINT p{10 + 80 * column + 20, (r.top + r.bottom) / 2};
    ClientToScreen(l, &p);
    return p;
  };
  const struct {
    int Item, Column;
    std::string Offered;
  } cases[] = {{1, 0, name}, {1, 2, dest}, {1, 1, " (whole)"}, {2, 0, " (whole)"}, {2, 2, " (whole)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Item) + "," + std::to_string(c.Column));
    FNoTipItem = c.Item;
    POINT p = cell(c.Item, c.Column);
    FDisplay.MoveMouse(p.x, p.y);
    Pump();
    AdvanceClock(1000);
    Pump();
    ASSERT_FALSE(FTipsOffered.empty());
    EXPECT_EQ(FTipsOffered.back(), c.Offered);
    HWND tip = FindWindow("tooltips_class32", nullptr);
    EXPECT_EQ(tip && IsWindowVisible(tip), c.Offered != " (whole)");
  }
  EXPECT_EQ(FTipsOffered.size(), 5u);
  // a name of one long word wraps in the tip, which keeps its width
  const std::string word(250, 'n');
  setText(2, 0, word);
  Pump();
  FNoTipItem = 2;
  POINT p = cell(2, 0);
  FDisplay.MoveMouse(p.x, p.y);
  Pump();
  AdvanceClock(1000);
  Pump();
  HWND tip = FindWindow("tooltips_class32", nullptr);
  ASSERT_TRUE(tip && IsWindowVisible(tip));
  RECT tr{};
  GetWindowRect(tip, &tr);
  EXPECT_LE(tr.right - tr.left, 420);
  EXPECT_GT(tr.bottom - tr.top, 30) << "on several lines";
}

TEST_F(ListViewTest, AnInfoTipShowsWhenTheMouseRestsOnAnItem) {
  HWND l = View(LVS_REPORT, 6);
  auto mid = [&](int i) {
    RECT r = ItemRect(l, i, LVIR_LABEL);
    POINT p{r.left + 5, (r.top + r.bottom) / 2};
    ClientToScreen(l, &p);
    return p;
  };
  auto rest = [&](POINT p) {
    FDisplay.MoveMouse(p.x, p.y);
    Pump();
    AdvanceClock(1000);
    Pump();
  };
  auto shownTip = [&]() -> std::string {
    HWND tip = FindWindow("tooltips_class32", nullptr);
    if (!tip || !IsWindowVisible(tip)) return "";
    return "shown";
  };
  // without the extended style nobody is asked
  rest(mid(1));
  EXPECT_TRUE(FTipsAsked.empty());
  SendMessage(l, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_INFOTIP, LVS_EX_INFOTIP);
  FDisplay.MoveMouse(0, 0);
  Pump();
  rest(mid(2));
  EXPECT_EQ(FTipsAsked, std::vector<int>{2});
  EXPECT_EQ(shownTip(), "shown");
  HWND tip = FindWindow("tooltips_class32", nullptr);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(GetWindowDesktopType(tip), WDT_TOOLTIP);
  RECT tr{};
  GetWindowRect(tip, &tr);
  EXPECT_GE(tr.top, mid(2).y);  // below the cursor
  EXPECT_GT(tr.right - tr.left, 20);
  // resting on the same item asks no more; another item is asked anew
  rest(POINT{mid(2).x + 2, mid(2).y});
  EXPECT_EQ(FTipsAsked.size(), 1u);
  rest(mid(4));
  EXPECT_EQ(FTipsAsked, (std::vector<int>{2, 4}));
  // a click or a key puts it away; an empty text shows none
  FDisplay.Click(mid(4).x, mid(4).y);
  Pump();
  EXPECT_EQ(shownTip(), "");
  FNoTipItem = 5;
  rest(mid(5));
  EXPECT_EQ(FTipsAsked.back(), 5);
  EXPECT_EQ(shownTip(), "");
  // off the items nothing is asked and nothing shows
  rest(POINT{mid(5).x, mid(5).y + 60});
  EXPECT_EQ(FTipsAsked.back(), 5);
  EXPECT_EQ(shownTip(), "");
  DestroyWindow(l);
  Pump();
  EXPECT_EQ(FindWindow("tooltips_class32", nullptr), nullptr);
}

}  // namespace
