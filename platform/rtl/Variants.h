// Variant: a value of one of the class library's variant types, with its conversion and comparison
// rules. Custom variant types (time stamps, decimals) register themselves and are handled through
// their TCustomVariantType.
#pragma once

#include "SysUtils.h"

#include <initializer_list>
#include <memory>
#include <vector>

using TVarType = Word;
constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varSingle = 0x0004;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varCurrency = 0x0006;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varOleStr = 0x0008;
constexpr TVarType varError = 0x000A;
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varVariant = 0x000C;
constexpr TVarType varShortInt = 0x0010;
constexpr TVarType varByte = 0x0011;
constexpr TVarType varWord = 0x0012;
constexpr TVarType varLongWord = 0x0013;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varString = 0x0100;
constexpr TVarType varFirstCustom = 0x010F;
constexpr TVarType varTypeMask = 0x0FFF;
constexpr TVarType varArray = 0x2000;

VC_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError)
VC_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError)
VC_DECLARE_EXCEPTION(EVariantInvalidOpError, EVariantError)
VC_DECLARE_EXCEPTION(EVariantBadIndexError, EVariantError)
VC_DECLARE_EXCEPTION(EVariantInvalidArgError, EVariantError)

// A fixed-point money value: a count of ten-thousandths.
class Currency {
public:
  constexpr Currency() = default;
  // Rounds to four decimals, halves to even.
  explicit Currency(double value);
  static constexpr Currency FromRaw(Int64 raw) {
    Currency c;
    c.FRaw = raw;
    return c;
  }
  constexpr Int64 Raw() const { return FRaw; }
  double ToDouble() const { return static_cast<double>(FRaw) / 10000.0; }
  friend constexpr bool operator==(Currency a, Currency b) { return a.FRaw == b.FRaw; }
  friend constexpr auto operator<=>(Currency a, Currency b) { return a.FRaw <=> b.FRaw; }

private:
  Int64 FRaw = 0;
};

// The value of a custom variant type; each type derives its own.
class TCustomVarValue {
public:
  virtual ~TCustomVarValue() = default;
};

class Variant {
public:
  Variant() = default;
  Variant(bool v) : FType(varBoolean) { FI = v ? -1 : 0; }
  Variant(int8_t v) : FType(varShortInt) { FI = v; }
  Variant(uint8_t v) : FType(varByte) { FI = v; }
  Variant(int16_t v) : FType(varSmallint) { FI = v; }
  Variant(uint16_t v) : FType(varWord) { FI = v; }
  Variant(int32_t v) : FType(varInteger) { FI = v; }
  Variant(uint32_t v) : FType(varLongWord) { FI = v; }
  Variant(int64_t v) : FType(varInt64) { FI = v; }
  Variant(long long v) : Variant(static_cast<int64_t>(v)) {}
  Variant(float v) : FType(varSingle) { FD = v; }
  Variant(double v) : FType(varDouble) { FD = v; }
  Variant(Currency v) : FType(varCurrency) { FI = v.Raw(); }
  Variant(const String& v) : FType(varString), FStr(v) {}
  Variant(const char* v) : FType(varString), FStr(v) {}

  static Variant FromDate(TDateTime value);
  static Variant FromOleStr(const String& value);
  // A value of a registered custom type.
  static Variant FromCustom(TVarType type, std::shared_ptr<const TCustomVarValue> value);

  TVarType VarType() const { return FType; }
  bool IsArray() const { return (FType & varArray) != 0; }

  // Conversions by the class library's rules; EVariantTypeCastError ("Could not convert variant of
  // type (%s) into type (%s)") when there is none, EVariantOverflowError when out of range.
  Integer AsInteger() const;
  Int64 AsInt64() const;
  double AsDouble() const;
  Currency AsCurrency() const;
  TDateTime AsDate() const;
  bool AsBoolean() const;
  String AsString() const;

  // Raw access for the type the variant holds.
  Int64 RawInt() const { return FI; }
  double RawDouble() const { return FD; }
  const String& RawString() const { return FStr; }
  const TCustomVarValue* CustomValue() const { return FCustom.get(); }

