// The image module standing in for GDI+: its flat entry points with their names, argument orders
// and status codes, on 32-bit premultiplied ARGB bitmaps. It is always available.
//
// Coordinates are pixels; pixel (x, y) covers [x, x + 1) x [y, y + 1), so whole-number rectangles
// fill whole pixels whether anti-aliasing is on or not. Drawing onto a DC follows the DC's
// origins and clip region.
#pragma once

#include "Gdi.h"

// ---------------------------------------------------------------------------------------------
// Streams

// A byte stream as the image module reads and writes it (the COM stream's essentials).
struct IStream {
  // `read` receives the number of bytes delivered, which at the end of a stream can be fewer than
  // `count`, so a decoder has to go by it and not by the HRESULT alone.
  virtual HRESULT Read(void* data, ULONG count, ULONG* read) = 0;
  virtual HRESULT Write(const void* data, ULONG count, ULONG* written) = 0;
  // origin: STREAM_SEEK_SET, STREAM_SEEK_CUR or STREAM_SEEK_END
  virtual HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition) = 0;
  // Lifetime is by reference count. SHCreateMemStream hands out the stream with one reference, so
  // one Release without any AddRef gives it up.
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

protected:
  // Protected, so `delete` on an IStream pointer does not compile outside the class and its
  // descendants. Users end their hold through Release.
  virtual ~IStream() = default;
};
constexpr DWORD STREAM_SEEK_SET = 0, STREAM_SEEK_CUR = 1, STREAM_SEEK_END = 2;
// A growable memory stream holding a copy of `init`, with one reference.
IStream* SHCreateMemStream(const BYTE* init, UINT size);

// ---------------------------------------------------------------------------------------------
// Types

enum GpStatus {
  // The numbers are written out because callers see them as plain status codes. Renumbering or
  // inserting a value would change what an existing caller reads.
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
};
using Status = GpStatus;

using ARGB = DWORD;
using REAL = float;
using PixelFormat = INT;
using GpUnit = INT;
// Bits 8 to 15 of each value hold the bits per pixel: 0x00021808 has 0x18 = 24 there, and the
// three 32-bit formats have 0x20 = 32. The low byte sets those three apart.
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;
constexpr GpUnit UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2;

enum InterpolationMode {
  // The -1 members of these enumerations stand outside the modes that can be set, so that a
  // getter's variable can start from a value that is not a usable mode.
  InterpolationModeInvalid = -1,
  InterpolationModeDefault = 0,
  InterpolationModeLowQuality = 1,
  InterpolationModeHighQuality = 2,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7,
};
// SourceOver blends by the source's alpha. SourceCopy replaces the destination pixel, alpha
// included, so a transparent source pixel erases what was there.
enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };
enum CompositingQuality {
  CompositingQualityInvalid = -1,
  CompositingQualityDefault = 0,
  CompositingQualityHighSpeed = 1,
  CompositingQualityHighQuality = 2,
  CompositingQualityGammaCorrected = 3,
  CompositingQualityAssumeLinear = 4,
};
enum SmoothingMode {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
};
enum GpBrushType { BrushTypeSolidColor = 0, BrushTypeHatchFill = 1, BrushTypeTextureFill = 2, BrushTypePathGradient = 3, BrushTypeLinearGradient = 4 };
enum GpWrapMode { WrapModeTile = 0, WrapModeTileFlipX = 1, WrapModeTileFlipY = 2, WrapModeTileFlipXY = 3, WrapModeClamp = 4 };
// The direction in which the first colour runs to the second: left to right, top to bottom, top
// left to bottom right, and top right to bottom left.
enum LinearGradientMode {
  LinearGradientModeHorizontal = 0,
  LinearGradientModeVertical = 1,
  LinearGradientModeForwardDiagonal = 2,
  LinearGradientModeBackwardDiagonal = 3,
};
enum GpHatchStyle {
  HatchStyleHorizontal = 0,
  HatchStyleVertical = 1,
  HatchStyleForwardDiagonal = 2,
  HatchStyleBackwardDiagonal = 3,
  HatchStyleCross = 4,
  HatchStyleDiagonalCross = 5,
};
enum GpPenAlignment { PenAlignmentCenter = 0, PenAlignmentInset = 1 };
// Numbered like GpBrushType, kind for kind (a linear gradient is 4 in both), so a pen's type and
// the type of the brush filling it compare as numbers. Keep the two lists in step.
enum GpPenType { PenTypeSolidColor = 0, PenTypeHatchFill = 1, PenTypeTextureFill = 2, PenTypePathGradient = 3, PenTypeLinearGradient = 4 };
// Bit flags, not a sequence: reading and writing together is 1 | 2 = 3. This is why
// GdipBitmapLockBits takes them as a UINT.
enum ImageLockMode { ImageLockModeRead = 1, ImageLockModeWrite = 2, ImageLockModeUserInputBuf = 4 };
enum DebugEventLevel { DebugEventLevelFatal, DebugEventLevelWarning };

