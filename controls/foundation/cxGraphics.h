// The drawing unit of the control library: the region and canvas wrappers every painter and
// control draws through, the shared screen canvas for measuring, the free drawing routines
// (colours, pixels, blits, text measuring and wrapping, parent images) and the library's bitmaps.
//
// Sections: canvas and region; drawing routines; bitmaps. Further sections (resampling, glyphs and
// blending, image lists) follow at the end of the file.
#pragma once

#include "Graphics.h"
#include "ImgList.h"

#include <memory>
#include <vector>

class TControl;
class TCustomImageList;
class TChangeLink;
class TComponent;
class TStrings;
class TcxCanvas;

// =============================================================================================
// Canvas and region

// How a region handed to a call fares afterwards.
enum class TcxRegionRelease { Keep, Free };
// Whether clip-region coordinates are logical (the DC's window and viewport origins applied) or
// device coordinates.
enum class TcxClipOrigin { Device, Logical };

enum TcxRegionOperation : Byte { roSet, roAdd, roSubtract, roIntersect };

// Owns one platform region.
class TcxRegion : public TObject {
public:
  // Takes ownership of the handle.
  explicit TcxRegion(HRGN AHandle);
  ~TcxRegion() override;
  TcxRegion(const TcxRegion&) = delete;
  TcxRegion& operator=(const TcxRegion&) = delete;

  static TcxRegion* CreateFromHandle(HRGN AHandle) { return new TcxRegion(AHandle); }
  static TcxRegion* CreateFromRect(const TRect& R);
  static TcxRegion* CreateEmpty();
  static TcxRegion* CreateFromCoords(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom);
  // The left and top edges move in by one pixel; right and bottom stay.
  static TcxRegion* CreateRoundFromRect(const TRect& R, Integer EllipseWidth, Integer EllipseHeight);
  static TcxRegion* CreateRound(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom, Integer EllipseWidth,
                                Integer EllipseHeight);

  HRGN Handle() const { return FHandle; }
  // roSet copies the other region; the other operations combine into this one.
  void CombineWith(TcxRegion* ARegion, TcxRegionOperation Operation,
                   TcxRegionRelease Release = TcxRegionRelease::Free);
  bool IsEmpty() const;
  bool EqualsRegion(const TcxRegion* ARegion) const;
  bool EqualsHandle(HRGN ARegion) const;
  void Offset(Integer DX, Integer DY);
  void FreeRegionHandle();

private:
  HRGN FHandle;
};

// The library's text flags (PaintText, MeasureTextRect).
constexpr Integer ctfLeft = 0x1, ctfRight = 0x2, ctfCenter = 0x4, ctfTop = 0x8, ctfBottom = 0x10,
                  ctfVCenter = 0x20, ctfSingleLine = 0x40, ctfNoClip = 0x80, ctfExpandTabs = 0x100,
                  ctfShowPrefix = 0x200, ctfWordBreak = 0x400, ctfEndEllipsis = 0x800, ctfCalcRect = 0x1000,
                  ctfPathEllipsis = 0x2000, ctfPlainWordBreak = 0x4000;
using TcxCanvasText = Integer;

enum TcxBorder { bLeft, bTop, bRight, bBottom };
VC_ENUM_NAMES(TcxBorder, "bLeft", "bTop", "bRight", "bBottom")
using TcxBorders = Set<TcxBorder>;
inline const TcxBorders cxBordersAll{bLeft, bTop, bRight, bBottom};

// Whether a fill leaves its area out of the clip region afterwards.
enum class TcxFillExclusion { Keep, Exclude };
enum class TcxEdgeStyle { Raised, Sunken };
enum class TcxEdgeLayer { Inner, Outer };

// What a style gives a painted area.
struct TcxStyleParams {
  TBitmap* Bitmap = nullptr;
  TColor Color = clDefault;
  TFont* Font = nullptr;
  TColor TextColor = clDefault;
};

// Wraps a platform canvas without owning it and adds saving and restoring of the DC, the clip
// region and the drawing objects, origin-aware clip arithmetic, the library's text output and
// fills, frames and edges.
class TcxCanvas : public TObject {
public:
  explicit TcxCanvas(TCanvas* ACanvas);
  ~TcxCanvas() override;
  TcxCanvas(const TcxCanvas&) = delete;
  TcxCanvas& operator=(const TcxCanvas&) = delete;

