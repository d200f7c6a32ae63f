// Draws the converter's own pictures (ribbon buttons, preview, slider, bitmap-button faces, the
// icon) and fills the window layouts with them.
//
//   apppictures --out <dir>                         every picture as <NAME>.bmp, the icon as APP_ICON.ico
//   apppictures --layout <in.txt> <dir> <out.txt>   a layout with `X.Data = picture 'NAME'` lines
//                                                   replaced by the picture's streamed data
#include "Pictures.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  try {
    if (argc == 3 && std::strcmp(argv[1], "--out") == 0) {
      apppictures::WriteAll(argv[2]);
      return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "--layout") == 0) {
      std::ifstream in(argv[2], std::ios::binary);
      if (!in) throw std::runtime_error(std::string("cannot read ") + argv[2]);
      std::stringstream text;
      text << in.rdbuf();
      const std::string out = apppictures::FillLayout(text.str(), argv[3], argv[2]);
      std::ofstream f(argv[4], std::ios::binary);
      f << out;
      if (!f) throw std::runtime_error(std::string("cannot write ") + argv[4]);
      return 0;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "apppictures: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: apppictures --out <dir> | --layout <in.txt> <dir> <out.txt>\n");
  return 2;
}
