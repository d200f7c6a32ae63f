// Basic Windows types of the platform layer: integer names, handles, geometry records, colours and
// message parameters. Handles are opaque pointers to the layer's own objects.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = char16_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using FLOAT = float;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using ATOM = WORD;
using COLORREF = DWORD;
using HRESULT = int32_t;
using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPINT = int*;
using HANDLE = void*;
using HGDIOBJ = void*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

constexpr HRESULT S_OK = 0;
// Positive, so SUCCEEDED accepts it just like S_OK. Test results with SUCCEEDED or FAILED;
// comparing with S_OK would take S_FALSE for an error.
constexpr HRESULT S_FALSE = 1;
// The cast keeps the set top bit, which makes the value negative. FAILED looks at nothing but that
// sign.
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

// Handles: distinct opaque types, so a brush cannot be passed where a font is asked for. Every one
// converts to HGDIOBJ / HANDLE (void*) as in the Windows API.
#define VC_DECLARE_HANDLE(name) \
  struct name##__;              \
  using name = name##__*
// Expands to a pointer to the struct HWND__, which is declared here without a body. A source file
// that sees just this header can store and compare the handle but cannot look inside it.
VC_DECLARE_HANDLE(HWND);
VC_DECLARE_HANDLE(HMENU);
VC_DECLARE_HANDLE(HINSTANCE);
VC_DECLARE_HANDLE(HDC);
VC_DECLARE_HANDLE(HBITMAP);
VC_DECLARE_HANDLE(HBRUSH);
VC_DECLARE_HANDLE(HPEN);
VC_DECLARE_HANDLE(HFONT);
VC_DECLARE_HANDLE(HRGN);
VC_DECLARE_HANDLE(HPALETTE);
VC_DECLARE_HANDLE(HICON);
VC_DECLARE_HANDLE(HMONITOR);
VC_DECLARE_HANDLE(HKEY);
#undef VC_DECLARE_HANDLE
using HMODULE = HINSTANCE;
using HCURSOR = HICON;

struct RECT {
  LONG left, top, right, bottom;
};
struct POINT {
  LONG x, y;
};
struct SIZE {
  LONG cx, cy;
};
struct POINTS {
  SHORT x, y;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;
using LPSIZE = SIZE*;
using TRect = RECT;
using TPoint = POINT;

// Compares the four edges, so two empty rectangles at different places are not equal.
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const SIZE& a, const SIZE& b) { return a.cx == b.cx && a.cy == b.cy; }

constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
// Bits 32 and up are dropped on 64-bit platforms: 0x12345678 gives 0x1234.
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(uintptr_t v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(uintptr_t v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
// Each half is widened to DWORD before the shift. A WORD would otherwise be promoted to signed
// int, and a high half of 0x8000 or more would be shifted into the sign bit.
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
// Zero-extended, because WPARAM is unsigned; MAKELPARAM extends the sign instead.
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(MAKELONG(lo, hi)); }
// The 32-bit value is sign-extended, as LPARAM is on 64-bit Windows.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(static_cast<LONG>(MAKELONG(lo, hi))); }
// Sign-extended in the same way as MAKELPARAM.
constexpr LRESULT MAKELRESULT(WORD lo, WORD hi) { return static_cast<LRESULT>(static_cast<LONG>(MAKELONG(lo, hi))); }
// The cast to SHORT brings back negative coordinates: a low word of 0xFFF6 gives -10, not 65526.
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lp))); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(lp))); }

// Colours: 0x00BBGGRR.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  // RGB(255, 128, 0) gives 0x000080FF. The top byte stays 0, so no mixed colour can equal CLR_NONE
  // or CLR_DEFAULT.
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
// Same value as CLR_NONE, so a comparison cannot tell the two apart.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// a * b / c rounded half away from zero, computed in 64 bits; -1 when c is 0 or the result
// does not fit in 32 bits.
inline int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  int64_t p = static_cast<int64_t>(a) * b;
  // With a zero product and a negative c this is true, which does no harm since -0 is 0.
  bool neg = (p < 0) != (c < 0);
  uint64_t up = p < 0 ? static_cast<uint64_t>(-p) : static_cast<uint64_t>(p);
  // Widened before the negation, because the smallest int has no positive counterpart in 32 bits.
  uint64_t uc = c < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(c)) : static_cast<uint64_t>(c);
  // Half the divisor is added to the magnitude, and the sign is put back later: 7 / 2 becomes (7 +
  // 1) / 2 = 4, and -7 / 2 becomes -4.
  uint64_t q = (up + uc / 2) / uc;
  // A negative result may be one larger in magnitude, since int reaches down to -2147483648.
  if (q > 0x7FFFFFFFu + (neg ? 1u : 0u)) return -1;
  return neg ? -static_cast<int64_t>(q) : static_cast<int>(q);
}
