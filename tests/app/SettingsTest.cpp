// The output settings dialog over the catalog: lines, disabled video rows of an audio-only
// profile, Default, OK and Cancel.
#include "AppTest.h"

#include "OSetting.h"

#include "FakeEngines.h"
#include "Global.h"

#include "NxEdit.h"
#include "NxInspector.h"
#include "NxPropertyItemClasses.h"

#include <functional>
#include <memory>

namespace {

// Gives each test its own services and its own dialog. The dialog's frame is attached to Formats,
// so a selection that a test sets there shows up in the rows, and OK carries the rows back into
// Formats.
class SettingsTest : public TAppTest {
public:
  void SetUp() override {
    TAppTest::SetUp();
    UseRecordingEngines();
    Application->Initialize();
    FServices = new TInitGlobal();
    FDialog = CreateForm<TFormOSetting>(Application);
    FDialog->OFormat->SetFormats(Formats);
    Formats->Attach(FDialog->OFormat);
  }
  void TearDown() override {
    // The reverse of SetUp: the dialog, whose frame is attached to Formats, goes while the
    // services still exist.
    delete FDialog;
    delete FServices;
    TAppTest::TearDown();
  }
  // The catalog index of the first profile whose first video codec has the ID 0 (or not).
  Integer ProfileWithVideo(bool video) const {
    IXMLFormatsType catalog = Formats->Catalog();
    for (Integer i = 0; i < catalog.Count(); ++i) {
      TXMLVideoType v = catalog.Format(i).Video();
      // The count is checked first because an empty codec list has no element 0; such a profile
      // counts as one without video.
      const bool has = v.Codec().Count() > 0 && v.Codec()[0].ID() != 0;
      if (has == video) return i;
    }
    // No profile matched. Tests that depend on the kind of profile check for this before they use
    // the index.
    return -1;
  }
  void Choose(Integer format) {
    FormatSelection s = Formats->GetSelection();
    s.Format = format;
    Formats->SetSelection(s);
    // The other fields of the selection are indices into the lists of the profile chosen before;
    // loading the defaults replaces them with ones that belong to the new profile.
    Formats->LoadDefaults();
  }

