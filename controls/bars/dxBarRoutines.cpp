// Routines the bar library's classes share.
#include "dxBar.h"
#include "StdCtl.h"
#include "dxBarControls.h"
#include "dxBarDesignController.h"
#include "dxBarQuickControl.h"
#include "dxBarRoutines.h"
#include "dxBarPainters.h"
#include "dxBarFinally.h"
#include "cxControls.h"
#include "cxGraphics.h"
#include "dxOffice11.h"

#include "Menus.h"

#include <cmath>

namespace {
// Process-wide switch that PlayBarSound checks first. It starts on, but nothing is heard until
// BarPlaySound has been set as well.
bool GSoundsOn = true;
}  // namespace

TdxBarItemVisible BoolToBarItemVisible(bool Value) { return Value ? ivAlways : ivNever; }

String LayoutNameDelimiter(bool InRegistry) { return InRegistry ? "\\" : "."; }

// Call this while the key message is being handled: Shift and Ctrl come from GetKeyState, which
// follows the message queue, and Alt from bit 29 of the message's own KeyData. A zero Key gives 0
// even when modifiers are held.
TShortCut KeyToShortCut(Word Key, LPARAM KeyData) {
  if (Key == 0) return 0;
  TShortCut r = Key;
  if (GetKeyState(VK_SHIFT) < 0) r |= scShift;
  if (GetKeyState(VK_CONTROL) < 0) r |= scCtrl;
  if (KeyData & (1 << 29)) r |= scAlt;
  return r;
}

// The text starts with a space so it can be appended straight to a hint. A shortcut without text
// gives an empty string, not empty brackets.
String ShortCutHintText(TShortCut ShortCut) {
  String t = ShortCutToText(ShortCut);
  return t.empty() ? t : " (" + t + ")";
}

// Returns the 1-based position of the marked character in the output text, or 0 when there is
// none. "&File" gives 1 and becomes "File" with Remove; without Remove it stays as it is and gives
// 2, since the mark still counts. "A&&B&C" with Remove becomes "A&BC" and gives 4. Caption is
// written back only with Remove.
Integer AccelCharPosition(String& Caption, bool Remove) {
  Integer found = 0;
  String out;
  size_t i = 0;
  for (; i < Caption.size(); ++i) {
    // An ampersand at the very end has nothing to mark, so it is copied like an ordinary
    // character.
    if (Caption[i] != '&' || i + 1 >= Caption.size()) {
      out.push_back(Caption[i]);
      continue;
    }
    if (Caption[i + 1] == '&') {  // a literal ampersand
      out.push_back('&');
      if (!Remove) out.push_back('&');
      ++i;
      continue;
    }
    if (!Remove) out.push_back('&');
    // The marked character itself is copied on the next pass, hence the + 1. With several marks
    // the last one wins.
    found = static_cast<Integer>(out.size()) + 1;
  }
  if (Remove) Caption = out;
  return found;
}

String StripAccelPrefixes(const String& Caption) {
  String s = Caption;
  AccelCharPosition(s, true);
  return s;
}

// Returns 4 when the set holds none of the levels, whereas LastViewLevelIn answers 255 for the
// same case, so the two results need different tests.
Integer FirstViewLevelIn(TdxBarItemViewLevels Levels) {
  for (Integer l = ivlLargeIconWithText; l <= ivlControlOnly; ++l)
    if (Levels.Contains(static_cast<TdxBarItemViewLevel>(l))) return l;
  return 4;
}

Integer LastViewLevelIn(TdxBarItemViewLevels Levels) {
  for (Integer l = ivlControlOnly; l >= ivlLargeIconWithText; --l)
    if (Levels.Contains(static_cast<TdxBarItemViewLevel>(l))) return l;
  return 255;
}

// The search starts above Level, so feeding each result back in walks the set in ascending order
// until 4 says there is nothing further.
Integer NextViewLevelIn(TdxBarItemViewLevels Levels, Integer Level) {
  for (Integer l = Level + 1; l <= ivlControlOnly; ++l)
    if (Levels.Contains(static_cast<TdxBarItemViewLevel>(l))) return l;
  return 4;
}

// Works in floating point so the product is not cut before rounding: 16 with a base of 96 on a 144
// DPI screen gives 24. Without a Screen object 96 is assumed. BaseDPI is a divisor and must not be
// zero.
Integer ScaleToScreenDPI(Integer Value, Integer BaseDPI) {
  Integer ppi = Screen ? Screen->PixelsPerInch() : 96;
  return static_cast<Integer>(Round(static_cast<double>(Value) * ppi / BaseDPI));
}

