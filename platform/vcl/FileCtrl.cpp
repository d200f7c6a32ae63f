// File-name helpers.
#include "FileCtrl.h"

#include <vector>

String MinimizeName(const String& FileName, TCanvas* Canvas, Integer MaxLen) {
  auto fits = [&](const String& s) { return Canvas->TextWidth(s) <= MaxLen; };
  if (fits(FileName)) return FileName;
  bool absolute = !FileName.empty() && FileName[0] == '/';
  std::vector<String> parts;
  // Skips the leading slash, which would otherwise yield an empty first folder.
  size_t start = absolute ? 1 : 0;
  for (size_t slash; (slash = FileName.find('/', start)) != String::npos; start = slash + 1)
    parts.push_back(FileName.substr(start, slash - start));
  String last = FileName.substr(start);
  String lead = absolute ? "/..." : "...";
  // At drop = 2 the parts a, b, c leave "/.../c/d"; the final round keeps only the last part.
  for (size_t drop = 1; drop <= parts.size(); ++drop) {
    String s = lead;
    for (size_t i = drop; i < parts.size(); ++i) s += "/" + parts[i];
    s += "/" + last;
    if (fits(s)) return s;
  }
  // Returned unmeasured, so it may still be wider than MaxLen.
  return ".../" + last;
}
