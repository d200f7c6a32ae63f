/*
 * Helpers for the rest of the program: time texts, message boxes, bitmaps made from raw pixels,
 * temporary files, line records shared between processes and the version text. The time functions
 * build on each other, with millisecond formatting at the bottom. Message boxes pass through one
 * replaceable hook kept for the whole process. A record is a text file with one entry per line,
 * and it is opened, locked, read, rewritten and closed within a single call, so that two running
 * programs cannot lose each other's entries.
 */
#include "GlobalFun.h"

#include "Graphics.h"
#include "Resources.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace globalfun_detail {

constexpr Cardinal MB_OK_ = 0x00;
constexpr Cardinal MB_ICONERROR_ = 0x10;
constexpr Cardinal MB_ICONWARNING_ = 0x30;
constexpr Cardinal MB_ICONINFORMATION_ = 0x40;
constexpr Integer IDOK_ = 1;

// A function-local static is built on first use, so the hook can be set or asked for even while
// other globals are still being initialised.
TMessageBoxHook& Hook() {
  static TMessageBoxHook hook;
  return hook;
}

// Without a hook the text goes to standard error and the answer is OK at once, so a caller never
// waits for a user.
Integer ShowMessageBox(const String& text, const String& caption, Cardinal flags) {
  if (Hook()) return Hook()(text, caption, flags);
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  return IDOK_;
}

// A decimal part of a time text; anything else (also an empty part) counts 0.
Int64 TimePart(const String& s) {
  size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  if (i >= s.size()) return 0;
  Int64 v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    v = v * 10 + (s[i] - '0');
    // Tested after each digit, so v cannot overflow however long the text is; 2147483648 counts 0
    // and is not clamped.
    if (v > INT32_MAX) return 0;
  }
  return neg ? -v : v;
}

}  // namespace globalfun_detail

using namespace globalfun_detail;

// Zero and negative times give the zero text. 3723004 ms is 3723 s, hence 01:02:03.004. The tens
// of the hours are printed as a whole number, so 123 hours come out as 12 and 3, "123".
String MsToTimeText(Int64 milliseconds, bool withMilliseconds) {
  if (milliseconds <= 0) return withMilliseconds ? "00:00:00.000" : "00:00:00";
  Int64 s = milliseconds / 1000;
  Int64 hours = s / 3600, minutes = s % 3600 / 60, seconds = s % 60;
  if (!withMilliseconds)
    return Format("%d%d:%d%d:%d%d", {hours / 10, hours % 10, minutes / 10, minutes % 10, seconds / 10, seconds % 10});
  Int64 ms = milliseconds % 1000;
  return Format("%d%d:%d%d:%d%d.%d%d%d", {hours / 10, hours % 10, minutes / 10, minutes % 10, seconds / 10, seconds % 10,
                                          ms / 100, ms / 10 % 10, ms % 10});
}

// Rounds units of 1/10000 ms to the nearest millisecond, a tie going to the even one: 15000 gives
// 2 ms, and 25000 gives 2 ms as well.
String RefTimeToText(Int64 time, bool withMilliseconds) {
  Int64 q = time / 10000, r = time % 10000;
  // Division truncates toward zero; this turns it into a floor with a remainder of 0 to 9999, so
  // the rounding below also holds for negative times.
  if (r < 0) {
    r += 10000;
    --q;
  }
  if (r > 5000 || (r == 5000 && q % 2 != 0)) ++q;
  return MsToTimeText(q, withMilliseconds);
}

// Parts are taken from the left, so "5:30" is 5 hours 30 minutes and a lone "90" is 90 hours.
// "1:02:03.004" gives 3600000 + 120000 + 3000 + 4 = 3723004.
Int64 TimeTextToMs(const String& text) {
  if (text.empty()) return 0;
  String rest = text, hours, minutes, seconds;
  SplitFirst(rest, ":", hours);
  SplitFirst(rest, ":", minutes);
  SplitFirst(rest, ".", seconds);
  // 64-bit, so that large hour counts do not wrap
  return TimePart(hours) * 3600000 + TimePart(minutes) * 60000 + TimePart(seconds) * 1000 + TimePart(rest);
}

// Without the delimiter the whole text moves into part and text ends empty; the time parser relies
// on this for missing trailing parts.
void SplitFirst(String& text, const String& delimiter, String& part) {
  Integer p = Pos(delimiter, text);
  if (p > 0) {
    part = text.substr(0, p - 1);
    text.erase(0, p);
  } else {
    part = text;
    text.clear();
  }
}

Integer ShowInfo(const String& text) { return ShowMessageBox(text, "Information", MB_OK_ | MB_ICONINFORMATION_); }
Integer ShowError(const String& text) { return ShowMessageBox(text, "Error", MB_OK_ | MB_ICONERROR_); }
Integer ShowWarning(const String& text) { return ShowMessageBox(text, "Warning", MB_OK_ | MB_ICONWARNING_); }

// Hands back the previous hook so that a caller can restore it later; setting an empty one returns
// to standard error.
TMessageBoxHook SetMessageBoxHook(TMessageBoxHook hook) {
  TMessageBoxHook old = std::move(Hook());
  Hook() = std::move(hook);
  return old;
}

