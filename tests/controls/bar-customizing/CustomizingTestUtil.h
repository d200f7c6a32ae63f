// A shown form with a bar manager to customize, and answers to the message boxes and modal
// dialogs the customizing dialogs open.
#pragma once

#include "StdCtl.h"
#include "controls/bars/BarsTestUtil.h"
#include "dxBarCustForm.h"
#include "dxBarItem.h"

#include <gtest/gtest.h>

#include <functional>

class TCustomizingTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    Form = CreateForm<TForm>(Application);
    Form->SetBounds(20, 20, 500, 260);
    Manager = new TdxBarManager(Form);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    if (Manager && Manager->IsCustomizing()) Manager->SwitchCustomizing(false);
    Pump();
    delete Form;
    TBarsTest::TearDown();
  }
  TdxBar* AddBar(const char* Caption) {
    TdxBar* b = Manager->Bars()->Add();
    b->SetCaption(Caption);
    b->SetDockingStyle(dsTop);
    b->SetVisible(true);
    Pump();
    return b;
  }
  TdxBarButton* AddButton(const char* Name, Integer Category) {
    auto* b = static_cast<TdxBarButton*>(Manager->AddItem(TdxBarButton::StaticClass()));
    b->SetName(Name);
    b->SetCaption(Name);
    b->SetCategory(Category);
    return b;
  }
  TdxBarCustomizingForm* Open() {
    Manager->SwitchCustomizing(true);
    Pump();
    return CurrentCustomizingForm();
  }
  void Close() {
    Manager->SwitchCustomizing(false);
    Pump();
  }

  // The next modal window (a message box or a dialog) gets Action once it shows; a message box's
  // text is kept in BoxText.
  void AtNextModal(std::function<void()> Action) {
    Pending = std::move(Action);
    BoxText = "(no box)";
    SetTimer(nullptr, 0, 10, &FireModal);
    AdvanceClock(20);
  }
  // The next message box is answered with the key.
  void Answer(UINT Key) {
    AtNextModal([this, Key] { FDisplay.Key(Key); });
  }
  static void FireModal(HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    if (HWND box = FindWindow("StdCtl.MessageBox", nullptr)) BoxText = MessageBoxText(box);
    auto action = std::move(Pending);
    Pending = nullptr;
    if (action) action();
  }

  static inline std::function<void()> Pending;
  static inline String BoxText;
  TForm* Form = nullptr;
  TdxBarManager* Manager = nullptr;
};
