// Dragged items and drops on folders: the data object of items (their lists and paths) and the drop
// target of a file-system folder, which moves, copies or links what is dropped on it.
//
// Nothing is lost on the way: a name that exists already is replaced only when the user says so,
// and then only file for file (a folder is never replaced); a copy is written under a name of its
// own first; a move to another file system deletes the source only after the copy is complete;
// a folder is never taken into itself or one of its subfolders, nor onto the folder it is in.
#include "Ole2.h"
#include "ShellInternal.h"
#include "StdCtl.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

using namespace shellns;

namespace {

constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
std::string DirName(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Where a path really is: its folder resolved, its own name kept (a link stays the link).
std::string RealPlace(const std::string& path) {
  char buf[PATH_MAX];
  std::string dir = DirName(path);
  if (!realpath(dir.c_str(), buf)) return "";
  return JoinPath(buf, BaseName(path));
}
std::string RealFolder(const std::string& path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

bool IsDir(const struct stat& st) { return S_ISDIR(st.st_mode); }

// ---- file work ----------------------------------------------------------------------------------

// Copies a file, folder (with everything in it) or link to `to`, which must not exist; false with
// errno set when anything fails (what was written is then removed again).
bool CopyTree(const std::string& from, const std::string& to);
// Removes a path with everything in it; false when something stays.
bool RemoveTree(const std::string& path) {
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISDIR(st.st_mode)) {
    bool ok = true;
    if (DIR* d = opendir(path.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        ok = RemoveTree(JoinPath(path, n)) && ok;
      }
      closedir(d);
    } else {
      return false;
    }
    return ok && rmdir(path.c_str()) == 0;
  }
  return unlink(path.c_str()) == 0;
}

bool CopyFile(const std::string& from, const std::string& to, const struct stat& st) {
  int in = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (in < 0) return false;
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL, st.st_mode & 07777);
  if (out < 0) {
    int e = errno;
    close(in);
    errno = e;
    return false;
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    for (ssize_t done = 0; done < n && ok;) {
      ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) ok = false;
      else done += w;
    }
    if (!ok) break;
  }
  int e = errno;
  close(in);
  if (close(out) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (ok) {
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    utimensat(AT_FDCWD, to.c_str(), times, 0);
    return true;
  }
  unlink(to.c_str());
  errno = e;
  return false;
}

bool CopyTree(const std::string& from, const std::string& to) {
  struct stat st{};
  if (lstat(from.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) {
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
    ssize_t n = readlink(from.c_str(), target.data(), target.size());
    if (n < 0) return false;
    target.resize(static_cast<size_t>(n));
    return symlink(target.c_str(), to.c_str()) == 0;
  }
  if (S_ISREG(st.st_mode)) return CopyFile(from, to, st);
  if (!S_ISDIR(st.st_mode)) {
    // sockets, pipes and devices are never opened
    errno = ENOTSUP;
    return false;
  }
  if (mkdir(to.c_str(), (st.st_mode & 07777) | S_IRWXU) != 0) return false;
  bool ok = true;
  int e = 0;
  if (DIR* d = opendir(from.c_str())) {
    while (dirent* ent = readdir(d)) {
      std::string n = ent->d_name;
      if (n == "." || n == "..") continue;
      if (!CopyTree(JoinPath(from, n), JoinPath(to, n))) {
        ok = false;
        e = errno;
        break;
      }
    }
    closedir(d);
  } else {
    ok = false;
    e = errno;
  }
  if (!ok) {
    RemoveTree(to);
    errno = e;
    return false;
  }
  chmod(to.c_str(), st.st_mode & 07777);
  return true;
}

// A name in `dir` that nothing has, for writing before the final rename.
std::string ScratchName(const std::string& dir, const std::string& name) {
  static std::mt19937 random{std::random_device{}()};
  for (;;) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(random()));
    std::string p = JoinPath(dir, "." + name + ".part-" + tag);
    struct stat st{};
    if (lstat(p.c_str(), &st) != 0) return p;
  }
}

// Renames without replacing; EEXIST when the name is taken.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // a file system without the flag: a hard link claims the name for files
  struct stat st{};
  if (lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return rename(from.c_str(), to.c_str()) == 0;
}

// ---- the data object ----------------------------------------------------------------------------

class TShellDataObject : public TInterfacedObject, public IDataObject {
public:
  TShellDataObject(TItems parent, std::vector<TItems> children, std::vector<std::string> paths)
      : FParent(std::move(parent)), FChildren(std::move(children)), FPaths(std::move(paths)) {}
  Integer _AddRef() override { return TInterfacedObject::_AddRef(); }
  Integer _Release() override { return TInterfacedObject::_Release(); }

