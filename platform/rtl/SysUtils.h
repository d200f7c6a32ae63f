// Exceptions and the basic string, number and file routines of the run-time library.
#pragma once

#include "System.h"

#include <exception>
#include <initializer_list>
#include <string_view>

// Base of every exception the system raises; carries a message text.
class Exception : public std::exception, public TObject {
public:
  Exception() = default;
  explicit Exception(String message) : FMessage(std::move(message)) {}
  const String& Message() const { return FMessage; }
  void SetMessage(const String& value) { FMessage = value; }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int value) { FHelpContext = value; }
  const char* what() const noexcept override { return FMessage.c_str(); }

private:
  String FMessage;
  int FHelpContext = 0;
};

#define VC_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {             \
  public:                                \
    using Base::Base;                    \
  };

// The silent exception: the application's handler shows nothing for it.
VC_DECLARE_EXCEPTION(EAbort, Exception)
VC_DECLARE_EXCEPTION(EConvertError, Exception)
VC_DECLARE_EXCEPTION(EListError, Exception)
VC_DECLARE_EXCEPTION(EInvalidOperation, Exception)
VC_DECLARE_EXCEPTION(EInvalidCast, Exception)
VC_DECLARE_EXCEPTION(EOutOfMemory, Exception)
VC_DECLARE_EXCEPTION(EOutOfResources, Exception)
VC_DECLARE_EXCEPTION(EAssertionFailed, Exception)
VC_DECLARE_EXCEPTION(EExternal, Exception)
VC_DECLARE_EXCEPTION(EExternalException, EExternal)
VC_DECLARE_EXCEPTION(EOSError, Exception)
VC_DECLARE_EXCEPTION(EStreamError, Exception)
VC_DECLARE_EXCEPTION(EFCreateError, EStreamError)
VC_DECLARE_EXCEPTION(EFOpenError, EStreamError)
VC_DECLARE_EXCEPTION(EReadError, EStreamError)
VC_DECLARE_EXCEPTION(EWriteError, EStreamError)
VC_DECLARE_EXCEPTION(EResNotFound, Exception)
VC_DECLARE_EXCEPTION(EClassNotFound, Exception)
VC_DECLARE_EXCEPTION(EVariantError, Exception)
VC_DECLARE_EXCEPTION(EIntError, Exception)
VC_DECLARE_EXCEPTION(EDivByZero, EIntError)
VC_DECLARE_EXCEPTION(ERangeError, EIntError)
VC_DECLARE_EXCEPTION(EMathError, Exception)
VC_DECLARE_EXCEPTION(EInvalidOp, EMathError)

VC_DECLARE_EXCEPTION(EInOutError, Exception)

// ---------------------------------------------------------------------------------------------
// Format and its arguments

// One argument of Format, as an "array of const" entry holds it: an integer, a floating-point
// value, a text, a character, a Boolean or a pointer. Texts are viewed, not copied: the
// arguments live for the duration of the call only.
struct TVarRec {
  enum TKind : uint8_t { vtInteger, vtInt64, vtExtended, vtString, vtChar, vtBoolean, vtPointer };

  TKind Kind;
  union {
    Int64 VInteger;
    double VExtended;
    const void* VPointer;
    bool VBoolean;
    char VChar;
  };
  const char* VText = nullptr;
  size_t VLength = 0;

  TVarRec(int v) : Kind(vtInteger), VInteger(v) {}
  TVarRec(unsigned v) : Kind(vtInt64), VInteger(v) {}
  TVarRec(long v) : Kind(vtInt64), VInteger(v) {}
  TVarRec(unsigned long v) : Kind(vtInt64), VInteger(static_cast<Int64>(v)) {}
  TVarRec(long long v) : Kind(vtInt64), VInteger(v) {}
  TVarRec(unsigned long long v) : Kind(vtInt64), VInteger(static_cast<Int64>(v)) {}
  TVarRec(short v) : Kind(vtInteger), VInteger(v) {}
  TVarRec(unsigned short v) : Kind(vtInteger), VInteger(v) {}
  TVarRec(signed char v) : Kind(vtInteger), VInteger(v) {}
  TVarRec(unsigned char v) : Kind(vtInteger), VInteger(v) {}
  TVarRec(double v) : Kind(vtExtended), VExtended(v) {}
  TVarRec(float v) : Kind(vtExtended), VExtended(v) {}
  TVarRec(long double v) : Kind(vtExtended), VExtended(static_cast<double>(v)) {}
  TVarRec(bool v) : Kind(vtBoolean), VBoolean(v) {}
  TVarRec(char v) : Kind(vtChar), VChar(v) {}
  TVarRec(const char* v) : Kind(vtString), VInteger(0), VText(v ? v : ""), VLength(v ? std::strlen(v) : 0) {}
  TVarRec(const String& v) : Kind(vtString), VInteger(0), VText(v.data()), VLength(v.size()) {}
  TVarRec(std::string_view v) : Kind(vtString), VInteger(0), VText(v.data()), VLength(v.size()) {}
  TVarRec(const void* v) : Kind(vtPointer), VPointer(v) {}
  TVarRec(std::nullptr_t) : Kind(vtPointer), VPointer(nullptr) {}
};

