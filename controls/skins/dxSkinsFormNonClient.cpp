// Skinned forms: the non-client geometry, hit testing, caption buttons, regions and painting.
#include "dxSkinsForm.h"

#include "Gdi.h"
#include "StdCtrls.h"
#include "cxClasses.h"
#include "cxGraphics.h"
#include "dxUxTheme.h"

#include <algorithm>

namespace {

// The right and bottom edges are outside, so neighbouring rectangles never both claim a point, and
// an empty one claims none.
bool InRect(const TRect& R, const TPoint& P) { return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom; }

// The library test comes first, so the theme functions are called only once it is loaded.
bool VisualStylesActiveNow() { return IsUxThemeLoaded() && IsThemeActive() && IsAppThemed(); }

// A window DC for non-client drawing, released on leaving.
class TWindowDC {
public:
  explicit TWindowDC(HWND AHandle) : FHandle(AHandle) {
    // DCX_WINDOW puts the origin at the window's corner, not the client's, which matches the
    // coordinates kept in the non-client info. The call can fail, so users test Handle.
    FDC = GetDCEx(AHandle, nullptr, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_VALIDATE);
  }
  ~TWindowDC() {
    if (FDC) ReleaseDC(FHandle, FDC);
  }
  HDC Handle() const { return FDC; }

private:
  HWND FHandle;
  HDC FDC;
};

// An off-screen bitmap with its DC.
class TMemoryBitmap {
public:
  TMemoryBitmap(HDC ACompatible, int W, int H) {
    FDC = CreateCompatibleDC(ACompatible);
    // Made compatible with the target DC: a fresh memory DC holds a monochrome bitmap, and one
    // compatible with it would lose the colours. A width or height of zero is raised to 1.
    FBitmap = CreateCompatibleBitmap(ACompatible, std::max(W, 1), std::max(H, 1));
    FOld = SelectObject(FDC, FBitmap);
  }
  ~TMemoryBitmap() {
    // A bitmap cannot be deleted while it is selected, so the old one goes back first.
    SelectObject(FDC, FOld);
    DeleteObject(FBitmap);
    DeleteDC(FDC);
  }
  HDC DC() const { return FDC; }

private:
  HDC FDC;
  HBITMAP FBitmap;
  HGDIOBJ FOld;
};

// Frame parts: active or inactive window.
TdxSkinElementState FrameState(bool AActive) { return AActive ? esActive : esActiveDisabled; }

// Indexed by TdxSkinFormButton. A 0 means that releasing the button sends no system command: the
// icon and help are left to the default processing.
const WPARAM kButtonCommands[dxSkinFormButtonCount] = {0, 0, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_CLOSE};


// The caption of an MDI frame's active child while that child is maximized, else empty.
String MaximizedMDIChildCaption(HWND Frame) {
  auto* Form = dynamic_cast<TCustomForm*>(FindControl(Frame));
  if (!Form || Form->FormStyle() != fsMDIForm || !Form->ClientHandle()) return String();
  BOOL Maximized = FALSE;
  // WM_MDIGETACTIVE returns the active child and reports through LParam whether it is maximized.
  HWND Child = reinterpret_cast<HWND>(SendMessage(Form->ClientHandle(), WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&Maximized)));
  if (!Child || !Maximized) return String();
  // Room for 255 characters and the terminating null; a longer title is cut.
  char Text[256] = "";
  GetWindowText(Child, Text, sizeof Text);
  return Text;
}

// Whether a form, or the MDI frame of a child, blends with what lies under it: see-through parts
// of its frame would show that, so they get the form's background under them.
bool IsAlphaBlended(HWND AWindow) {
  if (auto* Form = dynamic_cast<TCustomForm*>(FindControl(AWindow)); Form && Form->AlphaBlend()) return true;
  if (!TdxSkinWinController::IsMDIChild(AWindow)) return false;
  // An MDI child's parent is the MDI client window, and the frame is the parent of that, hence two
  // steps up.
  auto* Frame = dynamic_cast<TCustomForm*>(FindControl(GetParent(GetParent(AWindow))));
  return Frame && Frame->AlphaBlend();
}

}  // namespace

void GetCaptionText(const TdxSkinFormNonClientAreaInfo* AInfo, String& AText) {
  // With the caption "Editor" and a maximized child "a.txt" the title is "Editor - [a.txt]".
  AText = AInfo->MDIChildCaption.empty() ? AInfo->Caption : AInfo->Caption + " - [" + AInfo->MDIChildCaption + "]";
}

// ---------------------------------------------------------------------------------------------
// TdxSkinFormNonClientAreaInfo

TdxSkinFormNonClientAreaInfo::TdxSkinFormNonClientAreaInfo(TdxSkinFormController* AOwner) : FOwner(AOwner) {
  // The text is read from the window once; afterwards HandleSetText keeps Caption up to date.
  int Length = GetWindowTextLength(AOwner->Handle());
  String Text(static_cast<size_t>(Length) + 1, '\0');
  GetWindowText(AOwner->Handle(), Text.data(), Length + 1);
  Text.resize(static_cast<size_t>(Length));
  Caption = Text;
}

TdxSkinFormNonClientAreaInfo::~TdxSkinFormNonClientAreaInfo() {
  if (CaptionFont) DeleteObject(CaptionFont);
}

// The steps build on each other: the window's styles decide the buttons, the caption font gives
// the caption's height, the widths give the border rectangles, and these place the buttons. The
// button states come last, as they test the mouse against the finished rectangles.
void TdxSkinFormNonClientAreaInfo::Calculate() {
  HWND Handle = FOwner->Handle();
  HasMenu = GetMenu(Handle) != nullptr && !TdxSkinWinController::IsMDIChild(Handle);
  IsMDIClientWindow = TdxSkinWinController::IsMDIClient(Handle);
  Painter = FOwner->SkinPainter();
  // Cleared first, so that a form whose painter has gone or is not registered does not keep the
  // info of an earlier skin.
  PainterInfo = nullptr;
  TObject* Found = nullptr;
  if (Painter && ExtendedStylePainterRegistry() && ExtendedStylePainterRegistry()->LookupPainterInfo(Painter, Found))
    PainterInfo = dynamic_cast<TdxSkinLookAndFeelPainterInfo*>(Found);
  if (PainterInfo) PainterInfo->FinishConstruction();
  WindowInfo = WINDOWINFO{};
  WindowInfo.cbSize = sizeof(WINDOWINFO);
  GetWindowInfo(Handle, &WindowInfo);
  IsToolWindow = (WindowInfo.dwExStyle & WS_EX_TOOLWINDOW) != 0;
  // The system's frame measures apply to a window with a menu bar, to an MDI client and whenever
  // visual styles are off. Otherwise the skin's own frame sizes are used, and OwnsClientArea
  // builds on this choice.
  UsesSystemFrame = HasMenu || IsMDIClientWindow || !VisualStylesActiveNow();
  FrameSize = UsesSystemFrame ? TSize{GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME)} : TSize{4, 4};
  const RECT& W = WindowInfo.rcWindow;
  Bounds = TRect{0, 0, W.right - W.left, W.bottom - W.top};
  const RECT& C = WindowInfo.rcClient;
  // From screen to window coordinates: with the window at (100, 50) and the client area at (104,
  // 80), ClientRect starts at (4, 30).
  ClientRect = TRect{C.left - W.left, C.top - W.top, C.right - W.left, C.bottom - W.top};
  CalculateBorderIcons();
  Icon = Buttons.Contains(sfbIcon) ? GetIcon() : nullptr;
  CalculateCaptionFont();
  CalculateBorderWidths();
  // What lies between the caption's bottom and the client area's top; only used when HasMenu is
  // set.
  MenuBand = TRect{ClientRect.left, BorderWidths.top, ClientRect.right, ClientRect.top};
  CalculateBorderRects();
  CalculateCaptionButtons();
  CalculateScrollBars();
  CalculateButtonStates();
}

