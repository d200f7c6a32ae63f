/*
 * Starts the class library and the control families, and builds a form with a filled bar manager
 * for layouts to be read into. StartControlFamilies has to run before NewBarForm, which creates
 * items of the class registered there.
 */
#include "ControlsStart.h"

#include "FoundationStart.h"
#include "cxEdit.h"
#include "dxBar.h"

namespace {

// The bar items of the converter's bars: large buttons that only show their caption.
class TFuzzBarButton : public TdxBarItem {
  VC_DECLARE_CLASS(TFuzzBarButton, TdxBarItem)
public:
  explicit TFuzzBarButton(TComponent* AOwner) : TdxBarItem(AOwner) {}
};
VC_IMPLEMENT_CLASS(TFuzzBarButton) {}

}  // namespace

void StartControlFamilies() {
  StartClassLibrary();
  InitializecxEdit();
  InitializeDxBar();
  RegisterBarItemClass(TFuzzBarButton::StaticClass(), nullptr, true);
  StartInspectorFamily();
  StartPanelFamily();
  // At exit the two families are finalized in the reverse of their starting order.
  std::atexit([] {
    FinalizeDxBar();
    FinalizecxEdit();
  });
}

TForm* NewBarForm() {
  TForm* form = new TForm(nullptr);
  form->SetName("FormMain");
  auto* manager = new TdxBarManager(form);
  manager->SetName("dxBarManager");
  // The first entry is the bar's caption and the prefix of its item names: "File" and "Add" name
  // the item "FileAdd".
  const char* bars[][4] = {{"File", "Add", "Remove", "Clear"}, {"Edit", "Trim", "Crop", "Effect"},
                           {"Help", "Help", "About", "Site"}};
  for (auto& b : bars) {
    TdxBar* bar = manager->Bars()->Add();
    bar->SetCaption(b[0]);
    bar->SetDockingStyle(dsTop);
    for (int i = 1; i < 4; ++i) {
      TdxBarItem* item = manager->AddItem(TFuzzBarButton::StaticClass());
      item->SetName(String(b[0]) + b[i]);
      item->SetCaption(b[i]);
      bar->ItemLinks()->AddItemLink(item);
    }
    bar->SetVisible(true);
  }
  return form;
}

TdxBarManager* BarManagerOf(TForm* form) {
  return static_cast<TdxBarManager*>(form->FindComponent("dxBarManager"));
}
