// A form with a bar manager, the ribbon's schemes and unit started, for tests of the ribbon.
#pragma once

#include "controls/bars/BarsTestUtil.h"
#include "cxFoundationUnits.h"
#include "dxGDIPlusAPI.h"
#include "dxRibbon.h"

// Starts the foundation units, the colour schemes and the ribbon unit, in that order, then gives
// each test a form named FormMain with a bar manager on it. NewRibbon and Toolbar add to that
// pair.
class TRibbonTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    InitializeFoundationUnits();
    InitializeRibbonSchemes();
    InitializedxRibbon();
    Form = CreateForm<TForm>(Application);
    Form->SetName("FormMain");
    Form->SetBounds(0, 0, 640, 400);
    Manager = new TdxBarManager(Form);
    Manager->SetName("Bars");
  }
  void TearDown() override {
    // The form goes first: it owns the ribbon and bar manager, which need the units finalized
    // below.
    delete Form;
    FinalizedxRibbon();
    FinalizeFoundationUnits();
    FreeBarSkinManager();
    TBarsTest::TearDown();
  }
  TdxRibbon* NewRibbon() {
    auto* r = new TdxRibbon(Form);
    r->SetName("Ribbon");
    r->SetParent(Form);
    r->SetBarManager(Manager);
    return r;
  }
  TdxBar* Toolbar(const String& Name) {
    TdxBar* bar = Manager->AddToolbar();
    bar->SetName(Name);
    bar->SetCaption(Name);
    return bar;
  }

  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
};
