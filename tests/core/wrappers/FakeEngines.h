// A recording stand-in for the engine libraries: every call is written down with its arguments,
// and each entry point answers the result and values the test gave it.
#pragma once

#include "EngineLibrary.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

struct FakeEngines {
  std::vector<std::string> Calls;
  std::map<std::string, int> Results;  // entry point -> result byte (default 0)
  std::string Throws;                  // entry point that faults with a C++ exception
  // Answers of the queries.
  int64_t Duration = 0;
  std::vector<int32_t> Types;               // one per stream: the type cell
  std::vector<std::vector<int32_t>> Blocks;  // one per stream: the eleven block words
  // The length scan: the number ScanDur answers (0: the header's length stands), and what it reports.
  int32_t Scan = 0;
  uint8_t ScanFinished = 0;
  int32_t ScanProgress = 0;
  int64_t ScanDuration = 0;
  int64_t Position = 0;
  bool LeavePosition = false;  // the position call leaves the cell untouched
  uint8_t Finished = 0, Status = 0;
  int32_t SnapSize = 0, SnapWidth = 0, SnapHeight = 0;
  std::string OutputName;  // where the finished output was put
  std::function<void()> AfterPlayerSnap;  // runs after each answered player snapshot

  int Answer(const std::string& name, const std::string& args);
  // Installs this fake as the engine library (and keeps it until the next Install).
  void Install();
  // Calls whose text starts with prefix, in order.
  std::vector<std::string> CallsOf(const std::string& prefix) const;
};

FakeEngines& Fake();
