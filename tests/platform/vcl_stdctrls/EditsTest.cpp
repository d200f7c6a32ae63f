// The edit and memo wrappers on the headless display: change events, limits, lines from files.
#include "Mask.h"
#include "StdCtl.h"
#include "StdCtrls.h"
#include "TempDir.h"
#include "platform/vcl/VclTestUtil.h"

#include <cstdio>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class EditsTest : public TVclTest {
public:
  TForm* NewForm() {
    auto* f = CreateForm<TForm>(Application);
    f->SetPosition(poDesigned);
    f->SetBounds(40, 40, 500, 400);
    return f;
  }
  void Chord(UINT mod, UINT vk) {
    FDisplay.KeyDown(mod);
    FDisplay.Key(vk);
    FDisplay.KeyUp(mod);
    Pump();
  }
};

TEST_F(EditsTest, EditChangeEventsSelectionAndLimits) {
  TForm* f = NewForm();
  auto* e = new TEdit(f);
  e->SetParent(f);
  e->SetBounds(10, 10, 150, 21);
  e->SetText("made");  // before the window: given at creation, silent
  int changes = 0;
  e->SetOnChange([&](TObject* sender) {
    EXPECT_EQ(sender, e);
    ++changes;
  });
  f->Show();
  Pump();
  EXPECT_EQ(e->Text(), "made");
  EXPECT_EQ(changes, 0);
  e->SetFocus();
  Pump();
  e->SetSelStart(4);
  FDisplay.Type("up");
  Pump();
  EXPECT_EQ(e->Text(), "madeup");
  EXPECT_EQ(changes, 2);
  e->SetText("set in code");
  EXPECT_EQ(changes, 3);
  e->SetSelStart(4);
  e->SetSelLength(2);
  EXPECT_EQ(e->SelText(), "in");
  e->SetSelText("by");
  EXPECT_EQ(e->Text(), "set by code");
  EXPECT_EQ(changes, 4);
  EXPECT_TRUE(e->Modified());
  EXPECT_FALSE(e->CanUndo());  // a set in code leaves nothing to undo
  FDisplay.Type("!");
  Pump();
  EXPECT_EQ(e->Text(), "set by! code");
  e->Undo();
  EXPECT_EQ(e->Text(), "set by code");
  // the limit refuses typing beyond it; read-only refuses all typing
  e->Clear();
  e->SetMaxLength(3);
  FDisplay.Type("12345");
  Pump();
  EXPECT_EQ(e->Text(), "123");
  e->SetReadOnly(true);
  FDisplay.Key(VK_BACK);
  Pump();
  EXPECT_EQ(e->Text(), "123");
  e->SetReadOnly(false);
  FDisplay.Key(VK_BACK);
  Pump();
  EXPECT_EQ(e->Text(), "12");
  // re-creation keeps text, selection and still reports changes
  e->SelectAll();
  e->SetCharCase(ecUpperCase);
  EXPECT_EQ(e->Text(), "12");
  EXPECT_EQ(e->SelLength(), 2);
  changes = 0;
  FDisplay.Type("ab");
  Pump();
  EXPECT_EQ(e->Text(), "AB");
  EXPECT_EQ(changes, 2);
}

// A text set in code is a change whether or not the edit's window exists yet: a program that
// fills its fields before the form first shows hears of each, once, as it does later.
TEST_F(EditsTest, TextSetBeforeTheWindowExistsIsReportedOnce) {
  struct Case {
    const char* Name;
    std::function<TCustomEdit*(TForm*)> Make;
    const char* First;
    const char* Second;
  } cases[] = {
      {"edit", [](TForm* f) { return new TEdit(f); }, "one", "two"},
      {"masked edit",
       [](TForm* f) {
         auto* m = new TMaskEdit(f);
         m->SetEditMask("!00:00:00.000;1;_");
         return m;
       },
       "00:00:01.000", "00:00:02.000"},
      {"memo", [](TForm* f) { return new TMemo(f); }, "one\r\ntwo", "three"},
  };
  for (const Case& c : cases) {
    for (bool parented : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (parented ? " on a hidden form" : " without a parent"));
      TForm* f = NewForm();
      TCustomEdit* e = c.Make(f);
      if (parented) e->SetParent(f);
      int changes = 0;
      e->SetOnChange([&](TObject* sender) {
        EXPECT_EQ(sender, e);
        ++changes;
      });
      e->SetText(c.First);
      ASSERT_FALSE(e->HandleAllocated());
      EXPECT_EQ(changes, 1);
      e->SetText(c.First);  // the same text again is no change
      EXPECT_EQ(changes, 1);
      e->SetParent(f);
      f->Show();
      Pump();
      ASSERT_TRUE(e->HandleAllocated());
      EXPECT_EQ(changes, 1) << "the window made with the text reports nothing more";
      e->SetText(c.Second);
      EXPECT_EQ(changes, 2);
      delete f;
      Pump();
    }
  }
}

TEST_F(EditsTest, EditAnswersItsParentsColourRequest) {
  TForm* f = NewForm();
  auto* e = new TEdit(f);
  e->SetParent(f);
  e->SetBounds(10, 10, 150, 21);
  e->SetColor(clYellow);
  f->Show();
  Pump();
  EXPECT_EQ(ScreenAt(e, 140, 10), ColorToRGB(clYellow) & 0xFFFFFF);
}

