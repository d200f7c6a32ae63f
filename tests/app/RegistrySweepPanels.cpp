// The event sweep's methods for the signatures that name the panels' own types.
#include "RegistrySweep.h"

#include "RzSpnEdt.h"
#include "RzTabs.h"

class TRzTrackBar;

void DescribePanelSweepHandlers(TClassBuilder<TEventSweepForm>& c) {
  DescribeSweepHandlers(c, TSignatureList<void(TObject*, TSpinButtonType), void(TObject*, int, TRzTextStyle, int&, bool&),
                                          void(TRzTrackBar*, TCanvas*, POINT, int)>());
}
