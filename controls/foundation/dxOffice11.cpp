/*
 * Keeps one shared palette of colours, with brushes and pictures made from it, and draws the
 * gradients, frames, grips and arrows that use it. ComputePalette detects the scheme, fills the
 * table from a built-in scheme or by mixing system colours, then derives further entries from
 * whichever set it got. Acquire and release calls count the holders: brushes and pictures exist
 * while the count is above zero, whereas the colours outlive it. Drawing code that finds no shared
 * brush makes a temporary one from the same table. After FinalizedxOffice11, acquisitions do
 * nothing until InitializedxOffice11 runs again.
 */
#include "dxOffice11.h"

#include "Resources.h"
#include "SysUtils.h"
#include "cxGraphics.h"
#include "cxGeometry.h"
#include "dxThemeManager.h"
#include "dxUxTheme.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

TGradientFillProc GradientFillProc = nullptr;

namespace {

// Entries 0 .. 48 of the blue, olive and silver schemes.
const TColor kSchemeColors[3][Office11SchemeEntryCount] = {
    {0xFEECDD, 0xE2A981, 0xF5BE9E, 0xF9DAC3, 0x913500, 0xF1A675, 0x76C1FF, 0xD3F8FF,
     0x98DDFF, 0x5295FE, 0x9C613B, 0xE0A47B, 0x764127, 0xFFFFFF, 0xCB8C6A, 0xFFF9F1,
     0xC9662A, 0xF9DBC4, 0x962D00, 0xF6F6F6, 0xC2EEFF, 0x800000, 0xCCF4FF, 0x91D0FF,
     0x8ED3FF, 0x4E91FE, 0xFCE1CB, 0x6FC0FF, 0x3E80FE, 0xF0C7A9, 0x000000, 0x8D8D8D,
     0xFBDABE, 0x94E6FB, 0xFADAC4, 0x962D00, 0xB96837, 0x962D00, 0xFBE5D3, 0xE4AE88,
     0xDCFFFF, 0x5BC0F7, 0x94E6FB, 0x1595EE, 0x087FE8, 0x7CDAF7, 0xD68759, 0x933803,
     0xFFFFFF},
    {0xDEF7F4, 0x91C6B7, 0xA7D9D9, 0xE4F0F2, 0x6B7760, 0x8CC2B0, 0x76C1FF, 0xD3F8FF,
     0x98DDFF, 0x5295FE, 0x588060, 0x8FC4B5, 0x335E51, 0xFFFFFF, 0x588060, 0xDEF7F4,
     0x5E8674, 0xADDEE1, 0x5E8D75, 0xEEF4F4, 0xC2EEFF, 0x385D3F, 0xCCF4FF, 0x91D0FF,
     0x8ED3FF, 0x4E91FE, 0xB6E3D8, 0x6FC0FF, 0x3E80FE, 0x9FD4C5, 0x000000, 0x8D8D8D,
     0x91BAAF, 0x94E6FB, 0xE4F1F2, 0x588060, 0x548973, 0x5E8D75, 0xDBF5F2, 0x97C9BC,
     0xDCFFFF, 0x5BC0F7, 0x94E6FB, 0x1595EE, 0x087FE8, 0x7CDAF7, 0x82C0AF, 0x447A63,
     0xFFFFFF},
    {0xFAF4F3, 0xB59799, 0xE5D7D7, 0xF7F3F3, 0x927476, 0xC8B2B3, 0x76C1FF, 0xD3F8FF,
     0x98DDFF, 0x5295FE, 0x947C7C, 0xB09193, 0x755454, 0xFFFFFF, 0x8F6D6E, 0xFFFFFF,
     0x99797A, 0xE4DADB, 0x947C7C, 0xFFFAFD, 0xC2EEFF, 0x6F4B4B, 0xCCF4FF, 0x91D0FF,
     0x8ED3FF, 0x4E91FE, 0xE7D3D6, 0x6FC0FF, 0x3E80FE, 0xD3C0C0, 0x000000, 0x8D8D8D,
     0xEBE5E5, 0x94E6FB, 0xF7F3F3, 0x947C7C, 0x916F70, 0x947C7C, 0xF8F1F0, 0xBA9EA0,
     0xDCFFFF, 0x5BC0F7, 0x94E6FB, 0x1595EE, 0x087FE8, 0x7CDAF7, 0xBFA7A8, 0x916F70,
     0xFFFFFF}};
// Indexed by scheme number minus one. PaintTwoBandGradient divides by 200, so 41 puts the middle
// colour 20.5 % of the way to the second colour and 125 puts it 62.5 % of the way.
const Integer kSchemePercents[3] = {41, 125, 40};

// Fallback entries that repeat another entry.
struct TEntryCopy {
  Integer Entry, From;
};
// Applied in list order, which matters: 40 copies 22 and 41 copies 23, and both of those are
// themselves filled from 20 earlier in the list.
const TEntryCopy kFallbackCopies[] = {{7, 6},   {9, 8},   {17, 1},  {22, 20}, {23, 20}, {24, 28}, {25, 28},
                                      {26, 1},  {29, 26}, {33, 27}, {34, 2},  {35, 18}, {40, 22}, {41, 23},
                                      {42, 27}, {43, 27}, {44, 28}, {45, 28}, {46, 37}, {47, 37}};

// An entry missing here has no shared brush, so Office11Brush answers null for it even while the
// palette is held.
const Integer kBrushEntries[] = {12, 13, 14, 15, 18, 19, 20, 21, 26, 27, 28, 29, o11D2};

std::array<TColor, Office11PaletteSize> Colors{};
Integer GradientPercent = 75;
// Zero means no recognised scheme; 1 to 3 select a row of the scheme tables after subtracting one.
Integer Scheme = 0;
bool Themed = false;
Integer SchemeForTesting = -1;
Integer UseCount = 0;
// Set from the unit's shutdown to its next start: late holders get no brushes or pictures to leak.
bool UnitShutDown = false;
std::array<HBRUSH, Office11PaletteSize> Brushes{};
std::unique_ptr<TBitmap> SubMenuExpand, ExpandMinus, ExpandPlus;

// Resolves system colours and drops the top byte, so results can be compared directly with plain
// values such as 0xFFFFFF.
COLORREF RGBOf(TColor C) { return ColorToRGB(C) & 0xFFFFFF; }

// Answers 0 for anything unrecognised, which sends ComputePalette to the system colours. The
// testing override is read after the availability check, so it has no effect while themes are off.
Integer DetectOffice11Scheme() {
  if (!AreThemesAvailableFor({})) return 0;
  if (SchemeForTesting >= 0) return SchemeForTesting;
  char file[1024], color[1024], size[1024];
  if (FAILED(GetCurrentThemeName(file, sizeof file, color, sizeof color, size, sizeof size))) return 0;
  String name = ExtractFileName(file), scheme = color;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 can hold.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (char& c : scheme) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Up to major version 5 the theme file itself must match; on later versions the colour scheme
  // name alone decides.
  if (name != "LUNA.MSSTYLES" && Win32MajorVersion() <= 5) return 0;
  if (scheme == "NORMALCOLOR") return 1;
  if (scheme == "HOMESTEAD") return 2;
  if (scheme == "METALLIC") return 3;
  return 0;
}

// The weights for face, highlight and window may be negative: -15, 29 and 86 still add up to 100.
TColor Sys(Integer F, Integer H, Integer W) { return Office11NearestColor(MixSysColorsPercent(F, H, W)); }

// Fills entries 0 to 48 in two steps, direct values first and copies second, then the derived
// entries that differ between the themed and unthemed palettes. The copies must follow the direct
// values they read.
void ComputeFallbackEntries() {
  auto& c = Colors;
  c[0] = MixTwoColorsPercent(clBtnFace, clWindow, 22);
  c[1] = MixTwoColorsPercent(clBtnFace, clWindow, 96);
  c[2] = RGBOf(clBtnFace);
  c[3] = MixTwoColorsPercent(clBtnFace, clWindow, 20);
  c[4] = RGBOf(clBtnShadow);
  c[5] = MixTwoColorsPercent(clBtnShadow, clWindow, 74);
  c[6] = Sys(-15, 29, 86);
  c[8] = Sys(42, 11, 47);
  c[10] = MixTwoColorsPercent(clBtnFace, clWindow, 85);
  c[11] = RGBOf(clBtnFace);
  c[12] = MixTwoColorsPercent(clBtnShadow, clWindow, 76);
  c[13] = RGBOf(clWindow);
  c[14] = MixTwoColorsPercent(clBtnShadow, clWindow, 70);
  c[15] = 0xFFFFFF;
  c[16] = RGBOf(clBtnShadow);
  c[18] = RGBOf(clBtnShadow);
  c[19] = RGBOf(clWindow);
  c[20] = Sys(-2, 30, 72);
  c[21] = RGBOf(clHighlight);
  c[27] = MixSysColorsPercent(41, 11, 48);
  c[28] = Sys(14, 44, 40);
  c[30] = RGBOf(clBtnText);
  c[31] = RGBOf(clGrayText);
  c[32] = RGBOf(clBtnFace);
  c[36] = RGBOf(clBtnShadow);
  c[37] = Office11NearestColor(clBtnShadow);
  c[38] = ButtonFaceTint(TdxFaceTint::Light);
  c[39] = ButtonFaceTint(TdxFaceTint::Dark);
  c[48] = RGBOf(clHighlightText);
  // Every entry a copy names is computed above, including entry 28 for the pressed faces 24 and 25.
  for (const TEntryCopy& e : kFallbackCopies) c[e.Entry] = c[e.From];
  c[o11D1] = MixTwoColorsPercent(c[4], clWindow, 50);
  c[o11D1b] = MixTwoColorsPercent(c[6], clWindow, 50);
  c[o11D1c] = MixTwoColorsPercent(c[8], clWindow, 50);
  c[o11W] = RGBOf(clBtnHighlight);
  c[o11K1] = c[o11K3] = c[o11K4] = RGBOf(clBtnText);
  c[o11K2] = RGBOf(clWindow);
  c[o11X1] = RGBOf(clBtnFace);
  c[o11X2] = RGBOf(clBtnShadow);
  c[o11X3] = Office11NearestColor(clBtnFace);
  c[o11X4] = c[37];
  GradientPercent = 75;
}

// AScheme must be 1 to 3, since it is used minus one as a row index; ComputePalette calls this
// only for a nonzero scheme.
void ComputeThemedEntries(Integer AScheme) {
  auto& c = Colors;
  for (Integer i = 0; i < Office11SchemeEntryCount; ++i) c[i] = kSchemeColors[AScheme - 1][i];
  GradientPercent = kSchemePercents[AScheme - 1];
  c[o11D1] = MixTwoColorsPercent(c[5], c[0], 90);
  c[o11D1b] = MixTwoColorsPercent(c[7], c[0], 90);
  c[o11D1c] = MixTwoColorsPercent(c[9], c[0], 90);
  c[o11W] = 0xFFFFFF;
  c[o11K1] = c[o11K3] = c[o11K4] = 0x000000;
  c[o11K2] = 0xFFFFFF;
  c[o11X1] = 0xC9EEFD;
  c[o11X2] = c[11];
  c[o11X3] = c[46];
  c[o11X4] = c[47];
}

// Refreshes colours, scheme and gradient percentage together but leaves brushes and pictures
// alone, so a caller that holds those must rebuild them afterwards.
void ComputePalette() {
  Scheme = DetectOffice11Scheme();
  Themed = AreThemesAvailableFor({}) && Scheme != 0;
  if (Themed)
    ComputeThemedEntries(Scheme);
  else
    ComputeFallbackEntries();
  auto& c = Colors;
  // These entries read 0, 1, 4, 6, 8 and 11, so they can only be mixed once either branch has
  // filled the table.
  c[o11D2] = MixTwoColorsPercent(c[4], c[11], 50);
  c[o11D2b] = MixTwoColorsPercent(c[6], c[11], 50);
  c[o11D2c] = MixTwoColorsPercent(c[8], c[11], 50);
  // Mixing with black at 92 darkens by 8 %: in the blue scheme entry 0 is red 221, green 236, blue
  // 254 and gives 203, 217, 234 before the mapping to the screen.
  c[o11E0] = MixTwoColorsPercent(c[0], 0x000000, 92);
  c[o11E1] = MixTwoColorsPercent(c[1], 0x000000, 92);
}

// The result is never null: when loading raises an Exception the caller gets the bitmap object as
// it stands, and CreateObjects tests Empty before recolouring.
std::unique_ptr<TBitmap> LoadPicture(const char* Name) {
  auto b = std::make_unique<TBitmap>();
  try {
    b->LoadFromResourceName(Name);
  } catch (const Exception&) {
    // A program without the picture draws without it.
  }
  return b;
}

// Needs computed colours and released objects: it overwrites the brush handles without deleting
// them, so calling it twice without FreeObjects would leak the first set.
void CreateObjects() {
  for (Integer e : kBrushEntries) Brushes[e] = CreateSolidBrush(Colors[e]);
  SubMenuExpand = LoadPicture("DXSUBMENUEXPAND");
  if (!SubMenuExpand->Empty()) RecolorSubMenuExpandBitmap(SubMenuExpand.get(), Colors[0], Colors[1]);
  ExpandMinus = LoadPicture("DXEXPANDBUTTON_MINUS");
  ExpandPlus = LoadPicture("DXEXPANDBUTTON_PLUS");
}

// Handles are set to null after deletion, so a repeated call does nothing and Office11Brush can't
// hand out a deleted brush.
void FreeObjects() {
  for (HBRUSH& b : Brushes) {
    if (b) DeleteObject(b);
    b = nullptr;
  }
  SubMenuExpand.reset();
  ExpandMinus.reset();
  ExpandPlus.reset();
}

}  // namespace

