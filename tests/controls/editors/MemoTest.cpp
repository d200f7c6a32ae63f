#include "TempDir.h"
#include "StdCtl.h"
#include "StdCtrls.h"
#include "TextEditTestUtil.h"
#include "controls/foundation/DrawingTestUtil.h"
#include "cxButtons.h"
#include "cxMemo.h"

#include <fstream>
#include <functional>
#include <memory>

namespace {

class MemoTest : public TTextEditTest {
public:
  void SetUp() override {
    TTextEditTest::SetUp();
    InitializecxMemo();
    memo = new TcxMemo(form);
    memo->AfterConstruction();
    memo->SetParent(form);
    memo->SetBounds(10, 10, 200, 89);
    Pump();
  }
  void TearDown() override {
    delete memo;
    FinalizecxMemo();
    TTextEditTest::TearDown();
  }
  TcxCustomInnerMemo* InnerMemo() { return memo->InnerMemo(); }
  TcxMemo* memo = nullptr;
};

TEST_F(MemoTest, NewMemoAndItsLines) {
  auto* m = new TcxMemo(form);
  m->AfterConstruction();
  EXPECT_EQ(m->Width(), 185);
  EXPECT_EQ(m->Height(), 89);
  delete m;
  memo->Lines()->Add("first");
  memo->Lines()->Add("second");
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(VarToStr(memo->EditValue()), "first\r\nsecond\r\n") << "the value follows the lines set in code";
  EXPECT_TRUE(memo->InnerTextEdit()->ReadMultiLine());
}

// A paint of the memo asks for no other: the first recalculation of its look counts, so painting
// does not recalculate and invalidate it again, and the queue runs dry.
TEST_F(MemoTest, PaintingTheMemoLeavesNothingToPaint) {
  memo->Lines()->SetText("one\r\ntwo");
  for (HWND h : {memo->Handle(), form->Handle()}) {
    InvalidateRect(h, nullptr, TRUE);
    UpdateWindow(h);
    EXPECT_FALSE(GetUpdateRect(memo->Handle(), nullptr, FALSE));
    MSG m;
    int n = 0;
    while (n < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
      ++n;
    }
    EXPECT_LT(n, 1000) << "messages without end";
  }
}

TEST_F(MemoTest, ReadOnlyMemoTakesNoPasteOrClearAndCutOnlyCopies) {
  memo->Properties()->SetReadOnly(true);
  memo->Lines()->Text();
  memo->Lines()->SetText("log line one\r\nlog line two");
  EXPECT_EQ(memo->Lines()->Count(), 2) << "code still fills a read-only memo";
  Focus(memo);
  memo->SelectRange(0, 3);
  SetClipboardText("pasted");
  HWND h = InnerMemo()->Handle();
  SendMessage(h, WM_PASTE, 0, 0);
  SendMessage(h, WM_CLEAR, 0, 0);
  EXPECT_EQ(memo->Lines()->Strings(0), "log line one");
  SendMessage(h, WM_CUT, 0, 0);
  EXPECT_EQ(memo->Lines()->Strings(0), "log line one");
  EXPECT_EQ(GetClipboardText(), "log");
}

TEST_F(MemoTest, VisibleLineCountSizesTheHeight) {
  const Integer line = TextHeightInFont(memo->Style()->ActualFont(), "Zg");
  struct Case {
    TScrollStyle bars;
    int extra;
  };
  for (const Case c : {Case{ssNone, 0}, Case{ssVertical, 0}, Case{ssHorizontal, GetSystemMetrics(SM_CYHSCROLL)},
                       Case{ssBoth, GetSystemMetrics(SM_CYHSCROLL)}}) {
    memo->Properties()->SetScrollBars(c.bars);
    memo->Properties()->SetVisibleLineCount(5);
    memo->RefreshAtCursor(false);
    Pump();
    // Border 2 + 2, margins 1 above and 3 below, five lines.
    EXPECT_EQ(memo->Height(), 4 + 4 + 5 * line + c.extra) << c.bars;
    memo->Properties()->SetVisibleLineCount(0);
  }
  memo->SetBounds(10, 10, 200, 70);
  EXPECT_EQ(memo->Height(), 70) << "without a line count the height is free";
}

TEST_F(MemoTest, ScrollBarsChangeRecreatesTheWindowsAndBothFillTheCorner) {
  for (int i = 0; i < 30; ++i) memo->Lines()->Add("a rather long line of the conversion log, number " + std::to_string(i));
  HWND before = InnerMemo()->Handle();
  memo->Properties()->SetWordWrap(false);
  memo->Properties()->SetScrollBars(ssBoth);
  Pump();
  memo->UpdateScrollBarsAndSizeGrip(false);
  Pump();
  EXPECT_TRUE(memo->ScrollBarsApplied());
  EXPECT_NE(InnerMemo()->Handle(), before) << "the inner window was made anew";
  ASSERT_TRUE(memo->HScrollBar() && memo->VScrollBar());
  EXPECT_TRUE(memo->HScrollBar()->Visible());
  EXPECT_TRUE(memo->VScrollBar()->Visible());
  EXPECT_TRUE(memo->SizeGripShown()) << "the corner between the bars is filled";
  memo->RefreshAtCursor(false);
  EXPECT_EQ(memo->ViewInfo()->ClientRect, memo->ViewInfo()->BorderRect) << "the bars lie over the inner memo's own";
  const TRect corner = memo->SizeGripRect();
  const COLORREF face = ColorToRGB(memo->Style()->LookAndFeel()->ActivePainter()->FormContentColor()) & 0xFFFFFF;
  EXPECT_EQ(ScreenAt(memo, (corner.left + corner.right) / 2, (corner.top + corner.bottom) / 2), face);
  // The painted bar drives the memo.
  Integer pos = 0;
  memo->HandleScrollBarScroll(sbVertical, scLineDown, pos);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(SendMessage(InnerMemo()->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), 1);

  memo->Properties()->SetScrollBars(ssNone);
  Pump();
  memo->UpdateScrollBarsAndSizeGrip(false);
  Pump();
  EXPECT_FALSE(memo->HasOwnScrollBars());
}

TEST_F(MemoTest, DisplayTextOfValueStopsAtTheFirstLineAndAfter250WideCharacters) {
  auto* p = memo->Properties();
  struct Case {
    String value;
    bool full;
    String shown;
  };
  String longText;
  for (int i = 0; i < 300; ++i) longText += "\xC3\xA9";  // 300 é, two bytes each
  // Outside the Basic Multilingual Plane a character is two wide characters and four bytes.
  const String face = "\xF0\x9F\x98\x80";
  String faces;
  for (int i = 0; i < 200; ++i) faces += face;
  const String straddling = String(249, 'a') + face + "b";
  const Case cases[] = {
      {faces, false, faces.substr(0, 125 * 4)},
      {straddling, false, String(249, 'a')},
      {String(248, 'a') + face + "b", false, String(248, 'a') + face},
      {faces, true, faces},
      {"one\r\ntwo", false, "one"},
      {"one\ntwo", false, "one"},
      {"one\r\ntwo", true, "one\r\ntwo"},
      {longText, false, longText.substr(0, 500)},
      {"short", false, "short"},
  };
  for (const Case& c : cases) EXPECT_EQ(p->DisplayTextOfValue(Variant(c.value), c.full), c.shown) << c.value.size();
}

TEST_F(MemoTest, CtrlASelectsAllOnlyWithText) {
  std::vector<Word> reached;
  InnerMemo()->SetOnKeyDown([&](TObject*, Word& key, TShiftState) {
    if (key == 'A') reached.push_back(key);
  });
  Focus(memo);
  Key('A', true);
  EXPECT_EQ(memo->SelLength(), 0);
  EXPECT_EQ(reached.size(), 1u) << "an empty memo leaves Ctrl+A to the inner edit";
  reached.clear();
  memo->Lines()->SetText("abc\r\ndef");
  memo->SelectRange(1, 0);
  Key('A', true);
  EXPECT_EQ(memo->SelStart(), 0);
  EXPECT_EQ(memo->SelLength(), 8);
  EXPECT_TRUE(reached.empty()) << "the key does not reach the inner memo";
}

TEST_F(MemoTest, LinesLoadFromFileReplacesAllAndAMissingFileKeepsThem) {
  TempDir dir;
  const std::string path = dir / "log.txt";
  {
    std::ofstream f(path, std::ios::binary);
    f << "converted a.mp4\r\nconverted b.mp4\r\n";
  }
  memo->Properties()->SetReadOnly(true);
  memo->Lines()->SetText("old");
  memo->Lines()->LoadFromFile(path);
  ASSERT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->Lines()->Strings(1), "converted b.mp4");
  EXPECT_THROW(memo->Lines()->LoadFromFile(dir / "missing.txt"), Exception);
  EXPECT_EQ(memo->Lines()->Count(), 2);
}