  TCanvas* Canvas() const { return FCanvas; }
  HDC Handle() const { return FCanvas->Handle(); }
  TBrush* Brush() const { return FCanvas->Brush(); }
  TPen* Pen() const { return FCanvas->Pen(); }
  TFont* Font() const { return FCanvas->Font(); }
  void SetFont(TFont* Value) { FCanvas->SetFont(Value); }
  TCopyMode CopyMode() const { return FCanvas->CopyMode(); }
  void SetCopyMode(TCopyMode Value) { FCanvas->SetCopyMode(Value); }
  void SetPixels(Integer X, Integer Y, TColor Value) { FCanvas->SetPixels(X, Y, Value); }
  TPoint WindowOrg() const;
  void SetWindowOrg(const TPoint& P);
  TPoint ViewportOrg() const;
  // Viewport origin minus window origin: where logical (0, 0) lies on the device.
  TPoint DCOrigin() const;

  void SetBrushColor(TColor Value);
  void SetFontAngle(Integer Degrees);
  // The canvas objects become copies of what is selected into another DC.
  void TakeObjectsFromDC(HDC DC);

  // Drawing
  void MovePenTo(Integer X, Integer Y) { FCanvas->MoveTo(X, Y); }
  void DrawLineTo(Integer X, Integer Y) { FCanvas->LineTo(X, Y); }
  void Polygon(const std::vector<TPoint>& Points) { FCanvas->Polygon(Points); }
  void Polyline(const std::vector<TPoint>& Points) { FCanvas->Polyline(Points); }
  void CopyRectFrom(const TRect& Dest, TCanvas* ASource, const TRect& Source) {
    FCanvas->CopyRect(Dest, ASource, Source);
  }
  void DrawGraphicAt(Integer X, Integer Y, TGraphic* Graphic) { FCanvas->Draw(X, Y, Graphic); }
  void DrawImageFromList(TCustomImageList* Images, Integer X, Integer Y, Integer Index, bool Enabled);
  // clNone draws nothing; clDefault keeps the brush colour.
  void FillRectWithColor(const TRect& R, TColor Color);
  // Tiles the bitmap on a grid anchored at logical (0, 0), or fills with the brush.
  void FillRectOrTile(const TRect& R, TBitmap* ABitmap = nullptr,
                      TcxFillExclusion Exclusion = TcxFillExclusion::Keep);
  // Strips clamped to the rect, in the order left, right, top, bottom; clDefault keeps the brush.
  void PaintBordersSolid(const TRect& R, TColor Color, Integer Width, TcxBorders Borders = cxBordersAll,
                         TcxFillExclusion Exclusion = TcxFillExclusion::Keep);
  // Left and top strips in Color1, right and bottom in Color2 (which wins the shared corners).
  void PaintBorderStrips(const TRect& R, TColor Color1, TColor Color2, TcxBorders Borders, Integer Width);
  void FillWithViewParams(const TRect& R, const TcxStyleParams& ViewParams, TcxBorders Borders,
                          TColor BorderColor, Integer BorderWidth,
                          TcxFillExclusion Exclusion = TcxFillExclusion::Keep);
  void Paint3DEdge(const TRect& R, TcxEdgeStyle Style, TcxEdgeLayer Layer, TcxBorders Borders = cxBordersAll);
  // A dotted XOR frame: painting it twice removes it.
  void PaintFocusFrame(const TRect& R);
  void PaintFocusFrames(const TRect& R, Integer Count);
  void InvertRect(const TRect& R);

  // Text
  void PaintText(const String& Text, TRect R, TcxCanvasText Flags, bool Enabled = true);
  TSize MeasureTextSize(const String& Text);
  Integer WidthOfText(const String& Text) { return MeasureTextSize(Text).cx; }
  Integer HeightOfText(const String& Text) { return MeasureTextSize(Text).cy; }
  Integer FontLineHeight(TFont* AFont);
  void MeasureTextRect(const String& Text, TRect& R, TcxCanvasText Flags);

  // Saving and clipping
  void PushSavedDC();
  void PopSavedDC();
  void PushClipRegion();
  void PopClipRegion();
  void PushCanvasState();
  void PopCanvasState();
  void ClipOutRect(const TRect& R);
  void ClipToRect(const TRect& R);
  bool IsRectVisible(const TRect& R);
  // A new region the caller owns: the clip region, or (0, 0, 30000, 30000) when there is none.
  TcxRegion* CopyClipRegion(TcxClipOrigin Origin = TcxClipOrigin::Logical);
  void ApplyClipRegion(TcxRegion* ARegion, TcxRegionOperation Operation,
                       TcxRegionRelease Release = TcxRegionRelease::Free,
                       TcxClipOrigin Origin = TcxClipOrigin::Logical);

