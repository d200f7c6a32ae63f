/*
 * Supplies the colour arithmetic, frame and glyph painting, and shared frame settings that a
 * family of controls draws with. Colours are shifted in a hue, saturation and lightness form
 * scaled to 240, and the frame painters use those shifts to derive their shades. Each ring painter
 * returns the rectangle left inside it, so borders are built by passing one result into the next.
 * The frame controller keeps a list of linked controls and pushes each changed setting to them by
 * published property name, or lets them pull it through an interface. InitializeRzCommon must run
 * first, since it fills the two globals that the gradient and scheme code reads.
 */
#include "RzCommon.h"

#include "Registry.h"
#include "RzGrafx.h"
#include "Streaming.h"
#include "Themes.h"

#include <cmath>

// Index into the scheme colour tables: 0, 1 or 2 as returned by ReadXPColorScheme. It stays 0
// until InitializeRzCommon runs.
Byte CurrentXPColorScheme = 0;
// While false, PaintGradientRing draws nothing.
bool ScreenFullColorFlag = true;

namespace {

// Halves go to the even neighbour, as the class library rounds.
Integer RoundEven(double v) { return static_cast<Integer>(std::lrint(v)); }

// ColorToRGB has to come first: a system colour such as clBtnFace carries an index in its low
// byte, not a red value.
void SplitRGB(TColor Color, double& R, double& G, double& B) {
  COLORREF c = ColorToRGB(Color);
  R = GetRValue(c) / 255.0;
  G = GetGValue(c) / 255.0;
  B = GetBValue(c) / 255.0;
}

}  // namespace

// All three results run from 0 to 240. Pure blue has mx = 1 and mn = 0, so L = 0.5 and S = 1; its
// hue is 4 / 6 of the circle, giving 160, 240 and 120.
void DecomposeColorHsl(TColor Color, Byte& Hue, Byte& Saturation, Byte& Lightness) {
  double R, G, B;
  SplitRGB(Color, R, G, B);
  double mx = R > G ? R : G, mn = R < G ? R : G;
  if (B > mx) mx = B;
  if (B < mn) mn = B;
  double L = (mx + mn) / 2, S = 0, H = 0;
  // Greys have equal channels; skipping them avoids a division by zero and leaves hue and
  // saturation at 0.
  if (mx != mn) {
    double d = mx - mn;
    // The divisor is the widest spread possible at this lightness, which keeps S between 0 and 1
    // for dark and light colours alike.
    S = L < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    // The largest channel picks a third of the circle and the other two give the offset within it.
    // The exact comparison works because mx is a copy of one of the channels. On a tie red wins:
    // yellow gives 1 / 6, a hue of 40.
    if (R == mx) H = (G - B) / d;
    else if (G == mx) H = (B - R) / d + 2;
    else H = (R - G) / d + 4;
    H /= 6;
    // Reds leaning to blue come out negative. Red 1, green 0, blue 0.5 gives -0.083, which wraps
    // to 0.917, a hue of 220.
    if (H < 0) H += 1;
  }
  Hue = static_cast<Byte>(RoundEven(H * 240));
  Saturation = static_cast<Byte>(RoundEven(S * 240));
  Lightness = static_cast<Byte>(RoundEven(L * 240));
}

Byte HueOfColor(TColor Color) {
  Byte h, s, l;
  DecomposeColorHsl(Color, h, s, l);
  return h;
}

// Rebuilds a colour from its lightest channel m2 and darkest channel m1, with the third moving
// between them. The hue picks which channel plays which part.
TColor ComposeColorHsl(Byte Hue, Byte Saturation, Byte Lightness) {
  double H = Hue / 239.0, S = Saturation / 240.0, L = Lightness / 240.0;
  double m2 = L < 0.5 ? L * (1 + S) : L + S - L * S;
  // Reached when Lightness is 0, where the result is black whatever the hue.
  if (m2 <= 0) return RGB(0, 0, 0);
  // Chosen so that the mean of m1 and m2 is L, the inverse of the lightness formula in
  // DecomposeColorHsl.
  double m1 = 2 * L - m2;
  double h6 = 6 * H;
  int k = static_cast<int>(h6);
  double f = h6 - k;
  // Within a sixth of the circle one channel climbs from m1 to m2 (up) or falls from m2 to m1
  // (down), in proportion to f.
  double step = (m2 - m1) * f, up = m1 + step, down = m2 - step;
  double r, g, b;
  switch (k) {
    case 1: r = down, g = m2, b = m1; break;
    case 2: r = m1, g = m2, b = up; break;
    case 3: r = m1, g = down, b = m2; break;
    case 4: r = up, g = m1, b = m2; break;
    case 5: r = m2, g = m1, b = down; break;
    // Covers sector 0 and also sector 6, which a Hue of 239 or more reaches: 239 / 239 * 6 is
    // exactly 6, so the circle closes on red again.
    default: r = m2, g = up, b = m1; break;
  }
  // A saturation past the 240 scale drives the darkest channel below 0; hold it there rather
  // than let the byte wrap it to near white.
  auto ch = [](double v) { return static_cast<Byte>(RoundEven((v > 1.0 ? 1.0 : v < 0.0 ? 0.0 : v) * 255)); };
  return RGB(ch(r), ch(g), ch(b));
}

// Amount is in steps of the 240 scale, not of a 0 to 255 channel. White with Amount 100 goes from
// lightness 240 to 140, and 140 / 240 * 255 gives a grey of 149. The subtraction is done in int,
// so a result below 0 is held at black instead of wrapping.
TColor DarkenColor(TColor Color, Byte Amount) {
  Byte h, s, l;
  DecomposeColorHsl(Color, h, s, l);
  return ComposeColorHsl(h, s, static_cast<Byte>(LargerOf(l - Amount, 0)));
}

// The ceiling of 255 only protects the byte. A lightness above 240 pushes every channel past 1,
// and ComposeColorHsl clamps that to white.
TColor LightenColor(TColor Color, Byte Amount) {
  Byte h, s, l;
  DecomposeColorHsl(Color, h, s, l);
  return ComposeColorHsl(h, s, static_cast<Byte>(SmallerOf(l + Amount, 255)));
}

// Negative amounts darken and positive ones lighten. Zero returns Color itself, so a system colour
// stays symbolic, while the other paths return a fixed RGB value.
TColor ShiftColorLightness(TColor Color, Integer Amount) {
  // Compared before negating: the most negative amount has no positive counterpart.
  if (Amount < 0) return DarkenColor(Color, static_cast<Byte>(Amount < -255 ? 255 : -Amount));
  // Limited before the cast, since 256 would otherwise become 0 and leave the lightness unchanged.
  if (Amount > 0) return LightenColor(Color, static_cast<Byte>(SmallerOf(Amount, 255)));
  return Color;
}