TEST_F(MemoTest, LinesGivenBeforeTheWindowExistsSurviveItsCreation) {
  // a memo on a form that was never shown, as the log window's is when the first error comes
  auto* hidden = new TForm(nullptr);
  hidden->AfterConstruction();
  auto* m = new TcxMemo(hidden);
  m->AfterConstruction();
  m->SetParent(hidden);
  m->Properties()->SetReadOnly(true);
  m->Lines()->SetText("opening a.avi\nno decoder\n");
  EXPECT_EQ(VarToStr(m->EditValue()), "opening a.avi\r\nno decoder\r\n");
  hidden->Show();
  Pump();
  ASSERT_TRUE(m->InnerMemo()->HandleAllocated());
  EXPECT_EQ(m->Lines()->Count(), 2);
  EXPECT_EQ(m->Lines()->Strings(1), "no decoder");
  delete hidden;
}

TEST_F(MemoTest, EnterMakesLinesAndUpDownStayInTheMemo) {
  Focus(memo);
  Type("ab");
  Key(VK_RETURN);
  Type("cd");
  EXPECT_EQ(memo->Lines()->Count(), 2);
  std::vector<Word> followUps;
  memo->OnKeyFollowUp = [&](TObject*, Word& key, TShiftState) { followUps.push_back(key); };
  Key(VK_UP);
  EXPECT_EQ(InnerMemo()->CaretPos().y, 0);
  Key(VK_UP);
  EXPECT_TRUE(followUps.empty()) << "Up on the first line is the memo's, not a follow-up";
}

