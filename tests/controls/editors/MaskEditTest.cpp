/*
 * Puts a live mask editor on a form of the headless display, feeds it keys, mouse, clipboard and
 * window messages, and checks the shown text, the caret and the stored value. One fixture builds
 * the shared editor on top of the text editor's fixture; a second gives it a focused time mask,
 * and a third adds a runner that switches it to a kind and mask and plays a table of steps. Steps
 * and assertions build on the text and caret left by those before them, so their order matters.
 * Further cases cover validity, filter editors, unit registration and form layouts.
 */
#include "TextEditTestUtil.h"
#include "StdCtl.h"
#include "cxDropDownEdit.h"
#include "cxMaskEdit.h"
#include "cxMemo.h"
#include "Streaming.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

// The mask unit is started inside the text editor fixture's own life: after its set-up and
// finalised before its tear-down, so the editor still exists when the unit goes down. A derived
// fixture must call this set-up before it touches the editor.
class MaskEditTest : public TTextEditTest {
public:
  void SetUp() override {
    TTextEditTest::SetUp();
    InitializecxMaskEdit();
    edit = Add<TcxMaskEdit>(10, 10);
    Pump();
  }
  void TearDown() override {
    FinalizecxMaskEdit();
    TTextEditTest::TearDown();
  }
  // Null until SetUp has run. It is made through Add on the fixture's form and nothing here
  // deletes it, so a test must not delete it either.
  TcxMaskEdit* edit = nullptr;
};

TEST_F(MaskEditTest, BlankMaskBehavesAsTheTextEditor) {
  // An empty mask, spaces and a tab all count as no mask, which leaves the length limit in force:
  // six letters typed against a limit of 4 give "abcd".
  for (const char* mask : {"", "   ", "\t"}) {
    edit->Properties()->SetEditMask(mask);
    EXPECT_FALSE(edit->Properties()->IsMasked()) << "[" << mask << "]";
    edit->Properties()->SetMaxLength(4);
    EXPECT_EQ(edit->Properties()->MaxLength(), 4);
    // The pass before left "abcd" in the editor. Without clearing it, the next blank mask could
    // pass on old text.
    edit->SetEditValue(Variant(""));
    Focus(edit);
    Type("abcdef");
    EXPECT_EQ(edit->Text(), "abcd") << "typing keeps to MaxLength as in the text editor";
    // The value is read after the focus has gone, when the typed text must have reached it, while
    // Text is read above with the editor still focused.
    Focus(other);
    EXPECT_EQ(VarToStr(edit->EditValue()), "abcd");
    edit->Properties()->SetMaxLength(0);
  }
}

// An editor that nothing has touched yet, not even a parent, already answers through its
// standard mode.
TEST_F(MaskEditTest, AFreshEditorAlreadyHasItsStandardMode) {
  // It has no owner and no parent, so the pointer frees it and no form or window can have prepared
  // the mode that the assertions read.
  std::unique_ptr<TcxMaskEdit> fresh(new TcxMaskEdit(nullptr));
  ASSERT_NE(fresh->Mode(), nullptr);
  EXPECT_EQ(fresh->Mode()->Kind(), emkStandard);
  EXPECT_FALSE(fresh->IsMasked());
  EXPECT_EQ(fresh->ModeEmptyText(), "");
  fresh->Properties()->SetEditMask("!(000);1;_");
  EXPECT_EQ(fresh->Mode()->Kind(), emkStandard);
  EXPECT_EQ(fresh->ModeEmptyText(), "(   )") << "a space for each placeholder, the literals kept";
}

// The length comes from the mask, so the limit reads 0 whichever is set first: the 6 given before
// the mask and the 9 given after it are both hidden. The test for blank masks shows the opposite
// side, where the limit reads back as set.
TEST_F(MaskEditTest, AMaskMakesMaxLengthReadZero) {
  edit->Properties()->SetMaxLength(6);
  edit->Properties()->SetEditMask("!99/99/00;1;_");
  EXPECT_TRUE(edit->Properties()->IsMasked());
  EXPECT_EQ(edit->Properties()->MaxLength(), 0);
  edit->Properties()->SetMaxLength(9);
  EXPECT_EQ(edit->Properties()->MaxLength(), 0);
}

TEST_F(MaskEditTest, KindSwitchesClearTheMaskOnlyAcrossSyntaxes) {
  auto* p = edit->Properties();
  struct Case {
    TcxEditMaskKind from;
    const char* fromMask;
    TcxEditMaskKind to;
    const char* newMask;  // set in the same update, or null
    const char* expected;
  };
  // The two regular expression kinds share one syntax, so "\d+" outlives a switch between them. A
  // picture mask means nothing to an expression, nor the reverse, so "000" is emptied when the
  // kind crosses over, unless a new mask comes with the switch.
  const Case cases[] = {
      {emkStandard, "000", emkRegExpr, nullptr, ""},
      {emkStandard, "000", emkRegExpr, "\\d+", "\\d+"},
      {emkRegExpr, "\\d+", emkRegExprEx, nullptr, "\\d+"},
      {emkRegExprEx, "\\d+", emkStandard, nullptr, ""},
  };
  for (const Case& c : cases) {
    // The kind goes before the mask because the setter checks a mask by the kind in force, and
    // because a later change of syntax would empty a mask already set.
    p->SetMaskKind(c.from);
    p->SetEditMask(c.fromMask);
    // Both changes reach the editor as one. In the second case the mask set after the kind must
    // survive the end of the update: clearing it there on account of the changed kind alone would
    // lose "\d+".
    p->BeginUpdate();
    p->SetMaskKind(c.to);
    if (c.newMask) p->SetEditMask(c.newMask);
    p->EndUpdate();
    EXPECT_EQ(p->EditMask(), c.expected) << c.from << " to " << c.to;
    // The properties and the editor's mode are separate objects, so the mode has to be seen
    // following the kind as well.
    EXPECT_EQ(edit->ModeKind(), c.to);
  }
}

TEST_F(MaskEditTest, UpperCaseForcesCaseInsensitive) {
  auto* p = edit->Properties();
  p->SetCaseInsensitive(false);
  EXPECT_FALSE(p->CaseInsensitive());
  p->SetCharCase(ecUpperCase);
  EXPECT_TRUE(p->CaseInsensitive());
  p->SetCaseInsensitive(false);
  EXPECT_TRUE(p->CaseInsensitive()) << "stays while the case is forced";
  p->SetCharCase(ecNormal);
  // False is set again before the assertion, so the test pins down that the setter works once more
  // in the normal case, not what the flag reads right after the case is released.
  p->SetCaseInsensitive(false);
  EXPECT_FALSE(p->CaseInsensitive());
}

