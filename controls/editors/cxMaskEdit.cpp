/*
 * Runs a text editor whose input must fit a mask: typed characters, pastes and assigned values
 * pass through a mode object for picture masks, regular expressions, or regular expressions with
 * forced literals. PropertiesChanged brings the editor's mode in line with the mask and kind held
 * by the properties, which cache an editor-less mode of their own for display values. Key handlers
 * pass keys to the mode, whose bool result says whether the inner edit still gets the key. The
 * regular-expression modes split the text at the caret into FHead and FTail, with the automaton
 * standing behind FHead. Modes count positions in characters, the base editor in UTF-8 bytes.
 */
#include "cxMaskEdit.h"

#include "cxEditUtils.h"
#include "cxRegExpr.h"
#include "Utf8.h"

#include <algorithm>

const TResStringRec cxSMaskEditDescription{"scxSEditRepositoryMaskItem", "MaskEdit|Represents a generic masked edit control."};
const TResStringRec cxSMaskEditInvalidValue{"scxMaskEditInvalidEditValue", "The edit value is invalid"};
const TResStringRec cxSMaskEditRegExprErrors{"scxMaskEditRegExprError", "Regular expression errors:"};

// An empty mask is blank too, because the loop finds nothing to object to. Blank means "no mask"
// throughout: the modes do not load it and IsMasked answers false for it.
bool IsMaskBlank(const String& AMask) {
  for (char c : AMask)
    if (!IsBlankChar(c)) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Modes

TcxMaskEditCustomMode::TcxMaskEditCustomMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties)
    : FEdit(AEdit), FProperties(AEdit ? nullptr : AProperties) {}

// A mode with an editor asks it on each call and leaves FProperties null; the stored pointer
// serves modes that the properties create for themselves.
TcxCustomMaskEditProperties* TcxMaskEditCustomMode::Properties() {
  return FEdit ? FEdit->MaskProperties() : FProperties;
}

// False for a mode without an editor and while the inner edit does not exist. AssignMask relies on
// this to postpone the empty value until ApplyPendingValue.
bool TcxMaskEditCustomMode::EditAvailable() { return FEdit && FEdit->InnerEdit(); }

void TcxMaskEditCustomMode::BeepIfAllowed() {
  if (Properties()->BeepOnError()) MessageBeep(0);
}

// Decoded to code points so that an index into the result is the same kind of position as
// CharSelStart. In bytes, a letter such as é would take two places and shift everything after it.
std::u32string TcxMaskEditCustomMode::EditText() { return Utf8ToCodePoints(FEdit->InnerText()); }

bool TcxMaskEditCustomMode::CaretAtStart() { return FEdit->CharSelStart() == 0; }
bool TcxMaskEditCustomMode::CaretAtEnd() {
  return FEdit->CharSelStart() == static_cast<Integer>(EditText().size());
}

// Shows the text again under the current mask. Text the user has changed since entering is itself
// put through the mask; otherwise the display is built afresh from the edit value, so an untouched
// value is not reread from its formatted text.
void TcxMaskEditCustomMode::RefreshEditText() {
  if (!EditAvailable()) return;
  String value;
  if (FEdit->ChangedSinceEnterFlag()) {
    value = FormatValue(FEdit->InnerText(), true);
  } else {
    Variant display;
    Properties()->PrepareDisplayValue(FEdit->EditValue(), display, FEdit->Focused());
    value = VarToStr(display);
  }
  FEdit->PassValueToInnerEdit(Variant(value));
}

// ---- standard (picture) mode ----

void TcxMaskEditStandardMode::AssignMask(const String& AMask) {
  // Recorded even when blank, because IsMasked judges by this text.
  FEditMask = AMask;
  if (IsMaskBlank(AMask)) return;
  FMask.LoadMask(AMask);
  // Without an inner edit there is nowhere to show the empty mask yet; the flag leaves that to
  // ApplyPendingValue.
  FNeedsEmptyValue = !EditAvailable();
}

// The form with blanks and literals, which a focused editor shows. ValueOfText gives the reduced
// form.
String TcxMaskEditStandardMode::FormatValue(const String& Text, bool AIgnoreSaveLiterals) {
  String result = Text;
  FMask.FormatText(result, true, AIgnoreSaveLiterals);
  return result;
}

// Formats the text into the mask first and then reduces it in place to the value, so loose input
// and already formatted input take the same path. A mask without items returns the text unchanged.
String TcxMaskEditStandardMode::ValueOfText(const String& Text, bool AIgnoreSaveLiterals) {
  String result = Text;
  if (FMask.Count() == 0) return result;
  FMask.FormatText(result, Properties()->CharCase() == ecNormal, AIgnoreSaveLiterals);
  FMask.ValueText(result);
  return result;
}

// A text passes when the mask is completely filled. With IgnoreMaskBlank an untouched mask passes
// as well, recognised by comparing the text with what formatting an empty string gives; a partly
// filled one still fails.
bool TcxMaskEditStandardMode::IsTextValid(const String& Text) {
  String text = Text;
  if (FMask.IsComplete(text)) return true;
  return Properties()->IgnoreMaskBlank() && Text == FormatValue(String(), true);
}

// Positions outside the mask count as no literal. The scanning loops below depend on that: they
// may ask for position -1 or one past the end and simply stop there.
bool TcxMaskEditStandardMode::IsLiteralAt(Integer APos) const {
  return APos >= 0 && APos < FMask.Count() &&
         dynamic_cast<TcxStandardMaskLiteralItem*>(FMask.Items(APos)) != nullptr;
}

// Leading literals belong to the start: with one literal in front, caret positions 0 and 1 both
// count. With two or more characters selected, the caret must also stand at the selection's left
// end.
bool TcxMaskEditStandardMode::CaretAtStart() {
  Integer literals = 0;
  while (IsLiteralAt(literals)) ++literals;
  const Integer start = FEdit->CharSelStart();
  return start <= literals && (FEdit->CharSelLength() < 2 || FEdit->CharCaretIndex() == start);
}

bool TcxMaskEditStandardMode::CaretAtEnd() { return TcxMaskEditCustomMode::CaretAtEnd(); }

// Keeps one character selected, so the caret covers the placeholder that the next key overwrites.
// The length is set through the internal setter, whose flag keeps the resulting selection event
// from calling back here.
void TcxMaskEditStandardMode::SelectionMoved() {
  if (FEdit && FEdit->HandleAllocated() && FMask.Count() > 0 && FEdit->CharSelLength() == 0)
    FEdit->SetSelLengthInternally(1);
}

// Assigning the text disturbs the selection, so the one-character selection is put back
// afterwards.
void TcxMaskEditStandardMode::RefreshEditText() {
  TcxMaskEditCustomMode::RefreshEditText();
  SelectionMoved();
}

// Runs once for each postponed mask. The flag is cleared before the assignment, so a call that
// comes back here during it does nothing.
void TcxMaskEditStandardMode::ApplyPendingValue() {
  if (!FNeedsEmptyValue) return;
  FNeedsEmptyValue = false;
  if (FEdit) FEdit->InternalAssignEditValue(Variant(FMask.EmptyValueText()));
}

// A paste overwrites as many characters as it brings.
void TcxMaskEditStandardMode::StartPaste() {
  // Remembered for FinishPaste, because replacing the text moves the selection. ReplaceSelection
  // must have set ClipboardTextLength before this runs.
  FSavedSelStart = FEdit->CharSelStart();
  FEdit->SetSelStartInternally(FSavedSelStart);
  FEdit->SetSelLengthInternally(ClipboardTextLength);
}

// Puts the caret behind the pasted characters, but no further than the last character. Start 2
// with 3 pasted gives 5; start 8 with 5 pasted in a text of 10 gives 13, cut to 9. An empty text
// gives 0.
void TcxMaskEditStandardMode::FinishPaste() {
  const Integer size = static_cast<Integer>(EditText().size());
  const Integer caret = std::max<Integer>(0, std::min<Integer>(FSavedSelStart + ClipboardTextLength, size - 1));
  FEdit->SetSelStartInternally(caret);
  if (IsLiteralAt(caret)) {
    // With ShiftOn set, PressRight would leave the move to the inner edit and the caret would stay
    // on the literal.
    FEdit->ShiftOn = false;
    PressRight();
  } else {
    SelectionMoved();
  }
}

// Returns false on every path: the character is written into the text here, so the inner edit must
// not insert it a second time.
bool TcxMaskEditStandardMode::PressChar(char32_t& Key) {
  std::u32string text = EditText();
  Integer start = FEdit->CharSelStart();
  if (text.empty() || start >= static_cast<Integer>(text.size())) return false;
  if (IsLiteralAt(start)) {
    // Typing over a literal fills the next placeholder.
    FEdit->ShiftOn = false;
    // Blanking a longer selection leaves the caret at its start. Otherwise PressRight would take
    // its long-selection branch and jump towards the selection's end instead of to the next
    // placeholder.
    if (FEdit->CharSelLength() > 1) PressDelete();
    PressRight();
    // Tries again only if the caret really moved; without this test a literal that cannot be left
    // would recurse without end.
    if (FEdit->CharSelStart() != start) PressChar(Key);
    return false;
  }
  if (start >= FMask.Count()) return false;
  // A character the item or the editor refuses is dropped without a beep.
  if (!FMask.Items(start)->Accepts(Key)) return false;
  if (!FEdit->CheckTypedChar(Key, start + 1)) return false;
  // The editor's check may have written the key itself (a zero key: a designator, a corrected
  // hour), or rewritten the text and moved the caret before the key goes in. A key it took itself
  // was not typed as such: that beeps.
  if (Key == 0) {
    BeepIfAllowed();
    return false;
  }
  text = EditText();
  start = FEdit->CharSelStart();
  // The checks are repeated because the editor's check may have changed both text and caret since
  // they were first made.
  if (start >= static_cast<Integer>(text.size()) || start >= FMask.Count() || IsLiteralAt(start)) return false;
  // A longer selection is blanked first, so the key replaces the whole selection and not just its
  // first character. PressDelete keeps the caret at start, so start stays valid and only the text
  // is read again.
  if (FEdit->CharSelLength() > 1) {
    PressDelete();
    text = EditText();
  }
  text[static_cast<size_t>(start)] = Key;
  FEdit->PassValueToInnerEdit(Variant(CodePointsToUtf8(text)));
  FEdit->SetSelStartInternally(start);
  // A capital letter is typed with Shift down, which left ShiftOn set. PressRight would then take
  // the key for a selection move and the caret would not advance.
  FEdit->ShiftOn = false;
  PressRight();
  return false;
}