// HandleNCPaint takes this region out of what the default processing may draw, so it has to match
// what PaintNonClient paints.
HRGN TdxSkinFormNonClientAreaInfo::PaintedRegion() const {
  HRGN Result = CreateRectRgn(0, 0, 0, 0);
  auto Add = [Result](const TRect& R) {
    if (IsEmptyRect(R)) return;
    HRGN Part = CreateRectRgn(R.left, R.top, R.right, R.bottom);
    CombineRgn(Result, Result, Part, RGN_OR);
    DeleteObject(Part);
  };
  for (const TRect& R : BorderRects) Add(R);
  // Of the menu band only the lowest pixel row is the skin's; the menu bar above it is drawn by
  // the default processing.
  if (HasMenu) Add(TRect{MenuBand.left, MenuBand.bottom - 1, MenuBand.right, MenuBand.bottom});
  for (int Bar = 0; Bar < 2; ++Bar)
    if (HasScrollBar[Bar]) Add(ScrollBarRects[Bar]);
  Add(SizeGripRect);
  return Result;
}

void TdxSkinFormNonClientAreaInfo::CalculateBorderIcons() {
  DWORD Style = WindowInfo.dwStyle, ExStyle = WindowInfo.dwExStyle;
  // Rebuilt from the styles at each calculation, since minimizing or maximizing changes which
  // buttons exist.
  Buttons = {};
  if (Style & WS_SYSMENU) {
    Buttons.Include(sfbClose);
    // Tool windows and dialog frames show no icon.
    if (!IsToolWindow && !(ExStyle & WS_EX_DLGMODALFRAME)) Buttons.Include(sfbIcon);
  }
  // Restore stands in for the button of the current state. With both boxes, a minimized window
  // gets restore and maximize, a maximized one minimize and restore.
  if (Style & WS_MINIMIZEBOX) Buttons.Include(IsIconic() ? sfbRestore : sfbMinimize);
  if (Style & WS_MAXIMIZEBOX) Buttons.Include(IsZoomed() ? sfbRestore : sfbMaximize);
  if (ExStyle & WS_EX_CONTEXTHELP) Buttons.Include(sfbHelp);
}

HICON TdxSkinFormNonClientAreaInfo::GetIcon() {
  WPARAM Kind = RunningOnXPOrLater() ? ICON_SMALL2 : IsToolWindow ? ICON_SMALL : ICON_BIG;
  // Asks the default procedure directly, without sending the message through the window's own
  // handlers. The icon is not this object's to destroy.
  return reinterpret_cast<HICON>(DefWindowProc(FOwner->Handle(), WM_GETICON, Kind, 0));
}

void TdxSkinFormNonClientAreaInfo::CalculateCaptionFont() {
  NONCLIENTMETRICS Metrics{};
  Metrics.cbSize = sizeof(Metrics);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(Metrics), &Metrics, 0);
  LOGFONT Font = IsToolWindow ? Metrics.lfSmCaptionFont : Metrics.lfCaptionFont;
  if (!IsToolWindow && PainterInfo) {
    // The font grows by the skin's delta less one, in the direction of its sign, because lfHeight
    // is negative when it gives the character height. A delta of 3 turns -12 into -14, and 12 into
    // 14.
    int Grow = PainterInfo->FormCaptionFontDelta - 1;
    Font.lfHeight += Font.lfHeight < 0 ? -Grow : Grow;
  }
  // This runs at every calculation, so the previous font is freed before the new one is made.
  if (CaptionFont) DeleteObject(CaptionFont);
  CaptionFont = CreateFontIndirect(&Font);
  // The system colours are set first, so that a skin which lacks one of its own does not inherit
  // the previous skin's.
  TextShadowColor = clBtnShadow;
  TextColorActive = clCaptionText;
  TextColorInactive = clInactiveCaptionText;
  if (PainterInfo) {
    if (TdxSkinElement* CaptionElement = PainterInfo->FormFrames[1][1]) TextColorActive = CaptionElement->TextColor();
    if (PainterInfo->FormTextColorInactive) TextColorInactive = PainterInfo->FormTextColorInactive->Value();
    if (PainterInfo->FormTextShadowColor) TextShadowColor = PainterInfo->FormTextShadowColor->Value();
  }
}

void TdxSkinFormNonClientAreaInfo::CalculateBorderWidths() {
  DWORD Style = WindowInfo.dwStyle;
  BorderWidths = TRect{};
  if (!UsesSystemFrame && (Style & WS_BORDER) && PainterInfo) {
    const TRect& Frame = PainterInfo->FormFrameSizes[Kind()];
    BorderWidths.left = Frame.left;
    BorderWidths.right = Frame.right;
    BorderWidths.bottom = Frame.bottom;
    // Only tool windows get the frame height here; an ordinary caption adds it below, together
    // with its text height.
    if (IsToolWindow) BorderWidths.top += FrameSize.cy;
  }
  // WS_CAPTION is made of two bits, one of them WS_BORDER, so both have to be compared.
  if ((Style & WS_CAPTION) == WS_CAPTION) {
    if (UsesSystemFrame || IsToolWindow) {
      BorderWidths.top += GetSystemMetrics(IsToolWindow ? SM_CYSMCAPTION : SM_CYCAPTION);
    } else {
      // The caption's height follows the taller of small icon and text, so the font is measured on
      // a screen DC, which is restored and released again.
      HDC DC = GetDC(nullptr);
      HGDIOBJ Old = SelectObject(DC, CaptionFont);
      TEXTMETRIC Metric{};
      GetTextMetrics(DC, &Metric);
      SelectObject(DC, Old);
      ReleaseDC(nullptr, DC);
      // With an edge of 2, a frame of 4, an icon of 16 and text 15 high this gives 4 + 4 + 16 =
      // 24.
      BorderWidths.top += 2 * GetSystemMetrics(SM_CYEDGE) + FrameSize.cy +
                          std::max<int>(GetSystemMetrics(SM_CYSMICON), Metric.tmHeight);
    }
  }
  if (UsesSystemFrame && (Style & WS_BORDER)) {
    BorderWidths.left += WindowInfo.cxWindowBorders;
    BorderWidths.right += WindowInfo.cxWindowBorders;
    BorderWidths.top += WindowInfo.cyWindowBorders;
    BorderWidths.bottom += WindowInfo.cyWindowBorders;
  }
}

// The four rectangles overlap at the corners: the sides run the full height here, and
// PaintNonClient shortens them between caption and bottom border.
void TdxSkinFormNonClientAreaInfo::CalculateBorderRects() {
  int W = Bounds.right, H = Bounds.bottom;
  BorderRects[0] = TRect{0, 0, BorderWidths.left, H};
  BorderRects[1] = TRect{0, 0, W, BorderWidths.top};
  BorderRects[2] = TRect{W - BorderWidths.right, 0, W, H};
  BorderRects[3] = TRect{0, H - BorderWidths.bottom, W, H};
  // A maximized sizeable window reaches past the screen by its system frame, so the caption moves
  // down into view. With a system frame of 8 and a FrameSize of 4 it moves by 4, as the client
  // area does in HandleNCCalcSize.
  if (IsZoomed() && IsSizeable() && !UsesSystemFrame) {
    int Shift = GetSystemMetrics(SM_CYFRAME) - FrameSize.cy;
    BorderRects[1].top += Shift;
    BorderRects[1].bottom += Shift;
  }
}

