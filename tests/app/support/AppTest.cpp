/*
 * Runs each test's application on a scenario display, with home, configuration and settings kept
 * in a temporary folder, and takes it all down afterwards. Window lookups walk the top-level
 * windows and skip hidden ones. Input turns a position in a control or window into screen
 * coordinates and injects it at the display, so it reaches whatever lies at that point. Pictures
 * are read back from the same display.
 */
#include "AppTest.h"

#include "Units.h"

#include "FakeEngines.h"
#include "FormatsIni.h"
#include "GlobalFun.h"
#include "StdCtl.h"

#include <cstdlib>
#include <cstring>

void TAppTest::SetUp() {
  ASSERT_FALSE(FTemp.Path().empty());
  ForceDirectories(FTemp / "home");
  // Both variables point into the test's folder before the units start, so code that reads them
  // during start-up does not find the user's own folders.
  setenv("HOME", (FTemp / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (FTemp / "config").c_str(), 1);
  SetConfigFileName(SettingsFile());
  SetDisplay(&FDisplay);
  // The mouse starts away from every window.
  FDisplay.MoveMouse(1279, 1023);
  InitializeAppUnits();
  InstallApplicationBoxes();
}

void TAppTest::TearDown() {
  ReleaseCapture();
  std::vector<HWND> tops;
  // The handles are gathered first, because destroying a window during the walk would break the
  // chain that GW_HWNDNEXT follows. Destroying an owner takes its owned windows along, hence the
  // IsWindow test below.
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) tops.push_back(h);
  FinalizeAppUnits();
  for (HWND h : tops)
    if (IsWindow(h)) DestroyWindow(h);
  MSG m;
  // What is left in the queue is dropped undispatched, so that it does not reach the next test.
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  SetMessageBoxHook(TMessageBoxHook());
  SetDisplay(nullptr);
  SetConfigFileName(String());
}

FakeEngines& TAppTest::UseRecordingEngines() {
  Fake() = FakeEngines{};
  Fake().Install();
  return Fake();
}

void TAppTest::Pump() {
  for (int i = 0; i < 3; ++i) Application->ProcessMessages();
}

HWND TAppTest::FindWindowByCaption(const String& Caption) {
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (!IsWindowVisible(h)) continue;
    char text[512] = {};
    GetWindowText(h, text, sizeof text);
    if (Caption == text) return h;
  }
  return nullptr;
}

TCustomForm* TAppTest::FindForm(const String& Caption) {
  if (!Screen) return nullptr;
  for (Integer i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    if (f->Visible() && f->Caption() == Caption) return f;
  }
  return nullptr;
}

TComponent* TAppTest::FindControl(TComponent* Root, const String& Name) {
  if (!Root) return nullptr;
  if (TComponent* c = Root->FindComponent(Name)) return c;
  for (Integer i = 0; i < Root->ComponentCount(); ++i)
    if (TComponent* c = FindControl(Root->Components(i), Name)) return c;
  return nullptr;
}

HWND TAppTest::FindBox(const String& Caption, const String& Text) {
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (!IsWindowVisible(h)) continue;
    char cls[64] = {}, text[512] = {};
    GetClassName(h, cls, sizeof cls);
    GetWindowText(h, text, sizeof text);
    // The class is compared too, so a form with the same caption is not taken for a box.
    if (std::strcmp(cls, "StdCtl.MessageBox") == 0 && Caption == text &&
        (Text.empty() || MessageBoxText(h) == Text))
      return h;
  }
  return nullptr;
}

String TAppTest::BoxText(const String& Caption) { return MessageBoxText(FindBox(Caption)); }

bool TAppTest::AnswerBox(const String& Caption, const String& Button) {
  HWND box = FindBox(Caption);
  if (!box) return false;
  for (HWND b = GetWindow(box, GW_CHILD); b; b = GetWindow(b, GW_HWNDNEXT)) {
    char text[128] = {};
    GetWindowText(b, text, sizeof text);
    String plain;
    // A button text of "&Yes" becomes "Yes" here and so matches the plain name a test gives.
    for (const char* p = text; *p; ++p)
      if (*p != '&') plain += *p;
    if (plain == Button) {
      ClickWindow(b);
      return true;
    }
  }
  return false;
}

void TAppTest::Click(TControl* Control, int X, int Y) {
  // Each negative coordinate is replaced on its own: on a control 80 by 20, X -1 and Y 5 give (40,
  // 5), while 0 stays the real edge.
  TPoint p = Control->ClientToScreen(TPoint{X < 0 ? Control->Width() / 2 : X, Y < 0 ? Control->Height() / 2 : Y});
  FDisplay.Click(p.x, p.y);
}

void TAppTest::DoubleClick(TControl* Control, int X, int Y) {
  Click(Control, X, Y);
  Click(Control, X, Y);
}

void TAppTest::ClickWindow(HWND Window) {
  RECT r{};
  GetWindowRect(Window, &r);
  FDisplay.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void TAppTest::Drag(TControl* Control, TPoint From, TPoint To, int Steps) {
  TPoint a = Control->ClientToScreen(From), b = Control->ClientToScreen(To);
  FDisplay.Drag(POINT{a.x, a.y}, POINT{b.x, b.y}, Steps);
}

std::unique_ptr<TBitmap> TAppTest::Snap(TControl* Control) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(Control->Width(), Control->Height());
  TPoint o = Control->ClientToScreen(TPoint{0, 0});
  for (int y = 0; y < Control->Height(); ++y)
    for (int x = 0; x < Control->Width(); ++x) {
      // The display's pixel has red in bits 16 to 23, while RGB puts red in the low byte: 0xFF8000
      // is stored as 0x0080FF.
      uint32_t p = FDisplay.ScreenPixel(o.x + x, o.y + y);
      b->Canvas()->SetPixels(x, y, TColor(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)));
    }
  return b;
}

void TAppTest::SaveSnap(TControl* Control, const std::string& Name) {
  if (const char* dir = std::getenv("VC_PICTURES")) Snap(Control)->SaveToFile(std::string(dir) + "/" + Name + ".bmp");
}
