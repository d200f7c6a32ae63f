/*
 * Wraps GDI fonts, pens, brushes and device contexts, and holds bitmaps, icons and JPEG images
 * that can be drawn, loaded, saved and streamed. Drawing goes through TCanvas, where RequiredState
 * selects the tools a call needs into the device context if they are out of date; font, pen and
 * brush report their changes so that their flag is cleared. Tool handles are made on first use. A
 * bitmap fits into one device context at a time, so TBitmap lets go of its canvas context before
 * it deletes or gives away its handle. TPicture owns one graphic and finds its class in a format
 * registry.
 */
#include "Graphics.h"

#include "ImageCodecs.h"

#include "Classes.h"
#include "Resources.h"
#include "Streaming.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// Colours

namespace vcl_graphics_detail {

struct ColorIdent {
  TColor Value;
  const char* Name;
};

// Both lookups scan this table from the top, so where two rows share a value, the upper name is
// the one written out. A colour that is missing here is written as a hex number by ColorToString.
const ColorIdent kColors[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"}, {clNavy, "clNavy"},
    {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"}, {clSilver, "clSilver"}, {clRed, "clRed"},
    {clLime, "clLime"}, {clYellow, "clYellow"}, {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"},
    {clWhite, "clWhite"}, {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"},
    {clMedGray, "clMedGray"}, {clActiveBorder, "clActiveBorder"}, {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clBackground, "clBackground"}, {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"}, {clBtnShadow, "clBtnShadow"}, {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"}, {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"}, {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clInfoBk, "clInfoBk"}, {clInfoText, "clInfoText"},
    {clMenu, "clMenu"}, {clMenuBar, "clMenuBar"}, {clMenuHighlight, "clMenuHighlight"}, {clMenuText, "clMenuText"},
    {clNone, "clNone"}, {clScrollBar, "clScrollBar"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"}, {clWindowText, "clWindowText"}};

void RegisterColorConsts() {
  static std::once_flag once;
  // The class set-up of TGraphicsObject and InitializeGraphics both come here; the flag makes the
  // first one register the converters and the other do nothing.
  std::call_once(once, [] {
    RegisterIntegerConsts(
        "TColor",
        [](const String& ident, Int64& value) {
          Integer c;
          // An unknown name returns false and leaves value as it was.
          if (!IdentToColor(ident, c)) return false;
          value = c;
          return true;
        },
        [](Int64 value, String& ident) { return ColorToIdent(static_cast<Integer>(value), ident); });
  });
}

}  // namespace vcl_graphics_detail

COLORREF ColorToRGB(TColor Color) {
  // A negative colour is a system colour with its index in the low byte: 0x8000000F gives index
  // 15. The lookup happens at the time of the call, so a pen or brush handle built from it keeps
  // the old shade until it is built again.
  if (Color < 0) return GetSysColor(Color & 0xFF);
  return static_cast<COLORREF>(Color);
}

bool ColorToIdent(Integer Color, String& Ident) {
  for (const auto& c : vcl_graphics_detail::kColors)
    if (c.Value == Color) {
      Ident = c.Name;
      return true;
    }
  return false;
}

bool IdentToColor(const String& Ident, Integer& Color) {
  for (const auto& c : vcl_graphics_detail::kColors)
    if (SameText(Ident, c.Name)) {
      Color = c.Value;
      return true;
    }
  return false;
}

String ColorToString(TColor Color) {
  String s;
  if (ColorToIdent(Color, s)) return s;
  // Eight hex digits behind a dollar sign: 0x123456 becomes $00123456. StringToColor tries the
  // names first and leaves this form to StrToInt.
  return Format("$%.8x", static_cast<Integer>(Color));
}

TColor StringToColor(const String& S) {
  Integer c;
  if (IdentToColor(S, c)) return c;
  return StrToInt(S);
}

// ---------------------------------------------------------------------------------------------
// Graphics objects

VC_IMPLEMENT_CLASS(TGraphicsObject) { vcl_graphics_detail::RegisterColorConsts(); }

void TGraphicsObject::Changed() {
  if (FOnChange.Assigned()) FOnChange(this);
}

// Drops the cached handle without telling anyone. The setters therefore store the new value and
// call Changed afterwards, and the next Handle call builds a fresh object from the fields.
void TGraphicsObject::FreeHandle() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
}

VC_IMPLEMENT_CLASS(TFont) {
  c.Property("Charset", &TFont::Charset, &TFont::SetCharset).Default(DEFAULT_CHARSET);
  c.Property("Color", &TFont::Color, &TFont::SetColor).TypeName("TColor");
  c.Property("Height", &TFont::Height, &TFont::SetHeight);
  c.Property("Name", &TFont::Name, &TFont::SetName);
  c.Property("Orientation", &TFont::Orientation, &TFont::SetOrientation).Default(0);
  c.Property("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
  // Size is computed from Height, so only Height is stored.
  c.Property("Size", &TFont::Size, &TFont::SetSize).Stored(false);
  // always written: an owner may start its font bold
  c.Property("Style", &TFont::Style, &TFont::SetStyle);
}

// At 96 pixels per inch a height of -11 is a size of 8 points: 11 * 72 / 96 = 8.25, rounded to 8.
TFont::TFont() : FHeight(-11), FName("Tahoma") {}

TFont::~TFont() { FreeHandle(); }

void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    if (f == this) return;
    FreeHandle();
    FColor = f->FColor;
    // Keeps the point size when the two fonts work at different resolutions: a height of -11 at 96
    // pixels per inch becomes -22 at 192.
    FHeight = MulDiv(f->FHeight, FPixelsPerInch, f->FPixelsPerInch);
    FName = f->FName;
    FStyle = f->FStyle;
    FPitch = f->FPitch;
    FCharset = f->FCharset;
    FOrientation = f->FOrientation;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

HFONT TFont::Handle() {
  if (!FHandle) {
    LOGFONT lf{};
    lf.lfHeight = FHeight;
    // Both angles count tenths of a degree and are kept equal, as GDI expects in its default
    // graphics mode.
    lf.lfEscapement = FOrientation;
    lf.lfOrientation = FOrientation;
    lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = FStyle.Contains(fsItalic);
    lf.lfUnderline = FStyle.Contains(fsUnderline);
    lf.lfStrikeOut = FStyle.Contains(fsStrikeOut);
    lf.lfCharSet = FCharset;
    lf.lfPitchAndFamily = FPitch == fpFixed ? FIXED_PITCH : FPitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
    // The structure starts out zeroed and at most LF_FACESIZE - 1 characters are copied, so the
    // name stays null-terminated; a longer one is cut.
    std::strncpy(lf.lfFaceName, FName.c_str(), LF_FACESIZE - 1);
    FHandle = CreateFontIndirect(&lf);
  }
  return static_cast<HFONT>(FHandle);
}

void TFont::SetHandle(HFONT Value) {
  LOGFONT lf{};
  // A null handle, or one that GetObject cannot read, leaves the font as it was.
  if (!Value || !GetObject(Value, sizeof(lf), &lf)) return;
  FreeHandle();
  // Set writes the fields directly, without the setters, which would free handles and report each
  // field on its own. The font then owns the given handle, and a later FreeHandle deletes it.
  Set(lf);
  FHandle = Value;
  Changed();
}

void TFont::Set(const LOGFONT& lf) {
  FHeight = lf.lfHeight;
  FName = lf.lfFaceName;
  FStyle = TFontStyles();
  // Only bold or not bold survives: a weight of 600 reads as normal, 700 and above as bold.
  if (lf.lfWeight >= FW_BOLD) FStyle << fsBold;
  if (lf.lfItalic) FStyle << fsItalic;
  if (lf.lfUnderline) FStyle << fsUnderline;
  if (lf.lfStrikeOut) FStyle << fsStrikeOut;
  FCharset = lf.lfCharSet;
  FOrientation = lf.lfEscapement;
  // The low two bits hold the pitch; the font family in the higher bits is dropped.
  int p = lf.lfPitchAndFamily & 3;
  FPitch = p == FIXED_PITCH ? fpFixed : p == VARIABLE_PITCH ? fpVariable : fpDefault;
}

void TFont::SetColor(TColor Value) {
  // Colour is no part of a GDI font, so the handle stays. Changed makes an owning canvas clear its
  // font flag, and CreateFont then sets the new text colour.
  if (FColor == Value) return;
  FColor = Value;
  Changed();
}

// Shared setter body for values that are built into a GDI handle, used by font, pen and brush. It
// returns from the enclosing method when nothing changes, so it has to be the last thing in a void
// method. The field is stored before Changed runs, so a listener that asks for Handle gets an
// object with the new value.
#define VC_FONT_SETTER(Field, Value) \
  if (Field == Value) return;        \
  FreeHandle();                      \
  Field = Value;                     \
  Changed();

void TFont::SetHeight(Integer Value) { VC_FONT_SETTER(FHeight, Value) }
void TFont::SetName(const TFontName& Value) {
  // An empty name is ignored and the font keeps the face it had.
  if (Value.empty()) return;
  VC_FONT_SETTER(FName, Value)
}
void TFont::SetStyle(TFontStyles Value) { VC_FONT_SETTER(FStyle, Value) }
void TFont::SetPitch(TFontPitch Value) { VC_FONT_SETTER(FPitch, Value) }
void TFont::SetCharset(TFontCharset Value) { VC_FONT_SETTER(FCharset, Value) }
void TFont::SetOrientation(Integer Value) { VC_FONT_SETTER(FOrientation, Value) }

// Negating turns the usual negative height into a positive size; a positive height comes out as a
// negative size.
Integer TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }
// The way back for 8 points at 96 pixels per inch: 8 * 96 / 72 = 10.67, rounded to 11 and stored
// as a height of -11.
void TFont::SetSize(Integer Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }

VC_IMPLEMENT_CLASS(TPen) {
  c.Property("Color", &TPen::Color, &TPen::SetColor).Default(clBlack).TypeName("TColor");
  c.Property("Mode", &TPen::Mode, &TPen::SetMode).Default(pmCopy);
  c.Property("Style", &TPen::Style, &TPen::SetStyle).Default(psSolid);
  c.Property("Width", &TPen::Width, &TPen::SetWidth).Default(1);
}

TPen::~TPen() { FreeHandle(); }

void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    FreeHandle();
    FColor = p->FColor;
    FMode = p->FMode;
    FStyle = p->FStyle;
    FWidth = p->FWidth;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

HPEN TPen::Handle() {
  if (!FHandle) {
    // Indexed by the style itself, so the order must stay that of TPenStyle.
    static const int kStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    FHandle = CreatePen(kStyles[FStyle], FWidth, ColorToRGB(FColor));
  }
  return static_cast<HPEN>(FHandle);
}

void TPen::SetColor(TColor Value) { VC_FONT_SETTER(FColor, Value) }
void TPen::SetStyle(TPenStyle Value) { VC_FONT_SETTER(FStyle, Value) }
void TPen::SetWidth(Integer Value) {
  // Negative widths are ignored. Zero is accepted, and GDI draws such a pen one pixel wide.
  if (Value < 0) return;
  VC_FONT_SETTER(FWidth, Value)
}
void TPen::SetMode(TPenMode Value) {
  // The mode is not built into the pen handle, so nothing is freed. Changed clears the canvas's
  // pen flag, and TCanvas::CreatePen then applies the mode with SetROP2.
  if (FMode == Value) return;
  FMode = Value;
  Changed();
}

VC_IMPLEMENT_CLASS(TBrush) {
  c.Property("Color", &TBrush::Color, &TBrush::SetColor).Default(clWhite).TypeName("TColor");
  c.Property("Style", &TBrush::Style, &TBrush::SetStyle).Default(bsSolid);
}

TBrush::~TBrush() { FreeHandle(); }

void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    FreeHandle();
    FColor = b->FColor;
    FStyle = b->FStyle;
    // Both brushes now point at the same bitmap; no pixels are copied, so it has to outlive both
    // of them.
    FBitmap = b->FBitmap;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

HBRUSH TBrush::Handle() {
  if (!FHandle) {
    // A bitmap with pixels wins over style and colour. After it come solid and clear, and the
    // styles left over are hatches in the brush colour.
    if (FBitmap && !FBitmap->Empty())
      FHandle = CreatePatternBrush(FBitmap->Handle());
    else if (FStyle == bsSolid)
      FHandle = CreateSolidBrush(ColorToRGB(FColor));
    else if (FStyle == bsClear) {
      // A null brush paints nothing, so shapes drawn with it keep what was inside them.
      LOGBRUSH lb{BS_NULL, 0, 0};
      FHandle = CreateBrushIndirect(&lb);
    } else {
      // Indexed by the style itself, so the order must stay that of TBrushStyle.
      static const int kHatch[] = {0, 0, HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS};
      FHandle = CreateHatchBrush(kHatch[FStyle], ColorToRGB(FColor));
    }
  }
  return static_cast<HBRUSH>(FHandle);
}

void TBrush::SetColor(TColor Value) {
  if (FColor == Value) return;
  FreeHandle();
  FColor = Value;
  // A clear brush would not show its colour, so a new colour makes it solid. Giving the colour it
  // already has returns above and leaves it clear.
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}
void TBrush::SetStyle(TBrushStyle Value) { VC_FONT_SETTER(FStyle, Value) }
void TBrush::SetBitmap(TBitmap* Value) { VC_FONT_SETTER(FBitmap, Value) }

#undef VC_FONT_SETTER

// ---------------------------------------------------------------------------------------------
// Canvas

VC_IMPLEMENT_CLASS(TCanvas) {}

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
  // The canvas listens to its own three tools, so a property changed on one of them between two
  // drawing calls reaches the device context at the next call.
  FFont->SetOnChange(TNotifyEvent(this, &TCanvas::ObjectChanged));
  FPen->SetOnChange(TNotifyEvent(this, &TCanvas::ObjectChanged));
  FBrush->SetOnChange(TNotifyEvent(this, &TCanvas::ObjectChanged));
}

// The body runs before the members are destroyed, so the handles are out of the device context by
// the time font, pen and brush delete them.
TCanvas::~TCanvas() { DeselectHandles(); }

void TCanvas::ObjectChanged(TObject* Sender) {
  if (!FHandle) return;
  // The old handle is about to be freed by its owner: put the stock objects in.
  if (Sender == FFont.get()) {
    SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
    // Clearing the flag is what makes the next RequiredState call select the changed font again;
    // pen and brush work the same way.
    FState.Exclude(csFontValid);
  } else if (Sender == FPen.get()) {
    SelectObject(FHandle, GetStockObject(BLACK_PEN));
    FState.Exclude(csPenValid);
  } else if (Sender == FBrush.get()) {
    SelectObject(FHandle, GetStockObject(HOLLOW_BRUSH));
    FState.Exclude(csBrushValid);
  }
}

HDC TCanvas::Handle() {
  // Callers draw on the handle directly: the objects are selected into it.
  Changing();
  RequiredState({csHandleValid, csFontValid, csPenValid, csBrushValid});
  return FHandle;
}

void TCanvas::SetHandle(HDC Value) {
  if (FHandle == Value) return;
  if (FHandle) {
    DeselectHandles();
    // Read while the old handle and its flag are still in place, because PenPos on a canvas
    // without a handle would ask for a new one. The position is set again in the next device
    // context below, so it survives a change of handle.
    FPenPos = PenPos();
    FHandle = nullptr;
    FState.Exclude(csHandleValid);
  }
  if (Value) {
    FState.Include(csHandleValid);
    FHandle = Value;
    MoveToEx(FHandle, FPenPos.x, FPenPos.y, nullptr);
  }
}

void TCanvas::DeselectHandles() {
  if (FHandle && !(FState * TCanvasState{csPenValid, csBrushValid, csFontValid}).Empty()) {
    // GDI does not delete an object that is selected into a device context. Stock objects need no
    // deleting, so they take the places and leave the canvas's own handles free to go.
    SelectObject(FHandle, GetStockObject(BLACK_PEN));
    SelectObject(FHandle, GetStockObject(HOLLOW_BRUSH));
    SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
    FState -= TCanvasState{csPenValid, csBrushValid, csFontValid};
  }
}

void TCanvas::Refresh() { DeselectHandles(); }

// Does only the part of the request that is not valid yet: with handle and font valid, a call for
// handle, font and brush runs CreateBrush alone. The handle has to come first, since the tools are
// selected into it.
void TCanvas::RequiredState(TCanvasState ReqState) {
  TCanvasState need = ReqState - FState;
  if (need.Empty()) return;
  if (need.Contains(csHandleValid)) {
    CreateHandle();
    // CreateHandle is expected to call SetHandle, as TBitmapCanvas does. A canvas that still has
    // no handle afterwards refuses to draw by throwing.
    if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
    FState.Include(csHandleValid);
  }
  if (need.Contains(csFontValid)) CreateFont();
  if (need.Contains(csPenValid)) CreatePen();
  if (need.Contains(csBrushValid)) CreateBrush();
}

void TCanvas::CreateFont() {
  SelectObject(FHandle, FFont->Handle());
  SetTextColor(FHandle, ColorToRGB(FFont->Color()));
  FState.Include(csFontValid);
}

void TCanvas::CreatePen() {
  // Indexed by the pen mode, so the order must stay that of TPenMode.
  static const int kModes[] = {R2_BLACK, R2_WHITE, R2_NOP, R2_NOT, R2_COPYPEN, R2_NOTCOPYPEN, R2_MERGEPENNOT,
                               R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN, R2_NOTMERGEPEN,
                               R2_MASKPEN, R2_NOTMASKPEN, R2_XORPEN, R2_NOTXORPEN};
  SelectObject(FHandle, FPen->Handle());
  SetROP2(FHandle, kModes[FPen->Mode()]);
  FState.Include(csPenValid);
}

void TCanvas::CreateBrush() {
  SelectObject(FHandle, FBrush->Handle());
  // The brush also decides the background of text and of the gaps in dashed lines: filled with the
  // brush colour when solid, left alone for the other styles.
  if (FBrush->Style() == bsSolid) {
    SetBkColor(FHandle, ColorToRGB(FBrush->Color()));
    SetBkMode(FHandle, OPAQUE);
  } else {
    // The complement within 24 bits: a white brush, 0xFFFFFF, gives the background colour 0.
    SetBkColor(FHandle, ~ColorToRGB(FBrush->Color()) & 0xFFFFFF);
    SetBkMode(FHandle, TRANSPARENT);
  }
  FState.Include(csBrushValid);
}

void TCanvas::Changed() {
  if (FOnChange.Assigned()) FOnChange(this);
}
void TCanvas::Changing() {
  if (FOnChanging.Assigned()) FOnChanging(this);
}

TPoint TCanvas::PenPos() {
  RequiredState({csHandleValid});
  POINT p;
  GetCurrentPositionEx(FHandle, &p);
  return p;
}

TColor TCanvas::Pixels(Integer X, Integer Y) {
  RequiredState({csHandleValid});
  // Outside the clipping region GetPixel returns CLR_INVALID, which arrives here as -1 and not as
  // a colour.
  COLORREF c = GetPixel(FHandle, X, Y);
  return static_cast<TColor>(c);
}

void TCanvas::SetPixels(Integer X, Integer Y, TColor Value) {
  Changing();
  RequiredState({csHandleValid, csPenValid});
  SetPixel(FHandle, X, Y, ColorToRGB(Value));
  Changed();
}

TRect TCanvas::ClipRect() {
  RequiredState({csHandleValid});
  RECT r;
  GetClipBox(FHandle, &r);
  return r;
}

void TCanvas::MoveTo(Integer X, Integer Y) {
  // Moving the position changes no pixels, so neither Changing nor Changed is called.
  RequiredState({csHandleValid});
  MoveToEx(FHandle, X, Y, nullptr);
}

void TCanvas::LineTo(Integer X, Integer Y) {
  Changing();
  // A line needs the brush as well, because CreateBrush sets the background mode and colour that
  // apply to the gaps of a dashed pen.
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::LineTo(FHandle, X, Y);
  Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Polygon(FHandle, Points.data(), static_cast<int>(Points.size()));
  Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Polyline(FHandle, Points.data(), static_cast<int>(Points.size()));
  Changed();
}

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Changing();
  RequiredState({csHandleValid, csBrushValid, csPenValid});
  ::Rectangle(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) {
  Changing();
  RequiredState({csHandleValid, csBrushValid, csPenValid});
  ::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
  Changed();
}

void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Changing();
  RequiredState({csHandleValid, csBrushValid, csPenValid});
  ::Ellipse(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::FillRect(const TRect& Rect) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  ::FillRect(FHandle, &Rect, FBrush->Handle());
  Changed();
}

void TCanvas::FrameRect(const TRect& Rect) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  ::FrameRect(FHandle, &Rect, FBrush->Handle());
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& Rect) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  ::DrawFocusRect(FHandle, &Rect);
  Changed();
}

void TCanvas::FloodFill(Integer X, Integer Y, TColor Color, TFillStyle FillStyle) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  // Scan-line fill on the pixels: fsBorder fills up to Color, fsSurface fills the area of Color.
  TRect clip = ClipRect();
  // A start point outside the clip box paints nothing. The box is half-open: right and bottom are
  // already outside.
  if (X < clip.left || Y < clip.top || X >= clip.right || Y >= clip.bottom) return;
  // The top byte is masked off here and in the test below, so that only red, green and blue are
  // compared.
  COLORREF c = ColorToRGB(Color) & 0xFFFFFF;
  auto inside = [&](int x, int y) {
    COLORREF p = GetPixel(FHandle, x, y) & 0xFFFFFF;
    return FillStyle == fsBorder ? p != c : p == c;
  };
  int w = clip.right - clip.left, h = clip.bottom - clip.top;
  // One mark for each pixel of the clip box. The colour test alone would not end the fill: a
  // painted pixel can still pass it, for instance when a border fill uses a brush of another
  // colour than the border.
  std::vector<Byte> done(size_t(w) * h, 0);
  std::vector<POINT> stack{{X, Y}};
  HBRUSH br = FBrush->Handle();
  // An explicit stack takes the place of recursion, so a large area does not exhaust the call
  // stack. A pixel can be pushed by several neighbours; the bounds and mark checks drop what is
  // outside or already painted.
  while (!stack.empty()) {
    POINT p = stack.back();
    stack.pop_back();
    if (p.x < clip.left || p.y < clip.top || p.x >= clip.right || p.y >= clip.bottom) continue;
    // Offsets count from the corner of the clip box: with left 10, top 5 and a width of 100, pixel
    // (12, 7) has the mark 2 * 100 + 2 = 202.
    Byte& d = done[size_t(p.y - clip.top) * w + (p.x - clip.left)];
    if (d || !inside(p.x, p.y)) continue;
    d = 1;
    RECT r{p.x, p.y, p.x + 1, p.y + 1};
    ::FillRect(FHandle, &r, br);
    stack.push_back({p.x + 1, p.y});
    stack.push_back({p.x - 1, p.y});
    stack.push_back({p.x, p.y + 1});
    stack.push_back({p.x, p.y - 1});
  }
  Changed();
}

void TCanvas::TextOut(Integer X, Integer Y, const String& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  ExtTextOut(FHandle, X, Y, FTextFlags, nullptr, Text.data(), static_cast<UINT>(Text.size()), nullptr);
  // Leaves the pen position at the end of the text, so that a caller can go on writing from
  // PenPos.
  MoveTo(X + TextWidth(Text), Y);
  Changed();
}

void TCanvas::TextRect(const TRect& Rect, Integer X, Integer Y, const String& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  UINT options = ETO_CLIPPED | FTextFlags;
  // Unless the brush is clear, the whole rectangle is filled with the background colour, not just
  // the part behind the letters.
  if (FBrush->Style() != bsClear) options |= ETO_OPAQUE;
  ExtTextOut(FHandle, X, Y, options, &Rect, Text.data(), static_cast<UINT>(Text.size()), nullptr);
  Changed();
}

TSize TCanvas::TextExtent(const String& Text) {
  RequiredState({csHandleValid, csFontValid});
  // Stays zero by zero if the measuring call fails.
  SIZE s{0, 0};
  GetTextExtentPoint32(FHandle, Text.data(), static_cast<int>(Text.size()), &s);
  return s;
}

void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  // Only the handle is asked for. The graphics in use here call Handle on this canvas when they
  // draw, and that selects the tools.
  RequiredState({csHandleValid});
  Graphic->Draw(this, TRect{X, Y, X + Graphic->Width(), Y + Graphic->Height()});
  Changed();
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) {
  if (!Graphic) return;
  Changing();
  RequiredState({csHandleValid});
  Graphic->Draw(this, Rect);
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  // The source canvas may have no device context yet, as with a bitmap not drawn on so far, so it
  // is prepared before its FHandle is read. Canvas must not be null.
  Canvas->RequiredState({csHandleValid, csBrushValid});
  StretchBlt(FHandle, Dest.left, Dest.top, Dest.right - Dest.left, Dest.bottom - Dest.top, Canvas->FHandle,
             Source.left, Source.top, Source.right - Source.left, Source.bottom - Source.top, FCopyMode);
  Changed();
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
  if (!Bitmap) return;
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  int w = Dest.right - Dest.left, h = Dest.bottom - Dest.top;
  if (w <= 0 || h <= 0) return;
  // The brush under the pixels of Color, the bitmap everywhere else; under a clear brush those
  // pixels keep what the destination shows.
  TBitmap work(w, h);
  // The result is put together off screen, because its pixels have to be read back and replaced
  // one by one.
  HDC wdc = work.Canvas()->Handle();
  RECT all{0, 0, w, h};
  const bool clear = FBrush->Style() == bsClear;
  // The copy of the destination is needed only under a clear brush; otherwise this bitmap stays
  // empty.
  TBitmap under(clear ? w : 0, clear ? h : 0);
  if (clear) BitBlt(under.Canvas()->Handle(), 0, 0, w, h, FHandle, Dest.left, Dest.top, SRCCOPY);
  else ::FillRect(wdc, &all, FBrush->Handle());
  StretchBlt(wdc, 0, 0, w, h, Bitmap->Canvas()->Handle(), Source.left, Source.top, Source.right - Source.left,
             Source.bottom - Source.top, SRCCOPY);
  // The comparison runs on the stretched copy, so it sees the pixels as they will appear in Dest
  // and not those of Source.
  COLORREF key = ColorToRGB(Color) & 0xFFFFFF;
  HBRUSH br = FBrush->Handle();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((GetPixel(wdc, x, y) & 0xFFFFFF) == key) {
        RECT r{x, y, x + 1, y + 1};
        if (clear) BitBlt(wdc, x, y, 1, 1, under.Canvas()->Handle(), x, y, SRCCOPY);
        else ::FillRect(wdc, &r, br);
      }
  // The destination is written in one step, after all the pixels of the key colour have been
  // replaced.
  BitBlt(FHandle, Dest.left, Dest.top, w, h, wdc, 0, 0, SRCCOPY);
  Changed();
}