// Overwrites the selected placeholders with their blank characters instead of removing them,
// because each character must keep its position in the mask. Literals stay, and a blank of 0
// leaves the character as it is. Returns false, as the text is already changed.
bool TcxMaskEditStandardMode::PressDelete() {
  const Integer start = FEdit->CharSelStart(), length = FEdit->CharSelLength();
  if (length == 0) return false;
  std::u32string text = EditText();
  for (Integer i = start; i < start + length && i < static_cast<Integer>(text.size()); ++i) {
    if (IsLiteralAt(i) || i >= FMask.Count()) continue;
    const char32_t blank = BlankCharAt(i + 1);
    if (blank != 0) text[static_cast<size_t>(i)] = blank;
  }
  FEdit->PassValueToInnerEdit(Variant(CodePointsToUtf8(text)));
  FEdit->SetSelStartInternally(start);
  SelectionMoved();
  return false;
}

// With at most one character selected, the caret first steps left over any literals and the
// character there is blanked: from position 4 with a literal at 3 it blanks position 2. A longer
// selection is blanked where it stands.
bool TcxMaskEditStandardMode::PressBackspace() {
  if (FEdit->CharSelLength() <= 1) PressLeft();
  PressDelete();
  return false;
}

bool TcxMaskEditStandardMode::PressLeft() {
  const Integer start = FEdit->CharSelStart(), length = FEdit->CharSelLength();
  if (FEdit->ShiftOn) {
    if (length != 1) return true;
    // The caret leaves its one-character selection and grows the selection to the left.
    FEdit->SetSelStartInternally(start + 1);
    FEdit->SendKeyInternally(VK_LEFT);
    FEdit->SendKeyInternally(VK_LEFT);
    return true;
  }
  const Integer size = static_cast<Integer>(EditText().size());
  if (length >= 2) {
    const Integer end = start + length;
    // For a longer selection the caret goes to the first non-literal from its start on, the
    // position just behind it included. Selecting 0 to 2 with a literal at 0 gives 1. If there are
    // only literals, it falls back to the selection's start, or to the text's end when the
    // selection reaches it.
    const Integer last = end >= size ? size - 1 : end;
    Integer target = -1;
    for (Integer i = start; i <= last && target < 0; ++i)
      if (!IsLiteralAt(i)) target = i;
    if (target < 0) target = end < size ? start : size;
    FEdit->SetSelStartInternally(target);
  } else {
    // Counts the literals directly left of the caret and jumps over them. From 4 with a literal at
    // 3 the caret goes to 2; from 1 with a literal at 0 there is no placeholder to reach, so it
    // stays.
    Integer literals = 0;
    while (IsLiteralAt(start - 1 - literals)) ++literals;
    if (literals < start) FEdit->SetSelStartInternally(start - literals - 1);
    else FEdit->SetSelStartInternally(start);
  }
  SelectionMoved();
  return false;
}

bool TcxMaskEditStandardMode::PressRight() {
  const Integer start = FEdit->CharSelStart(), length = FEdit->CharSelLength();
  if (FEdit->ShiftOn) {
    // The one-character selection is dropped first, so the inner edit's own Shift+Right starts at
    // this character and selects it. With the caret at the left end, the key would otherwise
    // shrink the selection to nothing.
    if (length == 1 && FEdit->CharCaretIndex() == start) FEdit->SetSelLengthInternally(0);
    return true;
  }
  const Integer size = static_cast<Integer>(EditText().size());
  if (length < 2) {
    // Jumps over the literals that follow: from 2 with a literal at 3 the caret goes to 4. A
    // target equal to the text's size is allowed and puts the caret behind the last character.
    Integer literals = 0;
    while (IsLiteralAt(start + 1 + literals)) ++literals;
    FEdit->SetSelStartInternally(start + literals + 1 <= size ? start + literals + 1 : start);
  } else {
    const Integer end = start + length;
    // The caret lands on the last selected character that is no literal: start 2, length 3 and a
    // literal at 4 give 3. With nothing but literals it takes the last selected position, and a
    // selection reaching the text's end leads to that end.
    Integer target = size;
    if (end < size) {
      target = end - 1;
      while (target > start && IsLiteralAt(target)) --target;
      if (IsLiteralAt(target)) target = end - 1;
    }
    FEdit->SetSelStartInternally(target);
  }
  SelectionMoved();
  return false;
}

// Goes to the first placeholder: when position 0 holds a literal, PressRight carries the caret
// over the leading ones. With Shift the inner edit extends the selection itself.
bool TcxMaskEditStandardMode::PressHome() {
  if (FEdit->ShiftOn) return true;
  FEdit->SetSelStartInternally(0);
  if (IsLiteralAt(0)) PressRight();
  else SelectionMoved();
  return false;
}

bool TcxMaskEditStandardMode::PressEnd() {
  if (FEdit->ShiftOn) return true;
  FEdit->SetSelStartInternally(static_cast<Integer>(EditText().size()));
  // No one-character selection is set here, as nothing stands behind the end.
  return false;
}

// ---- regular-expression mode ----

TcxMaskEditRegExprMode::TcxMaskEditRegExprMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties)
    : TcxMaskEditCustomMode(AEdit, AProperties), FRegExpr(std::make_unique<TcxRegExpr>()) {
  ApplyCaseFlag();
}

TcxMaskEditRegExprMode::~TcxMaskEditRegExprMode() = default;

// Tolerates a mode that has no properties. PropertiesChanged calls this again after each change,
// so the flag also reaches an expression that is already compiled.
void TcxMaskEditRegExprMode::ApplyCaseFlag() {
  if (TcxCustomMaskEditProperties* p = Properties()) FRegExpr->SetCaseInsensitive(p->CaseInsensitive());
}

bool TcxMaskEditRegExprMode::Compiled() const { return FRegExpr->IsCompiled(); }

bool TcxMaskEditRegExprMode::IgnoresBlank() { return Properties() && Properties()->IgnoreMaskBlank(); }

namespace {
// Compiles a mask; the expression's error list becomes the mask editor's one error.
void CompileMask(TcxRegExpr& R, const String& AMask) {
  TStringStream stream(AMask);
  try {
    R.Compile(&stream);
  } catch (const EcxRegExprError& e) {
    // CompileCopy, CreateModeForMask and StartLiterals catch EcxMaskEditError, so compile errors
    // have to leave here in that type. The error list may be null, in which case the heading
    // stands alone.
    String message = ResolveResString(cxSMaskEditRegExprErrors);
    for (Integer i = 0; e.Errors && i < e.Errors->Count(); ++i) message += "\r\n" + e.Errors->Items(i)->FullMessage();
    throw EcxMaskEditError(message);
  }
}
}  // namespace

// Forgets the old split of the text. Empty FHead and FTail beside a non-empty text make the next
// sync rebuild them under the new mask.
void TcxMaskEditRegExprMode::AssignMask(const String& AMask) {
  FEditMask = AMask;
  FHead.clear();
  FTail.clear();
  FCutBuffer.clear();
  if (IsMaskBlank(AMask)) return;
  CompileMask(*FRegExpr, AMask);
}

// A second expression for checking texts, so that the automaton of FRegExpr stays at the caret.
// Null when no mask is compiled or the mask does not compile.
std::unique_ptr<TcxRegExpr> TcxMaskEditRegExprMode::CompileCopy() {
  if (!Compiled()) return nullptr;
  auto copy = std::make_unique<TcxRegExpr>();
  copy->SetCaseInsensitive(Properties() ? Properties()->CaseInsensitive() : FRegExpr->CaseInsensitive());
  try {
    CompileMask(*copy, FEditMask);
  } catch (const EcxMaskEditError&) {
    return nullptr;
  }
  return copy;
}

// Feeds the text from the start and drops each character the pattern refuses: digits only turns
// "1a2" into "12". Advance may change the character, so its version is appended. The automaton
// ends up behind the text, no longer at the caret, so the split must be set up again afterwards.
String TcxMaskEditRegExprMode::FormatValue(const String& Text, bool) {
  if (!Compiled()) return String();
  FRegExpr->Restart();
  String result;
  for (char32_t c : Utf8ToCodePoints(Text)) {
    TcxRegChar accepted = c;
    if (FRegExpr->Advance(accepted)) AppendUtf8(result, accepted);
  }
  return result;
}

// An empty text is valid. Otherwise each character must be accepted, and the pattern must be able
// to end there: for four digits, "12" fails unless IgnoreMaskBlank permits unfinished text, while
// "1x" fails either way.
bool TcxMaskEditRegExprMode::IsTextValid(const String& Text) {
  if (Text.empty()) return true;
  std::unique_ptr<TcxRegExpr> copy = CompileCopy();
  if (!copy) return false;
  for (char32_t c : Utf8ToCodePoints(Text)) {
    TcxRegChar ch = c;
    if (!copy->Advance(ch)) return false;
  }
  return IgnoresBlank() || copy->AtFinal();
}

bool TcxMaskEditRegExprMode::CaretAtStart() { return FEdit->CharSelStart() == 0; }

bool TcxMaskEditRegExprMode::CaretAtEnd() {
  return FEdit->CharSelStart() == static_cast<Integer>(EditText().size());
}

// Head and Tail again from the editor's text and caret. The walk stops with the text: a caret
// beyond it cannot keep it going.
void TcxMaskEditRegExprMode::SyncWithCaret() {
  if (!EditAvailable() || !Compiled()) return;
  const std::u32string text = EditText();
  // Keeps the split as long as it still joins to the editor's text. The caret is not compared, so
  // a caret move alone causes a new walk only when FNeedsResync is set.
  if (!(FHead.empty() && FTail.empty() && !text.empty()) && !FNeedsResync && FHead + FTail == text) return;
  FNeedsResync = false;
  FRegExpr->Restart();
  FHead.clear();
  FTail = text;
  const Integer caret = FEdit->CharCaretIndex();
  while (static_cast<Integer>(FHead.size()) < caret && !FTail.empty()) {
    TcxRegChar c = FTail.front();
    FRegExpr->Advance(c);
    FHead.push_back(FTail.front());
    FTail.erase(0, 1);
  }
}

// A dry run: feeds FTail and then takes back as many steps as were accepted, so the automaton is
// at the caret again. If the third of four characters is refused, two steps are fed and two
// undone. Each advance must match one step back, which is why the extended mode switches forced
// literals off first.
bool TcxMaskEditRegExprMode::TailFits() {
  size_t fed = 0;
  for (; fed < FTail.size(); ++fed) {
    TcxRegChar c = FTail[fed];
    if (!FRegExpr->Advance(c)) break;
  }
  const bool fits = fed == FTail.size();
  for (size_t i = 0; i < fed; ++i) FRegExpr->StepBack();
  return fits;
}

