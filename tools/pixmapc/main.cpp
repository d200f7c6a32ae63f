// pixmapc <map.txt> <out.bmp | out.cur>: turns a text pixel map into the bitmap or cursor file the
// program embeds.
#include "PixelMap.h"

#include <fstream>
#include <iostream>
#include <iterator>

// Reads the whole map, parses it and writes the file whose kind the output name selects. Only a
// lower-case ".cur" ending after at least one other character means a cursor, and that must agree
// with the map having a hot spot. Both checks come before the output is opened, so a rejected map
// leaves an existing file untouched. Wrong usage returns 2, other failures 1.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pixmapc <map.txt> <out.bmp|out.cur>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot read\n";
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TPixelMap map;
  std::string error;
  if (!ParsePixelMap(text, map, error)) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }
  std::string out = argv[2];
  bool cursor = out.size() > 4 && out.compare(out.size() - 4, 4, ".cur") == 0;
  if (cursor != map.HasHotSpot) {
    std::cerr << argv[1] << ": " << (cursor ? "a cursor needs a hot spot" : "only cursors have a hot spot") << "\n";
    return 1;
  }
  std::vector<uint8_t> bytes = cursor ? WriteCur(map) : WriteBmp(map);
  std::ofstream file(out, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!file) {
    std::cerr << out << ": cannot write\n";
    return 1;
  }
  return 0;
}
