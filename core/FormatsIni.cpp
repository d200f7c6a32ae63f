#include "FormatsIni.h"

#include <cstdio>
#include <string_view>
#include <vector>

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

bool ValidUtf8(std::string_view text) {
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

// A line of settings: blank, a comment, a key=value line or a [section] line, in UTF-8. No UTF-8
// sequence holds a line break, so the text is UTF-8 when each of its lines is.
bool LineReadable(std::string_view line) {
  if (!ValidUtf8(line)) return false;
  while (!line.empty() && static_cast<unsigned char>(line.front()) <= ' ') line.remove_prefix(1);
  while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ') line.remove_suffix(1);
  if (line.empty() || line[0] == ';' || line[0] == '#' || line.find('=') != std::string_view::npos) return true;
  return line.front() == '[' && line.back() == ']';
}

// Settings text looked at line by line as it is read, without a copy of the whole of it.
class TReadableCheck {
public:
  // False once the text is known to be unreadable.
  bool Feed(std::string_view piece) {
    if (!FReadable) return false;
    if (piece.find('\0') != std::string_view::npos) return FReadable = false;
    for (size_t start = 0;;) {
      size_t end = start;
      while (end < piece.size() && piece[end] != '\r' && piece[end] != '\n') ++end;
      if (end == piece.size()) {
        FCarry.append(piece.substr(start));
        return true;
      }
      if (FCarry.empty()) {
        FReadable = LineReadable(piece.substr(start, end - start));
      } else {
        FCarry.append(piece.substr(start, end - start));
        FReadable = LineReadable(FCarry);
        FCarry.clear();
      }
      if (!FReadable) return false;
      start = end + 1;
    }
  }
  bool Finish() {
    if (FReadable && !FCarry.empty()) FReadable = LineReadable(FCarry);
    FCarry.clear();
    return FReadable;
  }

private:
  String FCarry;  // the line not yet ended
  bool FReadable = true;
};
}  // namespace formatsini_detail

String ConfigFileName() {
  const String& over = formatsini_detail::ConfigFileOverride();
  return over.empty() ? GetExeDir() + "configure.ini" : over;
}

void SetConfigFileName(const String& fileName) { formatsini_detail::ConfigFileOverride() = fileName; }

TFormatsIni::TFormatsIni() : FSection("Formats"), FIni(std::make_unique<TIniFile>(ConfigFileName())) {}

TFormatsIni::~TFormatsIni() = default;

bool SettingsTextReadable(const String& text) {
  formatsini_detail::TReadableCheck check;
  return check.Feed(text) && check.Finish();
}

void ReplaceUnreadableSettings() {
  const String name = ConfigFileName();
  if (!FileExists(name)) return;
  // What cannot be opened (or is no file, as a pipe) is left to the writes, which find it out.
  const THandle in = FileOpen(name, fmOpenRead);
  if (in == INVALID_HANDLE_VALUE) return;
  formatsini_detail::TReadableCheck check;
  std::vector<char> buffer(65536);
  Integer n;
  bool readable = true;
  while (readable && (n = FileRead(in, buffer.data(), Integer(buffer.size()))) > 0)
    readable = check.Feed(std::string_view(buffer.data(), size_t(n)));
  FileClose(in);
  if (readable && check.Finish()) return;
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
