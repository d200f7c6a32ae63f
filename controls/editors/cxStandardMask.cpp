/*
 * Parses a picture mask into a list of position items and fits, strips and checks texts against
 * that list. LoadMask resets the state, takes off a leading '!' and hands the rest to ParseMask,
 * which fills FItems and reads the trailing fields into FSaveLiterals and FBlank. The text
 * operations then walk FItems by index, so one item must stand for one code point of the edited
 * text.
 */
#include "cxStandardMask.h"

#include "DateUtils.h"
#include "cxEditUtils.h"

void TcxStandardMaskManyItem::ApplyCase(char32_t& C) const {
  if (CaseRule == 0 && C >= 'a' && C <= 'z') C = C - 'a' + 'A';
  if (CaseRule == 1 && C >= 'A' && C <= 'Z') C = C - 'A' + 'a';
}

// Needed before a new parse because ParseMask appends to FItems and sets FSaveLiterals and FBlank
// only if the mask carries those fields; without it a second mask would inherit from the first.
void TcxStandardMask::Reset() {
  FMask.clear();
  FLeading = false;
  FSaveLiterals = true;
  FBlank = '_';
  FItems.clear();
}

void TcxStandardMask::LoadMask(const String& AMask) {
  Reset();
  FMask = AMask;
  std::u32string mask = Utf8ToCodePoints(AMask);
  if (!mask.empty() && mask[0] == '!') {
    FLeading = true;
    mask.erase(0, 1);
  }
  ParseMask(mask);
}

// The case marks add no item; they set the rule for the placeholders after them until the next
// mark. ">L<l" gives a required upper-case letter and then an optional lower-case one.
void TcxStandardMask::ParseMask(const std::u32string& AMask) {
  Byte caseRule = 2;
  const size_t n = AMask.size();
  for (size_t i = 0; i < n; ++i) {
    const char32_t c = AMask[i];
    switch (c) {
      case 'L': FItems.push_back(std::make_unique<TcxStandardMaskAlphaItem>(caseRule, false)); break;
      case 'l': FItems.push_back(std::make_unique<TcxStandardMaskAlphaItem>(caseRule, true)); break;
      case 'A': FItems.push_back(std::make_unique<TcxStandardMaskAlphaNumericItem>(caseRule, false)); break;
      case 'a': FItems.push_back(std::make_unique<TcxStandardMaskAlphaNumericItem>(caseRule, true)); break;
      case 'C': FItems.push_back(std::make_unique<TcxStandardMaskASCIIItem>(caseRule, false)); break;
      case 'c': FItems.push_back(std::make_unique<TcxStandardMaskASCIIItem>(caseRule, true)); break;
      case '0': FItems.push_back(std::make_unique<TcxStandardMaskNumericItem>(caseRule, false)); break;
      case '9': FItems.push_back(std::make_unique<TcxStandardMaskNumericItem>(caseRule, true)); break;
      case '#': FItems.push_back(std::make_unique<TcxStandardMaskNumericSymbolItem>(caseRule, true)); break;
      // The separator is read at parse time, so a separator changed later takes a new LoadMask to
      // show up. The same holds for '/' below.
      case ':':
        FItems.push_back(std::make_unique<TcxStandardMaskLiteralItem>(static_cast<unsigned char>(TimeSeparator)));
        break;
      case '/':
        FItems.push_back(std::make_unique<TcxStandardMaskLiteralItem>(static_cast<unsigned char>(DateSeparator)));
        break;
      case '\\':
        // "\L" gives the literal L instead of a letter placeholder; a backslash at the very end
        // adds nothing.
        if (i + 1 < n) FItems.push_back(std::make_unique<TcxStandardMaskLiteralItem>(AMask[++i]));
        break;
      case '<':
        if (i + 1 < n && AMask[i + 1] == '>') {
          caseRule = 2;
          ++i;
        } else {
          caseRule = 1;
        }
        break;
      case '>': caseRule = 0; break;
      case ';': {
        // The fields count only at the end of the mask. In "00;1;_" the first ';' has three
        // characters after it, giving saved literals and the blank '_'; "00;0" has one. Another
        // ';' is a literal.
        const size_t rest = n - i - 1;
        if (rest == 3 && (AMask[i + 1] == '0' || AMask[i + 1] == '1') && AMask[i + 2] == ';') {
          FSaveLiterals = AMask[i + 1] == '1';
          FBlank = AMask[i + 3];
          return;
        }
        if (rest == 1 && (AMask[i + 1] == '0' || AMask[i + 1] == '1')) {
          FSaveLiterals = AMask[i + 1] == '1';
          return;
        }
        FItems.push_back(std::make_unique<TcxStandardMaskLiteralItem>(c));
        break;
      }
      default: FItems.push_back(std::make_unique<TcxStandardMaskLiteralItem>(c));
    }
  }
}

