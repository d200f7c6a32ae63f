/*
 * Paints the simple shapes editors are built from and converts between the value forms they use.
 * Lines, arrows and strips are reduced to filled rectangles or pen polylines, with colours turned
 * into brushes by the shared brush cache, so that cache must be initialized before drawing by
 * colour. Glyphs and image list pictures can be composed on a bitmap first and then drawn to the
 * canvas in one step. The remaining routines choose painters and colours, and translate text flags
 * and UTF-8 text in both directions.
 */
#include "cxEditUtils.h"

#include "Utf8.h"

#include "dxOffice11.h"
#include "dxThemeManager.h"
#include "cxEditPaintUtils.h"

#include <algorithm>
#include <memory>

namespace {

// Stays false until DetectHotLightSupport runs, so HotLightColor gives its fixed blue before then.
bool gHotLightSupported = false;

// Copies a bit of Source into the result as Target when it is set.
Cardinal CopyFlagBit(Cardinal ASource, Cardinal ASourceBit, Cardinal ATargetBit) {
  return (ASource & ASourceBit) ? ATargetBit : 0;
}

struct FlagPair {
  Integer Canvas;
  TcxTextOutFlags Engine;
};
// One table serves both directions, so a pair added here is converted both ways. A flag without a
// pair is dropped by either conversion.
constexpr FlagPair kFlagPairs[] = {
    {ctfCenter, tofCenter},   {ctfRight, tofRight},           {ctfVCenter, tofVCenter},
    {ctfBottom, tofBottom},   {ctfSingleLine, tofSingleLine}, {ctfWordBreak, tofWordBreak},
};

}  // namespace

void FillRectByBrush(HDC ADC, const TRect& R, HBRUSH ABrush) { FillRect(ADC, &R, ABrush); }

void FillRectWithColor(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  FillRectByBrush(ACanvas->Handle(), R, SolidBrushForColor(AColor));
}

// The left and right strips take the full outer height, and the top and bottom ones only the inner
// width, so no corner is painted twice. With outer 0,0,10,10 and inner 2,3,8,7 the strips are
// 0,0,2,10, then 2,0,8,3, then 8,0,10,10 and 2,7,8,10. Nothing is clipped, so the inner rect is
// expected to lie within the outer one.
void FillRectAroundRect(TcxCanvas* ACanvas, const TRect& AOuter, const TRect& AInner, HBRUSH ABrush) {
  if (IsRectEmpty(&AOuter) || EqualRect(&AOuter, &AInner)) return;
  HDC dc = ACanvas->Handle();
  if (IsRectEmpty(&AInner)) return FillRectByBrush(dc, AOuter, ABrush);
  FillRectByBrush(dc, TRect{AOuter.left, AOuter.top, AInner.left, AOuter.bottom}, ABrush);
  FillRectByBrush(dc, TRect{AInner.left, AOuter.top, AInner.right, AInner.top}, ABrush);
  FillRectByBrush(dc, TRect{AInner.right, AOuter.top, AOuter.right, AOuter.bottom}, ABrush);
  FillRectByBrush(dc, TRect{AInner.left, AInner.bottom, AInner.right, AOuter.bottom}, ABrush);
}

void DrawPixelPolyline(TcxCanvas* ACanvas, const std::vector<TPoint>& APoints, Integer ALastIndex, TColor AColor,
                       bool AUseBrush) {
  // ALastIndex is an index, not a count: two points need 1. An index outside the vector draws
  // nothing.
  if (ALastIndex < 0 || static_cast<size_t>(ALastIndex) >= APoints.size()) return;
  if (!AUseBrush) {
    ACanvas->Pen()->SetColor(AColor);
    ACanvas->Polyline(std::vector<TPoint>(APoints.begin(), APoints.begin() + ALastIndex + 1));
  } else {
    HBRUSH brush = SolidBrushForColor(AColor);
    for (Integer i = 0; i < ALastIndex; ++i) {
      const TPoint& a = APoints[static_cast<size_t>(i)];
      const TPoint& b = APoints[static_cast<size_t>(i) + 1];
      // The extra 1 makes both end points part of the fill, as a rect excludes its right and
      // bottom edges: (2,5) to (6,5) gives 2,5,7,6, five pixels. This suits horizontal and
      // vertical segments; a slanting one would fill its whole bounding box.
      TRect r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
      FillRectByBrush(ACanvas->Handle(), r, brush);
    }
  }
  // A GDI polyline leaves out its final point, so that pixel is set separately.
  const TPoint& last = APoints[static_cast<size_t>(ALastIndex)];
  ACanvas->SetPixels(last.x, last.y, AColor);
}