void TCanvas::Lock() {
  FLock.lock();
  // The count is changed only by a thread that holds the lock, here after taking it and in Unlock
  // before giving it back.
  ++FLockCount;
}
bool TCanvas::TryLock() {
  if (!FLock.try_lock()) return false;
  ++FLockCount;
  return true;
}
void TCanvas::Unlock() {
  // Has to come before the release: afterwards another thread may hold the lock and be changing
  // the count.
  --FLockCount;
  FLock.unlock();
}

// ---------------------------------------------------------------------------------------------
// TGraphic

VC_IMPLEMENT_CLASS(TGraphic) {}

void TGraphic::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Changed(this);
}

void TGraphic::SetModified(bool Value) {
  // Setting the flag goes through Changed and so reaches OnChange; clearing it is silent.
  if (Value)
    Changed(this);
  else
    FModified = false;
}

void TGraphic::Changed(TObject*) {
  // Set before the handler runs, so that the handler already sees the graphic as modified.
  FModified = true;
  if (FOnChange.Assigned()) FOnChange(this);
}

void TGraphic::AssignTo(TPersistent* Dest) {
  if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
    b->SetSize(Width(), Height());
    // White goes down first, because the graphic may leave parts of its rectangle unpainted. The
    // target's canvas keeps this white brush afterwards.
    b->Canvas()->Brush()->SetColor(clWhite);
    b->Canvas()->FillRect(TRect{0, 0, Width(), Height()});
    b->Canvas()->Draw(0, 0, this);
    return;
  }
  TInterfacedPersistent::AssignTo(Dest);
}

