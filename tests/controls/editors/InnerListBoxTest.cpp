#include "cxContainer.h"

#include "EditorsTestUtil.h"
#include "cxScrollBar.h"

namespace {

class InnerListBoxTest : public TEditorsTest {
public:
  std::pair<TcxContainer*, TcxCustomInnerListBox*> ListIn(TForm* F, int W = 160, int H = 90) {
    auto* C = Add<TcxContainer>(F, 10, 10, W, H);
    auto* L = new TcxCustomInnerListBox(C);
    L->SetParent(C);
    L->SetContainer(C);
    C->AttachInnerControl(L);
    for (const char* Item : {"apple", "\xE2\x82\xAC" "uro", "ab cd", "banana", "abacus", "cherry"})
      L->Items()->Add(Item);
    C->RefreshAtCursor(false);
    Pump();
    return {C, L};
  }
  void Char(TcxCustomInnerListBox* L, unsigned char C) {
    PostMessage(L->Handle(), WM_CHAR, C, 0);
  }
};

TEST_F(InnerListBoxTest, TypedLettersSelectAndAPauseStartsAfresh) {
  TForm* F = NewForm();
  auto [C, L] = ListIn(F);
  L->SetFocus();
  Pump();
  FDisplay.Type("ab");
  Pump();
  EXPECT_EQ(L->ItemIndex(), 2);  // "ab cd", the first starting with "ab"
  EXPECT_EQ(L->AutoCompleteFilter(), "ab");
  AdvanceClock(100);
  FDisplay.Type("a");
  Pump();
  EXPECT_EQ(L->AutoCompleteFilter(), "aba");
  EXPECT_EQ(L->ItemIndex(), 4);
  AdvanceClock(600);
  FDisplay.Type("b");
  Pump();
  EXPECT_EQ(L->AutoCompleteFilter(), "b");
  EXPECT_EQ(L->ItemIndex(), 3);
  // Backspace takes the last character back; an empty filter selects the first item.
  FDisplay.Key(VK_BACK, "\b");
  Pump();
  EXPECT_EQ(L->AutoCompleteFilter(), "");
  EXPECT_EQ(L->ItemIndex(), 0);
}

TEST_F(InnerListBoxTest, AUtf8LetterComesAsSeveralCharsAndACutOneIsDropped) {
  TForm* F = NewForm();
  auto [C, L] = ListIn(F);
  L->SetFocus();
  Pump();
  for (unsigned char B : {0xE2, 0x82, 0xAC}) Char(L, B);
  Pump();
  EXPECT_EQ(L->AutoCompleteFilter(), "\xE2\x82\xAC");
  EXPECT_EQ(L->ItemIndex(), 1);
  // A backspace removes the whole letter.
  FDisplay.Key(VK_BACK, "\b");
  Pump();
  EXPECT_EQ(L->AutoCompleteFilter(), "");
  AdvanceClock(600);
  // A lead byte with one of its two continuation bytes, then "b": only "b" counts.
  for (unsigned char B : {0xE2, 0x82, 0x62}) Char(L, B);  // 0x62 is "b"
  Pump();
  EXPECT_EQ(L->AutoCompleteFilter(), "b");
  EXPECT_EQ(L->ItemIndex(), 3);
  // A lead byte with nothing queued after it adds nothing.
  AdvanceClock(600);
  Char(L, 0xE2);
  Pump();
  EXPECT_EQ(L->AutoCompleteFilter(), "");
}

TEST_F(InnerListBoxTest, LookAndFeelBarsLieOverTheNativeOnesWithTheCorner) {
  TForm* F = NewForm();
  auto [C, L] = ListIn(F, 120, 70);
  for (int I = 0; I < 30; ++I) L->Items()->Add("a rather long item name number " + std::to_string(I));
  L->SetScrollWidth(400);
  L->SetTopIndex(5);
  Pump();
  TcxScrollBar* V = L->VScrollBar();
  TcxScrollBar* H = L->HScrollBar();
  ASSERT_TRUE(V->Visible());
  ASSERT_TRUE(H->Visible());
  EXPECT_EQ(V->Parent(), C);
  SCROLLBARINFO Info{};
  Info.cbSize = 60;
  ASSERT_TRUE(GetScrollBarInfo(L->Handle(), OBJID_VSCROLL, &Info));
  EXPECT_EQ(V->ClientToScreen(TPoint{0, 0}).x, Info.rcScrollBar.left);
  EXPECT_EQ(V->ClientToScreen(TPoint{0, 0}).y, Info.rcScrollBar.top);
  EXPECT_EQ(V->Height(), Info.rcScrollBar.bottom - Info.rcScrollBar.top);
  SCROLLINFO SI{};
  SI.cbSize = sizeof(SI);
  SI.fMask = SIF_ALL;
  GetScrollInfo(L->Handle(), SB_VERT, &SI);
  EXPECT_EQ(V->Position(), SI.nPos);
  EXPECT_EQ(V->Max(), SI.nMax);
  // Scrolling the list moves the bar along.
  SendMessage(L->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  Pump();
  GetScrollInfo(L->Handle(), SB_VERT, &SI);
  EXPECT_EQ(V->Position(), SI.nPos);
  // The square between the bars shows the look's form content colour.
  const TRect Corner = L->CornerRect();
  ASSERT_GT(Corner.right, Corner.left);
  RECT W{};
  GetWindowRect(L->Handle(), &W);
  const TColor Want = C->Style()->LookAndFeel()->ActivePainter()->FormContentColor();
  Review(C, "inner-list");
  EXPECT_EQ(ScreenAt(W.left + Corner.left + 2, W.top + Corner.top + 2), ColorToRGB(Want));
}

// The corner between the bars is found from the list's live window: after its form is moved, or
// the container resized, without a redraw, a frame paint fills it where the list stands now.
TEST_F(InnerListBoxTest, TheCornerIsPaintedWhereTheListStandsAfterAMove) {
  TForm* F = NewForm();
  auto [C, L] = ListIn(F, 120, 70);
  for (int I = 0; I < 30; ++I) L->Items()->Add("a rather long item name number " + std::to_string(I));
  L->SetScrollWidth(400);
  Pump();
  const TColor Want = C->Style()->LookAndFeel()->ActivePainter()->FormContentColor();
  const struct {
    const char* Name;
    bool MoveForm;
    TRect To;
  } moves[] = {{"form moved", true, {170, 140, 570, 440}}, {"container resized", false, {20, 30, 180, 130}}};
  for (const auto& m : moves) {
    SCOPED_TRACE(m.Name);
    HWND h = m.MoveForm ? F->Handle() : C->Handle();
    SetWindowPos(h, nullptr, m.To.left, m.To.top, m.To.right - m.To.left, m.To.bottom - m.To.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    ASSERT_TRUE(L->VScrollBar()->Visible() && L->HScrollBar()->Visible());
    const TRect Corner = L->CornerRect();
    RECT W{};
    GetWindowRect(L->Handle(), &W);
    const TPoint VP = L->VScrollBar()->ClientToScreen(TPoint{0, 0}), HP = L->HScrollBar()->ClientToScreen(TPoint{0, 0});
    EXPECT_EQ((TPoint{W.left + Corner.left, W.top + Corner.top}), (TPoint{VP.x, HP.y}));
    SendMessage(L->Handle(), WM_NCPAINT, 1, 0);
    EXPECT_EQ(ScreenAt(VP.x + 2, HP.y + 2), ColorToRGB(Want));
  }
}

// A bar the list shows may be freed by the program: the list forgets it and scrolls, sizes and
// paints on with the other one, with no corner between them.
TEST_F(InnerListBoxTest, AFreedBarIsForgottenAndTheListGoesOnWithTheOther) {
  for (const bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal ? "horizontal bar freed" : "vertical bar freed");
    TForm* F = NewForm();
    auto [C, L] = ListIn(F, 120, 70);
    for (int I = 0; I < 30; ++I) L->Items()->Add("a rather long item name number " + std::to_string(I));
    L->SetScrollWidth(400);
    Pump();
    ASSERT_TRUE(L->VScrollBar()->Visible() && L->HScrollBar()->Visible());
    TcxScrollBar* Other = horizontal ? L->VScrollBar() : L->HScrollBar();
    delete (horizontal ? L->HScrollBar() : L->VScrollBar());
    EXPECT_EQ(horizontal ? L->HScrollBar() : L->VScrollBar(), nullptr);
    EXPECT_EQ(horizontal ? L->VScrollBar() : L->HScrollBar(), Other);
    const TRect Corner = L->CornerRect();
    EXPECT_TRUE(IsRectEmpty(&Corner));
    SendMessage(L->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
    SendMessage(L->Handle(), WM_HSCROLL, SB_PAGERIGHT, 0);
    L->SetTopIndex(12);
    C->SetBounds(10, 10, 150, 90);
    SendMessage(L->Handle(), WM_NCPAINT, 1, 0);
    L->Repaint();
    Pump();
    EXPECT_EQ(L->TopIndex(), 12);
    EXPECT_TRUE(Other->Visible());
    delete F;
    FForms.pop_back();
  }
}

TEST_F(InnerListBoxTest, KeysAndTheWheelReachTheContainerFirst) {
  TForm* F = NewForm();
  auto [C, L] = ListIn(F);
  for (int I = 0; I < 30; ++I) L->Items()->Add("item " + std::to_string(I));
  L->SetItemIndex(0);
  std::vector<String> Log;
  auto* List = L;  // a structured binding cannot be captured by clang 14
  C->SetOnKeyDown([&](TObject*, Word& Key, TShiftState) {
    Log.push_back("container " + std::to_string(List->ItemIndex()));
    if (Key == VK_END) Key = 0;  // the container keeps this one
  });
  L->SetFocus();
  Pump();
  FDisplay.Key(VK_DOWN);
  Pump();
  ASSERT_EQ(Log.size(), 1u);
  EXPECT_EQ(Log[0], "container 0");  // before the list moved
  EXPECT_EQ(L->ItemIndex(), 1);
  FDisplay.Key(VK_END);
  Pump();
  EXPECT_EQ(L->ItemIndex(), 1);
  // The container hears each notch once; the list scrolls only by what the container leaves.
  for (const bool Takes : {true, false}) {
    SCOPED_TRACE(Takes ? "the container takes the wheel" : "the container leaves the wheel");
    int Wheels = 0;
    C->SetOnMouseWheel([&](TObject*, TShiftState, Integer, TPoint, bool& Handled) {
      ++Wheels;
      Handled = Takes;
    });
    L->SetTopIndex(0);
    MoveTo(L, 20, 20);
    FDisplay.Wheel(-120);
    Pump();
    EXPECT_EQ(Wheels, 1);
    EXPECT_EQ(L->TopIndex(), Takes ? 0 : 3);
    EXPECT_EQ(L->VScrollBar()->Position(), L->TopIndex());
  }
}

// A typed letter reaches the list's key-press handler before the list searches with it: the
// handler sees the old selection, and the search takes the letter the handler leaves.
TEST_F(InnerListBoxTest, TheKeyPressHandlerRunsBeforeTheSearchAndItsLetterIsSearched) {
  struct TCase {
    const char* name;
    char replacement;  // what the handler leaves; 1 keeps the typed letter
    Integer index;
    const char* filter;
  };
  const TCase cases[] = {
      {"kept", 1, 3, "b"},
      {"swallowed", 0, 0, ""},
      {"replaced", 'c', 5, "c"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TForm* F = NewForm();
    auto [C, L] = ListIn(F);
    L->SetItemIndex(0);
    std::vector<Integer> seen;
    auto* List = L;  // a structured binding cannot be captured by clang 14
    L->SetOnKeyPress([&](TObject*, char& Key) {
      seen.push_back(List->ItemIndex());
      if (c.replacement != 1) Key = c.replacement;
    });
    L->SetFocus();
    Pump();
    FDisplay.Type("b");
    Pump();
    EXPECT_EQ(seen, std::vector<Integer>{0});
    EXPECT_EQ(L->ItemIndex(), c.index);
    EXPECT_EQ(L->AutoCompleteFilter(), c.filter);
    F->Hide();
    Pump();
  }
}

}  // namespace

namespace {

// The list's focus changes are the container's: its focus-changed event runs when the list
// gets and loses the focus.
TEST_F(InnerListBoxTest, TheListsFocusChangesRunTheContainers) {
  TForm* F = NewForm();
  auto [C, L] = ListIn(F);
  auto* Other = Add<TcxContainer>(F, 10, 120, 100, 30);
  std::vector<bool> Seen;
  auto* List = L;
  C->SetOnFocusChanged([&](TObject*) { Seen.push_back(GetFocus() == List->Handle()); });
  L->SetFocus();
  Pump();
  EXPECT_EQ(Seen, (std::vector<bool>{true}));
  Other->SetFocus();
  Pump();
  EXPECT_EQ(Seen, (std::vector<bool>{true, false}));
}

TEST_F(InnerListBoxTest, DraggingAMultiSelectListDragsTheContainerAndKeepsTheSelection) {
  TForm* F = NewForm();
  // Named pointers, not a structured binding: the lambdas below capture them.
  const auto Pair = ListIn(F);
  TcxContainer* C = Pair.first;
  TcxCustomInnerListBox* L = Pair.second;
  L->SetMultiSelect(true);
  // The pointer over the list settles its font and item height.
  MoveTo(L, 5, 5);
  C->SetDragMode(dmAutomatic);
  EXPECT_EQ(L->DragMode(), dmAutomatic);
  std::vector<TObject*> Started, Ended;
  C->SetOnStartDrag([&](TObject* Sender, TDragObject*&) { Started.push_back(Sender); });
  C->SetOnEndDrag([&](TObject* Sender, TObject*, Integer, Integer) { Ended.push_back(Sender); });
  L->SetOnStartDrag([&](TObject* Sender, TDragObject*&) { Started.push_back(Sender); });
  auto Selection = [&] {
    std::vector<int> R;
    for (int I = 0; I < L->Items()->Count(); ++I)
      if (L->Selected(I)) R.push_back(I);
    return R;
  };
  auto DragItem = [&](int Item, TShiftState Keys, int Distance) {
    const TRect R = L->ItemRect(Item);
    const TPoint From = L->ClientToScreen(TPoint{R.left + 10, (R.top + R.bottom) / 2});
    for (UINT K : {UINT(VK_CONTROL), UINT(VK_SHIFT)})
      if (Keys.Contains(K == VK_CONTROL ? ssCtrl : ssShift)) FDisplay.KeyDown(K);
    FDisplay.Drag(POINT{From.x, From.y}, POINT{From.x + Distance, From.y + Distance}, 6);
    Pump();
    for (UINT K : {UINT(VK_CONTROL), UINT(VK_SHIFT)})
      if (Keys.Contains(K == VK_CONTROL ? ssCtrl : ssShift)) FDisplay.KeyUp(K);
    Pump();
  };
  for (int I = 0; I < L->Items()->Count(); ++I) L->SetSelected(I, I == 1 || I == 3);
  struct TCase {
    const char* Name;
    int Item;
    TShiftState Keys;
    int Distance;
    std::vector<int> Selection;
    size_t Drags;
  };
  const TCase Cases[] = {
      {"a selected item drags the whole selection", 3, {}, 150, {1, 3}, 1},
      {"an unselected item is selected alone, then dragged", 5, {}, 150, {5}, 2},
      {"a Ctrl+click adds the item and drags nothing", 2, {ssCtrl}, 0, {2, 5}, 2},
      {"a Ctrl+press on a selected item starts a drag too", 5, {ssCtrl}, 0, {2, 5}, 3},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    DragItem(Case.Item, Case.Keys, Case.Distance);
    EXPECT_EQ(Selection(), Case.Selection);
    ASSERT_EQ(Started.size(), Case.Drags);
    EXPECT_EQ(Ended.size(), Case.Drags);
    for (TObject* S : Started) EXPECT_EQ(S, C);
  }
  // The list box's own setting survives the press.
  EXPECT_EQ(L->DragMode(), dmAutomatic);
}

TEST_F(InnerListBoxTest, AContainerWithAutomaticDragStartsItOnThePress) {
  TForm* F = NewForm();
  auto* C = Add<TcxContainer>(F, 10, 10, 100, 40);
  Pump();
  C->SetDragMode(dmAutomatic);
  int Downs = 0, Starts = 0;
  C->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++Downs; });
  C->SetOnStartDrag([&](TObject*, TDragObject*&) { ++Starts; });
  const TPoint From = C->ClientToScreen(TPoint{20, 20});
  FDisplay.Drag(POINT{From.x, From.y}, POINT{From.x + 100, From.y + 100}, 4);
  Pump();
  EXPECT_EQ(Starts, 1);
  EXPECT_EQ(Downs, 0);
  C->SetDragMode(dmManual);
  ClickAt(C, 20, 20);
  EXPECT_EQ(Downs, 1);
  EXPECT_EQ(Starts, 1);
}

}  // namespace

namespace {

// An inner list that shows its own pictures while dragged.
class TPicturedList : public TcxCustomInnerListBox {
public:
  using TcxCustomInnerListBox::TcxCustomInnerListBox;
  TDragImageList* GetDragImages() override { return &Pictures; }
  TDragImageList Pictures{nullptr};
};

TEST_F(InnerListBoxTest, RepaintsDragPicturesAndDragSettingsReachTheInnerControl) {
  TForm* F = NewForm();
  auto* C = Add<TcxContainer>(F, 10, 10, 160, 90);
  EXPECT_EQ(C->GetDragImages(), nullptr);
  auto* L = new TPicturedList(C);
  L->SetParent(C);
  L->SetContainer(C);
  C->AttachInnerControl(L);
  L->Items()->Add("clip");
  Pump();
  RECT R;
  ASSERT_FALSE(GetUpdateRect(L->Handle(), &R, FALSE));
  C->Invalidate();
  EXPECT_TRUE(GetUpdateRect(L->Handle(), &R, FALSE));
  C->Update();
  EXPECT_FALSE(GetUpdateRect(L->Handle(), &R, FALSE));
  EXPECT_EQ(C->GetDragImages(), &L->Pictures);
  C->SetDragKind(dkDock);
  EXPECT_EQ(L->DragKind(), dkDock);
  EXPECT_EQ(C->DragKind(), dkDock);
}

}  // namespace

namespace {

TEST_F(InnerListBoxTest, OwnerDrawnItemsUseTheSelectionColoursAndTheFocusRectangleOnlyWithoutAHandler) {
  TForm* F = NewForm();
  const auto Pair = ListIn(F);
  TcxCustomInnerListBox* L = Pair.second;
  L->SetColor(clWindow);
  TBitmap Picture;
  Picture.SetPixelFormat(pf24bit);
  Picture.SetSize(100, 16);
  auto Draw = [&](int Item, UINT State) {
    Picture.Canvas()->Brush()->SetColor(clBlack);
    Picture.Canvas()->FillRect(TRect{0, 0, 100, 16});
    DRAWITEMSTRUCT D{};
    D.CtlType = ODT_LISTBOX;
    D.itemID = static_cast<UINT>(Item);
    D.itemState = State;
    D.hDC = Picture.Canvas()->Handle();
    D.rcItem = RECT{0, 0, 100, 16};
    L->Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&D));
  };
  auto At = [&](int X, int Y) { return ColorToRGB(Picture.Canvas()->Pixels(X, Y)) & 0xFFFFFF; };
  const COLORREF Window = ColorToRGB(clWindow) & 0xFFFFFF, Highlight = ColorToRGB(clHighlight) & 0xFFFFFF;
  // No item: the rectangle is filled with the list's colour, focused or not.
  Draw(-1, ODS_FOCUS);
  EXPECT_EQ(At(98, 8), Window);
  // A selected, focused item: highlight inside, the dotted focus rectangle on its edge.
  Draw(0, ODS_SELECTED | ODS_FOCUS);
  EXPECT_EQ(At(98, 8), Highlight);
  EXPECT_NE(At(0, 0), Highlight);
  // With an item-drawing handler the handler's picture stands alone.
  L->SetOnDrawItem([&](TWinControl*, Integer, TRect R, TOwnerDrawState) { L->Canvas()->FillRect(R); });
  Draw(0, ODS_SELECTED | ODS_FOCUS);
  EXPECT_EQ(At(0, 0), Highlight);
  EXPECT_EQ(At(98, 8), Highlight);
}

