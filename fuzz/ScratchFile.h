// A file of this process for targets whose reader takes a file name: in /dev/shm when there is
// one (no disk writes per run), removed at exit.
#pragma once

#include <cstdio>
#include <string>
#include <unistd.h>

class TScratchFile {
public:
  explicit TScratchFile(const char* suffix) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    FPath = std::string(dir) + "/vc-fuzz-" + std::to_string(getpid()) + suffix;
  }
  ~TScratchFile() { std::remove(FPath.c_str()); }
  TScratchFile(const TScratchFile&) = delete;
  TScratchFile& operator=(const TScratchFile&) = delete;

  const std::string& Path() const { return FPath; }
  void Write(const uint8_t* data, size_t size) const {
    if (FILE* f = std::fopen(FPath.c_str(), "wb")) {
      if (size) std::fwrite(data, 1, size, f);
      std::fclose(f);
    }
  }

private:
  std::string FPath;
};
