// Creation of the windows of other units, each in a source file of its own family (the control
// families clash in names).
#pragma once

void CreateAboutForm();
void CreateVideoEditForm();
void CreateProgressForm();
// Creates the log window and hands the core an adapter over it; RemoveLogView takes it back.
void CreateLogForm();
void RemoveLogView();