// WeightA of 255 gives A and 0 gives B. Mixing white as A with black as B at 128 gives 128 in each
// channel.
TColor MixColors(TColor A, TColor B, Byte WeightA) {
  COLORREF a = ColorToRGB(A), b = ColorToRGB(B);
  float w = WeightA / 255.0f;
  auto mix = [w](int x, int y) { return static_cast<Byte>(RoundEven(w * x + (1 - w) * y)); };
  return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

bool ColorsLookAlike(TColor A, TColor B) {
  Byte ha, sa, la, hb, sb, lb;
  DecomposeColorHsl(A, ha, sa, la);
  DecomposeColorHsl(B, hb, sb, lb);
  // Both limits are strict and use the 240 scale: hues 20 apart already count as different. The
  // bytes are promoted to int before subtracting, so the differences can be negative and abs
  // works.
  return std::abs(ha - hb) < 20 && std::abs(la - lb) < 60;
}

// Half the hue circle is 120, added or subtracted so that the byte stays within 0 to 240. Blue at
// 160 becomes 40, a yellow. Saturation is fixed at full, so even a grey input gives a vivid
// colour.
TColor OppositeHueColor(TColor Color, Byte Lightness) {
  Byte h = HueOfColor(Color);
  return ComposeColorHsl(static_cast<Byte>(h < 120 ? h + 120 : h - 120), 240, Lightness);
}

TColor ThemePartColor(Integer Kind) {
  // Only a themed desktop names these colours; classic drawing uses the face colour.
  if (!ThemeServices()->ThemesEnabled()) return clBtnFace;
  // Kinds 0 to 6 share the face colour even on a themed desktop; any other number, negative ones
  // included, gives white.
  return Kind >= 0 && Kind <= 6 ? clBtnFace : TColor(RGB(255, 255, 255));
}

// The name is upper-cased so that its spelling in the registry does not matter. Names other than
// the two tested give 0, so the result is a valid index for the scheme tables.
Byte ReadXPColorScheme() {
  TRegistryIniFile ini("\\Software\\Microsoft\\Windows\\CurrentVersion");
  String name = UpperCase(ini.ReadString("ThemeManager", "ColorName", ""));
  if (name == "HOMESTEAD") return 1;
  if (name == "METALLIC") return 2;
  return 0;
}

namespace {
// The row order must match the numbers ReadXPColorScheme returns, and both tables must keep three
// entries because their readers take the index modulo 3.
const COLORREF SchemeLight[3] = {RGB(227, 239, 255), RGB(255, 255, 237), RGB(249, 249, 255)};
const COLORREF SchemeDark[3] = {RGB(153, 187, 234), RGB(184, 199, 146), RGB(189, 188, 208)};
}  // namespace

void SchemeGradientPair(TRzGradientColorStyle Style, TColor& Start, TColor& Stop) {
  // Both conditions are needed: without a theme even the Office style falls back to system
  // colours.
  if (Style == gcsMSOffice && ThemeServices()->ThemesEnabled()) {
    // The global is a plain writable byte, so the modulo keeps the index inside the table whatever
    // it holds.
    Start = SchemeLight[CurrentXPColorScheme % 3];
    Stop = SchemeDark[CurrentXPColorScheme % 3];
  } else {
    Start = clWindow;
    Stop = DarkenColor(clBtnFace, 10);
  }
}

// Stop comes before Start here, the reverse of SchemeGradientPair. Both are TColor references, so
// swapped arguments would still compile.
void SchemeGroupColors(TRzGradientColorStyle Style, TColor& Stop, TColor& Start, TColor& Frame) {
  if (Style == gcsMSOffice && ThemeServices()->ThemesEnabled()) {
    Stop = SchemeDark[CurrentXPColorScheme % 3];
    Start = SchemeLight[CurrentXPColorScheme % 3];
    Frame = Stop;
  } else {
    Stop = DarkenColor(clBtnFace, 20);
    Start = clWindow;
    // Darkened twice as far as Stop, so the frame stands out from the end of the gradient; in the
    // themed branch the two are the same colour.
    Frame = DarkenColor(clBtnFace, 40);
  }
}

bool ScreenHasFullColor() {
  HDC dc = GetDC(nullptr);
  // Windows reports -1 for NUMCOLORS when the device has more than 8 bits per pixel.
  bool full = GetDeviceCaps(dc, NUMCOLORS) == -1;
  ReleaseDC(nullptr, dc);
  return full;
}

// Width and Height are kept exactly and an odd remainder goes to the right and bottom: 10 in a
// span of 0 to 21 lands at 5 to 15. A size larger than R is not clipped, so 14 in 0 to 10 runs
// from -2 to 12.
TRect RectCenteredIn(const TRect& R, Integer Width, Integer Height) {
  Integer left = (R.left + R.right - Width) / 2, top = (R.top + R.bottom - Height) / 2;
  return TRect{left, top, left + Width, top + Height};
}

// The caller owns the returned font and must free it with DeleteObject; it is separate from the
// handle that Font manages.
HFONT CreateRotatedFont(TFont* Font, Integer Angle) {
  LOGFONT lf{};
  lf.lfHeight = Font->Height();
  lf.lfWidth = 0;
  // Windows wants tenths of a degree, so an Angle of 90 becomes 900.
  lf.lfEscapement = Angle * 10;
  lf.lfOrientation = 0;
  lf.lfWeight = Font->Style().Contains(fsBold) ? 700 : 400;
  lf.lfItalic = Font->Style().Contains(fsItalic);
  lf.lfUnderline = Font->Style().Contains(fsUnderline);
  lf.lfStrikeOut = Font->Style().Contains(fsStrikeOut);
  lf.lfCharSet = Font->Charset();
  // These are the Win32 pitch codes: 2 variable, 1 fixed, 0 default.
  lf.lfPitchAndFamily = Font->Pitch() == fpVariable ? 2 : Font->Pitch() == fpFixed ? 1 : 0;
  // The size limit cuts an overlong name to fit the fixed array and leaves it terminated.
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", Font->Name().c_str());
  return CreateFontIndirect(&lf);
}

namespace {
// Measures on the screen DC, so no control or canvas is needed. The structure starts zeroed, so a
// failed call reads as a font of height 0 that is not TrueType.
TEXTMETRIC MetricsOf(TFont* Font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font->Handle());
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The previous font goes back before the DC is released, so Font's handle is not left selected
  // in it.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm;
}
}  // namespace

bool FontIsTrueType(TFont* Font) { return (MetricsOf(Font).tmPitchAndFamily & TMPF_TRUETYPE) != 0; }

// Adds two pixels to ascent plus descent: a font 16 high gives 18.
Integer EditHeightForFont(TFont* Font) { return MetricsOf(Font).tmHeight + 2; }

// Removes the ampersands that mark shortcut letters: "Save && &Exit" becomes "Save & Exit".
String StripAccelerators(const String& Text) {
  // Each character but the last is looked at with its successor (a pair is not skipped over, so
  // "&&&x" keeps two ampersands); the last one is always kept.
  String r;
  // The loop would cope with an empty string, but back() below must not be called on one.
  if (Text.empty()) return r;
  for (size_t i = 0; i + 1 < Text.size(); ++i) {
    if (Text[i] != '&') r += Text[i];
    else if (Text[i + 1] == '&') r += '&';
  }
  r += Text.back();
  return r;
}

// ---------------------------------------------------------------------------------------------
// Borders and frames

