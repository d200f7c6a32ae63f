#include "TextEditTestUtil.h"

#include "ActnList.h"
#include "ExtCtrls.h"
#include "Menus.h"
#include "StdCtl.h"
#include "Streaming.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "controls/foundation/DrawingTestUtil.h"

// Properties that publish a display format, as the numeric editors do.
class TFormatProperties : public TcxTextEditProperties {
  VC_DECLARE_CLASS(TFormatProperties, TcxTextEditProperties)
public:
  using TcxTextEditProperties::TcxTextEditProperties;
};

VC_IMPLEMENT_CLASS(TFormatProperties) {
  c.Property("DisplayFormat", [](const TFormatProperties& p) { return const_cast<TFormatProperties&>(p).DisplayFormat(); },
             &TFormatProperties::SetDisplayFormat);
}

namespace {

// Entry modes the published editor does not choose by itself.
class TModeProperties : public TcxTextEditProperties {
public:
  using TcxTextEditProperties::TcxTextEditProperties;
  TcxTextEntryMode mode = temFreeText;
  bool value = false;
  TcxTextEntryMode TextEntryMode() override { return HideCursor() ? temNoTyping : mode; }
  bool IsValueEditor() override { return value; }
  bool InsertsThousandSeparators(bool) override { return value; }
};

class TModeEdit : public TcxTextEdit {
public:
  using TcxTextEdit::TcxTextEdit;
  TcxCustomEditProperties* CreateProperties() override { return new TModeProperties(this); }
  TModeProperties* Props() { return static_cast<TModeProperties*>(Properties()); }
};

// Content offsets of 2 on the left and right.
class TOffsetViewData : public TcxCustomTextEditViewData {
public:
  using TcxCustomTextEditViewData::TcxCustomTextEditViewData;
  TRect ButtonAreaMargins() override { return TRect{2, 1, 2, 3}; }
};

class TOffsetProperties : public TcxTextEditProperties {
public:
  using TcxTextEditProperties::TcxTextEditProperties;
  TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace, bool AFlag) override {
    auto* data = new TOffsetViewData(this, AStyle, AIsInplace);
    data->CreationFlag = AFlag;
    data->InitFromProperties();
    return data;
  }
};

class TOffsetEdit : public TcxTextEdit {
public:
  using TcxTextEdit::TcxTextEdit;
  TcxCustomEditProperties* CreateProperties() override { return new TOffsetProperties(this); }
};

class TextEditTest : public TTextEditTest {
public:
  void SetUp() override {
    TTextEditTest::SetUp();
    edit = Add<TModeEdit>(10, 10);
    Pump();
  }
  TModeEdit* edit = nullptr;
};

TEST_F(TextEditTest, NewEditorSizeAndText) {
  auto* e = new TcxTextEdit(form);
  e->AfterConstruction();
  EXPECT_EQ(e->Width(), 121);
  EXPECT_EQ(e->Height(), 21);
  e->SetParent(form);
  e->SetText("hello");
  EXPECT_EQ(e->Text(), "hello");
  EXPECT_EQ(VarToStr(e->EditValue()), "hello");
  EXPECT_EQ(Inner(e)->Text(), "hello");
}

// The published values of a new editor are left out of a stored form, and any other value is written
// and read back.
TEST_F(TextEditTest, StoredFormsKeepEveryPublishedValueOfTheEditor) {
  struct Case {
    const char* name;
    Int64 fresh;  // the value of a new editor
    Int64 other;
  } cases[] = {{"AutoSize", 1, 0}, {"BeepOnEnter", 1, 0}, {"ParentColor", 0, 1}, {"ParentFont", 1, 0}, {"TabStop", 1, 0}};
  // The editor's own lines of a stored form.
  auto editorLines = [](const String& layout) { return layout.substr(layout.find("object Edit1")); };
  auto newForm = [] {
    auto f = std::make_unique<TForm>(nullptr);
    f->AfterConstruction();
    return f;
  };
  if (!GetClass("TcxTextEdit")) RegisterClass(TcxTextEdit::StaticClass());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto stored = newForm();
    auto* e = new TcxTextEdit(stored.get());
    e->AfterConstruction();
    e->SetName("Edit1");
    e->SetParent(stored.get());
    ASSERT_EQ(GetOrdProp(e, c.name), c.fresh);
    EXPECT_EQ(editorLines(WriteComponentToText(stored.get())).find(String(c.name) + " ="), String::npos)
        << "a new editor's value";
    SetOrdProp(e, c.name, c.other);
    const String layout = WriteComponentToText(stored.get());
    auto read = newForm();
    ReadComponentFromText(layout, read.get());
    auto* back = dynamic_cast<TcxTextEdit*>(read->FindComponent("Edit1"));
    ASSERT_NE(back, nullptr) << layout;
    EXPECT_EQ(GetOrdProp(back, c.name), c.other) << layout;
  }
}

// A descendant that gives its inner edit a look of its own after the editor's.
class TOwnLookEdit : public TcxTextEdit {
public:
  using TcxTextEdit::TcxTextEdit;
  void UpdateInnerEditLook() override {
    TcxTextEdit::UpdateInnerEditLook();
    ++updates;
    if (InnerControl()) InnerControl()->SetColor(clYellow);
  }
  int updates = 0;
};

// Each recalculation of the editor ends with the inner edit's look, as a descendant extends it.
TEST_F(TextEditTest, EveryRecalculationEndsWithTheInnerEditsLook) {
  auto* e = Add<TOwnLookEdit>(10, 60);
  Pump();
  struct Step {
    const char* what;
    std::function<void()> run;
  } steps[] = {{"style colour", [&] { e->Style()->SetColor(clAqua); }},
               {"focus", [&] { Focus(e); }},
               {"recalculation", [&] { e->RefreshAtCursor(false); }}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    e->updates = 0;
    s.run();
    Pump();
    EXPECT_GT(e->updates, 0);
    EXPECT_EQ(e->InnerControl()->Color(), clYellow);
  }
}

// A text editor that counts the properties' notifications it gets while being read from a stream.
class TReadEdit : public TcxTextEdit {
public:
  using TcxTextEdit::TcxTextEdit;
  void PropertiesChanged(TObject* Sender) override {
    if (ComponentState().Contains(csReading)) ++whileReading;
    TcxTextEdit::PropertiesChanged(Sender);
  }
  int whileReading = 0;
};

// Properties read from a stream reach the editor once it is loaded, not for each value read.
// The editor's picture tells whether its inner edit shows and where it lies.
TEST_F(TextEditTest, TheViewInfoKnowsTheInnerEditAndItsPlace) {
  auto* e = Add<TcxTextEdit>(10, 10);
  e->SetBounds(10, 10, 150, 40);
  Pump();
  for (bool visible : {true, false}) {
    SCOPED_TRACE(visible ? "shown" : "hidden");
    Inner(e)->SetVisible(visible);
    e->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(e->ViewInfo()->HasInnerEdit, visible);
    EXPECT_EQ(e->ViewInfo()->InnerEditRect, Inner(e)->BoundsRect());
  }
}

TEST_F(TextEditTest, PropertiesReadFromAStreamReachTheEditorOnceLoaded) {
  auto* e = Add<TReadEdit>(10, 60);
  Pump();
  ReadComponentFromText("object Streamed\n  Properties.ReadOnly = True\n  Properties.MaxLength = 4\nend\n", e);
  Pump();
  EXPECT_EQ(e->whileReading, 0);
  EXPECT_TRUE(Inner(e)->ReadOnly());
  e->Properties()->SetReadOnly(false);
  EXPECT_FALSE(Inner(e)->ReadOnly()) << "the editor still follows its properties afterwards";
}

