#include "ShellAPI.h"
#include "ShlObj.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace shell_execute_detail {

constexpr const char* kOpener = "xdg-open";

// The program's full path from PATH, found before forking so the child only calls exec; a name
// with a slash is a path already.
std::string FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : std::string();
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (dir.empty()) dir = ".";
    std::string full = dir + "/" + name;
    if (access(full.c_str(), X_OK) == 0) return full;
    start = end + 1;
  }
  return {};
}

// Starts the program in a grandchild of its own session, so it outlives us and leaves no zombie.
bool LaunchDetached(const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
  std::string full = FindProgram(program);
  if (full.empty()) return false;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int status_pipe[2];
  if (pipe(status_pipe) != 0) return false;
  pid_t child = fork();
  if (child < 0) {
    close(status_pipe[0]);
    close(status_pipe[1]);
    return false;
  }
  if (child == 0) {
    close(status_pipe[0]);
    setsid();
    pid_t grandchild = fork();
    if (grandchild == 0) {
      if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
      execve(full.c_str(), argv.data(), environ);
      _exit(127);
    }
    char ok = grandchild > 0 ? 1 : 0;
    ssize_t written = write(status_pipe[1], &ok, 1);
    (void)written;
    _exit(0);
  }
  close(status_pipe[1]);
  char ok = 0;
  ssize_t got = 0;
  do {
    got = read(status_pipe[0], &ok, 1);
  } while (got < 0 && errno == EINTR);
  close(status_pipe[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return got == 1 && ok == 1;
}

TShellLauncher& Launcher() {
  static TShellLauncher launcher;
  return launcher;
}

// "scheme:" of letters, digits, "+", "-" and "." after a letter; one letter is a drive, not a scheme.
bool IsAddress(const std::string& s) {
  size_t colon = s.find(':');
  if (colon == std::string::npos || colon < 2 || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool IsOpen(LPCSTR verb) {
  if (!verb || !*verb) return true;
  const char* open = "open";
  size_t n = std::strlen(verb);
  if (n != 4) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(verb[i])) != open[i]) return false;
  return true;
}

HINSTANCE Code(intptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

// A command line cut into arguments the way a started program reads its own: blanks separate,
// double quotes group, and backslashes escape only the quotes they stand before.
std::vector<std::string> SplitParameters(const char* text) {
  std::vector<std::string> args;
  if (!text) return args;
  const std::string s = text;
  size_t i = 0;
  while (true) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    std::string arg;
    bool quoted = false;
    while (i < s.size() && (quoted || (s[i] != ' ' && s[i] != '\t'))) {
      if (s[i] == '\\') {
        size_t n = 0;
        while (i < s.size() && s[i] == '\\') ++n, ++i;
        if (i < s.size() && s[i] == '"') {
          arg.append(n / 2, '\\');
          if (n % 2) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(n, '\\');
        }
        continue;
      }
      if (s[i] == '"') {
        if (quoted && i + 1 < s.size() && s[i + 1] == '"') {  // "" inside quotes is one quote
          arg += '"';
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      arg += s[i++];
    }
    args.push_back(arg);
  }
  return args;
}

// A file the system may start itself: a regular file we may execute.
bool IsProgram(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace shell_execute_detail

using namespace shell_execute_detail;

TShellLauncher SetShellLauncher(TShellLauncher launcher) {
  TShellLauncher old = std::move(Launcher());
  Launcher() = std::move(launcher);
  return old;
}

HINSTANCE ShellExecute(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show) {
  (void)hwnd;
  (void)show;
  if (!IsOpen(operation)) return Code(SE_ERR_NOASSOC);
  std::string target = file ? file : "";
  if (target.empty()) return Code(SE_ERR_FNF);
  if (!IsAddress(target)) {
    if (target[0] != '/' && directory && *directory) {
      std::string dir = directory;
      if (dir.back() != '/') dir += '/';
      target = dir + target;
    }
    struct stat st {};
    if (stat(target.c_str(), &st) != 0) {
      size_t slash = target.find_last_of('/');
      std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
      struct stat dst {};
      return Code(stat(folder.c_str(), &dst) == 0 && S_ISDIR(dst.st_mode) ? SE_ERR_FNF : SE_ERR_PNF);
    }
    if (target[0] != '/' && target.rfind("./", 0) != 0) target = "./" + target;  // never read as an option
    // A program runs itself and gets the parameters; a document goes to the opener.
    if (IsProgram(target)) {
      std::vector<std::string> args = SplitParameters(parameters);
      bool started = Launcher() ? Launcher()(target, args)
                                : LaunchDetached(target, args, directory ? directory : "");
      return Code(started ? 42 : SE_ERR_NOASSOC);
    }
  }
  std::vector<std::string> args{target};
  bool started = Launcher() ? Launcher()(kOpener, args) : LaunchDetached(kOpener, args, {});
  return Code(started ? 42 : SE_ERR_NOASSOC);
}

BOOL ShellExecuteEx(SHELLEXECUTEINFO* pExecInfo) {
  if (!pExecInfo || pExecInfo->cbSize != sizeof(SHELLEXECUTEINFO)) return FALSE;
  std::string target = pExecInfo->lpFile ? pExecInfo->lpFile : "";
  if ((pExecInfo->fMask & SEE_MASK_IDLIST) && pExecInfo->lpIDList) {
    char path[261] = "";
    // a virtual item has nothing the desktop's opener could take
    if (!SHGetPathFromIDList(static_cast<PCIDLIST_ABSOLUTE>(pExecInfo->lpIDList), path)) {
      pExecInfo->hInstApp = Code(SE_ERR_NOASSOC);
      return FALSE;
    }
    target = path;
  }
  pExecInfo->hInstApp = ShellExecute(pExecInfo->hwnd, pExecInfo->lpVerb, target.c_str(), pExecInfo->lpParameters,
                                     pExecInfo->lpDirectory, pExecInfo->nShow);
  return reinterpret_cast<intptr_t>(pExecInfo->hInstApp) > 32;
}
