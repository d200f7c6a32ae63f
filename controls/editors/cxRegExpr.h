// Regular expressions of input masks: a pattern compiled into a state automaton that is driven one
// typed character (code point) at a time. No anchors, no captures, no search: it answers whether a
// character can extend the accepted text, whether that text is complete, and which characters are
// forced next.
#pragma once

#include "Classes.h"
#include "cxEdit.h"

#include <array>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

using TcxRegChar = char32_t;

enum TcxLexemKind : Byte {
  lxLiteral,
  lxSpecial,
  lxNumber,
  lxAnyChar,
  lxWordChar,
  lxNonWordChar,
  lxDigit,
  lxNonDigit,
  lxSpace,
  lxNonSpace,
  lxGroupRef,
  lxDateSeparator,
  lxTimeSeparator
};

// The position stays with each lexem, so code that works on the list instead of the source text,
// such as ApplyBounds with its brace, can still name the place in the pattern.
struct TcxLexem {
  Integer Char = 0;
  TcxLexemKind Kind = lxLiteral;
  Integer Line = 0;
  std::u32string Value;
};

class TcxRegExprError {
public:
  TcxRegExprError(Integer ALine, Integer AChar, const String& AMessage)
      : Line(ALine), Char(AChar), Message(AMessage) {}
  // "Line<n>, Char<m>: " before the message when the position is known.
  String FullMessage() const;
  Integer Line, Char;
  String Message;
};

