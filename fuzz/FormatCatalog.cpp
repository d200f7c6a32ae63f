// The output-format catalog read as the program reads it at start-up, then every profile chosen
// and its details taken, as the output settings do. Errors the catalog raises on purpose
// (a catalog that cannot be read, a number that is not one, an index outside its list) are
// ignored; anything else is a finding.
#include "FuzzTarget.h"
#include "ScratchFile.h"

#include "Formats.h"

int LLVMFuzzerInitialize(int*, char***) {
  static TScratchFile settings(".ini");
  SetConfigFileName(settings.Path());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMemoryStream catalog;
  catalog.Write(data, Integer(size));
  catalog.SetPosition(0);
  try {
    TFormats formats("", catalog);
    for (Integer i = 0; i < formats.Catalog().Count(); ++i) {
      FormatSelection selection = formats.GetSelection();
      selection.Format = i;
      formats.SetSelection(selection);
      try {
        formats.LoadDefaults();
        formats.GetCurrentDetail();
      } catch (const Exception& e) {
        Refused(e);
      }
    }
  } catch (const Exception& e) {
    Refused(e);
  }
  return 0;
}
