// The binary-coded decimal: a 34-byte record of up to 64 decimal digits, and its registered custom
// variant type, numeric, which converts to and from texts and doubles.
#pragma once

#include "Variants.h"

struct TBcd {
  Byte Precision = 0;          // digits held
  Byte SignSpecialPlaces = 0;  // bit 7: negative; bits 0-5: digits after the decimal point
  Byte Fraction[32] = {};      // two digits a byte, the high nibble first
};
static_assert(sizeof(TBcd) == 34, "stored records keep the 34-byte layout");

TVarType VarFMTBcd();  // registered on first use
Variant VarFMTBcdCreate(const TBcd& Value);
TBcd VarToBcd(const Variant& V);

// Texts use the decimal separator; EConvertError for a text that is no decimal number or has
// more than 64 digits.
bool TryStrToBcd(const String& Text, TBcd& Value);
TBcd StrToBcd(const String& Text);
String BcdToStr(const TBcd& Value);
TBcd DoubleToBcd(double Value);
double BcdToDouble(const TBcd& Value);
// -1, 0 or 1.
int BcdCompare(const TBcd& A, const TBcd& B);
