/*
 * Keeps a registry of keys and values in one text file and lays an INI-file interface over it.
 * Load parses the whole file into a map keyed by upper-case full path and Save writes the map
 * back, so a change is a load, an edit and a save. A registry object holds no values, just its
 * root, the open key's path and two flags, from which Resolve builds the path to look up. Reading
 * and writing values needs an open key. The INI class turns a section into a key path and runs
 * these same operations on it.
 */
#include "Registry.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include <unistd.h>

namespace registry_detail {

// The number of an integer stays text until ReadInteger converts it.
struct TRegValue {
  TRegDataType Type = rdString;
  String Text;  // strings as they are, integers in decimal
};

struct TRegKey {
  String Path;  // as first written: "HKEY_CURRENT_USER\Software\..."
  std::vector<std::pair<String, TRegValue>> Values;
};

// Keys by their upper-case path; names are matched without regard to case, as the registry does.
using TStore = std::map<String, TRegKey>;

String& OverrideFileName() {
  static String name;
  return name;
}

String RootName(HKEY root) {
  static const char* const names[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                                      "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};
  // The predefined handles are consecutive, so the offset is the index: HKEY_LOCAL_MACHINE,
  // 0x80000002, gives 2. A smaller handle, null included, wraps to a huge unsigned offset and
  // fails the test below just as a larger one does.
  uintptr_t i = reinterpret_cast<uintptr_t>(root) - 0x80000000u;
  return i < 7 ? names[i] : "HKEY_CURRENT_USER";
}

// Values are one line each: backslashes, CR and LF are escaped.
String Escape(const String& s) {
  // The backslash itself is doubled, so a text that holds a backslash and an n as two characters
  // comes back as those two and not as a line end.
  String r;
  for (char c : s) {
    if (c == '\\') r += "\\\\";
    else if (c == '\n') r += "\\n";
    else if (c == '\r') r += "\\r";
    else r += c;
  }
  return r;
}

String Unescape(const String& s) {
  String r;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      // The character after a backslash is consumed with it, so in \\n the first pair gives a
      // backslash and the n stays a letter.
      char n = s[++i];
      r += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      r += s[i];
    }
  }
  return r;
}

TStore Load() {
  TStore store;
  FILE* f = std::fopen(RegistryFileName().c_str(), "rb");
  // A file that is not there yet reads as an empty store.
  if (!f) return store;
  String text;
  char buf[8192];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  // The key that the value lines below belong to; std::map keeps the pointer valid while more keys
  // are added. Value lines before the first header are skipped.
  TRegKey* key = nullptr;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find('\n', i);
    if (end == String::npos) end = text.size();
    String line = text.substr(i, end - i);
    i = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line[0] == '[' && line.back() == ']') {
      String path = line.substr(1, line.size() - 2);
      key = &store[UpperCase(path)];
      key->Path = path;
    } else if (key && line.size() > 2) {
      // name=s:text or name=i:number; the name itself has "=" escaped as "\e"
      size_t eq = line.find('=');
      // Behind the name come the equals sign, a type letter and a colon, then the text, which may
      // be empty. In Width=i:640 eq is 5, the type letter is at 6 and the text starts at 8.
      if (eq == String::npos || line.size() < eq + 3) continue;
      TRegValue v;
      v.Type = line[eq + 1] == 'i' ? rdInteger : rdString;
      v.Text = Unescape(line.substr(eq + 3));
      String name = StringReplace(line.substr(0, eq), "\\e", "=", TReplaceFlags{rfReplaceAll});
      key->Values.emplace_back(Unescape(name), v);
    }
  }
  return store;
}