// Owns the errors through pointers, so an error returned by Items stays where it is while more are
// added; Clear destroys it.
class TcxRegExprErrors {
public:
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // The index is checked: at() throws std::out_of_range, and a negative index turns into a huge
  // size_t and is refused in the same way.
  TcxRegExprError* Items(Integer AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  void Add(Integer ALine, Integer AChar, const String& AMessage) {
    FItems.push_back(std::make_unique<TcxRegExprError>(ALine, AChar, AMessage));
  }
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TcxRegExprError>> FItems;
};

// A failed compile; the errors stay the compiling expression's until it compiles again.
class EcxRegExprError : public EcxEditError {
public:
  explicit EcxRegExprError(TcxRegExprErrors* AErrors) : EcxEditError(String()), Errors(AErrors) {}
  // Not owned by the exception. A handler that needs the messages after the expression is gone or
  // compiled again has to copy them first.
  TcxRegExprErrors* Errors;
};

// ---- character items ----

class TcxRegExprItem {
public:
  virtual ~TcxRegExprItem() = default;
  // With ACaseInsensitive a matching symbol puts its own character into C.
  virtual bool Matches(TcxRegChar& C, bool ACaseInsensitive) = 0;
  // Returns a new object that the caller owns. Each state holds its item in a unique_ptr, so two
  // states cannot share one and a duplicated state needs a duplicated item.
  virtual TcxRegExprItem* Copy() = 0;
};

class TcxRegExprSymbol : public TcxRegExprItem {
public:
  explicit TcxRegExprSymbol(TcxRegChar AChar) : Symbol(AChar) {}
  bool Matches(TcxRegChar& C, bool ACaseInsensitive) override;
  TcxRegExprItem* Copy() override { return new TcxRegExprSymbol(Symbol); }
  TcxRegChar Symbol;
};

class TcxRegExprSubrange : public TcxRegExprItem {
public:
  TcxRegExprSubrange(TcxRegChar AStart, TcxRegChar AFinish) : Start(AStart), Finish(AFinish) {}
  // Both ends belong to the range and the case flag is ignored. With a to f (97 to 102), 'f'
  // matches but 'F' (70) does not, even in a case-insensitive expression. A range whose Start is
  // above its Finish matches nothing.
  bool Matches(TcxRegChar& C, bool) override { return Start <= C && C <= Finish; }
  TcxRegExprItem* Copy() override { return new TcxRegExprSubrange(Start, Finish); }
  TcxRegChar Start, Finish;
};

class TcxRegExprEnumeration : public TcxRegExprItem {
public:
  explicit TcxRegExprEnumeration(bool AInverted) : Inverted(AInverted) {}
  bool Inverted;
};

class TcxRegExprUserEnumeration : public TcxRegExprEnumeration {
public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  bool Matches(TcxRegChar& C, bool ACaseInsensitive) override;
  TcxRegExprItem* Copy() override;
  // Takes ownership: AItem must come from new and must not belong to another owner. It may be any
  // kind of item, another enumeration included.
  void Add(TcxRegExprItem* AItem) { Members.emplace_back(AItem); }
  std::vector<std::unique_ptr<TcxRegExprItem>> Members;
};

class TcxRegExprDigit : public TcxRegExprEnumeration {
public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  // Comparing with Inverted flips the answer for the negated class: '5' gives true != false, a
  // match, when plain, and true != true, no match, when inverted. Digits of other scripts count as
  // non-digits.
  bool Matches(TcxRegChar& C, bool) override { return (C >= '0' && C <= '9') != Inverted; }
  TcxRegExprItem* Copy() override { return new TcxRegExprDigit(Inverted); }
};

class TcxRegExprIdLetter : public TcxRegExprEnumeration {
public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  bool Matches(TcxRegChar& C, bool) override;
  TcxRegExprItem* Copy() override { return new TcxRegExprIdLetter(Inverted); }
};

class TcxRegExprSpace : public TcxRegExprEnumeration {
public:
  using TcxRegExprEnumeration::TcxRegExprEnumeration;
  bool Matches(TcxRegChar& C, bool) override;
  TcxRegExprItem* Copy() override { return new TcxRegExprSpace(Inverted); }
};

class TcxRegExprAll : public TcxRegExprItem {
public:
  // Accepts every code point, line breaks included, and leaves the character as it was typed.
  bool Matches(TcxRegChar&, bool) override { return true; }
  TcxRegExprItem* Copy() override { return new TcxRegExprAll; }
};

// The locale's separators, read at each test.
class TcxRegExprDateSeparator : public TcxRegExprItem {
public:
  bool Matches(TcxRegChar& C, bool) override;
  TcxRegExprItem* Copy() override { return new TcxRegExprDateSeparator; }
};

class TcxRegExprTimeSeparator : public TcxRegExprItem {
public:
  bool Matches(TcxRegChar& C, bool) override;
  TcxRegExprItem* Copy() override { return new TcxRegExprTimeSeparator; }
};

// ---- states ----

class TcxRegExprState;

// States found by one step or traversal, each once, in the order found.
class TcxRegExprStates {
public:
  void Add(TcxRegExprState* AState);
  // For walks that enter each state once: no search for an earlier copy.
  void AddNew(TcxRegExprState* AState) { FItems.push_back(AState); }
  // Goes through Add and not AddNew, because the two sets may overlap: {s1, s2} plus {s2, s3} must
  // give {s1, s2, s3}.
  void AddAll(const TcxRegExprStates& AOther) {
    for (TcxRegExprState* s : AOther.FItems) Add(s);
  }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // Unlike the error list, this does not check the index; the caller must keep it between 0 and
  // Count() - 1, which rules out any call on an empty set.
  TcxRegExprState* Items(Integer AIndex) const { return FItems[static_cast<size_t>(AIndex)]; }
  bool Contains(const TcxRegExprState* AState) const;
  bool SameAs(const TcxRegExprStates& AOther) const;
  // The members in address order: equal sets give equal keys.
  std::vector<const TcxRegExprState*> Key() const;
  // Builds a new set and leaves this one unchanged, so a caller can keep the old set for stepping
  // back or drop the result when it is empty.
  TcxRegExprStates Step(TcxRegChar& C, bool ACaseInsensitive) const;
  TcxRegExprStates FollowingStates() const;
  bool ContainsFinal() const;
  bool SingleLiteral(TcxRegChar& C) const;

private:
  // Plain pointers that own nothing. The states belong to the parser items, and the start state to
  // the automaton, so a set must not be used after these are destroyed.
  std::vector<TcxRegExprState*> FItems;
};

// One walk over the states: each is entered at most once, so a cycle of empty moves ends there
// and a step costs no more than the automaton's size, however many states are current. Block
// states hand their successors to Pending (last first) instead of recursing, so long chains of
// groups cannot exhaust the stack.
struct TcxRegExprVisited {
  // Walks over small masks stay in Few, searched in order; larger ones move to Many.
  std::array<const TcxRegExprState*, 32> Few{};
  // Number of slots of Few in use; those from this index on are still null and must not be taken
  // for states.
  size_t FewCount = 0;
  std::unordered_set<const TcxRegExprState*> Many;
  std::vector<TcxRegExprState*> Pending;
};

// A node of the automaton, with its outgoing edges in FSuccessors. Simple states hold the
// character test; block states hold none and only pass a walk on to their successors.
class TcxRegExprState {
public:
  virtual ~TcxRegExprState() = default;
  // Results are added to AResult instead of being returned, so that one walk over many states can
  // share a single result and a single visited record.
  virtual void StepInto(TcxRegChar& C, bool ACaseInsensitive, TcxRegExprStates& AResult,
                        TcxRegExprVisited& AVisited) = 0;
  // Only the node is copied, not its edges: the copy has no successors, and a copied simple state
  // has Final false. Copied parts therefore have to be linked, and marked final if need be, after
  // copying.
  virtual TcxRegExprState* Copy() = 0;
  virtual void EntryStatesInto(TcxRegExprStates& AResult, TcxRegExprVisited& AVisited) = 0;

