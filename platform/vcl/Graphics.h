// Graphics objects of the class library: colours, fonts, pens, brushes, the canvas over a device
// context, and the graphic classes (bitmaps, icons, pictures with their format registry).
#pragma once

#include "Gdi.h"
#include "Classes.h"
#include "Persistence.h"

#include <memory>
#include <mutex>
#include <vector>

class TStream;
using TSize = SIZE;

// ---------------------------------------------------------------------------------------------
// Colours: 0x00BBGGRR, or a system colour (clSystemColor | COLOR_x).

using TColor = Integer;

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clScrollBar = clSystemColor | COLOR_SCROLLBAR, clBackground = clSystemColor | COLOR_BACKGROUND,
                 clActiveCaption = clSystemColor | COLOR_ACTIVECAPTION,
                 clInactiveCaption = clSystemColor | COLOR_INACTIVECAPTION, clMenu = clSystemColor | COLOR_MENU,
                 clWindow = clSystemColor | COLOR_WINDOW, clWindowFrame = clSystemColor | COLOR_WINDOWFRAME,
                 clMenuText = clSystemColor | COLOR_MENUTEXT, clWindowText = clSystemColor | COLOR_WINDOWTEXT,
                 clCaptionText = clSystemColor | COLOR_CAPTIONTEXT,
                 clActiveBorder = clSystemColor | COLOR_ACTIVEBORDER,
                 clInactiveBorder = clSystemColor | COLOR_INACTIVEBORDER,
                 clAppWorkSpace = clSystemColor | COLOR_APPWORKSPACE, clHighlight = clSystemColor | COLOR_HIGHLIGHT,
                 clHighlightText = clSystemColor | COLOR_HIGHLIGHTTEXT, clBtnFace = clSystemColor | COLOR_BTNFACE,
                 clBtnShadow = clSystemColor | COLOR_BTNSHADOW, clGrayText = clSystemColor | COLOR_GRAYTEXT,
                 clBtnText = clSystemColor | COLOR_BTNTEXT,
                 clInactiveCaptionText = clSystemColor | COLOR_INACTIVECAPTIONTEXT,
                 clBtnHighlight = clSystemColor | COLOR_BTNHIGHLIGHT, cl3DDkShadow = clSystemColor | COLOR_3DDKSHADOW,
                 cl3DLight = clSystemColor | COLOR_3DLIGHT, clInfoText = clSystemColor | COLOR_INFOTEXT,
                 clInfoBk = clSystemColor | COLOR_INFOBK, clHotLight = clSystemColor | COLOR_HOTLIGHT,
                 clGradientActiveCaption = clSystemColor | COLOR_GRADIENTACTIVECAPTION,
                 clGradientInactiveCaption = clSystemColor | COLOR_GRADIENTINACTIVECAPTION,
                 clMenuHighlight = clSystemColor | COLOR_MENUHILIGHT, clMenuBar = clSystemColor | COLOR_MENUBAR;

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080, clSilver = 0xC0C0C0,
                 clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF, clBlue = 0xFF0000, clFuchsia = 0xFF00FF,
                 clAqua = 0xFFFF00, clLtGray = 0xC0C0C0, clDkGray = 0x808080, clWhite = 0xFFFFFF,
                 clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0,
                 clNone = 0x1FFFFFFF, clDefault = 0x20000000;

// The RGB value of a colour; system colours are looked up in the current table.
COLORREF ColorToRGB(TColor Color);
bool ColorToIdent(Integer Color, String& Ident);
bool IdentToColor(const String& Ident, Integer& Color);
String ColorToString(TColor Color);
// "clRed", a number or "$00FF0000"; EConvertError when neither.
TColor StringToColor(const String& S);