void Save(const TStore& store) {
  String file = RegistryFileName();
  String dir = ExtractFileDir(file);
  if (!dir.empty() && !DirectoryExists(dir)) ForceDirectories(dir);
  String text;
  for (const auto& [upper, key] : store) {
    text += "[" + key.Path + "]\n";
    for (const auto& [name, v] : key.Values)
      text += StringReplace(Escape(name), "=", "\\e", TReplaceFlags{rfReplaceAll}) + "=" +
              (v.Type == rdInteger ? "i:" : "s:") + Escape(v.Text) + "\n";
  }
  // Written aside and renamed over the old file, so a reader never sees half a file and a write
  // that fails (a full disk) leaves every setting as it was.
  String aside = file + ".new" + IntToStr(static_cast<Integer>(::getpid()));
  FILE* f = std::fopen(aside.c_str(), "wb");
  bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Buffered bytes may be written only at the close, so its failure counts as a failed write.
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok || std::rename(aside.c_str(), file.c_str()) != 0) {
    std::remove(aside.c_str());
    throw ERegistryException("Failed to set data for '" + file + "'");
  }
}

// The pointer leads into key.Values and holds until that vector changes; null means there is no
// such value.
TRegValue* FindValue(TRegKey& key, const String& name) {
  for (auto& [n, v] : key.Values)
    if (SameText(n, name)) return &v;
  return nullptr;
}

// Drops empty segments and surrounding delimiters: "a\\b\" gives "a\b".
String Normalize(const String& path) {
  String r, seg;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') {
      if (!seg.empty()) r += (r.empty() ? "" : "\\") + seg;
      seg.clear();
    } else {
      seg += path[i];
    }
  }
  return r;
}

}  // namespace registry_detail

using namespace registry_detail;

