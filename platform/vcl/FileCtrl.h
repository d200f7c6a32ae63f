// File-name helpers of the class library that need a canvas.
#pragma once

#include "Graphics.h"

// Shortens a path to fit MaxLen pixels on the canvas: leading folders give way to "..." one by one
// ("/a/b/c/d" -> "/.../b/c/d" -> "/.../c/d" -> "/.../d" -> ".../d"); the last part always stays.
String MinimizeName(const String& FileName, TCanvas* Canvas, Integer MaxLen);
