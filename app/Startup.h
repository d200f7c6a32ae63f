// The program's start-up block: the application-wide texts, the units, the services of the
// conversion core, the windows in their order and the message loop.
#pragma once

#include "SysUtils.h"

#include <functional>

// Begins the start-up work that needs no display on worker threads (reading the skins, parsing the
// windows' layouts), so that it goes on while the display is made; the units' start and the
// windows' creation take it up. Called before the display.
void BeginStartupWork();

// Sets the application-wide texts and clears the catalog filter.
void SetApplicationTexts();

// Runs the converter on the display in place until the main window closes: starts the units,
// runs the application and stops the units. Answers 0, or 1 when start-up failed.
int RunConverter();
// The protected block, with the units started: the services, the windows in their order, the
// loop; the services are freed after it (which saves the settings). A failure shows its message
// and answers 1, leaving the services as they are, so the settings file is not written.
int RunApplication();

// The message boxes, the video frame hand-over and the windows in their order, the main window first.
void CreateApplicationWindows();

// Runs once the windows are made, just before the loop (tools that show the program in a given
// state); an empty one removes it.
void SetBeforeRunHook(std::function<void()> Hook);