// The class library's formatting: "%" ["index:"] ["-"] [width] ["." precision] type, with the types
// d u x (integers), e f g n m (floating point), s (text), p (pointer); "*" takes width or
// precision from the arguments; "%%" is a percent sign. A bad directive or an argument of the
// wrong kind raises EConvertError.
String Format(const String& fmt, std::initializer_list<TVarRec> args);
template <class... A>
  requires(sizeof...(A) > 0)
String Format(const String& fmt, const A&... args) {
  return Format(fmt, {TVarRec(args)...});
}
inline String Format(const String& fmt) { return Format(fmt, std::initializer_list<TVarRec>{}); }

// ---------------------------------------------------------------------------------------------
// Numbers and texts

String IntToStr(Integer value);
String IntToStr(Int64 value);
inline String IntToStr(Cardinal value) { return IntToStr(static_cast<Int64>(value)); }
inline String IntToStr(unsigned long value) { return IntToStr(static_cast<Int64>(value)); }
inline String IntToStr(long long value) { return IntToStr(static_cast<Int64>(value)); }
// Upper-case hexadecimal with at least `digits` digits; a negative Integer shows its 32-bit form.
String IntToHex(Integer value, Integer digits);
String IntToHex(Int64 value, Integer digits);
inline String IntToHex(unsigned long value, Integer digits) { return IntToHex(static_cast<Int64>(value), digits); }
inline String IntToHex(Cardinal value, Integer digits) { return IntToHex(static_cast<Int64>(value), digits); }

// Integer texts: optional blanks, a sign, then decimal digits, or hexadecimal after "$", "0x" or
// "x". Nothing may follow the number. Out-of-range values do not convert.
Integer StrToInt(const String& s);
Integer StrToIntDef(const String& s, Integer def);
bool TryStrToInt(const String& s, Integer& value);
Int64 StrToInt64(const String& s);
Int64 StrToInt64Def(const String& s, Int64 def);
bool TryStrToInt64(const String& s, Int64& value);

// Floating-point texts use '.' as decimal separator. FloatToStr gives up to 15 significant digits.
String FloatToStr(double value);
double StrToFloat(const String& s);
double StrToFloatDef(const String& s, double def);
bool TryStrToFloat(const String& s, double& value);

String Trim(const String& s);
String TrimLeft(const String& s);
String TrimRight(const String& s);
String UpperCase(const String& s);  // ASCII letters only
String LowerCase(const String& s);
String AnsiUpperCase(const String& s);  // every letter of the UTF-8 text
String AnsiLowerCase(const String& s);
Integer CompareStr(const String& a, const String& b);   // bytes; <0, 0, >0
Integer CompareText(const String& a, const String& b);  // ASCII case ignored
bool SameText(const String& a, const String& b);
Integer AnsiCompareStr(const String& a, const String& b);   // letters, then lower before upper case
Integer AnsiCompareText(const String& a, const String& b);  // letters, case ignored
bool AnsiSameText(const String& a, const String& b);
bool AnsiSameStr(const String& a, const String& b);

// 1-based position of sub in s, 0 when absent (or sub is empty).
Integer Pos(const String& sub, const String& s);
// count characters from the 1-based index; an index below 1 counts from 1.
String Copy(const String& s, Integer index, Integer count);

enum TReplaceFlag { rfReplaceAll, rfIgnoreCase };
using TReplaceFlags = Set<TReplaceFlag, 2>;
String StringReplace(const String& s, const String& oldPattern, const String& newPattern, TReplaceFlags flags);
String QuotedStr(const String& s);
// Text between the quote characters at the start of s, doubled quotes undone; s itself when it
// does not start with the quote.
String AnsiDequotedStr(const String& s, char quote);

// ---------------------------------------------------------------------------------------------
// Files and folders

constexpr char PathDelim = '/';
String IncludeTrailingPathDelimiter(const String& s);
String ExcludeTrailingPathDelimiter(const String& s);
String ExtractFilePath(const String& fileName);  // with the trailing delimiter
String ExtractFileDir(const String& fileName);   // without it
String ExtractFileName(const String& fileName);
String ExtractFileExt(const String& fileName);   // with the dot
String ChangeFileExt(const String& fileName, const String& extension);
String ExpandFileName(const String& fileName);

