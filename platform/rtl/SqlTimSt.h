// The database time stamp: a 16-byte record of date and time fields, and its registered custom
// variant type, which converts to and from dates and texts.
#pragma once

#include "Variants.h"

struct TSQLTimeStamp {
  int16_t Year = 0;
  Word Month = 0;
  Word Day = 0;
  Word Hour = 0;
  Word Minute = 0;
  Word Second = 0;
  Cardinal Fractions = 0;  // milliseconds
};
static_assert(sizeof(TSQLTimeStamp) == 16, "stored records keep the 16-byte layout");

// The type code of the time-stamp variants (registered on first use).
TVarType VarSQLTimeStamp();
Variant VarSQLTimeStampCreate(const TSQLTimeStamp& Value);
// The time stamp a variant holds, or the one its date converts to.
TSQLTimeStamp VarToSQLTimeStamp(const Variant& V);

// EConvertError for a record that is not a valid date and time.
TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& Value);
TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime Value);