// Cuts as many characters off the end of the editor's text as FTail holds: "12345" with FTail "45"
// becomes "123". The inner edit must therefore still end with those characters when this is
// called.
void TcxMaskEditRegExprMode::TruncateTail() {
  std::u32string text = EditText();
  const size_t keep = text.size() >= FTail.size() ? text.size() - FTail.size() : 0;
  text.resize(keep);
  FEdit->PassValueToInnerEdit(Variant(CodePointsToUtf8(text)));
  FEdit->SetSelStartInternally(static_cast<Integer>(keep));
  FTail.clear();
}

// Takes the rest of the text over the caret, leaving the automaton at the end and FTail empty.
void TcxMaskEditRegExprMode::FeedTail() {
  for (char32_t c : FTail) {
    TcxRegChar ch = c;
    FRegExpr->Advance(ch);
  }
  FHead += FTail;
  FTail.clear();
}

// One automaton step is undone for each character moved, which keeps the automaton level with
// FHead. Stops early when FHead runs out.
void TcxMaskEditRegExprMode::MoveLeft(Integer ACount) {
  for (Integer i = 0; i < ACount && !FHead.empty(); ++i) {
    FRegExpr->StepBack();
    FTail.insert(FTail.begin(), FHead.back());
    FHead.pop_back();
  }
}

void TcxMaskEditRegExprMode::MoveRight(Integer ACount) {
  for (Integer i = 0; i < ACount && !FTail.empty(); ++i) {
    TcxRegChar c = FTail.front();
    FRegExpr->Advance(c);
    FHead.push_back(FTail.front());
    FTail.erase(0, 1);
  }
}

// Takes the selection out of the split into FCutBuffer. In "12345" with "34" selected, a caret at
// 2 means FHead is "12" and the characters come from FTail; a caret at 4 means FHead is "1234" and
// two automaton steps must be undone too. If neither end meets FHead, nothing is cut.
void TcxMaskEditRegExprMode::CutSelection() {
  FCutBuffer.clear();
  const Integer start = FEdit->CharSelStart(), length = FEdit->CharSelLength();
  const Integer head = static_cast<Integer>(FHead.size());
  if (start == head) {
    const size_t n = std::min<size_t>(static_cast<size_t>(length), FTail.size());
    FCutBuffer = FTail.substr(0, n);
    FTail.erase(0, n);
    FCutFromTail = true;
  } else if (start + length == head) {
    const size_t n = std::min<size_t>(static_cast<size_t>(length), FHead.size());
    FCutBuffer = FHead.substr(FHead.size() - n);
    FHead.resize(FHead.size() - n);
    for (size_t i = 0; i < n; ++i) FRegExpr->StepBack();
    FCutFromTail = false;
  }
}

// Undoes CutSelection after a refused key. Characters cut from FHead are fed to the automaton
// again, while those from FTail had not been fed.
void TcxMaskEditRegExprMode::RestoreCutSelection() {
  if (FCutFromTail) {
    FTail.insert(0, FCutBuffer);
  } else {
    for (char32_t c : FCutBuffer) {
      TcxRegChar ch = c;
      FRegExpr->Advance(ch);
    }
    FHead += FCutBuffer;
  }
  FCutBuffer.clear();
}

void TcxMaskEditRegExprMode::StartPaste() { FPasteStart = FEdit->CharSelStart(); }

// Selecting everything leaves the caret at the end, so the whole text is moved into FHead
// beforehand.
void TcxMaskEditRegExprMode::PrepareSelectAll() {
  SyncWithCaret();
  if (Compiled()) FeedTail();
}

// Returns true when the inner edit shall insert the character itself. Key then holds the form the
// pattern accepted, which may differ in case from the typed one.
bool TcxMaskEditRegExprMode::PressChar(char32_t& Key) {
  SyncWithCaret();
  const bool selection = FEdit->CharSelLength() > 0;
  if (selection) CutSelection();
  bool result = false;
  TcxRegChar c = Key;
  if (FRegExpr->Advance(c)) {
    Key = c;
    FHead.push_back(c);
    result = true;
    if (!TailFits()) {
      // When the rest no longer fits, the replacement is carried out here, so that the text ends
      // with FTail when TruncateTail cuts it. The result is false, or the character would go in
      // twice.
      if (selection) {
        FEdit->SendKeyInternally(VK_DELETE);
        FEdit->SendCharInternally(c);
        result = false;
        BeepIfAllowed();
      }
      TruncateTail();
    }
  } else {
    // The inner edit's text is still untouched, so restoring the split is enough to undo the
    // attempt.
    if (selection) RestoreCutSelection();
    BeepIfAllowed();
  }
  FCutBuffer.clear();
  return result;
}

bool TcxMaskEditRegExprMode::PressBackspace() {
  SyncWithCaret();
  bool result = true;
  if (FEdit->CharSelLength() > 0) {
    CutSelection();
    if (!TailFits()) {
      // Character 8 makes the inner edit remove its selection now. After that the text ends with
      // FTail, as TruncateTail expects, and the key itself must not go through any more.
      FEdit->SendCharInternally(8);
      TruncateTail();
      result = false;
      BeepIfAllowed();
    }
  } else if (!FHead.empty()) {
    FRegExpr->StepBack();
    // The character being removed is still in the editor here. From "123" before the caret and
    // "45" after it, truncating leaves "123" and the passed key then removes the "3".
    if (!TailFits()) TruncateTail();
    FHead.pop_back();
  }
  FCutBuffer.clear();
  return result;
}

bool TcxMaskEditRegExprMode::PressDelete() {
  SyncWithCaret();
  bool result = true;
  if (FEdit->CharSelLength() > 0) {
    CutSelection();
    if (!TailFits()) {
      FEdit->SendKeyInternally(VK_DELETE);
      TruncateTail();
      result = false;
      BeepIfAllowed();
    }
  } else if (!FTail.empty()) {
    // The key removes the first character after the caret; what follows it must still fit.
    FTail.erase(0, 1);
    if (!TailFits()) {
      TruncateTail();
      // TruncateTail leaves the doomed character in place and the caret behind it. Deleting "3"
      // from "12345" gives "123" with the caret at 3; moved back to 2, the Delete that is passed
      // on removes the "3".
      FEdit->SetSelStartInternally(static_cast<Integer>(FHead.size()));
    }
  }
  FCutBuffer.clear();
  return result;
}

bool TcxMaskEditRegExprMode::PressLeft() {
  SyncWithCaret();
  if (FHead.empty()) return true;
  const Integer length = FEdit->CharSelLength();
  if (length > 0 && !FEdit->ShiftOn) {
    const Integer start = FEdit->CharSelStart();
    // Without Shift the inner edit collapses the selection to its left end. Only a caret at the
    // right end has to travel: for selection 2 to 5 that takes three characters back from FHead.
    if (FEdit->CharCaretIndex() == start + length) MoveLeft(length);
    return true;
  }
  MoveLeft(1);
  return true;
}

bool TcxMaskEditRegExprMode::PressRight() {
  SyncWithCaret();
  if (FTail.empty()) return true;
  const Integer length = FEdit->CharSelLength();
  if (length > 0 && !FEdit->ShiftOn) {
    // The mirror case: the selection collapses to its right end, so FHead takes the selected
    // characters only if the caret stood at the left.
    if (FEdit->CharCaretIndex() == FEdit->CharSelStart()) MoveRight(length);
    return true;
  }
  MoveRight(1);
  return true;
}

bool TcxMaskEditRegExprMode::PressHome() {
  SyncWithCaret();
  FTail = FHead + FTail;
  FHead.clear();
  // With all the text behind the caret, the automaton has to stand at its beginning.
  if (Compiled()) FRegExpr->Restart();
  return true;
}

bool TcxMaskEditRegExprMode::PressEnd() {
  SyncWithCaret();
  FeedTail();
  return true;
}

void TcxMaskEditRegExprMode::TextAssigned(const String& Text) {
  if (!Compiled()) return;
  FRegExpr->Restart();
  const std::u32string text = Utf8ToCodePoints(Text);
  FHead.clear();
  // Without a paste the whole text goes behind the caret, with the automaton at its start.
  if (ClipboardTextLength < 1 || text.empty()) {
    FTail = text;
    return;
  }
  // After a paste FHead reaches to the end of the pasted characters: start 2 with 3 pasted takes
  // 5, or the whole text if it is shorter.
  const size_t pasted = std::min<size_t>(text.size(), static_cast<size_t>(FPasteStart + ClipboardTextLength));
  FTail = text;
  MoveRight(static_cast<Integer>(pasted));
  // Cleared so that the next assigned text is not taken for this paste as well.
  ClipboardTextLength = 0;
}

// After the text is shown again the caret goes to its end, so FHead takes it all and the automaton
// is fed from the start.
void TcxMaskEditRegExprMode::RefreshEditText() {
  TcxMaskEditCustomMode::RefreshEditText();
  if (!EditAvailable() || !Compiled()) return;
  const std::u32string text = EditText();
  FEdit->SetSelStartInternally(static_cast<Integer>(text.size()));
  FHead = text;
  FTail.clear();
  FRegExpr->Restart();
  String accepted;
  FRegExpr->AdvanceText(CodePointsToUtf8(text), accepted);
}

// ---- extended regular-expression mode ----

TcxMaskEditRegExprExMode::TcxMaskEditRegExprExMode(TcxCustomMaskEdit* AEdit, TcxCustomMaskEditProperties* AProperties)
    : TcxMaskEditRegExprMode(AEdit, AProperties) {
  // These hooks are how the mode learns what the automaton did by itself: literals it added
  // collect in FPendingLiterals, those a step back took with it are counted in FRemovedLiterals.
  // The methods below clear both before a step and read them after it.
  FRegExpr->OnLiteralAdded = [this](TcxRegChar C) { FPendingLiterals.push_back(C); };
  FRegExpr->OnLiteralRemoved = [this] { ++FRemovedLiterals; };
  FRegExpr->SetAutoLiterals(true);
  ClearPending();
}

void TcxMaskEditRegExprExMode::ClearPending() {
  FPendingLiterals.clear();
  FRemovedLiterals = 0;
}

void TcxMaskEditRegExprExMode::AssignMask(const String& AMask) {
  // Cleared before compiling, so that literals reported from then on can serve ApplyPendingValue
  // as the text of the empty editor.
  ClearPending();
  TcxMaskEditRegExprMode::AssignMask(AMask);
  FNeedsEmptyValue = !EditAvailable();
}