TEST_F(MaskEditTest, FilterEditorOfARegularExpressionMaskUsesTheExtendedKind) {
  // The helper is looked up by the class of the properties, and it is there because SetUp started
  // the mask unit, which registers it.
  TcxCustomFilterEditHelper* helper = FilterEditsController()->FindHelper(TcxMaskEditProperties::StaticClass());
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->FilterEditClass(), TcxMaskEdit::StaticClass());
  TcxMaskEditProperties source(nullptr), target(nullptr);
  // The source has the plain expression kind while the target is expected to end up with the
  // extended one, so this shows a conversion and not a mere copy of the kind.
  source.SetMaskKind(emkRegExpr);
  source.SetEditMask("[a-z]+");
  helper->InitializeFilterProperties(&target, &source, false);
  EXPECT_EQ(target.MaskKind(), emkRegExprEx);
  EXPECT_FALSE(target.AutoSelect()) << "a masked filter editor does not select all";
  // The pattern operators (7 and 8) need text without a mask.
  TcxMaskEditProperties plain(nullptr);
  struct Case {
    TcxCustomEditProperties* properties;
    TcxValueTypeClass type;
    bool extended;
    unsigned long long bits;
  };
  // The expected sets are compared as bit masks. 0x7FE is bits 1 to 10; taking out bits 7 and 8
  // (0x180) gives 0x67E, and the extended flag adds bits 11 to 14 (0x7800), giving 0x7E7E. Bits 7
  // and 8 appear here for a string value type with unmasked or null properties; a null type or a
  // masked source goes without them.
  for (const Case c : {Case{&plain, nullptr, false, 0x67E}, Case{&plain, TcxStringValueType::Class(), false, 0x7FE},
                       Case{nullptr, TcxStringValueType::Class(), false, 0x7FE}, Case{&plain, nullptr, true, 0x7E7E},
                       Case{&source, TcxStringValueType::Class(), false, 0x67E},
                       Case{&source, TcxStringValueType::Class(), true, 0x7E7E}}) {
    TcxFilterOperators ops;
    helper->FilterOperators(c.properties, c.type, ops, c.extended);
    EXPECT_EQ(ops.to_ullong(), c.bits) << (c.properties == &source ? "masked" : "plain");
  }
}

// The clip editor's time fields: digits fill the placeholders, the literals are stepped over.
class TimeMaskEditTest : public MaskEditTest {
public:
  // The mask makes twelve positions: digits at 0, 1, 3, 4, 6, 7, 9, 10 and 11, literals at 2, 5
  // and 8. The carets in the tests below are counted on these. Home comes last, so typing starts
  // at position 0 whatever entering the editor selected.
  void SetUp() override {
    MaskEditTest::SetUp();
    edit->Properties()->SetEditMask("!00:00:00.000;1;_");
    edit->SetEditValue(Variant(""));
    Focus(edit);
    Key(VK_HOME);
  }
  // Reads the inner edit, which holds what is on screen with blanks and literals. The edit value
  // can differ from it, as it does once the focus is gone.
  String Shown() { return Inner(edit)->Text(); }
};

TEST_F(TimeMaskEditTest, DigitsFillThePlaceholdersAndSkipTheLiterals) {
  EXPECT_EQ(Shown(), "__:__:__.___") << "focused, the blanks and literals show";
  EXPECT_EQ(edit->SelLength(), 1) << "the caret is a one-character selection";
  struct Step {
    const char* typed;
    const char* shown;
    Integer caret;
  };
  // Each step goes on from the one before. "23" fills 3 and 4, and the caret passes the colon at 5
  // to stand on 6. "5678" fills 7, 9, 10 and 11, jumping the point at 8, and ends at 12, behind
  // the last place, where the final "9" finds nothing to replace.
  const Step steps[] = {
      {"0", "0_:__:__.___", 1},
      {"1", "01:__:__.___", 3},  // the colon is stepped over
      {"x", "01:__:__.___", 3},  // a letter is refused by a digit place
      {"23", "01:23:__.___", 6},
      {":", "01:23:__.___", 6},  // a typed literal does not count as a digit
      {"4", "01:23:4_.___", 7},
      {"5678", "01:23:45.678", 12},
      {"9", "01:23:45.678", 12},  // nothing to type over at the end
  };
  for (const Step& s : steps) {
    Type(s.typed);
    EXPECT_EQ(Shown(), s.shown) << s.typed;
    EXPECT_EQ(edit->SelStart(), s.caret) << s.typed;
  }
}

TEST_F(TimeMaskEditTest, CursorKeysAndErasingKeepTheLiterals) {
  Type("0123");
  EXPECT_EQ(edit->SelStart(), 6);
  Key(VK_LEFT);
  EXPECT_EQ(edit->SelStart(), 4) << "left crosses the colon onto the digit before it";
  // The caret stands on the 3 at position 4, so Backspace blanks the 2 at position 3 and moves
  // there. Later digits are not pulled left as in a plain edit: the 3 keeps its place.
  Key(VK_BACK);
  EXPECT_EQ(Shown(), "01:_3:__.___");
  EXPECT_EQ(edit->SelStart(), 3);
  Key(VK_LEFT);
  EXPECT_EQ(edit->SelStart(), 1);
  // Delete blanks the place under the caret, the 1 at position 1. The Right that follows then has
  // to cross the colon at 2 to reach 3.
  Key(VK_DELETE);
  EXPECT_EQ(Shown(), "0_:_3:__.___");
  Key(VK_RIGHT);
  EXPECT_EQ(edit->SelStart(), 3);
  Key(VK_END);
  EXPECT_EQ(edit->SelStart(), 12);
  Key(VK_HOME);
  EXPECT_EQ(edit->SelStart(), 0);
  // A selection over literals blanks only the placeholders.
  edit->SelectRange(1, 4);
  // Positions 1 to 4 hold "_:_3" at this point, so the 3 is what gets blanked and the colon at 2
  // stays.
  Key(VK_DELETE);
  EXPECT_EQ(Shown(), "0_:__:__.___");
}

TEST_F(TimeMaskEditTest, ValidationRefusesAnIncompleteTimeAndTakesACompleteOne) {
  Type("0123");
  EXPECT_FALSE(edit->ValidateEdit(false)) << "a partly typed time is invalid";
  String error;
  try {
    // With true a refusal is raised as an exception, with false it is just returned. Should
    // nothing be thrown, the message stays empty and the comparison below fails.
    edit->ValidateEdit(true);
  } catch (const Exception& e) {
    error = e.Message();
  }
  EXPECT_EQ(error, "The edit value is invalid");
  EXPECT_EQ(Shown(), "01:23:__.___") << "the refused text stays for mending";
  // A validation handler sees the mask's verdict and may settle it.
  bool seen = false;
  // The handler is called with Error already holding the mask's verdict, so seen proves that the
  // mask refused first. Setting Error to false then overrules it, and ValidateEdit returns true
  // for a text that is still incomplete.
  edit->Properties()->OnValidate = [&](TObject*, Variant&, String&, bool& Error) {
    seen = Error;
    Error = false;
  };
  EXPECT_TRUE(edit->ValidateEdit(false));
  EXPECT_TRUE(seen);
  // The handler must go before the checks below: it accepts anything, so they would no longer test
  // the mask's own verdict.
  edit->Properties()->OnValidate = nullptr;
  Key(VK_HOME);
  Type("0123");
  Type("45678");
  EXPECT_TRUE(edit->ValidateEdit(true));
  EXPECT_EQ(VarToStr(edit->EditValue()), "01:23:45.678") << "the mask keeps its literals in the value";
  edit->Properties()->SetIgnoreMaskBlank(true);
  Key(VK_HOME);
  // The selection covers all twelve positions, so Delete blanks the nine digits at once and leaves
  // the three literals.
  edit->SelectRange(0, 12);
  Key(VK_DELETE);
  EXPECT_EQ(Shown(), "__:__:__.___");
  EXPECT_TRUE(edit->ValidateEdit(false)) << "an entirely blank time passes when blanks are ignored";
}