  TcxRegExprStates Step(TcxRegChar& C, bool ACaseInsensitive);
  TcxRegExprStates EntryStates();
  // Stores the edge without looking for an equal one and without taking ownership. Connecting the
  // same target twice keeps two edges.
  void Connect(TcxRegExprState* ATarget) { FSuccessors.push_back(ATarget); }
  void ConnectAll(const TcxRegExprStates& AList) {
    for (Integer i = 0; i < AList.Count(); ++i) Connect(AList.Items(i));
  }
  TcxRegExprStates FollowingStates();
  void StepSuccessorsInto(TcxRegChar& C, bool ACaseInsensitive, TcxRegExprStates& AResult,
                          TcxRegExprVisited& AVisited);
  const std::vector<TcxRegExprState*>& Successors() const { return FSuccessors; }
  // Queues the successors so that they are entered in connection order.
  void DeferSuccessors(TcxRegExprVisited& AVisited) const {
    // Appending in reverse makes the end of Pending the next state to take. With successors A, B,
    // C the list grows by C, B, A, and taking from the back yields A, then B, then C.
    AVisited.Pending.insert(AVisited.Pending.end(), FSuccessors.rbegin(), FSuccessors.rend());
  }

private:
  // Edges may form cycles, since a repeated part leads back to its own beginning, so they must not
  // own their targets.
  std::vector<TcxRegExprState*> FSuccessors;
};

class TcxRegExprSimpleState : public TcxRegExprState {
public:
  // Takes ownership of AItem, which may be null: Copy allows for that, and callers of Item() have
  // to as well.
  explicit TcxRegExprSimpleState(TcxRegExprItem* AItem) : FItem(AItem) {}
  void StepInto(TcxRegChar& C, bool ACaseInsensitive, TcxRegExprStates& AResult, TcxRegExprVisited&) override;
  TcxRegExprState* Copy() override { return new TcxRegExprSimpleState(FItem ? FItem->Copy() : nullptr); }
  void EntryStatesInto(TcxRegExprStates& AResult, TcxRegExprVisited& AVisited) override;
  TcxRegExprItem* Item() const { return FItem.get(); }
  bool Final = false;

private:
  std::unique_ptr<TcxRegExprItem> FItem;
};

class TcxRegExprBlockState : public TcxRegExprState {
public:
  void StepInto(TcxRegChar& C, bool ACaseInsensitive, TcxRegExprStates& AResult,
                TcxRegExprVisited& AVisited) override;
  TcxRegExprState* Copy() override { return new TcxRegExprBlockState; }
  void EntryStatesInto(TcxRegExprStates& AResult, TcxRegExprVisited& AVisited) override;
};

// ---- parse tree ----

class TcxRegExprQuantifier {
public:
  virtual ~TcxRegExprQuantifier() = default;
  // The two flags together describe every quantifier here: plain is neither, ? allows zero, +
  // allows many and * allows both. Bounds in braces have no class of their own; they are worked
  // out by building further items.
  virtual bool AllowsZero() const { return false; }
  virtual bool AllowsMany() const { return false; }
  virtual TcxRegExprQuantifier* Copy() const = 0;
  virtual String Dump() const = 0;
};

class TcxRegExprSimpleQuantifier : public TcxRegExprQuantifier {
public:
  TcxRegExprQuantifier* Copy() const override { return new TcxRegExprSimpleQuantifier; }
  String Dump() const override { return String(); }
};

class TcxRegExprQuestionQuantifier : public TcxRegExprQuantifier {
public:
  bool AllowsZero() const override { return true; }
  TcxRegExprQuantifier* Copy() const override { return new TcxRegExprQuestionQuantifier; }
  String Dump() const override { return "?"; }
};

class TcxRegExprStarQuantifier : public TcxRegExprQuantifier {
public:
  bool AllowsZero() const override { return true; }
  bool AllowsMany() const override { return true; }
  TcxRegExprQuantifier* Copy() const override { return new TcxRegExprStarQuantifier; }
  String Dump() const override { return "*"; }
};

class TcxRegExprPlusQuantifier : public TcxRegExprQuantifier {
public:
  bool AllowsMany() const override { return true; }
  TcxRegExprQuantifier* Copy() const override { return new TcxRegExprPlusQuantifier; }
  String Dump() const override { return "+"; }
};

class TcxRegExprParserItem {
public:
  // A null quantifier is replaced by the plain one, so FQuantifier is set from the start and
  // IsOptional and IsRepeatable can use it unchecked.
  explicit TcxRegExprParserItem(TcxRegExprQuantifier* AQuantifier)
      : FQuantifier(AQuantifier ? AQuantifier : new TcxRegExprSimpleQuantifier) {}
  virtual ~TcxRegExprParserItem() = default;
  virtual bool MatchesEmpty() const = 0;
  virtual TcxRegExprParserItem* Copy() const = 0;
  virtual String Dump() const = 0;
  virtual void MarkFinal() = 0;
  virtual TcxRegExprState* Entry() const = 0;
  virtual TcxRegExprState* Exit() const = 0;
  bool IsOptional() const { return FQuantifier->AllowsZero(); }
  bool IsRepeatable() const { return FQuantifier->AllowsMany(); }
  bool HasPlainQuantifier() const { return dynamic_cast<TcxRegExprSimpleQuantifier*>(FQuantifier.get()); }
  // Takes ownership and destroys the old quantifier, so a pointer got earlier from Quantifier()
  // becomes invalid. Null is ignored to keep the rule that an item has a quantifier.
  void ReplaceQuantifier(TcxRegExprQuantifier* AQuantifier) {
    if (AQuantifier) FQuantifier.reset(AQuantifier);
  }
  const TcxRegExprQuantifier* Quantifier() const { return FQuantifier.get(); }

private:
  std::unique_ptr<TcxRegExprQuantifier> FQuantifier;
};

class TcxRegExprParserSimpleItem : public TcxRegExprParserItem {
public:
  TcxRegExprParserSimpleItem(TcxRegExprItem* AItem, TcxRegExprQuantifier* AQuantifier = nullptr)
      : TcxRegExprParserItem(AQuantifier), FState(std::make_unique<TcxRegExprSimpleState>(AItem)) {}
  // The item stands for one character, so only its quantifier can let it match nothing.
  bool MatchesEmpty() const override { return IsOptional(); }
  TcxRegExprParserItem* Copy() const override;
  // Shows the quantifier but not the character test: a+ and b+ both give "item --> +".
  String Dump() const override { return "item --> " + Quantifier()->Dump() + "\r\n"; }
  void MarkFinal() override { FState->Final = true; }
  // Entry and Exit are the same state here, so an edge from Exit back to Entry is a loop on that
  // one state. A block item has two separate states.
  TcxRegExprState* Entry() const override { return FState.get(); }
  TcxRegExprState* Exit() const override { return FState.get(); }

private:
  std::unique_ptr<TcxRegExprSimpleState> FState;
};

class TcxRegExprParserAlt {
public:
  Integer Count() const { return static_cast<Integer>(Items.size()); }
  void Add(TcxRegExprParserItem* AItem) { Items.emplace_back(AItem); }
  bool AllOptional() const;
  // Belongs after the items have their final shape: states can gain edges but offer no way to
  // remove them, and copies made later start without any.
  void Link();
  void MarkFinal();
  TcxRegExprStates EntryStates() const;
  TcxRegExprParserAlt* Copy() const;
  String Dump() const;
  std::vector<std::unique_ptr<TcxRegExprParserItem>> Items;
};

class TcxRegExprParserAlts {
public:
  Integer Count() const { return static_cast<Integer>(Items.size()); }
  // The list keeps ownership. The returned pointer stays valid while more alternatives are added,
  // because growing the vector moves only the owning pointers.
  TcxRegExprParserAlt* Add() {
    Items.push_back(std::make_unique<TcxRegExprParserAlt>());
    return Items.back().get();
  }
  std::vector<std::unique_ptr<TcxRegExprParserAlt>> Items;
};

class TcxRegExprParserBlockItem : public TcxRegExprParserItem {
public:
  explicit TcxRegExprParserBlockItem(TcxRegExprQuantifier* AQuantifier = nullptr)
      : TcxRegExprParserItem(AQuantifier),
        FEntry(std::make_unique<TcxRegExprBlockState>()),
        FExit(std::make_unique<TcxRegExprBlockState>()) {}
  bool MatchesEmpty() const override;
  TcxRegExprParserItem* Copy() const override;
  String Dump() const override;
  void MarkFinal() override;
  TcxRegExprState* Entry() const override { return FEntry.get(); }
  TcxRegExprState* Exit() const override { return FExit.get(); }
  void Link();
  TcxRegExprParserAlts Alts;

private:
  std::unique_ptr<TcxRegExprBlockState> FEntry, FExit;
};

class TcxRegExpr;

class TcxRegExprAutomat {
public:
  // Takes over the tree, whose items own the states. AOwner is only a back pointer, so the
  // expression must outlive its automaton.
  TcxRegExprAutomat(std::unique_ptr<TcxRegExprParserAlts> ATree, TcxRegExpr* AOwner);
  bool Advance(TcxRegChar& C, bool ACaseInsensitive);
  bool StepBack();
  void Restart();
  bool AtFinal() const { return FCurrent.ContainsFinal(); }
  // The count is tested first because Items does not check its index. FStart lies outside the
  // tree, so coming round to the beginning of a loop such as (ab)* is not taken for the start.
  bool AtStart() const { return FCurrent.Count() > 0 && FCurrent.Items(0) == FStart.get(); }
  TcxRegExprStates FollowingStates() const { return FCurrent.FollowingStates(); }
  void TakeForcedLiterals();
  void UndoForcedLiterals();
  Integer HistoryCount() const { return static_cast<Integer>(FHistory.size()); }
  Integer CurrentCount() const { return FCurrent.Count(); }

private:
  // A set, because several readings of the text can be open at once: with ab|ac, typing a makes
  // the a of both alternatives current, and the next character decides between them.
  TcxRegExprStates FCurrent;
  std::unique_ptr<TcxRegExprParserAlts> FTree;
  // Whole sets are kept because edges lead only forward: from the current states alone one cannot
  // tell which earlier ones were really passed through.
  std::vector<TcxRegExprStates> FHistory;
  TcxRegExpr* FOwner;
  std::unique_ptr<TcxRegExprSimpleState> FStart;
};

// Compile must succeed before characters are fed in. It turns the source into lexems, the lexems
// into a parse tree and the tree into the automaton, which then does the work behind Advance,
// StepBack and Restart.
class TcxRegExpr {
public:
  TcxRegExpr();
  ~TcxRegExpr();
  // Compiles the pattern held in the stream (UTF-8 text); raises EcxRegExprError on failure.
  void Compile(TStream* AStream);
  bool IsCompiled() const { return FCompiled; }
  // The stream remains the expression's property. The result is null until a compile has
  // succeeded, so callers must test it.
  TStream* CompiledSource() const { return FCompiled ? FSource.get() : nullptr; }
  TcxRegExprErrors* Errors() const { return FErrors.get(); }
  const std::vector<TcxLexem>& Lexems() const { return FLexems; }

