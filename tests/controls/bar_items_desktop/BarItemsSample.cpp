// A form per look (standard, Office 11, skinned by a small skin of the sample) with a docked
// toolbar of small and large buttons (one checked, one disabled, one with a drop-down menu), a
// group separator and a static, a floating bar below the form, and that menu open beside it with a checked entry, a disabled
// entry, a group separator, a shortcut and one entry hot. With SAMPLE_SCENE=pale the menu keeps
// recently used entries first and shows in full: Remove and About, never used, show pale.
#include "DesktopSample.h"
#include "ImgList.h"
#include "dxBarControls.h"
#include "dxBarExtItems.h"
#include "dxBarPainters.h"
#include "dxOffice11.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The sample's skin: plain fills and frames per part and state.
class TSampleSkin : public TObject, public IdxSkin {
public:
  void DrawPart(HDC DC, const TRect& R, Integer PartID, Integer State) override {
    COLORREF fill = 0, frame = 0;
    switch (PartID) {
      case 1:
        fill = RGB(222, 232, 245), frame = RGB(160, 180, 210);
        break;
      case 3: case 4: case 5: case 6: case 7: case 8: {
        static const COLORREF fills[] = {0, 0, RGB(255, 231, 162), RGB(255, 242, 200), RGB(251, 186, 100),
                                         RGB(251, 200, 130), RGB(255, 214, 140), RGB(252, 190, 110), 0};
        if (State < 2 || State > 7) return;
        fill = fills[State], frame = RGB(194, 150, 80);
        break;
      }
      case 340: {
        // The drop-down arrow: a triangle pointing down.
        HBRUSH b = CreateSolidBrush(RGB(60, 60, 60));
        for (Integer k = 0; k < R.bottom - R.top && 2 * k < R.right - R.left; ++k) {
          TRect line{R.left + k, R.top + k, R.right - k, R.top + k + 1};
          FillRect(DC, &line, b);
        }
        DeleteObject(b);
        return;
      }
      case 380: case 410: fill = RGB(233, 238, 245); break;
      case 390: fill = RGB(250, 250, 250); break;
      case 400: fill = RGB(197, 197, 197); break;
      case 430: case 440: fill = RGB(255, 214, 140), frame = RGB(194, 150, 80); break;
      case 450: frame = RGB(134, 134, 134); break;
      default: return;
    }
    if (fill) {
      HBRUSH b = CreateSolidBrush(fill);
      FillRect(DC, &R, b);
      DeleteObject(b);
    }
    if (frame) {
      HBRUSH f = CreateSolidBrush(frame);
      FrameRect(DC, &R, f);
      DeleteObject(f);
    }
    if (PartID == 440) {
      // A check of two strokes.
      HPEN pen = CreatePen(PS_SOLID, 1, RGB(40, 40, 40));
      HGDIOBJ old = SelectObject(DC, pen);
      Integer x = (R.left + R.right) / 2 - 4, y = (R.top + R.bottom) / 2;
      for (Integer k = 0; k < 2; ++k) {
        MoveToEx(DC, x, y - 1 + k, nullptr);
        LineTo(DC, x + 3, y + 2 + k);
        LineTo(DC, x + 9, y - 4 + k);
      }
      SelectObject(DC, old);
      DeleteObject(pen);
    }
  }
  void DrawPartText(HDC, const String&, const TRect&, Integer, Integer) override {}
  void PartTextRect(const TRect& R, Integer, TRect& TextRect) override { TextRect = R; }
  void PartMargins(Integer PartID, TRect& Margins) override { Margins = PartID == 3 ? TRect{3, 3, 3, 3} : TRect{}; }
  void SkinName(String& Name) override { Name.clear(); }
  TColor PartColor(Integer PartID, Integer State) override {
    if (PartID == 9) return clWhite;
    if (PartID == 10) return TColor(0xD2B4A0);  // edit and static frames
    if (PartID == 20) return TColor(0xF5E8DE);  // separator captions
    return State == 1 || State == 8 ? TColor(0x8D8D8D) : TColor(0x5B3A15);
  }
  Integer PartMetric(Integer) override { return 2; }
};

