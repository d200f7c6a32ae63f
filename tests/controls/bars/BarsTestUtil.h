// A headless display with the class library and the bar library started.
#pragma once

#include "dxBar.h"
#include "dxBarControls.h"
#include "dxBarDesignController.h"
#include "dxBarQuickControl.h"
#include "platform/vcl/VclTestUtil.h"

#include <typeinfo>

// A dock site whose bars show in the window kind TBarControlT, as the ribbon's group sites do.
template <class TBarControlT>
class TDockControlOf : public TdxBarDockControl {
public:
  using TdxBarDockControl::TdxBarDockControl;
  TdxBarControlClass BarControlClass() const override { return &Kind; }
  static inline const TdxBarControlClassRec Kind{
      typeid(TBarControlT).name(), [](TdxBarManager* M, TdxBar* B) -> TdxBarControl* { return new TBarControlT(M, B); }};
};

// While it lives, the shadow finds the layered-window binding a composing desktop gives: the
// headless display mixes a strip's own alpha with what lies under it.
struct TComposingDesktop {
  decltype(BarUpdateLayeredWindow) Saved = BarUpdateLayeredWindow;
  TComposingDesktop() { BarUpdateLayeredWindow = &UpdateLayeredWindow; }
  ~TComposingDesktop() { BarUpdateLayeredWindow = Saved; }
  TComposingDesktop(const TComposingDesktop&) = delete;
  TComposingDesktop& operator=(const TComposingDesktop&) = delete;
};

class TBarsTest : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    InitializeDxBar();
  }
  void TearDown() override {
    FinalizeDxBar();
    TVclTest::TearDown();
  }

  // Clicks a toolbar window's mark and answers the copy its popup shows of the source link;
  // null when no popup or no copy is there.
  TdxBarItemLink* CopyInMarkPopup(TdxBarControl* W, TdxBarItemLink* Source) {
    const TRect mark = W->MarkRect();
    const TPoint m = W->ClientToScreen(TPoint{(mark.left + mark.right) / 2, (mark.top + mark.bottom) / 2});
    FDisplay.MoveMouse(m.x, m.y);
    Pump();
    FDisplay.Click(m.x, m.y);
    Pump();
    TdxBarQuickControl* quick = GetBarDesignController()->QuickControl();
    if (!quick) return nullptr;
    for (Integer i = 0; i < quick->ItemLinks()->Count(); ++i)
      if (quick->ItemLinks()->GetLink(i)->GetSourceLink() == Source) return quick->ItemLinks()->GetLink(i);
    return nullptr;
  }
};

// A form read with its manager and bars from its text, shown, and freed before the bar library ends.
template <class TFormT = TForm>
class TStreamedBarsTest : public TBarsTest {
public:
  void TearDown() override {
    delete Form;
    Form = nullptr;
    TBarsTest::TearDown();
  }
  void OpenForm(const String& Text) {
    Form = static_cast<TFormT*>(ReadComponentFromText(Text, nullptr));
    Manager = FindOwnedBarManager(Form);
    Form->Show();
    Pump();
  }
  TdxBar* BarOf(const String& Name) const { return Manager->GetBarByName(Name); }
  TdxBarControl* Window(const String& Name) const { return BarOf(Name)->GetBarControl(); }
  static TRect WindowRect(TWinControl* C) {
    RECT r{};
    GetWindowRect(C->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }

  TFormT* Form = nullptr;
  TdxBarManager* Manager = nullptr;
};