void TGraphic::LoadFromFile(const String& FileName) {
  // Other programs may read the file during the load but not write to it.
  TFileStream s(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&s);
}

void TGraphic::SaveToFile(const String& FileName) {
  TFileStream s(FileName, fmCreate);
  SaveToStream(&s);
}

void TGraphic::DefineProperties(TFiler& Filer) {
  // The last argument says whether there is anything to store, so an empty graphic adds no data to
  // the layout.
  Filer.DefineBinaryProperty(
      "Data", [this](TStream& s) { ReadData(&s); }, [this](TStream& s) { WriteData(&s); }, !Empty());
}

// ---------------------------------------------------------------------------------------------
// TBitmap

namespace vcl_graphics_detail {

// Rows are padded to whole groups of 32 bits. Ten pixels of 24 bits take 240 bits; (240 + 31) / 32
// is 8 groups, so the row has 32 bytes.
int StrideOf(int width, int bpp) { return ((width * bpp + 31) / 32) * 4; }

// Every format without a case of its own, pfDevice among them, is stored with 32 bits a pixel.
int BppOf(TPixelFormat f) {
  switch (f) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf24bit: return 24;
    default: return 32;
  }
}

TPixelFormat FormatOfBpp(int bpp) {
  switch (bpp) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 24: return pf24bit;
    default: return pf32bit;
  }
}

