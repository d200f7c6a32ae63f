// Realized fonts and text layout helpers shared by the text files of the drawing layer.
#pragma once

#include "GdiInternal.h"
#include "Utf8.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace gdi_detail {

struct TGlyph {
  int Advance = 0;             // pixels along the baseline
  int Left = 0, Top = 0;       // bitmap offset from the pen position (top: above the baseline)
  int W = 0, H = 0;
  std::vector<uint8_t> Cov;    // W * H coverage values
  int BoxLeft = 0, BoxWidth = 0;  // unrotated black box, for ABC widths
};

struct TRealFont {
  void* Face = nullptr;      // FT_Face
  void* Fallback = nullptr;  // FT_Face for characters the face lacks
  int Ppem = 12;
  int PpemX = 12;
  int Ascent = 0, Descent = 0, Height = 0, InternalLeading = 0, ExternalLeading = 0;
  int AveCharWidth = 0, MaxCharWidth = 0;
  int UnderlinePos = 0, UnderlineThick = 1, StrikePos = 0;
  bool Mono = false;     // no anti-aliasing
  bool SynthBold = false;
  bool FixedPitch = false;
  bool Marlett = false;  // the caption-glyph face: its letters stand for symbols
  double Angle = 0;      // radians, counter-clockwise
  LOGFONT Lf{};
  std::string Family;
  std::unordered_map<uint32_t, TGlyph> Glyphs;

  int AsciiAdvance[128];  // -1 until asked: text is mostly ASCII and measured often

  TRealFont() { std::fill(std::begin(AsciiAdvance), std::end(AsciiAdvance), -1); }
  const TGlyph& Glyph(uint32_t cp);
  int Advance(uint32_t cp) {
    if (cp >= 128) return Glyph(cp).Advance;
    int& a = AsciiAdvance[cp];
    if (a < 0) a = Glyph(cp).Advance;
    return a;
  }
};

// Serializes FreeType.
std::recursive_mutex& TextLock();
TRealFont& RealizeFont(HFONT font);
TRealFont& RealizeDCFont(HDC__* dc);

// UTF-8: code points with the byte offset of each.
struct TChars {
  std::vector<uint32_t> Cp;
  std::vector<int> Offset;  // Offset[i] = first byte of Cp[i]; Offset[size] = byte length
};
TChars DecodeUtf8(const char* s, int len);
// The code point starting at byte i of s[0, len); n is set to its byte count (1 for a broken one).
uint32_t DecodeUtf8At(const char* s, int len, int i, int& n);

// Advance of each character including character extra; no justification.
int TextWidth(HDC__* dc, TRealFont& f, const uint32_t* cp, size_t n);

// Draws code points with their advances from (x, y) = pen position on the baseline in surface
// coordinates; `clip` limits the glyphs in addition to the DC's clip.
void DrawGlyphRun(HDC__* dc, TRealFont& f, const uint32_t* cp, const int* advances, size_t n, double x, double y,
                  const RECT* clip);

}  // namespace gdi_detail