TEST_F(TimeMaskEditTest, UnfocusedTheBlanksShowOnlyWhenAsked) {
  Type("0123");
  edit->Properties()->SetIgnoreMaskBlank(true);
  // Ignoring blanks lets an entirely blank time through, but not a half-typed one. The handler
  // therefore has to accept "01:23" for the focus to be able to leave.
  edit->Properties()->OnValidate = [](TObject*, Variant&, String&, bool& Error) { Error = false; };
  Focus(other);
  EXPECT_EQ(Shown(), "01:23:  .   ") << "the value, blanks as spaces";
  // The switch is made while another control has the focus, so the shown text must change at once,
  // without the editor being entered.
  edit->Properties()->SetAlwaysShowBlanksAndLiterals(true);
  EXPECT_EQ(Shown(), "01:23:__.___");
  Focus(edit);
  EXPECT_EQ(Shown(), "01:23:__.___");
}

// The edge cases of the three mask kinds, one editor each, driven by keys, typing and pastes.
class MaskModeTest : public MaskEditTest {
public:
  // The first name carries an underscore because an enumerator called Type would hide the
  // fixture's Type method, which Run calls.
  enum TAct { Type_, Press, Select, Paste };
  // A row fills in what its action uses: arg is null for Press, key is 0 for the others. The last
  // three fields are checked after each step, whatever its action.
  struct Step {
    TAct act;
    const char* arg;    // typed text, pasted text, or "start,length"
    Word key;           // for Press
    const char* shown;  // the inner edit's text afterwards
    Integer caret;      // in characters
    int beeps;          // beeps of this step
  };
  struct Case {
    const char* name;
    TcxEditMaskKind kind;
    const char* mask;
    std::vector<Step> steps;
  };
  // Switches the shared editor to one kind and mask, empties it and plays the steps. Tests also
  // call it with no steps, as a set-up for their own keys, and then rely on what it leaves behind:
  // the focus in the editor, the caret where Home puts it, the beep turned on and a validation
  // handler that accepts everything.
  void Run(const Case& c) {
    SCOPED_TRACE(c.name);
    // Leaving an unfinished text must not stop the next case with an error box.
    edit->Properties()->OnValidate = [](TObject*, Variant&, String&, bool& Error) { Error = false; };
    // The editor is left before its kind and mask change, so the text of the last case is finished
    // under the mask it was typed with.
    Focus(other);
    edit->Properties()->BeginUpdate();
    edit->Properties()->SetMaskKind(c.kind);
    edit->Properties()->SetEditMask(c.mask);
    edit->Properties()->SetBeepOnError(true);
    edit->Properties()->EndUpdate();
    edit->SetEditValue(Variant(""));
    Focus(edit);
    // Home gives each case the same start. Under an extended mask with a leading forced literal it
    // stands before that literal, where typing is refused, so such cases press End before they
    // type.
    Key(VK_HOME);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      // The display's count runs on through the whole test, so a step is judged by the difference.
      const int before = FDisplay.Beeps();
      switch (s.act) {
        case Type_: Type(s.arg); break;
        case Press: Key(s.key); break;
        case Select: {
          int start = 0, length = 0;
          std::sscanf(s.arg, "%d,%d", &start, &length);
          edit->SelectRange(start, length);
          Pump();
          break;
        }
        case Paste:
          SetClipboardText(s.arg);
          edit->PasteFromClipboard();
          Pump();
          break;
      }
      EXPECT_EQ(Inner(edit)->Text(), s.shown) << "step " << i;
      // The caret is compared in characters: the degree sign takes two bytes in UTF-8 but one
      // position, so "12°" puts the caret at 3.
      EXPECT_EQ(edit->CharSelStart(), s.caret) << "step " << i;
      EXPECT_EQ(FDisplay.Beeps() - before, s.beeps) << "step " << i;
    }
  }
};

