// A form in the Office 11 look with a docked toolbar and commands in three categories, its manager
// customizing: the customizing dialog stands over the form with its commands page showing, the
// first command selected, and the manager's help glyph on the help button. The first category
// holds more commands than its list shows, for the wheel.
#include "DesktopSample.h"
#include "Buttons.h"
#include "ComCtrlsPages.h"
#include "StdCtrls.h"
#include "dxBarCustForm.h"
#include "dxBarCustFormPainters.h"
#include "dxBarEditItems.h"
#include "dxBarItem.h"
#include "dxBarSubItems.h"

namespace {

void Paint(TBitmap* B, TColor Color) {
  B->SetSize(16, 16);
  B->Canvas()->Brush()->SetColor(clFuchsia);
  B->Canvas()->FillRect(TRect{0, 0, 16, 16});
  B->Canvas()->Brush()->SetColor(Color);
  B->Canvas()->FillRect(TRect{3, 2, 13, 14});
}

// A question mark in a navy disc, on a fuchsia ground the button leaves out.
void PaintHelp(TBitmap* B) {
  B->SetSize(16, 16);
  TCanvas* c = B->Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(TRect{0, 0, 16, 16});
  c->Brush()->SetColor(clNavy);
  c->Pen()->SetColor(clNavy);
  c->Ellipse(0, 0, 16, 16);
  c->Brush()->SetColor(clWhite);
  for (TRect r : {TRect{6, 3, 10, 5}, TRect{9, 4, 11, 7}, TRect{7, 6, 10, 8}, TRect{7, 8, 9, 10}, TRect{7, 11, 9, 13}})
    c->FillRect(r);
}

}  // namespace

int main(int argc, char** argv) {
  TSampleDesktop desktop;
  InitializeDxBar();
  {
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption("Converter");
    form->SetBounds(10, 10, 560, 300);
    auto* m = new TdxBarManager(form);
    m->SetStyle(bmsOffice11);
    m->Categories()->Add("Edit");
    m->Categories()->Add("View");
    TdxBar* bar = m->Bars()->Add();
    bar->SetCaption("Standard");
    bar->SetDockingStyle(dsTop);
    struct TCommand {
      const char* Name;
      Integer Category;
      TColor Glyph;
    } commands[] = {{"Open", 0, clNavy}, {"Save", 0, clGreen}, {"Print", 0, clNone}, {"Cut", 1, clMaroon},
                    {"Copy", 1, clNone}, {"Paste", 1, clNone}, {"Zoom in", 2, clNone}};
    for (const TCommand& c : commands) {
      auto* b = static_cast<TdxBarButton*>(m->AddItem(TdxBarButton::StaticClass()));
      b->SetCaption(c.Name);
      b->SetCategory(c.Category);
      if (c.Glyph != clNone) Paint(b->Glyph(), c.Glyph);
      if (c.Category == 0) bar->ItemLinks()->AddItemLink(b);
    }
    for (const char* extra : {"Close", "Export", "Import", "Properties", "Send to", "Exit"}) {
      auto* b = static_cast<TdxBarButton*>(m->AddItem(TdxBarButton::StaticClass()));
      b->SetCaption(extra);
    }
    TBitmap help;
    PaintHelp(&help);
    m->SetHelpButtonGlyph(&help);
    m->SetShowHelpButton(true);
    auto* recent = static_cast<TdxBarSubItem*>(m->AddItem(TdxBarSubItem::StaticClass()));
    recent->SetCaption("Recent files");
    auto* zoom = static_cast<TdxBarCombo*>(m->AddItem(TdxBarCombo::StaticClass()));
    zoom->SetCaption("Zoom");
    bar->SetVisible(true);
    form->Show();
    m->SwitchCustomizing(true);
    TdxBarCustomizingForm* f = CurrentCustomizingForm();
    f->SetBounds(200, 120, f->Width(), f->Height());
    f->PageControl->SetActivePage(f->tsItems);
    f->lbItems->SetItemIndex(0);
    f->PushListSelection(f->lbItems);
    Application->ProcessMessages();
    TRect r = f->lbItems->ItemRect(0);
    PrintPixel(f->lbItems, r.left + 60, r.top + 3,
               ColorToRGB(CustomizingPainterFor(m)->EntryBackgroundColor(true, nullptr)));
    // The help glyph's disc beside its question mark.
    PrintPixel(f->BHelp, f->BHelp->Width() / 2 - 4, f->BHelp->Height() / 2, ColorToRGB(clNavy));
    RunSample(SampleSeconds(argc, argv));
    m->SwitchCustomizing(false);
    delete form;
  }
  FinalizeDxBar();
  return 0;
}
