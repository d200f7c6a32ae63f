// The seed layout of the panel family: panels, tabs, a spin edit and a track bar.
#include "SeedHelpers.h"
#include "SeedWriter.h"

#include "RzPanel.h"
#include "RzSpnEdt.h"
#include "RzTabs.h"
#include "RzTrkBar.h"
#include "Streaming.h"

// Panels with tabs, a spin edit and a track bar, as the clip editor has them.
void PanelsLayout() {
  TForm* form = new TForm(nullptr);
  form->SetName("FormVideoEdit");
  auto* panel = Placed<TRzPanel>(form, form, "PanelTop", 0, 0, 300, 40);
  panel->SetCaption("Edit");
  auto* pages = Placed<TRzPageControl>(form, form, "Pages", 0, 40, 300, 160);
  for (const char* name : {"Effect", "Trim"}) {
    auto* sheet = Named<TRzTabSheet>(form, name);
    sheet->SetPageControl(pages);
    sheet->SetCaption(name);
  }
  auto* spin = Placed<TRzSpinEdit>(form, form, "SpinLeft", 8, 210, 60, 21);
  spin->SetMax(720);
  spin->SetValue(16);
  auto* track = Placed<TRzTrackBar>(form, form, "TrackVolume", 80, 210, 150, 30);
  track->SetMax(200);
  track->SetPosition(100);
  Put("control_layout", "panels.txt", WriteComponentToText(form));
  delete form;
}

