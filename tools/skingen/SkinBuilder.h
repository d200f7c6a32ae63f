// Builds one skin through the skin model, drawing every picture from the skin's style.
#pragma once

#include "SkinRaster.h"
#include "SkinStyles.h"

#include <memory>
#include <string>
#include <vector>

class TdxSkin;

namespace skingen {

// A picture as drawn, kept for the preview sheet.
struct BuiltPicture {
  std::string Group;
  std::string Element;
  bool Glyph = false;
  Canvas Sheet;
};

struct BuiltSkin {
  std::unique_ptr<TdxSkin> Skin;
  std::vector<BuiltPicture> Pictures;
};

BuiltSkin BuildSkin(const SkinStyle& style);

} // namespace skingen
