// Settings files in the platform's INI format: [section] lines and key=value lines.
#pragma once

#include "Classes.h"

#include <memory>

namespace inifiles_detail {
class TIniLines;
struct TSharedFile;
}

class TCustomIniFile : public TObject {
public:
  explicit TCustomIniFile(const String& fileName) : FFileName(fileName) {}
  const String& FileName() const { return FFileName; }

  virtual String ReadString(const String& section, const String& ident, const String& def) = 0;
  virtual void WriteString(const String& section, const String& ident, const String& value) = 0;
  // The value as a decimal (or "$"/"0x" hexadecimal) integer; def when missing or not a number.
  virtual Integer ReadInteger(const String& section, const String& ident, Integer def);
  virtual void WriteInteger(const String& section, const String& ident, Integer value);
  // An integer value other than 0 is true; written as "1" or "0".
  virtual bool ReadBool(const String& section, const String& ident, bool def);
  virtual void WriteBool(const String& section, const String& ident, bool value);
  // The keys of a section, the section names, and the key=value lines of a section.
  virtual void ReadSection(const String& section, TStrings* strings) = 0;
  virtual void ReadSections(TStrings* strings) = 0;
  virtual void ReadSectionValues(const String& section, TStrings* strings) = 0;
  virtual void EraseSection(const String& section) = 0;
  virtual void DeleteKey(const String& section, const String& ident) = 0;
  virtual void UpdateFile() = 0;
  // Binary values as hexadecimal text: reading writes the bytes into the stream at its position
  // and answers their count (0 when missing); writing stores the stream from its position on.
  Integer ReadBinaryStream(const String& section, const String& ident, TStream* value);
  void WriteBinaryStream(const String& section, const String& ident, TStream* value);
  // A section exists when it holds at least one key.
  bool SectionExists(const String& section);
  virtual bool ValueExists(const String& section, const String& ident);

private:
  String FFileName;
};

// The file itself is the store: every read looks at the file as it is now and every write
// changes it at once, keeping the other sections and comment lines. Section and key names are
// matched without regard to case; values lose surrounding blanks and one pair of enclosing
// quotes. The file is created by the first write and replaced whole by each write, so that it is
// never left half written. A write whose section, key or value holds a line break is not done.
// Write failures are not reported: a caller that must know reads back.
class TIniFile : public TCustomIniFile {
public:
  explicit TIniFile(const String& fileName);
  ~TIniFile() override;

  String ReadString(const String& section, const String& ident, const String& def) override;
  void WriteString(const String& section, const String& ident, const String& value) override;
  void ReadSection(const String& section, TStrings* strings) override;
  void ReadSections(TStrings* strings) override;
  void ReadSectionValues(const String& section, TStrings* strings) override;
  void EraseSection(const String& section) override;
  void DeleteKey(const String& section, const String& ident) override;
  void UpdateFile() override {}

private:
  // The file as it is now: its lines are taken apart again only when its bytes differ from the
  // ones last read or written, so a run of reads and writes goes through the lines once. Called
  // with the shared file's lock held.
  inifiles_detail::TIniLines& Current();
  void Save();
  std::shared_ptr<inifiles_detail::TSharedFile> FFile;
};

// The whole file held in memory: read once when made, written by UpdateFile only. Without a file
// name it is a store in memory alone, and UpdateFile writes nothing.
class TMemIniFile : public TCustomIniFile {
public:
  explicit TMemIniFile(const String& fileName = String());
  ~TMemIniFile() override;

  String ReadString(const String& section, const String& ident, const String& def) override;
  void WriteString(const String& section, const String& ident, const String& value) override;
  void ReadSection(const String& section, TStrings* strings) override;
  void ReadSections(TStrings* strings) override;
  void ReadSectionValues(const String& section, TStrings* strings) override;
  void EraseSection(const String& section) override;
  void DeleteKey(const String& section, const String& ident) override;
  void UpdateFile() override;
  void Clear();

private:
  std::unique_ptr<inifiles_detail::TIniLines> FLines;
};
