// Change notification: one inotify reader thread serves every registration. It never touches
// windows: it posts to a hidden window of the window thread, which waits 200 ms (its timer) so a
// burst of changes becomes one message, and then sends each registration's message.
#include "ShellInternal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace shellns;

namespace {

constexpr UINT kWakeMsg = WM_APP + 0x51;
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kMergeMs = 200;
constexpr size_t kMaxWatches = 512;

// One client's request plus the single change it has waiting. While Pending is set, Event, Item1
// and Item2 are the whole message, so a further change is merged into them rather than queued.
struct TRegistration {
  HWND Wnd = nullptr;
  UINT Msg = 0;
  LONG Events = 0;
  TItems Folder;
  std::vector<int> Watches;
  bool Pending = false;
  LONG Event = 0;
  // Item2 stays empty unless the new name of a rename was seen; Deliver then passes a null second
  // list.
  TItems Item1, Item2;
};

// One inotify watch, stored under its descriptor and shared by the registrations whose ids are in
// Regs. Items is the folder's own list, to which Take appends the name of the changed entry.
struct TWatch {
  std::string Path;
  TItems Items;
  std::set<ULONG> Regs;
};

// Lock guards the maps and the pending changes, which the reader fills and the window thread
// collects. Start, Take, AddWatch and DropWatches expect the caller to hold it; Deliver takes it
// itself, and it is not recursive.
class TNotifier {
public:
  std::mutex Lock;
  int Fd = -1, StopFd = -1;
  std::thread Reader;
  std::map<ULONG, TRegistration> Regs;
  std::map<int, TWatch> Watches;
  ULONG NextId = 1;
  HWND Wnd = nullptr;
  // True from the wake that sets the timer until Deliver runs, so later wakes in that time do not
  // restart the wait.
  bool Armed = false;
  std::atomic<ULONG> Seen{0};
  uint32_t FMoveCookie = 0;
  TItems FMovedFrom;

  ~TNotifier() {
    // Writing to the eventfd ends the reader's endless poll. The join must come before the closes
    // because Run still uses both descriptors.
    if (Reader.joinable()) {
      uint64_t one = 1;
      [[maybe_unused]] auto r = write(StopFd, &one, sizeof one);
      Reader.join();
    }
    if (Fd >= 0) close(Fd);
    if (StopFd >= 0) close(StopFd);
  }

  bool Start() {
    if (Fd >= 0) return true;
    Fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    StopFd = eventfd(0, EFD_CLOEXEC);
    if (Fd < 0 || StopFd < 0) return false;
    Reader = std::thread([this] { Run(); });
    return true;
  }

