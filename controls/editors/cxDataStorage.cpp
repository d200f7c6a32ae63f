/*
 * Converts, compares, streams and frees raw memory cells according to the kind of value they hold,
 * and keeps the list of known kinds. A kind object has no data of its own: what it works on lives
 * in the cell passed to each call. Comparison first turns both cell pointers into raw values and
 * then orders those. Default streaming and display text go through a variant, and a kind overrides
 * them where it has a more direct form. InitializecxDataStorage fills the list;
 * FinalizecxDataStorage empties and frees it, but not the static kind objects.
 */
#include "cxDataStorage.h"

#include "DateUtils.h"
#include "FMTBcd.h"
#include "SqlTimSt.h"
#include "cxVariants.h"

// The instance is built on the first call, and its address is the kind's identity: the list finds
// and removes kinds by comparing these pointers.
#define VC_VALUE_TYPE_CLASS(Name)          \
  const TcxValueType* Name::Class() {      \
    static const Name instance;            \
    return &instance;                      \
  }

// The base kind has an object too, but StartUpKinds leaves it out, so start-up does not register
// it.
VC_VALUE_TYPE_CLASS(TcxValueType)
VC_VALUE_TYPE_CLASS(TcxStringValueType)
VC_VALUE_TYPE_CLASS(TcxWideStringValueType)
VC_VALUE_TYPE_CLASS(TcxSmallintValueType)
VC_VALUE_TYPE_CLASS(TcxIntegerValueType)
VC_VALUE_TYPE_CLASS(TcxWordValueType)
VC_VALUE_TYPE_CLASS(TcxBooleanValueType)
VC_VALUE_TYPE_CLASS(TcxFloatValueType)
VC_VALUE_TYPE_CLASS(TcxCurrencyValueType)
VC_VALUE_TYPE_CLASS(TcxDateTimeValueType)
VC_VALUE_TYPE_CLASS(TcxLargeIntValueType)
VC_VALUE_TYPE_CLASS(TcxFMTBcdValueType)
VC_VALUE_TYPE_CLASS(TcxSQLTimeStampValueType)
VC_VALUE_TYPE_CLASS(TcxVariantValueType)
VC_VALUE_TYPE_CLASS(TcxObjectValueType)

