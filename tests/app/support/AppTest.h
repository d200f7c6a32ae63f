// The fixture of the window tests: the scenario display, every unit the windows stand on, a
// settings file and home folder of the test's own, message boxes as real windows, and helpers
// that find windows by caption and controls by name and reach them with injected input.
#pragma once

#include "Scenario.h"
#include "TempDir.h"

#include "Controls.h"
#include "Forms.h"
#include "Graphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct FakeEngines;

class TAppTest : public ::testing::Test {
public:
  void SetUp() override;
  void TearDown() override;

  TScenario& Display() { return FDisplay; }
  // The test's own folder (with a trailing delimiter) and its settings file inside it.
  const TempDir& Folder() const { return FTemp; }
  String SettingsFile() const { return FTemp / "configure.ini"; }

  // The recording engine table of the core's tests in place of the engines, reset; for tests
  // where media adds nothing.
  FakeEngines& UseRecordingEngines();

  // Reads every message waiting, as the application's loop does between idles.
  static void Pump();

  // --- finding windows ---
  // A visible top-level window whose text is Caption (the first from the top), or null.
  static HWND FindWindowByCaption(const String& Caption);
  // A visible form with that caption, or null.
  static TCustomForm* FindForm(const String& Caption);
  // The component named Name owned by Root or, depth first, by a component Root owns (frames
  // own their controls); null when none.
  static TComponent* FindControl(TComponent* Root, const String& Name);
  template <class T>
  static T* Find(TComponent* Root, const String& Name) {
    return dynamic_cast<T*>(FindControl(Root, Name));
  }

  // --- message boxes ---
  // An open message box with that caption (and, when given, that text), or null.
  static HWND FindBox(const String& Caption, const String& Text = String());
  // The text of an open message box with that caption; empty when none is open.
  static String BoxText(const String& Caption);
  // Clicks the button of the open box whose caption (without "&") is Button; false when the box
  // or the button is not there.
  bool AnswerBox(const String& Caption, const String& Button);

  // --- input, through the display ---
  // Clicks a control at a point of its client area (its centre by default).
  void Click(TControl* Control, int X = -1, int Y = -1);
  void DoubleClick(TControl* Control, int X = -1, int Y = -1);
  // Clicks a window (a button of a box or dialog) at its centre.
  void ClickWindow(HWND Window);
  // Presses at one client point of a control and releases at another.
  void Drag(TControl* Control, TPoint From, TPoint To, int Steps = 4);
  void Key(UINT Vk, const std::string& Text = std::string()) { FDisplay.Key(Vk, Text); }
  void Type(const std::string& Text) { FDisplay.Type(Text); }

  // --- pictures ---
  // The screen under a control as the user sees it.
  std::unique_ptr<TBitmap> Snap(TControl* Control);
  // Writes that picture to $VC_PICTURES/<Name>.bmp when the variable is set, for looking at.
  void SaveSnap(TControl* Control, const std::string& Name);

protected:
  TScenario FDisplay;
  TempDir FTemp;
};

// --- dialogs (each reached as the user would) ---
// Types Names (one, or several each in double quotes) into the open file dialog's name field
// and presses Enter; false when no file dialog is open.
bool AnswerFileDialog(TAppTest& Test, const String& Names);
// Chooses Folder in the open folder browser and presses its OK button; false when none is open.
bool AnswerFolderBrowser(TAppTest& Test, const String& Folder);
// A file dialog or folder browser is open.
bool FileDialogOpen();
bool FolderBrowserOpen();

// --- bars and the ribbon ---
// Clicks the bar button named Name of Form where a bar shows it (a ribbon group); false when no
// bar shows it.
bool ClickBarButton(TAppTest& Test, TComponent* Form, const String& Name);
