// Routines the bar library's classes share.
#include "dxBar.h"
#include "StdCtl.h"

#include "Menus.h"

#include <cmath>

namespace {
bool GSoundsOn = true;
}  // namespace

TdxBarItemVisible BoolToBarItemVisible(bool Value) { return Value ? ivAlways : ivNever; }

String LayoutNameDelimiter(bool InRegistry) { return InRegistry ? "\\" : "."; }

TShortCut KeyToShortCut(Word Key, LPARAM KeyData) {
  if (Key == 0) return 0;
  TShortCut r = Key;
  if (GetKeyState(VK_SHIFT) < 0) r |= scShift;
  if (GetKeyState(VK_CONTROL) < 0) r |= scCtrl;
  if (KeyData & (1 << 29)) r |= scAlt;
  return r;
}

String ShortCutHintText(TShortCut ShortCut) {
  String t = ShortCutToText(ShortCut);
  return t.empty() ? t : " (" + t + ")";
}

Integer AccelCharPosition(String& Caption, bool Remove) {
  Integer found = 0;
  String out;
  size_t i = 0;
  for (; i < Caption.size(); ++i) {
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

Integer NextViewLevelIn(TdxBarItemViewLevels Levels, Integer Level) {
  for (Integer l = Level + 1; l <= ivlControlOnly; ++l)
    if (Levels.Contains(static_cast<TdxBarItemViewLevel>(l))) return l;
  return 4;
}

Integer ScaleToScreenDPI(Integer Value, Integer BaseDPI) {
  Integer ppi = Screen ? Screen->PixelsPerInch() : 96;
  return static_cast<Integer>(std::lround(static_cast<double>(Value) * ppi / BaseDPI));
}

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

bool IsLoadingAsAncestor(TComponent* AComponent) {
  TComponentState s = AComponent->ComponentState();
  return s.Contains(csLoading) && s.Contains(csAncestor) && !s.Contains(csReading);
}

TWinControl* FindWinControlOwner(TComponent* AComponent) {
  for (TComponent* c = AComponent; c; c = c->Owner())
    if (auto* w = dynamic_cast<TWinControl*>(c)) return w;
  return nullptr;
}

bool IsWinControlShowing(TWinControl* AControl) {
  return AControl && AControl->HandleAllocated() && IsWindowVisible(AControl->Handle());
}

bool IsWindowEnabledInChain(HWND Wnd) {
  for (HWND w = Wnd; w; w = (GetWindowLong(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
    if (!IsWindowEnabled(w)) return false;
  return Wnd != nullptr;
}

bool HasFocusInChain(HWND Wnd) {
  HWND focus = GetFocus();
  for (HWND w = Wnd; w; w = (GetWindowLong(w, GWL_STYLE) & WS_CHILD) ? GetParent(w) : nullptr)
    if (w == focus) return true;
  return false;
}

bool IsWindowOwnedBy(HWND Wnd, HWND ParentWnd) {
  if (!ParentWnd || !Wnd) return false;
  for (HWND w = GetParent(Wnd); w; w = GetParent(w))
    if (w == ParentWnd) return true;
  return false;
}

bool KillTimerAndClear(HWND Wnd, UINT_PTR& Id) {
  if (Id == 0 || !KillTimer(Wnd, Id)) return false;
  Id = 0;
  return true;
}

void ClearWindowHandle(HWND& Wnd, bool Destroy) {
  if (Destroy && Wnd) DestroyWindow(Wnd);
  Wnd = nullptr;
}

void SetWindowZOrder(HWND Wnd, HWND InsertAfter, bool Activate, UINT ExtraFlags) {
  SetWindowPos(Wnd, InsertAfter, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | (Activate ? 0 : SWP_NOACTIVATE) | ExtraFlags);
}

void SetBarSoundsOn(bool Value) { GSoundsOn = Value; }

Integer ShowBarMessageBox(const String& Text, UINT Flags) {
  return Application ? Application->MessageBox(Text, Application->Title(), Flags) : IDCANCEL;
}

void PlayBarSound(Integer Kind) {
  if (!GSoundsOn) return;
  static const char* const aliases[] = {"MenuPopup", "MenuCommand"};
  PlaySoundA(Kind >= 0 && Kind < 2 ? aliases[Kind] : nullptr, nullptr, SND_ASYNC | SND_NODEFAULT | SND_ALIAS | SND_NOWAIT);
}

void CreateSmallCaptionFont(TFont* AFont, bool UseSystemFace, TFont* Target) {
  NONCLIENTMETRICS m{};
  m.cbSize = sizeof(m);
  if (!SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0)) return;
  LOGFONT lf = m.lfSmCaptionFont;
  if (!UseSystemFace) {
    if (lf.lfHeight >= -10) lf.lfHeight = -11;
    std::snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", AFont->Name().c_str());
  }
  Target->SetHandle(CreateFontIndirect(&lf));
}

void AssignSystemFontHeight(TFont* AFont, TFont* Target, bool UseSystemHeight) {
  Target->Assign(AFont);
  if (!UseSystemHeight) return;
  LOGFONT icon{};
  if (!SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(icon), &icon, 0)) return;
  Target->SetHeight(icon.lfHeight >= -10 ? -11 : icon.lfHeight);
}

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

TCustomForm* BarManagerForm(TdxBarManager* AManager, Integer Kind) {
  return AManager ? GetControlForm(dynamic_cast<TControl*>(AManager->Owner()), Kind) : nullptr;
}

TdxBarDesignController* GetBarDesignController() { return nullptr; }
TdxBarNavigationController* GetBarNavigationController() { return nullptr; }
