// The converter's windows on the headless display with the conversion core started on a scratch
// settings file: boxes of the core are written down, the platform's modal boxes are answered by
// a hook as they show, and the exception handler goes to the core as in the program.
#pragma once

#include "AppTest.h"
#include "FormatsIni.h"
#include "Global.h"
#include "GlobalFun.h"
#include "StdCtl.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

inline void WriteFileText(const std::string& fileName, const std::string& bytes) {
  std::ofstream(fileName, std::ios::binary) << bytes;
}

class TConverterTest : public TAppTest {
public:
  struct TBox {
    std::string Caption;
    std::string Text;
    bool TimersOn;     // a timer of the window under test was running while the box showed
  };

  void SetUp() override {
    TAppTest::SetUp();
    // Timers fire as the test moves the clock.
    Display().UseDrivenClock(true);
    FOldHook = SetMessageBoxHook([this](const String& text, const String& caption, Cardinal) -> Integer {
      Boxes.push_back(TBox{caption, text, TimersOn ? TimersOn() : false});
      return IDOK;
    });
    // The platform's own boxes: answered with the next planned button once they show.
    FBoxHook = SetWindowsHookEx(
        WH_CALLWNDPROC,
        [this](int code, WPARAM wp, LPARAM lp) -> LRESULT {
          auto* m = reinterpret_cast<CWPSTRUCT*>(lp);
          if (code >= 0 && m->message == WM_SHOWWINDOW && m->wParam) {
            char cls[64] = {}, caption[128] = {};
            GetClassName(m->hwnd, cls, sizeof cls);
            if (std::string(cls) == "StdCtl.MessageBox") {
              GetWindowText(m->hwnd, caption, sizeof caption);
              Boxes.push_back(TBox{caption, MessageBoxText(m->hwnd), TimersOn ? TimersOn() : false});
              if (!Answers.empty()) {
                PostMessage(m->hwnd, WM_COMMAND, MAKEWPARAM(WORD(Answers.front()), BN_CLICKED), 0);
                Answers.pop_front();
              }
            }
          }
          return CallNextHookEx(nullptr, code, wp, lp);
        },
        0);
  }
  void TearDown() override {
    UnhookWindowsHookEx(FBoxHook);
    SetMessageBoxHook(FOldHook);
    StopCore();
    Display().UseDrivenClock(false);
    TAppTest::TearDown();
  }
  void ClickAt(TControl* Control, int X, int Y) {
    Click(Control, X, Y);
    Pump();
  }

  // The core with its handler in the application, as the start-up block installs it.
  void StartCore() {
    FGlobal = new TInitGlobal;
    Application->SetOnException(TExceptionEvent([this](TObject* sender, Exception& e) {
      FGlobal->HandleException(sender, &e);
    }));
  }
  void StopCore() {
    Application->SetOnException(TExceptionEvent());
    SetLogView(nullptr);
    delete FGlobal;
    FGlobal = nullptr;
  }
  // Picks a profile by name with its defaults, then lets change what the test needs.
  void SelectProfile(const String& name, const std::function<void(FormatSelection&)>& change = nullptr) {
    FormatSelection sel = Formats->GetSelection();
    sel.Format = -1;
    for (Integer i = 0; i < Formats->Catalog().Count(); ++i)
      if (Formats->Catalog().Format(i).Name() == name) sel.Format = i;
    ASSERT_GE(sel.Format, 0) << name;
    Formats->SetSelection(sel);
    Formats->LoadDefaults();
    if (change) {
      sel = Formats->GetSelection();
      change(sel);
      Formats->SetSelection(sel);
    }
  }
  // A top-level window with its frame as the user sees it; written to $VC_PICTURES/<name>.bmp when
  // that is set.
  std::unique_ptr<TBitmap> SnapWindow(HWND window, const std::string& name) {
    RECT r{};
    GetWindowRect(window, &r);
    auto b = std::make_unique<TBitmap>();
    b->SetSize(r.right - r.left, r.bottom - r.top);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        uint32_t p = FDisplay.ScreenPixel(x, y);
        b->Canvas()->SetPixels(x - r.left, y - r.top, TColor(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)));
      }
    if (const char* dir = std::getenv("VC_PICTURES")) b->SaveToFile(std::string(dir) + "/" + name + ".bmp");
    return b;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (auto& b : Boxes) out.push_back(b.Caption + ": " + b.Text);
    return out;
  }

  const TempDir& FScratch = Folder();
  TInitGlobal* FGlobal = nullptr;
  std::vector<TBox> Boxes;
  std::deque<int> Answers;               // buttons for the platform's boxes, in order; none: keys answer
  std::function<bool()> TimersOn;        // asked while a box shows
  TMessageBoxHook FOldHook;
  HHOOK FBoxHook = nullptr;
};