namespace {

// LineTo leaves out its end point, so callers pass the exclusive right or bottom edge and the line
// stops on the last pixel inside.
void Line(TCanvas* C, Integer x1, Integer y1, Integer x2, Integer y2) {
  C->MoveTo(x1, y1);
  C->LineTo(x2, y2);
}

// Moves only the edges named in Sides, so an undrawn side gives its space to the content.
TRect Shrink(TRect R, TSides Sides, Integer n) {
  if (Sides.Contains(sdLeft)) R.left += n;
  if (Sides.Contains(sdTop)) R.top += n;
  if (Sides.Contains(sdRight)) R.right -= n;
  if (Sides.Contains(sdBottom)) R.bottom -= n;
  return R;
}

struct TColorPair {
  TColor TopLeft, BottomRight;
};

// System-colour pairs of the single-ring and etched styles.
bool StyleFramePair(TFrameStyleEx Style, TColorPair& P) {
  // Styles built from two differently coloured rings are not listed; for them the function returns
  // false and leaves P untouched.
  switch (Style) {
    case fsFlat: P = {cl3DDkShadow, cl3DDkShadow}; return true;
    case fsGroove: P = {clBtnShadow, clBtnHighlight}; return true;
    case fsBump: P = {clBtnHighlight, clBtnShadow}; return true;
    case fsStatus: P = {clBtnShadow, clBtnHighlight}; return true;
    case fsPopup: P = {clBtnHighlight, clBtnShadow}; return true;
    case fsFlatBold: P = {clBtnShadow, clBtnShadow}; return true;
    default: return false;
  }
}

// Makes a groove or ridge from two rings one pixel apart, LR towards the lower right and UL
// towards the upper left. With R from 0 to 10, the left edge has UL in column 0 and LR in column
// 1, and the right edge has UL in column 8 and LR in column 9. Swapping the colours turns a groove
// into a bump.
TRect PaintEtched(TCanvas* C, TRect R, TColor UL, TColor LR, TSides S) {
  bool l = S.Contains(sdLeft), t = S.Contains(sdTop), r = S.Contains(sdRight), b = S.Contains(sdBottom);
  // The shifted rings miss the top-right and bottom-left corner pixels, and a missing side leaves
  // its neighbours' lines one pixel short. These single pixels fill those gaps.
  if (r) C->SetPixels(R.right - 1, R.top, LR);
  if (t && !r) C->SetPixels(R.right - 1, R.top, UL);
  if (b) C->SetPixels(R.left, R.bottom - 1, LR);
  if (l && !b) C->SetPixels(R.left, R.bottom - 1, UL);
  if (t && !l) C->SetPixels(R.left, R.top + 1, LR);
  if (l && !t) C->SetPixels(R.left + 1, R.top, LR);
  if (b && !r) C->SetPixels(R.right - 1, R.bottom - 2, UL);
  if (r && !b) C->SetPixels(R.right - 2, R.bottom - 1, UL);
  PaintEdgeLines(C, TRect{R.left + 1, R.top + 1, R.right, R.bottom}, LR, LR, S);
  // Drawn second, so UL wins wherever the two rings cross.
  PaintEdgeLines(C, TRect{R.left, R.top, R.right - 1, R.bottom - 1}, UL, UL, S);
  return Shrink(R, S, 2);
}

}  // namespace

// The ring that the other frames are built from. Passing clNone skips that pair of sides without
// drawing, but the returned rectangle still shrinks on every side in Sides, so nested rings keep
// their positions.
TRect PaintEdgeLines(TCanvas* Canvas, TRect R, TColor TopLeft, TColor BottomRight, TSides Sides) {
  if (TopLeft != clNone) {
    Canvas->Pen()->SetColor(TopLeft);
    if (Sides.Contains(sdLeft)) Line(Canvas, R.left, R.top, R.left, R.bottom);
    if (Sides.Contains(sdTop)) Line(Canvas, R.left, R.top, R.right, R.top);
  }
  // Drawn after the top and left, so this colour takes the shared top-right and bottom-left
  // corners.
  if (BottomRight != clNone) {
    Canvas->Pen()->SetColor(BottomRight);
    if (Sides.Contains(sdRight)) Line(Canvas, R.right - 1, R.top, R.right - 1, R.bottom);
    if (Sides.Contains(sdBottom)) Line(Canvas, R.left, R.bottom - 1, R.right, R.bottom - 1);
  }
  return Shrink(R, Sides, 1);
}

// Each pass works on the rectangle left by the one before. A Count of 0 or less draws nothing and
// returns R unchanged. The pen stays at width 1 afterwards.
TRect PaintBevelRings(TCanvas* Canvas, TRect R, TColor TopLeft, TColor BottomRight, TSides Sides, Integer Count) {
  Canvas->Pen()->SetWidth(1);
  for (Integer i = 0; i < Count; ++i) R = PaintEdgeLines(Canvas, R, TopLeft, BottomRight, Sides);
  return R;
}

// The outer ring is drawn first and its result is the inner ring's rectangle. Lowered puts the
// dark colours at the top left and raised puts them at the bottom right, as if lit from above
// left.
TRect PaintSunkenRaisedEdge(TCanvas* Canvas, TRect R, bool Lowered, TSides Sides) {
  if (Lowered) {
    R = PaintEdgeLines(Canvas, R, clBtnShadow, clBtnHighlight, Sides);
    return PaintEdgeLines(Canvas, R, cl3DDkShadow, cl3DLight, Sides);
  }
  R = PaintEdgeLines(Canvas, R, cl3DLight, cl3DDkShadow, Sides);
  return PaintEdgeLines(Canvas, R, clBtnHighlight, clBtnShadow, Sides);
}

// A pressed button gets the same colour on all sides of each ring, so it looks flat rather than
// sunken; only the raised state is shaded by side.
TRect PaintButtonEdge(TCanvas* Canvas, TRect R, bool Down, TSides Sides) {
  if (Down) {
    R = PaintEdgeLines(Canvas, R, clBtnText, clBtnText, Sides);
    return PaintEdgeLines(Canvas, R, clBtnShadow, clBtnShadow, Sides);
  }
  R = PaintEdgeLines(Canvas, R, clBtnHighlight, cl3DDkShadow, Sides);
  return PaintEdgeLines(Canvas, R, cl3DLight, clBtnShadow, Sides);
}

// Follows the ring layout of PaintButtonEdge, with shades computed from Face so that the edge
// suits a coloured button.
TRect PaintTintedButtonEdge(TCanvas* Canvas, TRect R, TColor Face, bool Down, TSides Sides) {
  if (Down) {
    TColor d100 = DarkenColor(Face, 100), d50 = DarkenColor(Face, 50);
    R = PaintEdgeLines(Canvas, R, d100, d100, Sides);
    return PaintEdgeLines(Canvas, R, d50, d50, Sides);
  }
  R = PaintEdgeLines(Canvas, R, LightenColor(Face, 100), DarkenColor(Face, 100), Sides);
  return PaintEdgeLines(Canvas, R, LightenColor(Face, 40), DarkenColor(Face, 50), Sides);
}

// Draws with system colours. fsFlatRounded has no case and comes back undrawn with R unchanged;
// PaintPanelBorder handles it before calling here.
TRect PaintStyleFrameSides(TCanvas* Canvas, TRect R, TFrameStyleEx Style, TSides Sides) {
  TColorPair p{};
  switch (Style) {
    case fsNone: return R;
    case fsFlat:
    case fsStatus:
    case fsPopup:
      // The result can be ignored, because each style that reaches these calls has an entry in
      // StyleFramePair.
      StyleFramePair(Style, p);
      return PaintEdgeLines(Canvas, R, p.TopLeft, p.BottomRight, Sides);
    case fsLowered: return PaintSunkenRaisedEdge(Canvas, R, true, Sides);
    case fsRaised: return PaintSunkenRaisedEdge(Canvas, R, false, Sides);
    case fsButtonDown: return PaintButtonEdge(Canvas, R, true, Sides);
    case fsButtonUp: return PaintButtonEdge(Canvas, R, false, Sides);
    case fsFlatBold:
      StyleFramePair(Style, p);
      return PaintBevelRings(Canvas, R, p.TopLeft, p.BottomRight, Sides, 2);
    case fsGroove:
    case fsBump:
      StyleFramePair(Style, p);
      return PaintEtched(Canvas, R, p.TopLeft, p.BottomRight, Sides);
    default: return R;
  }
}