// Holds a size and not a far corner, unlike GDI's RECT. X = 10 with Width = 5 covers pixel columns
// 10 to 14, so a RECT has to be converted as right - left and bottom - top.
struct GpRect {
  INT X, Y, Width, Height;
};
struct GpPoint {
  INT X, Y;
};

// The members add up to 4 + 2 + 2 + 8 = 16 bytes without padding, the binary layout of a GUID, so
// a constant can be passed across the binding by address.
struct GUID {
  DWORD Data1;
  WORD Data2, Data3;
  BYTE Data4[8];
};
using CLSID = GUID;
// Compares member by member, the last eight bytes as a block, so it can match a codec's Clsid or
// FormatID whatever memory each GUID lies in.
inline bool operator==(const GUID& a, const GUID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         __builtin_memcmp(a.Data4, b.Data4, 8) == 0;
}

// The texts are pointers, so a copied entry still refers to the original strings. Keep the buffer
// filled by GdipGetImageEncoders until the last use of a copied entry.
struct ImageCodecInfo {
  CLSID Clsid;
  GUID FormatID;
  const WCHAR* CodecName;
  const WCHAR* DllName;
  const WCHAR* FormatDescription;
  const WCHAR* FilenameExtension;
  const WCHAR* MimeType;
  DWORD Flags;
  DWORD Version;
  DWORD SigCount;
  DWORD SigSize;
  const BYTE* SigPattern;
  const BYTE* SigMask;
};

// `Value` points to NumberOfValues items of the kind named by `Type`. The structure holds just the
// pointer, so the items must stay valid during the call that takes the parameter.
struct EncoderParameter {
  GUID Guid;
  ULONG NumberOfValues;
  ULONG Type;
  void* Value;
};
// Parameter is the start of a variable-length array. A list with Count = 3 needs
// sizeof(EncoderParameters) plus two more EncoderParameter, so allocate by that sum and do not
// copy the structure by assignment.
struct EncoderParameters {
  UINT Count;
  EncoderParameter Parameter[1];
};

// Row y starts at Scan0 + y * Stride, counted in bytes. Stride is signed because rows may run
// upwards in memory. The `::` on the format's type is needed since the member has the same name as
// the type.
struct BitmapData {
  UINT Width;
  UINT Height;
  INT Stride;
  ::PixelFormat PixelFormat;
  void* Scan0;
  UINT_PTR Reserved;
};

using DebugEventProc = void (*)(DebugEventLevel, char*);
using NotificationHookProc = GpStatus (*)(ULONG_PTR* token);
using NotificationUnhookProc = void (*)(ULONG_PTR token);
// Setting SuppressBackgroundThread hands the background work to the caller, who then needs the two
// hooks from GdiplusStartupOutput. Otherwise the output structure is of no use to him.
struct GdiplusStartupInput {
  UINT GdiplusVersion;
  DebugEventProc DebugEventCallback;
  BOOL SuppressBackgroundThread;
  BOOL SuppressExternalCodecs;
};
struct GdiplusStartupOutput {
  NotificationHookProc NotificationHook;
  NotificationUnhookProc NotificationUnhook;
};

// Objects of the module are untyped handles, as the binding sees them; the module checks every
// handle it is given and answers InvalidParameter for unknown ones.
using GpImage = void;
using GpBitmap = void;
using GpGraphics = void;
using GpBrush = void;
using GpSolidFill = void;
using GpLineGradient = void;
using GpHatch = void;
using GpPen = void;
using GpCachedBitmap = void;
using GpImageAttributes = void;
using DrawImageAbort = BOOL (*)(void*);

// ---------------------------------------------------------------------------------------------
// Entry points

