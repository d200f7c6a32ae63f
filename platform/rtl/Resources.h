// Resources embedded into the program at build time, found by type and name (case-insensitive),
// as a program finds the entries of its resource section.
#pragma once

#include "System.h"

#include <cstddef>
#include <vector>

struct TResourceEntry {
  const char* Type;
  const char* Name;
  const uint8_t* Data;
  uint64_t Size;
};

using HRSRC = const TResourceEntry*;

// The entry of that type and name, or null. A numeric identifier is looked up by its decimal text.
HRSRC FindResource(const String& name, const String& type);
HRSRC FindResource(int id, const String& type);
inline const uint8_t* LoadResource(HRSRC res) { return res ? res->Data : nullptr; }
inline uint64_t SizeofResource(HRSRC res) { return res ? res->Size : 0; }

// Every embedded entry, in link order.
std::vector<HRSRC> EnumResources();