void DrawEdgeLines(TcxCanvas* ACanvas, TRect& R, Integer ABorders, TColor AColor) {
  // Lines are placed from this copy while R shrinks, so each one spans the full original side and
  // the corners join. With all four borders, 0,0,10,10 becomes 1,1,9,9.
  const TRect r = R;
  auto line = [&](TPoint a, TPoint b) { DrawPixelPolyline(ACanvas, {a, b}, 1, AColor, false); };
  if (ABorders & 1) {
    line(TPoint{r.left, r.top}, TPoint{r.left, r.bottom - 1});
    R.left = r.left + 1;
  }
  if (ABorders & 4) {
    line(TPoint{r.right - 1, r.top}, TPoint{r.right - 1, r.bottom - 1});
    R.right = r.right - 1;
  }
  if (ABorders & 2) {
    line(TPoint{r.left, r.top}, TPoint{r.right - 1, r.top});
    R.top = r.top + 1;
  }
  if (ABorders & 8) {
    line(TPoint{r.left, r.bottom - 1}, TPoint{r.right - 1, r.bottom - 1});
    R.bottom = r.bottom - 1;
  }
}

void DrawSolidArrows(TcxCanvas* ACanvas, Integer ASize, const TRect& R, TcxEditArrowDirection ADirection,
                     Integer AExtraArrows, bool APressed, TColor AColor) {
  if (ASize <= 0) return;
  const Integer s = ASize, n = AExtraArrows + 1;
  const bool vertical = ADirection == eadUp || ADirection == eadDown;
  // An arrow of size s is s pixels deep and 2s - 1 wide at its base; the n arrows follow one
  // another along the pointing direction. Size 3 with one extra arrow pointing up takes a block 5
  // wide and 6 high, centred in R.
  const Integer blockW = vertical ? 2 * s - 1 : n * s, blockH = vertical ? n * s : 2 * s - 1;
  Integer left = R.left + ((R.right - R.left) - blockW) / 2, top = R.top + ((R.bottom - R.top) - blockH) / 2;
  if (APressed) {
    ++left;
    ++top;
  }
  HBRUSH brush = SolidBrushForColor(AColor);
  HDC dc = ACanvas->Handle();
  for (Integer k = 0; k < n; ++k) {
    for (Integer i = 0; i < s; ++i) {
      // i-th row (column) of the arrow; its half-width grows towards the base
      const Integer half = (ADirection == eadUp || ADirection == eadLeft) ? i : s - 1 - i;
      TRect line;
      // Each line is 2 * half + 1 pixels long around the arrow's axis. For size 3 pointing up the
      // rows are 1, 3 and 5 pixels; pointing down they run 5, 3, 1.
      if (vertical) {
        const Integer y = top + k * s + i;
        line = TRect{left + s - 1 - half, y, left + s + half, y + 1};
      } else {
        const Integer x = left + k * s + i;
        line = TRect{x, top + s - 1 - half, x + 1, top + s + half};
      }
      FillRectByBrush(dc, line, brush);
    }
  }
}

// The width is forced odd so the arrow can end in a one-pixel tip, and the depth follows as w / 2
// + 1, matching the 2s - 1 base of DrawSolidArrows. A smaller side of 16 gives 7 by 4 for up and
// down, while 17 gives 8, raised to 9, by 5. Left and right swap the two.
TSize ArrowSizeFor(const TSize& ABoxSize, TcxEditArrowDirection ADirection) {
  const Integer m = std::min(ABoxSize.cx, ABoxSize.cy);
  Integer w = (m - 1) / 2;
  if (w % 2 == 0) ++w;
  const Integer h = w / 2 + 1;
  return (ADirection == eadUp || ADirection == eadDown) ? TSize{w, h} : TSize{h, w};
}