  HRESULT QueryGetData(const FORMATETC* f) override {
    if (!f) return E_INVALIDARG;
    if (!(f->tymed & TYMED_HGLOBAL)) return DV_E_FORMATETC;
    if (f->cfFormat == CF_HDROP) return FPaths.empty() ? DV_E_FORMATETC : S_OK;
    if (f->cfFormat == ShellIdListFormat()) return S_OK;
    return DV_E_FORMATETC;
  }

  HRESULT GetData(const FORMATETC* f, STGMEDIUM* m) override {
    if (!m) return E_INVALIDARG;
    *m = STGMEDIUM{TYMED_NULL, nullptr, nullptr};
    HRESULT ok = QueryGetData(f);
    if (ok != S_OK) return ok;
    std::string bytes;
    if (f->cfFormat == CF_HDROP) {
      DROPFILES head{sizeof(DROPFILES), {}, FALSE, FALSE};
      bytes.assign(reinterpret_cast<const char*>(&head), sizeof head);
      for (auto& p : FPaths) bytes += p + '\0';
      bytes += '\0';
    } else {
      // the folder's list, then each item's, with their offsets in front
      std::vector<std::string> lists;
      auto listBytes = [](const TItems& items) {
        LPITEMIDLIST l = MakeList(items);
        size_t size = 2;
        for (auto& it : items) size += 3 + it.Name.size();
        std::string b(reinterpret_cast<const char*>(l), size);
        CoTaskMemFree(l);
        return b;
      };
      lists.push_back(listBytes(FParent));
      for (auto& c : FChildren) lists.push_back(listBytes(c));
      UINT count = static_cast<UINT>(FChildren.size());
      size_t offset = sizeof(UINT) * (2 + FChildren.size());
      std::string head(offset, '\0');
      std::memcpy(head.data(), &count, sizeof count);
      for (size_t i = 0; i < lists.size(); ++i) {
        UINT o = static_cast<UINT>(offset);
        std::memcpy(head.data() + sizeof(UINT) * (1 + i), &o, sizeof o);
        offset += lists[i].size();
      }
      bytes = head;
      for (auto& l : lists) bytes += l;
    }
    void* block = GlobalAlloc(GMEM_FIXED, bytes.size());
    if (!block) return E_OUTOFMEMORY;
    std::memcpy(block, bytes.data(), bytes.size());
    *m = STGMEDIUM{TYMED_HGLOBAL, block, nullptr};
    return S_OK;
  }

private:
  TItems FParent;
  std::vector<TItems> FChildren;
  std::vector<std::string> FPaths;
};

// ---- the drop target of a folder ----------------------------------------------------------------

class TFolderDropTarget : public TInterfacedObject, public IDropTarget {
public:
  TFolderDropTarget(std::string folder, HWND owner) : FFolder(std::move(folder)), FOwner(owner) {}
  Integer _AddRef() override { return TInterfacedObject::_AddRef(); }
  Integer _Release() override { return TInterfacedObject::_Release(); }

  HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL, DWORD* effect) override {
    if (!effect) return E_INVALIDARG;
    FPaths = PathsOf(data);
    FAccept = Acceptable();
    // the effect offered on the way in is the one to take without modifiers
    DWORD offered = *effect & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    FDefault = offered == DROPEFFECT_COPY || offered == DROPEFFECT_MOVE || offered == DROPEFFECT_LINK ? offered
               : (offered & DROPEFFECT_MOVE)                                                         ? DROPEFFECT_MOVE
                                                                                                     : DROPEFFECT_COPY;
    FRightDrag = keys & MK_RBUTTON;
    *effect = Choose(keys, *effect);
    return S_OK;
  }
  HRESULT DragOver(DWORD keys, POINTL, DWORD* effect) override {
    if (!effect) return E_INVALIDARG;
    FRightDrag = keys & MK_RBUTTON;
    *effect = Choose(keys, *effect);
    return S_OK;
  }
  HRESULT DragLeave() override {
    FPaths.clear();
    FAccept = false;
    FRightDrag = false;
    return S_OK;
  }
  HRESULT Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
    if (!effect) return E_INVALIDARG;
    FPaths = PathsOf(data);
    FAccept = Acceptable();
    DWORD allowed = *effect;
    DWORD chosen = Choose(keys, allowed);
    *effect = DROPEFFECT_NONE;
    if (chosen == DROPEFFECT_NONE) return S_OK;
    // a drag with the right button asks what to do
    if (FRightDrag) {
      chosen = AskEffect(allowed, chosen, pt);
      FRightDrag = false;
      if (chosen == DROPEFFECT_NONE) return S_OK;
    }
    bool any = false;
    std::string failures;
    for (const std::string& from : FPaths) {
      TOutcome o = Transfer(from, chosen);
      if (o == toStop) break;
      if (o == toDone) any = true;
      if (o == toFailed) failures += "\n" + Quoted(from) + ": " + FError;
    }
    if (!failures.empty()) {
      std::string text = std::string("Some items could not be ") + Verb(chosen) + ":" + failures;
      MessageBox(FOwner, text.c_str(), Caption(chosen), MB_OK | MB_ICONERROR);
    }
    if (any) *effect = chosen;
    return S_OK;
  }

