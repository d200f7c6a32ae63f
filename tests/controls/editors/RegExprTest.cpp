// Regular expressions of input masks: compile errors with their positions, incremental matching,
// forced literals and stepping back.
#include "cxRegExpr.h"

#include "DateUtils.h"
#include "SysUtils.h"
#include "Utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The stream lives for this call alone, yet RecompilingReplacesEverything reads CompiledSource
// afterwards, so the expression must not depend on the caller's stream once Compile returns.
void CompileText(TcxRegExpr& R, const String& Pattern) {
  TStringStream stream(Pattern);
  R.Compile(&stream);
}

// The errors of a pattern that must not compile, as "Message@Line,Char".
std::vector<String> ErrorsOf(const String& Pattern) {
  // Declared outside the try block, so it outlives the unwinding: the handler compares the list
  // carried by the exception with the list of this object and reads from it.
  TcxRegExpr r;
  std::vector<String> result;
  try {
    CompileText(r, Pattern);
  } catch (EcxRegExprError& e) {
    // The exception hands out the expression's own list, so a caller may look at either one.
    EXPECT_EQ(e.Errors, r.Errors());
    for (Integer i = 0; i < e.Errors->Count(); ++i) {
      const TcxRegExprError* err = e.Errors->Items(i);
      result.push_back(err->Message + "@" + IntToStr(err->Line) + "," + IntToStr(err->Char));
    }
  }
  // A pattern that compiles by mistake raises nothing; it shows up here and as an empty result.
  // Exceptions of another type, such as EConvertError, pass through to the caller.
  EXPECT_FALSE(r.IsCompiled());
  return result;
}

// The characters of Text the expression takes, one call to Advance each.
String Feed(TcxRegExpr& R, const String& Text) {
  // AdvanceText skips a refused character and goes on with the next, so the result can have gaps:
  // "1x2" fed to \d\d gives "12".
  String accepted;
  R.AdvanceText(Text, accepted);
  return accepted;
}

