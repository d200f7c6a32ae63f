/*
 * Turns component trees into layout text and back, with a tree of layout objects in between.
 * LayoutParser builds that tree from text and WriteLayoutObject prints it; TReader applies a tree
 * to live components and TWriter builds one from them. A read runs in phases: components and
 * properties first, then references by name, then Loaded. Reader and writer keep their position in
 * member fields, which nested calls save and restore. A worker thread can parse resource layouts
 * beforehand, and ReadComponentRes takes its result or parses the text itself.
 */
#include "Streaming.h"
#include "LayoutsAhead.h"

#include "Classes.h"
#include "Resources.h"
#include "Utf8.h"

#include <locale.h>

#include <cctype>
#include <memory>
#include <strings.h>
#include <system_error>
#include <thread>
#include <mutex>
#include <condition_variable>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>

namespace streaming_detail {

// Letter case does not matter in layouts, for keywords as for names. The casts are needed because
// tolower is undefined for negative values, which bytes above 127 can be.
bool LayoutSameName(const String& a, const String& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool LayoutIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool LayoutIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// ---- text parser ----

// A number of a layout always has a point, whatever the locale says.
long double LayoutFloatValue(const String& text) {
  // Made once and kept for the life of the program. If it cannot be made, strtold reads by the
  // current locale instead.
  static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
  return c ? strtold_l(text.c_str(), nullptr, c) : std::strtold(text.c_str(), nullptr);
}

enum TokKind { tokEnd, tokIdent, tokString, tokInt, tokFloat, tokSymbol, tokHex };

struct LayoutToken {
  TokKind Kind = tokEnd;
  String Text;  // identifier, decoded string, symbol, hex digits
  Int64 Int = 0;
  long double Float = 0;
  char Suffix = 0;  // float suffix: s, c, d
  int Line = 1;
};

// A recursive-descent parser with one token of lookahead. FTok is the token not used yet: a parse
// method starts with it on its first token and leaves it on the first one after its own. The text
// is held by reference and must outlive the parser.
class LayoutParser {
public:
  explicit LayoutParser(const String& text) : FText(text) { Next(); }

  TLayoutObject ParseObject() {
    TNesting nesting(*this);
    TLayoutObject obj;
    obj.Line = FTok.Line;
    String kw = ExpectIdent();
    if (LayoutSameName(kw, "object"))
      obj.Kind = lkObject;
    else if (LayoutSameName(kw, "inherited"))
      obj.Kind = lkInherited;
    else if (LayoutSameName(kw, "inline"))
      obj.Kind = lkInline;
    else
      Error("Invalid stream format");
    // The word is read before its role is known: in Button1: TButton the colon makes it the name,
    // in a bare TButton it is the class and Name stays empty.
    String first = ExpectIdent();
    if (IsSymbol(':')) {
      Next();
      obj.Name = first;
      obj.ClassName = ExpectIdent();
    } else {
      obj.ClassName = first;
    }
    if (IsSymbol('[')) {  // child order: not needed to rebuild the tree
      Next();
      if (FTok.Kind != tokInt) Error("Number expected");
      Next();
      ExpectSymbol(']');
    }
    for (;;) {
      // At the end of the text the token is no identifier, so an object without its end stops here
      // and the loop cannot run on.
      if (FTok.Kind != tokIdent) Error("Identifier expected");
      if (LayoutSameName(FTok.Text, "end")) {
        Next();
        break;
      }
      // These words and end are tested before a property is tried, so none of them can name a
      // property. Children and properties go to separate lists, and how they were interleaved is
      // not recorded.
      if (LayoutSameName(FTok.Text, "object") || LayoutSameName(FTok.Text, "inherited") || LayoutSameName(FTok.Text, "inline")) {
        obj.Children.push_back(ParseObject());
        continue;
      }
      obj.Props.push_back(ParseProperty());
    }
    return obj;
  }

  void ExpectEnd() {
    if (FTok.Kind != tokEnd) Error("Invalid stream format");
  }

private:
  // Objects, lists and collections nest by recursion: a layout nested deeper than any form needs
  // is refused before it can exhaust the stack.
  static constexpr int kMaxNesting = 100;
  // Counts one level for as long as it lives, so returns and exceptions give the level back as
  // well. ParseObject and ParseValue each take one: a string in a list of a child object stands at
  // depth 4, for two objects, the list and the string.
  struct TNesting {
    explicit TNesting(LayoutParser& parser) : Parser(parser) {
      if (++Parser.FDepth > kMaxNesting) {
        // A constructor that throws gets no destructor call, so the level is taken back here.
        --Parser.FDepth;
        Parser.Error("Layout nested too deeply");
      }
    }
    ~TNesting() { --Parser.FDepth; }
    LayoutParser& Parser;
  };
  int FDepth = 0;

  TLayoutProperty ParseProperty() {
    TLayoutProperty p;
    p.Line = FTok.Line;
    p.Name = ExpectIdent();
    ExpectSymbol('=');
    p.Value = ParseValue();
    return p;
  }

  // Literals are known by their token, bracketed forms by their opening symbol. Integers come out
  // as vaInt64 whatever their size; TReader::NextValue works out a narrower type from the value.
  TLayoutValue ParseValue() {
    TNesting nesting(*this);
    TLayoutValue v;
    switch (FTok.Kind) {
      case tokInt:
        v.Type = vaInt64;
        v.Int = FTok.Int;
        Next();
        return v;
      case tokFloat:
        // A number without a suffix is vaExtended, so double and extended values look alike after
        // parsing.
        v.Type = FTok.Suffix == 's' ? vaSingle : FTok.Suffix == 'c' ? vaCurrency : FTok.Suffix == 'd' ? vaDate : vaExtended;
        v.Float = FTok.Float;
        Next();
        return v;
      case tokString: {
        v.Type = vaString;
        v.Str = FTok.Text;
        Next();
        while (IsSymbol('+')) {
          Next();
          if (FTok.Kind != tokString) Error("String expected");
          v.Str += FTok.Text;
          Next();
        }
        return v;
      }
      case tokIdent:
        if (LayoutSameName(FTok.Text, "True"))
          v.Type = vaTrue;
        else if (LayoutSameName(FTok.Text, "False"))
          v.Type = vaFalse;
        else if (LayoutSameName(FTok.Text, "nil"))
          v.Type = vaNil;
        else if (LayoutSameName(FTok.Text, "Null"))
          v.Type = vaNull;
        else {
          // Kept as a word, since the property it is read into decides whether it names a
          // constant, an enumeration value, a component or a method.
          v.Type = vaIdent;
          v.Str = FTok.Text;
        }
        Next();
        return v;
      case tokHex:
      case tokSymbol:
        break;
      case tokEnd:
        Error("Invalid property value");
    }
    if (IsSymbol('[')) {
      v.Type = vaSet;
      Next();
      // An empty set is allowed, a comma before the closing bracket is not. ExpectIdent also stops
      // the loop when the text ends early.
      while (!IsSymbol(']')) {
        v.SetItems.push_back(ExpectIdent());
        if (IsSymbol(',')) {
          Next();
          if (IsSymbol(']')) Error("Identifier expected");
        } else if (!IsSymbol(']')) {
          Error("']' expected");
        }
      }
      Next();
      return v;
    }
    if (IsSymbol('(')) {
      v.Type = vaList;
      Next();
      while (!IsSymbol(')')) {
        if (FTok.Kind == tokEnd) Error("')' expected");
        v.List.push_back(ParseValue());
      }
      Next();
      return v;
    }
    if (IsSymbol('<')) {
      v.Type = vaCollection;
      Next();
      while (!IsSymbol('>')) {
        if (FTok.Kind != tokIdent || !LayoutSameName(FTok.Text, "item")) Error("'item' expected");
        Next();
        if (IsSymbol('[')) {  // item order, written by some writers; the order of the text holds
          Next();
          if (FTok.Kind != tokInt) Error("Number expected");
          Next();
          ExpectSymbol(']');
        }
        TLayoutItem item;
        for (;;) {
          if (FTok.Kind != tokIdent) Error("Identifier expected");
          if (LayoutSameName(FTok.Text, "end")) {
            Next();
            break;
          }
          item.Props.push_back(ParseProperty());
        }
        v.Items.push_back(std::move(item));
      }
      Next();
      return v;
    }
    if (IsSymbol('{')) {
      v.Type = vaBinary;
      // Next is not called before this, as it would read the digits as numbers and names.
      // ReadBinary takes over at FPos, right behind the brace, and the call after it loads the
      // token that follows the closing brace.
      ReadBinary(v.Binary);
      Next();
      return v;
    }
    Error("Invalid property value");
  }

  void ReadBinary(std::vector<Byte>& out) {
    // The lexer stopped just after '{': read hex digits up to '}', two to a byte. Pictures make
    // these long, so the bytes are decoded as the digits come.
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    // Half the characters up to the brace is an upper bound for the bytes, as blanks are counted
    // too, so one reservation is enough.
    size_t end = FText.find('}', FPos);
    out.reserve(out.size() + (end == String::npos ? FText.size() - FPos : end - FPos) / 2);
    int high = -1;  // the first digit of a byte, while its second is awaited
    for (;;) {
      if (FPos >= FText.size()) Error("'}' expected");
      char c = FText[FPos++];
      if (c == '}') break;
      // Next does not see these characters, so their lines have to be counted here for later
      // messages to be right.
      if (c == '\n') ++FLine;
      if (std::isspace(static_cast<unsigned char>(c))) continue;
      if (!std::isxdigit(static_cast<unsigned char>(c))) Error("Invalid binary value");
      // Digits pair up across blanks and line ends: for 4F the first leaves high at 4, the second
      // gives 4 << 4 | 15 = 79. A digit still waiting at the closing brace means an odd count,
      // which is refused.
      if (high < 0) {
        high = nibble(c);
      } else {
        out.push_back(static_cast<Byte>(high << 4 | nibble(c)));
        high = -1;
      }
    }
    if (high >= 0) Error("Invalid binary value");
  }

  bool IsSymbol(char c) const { return FTok.Kind == tokSymbol && FTok.Text.size() == 1 && FTok.Text[0] == c; }

  void ExpectSymbol(char c) {
    if (!IsSymbol(c)) Error(String("'") + c + "' expected");
    Next();
  }

  String ExpectIdent() {
    if (FTok.Kind != tokIdent) Error("Identifier expected");
    String s = FTok.Text;
    Next();
    return s;
  }

  [[noreturn]] void Error(const String& message) const {
    // Next sets the token's line before it scans, so an error inside a token names the line where
    // the token starts, and one in binary data the line of its opening brace.
    throw EParserError(message + " on line " + std::to_string(FTok.Line));
  }

  void Next() {
    // Skip blanks; track lines.
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == '\n') {
        ++FLine;
        ++FPos;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++FPos;
      } else {
        break;
      }
    }
    // A fresh token has kind tokEnd, so at the end of the text the early return below leaves that,
    // however often Next is called. Otherwise the first character settles the kind.
    FTok = LayoutToken();
    FTok.Line = FLine;
    if (FPos >= FText.size()) return;
    char c = FText[FPos];
    // Points are taken in, so a property path such as Font.Size comes as one token;
    // TReader::ReadProperty takes it apart.
    if (LayoutIdentStart(c)) {
      size_t start = FPos;
      while (FPos < FText.size() && (LayoutIdentChar(FText[FPos]) || FText[FPos] == '.')) ++FPos;
      FTok.Kind = tokIdent;
      FTok.Text = FText.substr(start, FPos - start);
      return;
    }
    if (c == '\'' || c == '#') {
      FTok.Kind = tokString;
      // Quoted runs and character codes that touch form one string: 'a'#13#10'b' is a single token
      // of four characters. A blank between them ends the token, and then a + is needed to join
      // the parts.
      while (FPos < FText.size() && (FText[FPos] == '\'' || FText[FPos] == '#')) {
        if (FText[FPos] == '\'') {
          ++FPos;
          for (;;) {
            if (FPos >= FText.size() || FText[FPos] == '\n') Error("Unterminated string");
            char d = FText[FPos++];
            if (d == '\'') {
              // Two quotes in a row stand for one, so 'it''s' gives it's; a single one closes the
              // run.
              if (FPos < FText.size() && FText[FPos] == '\'') {
                FTok.Text += '\'';
                ++FPos;
              } else {
                break;
              }
            } else {
              FTok.Text += d;
            }
          }
        } else {
          ++FPos;
          int base = 10;
          if (FPos < FText.size() && FText[FPos] == '$') {
            base = 16;
            ++FPos;
          }
          size_t start = FPos;
          while (FPos < FText.size() && (base == 16 ? std::isxdigit(static_cast<unsigned char>(FText[FPos]))
                                                    : std::isdigit(static_cast<unsigned char>(FText[FPos]))))
            ++FPos;
          // The cap of eight digits keeps the number within 32 bits even in hex, so strtoul cannot
          // overflow before the range test below.
          if (start == FPos || FPos - start > 8) Error("Invalid string constant");
          unsigned long cp = std::strtoul(FText.substr(start, FPos - start).c_str(), nullptr, base);
          if (cp > 0x10FFFF) Error("Invalid string constant");
          AppendUtf8(FTok.Text, static_cast<uint32_t>(cp));
        }
      }
      return;
    }
    if (c == '$' || c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
      size_t start = FPos;
      bool neg = false;
      if (c == '-') {
        neg = true;
        ++FPos;
      }
      if (FPos < FText.size() && FText[FPos] == '$') {
        ++FPos;
        size_t hs = FPos;
        while (FPos < FText.size() && std::isxdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
        if (hs == FPos) Error("Number expected");
        uint64_t u = std::strtoull(FText.substr(hs, FPos - hs).c_str(), nullptr, 16);
        FTok.Kind = tokInt;
        // Hex covers the full 64 bits, so $FFFFFFFFFFFFFFFF gives -1. The sign goes in front: -$10
        // is -16.
        FTok.Int = neg ? -static_cast<Int64>(u) : static_cast<Int64>(u);
        return;
      }
      size_t ds = FPos;
      while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
      if (ds == FPos) Error("Number expected");
      bool isFloat = false;
      if (FPos < FText.size() && FText[FPos] == '.' && FPos + 1 < FText.size() &&
          std::isdigit(static_cast<unsigned char>(FText[FPos + 1]))) {
        isFloat = true;
        ++FPos;
        while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
      }
      if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
        // An e without digits is no exponent: the position goes back, and 12e gives the integer 12
        // followed by the identifier e.
        size_t save = FPos;
        ++FPos;
        if (FPos < FText.size() && (FText[FPos] == '+' || FText[FPos] == '-')) ++FPos;
        if (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) {
          isFloat = true;
          while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
        } else {
          FPos = save;
        }
      }
      // The text is cut before the suffix, which is kept as a letter of its own. A suffix alone
      // makes a float: 3c is the currency value 3.
      String num = FText.substr(start, FPos - start);
      if (FPos < FText.size() && (FText[FPos] == 's' || FText[FPos] == 'c' || FText[FPos] == 'd' ||
                                  FText[FPos] == 'S' || FText[FPos] == 'C' || FText[FPos] == 'D')) {
        FTok.Suffix = static_cast<char>(std::tolower(static_cast<unsigned char>(FText[FPos])));
        isFloat = true;
        ++FPos;
      }
      if (isFloat) {
        FTok.Kind = tokFloat;
        FTok.Float = LayoutFloatValue(num);
      } else {
        // strtoll clamps a number that is too large and reports it through errno, which it does
        // not reset on success; so errno is cleared first.
        errno = 0;
        FTok.Kind = tokInt;
        FTok.Int = std::strtoll(num.c_str(), nullptr, 10);
        if (errno == ERANGE) Error("Number expected");
      }
      return;
    }
    // A character that starts nothing else becomes a symbol. Whether it is allowed is left to the
    // parse methods.
    FTok.Kind = tokSymbol;
    FTok.Text = String(1, c);
    ++FPos;
  }