void* GdipAlloc(size_t size);
// Takes memory from GdipAlloc. Do not mix it with free or delete, nor hand such memory to them.
void GdipFree(void* ptr);
// The token is the caller's proof of this start. Keep it and give the same value to
// GdiplusShutdown, after the module's objects have been deleted.
GpStatus GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

// The clone is a brush of its own that the caller deletes with GdipDeleteBrush, independently of
// the original.
GpStatus GdipCloneBrush(GpBrush* brush, GpBrush** clone);
GpStatus GdipDeleteBrush(GpBrush* brush);
GpStatus GdipGetBrushType(GpBrush* brush, GpBrushType* type);
GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
// GpSolidFill, GpHatch and GpBrush are all `void`, so passing a hatch brush or even a pen here
// compiles. A wrong kind can show up only in the returned status, so check it.
GpStatus GdipSetSolidFillColor(GpSolidFill* brush, ARGB color);
GpStatus GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color);
// `rect` spans one run from color1 to color2. `wrap` decides how the run repeats in areas outside
// it.
GpStatus GdipCreateLineBrushFromRectI(const GpRect* rect, ARGB color1, ARGB color2, LinearGradientMode mode,
                                      GpWrapMode wrap, GpLineGradient** brush);
GpStatus GdipGetLineRectI(GpLineGradient* brush, GpRect* rect);
GpStatus GdipSetLineColors(GpLineGradient* brush, ARGB color1, ARGB color2);
// `colors` must have room for two values, the start and the end colour, although the type shows a
// single pointer.
GpStatus GdipGetLineColors(GpLineGradient* brush, ARGB* colors);
GpStatus GdipSetLineWrapMode(GpLineGradient* brush, GpWrapMode wrap);
GpStatus GdipGetLineWrapMode(GpLineGradient* brush, GpWrapMode* wrap);
GpStatus GdipCreateHatchBrush(GpHatchStyle style, ARGB fore, ARGB back, GpHatch** brush);
GpStatus GdipGetHatchStyle(GpHatch* brush, GpHatchStyle* style);
GpStatus GdipGetHatchForegroundColor(GpHatch* brush, ARGB* color);
GpStatus GdipGetHatchBackgroundColor(GpHatch* brush, ARGB* color);

GpStatus GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen);
GpStatus GdipCreatePen2(GpBrush* brush, REAL width, GpUnit unit, GpPen** pen);
GpStatus GdipClonePen(GpPen* pen, GpPen** clone);
GpStatus GdipDeletePen(GpPen* pen);
GpStatus GdipGetPenFillType(GpPen* pen, GpPenType* type);
GpStatus GdipSetPenBrushFill(GpPen* pen, GpBrush* brush);
GpStatus GdipGetPenBrushFill(GpPen* pen, GpBrush** brush);  // a new brush the caller deletes
GpStatus GdipSetPenColor(GpPen* pen, ARGB color);
GpStatus GdipGetPenColor(GpPen* pen, ARGB* color);
GpStatus GdipSetPenMode(GpPen* pen, GpPenAlignment mode);
GpStatus GdipGetPenMode(GpPen* pen, GpPenAlignment* mode);
GpStatus GdipSetPenWidth(GpPen* pen, REAL width);
GpStatus GdipGetPenWidth(GpPen* pen, REAL* width);

GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
// Bracket direct GDI drawing with this and GdipReleaseDC, and do not use the graphics object in
// between.
GpStatus GdipGetDC(GpGraphics* graphics, HDC* dc);
GpStatus GdipReleaseDC(GpGraphics* graphics, HDC dc);
GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color);
GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2);
GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height);
// Angles are in degrees, clockwise from the positive x axis. The rectangle bounds the whole
// ellipse, not the visible arc: start 0 and sweep 90 draw its lower right quarter.
GpStatus GdipDrawArcI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height, REAL startAngle,
                      REAL sweepAngle);
// The first and fourth points are the ends of the curve. The second and third are control points
// that it is pulled towards and usually does not touch.
GpStatus GdipDrawBezierI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4,
                         INT y4);
GpStatus GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height);
GpStatus GdipDrawEllipseI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height);
GpStatus GdipDrawPieI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height, REAL startAngle,
                      REAL sweepAngle);
GpStatus GdipDrawPolygonI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count);
// The curve passes through the given points. Tension 0 gives straight segments and larger values
// rounder bends.
GpStatus GdipDrawCurve2I(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count, REAL tension);
GpStatus GdipDrawClosedCurve2I(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count, REAL tension);
GpStatus GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count, INT fillMode);
GpStatus GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height);
GpStatus GdipFillPieI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height, REAL startAngle,
                      REAL sweepAngle);