// Takes its shades from Face, so the frame fits a control whose colour is not the standard one. A
// style without a case returns R unchanged.
TRect PaintTintedFrameSides(TCanvas* Canvas, TRect R, TColor Face, TFrameStyleEx Style, TSides Sides) {
  auto D = [Face](Byte n) { return DarkenColor(Face, n); };
  auto L = [Face](Byte n) { return LightenColor(Face, n); };
  switch (Style) {
    case fsNone: return R;
    case fsFlat: return PaintEdgeLines(Canvas, R, D(50), D(50), Sides);
    case fsGroove: return PaintEtched(Canvas, R, D(50), L(100), Sides);
    case fsBump: return PaintEtched(Canvas, R, L(100), D(50), Sides);
    case fsLowered:
      R = PaintEdgeLines(Canvas, R, D(50), L(100), Sides);
      return PaintEdgeLines(Canvas, R, D(100), L(50), Sides);
    case fsRaised:
      R = PaintEdgeLines(Canvas, R, L(50), D(100), Sides);
      return PaintEdgeLines(Canvas, R, L(100), D(50), Sides);
    case fsButtonDown: return PaintTintedButtonEdge(Canvas, R, Face, true, Sides);
    case fsButtonUp: return PaintTintedButtonEdge(Canvas, R, Face, false, Sides);
    case fsStatus: return PaintEdgeLines(Canvas, R, D(50), L(100), Sides);
    case fsPopup: return PaintEdgeLines(Canvas, R, L(100), D(50), Sides);
    case fsFlatBold: return PaintBevelRings(Canvas, R, D(50), D(50), Sides, 2);
    default: return R;
  }
}

TRect PaintBoxOutline(TCanvas* Canvas, TRect R, TColor Color) {
  return PaintEdgeLines(Canvas, R, Color, Color, sdAllSides);
}

// Sets every second pixel starting one past the corner: a frame from 0 to 9 gets dots at 1, 3, 5
// and 7. The dots are plain black, not inverted, so drawing twice does not erase them.
TRect PaintDottedFocusFrame(TCanvas* Canvas, TRect R) {
  for (Integer y = R.top + 1; y < R.bottom; y += 2) {
    Canvas->SetPixels(R.left, y, clBlack);
    Canvas->SetPixels(R.right - 1, y, clBlack);
  }
  for (Integer x = R.left + 1; x < R.right; x += 2) {
    Canvas->SetPixels(x, R.top, clBlack);
    Canvas->SetPixels(x, R.bottom - 1, clBlack);
  }
  return TRect{R.left + 1, R.top + 1, R.right - 1, R.bottom - 1};
}

// Where two drawn sides meet, both lines stop two pixels short and one pixel set diagonally
// inwards rounds the corner. For 0 to 10 the top line covers 2 to 7 and the corner pixel is at (1,
// 1). Next to an omitted side the line runs to the edge, leaving that end square.
TRect PaintRoundedOutline(TCanvas* Canvas, TRect R, TColor Color, TSides Sides) {
  bool l = Sides.Contains(sdLeft), t = Sides.Contains(sdTop), r = Sides.Contains(sdRight),
       b = Sides.Contains(sdBottom);
  Canvas->Pen()->SetColor(Color);
  if (l) Line(Canvas, R.left, t ? R.top + 2 : R.top, R.left, b ? R.bottom - 2 : R.bottom);
  if (r) Line(Canvas, R.right - 1, t ? R.top + 2 : R.top, R.right - 1, b ? R.bottom - 2 : R.bottom);
  if (t) Line(Canvas, l ? R.left + 2 : R.left, R.top, r ? R.right - 2 : R.right, R.top);
  if (b) Line(Canvas, l ? R.left + 2 : R.left, R.bottom - 1, r ? R.right - 2 : R.right, R.bottom - 1);
  if (l && t) Canvas->SetPixels(R.left + 1, R.top + 1, Color);
  if (t && r) Canvas->SetPixels(R.right - 2, R.top + 1, Color);
  if (r && b) Canvas->SetPixels(R.right - 2, R.bottom - 2, Color);
  if (l && b) Canvas->SetPixels(R.left + 1, R.bottom - 2, Color);
  // Two pixels, although the lines are one wide, because the corner pixels lie on the second ring.
  return Shrink(R, Sides, 2);
}

namespace {

// Draws either the outer or the inner border of a panel. Inner matters for the flat and rounded
// styles, whose look depends on what lies on each side of the line.
TRect PaintPanelBorder(TCanvas* C, TRect R, const TInnerOuterFrame& F, TFrameStyleEx Style, bool Inner,
                       TColor Flat) {
  TSides S = F.Sides;
  switch (Style) {
    case fsFlat:
      // The soft form starts and stops each line one pixel in, leaving out the four corner pixels.
      if (Inner && F.SoftInner) {
        C->Pen()->SetColor(Flat);
        if (S.Contains(sdLeft)) Line(C, R.left, R.top + 1, R.left, R.bottom - 1);
        if (S.Contains(sdTop)) Line(C, R.left + 1, R.top, R.right - 1, R.top);
        if (S.Contains(sdRight)) Line(C, R.right - 1, R.top + 1, R.right - 1, R.bottom - 1);
        if (S.Contains(sdBottom)) Line(C, R.left + 1, R.bottom - 1, R.right - 1, R.bottom - 1);
        return Shrink(R, S, 1);
      }
      return PaintEdgeLines(C, R, Flat, Flat, S);
    case fsFlatBold: return PaintBevelRings(C, R, Flat, Flat, S, 2);
    case fsFlatRounded: {
      // True when something lies between the outer line and the content, which decides the colour
      // just inside the outer curve.
      bool banded = F.BorderWidth > 0 || F.Inner != fsNone;
      if (Inner) {
        // A rounded line leaves corner pixels uncovered on both sides of it, so two full rings are
        // painted first: the border colour outside the line and the control colour inside it.
        if (!F.Transparent) {
          TRect i = PaintEdgeLines(C, R, F.BorderColor, F.BorderColor, S);
          PaintEdgeLines(C, i, F.ControlColor, F.ControlColor, S);
        } else {
          PaintEdgeLines(C, R, F.BorderColor, F.BorderColor, S);
        }
      } else if (!F.Transparent) {
        // For the outer border the uncovered corner pixels belong to the parent, so the first ring
        // takes its colour. A transparent panel skips that ring and lets the background show.
        TRect i = PaintEdgeLines(C, R, F.ParentColor, F.ParentColor, S);
        TColor c = banded ? F.BorderColor : F.ControlColor;
        PaintEdgeLines(C, i, c, c, S);
      } else if (banded) {
        PaintEdgeLines(C, Shrink(R, S, 1), F.BorderColor, F.BorderColor, S);
      }
      // Drawn last, over the rings that prepare its corners.
      return PaintRoundedOutline(C, R, Flat, S);
    }
    // These two use the frame's own highlight and shadow colours and its bevel width, unlike the
    // fixed single ring in PaintStyleFrameSides.
    case fsPopup: return PaintBevelRings(C, R, F.BorderHighlight, F.BorderShadow, S, F.BevelWidth);
    case fsStatus: return PaintBevelRings(C, R, F.BorderShadow, F.BorderHighlight, S, F.BevelWidth);
    default: return PaintStyleFrameSides(C, R, Style, S);
  }
}

}  // namespace

