// Where every element of a ribbon colour scheme sits on its sheets: one source for the cutting
// code and for the tool that draws the sheets.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace dxRibbonSheets {

// The letters are what CutSheet compares with its Kind argument, a plain char. The enumeration is
// unscoped, so a value converts to that char without a cast.
enum TSheet : char { Common = 'C', Ribbon = 'R', Form = 'F' };
// The numbers equal GDI+'s own InterpolationMode values for default, nearest neighbour and high
// quality bicubic. CutSheet hands them on as plain integers, so they must not be renumbered.
enum TInterpolation : int { Default = 0, Nearest = 5, BicubicHQ = 7 };

// One row of the table describes a run of equally large pictures, one step apart. CutSheet turns
// it into one part per listed state, and states may share a picture. A base may have rows on two
// sheets: 10254 takes states 2 and 4 from the common sheet and state 0 from the ribbon sheet.
struct TElement {
  // The IDs a row takes must stay clear of its neighbours, because a later part with the same ID
  // replaces the earlier one in the lookup. Base 10000 with states 0-1 takes 10000 and 10001, so
  // the next row can start at 10002.
  int Base;          // ID of state 0; state s has ID Base + s
  TSheet Sheet;
  // This is the picture at position 0, which need not belong to state 0. For 10299, with states
  // "2-8" at y 0 and height 22, state 2 is cut at y 0 and state 8, at position 6, at y 132.
  int X, Y, W, H;    // the first loaded image
  // The step is H downward or W to the right. Row 10371 runs to the right: its state 2, at
  // position 1, is cut at x 66 + 8 = 74 with the same y of 350.
  bool Down;         // further images below (else to the right)
  // List the states in ascending order. AddElementStates walks the states from 0 to 8 and takes
  // the positions in the order given, so a list out of order would give states each other's
  // pictures.
  const char* States;  // "a-b" (positions follow the loaded states), "s:p ..." or "s ..."
  // One margin other than 0 is enough to have the part added with margins. The values are in sheet
  // pixels and are the same for every state of the row.
  int L, T, R, B;    // nine-slice margins, all 0 for none
  TInterpolation Interpolation;
};

// The sizes just enclose the rows. On the common sheet 10290 ends at x 99 + 22 = 121 and 10055 at
// y 353 + 26 = 379. A row that reaches further needs a larger sheet and a larger size here.
constexpr int CommonWidth = 121, CommonHeight = 379;
constexpr int RibbonWidth = 93, RibbonHeight = 438;
// The three pictures of 10067 set the height: 166 + 3 * 42 = 292. The width comes from rows such
// as 10020, which ends at x 25 + 25 = 50.
constexpr int FormWidth = 50, FormHeight = 292;

