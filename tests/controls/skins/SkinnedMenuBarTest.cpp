// A skinned form with a menu bar: the skin keeps its caption and borders on the system frame's
// sizes, the menu band between them is left to the window's default drawing with the menu-colour
// line at its foot, hit testing there answers the menu, and the bar opens and chooses by mouse.
#include "SkinFormFixture.h"

#include <memory>

namespace {

class TMenuForm : public TForm {
public:
  explicit TMenuForm(TComponent* AOwner) : TForm(AOwner) {
    Bar = new TMainMenu(this);
    File = Item(Bar->Items(), "&File");
    Open = Item(File, "&Open");
    Item(File, "&Save");
    Edit = Item(Bar->Items(), "&Edit");
    Cut = Item(Edit, "Cu&t");
    SetMenu(Bar);
  }
  TMenuItem* Item(TMenuItem* Parent, const char* Caption) {
    auto* I = new TMenuItem(this);
    I->SetCaption(Caption);
    I->SetOnClick(TNotifyEvent(this, &TMenuForm::Clicked));
    Parent->Add(I);
    return I;
  }
  void Clicked(TObject* Sender) {
    auto* I = static_cast<TMenuItem*>(Sender);
    Clicks.push_back(I->Caption());
    // while a sub-menu opens its bar item shows lit
    if (I->Count() > 0 && OnOpen) OnOpen(I);
  }
  TMainMenu* Bar;
  TMenuItem *File, *Open, *Edit, *Cut;
  std::vector<String> Clicks;
  std::function<void(TMenuItem*)> OnOpen;
};

COLORREF SysRGB(int Index) { return GetSysColor(Index) & 0xFFFFFF; }

}  // namespace