void TdxSkinFormNonClientAreaInfo::CalculateCaptionButtons() {
  // Emptied first, so that a button the window no longer has leaves no rectangle behind.
  for (TRect& R : ButtonRects) R = TRect{};
  TRect Top = BorderRects[1];
  TRect Content = Top;
  Content.top += IsToolWindow ? 2 : 1;
  Content = TRect{Content.left + FrameSize.cx, Content.top + GetSystemMetrics(SM_CYEDGE), Content.right - FrameSize.cx,
                  Content.bottom - GetSystemMetrics(SM_CYEDGE)};
  if (IsSizeable()) {
    int Down = IsZoomed() ? FrameSize.cy : UsesSystemFrame ? GetSystemMetrics(SM_CYFRAME) - 4 : 0;
    Content.top += Down;
    Content.bottom += Down;
  }
  int IconSize = IsToolWindow ? GetSystemMetrics(SM_CYSMCAPTION) - 2 * GetSystemMetrics(SM_CYEDGE)
                              : GetSystemMetrics(SM_CYSMICON);
  // Where the caption text starts when there is no icon; with one, it starts 5 pixels after it.
  int TextLeft = 7;
  if (Buttons.Contains(sfbIcon)) {
    int Y = Content.top + (Content.bottom - Content.top - IconSize) / 2;
    ButtonRects[sfbIcon] = TRect{Content.left, Y, Content.left + IconSize, Y + IconSize};
    TextLeft = ButtonRects[sfbIcon].right + 5;
  }
  // The buttons are squares as high as the caption element's content allows.
  TdxSkinElement* CaptionElement = PainterInfo ? PainterInfo->FormFrames[Kind()][1] : nullptr;
  TRect Offset = CaptionElement ? CaptionElement->ContentOffset()->Rect() : TRect{};
  // The buttons' height comes from the caption rectangle less the skin's content offsets. With the
  // system's frame on a sizeable window, the frame height takes the place of the top offset.
  int ButtonTop = Top.top + ((IsSizeable() && UsesSystemFrame) ? GetSystemMetrics(SM_CYFRAME) : Offset.top);
  int ButtonBottom = Top.bottom - Offset.bottom;
  // Never below zero, so a very low caption gives empty buttons, not inverted rectangles.
  int Size = std::max(ButtonBottom - ButtonTop, 0);
  // Restore and maximize occur together only on a minimized window. Restore then takes the place
  // where minimize would be, left of maximize.
  bool RestoreAtMinimize = Buttons.Contains(sfbRestore) && Buttons.Contains(sfbMaximize);
  // Last starts 5 pixels too far right to balance the 5 taken off below, so without buttons the
  // text may reach Content.right.
  int Right = Content.right, Last = Content.right + 5;
  // Placed from right to left, 2 pixels apart. With Content.right at 296 and a size of 18, close
  // takes 278 to 296 and the next button 258 to 276.
  const TdxSkinFormButton Order[] = {sfbClose, sfbRestore, sfbMaximize, sfbMinimize, sfbHelp};
  for (TdxSkinFormButton Button : Order) {
    TdxSkinFormButton Place = Button;
    if (RestoreAtMinimize && Button == sfbRestore) continue;  // placed at the minimize place below
    bool Shown = Buttons.Contains(Button) || (RestoreAtMinimize && Button == sfbMinimize);
    if (!Shown) continue;
    TRect R{Right - Size, ButtonTop, Right, ButtonTop + Size};
    // The minimize turn of the loop stores its rectangle under restore, the button the window
    // really has.
    if (RestoreAtMinimize && Button == sfbMinimize) Place = sfbRestore;
    ButtonRects[Place] = R;
    Last = R.left;
    Right = R.left - 2;
  }
  CaptionTextRect = TRect{Content.left + (TextLeft - Content.left), Content.top, Last - 5, Content.bottom};
  // Content.left already includes FrameSize.cx, so this puts the text 7 pixels from the caption's
  // left edge.
  if (!Buttons.Contains(sfbIcon)) CaptionTextRect.left = Content.left + 7 - FrameSize.cx;
}

void TdxSkinFormNonClientAreaInfo::CalculateScrollBars() {
  DWORD Style = WindowInfo.dwStyle;
  HasScrollBar[0] = (Style & WS_HSCROLL) != 0;
  HasScrollBar[1] = (Style & WS_VSCROLL) != 0;
  int CY = GetSystemMetrics(SM_CYHSCROLL), CX = GetSystemMetrics(SM_CXVSCROLL);
  // The window's client rectangle leaves the scroll bars out, so they lie just outside its bottom
  // and right edges.
  ScrollBarRects[0] = HasScrollBar[0] ? TRect{ClientRect.left, ClientRect.bottom, ClientRect.right, ClientRect.bottom + CY}
                                      : TRect{};
  ScrollBarRects[1] = HasScrollBar[1] ? TRect{ClientRect.right, ClientRect.top, ClientRect.right + CX, ClientRect.bottom}
                                      : TRect{};
  // The corner that belongs to neither bar, present only when both are shown.
  SizeGripRect = HasScrollBar[0] && HasScrollBar[1]
                     ? TRect{ClientRect.right, ClientRect.bottom, ClientRect.right + CX, ClientRect.bottom + CY}
                     : TRect{};
  for (int Bar = 0; Bar < 2; ++Bar)
    if (HasScrollBar[Bar]) CalculateScrollBarParts(Bar);
}

void TdxSkinFormNonClientAreaInfo::CalculateScrollBarParts(int ABar) {
  SCROLLBARINFO& Info = ScrollBarInfo[ABar];
  Info = SCROLLBARINFO{};
  Info.cbSize = sizeof(Info);
  GetScrollBarInfo(FOwner->Handle(), ABar == 0 ? OBJID_HSCROLL : OBJID_VSCROLL, &Info);
  const TRect& R = ScrollBarRects[ABar];
  bool Vertical = ABar == 1;
  int Length = Vertical ? R.bottom - R.top : R.right - R.left;
  // On a short bar the arrows share the length: with 20 pixels and arrows of 17, each gets 10.
  int Arrow = std::min(Info.dxyLineButton, Length / 2);
  // Start and end of each part along the bar, with the state index it takes.
  struct TPart {
    // The array index is the part to paint, State its place in rgstate; the two orders differ. On
    // a bar of 200 with arrows of 17 and a thumb from 50 to 80, the arrows take 0 to 17 and 183 to
    // 200, the page areas 17 to 50 and 80 to 183.
    int From, To, State;
  } Parts[6] = {{0, 0, 0},
                {0, Arrow, 1},
                {Length - Arrow, Length, 5},
                {Info.xyThumbTop, Info.xyThumbBottom, 3},
                {Arrow, Info.xyThumbTop, 2},
                {Info.xyThumbBottom, Length - Arrow, 4}};
  // Without a thumb the whole track becomes one page area, and the other is left empty, which
  // hides it below.
  if (Info.rgstate[3] & STATE_SYSTEM_INVISIBLE) Parts[4] = {Arrow, Length - Arrow, 2}, Parts[5] = {0, 0, 4};
  POINT Cursor{};
  GetCursorPos(&Cursor);
  TPoint Mouse = ToWindow(TPoint{Cursor.x, Cursor.y});
  // Another window over the button, or this one hidden, leaves the button unlit.
  if (WindowFromPoint(Cursor) != FOwner->Handle()) Mouse = TPoint{-1, -1};
  bool LeftDown = GetKeyState(VK_LBUTTON) < 0;
  for (int P = 1; P < 6; ++P) {
    TRect Part = Vertical ? TRect{R.left, R.top + Parts[P].From, R.right, R.top + Parts[P].To}
                          : TRect{R.left + Parts[P].From, R.top, R.left + Parts[P].To, R.bottom};
    ScrollBarParts[ABar][P] = Part;
    // The state of the bar as a whole is added to that of the part, so a disabled or hidden bar
    // affects all five parts.
    DWORD Flags = Info.rgstate[Parts[P].State] | Info.rgstate[0];
    TcxButtonState State = cxbsNormal;
    // The order sets the priority: hidden, disabled, pressed, hot. A thumb being dragged stays
    // pressed even when the pointer has left the bar.
    if ((Flags & STATE_SYSTEM_INVISIBLE) || IsEmptyRect(Part))
      State = cxbsDefault;
    else if (Flags & STATE_SYSTEM_UNAVAILABLE)
      State = cxbsDisabled;
    else if ((Flags & STATE_SYSTEM_PRESSED) || (P == sbpThumbnail && TrackedScrollBar == ABar))
      State = cxbsPressed;
    else if (InRect(Part, Mouse) || (Flags & STATE_SYSTEM_HOTTRACKED))
      State = LeftDown ? cxbsPressed : cxbsHot;
    ScrollBarPartStates[ABar][P] = State;
  }
}

// Works on the rectangles and states of the last calculation. Without a hit, ABar and APart keep
// their values.
bool TdxSkinFormNonClientAreaInfo::VisibleScrollBarPartAtCursor(int& ABar, int& APart) {
  POINT Cursor{};
  GetCursorPos(&Cursor);
  if (WindowFromPoint(Cursor) != FOwner->Handle()) return false;
  TPoint Mouse = ToWindow(TPoint{Cursor.x, Cursor.y});
  for (int Bar = 0; Bar < 2; ++Bar) {
    if (!HasScrollBar[Bar]) continue;
    for (int Part = 1; Part < 6; ++Part)
      if (ScrollBarPartStates[Bar][Part] != cxbsDefault && InRect(ScrollBarParts[Bar][Part], Mouse)) {
        ABar = Bar;
        APart = Part;
        return true;
      }
  }
  return false;
}

