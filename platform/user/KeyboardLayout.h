// Switching the keyboard layout that ToAscii and MapVirtualKey read.
#pragma once

#include "WinUser.h"

// Keyboard layouts by their identifier: "00000409" (United States, the start) and "00000407"
// (German, whose keys right of L, right of P and left of 1 type the umlauts of a, u and o). An
// unknown identifier gives no layout.
using HKL = void*;
constexpr UINT KLF_ACTIVATE = 1;
HKL LoadKeyboardLayout(const char* klid, UINT flags);
HKL ActivateKeyboardLayout(HKL layout, UINT flags);
HKL GetKeyboardLayout(DWORD threadId);
