// The run-time library's float conversions in extended precision (long double, 80 bits here),
// for the editors that compute in it.
#pragma once

#include "SysUtils.h"

// Extended precision (long double) forms. The decimal separator is the caller's (the locale's).
// TextToFloat takes blanks around a sign, digits with at most one separator and an optional
// exponent; a result out of the extended range does not convert.
bool TextToFloat(const String& s, long double& value, char decimalSeparator = '.');
enum TFloatFormat { ffGeneral, ffExponent, ffFixed };
// Precision is the count of significant digits (1 to 18). ffGeneral: the shortest text, in
// scientific notation when the integer digits exceed Precision or the value is below 0.00001,
// Digits the least exponent digits; ffExponent: d.ddd...E+dddd with Digits (0 to 4) the least
// exponent digits; ffFixed: Digits decimals (0 to 18), scientific when the integer digits exceed
// Precision. Infinities and NaN give "INF", "-INF" and "NAN".
String FloatToStrF(long double value, TFloatFormat format, Integer precision, Integer digits,
                   char decimalSeparator = '.');
// Formats by a picture of up to three sections (positive;negative;zero): "0" a digit always shown,
// "#" a digit shown when significant, the first "." the decimal point, "," anywhere among the
// digits groups the integer digits by thousands, "E+", "E-", "e+" and "e-" with following "0"s an
// exponent, quoted text and every other character literal. The negative section gets no sign of its
// own; a single section puts "-" before negative values. An empty picture formats as general with
// 15 digits.
String FormatFloat(const String& format, long double value, char decimalSeparator = '.',
                   char thousandSeparator = ',');