TEST_F(InnerListBoxTest, APrintedListShowsTheCornerAndDraggingOverItIsDraggingOverTheContainer) {
  TForm* F = NewForm();
  const auto Pair = ListIn(F, 120, 70);
  TcxContainer* C = Pair.first;
  TcxCustomInnerListBox* L = Pair.second;
  for (int I = 0; I < 30; ++I) L->Items()->Add("a rather long item name number " + std::to_string(I));
  L->SetScrollWidth(400);
  Pump();
  const TRect Corner = L->CornerRect();
  ASSERT_GT(Corner.right, Corner.left);
  TBitmap Picture;
  Picture.SetPixelFormat(pf24bit);
  Picture.SetSize(L->Width(), L->Height());
  Picture.Canvas()->Brush()->SetColor(clBlack);
  Picture.Canvas()->FillRect(TRect{0, 0, L->Width(), L->Height()});
  SendMessage(L->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(Picture.Canvas()->Handle()), PRF_NONCLIENT);
  const TColor Want = C->Style()->LookAndFeel()->ActivePainter()->FormContentColor();
  EXPECT_EQ(ColorToRGB(Picture.Canvas()->Pixels(Corner.left + 1, Corner.top + 1)), ColorToRGB(Want));

  std::vector<TPoint> Over, Dropped;
  C->SetOnDragOver([&](TObject*, TObject*, Integer X, Integer Y, TDragState, bool& Accept) {
    Over.push_back(TPoint{X, Y});
    Accept = true;
  });
  C->SetOnDragDrop([&](TObject*, TObject*, Integer X, Integer Y) { Dropped.push_back(TPoint{X, Y}); });
  bool Accept = false;
  L->DragOver(F, 5, 6, dsDragMove, Accept);
  L->DragDrop(F, 7, 8);
  EXPECT_TRUE(Accept);
  ASSERT_EQ(Over.size(), 1u);
  EXPECT_EQ(Over[0].x, 5 + L->Left());
  EXPECT_EQ(Over[0].y, 6 + L->Top());
  ASSERT_EQ(Dropped.size(), 1u);
  EXPECT_EQ(Dropped[0].x, 7 + L->Left());
  EXPECT_EQ(Dropped[0].y, 8 + L->Top());
}

}  // namespace
