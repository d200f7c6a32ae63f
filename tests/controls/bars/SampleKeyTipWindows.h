// Key-tip windows as a form without a ribbon may show them, and the navigation root of such a form: a small top-most window per tip, pale
// yellow with a dark frame and the tip's text centred, placed by its alignment codes (0 ends at the
// base point, 1 starts there, 2 centred on it) and shown without activation; a disabled tip has grey
// text. The samples and benchmarks of keyboard navigation show their key tips through it.
#pragma once

#include "dxBarAccessibility.h"
#include "dxBarControls.h"
#include "Graphics.h"

#include <algorithm>
#include <vector>

class TSampleKeyTipWindows : public IdxBarKeyTipWindowsManager {
public:
  class TTipWindow : public TObject {
  public:
    HWND Wnd = nullptr;
    String Text;
    bool Enabled = true;
  };

  TSampleKeyTipWindows() {
    static bool registered = false;
    if (!registered) {
      WNDCLASS wc{};
      wc.lpfnWndProc = &WindowProc;
      wc.lpszClassName = ClassName();
      wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
      RegisterClass(&wc);
      registered = true;
    }
    FFont = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  }
  ~TSampleKeyTipWindows() override {
    for (TTipWindow* w : FWindows) {
      if (w->Wnd) DestroyWindow(w->Wnd);
      delete w;
    }
    DeleteObject(FFont);
  }

  void AddKeyTipWindow(const String& AText, TPoint ABasePoint, TObject*& AWindow, bool AEnabled, Byte AVertAlign,
                       Byte AHorzAlign) override {
    auto* w = new TTipWindow;
    w->Text = AText;
    w->Enabled = AEnabled;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FFont);
    SIZE sz{};
    GetTextExtentPoint32(dc, AText.c_str(), static_cast<int>(AText.size()), &sz);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    int width = std::max<int>(sz.cx + 8, 16), height = sz.cy + 4;
    auto place = [](int Base, int Size, Byte Align) { return Align == 0 ? Base - Size : Align == 1 ? Base : Base - Size / 2; };
    w->Wnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, ClassName(), AText.c_str(), WS_POPUP,
                            place(ABasePoint.x, width, AHorzAlign), place(ABasePoint.y, height, AVertAlign), width,
                            height, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtr(w->Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w));
    SetProp(w->Wnd, "KeyTipFont", FFont);
    FWindows.push_back(w);
    AWindow = w;
  }
  void RemoveKeyTipWindow(TObject* AWindow) override {
    auto it = std::find(FWindows.begin(), FWindows.end(), AWindow);
    if (it == FWindows.end()) throw Exception("The key-tip window is not held");
    TTipWindow* w = *it;
    FWindows.erase(it);
    if (w->Wnd) DestroyWindow(w->Wnd);
    delete w;
  }
  void ShowKeyTipWindows() override {
    for (TTipWindow* w : FWindows)
      SetWindowPos(w->Wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  const std::vector<TTipWindow*>& Windows() const { return FWindows; }

private:
  static const char* ClassName() { return "SampleKeyTipWindow"; }
  static LRESULT WindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    if (Msg != WM_PAINT) return DefWindowProc(Wnd, Msg, WParam, LParam);
    auto* w = reinterpret_cast<TTipWindow*>(GetWindowLongPtr(Wnd, GWLP_USERDATA));
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Wnd, &ps);
    RECT r;
    GetClientRect(Wnd, &r);
    HBRUSH fill = CreateSolidBrush(RGB(255, 250, 214)), frame = CreateSolidBrush(RGB(92, 92, 92));
    FillRect(dc, &r, fill);
    FrameRect(dc, &r, frame);
    DeleteObject(fill);
    DeleteObject(frame);
    HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(GetProp(Wnd, "KeyTipFont")));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, w && !w->Enabled ? RGB(150, 150, 150) : RGB(0, 0, 0));
    if (w) DrawText(dc, w->Text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    EndPaint(Wnd, &ps);
    return 0;
  }

  std::vector<TTipWindow*> FWindows;
  HFONT FFont = nullptr;
};

// The navigation root of a form, as a ribbon gives one: the manager's dock sites below it, the main
// menu (else the first bar) as its default part, and its key-tip windows.
class TSampleFormRootHelper : public TdxBarAccessibilityHelper {
public:
  TSampleFormRootHelper(TObject* AForm, TdxBarManager* AManager, IdxBarKeyTipWindowsManager* AWindows)
      : TdxBarAccessibilityHelper(AForm), FManager(AManager), FWindows(AWindows) {}
  bool KeyTipWindowsManager(IdxBarKeyTipWindowsManager*& M) override {
    M = FWindows;
    return M != nullptr;
  }
  TdxBarManager* OwnerBarManager() override { return FManager; }
  TdxBarAccessibilityHelper* DefaultNavigationObject() override {
    TdxBar* bar = FManager->GetMainMenuBar();
    if (!bar && FManager->Bars()->Count() > 0) bar = FManager->Bars()->GetBar(0);
    return bar && bar->GetBarControl() ? bar->GetBarControl()->AccessibilityHelper() : nullptr;
  }
  TcxAccessibilityHelper* ChildAccessibility(Integer I) override {
    auto sites = Sites();
    return I >= 0 && I < static_cast<Integer>(sites.size()) ? sites[I]->AccessibilityHelper() : nullptr;
  }
  Integer ChildObjectCount() override { return static_cast<Integer>(Sites().size()); }
  Integer IndexOfChild(TcxAccessibilityHelper* C) override {
    for (Integer i = 0; i < ChildObjectCount(); ++i)
      if (ChildAccessibility(i) == C) return i;
    return -1;
  }
  bool ShowsKeyTip() override { return true; }

private:
  std::vector<TdxDockControl*> Sites() const {
    std::vector<TdxDockControl*> r;
    for (TdxBarDockingStyle s : {dsTop, dsLeft, dsRight, dsBottom})
      if (TdxDockControl* d = FManager->Bars()->GetDockControl(s)) r.push_back(d);
    return r;
  }
  TdxBarManager* FManager;
  IdxBarKeyTipWindowsManager* FWindows;
};