TColor Office11Color(Integer Entry) {
  return Entry >= 0 && Entry < Office11PaletteSize ? Colors[size_t(Entry)] : clNone;
}

Integer Office11GradientPercent() { return GradientPercent; }

// Only the first holder pays for the computation. Each successful call needs one
// ReleaseOffice11Palette.
void AcquireOffice11Palette() {
  if (UnitShutDown) return;
  if (UseCount == 0) {
    ComputePalette();
    CreateObjects();
  }
  ++UseCount;
}

// Colours are recomputed even with no holder, while objects are rebuilt only if someone holds the
// palette. The use count is unchanged, but brushes and bitmap pointers fetched earlier become
// invalid and must be fetched again.
void ReloadOffice11Palette() {
  ComputePalette();
  if (UseCount > 0) {
    FreeObjects();
    CreateObjects();
  }
}

void ReleaseOffice11Palette() {
  // A surplus release is ignored, which also covers holders that let go after FinalizedxOffice11
  // has zeroed the count.
  if (UseCount == 0) return;
  if (--UseCount == 0) FreeObjects();
}

Integer Office11PaletteUseCount() { return UseCount; }

Integer Office11SchemeIndex() { return Scheme; }

bool UsesThemedOffice11Colors() { return Themed; }

void SetOffice11SchemeForTesting(Integer AScheme) { SchemeForTesting = AScheme; }

