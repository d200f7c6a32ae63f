// Picture masks: a mask string parsed into one item per position of the edited text, and the text
// operations on it (fitting a typed text, blank and value texts, completeness). Positions hold code
// points; texts are UTF-8.
#pragma once

#include "System.h"

#include <memory>
#include <string>
#include <vector>

class TcxStandardMaskCustomItem {
public:
  virtual ~TcxStandardMaskCustomItem() = default;
  // C is passed by reference because an item may rewrite it to the form to be stored; a caller
  // that still needs the typed character has to keep a copy.
  virtual bool Accepts(char32_t& C) = 0;
};

class TcxStandardMaskLiteralItem : public TcxStandardMaskCustomItem {
public:
  explicit TcxStandardMaskLiteralItem(char32_t ALiteral) : Literal(ALiteral) {}
  bool Accepts(char32_t& C) override { return C == Literal; }
  char32_t Literal;
};

// Case rules of placeholders: 0 upper, 1 lower, 2 unchanged (ASCII letters only).
class TcxStandardMaskManyItem : public TcxStandardMaskCustomItem {
public:
  TcxStandardMaskManyItem(Byte ACaseRule, bool AOptional) : CaseRule(ACaseRule), Optional(AOptional) {}
  // The test sees the character as given, but C already has its case applied when the result is
  // false.
  bool Accepts(char32_t& C) override {
    const char32_t given = C;
    ApplyCase(C);
    return Tests(given);
  }
  void ApplyCase(char32_t& C) const;
  Byte CaseRule;
  bool Optional;

protected:
  virtual bool Tests(char32_t C) const = 0;
};

class TcxStandardMaskAlphaItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  bool Tests(char32_t C) const override { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }
};

class TcxStandardMaskAlphaNumericItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  bool Tests(char32_t C) const override {
    return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
  }
};

class TcxStandardMaskASCIIItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  // Takes any code point, not just ASCII, and thus also the blank and the space.
  bool Tests(char32_t) const override { return true; }
};

class TcxStandardMaskNumericItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  bool Tests(char32_t C) const override { return C >= '0' && C <= '9'; }
};

class TcxStandardMaskNumericSymbolItem : public TcxStandardMaskManyItem {
public:
  using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
  bool Tests(char32_t C) const override { return (C >= '0' && C <= '9') || C == '+' || C == '-'; }
};

// The items, the blank and the two flags belong to one mask and are replaced together by LoadMask.
// The operations that take a String& rewrite it in place and leave the mask itself unchanged.
class TcxStandardMask {
public:
  void LoadMask(const String& AMask);
  // AUseAcceptedChars stores the characters after the case rule instead of as typed.
  // AIgnoreSaveLiterals lets literals in the text match their positions even if the mask does not
  // save them.
  void FormatText(String& Text, bool AUseAcceptedChars = true, bool AIgnoreSaveLiterals = false) const;
  void ValueText(String& Text) const;
  bool IsComplete(String& Text) const;
  String EmptyValueText() const;
  String BlankText() const;
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // The mask keeps ownership, and the pointer ends with the next LoadMask. An index outside the
  // list throws std::out_of_range, a negative one too, since it turns into a huge size_t.
  TcxStandardMaskCustomItem* Items(Integer AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  char32_t Blank() const { return FBlank; }
  bool Leading() const { return FLeading; }
  bool SaveLiterals() const { return FSaveLiterals; }
  const String& Mask() const { return FMask; }

private:
  void Reset();
  std::u32string BlankCodePoints() const;
  void ParseMask(const std::u32string& AMask);

  // Stands in the displayed text for an unfilled placeholder; ValueText turns it into a space.
  char32_t FBlank = '_';
  std::vector<std::unique_ptr<TcxStandardMaskCustomItem>> FItems;
  bool FLeading = false;
  bool FSaveLiterals = true;
  String FMask;
};