// Without WantReturns, Enter presses the dialog's default button, or does nothing when there is
// none, and Ctrl+Enter still makes a line; with it, Enter makes the line and the button stays up.
TEST_F(MemoTest, EnterGoesToTheDefaultButtonUnlessTheMemoWantsReturns) {
  auto* ok = new TButton(form);
  ok->AfterConstruction();
  ok->SetParent(form);
  ok->SetBounds(220, 10, 60, 25);
  int clicks = 0;
  ok->SetOnClick([&](TObject*) { ++clicks; });
  struct Case {
    bool WantReturns;
    bool DefaultButton;
    const char* Text;
    int Clicks;
  } cases[] = {{true, true, "a\r\nb\r\nc", 0}, {false, true, "ab\r\nc", 1}, {false, false, "ab\r\nc", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.WantReturns << c.DefaultButton);
    ok->SetDefault(c.DefaultButton);
    memo->Properties()->SetWantReturns(c.WantReturns);
    memo->Lines()->Clear();
    clicks = 0;
    Focus(memo);
    Type("a");
    Key(VK_RETURN);
    Type("b");
    Key(VK_RETURN, true);
    Type("c");
    EXPECT_EQ(memo->Lines()->Text(), String(c.Text) + "\r\n");
    EXPECT_EQ(clicks, c.Clicks);
  }
  delete ok;
}

