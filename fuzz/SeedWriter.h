// Shared by the seed writer's two halves (the skin model and the control foundation cannot be
// included together): where seeds go and how a stream becomes bytes.
#pragma once

#include "Classes.h"

#include <string>
#include <vector>

void Put(const std::string& target, const std::string& name, const std::string& bytes);
std::string StreamBytes(TMemoryStream& s);
// Library bitmaps and image lists, written by their own writers (the class library started).
void LibraryPictures();
// Values in the tagged variant format.
void TaggedVariants();
// Layouts of the control families and the bar layout file (starts the control families).
void ControlLayouts();
void InspectorLayout();
void PanelsLayout();