  // Arrays: bounds per dimension (the system uses one dimension; more are allowed).
  Integer DimCount() const;
  Integer LowBound(Integer Dim) const;   // Dim counts from 1
  Integer HighBound(Integer Dim) const;
  Variant GetElement(std::initializer_list<Integer> Indexes) const;
  void PutElement(std::initializer_list<Integer> Indexes, const Variant& Value);
  Variant operator[](Integer Index) const { return GetElement({Index}); }

  friend bool operator==(const Variant& a, const Variant& b);
  friend bool operator<(const Variant& a, const Variant& b);
  friend bool operator>(const Variant& a, const Variant& b) { return b < a; }
  friend bool operator<=(const Variant& a, const Variant& b) { return !(b < a); }
  friend bool operator>=(const Variant& a, const Variant& b) { return !(a < b); }

private:
  friend Variant Null();
  friend Variant VarArrayCreate(std::initializer_list<std::pair<Integer, Integer>> Bounds, TVarType ElemType);
  struct ArrayData {
    std::vector<std::pair<Integer, Integer>> Bounds;
    std::vector<Variant> Elements;
  };
  size_t Offset(std::initializer_list<Integer> Indexes) const;

  TVarType FType = varEmpty;
  Int64 FI = 0;
  double FD = 0;
  String FStr;
  std::shared_ptr<ArrayData> FArray;  // shared until written (copies keep their own values)
  std::shared_ptr<const TCustomVarValue> FCustom;
};

Variant Null();
Variant Unassigned();

// A custom variant type: conversions to and from the built-in types and comparison. Registering
// gives it its type code; its lifetime is the program's (or the test's).
class TCustomVariantType {
public:
  TCustomVariantType();
  virtual ~TCustomVariantType();
  TCustomVariantType(const TCustomVariantType&) = delete;
  TCustomVariantType& operator=(const TCustomVariantType&) = delete;

  TVarType VarType() const { return FVarType; }
  // Converts Source (of this type) into a variant of AVarType (a built-in type).
  virtual Variant CastTo(const Variant& Source, TVarType AVarType) const = 0;
  // Converts Source (a built-in type) into this type.
  virtual Variant CastFrom(const Variant& Source) const = 0;
  // Compares two values of which at least one is of this type: -1, 0 or 1.
  virtual int Compare(const Variant& Left, const Variant& Right) const;
  virtual bool IsNumeric() const { return false; }
  virtual String TypeName() const = 0;

private:
  TVarType FVarType;
};

TCustomVariantType* FindCustomVariantType(TVarType AVarType);

enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

inline TVarType VarType(const Variant& V) { return V.VarType(); }
bool VarIsNull(const Variant& V);
bool VarIsEmpty(const Variant& V);
bool VarIsClear(const Variant& V);
bool VarIsNumeric(const Variant& V);
bool VarIsOrdinal(const Variant& V);
bool VarIsFloat(const Variant& V);
bool VarIsStr(const Variant& V);
bool VarIsArray(const Variant& V);
bool VarIsCustom(const Variant& V);
bool VarIsType(const Variant& V, TVarType AVarType);
String VarTypeAsText(TVarType AVarType);
// Null and Empty give the empty text.
String VarToStr(const Variant& V);
String VarToStrDef(const Variant& V, const String& Default);
TDateTime VarToDateTime(const Variant& V);
Variant VarFromDateTime(TDateTime DateTime);
Variant VarAsType(const Variant& V, TVarType AVarType);
// Null and Empty are equal only to themselves and unordered against other values.
TVariantRelationship VarCompareValue(const Variant& A, const Variant& B);
bool VarSameValue(const Variant& A, const Variant& B);
// The array of those bounds with elements of ElemType (varVariant: variants), initialised empty
// (or zero for the other element types).
Variant VarArrayCreate(std::initializer_list<std::pair<Integer, Integer>> Bounds, TVarType ElemType);
Variant VarArrayOf(std::initializer_list<Variant> Values);
Integer VarArrayDimCount(const Variant& A);
Integer VarArrayLowBound(const Variant& A, Integer Dim);
Integer VarArrayHighBound(const Variant& A, Integer Dim);
