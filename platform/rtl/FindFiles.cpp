// File search over a folder with the class library's attribute mask.
#include "SysUtils.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TFindState {
  DIR* Dir = nullptr;
  String Folder;
  String Pattern;
  Integer Exclude = 0;
  bool Single = false;  // a name without wildcards: that entry alone, with no folder read
};

// The attributes of an entry: dot names hidden, special files system, unwritable ones read-only,
// links as their target, broken links as files.
bool Describe(const String& folder, const String& name, TSearchRec& F) {
  String path = folder + name;
  struct stat st{};
  bool target = stat(path.c_str(), &st) == 0;
  if (!target && lstat(path.c_str(), &st) != 0) return false;
  Integer attr = 0;
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") attr |= faHidden;
  if (target && S_ISDIR(st.st_mode)) attr |= faDirectory;
  else if (target && !S_ISREG(st.st_mode)) attr |= faSysFile;
  if (access(path.c_str(), W_OK) != 0) attr |= faReadOnly;
  if (!(attr & (faDirectory | faSysFile))) attr |= faArchive;
  F.Name = name;
  F.Attr = attr;
  F.Size = target && S_ISREG(st.st_mode) ? static_cast<Int64>(st.st_size) : 0;
  F.Time = static_cast<Int64>(st.st_mtime);
  return true;
}

Integer Next(TSearchRec& F) {
  auto* s = static_cast<TFindState*>(F.FindHandle);
  if (s && s->Single) {
    s->Single = false;
    String name = s->Pattern;
    if (name.empty() || !Describe(s->Folder, name, F) || (F.Attr & s->Exclude)) return 18;
    return 0;
  }
  if (!s || !s->Dir) return 18;  // no more files
  while (dirent* e = readdir(s->Dir)) {
    if (fnmatch(s->Pattern.c_str(), e->d_name, 0) != 0) continue;
    if (!Describe(s->Folder, e->d_name, F)) continue;
    // an entry shows unless it has an attribute outside the mask (read-only and archive always show)
    if (F.Attr & s->Exclude) continue;
    return 0;
  }
  return 18;
}

}  // namespace

Integer FindFirst(const String& Path, Integer Attr, TSearchRec& F) {
  FindClose(F);
  auto* s = new TFindState;
  size_t slash = Path.rfind('/');
  s->Folder = slash == String::npos ? String("./") : Path.substr(0, slash + 1);
  s->Pattern = slash == String::npos ? Path : Path.substr(slash + 1);
  if (s->Pattern == "*.*") s->Pattern = "*";
  s->Exclude = ~Attr & (faHidden | faSysFile | faDirectory);
  if (s->Pattern.find_first_of("*?") == String::npos) {
    // one name: looked up directly, as a folder of ten thousand entries is not read for it
    s->Single = true;
    F.FindHandle = s;
    Integer r = Next(F);
    if (r != 0) {
      FindClose(F);
      struct stat st{};
      if (stat(Path.substr(0, slash == String::npos ? 0 : slash + 1).c_str(), &st) != 0 && slash != String::npos) r = 3;
    }
    return r;
  }
  // only "*" and "?" are wildcards: a name with brackets or backslashes matches itself
  String pattern;
  for (char c : s->Pattern) {
    if (c == '[' || c == ']' || c == '\\') pattern += '\\';
    pattern += c;
  }
  s->Pattern = pattern;
  s->Dir = opendir(s->Folder.c_str());
  F.FindHandle = s;
  if (!s->Dir) {
    FindClose(F);
    return 3;  // path not found
  }
  Integer r = Next(F);
  if (r != 0) FindClose(F);
  return r;
}

Integer FindNext(TSearchRec& F) { return Next(F); }

TSearchRec::~TSearchRec() { FindClose(*this); }

void FindClose(TSearchRec& F) {
  auto* s = static_cast<TFindState*>(F.FindHandle);
  if (!s) return;
  if (s->Dir) closedir(s->Dir);
  delete s;
  F.FindHandle = nullptr;
}