  void Run() {
    alignas(inotify_event) char buf[16384];
    for (;;) {
      pollfd fds[2] = {{Fd, POLLIN, 0}, {StopFd, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents) return;
      ssize_t n = read(Fd, buf, sizeof buf);
      if (n <= 0) continue;
      std::lock_guard<std::mutex> g(Lock);
      for (char* p = buf; p < buf + n;) {
        auto* e = reinterpret_cast<inotify_event*>(p);
        // One read can return several events of varying size: each is the fixed header plus len
        // bytes of name, padding included.
        p += sizeof(inotify_event) + e->len;
        if (!(e->mask & IN_IGNORED) && Watches.count(e->wd)) {
          Take(*e);
          // Counted after Take, and even if no registration wanted the event, so a caller that
          // sees the count rise knows the event has been handled.
          ++Seen;
        }
      }
    }
  }

  // Maps an inotify mask to one SHCNE_ event, the first match winning; 0 makes Take ignore it. A
  // move out counts as a rename straight away, before it is known whether its second half will
  // arrive.
  static LONG EventOf(const inotify_event& e) {
    bool dir = e.mask & IN_ISDIR;
    if (e.mask & IN_CREATE) return dir ? SHCNE_MKDIR : SHCNE_CREATE;
    if (e.mask & IN_DELETE) return dir ? SHCNE_RMDIR : SHCNE_DELETE;
    if (e.mask & IN_MOVED_FROM) return dir ? SHCNE_RENAMEFOLDER : SHCNE_RENAMEITEM;
    if (e.mask & IN_MOVED_TO) return dir ? SHCNE_MKDIR : SHCNE_CREATE;  // moved in from elsewhere
    if (e.mask & IN_ATTRIB) return SHCNE_ATTRIBUTES;
    if (e.mask & (IN_MODIFY | IN_CLOSE_WRITE)) return SHCNE_UPDATEITEM;
    if (e.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) return SHCNE_RMDIR;
    return 0;
  }

  void Take(const inotify_event& e) {
    auto w = Watches.find(e.wd);
    if (w == Watches.end()) return;
    LONG ev = EventOf(e);
    if (!ev) return;
    TItems item = w->second.Items;
    if (e.len && e.name[0]) item.push_back({kTagEntry, e.name});
    // Both halves of a move carry the same cookie. Renaming a to b first makes a pending rename
    // with Item1 = a, then the matching IN_MOVED_TO sets Item2 = b. If no pending rename matches,
    // for instance because it was already delivered, the second half goes on below as a creation.
    if (e.mask & IN_MOVED_FROM) {
      FMoveCookie = e.cookie;
      FMovedFrom = item;
    } else if ((e.mask & IN_MOVED_TO) && e.cookie == FMoveCookie && !FMovedFrom.empty()) {
      // the second half of a rename: the new name joins the pending rename of the old one
      bool joined = false;
      for (ULONG id : w->second.Regs) {
        auto r = Regs.find(id);
        if (r == Regs.end()) continue;
        TRegistration& reg = r->second;
        if (reg.Pending && (reg.Event == SHCNE_RENAMEITEM || reg.Event == SHCNE_RENAMEFOLDER) &&
            reg.Item1 == FMovedFrom && reg.Item2.empty()) {
          reg.Item2 = item;
          joined = true;
        }
      }
      FMovedFrom.clear();
      if (joined) return;
    }
    bool wake = false;
    for (ULONG id : w->second.Regs) {
      auto r = Regs.find(id);
      if (r == Regs.end() || !(r->second.Events & ev)) continue;
      TRegistration& reg = r->second;
      // Only the step from idle to pending needs a wake. A file created and then written and
      // closed gives SHCNE_CREATE, then SHCNE_UPDATEITEM; for a registration that asked for both,
      // the events differ and become one SHCNE_UPDATEDIR. A repeat of the same event on the same
      // item changes nothing.
      if (!reg.Pending) {
        reg.Pending = true;
        reg.Event = ev;
        reg.Item1 = item;
        reg.Item2.clear();
        wake = true;
      } else if (reg.Event != ev || reg.Item1 != item) {
        // several changes: the folder as a whole
        reg.Event = SHCNE_UPDATEDIR;
        reg.Item1 = reg.Folder;
        reg.Item2.clear();
      }
    }
    if (wake && Wnd) PostMessage(Wnd, kWakeMsg, 0, 0);
  }

  // inotify returns the existing descriptor when a directory is already watched, so overlapping
  // registrations meet in one TWatch. IN_ONLYDIR makes the call fail for anything but a directory.
  int AddWatch(const std::string& path, const TItems& items, ULONG id) {
    int wd = inotify_add_watch(Fd, path.c_str(),
                               IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_CLOSE_WRITE |
                                   IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
    if (wd < 0) return -1;
    TWatch& w = Watches[wd];
    w.Path = path;
    w.Items = items;
    w.Regs.insert(id);
    return wd;
  }

  void DropWatches(ULONG id, TRegistration& reg) {
    for (int wd : reg.Watches) {
      auto w = Watches.find(wd);
      if (w == Watches.end()) continue;
      w->second.Regs.erase(id);
      // The kernel watch goes only with its last registration. A descriptor listed twice in
      // reg.Watches is harmless, as the second pass finds nothing to remove.
      if (w->second.Regs.empty()) {
        inotify_rm_watch(Fd, wd);
        Watches.erase(w);
      }
    }
    reg.Watches.clear();
  }

  // Copies the pending changes out under Lock and sends them after releasing it, because a
  // receiving window may register or deregister in its handler, which takes Lock again. The lists
  // are freed once SendMessage returns, so the receiver must copy what it keeps.
  void Deliver() {
    struct TOut {
      HWND Wnd;
      UINT Msg;
      LONG Event;
      LPITEMIDLIST Lists[2];
    };
    std::vector<TOut> out;
    {
      std::lock_guard<std::mutex> g(Lock);
      // Cleared in the same locked section that collects the changes, so a change arriving
      // afterwards sets a new timer.
      Armed = false;
      for (auto& [id, reg] : Regs) {
        if (!reg.Pending) continue;
        reg.Pending = false;
        out.push_back({reg.Wnd, reg.Msg, reg.Event, {MakeList(reg.Item1), reg.Item2.empty() ? nullptr : MakeList(reg.Item2)}});
      }
    }
    for (auto& o : out) {
      if (IsWindow(o.Wnd)) SendMessage(o.Wnd, o.Msg, reinterpret_cast<WPARAM>(o.Lists), o.Event);
      CoTaskMemFree(o.Lists[0]);
      CoTaskMemFree(o.Lists[1]);
    }
  }
};

TNotifier& Notifier() {
  static TNotifier n;
  return n;
}

LRESULT NotifyWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TNotifier& n = Notifier();
  if (msg == kWakeMsg) {
    bool arm = false;
    {
      std::lock_guard<std::mutex> g(n.Lock);
      if (!n.Armed) n.Armed = arm = true;
    }
    // The wait runs from the first change and is not extended: a burst lasting longer than 200 ms
    // gives more than one message.
    if (arm) SetTimer(hwnd, kTimerId, kMergeMs, nullptr);
    return 0;
  }
  if (msg == WM_TIMER && wp == kTimerId) {
    KillTimer(hwnd, kTimerId);
    n.Deliver();
    return 0;
  }
  // The timer dies with its window, so Armed is reset too; the next registration creates a new
  // window through NotifyWindow.
  if (msg == WM_NCDESTROY) {
    std::lock_guard<std::mutex> g(n.Lock);
    if (n.Wnd == hwnd) n.Wnd = nullptr;
    n.Armed = false;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

// The hidden window of the window thread that the reader wakes.
HWND NotifyWindow() {
  TNotifier& n = Notifier();
  if (n.Wnd && IsWindow(n.Wnd)) return n.Wnd;
  static bool registered = false;
  if (!registered) {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &NotifyWndProc;
    wc.lpszClassName = "ShellChangeNotifyWindow";
    RegisterClassEx(&wc);
    registered = true;
  }
  HWND w = CreateWindowEx(0, "ShellChangeNotifyWindow", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  std::lock_guard<std::mutex> g(n.Lock);
  n.Wnd = w;
  n.Armed = false;
  return w;
}

// The folders a list stands for: the desktop holds its folder, Home and Computer's; Computer the
// file system and the volumes.
std::vector<std::pair<std::string, TItems>> FoldersOf(const TItems& items) {
  std::vector<std::pair<std::string, TItems>> out;
  auto loc = Locate(items);
  if (!loc) return out;
  // Only these kinds have a directory that inotify can watch; for other locations the result is
  // empty.
  if (loc->Kind == TLocation::FileSystem || (loc->Kind == TLocation::Desktop && !loc->Path.empty()))
    out.push_back({loc->Path, items});
  return out;
}

std::vector<std::pair<std::string, TItems>> ChildFolders(const TItems& items) {
  std::vector<std::pair<std::string, TItems>> out;
  IShellFolder* desktop = nullptr;
  SHGetDesktopFolder(&desktop);
  IShellFolder* folder = nullptr;
  LPITEMIDLIST list = MakeList(items);
  // The empty list is the desktop itself, so there is nothing to bind. The extra reference lets
  // both branches release desktop and folder alike.
  if (items.empty())
    folder = desktop, folder->_AddRef();
  else
    desktop->BindToObject(list, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder));
  CoTaskMemFree(list);
  desktop->_Release();
  if (!folder) return out;
  IEnumIDList* e = nullptr;
  if (SUCCEEDED(folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN, &e)) && e) {
    PITEMID_CHILD child = nullptr;
    ULONG got = 0;
    while (e->Next(1, &child, &got) == S_OK && got == 1) {
      TItems sub = items;
      for (auto& it : ItemsOf(child)) sub.push_back(it);
      CoTaskMemFree(child);
      for (auto& f : FoldersOf(sub)) out.push_back(f);
    }
    e->_Release();
  }
  folder->_Release();
  return out;
}

}  // namespace

ULONG SHChangeNotifyRegister(HWND hwnd, int, LONG fEvents, UINT wMsg, int cEntries, const SHChangeNotifyEntry* entries) {
  if (!hwnd || cEntries < 1 || !entries) return 0;
  TNotifier& n = Notifier();
  // Must run before Lock is taken below, since NotifyWindow locks it itself. The folders are also
  // enumerated first, so slow directories do not hold up the reader.
  NotifyWindow();
  std::vector<std::pair<std::string, TItems>> folders;
  std::vector<TItems> roots;
  for (int i = 0; i < cEntries; ++i) {
    TItems items = ItemsOf(entries[i].pidl);
    roots.push_back(items);
    for (auto& f : FoldersOf(items)) folders.push_back(f);
    if (entries[i].fRecursive)
      for (auto& f : ChildFolders(items)) folders.push_back(f);
  }
  // The limit covers all entries together and keeps the earliest: a recursive entry with 600
  // subfolders keeps its own folder and the first 511 of them.
  if (folders.size() > kMaxWatches) folders.resize(kMaxWatches);
  std::lock_guard<std::mutex> g(n.Lock);
  if (!n.Start()) return 0;
  ULONG id = n.NextId++;
  TRegistration& reg = n.Regs[id];
  reg.Wnd = hwnd;
  reg.Msg = wMsg;
  reg.Events = fEvents;
  // Merged changes are reported with the first entry's list, whichever entry's folder changed.
  reg.Folder = roots.front();
  for (auto& [path, items] : folders) {
    // A folder that cannot be watched is skipped, and the registration still succeeds with the
    // rest.
    int wd = n.AddWatch(path, items, id);
    if (wd >= 0) reg.Watches.push_back(wd);
  }
  return id;
}

BOOL SHChangeNotifyDeregister(ULONG ulID) {
  TNotifier& n = Notifier();
  std::lock_guard<std::mutex> g(n.Lock);
  auto r = n.Regs.find(ulID);
  if (r == n.Regs.end()) return FALSE;
  // Must come before the erase, as it reads the registration's watch list. A change still pending
  // there is dropped with it.
  n.DropWatches(ulID, r->second);
  n.Regs.erase(r);
  return TRUE;
}

ULONG ShellChangeEventsSeen() { return Notifier().Seen.load(); }
