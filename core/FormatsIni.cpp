#include "FormatsIni.h"

#include <cstdio>

namespace formatsini_detail {
String& ConfigFileOverride() {
  static String name;
  return name;
}

struct TUnsaved {
  bool Failed = false;
  String Reason;
};
TUnsaved& Unsaved() {
  static TUnsaved unsaved;
  return unsaved;
}

bool ValidUtf8(const String& text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}
}  // namespace formatsini_detail

String ConfigFileName() {
  const String& over = formatsini_detail::ConfigFileOverride();
  return over.empty() ? GetExeDir() + "configure.ini" : over;
}

void SetConfigFileName(const String& fileName) { formatsini_detail::ConfigFileOverride() = fileName; }

TFormatsIni::TFormatsIni() : FSection("Formats"), FIni(std::make_unique<TIniFile>(ConfigFileName())) {}

TFormatsIni::~TFormatsIni() = default;

bool SettingsTextReadable(const String& text) {
  if (text.find('\0') != String::npos || !formatsini_detail::ValidUtf8(text)) return false;
  TStringList lines;
  lines.SetText(text);
  for (Integer i = 0; i < lines.Count(); ++i) {
    const String line = Trim(lines[i]);
    if (line.empty() || line[0] == ';' || line[0] == '#' || line.find('=') != String::npos) continue;
    if (line.front() == '[' && line.back() == ']') continue;
    return false;
  }
  return true;
}

void ReplaceUnreadableSettings() {
  const String name = ConfigFileName();
  if (!FileExists(name)) return;
  // What cannot be opened (or is no file, as a pipe) is left to the writes, which find it out.
  const THandle in = FileOpen(name, fmOpenRead);
  if (in == INVALID_HANDLE_VALUE) return;
  String text;
  char buffer[8192];
  Integer n;
  while ((n = FileRead(in, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
  FileClose(in);
  if (SettingsTextReadable(text)) return;
  // A new empty file renamed over the old one: never a half-written mix of the two.
  const String temp = name + ".new";
  const THandle made = FileCreate(temp);
  const bool written = made != INVALID_HANDLE_VALUE;
  FileClose(made);
  if (!written || std::rename(temp.c_str(), name.c_str()) != 0) {
    if (written) std::remove(temp.c_str());
    throw Exception("Unable to write to " + name);
  }
}

void CheckSettingsWritten(const String& section, const std::vector<std::pair<String, String>>& values) {
  // The settings file does not say when a write fails; what it reads back does.
  const String name = ConfigFileName();
  TIniFile ini(name);
  for (const auto& [key, value] : values) {
    // as a read gives values back: without surrounding blanks and one pair of quotes
    String expected = Trim(value);
    if (expected.size() >= 2 && expected.front() == '"' && expected.back() == '"') expected = expected.substr(1, expected.size() - 2);
    if (ini.ReadString(section, key, "\x01") != expected) throw Exception("Unable to write to " + name);
  }
}

void NoteSettingsNotSaved(const String& reason) {
  auto& unsaved = formatsini_detail::Unsaved();
  if (!unsaved.Failed) unsaved.Reason = reason;
  unsaved.Failed = true;
}

bool TakeSettingsNotSaved(String& reason) {
  auto& unsaved = formatsini_detail::Unsaved();
  const bool failed = unsaved.Failed;
  reason = unsaved.Reason;
  unsaved = {};
  return failed;
}