// On a dialog, Enter and Escape in a text editor or a memo are the OK and Cancel buttons' keys:
// OK takes the typed text through validation as the dialog closes, Cancel leaves the value.
TEST_F(MemoTest, OnADialogEnterAndEscapeCloseItAndOnlyOkTakesTheTypedText) {
  struct Case {
    const char* Name;
    bool Memo;
    UINT Key;
    TModalResult Result;
    int Validations;
    const char* Value;
  } cases[] = {{"text editor, Enter", false, VK_RETURN, mrOk, 1, "typed"},
               {"text editor, Escape", false, VK_ESCAPE, mrCancel, 0, "old"},
               {"memo, Escape", true, VK_ESCAPE, mrCancel, 0, "old"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TForm> dialog(new TForm(nullptr));
    dialog->AfterConstruction();
    dialog->SetBounds(40, 40, 300, 200);
    TcxCustomTextEdit* e;
    if (c.Memo) {
      e = new TcxMemo(dialog.get());
      e->AfterConstruction();
    } else {
      auto* t = new TcxTextEdit(dialog.get());
      t->AfterConstruction();
      t->Properties()->SetValidateOnEnter(true);
      e = t;
    }
    e->SetParent(dialog.get());
    e->SetBounds(10, 10, 200, 60);
    e->SetEditValue(Variant(String("old")));
    int validations = 0;
    e->Properties()->OnValidate = [&](TObject*, Variant&, String&, bool&) { ++validations; };
    auto button = [&](const char* caption, int x) {
      auto* b = new TcxButton(dialog.get());
      b->AfterConstruction();
      b->SetParent(dialog.get());
      b->SetBounds(x, 120, 75, 25);
      b->SetCaption(caption);
      return b;
    };
    TcxButton* ok = button("OK", 110);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    TcxButton* cancel = button("Cancel", 200);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    bool started = false;
    Application->SetOnIdle([&](TObject*, bool& done) {
      done = false;
      if (started) return;
      started = true;
      e->SetFocus();
      Pump();
      e->SelectAll();
      Type("typed");
      FDisplay.Key(c.Key);
      Pump();
      if (dialog->ModalResult() == mrNone) dialog->SetModalResult(mrAbort);  // the key closed nothing
    });
    const TModalResult result = dialog->ShowModal();
    Application->SetOnIdle(nullptr);
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(validations, c.Validations);
    EXPECT_EQ(VarToStr(e->EditValue()), c.Value);
  }
}

TEST_F(MemoTest, LineBreaksOfReplacedText) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case c : {Case{"a\r\nb", "a\r\nb"}, Case{"a\n\rb", "a\r\n\r\nb"}, Case{"a\nb", "a\nb"}})
    EXPECT_EQ(NormalizeMemoLineBreaks(c.in), c.out) << c.in;
}

TEST_F(MemoTest, RegistrationAndFilterOperators) {
  const Integer index = EditPropertiesRegistry()->IndexOfClass(TcxMemoProperties::StaticClass());
  ASSERT_GE(index, 0);
  EXPECT_EQ(EditPropertiesRegistry()->DescriptionOf(index),
            "Memo|Represents an edit control that allows editing memo data");
  TcxCustomFilterEditHelper* helper =
      FilterEditsController()->FindHelper(TcxMemoProperties::StaticClass());
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->FilterEditClass(), TcxMemo::StaticClass());
  TcxFilterOperators ops;
  helper->FilterOperators(nullptr, nullptr, ops, true);
  EXPECT_EQ(ops, TcxFilterOperators(0x780));
}

}  // namespace
namespace {
// A memo that wants tabs types them and hears their key going up; one that does not leaves Tab
// to the dialog, which moves on.
TEST_F(MemoTest, TabsAreTypedAndHeardOnlyWhenTheMemoWantsThem) {
  auto* next = new TcxMemo(form);
  next->AfterConstruction();
  next->SetParent(form);
  next->SetBounds(10, 110, 200, 89);
  struct {
    bool WantTabs;
    const char* Text;
    int Ups;
    bool StaysFocused;
  } cases[] = {{true, "a\tb\r\n", 1, true}, {false, "a\r\n", 0, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.WantTabs);
    memo->Lines()->Clear();
    memo->Properties()->SetWantTabs(c.WantTabs);
    Focus(memo);
    int ups = 0;
    memo->SetOnKeyUp([&](TObject*, Word& k, TShiftState) {
      if (k == VK_TAB) ++ups;
    });
    Type("a");
    Key(VK_TAB);
    if (c.StaysFocused) Type("b");
    EXPECT_EQ(memo->Lines()->Text(), c.Text);
    EXPECT_EQ(ups, c.Ups);
    EXPECT_EQ(memo->Focused(), c.StaysFocused);
    memo->SetOnKeyUp(nullptr);
  }
  delete next;
}
}  // namespace

// An editor written on its own, as the top object, keeps its inner edit out of the text: the inner
// edit is made with the editor, and a text naming it could not be read back.
TEST_F(MemoTest, AnEditorWrittenOnItsOwnReadsBack) {
  memo->Lines()->SetText("first\nsecond");
  other->SetText("plain");
  struct Case {
    TcxCustomTextEdit* written;
    std::function<TcxCustomTextEdit*()> make;
  } cases[] = {
      {memo, [&] { return Add<TcxMemo>(10, 150); }},
      {other, [&] { return Add<TcxTextEdit>(10, 180); }},
  };
  for (const Case& c : cases) {
    const String text = WriteComponentToText(c.written);
    SCOPED_TRACE(text);
    EXPECT_EQ(text.find("  object "), String::npos);
    TcxCustomTextEdit* copy = c.make();
    ASSERT_NO_THROW(ReadComponentFromText(text, copy));
    EXPECT_EQ(copy->Text(), c.written->Text());
    EXPECT_EQ(copy->ControlCount(), c.written->ControlCount());
    delete copy;
  }
}