// A dock whose bars draw through the skinned painter of the sample's skin.
class TSkinnedDockControl : public TdxBarDockControl {
public:
  TSkinnedDockControl(TComponent* AOwner, IdxSkin* ASkin)
      : TdxBarDockControl(AOwner), FPainter(std::make_unique<TdxBarSkinnedPainter>(dynamic_cast<TObject*>(ASkin))) {}
  TdxBarPainter* Painter() const override { return FPainter.get(); }

private:
  std::unique_ptr<TdxBarSkinnedPainter> FPainter;
};

// Pictures of our own: a film frame with a play mark, in two sizes.
void DrawGlyph(TBitmap* B, Integer Size, TColor Color) {
  B->SetPixelFormat(pf24bit);
  B->SetSize(Size, Size);
  TCanvas* c = B->Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(TRect{0, 0, Size, Size});
  Integer m = Size / 8;
  c->Brush()->SetColor(Color);
  c->FillRect(TRect{m, 2 * m, Size - m, Size - 2 * m});
  c->Brush()->SetColor(clWhite);
  c->Pen()->SetColor(clWhite);
  c->Polygon({TPoint{Size * 3 / 8, Size * 5 / 16}, TPoint{Size * 11 / 16, Size / 2}, TPoint{Size * 3 / 8, Size * 11 / 16}});
  B->SetTransparent(true);
  B->SetTransparentColor(clFuchsia);
}

bool PaleScene() {
  const char* scene = std::getenv("SAMPLE_SCENE");
  return scene && std::strcmp(scene, "pale") == 0;
}

struct TLook {
  TForm* Form = nullptr;
  TdxBar* Toolbar = nullptr;
  TdxBarPopupMenu* PopupMenu = nullptr;
  TdxBarSubMenuControl* Menu = nullptr;
  TdxBarItemControl* Hot = nullptr;
};

TLook BuildLook(Integer Left, const String& Title, TdxBarManagerStyle Style, IdxSkin* Skin) {
  TLook look;
  TForm* f = nullptr;
  Application->CreateForm(f);
  look.Form = f;
  f->SetCaption(Title);
  f->SetBounds(Left, 10, 290, 230);
  auto* m = new TdxBarManager(f);
  m->SetStyle(Style);
  m->Categories()->Add("Commands");
  TdxBarDockControl* dock = nullptr;
  if (Skin) {
    dock = new TSkinnedDockControl(f, Skin);
    dock->SetParent(f);
    dock->SetBarManager(m);
    dock->SetDockAlign(dalTop);
  }
  auto item = [&](TClass Kind, const String& Caption) {
    auto* i = m->AddItem(Kind);
    i->SetCaption(Caption);
    return i;
  };
  TBitmap small, large, other;
  DrawGlyph(&small, 16, TColor(0x00A05020));
  DrawGlyph(&other, 16, TColor(0x002080C0));
  DrawGlyph(&large, 32, TColor(0x00A05020));

  auto* add = static_cast<TdxBarLargeButton*>(item(TdxBarLargeButton::StaticClass(), "Add files"));
  add->SetLargeGlyph(&large);
  auto* play = static_cast<TdxBarButton*>(item(TdxBarButton::StaticClass(), "Play"));
  play->SetGlyph(&small);
  play->SetButtonStyle(bsChecked);
  play->SetDown(true);
  auto* cut = static_cast<TdxBarButton*>(item(TdxBarButton::StaticClass(), "Cut"));
  cut->SetGlyph(&other);
  cut->SetEnabled(false);
  auto* more = static_cast<TdxBarButton*>(item(TdxBarButton::StaticClass(), "More"));
  more->SetGlyph(&other);
  more->SetButtonStyle(bsDropDown);
  auto* status = static_cast<TdxBarStatic*>(item(TdxBarStatic::StaticClass(), "Ready"));
  status->SetBorderStyle(sbsLowered);

  auto* menu = new TdxBarPopupMenu(f);
  auto* loop = static_cast<TdxBarButton*>(item(TdxBarButton::StaticClass(), "Loop"));
  loop->SetButtonStyle(bsChecked);
  loop->SetDown(true);
  auto* open = static_cast<TdxBarButton*>(item(TdxBarButton::StaticClass(), "&Open..."));
  open->SetShortCut(static_cast<TShortCut>(0x4000 | 'O'));
  open->SetGlyph(&small);
  auto* remove = static_cast<TdxBarButton*>(item(TdxBarButton::StaticClass(), "Remove"));
  remove->SetEnabled(false);
  auto* about = static_cast<TdxBarButton*>(item(TdxBarButton::StaticClass(), "About"));
  for (TdxBarItem* i : std::initializer_list<TdxBarItem*>{open, loop, remove, about}) menu->ItemLinks()->AddItemLink(i);
  menu->ItemLinks()->GetLink(3)->SetBeginGroup(true);
  if (PaleScene()) {
    menu->SetUseRecentItems(true);
    for (Integer k : {1, 0}) {
      menu->ItemLinks()->GetLink(k)->SetUseCount(40);
      menu->ItemLinks()->GetLink(k)->MoveToRecentFront(false);
    }
  }
  more->SetDropDownMenu(menu);

  TdxBar* bar = m->Bars()->Add();
  bar->SetCaption("Clips");
  for (TdxBarItem* i : std::initializer_list<TdxBarItem*>{add, play, cut, more, status}) bar->ItemLinks()->AddItemLink(i);
  bar->ItemLinks()->GetLink(4)->SetBeginGroup(true);
  if (dock) bar->SetDockControl(dock);
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  // A floating bar below the form, in the same look.
  TdxBar* floating = m->Bars()->Add();
  floating->SetCaption("Playback");
  for (TdxBarItem* i : std::initializer_list<TdxBarItem*>{play, cut}) floating->ItemLinks()->AddItemLink(i);
  floating->SetFloatLeft(Left + 20);
  floating->SetFloatTop(250);
  floating->SetDockingStyle(dsNone);
  floating->SetVisible(true);
  f->Show();
  Application->ProcessMessages();
  look.Toolbar = bar;
  look.PopupMenu = menu;
  return look;
}