bool GlyphIsUsable(TBitmap* AGlyph) {
  return AGlyph && !AGlyph->Empty() && AGlyph->Width() > 0 && AGlyph->Height() > 0;
}

void DrawGlyphOnCanvas(TCanvas* ACanvas, Integer X, Integer Y, TBitmap* AGlyph, bool AEnabled, TColor ABackgroundColor,
                       TBitmap* AOffScreen) {
  if (!GlyphIsUsable(AGlyph)) return;
  const TRect glyphRect{0, 0, AGlyph->Width(), AGlyph->Height()};
  if (AEnabled) {
    TBrush* brush = AOffScreen ? AOffScreen->Canvas()->Brush() : ACanvas->Brush();
    const TBrushStyle style = brush->Style();
    // BrushCopy puts the brush in place of the glyph's transparent colour, so a clear brush keeps
    // what is already beneath and a solid one paints the background colour there.
    if (AOffScreen || ABackgroundColor == clNone)
      brush->SetStyle(bsClear);
    else
      brush->SetColor(ABackgroundColor);
    if (AOffScreen) {
      // The glyph goes to the bitmap's origin and the whole bitmap is then drawn, so the caller
      // should supply one of the glyph's size that already holds the background.
      AOffScreen->Canvas()->BrushCopy(glyphRect, AGlyph, glyphRect, AGlyph->TransparentColor());
      ACanvas->Draw(X, Y, AOffScreen);
    } else {
      ACanvas->BrushCopy(TRect{X, Y, X + glyphRect.right, Y + glyphRect.bottom}, AGlyph, glyphRect,
                         AGlyph->TransparentColor());
    }
    brush->SetStyle(style);
    return;
  }
  // The disabled look comes from the image list's own drawing, hence a one-image list is built
  // around the glyph, masked by its transparent colour.
  TCustomImageList images(AGlyph->Width(), AGlyph->Height());
  images.AddMasked(AGlyph, AGlyph->TransparentColor());
  TBitmap* target = AOffScreen;
  std::unique_ptr<TBitmap> temporary;
  if (!target && ABackgroundColor != clNone) {
    temporary = std::make_unique<TBitmap>(images.Width(), images.Height());
    target = temporary.get();
  }
  // With neither a bitmap nor a background colour there is nothing to compose on, so the image
  // goes straight to the canvas.
  if (!target) return images.Draw(ACanvas, X, Y, 0, false);
  if (temporary) FillRect(target->Canvas()->Handle(), &glyphRect, SolidBrushForColor(ABackgroundColor));
  images.Draw(target->Canvas(), 0, 0, 0, false);
  ACanvas->Draw(X, Y, target);
}

void DrawGlyphAt(TcxCanvas* ACanvas, Integer X, Integer Y, TBitmap* AGlyph, bool AEnabled, TColor ABackgroundColor,
                 TBitmap* AOffScreen) {
  DrawGlyphOnCanvas(ACanvas->Canvas(), X, Y, AGlyph, AEnabled, ABackgroundColor, AOffScreen);
}

void DrawImageListImage(TcxCanvas* ACanvas, TCustomImageList* AImages, Integer AIndex, TBitmap* AOffScreen,
                        TColor ABackgroundColor, bool AEnabled, const TRect& R) {
  std::unique_ptr<TBitmap> temporary;
  TBitmap* target = AOffScreen;
  // Only a temporary bitmap is filled with the background colour; a caller's bitmap must arrive
  // with its background in place. R supplies just the top left corner, and the image is not scaled
  // to it.
  if (!target) {
    temporary = std::make_unique<TBitmap>(AImages->Width(), AImages->Height());
    target = temporary.get();
    const TRect all{0, 0, AImages->Width(), AImages->Height()};
    FillRect(target->Canvas()->Handle(), &all, SolidBrushForColor(ABackgroundColor));
  }
  AImages->Draw(target->Canvas(), 0, 0, AIndex, AEnabled);
  ACanvas->Canvas()->Draw(R.left, R.top, target);
}

Integer EditButtonVerticalMargins(TcxCanvas*, TcxEditButtonStyle AStyle, bool ANative) {
  // No theme class opens here, so a native button has no content margins to report.
  if (ANative) return 0;
  // Indexed by TcxEditButtonStyle, so the entries must keep the order of that enum: btsDefault 0,
  // bts3D 4, the others 2.
  static constexpr Integer kMargins[] = {0, 4, 2, 2, 2, 2, 2};
  return kMargins[AStyle];
}

