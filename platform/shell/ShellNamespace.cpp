// The namespace: lists, the desktop and its folders, names, attributes, parsing and special folders.
#include "ShellInternal.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace shellns {

// Walks the packed form that MakeList writes: a two-byte count that includes itself, one tag byte,
// then the name bytes, one item after another. A null list and an empty list both give no items,
// so both mean the folder itself.
TItems ItemsOf(LPCITEMIDLIST pidl) {
  TItems out;
  if (!pidl) return out;
  auto* p = reinterpret_cast<const BYTE*>(pidl);
  for (;;) {
    USHORT cb;
    // The count is copied out because names of odd length leave the following item at an odd
    // address, where reading a USHORT directly is not allowed on every platform.
    std::memcpy(&cb, p, 2);
    // A real item takes at least three bytes, two of count and one of tag, so a smaller count ends
    // the list. Without this stop cb - 3 would wrap around and the walk could stand still.
    if (cb < 3) break;
    TItem it;
    it.Tag = p[2];
    it.Name.assign(reinterpret_cast<const char*>(p + 3), cb - 3);
    out.push_back(std::move(it));
    p += cb;
  }
  return out;
}

// Packs items into one block from CoTaskMemAlloc, which the receiver gives back with
// CoTaskMemFree. For one entry named "ab" the item takes 3 + 2 = 5 bytes and the end mark 2, so
// the block is 7 bytes long. No items give just the end mark, which is the list of the desktop.
LPITEMIDLIST MakeList(const TItems& items) {
  size_t size = 2;
  for (auto& it : items) size += 3 + it.Name.size();
  auto* p = static_cast<BYTE*>(CoTaskMemAlloc(size));
  BYTE* q = p;
  for (auto& it : items) {
    USHORT cb = static_cast<USHORT>(3 + it.Name.size());
    std::memcpy(q, &cb, 2);
    q[2] = it.Tag;
    std::memcpy(q + 3, it.Name.data(), it.Name.size());
    q += cb;
  }
  // The zero count is the end mark that ItemsOf looks for; the starting size of 2 reserves its
  // room.
  q[0] = q[1] = 0;
  return reinterpret_cast<LPITEMIDLIST>(p);
}