  TInitGlobal* FServices = nullptr;
  TFormOSetting* FDialog = nullptr;
};

TEST_F(SettingsTest, RowsShowTheProfilesListsAtTheSelection) {
  const Integer video = ProfileWithVideo(true);
  ASSERT_GE(video, 0);
  Choose(video);
  TFrameOFormat* f = FDialog->OFormat;
  const FormatSelection s = Formats->GetSelection();
  TXMLFormatType format = Formats->Catalog().Format(video);
  EXPECT_EQ(f->VCodec->Lines()->Count(), format.Video().Codec().Count());
  // The selection holds indices, not values: the row's line at s.Size has to be the name of the
  // profile's size at the same index.
  EXPECT_EQ(f->Size->Lines()->Strings(s.Size), format.Video().Size()[s.Size].Name());
  EXPECT_EQ(f->VBitRate->Lines()->Strings(0), IntToStr(format.Video().BitRate()[0]));
  EXPECT_EQ(f->ACodec->Lines()->Count(), 1);
  EXPECT_EQ(f->ACodec->ItemIndex(), 0);
  EXPECT_EQ(f->Sample->ItemIndex(), s.SampleRate);
  EXPECT_EQ(f->Channels->ItemIndex(), s.Channels);
  EXPECT_EQ(f->ABitRate->ItemIndex(), s.ABitrate);
  for (TNxComboBoxItem* item : {f->VCodec, f->Size, f->Fps, f->Aspect, f->VBitRate}) EXPECT_TRUE(item->Enabled());
}

TEST_F(SettingsTest, AnAudioOnlyProfileDisablesTheVideoRowsButKeepsTheirLines) {
  const Integer audio = ProfileWithVideo(false);
  ASSERT_GE(audio, 0);
  Choose(audio);
  TFrameOFormat* f = FDialog->OFormat;
  for (TNxComboBoxItem* item : {f->VCodec, f->Size, f->Fps, f->Aspect, f->VBitRate}) {
    EXPECT_FALSE(item->Enabled()) << item->Caption();
    EXPECT_GT(item->Lines()->Count(), 0) << item->Caption();
  }
  // The audio rows must not be switched off together with the video rows; Sample is checked for
  // them.
  EXPECT_TRUE(f->Sample->Enabled());
}

TEST_F(SettingsTest, OkAppliesTheRowsKeepingTheProfileDefaultKeepsTheDialogOpenCancelTouchesNothing) {
  Choose(ProfileWithVideo(true));
  const FormatSelection start = Formats->GetSelection();
  TFrameOFormat* f = FDialog->OFormat;
  // Gives an index that differs from the one shown wherever the list allows it: 0 becomes 1 if
  // there is a second line, and anything else becomes 0. A list with a single line gives 0 again.
  auto other = [](TNxComboBoxItem* item) { return item->ItemIndex() == 0 && item->Lines()->Count() > 1 ? 1 : 0; };
  const Integer size = other(f->Size), rate = other(f->Sample);

  TScenario& s = Display();
  // Cancel: the selection stays, and so do the rows that show it.
  s.WaitFor("the Settings dialog", [&] { return FindForm("Settings") != nullptr; });
  // The row is changed but never applied, so Cancel has something to throw away.
  s.Do("change a row, then Cancel", [&] {
    f->Size->SetItemIndex(size);
    Click(Find<TControl>(FDialog, "Cancel"));
  });
  EXPECT_TRUE(s.Run([&] { FDialog->ShowModal(); }));
  EXPECT_EQ(Formats->GetSelection(), start);
  EXPECT_EQ(f->Size->ItemIndex(), start.Size);

  // Default: the profile's defaults at once, the dialog still open; then OK applies a row.
  bool openAfterDefault = false;
  s.WaitFor("the Settings dialog", [&] { return FindForm("Settings") != nullptr; });
  s.Do("press Default", [&] { Click(Find<TControl>(FDialog, "Default")); });
  // Choose loaded the defaults before start was taken, so start.Size is also the size that Default
  // has to show.
  s.WaitFor("the defaults shown", [&] { return f->Size->ItemIndex() == start.Size; });
  s.Do("change a row, then OK", [&] {
    // Noted inside the step, since the dialog is closed by the time Run returns.
    openAfterDefault = FindForm("Settings") != nullptr;
    f->Sample->SetItemIndex(rate);
    // Paints the changed row at once, so that the snapshot shows it.
    FDialog->Update();
    SaveSnap(FDialog, "settings");
    Click(Find<TControl>(FDialog, "OK"));
  });
  EXPECT_TRUE(s.Run([&] { FDialog->ShowModal(); }));
  EXPECT_TRUE(openAfterDefault);
  // Only the sample rate may differ. The size that was changed and cancelled earlier must not come
  // back with OK.
  FormatSelection want = start;
  want.SampleRate = rate;
  EXPECT_EQ(Formats->GetSelection(), want);
}

// Default changes the profile at once; every way out but OK gives back the values the dialog
// opened with.
TEST_F(SettingsTest, LeavingWithoutOkAfterDefaultKeepsTheValuesTheDialogOpenedWith) {
  Choose(ProfileWithVideo(true));
  TFrameOFormat* f = FDialog->OFormat;
  // The selection opened with must differ from the defaults; otherwise pressing Default would
  // change nothing and the wait for a changed profile below would never end.
  auto other = [](TNxComboBoxItem* item) { return item->ItemIndex() == 0 && item->Lines()->Count() > 1 ? 1 : 0; };
  FormatSelection opened = Formats->GetSelection();
  opened.Size = other(f->Size);
  opened.SampleRate = other(f->Sample);
  // WM_CLOSE is posted, not sent, so the step returns first and the dialog's own message loop then
  // handles the closing.
  const struct {
    const char* Way;
    std::function<void()> Leave;
  } ways[] = {
      {"Cancel", [&] { Click(Find<TControl>(FDialog, "Cancel")); }},
      {"Escape", [&] { Key(VK_ESCAPE); }},
      {"close box", [&] { PostMessage(FDialog->Handle(), WM_CLOSE, 0, 0); }},
  };
  for (const auto& way : ways) {
    // Each way out starts from the same values that are not the defaults, whatever the round
    // before left behind.
    Formats->SetSelection(opened);
    TScenario& s = Display();
    s.WaitFor("the Settings dialog", [&] { return FindForm("Settings") != nullptr; });
    s.Do("press Default", [&] { Click(Find<TControl>(FDialog, "Default")); });
    // Default writes to the profile itself, not just to the rows. Waiting for that makes sure
    // there is something to undo before the dialog is left.
    s.WaitFor("the defaults in the profile", [&] { return !(Formats->GetSelection() == opened); });
    s.Do(way.Way, way.Leave);
    EXPECT_TRUE(s.Run([&] { FDialog->ShowModal(); })) << way.Way;
    // Default had already replaced these values, so leaving has to put them back, in the profile
    // and in the rows.
    EXPECT_EQ(Formats->GetSelection(), opened) << way.Way;
    EXPECT_EQ(f->Size->ItemIndex(), opened.Size) << way.Way;
  }
}

// A row changed and left unapplied, by its open list or by the row itself, is not what the dialog
// shows the next time, whichever way it was left: reopened, it shows the values in effect, and OK
// with nothing touched keeps them.
TEST_F(SettingsTest, ReopenedAfterLeavingWithoutOkTheRowsShowTheValuesInEffect) {
  Choose(ProfileWithVideo(true));
  TFrameOFormat* f = FDialog->OFormat;
  const FormatSelection start = Formats->GetSelection();
  // The test moves the frame rate one line down, so a line has to follow the default one.
  ASSERT_GT(f->Fps->Lines()->Count(), start.Fps + 1);
  const struct {
    const char* Way;
    std::function<void()> Leave;
  } ways[] = {
      {"Cancel", [&] { Click(Find<TControl>(FDialog, "Cancel")); }},
      // the first Escape leaves a row's open editor
      {"Escape", [&] {
         Key(VK_ESCAPE);
         Pump();
         // Pressed again only while the dialog is still open: with no editor open the first Escape
         // has already set the modal result, and a second one is not needed.
         if (FDialog->ModalResult() == mrNone) Key(VK_ESCAPE);
       }},
      {"close box", [&] { PostMessage(FDialog->Handle(), WM_CLOSE, 0, 0); }},
  };
  const struct {
    const char* How;
    std::function<void()> Change;
  } changes[] = {
      {"row", [&] { f->Fps->SetItemIndex(start.Fps + 1); }},
      {"its list", [&] {
         TNxInspector* inspector = f->OFormat;
         // Clicks the value column, 40 pixels right of the splitter, halfway down the row: with
         // rows of 18 pixels that is 9 below the row's top.
         Click(inspector, inspector->SplitterPosition() + 40, f->Fps->RowTop() + inspector->RowHeight() / 2);
         Pump();
         // Alt is held only around this Down, which opens the list. It is released before the next
         // Down, which then moves one line within the list.
         FDisplay.KeyDown(VK_MENU);
         FDisplay.Key(VK_DOWN);
         FDisplay.KeyUp(VK_MENU);
         Pump();
         Key(VK_DOWN);
         Pump();
         Key(VK_RETURN);
         Pump();
       }},
  };
  for (const auto& change : changes)
    for (const auto& way : ways) {
      // Two ways to change the row and three ways to leave make six rounds; the trace names the
      // round in a failure.
      SCOPED_TRACE(std::string(change.How) + ", " + way.Way);
      // -1 is no line of a list, so a step that did not run cannot pass for one that did.
      Integer changed = -1, reopened = -1;
      TScenario& s = Display();
      s.WaitFor("the Settings dialog", [&] { return FindForm("Settings") != nullptr; });
      s.Do("change Frame rate", [&] {
        change.Change();
        // Read at once, since leaving without OK has to undo it. The check after Run shows that
        // the row really had changed, so that the undoing means something.
        changed = f->Fps->ItemIndex();
      });
      s.Do(way.Way, way.Leave);
      EXPECT_TRUE(s.Run([&] { FDialog->ShowModal(); }));
      EXPECT_EQ(changed, start.Fps + 1);
      EXPECT_EQ(Formats->GetSelection(), start);
      s.WaitFor("the Settings dialog again", [&] { return FindForm("Settings") != nullptr; });
      s.Do("OK with nothing touched", [&] {
        // Read before OK is pressed: this is what the user would see on opening the dialog again.
        reopened = f->Fps->ItemIndex();
        Click(Find<TControl>(FDialog, "OK"));
      });
      EXPECT_TRUE(s.Run([&] { EXPECT_EQ(FDialog->ShowModal(), mrOk); }));
      EXPECT_EQ(reopened, start.Fps);
      // The row keeps a text beside its index, and both have to be back: a stale text with a
      // correct index would still show the wrong rate.
      EXPECT_EQ(f->Fps->Value(), f->Fps->Lines()->Strings(start.Fps));
      EXPECT_EQ(Formats->GetSelection(), start);
    }
}

// By keyboard alone: the focus starts in the inspector, the arrow keys choose a row, Enter is OK.
TEST_F(SettingsTest, KeyboardStartsInTheInspectorAndEnterIsOk) {
  Choose(ProfileWithVideo(true));
  const FormatSelection start = Formats->GetSelection();
  TWinControl* focused = nullptr;
  TScenario& s = Display();
  s.WaitFor("the Settings dialog", [&] { return FindForm("Settings") != nullptr; });
  s.Do("note the focus, then Enter", [&] {
    // Taken before Enter closes the dialog and the focus moves elsewhere; it is checked after Run.
    focused = ::FindControl(GetFocus());
    Key(VK_RETURN);
  });
  EXPECT_TRUE(s.Run([&] { EXPECT_EQ(FDialog->ShowModal(), mrOk); }));
  ASSERT_NE(focused, nullptr);
  // The outer OFormat is the frame and the inner one its inspector, which is the control that
  // holds the focus.
  EXPECT_EQ(focused, FDialog->OFormat->OFormat);
  EXPECT_EQ(Formats->GetSelection(), start);
}

// By keyboard alone: the arrows start at the first row and walk the rows, Alt+Down opens a row's
// list, Tab goes round the buttons and back to the rows, and OK by Enter applies the choice.
TEST_F(SettingsTest, TheRowsAreReachedAndChosenByKeyboardAlone) {
  Choose(ProfileWithVideo(true));
  TFrameOFormat* f = FDialog->OFormat;
  TNxInspector* inspector = f->OFormat;
  const FormatSelection start = Formats->GetSelection();
  ASSERT_GT(f->Size->Lines()->Count(), start.Size + 1);
  // Handles the messages after each key, so the next key meets the focus and the selection that
  // this one left.
  auto press = [this](UINT vk) {
    Key(vk);
    Pump();
  };
  auto altDown = [this] {
    FDisplay.KeyDown(VK_MENU);
    FDisplay.Key(VK_DOWN);
    FDisplay.KeyUp(VK_MENU);
    Pump();
  };
  std::vector<TNxPropertyItem*> rows;
  bool dropped = false;
  std::vector<String> tabs;
  TScenario& s = Display();
  s.WaitFor("the Settings dialog", [&] { return FindForm("Settings") != nullptr; });
  s.Do("walk down to Frame size and open its list", [&] {
    // The first Down lands on the Video category, the second on its codec and the third on the
    // frame size, so the walk starts at the top and counts categories as rows.
    for (int i = 0; i < 3; ++i) {
      press(VK_DOWN);
      rows.push_back(inspector->SelectedItem());
    }
    altDown();
    // The cast gives null if the row has no editor or one of another kind; dropped then stays
    // false and the check after Run reports it.
    auto* editor = dynamic_cast<TNxComboBox*>(f->Size->Editor());
    dropped = editor && editor->DroppedDown();
    // In the open list Down goes to the line after the default and Enter takes it. This Enter
    // belongs to the list and must not close the dialog, as the next steps still need it.
    press(VK_DOWN);
    press(VK_RETURN);
  });
  s.Do("go round with Tab and on to the next row", [&] {
    // Three buttons and then the inspector again: the fourth Tab closes the circle.
    for (int i = 0; i < 4; ++i) {
      press(VK_TAB);
      TWinControl* c = ::FindControl(GetFocus());
      // With no focused control a "?" is noted, so the comparison fails with a readable list
      // instead of a crash.
      tabs.push_back(c ? c->Name() : String("?"));
    }
    // The row after Frame size is Frame rate, so this shows that the inspector kept its selected
    // row while the focus was on the buttons.
    press(VK_DOWN);
    rows.push_back(inspector->SelectedItem());
  });
  s.Do("OK by Tab and Enter", [&] {
    // The focus is in the inspector again; the first Tab reaches Default and the second OK.
    press(VK_TAB);
    press(VK_TAB);
    press(VK_RETURN);
  });
  EXPECT_TRUE(s.Run([&] { EXPECT_EQ(FDialog->ShowModal(), mrOk); }));
  EXPECT_EQ(rows, (std::vector<TNxPropertyItem*>{f->Video, f->VCodec, f->Size, f->Fps}));
  EXPECT_TRUE(dropped);
  EXPECT_EQ(tabs, (std::vector<String>{"Default", "OK", "Cancel", "OFormat"}));
  // The tour with Tab and the move to the next row must change nothing: only the size chosen from
  // the list differs from the start.
  FormatSelection want = start;
  want.Size = start.Size + 1;
  EXPECT_EQ(Formats->GetSelection(), want);
}

// A frame size typed into its row, then Enter and OK: one of the profile's sizes is chosen, any
// other text is refused at once and the row keeps its size; the profile never gets an index
// outside its lists, so its tasks can be set up.
TEST_F(SettingsTest, ATypedFrameSizeIsChosenWhenItIsOneAndRefusedOtherwise) {
  Integer threeGp = -1;
  for (Integer i = 0; i < Formats->Catalog().Count(); ++i)
    if (Formats->Catalog().Format(i).Name() == "3GP") threeGp = i;
  ASSERT_GE(threeGp, 0);
  Choose(threeGp);
  TFrameOFormat* f = FDialog->OFormat;
  const FormatSelection start = Formats->GetSelection();
  // IndexOf gives a negative number for a missing text. The checks make sure that one typed size
  // exists and is not the default, and that the other does not exist, or the two cases would prove
  // nothing.
  const Integer typedLine = f->Size->Lines()->IndexOf("320x240");
  ASSERT_GE(typedLine, 0);
  ASSERT_NE(typedLine, start.Size);
  ASSERT_LT(f->Size->Lines()->IndexOf("321x240"), 0);
  // Each case pairs a typed text with the index expected afterwards; for the refused text that is
  // the index the row had before.
  struct Case {
    const char* typed;
    Integer size;
  } cases[] = {{"321x240", start.Size}, {"320x240", typedLine}};
  for (const Case& c : cases) {
    // Puts the starting size back, so the outcome of one case cannot pass for that of the next.
    Formats->SetSelection(start);
    String shown;
    TScenario& s = Display();
    s.WaitFor("the Settings dialog", [&] { return FindForm("Settings") != nullptr; });
    s.Do("type into Frame size and press Enter", [&] {
      TNxInspector* inspector = f->OFormat;
      Click(inspector, inspector->SplitterPosition() + 40, f->Size->RowTop() + inspector->RowHeight() / 2);
      Pump();
      // Home and then Shift+End mark the whole text, so that what is typed replaces the old size
      // instead of being added to it.
      Key(VK_HOME);
      FDisplay.KeyDown(VK_SHIFT);
      Key(VK_END);
      FDisplay.KeyUp(VK_SHIFT);
      Type(c.typed);
      Key(VK_RETURN);
      Pump();
      // Read after Enter but before OK, so it shows that the refusal or the choice takes effect in
      // the row at once.
      shown = f->Size->Value();
    });
    s.Do("OK", [&] {
      // Clicks only while the dialog is still there to be clicked.
      if (FindForm("Settings")) Click(Find<TControl>(FDialog, "OK"));
    });
    EXPECT_TRUE(s.Run([&] { EXPECT_EQ(FDialog->ShowModal(), mrOk); })) << c.typed;
    EXPECT_EQ(Formats->GetSelection().Size, c.size) << c.typed;
    // A refused text must be gone from the row too, replaced by the name of the size that stays
    // selected.
    EXPECT_EQ(shown, f->Size->Lines()->Strings(c.size)) << c.typed;
    EXPECT_NO_THROW(Formats->GetCurrentDetail()) << c.typed;
  }
}

// The rows stand under two read-only categories, "Video" and "Audio", which fold them away.
TEST_F(SettingsTest, TheChoiceRowsStandUnderTheirCategories) {
  TFrameOFormat* f = FDialog->OFormat;
  // Listed in the order in which the inspector holds its items, each category directly followed by
  // its rows; a null parent marks a category.
  struct Row {
    TNxPropertyItem* Item;
    const char* Caption;
    TNxPropertyItem* Parent;
  } rows[] = {
      {f->Video, "Video", nullptr},        {f->VCodec, "Codec", f->Video},     {f->Size, "Frame size", f->Video},
      {f->Fps, "Frame rate", f->Video},    {f->Aspect, "Aspect", f->Video},    {f->VBitRate, "Bit rate", f->Video},
      {f->Audio, "Audio", nullptr},        {f->ACodec, "Codec", f->Audio},     {f->Sample, "Sample rate", f->Audio},
      {f->Channels, "Channels", f->Audio}, {f->ABitRate, "Bit rate", f->Audio},
  };
  TNxPropertyItems* items = f->OFormat->Items();
  // Stops the test on a different count, because the loop below uses the inspector's count to
  // index this table.
  ASSERT_EQ(items->Count(), static_cast<Integer>(std::size(rows)));
  for (Integer i = 0; i < items->Count(); ++i) {
    const Row& r = rows[i];
    EXPECT_EQ(items->Items(i), r.Item) << r.Caption;
    EXPECT_EQ(r.Item->Caption(), r.Caption);
    EXPECT_EQ(r.Item->ParentItem(), r.Parent) << r.Caption;
    // Level is the depth in the tree: 0 for the two categories, 1 for the rows below them.
    EXPECT_EQ(r.Item->Level(), r.Parent ? 1 : 0) << r.Caption;
  }
  EXPECT_TRUE(f->Video->ReadOnly());
  EXPECT_TRUE(f->Audio->ReadOnly());
  EXPECT_EQ(f->Video->ChildCount(), 5);
  EXPECT_EQ(f->Audio->ChildCount(), 4);
  // Folding hides the five video rows and must leave those under Audio visible; unfolding brings
  // them back.
  f->Video->SetExpanded(false);
  for (TNxPropertyItem* i : {f->VCodec, f->Size, f->Fps, f->Aspect, f->VBitRate}) EXPECT_TRUE(i->Hidden()) << i->Caption();
  EXPECT_FALSE(f->ACodec->Hidden());
  f->Video->SetExpanded(true);
  EXPECT_FALSE(f->VBitRate->Hidden());
}

// The frame alone keeps the window colour around its rows; the dialog dresses it in its own.
TEST_F(SettingsTest, TheDialogColoursTheInspectorTheFrameAloneKeepsTheWindowColour) {
  std::unique_ptr<TForm> host(CreateForm<TForm>(Application));
  // The host form takes the frame with it when the unique_ptr goes out of scope, so the frame is
  // not deleted separately.
  TFrameOFormat* alone = CreateForm<TFrameOFormat>(host.get());
  const TColor face = 16579834;
  struct Case {
    const char* Where;
    TFrameOFormat* Frame;
    TColor Categories, Margin;
  };
  // Two frames of the same class are compared, so a colour set in the frame itself rather than by
  // the dialog would show up in the first case. The row height is the same in both.
  for (const Case& c : {Case{"alone", alone, clWindow, clWindow}, Case{"in the dialog", FDialog->OFormat, face, face}}) {
    EXPECT_EQ(c.Frame->OFormat->CategoriesColor(), c.Categories) << c.Where;
    EXPECT_EQ(c.Frame->OFormat->MarginColor(), c.Margin) << c.Where;
    EXPECT_EQ(c.Frame->OFormat->RowHeight(), 18) << c.Where;
  }
  TNxInspector* inDialog = FDialog->OFormat->OFormat;
  EXPECT_EQ(inDialog->Color(), face);
  EXPECT_EQ(inDialog->GridColor(), clGray);
  EXPECT_EQ(inDialog->SelectionColor(), clGrayText);
  EXPECT_EQ(inDialog->Style(), psWhidbey);
  TFrameOFormat* f = FDialog->OFormat;
  for (TNxComboBoxItem* item : {f->VCodec, f->Size, f->Fps, f->Aspect, f->VBitRate, f->ACodec, f->Sample, f->Channels,
                                f->ABitRate})
    EXPECT_EQ(item->Color(), face) << item->Caption();
}

TEST_F(SettingsTest, TheFrameTakesOnlyACatalog) {
  TObject notACatalog;
  // SetFormats accepts a plain TObject pointer, so the compiler cannot turn a wrong object away;
  // it is the cast at run time that has to throw.
  EXPECT_THROW(FDialog->OFormat->SetFormats(&notACatalog), EInvalidCast);
}

}  // namespace
