// Text pixel maps, the source form of the program's bitmaps and cursors, and their BMP and CUR files.
//
// A map is a text file:
//   # comment lines come first
//   palette <bits> <char>=<colour> ...   one character per colour; colour RRGGBB, AARRGGBB (32 bits)
//                                        or "none" (cursors: a transparent pixel)
//   hotspot <x> <y>                      cursors only
//   <rows>                               one character per pixel, every row as wide as the first
// <bits> is 1, 4, 8, 24 or 32: the depth of the file written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TPixelMap {
  int Bits = 0;
  int Width = 0, Height = 0;
  int HotX = 0, HotY = 0;
  bool HasHotSpot = false;
  // 0xAARRGGBB per palette entry; Transparent marks "none".
  std::vector<uint32_t> Colours;
  std::vector<bool> Transparent;
  std::vector<int> Pixels;  // palette indexes, rows top-down
  int At(int x, int y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
};

// Parses a map; on failure answers false with a message naming the line.
bool ParsePixelMap(const std::string& text, TPixelMap& map, std::string& error);

// A BMP file (file header, info header, colour table for 1 to 8 bits, rows bottom-up).
std::vector<uint8_t> WriteBmp(const TPixelMap& map);
// A CUR file with one image: the colour image at the map's depth and the transparency mask.
std::vector<uint8_t> WriteCur(const TPixelMap& map);
