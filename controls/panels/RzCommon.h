// Shared routines of the panels, tabs and buttons family: colour arithmetic on a 0..240
// hue/saturation/lightness scale, the desktop colour scheme, small font and text helpers, the
// border and frame painters, and the frame controller that gives many controls one look.
#pragma once

#include "Controls.h"
#include "IniFiles.h"
#include "StdCtrls.h"

class TReader;

// ---------------------------------------------------------------------------------------------
// Enumerations

enum TRzGradientColorStyle { gcsSystem, gcsMSOffice, gcsCustom };
VC_ENUM_NAMES(TRzGradientColorStyle, "gcsSystem", "gcsMSOffice", "gcsCustom")
enum TRzVisualStyle { vsClassic, vsWinXP, vsGradient };
VC_ENUM_NAMES(TRzVisualStyle, "vsClassic", "vsWinXP", "vsGradient")
enum TRzHotTrackColorType { htctComplement, htctActual };
VC_ENUM_NAMES(TRzHotTrackColorType, "htctComplement", "htctActual")
enum TRzButtonHotTrackStyle { htsInterior, htsFrame };
VC_ENUM_NAMES(TRzButtonHotTrackStyle, "htsInterior", "htsFrame")
enum TOrientation { orHorizontal, orVertical };
VC_ENUM_NAMES(TOrientation, "orHorizontal", "orVertical")
enum TAlignmentVertical { avTop, avCenter, avBottom };
VC_ENUM_NAMES(TAlignmentVertical, "avTop", "avCenter", "avBottom")
enum TTextStyle { tsNormal, tsRaised, tsRecessed, tsShadow };
VC_ENUM_NAMES(TTextStyle, "tsNormal", "tsRaised", "tsRecessed", "tsShadow")

enum TSide { sdLeft, sdTop, sdRight, sdBottom };
VC_ENUM_NAMES(TSide, "sdLeft", "sdTop", "sdRight", "sdBottom")
using TSides = Set<TSide, 4>;
inline constexpr TSides sdAllSides{sdLeft, sdTop, sdRight, sdBottom};

enum TFrameStyleEx {
  fsNone, fsFlat, fsGroove, fsBump, fsLowered, fsButtonDown, fsRaised, fsButtonUp, fsStatus, fsPopup, fsFlatBold,
  fsFlatRounded
};
VC_ENUM_NAMES(TFrameStyleEx, "fsNone", "fsFlat", "fsGroove", "fsBump", "fsLowered", "fsButtonDown", "fsRaised",
              "fsButtonUp", "fsStatus", "fsPopup", "fsFlatBold", "fsFlatRounded")
// Published frame properties hold fsNone .. fsFlatBold.
using TFrameStyle = TFrameStyleEx;
enum TFramingPreference { fpCustomFraming, fpXPThemes };
VC_ENUM_NAMES(TFramingPreference, "fpCustomFraming", "fpXPThemes")

// taLeftJustify or taRightJustify.
using TLeftRight = TAlignment;

// Gradient shapes (the gradient routines live in RzGrafx).
enum TGradientDirection {
  gdDiagonalUp, gdDiagonalDown, gdHorizontalEnd, gdHorizontalCenter, gdHorizontalBox, gdVerticalEnd,
  gdVerticalCenter, gdVerticalBox, gdSquareBox, gdBigSquareBox
};
VC_ENUM_NAMES(TGradientDirection, "gdDiagonalUp", "gdDiagonalDown", "gdHorizontalEnd", "gdHorizontalCenter",
              "gdHorizontalBox", "gdVerticalEnd", "gdVerticalCenter", "gdVerticalBox", "gdSquareBox",
              "gdBigSquareBox")

// ---------------------------------------------------------------------------------------------
// Colour arithmetic and desktop scheme

// 0 the default scheme (or any other), 1 olive, 2 silver; read at start-up and on theme change.
extern Byte CurrentXPColorScheme;
// The screen is not palette-based.
extern bool ScreenFullColorFlag;

void DecomposeColorHsl(TColor Color, Byte& Hue, Byte& Saturation, Byte& Lightness);
Byte HueOfColor(TColor Color);
TColor ComposeColorHsl(Byte Hue, Byte Saturation, Byte Lightness);
TColor DarkenColor(TColor Color, Byte Amount);
TColor LightenColor(TColor Color, Byte Amount);
// Negative darkens, positive lightens, 0 answers the colour as given.
TColor ShiftColorLightness(TColor Color, Integer Amount);
// WeightA / 255 of A and the rest of B.
TColor MixColors(TColor A, TColor B, Byte WeightA);
bool ColorsLookAlike(TColor A, TColor B);
TColor OppositeHueColor(TColor Color, Byte Lightness);
TColor ThemePartColor(Integer Kind);
Byte ReadXPColorScheme();
void SchemeGradientPair(TRzGradientColorStyle Style, TColor& Start, TColor& Stop);
void SchemeGroupColors(TRzGradientColorStyle Style, TColor& Stop, TColor& Start, TColor& Frame);
bool ScreenHasFullColor();