// Works from the outside in and returns the content area. With all sides drawn, a flat outer line,
// a BorderWidth of 3 and no inner frame turn 0, 0, 100, 50 into 4, 4, 96, 46.
TRect PaintInnerOuterFrame(TCanvas* Canvas, TRect R, const TInnerOuterFrame& F) {
  TColor flat = ShiftColorLightness(F.FlatColor, F.FlatColorAdjustment);
  R = PaintPanelBorder(Canvas, R, F, F.Outer, false, flat);
  if (F.BorderWidth > 0) R = PaintBevelRings(Canvas, R, F.BorderColor, F.BorderColor, F.Sides, F.BorderWidth);
  return PaintPanelBorder(Canvas, R, F, F.Inner, true, flat);
}

void PaintEditFrame(TCanvas* Canvas, Integer Width, Integer Height, TFrameStyle Style, TColor ControlColor,
                    TColor FrameColor, TSides Sides, bool KeepOldRing) {
  TRect r{0, 0, Width, Height};
  // Clears two pixels on all four sides, the depth of the thickest style, so a thinner style or
  // fewer sides leaves nothing of the previous frame. The result is not used, so the new frame
  // starts at the outer edge again.
  if (!KeepOldRing) PaintBevelRings(Canvas, r, ControlColor, ControlColor, sdAllSides, 2);
  if (Style == fsFlat) PaintEdgeLines(Canvas, r, FrameColor, FrameColor, Sides);
  else if (Style == fsFlatBold) PaintBevelRings(Canvas, r, FrameColor, FrameColor, Sides, 2);
  else if (ControlColor == clWindow) PaintStyleFrameSides(Canvas, r, Style, Sides);
  else PaintTintedFrameSides(Canvas, r, ControlColor, Style, Sides);
}

