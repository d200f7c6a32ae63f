#include "cxClasses.h"

#include <cstring>
#include <map>
#include <mutex>

namespace cxClassesDetail {
std::mutex ResStringLock;
std::map<const TResStringRec*, String>& ResStringReplacements() {
  static std::map<const TResStringRec*, String> map;
  return map;
}
}  // namespace cxClassesDetail

String ResolveResString(const TResStringRec& rec) {
  std::lock_guard<std::mutex> lock(cxClassesDetail::ResStringLock);
  auto& map = cxClassesDetail::ResStringReplacements();
  auto it = map.find(&rec);
  return it != map.end() ? it->second : String(rec.Text ? rec.Text : "");
}

void ReplaceResString(const TResStringRec& rec, const String& text) {
  std::lock_guard<std::mutex> lock(cxClassesDetail::ResStringLock);
  if (text.empty())
    cxClassesDetail::ResStringReplacements().erase(&rec);
  else
    cxClassesDetail::ResStringReplacements()[&rec] = text;
}

String DisplayPartOf(const String& text) {
  size_t bar = text.find('|');
  return bar == String::npos ? text : text.substr(0, bar);
}

String GetLocaleText(LCID locale, LCTYPE infoType, const String& defaultValue) {
  Integer size = GetLocaleInfoA(locale, infoType, nullptr, 0);
  if (size <= 0) return defaultValue;
  String buffer(static_cast<size_t>(size), '\0');
  size = GetLocaleInfoA(locale, infoType, buffer.data(), size);
  if (size <= 0) return defaultValue;
  buffer.resize(static_cast<size_t>(size - 1));
  return buffer;
}

namespace cxClassesDetail {

Integer Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;  // a stray continuation byte steps alone
}

}  // namespace cxClassesDetail

const char* CharPtrAt(const String& text, Integer position) { return text.c_str() + (position - 1); }

Integer CharByteCountAt(const String& text, Integer position) {
  if (position < 1 || position > static_cast<Integer>(text.size())) return 0;
  Integer n = cxClassesDetail::Utf8SequenceLength(static_cast<unsigned char>(text[position - 1]));
  Integer left = static_cast<Integer>(text.size()) - position + 1;
  return n < left ? n : left;
}

Integer NextCharPos(const String& text, Integer position) {
  Integer n = CharByteCountAt(text, position);
  return position + (n > 0 ? n : 1);
}

Integer PrevCharPos(const String& text, Integer position) {
  if (position <= 1) return 1;
  Integer p = position - 1;
  if (p > static_cast<Integer>(text.size())) return p;
  while (p > 1 && (static_cast<unsigned char>(text[p - 1]) & 0xC0) == 0x80) --p;
  return p;
}

Integer RangeMiddle(Integer a, Integer b) {
  Int64 sum = static_cast<Int64>(a) + b;
  return static_cast<Integer>(sum > 0 ? sum / 2 : (sum - 1) / 2);
}

Integer SignOfValue(double value) { return value >= 0 ? 1 : -1; }

void ZeroFill(void* dest, size_t count) {
  if (count) std::memset(dest, 0, count);
}

void CopyBytes(const void* source, void* dest, size_t count) {
  if (count) std::memmove(dest, source, count);
}

void CopyBytesAt(const void* source, void* dest, Integer sourceOffset, Integer count, Integer destOffset) {
  if (count <= 0) return;
  if (sourceOffset < 0) sourceOffset = 0;
  if (destOffset < 0) destOffset = 0;
  std::memmove(static_cast<char*>(dest) + destOffset, static_cast<const char*>(source) + sourceOffset, count);
}

Byte ReadByteAt(const void* address, Integer offset) {
  return static_cast<const Byte*>(address)[offset > 0 ? offset : 0];
}

void WriteByteAt(void* address, Integer offset, Byte value) { static_cast<Byte*>(address)[offset > 0 ? offset : 0] = value; }
