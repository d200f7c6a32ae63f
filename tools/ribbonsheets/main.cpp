// Draws the ribbon colour schemes' sheets: every image of every element of the element table, in
// one palette per scheme, as RGBA PNG files named after their resources.
//
//   ribbonsheets --out <dir>
#include "../../controls/ribbon/dxRibbonSkinElements.h"
#include "../skingen/SkinRaster.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace skingen;
namespace S = dxRibbonSheets;

namespace {

struct Palette {
  const char* Name;
  uint32_t Body, Border, Light, Hot, Pressed;
};

constexpr Palette Palettes[] = {
    {"BLUE", 0xDCE7F5, 0x8DB2E3, 0xF4F8FD, 0xFFE8A6, 0xFBC46E},
    {"BLACK", 0x5B5B5B, 0x2E2E2E, 0x7A7A7A, 0xFFD98A, 0xF0A848},
    {"SILVER", 0xDDE1E6, 0x9CA3AD, 0xF6F7F9, 0xFFE8A6, 0xFBC46E},
};

// One image: a flat body (uniform along both stretch directions) in a border, with a light top
// line; hot and pressed states take the highlight colours.
void DrawImage(Canvas& c, std::vector<bool>& painted, int x, int y, int w, int h, int state, const Palette& p) {
  Rgba body = Hex(p.Body), border = Hex(p.Border), light = Hex(p.Light);
  if (state == 2 || state == 3) body = Hex(p.Hot);
  if (state == 4 || state == 5 || state == 8) body = Hex(p.Pressed);
  if (state == 1 || state == 6 || state == 7) body = Mix(body, light, 0.5f);
  for (int yy = y; yy < y + h && yy < c.Height(); ++yy)
    for (int xx = x; xx < x + w && xx < c.Width(); ++xx) {
      const size_t i = size_t(yy) * c.Width() + xx;
      if (painted[i]) continue;  // an earlier element owns shared pixels
      painted[i] = true;
      const bool edge = w > 2 && h > 2 && (xx == x || yy == y || xx == x + w - 1 || yy == y + h - 1);
      const bool top = h > 3 && yy == y + 1;
      c.At(xx, yy) = edge ? border : top ? light : body;
    }
}

void DrawSheet(S::TSheet kind, int w, int h, const Palette& p, const std::string& path) {
  Canvas c(w, h);
  std::vector<bool> painted(size_t(w) * h);
  for (const S::TElement& e : S::Elements) {
    if (e.Sheet != kind) continue;
    for (const auto& [state, pos] : S::StatePositions(e.States)) {
      const int x = e.Down ? e.X : e.X + pos * e.W, y = e.Down ? e.Y + pos * e.H : e.Y;
      DrawImage(c, painted, x, y, e.W, e.H, state, p);
    }
  }
  c.SavePng(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "--out") != 0) {
    std::fprintf(stderr, "usage: ribbonsheets --out <dir>\n");
    return 2;
  }
  const std::string dir = argv[2];
  try {
    DrawSheet(S::Common, S::CommonWidth, S::CommonHeight, Palettes[0], dir + "/RIBBONCOMMON.png");
    for (const Palette& p : Palettes) {
      DrawSheet(S::Ribbon, S::RibbonWidth, S::RibbonHeight, p, dir + "/RIBBON" + p.Name + ".png");
      DrawSheet(S::Form, S::FormWidth, S::FormHeight, p, dir + "/FORM" + p.Name + ".png");
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ribbonsheets: %s\n", e.what());
    return 1;
  }
  return 0;
}
