/*
 * Turns the text form of a picture into a TPixelMap, and that map into the bytes of a BMP or CUR
 * file, all in memory. Parsing gives each palette character an index and stores pixels as indexes,
 * so colours and transparency are looked up only when a file is built. Both writers share the
 * helpers for rows and headers. They check nothing themselves and index straight into the map's
 * vectors, so they need a map that parsing accepted.
 */
#include "PixelMap.h"

#include <map>
#include <sstream>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::string Trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Six digits become opaque by setting the top byte, so FF8000 gives 0xFFFF8000; eight digits carry
// their own alpha and pass only at 32 bits.
bool ParseColour(const std::string& text, int bits, uint32_t& colour, bool& none) {
  none = text == "none";
  if (none) {
    colour = 0;
    return true;
  }
  if (text.size() != 6 && !(text.size() == 8 && bits == 32)) return false;
  // Checked first because stoul throws on text without digits and would accept a sign or stop at a
  // stray character.
  for (char c : text)
    if (!isxdigit(static_cast<unsigned char>(c))) return false;
  colour = uint32_t(std::stoul(text, nullptr, 16));
  if (text.size() == 6) colour |= 0xFF000000u;
  return true;
}

// Rounds the bits up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// units, 16 bytes.
size_t Stride(int width, int bits) { return (size_t(width) * size_t(bits) + 31) / 32 * 4; }

// The colour rows of the map at its depth, bottom-up, each padded to 4 bytes.
std::vector<uint8_t> Rows(const TPixelMap& map) {
  size_t stride = Stride(map.Width, map.Bits);
  std::vector<uint8_t> out(stride * size_t(map.Height), 0);
  for (int y = 0; y < map.Height; ++y) {
    uint8_t* row = &out[stride * size_t(map.Height - 1 - y)];
    for (int x = 0; x < map.Width; ++x) {
      int i = map.At(x, y);
      uint32_t c = map.Colours[size_t(i)];
      switch (map.Bits) {
        // The leftmost pixel takes the highest bit: x = 10 lands in byte 1, bit 5.
        case 1: row[x / 8] |= uint8_t((i & 1) << (7 - x % 8)); break;
        case 4: row[x / 2] |= uint8_t((i & 15) << (x % 2 ? 0 : 4)); break;
        case 8: row[x] = uint8_t(i); break;
        // Colours are held as 0xAARRGGBB, so writing the low byte first gives the file's blue,
        // green, red order.
        case 24:
          row[x * 3] = uint8_t(c);
          row[x * 3 + 1] = uint8_t(c >> 8);
          row[x * 3 + 2] = uint8_t(c >> 16);
          break;
        default:
          row[x * 4] = uint8_t(c);
          row[x * 4 + 1] = uint8_t(c >> 8);
          row[x * 4 + 2] = uint8_t(c >> 16);
          row[x * 4 + 3] = uint8_t(c >> 24);
          break;
      }
    }
  }
  return out;
}

int TableSize(const TPixelMap& map) { return map.Bits <= 8 ? 1 << map.Bits : 0; }

// The height is a parameter because a cursor states twice the map's height, while a bitmap states
// it as it is.
void PutInfoHeader(std::vector<uint8_t>& out, const TPixelMap& map, int height, uint32_t imageSize) {
  Put32(out, 40);
  Put32(out, uint32_t(map.Width));
  Put32(out, uint32_t(height));
  Put16(out, 1);
  Put16(out, uint32_t(map.Bits));
  Put32(out, 0);  // uncompressed
  Put32(out, imageSize);
  Put32(out, 3780);  // 96 DPI
  Put32(out, 3780);
  Put32(out, uint32_t(TableSize(map)));
  Put32(out, 0);
  for (int i = 0; i < TableSize(map); ++i) {
    // Short palettes are filled up with black, since the header and WriteBmp's offset count the
    // full table: three colours at 4 bits still write 16 entries.
    uint32_t c = size_t(i) < map.Colours.size() ? map.Colours[size_t(i)] : 0;
    Put32(out, c & 0xFFFFFF);
  }
}

}  // namespace