// An empty dir adds no slash, so the name comes back unchanged, and "/" does not turn into
// "//name".
std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Drops "." parts, doubled and trailing "/" ("/" stays), and resolves ".." lexically.
std::string NormalPath(const std::string& path) {
  // The result is always absolute: "/a/./b/../c/" gives "/a/c", while "../x" gives "/x" and ""
  // gives "/". The disk is not consulted, so a ".." after a symbolic link drops the link's name
  // and does not go to the parent of its target.
  std::vector<std::string> parts;
  std::stringstream ss(path);
  std::string part;
  while (std::getline(ss, part, '/')) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (auto& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

// Runs the items through a small state machine: the desktop leads to Computer or into the file
// system, Computer leads into the file system, and from there only entries may follow. Computer, a
// volume "/media/usb" and an entry "a" give "/media/usb/a". Nothing is looked up on disk for the
// items, so a result does not mean that the path exists; nullopt means the items cannot follow
// each other this way.
std::optional<TLocation> Locate(const TItems& abs) {
  TLocation loc;
  // the desktop's own folder (read from the user's folders file) only when the list needs it
  if (abs.empty() || abs[0].Tag == kTagEntry) loc.Path = ShellDesktopPath();
  for (size_t i = 0; i < abs.size(); ++i) {
    const TItem& it = abs[i];
    switch (loc.Kind) {
      case TLocation::Desktop:
        if (it.Tag == kTagHome) {
          loc.Kind = TLocation::FileSystem;
          loc.Path = ShellHomePath();
        } else if (it.Tag == kTagComputer) {
          loc.Kind = TLocation::Computer;
          loc.Path.clear();
        } else if (it.Tag == kTagEntry && !loc.Path.empty()) {
          loc.Kind = TLocation::FileSystem;
          loc.Path = JoinPath(loc.Path, it.Name);
        } else {
          // This also catches an entry on the desktop when the user has no desktop folder to hold
          // it.
          return std::nullopt;
        }
        break;
      case TLocation::Computer:
        if (it.Tag == kTagRoot)
          loc.Path = "/";
        else if (it.Tag == kTagVolume && !it.Name.empty() && it.Name[0] == '/')
          loc.Path = it.Name;
        else
          return std::nullopt;
        loc.Kind = TLocation::FileSystem;
        break;
      case TLocation::FileSystem:
        // An entry is exactly one path component. A name with "/" in it would cover several levels
        // with one item, and the parent taken from the list would no longer match the path.
        if (it.Tag != kTagEntry || it.Name.empty() || it.Name.find('/') != std::string::npos) return std::nullopt;
        loc.Path = JoinPath(loc.Path, it.Name);
        break;
    }
    loc.Tag = it.Tag;
  }
  return loc;
}

// Takes the length of each sequence from its first byte and copies the sequence when all its
// following bytes have the form 10xxxxxx. The result is for showing only: replaced bytes are lost,
// so it can't be used to open the file again.
std::string ValidUtf8(const std::string& s) {
  std::string out;
  size_t i = 0, n = s.size();
  while (i < n) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool ok = len > 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    // First bytes C0 and C1 could only spell ASCII characters in two bytes, which UTF-8 forbids.
    if (ok && len == 2) ok = c >= 0xC2;
    if (ok) {
      out.append(s, i, len);
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so valid text right after a bad byte survives: the bytes E9 74
      // give U+FFFD and then "t".
      ++i;
    }
  }
  return out;
}

std::vector<std::string> VolumeMounts();

// Uses stat, which follows links, so a link to a folder counts as a folder and a dangling link
// does not.
bool IsFolderPath(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether a folder holds a subfolder: stops at the first one; d_type first, stat only when unknown.
bool HasSubfolder(const std::string& path) {
  DIR* d = opendir(path.c_str());
  if (!d) return false;
  bool found = false;
  while (!found) {
    dirent* e = readdir(d);
    if (!e) break;
    // Both names are directories in the listing, so without this test an empty folder would seem
    // to hold a subfolder.
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    if (e->d_type == DT_DIR)
      found = true;
    else if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK)
      found = IsFolderPath(JoinPath(path, e->d_name));
  }
  closedir(d);
  return found;
}

// Works out the flags from the disk at each call, with nothing cached. A list that leads nowhere
// and a path that is gone both give 0; callers that must tell them apart call Locate first, as
// GetAttributesOf does. Apart from HASSUBFOLDER the flags are not limited to the request.
ULONG AttributesOf(const TItems& abs, ULONG request) {
  auto loc = Locate(abs);
  if (!loc) return 0;
  // The desktop exists even without a folder on disk, so only the FILESYSTEM flag depends on
  // whether one was found.
  if (abs.empty()) return SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR | (loc->Path.empty() ? 0 : SFGAO_FILESYSTEM);
  if (loc->Kind == TLocation::Computer)
    return SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR | SFGAO_BROWSABLE;
  ULONG a = SFGAO_FILESYSTEM;
  const std::string& path = loc->Path;
  struct stat lst{}, st{};
  // lstat looks at the link itself, so a dangling link still gets attributes. The stat below
  // follows it and decides between folder and file.
  if (lstat(path.c_str(), &lst) != 0) return 0;
  bool isLink = S_ISLNK(lst.st_mode);
  bool target = stat(path.c_str(), &st) == 0;
  bool folder = target && S_ISDIR(st.st_mode);
  if (isLink) a |= SFGAO_LINK;
  if (folder) a |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_BROWSABLE;
  else if (target && S_ISREG(st.st_mode)) a |= SFGAO_STREAM;
  const TItem& last = abs.back();
  if (last.Tag == kTagEntry) {
    if (!last.Name.empty() && last.Name[0] == '.') a |= SFGAO_HIDDEN;
    std::string parent = path.substr(0, path.rfind('/'));
    // For "/a" the cut at the last slash leaves "", which stands for the root.
    if (parent.empty()) parent = "/";
    a |= SFGAO_CANCOPY | SFGAO_CANLINK;
    // Renaming, deleting and moving change the directory that holds the entry, so the write
    // permission of the parent counts here and not that of the entry.
    if (access(parent.c_str(), W_OK) == 0) a |= SFGAO_CANRENAME | SFGAO_CANDELETE | SFGAO_CANMOVE;
  }
  if (last.Tag == kTagVolume) a |= SFGAO_REMOVABLE;
  if (access(path.c_str(), W_OK) != 0)
    a |= SFGAO_READONLY;
  else if (folder)
    a |= SFGAO_DROPTARGET;
  // This test opens the directory and may call stat on its entries, so it runs only on request.
  if (folder && (request & SFGAO_HASSUBFOLDER)) {
    // a removable volume keeps its button without the medium being read
    if (last.Tag == kTagVolume || last.Tag == kTagRoot || HasSubfolder(path)) a |= SFGAO_HASSUBFOLDER;
  }
  return a;
}

// The virtual items and volumes are decided by their tag alone, without touching the disk. Only
// entries need Locate, to tell folders from files; what is not a folder gets its icon from its
// name.
TShellIconKind IconKindOf(const TItems& abs, bool open) {
  if (abs.empty()) return sikDesktop;
  switch (abs.back().Tag) {
    case kTagHome: return sikHome;
    case kTagComputer: return sikComputer;
    case kTagRoot: return sikFileSystem;
    case kTagVolume: return sikRemovable;
    default: break;
  }
  auto loc = Locate(abs);
  if (!loc) return sikFile;
  if (IsFolderPath(loc->Path)) return open ? sikOpenFolder : sikFolder;
  return ShellKindOfFileName(abs.back().Name);
}

std::string ShownName(const TItems& abs) {
  if (abs.empty()) return "Desktop";
  const TItem& it = abs.back();
  switch (it.Tag) {
    case kTagHome: return "Home";
    case kTagComputer: return "Computer";
    case kTagRoot: return "File System";
    // A volume's name is its whole mount path, and the last part is shown: "/media/u/Disk" becomes
    // "Disk".
    case kTagVolume: return ValidUtf8(it.Name.substr(it.Name.rfind('/') + 1));
    default: return ValidUtf8(it.Name);
  }
}

// Guards the two settings below, which SetShellMountTable writes and VolumeMounts reads. While
// they are empty, VolumeMounts uses its built-in table and roots.
std::mutex gMountLock;
std::string gMountTable;
std::vector<std::string> gVolumeRoots;

// Mount paths are written with octal escapes for blanks and backslashes.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash counts as an escape only with three characters after it, the first of them a
    // digit. "\040" is read as octal 40, which is 32, a blank; other backslashes are copied as
    // they are.
    if (s[i] == '\\' && i + 3 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
      out += static_cast<char>(std::strtol(s.substr(i + 1, 3).c_str(), nullptr, 8));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Reads the mount table afresh at each call, so a volume appears or goes with its mount. A table
// that can't be opened gives no volumes.
std::vector<std::string> VolumeMounts() {
  std::string table;
  std::vector<std::string> roots;
  {
    // The settings are copied under the lock and the table is read after it is released, so a slow
    // read does not hold up SetShellMountTable.
    std::lock_guard<std::mutex> g(gMountLock);
    table = gMountTable.empty() ? "/proc/self/mountinfo" : gMountTable;
    roots = gVolumeRoots;
  }
  if (roots.empty()) roots = {"/media/", "/run/media/", "/mnt/"};
  std::vector<std::string> out;
  std::ifstream in(table);
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::string f[5];
    // In mountinfo the fifth field is the mount point. A line with fewer fields leaves it empty,
    // and an empty path passes no root below.
    for (auto& x : f) ss >> x;
    std::string m = Unescape(f[4]);
    for (const std::string& base : roots) {
      // The path must be longer than the root, so only mounts beneath a root count: "/mnt/usb" is
      // a volume, "/mnt" is not. The search in out keeps a path from being listed twice when it is
      // mounted over or when two roots cover it.
      if (m.size() > base.size() && m.compare(0, base.size(), base) == 0 &&
          std::find(out.begin(), out.end(), m) == out.end())
        out.push_back(m);
    }
  }
  return out;
}

}  // namespace shellns