std::u32string TcxStandardMask::BlankCodePoints() const {
  std::u32string result;
  for (const auto& item : FItems) {
    auto* literal = dynamic_cast<TcxStandardMaskLiteralItem*>(item.get());
    result += literal ? literal->Literal : FBlank;
  }
  return result;
}

String TcxStandardMask::BlankText() const { return CodePointsToUtf8(BlankCodePoints()); }

String TcxStandardMask::EmptyValueText() const {
  std::u32string result;
  for (const auto& item : FItems) {
    if (auto* literal = dynamic_cast<TcxStandardMaskLiteralItem*>(item.get())) {
      if (FSaveLiterals) result += literal->Literal;
    } else {
      result += ' ';
    }
  }
  return CodePointsToUtf8(result);
}

// Each character goes to the first position from k on that accepts it, and k moves past that
// position. With the mask "00-00", "1234" becomes "12-34": '3' is refused by the dash and taken by
// the next digit. A character that fits nowhere is dropped and k stays. With FLeading both walks
// run from the end.
void TcxStandardMask::FormatText(String& Text, bool AUseAcceptedChars, bool AIgnoreSaveLiterals) const {
  std::u32string result = BlankCodePoints();
  const std::u32string text = Utf8ToCodePoints(Text);
  const Integer count = Count(), length = static_cast<Integer>(text.size());
  const Integer step = FLeading ? -1 : 1;
  Integer k = FLeading ? count - 1 : 0;
  for (Integer t = FLeading ? length - 1 : 0; t >= 0 && t < length; t += step) {
    const char32_t c = text[static_cast<size_t>(t)];
    for (Integer j = k; j >= 0 && j < count; j += step) {
      TcxStandardMaskCustomItem* item = FItems[static_cast<size_t>(j)].get();
      const bool literal = dynamic_cast<TcxStandardMaskLiteralItem*>(item) != nullptr;
      // A text without literals has no character for this position; otherwise a literal '1' would
      // swallow a typed 1.
      if (!FSaveLiterals && !AIgnoreSaveLiterals && literal) continue;
      char32_t accepted = c;
      if (item->Accepts(accepted)) {
        result[static_cast<size_t>(j)] = AUseAcceptedChars ? accepted : c;
        k = j + step;
        break;
      }
      // A blank leaves its position empty but uses it up, so the characters after it keep their
      // places.
      if ((c == FBlank || c == ' ') && !literal) {
        k = j + step;
        break;
      }
    }
  }
  Text = CodePointsToUtf8(result);
}

void TcxStandardMask::ValueText(String& Text) const {
  const std::u32string text = Utf8ToCodePoints(Text);
  std::u32string result;
  for (size_t i = 0; i < text.size() && i < FItems.size(); ++i) {
    if (dynamic_cast<TcxStandardMaskLiteralItem*>(FItems[i].get())) {
      if (FSaveLiterals) result += text[i];
    } else {
      result += text[i] == FBlank ? U' ' : text[i];
    }
  }
  Text = CodePointsToUtf8(result);
}

// Accepts may change the case of a character, and the changed text is written back even when the
// result is false. A text of the wrong length returns before that, unchanged.
bool TcxStandardMask::IsComplete(String& Text) const {
  std::u32string text = Utf8ToCodePoints(Text);
  if (text.size() != FItems.size()) return false;
  bool complete = true;
  for (size_t i = 0; i < text.size(); ++i) {
    TcxStandardMaskCustomItem* item = FItems[i].get();
    if (item->Accepts(text[i])) continue;
    auto* many = dynamic_cast<TcxStandardMaskManyItem*>(item);
    if ((text[i] == FBlank || text[i] == ' ') && many && many->Optional) continue;
    complete = false;
    break;
  }
  Text = CodePointsToUtf8(text);
  return complete;
}