namespace {

// The memo's window keeps no text margins of its own, after it is made, resized and given a font.
TEST_F(MemoTest, TheInnerMemoKeepsNoTextMargins) {
  const auto margins = [&] { return SendMessage(InnerMemo()->Handle(), EM_GETMARGINS, 0, 0); };
  EXPECT_EQ(margins(), 0);
  memo->SetBounds(10, 10, 240, 120);
  Pump();
  EXPECT_EQ(margins(), 0) << "resized";
  memo->Style()->Font()->SetSize(14);
  Pump();
  EXPECT_EQ(margins(), 0) << "a new font";
  SendMessage(InnerMemo()->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(InnerMemo()->Font()->Handle()), 0);
  EXPECT_EQ(margins(), 0) << "the font set on the window";
}

}  // namespace

namespace {

// The inner memo's window reaches 2 pixels beyond the client rectangle on every side; its own
// sunken edge lies outside the region it is cut to, so its client area with its bars is the client
// rectangle and the editor's border shows as if there were no inner memo.
TEST_F(MemoTest, TheInnerMemosEdgeLiesBeyondTheClientRectangle) {
  struct Case {
    TcxEditBorderStyle border;
    TScrollStyle bars;
  };
  const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  for (const Case c : {Case{ebsThick, ssVertical}, Case{ebsSingle, ssVertical}, Case{ebsNone, ssNone},
                       Case{ebsSingle, ssBoth}}) {
    SCOPED_TRACE(testing::Message() << "border " << int(c.border) << " bars " << int(c.bars));
    memo->Style()->SetBorderStyle(c.border);
    memo->Properties()->SetScrollBars(c.bars);
    memo->Properties()->SetWordWrap(c.bars == ssVertical || c.bars == ssNone);
    memo->Lines()->Clear();
    for (int i = 0; i < 30; ++i) memo->Lines()->Add("a rather long line of the log, written out to number " + std::to_string(i));
    memo->Lines()->Add("");
    SendMessage(InnerMemo()->Handle(), WM_VSCROLL, SB_BOTTOM, 0);  // the empty last line shows
    memo->RefreshAtCursor(false);
    Pump();
    memo->UpdateScrollBarsAndSizeGrip(false);
    Pump();
    const TRect R = memo->ViewInfo()->ClientRect;
    HWND inner = InnerMemo()->Handle();
    EXPECT_EQ(InnerMemo()->BoundsRect(), (TRect{R.left - 2, R.top - 2, R.right + 2, R.bottom + 2}));
    // Its client area and its bars fill the client rectangle.
    RECT client{};
    GetClientRect(inner, &client);
    const TPoint origin = memo->ScreenToClient(InnerMemo()->ClientToScreen(TPoint{0, 0}));
    const bool vbar = c.bars == ssVertical || c.bars == ssBoth, hbar = c.bars == ssHorizontal || c.bars == ssBoth;
    EXPECT_EQ(origin, (TPoint{R.left, R.top}));
    EXPECT_EQ(client.right + (vbar ? cx : 0), R.right - R.left);
    EXPECT_EQ(client.bottom + (hbar ? cy : 0), R.bottom - R.top);
    // The edge is cut away.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(inner, region), ERROR);
    RECT box{};
    GetRgnBox(region, &box);
    DeleteObject(region);
    EXPECT_EQ((TRect{box.left, box.top, box.right, box.bottom}), (TRect{2, 2, R.right - R.left + 2, R.bottom - R.top + 2}));
    // The mouse over the border does not find the memo, inside the client rectangle it does.
    EXPECT_NE(WindowFromPoint(memo->ClientToScreen(TPoint{R.left - 1, R.top + 10})), inner);
    EXPECT_EQ(WindowFromPoint(memo->ClientToScreen(TPoint{R.left, R.top + 10})), inner);
    // The painted bars lie over the memo's own, inside the client rectangle.
    if (vbar) {
      ASSERT_TRUE(memo->VScrollBar() && memo->VScrollBar()->Visible());
      EXPECT_EQ(memo->VScrollBar()->BoundsRect(), (TRect{R.right - cx, R.top, R.right, R.bottom - (hbar ? cy : 0)}));
    }
    if (hbar) {
      ASSERT_TRUE(memo->HScrollBar() && memo->HScrollBar()->Visible());
      EXPECT_EQ(memo->HScrollBar()->BoundsRect(), (TRect{R.left, R.bottom - cy, R.right - (vbar ? cx : 0), R.bottom}));
    }
    // On screen the client rectangle's edges show the memo's background, and the border around it
    // is the editor's own, as it is with the inner memo hidden.
    const COLORREF back = ColorToRGB(memo->ViewInfo()->BackgroundColor()) & 0xFFFFFF;
    const int midY = R.bottom - (hbar ? cy : 0) - 4, midX = (R.left + R.right) / 2 - 20;
    EXPECT_EQ(ScreenAt(memo, R.left, midY), back) << "left column";
    EXPECT_EQ(ScreenAt(memo, midX, R.bottom - (hbar ? cy : 0) - 1), back) << "bottom row";
    const auto border = [&] {
      std::vector<COLORREF> pixels;
      for (int y = 0; y < memo->Height(); ++y)
        for (int x = 0; x < memo->Width(); ++x)
          if (x < R.left || x >= R.right || y < R.top || y >= R.bottom) pixels.push_back(ScreenAt(memo, x, y));
      return pixels;
    };
    // A whole repaint first: a border style change alone leaves the old border on screen.
    RedrawWindow(memo->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const std::vector<COLORREF> ring = border();
    ShowWindow(inner, SW_HIDE);
    RedrawWindow(memo->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    EXPECT_EQ(border(), ring) << "the border is the editor's";
    ShowWindow(inner, SW_SHOWNA);
    Pump();
  }
}

}  // namespace

namespace {

// Around the memo's text lie a pixel on each side, one above and three below (one in place), and
// nothing more: a memo as wide as its line and those two pixels keeps the line on one row.
TEST_F(MemoTest, TheContentSizeLeavesOnlyTheTextMargins) {
  const String text = "convert every clip";
  TPixelSheet sheet{200, 100};
  const Integer width = TextWidthInFont(memo->Style()->ActualFont(), text);
  const Integer line = TextHeightInFont(memo->Style()->ActualFont(), "Zg");
  for (bool inplace : {false, true}) {
    SCOPED_TRACE(inplace ? "in place" : "on its own");
    std::unique_ptr<TcxCustomEditViewData> data(memo->Properties()->CreateViewData(memo->Style(), inplace));
    const TSize free = data->EditContentSize(sheet.Canvas(), Variant(text), TcxEditSizeParams{});
    EXPECT_EQ(free.cx, width + 2);
    EXPECT_EQ(free.cy, line + (inplace ? 2 : 4));
    const TSize fitted = data->EditContentSize(sheet.Canvas(), Variant(text), TcxEditSizeParams{-1, 1, width + 2});
    EXPECT_EQ(fitted.cy, free.cy) << "one row";
  }
}

}  // namespace

namespace {

// The painted bar catches up with the memo's own, out of the queue, after the editor's frame is
// calculated again and after the system's settings change.
TEST_F(MemoTest, ThePaintedBarCatchesUpAfterAFrameOrSettingsChange) {
  memo->Properties()->SetScrollBars(ssVertical);
  for (int i = 0; i < 40; ++i) memo->Lines()->Add("line " + std::to_string(i));
  Pump();
  memo->UpdateScrollBarsAndSizeGrip(false);
  ASSERT_TRUE(memo->VScrollBar() && memo->VScrollBar()->Visible());
  struct Case {
    const char* name;
    UINT msg;
  };
  int position = 5;
  for (const Case c : {Case{"WM_NCCALCSIZE", WM_NCCALCSIZE}, Case{"CM_WININICHANGE", CM_WININICHANGE}}) {
    SCOPED_TRACE(c.name);
    Pump();
    // The memo scrolls without telling the editor.
    SetScrollPos(InnerMemo()->Handle(), SB_VERT, position, FALSE);
    ASSERT_NE(memo->VScrollBar()->Position(), position);
    RECT frame{0, 0, memo->Width(), memo->Height()};
    memo->Perform(c.msg, 0, reinterpret_cast<LPARAM>(&frame));
    Pump();
    EXPECT_EQ(memo->VScrollBar()->Position(), position);
    position += 5;
  }
}

}  // namespace