using namespace shellns;

// Replaces both settings together. An empty path or an empty list brings the built-in value of
// that setting back.
void SetShellMountTable(const std::string& path, const std::vector<std::string>& volumeRoots) {
  std::lock_guard<std::mutex> g(gMountLock);
  gMountTable = path;
  gVolumeRoots.clear();
  // The closing slash makes the prefix test in VolumeMounts stop at a whole component: "/tmp/vol"
  // is kept as "/tmp/vol/", so "/tmp/vol2/x" does not match it.
  for (auto r : volumeRoots) gVolumeRoots.push_back(r.empty() || r.back() == '/' ? r : r + "/");
}

// ---- allocator ----------------------------------------------------------------------------------

void* CoTaskMemAlloc(size_t cb) { return std::malloc(cb ? cb : 1); }
void CoTaskMemFree(void* pv) { std::free(pv); }

namespace {

// The allocator as an object over the same heap as CoTaskMemAlloc, so blocks can pass between the
// two. SHGetMalloc hands out one static instance, which is why the reference counts are constant
// and a release frees nothing.
class TShellMalloc : public IMalloc {
public:
  Integer _AddRef() override { return 1; }
  Integer _Release() override { return 1; }
  void* Alloc(size_t cb) override { return CoTaskMemAlloc(cb); }
  void* Realloc(void* pv, size_t cb) override { return std::realloc(pv, cb ? cb : 1); }
  void Free(void* pv) override { CoTaskMemFree(pv); }
  // malloc keeps no portable record of a block's size, so the answer is the value -1 for
  // "unknown".
  size_t GetSize(void*) override { return static_cast<size_t>(-1); }
};

// Copies the text with its closing zero into a CoTaskMemAlloc block, since the receiver must be
// able to free it with CoTaskMemFree.
char* NewText(const std::string& s) {
  auto* p = static_cast<char*>(CoTaskMemAlloc(s.size() + 1));
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

void SetStrRet(STRRET* out, const std::string& s) {
  out->uType = STRRET_WSTR;
  out->pOleStr = NewText(s);
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string XdgHome(const char* var, const char* fallback) {
  std::string v = Env(var);
  // Only an absolute value is accepted; an unset or relative one falls back to the folder below
  // home.
  if (!v.empty() && v[0] == '/') return NormalPath(v);
  return JoinPath(ShellHomePath(), fallback);
}

// A folder of user-dirs.dirs ("" when not set there).
std::string UserDir(const std::string& key) {
  std::ifstream in(JoinPath(XdgHome("XDG_CONFIG_HOME", ".config"), "user-dirs.dirs"));
  std::string line;
  while (std::getline(in, line)) {
    // The key must start the line and be followed at once by "=", so comment lines and longer keys
    // that begin alike are passed over. The first line that matches decides.
    if (line.compare(0, key.size() + 1, key + "=") != 0) continue;
    std::string v = line.substr(key.size() + 1);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // With home "/home/u", "$HOME/Music" becomes "/home/u/Music". The quotes must be gone by now,
    // or the test for "$HOME" at the start would fail.
    if (v.compare(0, 5, "$HOME") == 0) v = ShellHomePath() + v.substr(5);
    if (v.empty() || v[0] != '/') return "";
    return NormalPath(v);
  }
  return "";
}

// Our own identifiers of the virtual folders' parsing names.
const char* const kHomeParsingName = "::{7D1E9A52-3C44-4E1B-A0D6-5F2B8C9E1A01}";
const char* const kComputerParsingName = "::{7D1E9A52-3C44-4E1B-A0D6-5F2B8C9E1A02}";

// The list of an absolute path: in home, on a volume, or on the file system.
std::optional<TItems> ItemsOfPath(const std::string& rawPath) {
  std::string path = NormalPath(rawPath);
  struct stat st{};
  // lstat lets a dangling link have a list; only a path with no entry at all is refused.
  if (lstat(path.c_str(), &st) != 0) return std::nullopt;
  TItems items;
  std::string base;
  std::string home = ShellHomePath();
  auto under = [&](const std::string& dir) {
    // Adding "/" before comparing keeps "/home/ub" from counting as under "/home/u". The root
    // needs its own case, because adding a slash to it would give "//".
    return !dir.empty() && (path == dir || (dir == "/" ? true : path.compare(0, dir.size() + 1, dir + "/") == 0));
  };
  // Home is tried before the volumes, so a home folder on a mounted volume is still listed under
  // Home. When home is "/" this branch is skipped, otherwise every path would end up under Home.
  if (home != "/" && under(home)) {
    items.push_back({kTagHome, ""});
    base = home;
  } else {
    // Mounts can lie inside each other, so the longest match wins: with "/media/a" and
    // "/media/a/b" mounted, "/media/a/b/c" belongs to the second.
    std::string vol;
    for (auto& m : VolumeMounts())
      if (under(m) && m.size() > vol.size()) vol = m;
    items.push_back({kTagComputer, ""});
    if (!vol.empty()) {
      items.push_back({kTagVolume, vol});
      base = vol;
    } else {
      items.push_back({kTagRoot, ""});
      base = "/";
    }
  }
  // What is left after the base is split into one entry per component: with home "/home/u",
  // "/home/u/a/b" leaves "/a/b" and gives Home, a, b. Home itself leaves nothing and gives just
  // the one item.
  std::string rest = path.substr(base.size());
  std::stringstream ss(rest);
  std::string part;
  while (std::getline(ss, part, '/'))
    if (!part.empty()) items.push_back({kTagEntry, part});
  return items;
}

// Hands out a snapshot taken by EnumObjects, so later changes on disk do not show up. Each item
// goes out as a new one-item list that the receiver must free.
class TEnumIDList : public TInterfacedObject, public IEnumIDList {
public:
  explicit TEnumIDList(std::vector<TItem> items) : FItems(std::move(items)) {}
  Integer _AddRef() override { return TInterfacedObject::_AddRef(); }
  Integer _Release() override { return TInterfacedObject::_Release(); }
  HRESULT Next(ULONG celt, PITEMID_CHILD* rgelt, ULONG* fetched) override {
    if (!rgelt || celt == 0) return E_INVALIDARG;
    ULONG n = 0;
    while (n < celt && FPos < FItems.size()) rgelt[n++] = MakeList({FItems[FPos++]});
    if (fetched) *fetched = n;
    // S_FALSE reports that fewer items than asked for were left. The ones already stored are
    // valid, and their number is in fetched.
    return n == celt ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG celt) override {
    FPos = std::min(FItems.size(), FPos + celt);
    return FPos < FItems.size() ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    FPos = 0;
    return S_OK;
  }

private:
  std::vector<TItem> FItems;
  size_t FPos = 0;
};

class TInfoTip : public TInterfacedObject, public IQueryInfo {
public:
  explicit TInfoTip(std::string text) : FText(std::move(text)) {}
  Integer _AddRef() override { return TInterfacedObject::_AddRef(); }
  Integer _Release() override { return TInterfacedObject::_Release(); }
  HRESULT GetInfoTip(DWORD, char** tip) override {
    if (!tip) return E_INVALIDARG;
    *tip = NewText(FText);
    return S_OK;
  }

private:
  std::string FText;
};

// Gives out an object with one reference added for the receiver. The parameter must be the
// interface type, not the class: with several bases the interface can lie at another address than
// the object, and the receiver turns the void pointer back into I*.
template <class I>
HRESULT Hand(I* obj, void** ppv) {
  obj->_AddRef();
  *ppv = obj;
  return S_OK;
}

// One folder of the namespace. FAbs is its list from the desktop and FLoc is where that list led
// when the object was made. Methods append a child's relative items to FAbs and call Locate on the
// whole, so the meaning of an item always comes from its full list. No directory contents are
// kept.
class TShellFolder : public TInterfacedObject, public IShellFolder {
public:
  TShellFolder(TItems abs, TLocation loc) : FAbs(std::move(abs)), FLoc(std::move(loc)) {}
  Integer _AddRef() override { return TInterfacedObject::_AddRef(); }
  Integer _Release() override { return TInterfacedObject::_Release(); }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (riid == IID_IShellFolder) return Hand<IShellFolder>(this, ppv);
    return E_NOINTERFACE;
  }

  // Accepts three forms: a virtual folder's id and an absolute path, both only on the desktop, and
  // a name relative to this folder. The list returned is relative to this folder, which for the
  // desktop is also the absolute one.
  HRESULT ParseDisplayName(HWND, void*, const char* name, ULONG* eaten, PITEMID_CHILD* ppidl,
                           ULONG* attrs) override {
    if (!ppidl) return E_INVALIDARG;
    *ppidl = nullptr;
    if (!name || !*name) return E_INVALIDARG;
    std::string s = name;
    std::optional<TItems> rel;
    if (FLoc.Kind == TLocation::Desktop && FAbs.empty() && s.compare(0, 3, "::{") == 0) {
      rel = ParseVirtualPath(s);
    } else if (s[0] == '/') {
      if (FAbs.empty()) rel = ItemsOfPath(s);
    } else if (FLoc.Kind == TLocation::FileSystem || (FLoc.Kind == TLocation::Desktop && !FLoc.Path.empty())) {
      std::string full = NormalPath(JoinPath(FLoc.Path, s));
      std::string base = NormalPath(FLoc.Path);
      struct stat st{};
      if (full.size() > base.size() && full.compare(0, base.size(), base) == 0 && lstat(full.c_str(), &st) == 0) {
        TItems items;
        // Removes the base and the slash after it: with base "/home/u", "/home/u/a/b" leaves
        // "a/b", two items. The root already ends in its slash, so one character is removed and
        // not two.
        std::stringstream ss(full.substr(base == "/" ? 1 : base.size() + 1));
        std::string part;
        while (std::getline(ss, part, '/'))
          if (!part.empty()) items.push_back({kTagEntry, part});
        rel = items;
      }
    }
    if (!rel || rel->empty()) return HRESULT_FILE_NOT_FOUND;
    if (eaten) *eaten = static_cast<ULONG>(s.size());
    if (attrs) {
      // attrs comes in as the wanted flags and goes out limited to them. AttributesOf needs the
      // absolute list, so the parsed items are put behind this folder's own.
      TItems abs = FAbs;
      abs.insert(abs.end(), rel->begin(), rel->end());
      *attrs &= AttributesOf(abs, *attrs);
    }
    *ppidl = MakeList(*rel);
    return S_OK;
  }

  // "::{id}" of a virtual folder of the desktop, the id in any case, maybe followed by "/" and names
  // inside that folder.
  static std::optional<TItems> ParseVirtualPath(const std::string& s) {
    const size_t slash = s.find('/');
    std::string id = s.substr(0, slash);
    for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    TItems items;
    if (id == kHomeParsingName)
      items.push_back({kTagHome, ""});
    else if (id == kComputerParsingName)
      items.push_back({kTagComputer, ""});
    else
      return std::nullopt;
    // With no slash, or nothing after it, the virtual folder itself is meant.
    if (slash == std::string::npos || slash + 1 == s.size()) return items;
    auto loc = Locate(items);
    if (!loc) return std::nullopt;
    auto* inner = new TShellFolder(items, *loc);
    inner->_AddRef();
    PITEMID_CHILD child = nullptr;
    // A temporary folder object parses the remainder, so names after an id follow the same rules
    // as names typed in that folder. Its answer is relative and is appended to the virtual item
    // below.
    const HRESULT hr = inner->ParseDisplayName(nullptr, nullptr, s.c_str() + slash + 1, nullptr, &child, nullptr);
    inner->_Release();
    if (FAILED(hr) || !child) return std::nullopt;
    TItems rest = ItemsOf(child);
    CoTaskMemFree(child);
    items.insert(items.end(), rest.begin(), rest.end());
    return items;
  }

  // Collects the whole content before returning. The desktop shows its two virtual folders
  // followed by the entries of the desktop folder, if there is one. A directory that can't be
  // opened simply adds no entries, and the call still succeeds.
  HRESULT EnumObjects(HWND, DWORD flags, IEnumIDList** out) override {
    if (!out) return E_INVALIDARG;
    std::vector<TItem> items;
    bool folders = flags & SHCONTF_FOLDERS, files = flags & SHCONTF_NONFOLDERS, hidden = flags & SHCONTF_INCLUDEHIDDEN;
    if (FLoc.Kind == TLocation::Desktop && folders) {
      items.push_back({kTagHome, ""});
      items.push_back({kTagComputer, ""});
    }
    if (FLoc.Kind == TLocation::Computer && folders) {
      items.push_back({kTagRoot, ""});
      for (auto& m : VolumeMounts()) items.push_back({kTagVolume, m});
    }
    if (!FLoc.Path.empty() && (FLoc.Kind == TLocation::FileSystem || FLoc.Kind == TLocation::Desktop)) {
      if (DIR* d = opendir(FLoc.Path.c_str())) {
        while (dirent* e = readdir(d)) {
          std::string n = e->d_name;
          if (n == "." || n == "..") continue;
          if (n[0] == '.' && !hidden) continue;
          bool isDir = e->d_type == DT_DIR;
          // Links, and entries whose type the file system does not report, need a stat; a link to
          // a folder is then listed among the folders.
          if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) isDir = IsFolderPath(JoinPath(FLoc.Path, n));
          if (isDir ? folders : files) items.push_back({kTagEntry, n});
        }
        closedir(d);
      }
    }
    *out = new TEnumIDList(std::move(items));
    (*out)->_AddRef();
    return S_OK;
  }

  HRESULT BindToObject(PCUIDLIST_RELATIVE pidl, void*, REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (riid != IID_IShellFolder) return E_NOINTERFACE;
    TItems rel = ItemsOf(pidl);
    if (rel.empty()) return E_INVALIDARG;
    TItems abs = FAbs;
    abs.insert(abs.end(), rel.begin(), rel.end());
    auto loc = Locate(abs);
    if (!loc) return E_INVALIDARG;
    // The disk is checked now because Locate works on names alone: a file has a valid location but
    // can't be opened as a folder.
    if (loc->Kind == TLocation::FileSystem && !IsFolderPath(loc->Path)) return E_NOINTERFACE;
    auto* f = new TShellFolder(std::move(abs), *loc);
    return Hand<IShellFolder>(f, ppv);
  }

  // Compares item by item: first by rank, which puts the virtual folders and volumes ahead of
  // entries, then by name. It does not sort folders before files, since both carry the same tag.
  // When one list is the beginning of the other, the shorter comes first.
  HRESULT CompareIDs(LPARAM, PCUIDLIST_RELATIVE p1, PCUIDLIST_RELATIVE p2) override {
    TItems a = ItemsOf(p1), b = ItemsOf(p2);
    auto rank = [](BYTE tag) {
      switch (tag) {
        case kTagHome: return 0;
        case kTagComputer: return 1;
        case kTagRoot: return 2;
        case kTagVolume: return 3;
        default: return 4;
      }
    };
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
      int ra = rank(a[i].Tag), rb = rank(b[i].Tag);
      if (ra != rb) return MakeCompareResult(ra < rb ? -1 : 1);
      int c = CompareNames(a[i].Name, b[i].Name);
      if (c) return MakeCompareResult(c);
    }
    if (a.size() != b.size()) return MakeCompareResult(a.size() < b.size() ? -1 : 1);
    return MakeCompareResult(0);
  }

