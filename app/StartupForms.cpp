/*
 * Creates the about, progress and log windows, and owns the adapter through which the core writes
 * to the log window.
 */
#include "StartupForms.h"

#include "About.h"
#include "Log.h"
#include "Progress.h"

#include <memory>

namespace {

std::unique_ptr<TLogViewAdapter>& LogView() {
  static std::unique_ptr<TLogViewAdapter> view;
  return view;
}

}  // namespace

void CreateAboutForm() { Application->CreateForm(FormAbout); }

void CreateProgressForm() { Application->CreateForm(FormProgress); }

void CreateLogForm() {
  Application->CreateForm(FormLog);
  LogView() = std::make_unique<TLogViewAdapter>(FormLog);
  SetLogView(LogView().get());
}

void RemoveLogView() {
  // The core drops its pointer before the adapter is freed.
  SetLogView(nullptr);
  LogView().reset();
}