  // C may come back changed: in a case-insensitive expression the pattern A turns a typed 'a' into
  // 'A'. After success, use C and not the character that was typed.
  bool Advance(TcxRegChar& C);
  // Feeds every character; Accepted holds those taken, as typed.
  void AdvanceText(const String& AText, String& Accepted);
  bool StepBack();
  void Restart();
  bool AtFinal();
  bool AtStart();
  bool AutoLiterals() const { return FAutoLiterals; }
  void SetAutoLiterals(bool Value);
  bool CaseInsensitive() const { return FCaseInsensitive; }
  // Only stores the flag; text already accepted is not matched again.
  void SetCaseInsensitive(bool Value) { FCaseInsensitive = Value; }
  TcxRegExprAutomat* Automat() const { return FAutomat.get(); }

  // Either handler may be unset, and calling an empty std::function throws, so test it before the
  // call.
  std::function<void()> OnLiteralRemoved;
  std::function<void(TcxRegChar)> OnLiteralAdded;

private:
  friend class TcxRegExprAutomat;
  void CheckCompiled() const;
  void Discard();
  void Fail();
  // Records the error without raising it, so one compile can collect several.
  void AddError(Integer ALine, Integer AChar, const String& AMessage) { FErrors->Add(ALine, AChar, AMessage); }
  // Scanner
  bool ReadSourceChar(TcxRegChar& C);
  // Being const, it cannot move the reading position; the character is still there for
  // ReadSourceChar.
  bool PeekSourceChar(TcxRegChar& C) const;
  void AddLexem(TcxLexemKind AKind, const std::u32string& AValue, Integer ALine, Integer AChar);
  void ScanPattern();
  void ScanQuoted();
  // Quotes, escapes and separators, read alike inside and outside classes.
  bool ScanShared(TcxRegChar C, Integer ALine, Integer AColumn);
  void ScanEscape();
  void ScanClass();
  void ScanRepeatBounds();
  // Parser
  bool NextLexem(const TcxLexem*& L);
  void ParsePattern(TcxRegExprParserAlts& ATop);
  bool ParseAlternative(TcxRegExprParserAlt& AAlt, bool ATopLevel);
  TcxRegExprParserItem* ParseGroup();
  TcxRegExprParserItem* ParseClass();
  bool ParseRepeatBounds(Integer& AMin, Integer& AMax);
  void ApplyQuantifier(TcxRegExprParserAlt& AAlt, TcxRegExprQuantifier* AQuantifier);
  void ApplyBounds(TcxRegExprParserAlt& AAlt, Integer AMin, Integer AMax, const TcxLexem& ABrace);