// A grey scale for new palette bitmaps; monochrome ones are black and white.
std::vector<RGBQUAD> DefaultTable(int bpp) {
  std::vector<RGBQUAD> t;
  if (bpp > 8) return t;
  int n = 1 << bpp;
  for (int i = 0; i < n; ++i) {
    // Spreads the entries evenly from 0 to 255: with 4 bits there are 16 of them, 17 apart, and
    // with 1 bit just 0 and 255. Above 8 bits a bitmap has no table, hence the early return.
    BYTE v = static_cast<BYTE>(i * 255 / (n - 1));
    t.push_back({v, v, v, 0});
  }
  return t;
}

struct DibInfo {
  BITMAPINFOHEADER Header{};
  std::vector<RGBQUAD> Table;
  std::vector<Byte> Buffer;  // header + table, for the calls that take a BITMAPINFO
  // Fill Header and Table before calling this, because the buffer is put together from them on
  // each call. The pointer leads into Buffer and holds only until the next call or the end of the
  // object. Room for one colour is kept even without a table, as BITMAPINFO declares one.
  const BITMAPINFO* Info() {
    Buffer.resize(sizeof(BITMAPINFOHEADER) + std::max<size_t>(1, Table.size()) * sizeof(RGBQUAD));
    std::memcpy(Buffer.data(), &Header, sizeof(Header));
    if (!Table.empty()) std::memcpy(Buffer.data() + sizeof(Header), Table.data(), Table.size() * sizeof(RGBQUAD));
    return reinterpret_cast<const BITMAPINFO*>(Buffer.data());
  }
};

// The pixel memory belongs to the returned bitmap, so bits is good only until that bitmap is
// deleted. A null result means failure, which the callers turn into an exception.
HBITMAP NewDib(int w, int h, int bpp, const std::vector<RGBQUAD>& table, void** bits) {
  DibInfo d;
  d.Header.biSize = sizeof(BITMAPINFOHEADER);
  d.Header.biWidth = w;
  d.Header.biHeight = h;  // bottom-up, as stored in files
  d.Header.biPlanes = 1;
  d.Header.biBitCount = static_cast<WORD>(bpp);
  d.Header.biCompression = BI_RGB;
  d.Table = table;
  return CreateDIBSection(nullptr, d.Info(), DIB_RGB_COLORS, bits, nullptr, 0);
}

// Reads a BMP file (file header included) into a new bottom-up DIB section of 24 or 32 bits, or
// of one bit for a black and white file.
HBITMAP ReadBmp(TStream* Stream, Int64 Size, int& w, int& h, int& bpp, void** bits) {
  // The upper limit of 1 GiB also keeps the size within an Integer for the read below.
  if (Size < 26 || Size > (Int64(1) << 30)) throw EInvalidGraphic("Bitmap image is not valid");
  // A size beyond what the stream still holds is refused before a buffer of that size is made.
  if (Size > Stream->Size() - Stream->Position()) throw EReadError("Stream read error");
  std::vector<uint8_t> data(static_cast<size_t>(Size));
  Stream->ReadBuffer(data.data(), static_cast<Integer>(Size));
  TRasterImage img;
  if (data[0] != 'B' || data[1] != 'M' || !DecodeBMP(data.data(), data.size(), img))
    throw EInvalidGraphic("Bitmap image is not valid");
  WORD fileBpp = 32;
  // The bit count sits 14 bytes into the info header, which follows the 14-byte file header. Data
  // too short to reach it counts as 32 bits.
  if (data.size() >= 30) std::memcpy(&fileBpp, &data[28], 2);
  // Only 32-bit files (and 16-bit ones with an alpha mask) carry alpha; palette and other 16-bit
  // files become 24-bit bitmaps, so that nothing takes their empty alpha bytes for transparency.
  bpp = fileBpp == 32 || img.HasAlpha ? 32 : 24;
  // A black and white file (a mask) stays one bit a pixel.
  std::vector<RGBQUAD> table;
  if (fileBpp == 1) {
    table = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    bool mono = true;
    // A single pixel of another colour ends the one-bit case: the table is emptied and the image
    // is kept with the depth chosen above.
    for (uint32_t p : img.Pixels) mono = mono && ((p & 0xFFFFFF) == 0 || (p & 0xFFFFFF) == 0xFFFFFF);
    if (mono) bpp = 1;
    else table.clear();
  }
  w = img.Width;
  h = img.Height;
  HBITMAP bmp = NewDib(w, h, bpp, table, bits);
  if (!bmp) throw EOutOfResources("Out of system resources");
  DibInfo d;
  d.Header.biSize = sizeof(BITMAPINFOHEADER);
  d.Header.biWidth = w;
  // The decoded pixels start with the top row while the section starts with the bottom one. The
  // negative height tells GDI so, and SetDIBits turns the rows round.
  d.Header.biHeight = -h;
  d.Header.biPlanes = 1;
  d.Header.biBitCount = 32;
  SetDIBits(nullptr, bmp, 0, h, img.Pixels.data(), d.Info(), DIB_RGB_COLORS);
  return bmp;
}

