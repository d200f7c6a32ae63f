/*
 * Draws the program's pictures from vector shapes, encodes them as BMP and ICO data, and sets them
 * as hex into layout texts. A table maps each resource name to a function that paints a TPicture,
 * whose storage kind decides how the pixels meet their background and how deep the BMP is. From
 * there Stored settles each pixel, DibRows lays out the rows, and Bmp or AppIcon adds the headers.
 * FillLayout draws nothing itself: it reads the .bmp files from a directory, so WriteAll has to
 * have filled that directory first.
 */
#include "Pictures.h"

#include "../skingen/SkinRaster.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <stdexcept>

using namespace skingen;

namespace apppictures {

namespace {

constexpr float Pi = 3.14159265f;

// Colours the pictures are meant to sit on; the edges of a shape are blended with them.
const Rgba ButtonFace = Hex(0xF0F0F0);
const Rgba Olive = Hex(0x808000);  // the bitmap buttons' transparent key (clOlive)
const Rgba Black = Hex(0x000000);

const Rgba Blue = Hex(0x2F6DC6), BlueLight = Hex(0x6FA3E8), BlueDark = Hex(0x1B4A8E);
const Rgba Green = Hex(0x3AA640), GreenDark = Hex(0x23732A);
const Rgba Red = Hex(0xD8412F), RedDark = Hex(0x96261A);
const Rgba White = Hex(0xFFFFFF);
const Rgba Ink = Hex(0x3A3F47);

// Alpha pictures become 32-bit BMPs. The other two are written with 24 bits and no coverage, so
// their soft edges must be mixed with Under before they are stored.
enum class TStore { Opaque, Keyed, Alpha };

struct TPicture {
  Canvas Pixels;
  TStore Store;
  Rgba Under;  // what shows through where nothing was drawn (opaque and keyed pictures)
};

// --- shapes -----------------------------------------------------------------------------------

Sdf Stroke(Sdf shape, float halfWidth) {
  // A shape is a distance that is negative inside, so the absolute value leaves a band on both
  // sides of the outline. With a half width of 2, a point 1 inside gives 1 - 2 = -1 and is
  // painted, while a point 5 inside gives 3 and is not.
  return [shape, halfWidth](float x, float y) { return std::fabs(shape(x, y)) - halfWidth; };
}

// Angles run counter-clockwise from the right, since y grows downwards and the sine is subtracted:
// 90 gives the top, (cx, cy - r). A fromDeg above toDeg runs clockwise. The result has steps + 1
// points, and steps must not be 0.
std::vector<PointF> Arc(float cx, float cy, float r, float fromDeg, float toDeg, int steps = 24) {
  std::vector<PointF> p;
  for (int i = 0; i <= steps; ++i) {
    float a = (fromDeg + (toDeg - fromDeg) * i / steps) * Pi / 180;
    p.push_back({cx + r * std::cos(a), cy - r * std::sin(a)});
  }
  return p;
}

// A frame of film: dark body with sprocket holes along the top and bottom, a picture window.
void FilmFrame(Canvas& c, RectF r, const Rgba& body) {
  c.Fill(RoundRect(r, 2.5f), Gradient(r, true, {{0, Lighten(body, 0.25f)}, {1, body}}));
  float hole = std::max(1.5f, r.h() / 10);
  // The count is rounded down and the step stretched to fill the width. A 22 by 18 frame has holes
  // 1.8 wide, and 22 / 4.32 gives 5 of them, 4.4 apart. The 16-pixel icon's frame is 8.5 wide with
  // holes of 1.5 and would get 2, so the minimum of 3 applies.
  int n = std::max(3, int(r.w() / (hole * 2.4f)));
  float step = r.w() / n;
  for (int i = 0; i < n; ++i) {
    float x = r.l + step * (i + 0.5f) - hole / 2;
    c.FillRect({x, r.t + hole * 0.6f, x + hole, r.t + hole * 1.6f}, Hex(0xF2F2F2));
    c.FillRect({x, r.b - hole * 1.6f, x + hole, r.b - hole * 0.6f}, Hex(0xF2F2F2));
  }
  // The holes end 1.6 hole sizes from the edge, so an inset of 2.3 keeps the window clear of them.
  RectF w = r.Inset(hole * 0.8f, hole * 2.3f, hole * 0.8f, hole * 2.3f);
  c.Fill(RoundRect(w, 1), Gradient(w, true, {{0, Hex(0x9CC7F4)}, {1, Hex(0x3B7CC9)}}));
  // A hill in the picture window.
  c.Fill(Intersect(RoundRect(w, 1), Circle(w.l + w.w() * 0.7f, w.b + w.h() * 0.55f, w.h() * 0.9f)),
         Hex(0x4F9A3E));
}

// A round badge with a thin darker rim.
void Badge(Canvas& c, float cx, float cy, float r, const Rgba& light, const Rgba& dark) {
  // Painted first and 0.6 larger than the coloured disc, so a white ring stays visible and parts
  // the badge from the picture beneath.
  c.Fill(Circle(cx, cy, r + 0.6f), White);
  RectF box{cx - r, cy - r, cx + r, cy + r};
  c.Fill(Circle(cx, cy, r), Gradient(box, true, {{0, light}, {1, dark}}));
}

void Plus(Canvas& c, float cx, float cy, float arm, float half, const Rgba& ink) {
  c.Fill(Union(Segment({cx - arm, cy}, {cx + arm, cy}, half), Segment({cx, cy - arm}, {cx, cy + arm}, half)), ink);
}

void Cross(Canvas& c, float cx, float cy, float arm, float half, const Rgba& ink) {
  c.Fill(Union(Segment({cx - arm, cy - arm}, {cx + arm, cy + arm}, half),
               Segment({cx - arm, cy + arm}, {cx + arm, cy - arm}, half)),
         ink);
}

// A glossy rounded face with a vertical gradient and a rim, as buttons and handles use.
void Face(Canvas& c, RectF r, float radius, const Rgba& top, const Rgba& bottom, const Rgba& rim) {
  // The rim is a full shape that the inner face then covers except for one pixel all round. The
  // inner radius is one less to keep the corners parallel, and is held at 0 for small radii.
  c.Fill(RoundRect(r, radius), rim);
  RectF in = r.Inset(1);
  c.Fill(RoundRect(in, std::max(0.0f, radius - 1)), Gradient(in, true, {{0, top}, {1, bottom}}));
}

// --- the ribbon's 32 x 32 images ------------------------------------------------------------

TPicture Ribbon(const std::function<void(Canvas&)>& draw) {
  // In an alpha picture Under is not mixed into the edges; it just gives undrawn pixels a colour.
  TPicture p{Canvas(32, 32), TStore::Alpha, ButtonFace};
  draw(p.Pixels);
  return p;
}

void ListSheet(Canvas& c) {
  RectF r{4, 3, 24, 27};
  c.Fill(RoundRect(r, 1.5f), Hex(0x7D8796));
  c.Fill(RoundRect(r.Inset(1), 1), Gradient(r, true, {{0, White}, {1, Hex(0xE4E9F0)}}));
  for (int i = 0; i < 5; ++i) {
    float y = 7.5f + i * 4;
    c.FillRect({7, y, 9, y + 2}, Blue);
    c.FillRect({11, y, 21, y + 2}, Hex(0x8E98A8));
  }
}

TPicture Add() {
  return Ribbon([](Canvas& c) {
    FilmFrame(c, {2, 4, 26, 24}, Hex(0x3C4350));
    Badge(c, 22.5f, 22.5f, 8, Hex(0x6BCB5F), GreenDark);
    Plus(c, 22.5f, 22.5f, 4.3f, 1.2f, White);
  });
}

TPicture Delete() {
  return Ribbon([](Canvas& c) {
    FilmFrame(c, {2, 4, 26, 24}, Hex(0x3C4350));
    Badge(c, 22.5f, 22.5f, 8, Hex(0xF07560), RedDark);
    Cross(c, 22.5f, 22.5f, 3.3f, 1.2f, White);
  });
}

TPicture Clear() {
  return Ribbon([](Canvas& c) {
    ListSheet(c);
    // An eraser wiping the list: a tilted two-coloured block.
    auto block = Polygon({{13, 24}, {23, 12}, {30, 18}, {20, 30}});
    c.Fill(block, Hex(0xF6A3B0));
    // The blue end shares the corners (13, 24) and (20, 30) with the block. The outline comes last
    // so that it covers the edges of both colours.
    c.Fill(Intersect(block, Polygon({{13, 24}, {17.5f, 18.6f}, {24.5f, 24.6f}, {20, 30}})), Hex(0x5B8FD9));
    c.Fill(Stroke(block, 0.5f), Hex(0x7A3440));
  });
}

TPicture Effect() {
  return Ribbon([](Canvas& c) {
    float cx = 16, cy = 16;
    for (int i = 0; i < 12; ++i) {
      // Twelve rays, 30 degrees apart. They start 10.5 from the centre and so stay clear of the
      // disc of radius 9.
      float a = i * Pi / 6;
      c.Fill(Segment({cx + 10.5f * std::cos(a), cy + 10.5f * std::sin(a)},
                     {cx + 14.5f * std::cos(a), cy + 14.5f * std::sin(a)}, 1.1f),
             Hex(0xF0A81E));
    }
    c.Fill(Circle(cx, cy, 9), Hex(0xB07410));
    // Brightness and contrast: a light half and a dark half.
    c.Fill(Intersect(Circle(cx, cy, 8), [](float x, float) { return x - 16; }),
           Gradient({8, 8, 24, 24}, true, {{0, Hex(0xFFF6C8)}, {1, Hex(0xFFD84A)}}));
    // x - 16 is negative left of the centre, which makes the light half the left one; this is its
    // mirror. Both use 16 as a literal, so it has to move together with cx.
    c.Fill(Intersect(Circle(cx, cy, 8), [](float x, float) { return 16 - x; }),
           Gradient({8, 8, 24, 24}, true, {{0, Hex(0x6A4A12)}, {1, Hex(0x3A2806)}}));
  });
}

TPicture Trim() {
  return Ribbon([](Canvas& c) {
    // Scissors: two blades crossing at the pivot and two ring handles.
    c.Fill(Polygon({{6, 3}, {9, 3}, {19.5f, 19}, {16.5f, 20.5f}}), Hex(0xA8B2BF));
    c.Fill(Polygon({{26, 3}, {23, 3}, {12.5f, 19}, {15.5f, 20.5f}}), Hex(0xC9D1DB));
    // Both outlines follow both fills, or the second blade would hide the first one's outline
    // where they cross.
    c.Fill(Stroke(Polygon({{6, 3}, {9, 3}, {19.5f, 19}, {16.5f, 20.5f}}), 0.45f), Hex(0x5C6673));
    c.Fill(Stroke(Polygon({{26, 3}, {23, 3}, {12.5f, 19}, {15.5f, 20.5f}}), 0.45f), Hex(0x5C6673));
    c.Fill(Circle(16, 16.3f, 1.3f), Ink);
    c.Fill(Stroke(Circle(10, 24.5f, 4.2f), 1.6f), Red);
    c.Fill(Stroke(Circle(22, 24.5f, 4.2f), 1.6f), Red);
  });
}

TPicture Crop() {
  return Ribbon([](Canvas& c) {
    RectF pic{8, 8, 24, 24};
    c.Fill(RoundRect(pic, 0.5f), Gradient(pic, true, {{0, Hex(0xB9D8F8)}, {1, Hex(0x5A95D8)}}));
    c.Fill(Intersect(RoundRect(pic, 0.5f), Circle(20, 28, 10)), Hex(0x4F9A3E));
    // The two crop marks.
    c.Fill(Union(Segment({8, 2}, {8, 24}, 1.5f), Segment({8, 24}, {30, 24}, 1.5f)), Ink);
    c.Fill(Union(Segment({2, 8}, {24, 8}, 1.5f), Segment({24, 8}, {24, 30}, 1.5f)), Ink);
  });
}

TPicture Help() {
  return Ribbon([](Canvas& c) {
    Badge(c, 16, 16, 13.5f, BlueLight, BlueDark);
    // The hook of the question mark starts at the left, goes clockwise over the top and ends at
    // the lower right, near (19, 16). The point added next draws it back to the middle as the
    // stem.
    std::vector<PointF> q = Arc(16, 12.5f, 4.6f, 160, -50);
    q.push_back({16, 19});
    c.Fill(Polyline(q, 1.9f), White);
    c.Fill(Circle(16, 23.8f, 2), White);
  });
}

TPicture About() {
  return Ribbon([](Canvas& c) {
    Badge(c, 16, 16, 13.5f, BlueLight, BlueDark);
    c.Fill(Circle(16, 9, 2.2f), White);
    c.Fill(RoundRect({13.8f, 13, 18.2f, 24.5f}, 1), White);
    c.FillRect({12.5f, 13, 16, 14.8f}, White);
    c.Fill(RoundRect({12, 23, 20, 25}, 0.8f), White);
  });
}

// --- main window ------------------------------------------------------------------------------

// The Convert button's glyph: two arrows turning round a film frame.
TPicture ConvertGlyph() {
  // Soft edges are mixed with this pale blue, while the nearly bare pixels around them become the
  // key colour.
  TPicture p{Canvas(48, 48), TStore::Keyed, Hex(0xE4ECF7)};
  Canvas& c = p.Pixels;
  auto arrow = [&](float from, float to, const Rgba& light, const Rgba& dark) {
    c.Fill(Polyline(Arc(24, 24, 18, from, to), 3.2f),
           Gradient({0, 0, 48, 48}, true, {{0, light}, {1, dark}}));
    // At 20 degrees the tip is about (40.9, 17.8) and along is (0.34, 0.94), which points down and
    // slightly right: clockwise on the right-hand side. The other vector, out, points away from
    // the centre and spreads the base of the head.
    float a = to * Pi / 180;
    PointF tip{24 + 18 * std::cos(a), 24 - 18 * std::sin(a)};
    // The head points along the turn (clockwise, from `from` down to `to`).
    PointF along{std::sin(a), std::cos(a)}, out{std::cos(a), -std::sin(a)};
    c.Fill(Polygon({{tip.x + along.x * 7, tip.y + along.y * 7},
                    {tip.x + out.x * 7.5f, tip.y + out.y * 7.5f},
                    {tip.x - out.x * 7.5f, tip.y - out.y * 7.5f}}),
           dark);
  };
  arrow(160, 20, Hex(0x7DB8F2), BlueDark);
  // The same arc turned by half a circle. Each arc spans 140 degrees, which leaves gaps of 40
  // degrees for the heads.
  arrow(-20, -160, Hex(0x7DD36E), GreenDark);
  FilmFrame(c, {13, 15, 35, 33}, Hex(0x3C4350));
  return p;
}

TPicture PlayerIdle() {
  TPicture p{Canvas(240, 180), TStore::Opaque, Black};
  Canvas& c = p.Pixels;
  c.FillRect({0, 0, 240, 180}, Gradient({0, 0, 240, 180}, true, {{0, Hex(0x1E2A3A)}, {1, Hex(0x06090E)}}));
  // A film strip across the picture.
  RectF strip{0, 52, 240, 128};
  c.FillRect(strip, Hex(0x11161E));
  for (int x = 4; x < 240; x += 14) {
    c.Fill(RoundRect({float(x), 56, float(x) + 7, 63}, 1.2f), Hex(0x3A4556));
    c.Fill(RoundRect({float(x), 117, float(x) + 7, 124}, 1.2f), Hex(0x3A4556));
  }
  // Frames 54 wide with gaps of 4 run from 6 to 234, which leaves the same margin of 6 at both
  // ends of the 240 pixels.
  for (int i = 0; i < 4; ++i) {
    RectF f{6.0f + i * 58, 68, 6.0f + i * 58 + 54, 112};
    c.Fill(RoundRect(f, 2), Gradient(f, true, {{0, Hex(0x2C3C52)}, {1, Hex(0x1A2433)}}));
  }
  // A play sign in a ring in the middle.
  c.Fill(Circle(120, 90, 30), Hex(0x000000, 0.55f));
  c.Fill(Stroke(Circle(120, 90, 27), 2.2f), Hex(0xD7E4F5));
  c.Fill(Polygon({{110, 74}, {110, 106}, {136, 90}}),
         Gradient({110, 74, 136, 106}, true, {{0, White}, {1, Hex(0xB7CCE6)}}));
  return p;
}

TPicture PositionBar() {
  TPicture p{Canvas(214, 8), TStore::Opaque, Black};
  Canvas& c = p.Pixels;
  RectF r{0, 1, 214, 7};
  c.Fill(RoundRect(r, 3), Hex(0x5A6270));
  c.Fill(RoundRect(r.Inset(1), 2), Gradient(r, true, {{0, Hex(0x14181E)}, {1, Hex(0x2E3440)}}));
  return p;
}

TPicture PositionMarker() {
  TPicture p{Canvas(6, 14), TStore::Opaque, Black};
  Face(p.Pixels, {0, 0, 6, 14}, 2, Hex(0xFFFFFF), Hex(0xA9B4C2), Hex(0x6B7686));
  return p;
}

enum class TSign { Play, Pause };

// The corners outside the rounded face are stored in the colour under, so it has to match the
// surface the button is shown on. The sign scales with the size, while the rim stays one pixel
// wide.
TPicture PlayerButton(int size, TSign sign, const Rgba& under) {
  TPicture p{Canvas(size, size), TStore::Opaque, under};
  Canvas& c = p.Pixels;
  float s = float(size);
  Face(c, {0.5f, 0.5f, s - 0.5f, s - 0.5f}, s / 4, Hex(0xFAFBFD), Hex(0xB9C4D3), Hex(0x5E6B7E));
  if (sign == TSign::Play) {
    // The triangle reaches further right than left so that its weight sits in the middle: (0.36 +
    // 0.36 + 0.76) / 3 is about 0.49 of the width.
    c.Fill(Polygon({{s * 0.36f, s * 0.25f}, {s * 0.36f, s * 0.75f}, {s * 0.76f, s * 0.5f}}), Hex(0x2E8B34));
  } else {
    c.Fill(RoundRect({s * 0.3f, s * 0.26f, s * 0.44f, s * 0.74f}, 0.6f), Ink);
    c.Fill(RoundRect({s * 0.56f, s * 0.26f, s * 0.7f, s * 0.74f}, 0.6f), Ink);
  }
  return p;
}

// --- range slider -----------------------------------------------------------------------------

TPicture SeekTrack() {
  TPicture p{Canvas(266, 16), TStore::Opaque, ButtonFace};
  Canvas& c = p.Pixels;
  RectF r{0, 4, 266, 12};
  c.FillRect(r, Hex(0x9AA4B1));
  c.FillRect(r.Inset(0, 1, 0, 1), Gradient(r, true, {{0, Hex(0xC9D0D9)}, {1, Hex(0xF4F6F9)}}));
  for (int x = 7; x < 266; x += 16) c.FillRect({float(x), 13, float(x) + 1, 16}, Hex(0xA6AEB9));
  return p;
}

TPicture SeekSelection() {
  TPicture p{Canvas(236, 16), TStore::Opaque, ButtonFace};
  Canvas& c = p.Pixels;
  RectF r{0, 4, 236, 12};
  c.FillRect(r, BlueDark);
  c.FillRect(r.Inset(0, 1, 0, 1), Gradient(r, true, {{0, Hex(0x8EC0F5)}, {0.5f, Hex(0x4A8CDB)}, {1, Hex(0x2C6BC0)}}));
  // Same start and pitch as the ticks of SeekTrack, over a shorter run: 15 ticks from 7 to 231,
  // against 17 there. Change both together.
  for (int x = 7; x < 236; x += 16) c.FillRect({float(x), 13, float(x) + 1, 16}, Hex(0xA6AEB9));
  return p;
}

// The selection's handles: a bracket whose straight side marks the value (the start handle's
// right edge, the end handle's left edge).
TPicture SeekHandle(bool start) {
  TPicture p{Canvas(7, 19), TStore::Opaque, ButtonFace};
  Canvas& c = p.Pixels;
  RectF r{0, 0, 7, 19};
  // The outer side gets the rounder corners: left for the start handle, right for the end handle.
  float l = start ? 2.5f : 0.5f, rr = start ? 0.5f : 2.5f;
  c.Fill(RoundRectCorners(r, l, rr, rr, l), BlueDark);
  c.Fill(RoundRectCorners(r.Inset(1), l * 0.6f, rr * 0.6f, rr * 0.6f, l * 0.6f),
         Gradient(r, false, start ? std::vector<std::pair<float, Rgba>>{{0, Hex(0x9CC9F7)}, {1, Blue}}
                                  : std::vector<std::pair<float, Rgba>>{{0, Blue}, {1, Hex(0x9CC9F7)}}));
  // Painted last, over the rim, so the column that marks the value is one solid colour from top to
  // bottom: column 6 for the start handle, column 0 for the end handle.
  c.FillRect({start ? 6.0f : 0.0f, 0, start ? 7.0f : 1.0f, 19}, Hex(0x0F2E5C));
  return p;
}

TPicture SeekMarker() {
  TPicture p{Canvas(10, 22), TStore::Opaque, ButtonFace};
  Canvas& c = p.Pixels;
  Face(c, {0.5f, 0.5f, 9.5f, 21.5f}, 2.5f, Hex(0xFFE2A8), Hex(0xF08A1C), Hex(0x9A4E06));
  c.FillRect({4.5f, 4, 5.5f, 18}, Hex(0x6A3404));
  return p;
}

// --- bitmap-button faces ----------------------------------------------------------------------

TPicture ButtonFaceOf(const Rgba& top, const Rgba& bottom, const Rgba& rim, const Rgba& ring = {}) {
  TPicture p{Canvas(56, 24), TStore::Keyed, ButtonFace};
  Canvas& c = p.Pixels;
  // Half a pixel inside the canvas, the face still partly covers the border pixels, which
  // therefore take a mixed colour. The corners beyond the rounding stay bare and take the key.
  RectF r{0.5f, 0.5f, 55.5f, 23.5f};
  Face(c, r, 3.5f, top, bottom, rim);
  // A light inner line below the rim gives the face its relief.
  c.Fill(Stroke(RoundRect(r.Inset(1.5f), 2.5f), 0.45f), WithAlpha(White, 0.55f));
  // Without the last argument ring is a default Rgba, and it is drawn just when its alpha is above
  // 0. The focused face passes one.
  if (ring.a > 0) c.Fill(Stroke(RoundRect(r.Inset(1.6f), 2.3f), 0.7f), ring);
  return p;
}

// Coordinates are given for a 32-pixel icon and scaled by s, which is 0.5 at size 16. The minimum
// hole size in FilmFrame does not scale.
TPicture AppIconPicture(int size) {
  TPicture p{Canvas(size, size), TStore::Alpha, ButtonFace};
  Canvas& c = p.Pixels;
  float s = float(size) / 32;
  RectF r{0.5f * s, 0.5f * s, 31.5f * s, 31.5f * s};
  c.Fill(RoundRect(r, 6 * s), Gradient(r, true, {{0, Hex(0x5C9CEB)}, {1, Hex(0x1B4A8E)}}));
  FilmFrame(c, {4 * s, 7 * s, 21 * s, 23 * s}, Hex(0x252A33));
  c.Fill(Polygon({{18 * s, 14 * s}, {23 * s, 14 * s}, {23 * s, 10 * s}, {29.5f * s, 17 * s}, {23 * s, 24 * s},
                  {23 * s, 20 * s}, {18 * s, 20 * s}}),
         Gradient({18 * s, 10 * s, 30 * s, 24 * s}, true, {{0, Hex(0x8BE07D)}, {1, Green}}));
  return p;
}

// Built on the first call and kept, but it holds functions, so a picture is drawn anew at each
// request. The map sorts by name, which sets the order of PictureNames. The ribbon numbers go from
// 5 to 7, so don't count through them.
const std::map<std::string, std::function<TPicture()>>& Table() {
  static const std::map<std::string, std::function<TPicture()>> table = {
      {"RIBBON_0", Add},
      {"RIBBON_1", Delete},
      {"RIBBON_2", Clear},
      {"RIBBON_3", Effect},
      {"RIBBON_4", Trim},
      {"RIBBON_5", Crop},
      {"RIBBON_7", Help},
      {"RIBBON_8", About},
      {"CONVERT_GLYPH", ConvertGlyph},
      {"PLAYER_IDLE", PlayerIdle},
      {"POSITION_BAR", PositionBar},
      {"POSITION_MARKER", PositionMarker},
      {"PLAY_18", [] { return PlayerButton(18, TSign::Play, Black); }},
      {"PAUSE_18", [] { return PlayerButton(18, TSign::Pause, Black); }},
      {"PLAY_22", [] { return PlayerButton(22, TSign::Play, ButtonFace); }},
      {"PAUSE_22", [] { return PlayerButton(22, TSign::Pause, ButtonFace); }},
      {"SEEK_TRACK", SeekTrack},
      {"SEEK_START", [] { return SeekHandle(true); }},
      {"SEEK_END", [] { return SeekHandle(false); }},
      {"SEEK_SELECTION", SeekSelection},
      {"SEEK_MARKER", SeekMarker},
      {"BMPBTN_UP", [] { return ButtonFaceOf(Hex(0xFDFDFE), Hex(0xDCE3EC), Hex(0x8595AC)); }},
      {"BMPBTN_FOCUSED",
       [] { return ButtonFaceOf(Hex(0xFDFDFE), Hex(0xDCE3EC), Hex(0x3C74C4), Hex(0x8FB8EC)); }},
      {"BMPBTN_HOT", [] { return ButtonFaceOf(Hex(0xFFF7DE), Hex(0xFFD986), Hex(0xC29A3E)); }},
      {"BMPBTN_DOWN", [] { return ButtonFaceOf(Hex(0xF7BE68), Hex(0xFDE1A9), Hex(0x9C7428)); }},
      {"BMPBTN_DISABLED", [] { return ButtonFaceOf(Hex(0xF5F5F5), Hex(0xECECEC), Hex(0xBDBDBD)); }},
      {"APP_ICON", [] { return AppIconPicture(32); }},
  };
  return table;
}

// --- files ------------------------------------------------------------------------------------

uint8_t Byte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// Low byte first, as BMP and ICO files need on any machine; bits above the sixteenth are dropped.
void Put16(std::vector<uint8_t>& o, uint32_t v) {
  o.push_back(uint8_t(v));
  o.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& o, uint32_t v) {
  Put16(o, v & 0xFFFF);
  Put16(o, v >> 16);
}

// The pixel as stored: opaque pictures are flattened onto what lies under them; keyed ones take
// the key where nothing was drawn; alpha pictures keep the colour and the coverage.
Rgba Stored(const TPicture& p, int x, int y) {
  Rgba c = p.Pixels.At(x, y);
  // A faint fringe counts as not drawn: coverage of 0.05 gives the key, while 0.5 gives an even
  // mix with Under.
  if (p.Store == TStore::Keyed && c.a < 0.08f) return Olive;
  // The colour is not multiplied by the alpha. Undrawn pixels carry Under with alpha 0, so a
  // reader that ignores alpha finds that colour there.
  if (p.Store == TStore::Alpha) return c.a > 0 ? c : WithAlpha(p.Under, 0);
  Rgba out = Mix(p.Under, c, c.a);
  out.a = 1;
  return out;
}

// Bottom-up rows of a DIB (BGR or BGRA), without headers.
std::vector<uint8_t> DibRows(const TPicture& p, int bpp) {
  const int w = p.Pixels.Width(), h = p.Pixels.Height();
  // Rows are padded to four bytes. A width of 7 at 24 bits needs 168 bits, which rounds up to 6
  // words or 24 bytes: 21 of pixels and 3 zeros.
  const int stride = ((w * bpp + 31) / 32) * 4;
  std::vector<uint8_t> rows(size_t(stride) * h);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = rows.data() + size_t(h - 1 - y) * stride;
    for (int x = 0; x < w; ++x) {
      Rgba c = Stored(p, x, y);
      uint8_t* px = row + x * (bpp / 8);
      px[0] = Byte(c.b);
      px[1] = Byte(c.g);
      px[2] = Byte(c.r);
      if (bpp == 32) px[3] = Byte(c.a);
    }
  }
  return rows;
}

// A positive height means bottom-up rows, which is the order DibRows writes. The height is a
// parameter of its own because an icon gives twice its picture height.
void PutInfoHeader(std::vector<uint8_t>& o, int w, int h, int bpp, uint32_t imageSize) {
  Put32(o, 40);
  Put32(o, uint32_t(w));
  Put32(o, uint32_t(h));
  Put16(o, 1);
  Put16(o, uint32_t(bpp));
  Put32(o, 0);  // BI_RGB
  Put32(o, imageSize);
  Put32(o, 2835);
  Put32(o, 2835);
  Put32(o, 0);
  Put32(o, 0);
}

std::vector<uint8_t> Bmp(const TPicture& p) {
  const int bpp = p.Store == TStore::Alpha ? 32 : 24;
  std::vector<uint8_t> rows = DibRows(p, bpp);
  std::vector<uint8_t> o;
  o.push_back('B');
  o.push_back('M');
  // File header, info header and rows; neither depth has a palette, so the pixels start at 54. The
  // 6 by 14 marker has rows of 20 bytes, which makes 280 + 54 = 334.
  Put32(o, uint32_t(14 + 40 + rows.size()));
  Put32(o, 0);
  Put32(o, 14 + 40);
  PutInfoHeader(o, p.Pixels.Width(), p.Pixels.Height(), bpp, uint32_t(rows.size()));
  o.insert(o.end(), rows.begin(), rows.end());
  return o;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& data) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  // Catches a failed open as well, since writing to a stream that did not open leaves it in the
  // failed state.
  if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace

std::vector<std::string> PictureNames() {
  std::vector<std::string> names;
  for (const auto& [name, draw] : Table()) names.push_back(name);
  return names;
}

// Names must match in case, and an unknown one throws.
std::vector<uint8_t> PictureBmp(const std::string& Name) {
  auto it = Table().find(Name);
  if (it == Table().end()) throw std::runtime_error("no picture " + Name);
  return Bmp(it->second());
}

std::vector<uint8_t> AppIcon() {
  const int sizes[] = {16, 32, 48};
  std::vector<std::vector<uint8_t>> images;
  for (int s : sizes) {
    TPicture p = AppIconPicture(s);
    std::vector<uint8_t> img;
    std::vector<uint8_t> rows = DibRows(p, 32);
    // One bit for each pixel, with rows padded to four bytes: 4 bytes at sizes 16 and 32, 8 bytes
    // at 48.
    const int maskStride = ((s + 31) / 32) * 4;
    std::vector<uint8_t> mask(size_t(maskStride) * s);
    // A set bit means see-through, so pixels less than half covered are marked. Rows run bottom-up
    // like the colours, and the leftmost pixel is the high bit: x = 10 sets 0x20 in byte 1.
    for (int y = 0; y < s; ++y)
      for (int x = 0; x < s; ++x)
        if (p.Pixels.At(x, y).a < 0.5f) mask[size_t(s - 1 - y) * maskStride + x / 8] |= uint8_t(0x80 >> (x % 8));
    // The icon format counts the colour rows and the mask rows together, hence the doubled height.
    PutInfoHeader(img, s, s * 2, 32, uint32_t(rows.size() + mask.size()));
    img.insert(img.end(), rows.begin(), rows.end());
    img.insert(img.end(), mask.begin(), mask.end());
    images.push_back(std::move(img));
  }
  std::vector<uint8_t> o;
  Put16(o, 0);
  Put16(o, 1);
  Put16(o, uint32_t(images.size()));
  // The data follows the 6-byte header and three entries of 16 bytes, so the first image is at 54.
  // It takes 40 + 1024 + 64 = 1128 bytes, which puts the second at 1182.
  uint32_t offset = uint32_t(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    // The size has a single byte, in which the format writes 256 as 0.
    o.push_back(uint8_t(sizes[i] % 256));
    o.push_back(uint8_t(sizes[i] % 256));
    o.push_back(0);
    o.push_back(0);
    Put16(o, 1);
    Put16(o, 32);
    Put32(o, uint32_t(images[i].size()));
    Put32(o, offset);
    offset += uint32_t(images[i].size());
  }
  // Must keep the order of the entries, or their offsets would point at the wrong images.
  for (const auto& img : images) o.insert(o.end(), img.begin(), img.end());
  return o;
}

// The directory has to exist already, and files of the same name are overwritten. APP_ICON is
// written both as a single BMP and as an icon of three sizes.
void WriteAll(const std::string& Dir) {
  for (const std::string& name : PictureNames()) WriteFile(Dir + "/" + name + ".bmp", PictureBmp(name));
  WriteFile(Dir + "/APP_ICON.ico", AppIcon());
}

std::string FillLayout(const std::string& Text, const std::string& Dir, const std::string& LayoutName) {
  // The whole line has to fit: indent, dotted property name, then a quoted picture name of word
  // characters. Other lines pass through with their text unchanged.
  static const std::regex line(R"(^(\s*)([A-Za-z_][\w.]*)\.Data\s*=\s*picture\s+'(\w+)'\s*$)");
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  size_t pos = 0;
  int number = 0;
  while (pos < Text.size()) {
    size_t end = Text.find('\n', pos);
    // A last line without a line break is still handled; pos then lands past the end and stops the
    // loop. The output gets a line break there all the same, and CR LF becomes LF.
    if (end == std::string::npos) end = Text.size();
    std::string l = Text.substr(pos, end - pos);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    pos = end + 1;
    ++number;
    std::smatch m;
    if (!std::regex_match(l, m, line)) {
      out += l + '\n';
      continue;
    }
    const std::string indent = m[1], prop = m[2], name = m[3];
    std::vector<uint8_t> bmp;
    try {
      bmp = ReadFile(Dir + "/" + name + ".bmp");
    } catch (const std::exception&) {
      // Replaces the reader's error, so the message leads to the place in the layout and not to
      // the file path.
      throw std::runtime_error(LayoutName + ":" + std::to_string(number) + ": no picture '" + name + "'");
    }
    std::vector<uint8_t> data;
    // Matches Picture itself or a path that ends in .Picture: Image1.Picture does, MyPicture does
    // not. Other properties, such as Glyph, get the data without a class name.
    const bool picture = prop == "Picture" || (prop.size() > 8 && prop.compare(prop.size() - 8, 8, ".Picture") == 0);
    if (picture) {
      // The length of "TBitmap", written as one byte before the name. It must change with the
      // name.
      data.push_back(7);
      for (char ch : std::string("TBitmap")) data.push_back(uint8_t(ch));
    }
    // The byte count of the BMP comes before it in both forms, so data is never empty here.
    Put32(data, uint32_t(bmp.size()));
    data.insert(data.end(), bmp.begin(), bmp.end());
    out += indent + prop + ".Data = {";
    for (size_t i = 0; i < data.size(); ++i) {
      // Breaks after 32 bytes, or 64 hex digits, and indents the data two spaces deeper than the
      // property.
      if (i % 32 == 0) out += '\n' + indent + "  ";
      out += hex[data[i] >> 4];
      out += hex[data[i] & 15];
    }
    out += "}\n";
  }
  return out;
}

}  // namespace apppictures