bool TdxSkinFormNonClientAreaInfo::CalculateButtonStates() {
  POINT Cursor{};
  GetCursorPos(&Cursor);
  TPoint Mouse = ToWindow(TPoint{Cursor.x, Cursor.y});
  // Another window over the button, or this one hidden, leaves the button unlit.
  if (WindowFromPoint(Cursor) != FOwner->Handle()) Mouse = TPoint{-1, -1};
  bool LeftDown = GetKeyState(VK_LBUTTON) < 0;
  bool Changed = false;
  int Hot = -1;
  // While one button is held down no other lights up, and the held one looks pressed only with the
  // pointer over it. With close pressed and the pointer on maximize, both show their plain state.
  for (int B = 0; B < dxSkinFormButtonCount; ++B) {
    TdxSkinElementState State = Active ? esNormal : esActiveDisabled;
    // A button whose style is missing is disabled and cannot become hot or pressed.
    if ((B == sfbMinimize && !(WindowInfo.dwStyle & WS_MINIMIZEBOX)) ||
        (B == sfbMaximize && !(WindowInfo.dwStyle & WS_MAXIMIZEBOX)))
      State = esDisabled;
    if (State != esDisabled && B != sfbIcon && Buttons.Contains(static_cast<TdxSkinFormButton>(B)) &&
        InRect(ButtonRects[B], Mouse)) {
      if (LeftDown && PressedButton == B)
        State = esPressed;
      else if (PressedButton < 0) {
        State = esHot;
        Hot = B;
      }
    }
    Changed |= ButtonStates[B] != State;
    ButtonStates[B] = State;
  }
  // A different hot button counts as a change too; UpdateHotTracking renews the frame on this
  // result.
  Changed |= HotButton != Hot;
  HotButton = Hot;
  return Changed;
}

TPoint TdxSkinFormNonClientAreaInfo::WindowOrigin() const {
  RECT W{};
  GetWindowRect(FOwner->Handle(), &W);
  return TPoint{W.left, W.top};
}

TPoint TdxSkinFormNonClientAreaInfo::ToWindow(const TPoint& AScreenPoint) const {
  TPoint O = WindowOrigin();
  return TPoint{AScreenPoint.x - O.x, AScreenPoint.y - O.y};
}

bool TdxSkinFormNonClientAreaInfo::RecalculateIfResized() {
  RECT W{};
  if (!GetWindowRect(FOwner->Handle(), &W)) return false;
  // Bounds starts at (0, 0), so its right and bottom are the width and height. Only the size is
  // compared; a mere move needs no new calculation.
  if (W.right - W.left == Bounds.right && W.bottom - W.top == Bounds.bottom) return false;
  Calculate();
  return true;
}

int TdxSkinFormNonClientAreaInfo::ButtonAt(const TPoint& P) const {
  for (int B = 0; B < dxSkinFormButtonCount; ++B)
    if (Buttons.Contains(static_cast<TdxSkinFormButton>(B)) && InRect(ButtonRects[B], P)) return B;
  // A minimized window's restore button sits at the minimize place.
  return -1;
}

// Uses the stored geometry, so the caller first runs RecalculateIfResized. Corners are tested
// before edges, and edges before the caption and its buttons.
LRESULT TdxSkinFormNonClientAreaInfo::HitTest(const TPoint& AScreenPoint, LRESULT ACurrent) {
  TPoint P = ToWindow(AScreenPoint);
  int W = Bounds.right, H = Bounds.bottom;
  // A maximized window has no sizing edges; its top row belongs to the caption.
  if (IsSizeable() && !IsZoomed()) {
    int CX = UsesSystemFrame ? FrameSize.cx : 2, CY = UsesSystemFrame ? FrameSize.cy : 2;
    // The upper corners reach down the whole caption. In a sizeable window with the skin's frame
    // and a caption 24 high, (1, 10) is the top left corner, while (1, 30) is the left edge.
    int TopHeight = BorderWidths.top;
    if (P.x < CX && P.y < TopHeight) return HTTOPLEFT;
    if (P.x >= W - CX && P.y < TopHeight) return HTTOPRIGHT;
    if (P.x < CX && P.y >= H - CY) return HTBOTTOMLEFT;
    if (P.x >= W - CX && P.y >= H - CY) return HTBOTTOMRIGHT;
    if (P.x < CX && P.y >= TopHeight) return HTLEFT;
    if (P.y < CY) return HTTOP;
    if (P.x >= W - CX && P.y >= TopHeight) return HTRIGHT;
    if (P.y >= H - CY) return HTBOTTOM;
  }
  if (InRect(BorderRects[1], P)) {
    switch (ButtonAt(P)) {
      case sfbIcon: return HTSYSMENU;
      case sfbHelp: return HTHELP;
      case sfbMinimize: return HTMINBUTTON;
      case sfbMaximize: return HTMAXBUTTON;
      // The restore button answers for the button whose place it has taken: minimize on a
      // minimized window, otherwise maximize.
      case sfbRestore: return IsIconic() ? HTMINBUTTON : HTMAXBUTTON;
      case sfbClose: return HTCLOSE;
      default: return HTCAPTION;
    }
  }
  (void)ACurrent;
  // For all else HandleNCHitTest asks the default processing, which knows the client area and the
  // scroll bars.
  return HTNOWHERE;
}

// ---------------------------------------------------------------------------------------------
// TdxSkinFormPainter

void TdxSkinFormPainter::PaintBackground(HDC DC, const TRect& R) {
  // Without a skin element the empty one is painted, so no test for null is needed here.
  TdxSkinElement* Content = FInfo->PainterInfo ? FInfo->PainterInfo->Element(sbeFormFormContent) : nullptr;
  SkinElementOrEmpty(Content)->PaintElement(DC, R, 0, esNormal);
}

void TdxSkinFormPainter::PaintContent(HDC DC) {
  if (!FInfo->PainterInfo) return;
  RECT Client;
  GetClientRect(FInfo->Owner()->Handle(), &Client);
  PaintBackground(DC, Client);
}

void TdxSkinFormPainter::PaintCaption(HDC DC, const TRect& R, TdxSkinElement* ACaption) {
  if (!ACaption) return;
  // The caches are indexed by side and the caption is side 1, the top. CheckCacheState gets
  // element, size and state before Draw uses the picture.
  FBorderCaches[1].CheckCacheState(ACaption, R, FrameState(FInfo->Active), 0);
  FBorderCaches[1].Draw(DC, R);
}

void TdxSkinFormPainter::PaintCaptionButton(HDC DC, const TRect& R, TdxSkinElement* AElement, int AButton) {
  if (AButton == sfbIcon) {
    // The icon is stretched to its rectangle, whatever size the window supplied.
    if (FInfo->Icon) DrawIconEx(DC, R.left, R.top, FInfo->Icon, R.right - R.left, R.bottom - R.top, 0, nullptr, DI_NORMAL);
    return;
  }
  if (!AElement) return;
  // One cache for each button, so that a hot close button does not disturb the pictures of the
  // others.
  FButtonCaches[AButton].CheckCacheState(AElement, R, FInfo->ButtonStates[AButton], 0);
  FButtonCaches[AButton].Draw(DC, R);
}

// PainterInfo must be set, which PaintNonClient checks. With ABackground the form's background
// goes under the border, for parts the border picture leaves uncovered.
void TdxSkinFormPainter::PaintBorder(HDC DC, int ASide, const TRect& R, bool ABackground) {
  TdxSkinElement* Element = FInfo->PainterInfo->FormFrames[FInfo->Kind()][ASide];
  if (!Element || IsEmptyRect(R) || !RectVisible(DC, &R)) return;
  TdxSkinElementCache& Cache = FBorderCaches[ASide];
  Cache.CheckCacheState(Element, R, FrameState(FInfo->Active), 0);
  if (!ABackground) {
    Cache.Draw(DC, R);
    return;
  }
  // Background and border are joined off-screen and copied in one step; drawn straight to the
  // window, the background would flash up first.
  TMemoryBitmap Buffer(DC, R.right - R.left, R.bottom - R.top);
  PaintBackground(Buffer.DC(), TRect{0, 0, R.right - R.left, R.bottom - R.top});
  Cache.Draw(Buffer.DC(), TRect{0, 0, R.right - R.left, R.bottom - R.top});
  BitBlt(DC, R.left, R.top, R.right - R.left, R.bottom - R.top, Buffer.DC(), 0, 0, SRCCOPY);
}