bool FileExists(const String& fileName);  // a file, not a folder

// File search. An entry is found unless it has an attribute the mask leaves out (hidden, system,
// folder); read-only and archive always show. Dot names are hidden, special files system,
// unwritable entries read-only, links count as their target and broken links as files.
constexpr Integer faReadOnly = 0x1, faHidden = 0x2, faSysFile = 0x4, faVolumeID = 0x8, faDirectory = 0x10,
                  faArchive = 0x20, faSymLink = 0x40, faAnyFile = 0x3F;
struct TSearchRec {
  Int64 Time = 0;  // seconds since 1970, UTC
  Int64 Size = 0;
  Integer Attr = 0;
  String Name;
  void* FindHandle = nullptr;
  TSearchRec() = default;
  TSearchRec(const TSearchRec&) = delete;
  TSearchRec& operator=(const TSearchRec&) = delete;
  ~TSearchRec();
};
// Path is a folder and a pattern ("/dir/*.txt"); answers 0 when an entry was found.
Integer FindFirst(const String& Path, Integer Attr, TSearchRec& F);
Integer FindNext(TSearchRec& F);
void FindClose(TSearchRec& F);
bool DirectoryExists(const String& dir);
bool ForceDirectories(const String& dir);  // raises EInOutError for an empty name
bool CreateDir(const String& dir);
bool RemoveDir(const String& dir);
bool DeleteFile(const String& fileName);
bool RenameFile(const String& oldName, const String& newName);
Int64 FileSize(const String& fileName);  // -1 when it cannot be read

// The temporary folder, with a trailing delimiter: $TMPDIR when it names a folder that may be
// written to, else /tmp; when neither may be, $TMPDIR (or /tmp when it is not set).
String GetTempDir();
// Puts the system's temporary folder elsewhere (empty: /tmp again); for tests.
void SetSystemTempDir(const String& dir);
// The running program's file and its folder (with a trailing delimiter).
String GetModuleName();
String GetExeDir();
// ParamStr(0) is the program's file; the program reads no other arguments.
String ParamStr(Integer index);

// Low-level file handles, as the file streams use them. -1 means no handle.
using THandle = int;
constexpr THandle INVALID_HANDLE_VALUE = -1;
constexpr Word fmOpenRead = 0x0000;
constexpr Word fmOpenWrite = 0x0001;
constexpr Word fmOpenReadWrite = 0x0002;
constexpr Word fmShareCompat = 0x0000;
constexpr Word fmShareExclusive = 0x0010;
constexpr Word fmShareDenyWrite = 0x0020;
constexpr Word fmShareDenyRead = 0x0030;
constexpr Word fmShareDenyNone = 0x0040;
constexpr Word fmCreate = 0xFF00;
THandle FileOpen(const String& fileName, Cardinal mode);
THandle FileCreate(const String& fileName);
Integer FileRead(THandle handle, void* buffer, Integer count);
Integer FileWrite(THandle handle, const void* buffer, Integer count);
Int64 FileSeek(THandle handle, Int64 offset, Integer origin);
void FileClose(THandle handle);

// Text of an operating-system error number, and of the last one.
String SysErrorMessage(Integer errorCode);
Integer GetLastError();

// ---------------------------------------------------------------------------------------------
// Miscellaneous

// number * numerator / denominator with a 64-bit intermediate, rounded half away from zero;
// -1 when the denominator is 0 or the result does not fit.
Integer MulDiv(Integer number, Integer numerator, Integer denominator);

// Raises the silent exception.
[[noreturn]] void Abort();

// ---------------------------------------------------------------------------------------------
// The system version: Windows NT 6.1 (build 7601, "Service Pack 1").

constexpr Cardinal VER_PLATFORM_WIN32_NT = 2;
struct OSVERSIONINFO {
  Cardinal dwOSVersionInfoSize;  // sizeof(OSVERSIONINFO), 148 bytes
  Cardinal dwMajorVersion;
  Cardinal dwMinorVersion;
  Cardinal dwBuildNumber;
  Cardinal dwPlatformId;
  char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFO) == 148);
// False (nothing filled) when the size field is not that of the record.
bool GetVersionEx(OSVERSIONINFO* info);
Integer Win32Platform();
Integer Win32MajorVersion();
Integer Win32MinorVersion();
Integer Win32BuildNumber();
// Test seam: the version every call above reports from now on; SetReportedVersion(6, 1) restores.
void SetReportedVersion(Integer major, Integer minor);
