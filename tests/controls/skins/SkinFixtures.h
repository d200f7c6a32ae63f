// Hand-built skin streams for the reader's tests, written byte by byte.
#pragma once

#include "Classes.h"
#include "dxSkinsCore.h"

#include <cstring>
#include <string>
#include <vector>

namespace skinfixtures {

class Bytes {
public:
  Bytes& I32(int32_t v) { return Raw(&v, 4); }
  Bytes& U16(uint16_t v) { return Raw(&v, 2); }
  Bytes& U8(uint8_t v) { return Raw(&v, 1); }
  Bytes& F64(double v) { return Raw(&v, 8); }
  Bytes& Str(const std::string& s) {
    I32(int32_t(s.size()));
    return Raw(s.data(), s.size());
  }
  Bytes& Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return I32(l).I32(t).I32(r).I32(b); }
  Bytes& Raw(const void* p, size_t n) {
    auto* b = static_cast<const uint8_t*>(p);
    FData.insert(FData.end(), b, b + n);
    return *this;
  }
  Bytes& Append(const std::vector<uint8_t>& v) {
    FData.insert(FData.end(), v.begin(), v.end());
    return *this;
  }
  const std::vector<uint8_t>& Data() const { return FData; }
  size_t Size() const { return FData.size(); }

private:
  std::vector<uint8_t> FData;
};

// A picture the reader accepts: PNG signature, an IHDR chunk of that size, IEND. Only its header
// is looked at by the model.
inline std::vector<uint8_t> FakePng(uint32_t w, uint32_t h, uint8_t colorType = 6) {
  std::vector<uint8_t> p = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  auto be = [&](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) p.push_back(uint8_t(v >> s));
  };
  be(w);
  be(h);
  p.insert(p.end(), {8, colorType, 0, 0, 0});
  be(0); // CRC, not checked
  p.insert(p.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
  return p;
}

// Image record; the gradient fields only for version 1.02 and later.
inline void ImageRecord(Bytes& b, double version, const std::vector<uint8_t>& picture, uint16_t states = 1, uint8_t layout = 1,
                        uint8_t stretch = 0, int32_t gradientBegin = clNone, int32_t gradientEnd = clNone, uint8_t gradient = 0) {
  b.Rect(1, 2, 3, 4).U8(layout).U16(states).U8(stretch);
  if (version >= 1.02) b.I32(gradientBegin).I32(gradientEnd).U8(gradient);
  b.I32(int32_t(picture.size())).Append(picture);
}

// A complete element record after its name.
inline void ElementRecord(Bytes& b, double version, int32_t imageCount, const std::vector<uint8_t>& glyph,
                          const std::vector<uint8_t>& image, const std::vector<std::pair<std::string, int32_t>>& intProps = {}) {
  b.I32(0x00112233).U8(200).I32(imageCount).Rect(5, 6, 7, 8);
  ImageRecord(b, version, glyph);
  ImageRecord(b, version, image, 0x3F);
  const char* sides[] = {"Left", "Top", "Right", "Bottom"};
  for (int i = 0; i < 4; ++i) b.Str("TdxSkinBorder").Str(sides[i]).I32(0x000000FF + i).I32(i + 1);
  b.I32(0x00445566).I32(9).I32(10);
  b.I32(int32_t(intProps.size()));
  for (auto& p : intProps) b.Str("TdxSkinIntegerProperty").Str(p.first).I32(p.second);
}

// A small skin: two colours, one skin property of each kind, one group with one element. Unless
// canonical, it also holds what the writer writes otherwise (a colour's class name, a Boolean 2).
inline Bytes SmallSkin(double version, int32_t imageCount = 2, int32_t magicLength = 6, bool canonical = false) {
  Bytes b;
  b.I32(magicLength).Raw("dxSkin", 6).F64(version).Str("Fixture");
  b.I32(2);
  b.Str("TdxSkinColor").Str("ContentColor").I32(0x00FFFFFF);
  b.Str(canonical ? "TdxSkinColor" : "SomethingElse").Str("SelectionColor").I32(0x00C56A31); // the class name is ignored
  b.I32(6);
  b.Str("TdxSkinIntegerProperty").Str("Int").I32(-7);
  b.Str("TdxSkinBooleanProperty").Str("Bool").U8(canonical ? 1 : 2);
  b.Str("TdxSkinColor").Str("Col").I32(0x00010203);
  b.Str("TdxSkinRectProperty").Str("Rect").Rect(1, 2, 3, 4);
  b.Str("TdxSkinSizeProperty").Str("Size").I32(11).I32(12);
  b.Str("TdxSkinStringProperty").Str("Str").Str("text");
  b.I32(1);
  b.Str("Common").I32(1);
  b.Str("Button");
  ElementRecord(b, version, imageCount, {}, FakePng(36, 138 * std::max(imageCount, 1)), {{"Indent", 3}});
  b.I32(1).Str("TdxSkinColor").Str("GroupColor").I32(0x00ABCDEF);
  return b;
}

inline void ReadSkin(TdxSkin& skin, const std::vector<uint8_t>& data) {
  TMemoryStream stream;
  if (!data.empty()) stream.WriteBuffer(data.data(), Integer(data.size()));
  stream.SetPosition(0);
  skin.ReadFromStream(stream);
}

inline std::vector<uint8_t> WriteSkin(TdxSkin& skin) {
  TMemoryStream stream;
  skin.WriteToStream(stream);
  auto* p = static_cast<const uint8_t*>(stream.Memory());
  return std::vector<uint8_t>(p, p + stream.Size());
}

} // namespace skinfixtures
