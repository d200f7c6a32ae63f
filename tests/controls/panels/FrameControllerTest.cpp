// The frame controller pushing its settings into linked controls, and old layouts read.
#include "RzCommon.h"
#include "Streaming.h"

#include <gtest/gtest.h>

namespace {

// A control with some of the framed controls' properties, counting the assignments it gets.
class TFramedProbe : public TControl {
  VC_DECLARE_CLASS(TFramedProbe, TControl)
public:
  explicit TFramedProbe(TComponent* AOwner) : TControl(AOwner) {}
  // Locals are destroyed in reverse order, so a probe declared after its controller goes first and
  // has to take itself off the controller here. When the controller went first, FController is
  // already null and nothing is called.
  ~TFramedProbe() override {
    if (FController) FController->UnlinkControl(this);
  }
  TColor FocusColor() const { return FFocus; }
  // Counts each call, even with an unchanged value, so Sets measures assignments and not changes.
  // Of the setters only this one and SetProbeColor count.
  void SetFocusColor(TColor v) {
    FFocus = v;
    ++Sets;
  }
  TColor ProbeColor() const { return Color(); }
  void SetProbeColor(TColor v) {
    SetColor(v);
    ++Sets;
  }
  TFrameStyle FrameStyle() const { return FStyle; }
  void SetFrameStyle(TFrameStyle v) { FStyle = v; }
  TFrameStyle FrameHotStyle() const { return FHotStyle; }
  void SetFrameHotStyle(TFrameStyle v) { FHotStyle = v; }
  bool FrameHotTrack() const { return FHotTrack; }
  void SetFrameHotTrack(bool v) { FHotTrack = v; }
  TSides FrameSides() const { return FSides; }
  void SetFrameSides(TSides v) { FSides = v; }
  TRzFrameControllerNotifications Notifications() const { return FNotes; }
  void SetNotifications(TRzFrameControllerNotifications v) { FNotes = v; }
  TRzFrameController* FrameController() const { return FController; }
  void SetFrameController(TRzFrameController* v) { RelinkFrameController(this, this, FController, v); }
  int Sets = 0;

protected:
  // FrameFlat, FrameFlatStyle and FrameFocusStyle are not among the published properties, so a
  // layout that holds them depends on what is defined here.
  void DefineProperties(TFiler& Filer) override {
    TControl::DefineProperties(Filer);
    DefineRetiredFrameProperties(Filer, this);
  }
  // Without this the destructor would call UnlinkControl on a controller that is gone.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FController) FController = nullptr;
  }

private:
  TColor FFocus = clWindow;
  // These differ from the styles the old layouts are expected to give, so a value that was never
  // read shows up as a failure.
  TFrameStyle FStyle = fsFlat, FHotStyle = fsFlatBold;
  bool FHotTrack = false;
  TSides FSides = sdAllSides;
  TRzFrameControllerNotifications FNotes = AllFrameControllerNotifications();
  TRzFrameController* FController = nullptr;
};

VC_IMPLEMENT_CLASS(TFramedProbe) {
  // "Color" of the probe counts its assignments
  c.Property("Color", &TFramedProbe::ProbeColor, &TFramedProbe::SetProbeColor).TypeName("TColor");
  c.Property("FocusColor", &TFramedProbe::FocusColor, &TFramedProbe::SetFocusColor).TypeName("TColor");
  c.Property("FrameStyle", &TFramedProbe::FrameStyle, &TFramedProbe::SetFrameStyle);
  c.Property("FrameHotStyle", &TFramedProbe::FrameHotStyle, &TFramedProbe::SetFrameHotStyle);
  c.Property("FrameHotTrack", &TFramedProbe::FrameHotTrack, &TFramedProbe::SetFrameHotTrack);
  c.Property("FrameSides", &TFramedProbe::FrameSides, &TFramedProbe::SetFrameSides);
  c.Property("FrameControllerNotifications", &TFramedProbe::Notifications, &TFramedProbe::SetNotifications);
  c.Property("FrameController", &TFramedProbe::FrameController, &TFramedProbe::SetFrameController);
}