// Double-clicks count as presses because Windows sends them in place of the second button-down.
// Client and non-client messages of the left, right and middle buttons are covered; the extra
// buttons are not.
bool IsMouseButtonDownMessage(UINT Msg) {
  switch (Msg) {
    case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK: case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK: case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

// The component must not be null: its state is read at once. A component still being read from its
// stream does not count, even with the other two flags set.
bool IsLoadingAsAncestor(TComponent* AComponent) {
  TComponentState s = AComponent->ComponentState();
  return s.Contains(csLoading) && s.Contains(csAncestor) && !s.Contains(csReading);
}

// The component itself is tested first, so a windowed control is its own answer. A null component
// gives null.
TWinControl* FindWinControlOwner(TComponent* AComponent) {
  for (TComponent* c = AComponent; c; c = c->Owner())
    if (auto* w = dynamic_cast<TWinControl*>(c)) return w;
  return nullptr;
}

// HandleAllocated comes first because asking a control for its Handle can create the window.
// IsWindowVisible is false too when a parent window is hidden.
bool IsWinControlShowing(TWinControl* AControl) {
  return AControl && AControl->HandleAllocated() && IsWindowVisible(AControl->Handle());
}

// A child of a disabled window still reports itself as enabled, so its parents have to be asked as
// well. The climb stops at the first window without WS_CHILD, because GetParent would return the
// owner there, and a disabled owner does not disable a popup. A null Wnd gives false.
bool IsWindowEnabledInChain(HWND Wnd) {
  for (HWND w = Wnd; w; w = (GetWindowLong(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
    if (!IsWindowEnabled(w)) return false;
  return Wnd != nullptr;
}

// Looks upwards: true when Wnd or one of its parents has the focus, not when a window inside Wnd
// has it.
bool HasFocusInChain(HWND Wnd) {
  HWND focus = GetFocus();
  for (HWND w = Wnd; w; w = (GetWindowLong(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
    if (w == focus) return true;
  return false;
}

// GetParent yields the parent of a child window and the owner of a popup, so this walk crosses
// from popups to their owners. It starts above Wnd, so a window is not owned by itself.
bool IsWindowOwnedBy(HWND Wnd, HWND ParentWnd) {
  if (!ParentWnd || !Wnd) return false;
  for (HWND w = GetParent(Wnd); w; w = GetParent(w))
    if (w == ParentWnd) return true;
  return false;
}

// Id is cleared only after the timer was really killed. On failure it keeps its value and the
// result is false.
bool KillTimerAndClear(HWND Wnd, UINT_PTR& Id) {
  if (Id == 0 || !KillTimer(Wnd, Id)) return false;
  Id = 0;
  return true;
}

// Without Destroy the handle is merely forgotten and the window lives on.
void ClearWindowHandle(HWND& Wnd, bool Destroy) {
  if (Destroy && Wnd) DestroyWindow(Wnd);
  Wnd = nullptr;
}

void SetWindowZOrder(HWND Wnd, HWND InsertAfter, bool Activate, UINT ExtraFlags) {
  SetWindowPos(Wnd, InsertAfter, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | (Activate ? 0 : SWP_NOACTIVATE) | ExtraFlags);
}

void SetBarSoundsOn(bool Value) { GSoundsOn = Value; }

// With no Application no box is shown and the answer is IDCANCEL, so callers must treat that value
// as a refusal.
Integer ShowBarMessageBox(const String& Text, UINT Flags) {
  return Application ? Application->MessageBox(Text, Application->Title(), Flags) : IDCANCEL;
}

// Pointer to a function with the signature of PlaySound. While it is null, PlayBarSound does
// nothing.
BOOL (*BarPlaySound)(const char*, HINSTANCE, DWORD) = nullptr;

// Kinds 0 and 1 pick a system sound alias; any other value passes a null name. SND_NODEFAULT keeps
// an event without an assigned sound silent instead of playing the default one, and SND_ASYNC
// returns without waiting for the end.
void PlayBarSound(Integer Kind) {
  if (!GSoundsOn || !BarPlaySound) return;
  static const char* const aliases[] = {"MenuPopup", "MenuCommand"};
  BarPlaySound(Kind >= 0 && Kind < 2 ? aliases[Kind] : nullptr, nullptr, SND_ASYNC | SND_NODEFAULT | SND_ALIAS | SND_NOWAIT);
}

// Kind 2 lies past the alias table, so the player is called with a null name and starts no sound.
// The call is still skipped when sounds are off.
void PrimeSoundSystem() { PlayBarSound(2); }

// Target is left untouched when the system metrics cannot be read. AFont supplies only its face
// name, and only without UseSystemFace; size and style come from the system's small caption font.
void CreateSmallCaptionFont(TFont* AFont, bool UseSystemFace, TFont* Target) {
  NONCLIENTMETRICS m{};
  m.cbSize = sizeof(m);
  if (!SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0)) return;
  LOGFONT lf = m.lfSmCaptionFont;
  if (!UseSystemFace) {
    // Negative heights measure the characters, so -9 is smaller than -11 and is raised to it,
    // while -12 stays. The test also catches zero and positive heights, which become -11 too.
    if (lf.lfHeight >= -10) lf.lfHeight = -11;
    std::snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", AFont->Name().c_str());
  }
  Target->SetHandle(CreateFontIndirect(&lf));
}

// Target first becomes a full copy of AFont, so a failed system query leaves it complete with
// AFont's own height. Otherwise the icon title font supplies the height, with the same floor as
// above: -10 becomes -11, -13 stays.
void AssignSystemFontHeight(TFont* AFont, TFont* Target, bool UseSystemHeight) {
  Target->Assign(AFont);
  if (!UseSystemHeight) return;
  LOGFONT icon{};
  if (!SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(icon), &icon, 0)) return;
  Target->SetHeight(icon.lfHeight >= -10 ? -11 : icon.lfHeight);
}

// Kind 2 stops at the nearest form and Kind 1 at the nearest MDI child; any other value runs on to
// the outermost form within the top-level window. Kind 1 also ends at the outermost form when no
// MDI child is met. The climb follows window handles, so a control without an allocated window
// gives null.
TCustomForm* GetControlForm(TControl* AControl, Integer Kind) {
  auto* w = dynamic_cast<TWinControl*>(AControl);
  if (!w || !w->HandleAllocated()) return nullptr;
  TCustomForm* last = nullptr;
  for (HWND h = w->Handle(); h; h = (GetWindowLong(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr) {
    if (auto* f = dynamic_cast<TCustomForm*>(FindControl(h))) {
      last = f;
      if (Kind == 2 || (Kind == 1 && f->FormStyle() == fsMDIChild)) break;
    }
  }
  return last;
}

// The manager's owner must be a windowed control with an allocated window; otherwise the result is
// null.
TCustomForm* BarManagerForm(TdxBarManager* AManager, Integer Kind) {
  return AManager ? GetControlForm(dynamic_cast<TControl*>(AManager->Owner()), Kind) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Bar chains

bool EndsBarChain(const TCustomdxBarControl* ABarControl) {
  // A popup copy of a bar ends its chain at a parent that is an ordinary bar. Menus are
  // temporary too, but hang from whatever opened them: their keys reach the toolbar above.
  const TCustomdxBarControl* parent = ABarControl ? ABarControl->ParentBar() : nullptr;
  // The test of parent also covers a null ABarControl, because parent is then null and the rest is
  // not evaluated.
  return parent && ABarControl->IsTemporaryBar() && !parent->IsTemporaryBar() &&
         !dynamic_cast<const TdxBarSubMenuControl*>(ABarControl);
}

// A menu opened from a toolbar leads to that toolbar. A quick popup over an ordinary toolbar is
// its own root, and a menu opened from that popup leads to the popup, not to the toolbar. The loop
// checks that a bar is alive before reading its parent, and a bar that is its own parent ends it.
TCustomdxBarControl* GetChainRootBar(TCustomdxBarControl* ABarControl) {
  TCustomdxBarControl* b = ABarControl;
  while (b && IsBarControlAlive(b) && b->ParentBar() && b->ParentBar() != b) {
    if (EndsBarChain(b)) break;
    b = b->ParentBar();
  }
  return b;
}

// Null when the chain ends at a menu, that is, when no toolbar stands above it.
TCustomdxBarControl* GetChainRootToolbar(TCustomdxBarControl* ABarControl) {
  TCustomdxBarControl* root = GetChainRootBar(ABarControl);
  return dynamic_cast<TdxBarSubMenuControl*>(root) ? nullptr : root;
}

TCustomdxBarControl* ChainRootOfControl(TdxBarItemControl* AControl) {
  return AControl ? GetChainRootBar(AControl->Parent()) : nullptr;
}

TCustomdxBarControl* ChainRootToolbarOfControl(TdxBarItemControl* AControl) {
  return AControl ? GetChainRootToolbar(AControl->Parent()) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Fills, frames and clips

void TileBitmapInRect(HDC DC, const TRect& Dest, const TRect& Pattern, TBitmap* ABitmap) {
  // Pattern is a window onto an endless plane of tiles starting at 0,0, and its upper left corner
  // lands on that of Dest. Neighbouring areas with matching Pattern offsets therefore join without
  // a seam. The loops cover the size of Pattern, so it must be at least as large as Dest to fill
  // it.
  if (!ABitmap || ABitmap->Width() <= 0 || ABitmap->Height() <= 0) return;
  if (Pattern.right <= Pattern.left || Pattern.bottom <= Pattern.top) return;
  const Integer w = ABitmap->Width(), h = ABitmap->Height();
  // Plain division rounds towards zero and would pick the wrong tile left of or above the origin.
  // With a tile width of 10, -1 gives -1 here, the tile covering -10 to -1, where -1 / 10 would
  // give 0.
  auto floorDiv = [](Integer a, Integer b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  HDC src = ABitmap->Canvas()->Handle();
  HRGN saved = SaveDCClipRegion(DC);
  // Whole tiles are copied, so the outer ones can reach past Dest; the clip cuts them off. The
  // earlier clip region is put back after the loops.
  IntersectClipRect(DC, Dest.left, Dest.top, Dest.right, Dest.bottom);
  // Right and bottom are exclusive, hence the - 1. With a width of 10 and Pattern from 25 to 45,
  // columns 2 to 4 are drawn, the first starting 5 pixels left of Dest.
  for (Integer j = floorDiv(Pattern.top, h); j <= floorDiv(Pattern.bottom - 1, h); ++j)
    for (Integer i = floorDiv(Pattern.left, w); i <= floorDiv(Pattern.right - 1, w); ++i)
      BitBlt(DC, i * w + Dest.left - Pattern.left, j * h + Dest.top - Pattern.top, w, h, src, 0, 0, SRCCOPY);
  RestoreDCClipRegion(DC, saved);
}

// A bitmap with content wins over Brush, and Brush wins over Color. A Brush passed in stays the
// caller's; only the solid brush made here is deleted.
void FillRectColorOrBitmap(HDC DC, const TRect& Dest, const TRect& Pattern, TBitmap* ABitmap, TColor Color,
                           HBRUSH Brush) {
  if (ABitmap && !ABitmap->Empty()) {
    TileBitmapInRect(DC, Dest, Pattern, ABitmap);
    return;
  }
  RECT r = Dest;
  if (Brush) {
    FillRect(DC, &r, Brush);
    return;
  }
  HBRUSH b = CreateSolidBrush(ColorToRGB(Color));
  FillRect(DC, &r, b);
  DeleteObject(b);
}

// Brushes from GetSysColorBrush belong to the system and must not be deleted.
void FrameHighlightRect(HDC DC, const TRect& R) {
  RECT r = R;
  FrameRect(DC, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
}

void DrawDoubleFrame(HDC DC, const TRect& R, Integer SysColor) {
  RECT r = R;
  FrameRect(DC, &r, GetSysColorBrush(SysColor));
  InflateRect(&r, -1, -1);
  FrameRect(DC, &r, GetSysColorBrush(SysColor));
}

// Dots go where x + y is even, counted in DC coordinates rather than from R, so the two rings
// interlock as a checker pattern. Unlike DrawFocusRect this does not invert pixels, so drawing it
// again does not erase it.
void DrawDoubleFocusRect(HDC DC, const TRect& R) {
  const COLORREF c = ColorToRGB(clBtnText);
  auto dot = [&](Integer x, Integer y) {
    if ((x + y) % 2 == 0) SetPixel(DC, x, y, c);
  };
  for (Integer k = 0; k < 2; ++k) {
    TRect r{R.left + k, R.top + k, R.right - k, R.bottom - k};
    // The inner ring loses a pixel on each side and can vanish in a tiny rectangle.
    if (r.right <= r.left || r.bottom <= r.top) break;
    for (Integer x = r.left; x < r.right - 1; ++x) {
      dot(x, r.top);
      dot(x, r.bottom - 1);
    }
    for (Integer y = r.top; y < r.bottom - 1; ++y) {
      dot(r.left, y);
      dot(r.right - 1, y);
    }
  }
}

// Null means that no clip region was obtained, and RestoreDCClipRegion then removes clipping
// altogether. The caller owns a returned region until it hands it to that function.
HRGN SaveDCClipRegion(HDC DC) {
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  if (GetClipRgn(DC, r) != 1) {
    DeleteObject(r);
    return nullptr;
  }
  return r;
}

void RestoreDCClipRegion(HDC DC, HRGN& Saved) {
  // SelectClipRgn works with a copy, so the saved region can be deleted right afterwards. Clearing
  // Saved keeps a second call from deleting it again.
  SelectClipRgn(DC, Saved);
  if (Saved) DeleteObject(Saved);
  Saved = nullptr;
}

// R must be in device units, because clip regions are not converted from logical coordinates.
void IncludeRectInClip(HDC DC, const TRect& R) {
  HRGN r = CreateRectRgn(R.left, R.top, R.right, R.bottom);
  ExtSelectClipRgn(DC, r, RGN_OR);
  DeleteObject(r);
}

// ---------------------------------------------------------------------------------------------
// Arrows

namespace {
// The corners of a triangle of Size centred in R, pointing down or right.
void ArrowCorners(const TRect& R, bool Down, Integer Size, POINT (&P)[3], Integer& X, Integer& Y) {
  // The triangle is 2 * Size - 1 pixels along its base and Size deep, so it ends in a single-pixel
  // tip. Pointing down with Size 3 in a 16 by 16 square at 0,0, X is 5 and Y is 6, and the corners
  // are 5,6, 9,6 and 7,8. X and Y return the upper left of its box, from which the emboss is
  // placed.
  if (Down) {
    X = (R.left + R.right - (2 * Size - 1)) / 2;
    Y = (R.top + R.bottom - Size) / 2;
    P[0] = {X, Y};
    P[1] = {X + 2 * Size - 2, Y};
    P[2] = {X + Size - 1, Y + Size - 1};
  } else {
    X = (R.left + R.right - Size) / 2;
    Y = (R.top + R.bottom - (2 * Size - 1)) / 2;
    P[0] = {X, Y};
    P[1] = {X, Y + 2 * Size - 2};
    P[2] = {X + Size - 1, Y + Size - 1};
  }
}
}  // namespace

// Direction 1 points down and any other value points right. The size follows the width or the
// height of R and is at least 3. For a down arrow a width of 16 gives 3, 19 gives 6 and 20 gives
// 5, because an odd remainder adds one.
void DrawBarArrow(HDC DC, const TRect& R, Integer Direction, TColor Color) {
  const bool down = Direction == 1;
  const Integer f = down ? R.right - R.left - 8 : R.bottom - R.top - 6;
  const Integer size = std::max<Integer>(3, (f % 2 != 0 ? 1 : 0) + (f - 1) / 2);
  POINT p[3];
  Integer x, y;
  ArrowCorners(R, down, size, p, x, y);
  FillPolygonOnDC(DC, p, 3, ColorToRGB(Color));
}

void DrawLargeItemArrow(HDC DC, const TRect& R, bool Down, TColor Color, bool NoEmboss, bool Enabled,
                        bool Highlighted, Integer Size) {
  // Only clDefault is replaced by a colour chosen from the state; an explicit Color is used even
  // for a disabled item.
  if (Color == clDefault) {
    if (!Enabled)
      Color = clBtnShadow;
    else if (!Highlighted)
      Color = clBtnText;
    else
      Color = IsButtonFaceWhite() ? clBtnFace : clHighlightText;
  }
  POINT p[3];
  Integer x, y;
  ArrowCorners(R, Down, Size, p, x, y);
  FillPolygonOnDC(DC, p, 3, ColorToRGB(Color));
  if (Enabled || NoEmboss) return;
  // The emboss: a highlight line along the lower right sides.
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HGDIOBJ old = SelectObject(DC, pen);
  auto line = [&](Integer x0, Integer y0, Integer x1, Integer y1) {
    MoveToEx(DC, x0, y0, nullptr);
    LineTo(DC, x1, y1);
  };
  if (Down) {
    // LineTo leaves out its end point. With Size 3 at 5,6 this line sets 8,8 and 9,7, and the next
    // one 8,9, 9,8 and 10,7, so both run just outside the slanted right side.
    line(x + Size, y + Size - 1, x + 2 * Size - 1, y);
    line(x + Size, y + Size, x + 2 * Size, y);
  } else {
    line(x + Size - 1, y + Size, x, y + 2 * Size - 1);
    line(x + Size, y + Size, x, y + 2 * Size);
  }
  // The pen has to be selected out of the DC before it can be deleted.
  SelectObject(DC, old);
  DeleteObject(pen);
}

// ---------------------------------------------------------------------------------------------
// Keys, windows and message pumps

bool IsPrintableKey(Word Key) {
  // The top bit of the result marks a dead key, so masking it off lets accent keys count as
  // printable. A key without a character gives 0 and fails the test below.
  UINT c = MapVirtualKey(Key, MAPVK_VK_TO_CHAR) & 0x7FFFFFFF;
  return c >= 32 && c != ' ';
}

// A null handle counts as foreign. So does a window that no longer exists, since pid then stays 0.
bool IsForeignWindow(HWND Wnd) {
  if (!Wnd) return true;
  DWORD pid = 0;
  GetWindowThreadProcessId(Wnd, &pid);
  return pid != GetCurrentProcessId();
}

void SetWindowAlpha(HWND Wnd, Byte Alpha) {
  if (!BarSetLayeredWindowAttributes || !Wnd) return;
  LONG ex = GetWindowLong(Wnd, GWL_EXSTYLE);
  // Layering is added only while it is needed. At 255 the style is taken off again and the window
  // with its children is redrawn, since its own painting must appear once more.
  if (Alpha < 255) {
    // The style must be in place first: the alpha call fails on a window that is not layered.
    if (!(ex & WS_EX_LAYERED)) SetWindowLong(Wnd, GWL_EXSTYLE, ex | WS_EX_LAYERED);
    BarSetLayeredWindowAttributes(Wnd, 0, Alpha, LWA_ALPHA);
  } else if (ex & WS_EX_LAYERED) {
    SetWindowLong(Wnd, GWL_EXSTYLE, ex & ~WS_EX_LAYERED);
    RedrawWindow(Wnd, nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
  }
}

namespace {
// Takes and dispatches, untranslated, every queued message of the range.
void PumpRange(UINT First, UINT Last) {
  MSG m{};
  // The peek leaves the message in the queue, and GetModalMessage then takes it. The loop ends
  // when the range is empty or that call returns false.
  while (PeekMessage(&m, nullptr, First, Last, PM_NOREMOVE)) {
    if (!GetModalMessage(&m, nullptr, First, Last)) break;
    DispatchMessage(&m);
  }
}
}  // namespace

// The range ends at the vertical wheel, so extra-button and non-client mouse messages stay queued.
void ProcessMouseMessages() { PumpRange(WM_MOUSEFIRST, WM_MOUSEWHEEL); }
// Windows produces WM_PAINT for as long as a window has an invalid area, so the loop relies on the
// paint handlers validating theirs.
void DispatchPendingPaints() { PumpRange(WM_PAINT, WM_PAINT); }

bool DiscardPendingCharMessages(HWND Wnd) {
  MSG m{};
  bool any = false;
  while (PeekMessage(&m, Wnd, WM_CHAR, WM_CHAR, PM_REMOVE)) {
    // PeekMessage can return WM_QUIT whatever the filter. It has been removed by then, so it is
    // posted again for the outer message loop to end on.
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    any = true;
  }
  return any;
}

// The caller owns the copy and must delete it. Null comes back for a null Font or one that cannot
// be read.
HFONT CopyFontHandle(HFONT Font) {
  LOGFONT lf{};
  if (!Font || !GetObject(Font, sizeof(lf), &lf)) return nullptr;
  return CreateFontIndirect(&lf);
}

// ---------------------------------------------------------------------------------------------
// Managers, forms and windows

namespace {
TdxBarFormRedirectHook GFormRedirectHook = nullptr;

// Null for a window without WS_CHILD, so loops built on this stop at the top-level window instead
// of moving on to its owner.
HWND ChildParent(HWND Wnd) { return (GetWindowLong(Wnd, GWL_STYLE) & WS_CHILD) ? GetParent(Wnd) : nullptr; }

// Never creates a window: a control whose handle is not allocated gives null.
HWND WindowOf(TWinControl* AControl) {
  return AControl && AControl->HandleAllocated() ? AControl->Handle() : nullptr;
}

// Whether the object's class is, or derives from, the class of that name: the popup windows of
// the editors live in a library the bars do not link.
bool InheritsFromClassNamed(const TObject* AObject, const char* Name) {
  // Classes are matched by name only, so renaming the class would make this return false without
  // any build error.
  for (TClass c = ClassTypeOf(AObject); c; c = c->Parent)
    if (c->ClassName == Name) return true;
  return false;
}
}  // namespace

void SetBarFormRedirectHook(TdxBarFormRedirectHook Hook) { GFormRedirectHook = Hook; }
TdxBarFormRedirectHook BarFormRedirectHook() { return GFormRedirectHook; }

// Asks this one window only, whereas FindBarManagerForComponent also tries the parents.
TdxBarManager* FindBarManagerOfWindow(HWND Wnd) { return Wnd ? FindOwnedBarManager(FindControl(Wnd)) : nullptr; }

TdxBarManager* FindBarManagerForComponent(TComponent* AComponent) {
  // Starts at the nearest windowed owner, or at the component itself, and climbs to the top-level
  // window. The innermost manager found wins.
  for (HWND w = WindowOf(FindWinControlOwner(AComponent)); w; w = ChildParent(w))
    if (TdxBarManager* m = FindOwnedBarManager(FindControl(w))) return m;
  return nullptr;
}

TCustomForm* FormOfComponent(TComponent* AComponent) { return GetControlForm(FindWinControlOwner(AComponent), 2); }

bool IsManagerOwnerWindow(TdxBarManager* AManager, HWND Wnd) {
  if (!AManager || !Wnd) return false;
  // The owner's parent windows match as well as the owner's own window, up to the top-level one.
  for (HWND w = WindowOf(dynamic_cast<TWinControl*>(AManager->Owner())); w; w = ChildParent(w))
    if (w == Wnd) return true;
  return false;
}

// A control without a window is represented by its Parent, which may be null.
TWinControl* WinControlOf(TControl* AControl) {
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) return w;
  return AControl ? AControl->Parent() : nullptr;
}

// With both windows allocated the window tree decides, otherwise the Parent chain of the controls.
// Either way a control contains itself.
bool ContainsControl(TControl* AContainer, TControl* AControl) {
  if (!AContainer || !AControl) return false;
  auto* container = dynamic_cast<TWinControl*>(AContainer);
  auto* control = dynamic_cast<TWinControl*>(AControl);
  if (container && control && container->HandleAllocated() && control->HandleAllocated())
    return container->Handle() == control->Handle() || IsChild(container->Handle(), control->Handle());
  for (TControl* c = AControl; c; c = c->Parent())
    if (c == AContainer) return true;
  return false;
}

bool ManagerOwnerContains(TdxBarManager* AManager, TControl* AControl) {
  return AManager && ContainsControl(dynamic_cast<TControl*>(AManager->Owner()), AControl);
}

TFormStyle GetFormStyleOf(TCustomForm* AForm) { return AForm ? AForm->FormStyle() : fsNormal; }
// A form being designed counts as neither MDI child nor MDI frame, whatever its FormStyle says.
bool IsMDIChildForm(TCustomForm* AForm) {
  return AForm && !AForm->ComponentState().Contains(csDesigning) && AForm->FormStyle() == fsMDIChild;
}
bool IsMDIFrameForm(TCustomForm* AForm) {
  return AForm && !AForm->ComponentState().Contains(csDesigning) && AForm->FormStyle() == fsMDIForm;
}

// Stops at the top-level window, while FindControlOfWindow uses GetParent and so goes on from a
// popup to its owner.
TWinControl* FindParentControlOfChildWindow(HWND Wnd) {
  for (HWND w = Wnd; w; w = ChildParent(w))
    if (TWinControl* c = FindControl(w)) return c;
  return nullptr;
}

TWinControl* FindControlOfWindow(HWND Wnd) {
  for (HWND w = Wnd; w; w = GetParent(w))
    if (TWinControl* c = FindControl(w)) return c;
  return nullptr;
}

// P is in screen coordinates and is converted afresh for each window on the way down. Only
// invisible children are skipped, so disabled ones are found. When no child lies under the point,
// the window reached so far is the answer.
HWND DeepestChildWindowAt(HWND Wnd, TPoint P) {
  for (HWND w = Wnd; w;) {
    POINT client = P;
    ScreenToClient(w, &client);
    HWND child = ChildWindowFromPointEx(w, client, CWP_SKIPINVISIBLE);
    if (!child || child == w) return w;
    w = child;
  }
  return nullptr;
}

// WindowFromPoint passes over disabled windows, and the further descent finds a disabled child it
// left out.
HWND WindowAtScreenPoint(TPoint P) { return DeepestChildWindowAt(WindowFromPoint(P), P); }

// Climbs from the control to the last window it can reach and returns it only when that is a popup
// window of the editors. With AcrossBars the climb passes through open menus and popup bars, so a
// control inside a menu opened from such a window still finds it.
TCustomForm* FindHostPopupWindow(TWinControl* AControl, bool AcrossBars) {
  if (!AControl || !AControl->HandleAllocated() || AControl->ComponentState().Contains(csDestroying)) return nullptr;
  HWND own = AControl->Handle(), top = own;
  for (HWND w = own; w;) {
    top = w;
    HWND next = ChildParent(w);
    if (!next && AcrossBars) {
      // A bar window goes on to the control it was opened for, else to its owner window.
      if (auto* bar = dynamic_cast<TCustomdxBarControl*>(FindControl(w))) {
        auto* menu = dynamic_cast<TdxBarSubMenuControl*>(bar);
        if (menu && menu->OwnerControl() && menu->OwnerControl()->HandleAllocated())
          next = menu->OwnerControl()->Handle();
        else if (bar->ParentBar() && bar->ParentBar()->HandleAllocated())
          next = bar->ParentBar()->Handle();
        else
          next = GetWindow(w, GW_OWNER);
        // A bar that leads back to itself would keep the loop running forever.
        if (next == w) next = nullptr;
      }
    }
    w = next;
  }
  // A control that is already the last window has no host, even when it is a popup window itself.
  if (top == own) return nullptr;
  auto* form = dynamic_cast<TCustomForm*>(FindControl(top));
  return form && InheritsFromClassNamed(form, "TcxCustomPopupWindow") ? form : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Activation

bool IsActiveWindowHandle(HWND Wnd) { return Wnd && GetActiveWindow() == Wnd; }

// Null when there is no main form or it has no MDI client window.
HWND GetActiveMDIChildWindow() {
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (!main || !main->ClientHandle()) return nullptr;
  return reinterpret_cast<HWND>(SendMessage(main->ClientHandle(), WM_MDIGETACTIVE, 0, 0));
}

// Windows reports the frame as active, not the MDI child, so both the frame and the client's
// current child have to be compared.
bool IsActiveMDIChild(TCustomForm* AForm) {
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (!IsMDIChildForm(AForm) || !main || !main->HandleAllocated() || !AForm->HandleAllocated()) return false;
  return IsActiveWindowHandle(main->Handle()) && GetActiveMDIChildWindow() == AForm->Handle();
}

// Serves forms embedded in another window. MDI children are turned away because an active frame
// does not say which of its children is active.
bool IsInActiveTopWindow(TCustomForm* AForm) {
  if (!AForm || !AForm->HandleAllocated() || IsMDIChildForm(AForm)) return false;
  HWND top = AForm->Handle();
  while (HWND p = ChildParent(top)) top = p;
  return IsActiveWindowHandle(top);
}

bool IsFormActive(TWinControl* AControl) {
  if (!AControl || !AControl->HandleAllocated()) return false;
  auto* form = dynamic_cast<TCustomForm*>(AControl);
  // For a control that is not a form the cast gives null and only the first test can succeed.
  return IsActiveWindowHandle(AControl->Handle()) || IsActiveMDIChild(form) || IsInActiveTopWindow(form);
}

TCustomForm* GetActiveFormControl() {
  HWND active = GetActiveWindow();
  // A disabled active window, such as a form behind a modal dialog, counts as no active form.
  if (!active || !IsWindowEnabledInChain(active)) return nullptr;
  auto* form = dynamic_cast<TCustomForm*>(FindControl(active));
  // an MDI frame stands for its active child
  if (IsMDIFrameForm(form) && form->ClientHandle())
    if (auto* child = dynamic_cast<TCustomForm*>(
            FindControl(reinterpret_cast<HWND>(SendMessage(form->ClientHandle(), WM_MDIGETACTIVE, 0, 0)))))
      return child;
  return form;
}

bool IsAppActiveForBars() { return IsBarApplicationActive() && !IsBarSwitchingAway() && GetActiveWindow(); }

// SetActiveWindow needs a top-level window, so the climb comes first. A null Wnd does nothing.
void ActivateTopWindowOf(HWND Wnd) {
  HWND top = Wnd;
  while (HWND p = ChildParent(top)) top = p;
  if (top) SetActiveWindow(top);
}

void CancelActiveFormMode() {
  // The form's focused control drops a mode of its own (a held button, an open list); the form
  // itself is not told, so its bar managers keep their open menus.
  if (TCustomForm* f = GetActiveFormControl()) f->SendCancelMode(nullptr);
}

TdxBarManager* GetActiveBarManager() {
  TCustomdxBarControl* b = GetActiveBarControl();
  return b ? b->BarManager() : nullptr;
}

bool IsActiveBarEnabled() {
  TCustomdxBarControl* b = GetActiveBarControl();
  return b && b->HandleAllocated() && IsWindowEnabledInChain(b->Handle());
}

// Tells whether something is dropped down from the reference bar, or whether that bar itself hangs
// from another one. With OutsideOnly a dropped-down item counts only while the mouse is outside
// that item's rectangle.
bool IsBarDropDownOpen(TCustomdxBarControl* AControl, bool OutsideOnly) {
  // The active bar, else the open quick customization popup.
  TCustomdxBarControl* reference = GetActiveBarControl();
  if (!reference)
    if (TdxBarDesignController* d = GetBarDesignController(); d && d->QuickControl() && IsBarControlAlive(d->QuickControl()))
      reference = d->QuickControl();
  if (!reference) return false;
  if (TdxBarItemControl* selected = reference->SelectedControl(); selected && selected->IsDroppedDown()) {
    if (!OutsideOnly) return true;
    POINT p{};
    GetCursorPos(&p);
    TRect r = reference->GetItemScreenRect(selected);
    // The cursor over the item that owns the open list gives false, and the test below is not
    // reached.
    return !PtInRect(&r, p);
  }
  // With no item dropped down, a reference bar that has a parent is itself the open part, except
  // when the caller asks on behalf of that same bar.
  return AControl != reference && reference->ParentBar() != nullptr;
}

// GetAsyncKeyState reads the physical buttons. With swapped buttons a question about the left one
// must therefore test VK_RBUTTON, which is what SwappedButton arranges. The sign bit means the
// button is down now.
bool IsMouseButtonDown(Integer Button, bool SwappedButton) {
  if (SwappedButton && GetSystemMetrics(SM_SWAPBUTTON))
    Button = Button == VK_LBUTTON ? VK_RBUTTON : Button == VK_RBUTTON ? VK_LBUTTON : Button;
  return GetAsyncKeyState(Button) < 0;
}
bool IsLeftMouseButtonDown() { return IsMouseButtonDown(VK_LBUTTON, true); }
bool IsRightMouseButtonDown() { return IsMouseButtonDown(VK_RBUTTON, true); }

// ---------------------------------------------------------------------------------------------
// Type names

void EnumNamesToStrings(PTypeInfo ATypeInfo, TStrings* AStrings) {
  if (!AStrings) return;
  AStrings->BeginUpdate();
  // Runs on every way out of the function, so the list is not left in its updating state if an Add
  // throws. A null ATypeInfo just empties the list.
  TdxBarFinally end{[AStrings] { AStrings->EndUpdate(); }};
  AStrings->Clear();
  if (ATypeInfo)
    for (const String& name : ATypeInfo->Names) AStrings->Add(name);
}

// ---------------------------------------------------------------------------------------------
// Glyphs, dimming and grips

namespace {
// Assumed depth until ReadScreenColorDepth or SetBarScreenColorDepth replaces it. GlyphDrawMode
// compares it with 8.
Integer GScreenColorDepth = 32;
HBRUSH GCheckerBrush = nullptr;
HBITMAP GCheckerBitmap = nullptr;
// Once set, CreateCheckerBrush refuses to make a brush, so a late paint cannot allocate one after
// the final clean-up.
bool GCheckerFinalized = false;
}  // namespace

// The order of the tests matters: a missing ready image beats every other flag, and HotGlyph comes
// next. In the flat style at 32 bits an idle item is faded. A selected one is shadowed if
// FlatHotImages is set and it is not pressed, and otherwise normal. At 8 bits or fewer idle items
// are drawn normal.
TcxGlyphDrawState GlyphDrawMode(const TdxBarGlyphDrawFlags& F) {
  if (!F.HasReadyImage) return F.FadesDisabledImages ? gdsGhosted : gdsDisabled;
  if (F.HotGlyph) return gdsGrayed;
  if (!F.FlatImageStyle) return gdsNormal;
  if (F.Selected || F.Down || GScreenColorDepth <= 8)
    return F.FlatHotImages && F.Selected && !F.Pressed ? gdsShadowed : gdsNormal;
  return gdsFaded;
}

Integer BarScreenColorDepth() { return GScreenColorDepth; }

void ReadScreenColorDepth() {
  HDC screen = GetDC(nullptr);
  // Planar modes spread a pixel over several planes, so the depth is the product of both values.
  GScreenColorDepth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  ReleaseDC(nullptr, screen);
}

void SetBarScreenColorDepth(Integer Value) { GScreenColorDepth = Value; }

TRect GetWorkAreaAt(TPoint P) {
  TRect r{};
  GetWorkAreaAtPoint(P, r);
  return r;
}

// The system colours are read here and fixed in the bitmap, so a colour change shows only after
// another call. The brush stays owned by these globals: callers must not delete it, and a handle
// from an earlier call is no longer valid after this one.
HBRUSH CreateCheckerBrush() {
  if (GCheckerFinalized) return nullptr;
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (Integer y = 0; y < 8; ++y)
    for (Integer x = 0; x < 8; ++x)
      SetPixel(dc, x, y, GetSysColor(x % 2 == y % 2 ? COLOR_BTNFACE : COLOR_BTNHIGHLIGHT));
  // The finished bitmap is released from the DC before the DC goes and the brush is made from it.
  SelectObject(dc, old);
  DeleteDC(dc);
  HBRUSH brush = CreatePatternBrush(bitmap);
  FreeCheckerBrush(false);
  GCheckerBrush = brush;
  GCheckerBitmap = bitmap;
  return brush;
}

// Creates the brush on first use. After the final clean-up it returns null, so callers must be
// ready for that.
HBRUSH BarCheckerBrush() { return GCheckerBrush || GCheckerFinalized ? GCheckerBrush : CreateCheckerBrush(); }

// With Finalizing false the next BarCheckerBrush builds a new brush; with true none is made until
// a later call passes false again.
void FreeCheckerBrush(bool Finalizing) {
  GCheckerFinalized = Finalizing;
  if (GCheckerBrush) DeleteObject(GCheckerBrush);
  if (GCheckerBitmap) DeleteObject(GCheckerBitmap);
  GCheckerBrush = nullptr;
  GCheckerBitmap = nullptr;
}

void DrawBarItemGlyph(TdxBarItemControl* AControl, HDC DC, const TRect& ImageRect, HBRUSH Brush,
                      const TdxBarGlyphSource& S, const TdxBarGlyphDrawFlags& Flags) {
  // Worked out before choosing the route, because the shadowed mode has to bypass the cache. The
  // cached route does not use Brush; the direct one passes it on.
  const TcxGlyphDrawState mode = GlyphDrawMode(Flags);
  TdxBarManager* m = AControl ? AControl->BarManager() : nullptr;
  // The lifted look draws its shadow outside the image: never cached.
  if (m && m->ImageOptions()->CacheGlyphs() && mode != gdsShadowed) {
    // Composed with the same stretch and transparency as a direct drawing.
    TBitmap* glyph = S.Glyph && !S.Glyph->Empty() ? S.Glyph : nullptr;
    AControl->ImageCache()->Draw(DC, ImageRect, mode, glyph, glyph ? nullptr : S.Images, S.ImageIndex,
                                 S.Smooth ? TcxStretch::Smooth : TcxStretch::Plain,
                                 glyph ? clNone : S.ImageListBkColor,
                                 S.UseLeftBottomPixelAsTransparent ? TcxGlyphKey::Use : TcxGlyphKey::Ignore);
    return;
  }
  DrawBarGlyph(DC, ImageRect, Brush, S, Flags);
}

void DrawBarGlyph(HDC DC, const TRect& ImageRect, HBRUSH Brush, const TdxBarGlyphSource& S,
                  const TdxBarGlyphDrawFlags& Flags) {
  TBitmap* glyph = S.Glyph && !S.Glyph->Empty() ? S.Glyph : nullptr;
  // A glyph keys out its own transparent colour; the list's colour serves only its images.
  TColor key = glyph ? clNone : S.ImageListBkColor;
  DrawStatefulGlyph(DC, ImageRect, ImageRect, glyph, glyph ? nullptr : S.Images, S.ImageIndex, GlyphDrawMode(Flags),
                    S.Smooth ? TcxStretch::Smooth : TcxStretch::Plain, Brush, key,
                    S.UseLeftBottomPixelAsTransparent ? TcxGlyphKey::Use : TcxGlyphKey::Ignore);
}

void DrawBitmapGlyph(HDC DC, const TRect& R, TBitmap* ABitmap, bool Enabled) {
  // No image list is given and the index is -1, so the bitmap is the only source. A disabled state
  // is derived from it.
  DrawStatefulGlyph(DC, R, R, ABitmap, nullptr, -1, Enabled ? gdsNormal : gdsDisabled);
}

void DimArea(HDC DC, const TRect& R) {
  if (R.right <= R.left || R.bottom <= R.top) return;
  BlendCheckerboardOnDC(DC, R, clBtnFace, clBtnFace, 2, 170, 20);
}

// Passing null repaints the bars of every manager in the list. Hidden bars and those without a
// window are passed over.
void RepaintOtherManagersBars(TdxBarManager* AManager) {
  TdxBarManagerList* list = BarManagerList();
  for (Integer i = 0; list && i < list->Count(); ++i) {
    TdxBarManager* m = list->GetBarManager(i);
    if (m == AManager || !m->Bars()) continue;
    for (Integer j = 0; j < m->Bars()->Count(); ++j) {
      TdxBar* bar = m->Bars()->GetBar(j);
      TdxBarControl* w = bar->Visible() ? bar->GetBarControl() : nullptr;
      if (!w || !w->HandleAllocated()) continue;
      w->UpdateDoubleBuffering();
      w->Invalidate();
      // Invalidate covers only the client area. A region value of 1 asks for the whole frame to be
      // redrawn.
      SendMessage(w->Handle(), WM_NCPAINT, 1, 0);
    }
  }
}

void DrawSizeGripTransparent(HDC DC, const TRect& R) {
  const Integer w = R.right - R.left, h = R.bottom - R.top;
  if (w <= 0 || h <= 0) return;
  // Copies the background, draws the grip apart and joins the two through a one-bit mask, so the
  // grip's button-face areas let the existing background show through.
  HDC copyDC = CreateCompatibleDC(DC), gripDC = CreateCompatibleDC(DC), maskDC = CreateCompatibleDC(DC);
  HBITMAP copy = CreateCompatibleBitmap(DC, w, h), grip = CreateCompatibleBitmap(DC, w, h);
  HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
  HGDIOBJ oldCopy = SelectObject(copyDC, copy), oldGrip = SelectObject(gripDC, grip), oldMask = SelectObject(maskDC, mask);
  BitBlt(copyDC, 0, 0, w, h, DC, R.left, R.top, SRCCOPY);
  RECT all{0, 0, w, h};
  DrawFrameControl(gripDC, &all, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  // The mask is white where the grip shows the button face.
  SetBkColor(gripDC, ColorToRGB(clBtnFace));
  BitBlt(maskDC, 0, 0, w, h, gripDC, 0, 0, SRCCOPY);
  // Copying the mask back to colour uses the target's text colour for black and its background
  // colour for white. Both must be pure for the raster operations below to work.
  for (HDC d : {copyDC, gripDC}) {
    SetBkColor(d, RGB(255, 255, 255));
    SetTextColor(d, RGB(0, 0, 0));
  }
  // Turns the background copy white where the grip has marks and leaves the rest. The next step
  // turns the grip white everywhere except at its marks. Since white leaves the other side
  // unchanged under AND, the third step joins them.
  BitBlt(copyDC, 0, 0, w, h, maskDC, 0, 0, MERGEPAINT);
  BitBlt(gripDC, 0, 0, w, h, maskDC, 0, 0, SRCPAINT);
  BitBlt(copyDC, 0, 0, w, h, gripDC, 0, 0, SRCAND);
  BitBlt(DC, R.left, R.top, w, h, copyDC, 0, 0, SRCCOPY);
  // Bitmaps are selected out of their DCs before they are deleted.
  SelectObject(maskDC, oldMask);
  SelectObject(gripDC, oldGrip);
  SelectObject(copyDC, oldCopy);
  DeleteObject(mask);
  DeleteObject(grip);
  DeleteObject(copy);
  DeleteDC(maskDC);
  DeleteDC(gripDC);
  DeleteDC(copyDC);
}

// ---------------------------------------------------------------------------------------------
// Keyboard navigation between bar parts

namespace {
// How far C lies from R in the direction (negative: partly behind it) and how many degrees the
// line between their centres turns away from the direction.
void MeasureDirectionalOffset(const TRect& R, const TRect& C, Integer Direction, Integer& Distance,
                              double& Deviation) {
  // Halves are kept as fractions so that centres of odd-sized rectangles do not shift the angle.
  auto centre = [](Integer A, Integer B) { return A + (B - A) / 2.0; };
  double a = std::atan2(centre(C.top, C.bottom) - centre(R.top, R.bottom), centre(C.left, C.right) - centre(R.left, R.right)) *
             180.0 / M_PI;
  if (a < 0) a += 360;
  // Screen y grows downwards, so 90 degrees points down and 270 up. The entries stand for left,
  // up, right and down, in the order of Direction.
  static const double turn[] = {180, 270, 0, 90};
  a -= turn[Direction];
  // Takes the shorter way round the circle. Moving right with a candidate at 350 degrees gives the
  // smaller of 350 and 10, so 10.
  Deviation = std::min(std::fabs(a >= 0 ? a - 360 : a + 360), std::fabs(a));
  switch (Direction) {
    // Only the gap between the facing edges counts here; a sideways shift shows up in Deviation
    // alone.
    case 0: Distance = R.left - C.right; break;
    case 1: Distance = R.top - C.bottom; break;
    case 2: Distance = C.left - R.right; break;
    default: Distance = C.top - R.bottom; break;
  }
}
}  // namespace

// The smallest gap wins and the angle only breaks ties. Moving right from a rectangle ending at
// 120, a candidate starting at 125 beats one at 130 however far it is off line. Returns the index,
// or -1 when nothing qualifies or Direction is outside 0 to 3.
Integer FindNearestRectInDirection(const TRect& Current, const std::vector<TRect>& Candidates, Integer Direction,
                                   bool Wrap) {
  if (Direction < 0 || Direction > 3) return -1;
  auto search = [&](const TRect& R) {
    Integer best = -1, bestDistance = 0;
    double bestDeviation = 0;
    for (size_t i = 0; i < Candidates.size(); ++i) {
      Integer distance;
      double deviation;
      MeasureDirectionalOffset(R, Candidates[i], Direction, distance, deviation);
      // Drops candidates behind or overlapping along the direction. The current rectangle may
      // therefore be in the list: with a positive size its own distance is negative.
      if (distance < 0) continue;
      if (best < 0 || distance < bestDistance || (distance == bestDistance && deviation < bestDeviation)) {
        best = static_cast<Integer>(i);
        bestDistance = distance;
        bestDeviation = deviation;
      }
    }
    return best;
  };
  Integer found = search(Current);
  // Wrapping applies to left and right only; up and down stop at the edge.
  if (found < 0 && Wrap && (Direction == 0 || Direction == 2)) {
    // Repeats the search from a zero-width rectangle far beyond the opposite side, keeping top and
    // bottom. Going left it starts far to the right, so the rightmost candidate is nearest. The
    // value is about half the 32-bit range, which leaves room for subtracting ordinary
    // coordinates.
    TRect far = Current;
    if (Direction == 0)
      far.right = far.left = 1073741823;
    else
      far.left = far.right = -1073741823;
    found = search(far);
  }
  return found;
}
