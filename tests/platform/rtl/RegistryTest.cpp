// The file-backed registry and the INI file over it.
#include "Registry.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each test works on a registry file of its own under FDir. TearDown replaces the file name while
// FDir still exists, because members of a fixture are destroyed only after TearDown has run.
class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override { SetRegistryFileName(FDir / "registry"); }
  void TearDown() override { SetRegistryFileName(""); }
  TempDir FDir;
};

TEST_F(RegistryTest, KeysAndTypedValuesSurviveInTheFileForAnotherObject) {
  {
    // The block ends this object's life before the second TRegistry is made, so what that one
    // reads cannot come from the first one's memory.
    TRegistry r;
    EXPECT_FALSE(r.OpenKey("\\Software\\Test", false));
    ASSERT_TRUE(r.OpenKey("\\Software\\Test", true));
    // The line break, backslash and equals sign, and the equals sign in the value name A=B below,
    // are characters that a plain text file of name=value lines would confuse with its own marks.
    r.WriteString("Name", "line1\r\nback\\slash=eq");
    r.WriteInteger("Count", -42);
    r.WriteString("A=B", "x");
  }
  TRegistry r;
  ASSERT_TRUE(r.OpenKeyReadOnly("\\software\\TEST"));  // names ignore case
  EXPECT_EQ(r.ReadString("name"), "line1\r\nback\\slash=eq");
  EXPECT_EQ(r.ReadInteger("Count"), -42);
  EXPECT_EQ(r.ReadString("A=B"), "x");
  // A missing value is no error for ReadString, whereas ReadInteger raises for it just as for a
  // value of the wrong type.
  EXPECT_EQ(r.ReadString("Missing"), "");
  EXPECT_THROW(r.ReadInteger("Name"), ERegistryException);  // a string is not an integer
  EXPECT_THROW(r.ReadInteger("Missing"), ERegistryException);
  EXPECT_THROW(r.WriteString("Name", "y"), ERegistryException);  // read-only
  EXPECT_TRUE(r.KeyExists("\\Software"));  // parents were created
  r.CloseKey();
  ASSERT_TRUE(r.OpenKey("\\Software", false));
  TStringList keys;
  r.GetKeyNames(&keys);
  ASSERT_EQ(keys.Count(), 1);
  EXPECT_EQ(keys.Strings(0), "Test");
  EXPECT_TRUE(r.OpenKey("Test", false));  // relative to the open key
  EXPECT_EQ(r.CurrentPath(), "Software\\Test");
}

// A write the disk refuses part way (here a file size limit) is reported, and the settings written
// before stay whole: the file is never left cut short.
TEST_F(RegistryTest, AFailedWriteIsReportedAndLeavesTheSettingsWhole) {
  {
    TRegistry r;
    ASSERT_TRUE(r.OpenKey("\\Software\\Test", true));
    r.WriteString("Kept", "the value written before");
  }
  // The size limit would hold for the whole process and so for later tests; a child process takes
  // it to its own end.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal kills the process. Ignored, it lets the write fail with an error code
    // that the registry can turn into an exception.
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both 64 bytes, so the 4096 characters written below cannot fit.
    rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    // The code stays 1 if the write returns normally, so an unreported failure reaches the parent
    // as a failed check.
    int code = 1;
    try {
      TRegistry r;
      r.OpenKey("\\Software\\Test", false);
      r.WriteString("Long", String(4096, 'x'));
    } catch (const ERegistryException&) {
      code = 0;
    }
    // Leaves at once, without running the rest of the test in the child or flushing output buffers
    // copied from the parent, which would print twice.
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the refused write was not reported";
  TRegistry r;
  ASSERT_TRUE(r.OpenKeyReadOnly("\\Software\\Test"));
  EXPECT_EQ(r.ReadString("Kept"), "the value written before");
  EXPECT_FALSE(r.ValueExists("Long"));
  TSearchRec found;
  ASSERT_EQ(FindFirst(FDir / "*", faAnyFile, found), 0);
  std::vector<String> names;
  do names.push_back(found.Name); while (FindNext(found) == 0);
  FindClose(found);
  std::erase_if(names, [](const String& n) { return n == "." || n == ".."; });
  EXPECT_EQ(names, std::vector<String>{"registry"}) << "nothing is left beside the settings file";
}

TEST_F(RegistryTest, RootsAreSeparateTrees) {
  TRegistry r;
  ASSERT_TRUE(r.OpenKey("\\K", true));
  r.WriteInteger("V", 1);
  r.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(r.KeyExists("\\K"));
}

TEST_F(RegistryTest, DeletingAKeyTakesItsSubkeysButNotItsNeighbours) {
  TRegistry r;
  r.CreateKey("\\A\\B\\C");
  // \AB begins with the same text as \A, so a deletion that compared bare prefixes would take it
  // too.
  r.CreateKey("\\AB");
  EXPECT_TRUE(r.DeleteKey("\\A"));
  EXPECT_FALSE(r.KeyExists("\\A\\B\\C"));
  EXPECT_TRUE(r.KeyExists("\\AB"));
  EXPECT_FALSE(r.DeleteKey("\\A"));
}

TEST_F(RegistryTest, IniFileSectionsAreSubkeys) {
  TRegistryIniFile ini("\\Software\\Maker\\Product");
  EXPECT_EQ(ini.ReadString("ThemeManager", "ColorName", "none"), "none");  // nothing stored
  EXPECT_EQ(ini.ReadInteger("S", "I", 7), 7);
  ini.WriteString("ThemeManager", "ColorName", "Metallic");
  ini.WriteInteger("S", "I", 12);
  ini.WriteString("S", "T", "34");
  EXPECT_EQ(ini.ReadString("ThemeManager", "ColorName", ""), "Metallic");
  EXPECT_EQ(ini.ReadInteger("S", "I", 0), 12);
  EXPECT_EQ(ini.ReadString("S", "I", ""), "12");     // an integer read as text
  EXPECT_EQ(ini.ReadInteger("S", "T", 0), 34);       // text read as an integer
  TRegistry r;
  ASSERT_TRUE(r.OpenKeyReadOnly("\\Software\\Maker\\Product\\S"));
  // The INI file stored a typed integer, so the text "12" above was made on reading.
  EXPECT_EQ(r.GetDataType("I"), rdInteger);
  TStringList sections, values;
  ini.ReadSections(&sections);
  EXPECT_EQ(sections.Count(), 2);
  ini.ReadSectionValues("S", &values);
  EXPECT_EQ(values.Strings(0), "I=12");
  ini.DeleteKey("S", "I");
  EXPECT_FALSE(ini.ValueExists("S", "I"));
  ini.EraseSection("S");
  EXPECT_FALSE(ini.ValueExists("S", "T"));
}

}  // namespace