TEST_F(MaskModeTest, EditingCasesOfEachKind) {
  // Under "a\db", Backspace behind the 1 of "a1b" would leave "ab"; b cannot follow a directly, so
  // it goes too and "a" remains. Losing the rest this way is silent for a single Backspace but
  // beeps when a selection was removed. Under "a(\db|xc)", an x typed over the 1 is taken, yet the
  // b behind it would have to be a c, so the result is "ax" with one beep.
  const Case cases[] = {
      {"standard: Home skips the leading literal, digits fill, the end is reached",
       emkStandard,
       "(000)",
       {{Press, nullptr, VK_HOME, "(___)", 1, 0},
        {Type_, "a", 0, "(___)", 1, 0},  // a letter is dropped without a beep
        {Type_, "123", 0, "(123)", 5, 0},
        {Select, "0,1", 0, "(123)", 0, 0},
        {Press, nullptr, VK_DELETE, "(123)", 0, 0}}},  // only the literal selected: nothing to blank
      {"standard: a paste overwrites as many places as it brings",
       emkStandard,
       "(000)",
       {{Paste, "12", 0, "(12_)", 3, 0}}},
      {"standard: a literal beyond ASCII is one position",
       emkStandard,
       "!00°00;1;_",
       {{Type_, "12", 0, "12°__", 3, 0},
        {Press, nullptr, VK_LEFT, "12°__", 1, 0},
        {Press, nullptr, VK_END, "12°__", 5, 0},
        {Press, nullptr, VK_BACK, "12°__", 4, 0},
        {Press, nullptr, VK_LEFT, "12°__", 3, 0},
        {Type_, "345", 0, "12°34", 5, 0}}},
      {"regular expression: refusal beeps, Delete inside the digits",
       emkRegExpr,
       "\\d+",
       {{Type_, "a", 0, "", 0, 1},
        {Type_, "123", 0, "123", 3, 0},
        {Press, nullptr, VK_LEFT, "123", 2, 0},
        {Press, nullptr, VK_LEFT, "123", 1, 0},
        {Press, nullptr, VK_DELETE, "13", 1, 0},
        {Press, nullptr, VK_END, "13", 2, 0},
        {Type_, "x4", 0, "134", 3, 1}}},
      {"regular expression: what no longer fits after the caret goes",
       emkRegExpr,
       "a\\db",
       {{Type_, "a1b", 0, "a1b", 3, 0},
        {Press, nullptr, VK_LEFT, "a1b", 2, 0},
        {Press, nullptr, VK_BACK, "a", 1, 0},
        {Type_, "2b", 0, "a2b", 3, 0}}},
      {"regular expression: removing a selection the rest no longer fits beeps",
       emkRegExpr,
       "a\\db",
       {{Type_, "a1b", 0, "a1b", 3, 0},
        {Select, "1,1", 0, "a1b", 1, 0},
        {Press, nullptr, VK_BACK, "a", 1, 1},
        {Type_, "2b", 0, "a2b", 3, 0},
        {Select, "1,1", 0, "a2b", 1, 0},
        {Press, nullptr, VK_DELETE, "a", 1, 1}}},
      {"regular expression: typing over a selection the rest no longer fits beeps",
       emkRegExpr,
       "a(\\db|xc)",
       {{Type_, "a1b", 0, "a1b", 3, 0},
        {Select, "1,1", 0, "a1b", 1, 0},
        {Type_, "x", 0, "ax", 2, 1}}},
      {"regular expression: a selection is replaced only by what fits",
       emkRegExpr,
       "\\d+",
       {{Type_, "12345", 0, "12345", 5, 0},
        {Select, "1,3", 0, "12345", 1, 0},
        {Type_, "z", 0, "12345", 1, 1},
        {Type_, "9", 0, "195", 2, 0},
        {Paste, "7a8", 0, "19785", 5, 0}}},  // the caret goes as far as the pasted text reached
      {"regular expression: a letter takes the pattern's case",
       emkRegExpr,
       "ab\\d",
       {{Type_, "AB1", 0, "ab1", 3, 0}}},
      {"regular expression: characters, not bytes",
       emkRegExpr,
       "[äöü]+\\d",
       {{Type_, "äöx", 0, "äö", 2, 1},
        {Press, nullptr, VK_LEFT, "äö", 1, 0},
        {Press, nullptr, VK_BACK, "ö", 0, 0},
        {Press, nullptr, VK_END, "ö", 1, 0},
        {Type_, "ü7", 0, "öü7", 3, 0}}},
      {"extended: the forced literals come by themselves",
       emkRegExprEx,
       "\\(\\d\\d\\d\\)",
       {{Press, nullptr, VK_END, "(", 1, 0},
        {Type_, "123", 0, "(123)", 5, 0},
        {Press, nullptr, VK_BACK, "(12", 3, 0},  // the parenthesis and the third digit together
        {Press, nullptr, VK_HOME, "(12", 0, 0},
        {Press, nullptr, VK_DELETE, "(12", 0, 1},  // the forced literal cannot be deleted
        {Press, nullptr, VK_END, "(12", 3, 0},
        {Type_, "3", 0, "(123)", 5, 0}}},
      {"extended: literals inside the pattern, the caret jumps them",
       emkRegExprEx,
       "\\d\\d-\\d\\d",
       {{Type_, "12", 0, "12-", 3, 0},
        {Type_, "34", 0, "12-34", 5, 0},
        {Press, nullptr, VK_LEFT, "12-34", 4, 0},
        {Press, nullptr, VK_LEFT, "12-34", 3, 0},
        {Press, nullptr, VK_LEFT, "12-34", 1, 0},  // over the dash onto the digit before it
        {Press, nullptr, VK_DELETE, "1", 1, 0},   // 1 then -34 would not fit: the rest goes
        {Type_, "9", 0, "19-", 3, 0},
        {Press, nullptr, VK_BACK, "1", 1, 0}}},
      {"extended: typing over a selection keeps the leading literal",
       emkRegExprEx,
       "\\(\\d\\d\\d\\)",
       {{Type_, "1", 0, "(", 0, 1},  // Home put the caret before the forced literal
        {Press, nullptr, VK_END, "(", 1, 0},
        {Type_, "123", 0, "(123)", 5, 0},
        {Select, "0,5", 0, "(123)", 0, 0},
        {Type_, "4", 0, "(4", 2, 0}}},
  };
  for (const Case& c : cases) Run(c);
}

// The mode writes a typed placeholder into the text itself; the editor's letter case still holds,
// on screen and in the value.
TEST_F(MaskModeTest, TypedPlaceholdersTakeTheEditorsLetterCase) {
  const struct {
    TEditCharCase charCase;
    const char* typed;
    const char* shown;
  } cases[] = {{ecUpperCase, "abc", "ABC"}, {ecLowerCase, "ABC", "abc"}};
  for (const auto& c : cases) {
    // The case is set before Run installs the mask, so on the second pass a mode already in use
    // has to turn from upper to lower case.
    edit->Properties()->SetCharCase(c.charCase);
    Run({"letter case", emkStandard, "!LLL;1;_", {{Type_, c.typed, 0, c.shown, 3, 0}}});
    Focus(other);
    EXPECT_EQ(VarToStr(edit->EditValue()), c.shown);
  }
}

// Back to the normal case, the editor shows its value's own letters again; the inner edit made
// anew for it is no edit, so leaving keeps the value.
TEST_F(MaskModeTest, NormalCaseAgainShowsTheValuesOwnLetters) {
  edit->Properties()->SetCharCase(ecUpperCase);
  Run({"upper", emkStandard, "!LLL;1;_", {}});
  Focus(other);
  // The value is given while the editor is unfocused. Upper case changes what is shown on
  // entering, "ABC", and not the stored "abc", which is what the normal case can later bring back.
  edit->SetEditValue(Variant("abc"));
  Focus(edit);
  EXPECT_EQ(Inner(edit)->Text(), "ABC");
  edit->Properties()->SetCharCase(ecNormal);
  Pump();
  EXPECT_EQ(Inner(edit)->Text(), "abc");
  Focus(other);
  EXPECT_EQ(VarToStr(edit->EditValue()), "abc");
}

// With everything selected, typing starts behind the literals the pattern forces.
TEST_F(MaskModeTest, TypingOverTheEnteredSelectionKeepsTheForcedLiterals) {
  Run({"entered", emkRegExprEx, "\\(\\d\\d\\d\\)' '\\d\\d\\d", {}});
  // End brings in the forced "(" and stands behind it. The three characters then selected are
  // "(12", so typing 555 has to keep the parenthesis and replace the digits; the third 5 pulls in
  // ") " by itself.
  Key(VK_END);
  Type("12");
  EXPECT_EQ(Inner(edit)->Text(), "(12");
  edit->SelectAll();
  Pump();
  EXPECT_EQ(edit->SelLength(), 3);
  Type("555");
  EXPECT_EQ(Inner(edit)->Text(), "(555) ");
  Type("01");
  EXPECT_EQ(Inner(edit)->Text(), "(555) 01");
  EXPECT_TRUE(edit->Mode()->IsTextValid("(555) 012"));
  // Blanks are not ignored here, so a text that still lacks its last digit is not valid, though
  // the editor shows it while typing.
  EXPECT_FALSE(edit->Mode()->IsTextValid("(555) 01"));
}