void WriteBmp(TStream* Stream, HBITMAP bmp, int w, int h, int bpp) {
  (void)w, (void)h;
  TRasterImage img;
  std::vector<uint8_t> out;
  if (!ImageFromBitmap(bmp, img)) throw EInvalidGraphicOperation("Cannot write the bitmap");
  // A one-bit bitmap of other colours than black and white is written in full colour.
  if (bpp == 1)
    for (uint32_t p : img.Pixels)
      if ((p & 0xFFFFFF) != 0 && (p & 0xFFFFFF) != 0xFFFFFF) {
        bpp = 24;
        break;
      }
  // Depths of 1 and 24 bits are written as they are; bitmaps of 4 or 8 bits go out with 32.
  if (!EncodeBMP(img, bpp == 24 || bpp == 1 ? bpp : 32, out))
    throw EInvalidGraphicOperation("Cannot write the bitmap");
  Stream->WriteBuffer(out.data(), static_cast<Integer>(out.size()));
}

}  // namespace vcl_graphics_detail

using namespace vcl_graphics_detail;

VC_IMPLEMENT_CLASS(TBitmap) {
  c.Property("PixelFormat", &TBitmap::PixelFormat, &TBitmap::SetPixelFormat).Default(pfDevice);
  c.Property("TransparentMode", &TBitmap::TransparentMode, &TBitmap::SetTransparentMode).Default(tmAuto);
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(Integer AWidth, Integer AHeight) { SetSize(AWidth, AHeight); }

TBitmap::~TBitmap() {
  // The canvas context has to let go of the bitmap first, since GDI does not delete a bitmap that
  // is still selected.
  FreeCanvasDC();
  if (FHandle) DeleteObject(FHandle);
}

void TBitmap::FreeCanvasDC() {
  if (FCanvas) FCanvas->FreeContext();
}

int TBitmap::BitsPerPixel() const { return BppOf(FPixelFormat); }

// Makes sure there is a GDI bitmap wherever pixels are meant to exist: an existing one is kept,
// stored BMP bytes are decoded, and otherwise a white image of the noted size is made. With a zero
// width or height FHandle stays null.
void TBitmap::HandleNeeded() {
  if (FHandle) return;
  if (!FDormantData.empty()) {
    TMemoryStream m;
    m.WriteBuffer(FDormantData.data(), static_cast<Integer>(FDormantData.size()));
    m.SetPosition(0);
    int w, h, bpp;
    FHandle = ReadBmp(&m, m.Size(), w, h, bpp, &FBits);
    // Cleared only once decoding has succeeded; if ReadBmp throws, the stored bytes are still
    // there.
    FDormantData.clear();
    return;
  }
  if (FWidth > 0 && FHeight > 0) NewImage(FWidth, FHeight, FPixelFormat, false);
}

// Replaces the image with a white one and, with Keep, copies the part that both sizes share: from
// 100 x 50 to 80 x 60 it copies 80 x 50 and leaves the lowest 10 rows white. The new bitmap exists
// before the old one is deleted, so running out of resources leaves the old image in place.
// Callers report the change themselves.
void TBitmap::NewImage(Integer AWidth, Integer AHeight, TPixelFormat AFormat, bool Keep) {
  void* bits = nullptr;
  HBITMAP nb = nullptr;
  if (AWidth > 0 && AHeight > 0) {
    int bpp = BppOf(AFormat);
    nb = NewDib(AWidth, AHeight, bpp, DefaultTable(bpp), &bits);
    if (!nb) throw EOutOfResources("Out of system resources");
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, nb);
    RECT r{0, 0, AWidth, AHeight};
    ::FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (Keep && FHandle) {
      // The old bitmap may be selected into the canvas context, and GDI does not let it into a
      // second one at the same time.
      FreeCanvasDC();
      HDC src = CreateCompatibleDC(nullptr);
      HGDIOBJ so = SelectObject(src, FHandle);
      BitBlt(dc, 0, 0, std::min(AWidth, FWidth), std::min(AHeight, FHeight), src, 0, 0, SRCCOPY);
      SelectObject(src, so);
      DeleteDC(src);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  FreeCanvasDC();
  if (FHandle) DeleteObject(FHandle);
  FHandle = nb;
  FBits = bits;
  // A width or height of zero or less leaves no bitmap and sets both sizes to zero.
  FWidth = nb ? AWidth : 0;
  FHeight = nb ? AHeight : 0;
  FPixelFormat = AFormat;
  FDormantData.clear();
}

void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  if (AWidth == FWidth && AHeight == FHeight) return;
  HandleNeeded();
  NewImage(AWidth, AHeight, FPixelFormat, true);
  // Stored again because NewImage zeroes both sizes when either is zero. After SetSize(100, 0) the
  // width of 100 is thus still known when a height follows.
  FWidth = AWidth;
  FHeight = AHeight;
  Changed(this);
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  // These formats have no storage of their own here and become 32-bit, before the comparison, so
  // that asking again for one of them changes nothing.
  if (Value == pfCustom || Value == pf15bit || Value == pf16bit) Value = pf32bit;
  if (Value == FPixelFormat) return;
  HandleNeeded();
  if (FHandle)
    NewImage(FWidth, FHeight, Value, true);
  else
    FPixelFormat = Value;
  Changed(this);
}

void TBitmap::SetMonochrome(bool Value) {
  if (Value != Monochrome()) SetPixelFormat(Value ? pf1bit : pfDevice);
}

HBITMAP TBitmap::Handle() {
  HandleNeeded();
  return FHandle;
}

void TBitmap::SetHandle(HBITMAP Value) {
  if (Value == FHandle) return;
  // The bitmap takes over Value and will delete it; the previous handle goes now, once the canvas
  // has released it.
  FreeCanvasDC();
  if (FHandle) DeleteObject(FHandle);
  FHandle = Value;
  FBits = nullptr;
  FDormantData.clear();
  FWidth = FHeight = 0;
  if (Value) {
    DIBSECTION ds{};
    // GetObject fills the whole DIBSECTION only for a DIB section. For other bitmaps it returns
    // the size of the plain BITMAP part, and the format is then noted as pfDevice.
    int n = GetObject(Value, sizeof(ds), &ds);
    if (n >= int(sizeof(BITMAP))) {
      FWidth = ds.dsBm.bmWidth;
      FHeight = ds.dsBm.bmHeight;
      FBits = ds.dsBm.bmBits;
      FPixelFormat = n == int(sizeof(DIBSECTION)) ? FormatOfBpp(ds.dsBmih.biBitCount) : pfDevice;
    }
  }
  Changed(this);
}

HBITMAP TBitmap::ReleaseHandle() {
  // Makes the handle first if the image exists only as stored bytes or as a size. Afterwards the
  // caller owns the bitmap and must delete it, and this object is empty.
  HandleNeeded();
  FreeCanvasDC();
  HBITMAP h = FHandle;
  FHandle = nullptr;
  FBits = nullptr;
  FWidth = FHeight = 0;
  return h;
}

void* TBitmap::ScanLine(Integer Row) {
  HandleNeeded();
  if (Row < 0 || Row >= FHeight || !FHandle) throw EInvalidGraphicOperation("Scan line index out of range");
  // The canvas lets go of the bitmap, so that the rows hold its last drawing and what is written
  // into them is what the canvas sees next.
  FreeCanvasDC();
  // GDI may still hold back drawing calls in a batch; they must reach the memory before it is read
  // or written directly.
  GdiFlush();
  DIBSECTION ds{};
  GetObject(FHandle, sizeof(ds), &ds);
  FBits = ds.dsBm.bmBits;
  int stride = StrideOf(FWidth, BitsPerPixel());
  // Bottom-up sections keep row 0 last in memory; top-down ones (negative height) first.
  size_t line = ds.dsBmih.biHeight < 0 ? size_t(Row) : size_t(FHeight - 1 - Row);
  return static_cast<Byte*>(FBits) + line * stride;
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) {
    // The canvas object is made on first request and then kept, while its device context comes and
    // goes through CreateHandle and FreeContext.
    FCanvas = std::make_unique<TBitmapCanvas>(this);
    // What is drawn on the canvas changes the bitmap: copies made from it are out of date.
    FCanvas->SetOnChange(TNotifyEvent([this](TObject*) { Changed(this); }));
  }
  return FCanvas.get();
}

void TBitmapCanvas::CreateHandle() {
  FBitmap->HandleNeeded();
  FDC = CreateCompatibleDC(nullptr);
  // An empty bitmap still gets a device context, just with nothing of its own selected. The bitmap
  // that was in there is remembered, because FreeContext has to put it back.
  if (FBitmap->FHandle) FOldBitmap = SelectObject(FDC, FBitmap->FHandle);
  SetHandle(FDC);
}

void TBitmapCanvas::FreeContext() {
  if (!FDC) return;
  // The order matters. SetHandle takes the tools out and saves the pen position while the context
  // still exists; then the old bitmap goes back in, which frees ours for other uses; only then may
  // the context be deleted. The next drawing call makes a new one.
  SetHandle(nullptr);
  if (FOldBitmap) SelectObject(FDC, FOldBitmap);
  DeleteDC(FDC);
  FDC = nullptr;
  FOldBitmap = nullptr;
}

TColor TBitmap::TransparentColor() {
  // A fixed mode with clDefault as its colour counts as automatic.
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (Empty()) return clDefault;
  // The bottom-left pixel decides.
  return static_cast<TColor>(Canvas()->Pixels(0, FHeight - 1) & 0xFFFFFF);
}

