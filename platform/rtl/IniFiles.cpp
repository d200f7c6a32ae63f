#include "IniFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace inifiles_detail {

using TView = std::string_view;

// The file's bytes into `text`; empty when the file cannot be opened (or is no file: a pipe is not
// waited for).
void LoadText(const String& fileName, String& text) {
  text.clear();
  const THandle f = FileOpen(fileName, fmOpenRead);
  if (f == INVALID_HANDLE_VALUE) return;
  struct stat sb {};
  const size_t size = ::fstat(f, &sb) == 0 && sb.st_size > 0 ? size_t(sb.st_size) : 0;
  text.resize(size + 1);  // a byte more finds a file that grew meanwhile
  size_t done = 0;
  for (;;) {
    if (done == text.size()) text.resize(text.size() * 2 + 8192);
    const Integer n = FileRead(f, text.data() + done, Integer(std::min<size_t>(text.size() - done, 1u << 30)));
    if (n <= 0) break;
    done += size_t(n);
  }
  text.resize(done);
  FileClose(f);
}

// Whether the file holds exactly `text` (an unreadable one holds nothing): read piece by piece and
// compared as it comes, so that an unchanged file costs no copy of it.
bool FileHolds(const String& fileName, const String& text) {
  const THandle f = FileOpen(fileName, fmOpenRead);
  if (f == INVALID_HANDLE_VALUE) return text.empty();
  char buffer[65536];
  size_t done = 0;
  bool same = true;
  for (;;) {
    const Integer n = FileRead(f, buffer, sizeof buffer);
    if (n <= 0) break;
    if (size_t(n) > text.size() - done || std::memcmp(buffer, text.data() + done, size_t(n)) != 0) {
      same = false;
      break;
    }
    done += size_t(n);
  }
  FileClose(f);
  return same && done == text.size();
}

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
void SaveText(const String& fileName, const String& text) {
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

// Section and key names hashed and compared without regard to case.
struct TNoCase {
  size_t operator()(TView v) const {
    size_t h = 14695981039346656037ull;
    for (char c : v) h = (h ^ static_cast<unsigned char>(Lower(c))) * 1099511628211ull;
    return h ^ (h >> 29);
  }
  bool operator()(TView a, TView b) const { return SameName(a, b); }
};
using TNameMap = std::unordered_map<TView, size_t, TNoCase, TNoCase>;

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

// A file as stat describes it. A file that looks the same as before holds the same bytes, when
// the look was taken well after its last change: a change within the same tick of the file
// system's clock, and of the same size, would not show.
struct TFileStamp {
  bool Trusted = false;
  dev_t Dev = 0;
  ino_t Ino = 0;
  off_t Size = 0;
  timespec Modified{}, Changed{};

  static TFileStamp Of(const struct stat& sb) {
    TFileStamp s;
    s.Dev = sb.st_dev, s.Ino = sb.st_ino, s.Size = sb.st_size, s.Modified = sb.st_mtim, s.Changed = sb.st_ctim;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const time_t last = std::max(sb.st_mtim.tv_sec, sb.st_ctim.tv_sec);
    s.Trusted = S_ISREG(sb.st_mode) && now.tv_sec - last > 3;  // past any file system's tick
    return s;
  }
  bool Same(const struct stat& sb) const {
    return Dev == sb.st_dev && Ino == sb.st_ino && Size == sb.st_size && Modified.tv_sec == sb.st_mtim.tv_sec &&
           Modified.tv_nsec == sb.st_mtim.tv_nsec && Changed.tv_sec == sb.st_ctim.tv_sec &&
           Changed.tv_nsec == sb.st_ctim.tv_nsec;
  }
};

// How often c occurs in the text.
size_t Count(const String& text, char c) {
  size_t count = 0;
  const char* p = text.data();
  const char* end = p + text.size();
  while ((p = static_cast<const char*>(std::memchr(p, c, size_t(end - p))))) ++count, ++p;
  return count;
}

// Where the line from `start` on ends: at the first CR or LF, or at the end of the text.
size_t LineEnd(const String& text, size_t start) {
  const char* from = text.data() + start;
  const size_t rest = text.size() - start;
  const char* lf = static_cast<const char*>(std::memchr(from, '\n', rest));
  const size_t length = lf ? size_t(lf - from) : rest;
  const char* cr = static_cast<const char*>(std::memchr(from, '\r', length));
  return start + (cr ? size_t(cr - from) : length);
}

// A deleted line stays in its section's list, without text, until the lines are laid out again.
bool Gone(TView line) { return line.data() == nullptr; }

constexpr size_t kNone = size_t(-1);
constexpr uint32_t kNoSection = uint32_t(-1);
// Sections of fewer lines are looked through for a key; larger ones get a table of their keys.
constexpr size_t kKeyTableFrom = 16;

// A section: its header line and the lines up to the next header of any name. The lines before
// the first header make the first section, which has no header and so no name. Its lines are a
// stretch of the list of all lines, until a line is put in among them: then it has a list of its
// own.
struct TSection {
  TView Line;  // the header as written
  TView Name;  // inside the brackets, without blanks
  size_t Hash = 0;  // of the name
  uint32_t Begin = 0, End = 0;
  uint32_t NextSame = kNoSection;  // the next section of the same name
  uint32_t LastSame = kNoSection;  // of the first section of a name: the last one
  bool Header = false;
  bool Erased = false;
  bool Repeated = false;  // a key stands on more than one of its lines (known with Keys)
  std::unique_ptr<std::vector<TView>> Own;
  std::unique_ptr<TNameMap> Keys;  // where each key's first line is, made at the first lookup
};

// The sections by name in a flat table of their places: no allocation for each name, and the
// names stay in their sections, so the table outlives the lines being laid out anew.
class TSectionTable {
public:
  // Empty, with room for `count` sections.
  void Clear(size_t count) {
    size_t size = 16;
    while (size < 2 * count + 2) size *= 2;
    FSlots.assign(size, 0);
    FCount = 0;
  }
  size_t Find(const std::vector<TSection>& sections, TView name) const {
    const size_t mask = FSlots.size() - 1;
    for (size_t i = TNoCase()(name) & mask;; i = (i + 1) & mask) {
      const size_t at = FSlots[i];
      if (at == 0) return kNone;
      if (SameName(sections[at - 1].Name, name)) return at - 1;
    }
  }
  // Enters the section unless one of its name is there: the place of the one found under its name.
  size_t Add(const std::vector<TSection>& sections, size_t index) {
    if ((FCount + 1) * 2 > FSlots.size()) Grow(sections);
    const TSection& s = sections[index];
    const size_t mask = FSlots.size() - 1;
    for (size_t i = s.Hash & mask;; i = (i + 1) & mask) {
      const size_t at = FSlots[i];
      if (at == 0) {
        FSlots[i] = uint32_t(index + 1);
        ++FCount;
        return index;
      }
      if (SameName(sections[at - 1].Name, s.Name)) return at - 1;
    }
  }
  // The section at `index` is no longer found: `next` (of the same name, or none) is instead.
  void Replace(const std::vector<TSection>& sections, size_t index, uint32_t next) {
    const size_t mask = FSlots.size() - 1;
    size_t i = sections[index].Hash & mask;
    while (FSlots[i] != index + 1) i = (i + 1) & mask;
    if (next != kNoSection) {
      FSlots[i] = next + 1;
      return;
    }
    // Later entries of the run move back into the gap, so every search still reaches them.
    FSlots[i] = 0;
    --FCount;
    for (size_t j = (i + 1) & mask; FSlots[j] != 0; j = (j + 1) & mask) {
      const size_t home = sections[FSlots[j] - 1].Hash & mask;
      if (((j - home) & mask) >= ((j - i) & mask)) {
        FSlots[i] = FSlots[j];
        FSlots[j] = 0;
        i = j;
      }
    }
  }

private:
  void Grow(const std::vector<TSection>& sections) {
    std::vector<uint32_t> old;
    old.swap(FSlots);
    FSlots.assign(old.size() * 2, 0);
    const size_t mask = FSlots.size() - 1;
    for (uint32_t at : old) {
      if (at == 0) continue;
      size_t i = sections[at - 1].Hash & mask;
      while (FSlots[i] != 0) i = (i + 1) & mask;
      FSlots[i] = at;
    }
  }

  std::vector<uint32_t> FSlots = std::vector<uint32_t>(16, 0);  // place + 1; 0 is free
  size_t FCount = 0;
};

// The lines of a settings text as views into the text (or into lines written since), so that
// taking a file apart copies no line, and lookups by name go through no lines. A key is the first
// of its name in the first section of its name. Writes change the lines only; Compose lays them
// out as a text again.
class TIniLines {
public:
  TIniLines() { Parse(std::make_unique<String>()); }

  // What the file looked like when its bytes were last found to be the text.
  TFileStamp Stamp;

  // The text parsed, or last composed; what the file holds when no change came since.
  const String& Text() const { return *FText; }

  void Parse(std::unique_ptr<String> text) {
    FText = std::move(text);
    FSpare.reset();
    FAdded.clear();
    FSections.clear();
    FLines.clear();
    const String& t = *FText;
    const size_t n = t.size();
    FLines.reserve(Count(t, '\n') + 1);
    FSections.reserve(Count(t, '[') + 1);  // no header without one
    FSections.emplace_back();
    size_t i = 0;
    while (i < n) {
      const size_t start = i;
      i = LineEnd(t, start);
      const TView line(t.data() + start, i - start);
      TView name;
      if (SectionName(line, name)) {
        FSections.back().End = uint32_t(FLines.size());
        TSection& s = FSections.emplace_back();
        s.Header = true;
        s.Line = line;
        s.Name = name;
        s.Hash = TNoCase()(name);
        s.Begin = uint32_t(FLines.size());
      } else {
        FLines.push_back(line);
      }
      if (i < n && t[i] == '\r') ++i;
      if (i < n && t[i] == '\n') ++i;
    }
    FSections.back().End = uint32_t(FLines.size());
    Link();
  }

  void Clear() { Parse(std::make_unique<String>()); }

  String Read(const String& section, const String& ident, const String& def) {
    TSection* s = Find(section);
    const size_t at = s ? FindKey(*s, ident) : kNone;
    if (at == kNone) return def;
    TView key, value;
    KeyLine(LinesOf(*s)[at], key, value);
    return Unquote(value);
  }

  // False when the file would stay as it is: the key already has that value, written so.
  bool Write(const String& section, const String& ident, const String& value) {
    TSection* s = Find(section);
    if (!s) {
      TSection added;
      added.Header = true;
      added.Line = Keep("[" + section + "]");
      SectionName(added.Line, added.Name);
      added.Hash = TNoCase()(added.Name);
      added.Own = std::make_unique<std::vector<TView>>(1, Keep(ident + "=" + value));
      FSections.push_back(std::move(added));
      Enter(FSections.size() - 1);
      return true;
    }
    if (const size_t at = FindKey(*s, ident); at != kNone) {
      TView& line = LinesOf(*s)[at];
      TView key, old;
      KeyLine(line, key, old);
      String written = String(key) + "=" + value;
      if (line == written) return false;
      line = Keep(std::move(written));
      return true;
    }
    if (!s->Own) {
      const std::span<TView> lines = LinesOf(*s);
      s->Own = std::make_unique<std::vector<TView>>(lines.begin(), lines.end());
    }
    std::vector<TView>& lines = *s->Own;
    // after the section's last non-blank line: only blank lines move, and no key stands there
    size_t pos = lines.size();
    while (pos > 0 && (Gone(lines[pos - 1]) || Trimmed(lines[pos - 1]).empty())) --pos;
    const TView line = Keep(ident + "=" + value);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(pos), line);
    TView key, v;
    if (s->Keys && KeyLine(line, key, v)) s->Keys->try_emplace(key, pos);
    return true;
  }

  // Each key of the section with its value, in their order.
  template <class F>
  void EachKey(const String& section, F take) {
    TSection* s = Find(section);
    if (!s) return;
    TView key, value;
    for (TView line : LinesOf(*s))
      if (!Gone(line) && KeyLine(line, key, value)) take(key, value);
  }

  template <class F>
  void EachSection(F take) const {
    for (const TSection& s : FSections)
      if (s.Header && !s.Erased) take(s.Name);
  }

  bool Erase(const String& section) {
    const size_t index = FTable.Find(FSections, section);
    if (index == kNone) return false;
    TSection& s = FSections[index];
    s.Erased = true;
    s.Own.reset();
    s.Keys.reset();
    // the next section of the name is the one found from now on
    if (s.NextSame != kNoSection) FSections[s.NextSame].LastSame = s.LastSame;
    FTable.Replace(FSections, index, s.NextSame);
    ++FErased;
    return true;
  }

  bool DeleteKey(const String& section, const String& ident) {
    TSection* s = Find(section);
    const size_t at = s ? FindKey(*s, ident) : kNone;
    if (at == kNone) return false;
    LinesOf(*s)[at] = TView();
    if (s->Keys && s->Repeated)
      s->Keys.reset();  // a later line of the same key comes forward
    else if (s->Keys)
      s->Keys->erase(TView(ident));
    return true;
  }

  // Lays the lines out as the file holds them, each ended by CR LF; the lines then look into the
  // new text, all in one list again.
  void Compose() {
    size_t size = 0, count = 0;
    for (TSection& s : FSections) {
      if (s.Erased) continue;
      if (s.Header) size += s.Line.size() + 2;
      for (TView line : LinesOf(s))
        if (!Gone(line)) size += line.size() + 2, ++count;
    }
    // The text before the last layout is no longer looked into: its room takes the new one.
    std::unique_ptr<String> text = FSpare ? std::move(FSpare) : std::make_unique<String>();
    text->clear();
    text->reserve(size);  // no reallocation: the views taken below stay valid
    auto append = [&text](TView line) {
      const size_t at = text->size();
      text->append(line).append("\r\n");
      return TView(text->data() + at, line.size());
    };
    std::vector<TView> lines;
    lines.swap(FSpareLines);
    lines.clear();
    lines.reserve(count);
    for (TSection& s : FSections) {
      if (s.Erased) continue;
      if (s.Header) {
        const size_t nameAt = size_t(s.Name.data() - s.Line.data());
        s.Line = append(s.Line);
        s.Name = s.Line.substr(nameAt, s.Name.size());
      }
      const uint32_t begin = uint32_t(lines.size());
      for (TView line : LinesOf(s))
        if (!Gone(line)) lines.push_back(append(line));
      s.Begin = begin;
      s.End = uint32_t(lines.size());
      s.Own.reset();
      s.Keys.reset();
    }
    FSpare = std::move(FText);
    FText = std::move(text);
    FSpareLines.swap(FLines);
    FLines.swap(lines);
    FAdded.clear();
    if (FErased > 0) {
      FSections.erase(std::remove_if(FSections.begin(), FSections.end(), [](const TSection& s) { return s.Erased; }),
                      FSections.end());
      Link();
    }
  }

private:
  // Enters every section into the table, each one after the first of its name linked to the
  // ones before it.
  void Link() {
    FTable.Clear(FSections.size());
    FErased = 0;
    for (size_t i = 0; i < FSections.size(); ++i) {
      FSections[i].NextSame = FSections[i].LastSame = kNoSection;
      if (FSections[i].Header) Enter(i);
    }
  }

  void Enter(size_t index) {
    const size_t first = FTable.Add(FSections, index);
    if (first == index) {
      FSections[index].LastSame = uint32_t(index);
    } else {
      FSections[FSections[first].LastSame].NextSame = uint32_t(index);
      FSections[first].LastSame = uint32_t(index);
    }
  }

  std::span<TView> LinesOf(TSection& s) {
    if (s.Own) return std::span<TView>(*s.Own);
    return std::span<TView>(FLines.data() + s.Begin, s.End - s.Begin);
  }

  TSection* Find(const String& section) {
    const size_t index = FTable.Find(FSections, section);
    return index == kNone ? nullptr : &FSections[index];
  }

  size_t FindKey(TSection& s, const String& ident) {
    const std::span<TView> lines = LinesOf(s);
    TView key, value;
    if (!s.Keys && lines.size() < kKeyTableFrom) {
      for (size_t i = 0; i < lines.size(); ++i)
        if (!Gone(lines[i]) && KeyLine(lines[i], key, value) && SameName(key, ident)) return i;
      return kNone;
    }
    if (!s.Keys) {
      s.Keys = std::make_unique<TNameMap>();
      s.Repeated = false;
      for (size_t i = 0; i < lines.size(); ++i)
        if (!Gone(lines[i]) && KeyLine(lines[i], key, value)) s.Repeated |= !s.Keys->try_emplace(key, i).second;
    }
    const auto it = s.Keys->find(ident);
    return it == s.Keys->end() ? kNone : it->second;
  }

  // A line written since the text was parsed, kept where views into it stay valid.
  TView Keep(String line) {
    FAdded.push_back(std::move(line));
    return FAdded.back();
  }

  std::unique_ptr<String> FText;
  std::unique_ptr<String> FSpare;  // a text no line looks into, kept for its room
  std::deque<String> FAdded;
  std::vector<TView> FLines;       // every line but the headers, section after section
  std::vector<TView> FSpareLines;  // kept for its room
  std::vector<TSection> FSections;
  TSectionTable FTable;
  size_t FErased = 0;  // sections erased since the last layout
};