void TdxSkinFormPainter::PaintNonClient(HDC DC) {
  TdxSkinFormNonClientAreaInfo& I = *FInfo;
  if (!I.PainterInfo) return;
  int Kind = I.Kind();
  const TRect& Top = I.BorderRects[1];
  // The caption with its buttons and text, composed off-screen and copied once.
  if (!IsEmptyRect(Top)) {
    // The area begins at 0 even if the caption has been moved down, so window coordinates can be
    // used in the bitmap unchanged.
    TRect Area{0, 0, Top.right, Top.bottom};
    TMemoryBitmap Caption(DC, Area.right, Area.bottom);
    PaintCaption(Caption.DC(), Top, I.PainterInfo->FormFrames[Kind][1]);
    for (int B = 0; B < dxSkinFormButtonCount; ++B)
      if (I.Buttons.Contains(static_cast<TdxSkinFormButton>(B)))
        PaintCaptionButton(Caption.DC(), I.ButtonRects[B], I.PainterInfo->FormCaptionButtons[Kind][B], B);
    String Text;
    GetCaptionText(&I, Text);
    if (!Text.empty()) {
      HGDIOBJ OldFont = SelectObject(Caption.DC(), I.CaptionFont);
      SetBkMode(Caption.DC(), TRANSPARENT);
      UINT Flags = DT_SINGLELINE | DT_VCENTER | DT_EDITCONTROL | DT_END_ELLIPSIS;
      // Only an active ordinary window gets a text shadow. The text itself is drawn one pixel up
      // and left of it.
      if (I.Active && !I.IsToolWindow && I.TextShadowColor != clDefault) {
        RECT Shadow = I.CaptionTextRect;
        SetTextColor(Caption.DC(), ColorToRGB(I.TextShadowColor));
        DrawText(Caption.DC(), Text.c_str(), -1, &Shadow, Flags);
      }
      RECT R{I.CaptionTextRect.left - 1, I.CaptionTextRect.top - 1, I.CaptionTextRect.right - 1,
             I.CaptionTextRect.bottom - 1};
      SetTextColor(Caption.DC(), ColorToRGB(I.Active ? I.TextColorActive : I.TextColorInactive));
      DrawText(Caption.DC(), Text.c_str(), -1, &R, Flags);
      // The bitmap's DC must not keep the caption font selected: the font is deleted at the next
      // calculation.
      SelectObject(Caption.DC(), OldFont);
    }
    BitBlt(DC, 0, 0, Area.right, Area.bottom, Caption.DC(), 0, 0, SRCCOPY);
  }
  // The borders: sides from the caption's bottom to the bottom border's top.
  TRect Bottom = I.BorderRects[3];
  TRect Left{I.BorderRects[0].left, Top.bottom, I.BorderRects[0].right, Bottom.top};
  TRect Right{I.BorderRects[2].left, Top.bottom, I.BorderRects[2].right, Bottom.top};
  TdxSkinElement* LeftElement = I.PainterInfo->FormFrames[Kind][0];
  TdxSkinElement* RightElement = I.PainterInfo->FormFrames[Kind][2];
  TdxSkinElement* BottomElement = I.PainterInfo->FormFrames[Kind][3];
  // True when the skin's picture is thinner than the border on some side. The picture then leaves
  // part of the border free, which the form's background has to fill.
  bool Narrow = (LeftElement && LeftElement->ImageFrameSize().cx < Left.right - Left.left) ||
                (RightElement && RightElement->ImageFrameSize().cx < Right.right - Right.left) ||
                (BottomElement && BottomElement->ImageFrameSize().cy < Bottom.bottom - Bottom.top);
  if (Narrow) {
    // The sides are painted after the bottom and run down to its picture. With a height of 200, a
    // bottom border of 8 and a picture of 4, they end at 196, not at 192.
    int SideBottom = I.Bounds.bottom - (BottomElement ? BottomElement->ImageFrameSize().cy : 0);
    PaintBorder(DC, 3, Bottom, true);
    Left.bottom = Right.bottom = SideBottom;
    PaintBorder(DC, 0, Left, true);
    PaintBorder(DC, 2, Right, true);
  } else {
    // Otherwise the background is needed only under a blended window, where see-through parts
    // would show what lies behind.
    bool Blended = IsAlphaBlended(I.Owner()->Handle());
    PaintBorder(DC, 0, Left, Blended);
    PaintBorder(DC, 2, Right, Blended);
    PaintBorder(DC, 3, Bottom, Blended);
  }
  if (I.HasMenu) {
    RECT Line{I.MenuBand.left, I.MenuBand.bottom - 1, I.MenuBand.right, I.MenuBand.bottom};
    FillRect(DC, &Line, GetSysColorBrush(COLOR_MENU));
  }
  // A minimized window may keep its scroll bar styles, but has no room to show the bars.
  if ((I.HasScrollBar[0] || I.HasScrollBar[1]) && !I.IsIconic()) PaintScrollBars(DC);
}

void TdxSkinFormPainter::PaintScrollBars(HDC DC) {
  for (int Bar = 0; Bar < 2; ++Bar)
    if (FInfo->HasScrollBar[Bar]) PaintScrollBar(DC, Bar, FInfo->ScrollBarRects[Bar]);
  const TRect& Grip = FInfo->SizeGripRect;
  if (!IsEmptyRect(Grip)) {
    TMemoryBitmap Buffer(DC, Grip.right - Grip.left, Grip.bottom - Grip.top);
    TRect Local{0, 0, Grip.right - Grip.left, Grip.bottom - Grip.top};
    PaintBackground(Buffer.DC(), Local);
    TCanvas Canvas;
    Canvas.SetHandle(Buffer.DC());
    TcxCanvas C(&Canvas);
    FInfo->Painter->PaintSizeGripArea(&C, Local, clNone);
    // The DC belongs to the buffer, so the canvas lets go of it before either is destroyed.
    Canvas.SetHandle(nullptr);
    BitBlt(DC, Grip.left, Grip.top, Local.right, Local.bottom, Buffer.DC(), 0, 0, SRCCOPY);
  }
}