String RegistryFileName() {
  if (!OverrideFileName().empty()) return OverrideFileName();
  // A variable that is set but empty counts as not set.
  if (const char* e = std::getenv("VC_REGISTRY_FILE"); e && *e) return e;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  String base = xdg && *xdg ? String(xdg) : String(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") + "/.config";
  return base + "/videoconverter/registry";
}

void SetRegistryFileName(const String& FileName) { OverrideFileName() = FileName; }

void TRegistry::SetRootKey(HKEY Value) {
  // The current path belongs to the old root, so it is dropped before the root changes.
  CloseKey();
  FRootKey = Value;
}

String TRegistry::Resolve(const String& Key) const {
  // With Software\App open, \Fonts gives Fonts and Fonts gives Software\App\Fonts. An empty key
  // gives the open key itself, which is how the value methods find it.
  String rel = !Key.empty() && Key[0] == '\\' ? Normalize(Key) : Normalize(FCurrentPath + "\\" + Key);
  return rel.empty() ? RootName(FRootKey) : RootName(FRootKey) + "\\" + rel;
}

bool TRegistry::OpenKey(const String& Key, bool CanCreate) {
  String full = Resolve(Key);
  TStore store = Load();
  if (!store.count(UpperCase(full))) {
    // A failed open changes no state, so a key opened before stays open.
    if (!CanCreate) return false;
    // every parent exists as a key too
    for (size_t i = 0; i <= full.size(); ++i) {
      // Each prefix that ends at a delimiter, then the whole path, becomes a key:
      // HKEY_CURRENT_USER\A\B adds HKEY_CURRENT_USER, HKEY_CURRENT_USER\A and the full path. A key
      // that exists has a Path already and keeps its spelling.
      if (i < full.size() && full[i] != '\\') continue;
      String path = full.substr(0, i);
      TRegKey& k = store[UpperCase(path)];
      if (k.Path.empty()) k.Path = path;
    }
    Save(store);
  }
  // The root name is left out, since Resolve adds it again from FRootKey.
  size_t slash = full.find('\\');
  FCurrentPath = slash == String::npos ? String() : full.substr(slash + 1);
  FOpen = true;
  FReadOnly = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const String& Key) {
  if (!OpenKey(Key, false)) return false;
  FReadOnly = true;
  return true;
}

void TRegistry::CloseKey() {
  FCurrentPath.clear();
  FOpen = false;
  FReadOnly = false;
}

bool TRegistry::KeyExists(const String& Key) { return Load().count(UpperCase(Resolve(Key))) != 0; }

bool TRegistry::CreateKey(const String& Key) {
  // A second object with the same root and path does the work, so the key open here stays the
  // current one. The result is true also for a key that was there before.
  TRegistry r;
  r.FRootKey = FRootKey;
  r.FCurrentPath = FCurrentPath;
  return r.OpenKey(Key, true);
}

bool TRegistry::DeleteKey(const String& Key) {
  String full = UpperCase(Resolve(Key));
  TStore store = Load();
  bool found = false;
  for (auto it = store.begin(); it != store.end();) {
    // The delimiter in the prefix keeps siblings apart: deleting A\B takes A\B\C too but leaves
    // A\BC.
    if (it->first == full || it->first.rfind(full + "\\", 0) == 0) {
      it = store.erase(it);
      found = true;
    } else {
      ++it;
    }
  }
  if (found) Save(store);
  return found;
}

void TRegistry::GetKeyNames(TStrings* Strings) {
  Strings->Clear();
  // While no key is open this is the root itself. A direct child has the prefix and no further
  // delimiter: under A, A\B is listed and A\B\C is not.
  String full = Resolve("");
  String prefix = UpperCase(full) + "\\";
  for (const auto& [upper, key] : Load())
    if (upper.rfind(prefix, 0) == 0 && upper.find('\\', prefix.size()) == String::npos)
      Strings->Add(key.Path.substr(prefix.size()));
}

bool TRegistry::ValueExists(const String& Name) { return GetDataType(Name) != rdUnknown; }

TRegDataType TRegistry::GetDataType(const String& Name) {
  // rdUnknown covers three cases: no open key, a key deleted meanwhile, and no such value.
  if (!FOpen) return rdUnknown;
  TStore store = Load();
  auto it = store.find(UpperCase(Resolve("")));
  if (it == store.end()) return rdUnknown;
  TRegValue* v = FindValue(it->second, Name);
  return v ? v->Type : rdUnknown;
}

void TRegistry::GetValueNames(TStrings* Strings) {
  Strings->Clear();
  if (!FOpen) return;
  TStore store = Load();
  auto it = store.find(UpperCase(Resolve("")));
  if (it == store.end()) return;
  for (const auto& [name, v] : it->second.Values) Strings->Add(name);
}

bool TRegistry::DeleteValue(const String& Name) {
  if (!FOpen) return false;
  TStore store = Load();
  auto it = store.find(UpperCase(Resolve("")));
  if (it == store.end()) return false;
  auto& vals = it->second.Values;
  for (auto v = vals.begin(); v != vals.end(); ++v)
    if (SameText(v->first, Name)) {
      vals.erase(v);
      Save(store);
      return true;
    }
  return false;
}

String TRegistry::ReadString(const String& Name) {
  TRegDataType t = GetDataType(Name);
  if (t == rdUnknown) return String();
  if (t != rdString) throw ERegistryException("Invalid data type for '" + Name + "'");
  TStore store = Load();
  return FindValue(store[UpperCase(Resolve(""))], Name)->Text;
}

Integer TRegistry::ReadInteger(const String& Name) {
  if (GetDataType(Name) != rdInteger) throw ERegistryException("Invalid data type for '" + Name + "'");
  TStore store = Load();
  return StrToIntDef(FindValue(store[UpperCase(Resolve(""))], Name)->Text, 0);
}

void TRegistry::CheckWritable(const String& Name) const {
  if (!FOpen || FReadOnly) throw ERegistryException("Failed to set data for '" + Name + "'");
}

void TRegistry::WriteValue(const String& Name, TRegDataType Type, const String& Text) {
  CheckWritable(Name);
  // The store is read afresh before the change, so what other objects saved since the key was
  // opened is kept.
  TStore store = Load();
  TRegKey& key = store[UpperCase(Resolve(""))];
  // If the key was deleted after it was opened, the lookup above has made it anew without a Path,
  // which Save needs for the header line.
  if (key.Path.empty()) key.Path = Resolve("");
  TRegValue* v = FindValue(key, Name);
  // An existing value is overwritten in place and keeps its position and the spelling of its name.
  if (!v) v = &key.Values.emplace_back(Name, TRegValue{}).second;
  *v = TRegValue{Type, Text};
  Save(store);
}

void TRegistry::WriteString(const String& Name, const String& Value) { WriteValue(Name, rdString, Value); }

void TRegistry::WriteInteger(const String& Name, Integer Value) { WriteValue(Name, rdInteger, IntToStr(Value)); }

// ---------------------------------------------------------------------------------------------

TRegistryIniFile::TRegistryIniFile(const String& FileName) : TCustomIniFile(FileName) {
  FReg.SetRootKey(HKEY_CURRENT_USER);
}

String TRegistryIniFile::SectionKey(const String& section) const {
  // A section that starts at the root names its key by itself, as TRegistry::OpenKey reads it.
  if (!section.empty() && section[0] == '\\') return section;
  // The leading delimiter makes the key absolute, so what FReg had open does not matter. With an
  // empty section the result is the key of the file itself.
  return "\\" + Normalize(FileName()) + "\\" + section;
}

String TRegistryIniFile::ReadString(const String& section, const String& ident, const String& def) {
  // Opening read-only creates nothing, so asking for a missing section leaves the store unchanged.
  // An integer value is returned as decimal text.
  if (!FReg.OpenKeyReadOnly(SectionKey(section))) return def;
  String r = def;
  TRegDataType t = FReg.GetDataType(ident);
  if (t == rdString) r = FReg.ReadString(ident);
  else if (t == rdInteger) r = IntToStr(FReg.ReadInteger(ident));
  FReg.CloseKey();
  return r;
}

void TRegistryIniFile::WriteString(const String& section, const String& ident, const String& value) {
  if (FReg.OpenKey(SectionKey(section), true)) {
    FReg.WriteString(ident, value);
    FReg.CloseKey();
  }
}

Integer TRegistryIniFile::ReadInteger(const String& section, const String& ident, Integer def) {
  if (!FReg.OpenKeyReadOnly(SectionKey(section))) return def;
  Integer r = def;
  TRegDataType t = FReg.GetDataType(ident);
  if (t == rdInteger) r = FReg.ReadInteger(ident);
  else if (t == rdString) r = StrToIntDef(FReg.ReadString(ident), def);
  FReg.CloseKey();
  return r;
}

void TRegistryIniFile::WriteInteger(const String& section, const String& ident, Integer value) {
  if (FReg.OpenKey(SectionKey(section), true)) {
    FReg.WriteInteger(ident, value);
    FReg.CloseKey();
  }
}

void TRegistryIniFile::ReadSection(const String& section, TStrings* strings) {
  strings->Clear();
  if (!FReg.OpenKeyReadOnly(SectionKey(section))) return;
  FReg.GetValueNames(strings);
  FReg.CloseKey();
}

void TRegistryIniFile::ReadSections(TStrings* strings) {
  strings->Clear();
  if (!FReg.OpenKeyReadOnly("\\" + Normalize(FileName()))) return;
  FReg.GetKeyNames(strings);
  FReg.CloseKey();
}

void TRegistryIniFile::ReadSectionValues(const String& section, TStrings* strings) {
  TStringList names;
  // ReadSection and ReadString each open and close FReg, so the names are gathered in full before
  // the values are read.
  ReadSection(section, &names);
  strings->Clear();
  for (Integer i = 0; i < names.Count(); ++i)
    strings->Add(names.Strings(i) + "=" + ReadString(section, names.Strings(i), String()));
}

void TRegistryIniFile::EraseSection(const String& section) { FReg.DeleteKey(SectionKey(section)); }

void TRegistryIniFile::DeleteKey(const String& section, const String& ident) {
  // Opened without creating, so deleting from a missing section adds no key.
  if (FReg.OpenKey(SectionKey(section), false)) {
    FReg.DeleteValue(ident);
    FReg.CloseKey();
  }
}

bool TRegistryIniFile::ValueExists(const String& section, const String& ident) {
  if (!FReg.OpenKeyReadOnly(SectionKey(section))) return false;
  bool r = FReg.ValueExists(ident);
  FReg.CloseKey();
  return r;
}