// ---------------------------------------------------------------------------------------------
// Rectangles, fonts and texts

TRect RectCenteredIn(const TRect& R, Integer Width, Integer Height);
HFONT CreateRotatedFont(TFont* Font, Integer Angle);
bool FontIsTrueType(TFont* Font);
Integer EditHeightForFont(TFont* Font);
// "&File" gives "File", "a&&b" gives "a&b"; the last character is always kept.
String StripAccelerators(const String& Text);
inline Integer SmallerOf(Integer A, Integer B) { return A < B ? A : B; }
inline Integer LargerOf(Integer A, Integer B) { return A > B ? A : B; }

// ---------------------------------------------------------------------------------------------
// Borders and frames. Each routine that takes border space answers the rectangle inside it.

TRect PaintEdgeLines(TCanvas* Canvas, TRect R, TColor TopLeft, TColor BottomRight, TSides Sides);
TRect PaintBevelRings(TCanvas* Canvas, TRect R, TColor TopLeft, TColor BottomRight, TSides Sides, Integer Count);
TRect PaintSunkenRaisedEdge(TCanvas* Canvas, TRect R, bool Lowered, TSides Sides);
TRect PaintButtonEdge(TCanvas* Canvas, TRect R, bool Down, TSides Sides);
TRect PaintTintedButtonEdge(TCanvas* Canvas, TRect R, TColor Face, bool Down, TSides Sides);
TRect PaintStyleFrameSides(TCanvas* Canvas, TRect R, TFrameStyleEx Style, TSides Sides);
inline TRect PaintStyleFrame(TCanvas* Canvas, TRect R, TFrameStyleEx Style) {
  return PaintStyleFrameSides(Canvas, R, Style, sdAllSides);
}
TRect PaintTintedFrameSides(TCanvas* Canvas, TRect R, TColor Face, TFrameStyleEx Style, TSides Sides);
inline TRect PaintTintedFrame(TCanvas* Canvas, TRect R, TColor Face, TFrameStyleEx Style) {
  return PaintTintedFrameSides(Canvas, R, Face, Style, sdAllSides);
}
TRect PaintBoxOutline(TCanvas* Canvas, TRect R, TColor Color);
TRect PaintDottedFocusFrame(TCanvas* Canvas, TRect R);
TRect PaintRoundedOutline(TCanvas* Canvas, TRect R, TColor Color, TSides Sides);

struct TInnerOuterFrame {
  TFrameStyleEx Outer = fsRaised, Inner = fsNone;
  Integer BorderWidth = 0;
  TSides Sides = sdAllSides;
  Integer BevelWidth = 1;
  TColor BorderColor = clBtnFace, BorderHighlight = clBtnHighlight, BorderShadow = clBtnShadow;
  TColor FlatColor = clBtnShadow;
  Integer FlatColorAdjustment = 30;
  TColor ControlColor = clBtnFace, ParentColor = clBtnFace;
  bool Transparent = false;
  bool SoftInner = false;
};
TRect PaintInnerOuterFrame(TCanvas* Canvas, TRect R, const TInnerOuterFrame& F);

void PaintEditFrame(TCanvas* Canvas, Integer Width, Integer Height, TFrameStyle Style, TColor ControlColor,
                    TColor FrameColor, TSides Sides, bool KeepOldRing);
void InvalidateNonClientFrame(HWND Handle, const TRect& R);
void InvalidateTransparentChildren(TWinControl* Container);
void PaintDropDownArrow(TCanvas* Canvas, const TRect& R, bool XPLook, bool Enabled, bool Pressed);
// Direction 0 up, 1 down, 2 left, 3 right.
void PaintDirectionArrow(TCanvas* Canvas, const TRect& R, bool XPLook, bool Enabled, bool Pressed, Integer Direction);
void PaintCloseCross(TCanvas* Canvas, const TRect& R, bool XPLook, bool Enabled, bool Pressed);
// A gradient ring two pixels wide inside R; the canvas's clipping is restored afterwards.
void PaintGradientRing(TCanvas* Canvas, const TRect& R, TGradientDirection Direction, TColor StopColor,
                       TColor StartColor);

struct TCheckGlyphColors {
  TColor ReadOnlyColor = clInfoBk;
  bool ReadOnlyColorOnFocus = false;
  bool ReadOnly = false;
  TColor HotFrame = clBtnShadow, HotFill = clWindow;
  TColor Disabled = clBtnFace, Focus = clWindow, Fill = clWindow, Check = clHighlight, Frame = clBtnShadow;
  TRzButtonHotTrackStyle HotTrackStyle = htsInterior;
  bool Focused = false;
};
// Display state 0 normal, 1 pressed, 2 hot, 3 disabled.
void PaintCheckGlyph(TCanvas* Canvas, const TRect& Glyph, TCheckBoxState State, TCheckGlyphColors C,
                     Integer DisplayState);

