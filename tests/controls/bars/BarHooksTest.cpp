// The bar library's thread hooks and drop-down corner routines.
#include "TempDir.h"
#include "dxBar.h"
#include "dxBarCanvas.h"
#include "dxBarControls.h"
#include "BarsTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A windowed control that takes the focus and counts its key presses.
class TKeyBox : public TCustomControl {
public:
  explicit TKeyBox(TComponent* AOwner) : TCustomControl(AOwner) {
    SetTabStop(true);
    SetBounds(0, 0, 40, 20);
  }
  int Downs = 0;

protected:
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_KEYDOWN) ++Downs;
    TCustomControl::Dispatch(M);
  }
};

using BarHooksTest = TBarsTest;

TEST_F(BarHooksTest, TheFirstManagerInstallsTheHooksAndTheLastRemovesThem) {
  auto* f1 = CreateForm<TForm>(Application);
  auto* f2 = CreateForm<TForm>(Application);
  EXPECT_EQ(BarKeyboardHook(), nullptr);
  new TdxBarManager(f1);
  HHOOK k = BarKeyboardHook(), m = BarMouseHook(), c = BarCallWndProcHook();
  ASSERT_NE(k, nullptr);
  ASSERT_NE(m, nullptr);
  ASSERT_NE(c, nullptr);
  new TdxBarManager(f2);
  EXPECT_EQ(BarKeyboardHook(), k);  // no second set
  EXPECT_EQ(BarMouseHook(), m);
  EXPECT_EQ(BarCallWndProcHook(), c);
  delete f1;
  EXPECT_EQ(BarKeyboardHook(), k);
  delete f2;
  EXPECT_EQ(BarKeyboardHook(), nullptr);
  EXPECT_EQ(BarMouseHook(), nullptr);
  EXPECT_EQ(BarCallWndProcHook(), nullptr);
}

// Holding the main menu bar's close button down with the mouse sends every key nowhere, an
// input-method key included; the release gives the keyboard back.
TEST_F(BarHooksTest, KeysGoNowhereWhileACaptionButtonIsHeld) {
  auto* f = CreateForm<TForm>(Application);
  f->SetBounds(0, 0, 400, 200);
  auto* m = new TdxBarManager(f);
  TdxBar* menu = m->Bars()->Add();
  menu->SetDockingStyle(dsTop);
  TdxBarItem* item = m->AddItem(TdxBarButton::StaticClass());
  item->SetCaption("File");
  menu->ItemLinks()->AddItemLink(item);
  menu->SetIsMainMenu(true);
  menu->SetVisible(true);
  m->SetShowCloseButton(true);
  Integer clicks = 0;
  m->OnCloseButtonClick = [&](TObject*) { ++clicks; };
  auto* box = new TKeyBox(f);
  box->SetParent(f);
  box->SetTop(100);
  int& downs = box->Downs;
  f->Show();
  box->SetFocus();
  Pump();
  TdxBarControl* w = menu->GetBarControl();
  ASSERT_NE(w, nullptr);
  TRect r = w->CaptionButtonRect(2);
  ASSERT_FALSE(IsRectEmpty(&r));
  TPoint close = w->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  FDisplay.Key('A');
  Pump();
  EXPECT_EQ(downs, 1);
  EXPECT_FALSE(IsBarCaptionButtonHeld());
  FDisplay.MoveMouse(close.x, close.y);
  FDisplay.Press();
  Pump();
  EXPECT_TRUE(IsBarCaptionButtonHeld());
  FDisplay.Key('A');
  FDisplay.Key(VK_PROCESSKEY);
  Pump();
  EXPECT_EQ(downs, 1);
  FDisplay.Release();
  Pump();
  EXPECT_FALSE(IsBarCaptionButtonHeld());
  EXPECT_EQ(clicks, 1);
  box->SetFocus();
  FDisplay.Key('B');
  Pump();
  EXPECT_EQ(downs, 2);
  delete f;
}

// The library's start-up makes its streamed classes known by name.
TEST_F(BarHooksTest, TheStartUpRegistersTheStreamedClassesByName) {
  for (const char* name : {"TdxBar", "TdxBarGroup", "TdxBarScreenTip", "TdxBarScreenTipBand", "TdxBarScreenTipCollection",
                           "TdxBarApplicationMenuButtons", "TdxBarApplicationMenuButton"})
    EXPECT_NE(GetClass(name), nullptr) << name;
}

