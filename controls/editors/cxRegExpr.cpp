/*
 * Compiles a text pattern into a graph of states and steps it one character at a time, so input
 * can be accepted or refused as it arrives. Compile turns the stream into lexems, parses them into
 * a tree and hands the tree to an automaton, which links its items into the graph. Errors gather
 * in a list and are thrown together after scanning or parsing; matching calls throw until a
 * compile has succeeded. Each accepted character saves the former state set, which StepBack
 * restores. With automatic literals on, characters the pattern leaves no choice about are taken
 * unasked and reported through events.
 */
#include "cxRegExpr.h"

#include "DateUtils.h"
#include "SysUtils.h"
#include "Utf8.h"
#include "cxEditUtils.h"

#include <algorithm>
#include <set>

// Messages containing %s are fetched through the two-argument Res, which fills in one string. A
// reworded text must keep its single placeholder.
const TResStringRec scxRegExprNotAssignedSourceStream{"scxRegExprNotAssignedSourceStream",
                                                      "The source stream is not assigned"};
const TResStringRec scxRegExprEmptySourceStream{"scxRegExprEmptySourceStream", "The source stream is empty"};
const TResStringRec scxRegExprMissing{"scxRegExprMissing", "Missing '%s'"};
const TResStringRec scxRegExprUnnecessary{"scxRegExprUnnecessary", "Unnecessary '%s'"};
const TResStringRec scxRegExprSpaceAfterBackslash{"scxRegExprSpaceAfterBackslash",
                                                  "The space character is not allowed after '\\'"};
const TResStringRec scxRegExprHexNumberExpected0{"scxRegExprHexNumberExpected0", "Hexadecimal number expected"};
const TResStringRec scxRegExprHexNumberExpected{"scxRegExprHexNumberExpected",
                                                "Hexadecimal number expected but '%s' found"};
const TResStringRec scxRegExprIllegalSymbol{"scxRegExprIllegalSymbol", "Illegal '%s'"};
const TResStringRec scxRegExprIllegalQuantifier{"scxRegExprIllegalQuantifier", "Illegal quantifier '%s'"};
const TResStringRec scxRegExprIncorrectParameterQuantifier{"scxRegExprIncorrectParameterQuantifier",
                                                           "Incorrect parameter quantifier"};
const TResStringRec scxRegExprCantUseParameterQuantifier{"scxRegExprCantUseParameterQuantifier",
                                                         "The parameter quantifier cannot be applied here"};
const TResStringRec scxRegExprCantUsePlusQuantifier{"scxRegExprCantUsePlusQuantifier",
                                                    "The '+' quantifier cannot be applied here"};
const TResStringRec scxRegExprCantUseStarQuantifier{"scxRegExprCantUseStarQuantifier",
                                                    "The '*' quantifier cannot be applied here"};
const TResStringRec scxRegExprEmptyAlternative{"scxRegExprEmptyAlternative", "The alternative should not be empty"};
const TResStringRec scxRegExprEmptyBlock{"scxRegExprEmptyBlock", "The block should not be empty"};
const TResStringRec scxRegExprIllegalIntegerValue{"scxRegExprIllegalIntegerValue", "Illegal integer value"};
const TResStringRec scxRegExprTooBigReferenceNumber{"scxRegExprTooBigReferenceNumber", "Too big reference number"};
const TResStringRec scxRegExprCantCreateEmptyEnum{"scxRegExprCantCreateEmptyEnum", "Can't create empty enumeration"};
const TResStringRec scxRegExprSubrangeOrder{
    "scxRegExprSubrangeOrder", "The starting character of the subrange must be less than the finishing one"};
const TResStringRec scxRegExprLine{"scxRegExprLine", "Line"};
const TResStringRec scxRegExprChar{"scxRegExprChar", "Char"};
const TResStringRec scxRegExprNotCompiled{"scxRegExprNotCompiled", "Regular expression is not compiled"};
const TResStringRec scxRegExprTooLarge{"scxRegExprTooLarge", "The expression is too large"};