// The mouse moves the caret and selects behind the mode's back: the next key starts from there.
TEST_F(MaskModeTest, ClicksAndDragsAreFollowed) {
  Run({"mouse", emkRegExpr, "a\\d+b", {}});
  Type("a1234b");
  // EM_POSFROMCHAR packs x into the low word and y into the high one. The low word is read as
  // signed because a character scrolled out on the left has a negative x. The 8 is a height within
  // the single line.
  auto at = [&](Integer index) {
    const LRESULT p = SendMessage(Inner(edit)->Handle(), EM_POSFROMCHAR, index, 0);
    return Inner(edit)->ClientToScreen(TPoint{static_cast<int16_t>(LOWORD(p)), 8});
  };
  const TPoint two = at(2), four = at(4);
  // In "a1234b" the drag from index 2 to index 4 selects "23". The refused x leaves it alone, and
  // the 9 replaces both digits, giving "a194b".
  FDisplay.Drag(POINT{two.x, two.y}, POINT{four.x, four.y});
  Pump();
  EXPECT_EQ(edit->SelStart(), 2);
  EXPECT_EQ(edit->SelLength(), 2);
  Type("x");
  EXPECT_EQ(Inner(edit)->Text(), "a1234b") << "a refused character keeps the selection's text";
  Type("9");
  EXPECT_EQ(Inner(edit)->Text(), "a194b");
  // The position is asked for again because the text has changed since the first two were
  // measured. The click lands between the a and the 1, so Backspace removes the a.
  const TPoint one = at(1);
  FDisplay.Click(one.x, one.y);
  Pump();
  Key(VK_BACK);
  EXPECT_EQ(Inner(edit)->Text(), "") << "without the a what follows no longer fits and goes with it";
}

// Whatever keys come in whatever order, a regular-expression mask only ever shows a text the
// expression can still complete, and every key finishes.
TEST_F(MaskModeTest, RandomKeysKeepTheTextWithinTheExpression) {
  const char* patterns[] = {"\\d+", "a\\db", "\\d\\d-\\d\\d", "\\(\\d\\d\\d\\)' '\\d\\d-\\d\\d",
                            "[a-c]*x?", "(ab|ac)+d"};
  const Word keys[] = {VK_LEFT, VK_RIGHT, VK_HOME, VK_END, VK_BACK, VK_DELETE, VK_INSERT};
  const Word chords[] = {'X', 'V', 'Z', 'C'};
  const std::string typed = "0123456789-() abcdx";
  std::mt19937 random(21);  // a fixed sequence: the same keys every run
  for (TcxEditMaskKind kind : {emkRegExpr, emkRegExprEx}) {
    for (const char* pattern : patterns) {
      Run({pattern, kind, pattern, {}});
      // With blanks ignored, IsTextValid also takes a text that is merely unfinished, such as "12"
      // for three digits, and still refuses one that cannot be completed. That makes it the very
      // condition to hold after each random key. It is set after Run and taken back after each
      // pattern.
      edit->Properties()->SetIgnoreMaskBlank(true);
      for (int step = 0; step < 300; ++step) {
        // Of the eleven values, 0 to 3 type a character, 4 to 7 press a key, 8 selects, 9 pastes
        // and 10 presses a Ctrl chord. Changing the order or number of random calls changes the
        // whole sequence.
        const unsigned pick = random() % 11;
        std::string what;
        if (pick < 4) {
          what = std::string(1, typed[random() % typed.size()]);
          Type(what);
        } else if (pick < 8) {
          const Word key = keys[random() % 7];
          what = "key " + std::to_string(key);
          Key(key, false, random() % 4 == 0);
        } else if (pick == 10) {
          const Word key = chords[random() % 4];
          what = "ctrl " + std::string(1, static_cast<char>(key));
          Key(key, true);
        } else if (pick == 8) {
          const Integer length = static_cast<Integer>(Inner(edit)->Text().size());
          // The start may be the end of the text, and the length is cut to what remains, so the
          // range stays inside the text. The added 1 also keeps the modulus from being 0 when the
          // text is empty. Bytes serve as characters because the patterns and the typed set are
          // ASCII.
          const Integer start = static_cast<Integer>(random() % static_cast<unsigned>(length + 1));
          edit->SelectRange(start, static_cast<Integer>(random() % static_cast<unsigned>(length - start + 1)));
          Pump();
          what = "select";
        } else {
          what = "paste";
          // Starts from 0 to 7 give pieces from "0123" to "789-": digits, at most with the dash at
          // the end.
          SetClipboardText(typed.substr(random() % 8, 4));
          edit->PasteFromClipboard();
          Pump();
        }
        const String text = Inner(edit)->Text();
        // Stops at the first bad text, since later steps would build on it. The message names the
        // pattern, kind, step and action needed to find the key that caused it.
        ASSERT_TRUE(edit->Mode()->IsTextValid(text)) << pattern << " kind " << kind << " step " << step << " "
                                                     << what << ": [" << text << "]";
      }
      edit->Properties()->SetIgnoreMaskBlank(false);
    }
  }
}

// The clipboard chords and Shift+Delete or Shift+Insert go through the mask like typing does.
TEST_F(MaskModeTest, ClipboardKeysGoThroughTheMask) {
  Run({"clipboard", emkRegExpr, "a\\d+b", {}});
  Type("a12");
  Key(VK_LEFT);
  Key('X', true);
  EXPECT_EQ(Inner(edit)->Text(), "a12") << "nothing selected, nothing cut";
  // Selects the first digit. The expression still takes "a2" after the cut, so the rest stays,
  // unlike the later cut of the a, which takes the digits with it.
  edit->SelectRange(1, 1);
  Key('X', true);
  EXPECT_EQ(GetClipboardText(), "1");
  EXPECT_EQ(Inner(edit)->Text(), "a2");
  SetClipboardText("x9y");
  Key(VK_INSERT, false, true);
  EXPECT_EQ(Inner(edit)->Text(), "a92") << "only what the expression takes is pasted";
  edit->SelectRange(0, 1);
  Key(VK_DELETE, false, true);
  EXPECT_EQ(GetClipboardText(), "a");
  EXPECT_EQ(Inner(edit)->Text(), "") << "without the a the digits no longer fit";
  SetClipboardText("a34b");
  // Pasting into the emptied editor shows that a whole matching text is taken in one go, including
  // the a that the digits depend on.
  Key('V', true);
  EXPECT_EQ(Inner(edit)->Text(), "a34b");
}

