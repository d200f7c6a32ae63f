// How a line of name=value text becomes what a list shows.
#pragma once

#include "TypInfo.h"

enum TItemsDisplayMode { dmDefault, dmNameList, dmValueList, dmIndentList };
VC_ENUM_NAMES(TItemsDisplayMode, "dmDefault", "dmNameList", "dmValueList", "dmIndentList")

#include "System.h"

// The text a line shows: the whole line, the name before the first "=", or what follows it. A
// line without "=" has an empty name, so its value is the line without its first character.
inline String ItemsDisplayText(const String& Line, TItemsDisplayMode Mode) {
  size_t eq = Line.find('=');
  String name = eq == String::npos ? String() : Line.substr(0, eq);
  switch (Mode) {
    case dmDefault: return Line;
    case dmNameList: return name;
    default: return name.size() + 1 < Line.size() ? Line.substr(name.size() + 1) : String();
  }
}
