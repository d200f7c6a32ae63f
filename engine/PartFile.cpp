#include "PartFile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

constexpr char kSuffix[] = ".part";

// Start time of the process in clock ticks since boot (field 22 of its stat line), or 0. The
// pair of pid and start tells a live process from a later one that reuses the pid.
unsigned long long ProcessStart(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return 0;
  size_t close = line.rfind(')');  // the command name may hold spaces and parentheses
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) return std::strtoull(field.c_str(), nullptr, 10);
  return 0;
}

// Reads "<pid>-<start>" off the end of a partial file name; false for any other name.
bool ParseOwner(const std::string& name, pid_t* pid, unsigned long long* start) {
  const size_t suffix = sizeof kSuffix - 1;
  if (name.size() < suffix + 5 || name[0] != '.' || name.compare(name.size() - suffix, suffix, kSuffix) != 0)
    return false;
  std::string body = name.substr(0, name.size() - suffix);
  size_t dot = body.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  std::string owner = body.substr(dot + 1);
  size_t dash = owner.find('-');
  if (dash == std::string::npos || dash == 0 || dash + 1 == owner.size()) return false;
  if (owner.find_first_not_of("0123456789-") != std::string::npos || owner.find('-', dash + 1) != std::string::npos)
    return false;
  long long p = std::atoll(owner.substr(0, dash).c_str());
  if (p <= 0) return false;
  *pid = pid_t(p);
  *start = std::strtoull(owner.c_str() + dash + 1, nullptr, 10);
  return true;
}

// Renames without ever replacing a file at `to`: EEXIST when one is there.
int RenameNoReplace(const char* from, const char* to) {
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  int err = errno;
  if (err != EINVAL && err != ENOSYS && err != EOPNOTSUPP) return err;
  // File systems that cannot rename so: a second name is only made where there is none.
  if (link(from, to) == 0) {
    unlink(from);
    return 0;
  }
  err = errno;
  if (err != EPERM && err != EOPNOTSUPP && err != ENOSYS) return err;
  // Nor link: the name is looked at just before the rename, which leaves the moment between.
  struct stat sb {};
  if (lstat(to, &sb) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return std::rename(from, to) == 0 ? 0 : errno;
}

}  // namespace

FileId IdentifyFile(const std::string& path) {
  struct stat sb {};
  FileId id;
  if (lstat(path.c_str(), &sb) == 0) id = FileId{true, sb.st_dev, sb.st_ino};
  return id;
}

std::string NumberedPath(const std::string& path, int n) {
  const std::string name = FileNameOf(path);
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) dot = name.size();
  const size_t at = path.size() - name.size() + dot;
  return path.substr(0, at) + " (" + std::to_string(n) + ")" + path.substr(at);
}

int PlaceOutput(const std::string& from, const std::string& target, const FileId& mayReplace, std::string* placed) {
  const FileId there = IdentifyFile(target);
  if (there.Valid && mayReplace.Valid && there.Dev == mayReplace.Dev && there.Ino == mayReplace.Ino) {
    if (std::rename(from.c_str(), target.c_str()) != 0) return errno;
    *placed = target;
    return 0;
  }
  int err = RenameNoReplace(from.c_str(), target.c_str());
  for (int n = 2; err == EEXIST && n < 10000; ++n) {
    const std::string numbered = NumberedPath(target, n);
    if ((err = RenameNoReplace(from.c_str(), numbered.c_str())) == 0) {
      *placed = numbered;
      return 0;
    }
  }
  if (err == 0) *placed = target;
  return err;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PartialName(const std::string& target, pid_t pid) {
  unsigned long long start = ProcessStart(pid);
  if (start == 0) return {};
  const std::string tail = "." + std::to_string(pid) + "-" + std::to_string(start) + kSuffix;
  // The partial file of a target whose name is near the longest a file name may be takes only
  // as much of it as fits.
  constexpr size_t kNameMax = 255;
  std::string name = FileNameOf(target);
  if (1 + name.size() + tail.size() > kNameMax) {
    size_t cut = kNameMax - 1 - tail.size();
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return DirectoryOf(target) + "/." + name + tail;
}

int RemoveStalePartials(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return 0;
  int removed = 0;
  while (dirent* e = readdir(d)) {
    pid_t pid = 0;
    unsigned long long start = 0;
    if (!ParseOwner(e->d_name, &pid, &start)) continue;
    unsigned long long running = ProcessStart(pid);
    if (running == start) continue;  // its process still runs
    if (running == 0 && (kill(pid, 0) == 0 || errno == EPERM)) continue;  // a process we cannot look into
    if (unlinkat(dirfd(d), e->d_name, 0) == 0) ++removed;
  }
  closedir(d);
  return removed;
}

}  // namespace engine
