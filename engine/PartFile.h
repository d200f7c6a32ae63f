// Partial output files: written beside the target under a hidden name that carries the writing
// process, so a later run can remove the ones whose process is gone.
#pragma once

#include <string>
#include <sys/types.h>

namespace engine {

// ".<target name>.<pid>-<process start>.part" in the target's folder; empty when the process
// cannot be identified.
std::string PartialName(const std::string& target, pid_t pid);

// Removes, in dir, the partial files of processes that no longer run; the number removed.
int RemoveStalePartials(const std::string& dir);

// A file as the folder holds it (not followed through links); Valid false when there is none.
struct FileId {
  bool Valid = false;
  dev_t Dev = 0;
  ino_t Ino = 0;
};
FileId IdentifyFile(const std::string& path);

// "name (n).ext" beside path ("name.ext").
std::string NumberedPath(const std::string& path, int n);

// Puts the finished file `from` in place as `target`. A file found there is replaced only when it
// is `mayReplace` (the file the user agreed to replace); any other, also one that appeared while
// the output was written, is kept, and the output takes the first free "name (n).ext" instead.
// 0 with *placed the path the output got, or the errno of the failure (from stays then).
int PlaceOutput(const std::string& from, const std::string& target, const FileId& mayReplace, std::string* placed);

std::string DirectoryOf(const std::string& path);
std::string FileNameOf(const std::string& path);

}  // namespace engine
