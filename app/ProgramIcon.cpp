/*
 * Draws the program's icon by calculation and hands it to the application as an icon file built in
 * memory. ColorAt gives the colour at a point of a unit square, ProgramIconPicture averages such
 * points into pixels, and ProgramIconFile encodes three sizes as PNG behind an icon directory.
 * Since the shapes are in fractions of the square, one description serves every size.
 */
#include "ProgramIcon.h"

#include "Classes.h"
#include "Forms.h"
#include "Graphics.h"

#include <algorithm>
#include <iterator>

namespace {

struct TColorPart {
  uint8_t R, G, B;
};

// The parts of the picture in a unit square, topmost last; answers the colour at a point, if any.
bool InTriangle(double x, double y, double ax, double ay, double bx, double by, double cx, double cy) {
  auto side = [&](double px, double py, double qx, double qy) { return (qx - px) * (y - py) - (qy - py) * (x - px); };
  const double d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
  // The point is inside when it lies on the same side of all three edges, whichever way round the
  // corners are given. A zero, on an edge, counts as inside.
  const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

bool In(double x, double y, double l, double t, double r, double b) { return x >= l && x < r && y >= t && y < b; }

bool ColorAt(double x, double y, TColorPart& out) {
  bool hit = false;
  // the strip of film, with its holes along both edges
  if (In(x, y, 0.04, 0.12, 0.76, 0.88)) {
    out = {43, 47, 54};
    hit = true;
    for (int k = 0; k < 4; ++k) {
      const double l = 0.09 + k * 0.17;
      if (In(x, y, l, 0.16, l + 0.09, 0.25) || In(x, y, l, 0.75, l + 0.09, 0.84)) out = {226, 230, 236};
    }
  }
  // the frame's picture: sky over a green hill
  if (In(x, y, 0.10, 0.30, 0.70, 0.70)) {
    // The hill is a circle of radius 0.3 around (0.30, 0.86). As y grows downwards its top is at
    // 0.56, and the frame cuts it off at 0.70.
    const bool hill = (x - 0.30) * (x - 0.30) + (y - 0.86) * (y - 0.86) < 0.09;
    out = hill ? TColorPart{70, 160, 80} : TColorPart{uint8_t(90 - 40 * (y - 0.3)), uint8_t(160 - 60 * (y - 0.3)), 230};
    hit = true;
  }
  // the arrow leaving the frame, dark edged so it stands on any background
  const double edge = 0.035;
  const bool shaftEdge = In(x, y, 0.40 - edge, 0.44 - edge, 0.70, 0.62 + edge);
  const bool headEdge = InTriangle(x, y, 0.64 - edge, 0.24 - 1.8 * edge, 0.99, 0.53, 0.64 - edge, 0.82 + 1.8 * edge);
  if (shaftEdge || headEdge) {
    out = {150, 70, 0};
    hit = true;
  }
  // No hit is set here because this smaller arrow lies wholly within the dark one tested above.
  if (In(x, y, 0.40, 0.44, 0.70, 0.62) || InTriangle(x, y, 0.64, 0.24, 0.95, 0.53, 0.64, 0.82)) out = {245, 140, 30};
  return hit;
}

void PutWord(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v & 0xFF));
  out.push_back(uint8_t(v >> 8));
}

void PutLong(std::vector<uint8_t>& out, uint32_t v) {
  PutWord(out, uint16_t(v & 0xFFFF));
  PutWord(out, uint16_t(v >> 16));
}

}  // namespace

TRasterImage ProgramIconPicture(int Size) {
  TRasterImage img;
  img.Width = img.Height = Size;
  img.Pixels.assign(size_t(Size) * Size, 0);
  img.HasAlpha = true;
  // four by four samples a pixel smooth the slanted edges at the small sizes
  constexpr int kSamples = 4;
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      unsigned r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          TColorPart c{};
          if (!ColorAt((x + (sx + 0.5) / kSamples) / Size, (y + (sy + 0.5) / kSamples) / Size, c)) continue;
          // A sample outside the picture adds nothing, yet the sums are divided by all 16, which
          // makes the colours premultiplied: 8 hits of red 245 give 1960 / 16 = 122 with alpha
          // 127.
          r += c.R, g += c.G, b += c.B, a += 255;
        }
      const unsigned n = kSamples * kSamples;
      img.At(x, y) = ((a / n) << 24) | ((r / n) << 16) | ((g / n) << 8) | (b / n);
    }
  return img;
}

std::vector<uint8_t> ProgramIconFile() {
  const int sizes[] = {32, 16, 48};
  std::vector<std::vector<uint8_t>> pngs;
  for (int s : sizes) {
    pngs.emplace_back();
    EncodePNG(ProgramIconPicture(s), pngs.back());
  }
  std::vector<uint8_t> out;
  PutWord(out, 0);
  PutWord(out, 1);  // an icon
  PutWord(out, uint16_t(std::size(sizes)));
  // The pictures start after the 6-byte header and one 16-byte entry for each size: 6 + 16 * 3 =
  // 54.
  uint32_t offset = uint32_t(6 + 16 * std::size(sizes));
  for (size_t i = 0; i < std::size(sizes); ++i) {
    out.push_back(uint8_t(sizes[i]));
    out.push_back(uint8_t(sizes[i]));
    out.push_back(0);
    out.push_back(0);
    PutWord(out, 1);
    PutWord(out, 32);
    PutLong(out, uint32_t(pngs[i].size()));
    PutLong(out, offset);
    // The next picture follows directly, so the loop that appends the PNGs must keep the order of
    // the entries.
    offset += uint32_t(pngs[i].size());
  }
  for (const auto& p : pngs) out.insert(out.end(), p.begin(), p.end());
  return out;
}

void InstallProgramIcon() {
  const std::vector<uint8_t> file = ProgramIconFile();
  TMemoryStream stream;
  stream.WriteBuffer(file.data(), static_cast<Integer>(file.size()));
  // Writing leaves the position at the end; without the rewind the icon would be read from there.
  stream.SetPosition(0);
  Application->Icon()->LoadFromStream(&stream);
}