void TcxMaskEditRegExprExMode::ApplyPendingValue() {
  if (!FNeedsEmptyValue) return;
  FNeedsEmptyValue = false;
  if (FEdit) FEdit->InternalAssignEditValue(Variant(CodePointsToUtf8(FPendingLiterals)));
}

void TcxMaskEditRegExprExMode::StartPaste() {
  TcxMaskEditRegExprMode::StartPaste();
  SyncWithCaretEx();
}

void TcxMaskEditRegExprExMode::FinishPaste() {
  // A negative FPendingCaret means that no caret position is waiting.
  if (FPendingCaret >= 0) FEdit->SetSelStartInternally(FPendingCaret);
  FPendingCaret = -1;
}

// The literals the pattern forces before anything is typed.
void TcxMaskEditRegExprExMode::StartLiterals(std::u32string& ALiterals) {
  ALiterals.clear();
  if (!Compiled()) return;
  // A scratch expression, so the automaton at the caret is not disturbed. Switching automatic
  // literals on reports what is forced at the start: a pattern that must begin with a bracket
  // gives that bracket. A mask that does not compile gives none.
  TcxRegExpr r;
  r.SetCaseInsensitive(FRegExpr->CaseInsensitive());
  try {
    CompileMask(r, FEditMask);
  } catch (const EcxMaskEditError&) {
    return;
  }
  r.OnLiteralAdded = [&ALiterals](TcxRegChar C) { ALiterals.push_back(C); };
  r.SetAutoLiterals(true);
}

String TcxMaskEditRegExprExMode::EmptyText() {
  StartLiterals(FPrivateLiterals);
  return CodePointsToUtf8(FPrivateLiterals);
}

// A text made up of just the forced opening literals counts as empty, hence valid, even without
// IgnoreMaskBlank.
bool TcxMaskEditRegExprExMode::IsTextValid(const String& Text) {
  if (!Text.empty() && Text == EmptyText()) return true;
  return TcxMaskEditRegExprMode::IsTextValid(Text);
}

String TcxMaskEditRegExprExMode::FormatValue(const String& Text, bool AIgnoreSaveLiterals) {
  if (!Compiled()) return String();
  // The text brings its own literals, so the automaton must not add them while it is fed. Switched
  // on again at the end, it reports those forced behind the text: for two digits, a dash and two
  // digits, "12" becomes "12-".
  FRegExpr->SetAutoLiterals(false);
  ClearPending();
  String result = TcxMaskEditRegExprMode::FormatValue(Text, AIgnoreSaveLiterals);
  FRegExpr->SetAutoLiterals(true);
  return result + CodePointsToUtf8(FPendingLiterals);
}

// One character of Tail into Head, with the literals it forces. False when nothing can move.
bool TcxMaskEditRegExprExMode::StepRightEx() {
  if (FTail.empty()) return false;
  FPendingLiterals.clear();
  TcxRegChar c = FTail.front();
  if (!FRegExpr->Advance(c)) return false;
  // n counts the character plus the forced literals the text really holds. With "-" forced, FTail
  // "2-3" gives n = 2 and moves "2-"; FTail "23" stops at 1, so the forced dash is undone and "2"
  // moves alone.
  size_t n = 1;
  while (n <= FPendingLiterals.size() && n < FTail.size() && FTail[n] == FPendingLiterals[n - 1]) ++n;
  // Literals the text does not hold are not taken: they come as typed characters if at all.
  if (n <= FPendingLiterals.size()) {
    FRegExpr->Automat()->UndoForcedLiterals();
    n = 1;
  }
  FHead += FTail.substr(0, n);
  FTail.erase(0, n);
  ClearPending();
  return true;
}

// One typed character (and the literals it forced) back from Head into Tail.
bool TcxMaskEditRegExprExMode::StepLeftEx() {
  if (FHead.empty()) return false;
  FRemovedLiterals = 0;
  FRegExpr->StepBack();
  // One step back covers the typed character and the literals it had forced. At the very start the
  // rest of FHead goes as well, because opening literals belong to no typed character.
  size_t n = std::min(FHead.size(), static_cast<size_t>(FRemovedLiterals) + 1);
  if (FRegExpr->AtStart()) n = FHead.size();
  FTail.insert(0, FHead.substr(FHead.size() - n));
  FHead.resize(FHead.size() - n);
  FRemovedLiterals = 0;
  return true;
}

// Head and Tail again from the editor. Every walk stops when Head or Tail is used up, so a caret
// or selection end beyond the text the mode knows cannot keep it going.
void TcxMaskEditRegExprExMode::SyncWithCaretEx() {
  // Does nothing until there is a window, an inner edit and a compiled mask, since the caret is
  // read from the window.
  if (!FEdit || !FEdit->HandleAllocated() || !EditAvailable() || !Compiled()) return;
  const std::u32string text = EditText();
  if (FHead.empty() && FTail.empty() && !text.empty()) {
    FTail = text;
    FRegExpr->Restart();
    FNeedsResync = true;
  }
  if (FHead + FTail != text) {
    // The editor's text changed behind the mode's back (a native cut, say): start from it again.
    FRegExpr->Restart();
    FHead.clear();
    FTail = text;
    FNeedsResync = true;
  }
  if (!FNeedsResync) return;
  FNeedsResync = false;
  // Both selection ends are taken before the walk, because the steps below move the caret.
  const Integer A = FEdit->CharSelStart(), E = A + FEdit->CharSelLength();
  auto headSize = [this] { return static_cast<Integer>(FHead.size()); };
  bool moved = false;
  // A step takes its literals along and may overshoot. In "12-34" with the caret at 2, the first
  // step reaches 1 and the second takes "2-" to 3, so it is taken back and the caret moves to 1:
  // it cannot rest between a character and its forced literals.
  while (headSize() < A) {
    if (!StepRightEx()) break;
    if (headSize() > A) {
      StepLeftEx();
      moved = true;
      break;
    }
  }
  while (headSize() > A) {
    if (!StepLeftEx()) break;
    if (headSize() < A) {
      moved = true;
      break;
    }
  }
  if (moved || headSize() != A) FEdit->SetSelStartInternally(headSize());
  if (A < E) {
    // ExtendSelectionEx: the selection takes whole steps as well.
    const Integer start = headSize();
    while (headSize() < E)
      if (!StepRightEx()) break;
    FEdit->SetSelStartInternally(start);
    FEdit->SetSelLengthInternally(headSize() - start);
    // The caret stands at the selection's end: Head reaches there.
  }
  ClearPending();
}

// Called with automatic literals off and an FTail that fits. Feeds FTail to its end, adds the
// literals forced there to the text, then steps back to the caret.
void TcxMaskEditRegExprExMode::ReplayTail() {
  ClearPending();
  const Integer caret = static_cast<Integer>(FHead.size());
  Integer fed = 0;
  for (char32_t c : FTail) {
    TcxRegChar ch = c;
    if (!FRegExpr->Advance(ch)) break;
    ++fed;
  }
  // Switching on makes the automaton report the literals due at the end of the text.
  FRegExpr->SetAutoLiterals(true);
  if (fed == static_cast<Integer>(FTail.size()) && !FPendingLiterals.empty()) {
    // The text after the caret ends with the literals the pattern forces there.
    FEdit->SetSelStartInternally(caret + fed);
    // Each added literal goes into FTail and the inner edit alike and counts as one more step, so
    // the walk back below ends exactly at the caret.
    for (char32_t c : FPendingLiterals) {
      FTail.push_back(c);
      FEdit->SendCharInternally(c);
      ++fed;
    }
  }
  // Off again before stepping back, so that one step undoes one character.
  FRegExpr->SetAutoLiterals(false);
  for (Integer i = 0; i < fed; ++i) FRegExpr->StepBack();
  FEdit->SetSelStartInternally(caret);
  ClearPending();
}

// After an edit at the caret: the rest of the text follows when it still fits, else it goes.
void TcxMaskEditRegExprExMode::FinishEdit() {
  // TailFits and ReplayTail pair each character with one step, which holds only while the
  // automaton adds nothing by itself.
  FRegExpr->SetAutoLiterals(false);
  if (TailFits()) ReplayTail();
  else TruncateTail();
  AutoLiteralsOn();
}

// Switches the forced literals back on without taking any at the caret: Head holds what the
// automaton holds.
void TcxMaskEditRegExprExMode::AutoLiteralsOn() {
  ClearPending();
  FRegExpr->SetAutoLiterals(true);
  // Switching on takes literals at once if some are forced at this point. They are not in FHead,
  // so they are undone.
  if (!FPendingLiterals.empty()) FRegExpr->Automat()->UndoForcedLiterals();
  ClearPending();
}

// Returns false when the selection has been cut from the split. True means it began with forced
// opening literals: these stay, the selection now starts behind them, nothing is cut yet, and the
// caller has to run again.
bool TcxMaskEditRegExprExMode::CutSelectionEx() {
  FRegExpr->SetAutoLiterals(false);
  CutSelection();
  AutoLiteralsOn();
  std::u32string start;
  StartLiterals(start);
  if (start.empty() || FEdit->CharSelStart() != 0 || !FHead.empty()) return false;
  // The forced literals at the start stay: the selection begins behind them.
  FTail.insert(0, FCutBuffer);
  FCutBuffer.clear();
  const Integer length = FEdit->CharSelLength();
  FRegExpr->SetAutoLiterals(false);
  FRegExpr->Restart();
  Integer taken = 0;
  // Moves the opening literals that the text really shows into FHead, one automaton step for each.
  while (taken < static_cast<Integer>(start.size()) && !FTail.empty() &&
         FTail.front() == start[static_cast<size_t>(taken)]) {
    TcxRegChar c = FTail.front();
    FRegExpr->Advance(c);
    FHead.push_back(FTail.front());
    FTail.erase(0, 1);
    ++taken;
  }
  AutoLiteralsOn();
  if (taken == 0) {
    // The text does not begin with the forced literals, so there is nothing to protect and the
    // selection is cut as usual.
    CutSelection();
    return false;
  }
  // A selection of 5 from position 0 behind one literal becomes 4 from position 1. As it no longer
  // starts at 0, the caller's second run cuts it.
  FEdit->SetSelStartInternally(taken);
  FEdit->SetSelLengthInternally(std::max<Integer>(0, length - taken));
  return true;
}