// Reads the palette line first, then hot spot and rows in any order. On failure the map stays
// partly filled; errors found after the loop carry the last line's number.
bool ParsePixelMap(const std::string& text, TPixelMap& map, std::string& error) {
  map = TPixelMap{};
  std::istringstream in(text);
  std::string line;
  std::map<char, int> index;
  int lineNo = 0;
  bool havePalette = false;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::string t = Trimmed(line);
    if (!havePalette) {
      if (t.empty() || t[0] == '#') continue;
      std::istringstream words(t);
      std::string word;
      words >> word >> map.Bits;
      if (word != "palette" || !words) return fail("expected \"palette <bits> ...\"");
      if (map.Bits != 1 && map.Bits != 4 && map.Bits != 8 && map.Bits != 24 && map.Bits != 32)
        return fail("bits must be 1, 4, 8, 24 or 32");
      while (words >> word) {
        uint32_t colour;
        bool none;
        if (word.size() < 3 || word[1] != '=' || !ParseColour(word.substr(2), map.Bits, colour, none))
          return fail("bad palette entry \"" + word + "\"");
        // Two characters may share a colour, but one character cannot have two entries.
        if (index.count(word[0])) return fail(std::string("character '") + word[0] + "' given twice");
        index[word[0]] = int(map.Colours.size());
        map.Colours.push_back(colour);
        map.Transparent.push_back(none);
      }
      if (map.Colours.empty()) return fail("empty palette");
      if (map.Bits <= 8 && map.Colours.size() > (size_t(1) << map.Bits)) return fail("too many colours for the depth");
      havePalette = true;
      continue;
    }
    if (t.empty()) continue;
    // Tested before the rows, so a pixel row beginning with these letters would be read as a hot
    // spot.
    if (t.rfind("hotspot", 0) == 0) {
      std::istringstream words(t.substr(7));
      if (!(words >> map.HotX >> map.HotY)) return fail("expected \"hotspot <x> <y>\"");
      map.HasHotSpot = true;
      continue;
    }
    // Empty lines were skipped above, so width 0 can only mean that no row has been seen yet.
    if (map.Width == 0) map.Width = int(t.size());
    if (int(t.size()) != map.Width) return fail("row width differs from the first row");
    for (char c : t) {
      auto it = index.find(c);
      if (it == index.end()) return fail(std::string("character '") + c + "' is not in the palette");
      map.Pixels.push_back(it->second);
    }
    ++map.Height;
  }
  if (!havePalette) return fail("no palette");
  if (map.Height == 0) return fail("no pixel rows");
  // Waits for the end because the hot spot may come before the rows that set the size.
  if (map.HasHotSpot && (map.HotX < 0 || map.HotY < 0 || map.HotX >= map.Width || map.HotY >= map.Height))
    return fail("hot spot outside the picture");
  return true;
}

std::vector<uint8_t> WriteBmp(const TPixelMap& map) {
  std::vector<uint8_t> rows = Rows(map);
  // Pixels start after both headers and the table: at 4 bits, 14 + 40 + 16 * 4 = 118.
  uint32_t offset = 14 + 40 + uint32_t(TableSize(map)) * 4;
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + uint32_t(rows.size()));
  Put32(out, 0);
  Put32(out, offset);
  PutInfoHeader(out, map, map.Height, uint32_t(rows.size()));
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

// The mask has its own 1-bit stride and follows the colour rows, bottom-up like them; a set bit
// marks a transparent pixel.
std::vector<uint8_t> WriteCur(const TPixelMap& map) {
  std::vector<uint8_t> rows = Rows(map);
  size_t maskStride = Stride(map.Width, 1);
  std::vector<uint8_t> mask(maskStride * size_t(map.Height), 0);
  for (int y = 0; y < map.Height; ++y)
    for (int x = 0; x < map.Width; ++x)
      if (map.Transparent[size_t(map.At(x, y))])
        mask[maskStride * size_t(map.Height - 1 - y) + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
  std::vector<uint8_t> image;
  PutInfoHeader(image, map, map.Height * 2, uint32_t(rows.size() + mask.size()));
  image.insert(image.end(), rows.begin(), rows.end());
  image.insert(image.end(), mask.begin(), mask.end());
  std::vector<uint8_t> out;
  Put16(out, 0);
  Put16(out, 2);  // cursor
  Put16(out, 1);
  // The directory has one byte per side, where 0 stands for 256.
  out.push_back(uint8_t(map.Width >= 256 ? 0 : map.Width));
  out.push_back(uint8_t(map.Height >= 256 ? 0 : map.Height));
  out.push_back(0);
  out.push_back(0);
  Put16(out, uint32_t(map.HotX));
  Put16(out, uint32_t(map.HotY));
  Put32(out, uint32_t(image.size()));
  Put32(out, 6 + 16);
  out.insert(out.end(), image.begin(), image.end());
  return out;
}