// ---------------------------------------------------------------------------------------------
// Frame controller

enum TRzFrameControllerProperty {
  fcpColor, fcpFocusColor, fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus, fcpParentColor,
  fcpFlatButtonColor, fcpFlatButtons, fcpFrameColor, fcpFrameHotColor, fcpFrameHotTrack, fcpFrameHotStyle,
  fcpFrameSides, fcpFrameStyle, fcpFrameVisible, fcpFramingPreference, fcpAll
};
VC_ENUM_NAMES(TRzFrameControllerProperty, "fcpColor", "fcpFocusColor", "fcpDisabledColor", "fcpReadOnlyColor",
              "fcpReadOnlyColorOnFocus", "fcpParentColor", "fcpFlatButtonColor", "fcpFlatButtons", "fcpFrameColor",
              "fcpFrameHotColor", "fcpFrameHotTrack", "fcpFrameHotStyle", "fcpFrameSides", "fcpFrameStyle",
              "fcpFrameVisible", "fcpFramingPreference", "fcpAll")
using TRzFrameControllerNotifications = Set<TRzFrameControllerProperty, 16>;
TRzFrameControllerNotifications AllFrameControllerNotifications();

// A control that takes the controller's settings itself instead of having its properties set.
class IFrameControllerClient {
public:
  virtual ~IFrameControllerClient() = default;
  virtual void RefreshFromController() = 0;
};

enum TRzPathType { ptIniFile, ptRegistry };
VC_ENUM_NAMES(TRzPathType, "ptIniFile", "ptRegistry")
enum TRzRegKey {
  hkeyClassesRoot, hkeyCurrentUser, hkeyLocalMachine, hkeyUsers, hkeyPerformanceData, hkeyCurrentConfig, hkeyDynData
};
VC_ENUM_NAMES(TRzRegKey, "hkeyClassesRoot", "hkeyCurrentUser", "hkeyLocalMachine", "hkeyUsers",
              "hkeyPerformanceData", "hkeyCurrentConfig", "hkeyDynData")
enum TRzRegAccessKey {
  keyQueryValue, keySetValue, keyCreateSubKey, keyEnumerateSubKeys, keyNotify, keyCreateLink, keyRead, keyWrite,
  keyExecute, keyAllAccess
};
VC_ENUM_NAMES(TRzRegAccessKey, "keyQueryValue", "keySetValue", "keyCreateSubKey", "keyEnumerateSubKeys",
              "keyNotify", "keyCreateLink", "keyRead", "keyWrite", "keyExecute", "keyAllAccess")
using TRzRegAccess = Set<TRzRegAccessKey, 16>;

// Names a settings store: an INI file or a registry key.
class TRzRegIniFile : public TComponent {
  VC_DECLARE_CLASS(TRzRegIniFile, TComponent)
public:
  explicit TRzRegIniFile(TComponent* AOwner);
  ~TRzRegIniFile() override;
  const String& Path() const { return FPath; }
  virtual void SetPath(const String& Value);
  TRzPathType PathType() const { return FPathType; }
  virtual void SetPathType(TRzPathType Value);
  TRzRegKey RegKey() const { return FRegKey; }
  virtual void SetRegKey(TRzRegKey Value);
  TRzRegAccess RegAccess() const { return FRegAccess; }
  virtual void SetRegAccess(TRzRegAccess Value);
  bool NeedsRefresh() const { return FRefresh; }

private:
  String FPath;
  TRzPathType FPathType = ptIniFile;
  TRzRegKey FRegKey = hkeyCurrentUser;
  TRzRegAccess FRegAccess{keyAllAccess};
  bool FRefresh = true;
  std::unique_ptr<TCustomIniFile> FIniFile;
  std::unique_ptr<TCustomIniFile> FRegFile;
};

class TRzFrameController : public TComponent {
  VC_DECLARE_CLASS(TRzFrameController, TComponent)
public:
  explicit TRzFrameController(TComponent* AOwner);
  ~TRzFrameController() override;
  void Assign(TPersistent* Source) override;
  void Loaded() override;

  void LinkControl(TControl* Control);
  void UnlinkControl(TControl* Control);
  void HoldUpdates() { ++FUpdateHold; }
  void ReleaseUpdates();
  void RefreshAllControls() { ApplyToAll(fcpAll); }
  Integer LinkedCount() const { return FLinked ? static_cast<Integer>(FLinked->size()) : 0; }