  const String& FText;
  size_t FPos = 0;
  int FLine = 1;
  LayoutToken FTok;
};

// ---- text writer ----

String QuoteLayoutString(const String& s) {
  if (s.empty()) return "''";
  String out;
  bool inQuote = false;
  // Switches between quoted runs and character codes, the two forms that Next joins again: a, line
  // feed, b gives 'a'#10'b'. Bytes from 128 up stay inside the quotes unchanged; control
  // characters and 127 become codes.
  for (unsigned char c : s) {
    if (c >= 32 && c != 127) {
      if (!inQuote) {
        out += '\'';
        inQuote = true;
      }
      if (c == '\'') out += '\'';
      out += static_cast<char>(c);
    } else {
      if (inQuote) {
        out += '\'';
        inQuote = false;
      }
      out += '#' + std::to_string(c);
    }
  }
  if (inQuote) out += '\'';
  return out;
}

// A value that fits a double is tried with 1 to 17 digits until it reads back the same, and 17 are
// enough for a double; 0.1 needs just one. Infinities, NaN and values with more precision than a
// double take the 21-digit form.
String LayoutFloatText(long double v) {
  // Layouts are read back by machines: a point whatever the locale.
  char buf[64];
  char* end = buf;
  // The shortest text that reads back to the same value.
  double d = static_cast<double>(v);
  if (static_cast<long double>(d) == v && std::isfinite(d)) {
    for (int precision = 1; precision <= 17; ++precision) {
      end = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, precision).ptr;
      double back = 0;
      std::from_chars(buf, end, back);
      if (back == d) break;
    }
  } else {
    end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 21).ptr;
  }
  String s(buf, end);
  // Without a mark of a float the parser would read an integer, so 5 becomes 5.0. A text with an
  // exponent, such as 1e+02 for 100, is left alone, and i and n in the search let inf and nan
  // through.
  if (s.find_first_of(".eEin") == String::npos) s += ".0";
  return s;
}

