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

std::string DirectoryOf(const std::string& path);
std::string FileNameOf(const std::string& path);

}  // namespace engine