// ---------------------------------------------------------------------------------------------
// Fonts, pens and brushes

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
VC_ENUM_NAMES(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
using TFontStyles = Set<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
VC_ENUM_NAMES(TFontPitch, "fpDefault", "fpVariable", "fpFixed")
using TFontCharset = Byte;
using TFontName = String;

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
VC_ENUM_NAMES(TPenStyle, "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame")
enum TPenMode {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen, pmMaskNotPen,
  pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
VC_ENUM_NAMES(TPenMode, "pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot",
              "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask", "pmNotMask",
              "pmXor", "pmNotXor")
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
VC_ENUM_NAMES(TBrushStyle, "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
              "bsCross", "bsDiagCross")

class TBitmap;

// Base of fonts, pens and brushes: a description with a handle made on demand and a change event.
class TGraphicsObject : public TPersistent {
  VC_DECLARE_CLASS(TGraphicsObject, TPersistent)
public:
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
  // The object whose handle is selected into a canvas; the canvas must deselect before the change.
  bool HandleAllocated() const { return FHandle != nullptr; }

protected:
  virtual void Changed();
  void FreeHandle();
  HGDIOBJ FHandle = nullptr;

private:
  TNotifyEvent FOnChange;
};

class TFont : public TGraphicsObject {
  VC_DECLARE_CLASS(TFont, TGraphicsObject)
public:
  TFont();
  ~TFont() override;
  void Assign(TPersistent* Source) override;

  HFONT Handle();
  void SetHandle(HFONT Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // Height in pixels: negative for the character height, positive for the cell height.
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  // Size in points (at PixelsPerInch).
  Integer Size() const;
  void SetSize(Integer Value);
  const TFontName& Name() const { return FName; }
  void SetName(const TFontName& Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  Integer Orientation() const { return FOrientation; }
  void SetOrientation(Integer Value);
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer Value) { FPixelsPerInch = Value; }

private:
  void Set(const LOGFONT& lf);
  TColor FColor = clWindowText;
  Integer FHeight;
  TFontName FName;
  TFontStyles FStyle;
  TFontPitch FPitch = fpDefault;
  TFontCharset FCharset = DEFAULT_CHARSET;
  Integer FOrientation = 0;
  Integer FPixelsPerInch = 96;
};

class TPen : public TGraphicsObject {
  VC_DECLARE_CLASS(TPen, TGraphicsObject)
public:
  TPen() = default;
  ~TPen() override;
  void Assign(TPersistent* Source) override;
  HPEN Handle();
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode Value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);

private:
  TColor FColor = clBlack;
  TPenMode FMode = pmCopy;
  TPenStyle FStyle = psSolid;
  Integer FWidth = 1;
};

class TBrush : public TGraphicsObject {
  VC_DECLARE_CLASS(TBrush, TGraphicsObject)
public:
  TBrush() = default;
  ~TBrush() override;
  void Assign(TPersistent* Source) override;
  HBRUSH Handle();
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);
  // A pattern bitmap (not owned); null for a solid or hatched brush.
  TBitmap* Bitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* Value);

private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  TBitmap* FBitmap = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Canvas

enum TCanvasStates { csHandleValid, csFontValid, csPenValid, csBrushValid };
using TCanvasState = Set<TCanvasStates>;
enum TFillStyle { fsSurface, fsBorder };
using TCopyMode = Integer;
constexpr TCopyMode cmBlackness = BLACKNESS, cmDstInvert = DSTINVERT, cmMergeCopy = MERGECOPY,
                    cmMergePaint = MERGEPAINT, cmNotSrcCopy = NOTSRCCOPY, cmNotSrcErase = NOTSRCERASE,
                    cmPatCopy = PATCOPY, cmPatInvert = PATINVERT, cmPatPaint = PATPAINT, cmSrcAnd = SRCAND,
                    cmSrcCopy = SRCCOPY, cmSrcErase = SRCERASE, cmSrcInvert = SRCINVERT, cmSrcPaint = SRCPAINT,
                    cmWhiteness = WHITENESS;

class TGraphic;

// Drawing on a device context with the current pen, brush and font. The objects are selected
// into the DC when a call needs them and follow their changes.
class TCanvas : public TPersistent {
  VC_DECLARE_CLASS(TCanvas, TPersistent)
public:
  TCanvas();
  ~TCanvas() override;

  HDC Handle();
  void SetHandle(HDC Value);
  bool HandleAllocated() const { return FHandle != nullptr; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TPen* Pen() const { return FPen.get(); }
  void SetPen(TPen* Value) { FPen->Assign(Value); }
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }
  TPoint PenPos();
  void SetPenPos(TPoint Value) { MoveTo(Value.x, Value.y); }
  TColor Pixels(Integer X, Integer Y);
  void SetPixels(Integer X, Integer Y, TColor Value);
  TRect ClipRect();
  Integer TextFlags() const { return FTextFlags; }
  void SetTextFlags(Integer Value) { FTextFlags = Value; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
  const TNotifyEvent& OnChanging() const { return FOnChanging; }
  void SetOnChanging(const TNotifyEvent& Value) { FOnChanging = Value; }

  void MoveTo(Integer X, Integer Y);
  void LineTo(Integer X, Integer Y);
  void Polygon(const std::vector<TPoint>& Points);
  void Polyline(const std::vector<TPoint>& Points);
  void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void Rectangle(const TRect& R) { Rectangle(R.left, R.top, R.right, R.bottom); }
  void RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3);
  void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void Ellipse(const TRect& R) { Ellipse(R.left, R.top, R.right, R.bottom); }
  void FillRect(const TRect& Rect);
  void FrameRect(const TRect& Rect);
  void DrawFocusRect(const TRect& Rect);
  void FloodFill(Integer X, Integer Y, TColor Color, TFillStyle FillStyle);
  void TextOut(Integer X, Integer Y, const String& Text);
  void TextRect(const TRect& Rect, Integer X, Integer Y, const String& Text);
  TSize TextExtent(const String& Text);
  Integer TextWidth(const String& Text) { return TextExtent(Text).cx; }
  Integer TextHeight(const String& Text) { return TextExtent(Text).cy; }
  void Draw(Integer X, Integer Y, TGraphic* Graphic);
  void StretchDraw(const TRect& Rect, TGraphic* Graphic);
  void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
  // Copies Source from Bitmap, leaving out the pixels of Color, which show the canvas brush.
  void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);

  // Serialises drawing from several threads.
  void Lock();
  bool TryLock();
  void Unlock();
  Integer LockCount() const { return FLockCount; }
  // Deselects the objects; they are selected again on the next drawing call.
  void Refresh();

protected:
  virtual void Changed();
  virtual void Changing();
  virtual void CreateHandle() {}
  void RequiredState(TCanvasState ReqState);
  TCanvasState State() const { return FState; }

private:
  void DeselectHandles();
  void CreateFont();
  void CreatePen();
  void CreateBrush();
  void ObjectChanged(TObject* Sender);

  HDC FHandle = nullptr;
  TCanvasState FState;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  TPoint FPenPos{0, 0};
  TCopyMode FCopyMode = cmSrcCopy;
  Integer FTextFlags = 0;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnChanging;
  std::recursive_mutex FLock;
  Integer FLockCount = 0;
};