  virtual void ApplyToControl(TControl* Control, TRzFrameControllerProperty Prop);
  virtual void ApplyToAll(TRzFrameControllerProperty Prop);

  TColor Color() const { return FColor; }
  virtual void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  virtual void SetParentColor(bool Value);
  TColor FlatButtonColor() const { return FFlatButtonColor; }
  virtual void SetFlatButtonColor(TColor Value);
  bool FlatButtons() const { return FFlatButtons; }
  virtual void SetFlatButtons(bool Value);
  TColor DisabledColor() const { return FDisabledColor; }
  virtual void SetDisabledColor(TColor Value);
  TColor ReadOnlyColor() const { return FReadOnlyColor; }
  virtual void SetReadOnlyColor(TColor Value);
  bool ReadOnlyColorOnFocus() const { return FReadOnlyColorOnFocus; }
  virtual void SetReadOnlyColorOnFocus(bool Value);
  TColor FocusColor() const { return FFocusColor; }
  virtual void SetFocusColor(TColor Value);
  TColor FrameColor() const { return FFrameColor; }
  virtual void SetFrameColor(TColor Value);
  TColor FrameHotColor() const { return FFrameHotColor; }
  virtual void SetFrameHotColor(TColor Value);
  bool FrameHotTrack() const { return FFrameHotTrack; }
  virtual void SetFrameHotTrack(bool Value);
  TFrameStyle FrameHotStyle() const { return FFrameHotStyle; }
  virtual void SetFrameHotStyle(TFrameStyle Value);
  TSides FrameSides() const { return FFrameSides; }
  virtual void SetFrameSides(TSides Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  virtual void SetFrameStyle(TFrameStyle Value);
  bool FrameVisible() const { return FFrameVisible; }
  virtual void SetFrameVisible(bool Value);
  TFramingPreference FramingPreference() const { return FFramingPreference; }
  virtual void SetFramingPreference(TFramingPreference Value);
  TRzRegIniFile* RegIniFile() const { return FRegIniFile; }
  virtual void SetRegIniFile(TRzRegIniFile* Value);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DefineProperties(TFiler& Filer) override;

private:
  TColor FColor = clWindow;
  bool FParentColor = false;
  TColor FFlatButtonColor = clBtnFace;
  bool FFlatButtons = true;
  TColor FDisabledColor = clBtnFace;
  TColor FReadOnlyColor = clInfoBk;
  bool FReadOnlyColorOnFocus = false;
  TColor FFocusColor = clWindow;
  TColor FFrameColor = clBtnShadow;
  TColor FFrameHotColor = clBtnShadow;
  bool FFrameHotTrack = false;
  TFrameStyle FFrameHotStyle = fsFlatBold;
  TSides FFrameSides = sdAllSides;
  TFrameStyle FFrameStyle = fsFlat;
  bool FFrameVisible = false;
  TFramingPreference FFramingPreference = fpXPThemes;
  Integer FUpdateHold = 0;
  std::unique_ptr<std::vector<TControl*>> FLinked;
  TRzRegIniFile* FRegIniFile = nullptr;
};

// Readers that take and drop the values of retired properties in old layouts.
namespace TRzOldPropReader {
void ReadOldBooleanValue(TReader& Reader);
void ReadOldIdentifier(TReader& Reader);
void ReadOldSetValue(TReader& Reader);
}  // namespace TRzOldPropReader

// Declares "FrameFlat", "FrameFocusStyle" and "FrameFlatStyle" of old layouts on a framed object
// with the properties FrameHotTrack, FrameStyle and FrameHotStyle; nothing of them is written.
void DefineRetiredFrameProperties(TFiler& Filer, TPersistent* Instance);

// Only at design time, which never happens here.
void MarkFormDesignerModified(TControl* Control);

// Shared by the framed controls: relink from the old controller to the new one.
void RelinkFrameController(TComponent* Self, TControl* SelfControl, TRzFrameController*& Field,
                           TRzFrameController* Value);

// Module start-up: the screen depth and the desktop colour scheme.
void InitializeRzCommon();

// Publishes a dock site's events on a class description, for panels whose layouts may bind
// docking: a window dropped on, hovered over, left or taken away.
template <class T>
void PublishDockSiteEvents(TClassBuilder<T>& c) {
  c.Property("OnDockDrop", &T::OnDockDrop, &T::SetOnDockDrop);
  c.Property("OnDockOver", &T::OnDockOver, &T::SetOnDockOver);
  c.Property("OnEndDock", &T::OnEndDock, &T::SetOnEndDock);
  c.Property("OnGetSiteInfo", &T::OnGetSiteInfo, &T::SetOnGetSiteInfo);
  c.Property("OnStartDock", &T::OnStartDock, &T::SetOnStartDock);
  c.Property("OnUnDock", &T::OnUnDock, &T::SetOnUnDock);
}
