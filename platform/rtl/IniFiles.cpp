#include "IniFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string_view>
#include <unordered_map>

namespace inifiles_detail {

using TLines = std::vector<String>;
using TView = std::string_view;

// The file's bytes; empty when it cannot be opened (or is no file: a pipe is not waited for).
String LoadText(const String& fileName) {
  String text;
  const THandle f = FileOpen(fileName, fmOpenRead);
  if (f == INVALID_HANDLE_VALUE) return text;
  char buf[8192];
  Integer n;
  while ((n = FileRead(f, buf, sizeof buf)) > 0) text.append(buf, size_t(n));
  FileClose(f);
  return text;
}

TLines SplitLines(const String& text) {
  TLines lines;
  size_t i = 0;
  while (i < text.size()) {
    size_t start = i;
    while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
    lines.push_back(text.substr(start, i - start));
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
  return lines;
}

TLines LoadLines(const String& fileName) { return SplitLines(LoadText(fileName)); }

bool WriteAll(int fd, const String& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// A new file renamed over the old one: a write cut short (a full disk, the program killed)
// leaves the old settings, never half of them. A link is written through, in place, and so is a
// file in a folder that takes no new files. What is no file (a folder, a pipe, a device) is
// neither written to nor replaced.
void SaveLines(const String& fileName, const TLines& lines) {
  String text;
  for (const String& l : lines) text += l + "\r\n";
  struct stat sb {};
  const bool exists = ::lstat(fileName.c_str(), &sb) == 0;
  if (exists && !S_ISREG(sb.st_mode) && !S_ISLNK(sb.st_mode)) return;
  String temp = fileName + ".XXXXXX";
  const int fd = exists && S_ISLNK(sb.st_mode) ? -1 : ::mkstemp(temp.data());
  if (fd < 0) {
    if (!exists) return;
    const THandle in = FileOpen(fileName, fmOpenWrite);
    if (in == INVALID_HANDLE_VALUE) return;
    if (::ftruncate(in, 0) == 0) WriteAll(in, text);
    FileClose(in);
    return;
  }
  ::fchmod(fd, exists ? (sb.st_mode & 07777) : 0644);
  const bool written = WriteAll(fd, text);
  if (::close(fd) != 0 || !written || std::rename(temp.c_str(), fileName.c_str()) != 0) ::unlink(temp.c_str());
}

// Lines are looked at in place: blanks are control characters and the space, as Trim takes them.
bool Blank(char c) { return static_cast<unsigned char>(c) <= ' '; }

TView TrimmedLeft(TView v) {
  while (!v.empty() && Blank(v.front())) v.remove_prefix(1);
  return v;
}

TView Trimmed(TView v) {
  v = TrimmedLeft(v);
  while (!v.empty() && Blank(v.back())) v.remove_suffix(1);
  return v;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Equal without regard to the case of ASCII letters, as SameText compares.
bool SameName(TView a, TView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool SectionName(TView line, TView& name) {
  TView t = Trimmed(line);
  if (t.empty() || t[0] != '[') return false;
  size_t close = t.find(']');
  name = Trimmed(t.substr(1, close == TView::npos ? TView::npos : close - 1));
  return true;
}

bool KeyLine(TView line, TView& key, TView& value) {
  TView t = TrimmedLeft(line);
  if (t.empty() || t[0] == ';' || t[0] == '[') return false;
  size_t eq = t.find('=');
  if (eq == TView::npos) return false;
  key = Trimmed(t.substr(0, eq));
  value = Trimmed(t.substr(eq + 1));
  return true;
}

String Unquote(TView v) {
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
  return String(v);
}

// Where the sections of the lines are: every header line in order, and the first header of each
// name (without regard to case). A section reaches to the next header of any name; a key is the
// first of its name in the section. Writes keep it up to date; erasing builds it again.
struct TIndex {
  std::vector<size_t> Headers;
  std::unordered_map<String, size_t> First;  // lower-case name -> its place in Headers

  explicit TIndex(const TLines& lines) {
    TView name;
    for (size_t i = 0; i < lines.size(); ++i)
      if (SectionName(lines[i], name)) Add(String(name), i);
  }

  void Add(const String& name, size_t line) {
    First.try_emplace(LowerCase(name), Headers.size());
    Headers.push_back(line);
  }

  // The section's header line, or -1; `end` is the line after its last line.
  int Find(const TLines& lines, const String& section, size_t& end) const {
    auto it = First.find(LowerCase(section));
    if (it == First.end()) {
      end = lines.size();
      return -1;
    }
    size_t k = it->second;
    end = k + 1 < Headers.size() ? Headers[k + 1] : lines.size();
    return static_cast<int>(Headers[k]);
  }

  // A line was inserted before line `at`.
  void Inserted(size_t at) {
    for (size_t& h : Headers)
      if (h >= at) ++h;
  }
};

int FindKey(const TLines& lines, int header, size_t end, const String& ident) {
  TView key, v;
  for (size_t i = header + 1; i < end; ++i)
    if (KeyLine(lines[i], key, v) && SameName(key, ident)) return static_cast<int>(i);
  return -1;
}

String ReadStringIn(const TLines& lines, const TIndex& index, const String& section, const String& ident,
                    const String& def) {
  size_t end;
  int header = index.Find(lines, section, end);
  int at = header < 0 ? -1 : FindKey(lines, header, end, ident);
  if (at < 0) return def;
  TView key, value;
  KeyLine(lines[at], key, value);
  return Unquote(value);
}

void WriteStringIn(TLines& lines, TIndex& index, const String& section, const String& ident, const String& value) {
  size_t end;
  int header = index.Find(lines, section, end);
  if (header < 0) {
    index.Add(section, lines.size());
    lines.push_back("[" + section + "]");
    lines.push_back(ident + "=" + value);
  } else if (int at = FindKey(lines, header, end, ident); at >= 0) {
    TView key, old;
    KeyLine(lines[at], key, old);
    lines[at] = String(key) + "=" + value;
  } else {
    // after the section's last non-blank line
    size_t pos = end;
    while (pos > static_cast<size_t>(header) + 1 && Trimmed(lines[pos - 1]).empty()) --pos;
    lines.insert(lines.begin() + pos, ident + "=" + value);
    index.Inserted(pos);
  }
}

// Fills the strings inside one update, whatever the filler raises.
template <class F>
void FillStrings(TStrings* strings, F fill) {
  strings->BeginUpdate();
  try {
    strings->Clear();
    fill();
  } catch (...) {
    strings->EndUpdate();
    throw;
  }
  strings->EndUpdate();
}

void ReadSectionIn(const TLines& lines, const TIndex& index, const String& section, TStrings* strings, bool values) {
  size_t end;
  int header = index.Find(lines, section, end);
  FillStrings(strings, [&] {
    TView key, value;
    if (header >= 0)
      for (size_t i = header + 1; i < end; ++i)
        if (KeyLine(lines[i], key, value)) strings->Add(values ? String(key) + "=" + Unquote(value) : String(key));
  });
}

void ReadSectionsIn(const TLines& lines, const TIndex& index, TStrings* strings) {
  FillStrings(strings, [&] {
    TView name;
    for (size_t h : index.Headers)
      if (SectionName(lines[h], name)) strings->Add(String(name));
  });
}

bool EraseSectionIn(TLines& lines, const TIndex& index, const String& section) {
  size_t end;
  int header = index.Find(lines, section, end);
  if (header < 0) return false;
  lines.erase(lines.begin() + header, lines.begin() + end);
  return true;
}

bool DeleteKeyIn(TLines& lines, const TIndex& index, const String& section, const String& ident) {
  size_t end;
  int header = index.Find(lines, section, end);
  if (header < 0) return false;
  int at = FindKey(lines, header, end, ident);
  if (at < 0) return false;
  lines.erase(lines.begin() + at);
  return true;
}

}  // namespace inifiles_detail

using namespace inifiles_detail;

Integer TCustomIniFile::ReadInteger(const String& section, const String& ident, Integer def) {
  return StrToIntDef(ReadString(section, ident, String()), def);
}

void TCustomIniFile::WriteInteger(const String& section, const String& ident, Integer value) {
  WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const String& section, const String& ident, bool def) {
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& section, const String& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

bool TCustomIniFile::SectionExists(const String& section) {
  TStringList keys;
  ReadSection(section, &keys);
  return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(const String& section, const String& ident) {
  TStringList keys;
  ReadSection(section, &keys);
  return keys.IndexOf(ident) >= 0;
}

Integer TCustomIniFile::ReadBinaryStream(const String& section, const String& ident, TStream* value) {
  String text = ReadString(section, ident, String());
  std::vector<Byte> bytes;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) break;  // the bytes before a damaged pair are kept
    bytes.push_back(static_cast<Byte>(hi * 16 + lo));
  }
  if (!bytes.empty()) value->Write(bytes.data(), static_cast<Integer>(bytes.size()));
  return static_cast<Integer>(bytes.size());
}

void TCustomIniFile::WriteBinaryStream(const String& section, const String& ident, TStream* value) {
  static const char hex[] = "0123456789ABCDEF";
  String text;
  Byte buf[4096];
  Integer n;
  while ((n = value->Read(buf, sizeof buf)) > 0)
    for (Integer i = 0; i < n; ++i) {
      text.push_back(hex[buf[i] >> 4]);
      text.push_back(hex[buf[i] & 15]);
    }
  WriteString(section, ident, text);
}

TIniFile::TIniFile(const String& fileName) : TCustomIniFile(fileName) {}

TIniFile::~TIniFile() = default;

const TIndex& TIniFile::Index() {
  String text = LoadText(FileName());
  if (!FIndex || text != FIndexedText) {
    FLines = SplitLines(text);
    FIndex = std::make_unique<TIndex>(FLines);
    FIndexedText = std::move(text);
  }
  return *FIndex;
}

String TIniFile::ReadString(const String& section, const String& ident, const String& def) {
  const TIndex& index = Index();
  return ReadStringIn(FLines, index, section, ident, def);
}

void TIniFile::WriteString(const String& section, const String& ident, const String& value) {
  TLines lines = LoadLines(FileName());
  TIndex index(lines);
  WriteStringIn(lines, index, section, ident, value);
  SaveLines(FileName(), lines);
}

void TIniFile::ReadSection(const String& section, TStrings* strings) {
  const TIndex& index = Index();
  ReadSectionIn(FLines, index, section, strings, false);
}

void TIniFile::ReadSections(TStrings* strings) {
  const TIndex& index = Index();
  ReadSectionsIn(FLines, index, strings);
}

void TIniFile::ReadSectionValues(const String& section, TStrings* strings) {
  const TIndex& index = Index();
  ReadSectionIn(FLines, index, section, strings, true);
}

void TIniFile::EraseSection(const String& section) {
  TLines lines = LoadLines(FileName());
  if (EraseSectionIn(lines, TIndex(lines), section)) SaveLines(FileName(), lines);
}

void TIniFile::DeleteKey(const String& section, const String& ident) {
  TLines lines = LoadLines(FileName());
  if (DeleteKeyIn(lines, TIndex(lines), section, ident)) SaveLines(FileName(), lines);
}

TMemIniFile::TMemIniFile(const String& fileName) : TCustomIniFile(fileName) {
  if (!fileName.empty()) FLines = LoadLines(fileName);
}

TMemIniFile::~TMemIniFile() = default;

TIndex& TMemIniFile::Index() {
  if (!FIndex) FIndex = std::make_unique<TIndex>(FLines);
  return *FIndex;
}

String TMemIniFile::ReadString(const String& section, const String& ident, const String& def) {
  return ReadStringIn(FLines, Index(), section, ident, def);
}

void TMemIniFile::WriteString(const String& section, const String& ident, const String& value) {
  WriteStringIn(FLines, Index(), section, ident, value);
}

void TMemIniFile::ReadSection(const String& section, TStrings* strings) {
  ReadSectionIn(FLines, Index(), section, strings, false);
}

void TMemIniFile::ReadSections(TStrings* strings) { ReadSectionsIn(FLines, Index(), strings); }

void TMemIniFile::ReadSectionValues(const String& section, TStrings* strings) {
  ReadSectionIn(FLines, Index(), section, strings, true);
}

void TMemIniFile::EraseSection(const String& section) {
  if (EraseSectionIn(FLines, Index(), section)) FIndex.reset();
}

void TMemIniFile::DeleteKey(const String& section, const String& ident) {
  if (DeleteKeyIn(FLines, Index(), section, ident)) FIndex.reset();
}

void TMemIniFile::Clear() {
  FIndex.reset();
  FLines.clear();
}

void TMemIniFile::UpdateFile() {
  if (!FileName().empty()) SaveLines(FileName(), FLines);
}