void TdxSkinFormPainter::PaintScrollBar(HDC DC, int ABar, const TRect& R) {
  if (IsEmptyRect(R)) return;
  TRect Local{0, 0, R.right - R.left, R.bottom - R.top};
  TMemoryBitmap Buffer(DC, Local.right, Local.bottom);
  PaintBackground(Buffer.DC(), Local);
  TCanvas Canvas;
  Canvas.SetHandle(Buffer.DC());
  TcxCanvas C(&Canvas);
  // Parts are kept in window coordinates and moved to the buffer's: with a bar at x = 280, a part
  // from 280 to 297 is drawn from 0 to 17.
  for (int P = 1; P < 6; ++P) {
    TcxButtonState State = FInfo->ScrollBarPartStates[ABar][P];
    // cxbsDefault marks a hidden or empty part; the background painted above shows in its place.
    if (State == cxbsDefault) continue;
    TRect Part = FInfo->ScrollBarParts[ABar][P];
    Part = TRect{Part.left - R.left, Part.top - R.top, Part.right - R.left, Part.bottom - R.top};
    FInfo->Painter->PaintScrollBarElement(&C, ABar == 0, Part, static_cast<TcxScrollBarPart>(P), State);
  }
  Canvas.SetHandle(nullptr);
  BitBlt(DC, R.left, R.top, Local.right, Local.bottom, Buffer.DC(), 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------------------------
// TdxSkinFormController

TdxSkinFormController::TdxSkinFormController(HWND AHandle) : TdxSkinWinController(AHandle) {
  // The painter keeps a plain pointer to the info, so the info is made first. As members, they are
  // destroyed in the opposite order.
  FNonClientInfo = std::make_unique<TdxSkinFormNonClientAreaInfo>(this);
  FPainter = std::make_unique<TdxSkinFormPainter>(FNonClientInfo.get());
}

TdxSkinFormController::~TdxSkinFormController() {
  // Unhooked first, so that messages caused by taking the region away no longer reach this
  // half-destroyed controller.
  UnhookWindow();
  if (FHasRegion && IsWindow(Handle())) SetWindowRgn(Handle(), nullptr, FALSE);
}

TCustomForm* TdxSkinFormController::Form() const { return dynamic_cast<TCustomForm*>(Control()); }

// The message handlers all rely on the non-client info, so the skin counts as off until it exists.
bool TdxSkinFormController::IsSkinActive() { return FNonClientInfo && TdxSkinWinController::IsSkinActive(); }

TdxSkinWinController* TdxSkinFormController::GetParentController(HWND AHandle) {
  return TdxSkinWinController::GetParentController(AHandle);
}

void TdxSkinFormController::MakeLabelsTransparent() {
  if (!Control()) return;
  // Only labels lying directly on the form are reached, not those inside its panels.
  for (int I = 0; I < Control()->ControlCount(); ++I)
    if (auto* Label = dynamic_cast<TCustomLabel*>(Control()->Controls(I))) Label->SetTransparent(true);
}

void TdxSkinFormController::Initialize() {
  // Run once the controller is whole, so that a descendant's own step is the one taken.
  if (IsMessageForm(Handle())) MakeLabelsTransparent();
  // A form with a parent controller takes its painter from that one and chooses none of its own.
  if (ParentController()) return;
  TCustomForm* Form = this->Form();
  SetSkinPainter(nullptr);
  // The skin controllers in creation order; the first painter found wins.
  bool First = true;
  for (TdxSkinController* Skin : SkinControllers()) {
    TdxSkinLookAndFeelPainter* Painter = nullptr;
    // The first skin controller is asked through GetFormSkinPainter. The later ones get the name
    // and use flag from GetSkinPainterName, fetched anew each time because DoSkinForm may change
    // them.
    if (First) {
      Painter = Skin->GetFormSkinPainter(Form);
      First = false;
    } else {
      String Name;
      bool Use = GetSkinPainterName(this, Name);
      Painter = Skin->DoSkinForm(Form, Name, Use);
    }
    SetSkinPainter(Painter);
    if (Painter) break;
  }
}

void TdxSkinFormController::CalculateNonClientArea() { FNonClientInfo->Calculate(); }

void TdxSkinFormController::PaintFormContent(HDC DC) {
  // Calculated first, so that the painter works with the current skin info; a frame's controller
  // calls this as well, outside the form's own messages.
  CalculateNonClientArea();
  FPainter->PaintContent(DC);
}

// Draws from the last calculation and does not renew it. A hidden window is skipped, and that
// includes one whose redraw is locked, since WM_SETREDRAW takes its visible state away.
void TdxSkinFormController::PaintNonClientArea() {
  if (!IsWindow(Handle()) || !IsWindowVisible(Handle())) return;
  TWindowDC DC(Handle());
  if (DC.Handle()) FPainter->PaintNonClient(DC.Handle());
}

bool TdxSkinFormController::OwnsClientArea() {
  TdxSkinFormNonClientAreaInfo& I = *FNonClientInfo;
  // Reads the styles of the last calculation, so call it after CalculateNonClientArea. A maximized
  // MDI child is left to the system's measures.
  return (I.WindowInfo.dwStyle & WS_BORDER) && !I.UsesSystemFrame && !(IsMDIChild(Handle()) && I.IsZoomed());
}

void TdxSkinFormController::WndProc(TMessage& Message) {
  // Handled even while the skin is off, so that the stored caption is right when the skin comes
  // on.
  if (Message.Msg == WM_SETTEXT) {
    HandleSetText(Message);
    return;
  }
  if (!IsSkinActive() || !HandleMessage(Message)) CallDefaultWndProc(Message);
}

// A form without a border has no region, nor has a maximized top-level form; a maximized form
// inside a parent keeps one. A window without a form object needs one unless maximized.
bool TdxSkinFormController::NeedsRegion(WPARAM ASizeType) {
  TCustomForm* Form = this->Form();
  if (!Form) return ASizeType != SIZE_MAXIMIZED;
  if (Form->BorderStyle() == bsNone) return false;
  if (ASizeType == SIZE_MAXIMIZED && !Form->Parent()) return false;
  return true;
}

void TdxSkinFormController::RemoveRegion() {
  // Cleared before the call, because SetWindowRgn sends messages that come back through
  // HandleMessage to UpdateRegion, which would remove the region again.
  FHasRegion = false;
  SetWindowRgn(Handle(), nullptr, FALSE);
}

void TdxSkinFormController::UpdateRegion(bool ANeedRegion) {
  if (ANeedRegion) {
    FHasRegion = true;
    RECT W;
    GetWindowRect(Handle(), &W);
    // The region is a plain rectangle of the window's size. The system owns it after this call, so
    // it is not deleted here.
    SetWindowRgn(Handle(), CreateRectRgn(0, 0, W.right - W.left, W.bottom - W.top), TRUE);
    return;
  }
  // Runs at the start of each message the skin handles, so the usual case leaves at once. Passing
  // false removes the region only from a maximized window.
  if (!IsZoomed(Handle()) || !FHasRegion) return;
  LockRedraw();
  RemoveRegion();
  UnlockRedraw();
  // Posted rather than done here, so that the window is redrawn after the current message is
  // finished.
  PostMessage(Handle(), WM_POSTREDRAW(), 0, 0);
}

void TdxSkinFormController::LockRedraw() {
  // The calls are counted, so nested locks switch drawing off once and on once. The default
  // procedure is called directly, past the window's own handlers.
  if (FRedrawLockCount++ == 0) DefWindowProc(Handle(), WM_SETREDRAW, FALSE, 0);
}

void TdxSkinFormController::UnlockRedraw() {
  // An unlock without a lock is ignored and cannot make the count negative.
  if (FRedrawLockCount > 0 && --FRedrawLockCount == 0) DefWindowProc(Handle(), WM_SETREDRAW, TRUE, 0);
}

void TdxSkinFormController::RemoveClientEdge() {
  if (!ParentController()) return;
  LONG_PTR ExStyle = GetWindowLongPtr(Handle(), GWL_EXSTYLE);
  if (!(ExStyle & WS_EX_CLIENTEDGE)) return;
  SetWindowLongPtr(Handle(), GWL_EXSTYLE, ExStyle & ~LONG_PTR(WS_EX_CLIENTEDGE));
  // A changed edge style takes effect only when the frame is calculated again.
  FrameChanged();
}

void TdxSkinFormController::Refresh() {
  TdxSkinWinController::Refresh();
  // The region belongs to the skinned look and goes as soon as the skin is off.
  if (FHasRegion && !IsSkinActive()) RemoveRegion();
  RemoveClientEdge();
}

void TdxSkinFormController::MouseLeave() {
  FTracking = false;
  // Forced, so the frame is renewed even when no state differs; UpdateWindow then paints it
  // without waiting for the message queue.
  UpdateHotTracking(true);
  UpdateWindow(Handle());
}

bool TdxSkinFormController::HandleMessage(TMessage& Message) {
  if (!IsSkinActive()) return false;
  // A region left from before maximizing is dropped ahead of any other work.
  UpdateRegion(false);
  // Set by a button press: the first message after it repaints the frame, over whatever the
  // default processing drew meanwhile. The flag is cleared first, so that painting cannot repeat
  // itself.
  if (FRepaintPending) {
    FRepaintPending = false;
    PaintNonClientArea();
  }
  UINT Msg = Message.Msg;
  if (Msg == WM_DESTROY || (Msg == WM_MDIDESTROY && Message.WParam == 0)) {
    HandleDestroy(Message);
    return true;
  }
  if (Msg == WM_MDIDESTROY) {
    CallDefaultWndProc(Message);
    return true;
  }
  // Registered messages get their numbers at run time, so they cannot be case labels and are
  // compared here.
  if (Msg == WM_POSTREDRAW()) {
    Redraw(false);
    return true;
  }
  if (Msg == WM_POSTCHECKRGN()) {
    UpdateRegion(NeedsRegion(IsZoomed(Handle()) ? SIZE_MAXIMIZED : SIZE_RESTORED));
    return true;
  }
  if (Msg == WM_CHILDCHANGED()) {
    // Sent by a child whose text changed. The frame is repainted only if its title really differs,
    // which it does not while the child is not maximized.
    String Caption = MaximizedMDIChildCaption(Handle());
    if (Caption != FNonClientInfo->MDIChildCaption) {
      FNonClientInfo->MDIChildCaption = Caption;
      PaintNonClientArea();
    }
    return true;
  }
  if (Msg == SkinReselectMessage()) {
    RefreshFormSkinPainter(this);
    return true;
  }
  switch (Msg) {
    case WM_SIZE: HandleSize(Message); return true;
    case WM_ACTIVATE:
      // The default processing goes first, and the skin then paints over any frame it drew.
      CallDefaultWndProc(Message);
      PaintNonClientArea();
      return true;
    case WM_ERASEBKGND: HandleEraseBackground(Message); return true;
    case 0x003F:
      RemoveClientEdge();
      return true;
    case WM_NCCALCSIZE: HandleNCCalcSize(Message); return true;
    case WM_NCHITTEST: HandleNCHitTest(Message); return true;
    case WM_NCPAINT: HandleNCPaint(Message); return true;
    case WM_NCACTIVATE: HandleNCActivate(Message); return true;
    case WM_SYNCPAINT:
    case 0x00AE:
    case 0x00AF:
      PaintNonClientArea();
      return true;
    case WM_SETICON:
      // the caption shows the new icon: the frame is calculated again
      CallDefaultWndProc(Message);
      FrameChanged();
      return true;
    case WM_NCMOUSEMOVE: HandleNCMouseMove(Message); return true;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: HandleNCButtonDown(Message); return true;
    case WM_NCLBUTTONUP: HandleNCButtonUp(Message); return true;
    case WM_SYSCOMMAND: HandleSysCommand(Message); return true;
    case WM_HSCROLL:
    case WM_VSCROLL: HandleScroll(Message); return true;
    case WM_SIZING: HandleSizing(Message); return true;
    case WM_THEMECHANGED: return false;
    default: return false;
  }
}

void TdxSkinFormController::HandleDestroy(TMessage& Message) {
  SetSkinPainter(nullptr);
  CallDefaultWndProc(Message);
  // Last, after the default processing has seen the message.
  UnhookWindow();
}

void TdxSkinFormController::HandleEraseBackground(TMessage& Message) {
  PaintFormContent(reinterpret_cast<HDC>(Message.WParam));
  Message.Result = 1;
}

void TdxSkinFormController::HandleSize(TMessage& Message) {
  CallDefaultWndProc(Message);
  // The size type in WParam tells whether the window was maximized; the region is set again
  // because it must match the new size.
  UpdateRegion(NeedsRegion(Message.WParam));
}

void TdxSkinFormController::HandleSizing(TMessage& Message) { CallDefaultWndProc(Message); }

void TdxSkinFormController::HandleSysCommand(TMessage& Message) {
  TcxObjectLink* Link = CreateObjectLink(this);
  CallDefaultWndProc(Message);
  // The command may have closed the window and freed the controller; the frame is painted only if
  // the link still has its reference.
  if (Link->Ref) PaintNonClientArea();
  ReleaseObjectLink(Link);
}

void TdxSkinFormController::HandleNCCalcSize(TMessage& Message) {
  // With WParam set, LParam points to a structure whose first rectangle is the proposed window;
  // otherwise it points to a single rectangle.
  RECT* Proposed = Message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam)->rgrc[0]
                                  : reinterpret_cast<RECT*>(Message.LParam);
  // Kept aside because the default processing overwrites the proposal with its own client area,
  // while the skin's borders are taken off the full window.
  RECT Saved = Proposed ? *Proposed : RECT{};
  CallDefaultWndProc(Message);
  CalculateNonClientArea();
  if (!Message.WParam || !Proposed || !OwnsClientArea()) return;
  TdxSkinFormNonClientAreaInfo& I = *FNonClientInfo;
  TRect B = I.BorderWidths;
  bool V = I.WindowInfo.dwStyle & WS_VSCROLL, H = I.WindowInfo.dwStyle & WS_HSCROLL;
  // A window proposed from (100, 100) to (400, 300) with borders of 4, 24, 4 and 4 gets a client
  // area from (104, 124) to (396, 296).
  RECT R{Saved.left + B.left, Saved.top + B.top, Saved.right - B.right, Saved.bottom - B.bottom};
  // The maximized window hangs over the screen by its system frame, so the client area moves
  // inwards by the part that FrameSize does not cover.
  if (I.IsZoomed() && I.IsSizeable()) {
    int DX = GetSystemMetrics(SM_CXFRAME) - I.FrameSize.cx, DY = GetSystemMetrics(SM_CYFRAME) - I.FrameSize.cy;
    R.left += DX;
    R.top += DY;
    R.right = Saved.right - (V ? I.FrameSize.cx : B.right) - DX;
    if (H) R.bottom = Saved.bottom - I.FrameSize.cy;
  }
  // Room for the scroll bars is taken off last. CalculateScrollBars later finds them just outside
  // the client area.
  if (V) R.right -= GetSystemMetrics(SM_CXVSCROLL);
  if (H) R.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // A window smaller than its borders gets an empty client area, never a reversed one.
  R.right = std::max(R.right, R.left);
  R.bottom = std::max(R.bottom, R.top);
  *Proposed = R;
  Message.Result = 0;
}

void TdxSkinFormController::HandleNCHitTest(TMessage& Message) {
  FNonClientInfo->RecalculateIfResized();
  // Read as signed numbers: on a screen left of or above the main one the coordinates are
  // negative, and 0xFFF6 has to become -10.
  TPoint P{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
  LRESULT Code = FNonClientInfo->HitTest(P, HTNOWHERE);
  if (Code == HTNOWHERE || Code == HTSYSMENU) {
    CallDefaultWndProc(Message);
    // The default knows the client, the scroll bars and the system menu; the caption is the skin's.
    if (Code == HTSYSMENU && (Message.Result == HTCAPTION || Message.Result == HTNOWHERE)) Message.Result = HTSYSMENU;
    return;
  }
  Message.Result = Code;
}

void TdxSkinFormController::HandleNCPaint(TMessage& Message) {
  CalculateNonClientArea();
  PaintNonClientArea();
  TdxSkinFormNonClientAreaInfo& I = *FNonClientInfo;
  // Without a menu bar and outside an MDI client the skin has painted the whole frame, and the
  // default processing is left out.
  if (!I.HasMenu && !I.IsMDIClientWindow) {
    Message.Result = 0;
    return;
  }
  // the rest (the menu bar) is the default processing's, within what was asked to be painted
  const TPoint O = I.WindowOrigin();
  // WM_NCPAINT takes a region in screen coordinates, so the window's rectangle is built there and
  // the painted part is moved by the window's origin.
  HRGN Rest = CreateRectRgn(O.x, O.y, O.x + I.Bounds.right, O.y + I.Bounds.bottom);
  HRGN Painted = I.PaintedRegion();
  OffsetRgn(Painted, O.x, O.y);
  CombineRgn(Rest, Rest, Painted, RGN_DIFF);
  DeleteObject(Painted);
  HRGN Asked = reinterpret_cast<HRGN>(Message.WParam);
  // A WParam of 1 stands for the whole window and is no region handle.
  if (Asked && Message.WParam != 1) CombineRgn(Rest, Rest, Asked, RGN_AND);
  // A copy carries the reduced region, so the sender's message keeps its own WParam; the region
  // made here is deleted after the call.
  TMessage Default = Message;
  Default.WParam = reinterpret_cast<WPARAM>(Rest);
  CallDefaultWndProc(Default);
  Message.Result = Default.Result;
  DeleteObject(Rest);
}

void TdxSkinFormController::HandleNCActivate(TMessage& Message) {
  bool Active = Message.WParam != 0;
  // Stored before painting, since the frame, the text colour and the button states all depend on
  // it.
  if (FNonClientInfo->Active != Active) {
    FNonClientInfo->Active = Active;
    FNonClientInfo->CalculateButtonStates();
  }
  // an MDI frame's activation shows on its active child's caption too
  if (auto* Form = dynamic_cast<TCustomForm*>(FindControl(Handle())); Form && Form->FormStyle() == fsMDIForm) {
    HWND Child = Form->ClientHandle() ? reinterpret_cast<HWND>(SendMessage(Form->ClientHandle(), WM_MDIGETACTIVE, 0, 0)) : nullptr;
    if (Child) SendMessage(Child, WM_NCACTIVATE, Message.WParam, 0);
  }
  if (IsMDIChild(Handle())) {
    LONG_PTR Style = GetWindowLongPtr(Handle(), GWL_STYLE);
    // With the visible style off, the default processing can do its work for the child without
    // drawing the system's caption. The style is put back directly afterwards.
    SetWindowLongPtr(Handle(), GWL_STYLE, Style & ~LONG_PTR(WS_VISIBLE));
    CallDefaultWndProc(Message);
    SetWindowLongPtr(Handle(), GWL_STYLE, Style);
  } else {
    // A result of 1 lets the activation go on; the default processing, which would draw its own
    // caption, is not called.
    Message.Result = 1;
  }
  PaintNonClientArea();
}

void TdxSkinFormController::HandleNCButtonDown(TMessage& Message) {
  TdxSkinFormNonClientAreaInfo& I = *FNonClientInfo;
  I.RecalculateIfResized();
  // Makes the next message repaint the frame, as the default processing may draw its own parts
  // while it follows the mouse.
  FRepaintPending = true;
  TPoint P = I.ToWindow(TPoint{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))});
  int Button = I.ButtonAt(P);
  I.PressedButton = Button;
  // help keeps the default handling, which holds the mouse until release: show it pressed first
  if (I.CalculateButtonStates() && Button == sfbHelp) PaintNonClientArea();
  // Drawing is locked while the default processing tracks a scroll bar, or the system's bar would
  // show over the skin's.
  bool Lock = Message.WParam == HTHSCROLL || Message.WParam == HTVSCROLL;
  TcxObjectLink* Link = CreateObjectLink(this);
  if (Lock) LockRedraw();
  // True for no button (-1), the icon and help. Minimize, maximize, restore and close are only
  // marked as pressed here, and HandleNCButtonUp carries them out.
  if (Button < sfbMinimize) CallDefaultWndProc(Message);
  if (Link->Ref) {
    // Only a controller that survived the tracking may unlock; its counter is gone with it
    // otherwise.
    if (Lock) UnlockRedraw();
    // the default handling took the release itself: no button stays pressed
    if (Button < sfbMinimize && GetKeyState(VK_LBUTTON) >= 0) I.PressedButton = -1;
    UpdateHotTracking(true);
    PaintNonClientArea();
    Message.Result = 0;
  }
  ReleaseObjectLink(Link);
}