void WriteLayoutValue(String& out, const TLayoutValue& v, const String& indent);

void WriteLayoutProps(String& out, const std::vector<TLayoutProperty>& props, const String& indent) {
  for (const TLayoutProperty& p : props) {
    out += indent + p.Name + " = ";
    WriteLayoutValue(out, p.Value, indent);
    out += '\n';
  }
}

// The caller has written the name and the equals sign, so a value starts in mid-line. Longer forms
// break the line themselves and leave the last line end to WriteLayoutProps.
void WriteLayoutValue(String& out, const TLayoutValue& v, const String& indent) {
  switch (v.Type) {
    case vaInt8:
    case vaInt16:
    case vaInt32:
    case vaInt64:
      out += std::to_string(v.Int);
      break;
    case vaExtended:
    case vaDouble:
      out += LayoutFloatText(v.Float);
      break;
    case vaSingle:
      out += LayoutFloatText(v.Float) + 's';
      break;
    case vaCurrency:
      out += LayoutFloatText(v.Float) + 'c';
      break;
    case vaDate:
      out += LayoutFloatText(v.Float) + 'd';
      break;
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String:
      out += QuoteLayoutString(v.Str);
      break;
    case vaIdent:
      out += v.Str;
      break;
    case vaFalse:
      out += "False";
      break;
    case vaTrue:
      out += "True";
      break;
    case vaNil:
      out += "nil";
      break;
    case vaNull:
      out += "Null";
      break;
    case vaSet: {
      out += '[';
      for (size_t i = 0; i < v.SetItems.size(); ++i) out += (i ? ", " : "") + v.SetItems[i];
      out += ']';
      break;
    }
    case vaList: {
      out += '(';
      for (const TLayoutValue& e : v.List) {
        out += '\n' + indent + "  ";
        WriteLayoutValue(out, e, indent + "  ");
      }
      out += ')';
      break;
    }
    case vaCollection: {
      out += '<';
      for (const TLayoutItem& item : v.Items) {
        out += '\n' + indent + "  item\n";
        WriteLayoutProps(out, item.Props, indent + "    ");
        out += indent + "  end";
      }
      out += '>';
      break;
    }
    case vaBinary: {
      static const char* hex = "0123456789ABCDEF";
      out += '{';
      for (size_t i = 0; i < v.Binary.size(); ++i) {
        // The line breaks before the first byte and after every 32, which makes 64 digits to a
        // line.
        if (i % 32 == 0) out += '\n' + indent + "  ";
        out += hex[v.Binary[i] >> 4];
        out += hex[v.Binary[i] & 15];
      }
      out += '}';
      break;
    }
  }
}

void WriteLayoutObject(String& out, const TLayoutObject& o, const String& indent) {
  out += indent + (o.Kind == lkInherited ? "inherited " : o.Kind == lkInline ? "inline " : "object ");
  // An empty name leaves out the colon as well, which gives the short head that ParseObject
  // accepts.
  out += o.Name.empty() ? o.ClassName : o.Name + ": " + o.ClassName;
  out += '\n';
  WriteLayoutProps(out, o.Props, indent + "  ");
  for (const TLayoutObject& c : o.Children) WriteLayoutObject(out, c, indent + "  ");
  out += indent + "end\n";
}

// The narrowest type that holds the value: 127 is vaInt8, 128 is vaInt16, 40000 is vaInt32.
TValueType LayoutIntType(Int64 v) {
  if (v >= -128 && v <= 127) return vaInt8;
  if (v >= -32768 && v <= 32767) return vaInt16;
  if (v >= INT32_MIN && v <= INT32_MAX) return vaInt32;
  return vaInt64;
}

bool LayoutIsInt(TValueType t) { return t == vaInt8 || t == vaInt16 || t == vaInt32 || t == vaInt64; }
bool LayoutIsFloat(TValueType t) {
  return t == vaExtended || t == vaDouble || t == vaSingle || t == vaCurrency || t == vaDate;
}
bool LayoutIsString(TValueType t) { return t == vaString || t == vaLString || t == vaWString || t == vaUTF8String; }

// Empty and Null stay apart, as nil and Null. Integer widths are dropped, and a double becomes
// vaExtended, as a number without a suffix does in the parser. A variant of a type not listed is
// stored as its text and so comes back as a string.
TLayoutValue LayoutValueOfVariant(const Variant& V) {
  TLayoutValue v;
  switch (V.VarType()) {
    case varEmpty: v.Type = vaNil; break;
    case varNull: v.Type = vaNull; break;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
      v.Type = vaInt64;
      v.Int = V.AsInt64();
      break;
    case varBoolean: v.Type = V.AsBoolean() ? vaTrue : vaFalse; break;
    case varSingle: v.Type = vaSingle; v.Float = V.AsDouble(); break;
    case varDouble: v.Type = vaExtended; v.Float = V.AsDouble(); break;
    case varCurrency: v.Type = vaCurrency; v.Float = V.AsDouble(); break;
    case varDate: v.Type = vaDate; v.Float = V.AsDouble(); break;
    default: v.Type = vaString; v.Str = VarToStr(V); break;
  }
  return v;
}

// An integer becomes a 32-bit Integer when it fits and stays 64-bit otherwise, whatever width the
// original variant had. Identifiers, sets, lists, collections and binary data have no variant form
// here and raise EReadError.
Variant VariantOfLayoutValue(const TLayoutValue& v) {
  if (LayoutIsInt(v.Type))
    return v.Int >= INT32_MIN && v.Int <= INT32_MAX ? Variant(static_cast<Integer>(v.Int)) : Variant(v.Int);
  if (LayoutIsString(v.Type)) return Variant(v.Str);
  switch (v.Type) {
    case vaNil: return Unassigned();
    case vaNull: return Null();
    case vaFalse: return Variant(false);
    case vaTrue: return Variant(true);
    case vaSingle: return Variant(static_cast<float>(v.Float));
    case vaExtended: case vaDouble: return Variant(static_cast<double>(v.Float));
    case vaCurrency: return Variant(Currency(static_cast<double>(v.Float)));
    case vaDate: return VarFromDateTime(static_cast<double>(v.Float));
    default: throw EReadError("Invalid property value");
  }
}

}  // namespace streaming_detail

using namespace streaming_detail;