HBRUSH Office11Brush(Integer Entry) {
  return Entry >= 0 && Entry < Office11PaletteSize ? Brushes[size_t(Entry)] : nullptr;
}

TBitmap* Office11SubMenuExpandBitmap() { return SubMenuExpand.get(); }
TBitmap* Office11ExpandButtonMinusBitmap() { return ExpandMinus.get(); }
TBitmap* Office11ExpandButtonPlusBitmap() { return ExpandPlus.get(); }

// Works in two passes: the first finds the range of red values, the second turns each pixel's
// place in that range into a mix. The lowest red becomes Dark and the highest becomes Light. With
// reds from 50 to 250, a pixel of 100 gets 25 % Light and 75 % Dark.
void RecolorSubMenuExpandBitmap(TBitmap* ABitmap, TColor Light, TColor Dark) {
  if (!GlyphHasImage(ABitmap)) return;
  COLORREF c1 = RGBOf(Light), c2 = RGBOf(Dark);
  // Equal ends would flatten the picture into one colour, so the dark end is replaced by black, or
  // by white when both are black.
  if (c1 == c2) c2 = c1 == 0 ? 0xFFFFFF : 0x000000;
  TCanvas* canvas = ABitmap->Canvas();
  const Integer w = ABitmap->Width(), h = ABitmap->Height();
  // Read once before any pixel is changed, so both passes leave out the same background.
  COLORREF background = ColorToRGB(canvas->Pixels(0, 0)) & 0xFFFFFF;
  auto graded = [&](COLORREF p) { return p != background && p != 0; };
  Integer smallest = 255, largest = 1;
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) {
      COLORREF p = ColorToRGB(canvas->Pixels(x, y)) & 0xFFFFFF;
      if (!graded(p)) continue;
      smallest = std::min<Integer>(smallest, GetRValue(p));
      largest = std::max<Integer>(largest, GetRValue(p));
    }
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) {
      COLORREF p = ColorToRGB(canvas->Pixels(x, y)) & 0xFFFFFF;
      if (!graded(p)) continue;
      // One red value everywhere leaves no range to grade over: every pixel takes the dark end.
      Integer range = largest - smallest;
      Integer percent = range > 0 ? MulDiv(GetRValue(p) - smallest, 100, range) : 0;
      canvas->SetPixels(x, y, MixTwoColorsPercent(c1, c2, percent));
    }
}