void TdxSkinFormController::HandleNCButtonUp(TMessage& Message) {
  TdxSkinFormNonClientAreaInfo& I = *FNonClientInfo;
  I.RecalculateIfResized();
  int Pressed = I.PressedButton;
  I.PressedButton = -1;
  TPoint P = I.ToWindow(TPoint{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))});
  // A click counts only if it is released over the button where it began, so moving off before the
  // release cancels it.
  bool Counted = Pressed >= 0 && I.ButtonAt(P) == Pressed;
  HWND Window = Handle();
  // A release that does not count, or one on help, goes to the default processing, and no command
  // is sent.
  if (!Counted || Pressed == sfbHelp) {
    CallDefaultWndProc(Message);
    Counted = false;
  }
  UpdateHotTracking(true);
  // The command may close the form and free this controller: nothing of it is used after it.
  if (Counted && kButtonCommands[Pressed]) SendMessage(Window, WM_SYSCOMMAND, kButtonCommands[Pressed], Message.LParam);
}

// After a change UpdateHotTracking has already renewed the frame. Otherwise the default processing
// gets HTNOWHERE, so it finds no button of its own to light up, and the skin's frame is painted
// again.
void TdxSkinFormController::HandleNCMouseMove(TMessage& Message) {
  if (!UpdateHotTracking(false)) {
    Message.WParam = HTNOWHERE;
    CallDefaultWndProc(Message);
    PaintNonClientArea();
  }
}

