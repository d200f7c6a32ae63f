// The editors' rules for comparing and classifying variant values, and a compact tagged binary
// format for writing variants to a stream and reading them back.
#pragma once

#include "Classes.h"
#include "Variants.h"

#include <vector>

// Not a strict weak order (a conversion error answers -1 both ways): never a sort comparator.
int VariantOrder(const Variant& V1, const Variant& V2);
int CompareVariantArrays(const Variant& V1, const Variant& V2);
int CompareScalarVariants(const Variant& V1, const Variant& V2);
bool VariantsEqual(const Variant& V1, const Variant& V2);
bool SameVariantValue(const Variant& V1, const Variant& V2);
bool VariantIsDateTime(const Variant& V);
bool VariantIsNumber(const Variant& V);
bool VariantIsBlank(const Variant& V);

// Arrays nest at most this deep in a stream; deeper data is refused as a read error, and a deeper
// value as a write error before anything is written.
constexpr int MaxTaggedVariantNesting = 32;

// EWriteError "Stream write error" for an array of other than one dimension, deeper nesting than
// the reader takes, or a value without a text form.
void WriteTaggedVariant(TStream* AStream, const Variant& Value);
// EReadError "Stream read error" for an unknown tag, a short stream, a count larger than the bytes
// left or nesting beyond MaxTaggedVariantNesting.
Variant ReadTaggedVariant(TStream* AStream);

// Plain typed fields, little-endian.
Byte ReadByteValue(TStream* AStream);
void WriteByteValue(TStream* AStream, Byte Value);
int16_t ReadInt16Value(TStream* AStream);
void WriteInt16Value(TStream* AStream, int16_t Value);
Word ReadUInt16Value(TStream* AStream);
void WriteUInt16Value(TStream* AStream, Word Value);
Integer ReadInt32Value(TStream* AStream);
void WriteInt32Value(TStream* AStream, Integer Value);
Int64 ReadInt64Value(TStream* AStream);
void WriteInt64Value(TStream* AStream, Int64 Value);
Currency ReadCurrencyValue(TStream* AStream);
void WriteCurrencyValue(TStream* AStream, Currency Value);
TDateTime ReadDateTimeValue(TStream* AStream);
void WriteDateTimeValue(TStream* AStream, TDateTime Value);
// The 10-byte x87 extended layout; every double comes back exactly, values beyond the double range
// read as infinities.
double ReadExtendedValue(TStream* AStream);
void WriteExtendedValue(TStream* AStream, double Value);
// A 4-byte byte count, then the bytes.
String ReadLengthPrefixedText(TStream* AStream);
void WriteLengthPrefixedText(TStream* AStream, const String& Value);
// A 4-byte count of UTF-16 code units, then the units; the text is UTF-8 in memory.
String ReadLengthPrefixedWideText(TStream* AStream);
void WriteLengthPrefixedWideText(TStream* AStream, const String& Value);

// UTF-8 text as UTF-16 code units; a malformed sequence becomes U+FFFD.
std::vector<uint16_t> TextToWideUnits(const String& text);

// The 10-byte extended layout of a double and back, by bits.
void DoubleToExtendedBytes(double Value, Byte Bytes[10]);
double ExtendedBytesToDouble(const Byte Bytes[10]);