TColor ButtonFaceTint(TdxFaceTint Tint) {
  COLORREF face = RGBOf(clBtnFace);
  // Light maps 0 to 255 onto 128 to 255, and Dark maps it onto 4 to 255. A channel of 192 becomes
  // 223 with Light and 193 with Dark.
  auto tint = [&](Integer v) { return Tint == TdxFaceTint::Light ? v * 127 / 255 + 128 : v - v * 4 / 255 + 4; };
  return Office11NearestColor(RGB(tint(GetRValue(face)), tint(GetGValue(face)), tint(GetBValue(face))));
}

// ---------------------------------------------------------------------------------------------
// Colours

bool IsButtonFaceBlack() { return RGBOf(clBtnFace) == 0x000000; }
bool IsButtonFaceWhite() { return RGBOf(clBtnFace) == 0xFFFFFF; }
bool IsButtonFaceBlackTextNotWhite() { return IsButtonFaceBlack() && RGBOf(clBtnText) != 0xFFFFFF; }

// Scales each channel towards black and rounds down: 200 at 50 gives 100. Percent should stay
// within 0 to 100, because nothing clamps the product here.
TColor DarkenColorPercent(TColor Color, Integer Percent) {
  COLORREF c = RGBOf(Color);
  auto d = [&](Integer v) { return v * Percent / 100; };
  return RGB(d(GetRValue(c)), d(GetGValue(c)), d(GetBValue(c)));
}

