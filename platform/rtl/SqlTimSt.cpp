/*
 * Makes the time-stamp record a custom variant type and converts it to and from TDateTime. Casts
 * and comparisons pass through TDateTime, so the two conversion functions at the end hold the
 * rules on valid fields. One type object, made on first use, supplies the code that marks such
 * variants.
 */
#include "SqlTimSt.h"

#include "DateUtils.h"

#include <cmath>

namespace {

struct TSQLTimeStampValue : TCustomVarValue {
  explicit TSQLTimeStampValue(const TSQLTimeStamp& v) : Value(v) {}
  TSQLTimeStamp Value;
};

class TSQLTimeStampVariantType : public TCustomVariantType {
public:
  Variant CastTo(const Variant& Source, TVarType AVarType) const override {
    TDateTime date = SQLTimeStampToDateTime(Stamp(Source));
    return VarAsType(Variant::FromDate(date), AVarType);
  }
  Variant CastFrom(const Variant& Source) const override {
    return VarSQLTimeStampCreate(DateTimeToSQLTimeStamp(VarToDateTime(Source)));
  }
  int Compare(const Variant& Left, const Variant& Right) const override {
    double a = VarToDateTime(Left), b = VarToDateTime(Right);
    return a < b ? -1 : a > b ? 1 : 0;
  }
  String TypeName() const override { return "SQLTimeStamp"; }

  static const TSQLTimeStamp& Stamp(const Variant& V) {
    // The cast is unchecked: V must hold this type, as VarToSQLTimeStamp tests first. The
    // reference points into the variant's value.
    return static_cast<const TSQLTimeStampValue*>(V.CustomValue())->Value;
  }
};

TSQLTimeStampVariantType& SQLTimeStampType() {
  static TSQLTimeStampVariantType type;
  return type;
}

}  // namespace

TVarType VarSQLTimeStamp() { return SQLTimeStampType().VarType(); }

Variant VarSQLTimeStampCreate(const TSQLTimeStamp& Value) {
  return Variant::FromCustom(VarSQLTimeStamp(), std::make_shared<TSQLTimeStampValue>(Value));
}

TSQLTimeStamp VarToSQLTimeStamp(const Variant& V) {
  if (V.VarType() == VarSQLTimeStamp()) return TSQLTimeStampVariantType::Stamp(V);
  return DateTimeToSQLTimeStamp(VarToDateTime(V));
}

TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& Value) {
  TDateTime date, time;
  // The range tests come before the casts to Word, which would wrap: a Fractions of 65536 would
  // pass as 0.
  if (Value.Year < 1 || Value.Fractions > 999 ||
      !TryEncodeDate(static_cast<Word>(Value.Year), Value.Month, Value.Day, date) ||
      !TryEncodeTime(Value.Hour, Value.Minute, Value.Second, static_cast<Word>(Value.Fractions), time))
    throw EConvertError("Invalid argument to date encode");
  // Before day 0 the time still counts away from zero: day -1 at 06:00 is -1 - 0.25 = -1.25, not
  // -0.75.
  return date >= 0 ? date + time : date - time;
}

TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime Value) {
  TSQLTimeStamp r;
  Word y, mo, d, h, mi, s, ms;
  DecodeDateTime(Value, y, mo, d, h, mi, s, ms);
  r.Year = static_cast<int16_t>(y);
  r.Month = mo;
  r.Day = d;
  r.Hour = h;
  r.Minute = mi;
  r.Second = s;
  r.Fractions = ms;
  return r;
}
