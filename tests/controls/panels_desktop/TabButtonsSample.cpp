// Page controls with more tabs than fit, on each side, with their scrollers, close and menu
// buttons, through the Qt back end; half a second after it shows, the top control's tab menu
// opens. Prints the screen points a screenshot should show ("pixel X Y R,G,B") once the menu is
// on its way, then runs the loop; `tab_buttons_sample --seconds N` ends after N seconds.
#include "DesktopSample.h"
#include "Menus.h"
#include "RzTabs.h"

#include <string>

namespace {

TRzPageControl* NewPages(TForm* form, int x, int y, TRzTabOrientation side, TRzTabStyle style, int active) {
  auto* p = new TRzPageControl(form);
  p->SetParent(form);
  p->SetBounds(x, y, 312, 212);
  p->SetTabOrientation(side);
  p->SetTabStyle(style);
  // captions run along the strip on the left and right
  if (side == toLeft || side == toRight) p->SetTextOrientation(orVertical);
  for (int i = 1; i <= 12; ++i) {
    auto* s = new TRzTabSheet(form);
    s->SetPageControl(p);
    s->SetCaption("Clip " + std::to_string(i));
  }
  p->Pages(3)->SetTabEnabled(false);
  p->SetShowCloseButton(true);
  p->SetShowMenuButton(true);
  p->SetOnClose([](TObject*, bool& allow) { allow = true; });
  p->SetActivePageIndex(active);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = SampleSeconds(argc, argv);
  TSampleDesktop desktop;
  InitializeRzCommon();
  InitializeMenus();
  Application->Initialize();
  Application->SetTitle("Tabs");
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetPosition(poDesigned);
  form->SetBounds(0, 0, 640, 478);
  form->SetCaption("Tab strip buttons");

  auto* top = NewPages(form, 4, 4, toTop, tsSingleSlant, 1);
  auto* bottom = NewPages(form, 322, 4, toBottom, tsCutCorner, 9);
  bottom->SetTabSequence(tsReverse);
  auto* left = NewPages(form, 4, 222, toLeft, tsRoundCorners, 0);
  left->SetUseGradients(false);
  auto* right = NewPages(form, 322, 222, toRight, tsDoubleSlant, 6);
  right->SetFlatColor(TColor(RGB(60, 90, 160)));

  form->Show();
  Application->ProcessMessages();

  TTimer open(nullptr);
  open.SetInterval(500);
  open.SetOnTimer([&](TObject*) {
    open.SetEnabled(false);
    TPopupMenu* menu = top->MenuButton()->TabMenu();
    menu->SetOnPopup([&, menu](TObject*) {
      // the menu's right edge, which is dark, lies over the top control's card
      TPoint at = menu->PopupPoint();
      std::printf("pixel %d %d %d,%d,%d\n", static_cast<int>(at.x - 1), static_cast<int>(at.y + 10),
                  GetRValue(ColorToRGB(cl3DDkShadow)), GetGValue(ColorToRGB(cl3DDkShadow)),
                  GetBValue(ColorToRGB(cl3DDkShadow)));
      // the close buttons' frames
      for (TRzPageControl* p : {top, right}) PrintPixel(p->CloseButton(), 0, 0, ColorToRGB(p->CloseButton()->FrameColor()));
      std::fflush(stdout);
    });
    top->MenuButton()->ShowTabMenu();
  });
  open.SetEnabled(true);
  RunSample(seconds);
  return 0;
}