  HRESULT CreateViewObject(HWND owner, REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    // the folder's background takes drops when it is a file-system folder
    if (riid == IID_IDropTarget && FLoc.Kind != TLocation::Computer && !FLoc.Path.empty())
      return NewFolderDropTarget(FLoc.Path, owner, ppv);
    return E_NOINTERFACE;
  }

  HRESULT GetAttributesOf(UINT cidl, PCUITEMID_CHILD_ARRAY apidl, ULONG* inout) override {
    if (!inout) return E_INVALIDARG;
    ULONG request = *inout;
    // No items means the question is about this folder itself.
    if (cidl == 0 || !apidl) {
      *inout = AttributesOf(FAbs, request);
      return S_OK;
    }
    // Starts with all bits set, and each item clears those it lacks, so what remains holds for
    // every item. For a folder and a plain file together, SFGAO_FOLDER is gone.
    ULONG all = ~0u;
    for (UINT i = 0; i < cidl; ++i) {
      TItems abs = FAbs;
      TItems rel = ItemsOf(apidl[i]);
      abs.insert(abs.end(), rel.begin(), rel.end());
      // AttributesOf returns 0 for a bad list as well as for a file that is gone, so the list is
      // checked separately to make only the first one an error.
      if (!Locate(abs)) return E_INVALIDARG;
      all &= AttributesOf(abs, request);
    }
    *inout = all;
    return S_OK;
  }