private:
  enum TOutcome { toDone, toSkipped, toFailed, toStop };

  // The menu of a drop with the right button: the effects the drag allows, the one the modifiers
  // chose in bold; Cancel or a click elsewhere takes none.
  DWORD AskEffect(DWORD allowed, DWORD chosen, POINTL pt) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return DROPEFFECT_NONE;
    struct TChoice {
      DWORD Effect;
      const char* Caption;
    };
    const TChoice choices[] = {{DROPEFFECT_MOVE, "Move Here"}, {DROPEFFECT_COPY, "Copy Here"},
                               {DROPEFFECT_LINK, "Create Link Here"}};
    UINT at = 0;
    for (const TChoice& c : choices) {
      if (!(allowed & c.Effect)) continue;
      MENUITEMINFO mi{};
      mi.cbSize = sizeof mi;
      mi.fMask = MIIM_ID | MIIM_STRING | MIIM_FTYPE | MIIM_STATE;
      mi.fType = MFT_STRING;
      mi.fState = c.Effect == chosen ? MFS_DEFAULT : 0;
      mi.wID = c.Effect;
      mi.dwTypeData = const_cast<char*>(c.Caption);
      InsertMenuItem(menu, at++, TRUE, &mi);
    }
    MENUITEMINFO sep{};
    sep.cbSize = sizeof sep;
    sep.fMask = MIIM_FTYPE;
    sep.fType = MFT_SEPARATOR;
    InsertMenuItem(menu, at++, TRUE, &sep);
    MENUITEMINFO cancel{};
    cancel.cbSize = sizeof cancel;
    cancel.fMask = MIIM_ID | MIIM_STRING | MIIM_FTYPE;
    cancel.fType = MFT_STRING;
    cancel.wID = 0x100;
    cancel.dwTypeData = const_cast<char*>("Cancel");
    InsertMenuItem(menu, at, TRUE, &cancel);
    UINT id = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, pt.x, pt.y, 0, FOwner, nullptr));
    DestroyMenu(menu);
    return id == DROPEFFECT_MOVE || id == DROPEFFECT_COPY || id == DROPEFFECT_LINK ? id : DROPEFFECT_NONE;
  }

  static const char* Verb(DWORD e) { return e == DROPEFFECT_MOVE ? "moved" : e == DROPEFFECT_COPY ? "copied" : "linked"; }
  static const char* Caption(DWORD e) { return e == DROPEFFECT_MOVE ? "Move" : e == DROPEFFECT_COPY ? "Copy" : "Link"; }
  static std::string Quoted(const std::string& path) { return "\"" + ValidUtf8(BaseName(path)) + "\""; }

  static std::vector<std::string> PathsOf(IDataObject* data) {
    std::vector<std::string> out;
    if (!data) return out;
    FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    if (data->GetData(&f, &m) != S_OK) return out;
    UINT n = DragQueryFile(m.hGlobal, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      UINT len = DragQueryFile(m.hGlobal, i, nullptr, 0);
      std::string p(len + 1, '\0');
      DragQueryFile(m.hGlobal, i, p.data(), len + 1);
      p.resize(len);
      out.push_back(p);
    }
    ReleaseStgMedium(&m);
    return out;
  }

  // Whether the folder may take every dragged path at all.
  bool Acceptable() const {
    if (FPaths.empty()) return false;
    std::string target = RealFolder(FFolder);
    struct stat st{};
    if (target.empty() || stat(target.c_str(), &st) != 0 || !IsDir(st)) return false;
    if (access(target.c_str(), W_OK | X_OK) != 0) return false;
    for (const std::string& p : FPaths) {
      if (p.empty() || p[0] != '/') return false;
      std::string src = RealPlace(p);
      struct stat ss{};
      if (src.empty() || lstat(src.c_str(), &ss) != 0) return false;
      // onto the folder it is in, onto itself or into what it holds
      if (DirName(src) == target) return false;
      if (target == src || target.compare(0, src.size() + 1, src + "/") == 0) return false;
    }
    return true;
  }

  DWORD Choose(DWORD keys, DWORD allowed) const {
    if (!FAccept) return DROPEFFECT_NONE;
    DWORD want = FDefault;
    bool forced = true;
    if (((keys & MK_CONTROL) && (keys & MK_SHIFT)) || (keys & MK_ALT)) want = DROPEFFECT_LINK;
    else if (keys & MK_CONTROL) want = DROPEFFECT_COPY;
    else if (keys & MK_SHIFT) want = DROPEFFECT_MOVE;
    else forced = false;
    if (allowed & want) return want;
    if (forced) return DROPEFFECT_NONE;
    for (DWORD e : {DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_LINK})
      if (allowed & e) return e;
    return DROPEFFECT_NONE;
  }

  TOutcome Fail() {
    FError = std::strerror(errno);
    return toFailed;
  }

  TOutcome Transfer(const std::string& from, DWORD effect) {
    std::string name = BaseName(from);
    std::string to = JoinPath(FFolder, name);
    struct stat src{}, dst{};
    if (lstat(from.c_str(), &src) != 0) return Fail();
    bool replace = false;
    if (lstat(to.c_str(), &dst) == 0) {
      if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) {
        FError = "it is already there";
        return toFailed;
      }
      std::string q = "This folder already holds " + Quoted(to) + ".\n\nDo you want to replace it?";
      int answer = MessageBox(FOwner, q.c_str(), Caption(effect), MB_YESNOCANCEL | MB_ICONQUESTION);
      if (answer == IDCANCEL) return toStop;
      if (answer != IDYES) return toSkipped;
      if (IsDir(dst) || IsDir(src)) {
        FError = "a folder is never replaced";
        return toFailed;
      }
      replace = true;
    }
    if (effect == DROPEFFECT_LINK) {
      if (!replace) return symlink(from.c_str(), to.c_str()) == 0 ? toDone : Fail();
      std::string part = ScratchName(FFolder, name);
      if (symlink(from.c_str(), part.c_str()) != 0) return Fail();
      if (rename(part.c_str(), to.c_str()) != 0) {
        TOutcome o = Fail();
        unlink(part.c_str());
        return o;
      }
      return toDone;
    }
    if (effect == DROPEFFECT_MOVE) {
      if (replace ? rename(from.c_str(), to.c_str()) == 0 : RenameNoReplace(from, to)) return toDone;
      if (errno != EXDEV) return Fail();
    }
    // a copy, or a move to another file system: written in full under its own name first
    std::string part = ScratchName(FFolder, name);
    if (!CopyTree(from, part)) return Fail();
    bool placed = replace ? rename(part.c_str(), to.c_str()) == 0 : RenameNoReplace(part, to);
    if (!placed) {
      TOutcome o = Fail();
      RemoveTree(part);
      return o;
    }
    if (effect == DROPEFFECT_MOVE && !RemoveTree(from)) {
      FError = "copied, but the original could not be removed";
      return toFailed;
    }
    return toDone;
  }

  std::string FFolder;
  HWND FOwner;
  std::vector<std::string> FPaths;
  bool FAccept = false;
  bool FRightDrag = false;
  DWORD FDefault = DROPEFFECT_MOVE;
  std::string FError;
};

}  // namespace

CLIPFORMAT ShellIdListFormat() { return static_cast<CLIPFORMAT>(RegisterClipboardFormat(CFSTR_SHELLIDLIST)); }

namespace shellns {

HRESULT NewDataObject(const TItems& parent, const std::vector<TItems>& children, const std::vector<std::string>& paths,
                      void** ppv) {
  if (children.empty()) return E_INVALIDARG;
  auto* d = new TShellDataObject(parent, children, paths);
  d->_AddRef();
  *ppv = static_cast<IDataObject*>(d);
  return S_OK;
}

HRESULT NewFolderDropTarget(const std::string& folder, HWND owner, void** ppv) {
  if (folder.empty()) return E_INVALIDARG;
  auto* t = new TFolderDropTarget(folder, owner);
  t->_AddRef();
  *ppv = static_cast<IDropTarget*>(t);
  return S_OK;
}

}  // namespace shellns
