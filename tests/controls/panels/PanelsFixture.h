// The form fixture with the panel family started, and clicks with any button and typing.
#pragma once

#include "FormFixture.h"
#include "PanelsTestUtil.h"
#include "RzCommon.h"
#include "Streaming.h"

class TPanelsTest : public TFormTest {
public:
  void SetUp() override {
    TFormTest::SetUp();
    InitializeRzCommon();
  }
  using TVclTest::ClickAt;
  void ClickAt(TControl* c, int x, int y, UINT button) {
    TPoint p = c->ClientToScreen(TPoint{x, y});
    FDisplay.Click(p.x, p.y, button);
    Pump();
  }
  // The control as its form stores it: the form written to text and read into a new form.
  template <class T>
  T* Reloaded(T* c) {
    TComponent* form = c->Owner();
    static int stored = 0;
    if (form->Name().empty()) form->SetName("frmStored" + std::to_string(++stored));
    const String text = WriteComponentToText(form);
    TForm* copy = NewForm();
    ReadComponentFromText(text, copy);
    return dynamic_cast<T*>(copy->FindComponent(c->Name()));
  }
  void Type(const std::string& s) {
    FDisplay.Type(s);
    Pump();
  }
};
