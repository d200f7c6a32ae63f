// File search with the attribute mask, in a scratch folder.
#include "SysUtils.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

// Gathers a whole search into a map keyed by name, so the results come out in byte order however
// the folder lists them and can be compared with sorted lists. A failed FindFirst gives an empty
// map.
std::map<std::string, Integer> Find(const std::string& pattern, Integer mask) {
  std::map<std::string, Integer> out;
  TSearchRec sr;
  if (FindFirst(pattern, mask, sr) == 0) {
    do out[sr.Name] = sr.Attr;
    while (FindNext(sr) == 0);
  }
  FindClose(sr);
  return out;
}

TEST(FindFilesTest, TheMaskDecidesWhatShows) {
  TempDir d;
  namespace fs = std::filesystem;
  std::ofstream(d / "plain.txt") << "12345";
  std::ofstream(d / ".hidden") << "";
  fs::create_directory(d / "sub");
  fs::create_directory_symlink(d / "sub", d / "linkdir");
  // The link's target does not exist. The entry is still expected under mask 0, listed like an
  // ordinary file.
  fs::create_symlink(d / "nowhere", d / "broken");
  ASSERT_EQ(mkfifo((d / "pipe").c_str(), 0600), 0);
  std::ofstream(d / "locked.txt") << "";
  chmod((d / "locked.txt").c_str(), 0444);
  // Root can write to a 0444 file, so the read-only bit is checked for other users only.
  bool root = geteuid() == 0;
  struct Case {
    Integer mask;
    std::vector<std::string> names;
  };
  // Mask 0 already gives ordinary files, read-only ones included. A mask bit adds a kind and takes
  // nothing away: faDirectory adds the dot entries, sub and the link to it, faHidden adds .hidden,
  // and faSysFile adds the pipe.
  const Case cases[] = {
      {0, {"broken", "locked.txt", "plain.txt"}},
      {faDirectory, {".", "..", "broken", "linkdir", "locked.txt", "plain.txt", "sub"}},
      {faHidden, {".hidden", "broken", "locked.txt", "plain.txt"}},
      {faSysFile, {"broken", "locked.txt", "pipe", "plain.txt"}},
      {faAnyFile, {".", "..", ".hidden", "broken", "linkdir", "locked.txt", "pipe", "plain.txt", "sub"}},
  };
  for (auto& c : cases) {
    auto found = Find(d.Path() + "*", c.mask);
    std::vector<std::string> names;
    for (auto& [n, a] : found) names.push_back(n);
    EXPECT_EQ(names, c.names) << c.mask;
  }
  auto all = Find(d.Path() + "*", faAnyFile);
  EXPECT_EQ(all["plain.txt"], faArchive);
  EXPECT_EQ(all["linkdir"], faDirectory);
  EXPECT_EQ(all["pipe"] & faSysFile, faSysFile);
  EXPECT_EQ(all[".hidden"] & faHidden, faHidden);
  if (!root) {
    EXPECT_EQ(all["locked.txt"] & faReadOnly, faReadOnly);
  }
  EXPECT_EQ(Find(d.Path() + "*.txt", 0).size(), 2u);
  TSearchRec sr;
  ASSERT_EQ(FindFirst(d.Path() + "plain.txt", 0, sr), 0);
  EXPECT_EQ(sr.Size, 5);
  EXPECT_NE(FindFirst(d.Path() + "missing/*", faAnyFile, sr), 0);
  EXPECT_EQ(sr.FindHandle, nullptr);
}

// Brackets and backslashes must stand for themselves. Under shell glob rules "a[1].mp4" would find
// a1.mp4, and b\c would find bc.
TEST(FindFilesTest, OnlyStarAndQuestionMarkAreWildcards) {
  TempDir d;
  for (const char* n : {"a1.mp4", "a[1].mp4", "b\\c", "bc"}) std::ofstream(d / n) << "";
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  };
  const Case cases[] = {{"a[1].mp4", {"a[1].mp4"}}, {"a?.mp4", {"a1.mp4"}}, {"b\\c", {"b\\c"}}, {"a*", {"a1.mp4", "a[1].mp4"}}};
  for (auto& c : cases) {
    std::vector<std::string> names;
    for (auto& [n, a] : Find(d.Path() + c.pattern, 0)) names.push_back(n);
    EXPECT_EQ(names, c.names) << c.pattern;
  }
  // a plain name is that entry alone, under the same mask; a missing one or a missing folder fails
  std::filesystem::create_directory(d / "sub");
  std::ofstream(d / ".dot") << "";
  struct One {
    const char* name;
    Integer mask;
    Integer result;
  };
  // The expected codes tell two failures apart: 18 when the folder exists but the entry is missing
  // or held back by the mask, 3 when the folder itself is missing.
  const One ones[] = {{"a1.mp4", 0, 0}, {"sub", 0, 18}, {"sub", faDirectory, 0}, {".dot", 0, 18},
                      {".dot", faHidden, 0}, {"none.mp4", faAnyFile, 18}, {"gone/a1.mp4", faAnyFile, 3}};
  for (const One& o : ones) {
    TSearchRec sr;
    EXPECT_EQ(FindFirst(d.Path() + o.name, o.mask, sr), o.result) << o.name;
    if (o.result == 0) {
      EXPECT_EQ(sr.Name, std::filesystem::path(o.name).filename().string());
      // A plain name gives one entry, so the next step must already fail.
      EXPECT_NE(FindNext(sr), 0);
    }
    FindClose(sr);
  }
}

}  // namespace