bool TdxSkinFormController::UpdateHotTracking(bool AForce) {
  TdxSkinFormNonClientAreaInfo& I = *FNonClientInfo;
  I.RecalculateIfResized();
  bool Changed = I.CalculateButtonStates();
  // A button held down goes before one under the pointer, so tracking stays with it until release.
  int Button = I.PressedButton >= 0 ? I.PressedButton : I.HotButton;
  const TPoint O = I.WindowOrigin();
  int Bar = 0, Part = 0;
  if (Button >= 0) {
    TRect R = I.ButtonRects[Button];
    // The tracked rectangle is given in screen coordinates; leaving it leads to MouseLeave.
    TrackMouseLeave(nullptr, TRect{R.left + O.x, R.top + O.y, R.right + O.x, R.bottom + O.y}, this, Handle());
    FTracking = true;
  } else if (I.VisibleScrollBarPartAtCursor(Bar, Part)) {
    // the part lights under the pointer and goes out when it leaves
    TRect R = I.ScrollBarParts[Bar][Part];
    TrackMouseLeave(nullptr, TRect{R.left + O.x, R.top + O.y, R.right + O.x, R.bottom + O.y}, this, Handle());
    // Coming onto a scroll bar part counts as a change when nothing was tracked before, because
    // the button states say nothing about scroll bars.
    Changed = Changed || !FTracking;
    FTracking = true;
  } else {
    // Leaving the last tracked part must also renew the frame, or that part would stay lit.
    bool WasTracking = FTracking;
    UntrackMouseLeave(this);
    FTracking = false;
    Changed = Changed || WasTracking;
  }
  // FrameChanged has the frame calculated again, and with it the states of the scroll bar parts.
  if (Changed || AForce) FrameChanged();
  return Changed;
}

void TdxSkinFormController::HandleScroll(TMessage& Message) {
  TdxSkinFormNonClientAreaInfo& I = *FNonClientInfo;
  int Bar = Message.Msg == WM_HSCROLL ? 0 : 1;
  if (LOWORD(Message.WParam) == SB_THUMBTRACK) {
    I.TrackedScrollBar = Bar;
    SCROLLINFO Info{};
    Info.cbSize = sizeof(Info);
    Info.fMask = SIF_TRACKPOS;
    // The message holds only 16 bits of the position: 70000 would arrive as 4464. GetScrollInfo
    // gives all of it, and the message's value serves only if that fails.
    int Position = GetScrollInfo(Handle(), Bar == 0 ? SB_HORZ : SB_VERT, &Info) ? Info.nTrackPos : HIWORD(Message.WParam);
    // Moves the thumb along during the drag, without letting the system draw it.
    SetScrollPos(Handle(), Bar == 0 ? SB_HORZ : SB_VERT, Position, FALSE);
  } else {
    // 2 is neither bar, so no thumb is shown as dragged.
    I.TrackedScrollBar = 2;
  }
  TcxObjectLink* Link = CreateObjectLink(this);
  // The scroll handlers run with drawing locked and the result is then shown in one step. They may
  // free the controller, hence the link.
  LockRedraw();
  CallDefaultWndProc(Message);
  if (Link->Ref) {
    UnlockRedraw();
    Redraw(true);
  }
  ReleaseObjectLink(Link);
}

void TdxSkinFormController::HandleSetText(TMessage& Message) {
  CallDefaultWndProc(Message);
  // Null text counts as an empty caption.
  FNonClientInfo->Caption = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
  if (IsSkinActive()) {
    FrameChanged();
    // the default drew the caption before the new text was kept here: shown at once
    PaintNonClientArea();
  }
  // a child's new caption goes to its frame's title
  if (IsMDIChild(Handle())) SendMessage(GetParent(GetParent(Handle())), WM_CHILDCHANGED(), 0, reinterpret_cast<LPARAM>(Handle()));
}
