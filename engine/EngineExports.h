// The engines' exported entry points by name, as a program binds a library at start-up.
#pragma once

extern "C" {
// The entry point of that name, or null when the engines export none.
void* EngineProcAddress(const char* name);
}