TEST(RegExprTest, CompileErrorsWithTheirPositions) {
  struct Case {
    const char* pattern;
    const char* first;
  };
  // Lines and characters count from 1, and 0,0 marks an error that is reported without a place,
  // such as a missing ')'. A CR LF pair is one line break that restarts the character count: in
  // the pattern with "b{x}" on its second line, b is 1, { is 2 and x is 3, hence 2,3.
  const Case cases[] = {
      {"a|", "The alternative should not be empty@0,0"},
      {"|a", "The alternative should not be empty@1,1"},
      {"()", "The block should not be empty@1,2"},
      {"(a", "Missing ')'@0,0"},
      {"a)", "Unnecessary ')'@0,0"},
      {")(", "Illegal ')'@1,1"},
      {"[]", "Can't create empty enumeration@1,2"},
      {"[z-a]", "The starting character of the subrange must be less than the finishing one@1,4"},
      {"[a-a]", "The starting character of the subrange must be less than the finishing one@1,4"},
      {"[a-b-c]", "Illegal '-'@1,5"},
      {"*a", "Illegal quantifier '*'@1,1"},
      {"a?*", "The '*' quantifier cannot be applied here@1,3"},
      {"(a?)+", "The '+' quantifier cannot be applied here@1,5"},
      {"a?{2}", "The parameter quantifier cannot be applied here@1,3"},
      {"{2}", "Incorrect parameter quantifier@1,1"},
      {"a{3,2}", "Incorrect parameter quantifier@1,5"},
      {"a{,2}", "Incorrect parameter quantifier@1,3"},
      // a bound past 1000 repetitions is refused rather than built
      {"a{1001}", "Incorrect parameter quantifier@1,3"},
      {"a{0,200000}", "Incorrect parameter quantifier@1,5"},
      {"a{2x}", "Illegal 'x'@1,4"},
      {"a{2'}", "Illegal ' ' '@1,4"},
      {"a{2", "Missing '}'@1,4"},
      {"\\x4", "Hexadecimal number expected@1,4"},
      {"\\x4g", "Hexadecimal number expected but 'g' found@1,4"},
      {"\\ a", "The space character is not allowed after '\\'@1,2"},
      {"(a)\\2", "Too big reference number@1,4"},
      {"'ab", "Missing ' ' '@1,4"},
      {"[ab", "Missing ']'@1,4"},
      {"[a-   ", "Missing ']'@1,4"},
      {"   ", "The source stream is empty@0,0"},
      {"a\r\nb{x}", "Illegal 'x'@2,3"},
      // patterns a few characters long that would build millions of items or nest past the stack
      {"(a{0,1000}){0,1000}", "The expression is too large@1,12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const std::vector<String> errors = ErrorsOf(c.pattern);
    // An assertion rather than an expectation, because front() on an empty vector is undefined. It
    // ends the whole test, so the cases after a failing one are not run.
    ASSERT_FALSE(errors.empty());
    // Compares the first error alone, since a pattern may report more than one; the full lists are
    // checked further down.
    EXPECT_EQ(errors.front(), c.first);
  }
  // The group takes characters 1 to 11 and reference n starts at 10 + 2n, so the error at 108
  // belongs to the 49th. The group and 48 references make 49 * 2001 = 98049 items, which still
  // pass; one more copy would make 100050.
  String references = "(a{0,1000})";  // each reference copies the group's 2001 items
  for (int i = 0; i < 49; ++i) references += "\\1";
  EXPECT_EQ(ErrorsOf(references), std::vector<String>{"The expression is too large@1,108"});
  // The error sits on the 1001st opening parenthesis, so it is raised while the nesting is being
  // read, before the parser gets to the "a" or a closing one.
  EXPECT_EQ(ErrorsOf(String(1001, '(') + "a" + String(1001, ')')),
            std::vector<String>{"The expression is too large@1,1001"});
  // Parsing goes on after the first error, so one bad pattern can yield several. The parentheses
  // around the vector keep the commas in its braces from splitting the macro's arguments.
  EXPECT_EQ(ErrorsOf(")("), (std::vector<String>{"Illegal ')'@1,1", "The alternative should not be empty@0,0"}));
  EXPECT_EQ(ErrorsOf("a{x}b{y}"), (std::vector<String>{"Illegal 'x'@1,3", "Illegal 'y'@1,7"}))
      << "every error of a phase, in source order";
}

// The largest bound still compiles and matches as many repetitions as it allows.
TEST(RegExprTest, TheLargestRepeatBoundCompiles) {
  TcxRegExpr r;
  CompileText(r, "a{0,1000}b");
  ASSERT_TRUE(r.IsCompiled());
  // The text holds 1001 letters a before the b. The last of them exceeds the bound and is dropped,
  // and the b that follows is still taken.
  EXPECT_EQ(Feed(r, String(1000, 'a') + "ab"), String(1000, 'a') + "b");
}

TEST(RegExprTest, FullMessagesAndUnassignedSources) {
  EXPECT_EQ(TcxRegExprError(1, 5, "Bad").FullMessage(), "Line1, Char5: Bad");
  EXPECT_EQ(TcxRegExprError(2, 0, "Bad").FullMessage(), "Line2: Bad");
  EXPECT_EQ(TcxRegExprError(0, 3, "Bad").FullMessage(), "Bad");
  TcxRegExpr r;
  // An unassigned source is reported through the same exception and error list as a bad pattern.
  EXPECT_THROW(r.Compile(nullptr), EcxRegExprError);
  ASSERT_EQ(r.Errors()->Count(), 1);
  EXPECT_EQ(r.Errors()->Items(0)->Message, "The source stream is not assigned");
  // The number conversion fails before the bound can be compared with the limit, so this arrives
  // as EConvertError and not as an entry in the error list.
  EXPECT_THROW(CompileText(r, "a{99999999999}"), EConvertError) << "a count beyond 32 bits";
}

TEST(RegExprTest, OperationsNeedACompiledExpression) {
  TcxRegExpr r;
  TcxRegChar c = 'a';
  String accepted;
  // The two queries AtFinal and AtStart are listed beside the operations that move the state,
  // because they raise the same error instead of answering false.
  const std::vector<std::function<void()>> operations = {
      [&] { r.Advance(c); }, [&] { r.AdvanceText("a", accepted); }, [&] { r.StepBack(); },
      [&] { r.Restart(); },  [&] { r.AtFinal(); },                   [&] { r.AtStart(); }};
  for (const auto& op : operations) {
    try {
      op();
      // Reached when the operation returned normally. It records the failure without ending the
      // loop, so the remaining operations are still tried.
      ADD_FAILURE() << "no error";
    } catch (EcxEditError& e) {
      EXPECT_EQ(e.Message(), "Regular expression is not compiled");
    }
  }
  EXPECT_THROW(CompileText(r, "("), EcxRegExprError);
  EXPECT_THROW(r.AtStart(), EcxEditError) << "a failed compile leaves it uncompiled";
}

TEST(RegExprTest, MatchingCharacterByCharacter) {
  struct Case {
    const char* pattern;
    const char* typed;
    const char* accepted;
    bool final;
  };
  // Typed characters that do not fit are dropped and matching goes on: a{2,4} takes four of five
  // letters. Spaces in a pattern count only inside quotes, where a doubled quote stands for one,
  // and \1 inside brackets is the plain character 1. An optional item on its own accepts the empty
  // text, while the same item in a group at the end does not: a? is final on "", (a?) is not.
  const Case cases[] = {
      {"ab|cd", "ab", "ab", true},       {"ab|cd", "ac", "a", false},       {"a b", "ab", "ab", true},
      {"'a b'", "a b", "a b", true},     {"'it''s'", "it's", "it's", true}, {"''a", "a", "a", true},
      {"[a-]", "-", "-", true},          {"[-a]", "a", "a", true},          {"[^0-9]", "5x", "x", true},
      {"(ab)\\1", "abab", "abab", true}, {"(ab)\\1", "ab", "ab", false},    {"\\x41", "A", "A", true},
      {"a{2,4}", "a", "a", false},       {"a{2,4}", "aa", "aa", true},      {"a{2,4}", "aaaaa", "aaaa", true},
      {"a{2,5}", "aaaaaa", "aaaaa", true}, {"a{3}", "aaaa", "aaa", true},   {"a{2,}", "aaaaaa", "aaaaaa", true},
      {"a{0}b", "ab", "b", true},        {"a?", "", "", true},              {"(a?)", "", "", false},
      {"b(a?)", "b", "b", false},        {"ba?", "b", "b", true},           {"\\d\\d", "1x2", "12", true},
      {"\\w+", "a_1-", "a_1", true},     {"\\s\\S", " x", " x", true},      {"[\\1x]", "1", "1", true},
      {"a*?b", "aab", "aab", true},      {"(a|b)+c", "abbac", "abbac", true}, {".", "\xC3\xA9", "\xC3\xA9", true},
      {"\xC3\xA9+", "\xC3\xA9\xC3\xA9x", "\xC3\xA9\xC3\xA9", true},          {"\\t", "\t", "\t", true},
      // A reference to a group that bounds have repeated still names that group as it was written.
      {"(a){2}(b)\\1", "aaba", "aaba", true}, {"((a)b){2}(c)\\2", "ababca", "ababca", true},
      {"(a){0}(b)\\1", "ba", "ba", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pattern << " / " << c.typed);
    // A new expression for each case, so no matching state carries over from the one before.
    TcxRegExpr r;
    CompileText(r, c.pattern);
    EXPECT_EQ(Feed(r, c.typed), c.accepted);
    EXPECT_EQ(r.AtFinal(), c.final);
  }
}

TEST(RegExprTest, RejectedCharactersChangeNothing) {
  TcxRegExpr r;
  CompileText(r, "ab");
  // Advance takes the character by reference and may rewrite it, as the test of case-insensitive
  // matching shows, so c is set again before each call.
  TcxRegChar c = 'x';
  EXPECT_FALSE(r.Advance(c));
  EXPECT_TRUE(r.AtStart());
  EXPECT_FALSE(r.StepBack()) << "nothing to step back from";
  c = 'a';
  EXPECT_TRUE(r.Advance(c));
  EXPECT_FALSE(r.AtStart());
  c = 'a';
  // A second a is refused while b is awaited. That b is accepted right after it shows that the
  // refusal left the state where it was.
  EXPECT_FALSE(r.Advance(c));
  c = 'b';
  EXPECT_TRUE(r.Advance(c));
  EXPECT_TRUE(r.AtFinal());
  // Undoes the b, which leaves the expression after "ab" less its last letter: neither final nor
  // at the start. Restart then has something to clear.
  EXPECT_TRUE(r.StepBack());
  EXPECT_FALSE(r.AtFinal());
  r.Restart();
  EXPECT_TRUE(r.AtStart());
}

TEST(RegExprTest, CaseInsensitiveMatchesTakeThePatternsCase) {
  TcxRegExpr r;
  r.SetCaseInsensitive(true);
  CompileText(r, "a\xC3\xA9");
  TcxRegChar c = 'A';
  EXPECT_TRUE(r.Advance(c));
  // The accepted character is written back in the case of the pattern, so a caller that inserts c
  // shows 'a' for a typed 'A'.
  EXPECT_EQ(c, U'a');
  c = U'\u00C9';
  EXPECT_TRUE(r.Advance(c)) << "letters beyond ASCII fold too";
  EXPECT_EQ(c, U'\u00E9');
  r.Restart();
  EXPECT_EQ(Feed(r, "A"), "A") << "AdvanceText keeps the typed case";
  // Matching is case-sensitive unless switched otherwise, so the same letter fails here.
  TcxRegExpr exact;
  CompileText(exact, "a");
  c = 'A';
  EXPECT_FALSE(exact.Advance(c));
}

TEST(RegExprTest, ForcedLiteralsAreTakenAndGivenBack) {
  std::vector<TcxRegChar> added;
  int removed = 0;
  // The handlers are set before automatic literals are switched on, and callers run this before
  // compiling, so literals forced by the compilation itself are reported too. The lists are shared
  // by the blocks below, which clear added before they use it.
  auto watch = [&](TcxRegExpr& r) {
    r.OnLiteralAdded = [&](TcxRegChar c) { added.push_back(c); };
    r.OnLiteralRemoved = [&] { ++removed; };
    r.SetAutoLiterals(true);
  };
  {
    TcxRegExpr r;
    watch(r);
    CompileText(r, "abc");
    // With one possible continuation at each place, the whole pattern is taken during compilation
    // and nothing is left to type.
    EXPECT_EQ(added, (std::vector<TcxRegChar>{'a', 'b', 'c'}));
    EXPECT_TRUE(r.AtFinal());
  }
  const char oldSeparator = DateSeparator;
  DateSeparator = '-';  // read at each test
  {
    added.clear();
    TcxRegExpr r;
    watch(r);
    // The slash in the pattern stands for the current date separator, here '-'. After the first
    // digit nothing is forced, as the next place allows more than one character; after the second
    // the separator is the one way on.
    CompileText(r, "\\d\\d/\\d\\d");
    EXPECT_TRUE(added.empty());
    TcxRegChar c = '1';
    r.Advance(c);
    c = '2';
    r.Advance(c);
    EXPECT_EQ(added, std::vector<TcxRegChar>{'-'});
    // One step back undoes the forced separator together with the digit that brought it, so "12-"
    // becomes "1".
    EXPECT_TRUE(r.StepBack());
    EXPECT_EQ(removed, 1);
    c = '7';
    EXPECT_TRUE(r.Advance(c)) << "the second digit is gone with the separator";
    EXPECT_EQ(added, (std::vector<TcxRegChar>{'-', '-'})) << "the separator comes back after it";
    EXPECT_EQ(Feed(r, "34"), "34");
    EXPECT_TRUE(r.AtFinal());
  }
  DateSeparator = oldSeparator;
  {
    added.clear();
    TcxRegExpr r;
    watch(r);
    CompileText(r, "x?y");
    EXPECT_TRUE(added.empty()) << "two possible continuations";
    TcxRegChar c = 'x';
    r.Advance(c);
    EXPECT_EQ(added, std::vector<TcxRegChar>{'y'});
  }
  {
    added.clear();
    TcxRegExpr r;
    watch(r);
    // After the forced a, b is the one character that could follow, yet it is not added because
    // the text may already end there.
    CompileText(r, "ab?");
    EXPECT_EQ(added, std::vector<TcxRegChar>{'a'}) << "nothing is forced once the text is complete";
    EXPECT_TRUE(r.AtFinal());
  }
}

TEST(RegExprTest, ForcedLoopsWithoutAnEndAreTakenOnce) {
  // No final state can be reached, so the literals of the loop are forced once and no more.
  struct Case {
    const char* pattern;
    const char* forced;
  };
  // An item repeated zero times at the end cuts off every way to a final state. In a+b{0} the a
  // could be forced without end, so forcing has to stop after one round of the loop.
  const Case cases[] = {{"a+b{0}", "a"}, {"(ab)+c{0}", "ab"}, {"x(ab)*(c){0}", "xab"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::u32string added;
    TcxRegExpr r;
    r.OnLiteralAdded = [&](TcxRegChar ch) { added += ch; };
    CompileText(r, c.pattern);
    // Switched on after compiling, unlike in the test above: the literals that are due at the
    // current place are then forced at once.
    r.SetAutoLiterals(true);
    EXPECT_EQ(added, Utf8ToCodePoints(c.forced));
    EXPECT_FALSE(r.AtFinal());
    TcxRegChar typed = 'a';
    r.Advance(typed);
    EXPECT_FALSE(r.AtFinal());
  }
}

TEST(RegExprTest, EmptyLoopsAndAmbiguousPatternsStayBounded) {
  // Groups that match the empty text repeated by bounds form cycles of empty moves.
  struct Case {
    const char* pattern;
    const char* typed;
    const char* accepted;
    bool final;
  };
  const Case cases[] = {{"(a?){2,}", "aaaa", "aaaa", true},
                        {"(a|b?){0,}", "abba", "abba", true},
                        {"(a?){2,}b", "aab", "aab", true},
                        {"x(a|b?){0,}y", "xaby", "xaby", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    TcxRegExpr r;
    CompileText(r, c.pattern);
    EXPECT_EQ(Feed(r, c.typed), c.accepted);
    EXPECT_EQ(r.AtFinal(), c.final);
  }
  TcxRegExpr r;
  CompileText(r, "(a|a)*");
  // Both branches take every a, so following each path separately would double the work per
  // letter, up to 2^40 paths for this text. Merging equal states keeps it flat.
  EXPECT_EQ(Feed(r, String(40, 'a')), String(40, 'a'));
  EXPECT_LE(r.Automat()->CurrentCount(), 2) << "each step keeps its states once";
  EXPECT_TRUE(r.AtFinal());
}

// A symbol that counts the characters it is asked about.
class TCountingSymbol : public TcxRegExprSymbol {
public:
  TCountingSymbol(TcxRegChar AChar, int& ACalls) : TcxRegExprSymbol(AChar), FCalls(ACalls) {}
  bool Matches(TcxRegChar& C, bool ACaseInsensitive) override {
    // Counts before asking the base class, so refused characters are included.
    ++FCalls;
    return TcxRegExprSymbol::Matches(C, ACaseInsensitive);
  }
  // Keeps the counting type and the same counter. If the automaton copied items into plain
  // symbols, their calls would go unnoticed.
  TcxRegExprItem* Copy() override { return new TCountingSymbol(Symbol, FCalls); }

private:
  int& FCalls;
};

TEST(RegExprTest, AStepAsksEachStateOnce) {
  // (a?)(a?)...(a?): after one a every a is current, and each reaches all those after it.
  constexpr int kGroups = 60;
  int calls = 0;
  // The tree is built by hand because a compiled pattern would hold ordinary symbols that do not
  // count.
  auto tree = std::make_unique<TcxRegExprParserAlts>();
  TcxRegExprParserAlt* alt = tree->Add();
  for (int i = 0; i < kGroups; ++i) {
    auto* group = new TcxRegExprParserBlockItem;
    group->Alts.Add()->Add(new TcxRegExprParserSimpleItem(new TCountingSymbol('a', calls), new TcxRegExprQuestionQuantifier));
    alt->Add(group);
  }
  // Declared before the automaton, so it is destroyed after it and the pointer passed below stays
  // valid.
  TcxRegExpr owner;
  TcxRegExprAutomat automat(std::move(tree), &owner);
  for (int typed = 1; typed <= kGroups; ++typed) {
    SCOPED_TRACE(typed);
    calls = 0;
    TcxRegChar c = 'a';
    ASSERT_TRUE(automat.Advance(c, false));
    // At the second a, group i of the 60 reaches the 60 - i groups behind it. Asking along each of
    // these ways would take 59 + 58 + ... + 0 = 1770 calls; asking each state once keeps it within
    // 60.
    EXPECT_LE(calls, kGroups);
    // The n-th a can have been taken by groups n to 60, since skipped groups may be empty: 60
    // states after the first letter, 59 after the second, 1 after the last.
    EXPECT_EQ(automat.CurrentCount(), kGroups - typed + 1);
  }
  EXPECT_TRUE(automat.AtFinal());
  TcxRegChar c = 'a';
  EXPECT_FALSE(automat.Advance(c, false)) << "no group is left";
}

TEST(RegExprTest, RecompilingReplacesEverything) {
  TcxRegExpr r;
  EXPECT_THROW(CompileText(r, "a)"), EcxRegExprError);
  EXPECT_EQ(r.Errors()->Count(), 1);
  // Compiling again clears the errors of the failed attempt and puts a working expression in its
  // place; no separate reset is needed.
  CompileText(r, "b");
  EXPECT_EQ(r.Errors()->Count(), 0);
  EXPECT_TRUE(r.IsCompiled());
  ASSERT_NE(r.CompiledSource(), nullptr);
  EXPECT_EQ(r.CompiledSource()->Size(), 1);
  EXPECT_EQ(Feed(r, "ab"), "b");
}

}  // namespace