// Fills the strings inside one update, whatever the filler raises.
void FillStrings(TStrings* strings, const std::vector<String>& items) {
  strings->BeginUpdate();
  try {
    strings->Clear();
    for (const String& item : items) strings->Add(item);
  } catch (...) {
    strings->EndUpdate();
    throw;
  }
  strings->EndUpdate();
}

std::vector<String> SectionItems(TIniLines& lines, const String& section, bool values) {
  std::vector<String> items;
  lines.EachKey(section, [&](TView key, TView value) {
    items.push_back(values ? String(key) + "=" + Unquote(value) : String(key));
  });
  return items;
}

std::vector<String> SectionNames(const TIniLines& lines) {
  std::vector<String> names;
  lines.EachSection([&](TView name) { names.emplace_back(name); });
  return names;
}

// The lines of a file shared by every TIniFile on it, and kept for the file used last: objects
// made for a single call each do not take the file apart again. The file is looked at before
// every use all the same.
struct TSharedFile {
  std::mutex Lock;
  TIniLines Lines;
};

std::shared_ptr<TSharedFile> ShareFile(const String& fileName) {
  static std::mutex lock;
  static std::unordered_map<String, std::weak_ptr<TSharedFile>> files;
  static std::shared_ptr<TSharedFile> last;
  std::lock_guard<std::mutex> guard(lock);
  std::shared_ptr<TSharedFile> shared = files[fileName].lock();
  if (!shared) {
    for (auto it = files.begin(); it != files.end();) it = it->second.expired() ? files.erase(it) : std::next(it);
    shared = std::make_shared<TSharedFile>();
    files[fileName] = shared;
  }
  last = shared;
  return shared;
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

TIniFile::TIniFile(const String& fileName) : TCustomIniFile(fileName), FFile(ShareFile(fileName)) {}

TIniFile::~TIniFile() = default;

TIniLines& TIniFile::Current() {
  TIniLines& lines = FFile->Lines;
  struct stat sb {};
  const bool there = ::stat(FileName().c_str(), &sb) == 0;
  if (there && lines.Stamp.Trusted && lines.Stamp.Same(sb)) return lines;
  // The look comes before the reading: a change while the file is read shows the next time.
  const TFileStamp stamp = there ? TFileStamp::Of(sb) : TFileStamp{};
  if (!FileHolds(FileName(), lines.Text())) {
    auto text = std::make_unique<String>();
    LoadText(FileName(), *text);
    lines.Parse(std::move(text));
  }
  lines.Stamp = stamp;
  return lines;
}

void TIniFile::Save() {
  TIniLines& lines = FFile->Lines;
  lines.Compose();
  lines.Stamp = TFileStamp{};  // whether the write went through, the next look reads the file
  SaveText(FileName(), lines.Text());
}

String TIniFile::ReadString(const String& section, const String& ident, const String& def) {
  std::lock_guard<std::mutex> guard(FFile->Lock);
  return Current().Read(section, ident, def);
}

void TIniFile::WriteString(const String& section, const String& ident, const String& value) {
  // A line break would end the line early and put the rest into the file as lines of their own,
  // read back as other keys or sections (a folder name may hold one): such a write is not done.
  const auto breaksLine = [](const String& text) { return text.find_first_of("\r\n") != String::npos; };
  if (breaksLine(section) || breaksLine(ident) || breaksLine(value)) return;
  std::lock_guard<std::mutex> guard(FFile->Lock);
  if (Current().Write(section, ident, value)) Save();
}

void TIniFile::ReadSection(const String& section, TStrings* strings) {
  std::unique_lock<std::mutex> guard(FFile->Lock);
  const std::vector<String> keys = SectionItems(Current(), section, false);
  guard.unlock();
  FillStrings(strings, keys);
}

void TIniFile::ReadSections(TStrings* strings) {
  std::unique_lock<std::mutex> guard(FFile->Lock);
  const std::vector<String> names = SectionNames(Current());
  guard.unlock();
  FillStrings(strings, names);
}

void TIniFile::ReadSectionValues(const String& section, TStrings* strings) {
  std::unique_lock<std::mutex> guard(FFile->Lock);
  const std::vector<String> values = SectionItems(Current(), section, true);
  guard.unlock();
  FillStrings(strings, values);
}

void TIniFile::EraseSection(const String& section) {
  std::lock_guard<std::mutex> guard(FFile->Lock);
  if (Current().Erase(section)) Save();
}

void TIniFile::DeleteKey(const String& section, const String& ident) {
  std::lock_guard<std::mutex> guard(FFile->Lock);
  if (Current().DeleteKey(section, ident)) Save();
}

TMemIniFile::TMemIniFile(const String& fileName) : TCustomIniFile(fileName), FLines(std::make_unique<TIniLines>()) {
  if (fileName.empty()) return;
  auto text = std::make_unique<String>();
  LoadText(fileName, *text);
  FLines->Parse(std::move(text));
}

TMemIniFile::~TMemIniFile() = default;

String TMemIniFile::ReadString(const String& section, const String& ident, const String& def) {
  return FLines->Read(section, ident, def);
}

void TMemIniFile::WriteString(const String& section, const String& ident, const String& value) {
  FLines->Write(section, ident, value);
}

void TMemIniFile::ReadSection(const String& section, TStrings* strings) {
  FillStrings(strings, SectionItems(*FLines, section, false));
}

void TMemIniFile::ReadSections(TStrings* strings) { FillStrings(strings, SectionNames(*FLines)); }

void TMemIniFile::ReadSectionValues(const String& section, TStrings* strings) {
  FillStrings(strings, SectionItems(*FLines, section, true));
}

void TMemIniFile::EraseSection(const String& section) { FLines->Erase(section); }

void TMemIniFile::DeleteKey(const String& section, const String& ident) { FLines->DeleteKey(section, ident); }

void TMemIniFile::Clear() { FLines->Clear(); }

void TMemIniFile::UpdateFile() {
  if (FileName().empty()) return;
  FLines->Compose();
  SaveText(FileName(), FLines->Text());
}
