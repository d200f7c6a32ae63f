// The context menu of file-system items: "Open" (through the desktop's opener), "Copy" (the paths
// as text) and "Move to Trash" (asked first, into the freedesktop trash of the home folder).
#include "ShellInternal.h"
#include "StdCtl.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

// Handed to posix_spawnp so the opener inherits this process's environment.
extern char** environ;

using namespace shellns;

namespace {

// Guards gOpener, and is held only while it is replaced or copied.
std::mutex gOpenerLock;
// When empty, ShellOpenPath falls back to SpawnOpener.
std::function<bool(const std::string&)> gOpener;

// The desktop's opener runs detached; the target itself is never run.
bool SpawnOpener(const std::string& path) {
  pid_t pid = 0;
  const char* argv[] = {"xdg-open", path.c_str(), nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  // Answers an error number instead of setting errno. Zero means the process started, not that the
  // target was opened.
  int r = posix_spawnp(&pid, "xdg-open", &fa, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (r != 0) return false;
  // reaped by a small waiter so no zombie stays
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

// Encodes byte by byte, keeping slashes so the path stays readable: a space becomes %20 and a
// UTF-8 é becomes %C3%A9. The bytes are taken as unsigned because isalnum does not accept negative
// values and %02X would print them too long.
std::string PercentEncoded(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
    else {
      // Room for the percent sign, two hex digits and the terminator.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

std::string TrashRoot() {
  const char* dh = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as if it were unset.
  std::string base = dh && *dh == '/' ? dh : ShellHomePath() + "/.local/share";
  return JoinPath(base, "Trash");
}

// Moves a path into the home trash; false (and nothing moved) where that trash cannot take it.
bool MoveToTrash(const std::string& path) {
  std::string trash = TrashRoot();
  std::string files = trash + "/files", info = trash + "/info";
  // The parent must come first. Results are not checked because the folders may already exist; the
  // stat below decides whether the files folder is usable.
  mkdir(trash.c_str(), 0700);
  mkdir(files.c_str(), 0700);
  mkdir(info.c_str(), 0700);
  struct stat st{}, tst{};
  // lstat looks at a symbolic link itself, which is also what rename moves, not its target.
  if (lstat(path.c_str(), &st) != 0 || stat(files.c_str(), &tst) != 0 || !S_ISDIR(tst.st_mode)) return false;
  // the home trash takes only what it can rename into place
  if (st.st_dev != tst.st_dev) return false;
  // Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole path is the name.
  std::string name = path.substr(path.rfind('/') + 1);
  // Tries the plain name first, then numbered ones: notes.txt, notes.txt.2, notes.txt.3, up to
  // .9999.
  for (int n = 1; n < 10000; ++n) {
    std::string candidate = n == 1 ? name : name + "." + std::to_string(n);
    std::string infoPath = info + "/" + candidate + ".trashinfo";
    // O_EXCL makes creating the info file an atomic claim on the name, so two programs trashing
    // the same name cannot both get it.
    int fd = open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) continue;
    struct stat taken{};
    // An item may lie in the files folder without its info file. The claim is given up then, since
    // rename could replace that item.
    if (lstat((files + "/" + candidate).c_str(), &taken) == 0) {
      close(fd);
      unlink(infoPath.c_str());
      continue;
    }
    time_t now = time(nullptr);
    struct tm local{};
    localtime_r(&now, &local);
    char date[32];
    strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    std::string text = "[Trash Info]\nPath=" + PercentEncoded(path) + "\nDeletionDate=" + date + "\n";
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    // The info file is complete before the item moves. If either step fails it is removed, so no
    // entry is left for an item that never arrived.
    if (!written || rename(path.c_str(), (files + "/" + candidate).c_str()) != 0) {
      unlink(infoPath.c_str());
      return false;
    }
    return true;
  }
  return false;
}

std::string Quoted(const std::string& path) { return "\"" + ValidUtf8(path.substr(path.rfind('/') + 1)) + "\""; }

// The values are menu command offsets and also indexes into both arrays below, so the three must
// keep the same order, with vbCount last.
enum TVerb { vbOpen, vbCopy, vbTrash, vbCount };
const char* const kVerbNames[] = {"open", "copy", "delete"};
const char* const kVerbCaptions[] = {"Open", "Copy", "Move to Trash"};

class TContextMenu : public TInterfacedObject, public IContextMenu {
public:
  explicit TContextMenu(std::vector<std::string> paths) : FPaths(std::move(paths)) {}
  // Forwards to the count in TInterfacedObject, so references taken through the interface use that
  // same count.
  Integer _AddRef() override { return TInterfacedObject::_AddRef(); }
  Integer _Release() override { return TInterfacedObject::_Release(); }

  HRESULT QueryContextMenu(HMENU menu, UINT index, UINT first, UINT last, UINT) override {
    // Three ids are needed: with first 100, last must be at least 102.
    if (!menu || last < first + vbCount - 1) return E_INVALIDARG;
    UINT at = index;
    for (int v = 0; v < vbCount; ++v) {
      // The separator takes a position but no command id. From index 0, Open is at 0, Copy at 1,
      // the separator at 2 and Move to Trash at 3, with offset 2.
      if (v == vbTrash) {
        MENUITEMINFO sep{};
        sep.cbSize = sizeof sep;
        sep.fMask = MIIM_FTYPE;
        sep.fType = MFT_SEPARATOR;
        InsertMenuItem(menu, at++, TRUE, &sep);
      }
      MENUITEMINFO mi{};
      mi.cbSize = sizeof mi;
      mi.fMask = MIIM_ID | MIIM_STRING | MIIM_FTYPE | (v == vbOpen ? MIIM_STATE : 0);
      mi.fType = MFT_STRING;
      mi.fState = v == vbOpen ? MFS_DEFAULT : 0;
      mi.wID = first + static_cast<UINT>(v);
      mi.dwTypeData = const_cast<char*>(kVerbCaptions[v]);
      InsertMenuItem(menu, at++, TRUE, &mi);
    }
    return static_cast<HRESULT>(vbCount);  // success: the number of commands used
  }

  HRESULT InvokeCommand(CMINVOKECOMMANDINFO* ci) override {
    if (!ci) return E_INVALIDARG;
    int verb = -1;
    // lpVerb holds either a command offset or a pointer to a verb name; values below 0x10000 are
    // read as offsets, so null means Open. Names match case-sensitively, and an unknown one leaves
    // -1, which is refused below.
    auto raw = reinterpret_cast<uintptr_t>(ci->lpVerb);
    if (raw < 0x10000) verb = static_cast<int>(raw);
    else
      for (int v = 0; v < vbCount; ++v)
        if (std::string(ci->lpVerb) == kVerbNames[v]) verb = v;
    switch (verb) {
      case vbOpen:
        // Stops at the first failure; items opened before it stay open.
        for (auto& p : FPaths)
          if (!ShellOpenPath(p)) return E_FAIL;
        return S_OK;
      case vbCopy: {
        std::string text;
        for (auto& p : FPaths) text += (text.empty() ? "" : "\n") + p;
        if (!OpenClipboard(ci->hwnd)) return E_FAIL;
        EmptyClipboard();
        SetClipboardText(text);
        CloseClipboard();
        return S_OK;
      }
      case vbTrash: {
        std::string question = FPaths.size() == 1 ? "Do you want to move " + Quoted(FPaths[0]) + " to the Trash?"
                                                  : "Do you want to move these " + std::to_string(FPaths.size()) +
                                                        " items to the Trash?";
        // Declining answers S_FALSE, so callers can tell it from a failure.
        if (MessageBox(ci->hwnd, question.c_str(), "Move to Trash", MB_YESNO | MB_ICONQUESTION) != IDYES) return S_FALSE;
        for (auto& p : FPaths) {
          // The first refusal ends the run, and items already moved stay in the trash.
          if (!MoveToTrash(p)) {
            std::string refusal = Quoted(p) + " cannot be moved to the Trash: the Trash of the home folder cannot take it.";
            MessageBox(ci->hwnd, refusal.c_str(), "Move to Trash", MB_OK | MB_ICONERROR);
            return E_FAIL;
          }
        }
        return S_OK;
      }
      default: return E_INVALIDARG;
    }
  }

  HRESULT GetCommandString(UINT_PTR id, UINT, UINT*, LPSTR name, UINT cch) override {
    if (id >= vbCount || !name || cch == 0) return E_INVALIDARG;
    // Cuts the name to cch bytes including the terminator.
    std::snprintf(name, cch, "%s", kVerbNames[id]);
    return S_OK;
  }

private:
  std::vector<std::string> FPaths;
};

}  // namespace

void SetShellOpener(std::function<bool(const std::string&)> opener) {
  std::lock_guard<std::mutex> g(gOpenerLock);
  gOpener = std::move(opener);
}

bool ShellOpenPath(const std::string& path) {
  std::function<bool(const std::string&)> opener;
  {
    std::lock_guard<std::mutex> g(gOpenerLock);
    // Calls a copy outside the lock, so a slow opener blocks nobody and an opener may itself call
    // SetShellOpener.
    opener = gOpener;
  }
  return opener ? opener(path) : SpawnOpener(path);
}

namespace shellns {

HRESULT NewContextMenu(const std::vector<std::string>& paths, void** ppv) {
  if (paths.empty()) return E_INVALIDARG;
  auto* m = new TContextMenu(paths);
  // This reference belongs to the caller, who must release it. The cast below picks the
  // IContextMenu base before the type is lost in void*, as its address can differ from the
  // object's.
  m->_AddRef();
  *ppv = static_cast<IContextMenu*>(m);
  return S_OK;
}

}  // namespace shellns
