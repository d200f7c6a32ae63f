// Layouts of the forms a program makes as it starts, parsed on a worker thread while the program
// does other start-up work (connecting its display); the first read of each resource takes its
// parsed layout instead of parsing the text again. Later reads parse as always.
#pragma once

#include "System.h"

#include <vector>

// Begins parsing the RCDATA layouts of those names, in that order (the order the program reads
// them in); ignored while the layouts of an earlier call are still to be read.
void BeginParsingLayouts(const std::vector<String>& ResNames);