// A native request without available themes falls through to AKind, and a kind without its own
// case gets the standard painter.
TcxCustomLookAndFeelPainterClass EditPainterClass(bool ANative, TcxLookAndFeelKind AKind) {
  if (ANative && AreThemesAvailableFor(TdxThemedObjectTypes())) return TcxWinXPLookAndFeelPainter::Instance();
  switch (AKind) {
    case lfFlat: return TcxFlatLookAndFeelPainter::Instance();
    case lfUltraFlat: return TcxUltraFlatLookAndFeelPainter::Instance();
    case lfOffice11: return TcxOffice11LookAndFeelPainter::Instance();
    default: return TcxStandardLookAndFeelPainter::Instance();
  }
}

void DetectHotLightSupport() {
  const Integer platform = Win32Platform(), major = Win32MajorVersion(), minor = Win32MinorVersion();
  gHotLightSupported = (platform == 1 && minor != 0) || (platform == 2 && major == 5);
}

TColor HotLightColor() { return gHotLightSupported ? static_cast<TColor>(GetSysColor(COLOR_HOTLIGHT)) : TColor(0xFF0000); }

TColor HighlightBorderColor(bool AOffice11) { return AOffice11 ? Office11Color(21) : clHighlight; }

// There is no normal state here: a button that is not pressed gets the hot colour.
TColor UltraFlatButtonFaceColor(bool APressed, bool AOffice11) {
  const TcxButtonState state = APressed ? cxbsPressed : cxbsHot;
  return AOffice11 ? TcxOffice11LookAndFeelPainter::Instance()->ButtonFaceColor(state)
                   : TcxUltraFlatLookAndFeelPainter::Instance()->ButtonFaceColor(state);
}

void AssignLogFontToCanvas(TcxCanvas* ACanvas, const LOGFONT& ALogFont) {
  ACanvas->Font()->SetHandle(CreateFontIndirect(&ALogFont));
}

bool ReadCanvasLogFont(TcxCanvas* ACanvas, LOGFONT& ALogFont) { return ReadLogFont(ACanvas->Font()->Handle(), ALogFont); }

TcxTextOutFlags TextFlagsToEngineFlags(Integer AFlags) {
  TcxTextOutFlags result = 0;
  for (const FlagPair& p : kFlagPairs) result |= CopyFlagBit(static_cast<Cardinal>(AFlags), p.Canvas, p.Engine);
  return result;
}

Integer EngineFlagsToTextFlags(TcxTextOutFlags AFlags) {
  Cardinal result = 0;
  for (const FlagPair& p : kFlagPairs) result |= CopyFlagBit(AFlags, p.Engine, static_cast<Cardinal>(p.Canvas));
  return static_cast<Integer>(result);
}

std::u32string Utf8ToCodePoints(const String& AText) {
  std::u32string result;
  const auto* s = reinterpret_cast<const unsigned char*>(AText.data());
  const size_t n = AText.size();
  for (size_t i = 0; i < n;) {
    const unsigned char b = s[i];
    // The sequence length comes from the lead byte's high bits; 0 marks a byte that cannot start a
    // sequence, such as a stray continuation byte.
    const size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    bool ok = len > 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) ok = (s[i + k] & 0xC0) == 0x80;
    // Only one byte is consumed, so decoding resumes at the very next one. A text ending in E2 82
    // yields the two code points E2 and 82.
    if (!ok) {
      result += static_cast<char32_t>(b);
      ++i;
      continue;
    }
    // The lead byte keeps its payload bits and each continuation byte adds six more: E2 82 AC goes
    // from 2 to 0x82 to 0x20AC.
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < len; ++k) c = (c << 6) | (s[i + k] & 0x3F);
    result += c;
    i += len;
  }
  return result;
}

String CodePointToUtf8(char32_t C) {
  String s;
  AppendUtf8(s, C);
  return s;
}

String CodePointsToUtf8(const std::u32string& ACodePoints) {
  String s;
  for (char32_t c : ACodePoints) AppendUtf8(s, c);
  return s;
}
