// The registry: a tree of keys under a few roots, each key holding named string and integer
// values. It is kept in one text file of its own (RegistryFileName), read on every access and
// written by every change, so several objects over it always agree.
#pragma once

#include "IniFiles.h"

// The same handle type as the window layer's.
struct HKEY__;
using HKEY = HKEY__*;

VC_DECLARE_EXCEPTION(ERegistryException, Exception)

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(0x80000000u);
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(0x80000001u);
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(0x80000002u);
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(0x80000003u);
inline const HKEY HKEY_PERFORMANCE_DATA = reinterpret_cast<HKEY>(0x80000004u);
inline const HKEY HKEY_CURRENT_CONFIG = reinterpret_cast<HKEY>(0x80000005u);
inline const HKEY HKEY_DYN_DATA = reinterpret_cast<HKEY>(0x80000006u);

// The store's file: $VC_REGISTRY_FILE, else "registry" in $XDG_CONFIG_HOME (or ~/.config)/videoconverter.
String RegistryFileName();
// Points the store at another file (tests use a temporary folder); empty restores the default.
void SetRegistryFileName(const String& FileName);

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

class TRegistry : public TObject {
public:
  TRegistry() = default;
  ~TRegistry() override = default;

  HKEY RootKey() const { return FRootKey; }
  void SetRootKey(HKEY Value);
  // The open key's path below the root, without a leading delimiter; empty when none is open.
  const String& CurrentPath() const { return FCurrentPath; }

  // A key beginning with "\" is taken from the root, any other from the open key. Opening a
  // missing key fails unless CanCreate, which creates it and its parents.
  bool OpenKey(const String& Key, bool CanCreate);
  bool OpenKeyReadOnly(const String& Key);
  void CloseKey();
  bool KeyExists(const String& Key);
  bool CreateKey(const String& Key);
  // Deletes the key with its subkeys and values.
  bool DeleteKey(const String& Key);
  void GetKeyNames(TStrings* Strings);

  bool ValueExists(const String& Name);
  TRegDataType GetDataType(const String& Name);
  void GetValueNames(TStrings* Strings);
  bool DeleteValue(const String& Name);
  // A missing string reads as empty; a value of another type raises ERegistryException.
  String ReadString(const String& Name);
  // A missing value or one of another type raises ERegistryException.
  Integer ReadInteger(const String& Name);
  bool ReadBool(const String& Name) { return ReadInteger(Name) != 0; }
  // Writing needs an open key that was not opened read-only.
  void WriteString(const String& Name, const String& Value);
  void WriteInteger(const String& Name, Integer Value);
  void WriteBool(const String& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

private:
  String Resolve(const String& Key) const;
  void CheckWritable(const String& Name) const;
  // Sets the value (adding it when missing) in the current key and stores the registry.
  void WriteValue(const String& Name, TRegDataType Type, const String& Text);
  HKEY FRootKey = HKEY_CURRENT_USER;
  String FCurrentPath;
  bool FOpen = false;
  bool FReadOnly = false;
};

// An INI file over a registry key of the current user: FileName is the key, sections are its
// subkeys, idents their values. Integers are kept as integer values.
class TRegistryIniFile : public TCustomIniFile {
public:
  explicit TRegistryIniFile(const String& FileName);
  ~TRegistryIniFile() override = default;
  TRegistry* RegIniFile() { return &FReg; }

  String ReadString(const String& section, const String& ident, const String& def) override;
  void WriteString(const String& section, const String& ident, const String& value) override;
  Integer ReadInteger(const String& section, const String& ident, Integer def) override;
  void WriteInteger(const String& section, const String& ident, Integer value) override;
  void ReadSection(const String& section, TStrings* strings) override;
  void ReadSections(TStrings* strings) override;
  void ReadSectionValues(const String& section, TStrings* strings) override;
  void EraseSection(const String& section) override;
  void DeleteKey(const String& section, const String& ident) override;
  bool ValueExists(const String& section, const String& ident) override;
  void UpdateFile() override {}

private:
  String SectionKey(const String& section) const;
  TRegistry FReg;
};
