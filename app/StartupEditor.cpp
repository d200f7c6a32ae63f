/*
 * Creates the clip editing window through the application object.
 */
#include "StartupForms.h"

#include "VideoEdit.h"

void CreateVideoEditForm() { Application->CreateForm(FormVideoEdit); }
