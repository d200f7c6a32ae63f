// Draws the ribbon colour schemes' sheets: every image of every element of the element table, in
// one palette per scheme, as RGBA PNG files named after their resources.
//
//   ribbonsheets --out <dir>
#include "../../controls/ribbon/dxRibbonSkinElements.h"
#include "../skingen/SkinRaster.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace skingen;
namespace S = dxRibbonSheets;

namespace {

struct Palette {
  const char* Name;
  uint32_t Body, Border, Light, Hot, Pressed;
  // Groups: their body from light to dark, and the caption band (the group text colours of the
  // scheme's colour table must read on them: dark text on the body, the header colour on the band).
  uint32_t GroupLight, GroupBody, Band;
};

constexpr Palette Palettes[] = {
    {"BLUE", 0xDCE7F5, 0x8DB2E3, 0xF4F8FD, 0xFFE8A6, 0xFBC46E, 0xF4F8FD, 0xDCE7F5, 0xC5D9F1},
    {"BLACK", 0x5B5B5B, 0x2E2E2E, 0x7A7A7A, 0xFFD98A, 0xF0A848, 0xF4F4F4, 0xD6D6D6, 0x595959},
    {"SILVER", 0xDDE1E6, 0x9CA3AD, 0xF6F7F9, 0xFFE8A6, 0xFBC46E, 0xF6F7F9, 0xDDE1E6, 0xC9CED6},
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

// Copies a picture drawn on its own into the sheet, leaving pixels an earlier element owns.
void Place(Canvas& c, std::vector<bool>& painted, int x, int y, const Canvas& image) {
  for (int yy = 0; yy < image.Height() && y + yy < c.Height(); ++yy)
    for (int xx = 0; xx < image.Width() && x + xx < c.Width(); ++xx) {
      const size_t i = size_t(y + yy) * c.Width() + x + xx;
      if (painted[i]) continue;
      painted[i] = true;
      c.At(x + xx, y + yy) = const_cast<Canvas&>(image).At(xx, yy);
    }
}

// Elements with a shape of their own: tab headers, the round application button, arrow glyphs
// and the help glyph. Answers false for the elements drawn as plain framed images.
bool DrawShaped(Canvas& c, std::vector<bool>& painted, int base, int x, int y, int w, int h, int state,
                const Palette& p) {
  Canvas img(w, h);
  const RectF all{0, 0, float(w), float(h)};
  const Rgba border = Hex(p.Border), body = Hex(p.Body), light = Hex(p.Light);
  const Rgba glyph = Luma(body) < 0.5f ? Hex(0xF0F0F0) : Hex(0x3B3B3B);
  switch (base) {
    case 10043: {  // tab header: 0 nothing, 1 hot, 2 active, 3 active and hot, 4 focused
      if (state == 0) break;
      const bool active = state >= 2;
      // An active header joins the groups area below it.
      const Rgba fill = active ? Hex(p.GroupLight) : WithAlpha(light, 0.6f);
      const Rgba edge = state == 3 || state == 4 ? Mix(border, Hex(p.Hot), 0.6f) : border;
      const RectF shape{0.5f, 0.5f, float(w) - 0.5f, float(h) + 3};
      img.Fill(RoundRectCorners(shape, 3, 3, 0, 0), Gradient(all, true, {{0, active ? fill : light}, {1, fill}}));
      img.Fill(InnerStroke(RoundRectCorners(shape, 3, 3, 0, 0), 1), edge);
      break;
    }
    case 10067: {  // application button: a round orb, brighter when hot, deeper when pressed
      const Rgba rim = Darken(border, 0.25f);
      const Rgba top = state == 1 ? Lighten(Hex(p.Hot), 0.3f) : state == 2 ? Hex(p.Pressed) : Lighten(border, 0.35f);
      const Rgba bottom = state == 1 ? Hex(p.Pressed) : state == 2 ? Darken(Hex(p.Pressed), 0.2f) : border;
      const float r = std::min(w, h) / 2.0f - 1;
      img.Fill(Circle(w / 2.0f, h / 2.0f, r), Gradient(all, true, {{0, top}, {0.5f, Mix(top, bottom, 0.5f)}, {1, bottom}}));
      img.Fill(InnerStroke(Circle(w / 2.0f, h / 2.0f, r), 1.2f), rim);
      img.Fill(Ellipse(RectF{w * 0.25f, h * 0.12f, w * 0.75f, h * 0.45f}), WithAlpha(Hex(0xFFFFFF), 0.35f));
      break;
    }
    case 10218:  // drop-down arrow
    case 10079:
      img.Fill(Polygon({{0, 0}, {float(w), 0}, {w / 2.0f, float(h)}}), state == 1 ? Hex(0x8D8D8D) : glyph);
      break;
    case 10389:  // the quick access toolbar's customize mark: a bar over an arrow pointing down
      img.FillRect(RectF{1, 0, float(w) - 1, 1}, glyph);
      img.Fill(Polygon({{0.5f, 3}, {float(w) - 0.5f, 3}, {w / 2.0f, float(h)}}), glyph);
      break;
    case 10052:  // a group button's glyph: a small group with its caption band
      img.FillRect(all, Hex(p.GroupLight));
      img.Fill(InnerStroke(RoundRect(all, 0), 1), border);
      img.FillRect(RectF{1, float(h) - 5, float(w) - 1, float(h) - 1}, Hex(p.Band));
      break;
    case 10080:  // arrow to the right
      img.Fill(Polygon({{0, 0}, {float(w), h / 2.0f}, {0, float(h)}}), glyph);
      break;
    case 10088:  // help: a blue disc with a white mark
      img.Fill(Circle(8, 8, 7), Gradient(all, true, {{0, Hex(0x6FA8F0)}, {1, Hex(0x1F5FB8)}}));
      img.Fill(Polyline({{5.5f, 6}, {6.5f, 4.2f}, {9.5f, 4.2f}, {10.5f, 6}, {8, 8.5f}, {8, 10}}, 0.9f), Hex(0xFFFFFF));
      img.Fill(Circle(8, 12.3f, 1), Hex(0xFFFFFF));
      break;
    case 10087:  // screen tip face: light in every scheme, so the tips' dark text reads on it
      img.FillRect(all, Gradient(all, true, {{0, Hex(0xFFFFFF)}, {1, Hex(0xE4E8EF)}}));
      img.Fill(InnerStroke(RoundRect(all, 0), 1), Mix(border, Hex(0x767676), 0.5f));
      break;
    case 10049:  // tab separator: a line fading out at both ends
      img.FillRect(all, Gradient(all, true, {{0, WithAlpha(border, 0)}, {0.5f, border}, {1, WithAlpha(border, 0)}}));
      break;
    case 10048: {  // groups area: light at the top, the groups' body below, one border
      const Rgba top = Hex(p.GroupLight), bottom = Hex(p.GroupBody);
      img.FillRect(all, Gradient(all, true, {{0, top}, {0.25f, Mix(top, bottom, 0.6f)}, {1, bottom}}));
      img.Fill(InnerStroke(RoundRect(all, 0), 1), border);
      break;
    }
    case 10371:  // group body, a little lighter when hot; open at the bottom for its caption band
    case 10380: {  // group caption band, a shade darker than the body
      const bool band = base == 10380;
      const Rgba groupLight = Hex(p.GroupLight), groupBody = Hex(p.GroupBody), bandColour = Hex(p.Band);
      const Rgba top = band ? bandColour : state == 2 ? Lighten(groupLight, 0.3f) : groupLight;
      const Rgba bottom = band ? Darken(bandColour, 0.05f) : state == 2 ? Lighten(groupBody, 0.3f) : groupBody;
      const RectF shape = band ? RectF{0, -4, float(w), float(h)} : RectF{0, 0, float(w), float(h) + 4};
      // Square corners: the group windows have nothing behind them to show through.
      img.Fill(RoundRect(shape, 0), Gradient(all, true, {{0, top}, {1, bottom}}));
      img.Fill(InnerStroke(RoundRect(shape, 0), 1), Mix(border, groupBody, 0.3f));
      break;
    }
    case 10023:  // caption glyphs, 9 by 9: minimize, maximize, restore, close, help
    case 10027:
    case 10031:
    case 10035:
    case 10039: {
      static const char* const masks[5][9] = {
          {".........", ".........", ".........", ".........", ".........", ".........", ".#######.", ".#######.", "........."},
          {"#########", "#########", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#", "#########", "........."},
          {"..######.", "..######.", "..#....#.", "######.#.", "######.#.", "#....###.", "#....#...", "######...", "........."},
          {".........", ".##...##.", ".###.###.", "..#####..", "...###...", "..#####..", ".###.###.", ".##...##.", "........."},
          {"..####...", ".##..##..", ".....##..", "....##...", "...##....", "...##....", ".........", "...##....", "...##...."},
      };
      const char* const* mask = masks[(base - 10023) / 4];
      // Inactive glyphs fade towards the caption.
      const Rgba ink = state == 3 ? Mix(glyph, body, 0.55f) : glyph;
      for (int yy = 0; yy < 9 && yy < h; ++yy)
        for (int xx = 0; xx < 9 && xx < w; ++xx)
          if (mask[yy][xx] == '#') img.At(xx, yy) = ink;
      break;
    }
    case 10059:  // the quick access band's left cap (wide and narrow) and its stretched middle with
    case 10061:  // the right cap: one band, so the pieces meet without lines and the middle that
    case 10063: {  // stretches is one colour (the left cap shares its first columns)
      const Rgba top = Lighten(body, 0.25f), bottom = body;
      img.FillRect(all, Gradient(all, true, {{0, top}, {1, bottom}}));
      img.FillRect(RectF{0, 0, float(w), 1}, light);
      img.FillRect(RectF{0, float(h) - 1, float(w), float(h)}, border);
      if (base == 10063) {
        const float cap = float(w) - 13;
        img.Fill(RoundRectCorners(RectF{cap - 8, 0, float(w) - 0.5f, float(h)}, 0, 8, 8, 0), body);
        img.Fill(InnerStroke(RoundRectCorners(RectF{cap - 8, 0.5f, float(w) - 0.5f, float(h) - 0.5f}, 0, 8, 8, 0), 1),
                 border);
        img.FillRect(RectF{0, 0, cap - 7, float(h)}, Gradient(all, true, {{0, top}, {1, bottom}}));
        img.FillRect(RectF{0, float(h) - 1, cap - 7, float(h)}, border);
      } else {
        img.FillRect(RectF{0, 0, 1, float(h)}, border);
      }
      break;
    }
    case 10089: {  // an application menu's button: a light face in every scheme, for the dark item text
      const Rgba top = Hex(0xFFFFFF), bottom = Hex(p.GroupLight);
      img.FillRect(all, Gradient(all, true, {{0, top}, {1, Mix(top, bottom, 0.5f)}}));
      img.Fill(InnerStroke(RoundRect(all, 0), 1), Mix(border, Hex(0xFFFFFF), 0.3f));
      break;
    }
    case 10074:  // a menu's body: one light face behind every row (rows show a face only when hot)
      img.FillRect(all, Hex(0xFAFBFD));
      break;
    case 10075:  // a menu's icon column: a shade darker than the body
      img.FillRect(all, Hex(0xEEF2F8));
      break;
    case 10078:  // the line between a menu's icon column and its body
      img.FillRect(RectF{0, 0, 1, float(h)}, Hex(0xC5D2E3));
      img.FillRect(RectF{1, 0, float(w), float(h)}, Hex(0xFFFFFF));
      break;
    case 10077:  // a menu's group separator line
      img.FillRect(RectF{0, 0, float(w), 1}, Hex(0xC5D2E3));
      img.FillRect(RectF{0, 1, float(w), float(h)}, Hex(0xFFFFFF));
      break;
    case 10245:  // a menu entry's check mark, grey when disabled; the row shows through around it
      img.Fill(Polyline({{w * 0.27f, h * 0.52f}, {w * 0.43f, h * 0.70f}, {w * 0.75f, h * 0.32f}}, 1.2f),
               state == 1 ? Hex(0xA0A0A0) : Hex(0x2B3A55));
      break;
    default: return false;
  }
  Place(c, painted, x, y, img);
  return true;
}

void DrawSheet(S::TSheet kind, int w, int h, const Palette& p, const std::string& path) {
  Canvas c(w, h);
  std::vector<bool> painted(size_t(w) * h);
  for (const S::TElement& e : S::Elements) {
    if (e.Sheet != kind) continue;
    for (const auto& [state, pos] : S::StatePositions(e.States)) {
      const int x = e.Down ? e.X : e.X + pos * e.W, y = e.Down ? e.Y + pos * e.H : e.Y;
      if (!DrawShaped(c, painted, e.Base, x, y, e.W, e.H, state, p)) DrawImage(c, painted, x, y, e.W, e.H, state, p);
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
