/*
 * Answers a folder to start from: the stored one while it exists, else the documents folder, else
 * the home folder, else the root. Each read and write opens the settings file anew, so the object
 * itself holds no state.
 */
#include "TaskConf.h"

#include "FormatsIni.h"

#include <cstdlib>

namespace taskconf_detail {

// The documents folder as the desktop names it in user-dirs.dirs, else the home folder.
String DocumentsFolder() {
  const char* homeEnv = std::getenv("HOME");
  if (!homeEnv || !*homeEnv) return String();
  String home = homeEnv;
  const char* configEnv = std::getenv("XDG_CONFIG_HOME");
  String config = configEnv && *configEnv ? String(configEnv) : home + "/.config";
  TStringList lines;
  try {
    lines.LoadFromFile(IncludeTrailingPathDelimiter(config) + "user-dirs.dirs");
  } catch (EStreamError&) {
    return home;
  }
  for (Integer i = 0; i < lines.Count(); ++i) {
    String line = Trim(lines[i]);
    if (line.rfind("XDG_DOCUMENTS_DIR=", 0) != 0) continue;
    // 18 is the length of "XDG_DOCUMENTS_DIR=", so what remains is the quoted path.
    String value = AnsiDequotedStr(line.substr(18), '"');
    // With home /home/user, "$HOME/Documents" loses its first five characters and becomes
    // /home/user/Documents.
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    // An empty or relative value is passed over and the search goes on with the next line.
    if (!value.empty() && value[0] == PathDelim) return value;
  }
  return home;
}

}  // namespace taskconf_detail

String TConfIni::GetDefaultDir() {
  String dir = taskconf_detail::DocumentsFolder();
  return dir.empty() ? String(1, PathDelim) : IncludeTrailingPathDelimiter(dir);
}

String TConfIni::ReadDir(const String& key) {
  TIniFile ini(ConfigFileName());
  String dir = ini.ReadString("Files", key, String());
  if (dir.empty() || !DirectoryExists(dir)) return GetDefaultDir();
  return dir;
}

void TConfIni::WriteDir(const String& key, const String& dir) {
  TIniFile ini(ConfigFileName());
  ini.WriteString("Files", key, dir);
}