// In cutting order within each sheet.
constexpr TElement Elements[] = {
    {10000, Form, 0, 37, 14, 31, true, "0-1", 6, 10, 6, 5, Nearest},
    {10002, Form, 6, 37, 2, 31, true, "0-1", 0, 10, 0, 5, Nearest},
    {10004, Form, 0, 37, 4, 31, true, "0-1", 0, 9, 0, 2, Nearest},
    {10006, Form, 10, 37, 4, 31, true, "0-1", 0, 9, 0, 2, Nearest},
    {10008, Form, 15, 37, 4, 6, true, "0-1", 0, 0, 0, 5, Nearest},
    {10010, Form, 20, 37, 4, 6, true, "0-1", 0, 0, 0, 5, Nearest},
    {10012, Form, 15, 50, 2, 2, true, "0-1", 0, 0, 0, 0, Nearest},
    {10014, Form, 40, 113, 10, 4, true, "0-1", 4, 0, 4, 0, Nearest},
    {10016, Form, 40, 121, 10, 4, true, "0-1", 4, 0, 4, 0, Nearest},
    {10023, Form, 0, 0, 9, 9, true, "0-3", 2, 2, 2, 2, Nearest},
    {10027, Form, 10, 0, 9, 9, true, "0-3", 2, 2, 2, 2, Nearest},
    {10031, Form, 20, 0, 9, 9, true, "0-3", 2, 2, 2, 2, Nearest},
    {10035, Form, 30, 0, 9, 9, true, "0-3", 2, 2, 2, 2, Nearest},
    {10039, Form, 40, 0, 9, 9, true, "0-3", 2, 2, 2, 2, Nearest},
    {10020, Form, 25, 37, 25, 25, true, "0-2", 2, 2, 2, 2, Nearest},
    {10059, Form, 0, 113, 15, 26, true, "0-1", 13, 5, 0, 5, Nearest},
    {10061, Form, 32, 113, 7, 26, true, "0-1", 2, 5, 0, 5, Nearest},
    {10063, Form, 13, 113, 18, 26, true, "0-1", 0, 5, 13, 5, Nearest},
    {10054, Form, 6, 38, 2, 30, true, "0", 0, 9, 0, 5, Default},
    {10067, Form, 0, 166, 42, 42, true, "0-2", 0, 0, 0, 0, BicubicHQ},
    {10055, Common, 0, 353, 16, 26, true, "0", 0, 2, 2, 2, BicubicHQ},
    {10056, Common, 34, 353, 4, 26, true, "0", 2, 2, 0, 2, BicubicHQ},
    {10057, Common, 16, 353, 18, 26, true, "0", 0, 7, 15, 7, BicubicHQ},
    {10290, Common, 99, 155, 22, 22, true, "2:0 3:0 4:1 5:2 6:2 7:3 8:4", 2, 2, 2, 2, Default},
    {10299, Common, 86, 0, 29, 22, true, "2-8", 2, 2, 2, 2, Default},
    {10308, Common, 86, 155, 12, 22, true, "2-8", 2, 2, 2, 2, Default},
    {10317, Common, 0, 0, 42, 66, true, "2:0 3:0 4:1 5:2 6:2 7:3 8:4", 2, 2, 2, 2, Default},
    {10326, Common, 43, 0, 42, 39, true, "2:0 3:1 4:2 5:1 6:3 7:4 8:0", 2, 2, 2, 2, Default},
    {10335, Common, 43, 235, 42, 27, true, "2:0 3:1 4:1 5:2 6:2 7:0 8:3", 2, 2, 2, 2, Default},
    {10407, Common, 101, 350, 15, 14, true, "2:0 3:0 4:1", 2, 2, 2, 2, Default},
    {10227, Common, 1, 331, 5, 5, true, "0:0 2:1", 2, 2, 2, 2, Default},
    {10236, Common, 99, 310, 6, 6, true, "0-1", 2, 2, 2, 2, Default},
    {10245, Common, 99, 266, 20, 20, true, "0-1", 2, 2, 2, 2, Default},
    {10075, Common, 14, 331, 3, 4, true, "0", 1, 1, 0, 1, Default},
    {10074, Common, 18, 331, 3, 4, true, "0", 0, 1, 1, 1, Default},
    {10077, Common, 17, 337, 2, 2, true, "0", 0, 0, 0, 0, Default},
    {10078, Common, 14, 336, 2, 2, true, "0", 0, 0, 0, 0, Default},
    {10073, Common, 28, 331, 8, 8, true, "0", 3, 3, 3, 3, Default},
    {10254, Common, 86, 310, 6, 12, true, "2:0 4:1", 2, 2, 2, 2, Default},
    {10052, Common, 100, 330, 16, 16, true, "0", 0, 0, 0, 0, Default},
    {10081, Common, 6, 344, 86, 8, true, "0", 2, 2, 2, 2, Default},
    {10082, Common, 0, 344, 5, 8, true, "0", 2, 2, 2, 2, Default},
    {10088, Common, 42, 353, 16, 16, true, "0", 0, 0, 0, 0, BicubicHQ},
    {10043, Ribbon, 0, 0, 24, 23, true, "0-4", 4, 4, 4, 4, Default},
    {10049, Ribbon, 42, 86, 1, 22, true, "0", 0, 0, 0, 0, Default},
    {10425, Ribbon, 46, 350, 9, 24, true, "0-2", 3, 4, 3, 5, Default},
    {10434, Ribbon, 56, 350, 9, 24, true, "0-2", 3, 4, 3, 5, Default},
    {10443, Ribbon, 48, 0, 8, 92, true, "0-2", 4, 4, 2, 4, Default},
    {10452, Ribbon, 57, 0, 8, 92, true, "0-2", 2, 4, 4, 4, Default},
    {10048, Ribbon, 13, 116, 11, 92, true, "0", 5, 17, 5, 7, Default},
    {10371, Ribbon, 66, 350, 8, 68, false, "0:0 2:1", 3, 14, 3, 0, Default},
    {10380, Ribbon, 66, 418, 8, 17, false, "0:0 2:1", 3, 0, 3, 3, Default},
    {10389, Ribbon, 36, 220, 7, 7, true, "0:0 2:0 4:1", 0, 0, 0, 0, Default},
    {10398, Ribbon, 37, 234, 7, 7, true, "0:0 2:0 4:1", 0, 0, 0, 0, Default},
    {10263, Ribbon, 25, 0, 7, 85, true, "0:0 2:1 3:3 4:2", 3, 15, 3, 3, Default},
    {10272, Ribbon, 66, 199, 10, 31, true, "0:0 2:1 3:3 4:2", 4, 9, 4, 8, Default},
    {10218, Ribbon, 0, 237, 5, 4, true, "0:0 1:1 2:2 3:2 4:2 5:2 6:0 7:0 8:1", 0, 0, 0, 0, Default},
    {10281, Ribbon, 0, 116, 12, 20, true, "0:0 1:1 2:2 3:3 4:4 5:5 8:1", 2, 2, 2, 2, Default},
    {10079, Ribbon, 6, 245, 7, 4, true, "0", 0, 0, 0, 0, Default},
    {10080, Ribbon, 6, 237, 4, 7, true, "0", 0, 0, 0, 0, Default},
    {10089, Ribbon, 0, 250, 6, 22, true, "0", 2, 2, 2, 2, Default},
    {10344, Ribbon, 73, 0, 3, 22, true, "0-8", 1, 2, 1, 2, Default},
    {10084, Ribbon, 37, 197, 2, 22, true, "0", 0, 2, 0, 2, Default},
    {10085, Ribbon, 38, 197, 2, 22, true, "0", 0, 2, 0, 2, Default},
    {10353, Ribbon, 40, 86, 1, 22, true, "0:0 1:1 2:2 3:2 4:2 5:2 6:2 7:2 8:3", 0, 2, 0, 2, Default},
    {10362, Ribbon, 37, 86, 2, 22, true, "0:0 1:1 2:2 3:2 4:3 5:2 6:2 7:2 8:4", 0, 2, 0, 2, Default},
    {10416, Ribbon, 34, 249, 12, 12, true, "0:0 1:1 2:0 3:0 4:0", 0, 0, 0, 0, Nearest},
    {10070, Ribbon, 48, 321, 8, 8, true, "0", 3, 3, 3, 3, Default},
    {10071, Ribbon, 57, 325, 2, 14, true, "0", 0, 0, 0, 0, Default},
    {10072, Ribbon, 62, 323, 2, 25, true, "0", 0, 0, 0, 0, Default},
    {10076, Ribbon, 49, 277, 16, 16, true, "0", 0, 0, 0, 0, Default},
    {10254, Ribbon, 20, 237, 4, 12, true, "0", 1, 1, 1, 1, Default},
    {10083, Ribbon, 11, 237, 7, 7, true, "0", 2, 2, 2, 2, Default},
    {10086, Ribbon, 14, 245, 5, 3, true, "0", 0, 0, 0, 0, Default},
    {10087, Ribbon, 66, 0, 6, 165, true, "0", 2, 2, 2, 2, Default},
    {10053, Ribbon, 13, 209, 10, 26, true, "0", 3, 3, 3, 3, Default},
    {10058, Ribbon, 33, 0, 6, 28, true, "0", 2, 2, 2, 2, Default},
    {10200, Ribbon, 0, 350, 22, 22, true, "0:0 1:3 2:1 3:1 4:2 5:2 8:1", 2, 2, 2, 2, Default},
    {10209, Ribbon, 23, 350, 22, 22, true, "0:0 1:3 2:1 3:1 4:2 5:2 8:1", 2, 2, 2, 2, Default},
    {10090, Ribbon, 42, 138, 2, 22, true, "0", 0, 2, 0, 3, Default},
    {10093, Ribbon, 42, 160, 2, 22, true, "0", 0, 2, 0, 3, Default},
    {10094, Ribbon, 42, 183, 3, 22, true, "0", 0, 2, 0, 3, Default},
    {10096, Ribbon, 45, 138, 2, 22, true, "0", 0, 2, 0, 3, Default},
    {10095, Ribbon, 42, 183, 5, 22, true, "0", 3, 2, 0, 3, Default},
    {10100, Ribbon, 77, 241, 4, 22, true, "0-3", 0, 2, 0, 3, Default},
    {10108, Ribbon, 85, 241, 4, 22, true, "0-3", 0, 2, 0, 3, Default},
    {10104, Ribbon, 81, 241, 4, 22, true, "0-3", 0, 2, 0, 3, Default},
    {10112, Ribbon, 89, 241, 4, 22, true, "0-3", 0, 2, 0, 3, Default},
    {10461, Ribbon, 78, 0, 15, 20, true, "0:0 1:3 2:1 4:2", 2, 2, 2, 2, Default},
    {10470, Ribbon, 78, 80, 15, 20, true, "0:0 1:3 2:1 4:2", 2, 2, 2, 2, Default},
    {10479, Ribbon, 78, 160, 15, 20, true, "0:0 1:3 2:1 4:2", 2, 2, 2, 2, Default},
    {10125, Ribbon, 7, 250, 4, 13, true, "0", 1, 1, 2, 1, Default},
    {10126, Ribbon, 0, 273, 4, 4, true, "0", 0, 0, 0, 2, Default},
    {10120, Ribbon, 38, 29, 4, 11, true, "0", 1, 1, 2, 2, Default},
    {10121, Ribbon, 33, 29, 4, 11, true, "0", 1, 1, 2, 2, Default},
    {10122, Ribbon, 54, 423, 7, 7, true, "0", 0, 0, 0, 0, Nearest},
    {10123, Ribbon, 46, 423, 7, 7, true, "0", 0, 0, 0, 0, Nearest},
    {10124, Ribbon, 46, 431, 18, 7, true, "0", 0, 0, 0, 0, Default},
};