// Whatever keys come in, a picture mask keeps its length and its literals in place.
TEST_F(MaskModeTest, RandomKeysKeepThePictureMaskShape) {
  const Word keys[] = {VK_LEFT, VK_RIGHT, VK_HOME, VK_END, VK_BACK, VK_DELETE, VK_INSERT};
  const Word chords[] = {'X', 'V', 'Z', 'C'};
  const std::string typed = "0123456789-() abcXYZ°";
  std::mt19937 random(21);
  for (const char* mask : {"!(000) 000-0000;1;_", "00°00;1;_", ">LL-00;0;_"}) {
    Run({mask, emkStandard, mask, {}});
    // The cast holds because Run has just set the standard kind. The mode's mask counts literals
    // as positions too, and that count is the length the text must keep.
    auto* mode = static_cast<TcxMaskEditStandardMode*>(edit->Mode());
    const size_t length = static_cast<size_t>(mode->Mask().Count());
    for (int step = 0; step < 300; ++step) {
      const unsigned pick = random() % 11;
      if (pick < 4) {
        // The degree sign at the end takes two bytes. Leaving out the last index means its second
        // byte is never picked, and its first byte is replaced by the whole sign, so no half
        // character is typed.
        const size_t at = random() % (typed.size() - 1);
        Type(typed[at] == '\xC2' ? "°" : std::string(1, typed[at]));
      } else if (pick < 8) {
        Key(keys[random() % 7], false, random() % 4 == 0);
      } else if (pick == 8) {
        const Integer start = static_cast<Integer>(random() % (length + 1));
        edit->SelectRange(start, static_cast<Integer>(random() % (length - static_cast<size_t>(start) + 1)));
        Pump();
      } else if (pick == 9) {
        SetClipboardText(typed.substr(random() % 8, 4));
        edit->PasteFromClipboard();
        Pump();
      } else {
        Key(chords[random() % 4], true);
      }
      const String text = Inner(edit)->Text();
      // Characters are counted, not bytes: "12°34" has five positions but six bytes.
      ASSERT_EQ(Utf8ToCodePoints(text).size(), length) << mask << " step " << step << ": [" << text << "]";
      // Formatting the shown text once more must change nothing. The length alone would not notice
      // a literal that had moved or been overwritten.
      ASSERT_EQ(mode->FormatValue(text, true), text) << mask << " step " << step;
    }
  }
}

// The expression follows CaseInsensitive after every change of the properties.
TEST_F(MaskModeTest, CaseInsensitiveReachesTheExpression) {
  Run({"case", emkRegExpr, "ab", {}});
  // Set after the mask is in place, so the expression already in use has to take up the change.
  // The capital is then refused with one beep, which Run turned on; once case is ignored it is
  // accepted and written as the pattern's "a".
  edit->Properties()->SetCaseInsensitive(false);
  const int beeps = FDisplay.Beeps();
  Type("A");
  EXPECT_EQ(Inner(edit)->Text(), "");
  EXPECT_EQ(FDisplay.Beeps(), beeps + 1);
  edit->Properties()->SetCaseInsensitive(true);
  Type("A");
  EXPECT_EQ(Inner(edit)->Text(), "a");
}

// A caret or selection beyond the text the mode knows (the text changed behind its back) must
// not keep the walk to the caret going.
TEST_F(MaskModeTest, ACaretBeyondWhatTheMaskTakesEndsTheWalk) {
  for (TcxEditMaskKind kind : {emkRegExpr, emkRegExprEx}) {
    Run({"typed", kind, "\\d\\d-\\d\\d", {}});
    Type("12");
    Inner(edit)->SetText("12-3xyz");  // the mode has not seen this text
    // The expression takes at most five characters, so a caret at 6 can never be reached by
    // walking through it. The keys below must all return, and the text must not outgrow the seven
    // characters put in.
    edit->SelectRange(6, 1);
    Pump();
    Key(VK_RIGHT);
    Type("5");
    Key(VK_LEFT);
    Key(VK_BACK);
    EXPECT_LE(Utf8ToCodePoints(Inner(edit)->Text()).size(), 7u) << kind;
  }
}

TEST_F(MaskModeTest, ValidityWithAndWithoutIgnoreMaskBlank) {
  struct Case {
    TcxEditMaskKind kind;
    const char* mask;
    const char* text;
    bool valid, validIgnoringBlanks;
  };
  // The kinds differ in what ignoring blanks forgives. A picture mask passes when nothing is
  // filled in, but "1__" stays invalid. An expression passes any beginning that can still be
  // completed, so "12" is accepted and "1a" is not. An empty text is valid for an expression even
  // without the option.
  const Case cases[] = {
      {emkStandard, "000;1;_", "___", false, true},
      {emkStandard, "000;1;_", "1__", false, false},
      {emkStandard, "000;1;_", "123", true, true},
      {emkRegExpr, "\\d\\d\\d", "12", false, true},
      {emkRegExpr, "\\d\\d\\d", "123", true, true},
      {emkRegExpr, "\\d\\d\\d", "1a", false, false},
      {emkRegExpr, "\\d\\d\\d", "", true, true},
      {emkRegExprEx, "\\(\\d\\d\\)", "(", true, true},  // the empty text: the forced literals alone
      {emkRegExprEx, "\\(\\d\\d\\)", "(1", false, true},
  };
  for (const Case& c : cases) {
    auto* p = edit->Properties();
    p->BeginUpdate();
    p->SetMaskKind(c.kind);
    p->SetEditMask(c.mask);
    p->EndUpdate();
    p->SetIgnoreMaskBlank(false);
    EXPECT_EQ(edit->Mode()->IsTextValid(c.text), c.valid) << c.mask << " " << c.text;
    p->SetIgnoreMaskBlank(true);
    EXPECT_EQ(edit->Mode()->IsTextValid(c.text), c.validIgnoringBlanks) << c.mask << " " << c.text;
    p->SetIgnoreMaskBlank(false);
  }
}

TEST_F(MaskEditTest, AnInvalidRegularExpressionIsRefusedByTheSetter) {
  auto* p = edit->Properties();
  p->SetMaskKind(emkRegExpr);
  p->SetEditMask("\\d+");
  String message;
  try {
    p->SetEditMask("a{2x}");
  } catch (const EcxMaskEditError& e) {
    message = e.Message();
  }
  // The position counts from 1: in "a{2x}" the x is the fourth character.
  EXPECT_EQ(message, "Regular expression errors:\r\nLine1, Char4: Illegal 'x'");
  EXPECT_EQ(p->EditMask(), "\\d+") << "the old mask stays";
  // The mode is checked beside the properties, since a refusal that came after the mode had been
  // given the new mask would leave the two disagreeing.
  EXPECT_EQ(edit->Mode()->EditMask(), "\\d+");
  p->SetMaskKind(emkStandard);
  EXPECT_NO_THROW(p->SetEditMask("a{2x}")) << "a picture mask has no invalid texts";
}

// What the editor types itself fires no key events; the user's keys do.
TEST_F(MaskEditTest, InternalKeysFireNoKeyEvents) {
  auto* p = edit->Properties();
  p->BeginUpdate();
  p->SetMaskKind(emkRegExprEx);
  p->SetEditMask("\\d\\d-\\d\\d");
  p->EndUpdate();
  int presses = 0, downs = 0;
  edit->SetOnKeyPress([&](TObject*, char&) { ++presses; });
  edit->SetOnKeyDown([&](TObject*, Word&, TShiftState) { ++downs; });
  Focus(edit);
  Type("12");
  EXPECT_EQ(Inner(edit)->Text(), "12-");
  // Three characters appear for two typed ones, so the count shows that the dash came without an
  // event.
  EXPECT_EQ(presses, 2) << "the dash typed by the editor is not a key press";
  Key(VK_LEFT);
  EXPECT_EQ(edit->CharSelStart(), 1) << "one Left over the dash and the digit";
  // Counts the Left alone: Type delivers characters without key-downs, and the extra move over the
  // dash is the editor's own.
  EXPECT_EQ(downs, 1);
}

