// Picture files made by the tests: a small pattern as BMP, PNG, JPEG and ICO data, as an image
// editor's value holds them.
#pragma once

#include "ImageCodecs.h"
#include "System.h"

#include <cstdint>
#include <string>

// A W x H pattern: red rising to the right, green rising downwards.
inline TRasterImage PatternImage(int W, int H) {
  TRasterImage I;
  I.Width = W;
  I.Height = H;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      I.Pixels.push_back(0xFF000000u | uint32_t((X * 255) / (W > 1 ? W - 1 : 1)) << 16 |
                         uint32_t((Y * 255) / (H > 1 ? H - 1 : 1)) << 8 | 0x40u);
  return I;
}

inline String AsValue(const std::vector<uint8_t>& Data) { return String(Data.begin(), Data.end()); }

inline String BmpData(int W, int H) {
  std::vector<uint8_t> D;
  EncodeBMP(PatternImage(W, H), 24, D);
  return AsValue(D);
}

inline String PngData(int W, int H) {
  std::vector<uint8_t> D;
  EncodePNG(PatternImage(W, H), D);
  return AsValue(D);
}

inline String JpegData(int W, int H) {
  std::vector<uint8_t> D;
  EncodeJPEG(PatternImage(W, H), 90, D);
  return AsValue(D);
}

// An ICO file with one 32-bit image of the pattern.
inline String IcoData(int W, int H) {
  std::vector<uint8_t> D;
  auto u16 = [&](uint32_t V) {
    D.push_back(uint8_t(V));
    D.push_back(uint8_t(V >> 8));
  };
  auto u32 = [&](uint32_t V) {
    u16(V & 0xFFFF);
    u16(V >> 16);
  };
  const uint32_t MaskRow = ((W + 31) / 32) * 4;
  const uint32_t Size = 40 + uint32_t(W * H * 4) + MaskRow * uint32_t(H);
  u16(0), u16(1), u16(1);
  D.push_back(uint8_t(W)), D.push_back(uint8_t(H)), D.push_back(0), D.push_back(0);
  u16(1), u16(32), u32(Size), u32(22);
  u32(40), u32(uint32_t(W)), u32(uint32_t(H * 2)), u16(1), u16(32), u32(0), u32(0), u32(0), u32(0), u32(0), u32(0);
  const TRasterImage I = PatternImage(W, H);
  for (int Y = H - 1; Y >= 0; --Y)
    for (int X = 0; X < W; ++X) u32(I.At(X, Y));
  D.insert(D.end(), MaskRow * uint32_t(H), 0);
  return AsValue(D);
}

// The 8 bytes a BLOB field puts in front of its data, with the given count.
inline String BlobHeader(uint32_t Count) {
  String S = {1, 0, 0, 1};
  for (int I = 0; I < 4; ++I) S.push_back(char(uint8_t(Count >> (8 * I))));
  return S;
}