GpStatus GdipFillClosedCurveI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count);

GpStatus GdipLoadImageFromStream(IStream* stream, GpImage** image);
GpStatus GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap);
GpStatus GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap);
GpStatus GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap);
// `background` is the colour laid behind transparent pixels. The result is an ordinary GDI bitmap,
// which the caller frees with DeleteObject and not with GdipDisposeImage.
GpStatus GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbm, ARGB background);
GpStatus GdipLoadImageFromFile(const WCHAR* filename, GpImage** image);
GpStatus GdipGetImageDimension(GpImage* image, REAL* width, REAL* height);
GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height);
// Serves for images and bitmaps alike. No separate call for deleting a bitmap is declared here.
GpStatus GdipDisposeImage(GpImage* image);
// Call this first, allocate `size` bytes, then pass both numbers to GdipGetImageEncoders. `size`
// is in bytes and may exceed numEncoders * sizeof(ImageCodecInfo), since the texts need room too.
GpStatus GdipGetImageEncodersSize(UINT* numEncoders, UINT* size);
GpStatus GdipGetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);
GpStatus GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* encoder, const EncoderParameters* params);
GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE palette, GpBitmap** bitmap);
GpStatus GdipGetEncoderParameterListSize(GpImage* image, const CLSID* encoder, UINT* size);
GpStatus GdipGetEncoderParameterList(GpImage* image, const CLSID* encoder, UINT size, EncoderParameters* buffer);
GpStatus GdipCreateBitmapFromGdiDib(const BITMAPINFO* info, void* bits, GpBitmap** bitmap);
// With a `scan0` of the caller's, the bitmap works on that memory, so it has to outlive the
// bitmap. With null the bitmap has pixels of its own.
GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0, GpBitmap** bitmap);
// Pair with GdipBitmapUnlockBits on the same BitmapData. Changes made through a locked buffer
// count as part of the bitmap only after the unlock.
GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format, BitmapData* data);
GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* data);
// Maps the source rectangle onto the destination rectangle and scales when the sizes differ: sw =
// 10 with dw = 20 doubles the width. The interpolation mode matters in that case.
GpStatus GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dx, INT dy, INT dw, INT dh, INT sx, INT sy,
                                INT sw, INT sh, GpUnit unit, const GpImageAttributes* attributes,
                                DrawImageAbort callback, void* callbackData);
GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dx, REAL dy, REAL dw, REAL dh, REAL sx,
                               REAL sy, REAL sw, REAL sh, GpUnit unit, const GpImageAttributes* attributes,
                               DrawImageAbort callback, void* callbackData);
GpStatus GdipDrawImagePointRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL sx, REAL sy, REAL sw,
                                REAL sh, GpUnit unit);
GpStatus GdipCloneImage(GpImage* image, GpImage** clone);
GpStatus GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode);
GpStatus GdipGetInterpolationMode(GpGraphics* graphics, InterpolationMode* mode);
GpStatus GdipCreateCachedBitmap(GpBitmap* bitmap, GpGraphics* graphics, GpCachedBitmap** cached);
GpStatus GdipDeleteCachedBitmap(GpCachedBitmap* cached);
GpStatus GdipDrawCachedBitmap(GpGraphics* graphics, GpCachedBitmap* cached, INT x, INT y);
GpStatus GdipCreateBitmapFromGraphics(INT width, INT height, GpGraphics* graphics, GpBitmap** bitmap);
// The graphics object draws into the image itself, so delete it before the image is disposed of.
GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
GpStatus GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus GdipGetImageHeight(GpImage* image, UINT* height);
GpStatus GdipSetCompositingMode(GpGraphics* graphics, CompositingMode mode);
GpStatus GdipGetCompositingMode(GpGraphics* graphics, CompositingMode* mode);
GpStatus GdipSetCompositingQuality(GpGraphics* graphics, CompositingQuality quality);
GpStatus GdipGetCompositingQuality(GpGraphics* graphics, CompositingQuality* quality);
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode);
GpStatus GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode);
GpStatus GdipCloneBitmapAreaI(INT x, INT y, INT width, INT height, PixelFormat format, GpBitmap* src, GpBitmap** dst);
