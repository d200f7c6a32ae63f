/*
 * Checks where the program keeps its settings and which folders and format indexes it reads from
 * them. Values pass through a real file in the fixture's temporary folder, so the tests can
 * compare its exact text, and HOME and XDG_CONFIG_HOME point there as well.
 */
#include "CoreFixture.h"
#include "FormatsIni.h"
#include "TaskConf.h"

namespace {

using SettingsTest = CoreFixture;

TEST_F(SettingsTest, DefaultFolderIsTheDocumentsFolder) {
  TConfIni conf;
  EXPECT_EQ(conf.GetDefaultDir(), tmp / "home/");  // no desktop folder names: the home folder
  ForceDirectories(tmp / "config");
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the next line reads it.
  std::ofstream(tmp / "config/user-dirs.dirs") << "# names\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"$HOME/My Docs\"\n";
  EXPECT_EQ(conf.GetDefaultDir(), tmp / "home/My Docs/");  // not created
  EXPECT_EQ(conf.GetInitDir(), tmp / "home/My Docs/");  // no settings file
  EXPECT_EQ(conf.GetOutDir(), tmp / "home/My Docs/");
  unsetenv("HOME");
  EXPECT_EQ(conf.GetDefaultDir(), "/");
}

TEST_F(SettingsTest, FoldersRoundTripAndVanishedFoldersFallBack) {
  TConfIni conf;
  ForceDirectories(tmp / "in");
  ForceDirectories(tmp / "out");
  conf.SetInitDir(tmp / "in/");
  conf.SetOutDir(tmp / "out/");
  EXPECT_EQ(conf.GetInitDir(), tmp / "in/");
  EXPECT_EQ(conf.GetOutDir(), tmp / "out/");
  // The division binds tighter than the plus signs, so each path is joined before the text around
  // it.
  EXPECT_EQ(ReadFileText(IniName()), "[Files]\r\nInitDir=" + tmp / "in/" + "\r\nOutDir=" + tmp / "out/" + "\r\n");
  RemoveDir(tmp / "in");
  EXPECT_EQ(conf.GetInitDir(), tmp / "home/");
  conf.SetOutDir("");
  EXPECT_EQ(conf.GetOutDir(), tmp / "home/");
}

TEST_F(SettingsTest, FormatIndexesWithDefaults) {
  {
    TFormatsIni ini;
    EXPECT_EQ(ini.ReadFormat(), 0);
    // -1 stands for "nothing stored", while the profile itself defaults to 0.
    EXPECT_EQ(ini.ReadVCodec(), -1);
    EXPECT_EQ(ini.ReadChannels(), -1);
  }
  WriteIni("[formats]\r\nformat=3\r\nVCodec=0\r\nSize=1x\r\nFps=-1\r\n");
  TFormatsIni ini;
  EXPECT_EQ(ini.ReadFormat(), 3);
  EXPECT_EQ(ini.ReadVCodec(), 0);
  EXPECT_EQ(ini.ReadSize(), -1);  // not a number
  EXPECT_EQ(ini.ReadFps(), -1);
  ini.WriteSampleRate(2);
  ini.WriteFormat(4);
  // Names match whatever their case, and a write keeps the spelling and place already in the file;
  // only the new key is added at the end.
  EXPECT_EQ(ReadFileText(IniName()), "[formats]\r\nformat=4\r\nVCodec=0\r\nSize=1x\r\nFps=-1\r\nSampleRate=2\r\n");
  EXPECT_EQ(ini.ReadSampleRate(), 2);
}

TEST_F(SettingsTest, TheFileLivesBesideTheProgram) {
  SetConfigFileName(String());
  EXPECT_EQ(ConfigFileName(), GetExeDir() + "configure.ini");
}

}  // namespace
