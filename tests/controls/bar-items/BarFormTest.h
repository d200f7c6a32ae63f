// A form with a bar manager and one bar docked at its top, for tests of items on a bar. The
// foundation's units run for each test, as they run before the bars in the program: a test
// before this one may have finalized them, which leaves their shared objects (the screen canvas
// the drop-downs measure with) unavailable until they start again.
#pragma once

#include "controls/bars/BarsTestUtil.h"
#include "cxFoundationUnits.h"
#include "dxBarControls.h"

#include <initializer_list>

class TBarFormTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    InitializeFoundationUnits();
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(20, 20, 600, 260);
    Manager = new TdxBarManager(Form);
    Bar = Manager->Bars()->Add();
    Bar->SetDockingStyle(dsTop);
  }
  void TearDown() override {
    delete Form;
    Form = nullptr;
    FinalizeFoundationUnits();
    TBarsTest::TearDown();
  }
  template <class T>
  T* Add(const String& Name) {
    auto* item = static_cast<T*>(Manager->AddItem(T::StaticClass()));
    item->SetName(Name);
    return item;
  }
  // Links the items to the bar and shows it on the form.
  void ShowBar(std::initializer_list<TdxBarItem*> Items) {
    for (TdxBarItem* i : Items) Bar->ItemLinks()->AddItemLink(i);
    Bar->SetVisible(true);
    Form->Show();
    Pump();
  }
  TdxBarItemControl* ControlOf(TdxBarItem* Item) const { return Item->Links(0)->Control(); }
  TdxBarControl* Window() const { return Bar->GetBarControl(); }

  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
  TdxBar* Bar = nullptr;
};
