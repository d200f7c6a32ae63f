// Where a library control's own hooks run against the class library's handling of the same
// notification: what the hook sees tells which ran first.

#include "ControlTestControl.h"

#include <gtest/gtest.h>

namespace {

using ControlHookOrderTest = TcxControlsTest;

// A control that writes down, at each hook, what the class library has already done.
class THookControl : public TTestControl {
public:
  using TTestControl::TTestControl;
  std::vector<std::string> log;
  // Stays null while the control is being set up, which keeps the colour and font hooks quiet
  // until there is a child to compare with.
  TControl* child = nullptr;

protected:
  // The child follows its parent's colour, so a child that still differs shows that the hook runs
  // before the children are told.
  void DoColorChanged() override {
    if (!child) return;
    log.push_back(child->Color() == Color() ? "color hook: child has it" : "color hook: child has not");
  }
  // The sizes are compared after the inherited hook; equal sizes show that the child already took
  // over the new font.
  void DoFontChanged() override {
    TTestControl::DoFontChanged();
    if (!child) return;
    log.push_back(child->Font()->Size() == Font()->Size() ? "font hook: child has it" : "font hook: child has not");
  }
  // Asks the system, not the control's property, so the entry tells whether the window itself has
  // already been shown or hidden.
  void DoVisibleChanged() override {
    log.push_back(std::string("visible hook: window ") + (IsWindowVisible(Handle()) ? "shown" : "hidden"));
  }
  void DoMouseEnter(TControl*) override { log.push_back("enter hook"); }
  void DoMouseLeave(TControl*) override { log.push_back("leave hook"); }
  void AfterBoundsChange() override {
    TTestControl::AfterBoundsChange();
    log.push_back("bounds hook");
  }
  void BeforeMouseDownEvent(TMouseButton B, TShiftState S, Integer X, Integer Y) override {
    TTestControl::BeforeMouseDownEvent(B, S, X, Y);
    log.push_back("before mouse down");
  }
};

// Each case: what is done to the control and the order its events and hooks must take.
TEST_F(ControlHookOrderTest, HooksRunOnTheirSideOfTheClassLibrarysHandling) {
  struct Case {
    const char* what;
    std::function<void(THookControl*, TForm*)> act;
    std::vector<std::string> expected;
  };
  // The "resized" and "mouse" cases mix entries from event handlers with entries from hooks, so
  // their expected lists fix the order between the two.
  const Case cases[] = {
      {"colour", [](THookControl* c, TForm*) { c->SetColor(clRed); }, {"color hook: child has not"}},
      {"font", [](THookControl* c, TForm*) { c->Font()->SetSize(c->Font()->Size() + 3); }, {"font hook: child has it"}},
      {"hidden", [](THookControl* c, TForm*) { c->SetVisible(false); }, {"visible hook: window hidden"}},
      {"shown again",
       [](THookControl* c, TForm*) {
         c->SetVisible(false);
         // Drops the entry made by hiding, so that showing alone is judged.
         c->log.clear();
         c->SetVisible(true);
       },
       {"visible hook: window shown"}},
      {"resized", [](THookControl* c, TForm*) { c->SetBounds(10, 10, 180, 120); }, {"resize event", "bounds hook"}},
      {"mouse in and out",
       [this](THookControl* c, TForm*) {
         const TPoint in = c->ClientToScreen(TPoint{20, 20});
         // The control sits at 10, 10 in the form, so -5, -5 is outside the control but still over
         // the form.
         const TPoint out = c->ClientToScreen(TPoint{-5, -5});
         FDisplay.MoveMouse(in.x, in.y);
         Pump();
         FDisplay.MoveMouse(out.x, out.y);
         Pump();
       },
       {"enter event", "enter hook", "leave event", "leave hook"}},
      {"pressed",
       [](THookControl* c, TForm*) {
         // Sent straight to the control, so the child panel covering 20, 20 does not receive the
         // press.
         c->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
         c->Perform(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
       },
       {"before mouse down", "mouse down event"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto* form = new TForm(nullptr);
    form->AfterConstruction();
    form->SetBounds(100, 100, 400, 300);
    auto* c = new THookControl(form);
    c->SetParent(form);
    c->SetBounds(10, 10, 200, 150);
    auto* child = new TPanel(form);
    child->SetParent(c);
    child->SetBounds(5, 5, 40, 40);
    // Colour and font must come from the parent, or the child would never match and the two hooks
    // would prove nothing.
    child->SetParentColor(true);
    child->SetParentFont(true);
    c->child = child;
    form->Show();
    Pump();
    c->SetOnResize([c](TObject*) { c->log.push_back("resize event"); });
    c->SetOnMouseEnter([c](TObject*) { c->log.push_back("enter event"); });
    c->SetOnMouseLeave([c](TObject*) { c->log.push_back("leave event"); });
    c->SetOnMouseDown([c](TObject*, TMouseButton, TShiftState, Integer, Integer) { c->log.push_back("mouse down event"); });
    // Creating, placing and showing the control has already run some hooks; their entries must not
    // count for the case.
    c->log.clear();
    k.act(c, form);
    Pump();
    EXPECT_EQ(c->log, k.expected);
    // The form owns the control and with it the log, so the comparison has to come first.
    delete form;
    Pump();
  }
}

}  // namespace