// ---------------------------------------------------------------------------------------------
// Graphics

// An image that draws itself on a canvas and streams itself.
class TGraphic : public TInterfacedPersistent {
  VC_DECLARE_CLASS(TGraphic, TInterfacedPersistent)
public:
  TGraphic() = default;
  ~TGraphic() override = default;

  virtual bool Empty() const = 0;
  virtual Integer Height() const = 0;
  virtual void SetHeight(Integer Value) = 0;
  virtual Integer Width() const = 0;
  virtual void SetWidth(Integer Value) = 0;
  virtual void SetSize(Integer AWidth, Integer AHeight) {
    SetWidth(AWidth);
    SetHeight(AHeight);
  }
  virtual bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  bool Modified() const { return FModified; }
  void SetModified(bool Value);
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

  virtual void LoadFromStream(TStream* Stream) = 0;
  virtual void SaveToStream(TStream* Stream) = 0;
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);

  // Drawing as the canvas asks it to.
  virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;

  // The layout form of the graphic: what ReadData/WriteData stream under "Data".
  virtual void ReadData(TStream* Stream) { LoadFromStream(Stream); }
  virtual void WriteData(TStream* Stream) { SaveToStream(Stream); }

protected:
  virtual void Changed(TObject* Sender);
  void DefineProperties(TFiler& Filer) override;
  // A bitmap receives the graphic drawn on white; graphics that convert themselves better
  // override this.
  void AssignTo(TPersistent* Dest) override;