  std::unique_ptr<TcxRegExprAutomat> FAutomat;
  // Plain pointers: the blocks belong to the tree or, once replaced, to FReplaced, so FReplaced
  // must not be emptied while this list is in use.
  std::vector<TcxRegExprParserBlockItem*> FGroups;
  // Items that bounds replaced: the group list may still name them, and \n copies them as written.
  std::vector<std::unique_ptr<TcxRegExprParserItem>> FReplaced;
  // Starts at 0, before the first character, whereas FLine starts at 1 because the text opens on
  // its first line.
  Integer FColumn = 0;
  bool FCaseInsensitive = false;
  bool FCompiled = false;
  std::unique_ptr<TcxRegExprErrors> FErrors;
  bool FFirstCompile = true;
  size_t FSourcePos = 0;
  size_t FLexemPos = 0;
  std::vector<TcxLexem> FLexems;
  Integer FLine = 1;
  std::unique_ptr<TMemoryStream> FSource;
  // The pattern as whole code points: é takes two bytes in the UTF-8 source but one element here,
  // so positions in this text count characters, not bytes.
  std::u32string FText;
  Integer FOpenGroups = 0;
  // Items built by repeat bounds and group references, and the groups open while parsing: both
  // are held to limits so that a short pattern cannot ask for an automaton beyond memory or stack.
  Int64 FCopiedItems = 0;
  Integer FGroupDepth = 0;
  bool FAutoLiterals = false;
};


extern const TResStringRec scxRegExprNotAssignedSourceStream, scxRegExprEmptySourceStream, scxRegExprMissing,
    scxRegExprUnnecessary, scxRegExprSpaceAfterBackslash,
    scxRegExprHexNumberExpected0, scxRegExprHexNumberExpected, scxRegExprIllegalSymbol, scxRegExprIllegalQuantifier,
    scxRegExprIncorrectParameterQuantifier, scxRegExprCantUseParameterQuantifier, scxRegExprCantUsePlusQuantifier,
    scxRegExprCantUseStarQuantifier, scxRegExprEmptyAlternative, scxRegExprEmptyBlock, scxRegExprIllegalIntegerValue,
    scxRegExprTooBigReferenceNumber, scxRegExprCantCreateEmptyEnum, scxRegExprSubrangeOrder, scxRegExprLine,
    scxRegExprChar, scxRegExprNotCompiled, scxRegExprTooLarge;