// The menu shows below its button as the toolbar's child, so it draws in the toolbar's look; the
// button shows itself dropped down. (Opening it through the button would close the other looks'
// menus: one menu chain is open at a time.) Menus open once every form shows: a form that loses
// the activation closes its open menu.
void OpenMenu(TLook& Look) {
  TdxBarControl* toolbar = Look.Toolbar->GetBarControl();
  auto* moreControl = static_cast<TdxBarButtonControl*>(Look.Toolbar->ItemLinks()->GetLink(3)->Control());
  auto* w = new TdxBarSubMenuControl(toolbar->BarManager());
  toolbar->SetChildBar(w);
  w->AssignItemLinks(Look.PopupMenu->ItemLinks());
  TRect r = toolbar->GetItemScreenRect(moreControl);
  w->ShowWithAnimation(TPoint{r.left, r.bottom});
  if (PaleScene()) w->ExpandToFullMenu();
  moreControl->SetDroppedDown(true);
  toolbar->HotTrackItemControl(moreControl);
  Look.Menu = w;
  Look.Hot = Look.PopupMenu->ItemLinks()->GetLink(0)->Control();
  Look.Menu->HotTrackItemControl(Look.Hot);
}

}  // namespace

int main(int argc, char** argv) {
  TSampleDesktop desktop;
  InitializeActnList();
  InitializeImgList();
  InitializeDxBar();
  InitializeDxBarControls();
  Application->Initialize();
  Application->SetTitle("Bar items");
  TSampleSkin skin;
  std::vector<TLook> looks = {BuildLook(10, "Standard", bmsStandard, nullptr),
                              BuildLook(310, "Office 11", bmsOffice11, nullptr),
                              BuildLook(610, "Skinned", bmsOffice11, &skin)};
  for (TLook& look : looks) OpenMenu(look);
  // The hot menu entries show their look's selection.
  for (size_t i = 0; i < looks.size(); ++i) {
    TdxBarSubMenuControl* w = looks[i].Menu;
    TRect hot = w->GetItemScreenRect(looks[i].Hot);
    TPoint c = w->ScreenToClient(TPoint{hot.right - 4, (hot.top + hot.bottom) / 2});
    COLORREF want = i == 0   ? ColorToRGB(clHighlight)
                    : i == 1 ? ColorToRGB(Office11Color(dxOffice11Entry::SelectionLight))
                             : RGB(255, 231, 162);
    PrintPixel(w, c.x, c.y, want);
  }
  RunSample(SampleSeconds(argc, argv));
  FinalizeDxBarControls();
  FinalizeDxBar();
  return 0;
}
