// The panel family on a desktop through the Qt back end: panels in their styles, group boxes,
// bitmap and arrow buttons, track bars, framed and spin edits, check boxes and page controls.
// Prints the screen points a screenshot should show ("pixel X Y R,G,B"), then runs the loop;
// `panels_sample --seconds N` ends after N seconds.
#include "Forms.h"
#include "DesktopSample.h"
#include "RzBmpBtn.h"
#include "RzPanel.h"
#include "RzRadChk.h"
#include "RzSpnEdt.h"
#include "RzTabs.h"
#include "RzTrkBar.h"

namespace {

template <class T>
T* Put(TWinControl* parent, int x, int y, int w, int h, const char* caption = nullptr) {
  auto* c = new T(parent->Owner() ? parent->Owner() : parent);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  if (caption) c->SetCaption(caption);
  return c;
}

// A 56 x 24 button face: a rounded plate in the given colour on olive, which stays transparent.
void Face(TBitmap* b, TColor plate, TColor edge) {
  b->SetSize(56, 24);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clOlive);
  c->FillRect(TRect{0, 0, 56, 24});
  c->Brush()->SetColor(plate);
  c->Pen()->SetColor(edge);
  c->RoundRect(0, 0, 56, 24, 8, 8);
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = SampleSeconds(argc, argv);
  TSampleDesktop desktop;
  InitializeRzCommon();
  Application->Initialize();
  Application->SetTitle("Panels");
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetPosition(poDesigned);
  form->SetBounds(0, 0, 640, 478);
  form->SetCaption("Panels, tabs and buttons");

  // panels in their visual styles
  auto* raised = Put<TRzPanel>(form, 4, 4, 96, 44, "Raised");
  auto* gradient = Put<TRzPanel>(form, 104, 4, 96, 44, "Gradient");
  gradient->SetVisualStyle(vsGradient);
  gradient->SetGradientColorStyle(gcsCustom);
  gradient->SetGradientColorStart(clWhite);
  gradient->SetGradientColorStop(TColor(RGB(120, 160, 220)));
  auto* flat = Put<TRzPanel>(form, 204, 4, 96, 44, "Flat");
  flat->SetBorderOuter(fsFlat);
  auto* grid = Put<TRzPanel>(form, 304, 4, 96, 44);
  grid->SetBorderOuter(fsGroove);
  grid->SetShowGrid(true);
  grid->SetGridStyle(gsDottedLines);
  auto* rounded = Put<TRzPanel>(form, 404, 4, 96, 44, "Rounded");
  rounded->SetBorderOuter(fsFlatRounded);
  auto* preview = Put<TRzPanel>(form, 504, 4, 128, 44);
  preview->SetBorderOuter(fsNone);
  preview->SetColor(clBlack);
  (void)raised;

  // group boxes in their six styles
  TRzGroupBoxStyle styles[] = {gsStandard, gsCustom, gsTopLine, gsFlat, gsBanner, gsUnderline};
  const char* names[] = {"Standard", "Custom", "Top line", "Flat", "Banner", "Underline"};
  TRzGroupBox* flatBox = nullptr;
  for (int i = 0; i < 6; ++i) {
    auto* g = Put<TRzGroupBox>(form, 4 + i * 105, 52, 100, 62, names[i]);
    g->SetGroupStyle(styles[i]);
    if (styles[i] == gsFlat) flatBox = g;
  }

  // bitmap buttons and arrow buttons
  auto* apply = Put<TRzBmpButton>(form, 4, 120, 56, 24, "Apply");
  Face(apply->Bitmaps()->Up(), TColor(RGB(230, 236, 244)), TColor(RGB(90, 120, 160)));
  Face(apply->Bitmaps()->Hot(), TColor(RGB(250, 230, 190)), TColor(RGB(200, 140, 40)));
  auto* reset = Put<TRzBmpButton>(form, 66, 120, 56, 24, "&Reset");
  reset->SetButtonBorder(bbButton);
  Face(reset->Bitmaps()->Up(), TColor(RGB(230, 236, 244)), TColor(RGB(90, 120, 160)));
  auto* off = Put<TRzBmpButton>(form, 132, 120, 56, 24, "Reset");
  Face(off->Bitmaps()->Up(), TColor(RGB(230, 236, 244)), TColor(RGB(90, 120, 160)));
  off->SetEnabled(false);
  TRzControlButtonStyle arrows[] = {cbsUp, cbsDown, cbsLeft, cbsRight, cbsDropDown};
  for (int i = 0; i < 5; ++i) {
    auto* b = new TRzControlButton(form);
    b->SetParent(form);
    b->SetBounds(196 + i * 20, 121, 17, 21);
    b->SetStyle(arrows[i]);
  }