bool operator==(const TLayoutValue& a, const TLayoutValue& b) {
  // Integer types compare by value and string types by text, so trees that differ only in the
  // width or kind chosen for a value are equal. An integer never equals a float: 3 and 3.0 differ.
  bool aInt = LayoutIsInt(a.Type), bInt = LayoutIsInt(b.Type);
  if (aInt || bInt) return aInt && bInt && a.Int == b.Int;
  if (LayoutIsString(a.Type) && LayoutIsString(b.Type)) return a.Str == b.Str;
  return a.Type == b.Type && a.Float == b.Float && a.Str == b.Str && a.SetItems == b.SetItems && a.List == b.List &&
         a.Items == b.Items && a.Binary == b.Binary;
}
bool operator==(const TLayoutItem& a, const TLayoutItem& b) { return a.Props == b.Props; }
bool operator==(const TLayoutProperty& a, const TLayoutProperty& b) {
  return LayoutSameName(a.Name, b.Name) && a.Value == b.Value;
}
// Order counts, for properties as for children; letter case in names and the source line do not.
bool operator==(const TLayoutObject& a, const TLayoutObject& b) {
  return a.Kind == b.Kind && LayoutSameName(a.Name, b.Name) && LayoutSameName(a.ClassName, b.ClassName) && a.Props == b.Props &&
         a.Children == b.Children;
}

TLayoutObject ParseLayoutText(const String& text) {
  LayoutParser p(text);
  TLayoutObject o = p.ParseObject();
  // Text behind the root's end is an error.
  p.ExpectEnd();
  return o;
}

String LayoutToText(const TLayoutObject& layout) {
  String out;
  WriteLayoutObject(out, layout, String());
  return out;
}

// ---------------------------------------------------------------------------------------------
// TReader

TReader::~TReader() = default;

void TReader::PropValueError() const { throw EReadError("Invalid property value"); }

// The reading position has two levels. While lists are open, the top frame's index counts;
// otherwise it is the one value of the current property, which can be taken once. Null means that
// nothing is left there.
const TLayoutValue* TReader::Peek() const {
  if (!FFrames.empty()) {
    const Frame& f = FFrames.back();
    return f.Pos < f.List->size() ? &(*f.List)[f.Pos] : nullptr;
  }
  return FValue && !FValueTaken ? FValue : nullptr;
}

// Steps past the value and returns a reference into the layout tree, so the tree must outlive its
// use. Taking beyond the end raises EReadError, which the typed readers rely on.
const TLayoutValue& TReader::Take() {
  if (!FFrames.empty()) {
    Frame& f = FFrames.back();
    if (f.Pos >= f.List->size()) PropValueError();
    return (*f.List)[f.Pos++];
  }
  if (!FValue || FValueTaken) PropValueError();
  FValueTaken = true;
  return *FValue;
}

// The width of an integer is computed from its value: 200 gives vaInt16. With nothing left the
// answer is vaNull, the same as for a stored Null; EndOfList tells the two apart.
TValueType TReader::NextValue() const {
  const TLayoutValue* v = Peek();
  if (!v) return vaNull;
  return LayoutIsInt(v->Type) ? LayoutIntType(v->Int) : v->Type;
}

TValueType TReader::ReadValue() {
  TValueType t = NextValue();
  Take();
  return t;
}

bool TReader::EndOfList() const { return Peek() == nullptr; }

void TReader::ReadListBegin() {
  const TLayoutValue& v = Take();
  if (v.Type != vaList) PropValueError();
  // Take has already moved the outer position past the list, so reading goes on behind it once
  // ReadListEnd pops this frame.
  FFrames.push_back({&v.List, 0});
}

void TReader::ReadListEnd() {
  // Elements left unread are an error, so a callback cannot drop part of a list unnoticed.
  if (FFrames.empty() || FFrames.back().Pos != FFrames.back().List->size()) PropValueError();
  FFrames.pop_back();
}

Int64 TReader::ReadInt64() {
  const TLayoutValue& v = Take();
  if (!LayoutIsInt(v.Type)) PropValueError();
  return v.Int;
}

Integer TReader::ReadInteger() {
  Int64 v = ReadInt64();
  if (v < INT32_MIN || v > INT32_MAX) PropValueError();
  return static_cast<Integer>(v);
}

bool TReader::ReadBoolean() {
  const TLayoutValue& v = Take();
  if (v.Type != vaTrue && v.Type != vaFalse) PropValueError();
  return v.Type == vaTrue;
}

long double TReader::ReadFloat() {
  const TLayoutValue& v = Take();
  // A whole number written without a point was parsed as an integer and is accepted here.
  if (LayoutIsInt(v.Type)) return static_cast<long double>(v.Int);
  if (!LayoutIsFloat(v.Type)) PropValueError();
  return v.Float;
}

String TReader::ReadString() {
  const TLayoutValue& v = Take();
  if (!LayoutIsString(v.Type)) PropValueError();
  return v.Str;
}

// The parser gives True, False and nil types of their own. Turning them back into words lets a
// Boolean property be read like an enumeration.
String TReader::ReadIdent() {
  const TLayoutValue& v = Take();
  switch (v.Type) {
    case vaIdent:
      return v.Str;
    case vaTrue:
      return "True";
    case vaFalse:
      return "False";
    case vaNil:
      return "nil";
    default:
      PropValueError();
  }
}

Variant TReader::ReadVariant() { return VariantOfLayoutValue(Take()); }

char TReader::ReadChar() {
  String s = ReadString();
  if (s.size() != 1) PropValueError();
  return s[0];
}

void TReader::SkipValue() { Take(); }

// The items of the layout replace those the collection has; each is added first and then filled
// through ReadProperties. EndUpdate runs on failure too, to match BeginUpdate.
void TReader::ReadCollection(TCollection* Collection) {
  const TLayoutValue& v = Take();
  if (v.Type != vaCollection || !Collection) PropValueError();
  Collection->BeginUpdate();
  try {
    Collection->Clear();
    for (const TLayoutItem& item : v.Items) ReadProperties(Collection->Add(), item.Props);
  } catch (...) {
    Collection->EndUpdate();
    throw;
  }
  Collection->EndUpdate();
}

// Fills items that exist already: ItemAt supplies the object for an index, and a null answer skips
// that item.
void TReader::ReadCollectionItems(const std::function<TPersistent*(Integer Index)>& ItemAt) {
  const TLayoutValue& v = Take();
  if (v.Type != vaCollection || !ItemAt) PropValueError();
  for (size_t i = 0; i < v.Items.size(); ++i)
    if (TPersistent* item = ItemAt(static_cast<Integer>(i))) ReadProperties(item, v.Items[i].Props);
}