void TBitmap::SetTransparentColor(TColor Value) {
  if (Value == FTransparentColor) return;
  FTransparentColor = Value;
  // The mode follows from the colour: clDefault means automatic, any other value fixed.
  // SetTransparentMode goes through here so that the two fields agree.
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  // Switching to fixed stores the colour that the automatic rule finds at this moment, so later
  // drawing on the corner pixel no longer changes it.
  if (Value == tmAuto)
    SetTransparentColor(clDefault);
  else
    SetTransparentColor(TransparentColor());
}

void TBitmap::Dormant() {
  if (!FHandle) return;
  TMemoryStream m;
  // Encoding comes before the handle is deleted, so an exception here leaves the image as it was.
  // Width and height stay known, and HandleNeeded decodes the bytes when the pixels are next
  // wanted.
  WriteBmp(&m, FHandle, FWidth, FHeight, BitsPerPixel());
  FreeCanvasDC();
  DeleteObject(FHandle);
  FHandle = nullptr;
  FBits = nullptr;
  FDormantData.assign(static_cast<Byte*>(m.Memory()), static_cast<Byte*>(m.Memory()) + m.Size());
}

void TBitmap::FreeImage() { HandleNeeded(); }

void TBitmap::Mask(TColor TransparentColor) {
  if (Empty()) return;
  HandleNeeded();
  // Pixels of this colour turn white and the others black, which replaces the picture by its own
  // mask. The pixel format stays the same.
  COLORREF key = ColorToRGB(TransparentColor) & 0xFFFFFF;
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x)
      SetPixelV(dc, x, y, (GetPixel(dc, x, y) & 0xFFFFFF) == key ? RGB(255, 255, 255) : RGB(0, 0, 0));
  Changed(this);
}

void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    NewImage(0, 0, FPixelFormat, false);
    Changed(this);
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    if (b == this) return;
    // The pixels travel as a BMP in memory, so the two bitmaps share no handle. A dormant source
    // hands over its stored bytes and need not make a GDI bitmap for it.
    TMemoryStream m;
    if (!b->Empty()) {
      b->SaveToStream(&m);
      m.SetPosition(0);
      LoadFromStream(&m);
    } else {
      NewImage(0, 0, b->FPixelFormat, false);
    }
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    SetTransparent(b->Transparent());
    Changed(this);
    return;
  }
  // Other graphics convert themselves (TGraphic::AssignTo draws them).
  TGraphic::Assign(Source);
}

void TBitmap::LoadFromStream(TStream* Stream) {
  // All that is left in the stream counts as one BMP file. ReadData serves streams where other
  // data follows.
  Int64 size = Stream->Size() - Stream->Position();
  int w, h, bpp;
  void* bits;
  // The new image is read completely before the old one is dropped, so a bad file throws and
  // leaves the bitmap unchanged.
  HBITMAP b = ReadBmp(Stream, size, w, h, bpp, &bits);
  FreeCanvasDC();
  if (FHandle) DeleteObject(FHandle);
  FHandle = b;
  FBits = bits;
  FWidth = w;
  FHeight = h;
  FPixelFormat = FormatOfBpp(bpp);
  FDormantData.clear();
  Changed(this);
}

void TBitmap::SaveToStream(TStream* Stream) {
  if (Empty()) return;
  // A dormant image is already in file form, so its bytes go out without waking it.
  if (!FDormantData.empty() && !FHandle) {
    Stream->WriteBuffer(FDormantData.data(), static_cast<Integer>(FDormantData.size()));
    return;
  }
  HandleNeeded();
  FreeCanvasDC();  // the canvas DC holds the pixels' last drawing
  WriteBmp(Stream, FHandle, FWidth, FHeight, BitsPerPixel());
}

void TBitmap::LoadFromResourceName(const String& ResName) {
  TResourceStream s(nullptr, ResName, "BITMAP");
  LoadFromStream(&s);
}

void TBitmap::ReadData(TStream* Stream) {
  Integer size = 0;
  // The layout data is a 4-byte length followed by a BMP file of that length; a length of zero or
  // less stands for an empty bitmap.
  Stream->ReadBuffer(&size, 4);
  if (size <= 0) {
    NewImage(0, 0, FPixelFormat, false);
    Changed(this);
    return;
  }
  Int64 start = Stream->Position();
  int w, h, bpp;
  void* bits;
  HBITMAP b = ReadBmp(Stream, size, w, h, bpp, &bits);
  // Puts the stream right behind the stated length, whatever was consumed, so that the next reader
  // starts in the right place.
  Stream->SetPosition(start + size);
  FreeCanvasDC();
  if (FHandle) DeleteObject(FHandle);
  FHandle = b;
  FBits = bits;
  FWidth = w;
  FHeight = h;
  FPixelFormat = FormatOfBpp(bpp);
  Changed(this);
}

void TBitmap::WriteData(TStream* Stream) {
  // Collected in memory first, because the length has to be written ahead of the data. An empty
  // bitmap yields a length of 0 and nothing more.
  TMemoryStream m;
  SaveToStream(&m);
  Integer size = static_cast<Integer>(m.Size());
  Stream->WriteBuffer(&size, 4);
  if (size) Stream->WriteBuffer(m.Memory(), size);
}

void TBitmap::Changed(TObject* Sender) { TGraphic::Changed(Sender); }

void DrawTransparentBitmap(HDC DC, const TRect& Dest, HDC SrcDC, const TRect& Src, COLORREF Transparent) {
  TransparentBlt(DC, Dest.left, Dest.top, Dest.right - Dest.left, Dest.bottom - Dest.top, SrcDC, Src.left, Src.top,
                 Src.right - Src.left, Src.bottom - Src.top, Transparent & 0xFFFFFF);
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty()) return;
  HDC src = Canvas()->Handle();
  HDC dst = ACanvas->Handle();
  if (Transparent()) {
    DrawTransparentBitmap(dst, Rect, src, TRect{0, 0, FWidth, FHeight}, ColorToRGB(TransparentColor()));
  } else {
    // When shrinking, surplus rows and columns are dropped without mixing their colours.
    SetStretchBltMode(dst, COLORONCOLOR);
    StretchBlt(dst, Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top, src, 0, 0, FWidth, FHeight,
               ACanvas->CopyMode());
  }
}

// ---------------------------------------------------------------------------------------------
// TIcon: ICO files with 32-bit, 24-bit or palette images and an AND mask.

VC_IMPLEMENT_CLASS(TIcon) {}

TIcon::~TIcon() {
  if (FHandle) DestroyIcon(FHandle);
}