// Asks for the frame area to be redrawn at the next update, but only if some of the window is
// visible.
void InvalidateNonClientFrame(HWND Handle, const TRect& R) {
  HDC dc = GetDC(Handle);
  RECT box{};
  int kind = GetClipBox(dc, &box);
  ReleaseDC(Handle, dc);
  // Windows ignores RDW_FRAME unless RDW_INVALIDATE is given with it.
  if (kind != NULLREGION && kind != ERROR) RedrawWindow(Handle, &R, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// Finds the property by its published name, so children need no common base class. Controls that
// do not publish Transparent are skipped, and only direct children are visited.
void InvalidateTransparentChildren(TWinControl* Container) {
  for (Integer i = 0; i < Container->ControlCount(); ++i) {
    TControl* c = Container->Controls(i);
    if (IsPublishedProp(c, "Transparent") && GetOrdProp(c, "Transparent") == 1) c->Invalidate();
  }
}

namespace {

TColor GlyphColor(bool XPLook, bool Enabled) {
  if (!Enabled) return clBtnShadow;
  // the themed sample is only taken when a theme draws; classic glyphs are black
  if (XPLook && ThemeServices()->ThemesEnabled()) return cl3DDkShadow;
  return clBlack;
}

// The clear pen keeps an outline from thickening the small shapes. Afterwards the pen is set to
// solid, whatever it was before, and the brush colour is put back.
void FillGlyph(TCanvas* C, const std::vector<TPoint>& Points, bool XPLook, bool Enabled) {
  TColor oldBrush = C->Brush()->Color();
  C->Brush()->SetColor(GlyphColor(XPLook, Enabled));
  C->Pen()->SetStyle(psClear);
  C->Polygon(Points);
  C->Pen()->SetStyle(psSolid);
  C->Brush()->SetColor(oldBrush);
}

// An even height has no middle row, so the upper of the two is taken: height 10 gives 4 and height
// 11 gives 5.
void GlyphCentre(const TRect& R, Integer& cx, Integer& cy) {
  cx = R.left + (R.right - R.left) / 2;
  cy = R.top + (R.bottom - R.top) / 2;
  if ((R.bottom - R.top) % 2 == 0) --cy;
}

}  // namespace

void PaintDropDownArrow(TCanvas* Canvas, const TRect& R, bool XPLook, bool Enabled, bool Pressed) {
  Integer cx, cy;
  GlyphCentre(R, cx, cy);
  // The point (cx, cy) is the lower tip of the arrow, so it moves down to centre the whole shape.
  // The classic arrow is 4 high and moves by 2.
  cy += XPLook ? 4 : 2;
  // The shift of one pixel right and down follows the face as it appears to sink; Enabled plays no
  // part in it here.
  if (Pressed) ++cx, ++cy;
  if (XPLook)
    FillGlyph(Canvas, {{cx, cy}, {cx - 4, cy - 5}, {cx - 3, cy - 7}, {cx, cy - 3}, {cx + 3, cy - 7}, {cx + 5, cy - 5}},
              XPLook, Enabled);
  else
    FillGlyph(Canvas, {{cx, cy}, {cx - 3, cy - 4}, {cx + 4, cy - 4}}, XPLook, Enabled);
}

// Direction 0 points up, 1 down, 2 left, and any other value right.
void PaintDirectionArrow(TCanvas* Canvas, const TRect& R, bool XPLook, bool Enabled, bool Pressed, Integer Direction) {
  Integer cx, cy;
  GlyphCentre(R, cx, cy);
  // The shapes are not drawn around their middle, so each needs its own offset. The classic left
  // arrow spans cx to cx + 4, and moving back by 2 centres it.
  if (XPLook) {
    if (Direction == 0) cy += 4;
    else if (Direction == 1) cy += 2;
    else if (Direction == 2) cx -= 1;
    else cx -= 3;
  } else if (Direction <= 1) {
    cy += 2;
  } else {
    cx -= 2;
  }
  if (Enabled && Pressed) ++cx, ++cy;
  std::vector<TPoint> p;
  if (XPLook) {
    switch (Direction) {
      case 0: p = {{cx, cy - 5}, {cx + 4, cy}, {cx + 1, cy}, {cx, cy - 2}, {cx - 1, cy}, {cx - 4, cy}}; break;
      case 1: p = {{cx, cy}, {cx - 3, cy - 4}, {cx, cy - 4}, {cx, cy - 3}, {cx + 1, cy - 4}, {cx + 4, cy - 4}}; break;
      case 2: p = {{cx, cy}, {cx + 4, cy - 4}, {cx + 4, cy - 1}, {cx + 3, cy}, {cx + 4, cy + 1}, {cx + 4, cy + 4}}; break;
      default: p = {{cx + 4, cy}, {cx, cy + 4}, {cx, cy + 1}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy - 4}}; break;
    }
  } else {
    switch (Direction) {
      case 0: p = {{cx, cy - 5}, {cx + 4, cy}, {cx - 4, cy}}; break;
      case 1: p = {{cx, cy + 1}, {cx - 3, cy - 3}, {cx + 4, cy - 3}}; break;
      case 2: p = {{cx, cy}, {cx + 4, cy - 4}, {cx + 4, cy + 4}}; break;
      default: p = {{cx + 4, cy}, {cx, cy + 4}, {cx, cy - 4}}; break;
    }
  }
  FillGlyph(Canvas, p, XPLook, Enabled);
}

void PaintCloseCross(TCanvas* Canvas, const TRect& R, bool XPLook, bool Enabled, bool Pressed) {
  Integer cx, cy;
  GlyphCentre(R, cx, cy);
  if (Enabled && Pressed) ++cx, ++cy;
  FillGlyph(Canvas,
            {{cx, cy - 1}, {cx + 3, cy - 4}, {cx + 5, cy - 4}, {cx + 5, cy - 3}, {cx + 2, cy}, {cx + 5, cy + 4},
             {cx + 5, cy + 5}, {cx + 3, cy + 5}, {cx, cy + 1}, {cx - 3, cy + 5}, {cx - 4, cy + 5}, {cx - 4, cy + 3},
             {cx - 1, cy}, {cx - 4, cy - 3}, {cx - 4, cy - 4}, {cx - 3, cy - 5}},
            XPLook, Enabled);
}

// The colours arrive as stop then start but are passed on as start then stop. The gradient is
// computed over all of R, so the visible two-pixel ring shows the matching edge parts of one
// continuous blend.
void PaintGradientRing(TCanvas* Canvas, const TRect& R, TGradientDirection Direction, TColor StopColor,
                       TColor StartColor) {
  if (!ScreenFullColorFlag) return;
  HDC dc = Canvas->Handle();
  // Keep the caller's clipping: save it, cut the inside out, paint, then put it back.
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn returns 1 when a clip region was set. Otherwise saved holds nothing useful, and the
  // null passed to SelectClipRgn below removes clipping again.
  bool hadClip = GetClipRgn(dc, saved) == 1;
  ExcludeClipRect(dc, R.left + 2, R.top + 2, R.right - 2, R.bottom - 2);
  PaintGradientArea(Canvas, R, Direction, StartColor, StopColor, 1);
  SelectClipRgn(dc, hadClip ? saved : nullptr);
  // SelectClipRgn works on a copy, so the region can be deleted straight after it.
  DeleteObject(saved);
}

// DisplayState 1 darkens the focus colour, 2 adds the hot effect and 3 uses the disabled colours;
// other values draw the plain box. C is passed by value, so the changes made here do not reach the
// caller.
void PaintCheckGlyph(TCanvas* Canvas, const TRect& Glyph, TCheckBoxState State, TCheckGlyphColors C,
                     Integer DisplayState) {
  if (DisplayState == 2 && C.HotTrackStyle == htsFrame) C.Frame = C.HotFrame;
  TRect inside = PaintBoxOutline(Canvas, Glyph, C.Frame);
  TColor fill;
  TColor check = C.Check;
  if (DisplayState == 1) {
    fill = DarkenColor(C.Focus, 20);
  } else if (DisplayState == 3) {
    fill = C.Disabled;
    check = clBtnShadow;
  } else if (!C.Focused) {
    // States 1 and 3 have already been settled, so read-only and focus colours apply to the plain
    // and hot states only.
    fill = C.ReadOnly ? C.ReadOnlyColor : C.Fill;
  } else {
    fill = C.ReadOnly && C.ReadOnlyColorOnFocus ? C.ReadOnlyColor : C.Focus;
  }
  Canvas->Brush()->SetColor(fill);
  Canvas->FillRect(inside);
  if (State == cbChecked) {
    // The tick is seven columns of three pixels, offset from the corner of Glyph and not scaled.
    // Columns and rows 3 to 9 are used, which centres it in a box of 13.
    static const int pts[21][2] = {{3, 5}, {3, 6}, {3, 7}, {4, 6}, {4, 7}, {4, 8}, {5, 7}, {5, 8}, {5, 9}, {6, 6}, {6, 7},
                                   {6, 8}, {7, 5}, {7, 6}, {7, 7}, {8, 4}, {8, 5}, {8, 6}, {9, 3}, {9, 4}, {9, 5}};
    for (auto& p : pts) Canvas->SetPixels(Glyph.left + p[0], Glyph.top + p[1], check);
  } else if (State == cbGrayed) {
    Canvas->Brush()->SetColor(check);
    // In a box of 13 this leaves a block of 7 by 7 in the middle.
    Canvas->FillRect(TRect{inside.left + 2, inside.top + 2, inside.right - 2, inside.bottom - 2});
  }
  // Comes last so the fill does not cover it. The ring is at most two pixels deep inside the
  // frame, which in a box of 13 stops short of the tick.
  if (DisplayState == 2) {
    if (C.HotTrackStyle == htsInterior)
      PaintGradientRing(Canvas, inside, gdDiagonalDown, C.HotFrame, C.HotFill);
    else
      PaintBoxOutline(Canvas, inside, C.HotFrame);
  }
}

// ---------------------------------------------------------------------------------------------
// Frame controller

TRzFrameControllerNotifications AllFrameControllerNotifications() {
  // One bit for each of the 16 properties named in ControllerPropNames.
  return TRzFrameControllerNotifications::FromBits(0xFFFF);
}

VC_IMPLEMENT_CLASS(TRzRegIniFile) {
  c.Property("Path", &TRzRegIniFile::Path, &TRzRegIniFile::SetPath);
  // A value equal to its Default is left out when a form is saved, so each Default must match what
  // a new object starts with, or the omitted value loads differently.
  c.Property("PathType", &TRzRegIniFile::PathType, &TRzRegIniFile::SetPathType).Default(ptIniFile);
  c.Property("RegKey", &TRzRegIniFile::RegKey, &TRzRegIniFile::SetRegKey).Default(hkeyCurrentUser);
  c.Property("RegAccess", &TRzRegIniFile::RegAccess, &TRzRegIniFile::SetRegAccess)
      .Default(TRzRegAccess{keyAllAccess});
}

TRzRegIniFile::TRzRegIniFile(TComponent* AOwner) : TComponent(AOwner) {}
TRzRegIniFile::~TRzRegIniFile() = default;

// This setter and the three below only raise FRefresh when a value really changes; nothing is
// reopened at this point.
void TRzRegIniFile::SetPath(const String& Value) {
  if (Value == FPath) return;
  FPath = Value;
  FRefresh = true;
}
void TRzRegIniFile::SetPathType(TRzPathType Value) {
  if (Value == FPathType) return;
  FPathType = Value;
  FRefresh = true;
}
void TRzRegIniFile::SetRegKey(TRzRegKey Value) {
  if (Value == FRegKey) return;
  FRegKey = Value;
  FRefresh = true;
}
void TRzRegIniFile::SetRegAccess(TRzRegAccess Value) {
  if (Value == FRegAccess) return;
  FRegAccess = Value;
  FRefresh = true;
}

VC_IMPLEMENT_CLASS(TRzFrameController) {
  using T = TRzFrameController;
  // Color is left out of the stream while ParentColor is on, because loading it would go through
  // SetColor and switch ParentColor off again.
  c.Property("Color", &T::Color, &T::SetColor).Default(clWindow).TypeName("TColor").Stored([](const T& o) {
    return !o.ParentColor();
  });
  c.Property("ParentColor", &T::ParentColor, &T::SetParentColor).Default(false);
  c.Property("FlatButtonColor", &T::FlatButtonColor, &T::SetFlatButtonColor).Default(clBtnFace).TypeName("TColor");
  c.Property("FlatButtons", &T::FlatButtons, &T::SetFlatButtons).Default(true);
  c.Property("DisabledColor", &T::DisabledColor, &T::SetDisabledColor).Default(clBtnFace).TypeName("TColor");
  c.Property("ReadOnlyColor", &T::ReadOnlyColor, &T::SetReadOnlyColor).Default(clInfoBk).TypeName("TColor");
  c.Property("ReadOnlyColorOnFocus", &T::ReadOnlyColorOnFocus, &T::SetReadOnlyColorOnFocus).Default(false);
  c.Property("FocusColor", &T::FocusColor, &T::SetFocusColor).Default(clWindow).TypeName("TColor");
  c.Property("FrameColor", &T::FrameColor, &T::SetFrameColor).Default(clBtnShadow).TypeName("TColor");
  c.Property("FrameHotColor", &T::FrameHotColor, &T::SetFrameHotColor).Default(clBtnShadow).TypeName("TColor");
  c.Property("FrameHotTrack", &T::FrameHotTrack, &T::SetFrameHotTrack).Default(false);
  c.Property("FrameHotStyle", &T::FrameHotStyle, &T::SetFrameHotStyle).Default(fsFlatBold);
  c.Property("FrameSides", &T::FrameSides, &T::SetFrameSides).Default(sdAllSides);
  c.Property("FrameStyle", &T::FrameStyle, &T::SetFrameStyle).Default(fsFlat);
  c.Property("FrameVisible", &T::FrameVisible, &T::SetFrameVisible).Default(false);
  c.Property("FramingPreference", &T::FramingPreference, &T::SetFramingPreference).Default(fpXPThemes);
  c.Property("RegIniFile", &T::RegIniFile, &T::SetRegIniFile);
}

TRzFrameController::TRzFrameController(TComponent* AOwner) : TComponent(AOwner) {}

TRzFrameController::~TRzFrameController() = default;

// Streaming sets properties one at a time; this sends the finished set to the controls.
void TRzFrameController::Loaded() {
  TComponent::Loaded();
  RefreshAllControls();
}

// Copies fields directly, so setter side effects, such as SetColor clearing FParentColor, cannot
// disturb the copied values. The list of linked controls and RegIniFile stay as they were. The
// hold turns the whole copy into one broadcast.
void TRzFrameController::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TRzFrameController*>(Source);
  if (!s) {
    TComponent::Assign(Source);
    return;
  }
  HoldUpdates();
  FColor = s->FColor;
  FParentColor = s->FParentColor;
  FFlatButtonColor = s->FFlatButtonColor;
  FFlatButtons = s->FFlatButtons;
  FDisabledColor = s->FDisabledColor;
  FReadOnlyColor = s->FReadOnlyColor;
  FReadOnlyColorOnFocus = s->FReadOnlyColorOnFocus;
  FFocusColor = s->FFocusColor;
  FFrameColor = s->FFrameColor;
  FFrameHotColor = s->FFrameHotColor;
  FFrameHotTrack = s->FFrameHotTrack;
  FFrameHotStyle = s->FFrameHotStyle;
  FFrameSides = s->FFrameSides;
  FFrameStyle = s->FFrameStyle;
  FFrameVisible = s->FFrameVisible;
  FFramingPreference = s->FFramingPreference;
  ReleaseUpdates();
}