namespace {

// Needs only operator< of T, so the same helper orders numbers, addresses and vectors of UTF-16
// units, and answers exactly -1, 0 or 1.
template <class T>
int Order(T a, T b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

// Gives the pointer inside the cell by reference, so that StoreText and ReleaseText can change
// what the cell points to.
String*& TextRef(void* TextCell) { return *static_cast<String**>(TextCell); }
// The const overload hands out a copy of the pointer, so reading can neither allocate a text nor
// alter the cell.
const String* TextRef(const void* TextCell) { return *static_cast<String* const*>(TextCell); }

}  // namespace

// ---- base ----

int TcxValueType::CompareStored(const void* A, const void* B) const {
  // Each call may replace the local pointer: a kind built on TcxReferenceValueType swaps the cell
  // address for the address of the value, or null if it is missing. Without this step its
  // CompareRawValues would take the cell itself for the value.
  PrepareCompareBuffer(A);
  PrepareCompareBuffer(B);
  return CompareRawValues(A, B);
}

void TcxValueType::ReleaseText(void* TextCell) const {
  // Deleting null does nothing, so an empty text cell may be released too. Clearing the pointer
  // afterwards lets the cell be released again or refilled by StoreText.
  delete TextRef(TextCell);
  TextRef(TextCell) = nullptr;
}

String TcxValueType::DefaultDisplayText(const void* Cell) const {
  // A value whose conversion to text is refused shows as an empty text instead of raising;
  // exceptions of other types still reach the caller.
  try {
    return VarToStr(StoredToVariant(Cell));
  } catch (EVariantTypeCastError&) {
    return String();
  }
}

String TcxValueType::TextOfTextBuffer(const void* TextCell) const {
  // An empty text cell reads as an empty text, so WriteText streams both in the same way.
  const String* text = TextRef(TextCell);
  return text ? *text : String();
}

// Serves kinds without a stream form of their own, such as the decimal, timestamp and variant
// kinds: what is read goes through the kind's own VariantToStored.
void TcxValueType::ReadStored(void* Cell, TStream* AStream) const { VariantToStored(Cell, ReadTaggedVariant(AStream)); }

void TcxValueType::ReadText(void* TextCell, TStream* AStream) const { StoreText(TextCell, ReadLengthPrefixedText(AStream)); }

void TcxValueType::StoreText(void* TextCell, const String& Text) const {
  String*& text = TextRef(TextCell);
  // The cell must be null or hold a text made here, since this test trusts whatever pointer it
  // finds. Later calls reuse the same heap text and replace only its contents.
  if (!text) text = new String();
  *text = Text;
}

void TcxValueType::WriteStored(const void* Cell, TStream* AStream) const { WriteTaggedVariant(AStream, StoredToVariant(Cell)); }

void TcxValueType::WriteText(const void* TextCell, TStream* AStream) const {
  WriteLengthPrefixedText(AStream, TextOfTextBuffer(TextCell));
}

// Cuts the prefix and the suffix off the class name: TcxWideStringValueType becomes WideString,
// and TcxValueType loses both parts and gives an empty text.
String TcxValueType::TypeDisplayName() const {
  String name = ClassName();
  if (name.rfind("Tcx", 0) == 0) name.erase(0, 3);
  const String suffix = "ValueType";
  // The length test comes first because the sizes are unsigned: for a name of 3 characters, 3 - 9
  // would wrap to a huge position and compare would throw.
  if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    name.erase(name.size() - suffix.size());
  return name;
}

// Fallback for a kind without an ordering of its own. It uses RawToVariant, not StoredToVariant,
// because a raw value need not be a cell.
int TcxValueType::CompareRawValues(const void* A, const void* B) const {
  return VariantOrder(RawToVariant(A), RawToVariant(B));
}

bool TcxValueType::CoerceVariant(Variant& Value) const {
  // Null passes unchanged for every kind, and a kind whose code is varVariant takes any value as
  // it is, so neither case is converted.
  if (VarIsNull(Value) || VariantTypeCode() == varVariant) return true;
  try {
    // The assignment happens only once the conversion has succeeded, so after a false result Value
    // still holds what the caller passed.
    Value = VarAsType(Value, VariantTypeCode());
    return true;
  } catch (EVariantError&) {
    return false;
  } catch (EConvertError&) {  // the decimal type's refusal of a text that is no number
    return false;
  }
}

// ---- strings ----

Variant TcxStringValueType::StoredToVariant(const void* Cell) const {
  const String* s = Held(Cell);
  return s ? Variant(*s) : Null();
}

void TcxStringValueType::VariantToStored(void* Cell, const Variant& Value) const {
  // Null and unassigned variants free the text and make the value missing. An empty text is not
  // missing: it is kept as a heap text of length zero.
  if (VarIsNull(Value) || VarIsEmpty(Value))
    ReleaseStored(Cell);
  else
    Stored(Cell) = VarToStr(Value);
}

// Stored creates the heap text if the cell has none, so after a read the cell holds a text even
// when that text is empty.
void TcxStringValueType::ReadStored(void* Cell, TStream* AStream) const { Stored(Cell) = ReadLengthPrefixedText(AStream); }

void TcxStringValueType::WriteStored(const void* Cell, TStream* AStream) const {
  const String* s = Held(Cell);
  // A missing value has no mark of its own in the stream; it is written as an empty text and comes
  // back as one.
  WriteLengthPrefixedText(AStream, s ? *s : String());
}

// compare may return any positive or negative number; ordering it against 0 brings it down to -1,
// 0 or 1.
int TcxStringValueType::CompareHeld(const String& A, const String& B) const { return Order(A.compare(B), 0); }

Variant TcxWideStringValueType::StoredToVariant(const void* Cell) const {
  const String* s = Held(Cell);
  return s ? Variant::FromOleStr(*s) : Null();
}

// By UTF-16 code units, as wide texts order: a character above U+FFFF comes before U+E000..U+FFFF.
int TcxWideStringValueType::CompareHeld(const String& A, const String& B) const {
  // Vectors compare unit by unit, and one that is the start of the other comes first. U+10000
  // becomes D800 DC00, and D800 is less than E000, which gives the order described above.
  std::vector<uint16_t> a = TextToWideUnits(A), b = TextToWideUnits(B);
  return Order(a, b);
}

void TcxWideStringValueType::ReadStored(void* Cell, TStream* AStream) const {
  Stored(Cell) = ReadLengthPrefixedWideText(AStream);
}

void TcxWideStringValueType::WriteStored(const void* Cell, TStream* AStream) const {
  WriteLengthPrefixedWideText(AStream, VarToStr(StoredToVariant(Cell)));
}

// ---- fixed kinds ----

Variant TcxSmallintValueType::StoredToVariant(const void* Cell) const { return Variant(Get(Cell)); }
// The conversion runs before Put, so a value that VarAsType refuses raises while the cell is still
// unchanged. The integer and word kinds work the same way.
void TcxSmallintValueType::VariantToStored(void* Cell, const Variant& Value) const {
  Put(Cell, static_cast<int16_t>(VarAsType(Value, varSmallint).RawInt()));
}
void TcxSmallintValueType::ReadStored(void* Cell, TStream* AStream) const { Put(Cell, ReadInt16Value(AStream)); }
void TcxSmallintValueType::WriteStored(const void* Cell, TStream* AStream) const { WriteInt16Value(AStream, Get(Cell)); }
// Both operands widen to int, so the difference cannot overflow: -32768 against 32767 gives
// -65535. Callers may use only the sign, not the size.
int TcxSmallintValueType::CompareRawValues(const void* A, const void* B) const { return Get(A) - Get(B); }

Variant TcxIntegerValueType::StoredToVariant(const void* Cell) const { return Variant(Get(Cell)); }
void TcxIntegerValueType::VariantToStored(void* Cell, const Variant& Value) const {
  Put(Cell, static_cast<Integer>(VarAsType(Value, varInteger).RawInt()));
}
void TcxIntegerValueType::ReadStored(void* Cell, TStream* AStream) const { Put(Cell, ReadInt32Value(AStream)); }
void TcxIntegerValueType::WriteStored(const void* Cell, TStream* AStream) const { WriteInt32Value(AStream, Get(Cell)); }
// The sign of the comparison: a difference would overflow at the ends of the range.
int TcxIntegerValueType::CompareRawValues(const void* A, const void* B) const { return Order(Get(A), Get(B)); }

Variant TcxWordValueType::StoredToVariant(const void* Cell) const { return Variant(Get(Cell)); }
void TcxWordValueType::VariantToStored(void* Cell, const Variant& Value) const {
  Put(Cell, static_cast<Word>(VarAsType(Value, varWord).RawInt()));
}
void TcxWordValueType::ReadStored(void* Cell, TStream* AStream) const { Put(Cell, ReadUInt16Value(AStream)); }
void TcxWordValueType::WriteStored(const void* Cell, TStream* AStream) const { WriteUInt16Value(AStream, Get(Cell)); }
// Word operands widen to int as well, so 0 against 65535 gives -65535 and does not wrap round to
// 1.
int TcxWordValueType::CompareRawValues(const void* A, const void* B) const { return Get(A) - Get(B); }

// Any non-zero byte counts as true here and in the display text, while VariantToStored puts only 1
// or 0.
Variant TcxBooleanValueType::StoredToVariant(const void* Cell) const { return Variant(Get(Cell) != 0); }
void TcxBooleanValueType::VariantToStored(void* Cell, const Variant& Value) const { Put(Cell, Value.AsBoolean() ? 1 : 0); }
void TcxBooleanValueType::ReadStored(void* Cell, TStream* AStream) const { Put(Cell, ReadByteValue(AStream)); }
void TcxBooleanValueType::WriteStored(const void* Cell, TStream* AStream) const { WriteByteValue(AStream, Get(Cell)); }
int TcxBooleanValueType::CompareRawValues(const void* A, const void* B) const { return Get(A) - Get(B); }
String TcxBooleanValueType::DefaultDisplayText(const void* Cell) const { return Get(Cell) ? "True" : "False"; }

Variant TcxFloatValueType::StoredToVariant(const void* Cell) const { return Variant(Get(Cell)); }
void TcxFloatValueType::VariantToStored(void* Cell, const Variant& Value) const { Put(Cell, Value.AsDouble()); }
void TcxFloatValueType::ReadStored(void* Cell, TStream* AStream) const { Put(Cell, ReadExtendedValue(AStream)); }
void TcxFloatValueType::WriteStored(const void* Cell, TStream* AStream) const { WriteExtendedValue(AStream, Get(Cell)); }
int TcxFloatValueType::CompareRawValues(const void* A, const void* B) const { return Order(Get(A), Get(B)); }

// The cell keeps the raw integer of a Currency, so it has to pass through FromRaw; handing the
// bare integer to a variant would give a different value.
Variant TcxCurrencyValueType::StoredToVariant(const void* Cell) const { return Variant(Currency::FromRaw(Get(Cell))); }
void TcxCurrencyValueType::VariantToStored(void* Cell, const Variant& Value) const { Put(Cell, Value.AsCurrency().Raw()); }
void TcxCurrencyValueType::ReadStored(void* Cell, TStream* AStream) const { Put(Cell, ReadCurrencyValue(AStream).Raw()); }
void TcxCurrencyValueType::WriteStored(const void* Cell, TStream* AStream) const {
  WriteCurrencyValue(AStream, Currency::FromRaw(Get(Cell)));
}
int TcxCurrencyValueType::CompareRawValues(const void* A, const void* B) const { return Order(Get(A), Get(B)); }

Variant TcxDateTimeValueType::StoredToVariant(const void* Cell) const { return Variant::FromDate(Get(Cell)); }
void TcxDateTimeValueType::VariantToStored(void* Cell, const Variant& Value) const { Put(Cell, VarToDateTime(Value)); }
void TcxDateTimeValueType::ReadStored(void* Cell, TStream* AStream) const { Put(Cell, ReadDateTimeValue(AStream)); }
void TcxDateTimeValueType::WriteStored(const void* Cell, TStream* AStream) const { WriteDateTimeValue(AStream, Get(Cell)); }
int TcxDateTimeValueType::CompareRawValues(const void* A, const void* B) const { return Order(Get(A), Get(B)); }
String TcxDateTimeValueType::DefaultDisplayText(const void* Cell) const {
  try {
    return VarToStr(StoredToVariant(Cell));
  } catch (EVariantTypeCastError&) {
    // When the variant route is refused, the number in the cell is formatted directly, so a date
    // still gets a text where the base method would give an empty one.
    return DateTimeToStr(Get(Cell));
  }
}

Variant TcxLargeIntValueType::StoredToVariant(const void* Cell) const { return Variant(Get(Cell)); }
void TcxLargeIntValueType::VariantToStored(void* Cell, const Variant& Value) const { Put(Cell, Value.AsInt64()); }
void TcxLargeIntValueType::ReadStored(void* Cell, TStream* AStream) const { Put(Cell, ReadInt64Value(AStream)); }
void TcxLargeIntValueType::WriteStored(const void* Cell, TStream* AStream) const { WriteInt64Value(AStream, Get(Cell)); }
int TcxLargeIntValueType::CompareRawValues(const void* A, const void* B) const { return Order(Get(A), Get(B)); }

// ---- records of the custom variant types ----

Variant TcxFMTBcdValueType::StoredToVariant(const void* Cell) const {
  // The record lies in the cell itself, with no heap reference, so nothing has to be released.
  return VarFMTBcdCreate(*static_cast<const TBcd*>(Cell));
}
void TcxFMTBcdValueType::VariantToStored(void* Cell, const Variant& Value) const {
  *static_cast<TBcd*>(Cell) = VarToBcd(Value);
}
int TcxFMTBcdValueType::CompareRawValues(const void* A, const void* B) const {
  return BcdCompare(*static_cast<const TBcd*>(A), *static_cast<const TBcd*>(B));
}
String TcxFMTBcdValueType::DefaultDisplayText(const void* Cell) const { return BcdToStr(*static_cast<const TBcd*>(Cell)); }
TVarType TcxFMTBcdValueType::VariantTypeCode() const { return VarFMTBcd(); }

Variant TcxSQLTimeStampValueType::StoredToVariant(const void* Cell) const {
  return VarSQLTimeStampCreate(*static_cast<const TSQLTimeStamp*>(Cell));
}
void TcxSQLTimeStampValueType::VariantToStored(void* Cell, const Variant& Value) const {
  *static_cast<TSQLTimeStamp*>(Cell) = VarToSQLTimeStamp(Value);
}
int TcxSQLTimeStampValueType::CompareRawValues(const void* A, const void* B) const {
  const auto& a = *static_cast<const TSQLTimeStamp*>(A);
  const auto& b = *static_cast<const TSQLTimeStamp*>(B);
  // Fields are tried from the largest unit down and the first difference decides: 31 January
  // against 1 February of one year gives -1 at Month, and Day is not looked at.
  if (int c = Order(a.Year, b.Year)) return c;
  if (int c = Order(a.Month, b.Month)) return c;
  if (int c = Order(a.Day, b.Day)) return c;
  if (int c = Order(a.Hour, b.Hour)) return c;
  if (int c = Order(a.Minute, b.Minute)) return c;
  if (int c = Order(a.Second, b.Second)) return c;
  return Order(a.Fractions, b.Fractions);
}
TVarType TcxSQLTimeStampValueType::VariantTypeCode() const { return VarSQLTimeStamp(); }

// ---- variants and objects ----

Variant TcxVariantValueType::StoredToVariant(const void* Cell) const {
  const Variant* v = Held(Cell);
  return v ? *v : Null();
}
// Null gets no special treatment: it is held as a heap variant, so the cell is not missing,
// although StoredToVariant gives Null for both. In a comparison the missing cell comes first.
void TcxVariantValueType::VariantToStored(void* Cell, const Variant& Value) const { Stored(Cell) = Value; }
int TcxVariantValueType::CompareHeld(const Variant& A, const Variant& B) const { return VariantOrder(A, B); }

void TcxObjectValueType::ReleaseStored(void* Cell) const {
  TObject*& object = *static_cast<TObject**>(Cell);
  // The cell owns the object, so it is destroyed here; clearing the reference keeps a second
  // release from deleting it again.
  delete object;
  object = nullptr;
}
// The reference as a number (64 bits wide here).
Variant TcxObjectValueType::StoredToVariant(const void* Cell) const {
  return Variant(static_cast<Int64>(reinterpret_cast<intptr_t>(*static_cast<TObject* const*>(Cell))));
}
// Orders by address, so 0 means the same object or two empty references, never equal contents. A
// and B are still cell addresses here, because this kind keeps the base PrepareCompareBuffer.
int TcxObjectValueType::CompareRawValues(const void* A, const void* B) const {
  return Order(reinterpret_cast<uintptr_t>(*static_cast<TObject* const*>(A)),
               reinterpret_cast<uintptr_t>(*static_cast<TObject* const*>(B)));
}

// ---- the list ----

void TcxValueTypeClassList::RegisterType(TcxValueTypeClass AValueTypeClass) {
  // A kind already present keeps its place, so running the start-up twice adds nothing.
  if (std::find(FItems.begin(), FItems.end(), AValueTypeClass) == FItems.end()) FItems.push_back(AValueTypeClass);
}

void TcxValueTypeClassList::UnregisterType(TcxValueTypeClass AValueTypeClass) {
  auto it = std::find(FItems.begin(), FItems.end(), AValueTypeClass);
  // An unknown kind is ignored; removing a known one moves the later ones down by one index.
  if (it != FItems.end()) FItems.erase(it);
}

namespace {

// The owning pointer is returned by reference so that ValueTypeClassList can fill it and
// FinalizecxDataStorage can reset it.
std::unique_ptr<TcxValueTypeClassList>& TheList() {
  static std::unique_ptr<TcxValueTypeClassList> list;
  return list;
}

std::vector<TcxValueTypeClass> StartUpKinds() {
  // Registration follows this order, and so do the indexes in a list that was empty before.
  return {TcxStringValueType::Class(),   TcxWideStringValueType::Class(), TcxSmallintValueType::Class(),
          TcxIntegerValueType::Class(),  TcxWordValueType::Class(),       TcxBooleanValueType::Class(),
          TcxFloatValueType::Class(),    TcxCurrencyValueType::Class(),   TcxDateTimeValueType::Class(),
          TcxLargeIntValueType::Class(), TcxFMTBcdValueType::Class(),     TcxSQLTimeStampValueType::Class(),
          TcxVariantValueType::Class(),  TcxObjectValueType::Class()};
}

}  // namespace

TcxValueTypeClassList* ValueTypeClassList() {
  auto& list = TheList();
  // Tested on every call, so a call after FinalizecxDataStorage makes a new, empty list. Pointers
  // obtained before that are no longer valid.
  if (!list) list = std::make_unique<TcxValueTypeClassList>();
  return list.get();
}

void InitializecxDataStorage() {
  for (TcxValueTypeClass kind : StartUpKinds()) ValueTypeClassList()->RegisterType(kind);
}

void FinalizecxDataStorage() {
  std::vector<TcxValueTypeClass> kinds = StartUpKinds();
  // Removes the kinds in reverse order of registration. The reset has to come last, since reaching
  // the list through ValueTypeClassList afterwards would create it again; it also drops kinds
  // registered by others.
  for (auto it = kinds.rbegin(); it != kinds.rend(); ++it) ValueTypeClassList()->UnregisterType(*it);
  TheList().reset();
}