TEST_F(EditsTest, MemoLinesFromAFileWithCrLfAndScrolling) {
  TempDir scratch;
  std::string path = scratch / "memo_lines.txt";
  {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 40; ++i) out << "row " << i << "\r\n";
  }
  TForm* f = NewForm();
  auto* m = new TMemo(f);
  m->SetParent(f);
  m->SetBounds(10, 10, 200, 120);
  m->SetScrollBars(ssVertical);
  m->SetReadOnly(true);
  int changes = 0;
  m->SetOnChange([&](TObject*) { ++changes; });
  f->Show();
  Pump();
  m->Lines()->Add("old");
  m->Lines()->LoadFromFile(path);  // replaces every line
  EXPECT_EQ(m->Lines()->Count(), 40);
  EXPECT_EQ(m->Lines()->Strings(0), "row 0");
  EXPECT_EQ(m->Lines()->Strings(39), "row 39");
  EXPECT_EQ(changes, 2);
  HWND h = m->Handle();
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(h, SB_VERT, &si);
  EXPECT_EQ(si.nMax, 39);  // no empty line after the final break
  EXPECT_GT(si.nPage, 1u);
  SendMessage(h, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(SendMessage(h, EM_GETFIRSTVISIBLELINE, 0, 0), static_cast<LRESULT>(si.nPage));
  GetScrollInfo(h, SB_VERT, &si);
  EXPECT_EQ(si.nPos, static_cast<int>(si.nPage));
  // the wheel scrolls too
  m->SetFocus();
  MoveTo(m, 50, 50);
  FDisplay.Wheel(-WHEEL_DELTA);
  Pump();
  EXPECT_EQ(SendMessage(h, EM_GETFIRSTVISIBLELINE, 0, 0), static_cast<LRESULT>(si.nPage) + 3);
  // lines edited in place, saved with CR LF
  m->Lines()->SetStrings(1, "changed");
  m->Lines()->Delete(0);
  EXPECT_EQ(m->Lines()->Strings(0), "changed");
  std::string out = scratch / "memo_saved.txt";
  m->Lines()->SaveToFile(out);
  std::ifstream in(out, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str().substr(0, 16), "changed\r\nrow 2\r\n");
  // The whole text in one go: every line with the list's line break.
  for (const char* lineBreak : {"\r\n", "\n"}) {
    m->Lines()->SetLineBreak(lineBreak);
    std::string joined;
    for (Integer i = 0; i < m->Lines()->Count(); ++i) joined += m->Lines()->Strings(i) + lineBreak;
    EXPECT_EQ(m->Lines()->Text(), joined);
  }
  m->Lines()->SetLineBreak("\r\n");
  m->SetCaretPos(TPoint{2, 3});
  EXPECT_EQ(m->CaretPos().y, 3);
  EXPECT_EQ(m->CaretPos().x, 2);
}

TEST_F(EditsTest, MemoTakesReturnsAndTabsOnlyWhenAskedTo) {
  TForm* f = NewForm();
  auto* m = new TMemo(f);
  m->SetParent(f);
  m->SetBounds(10, 10, 200, 120);
  auto* other = new TEdit(f);
  other->SetParent(f);
  other->SetBounds(10, 200, 100, 21);
  f->Show();
  Pump();
  m->SetFocus();
  Pump();
  FDisplay.Type("a");
  FDisplay.Key(VK_RETURN);
  FDisplay.Type("b");
  Pump();
  EXPECT_EQ(m->Lines()->Count(), 2);
  FDisplay.Key(VK_TAB);  // not wanted: moves the focus
  Pump();
  EXPECT_TRUE(other->Focused());
  m->SetWantTabs(true);
  m->SetFocus();
  Pump();
  FDisplay.Key(VK_TAB);
  Pump();
  EXPECT_TRUE(m->Focused());
  EXPECT_NE(m->Text().find('\t'), String::npos);
  // Without returns a plain Enter types nothing, even with no default button to take it; Ctrl+Enter
  // still breaks the line.
  m->SetWantReturns(false);
  m->SetText("a");
  m->SelectAll();
  FDisplay.Key(VK_END);
  FDisplay.Key(VK_RETURN);
  Pump();
  EXPECT_EQ(m->Lines()->Count(), 1);
  FDisplay.KeyDown(VK_CONTROL);
  FDisplay.Key(VK_RETURN);
  FDisplay.KeyUp(VK_CONTROL);
  FDisplay.Type("b");
  Pump();
  EXPECT_EQ(m->Lines()->Count(), 2);
}

}  // namespace

namespace {

// Setting all lines at once turns every kind of line break into CR LF in the window, and a final
// break makes no empty last line.
TEST_F(EditsTest, MemoTextSetAtOnceKeepsEveryLineWithCrLf) {
  struct TCase {
    const char* Set;
    const char* Window;
    Integer Count;
  } cases[] = {
      {"", "", 0},
      {"one", "one", 1},
      {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd", 4},
      {"a\r\n", "a", 1},
      {"a\r\n\r\n", "a\r\n", 1},
      {"\n", "", 0},
      {"\r\r\nx", "\r\n\r\nx", 3},
      {"a\n\rb", "a\r\n\r\nb", 3},
      {"\n\nlast\r", "\r\n\r\nlast", 3},
  };
  TForm* f = NewForm();
  auto* m = new TMemo(f);
  m->SetParent(f);
  m->SetBounds(10, 10, 200, 120);
  f->Show();
  Pump();
  for (const TCase& k : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(k.Set)));
    m->Lines()->SetText(k.Set);
    char buf[64] = {};
    GetWindowText(m->Handle(), buf, sizeof buf);
    EXPECT_EQ(std::string(buf), k.Window);
    EXPECT_EQ(m->Lines()->Count(), k.Count);
  }
}

}  // namespace