  HRESULT GetUIObjectOf(HWND owner, UINT cidl, PCUITEMID_CHILD_ARRAY apidl, REFIID riid, UINT*, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (riid == IID_IDataObject && cidl >= 1 && apidl) {
      std::vector<TItems> children;
      std::vector<std::string> paths;
      bool files = true;
      for (UINT i = 0; i < cidl; ++i) {
        TItems abs = FAbs;
        TItems rel = ItemsOf(apidl[i]);
        abs.insert(abs.end(), rel.begin(), rel.end());
        auto loc = Locate(abs);
        if (rel.empty() || !loc) return E_INVALIDARG;
        // only entries of folders carry paths: Home, the file system's root and the volumes are
        // never moved or copied as a whole
        files = files && loc->Kind == TLocation::FileSystem && !loc->Path.empty() && rel.back().Tag == kTagEntry;
        if (files) paths.push_back(loc->Path);
        children.push_back(rel);
      }
      // Paths are given for all the items or for none: one virtual item among files empties the
      // list, so the receiver never gets paths for just a part of the children.
      if (!files) paths.clear();
      return NewDataObject(FAbs, children, paths, ppv);
    }
    if (riid == IID_IDropTarget && cidl == 1 && apidl) {
      TItems abs = FAbs;
      TItems rel = ItemsOf(apidl[0]);
      abs.insert(abs.end(), rel.begin(), rel.end());
      auto loc = Locate(abs);
      if (!loc) return E_INVALIDARG;
      // a file-system folder takes drops; files and the virtual folders do not
      if (loc->Kind != TLocation::FileSystem || loc->Path.empty() || !IsFolderPath(loc->Path)) return E_NOINTERFACE;
      return NewFolderDropTarget(loc->Path, owner, ppv);
    }
    if (riid == IID_IQueryInfo && cidl == 1 && apidl) {
      TItems abs = FAbs;
      TItems rel = ItemsOf(apidl[0]);
      abs.insert(abs.end(), rel.begin(), rel.end());
      auto loc = Locate(abs);
      if (!loc) return E_INVALIDARG;
      // The tip of a file-system item is its full path, made valid for display; Computer has no
      // path and shows its name.
      std::string tip = loc->Kind == TLocation::FileSystem ? ValidUtf8(loc->Path) : ShownName(abs);
      return Hand<IQueryInfo>(new TInfoTip(tip), ppv);
    }
    if ((riid == IID_IContextMenu || riid == IID_IContextMenu2) && cidl >= 1 && apidl) {
      // file-system items only: a virtual item has no menu
      std::vector<std::string> paths;
      for (UINT i = 0; i < cidl; ++i) {
        TItems abs = FAbs;
        TItems rel = ItemsOf(apidl[i]);
        abs.insert(abs.end(), rel.begin(), rel.end());
        auto loc = Locate(abs);
        // One item without a path refuses the menu for the whole selection.
        if (!loc || loc->Kind != TLocation::FileSystem || loc->Path.empty()) return E_NOINTERFACE;
        paths.push_back(loc->Path);
      }
      if (riid == IID_IContextMenu2) return E_NOINTERFACE;
      return NewContextMenu(paths, ppv);
    }
    return E_NOINTERFACE;
  }