TEST_F(TSkinFormTest, AMenuBarIsDrawnBetweenTheSkinsCaptionAndTheClientInEverySkin) {
  for (int S = 0; S < dxBuiltInSkinCount; ++S) {
    const char* Skin = dxBuiltInSkins[S].SkinName;
    SCOPED_TRACE(Skin);
    MakeController(Skin);
    auto* F = CreateForm<TMenuForm>(nullptr);
    F->SetPosition(poDesigned);
    F->SetBounds(30, 30, 340, 220);
    F->SetCaption("Menus");
    FForms.push_back(F);
    ShowAndPaint(F);
    TdxSkinFormNonClientAreaInfo* I = FormController(F)->NonClientInfo();
    ASSERT_NE(I, nullptr);
    ASSERT_NE(I->PainterInfo, nullptr);
    EXPECT_TRUE(I->HasMenu);
    EXPECT_TRUE(I->UsesSystemFrame);
    // the band is the menu's height, between the skin's top border and the client
    EXPECT_EQ(I->MenuBand.bottom - I->MenuBand.top, GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(I->MenuBand.top, I->BorderWidths.top);
    RECT W;
    GetWindowRect(F->Handle(), &W);
    HMENU Bar = GetMenu(F->Handle());
    ASSERT_NE(Bar, nullptr);
    RECT FileRect{};
    ASSERT_TRUE(GetMenuItemRect(F->Handle(), Bar, 0, &FileRect));
    EXPECT_EQ(FileRect.top - W.top, I->MenuBand.top);
    // hit testing in the band ends in the default's answer
    EXPECT_EQ(SendMessage(F->Handle(), WM_NCHITTEST, 0, MAKELPARAM(FileRect.left + 3, FileRect.top + 3)), HTMENU);
    EXPECT_EQ(SendMessage(F->Handle(), WM_NCHITTEST, 0, MAKELPARAM(W.left + 150, W.top + I->BorderWidths.top / 2)),
              HTCAPTION);

    // the band's ground and the line under it are the menu colour; its items' text is on it
    int Y = I->MenuBand.bottom - 1;
    for (int X : {I->MenuBand.left + 1, (I->MenuBand.left + I->MenuBand.right) / 2, I->MenuBand.right - 2})
      EXPECT_EQ(WindowAt(F, X, Y), SysRGB(COLOR_MENU)) << X;
    EXPECT_EQ(WindowAt(F, I->MenuBand.right - 3, I->MenuBand.top + 3), SysRGB(COLOR_MENU));
    int Text = 0;
    for (int PY = FileRect.top; PY < FileRect.bottom; ++PY)
      for (int PX = FileRect.left; PX < FileRect.right; ++PX) Text += ScreenAt(PX, PY) == SysRGB(COLOR_MENUTEXT);
    EXPECT_GT(Text, 10);
    // the caption and borders stay the skin's: the default's classic caption colour is not there
    auto SkinnedCaption = [&] {
      int Classic = 0, Caption = 0;
      for (int PY = 2; PY < I->BorderWidths.top - 2; ++PY)
        for (int PX = I->FrameSize.cx + 30; PX < I->Bounds.right - 120; ++PX, ++Caption)
          Classic += WindowAt(F, PX, PY) == SysRGB(COLOR_ACTIVECAPTION) ||
                     WindowAt(F, PX, PY) == SysRGB(COLOR_INACTIVECAPTION);
      return Classic < Caption / 20;
    };
    EXPECT_TRUE(SkinnedCaption());
    EXPECT_NE(WindowAt(F, 1, I->Bounds.bottom / 2), SysRGB(COLOR_ACTIVEBORDER));
    SaveScreen(TRect{W.left, W.top, W.right, W.bottom}, std::string("skinned-menu-bar-") + Skin);

    // the mouse opens File (lit while it opens, the skin's caption kept), moves to Edit and
    // chooses Cut
    std::vector<bool> Lit, Skinned;
    F->OnOpen = [&](TMenuItem* Opened) {
      RECT R{};
      GetMenuItemRect(F->Handle(), Bar, static_cast<UINT>(Opened->MenuIndex()), &R);
      Lit.push_back(ScreenAt(R.left + 2, R.top + 3) == SysRGB(COLOR_HIGHLIGHT));
      Skinned.push_back(SkinnedCaption());
    };
    RECT EditRect{};
    GetMenuItemRect(F->Handle(), Bar, 1, &EditRect);
    FDisplay.MoveMouse(FileRect.left + 5, FileRect.top + 5);
    FDisplay.Click(FileRect.left + 5, FileRect.top + 5);
    FDisplay.Key(VK_SHIFT);  // keeps the moves apart
    FDisplay.MoveMouse(EditRect.left + 5, EditRect.top + 5);
    FDisplay.Key(VK_SHIFT);
    FDisplay.MoveMouse(EditRect.left + 30, EditRect.bottom + 13);
    FDisplay.Click(EditRect.left + 30, EditRect.bottom + 13);
    Pump();
    EXPECT_EQ(F->Clicks, (std::vector<String>{"&File", "&Edit", "Cu&t"}));
    EXPECT_EQ(Lit, (std::vector<bool>{true, true}));
    EXPECT_EQ(Skinned, (std::vector<bool>{true, true}));
    // left again: the band is drawn unlit and the skin's caption is still there
    EXPECT_EQ(ScreenAt(FileRect.left + 2, FileRect.top + 3), SysRGB(COLOR_MENU));
    EXPECT_NE(WindowAt(F, 1, I->Bounds.bottom / 2), SysRGB(COLOR_ACTIVEBORDER));
    EXPECT_TRUE(SkinnedCaption());
    Forget(F);
    delete F;
    delete FController;
    FController = nullptr;
    Pump();
  }
}

// Moved without a redraw, a frame paint still leaves the menu band to the default drawing where the
// window stands now: the band drawn over on the window comes back in the menu colour with its items.
TEST_F(TSkinFormTest, AMovedFormsFramePaintDrawsItsMenuBandWhereItIsNow) {
  MakeController();
  auto* F = CreateForm<TMenuForm>(nullptr);
  F->SetPosition(poDesigned);
  F->SetBounds(30, 30, 340, 220);
  F->SetCaption("Menus");
  FForms.push_back(F);
  ShowAndPaint(F);
  TdxSkinFormNonClientAreaInfo* I = FormController(F)->NonClientInfo();
  ASSERT_TRUE(I->HasMenu);
  for (const TRect To : {TRect{400, 300, 740, 520}, TRect{60, 330, 460, 580}}) {
    SCOPED_TRACE(To.left);
    SetWindowPos(F->Handle(), nullptr, To.left, To.top, To.right - To.left, To.bottom - To.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    const TRect Band = I->MenuBand;
    HDC DC = GetWindowDC(F->Handle());
    HBRUSH Magenta = CreateSolidBrush(RGB(255, 0, 255));
    const RECT Over{Band.left + 1, Band.top + 1, Band.right - 1, Band.bottom - 2};
    FillRect(DC, &Over, Magenta);
    DeleteObject(Magenta);
    ReleaseDC(F->Handle(), DC);
    const TPoint Probe{Band.right - 3, Band.top + 3};
    ASSERT_EQ(WindowAt(F, Probe.x, Probe.y), RGB(255, 0, 255));
    SendMessage(F->Handle(), WM_NCPAINT, 1, 0);
    EXPECT_EQ(WindowAt(F, Probe.x, Probe.y), SysRGB(COLOR_MENU));
    RECT FileRect{};
    ASSERT_TRUE(GetMenuItemRect(F->Handle(), GetMenu(F->Handle()), 0, &FileRect));
    int Text = 0;
    for (int PY = FileRect.top; PY < FileRect.bottom; ++PY)
      for (int PX = FileRect.left; PX < FileRect.right; ++PX) Text += ScreenAt(PX, PY) == SysRGB(COLOR_MENUTEXT);
    EXPECT_GT(Text, 10) << "the items are drawn again";
    // The skin's frame is drawn at the new size: its right and bottom borders match the left one.
    const int Width = To.right - To.left, Height = To.bottom - To.top;
    EXPECT_EQ(WindowAt(F, Width - 1 - I->BorderWidths.right / 2, Height / 2), WindowAt(F, I->BorderWidths.left / 2, Height / 2));
    EXPECT_EQ(WindowAt(F, Width / 2, Height - 1 - I->BorderWidths.bottom / 2), WindowAt(F, I->BorderWidths.left / 2, Height / 2));
    RECT W{};
    GetWindowRect(F->Handle(), &W);
    SaveScreen(TRect{W.left, W.top, W.right, W.bottom}, "skinned-menu-bar-moved");
  }
}