private:
  bool FTransparent = false;
  bool FModified = false;
  TNotifyEvent FOnChange;
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
VC_ENUM_NAMES(TPixelFormat, "pfDevice", "pf1bit", "pf4bit", "pf8bit", "pf15bit", "pf16bit", "pf24bit", "pf32bit",
              "pfCustom")
enum TTransparentMode { tmAuto, tmFixed };
VC_ENUM_NAMES(TTransparentMode, "tmAuto", "tmFixed")

// A canvas that draws on a bitmap.
class TBitmapCanvas;

// A device-independent bitmap. Its pixels live in a DIB section of the pixel format; pfDevice is
// the 32-bit screen format. Dormant keeps only the pixels, not the handle, until the next use.
class TBitmap : public TGraphic {
  VC_DECLARE_CLASS(TBitmap, TGraphic)
public:
  TBitmap();
  TBitmap(Integer AWidth, Integer AHeight);
  ~TBitmap() override;
  void Assign(TPersistent* Source) override;

  bool Empty() const override { return FWidth == 0 || FHeight == 0; }
  Integer Width() const override { return FWidth; }
  void SetWidth(Integer Value) override { SetSize(Value, FHeight); }
  Integer Height() const override { return FHeight; }
  void SetHeight(Integer Value) override { SetSize(FWidth, Value); }
  void SetSize(Integer AWidth, Integer AHeight) override;
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat Value);
  bool Monochrome() const { return FPixelFormat == pf1bit; }
  void SetMonochrome(bool Value);

  HBITMAP Handle();
  // Takes over the bitmap (the old one is freed).
  void SetHandle(HBITMAP Value);
  bool HandleAllocated() const { return FHandle != nullptr; }
  HBITMAP ReleaseHandle();
  HPALETTE Palette() const { return nullptr; }
  // A pointer to the first byte of row Row (top row 0).
  void* ScanLine(Integer Row);
  TCanvas* Canvas();

  TColor TransparentColor();
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value);
  void Dormant();
  void FreeImage();
  void Mask(TColor TransparentColor);

  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void LoadFromResourceName(const String& ResName);
  // Layout data: a 32-bit length followed by a BMP file.
  void ReadData(TStream* Stream) override;
  void WriteData(TStream* Stream) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

protected:
  void Changed(TObject* Sender) override;

private:
  friend class TBitmapCanvas;
  void HandleNeeded();
  void NewImage(Integer AWidth, Integer AHeight, TPixelFormat AFormat, bool Keep);
  void FreeCanvasDC();
  int BitsPerPixel() const;

  HBITMAP FHandle = nullptr;
  void* FBits = nullptr;
  Integer FWidth = 0, FHeight = 0;
  TPixelFormat FPixelFormat = pfDevice;
  std::vector<Byte> FDormantData;  // BMP file of a dormant bitmap
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
  std::unique_ptr<TBitmapCanvas> FCanvas;
};

class TBitmapCanvas : public TCanvas {
public:
  explicit TBitmapCanvas(TBitmap* ABitmap) : FBitmap(ABitmap) {}
  ~TBitmapCanvas() override { FreeContext(); }
  void FreeContext();

protected:
  void CreateHandle() override;

private:
  TBitmap* FBitmap;
  HDC FDC = nullptr;
  HGDIOBJ FOldBitmap = nullptr;
};