  // For parsing, the bytes are given unchanged, so that a name that is not UTF-8 still leads back
  // to its file: the bare name with INFOLDER, otherwise the full path, or the id for Computer. All
  // other requests get the display name, which also serves virtual items asked for with both
  // flags.
  HRESULT GetDisplayNameOf(PCUIDLIST_RELATIVE pidl, DWORD flags, STRRET* name) override {
    if (!name) return E_INVALIDARG;
    TItems abs = FAbs;
    TItems rel = ItemsOf(pidl);
    abs.insert(abs.end(), rel.begin(), rel.end());
    auto loc = Locate(abs);
    if (!loc) return E_INVALIDARG;
    bool parsing = flags & SHGDN_FORPARSING, inFolder = flags & SHGDN_INFOLDER;
    if (parsing && inFolder && !abs.empty() && abs.back().Tag == kTagEntry) {
      SetStrRet(name, abs.back().Name);
    } else if (parsing && !inFolder) {
      if (loc->Kind == TLocation::Computer)
        SetStrRet(name, kComputerParsingName);
      else
        SetStrRet(name, loc->Path);
    } else {
      SetStrRet(name, ShownName(abs));
    }
    return S_OK;
  }

  // Renames one entry within this folder. The new name must be a single component, so the call
  // can't move the entry to another directory. On success out receives the new item, since the old
  // list no longer names the file.
  HRESULT SetNameOf(HWND, PCUITEMID_CHILD pidl, const char* newName, DWORD, PITEMID_CHILD* out) override {
    if (out) *out = nullptr;
    TItems rel = ItemsOf(pidl);
    if (rel.size() != 1 || rel[0].Tag != kTagEntry || !newName) return E_INVALIDARG;
    std::string n = newName;
    if (n.empty() || n == "." || n == ".." || n.find('/') != std::string::npos) return E_INVALIDARG;
    if (FLoc.Path.empty() || FLoc.Kind == TLocation::Computer) return E_INVALIDARG;
    std::string from = JoinPath(FLoc.Path, rel[0].Name), to = JoinPath(FLoc.Path, n);
    struct stat st{};
    // An unchanged name is a success. This must come before the existence test, which would find
    // the entry itself and report a conflict.
    if (from == to) {
      if (out) *out = MakeList(rel);
      return S_OK;
    }
    // rename replaces an existing file without asking, so a taken name is refused first. lstat is
    // used so that a dangling link also counts as taken.
    if (lstat(to.c_str(), &st) == 0) return HRESULT_ALREADY_EXISTS;
    if (std::rename(from.c_str(), to.c_str()) != 0) return errno == EACCES || errno == EPERM ? E_ACCESSDENIED : E_FAIL;
    if (out) *out = MakeList({{kTagEntry, n}});
    return S_OK;
  }

private:
  // Case ignored for ASCII letters; the raw bytes break ties.
  static int CompareNames(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
      int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
      if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Reached only when the names differ at most in case: "A" then comes before "a", because byte
    // 65 is below 97. Only identical names compare as 0, so two files differing in case are not
    // taken for the same item.
    int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }

  TItems FAbs;
  TLocation FLoc;
};

}  // namespace

HRESULT SHGetMalloc(IMalloc** ppMalloc) {
  static TShellMalloc malloc;
  if (!ppMalloc) return E_INVALIDARG;
  *ppMalloc = &malloc;
  return S_OK;
}

// Makes a new desktop object at each call, with one reference for the caller. Its list is empty
// and its path is the one Locate gives for an empty list.
HRESULT SHGetDesktopFolder(IShellFolder** ppshf) {
  if (!ppshf) return E_INVALIDARG;
  TLocation loc;
  loc.Path = ShellDesktopPath();
  auto* f = new TShellFolder({}, loc);
  f->_AddRef();
  *ppshf = f;
  return S_OK;
}

std::string ShellHomePath() {
  std::string h = Env("HOME");
  // An unset or relative HOME is replaced by the entry in the user database, and "/" is the last
  // resort, so callers always get an absolute path.
  if (h.empty() || h[0] != '/') {
    if (passwd* pw = getpwuid(getuid())) h = pw->pw_dir;
  }
  return h.empty() ? "/" : NormalPath(h);
}

std::string ShellDesktopPath() {
  std::string d = UserDir("XDG_DESKTOP_DIR");
  if (d.empty()) d = JoinPath(ShellHomePath(), "Desktop");
  // The empty result means that there is no desktop folder on disk. The desktop then shows only
  // its virtual folders, and Locate refuses entries placed directly on it.
  return IsFolderPath(d) ? d : "";
}