namespace {

String Res(const TResStringRec& R) { return ResolveResString(R); }
String Res(const TResStringRec& R, const String& Arg) { return Format(ResolveResString(R), {Arg}); }

// Blanks are skipped in a pattern, so it can be spaced out and broken over lines. A space that
// must match is written inside quotes or as \x20. Character 0 counts as blank too.
bool IsBlank(TcxRegChar C) { return C == ' ' || C == 0 || C == 9 || C == 10 || C == 12 || C == 13; }

bool IsHexDigit(TcxRegChar C) { return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'); }

// Expects a character that IsHexDigit has accepted; anything else falls through to the last line
// and gives a meaningless number. For example 'b' gives 1 + 10 = 11.
Integer HexValue(TcxRegChar C) {
  if (C >= '0' && C <= '9') return static_cast<Integer>(C - '0');
  if (C >= 'a' && C <= 'f') return static_cast<Integer>(C - 'a' + 10);
  return static_cast<Integer>(C - 'A' + 10);
}

// Goes through unsigned char because plain char may be signed: a separator byte of 0xB7 would
// otherwise become 0xFFFFFFB7 instead of 183 and match nothing.
TcxRegChar SeparatorChar(char ASeparator) { return static_cast<unsigned char>(ASeparator); }

// Returns true the first time a state is seen in a walk and false afterwards, which ends walks
// around loops in the graph. Small walks stay in the fixed array with a linear search. When that
// is full, its contents move to the set, and a non-empty Many then marks that the set is in
// charge.
bool Visit(TcxRegExprVisited& AVisited, const TcxRegExprState* AState) {
  if (AVisited.Many.empty()) {
    const auto few = AVisited.Few.begin(), end = few + static_cast<std::ptrdiff_t>(AVisited.FewCount);
    if (std::find(few, end, AState) != end) return false;
    if (AVisited.FewCount < AVisited.Few.size()) {
      AVisited.Few[AVisited.FewCount++] = AState;
      return true;
    }
    AVisited.Many.insert(few, end);
  }
  return AVisited.Many.insert(AState).second;
}

// Enters the states queued above ABase, each handing on what it reaches.
template <class Enter>
void Drain(TcxRegExprVisited& AVisited, size_t ABase, Enter AEnter) {
  // An explicit stack instead of recursion, so deeply nested blocks do not deepen the call stack.
  // AEnter may queue further states; the loop goes on until the stack is back to the size it had
  // at ABase.
  while (AVisited.Pending.size() > ABase) {
    TcxRegExprState* s = AVisited.Pending.back();
    AVisited.Pending.pop_back();
    AEnter(s);
  }
}

}  // namespace

String TcxRegExprError::FullMessage() const {
  String prefix;
  if (Line > 0) {
    prefix = Res(scxRegExprLine) + IntToStr(Line);
    if (Char > 0) prefix += ", " + Res(scxRegExprChar) + IntToStr(Char);
    prefix += ": ";
  }
  return prefix + Message;
}

// =============================================================================================
// Character items

bool TcxRegExprSymbol::Matches(TcxRegChar& C, bool ACaseInsensitive) {
  if (C == Symbol) return true;
  if (!ACaseInsensitive) return false;
  if (AnsiUpperCase(CodePointToUtf8(C)) != AnsiUpperCase(CodePointToUtf8(Symbol))) return false;
  // The typed character takes the pattern's case: 'a' typed against the symbol 'A' comes back to
  // the caller as 'A'.
  C = Symbol;
  return true;
}

bool TcxRegExprUserEnumeration::Matches(TcxRegChar& C, bool ACaseInsensitive) {
  bool any = false;
  for (auto& m : Members)
    if (m->Matches(C, ACaseInsensitive)) {
      any = true;
      // Stops at the first hit, because a member that matches may rewrite C and later members
      // should not see the changed value.
      break;
    }
  // For a plain class this is true on a hit, for an inverted one on no hit. An inverted class
  // without members would accept every character.
  return any != Inverted;
}

TcxRegExprItem* TcxRegExprUserEnumeration::Copy() {
  auto* copy = new TcxRegExprUserEnumeration(Inverted);
  for (auto& m : Members) copy->Add(m->Copy());
  return copy;
}

bool TcxRegExprIdLetter::Matches(TcxRegChar& C, bool) {
  // ASCII letters, digits and underscore. Accented and other non-ASCII letters are not word
  // characters, so \W accepts them.
  const bool letter = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_';
  return letter != Inverted;
}

bool TcxRegExprSpace::Matches(TcxRegChar& C, bool) { return IsBlank(C) != Inverted; }

// Reads the global at match time, so a changed date separator takes effect without compiling
// again. The decimal separator of \p differs: it is fixed when the pattern is scanned.
bool TcxRegExprDateSeparator::Matches(TcxRegChar& C, bool) { return C == SeparatorChar(DateSeparator); }

bool TcxRegExprTimeSeparator::Matches(TcxRegChar& C, bool) { return C == SeparatorChar(TimeSeparator); }

// =============================================================================================
// States

void TcxRegExprStates::Add(TcxRegExprState* AState) {
  // A set: ambiguous patterns would otherwise double their lists with every character.
  if (!Contains(AState)) FItems.push_back(AState);
}

bool TcxRegExprStates::Contains(const TcxRegExprState* AState) const {
  return std::find(FItems.begin(), FItems.end(), AState) != FItems.end();
}

std::vector<const TcxRegExprState*> TcxRegExprStates::Key() const {
  // Sorted by address so that two sets with the same states give equal keys whatever order the
  // states were added in.
  std::vector<const TcxRegExprState*> key(FItems.begin(), FItems.end());
  std::sort(key.begin(), key.end());
  return key;
}

bool TcxRegExprStates::SameAs(const TcxRegExprStates& AOther) const {
  // Equal size plus one-way containment is enough, because a set holds no state twice.
  return FItems.size() == AOther.FItems.size() &&
         std::all_of(FItems.begin(), FItems.end(), [&](const TcxRegExprState* s) { return AOther.Contains(s); });
}

TcxRegExprStates TcxRegExprStates::Step(TcxRegChar& C, bool ACaseInsensitive) const {
  TcxRegExprStates result;
  // One visited record serves all the current states, so a successor they share is tested once and
  // cannot enter the result twice.
  TcxRegExprVisited visited;
  for (TcxRegExprState* s : FItems) s->StepSuccessorsInto(C, ACaseInsensitive, result, visited);
  return result;
}

TcxRegExprStates TcxRegExprStates::FollowingStates() const {
  TcxRegExprStates result;
  TcxRegExprVisited visited;
  for (TcxRegExprState* s : FItems) {
    // The states themselves are not entered, just what follows them. One can still turn up in the
    // result if a repetition leads back to it.
    s->DeferSuccessors(visited);
    Drain(visited, 0, [&](TcxRegExprState* n) { n->EntryStatesInto(result, visited); });
  }
  return result;
}

bool TcxRegExprStates::ContainsFinal() const {
  for (TcxRegExprState* s : FItems)
    if (auto* simple = dynamic_cast<TcxRegExprSimpleState*>(s); simple && simple->Final) return true;
  return false;
}

// Succeeds when every state in the set waits for one and the same character. In "ab|ac" the two
// states after the start both wait for 'a', so C becomes 'a'; one step later 'b' and 'c' differ
// and the answer is false. Date and time separators count as literals with their present value. C
// is left alone on failure.
bool TcxRegExprStates::SingleLiteral(TcxRegChar& C) const {
  if (FItems.empty()) return false;
  bool first = true;
  TcxRegChar found = 0;
  for (TcxRegExprState* s : FItems) {
    auto* simple = dynamic_cast<TcxRegExprSimpleState*>(s);
    // A state without an item is the automaton's start, which waits for no character. This check
    // ends the undoing of literals there.
    if (!simple || !simple->Item()) return false;
    TcxRegChar c;
    if (auto* symbol = dynamic_cast<TcxRegExprSymbol*>(simple->Item()))
      c = symbol->Symbol;
    else if (dynamic_cast<TcxRegExprDateSeparator*>(simple->Item()))
      c = SeparatorChar(DateSeparator);
    else if (dynamic_cast<TcxRegExprTimeSeparator*>(simple->Item()))
      c = SeparatorChar(TimeSeparator);
    else
      return false;
    if (!first && c != found) return false;
    found = c;
    first = false;
  }
  C = found;
  return true;
}

TcxRegExprStates TcxRegExprState::Step(TcxRegChar& C, bool ACaseInsensitive) {
  TcxRegExprStates result;
  TcxRegExprVisited visited;
  StepInto(C, ACaseInsensitive, result, visited);
  Drain(visited, 0, [&](TcxRegExprState* n) { n->StepInto(C, ACaseInsensitive, result, visited); });
  return result;
}

TcxRegExprStates TcxRegExprState::EntryStates() {
  TcxRegExprStates result;
  TcxRegExprVisited visited;
  EntryStatesInto(result, visited);
  Drain(visited, 0, [&](TcxRegExprState* n) { n->EntryStatesInto(result, visited); });
  return result;
}

TcxRegExprStates TcxRegExprState::FollowingStates() {
  TcxRegExprStates result;
  TcxRegExprVisited visited;
  DeferSuccessors(visited);
  Drain(visited, 0, [&](TcxRegExprState* n) { n->EntryStatesInto(result, visited); });
  return result;
}

void TcxRegExprState::StepSuccessorsInto(TcxRegChar& C, bool ACaseInsensitive, TcxRegExprStates& AResult,
                                         TcxRegExprVisited& AVisited) {
  // Entries already on the stack belong to whoever called. Draining down to this mark leaves them
  // for that caller.
  const size_t base = AVisited.Pending.size();
  DeferSuccessors(AVisited);
  Drain(AVisited, base, [&](TcxRegExprState* n) { n->StepInto(C, ACaseInsensitive, AResult, AVisited); });
}

void TcxRegExprSimpleState::StepInto(TcxRegChar& C, bool ACaseInsensitive, TcxRegExprStates& AResult,
                                     TcxRegExprVisited& AVisited) {
  // The order of the tests matters. The item is checked first because the start state has none,
  // and Visit comes before Matches so that no state is tried twice. Visit also rules out
  // duplicates, which is why AddNew needs no search.
  if (FItem && Visit(AVisited, this) && FItem->Matches(C, ACaseInsensitive)) AResult.AddNew(this);
}

void TcxRegExprSimpleState::EntryStatesInto(TcxRegExprStates& AResult, TcxRegExprVisited& AVisited) {
  if (Visit(AVisited, this)) AResult.AddNew(this);
}

// Block states only queue their successors: whoever started the walk enters them.
void TcxRegExprBlockState::StepInto(TcxRegChar&, bool, TcxRegExprStates&, TcxRegExprVisited& AVisited) {
  if (Visit(AVisited, this)) DeferSuccessors(AVisited);
}

void TcxRegExprBlockState::EntryStatesInto(TcxRegExprStates&, TcxRegExprVisited& AVisited) {
  if (Visit(AVisited, this)) DeferSuccessors(AVisited);
}

// =============================================================================================
// Parse tree

TcxRegExprParserItem* TcxRegExprParserSimpleItem::Copy() const {
  auto* item = static_cast<TcxRegExprSimpleState*>(Entry())->Item();
  // Item and quantifier are duplicated, so the copy has its own state and can be linked
  // separately. Sharing a state between two places in the pattern would let a match jump from one
  // to the other.
  return new TcxRegExprParserSimpleItem(item ? item->Copy() : nullptr, Quantifier()->Copy());
}

bool TcxRegExprParserAlt::AllOptional() const {
  return std::all_of(Items.begin(), Items.end(), [](const auto& i) { return i->IsOptional(); });
}

// Collects the states in which the alternative can begin. For "a?b" these are a and b, as the walk
// goes past optional items and stops at the first required one.
TcxRegExprStates TcxRegExprParserAlt::EntryStates() const {
  TcxRegExprStates result;
  for (const auto& item : Items) {
    result.AddAll(item->Entry()->EntryStates());
    if (!item->IsOptional()) break;
  }
  return result;
}

// Connects each item to whatever may come next, passing over optional items. In "ab?c" a leads to
// b and also to c, and b leads to c. Blocks add their own repetition inside Link, so the loop back
// is made here for simple items alone.
void TcxRegExprParserAlt::Link() {
  const size_t n = Items.size();
  for (size_t i = 0; i < n; ++i) {
    TcxRegExprParserItem* item = Items[i].get();
    for (size_t j = i + 1; j < n; ++j) {
      item->Exit()->Connect(Items[j]->Entry());
      if (!Items[j]->IsOptional()) break;
    }
    if (auto* block = dynamic_cast<TcxRegExprParserBlockItem*>(item))
      block->Link();
    else if (item->IsRepeatable())
      item->Exit()->Connect(item->Entry());
  }
}

void TcxRegExprParserAlt::MarkFinal() {
  // Walks from the back: in "ab?" both b and a are marked, as the text may end after either. The
  // first required item ends the walk.
  for (size_t i = Items.size(); i-- > 0;) {
    Items[i]->MarkFinal();
    if (!Items[i]->IsOptional()) break;
  }
}

TcxRegExprParserAlt* TcxRegExprParserAlt::Copy() const {
  auto* copy = new TcxRegExprParserAlt;
  for (const auto& item : Items) copy->Add(item->Copy());
  return copy;
}

String TcxRegExprParserAlt::Dump() const {
  String s = "<Start_Alt>\r\n";
  for (const auto& item : Items) s += item->Dump();
  return s + "<Finish_Alt>\r\n";
}

// Looks into nested blocks, unlike AllOptional, which asks each item just for its own optional
// flag. The parser uses it to refuse * and + on something like (a?), where a repetition could go
// round without consuming a character.
bool TcxRegExprParserBlockItem::MatchesEmpty() const {
  if (IsOptional()) return true;
  return std::any_of(Alts.Items.begin(), Alts.Items.end(), [](const auto& alt) {
    return std::all_of(alt->Items.begin(), alt->Items.end(), [](const auto& i) { return i->MatchesEmpty(); });
  });
}

TcxRegExprParserItem* TcxRegExprParserBlockItem::Copy() const {
  auto* copy = new TcxRegExprParserBlockItem(Quantifier()->Copy());
  for (const auto& alt : Alts.Items) copy->Alts.Items.emplace_back(alt->Copy());
  return copy;
}

String TcxRegExprParserBlockItem::Dump() const {
  String s = "<Start_Block>\r\n";
  for (const auto& alt : Alts.Items) s += alt->Dump();
  return s + "<Finish_Block> --> " + Quantifier()->Dump() + "\r\n";
}

void TcxRegExprParserBlockItem::MarkFinal() {
  for (auto& alt : Alts.Items) alt->MarkFinal();
}

// Wires the block between its own Entry and Exit states. In "(ab?)c" Entry leads to a, the
// alternative's Link joins a to b, and both a and b lead to Exit, which the enclosing alternative
// has joined to c.
void TcxRegExprParserBlockItem::Link() {
  // The edge back from Exit to Entry is what repeats a block.
  if (IsRepeatable()) Exit()->Connect(Entry());
  bool anyEmpty = false;
  for (auto& alt : Alts.Items) {
    for (const auto& item : alt->Items) {
      Entry()->Connect(item->Entry());
      if (!item->IsOptional()) break;
    }
    anyEmpty = anyEmpty || alt->AllOptional();
  }
  // When some alternative can be skipped completely, this edge lets a walk pass through the block
  // without a character.
  if (anyEmpty) Entry()->Connect(Exit());
  for (auto& alt : Alts.Items) alt->Link();
  for (auto& alt : Alts.Items)
    for (size_t i = alt->Items.size(); i-- > 0;) {
      // Going backwards, every item that can be the last one gets an edge to Exit, up to and
      // including the first required item.
      alt->Items[i]->Exit()->Connect(Exit());
      if (!alt->Items[i]->IsOptional()) break;
    }
}

// =============================================================================================
// Automaton

TcxRegExprAutomat::TcxRegExprAutomat(std::unique_ptr<TcxRegExprParserAlts> ATree, TcxRegExpr* AOwner)
    : FTree(std::move(ATree)), FOwner(AOwner), FStart(std::make_unique<TcxRegExprSimpleState>(nullptr)) {
  // Linking has to come first: EntryStates walks through a block's successors, and before Link a
  // block has none, so the start would be connected to nothing behind a leading group.
  for (auto& alt : FTree->Items) alt->Link();
  for (auto& alt : FTree->Items) alt->MarkFinal();
  for (auto& alt : FTree->Items) {
    FStart->ConnectAll(alt->EntryStates());
    // An alternative made up of optional items accepts the empty text, so the start state is
    // itself a place to stop.
    if (alt->AllOptional()) FStart->Final = true;
  }
  FCurrent.Add(FStart.get());
}

bool TcxRegExprAutomat::Advance(TcxRegChar& C, bool ACaseInsensitive) {
  // The step is worked out before anything is stored. A refused character leaves both the current
  // set and the history as they were.
  TcxRegExprStates next = FCurrent.Step(C, ACaseInsensitive);
  if (next.Count() == 0) return false;
  FHistory.push_back(std::move(FCurrent));
  FCurrent = std::move(next);
  return true;
}

bool TcxRegExprAutomat::StepBack() {
  // False at the start of the text, where there is nothing left to take back.
  if (FHistory.empty()) return false;
  FCurrent = std::move(FHistory.back());
  FHistory.pop_back();
  return true;
}

void TcxRegExprAutomat::Restart() {
  // Drops the position and the history but keeps the graph, so the same pattern can be matched
  // again without compiling.
  FHistory.clear();
  FCurrent = TcxRegExprStates();
  FCurrent.Add(FStart.get());
}

// Takes characters for as long as one literal is the sole way on. For "\d-\d", typing 5 brings in
// the '-' at once; then a digit item follows, which is no literal, and the loop ends.
void TcxRegExprAutomat::TakeForcedLiterals() {
  // A forced loop that never reaches a final state (as in "a+b{0}") would insert literals without end.
  std::set<std::vector<const TcxRegExprState*>> taken{FCurrent.Key()};
  // Stops at a final state: the text may end there, so the next literal, though the only one
  // possible, is not compulsory.
  while (!FCurrent.ContainsFinal()) {
    TcxRegExprStates following = FCurrent.FollowingStates();
    TcxRegChar c = 0;
    if (!following.SingleLiteral(c)) return;
    if (!taken.insert(following.Key()).second) return;
    if (FOwner->OnLiteralAdded) FOwner->OnLiteralAdded(c);
    // Each inserted literal gets its own history entry, as a typed character does, so the two
    // kinds are taken back in the same way.
    FHistory.push_back(std::move(FCurrent));
    FCurrent = std::move(following);
  }
}

// The reverse of TakeForcedLiterals. It removes literals from the end until it meets a character
// that was a real choice or the start of the text. History does not record which characters were
// inserted, so each one is judged again from the state before it.
void TcxRegExprAutomat::UndoForcedLiterals() {
  TcxRegChar c = 0;
  while (FCurrent.SingleLiteral(c)) {
    if (FHistory.empty()) return;
    TcxRegExprStates previous = std::move(FHistory.back());
    FHistory.pop_back();
    TcxRegExprStates following = previous.FollowingStates();
    TcxRegChar f = 0;
    if (!following.SingleLiteral(f) || previous.ContainsFinal()) {
      // The previous set was taken off the history just to examine it. As this literal was not
      // forced, the entry goes back and the present position stands.
      FHistory.push_back(std::move(previous));
      return;
    }
    if (FOwner->OnLiteralRemoved) FOwner->OnLiteralRemoved();
    FCurrent = std::move(previous);
  }
}

// =============================================================================================
// Expression

TcxRegExpr::TcxRegExpr() : FErrors(std::make_unique<TcxRegExprErrors>()), FSource(std::make_unique<TMemoryStream>()) {}

TcxRegExpr::~TcxRegExpr() = default;

void TcxRegExpr::CheckCompiled() const {
  if (!FCompiled) throw EcxEditError(Res(scxRegExprNotCompiled));
}

// Returns everything to the state before a first compile. The automaton owns the parse tree while
// FGroups holds plain pointers into it, so the two have to be cleared together.
void TcxRegExpr::Discard() {
  FSource->Clear();
  FText.clear();
  FErrors->Clear();
  FLexems.clear();
  FGroups.clear();
  FReplaced.clear();
  FAutomat.reset();
  FSourcePos = FLexemPos = 0;
  FColumn = 0;
  FLine = 1;
  FOpenGroups = 0;
  FCopiedItems = 0;
  FGroupDepth = 0;
  FCompiled = false;
}

void TcxRegExpr::Fail() { throw EcxRegExprError(FErrors.get()); }

// Replaces any earlier pattern, even when the new one fails: after an exception the object counts
// as not compiled until a later call succeeds.
void TcxRegExpr::Compile(TStream* AStream) {
  if (FFirstCompile)
    FFirstCompile = false;
  else
    Discard();
  if (!AStream) {
    AddError(0, 0, Res(scxRegExprNotAssignedSourceStream));
    Fail();
  }
  FSource->LoadFromStream(AStream);
  String text(static_cast<size_t>(FSource->Size()), '\0');
  FSource->SetPosition(0);
  if (!text.empty()) FSource->ReadBuffer(text.data(), static_cast<Integer>(text.size()));
  FSource->SetPosition(0);
  // Works in code points from here on, so a column in an error message counts characters, not
  // bytes.
  FText = Utf8ToCodePoints(text);
  // An empty text passes this test as well, so nothing at all and nothing but blanks report the
  // same error.
  if (std::all_of(FText.begin(), FText.end(), IsBlank)) {
    AddError(0, 0, Res(scxRegExprEmptySourceStream));
    Fail();
  }
  ScanPattern();
  // Parsing starts from an error-free scan. Scanner mistakes would otherwise return as a trail of
  // misleading parser errors.
  if (FErrors->Count() > 0) Fail();
  auto tree = std::make_unique<TcxRegExprParserAlts>();
  ParsePattern(*tree);
  if (FErrors->Count() > 0) Fail();
  FAutomat = std::make_unique<TcxRegExprAutomat>(std::move(tree), this);
  // Set before the literals are taken, so a handler of OnLiteralAdded that calls back into this
  // object gets past CheckCompiled.
  FCompiled = true;
  if (FAutoLiterals) FAutomat->TakeForcedLiterals();
}

// ---- scanner ----

bool TcxRegExpr::ReadSourceChar(TcxRegChar& C) {
  if (FSourcePos >= FText.size()) return false;
  C = FText[FSourcePos++];
  if (C == 13) ++FLine;
  if (C == 10)
    FColumn = 0;
  else
    ++FColumn;
  return true;
}

bool TcxRegExpr::PeekSourceChar(TcxRegChar& C) const {
  if (FSourcePos >= FText.size()) return false;
  C = FText[FSourcePos];
  return true;
}

void TcxRegExpr::AddLexem(TcxLexemKind AKind, const std::u32string& AValue, Integer ALine, Integer AChar) {
  FLexems.push_back(TcxLexem{AChar, AKind, ALine, AValue});
}

void TcxRegExpr::ScanPattern() {
  TcxRegChar c;
  while (ReadSourceChar(c)) {
    if (IsBlank(c)) continue;
    // Remembered now, because the scanners called below read on and move FLine and FColumn.
    const Integer line = FLine, column = FColumn;
    // Quotes, escapes and separators come first, since they mean the same inside and outside a
    // class.
    if (ScanShared(c, line, column)) continue;
    switch (c) {
      case '(':
        ++FOpenGroups;
        AddLexem(lxSpecial, U"(", line, column);
        break;
      case ')':
        --FOpenGroups;
        AddLexem(lxSpecial, U")", line, column);
        break;
      case '*':
      case '+':
      case '?':
      case '|': AddLexem(lxSpecial, std::u32string(1, c), line, column); break;
      case '.': AddLexem(lxAnyChar, U".", line, column); break;
      case '[':
        AddLexem(lxSpecial, U"[", line, column);
        ScanClass();
        break;
      case '{':
        AddLexem(lxSpecial, U"{", line, column);
        ScanRepeatBounds();
        break;
      default: AddLexem(lxLiteral, std::u32string(1, c), line, column);
    }
  }
  // Compares totals and nothing more. In ")(" the counts cancel out, and it is the parser that
  // reports the misplaced parentheses.
  if (FOpenGroups > 0) AddError(0, 0, Res(scxRegExprMissing, ")"));
  if (FOpenGroups < 0) AddError(0, 0, Res(scxRegExprUnnecessary, ")"));
}

// Returns true when the character was dealt with here, along with any that belong to it. False
// means nothing was read and the caller has to handle C.
bool TcxRegExpr::ScanShared(TcxRegChar C, Integer ALine, Integer AColumn) {
  switch (C) {
    case '\'': ScanQuoted(); return true;
    case '\\': ScanEscape(); return true;
    case '/': AddLexem(lxDateSeparator, U"/", ALine, AColumn); return true;
    case ':': AddLexem(lxTimeSeparator, U":", ALine, AColumn); return true;
    default: return false;
  }
}

void TcxRegExpr::ScanQuoted() {
  TcxRegChar c;
  while (ReadSourceChar(c)) {
    const Integer line = FLine, column = FColumn;
    if (c == '\'') {
      TcxRegChar next;
      // Two quotes in a row stand for one quote character: 'it''s' gives the literals i, t, ', s.
      // A single quote ends the run. Blanks inside are kept as literals.
      if (!PeekSourceChar(next) || next != '\'') return;
      ReadSourceChar(next);
    }
    AddLexem(lxLiteral, std::u32string(1, c), line, column);
  }
  AddError(FLine, FColumn + 1, Res(scxRegExprMissing, " ' "));
}

void TcxRegExpr::ScanEscape() {
  // Taken before the next character is read, so the lexem is placed at the backslash.
  const Integer line = FLine, column = FColumn;
  TcxRegChar c;
  if (!ReadSourceChar(c)) return;  // a backslash at the end is dropped
  auto literal = [&](TcxRegChar v) { AddLexem(lxLiteral, std::u32string(1, v), line, column); };
  // References are a single digit, 1 to 9. \0 is no reference and falls to the default case as a
  // literal '0', and \12 is group 1 followed by the literal 2.
  if (c >= '1' && c <= '9') return AddLexem(lxGroupRef, std::u32string(1, c), line, column);
  if (IsBlank(c)) return AddError(FLine, FColumn, Res(scxRegExprSpaceAfterBackslash));
  switch (c) {
    case 'w': return AddLexem(lxWordChar, U"w", line, column);
    case 'W': return AddLexem(lxNonWordChar, U"W", line, column);
    case 'd': return AddLexem(lxDigit, U"d", line, column);
    case 'D': return AddLexem(lxNonDigit, U"D", line, column);
    case 's': return AddLexem(lxSpace, U"s", line, column);
    case 'S': return AddLexem(lxNonSpace, U"S", line, column);
    case 't': return literal(9);
    case 'n': return literal(10);
    case 'r': return literal(13);
    case 'f': return literal(12);
    case 'a': return literal(7);
    case 'e': return literal(27);
    case 'p': return literal(SeparatorChar(DecimalSeparator));
    case 'x': {
      // Exactly two hex digits are required: \x41 gives 4 * 16 + 1 = 65, the letter A.
      Integer value = 0;
      for (int i = 0; i < 2; ++i) {
        TcxRegChar h;
        if (!ReadSourceChar(h)) return AddError(FLine, FColumn + 1, Res(scxRegExprHexNumberExpected0));
        if (!IsHexDigit(h)) return AddError(FLine, FColumn, Res(scxRegExprHexNumberExpected, CodePointToUtf8(h)));
        value = value * 16 + HexValue(h);
      }
      return literal(static_cast<TcxRegChar>(value));
    }
    default: return literal(c);
  }
}

// Reads up to the closing bracket. Only '^', '-' and ']' have a meaning of their own here next to
// the shared quotes, escapes and separators, so [.*] is a dot or a star.
void TcxRegExpr::ScanClass() {
  bool first = true;
  TcxRegChar c;
  while (ReadSourceChar(c)) {
    if (IsBlank(c)) continue;
    const Integer line = FLine, column = FColumn;
    if (ScanShared(c, line, column)) {
      first = false;
      continue;
    }
    switch (c) {
      case ']': AddLexem(lxSpecial, U"]", line, column); return;
      case '^':
        AddLexem(first ? lxSpecial : lxLiteral, U"^", line, column);
        break;
      case '-': {
        if (first) {
          AddLexem(lxLiteral, U"-", line, column);
          break;
        }
        // Looks ahead past blanks without consuming them, to tell a range from a plain dash: in
        // [a-] the dash is literal, in [a-c] it marks a range.
        size_t ahead = FSourcePos;
        while (ahead < FText.size() && IsBlank(FText[ahead])) ++ahead;
        if (ahead < FText.size() && FText[ahead] == ']') {
          AddLexem(lxLiteral, U"-", line, column);
        } else {
          AddLexem(lxSpecial, U"-", line, column);
          if (ahead == FText.size()) {
            // Only blanks follow the range's dash: the class is unclosed right after it.
            AddError(FLine, FColumn + 1, Res(scxRegExprMissing, "]"));
            // Leaving here keeps the missing bracket from being reported a second time below.
            return;
          }
        }
        break;
      }
      default: AddLexem(lxLiteral, std::u32string(1, c), line, column);
    }
    first = false;
  }
  AddError(FLine, FColumn + 1, Res(scxRegExprMissing, "]"));
}

// Numbers arise here and nowhere else. A character that ends a run of digits has already been
// read, so `pending` sends it round the loop once more: "12}" gives the number 12 and then the
// brace.
void TcxRegExpr::ScanRepeatBounds() {
  TcxRegChar c;
  bool pending = false;
  while (pending || ReadSourceChar(c)) {
    pending = false;
    if (IsBlank(c)) continue;
    const Integer line = FLine, column = FColumn;
    if (c >= '0' && c <= '9') {
      std::u32string digits(1, c);
      while (ReadSourceChar(c)) {
        if (c < '0' || c > '9') {
          pending = true;
          break;
        }
        digits += c;
      }
      AddLexem(lxNumber, digits, line, column);
      if (!pending) break;
      continue;
    }
    if (c == ',') {
      AddLexem(lxSpecial, U",", line, column);
    } else if (c == '}') {
      AddLexem(lxSpecial, U"}", line, column);
      return;
    } else {
      // Records the error and reads on, so one compile can report several bad characters.
      AddError(line, column, Res(scxRegExprIllegalSymbol, c == '\'' ? String(" ' ") : CodePointToUtf8(c)));
    }
  }
  AddError(FLine, FColumn + 1, Res(scxRegExprMissing, "}"));
}

// ---- parser ----

bool TcxRegExpr::NextLexem(const TcxLexem*& L) {
  if (FLexemPos >= FLexems.size()) return false;
  L = &FLexems[FLexemPos++];
  return true;
}

namespace {

// Accepts null, so callers may pass a lookahead that ran off the end. Testing the kind keeps an
// escaped or quoted '*' from being taken for the quantifier.
bool IsSpecial(const TcxLexem* L, char32_t C) { return L && L->Kind == lxSpecial && L->Value.size() == 1 && L->Value[0] == C; }

TcxRegExprItem* ClassItemOf(const TcxLexem& L) {
  switch (L.Kind) {
    case lxAnyChar: return new TcxRegExprAll;
    case lxWordChar: return new TcxRegExprIdLetter(false);
    case lxNonWordChar: return new TcxRegExprIdLetter(true);
    case lxDigit: return new TcxRegExprDigit(false);
    case lxNonDigit: return new TcxRegExprDigit(true);
    case lxSpace: return new TcxRegExprSpace(false);
    case lxNonSpace: return new TcxRegExprSpace(true);
    case lxDateSeparator: return new TcxRegExprDateSeparator;
    case lxTimeSeparator: return new TcxRegExprTimeSeparator;
    // Literals end up here, and so does \1 inside a class, where it stands for the character 1.
    default: return new TcxRegExprSymbol(L.Value.empty() ? 0 : L.Value[0]);
  }
}

// Far beyond any input mask, and small enough that compiling and each typed character stay quick.
constexpr Int64 kMaxCopiedItems = 100000;
constexpr Integer kMaxGroupDepth = 1000;

// Counts a block as one plus everything within it, so (ab) is 3. The limit is charged by this
// number, since a copy creates that many items.
Int64 ItemCount(const TcxRegExprParserItem& AItem) {
  auto* block = dynamic_cast<const TcxRegExprParserBlockItem*>(&AItem);
  if (!block) return 1;
  Int64 count = 1;
  for (const auto& alt : block->Alts.Items)
    for (const auto& item : alt->Items) count += ItemCount(*item);
  return count;
}

}  // namespace

// ParseAlternative returns true when it stopped at '|', so every round adds one more alternative
// to fill.
void TcxRegExpr::ParsePattern(TcxRegExprParserAlts& ATop) {
  while (ParseAlternative(*ATop.Add(), true)) {
  }
}

TcxRegExprParserItem* TcxRegExpr::ParseGroup() {
  auto* group = new TcxRegExprParserBlockItem;
  // Registered before the contents are parsed, so groups are numbered by their opening
  // parenthesis: in "((a)b)\2" the reference means (a).
  FGroups.push_back(group);
  if (FGroupDepth >= kMaxGroupDepth) {
    // Too deep to parse by descent: the group is refused and passed over whole.
    const TcxLexem& open = FLexems[FLexemPos - 1];
    AddError(open.Line, open.Char, Res(scxRegExprTooLarge));
    for (Integer depth = 1; depth > 0 && FLexemPos < FLexems.size(); ++FLexemPos) {
      if (IsSpecial(&FLexems[FLexemPos], '(')) ++depth;
      if (IsSpecial(&FLexems[FLexemPos], ')')) --depth;
    }
    return group;
  }
  ++FGroupDepth;
  while (ParseAlternative(*group->Alts.Add(), false)) {
  }
  --FGroupDepth;
  return group;
}

// Fills AAlt up to '|', the closing parenthesis or the end. True means another alternative must
// follow; false means the group or the whole pattern is finished. After a trailing '|' the next
// call finds no lexem and reports the empty alternative.
bool TcxRegExpr::ParseAlternative(TcxRegExprParserAlt& AAlt, bool ATopLevel) {
  const TcxLexem* L = nullptr;
  if (!NextLexem(L)) {
    AddError(0, 0, Res(scxRegExprEmptyAlternative));
    return false;
  }
  if (IsSpecial(L, '|')) {
    AddError(L->Line, L->Char, Res(scxRegExprEmptyAlternative));
    return true;
  }
  if (!ATopLevel && IsSpecial(L, ')')) {
    AddError(L->Line, L->Char, Res(scxRegExprEmptyBlock));
    return false;
  }
  auto last = [&]() -> TcxRegExprParserItem* { return AAlt.Items.empty() ? nullptr : AAlt.Items.back().get(); };
  do {
    const TcxLexem& lx = *L;
    switch (lx.Kind) {
      case lxLiteral: AAlt.Add(new TcxRegExprParserSimpleItem(new TcxRegExprSymbol(lx.Value[0]))); break;
      case lxAnyChar:
      case lxWordChar:
      case lxNonWordChar:
      case lxDigit:
      case lxNonDigit:
      case lxSpace:
      case lxNonSpace:
      case lxDateSeparator:
      case lxTimeSeparator: AAlt.Add(new TcxRegExprParserSimpleItem(ClassItemOf(lx))); break;
      // A reference repeats the group's pattern, not the text it matched: "(\d)\1" accepts 12. The
      // size is checked before copying, since references to groups that hold references multiply
      // quickly.
      case lxGroupRef: {
        const size_t n = static_cast<size_t>(lx.Value[0] - '0');
        if (n > FGroups.size()) {
          AddError(lx.Line, lx.Char, Res(scxRegExprTooBigReferenceNumber));
        } else if (FCopiedItems + ItemCount(*FGroups[n - 1]) > kMaxCopiedItems) {
          AddError(lx.Line, lx.Char, Res(scxRegExprTooLarge));
        } else {
          FCopiedItems += ItemCount(*FGroups[n - 1]);
          AAlt.Add(FGroups[n - 1]->Copy());
        }
        break;
      }
      // Reached when a repeat bound was refused and its remaining lexems are read as ordinary
      // ones.
      case lxNumber: AddError(lx.Line, lx.Char, Res(scxRegExprIllegalIntegerValue)); break;
      case lxSpecial: {
        const char32_t s = lx.Value[0];
        switch (s) {
          case '(': AAlt.Add(ParseGroup()); break;
          case ')':
            // Inside a group the parenthesis ends the alternative normally. At the top level no
            // group is open, so it is an error and parsing goes on.
            if (!ATopLevel) return false;
            AddError(lx.Line, lx.Char, Res(scxRegExprIllegalSymbol, ")"));
            break;
          case '[': AAlt.Add(ParseClass()); break;
          case '|': return true;
          case '*':
          case '+':
          case '?': {
            TcxRegExprParserItem* item = last();
            if (!item) {
              AddError(lx.Line, lx.Char, Res(scxRegExprIllegalQuantifier, CodePointToUtf8(s)));
            } else if (s == '?') {
              ApplyQuantifier(AAlt, new TcxRegExprQuestionQuantifier);
            } else if (item->MatchesEmpty()) {
              AddError(lx.Line, lx.Char,
                       Res(s == '*' ? scxRegExprCantUseStarQuantifier : scxRegExprCantUsePlusQuantifier));
            } else if (s == '*') {
              ApplyQuantifier(AAlt, new TcxRegExprStarQuantifier);
            } else {
              ApplyQuantifier(AAlt, new TcxRegExprPlusQuantifier);
            }
            break;
          }
          case '{': {
            if (!last()) {
              AddError(lx.Line, lx.Char, Res(scxRegExprIncorrectParameterQuantifier));
              break;
            }
            Integer lo = 0, hi = 0;
            if (ParseRepeatBounds(lo, hi)) ApplyBounds(AAlt, lo, hi, lx);
            break;
          }
          case ']':
          case '}':
          case '-': AddError(lx.Line, lx.Char, Res(scxRegExprIllegalSymbol, CodePointToUtf8(s))); break;
          default: break;  // "," and "^"
        }
        break;
      }
    }
  } while (NextLexem(L));
  return false;
}

// Returns an item even after an error, so the caller always has something to add. The recorded
// error stops the compile later.
TcxRegExprParserItem* TcxRegExpr::ParseClass() {
  auto* enumeration = new TcxRegExprUserEnumeration(false);
  auto* item = new TcxRegExprParserSimpleItem(enumeration);
  const TcxLexem* current = nullptr;
  if (!NextLexem(current)) return item;
  if (IsSpecial(current, '^')) {
    enumeration->Inverted = true;
    if (!NextLexem(current)) return item;
  }
  if (IsSpecial(current, ']')) {
    AddError(current->Line, current->Char, Res(scxRegExprCantCreateEmptyEnum));
    return item;
  }
  while (current && !IsSpecial(current, ']')) {
    const TcxLexem* next = nullptr;
    // Reads one lexem ahead to see whether a range starts. `next` stays null at the end of the
    // lexems, and that ends the loop.
    NextLexem(next);
    if (IsSpecial(next, '-')) {
      const TcxLexem* finish = nullptr;
      if (!NextLexem(finish)) break;
      const char32_t s = current->Value.empty() ? 0 : current->Value[0];
      const char32_t f = finish->Value.empty() ? 0 : finish->Value[0];
      // Strictly ascending: [a-a] is reported as an error just like [c-a].
      if (s < f)
        enumeration->Add(new TcxRegExprSubrange(s, f));
      else
        AddError(finish->Line, finish->Char, Res(scxRegExprSubrangeOrder));
      current = nullptr;
      NextLexem(current);
      // A finished range cannot begin another one: in [a-c-e] the second dash is reported and e is
      // then read as a single member.
      while (IsSpecial(current, '-')) {
        AddError(current->Line, current->Char, Res(scxRegExprIllegalSymbol, "-"));
        current = nullptr;
        NextLexem(current);
      }
    } else {
      enumeration->Add(ClassItemOf(*current));
      current = next;
    }
  }
  return item;
}

// Accepts {n}, {n,} and {n,m}, with -1 in AMax for no upper bound. The opening brace is already
// consumed. On failure AMin may have been set, so the caller must not use either value.
bool TcxRegExpr::ParseRepeatBounds(Integer& AMin, Integer& AMax) {
  const TcxLexem* L = nullptr;
  auto fail = [&] {
    if (L)
      AddError(L->Line, L->Char, Res(scxRegExprIncorrectParameterQuantifier));
    else
      AddError(0, 0, Res(scxRegExprIncorrectParameterQuantifier));
    return false;
  };
  // Every repetition is a copy of the item, and the optional ones nest: a bound past this many would
  // build a pattern too large to compile.
  constexpr Integer kMaxRepeatBound = 1000;
  auto number = [](const TcxLexem* N) {
    String digits;
    for (char32_t d : N->Value) digits += static_cast<char>(d);
    return StrToInt(digits);
  };
  if (!NextLexem(L) || L->Kind != lxNumber) return fail();
  AMin = number(L);
  if (AMin > kMaxRepeatBound) return fail();
  if (!NextLexem(L)) return fail();
  if (IsSpecial(L, '}')) {
    AMax = AMin;
    return true;
  }
  if (!IsSpecial(L, ',') || !NextLexem(L)) return fail();
  if (IsSpecial(L, '}')) {
    AMax = -1;
    return true;
  }
  if (L->Kind != lxNumber) return fail();
  AMax = number(L);
  if (AMax < AMin || AMax > kMaxRepeatBound || !NextLexem(L) || !IsSpecial(L, '}')) return fail();
  return true;
}

// Takes ownership of AQuantifier. AAlt must not be empty, which the caller checks before calling.
void TcxRegExpr::ApplyQuantifier(TcxRegExprParserAlt& AAlt, TcxRegExprQuantifier* AQuantifier) {
  std::unique_ptr<TcxRegExprParserItem>& slot = AAlt.Items.back();
  // An item without a quantifier simply receives this one. One that has its own is wrapped
  // instead, so "a+?" becomes a group holding a+ with '?' on the group, and neither is lost.
  if (slot->HasPlainQuantifier()) {
    slot->ReplaceQuantifier(AQuantifier);
    return;
  }
  auto* group = new TcxRegExprParserBlockItem(AQuantifier);
  group->Alts.Add()->Items.push_back(std::move(slot));
  slot.reset(group);
}

// Rewrites a counted repetition as copies of the item: "a{2,}" becomes a group holding a, a and
// a*. The automaton therefore needs no counters.
void TcxRegExpr::ApplyBounds(TcxRegExprParserAlt& AAlt, Integer AMin, Integer AMax, const TcxLexem& ABrace) {
  std::unique_ptr<TcxRegExprParserItem>& slot = AAlt.Items.back();
  TcxRegExprParserItem* p = slot.get();
  if (p->IsOptional()) {
    AddError(ABrace.Line, ABrace.Char, Res(scxRegExprCantUseParameterQuantifier));
    return;
  }
  const Int64 copies = AMin + (AMax == -1 ? 1 : AMax - AMin);
  // Adds up the copies, the nested optional blocks and the outer group. "a{2,4}" gives 4 * 1 + 1 +
  // 1 = 6. For "(a{1000}){1000}" the inner part counts 1002, so the outer asks for 1000 * 1002 + 1
  // = 1002001 and is refused before anything is built.
  const Int64 built = copies * ItemCount(*p) + std::max<Int64>(AMax - AMin - 1, 0) + 1;
  if (FCopiedItems + built > kMaxCopiedItems) {
    AddError(ABrace.Line, ABrace.Char, Res(scxRegExprTooLarge));
    return;
  }
  FCopiedItems += built;
  auto copyWith = [p](TcxRegExprQuantifier* Q) {
    TcxRegExprParserItem* c = p->Copy();
    c->ReplaceQuantifier(Q);
    return c;
  };
  auto* group = new TcxRegExprParserBlockItem;
  TcxRegExprParserAlt* alt = group->Alts.Add();
  for (Integer i = 0; i < AMin; ++i) alt->Add(p->Copy());
  if (AMax == -1) {
    alt->Add(copyWith(new TcxRegExprStarQuantifier));
  } else if (AMax > AMin) {
    // The optional tail: (P(P(...P?)?)?)
    TcxRegExprParserAlt* at = alt;
    // "a{1,3}" becomes a(aa?)?. Because of the nesting a later copy can be reached just through
    // the one before it. A flat a?a? would offer several routes for the same text.
    for (Integer d = AMin; d < AMax; ++d) {
      if (d < AMax - 1) {
        auto* inner = new TcxRegExprParserBlockItem(new TcxRegExprQuestionQuantifier);
        TcxRegExprParserAlt* innerAlt = inner->Alts.Add();
        innerAlt->Add(p->Copy());
        at->Add(inner);
        at = innerAlt;
      } else {
        at->Add(copyWith(new TcxRegExprQuestionQuantifier));
      }
    }
  }
  // The original is kept, not freed: if it was a group, FGroups still points to it and a later
  // reference copies from it.
  FReplaced.push_back(std::move(slot));
  slot.reset(group);
}

// ---- matching ----

bool TcxRegExpr::Advance(TcxRegChar& C) {
  CheckCompiled();
  if (!FAutomat->Advance(C, FCaseInsensitive)) return false;
  if (FAutoLiterals && !FAutomat->AtFinal()) FAutomat->TakeForcedLiterals();
  return true;
}

// Skips characters that do not fit instead of stopping: with "\d\d\d", "12a3" leaves "123" in
// Accepted. The automaton is called directly, so no automatic literals are inserted, and Accepted
// keeps the case of AText.
void TcxRegExpr::AdvanceText(const String& AText, String& Accepted) {
  CheckCompiled();
  Accepted.clear();
  for (TcxRegChar c : Utf8ToCodePoints(AText)) {
    TcxRegChar copy = c;
    if (FAutomat->Advance(copy, FCaseInsensitive)) AppendUtf8(Accepted, c);
  }
}

bool TcxRegExpr::StepBack() {
  CheckCompiled();
  // Inserted literals go first, then the typed character itself. With "\d-\d" after typing 5, the
  // '-' is removed through OnLiteralRemoved and the pop below takes back the 5.
  if (FAutoLiterals) FAutomat->UndoForcedLiterals();
  return FAutomat->StepBack();
}

void TcxRegExpr::Restart() {
  CheckCompiled();
  FAutomat->Restart();
}

bool TcxRegExpr::AtFinal() {
  CheckCompiled();
  return FAutomat->AtFinal();
}

bool TcxRegExpr::AtStart() {
  CheckCompiled();
  return FAutomat->AtStart();
}

void TcxRegExpr::SetAutoLiterals(bool Value) {
  FAutoLiterals = Value;
  // Switching on in the middle of a text inserts whatever is forced at that point. Switching off
  // removes nothing already inserted.
  if (Value && FCompiled) FAutomat->TakeForcedLiterals();
}