TEST(RzFrameController, ColorMovesAnEqualFocusColorAndClearsParentColor) {
  TRzFrameController fc(nullptr);
  fc.SetParentColor(true);
  fc.SetColor(clYellow);  // focus colour clWindow equalled the old colour
  EXPECT_EQ(fc.FocusColor(), clYellow);
  EXPECT_FALSE(fc.ParentColor());
  // Now the two colours differ, red against yellow, so the blue below moves the colour alone.
  fc.SetFocusColor(clRed);
  fc.SetColor(clBlue);
  EXPECT_EQ(fc.FocusColor(), clRed);
}

TEST(RzFrameController, HeldChangesApplyOnceOnRelease) {
  TRzFrameController fc(nullptr);
  TFramedProbe probe(nullptr);
  probe.SetFrameController(&fc);
  // Linking has already pushed the controller's settings; the count starts after that.
  probe.Sets = 0;
  fc.HoldUpdates();
  fc.SetColor(clRed);
  fc.SetFocusColor(clLime);
  fc.SetFrameStyle(fsGroove);
  fc.SetFrameSides(TSides{sdTop});
  // The probe publishes no DisabledColor, so the release also has to cope with a setting the
  // control lacks.
  fc.SetDisabledColor(clGray);
  EXPECT_EQ(probe.Sets, 0);
  EXPECT_EQ(probe.FrameStyle(), fsFlat);
  fc.ReleaseUpdates();
  EXPECT_EQ(probe.Sets, 2);  // Color and FocusColor once each
  EXPECT_EQ(probe.ProbeColor(), clRed);
  EXPECT_EQ(probe.FocusColor(), clLime);
  EXPECT_EQ(probe.FrameStyle(), fsGroove);
  EXPECT_TRUE(probe.FrameSides() == TSides{sdTop});
}

TEST(RzFrameController, AControlWithoutBitZeroKeepsItsColour) {
  TRzFrameController fc(nullptr);
  fc.SetColor(clRed);
  TFramedProbe probe(nullptr);
  probe.SetProbeColor(clBlue);
  // Has to precede the link, which applies the settings at once: with fcpColor still in the set
  // the blue would be lost to red.
  probe.SetNotifications(AllFrameControllerNotifications() - TRzFrameControllerNotifications{fcpColor});
  probe.SetFrameController(&fc);
  EXPECT_EQ(probe.ProbeColor(), clBlue);
  // The controller's focus colour still equalled its colour when red was set, so it turned red as
  // well.
  EXPECT_EQ(probe.FocusColor(), clRed);  // other settings still come
}

TEST(RzFrameController, LinkingTwiceAppliesOnceAndControllerGoingClearsTheLink) {
  // Declared outside the block so that it outlives the controller.
  TFramedProbe probe(nullptr);
  {
    TRzFrameController fc(nullptr);
    probe.SetFrameController(&fc);
    probe.Sets = 0;
    // A second link of the same control must neither push the settings again nor be counted as
    // another control.
    fc.LinkControl(&probe);
    EXPECT_EQ(probe.Sets, 0);
    EXPECT_EQ(fc.LinkedCount(), 1);
  }
  EXPECT_EQ(probe.FrameController(), nullptr);
}

TEST(RzFrameController, OldFrameFlatIsReadAndNeverWritten) {
  // FrameFlat switches hot tracking on, and the normal style is expected as fsStatus though the
  // text doesn't give it. The fsNone of FrameFlatStyle is expected to come out as fsLowered.
  TLayoutObject layout = ParseLayoutText(
      "object P: TFramedProbe\n  FrameFlat = True\n  FrameFlatStyle = fsNone\nend\n");
  TFramedProbe probe(nullptr);
  TReader reader;
  reader.ReadRootComponent(layout, &probe);
  EXPECT_TRUE(probe.FrameHotTrack());
  EXPECT_EQ(probe.FrameStyle(), fsStatus);
  EXPECT_EQ(probe.FrameHotStyle(), fsLowered);
  // Another old name that ends in the hot style, here with its value as written. A fresh probe
  // keeps the first layout's result out of the check.
  TLayoutObject focus = ParseLayoutText("object P: TFramedProbe\n  FrameFocusStyle = fsGroove\nend\n");
  TFramedProbe other(nullptr);
  TReader r2;
  r2.ReadRootComponent(focus, &other);
  EXPECT_EQ(other.FrameHotStyle(), fsGroove);
}

}  // namespace
