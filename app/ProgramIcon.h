// The program's icon: a frame of film with an arrow leaving it, drawn here at every size the
// desktop asks for, so no picture file ships for it.
#pragma once

#include "ImageCodecs.h"

#include <cstdint>
#include <vector>

// The picture at Size x Size pixels (premultiplied, transparent around the film).
TRasterImage ProgramIconPicture(int Size);
// An icon file with the picture at 32, 16 and 48 pixels, the window icon's size first.
std::vector<uint8_t> ProgramIconFile();
// Gives the application's window the icon, and with it every window the application owns.
void InstallProgramIcon();