  Integer SavedDCCount() const { return static_cast<Integer>(FSavedDCs.size()); }
  Integer SavedRegionCount() const { return static_cast<Integer>(FSavedRegions.size()); }
  Integer SavedStateCount() const { return static_cast<Integer>(FSavedStates.size()); }

protected:
  void SetCanvas(TCanvas* ACanvas) { FCanvas = ACanvas; }

private:
  struct TcxCanvasState {
    std::unique_ptr<TFont> Font;
    std::unique_ptr<TBrush> Brush;
    std::unique_ptr<TPen> Pen;
  };
  void AlignTextVertically(const String& Text, TRect& R, TcxCanvasText Flags, Integer Shadow);

  TCanvas* FCanvas;
  std::vector<Integer> FSavedDCs;
  std::vector<std::unique_ptr<TcxRegion>> FSavedRegions;
  std::vector<TcxCanvasState> FSavedStates;
};

// A canvas over the desktop's DC, for measuring text without a window.
class TcxScreenCanvas : public TcxCanvas {
public:
  TcxScreenCanvas();
  ~TcxScreenCanvas() override;
};

// The unit's screen canvas, made on first use and freed when the unit finalizes.
TcxCanvas* SharedScreenCanvas();

// DrawText flags of the library's text flags.
UINT CanvasFlagsToDrawTextFlags(TcxCanvasText Flags);

// =============================================================================================
// Drawing routines

// 32-bit pixels as blue, green, red, alpha bytes (alpha << 24 | red << 16 | green << 8 | blue).
using TRGBColors = std::vector<uint32_t>;

enum class TcxGradientDirection { Vertical, Horizontal };