void TIcon::Assign(TPersistent* Source) {
  if (auto* i = dynamic_cast<TIcon*>(Source)) {
    if (i == this) return;
    if (FHandle) DestroyIcon(FHandle);
    // Each TIcon destroys its own handle, so the copy needs a separate one.
    FHandle = i->FHandle ? CopyIcon(i->FHandle) : nullptr;
    FData = i->FData;
    FWidth = i->FWidth;
    FHeight = i->FHeight;
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

void TIcon::SetWidth(Integer Value) {
  // The size belongs to the loaded image; it can be set only as long as there is neither a handle
  // nor file data.
  if (FHandle || !FData.empty()) throw EInvalidGraphicOperation("Cannot change the size of an icon");
  FWidth = Value;
}

void TIcon::SetHeight(Integer Value) {
  if (FHandle || !FData.empty()) throw EInvalidGraphicOperation("Cannot change the size of an icon");
  FHeight = Value;
}

HICON TIcon::Handle() {
  // Builds the handle from the file bytes on first use; with neither of them the result is null.
  if (!FHandle && !FData.empty()) NewIconFromData();
  return FHandle;
}

void TIcon::SetHandle(HICON Value) {
  // The icon takes over Value. The stored file bytes go as well, because they describe the
  // previous image and SaveToStream would prefer them.
  if (FHandle && FHandle != Value) DestroyIcon(FHandle);
  FHandle = Value;
  FData.clear();
  FWidth = FHeight = 0;
  ICONINFO ii{};
  if (Value && GetIconInfo(Value, &ii)) {
    BITMAP bm{};
    if (GetObject(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof(bm), &bm)) {
      FWidth = bm.bmWidth;
      // An icon without a colour bitmap stacks two masks in one, so a bitmap of 32 x 64 means an
      // icon 32 high.
      FHeight = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
    }
    // GetIconInfo hands out copies of both bitmaps, which the caller has to delete.
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
  }
  Changed(this);
}

HICON TIcon::ReleaseHandle() {
  // Goes through Handle so that an icon known only by its file bytes is built first. The caller
  // then has to destroy it.
  HICON h = Handle();
  FHandle = nullptr;
  FData.clear();
  FWidth = FHeight = 0;
  return h;
}

namespace vcl_graphics_detail {

#pragma pack(push, 2)
// Written to the file as it lies in memory, so order and packing of the fields are fixed: four
// bytes, two words and two double words make the 16 bytes of a directory entry.
struct IconDirEntry {
  BYTE Width, Height, ColorCount, Reserved;
  WORD Planes, BitCount;
  DWORD BytesInRes, ImageOffset;
};
#pragma pack(pop)

}  // namespace vcl_graphics_detail

void TIcon::NewIconFromData() {
  FHandle = CreateIconFromFile(FData.data(), FData.size(), 0, 0);
  // Thrown before any size is changed; LoadFromStream relies on this when it puts back the old
  // handle and data.
  if (!FHandle) throw EInvalidGraphic("Icon image is not valid");
  ICONINFO ii{};
  if (GetIconInfo(FHandle, &ii)) {
    BITMAP bm{};
    GetObject(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof(bm), &bm);
    FWidth = bm.bmWidth;
    FHeight = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
  }
}

void TIcon::LoadFromStream(TStream* Stream) {
  Int64 size = Stream->Size() - Stream->Position();
  // Fewer than 6 bytes cannot hold the file header, and anything above 64 MiB is refused before
  // memory is taken for it.
  if (size < 6 || size > (64 << 20)) throw EInvalidGraphic("Icon image is not valid");
  std::vector<Byte> data(static_cast<size_t>(size));
  Stream->ReadBuffer(data.data(), static_cast<Integer>(size));
  // The old handle and bytes are set aside while the new ones are tried. On failure they are put
  // back and the exception goes on; on success the old handle is destroyed.
  HICON old = FHandle;
  std::vector<Byte> oldData = std::move(FData);
  FHandle = nullptr;
  FData = std::move(data);
  try {
    NewIconFromData();
  } catch (...) {
    FHandle = old;
    FData = std::move(oldData);
    throw;
  }
  if (old) DestroyIcon(old);
  Changed(this);
}

void TIcon::SaveToStream(TStream* Stream) {
  // An icon that came from a file is written back byte for byte, with all the images the file held
  // and not only the one in use.
  if (!FData.empty()) {
    Stream->WriteBuffer(FData.data(), static_cast<Integer>(FData.size()));
    return;
  }
  HICON h = Handle();
  if (!h) return;
  // Writes the icon as one 32-bit image with its AND mask.
  ICONINFO ii{};
  if (!GetIconInfo(h, &ii)) return;
  int w = FWidth, hh = FHeight;
  std::vector<uint32_t> color(size_t(w) * hh), mask(size_t(w) * hh);
  DibInfo d;
  d.Header.biSize = sizeof(BITMAPINFOHEADER);
  d.Header.biWidth = w;
  // A positive height asks for the rows from the bottom up, the order in which the file stores
  // them, so they need no turning.
  d.Header.biHeight = hh;
  d.Header.biPlanes = 1;
  d.Header.biBitCount = 32;
  if (ii.hbmColor) GetDIBits(nullptr, ii.hbmColor, 0, hh, color.data(), const_cast<BITMAPINFO*>(d.Info()), DIB_RGB_COLORS);
  if (ii.hbmMask) GetDIBits(nullptr, ii.hbmMask, 0, hh, mask.data(), const_cast<BITMAPINFO*>(d.Info()), DIB_RGB_COLORS);
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  int andStride = StrideOf(w, 1);
  std::vector<Byte> andBits(size_t(andStride) * hh, 0);
  bool hasAlpha = false;
  // A single pixel with a nonzero top byte is enough for the colour bitmap to count as having
  // alpha.
  for (uint32_t px : color) hasAlpha = hasAlpha || (px >> 24) != 0;
  for (int y = 0; y < hh; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t& px = color[size_t(y) * w + x];
      // Without alpha in the colour bitmap, the mask (white: transparent) decides.
      if (!hasAlpha) px = (mask[size_t(y) * w + x] & 0xFFFFFF) ? 0 : (px | 0xFF000000u);
      uint32_t a = px >> 24;
      if (a && a < 255) {  // back to straight alpha for the file
        // Divides the alpha back out, rounded and capped at 255: at alpha 128 a stored 64 becomes
        // (64 * 255 + 64) / 128 = 128.
        auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
        px = a << 24 | un((px >> 16) & 0xFF) << 16 | un((px >> 8) & 0xFF) << 8 | un(px & 0xFF);
      }
      // The leftmost pixel is the highest bit: pixel 10 lies in byte 1 as 0x20. Only fully
      // transparent pixels are marked.
      if (a == 0) andBits[size_t(y) * andStride + x / 8] |= Byte(0x80 >> (x % 8));
    }
  BITMAPINFOHEADER bh = d.Header;
  // In an icon file this height covers the colour image and the mask together, so a 32-pixel icon
  // states 64.
  bh.biHeight = hh * 2;
  // For 32 x 32 that is 4096 bytes of colour and 32 rows of 4 mask bytes, 4224 in total.
  bh.biSizeImage = DWORD(color.size() * 4 + andBits.size());
  WORD hdr[3] = {0, 1, 1};
  // Width and height have one byte each, and the format writes 256 as 0. The image follows
  // directly after the 6-byte header and this single entry, at offset 22.
  IconDirEntry e{BYTE(w >= 256 ? 0 : w), BYTE(hh >= 256 ? 0 : hh), 0, 0, 1, 32, DWORD(sizeof(bh) + bh.biSizeImage),
                 DWORD(6 + sizeof(IconDirEntry))};
  Stream->WriteBuffer(hdr, 6);
  Stream->WriteBuffer(&e, sizeof(e));
  Stream->WriteBuffer(&bh, sizeof(bh));
  Stream->WriteBuffer(color.data(), static_cast<Integer>(color.size() * 4));
  Stream->WriteBuffer(andBits.data(), static_cast<Integer>(andBits.size()));
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect) {
  HICON h = Handle();
  if (!h) return;
  DrawIconEx(ACanvas->Handle(), Rect.left, Rect.top, h, Rect.right - Rect.left, Rect.bottom - Rect.top, 0, nullptr,
             DI_NORMAL);
}

// ---------------------------------------------------------------------------------------------
// TJPEGImage

VC_IMPLEMENT_CLASS(TJPEGImage) {}

TJPEGImage::TJPEGImage() : FBitmap(std::make_unique<TBitmap>()) {}
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::Assign(TPersistent* Source) {
  if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
    FData = j->FData;
    FQuality = j->FQuality;
    FBitmap->Assign(j->FBitmap.get());
    Changed(this);
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    // The JPEG bytes belong to the previous picture. Without them, SaveToStream encodes the new
    // bitmap at the current quality.
    FData.clear();
    FBitmap->Assign(b);
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

void TJPEGImage::SetWidth(Integer) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }
void TJPEGImage::SetHeight(Integer) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }

void TJPEGImage::LoadFromStream(TStream* Stream) {
  Int64 size = Stream->Size() - Stream->Position();
  if (size <= 0 || size > (Int64(1) << 30)) throw EInvalidGraphic("JPEG error #53");
  std::vector<Byte> data(static_cast<size_t>(size));
  Stream->ReadBuffer(data.data(), static_cast<Integer>(size));
  TRasterImage img;
  // Decoding is tried before anything is replaced, so a bad file leaves the old image in place.
  if (!DecodeJPEG(data.data(), data.size(), img)) throw EInvalidGraphic("JPEG error #53");
  FBitmap->SetHandle(CreateBitmapFromImage(img));
  // The original bytes are kept so that saving writes them again and loses no quality through a
  // second encoding.
  FData = std::move(data);
  Changed(this);
}

void TJPEGImage::SaveToStream(TStream* Stream) {
  // Encodes only when there are no bytes yet, and keeps the result, so a second save of the same
  // picture writes the same data.
  if (FData.empty() && !FBitmap->Empty()) {
    TRasterImage img;
    std::vector<uint8_t> out;
    if (!ImageFromBitmap(FBitmap->Handle(), img) || !EncodeJPEG(img, FQuality, out))
      throw EInvalidGraphicOperation("JPEG error #52");
    FData.assign(out.begin(), out.end());
  }
  if (!FData.empty()) Stream->WriteBuffer(FData.data(), static_cast<Integer>(FData.size()));
}

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect) { FBitmap->Draw(ACanvas, Rect); }

// ---------------------------------------------------------------------------------------------
// TPicture and the format registry

namespace vcl_graphics_detail {

struct FileFormat {
  String Extension;
  String Description;
  TGraphicClass Class;
};

std::vector<FileFormat>& Formats() {
  // Built on the first call, so a format can also be registered during program start, before the
  // other globals are set up.
  static std::vector<FileFormat> formats{{"bmp", "Bitmaps", TBitmap::StaticClass()},
                                         {"ico", "Icons", TIcon::StaticClass()},
                                         {"jpg", "JPEG Image File", TJPEGImage::StaticClass()},
                                         {"jpeg", "JPEG Image File", TJPEGImage::StaticClass()}};
  return formats;
}

}  // namespace vcl_graphics_detail

