// The palettes and style parameters of the generated skins.
#pragma once

#include <cstdint>
#include <vector>

namespace skingen {

// Colours are 0xRRGGBB.
struct SkinStyle {
  const char* Name;
  uint32_t Form;             // dialog and window background
  uint32_t Content;          // editors and lists
  uint32_t Text;             // text on forms and light faces
  uint32_t CaptionTop, CaptionBottom; // active caption
  uint32_t CaptionInactive;  // inactive caption
  uint32_t FrameOuter;       // window outline
  uint32_t CaptionText, CaptionTextInactive;
  uint32_t Face, FaceBorder; // buttons
  uint32_t Hot, HotBorder;
  uint32_t Pressed, PressedBorder;
  uint32_t Accent;           // progress, check marks, radio dots
  uint32_t Selection, SelectionText;
  uint32_t Glyph;            // arrows and symbols on faces
  uint32_t EditBorder, EditBorderHot;
  uint32_t CloseHot;         // the close caption button under the mouse
  float Radius;              // corner radius of faces
  float Gloss;               // 0: plain gradient .. 1: two-part glossy face
};

// In the order the program registers them; the user skin comes last.
const std::vector<SkinStyle>& SkinStyles();
const SkinStyle* FindSkinStyle(const char* name);

} // namespace skingen