// An icon: colour and mask bitmaps behind an HICON, streamed as an ICO file.
class TIcon : public TGraphic {
  VC_DECLARE_CLASS(TIcon, TGraphic)
public:
  TIcon() = default;
  ~TIcon() override;
  void Assign(TPersistent* Source) override;
  bool Empty() const override { return FHandle == nullptr && FData.empty(); }
  Integer Width() const override { return FWidth; }
  void SetWidth(Integer Value) override;
  Integer Height() const override { return FHeight; }
  void SetHeight(Integer Value) override;
  bool Transparent() const override { return true; }
  HICON Handle();
  void SetHandle(HICON Value);
  HICON ReleaseHandle();
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

private:
  void NewIconFromData();
  HICON FHandle = nullptr;
  std::vector<Byte> FData;  // the ICO file it was read from
  Integer FWidth = 0, FHeight = 0;
};

// A graphic of any registered format.
using TGraphicClass = TClass;
class TPicture : public TInterfacedPersistent {
  VC_DECLARE_CLASS(TPicture, TInterfacedPersistent)
public:
  TPicture() = default;
  ~TPicture() override;
  void Assign(TPersistent* Source) override;

  TGraphic* Graphic() const { return FGraphic; }
  void SetGraphic(TGraphic* Value);
  // The graphic as a bitmap / icon; a graphic of another kind is replaced by an empty one.
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* Value) { SetGraphic(Value); }
  TIcon* Icon();
  void SetIcon(TIcon* Value) { SetGraphic(Value); }
  Integer Width() const { return FGraphic ? FGraphic->Width() : 0; }
  Integer Height() const { return FGraphic ? FGraphic->Height() : 0; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

  // By the file's extension, through the format registry; EInvalidGraphic for unknown ones.
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);
  static void RegisterFileFormat(const String& AExtension, const String& ADescription, TGraphicClass AGraphicClass);
  static void UnregisterGraphicClass(TGraphicClass AClass);
  static bool SupportsExtension(const String& AExtension);
  static TGraphicClass ClassOfExtension(const String& AExtension);
  // "All (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps (*.bmp)|*.bmp|..."
  static String GraphicFilter(TGraphicClass GraphicClass);

protected:
  virtual void Changed(TObject* Sender);
  void DefineProperties(TFiler& Filer) override;

private:
  void ForceType(TGraphicClass AClass);
  void ReadData(TStream* Stream);
  void WriteData(TStream* Stream);
  TGraphic* FGraphic = nullptr;
  TNotifyEvent FOnChange;
};

// A JPEG picture: the file as read, decoded into a bitmap for drawing.
class TJPEGImage : public TGraphic {
  VC_DECLARE_CLASS(TJPEGImage, TGraphic)
public:
  TJPEGImage();
  ~TJPEGImage() override;
  void Assign(TPersistent* Source) override;
  bool Empty() const override { return FBitmap->Empty(); }
  Integer Width() const override { return FBitmap->Width(); }
  void SetWidth(Integer Value) override;
  Integer Height() const override { return FBitmap->Height(); }
  void SetHeight(Integer Value) override;
  // 1..100, used when the picture is written from a bitmap.
  Integer CompressionQuality() const { return FQuality; }
  void SetCompressionQuality(Integer Value) { FQuality = Value; }
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  TBitmap* Bitmap() const { return FBitmap.get(); }

private:
  std::unique_ptr<TBitmap> FBitmap;
  std::vector<Byte> FData;
  Integer FQuality = 90;
};

VC_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
VC_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)

// A graphic made from a stream of any registered format's content.
TGraphic* NewGraphic(TGraphicClass AClass);

// Shared drawing helpers.
void DrawTransparentBitmap(HDC DC, const TRect& Dest, HDC SrcDC, const TRect& Src, COLORREF Transparent);
// An 8 x 8 checkerboard: BkColor where x + y is even, FgColor where it is odd. Shared per colour
// pair and owned by the unit: callers use it (for instance as a brush pattern) and never free it.
TBitmap* AllocPatternBitmap(TColor BkColor, TColor FgColor);

// Unit start-up: colour names for layouts, the picture formats.
void InitializeGraphics();