// The software routes are taken while these bindings are cleared.
using TAlphaBlendProc = BOOL (*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
extern TAlphaBlendProc AlphaBlendProc;

void DeflateRectInPlaceByMargins(TRect& R, const TRect& Margins);
bool RectSizesEqual(const TRect& A, const TRect& B);
bool GlyphHasImage(TBitmap* ABitmap);
bool ImageIndexValid(TCustomImageList* Images, Integer Index);
// Moves the free notification and the change link from the old list to the new one.
void AssignImageListLinked(TCustomImageList* NewList, TCustomImageList*& Field, TChangeLink* Link,
                           TComponent* Owner);
TBitmap* NewSizedBitmap(Integer AWidth, Integer AHeight, TPixelFormat Format = pf24bit);
void ResizeBitmapFormat(TBitmap* ABitmap, Integer AWidth, Integer AHeight, TPixelFormat Format);
TBitmap* NewBitmapForSize(const TSize& Size, TPixelFormat Format = pf24bit);
TBitmap* NewBitmapForRect(const TRect& R, TPixelFormat Format = pf24bit);
bool ReadBitmapData(HBITMAP ABitmap, BITMAP& Data);
bool ReadLogBrushData(HBRUSH ABrush, LOGBRUSH& Data);
inline bool ReadLogBrush(HBRUSH ABrush, LOGBRUSH& Data) { return ReadLogBrushData(ABrush, Data); }
bool ReadLogFont(HFONT AFont, LOGFONT& Data);
bool ReadLogPen(HPEN APen, LOGPEN& Data);

// Colours
Integer ClampChannel(Integer Value);
Integer RoundClampChannel(double Value);
uint32_t ColorToPixel(TColor Color, Byte Alpha = 0);
TColor NearestScreenColor(TColor Color);
// Face, highlight and window colours mixed by signed percentages; clHighlight when the face is
// black or white.
TColor MixSystemColors(int8_t FacePercent, int8_t HighlightPercent, int8_t WindowPercent);
TColor LightHighlightColor();
TColor PaleHighlightColor();

// Pixels and blits
void InitBitmapInfoHeader32(BITMAPINFOHEADER& Header, Integer AWidth, Integer AHeight, bool TopDown);
void InitBitmapInfoFor(BITMAPINFOHEADER& Header, TBitmap* ABitmap, bool TopDown);
void ReadBitmapPixels(TBitmap* ABitmap, bool TopDown, TRGBColors& Pixels);
// Writes all rows, then clears the array.
void WriteBitmapPixels(TBitmap* ABitmap, TRGBColors& Pixels, bool TopDown);
void BlitRect(HDC DestDC, HDC SourceDC, const TRect& Dest, const TPoint& SourceOrigin, DWORD Rop = SRCCOPY);
void StretchBitmap(TBitmap* Dest, TBitmap* Source);
// A polygon filled and outlined in one colour, the DC's pen and brush left as they were.
void FillPolygonOnDC(HDC DC, const POINT* Points, int Count, COLORREF Color);
// A new 32-bit bitmap of the rect's size with a copy of the DC's area.
TBitmap* CopyDCToBitmap(HDC SourceDC, const TRect& Source);

// Text; a count of -1 means the whole text.
bool TextExtentOnDC(HDC DC, const String& Text, TSize& Size, Integer Count = -1);
Integer DrawTextOnDC(HDC DC, const String& Text, TRect& R, UINT Format, Integer Count = -1);
bool ExtTextOutOnDC(HDC DC, const String& Text, const TPoint& P, const TRect* Clip, UINT Options,
                    Integer Count = -1);
TSize MeasureTextInFont(TFont* AFont, const String& Text, Integer PointSize = 0);
Integer TextWidthInFont(TFont* AFont, const String& Text, Integer PointSize = 0);
Integer TextHeightInFont(TFont* AFont, const String& Text, Integer PointSize = 0);
TSize MeasureTextOnDC(HDC DC, const String& Text);
// The narrowest rect in which the text takes at most Rows lines.
TRect ComputeTextRectForRows(HDC DC, const String& Text, Integer Rows, bool FullHeight);
// Appends the lines of the text wrapped to the rect's width.
void WrapTextToLines(const String& Text, TcxCanvas* ACanvas, const TRect& R, TStrings* Lines);
// The text with its end replaced by an ellipsis so that it fits the width; the DC's font is left
// as it was.
String ShortenTextToWidth(HDC DC, HFONT AFont, const String& Text, Integer Width);
bool AbbreviateByLastChar(Byte Charset, const String& Text);

// Windows and screen
void InvalidateWindowRect(HWND Wnd, const TRect& R, bool EraseBackground);
// Paints what lies under the control (its parent, and earlier siblings when asked) into the
// canvas; R is in the control's coordinates.
void CopyParentImage(TControl* Control, TcxCanvas* ACanvas, const TRect& R, bool WithSiblings = true);
// The parent's background under the control: through the themed parent painting, or CopyParentImage
// without siblings when the parent is double-buffered, the control has no window or the visual-styles
// library is not loaded.
void PaintParentBackground(TControl* Control, TcxCanvas* ACanvas, const TRect& R);
void CursorSizeBelowHotSpot(TSize& Size);
// 0: vertical, 1: horizontal pixels per inch of the screen.
Integer ScreenDPI(Integer Index);
// Kind 0 light green, 1 light red; hatched and framed, then left out of the clip with a shadow.
void PaintHatchedMarker(TcxCanvas* ACanvas, const TRect& R, Integer Kind);

// =============================================================================================
// Bitmaps

enum TcxRotationAngle { raNone, raPlus90, raMinus90, ra180 };

// The compact form of streamed bitmaps: packets of a control byte and data; a control byte with
// 0x80 set is followed by (c and 0x7F) literal bytes, any other by one byte repeated c times.
// Runs hold 1 to 125 bytes.
void XdbmCompress(TStream* Source, TStream* Dest, Int64 Count);
// Reads Count packed bytes (EReadError when the source ends first) and writes them unpacked.
void XdbmDecompress(TStream* Source, TStream* Dest, Int64 Count);
// Rotates (raPlus90 a quarter turn counter-clockwise, raMinus90 clockwise) and, with Flip, mirrors
// the result top to bottom.
void RotateBitmapPixels(TBitmap* ABitmap, TcxRotationAngle Angle, bool Flip);

// A platform bitmap with a library canvas of its own, held change notifications while it is set
// up, rotation and the compact stream form.
class TcxCustomBitmap : public TBitmap {
  VC_DECLARE_CLASS(TcxCustomBitmap, TBitmap)
public:
  TcxCustomBitmap();  // 0 x 0
  TcxCustomBitmap(Integer AWidth, Integer AHeight, TPixelFormat Format = pf24bit);
  explicit TcxCustomBitmap(const TRect& R, TPixelFormat Format = pf24bit);
  ~TcxCustomBitmap() override;

  bool CompressData() const { return FCompressData; }
  void SetCompressData(bool Value) { FCompressData = Value; }
  TcxCanvas* cxCanvas() const { return FcxCanvas.get(); }
  TRect BoundsRect() const { return TRect{0, 0, Width(), Height()}; }

  void BeginUpdate();
  void EndUpdate(bool Force = true);
  bool IsUpdating() const { return FUpdateCount > 0; }
  void CopyBitmap(TBitmap* Source, DWORD Rop = SRCCOPY);
  void CopyBitmapRect(TBitmap* Source, const TRect& Dest, const TPoint& SourceOrigin, DWORD Rop = SRCCOPY);
  void Rotate(TcxRotationAngle Angle, bool Flip = false);
  // Resizes with the changes held; the content is not kept.
  virtual void ChangeSize(Integer AWidth, Integer AHeight);

  void ReadData(TStream* Stream) override;
  void WriteData(TStream* Stream) override;

protected:
  // For derived classes that run their own SetupBitmap once their members exist.
  struct TDeferredSetup {};
  explicit TcxCustomBitmap(TDeferredSetup) {}
  virtual void SetupBitmap(Integer AWidth, Integer AHeight, TPixelFormat Format);
  virtual void AfterBitmapChange() {}
  virtual void ClearBitmap();
  void Changed(TObject* Sender) override;

private:
  bool FCompressData = false;
  std::unique_ptr<TcxCanvas> FcxCanvas;
  Integer FUpdateCount = 0;
  bool FChangedWhileUpdating = false;
};

// RGB values in pixel byte order (red << 16 | green << 8 | blue).
using TcxColorList = std::vector<uint32_t>;
void AddKeyColor(TcxColorList& List, TColor Color);

enum TcxPixelOperation {
  popLighten, popDisabledTint, popAverageGray, popOpaque, popMask, popGray, popGreenGray, popOpaqueUnkeyed,
  popCheckerboard, popFillKey
};

// R, G and B become the rounded weighted sum of the three; alpha stays.
uint32_t GrayByWeights(uint32_t Pixel, float W1, float W2, float W3);

// Always 32 bits per pixel, with direct pixel access, key pixels (a key value and key colours) and
// per-pixel operations.
class TcxBitmap : public TcxCustomBitmap {
  VC_DECLARE_CLASS(TcxBitmap, TcxCustomBitmap)
public:
  TcxBitmap();
  TcxBitmap(Integer AWidth, Integer AHeight, TPixelFormat Format = pf32bit);
  explicit TcxBitmap(const TRect& R, TPixelFormat Format = pf32bit);
  ~TcxBitmap() override;
  static TcxBitmap* CreateWithKey(Integer AWidth, Integer AHeight, uint32_t AKeyValue);

  uint32_t KeyValue() const { return FKeyValue; }
  void SetKeyValue(uint32_t Value) { FKeyValue = Value; }
  TcxColorList& KeyColors() { return FKeyColors; }
  bool IsKeyPixel(uint32_t Pixel) const;

  // Bottom-up rows.
  void ReadPixels(TRGBColors& Pixels);
  void WritePixels(const TRGBColors& Pixels);
  bool HasAlphaValues();
  void MakeOpaque() { ApplyPixelOperation(popOpaque); }
  // With a mask that is white where transparent, the transparent pixels become 0.
  void MaskOut(TBitmap* Mask);
  void SetKeyColor(TColor Color);
  void BlendCheckerboard(TColor Color1, TColor Color2, Byte CellSize, Byte Alpha1, Byte Alpha2);
  void ApplyPixelOperation(TcxPixelOperation Operation);
  void ChangeSize(Integer AWidth, Integer AHeight) override;

protected:
  void SetupBitmap(Integer AWidth, Integer AHeight, TPixelFormat Format) override;
  void AfterBitmapChange() override;
  void ClearBitmap() override;

private:
  void ApplyTo(uint32_t& Pixel, TcxPixelOperation Operation) const;
  BITMAPINFOHEADER FInfoHeader{};
  HDC FMemDC = nullptr;
  uint32_t FKeyValue = 0;
  TcxColorList FKeyColors;
  Integer FCurrentX = 0, FCurrentY = 0;
  uint32_t FCheckerColor1 = 0, FCheckerColor2 = 0;
  Byte FCheckerAlpha1 = 0, FCheckerAlpha2 = 0, FCheckerCellSize = 1;
};

void InitializecxGraphics();
void FinalizecxGraphics();

// =============================================================================================
// Resampling: a separable Lanczos filter of radius 3 with integer weights (1/256), on all four
// channels.

// One source pixel's share of a destination pixel.
struct TContributor {
  Integer Pixel;
  Integer Weight;  // the filter weight x 256
};
using TContributorArray = std::vector<TContributor>;
// The contributors of one destination position.
struct TContributors {
  TContributorArray Contributors;
  Integer Count = 0;
};
using TContributorList = std::vector<TContributors>;

// Whether ResampleBitmap must use its own filter rather than the platform's halftone stretching.
enum class TcxResampleRoute { Platform, ForceSoftware };

// Fills Dest, at its size, with Source resized; nothing when either is empty.
void ResampleBitmap(TBitmap* Source, TBitmap* Dest, TcxResampleRoute Route = TcxResampleRoute::Platform);
float NormalizedSinc(float X);
float LanczosKernel3(float X);
// Source indexes outside 0..SourceCount - 1 are mirrored at the edges until they are inside; the
// weights of each position sum to 256.
void BuildContributors(TContributorList& List, Integer SourceCount, Integer DestCount, float Scale);
// One pass over LineCount lines (rows when horizontal, columns otherwise).
void ApplyContributors(const TContributorList& List, const TRGBColors& Source, Integer LineCount,
                       Integer SourceStride, TRGBColors& Dest, Integer DestCount, Integer DestStride,
                       bool Horizontal);
Byte ClampWeightedSum(Integer Sum);

// =============================================================================================
// Glyphs and alpha blending

// Whether a picture drawn at another size is resampled smoothly.
enum class TcxStretch : bool { Plain, Smooth };

// The platform AlphaBlend of the source rect onto the destination rect (per-pixel alpha, times
// Alpha); false when the binding is cleared or the call fails.
bool CallAlphaBlend(HDC DestDC, HDC SourceDC, const TRect& DestRect, const TRect& SourceRect, Byte Alpha = 255);
// Blends the source rect, scaled to the destination rect, onto the destination: the platform's
// AlphaBlend where it can, the software route when stretching smoothly or without the binding.
void AlphaBlendRect(HDC DestDC, HDC SourceDC, const TRect& DestRect, const TRect& SourceRect,
                    TcxStretch Stretch = TcxStretch::Plain, Byte Alpha = 255);
void AlphaBlendBitmaps(TBitmap* Dest, TBitmap* Source, const TRect& DestRect, const TRect& SourceRect,
                       TcxStretch Stretch = TcxStretch::Plain, Byte Alpha = 255);
void AlphaBlendBitmapOnDC(HDC DestDC, TBitmap* Source, const TRect& DestRect, const TRect& SourceRect,
                          TcxStretch Stretch = TcxStretch::Plain, Byte Alpha = 255);
void AlphaBlendDCs(HDC DestDC, HDC SourceDC, const TRect& DestRect, const TRect& SourceRect,
                   TcxStretch Stretch = TcxStretch::Plain, Byte Alpha = 255);
// The software route of AlphaBlendRect: both areas copied out, the source scaled (resampled when
// smooth), blended and copied back.
void SoftwareBlendRect(HDC DestDC, HDC SourceDC, const TRect& DestRect, const TRect& SourceRect, bool Resample,
                       Byte Alpha);
// The per-pixel rule: the source (premultiplied) over the destination, times Alpha / 255.
void BlendPixel(uint32_t Source, uint32_t& Dest, Byte Alpha);
// Target = From blended with To at Alpha (0 gives From, 255 gives To); the three are of one size.
void CrossFadeBitmaps(TBitmap* Target, TBitmap* From, TBitmap* To, Byte Alpha);
void CopyBitmapToDC(HDC DC, TBitmap* ABitmap, const TRect& DestRect, const TPoint& SourceOrigin,
                    DWORD Rop = SRCCOPY);
// Dest = a 32-bit opaque copy of the glyph whose pixels of the glyph's transparent colour are 0.
void GlyphToAlphaBitmap(TBitmap* Glyph, TBitmap* Dest);

class TcxBitmap;

// The visual state of a glyph; other values draw like gdsNormal.
enum TcxGlyphDrawState : Byte { gdsNormal, gdsDisabled, gdsGhosted, gdsGrayed, gdsFaded, gdsShadowed };
// Whether the glyph's own transparent colour counts as transparent (besides the key colour).
enum class TcxGlyphKey : bool { Ignore, Use };

// Draws the composed picture itself when it answers true (the state processing is then skipped).
// It must not draw glyphs through DrawStatefulGlyph.
using TcxGlyphDrawHook = bool (*)(TcxCanvas* ACanvas, TCustomImageList* Images, Integer ImageIndex,
                                  TcxGlyphDrawState State, const TRect& R, TBitmap* Glyph);
extern TcxGlyphDrawHook GlyphDrawHook;

// Draws the glyph (or, without one, the list's image) in the state into ImageRect, composed over
// TargetRect (the DC's pixels there, or the brush when given). Nothing when neither has an image.
void DrawStatefulGlyph(HDC DC, const TRect& ImageRect, const TRect& TargetRect, TBitmap* Glyph,
                       TCustomImageList* Images, Integer ImageIndex, TcxGlyphDrawState State,
                       TcxStretch Stretch = TcxStretch::Plain, HBRUSH Brush = nullptr, TColor KeyColor = clNone,
                       TcxGlyphKey GlyphKey = TcxGlyphKey::Use);
// The image drawn over its silhouette shifted right and down by Offset in the colour; with Grow
// the image becomes Offset pixels wider and higher.
void PaintGlyphShadow(TcxBitmap* Image, TcxBitmap* Mask, Integer Offset, bool Grow, TColor Color);
// The DC's area blended with a checkerboard of the two colours.
void BlendCheckerboardOnDC(HDC DC, const TRect& R, TColor Color1, TColor Color2, Byte CellSize, Byte Alpha1,
                           Byte Alpha2);
// A new TcxBitmap of the bitmap's size holding a copy.
TcxBitmap* CopyAsTcxBitmap(TBitmap* ABitmap);
// Dest (at 0, 0) = the source's transparency mask: white where transparent, black elsewhere.
void CopyBitmapKeyingTransparentColor(TBitmap* Source, TBitmap* Dest);

// Unit start-up and shutdown of the glyph drawing (its shared bitmaps) and the image lists (their
// class registration); run by the drawing unit's own.
void InitializecxGraphicsImages();
void FinalizecxGraphicsImages();

// =============================================================================================
// Image lists

class TcxImageList;

// One stored image: image and mask bitmaps (owned) and a mask colour.
class TcxImageInfo : public TPersistent {
  VC_DECLARE_CLASS(TcxImageInfo, TPersistent)
public:
  TcxImageInfo();
  ~TcxImageInfo() override;
  // From another image info: copies of both bitmaps and the colour.
  void Assign(TPersistent* Source) override;
  TcxCustomBitmap* Image() const { return FImage.get(); }
  void SetImage(TBitmap* Value);
  TcxCustomBitmap* Mask() const { return FMask.get(); }
  void SetMask(TBitmap* Value);
  TColor MaskColor() const { return FMaskColor; }
  void SetMaskColor(TColor Value) { FMaskColor = Value; }

private:
  std::unique_ptr<TcxCustomBitmap> FImage, FMask;
  TColor FMaskColor = clNone;
};

// A stored image as an item of the list's collection (streamed as Image, Mask and MaskColor).
class TcxImageInfoItem : public TCollectionItem {
  VC_DECLARE_CLASS(TcxImageInfoItem, TCollectionItem)
public:
  explicit TcxImageInfoItem(TCollection* Collection);
  ~TcxImageInfoItem() override;
  void Assign(TPersistent* Source) override;
  TcxImageInfo* ImageInfo() const { return FImageInfo.get(); }
  TBitmap* Image() const { return FImageInfo->Image(); }
  void SetImage(TBitmap* Value) { FImageInfo->SetImage(Value); }
  TBitmap* Mask() const { return FImageInfo->Mask(); }
  void SetMask(TBitmap* Value) { FImageInfo->SetMask(Value); }
  TColor MaskColor() const { return FImageInfo->MaskColor(); }
  void SetMaskColor(TColor Value) { FImageInfo->SetMaskColor(Value); }
  // Both bitmaps stream in the compact form.
  bool CompressData() const;
  void SetCompressData(bool Value);

private:
  std::unique_ptr<TcxImageInfo> FImageInfo;
};

// The stored images of a TcxImageList.
class TcxImageInfoCollection : public TCollection {
  VC_DECLARE_CLASS(TcxImageInfoCollection, TCollection)
public:
  explicit TcxImageInfoCollection(TcxImageList* AImageList);
  TcxImageInfoItem* Item(Integer Index) const { return static_cast<TcxImageInfoItem*>(Items(Index)); }
  bool CompressData() const { return FCompressData; }
  // Set on every item.
  void SetCompressData(bool Value);
  // A new item holding copies.
  void AddImage(TBitmap* Image, TBitmap* Mask, TColor MaskColor);
  void MoveItem(Integer FromIndex, Integer ToIndex);
  // -1 clears the collection.
  void DeleteItem(Integer Index);

protected:
  TPersistent* GetOwner() const override;

private:
  TcxImageList* FImageList;
  bool FCompressData = false;
};

// Whether DrawImage stretches the image over the whole rect or centres it at the list's size.
enum class TcxImageFit : bool { Centre, Stretch };

// The library's image list: the platform list for drawing, and beside it the stored images (with
// their alpha channel) that it streams. Images draw through DrawStatefulGlyph.
class TcxImageList : public TDragImageList {
  VC_DECLARE_CLASS(TcxImageList, TDragImageList)
public:
  explicit TcxImageList(TComponent* AOwner);
  ~TcxImageList() override;
  void Assign(TPersistent* Source) override;

  // Adds the cells of the image; the new index or -1. Without a mask every pixel is opaque.
  Integer AddBitmap(TBitmap* Image, TBitmap* Mask);
  // clNone adds without a mask.
  Integer AddMaskedBitmap(TBitmap* Image, TColor MaskColor);
  void MoveImage(Integer FromIndex, Integer ToIndex);
  // -1 deletes all.
  void DeleteImage(Integer Index);
  void ClearImages();
  // The cells of the image go to Index onwards; nothing when Index is outside 0..Count.
  void InsertBitmap(Integer Index, TBitmap* Image, TBitmap* Mask);
  void ReplaceBitmap(Integer Index, TBitmap* Image, TBitmap* Mask);
  // Copies of the stored image and mask (32-bit stored images), else the platform list's.
  void GetImage(Integer Index, TBitmap* Image, TBitmap* Mask);
  // The platform list's image (and mask) at Index; -1 gives copies of the whole strips.
  static void ReadPlatformImage(HIMAGELIST Handle, Integer Index, TBitmap* Image, TBitmap* Mask);
  // Bits per pixel of the platform list's images; 0 when unknown.
  static Integer PlatformPixelFormat(HIMAGELIST Handle);
  // A copy of the stored entry; an index out of range empties the info.
  void GetStoredImageInfo(Integer Index, TcxImageInfo* Info);
  void AddStoredEntry(TcxImageInfo* Info);
  void DrawImage(Integer Index, TCanvas* ACanvas, const TRect& R, UINT Style = ILD_NORMAL,
                 TcxImageFit Fit = TcxImageFit::Centre, TcxStretch Stretch = TcxStretch::Plain,
                 bool Enabled = true);

  // Holds Change back; the outermost EndUpdate with Notify fires it.
  void BeginUpdate() { ++FLockCount; }
  void EndUpdate(bool Notify = true);
  bool IsUpdating() const { return FLockCount > 0; }
  void Change() override;

  bool CompressData() const { return FStoredImages->CompressData(); }
  void SetCompressData(bool Value) { FStoredImages->SetCompressData(Value); }
  TcxImageInfoCollection* StoredImages() const { return FStoredImages.get(); }
  Integer FormatVersion() const { return FFormatVersion; }
  Integer DesignInfo() const { return FDesignInfo; }
  void SetDesignInfo(Integer Value) { FDesignInfo = Value; }

protected:
  void DoDraw(Integer Index, TCanvas* Canvas, Integer X, Integer Y, UINT Style, bool Enabled = true) override;
  void DefineProperties(TFiler& Filer) override;

private:
  void StoreImage(TBitmap* Image, TBitmap* Mask, TColor MaskColor);
  void AddStoredImages();
  void RebuildStoredImages();
  void CopyStoredImages(TcxImageList* Source);
  void CopyPlatformImages(TCustomImageList* Source);

  std::unique_ptr<TcxImageInfoCollection> FStoredImages;
  Integer FLockCount = 0;
  bool FSynchronizing = false;
  TSize FStoredCellSize{16, 16};  // the cell size of the stored entries
  Integer FFormatVersion = 0;
  Integer FDesignInfo = 0;
  bool FAlphaBlending = false;
};

// Same count and, unless both are empty, the same platform list data.
bool ImageListsEqual(TCustomImageList* List, TCustomImageList* Other);
// The number of cells of the list's size in the bitmap; 1 when it is not a whole number of them.
Integer ImageCountInBitmap(TBitmap* ABitmap, Integer AWidth, Integer AHeight);
// A copy of the bitmap as a DIB section.
HBITMAP CopyImageHandle(HBITMAP ABitmap);
