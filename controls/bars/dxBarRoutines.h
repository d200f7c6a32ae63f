// Routines the bar library's classes share: form, window and activation lookups, drop-down
// and popup tests, glyph drawing in the painters' modes, dimming and size grips.
#pragma once

#include "Classes.h"
#include "Controls.h"
#include "Forms.h"
#include "Persistence.h"
#include "TypInfo.h"
#include "cxGraphics.h"

#include <vector>

class TdxBarManager;
class TdxBarItemControl;
class TCustomdxBarControl;
// ---------------------------------------------------------------------------------------------
// Managers, forms and windows

// Maps a parentless form to the component whose manager serves it (another unit may set it);
// null: none set.
using TdxBarFormRedirectHook = TComponent* (*)(TCustomForm* AForm);
void SetBarFormRedirectHook(TdxBarFormRedirectHook Hook);
TdxBarFormRedirectHook BarFormRedirectHook();

TdxBarManager* FindBarManagerOfWindow(HWND Wnd);
// From the component's windowed owner upwards through child-window parents, the manager of the
// first control that owns one.
TdxBarManager* FindBarManagerForComponent(TComponent* AComponent);
// The nearest form of the component's windowed owner (any form on the way counts).
TCustomForm* FormOfComponent(TComponent* AComponent);
// Climbing child-window parents from the manager owner's window reaches Wnd.
bool IsManagerOwnerWindow(TdxBarManager* AManager, HWND Wnd);
// The windowed control itself or its parent.
TWinControl* WinControlOf(TControl* AControl);
// By windows when both have one, else by the Parent chain; a control contains itself.
bool ContainsControl(TControl* AContainer, TControl* AControl);
bool ManagerOwnerContains(TdxBarManager* AManager, TControl* AControl);
TFormStyle GetFormStyleOf(TCustomForm* AForm);
bool IsMDIChildForm(TCustomForm* AForm);
bool IsMDIFrameForm(TCustomForm* AForm);
// The control of the nearest window, climbing child-window parents / all parents.
TWinControl* FindParentControlOfChildWindow(HWND Wnd);
TWinControl* FindControlOfWindow(HWND Wnd);
// The deepest visible window under a screen point.
HWND WindowAtScreenPoint(TPoint P);
HWND DeepestChildWindowAt(HWND Wnd, TPoint P);
// The popup window (a TcxCustomPopupWindow) hosting the control's window, climbing child-window
// parents and, with AcrossBars, from a bar window to the window it was opened for or owned by.
TCustomForm* FindHostPopupWindow(TWinControl* AControl, bool AcrossBars);

// ---------------------------------------------------------------------------------------------
// Activation

bool IsActiveWindowHandle(HWND Wnd);
// The main form's window is active and the form is its active MDI child.
bool IsActiveMDIChild(TCustomForm* AForm);
// The active MDI child window of the application's main form (null without main form or client).
HWND GetActiveMDIChildWindow();
// A form that is no MDI child whose top window is the active window.
bool IsInActiveTopWindow(TCustomForm* AForm);
// Any of the three tests for a windowed control with a window.
bool IsFormActive(TWinControl* AControl);
// The form of the active window when its window chain is enabled; for an MDI frame its active child.
TCustomForm* GetActiveFormControl();
// The program is active, not switching away, and one of its windows is active.
bool IsAppActiveForBars();
void ActivateTopWindowOf(HWND Wnd);
void CancelActiveFormMode();
TdxBarManager* GetActiveBarManager();
// The active bar window has a window whose chain is enabled.
bool IsActiveBarEnabled();
// A drop-down of the active bar window is open (with OutsideOnly: and the pointer is outside
// the dropped control), or AControl is not the active bar and that has a parent bar.
bool IsBarDropDownOpen(TCustomdxBarControl* AControl, bool OutsideOnly);

// The button's state read now; Button VK_LBUTTON or VK_RBUTTON; with SwappedButton the other
// one when the system swaps the buttons.
bool IsMouseButtonDown(Integer Button, bool SwappedButton);
bool IsLeftMouseButtonDown();
bool IsRightMouseButtonDown();