TColor LightenColorPercent(TColor Color, Integer Percent) {
  COLORREF c = RGBOf(Color);
  // Scales the distance from white: 55 at 40 percent gives (25500 - 40 * 200) / 100 = 175. Above
  // 100 percent the colour moves away from white and can fall below zero, hence the clamp.
  auto l = [&](Integer v) { return ClampChannel((25500 - Percent * (255 - v)) / 100); };
  return RGB(l(GetRValue(c)), l(GetGValue(c)), l(GetBValue(c)));
}

TColor MixTwoColorsPercent(TColor A, TColor B, Integer Percent) {
  COLORREF a = RGBOf(A), b = RGBOf(B);
  // The two shares are rounded separately, so their sum can exceed a byte: 255 mixed with 255 at
  // 50 gives 128 + 128 = 256. Without the limit RGB would wrap that to 0.
  auto mix = [&](Integer va, Integer vb) { return std::min(255, MulDiv(vb, 100 - Percent, 100) + MulDiv(va, Percent, 100)); };
  return Office11NearestColor(RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
                                  mix(GetBValue(a), GetBValue(b))));
}

TColor MixSysColorsPercent(Integer FacePercent, Integer HighlightPercent, Integer WindowPercent) {
  // Each weight is narrowed to a signed byte, so it must lie within -128 to 127.
  return MixSystemColors(static_cast<int8_t>(FacePercent), static_cast<int8_t>(HighlightPercent),
                         static_cast<int8_t>(WindowPercent));
}