// The states an element loads, in cutting order, each with the image position it takes.
struct TStatePosition {
  // Position counts steps from the element's first picture, so several states can name the same
  // one and the numbers need not rise with the states.
  int State, Position;
};
// Reads the States text token by token and keeps its order. "2:0 3:0 4:1" gives state 2 and state
// 3 position 0 and state 4 position 1; "0-2" gives positions 0, 1 and 2. An empty text gives an
// empty list, which AddElementStates takes to mean all nine states. A token that does not start
// with a number makes stoi throw.
inline std::vector<TStatePosition> StatePositions(const char* Text) {
  std::vector<TStatePosition> out;
  std::istringstream in(Text);
  std::string token;
  int running = 0;  // a state without a pinned position takes the next one
  while (in >> token) {
    const auto dash = token.find('-'), colon = token.find(':');
    if (dash != std::string::npos) {
      // Both ends of the range are included. Positions run on from the tokens before, so "2-8" at
      // the start of a text gives state 2 position 0 and state 8 position 6.
      for (int s = std::stoi(token.substr(0, dash)); s <= std::stoi(token.substr(dash + 1)); ++s)
        out.push_back({s, running++});
    } else {
      // Without a colon the length is npos, and substr then returns the whole token, so a bare
      // state and a pinned one are read by the same line.
      const int s = std::stoi(token.substr(0, colon));
      out.push_back({s, colon == std::string::npos ? running : std::stoi(token.substr(colon + 1))});
      // Pinned states are counted as well, so a bare state that follows two pinned ones takes
      // position 2, whatever positions those two named.
      ++running;
    }
  }
  return out;
}

}  // namespace dxRibbonSheets