TGraphic* NewGraphic(TGraphicClass AClass) {
  // The caller owns the new graphic. A null class, one without a factory, or one that makes
  // something other than a graphic ends in an exception, and in the last case the object is
  // deleted first.
  if (!AClass || !AClass->NewPersistent) throw EInvalidGraphic("Unknown picture format");
  TPersistent* p = AClass->NewPersistent();
  auto* g = dynamic_cast<TGraphic*>(p);
  if (!g) {
    delete p;
    throw EInvalidGraphic("Unknown picture format");
  }
  return g;
}

VC_IMPLEMENT_CLASS(TPicture) {}

TPicture::~TPicture() { delete FGraphic; }

void TPicture::RegisterFileFormat(const String& AExtension, const String& ADescription, TGraphicClass AGraphicClass) {
  auto& f = Formats();
  // Extensions are compared in lower case. They must be given without a dot, since only
  // ClassOfExtension strips one; registering an extension again replaces its entry.
  String ext = LowerCase(AExtension);
  for (auto& e : f)
    if (e.Extension == ext) {
      e = {ext, ADescription, AGraphicClass};
      return;
    }
  f.push_back({ext, ADescription, AGraphicClass});
}

void TPicture::UnregisterGraphicClass(TGraphicClass AClass) {
  auto& f = Formats();
  // Removes all the extensions of exactly this class; classes derived from it stay.
  f.erase(std::remove_if(f.begin(), f.end(), [&](const FileFormat& e) { return e.Class == AClass; }), f.end());
}

TGraphicClass TPicture::ClassOfExtension(const String& AExtension) {
  String ext = LowerCase(AExtension);
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  for (auto& e : Formats())
    if (e.Extension == ext) return e.Class;
  return nullptr;
}

bool TPicture::SupportsExtension(const String& AExtension) { return ClassOfExtension(AExtension) != nullptr; }

String TPicture::GraphicFilter(TGraphicClass GraphicClass) {
  String all, list;
  int n = 0;
  for (auto& e : Formats()) {
    // Without a class all formats are listed, otherwise that class and those derived from it.
    if (GraphicClass && !e.Class->InheritsFrom(GraphicClass)) continue;
    String mask = "*." + e.Extension;
    all += (n ? ";" : "") + mask;
    list += "|" + e.Description + " (" + mask + ")|" + mask;
    ++n;
  }
  // With the built-in formats and TJPEGImage this gives an entry "All (*.jpg;*.jpeg)|*.jpg;*.jpeg"
  // followed by one for each extension.
  if (n > 1) return "All (" + all + ")|" + all + list;
  // Each entry begins with a bar, so a lone one loses its first character: "Bitmaps
  // (*.bmp)|*.bmp".
  return list.empty() ? String() : list.substr(1);
}

void TPicture::SetGraphic(TGraphic* Value) {
  if (!Value) {
    delete FGraphic;
    FGraphic = nullptr;
    Changed(this);
    return;
  }
  // The picture keeps a copy and the caller keeps Value. The copy is finished before the old
  // graphic is deleted, so a failed Assign changes nothing, and Value may even be the graphic held
  // now.
  TGraphic* g = NewGraphic(Value->ClassType());
  try {
    g->Assign(Value);
  } catch (...) {
    delete g;
    throw;
  }
  delete FGraphic;
  FGraphic = g;
  FGraphic->SetOnChange(TNotifyEvent(this, &TPicture::Changed));
  Changed(this);
}

void TPicture::ForceType(TGraphicClass AClass) {
  // A graphic of the wanted class stays as it is. Any other is replaced by a new empty one and not
  // converted, so asking a picture that holds an icon for Bitmap loses the icon.
  if (FGraphic && FGraphic->ClassType()->InheritsFrom(AClass)) return;
  TGraphic* g = NewGraphic(AClass);
  delete FGraphic;
  FGraphic = g;
  FGraphic->SetOnChange(TNotifyEvent(this, &TPicture::Changed));
  Changed(this);
}

TBitmap* TPicture::Bitmap() {
  ForceType(TBitmap::StaticClass());
  return static_cast<TBitmap*>(FGraphic);
}

TIcon* TPicture::Icon() {
  ForceType(TIcon::StaticClass());
  return static_cast<TIcon*>(FGraphic);
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
    // Copies the other picture's graphic; if it has none, this picture becomes empty.
    SetGraphic(p->FGraphic);
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
  } else {
    TPersistent::Assign(Source);
  }
}

void TPicture::LoadFromFile(const String& FileName) {
  String ext = ExtractFileExt(FileName);
  TGraphicClass cls = ClassOfExtension(ext);
  // The extension alone chooses the class; the contents are not looked at before loading.
  if (!cls) throw EInvalidGraphic(Format("Unknown picture file extension (%s)", ext.c_str()));
  std::unique_ptr<TGraphic> g(NewGraphic(cls));
  // Loads into a separate graphic, so that an error leaves the current picture in place and the
  // unfinished graphic is freed.
  g->LoadFromFile(FileName);
  delete FGraphic;
  FGraphic = g.release();
  // The handler belongs to the graphic, so each replacement has to connect it again or later
  // changes would no longer reach the picture.
  FGraphic->SetOnChange(TNotifyEvent(this, &TPicture::Changed));
  Changed(this);
}

void TPicture::SaveToFile(const String& FileName) {
  if (FGraphic) FGraphic->SaveToFile(FileName);
}

void TPicture::Changed(TObject*) {
  if (FOnChange.Assigned()) FOnChange(this);
}

// Layout data: the class name as a short string, then the graphic's own data.
void TPicture::ReadData(TStream* Stream) {
  // One byte of length, then that many characters without a terminator.
  Byte len = 0;
  Stream->ReadBuffer(&len, 1);
  String name(len, '\0');
  if (len) Stream->ReadBuffer(name.data(), len);
  TGraphicClass cls = nullptr;
  for (auto& e : Formats())
    if (SameText(e.Class->ClassName, name)) cls = e.Class;
  // Registered formats are searched first; GetClass finds graphic classes that have no file
  // extension.
  if (!cls) cls = GetClass(name);
  if (!cls) throw EInvalidGraphic(Format("Unknown picture format (%s)", name.c_str()));
  std::unique_ptr<TGraphic> g(NewGraphic(cls));
  // The new graphic must read exactly the data that its class wrote, as no overall length is
  // stored here.
  g->ReadData(Stream);
  delete FGraphic;
  FGraphic = g.release();
  FGraphic->SetOnChange(TNotifyEvent(this, &TPicture::Changed));
  Changed(this);
}

void TPicture::WriteData(TStream* Stream) {
  String name = FGraphic ? FGraphic->ClassType()->ClassName : String();
  // The length has one byte, so a class name must fit into 255 characters. Without a graphic a
  // single zero byte is written.
  Byte len = static_cast<Byte>(name.size());
  Stream->WriteBuffer(&len, 1);
  if (len) Stream->WriteBuffer(name.data(), len);
  if (FGraphic) FGraphic->WriteData(Stream);
}

void TPicture::DefineProperties(TFiler& Filer) {
  Filer.DefineBinaryProperty(
      "Data", [this](TStream& s) { ReadData(&s); }, [this](TStream& s) { WriteData(&s); },
      FGraphic && !FGraphic->Empty());
}

TBitmap* AllocPatternBitmap(TColor BkColor, TColor FgColor) {
  struct TPattern {
    TColor Bk, Fg;
    std::unique_ptr<TBitmap> Bitmap;
  };
  static std::mutex lock;
  static auto* patterns = new std::vector<TPattern>;  // lives as long as the program
  // Held through search and creation, so that two threads asking for the same pair of colours get
  // one bitmap. The cache owns it, and callers must not delete it.
  std::lock_guard<std::mutex> g(lock);
  for (TPattern& p : *patterns)
    if (p.Bk == BkColor && p.Fg == FgColor) return p.Bitmap.get();
  auto bitmap = std::make_unique<TBitmap>(8, 8);
  // A checkerboard: (0, 0) gets the background colour, (1, 0) and (0, 1) the foreground colour.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) bitmap->Canvas()->SetPixels(x, y, (x + y) % 2 ? FgColor : BkColor);
  // The vector may move its entries as it grows, but the bitmaps stay where they are, so pointers
  // given out earlier remain good.
  patterns->push_back(TPattern{BkColor, FgColor, std::move(bitmap)});
  return patterns->back().Bitmap.get();
}

void InitializeGraphics() {
  vcl_graphics_detail::RegisterColorConsts();
  // Makes the classes known by name; TPicture::ReadData uses GetClass to turn a stored name back
  // into a class.
  RegisterClasses({TBitmap::StaticClass(), TIcon::StaticClass(), TJPEGImage::StaticClass(), TFont::StaticClass(), TPen::StaticClass(),
                   TBrush::StaticClass(), TPicture::StaticClass()});
}