void TReader::ReadProperties(TPersistent* Instance, const std::vector<TLayoutProperty>& Props) {
  // Property values are read with a fresh cursor; the caller's position is kept.
  // A defined property that reads a collection comes back here: its own name and handled state
  // are kept too.
  auto savedFrames = std::move(FFrames);
  const TLayoutValue* savedValue = FValue;
  bool savedTaken = FValueTaken;
  String savedName = FPropName;
  bool savedHandled = FPropHandled;
  auto restore = [&] {
    FFrames = std::move(savedFrames);
    FValue = savedValue;
    FValueTaken = savedTaken;
    FPropName = savedName;
    FPropHandled = savedHandled;
  };
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  FFrames.clear();
  try {
    for (const TLayoutProperty& p : Props) ReadProperty(Instance, p);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

// An object's DefineProperties calls this for the extra properties it knows. Just the one whose
// name is being read goes on, and the first match wins; ReadProperty sees from FPropHandled
// whether there was one.
void TReader::DefineProperty(const String& Name, const TReaderProc& ReadData, const TWriterProc&, bool) {
  if (FPropHandled || !LayoutSameName(Name, FPropName) || !ReadData) return;
  FPropHandled = true;
  ReadData(*this);
}

void TReader::DefineBinaryProperty(const String& Name, const TStreamProc& ReadData, const TStreamProc&, bool) {
  if (FPropHandled || !LayoutSameName(Name, FPropName) || !ReadData) return;
  FPropHandled = true;
  const TLayoutValue& v = Take();
  if (v.Type != vaBinary) PropValueError();
  TMemoryStream stream;
  if (!v.Binary.empty()) stream.WriteBuffer(v.Binary.data(), static_cast<Integer>(v.Binary.size()));
  // Rewound, so that the callback reads from the first byte.
  stream.SetPosition(0);
  ReadData(stream);
}

// If the OnError handler marks the error as handled, ReadProperty skips the property and the read
// goes on. The position is dropped in either case, since the value may be half read.
bool TReader::ErrorHandled(const String& Message) {
  bool handled = false;
  if (OnError.Assigned()) OnError(this, Message, handled);
  FValue = nullptr;
  FFrames.clear();
  return handled;
}

// Sets one property from its layout value. An error that ErrorHandled does not settle goes on as
// EReadError, with the component or path and the property named, whatever Exception it began as.
void TReader::ReadProperty(TPersistent* Instance, const TLayoutProperty& Prop) {
  try {
    // Walk the dotted path through nested persistents.
    TPersistent* target = Instance;
    String name = Prop.Name;
    size_t dot;
    while ((dot = name.find('.')) != String::npos) {
      // For Font.Style the first round goes from the component to its Font object and leaves Style
      // as the name. A step needs a class property whose getter yields a non-null persistent.
      String part = name.substr(0, dot);
      PPropInfo p = target->ClassType()->FindProp(part);
      if (!p) throw EReadError("Property " + part + " does not exist");
      if (p->Kind != tkClass || !p->GetObj) throw EReadError("Invalid property path");
      target = dynamic_cast<TPersistent*>(p->GetObj(target));
      if (!target) throw EReadError("Invalid property path");
      name = name.substr(dot + 1);
    }
    FValue = &Prop.Value;
    FValueTaken = false;
    FFrames.clear();
    FPropName = name;
    FPropHandled = false;
    // Defined properties are asked first, so one of them wins over a published property of the
    // same name. The published list is searched only if none took the value.
    target->DefineProperties(*this);
    if (!FPropHandled) {
      PPropInfo p = target->ClassType()->FindProp(name);
      if (!p) throw EReadError("Property " + name + " does not exist");
      ReadPropValue(target, p);
    }
    FValue = nullptr;
  } catch (EReadError& e) {
    // Name the property once, at the innermost level.
    if (e.Message().rfind("Error reading ", 0) == 0) throw;
    // An error from a nested item has its full message and has been through OnError already, so it
    // was passed on above without asking again.
    if (ErrorHandled(e.Message())) return;
    String owner = dynamic_cast<TComponent*>(Instance) ? static_cast<TComponent*>(Instance)->Name()
                                                       : Instance->GetNamePath();
    throw EReadError("Error reading " + owner + "." + Prop.Name + ": " + e.Message());
  } catch (Exception& e) {
    if (ErrorHandled(e.Message())) return;
    String owner = dynamic_cast<TComponent*>(Instance) ? static_cast<TComponent*>(Instance)->Name()
                                                       : Instance->GetNamePath();
    throw EReadError("Error reading " + owner + "." + Prop.Name + ": " + e.Message());
  }
}

// Picks the way to read by the kind of the property. For the plain kinds a missing setter means a
// read-only property, and naming one in a layout is an error.
void TReader::ReadPropValue(TPersistent* Instance, PPropInfo Prop) {
  switch (Prop->Kind) {
    case tkInteger:
    case tkInt64:
    case tkChar: {
      if (!Prop->SetOrd) PropValueError();
      if (NextValue() == vaIdent) {
        Int64 v;
        if (!IdentToIntOf(Prop->TypeName, ReadIdent(), v)) PropValueError();
        Prop->SetOrd(Instance, v);
      } else {
        Int64 v = ReadInt64();
        // The range runs from the lowest signed to the highest unsigned 32-bit number, so -1 and
        // 4294967295 both pass. For tkInt64 there is no limit.
        if (Prop->Kind != tkInt64 && (v < INT32_MIN || v > static_cast<Int64>(UINT32_MAX))) PropValueError();
        Prop->SetOrd(Instance, v);
      }
      break;
    }
    case tkEnumeration: {
      if (!Prop->SetOrd) PropValueError();
      int v = GetEnumValue(Prop->ElemType, ReadIdent());
      if (v < 0) PropValueError();
      Prop->SetOrd(Instance, v);
      break;
    }
    case tkSet: {
      if (!Prop->SetOrd) PropValueError();
      const TLayoutValue& v = Take();
      if (v.Type != vaSet) PropValueError();
      uint64_t bits = 0;
      for (const String& n : v.SetItems) {
        int e = GetEnumValue(Prop->ElemType, n);
        // Each element sets the bit of its ordinal: ordinals 0 and 2 give 1 + 4 = 5. An ordinal of
        // 64 or more has no bit in the mask, and a negative one means the name is unknown.
        if (e < 0 || e >= 64) PropValueError();
        bits |= uint64_t(1) << e;
      }
      Prop->SetOrd(Instance, static_cast<Int64>(bits));
      break;
    }
    case tkFloat:
      if (!Prop->SetFloat) PropValueError();
      Prop->SetFloat(Instance, ReadFloat());
      break;
    case tkString:
      if (!Prop->SetStr) PropValueError();
      Prop->SetStr(Instance, ReadString());
      break;
    case tkVariant:
      if (!Prop->SetVar) PropValueError();
      Prop->SetVar(Instance, ReadVariant());
      break;
    case tkClass: {
      // The form of the value decides: a collection fills the existing object, nil clears the
      // reference, an identifier names a component to be found later. Properties of a nested
      // object arrive as dotted names instead.
      TValueType t = NextValue();
      if (t == vaCollection) {
        auto* c = Prop->GetObj ? dynamic_cast<TCollection*>(Prop->GetObj(Instance)) : nullptr;
        if (!c) PropValueError();
        ReadCollection(c);
      } else if (t == vaNil) {
        Take();
        if (!Prop->SetObj) PropValueError();
        Prop->SetObj(Instance, nullptr);
      } else if (t == vaIdent) {
        if (!Prop->SetObj) PropValueError();
        // Resolved once the whole layout is read: the component may come later.
        FFixups.push_back({Instance, Prop, ReadIdent(), FRoot});
      } else {
        PropValueError();
      }
      break;
    }
    case tkMethod: {
      if (NextValue() == vaNil) {
        Take();
        if (Prop->ClearMethod) Prop->ClearMethod(Instance);
        break;
      }
      String name = ReadIdent();
      // Handlers are looked up in the class of the root and bound to the root, whichever component
      // the event belongs to.
      const TMethodInfo* m = FRoot ? FRoot->ClassType()->FindMethod(name) : nullptr;
      if (!m || !Prop->SetMethod) PropValueError();
      Prop->SetMethod(Instance, FRoot, *m);
      break;
    }
    case tkUnknown:
      PropValueError();
  }
}

void TReader::FixupReferences() {
  // The list is moved out before the setters run, so a fixup added meanwhile cannot disturb the
  // loop.
  auto fixups = std::move(FFixups);
  FFixups.clear();
  for (const Fixup& f : fixups) {
    TComponent* target = nullptr;
    if (f.Root && LayoutSameName(f.Root->Name(), f.Name))
      target = f.Root;
    else
      target = FindNestedComponent(f.Root, f.Name);
    // A reference to a component of a layout not loaded yet stays unassigned.
    if (target) f.Prop->SetObj(f.Instance, target);
  }
}

void TReader::ReadComponent(const TLayoutObject& Layout) {
  TComponent* component = nullptr;
  bool created = false;
  // If the owner has a component of that name, it is updated and no new one is made. With
  // inherited or inline it is taken even if its class differs from the layout's.
  if (!Layout.Name.empty() && FOwner) component = FOwner->FindComponent(Layout.Name);
  if (component && !LayoutSameName(component->ClassType()->ClassName, Layout.ClassName) &&
      Layout.Kind == lkObject)
    component = nullptr;  // a different component of that name: the layout's SetName reports it
  if (!component) {
    TClass cls = nullptr;
    // The event gets the first say on the class; the registered classes are asked if it leaves cls
    // null.
    if (OnFindComponentClass.Assigned()) OnFindComponentClass(this, Layout.ClassName, cls);
    if (!cls) cls = FindClass(Layout.ClassName);
    if (!cls->NewComponent) throw EClassNotFound("Class " + Layout.ClassName + " not found");
    component = cls->NewComponent(FOwner);
    created = true;
  }
  try {
    // csReading spans the reading of this component and is taken off below. csLoading is not taken
    // off here, as references and Loaded are still to come.
    component->FComponentState.Include(csLoading);
    component->FComponentState.Include(csReading);
    // A component that was found has this name already. The parent is set before the state is
    // read, so properties apply to a component already in its place.
    if (created && !Layout.Name.empty()) component->SetName(Layout.Name);
    if (FParent && component->HasParent()) component->SetParentComponent(FParent);
    // Loaded runs parents before their children, in the order of the layout.
    if (std::find(FLoaded.begin(), FLoaded.end(), component) == FLoaded.end()) FLoaded.push_back(component);
    // FLayout tells ReadData which layout to apply. It is put back even on failure, because the
    // caller's own layout is still in use.
    const TLayoutObject* saved = FLayout;
    FLayout = &Layout;
    try {
      component->ReadState(*this);
    } catch (...) {
      FLayout = saved;
      throw;
    }
    FLayout = saved;
    component->FComponentState.Exclude(csReading);
  } catch (...) {
    // A component that was found belongs to its owner and is left alone. One made here is taken
    // off the list before it is deleted, so that no later step meets the freed pointer.
    if (created) {
      std::erase(FLoaded, component);
      // Forget fixups aimed at the component that goes.
      std::erase_if(FFixups, [&](const Fixup& f) { return f.Instance == component; });
      delete component;
    }
    throw;
  }
}

// The component's own properties are set before its children are read. FParent and FOwner then
// describe this component for the children, with the root as owner when it gives none, and go back
// afterwards so that siblings get the right ones.
void TReader::ReadData(TComponent* Instance) {
  if (!FLayout) return;
  const TLayoutObject& layout = *FLayout;
  for (const TLayoutProperty& p : layout.Props) ReadProperty(Instance, p);
  TComponent* oldParent = FParent;
  TComponent* oldOwner = FOwner;
  FParent = Instance->GetChildParent();
  FOwner = Instance->GetChildOwner();
  if (!FOwner) FOwner = FRoot;
  try {
    for (const TLayoutObject& child : layout.Children) ReadComponent(child);
  } catch (...) {
    FParent = oldParent;
    FOwner = oldOwner;
    throw;
  }
  FParent = oldParent;
  FOwner = oldOwner;
}

namespace {
// Compares addresses and does not look into component, which may be freed already.
bool OwnsComponent(TComponent* owner, TComponent* component) {
  for (Integer i = 0; i < owner->ComponentCount(); ++i)
    if (owner->Components(i) == component || OwnsComponent(owner->Components(i), component)) return true;
  return false;
}
}  // namespace

// Reads a whole layout into Root, or into a new component without an owner when Root is null. On
// failure a component made here is deleted; one passed in is kept, perhaps partly filled.
TComponent* TReader::ReadRootComponent(const TLayoutObject& Layout, TComponent* Root) {
  bool created = false;
  if (!Root) {
    TClass cls = FindClass(Layout.ClassName);
    if (!cls->NewComponent) throw EClassNotFound("Class " + Layout.ClassName + " not found");
    Root = cls->NewComponent(nullptr);
    created = true;
  }
  FRoot = Root;
  FOwner = Root;
  FParent = nullptr;
  FLoaded.clear();
  FFixups.clear();
  try {
    Root->FComponentState.Include(csLoading);
    Root->FComponentState.Include(csReading);
    if (Root->Name().empty() && !Layout.Name.empty()) {
      // A second instance of a layout under one owner gets a numbered name.
      String name = Layout.Name;
      TComponent* owner = Root->Owner();
      // With a Form1 present the loop tries Form1_1, then Form1_2, until the owner has none of
      // that name. Without an owner the name is taken as it is.
      for (int i = 1; owner && owner->FindComponent(name); ++i) name = Layout.Name + "_" + std::to_string(i);
      Root->SetName(name);
    }
    FLoaded.push_back(Root);
    FLayout = &Layout;
    Root->ReadState(*this);
    FLayout = nullptr;
    Root->FComponentState.Exclude(csReading);
    // References are set before the first Loaded runs, so a Loaded method can use them, and by
    // then the whole tree has been read.
    FixupReferences();
    auto loaded = std::move(FLoaded);
    FLoaded.clear();
    for (TComponent* c : loaded) c->Loaded();
  } catch (...) {
    FLayout = nullptr;
    // A component freed on the way (a control frees the controls it holds) is no longer owned
    // by anything in the tree, and is not touched.
    for (TComponent* c : FLoaded)
      if (c == Root || OwnsComponent(Root, c)) c->FComponentState -= TComponentState{csLoading, csReading};
    FLoaded.clear();
    FFixups.clear();
    if (created) delete Root;
    throw;
  }
  return Root;
}


// ---------------------------------------------------------------------------------------------
// TWriter

void TWriter::Put(TLayoutValue&& Value) {
  // The value goes to the innermost open list, or else to the one slot of the property being
  // written. A second value there, or one with no property open, is an error.
  if (!FLists.empty()) {
    FLists.back()->push_back(std::move(Value));
    return;
  }
  if (!FSingle || FSingleWritten) throw EWriteError("Invalid stream format");
  *FSingle = std::move(Value);
  FSingleWritten = true;
}

void TWriter::WriteListBegin() {
  TLayoutValue v;
  v.Type = vaList;
  Put(std::move(v));
  // The list is stored empty and then filled where it lies. The pointer stays valid because values
  // written until WriteListEnd go into this list or deeper, so the vector around it does not grow.
  TLayoutValue& placed = FLists.empty() ? *FSingle : FLists.back()->back();
  FLists.push_back(&placed.List);
}

void TWriter::WriteListEnd() {
  if (FLists.empty()) throw EWriteError("Invalid stream format");
  FLists.pop_back();
}

void TWriter::WriteInteger(Int64 Value) {
  TLayoutValue v;
  v.Type = vaInt64;
  v.Int = Value;
  Put(std::move(v));
}

void TWriter::WriteVariant(const Variant& Value) { Put(LayoutValueOfVariant(Value)); }

void TWriter::WriteBoolean(bool Value) {
  TLayoutValue v;
  v.Type = Value ? vaTrue : vaFalse;
  Put(std::move(v));
}

void TWriter::WriteFloat(long double Value) {
  TLayoutValue v;
  v.Type = vaExtended;
  v.Float = Value;
  Put(std::move(v));
}

void TWriter::WriteString(const String& Value) {
  TLayoutValue v;
  v.Type = vaString;
  v.Str = Value;
  Put(std::move(v));
}

// Does for values written in code what the parser does for text, so these three words have one
// form in the tree whichever way it was made.
void TWriter::WriteIdent(const String& Value) {
  TLayoutValue v;
  if (LayoutSameName(Value, "True"))
    v.Type = vaTrue;
  else if (LayoutSameName(Value, "False"))
    v.Type = vaFalse;
  else if (LayoutSameName(Value, "nil"))
    v.Type = vaNil;
  else {
    v.Type = vaIdent;
    v.Str = Value;
  }
  Put(std::move(v));
}

void TWriter::WriteCollection(TCollection* Value) {
  TLayoutValue v;
  v.Type = vaCollection;
  // When the ancestor is a collection too, FAncestor becomes its item at the same index, or null
  // past its end, while an item is written. A null Value gives an empty collection.
  auto* ancestors = dynamic_cast<TCollection*>(FAncestor);
  TPersistent* saved = FAncestor;
  if (Value)
    for (Integer i = 0; i < Value->Count(); ++i) {
      TLayoutItem item;
      if (ancestors) FAncestor = i < ancestors->Count() ? ancestors->Items(i) : nullptr;
      try {
        WriteProperties(Value->Items(i), item.Props);
      } catch (...) {
        FAncestor = saved;
        throw;
      }
      v.Items.push_back(std::move(item));
    }
  FAncestor = saved;
  Put(std::move(v));
}

void TWriter::DefineProperty(const String& Name, const TReaderProc&, const TWriterProc& WriteData, bool HasData) {
  if (!HasData || !WriteData || !FOut) return;
  TLayoutProperty p;
  p.Name = FPrefix + Name;
  // The callback writes through this same writer, so the target is switched to the new property's
  // value during the call. That can happen in the middle of another property, such as in a
  // collection item, which is why the old target is kept.
  TLayoutValue* savedSingle = FSingle;
  bool savedWritten = FSingleWritten;
  auto savedLists = std::move(FLists);
  FLists.clear();
  FSingle = &p.Value;
  FSingleWritten = false;
  WriteData(*this);
  bool written = FSingleWritten;
  FSingle = savedSingle;
  FSingleWritten = savedWritten;
  FLists = std::move(savedLists);
  // A callback that wrote nothing leaves no property behind.
  if (written) FOut->push_back(std::move(p));
}

void TWriter::DefineBinaryProperty(const String& Name, const TStreamProc&, const TStreamProc& WriteData, bool HasData) {
  if (!HasData || !WriteData || !FOut) return;
  TMemoryStream stream;
  WriteData(stream);
  TLayoutProperty p;
  p.Name = FPrefix + Name;
  p.Value.Type = vaBinary;
  auto* data = static_cast<const Byte*>(stream.Memory());
  // An empty stream still gives a property, printed as {}.
  p.Value.Binary.assign(data, data + stream.Size());
  FOut->push_back(std::move(p));
}

String TWriter::ReferenceName(TComponent* Component) const {
  // The plain name is enough for the root and the components it owns. For Table1 owned by
  // DataModule1 the result is DataModule1.Table1; an owner without a name cannot qualify it.
  if (Component == FRoot || Component->Owner() == FRoot || !Component->Owner() || Component->Owner()->Name().empty())
    return Component->Name();
  // A component of another layout (or of a frame): its owner's name before its own.
  return Component->Owner()->Name() + "." + Component->Name();
}

// Adds nothing to Out when the property is not stored, has no setter to read it back with, or is
// at its default. Reading such a layout relies on a new object having those defaults itself.
void TWriter::WriteProperty(TPersistent* Instance, PPropInfo Prop, std::vector<TLayoutProperty>& Out,
                            const String& Prefix) {
  if (!Prop->IsStored(Instance)) return;
  TLayoutProperty out;
  out.Name = Prefix + Prop->Name;
  TLayoutValue& v = out.Value;
  switch (Prop->Kind) {
    case tkInteger:
    case tkInt64:
    case tkChar: {
      if (!Prop->SetOrd) return;
      Int64 value = Prop->GetOrd(Instance);
      if (Prop->HasDefault && value == Prop->DefaultValue) return;
      String ident;
      // A value with a known name is written as that name, which ReadPropValue resolves through
      // IdentToIntOf.
      if (IntToIdentOf(Prop->TypeName, value, ident)) {
        v.Type = vaIdent;
        v.Str = ident;
      } else {
        v.Type = vaInt64;
        v.Int = value;
      }
      break;
    }
    case tkEnumeration: {
      if (!Prop->SetOrd) return;
      Int64 value = Prop->GetOrd(Instance);
      if (Prop->HasDefault && value == Prop->DefaultValue) return;
      String name = GetEnumName(Prop->ElemType, static_cast<int>(value));
      if (Prop->ElemType == BooleanTypeInfo())
        v.Type = value ? vaTrue : vaFalse;
      else {
        v.Type = vaIdent;
        v.Str = name;
      }
      break;
    }
    case tkSet: {
      if (!Prop->SetOrd) return;
      Int64 value = Prop->GetOrd(Instance);
      if (Prop->HasDefault && value == Prop->DefaultValue) return;
      v.Type = vaSet;
      // Bit i stands for the element with ordinal i: 5 gives the elements 0 and 2.
      for (int i = 0; i < 64; ++i)
        if ((static_cast<uint64_t>(value) >> i) & 1u) v.SetItems.push_back(GetEnumName(Prop->ElemType, i));
      break;
    }
    case tkFloat: {
      if (!Prop->SetFloat) return;
      long double value = Prop->GetFloat(Instance);
      // A float with a default of its own is left out only at that default: a 0 then is a value.
      if (Prop->HasDefault ? value == static_cast<long double>(Prop->DefaultValue) : value == 0) return;
      v.Type = vaExtended;
      v.Float = value;
      break;
    }
    case tkString: {
      if (!Prop->SetStr) return;
      String value = Prop->GetStr(Instance);
      if (value.empty()) return;
      v.Type = vaString;
      v.Str = value;
      break;
    }
    case tkVariant: {
      if (!Prop->SetVar) return;
      const Variant value = Prop->GetVar(Instance);
      // Unassigned is a variant's default; Null is a value.
      if (VarIsEmpty(value)) return;
      v = LayoutValueOfVariant(value);
      break;
    }
    case tkClass: {
      TObject* obj = Prop->GetObj ? Prop->GetObj(Instance) : nullptr;
      if (!obj) return;
      // A component is also a persistent, so it is tested first. An independent one is stored as a
      // reference by name, and without a name it is left out. A sub-component falls through and is
      // written in full as a nested object.
      if (auto* c = dynamic_cast<TComponent*>(obj); c && !c->ComponentStyle().Contains(csSubComponent)) {
        if (!Prop->SetObj || c->Name().empty()) return;
        v.Type = vaIdent;
        v.Str = ReferenceName(c);
      } else if (auto* coll = dynamic_cast<TCollection*>(obj)) {
        if (coll->Count() == 0) return;
        v.Type = vaCollection;
        for (Integer i = 0; i < coll->Count(); ++i) {
          TLayoutItem item;
          WriteProperties(coll->Items(i), item.Props);
          v.Items.push_back(std::move(item));
        }
      } else if (auto* nested = dynamic_cast<TPersistent*>(obj)) {
        // The nested properties go straight into the caller's list under dotted names, such as
        // Font.Size, so out itself is not added.
        WriteProperties(nested, Out, out.Name + ".");
        return;
      } else {
        return;
      }
      break;
    }
    case tkMethod: {
      if (!FRoot || !Prop->SetMethod) return;
      const TMethodInfo* m = FRoot->ClassType()->FindMethodOf(*Prop, Instance, FRoot);
      if (!m) return;  // a handler that is no method of the root cannot be stored by name
      v.Type = vaIdent;
      v.Str = m->Name;
      break;
    }
    case tkUnknown:
      return;
  }
  Out.push_back(std::move(out));
}

// Writes the published properties and then those from DefineProperties into the same list. FOut
// and FPrefix tell DefineProperty where to put them and are restored because nested objects and
// collection items come back here.
void TWriter::WriteProperties(TPersistent* Instance, std::vector<TLayoutProperty>& Out, const String& Prefix) {
  for (PPropInfo p : Instance->ClassType()->AllProps()) WriteProperty(Instance, p, Out, Prefix);
  std::vector<TLayoutProperty>* savedOut = FOut;
  String savedPrefix = FPrefix;
  FOut = &Out;
  FPrefix = Prefix;
  Instance->DefineProperties(*this);
  FOut = savedOut;
  FPrefix = savedPrefix;
}

void TWriter::WriteData(TComponent* Instance) {
  if (!FLayout) return;
  TLayoutObject& layout = *FLayout;
  WriteProperties(Instance, layout.Props);
  if (FIgnoreChildren) return;
  // Children are collected in a local list and stored when complete. Meanwhile FLayout points to
  // each child in turn, and WriteComponent puts it back.
  std::vector<TLayoutObject> children;
  Instance->GetChildren([&](TComponent* child) { WriteComponent(child, children); }, FRoot);
  // The pointer into the caller's vector may have moved: refresh through FLayout.
  FLayout->Children = std::move(children);
}

// The layout is built in a local object and moved to Out when finished, so a component that fails
// leaves nothing there. csWriting goes off on failure too.
void TWriter::WriteComponent(TComponent* Component, std::vector<TLayoutObject>& Out) {
  TLayoutObject o;
  o.Name = Component->Name();
  o.ClassName = Component->ClassType()->ClassName;
  TLayoutObject* saved = FLayout;
  FLayout = &o;
  Component->FComponentState.Include(csWriting);
  try {
    Component->WriteState(*this);
  } catch (...) {
    Component->FComponentState.Exclude(csWriting);
    FLayout = saved;
    throw;
  }
  Component->FComponentState.Exclude(csWriting);
  FLayout = saved;
  Out.push_back(std::move(o));
}

TLayoutObject TWriter::WriteRootComponent(TComponent* Root) {
  FRoot = Root;
  std::vector<TLayoutObject> out;
  WriteComponent(Root, out);
  return std::move(out.front());
}

// ---------------------------------------------------------------------------------------------

TComponent* ReadComponentFromText(const String& Text, TComponent* Instance) {
  // The reader keeps pointers into layout, so it has to live until the read is over.
  TLayoutObject layout = ParseLayoutText(Text);
  TReader reader;
  return reader.ReadRootComponent(layout, Instance);
}

String WriteComponentToText(TComponent* Root) {
  TWriter writer;
  return LayoutToText(writer.WriteRootComponent(Root));
}

namespace {

// The layouts parsed ahead: a worker parses them in order; each is taken once, by the first read
// of its resource. The worker touches nothing but the resource table (read-only) and its slots.
class TLayoutsAhead {
public:
  // The slots are made in full before the thread starts and the vector is not resized afterwards,
  // so both threads can hold references to its elements.
  explicit TLayoutsAhead(const std::vector<String>& Names) : FSlots(Names.size()) {
    for (size_t I = 0; I < Names.size(); ++I) FSlots[I].Name = Names[I];
    FWorker = std::thread([this] { Work(); });
  }

  // The worker looks at FStopping between layouts, so the join can last as long as one parse. The
  // lock is released first, as the worker needs the mutex to see the flag.
  ~TLayoutsAhead() {
    {
      std::lock_guard<std::mutex> Lock(FMutex);
      FStopping = true;
    }
    FWorker.join();
  }

  // The parsed layout of that resource, once; false when it was not begun or did not parse (the
  // reader then parses the text itself, and meets the same error).
  bool Take(const String& ResName, TLayoutObject& Out) {
    std::unique_lock<std::mutex> Lock(FMutex);
    for (TSlot& Slot : FSlots) {
      if (Slot.State == sTaken || strcasecmp(Slot.Name.c_str(), ResName.c_str()) != 0) continue;
      // Layouts are parsed in order, so this can wait for those ahead of it too. The wait gives up
      // the lock, without which the worker could not store its result.
      FDone.wait(Lock, [&] { return Slot.State == sParsed || Slot.State == sFailed; });
      const bool Parsed = Slot.State == sParsed;
      if (Parsed) Out = std::move(Slot.Layout);
      Slot.State = sTaken;
      Slot.Layout = TLayoutObject();
      return Parsed;
    }
    return false;
  }

  bool AllTaken() {
    std::lock_guard<std::mutex> Lock(FMutex);
    return std::all_of(FSlots.begin(), FSlots.end(), [](const TSlot& S) { return S.State == sTaken; });
  }

private:
  // The worker moves a slot from sWaiting to sParsed or sFailed, and Take moves it on to sTaken.
  // State and Layout are shared under FMutex; Name is fixed before the worker starts.
  enum TState { sWaiting, sParsed, sFailed, sTaken };
  struct TSlot {
    String Name;
    TState State = sWaiting;
    TLayoutObject Layout;
  };

  void Work() {
    for (TSlot& Slot : FSlots) {
      {
        std::lock_guard<std::mutex> Lock(FMutex);
        if (FStopping) break;
      }
      // Parsing runs outside the lock on a local object, so Take can go on with finished slots. An
      // error is swallowed here and becomes sFailed, as does a resource that is not found.
      TLayoutObject Layout;
      bool Parsed = false;
      if (HRSRC res = FindResource(Slot.Name, "RCDATA")) {
        try {
          Layout = ParseLayoutText(
              String(reinterpret_cast<const char*>(LoadResource(res)), static_cast<size_t>(SizeofResource(res))));
          Parsed = true;
        } catch (...) {
        }
      }
      {
        std::lock_guard<std::mutex> Lock(FMutex);
        // A slot nobody waits for any more (taken after a failed start) keeps nothing.
        if (Slot.State == sWaiting) {
          Slot.Layout = std::move(Layout);
          Slot.State = Parsed ? sParsed : sFailed;
        }
      }
      FDone.notify_all();
    }
    // Slots never reached count as failed, so that nobody waits for them.
    {
      std::lock_guard<std::mutex> Lock(FMutex);
      for (TSlot& Slot : FSlots)
        if (Slot.State == sWaiting) Slot.State = sFailed;
    }
    FDone.notify_all();
  }

  std::vector<TSlot> FSlots;
  std::mutex FMutex;
  std::condition_variable FDone;
  bool FStopping = false;
  // Started in the constructor's body, when the mutex, the condition and the slots already exist.
  std::thread FWorker;
};

std::unique_ptr<TLayoutsAhead>& LayoutsAhead() {
  static std::unique_ptr<TLayoutsAhead> Ahead;
  return Ahead;
}

}  // namespace

void BeginParsingLayouts(const std::vector<String>& ResNames) {
  // One batch at a time: while an earlier one has layouts not yet taken, new names are ignored and
  // parsed when read.
  if (LayoutsAhead() || ResNames.empty()) return;
  try {
    LayoutsAhead() = std::make_unique<TLayoutsAhead>(ResNames);
  } catch (const std::system_error&) {
    // No worker: every layout is parsed where it is read.
  }
}

TComponent* ReadComponentRes(const String& ResName, TComponent* Instance) {
  if (std::unique_ptr<TLayoutsAhead>& Ahead = LayoutsAhead()) {
    TLayoutObject Layout;
    const bool Parsed = Ahead->Take(ResName, Layout);
    // After the last slot is taken the batch goes, which joins the worker and lets
    // BeginParsingLayouts start another. Layout has been moved out by then.
    if (Ahead->AllTaken()) Ahead.reset();
    if (Parsed) {
      TReader reader;
      return reader.ReadRootComponent(Layout, Instance);
    }
  }
  // Reached when the layout was not parsed ahead or failed to parse; a parse error is then raised
  // from here.
  HRSRC res = FindResource(ResName, "RCDATA");
  if (!res) throw EResNotFound("Resource " + ResName + " not found");
  String text(reinterpret_cast<const char*>(LoadResource(res)), static_cast<size_t>(SizeofResource(res)));
  return ReadComponentFromText(text, Instance);
}

bool InitInheritedComponent(TComponent* Instance) {
  String name = Instance->ClassType()->ClassName;
  // The layout of a class is the resource named after it. A class without one is no error, and
  // false says that nothing was loaded.
  if (!FindResource(name, "RCDATA")) return false;
  ReadComponentRes(name, Instance);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Lists of strings in layouts

void TStrings::Assign(TPersistent* source) {
  if (auto* strings = dynamic_cast<TStrings*>(source)) {
    Assign(static_cast<const TStrings*>(strings));
    return;
  }
  TPersistent::Assign(source);
}

void TStrings::DefineProperties(TFiler& Filer) {
  // The lines form one list under the name Strings, so a property Lines appears in a layout as
  // Lines.Strings. Reading clears the old lines first, and an empty list is not written at all.
  Filer.DefineProperty(
      "Strings",
      [this](TReader& Reader) {
        Reader.ReadListBegin();
        BeginUpdate();
        try {
          Clear();
          while (!Reader.EndOfList()) Add(Reader.ReadString());
        } catch (...) {
          EndUpdate();
          throw;
        }
        EndUpdate();
        Reader.ReadListEnd();
      },
      [this](TWriter& Writer) {
        Writer.WriteListBegin();
        for (Integer i = 0; i < Count(); ++i) Writer.WriteString(Get(i));
        Writer.WriteListEnd();
      },
      Count() > 0);
}