// Returns false on every path: one key can bring several characters, so the mode sends them to the
// inner edit itself.
bool TcxMaskEditRegExprExMode::PressChar(char32_t& Key) {
  SyncWithCaretEx();
  ClearPending();
  const bool selection = FEdit->CharSelLength() > 0;
  if (selection && CutSelectionEx()) return PressChar(Key);
  TcxRegChar c = Key;
  if (FRegExpr->Advance(c)) {
    Key = c;
    // Copied because FinishEdit clears the pending literals.
    const std::u32string literals = FPendingLiterals;
    FHead.push_back(c);
    FHead += literals;
    // The inner edit still shows the selection, so the first character sent replaces it.
    FEdit->SendCharInternally(c);
    for (char32_t l : literals) FEdit->SendCharInternally(l);
    FinishEdit();
  } else {
    if (selection) RestoreCutSelection();
    BeepIfAllowed();
  }
  FCutBuffer.clear();
  return false;
}

bool TcxMaskEditRegExprExMode::PressBackspace() {
  SyncWithCaretEx();
  ClearPending();
  if (FEdit->CharSelLength() > 0) {
    if (CutSelectionEx()) return PressBackspace();
    FEdit->SendCharInternally(8);
    FCutBuffer.clear();
    FinishEdit();
    return false;
  }
  if (FHead.empty()) return false;
  FRemovedLiterals = 0;
  // The step back also serves as a test: at the start, with as many literals removed as characters
  // before the caret, nothing typed stands there. Feeding the first character again then restores
  // the automaton.
  FRegExpr->StepBack();
  if (FRegExpr->AtStart() && FEdit->CharSelStart() == FRemovedLiterals) {
    // Only forced literals stand before the caret: they stay.
    TcxRegChar c = FHead.front();
    FRegExpr->Advance(c);
    ClearPending();
    BeepIfAllowed();
    return false;
  }
  // The character goes together with the literals it forced: behind "12-" with a forced dash n is
  // 2, and two backspaces are sent.
  const size_t n = std::min(FHead.size(), static_cast<size_t>(FRemovedLiterals) + 1);
  FHead.resize(FHead.size() - n);
  for (size_t i = 0; i < n; ++i) FEdit->SendCharInternally(8);
  FinishEdit();
  return false;
}

bool TcxMaskEditRegExprExMode::PressDelete() {
  SyncWithCaretEx();
  ClearPending();
  // PressBackspace removes a selection in just the way needed here.
  if (FEdit->CharSelLength() > 0) return PressBackspace();
  if (FTail.empty()) return false;
  std::u32string start;
  StartLiterals(start);
  if (FHead.empty() && !start.empty()) {
    // Forced literals cannot be deleted.
    BeepIfAllowed();
    return false;
  }
  TcxRegChar c = FTail.front();
  size_t n = 1;
  // A trial step shows how many literals hang on the next character, and is then undone. With the
  // caret before "2-3" and a forced dash, n is 2 and two Deletes are sent.
  if (FRegExpr->Advance(c)) {
    n = std::min(FTail.size(), 1 + FPendingLiterals.size());
    FRegExpr->StepBack();
  }
  ClearPending();
  for (size_t i = 0; i < n; ++i) FEdit->SendKeyInternally(VK_DELETE);
  FTail.erase(0, n);
  FinishEdit();
  return false;
}

bool TcxMaskEditRegExprExMode::PressLeft() {
  SyncWithCaretEx();
  ClearPending();
  if (FHead.empty()) return true;
  const Integer length = FEdit->CharSelLength();
  if (length > 0 && !FEdit->ShiftOn) {
    // The selected text already contains its literals, so they are switched off and each character
    // is one step.
    FRegExpr->SetAutoLiterals(false);
    if (FEdit->CharCaretIndex() == FEdit->CharSelStart() + length) MoveLeft(length);
    AutoLiteralsOn();
    return true;
  }
  MoveLeft(1);
  Integer removed = FRemovedLiterals;
  if (FRegExpr->AtStart()) {
    const Integer start = FEdit->CharSelStart();
    // The passed key moves the caret by one already. If only opening literals stood before it, one
    // of them is that move: with a single literal before a caret at 1, removed drops from 1 to 0
    // and no extra key is sent.
    if (removed == (start == 0 ? length : start)) --removed;
  }
  // The caret jumps over the literals the step took back with the character.
  for (Integer i = 0; i < removed && !FHead.empty(); ++i) {
    FTail.insert(FTail.begin(), FHead.back());
    FHead.pop_back();
    FEdit->SendKeyInternally(VK_LEFT);
  }
  ClearPending();
  return true;
}

bool TcxMaskEditRegExprExMode::PressRight() {
  SyncWithCaretEx();
  ClearPending();
  if (FTail.empty()) return true;
  const Integer length = FEdit->CharSelLength();
  if (length > 0 && !FEdit->ShiftOn) {
    FRegExpr->SetAutoLiterals(false);
    if (FEdit->CharCaretIndex() == FEdit->CharSelStart()) MoveRight(length);
    AutoLiteralsOn();
    return true;
  }
  MoveRight(1);
  // The literals the step forced come along, the caret over them.
  const std::u32string literals = FPendingLiterals;
  // The passed key covers the character itself, so one extra Right is sent for each literal: from
  // before "2-3" with a forced dash, one is sent and the caret ends behind the dash.
  for (size_t i = 0; i < literals.size() && !FTail.empty(); ++i) {
    FHead.push_back(FTail.front());
    FTail.erase(0, 1);
    FEdit->SendKeyInternally(VK_RIGHT);
  }
  ClearPending();
  return true;
}

bool TcxMaskEditRegExprExMode::PressHome() {
  SyncWithCaretEx();
  ClearPending();
  TcxMaskEditRegExprMode::PressHome();
  return true;
}

bool TcxMaskEditRegExprExMode::PressEnd() {
  SyncWithCaretEx();
  ClearPending();
  // FTail already holds its literals; with automatic ones on they would be taken twice.
  FRegExpr->SetAutoLiterals(false);
  FeedTail();
  AutoLiteralsOn();
  return true;
}

void TcxMaskEditRegExprExMode::PrepareSelectAll() {
  SyncWithCaretEx();
  if (!Compiled()) return;
  FRegExpr->SetAutoLiterals(false);
  FeedTail();
  AutoLiteralsOn();
}

void TcxMaskEditRegExprExMode::TextAssigned(const String& Text) {
  if (!Compiled()) return;
  // The text is fed with forced literals off, as it holds its own. Switching them on afterwards
  // yields those due behind it, which complete FHead.
  FRegExpr->SetAutoLiterals(false);
  FRegExpr->Restart();
  const std::u32string text = Utf8ToCodePoints(Text);
  for (char32_t c : text) {
    TcxRegChar ch = c;
    FRegExpr->Advance(ch);
  }
  ClearPending();
  FRegExpr->SetAutoLiterals(true);
  FHead = text + FPendingLiterals;
  FTail.clear();
  ClearPending();
  if (FEdit) {
    // FHead now spans the whole text whatever the caret, so a resync is forced to split it where
    // the caret stands.
    FNeedsResync = true;
    SyncWithCaretEx();
  }
  ClipboardTextLength = 0;
}

// ---------------------------------------------------------------------------------------------
// Properties

VC_IMPLEMENT_CLASS(TcxCustomMaskEditProperties) {}

// For getters that are not const: the property reader is handed a const object, and the cast lets
// them be called on it.
#define VC_READ(fn) [](const T& o) { return const_cast<T&>(o).fn(); }