TColor Office11NearestColor(TColor Color) { return NearestScreenColor(Color); }

// ---------------------------------------------------------------------------------------------
// Drawing

void FillRectSolid(HDC DC, const TRect& R, TColor Color) {
  // FillRect leaves out the right and bottom edges, so neighbouring gradient bands can share a
  // bound without overlapping.
  HBRUSH b = CreateSolidBrush(RGBOf(Color));
  FillRect(DC, &R, b);
  DeleteObject(b);
}

void FrameRectSolid(HDC DC, const TRect& R, TColor Color) {
  HBRUSH b = CreateSolidBrush(RGBOf(Color));
  FrameRect(DC, &R, b);
  DeleteObject(b);
}

namespace {
Integer Extent(const TRect& R, TcxGradientDirection Direction) {
  return Direction == TcxGradientDirection::Horizontal ? R.right - R.left : R.bottom - R.top;
}
Integer Start(const TRect& R, TcxGradientDirection Direction) {
  return Direction == TcxGradientDirection::Horizontal ? R.left : R.top;
}
// The rect cut to [A, B) along the gradient.
TRect Band(const TRect& R, TcxGradientDirection Direction, Integer A, Integer B) {
  return Direction == TcxGradientDirection::Horizontal ? TRect{A, R.top, B, R.bottom} : TRect{R.left, A, R.right, B};
}
COLORREF BandColor(COLORREF From, COLORREF To, Integer Band, Integer Count) {
  // A single band has no range to interpolate over, and the division below would be by zero.
  // Otherwise band 0 is exactly From and the last band exactly To: 0 to 200 over 5 bands gives 0,
  // 50, 100, 150, 200.
  if (Count <= 1) return From;
  auto c = [&](Integer f, Integer t) { return f + MulDiv(Band, t - f, Count - 1); };
  return RGB(c(GetRValue(From), GetRValue(To)), c(GetGValue(From), GetGValue(To)), c(GetBValue(From), GetBValue(To)));
}
}  // namespace