TEST_F(MaskEditTest, ClickAndMessagesGoThroughTheMode) {
  edit->Properties()->SetEditMask("!000-000;0;_");
  edit->SetEditValue(Variant(""));
  Focus(edit);
  Key(VK_HOME);
  Type("123456");
  EXPECT_EQ(Inner(edit)->Text(), "123-456");
  // A click puts the one-character caret selection where it lands.
  const TPoint p = Inner(edit)->ClientToScreen(TPoint{2, 5});
  // Two pixels from the left edge lies on the first character, so the caret selection must move
  // there from the end of the text.
  FDisplay.Click(p.x, p.y);
  Pump();
  EXPECT_EQ(edit->SelStart(), 0);
  EXPECT_EQ(edit->SelLength(), 1);
  char buffer[32] = {};
  SendMessage(edit->Handle(), WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  EXPECT_STREQ(buffer, "123456") << "the window's text is the value, without literals";
  // Cut through the mode: the placeholders blank, the literal stays.
  edit->SelectRange(2, 3);
  // Positions 2 to 4 hold "3-4". The clipboard gets the text as shown, with the dash, although the
  // value under this mask has no literals.
  edit->CutToClipboard();
  EXPECT_EQ(GetClipboardText(), "3-4");
  EXPECT_EQ(Inner(edit)->Text(), "12_-_56");
}

// A layout's text goes through the mask once the editor is loaded, and no change is reported.
TEST_F(MaskEditTest, ALoadedTextIsFittedToTheMaskSilently) {
  RegisterClass(TcxMaskEdit::StaticClass());
  auto* loaded = new TcxMaskEdit(form);
  loaded->AfterConstruction();
  loaded->SetParent(form);
  int changes = 0;
  // The handler is in place before the layout is read, so a change reported at any point of the
  // loading would be counted.
  loaded->Properties()->OnChange = [&](TObject*) { ++changes; };
  ReadComponentFromText("object edtCount: TcxMaskEdit\n  Properties.MaskKind = emkRegExpr\n"
                        "  Properties.EditMask = '\\d+'\n  Text = '12ab3'\nend\n",
                        loaded);
  EXPECT_EQ(loaded->Properties()->MaskKind(), emkRegExpr);
  // The letters in '12ab3' do not fit "\d+" and are dropped, while the digit behind them is kept:
  // the text is not cut off at the first misfit.
  EXPECT_EQ(loaded->Text(), "123");
  EXPECT_EQ(changes, 0);
}

TEST_F(MaskEditTest, PasswordEchoKeepsTheSelection) {
  auto* p = edit->Properties();
  p->BeginUpdate();
  p->SetMaskKind(emkRegExpr);
  p->SetEditMask("\\d+");
  p->EndUpdate();
  Focus(edit);
  Type("1234");
  // Selects "23" before the echo changes. If the selection were lost in the switch, the 9 typed
  // below would be inserted and not give "194".
  edit->SelectRange(1, 2);
  p->SetEchoMode(eemPassword);
  Pump();
  EXPECT_EQ(edit->SelStart(), 1);
  EXPECT_EQ(edit->SelLength(), 2);
  // The mode keeps an echo setting of its own, which has to follow the properties.
  EXPECT_EQ(edit->Mode()->EchoMode, eemPassword);
  Type("9");
  EXPECT_EQ(Inner(edit)->Text(), "194") << "typing replaces the kept selection";
}

// An editor run in place takes its activation key through the mask.
TEST_F(MaskEditTest, ActivationKeyGoesThroughTheMask) {
  for (const char* key : {"7", "x"}) {
    auto* inplace = new TcxMaskEdit(form, true);
    inplace->AfterConstruction();
    inplace->SetParent(form);
    inplace->SetBounds(10, 60, 150, 21);
    // The editor starts hidden, as one run in place does, and it is ActivateByKey that brings it
    // up with the key.
    inplace->SetVisible(false);
    inplace->Properties()->BeginUpdate();
    inplace->Properties()->SetMaskKind(emkRegExpr);
    inplace->Properties()->SetEditMask("\\d+");
    inplace->Properties()->EndUpdate();
    Pump();
    inplace->ActivateByKey(key[0]);
    Pump();
    // The 7 fits the mask and becomes the first text. The x is refused and must leave nothing
    // behind, so the 8 typed next stands alone.
    EXPECT_EQ(Inner(inplace)->Text(), key[0] == '7' ? "7" : "") << key;
    Type("8");
    EXPECT_EQ(Inner(inplace)->Text(), key[0] == '7' ? "78" : "8") << "the inner edit paints and types again";
    delete inplace;
    Pump();
  }
}

// Every editor unit registers its kind with its text at start-up and takes it back at shutdown.
TEST(EditorUnitsTest, RegistryHoldsTheTextsWhileTheUnitsRun) {
  struct Unit {
    void (*init)();
    void (*fini)();
    TClass properties;
    const char* text;
  };
  const Unit units[] = {
      {InitializecxTextEdit, FinalizecxTextEdit, TcxTextEditProperties::StaticClass(),
       "TextEdit|Represents a single line text editor"},
      {InitializecxMaskEdit, FinalizecxMaskEdit, TcxMaskEditProperties::StaticClass(),
       "MaskEdit|Represents a generic masked edit control."},
      {InitializecxMemo, FinalizecxMemo, TcxMemoProperties::StaticClass(),
       "Memo|Represents an edit control that allows editing memo data"},
      {InitializecxDropDownEdit, FinalizecxDropDownEdit, TcxComboBoxProperties::StaticClass(),
       "ComboBox|Represents the combo box editor"},
  };
  // There is no fixture here, so the test starts and finalises the units itself. They are started
  // together before the first lookup, so the entries have to stand side by side in the registry.
  for (const Unit& u : units) u.init();
  for (const Unit& u : units) {
    const Integer index = EditPropertiesRegistry()->IndexOfClass(u.properties);
    // Stops here when a kind is missing, because the index is used right below to read its text.
    ASSERT_GE(index, 0) << u.text;
    EXPECT_EQ(EditPropertiesRegistry()->DescriptionOf(index), u.text);
    EXPECT_NE(FilterEditsController()->FindHelper(u.properties), nullptr) << u.text;
  }
  // The units go down in the order they were started, not in reverse. The registry is read after
  // the last one, and by then the filter controller must be gone as well.
  for (const Unit& u : units) u.fini();
  for (const Unit& u : units) EXPECT_EQ(EditPropertiesRegistry()->IndexOfClass(u.properties), -1) << u.text;
  EXPECT_FALSE(FilterEditsControllerExists());
}

}  // namespace