VC_IMPLEMENT_CLASS(TcxMaskEditProperties) {
  using T = TcxMaskEditProperties;
  c.Property("Alignment", VC_READ(Alignment), &T::SetAlignment);
  c.Property("AlwaysShowBlanksAndLiterals", &T::AlwaysShowBlanksAndLiterals, &T::SetAlwaysShowBlanksAndLiterals)
      .Default(false);
  c.Property("AssignedValues", &T::AssignedTextValues,
             [](T& p, TcxTextEditPropertiesValues* v) { p.AssignedValues()->Assign(v); });
  c.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  c.Property("BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  c.Property("CaseInsensitive", &T::CaseInsensitive, &T::SetCaseInsensitive).Default(true);
  c.Property("CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  c.Property("ClearKey", &T::ClearKey, &T::SetClearKey).Default(0);
  c.Property("EchoMode", &T::EchoMode, &T::SetEchoMode).Default(eemNormal);
  c.Property("EditMask", VC_READ(EditMask), &T::SetEditMask);
  c.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  c.Property("IgnoreMaskBlank", &T::IgnoreMaskBlank, &T::SetIgnoreMaskBlank).Default(false);
  c.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  c.Property("ImeName", &T::ImeName, &T::SetImeName);
  c.Property("IncrementalSearch", &T::IncrementalSearch, &T::SetIncrementalSearch).Default(true);
  c.Property("LookupItems", [](const T& p) { return static_cast<TStrings*>(p.LookupItems()); }, &T::SetLookupItems);
  c.Property("LookupItemsSorted", &T::LookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  c.Property("MaskKind", &T::MaskKind, &T::SetMaskKind).Default(emkStandard);
  // Whether a length is stored depends on its assigned flag and not on a default value; ReadOnly
  // below works the same way.
  c.Property("MaxLength", VC_READ(MaxLength), &T::SetMaxLength).Stored([](const T& p) {
    return p.AssignedTextValues()->MaxLength();
  });
  c.Property("OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  c.Property("PasswordChar", &T::PasswordChar, &T::SetPasswordChar).Default(0);
  c.Property("ReadOnly", VC_READ(ReadOnly), &T::SetReadOnly)
      .Stored([](const T& p) { return p.AssignedValues()->ReadOnly(); });
  c.Property("UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing);
  c.Property("ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  c.Property("OnChange", &T::OnChange, &T::OnChange);
  c.Property("OnEditValueChanged", &T::OnEditValueChanged, &T::OnEditValueChanged);
  c.Property("OnNewLookupDisplayText", &T::OnNewLookupDisplayText, &T::OnNewLookupDisplayText);
  c.Property("OnValidate", &T::OnValidate, &T::OnValidate);
}

TcxCustomMaskEditProperties::TcxCustomMaskEditProperties(TPersistent* AOwner) : TcxCustomTextEditProperties(AOwner) {
  // Must agree with the Default(true) declared for ValidateOnEnter, because a value equal to its
  // default is not streamed.
  SetValidateOnEnter(true);
}

void TcxCustomMaskEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomMaskEditProperties*>(Source);
  if (!source) return TcxCustomTextEditProperties::Assign(Source);
  BeginUpdate();
  try {
    TcxCustomTextEditProperties::Assign(Source);
    // The kind comes before the mask, because SetEditMask compiles the new mask under the current
    // kind.
    SetMaskKind(source->MaskKind());
    // Takes the stored mask and not EditMask(), which might return the provider's default and turn
    // it into a mask of its own here.
    SetEditMask(source->StoredEditMask());
    SetCaseInsensitive(source->CaseInsensitive());
    FIgnoreMaskBlank = source->IgnoreMaskBlank();
    SetAlwaysShowBlanksAndLiterals(source->AlwaysShowBlanksAndLiterals());
  } catch (...) {
    // EndUpdate has to run on this path too, or updates would stay locked after an exception.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// A blank picture mask falls back to the one offered by the default values provider. For the
// regular-expression kinds the stored text is returned as it is.
String TcxCustomMaskEditProperties::EditMask() {
  if (FMaskKind == emkStandard && IsMaskBlank(FEditMask))
    if (IcxEditDefaultValuesProvider* provider = DefaultValuesProvider()) return provider->EditMaskDefault();
  return FEditMask;
}

void TcxCustomMaskEditProperties::SetEditMask(const String& Value) {
  // The mask in effect does not change, so nobody is notified. The text is still stored, which
  // makes a default from the provider the control's own mask.
  if (Value == EditMask()) {
    FEditMask = Value;
    return;
  }
  // A mask that does not compile raises here and leaves the old one.
  if (!IsMaskBlank(Value)) CreateMode()->AssignMask(Value);
  FEditMask = Value;
  Changed();
}

void TcxCustomMaskEditProperties::Changed() {
  // The cached mode was built for the old settings; PrepareDisplayValue makes a new one when it
  // needs it.
  FTempMode.reset();
  TcxCustomTextEditProperties::Changed();
}

// With AEdit null the mode works without an editor and takes its settings from these properties.
// Kinds other than the two regular-expression ones get the picture mode.
std::unique_ptr<TcxMaskEditCustomMode> TcxCustomMaskEditProperties::ModeFor(TcxEditMaskKind AKind,
                                                                            TcxCustomMaskEdit* AEdit) {
  switch (AKind) {
    case emkRegExpr: return std::make_unique<TcxMaskEditRegExprMode>(AEdit, this);
    case emkRegExprEx: return std::make_unique<TcxMaskEditRegExprExMode>(AEdit, this);
    default: return std::make_unique<TcxMaskEditStandardMode>(AEdit, this);
  }
}

void TcxCustomMaskEditProperties::SetCaseInsensitive(bool Value) {
  // A fixed character case requires matching without regard to case, so false is accepted only
  // while CharCase is normal. SetCharCase keeps the same rule from its side.
  FCaseInsensitive = CharCase() != ecNormal ? true : Value;
  Changed();
}

void TcxCustomMaskEditProperties::SetCharCase(TEditCharCase Value) {
  if (Value != ecNormal) FCaseInsensitive = true;
  TcxCustomTextEditProperties::SetCharCase(Value);
}

// A masked editor takes no length limit: the mask decides the length.
void TcxCustomMaskEditProperties::MaxLengthChanged() {
  if (!IsMasked()) return Changed();
  // SetMaxLength(0) may report its own change back to this method; the guard ends that round.
  if (FMaxLengthGuard) return;
  FMaxLengthGuard = true;
  BeginUpdate();
  try {
    SetMaxLength(0);
  } catch (...) {
    EndUpdate();
    FMaxLengthGuard = false;
    throw;
  }
  EndUpdate();
  FMaxLengthGuard = false;
}

// Null for a blank mask and for one that does not compile, so that showing a value does not raise;
// the display then falls back to the plain text.
std::unique_ptr<TcxMaskEditCustomMode> TcxCustomMaskEditProperties::CreateModeForMask(const String& AMask) {
  if (IsMaskBlank(AMask)) return nullptr;
  std::unique_ptr<TcxMaskEditCustomMode> mode = CreateMode();
  try {
    mode->AssignMask(AMask);
  } catch (const EcxMaskEditError&) {
    return nullptr;
  }
  return mode;
}

void TcxCustomMaskEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                      bool AFocused) {
  const String mask = EditMask();
  // While the editor is not focused, a display format from the provider takes precedence over the
  // mask.
  if (IsMaskBlank(mask) || (!AFocused && DefaultValuesProvider() && DefaultValuesProvider()->HasDisplayFormat(true)))
    return TcxCustomTextEditProperties::PrepareDisplayValue(AEditValue, DisplayValue, AFocused);
  // The mask is compared as well as the kind, because it can come from the provider and change
  // without a call to Changed.
  if (!FTempMode || FTempMode->Kind() != FMaskKind || FTempMode->EditMask() != mask) FTempMode = CreateModeForMask(mask);
  if (!FTempMode) return TcxCustomTextEditProperties::PrepareDisplayValue(AEditValue, DisplayValue, AFocused);
  const String text = VarIsNull(AEditValue) ? String() : VarToStr(AEditValue);
  // Blanks and literals are shown while editing, for the regular-expression kinds, and on request.
  // Otherwise an unfocused picture mask shows just its value form.
  if (AFocused || FMaskKind != emkStandard || AlwaysShowBlanksAndLiterals())
    DisplayValue = Variant(FTempMode->FormatValue(text, false));
  else DisplayValue = Variant(FTempMode->ValueOfText(text, false));
}

void TcxCustomMaskEditProperties::ValidateDisplayValue(TObject* Sender, TcxCustomEditProperties* AItemProperties,
                                                       const String& ADisplayedText, Variant& DisplayValue,
                                                       String& ErrorText, bool& Error) {
  auto* edit = dynamic_cast<TcxCustomMaskEdit*>(Sender);
  // Checks the inner edit's text against the mask, and only when no earlier error is reported. The
  // inherited validation runs afterwards and receives the result.
  if (!Error && edit && edit->IsMasked() && !edit->Mode()->IsTextValid(edit->InnerText())) {
    Error = true;
    ErrorText = ResolveResString(cxSMaskEditInvalidValue);
  }
  TcxCustomTextEditProperties::ValidateDisplayValue(Sender, AItemProperties, ADisplayedText, DisplayValue,
                                                    ErrorText, Error);
}

// ---------------------------------------------------------------------------------------------
// Editor

VC_IMPLEMENT_CLASS(TcxCustomMaskEdit) {}

VC_IMPLEMENT_CLASS(TcxMaskEdit) {
  using T = TcxMaskEdit;
  c.Property("BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  c.Property("Properties", VC_READ(Properties), &T::SetProperties);
  c.Property("Text", &T::Text, [](T& e, const String& v) { e.SetText(v); });
}

TcxCustomMaskEdit::~TcxCustomMaskEdit() = default;

// Judges by the mode's mask and not by that of the properties, so the answer changes only once the
// mode has taken the new mask. False before there is a mode.
bool TcxCustomMaskEdit::IsMasked() { return FMode && !IsMaskBlank(FMode->EditMask()); }

// ---- selection in characters ----

namespace {
// Counts the bytes that do not continue a UTF-8 sequence (those have the top bits 10). For "aé",
// three bytes, the result is 2. Negative offsets count as 0 and large ones stop at the text's end.
Integer CharsInBytes(const String& AText, Integer ABytes) {
  const size_t end = std::min<size_t>(static_cast<size_t>(std::max<Integer>(ABytes, 0)), AText.size());
  Integer chars = 0;
  for (size_t i = 0; i < end; ++i)
    if ((static_cast<unsigned char>(AText[i]) & 0xC0) != 0x80) ++chars;
  return chars;
}

// The way back from characters to bytes. The result is an offset from the beginning of the text,
// not from AFrom: in "aéb", one character from offset 1 gives 3.
Integer BytesOfChars(const String& AText, size_t AFrom, Integer AChars) {
  size_t i = AFrom;
  for (Integer n = 0; n < AChars && i < AText.size(); ++n) {
    ++i;
    while (i < AText.size() && (static_cast<unsigned char>(AText[i]) & 0xC0) == 0x80) ++i;
  }
  return static_cast<Integer>(i);
}
}  // namespace

Integer TcxCustomMaskEdit::CharSelStart() { return CharsInBytes(InnerText(), SelStart()); }

Integer TcxCustomMaskEdit::CharSelLength() {
  const String text = InnerText();
  const Integer start = SelStart();
  // Counted as the difference of two prefixes, because the byte length alone does not tell how
  // many characters it covers.
  return CharsInBytes(text, start + SelLength()) - CharsInBytes(text, start);
}

Integer TcxCustomMaskEdit::CharCaretIndex() {
  auto* inner = dynamic_cast<TcxCustomInnerTextEdit*>(InnerControl());
  if (!inner || !inner->HandleAllocated()) return 0;
  // Only the focused window owns the caret; elsewhere it stands at the selection's end.
  if (GetFocus() != inner->Handle()) return CharSelStart() + CharSelLength();
  return CharsInBytes(InnerText(), CaretCharIndex());
}

void TcxCustomMaskEdit::SetSelStartInternally(Integer Value) {
  const bool saved = FInternalSelection;
  // While the flag is set, InnerEditSelectionChanged leaves the mode alone, so a move of several
  // steps is not altered halfway. The former value is restored, which permits nested calls.
  FInternalSelection = true;
  Finally([&] { SetSelStart(BytesOfChars(InnerText(), 0, Value)); }, [&] { FInternalSelection = saved; });
}

void TcxCustomMaskEdit::SetSelLengthInternally(Integer Value) {
  const bool saved = FInternalSelection;
  FInternalSelection = true;
  Finally([&] {
    const String text = InnerText();
    const Integer start = SelStart();
    // BytesOfChars returns an end offset, so the start is subtracted to get a length.
    SetSelLength(BytesOfChars(text, static_cast<size_t>(std::max<Integer>(start, 0)), Value) - start);
  }, [&] { FInternalSelection = saved; });
}

void TcxCustomMaskEdit::SendKeyInternally(Word Key) {
  TWinControl* inner = InnerControl();
  if (!inner || !inner->HandleAllocated()) return;
  const bool saved = FInternalMessage;
  // SendMessage returns only after the message is handled, so the flag covers just this one key.
  FInternalMessage = true;
  // A Delete the mode sends is a plain one: with Shift held by the user the edit would cut.
  BYTE keys[256] = {};
  // The keyboard state is read only for Delete, and plain is true only if Shift is down; keys then
  // holds the state to put back.
  const bool plain = Key == VK_DELETE && GetKeyboardState(keys) && (keys[VK_SHIFT] & 0x80);
  if (plain) {
    BYTE released[256];
    std::copy(std::begin(keys), std::end(keys), released);
    released[VK_SHIFT] &= 0x7F;
    released[VK_LSHIFT] &= 0x7F;
    released[VK_RSHIFT] &= 0x7F;
    SetKeyboardState(released);
  }
  Finally([&] { SendMessage(inner->Handle(), WM_KEYDOWN, Key, 0); }, [&] {
    FInternalMessage = saved;
    if (plain) SetKeyboardState(keys);
  });
}

void TcxCustomMaskEdit::SendCharInternally(char32_t Char) {
  TWinControl* inner = InnerControl();
  if (!inner || !inner->HandleAllocated()) return;
  String bytes;
  AppendUtf8(bytes, Char);
  const bool saved = FInternalMessage;
  FInternalMessage = true;
  Finally([&] {
    // One WM_CHAR for each UTF-8 byte, as the inner edit receives typed text too; é goes as 0xC3
    // and 0xA9. The cast to unsigned keeps such bytes from being sign-extended into the message
    // parameter.
    for (char b : bytes) SendMessage(inner->Handle(), WM_CHAR, static_cast<unsigned char>(b), 0);
  }, [&] { FInternalMessage = saved; });
}

// Messages the editor sends itself fire no key events of its own.
void TcxCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (!FInternalMessage) TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomMaskEdit::KeyPress(char& Key) {
  if (!FInternalMessage) TcxCustomTextEdit::KeyPress(Key);
}

void TcxCustomMaskEdit::KeyUp(Word& Key, TShiftState Shift) {
  if (!FInternalMessage) TcxCustomTextEdit::KeyUp(Key, Shift);
}

void TcxCustomMaskEdit::InnerEditSelectionChanged(TObject* Sender) {
  TcxCustomTextEdit::InnerEditSelectionChanged(Sender);
  if (IsMasked() && !FInternalSelection) FMode->SelectionMoved();
}

void TcxCustomMaskEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomTextEdit::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && IsMasked()) FMode->SelectionMoved();
}

void TcxCustomMaskEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomTextEdit::MouseMove(Shift, X, Y);
  if (!Shift.Contains(ssLeft) || !IsMasked()) return;
  const bool saved = ShiftOn;
  // Dragging extends a selection just as Shift with an arrow key does, so the mode sees ShiftOn
  // for the length of this call.
  ShiftOn = true;
  Finally([&] { FMode->SelectionMoved(); }, [&] { ShiftOn = saved; });
}

void TcxCustomMaskEdit::DblClick() {
  // Must come before the inherited call, so the mode has the whole text in FHead when the
  // selection is made.
  if (IsMasked()) FMode->PrepareSelectAll();
  TcxCustomTextEdit::DblClick();
}

void TcxCustomMaskEdit::DoEnter() {
  if (IsMasked() && ActiveProperties()->AutoSelect()) FMode->PrepareSelectAll();
  TcxCustomTextEdit::DoEnter();
}

void TcxCustomMaskEdit::HookInnerEditWindow() {
  if (!IsMasked()) return TcxCustomTextEdit::HookInnerEditWindow();
  TWinControl* inner = InnerControl();
  if (!inner || !inner->HandleAllocated() || FRedrawStopped) return;
  // A masked editor passes through several intermediate texts; stopping the redraw keeps them off
  // the screen.
  SendMessage(inner->Handle(), WM_SETREDRAW, 0, 0);
  FRedrawStopped = true;
}

void TcxCustomMaskEdit::UnhookInnerEditWindow() {
  // Decided by the flag and not by IsMasked, so a stopped redraw is resumed even if the mask has
  // gone in between.
  if (!FRedrawStopped) return TcxCustomTextEdit::UnhookInnerEditWindow();
  FRedrawStopped = false;
  TWinControl* inner = InnerControl();
  if (!inner || !inner->HandleAllocated()) return;
  SendMessage(inner->Handle(), WM_SETREDRAW, 1, 0);
  // WM_SETREDRAW only permits painting again; the changes made meanwhile need an explicit repaint.
  inner->Invalidate();
}

// ---- text ----

void TcxCustomMaskEdit::SyncModeWithText() {
  if (IsMasked() && ModeFollowsText()) FMode->TextAssigned(InnerText());
}

void TcxCustomMaskEdit::SynchronizeDisplayValue() {
  TcxCustomTextEdit::SynchronizeDisplayValue();
  SyncModeWithText();
}

void TcxCustomMaskEdit::ReapplyText() { ApplyDisplayValue(Variant(InnerText())); }

void TcxCustomMaskEdit::Loaded() {
  TcxCustomTextEdit::Loaded();
  if (!IsMasked()) return;
  // ApplyDisplayValue leaves the text unmasked while loading, so the mask is applied now. Change
  // events are locked because loading is no edit by the user.
  LockChangeEvents(true);
  Finally([&] { ReapplyText(); }, [this] { LockChangeEvents(false, false); });
}

void TcxCustomMaskEdit::ApplyDisplayValue(const Variant& Value) {
  if (!IsMasked() || ComponentState().Contains(csLoading)) return TcxCustomTextEdit::ApplyDisplayValue(Value);
  const String text = VarToStr(Value);
  const bool standard = FMode->Kind() == emkStandard;
  String shown;
  // The same choice as in PrepareDisplayValue: the full form while editing, for regular
  // expressions or on request, else the value form.
  if (Focused() || !standard || MaskProperties()->AlwaysShowBlanksAndLiterals()) shown = FMode->FormatValue(text, true);
  else shown = FMode->ValueOfText(text, true);
  TcxCustomTextEdit::ApplyDisplayValue(Variant(shown));
  // The shown text may differ from the one passed in, so the mode's split is set up from what the
  // inner edit now holds.
  SyncModeWithText();
}

void TcxCustomMaskEdit::DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AEditFocused) {
  if (!IsMasked()) return TcxCustomTextEdit::DisplayToEditValue(ADisplayValue, AEditValue, AEditFocused);
  const bool standard = FMode->Kind() == emkStandard;
  auto* standardMode = dynamic_cast<TcxMaskEditStandardMode*>(FMode.get());
  // The mode extracts the value while editing and for the regular-expression kinds. An unfocused
  // picture mask needs it too when literals are shown but not to be saved, or they would end up in
  // the value.
  if (AEditFocused || !standard ||
      (standardMode && !standardMode->Mask().SaveLiterals() && MaskProperties()->AlwaysShowBlanksAndLiterals()))
    AEditValue = Variant(FMode->ValueOfText(VarToStr(ADisplayValue), true));
  else
    TcxCustomTextEdit::DisplayToEditValue(ADisplayValue, AEditValue, AEditFocused);
}

void TcxCustomMaskEdit::InnerEditChanged(TObject* Sender) {
  // Set before the inherited call, so that code reacting to the change already reads the new value
  // through GetTextForMessage.
  if (IsMasked()) FMessageText = FMode->ValueOfText(InnerText(), true);
  TcxCustomTextEdit::InnerEditChanged(Sender);
}

String TcxCustomMaskEdit::GetTextForMessage() {
  return IsMasked() ? FMessageText : TcxCustomTextEdit::GetTextForMessage();
}

bool TcxCustomMaskEdit::SetTextFromMessage(const String& AText) {
  if (!IsMasked()) return TcxCustomTextEdit::SetTextFromMessage(AText);
  InternalAssignEditValue(Variant(AText));
  // A text set by message keeps the value typing would give: the mask's, not the text's.
  FMessageText = FMode->ValueOfText(InnerText(), true);
  AssignEditValueField(Variant(FMessageText));
  return true;
}

// ---- clipboard: through the mode ----

void TcxCustomMaskEdit::CutToClipboard() {
  if (!IsMasked()) return TcxCustomTextEdit::CutToClipboard();
  // Nothing selected, nothing cut (the mode's Delete would take the character after the caret).
  if (CharSelLength() == 0 || (Focused() && !StartEditing())) return;
  // Copied first, because PressDelete takes the selection away.
  CopyToClipboard();
  const bool keyboard = KeyboardAction();
  SetKeyboardAction(true);
  Finally([&] {
    // True means that the mode left the removal to the inner edit; character 8 makes it drop the
    // selection.
    if (FMode->PressDelete()) SendCharInternally(8);
  }, [&] { SetKeyboardAction(keyboard); });
}

void TcxCustomMaskEdit::PasteFromClipboard() {
  if (!IsMasked()) return TcxCustomTextEdit::PasteFromClipboard();
  if (!IsClipboardFormatAvailable(CF_TEXT)) return;
  ReplaceSelection(GetClipboardText());
}

void TcxCustomMaskEdit::ReplaceSelection(const String& AText) {
  if (!IsMasked()) return TcxCustomTextEdit::ReplaceSelection(AText);
  // Counted in characters and set before StartPaste, which reads it. It is reset even after an
  // exception, or the next assigned text would be treated as a paste.
  FMode->ClipboardTextLength = static_cast<Integer>(Utf8ToCodePoints(AText).size());
  Finally([&] {
    FMode->StartPaste();
    TcxCustomTextEdit::ReplaceSelection(AText);
    FMode->FinishPaste();
  }, [&] { FMode->ClipboardTextLength = 0; });
}

// ---- keys ----

void TcxCustomMaskEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  // Clear and click shortcuts and Tab do not edit masked text, so they skip the mode.
  if (!IsMasked() || IsClearOrClickKey(Key, Shift) || Key == VK_TAB) return TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
  if (!AcceptsKeyDown(Key, Shift)) {
    NotifyKeyHandled(Key, Shift);
    Key = 0;
    return;
  }
  // Set before the mode is called: its key methods read the flag to tell a selection move from a
  // plain one.
  ShiftOn = Shift.Contains(ssShift);
  bool pass = true;
  switch (Key) {
    // With no popup to receive them, these keys are swallowed; the inner edit would use them to
    // move the caret without the mode knowing.
    case VK_UP:
    case VK_DOWN:
      if (!IsPopupOpen()) {
        NotifyKeyHandled(Key, Shift);
        Key = 0;
      }
      break;
    case VK_LEFT:
    case VK_RIGHT: {
      const bool left = Key == VK_LEFT;
      if (Shift.Contains(ssCtrl)) {
        // Ctrl with an arrow acts as Home or End, which the mode can follow. The inner edit moves
        // first, then the mode adjusts its own position.
        SendKeyInternally(left ? VK_HOME : VK_END);
        pass = left ? FMode->PressHome() : FMode->PressEnd();
      } else {
        // Read before the mode moves the caret, as the answer could be different afterwards.
        const bool atEdge = left ? CaretAtStart() : CaretAtEnd();
        pass = left ? FMode->PressLeft() : FMode->PressRight();
        if (!pass && atEdge) NotifyKeyHandled(Key, Shift);
      }
      break;
    }
    case VK_DELETE:
      // Shift+Delete over a selection goes on: the inner edit cuts through its WM_CUT, which
      // reaches CutToClipboard and the mode.
      if (Shift.Contains(ssShift)) pass = CharSelLength() == 0 ? FMode->PressBackspace() : true;
      else pass = FMode->PressDelete();
      break;
    case VK_HOME: pass = FMode->PressHome(); break;
    case VK_END: pass = FMode->PressEnd(); break;
    default: break;
  }
  if (!pass) Key = 0;
  if (Key != 0) TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomMaskEdit::DoEditKeyPress(char& Key) {
  if (!IsMasked()) return TcxCustomTextEdit::DoEditKeyPress(Key);
  if (Key == 9 || Key == 27 || !AcceptsKeyPress(Key)) {
    Key = 0;
    return;
  }
  if (Key == 13) return;
  // The control characters of Ctrl+C, Ctrl+V and Ctrl+X are commands and not text for the mask.
  if (Key == 3 || Key == 22 || Key == 24) return TcxCustomTextEdit::DoEditKeyPress(Key);
  if (Key == 8) {
    if (!FMode->PressBackspace()) Key = 0;
    return;
  }
  // A character arrives one UTF-8 byte at a time: the mode gets it whole.
  FPendingChar += Key;
  const auto lead = static_cast<unsigned char>(FPendingChar[0]);
  // The first byte tells the length of the sequence. For €, bytes E2 82 AC, need is 3: two bytes
  // are held back with Key set to 0, and the third completes the character.
  const size_t need = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (FPendingChar.size() < need) {
    Key = 0;
    return;
  }
  const std::u32string whole = Utf8ToCodePoints(FPendingChar);
  FPendingChar.clear();
  char32_t c = whole.empty() ? 0 : whole[0];
  if (!FMode->PressChar(c) || c == 0) {
    Key = 0;
  } else if (c < 0x80) {
    Key = static_cast<char>(c);  // the mode may have changed its case
  } else {
    // The inner edit takes the whole sequence, not only the byte that completed it.
    Key = 0;
    SendCharInternally(c);
  }
}

// ---- properties ----

TcxMaskEditCustomMode* TcxCustomMaskEdit::EnsureMode() {
  // The first mode is the picture one whatever kind the properties ask for; PropertiesChanged then
  // sees the difference and replaces it.
  if (!FMode) {
    TcxCustomMaskEditProperties* p = MaskProperties();
    FMode = p->ModeFor(emkStandard, this);
    p->SetEmptyMaskText(FMode->EmptyText());
  }
  return FMode.get();
}

void TcxCustomMaskEdit::RecreateMode() {
  TcxCustomMaskEditProperties* p = MaskProperties();
  const TcxEditMaskKind oldKind = ModeKind();
  FMode.reset();
  // The standard syntax and the regular expressions do not share their texts.
  if ((oldKind == emkStandard) != (p->MaskKind() == emkStandard)) {
    // A switch between the two regular-expression kinds keeps the mask; one to or from the picture
    // syntax drops it. The flag lets ApplyMask write back a mask that was changed together with
    // the kind.
    p->ClearStoredEditMask();
    FMaskClearedByKind = true;
  }
  FMode = p->ModeFor(p->MaskKind(), this);
  // The mode remembers case and echo mode, so that the next PropertiesChanged can tell what has
  // changed since.
  FMode->CharCase = p->CharCase();
  FMode->EchoMode = p->EchoMode();
  FMode->AssignMask(p->EditMask());
  if (IsMasked()) FMode->RefreshEditText();
  p->SetEmptyMaskText(FMode->EmptyText());
}

void TcxCustomMaskEdit::ApplyMask(const String& AMask) {
  TcxCustomMaskEditProperties* p = MaskProperties();
  if (p->MaxLength() != 0) p->SetMaxLength(0);
  FMode->AssignMask(AMask);
  if (FMaskClearedByKind) p->SetEditMask(AMask);  // a kind and a mask changed together keep the mask
  if (IsMasked()) {
    FMode->RefreshEditText();
  } else if (FMode->Kind() == emkStandard && HandleAllocated() && CharSelLength() == 1) {
    // Without a mask the single selected character no longer marks a placeholder, and typing would
    // just overwrite it.
    SetSelLengthInternally(0);
  }
  p->SetEmptyMaskText(FMode->EmptyText());
}

void TcxCustomMaskEdit::ApplyCharCase() {
  TcxCustomMaskEditProperties* p = MaskProperties();
  if (p->CharCase() == ecNormal) {
    if (IcxInnerTextEdit* inner = InnerTextEdit()) inner->WriteCharCase(ecNormal);
    FMode->RefreshEditText();
  }
  FMode->CharCase = p->CharCase();
}

void TcxCustomMaskEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomMaskEditProperties* p = MaskProperties();
  EnsureMode();
  const bool echoChanged = FMode->EchoMode != p->EchoMode();
  Integer savedStart = 0, savedLength = 0;
  bool kindChanged = false, maskChanged = false, caseChanged = false;
  // The setters called below would otherwise start this method again through their own
  // notifications.
  p->LockChanges(true);
  try {
    // Read before RecreateMode, which may clear the stored mask; ApplyMask then gets the text that
    // was asked for.
    const String mask = p->EditMask();
    maskChanged = FMode->EditMask() != mask || p->IsFormatChanging();
    kindChanged = FMode->Kind() != p->MaskKind();
    caseChanged = p->CharCase() != FMode->CharCase;
    FMaskClearedByKind = false;
    if (kindChanged) RecreateMode();
    if (maskChanged) ApplyMask(mask);
    FMaskClearedByKind = false;
    if (caseChanged) ApplyCharCase();
    if (p->IsMasked() && p->MaxLength() != 0) p->SetMaxLength(0);
    if (echoChanged && HandleAllocated()) {
      savedStart = SelStart();
      savedLength = SelLength();
    }
    // The empty mask is assigned while there is no inner edit or the value is not null. Once the
    // inner edit exists, a null value stays null and is not replaced by an empty mask.
    if (IsMasked() && (!InnerEdit() || !VarIsNull(EditValue()))) FMode->ApplyPendingValue();
  } catch (...) {
    FMaskClearedByKind = false;
    // The lock must also be released when a mask fails to compile, or later changes would go
    // unnoticed.
    p->LockChanges(false);
    throw;
  }
  p->LockChanges(false);
  if (auto* regExpr = dynamic_cast<TcxMaskEditRegExprMode*>(FMode.get())) regExpr->ApplyCaseFlag();
  TcxCustomTextEdit::PropertiesChanged(Sender);
  if (echoChanged) {
    if (HandleAllocated()) {
      // The selection was saved before the inherited call, which may disturb it when the echo mode
      // changes. It is held in bytes, so it goes back through the plain setters.
      SetSelStart(savedStart);
      SetSelLength(savedLength);
    }
    FMode->EchoMode = p->EchoMode();
  }
  // Text read by message must match the new mask even if the inner edit reported no change.
  if (IsMasked() && (kindChanged || maskChanged || caseChanged)) FMessageText = FMode->ValueOfText(InnerText(), true);
}

// ---------------------------------------------------------------------------------------------
// Filter helper and registration

VC_IMPLEMENT_CLASS(TcxFilterMaskEditHelper) {}

TClass TcxFilterMaskEditHelper::FilterEditClass() { return TcxMaskEdit::StaticClass(); }

void TcxFilterMaskEditHelper::FilterOperators(TcxCustomEditProperties* AProperties, TcxValueTypeClass AValueTypeClass,
                                              TcxFilterOperators& Operators, bool AExtended) {
  // Bit n stands for operator number n, so 0x67E sets operators 1 to 6, 9 and 10.
  Operators = TcxFilterOperators(0x67E);
  // Pattern matching only makes sense on free text.
  auto* mask = dynamic_cast<TcxCustomMaskEditProperties*>(AProperties);
  // 0x180 adds operators 7 and 8, for text types without a mask. An unknown value type leaves them
  // out.
  if (!(mask && mask->IsMasked()) && AValueTypeClass && AValueTypeClass->IsTextType())
    Operators |= TcxFilterOperators(0x180);
  // 0x7800 adds operators 11 to 14.
  if (AExtended) Operators |= TcxFilterOperators(0x7800);
}

void TcxFilterMaskEditHelper::InitializeFilterProperties(TcxCustomEditProperties* AProperties,
                                                         TcxCustomEditProperties* ASourceProperties,
                                                         bool AKeepButtons) {
  TcxFilterTextEditHelper::InitializeFilterProperties(AProperties, ASourceProperties, AKeepButtons);
  auto* mask = dynamic_cast<TcxCustomMaskEditProperties*>(AProperties);
  auto* source = dynamic_cast<TcxCustomMaskEditProperties*>(ASourceProperties);
  if (!mask) return;
  // In a filter the plain regular-expression kind is replaced by the one that fills in forced
  // literals.
  if (source && source->MaskKind() == emkRegExpr) mask->SetMaskKind(emkRegExprEx);
  mask->SetAutoSelect(!mask->IsMasked());
}

namespace {
// A static inside a function is set up on first use, so the count is ready even if another unit's
// initialisation calls in early.
Integer& MaskEditUnitCount() {
  static Integer count = 0;
  return count;
}
}  // namespace

void InitializecxMaskEdit() {
  // Initialisations are counted: the first one registers, and only the matching last finalisation
  // removes the entries.
  if (MaskEditUnitCount()++ > 0) return;
  EditPropertiesRegistry()->AddClass(TcxMaskEditProperties::StaticClass(), ResolveResString(cxSMaskEditDescription));
  FilterEditsController()->AddAssociation(TcxMaskEditProperties::StaticClass(),
                                          TcxFilterMaskEditHelper::StaticClass());
  RegisterClass(TcxMaskEdit::StaticClass());
}

void FinalizecxMaskEdit() {
  // The test for zero comes before the decrement, so a surplus call cannot drive the count below
  // zero.
  if (MaskEditUnitCount() == 0 || --MaskEditUnitCount() > 0) return;
  FilterEditsController()->RemoveAssociation(TcxMaskEditProperties::StaticClass(),
                                             TcxFilterMaskEditHelper::StaticClass());
  EditPropertiesRegistry()->RemoveClass(TcxMaskEditProperties::StaticClass());
}

TClass TcxCustomMaskEditProperties::EditClass() { return TcxMaskEdit::StaticClass(); }