TEST_F(BarHooksTest, ActivationFlagsFollowTheThreadsWindows) {
  auto* f = CreateForm<TForm>(Application);
  new TdxBarManager(f);
  f->HandleNeeded();
  SendMessage(f->Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_TRUE(IsBarSwitchingAway());
  SendMessage(f->Handle(), WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_FALSE(IsBarSwitchingAway());
  EXPECT_FALSE(IsBarApplicationActive());
  auto* other = CreateForm<TForm>(Application);
  other->HandleNeeded();
  SendMessage(f->Handle(), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(other->Handle()));
  EXPECT_FALSE(IsBarSwitchingAway());  // a window of this process took over
  SendMessage(f->Handle(), WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_TRUE(IsBarApplicationActive());
  delete other;
  delete f;
}

TEST_F(BarHooksTest, TheOwnerWindowsDestructionSavesTheLayout) {
  TempDir tmp;
  String name = tmp / "layout.ini";
  auto* f = CreateForm<TForm>(Application);
  f->SetName("FormMain");
  auto* m = new TdxBarManager(f);
  m->SetName("Bars");
  m->Bars()->Add()->SetCaption("File");
  m->SetIniFileName(name);
  m->SetStoreInIniFile(true);
  f->HandleNeeded();
  delete f;
  TIniFile ini(name);
  EXPECT_EQ(ini.ReadString("FormMain.Bars.Bar0", "Caption", ""), "File");
  EXPECT_EQ(ini.ReadInteger("FormMain.Bars.Main", "BarCount", 0), 1);
}

// A store that fails inside the hook reaches the application's handler, and the hooks installed
// before the bars' still hear the message.
TEST_F(BarHooksTest, AFailingSaveInsideTheHookKeepsTheChain) {
  TempDir tmp;
  int destroys = 0;
  HHOOK watcher = SetWindowsHookEx(
      WH_CALLWNDPROC,
      [&](int code, WPARAM w, LPARAM l) -> LRESULT {
        if (reinterpret_cast<const CWPSTRUCT*>(l)->message == WM_DESTROY) ++destroys;
        return CallNextHookEx(nullptr, code, w, l);
      },
      GetCurrentThreadId());
  auto* f = CreateForm<TForm>(Application);
  auto* m = new TdxBarManager(f);
  m->SetName("Bars");
  m->SetIniFileName(tmp / "layout.ini");
  m->SetStoreInIniFile(true);
  m->LayoutWrittenHandlers().AddHandler(TcxEventHandler([](TObject*, void*) { throw Exception("store failed"); }));
  std::vector<String> reported;
  Application->SetOnException([&](TObject*, Exception& e) { reported.push_back(e.Message()); });
  f->HandleNeeded();
  delete f;
  Application->SetOnException(nullptr);
  UnhookWindowsHookEx(watcher);
  EXPECT_EQ(reported, std::vector<String>{"store failed"});
  EXPECT_GE(destroys, 1);
}

// The bar canvas draws on what was pushed last; popping gives the DC its objects and the canvas
// its previous DC, objects and clip region back.
TEST_F(BarHooksTest, TheBarCanvasDrawsOnWhatWasPushedLastAndPopsBack) {
  TdxBarCanvas* c = GetBarCanvas();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(GetBarCanvas(), c);
  c->PopState();  // nothing to pop
  EXPECT_EQ(c->StateCount(), 0);
  struct TSurface {
    HDC DC;
    HBITMAP Bitmap, OldBitmap;
    HBRUSH Brush, OldBrush;
  };
  auto make = [](COLORREF BrushColor) {
    TSurface s{CreateCompatibleDC(nullptr), CreateBitmap(20, 20, 1, 32, nullptr), nullptr,
               CreateSolidBrush(BrushColor), nullptr};
    s.OldBitmap = static_cast<HBITMAP>(SelectObject(s.DC, s.Bitmap));
    s.OldBrush = static_cast<HBRUSH>(SelectObject(s.DC, s.Brush));
    return s;
  };
  TSurface a = make(RGB(1, 2, 3)), b = make(RGB(4, 5, 6));
  c->PushDC(a.DC);
  c->SetBrushColor(clRed);
  c->Canvas()->FillRect(TRect{0, 0, 10, 10});
  c->PushDC(b.DC);
  EXPECT_EQ(c->StateCount(), 2);
  c->SetBrushColor(clLime);
  c->Canvas()->FillRect(TRect{0, 0, 10, 10});
  c->PopState();
  // Back on the first DC with its red brush; the second DC has its own brush again.
  EXPECT_EQ(GetCurrentObject(b.DC, OBJ_BRUSH), b.Brush);
  c->Canvas()->FillRect(TRect{10, 10, 20, 20});
  EXPECT_EQ(GetPixel(a.DC, 15, 15), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(b.DC, 5, 5), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(b.DC, 15, 15), RGB(0, 0, 0));
  c->PopState();
  EXPECT_EQ(c->StateCount(), 0);
  EXPECT_FALSE(c->Canvas()->HandleAllocated());
  EXPECT_EQ(GetCurrentObject(a.DC, OBJ_BRUSH), a.Brush);

  // A pushed canvas is drawn on with its clip region and objects kept for it.
  auto* bmp = new TBitmap;
  bmp->SetSize(20, 20);
  bmp->Canvas()->Brush()->SetColor(clBlue);
  c->PushCanvas(bmp->Canvas());
  EXPECT_EQ(c->Canvas(), bmp->Canvas());
  c->ClipToRect(TRect{0, 0, 5, 5});
  c->SetBrushColor(clYellow);
  c->Canvas()->FillRect(TRect{0, 0, 20, 20});
  c->PopState();
  EXPECT_NE(c->Canvas(), bmp->Canvas());
  EXPECT_EQ(bmp->Canvas()->Brush()->Color(), clBlue);
  bmp->Canvas()->FillRect(TRect{10, 10, 20, 20});  // the clip went with the pop
  EXPECT_EQ(bmp->Canvas()->Pixels(2, 2), clYellow);
  EXPECT_EQ(bmp->Canvas()->Pixels(7, 7), clWhite);  // clipped away, as the bitmap began
  EXPECT_EQ(bmp->Canvas()->Pixels(15, 15), clBlue);
  delete bmp;
  for (TSurface* s : {&a, &b}) {
    SelectObject(s->DC, s->OldBrush);
    SelectObject(s->DC, s->OldBitmap);
    DeleteObject(s->Brush);
    DeleteObject(s->Bitmap);
    DeleteDC(s->DC);
  }
}

// The size grip takes a scroll bar's width and height in its corner, keeps 2-pixel face strips on
// its outer edges and shows the system grip turned so that its lines point into the corner.
TEST_F(BarHooksTest, TheSizeGripSitsInItsCornerPointingIntoIt) {
  const Integer cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  const COLORREF face = GetSysColor(COLOR_BTNFACE), marker = RGB(1, 2, 3);
  const TRect area{10, 10, 110, 70};
  // Pixels of the grip picture (without the strips), counted from the corner inwards.
  std::vector<std::vector<COLORREF>> pictures;
  for (Integer corner = 0; corner < 4; ++corner) {
    SCOPED_TRACE(corner);
    bool right = corner & 1, bottom = corner & 2;
    auto* b = new TBitmap;
    b->SetPixelFormat(pf32bit);
    b->SetSize(120, 80);
    b->Canvas()->Brush()->SetColor(static_cast<TColor>(marker));
    b->Canvas()->FillRect(TRect{0, 0, 120, 80});
    TRect r = area;
    PaintSizeGrip(b->Canvas()->Handle(), r, corner);
    TRect want{right ? area.right - cx : area.left, bottom ? area.bottom - cy : area.top, 0, 0};
    want.right = want.left + cx;
    want.bottom = want.top + cy;
    EXPECT_EQ(r, want);
    HDC dc = b->Canvas()->Handle();
    std::vector<COLORREF> picture;
    Integer painted = 0;
    for (Integer y = 0; y < 80; ++y)
      for (Integer x = 0; x < 120; ++x) {
        COLORREF p = GetPixel(dc, x, y) & 0xFFFFFF;
        bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        if (!inside) {
          EXPECT_EQ(p, marker) << x << "," << y;
          continue;
        }
        painted += p != marker;
      }
    // The strips: along the corner's vertical and horizontal outer edges.
    for (Integer i = 0; i < cy; ++i)
      for (Integer k = 0; k < 2; ++k) EXPECT_EQ(GetPixel(dc, right ? r.right - 1 - k : r.left + k, r.top + i) & 0xFFFFFF, face);
    for (Integer i = 0; i < cx; ++i)
      for (Integer k = 0; k < 2; ++k) EXPECT_EQ(GetPixel(dc, r.left + i, bottom ? r.bottom - 1 - k : r.top + k) & 0xFFFFFF, face);
    // The picture read from the corner inwards is the same for every corner.
    for (Integer j = 2; j < cy; ++j)
      for (Integer i = 2; i < cx; ++i)
        picture.push_back(GetPixel(dc, right ? r.right - 1 - i : r.left + i, bottom ? r.bottom - 1 - j : r.top + j) & 0xFFFFFF);
    pictures.push_back(picture);
    EXPECT_EQ(painted, cx * cy);
    delete b;
  }
  for (Integer corner = 1; corner < 4; ++corner) EXPECT_EQ(pictures[corner], pictures[3]) << corner;
  // Lines near the corner, plain face away from it.
  EXPECT_EQ(pictures[3].back(), face);
  EXPECT_NE(std::count(pictures[3].begin(), pictures[3].end(), face), static_cast<std::ptrdiff_t>(pictures[3].size()));
}

TEST(BarDropDownTest, TheGripSitsInTheCornerAwayFromTheEdit) {
  const TRect edit{100, 100, 200, 120};
  struct Case {
    TRect DropDown;
    Integer Corner, HitTest;
  } cases[] = {
      {{100, 120, 300, 220}, 3, HTBOTTOMRIGHT},  // below, to the right
      {{100, 0, 300, 100}, 1, HTTOPRIGHT},       // above
      {{0, 120, 90, 220}, 2, HTBOTTOMLEFT},      // below, ending left of the edit
      {{0, 0, 90, 100}, 0, HTTOPLEFT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CornerForDropDown(edit, c.DropDown), c.Corner) << c.Corner;
    EXPECT_EQ(HitTestForCorner(c.Corner), c.HitTest) << c.Corner;
  }
  EXPECT_EQ(HitTestForCorner(4), HTNOWHERE);
}

}  // namespace