namespace {

// An empty string means that the folder is unknown or not set in the user's folders file. Other
// paths are returned without a check, except for the desktop's; SHGetFolderLocation tests whether
// they exist.
std::string SpecialFolderPath(int csidl) {
  switch (csidl) {
    case CSIDL_DESKTOPDIRECTORY: return ShellDesktopPath();
    case CSIDL_PERSONAL: return UserDir("XDG_DOCUMENTS_DIR");
    case CSIDL_MYMUSIC: return UserDir("XDG_MUSIC_DIR");
    case CSIDL_MYPICTURES: return UserDir("XDG_PICTURES_DIR");
    case CSIDL_MYVIDEO: return UserDir("XDG_VIDEOS_DIR");
    case CSIDL_TEMPLATES: return UserDir("XDG_TEMPLATES_DIR");
    case CSIDL_BITBUCKET: return JoinPath(XdgHome("XDG_DATA_HOME", ".local/share"), "Trash/files");
    case CSIDL_APPDATA: return XdgHome("XDG_CONFIG_HOME", ".config");
    case CSIDL_LOCAL_APPDATA: return XdgHome("XDG_DATA_HOME", ".local/share");
    case CSIDL_INTERNET_CACHE: return XdgHome("XDG_CACHE_HOME", ".cache");
    case CSIDL_FONTS: return JoinPath(ShellHomePath(), ".local/share/fonts");
    default: return "";
  }
}

}  // namespace

HRESULT SHGetFolderLocation(HWND, int csidl, HANDLE, DWORD, PIDLIST_ABSOLUTE* ppidl) {
  if (!ppidl) return E_INVALIDARG;
  *ppidl = nullptr;
  // An empty optional means failure, while an empty TItems is the desktop, whose list has no
  // items; the two must stay distinct.
  std::optional<TItems> items;
  if (csidl == CSIDL_DESKTOP)
    items = TItems{};
  else if (csidl == CSIDL_DRIVES)
    items = TItems{{kTagComputer, ""}};
  else if (csidl == CSIDL_PROFILE)
    items = TItems{{kTagHome, ""}};
  else {
    std::string p = SpecialFolderPath(csidl);
    // The path goes through ItemsOfPath, so a folder inside home gets a list that starts with
    // Home, the same one that parsing its path gives.
    if (!p.empty() && IsFolderPath(p)) items = ItemsOfPath(p);
  }
  if (!items) return E_FAIL;
  *ppidl = MakeList(*items);
  return S_OK;
}

HRESULT SHGetSpecialFolderLocation(HWND hwnd, int csidl, PIDLIST_ABSOLUTE* ppidl) {
  return SHGetFolderLocation(hwnd, csidl, nullptr, 0, ppidl);
}

BOOL SHGetPathFromIDList(PCIDLIST_ABSOLUTE pidl, char* pszPath) {
  if (!pszPath) return FALSE;
  // The buffer is emptied before the other checks, so it holds a valid string even when the call
  // returns FALSE.
  pszPath[0] = 0;
  if (!pidl) return FALSE;
  auto loc = Locate(ItemsOf(pidl));
  // The buffer must hold 261 bytes: a path of 260 bytes and its closing zero just fit, and a
  // longer one fails and is not cut short.
  if (!loc || loc->Path.empty() || loc->Kind == TLocation::Computer || loc->Path.size() >= 261) return FALSE;
  std::memcpy(pszPath, loc->Path.c_str(), loc->Path.size() + 1);
  return TRUE;
}
BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, char* pszPath) { return SHGetPathFromIDList(pidl, pszPath); }
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, char* pszPath) { return SHGetPathFromIDList(pidl, pszPath); }

// These four keep no state, so starting always succeeds and ending undoes nothing.
HRESULT OleInitialize(void*) { return S_OK; }
void OleUninitialize() {}
HRESULT CoInitializeEx(void*, DWORD) { return S_OK; }
void CoUninitialize() {}
