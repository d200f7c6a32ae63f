// The [Formats] section of the settings file: the nine indexes of the format selection.
#pragma once

#include "IniFiles.h"

#include <memory>
#include <utility>
#include <vector>

// The settings file: "configure.ini" in the folder of the executable.
String ConfigFileName();
// Puts the settings file elsewhere (an empty name restores the default); for tests.
void SetConfigFileName(const String& fileName);

// Settings text another program wrote or a broken write left (no INI lines, bytes that are not
// text) cannot be read; a save replaces such a file whole instead of adding to it.
bool SettingsTextReadable(const String& text);
// Before a save: an unreadable settings file is replaced by an empty one. Raises when it cannot be.
void ReplaceUnreadableSettings();
// After a save: raises "Unable to write to <file>" unless the section reads back the values.
void CheckSettingsWritten(const String& section, const std::vector<std::pair<String, String>>& values);
// A save that failed, told once when the program ends: NoteSettingsNotSaved keeps the first
// reason, TakeSettingsNotSaved hands it over (and forgets it); false when every save went well.
void NoteSettingsNotSaved(const String& reason);
bool TakeSettingsNotSaved(String& reason);

class TFormatsIni : public TObject {
public:
  TFormatsIni();
  ~TFormatsIni() override;

  // Each index, with 0 (Format) or -1 (the others) when missing or not a number.
  Integer ReadFormat() { return Read("Format", 0); }
  Integer ReadVCodec() { return Read("VCodec", -1); }
  Integer ReadVBitrate() { return Read("VBitrate", -1); }
  Integer ReadSize() { return Read("Size", -1); }
  Integer ReadFps() { return Read("Fps", -1); }
  Integer ReadAspect() { return Read("Aspect", -1); }
  Integer ReadABitrate() { return Read("ABitrate", -1); }
  Integer ReadSampleRate() { return Read("SampleRate", -1); }
  Integer ReadChannels() { return Read("Channels", -1); }
  // Each written to the file at once.
  void WriteFormat(Integer value) { Write("Format", value); }
  void WriteVCodec(Integer value) { Write("VCodec", value); }
  void WriteVBitrate(Integer value) { Write("VBitrate", value); }
  void WriteSize(Integer value) { Write("Size", value); }
  void WriteFps(Integer value) { Write("Fps", value); }
  void WriteAspect(Integer value) { Write("Aspect", value); }
  void WriteABitrate(Integer value) { Write("ABitrate", value); }
  void WriteSampleRate(Integer value) { Write("SampleRate", value); }
  void WriteChannels(Integer value) { Write("Channels", value); }

private:
  Integer Read(const String& key, Integer def) { return FIni->ReadInteger(FSection, key, def); }
  void Write(const String& key, Integer value) { FIni->WriteInteger(FSection, key, value); }
  String FSection;
  std::unique_ptr<TIniFile> FIni;
};