// Holds nest: after two holds the first release sends nothing and the second sends everything. A
// surplus release resets the count to 0, so it cannot go negative and weaken a later hold.
void TRzFrameController::ReleaseUpdates() {
  if (--FUpdateHold <= 0) {
    FUpdateHold = 0;
    ApplyToAll(fcpAll);
  }
}

// The list is created on first use and a control already in it is ignored. A new one receives all
// settings immediately, even during an update hold, because ApplyToControl does not check it.
void TRzFrameController::LinkControl(TControl* Control) {
  if (!FLinked) FLinked = std::make_unique<std::vector<TControl*>>();
  for (TControl* c : *FLinked)
    if (c == Control) return;
  FLinked->push_back(Control);
  ApplyToControl(Control, fcpAll);
}

void TRzFrameController::UnlinkControl(TControl* Control) {
  if (!FLinked) return;
  std::erase(*FLinked, Control);
  // Dropping the empty list makes a null FLinked mean that nothing is linked, which ApplyToAll
  // tests.
  if (FLinked->empty()) FLinked.reset();
}

namespace {

// Indexed by TRzFrameControllerProperty, whose values also number the bits of a control's
// notification mask. Reordering this list without the enumeration would send values to the wrong
// properties.
const char* const ControllerPropNames[16] = {
    "Color", "FocusColor", "DisabledColor", "ReadOnlyColor", "ReadOnlyColorOnFocus", "ParentColor",
    "FlatButtonColor", "FlatButtons", "FrameColor", "FrameHotColor", "FrameHotTrack", "FrameHotStyle",
    "FrameSides", "FrameStyle", "FrameVisible", "FramingPreference"};

// A control that does not publish a mask receives everything.
uint64_t ControlNotificationMask(TControl* Control) {
  if (!IsPublishedProp(Control, "FrameControllerNotifications")) return 0xFFFF;
  return static_cast<uint64_t>(GetOrdProp(Control, "FrameControllerNotifications"));
}

// A missing property is skipped quietly, so a control opts in to a setting simply by publishing
// it.
void AssignPublishedOrdinal(TComponent* Component, const String& Name, Int64 Value) {
  if (!Component || !IsPublishedProp(Component, Name)) return;
  SetOrdProp(Component, Name, Value);
}

// Sides are a set, so they travel through the set accessors and not as an ordinal.
void AssignPublishedSides(TComponent* Component, TRzFrameController* From) {
  if (!Component || !IsPublishedProp(Component, "FrameSides")) return;
  SetSetProp(Component, "FrameSides", GetSetProp(From, "FrameSides"));
}

}  // namespace

// A control with the client interface is told to refresh and fetches what it needs, so Prop and
// the mask do not apply to it. For the rest, values are copied one published property at a time.
void TRzFrameController::ApplyToControl(TControl* Control, TRzFrameControllerProperty Prop) {
  if (!Control) return;
  if (auto* client = dynamic_cast<IFrameControllerClient*>(Control)) {
    client->RefreshFromController();
    return;
  }
  uint64_t mask = ControlNotificationMask(Control);
  auto apply = [&](TRzFrameControllerProperty k) {
    if (!(mask >> k & 1)) return;
    if (k == fcpFrameSides) AssignPublishedSides(Control, this);
    else AssignPublishedOrdinal(Control, ControllerPropNames[k], GetOrdProp(this, ControllerPropNames[k]));
  };
  if (Prop != fcpAll) {
    apply(Prop);
    return;
  }
  // ParentColor goes first, and Color follows only when it is off, since assigning Color to a
  // control turns its ParentColor off.
  apply(fcpParentColor);
  if (!FParentColor) apply(fcpColor);
  // FrameHotTrack precedes the sides and visibility because a setter like SetFrameHotTrack below
  // changes both; sending them later restores the controller's values.
  for (auto k : {fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus, fcpFocusColor, fcpFlatButtonColor,
                 fcpFlatButtons, fcpFrameColor, fcpFrameHotColor, fcpFrameHotTrack, fcpFrameHotStyle, fcpFrameSides,
                 fcpFrameStyle, fcpFrameVisible, fcpFramingPreference})
    apply(k);
}

