// Small base classes and routines the whole control library stands on.
#pragma once

#include "Nls.h"
#include "System.h"

// A resource string: its identifier and the text the program ships with.
struct TResStringRec {
  const char* Identifier;
  const char* Text;
};
// The text of a resource string: the replacement registered for it, else the shipped text.
String ResolveResString(const TResStringRec& rec);
// Registers a replacement text for a resource string (translations); an empty text removes it.
void ReplaceResString(const TResStringRec& rec, const String& text);

// The text before the first "|", or the whole text.
String DisplayPartOf(const String& text);
// The platform's locale information text, or the default when the platform has none.
String GetLocaleText(LCID locale, LCTYPE infoType, const String& defaultValue);

// Character steps over UTF-8 sequences; positions are 1-based byte positions.
const char* CharPtrAt(const String& text, Integer position);
// Byte length of the character at the position (0 at or past the end).
Integer CharByteCountAt(const String& text, Integer position);
Integer NextCharPos(const String& text, Integer position);
// The position of the character before the one at position (1 at the start).
Integer PrevCharPos(const String& text, Integer position);

// The midpoint of two integers, taken toward minus infinity.
Integer RangeMiddle(Integer a, Integer b);
// 1 for a value of 0 or more, else -1.
Integer SignOfValue(double value);

void ZeroFill(void* dest, size_t count);
void CopyBytes(const void* source, void* dest, size_t count);
// Offsets of 0 or less count as 0.
void CopyBytesAt(const void* source, void* dest, Integer sourceOffset, Integer count, Integer destOffset);
Byte ReadByteAt(const void* address, Integer offset);
void WriteByteAt(void* address, Integer offset, Byte value);