  // check boxes in three states
  const char* states[] = {"Unchecked", "Checked", "Grayed"};
  for (int i = 0; i < 3; ++i) {
    auto* c = Put<TRzCheckBox>(form, 304 + i * 110, 124, 100, 17, states[i]);
    c->SetAllowGrayed(true);
    c->SetState(TCheckBoxState(i));
    c->SetHotTrack(i > 0);
    c->SetFrameColor(TColor(RGB(140, 169, 212)));
  }

  // track bars in the classic thumb styles, and the clip editor's
  TThumbStyle thumbs[] = {tsPointer, tsBox, tsMixer, tsFlat};
  for (int i = 0; i < 4; ++i) {
    auto* t = Put<TRzTrackBar>(form, 4 + i * 125, 150, 120, 35);
    t->SetThumbStyle(thumbs[i]);
    t->SetPosition(2 + 2 * i);
  }
  auto* volume = Put<TRzTrackBar>(form, 504, 150, 128, 35);
  volume->SetMin(50);
  volume->SetMax(500);
  volume->SetPosition(100);
  volume->SetShowTicks(false);
  volume->SetShowFocusRect(false);
  volume->SetTrackColor(clInfoBk);
  volume->SetTrackOffset(10);
  volume->SetTrackWidth(5);

  // framed and spin edits in their state colours
  auto* time = Put<TRzMaskEdit>(form, 4, 192, 90, 21);
  time->SetEditMask("!00:00:00.000;1;_");
  time->SetText("00:01:05.250");
  auto* framed = Put<TRzMaskEdit>(form, 100, 192, 90, 21);
  framed->SetText("Framed");
  framed->SetFrameVisible(true);
  framed->SetFrameColor(TColor(RGB(90, 120, 160)));
  auto* disabled = Put<TRzMaskEdit>(form, 196, 192, 90, 21);
  disabled->SetText("Disabled");
  disabled->SetEnabled(false);
  auto* readOnly = Put<TRzMaskEdit>(form, 292, 192, 90, 21);
  readOnly->SetText("Read-only");
  readOnly->SetReadOnly(true);
  auto* spin = Put<TRzSpinEdit>(form, 388, 192, 70, 21);
  spin->SetMax(720);
  spin->SetValue(480);
  spin->SetFlatButtonColor(clWhite);
  auto* spinOff = Put<TRzSpinEdit>(form, 464, 192, 70, 21);
  spinOff->SetValue(12);
  spinOff->SetEnabled(false);

  // page controls with tabs on each side; the first like the clip editor's
  TRzTabOrientation sides[] = {toTop, toBottom, toLeft, toRight};
  TRzTabStyle tabStyles[] = {tsRoundCorners, tsSingleSlant, tsCutCorner, tsRoundCorners};
  TRzPageControl* clip = nullptr;
  for (int i = 0; i < 4; ++i) {
    auto* p = Put<TRzPageControl>(form, 4 + (i % 2) * 316, 220 + (i / 2) * 112, 310, 106);
    p->SetTabOrientation(sides[i]);
    p->SetTabStyle(tabStyles[i]);
    for (const char* c : {"Effect", "Trim", "Crop"}) {
      auto* s = new TRzTabSheet(form);
      s->SetPageControl(p);
      s->SetCaption(c);
    }
    if (i == 0) {
      p->SetColor(TColor(0xF2F5F6));
      p->SetTabHeight(19);
      clip = p;
      auto* g = Put<TRzGroupBox>(p->Pages(0), 8, 4, 200, 70, "Brightness");
      g->SetTransparent(true);
      auto* t = Put<TRzTrackBar>(g, 4, 18, 190, 35);
      t->SetMin(-127);
      t->SetMax(127);
      t->SetShowTicks(false);
      t->SetShowFocusRect(false);
      t->SetTrackColor(clInfoBk);
      t->SetTrackOffset(10);
      t->SetTrackWidth(5);
      t->SetTransparent(true);
    }
    p->SetActivePageIndex(0);
  }

  form->Show();
  Application->ProcessMessages();
  PrintPixel(flat, 0, 20, ColorToRGB(ShiftColorLightness(clBtnShadow, 30)));
  PrintPixel(preview, 60, 20, RGB(0, 0, 0));
  TRect card = clip->PageAreaRect();
  PrintPixel(clip, card.right - 10, card.bottom - 10, RGB(0xF6, 0xF5, 0xF2));
  PrintPixel(flatBox, 0, 30, ColorToRGB(ShiftColorLightness(clBtnShadow, 30)));
  RunSample(seconds);
  return 0;
}
