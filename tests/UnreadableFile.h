// A file this thread cannot open for reading while the object lives. Its permissions are taken
// away; run as root, where they stop nobody, the calling thread also sets aside its right to pass
// over permissions (threads started from it meanwhile inherit that). Readable() tells whether it
// still opens, so a test can skip where neither works.
#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

class TUnreadableFile {
public:
  explicit TUnreadableFile(const std::string& Path) : FPath(Path) {
    struct stat sb {};
    if (stat(Path.c_str(), &sb) == 0) FMode = sb.st_mode & 07777;
    chmod(Path.c_str(), 0);
    if (Readable()) FDropped = SetOverride(false);
  }
  ~TUnreadableFile() {
    if (FDropped) SetOverride(true);
    chmod(FPath.c_str(), FMode);
  }
  TUnreadableFile(const TUnreadableFile&) = delete;
  TUnreadableFile& operator=(const TUnreadableFile&) = delete;

  bool Readable() const {
    const int fd = open(FPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
  }

private:
  // Switches the thread's permission override on or off; false when it could not be changed.
  static bool SetOverride(bool On) {
    __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &head, data) != 0) return false;
    const __u32 bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    if (On)
      data[0].effective |= bits & data[0].permitted;
    else
      data[0].effective &= ~bits;
    return syscall(SYS_capset, &head, data) == 0;
  }

  std::string FPath;
  mode_t FMode = 0644;
  bool FDropped = false;
};