namespace {

// One value for one shown text: typing, WM_SETTEXT and SetText of "123-456" under a mask that does
// not keep its literals all leave the literal out of the edit value.
TEST_F(MaskEditTest, TextByMessageStoresTheValueTypingWouldStore) {
  edit->Properties()->SetEditMask("!000-000;0;_");
  struct Case {
    const char* how;
    std::function<void()> set;
    const char* value;
  } cases[] = {
      {"typed", [&] {
         edit->SetEditValue(Variant(""));
         Focus(edit);
         Key(VK_HOME);
         Type("777888");
         // Typed text reaches the value when the editor is left. The other two ways need no such
         // step: their value is read straight after the call.
         other->SetFocus();
         Pump();
       }, "777888"},
      {"WM_SETTEXT", [&] { SendMessage(edit->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("123-456")); }, "123456"},
      {"SetText", [&] { edit->SetText("654-321"); }, "654321"},
  };
  // The three ways run one after another on the same editor, each with digits of its own, so a
  // value left from the way before cannot pass for the new one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    c.set();
    EXPECT_EQ(VarToStr(edit->EditValue()), c.value);
  }
}

// A form whose methods the layouts bind the editor's events to.
class TMaskLayoutForm : public TForm {
  VC_DECLARE_CLASS(TMaskLayoutForm, TForm)
public:
  explicit TMaskLayoutForm(TComponent* AOwner) : TForm(AOwner) {}
  // The handlers are empty because they are never expected to run: they lend a name and a
  // signature that an event in a layout can be bound to.
  void Noted(TObject*) {}
  void NewText(TObject*, const String&) {}
  void Checked(TObject*, Variant&, String&, bool&) {}
};
// Publishes the methods by name. A layout stores an event as the name of a method, so a handler
// left out here could not be found again when the text is read.
VC_IMPLEMENT_CLASS(TMaskLayoutForm) {
  c.Method("Noted", &TMaskLayoutForm::Noted);
  c.Method("NewText", &TMaskLayoutForm::NewText);
  c.Method("Checked", &TMaskLayoutForm::Checked);
}

// Besides its mask settings the mask editor's properties publish those of the text editor: all go
// into a form layout and come back from it.
TEST_F(MaskEditTest, ItsPublishedSettingsGoThroughAFormLayout) {
  // The layout names its components by class, so both classes must be registered for the reader to
  // create the editors from the text.
  RegisterClasses({TMaskLayoutForm::StaticClass(), TcxMaskEdit::StaticClass()});
  auto* source = new TMaskLayoutForm(nullptr);
  source->AfterConstruction();
  source->SetName("Layout");
  auto* plain = new TcxMaskEdit(source);
  plain->AfterConstruction();
  plain->SetName("Plain");
  plain->SetParent(source);
  TcxMaskEditProperties* p = plain->Properties();
  p->Alignment()->SetHorz(taCenter);
  p->SetAutoSelect(false);
  p->SetBeepOnError(true);
  p->SetCaseInsensitive(false);
  p->SetClearKey(VK_F9);
  p->SetEchoMode(eemPassword);
  p->SetHideSelection(false);
  p->SetImeMode(imClose);
  p->SetImeName("Pinyin");
  p->SetIncrementalSearch(false);
  p->LookupItems()->Add("one");
  p->SetLookupItemsSorted(true);
  p->SetMaxLength(7);
  p->SetOEMConvert(true);
  p->SetPasswordChar('*');
  p->SetReadOnly(true);
  p->SetUseLeftAlignmentOnEditing(false);
  p->SetValidateOnEnter(false);
  // The events are bound to methods of the form and not to lambdas, since a lambda has no
  // published name to write.
  p->OnChange = TNotifyEvent(source, &TMaskLayoutForm::Noted);
  p->OnEditValueChanged = TNotifyEvent(source, &TMaskLayoutForm::Noted);
  p->OnNewLookupDisplayText = TcxNewLookupDisplayTextEvent(source, &TMaskLayoutForm::NewText);
  p->OnValidate = TcxEditValidateEvent(source, &TMaskLayoutForm::Checked);
  // A mask drops the maximum length and the case setting forces the case-insensitive one: on an
  // editor of their own.
  auto* masked = new TcxMaskEdit(source);
  masked->AfterConstruction();
  masked->SetName("Masked");
  masked->SetParent(source);
  masked->Properties()->SetCharCase(ecLowerCase);
  masked->Properties()->SetAlwaysShowBlanksAndLiterals(true);
  masked->Properties()->SetEditMask("000;1;_");
  const String text = WriteComponentToText(source);
  // Deletes the form with the editors it owns before anything is read, so what comes back can come
  // from the text alone.
  delete source;

  auto* read = new TMaskLayoutForm(nullptr);
  read->AfterConstruction();
  ReadComponentFromText(text, read);
  // Null when the component is missing or has another class. The assertion then prints the whole
  // layout.
  auto* e = dynamic_cast<TcxMaskEdit*>(read->FindComponent("Plain"));
  ASSERT_NE(e, nullptr) << text;
  TcxMaskEditProperties* q = e->Properties();
  EXPECT_EQ(q->Alignment()->Horz(), taCenter);
  // Besides the 7 itself, the mark that a maximum length was assigned must come back.
  EXPECT_TRUE(q->AssignedTextValues()->MaxLength());
  EXPECT_FALSE(q->AutoSelect());
  EXPECT_TRUE(q->BeepOnError());
  EXPECT_FALSE(q->CaseInsensitive());
  EXPECT_EQ(q->ClearKey(), VK_F9);
  EXPECT_EQ(q->EchoMode(), eemPassword);
  EXPECT_FALSE(q->HideSelection());
  EXPECT_EQ(q->ImeMode(), imClose);
  EXPECT_EQ(q->ImeName(), "Pinyin");
  EXPECT_FALSE(q->IncrementalSearch());
  ASSERT_EQ(q->LookupItems()->Count(), 1);
  EXPECT_EQ((*q->LookupItems())[0], "one");
  EXPECT_TRUE(q->LookupItemsSorted());
  EXPECT_EQ(q->MaxLength(), 7);
  EXPECT_TRUE(q->OEMConvert());
  EXPECT_EQ(q->PasswordChar(), '*');
  EXPECT_TRUE(q->ReadOnly());
  EXPECT_FALSE(q->UseLeftAlignmentOnEditing());
  EXPECT_FALSE(q->ValidateOnEnter());
  // The four event checks show that some handler was found by name, not which one.
  EXPECT_TRUE(q->OnChange.Assigned());
  EXPECT_TRUE(q->OnEditValueChanged.Assigned());
  EXPECT_TRUE(q->OnNewLookupDisplayText.Assigned());
  EXPECT_TRUE(q->OnValidate.Assigned());
  auto* f = dynamic_cast<TcxMaskEdit*>(read->FindComponent("Masked"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Properties()->CharCase(), ecLowerCase);
  EXPECT_TRUE(f->Properties()->AlwaysShowBlanksAndLiterals());
  EXPECT_EQ(f->Properties()->EditMask(), "000;1;_");
  // The form was made without an owner, so the test frees it, and the two editors read into it go
  // with it.
  delete read;
}

}  // namespace
