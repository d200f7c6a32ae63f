// The [Files] section of the settings file: the last input folder and the output folder.
#pragma once

#include "SysUtils.h"

class TConfIni : public TObject {
public:
  // The user's documents folder with a trailing delimiter (not created); "/" without a home.
  String GetDefaultDir();
  // The stored folder; an empty value or a folder that does not exist gives the default folder.
  String ReadDir(const String& key);
  void WriteDir(const String& key, const String& dir);
  String GetInitDir() { return ReadDir("InitDir"); }
  String GetOutDir() { return ReadDir("OutDir"); }
  void SetInitDir(const String& dir) { WriteDir("InitDir", dir); }
  void SetOutDir(const String& dir) { WriteDir("OutDir", dir); }
};