// Takes the first route that fits: a solid fill for equal colours, the bound system call, or bands
// drawn one by one.
void PaintGradientRect(HDC DC, const TRect& R, TColor From, TColor To, TcxGradientDirection Direction) {
  COLORREF from = RGBOf(From), to = RGBOf(To);
  if (from == to) {
    FillRectSolid(DC, R, from);
    return;
  }
  if (GradientFillProc) {
    // TRIVERTEX channels are 16 bits wide, so each 8-bit channel moves to the high byte.
    TRIVERTEX v[2] = {{R.left, R.top, COLOR16(GetRValue(from) << 8), COLOR16(GetGValue(from) << 8),
                       COLOR16(GetBValue(from) << 8), 0},
                      {R.right, R.bottom, COLOR16(GetRValue(to) << 8), COLOR16(GetGValue(to) << 8),
                       COLOR16(GetBValue(to) << 8), 0}};
    GRADIENT_RECT gr{0, 1};
    GradientFillProc(DC, v, 2, &gr, 1,
                     Direction == TcxGradientDirection::Horizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
    return;
  }
  const Integer extent = Extent(R, Direction), start = Start(R, Direction), end = start + extent;
  // A channel has only 256 values, so more bands would add no shades. An empty rect gives no bands
  // and draws nothing.
  const Integer n = std::min(extent, 256);
  Integer previous = start;
  for (Integer i = 0; i < n; ++i) {
    // Bounds are computed from the start each time, so rounding doesn't accumulate and the last
    // band ends exactly at the edge. For an extent of 600 the first bounds are 2, 5 and 7.
    Integer bandEnd = start + MulDiv(i + 1, extent, n);
    if (bandEnd > previous) FillRectSolid(DC, Band(R, Direction, previous, bandEnd), BandColor(from, to, i, n));
    previous = std::max(previous, bandEnd);
    if (previous >= end) break;
  }
}

TColor GradientColorAt(const TRect& R, Integer Position, TColor From, TColor To, TcxGradientDirection Direction) {
  const Integer extent = Extent(R, Direction);
  if (extent <= 0) return RGBOf(From);
  // Band count and rounding must match PaintGradientRect, or the answer differs from what is
  // painted. Positions outside the rect take the nearest end band.
  const Integer n = std::min(extent, 256), offset = Position - Start(R, Direction);
  // The band whose bounds, as the fill lays them, hold the position; the estimate can be one short.
  Integer band = std::clamp(MulDiv(offset + 1, n, extent) - 1, 0, n - 1);
  while (band + 1 < n && MulDiv(band + 1, extent, n) <= offset) ++band;
  while (band > 0 && MulDiv(band, extent, n) > offset) --band;
  return BandColor(RGBOf(From), RGBOf(To), band, n);
}

void PaintTwoBandGradient(HDC DC, const TRect& R, TColor From, TColor To, TcxGradientDirection Direction) {
  COLORREF a = RGBOf(From), b = RGBOf(To);
  if (a == b) {
    FillRectSolid(DC, R, a);
    return;
  }
  const Integer e = Extent(R, Direction), h = e / 2, start = Start(R, Direction), p = GradientPercent;
  auto line = [&](Integer i, Integer ca, Integer cb) -> Integer {
    // The middle colour. From 200 to 100 at 75 percent it is 200 - 38 = 162.
    Integer m = ca - MulDiv(ca - cb, p, 200);
    // Testing the middle line first also protects an extent of 1, where h and e - 1 are both zero
    // and would be divisors below.
    if (i == h) return m & 0xFF;
    if (i < h) {
      Integer t = ca - MulDiv(ca - m, e, h);
      return (ca + MulDiv(i, t - ca, e - 1)) & 0xFF;
    }
    Integer s = cb + MulDiv(m - cb, e, h);
    return (s + MulDiv(i, cb - s, e - 1)) & 0xFF;
  };
  for (Integer i = 0; i < e; ++i) {
    COLORREF c = RGB(line(i, GetRValue(a), GetRValue(b)), line(i, GetGValue(a), GetGValue(b)),
                     line(i, GetBValue(a), GetBValue(b)));
    FillRectSolid(DC, Band(R, Direction, start + i, start + i + 1), c);
  }
}

void Office11FrameSelection(HDC DC, const TRect& R) {
  if (IsButtonFaceBlack()) {
    FrameRectSolid(DC, R, clHighlightText);
  } else if (HBRUSH selection = Office11Brush(21)) {
    FrameRect(DC, &R, selection);
  } else {
    FrameRectSolid(DC, R, Colors[21]);
  }
}

void Office11PaintGripDots(HDC DC, const TRect& R, TdxGripStep Step, HBRUSH First, HBRUSH Second) {
  // These own only the brushes made here; brushes from the caller or the palette are never deleted
  // by this function.
  std::unique_ptr<void, void (*)(void*)> tempFirst(nullptr, [](void* b) { DeleteObject(b); });
  std::unique_ptr<void, void (*)(void*)> tempSecond(nullptr, [](void* b) { DeleteObject(b); });
  if (!First) {
    First = Office11Brush(12);
    if (!First) tempFirst.reset(First = CreateSolidBrush(Colors[12]));
  }
  if (!Second) {
    Second = Office11Brush(13);
    if (!Second) tempSecond.reset(Second = CreateSolidBrush(Colors[13]));
  }
  const bool down = Step == TdxGripStep::Down;
  Integer extent = down ? R.bottom - R.top : R.right - R.left;
  Integer r = extent % 4;
  // Centres the 4-pixel cells roughly: any remainder of 1 to 3 shifts them by one pixel. An extent
  // of 23 leaves 3, so five cells start at offset 1.
  Integer shift = (r == 2 || r == 3) ? r / 2 : r;
  TRect cell = RectFromBounds(R.left, R.top, 4, 4);
  cell = down ? ShiftRect(cell, 0, shift) : ShiftRect(cell, shift, 0);
  // The first cell is drawn unconditionally, so even an area shorter than 4 pixels shows one pair
  // of dots.
  for (bool first = true; first || (down ? cell.bottom <= R.bottom : cell.right <= R.right); first = false) {
    TRect lower = RectFromBounds(cell.left + 1, cell.top + 1, 2, 2);
    TRect upper = RectFromBounds(cell.left, cell.top, 2, 2);
    // The order matters: the two dots overlap by one pixel, and First must end up on top.
    FillRect(DC, &lower, Second);
    FillRect(DC, &upper, First);
    cell = down ? ShiftRect(cell, 0, 4) : ShiftRect(cell, 4, 0);
  }
}

void Office11PaintItemArrow(HDC DC, const TRect& R, TdxArrowDirection Direction, TdxArrowState State) {
  Integer e = Direction == TdxArrowDirection::Down ? R.right - R.left - 8 : R.bottom - R.top - 6;
  // Derives the size from the space left after a margin, with a minimum of 3. A width of 20 leaves
  // 12 and gives 5.
  Integer size = std::max(3, (e - 1) / 2 + (e % 2 != 0 ? 1 : 0));
  Office11PaintArrowOfSize(DC, R, Direction, size, State);
}

void Office11PaintArrowOfSize(HDC DC, const TRect& R, TdxArrowDirection Direction, Integer Size,
                              TdxArrowState State) {
  // White is used only for a hot arrow on a white button face; a hot arrow on other faces looks
  // like a normal one.
  TColor color = State == TdxArrowState::Disabled                   ? Colors[31]
                 : State == TdxArrowState::Hot && IsButtonFaceWhite() ? TColor(0xFFFFFF)
                                                                      : Colors[30];
  const Integer s = Size;
  POINT pts[3];
  if (Direction == TdxArrowDirection::Down) {
    // The triangle is 2 * s - 1 pixels wide and s high, centred in R. For size 3 in a 16 by 16
    // rect at the origin the points are (5, 6), (9, 6) and (7, 8).
    Integer x0 = (R.left + R.right - 2 * s + 1) / 2, y0 = (R.top + R.bottom - s) / 2;
    pts[0] = {x0, y0};
    pts[1] = {x0 + 2 * s - 2, y0};
    pts[2] = {x0 + s - 1, y0 + s - 1};
  } else {
    Integer x0 = (R.left + R.right - s) / 2, y0 = (R.top + R.bottom - 2 * s + 1) / 2;
    pts[0] = {x0, y0};
    pts[1] = {x0, y0 + 2 * s - 2};
    pts[2] = {x0 + s - 1, y0 + s - 1};
  }
  FillPolygonOnDC(DC, pts, 3, RGBOf(color));
}

void Office11PaintSizeGrip(HDC DC, const TRect& R, TColor First, TColor Second) {
  HBRUSH first = First == clDefault ? nullptr : CreateSolidBrush(RGBOf(First));
  HBRUSH second = Second == clDefault ? nullptr : CreateSolidBrush(RGBOf(Second));
  // The bottom row holds three cells; each pass moves up 4 pixels and drops the leftmost cell,
  // leaving a triangle of 3, 2 and 1. Widths stay multiples of 4, so no shift disturbs the
  // columns.
  TRect row{R.right - 12, R.bottom - 3, R.right, R.bottom};
  for (Integer i = 0; i < 3; ++i) {
    Office11PaintGripDots(DC, row, TdxGripStep::Right, first, second);
    row.left += 4;
    row.top -= 4;
    row.bottom -= 4;
  }
  // Only brushes created for explicit colours are deleted; null means Office11PaintGripDots picked
  // the palette's.
  if (first) DeleteObject(first);
  if (second) DeleteObject(second);
}

void InitializedxOffice11() {
  // Only reopens acquisition and binds the system gradient; the palette itself waits for the first
  // holder.
  UnitShutDown = false;
  GradientFillProc = &GradientFill;
}

void FinalizedxOffice11() {
  // Frees the objects whatever the count says. Colours remain readable, and gradients fall back to
  // the software bands.
  UnitShutDown = true;
  GradientFillProc = nullptr;
  FreeObjects();
  UseCount = 0;
}