// ---------------------------------------------------------------------------------------------
// Keyboard navigation between bar parts

// The index of the candidate nearest to Current in Direction (0 left, 1 up, 2 right, 3 down;
// anything else finds none): the smallest gap that is not negative, then the smallest angle off
// the direction, then the earlier candidate; -1 when none. With Wrap, left and right search
// again from the far side, so moving on from the end of a row reaches its other end.
Integer FindNearestRectInDirection(const TRect& Current, const std::vector<TRect>& Candidates, Integer Direction,
                                   bool Wrap);

// ---------------------------------------------------------------------------------------------
// Type names

// The value names of an enumeration from its lowest to its highest value, replacing AStrings.
void EnumNamesToStrings(PTypeInfo ATypeInfo, TStrings* AStrings);
// The value names of a set type's elements.
template <class S>
void SetTypeToStrings(TStrings* AStrings) {
  EnumNamesToStrings(TypeInfo<typename VcSetTraits<S>::Elem>(), AStrings);
}

// ---------------------------------------------------------------------------------------------
// Glyphs, dimming and grips

// What a painter and an item control's state say about drawing its glyph.
struct TdxBarGlyphDrawFlags {
  bool HasReadyImage = true;  // enabled, or a disabled image of its own exists
  bool FadesDisabledImages = false;
  bool FlatImageStyle = false;
  bool FlatHotImages = false;
  bool HotGlyph = false;  // the control shows its hot (grey) glyph
  bool Selected = false;
  bool Down = false;
  bool Pressed = false;
};
// The glyph's draw state for the flags.
TcxGlyphDrawState GlyphDrawMode(const TdxBarGlyphDrawFlags& Flags);
// The screen's bits per pixel as last read; the flat style draws plain images at 8 or less.
Integer BarScreenColorDepth();
void ReadScreenColorDepth();
// For tests of other screens; ReadScreenColorDepth reads the real one again.
void SetBarScreenColorDepth(Integer Value);
// The work area of the monitor nearest to the screen point.
TRect GetWorkAreaAt(TPoint P);
// The shared dithered brush of down buttons (borrowed, never deleted by callers), remade in
// the current button colours; none once the library has shut down (Finalizing) until it starts again.
HBRUSH CreateCheckerBrush();
HBRUSH BarCheckerBrush();
void FreeCheckerBrush(bool Finalizing);

struct TdxBarGlyphSource {
  TBitmap* Glyph = nullptr;  // when set, the list is not used
  TCustomImageList* Images = nullptr;
  Integer ImageIndex = -1;
  TColor ImageListBkColor = clNone;  // the list's transparent colour
  bool UseLeftBottomPixelAsTransparent = true;
  bool Smooth = false;
};
// Draws the glyph in the mode the flags give into ImageRect over Brush (null: over the DC's
// pixels); through the control's glyph cache when its manager caches glyphs.
void DrawBarItemGlyph(TdxBarItemControl* AControl, HDC DC, const TRect& ImageRect, HBRUSH Brush,
                      const TdxBarGlyphSource& Source, const TdxBarGlyphDrawFlags& Flags);
void DrawBarGlyph(HDC DC, const TRect& ImageRect, HBRUSH Brush, const TdxBarGlyphSource& Source,
                  const TdxBarGlyphDrawFlags& Flags);
void DrawBitmapGlyph(HDC DC, const TRect& R, TBitmap* ABitmap, bool Enabled);

// Blends the area towards the button face: what a bar looks like while another manager customizes.
void DimArea(HDC DC, const TRect& R);
// The shown bars of every manager but this one paint again, frame included: they dim or brighten
// as this manager starts or ends customizing.
void RepaintOtherManagersBars(TdxBarManager* AManager);
// The system size grip over the area, its button-face pixels left out.
void DrawSizeGripTransparent(HDC DC, const TRect& R);
