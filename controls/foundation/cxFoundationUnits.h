// The start-up order of the control foundation's units. Units start in list order and stop in the
// reverse order; the program's start-up block and the tests start them through this list.
#pragma once

#include <vector>

struct TFoundationUnit {
  const char* Name;
  void (*Initialize)();
  void (*Finalize)();  // null when the unit has nothing to undo
};

const std::vector<TFoundationUnit>& FoundationUnits();

void InitializeFoundationUnits();
void FinalizeFoundationUnits();