void TRzFrameController::ApplyToAll(TRzFrameControllerProperty Prop) {
  // A change made during a hold is not queued; the final ReleaseUpdates sends all properties
  // instead.
  if (FUpdateHold > 0 || !FLinked) return;
  // Iterates over a copy, because setting a property can run code that links or unlinks controls,
  // and UnlinkControl may even free the list.
  std::vector<TControl*> linked = *FLinked;
  for (TControl* c : linked) ApplyToControl(c, Prop);
}

void TRzFrameController::SetColor(TColor Value) {
  if (Value == FColor) return;
  // The focus colour follows as long as it matched the old colour, so it must be compared before
  // FColor changes. A separately chosen focus colour is kept.
  if (FColor == FFocusColor) FFocusColor = Value;
  FColor = Value;
  FParentColor = false;
  ApplyToAll(fcpColor);
}

void TRzFrameController::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  FParentColor = Value;
  ApplyToAll(fcpParentColor);
  // Turning the parent colour off leaves the controls without the controller's own colour, so it
  // is sent again.
  if (!Value) ApplyToAll(fcpColor);
}

// Generates the setters that just compare, store and broadcast. Properties that also affect
// others, such as Color and FrameHotTrack, are written out by hand.
#define RZ_CONTROLLER_SETTER(Name, Type, Field, Prop) \
  void TRzFrameController::Set##Name(Type Value) {    \
    if (Value == Field) return;                       \
    Field = Value;                                    \
    ApplyToAll(Prop);                                 \
  }
RZ_CONTROLLER_SETTER(FlatButtonColor, TColor, FFlatButtonColor, fcpFlatButtonColor)
RZ_CONTROLLER_SETTER(FlatButtons, bool, FFlatButtons, fcpFlatButtons)
RZ_CONTROLLER_SETTER(DisabledColor, TColor, FDisabledColor, fcpDisabledColor)
RZ_CONTROLLER_SETTER(ReadOnlyColor, TColor, FReadOnlyColor, fcpReadOnlyColor)
RZ_CONTROLLER_SETTER(ReadOnlyColorOnFocus, bool, FReadOnlyColorOnFocus, fcpReadOnlyColorOnFocus)
RZ_CONTROLLER_SETTER(FocusColor, TColor, FFocusColor, fcpFocusColor)
RZ_CONTROLLER_SETTER(FrameColor, TColor, FFrameColor, fcpFrameColor)
RZ_CONTROLLER_SETTER(FrameHotColor, TColor, FFrameHotColor, fcpFrameHotColor)
RZ_CONTROLLER_SETTER(FrameHotStyle, TFrameStyle, FFrameHotStyle, fcpFrameHotStyle)
RZ_CONTROLLER_SETTER(FrameSides, TSides, FFrameSides, fcpFrameSides)
RZ_CONTROLLER_SETTER(FrameStyle, TFrameStyle, FFrameStyle, fcpFrameStyle)
RZ_CONTROLLER_SETTER(FrameVisible, bool, FFrameVisible, fcpFrameVisible)
RZ_CONTROLLER_SETTER(FramingPreference, TFramingPreference, FFramingPreference, fcpFramingPreference)
#undef RZ_CONTROLLER_SETTER

void TRzFrameController::SetFrameHotTrack(bool Value) {
  if (Value == FFrameHotTrack) return;
  FFrameHotTrack = Value;
  // Hot tracking needs a visible frame to change. Switching it off leaves the visibility and sides
  // as they are.
  if (Value) {
    SetFrameVisible(true);
    // While a form is loading, the sides are left alone so that streamed values survive whatever
    // order they arrive in.
    if (!ComponentState().Contains(csLoading)) FFrameSides = sdAllSides;
  }
  ApplyToAll(fcpFrameHotTrack);
}

void TRzFrameController::SetRegIniFile(TRzRegIniFile* Value) {
  if (Value == FRegIniFile) return;
  FRegIniFile = Value;
  // Asks to be told when the component is destroyed, so that Notification can clear the pointer.
  if (Value) Value->FreeNotification(this);
}

void TRzFrameController::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Without this the field would keep pointing at a freed component.
  if (Operation == opRemove && AComponent == FRegIniFile) FRegIniFile = nullptr;
}

void TRzFrameController::DefineProperties(TFiler& Filer) {
  TComponent::DefineProperties(Filer);
  DefineRetiredFrameProperties(Filer, this);
}

namespace TRzOldPropReader {
// Each of these readers must take exactly one value, even though it is discarded, or the next
// property would be read from the wrong place.
void ReadOldBooleanValue(TReader& Reader) { Reader.ReadBoolean(); }
void ReadOldIdentifier(TReader& Reader) { Reader.ReadIdent(); }
void ReadOldSetValue(TReader& Reader) {
  // a set is one value of the layout; taking it drops all its names
  Reader.SkipValue();
}
}  // namespace TRzOldPropReader

// Lets forms saved with retired property names still load. There is no writer and the has-data
// flag is false, so the names are not written back when the form is saved.
void DefineRetiredFrameProperties(TFiler& Filer, TPersistent* Instance) {
  Filer.DefineProperty(
      "FrameFlat",
      [Instance](TReader& r) {
        bool flat = r.ReadBoolean();
        // The old flag maps to hot tracking; when true it also selects a status frame at rest and
        // a lowered one under the mouse.
        SetOrdProp(Instance, "FrameHotTrack", flat);
        if (flat) {
          SetOrdProp(Instance, "FrameStyle", fsStatus);
          SetOrdProp(Instance, "FrameHotStyle", fsLowered);
        }
      },
      nullptr, false);
  // The value is read by name and passed on to the property that replaces it.
  Filer.DefineProperty(
      "FrameFocusStyle", [Instance](TReader& r) { SetEnumProp(Instance, "FrameHotStyle", r.ReadIdent()); }, nullptr,
      false);
  Filer.DefineProperty("FrameFlatStyle", TRzOldPropReader::ReadOldIdentifier, nullptr, false);
}

void MarkFormDesignerModified(TControl*) {}

// Swaps controllers in a fixed order. The old one lets go first, then Field is stored before
// linking, because LinkControl refreshes the control at once and the control may read its
// controller through that field. Passing null only detaches.
void RelinkFrameController(TComponent* Self, TControl* SelfControl, TRzFrameController*& Field,
                           TRzFrameController* Value) {
  if (Field) Field->UnlinkControl(SelfControl);
  Field = Value;
  if (Value) {
    Value->LinkControl(SelfControl);
    // Self is notified when the controller is destroyed, and its Notification must then clear
    // Field.
    Value->FreeNotification(Self);
  }
}

// Must run before forms that contain these components are loaded, since streaming finds classes by
// their registered names.
void InitializeRzCommon() {
  ScreenFullColorFlag = ScreenHasFullColor();
  CurrentXPColorScheme = ReadXPColorScheme();
  RegisterClasses({TRzRegIniFile::StaticClass(), TRzFrameController::StaticClass()});
}