bool BufferToBitmap(TBitmap* bitmap, const void* buffer, Integer size, Integer width, Integer height,
                    Integer bitsPerPixel) {
  // A null buffer is accepted and gives a blank bitmap, while a real buffer of size 0 is refused.
  if (!bitmap || (buffer && size == 0)) return false;
  if (width <= 0 || height == 0 || bitsPerPixel <= 0) return false;
  // Widened before the sign is dropped, because the lowest 32-bit value has no positive
  // counterpart.
  const Int64 rows = height < 0 ? -static_cast<Int64>(height) : height;
  const Int64 imageSize = static_cast<Int64>(width) * rows * (bitsPerPixel / 8);
  // 40000 x 20000 at 32 bits needs 3200000000 bytes, which would wrap in 32 bits; here it is seen
  // and refused.
  if (imageSize > INT32_MAX) return false;
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = -static_cast<LONG>(rows);  // rows from the top down
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
  bmi.bmiHeader.biCompression = BI_RGB;
  bmi.bmiHeader.biSizeImage = static_cast<DWORD>(imageSize);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section || !bits) {
    if (section) DeleteObject(section);
    return false;
  }
  // A buffer announced without memory gives the blank section rather than a fault.
  if (buffer && size > 0) std::memcpy(bits, buffer, static_cast<size_t>(std::min<Int64>(size, imageSize)));
  bitmap->SetHandle(section);
  return true;
}

// The file is left in place, empty, to hold the name; removing it is up to the caller. Only the
// first three characters of the prefix are used.
String GetTempFileNameByPrefix(const String& prefix) {
  // The folder is taken whole: a path cut to some length names another folder, or none.
  String head = IncludeTrailingPathDelimiter(GetTempDir()) + prefix.substr(0, 3);
  // Start from a changing number and take the first free name; O_EXCL makes the file ours.
  auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  unsigned start = static_cast<unsigned>(now ^ (getpid() << 8)) & 0xFFFF;
  for (unsigned k = 0; k < 0x10000; ++k) {
    unsigned n = (start + k) & 0xFFFF;
    if (n == 0) continue;
    String name = head + IntToHex(static_cast<Integer>(n), 1) + ".tmp";
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      return name;
    }
    // Only a taken name is worth another try; any other error, such as a missing folder, would
    // meet every name alike. errno is still the one reported below.
    if (errno != EEXIST) break;
  }
  throw EInOutError(Format("Cannot create file \"%s\". %s", {head + "*.tmp", SysErrorMessage(errno)}));
}

namespace globalfun_detail {

// The record, opened and locked; -1 when it cannot be.
int OpenRecord(const String& fileName, bool create) {
  // The lock waits for another holder and lasts until the descriptor is closed, so callers keep it
  // open from reading to writing.
  int fd = open(fileName.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
  if (fd >= 0 && flock(fd, LOCK_EX) != 0) {
    close(fd);
    fd = -1;
  }
  return fd;
}

std::vector<String> ReadRecord(int fd) {
  std::string text;
  char buffer[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  std::vector<String> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // A last line without a line break still counts, and empty lines are dropped.
    if (end == std::string::npos) end = text.size();
    if (end > at) lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

bool WriteRecord(int fd, const std::vector<String>& lines) {
  std::string text;
  for (const String& l : lines) text += l + "\n";
  if (ftruncate(fd, 0) != 0) return false;
  // Written at offset 0 explicitly, since reading has left the file position at the old end.
  return pwrite(fd, text.data(), text.size(), 0) == ssize_t(text.size());
}

}  // namespace globalfun_detail

bool AddRecordLine(const String& fileName, const String& line) {
  using namespace globalfun_detail;
  // A line break inside would read back as two entries.
  if (line.empty() || line.find('\n') != String::npos) return true;
  int fd = OpenRecord(fileName, true);
  if (fd < 0) return true;
  std::vector<String> lines = ReadRecord(fd);
  bool written = true;
  if (std::find(lines.begin(), lines.end(), line) == lines.end()) {
    lines.push_back(line);
    written = WriteRecord(fd, lines);
  }
  close(fd);
  return written;
}

// keep runs while the record is locked, so it must not add to or sweep the same record: a second
// open would wait for this lock forever. A record that cannot be opened counts as nothing to do.
bool SweepRecord(const String& fileName, const std::function<bool(const String& line)>& keep) {
  using namespace globalfun_detail;
  int fd = OpenRecord(fileName, false);
  if (fd < 0) return true;
  std::vector<String> lines = ReadRecord(fd), kept;
  for (const String& l : lines)
    if (keep(l)) kept.push_back(l);
  // An unchanged record is not rewritten.
  const bool written = kept == lines || WriteRecord(fd, kept);
  close(fd);
  return written;
}

// Only the running module's own version is known; any other file gives 0.0.0.0. Missing or
// non-numeric parts count 0, so "1.2" becomes 1.2.0.0.
String GetFileVersionText(const String& fileName) {
  Integer parts[4] = {0, 0, 0, 0};
  if (!fileName.empty() && ExpandFileName(fileName) == GetModuleName()) {
    if (HRSRC res = FindResource("1", "VERSION")) {
      String text(reinterpret_cast<const char*>(LoadResource(res)), SizeofResource(res));
      for (Integer& part : parts) {
        size_t dot = text.find('.');
        part = StrToIntDef(Trim(text.substr(0, dot)), 0);
        text = dot == String::npos ? String() : text.substr(dot + 1);
      }
    }
  }
  return Format("%d.%d.%d.%d", {parts[0], parts[1], parts[2], parts[3]});
}