// Made read-only while the user types, the editor takes nothing from the typed text; made writable
// again before the focus leaves, the typed text is still there to be taken, unless the program
// gave the editor a value meanwhile.
TEST_F(TextEditTest, TypedTextOutlastsAReadOnlySpell) {
  struct Case {
    const char* name;
    bool writableBeforeLeaving;
    const char* setMeanwhile;  // a value the program gives while read-only, or none
    const char* shownOnReturn, *valueAfterLeaving;
  } cases[] = {
      {"writable again", true, nullptr, "stored typed", "stored typed"},
      {"left while read-only", false, nullptr, nullptr, "stored"},
      {"a value set meanwhile", true, "given", "given", "given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit->Properties()->SetReadOnly(false);
    edit->SetEditValue(Variant("stored"));
    Focus(edit);
    Key(VK_END);
    Type(" typed");
    ASSERT_EQ(edit->Text(), "stored typed");
    edit->Properties()->SetReadOnly(true);
    EXPECT_EQ(edit->Text(), "stored typed") << "what was typed stays in sight";
    EXPECT_FALSE(edit->IsChangedSinceEnter()) << "a read-only editor holds no change of its own";
    if (c.setMeanwhile) edit->SetEditValue(Variant(c.setMeanwhile));
    if (c.writableBeforeLeaving) {
      edit->Properties()->SetReadOnly(false);
      EXPECT_EQ(edit->Text(), c.shownOnReturn);
    }
    Focus(other);
    EXPECT_EQ(VarToStr(edit->EditValue()), c.valueAfterLeaving);
  }
}

// The editor asks for the input method its properties name, as its inner edit does.
TEST_F(TextEditTest, TheEditorTakesTheInputMethodOfItsProperties) {
  auto* e = Add<TcxTextEdit>(10, 60);
  struct {
    TImeMode mode;
    const char* name;
  } cases[] = {{imHira, "kana"}, {imDisable, ""}, {imDontCare, "other"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e->Properties()->SetImeMode(c.mode);
    e->Properties()->SetImeName(c.name);
    EXPECT_EQ(e->ImeMode(), c.mode);
    EXPECT_EQ(e->ImeName(), c.name);
    EXPECT_EQ(e->InnerTextEdit()->ReadImeMode(), c.mode);
  }
}

// A stored layout may name the input method and the dock events of the editor itself.
TEST_F(TextEditTest, ALayoutNamingTheInputMethodAndTheDockEventsLoads) {
  for (const char* name : {"ImeMode", "ImeName", "OnEndDock", "OnStartDock"})
    EXPECT_TRUE(IsPublishedProp(TcxTextEdit::StaticClass(), name)) << name;
  auto* e = Add<TcxTextEdit>(10, 60);
  Pump();
  EXPECT_NO_THROW(ReadComponentFromText(
      "object Streamed: TcxTextEdit\n  ImeMode = imClose\n  ImeName = 'kana'\n  Text = 'read'\nend\n", e));
  EXPECT_EQ(e->Text(), "read");
}

// Something dragged over the text reaches the editor's own drag events, in the editor's coordinates.
TEST_F(TextEditTest, ADragOverTheTextIsOneOverTheEditor) {
  auto* source = new TPanel(form);
  source->SetParent(form);
  source->SetBounds(200, 120, 60, 40);
  source->SetDragMode(dmAutomatic);
  Pump();
  std::vector<std::string> seen;
  edit->SetOnDragOver([&](TObject* Sender, TObject*, Integer X, Integer Y, TDragState, bool& Accept) {
    if (Sender != edit) return;
    if (seen.empty() || seen.back().rfind("over ", 0) != 0) seen.push_back("");
    seen.back() = "over " + std::to_string(X) + "," + std::to_string(Y);  // the last move's
    Accept = true;
  });
  edit->SetOnDragDrop([&](TObject* Sender, TObject*, Integer X, Integer Y) {
    if (Sender == edit) seen.push_back("drop " + std::to_string(X) + "," + std::to_string(Y));
  });
  TPoint from = source->ClientToScreen(TPoint{20, 20});
  TPoint inner = Inner(edit)->ClientToScreen(TPoint{30, 5});
  TPoint at = edit->ScreenToClient(inner);
  FDisplay.MoveMouse(from.x, from.y);
  FDisplay.Press();
  Pump();
  for (int i = 1; i <= 8; ++i) {
    FDisplay.MoveMouse(from.x + (inner.x - from.x) * i / 8, from.y + (inner.y - from.y) * i / 8);
    Pump();
  }
  FDisplay.Release();
  Pump();
  const std::string where = std::to_string(at.x) + "," + std::to_string(at.y);
  EXPECT_EQ(seen, (std::vector<std::string>{"over " + where, "drop " + where}));
}

// An editor that drags by itself starts the drag at the press on its text as on its frame: a move
// short of the drag threshold already drops it where it is let go, unless the mouse settings ask
// every drag to wait for the threshold.
TEST_F(TextEditTest, AnAutomaticDragStartsAtThePressOnTheText) {
  edit->SetDragMode(dmAutomatic);
  int drops = 0;
  edit->SetOnDragOver([&](TObject*, TObject*, Integer, Integer, TDragState, bool& Accept) { Accept = true; });
  edit->SetOnDragDrop([&](TObject*, TObject*, Integer, Integer) { ++drops; });
  Pump();
  struct Case {
    const char* Name;
    TPoint At;  // on the screen
    bool Immediate;
    int Drops;
  };
  const TPoint text = Inner(edit)->ClientToScreen(TPoint{30, 5}), frame = edit->ClientToScreen(TPoint{1, 1});
  const Case cases[] = {{"text", text, true, 1}, {"frame", frame, true, 1}, {"text, waiting", text, false, 0},
                        {"frame, waiting", frame, false, 0}};
  const bool immediate = Mouse->DragImmediate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    drops = 0;
    Mouse->SetDragImmediate(c.Immediate);
    FDisplay.MoveMouse(c.At.x, c.At.y);
    FDisplay.Press();
    Pump();
    FDisplay.MoveMouse(c.At.x + 3, c.At.y + 1);
    Pump();
    FDisplay.Release();
    Pump();
    Mouse->SetDragImmediate(immediate);
    EXPECT_EQ(drops, c.Drops);
    EXPECT_FALSE(edit->Dragging());
  }
}

TEST_F(TextEditTest, ValueChangesOnlyOnValidation) {
  int changed = 0;
  edit->Properties()->OnEditValueChanged = [&](TObject*) { ++changed; };
  edit->SetEditValue(Variant("x"));
  EXPECT_EQ(changed, 1);
  Focus(edit);
  Key(VK_END);
  Key(VK_BACK);
  Type("abc");
  EXPECT_EQ(edit->Text(), "abc");
  EXPECT_EQ(VarToStr(edit->EditValue()), "x") << "typing leaves the value";
  EXPECT_EQ(changed, 1);
  Focus(other);
  EXPECT_EQ(VarToStr(edit->EditValue()), "abc");
  EXPECT_EQ(changed, 2) << "validation fires OnEditValueChanged once";

  // With ValidateOnEnter the value follows at Enter.
  edit->Properties()->SetValidateOnEnter(true);
  Focus(edit);
  Key(VK_END);
  Type("d");
  Key(VK_RETURN);
  EXPECT_EQ(VarToStr(edit->EditValue()), "abcd");
  EXPECT_EQ(changed, 3);
}

TEST_F(TextEditTest, ChangeFiresOnEveryKeystrokeOfAShownHiddenEditor) {
  // As the file list's destination editor is used: hidden, placed, shown, focused.
  auto* e = Add<TcxTextEdit>(0, 0);
  e->SetVisible(false);
  int changes = 0;
  e->Properties()->OnChange = [&](TObject*) { ++changes; };
  e->SetBounds(30, 60, 140, 21);
  e->SetVisible(true);
  Focus(e);
  Type("ab");
  EXPECT_EQ(changes, 2);
  Key(VK_BACK);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(e->Text(), "a");
}

TEST_F(TextEditTest, ListTextShowsOwnTextOnlyUnfocused) {
  edit->Props()->mode = temListText;
  edit->Properties()->LookupItems()->Add("Apple");
  edit->SetEditValue(Variant("pear"));
  EXPECT_EQ(edit->Text(), "pear");
  Focus(edit);
  EXPECT_EQ(edit->Text(), "");
  Focus(other);
  EXPECT_EQ(edit->Text(), "pear");
}

TEST_F(TextEditTest, HideCursorHidesTheInnerEditAndRefusesTyping) {
  edit->SetEditValue(Variant("abc"));
  edit->Properties()->SetHideCursor(true);
  Focus(edit);
  EXPECT_FALSE(edit->InnerEditShowsText());
  EXPECT_FALSE(edit->ViewInfo()->InnerEditPaints);
  EXPECT_EQ(edit->SelStart(), 0);
  EXPECT_EQ(edit->SelLength(), 0);
  edit->SetSelStart(2);
  edit->SetSelLength(1);
  EXPECT_EQ(Inner(edit)->SelStart(), 0) << "writing the selection does nothing";
  Type("zz");
  EXPECT_EQ(edit->Text(), "abc");
  // The hidden inner edit's window has an empty region: nothing of it shows.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(Inner(edit)->Handle(), rgn), ERROR);
  RECT box{};
  GetRgnBox(rgn, &box);
  EXPECT_EQ(box.right - box.left, 0);
  DeleteObject(rgn);
}

TEST_F(TextEditTest, ItemIndexClicksOnlyOnChange) {
  int clicks = 0;
  edit->SetOnClick([&](TObject*) { ++clicks; });
  for (const char* s : {"Apple", "apricot", "banana"}) edit->Properties()->LookupItems()->Add(s);
  struct Case {
    int index;
    int clicks;
    const char* text;
  };
  for (const Case c : {Case{1, 1, "apricot"}, Case{1, 1, "apricot"}, Case{2, 2, "banana"}, Case{-1, 3, ""}}) {
    edit->SetItemIndex(c.index);
    EXPECT_EQ(edit->ItemIndex(), c.index);
    EXPECT_EQ(clicks, c.clicks) << c.index;
    EXPECT_EQ(edit->Text(), c.text);
  }
}

TEST_F(TextEditTest, InnerEditIsOnePixelWiderThanTheOffsetsLeave) {
  auto* e = Add<TOffsetEdit>(10, 60, 104);  // single border of 2: client 100 wide
  e->RefreshAtCursor(false);
  const TRect& client = e->ViewInfo()->ClientRect;
  ASSERT_EQ(client.right - client.left, 100);
  EXPECT_EQ(Inner(e)->Width(), 97);
  EXPECT_EQ(Inner(e)->Left(), client.left + 2);
}

// The inner edit has no left margin and one pixel on the right: from its window's creation, and
// again after each change of size or font, whatever margins it was given in between.
TEST_F(TextEditTest, TheInnerEditHasNoLeftMarginAndOnePixelOnTheRight) {
  auto margins = [&] {
    const LRESULT m = SendMessage(Inner(edit)->Handle(), EM_GETMARGINS, 0, 0);
    return std::make_pair(LOWORD(m), HIWORD(m));
  };
  const std::pair<WORD, WORD> kept{0, 1};
  EXPECT_EQ(margins(), kept) << "a new window";
  SendMessage(Inner(edit)->Handle(), EM_SETMARGINS, EC_USEFONTINFO, 0);
  ASSERT_NE(margins(), kept);
  edit->SetWidth(edit->Width() + 20);
  EXPECT_EQ(margins(), kept) << "after a change of size";
  edit->Style()->Font()->SetColor(clRed);
  Pump();
  EXPECT_EQ(margins(), kept) << "after a change of font";
  Inner(edit)->RecreateWnd();
  EXPECT_EQ(margins(), kept) << "a re-created window";
}

TEST_F(TextEditTest, ThousandSeparatorsKeepTheCaretAfterTheDigit) {
  edit->Props()->value = true;
  Focus(edit);
  Type("1234");
  EXPECT_EQ(edit->Text(), "1,234");
  EXPECT_EQ(edit->SelStart(), 5);
  Key(VK_LEFT);
  Key(VK_LEFT);
  Type("5");
  EXPECT_EQ(edit->Text(), "12,534");
  EXPECT_EQ(edit->SelStart(), 4) << "after the 5, the separator moved before it";
}

TEST_F(TextEditTest, AFocusedNumberWithoutAFormatShowsInItsShortestForm) {
  edit->Props()->value = true;
  struct Case {
    Variant value;
    const char* focused;
    const char* unfocused;
  };
  const Case cases[] = {
      {Variant("1.50"), "1.5", "1.50"},
      {Variant("1234.500"), "1,234.5", "1234.500"},
      {Variant("0.10"), "0.1", "0.10"},
      {Variant(2.5), "2.5", "2.5"},
      {Variant("abc"), "abc", "abc"},
  };
  for (const Case& c : cases) {
    Focus(edit);
    edit->SetEditValue(c.value);
    EXPECT_EQ(edit->Text(), c.focused) << c.unfocused;
    Focus(other);
    EXPECT_EQ(edit->Text(), c.unfocused) << "without a display format the value shows as it is";
  }
}

// A value editor shown a value that is no number reports it in the text a program may translate.
TEST_F(TextEditTest, AValueThatIsNoNumberRaisesTheTranslatableConvertError) {
  TModeProperties p(nullptr);
  p.value = true;
  Variant shown;
  for (const char* text : {"Keine Zahl", ""}) {
    ReplaceResString(scxSEditNumericValueConvertError, text);
    String message;
    try {
      p.PrepareDisplayValue(VarArrayOf({Variant(1)}), shown, false);
    } catch (const EConvertError& e) {
      message = e.Message();
    }
    EXPECT_EQ(message, *text ? text : "Could not convert to numeric value");
  }
}

TEST_F(TextEditTest, WindowTextMessages) {
  edit->SetEditValue(Variant("abc"));
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(SendMessage(edit->Handle(), WM_GETTEXT, 1, reinterpret_cast<LPARAM>(buffer)), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(SendMessage(edit->Handle(), WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
  EXPECT_EQ(SendMessage(edit->Handle(), WM_GETTEXT, 3, reinterpret_cast<LPARAM>(buffer)), 2);
  EXPECT_STREQ(buffer, "ab");
  EXPECT_EQ(SendMessage(edit->Handle(), WM_GETTEXTLENGTH, 0, 0), 3);
  EXPECT_EQ(SendMessage(edit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("new")), 1);
  EXPECT_EQ(VarToStr(edit->EditValue()), "new");

  // A WM_SETTEXT sent while one is applied goes to the default procedure.
  int nested = 0;
  edit->Properties()->OnChange = [&](TObject*) {
    if (nested++ == 0) SendMessage(edit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("inner"));
  };
  SendMessage(edit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("outer"));
  EXPECT_EQ(edit->Text(), "outer") << "the nested text never reached the editor";
  edit->Properties()->OnChange = nullptr;
}

// The editor is freed before its window: a reader of the window text at the window's end (a hook
// on its destruction) still gets the text the editor showed, in full and cut to its buffer.
TEST_F(TextEditTest, TheWindowTextOutlivesTheEditor) {
  edit->SetEditValue(Variant("output folder"));
  const HWND h = edit->Handle();
  String whole, cut;
  LRESULT length = -1;
  HHOOK hook = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [&](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        const auto* s = reinterpret_cast<const CWPSTRUCT*>(lp);
        if (code >= 0 && s->hwnd == h && s->message == WM_DESTROY) {
          char buffer[32] = {};
          SendMessage(h, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
          whole = buffer;
          SendMessage(h, WM_GETTEXT, 7, reinterpret_cast<LPARAM>(buffer));
          cut = buffer;
          length = SendMessage(h, WM_GETTEXTLENGTH, 0, 0);
        }
        return CallNextHookEx(nullptr, code, wp, lp);
      },
      GetCurrentThreadId());
  delete edit;
  edit = nullptr;
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(whole, "output folder");
  EXPECT_EQ(cut, "output");
  EXPECT_EQ(length, 13);
}

TEST_F(TextEditTest, PasteIsCutToMaxLengthInCodePoints) {
  edit->Properties()->SetMaxLength(5);
  struct Case {
    const char* before;
    int caret;
    const char* clip;
    const char* expected;
  };
  const Case cases[] = {
      {"ab", 2, "cdefgh", "abcde"},
      {"ab", 2, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "ab\xC3\xA9\xC3\xA9\xC3\xA9"},  // three é fit
      {"xy", 0, "1234", "123xy"},  // the text after the caret stays, the insertion is cut
  };
  for (const Case& c : cases) {
    edit->SetEditValue(Variant(c.before));
    Focus(edit);
    edit->SelectRange(c.caret, 0);
    SetClipboardText(c.clip);
    SendMessage(Inner(edit)->Handle(), WM_PASTE, 0, 0);
    EXPECT_EQ(edit->Text(), c.expected) << c.clip;
  }
  // Text before the caret already longer than the limit: the paste is refused.
  edit->Properties()->SetMaxLength(0);
  edit->SetEditValue(Variant("abcdefg"));
  edit->Properties()->SetMaxLength(3);
  edit->SelectRange(7, 0);
  SetClipboardText("z");
  SendMessage(Inner(edit)->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(edit->Text(), "abcdefg");
}

TEST_F(TextEditTest, CutWithNothingSelectedChangesNothing) {
  edit->SetEditValue(Variant("abc"));
  Focus(edit);
  edit->SelectRange(1, 0);
  SetClipboardText("clip");
  SendMessage(Inner(edit)->Handle(), WM_CUT, 0, 0);
  EXPECT_EQ(edit->Text(), "abc");
  EXPECT_EQ(GetClipboardText(), "clip");
  edit->SelectRange(1, 1);
  SendMessage(Inner(edit)->Handle(), WM_CUT, 0, 0);
  EXPECT_EQ(edit->Text(), "ac");
  EXPECT_EQ(GetClipboardText(), "b");
  // Unfocused the cut goes through the value.
  Focus(other);
  edit->SelectRange(0, 1);
  edit->CutToClipboard();
  EXPECT_EQ(edit->Text(), "c");
  EXPECT_EQ(VarToStr(edit->EditValue()), "c");
}

}  // namespace

namespace {

TEST_F(TextEditTest, PropertySettersAndTexts) {
  auto* p = edit->Properties();
  p->SetMaxLength(-5);
  EXPECT_EQ(p->MaxLength(), 0);
  EXPECT_TRUE(p->AssignedTextValues()->MaxLength());

  p->SetEchoMode(eemPassword);
  EXPECT_EQ(p->DisplayTextOfValue(Variant("abc"), true), "***");
  p->SetPasswordChar('#');
  EXPECT_EQ(p->DisplayTextOfValue(Variant("\xC3\xA9"), true), "##") << "one mark per byte";
  p->SetEchoMode(eemNormal);
  EXPECT_EQ(p->DisplayTextOfValue(Variant("abc"), true), "abc");

  struct Case {
    TcxTextEntryMode mode;
    TEditCharCase charCase;
    const char* text;
    bool accepted;
    const char* stored;
  };
  p->LookupItems()->Add("Apple");
  const Case cases[] = {
      {temListText, ecNormal, "APPLE", true, "APPLE"},
      {temListText, ecLowerCase, "APPLE", true, "apple"},
      {temListText, ecNormal, "pear", false, "pear"},
      {temListOnly, ecNormal, "pear", false, "pear"},
      {temFreeText, ecUpperCase, "pear", true, "PEAR"},
      {temListText, ecNormal, "", true, ""},
  };
  for (const Case& c : cases) {
    edit->Props()->mode = c.mode;
    p->SetCharCase(c.charCase);
    Variant v(c.text);
    EXPECT_EQ(p->AcceptText(v, false), c.accepted) << c.text;
    EXPECT_EQ(VarToStr(v), c.stored) << c.text;
  }
}

TEST_F(TextEditTest, ValueBoundRules) {
  auto* p = edit->Properties();
  struct Case {
    bool minAssigned, maxAssigned;
    double min, max;
    bool minActive, maxActive;
  };
  const Case cases[] = {
      {false, false, 0, 0, false, false},
      {true, true, 1, 5, true, true},
      {false, true, 0, 5, false, true},
      {true, false, 3, 0, true, false},
      {true, true, 5, 1, false, false},
  };
  for (const Case& c : cases) {
    p->AssignedValues()->SetMinValue(false);
    p->AssignedValues()->SetMaxValue(false);
    if (c.minAssigned) p->SetMinValue(c.min);
    if (c.maxAssigned) p->SetMaxValue(c.max);
    p->AssignedValues()->SetMinValue(c.minAssigned);
    p->AssignedValues()->SetMaxValue(c.maxAssigned);
    EXPECT_EQ(p->IsValueBoundActive(0), c.minActive) << c.min << " " << c.max;
    EXPECT_EQ(p->IsValueBoundActive(1), c.maxActive) << c.min << " " << c.max;
  }
}

TEST(TextEditRoutines, ThousandSeparators) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"1234", "1,234"},         {"-12", "-12"},
      {"1234E5", "1,234E5"},     {" -1234567.891E5 ", " -1,234,567.891E5 "},
      {"1,2,3,4", "1,234"},      {"123", "123"},
      {"1234567", "1,234,567"},  {"", ""},
  };
  for (const Case& c : cases) {
    String t = c.in;
    InsertThousandSeparators(t);
    EXPECT_EQ(t, c.out) << c.in;
  }
  EXPECT_TRUE(IsFloatText("1,234.5"));
  EXPECT_FALSE(IsFloatText("1,2a"));
  EXPECT_FALSE(IsFloatText(","));
}

TEST_F(TextEditTest, AssignedEmptyDisplayFormatIsStreamedAsAFlag) {
  auto stored = [](TcxCustomTextEditProperties& p, const char* name) {
    TObject* owner = std::string(name) == "DisplayFormat" ? static_cast<TObject*>(p.AssignedTextValues()) : &p;
    return IsStoredProp(owner, GetPropInfo(owner, name));
  };
  TFormatProperties p(nullptr);
  EXPECT_FALSE(stored(p, "DisplayFormat"));
  p.SetDisplayFormat("");
  EXPECT_TRUE(stored(p, "DisplayFormat")) << "an assigned empty format keeps its flag";
  p.SetDisplayFormat("0.00");
  EXPECT_FALSE(stored(p, "DisplayFormat")) << "a format of its own is streamed instead";
  EXPECT_EQ(p.DisplayFormat(), "0.00");
  TcxTextEditProperties plain(nullptr);
  plain.SetDisplayFormat("");
  EXPECT_FALSE(stored(plain, "DisplayFormat")) << "a class without a published DisplayFormat keeps no flag";
}

TEST_F(TextEditTest, RightAtTheEndReachesTheFollowUp) {
  std::vector<Word> followUps;
  edit->OnKeyFollowUp = [&](TObject*, Word& key, TShiftState) { followUps.push_back(key); };
  edit->SetEditValue(Variant("ab"));
  Focus(edit);
  edit->SelectRange(2, 0);
  Key(VK_RIGHT);
  ASSERT_EQ(followUps.size(), 1u);
  EXPECT_EQ(followUps[0], VK_RIGHT);
  edit->SelectRange(0, 0);
  Key(VK_RIGHT);
  EXPECT_EQ(followUps.size(), 1u) << "a moving caret is the edit's";
  EXPECT_EQ(edit->SelStart(), 1);
}

// A menu request over the text reaches the editor's handler once; a hosted editor keeps it from its
// host, a plain one hands it on to its form once.
TEST_F(TextEditTest, AMenuRequestOverTheTextReachesEachHandlerOnce) {
  int formHandler = 0;
  form->SetOnContextPopup([&](TObject*, TPoint, bool& handled) {
    ++formHandler;
    handled = true;
  });
  struct Case {
    bool inplace;
    int form;
  };
  for (const Case c : {Case{true, 0}, Case{false, 1}}) {
    SCOPED_TRACE(c.inplace ? "in place" : "on its own");
    auto* e = new TModeEdit(form, c.inplace);
    e->AfterConstruction();
    e->SetParent(form);
    e->SetBounds(10, 60, 150, 21);
    Pump();
    int own = 0;
    e->SetOnContextPopup([&](TObject*, TPoint, bool&) { ++own; });
    formHandler = 0;
    const TPoint at = Inner(e)->ClientToScreen(TPoint{10, 5});
    FDisplay.MoveMouse(at.x, at.y);
    FDisplay.Press(VK_RBUTTON);
    Pump();
    FDisplay.Release(VK_RBUTTON);
    Pump();
    EXPECT_EQ(own, 1);
    EXPECT_EQ(formHandler, c.form);
    delete e;
    Pump();
  }
}

TEST_F(TextEditTest, EnterAndTabNeverReachThePlatformEdit) {
  std::vector<char> reached;
  Inner(edit)->SetOnKeyPress([&](TObject*, char& key) { reached.push_back(key); });
  Focus(edit);
  edit->SetBeepOnEnter(false);
  int beeps = FDisplay.Beeps();
  Key(VK_RETURN);
  EXPECT_TRUE(reached.empty());
  EXPECT_EQ(FDisplay.Beeps(), beeps) << "a swallowed Enter is silent";
  edit->SetBeepOnEnter(true);
  beeps = FDisplay.Beeps();
  Key(VK_RETURN);
  EXPECT_EQ(reached, std::vector<char>{'\r'});
  EXPECT_EQ(FDisplay.Beeps(), beeps + 1) << "the single-line platform edit beeps on Enter";
  EXPECT_EQ(edit->Text(), "") << "and takes nothing in";
  reached.clear();
  SendMessage(Inner(edit)->Handle(), WM_CHAR, '\t', 0);
  EXPECT_TRUE(reached.empty());
  Type("a");
  EXPECT_EQ(reached, std::vector<char>{'a'});
}

// A Tab is taken from the platform edit but still told to the editor's own key handlers, as no key.
TEST_F(TextEditTest, ATabReachesTheEditorsKeyHandlersAsNoKey) {
  std::vector<int> pressed, released;
  edit->SetOnKeyPress([&](TObject*, char& key) { pressed.push_back(key); });
  edit->SetOnKeyUp([&](TObject*, Word& key, TShiftState) { released.push_back(key); });
  Focus(edit);
  SendMessage(Inner(edit)->Handle(), WM_CHAR, '\t', 0);
  SendMessage(Inner(edit)->Handle(), WM_KEYUP, VK_TAB, 0);
  EXPECT_EQ(pressed, std::vector<int>{0});
  EXPECT_EQ(released, std::vector<int>{0});
  EXPECT_EQ(edit->Text(), "") << "the Tab typed nothing";
  SendMessage(Inner(edit)->Handle(), WM_CHAR, 'a', 0);
  SendMessage(Inner(edit)->Handle(), WM_KEYUP, 'A', 0);
  EXPECT_EQ(pressed, (std::vector<int>{0, 'a'}));
  EXPECT_EQ(released, (std::vector<int>{0, 'A'}));
}

// A shortcut of the editor's popup menu runs its command once per key, whether the menu is the
// editor's or its form's; other keys still type.
TEST_F(TextEditTest, APopupMenuShortCutRunsItsCommandOncePerKey) {
  auto* menu = new TPopupMenu(form);
  auto* item = new TMenuItem(menu);
  item->SetCaption("Clear");
  item->SetShortCut(ShortCut('K', TShiftState{ssCtrl}));
  int clicks = 0;
  item->SetOnClick([&](TObject*) { ++clicks; });
  menu->Items()->Add(item);
  edit->SetPopupMenu(menu);
  Focus(edit);
  Key('K', true);
  EXPECT_EQ(clicks, 1);
  Key('K', true);
  EXPECT_EQ(clicks, 2);
  Type("k");
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(edit->Text(), "k");
}

TEST_F(TextEditTest, UpAndDownNeverReachASingleLineEdit) {
  std::vector<Word> reached;
  Inner(edit)->SetOnKeyDown([&](TObject*, Word& key, TShiftState) { reached.push_back(key); });
  edit->SetEditValue(Variant("abc"));
  Focus(edit);
  for (Word k : {VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT}) Key(k);
  EXPECT_TRUE(reached.empty());
  Key(VK_HOME);
  Key(VK_END);
  EXPECT_EQ(reached, (std::vector<Word>{VK_HOME, VK_END}));
}

TEST_F(TextEditTest, MultiByteCharacterHoldsTheSelectionUntilItsLastByte) {
  edit->SetEditValue(Variant("ab"));
  Focus(edit);
  HWND h = Inner(edit)->Handle();
  struct Case {
    bool completed;
    int selStartAfter;
  };
  for (const Case c : {Case{false, 3}, Case{true, 1}}) {
    edit->SetEditValue(Variant("ab"));
    edit->SelectRange(1, 0);
    SendMessage(h, WM_CHAR, 0xC3, 0);
    IcxInnerTextEdit* helper = edit->InnerTextEdit();
    EXPECT_EQ(helper->ReadPendingImeChar(), "\xC3");
    if (c.completed) {
      // As a completion leaves it: the typed part's caret is written while the byte is pending.
      edit->SetAutoCompleteSelected(true);
    }
    helper->WriteSelStart(1);
    EXPECT_EQ(Inner(edit)->SelStart(), 1) << "the platform edit is untouched while bytes are pending";
    EXPECT_EQ(helper->ReadSelStart(), 1);
    SendMessage(h, WM_CHAR, 0xA9, 0);
    EXPECT_EQ(edit->Text(), "a\xC3\xA9" "b");
    EXPECT_EQ(Inner(edit)->SelStart(), c.selStartAfter) << c.completed;
    EXPECT_TRUE(helper->ReadPendingImeChar().empty());
  }
}

// A lead byte whose character never ends (a single-byte character set's letter, a sequence cut
// short) leaves nothing pending: the selection read and written is the window's.
TEST_F(TextEditTest, AnUnfinishedCharacterGivesTheSelectionBack) {
  edit->SetEditValue(Variant("ab"));
  Focus(edit);
  const HWND h = Inner(edit)->Handle();
  IcxInnerTextEdit* helper = edit->InnerTextEdit();
  const std::vector<std::vector<unsigned char>> cases = {{0xE9, 'x'}, {0xF0, 0x9F, 'y'}, {0xC3, 0xC3, 0xA9}};
  for (const auto& bytes : cases) {
    SCOPED_TRACE(int(bytes.front()));
    edit->SetEditValue(Variant("ab"));
    edit->SelectRange(1, 0);
    for (unsigned char b : bytes) SendMessage(h, WM_CHAR, b, 0);
    EXPECT_TRUE(helper->ReadPendingImeChar().empty());
    EXPECT_EQ(helper->ReadSelStart(), Inner(edit)->SelStart());
    helper->WriteSelStart(0);
    EXPECT_EQ(Inner(edit)->SelStart(), 0) << "a caret written reaches the window";
  }
}

TEST_F(TextEditTest, FocusingClickSwitchesAlignmentThenDoubleClicks) {
  edit->Properties()->Alignment()->SetHorz(taRightJustify);
  edit->SetEditValue(Variant("text"));
  Pump();
  EXPECT_EQ(Inner(edit)->InnerAlignment(), taRightJustify);
  int doubles = 0;
  edit->SetOnDblClick([&](TObject*) { ++doubles; });
  ClickAt(Inner(edit), 5, 5);
  EXPECT_EQ(Inner(edit)->InnerAlignment(), taLeftJustify);
  EXPECT_TRUE(Inner(edit)->FocusClick());
  EXPECT_TRUE(Inner(edit)->DblClickTimerRunning());
  ClickAt(Inner(edit), 5, 5);
  EXPECT_EQ(doubles, 1) << "the second click within the double-click time is a double-click";
  Focus(other);
  EXPECT_EQ(Inner(edit)->InnerAlignment(), taRightJustify);
}

// The inner window is made again for the text it already shows (a first showing, the alignment
// switch of a focusing click): no change is reported and the editor stays unmodified.
TEST_F(TextEditTest, AWindowMadeForTheSameTextIsNoChange) {
  int changes = 0;
  auto* later = new TModeEdit(form);
  later->AfterConstruction();
  later->SetEditValue(Variant("abc"));
  later->Properties()->OnChange = [&](TObject*) { ++changes; };
  later->SetParent(form);
  later->SetBounds(10, 60, 150, 21);
  Pump();
  ASSERT_TRUE(Inner(later)->HandleAllocated());
  EXPECT_EQ(later->Text(), "abc");
  EXPECT_EQ(changes, 0) << "first showing";

  edit->Properties()->Alignment()->SetHorz(taRightJustify);
  edit->SetEditValue(Variant("text"));
  edit->Properties()->OnChange = [&](TObject*) { ++changes; };
  Pump();
  const HWND before = Inner(edit)->Handle();
  ClickAt(Inner(edit), 5, 5);
  ASSERT_NE(Inner(edit)->Handle(), before) << "the click re-made the window";
  EXPECT_EQ(changes, 0) << "focusing click";
  EXPECT_FALSE(edit->ModifiedFlag());
  Focus(other);
  EXPECT_EQ(changes, 0) << "leaving";
  EXPECT_EQ(edit->Text(), "text");
  Focus(edit);
  Type("x");
  EXPECT_EQ(changes, 1) << "typing still reports";
  delete later;
}

// Activated in place the caret starts at the beginning (the whole text selected with AutoSelect);
// activated by a key the inner edit takes the focus message it missed while the key was replayed,
// and keeps the caret after the typed key.
TEST_F(TextEditTest, InPlaceActivationPlacesTheCaretAndFocusesTheInnerEdit) {
  for (bool autoSelect : {false, true}) {
    auto* inplace = new TModeEdit(form, true);
    inplace->AfterConstruction();
    inplace->SetParent(form);
    inplace->SetBounds(10, 60, 150, 21);
    inplace->Properties()->SetAutoSelect(autoSelect);
    inplace->SetEditValue(Variant("hello"));
    Pump();
    inplace->SetSelStart(4);
    inplace->Activate();
    Pump();
    EXPECT_EQ(inplace->SelStart(), 0) << autoSelect;
    EXPECT_EQ(inplace->SelLength(), autoSelect ? 5 : 0) << autoSelect;
    delete inplace;
    Pump();
  }
  auto* inplace = new TModeEdit(form, true);
  inplace->AfterConstruction();
  inplace->SetParent(form);
  inplace->SetBounds(10, 60, 150, 21);
  inplace->SetEditValue(Variant("hello"));
  Pump();
  inplace->ActivateByKey('k');
  Pump();
  EXPECT_EQ(inplace->Text(), "k");
  EXPECT_EQ(inplace->SelStart(), 1);
  EXPECT_EQ(inplace->SelLength(), 0) << "the late focus message selects nothing";
  const HWND innerWnd = Inner(inplace)->Handle();
  EXPECT_TRUE(HideCaret(innerWnd)) << "the inner edit has its caret";
  ShowCaret(innerWnd);
  Type("x");
  EXPECT_EQ(inplace->Text(), "kx");
  delete inplace;
  Pump();
}

// While an edit is being started (OnEditing runs), the editor reports that it switches its edit mode.
TEST_F(TextEditTest, EditingEventRunsWhileSwitchingEditMode) {
  std::vector<bool> switching;
  edit->OnEditing = [&](TObject*, bool& canEdit) {
    switching.push_back(edit->IsSwitchingEditMode());
    canEdit = true;
  };
  Focus(edit);
  Type("a");
  EXPECT_EQ(switching, (std::vector<bool>{true}));
  EXPECT_FALSE(edit->IsSwitchingEditMode());
}

// An Escape that reverts the value uses up a pending swallow of the next Enter or Escape, so
// the Enter after it reaches the editor.
TEST_F(TextEditTest, EscapeThatRevertsEndsThePendingSwallow) {
  edit->SetEditValue(Variant("old"));
  Focus(edit);
  Type("x");
  ASSERT_NE(edit->Text(), "old");
  edit->SwallowNextEnterOrEscape = true;
  Key(VK_ESCAPE);
  EXPECT_EQ(edit->Text(), "old");
  EXPECT_FALSE(edit->SwallowNextEnterOrEscape);
}

// A transparent editor shows its parent around the text instead of a frame of its own colour.
TEST_F(TextEditTest, ATransparentEditorShowsItsParent) {
  form->SetColor(clRed);
  edit->Style()->SetColor(clWhite);
  edit->SetEditValue(Variant("output"));
  for (bool transparent : {false, true}) {
    edit->Properties()->SetTransparent(transparent);
    edit->Invalidate();
    Pump();
    const TRasterImage shot = ScreenImageOf(FDisplay, edit);
    if (const char* dir = std::getenv("VC_SHOT_DIR")) {
      std::vector<uint8_t> png;
      EncodePNG(shot, png);
      const std::string path = std::string(dir) + "/transparent-" + std::to_string(transparent) + ".png";
      if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
      }
    }
    const TRect client = edit->ViewInfo()->ClientRect;
    int red = 0;
    for (int x = client.left; x < client.right; ++x)
      red += (shot.At(x, client.top) & 0xFFFFFF) == 0xFF0000u;  // the row above the inner edit
    EXPECT_EQ(red > (client.right - client.left) / 2, transparent) << red;
  }
}

class TextViewLayoutTest : public TTextEditTest {
public:
  void SetUp() override {
    TTextEditTest::SetUp();
    style = std::make_unique<TcxEditStyle>(nullptr, false, nullptr, csNormalIndex);
    style->SetTransparentBorder(false);
    style->SetBorderStyle(ebsNone);
    props.Alignment()->SetVert(taVCenter);
    line = TextHeightInFont(style->ActualFont(), "Zg");
  }
  void TearDown() override {
    style.reset();
    TTextEditTest::TearDown();
  }
  // An in-place cell that may wrap a single-line text into rows.
  void Calc(const String& text, Integer w, Integer h, TPoint at = {0, 0}) {
    std::unique_ptr<TcxCustomEditViewData> data(props.CreateViewData(style.get(), true));
    data->PaintOptions = 2;
    info.DisplayedText = text;
    data->Calculate(sheet.Canvas(), TRect{at.x, at.y, at.x + w, at.y + h}, TPoint{-1, -1}, 0, {}, &info, false);
  }
  TcxTextEditProperties props{nullptr};
  std::unique_ptr<TcxEditStyle> style;
  TcxCustomTextEditViewInfo info;
  TPixelSheet sheet{200, 100};
  Integer line = 0;
};

// A single-line text goes into rows only when it does not fit the width, and rows that do not
// all fit the height start at the top; a hint shows only for text that is not seen whole.
TEST_F(TextViewLayoutTest, RowsOnlyWhenNeededAndHintsOnlyForCutText) {
  const String longText = "convert every clip";
  const Integer width = TextWidthInFont(style->ActualFont(), longText) * 2 / 3;
  struct Case {
    String text;
    Integer w, h;
    bool rows, centred, hint;
  } cases[] = {
      {"clip", width, line * 3, false, true, false},
      {longText, width * 2, line * 3, false, true, false},
      {longText, width, line * 3, true, true, false},
      {longText, width, line + 2, true, false, true},
  };
  for (const Case& c : cases) {
    Calc(c.text, c.w, c.h);
    const String what = c.text + " " + std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_EQ((info.TextFlags & tofWordBreak) != 0, c.rows) << what;
    EXPECT_EQ((info.TextFlags & tofSingleLine) != 0, !c.rows) << what;
    EXPECT_EQ((info.TextFlags & tofVCenter) != 0, c.centred) << what;
    TRect r{0, 0, 0, 0};
    bool multi = false;
    String hint;
    EXPECT_EQ(info.QueryHint(TPoint{2, 2}, TRect{0, 0, 0, 0}, r, multi, hint), c.hint) << what;
    if (c.hint) {
      EXPECT_EQ(hint, c.text);
      EXPECT_EQ(multi, c.rows);
    }
  }
  Calc(longText, width / 2, line);
  TRect r{0, 0, 0, 0};
  bool multi = false;
  String hint;
  EXPECT_TRUE(info.QueryHint(TPoint{2, 2}, TRect{0, 0, 0, 0}, r, multi, hint)) << "a row wider than the cell";
}

// A cell calculated away from the corner answers the hint on its own cut text, in the coordinates
// it was calculated in and moved by where it lies in its control.
TEST_F(TextViewLayoutTest, AHintComesFromTheCutTextWhereverTheCellLies) {
  const String text = "convert every clip";
  const Integer width = TextWidthInFont(style->ActualFont(), text) / 2;
  auto moved = [](TRect r, TPoint by) { return TRect{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; };
  const TPoint origins[] = {{0, 0}, {5, 7}};
  for (const TPoint origin : origins) {
    Calc(text, width, line + 2, TPoint{10, 20});
    info.Origin = origin;
    const TRect tb = info.TextBounds;
    const String what = std::to_string(origin.x) + "," + std::to_string(origin.y);
    ASSERT_GE(tb.left, 10) << what;
    TRect r{0, 0, 0, 0};
    bool multi = false;
    String hint;
    ASSERT_TRUE(info.QueryHint(TPoint{tb.left + 2 + origin.x, tb.top + 2 + origin.y}, TRect{0, 0, 0, 0}, r, multi,
                               hint))
        << what << " on the text";
    EXPECT_EQ(hint, text) << what;
    EXPECT_EQ(r, moved(tb, origin)) << what;
    EXPECT_FALSE(info.QueryHint(TPoint{tb.left + 2 + origin.x, tb.bottom + 2 + origin.y}, TRect{0, 0, 0, 0}, r,
                                multi, hint))
        << what << " below the text";
    // a caller's area in the control's coordinates limits the test area
    EXPECT_FALSE(info.QueryHint(TPoint{tb.left + 2 + origin.x, tb.top + 2 + origin.y},
                                moved(TRect{tb.left + 4, tb.top, tb.right, tb.bottom}, origin), r, multi, hint))
        << what << " left of the caller's area";
  }
}

// Asked for a width, the content size has as many lines as the text needs there, up to the
// row limit.
TEST_F(TextViewLayoutTest, ContentSizeAtAWidthCountsTheRows) {
  const String text = "convert every clip of the list to the chosen format";
  auto size = [&](const String& t, Integer rows, Integer width) {
    return props.EditSizeOf(sheet.Canvas(), style.get(), true, Variant(t), TcxEditSizeParams{-1, rows, width});
  };
  const Integer narrow = TextWidthInFont(style->ActualFont(), "convert every") + 8;
  const TSize one = size("clip", 0, narrow);
  EXPECT_EQ(one.cx, narrow);
  const TSize limited = size(text, 2, narrow);
  EXPECT_EQ(limited.cx, narrow);
  EXPECT_EQ(limited.cy, one.cy + line);
  EXPECT_GE(size(text, 0, narrow).cy, one.cy + 2 * line) << "three rows or more without a limit";
  EXPECT_EQ(size(text, 0, 1000).cy, one.cy) << "one row where it fits";
}

}  // namespace

namespace {

template <class P>
class TPropertiesItem : public TcxEditRepositoryItem {
public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxCustomEditProperties* CreateProperties() override { return new P(this); }
};

// An item serves an editor when its properties are of the editor's kind or of a kind derived from it.
TEST_F(TextEditTest, RepositoryItemsOfADerivedPropertiesKindAreAccepted) {
  TPropertiesItem<TFormatProperties> derived(nullptr);
  TPropertiesItem<TcxTextEditProperties> same(nullptr);
  TPropertiesItem<TcxCustomEditProperties> base(nullptr);
  auto* plain = Add<TcxTextEdit>(10, 40);
  auto* offset = Add<TOffsetEdit>(10, 70);  // a kind the class registry does not know by itself
  struct Case {
    const char* name;
    TcxCustomEdit* editor;
    TcxEditRepositoryItem* item;
    bool accepted;
  } cases[] = {{"same kind", plain, &same, true},
               {"derived kind", plain, &derived, true},
               {"base kind", plain, &base, false},
               {"derived from the registered ancestor only", offset, &derived, false},
               {"unregistered kind, its registered ancestor", offset, &same, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool refused = false;
    try {
      c.editor->SetRepositoryItem(c.item);
    } catch (EcxEditError& e) {
      refused = true;
      EXPECT_EQ(e.Message(), "The repository item is not acceptable");
    }
    EXPECT_EQ(!refused, c.accepted);
    EXPECT_EQ(c.editor->ActiveProperties() == c.item->Properties(), c.accepted);
    c.editor->SetRepositoryItem(nullptr);
  }
  delete plain;
  delete offset;
}

}  // namespace

namespace {

// The press that activates an editor in place reaches it with the keys that were held.
TEST_F(TextEditTest, ActivationByMouseCarriesTheHeldKeys) {
  struct Case {
    const char* name;
    TShiftState shift;
  } cases[] = {{"plain", TShiftState{ssLeft}}, {"Shift", TShiftState{ssLeft, ssShift}},
               {"Ctrl", TShiftState{ssLeft, ssCtrl}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* inplace = new TModeEdit(form, true);
    inplace->AfterConstruction();
    inplace->SetParent(form);
    inplace->SetBounds(10, 60, 150, 21);
    Pump();
    TShiftState seen;
    int downs = 0;
    inplace->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState Shift, Integer, Integer) {
      seen = Shift;
      ++downs;
    });
    TcxCustomEditData* data = nullptr;
    inplace->ActivateByMouse(c.shift, 10 + 2, 60 + 2, data);
    Pump();
    delete data;
    ASSERT_EQ(downs, 1);
    EXPECT_EQ(seen.Contains(ssShift), c.shift.Contains(ssShift));
    EXPECT_EQ(seen.Contains(ssCtrl), c.shift.Contains(ssCtrl));
    delete inplace;
    Pump();
  }
}

}  // namespace

namespace {

// A value source that keeps the value apart from the editor.
class TStorageProvider : public TcxCustomEditDefaultValuesProvider {
public:
  using TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider;
  bool HoldsDataStorage() override { return true; }
};

class TStorageBinding : public TcxEditDataBinding {
public:
  explicit TStorageBinding(TcxCustomEdit* AEdit) : TcxEditDataBinding(AEdit, std::make_unique<TStorageProvider>(nullptr)) {}
  Variant StoredValue() override { return Variant("stored"); }
};

class TStoredTextEdit : public TcxTextEdit {
public:
  using TcxTextEdit::TcxTextEdit;
  TcxEditDataBinding* CreateDataBinding() override { return new TStorageBinding(this); }
};

// Escape goes back to the value entered with, or to the stored one where a value source keeps it.
TEST_F(TextEditTest, EscapeRevertsToTheStoredValueWhereOneIsKept) {
  auto* stored = Add<TStoredTextEdit>(10, 40);
  Pump();
  struct Case {
    const char* name;
    TcxTextEdit* editor;
    const char* reverted;
  } cases[] = {{"own value", edit, "old"}, {"value source", stored, "stored"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.editor->SetEditValue(Variant("old"));
    Focus(c.editor);
    Type("x");
    ASSERT_NE(c.editor->Text(), "old");
    Key(VK_ESCAPE);
    EXPECT_EQ(VarToStr(c.editor->EditValue()), c.reverted);
    EXPECT_EQ(c.editor->Text(), c.reverted);
    other->SetFocus();
    Pump();
  }
  delete stored;
}

// Painted as a copy (a parent drawing the picture behind a transparent child), a text editor has
// no inner edit window in the picture, so its own painting draws the stored text.
TEST_F(TextEditTest, ACopyOfAStoredEditorShowsItsText) {
  auto* stored = Add<TStoredTextEdit>(10, 40);
  stored->SetEditValue(Variant(""));
  Pump();
  ASSERT_TRUE(stored->ViewInfo() && static_cast<TcxCustomTextEditViewInfo*>(stored->ViewInfo())->InnerEditPaints);
  TcxBitmap copy(stored->Width(), stored->Height(), pf32bit);
  copy.cxCanvas()->FillRectWithColor(TRect{0, 0, stored->Width(), stored->Height()}, clWhite);
  HDC dc = copy.Canvas()->Handle();
  const int saved = SaveDC(dc);
  stored->SetControlState(stored->ControlState() + TControlState{csPaintCopy});
  stored->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  stored->SetControlState(stored->ControlState() - TControlState{csPaintCopy});
  RestoreDC(dc, saved);
  int dark = 0;
  for (int y = 4; y < stored->Height() - 4; ++y)
    for (int x = 4; x < stored->Width() - 4; ++x) {
      const TColor c = copy.Canvas()->Pixels(x, y);
      dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 300;
    }
  EXPECT_GT(dark, 10) << "the stored text is drawn";
  delete stored;
}

}  // namespace

namespace {

// A properties change while the value is being posted leaves the shown text alone; at other times
// the text is brought back in line with the value.
TEST_F(TextEditTest, APropertiesChangeWhilePostingKeepsTheShownText) {
  struct Case {
    const char* name;
    bool posting;
    const char* shown;
  } cases[] = {{"posting", true, "shown"}, {"idle", false, "old"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit->Properties()->Alignment()->SetHorz(taLeftJustify);
    edit->SetEditValue(Variant("old"));
    Pump();
    edit->PassValueToInnerEdit(Variant("shown"));
    ASSERT_EQ(edit->Text(), "shown");
    if (c.posting) edit->BeginPostingValue();
    edit->Properties()->Alignment()->SetHorz(taRightJustify);
    if (c.posting) edit->EndPostingValue();
    EXPECT_EQ(edit->Text(), c.shown);
  }
}

}  // namespace

namespace {

// A binding that claims one action and counts what it was asked to do with it.
class TClaimingTextBinding : public TcxEditDataBinding {
public:
  using TcxEditDataBinding::TcxEditDataBinding;
  bool ExecutesAction(TBasicAction* Action) override { return Action == claims && ++executed; }
  bool UpdatesAction(TBasicAction* Action) override { return Action == claims && ++updated; }
  TBasicAction* claims = nullptr;
  int executed = 0, updated = 0;
};

class TClaimingTextEdit : public TcxTextEdit {
public:
  using TcxTextEdit::TcxTextEdit;
  TcxEditDataBinding* CreateDataBinding() override { return new TClaimingTextBinding(this); }
  TClaimingTextBinding* Binding() { return static_cast<TClaimingTextBinding*>(DataBinding()); }
};

// An action run by the user goes to the data of the editor being typed into, not of another.
TEST_F(TextEditTest, TheFocusedTextPartHandsActionsToItsEditorsData) {
  auto* first = Add<TClaimingTextEdit>(10, 40);
  auto* second = Add<TClaimingTextEdit>(10, 70);
  Pump();
  TAction action(nullptr);
  first->Binding()->claims = &action;
  second->Binding()->claims = &action;
  Focus(second);
  ASSERT_EQ(GetFocus(), Inner(second)->Handle());
  EXPECT_TRUE(action.Execute());
  EXPECT_TRUE(action.Update());
  EXPECT_EQ(second->Binding()->executed, 1);
  EXPECT_GE(second->Binding()->updated, 1);
  EXPECT_EQ(first->Binding()->executed, 0);
  EXPECT_EQ(first->Binding()->updated, 0);
  delete first;
  delete second;
}

// An editor entering a state is drawn at once in that state's style, not in the style of the
// state it left.
TEST_F(TextEditTest, AnEditorTakesTheStyleOfTheStateItEnters) {
  struct {
    const char* Name;
    TcxContainerStyle* (TcxContainer::*StateStyle)() const;
    void (*Enter)(TcxTextEdit*);
  } cases[] = {
      {"disabled", &TcxContainer::StyleDisabled, [](TcxTextEdit* E) { E->SetEnabled(false); }},
      {"focused", &TcxContainer::StyleFocused, [](TcxTextEdit* E) { E->SetFocus(); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* e = Add<TcxTextEdit>(10, 60);
    e->Style()->SetTextColor(clBlue);
    (e->*c.StateStyle)()->SetTextColor(clRed);
    other->SetFocus();
    Pump();
    ASSERT_EQ(e->ViewInfo()->TextColor, clBlue);
    c.Enter(e);
    Pump();
    EXPECT_EQ(e->CurrentStyle(), (e->*c.StateStyle)());
    EXPECT_EQ(e->ViewInfo()->TextColor, clRed);
    delete e;
    Pump();
  }
}

}  // namespace
